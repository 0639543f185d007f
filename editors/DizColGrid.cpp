// The multi-column drop-down's pop-up grid: initialisation from the drop-down, column and
// row sizing, cell painting, keys and mouse.
#include "editors/DizColGrid.h"

#include <algorithm>

#include "foundation/DizUtil.h"
#include "platform/gdi/Coordinates.h"
#include "platform/vcl/TypInfo.h"

namespace DizDropDown {

// Shows a drop-down's items as a grid in which row 0 is the header and row r is item r - 1.
// Initialize copies columns, colours and sizes from the drop-down, then fits the columns and after
// them the wrapped rows, whose heights depend on the final widths. Item texts are not copied:
// CellContent reads them from the drop-down for measuring and again for each paint. Enter or a
// mouse release on a data row raises OnSelect, while two flags tell the listener whether the row
// was confirmed or only reached with the wheel.
void TDizColGrid::Publish(TClassBuilder<TDizColGrid>& P) {
  using T = TDizColGrid;
  // Stored against how the grid is built (its own cell painting, flat and borderless, no
  // fixed column, whole-row selection), so the framework's defaults come back from a form.
  TGridOptions options{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect};
  P.Redeclare("DefaultDrawing", false)
      .Redeclare("BorderStyle", bsNone)
      .Redeclare("FixedCols", 0)
      .Redeclare("Options", options);
  P.Int("GridLineWidth", &T::GridLineWidthEx, &T::SetGridLineWidthEx, 1)
      .Int("LineColor", &T::LineColor, &T::LineColor, 0x808080)
      .Consts(ColorConsts())
      .Event("OnGetCellProp", &T::OnGetCellProp)
      .Event("OnGetCellText", &T::OnGetCellText);
}

// The values set here have to stay in step with the defaults declared in Publish, which decide
// what a form stores.
TDizColGrid::TDizColGrid(TComponent* AOwner)
    : TStringGrid(AOwner), FColumns(std::make_unique<TDropDownColumns>(this)), FHeaderFont(std::make_unique<TFont>()) {
  SetFixedCols(0);
  SetFixedRows(1);
  TGridOptions o = Options();
  o -= goRangeSelect;
  o -= goDrawFocusSelected;
  o += goHorzLine;
  o += goRowSelect;
  SetOptions(o);
  SetDefaultDrawing(false);
  SetBorderStyle(bsNone);
  // Every line is painted by the cell painter, in the width of the grid's own setting.
  TCustomGrid::SetGridLineWidth(0);
}

TDizColGrid::~TDizColGrid() = default;

void TDizColGrid::SetGridLineWidthEx(int Value) {
  // Taken as the framework takes its own: a negative width is none (the painter would
  // otherwise grow the text rectangle past the cell and draw with a negative pen).
  FLineWidth = std::clamp(Value, 0, kMaxCoordinate);
  TCustomGrid::SetGridLineWidth(0);
  // Needed because the framework's width was 0 already, so setting it again brings no repaint.
  Invalidate();
}

// Forgets the image list when it is destroyed, so no dangling pointer is left for the measuring
// code.
void TDizColGrid::Notification(TComponent* AComponent, TOperation Operation) {
  TStringGrid::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

// The notification moves along with the pointer: the old list stops reporting its destruction to
// this grid and the new one starts.
void TDizColGrid::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = Value;
  if (FImages) FImages->FreeNotification(this);
}

void TDizColGrid::Initialize(TDizMultiColumnDropDown* DropDown) {
  if (!DropDown) return;
  if (FDropDown != DropDown) FWidthCacheColumn.clear();  // widths of another list's items
  FDropDown = DropDown;
  // A fresh opening counts as unconfirmed until a key or mouse button is pressed in the grid.
  FConfirmed = false;
  FColumns->Assign(DropDown->Columns());
  int cols = FColumns->Count(), rows = DropDown->Items()->Count() + 1;
  // A grid needs at least one column, even when the drop-down defines none.
  SetColCount(std::max(cols, 1));
  SetRowCount(rows);
  // A header can be fixed only with a row below it. An empty list leaves a single row, so the
  // fixed row may have been lost and is restored once there are items.
  if (rows > 1 && FixedRows() != 1) SetFixedRows(1);
  for (int i = 0; i < cols; ++i) SetColWidths(i, FColumns->Items(i)->Width);
  LineColor = DropDown->LineColor;
  FixedLineColor = DropDown->FixedLineColor;
  HeaderColor = DropDown->HeaderColor;
  HeaderColorTo = DropDown->HeaderColorTo;
  HeaderHeight = DropDown->HeaderHeight;
  FHeaderFont->Assign(DropDown->HeaderFont());
  SetImages(DropDown->Images());
  SetDefaultRowHeight(DropDown->DropDownRowHeight);
  // Has to follow SetDefaultRowHeight, which resets the height of every row, the header's
  // included.
  SetRowHeights(0, HeaderHeight);
  TGridOptions o = Options();
  if (DropDown->ColumnSizing) o += goColSizing;
  else o -= goColSizing;
  SetOptions(o);
  AutoSizeColumns();
  DoWordWrap();
}

int TDizColGrid::GetDesiredWidth() {
  int w = 0;
  for (int i = 0; i < ColCount(); ++i) w += ColWidths(i);
  if (BorderStyle() == bsSingle) w += 2 * GetSystemMetrics(SM_CXBORDER);
  // The visible count leaves out the fixed header, hence the - 1: 20 items make 21 rows, and with
  // 8 of them visible, 8 < 20 adds the scroll bar's width.
  if (VisibleRowCount() < RowCount() - 1) w += GetSystemMetrics(SM_CXVSCROLL);
  return w;
}

// Gives an empty text and image -1 for the header, for a row past the items and for a missing
// drop-down. An item with fewer texts than there are columns gives an empty text, and only ctImage
// columns report an image.
void TDizColGrid::CellContent(int ACol, int ARow, std::string& Text, int& ImageIndex) const {
  Text.clear();
  ImageIndex = -1;
  if (!FDropDown || ARow < 1 || ARow - 1 >= FDropDown->Items()->Count()) return;
  TDropDownItem* item = FDropDown->Items()->Items(ARow - 1);
  if (ACol < FColumns->Count() && FColumns->Items(ACol)->ColumnType == ctImage) ImageIndex = item->ImageIndex;
  if (item->Text()->Count() > ACol) Text = item->Text()->Strings(ACol);
}

void TDizColGrid::AutoSizeColumns() {
  for (int i = 0; i < FColumns->Count(); ++i)
    if (FColumns->Items(i)->AutoSize) AutoSizeColumn(i);
}

// Sets the column to its widest data cell. Measuring uses the pop-up form's canvas, so nothing
// happens until the grid has been placed on that form.
void TDizColGrid::AutoSizeColumn(int Index) {
  if (!FDropDown || Index < 0 || Index >= FColumns->Count() || !FColumns->Items(Index)->AutoSize) return;
  TCustomForm* form = FDropDown->DropDownForm();
  if (!form || Parent() != form) return;
  TCanvas* c = form->Canvas();
  c->Font()->Assign(FColumns->Items(Index)->Font());
  TFont* f = c->Font();
  // Holds just the font properties compared for width; a change of colour, for instance, does not
  // discard the measurements.
  std::string fontKey = f->GetName() + "|" + std::to_string(f->GetHeight()) + "|" + std::to_string(f->GetStyle().Bits());
  if (FWidthCache.size() <= size_t(Index)) {
    FWidthCache.resize(size_t(Index) + 1);
    FWidthCacheFont.resize(size_t(Index) + 1);
    FWidthCacheColumn.resize(size_t(Index) + 1);
  }
  auto& cache = FWidthCache[size_t(Index)];
  TMeasuredColumn& measured = FWidthCacheColumn[size_t(Index)];
  // Widths taken in another font are useless, so both the single texts and the column's total are
  // dropped.
  if (FWidthCacheFont[size_t(Index)] != fontKey) {
    cache.clear();
    measured = TMeasuredColumn{};
    FWidthCacheFont[size_t(Index)] = fontKey;
  }
  // A text column's width follows from the items' texts alone (an image column also reads
  // each item's image index, which is no change of the items): when the same items are
  // unchanged since they were measured, the width stands.
  const TDropDownItems* items = FDropDown->Items();
  // While the items are inside an update the shortcut is neither used nor recorded.
  const bool texts = FColumns->Items(Index)->ColumnType != ctImage && items->UpdateCount() == 0;
  if (texts && measured.Items == items && measured.Generation == items->Generation()) {
    // The width has to be set again even when nothing changed, because Initialize has just
    // overwritten it with the drop-down's own column width.
    FColumns->Items(Index)->Width = measured.Width;
    if (Index < ColCount()) SetColWidths(Index, measured.Width);
    return;
  }
  // The cache is indexed by grid row, so slot 0 goes unused. The header text does not count
  // towards the width, and a list without items gives 0.
  cache.resize(size_t(std::max(RowCount(), 1)));
  int width = 0;
  std::string text;
  int image = -1;
  for (int r = 1; r < RowCount(); ++r) {
    CellContent(Index, r, text, image);
    // Image and text each bring their own margin: a 16-pixel image with a 50-pixel text needs 20 +
    // 56 = 76.
    int w = image >= 0 && FImages ? FImages->GetWidth() + 4 : 0;
    if (!text.empty()) {
      TMeasured& m = cache[size_t(r)];
      // A new slot holds an empty text and can't match here, so it is measured; later only a row
      // whose text differs is measured again.
      if (m.Text != text) {
        m.Text = text;
        m.Width = c->TextWidth(text);
      }
      w += m.Width + 6;
    }
    width = std::max(width, w);
  }
  // For an image column or an open update a blank entry is stored. Its null Items matches no
  // collection, so the next call measures again.
  measured = texts ? TMeasuredColumn{items, items->Generation(), width} : TMeasuredColumn{};
  FColumns->Items(Index)->Width = width;
  if (Index < ColCount()) SetColWidths(Index, width);
}

// Does nothing unless some column wraps, leaving the rows at the drop-down's height. Otherwise
// each data row gets the height of its tallest wrapping cell plus 6, and at least 24: a text 45
// high makes a row of 51.
void TDizColGrid::DoWordWrap() {
  if (!FDropDown) return;
  bool any = false;
  for (int i = 0; i < FColumns->Count(); ++i) any = any || FColumns->Items(i)->Wordwrap;
  TCustomForm* form = FDropDown->DropDownForm();
  if (!any || !form || Parent() != form) return;
  TCanvas* c = form->Canvas();
  std::string text;
  int image = -1;
  for (int r = 1; r < RowCount(); ++r) {
    int h = 24;
    for (int i = 0; i < FColumns->Count() && i < ColCount(); ++i) {
      TDropDownColumn* col = FColumns->Items(i);
      if (!col->Wordwrap) continue;
      CellContent(i, r, text, image);
      if (image >= 0 && FImages) h = std::max(h, FImages->GetHeight() + 6);
      if (!text.empty()) {
        c->Font()->Assign(col->Font());
        TRect R{0, 0, ColWidths(i), 0};
        std::string s = text;
        // tfCalcRect draws nothing; it extends R downwards from the column's width to the height
        // the broken text needs.
        c->TextRect(R, s, TTextFormat{tfCalcRect, tfWordBreak, tfEditControl, tfNoPrefix});
        h = std::max(h, R.Height() + 6);
      }
    }
    SetRowHeights(r, h);
  }
}

void TDizColGrid::SelectionChanged() {
  if (OnSelect) OnSelect(this);
}

// Paints in a fixed order: background, lines, image, text. A drop-down with OnDropDownDrawItem
// takes over the whole cell, header included, and none of this runs.
void TDizColGrid::DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas* C = Canvas();
  if (FDropDown && FDropDown->OnDropDownDrawItem) {
    FDropDown->OnDropDownDrawItem(FDropDown, ACol, ARow, C, ARect);
    return;
  }
  // Tells the selection painter which piece of the row this cell is, so that neighbouring cells
  // can join into one bar; a single column gets the full shape.
  int part = ColCount() == 1 ? gpFull : ACol == 0 ? gpLeft : ACol == ColCount() - 1 ? gpRight : gpMiddle;
  TRect R{ARect.Left, ARect.Top, ARect.Left + ColWidths(ACol), ARect.Top + RowHeights(ARow)};
  std::string text = Cells(ACol, ARow);
  int image = -1;
  TColor bg = Color();
  TAlignment align = taLeftJustify;
  bool wrap = false, ellipsis = false;
  TFont* font = FHeaderFont.get();
  TDropDownColumn* col = ACol < FColumns->Count() ? FColumns->Items(ACol) : nullptr;
  if (col) {
    bg = col->Color, align = col->Alignment, wrap = col->Wordwrap, ellipsis = col->Ellipsis, font = col->Font();
    if (ARow >= 1 && FDropDown && ARow - 1 < FDropDown->Items()->Count()) {
      std::string t;
      CellContent(ACol, ARow, t, image);
      // The grid's own cell text stays in place when the item has no text for this column.
      if (FDropDown->Items()->Items(ARow - 1)->Text()->Count() > ACol) text = t;
    }
  }
  // The handler sees the text last and can replace it for a data cell; a header takes its text
  // from the column further down.
  if (FDropDown && FDropDown->OnDropDownGetItemText) FDropDown->OnDropDownGetItemText(FDropDown, ACol, ARow, text);
  bool header = ARow < FixedRows();
  // Comparing with the current row marks every cell of it, even where the grid passes no selected
  // state.
  bool selected = !header && (AState.Contains(gdSelected) || ARow == Row());
  if (!header) {
    if (!selected) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(bg);
      // The pen takes the background colour, so Rectangle fills the cell without a visible
      // outline.
      C->Pen()->SetColor(bg);
      C->Pen()->SetWidth(1);
      C->Rectangle(R);
    } else if (FDropDown) {
      FDropDown->DrawSelectionBackground(C, R, bg, part);
    } else {
      C->Brush()->SetColor(clHighlight);
      C->FillRect(R);
    }
  } else {
    text = col ? col->Header : std::string();
    image = -1;
    // clNone for either colour means a flat header instead of a gradient.
    if (HeaderColor == clNone || HeaderColorTo == clNone) {
      C->Brush()->SetStyle(bsSolid);
      C->Brush()->SetColor(HeaderColor);
      C->FillRect(R);
    } else if (FDropDown) {
      FDropDown->DrawGradientBackground(C, HeaderColor, HeaderColorTo, 80, R, gdVertical);
    } else {
      DizDropDown::DrawGradient(C, HeaderColor, HeaderColorTo, 80, R, false);
    }
  }
  // Lines: the bottom and right edges of the cell, drawn inside it.
  int h = 1;
  bool lines = true;
  if (!header) {
    // A line width of 0 turns off the lines of data cells only; the header keeps its one-pixel
    // lines.
    lines = FLineWidth > 0;
    if (lines) {
      C->Pen()->SetColor(LineColor);
      C->Pen()->SetWidth(FLineWidth);
    }
    // A wide pen is centred on its path, so the line is moved in by half its width: at width 3, h
    // is 2 and the line covers the last three pixels of the cell.
    h = (FLineWidth + 1) / 2;
  } else {
    C->Pen()->SetColor(FixedLineColor);
    C->Pen()->SetWidth(1);
  }
  TGridOptions o = Options();
  if (lines && o.Contains(header ? goFixedHorzLine : goHorzLine)) {
    C->MoveTo(R.Left - h + 1, R.Bottom - h);
    C->LineTo(R.Right - h + 1, R.Bottom - h);
  }
  if (lines && o.Contains(header ? goFixedVertLine : goVertLine)) {
    int x = R.Right - h;
    C->MoveTo(x, R.Bottom - h);
    C->LineTo(x, R.Top - h);
  }
  C->Pen()->SetWidth(1);
  // Keeps image and text clear of the lines on all four sides.
  R = TRect{R.Left + FLineWidth, R.Top + FLineWidth, R.Right - FLineWidth, R.Bottom - FLineWidth};
  TRect T = R;
  TCustomImageList* images = FDropDown ? FDropDown->Images() : nullptr;
  if (images && image >= 0) {
    int ih = images->GetHeight();
    // Centres the image vertically, a 16-pixel one in 24 pixels starting 4 down; one as tall as
    // the space or taller starts at its top.
    images->Draw(C, R.Left + 2, ih < R.Height() ? R.Top + (R.Height() - ih) / 2 : R.Top, image, true);
    T.Left = R.Left + images->GetWidth() + 4;
  } else {
    T.Left = R.Left + 2;
  }
  if (text.empty()) return;
  // With a clear brush the text leaves the background painted above intact; the solid style is
  // restored afterwards.
  C->Brush()->SetStyle(bsClear);
  C->Font()->Assign(header ? FHeaderFont.get() : font);
  // Has to come after the Assign, which would bring back the column font's own colour.
  if (selected && FDropDown) C->Font()->SetColor(FDropDown->SelectionTextColor);
  TTextFormat f{tfExpandTabs, tfNoPrefix, tfVerticalCenter};
  // Vertical centring works for single-line text only, so wrapped text starts at the top of its
  // rectangle.
  if (wrap) f += tfWordBreak, f += tfEditControl;
  else f += tfSingleLine;
  f += align == taRightJustify ? tfRight : align == taCenter ? tfCenter : tfLeft;
  if (ellipsis) f += tfEndEllipsis;
  C->TextRect(T, text, f);
  C->Brush()->SetStyle(bsSolid);
}

void TDizColGrid::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // Claims the arrow keys and Tab, which a dialog would otherwise use to move the focus.
    Message.Result = DLGC_WANTARROWS | DLGC_WANTTAB;
    return;
  }
  // Tab reaches the grid because of the answer above and is dropped here, so it doesn't move the
  // selection.
  if (Message.Msg == WM_KEYDOWN && Message.WParam == VK_TAB) return;
  TStringGrid::WndProc(Message);
}

void TDizColGrid::KeyDown(WORD& Key, TShiftState Shift) {
  // Set before the base handles the key, so code that runs on the resulting row change already
  // sees a confirmed selection.
  FConfirmed = true;
  if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) {
    // Alt with Up or Down is meant for the drop-down itself, so it is passed on and the row stays
    // where it is.
    if (FDropDown && FDropDown->HandleAllocated()) SendMessage(FDropDown->Handle(), WM_KEYDOWN, Key, 0);
    return;
  }
  // Keeps the key code, since the base or an event handler may set Key to 0 before Enter is
  // tested.
  WORD k = Key;
  TStringGrid::KeyDown(Key, Shift);
  if (k == VK_RETURN) SelectionChanged();
}

void TDizColGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // As in KeyDown, the flag has to be set before the base moves the selection.
  FConfirmed = true;
  TStringGrid::MouseDown(Button, Shift, X, Y);
}

void TDizColGrid::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TStringGrid::MouseUp(Button, Shift, X, Y);
  int c = -1, r = -1;
  MouseToCell(X, Y, c, r);
  // A release outside the cells gives row -1 and one on the fixed header gives 0; neither reports
  // a choice.
  if (r >= FixedRows() && r < RowCount()) SelectionChanged();
}

// A wheel turn moves the row without confirming it. FWheelSelection is true only during the base
// call, so a listener can tell this move from a click; it is cleared on an exception too, or later
// moves would pass for wheel moves.
bool TDizColGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  FWheelSelection = true;
  FConfirmed = false;
  bool r = false;
  try {
    r = TStringGrid::DoMouseWheelDown(Shift, MousePos);
  } catch (...) {
    FWheelSelection = false;
    throw;
  }
  FWheelSelection = false;
  return r;
}

// Mirrors DoMouseWheelDown; the two have to treat the flags alike.
bool TDizColGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  FWheelSelection = true;
  FConfirmed = false;
  bool r = false;
  try {
    r = TStringGrid::DoMouseWheelUp(Shift, MousePos);
  } catch (...) {
    FWheelSelection = false;
    throw;
  }
  FWheelSelection = false;
  return r;
}

}  // namespace DizDropDown
