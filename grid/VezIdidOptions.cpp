// VezIdid, option and settings classes: reflection, Assign and the setters that repaint
// the grid or call its hooks.
#include "grid/VezIdidOptions.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <typeinfo>
#include <unordered_map>

#include "grid/VezIdid.h"
#include "platform/rtl/BlockPool.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// Copies option settings between objects of one class through their property tables, and keeps the
// cells of hidden grid rows. The Publish methods tie property names to members or setters;
// CopyPublishedProps walks that table for the Assign methods, which where needed detach the grid
// or silence an event meanwhile. A hidden row's TGridItem either refers to a slot in a grid's
// store or owns its cells, and moves to owning them when a caller needs a list. Pooled blocks and
// locked maps keyed by record address back these records, so a map entry must go before its record
// does.
void CopyPublishedProps(TPersistent* Dest, TPersistent* Source) {
  // Both objects must be of exactly the same class, because one table of accessors serves both. A
  // null on either side, or a base class paired with a descendant, copies nothing and reports
  // nothing, so a caller that must know has to check first.
  if (!Source || !Dest || Source->ClassType() != Dest->ClassType()) return;
  for (const TPropInfo* p : GetPropList(Dest->ClassType())) {
    switch (p->Kind) {
      case tkInteger: case tkChar: case tkEnumeration: case tkSet: case tkInt64:
        // A property without a setter is read-only and is skipped. Values go through the setters,
        // so a copy runs the same side effects as a plain assignment unless the caller has
        // switched them off.
        if (p->SetOrd) p->SetOrd(Dest, p->GetOrd(Source));
        break;
      case tkFloat:
        if (p->SetFloat) p->SetFloat(Dest, p->GetFloat(Source));
        break;
      case tkString:
        if (p->SetStr) p->SetStr(Dest, p->GetStr(Source));
        break;
      case tkWString:
        if (p->SetWStr) p->SetWStr(Dest, p->GetWStr(Source));
        break;
      case tkClass:
        // An owned sub-object such as a font or bitmap is filled in place by its own Assign; the
        // property's setter is not called, and the two holders never come to share one object. If
        // either side is null or not a TPersistent, the destination keeps what it had.
        if (!p->IsReference) {
          auto* d = dynamic_cast<TPersistent*>(p->GetObj(Dest));
          auto* s = dynamic_cast<TPersistent*>(p->GetObj(Source));
          if (d && s) d->Assign(s);
        } else if (p->SetObj) {
          // A reference property copies just the pointer, so afterwards both objects point at the
          // same target and neither gains ownership of it.
          p->SetObj(Dest, p->GetObj(Source));
        }
        break;
      default: break;
    }
  }
}

// A scope in which the option object does not call back into the grid.
namespace {
// Runs Copy with the settings object cut off from its grid, so that the write operations
// the copy goes through neither repaint nor hand values to the grid nor check against it.
template <class F>
void WithoutGrid(TDavEvadurAvuz*& Grid, F Copy) {
  // Grid is a reference to the settings object's own member, so clearing it here is what the
  // setters called from Copy see when they test for a grid.
  TDavEvadurAvuz* grid = Grid;
  Grid = nullptr;
  try {
    Copy();
  } catch (...) {
    // The link has to come back even when a setter or a nested Assign throws; otherwise the object
    // would stay cut off from its grid and later changes would no longer repaint it.
    Grid = grid;
    throw;
  }
  Grid = grid;
}
// The same with an event that must stay silent while copying.
template <class E, class F>
void WithoutEvent(E& Event, F Copy) {
  // The handler is moved out rather than copied, then the member is set to null explicitly, since
  // a moved-from handler need not be empty.
  E saved = std::move(Event);
  Event = nullptr;
  try {
    Copy();
  } catch (...) {
    Event = std::move(saved);
    throw;
  }
  // The saved handler overwrites whatever the member holds by now, so a handler that Copy itself
  // might install does not survive.
  Event = std::move(saved);
}
// Raises a flag for the length of a scope, exceptions included. The destructor sets it to false
// instead of restoring an earlier value, so two guards on the same flag must not be nested.
struct TAssigning {
  explicit TAssigning(bool& Flag) : F(Flag) { F = true; }
  ~TAssigning() { F = false; }
  bool& F;
};
}  // namespace

// ---------------------------------------------------------------------------------------
// Reflection.
static const TEnumInfo* NodeTypeNames = RegisterEnum("TNodeType", {"cnFlat", "cn3D", "cnGlyph", "cnLeaf", "cnXP"});
// The lists hold names without numbers, so the position of a name is all that links it to an enum
// value: keep the order of the enum declaration and add new names where the enum adds them. The
// pointers are filled during static initialisation, and a Publish that ran before that would see
// them as null.
static const TEnumInfo* FixedCellEditNames =
    RegisterEnum("TGridFixedCellEdit", {"fceNone", "fceDblClick", "fceLeftClick", "fceRightClick"});
static const TEnumInfo* WheelActionNames = RegisterEnum("TWheelAction", {"waMoveSelection", "waScroll"});
static const TEnumInfo* AutoSizeRowsNames = RegisterEnum("TAutoSizeRows", {"arAll", "arNormal", "arFixed"});
static const TEnumInfo* ColumnSizeLocationNames = RegisterEnum("TColumnSizeLocation", {"clRegistry", "clIniFile"});
static const TEnumInfo* AdvanceDirectionNames = RegisterEnum("TAdvanceDirection", {"adLeftRight", "adTopBottom"});
static const TEnumInfo* InsertPositionNames = RegisterEnum("TInsertPosition", {"pInsertBefore", "pInsertAfter"});
static const TEnumInfo* PasteActionNames = RegisterEnum("TClipboardPasteAction", {"paReplace", "paInsert"});
static const TEnumInfo* HomeEndNames = RegisterEnum("THomeEndAction", {"heFirstLastColumn", "heFirstLastRow"});
static const TEnumInfo* PrintPositionNames = RegisterEnum(
    "TPrintPosition", {"ppNone", "ppTopLeft", "ppTopRight", "ppTopCenter", "ppBottomLeft", "ppBottomRight", "ppBottomCenter"});
static const TEnumInfo* PrintBordersNames =
    RegisterEnum("TPrintBorders", {"pbNoborder", "pbSingle", "pbDouble", "pbVertical", "pbHorizontal", "pbAround",
                                   "pbAroundVertical", "pbAroundHorizontal", "pbCustom"});
static const TEnumInfo* PrintPenStyleNames = RegisterEnum(
    "TPenStyle", {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame"});
static const TEnumInfo* OrientationNames = RegisterEnum("TPrinterOrientation", {"poPortrait", "poLandscape"});
static const TEnumInfo* FitToPageNames = RegisterEnum("TFitToPage", {"fpNever", "fpGrow", "fpShrink", "fpAlways", "fpCustom"});
static const TEnumInfo* SortDirectionNames = RegisterEnum("TSortDirection", {"sdAscending", "sdDescending"});
static const TEnumInfo* BlankPosNames = RegisterEnum("TSortBlankPosition", {"blFirst", "blLast"});
static const TEnumInfo* FilterCellsNames =
    RegisterEnum("TFilterCells", {"fcVirtual", "fcNormal", "fcStripHTML", "fcCalculated", "fcRow"});
static const TEnumInfo* FilterOperationNames =
    RegisterEnum("TFilterOperation", {"foSHORT", "foNONE", "foAND", "foXOR", "foOR"});
static const TEnumInfo* FooterStyleNames =
    RegisterEnum("TFooterStyle", {"fsFixedLastRow", "fsColumnPreview", "fsCustomPreview"});
static const TEnumInfo* SearchDirectionNames = RegisterEnum("TSearchDirection", {"sdTopBottom", "sdLeftRight"});
static const TEnumInfo* ControlStyleNames =
    RegisterEnum("TControlStyle", {"csClassic", "csFlat", "csWinXP", "csBorland", "csZAD", "csGlyph", "csTheme"});
static const TEnumInfo* BackGroundDisplayNames =
    RegisterEnum("TBackGroundDisplay", {"bdTile", "bdFixed", "bdGradientHorz", "bdGradientVert"});
static const TEnumInfo* BackGroundCellsNames = RegisterEnum("TBackGroundCells", {"bcNormal", "bcFixed", "bcAll"});

// One table of named colours shared by the colour properties below, so that they are written and
// read with the same constant names.
static const TIntConsts* Colors() { return ColorConsts(); }

// Where the same member is named twice it is read and written directly, without side effects; a
// Set method in second place adds them. So changing ShowTree repaints the grid, while changing
// Color, NodeColor or ExpandOne does not. The last argument is the stream default and should equal
// what a new object holds, or a value left out of the stream would load differently.
void TCellNode::Publish(TClassBuilder<TCellNode>& P) {
  P.Int("Color", &TCellNode::Color, &TCellNode::Color, 0xC0C0C0).Consts(Colors())
      .Bool("ExpandOne", &TCellNode::ExpandOne, &TCellNode::ExpandOne, false)
      .Enum("NodeType", NodeTypeNames, &TCellNode::NodeType, &TCellNode::SetNodeType, cnXP)
      .Int("NodeColor", &TCellNode::NodeColor, &TCellNode::NodeColor, 0).Consts(Colors())
      .Int("NodeIndent", &TCellNode::NodeIndent, &TCellNode::SetNodeIndent, 12)
      .Object("ExpandGlyph", &TCellNode::ExpandGlyph, &TCellNode::SetExpandGlyph)
      .Object("ContractGlyph", &TCellNode::ContractGlyph, &TCellNode::SetContractGlyph)
      .Bool("ShowTree", &TCellNode::ShowTree, &TCellNode::SetShowTree, true)
      .Bool("ShowTreeFull", &TCellNode::ShowTreeFull, &TCellNode::SetShowTreeFull, true)
      .Int("TreeColor", &TCellNode::TreeColor, &TCellNode::SetTreeColor, 0x808080).Consts(Colors());
}

void TSizeWhileTyping::Publish(TClassBuilder<TSizeWhileTyping>& P) {
  P.Bool("Height", &TSizeWhileTyping::Height, &TSizeWhileTyping::Height, false)
      .Bool("Width", &TSizeWhileTyping::Width, &TSizeWhileTyping::Width, false);
}

// Takes the published name from the member's own name, so the two cannot drift apart. It starts
// with a dot to continue the call chain, and it fits only properties that need no setter.
#define MA_BOOL(Name, Default) .Bool(#Name, &TMouseActions::Name, &TMouseActions::Name, Default)
// The six properties with a Set method are the same six whose fields TMouseActions::Assign copies
// by hand; a further property with a setter belongs in both places.
void TMouseActions::Publish(TClassBuilder<TMouseActions>& P) {
  P MA_BOOL(AllColumnSize, false) MA_BOOL(AllRowSize, false) MA_BOOL(AllSelect, false)
      MA_BOOL(AutoSizeColOnDblClick, true) MA_BOOL(CaretPositioning, false) MA_BOOL(CheckAllCheck, false)
      MA_BOOL(ColSelect, false) MA_BOOL(DirectComboClose, false) MA_BOOL(DirectComboDrop, false)
      MA_BOOL(DirectDateClose, false) MA_BOOL(DirectDateDrop, false) MA_BOOL(DirectEdit, false)
      .Bool("DisjunctRowSelect", &TMouseActions::DisjunctRowSelect, &TMouseActions::SetDisjunctRowSelect, false)
      MA_BOOL(DisjunctRowSelectNoCtrl, false)
      .Bool("DisjunctColSelect", &TMouseActions::DisjunctColSelect, &TMouseActions::SetDisjunctColSelect, false)
      .Bool("DisjunctCellSelect", &TMouseActions::DisjunctCellSelect, &TMouseActions::SetDisjunctCellSelect, false)
      .Bool("EditOnDblClickOnly", &TMouseActions::EditOnDblClickOnly, &TMouseActions::SetEditOnDblClickOnly, false)
      .Enum("FixedColsEdit", FixedCellEditNames, &TMouseActions::FixedColsEdit, &TMouseActions::FixedColsEdit, fceNone)
      .Enum("FixedRowsEdit", FixedCellEditNames, &TMouseActions::FixedRowsEdit, &TMouseActions::FixedRowsEdit, fceNone)
      .Bool("HotmailRowSelect", &TMouseActions::HotmailRowSelect, &TMouseActions::SetHotmailRowSelect, false)
      MA_BOOL(MoveRowOnNodeClick, false) MA_BOOL(NoAutoRangeScroll, false) MA_BOOL(NodeAllExpandContract, false)
      MA_BOOL(NoScrollOnPartialRow, false) MA_BOOL(PreciseCheckBoxCheck, false) MA_BOOL(PreciseNodeClick, true)
      MA_BOOL(RangeSelectAndEdit, false) MA_BOOL(RowSelect, false) MA_BOOL(RowSelectPersistent, false)
      MA_BOOL(SelectOnRightClick, false) MA_BOOL(SizeFixedCol, false) MA_BOOL(SizeFixedRow, false)
      .Enum("WheelAction", WheelActionNames, &TMouseActions::WheelAction, &TMouseActions::SetWheelAction,
            waMoveSelection)
      .Int("WheelIncrement", &TMouseActions::WheelIncrement, &TMouseActions::WheelIncrement, 0);
}
#undef MA_BOOL

// Stretch is the one property with a setter here, because turning it on acts on the grid at once.
// The others are plain values that wait until something reads them.
void TColumnSize::Publish(TClassBuilder<TColumnSize>& P) {
  P.Enum("Rows", AutoSizeRowsNames, &TColumnSize::Rows, &TColumnSize::Rows, arAll)
      .Bool("Save", &TColumnSize::Save, &TColumnSize::Save, false)
      .Str("Key", &TColumnSize::Key, &TColumnSize::Key)
      .Str("Section", &TColumnSize::Section, &TColumnSize::Section)
      .Bool("Stretch", &TColumnSize::Stretch, &TColumnSize::SetStretch, false)
      .Int("StretchColumn", &TColumnSize::StretchColumn, &TColumnSize::StretchColumn, -1)
      .Bool("SynchWithGrid", &TColumnSize::SynchWithGrid, &TColumnSize::SynchWithGrid, false)
      .Bool("SynchNormalCellsOnly", &TColumnSize::SynchNormalCellsOnly, &TColumnSize::SynchNormalCellsOnly, false)
      .Enum("Location", ColumnSizeLocationNames, &TColumnSize::Location, &TColumnSize::Location, clRegistry);
}

// Same scheme as MA_BOOL, for this class; it too is undefined after use so that the short name
// does not leak into later code.
#define NV_BOOL(Name, Default) .Bool(#Name, &TNavigation::Name, &TNavigation::Name, Default)
// Just AdvanceInsert and AdvanceDirection go through setters, which call Changed.
// TabAdvanceDirection shares the name table of AdvanceDirection but is stored directly and
// notifies nobody.
void TNavigation::Publish(TClassBuilder<TNavigation>& P) {
  P NV_BOOL(AllowInsertRow, false) NV_BOOL(AllowDeleteRow, false) NV_BOOL(AlwaysEdit, false)
      NV_BOOL(AdvanceOnEnter, false)
      .Bool("AdvanceInsert", &TNavigation::AdvanceInsert, &TNavigation::SetAdvanceInsert, false)
      NV_BOOL(AdvanceAutoEdit, true) NV_BOOL(AutoGotoWhenSorted, false) NV_BOOL(AutoGotoIncremental, false)
      NV_BOOL(AutoComboDropSize, false)
      .Enum("AdvanceDirection", AdvanceDirectionNames, &TNavigation::AdvanceDirection,
            &TNavigation::SetAdvanceDirection, adLeftRight)
      NV_BOOL(AllowClipboardShortCuts, false) NV_BOOL(AllowCtrlEnter, true) NV_BOOL(AllowSmartClipboard, false)
      NV_BOOL(AllowRTFClipboard, false) NV_BOOL(AllowFmtClipboard, false) NV_BOOL(AllowClipboardAlways, false)
      NV_BOOL(AllowClipboardRowGrow, true) NV_BOOL(AllowClipboardColGrow, true) NV_BOOL(AdvanceAuto, false)
      NV_BOOL(AppendOnArrowDown, false) NV_BOOL(EditSelectAll, true)
      .Enum("InsertPosition", InsertPositionNames, &TNavigation::InsertPosition, &TNavigation::InsertPosition,
            pInsertBefore)
      .Enum("ClipboardPasteAction", PasteActionNames, &TNavigation::ClipboardPasteAction,
            &TNavigation::ClipboardPasteAction, paReplace)
      NV_BOOL(CursorWalkEditor, false) NV_BOOL(CursorWalkAlwaysEdit, true) NV_BOOL(MoveRowOnSort, false)
      NV_BOOL(KeepScrollOnSort, false) NV_BOOL(MoveScrollOnly, false) NV_BOOL(ImproveMaskSel, false)
      NV_BOOL(LeftRightRowSelect, true) NV_BOOL(CopyHTMLTagsToClipboard, true) NV_BOOL(KeepHorizScroll, false)
      NV_BOOL(LineFeedOnEnter, false)
      .Enum("HomeEndKey", HomeEndNames, &TNavigation::HomeEndKey, &TNavigation::HomeEndKey, heFirstLastColumn)
      NV_BOOL(SkipFixedCells, true) NV_BOOL(TabToNextAtEnd, false)
      .Enum("TabAdvanceDirection", AdvanceDirectionNames, &TNavigation::TabAdvanceDirection,
            &TNavigation::TabAdvanceDirection, adLeftRight);
}
#undef NV_BOOL

// No property here has a setter, so copying these settings has no effect on a grid, and Assign
// needs neither a guard nor a detached grid.
void THTMLSettings::Publish(TClassBuilder<THTMLSettings>& P) {
  P.Bool("AutoPreview", &THTMLSettings::AutoPreview, &THTMLSettings::AutoPreview, false)
      .Int("BorderSize", &THTMLSettings::BorderSize, &THTMLSettings::BorderSize, 1)
      .Int("CellSpacing", &THTMLSettings::CellSpacing, &THTMLSettings::CellSpacing, 0)
      .Int("CellPadding", &THTMLSettings::CellPadding, &THTMLSettings::CellPadding, 0)
      .Bool("ConvertSpecialChars", &THTMLSettings::ConvertSpecialChars, &THTMLSettings::ConvertSpecialChars, false)
      .Bool("ExportImages", &THTMLSettings::ExportImages, &THTMLSettings::ExportImages, true)
      .Str("FooterFile", &THTMLSettings::FooterFile, &THTMLSettings::FooterFile)
      .Str("HeaderFile", &THTMLSettings::HeaderFile, &THTMLSettings::HeaderFile)
      .Bool("NonBreakingText", &THTMLSettings::NonBreakingText, &THTMLSettings::NonBreakingText, false)
      .Str("PrefixTag", &THTMLSettings::PrefixTag, &THTMLSettings::PrefixTag)
      .Bool("SaveColor", &THTMLSettings::SaveColor, &THTMLSettings::SaveColor, true)
      .Bool("SaveFonts", &THTMLSettings::SaveFonts, &THTMLSettings::SaveFonts, true)
      .Str("SuffixTag", &THTMLSettings::SuffixTag, &THTMLSettings::SuffixTag)
      .Str("Summary", &THTMLSettings::Summary, &THTMLSettings::Summary)
      .Str("TableStyle", &THTMLSettings::TableStyle, &THTMLSettings::TableStyle)
      .Int("Width", &THTMLSettings::Width, &THTMLSettings::Width, 100)
      .Bool("XHTML", &THTMLSettings::XHTML, &THTMLSettings::XHTML, false);
}

// The four fonts and the title lines are objects with setters; the remaining properties are plain
// values. Strings without a last argument have no default of their own, unlike DateFormat and
// PageNumSep.
void TPrintSettings::Publish(TClassBuilder<TPrintSettings>& P) {
  using S = TPrintSettings;
  P.Int("FooterSize", &S::FooterSize, &S::FooterSize, 0)
      .Int("HeaderSize", &S::HeaderSize, &S::HeaderSize, 0)
      .Enum("Time", PrintPositionNames, &S::Time, &S::Time, ppNone)
      .Enum("Date", PrintPositionNames, &S::Date, &S::Date, ppNone)
      .Str("DateFormat", &S::DateFormat, &S::DateFormat, "dd/mm/yyyy")
      .Enum("PageNr", PrintPositionNames, &S::PageNr, &S::PageNr, ppNone)
      .Enum("Title", PrintPositionNames, &S::Title, &S::Title, ppNone)
      .Str("TitleText", &S::TitleText, &S::TitleText)
      .Object("TitleLines", &S::TitleLines, &S::SetTitleLines)
      .Object("Font", &S::Font, &S::SetFont)
      .Object("FixedFont", &S::FixedFont, &S::SetFixedFont)
      .Object("HeaderFont", &S::HeaderFont, &S::SetHeaderFont)
      .Object("FooterFont", &S::FooterFont, &S::SetFooterFont)
      .Enum("Borders", PrintBordersNames, &S::Borders, &S::Borders, pbSingle)
      .Enum("BorderStyle", PrintPenStyleNames, &S::BorderStyle, &S::BorderStyle, psSolid)
      .Int("BorderColor", &S::BorderColor, &S::BorderColor, 0).Consts(Colors())
      .Bool("Centered", &S::Centered, &S::Centered, true)
      .Bool("RepeatFixedRows", &S::RepeatFixedRows, &S::RepeatFixedRows, false)
      .Bool("RepeatFixedCols", &S::RepeatFixedCols, &S::RepeatFixedCols, false)
      .Int("LeftSize", &S::LeftSize, &S::LeftSize, 0)
      .Int("RightSize", &S::RightSize, &S::RightSize, 0)
      .Int("ColumnSpacing", &S::ColumnSpacing, &S::ColumnSpacing, 0)
      .Int("RowSpacing", &S::RowSpacing, &S::RowSpacing, 0)
      .Int("TitleSpacing", &S::TitleSpacing, &S::TitleSpacing, 0)
      .Enum("Orientation", OrientationNames, &S::Orientation, &S::Orientation, poPortrait)
      .Str("PagePrefix", &S::PagePrefix, &S::PagePrefix)
      .Str("PageSuffix", &S::PageSuffix, &S::PageSuffix)
      .Int("PageNumberOffset", &S::PageNumberOffset, &S::PageNumberOffset, 0)
      .Int("MaxPagesOffset", &S::MaxPagesOffset, &S::MaxPagesOffset, 0)
      .Int("FixedWidth", &S::FixedWidth, &S::FixedWidth, 0)
      .Int("FixedHeight", &S::FixedHeight, &S::FixedHeight, 0)
      .Bool("UseFixedHeight", &S::UseFixedHeight, &S::UseFixedHeight, false)
      .Bool("UseFixedWidth", &S::UseFixedWidth, &S::UseFixedWidth, false)
      .Enum("FitToPage", FitToPageNames, &S::FitToPage, &S::FitToPage, fpNever)
      .Str("JobName", &S::JobName, &S::JobName)
      .Str("PageNumSep", &S::PageNumSep, &S::PageNumSep, "/")
      .Bool("NoAutoSize", &S::NoAutoSize, &S::NoAutoSize, false)
      .Bool("NoAutoSizeRow", &S::NoAutoSizeRow, &S::NoAutoSizeRow, false)
      .Bool("PrintGraphics", &S::PrintGraphics, &S::PrintGraphics, false)
      .Bool("UseDisplayFont", &S::UseDisplayFont, &S::UseDisplayFont, true)
      .Bool("UseDefaultOrientation", &S::UseDefaultOrientation, &S::UseDefaultOrientation, false);
}

// Row goes through SetSortRow, which checks it against the grid's fixed rows and can throw. The
// four glyphs and four header colours have setters too, while Column, Direction and the flags are
// stored directly: writing them sorts nothing by itself.
void TSortSettings::Publish(TClassBuilder<TSortSettings>& P) {
  using S = TSortSettings;
  P.Int("Column", &S::Column, &S::Column, -1)
      .Enum("Direction", SortDirectionNames, &S::Direction, &S::Direction, sdAscending)
      .Bool("AutoFormat", &S::AutoFormat, &S::AutoFormat, true)
      .Bool("IgnoreCase", &S::IgnoreCase, &S::IgnoreCase, false)
      .Bool("IgnoreBlanks", &S::IgnoreBlanks, &S::IgnoreBlanks, false)
      .Enum("BlankPos", BlankPosNames, &S::BlankPos, &S::BlankPos, blFirst)
      .Bool("Full", &S::Full, &S::Full, true)
      .Bool("SingleColumn", &S::SingleColumn, &S::SingleColumn, false)
      .Bool("NormalCellsOnly", &S::NormalCellsOnly, &S::NormalCellsOnly, false)
      .Bool("SortOnVirtualCells", &S::SortOnVirtualCells, &S::SortOnVirtualCells, true)
      .Enum("InitSortDirection", SortDirectionNames, &S::InitSortDirection, &S::InitSortDirection, sdAscending)
      .Bool("UndoSort", &S::UndoSort, &S::UndoSort, false)
      .Bool("Show", &S::Show, &S::Show, false)
      .Int("Row", &S::Row, &S::SetSortRow, 0)
      .Bool("IndexShow", &S::IndexShow, &S::IndexShow, false)
      .Int("IndexColor", &S::IndexColor, &S::IndexColor, 0x00FFFF).Consts(Colors())
      .Bool("FixedCols", &S::FixedCols, &S::FixedCols, false)
      .Object("UpGlyph", &S::UpGlyph, &S::SetUpGlyph)
      .Object("DownGlyph", &S::DownGlyph, &S::SetDownGlyph)
      .Object("IndexUpGlyph", &S::IndexUpGlyph, &S::SetIndexUpGlyph)
      .Object("IndexDownGlyph", &S::IndexDownGlyph, &S::SetIndexDownGlyph)
      .Bool("AutoColumnMerge", &S::AutoColumnMerge, &S::AutoColumnMerge, false)
      .Bool("AutoSortForGrouping", &S::AutoSortForGrouping, &S::AutoSortForGrouping, true)
      .Int("HeaderColor", &S::HeaderColor, &S::SetHeaderColor, clNone).Consts(Colors())
      .Int("HeaderColorTo", &S::HeaderColorTo, &S::SetHeaderColorTo, clNone).Consts(Colors())
      .Int("HeaderMirrorColor", &S::HeaderMirrorColor, &S::SetHeaderMirrorColor, clNone).Consts(Colors())
      .Int("HeaderMirrorColorTo", &S::HeaderMirrorColorTo, &S::SetHeaderMirrorColorTo, clNone).Consts(Colors());
}

// These are plain stored values, so changing a condition does not filter the grid; the caller has
// to start that separately.
void TFilterData::Publish(TClassBuilder<TFilterData>& P) {
  using S = TFilterData;
  P.Int("Column", &S::Column, &S::Column, 0)
      .Str("Condition", &S::Condition, &S::Condition)
      .Bool("CaseSensitive", &S::CaseSensitive, &S::CaseSensitive, true)
      .Enum("Data", FilterCellsNames, &S::Data, &S::Data, fcVirtual)
      .Str("Prefix", &S::Prefix, &S::Prefix)
      .Str("Suffix", &S::Suffix, &S::Suffix)
      .Enum("Operation", FilterOperationNames, &S::Operation, &S::Operation, foSHORT);
}

// Height is bound directly, unlike Visible or Color. A new height reaches the footer panel when
// SetVisible next runs, because that is where the panel is sized.
void TFloatingFooter::Publish(TClassBuilder<TFloatingFooter>& P) {
  using S = TFloatingFooter;
  P.Int("BorderColor", &S::BorderColor, &S::SetBorderColor, clNone).Consts(Colors())
      .Bool("CalculateHiddenRows", &S::CalculateHiddenRows, &S::CalculateHiddenRows, true)
      .Int("Color", &S::Color, &S::SetColor, clBtnFace).Consts(Colors())
      .Int("Column", &S::Column, &S::SetColumn, 0)
      .Str("CustomTemplate", &S::CustomTemplate, &S::SetCustomTemplate)
      .Enum("FooterStyle", FooterStyleNames, &S::FooterStyle, &S::SetFooterStyle, fsFixedLastRow)
      .Int("Height", &S::Height, &S::Height)
      .Bool("ShowHint", &S::ShowHint, &S::SetShowHint, false)
      .Bool("Visible", &S::Visible, &S::SetVisible, false)
      .Event("OnCalcFooter", &S::OnCalcFooter);
}

// Captions, hints, colours and the Show flags go through setters because they change what is on
// screen. The properties that steer the search itself, such as SearchColumn or SearchDirection,
// are stored directly and apply when a search reads them.
void TSearchFooter::Publish(TClassBuilder<TSearchFooter>& P) {
  using S = TSearchFooter;
  P.Bool("AutoSearch", &S::AutoSearch, &S::AutoSearch, true)
      .Bool("AutoThemeAdapt", &S::AutoThemeAdapt, &S::SetAutoThemeAdapt, false)
      .Int("Color", &S::Color, &S::SetColor, 0xFFFFFF).Consts(Colors())
      .Int("ColorTo", &S::ColorTo, &S::SetColorTo, clBtnFace).Consts(Colors())
      .Str("FindNextCaption", &S::FindNextCaption, &S::SetFindNextCaption, "Find &next")
      .Str("FindPrevCaption", &S::FindPrevCaption, &S::SetFindPrevCaption, "Find &previous")
      .Object("Font", &S::Font, &S::SetFont)
      .Str("HighLightCaption", &S::HighLightCaption, &S::SetHighLightCaption, "Highlight")
      .Str("HintClose", &S::HintClose, &S::SetHintClose, "Close")
      .Str("HintFindNext", &S::HintFindNext, &S::SetHintFindNext, "Find next occurence")
      .Str("HintFindPrev", &S::HintFindPrev, &S::SetHintFindPrev, "Find previous occurence")
      .Str("HintHighlight", &S::HintHighlight, &S::SetHintHighlight, "Highlight occurences")
      .Str("MatchCaseCaption", &S::MatchCaseCaption, &S::SetMatchCaseCaption, "Match case")
      .Bool("SearchActiveColumnOnly", &S::SearchActiveColumnOnly, &S::SearchActiveColumnOnly, false)
      .Int("SearchColumn", &S::SearchColumn, &S::SearchColumn, -1)
      .Enum("SearchDirection", SearchDirectionNames, &S::SearchDirection, &S::SearchDirection, sdTopBottom)
      .Bool("SearchFixedCells", &S::SearchFixedCells, &S::SearchFixedCells, false)
      .Bool("SearchHiddenRows", &S::SearchHiddenRows, &S::SearchHiddenRows, false)
      .Bool("SearchMatchStart", &S::SearchMatchStart, &S::SearchMatchStart, false)
      .Bool("ShowClose", &S::ShowClose, &S::SetShowClose, true)
      .Bool("ShowFindNext", &S::ShowFindNext, &S::SetShowFindNext, true)
      .Bool("ShowFindPrev", &S::ShowFindPrev, &S::SetShowFindPrev, true)
      .Bool("ShowHighLight", &S::ShowHighLight, &S::SetShowHighLight, true)
      .Bool("ShowMatchCase", &S::ShowMatchCase, &S::SetShowMatchCase, true)
      .Bool("Visible", &S::Visible, &S::SetVisible, false);
}

// All of these are stored directly, so changing a colour or line width here does not repaint; the
// grid has to be invalidated by whoever makes the change.
void TGrouping::Publish(TClassBuilder<TGrouping>& P) {
  using S = TGrouping;
  P.Bool("AutoSelectGroup", &S::AutoSelectGroup, &S::AutoSelectGroup, false)
      .Bool("Summary", &S::Summary, &S::Summary, false)
      .Bool("MergeHeader", &S::MergeHeader, &S::MergeHeader, false)
      .Bool("MergeSummary", &S::MergeSummary, &S::MergeSummary, false)
      .Int("HeaderColor", &S::HeaderColor, &S::HeaderColor, clNone).Consts(Colors())
      .Int("HeaderColorTo", &S::HeaderColorTo, &S::HeaderColorTo, clNone).Consts(Colors())
      .Int("HeaderTextColor", &S::HeaderTextColor, &S::HeaderTextColor, clNone).Consts(Colors())
      .Bool("HeaderUnderline", &S::HeaderUnderline, &S::HeaderUnderline, false)
      .Int("HeaderLineColor", &S::HeaderLineColor, &S::HeaderLineColor, 0xFF0000).Consts(Colors())
      .Int("HeaderLineWidth", &S::HeaderLineWidth, &S::HeaderLineWidth, 2)
      .Int("SummaryColor", &S::SummaryColor, &S::SummaryColor, clNone).Consts(Colors())
      .Int("SummaryColorTo", &S::SummaryColorTo, &S::SummaryColorTo, clNone).Consts(Colors())
      .Int("SummaryTextColor", &S::SummaryTextColor, &S::SummaryTextColor, clNone).Consts(Colors())
      .Bool("SummaryLine", &S::SummaryLine, &S::SummaryLine, false)
      .Int("SummaryLineColor", &S::SummaryLineColor, &S::SummaryLineColor, 0xFF0000).Consts(Colors())
      .Int("SummaryLineWidth", &S::SummaryLineWidth, &S::SummaryLineWidth, 2)
      .Bool("ShowGroupCount", &S::ShowGroupCount, &S::ShowGroupCount, false)
      .Str("GroupCountFormat", &S::GroupCountFormat, &S::GroupCountFormat);
}

// CheckAlwaysActive, FixedDropDownButton, ProgressBorderColor and RadioAlwaysActive are written
// straight to their members and cause no repaint. The other properties go through setters, and the
// fixed-gradient ones also pass their value on to the grid.
void TControlLook::Publish(TClassBuilder<TControlLook>& P) {
  using S = TControlLook;
  P.Bool("CheckAlwaysActive", &S::CheckAlwaysActive, &S::CheckAlwaysActive, false)
      .Int("CheckBoxSize", &S::CheckBoxSize, &S::SetCheckBoxSize, 15)
      .Int("Color", &S::Color, &S::SetColor, clBlack).Consts(Colors())
      .Int("CommentColor", &S::CommentColor, &S::SetCommentColor, clRed).Consts(Colors())
      .Enum("ControlStyle", ControlStyleNames, &S::ControlStyle, &S::SetControlStyle, csTheme)
      .Bool("DropDownAlwaysVisible", &S::DropDownAlwaysVisible, &S::SetDropDownAlwaysVisible, false)
      .Bool("FixedDropDownButton", &S::FixedDropDownButton, &S::FixedDropDownButton, false)
      .Bool("NoDisabledCheckRadioLook", &S::NoDisabledCheckRadioLook, &S::SetNoDisabledCheckRadioLook, false)
      .Bool("NoDisabledButtonLook", &S::NoDisabledButtonLook, &S::SetNoDisabledButtonLook, false)
      .Int("ProgressMarginX", &S::ProgressMarginX, &S::SetProgressMarginX, 2)
      .Int("ProgressMarginY", &S::ProgressMarginY, &S::SetProgressMarginY, 2)
      .Object("CheckedGlyph", &S::CheckedGlyph, &S::SetCheckedGlyph)
      .Object("UnCheckedGlyph", &S::UnCheckedGlyph, &S::SetUnCheckedGlyph)
      .Object("RadioOnGlyph", &S::RadioOnGlyph, &S::SetRadioOnGlyph)
      .Object("RadioOffGlyph", &S::RadioOffGlyph, &S::SetRadioOffGlyph)
      .Object("DropDownHeader", &S::DropDownHeader, &S::SetDropDownHeader)
      .Object("DropDownFooter", &S::DropDownFooter, &S::SetDropDownFooter)
      .Int("FixedGradientFrom", &S::FixedGradientFrom, &S::SetFixedGradientFrom, clNone).Consts(Colors())
      .Int("FixedGradientTo", &S::FixedGradientTo, &S::SetFixedGradientTo, clNone).Consts(Colors())
      .Int("FixedGradientMirrorFrom", &S::FixedGradientMirrorFrom, &S::SetFixedGradientMirrorFrom, clNone).Consts(Colors())
      .Int("FixedGradientMirrorTo", &S::FixedGradientMirrorTo, &S::SetFixedGradientMirrorTo, clNone).Consts(Colors())
      .Int("FixedGradientHoverFrom", &S::FixedGradientHoverFrom, &S::SetFixedGradientHoverFrom, clNone).Consts(Colors())
      .Int("FixedGradientHoverTo", &S::FixedGradientHoverTo, &S::SetFixedGradientHoverTo, clNone).Consts(Colors())
      .Int("FixedGradientHoverMirrorFrom", &S::FixedGradientHoverMirrorFrom, &S::SetFixedGradientHoverMirrorFrom, clNone).Consts(Colors())
      .Int("FixedGradientHoverMirrorTo", &S::FixedGradientHoverMirrorTo, &S::SetFixedGradientHoverMirrorTo, clNone).Consts(Colors())
      .Int("FixedGradientHoverBorder", &S::FixedGradientHoverBorder, &S::SetFixedGradientHoverBorder, clNone).Consts(Colors())
      .Int("FixedGradientDownFrom", &S::FixedGradientDownFrom, &S::SetFixedGradientDownFrom, clNone).Consts(Colors())
      .Int("FixedGradientDownTo", &S::FixedGradientDownTo, &S::SetFixedGradientDownTo, clNone).Consts(Colors())
      .Int("FixedGradientDownMirrorFrom", &S::FixedGradientDownMirrorFrom, &S::SetFixedGradientDownMirrorFrom, clNone).Consts(Colors())
      .Int("FixedGradientDownMirrorTo", &S::FixedGradientDownMirrorTo, &S::SetFixedGradientDownMirrorTo, clNone).Consts(Colors())
      .Int("FixedGradientDownBorder", &S::FixedGradientDownBorder, &S::SetFixedGradientDownBorder, clNone).Consts(Colors())
      .Bool("FlatButton", &S::FlatButton, &S::SetFlatButton, false)
      .Int("ProgressBorderColor", &S::ProgressBorderColor, &S::ProgressBorderColor, clGray).Consts(Colors())
      .Bool("ProgressXP", &S::ProgressXP, &S::SetProgressXP, false)
      .Bool("RadioAlwaysActive", &S::RadioAlwaysActive, &S::RadioAlwaysActive, false)
      .Int("RadioSize", &S::RadioSize, &S::SetRadioSize, 10)
      .Bool("SpinButtonsAlwaysVisible", &S::SpinButtonsAlwaysVisible, &S::SetSpinButtonsAlwaysVisible, false);
}

// Print alone has no setter, so switching it leaves the screen untouched. The two lengths are
// clamped by their setters, so a negative value from a stream ends up as 0.
void TBands::Publish(TClassBuilder<TBands>& P) {
  P.Bool("Active", &TBands::Active, &TBands::SetActive, false)
      .Int("PrimaryColor", &TBands::PrimaryColor, &TBands::SetPrimaryColor, clInfoBk).Consts(Colors())
      .Int("SecondaryColor", &TBands::SecondaryColor, &TBands::SetSecondaryColor, clWindow).Consts(Colors())
      .Int("PrimaryLength", &TBands::PrimaryLength, &TBands::SetPrimaryLength, 1)
      .Int("SecondaryLength", &TBands::SecondaryLength, &TBands::SetSecondaryLength, 1)
      .Bool("Print", &TBands::Print, &TBands::Print, false);
}

// Every property has a setter that repaints, so changing several in a row invalidates the grid
// once for each; Assign avoids that by detaching the grid.
void TBackGround::Publish(TClassBuilder<TBackGround>& P) {
  using S = TBackGround;
  P.Object("Bitmap", &S::Bitmap, &S::SetBitmap)
      .Int("Top", &S::Top, &S::SetTop, 0)
      .Int("Left", &S::Left, &S::SetLeft, 0)
      .Enum("Display", BackGroundDisplayNames, &S::Display, &S::SetDisplay, bdTile)
      .Enum("Cells", BackGroundCellsNames, &S::Cells, &S::SetBackGroundCells, bcNormal)
      .Int("Color", &S::Color, &S::SetColor, clWindow).Consts(Colors())
      .Int("ColorTo", &S::ColorTo, &S::SetColorTo, clBtnFace).Consts(Colors());
}

// OleDropTarget and OleDropRTF are read and written through a pair of methods, so look there
// before relying on a stored field; the other flags are bound directly.
void TDragDropSettings::Publish(TClassBuilder<TDragDropSettings>& P) {
  using S = TDragDropSettings;
  P.Bool("ShowCells", &S::ShowCells, &S::ShowCells, true)
      .Bool("OleAcceptFiles", &S::OleAcceptFiles, &S::OleAcceptFiles, true)
      .Bool("OleAcceptText", &S::OleAcceptText, &S::OleAcceptText, true)
      .Bool("OleAcceptURLs", &S::OleAcceptURLs, &S::OleAcceptURLs, true)
      .Bool("OleCopyAlways", &S::OleCopyAlways, &S::OleCopyAlways, false)
      .Bool("OleDropTarget", &S::GetOleDropTarget, &S::SetOleDropTarget, false)
      .Bool("OleDropSource", &S::OleDropSource, &S::OleDropSource, false)
      .Bool("OleEntireRows", &S::OleEntireRows, &S::OleEntireRows, false)
      .Bool("OleInsertRows", &S::OleInsertRows, &S::OleInsertRows, false)
      .Bool("OleRemoveRows", &S::OleRemoveRows, &S::OleRemoveRows, false)
      .Bool("OleDropRTF", &S::GetOleDropRTF, &S::SetOleDropRTF, false)
      .Bool("OleColumnDragDrop", &S::OleColumnDragDrop, &S::OleColumnDragDrop, false);
}

// Both values go through setters, so that the owner can hear of a change through OnChange; Assign
// mutes that event.
void TShowModified::Publish(TClassBuilder<TShowModified>& P) {
  P.Int("Color", &TShowModified::Color, &TShowModified::SetColor, 0x00FFFF).Consts(Colors())
      .Bool("Enabled", &TShowModified::Enabled, &TShowModified::SetEnabled, false);
}

// Enable has a setter because it raises OnEnableChange. The delays, colours and transparency are
// plain values, and changing them raises nothing.
void TBalloonSettings::Publish(TClassBuilder<TBalloonSettings>& P) {
  using S = TBalloonSettings;
  P.Int("AutoHideDelay", &S::AutoHideDelay, &S::AutoHideDelay, -1)
      .Int("BackgroundColor", &S::BackgroundColor, &S::BackgroundColor, clNone).Consts(Colors())
      .Bool("Enable", &S::Enable, &S::SetEnable, false)
      .Int("InitialDelay", &S::InitialDelay, &S::InitialDelay, -1)
      .Int("ReshowDelay", &S::ReshowDelay, &S::ReshowDelay, -1)
      .Int("TextColor", &S::TextColor, &S::TextColor, clNone).Consts(Colors())
      .Int("Transparency", &S::Transparency, &S::Transparency, 0);
}

void TDragScrollDelays::Publish(TClassBuilder<TDragScrollDelays>& P) {
  P.Int("InitialDelay", &TDragScrollDelays::InitialDelay, &TDragScrollDelays::InitialDelay, 1000)
      .Int("RepeatDelay", &TDragScrollDelays::RepeatDelay, &TDragScrollDelays::RepeatDelay, 250);
}

void TDragScrollMargins::Publish(TClassBuilder<TDragScrollMargins>& P) {
  using S = TDragScrollMargins;
  P.Int("TopMargin", &S::TopMargin, &S::TopMargin, 50)
      .Int("BottomMargin", &S::BottomMargin, &S::BottomMargin, 50)
      .Int("LeftMargin", &S::LeftMargin, &S::LeftMargin, 50)
      .Int("RightMargin", &S::RightMargin, &S::RightMargin, 50);
}

// Delays and Margins are owned sub-objects with tables of their own. A copy of the options
// therefore goes one level down and fills them in place instead of replacing them.
void TDragScrollOptions::Publish(TClassBuilder<TDragScrollOptions>& P) {
  using S = TDragScrollOptions;
  P.Bool("Active", &S::Active, &S::Active, false)
      .Object("Delays", &S::Delays, &S::SetDelays)
      .Object("Margins", &S::Margins, &S::SetMargins);
}

static const TEnumInfo* ProgressStyleNames = RegisterEnum("TProgressStyle", {"psXP", "psClassic"});

// Style is not in this table, so CopyPublishedProps does not carry it over and Assign copies it
// separately.
void TGridProgressAppearance::Publish(TClassBuilder<TGridProgressAppearance>& P) {
  using S = TGridProgressAppearance;
  P.Int("CompleteColor", &S::CompleteColor, &S::SetCompleteColor, 0x0000FF).Consts(Colors())
      .Int("CompleteFontColor", &S::CompleteFontColor, &S::SetCompleteFontColor, 0xFF0000).Consts(Colors())
      .Int("UnCompleteColor", &S::UnCompleteColor, &S::SetUnCompleteColor, clNone).Consts(Colors())
      .Int("UnCompleteFontColor", &S::UnCompleteFontColor, &S::SetUnCompleteFontColor, clWindowText).Consts(Colors())
      .Int("Level0Color", &S::Level0Color, &S::SetLevel0Color, 0x00FF00).Consts(Colors())
      .Int("Level0ColorTo", &S::Level0ColorTo, &S::SetLevel0ColorTo, 0xE1FFE1).Consts(Colors())
      .Int("Level1Color", &S::Level1Color, &S::SetLevel1Color, 0x00FFFF).Consts(Colors())
      .Int("Level1ColorTo", &S::Level1ColorTo, &S::SetLevel1ColorTo, 0xCAFFFF).Consts(Colors())
      .Int("Level2Color", &S::Level2Color, &S::SetLevel2Color, 0x53A9FF).Consts(Colors())
      .Int("Level2ColorTo", &S::Level2ColorTo, &S::SetLevel2ColorTo, 0xA8D3FF).Consts(Colors())
      .Int("Level3Color", &S::Level3Color, &S::SetLevel3Color, 0x0000FF).Consts(Colors())
      .Int("Level3ColorTo", &S::Level3ColorTo, &S::SetLevel3ColorTo, 0xCACAFF).Consts(Colors())
      .Int("Level1Perc", &S::Level1Perc, &S::SetLevel1Perc, 70)
      .Int("Level2Perc", &S::Level2Perc, &S::SetLevel2Perc, 90)
      .Int("BorderColor", &S::BorderColor, &S::SetBorderColor, 0).Consts(Colors())
      .Bool("ShowBorder", &S::ShowBorder, &S::SetShowBorder, false)
      .Bool("Stacked", &S::Stacked, &S::SetStacked, false)
      .Bool("ShowPercentage", &S::ShowPercentage, &S::SetShowPercentage, true)
      .Bool("CompletionSmooth", &S::CompletionSmooth, &S::SetCompletionSmooth, true)
      .Bool("ShowGradient", &S::ShowGradient, &S::SetShowGradient, true)
      .Int("Steps", &S::Steps, &S::SetSteps, 11);
}
// Font and Glyph are objects and need setters; the size, colour and flag values are bound directly
// and raise no event.
void TFilterDropDown::Publish(TClassBuilder<TFilterDropDown>& P) {
  using S = TFilterDropDown;
  P.Bool("AutoSize", &S::AutoSize, &S::AutoSize, false)
      .Int("Color", &S::Color, &S::Color, clWindow).Consts(Colors())
      .Bool("ColumnWidth", &S::ColumnWidth, &S::ColumnWidth, false)
      .Object("Font", &S::Font, &S::SetFont)
      .Object("Glyph", &S::Glyph, &S::SetGlyph)
      .Int("Height", &S::Height, &S::Height, 150)
      .Int("Width", &S::Width, &S::Width, 150);
}

// No stream defaults: every value is stored.
void TGridItem::Publish(TClassBuilder<TGridItem>& P) {
  // Reading Items through this table is not neutral: the getter is TGridItem::Items, which turns a
  // record that refers to a store slot into one holding its own list and gives the slot back.
  // Copying or streaming a record therefore changes how it keeps its cells.
  P.Int("Idx", &TGridItem::Idx, &TGridItem::Idx)
      .Int("Height", &TGridItem::Height, &TGridItem::SetHeight)
      .Object("Items", &TGridItem::Items, &TGridItem::SetItems)
      .Int("Level", &TGridItem::Level, &TGridItem::SetLevel);
}

// ---------------------------------------------------------------------------------------
// TCellNode
TCellNode::TCellNode(TDavEvadurAvuz* AGrid)
    : FGrid(AGrid), FExpandGlyph(std::make_unique<TBitmap>()), FContractGlyph(std::make_unique<TBitmap>()) {}
TCellNode::~TCellNode() = default;

// A null FGrid means the object has no grid or is in the middle of Assign; both cases skip the
// repaint.
void TCellNode::Repaint() {
  if (FGrid) FGrid->Invalidate();
}

// A source that is null or of another class is ignored. Nothing is repainted afterwards either, so
// a caller that wants the new look on screen has to invalidate the grid itself.
void TCellNode::Assign(TPersistent* Source) {
  if (!dynamic_cast<TCellNode*>(Source)) return;
  TDavEvadurAvuz* grid = FGrid;
  FGrid = nullptr;  // no repaint while copying
  CopyPublishedProps(this, Source);
  FGrid = grid;
}

// Like the four setters after it, this one returns early when the value is unchanged, which spares
// the grid a repaint.
void TCellNode::SetNodeType(TNodeType Value) {
  if (FNodeType == Value) return;
  FNodeType = Value;
  Repaint();
}
void TCellNode::SetNodeIndent(int Value) {
  if (FNodeIndent == Value) return;
  FNodeIndent = Value;
  Repaint();
}
void TCellNode::SetShowTree(bool Value) {
  if (FShowTree == Value) return;
  FShowTree = Value;
  Repaint();
}
void TCellNode::SetShowTreeFull(bool Value) {
  if (FShowTreeFull == Value) return;
  FShowTreeFull = Value;
  Repaint();
}
void TCellNode::SetTreeColor(TColor Value) {
  if (FTreeColor == Value) return;
  FTreeColor = Value;
  Repaint();
}

// ---------------------------------------------------------------------------------------
// TMouseActions
bool TMouseActions::Designing() const { return FGrid && FGrid->ComponentState().Contains(csDesigning); }

// Takes over the settings without acting on the grid. Clearing FGrid makes Designing() false, so
// the disjunct setters do not switch each other off halfway, and EditOnDblClickOnly leaves the
// grid's options alone.
void TMouseActions::Assign(TPersistent* Source) {
  if (!dynamic_cast<TMouseActions*>(Source)) return;
  TAssigning guard(FAssigning);
  TDavEvadurAvuz* grid = FGrid;
  FGrid = nullptr;
  // The stored fields are copied directly: Assign neither repaints nor edits the options.
  auto* s = static_cast<TMouseActions*>(Source);
  CopyPublishedProps(this, Source);
  // When both objects are of the same class, the setters have stored these six values already.
  // When the source is a descendant, CopyPublishedProps copies nothing, and these lines are what
  // still carries the six over.
  FEditOnDblClickOnly = s->FEditOnDblClickOnly;
  FHotmailRowSelect = s->FHotmailRowSelect;
  FDisjunctRowSelect = s->FDisjunctRowSelect;
  FDisjunctColSelect = s->FDisjunctColSelect;
  FDisjunctCellSelect = s->FDisjunctCellSelect;
  FWheelAction = s->FWheelAction;
  FGrid = grid;
}

// In the designer the row, column and cell modes exclude one another: turning this on clears the
// other two. At run time they are independent and may be combined. Turning a mode off never
// touches the others.
void TMouseActions::SetDisjunctRowSelect(bool Value) {
  FDisjunctRowSelect = Value;
  if (Value && Designing()) FDisjunctColSelect = FDisjunctCellSelect = false;
}
void TMouseActions::SetDisjunctColSelect(bool Value) {
  FDisjunctColSelect = Value;
  if (Value && Designing()) FDisjunctRowSelect = FDisjunctCellSelect = false;
}
void TMouseActions::SetDisjunctCellSelect(bool Value) {
  FDisjunctCellSelect = Value;
  if (Value && Designing()) FDisjunctRowSelect = FDisjunctColSelect = false;
}
// Turning this on removes goEditing from the grid's options. Turning it off does not put goEditing
// back, because by then it is not known whether it was set before; the caller has to restore it.
void TMouseActions::SetEditOnDblClickOnly(bool Value) {
  FEditOnDblClickOnly = Value;
  if (Value && FGrid) {
    // The option set is read into a local, changed and handed back whole through SetOptions, so
    // the grid's own setter sees the change.
    TGridOptions o = FGrid->Options();
    o -= goEditing;
    FGrid->SetOptions(o);
  }
}
// Repaints even when the value stays the same, unlike SetWheelAction below, which returns early.
void TMouseActions::SetHotmailRowSelect(bool Value) {
  FHotmailRowSelect = Value;
  if (FGrid) FGrid->Invalidate();
}
// Nothing needs repainting for the wheel, so an actual change is reported through Changed alone.
void TMouseActions::SetWheelAction(TWheelAction Value) {
  if (FWheelAction == Value) return;
  FWheelAction = Value;
  Changed();
}

// ---------------------------------------------------------------------------------------
void TColumnSize::Assign(TPersistent* Source) {
  if (!dynamic_cast<TColumnSize*>(Source)) return;
  // FAssigning holds SetStretch back while the copy runs. Stretching then would resize a column in
  // the middle of the copy, possibly with a StretchColumn that has not been copied yet.
  TAssigning guard(FAssigning);
  CopyPublishedProps(this, Source);
}

// Stores the flag, and stretches at once only when it is turned on, outside Assign, and the grid
// already has a parent. Turning it off leaves the column widths as they are.
void TColumnSize::SetStretch(bool Value) {
  FStretch = Value;
  // StretchColumn is read at this moment, so a caller changing both should set StretchColumn
  // before Stretch.
  if (!FAssigning && Value && FGrid && FGrid->Parent()) FGrid->StretchColumn(StretchColumn);
}

// Raises FAssigning while the setters for AdvanceInsert and AdvanceDirection run, since both call
// Changed when their value differs.
void TNavigation::Assign(TPersistent* Source) {
  if (!dynamic_cast<TNavigation*>(Source)) return;
  TAssigning guard(FAssigning);
  CopyPublishedProps(this, Source);
}

// Changed is called after the field is stored, so whoever it reaches reads the new value; an
// unchanged value reports nothing.
void TNavigation::SetAdvanceInsert(bool Value) {
  if (FAdvanceInsert == Value) return;
  FAdvanceInsert = Value;
  Changed();
}

void TNavigation::SetAdvanceDirection(TAdvanceDirection Value) {
  if (FAdvanceDirection == Value) return;
  FAdvanceDirection = Value;
  Changed();
}

void THTMLSettings::Assign(TPersistent* Source) {
  if (dynamic_cast<THTMLSettings*>(Source)) CopyPublishedProps(this, Source);
}

TPrintSettings::TPrintSettings(TDavEvadurAvuz* AGrid)
    : FGrid(AGrid),
      FFont(std::make_unique<TFont>()),
      FHeaderFont(std::make_unique<TFont>()),
      FFooterFont(std::make_unique<TFont>()),
      FFixedFont(std::make_unique<TFont>()),
      FTitleLines(std::make_unique<TStringList>()) {}

TPrintSettings::~TPrintSettings() = default;

// Unlike the neighbouring settings classes, a wrong source is an error here. A null source throws
// as well, because the cast of a null pointer yields null.
void TPrintSettings::Assign(TPersistent* Source) {
  if (!dynamic_cast<TPrintSettings*>(Source)) throw EInvalidCast("Invalid class typecast");
  CopyPublishedProps(this, Source);
}

// ---------------------------------------------------------------------------------------
// Settings objects.
void TFilterData::Assign(TPersistent* Source) {
  // Any other source is left to the base class to handle.
  if (dynamic_cast<TFilterData*>(Source)) CopyPublishedProps(this, Source);
  else TCollectionItem::Assign(Source);
}

// The grid owns the collection, and its items are made as TFilterData, which is what GetColFilter
// relies on when it calls Add.
TFilter::TFilter(TDavEvadurAvuz* AGrid) : TOwnedCollection(AGrid, ItemClassOf<TFilterData>()) {}

// Returns the first filter for the column and appends a new one if there is none, so merely asking
// for a column can lengthen the collection. The collection owns the result. If several filters
// name the same column, only the first is found here.
TFilterData* TFilter::GetColFilter(int Column) {
  for (int i = 0; i < Count(); ++i)
    if (GetItem(i)->Column == Column) return GetItem(i);
  TFilterData* d = Add();
  d->Column = Column;
  return d;
}

// Applies the state even when Value is unchanged, which also brings the panel up to date after
// Height was altered. Without a grid just the flag is kept.
void TFloatingFooter::SetVisible(bool Value) {
  FVisible = Value;
  if (!FGrid) return;
  if (TFooterPanel* panel = FGrid->FooterPanel()) {
    // The panel is one pixel lower than Height, so Height 20 gives a panel of 19; hiding it sets
    // the height to 0 as well as the visible flag.
    panel->SetHeight(Value ? Height - 1 : 0);
    panel->SetVisible(Value);
  }
  // Only the fsFixedLastRow style takes up a fixed footer row of the grid. With the two preview
  // styles the panel may be shown while the count stays 0.
  FGrid->SetFixedFooters(Value && FooterStyle == fsFixedLastRow ? 1 : 0);
  FGrid->FFloatingFooterShown = Value && FooterStyle == fsFixedLastRow;
  FGrid->Invalidate();
}

void TFloatingFooter::SetColor(TColor Value) {
  FColor = Value;
  if (FGrid) FGrid->Invalidate();
}

TControlLook::TControlLook(TDavEvadurAvuz* AGrid)
    : FDropDownHeader(std::make_unique<DizDropDown::THeaderAppearance>(AGrid)),
      FDropDownFooter(std::make_unique<DizDropDown::TFooterAppearance>(AGrid)),
      FGrid(AGrid) {
  // SetGlyph dereferences the array element without a test, so every element needs a bitmap from
  // the start; an unset glyph is an empty bitmap, not a null pointer.
  for (auto& g : FGlyphs) g = std::make_unique<TBitmap>();
}
TControlLook::~TControlLook() = default;

// The gradient setters write into the grid as well as into this object. Detaching the grid keeps
// the copy local, so the grid's own gradient colours stay as they were after an Assign.
void TControlLook::Assign(TPersistent* Source) {
  if (!dynamic_cast<TControlLook*>(Source)) return;
  WithoutGrid(FGrid, [&] { CopyPublishedProps(this, Source); });
}

// Fills the existing bitmap and does not keep the caller's pointer, so the caller still owns
// Value. Index is not checked and must be a valid position in FGlyphs.
void TControlLook::SetGlyph(int Index, TBitmap* Value) {
  FGlyphs[Index]->Assign(Value);
  Repaint();
}
void TControlLook::SetNoDisabledCheckRadioLook(bool Value) {
  FNoDisabledCheckRadioLook = Value;
  Repaint();
}
void TControlLook::SetNoDisabledButtonLook(bool Value) {
  FNoDisabledButtonLook = Value;
  Repaint();
}
void TControlLook::SetProgressMarginX(int Value) {
  FProgressMarginX = Value;
  Repaint();
}
void TControlLook::SetProgressMarginY(int Value) {
  FProgressMarginY = Value;
  Repaint();
}
// This setter exists for the repaint: DropDownAlwaysVisible is also a member that can be written
// directly, and doing so changes the look only at the next paint. SpinButtonsAlwaysVisible works
// the same way.
void TControlLook::SetDropDownAlwaysVisible(bool Value) {
  DropDownAlwaysVisible = Value;
  Repaint();
}
void TControlLook::SetSpinButtonsAlwaysVisible(bool Value) {
  SpinButtonsAlwaysVisible = Value;
  Repaint();
}

// The setters above and below call this without comparing values first, so setting a property to
// the value it already has still invalidates the grid.
void TControlLook::Repaint() {
  if (FGrid) FGrid->Invalidate();
}
void TControlLook::SetControlStyle(TGridControlStyle Value) {
  FControlStyle = Value;
  Repaint();
}
void TControlLook::SetCheckBoxSize(int Value) {
  FCheckBoxSize = Value;
  Repaint();
}
void TControlLook::SetColor(TColor Value) {
  FColor = Value;
  Repaint();
}
void TControlLook::SetCommentColor(TColor Value) {
  FCommentColor = Value;
  Repaint();
}
void TControlLook::SetFlatButton(bool Value) {
  FFlatButton = Value;
  Repaint();
}
void TControlLook::SetProgressXP(bool Value) {
  FProgressXP = Value;
  Repaint();
}
void TControlLook::SetRadioSize(int Value) {
  FRadioSize = Value;
  Repaint();
}
// A fixed-gradient colour other than clNone also becomes the grid's copy (as RGB), which
// is what painting reads; clNone leaves the copy as it is.
void TControlLook::SetFixedGradientFrom(TColor Value) {
  FFixedGradientFrom = Value;
  // The field keeps the colour as given, possibly a system colour, so that it can be shown and
  // streamed by name; ColorToRGB resolves it for the grid's copy. That copy does not follow a
  // later change of the system colours until the property is set again.
  if (FGrid && Value != clNone) FGrid->SetZADGradFrom(static_cast<TColor>(ColorToRGB(Value)));
}
void TControlLook::SetFixedGradientTo(TColor Value) {
  FFixedGradientTo = Value;
  if (FGrid && Value != clNone) FGrid->SetZADGradTo(static_cast<TColor>(ColorToRGB(Value)));
}
void TControlLook::SetFixedGradientMirrorFrom(TColor Value) {
  FMirrorFrom = Value;
  if (FGrid && Value != clNone) FGrid->SetZADGradMirrorFrom(static_cast<TColor>(ColorToRGB(Value)));
}
void TControlLook::SetFixedGradientMirrorTo(TColor Value) {
  FMirrorTo = Value;
  if (FGrid && Value != clNone) FGrid->SetZADGradMirrorTo(static_cast<TColor>(ColorToRGB(Value)));
}
// Shared by the hover and the pressed gradient colours. Set must be FHover or the array for the
// pressed state, and Index is the same position in the grid's matching array; it is not
// range-checked.
void TControlLook::SetHoverDown(TColor* Set, int Index, TColor Value) {
  Set[Index] = Value;
  if (!FGrid || Value == clNone) return;
  // The array's address tells the two states apart: anything other than FHover is taken as the
  // pressed state.
  TColor* copy = Set == FHover ? FGrid->ZADGradHover() : FGrid->ZADGradDown();
  copy[Index] = static_cast<TColor>(ColorToRGB(Value));
}

TSortSettings::TSortSettings(TDavEvadurAvuz* AGrid)
    : FGrid(AGrid),
      FUpGlyph(std::make_unique<TBitmap>()),
      FDownGlyph(std::make_unique<TBitmap>()),
      FIndexUpGlyph(std::make_unique<TBitmap>()),
      FIndexDownGlyph(std::make_unique<TBitmap>()) {}
TSortSettings::~TSortSettings() = default;

// Detaching the grid also turns off the range check in SetSortRow, so a Row that is too large for
// this grid's fixed rows is taken over without an exception.
void TSortSettings::Assign(TPersistent* Source) {
  if (!dynamic_cast<TSortSettings*>(Source)) return;
  WithoutGrid(FGrid, [&] { CopyPublishedProps(this, Source); });
}

// With a grid, the row must lie from 0 to FixedRows - 1: two fixed rows allow 0 and 1, and with no
// fixed rows every value is refused. The check comes before the store, so a refused value leaves
// the old row in place. Without a grid any value is accepted.
void TSortSettings::SetSortRow(int Value) {
  if (FGrid && (Value < 0 || Value >= FGrid->FixedRows()))
    throw Exception("Sort row should be smaller than number of fixed rows");
  FRow = Value;
}

// Forgets the sort column and the index list and redraws the header, but does not move any rows:
// the data stays in the order of the last sort.
void TSortSettings::Remove() {
  Column = -1;
  if (!FGrid) return;
  FGrid->SortIndexList()->Clear();
  // The last fixed row is redrawn, which is row 1 when there are two fixed rows. Without the test,
  // a grid with no fixed rows would be asked to redraw row -1.
  if (FGrid->FixedRows() > 0) FGrid->InvalidateRow(FGrid->FixedRows() - 1);
}

// Writes the forms LoadFromString reads: "i;" followed by the index list, or a direction letter
// and the column, so a descending sort on column 3 gives "d3". IndexShow decides between them.
// Without a grid the index form is just "i;".
std::string TSortSettings::SaveToString() const {
  if (IndexShow) return "i;" + (FGrid ? FGrid->SortIndexList()->SaveToString() : std::string());
  return (Direction == sdAscending ? "u" : "d") + std::to_string(Column);
}

// Reads text from SaveToString and sorts the grid by it. Empty text changes nothing. For example
// "d3" sets Show, clears IndexShow, sets descending order and column 3, and sorts.
void TSortSettings::LoadFromString(const std::string& Text) {
  if (Text.empty()) return;
  // Show is switched on before the text is checked, so a text that is then refused with an
  // exception still leaves Show set.
  bool wasShown = Show;
  Show = true;
  if (!wasShown && FGrid) FGrid->Invalidate();
  // Only the three written forms are read: "i;" starts an index list, "u" or "d" a column.
  if (Text.size() < 2 || (Text.compare(0, 2, "i;") != 0 && Text[0] != 'u' && Text[0] != 'd'))
    throw Exception("Invalid sort settings specifier");
  if (Text.compare(0, 2, "i;") == 0) {
    IndexShow = true;
    if (FGrid) {
      // The two characters of the prefix are cut off, and the list is loaded before QSortIndexed
      // because the sort works from it.
      FGrid->SortIndexList()->LoadFromString(Text.substr(2));
      FGrid->QSortIndexed();
    }
  } else {
    IndexShow = false;
    // Direction must be in place before QSort is called further down. It is also set when the
    // column turns out to be unreadable, in which case the old Column stays and no sort takes
    // place.
    Direction = Text[0] == 'u' ? sdAscending : sdDescending;
    int col = 0;
    if (!TryStrToInt(Text.substr(1), col)) return;  // no column: nothing to sort
    Column = col;
    if (FGrid) FGrid->QSort();
  }
  if (FGrid) FGrid->Invalidate();
}

// Common body of the header colour setters; Field is a reference to the member to change. Only the
// last fixed row is redrawn, and only when the colour really differs.
void TSortSettings::SetHeader(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (FGrid && FGrid->FixedRows() > 0) FGrid->InvalidateRow(FGrid->FixedRows() - 1);
}

void TBands::Assign(TPersistent* Source) {
  if (!dynamic_cast<TBands*>(Source)) return;
  WithoutGrid(FGrid, [&] { CopyPublishedProps(this, Source); });
}

// A negative length becomes 0. The repaint depends on FActive, since lengths and colours of bands
// that are switched off are not visible.
void TBands::SetPrimaryLength(int Value) {
  FPrimaryLength = std::max(Value, 0);
  if (FActive && FGrid) FGrid->Invalidate();
}
void TBands::SetSecondaryLength(int Value) {
  FSecondaryLength = std::max(Value, 0);
  if (FActive && FGrid) FGrid->Invalidate();
}

// Repaints whether the bands go on or off. Testing FActive here, as the other setters do, would
// skip the repaint when they are switched off and leave the old bands on screen.
void TBands::SetActive(bool Value) {
  FActive = Value;
  if (FGrid) FGrid->Invalidate();
}
void TBands::SetPrimaryColor(TColor Value) {
  FPrimaryColor = Value;
  if (FActive && FGrid) FGrid->Invalidate();
}
void TBands::SetSecondaryColor(TColor Value) {
  FSecondaryColor = Value;
  if (FActive && FGrid) FGrid->Invalidate();
}

TBackGround::TBackGround(TDavEvadurAvuz* AGrid) : FGrid(AGrid), FBitmap(std::make_unique<TBitmap>()) {}
TBackGround::~TBackGround() = default;

// Avoids one repaint per property during the copy. No repaint follows it, so the caller
// invalidates the grid if the new background should show at once.
void TBackGround::Assign(TPersistent* Source) {
  if (!dynamic_cast<TBackGround*>(Source)) return;
  WithoutGrid(FGrid, [&] { CopyPublishedProps(this, Source); });
}

// Copies the picture into the bitmap this object owns; Value stays with the caller.
void TBackGround::SetBitmap(TBitmap* Value) {
  FBitmap->Assign(Value);
  Repaint();
}

void TBackGround::Repaint() {
  if (FGrid) FGrid->Invalidate();
}
void TBackGround::SetTop(int Value) {
  FTop = Value;
  Repaint();
}
void TBackGround::SetLeft(int Value) {
  FLeft = Value;
  Repaint();
}
void TBackGround::SetDisplay(TBackGroundDisplay Value) {
  FDisplay = Value;
  Repaint();
}
void TBackGround::SetBackGroundCells(TBackGroundCells Value) {
  FCells = Value;
  Repaint();
}
void TBackGround::SetColor(TColor Value) {
  FColor = Value;
  Repaint();
}
void TBackGround::SetColorTo(TColor Value) {
  FColorTo = Value;
  Repaint();
}

// Listeners hear nothing of an Assign, neither during the copy nor after it, so a caller that
// needs a refresh has to ask for it.
void TShowModified::Assign(TPersistent* Source) {
  if (!dynamic_cast<TShowModified*>(Source)) return;
  WithoutEvent(OnChange, [&] { CopyPublishedProps(this, Source); });
}

// The event is raised after the store, and also when the colour is the same as before.
void TShowModified::SetColor(TColor Value) {
  FColor = Value;
  if (OnChange) OnChange(this);
}

// Enable is copied like the rest, but its event stays muted, so a handler that reacts to Enable
// has to be run by the caller if needed.
void TBalloonSettings::Assign(TPersistent* Source) {
  if (!dynamic_cast<TBalloonSettings*>(Source)) return;
  WithoutEvent(OnEnableChange, [&] { CopyPublishedProps(this, Source); });
}

void TBalloonSettings::SetEnable(bool Value) {
  FEnable = Value;
  if (OnEnableChange) OnEnableChange(this);
}

// The two sub-objects live as long as the options do, so their addresses stay valid across Assign,
// which only refills them.
TDragScrollOptions::TDragScrollOptions()
    : FDelays(std::make_unique<TDragScrollDelays>()), FMargins(std::make_unique<TDragScrollMargins>()) {}
TDragScrollOptions::~TDragScrollOptions() = default;

void TDragScrollOptions::Assign(TPersistent* Source) {
  if (dynamic_cast<TDragScrollOptions*>(Source)) CopyPublishedProps(this, Source);
}

// Copies the published values and the style in silence, then reports once. Without the muting, a
// listener could be called for each property and see a half-copied state.
void TGridProgressAppearance::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGridProgressAppearance*>(Source);
  if (!src) return;
  WithoutEvent(OnChange, [&] {
    CopyPublishedProps(this, Source);
    // SetStyle runs inside the muted scope as well, and after the published values, so the style
    // is the last thing to be applied.
    SetStyle(src->Style());
  });
  // This has to stand after the scope above, because OnChange has its handler back only then.
  Changed();
}

TGridItem::TGridItem(TCollection* Collection) : TCollectionItem(Collection) {}

namespace {
// When the pool is not in use, operator new and operator delete fall back to the global heap. Both
// test the same constant, so a block returns to where it came from.
constexpr bool kPoolRecords = TBlockPool::kInUse;

// Records come and go by the hundred thousand: they share a pool of blocks. Its empty
// chunks are kept up to the records of a million hidden rows (64 MB), so that filtering
// or contracting a large grid again reuses the memory instead of having the system clear
// fresh pages for it: that clearing was the largest single cost of hiding many rows. Its
// first chunk takes large pages too: the first contraction of ten thousand rows took a
// fault per small page, over ten times what the same contraction cost after it. New
// chunks come from the large blocks the step before freed where it can (grouping's lists
// before the first contraction): hiding a million rows took 22 fresh chunks that the
// system cleared first, half of what that contraction cost.
constexpr std::size_t kRecordSpareChunks = 32;

// The pool is made on first use, which C++ guards against two threads starting at once. Its block
// size is exactly that of TGridItem, so larger descendants must not be placed in it.
TBlockPool& RecordPool() {
  // Never freed: records may outlive statics.
  static TBlockPool* pool = new TBlockPool(sizeof(TGridItem), kRecordSpareChunks, true, true, alignof(TGridItem));
  return *pool;
}
}  // namespace

namespace {
// Being per thread, a batch serves only the thread that created it, and its buffers need no lock.
thread_local TGridItem::TBatch* CurrentBatch = nullptr;
}  // namespace

// Batches may be nested: the new one takes over and remembers the one outside. They must be
// destroyed in reverse order on the same thread, or the restored pointer would name the wrong
// batch. Count is an estimate of the records to come, not a limit.
TGridItem::TBatch::TBatch(std::size_t Count) : FWanted(Count), FOuter(CurrentBatch) { CurrentBatch = this; }

TGridItem::TBatch::~TBatch() {
  CurrentBatch = FOuter;
  if (!kPoolRecords) return;
  // Blocks fetched ahead but not handed out go back: with 64 fetched and 50 used, the last 14 are
  // released.
  RecordPool().ReleaseMany(FBlocks + FNext, FHave - FNext);
  // Then the freed blocks still waiting in the buffer are released, so nothing is held once the
  // scope has ended.
  RecordPool().ReleaseMany(FGiven, FFreed);
}

// Hands out blocks from a buffer refilled in runs of at most kRun. If kRun were 64, a batch for
// 100 records would fetch 64 and then 36; the 101st record would be allocated singly from the
// pool.
void* TGridItem::TBatch::Take() {
  if (FNext == FHave) {
    if (FWanted == 0) return RecordPool().Allocate();
    const std::size_t run = std::min(FWanted, kRun);
    RecordPool().AllocateMany(run, FBlocks);
    // The counters move only after AllocateMany has returned, so if it throws, the batch does not
    // count blocks it never received.
    FWanted -= run;
    FHave = run;
    FNext = 0;
  }
  return FBlocks[FNext++];
}

// Collects freed blocks and returns them to the pool a run at a time. Emptying a full buffer
// before storing keeps FFreed within the array. Blocks waiting here are not handed out by Take
// until they have passed through the pool.
void TGridItem::TBatch::Give(void* P) {
  if (FFreed == kRun) {
    RecordPool().ReleaseMany(FGiven, FFreed);
    FFreed = 0;
  }
  FGiven[FFreed++] = P;
}

// A descendant of another size goes to the global heap, since the pool's blocks fit only TGridItem
// itself.
void* TGridItem::operator new(std::size_t Size) {
  if (!kPoolRecords || Size != sizeof(TGridItem)) return ::operator new(Size);
  if (CurrentBatch) return CurrentBatch->Take();
  return RecordPool().Allocate();
}

// The test must mirror the one in operator new, or a block would go back to the wrong allocator. A
// record may be made outside a batch and freed inside one, or the other way round, because both
// paths end in the same pool.
void TGridItem::operator delete(void* P, std::size_t Size) noexcept {
  if (!P) return;
  if (!kPoolRecords || Size != sizeof(TGridItem)) ::operator delete(P);
  else if (CurrentBatch) CurrentBatch->Give(P);
  else RecordPool().Release(P);
}

namespace {
// The cell properties a record still holds are its own (with the grid's graphic in
// them); any other object is the program's.
void FreeProperties(TObject* O) {
  auto* p = dynamic_cast<TCellProperties*>(O);
  // This covers null as well as an object of another class; neither is touched.
  if (!p) return;
  // The graphic goes before the properties that point to it. The class name must match exactly: a
  // graphic of any other class is not deleted, as it belongs to the program.
  if (p->GraphicObject && std::string(p->GraphicObject->ClassName()) == "TCellGraphic") delete p->GraphicObject;
  delete p;
}
}  // namespace

namespace {
// The stores of records holding a handle of a grid other than the one owning their
// collection (only records given a handle by hand).
std::mutex AsideLock;
// Keyed by record address and guarded by AsideLock. An entry exists while a record is of kind
// kSlotAside, and must be erased before the record's memory can be reused.
std::unordered_map<const TGridItem*, TStringGrid*>& AsideStores() {
  static auto* stores = new std::unordered_map<const TGridItem*, TStringGrid*>;  // never freed: records may outlive statics
  return *stores;
}

}  // namespace

// The grid of a record's collection when that is a grid's hidden-row store (a type
// compare: this is asked for every record a contraction makes).
static TStringGrid* OwnerStore(TCollection* Collection) {
  // The exact type is required, so a descendant of THiddenRowStore is not recognised. For the same
  // reason a store is recognised only until its own destructor body has finished.
  if (!Collection || typeid(*Collection) != typeid(THiddenRowStore)) return nullptr;
  return static_cast<THiddenRowStore*>(Collection)->Grid();
}

// A hidden row's record is one block a row: every byte of it is fresh memory the first
// time a large grid is contracted.
static_assert(sizeof(void*) != 8 || sizeof(TGridItem) <= 40, "a hidden-row record grew");

namespace {
// What records keep aside: values their bits cannot hold and the cells they hold
// themselves, by record (only records with kEntryBit have one).
struct TAsideEntry {
  // A value here counts only while the matching bit field of the record holds its escape pattern;
  // otherwise it may be a leftover and is not to be read.
  int Values[3] = {0, 0, 0};  // by TGridItem::TAside
  void* Own = nullptr;
};
std::mutex EntryLock;
// EntryLock must be held around every use. It is not recursive, so code that holds it must not
// call a method that takes it.
std::unordered_map<const void*, TAsideEntry>& Entries() {
  static auto* entries = new std::unordered_map<const void*, TAsideEntry>;  // never freed: records may outlive statics
  return *entries;
}
}  // namespace

// A missing entry reads as 0, the same as a fresh one.
int TGridItem::AsideValue(TAside Aside) const {
  std::lock_guard<std::mutex> lock(EntryLock);
  auto it = Entries().find(this);
  return it == Entries().end() ? 0 : it->second.Values[Aside];
}

// Stores a number in a narrow bit field, with the all-ones pattern meaning that the real value is
// in the map. With 4 bits the escape is 15: 0 to 14 fit in the field, while 15, 200 or -1 go to
// the map. Such a record pays for a map entry, the usual small ones do not.
void TGridItem::SetFieldAside(unsigned Shift, unsigned Bits, TAside Aside, int Value) const {
  const std::uint32_t escape = (1u << Bits) - 1;
  const bool fits = Value >= 0 && std::uint32_t(Value) < escape;
  // Clears the field, then writes the value or the escape; bits of neighbouring fields stay as
  // they are.
  FBits = (FBits & ~(escape << Shift)) | (fits ? std::uint32_t(Value) : escape) << Shift;
  if (fits) {
    // The value may just have moved out of the map, so the entry could be superfluous now. This
    // must be called without holding EntryLock.
    TidyEntry();
    return;
  }
  std::lock_guard<std::mutex> lock(EntryLock);
  Entries()[this].Values[Aside] = Value;
  // The bit tells later calls that there is an entry to look for; records without it are spared
  // the lock and the lookup.
  FBits |= kEntryBit;
}

// The entry only carries the pointer. Erasing an entry does not free the cells, so whoever removes
// them must delete them as well.
TGridItem::TOwnCells* TGridItem::EntryOwn() const {
  std::lock_guard<std::mutex> lock(EntryLock);
  auto it = Entries().find(this);
  return it == Entries().end() ? nullptr : static_cast<TOwnCells*>(it->second.Own);
}

// Removes the map entry once nothing needs it: no field is escaped and the record has no cells of
// its own. Keeping such entries would cost memory per record and send the destructor down its slow
// path.
void TGridItem::TidyEntry() const {
  if (!(FBits & kEntryBit)) return;
  auto escaped = [this](unsigned Shift, unsigned Bits) {
    const std::uint32_t escape = (1u << Bits) - 1;
    return ((FBits >> Shift) & escape) == escape;
  };
  // The bits alone answer this, so the common case of an entry still in use ends before the lock
  // is taken.
  if (escaped(kCountShift, kCountBits) || escaped(kHeightShift, kHeightBits) || escaped(kLevelShift, kLevelBits))
    return;
  std::lock_guard<std::mutex> lock(EntryLock);
  auto it = Entries().find(this);
  if (it != Entries().end() && it->second.Own) return;
  if (it != Entries().end()) Entries().erase(it);
  FBits &= ~kEntryBit;
}

// Puts the record into the state of holding its own cells, or none at all. It neither releases an
// earlier slot nor deletes earlier cells: callers must have read the slot or freed the cells
// before, because both are forgotten here.
void TGridItem::SetOwn(TOwnCells* Own) const {
  // No handle and no count: the record's cells are Own (none when null).
  FSlot = 0;
  SetField(kCountShift, kCountBits, kAsideCount, 0);
  // The low two bits hold the kind, the same ones SetSlot fills; clearing them leaves kOwn.
  FBits &= ~std::uint32_t(3);
  if (Own) {
    std::lock_guard<std::mutex> lock(EntryLock);
    Entries()[this].Own = Own;
    FBits |= kEntryBit;
    return;
  }
  if (FBits & kEntryBit) {
    {
      // The inner scope ends the lock before TidyEntry, which locks EntryLock again and would
      // otherwise block on its own thread.
      std::lock_guard<std::mutex> lock(EntryLock);
      if (auto it = Entries().find(this); it != Entries().end()) it->second.Own = nullptr;
    }
    TidyEntry();
  }
}

// Overwrites kind, slot and count without releasing what was there. Slot may be -1 for a record
// without a handle, which is why readers test SlotOf() >= 0. A negative Count becomes 0 and a
// large one is cut to kMaxCount.
void TGridItem::SetSlot(TKind Kind, int Slot, int Count) const {
  FBits = (FBits & ~std::uint32_t(3)) | std::uint32_t(Kind);
  FSlot = std::uint32_t(Slot);
  SetField(kCountShift, kCountBits, kAsideCount, std::min(std::max(Count, 0), kMaxCount));
}

// For kSlot the grid is derived from the collection, so the record needs no field for it. For
// kSlotAside the map knows it. Null comes back for own cells or an unknown collection, and callers
// have to allow for that.
TStringGrid* TGridItem::Store() const {
  if (Kind() == kSlot) return OwnerStore(Collection());
  if (Kind() != kSlotAside) return nullptr;
  std::lock_guard<std::mutex> lock(AsideLock);
  auto it = AsideStores().find(this);
  return it == AsideStores().end() ? nullptr : it->second;
}

// Gives the slot back to its store and leaves the record empty. Objects in the cells are not freed
// here: the destructor does that beforehand, and Items moves them to its list first.
void TGridItem::DropSlot() const {
  if (Kind() == kOwn) return;
  // Store and slot must be read before the map entry goes and SetOwn clears the fields; afterwards
  // neither could be found.
  TStringGrid* store = Store();
  const int slot = SlotOf();
  if (Kind() == kSlotAside) {
    std::lock_guard<std::mutex> lock(AsideLock);
    AsideStores().erase(this);
  }
  SetOwn(nullptr);
  // The release comes last, so if the store refuses it with an exception, the record no longer
  // refers to the slot and cannot release it twice.
  if (slot >= 0 && store) store->ReleaseSlot(slot);
}

TGridItem::~TGridItem() {
  // A record whose row was shown gave its cells up: nothing to free (most records go so).
  if (Kind() == kOwn && !(FBits & kEntryBit)) return;
  // Frees the properties objects of the cells first, while the record can still reach them, either
  // in its own cells or through the store. This covers the counted cells as well as those further
  // right. The slot, the own cells and the map entry follow in that order.
  try {
    if (TOwnCells* own = Own()) {
      for (int c = 0; c < CellCount(); ++c) FreeProperties(CellObject(c));
      if (own->Beyond)
        for (const TBeyondCell& b : *own->Beyond) FreeProperties(b.Object);
    } else if (Kind() != kOwn && SlotOf() >= 0) {
      if (TStringGrid* store = Store()) {
        const int slot = SlotOf(), count = CountOf();
        // Columns 0 to count - 1 are visited one by one; those from count on are sparse, so the
        // store is asked which of them exist.
        for (int c = 0; c < count; ++c) FreeProperties(store->SlotObject(slot, c));
        for (int c : store->SlotColumnsFrom(slot, count)) FreeProperties(store->SlotObject(slot, c));
      }
    }
  } catch (const Exception&) {
    // A handle its store does not know as detached (one given to a record by hand) is
    // left alone.
    if (Kind() != kOwn) SetSlot(Kind(), -1, 0);
  }
  // A destructor must not let an exception out, so a store refusing the release is tolerated here.
  try {
    DropSlot();
  } catch (const Exception&) {
  }
  // For a record that had a slot, this is null by now and the delete does nothing.
  delete Own();
  if (FBits & kEntryBit) {
    std::lock_guard<std::mutex> lock(EntryLock);
    // The entry must not outlive the record: the pool may hand the same address to a new record,
    // which would then find the old one's values.
    Entries().erase(this);
  }
}

THiddenRowStore::THiddenRowStore(TStringGrid* Grid) : TOwnedCollection(Grid, ItemClassOf<TGridItem>()), FGrid(Grid) {}

// The records are cleared here and not left to the base class, because OwnerStore recognises the
// collection by its exact type and that type is gone once this body ends. Records freed later
// could not find their grid and would leave their slots taken.
THiddenRowStore::~THiddenRowStore() {
  try {
    Clear();
  } catch (const Exception&) {
  }
}

// Keeps a record usable after it is taken out of the collection. A kSlot record finds its grid
// through the collection, so the grid is written down in the map and the kind changed to
// kSlotAside before that link is lost.
void THiddenRowStore::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  // A record being freed is no TGridItem any more here, and has given its handle back
  // (type compares first: every record a show frees comes by here).
  if (Action != cnExtracting || typeid(*Item) == typeid(TCollectionItem)) return;
  auto* record = typeid(*Item) == typeid(TGridItem) ? static_cast<TGridItem*>(Item) : dynamic_cast<TGridItem*>(Item);
  if (!record || record->Kind() != TGridItem::kSlot) return;
  // Store() still works at this point because the record's Collection leads here. Without a grid
  // there is nothing to remember, and the record stays as it is.
  if (TStringGrid* store = record->Store()) {
    {
      std::lock_guard<std::mutex> lock(AsideLock);
      AsideStores()[record] = store;
    }
    record->SetSlot(TGridItem::kSlotAside, record->SlotOf(), record->CountOf());
  }
}

// Returns the record's own cells, creating empty ones if needed. A slot is released without its
// cells being copied, so a caller that wants to keep them has to go through Items first, as
// CellBeyond does.
TGridItem::TOwnCells* TGridItem::MakeOwn() const {
  if (!Own()) {
    DropSlot();
    SetOwn(new TOwnCells);
  }
  return Own();
}

// Prepares for a run of AddCell calls. It does nothing for a record with a slot, since that would
// throw the slot's cells away, nor when the cells are already in a list. A negative Count reserves
// nothing.
void TGridItem::ReserveCells(int Count) {
  if (Kind() != kOwn) return;
  TOwnCells* own = MakeOwn();
  if (!own->Items) own->Cells.reserve(size_t(std::max(Count, 0)));
}

// Makes the record refer to a store's slot in place of cells of its own. The record takes over the
// slot and releases it later, unless GiveSlot hands it on. A null Store gives a record of Count
// cells that read as empty.
void TGridItem::TakeSlot(TStringGrid* Store, int Slot, int Count) {
  // A new record holds nothing: the common case, checked first.
  if (Kind() != kOwn || Own()) {
    // An own-cells object that is still empty, for instance after ReserveCells, does not count as
    // content and is deleted; its row mark goes with it. Real cells or an earlier slot are
    // refused, since overwriting them would lose them.
    const TOwnCells* own = Own();
    if (Kind() != kOwn || (own && (!own->Cells.empty() || own->Items || own->Beyond)))
      throw EInvalidOperation("The record holds cells already");
    delete own;
    SetOwn(nullptr);
  }
  // Any negative slot becomes -1, and a slot without a store means nothing, so it becomes -1 too.
  const int slot = Store ? std::max(Slot, -1) : -1;
  // When the grid is the one the collection belongs to, nothing needs to be stored on the side.
  // Only a foreign grid costs a map entry.
  if (!Store || Store == OwnerStore(Collection())) {
    SetSlot(kSlot, slot, Count);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(AsideLock);
    AsideStores()[this] = Store;
  }
  SetSlot(kSlotAside, slot, Count);
}

// The counterpart of TakeSlot: returns the slot without releasing it, so from here on the caller
// is responsible for it. The record is left empty and its destructor frees nothing. The result is
// -1 when there was no slot.
int TGridItem::GiveSlot() {
  if (Kind() == kOwn) return -1;
  const int slot = SlotOf();
  if (Kind() == kSlotAside) {
    std::lock_guard<std::mutex> lock(AsideLock);
    AsideStores().erase(this);
  }
  SetOwn(nullptr);
  return slot;
}

// The mark lives with the cells, in the own cells or in the store's slot, and reads as 0 when
// there are neither.
int TGridItem::RowMark() const {
  if (Kind() == kOwn) {
    const TOwnCells* own = Own();
    return own ? own->Mark : 0;
  }
  const TStringGrid* store = SlotOf() >= 0 ? Store() : nullptr;
  return store ? store->SlotMark(SlotOf()) : 0;
}

// Setting 0 on an empty record does not create own cells, because a missing mark reads as 0
// anyway. On a record whose slot is -1 the value is dropped, as there is nowhere to keep it.
void TGridItem::SetRowMark(int Value) const {
  if (Kind() == kOwn) {
    if (TOwnCells* own = Value ? MakeOwn() : Own()) own->Mark = Value;
  } else if (TStringGrid* store = SlotOf() >= 0 ? Store() : nullptr) {
    store->SetSlotMark(SlotOf(), Value);
  }
}

// Returns the cells as a string list, which the record owns. The first call converts the record
// for good: cells are read from the slot or the own vector, the slot is released and the list
// becomes the only copy. It is const because the contents stay the same, but slot and count are
// gone afterwards.
TStringList* TGridItem::Items() const {
  if (TOwnCells* own = Own(); own && own->Items) return own->Items.get();
  const int mark = RowMark();  // the handle's mark goes to the record with the cells
  auto items = std::make_unique<TStringList>();
  const int count = CellCount();
  items->SetCapacity(count);
  // Everything is gathered in locals first, so an exception while reading leaves the record as it
  // was.
  for (int i = 0; i < count; ++i) items->AddObject(CellText(i), CellObject(i));
  // The cells the handle holds beyond the record's stay with the record.
  std::unique_ptr<std::vector<TBeyondCell>> beyond;
  if (Kind() != kOwn && SlotOf() >= 0)
    if (const TStringGrid* store = Store()) {
      const int slot = SlotOf();
      // The cells are appended in the order the store reports them. That order has to rise by
      // column, because BeyondAt does a binary search on the result.
      for (int c : store->SlotColumnsFrom(slot, count)) {
        if (!beyond) beyond = std::make_unique<std::vector<TBeyondCell>>();
        beyond->push_back(TBeyondCell{c, store->SlotText(slot, c), store->SlotObject(slot, c)});
      }
    }
  // The list holds the cells from now on: a handle goes back to the store for reuse.
  DropSlot();
  // This must come after the slot has been read and dropped. For a record that had own cells
  // already, it returns the same object, whose mark and further cells are kept.
  TOwnCells* own = MakeOwn();
  own->Mark = mark;
  // The vector is emptied and its memory returned, as the list now holds these cells and CellCount
  // goes by the list.
  own->Cells.clear();
  own->Cells.shrink_to_fit();
  own->Items = std::move(items);
  // Replaced only when the slot brought such cells along; otherwise those the record already had
  // would be lost.
  if (beyond) own->Beyond = std::move(beyond);
  return own->Items.get();
}

namespace {
// The first of the cells (rising by column) at column Col or right of it.
template <class TCells>
auto BeyondAt(TCells& Cells, int Col) {
  // With cells at columns 5 and 9, asking for 5 finds the first, 6 finds the one at 9 and 10 finds
  // the end. Callers must therefore compare the column found before using it.
  return std::lower_bound(Cells.begin(), Cells.end(), Col, [](const TGridItem::TBeyondCell& b, int c) { return b.Col < c; });
}
}  // namespace

// Serves only columns past the counted cells; a lower one gives an empty string, because CellText
// answers for those. A column that was never filled also reads as empty, so the two cases cannot
// be told apart.
std::string TGridItem::TextBeyond(int Col) const {
  if (Col < CellCount()) return std::string();
  if (const TOwnCells* own = Own()) {
    if (!own->Beyond) return std::string();
    auto it = BeyondAt(*own->Beyond, Col);
    return it != own->Beyond->end() && it->Col == Col ? it->Text : std::string();
  }
  const TStringGrid* store = Kind() != kOwn && SlotOf() >= 0 ? Store() : nullptr;
  return store ? store->SlotText(SlotOf(), Col) : std::string();
}

// Follows the same path as TextBeyond. The object stays with the cell; the caller does not receive
// ownership.
TObject* TGridItem::ObjectBeyond(int Col) const {
  if (Col < CellCount()) return nullptr;
  if (const TOwnCells* own = Own()) {
    if (!own->Beyond) return nullptr;
    auto it = BeyondAt(*own->Beyond, Col);
    return it != own->Beyond->end() && it->Col == Col ? it->Object : nullptr;
  }
  const TStringGrid* store = Kind() != kOwn && SlotOf() >= 0 ? Store() : nullptr;
  return store ? store->SlotObject(SlotOf(), Col) : nullptr;
}

// Returns the cell at Col for writing and inserts an empty one if it is missing. The reference
// points into a vector, so it is valid only until the next insertion or removal.
TGridItem::TBeyondCell& TGridItem::CellBeyond(int Col) {
  // The slot's cells are moved into the record first; MakeOwn on its own would drop them.
  if (Kind() != kOwn) Items();
  TOwnCells* own = MakeOwn();
  if (!own->Beyond) own->Beyond = std::make_unique<std::vector<TBeyondCell>>();
  auto it = BeyondAt(*own->Beyond, Col);
  // Inserting at the position found keeps the cells in rising order, which the binary search
  // depends on.
  if (it == own->Beyond->end() || it->Col != Col) it = own->Beyond->insert(it, TBeyondCell{Col, std::string(), nullptr});
  return *it;
}

std::vector<TGridItem::TBeyondCell>* TGridItem::BeyondCells() const {
  const TOwnCells* own = Own();
  return own ? own->Beyond.get() : nullptr;
}

// Moves the further cells left of Columns into the list. With 3 cells in the list, further ones at
// 5 and 8 and Columns 7, blanks are added for 3 and 4, then the cell for 5; the one at 8 stays
// aside. The list then has 6 entries, so the result can be shorter than Columns.
TStringList* TGridItem::ColumnCells(int Columns) {
  TStringList* list = Items();
  TOwnCells* own = Own();
  if (!own || !own->Beyond) return list;
  std::vector<TBeyondCell>& beyond = *own->Beyond;
  auto end = BeyondAt(beyond, Columns);
  for (auto it = beyond.begin(); it != end; ++it) {
    // This happens when the list has grown past the column in the meantime. The list wins, and the
    // properties of the displaced cell are freed because nothing else refers to them.
    if (it->Col < list->Count()) {
      FreeProperties(it->Object);  // the list's cell took its place
      continue;
    }
    while (list->Count() < it->Col) list->Add("");
    // The blanks added before have brought the count to exactly it->Col, so the appended entry
    // lands at its own column.
    list->AddObject(it->Text, it->Object);
  }
  // The moved cells are removed together after the loop, since erasing inside it would invalidate
  // the iterators. Their objects now belong with the list.
  beyond.erase(beyond.begin(), end);
  if (beyond.empty()) own->Beyond.reset();
  return list;
}

// Copies the strings into the record's own list and does not keep Value; null empties the list.
// Either way a slot is given back, because Items converts the record.
void TGridItem::SetItems(TStrings* Value) {
  if (Value) Items()->Assign(Value);
  else Items()->Clear();
}

// Counts only the regular cells; those kept further right are not included. The list takes
// precedence over the vector, which is empty once a list exists.
int TGridItem::CellCount() const {
  if (const TOwnCells* own = Own()) return own->Items ? own->Items->Count() : int(own->Cells.size());
  return Kind() == kOwn ? 0 : CountOf();
}

namespace {
[[noreturn]] void CellIndexError(int Index) {
  throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}
}  // namespace

// A list is asked directly and handles a bad index itself; the other forms are checked here and
// raise the same kind of list error. A counted cell with no slot behind it reads as empty.
std::string TGridItem::CellText(int Index) const {
  const TOwnCells* own = Own();
  if (own && own->Items) return own->Items->Get(Index);
  if (Index < 0 || Index >= CellCount()) CellIndexError(Index);
  if (own) return own->Cells[size_t(Index)].Text;
  const TStringGrid* store = SlotOf() >= 0 ? Store() : nullptr;
  return store ? store->SlotText(SlotOf(), Index) : std::string();
}

// Takes the same route as CellText and returns null for a cell without an object. The pointer is
// still the record's.
TObject* TGridItem::CellObject(int Index) const {
  const TOwnCells* own = Own();
  if (own && own->Items) return own->Items->Objects(Index);
  if (Index < 0 || Index >= CellCount()) CellIndexError(Index);
  if (own) return own->Cells[size_t(Index)].Object;
  const TStringGrid* store = SlotOf() >= 0 ? Store() : nullptr;
  return store ? store->SlotObject(SlotOf(), Index) : nullptr;
}

// Only replaces the pointer; an object that was there before is not freed, so the caller must take
// care of it first if needed.
void TGridItem::SetCellObject(int Index, TObject* Value) {
  TOwnCells* own = Own();
  if (Index == 0 && own) own->Mark = 0;  // the mark stood in for this object
  if (own && own->Items) {
    own->Items->SetObjects(Index, Value);
    return;
  }
  if (Index < 0 || Index >= CellCount()) CellIndexError(Index);
  // Writes go to wherever the cells are now. Without own cells or a store, null needs no action
  // because the cell reads as null already, while a real object makes the record build a list to
  // hold it.
  TStringGrid* store = !own && SlotOf() >= 0 ? Store() : nullptr;
  if (own) own->Cells[size_t(Index)].Object = Value;
  else if (store) store->SetSlotObject(SlotOf(), Index, Value);
  else if (Value) Items()->SetObjects(Index, Value);
}

// Appends at the end. A record with a slot or a list goes through Items, so adding to a slot
// record converts it; otherwise the lighter vector is used, and no list is built until someone
// asks for one.
void TGridItem::AddCell(std::string Text, TObject* Object) {
  TOwnCells* own = Own();
  if (Kind() != kOwn || (own && own->Items)) {
    Items()->AddObject(Text, Object);
    return;
  }
  MakeOwn()->Cells.push_back(TCell{std::move(Text), Object});
}

