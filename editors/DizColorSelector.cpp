// The colour box palette and the hexagonal colour cube: layout, drawing, mouse and keys.
#include "editors/DizColorSelector.h"

#include <algorithm>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace DizDropDown {

// ---- boxes -------------------------------------------------------------------------------

TColorBoxItem::TColorBoxItem(TCollection* Collection) : TCollectionItem(nullptr) { SetCollection(Collection); }

void TColorBoxItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColorBoxItem*>(Source)) {
    SetColor(s->FColor);
    Enabled = s->Enabled;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TColorBoxItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed(false);
}

TColorBoxItems::TColorBoxItems(TPersistent* AOwner) : TCollection(ItemClassOf<TColorBoxItem>()), FOwner(AOwner) {}

// Gives back the default border colours, which SetItemColorStyle uses for every style but
// scCustom.
void TColorBoxAppearance::Reset() {
  BorderColor = DefaultBorderColor;
  OuterBorderColorHot = RGB(242, 148, 54);
  InnerBorderColorHot = RGB(255, 226, 148);
  OuterBorderColorSelected = 0x0000FF;
  InnerBorderColorSelected = RGB(255, 226, 148);
}

void TColorBoxAppearance::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColorBoxAppearance*>(Source)) {
    BorderColor = s->BorderColor;
    OuterBorderColorHot = s->OuterBorderColorHot;
    InnerBorderColorHot = s->InnerBorderColorHot;
    OuterBorderColorSelected = s->OuterBorderColorSelected;
    InnerBorderColorSelected = s->InnerBorderColorSelected;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- palette -----------------------------------------------------------------------------

TCustomColorSelector::TCustomColorSelector(TComponent* AOwner)
    : TDizCustomColorSelectorPanel(AOwner),
      FAppearance(std::make_unique<TColorBoxAppearance>()),
      FItems(std::make_unique<TColorBoxItems>(this)) {
  SetParentColor(true);
}

TCustomColorSelector::~TCustomColorSelector() = default;

void TCustomColorSelector::Loaded() {
  TDizCustomColorSelectorPanel::Loaded();
  // The positions are worked out here because the boxes and settings read from the form are
  // complete only at this point.
  UpdateRectAndSize();
  // A form may name the chosen colour before its boxes: the first box of that colour is
  // the chosen one (nothing is raised while loading).
  if (FItemIndex < 0 && FSelectedColor != clNone)
    for (int i = 0; i < Count(); ++i)
      if (FItems->Items(i)->Color() == FSelectedColor) {
        // Written directly, not through SetItemIndex, which would raise OnSelect.
        FItemIndex = i;
        break;
      }
}

// Replaces the boxes present with sixty defaults in six rows of ten. The positions are not worked
// out here; the picker calls UpdateRectAndSize afterwards.
void TCustomColorSelector::CreateDefaultColors() {
  static const unsigned char rgb[60][3] = {
      {255, 255, 255}, {0, 0, 0}, {238, 236, 225}, {31, 73, 125}, {79, 129, 189}, {192, 80, 77}, {155, 187, 89},
      {128, 100, 162}, {75, 172, 198}, {247, 150, 70},
      {242, 242, 242}, {127, 127, 127}, {221, 217, 195}, {198, 217, 140}, {219, 229, 241}, {242, 220, 219},
      {235, 241, 221}, {229, 224, 236}, {219, 238, 243}, {253, 234, 218},
      {216, 216, 216}, {89, 89, 89}, {196, 189, 151}, {141, 179, 226}, {184, 204, 228}, {229, 185, 183},
      {215, 227, 188}, {204, 193, 217}, {183, 221, 232}, {251, 213, 181},
      {191, 191, 191}, {63, 63, 63}, {147, 137, 83}, {84, 141, 212}, {149, 179, 215}, {217, 150, 148},
      {195, 214, 155}, {178, 162, 199}, {146, 205, 220}, {250, 192, 143},
      {165, 165, 165}, {38, 38, 38}, {73, 68, 41}, {23, 54, 93}, {54, 96, 146}, {149, 55, 52}, {118, 146, 60},
      {95, 73, 122}, {49, 133, 155}, {227, 108, 9},
      {127, 127, 127}, {12, 12, 12}, {29, 27, 16}, {15, 36, 62}, {36, 64, 97}, {99, 36, 35}, {79, 97, 40},
      {63, 49, 81}, {32, 88, 103}, {151, 72, 6}};
  FItems->BeginUpdate();
  FItems->Clear();
  for (int i = 0; i < 60; ++i) {
    TColorBoxItem* b = FItems->Add();
    b->SetColor(RGB(rgb[i][0], rgb[i][1], rgb[i][2]));
    int row = i / 10;
    // Row 0 stands apart, and rows 1 to 5 join into columns with a top, three middles and a
    // bottom: box 37 is in row 3 and so a middle. The rows are counted in tens, whatever FColumns
    // says.
    b->ColorBoxPos = row == 0 ? ipStandAlone : row == 1 ? ipTop : row == 5 ? ipBottom : ipMiddle;
  }
  FItems->EndUpdate();
}

TRect TCustomColorSelector::GetInnerRect() {
  TRect r = ClientRect();
  return TRect{r.Left + FMarginX, r.Top + FMarginY, r.Right - FMarginX, r.Bottom - FMarginY};
}

// Walks the boxes row by row, stores a rectangle for each, and sizes the panel around them.
// Drawing and hit testing read the stored rectangles, so this must run after a change to the
// number of boxes, their size, the columns or the gap.
void TCustomColorSelector::UpdateRectAndSize() {
  if (Count() == 0) {
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // The highlight is dropped, since another box may now lie under the mouse.
  FItemHot = -1;
  TSize s = GetItemSize();
  int w = s.cx, h = s.cy;
  // Only the left and top are used below, so the panel's present size has no influence on the new
  // one.
  TRect in = GetInnerRect();
  int x = in.Left, y = in.Top, col = 0, widest = 0;
  bool gap = false;
  for (int j = 0; j < Count(); ++j) {
    TColorBoxItem* b = FItems->Items(j);
    b->Rect = TRect{x, y, x + w, y + h};
    ++col;
    // The last box must not move on, or the size below would count a column or a row that does not
    // exist.
    if (j == Count() - 1) break;
    // One box that stands alone is enough to put a gap under its whole row; rows without one touch
    // the next, which joins their columns.
    if (b->ColorBoxPos == ipStandAlone) gap = true;
    if (col < FColumns) {
      x += w + FColumnGap;
    } else {
      widest = std::max(widest, x);
      x = in.Left;
      // With boxes of 13, a gap of 4 and a top margin of 5, the row after a standalone one starts
      // at 22, and the row after a joined one 13 further down, at 35.
      y += gap ? h + FColumnGap : h;
      col = 0;
      gap = false;
    }
  }
  // Takes in the last row, which left the loop before it was compared. With ten columns, a left
  // margin of 5 and the sizes above, the last box starts at 158 and the width is 158 + 13 + 5 + 1
  // = 177.
  widest = std::max(widest, x);
  SetBounds(Left(), Top(), widest + w + in.Left + 1, y + h + in.Top);
}

TRect TCustomColorSelector::GetItemRect(int Index) const {
  if (Index < 0 || Index >= Count()) return TRect{-1, -1, -1, -1};
  return FItems->Items(Index)->Rect;
}

// Right and bottom edges are outside the box, so a point on the line between two touching boxes
// belongs to one of them only. Disabled boxes are found too; callers check for that.
int TCustomColorSelector::ItemAtPos(int X, int Y) const {
  for (int i = 0; i < Count(); ++i) {
    const TRect& r = FItems->Items(i)->Rect;
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

void TCustomColorSelector::InvalidateItem(int Index) {
  // An index out of range is ignored, so callers can pass -1 for no box. Before the window exists
  // there is nothing to repaint.
  if (Index < 0 || Index >= Count() || !HandleAllocated()) return;
  RECT r = ToRECT(FItems->Items(Index)->Rect);
  InvalidateRect(Handle(), &r, TRUE);
}

// A disabled box is refused and the old choice stays. An index of -1 clears the choice without
// raising OnSelect and leaves FSelectedColor as it was. Choosing the same box again does raise it,
// so a click on the chosen box still closes the picker's pop-up.
void TCustomColorSelector::SetItemIndex(int Value) {
  if (Value >= 0 && Value < Count() && !FItems->Items(Value)->Enabled) return;
  if (FItemIndex >= 0 && FItemIndex != Value) InvalidateItem(FItemIndex);
  FItemIndex = Value;
  if (Value >= 0 && Value < Count()) {
    FSelectedColor = FItems->Items(Value)->Color();
    InvalidateItem(Value);
    if (OnSelect) OnSelect(this);
  }
}

// Repaints the box that loses the highlight and the one that gains it; -1 takes the highlight
// away.
void TCustomColorSelector::SetItemHot(int Value) {
  if (Value == FItemHot || (Value >= 0 && !BoxEnabled(Value))) return;
  InvalidateItem(FItemHot);
  FItemHot = Value;
  InvalidateItem(Value);
}

// A match goes through SetItemIndex and so raises OnSelect, while a colour without a box clears
// the choice silently. The first match wins: grey 127, 127, 127 is both box 11 and box 50 of the
// default palette, and 11 is chosen.
void TCustomColorSelector::SetSelectedColor(TColor Value) {
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  if (Value == clNone) {
    InvalidateItem(FItemIndex);
    FItemIndex = -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (FItems->Items(i)->Color() == Value) {
      SetItemIndex(i);
      return;
    }
  InvalidateItem(FItemIndex);
  FItemIndex = -1;
}

void TCustomColorSelector::SetColumns(int Value) {
  if (Value == FColumns) return;
  FColumns = Value;
  UpdateRectAndSize();
}

void TCustomColorSelector::SetColumnGap(int Value) {
  if (Value == FColumnGap) return;
  FColumnGap = Value;
  UpdateRectAndSize();
}

void TCustomColorSelector::SetColorBoxWidth(int Value) {
  if (Value == FBoxWidth) return;
  FBoxWidth = Value;
  UpdateRectAndSize();
}

void TCustomColorSelector::SetColorBoxHeight(int Value) {
  if (Value == FBoxHeight) return;
  FBoxHeight = Value;
  UpdateRectAndSize();
}

void TCustomColorSelector::SetItemColorStyle(TSelectionColorStyle Value) {
  if (Value == FItemColorStyle) return;
  FItemColorStyle = Value;
  // Custom colours are left as they are; any other style discards them for the defaults.
  if (Value != scCustom) FAppearance->Reset();
}

void TCustomColorSelector::SelectFirst() {
  if (Count() > 0) SetItemIndex(0);
}
void TCustomColorSelector::SelectLast() {
  if (Count() > 0) SetItemIndex(Count() - 1);
}
// With nothing chosen the index is -1, so this goes to box 0, while SelectPrevious does nothing.
// HotNext and HotPrevious treat the highlight in the same way.
void TCustomColorSelector::SelectNext() {
  if (FItemIndex + 1 < Count()) SetItemIndex(FItemIndex + 1);
}
void TCustomColorSelector::SelectPrevious() {
  if (FItemIndex - 1 >= 0) SetItemIndex(FItemIndex - 1);
}
void TCustomColorSelector::HotNext() {
  if (FItemHot + 1 < Count()) SetItemHot(FItemHot + 1);
}
void TCustomColorSelector::HotPrevious() {
  if (FItemHot - 1 >= 0) SetItemHot(FItemHot - 1);
}

// The picker passes its keys here with its own editor and pop-up state. Page Up, Page Down, Home,
// End and the arrows have adjoining codes from VK_PRIOR to VK_DOWN, so one range check drops every
// other key.
void TCustomColorSelector::HandleKey(WORD Key, bool EditorEnabled, bool DroppedDown) {
  if (!Enabled() || Key < VK_PRIOR || Key > VK_DOWN) return;
  switch (Key) {
    case VK_PRIOR: case VK_HOME: SelectFirst(); break;
    case VK_NEXT: case VK_END: SelectLast(); break;
    case VK_LEFT: case VK_RIGHT:
      // With the pop-up closed and an editor on the face, these two keys belong to the text.
      if (EditorEnabled && !DroppedDown) break;
      if (Key == VK_LEFT) SelectPrevious();
      else SelectNext();
      break;
    case VK_UP: case VK_DOWN:
      if (DroppedDown) {
        // One row is FColumns boxes: with ten, Down goes from 23 to 33, and Up from 5 gives -5 and
        // is ignored. With nothing chosen either key takes box 0.
        int t = FItemIndex < 0 ? 0 : FItemIndex + (Key == VK_UP ? -FColumns : FColumns);
        if (t >= 0 && t < Count()) SetItemIndex(t);
      } else if (Key == VK_UP) {
        SelectPrevious();
      } else {
        SelectNext();
      }
      break;
    default: break;
  }
}

void TCustomColorSelector::DrawItem(int Index, TCanvas* C) {
  if (Index < 0 || Index >= Count() || !C) return;
  TColorBoxItem* b = FItems->Items(Index);
  TRect r = b->Rect;
  // A rectangle left of the panel has no place on it, so there is nothing to draw.
  if (r.Left < 0 && r.Right < 0) return;
  TColor outer = FAppearance->BorderColor, inner = clNone;
  bool hot = Index == FItemHot, chosen = Index == FItemIndex;
  if (hot) outer = FAppearance->OuterBorderColorHot, inner = FAppearance->InnerBorderColorHot;
  // Comes after the highlight so that a box which is both shows the colours of the choice.
  if (chosen) outer = FAppearance->OuterBorderColorSelected, inner = FAppearance->InnerBorderColorSelected;
  if (b->Color() != clNone) {
    C->Pen()->SetColor(b->Color());
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(b->Color());
    C->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  }
  if (hot || chosen) {
    C->Brush()->SetStyle(bsClear);
    if (outer != clNone) {
      C->Pen()->SetColor(outer);
      C->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
      // The outer frame takes one pixel on each side and the inner one goes directly inside it.
      // Without an outer colour the inner frame moves out to the edge.
      r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    if (inner != clNone) {
      C->Pen()->SetColor(inner);
      C->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
    // The two frames replace the ordinary border, which would otherwise be drawn over them.
    return;
  }
  C->Pen()->SetColor(FAppearance->BorderColor);
  // The rectangle's right and bottom lie just outside the box, so the lines run one pixel further
  // in.
  int L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 1;
  switch (b->ColorBoxPos) {
    case ipStandAlone:
      C->MoveTo(L, B), C->LineTo(L, T), C->LineTo(R, T), C->LineTo(R, B), C->LineTo(L, B);
      break;
    case ipTop: C->MoveTo(L, B), C->LineTo(L, T), C->LineTo(R, T), C->LineTo(R, B); break;
    // Only the sides are drawn, so that stacked boxes look like one column; the top and bottom
    // boxes close it.
    case ipMiddle: C->MoveTo(L, T), C->LineTo(L, B), C->MoveTo(R, T), C->LineTo(R, B); break;
    // LineTo leaves out its end point, so the right side runs to B + 1 to fill the corner pixel.
    case ipBottom: C->MoveTo(L, T), C->LineTo(L, B), C->LineTo(R, B), C->MoveTo(R, T), C->LineTo(R, B + 1); break;
  }
}

void TCustomColorSelector::Paint() {
  TDizCustomColorSelectorPanel::Paint();
  for (int i = 0; i < Count(); ++i) DrawItem(i, Canvas());
}

void TCustomColorSelector::MouseMove(TShiftState Shift, int X, int Y) {
  TDizCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  int i = ItemAtPos(X, Y);
  if (i < 0) SetItemHot(-1);
  else if (i != FItemHot) SetItemHot(FItems->Items(i)->Enabled ? i : -1);
}

void TCustomColorSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
  int i = ItemAtPos(X, Y);
  if (BoxEnabled(i)) SetItemIndex(i);
}

void TCustomColorSelector::WndProc(TMessage& Message) {
  // No further MouseMove comes once the mouse has left, so the highlight has to be cleared here.
  if (Message.Msg == CM_MOUSELEAVE) SetItemHot(-1);
  TDizCustomColorSelectorPanel::WndProc(Message);
}

// ---- cube --------------------------------------------------------------------------------

TDizColorCubePanel::TDizColorCubePanel(TComponent* AOwner) : TDizCustomColorSelectorPanel(AOwner) {
  // The cells need their positions and colours before anything can be drawn, hit or matched by
  // colour.
  Initialize();
  SetShowRGBHint(true);
}

// Lays out 127 cells in 13 rows that grow from 7 cells to 13 and shrink back to 7. Cells count
// from 1 and the colour table from 0, hence n - 1. The values are TColor, with blue in the high
// byte.
void TDizColorCubePanel::Initialize() {
  static const TColor colors[127] = {
      0x663300, 0x996633, 0xCC6633, 0x993300, 0x990000, 0xCC0000, 0x660000,
      0x666600, 0x996600, 0xCC9900, 0xCC6600, 0xCC3300, 0xFF0000, 0xFF3333, 0x993333,
      0x808000, 0x999900, 0xCCCC33, 0xFFCC00, 0xFF9900, 0xFF6600, 0xFF6633, 0xCC3333, 0x996666,
      0x669933, 0x99CC00, 0xCCFF00, 0xFFFF00, 0xFFCC33, 0xFF9933, 0xFF9966, 0xFF6666, 0xFF0066, 0xCC0066,
      0x339933, 0x66CC00, 0x99FF00, 0xCCFF66, 0xFFFF66, 0xFFCC66, 0xFFCC99, 0xFF9999, 0xFF6699, 0xFF3399, 0xFF0099,
      0x006600, 0x00CC00, 0x00FF00, 0x99FF66, 0xCCFF99, 0xFFFFCC, 0xFFECCC, 0xFFCCCC, 0xFF99CC, 0xFF66CC, 0xFF00CC,
      0xCC0099,
      0x003300, 0x008000, 0x33CC33, 0x66FF66, 0x99FF99, 0xCCFFCC, 0xFFFFFF, 0xFFCCFF, 0xFF99FF, 0xFF66FF, 0xFF00FF,
      0xCC00CC, 0x660066,
      0x006633, 0x009900, 0x33FF66, 0x66FF99, 0x99FFCC, 0xCCFFFF, 0xCCCCFF, 0xCC99FF, 0xCC66FF, 0xCC33FF, 0x9900CC,
      0x800080,
      0x003333, 0x009966, 0x33FF99, 0x66FFCC, 0x99FFFF, 0x99CCFF, 0x9999FF, 0x9966FF, 0x9933FF, 0x9933CC, 0x990099,
      0x336666, 0x00CC99, 0x33FFCC, 0x66FFFF, 0x66CCFF, 0x6699FF, 0x807CFF, 0x6600FF, 0x9300D6, 0x663399,
      0x008080, 0x00CCCC, 0x00FFFF, 0x00CCFF, 0x3399FF, 0x0066FF, 0x5050FF, 0x6600CC, 0x330066,
      0x336699, 0x0099CC, 0x0099FF, 0x0066CC, 0x0033FF, 0x0000FF, 0x0000CC, 0x330099,
      0x003366, 0x006699, 0x0033CC, 0x003399, 0x000099, 0x000080, 0x2100A5};
  int n = 1;
  for (int r = 1; r <= 13; ++r) {
    int cells = r <= 7 ? r + 6 : 20 - r;
    // Each row starts half a cell, 6 pixels, beside the one before: row 1 at 55, row 7 at 19, row
    // 13 at 55 again. The middle cell is number 64, the seventh of row 7, at 19 + 72 = 91 across
    // and 80 down, and it is white.
    int x = r <= 7 ? 55 - 6 * (r - 1) : 6 * (r - 7) + 19;
    int y = 20 + 10 * (r - 1);
    for (int c = 0; c < cells; ++c, ++n) {
      FCells[n].X = x + 12 * c;
      FCells[n].Y = y;
      FCells[n].Color = colors[n - 1];
    }
  }
}

// Only records the choice: it raises no event and repaints nothing, so a caller can set it with
// the handler attached. A colour that is not in the cube leaves no cell marked.
void TDizColorCubePanel::SetSelectedColor(TColor Value) {
  FSelectedColor = Value;
  FSelected = -1;
  for (int i = 1; i <= 127; ++i)
    if (FCells[i].Color == Value) {
      FSelected = i;
      break;
    }
}

void TDizColorCubePanel::SetShowRGBHint(bool Value) {
  FShowRGBHint = Value;
  SetShowHint(Value);
}

void TDizColorCubePanel::SetItemsPosition() {
  FHot = -1;
  SetPanelSize();
}

int TDizColorCubePanel::CellAtPos(int X, int Y) const {
  for (int i = 1; i <= 127; ++i) {
    int dx = FCells[i].X - X, dy = FCells[i].Y - Y;
    // A cell is hit within 6 pixels of its centre, compared as squares. The circles of neighbours
    // in a row, 12 apart, touch at one point, and there the lower number wins. The outer corners
    // of the hexagon belong to no cell.
    if (dx * dx + dy * dy <= 36) return i;
  }
  return -1;
}

// Paints the whole cell before any mark, so drawing a cell again also wipes a mark it no longer
// has. The mouse handlers rely on this and draw directly, without invalidating the panel.
void TDizColorCubePanel::DrawCell(int Index) {
  if (Index < 1 || Index > 127) return;
  TCanvas* C = Canvas();
  auto hex = [&](int i, int b, int a) {
    int cx = FCells[i].X, cy = FCells[i].Y;
    // Six corners around the centre: b is half the width, a half the length of the upright sides,
    // and the tips lie 2 * a above and below. With 6 and 3 the cell is 12 wide and 12 high.
    std::vector<TPoint> p = {{cx - b, cy - a}, {cx, cy - 2 * a}, {cx + b, cy - a}, {cx + b, cy + a}, {cx, cy + 2 * a},
                   {cx - b, cy + a}};
    C->Polygon(p);
  };
  C->Pen()->SetColor(FCells[Index].Color);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(FCells[Index].Color);
  hex(Index, 6, 3);
  C->Brush()->SetStyle(bsClear);
  auto mark = [&](TColor outer) {
    C->Pen()->SetColor(outer);
    hex(Index, 5, 3);
    C->Pen()->SetColor(clWhite);
    hex(Index, 4, 2);
  };
  if (Index == FHot) mark(0x0000FF);
  // Drawn after the highlight, with the same outlines, so the choice covers it on a cell that is
  // both.
  if (Index == FSelected) mark(clBlack);
}

void TDizColorCubePanel::Paint() {
  TDizCustomColorSelectorPanel::Paint();
  for (int i = 1; i <= 127; ++i) DrawCell(i);
}

void TDizColorCubePanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizCustomColorSelectorPanel::MouseDown(Button, Shift, X, Y);
  int i = CellAtPos(X, Y);
  if (i < 0) return;
  int old = FSelected;
  // Cleared before the old cell is drawn, otherwise that cell would get its mark again.
  FSelected = -1;
  if (old > 0) DrawCell(old);
  FSelectedColor = FCells[i].Color;
  FSelected = i;
  DrawCell(i);
  // Raised last, when the new choice is stored and drawn, because the picker's handler reads
  // SelectedColor and closes the pop-up.
  if (OnSelect) OnSelect(this);
}

void TDizColorCubePanel::MouseMove(TShiftState Shift, int X, int Y) {
  TDizCustomColorSelectorPanel::MouseMove(Shift, X, Y);
  int i = CellAtPos(X, Y);
  if (i < 0) {
    if (FShowRGBHint) {
      SetHint("");
      Application->CancelHint();
    }
    return;
  }
  // Moving inside the same cell must not redraw it or cancel its hint again and again.
  if (i == FHot) return;
  int old = FHot;
  // Changed before drawing, so that the old cell loses its mark and the new one gets it.
  FHot = i;
  if (old > 0) DrawCell(old);
  DrawCell(i);
  if (FShowRGBHint) {
    TColor c = FCells[i].Color;
    // The first cell, 0x663300, reads Red: 0, Green: 51, Blue: 102, as red is the low byte.
    // Cancelling the hint next removes the text of the cell just left.
    SetHint(Format("Red: %d,  Green: %d,  Blue: %d", {int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))}));
    Application->CancelHint();
  }
}

void TDizColorCubePanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizCustomColorSelectorPanel::MouseUp(Button, Shift, X, Y);
  // Sent on release, after the press has already made the choice, and wherever the mouse is, even
  // off the cells.
  if (OnHideRequest) OnHideRequest(this);
}

void TDizColorCubePanel::WndProc(TMessage& Message) { TDizCustomColorSelectorPanel::WndProc(Message); }

}  // namespace DizDropDown
