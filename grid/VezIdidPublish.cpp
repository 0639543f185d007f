// VezIdid, the published surface: reflection of every property and event, the column and
// row header lists, the lookup list, the fixed font and the merged-columns list.
#include <algorithm>

#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"

// Each of these tables ties the names of an enumeration to its published property. A name is found
// by its place in the list, so the order here has to follow the declaration of the enumeration: a
// value inserted in one and not in the other shifts every name after it. They are built as this
// unit's statics are initialised, and the pointers are then handed to the Enum entries of
// PublishSettings.
static const TEnumInfo* GridLookNames = RegisterEnum(
    "TGridLook", {"glStandard", "glSoft", "glClassic", "glZAD", "glXP", "glListView", "glVista", "glWin7",
                  "glOffice2007", "glCustom"});
// Vertical comes before horizontal here, while TScrollStyle below lists horizontal first. The two
// must not be cast into each other: the second name is saVert in one and ssHorizontal in the
// other.
static const TEnumInfo* ScrollBarAlwaysNames = RegisterEnum("TScrollBarAlways", {"saNone", "saVert", "saHorz", "saBoth"});
// These names share the ss prefix with TScrollStyle but belong to another type. ScrollType takes
// this table with ssNormal as its default, ScrollBars takes the other with ssBoth.
static const TEnumInfo* ScrollTypeNames = RegisterEnum("TScrollType", {"ssNormal", "ssFlat", "ssEncarta"});
static const TEnumInfo* ScrollHintNames =
    RegisterEnum("TScrollHintType", {"shNone", "shVertical", "shHorizontal", "shBoth"});
// The none value closes this list, where the other lists with a none value open with it. A zeroed
// TIntelliPan therefore means ipVertical, which is also the published default, and not that
// panning is off.
static const TEnumInfo* IntelliPanNames = RegisterEnum("TIntelliPan", {"ipVertical", "ipHorizontal", "ipBoth", "ipNone"});
static const TEnumInfo* InvalidEntryIconNames =
    RegisterEnum("TInvalidEntryIcon", {"ieNone", "ieInfo", "ieWarning", "ieError"});
static const TEnumInfo* HoverFixedCellsNames =
    RegisterEnum("THoverFixedCells", {"hfNone", "hfAll", "hfFixedRows", "hfFixedColumns"});
// The table is for the ScrollBars property, whose getter and setter are GetScrollBarsEx and
// SetScrollBarsEx. ScrollBarAlways is a separate property with a table of its own.
static const TEnumInfo* GridScrollStyleNames =
    RegisterEnum("TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"});


// Describes the class to the builder in three steps on the same P: first the objects and component
// references, then the plain settings, then the events. The quoted names are what the outside sees
// of a property, so renaming a member is harmless as long as its string stays, while changing a
// string breaks whatever looks the property up by name.
void TDavEvadurAvuz::Publish(TClassBuilder<TDavEvadurAvuz>& P) {
  using G = TDavEvadurAvuz;
  // Object entries are for parts the grid owns, Component entries for objects that live elsewhere
  // and are only referred to. An entry has a getter and a setter, and the header, lookup and font
  // setters further down copy into the owned object and do not keep the pointer they are given.
  // SizeWhileTyping has no setter: its object can be reached and its members changed, but it
  // cannot be assigned as a whole.
  P  // Owned settings objects.
      .Object("Balloon", &G::Balloon, &G::SetBalloon)
      .Object("Bands", &G::Bands, &G::SetBands)
      .Object("BackGround", &G::BackGround, &G::SetBackGround)
      .Object("CellNode", &G::CellNode, &G::SetCellNode)
      .Object("ColumnSize", &G::ColumnSize, &G::SetColumnSize)
      .Object("ControlLook", &G::ControlLook, &G::SetControlLook)
      .Object("DragDropSettings", &G::DragDropSettings, &G::SetDragDropSettings)
      .Object("DragScrollOptions", &G::DragScrollOptions, &G::SetDragScrollOptions)
      .Object("Filter", &G::Filter, &G::SetFilter)
      .Object("FilterDropDown", &G::FilterDropDown, &G::SetFilterDropDown)
      .Object("FloatingFooter", &G::FloatingFooter, &G::SetFloatingFooter)
      .Object("Grouping", &G::Grouping, &G::SetGrouping)
      .Object("HTMLSettings", &G::HTMLSettings, &G::SetHTMLSettings)
      .Object("MouseActions", &G::MouseActions, &G::SetMouseActions)
      .Object("Navigation", &G::Navigation, &G::SetNavigation)
      .Object("OfficeHint", &G::OfficeHint, &G::SetOfficeHint)
      .Object("PrintSettings", &G::PrintSettings, &G::SetPrintSettings)
      .Object("ProgressAppearance", &G::ProgressAppearance, &G::SetProgressAppearance)
      .Object("SearchFooter", &G::SearchFooter, &G::SetSearchFooter)
      .Object("ShowModified", &G::ShowModified, &G::SetShowModified)
      .Object("SizeWhileTyping", &G::SizeWhileTyping)
      .Object("SortSettings", &G::SortSettings, &G::SetSortSettings)
      // Owned fonts, lists and pictures.
      .Object("ActiveCellFont", &G::ActiveCellFont, &G::SetActiveCellFont)
      .Object("FixedFont", &G::FixedFont, &G::SetFixedFont)
      .Object("ColumnHeaders", &G::ColumnHeaders, &G::SetColumnHeaders)
      .Object("RowHeaders", &G::RowHeaders, &G::SetRowHeaders)
      .Object("LookupItems", &G::LookupItems, &G::SetLookupItems)
      .Object("RowIndicator", &G::RowIndicator, &G::SetRowIndicator)
      // References.
      .Component("CellChecker", &G::CellChecker, &G::SetCellChecker)
      .Component("FixedDropDownMenu", &G::FixedDropDownMenu, &G::SetFixedDropDownMenu)
      .Component("GridImages", &G::GridImages, &G::SetGridImages)
      .Component("PictureContainer", &G::PictureContainer, &G::SetPictureContainer);
  // Both helpers append to the builder passed in, so an entry may go in either of them without any
  // change here. They are split off to keep each chain of calls to one kind of entry.
  PublishSettings(P);
  PublishEvents(P);
}

// The grid's own settings: structure and sizes, selection, text, hints, scrolling, editing,
// filtering, look and behaviour.
void TDavEvadurAvuz::PublishSettings(TClassBuilder<TDavEvadurAvuz>& P) {
  using G = TDavEvadurAvuz;
  // One table of named colours serves all the colour properties below. A colour is published as an
  // Int, and it is the Consts call after it that lets its value be shown by name.
  const TIntConsts* colors = ColorConsts();
  // Consts and Stored act on the entry just before them, so they must move with it. Where the same
  // member is given twice, the value is read and written directly and nothing else happens on
  // assignment; a property that must repaint or recompute needs a setter. The last argument of
  // Int, Bool and Enum entries is the default. Colours have blue in the high byte: 0xFF0000 for
  // URLColor is pure blue. Cursor borrows its names from TControl's own property, which must be
  // registered by then. Version alone is marked as not stored.
  P  // Structure and sizes.
      .Int("ColCount", &G::GetColCountEx, &G::SetColCountEx, 5)
      .Int("RowCount", &G::GetRowCountEx, &G::SetRowCountEx, 10)
      .Int("FixedCols", &G::GetFixedColsEx, &G::SetFixedColsEx, 1)
      .Int("FixedRows", &G::GetFixedRowsEx, &G::SetFixedRowsEx, 1)
      .Int("FixedColWidth", &G::GetFixedColWidth, &G::SetFixedColWidth, 64)
      .Int("FixedRowHeight", &G::FixedRowHeight, &G::SetFixedRowHeight, 21)
      .Int("DefaultRowHeight", &G::GetDefRowHeightEx, &G::SetDefRowHeightEx, 22)
      .Int("FixedFooters", &G::FixedFooters, &G::SetFixedFooters, 0)
      .Int("FixedRightCols", &G::FixedRightCols, &G::SetFixedRightCols, 0)
      .Bool("FixedRowAlways", &G::FixedRowAlways, &G::FixedRowAlways, false)
      .Bool("FixedColAlways", &G::FixedColAlways, &G::FixedColAlways, false)
      .Bool("AutoSize", &G::AutoSize, &G::SetAutoSizeP, false)
      .Bool("SizeWithForm", &G::SizeWithForm, &G::SizeWithForm, false)
      .Bool("IntegralHeight", &G::IntegralHeight, &G::SetIntegralHeight, false)
      // Selection and active cell.
      .Bool("ActiveCellShow", &G::ActiveCellShow, &G::SetActiveCellShow, false)
      .Int("ActiveCellColor", &G::ActiveCellColor, &G::SetActiveCellColor, 0x808080).Consts(colors)
      .Int("ActiveCellColorTo", &G::ActiveCellColorTo, &G::SetActiveCellColorTo, clNone).Consts(colors)
      .Int("SelectionColor", &G::SelectionColor, &G::SetSelectionColor, 0xEACAB6).Consts(colors)
      .Int("SelectionColorTo", &G::SelectionColorTo, &G::SetSelectionColorTo, clNone).Consts(colors)
      .Int("SelectionMirrorColor", &G::SelectionMirrorColor, &G::SetSelectionMirrorColor, clNone).Consts(colors)
      .Int("SelectionMirrorColorTo", &G::SelectionMirrorColorTo, &G::SetSelectionMirrorColorTo, clNone)
      .Consts(colors)
      .Int("SelectionTextColor", &G::SelectionTextColor, &G::SetSelectionTextColor, 0).Consts(colors)
      .Bool("SelectionRectangle", &G::SelectionRectangle, &G::SelectionRectangle, false)
      .Bool("SelectionResizer", &G::SelectionResizer, &G::SelectionResizer, false)
      .Bool("SelectionRTFKeep", &G::SelectionRTFKeep, &G::SelectionRTFKeep, false)
      .Bool("ShowSelection", &G::ShowSelection, &G::SetShowSelection, true)
      .Bool("HideFocusRect", &G::HideFocusRect, &G::HideFocusRect, false)
      // Text, mark-up and links.
      .Bool("EnableHTML", &G::EnableHTML, &G::EnableHTML, true)
      .Bool("EditWithTags", &G::EditWithTags, &G::EditWithTags, false)
      .Bool("AnchorHint", &G::AnchorHint, &G::AnchorHint, false)
      .Int("URLColor", &G::URLColor, &G::SetURLColor, 0xFF0000).Consts(colors)
      .Bool("URLShow", &G::URLShow, &G::SetURLShow, false)
      .Bool("URLShowInText", &G::URLShowInText, &G::SetURLShowInText, false)
      .Bool("URLFull", &G::URLFull, &G::URLFull, false)
      .Bool("URLEdit", &G::URLEdit, &G::URLEdit, false)
      .Enum("VAlignment", VAlignmentNames, &G::VAlignment, &G::VAlignment, vtaTop)
      .Bool("WordWrap", &G::WordWrap, &G::SetWordWrapEx, true)
      .Bool("Multilinecells", &G::Multilinecells, &G::Multilinecells, false)
      .Bool("AutoNumAlign", &G::AutoNumAlign, &G::AutoNumAlign, false)
      .Bool("EnhTextSize", &G::EnhTextSize, &G::EnhTextSize, false)
      .Str("FloatFormat", &G::FloatFormat, &G::FloatFormat)
      .Bool("ExcelStyleDecimalSeparator", &G::ExcelStyleDecimalSeparator, &G::ExcelStyleDecimalSeparator, false)
      .Bool("OemConvert", &G::OemConvert, &G::OemConvert, false)
      // Hints.
      .Int("HintColor", &G::HintColor, &G::HintColor, clInfoBk).Consts(colors)
      .Bool("HintShowCells", &G::HintShowCells, &G::HintShowCells, false)
      .Bool("HintShowLargeText", &G::HintShowLargeText, &G::HintShowLargeText, false)
      .Bool("HintShowSizing", &G::HintShowSizing, &G::HintShowSizing, false)
      .Bool("HTMLHint", &G::HTMLHint, &G::HTMLHint, false)
      // Scrolling and wheel.
      .Enum("ScrollBars", GridScrollStyleNames, &G::GetScrollBarsEx, &G::SetScrollBarsEx, ssBoth)
      .Enum("ScrollBarAlways", ScrollBarAlwaysNames, &G::ScrollBarAlways, &G::ScrollBarAlways, saNone)
      .Int("ScrollColor", &G::ScrollColor, &G::SetScrollColor, clNone).Consts(colors)
      .Bool("ScrollProportional", &G::ScrollProportional, &G::ScrollProportional, false)
      .Bool("ScrollSynch", &G::ScrollSynch, &G::ScrollSynch, false)
      .Enum("ScrollType", ScrollTypeNames, &G::ScrollType, &G::SetScrollType, ssNormal)
      .Int("ScrollWidth", &G::ScrollWidth, &G::SetScrollWidth, 17)
      .Enum("ScrollHints", ScrollHintNames, &G::ScrollHints, &G::ScrollHints, shNone)
      .Bool("EnableWheel", &G::EnableWheel, &G::EnableWheel, true)
      .Enum("IntelliPan", IntelliPanNames, &G::IntelliPan, &G::IntelliPan, ipVertical)
      .Bool("IntelliZoom", &G::IntelliZoom, &G::IntelliZoom, true)
      // Editing.
      .Enum("DefaultEditor", EditorTypeNames, &G::DefaultEditor, &G::DefaultEditor, edNormal)
      .Bool("Lookup", &G::Lookup, &G::Lookup, false)
      .Bool("LookupCaseSensitive", &G::LookupCaseSensitive, &G::LookupCaseSensitive, false)
      .Bool("LookupHistory", &G::LookupHistory, &G::LookupHistory, false)
      .Int("MaxEditLength", &G::MaxEditLength, &G::MaxEditLength, 0)
      .Int("MaxComboLength", &G::MaxComboLength, &G::MaxComboLength, 0)
      .Str("ValidChars", &G::ValidChars, &G::ValidChars)
      .Str("InvalidEntryTitle", &G::InvalidEntryTitle, &G::InvalidEntryTitle)
      .Str("InvalidEntryText", &G::InvalidEntryText, &G::InvalidEntryText)
      .Enum("InvalidEntryIcon", InvalidEntryIconNames, &G::InvalidEntryIcon, &G::InvalidEntryIcon, ieWarning)
      // Filtering.
      .Bool("FilterActive", &G::FilterActive, &G::FilterActive, false)
      .Bool("FilterDropDownAuto", &G::FilterDropDownAuto, &G::FilterDropDownAuto, false)
      .Str("FilterDropDownClear", &G::FilterDropDownClear, &G::FilterDropDownClear)
      .Int("FilterDropDownRow", &G::FilterDropDownRow, &G::FilterDropDownRow, 0)
      .Bool("AutoFilterUpdate", &G::AutoFilterUpdate, &G::AutoFilterUpdate, true)
      // Look and behaviour.
      .Enum("Look", GridLookNames, &G::Look, &G::SetLook, glXP)
      .Bool("AutoThemeAdapt", &G::AutoThemeAdapt, &G::SetAutoThemeAdapt, false)
      .Bool("Flat", &G::Flat, &G::Flat, false)
      .Bool("FixedAsButtons", &G::FixedAsButtons, &G::FixedAsButtons, false)
      .Bool("Hovering", &G::Hovering, &G::Hovering, false)
      .Enum("HoverFixedCells", HoverFixedCellsNames, &G::HoverFixedCells, &G::HoverFixedCells, hfNone)
      .Bool("EnableBlink", &G::EnableBlink, &G::EnableBlink, false)
      .Bool("EnhRowColMove", &G::EnhRowColMove, &G::EnhRowColMove, true)
      .Bool("ShowDesignHelper", &G::ShowDesignHelper, &G::ShowDesignHelper, true)
      .Int("Cursor", &G::GridCursor, &G::SetGridCursor, crDefault)
      .Consts(GetPropInfo(TControl::StaticClass(), "Cursor")->Consts)
      .Str("Version", &G::Version, &G::SetVersion)
      .Stored(false);
}

// Events take one member each and have neither a setter nor a default. An event without a handler
// is empty, so code raising one tests it first, as PrintCellContent does with OnCustomCellDraw
// before it calls CustomPrintCellDraw.
void TDavEvadurAvuz::PublishEvents(TClassBuilder<TDavEvadurAvuz>& P) {
  using G = TDavEvadurAvuz;
  // A handler is connected through the string, so the string and the member should stay the same
  // word. Several events come in pairs, a plain one and a Wide one, or a question asked before an
  // action and a notice after it, and each of the pair needs its own entry: publishing
  // OnCanDeleteRow does not publish OnAutoDeleteRow.
  P  // Events.
      .Event("OnResize", &G::OnResize)
      .Event("OnCustomCellDraw", &G::OnCustomCellDraw)
      .Event("OnCustomCellSize", &G::OnCustomCellSize)
      .Event("OnGetCellColor", &G::OnGetCellColor)
      .Event("OnGetCellGradient", &G::OnGetCellGradient)
      .Event("OnGetCellPrintColor", &G::OnGetCellPrintColor)
      .Event("OnGetCellBorder", &G::OnGetCellBorder)
      .Event("OnGetCellPrintBorder", &G::OnGetCellPrintBorder)
      .Event("OnGetCellBorderProp", &G::OnGetCellBorderProp)
      .Event("OnGetAlignment", &G::OnGetAlignment)
      .Event("OnGetWordWrap", &G::OnGetWordWrap)
      .Event("OnGetFormat", &G::OnGetFormat)
      .Event("OnGetFloatFormat", &G::OnGetFloatFormat)
      .Event("OnGetCheckTrue", &G::OnGetCheckTrue)
      .Event("OnGetCheckFalse", &G::OnGetCheckFalse)
      .Event("OnFooterPaint", &G::OnFooterPaint)
      .Event("OnFooterCalc", &G::OnFooterCalc)
      .Event("OnGroupCalc", &G::OnGroupCalc)
      .Event("OnGridHint", &G::OnGridHint)
      .Event("OnGridWideHint", &G::OnGridWideHint)
      .Event("OnOfficeHint", &G::OnOfficeHint)
      .Event("OnCellBalloon", &G::OnCellBalloon)
      .Event("OnScrollHint", &G::OnScrollHint)
      .Event("OnAnchorHint", &G::OnAnchorHint)
      .Event("OnAutoAdvance", &G::OnAutoAdvance)
      .Event("OnRowChanging", &G::OnRowChanging)
      .Event("OnColChanging", &G::OnColChanging)
      .Event("OnCellChanging", &G::OnCellChanging)
      .Event("OnRowUpdate", &G::OnRowUpdate)
      .Event("OnRowDisjunctSelect", &G::OnRowDisjunctSelect)
      .Event("OnRowDisjunctSelected", &G::OnRowDisjunctSelected)
      .Event("OnSelectionChanged", &G::OnSelectionChanged)
      .Event("OnSelectionResize", &G::OnSelectionResize)
      .Event("OnSelectionResized", &G::OnSelectionResized)
      .Event("OnScrollCell", &G::OnScrollCell)
      .Event("OnDragScroll", &G::OnDragScroll)
      .Event("OnClickCell", &G::OnClickCell)
      .Event("OnRightClickCell", &G::OnRightClickCell)
      .Event("OnDblClickCell", &G::OnDblClickCell)
      .Event("OnCanClickCell", &G::OnCanClickCell)
      .Event("OnClickSort", &G::OnClickSort)
      .Event("OnCanSort", &G::OnCanSort)
      .Event("OnFixedDropDownClick", &G::OnFixedDropDownClick)
      .Event("OnDropDownHeaderButtonClick", &G::OnDropDownHeaderButtonClick)
      .Event("OnDropDownFooterButtonClick", &G::OnDropDownFooterButtonClick)
      .Event("OnAnchorClick", &G::OnAnchorClick)
      .Event("OnAnchorEnter", &G::OnAnchorEnter)
      .Event("OnAnchorExit", &G::OnAnchorExit)
      .Event("OnCanAddRow", &G::OnCanAddRow)
      .Event("OnAutoAddRow", &G::OnAutoAddRow)
      .Event("OnCanInsertRow", &G::OnCanInsertRow)
      .Event("OnAutoInsertRow", &G::OnAutoInsertRow)
      .Event("OnAutoInsertCol", &G::OnAutoInsertCol)
      .Event("OnCanDeleteRow", &G::OnCanDeleteRow)
      .Event("OnAutoDeleteRow", &G::OnAutoDeleteRow)
      .Event("OnExpandNode", &G::OnExpandNode)
      .Event("OnContractNode", &G::OnContractNode)
      .Event("OnBeforeExpandNode", &G::OnBeforeExpandNode)
      .Event("OnBeforeContractNode", &G::OnBeforeContractNode)
      .Event("OnCustomCompare", &G::OnCustomCompare)
      .Event("OnRawCompare", &G::OnRawCompare)
      .Event("OnCustomFilter", &G::OnCustomFilter)
      .Event("OnGetColumnFilter", &G::OnGetColumnFilter)
      .Event("OnFilterSelect", &G::OnFilterSelect)
      .Event("OnFilterDone", &G::OnFilterDone)
      .Event("OnFilterProgress", &G::OnFilterProgress)
      .Event("OnSearchEditChange", &G::OnSearchEditChange)
      .Event("OnSearchFooterAction", &G::OnSearchFooterAction)
      .Event("OnSearchFooterClose", &G::OnSearchFooterClose)
      .Event("OnCreatedSearchFooter", &G::OnCreatedSearchFooter)
      .Event("OnCreatedFloatingFooter", &G::OnCreatedFloatingFooter)
      .Event("OnCanEditCell", &G::OnCanEditCell)
      .Event("OnIsFixedCell", &G::OnIsFixedCell)
      .Event("OnIsPasswordCell", &G::OnIsPasswordCell)
      .Event("OnGetEditorType", &G::OnGetEditorType)
      .Event("OnGetEditorProp", &G::OnGetEditorProp)
      .Event("OnHasComboBox", &G::OnHasComboBox)
      .Event("OnHasSpinEdit", &G::OnHasSpinEdit)
      .Event("OnEditingDone", &G::OnEditingDone)
      .Event("OnEditCellDone", &G::OnEditCellDone)
      .Event("OnEditChange", &G::OnEditChange)
      .Event("OnCellValidate", &G::OnCellValidate)
      .Event("OnCellValidateWide", &G::OnCellValidateWide)
      .Event("OnSetEditWideText", &G::OnSetEditWideText)
      .Event("OnGetEditWideText", &G::OnGetEditWideText)
      .Event("OnCustomStrToDate", &G::OnCustomStrToDate)
      .Event("OnEllipsClick", &G::OnEllipsClick)
      .Event("OnWideEllipsClick", &G::OnWideEllipsClick)
      .Event("OnButtonClick", &G::OnButtonClick)
      .Event("OnCheckBoxChange", &G::OnCheckBoxChange)
      .Event("OnCheckBoxClick", &G::OnCheckBoxClick)
      .Event("OnCheckBoxMouseUp", &G::OnCheckBoxMouseUp)
      .Event("OnRadioClick", &G::OnRadioClick)
      .Event("OnRadioMouseUp", &G::OnRadioMouseUp)
      .Event("OnRadioButtonClick", &G::OnRadioButtonClick)
      .Event("OnRatingChange", &G::OnRatingChange)
      .Event("OnColorSelected", &G::OnColorSelected)
      .Event("OnColorSelect", &G::OnColorSelect)
      .Event("OnImageSelected", &G::OnImageSelected)
      .Event("OnImageSelect", &G::OnImageSelect)
      .Event("OnComboChange", &G::OnComboChange)
      .Event("OnComboCloseUp", &G::OnComboCloseUp)
      .Event("OnComboObjectChange", &G::OnComboObjectChange)
      .Event("OnSpinClick", &G::OnSpinClick)
      .Event("OnFloatSpinClick", &G::OnFloatSpinClick)
      .Event("OnTimeSpinClick", &G::OnTimeSpinClick)
      .Event("OnDateSpinClick", &G::OnDateSpinClick)
      .Event("OnDatePickerCloseUp", &G::OnDatePickerCloseUp)
      .Event("OnDatePickerDropDown", &G::OnDatePickerDropDown)
      .Event("OnDateTimeChange", &G::OnDateTimeChange)
      .Event("OnRichEditSelectionChange", &G::OnRichEditSelectionChange)
      .Event("OnControlClick", &G::OnControlClick)
      .Event("OnControlEditDone", &G::OnControlEditDone)
      .Event("OnControlComboList", &G::OnControlComboList)
      .Event("OnControlComboSelect", &G::OnControlComboSelect)
      .Event("OnClipboardPaste", &G::OnClipboardPaste)
      .Event("OnClipboardCopy", &G::OnClipboardCopy)
      .Event("OnClipboardCut", &G::OnClipboardCut)
      .Event("OnClipboardBeforePasteCell", &G::OnClipboardBeforePasteCell)
      .Event("OnClipboardBeforePasteWideCell", &G::OnClipboardBeforePasteWideCell)
      .Event("OnClipboardAfterPasteCell", &G::OnClipboardAfterPasteCell)
      .Event("OnClipboardAfterPasteWideCell", &G::OnClipboardAfterPasteWideCell)
      .Event("OnOleDrop", &G::OnOleDrop)
      .Event("OnOleDropped", &G::OnOleDropped)
      .Event("OnOleDrag", &G::OnOleDrag)
      .Event("OnOleDragOver", &G::OnOleDragOver)
      .Event("OnOleDragStart", &G::OnOleDragStart)
      .Event("OnOleDragStop", &G::OnOleDragStop)
      .Event("OnOleDropCol", &G::OnOleDropCol)
      .Event("OnOleDropFile", &G::OnOleDropFile)
      .Event("OnOleDropURL", &G::OnOleDropURL)
      .Event("OnPrintStart", &G::OnPrintStart)
      .Event("OnPrintCancel", &G::OnPrintCancel)
      .Event("OnPrintPage", &G::OnPrintPage)
      .Event("OnPrintPageDone", &G::OnPrintPageDone)
      .Event("OnPrintNewPage", &G::OnPrintNewPage)
      .Event("OnPrintSetColumnWidth", &G::OnPrintSetColumnWidth)
      .Event("OnPrintSetRowHeight", &G::OnPrintSetRowHeight)
      .Event("OnFitToPage", &G::OnFitToPage)
      .Event("OnColumnSize", &G::OnColumnSize)
      .Event("OnColumnSizing", &G::OnColumnSizing)
      .Event("OnColumnMove", &G::OnColumnMove)
      .Event("OnColumnMoving", &G::OnColumnMoving)
      .Event("OnRowSize", &G::OnRowSize)
      .Event("OnRowSizing", &G::OnRowSizing)
      .Event("OnRowMove", &G::OnRowMove)
      .Event("OnRowMoving", &G::OnRowMoving)
      .Event("OnEndColumnSize", &G::OnEndColumnSize)
      .Event("OnUpdateColumnSize", &G::OnUpdateColumnSize)
      .Event("OnEndRowSize", &G::OnEndRowSize)
      .Event("OnCellsChanged", &G::OnCellsChanged)
      .Event("OnFileProgress", &G::OnFileProgress)
      .Event("OnSaveCell", &G::OnSaveCell)
      .Event("OnLoadCell", &G::OnLoadCell);
}

// ---------------------------------------------------------------------------------------
// Header lists.
void TDavEvadurAvuz::SetColumnHeaders(TStrings* Value) {
  // The change handler is taken off while the list is copied, so that it does not write cells from
  // a half-filled list at every step of Assign. It goes back on before the cells are written, and
  // the new texts are then shown once, below.
  auto change = FColumnHeaders->OnChange;
  FColumnHeaders->OnChange = nullptr;
  FColumnHeaders->Assign(Value);
  FColumnHeaders->OnChange = change;
  // ShowColumnHeaders writes only as many cells as there are texts, so the old ones must go first:
  // when five headers are replaced by two, columns 2 to 4 would otherwise keep their old texts.
  // Without a fixed row, row 0 holds data and is left alone.
  if (TCustomGrid::FixedRows() > 0) ClearColumnHeaders();
  ShowColumnHeaders();
}

// Empties row 0 over the full column count without asking whether that row is fixed. The caller
// has to make sure of it, or a row of data is lost.
void TDavEvadurAvuz::ClearColumnHeaders() {
  for (int c = 0; c < ColCount(); ++c) SetCellEx(c, 0, "");
}

// Copies the header list into row 0, text i into column i. The count starts at column 0, so with
// one fixed column the first text lands in the corner cell and the header of the first data column
// is item 1.
void TDavEvadurAvuz::ShowColumnHeaders() {
  // With no fixed row the list is kept but not shown, since writing it would overwrite the first
  // row of data.
  if (TCustomGrid::FixedRows() <= 0) return;
  // Bounded by both sides: surplus texts are ignored, and columns past the end of the list keep
  // what they hold. Three texts in a grid of five columns write columns 0 to 2 only.
  int n = std::min(FColumnHeaders->Count(), TotalColCount());
  for (int i = 0; i < n; ++i) SetCellEx(i, 0, CLFToLF(FColumnHeaders->Get(i)));
}

// Answers an edit of the header list made in place. UpdateColHeaders runs first and the texts are
// written after it, so the row ends up showing the list. The clearing step of SetColumnHeaders is
// not repeated here.
void TDavEvadurAvuz::ColHeaderChanged(TObject*) {
  UpdateColHeaders();
  ShowColumnHeaders();
}

// The row counterpart of SetColumnHeaders, with column 0 in place of row 0 and the same order of
// steps: handler off, copy, handler on, clear, show.
void TDavEvadurAvuz::SetRowHeaders(TStrings* Value) {
  auto change = FRowHeaders->OnChange;
  FRowHeaders->OnChange = nullptr;
  FRowHeaders->Assign(Value);
  FRowHeaders->OnChange = change;
  // Unlike the column headers, the old texts are cleared only at design time. In a running
  // program, a list of four replaced by a list of two rewrites rows 0 and 1, and rows 2 and 3 keep
  // the contents of their first cell.
  if (Designing() && TCustomGrid::FixedCols() > 0) ClearRowHeaders();
  ShowRowHeaders();
}

// Empties column 0 in every row, the corner cell included, and leaves the check for a fixed column
// to the caller.
void TDavEvadurAvuz::ClearRowHeaders() {
  for (int r = 0; r < RowCount(); ++r) SetCellEx(0, r, "");
}

// Text i goes to row i of column 0. Cell (0, 0) is shared with the column headers: where both a
// fixed row and a fixed column exist, the first item of whichever list was shown last stands
// there.
void TDavEvadurAvuz::ShowRowHeaders() {
  // Without a fixed column, column 0 is data and must not be written.
  if (TCustomGrid::FixedCols() <= 0) return;
  int n = std::min(FRowHeaders->Count(), RowCount());
  for (int i = 0; i < n; ++i) SetCellEx(0, i, CLFToLF(FRowHeaders->Get(i)));
}

// Only rewrites the texts; there is no counterpart of the UpdateColHeaders step that column
// headers go through.
void TDavEvadurAvuz::RowHeaderChanged(TObject*) { ShowRowHeaders(); }

void TDavEvadurAvuz::SetLookupItems(TStrings* Value) {
  // The texts are copied into the grid's own list, so the caller keeps ownership of Value. A null
  // Value leaves the present items as they are; to empty the list, pass an empty one.
  if (Value) FLookupItems->Assign(Value);
}

void TDavEvadurAvuz::SetFixedFont(TFont* Value) {
  // The grid's own font object takes over the settings, so later changes to Value do not reach the
  // grid. Fixed cells already on screen still show the old font, hence the repaint.
  FFixedFont->Assign(Value);
  Invalidate();
}

// Columns named by the merged-columns list have their equal neighbouring cells merged;
// every change splits all such merges first.
void TDavEvadurAvuz::MergedColumnsChanged(TObject*, int, int) {
  // The arguments that say what changed are not used: everything is rebuilt, so a column dropped
  // from the list loses its merges too. A cell whose base lies in another row belongs to a merge
  // spanning rows. For one over rows 2 to 4, row 2 is its own base and is passed over, and the
  // split is asked for at row 3. Merges within a single row are left alone, but those spanning
  // rows are split in any column, whether or not this list made them.
  for (int c = 0; c < ColCount(); ++c)
    for (int r = 0; r < RowCount(); ++r)
      if (IsMergedCell(c, r) && BaseCell(c, r).Y != r) SplitCells(c, r);
  // Merging starts only after the whole grid has been split, so the runs below are looked for in
  // columns free of merges from an earlier list.
  for (int i = 0; i < FMergedColumns->Count(); ++i) {
    int c = FMergedColumns->GetInteger(i);
    // The list may name columns the grid does not have; such entries are skipped and stay in the
    // list.
    if (c < 0 || c >= ColCount()) continue;
    // The search starts below the fixed rows, so a header is never merged with a data cell that
    // happens to hold the same text.
    int r = TCustomGrid::FixedRows();
    while (r < RowCount()) {
      // From r, end moves down while the next cell equals the first of the run, and it is the last
      // row included. With one fixed row and the texts A, A, B, B, B, C in rows 1 to 6, the runs
      // are 1 to 2, 3 to 5 and 6 alone. Empty cells compare equal as well, so neighbouring blanks
      // are merged too.
      int end = r;
      while (end + 1 < RowCount() && GetCellEx(c, end + 1) == GetCellEx(c, r)) ++end;
      // A run of one cell is left unmerged. The last two arguments are the size in columns and
      // rows: the run from 3 to 5 gives 1 and 5 - 3 + 1 = 3.
      if (end > r) MergeCells(c, r, 1, end - r + 1);
      // Goes on behind the run. As end is never less than r, the row advances by at least one each
      // time and the loop ends.
      r = end + 1;
    }
  }
}
