// Drops from other programs on the SDL back end's X11 windows (XDND version 5, target side).
// Each of our top-level windows says it is XdndAware and names a proxy: a small window on
// a display connection of our own, so that SDL, which handles the protocol's messages for
// its own windows on its connection, never sees them (whichever window the source names
// in its messages); the back end polls that connection with its input. The proxy answers Enter (with XdndTypeList),
// Position (Status), Leave and Drop (the data through XdndSelection, then Finished) and
// hands each step to our drop targets (XdndBridge.cpp). What another program sends is
// bounded: at most 64 MiB in one block (its INCR parts included) and 256 types.
//
// Apart from SdlBackend.cpp because the X headers' macros clash with the window system's
// names; Xlib comes with SDL and is called through the library already loaded.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <dlfcn.h>

#include <climits>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/backend/XlibCalls.h"

namespace xdndbridge {
void Enter(const std::vector<std::string>& types);
unsigned Over(int x, int y, unsigned okEffects);
void Leave();
unsigned Drop(int x, int y, unsigned okEffects,
              const std::function<bool(const std::string& type, std::string& bytes)>& fetch);
}  // namespace xdndbridge

bool SdlXdndToScreen(SDL_Window* window, int x, int y, int* sx, int* sy);
namespace xdndbridge {
void InstallSource(bool on);
void EscapePressed();
}

namespace {

using TXdndXlib = TXlibCalls;

constexpr size_t kMaxBlock = size_t(64) << 20;
constexpr unsigned long kMaxTypes = 256;
constexpr Uint32 kWaitMs = 2000;

struct TXdnd {
  TXdndXlib X;
  Display* D = nullptr;
  Window Proxy = 0;
  Atom Aware = 0, ProxyAtom = 0, Enter = 0, Position = 0, StatusMsg = 0, Leave = 0, Drop = 0, Finished = 0,
       TypeList = 0, Selection = 0, ActionCopy = 0, ActionMove = 0, Incr = 0, Property = 0;
  Window Source = 0;      // the source of the drag in progress
  Window Target = 0;      // our window it is over
  std::vector<std::string> Types;
  unsigned Effect = 0;    // what the last Status offered
  int LastX = 0, LastY = 0;
  std::vector<std::pair<Window, SDL_Window*>> Windows;  // ours, XdndAware

  // The root point in the window system's coordinates: through the window of ours it is
  // in (the one the source names first), since a window manager may have placed it
  // elsewhere than the window system thinks.
  bool ToScreen(Window named, int x, int y, int* sx, int* sy) {
    for (int pass = 0; pass < 2; ++pass)
      for (auto& [xw, sw] : Windows) {
        if ((pass == 0) != (xw == named)) continue;
        int lx = 0, ly = 0, w = 0, h = 0;
        Window child = 0;
        if (!X.TranslateCoordinates(D, DefaultRootWindow(D), xw, x, y, &lx, &ly, &child)) continue;
        SDL_GetWindowSize(sw, &w, &h);
        if (lx < 0 || ly < 0 || lx >= w || ly >= h) continue;
        if (SdlXdndToScreen(sw, lx, ly, sx, sy)) return true;
      }
    return false;
  }

  std::string Name(Atom a) {
    char* n = a ? X.GetAtomName(D, a) : nullptr;
    std::string s = n ? n : "";
    if (n) X.Free(n);
    return s;
  }

  bool WaitFor(int type, XEvent* ev) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
      if (X.CheckTypedWindowEvent(D, Proxy, type, ev)) return true;
      if (SDL_GetTicks() - start >= kWaitMs) return false;
      SDL_Delay(2);
    }
  }

  // One property read and deleted; false when it is larger than what is left of the bound.
  bool TakeProperty(Atom* type, std::string& out, size_t room) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (X.GetWindowProperty(D, Proxy, Property, 0, long(room / 4 + 1), True, AnyPropertyType, &actual, &format,
                            &count, &after, &data) != Success)
      return false;
    const bool ok = after == 0 && (format == 8 || !data || actual == Incr);
    if (ok && data && format == 8) out.append(reinterpret_cast<char*>(data), count);
    if (data) X.Free(data);
    if (!ok) X.DeleteProperty(D, Proxy, Property);
    *type = actual;
    return ok && out.size() <= kMaxBlock;
  }

  // The dragged data in one type, at most kMaxBlock bytes; false when refused or too big.
  bool Fetch(const std::string& type, Time time, std::string& bytes) {
    bytes.clear();
    X.DeleteProperty(D, Proxy, Property);
    X.ConvertSelection(D, Selection, X.InternAtom(D, type.c_str(), False), Property, Proxy, time);
    X.Flush(D);
    XEvent ev;
    if (!WaitFor(SelectionNotify, &ev) || ev.xselection.property == None) return false;
    Atom actual = None;
    if (!TakeProperty(&actual, bytes, kMaxBlock)) return false;
    if (actual != Incr) return true;
    // INCR: parts follow, each after we deleted the last; an empty one ends it. What was
    // noted before our deletion (the INCR property itself) is no part.
    bytes.clear();
    while (X.CheckTypedWindowEvent(D, Proxy, PropertyNotify, &ev)) {
    }
    for (;;) {
      do {
        if (!WaitFor(PropertyNotify, &ev)) return false;
      } while (ev.xproperty.atom != Property || ev.xproperty.state != PropertyNewValue);
      const size_t before = bytes.size();
      if (!TakeProperty(&actual, bytes, kMaxBlock - before + 1)) {
        bytes.clear();
        return false;
      }
      if (bytes.size() == before && actual != None) return true;
    }
  }

  void Send(Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = D;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    X.SendEvent(D, to, False, NoEventMask, &e);
    X.Flush(D);
  }

  unsigned EffectsOf(Atom action) const {
    return action == ActionMove ? 2u | 1u : 1u;  // a move may still be taken as a copy
  }
  Atom ActionOf(unsigned effect) const { return effect & 2 ? ActionMove : effect & 1 ? ActionCopy : None; }

  // --- source: our drag over another program's window --------------------------------
  Window SrcTarget = 0, SrcTo = 0;  // the XdndAware window and where its messages go
  std::vector<std::pair<Atom, std::string>> Offers;
  bool StatusSeen = false, FinishedSeen = false;
  unsigned SrcEffect = 0;
  long SrcFinishedAccept = 0;
  Atom SrcFinishedAction = None;

  bool IsOurs(Window w) const {
    for (auto& p : Windows)
      if (p.first == w) return true;
    return w == Proxy;
  }

  bool WindowProperty(Window w, Atom prop, unsigned long* out) {
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    const bool ok = X.GetWindowProperty(D, w, prop, 0, 1, False, AnyPropertyType, &type, &format, &n, &after,
                                        &data) == Success && data && n == 1 && format == 32;
    if (ok && out) *out = reinterpret_cast<unsigned long*>(data)[0];
    if (data) X.Free(data);
    return ok;
  }

  // The XdndAware window at the root point, down through any frame.
  Window AwareAt(int x, int y) {
    Window root = DefaultRootWindow(D), w = root, child = 0;
    int lx = 0, ly = 0;
    for (int depth = 0; depth < 16; ++depth) {
      if (!X.TranslateCoordinates(D, root, w, x, y, &lx, &ly, &child) || !child) return 0;
      w = child;
      if (WindowProperty(w, Aware, nullptr)) return w;
    }
    return 0;
  }

  void SendFromUs(Window to, Window target, Atom type, long l1, long l2, long l3, long l4) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = D;
    e.xclient.window = target;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(Proxy);
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    X.SendEvent(D, to, False, NoEventMask, &e);
    X.Flush(D);
  }

  void Serve(const XSelectionRequestEvent& r) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = D;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.time = r.time;
    reply.xselection.property = None;
    const Atom prop = r.property != None ? r.property : r.target;
    for (auto& [a, bytes] : Offers)
      if (a == r.target && r.selection == Selection) {
        X.ChangeProperty(D, r.requestor, prop, a, 8, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
        reply.xselection.property = prop;
        break;
      }
    X.SendEvent(D, r.requestor, False, 0, &reply);
    X.Flush(D);
  }

  // Handles what comes while we wait as a source; true when `until` holds.
  template <class F>
  bool Pump(Uint32 ms, F until) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
      while (X.Pending(D)) {
        XEvent e;
        X.NextEvent(D, &e);
        if (IsEscape(e)) {
          xdndbridge::EscapePressed();
        } else if (e.type == SelectionRequest) {
          Serve(e.xselectionrequest);
        } else if (e.type == ClientMessage && e.xclient.format == 32 && Window(e.xclient.data.l[0]) == SrcTarget) {
          if (e.xclient.message_type == StatusMsg) {
            StatusSeen = true;
            SrcEffect = (e.xclient.data.l[1] & 1) ? (Atom(e.xclient.data.l[4]) == ActionMove ? 2u : 1u) : 0u;
          } else if (e.xclient.message_type == Finished) {
            FinishedSeen = true;
            SrcFinishedAccept = e.xclient.data.l[1] & 1;
            SrcFinishedAction = Atom(e.xclient.data.l[2]);
          }
        }
      }
      if (until()) return true;
      if (SDL_GetTicks() - start >= ms) return false;
      SDL_Delay(2);
    }
  }

  // While our drag is over another program the keyboard is ours, so that Escape ends it
  // whichever window has the focus.
  bool KeyboardGrabbed = false;
  void Grab(bool on) {
    if (on == KeyboardGrabbed) return;
    if (on)
      KeyboardGrabbed = X.GrabKeyboard(D, Proxy, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    else {
      X.UngrabKeyboard(D, CurrentTime);
      KeyboardGrabbed = false;
    }
    X.Flush(D);
  }
  bool IsEscape(const XEvent& e) {
    return e.type == KeyPress && KeyboardGrabbed && e.xkey.keycode == X.KeysymToKeycode(D, XK_Escape);
  }

  void SourceLeave() {
    if (SrcTarget) SendFromUs(SrcTo, SrcTarget, Leave, 0, 0, 0, 0);
    SrcTarget = SrcTo = 0;
    Grab(false);
  }

  unsigned SourceTrack(int x, int y, const std::vector<std::pair<std::string, std::string>>& offers, unsigned ok,
                       bool copy) {
    if (Offers.size() != offers.size()) {
      Offers.clear();
      std::vector<unsigned long> atoms;
      for (auto& [t, b] : offers) {
        Offers.emplace_back(X.InternAtom(D, t.c_str(), False), b);
        atoms.push_back(Offers.back().first);
      }
      X.ChangeProperty(D, Proxy, TypeList, XA_ATOM, 32, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
      X.SetSelectionOwner(D, Selection, Proxy, CurrentTime);
    }
    const Window w = AwareAt(x, y);
    if (w != SrcTarget) {
      SourceLeave();
      if (!w || IsOurs(w)) return 0;
      unsigned long version = 0, proxy = 0;
      WindowProperty(w, Aware, &version);
      SrcTarget = w;
      SrcEffect = 0;
      Grab(true);
      SrcTo = WindowProperty(w, ProxyAtom, &proxy) && proxy ? Window(proxy) : w;
      const long v = long(version < 5 ? version : 5);
      SendFromUs(SrcTo, SrcTarget, Enter, (v << 24) | (Offers.size() > 3 ? 1 : 0),
                 Offers.size() > 0 ? long(Offers[0].first) : 0, Offers.size() > 1 ? long(Offers[1].first) : 0,
                 Offers.size() > 2 ? long(Offers[2].first) : 0);
    }
    if (!SrcTarget) return 0;
    StatusSeen = false;
    const Atom action = copy || !(ok & 2) ? ActionCopy : ActionMove;
    SendFromUs(SrcTo, SrcTarget, Position, 0, (long(x) << 16) | (y & 0xFFFF), CurrentTime, long(action));
    Pump(300, [&] { return StatusSeen; });
    // A target slower than the wait keeps its last answer until its next one comes in (a busy
    // machine answers late, and a release then must not throw the drop away); the target has
    // the last word when it gets the drop, in its finish.
    return SrcEffect & ok;
  }

  unsigned SourceDrop(unsigned ok) {
    if (!SrcTarget) return 0;
    FinishedSeen = false;
    SendFromUs(SrcTo, SrcTarget, Drop, 0, CurrentTime, 0, 0);
    const bool done = Pump(5000, [&] { return FinishedSeen; });
    SrcTarget = SrcTo = 0;
    Grab(false);
    if (!done || !SrcFinishedAccept) return 0;
    return (SrcFinishedAction == ActionMove ? 2u : 1u) & ok;
  }

  void OnEnter(const XClientMessageEvent& m) {
    if (Source) xdndbridge::Leave();
    Source = Window(m.data.l[0]);
    Target = m.window;
    Types.clear();
    Effect = 0;
    if (m.data.l[1] & 1) {
      Atom actual = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (X.GetWindowProperty(D, Source, TypeList, 0, long(kMaxTypes), False, XA_ATOM, &actual, &format, &count,
                              &after, &data) == Success &&
          data && actual == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i) Types.push_back(Name(Atom(atoms[i])));
      }
      if (data) X.Free(data);
    } else {
      for (int i = 2; i < 5; ++i)
        if (m.data.l[i]) Types.push_back(Name(Atom(m.data.l[i])));
    }
    xdndbridge::Enter(Types);
  }

  void OnPosition(const XClientMessageEvent& m) {
    if (Window(m.data.l[0]) != Source) return;
    const int rx = int((unsigned long)m.data.l[2] >> 16), ry = int(m.data.l[2] & 0xFFFF);
    Effect = ToScreen(Target, rx, ry, &LastX, &LastY) ? xdndbridge::Over(LastX, LastY, EffectsOf(Atom(m.data.l[4])))
                                                       : 0;
    Send(Source, StatusMsg, long(Target), Effect ? 1 | 2 : 2, 0, 0, long(ActionOf(Effect)));
  }

  void OnLeave(const XClientMessageEvent& m) {
    if (Window(m.data.l[0]) != Source) return;
    xdndbridge::Leave();
    Source = 0;
  }

  void OnDrop(const XClientMessageEvent& m) {
    if (Window(m.data.l[0]) != Source) return;
    const Time time = Time(m.data.l[2]);
    const Window source = Source;
    Source = 0;
    unsigned done = 0;
    if (Effect)
      done = xdndbridge::Drop(LastX, LastY, Effect, [&](const std::string& type, std::string& bytes) {
        return Fetch(type, time, bytes);
      });
    else
      xdndbridge::Leave();
    Send(source, Finished, long(Target), done ? 1 : 0, long(ActionOf(done)), 0, 0);
  }
};

TXdnd* GXdnd = nullptr;

TXdnd* Open(SDL_Window* window) {
  if (GXdnd) return GXdnd;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto* x = new TXdnd;
  if (!x->X.Load()) {
    delete x;
    return nullptr;
  }
  x->D = x->X.OpenDisplay(nullptr);
  if (!x->D) {
    delete x;
    return nullptr;
  }
  x->Proxy = x->X.CreateSimpleWindow(x->D, DefaultRootWindow(x->D), -10, -10, 1, 1, 0, 0, 0);
  x->X.SelectInput(x->D, x->Proxy, PropertyChangeMask);
  auto atom = [&](const char* n) { return x->X.InternAtom(x->D, n, False); };
  x->Aware = atom("XdndAware");
  x->ProxyAtom = atom("XdndProxy");
  x->Enter = atom("XdndEnter");
  x->Position = atom("XdndPosition");
  x->StatusMsg = atom("XdndStatus");
  x->Leave = atom("XdndLeave");
  x->Drop = atom("XdndDrop");
  x->Finished = atom("XdndFinished");
  x->TypeList = atom("XdndTypeList");
  x->Selection = atom("XdndSelection");
  x->ActionCopy = atom("XdndActionCopy");
  x->ActionMove = atom("XdndActionMove");
  x->Incr = atom("INCR");
  x->Property = atom("LORM_XDND");
  const unsigned long version = 5;
  const unsigned long proxy = x->Proxy;
  x->X.ChangeProperty(x->D, x->Proxy, x->Aware, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&version), 1);
  x->X.ChangeProperty(x->D, x->Proxy, x->ProxyAtom, XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&proxy), 1);
  x->X.Flush(x->D);
  GXdnd = x;
  xdndbridge::InstallSource(true);
  return x;
}

}  // namespace

// A new top-level window of ours takes drops through the proxy.
void SdlXdndWindowCreated(SDL_Window* window) {
  TXdnd* x = Open(window);
  if (!x) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return;
  const Window w = info.info.x11.window;
  x->Windows.emplace_back(w, window);
  const unsigned long version = 5;
  const unsigned long proxy = x->Proxy;
  x->X.ChangeProperty(x->D, w, x->Aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&version),
                      1);
  x->X.ChangeProperty(x->D, w, x->ProxyAtom, XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&proxy), 1);
  x->X.Flush(x->D);
}

void SdlXdndWindowDestroyed(SDL_Window* window) {
  if (!GXdnd) return;
  auto& v = GXdnd->Windows;
  for (size_t i = v.size(); i-- > 0;)
    if (v[i].second == window) v.erase(v.begin() + long(i));
}

void SdlXdndClose() {
  if (!GXdnd) return;
  xdndbridge::InstallSource(false);
  GXdnd->X.DestroyWindow(GXdnd->D, GXdnd->Proxy);
  GXdnd->X.CloseDisplay(GXdnd->D);
  delete GXdnd;
  GXdnd = nullptr;
}

bool SdlXdndOpen() { return GXdnd != nullptr; }

bool SdlXdndPointerButtons(int* x, int* y, unsigned* mask) {
  if (!GXdnd) return false;
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  return GXdnd->X.QueryPointer(GXdnd->D, DefaultRootWindow(GXdnd->D), &root, &child, x, y, &wx, &wy, mask);
}

// The pointer on the screen as the X server has it (SDL's own view may be clamped to a
// window or lag behind while a drag runs).
bool SdlXdndPointer(int* x, int* y) {
  if (!GXdnd) return false;
  Window root = 0, child = 0;
  int wx = 0, wy = 0;
  unsigned mask = 0;
  return GXdnd->X.QueryPointer(GXdnd->D, DefaultRootWindow(GXdnd->D), &root, &child, x, y, &wx, &wy, &mask);
}

// The protocol's messages that reached the proxy since the last poll.
void SdlXdndPoll() {
  TXdnd* x = GXdnd;
  if (!x) return;
  while (x->X.Pending(x->D)) {
    XEvent xe;
    x->X.NextEvent(x->D, &xe);
    if (x->IsEscape(xe)) xdndbridge::EscapePressed();
    if (xe.type == SelectionRequest) x->Serve(xe.xselectionrequest);
    if (xe.type != ClientMessage || xe.xclient.format != 32) continue;
    const XClientMessageEvent& m = xe.xclient;
    if (m.message_type == x->Enter) x->OnEnter(m);
    else if (m.message_type == x->Position) x->OnPosition(m);
    else if (m.message_type == x->Leave) x->OnLeave(m);
    else if (m.message_type == x->Drop) x->OnDrop(m);
    if (GXdnd != x) return;
  }
}

// Our drag over other programs' windows (XdndBridge.cpp): offers are (type, bytes).
unsigned SdlXdndSourceTrack(int x, int y, const std::vector<std::pair<std::string, std::string>>& offers,
                            unsigned ok, bool copy) {
  return GXdnd ? GXdnd->SourceTrack(x, y, offers, ok, copy) : 0;
}
void SdlXdndSourceLeave() {
  if (GXdnd) GXdnd->SourceLeave();
}
unsigned SdlXdndSourceDrop(unsigned ok) { return GXdnd ? GXdnd->SourceDrop(ok) : 0; }
