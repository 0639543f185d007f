// RavUvure, part 3: what the panel does for the user and its owner: collapse and expand
// (animated on a timer), caption buttons and clicks, anchors, moving and sizing, auto-size,
// children hidden while collapsed, styler settings and the enclosing group.
#include <algorithm>

#include "foundation/DizUtil.h"
#include "office/RavUvure.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

using namespace RavUvure;

namespace {
// The WM_TIMER case compares WParam with this id, so another timer on the same window still
// reaches the inherited handler.
constexpr UINT_PTR kCollapseTimer = 7;

// Posted to a panel that closed itself with FreeOnClose: it is freed once the message
// loop comes back to it, after the mouse handler that closed it has returned.
UINT FreeOnCloseMessage() {
  // Windows returns one id for a given string for the whole session. The static keeps the call to
  // the first use.
  static const UINT message = RegisterWindowMessage("RavUvureFreeOnClose");
  return message;
}

// Half-open test: the right and bottom edges are outside, so two button zones that share an edge
// never both claim a pixel.
bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// A mailto link has no "://", hence the second test. Both look anywhere in the text, not just at
// its start.
bool IsShellAnchor(const std::string& anchor) {
  return anchor.find("://") != std::string::npos || anchor.find("mailto:") != std::string::npos;
}
}  // namespace

// ---- zones ------------------------------------------------------------------------------------

TRect TCustomRavUvure::CloseZone() const {
  // The zone is a square of ButtonWidth, 2 pixels in from a corner. With a caption on the left
  // side, the "right" button position means its top end and the other one its bottom end. Example:
  // client width 200, button width 16, caption on top, buttons right: x runs from 182 to 198.
  const TRect c = const_cast<TCustomRavUvure*>(this)->ClientRect();
  const int w = ButtonWidth();
  const bool right = FCaption->ButtonPosition() == cbpRight;
  if (FCaption->Position() == cpTop)
    return right ? TRect{c.Right - w - 2, c.Top + 2, c.Right - 2, c.Top + w + 2}
                 : TRect{c.Left + 2, c.Top + 2, c.Left + w + 2, c.Top + w + 2};
  return right ? TRect{c.Left + 2, c.Top + 2, c.Left + w + 2, c.Top + w + 2}
               : TRect{c.Left + 2, c.Bottom - w - 2, c.Left + w + 2, c.Bottom - 2};
}

TRect TCustomRavUvure::MinMaxZone() const {
  // Same square as CloseZone, moved one button width inward when the close button is shown. With
  // client width 200 and button width 16 it spans 166 to 182, ending where the close zone begins.
  TRect c = const_cast<TCustomRavUvure*>(this)->ClientRect();
  const int w = ButtonWidth();
  const bool right = FCaption->ButtonPosition() == cbpRight;
  if (FCaption->CloseButton()) {
    // The conditional picks which edge of the client area to move, and the sign moves it inward.
    if (FCaption->Position() == cpTop) (right ? c.Right : c.Left) += right ? -w : w;
    else (right ? c.Top : c.Bottom) += right ? w : -w;
  }
  if (FCaption->Position() == cpTop)
    return right ? TRect{c.Right - w - 2, c.Top + 2, c.Right - 2, c.Top + w + 2}
                 : TRect{c.Left + 2, c.Top + 2, c.Left + w + 2, c.Top + w + 2};
  return right ? TRect{c.Left + 2, c.Top + 2, c.Left + w + 2, c.Top + w + 2}
               : TRect{c.Left + 2, c.Bottom - w - 2, c.Left + w + 2, c.Bottom - 2};
}

TRect TCustomRavUvure::CaptionStrip() const {
  // The strip leaves out the close button's width but not that of the min/max button, so a click
  // on the latter also falls inside it. MouseUp allows for this.
  TRect c = const_cast<TCustomRavUvure*>(this)->ClientRect();
  const int w = ButtonWidth();
  const bool right = FCaption->ButtonPosition() == cbpRight;
  const int ch = FCaption->Height();
  if (FCaption->CloseButton()) {
    if (FCaption->Position() == cpTop) (right ? c.Right : c.Left) += right ? -w : w;
    else (right ? c.Top : c.Bottom) += right ? w : -w;
  }
  return FCaption->Position() == cpTop ? TRect{c.Left, c.Top, c.Right - 2, c.Top + ch}
                                       : TRect{c.Left, c.Top, c.Left + ch, c.Bottom};
}

// ---- collapse -----------------------------------------------------------------------------------

void TCustomRavUvure::SetCollaps(bool Value) {
  // Both events come before any change, so a handler still sees the old state and size.
  if (FCollaps && !Value && OnMaximize) OnMaximize(this);
  if (Value && !FCollaps && OnMinimize) OnMinimize(this);
  // A run in progress is not restarted: a second start would record a half-way height as the full
  // one.
  if (FInCollapse) return;
  if (Value != FCollaps) {
    FCollaps = Value;
    // While loading, just the flag is taken over. The size is left as it is, and no timer starts.
    if (!ComponentState().Contains(csLoading)) {
      FInCollapse = true;
      FTargetCollaps = Value;
      const int ch = FCaption->Height();
      const int sh = FStatusBar->Visible() ? FStatusBar->Height() : 0;
      const bool top = FCaption->Position() == cpTop;
      if (Value) {
        // The size to return to is taken before the first step. For a caption on the left it is a
        // width, despite the field's name.
        FFullHeight = top ? Height() : Width();
        if (FAutoHideChildren) ShowHideChildren(false);
        FSavedColor = Color();
      }
      if (FCollapsSteps > 0) {
        if (FCollapsColor != clNone) SetColor(Value ? FCollapsColor : FSavedColor);
        // The distance the run covers, split evenly by integer division. Example: height 205,
        // caption 20, no status bar or border gives 185; in 10 steps that is 18 each, 180 in all.
        // FinishCollapse sets the exact size, which absorbs the remaining 5.
        const int span = Value ? (top ? Height() - ch - sh - 2 * BorderWidth() : Width() - ch - sh)
                               : FFullHeight - ch - sh;
        FStep = span / FCollapsSteps;
        FStepsLeft = FCollapsSteps;
        // One step per timer tick; the panel finishes in FinishCollapse.
        if (HandleAllocated()) {
          // The timer needs a window handle. Without one, the change is completed at once below.
          FCollapseTimer = SetTimer(Handle(), kCollapseTimer, std::max(1, FCollapsDelay), nullptr);
          return;
        }
      }
      // FInCollapse is still set here; FinishCollapse clears it and raises the end event, hence
      // the return right after.
      FinishCollapse();
      return;
    }
  }
  // Reached when the value did not change or the panel is loading: the state is reported even
  // though nothing was resized.
  StateChange();
  if (OnEndCollapsExpand) OnEndCollapsExpand(this);
}

// Runs once per timer tick. The count of steps ends the run, not the size reached, so the panel
// cannot overshoot into an endless timer.
void TCustomRavUvure::CollapseStep() {
  const bool top = FCaption->Position() == cpTop;
  const int delta = FTargetCollaps ? -FStep : FStep;
  if (top) SetHeight(std::max(0, Height() + delta));
  else SetWidth(std::max(0, Width() + delta));
  // Lets an enclosing group move the other panels along at each step instead of once at the end.
  Synchronize();
  if (--FStepsLeft <= 0) {
    // The timer is stopped before the finish, because an OnEndCollapsExpand handler may start a
    // new run that uses the same timer id. Killing it afterwards would stop that run.
    KillTimer(Handle(), kCollapseTimer);
    FCollapseTimer = 0;
    FinishCollapse();
  }
}

void TCustomRavUvure::FinishCollapse() {
  const bool top = FCaption->Position() == cpTop;
  const int ch = FCaption->Height();
  const int sh = FStatusBar->Visible() ? FStatusBar->Height() : 0;
  // Extra room for the shadowed border, counted when there is both a border and a shadow. Example
  // with the caption on top: caption 20, no status bar, border 2 gives 20 + 6 - 2 = 24; without a
  // border it is 18.
  const int extra = BorderWidth() > 0 && FBorderShadow ? BorderWidth() + 4 : 0;
  if (FTargetCollaps) {
    if (top) SetHeight(ch + sh + extra - 2);
    else SetWidth(ch + sh + extra);
  } else {
    // The recorded size is restored exactly, whatever the steps added up to.
    if (top) SetHeight(FFullHeight);
    else SetWidth(FFullHeight);
    if (FAutoHideChildren) ShowHideChildren(true);
  }
  Synchronize();
  // Cleared after the last resize, so SetBounds records none of the run's sizes, and before the
  // notifications, so a handler may call SetCollaps again.
  FInCollapse = false;
  StateChange();
  if (OnEndCollapsExpand) OnEndCollapsExpand(this);
}

void TCustomRavUvure::ShowHideChildren(bool Show) {
  if (!Show) {
    // The list holds the children hidden before this collapse only: an expansion made while
    // the panel did not hide its children leaves an older list behind.
    FHiddenChildren.clear();
    // Recording needs its own pass before hiding: once the second loop has run, every child is
    // invisible and the two kinds can't be told apart.
    for (int i = 0; i < ControlCount(); ++i)
      if (!Controls(i)->Visible()) FHiddenChildren.push_back(Controls(i));
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(false);
    return;
  }
  // Children that were already hidden before the collapse stay hidden. If A was visible and B was
  // not, A alone comes back.
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* child = Controls(i);
    if (std::find(FHiddenChildren.begin(), FHiddenChildren.end(), child) == FHiddenChildren.end())
      child->SetVisible(true);
  }
  FHiddenChildren.clear();
}

void TCustomRavUvure::Synchronize() {
  // Does nothing unless the direct parent is a panel group, which then updates its scroll bar and
  // arranges its panels again.
  if (auto* group = dynamic_cast<TRavUvureGroup*>(Parent())) group->ChildPanelChanged(this);
}

void TCustomRavUvure::BeginUpdate() {
  // Calls pair with EndUpdate. Painting is switched off at the window, so there is nothing to do
  // before a handle exists.
  if (HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TCustomRavUvure::EndUpdate() {
  if (!HandleAllocated()) return;
  SendMessage(Handle(), WM_SETREDRAW, TRUE, 0);
  // Changes made while redrawing was off have not been painted, so the whole panel is drawn anew.
  Repaint();
}

// ---- anchors -------------------------------------------------------------------------------------

std::string TCustomRavUvure::IsAnchor(int X, int Y, TRect& AnchorRect) {
  // Finds the link under a client point by running the HTML drawing routine over the same layout
  // the text is painted in. It returns an empty string when there is none. The margins are taken
  // off step by step: bevel, shadow, border, then indents. As a side effect, the anchor index of
  // the searched area is updated.
  TRect r = ClientRect();
  const int bw = BevelWidth();
  if (BevelOuter() != bvNone || BevelInner() != bvNone) r = TRect{r.Left + bw, r.Top + bw, r.Right - bw, r.Bottom - bw};
  if (FBorderShadow) {
    r.Right -= 2;
    r.Bottom -= 2;
  }
  const int b = BorderWidth() + 1;
  r = TRect{r.Left + b, r.Top + b, r.Right - b, r.Bottom - b};
  r.Left += FIndent;
  r.Top += FTopIndent;
  TCanvas* c = Canvas();
  // Text extents depend on the canvas font, so it is set before anything is measured; the caption
  // branch switches to its own font.
  c->Font()->Assign(Font());
  std::string anchor, stripped, focus;
  int w = 0, h = 0, links = 0, hit = -1;
  const int ch = FCaption->Height();
  const bool inCaption =
      FCaption->Visible() && ((FCaption->Position() == cpTop && Y < ch) || (FCaption->Position() == cpLeft && X < ch));
  // Centred and bottom-aligned text can't be located until its height is known. This first pass
  // works on a copy of the rectangle and is made for the value of h.
  if (FTextVAlign != tvaTop && !inCaption) {
    TRect probe = r;
    PanelHTMLDrawEx(c, FPanelText, probe, FImages, 0, 0, -1, -1, 2, true, false, false, false, false, false,
                    !FEllipsis, 1.0, FURLColor, 255, 0xFF0000, 0x808080, anchor, stripped, focus, w, h, links, hit,
                    AnchorRect, FPictureCache.get(), FPictureContainer, FLineSpacing);
  }
  bool found = false;
  if (inCaption) {
    // Links are looked for in a caption on top; a caption on the left side reports none.
    if (FCaption->Position() != cpTop) return std::string();
    r.Bottom = r.Top + ch;
    c->Font()->Assign(FCaption->Font());
    r.Left += FCaption->Indent();
    r.Top += FCaption->TopIndent();
    found = PanelHTMLDrawEx(c, FCaption->Text(), r, FImages, X, Y, -1, -1, 2, true, false, false, false, false, false,
                            false, 1.0, FURLColor, 255, 0xFF0000, 0x808080, anchor, stripped, focus, w, h, links, hit,
                            AnchorRect, FPictureCache.get(), FPictureContainer, FLineSpacing);
    // Set to -1 when nothing is hit. The body's index is left alone here, and the body branch
    // likewise leaves the caption's.
    FCaptionAnchorIndex = found ? hit : -1;
  } else {
    if (FCaption->Visible()) {
      if (FCaption->Position() == cpTop) r.Top += ch;
      else r.Left += ch;
    }
    // Example: an area 100 high and text 40 high starts 30 lower when centred and 60 lower when at
    // the bottom. Centred text taller than the area stays at the top.
    if (FTextVAlign == tvaCenter && h < r.Bottom - r.Top) r.Top += (r.Bottom - r.Top - h) / 2;
    else if (FTextVAlign == tvaBottom) r.Top = r.Bottom - h;
    // Added after the alignment, which reads r.Bottom and would otherwise shift.
    r.Bottom += 20;
    found = PanelHTMLDrawEx(c, FPanelText, r, FImages, X, Y, -1, -1, 2, true, false, false, false, false, false,
                            !FEllipsis, 1.0, FURLColor, 255, 0xFF0000, 0x808080, anchor, stripped, focus, w, h, links,
                            hit, AnchorRect, FPictureCache.get(), FPictureContainer, FLineSpacing);
    FBodyAnchorIndex = found ? hit : -1;
  }
  return found ? anchor : std::string();
}

// ---- mouse ---------------------------------------------------------------------------------------

void TCustomRavUvure::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  TRect rect;
  // Links react to the press, while caption buttons and toggling react to the release in MouseUp.
  const std::string anchor = IsAnchor(X, Y, rect);
  if (anchor.empty()) return;
  // Links the desktop may open go through the opener's allow-list; anything else is the
  // application's.
  if (IsShellAnchor(anchor) && IsOpenableLink(anchor)) OpenHyperlink(anchor);
  else if (OnAnchorClick) OnAnchorClick(this, anchor);
}

void TCustomRavUvure::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning) || !FCaption->Visible()) return;
  bool clickToggles = FCaption->MinMaxCaption();
  if (FCaption->CloseButton() && Inside(CloseZone(), X, Y)) {
    // The panel is already hidden when OnClose runs, and the group is told last, so it lays out
    // the others without this one.
    SetVisible(false);
    if (OnClose) OnClose(this);
    Synchronize();
    // The message needs a window to arrive at; without a handle the panel is not freed here.
    if (FFreeOnClose && HandleAllocated()) PostMessage(Handle(), FreeOnCloseMessage(), 0, 0);
    return;
  }
  if (FCaption->MinMaxButton() && Inside(MinMaxZone(), X, Y)) {
    // The min/max zone lies within the caption strip. Without this, one click would toggle twice
    // where the whole caption toggles too. OnCaptionClick is still raised.
    clickToggles = false;
    SetCollaps(!FCollaps);
  }
  if (Inside(CaptionStrip(), X, Y)) {
    if (clickToggles) SetCollaps(!FCollaps);
    if (OnCaptionClick) OnCaptionClick(this);
  }
}

void TCustomRavUvure::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  TRect rect;
  const std::string anchor = IsAnchor(X, Y, rect);
  // Cleared on each move; WMNCHitTest sets it again after its own call to this method.
  FMovingByCaption = false;
  if (FCaption->Visible() && !ComponentState().Contains(csDesigning)) {
    if (FCaption->CloseButtonHoverColor() != clNone) {
      const bool over = FCaption->CloseButton() && Inside(CloseZone(), X, Y);
      // Repaints on a change of hover state, not on every mouse move.
      if (over != FCloseHover) {
        FCloseHover = over;
        Invalidate();
      }
    }
    if (FCaption->MinMaxButtonHoverColor() != clNone) {
      const bool over = FCaption->MinMaxButton() && Inside(MinMaxZone(), X, Y);
      if (over != FMinMaxHover) {
        FMinMaxHover = over;
        Invalidate();
      }
    }
  }
  if (!anchor.empty()) {
    // True on entering a link from plain text, or on passing straight from one link to another.
    // Moving within the same link raises nothing more.
    if (Cursor() == FSavedCursor || anchor != FLastAnchor) {
      // A hint for the previous text is dropped, so that the new link can show its own.
      if (FAnchorHint) Application->CancelHint();
      SetCursor(crHandPoint);
      if (OnAnchorEnter) OnAnchorEnter(this, anchor);
      if (FHover) Invalidate();
    }
    FLastAnchor = anchor;
  } else if (Cursor() == crHandPoint) {
    // The anchor that was left is reported, so a handler knows which one it was.
    const std::string left = FLastAnchor;
    // Cleared before the handler runs, hence the copy above.
    FLastAnchor.clear();
    SetCursor(FSavedCursor);
    FBodyAnchorIndex = FCaptionAnchorIndex = -1;
    if (OnAnchorExit) OnAnchorExit(this, left);
    if (FHover) Invalidate();
  }
}

// ---- size and layout ------------------------------------------------------------------------------

void TCustomRavUvure::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const bool top = FCaption->Position() == cpTop;
  TCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Records the expanded size. Collapsed sizes are left out, and so are the in-between ones:
  // during an expansion FCollaps is already false, so FInCollapse is what keeps a half-open height
  // from replacing the full one.
  if (!FCollaps && !FInCollapse) {
    if (top) FFullHeight = Height();
    else FFullHeight = Width();
  }
  // A pure move leaves the contents valid, so nothing is repainted unless the requested size
  // differs from the last one.
  if (AWidth != FLastBoundsWidth || AHeight != FLastBoundsHeight) {
    FLastBoundsWidth = AWidth;
    FLastBoundsHeight = AHeight;
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->Invalidate();
    Invalidate();
  }
}

void TCustomRavUvure::Resize() {
  TCustomPanel::Resize();
  DoAutoSize();
}

void TCustomRavUvure::AlignControls(TControl* AControl, TRect& Rect) {
  // Narrows the area handed to aligned children before the inherited layout uses it. Example: a
  // caption of 20 makes the area start at 18, so children overlap its last 2 pixels.
  const int ch = FCaption->Height();
  if (FCaption->Visible()) {
    if (FCaption->Position() == cpTop && Rect.Top < ch) Rect.Top = ch - 2;
    if (FCaption->Position() == cpLeft && Rect.Left < ch) Rect.Left = ch - 2;
  }
  if (FStatusBar->Visible()) {
    // With the caption on the left, the status bar stands on the right, and its Height is then its
    // thickness across.
    if (FCaption->Position() == cpTop) Rect.Bottom = std::min(Rect.Bottom, Height() - FStatusBar->Height());
    else Rect.Right = std::min(Rect.Right, Width() - FStatusBar->Height());
  }
  TCustomPanel::AlignControls(AControl, Rect);
}

void TCustomRavUvure::DoAutoSize() {
  if (!FAutoSize->Enabled() || ComponentState().Contains(csLoading)) return;
  const int bw = BevelWidth();
  // An axis that adapts gets a practically unlimited extent, so the text isn't confined to the
  // current size. A fixed axis keeps its inner size: width 200 and bevel 1 give 198, and the text
  // wraps to that.
  const int wm = FAutoSize->Width() ? 65535 : Width() - 2 * bw;
  const int hm = FAutoSize->Height() ? 65535 : Height() - 2 * bw;
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  std::string anchor, stripped, focus;
  int tw = 0, th = 0, links = 0, hit = 0;
  TRect hover;
  // This call is made for tw and th, the extent the text takes.
  PanelHTMLDrawEx(c, FPanelText, TRect{0, 0, wm, hm}, FImages, 0, 0, -1, -1, FShadowOffset, false, true, false, false,
                  false, false, true, 1.0, FURLColor, FHoverColor, FHoverFontColor, FShadowColor, anchor, stripped,
                  focus, tw, th, links, hit, hover, FPictureCache.get(), FPictureContainer, FLineSpacing);
  tw += 2 * BorderWidth();
  th += 2 * BorderWidth();
  const int ch = FCaption->Height();
  const int sh = FStatusBar->Height();
  const bool top = FCaption->Position() == cpTop;
  if (FAutoSize->Width()) {
    int w = tw + 2 * bw + FIndent;
    // A caption on the left and its status bar take up width; with the caption on top they count
    // towards the height instead. Example: text 120 wide with border, bevel 1, indent 4 gives 126,
    // or 146 with a side caption of 20.
    if (!top) {
      if (FCaption->Visible()) w += ch;
      if (FStatusBar->Visible()) w += sh;
    }
    SetWidth(w);
  }
  if (FAutoSize->Height()) {
    int h;
    if (!top) h = 2 * bw + th + FTopIndent;
    else if (FCaption->Visible() && FStatusBar->Visible())
      h = ch + th + sh + 2 * bw + FTopIndent + 2 * BorderWidth();
    else if (FCaption->Visible()) h = ch + th + 2 * bw + FTopIndent;
    else h = th + 2 * bw + FTopIndent + (FStatusBar->Visible() ? sh : 0);
    SetHeight(h);
  }
  Synchronize();
}

// ---- loading and styler ------------------------------------------------------------------------------

void TCustomRavUvure::Loaded() {
  TCustomPanel::Loaded();
  // A stored position is applied first, so the origin and size noted below are the restored ones.
  if (FPosition->Save) LoadPosition();
  FMoveOrigin = TPoint{Left(), Top()};
  FMoveWidth = Width();
  FMoveHeight = Height();
  FSavedCursor = Cursor();
  // A panel loaded collapsed may have the collapse colour as its Color. If its expanded colour was
  // read from the stream, that one is kept.
  if (!(FCollaps && FSavedColorRead)) FSavedColor = Color();
  FSavedColorRead = false;
  // SetStyler holds back the settings while loading; they are applied here, before the header is
  // shaded.
  if (FStyler) AssignStyle(FStyler->Settings());
  ShadeHeader();
}

void TCustomRavUvure::SetStyler(TRavUvureStyler* Value) {
  if (FStyler == Value) return;
  // The old styler is unlinked and the new one linked, so the panel is told when the styler it
  // points to is freed.
  if (FStyler) FStyler->RemoveFreeNotification(this);
  FStyler = Value;
  if (FStyler) {
    FStyler->FreeNotification(this);
    if (!ComponentState().Contains(csLoading)) AssignStyle(FStyler->Settings());
  }
}

// ---- messages -----------------------------------------------------------------------------------------

void TCustomRavUvure::WMNCHitTest(TMessage& Message) {
  // The inherited answer comes first; the code below alters it only where it was HTCLIENT.
  TCustomPanel::WndProc(Message);
  if (ComponentState().Contains(csDesigning)) return;
  TRect r = ClientRect();
  const int w = ButtonWidth();
  const bool top = FCaption->Position() == cpTop;
  const bool right = FCaption->ButtonPosition() == cbpRight;
  const int buttons = (FCaption->Visible() && FCaption->CloseButton() ? 1 : 0) +
                      (FCaption->Visible() && FCaption->MinMaxButton() ? 1 : 0);
  // Takes the shown buttons off the draggable strip, so they still receive client clicks. Example:
  // width 200 with two buttons of 16 on the right leaves a strip up to 168.
  for (int i = 0; i < buttons; ++i) {
    if (top) (right ? r.Right : r.Left) += right ? -w : w;
    else (right ? r.Top : r.Bottom) += right ? w : -w;
  }
  const TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
  const int ch = FCaption->Height();
  if (FCaption->Visible() && Message.Result == HTCLIENT && FCanMove) {
    const bool inStrip = top ? (p.Y < ch && r.Left < p.X && p.X < r.Right) : (p.X < ch && r.Top < p.Y && p.Y < r.Bottom);
    TRect anchorRect;
    // A link in the caption stays client area, otherwise pressing it would start a move.
    if (inStrip && IsAnchor(p.X, p.Y, anchorRect).empty()) {
      // Over HTCAPTION, Windows sends no client mouse moves, so hover and cursor are updated by
      // hand. This must precede setting FMovingByCaption, which MouseMove clears.
      MouseMove(TShiftState(), p.X, p.Y);
      Message.Result = HTCAPTION;
      FMovingByCaption = true;
      return;
    }
  }
  if (Message.Result != HTCLIENT || !FCanSize || FCollaps) return;
  const int h = Height(), wd = Width();
  const int fy = GetSystemMetrics(SM_CYFRAME), fx = GetSystemMetrics(SM_CXFRAME);
  LRESULT result = HTCLIENT;
  // The corner is tested first, since either edge test would also match there, and reaches 2
  // pixels further. With height 100 and frame 4, the bottom edge starts above y = 96, the corner
  // above 94. A fixed dimension rules out the corner.
  if (!FFixedHeight && !FFixedWidth && p.Y > h - fy - 2 && p.X > wd - fx - 2) result = HTBOTTOMRIGHT;
  else if (!FFixedHeight && p.Y > h - fy) result = HTBOTTOM;
  else if (!FFixedWidth && p.X > wd - fx) result = HTRIGHT;
  if (result != HTCLIENT) {
    SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Message.Result = result;
  }
}

void TCustomRavUvure::WndProc(TMessage& Message) {
  // A registered id is known at run time only, so it can't be a case label. After the delete no
  // member may be touched, hence the immediate return.
  if (Message.Msg == FreeOnCloseMessage()) {
    delete this;
    return;
  }
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == kCollapseTimer) {
        CollapseStep();
        return;
      }
      break;
    case WM_NCHITTEST: WMNCHitTest(Message); return;
    case WM_SIZE:
      TCustomPanel::WndProc(Message);
      // The shading bitmap is made for one width; a change of height alone keeps it.
      if (FShadeBitmap->GetWidth() != Width()) ShadeHeader();
      Invalidate();
      return;
    case WM_LBUTTONDBLCLK: {
      TCustomPanel::WndProc(Message);
      const TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      const TRect c = ClientRect();
      const int ch = FCaption->Height();
      // Covers the whole caption, including the button area that CaptionStrip leaves out.
      const TRect strip = FCaption->Position() == cpTop ? TRect{c.Left, c.Top, c.Right - 2, c.Top + ch}
                                                       : TRect{c.Left, c.Top, c.Left + ch, c.Bottom};
      if (FCaption->Visible() && Inside(strip, p.X, p.Y) && OnCaptionDBlClick) OnCaptionDBlClick(this);
      return;
    }
    case WM_SETCURSOR:
      TCustomPanel::WndProc(Message);
      // Set after the inherited handler, so its cursor doesn't replace this one. A result of 1
      // tells Windows the cursor has been dealt with.
      if (FMovingByCaption && FShowMoveCursor) {
        ::SetCursor(Screen->Cursors(crSizeAll));
        Message.Result = 1;
      }
      return;
    case WM_ENTERSIZEMOVE:
      // Noted once as a drag begins; WM_MOVING and WM_SIZING hold fixed edges and sizes to these
      // values.
      FMoveOrigin = TPoint{Left(), Top()};
      FMoveWidth = Width();
      FMoveHeight = Height();
      break;
    case WM_EXITSIZEMOVE:
      TCustomPanel::WndProc(Message);
      if (OnEndMoveSize) OnEndMoveSize(this);
      Synchronize();
      return;
    case WM_MOVING: {
      if (ComponentState().Contains(csDesigning)) break;
      // Windows takes the new position from this rectangle, so changing it in place steers the
      // drag.
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      if (FMovingByCaption) SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      if (r && FFixedLeft) {
        // Both edges move together, so holding the left edge doesn't resize the panel.
        const int w = r->right - r->left;
        r->left = FMoveOrigin.X;
        r->right = r->left + w;
      }
      if (r && FFixedTop) {
        const int h = r->bottom - r->top;
        r->top = FMoveOrigin.Y;
        r->bottom = r->top + h;
      }
      Message.Result = 0;
      return;
    }
    case WM_SIZING: {
      if (ComponentState().Contains(csDesigning)) break;
      auto* r = reinterpret_cast<RECT*>(Message.LParam);
      if (!r) break;
      if (FFixedWidth) r->right = r->left + FMoveWidth;
      if (FFixedHeight) r->bottom = r->top + FMoveHeight;
      // The size being dragged becomes the one a later expansion returns to.
      FFullHeight = FCaption->Position() == cpLeft ? r->right - r->left : r->bottom - r->top;
      Message.Result = 0;
      if (r->right - r->left != Width()) ShadeHeader();
      return;
    }
    case CM_CONTROLCHANGE: {
      // A child leaving is forgotten, so the list never holds a freed control. A hidden child
      // arriving while the collapse keeps the children hidden is one to keep hidden at the
      // expansion, as a child hidden before the collapse is.
      auto* child = reinterpret_cast<TControl*>(Message.WParam);
      auto it = std::find(FHiddenChildren.begin(), FHiddenChildren.end(), child);
      if (Message.LParam == 0) {
        if (it != FHiddenChildren.end()) FHiddenChildren.erase(it);
      } else if (child && FCollaps && FAutoHideChildren && !child->Visible() && it == FHiddenChildren.end()) {
        FHiddenChildren.push_back(child);
      }
      break;
    }
    case WM_DESTROY:
      TCustomPanel::WndProc(Message);
      if (FPosition && FPosition->Save) SavePosition();
      return;
    case CM_MOUSEENTER:
      if (OnMouseEnter && Message.LParam == 0) OnMouseEnter(this);
      {
        // The event has been raised above, so it is taken off while the inherited handler runs,
        // which would otherwise raise it a second time, and put back afterwards.
        TNotifyEvent held = std::move(OnMouseEnter);
        OnMouseEnter = nullptr;
        TCustomPanel::WndProc(Message);
        OnMouseEnter = std::move(held);
      }
      return;
    case CM_MOUSELEAVE: {
      // Worked out before the indexes are reset, since it depends on them.
      const bool repaint = FHover && (FBodyAnchorIndex >= 0 || FCaptionAnchorIndex >= 0);
      FBodyAnchorIndex = FCaptionAnchorIndex = -1;
      if (OnMouseLeave && Message.LParam == 0) OnMouseLeave(this);
      if (FCloseHover || FMinMaxHover || repaint) {
        FCloseHover = FMinMaxHover = false;
        Invalidate();
      }
      TNotifyEvent held = std::move(OnMouseLeave);
      OnMouseLeave = nullptr;
      TCustomPanel::WndProc(Message);
      OnMouseLeave = std::move(held);
      return;
    }
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
      if (FAnchorHint && info) {
        TRect r;
        std::string anchor = IsAnchor(info->CursorPos.X, info->CursorPos.Y, r);
        if (!anchor.empty()) {
          if (OnAnchorHint) OnAnchorHint(this, anchor);
          const TPoint p = ClientToScreen(info->CursorPos);
          // The hint appears 10 pixels right of the cursor and 10 above it, in screen coordinates.
          info->HintPos = TPoint{p.X + 10, p.Y - 10};
          info->HintStr = anchor;
        }
      }
      Message.Result = 0;
      return;
    }
    default: break;
  }
  // Cases that break rather than return end up here and get the inherited handling as well.
  TCustomPanel::WndProc(Message);
}
