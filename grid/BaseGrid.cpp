// BaseGrid: cell properties, the cell store with its text hooks, geometry, merged cells
// and the keyboard and wheel over merged areas. Cell painting is in BaseGridPaint.cpp.
#include "grid/BaseGrid.h"

#include <algorithm>

#include "foundation/DizUtil.h"
#include "platform/rtl/BlockPool.h"
#include "platform/rtl/SysUtils.h"

// Gives the grid its cell properties and merged cells. A properties object sits in the grid's
// object slot for its cell and is made on first need. Text, geometry, painting requests and keys
// all look it up and follow it from a covered cell to the base of its merged area. Column 0 can
// hold a bare node level as a row mark instead of an object; code that needs the object turns the
// mark into one. Merging and splitting only write span fields into these objects, so every reader
// depends on the rules MergeCells sets up.
const TEnumInfo* EditorTypeNames = RegisterEnum(
    "TEditorType",
    {"edNormal", "edSpinEdit", "edComboEdit", "edComboList", "edEditBtn", "edCheckBox", "edDateEdit",
     "edDateEditUpDown", "edTimeEdit", "edButton", "edDataCheckBox", "edNumeric", "edPositiveNumeric", "edFloat",
     "edCapital", "edMixedCase", "edPassword", "edUnitEditBtn", "edLowerCase", "edUpperCase", "edFloatSpinEdit",
     "edTimeSpinEdit", "edDateSpinEdit", "edNumericEditBtn", "edFloatEditBtn", "edCustom", "edRichEdit", "edNone",
     "edUniEdit", "edUniComboEdit", "edUniComboList", "edUniEditBtn", "edUniMemo", "edDateTimeEdit",
     "edValidChars", "edTrackbarDropDown", "edMemoDropDown", "edCalculatorDropDown", "edTimePickerDropDown",
     "edDetailDropDown", "edGridDropDown", "edColorPickerDropDown", "edImagePickerDropDown"});
const TEnumInfo* VAlignmentNames = RegisterEnum("TVAlignment", {"vtaTop", "vtaCenter", "vtaBottom"});

// Registers the published properties with their defaults. The grid line properties go to this
// class's own accessors, because the constructor turns the framework's line width and default
// drawing off.
void TBaseGrid::Publish(TClassBuilder<TBaseGrid>& P) {
  // The colour names are borrowed from the Color property of TControl, so colours here are named
  // the same way as there.
  const TIntConsts* colors = GetPropInfo(TControl::StaticClass(), "Color")->Consts;
  P.Bool("ActiveRowShow", &TBaseGrid::ActiveRowShow, &TBaseGrid::SetActiveRowShow, false)
      .Int("ActiveRowColor", &TBaseGrid::ActiveRowColor, &TBaseGrid::SetActiveRowColor, clInfoBk).Consts(colors)
      .Bool("DefaultDrawing", &TBaseGrid::DefaultDrawing, &TBaseGrid::SetDefaultDrawing, false)
      .Int("GridLineWidth", &TBaseGrid::GridLineWidth, &TBaseGrid::SetGridLineWidth, 1)
      .Int("GridLineColor", &TBaseGrid::GridLineColor, &TBaseGrid::SetGridLineColor, 0xC0C0C0).Consts(colors)
      .Int("GridFixedLineColor", &TBaseGrid::GridFixedLineColor, &TBaseGrid::SetGridFixedLineColor, 0x808080)
      .Consts(colors)
      .Event("OnGetDisplText", &TBaseGrid::OnGetDisplText)
      .Event("OnGetDisplWideText", &TBaseGrid::OnGetDisplWideText)
      .Component("UndoRedo", &TBaseGrid::UndoRedo, &TBaseGrid::SetUndoRedo);
}

// Only the brush colours, VAlign and WordWrap go through setters that repaint; the other entries
// write the field directly, and a caller that changes them must repaint the cell. OwnerCol and
// OwnerRow are published but not stored, since they are set when the object is made for its cell.
void TCellProperties::Publish(TClassBuilder<TCellProperties>& P) {
  using C = TCellProperties;
  // The names come without numbers, so their order must stay that of the enumeration's values. In
  // TAlignment right comes before centre.
  static const TEnumInfo* alignment = RegisterEnum("TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"});
  static const TEnumInfo* brushStyle = RegisterEnum(
      "TBrushStyle", {"bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
                      "bsDiagCross"});
  static const TEnumInfo* fontStyle = RegisterEnum("TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
  static const TEnumInfo* gradient = RegisterEnum("TCellGradientDirection", {"GradientVertical", "GradientHorizontal"});
  const TIntConsts* colors = GetPropInfo(TControl::StaticClass(), "Color")->Consts;
  P.Bool("IsBaseCell", &C::IsBaseCell, &C::IsBaseCell)
      .Int("CellSpanX", &C::CellSpanX, &C::CellSpanX)
      .Int("CellSpanY", &C::CellSpanY, &C::CellSpanY)
      .Int("OwnerCol", &C::OwnerCol, &C::OwnerCol).Stored(false)
      .Int("OwnerRow", &C::OwnerRow, &C::OwnerRow).Stored(false)
      .Enum("Alignment", alignment, &C::Alignment, &C::Alignment)
      .Int("BorderColor", &C::BorderColor, &C::BorderColor).Consts(colors)
      .Int("BorderWidth", &C::BorderWidth, &C::BorderWidth)
      .Int("BrushColor", &C::BrushColor, &C::SetBrushColor).Consts(colors)
      .Int("BrushColorTo", &C::BrushColorTo, &C::SetBrushColorTo).Consts(colors)
      .Enum("BrushStyle", brushStyle, &C::BrushStyle, &C::BrushStyle)
      .Component("CellObject", &C::CellObject, &C::CellObject)
      .Int("FontColor", &C::FontColor, &C::FontColor).Consts(colors)
      .Str("FontName", &C::FontName, &C::FontName)
      .Int("FontSize", &C::FontSize, &C::FontSize)
      .Set("FontStyle", fontStyle, &C::FontStyle, &C::FontStyle)
      .Enum("Editor", EditorTypeNames, &C::Editor, &C::Editor)
      .Enum("GradientDirection", gradient, &C::GradientDirection, &C::GradientDirection)
      .Bool("ReadOnly", &C::ReadOnly, &C::ReadOnly)
      .Enum("VAlignment", VAlignmentNames, &C::VAlignment, &C::SetVAlignment)
      .Bool("WordWrap", &C::WordWrap, &C::SetWordWrap)
      .Int("NodeLevel", &C::NodeLevel, &C::NodeLevel)
      .Component("Control", &C::Control, &C::Control);
}

// ---------------------------------------------------------------------------------------
// TCellProperties
namespace {
constexpr bool kPoolProperties = TBlockPool::kInUse;
// The pool rounds its blocks to 16 bytes: the properties' members are ordered to fill the
// gaps their alignment leaves, so that they take 176 bytes, where they took 192.
static_assert(sizeof(void*) != 8 || sizeof(TCellProperties) <= 176, "the cell properties grew a hole");

TBlockPool& PropertiesPool() {
  // Never freed: properties may outlive statics. A few empty chunks are kept, so that a
  // grid grouped, ungrouped and grouped again reuses its memory. Properties come by the
  // thousand when they come in numbers (a node's level for each row of its span): the
  // first chunk takes large pages too, which the first grouping of ten thousand rows
  // otherwise paid a fault per small page for.
  static TBlockPool* pool = new TBlockPool(sizeof(TCellProperties), 8, true);
  return *pool;
}
}  // namespace

// A derived class asks for another size and would not fit the pool's blocks, so it goes to the
// general heap.
void* TCellProperties::operator new(std::size_t Size) {
  if (!kPoolProperties || Size != sizeof(TCellProperties)) return ::operator new(Size);
  return PropertiesPool().Allocate();
}

// The test must mirror the one in operator new exactly: a block has to go back to the allocator it
// came from. Size is that of the object's real class, because the destructor is virtual.
void TCellProperties::operator delete(void* P, std::size_t Size) noexcept {
  if (!P) return;
  if (!kPoolProperties || Size != sizeof(TCellProperties)) ::operator delete(P);
  else PropertiesPool().Release(P);
}

// A null owner makes a free-standing object: no grid is told about it, and Repaint does nothing
// for it.
TCellProperties::TCellProperties(TBaseGrid* AOwner, int ACol, int ARow)
    : OwnerCol(ACol), OwnerRow(ARow), FOwnerGrid(AOwner) {
  if (AOwner) AOwner->NoteCellPropertiesCreated(ACol);
}

TCellProperties::~TCellProperties() = default;

void TCellProperties::Repaint() {
  if (FOwnerGrid) FOwnerGrid->RepaintCell(OwnerCol, OwnerRow);
}
void TCellProperties::SetBrushColor(TColor Value) {
  BrushColor = Value;
  Repaint();
}
void TCellProperties::SetBrushColorTo(TColor Value) {
  BrushColorTo = Value;
  Repaint();
}
void TCellProperties::SetVAlignment(TVAlignment Value) {
  VAlignment = Value;
  Repaint();
}
void TCellProperties::SetWordWrap(bool Value) {
  WordWrap = Value;
  Repaint();
}

// Copies straight into the fields and not through the setters, so nothing is repainted here. Spans
// are copied as plain numbers; an offset taken over this way counts from the cell it is read for.
void TCellProperties::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TCellProperties*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  IsBaseCell = s->IsBaseCell;
  CellSpanX = s->CellSpanX;
  CellSpanY = s->CellSpanY;
  OwnerRow = s->OwnerRow;
  OwnerCol = s->OwnerCol;
  Alignment = s->Alignment;
  BorderColor = s->BorderColor;
  BorderWidth = s->BorderWidth;
  BrushColor = s->BrushColor;
  BrushStyle = s->BrushStyle;
  FontColor = s->FontColor;
  FontStyle = s->FontStyle;
  FontName = s->FontName;
  FontSize = s->FontSize;
  ReadOnly = s->ReadOnly;
  Editor = s->Editor;
  VAlignment = s->VAlignment;
  WordWrap = s->WordWrap;
  NodeLevel = s->NodeLevel;
  Control = s->Control;
}

// In a covered cell the spans are offsets back to the base: for cell (3,5) with offsets 1 and 2
// the base is (2,3). A base cell, or one with a span of -1 (not merged), is its own base. The
// position is passed in instead of being read from OwnerCol and OwnerRow, because CopyRows lets
// several cells share one object.
TPoint TCellProperties::GetBaseCell(int ACol, int ARow) const {
  if (!IsBaseCell && CellSpanX != -1 && CellSpanY != -1) return TPoint{ACol - CellSpanX, ARow - CellSpanY};
  return TPoint{ACol, ARow};
}

// ---------------------------------------------------------------------------------------
// TBaseGrid
TBaseGrid::TBaseGrid(TComponent* AOwner) : TStringGrid(AOwner) {
  // The framework's lines are switched off so that cells touch: GetCellRect adds up widths and
  // heights with no gap between them. The width the program sets is kept apart in
  // FOwnGridLineWidth.
  TCustomGrid::SetGridLineWidth(0);
  TCustomGrid::SetDefaultDrawing(false);
}

TBaseGrid::~TBaseGrid() {
  // Set before the properties are cleared, so that a SetGraphicObjectEx call arriving meanwhile
  // does not create new ones.
  FDestroyingGrid = true;
  ClearProps();
}

void TBaseGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TStringGrid::Notification(AComponent, Operation);
  // The undo component may be freed before the grid; dropping the pointer here keeps it from
  // dangling.
  if (Operation == opRemove && AComponent == FUndoRedo) FUndoRedo = nullptr;
}

void TBaseGrid::SetUndoRedo(TVezIdidUndoRedo* Value) {
  FUndoRedo = Value;
  if (Value) {
    // Asks for the opRemove notice that Notification relies on.
    Value->FreeNotification(this);
    Value->SetGrid(this);
  }
}

std::string TBaseGrid::GetDisplText(int ACol, int ARow, const std::string& Value) {
  std::string s = Value;
  if (OnGetDisplText) OnGetDisplText(this, ACol, ARow, s);
  return s;
}

std::u16string TBaseGrid::GetDisplWideText(int ACol, int ARow, const std::u16string& Value) {
  std::u16string s = Value;
  if (OnGetDisplWideText) OnGetDisplWideText(this, ACol, ARow, s);
  return s;
}

// Returns the text as displayed, taken from the base cell when the cell is covered by a merged
// area. The narrow hook runs first and the wide hook then works on its result.
std::string TBaseGrid::GetCellEx(int ACol, int ARow) {
  TPoint b{ACol, ARow};
  if (TCellProperties* p = Props(ACol, ARow)) b = p->GetBaseCell(ACol, ARow);
  // Rows from this limit on return their stored text and pass through neither hook.
  if (b.Y >= FDisplTextRowLimit) return Cells(b.X, b.Y);
  // The display hook reads the stored text in place and makes the one copy returned.
  std::string s = GetDisplText(b.X, b.Y, CellText(b.X, b.Y));
  if (OnGetDisplWideText) s = EncodeWideStr(GetDisplWideText(b.X, b.Y, DecodeWideStr(s)));
  return s;
}

// Writes to the base cell, so that text given to any covered cell lands where GetCellEx reads it.
void TBaseGrid::SetCellExHooked(int ACol, int ARow, const std::string& Value) {
  if (TCellProperties* p = Props(ACol, ARow)) {
    TPoint b = p->GetBaseCell(ACol, ARow);
    SetCells(b.X, b.Y, Value);
    if (Parent()) RepaintCell(b.X, b.Y);
  } else {
    SetCells(ACol, ARow, Value);
  }
  // The floating footer shows the last row, so a change there has to reach it too.
  if (FFloatingFooterShown && ARow == RowCount() - 1) FloatFooterUpdate();
}

// Never returns null: a cell without properties gets an object filled with the defaults. Code that
// only wants to look should use Props, so as not to create objects for plain cells.
TCellProperties* TBaseGrid::GetCellProperties(int ACol, int ARow) {
  if (TCellProperties* p = Props(ACol, ARow)) return p;
  // A level kept as the row's mark moves into the object (setting the object ends the mark).
  const int mark = ACol == 0 ? RowMark(ARow) : 0;
  auto* p = new TCellProperties(this, ACol, ARow);
  p->WordWrap = FWordWrapDefault;
  SetObjects(ACol, ARow, p);
  // Marks are stored as level + 1, so that 0 can mean no mark: mark 4 becomes level 3. The mark
  // was read before SetObjects, which ends it.
  if (mark > 0) p->NodeLevel = mark - 1;
  InitCellProperties(p, ACol, ARow);
  return p;
}

// Fills in the look of a new object from GetDefaultProps. Spans and NodeLevel are left alone, so
// callers may set the level before or after this call.
void TBaseGrid::InitCellProperties(TCellProperties* p, int ACol, int ARow) {
  TFont font;
  TBrush brush;
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool ww = FWordWrapDefault;
  TCellGradientDirection gd = GradientVertical;
  GetDefaultProps(ACol, ARow, &font, &brush, colorTo, mirror, mirrorTo, ha, va, ww, gd);
  p->CalcType = acNONE;
  p->Alignment = ha;
  p->VAlignment = va;
  p->WordWrap = ww;
  p->FontName = font.GetName();
  p->FontSize = font.GetSize();
  p->FontStyle = font.GetStyle();
  p->FontColor = font.GetColor();
  p->BrushColor = brush.GetColor();
  p->BrushColorTo = colorTo;
  p->GradientDirection = gd;
}

// Stores the level in the cheapest form: an existing object takes it, otherwise a row mark of
// level + 1 does, and only when no mark can be set is an object created.
void TBaseGrid::SetRowNodeLevel(int ARow, int Level) {
  if (TCellProperties* p = Props(0, ARow)) {
    p->NodeLevel = Level;
    return;
  }
  // Level + 1 must fit and be above 0; a row the store gives no handle keeps an object.
  if (Level >= 0 && Level < INT_MAX && SetRowMark(ARow, Level + 1)) {
    // No constructor runs for a mark, so the grid is told here what the constructor would have
    // told it. The clearing code must not take the grid for one without properties.
    NoteCellPropertiesCreated(0);
    return;
  }
  GetCellProperties(0, ARow)->NodeLevel = Level;
}

// Builds the object a level mark stands for without putting it in the grid's slot; the caller owns
// it. With Owned false it has no grid behind it, so it neither registers itself nor repaints.
std::unique_ptr<TCellProperties> TBaseGrid::LevelProperties(int ARow, int Level, bool Owned) {
  auto p = std::make_unique<TCellProperties>(Owned ? this : nullptr, 0, ARow);
  p->WordWrap = FWordWrapDefault;
  p->NodeLevel = Level;
  InitCellProperties(p.get(), 0, ARow);
  return p;
}

void TBaseGrid::GiveMarkedLevelsObjects() {
  if (!HasRowMarks()) return;
  for (int r = 0; r < RowCount(); ++r)
    GiveMarkedLevelObject(0, r);
}

// Raises the level by one without creating an object where a mark will do. A row with no mark
// counts as level 0, so it goes to level 1, stored as mark 2; a row with mark 3 (level 2) goes to
// mark 4 (level 3).
void TBaseGrid::IncRowNodeLevel(int ARow) {
  if (TCellProperties* p = Props(0, ARow)) {
    p->NodeLevel++;
    return;
  }
  const int mark = RowMark(ARow);
  // A mark already at INT_MAX cannot be raised, so it falls through to the object below.
  if (mark < INT_MAX && SetRowMark(ARow, mark > 0 ? mark + 1 : 2)) {
    NoteCellPropertiesCreated(0);
    return;
  }
  GetCellProperties(0, ARow)->NodeLevel++;
}


// The position is unused, so every cell starts with the same values: the grid's font and colour,
// left and top alignment, no gradient end colour and the grid's word wrap default.
void TBaseGrid::GetDefaultProps(int, int, TFont* AFont, TBrush* ABrush, TColor& ColorTo, TColor& MirrorColor,
                                TColor& MirrorColorTo, TAlignment& HAlign, TVAlignment& VAlign, bool& WW,
                                TCellGradientDirection& GD) {
  AFont->Assign(Font());
  ABrush->SetColor(Color());
  ColorTo = MirrorColor = MirrorColorTo = clNone;
  HAlign = taLeftJustify;
  VAlign = vtaTop;
  WW = FWordWrapDefault;
  GD = GradientVertical;
}

// Replaces the slot's object and deletes the old one, whatever its class. The new object then
// belongs to the slot.
void TBaseGrid::SetCellProperties(int ACol, int ARow, TCellProperties* Value) {
  TObject* old = Objects(ACol, ARow);
  // Without this test, setting the same object again would delete the one still in the slot.
  if (old == Value) return;
  SetObjects(ACol, ARow, Value);
  delete old;
  if (Value) NoteCellPropertiesCreated(ACol);  // a properties object made for another grid
}

TObject* TBaseGrid::GetObjectEx(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p ? p->CellObject : nullptr;
}

// The grid's own slot is taken by the properties, so the program's object is kept inside them.
// Setting one creates the properties, even when Value is null.
void TBaseGrid::SetObjectEx(int ACol, int ARow, TObject* Value) { GetCellProperties(ACol, ARow)->CellObject = Value; }

TObject* TBaseGrid::GetGraphicObjectEx(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p ? p->GraphicObject : nullptr;
}

// A covered cell shows the graphic of its base. Null when either cell has no properties or no
// graphic.
TObject* TBaseGrid::BaseGraphicObject(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p) return nullptr;
  const TPoint b = p->GetBaseCell(ACol, ARow);
  if (b.X == ACol && b.Y == ARow) return p->GraphicObject;
  return GetGraphicObjectEx(b.X, b.Y);
}

void TBaseGrid::SetGraphicObjectEx(int ACol, int ARow, TObject* Value) {
  // Going on would create properties for a grid that is being taken down.
  if (FDestroyingGrid || ComponentState().Contains(csDestroying)) return;
  GetCellProperties(ACol, ARow)->GraphicObject = Value;
}

// Only properties objects are the grid's own; anything else put in the slot is left to
// whoever put it there.
void TBaseGrid::FreeProps(int ACol, int ARow) {
  TObject* o = Objects(ACol, ARow);
  if (!o) {
    if (ACol == 0 && HasRowMarks()) SetRowMark(ARow, 0);  // properties held as a level mark
    return;
  }
  // The slot is emptied before the delete, so that it never points at a freed object.
  SetObjects(ACol, ARow, nullptr);
  if (dynamic_cast<TCellProperties*>(o)) delete o;
}

void TBaseGrid::FreeOwnGraphic(TCellProperties* P) {
  // The class name must match exactly. Graphics of any other class, descendants with their own
  // name included, stay with whoever made them.
  if (P->GraphicObject && std::string(P->GraphicObject->ClassName()) == "TCellGraphic") {
    delete P->GraphicObject;
    P->GraphicObject = nullptr;
  }
}

void TBaseGrid::ClearPropCell(int ACol, int ARow) {
  // The cell's graphic (a node, a check box, ...) goes with its properties, as in ClearPropRect.
  if (TCellProperties* p = Props(ACol, ARow)) FreeOwnGraphic(p);
  FreeProps(ACol, ARow);
}

// Frees properties, their own graphics and level marks in the rectangle, both corners included.
// Text is left alone, and so are merged areas that reach outside: call SplitCells first if the
// cells beyond must not keep their spans.
void TBaseGrid::ClearPropRect(int ACol1, int ARow1, int ACol2, int ARow2) {
  if (!FPropsCreated) return;
  // Rows past those that hold objects have no properties: a grid shrunk by many rows
  // spares a look-up for each of their cells.
  ARow2 = int(std::min<std::int64_t>(ARow2, ObjectRowEnd() - 1));
  // Worked out once, so that grids without marks, or rectangles that miss column 0, spend nothing
  // on them in the loop.
  const bool marks = ACol1 <= 0 && ACol2 >= 0 && HasRowMarks();
  for (int r = ARow1; r <= ARow2; ++r)
    for (int c = ACol1; c <= ACol2; ++c) {
      TCellProperties* p = Props(c, r);
      if (!p) {
        if (c == 0 && marks) SetRowMark(r, 0);  // properties held as a level mark
        continue;
      }
      // The graphic goes first, because FreeProps deletes the object that points to it.
      FreeOwnGraphic(p);
      FreeProps(c, r);
    }
}

void TBaseGrid::ClearPropRow(int ARow) { ClearPropRect(0, ARow, ColCount() - 1, ARow); }

void TBaseGrid::ClearProps() { ClearPropRect(0, 0, ColCount() - 1, RowCount() - 1); }

void TBaseGrid::NilCell(int ACol, int ARow) {
  SetCellEx(ACol, ARow, "");
  SetObjects(ACol, ARow, nullptr);
}

// Detaches the objects without freeing them; they must be held elsewhere, or freed by the caller
// beforehand. Detaching comes before clearing the text, since with its properties in place a
// covered cell would pass the empty text on to its base.
void TBaseGrid::NilRow(int ARow) {
  for (int c = 0; c < ColCount(); ++c) {
    SetObjects(c, ARow, nullptr);
    SetCellEx(c, ARow, "");
  }
}

// Detaches before clearing the text, for the same reason as NilRow.
void TBaseGrid::NilCol(int ACol) {
  for (int r = 0; r < RowCount(); ++r) {
    SetObjects(ACol, r, nullptr);
    SetCellEx(ACol, r, "");
  }
}

void TBaseGrid::CopyRows(int ToRow, int FromRow) {
  // Both rows share the objects: a node level kept as a mark becomes an object first, to
  // be shared as well.
  if (ColCount() > 0) GiveMarkedLevelObject(0, FromRow);
  for (int c = 0; c < ColCount(); ++c) {
    SetCellEx(c, ToRow, GetCellEx(c, FromRow));
    SetObjects(c, ToRow, Objects(c, FromRow));
  }
}

void TBaseGrid::CopyCols(int ToCol, int FromCol) {
  // Both columns share the objects: levels column 0 keeps as marks become objects first,
  // to be shared as well.
  if (FromCol == 0 && ToCol != 0) GiveMarkedLevelsObjects();
  SetCols(ToCol, Cols(FromCol));
}

// ---------------------------------------------------------------------------------------
// Published setters.
void TBaseGrid::SetActiveRowShow(bool Value) {
  if (FActiveRowShow == Value) return;
  FActiveRowShow = Value;
  Invalidate();
}
void TBaseGrid::SetActiveRowColor(TColor Value) {
  if (FActiveRowColor == Value) return;
  FActiveRowColor = Value;
  Invalidate();
}
void TBaseGrid::SetGridLineWidth(int Value) {
  // A negative width is none, as the framework's grid takes it.
  FOwnGridLineWidth = std::clamp(Value, 0, kMaxCoordinate);
  Invalidate();
}
void TBaseGrid::SetGridLineColor(TColor Value) {
  FGridLineColor = Value;
  Invalidate();
}
void TBaseGrid::SetGridFixedLineColor(TColor Value) {
  FGridFixedLineColor = Value;
  Invalidate();
}
void TBaseGrid::SetSelectionStyle(TGridSelectionStyle Value) {
  FSelectionStyle = Value;
  Invalidate();
}

// ---------------------------------------------------------------------------------------
// Geometry.
TRect TBaseGrid::GetCellRect(int ACol, int ARow) {
  auto axis = [](int Index, int Fixed, int First, auto Extent) {
    int pos = 0;
    if (Index < Fixed) {
      for (int i = 0; i < Index; ++i) pos += Extent(i);
    } else {
      for (int i = 0; i < Fixed; ++i) pos += Extent(i);
      if (Index >= First)
        for (int i = First; i < Index; ++i) pos += Extent(i);
      else
        for (int i = Index; i < First; ++i) pos -= Extent(i);
    }
    return pos;
  };
  int x = axis(ACol, FixedCols(), LeftCol(), [this](int i) { return ColWidths(i); });
  int y = axis(ARow, FixedRows(), TopRow(), [this](int i) { return RowHeights(i); });
  return TRect{x, y, x + ColWidths(ACol), y + RowHeights(ARow)};
}

// For any cell of a merged area this is the rectangle of the whole area, so repainting one covered
// cell repaints all of it.
TRect TBaseGrid::CellRect(int ACol, int ARow) {
  if (IsMergedCell(ACol, ARow)) {
    TPoint b = BaseCell(ACol, ARow);
    TPoint s = CellSpan(ACol, ARow);
    TRect r1 = GetCellRect(b.X, b.Y);
    // Spans count the cells beyond the base: base (2,3) with spans 1 and 2 ends at cell (3,5),
    // whose right and bottom edges close the area.
    TRect r2 = GetCellRect(b.X + s.X, b.Y + s.Y);
    return TRect{r1.Left, r1.Top, r2.Right, r2.Bottom};
  }
  TCellProperties* p = Props(ACol, ARow);
  if (p && p->Control) return GetCellRect(ACol, ARow);
  TRect r = TCustomGrid::CellRect(ACol, ARow);
  // Right and bottom are set again from the full column width and row height, whatever the
  // framework's rectangle gave for them.
  r.Right = r.Left + ColWidths(ACol);
  r.Bottom = r.Top + RowHeights(ARow);
  return r;
}

TPoint TBaseGrid::CellSize(int ACol, int ARow) {
  TRect r = CellRect(ACol, ARow);
  if (IsMergedCell(ACol, ARow)) return TPoint{r.Right - r.Left, r.Bottom - r.Top};
  return TPoint{ColWidths(ACol), RowHeights(ARow)};
}

void TBaseGrid::RepaintCell(int ACol, int ARow) {
  // Without this test, asking for Handle could create the window just to repaint it.
  if (!HandleAllocated()) return;
  TRect r = CellRect(ACol, ARow);
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  ::InvalidateRect(Handle(), &rc, FALSE);
}

int TBaseGrid::FixedColsWidth() {
  int w = 0;
  for (int i = 0; i < FixedCols(); ++i) w += ColWidths(i);
  return w;
}

int TBaseGrid::FixedRowsHeight() {
  int h = 0;
  for (int i = 0; i < FixedRows(); ++i) h += RowHeights(i);
  return h;
}

// A merged area counts as selected when the current cell is anywhere inside it, even if the cell
// asked about is outside the selection rectangle.
bool TBaseGrid::IsSelected(int ACol, int ARow) {
  TGridRect s = Selection();
  if (ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom) return true;
  if (!IsMergedCell(ACol, ARow)) return false;
  TGridRect area = FullCell(ACol, ARow);
  return Col() >= area.Left && Col() <= area.Right && Row() >= area.Top && Row() <= area.Bottom;
}

bool TBaseGrid::SelectCell(int ACol, int ARow) {
  // The cell being left is invalidated before the framework's call, and the new one after it,
  // whether or not the selection was accepted.
  RepaintCell(Col(), Row());
  bool ok = TStringGrid::SelectCell(ACol, ARow);
  RepaintCell(ACol, ARow);
  return ok;
}

void TBaseGrid::ChangeScale(int M, int D) {
  TStringGrid::ChangeScale(M, D);
  // Rounds to the nearest pixel: 22 scaled by 120/96 gives (2640 + 48) / 96 = 28. The product is
  // taken in 64 bits so that it cannot overflow.
  if (M != D && D != 0) SetDefaultRowHeight(static_cast<int>((static_cast<long long>(DefaultRowHeight()) * M + D / 2) / D));
}

// ---------------------------------------------------------------------------------------
// Merged cells.
TPoint TBaseGrid::BaseCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetBaseCell(ACol, ARow) : TPoint{ACol, ARow};
}

// A cell without properties counts as a base cell, as does one that SplitCells has released, so
// true does not mean that the cell is merged.
bool TBaseGrid::IsBaseCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return !p || p->IsBaseCell;
}

bool TBaseGrid::IsBaseCellEx(int ACol, int ARow, int& BaseCol, int& BaseRow) const {
  TPoint b = BaseCell(ACol, ARow);
  BaseCol = b.X;
  BaseRow = b.Y;
  return IsBaseCell(ACol, ARow);
}

// True for the base and for covered cells alike, since each has a positive span or offset on at
// least one axis. An area of one cell has zeros on both and is not counted as merged.
bool TBaseGrid::IsMergedCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p && (p->CellSpanX > 0 || p->CellSpanY > 0);
}

bool TBaseGrid::IsMergedNonBaseCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p && (p->CellSpanX >= 1 || p->CellSpanY >= 1) && !p->IsBaseCell;
}

// Asks the base cell, because a covered cell's own number is an offset: right below the base it is
// 0, even when the area is several columns wide.
bool TBaseGrid::IsXMergedCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p) return false;
  TPoint b = p->GetBaseCell(ACol, ARow);
  TCellProperties* bp = Props(b.X, b.Y);
  return bp && bp->CellSpanX > 0;
}

bool TBaseGrid::IsYMergedCell(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p) return false;
  TPoint b = p->GetBaseCell(ACol, ARow);
  TCellProperties* bp = Props(b.X, b.Y);
  return bp && bp->CellSpanY > 0;
}

// The extra columns and rows of the area the cell belongs to, read from its base; {0, 0} when it
// is not merged. Two columns by three rows give {1, 2}.
TPoint TBaseGrid::CellSpan(int ACol, int ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return TPoint{0, 0};
  TPoint b = p->GetBaseCell(ACol, ARow);
  TCellProperties* bp = Props(b.X, b.Y);
  if (!bp || bp->CellSpanX < 0 || bp->CellSpanY < 0) return TPoint{0, 0};
  return TPoint{bp->CellSpanX, bp->CellSpanY};
}

// How many cells of the area lie to the right of and below this one. With base (2,3) and span {2,
// 1}, cell (3,3) gives {1, 1}.
TPoint TBaseGrid::CellExt(int ACol, int ARow) const {
  TPoint s = CellSpan(ACol, ARow);
  if (s.X == 0 && s.Y == 0) return TPoint{0, 0};
  TPoint b = BaseCell(ACol, ARow);
  return TPoint{b.X + s.X - ACol, b.Y + s.Y - ARow};
}

TGridRect TBaseGrid::FullCell(int ACol, int ARow) const {
  TPoint b = BaseCell(ACol, ARow);
  TPoint s = CellSpan(ACol, ARow);
  return TGridRect{b.X, b.Y, b.X + s.X, b.Y + s.Y};
}

// Writes the rule the other methods read: the base holds the extra columns and rows, each covered
// cell its offset from the base. Merging 2 by 3 cells at (2,3) gives the base 1 and 2, and cell
// (3,5) also 1 and 2, but as offsets. Only IsBaseCell tells the two meanings apart.
void TBaseGrid::MergeCells(int ACol, int ARow, int NCols, int NRows) {
  if (NCols < 1 || NRows < 1) return;
  // Areas that overlap the rectangle are split first, so that no cell keeps an offset
  // into an area that no longer exists.
  for (int c = ACol; c < ACol + NCols; ++c)
    for (int r = ARow; r < ARow + NRows; ++r)
      if (IsMergedCell(c, r)) SplitCells(c, r);
  // Counted after the overlapping areas are split, each of which has taken itself off the count.
  ++FMergeCount;
  for (int c = ACol; c < ACol + NCols; ++c)
    for (int r = ARow; r < ARow + NRows; ++r) {
      TCellProperties* p = GetCellProperties(c, r);
      p->IsBaseCell = c == ACol && r == ARow;
      if (p->IsBaseCell) {
        p->CellSpanX = NCols - 1;
        p->CellSpanY = NRows - 1;
      } else {
        p->CellSpanX = c - ACol;
        p->CellSpanY = r - ARow;
      }
    }
  for (int c = ACol; c < ACol + NCols; ++c)
    for (int r = ARow; r < ARow + NRows; ++r) RepaintCell(c, r);
}

// May be called with any cell of the area. Properties objects stay in place with their look; only
// the merge fields are reset.
void TBaseGrid::SplitCells(int ACol, int ARow) {
  TCellProperties* p = Props(ACol, ARow);
  if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return;  // not merged: nothing to split
  TPoint b = p->GetBaseCell(ACol, ARow);
  TCellProperties* bp = Props(b.X, b.Y);
  if (!bp || bp->CellSpanX < 0 || bp->CellSpanY < 0) return;
  // Copied out first, because the loop resets the base cell's spans on its very first step.
  int sx = bp->CellSpanX, sy = bp->CellSpanY;
  for (int c = b.X; c <= b.X + sx; ++c)
    for (int r = b.Y; r <= b.Y + sy; ++r)
      if (TCellProperties* q = Props(c, r)) {
        q->IsBaseCell = true;
        q->CellSpanX = -1;
        q->CellSpanY = -1;
      }
  // Repainted only once all cells are released, so that each call invalidates the cell's own
  // rectangle.
  for (int c = b.X; c <= b.X + sx; ++c)
    for (int r = b.Y; r <= b.Y + sy; ++r) RepaintCell(c, r);
  if (FMergeCount > 0) --FMergeCount;
}

// The smallest number of extra rows among the vertically merged cells of the row. RowCount stands
// for none, a value no real span reaches.
int TBaseGrid::MinRowSpan(int ARow) const {
  int best = -1;
  for (int c = 0; c < ColCount(); ++c) {
    int s = CellSpan(c, ARow).Y;
    if (s > 0 && (best < 0 || s < best)) best = s;
  }
  return best < 0 ? RowCount() : best;
}

int TBaseGrid::MaxRowSpan(int ARow) const {
  int best = 0;
  for (int c = 0; c < ColCount(); ++c) best = std::max(best, CellSpan(c, ARow).Y);
  return best;
}

// True when the two rows share at least one column merged vertically in both, and in each such
// column both cells have the same base row. Columns merged in only one of the rows are ignored.
bool TBaseGrid::RowSpanIdentical(int ARow1, int ARow2) const {
  bool any = false;
  for (int c = 0; c < ColCount(); ++c) {
    if (CellSpan(c, ARow1).Y > 0 && CellSpan(c, ARow2).Y > 0) {
      any = true;
      if (BaseCell(c, ARow1).Y != BaseCell(c, ARow2).Y) return false;
    }
  }
  return any;
}

// Stricter than RowSpanIdentical: a row merged across in one column but not in the other makes the
// answer false.
bool TBaseGrid::ColSpanIdentical(int ACol1, int ACol2) const {
  bool any = false;
  for (int r = 0; r < RowCount(); ++r) {
    int s1 = CellSpan(ACol1, r).X, s2 = CellSpan(ACol2, r).X;
    if (s1 > 0 && s2 > 0) {
      any = true;
      if (BaseCell(ACol1, r).X != BaseCell(ACol2, r).X) return false;
    } else if (s1 != s2) {
      return false;
    }
  }
  return any;
}

void TBaseGrid::SelectBaseCell() {
  if (!Props(Col(), Row())) return;
  // Taken once before moving, since SetCol changes the current cell the row would otherwise be
  // looked up from.
  TPoint b = BaseCell(Col(), Row());
  if (b.X != Col()) SetCol(b.X);
  if (b.Y != Row()) SetRow(b.Y);
}

void TBaseGrid::RepaintFixedMergedCols() {
  if (FixedRows() <= 0) return;
  // LeftCol + VisibleColCount is one past the fully visible columns, so a column cut off at the
  // edge is included; the minimum keeps it inside the grid.
  int last = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
  for (int r = 0; r < FixedRows(); ++r)
    for (int c = LeftCol(); c <= last; ++c)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::RepaintFixedMergedRows() {
  if (FixedCols() <= 0) return;
  int last = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
  for (int c = 0; c < FixedCols(); ++c)
    for (int r = TopRow(); r <= last; ++r)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
}

void TBaseGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  RepaintFixedMergedRows();
  RepaintFixedMergedCols();
}

// Keys over merged areas: the current cell is put at the area's edge first, so that the
// framework's one step leaves the area. The cell never leaves the grid.
void TBaseGrid::KeyDown(WORD& Key, TShiftState Shift) {
  // On the last page with the footer shown, the current cell goes to the row above the last one
  // before the framework handles the key. With 20 rows, one fixed, TopRow 10 and 10 visible rows,
  // 10 + 10 - 1 + 1 = 20 holds and the row becomes 18.
  if (Key == VK_NEXT && FFloatingFooterShown && RowCount() > 1 &&
      RowCount() == VisibleRowCount() + TopRow() - FixedRows() + 1) {
    FCurrent.Y = std::max(FixedRows(), RowCount() - 2);
    FAnchor = FCurrent;
  }
  if (TCellProperties* p = Props(Col(), Row())) {
    TPoint b = p->GetBaseCell(Col(), Row());
    TCellProperties* bp = Props(b.X, b.Y);
    // Unmerged cells carry -1, which is raised to 0 here, so the right and down cases leave such a
    // cell where it is.
    TPoint s = bp ? TPoint{std::max(0, bp->CellSpanX), std::max(0, bp->CellSpanY)} : TPoint{0, 0};
    TGridCoord to = FCurrent;
    switch (Key) {
      case VK_LEFT:
        if (b.X < Col() && Col() > FixedCols() && b.X > 0) to.X = std::max(FixedCols(), b.X - s.X);
        break;
      case VK_UP:
        if (b.Y < Row() && Row() > FixedRows() && b.Y > 0) to.Y = std::max(FixedRows(), b.Y - 1);
        break;
      case VK_RIGHT:
        // With base column 2 and one span of 2, the area ends at column 4: the current cell is put
        // there and the framework's step leads to column 5.
        if (b.X + s.X >= Col() && Col() < ColCount() - 1 && b.X < ColCount() - 1 && b.X + s.X < ColCount())
          to.X = b.X + s.X;
        break;
      case VK_DOWN:
        if (b.Y + s.Y >= Row() && Row() < RowCount() - 1 && b.Y < RowCount() - 1)
          to.Y = std::min(RowCount() - 1, b.Y + s.Y);
        break;
      default: break;
    }
    if (!(to == FCurrent)) {
      // Written directly, without SetCol, so this move is not a selection of its own. The anchor
      // follows, or the selection would stretch from the old cell.
      FCurrent = to;
      FAnchor = to;
    }
  }
  TStringGrid::KeyDown(Key, Shift);
  // The step may have landed on a covered cell of another area; the current cell then moves to
  // that area's base.
  SelectBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool r = TStringGrid::DoMouseWheelDown(Shift, MousePos);
  // With the footer shown, the view follows by one more row when the current row has run past it:
  // TopRow 5, 10 visible rows and current row 16 give 10 < 11, so TopRow becomes 6. The last row
  // is left out.
  if (FFloatingFooterShown && VisibleRowCount() < Row() - TopRow() && Row() < RowCount() - 1)
    SetTopRow(TopRow() + 1);
  SelectBaseCell();
  return r;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool r = TStringGrid::DoMouseWheelUp(Shift, MousePos);
  SelectBaseCell();
  return r;
}
