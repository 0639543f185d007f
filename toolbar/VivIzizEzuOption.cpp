// VivIzizEzuOption: the tool bar's option window, its content panel and the pop-ups of
// its items.
#include "toolbar/VivIzizEzuOption.h"

#include <algorithm>

#include "menus/RadUdire.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {

namespace {
// The right and bottom edges lie outside, as in Windows rectangles, so neighbouring rectangles
// share no point. An empty rectangle holds no point at all: ArrangeControls relies on this when it
// gives an absent button the rectangle 0, 0, 0, 0, which no hit test can then match.
bool InOptionRect(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }
bool IsSep(TControl* C) { return dynamic_cast<TVivIzizEzuSeparator*>(C) != nullptr; }
TControl* OptionAt(const TList* L, int I) { return static_cast<TControl*>(L->Get(I)); }

// SPI_GETWORKAREA describes the primary monitor without its task bar, in screen coordinates.
// Callers compare points that have already been through ClientToScreen with it.
TRect WorkArea() {
  RECT r{0, 0, 0, 0};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// A borderless, stay-on-top pop-up form, hidden.
template <class F>
void MakePopup(F* W, int Width, int Height) {
  // The size given here is a placeholder. Callers set the real size with SetWindowSize once the
  // content is arranged, and the real position just before Show.
  W->SetBorderIcons(TBorderIcons{});
  W->SetBorderStyle(bsNone);
  W->SetFormStyle(fsStayOnTop);
  W->SetVisible(false);
  W->SetBounds(W->Left(), W->Top(), Width, Height);
}

// GetParent returns the parent of a child window but the owner of an owned pop-up, so this walk
// climbs through pop-ups to the window at the root of the chain. GetAncestor with GA_ROOT, used in
// CreateParams, follows parents and stops at the first top-level window. A null handle gives null
// back.
HWND TopAncestor(HWND H) {
  HWND top = H;
  for (HWND p = H; p; p = GetParent(p)) top = p;
  return top;
}

// A gradient or filled item background framed in black.
void ItemFill(TCanvas* C, const TRect& R, TColor From, TColor To) {
  // From decides whether anything is painted and To decides how: with From at clNone the panel's
  // own background shows through, with only To at clNone the item gets a flat fill, and with both
  // set it gets a gradient.
  if (From == clNone) return;
  if (To != clNone) {
    DrawGradient(C, From, To, false, R, 40);
    // The brush must be clear here, because Rectangle fills its inside with the current brush and
    // would paint over the gradient just drawn.
    C->Brush()->SetStyle(bsClear);
    C->Pen()->SetColor(clBlack);
    C->Rectangle(R);
  } else {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(From);
    C->Pen()->SetColor(clBlack);
    C->Rectangle(R);
  }
}
}  // namespace

// ---- TOptionSelectorPanel ---------------------------------------------------------------
const TEnumInfo* GradientDirectionInfo();  // the tool bars' published names (VivIzizEzuPublish)

// The published values of the option window, the pop-up windows and their panels.
void TOptionSelectorPanel::Publish(TClassBuilder<TOptionSelectorPanel>& P) {
  using C = TOptionSelectorPanel;
  P.Int("ColorTo", &C::ColorTo, &C::SetColorTo, TColor(clNone))
      .Consts(ColorConsts())
      .Int("WindowBorderColor", &C::WindowBorderColor, &C::SetWindowBorderColor, TColor(0x808080))
      .Consts(ColorConsts())
      .Enum("GradientDirection", GradientDirectionInfo(), &C::GradientDirection, &C::SetGradientDirection)
      .Component("VivIzizEzu", &C::VivIzizEzu, &C::SetVivIzizEzu)
      .Component("DizQuickAccessToolBar", &C::DizQuickAccessToolBar, &C::SetDizQuickAccessToolBar);
}

void TOptionSelectorWindow::Publish(TClassBuilder<TOptionSelectorWindow>& P) {
  using C = TOptionSelectorWindow;
  P.Component("VivIzizEzu", &C::VivIzizEzu, &C::SetVivIzizEzu)
      .Component("OptionsPanel", &C::OptionsPanel, &C::SetOptionsPanel);
}

void TVIECustomPopupPanel::Publish(TClassBuilder<TVIECustomPopupPanel>& P) {
  using C = TVIECustomPopupPanel;
  P.Int("ColorTo", &C::ColorTo, &C::SetColorTo, TColor(clNone))
      .Consts(ColorConsts())
      .Int("WindowBorderColor", &C::WindowBorderColor, &C::SetWindowBorderColor, TColor(0x808080))
      .Consts(ColorConsts())
      .Enum("GradientDirection", GradientDirectionInfo(), &C::GradientDirection, &C::SetGradientDirection);
}

void TVIEPopupWindow::Publish(TClassBuilder<TVIEPopupWindow>& P) {
  using C = TVIEPopupWindow;
  P.Component("VivIzizEzu", &C::VivIzizEzu, &C::SetVivIzizEzu)
      // The window makes its own panel: setting another one does nothing.
      .Component("PopupPanel", &C::PopupPanel, +[](C*, TVIEPopupPanel*) {})
      .Event("OnDeActivateHide", &C::OnDeActivateHide);
}

// FOwnerRef keeps the owner as passed in. TCustomizeOption::MouseUp uses it to find the window it
// has to hide, so a panel of that kind must be created with its window as owner.
TOptionSelectorPanel::TOptionSelectorPanel(TComponent* AOwner) : TCustomPanel(AOwner), FOwnerRef(AOwner) {
  SetBevelOuter(::bvNone);
  SetBevelWidth(1);
  SetColor(TColor(0xF7F8F9));
}

void TOptionSelectorPanel::Paint() {
  TCustomPanel::Paint();
  TCanvas* c = Canvas();
  if (FColorTo != clNone)
    DrawGradient(c, Color(), FColorTo, FGradientDirection == gdHorizontal, TRect{0, 0, Width(), Height()}, 40);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(FWindowBorderColor);
  c->Pen()->SetWidth(1);
  const int W = Width(), H = Height();
  // LineTo leaves out its end point, which is why the vertical lines run one pixel past the panel.
  // With H = 100 the left line covers rows 0 to 99, and the right line starts at row 100, which is
  // clipped, and ends with row 0 painted because it aims at -1.
  c->MoveTo(0, 0), c->LineTo(0, H);
  c->MoveTo(0, 0), c->LineTo(W - 1, 0);
  c->MoveTo(0, H - 1), c->LineTo(W - 1, H - 1);
  c->MoveTo(W - 1, H), c->LineTo(W - 1, -1);
}

// ---- TOptionSelectorWindow --------------------------------------------------------------
TOptionSelectorWindow::TOptionSelectorWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  // A one-shot timer. WM_ACTIVATE arrives while Windows is still switching the active window, so
  // WndProc just starts the timer and the hiding happens on a later message, after the switch is
  // over.
  FHideTimer = new TTimer(this);
  FHideTimer->SetEnabled(false);
  FHideTimer->SetInterval(1);
  FHideTimer->SetOnTimer([this](TObject* S) { HideTimerOnTime(S); });
}

void TOptionSelectorWindow::CreateParams(TCreateParams& Params) {
  TCustomForm::CreateParams(Params);
  // A top-level pop-up owned by its parent's window, placed in screen coordinates.
  Params.Style = (Params.Style | WS_POPUP) & ~WS_CHILD;
  // This is read when the window handle is created, so the tool bar has to be set before the first
  // Show for the pop-up to be owned by its form. With no tool bar, or one without a handle, the
  // owner chosen by the inherited method stays.
  if (FVivIzizEzu && FVivIzizEzu->HandleAllocated()) Params.WndParent = GetAncestor(FVivIzizEzu->Handle(), GA_ROOT);
}

HWND TOptionSelectorWindow::GetParentWnd() {
  auto* w = dynamic_cast<TWinControl*>(Owner());
  if (!w || !w->HandleAllocated()) return nullptr;
  return TopAncestor(w->Handle());
}

// Copies the panel's size as it stands, so the panel must be arranged before this is called. The
// height comes from GetVisibleHeight rather than Height, so the window follows what the panel
// reports as visible.
void TOptionSelectorWindow::SetWindowSize() {
  if (!FOptionsPanel) return;
  SetBounds(Left(), Top(), FOptionsPanel->Width(), FOptionsPanel->GetVisibleHeight());
}

void TOptionSelectorWindow::DoHide() {
  TCustomForm::DoHide();
  if (FOptionsPanel) FOptionsPanel->DoHide();
}

// The timer is stopped before Hide, so one deactivation leads to one tick.
void TOptionSelectorWindow::HideTimerOnTime(TObject*) {
  FHideTimer->SetEnabled(false);
  Hide();
}

void TOptionSelectorWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    // The coordinates are cast to short because they are signed: on a monitor left of or above the
    // primary one they are negative. A low word of 0xFFF6 must be read as -10, not 65526.
    const TPoint p = ScreenToClient(TPoint{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))});
    // The last pixels at the lower right corner answer as a sizing corner, which lets Windows
    // resize a window that has no border. In a window of 200 by 100 this holds where X is above
    // 190 and Y above 90. Everything else is client area, and the inherited handler is not asked.
    Message.Result = (p.X > Width() - 10 && p.Y > Height() - 10) ? HTBOTTOMRIGHT : HTCLIENT;
    return;
  }
  TCustomForm::WndProc(Message);
  if (Message.Msg == WM_ACTIVATE) {
    if (LOWORD(Message.WParam) != WA_INACTIVE) {
      if (FOptionsPanel && Visible()) {
        if (FOptionsPanel->CanFocus()) FOptionsPanel->SetFocus();
        // Activating the pop-up takes the active look from the form below it. WM_NCACTIVATE with 1
        // makes that form draw its caption as active again, so the form and its pop-up look like
        // one window.
        if (HWND p = GetParentWnd()) SendMessage(p, WM_NCACTIVATE, 1, 0);
      }
    } else if (Visible() && HideOnDeActivate) {
      // Reached when another window becomes active while this one is showing. Code that opens a
      // further pop-up from here clears HideOnDeActivate first, otherwise that pop-up would close
      // its own parent window.
      FHideTimer->SetEnabled(true);
    }
  }
}

// ---- menu items ---------------------------------------------------------------------------
TVIEMenuItem* TVIEMenuItem::Add() {
  // The list owns the item through a unique_ptr, so the returned pointer stays valid when the
  // vector grows and moves its elements. It ends when the entry leaves the list, so callers must
  // not keep it beyond that.
  FItems.push_back(std::make_unique<TVIEMenuItem>(this));
  return FItems.back().get();
}

// ---- TVIECustomPopupPanel / TVIEPopupPanel ----------------------------------------------
TVIECustomPopupPanel::TVIECustomPopupPanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(::bvNone);
  SetBevelWidth(1);
  SetColor(TColor(0xF7F8F9));
}

void TVIECustomPopupPanel::Paint() {
  TCustomPanel::Paint();
  TCanvas* c = Canvas();
  if (FColorTo != clNone)
    DrawGradient(c, Color(), FColorTo, FGradientDirection == gdHorizontal, TRect{0, 0, Width(), Height()}, 40);
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(FWindowBorderColor);
  const int W = Width(), H = Height();
  c->MoveTo(0, 0), c->LineTo(0, H);
  c->MoveTo(0, 0), c->LineTo(W - 1, 0);
  c->MoveTo(0, H - 1), c->LineTo(W - 1, H - 1);
  c->MoveTo(W - 1, H), c->LineTo(W - 1, -1);
}

TVIEPopupPanel::TVIEPopupPanel(TComponent* AOwner) : TVIECustomPopupPanel(AOwner) {}

// The panel keeps a plain pointer and does not own the items; their owner must outlive the panel's
// use of them or pass null first. With null, ArrangeItems returns at once and the panel keeps its
// last size.
void TVIEPopupPanel::SetItems(TVIEMenuItem* Value) {
  FItems = Value;
  ArrangeItems();
}

// Index 0 is a valid image, so the test is for 0 or more. A tool bar button also counts when it
// has a non-empty glyph of its own; controls of other kinds count as having no image.
static bool ControlHasImage(TControl* C) {
  if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(C))
    return b->ImageIndex() >= 0 || (b->Glyph() && !b->Glyph()->GetEmpty());
  if (auto* g = dynamic_cast<TDizCustomGlowButton*>(C)) return g->ImageIndex() >= 0;
  return false;
}

// Works in two passes: the first finds the common width, the second stacks the rectangles that
// painting and hit testing use. It must run again after captions, children, the styler or the bar
// switches change, followed by SetWindowSize on the holding window.
void TVIEPopupPanel::ArrangeItems() {
  if (!FItems) return;
  int w = 0;
  for (int i = 0; i < FItems->Count(); ++i) {
    TVIEMenuItem* it = FItems->Items(i);
    w = std::max(w, Canvas()->TextWidth(it->Caption) + 7);
    if (it->HasChildren()) w += 30;
    // One item with an image is enough to reserve the image column for the whole list. The switch
    // is set here and not cleared, so the column stays when the panel is given other items later.
    if (!ShowImageBar && it->Control && ControlHasImage(it->Control)) ShowImageBar = true;
  }
  if (FRadUdirEtyler && ShowIconBar) w += FRadUdirEtyler->IconBar()->Size();
  if (ShowImageBar) w += ImageBarSize;
  w = std::max(w, 70);
  // Every row is followed by a margin, so the final y is already the full height. With a MarginY
  // of 2 and an ItemHeight of 22, three items start at 2, 26 and 50, and the panel becomes 74
  // high.
  int y = MarginY;
  for (int i = 0; i < FItems->Count(); ++i) {
    FItems->Items(i)->Rect = TRect{MarginX, y, MarginX + w, y + ItemHeight};
    y += ItemHeight + MarginY;
  }
  SetBounds(Left(), Top(), 2 * MarginX + w, y);
}

// Gives -1 for the margins between and around the items as well as for a panel without items.
// ItemClick and InvalidateItem accept that value and do nothing.
int TVIEPopupPanel::IndexOfItemAt(int X, int Y) const {
  if (!FItems) return -1;
  for (int i = 0; i < FItems->Count(); ++i)
    if (InOptionRect(FItems->Items(i)->Rect, X, Y)) return i;
  return -1;
}

void TVIEPopupPanel::InvalidateItem(int Index) {
  // Asking HandleAllocated first keeps a mere repaint request from creating the window handle. A
  // panel without a handle is painted in full when it is first shown anyway.
  if (!FItems || Index < 0 || Index >= FItems->Count() || !HandleAllocated()) return;
  const TRect& r = FItems->Items(Index)->Rect;
  RECT rr{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &rr, TRUE);
}

// Moving away from an item closes that item's pop-up before the highlight moves, so an open
// submenu belongs to the highlighted item. An index of -1 clears the highlight, since
// InvalidateItem ignores it.
void TVIEPopupPanel::SetHotItem(int Index) {
  if (Index == HotItem) return;
  if (HotItem >= 0) {
    HideItemPopup();
    InvalidateItem(HotItem);
  }
  HotItem = Index;
  InvalidateItem(HotItem);
}

void TVIEPopupPanel::Paint() {
  TVIECustomPopupPanel::Paint();
  TCanvas* c = Canvas();
  // The icon bar is painted before the items, because the highlight and the check boxes are drawn
  // on top of it.
  if (FRadUdirEtyler && ShowIconBar) {
    TIconBar* bar = FRadUdirEtyler->IconBar();
    const int x = MarginX, y = MarginY;
    const int w = bar->Size() + (ShowImageBar ? ImageBarSize : 0);
    const TRect r{x, y, x + w, Height() - MarginY};
    if (bar->Color() == clNone || bar->ColorTo() == clNone) {
      if (bar->Color() != clNone) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(bar->Color());
        c->FillRect(r);
      }
    } else {
      DrawGradient(c, bar->Color(), bar->ColorTo(), true, r, 40);
    }
    ImageBarColor = bar->ColorTo();
  }
  DrawAllItems();
}

void TVIEPopupPanel::DrawAllItems() {
  if (!FItems) return;
  for (int i = 0; i < FItems->Count(); ++i) DrawItem(i);
}

// Paints in layers: the highlight, then the check box, then the caption, then the submenu arrow.
// The order matters because the highlight covers the whole row and would hide whatever was drawn
// before it.
void TVIEPopupPanel::DrawItem(int Index) {
  if (!FItems || Index < 0 || Index >= FItems->Count()) return;
  TVIEMenuItem* it = FItems->Items(Index);
  TCanvas* c = Canvas();
  const TRect r = it->Rect;
  const bool hot = Index == HotItem;
  TSelectedItem* sel = FRadUdirEtyler ? FRadUdirEtyler->SelectedItem() : nullptr;
  TIconBar* bar = FRadUdirEtyler ? FRadUdirEtyler->IconBar() : nullptr;
  if (hot) {
    if (sel && sel->Color() != clNone && sel->ColorTo() != clNone) {
      DrawGradient(c, sel->Color(), sel->ColorTo(), sel->GradientDirection() == ::gdHorizontal, r, 40);
    } else {
      c->Brush()->SetStyle(bsSolid);
      // Without a usable gradient the row gets a flat fill, in the styler's selection colour if
      // there is one and otherwise in a fixed colour, so the hot item is marked even when no
      // styler is set.
      c->Brush()->SetColor(sel && sel->Color() != clNone ? sel->Color() : TColor(0xD2BDB6));
      c->FillRect(r);
    }
    if (sel && sel->BorderColor() != clNone) {
      c->Brush()->SetStyle(bsClear);
      c->Pen()->SetColor(sel->BorderColor());
      c->Rectangle(r);
    }
  }
  const int iconW = bar ? bar->Size() : 24;
  int textLeft = r.Left + iconW + (ShowImageBar ? ImageBarSize : 0);
  if (it->AutoCheck && it->Checked && it->Enabled) {
    const TRect box{r.Left + 1, r.Top + 1, r.Left + iconW - 2, r.Bottom - 1};
    // The check colours come from the selected item settings while the row is hot, otherwise from
    // the icon bar, and from fixed values when there is no styler. A hot row without a styler also
    // ends at the fixed values, because sel and bar are then both null.
    TColor from = hot && sel ? sel->CheckColor() : bar ? bar->CheckColor() : TColor(0xFFC0C0);
    TColor to = hot && sel ? sel->CheckColorTo() : bar ? bar->CheckColorTo() : clNone;
    TColor border = hot && sel ? sel->BorderColor() : bar ? bar->CheckBorder() : TColor(0x808080);
    if (from != clNone && to != clNone) {
      DrawGradient(c, from, to, true, box, 16);
    } else if (from != clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(from);
      c->FillRect(box);
    }
    if (border != clNone) {
      c->Brush()->SetStyle(bsClear);
      c->Pen()->SetColor(border);
      c->Rectangle(box);
    }
    TBitmap* check = FRadUdirEtyler ? FRadUdirEtyler->Glyphs()->Check() : nullptr;
    if (check && !check->GetEmpty()) {
      check->SetTransparent(true);
      // Centres the glyph in the box. With the box from 1 to 21 and a glyph 12 wide, the left edge
      // is (1 + 21 - 12) / 2 = 5, which leaves 4 pixels on both sides.
      c->Draw((box.Left + box.Right - check->GetWidth()) / 2, (box.Top + box.Bottom - check->GetHeight()) / 2, check);
    } else {
      // A plain tick where the styler has no check glyph.
      c->Pen()->SetColor(clBlack);
      const int cx = (box.Left + box.Right) / 2, cy = (box.Top + box.Bottom) / 2;
      c->MoveTo(cx - 4, cy), c->LineTo(cx - 1, cy + 3), c->LineTo(cx + 4, cy - 2);
    }
  }
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  TRect t{textLeft + 4, r.Top, r.Right, r.Bottom};
  RECT tr{t.Left, t.Top, t.Right, t.Bottom};
  DrawText(c->GetHandle(), it->Caption.c_str(), -1, &tr, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  if (it->HasChildren()) {
    const int cy = (r.Top + r.Bottom - 5) / 2;
    TBitmap* sub = FRadUdirEtyler ? FRadUdirEtyler->Glyphs()->SubMenu() : nullptr;
    if (sub && !sub->GetEmpty()) {
      sub->SetTransparent(true);
      c->Draw(r.Right - 8 + (3 - sub->GetWidth()) / 2, cy + (6 - sub->GetHeight()) / 2, sub);
    } else {
      c->Pen()->SetColor(clBlack);
      // Draws a small triangle pointing right out of three vertical lines. As LineTo omits its end
      // point they are 6, 4 and 2 pixels long, starting at cy, cy + 1 and cy + 2.
      for (int k = 0; k < 3; ++k) c->MoveTo(r.Right - 8 + k, cy + k), c->LineTo(r.Right - 8 + k, cy + 6 - k);
    }
  }
}

void TVIEPopupPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TVIECustomPopupPanel::MouseMove(Shift, X, Y);
  const int i = IndexOfItemAt(X, Y);
  // Over a gap the index is -1 and nothing changes, so crossing the margin between two items does
  // not close an open submenu. While the left button is held the hot item stays as it is too.
  if (i >= 0 && i != HotItem && !Shift.Contains(ssLeft)) {
    SetHotItem(i);
    ShowItemPopup();
  }
}

void TVIEPopupPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TVIECustomPopupPanel::MouseUp(Button, Shift, X, Y);
  ItemClick(IndexOfItemAt(X, Y));
}

void TVIEPopupPanel::WndProc(TMessage& Message) {
  TVIECustomPopupPanel::WndProc(Message);
  // While an item's pop-up is open the pointer usually leaves the panel to go into that pop-up.
  // Clearing the hot item then would close it through SetHotItem, so the highlight stays until
  // PopupItem is back at -1.
  if (Message.Msg == CM_MOUSELEAVE && PopupItem < 0) SetHotItem(-1);
}

void TVIEPopupPanel::ItemClick(int Index) {
  if (!FItems || Index < 0 || Index >= FItems->Count()) return;
  if (FItems->Items(Index)->AutoCheck) ToggleCheck(Index);
}

// A click acts directly on the tool bar's control. Checked is then read back from the control
// instead of being flipped, so the mark shows the state the control really ended up in. Items
// without a control have nothing to switch.
void TVIEPopupPanel::ToggleCheck(int Index) {
  if (!FItems || Index < 0 || Index >= FItems->Count()) return;
  TVIEMenuItem* it = FItems->Items(Index);
  if (!it->Control) return;
  it->Control->SetVisible(!it->Control->Visible());
  it->Checked = it->Control->Visible();
  InvalidateItem(Index);
}

void TVIEPopupPanel::HideItemPopup() {
  if (FItemPopup && FItemPopup->Visible()) FItemPopup->HidePopup();
}

// Called before the window hides. HideItemPopup calls HidePopup of the nested window, which comes
// back to this method for its own panel, so a chain of open submenus closes from the innermost
// outwards. HotItem is set directly because repainting a window about to vanish is pointless.
void TVIEPopupPanel::BeforeHide() {
  HideItemPopup();
  HotItem = -1;
  PopupItem = -1;
}

static TVIEPopupWindow* HolderOf(TControl* C) { return dynamic_cast<TVIEPopupWindow*>(C->Parent()); }

// One nested window, created on first use and owned by this panel, serves all items in turn by
// being given a different item as its root. Its panel is of this same class, so deeper levels open
// in the same way.
void TVIEPopupPanel::ShowItemPopup() {
  if (!FItems || HotItem < 0 || HotItem >= FItems->Count() || HotItem == PopupItem) return;
  HideItemPopup();
  TVIEMenuItem* it = FItems->Items(HotItem);
  if (!it->HasChildren()) return;
  TVIEPopupWindow* holder = HolderOf(this);
  if (!FItemPopup) {
    // OnHide and OnDeActivateHide are connected once, here. They lead back to this panel, which
    // gives the holder its HideOnDeActivate again or passes the closing upwards.
    FItemPopup = new TVIEPopupWindow(this);
    MakePopup(FItemPopup, 10, 10);
    if (holder) FItemPopup->SetVivIzizEzu(holder->VivIzizEzu());
    FItemPopup->OnHide = [this](TObject* S) { OnItemPopupHide(S); };
    FItemPopup->OnDeActivateHide = [this](TObject* S) { OnItemPopupDeActivateHide(S); };
  }
  TVIEPopupPanel* p = FItemPopup->PopupPanel();
  p->ShowIconBar = true;
  p->SetRadUdirEtyler(FRadUdirEtyler);
  p->SetItems(it);
  // Must come after HideItemPopup above, because the hide handler sets PopupItem back to -1. While
  // it equals HotItem, further mouse moves over the same item return at the top of this method.
  PopupItem = HotItem;
  p->ArrangeItems();
  FItemPopup->SetWindowSize();
  // Showing the nested window deactivates the holder. With the switch still on, the holder would
  // start its hide timer and take the new submenu down with it; OnItemPopupHide turns it on again.
  if (holder) holder->HideOnDeActivate = false;
  TPoint P = ClientToScreen(TPoint{it->Rect.Right + 2, it->Rect.Top});
  const TRect wa = WorkArea();
  // Lifts the window so that it ends 2 pixels above the work area's bottom. With the bottom at
  // 1040, P.Y at 900 and a height of 200, the excess is 900 + 200 + 2 - 1040 = 62, so P.Y becomes
  // 838 and the window ends at 1038.
  if (P.Y + FItemPopup->Height() + 2 > wa.Bottom) P.Y -= P.Y + FItemPopup->Height() + 2 - wa.Bottom;
  // When there is no room on the right, the submenu opens on the left side of the item instead of
  // being pushed over it.
  if (P.X + FItemPopup->Width() > wa.Right) P.X = ClientToScreen(TPoint{it->Rect.Left, 0}).X - FItemPopup->Width();
  FItemPopup->SetBounds(P.X, P.Y, FItemPopup->Width(), FItemPopup->Height());
  FItemPopup->Show();
}

void TVIEPopupPanel::OnItemPopupHide(TObject*) {
  if (TVIEPopupWindow* holder = HolderOf(this)) holder->HideOnDeActivate = true;
  PopupItem = -1;
}

// The nested window lost activation to something outside the chain, so the level above closes as
// well. Calling the holder's own event carries this on level by level until a holder has no
// handler or the outermost window is reached.
void TVIEPopupPanel::OnItemPopupDeActivateHide(TObject*) {
  if (TVIEPopupWindow* holder = HolderOf(this)) {
    holder->HidePopup();
    if (holder->OnDeActivateHide) holder->OnDeActivateHide(holder);
  }
}

// ---- TVIEPopupWindow --------------------------------------------------------------------
TVIEPopupWindow::TVIEPopupWindow(TComponent* AOwner) : TCustomForm(AOwner) {
  FHideTimer = new TTimer(this);
  FHideTimer->SetEnabled(false);
  FHideTimer->SetInterval(1);
  FHideTimer->SetOnTimer([this](TObject* S) { HideTimerOnTime(S); });
  FPanel = new TVIEPopupPanel(this);
  FPanel->SetParent(this);
  // Has to follow the creation of the panel, since CreateItems hands the new root item to it.
  CreateItems();
}

TVIEPopupWindow::~TVIEPopupWindow() {
  // FRoot is a member and is destroyed before the inherited destructor frees the owned components.
  // Without this the panel would still point to deleted items while it is being torn down.
  if (FPanel) FPanel->SetItems(nullptr);
}

void TVIEPopupWindow::CreateItems() {
  FRoot = std::make_unique<TVIEMenuItem>();
  FPanel->SetItems(FRoot.get());
}

// Call ArrangeItems first: the panel's current size is what the window takes over. The panel is
// then placed at the window's origin, so item rectangles are measured from the window's client
// corner.
void TVIEPopupWindow::SetWindowSize() {
  SetBounds(Left(), Top(), FPanel->Width(), FPanel->GetVisibleHeight());
  FPanel->SetBounds(0, 0, FPanel->Width(), FPanel->Height());
}

void TVIEPopupWindow::HidePopup() {
  FPanel->BeforeHide();
  Hide();
}

HWND TVIEPopupWindow::GetParentWnd() {
  // The tool bar is preferred as the starting point because the owner can itself be a panel inside
  // another pop-up. Without a handle there is nothing to climb from and the result is null.
  TWinControl* from = FVivIzizEzu ? FVivIzizEzu : dynamic_cast<TWinControl*>(Owner());
  if (!from || !from->HandleAllocated()) return nullptr;
  return TopAncestor(from->Handle());
}

void TVIEPopupWindow::HideTimerOnTime(TObject*) {
  HidePopup();
  FHideTimer->SetEnabled(false);
  // Fired after this window is hidden, so handlers that close the windows above it do not meet it
  // still visible. A plain HidePopup does not fire this event, which is how the panels tell a lost
  // activation from an ordinary closing.
  if (OnDeActivateHide) OnDeActivateHide(this);
}

void TVIEPopupWindow::WndProc(TMessage& Message) {
  if (Message.Msg == WM_NCHITTEST) {
    const TPoint p = ScreenToClient(TPoint{short(LOWORD(Message.LParam)), short(HIWORD(Message.LParam))});
    Message.Result = (p.X > Width() - 10 && p.Y > Height() - 10) ? HTBOTTOMRIGHT : HTCLIENT;
    return;
  }
  TCustomForm::WndProc(Message);
  if (Message.Msg == WM_ACTIVATE) {
    if (LOWORD(Message.WParam) != WA_INACTIVE) {
      if (HWND p = GetParentWnd()) SendMessage(p, WM_NCACTIVATE, 1, 0);
    } else if (Visible() && HideOnDeActivate) {
      FHideTimer->SetEnabled(true);
    }
  }
}

// ---- TControlSelectorPanel --------------------------------------------------------------
TControlSelectorPanel::TControlSelectorPanel(TComponent* AOwner) : TOptionSelectorPanel(AOwner) {
  FAddRemove.Caption = "Add or Remove Buttons";
  FAddRemove.Width = 130;
  FOptions.Caption = "Options";
  FOptions.Width = 130;
  FWatchTimer = new TTimer(this);
  FWatchTimer->SetEnabled(false);
  FWatchTimer->SetInterval(1);
  FWatchTimer->SetOnTimer([this](TObject* S) { TimerOnTime(S); });
}

TControlSelectorPanel::~TControlSelectorPanel() { DoHide(); }

// Returns the control's place in the list. Adding a control twice keeps the first place and
// returns it. FListed holds the same controls as FControls and answers membership without a
// search, so both have to be changed together.
int TControlSelectorPanel::AddControl(TControl* Control) {
  if (!Control) return -1;
  Control->SetParent(this);
  if (!FListed.insert(Control)) {
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    return int(it - FControls.begin());
  }
  FControls.push_back(Control);
  return int(FControls.size()) - 1;
}

// The original stays with the tool bar; the panel shows its own copy. Copies are also recorded in
// FSeparators, so that DoHide can delete exactly these and leave the real controls alone.
TVivIzizEzuSeparator* TControlSelectorPanel::AddCopySeparator(TVivIzizEzuSeparator* Separator) {
  auto* copy = new TVivIzizEzuSeparator(this);
  copy->Assign(Separator);
  FSeparators.push_back(copy);
  AddControl(copy);
  return copy;
}

void TControlSelectorPanel::RemoveListedControl(TControl* Control) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  FListed.erase(Control);
  ArrangeControls();
}

void TControlSelectorPanel::WndProc(TMessage& Message) {
  TOptionSelectorPanel::WndProc(Message);
  if (Message.Msg == CM_CONTROLCHANGE && !Message.LParam) {
    // A control that leaves the panel leaves its list.
    auto* c = reinterpret_cast<TControl*>(Message.WParam);
    // Asking the set first means that controls not in the list, such as separators DoHide has
    // already taken out, cost no search. An LParam of zero is what marks the message as a removal.
    if (FListed.erase(c)) {
      // The tool bar takes its controls back in their order, from the front of the list;
      // a control the user picks may leave from anywhere. Both ends are looked at first.
      size_t front = 0, back = FControls.size();
      // Searches from both ends towards the middle. For a list A, B, C, D and c = B it looks at D,
      // A, C and then B. Since back is lowered before it is read and front is checked against it,
      // no entry is read twice and the loop ends when they meet.
      while (front < back) {
        if (FControls[--back] == c) {
          FControls.erase(FControls.begin() + std::ptrdiff_t(back));
          break;
        }
        if (front < back && FControls[front] == c) {
          FControls.erase(FControls.begin() + std::ptrdiff_t(front));
          break;
        }
        ++front;
      }
    }
  } else if (Message.Msg == CM_MOUSELEAVE) {
    FAddRemoveHot = false;
    // The button stays pressed while its pop-up is open, as the pointer has normally left the
    // panel for that pop-up.
    FAddRemoveDown = FAddRemovePopup && FAddRemovePopup->Visible();
    FOptionsHot = FOptionsDown = false;
    Invalidate();
  }
}

// The vector is emptied by the swap before anything is deleted, so a second call finds no copies
// left. Each copy also leaves FControls and FListed before its delete, which makes WndProc ignore
// the removal message that deletion causes.
void TControlSelectorPanel::DoHide() {
  std::vector<TVivIzizEzuSeparator*> copies;
  copies.swap(FSeparators);
  for (TVivIzizEzuSeparator* s : copies) {
    auto it = std::find(FControls.begin(), FControls.end(), s);
    if (it != FControls.end()) FControls.erase(it);
    FListed.erase(s);
    delete s;
  }
}

// The tool bar's ShowOptionWindow asks this after filling the panel and opens no window when there
// would be nothing in it.
bool TControlSelectorPanel::IsEmpty() const {
  return FControls.empty() && !FShowAddAndRemoveBtn && !GetShowOptionsBtn();
}

void TControlSelectorPanel::SetTextAutoOptionMenu(const std::string& Text) {
  FAddRemove.Caption = Text;
  ReSetButtonSize();
}

void TControlSelectorPanel::SetTextOptionMenu(const std::string& Text) {
  if (Text == FOptions.Caption) return;
  FOptions.Caption = Text;
  ReSetButtonSize();
}

// Both buttons get the same width, at least 130, so they line up. The 15 extra pixels leave room
// for the arrow: a caption measuring 140 makes both 155 wide. The font has to match the one
// PaintItem selects, or the measured width would not fit the drawn text.
void TControlSelectorPanel::ReSetButtonSize() {
  int w = 130;
  TCanvas* c = Canvas();
  c->Font()->SetName("Tahoma");
  c->Font()->SetSize(8);
  auto measure = [&](const std::string& s) {
    RECT r{0, 0, 1000, 100};
    DrawText(c->GetHandle(), s.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    return int(r.right - r.left);
  };
  if (FShowAddAndRemoveBtn) w = std::max(w, measure(FAddRemove.Caption) + 15);
  if (GetShowOptionsBtn()) w = std::max(w, measure(FOptions.Caption) + 15);
  FAddRemove.Width = w;
  FOptions.Width = w;
}

void TControlSelectorPanel::ArrangeControls() {
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Child controls that are not in the list are moved just above the panel's top edge, out of
    // sight without touching their Visible state. One that is 20 high goes to -22.
    if (!FListed.count(c)) c->SetTop(-c->Height() - 2);
  }
  // The row width is the larger of the button width and the widest control, so a single wide
  // control widens the whole panel.
  int W = FAddRemove.Width;
  for (TControl* c : FControls) W = std::max(W, c->Width());
  int x = MarginX, y = MarginY, rowH = 0;
  for (TControl* c : FControls) {
    // Starts a new row when the control does not fit in what is left. With W = 130 and a MarginX
    // of 2, controls 50 wide go to 2 and 52; at 102 only 28 remain, so the third moves down by the
    // height of the tallest control in the row.
    if (c->Width() > W - x) {
      x = MarginX;
      y += rowH;
      rowH = 0;
    }
    c->SetBounds(x, y, c->Width(), c->Height());
    x += c->Width();
    rowH = std::max(rowH, c->Height());
  }
  int H = y + rowH;
  const bool showOptions = GetShowOptionsBtn();
  if (FShowAddAndRemoveBtn) H += FAddRemove.Height;
  if (showOptions) H += FOptions.Height;
  if (!FControls.empty() && (FShowAddAndRemoveBtn || showOptions)) H += SeparatorSize;
  SetBounds(Left(), Top(), 2 * MarginX + W, H + MarginY);
  // The buttons are laid out upwards from the bottom edge, which is why the panel's size has to be
  // set first. The add and remove button is lowest, the options button sits directly above it or
  // takes its place when it is absent.
  const int bottom = Height() - MarginY;
  if (FShowAddAndRemoveBtn) FAddRemove.Rect = TRect{MarginX, bottom - FAddRemove.Height, Width() - MarginX, bottom};
  else FAddRemove.Rect = TRect{0, 0, 0, 0};
  const int optBottom = FShowAddAndRemoveBtn ? FAddRemove.Rect.Top : bottom;
  if (showOptions) FOptions.Rect = TRect{MarginX, optBottom - FOptions.Height, Width() - MarginX, optBottom};
  else FOptions.Rect = TRect{0, 0, 0, 0};
}

void TControlSelectorPanel::PaintItem(const TSelectorItem& Item, bool Hot, bool Down, bool AddRemove) {
  TCanvas* c = Canvas();
  TColor text = ItemTextColor;
  // Down is tested before Hot because hovering sets both flags, and the pressed look should win.
  if (Down) {
    ItemFill(c, Item.Rect, ItemColorDown, ItemColorDownTo);
    text = ItemTextColorDown;
  } else if (Hot) {
    ItemFill(c, Item.Rect, ItemColorHot, ItemColorHotTo);
    text = ItemTextColorHot;
  }
  if (AddRemove) {
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(8);
  }
  c->Font()->SetColor(text);
  c->Brush()->SetStyle(bsClear);
  RECT r{Item.Rect.Left, Item.Rect.Top, Item.Rect.Right - 8, Item.Rect.Bottom};
  DrawText(c->GetHandle(), Item.Caption.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const int R = Item.Rect.Right, B = Item.Rect.Bottom, T = Item.Rect.Top;
  if (AddRemove) {
    // Draws a triangle pointing down, with rows of 5, 3 and 1 pixels. The options button below
    // gets the same shape turned to the right, built from columns of 5, 3 and 1.
    for (int k = 0; k < 3; ++k)
      for (int x = R - 9 + k; x <= R - 5 - k; ++x) c->SetPixel(x, B - 10 + k, text);
  } else {
    for (int k = 0; k < 3; ++k)
      for (int y = T + 7 + k; y <= T + 11 - k; ++y) c->SetPixel(R - 8 + k, y, text);
  }
}

void TControlSelectorPanel::Paint() {
  TOptionSelectorPanel::Paint();
  TCanvas* c = Canvas();
  const bool showOptions = GetShowOptionsBtn();
  if (FShowAddAndRemoveBtn || showOptions) {
    // The dividing line belongs above the upper of the two buttons, and that is the options button
    // whenever it is shown.
    const int top = showOptions ? FOptions.Rect.Top : FAddRemove.Rect.Top;
    c->Pen()->SetColor(TColor(0x808080));
    c->MoveTo(0, top - 4);
    c->LineTo(Width(), top - 4);
  }
  if (FShowAddAndRemoveBtn) PaintItem(FAddRemove, FAddRemoveHot, FAddRemoveDown, true);
  if (showOptions) PaintItem(FOptions, FOptionsHot, FOptionsDown, false);
}

void TControlSelectorPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  const bool left = Shift.Contains(ssLeft);
  if (FShowAddAndRemoveBtn) {
    const bool on = InOptionRect(FAddRemove.Rect, X, Y);
    // Hovering is enough to open the pop-up; no click is needed. The hot flag makes this happen
    // once for each time the pointer enters the button.
    if (on && !FAddRemoveHot && !left) {
      FAddRemoveHot = FAddRemoveDown = true;
      Invalidate();
      if (FCustomizeWindow && FCustomizeWindow->Visible()) {
        // Closing the customize window normally closes the whole option window through
        // OnCustomizeOptionWindowHide. The flag suppresses that while the panel is just switching
        // from one pop-up to the other.
        FInternalHiding = true;
        FCustomizeWindow->Hide();
        FInternalHiding = false;
      }
      ShowAddAndRemovePopup();
    } else if (!on && FAddRemoveHot) {
      FAddRemoveHot = FAddRemoveDown = false;
      Invalidate();
    }
  }
  if (GetShowOptionsBtn()) {
    const bool on = InOptionRect(FOptions.Rect, X, Y);
    if (on && !FOptionsHot && !left) {
      FOptionsHot = FOptionsDown = true;
      Invalidate();
      ShowOptionsBtnPopup();
    } else if (!on && FOptionsHot) {
      FOptionsHot = FOptionsDown = false;
      Invalidate();
      // The customize window closes when the pointer goes up past the dividing line into the
      // controls. Leaving sideways keeps it open, so that the pointer can travel across into it.
      if (Y < FOptions.Rect.Top - 4 && FCustomizeWindow && FCustomizeWindow->Visible()) {
        FInternalHiding = true;
        FCustomizeWindow->Hide();
        FInternalHiding = false;
      }
    }
  }
}

static TCustomForm* HoldingWindow(TControl* C) { return dynamic_cast<TCustomForm*>(C->Parent()); }

// The panel can sit in either of two window classes, each with its own HideOnDeActivate, so both
// are tried. With any other parent nothing happens.
static void SetHolderHide(TControl* C, bool Value) {
  if (auto* w = dynamic_cast<TOptionSelectorWindow*>(C->Parent())) w->HideOnDeActivate = Value;
  else if (auto* v = dynamic_cast<TVIEPopupWindow*>(C->Parent())) v->HideOnDeActivate = Value;
}

void TControlSelectorPanel::ShowAddAndRemovePopup() {
  if (!FShowAddAndRemoveBtn || (FAddRemovePopup && FAddRemovePopup->Visible())) return;
  TDizCustomToolBar* bar = nullptr;
  if (auto* w = dynamic_cast<TOptionSelectorWindow*>(Parent())) bar = w->VivIzizEzu();
  if (!bar) bar = FVivIzizEzu;
  if (!FAddRemovePopup) {
    FAddRemovePopup = new TVIEPopupWindow(this);
    MakePopup(FAddRemovePopup, 10, 10);
    FAddRemovePopup->SetVivIzizEzu(bar);
    FAddRemovePopup->OnHide = [this](TObject* S) { OnAddAndRemoveWindowHide(S); };
    FAddRemovePopup->OnDeActivateHide = [this](TObject* S) { OnAARWindowDeActivateHide(S); };
  }
  TVIEMenuItem* root = FAddRemovePopup->RootItem();
  // The items are rebuilt at each opening, so captions and check marks match the bar's present
  // controls. The panel still refers to this same root, which is why SetItems and ArrangeItems
  // have to follow before it is shown.
  root->Clear();
  TVIEPopupPanel* p = FAddRemovePopup->PopupPanel();
  p->ShowIconBar = true;
  if (bar) {
    p->SetRadUdirEtyler(bar->StylerInForce()->CurrentMenuStyler());
    // The first level holds a single entry with the bar's caption, and the controls are its
    // children. They therefore appear in a nested pop-up when the pointer moves onto that entry.
    TVIEMenuItem* top = root->Add();
    top->Caption = bar->Caption();
    for (int i = 0; i < bar->GetToolBarControlCount(); ++i) {
      TControl* c = bar->GetToolBarControls(i);
      if (IsSep(c)) continue;
      TVIEMenuItem* it = top->Add();
      // AutoCheck together with Control is what makes a click on the entry show or hide the
      // control, by way of ToggleCheck.
      it->AutoCheck = true;
      it->Checked = c->Visible();
      it->Control = c;
      if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(c)) it->Caption = b->Caption();
      else if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c)) it->Caption = g->Caption();
      else it->Caption = c->Name();
    }
  }
  p->SetItems(root);
  p->ArrangeItems();
  FAddRemovePopup->SetWindowSize();
  // Keeps the option window open while the new pop-up takes the activation.
  // OnAddAndRemoveWindowHide sets it back.
  SetHolderHide(this, false);
  TPoint P = ClientToScreen(TPoint{FAddRemove.Rect.Right, FAddRemove.Rect.Top});
  const TRect wa = WorkArea();
  if (P.Y + FAddRemovePopup->Height() + 2 > wa.Bottom) P.Y -= P.Y + FAddRemovePopup->Height() + 2 - wa.Bottom;
  if (P.X + FAddRemovePopup->Width() > wa.Right)
    P.X = ClientToScreen(TPoint{FAddRemove.Rect.Left, 0}).X - FAddRemovePopup->Width();
  FAddRemovePopup->SetBounds(P.X, P.Y, FAddRemovePopup->Width(), FAddRemovePopup->Height());
  FAddRemovePopup->Show();
}

void TControlSelectorPanel::HideAddAndRemovePopup() {
  if (FAddRemovePopup && FAddRemovePopup->Visible()) FAddRemovePopup->HidePopup();
}

void TControlSelectorPanel::OnAddAndRemoveWindowHide(TObject*) {
  SetHolderHide(this, true);
  FAddRemoveDown = false;
  Invalidate();
}

void TControlSelectorPanel::OnAARWindowDeActivateHide(TObject*) {
  // Activation went to a window outside the pop-ups, so the option window that holds this panel
  // closes too.
  if (TCustomForm* w = HoldingWindow(this)) w->Hide();
  FAddRemoveDown = FAddRemoveHot = false;
}

void TControlSelectorPanel::OnCustomizeOptionWindowHide(TObject*) {
  if (!FInternalHiding)
    if (TCustomForm* w = HoldingWindow(this)) w->Hide();
}

// An open popup menu takes the mouse input, so this panel gets no mouse moves. The timer polls the
// cursor instead, and once it is over the add and remove button it posts a click there. It stops
// itself first, so the click is posted once.
void TControlSelectorPanel::TimerOnTime(TObject*) {
  POINT p;
  GetCursorPos(&p);
  const TPoint c = ScreenToClient(TPoint{p.x, p.y});
  if (!InOptionRect(FAddRemove.Rect, c.X, c.Y)) return;
  FWatchTimer->SetEnabled(false);
  PostMessage(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.X, c.Y));
  PostMessage(Handle(), WM_LBUTTONUP, MK_LBUTTON, MAKELPARAM(c.X, c.Y));
}

void TControlSelectorPanel::ShowOptionsBtnPopup() {
  TDizCustomToolBar* bar = FVivIzizEzu;
  if (!bar || (!FOptionsMenu && !FCustomizer)) return;
  if (FShowAddAndRemoveBtn) {
    HideAddAndRemovePopup();
    FWatchTimer->SetEnabled(true);
  }
  // A popup menu takes precedence; the customize window is built only when there is none and a
  // customizer is set.
  auto* menu = dynamic_cast<TPopupMenu*>(FOptionsMenu);
  int width = 0;
  if (!menu && FCustomizer) {
    if (!FCustomizeWindow) {
      FCustomizeWindow = new TOptionSelectorWindow(this);
      MakePopup(FCustomizeWindow, 100, 40);
      FCustomizeWindow->OnHide = [this](TObject* S) { OnCustomizeOptionWindowHide(S); };
      // The customize window is passed as owner as well as parent, because the panel's MouseUp
      // hides whatever window owns it.
      FCustomizeOption = new TCustomizeOption(FCustomizeWindow);
      FCustomizeOption->SetParent(FCustomizeWindow);
    }
    FCustomizeOption->SetVivIzizEzu(bar);
    // The order counts: the text determines the panel's size in UpDateSize, and the window then
    // copies that size.
    FCustomizeOption->SetText("Customize " + bar->Caption());
    FCustomizeOption->UpDateSize();
    FCustomizeWindow->SetOptionsPanel(FCustomizeOption);
    FCustomizeWindow->SetWindowSize();
    width = FCustomizeWindow->Width();
  } else if (menu) {
    for (int i = 0; i < menu->Items()->Count(); ++i)
      width = std::max(width, Canvas()->TextWidth(menu->Items()->Items(i)->Caption()));
  }
  TPoint P = ClientToScreen(TPoint{FOptions.Rect.Right, FOptions.Rect.Top});
  // If the pop-up would pass the right edge of the monitor the point is on, it is placed to the
  // left of the button, shifted by its own width.
  if (Screen && P.X + width > Screen->MonitorFromPoint(P)->BoundsRect().Right)
    P = ClientToScreen(TPoint{FOptions.Rect.Left - width, FOptions.Rect.Top});
  // Switched off around the display and back on at the end. By the time Show returns, the
  // activation change it causes has been handled, and Popup returns after the menu is closed, so
  // the option window does not start its hide timer in between.
  SetHolderHide(this, false);
  if (menu) {
    menu->Popup(P.X, P.Y);
    FOptionsHot = FOptionsDown = false;
    FWatchTimer->SetEnabled(false);
    POINT cp;
    GetCursorPos(&cp);
    const TPoint c = ScreenToClient(TPoint{cp.x, cp.y});
    // After the menu closes, the option window closes with it, unless the pointer is on the add
    // and remove button; then it stays so that button's pop-up can open.
    if (!(FShowAddAndRemoveBtn && InOptionRect(FAddRemove.Rect, c.X, c.Y)))
      if (TCustomForm* w = HoldingWindow(this)) w->Hide();
  } else if (FCustomizeWindow) {
    FCustomizeWindow->SetBounds(P.X, P.Y, FCustomizeWindow->Width(), FCustomizeWindow->Height());
    FCustomizeWindow->Show();
  }
  SetHolderHide(this, true);
  Invalidate();
}

// ---- TCustomizeOption -------------------------------------------------------------------
TCustomizeOption::TCustomizeOption(TComponent* AOwner) : TOptionSelectorPanel(AOwner) {}

TRect TCustomizeOption::GetCustomizeBtnRect() const {
  return TRect{MarginX, MarginY, Width() - MarginX, Height() - MarginY};
}

// Depends on the current text, so call it after SetText. The 12 extra pixels cover the inset of 4
// that Paint leaves on either side of the caption, with a little to spare.
void TCustomizeOption::UpDateSize() { SetBounds(Left(), Top(), Canvas()->TextWidth(FText) + 2 * MarginX + 12, 25); }

void TCustomizeOption::MouseMove(TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseMove(Shift, X, Y);
  const bool in = InOptionRect(GetCustomizeBtnRect(), X, Y);
  if (in && !Shift.Contains(ssLeft)) {
    if (!FHot) {
      FHot = FDown = true;
      Invalidate();
    }
  } else if (!in && FHot) {
    FHot = FDown = false;
    Invalidate();
  }
}

void TCustomizeOption::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseDown(Button, Shift, X, Y);
  if (InOptionRect(GetCustomizeBtnRect(), X, Y) && !FDown) {
    FHot = FDown = true;
    Invalidate();
  }
}

void TCustomizeOption::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TOptionSelectorPanel::MouseUp(Button, Shift, X, Y);
  // FDown is set by hovering as well as by pressing, and is cleared when the pointer leaves, so a
  // release counts only with the pointer still on the button.
  if (!FDown || !InOptionRect(GetCustomizeBtnRect(), X, Y)) return;
  FHot = FDown = false;
  Invalidate();
  // Hiding this window runs OnCustomizeOptionWindowHide, which closes the option window too. Both
  // are therefore gone before the customizer opens.
  if (auto* w = dynamic_cast<TOptionSelectorWindow*>(FOwnerRef)) w->Hide();
  if (FVivIzizEzu) FVivIzizEzu->ShowCustomizer();
}

void TCustomizeOption::WndProc(TMessage& Message) {
  TOptionSelectorPanel::WndProc(Message);
  if (Message.Msg == CM_MOUSELEAVE && (FHot || FDown)) {
    FHot = FDown = false;
    Invalidate();
  }
}

void TCustomizeOption::Paint() {
  TOptionSelectorPanel::Paint();
  if (!FVivIzizEzu) return;
  TCustomVivIzizEzuStyler* s = FVivIzizEzu->StylerInForce();
  // A bar with a menu looks like a menu bar, so its root item colours are used; other bars use
  // their button colours. In either case text is set in all three states, while from and to stay
  // at clNone when the button is neither pressed nor hot.
  TCustomRadUdirEtyler* m = FVivIzizEzu->Menu() ? s->RadUdirEtyler() : nullptr;
  TColor from = clNone, to = clNone, text;
  if (m) {
    TRootItem* r = m->RootItem();
    if (FDown) from = r->SelectedColor(), to = r->SelectedColorTo(), text = r->SelectedTextColor();
    else if (FHot) from = r->HoverColor(), to = r->HoverColorTo(), text = r->HoverTextColor();
    else text = r->SelectedTextColor();
  } else {
    TButtonAppearance* a = s->ButtonAppearance();
    if (FDown) from = a->ColorDown(), to = a->ColorDownTo(), text = a->CaptionTextColorDown();
    else if (FHot) from = a->ColorHot(), to = a->ColorHotTo(), text = a->CaptionTextColorHot();
    else text = a->CaptionTextColor();
  }
  TCanvas* c = Canvas();
  const TRect r = GetCustomizeBtnRect();
  if (from != clNone && to != clNone) {
    DrawGradient(c, from, to, false, r, 40);
    c->Brush()->SetStyle(bsClear);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(r);
  } else if (from != clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(from);
    c->Rectangle(r);
  }
  c->Font()->SetColor(text);
  c->Brush()->SetStyle(bsClear);
  RECT t{r.Left + 4, r.Top, r.Right - 4, r.Bottom};
  DrawText(c->GetHandle(), FText.c_str(), -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- the tool bar's side ----------------------------------------------------------------
void TDizCustomToolBar::InitializeOptionWindow() {
  if (IsDesigning()) return;
  if (!FOptionWindow) {
    // Owned by the tool bar and above its form; never one of the tool bar's controls.
    FOptionWindow = new TOptionSelectorWindow(this);
    MakePopup(FOptionWindow, 10, 10);
    FOptionWindow->OnHide = [this](TObject* S) { OnOptionWindowHide(S); };
    // Needed before the window is first shown, because CreateParams takes the owner window from
    // the tool bar.
    FOptionWindow->SetVivIzizEzu(this);
  }
  if (!FOptionPanel) {
    FOptionPanel = new TControlSelectorPanel(FOptionWindow);
    FOptionPanel->SetParent(FOptionWindow);
  }
  TControlSelectorPanel* p = FOptionPanel;
  p->SetShowAddAndRemoveBtn(FAutoOptionMenu);
  if (auto* m = dynamic_cast<TRerAvideReva*>(FOptionMenu)) m->SetMenuStyler(FStylerInForce->CurrentMenuStyler());
  p->SetOptionsMenu(FOptionMenu);
  p->SetCustomizer(FCustomizer);
  p->SetTextAutoOptionMenu(FTextAutoOptionMenu);
  p->SetTextOptionMenu(FTextOptionMenu);
  p->ReSetButtonSize();
  p->SetVivIzizEzu(this);
  auto* menuStyler = FMenu ? FStylerInForce->CurrentMenuStyler() : nullptr;
  if (menuStyler) {
    TRootItem* r = menuStyler->RootItem();
    p->ItemColorHot = r->HoverColor();
    p->ItemColorHotTo = r->HoverColorTo();
    p->ItemColorDown = r->SelectedColor();
    p->ItemColorDownTo = r->SelectedColorTo();
    p->ItemTextColor = r->Font()->GetColor();
    p->ItemTextColorHot = r->HoverTextColor();
    p->ItemTextColorDown = r->SelectedTextColor();
  } else {
    TButtonAppearance* a = FStylerInForce->ButtonAppearance();
    p->ItemColorHot = a->ColorHot();
    p->ItemColorHotTo = a->ColorHotTo();
    p->ItemColorDown = a->ColorDown();
    p->ItemColorDownTo = a->ColorDownTo();
    p->ItemTextColor = a->CaptionTextColor();
    p->ItemTextColorHot = a->CaptionTextColorHot();
    p->ItemTextColorDown = a->CaptionTextColorDown();
  }
  FOptionWindow->SetOptionsPanel(p);
  // The separator copies of the last opening are deleted first, while the panel's list still names
  // them; the list is cleared after that.
  p->DoHide();
  p->ClearControls();
  const bool saved = FControlTransfer;
  // Marks the parent changes below as moves made by the bar itself. The former value is saved and
  // put back, so a transfer already under way around this call stays marked.
  FControlTransfer = true;
  // The panel's list: the hidden controls in the bar's order, with a copy of the separator
  // before each group after the first (null entries stand for the copies).
  std::vector<TControl*> listed;
  std::vector<TVivIzizEzuSeparator*> copyOf;
  TVivIzizEzuSeparator* lastSep = nullptr;
  // The number the next listed control will have, starting at 1. With B and C hidden in the
  // sequence A, S, B, T, C, where S and T are visible separators, B is first and gets no copy,
  // then C at number 2 is preceded by a copy of T.
  int n = 1;
  const auto hidden = HiddenSet();
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = OptionAt(FSequence.get(), i);
    auto* sep = dynamic_cast<TVivIzizEzuSeparator*>(c);
    if (sep) lastSep = sep;
    if (!hidden.count(c)) continue;
    // A hidden separator that would come first or last in the panel is left out, as it would
    // divide nothing.
    if (sep && (n == 1 || n == FHidden->Count())) continue;
    if (!sep && lastSep) {
      if (n > 1) {
        listed.push_back(nullptr);
        copyOf.push_back(lastSep);
      }
      lastSep = nullptr;
    }
    listed.push_back(c);
    if (sep) lastSep = nullptr;
    ++n;
  }
  // The controls change parent last first: each leaves the end of the bar's control list,
  // and a pass giving them back in the bar's order takes each from the end of the panel's
  // (in the other order every move shifted the rest of both lists).
  for (auto it = listed.rbegin(); it != listed.rend(); ++it)
    if (*it) (*it)->SetParent(p);
  // Every null entry in listed has its separator at the same rank in copyOf, so this counter must
  // advance once for each null and the two lists have to be filled together.
  size_t copies = 0;
  for (TControl* c : listed) {
    if (c) p->AddControl(c);
    else p->AddCopySeparator(copyOf[copies++]);
  }
  FControlTransfer = saved;
  // Arranging sets the panel's size, which the window then copies, so these two calls cannot
  // change places.
  p->ArrangeControls();
  FOptionWindow->SetWindowSize();
}

TPoint TDizCustomToolBar::FloatingOptionPoint() const {
  // Leaves more room at the right end when a close button is shown: for a width of 200 the point
  // is 160 from the left edge with it and 180 without.
  return TPoint{Left() + Width() - (FShowClose ? 40 : 20), Top() + FCaptionHeight - 2};
}

void TDizCustomToolBar::ShowOptionWindow(int X, int Y, bool UsePoint) {
  // Filled again at each opening, so the list, captions and colours follow the bar's current
  // state. At design time no window is made, which is why the pointer is tested afterwards.
  InitializeOptionWindow();
  if (!FOptionWindow) return;
  TPoint P{X, Y};
  if (!UsePoint) {
    if (FState == tsFloating) {
      P = ClientToScreen(FloatingOptionPoint());
    } else if (Parent()) {
      P = Parent()->ClientToScreen(TPoint{Left() + Width() - 12, Top() + Height() + 1});
      const TRect wa = WorkArea();
      if (P.Y + FOptionWindow->Height() + 2 > wa.Bottom) P.Y -= P.Y + FOptionWindow->Height() + 2 - wa.Bottom;
      const int R = Screen ? Screen->MonitorFromPoint(P)->BoundsRect().Right : wa.Right;
      if (P.X + FOptionWindow->Width() > R) {
        // For a bar docked at the right side the window opens to the left of the bar. In other
        // positions it is moved just far enough to end at the monitor's right edge.
        if (FPosition == daRight) P.X = Parent()->ClientToScreen(TPoint{Left() - FOptionWindow->Width(), 0}).X;
        else P.X = R - FOptionWindow->Width();
      }
    }
  }
  if (FOptionPanel->IsEmpty()) return;
  FOptionWindow->SetBounds(P.X, P.Y, FOptionWindow->Width(), FOptionWindow->Height());
  FOptionWindow->Show();
}

void TDizCustomToolBar::HideOptionWindow() {
  if (FOptionWindow && FOptionWindow->Visible()) FOptionWindow->Hide();
}

void TDizCustomToolBar::OnOptionWindowHide(TObject*) {
  UpdateRULists();
  // The right handle that opened the window may have moved from under the pointer while it
  // was open (the bar laid out again, or the pointer left for the window without the bar
  // hearing of it): its hot face ends with the window unless the pointer is on it now.
  if ((FRightHandleHot || FRightHandleDown) && HandleAllocated()) {
    POINT p{0, 0};
    // WindowFromPoint is asked as well, because the point can lie within the bar's area while
    // another window covers it there.
    bool on = GetCursorPos(&p) && WindowFromPoint(p) == Handle();
    if (on) {
      ::ScreenToClient(Handle(), &p);
      on = PtOnPopupIndicator(p.x, p.y);
    }
    if (!on) FRightHandleHot = FRightHandleDown = false;
  }
  Invalidate();
}

void TDizCustomToolBar::OptionIndicatorClick() {
  if (!Parent()) return;
  if (OnOptionClick || FOptionMenu || FCustomizer) {
    TPoint cp, sp;
    if (FState == tsFloating) {
      cp = FloatingOptionPoint();
      sp = ClientToScreen(cp);
    } else {
      cp = TPoint{Left() + Width() - 12, Top() + Height() + 1};
      sp = Parent()->ClientToScreen(cp);
    }
    // The event comes before the window is prepared, so an option menu or customizer that the
    // handler changes is already used in this opening.
    if (OnOptionClick) OnOptionClick(this, cp, sp);
    ShowOptionWindow(0, 0, false);
    if (FRightHandleHot || FRightHandleDown) {
      FRightHandleHot = FRightHandleDown = false;
      DrawPopupIndicator();
    }
    return;
  }
  ShowOptionWindow(0, 0, false);
}

void TDizCustomToolBar::CapOptionIndicatorClick() {
  // Differs from OptionIndicatorClick in that it opens no window: it reports the click to the
  // event's handler and does nothing without one, without a parent, or while the bar floats.
  if (!OnOptionClick || !Parent() || FState == tsFloating) return;
  const TPoint cp{Left() + Width() - 12, Top() + Height() + 1};
  OnOptionClick(this, cp, Parent()->ClientToScreen(cp));
}

}  // namespace VivIzizEzu
