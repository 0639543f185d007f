// A small XDND (version 5) source over libX11, standing in for another program that drags
// data onto ours: it finds the XdndAware window under a root point (through any window
// manager frame, following XdndProxy), sends Enter with its types, Position, then Drop (or
// Leave with --escape), serves the data through XdndSelection (in INCR parts with
// --incr BYTES, an endless offer that the target must cut off) and prints what the target
// answered: "status ACCEPT ACTION", "finished ACCEPT ACTION" or "timeout".
//
//   e2e_xdnd_peer --x X --y Y --type T [--type T2 ...] (--data TEXT | --file PATH) [--escape] [--incr BYTES]
//
// With --target it is a drop target instead: an XdndAware window at X, Y (200 × 200) that
// prints "ready", accepts every drag as a copy, prints "leave" for a leave, and for a drop
// prints each offered type it read as "drop TYPE HEX" before answering Finished.
//
//   e2e_xdnd_peer --target --x X --y Y
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

Display* D;
Window Me;

Atom A(const char* n) { return XInternAtom(D, n, False); }

long NowMs() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec * 1000L + tv.tv_usec / 1000;
}

bool PropertyWindow(Window w, Atom prop, Window* out) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(D, w, prop, 0, 1, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
                Success && data && n == 1;
  if (ok && out) *out = Window(reinterpret_cast<unsigned long*>(data)[0]);
  if (data) XFree(data);
  return ok;
}

// The XdndAware window at the root point: down the stack of windows under it.
Window FindAware(int x, int y) {
  Window root = DefaultRootWindow(D), w = root, child = 0;
  int lx, ly;
  for (int depth = 0; depth < 16; ++depth) {
    if (!XTranslateCoordinates(D, root, w, x, y, &lx, &ly, &child)) return 0;
    if (!child) return 0;
    w = child;
    if (PropertyWindow(w, A("XdndAware"), nullptr)) return w;
  }
  return 0;
}

// An XDND message of type to the window to, about target, from the window from.
void Send(Window to, Window target, Atom type, long l1, long l2, long l3, long l4, Window from = Me) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = D;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(from);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(D, to, False, NoEventMask, &e);
  XFlush(D);
}

std::string Hex(const std::string& s) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) out += d[c >> 4], out += d[c & 15];
  return out;
}

int RunTarget(int x, int y) {
  Window w = XCreateSimpleWindow(D, DefaultRootWindow(D), x, y, 200, 200, 0, 0, 0xFFFFFF);
  XSizeHints hints{};
  hints.flags = PPosition | USPosition;
  hints.x = x;
  hints.y = y;
  XSetWMNormalHints(D, w, &hints);
  XStoreName(D, w, "Peer");
  const unsigned long version = 5;
  XChangeProperty(D, w, A("XdndAware"), XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
  XMapWindow(D, w);
  XSync(D, False);
  std::cout << "ready" << std::endl;
  std::vector<Atom> types;
  Window source = 0;
  const long deadline = NowMs() + 60000;
  while (NowMs() < deadline) {
    if (!XPending(D)) {
      usleep(2000);
      continue;
    }
    XEvent e;
    XNextEvent(D, &e);
    if (e.type != ClientMessage) continue;
    const XClientMessageEvent& m = e.xclient;
    auto reply = [&](Atom type, long l1, long l2, long l3, long l4) { Send(source, source, type, l1, l2, l3, l4, w); };
    if (m.message_type == A("XdndEnter")) {
      source = Window(m.data.l[0]);
      types.clear();
      for (int i = 2; i < 5; ++i)
        if (m.data.l[i]) types.push_back(Atom(m.data.l[i]));
      std::cout << "enter " << (m.data.l[1] >> 24) << std::endl;
    } else if (m.message_type == A("XdndPosition")) {
      reply(A("XdndStatus"), 1, 0, 0, long(A("XdndActionCopy")));
    } else if (m.message_type == A("XdndLeave")) {
      std::cout << "leave" << std::endl;
      return 0;
    } else if (m.message_type == A("XdndDrop")) {
      for (Atom t : types) {
        XConvertSelection(D, A("XdndSelection"), t, A("PEER_DATA"), w, Time(m.data.l[2]));
        XFlush(D);
        XEvent n;
        // The source answers in its own time: a sanitizer build on a busy machine may take
        // seconds. The drop's data is waited for as long as the whole drag may take.
        const long until = NowMs() + 30000;
        bool got = false;
        while (NowMs() < until && !(got = XCheckTypedWindowEvent(D, w, SelectionNotify, &n))) usleep(2000);
        if (!got || n.xselection.property == None) continue;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        XGetWindowProperty(D, w, A("PEER_DATA"), 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after, &data);
        char* name = XGetAtomName(D, t);
        std::cout << "drop " << name << " " << Hex(std::string(reinterpret_cast<char*>(data), data ? count : 0)) << std::endl;
        XFree(name);
        if (data) XFree(data);
      }
      reply(A("XdndFinished"), 1, long(A("XdndActionCopy")), 0, 0);
      std::cout << "finished" << std::endl;
      return 0;
    }
  }
  std::cout << "timeout" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int x = -1, y = -1;
  bool escape = false, targetMode = false;
  long incr = 0;
  std::vector<std::string> types;
  std::string data;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--escape") escape = true;
    else if (a == "--target") targetMode = true;
    else if (i + 1 < argc && a == "--x") x = std::stoi(argv[++i]);
    else if (i + 1 < argc && a == "--y") y = std::stoi(argv[++i]);
    else if (i + 1 < argc && a == "--type") types.push_back(argv[++i]);
    else if (i + 1 < argc && a == "--data") data = argv[++i];
    else if (i + 1 < argc && a == "--incr") incr = std::stol(argv[++i]);
    else if (i + 1 < argc && a == "--file") {
      std::ifstream f(argv[++i], std::ios::binary);
      std::stringstream s;
      s << f.rdbuf();
      data = s.str();
    }
  }
  if (targetMode && x >= 0 && y >= 0) {
    D = XOpenDisplay(nullptr);
    return D ? RunTarget(x, y) : 3;
  }
  if (x < 0 || y < 0 || types.empty()) {
    std::cerr << "usage: e2e_xdnd_peer --x X --y Y --type T (--data TEXT | --file PATH) [--escape] [--incr BYTES]\n";
    return 2;
  }
  D = XOpenDisplay(nullptr);
  if (!D) return 3;
  Me = XCreateSimpleWindow(D, DefaultRootWindow(D), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(D, Me, PropertyChangeMask);
  std::vector<Atom> typeAtoms;
  for (auto& t : types) typeAtoms.push_back(A(t.c_str()));
  XChangeProperty(D, Me, A("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(typeAtoms.data()), int(typeAtoms.size()));
  XSetSelectionOwner(D, A("XdndSelection"), Me, CurrentTime);
  const Window target = FindAware(x, y);
  if (!target) {
    std::cout << "no-target\n";
    return 1;
  }
  Window to = target, proxy = 0;
  if (PropertyWindow(target, A("XdndProxy"), &proxy)) to = proxy;
  Send(to, target, A("XdndEnter"), (5L << 24) | (typeAtoms.size() > 3 ? 1 : 0), typeAtoms.size() > 0 ? long(typeAtoms[0]) : 0,
       typeAtoms.size() > 1 ? long(typeAtoms[1]) : 0, typeAtoms.size() > 2 ? long(typeAtoms[2]) : 0);
  Send(to, target, A("XdndPosition"), 0, (long(x) << 16) | y, CurrentTime, long(A("XdndActionCopy")));
  bool dropped = false;
  long deadline = NowMs() + 5000;
  // INCR serving: the requestor's window and property, and how much was sent.
  Window incrTo = 0;
  Atom incrProp = 0, incrType = 0;
  long sent = 0;
  while (NowMs() < deadline) {
    if (!XPending(D)) {
      usleep(2000);
      continue;
    }
    XEvent e;
    XNextEvent(D, &e);
    if (e.type == ClientMessage && e.xclient.message_type == A("XdndStatus")) {
      char* act = e.xclient.data.l[4] ? XGetAtomName(D, Atom(e.xclient.data.l[4])) : nullptr;
      std::cout << "status " << (e.xclient.data.l[1] & 1) << " " << (act ? act : "None") << "\n";
      if (act) XFree(act);
      if (!dropped) {
        dropped = true;
        if (escape) {
          Send(to, target, A("XdndLeave"), 0, 0, 0, 0);
          std::cout << "left\n";
          return 0;
        }
        Send(to, target, A("XdndDrop"), 0, CurrentTime, 0, 0);
      }
    } else if (e.type == ClientMessage && e.xclient.message_type == A("XdndFinished")) {
      char* act = e.xclient.data.l[2] ? XGetAtomName(D, Atom(e.xclient.data.l[2])) : nullptr;
      std::cout << "finished " << (e.xclient.data.l[1] & 1) << " " << (act ? act : "None") << "\n";
      if (act) XFree(act);
      return 0;
    } else if (e.type == SelectionRequest) {
      const XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = r.property;
      if (incr > 0) {
        XSelectInput(D, r.requestor, PropertyChangeMask);
        const long size = incr;
        XChangeProperty(D, r.requestor, r.property, A("INCR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        incrTo = r.requestor;
        incrProp = r.property;
        incrType = r.target;
      } else {
        XChangeProperty(D, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
      }
      XSendEvent(D, r.requestor, False, 0, &reply);
      XFlush(D);
      deadline = NowMs() + 5000;
    } else if (e.type == PropertyNotify && incrTo && e.xproperty.window == incrTo && e.xproperty.atom == incrProp &&
               e.xproperty.state == PropertyDelete) {
      // The next part, 1 MiB of text, for as long as the target keeps taking them.
      static const std::string part(1 << 20, 'x');
      const bool last = sent >= incr;
      XChangeProperty(D, incrTo, incrProp, incrType, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(part.data()), last ? 0 : int(part.size()));
      sent += long(part.size());
      XFlush(D);
      deadline = NowMs() + 5000;
    }
  }
  std::cout << "timeout sent " << sent << "\n";
  return 0;
}
