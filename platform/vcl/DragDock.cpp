// DragDock: drags and docking of controls, the host forms of floating clients and the
// outline frame shown while a control is dragged to dock.
#include "platform/vcl/DragDock.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

namespace {

// One control's drag and dock state, created on the first Info() call for it. A dock link is
// stored twice, as Host in the client's entry and as an element of Clients in the site's entry, so
// both ends must change together.
struct TInfo {
  TDragMode Mode = dmManual;
  TDragKind Kind = dkDrag;
  TDragEvents Events;
  // Keeps Hook from running twice. A second run would store the hook itself in Previous, and
  // passing a message on would then never end.
  bool Hooked = false;
  std::function<void(TMessage&)> Previous;
  // Drag state.
  bool Pending = false, Active = false, Dragged = false, UsePress = false;
  // Where the button went down, in screen coordinates. UsePress tells the next BeginDrag to
  // measure from here instead of from the cursor.
  TPoint PressAt{0, 0};
  TPoint Start{0, 0};
  int Threshold = 5;
  // Target and Accepted hold the outcome of the latest DragMove, and EndDrag decides the drop from
  // them. In a dock drag Target is the dock site under the mouse.
  TControl* Target = nullptr;
  bool Accepted = false;
  // Docking.
  bool Site = false;
  TWinControl* Host = nullptr;
  std::vector<TControl*> Clients;
};

// Forgets controls that are freed.
class TDragKeeper : public TComponent {
public:
  TDragKeeper() : TComponent(nullptr) {}
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Keyed by the component: a freed control is notified from its component destructor,
  // when it no longer is a control.
  std::unordered_map<const TComponent*, TInfo> Infos;
};

TDragKeeper& Keeper() {
  // It is never deleted, so controls destroyed late in program exit can still notify it.
  static TDragKeeper* k = new TDragKeeper();  // lives as long as the program
  return *k;
}

// Cuts the freed control out of the dock links from both sides: out of its host's client list, and
// out of the Host field of its own clients. The entry goes last because both steps read it.
void TDragKeeper::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  auto it = Infos.find(AComponent);
  if (it != Infos.end()) {
    if (TWinControl* host = it->second.Host) {
      auto h = Infos.find(host);
      if (h != Infos.end()) {
        auto& v = h->second.Clients;
        v.erase(std::remove_if(v.begin(), v.end(),
                               [&](TControl* client) { return static_cast<TComponent*>(client) == AComponent; }),
                v.end());
      }
    }
    for (TControl* client : it->second.Clients) {
      auto ci = Infos.find(client);
      if (ci != Infos.end()) ci->second.Host = nullptr;
    }
    Infos.erase(it);
  }
}

// Looks an entry up without creating one, so the query functions below report defaults for a
// control that has no settings.
const TInfo* Find(const TControl* C) {
  auto it = Keeper().Infos.find(C);
  return it == Keeper().Infos.end() ? nullptr : &it->second;
}

void Hook(TControl* C);

// Finds or creates the entry. The free notification is requested once, on creation; without it the
// entry would outlive its control and could be taken over by a new control at the same address.
// References to entries survive growth of the std::unordered_map and end only when the entry is
// erased.
TInfo& Info(TControl* C) {
  auto [it, added] = Keeper().Infos.try_emplace(C);
  if (added) C->FreeNotification(&Keeper());
  return it->second;
}

// ---- the outline frame: four thin strips around the dock rectangle ----------------------
struct TFrame {
  // Created without an owner, so HideFrame has to delete them.
  std::vector<TCustomForm*> Strips;
  TRect Rect{0, 0, 0, 0};
};
TFrame& Frame() {
  static TFrame f;
  return f;
}

void HideFrame() {
  for (TCustomForm* s : Frame().Strips) delete s;
  Frame().Strips.clear();
}

void ShowFrame(const TRect& R) {
  TFrame& f = Frame();
  // The mouse often moves without changing the rectangle, as over one dock site; the strips then
  // stay instead of being rebuilt.
  if (!f.Strips.empty() && f.Rect == R) return;
  HideFrame();
  f.Rect = R;
  const int t = 3;
  // The side strips fit between the top and bottom ones. For R = {100, 100, 300, 200} the top
  // strip covers y 100 to 103, the bottom one 197 to 200, and the sides run from y 103 to 197.
  const TRect parts[4] = {{R.Left, R.Top, R.Right, R.Top + t},
                          {R.Left, R.Bottom - t, R.Right, R.Bottom},
                          {R.Left, R.Top + t, R.Left + t, R.Bottom - t},
                          {R.Right - t, R.Top + t, R.Right, R.Bottom - t}};
  for (const TRect& p : parts) {
    auto* s = new TCustomForm(nullptr);
    s->SetBorderStyle(bsNone);
    s->SetFormStyle(fsStayOnTop);
    s->SetColor(clGray);
    // A rectangle less than 7 px high or wide would give side or edge strips without a positive
    // size: at height 4 the sides come to -2 and are raised to 1.
    s->SetBounds(p.Left, p.Top, std::max(1, p.Width()), std::max(1, p.Height()));
    // A disabled window takes no mouse input, and SW_SHOWNOACTIVATE below leaves the active window
    // as it is.
    s->SetEnabled(false);
    ShowWindow(s->Handle(), SW_SHOWNOACTIVATE);
    f.Strips.push_back(s);
  }
}

TRect ScreenRect(TControl* C) {
  const TPoint tl = C->ClientToScreen(TPoint{0, 0});
  return TRect{tl.X, tl.Y, tl.X + C->Width(), tl.Y + C->Height()};
}

// Climbs from the control under P through its parents to the nearest dock site. The dragged
// control and everything inside it are passed over, since a control cannot become a child of
// itself. A null result means the control would float.
TWinControl* DockSiteAt(const TPoint& P, TControl* Dragged) {
  for (TControl* c = FindDragTarget(P, false); c; c = c->Parent()) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (w && w != Dragged && DockSite(w) && !(dynamic_cast<TWinControl*>(Dragged) &&
                                               static_cast<TWinControl*>(Dragged)->ContainsControl(w)))
      return w;
  }
  return nullptr;
}

void DragMove(TControl* C, TInfo& I, const TPoint& P) {
  if (I.Kind == dkDock) {
    TDragDockObject obj(C);
    obj.DragPos = P;
    obj.DragTarget = DockSiteAt(P, C);
    bool accept = false;
    if (obj.DragTarget) {
      obj.DockRect = ScreenRect(obj.DragTarget);
      const TPoint lp = obj.DragTarget->ScreenToClient(P);
      // A dock site accepts unless its hooks or its OnDockOver say no. The event runs after the
      // hooks and so has the last word.
      accept = true;
      if (auto* hooks = dynamic_cast<IDockSiteHooks*>(obj.DragTarget))
        hooks->DockOver(&obj, lp.X, lp.Y, dsDragMove, accept);
      auto& ev = Info(obj.DragTarget).Events;
      if (ev.OnDockOver) ev.OnDockOver(obj.DragTarget, &obj, lp.X, lp.Y, dsDragMove, accept);
    } else {
      // Floating: the control's own size at the mouse.
      obj.DockRect = TRect{P.X, P.Y, P.X + C->Width(), P.Y + C->Height()};
    }
    I.Target = obj.DragTarget;
    // Over no site this is false as well; EndDrag tells floating from a refusal by the null
    // Target.
    I.Accepted = accept;
    ShowFrame(obj.DockRect);
    return;
  }
  TControl* target = FindDragTarget(P, false);
  // The old target gets dsDragLeave before the new one gets dsDragEnter. Its answer is irrelevant,
  // hence the dummy.
  if (target != I.Target && I.Target) {
    bool dummy = false;
    const TPoint lp = I.Target->ScreenToClient(P);
    I.Target->DragOver(C, lp.X, lp.Y, dsDragLeave, dummy);
  }
  // Unlike a dock site, an ordinary target has to accept explicitly.
  bool accept = false;
  if (target) {
    const TPoint lp = target->ScreenToClient(P);
    target->DragOver(C, lp.X, lp.Y, target == I.Target ? dsDragMove : dsDragEnter, accept);
  }
  I.Target = target;
  I.Accepted = accept;
}

// Moves a drag from pending to active. The flags are set before the event, so Dragging() is
// already true inside the handler.
void StartDrag(TControl* C, TInfo& I) {
  I.Pending = false;
  I.Active = true;
  I.Target = nullptr;
  I.Accepted = false;
  if (I.Kind == dkDock) {
    if (I.Events.OnStartDock) I.Events.OnStartDock(C);
  } else if (I.Events.OnStartDrag) {
    I.Events.OnStartDrag(C);
  }
}

// The window that follows the mouse during a drag of C.
HWND DragWindow(TControl* C) {
  // A control without a window of its own borrows its parent's for the mouse capture. With neither
  // there is no handle, and DragLoop gives up.
  if (auto* w = dynamic_cast<TWinControl*>(C)) return w->Handle();
  return C->Parent() ? C->Parent()->Handle() : nullptr;
}

// The drag of C in a loop of its own, from the press until the left button is released
// or the capture is lost: it waits for the threshold unless it started at once. Returns
// whether the drag started.
bool DragLoop(TControl* C, TInfo& I) {
  HWND h = DragWindow(C);
  if (!h) return false;
  SetCapture(h);
  bool started = I.Active;
  // EndDrag clears both flags, so a handler that ends the drag also ends this loop.
  while (GetCapture() == h && (I.Active || I.Pending)) {
    MSG m;
    const BOOL read = GetMessage(&m, nullptr, 0, 0);
    if (read == -1) break;  // the queue failed: end here rather than spin on empty messages
    if (read == 0) {
      PostQuitMessage(int(m.wParam));  // for the outer loop
      break;
    }
    // The coordinates are read as signed 16-bit values because captured moves left of or above the
    // window are negative: 0xFFFB means -5, not 65531.
    if (m.message == WM_MOUSEMOVE) {
      // Where the mouse was when it moved (the message's own point).
      POINT p{short(LOWORD(m.lParam)), short(HIWORD(m.lParam))};
      if (m.hwnd) ClientToScreen(m.hwnd, &p);
      const TPoint sp{p.x, p.y};
      // Each axis is tested by itself and the limit is exclusive: with a threshold of 5, a move of
      // 5 px still waits and one of 6 px starts the drag.
      if (I.Pending &&
          (std::abs(sp.X - I.Start.X) > I.Threshold || std::abs(sp.Y - I.Start.Y) > I.Threshold)) {
        StartDrag(C, I);
        started = true;
      }
      // Tested again because the start handler may have ended the drag. Otherwise the move that
      // crossed the threshold already looks for a target.
      if (I.Active) DragMove(C, I, sp);
      continue;
    }
    if (m.message == WM_LBUTTONUP) {
      if (I.Active) EndDrag(C, true);
      else I.Pending = false;
      break;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE && I.Active) {
      EndDrag(C, false);
      break;
    }
    TranslateMessage(&m);
    // Other messages are dispatched as usual, so windows keep painting and timers keep running
    // during the drag.
    DispatchMessage(&m);
  }
  // Reached with a flag still set when the capture was lost or the queue ended; the drag is then
  // cancelled without a drop.
  if (I.Active || I.Pending) EndDrag(C, false);
  if (GetCapture() == h) ReleaseCapture();
  return started;
}

// The control's messages pass here first while it is hooked.
void Hooked(TControl* C, TMessage& M) {
  auto* info = const_cast<TInfo*>(Find(C));
  // A copy, so the function being called does not live inside the map entry, which goes away if
  // the control is freed while it handles the message.
  std::function<void(TMessage&)> prev = info ? info->Previous : nullptr;
  auto pass = [&] {
    if (prev) prev(M);
    else C->WndProc(M);
  };
  if (!info) return pass();
  TInfo& I = *info;
  switch (M.Msg) {
    case WM_LBUTTONDOWN:
      // BeginDrag runs the whole drag before it returns, so the control has not seen the press yet
      // at that point. After a real drag it never does; after a mere click the press is passed on
      // and a release is posted, because DragLoop consumed the real one.
      if (I.Mode == dmAutomatic && !I.Active && !I.Pending) {
        POINT p{short(LOWORD(M.LParam)), short(HIWORD(M.LParam))};
        if (HWND h = DragWindow(C)) ClientToScreen(h, &p);
        I.PressAt = TPoint{p.x, p.y};
        I.UsePress = true;
        BeginDrag(C, false);
        if (!I.Dragged) {
          // Released within the threshold: an ordinary click.
          pass();
          if (HWND h = DragWindow(C)) PostMessage(h, WM_LBUTTONUP, 0, M.LParam);
        }
        return;
      }
      return pass();
    case WM_SETTEXT:
    case CM_TEXTCHANGED:
    case CM_VISIBLECHANGED: {
      pass();
      // The host dock site hears of the client's new text or visibility (a text set
      // through the control arrives as WM_SETTEXT with the new text).
      if (I.Host) {
        TMessage copy = M;
        // Declared out here because copy.LParam points into it until Perform returns.
        std::string text;
        if (M.Msg == CM_TEXTCHANGED) {
          text = C->Caption();
          copy.Msg = WM_SETTEXT;
          copy.WParam = 0;
          copy.LParam = LPARAM(text.c_str());
        }
        I.Host->Perform(CM_DOCKNOTIFICATION, WPARAM(C), LPARAM(&copy));
      }
      return;
    }
    default: return pass();
  }
}

void Hook(TControl* C) {
  TInfo& I = Info(C);
  if (I.Hooked) return;
  I.Hooked = true;
  // The old handler must be saved before it is replaced, as Hooked forwards to it.
  I.Previous = C->WindowProc;
  C->WindowProc = [C](TMessage& M) { Hooked(C, M); };
}

}  // namespace

TDragMode DragMode(const TControl* C) { return Find(C) ? Find(C)->Mode : dmManual; }
// The hook stays in place when the mode goes back to dmManual; Hooked checks Mode on each press.
void SetDragMode(TControl* C, TDragMode Value) {
  Info(C).Mode = Value;
  if (Value == dmAutomatic) Hook(C);
}
TDragKind DragKind(const TControl* C) { return Find(C) ? Find(C)->Kind : dkDrag; }
void SetDragKind(TControl* C, TDragKind Value) { Info(C).Kind = Value; }
// Creates the entry if need be, unlike FindDragEvents.
TDragEvents& DragEvents(TControl* C) { return Info(C).Events; }
const TDragEvents* FindDragEvents(const TControl* C) { return Find(C) ? &Find(C)->Events : nullptr; }
bool Dragging(const TControl* C) { return Find(C) && Find(C)->Active; }
bool DragPending(const TControl* C) { return Find(C) && Find(C)->Pending; }

// Returns only when the drag is over, since DragLoop runs inside it. A call during a running or
// pending drag of the same control is ignored.
void BeginDrag(TControl* C, bool Immediate, int Threshold) {
  if (!C) return;
  Hook(C);
  TInfo& I = Info(C);
  if (I.Active || I.Pending) return;
  POINT p;
  GetCursorPos(&p);
  I.Start = I.UsePress ? I.PressAt : TPoint{p.x, p.y};
  I.UsePress = false;
  I.Threshold = Threshold < 0 ? Mouse()->DragThreshold : Threshold;
  if (Immediate) {
    StartDrag(C, I);
    DragMove(C, I, I.Start);
  } else {
    I.Pending = true;
  }
  // Hooked reads Dragged to tell a drag from a click.
  I.Dragged = DragLoop(C, *const_cast<TInfo*>(Find(C)));
}

void EndDrag(TControl* C, bool Drop) {
  auto* info = const_cast<TInfo*>(Find(C));
  if (!info || (!info->Active && !info->Pending)) return;
  TInfo& I = *info;
  const bool wasActive = I.Active;
  // Cleared before any event runs, so a nested EndDrag returns at once. A drag that was only
  // pending ends below without events.
  I.Active = I.Pending = false;
  HideFrame();
  if (!wasActive) return;
  POINT p;
  GetCursorPos(&p);
  const TPoint sp{p.x, p.y};
  // Set only for a real drop on a target that accepted; the end events receive null otherwise.
  TControl* target = Drop && I.Accepted ? I.Target : nullptr;
  if (I.Kind == dkDock) {
    if (Drop) {
      // An accepting site docks the control, no site at all floats it at the cursor, and a site
      // that refused leaves it where it is. The cast holds because a dock drag takes Target from
      // DockSiteAt.
      if (target) ManualDock(C, static_cast<TWinControl*>(target));
      else if (!I.Target) ManualFloat(C, TRect{sp.X, sp.Y, sp.X + C->Width(), sp.Y + C->Height()});
    }
    if (I.Events.OnEndDock) {
      // The event gets client coordinates of the target, or screen coordinates when there is none.
      const TPoint lp = target ? target->ScreenToClient(sp) : sp;
      I.Events.OnEndDock(C, target, lp.X, lp.Y);
    }
  } else {
    if (target) {
      const TPoint lp = target->ScreenToClient(sp);
      auto tit = Keeper().Infos.find(target);
      if (tit != Keeper().Infos.end() && tit->second.Events.OnDragDrop)
        tit->second.Events.OnDragDrop(target, C, lp.X, lp.Y);
    }
    if (I.Events.OnEndDrag) {
      const TPoint lp = target ? target->ScreenToClient(sp) : sp;
      I.Events.OnEndDrag(C, target, lp.X, lp.Y);
    }
  }
  I.Target = nullptr;
}

bool DockSite(const TWinControl* S) { return Find(S) && Find(S)->Site; }
void SetDockSite(TWinControl* S, bool Value) { Info(S).Site = Value; }
TWinControl* HostDockSite(const TControl* C) { return Find(C) ? Find(C)->Host : nullptr; }
int DockClientCount(const TWinControl* S) { return Find(S) ? int(Find(S)->Clients.size()) : 0; }
TControl* DockClients(const TWinControl* S, int Index) {
  const TInfo* i = Find(S);
  if (!i || Index < 0 || Index >= int(i->Clients.size())) return nullptr;
  return i->Clients[size_t(Index)];
}

void DefaultDockClient(TWinControl* Site, TDragDockObject* Source) {
  TControl* c = Source->Control;
  // DockRect is in screen coordinates, while a child is placed in those of its site. With the
  // site's client origin at (100, 100), a left top of (120, 130) becomes (20, 30) and the size
  // stays.
  const TPoint tl = Site->ScreenToClient(TPoint{Source->DockRect.Left, Source->DockRect.Top});
  const TRect r{tl.X, tl.Y, tl.X + Source->DockRect.Width(), tl.Y + Source->DockRect.Height()};
  if (auto* hooks = dynamic_cast<IDockSiteHooks*>(Site)) {
    hooks->DoAddDockClient(c, r);
  } else {
    c->SetParent(Site);
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
}

namespace {
// Takes Control out of its host: CM_UNDOCKCLIENT first, the link and DoRemoveDockClient
// after the control has a new parent (Leave runs that part).
struct TUndock {
  TWinControl* Old = nullptr;
  TControl* Control = nullptr;
  void Prepare(TControl* C, TWinControl* NewTarget) {
    Control = C;
    // Remembered now, because the Host field is overwritten before the move is complete.
    Old = HostDockSite(C);
    if (Old) Old->Perform(CM_UNDOCKCLIENT, WPARAM(NewTarget), LPARAM(C));
  }
  void Leave() {
    if (!Old) return;
    TInfo& host = Info(Old);
    host.Clients.erase(std::remove(host.Clients.begin(), host.Clients.end(), Control), host.Clients.end());
    Info(Control).Host = nullptr;
    if (auto* hooks = dynamic_cast<IDockSiteHooks*>(Old)) hooks->DoRemoveDockClient(Control);
  }
};

// The form a floating client lives in.
class TFloatHostForm : public TCustomForm {
public:
  using TCustomForm::TCustomForm;
};
}  // namespace

bool ManualDock(TControl* C, TWinControl* NewDockSite, TControl* DropControl, TAlign ControlSide) {
  if (!C) return false;
  if (!NewDockSite) return ManualFloat(C, ScreenRect(C));
  if (NewDockSite == HostDockSite(C)) return true;
  TUndock undock;
  undock.Prepare(C, NewDockSite);
  // Kept to see whether the site moved the control itself, to put the control back after an
  // exception, and to find a floating form that was left empty.
  TWinControl* oldParent = C->Parent();
  TDragDockObject obj(C);
  obj.DragTarget = NewDockSite;
  obj.DockRect = ScreenRect(NewDockSite);
  obj.DropOnControl = DropControl;
  obj.DropAlign = ControlSide;
  try {
    const LRESULT handled = NewDockSite->Perform(CM_DOCKCLIENT, WPARAM(&obj), 0);
    // The default placement runs only if the site neither reported the message as handled nor gave
    // the control a new parent.
    if (!handled && C->Parent() == oldParent) DefaultDockClient(NewDockSite, &obj);
  } catch (...) {
    // The site refused with an error: the control stays where it was.
    if (C->Parent() != oldParent) C->SetParent(oldParent);
    throw;
  }
  // Has to come before the new Host is stored, since Leave sets Host to null. After an exception
  // it is not reached, and the old dock link stays.
  undock.Leave();
  // From here on the hook reports text and visibility changes of the client to its host.
  Hook(C);
  Info(C).Host = NewDockSite;
  TInfo& site = Info(NewDockSite);
  if (std::find(site.Clients.begin(), site.Clients.end(), C) == site.Clients.end()) site.Clients.push_back(C);
  // A floating host form left empty goes.
  if (auto* host = dynamic_cast<TFloatHostForm*>(oldParent))
    if (host->ControlCount() == 0) host->Release();
  auto& ev = Info(NewDockSite).Events;
  if (ev.OnDockDrop) ev.OnDockDrop(NewDockSite, &obj, 0, 0);
  return true;
}

bool ManualFloat(TControl* C, const TRect& ScreenPos) {
  if (!C) return false;
  TUndock undock;
  undock.Prepare(C, nullptr);
  if (auto* form = dynamic_cast<TCustomForm*>(C)) {
    // A form floats as itself.
    form->SetParent(nullptr);
    // With an alignment left on, the layout could override the bounds set next.
    form->SetAlign(alNone);
    form->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    form->Show();
  } else {
    // A type of its own lets ManualDock recognise such a form later and release it once it is
    // empty.
    auto* host = new TFloatHostForm(Application);
    host->SetBorderStyle(bsSizeToolWin);
    host->SetBounds(ScreenPos.Left, ScreenPos.Top, ScreenPos.Width(), ScreenPos.Height());
    C->SetParent(host);
    C->SetAlign(alClient);
    // The bounds set above include the border and title; this gives the client area, which the
    // control fills, the requested size.
    host->SetClientSize(ScreenPos.Width(), ScreenPos.Height());
    host->Show();
  }
  undock.Leave();
  return true;
}

// The first strip, the top edge, stands for the whole frame.
HWND DockFrameWindow() { return Frame().Strips.empty() ? nullptr : Frame().Strips[0]->Handle(); }
