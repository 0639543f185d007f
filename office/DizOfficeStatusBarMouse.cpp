// DizOfficeStatusBar, part 3: mouse, anchors, hints, the size-grip hit test and the
// window messages of the bar.
#include "foundation/DizUtil.h"
#include "office/DizOfficeStatusBar.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

using namespace DizOfficeStatusBar;

namespace {
// The match may sit anywhere in the anchor, not just at its start; a bare name such as "details"
// gives false and ends up at OnAnchorClick.
bool IsShellAnchor(const std::string& anchor) {
  return anchor.find("://") != std::string::npos || anchor.find("mailto:") != std::string::npos;
}
}  // namespace

// Right-to-left mode overrides the panel's own setting, centred panels included.
TAlignment TDizOfficeStatusBar::PanelAlignment(const TDizOfficeStatusPanel* Panel) const {
  return UseRightToLeftAlignment() ? taRightJustify : Panel->Alignment();
}

void TDizOfficeStatusBar::FlipChildren(bool) {
  const int n = FPanels->Count();
  if (!HandleAllocated() || FSimplePanel || n == 0) return;
  // The widths are saved before the contents are swapped, because both end panels get a new width
  // from them below.
  std::vector<int> widths;
  for (int i = 0; i < n; ++i) widths.push_back(FPanels->Items(i)->Width());
  // The reversal reads from a copy; assigning in place would overwrite the second half of the list
  // before it had been read.
  TDizOfficeStatusPanels copy(nullptr);
  copy.Assign(FPanels.get());
  for (int i = 0; i < n; ++i) FPanels->Items(i)->Assign(copy.Items(n - 1 - i));
  if (n > 1) {
    FPanels->Items(n - 1)->SetWidth(widths[0]);
    // The new first panel takes what the others leave. With a client width of 300 and old widths
    // 50, 80 and 100, the last panel becomes 50 wide and the first 300 - 50 - 80 = 170.
    int rest = ClientWidth();
    for (int i = 0; i < n - 1; ++i) rest -= widths[i];
    FPanels->Items(0)->SetWidth(rest);
  }
}

std::string TDizOfficeStatusBar::IsAnchor(int X, int Y) {
  std::string text;
  TRect r;
  if (FSimplePanel) {
    text = FSimpleText;
    r = GetSimplePanelRect();
  } else {
    const int p = GetPanel(X);
    if (p < 0) return std::string();
    text = FPanels->Items(p)->Text();
    r = GetPanelRect(p);
  }
  std::string anchor;
  int w = 0;
  // Drawing leaves other fonts on the canvas, so the bar's font is put back before the markup is
  // laid out for the hit test.
  Canvas()->Font()->Assign(Font());
  return MarkupCall(text, r, 2, X, Y, anchor, w) ? anchor : std::string();
}

// Keeps Index (hot or down) on the button panel P when 0 < Y < Height.
void TDizOfficeStatusBar::UpdateState(int& Index, int P, int Y) {
  // An unchanged panel falls through both branches, so moving within one panel causes no repaint.
  // Going from button 2 to a plain panel 3 repaints panel 2 and leaves Index at -1.
  if (P >= 0 && P != Index) {
    if (Index >= 0) {
      const int old = Index;
      Index = -1;
      InvalidatePanel(old);
    }
    if (FPanels->Items(P)->Button() && Y > 0 && Y < Height()) {
      Index = P;
      InvalidatePanel(P);
    }
  } else if (P < 0 && Index >= 0) {
    const int old = Index;
    Index = -1;
    InvalidatePanel(old);
  }
}

void TDizOfficeStatusBar::MouseMove(TShiftState Shift, int X, int Y) {
  // The width follows the distance from the press: pressed at X 100 on a panel 50 wide, a move to
  // 130 makes it 80. This runs first so that the panel lookups below see the new width. The Count
  // test covers a panel list that shrank during the drag.
  if (FDesignResizePanel >= 0 && FDesignResizePanel < FPanels->Count() && ComponentState().Contains(csDesigning))
    FPanels->Items(FDesignResizePanel)->SetWidth(FDesignResizeWidth + X - FDesignResizeX);
  const std::string anchor = IsAnchor(X, Y);
  const int p = FSimplePanel ? -1 : GetPanel(X);
  if (p != FLastHintPanel) {
    Application->CancelHint();
    FLastHintPanel = p;
  }
  UpdateState(FHotPanel, p, Y);
  if (!anchor.empty()) {
    // The cursor doubles as the "inside a link" flag. FLastAnchor is not cleared on leaving, so
    // coming back to the same link is recognised by the default cursor, and OnAnchorEnter does not
    // repeat while the mouse stays on one link.
    if (Cursor() == crDefault || anchor != FLastAnchor) {
      FLastAnchor = anchor;
      SetCursor(crHandPoint);
      if (AnchorHint) Application->CancelHint();
      if (OnAnchorEnter) OnAnchorEnter(this, anchor);
    }
  } else if (Cursor() == crHandPoint) {
    SetCursor(crDefault);
    if (OnAnchorExit) OnAnchorExit(this, "");
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TDizOfficeStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) {
    // A press on a panel border starts resizing that panel.
    const int border = FSimplePanel ? -1 : OnPanelBorder(X);
    if (border >= 0) {
      FDesignResizePanel = border;
      FDesignResizeX = X;
      FDesignResizeWidth = FPanels->Items(border)->Width();
    }
  }
  // In simple mode the click handlers receive -1 as the panel.
  const int p = FSimplePanel ? -1 : GetPanel(X);
  UpdateState(FDownPanel, p, Y);
  if (Button == mbLeft && OnPanelClick) OnPanelClick(this, p);
  if (Button == mbRight && OnPanelRightClick) OnPanelRightClick(this, p);
  const std::string anchor = IsAnchor(X, Y);
  if (anchor.empty()) return;
  // Links the desktop may open go through the opener's allow-list; anything else is the
  // application's.
  if (IsShellAnchor(anchor) && IsOpenableLink(anchor)) OpenHyperlink(anchor);
  else if (OnAnchorClick) OnAnchorClick(this, anchor);
}

void TDizOfficeStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  FDesignResizePanel = -1;
  if (FDownPanel >= 0) {
    const int old = FDownPanel;
    // The index is cleared before the repaint is requested, so the panel is drawn released.
    FDownPanel = -1;
    InvalidatePanel(old);
  }
}

bool TDizOfficeStatusBar::DoHint() {
  if (!OnHint) return false;
  OnHint(this);
  return true;
}

bool TDizOfficeStatusBar::ExecuteAction(TBasicAction* Action) {
  auto* hint = dynamic_cast<THintAction*>(Action);
  // DoHint is asked only when AutoHint is on and the action is a hint. If an OnHint handler took
  // it, the action still goes on to the base class; otherwise the bar writes the text itself,
  // replacing the text of panel 0 or the simple text.
  if (AutoHint && hint && !DoHint()) {
    if (FSimplePanel || FPanels->Count() == 0) SetSimpleText(hint->Hint());
    else FPanels->Items(0)->SetText(hint->Hint());
    return true;
  }
  return TCustomControl::ExecuteAction(Action);
}

void TDizOfficeStatusBar::WndProc(TMessage& Message) {
  // Cases that return have dealt with the message completely; those that break still reach the
  // base class at the end.
  switch (Message.Msg) {
    case WM_DESTROY:
      // The timer is stopped while the window handle still exists.
      if (FTimer) KillTimer(Handle(), kTimerId);
      FTimer = 0;
      break;
    case WM_TIMER:
      if (Message.WParam == kTimerId) {
        UpdateStatusBar();
        // The counter runs 0 to 10 and wraps. MarkupCall tests it against 5, so six ticks give one
        // state and five the other.
        if (++FTickCounter > 10) FTickCounter = 0;
        return;
      }
      break;
    // Claiming the background as erased stops Windows from clearing it before the paint, which
    // would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    case WM_SIZE:
      if (!ComponentState().Contains(csLoading)) TCustomControl::WndProc(Message);
      Invalidate();
      return;
    case WM_GETTEXTLENGTH: Message.Result = static_cast<LRESULT>(FSimpleText.size()); return;
    case CM_BIDIMODECHANGED:
      TCustomControl::WndProc(Message);
      if (HandleAllocated())
        for (int i = 0; i < FPanels->Count(); ++i) FPanels->Items(i)->ParentBiDiModeChanged();
      return;
    case CM_DESIGNHITTEST:
      // The designer lets the bar have the mouse on a panel border and during a resize.
      FDesignMouse = TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      Message.Result = (!FSimplePanel && OnPanelBorder(FDesignMouse.X) >= 0) || FDesignResizePanel >= 0 ? 1 : 0;
      return;
    case WM_SETCURSOR:
      if (ComponentState().Contains(csDesigning) && !FSimplePanel && OnPanelBorder(FDesignMouse.X) >= 0) {
        ::SetCursor(Screen->Cursors(crHSplit));
        Message.Result = 1;
        return;
      }
      break;
    case WM_LBUTTONDBLCLK:
      TCustomControl::WndProc(Message);
      if (OnPanelDblClick) OnPanelDblClick(this, GetPanel(GET_X_LPARAM(Message.LParam)));
      return;
    case WM_NCHITTEST: {
      TCustomControl::WndProc(Message);
      if (ComponentState().Contains(csDesigning)) return;
      const TPoint p = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
      // The base class has already filled in Result, which must be HTCLIENT for the grip to apply.
      // The grip corner is as large as a scroll bar arrow.
      if (p.Y > Height() - GetSystemMetrics(SM_CYHSCROLL) && p.X > Width() - GetSystemMetrics(SM_CXHSCROLL) &&
          Message.Result == HTCLIENT && HasSizeGrip()) {
        SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        Message.Result = HTBOTTOMRIGHT;
      } else if (p.Y > Height() - 4 || p.X > Width() - 4) {
        // The last three pixel rows and columns pass the hit to the window below; at a height of
        // 20 these are rows 17 to 19.
        Message.Result = HTTRANSPARENT;
      }
      return;
    }
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(Message);
      // Both highlights end here, since no further mouse move arrives to clear them.
      if (FDownPanel >= 0) {
        const int old = FDownPanel;
        FDownPanel = -1;
        InvalidatePanel(old);
      }
      if (FHotPanel >= 0) {
        const int old = FHotPanel;
        FHotPanel = -1;
        InvalidatePanel(old);
      }
      return;
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
      // Zero lets the hint appear; the early returns below keep that answer.
      Message.Result = 0;
      if (!info || FSimplePanel) return;
      const int p = GetPanel(info->CursorPos.X);
      if (p < 0) return;
      TDizOfficeStatusPanel* panel = FPanels->Items(p);
      const std::string anchor =
          panel->Style() == psHTML && AnchorHint ? IsAnchor(info->CursorPos.X, info->CursorPos.Y) : std::string();
      // The panel's hint goes in first, because a link under the mouse then replaces its title and
      // notes.
      FHintControl->SetOfficeHint(panel->OfficeHint());
      if (!anchor.empty()) {
        // CursorPos is in client coordinates, while HintPos is expected in screen coordinates.
        const TPoint s = ClientToScreen(info->CursorPos);
        info->HintPos = TPoint{s.X + 10, s.Y - 10};
        FHintControl->OfficeHint()->SetTitle("");
        FHintControl->OfficeHint()->Notes()->SetText(anchor);
      }
      info->HintControl = FHintControl;
      return;
    }
    case CM_PARENTFONTCHANGED:
      TCustomControl::WndProc(Message);
      if (ParentFont()) FUseSystemFont = false;
      return;
    case CM_SYSFONTCHANGED: SyncToSystemFont(); break;
    default: break;
  }
  TCustomControl::WndProc(Message);
}
