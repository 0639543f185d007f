/*
 * Implements a small flat button and a tool bar that sits on a pager and keeps its controls in one
 * line ordered by Left. Controls that no longer fit move from the shown list to the hidden list,
 * from which a scroll button fills an overflow pop-up, and they come back in order when there is
 * room. A layout pass rebuilds the lists, sizes the bar within the pager's room, places the
 * controls and then decides what is hidden; each step uses the result of the one before. The flags
 * for arranging and sizing and the update counter keep the messages this causes from starting the
 * pass again. Painting draws either a full-width strip or a pill over the parent's own pixels,
 * with colours from the pager's styler.
 */
#include "toolbar/DizQuickAccessToolBar.h"

#include <algorithm>
#include <climits>
#include <unordered_set>

#include "foundation/DizGDIP.h"
#include "foundation/DizStyleIF.h"
#include "foundation/Dizdwm.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/Messages.h"
#include "platform/win/WinMenu.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuOption.h"

namespace VivIzizEzu {

namespace {

// LineTo leaves out the end point: a line from (5, 2) to (5, 5) sets the pixels at y = 2, 3 and 4.
// The glyph and frame coordinates below count on this.
void Line(TCanvas* C, int X1, int Y1, int X2, int Y2) {
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

template <class T>
bool Contains(const std::vector<T*>& L, const TControl* C) {
  return std::find(L.begin(), L.end(), C) != L.end();
}

template <class T>
void Erase(std::vector<T*>& L, const TControl* C) {
  L.erase(std::remove(L.begin(), L.end(), C), L.end());
}

// Forgets a component that is being freed: by then it is no longer a control to
// dynamic_cast, so the listed controls are compared as components.
void EraseComponent(std::vector<TControl*>& L, const TComponent* C) {
  L.erase(std::remove_if(L.begin(), L.end(), [C](TControl* x) { return static_cast<TComponent*>(x) == C; }), L.end());
}

// The hidden list as a set, for membership tests over many controls.
std::unordered_set<const TControl*> SetOf(const std::vector<TControl*>& L) { return {L.begin(), L.end()}; }

}  // namespace

// ---- the vista button -------------------------------------------------------------------
TDizVistaButton::TDizVistaButton(TComponent* AOwner)
    : TGraphicControl(AOwner), FAppearance(std::make_unique<TGlowButtonAppearance>()) {
  // csClickEvents is left out, so the inherited mouse handling does not raise Click; MouseUp calls
  // it instead.
  ControlStyle() = TControlStyle{csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
  SetParentFont(true);
  Font()->SetName("Tahoma");
  SetShowHint(false);
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
}

void TDizVistaButton::SetArrowStyle(TArrowStyle V) {
  if (V == FArrowStyle) return;
  FArrowStyle = V;
  Invalidate();
}

// Keeps the button drawn as pressed independently of the mouse, for as long as the menu or pop-up
// it opened is showing.
void TDizVistaButton::SetDown(bool V) {
  if (V == FDown) return;
  FDown = V;
  Invalidate();
}

void TDizVistaButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TGraphicControl::WndProc(Message);
      // Testing FHot makes the event fire once for each entry. While the button is down, the
      // pressed colours win over the hot ones, so no repaint is needed.
      if (!FHot && !ComponentState().Contains(csDesigning)) {
        FHot = true;
        if (Enabled() && !FDown) Invalidate();
        if (OnMouseEnter) OnMouseEnter(this);
      }
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::WndProc(Message);
      if (FHot && !ComponentState().Contains(csDesigning)) {
        FHot = false;
        if (Enabled() && !FDown) Invalidate();
        if (OnMouseLeave) OnMouseLeave(this);
      }
      return;
    default: break;
  }
  TGraphicControl::WndProc(Message);
}

void TDizVistaButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled() && !ComponentState().Contains(csDesigning)) {
    FPressed = true;
    Invalidate();
  }
}

void TDizVistaButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  Invalidate();
  const bool was = FPressed;
  // Cleared before Click, which may run a menu and so keep control for a long time; the button
  // must not still count as pressed by the mouse then.
  FPressed = false;
  if (was && Enabled()) Click();
}

void TDizVistaButton::Paint() {
  TGlowButtonAppearance* a = FAppearance.get();
  TVistaFaceParams p;
  TColor frame = a->BorderColor();
  // The state is picked in a fixed order: disabled, pressed, hot, normal. The frame colour chosen
  // here also tints the single arrow further down.
  const bool pressed = FPressed || FDown;
  if (!Enabled()) {
    p.Color = a->ColorDisabled(), p.ColorTo = a->ColorDisabledTo(), p.ColorMirror = a->ColorMirrorDisabled(),
    p.ColorMirrorTo = a->ColorMirrorDisabledTo(), p.Gradient = a->GradientDisabled(),
    p.GradientMirror = a->GradientMirrorDisabled(), frame = a->BorderColorDisabled();
  } else if (pressed) {
    p.Color = a->ColorDown(), p.ColorTo = a->ColorDownTo(), p.ColorMirror = a->ColorMirrorDown(),
    p.ColorMirrorTo = a->ColorMirrorDownTo(), p.Gradient = a->GradientDown(), p.GradientMirror = a->GradientMirrorDown(),
    frame = a->BorderColorDown();
  } else if (FHot) {
    p.Color = a->ColorHot(), p.ColorTo = a->ColorHotTo(), p.ColorMirror = a->ColorMirrorHot(),
    p.ColorMirrorTo = a->ColorMirrorHotTo(), p.Gradient = a->GradientHot(), p.GradientMirror = a->GradientMirrorHot(),
    frame = a->BorderColorHot();
  } else {
    p.Color = a->Color(), p.ColorTo = a->ColorTo(), p.ColorMirror = a->ColorMirror(), p.ColorMirrorTo = a->ColorMirrorTo(),
    p.Gradient = a->Gradient(), p.GradientMirror = a->GradientMirror();
  }
  p.BorderColor = frame;
  p.Font = Font();
  // No caption is drawn with the face; the glyphs are painted over it below.
  p.DrawCaption = false;
  p.Enabled = Enabled();
  TCanvas* C = Canvas();
  // The face shows only while the mouse is over the button or it is held down.
  if (FHot || pressed) DrawVistaButtonFace(C, ClientRect(), p);
  const TRect r = ClientRect();
  if (FScrollArrow == saRight && FArrowStyle == asDouble) {
    const int t = r.Top + 6, x = r.Right;
    C->Pen()->SetColor(clBlack);
    Line(C, x - 6, t + 5, x - 6, t + 8);
    Line(C, x - 6, t + 6, x - 4, t + 6);
    Line(C, x - 10, t + 5, x - 10, t + 8);
    Line(C, x - 10, t + 6, x - 8, t + 6);
    // The same strokes again in white, one pixel to the right and down, give the black arrows a
    // light edge.
    C->Pen()->SetColor(clWhite);
    Line(C, x - 5, t + 7, x - 5, t + 9);
    Line(C, x - 5, t + 7, x - 3, t + 7);
    Line(C, x - 9, t + 7, x - 9, t + 9);
    Line(C, x - 9, t + 7, x - 7, t + 7);
  } else if (FScrollArrow == saBottom) {
    // The customize glyph: a bar over a down-pointing triangle.
    const int x = r.Right, b = r.Bottom - 4;
    C->Pen()->SetColor(TColor(0x383838));
    Line(C, x - 10, b - 9, x - 5, b - 9);
    C->Brush()->SetColor(clBlack);
    C->Pen()->SetColor(clBlack);
    // The points are taken from the right and bottom edges, so the triangle keeps its distance
    // from that corner when the button's size changes.
    C->Polygon({TPoint{x - 10, b - 6}, TPoint{x - 4, b - 6}, TPoint{x - 7, b - 3}});
    C->Pen()->SetColor(clWhite);
    Line(C, x - 10, b - 8, x - 5, b - 8);
  } else if (FScrollArrow == saRight && FArrowStyle == asSingle) {
    const int cx = Width() / 2, cy = Height() / 2;
    C->Pen()->SetColor(BlendColor(clBlack, frame, 50));
    // Columns of five, three and one pixels form a small triangle pointing right, centred in the
    // button.
    Line(C, cx - 1, cy - 2, cx - 1, cy + 3);
    Line(C, cx, cy - 1, cx, cy + 2);
    C->SetPixel(cx + 1, cy, C->Pen()->GetColor());
  }
}

// ---- the quick-access tool bar ----------------------------------------------------------
TDizCustomQuickAccessToolBar::TDizCustomQuickAccessToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  // The glass look needs themes and desktop composition.
  FGlass = IsVista() && IsThemeActive() && DwmCompositionEnabled() &&
           !(AOwner && AOwner->ComponentState().Contains(csDesigning));
  ControlStyle().Include(csAcceptsControls);
  ControlStyle().Exclude(csOpaque);
  // Double buffering is used only without the glass look; SetParent switches it on later if the
  // glass look is dropped.
  if (!FGlass) SetDoubleBuffered(true);
}

TDizCustomQuickAccessToolBar::~TDizCustomQuickAccessToolBar() {
  // The lists do not own their controls, so clearing them frees nothing.
  FSequence.clear();
  FHidden.clear();
}

// Null without a pager as parent; sizing, hiding and painting check for that.
TVivIzizEzuPager* TDizCustomQuickAccessToolBar::Pager() const { return dynamic_cast<TVivIzizEzuPager*>(Parent()); }

void TDizCustomQuickAccessToolBar::Loaded() {
  // The inherited call comes first because it ends the loading state, during which
  // UpdateControlsPos and UpdateControlsVisiblity return without doing anything.
  TCustomControl::Loaded();
  UpdateAppIcon();
  UpdateControlList();
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
  UpdateAllGlowButtons();
}

void TDizCustomQuickAccessToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FCustomizeBtn) FCustomizeBtn = nullptr;
  if (AComponent == FScrollBtn) FScrollBtn = nullptr;
  if (AComponent == FAppIcon) FAppIcon = nullptr;
  // The panel is created with the window as its owner and goes with it, so both pointers are
  // dropped together.
  if (AComponent == FOverflowWindow) FOverflowWindow = nullptr, FOverflowPanel = nullptr;
  if (AComponent == FOverflowPanel) FOverflowPanel = nullptr;
  if (AComponent == FDropDownPopupMenu) FDropDownPopupMenu = nullptr;
  // Hidden controls may sit in the overflow panel and not be children of the bar, so both lists
  // are cleaned here, even while the bar itself is being destroyed.
  EraseComponent(FSequence, AComponent);
  EraseComponent(FHidden, AComponent);
  if (ComponentState().Contains(csDestroying)) return;
  if (AComponent == FImages || AComponent == FDisabledImages) {
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FDisabledImages) FDisabledImages = nullptr;
    Invalidate();
  }
}

void TDizCustomQuickAccessToolBar::SetParent(TWinControl* AParent) {
  // A null parent is let through, so that the bar can be taken off its pager.
  if (AParent && !dynamic_cast<TVivIzizEzuPager*>(AParent)) throw Exception("Invalid Parent");
  // Moved to another pager: the glass look stays only on a ribbon form's pager.
  if (AParent && Parent() && FGlass) {
    TWinControl* host = AParent->Parent();
    if (!host || std::string(host->ClassName()) != "TVivIzizEzuForm") {
      FGlass = false;
      SetDoubleBuffered(true);
    }
  }
  TCustomControl::SetParent(AParent);
}

void TDizCustomQuickAccessToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The bounds passed in are not final: with a pager, UpdateSize replaces them by what the pager
  // grants. It calls the inherited SetBounds, so it does not come back here.
  UpdateSize();
  UpdateControlsVisiblity();
}

// Marks the bar's own helpers, which must not be listed, measured or deleted as user controls. The
// application icon is not among them, so callers that must skip it test for it separately.
bool TDizCustomQuickAccessToolBar::IsSpecial(const TControl* C) const {
  return C && (C == FCustomizeBtn || C == FScrollBtn || C == static_cast<TControl*>(FOverflowWindow) ||
               C == static_cast<TControl*>(FOverflowPanel));
}

// The pill needs more room on its left because of its hollow end; at height 26 the controls start
// at 15.
int TDizCustomQuickAccessToolBar::GetLeftMargin() const { return FFullSize ? 4 : Height() / 2 + 2; }
int TDizCustomQuickAccessToolBar::GetRightMargin() const { return FFullSize ? 4 : 12; }

TRect TDizCustomQuickAccessToolBar::GetDrawingRect() const {
  TRect r{0, 0, Width(), Height()};
  if (FFullSize) return r;
  if (IsWin7()) {
    r.Top += 1;
    r.Right += 1;
    r.Left -= 1;
  } else {
    r.Right -= FCustomizeBtnWidth + FCustomizeBtnGap;
    r.Top += 3;
  }
  return r;
}

// Area for the controls. For a pill on Windows other than 7, with width 200, height 26, button
// width 10 and gap 2, it runs from 15 to 200 - 12 - 12 = 176. The left edge is set outright, not
// added to the drawing rectangle's.
TRect TDizCustomQuickAccessToolBar::GetMyClientRect() const {
  TRect r = GetDrawingRect();
  r.Left = GetLeftMargin();
  r.Right -= GetRightMargin();
  r.Bottom -= 1;
  return r;
}

TRect TDizCustomQuickAccessToolBar::GetCustomizeBtnRect() const {
  const int w = Width(), h = Height();
  if (IsWin7()) return TRect{w - FCustomizeBtnWidth - 10, 1, w, h};
  return TRect{w - FCustomizeBtnWidth, 1, w, h};
}

// Width at which nothing would need hiding. Hidden controls may be children of the bar or of the
// overflow panel, so the first loop skips them and the second counts each once.
int TDizCustomQuickAccessToolBar::MaxWidth() const {
  const bool designing = ComponentState().Contains(csDesigning);
  int w = 0;
  const auto hidden = SetOf(FHidden);
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if ((c->Visible() || designing) && !IsSpecial(c) && !hidden.count(c)) w += c->Width();
  }
  for (TControl* c : FHidden)
    if (!IsSpecial(c)) w += c->Width();
  return w + GetLeftMargin() + GetRightMargin() + FCustomizeBtnWidth + FCustomizeBtnGap;
}

// A full-size bar reports nothing to give, since its width follows the pager's room.
int TDizCustomQuickAccessToolBar::CanShrink() const { return FFullSize ? 0 : std::max(0, Width() - MinWidth()); }
int TDizCustomQuickAccessToolBar::CanExpand() const { return FFullSize ? 0 : std::max(0, Width() - MaxWidth()); }

int TDizCustomQuickAccessToolBar::TotalCtrlsWidth() const {
  int w = 0;
  for (TControl* c : FSequence) w += c->Width();
  return w;
}

// Lists the visible children by Left, without hidden controls, helpers and the application icon.
// At design time invisible ones count too.
void TDizCustomQuickAccessToolBar::GetSequentialControlList(std::vector<TControl*>* List) const {
  if (!List) return;
  const bool designing = ComponentState().Contains(csDesigning);
  const auto hidden = SetOf(FHidden);
  std::vector<TControl*> added;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (!(c->Visible() || designing) || IsSpecial(c) || dynamic_cast<TAppIconGlowButton*>(c) || hidden.count(c)) continue;
    added.push_back(c);
  }
  // Each goes before the first listed control whose Left is greater: into an empty list
  // that is a stable sort by Left.
  if (List->empty()) {
    std::stable_sort(added.begin(), added.end(), [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    *List = std::move(added);
    return;
  }
  for (TControl* c : added) {
    // Among controls with an equal Left the new one goes after those already listed, which matches
    // the stable sort above.
    auto at = std::find_if(List->begin(), List->end(), [c](TControl* o) { return o->Left() > c->Left(); });
    List->insert(at, c);
  }
}

void TDizCustomQuickAccessToolBar::UpdateHidedControlList() {
  // A control moved to a parent other than the bar or its overflow panel no longer belongs here
  // and is forgotten.
  FHidden.erase(std::remove_if(FHidden.begin(), FHidden.end(),
                               [this](TControl* c) {
                                 return c->Parent() != this && !(FOverflowPanel && c->Parent() == FOverflowPanel);
                               }),
                FHidden.end());
}

void TDizCustomQuickAccessToolBar::UpdateControlList() {
  FSequence.clear();
  GetSequentialControlList(&FSequence);
  UpdateHidedControlList();
  if (!FHidden.empty()) {
    // While controls are hidden, a control new to the bar that stands after every control
    // shown is past the hidden ones in the bar's order: it is hidden after them.
    const std::unordered_set<const TControl*> known(FListed.begin(), FListed.end());
    // If none of the shown controls was listed before, this stays at INT_MIN and every new control
    // counts as standing after them.
    int lastShown = INT_MIN;
    for (TControl* c : FSequence)
      if (known.count(c)) lastShown = std::max(lastShown, c->Left());
    std::vector<TControl*> shown;
    for (TControl* c : FSequence) {
      if (!known.count(c) && c->Left() > lastShown) {
        // The control may later move to the overflow panel, where the bar would not hear of its
        // end as a parent does.
        c->FreeNotification(this);
        FHidden.push_back(c);
      } else {
        shown.push_back(c);
      }
    }
    FSequence = std::move(shown);
  }
  // Remembers who was on the bar, shown first and then hidden, so the next call can tell a new
  // control from an old one.
  FListed.assign(FSequence.begin(), FSequence.end());
  FListed.insert(FListed.end(), FHidden.begin(), FHidden.end());
}

void TDizCustomQuickAccessToolBar::UpdateSize() {
  TVivIzizEzuPager* p = Pager();
  if (FSizing || !p) return;
  // A pill sits in the pager's caption, so without a visible caption there is no rectangle to fit
  // into; a full-size bar does not depend on it.
  if (!FFullSize && !p->Caption()->Visible()) return;
  FSizing = true;
  const TRect R = p->MaxQATRect();
  const int h = R.Bottom - R.Top;
  const int room = R.Right - R.Left;
  // The pill takes what its controls need, at most the room and at least the minimum: room 300 and
  // need 180 give 180, while room 40 and minimum 60 give 60. A full-size bar takes the whole room.
  const int w = FFullSize ? std::max(room, MinWidth()) : std::max(MinWidth(), std::min(room, MaxWidth()));
  TCustomControl::SetBounds(R.Left, R.Top, w, h);
  FSizing = false;
}

void TDizCustomQuickAccessToolBar::UpdateControlsPos(bool Resize) {
  // Calling this while the bar is arranging, loading or between BeginUpdate and EndUpdate has no
  // effect; EndUpdate lays the bar out itself.
  if (FArranging || ComponentState().Contains(csLoading) || FUpdateCount > 0) return;
  const TRect L = GetMyClientRect();
  int x = IsWin7() && !FFullSize ? L.Left + 15 : L.Left;
  const int h = L.Bottom - L.Top;
  // Moving a child makes the parent align its controls again, and the flag makes Relayout return
  // at once then.
  FArranging = true;
  const auto hidden = SetOf(FHidden);
  for (TControl* c : FSequence) {
    // Controls are centred in height: a 16-high one in an area of 22 that starts at 3 gets top 6.
    const int top = hidden.count(c) ? -c->Height() - 2 : L.Top + (h - c->Height()) / 2;
    c->SetBounds(x, top, c->Width(), c->Height());
    x += c->Width();
  }
  // Hidden controls that are still children keep Visible set and are parked above the bar's upper
  // edge, where they cannot be seen.
  for (TControl* c : FHidden)
    if (c->Parent() == this) c->SetBounds(c->Left(), -c->Height() - 2, c->Width(), c->Height());
  // The customize and scroll buttons share one place: the first is placed while nothing is hidden,
  // the second as soon as something is.
  if (FCustomizeBtn && FCustomizeBtn->Visible() && FHidden.empty()) {
    const int left = FFullSize ? x : IsWin7() ? GetCustomizeBtnRect().Left : Width() - FCustomizeBtn->Width();
    FCustomizeBtn->SetBounds(left, L.Top, FCustomizeBtn->Width(), h);
  }
  if (FScrollBtn && FScrollBtn->Visible() && !FHidden.empty())
    FScrollBtn->SetBounds(FFullSize ? x : GetCustomizeBtnRect().Left, L.Top, FScrollBtn->Width(), h);
  FArranging = false;
  if (Resize) UpdateSize();
}

void TDizCustomQuickAccessToolBar::UpdateControlsVisiblity() {
  if (!Pager() || FUpdateCount > 0 || FSizing || FArranging || ComponentState().Contains(csLoading)) return;
  const TRect L = GetMyClientRect();
  // Counts the leading controls that fit whole: with the right edge at 100 and controls ending at
  // 40, 80 and 120, k becomes 2 and the third one goes.
  size_t k = 0;
  while (k < FSequence.size() && FSequence[k]->Left() + FSequence[k]->Width() <= L.Right) ++k;
  // Kept so the flag can be put back after the changes below, whose messages would otherwise start
  // a layout in the middle of this one.
  const bool remembered = FArranging;
  if (k < FSequence.size()) {
    // Everything from the first control past the edge goes, even if a later one would fit.
    FArranging = true;
    if (!GetShowScrollButton()) SetShowScrollButton(true);
    // A hidden control may move to the overflow panel: its freeing must still reach us.
    for (size_t i = k; i < FSequence.size(); ++i) FSequence[i]->FreeNotification(this);
    // In their order, before those hidden already.
    FHidden.insert(FHidden.begin(), FSequence.begin() + std::ptrdiff_t(k), FSequence.end());
    // Its place now belongs to the scroll button; the overflow pop-up offers it instead.
    if (FCustomizeBtn && FCustomizeBtn->Visible() && FCustomizeBtn->Parent() == this) FCustomizeBtn->SetVisible(false);
  } else {
    if (FHidden.empty()) return;
    int x = L.Left, room = L.Right - L.Left;
    // Free room begins behind the last control still shown, or at the left margin when none is
    // shown.
    if (!FSequence.empty()) {
      const TControl* last = FSequence.back();
      x = last->Left() + last->Width();
      room = L.Right - x;
    }
    FArranging = true;
    // Back one at a time in their order while each fits whole; the first that does not
    // stops the return.
    size_t back = 0;
    while (back < FHidden.size() && room > 0) {
      TControl* c = FHidden[back];
      if (room < c->Width()) break;
      // Controls the pop-up had taken over are made children of the bar again, placed one after
      // another so that their order by Left is kept.
      if (c->Parent() != this) {
        c->SetParent(this);
        c->SetLeft(x);
        x += c->Width();
      }
      room -= c->Width();
      ++back;
    }
    FHidden.erase(FHidden.begin(), FHidden.begin() + std::ptrdiff_t(std::min(back, FHidden.size())));
    if (FHidden.empty()) {
      if (GetShowScrollButton()) SetShowScrollButton(false);
      if (FShowCustomizeOption && (!FCustomizeBtn || FCustomizeBtn->Parent() != this || !FCustomizeBtn->Visible())) {
        // The setter ignores an unchanged value, so the field is turned off first to make it run
        // in full and bring the button back from the pop-up.
        FShowCustomizeOption = false;
        SetShowCustomizeOption(true);
      }
    }
  }
  FArranging = remembered;
  // Rebuilt last: controls just hidden leave the shown list and those brought back enter it.
  UpdateControlList();
}

// The order matters: the size is worked out from the listed controls, the positions from the size,
// and the hiding compares those positions with the right edge.
void TDizCustomQuickAccessToolBar::Relayout() {
  if (FArranging) return;
  UpdateControlList();
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
}

void TDizCustomQuickAccessToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  Relayout();
}

void TDizCustomQuickAccessToolBar::AddToolBarControl(TControl* Control) {
  if (!Control || Control->Parent() == this) return;
  Control->SetParent(this);
  // Left decides the order, so a control starting at the bar's width comes after those within it.
  if (ComponentState().Contains(csDesigning)) Control->SetLeft(Width());
}

void TDizCustomQuickAccessToolBar::BeginUpdate() {
  if (!Visible()) return;
  // Calls may be nested; layout and painting stay off until the count is back at 0.
  ++FUpdateCount;
  if (HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TDizCustomQuickAccessToolBar::EndUpdate() {
  if (!Visible()) return;
  // The count does not go below 0, so a call without a matching BeginUpdate simply lays the bar
  // out.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount > 0) return;
  if (HandleAllocated()) {
    SendMessage(Handle(), WM_SETREDRAW, TRUE, 0);
    // Changes made while redrawing was off left no invalid area behind, so the whole bar is marked
    // for painting here.
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  UpdateControlList();
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
}

void TDizCustomQuickAccessToolBar::Clear() {
  if (ComponentState().Contains(csDestroying)) return;
  const bool remembered = FArranging;
  // Held during the deletions, so that the bar is not laid out again after each one.
  FArranging = true;
  // Backwards, because each deletion shortens the child list. The helpers and the application icon
  // stay.
  for (int i = ControlCount() - 1; i >= 0; --i) {
    TControl* c = Controls(i);
    if (IsSpecial(c) || c == FAppIcon) continue;
    delete c;
  }
  FSequence.clear();
  FHidden.clear();
  FArranging = remembered;
  if (FShowCustomizeOption) {
    // Turned off first because the setter returns early on an unchanged value; this way the
    // customize button is set up again.
    FShowCustomizeOption = false;
    SetShowCustomizeOption(true);
  }
  UpdateControlList();
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
}

void TDizCustomQuickAccessToolBar::RemoveControl(TControl* Control) {
  TWinControl::RemoveControl(Control);
  Erase(FHidden, Control);
  if (FOverflowPanel) FOverflowPanel->RemoveListedControl(Control);
}

void TDizCustomQuickAccessToolBar::SetFullSize(bool Value) {
  if (Value == FFullSize) return;
  FFullSize = Value;
  UpdateControlList();
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
  // Placed a second time because the step before may have hidden or brought back controls: that
  // moves the hidden ones out of sight and puts the right button at the end.
  UpdateControlsPos(false);
  // The application icon's parent depends on the full-size state, so it follows the change.
  UpdateAppIcon();
}

void TDizCustomQuickAccessToolBar::SetShowCustomizeOption(bool Value) {
  if (Value == FShowCustomizeOption) return;
  FShowCustomizeOption = Value;
  if (Value) {
    // The button is made once and then only shown or hidden. It is resized here because hiding it
    // sets its size to zero.
    if (FCustomizeBtn) {
      FCustomizeBtn->SetVisible(false);
      FCustomizeBtn->SetBounds(FCustomizeBtn->Left(), FCustomizeBtn->Top(), FCustomizeBtnWidth, Height());
    } else {
      FCustomizeBtn = new TDizVistaButton(this);
      FCustomizeBtn->SetArrowStyle(asWithLine);
      FCustomizeBtn->SetScrollArrow(saBottom);
      FCustomizeBtn->SetBounds(0, 0, FCustomizeBtnWidth, Height());
      FCustomizeBtn->OnClick = [this](TObject* s) { OnCustomizeButtonClick(s); };
      FCustomizeBtn->SetHint(FCustomizeHint);
      FCustomizeBtn->SetParent(this);
    }
    // The overflow pop-up may have taken the button over; this brings it back.
    if (FCustomizeBtn->Parent() != this) FCustomizeBtn->SetParent(this);
    if (TCustomVivIzizEzuStyler* s = GetCustomVivIzizEzuStyler()) FCustomizeBtn->SetAppearance(s->GlowButtonAppearance());
    FCustomizeBtn->SetVisible(true);
  } else if (FCustomizeBtn) {
    FCustomizeBtn->SetVisible(false);
    FCustomizeBtn->SetBounds(FCustomizeBtn->Left(), FCustomizeBtn->Top(), 0, 0);
  }
  UpdateSize();
  UpdateControlsPos(false);
  UpdateControlsVisiblity();
}

bool TDizCustomQuickAccessToolBar::GetShowScrollButton() const { return FScrollBtn && FScrollBtn->Visible(); }

void TDizCustomQuickAccessToolBar::SetShowScrollButton(bool Value) {
  if (Value == GetShowScrollButton()) return;
  if (Value) {
    // Created on first need and owned by the bar. It reacts to the press rather than the click, so
    // the pop-up opens as soon as the mouse goes down.
    if (!FScrollBtn) {
      FScrollBtn = new TDizVistaButton(this);
      FScrollBtn->SetArrowStyle(asDouble);
      FScrollBtn->SetScrollArrow(saRight);
      FScrollBtn->SetBounds(0, 0, FCustomizeBtnWidth, Height());
      FScrollBtn->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        OnScrollButtonDown(s, b, sh, x, y);
      };
      FScrollBtn->SetParent(this);
    }
    // The place is worked out anew each time it is shown, since the bar's width may have changed
    // while it was hidden.
    const TRect r = GetCustomizeBtnRect();
    FScrollBtn->SetBounds(r.Left, r.Top, FScrollBtn->Width(), FScrollBtn->Height());
    if (TCustomVivIzizEzuStyler* s = GetCustomVivIzizEzuStyler()) FScrollBtn->SetAppearance(s->GlowButtonAppearance());
    FScrollBtn->SetVisible(true);
  } else if (FScrollBtn) {
    FScrollBtn->SetVisible(false);
  }
}

void TDizCustomQuickAccessToolBar::SetCustomizeHint(const std::string& Value) {
  // The text is kept even without a button, because SetShowCustomizeOption passes it on when it
  // creates one.
  FCustomizeHint = Value;
  if (FCustomizeBtn) FCustomizeBtn->SetHint(Value);
}

void TDizCustomQuickAccessToolBar::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  if (FImages) {
    // The bar follows the height of the images: going from 16 to 24 adds 8, and taking away a
    // 16-high list removes 16.
    const int delta = Value ? Value->GetHeight() - FImages->GetHeight() : -FImages->GetHeight();
    const bool sizing = FSizing;
    FSizing = true;  // the pager sizes the bar again at its next layout, not now
    TCustomControl::SetBounds(Left(), Top(), Width(), Height() + delta);
    FSizing = sizing;
  }
  FImages = Value;
  // Lets Notification clear the field when the list is freed by its owner.
  if (Value) Value->FreeNotification(this);
  // The controls re-measure while the bar is arranging, so the bar keeps its new height
  // until the pager sizes it again.
  const bool remembered = FArranging;
  FArranging = true;
  for (TControl* c : FSequence)
    if (auto* t = dynamic_cast<TDizCustomToolBarControl*>(c)) t->AdjustSize();
  UpdateControlsPos(true);
  FArranging = remembered;
  if (Value) {
    for (TControl* c : FSequence) {
      if (auto* t = dynamic_cast<TDizCustomToolBarControl*>(c)) t->AdjustSize();
      if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(c)) b->GenerateShade();
    }
  }
  Invalidate();
}

void TDizCustomQuickAccessToolBar::SetDisabledImages(TCustomImageList* Value) {
  if (Value == FDisabledImages) return;
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
  for (TControl* c : FSequence)
    if (auto* t = dynamic_cast<TDizCustomToolBarControl*>(c)) t->AdjustSize();
  Invalidate();
}

void TDizCustomQuickAccessToolBar::SetDropDownPopupMenu(TPopupMenu* Value) {
  FDropDownPopupMenu = Value;
  // The menu belongs to someone else; this makes its freeing reach Notification, which clears the
  // field.
  if (Value) Value->FreeNotification(this);
}

// The bar has no styler of its own. Without a pager the result is null, which callers must test
// for; PaintFullSize and PaintPill rely on Paint having done so.
TCustomVivIzizEzuStyler* TDizCustomQuickAccessToolBar::GetCustomVivIzizEzuStyler() const {
  TVivIzizEzuPager* p = Pager();
  return p ? p->StylerInForce() : nullptr;
}

void TDizCustomQuickAccessToolBar::UpdateMe(int Kind) {
  // Kind 0 asks for both the repaint and the new button looks; kinds not named in these two lines
  // do nothing here.
  if (Kind == 0 || (Kind >= 10 && Kind <= 12)) Invalidate();
  if (Kind == 0 || Kind == 2 || Kind == 7) UpdateAllGlowButtons();
}

void TDizCustomQuickAccessToolBar::UpdateAllGlowButtons() {
  TCustomVivIzizEzuStyler* s = GetCustomVivIzizEzuStyler();
  if (!s) return;
  std::vector<TControl*> all;
  for (int i = 0; i < ControlCount(); ++i) all.push_back(Controls(i));
  // Hidden controls in the overflow panel are not children of the bar, so they are added by hand;
  // those still on the bar are already in the list.
  for (TControl* c : FHidden)
    if (!Contains(all, c)) all.push_back(c);
  for (TControl* c : all)
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c)) g->SetAppearance(s->GlowButtonAppearance());
  // A styler that follows the library-wide look passes it on to every control that takes it.
  const DUZERazav style = s->ComponentStyle();
  if (dynamic_cast<IDizStyle*>(s) && style != tsCustom)
    for (TControl* c : all)
      if (auto* st = dynamic_cast<IDizStyle*>(c)) st->SetComponentStyle(style);
  // Needs its own line because it is a plain graphic button, which the cast to a glow button above
  // does not pick up.
  if (FCustomizeBtn) FCustomizeBtn->SetAppearance(s->GlowButtonAppearance());
}

void TDizCustomQuickAccessToolBar::RefreshAllVIEButtons() {
  const bool designing = ComponentState().Contains(csDesigning);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(Controls(i)); b && (b->Visible() || designing)) b->Invalidate();
}

void TDizCustomQuickAccessToolBar::RefreshAllGlowButtons() {
  const bool designing = ComponentState().Contains(csDesigning);
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(Controls(i)); g && (g->Visible() || designing)) g->Invalidate();
}

// ---- overflow pop-up and customize button -----------------------------------------------
void TDizCustomQuickAccessToolBar::InitializeOverflowWindow() {
  if (ComponentState().Contains(csDesigning)) return;
  // The window and its panel are kept between openings; colours and contents are filled in again
  // each time, so a changed styler shows at the next opening.
  if (!FOverflowWindow) {
    FOverflowWindow = new TOptionSelectorWindow(this);
    FOverflowWindow->SetBorderIcons(TBorderIcons{});
    FOverflowWindow->SetBorderStyle(bsNone);
    FOverflowWindow->SetFormStyle(fsStayOnTop);
    FOverflowWindow->SetVisible(false);
    FOverflowWindow->SetBounds(0, 0, 10, 10);
    FOverflowWindow->OnHide = [this](TObject* s) { OnOverflowWindowHide(s); };
    FOverflowWindow->SetVivIzizEzu(nullptr);
  }
  if (!FOverflowPanel) {
    // Owned by the window, so freeing the window frees the panel as well.
    FOverflowPanel = new TControlSelectorPanel(FOverflowWindow);
    FOverflowPanel->SetParent(FOverflowWindow);
  }
  FOverflowPanel->SetShowAddAndRemoveBtn(false);
  FOverflowPanel->SetOptionsMenu(nullptr);
  FOverflowPanel->SetTextAutoOptionMenu("");
  FOverflowPanel->SetTextOptionMenu("");
  FOverflowPanel->SetCustomizer(nullptr);
  if (TCustomVivIzizEzuStyler* s = GetCustomVivIzizEzuStyler()) {
    TButtonAppearance* b = s->ButtonAppearance();
    FOverflowPanel->ItemColorHot = b->ColorHot();
    FOverflowPanel->ItemColorHotTo = b->ColorHotTo();
    FOverflowPanel->ItemColorDown = b->ColorDown();
    FOverflowPanel->ItemColorDownTo = b->ColorDownTo();
    FOverflowPanel->ItemTextColor = b->CaptionTextColor();
    FOverflowPanel->ItemTextColorHot = b->CaptionTextColorHot();
    FOverflowPanel->ItemTextColorDown = b->CaptionTextColorDown();
    FOverflowPanel->SetWindowBorderColor(s->QATAppearance()->FullSizeBorderColor());
    FOverflowPanel->SetColor(s->TabAppearance()->BackGround()->Color());
    FOverflowPanel->SetColorTo(s->TabAppearance()->BackGround()->Color());
  }
  FOverflowWindow->SetOptionsPanel(FOverflowPanel);
  // Emptied before filling, so that a control listed at the last opening does not appear twice.
  FOverflowPanel->ClearControls();
  const bool remembered = FArranging;
  FArranging = true;
  for (TControl* c : FHidden) FOverflowPanel->AddControl(c);
  if (FShowCustomizeOption && FCustomizeBtn) {
    FOverflowPanel->AddControl(FCustomizeBtn);
    // UpdateControlsVisiblity had made it invisible when the scroll button took its place.
    FCustomizeBtn->SetVisible(true);
  }
  FArranging = remembered;
  // Arranged before the window takes its size, since the arranged contents decide how large it
  // must be.
  FOverflowPanel->ArrangeControls();
  FOverflowWindow->SetWindowSize();
}

void TDizCustomQuickAccessToolBar::ShowOverflowWindow(int X, int Y, bool UsePosition) {
  InitializeOverflowWindow();
  if (!FOverflowWindow || !FOverflowPanel) return;
  if (!UsePosition) {
    // Left and Top count from the parent, so the parent turns the point into screen coordinates.
    // The pop-up opens just below the bar near its right end.
    TPoint p{Left() + Width() - 12, Top() + Height() + 1};
    if (Parent()) p = Parent()->ClientToScreen(p);
    TRect a;
    if (TMonitor* m = Screen ? Screen->MonitorFromPoint(p) : nullptr) a = m->WorkareaRect();
    else {
      RECT w{};
      // Without a monitor object the work area of the primary screen is used.
      SystemParametersInfo(SPI_GETWORKAREA, 0, &w, 0);
      a = TRect{w.left, w.top, w.right, w.bottom};
    }
    // Pushes the window up just far enough: at Y 1000, height 100 and a work area ending at 1040,
    // it moves by 62 to 938.
    if (p.Y + FOverflowWindow->Height() + 2 > a.Bottom) p.Y -= p.Y + FOverflowWindow->Height() + 2 - a.Bottom;
    if (p.X + FOverflowWindow->Width() > a.Right) p.X = a.Right - FOverflowWindow->Width();
    X = p.X, Y = p.Y;
  }
  if (FOverflowPanel->IsEmpty()) return;
  FOverflowWindow->SetLeft(X);
  FOverflowWindow->SetTop(Y);
  FOverflowWindow->SetVisible(true);
}

void TDizCustomQuickAccessToolBar::HideOverflowWindow() {
  if (FOverflowWindow && FOverflowWindow->Visible()) FOverflowWindow->SetVisible(false);
}

void TDizCustomQuickAccessToolBar::OnScrollButtonDown(TObject*, TMouseButton, TShiftState, int, int) {
  // Stays pressed while the pop-up is open; hiding the window releases it through
  // OnOverflowWindowHide.
  if (FScrollBtn) FScrollBtn->SetDown(true);
  ShowOverflowWindow(0, 0, false);
}

void TDizCustomQuickAccessToolBar::OnOverflowWindowHide(TObject*) {
  if (FScrollBtn) FScrollBtn->SetDown(false);
}

void TDizCustomQuickAccessToolBar::OnCustomizeButtonClick(TObject*) {
  if (OnCustomizeClick) OnCustomizeClick(this);
  // Checked after the event, whose handler may have removed the menu or the button.
  if (!FDropDownPopupMenu || !FCustomizeBtn) return;
  FCustomizeBtn->SetDown(true);
  // Asks the button's own parent, because the button may be sitting in the overflow panel and not
  // on the bar.
  const TPoint p = FCustomizeBtn->Parent()->ClientToScreen(
      TPoint{FCustomizeBtn->Left(), FCustomizeBtn->Top() + FCustomizeBtn->Height()});
  FDropDownPopupMenu->Popup(p.X, p.Y);
  // The menu has run its commands by now, and one of them may have freed the button; Notification
  // then cleared the field.
  if (!FCustomizeBtn) return;
  FCustomizeBtn->SetDown(false);
  // The mouse may have left the button while the menu was open, so the hot state is reset by hand.
  FCustomizeBtn->ClearHot();
  if (FCustomizeBtn->Enabled()) FCustomizeBtn->Invalidate();
}

// ---- application icon -------------------------------------------------------------------
void TDizCustomQuickAccessToolBar::UpdateAppIcon() {
  // Made once, here, and afterwards only moved, shown or hidden by the rest of the method.
  if (!FAppIcon) {
    FAppIcon = new TAppIconGlowButton(this);
    FAppIcon->SetBounds(0, 5, 16, 16);
    FAppIcon->SetParent(this);
    FAppIcon->SetFocusType(ftNone);
    FAppIcon->SetTransparent(true);
    FAppIcon->SetCaption("");
    FAppIcon->SetEnabled(true);
    FAppIcon->OnClick = [this](TObject* s) { AppButtonClick(s); };
    FAppIcon->OnDblClick = [this](TObject* s) { AppButtonDblClick(s); };
  }
  if (IsWin7()) {
    FAppIcon->SetWidth(16);
    FAppIcon->SetVisible(true);
    if (Application && Application->Icon() && !Application->Icon()->GetEmpty()) {
      TBitmap bmp;
      bmp.SetSize(16, 16);
      // The picture loads from a stream, so the icon is first drawn into a 16 by 16 bitmap and
      // that is saved to memory.
      bmp.Canvas()->StretchDraw(TRect{0, 0, 16, 16}, Application->Icon());
      TMemoryStream ms;
      bmp.SaveToStream(ms);
      // Saving leaves the position at the end; without going back to 0 the load would find nothing
      // to read.
      ms.SetPosition(0);
      FAppIcon->Picture()->LoadFromStream(ms);
    }
    TVivIzizEzuPager* p = Pager();
    if (FFullSize && p && p->Parent()) {
      // With the full-size bar the icon moves to the pager's parent, and the other branch takes it
      // back to the bar.
      FAppIcon->SetParent(p->Parent());
      FAppIcon->SetBounds(6, 7, 16, 16);
    } else {
      FAppIcon->SetParent(this);
      FAppIcon->SetBounds(0, 5, 16, 16);
    }
  } else {
    FAppIcon->SetVisible(false);
    // At design time MaxWidth also counts invisible children; at width 0 the icon adds nothing to
    // the sum.
    FAppIcon->SetWidth(0);
    FAppIcon->SetParent(this);
  }
}

void TDizCustomQuickAccessToolBar::AppButtonClick(TObject*) {
  if (!Application || !FAppIcon || !FAppIcon->Parent()) return;
  HWND app = Application->Handle();
  HMENU menu = GetSystemMenu(app, FALSE);
  if (!menu) return;
  const TPoint p = FAppIcon->Parent()->ClientToScreen(TPoint{FAppIcon->Left(), FAppIcon->Top()});
  // TPM_RETURNCMD makes the menu return the chosen command instead of sending it, so it is passed
  // on below. A result of 0 means the menu was closed without a choice.
  const int cmd = int(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, p.X, p.Y, 0, app, nullptr));
  if (cmd > 0) SendMessage(app, WM_SYSCOMMAND, WPARAM(cmd), 0);
}

// A double click on the icon ends the program as closing its window does: the main form is
// asked to close (its close query may refuse), and the application object stays alive
// while its message loop runs.
void TDizCustomQuickAccessToolBar::AppButtonDblClick(TObject*) {
  if (!Application || ComponentState().Contains(csDesigning)) return;
  if (TCustomForm* main = Application->MainForm(); main && main->HandleAllocated())
    PostMessage(main->Handle(), WM_CLOSE, 0, 0);
}

// ---- key tips ---------------------------------------------------------------------------
namespace {
// Case-insensitive for the letters A to Z only.
char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }
bool SameTip(const std::string& A, const std::string& B) {
  // The lengths are compared first, so std::equal cannot run past the end of B.
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}
bool StartsTip(const std::string& Tip, const std::string& Text) {
  // True when Text is what has been typed so far of Tip: "a" starts "AB", while "abc" is longer
  // and fails at once.
  return Text.size() <= Tip.size() && SameTip(Tip.substr(0, Text.size()), Text);
}
}  // namespace

// An exact match clicks its button and returns true. Otherwise tips that can still be completed
// are added to Count, which is not reset here, and the others are hidden. With tips A1, A2 and B,
// the text "A" adds 2 and hides B.
bool TDizCustomQuickAccessToolBar::HasShortCut(const std::string& Text, int& Count) {
  for (TControl* c : FSequence) {
    auto* g = dynamic_cast<TDizCustomGlowButton*>(c);
    if (!g) continue;
    if (SameTip(g->ShortCutHint(), Text)) {
      if (g->Enabled() && g->Visible()) {
        if (g->CanFocus()) g->SetFocus();
        g->Invalidate();
        g->InternalClick();
      }
      ReturnFocus();
      // Leaves at once because the click may have changed the list being walked. A match on a
      // disabled or invisible button also ends the search, without a click.
      return true;
    }
    if (!g->ShortCutHint().empty()) {
      if (StartsTip(g->ShortCutHint(), Text)) ++Count;
      else g->HideShortCutHint();
    }
  }
  return false;
}

// Walks the shown controls only, so buttons pushed into the overflow pop-up get no tip.
void TDizCustomQuickAccessToolBar::ShowShortCutHintOfButtons() {
  for (TControl* c : FSequence)
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c); g && g->Enabled() && g->Visible() && g->Parent() == this)
      g->ShowShortCutHint();
}

void TDizCustomQuickAccessToolBar::HideShortCutHintOfButtons() {
  // Unlike showing, this does not ask whether a button is enabled or visible, so a tip also goes
  // from a button that changed state in between.
  for (TControl* c : FSequence)
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c)) g->HideShortCutHint();
}

void TDizCustomQuickAccessToolBar::ReturnFocus() {
  if (ComponentState().Contains(csDesigning)) return;
  if (TVivIzizEzuPager* p = Pager()) p->ReturnFocus();
}

// ---- messages ---------------------------------------------------------------------------
void TDizCustomQuickAccessToolBar::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // A pill on glass is not erased, so that its background is left alone; the result below
      // still reports the message as handled.
      if (!FGlass || FFullSize) TCustomControl::WndProc(Message);
      Message.Result = 1;
      return;
    case CM_CONTROLCHANGE: {
      TCustomControl::WndProc(Message);
      auto* c = reinterpret_cast<TControl*>(Message.WParam);
      // The pop-up's own window and panel are no tool bar controls and must not set off a layout.
      if (c == static_cast<TControl*>(FOverflowWindow) || c == static_cast<TControl*>(FOverflowPanel)) return;
      if (!Message.LParam) {  // removed: forgotten at once (it may be going away)
        Erase(FSequence, c);
        // ...unless the bar itself moves a hidden control into the overflow pop-up, where
        // it stays hidden.
        if (!FArranging) Erase(FHidden, c);
      }
      if (ComponentState().Contains(csDestroying)) return;
      if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(c)) b->SetInnerOffset(1);
      Relayout();
      return;
    }
    case CM_VISIBLECHANGED: {
      TCustomControl::WndProc(Message);
      if (Visible()) {
        FRealignPending = true;
        // The pair has nothing between it on purpose: ending the update repaints the bar and runs
        // a full layout, now that it is visible.
        BeginUpdate();
        EndUpdate();
        if (FRealignPending && FUpdateCount <= 0 && Pager()) {
          FRealignPending = false;
          RefreshAllGlowButtons();
        }
      }
      // The pager is told about both showing and hiding, but not at design time.
      if (TVivIzizEzuPager* p = Pager(); p && !ComponentState().Contains(csDesigning)) p->UpdateQATVisibility();
      if (Parent()) Parent()->Invalidate();
      return;
    }
    default: break;
  }
  TCustomControl::WndProc(Message);
}

// ---- painting ---------------------------------------------------------------------------
void TDizCustomQuickAccessToolBar::Paint() {
  TVivIzizEzuPager* p = Pager();
  // The two painting methods use the styler without a test of their own, so this check must come
  // first.
  if (!p || FUpdateCount > 0 || !GetCustomVivIzizEzuStyler()) return;
  if (FFullSize) PaintFullSize(Canvas());
  else PaintPill(Canvas());
}

void TDizCustomQuickAccessToolBar::PaintFullSize(TCanvas* C) {
  TQATAppearance* q = GetCustomVivIzizEzuStyler()->QATAppearance();
  const TRect D = ClientRect();
  const int L = D.Left, T = D.Top, R = D.Right, B = D.Bottom;
  C->Brush()->SetColor(q->FullSizeColor());
  C->Pen()->SetColor(q->BorderColor());
  // Without a second colour the strip is a plain bordered rectangle, and the gradient and double
  // frame are skipped.
  if (q->FullSizeColorTo() == clNone) {
    C->Rectangle(D);
    return;
  }
  DrawGradient(C, q->FullSizeColor(), q->FullSizeColorTo(), false, D, 80);
  C->Brush()->SetStyle(bsClear);
  const TColor dark = q->FullSizeBorderColor(), light = BlendColor(clWhite, q->FullSizeColor(), 50);
  if (!IsWin7()) {
    // The dark frame leaves out its corner pixels, which makes it look slightly rounded; the light
    // lines next to it give it depth.
    C->Pen()->SetColor(dark);
    Line(C, L + 1, T, R - 1, T);
    Line(C, R - 1, T + 1, R - 1, B - 2);
    Line(C, L + 1, B - 2, R - 1, B - 2);
    Line(C, L, T + 1, L, B - 2);
    C->Pen()->SetColor(light);
    Line(C, L + 1, T + 1, R - 1, T + 1);
    Line(C, R, T, R, B - 1);
    Line(C, L + 1, B - 1, R, B - 1);
    Line(C, L + 1, T + 1, L + 1, B - 2);
  } else {
    // Here the horizontal lines run the full width, so the strip reaches both sides without the
    // set-in corners.
    C->Pen()->SetColor(dark);
    Line(C, L, T, R, T);
    Line(C, R, T + 1, R, B - 2);
    Line(C, L, B - 2, R, B - 2);
    Line(C, L, T + 1, L, B - 2);
    C->Pen()->SetColor(light);
    Line(C, L, T + 1, R, T + 1);
    Line(C, R, T, R, B - 1);
    Line(C, L, B - 1, R, B - 1);
    Line(C, L, T + 1, L, B - 2);
  }
}

void TDizCustomQuickAccessToolBar::PaintPill(TCanvas* C) {
  TCustomVivIzizEzuStyler* s = GetCustomVivIzizEzuStyler();
  TQATAppearance* q = s->QATAppearance();
  const int H = Height();
  // The parent's pixels under the bar first: the pill's ends let the caption show.
  TBitmap bg;
  // Everything is drawn into this bitmap and copied to the canvas once at the end.
  bg.SetSize(Width(), H);
  if (Parent() && Parent()->HandleAllocated()) {
    HDC dc = bg.Canvas()->GetHandle();
    POINT old{};
    // Moving the origin by the bar's position makes the parent's pixel at (Left, Top) land at (0,
    // 0) of the bitmap, so the parent paints just what lies beneath the bar.
    SetWindowOrgEx(dc, Left(), Top(), &old);
    SendMessage(Parent()->Handle(), WM_ERASEBKGND, WPARAM(dc), 0);
    SendMessage(Parent()->Handle(), WM_PAINT, WPARAM(dc), 0);
    // Put back, because the pill is drawn in the bitmap's own coordinates.
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
  }
  TRect D = GetDrawingRect();
  D.Bottom -= 1;
  const int L = D.Left, T = D.Top, R = D.Right, B = D.Bottom;
  TCanvas* bc = bg.Canvas();
  // A third of the height sets how far the hollow left end reaches into the bar: at height 26 this
  // is 8.
  const int t = H / 3;
  if (IsWin7()) {
    // The Windows 7 look marks the bar with two short vertical strokes, a soft white one under
    // a thin dark one: after the application icon and at the right end.
    TGPGraphics g(bc->GetHandle());
    TGPPen glow(MakeColor(100, 255, 255, 255), 3);
    TGPPen dark(MakeColor(150, 99, 106, 112), 1);
    for (float x : {float(L + 22), float(R - 3)}) {
      // The light stroke is three wide and ends two units lower than the dark one, so it shows
      // around it as a soft edge.
      g.DrawLine(&glow, x, float(T + 7), x, float(T + 20));
      g.DrawLine(&dark, x, float(T + 7), x, float(T + 18));
    }
  } else {
    // The pill: straight middle, a round right end and a hollow left end that hugs the
    // application button, filled top to bottom and outlined at its ends.
    HDC dc = bc->GetHandle();
    // The outline is put together from shapes: a rectangle ending half a height before the right
    // end, plus an ellipse for the round end, minus an ellipse for the hollow one. At height 26
    // the right ellipse spans R - 32 to R - 2.
    HRGN clip = CreateRectRgn(L, T - 1, L + (R - H / 2), T - 1 + B + 1);
    HRGN right = CreateEllipticRgn(R - H - 6, T - 2, R - H - 6 + H + 4, T - 2 + H - 1);
    const int k = s->Obsidian() ? 2 : 1;
    HRGN left = CreateEllipticRgn(L + t - H + 2, T, L + t - H + 2 + H + k, T + H + t + 3);
    CombineRgn(clip, clip, right, RGN_OR);
    // Taken away after the right end was added, so the hollow is cut out of the finished shape.
    CombineRgn(clip, clip, left, RGN_DIFF);
    SelectClipRgn(dc, clip);
    DrawGradient(bc, q->Color(), q->ColorTo(), false, TRect{L + 1, T, R, B - 1}, B - T);
    // The clip is lifted before the outlines are drawn. Selecting a region copies it, so the three
    // regions are the method's own to delete.
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
    DeleteObject(right);
    DeleteObject(left);
    bc->Brush()->SetStyle(bsClear);
    bc->Pen()->SetColor(q->BorderColor());
    TBitmap snap;
    snap.SetSize(Width(), H + 6);
    // Taken after the fill and before the outlines, since it has to hold the clean middle.
    snap.Canvas()->Draw(0, 0, &bg);
    // With equal start and end points Arc draws a whole ellipse, so both outlines also cross the
    // middle of the pill; the copy below wipes that part away.
    Arc(dc, R - H - 6, T - 2, R - H - 6 + H + 3, T - 2 + H - 1, R, T, R, T);
    Arc(dc, L + t - H + 2, T, L + t - H + 2 + H + 2, T + H + t + 4, L, T, L, T);
    // The outlines stay only at the ends: the straight middle comes back from the snapshot.
    const TRect mid{GetLeftMargin() - 1, T, R - H / 2, B};
    // At height 26 this restores the strip from 14 to R - 13.
    bc->CopyRect(mid, snap.Canvas(), mid);
    // The upper and lower edges are blended from the caption's colours and the border colour, so
    // the straight lines fade into the caption around them.
    bc->Pen()->SetColor(BlendColor(s->PagerCaption()->Color(), q->BorderColor(), 60));
    Line(bc, L, T - 1, L + (R - L - 10), T - 1);
    bc->Pen()->SetColor(BlendColor(s->PagerCaption()->ColorMirror(), q->BorderColor(), 40));
    Line(bc, L + t + 4, B, L + t + 4 + (R - L - 20), B);
  }
  C->Draw(0, 0, &bg);
}

}  // namespace VivIzizEzu

namespace VivIzizEzu {

void TDizQuickAccessToolBar::Publish(TClassBuilder<TDizQuickAccessToolBar>& P) {
  P.Redeclare("DoubleBuffered", true);
  using C = TDizQuickAccessToolBar;
  // Values go through the setters, so a loaded image list or menu is registered for its freeing,
  // and switching on the customize option creates its button.
  P.Component("Images", &C::Images, &C::SetImages)
      .Component("DisabledImages", &C::DisabledImages, &C::SetDisabledImages)
      .Component("DropDownPopupMenu", &C::DropDownPopupMenu, &C::SetDropDownPopupMenu)
      .Str("CustomizeHint", &C::CustomizeHint, &C::SetCustomizeHint)
      .Bool("ShowCustomizeOption", &C::ShowCustomizeOption, &C::SetShowCustomizeOption, false)
      .Event("OnCustomizeClick", &C::OnCustomizeClick);
}

}  // namespace VivIzizEzu
