// The SDL back end's clipboard on X11. SDL offers our text to other programs only as
// UTF8_STRING (and the text/plain names) and asks for nothing else, so a program that
// speaks only the older STRING target (Latin-1) could neither paste our text nor give us
// its own. Here the back end owns the CLIPBOARD selection itself, through a small window of
// its own on SDL's display connection, and answers TARGETS, UTF8_STRING, STRING, TEXT,
// text/plain and text/plain;charset=utf-8; reading asks for UTF8_STRING first and STRING
// when the owner has no UTF-8. The clipboard's formats registered by name go along as
// their own targets (text/html, text/rtf and the rest by name, ClipboardFormats.h). The requests reach us as SDL's window-system events (SDL
// hands every X event over before handling it and ignores those of windows it does not
// know), so the program's usual wait wakes for them.
//
// Apart from SdlBackend.cpp because the X headers' macros clash with the window system's
// names; Xlib comes with SDL and is called through the library already loaded.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <dlfcn.h>

#include <algorithm>
#include <climits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/backend/XlibCalls.h"
#include "platform/rtl/CodePage.h"

namespace {

// The Xlib calls used here, looked up in the library SDL has loaded.
using TXlib = TXlibCalls;

// How long a reader waits for the owner's answer (and for each part of a long one).
constexpr Uint32 kReplyWaitMs = 2000;
// The most text a paste takes in parts from another program.
constexpr size_t kMaxPastedBytes = size_t(64) << 20;
// The most targets of another program looked at, and named blocks taken, in one paste.
constexpr unsigned long kMaxTargets = 256;
constexpr size_t kMaxBlocks = 16;

}  // namespace

// UTF-8 as Latin-1 (the STRING target): code points past U+00FF become '?'.
std::string Utf8ToLatin1(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  size_t pos = 0;
  while (pos < s.size()) {
    char32_t c = Utf8Next(s, pos);
    out += c <= 0xFF ? char(c) : '?';
  }
  return out;
}

std::string Latin1ToUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (unsigned char c : s) Utf8Append(out, c);
  return out;
}

struct TXClipboard {
  TXlib X;
  Display* D = nullptr;
  Window Win = 0;
  Atom Clipboard = 0, Targets = 0, Utf8 = 0, Text = 0, Plain = 0, PlainUtf8 = 0, Incr = 0, Property = 0;
  bool Owned = false;
  std::string Held;  // the text we offer while we own the selection (LF line breaks)
  std::vector<std::pair<Atom, std::string>> HeldBlocks;  // the other targets we offer

  // The largest property one request may carry, in bytes (less room for the request).
  size_t MaxBytes() const {
    long units = X.ExtendedMaxRequestSize(D);
    if (units <= 0) units = X.MaxRequestSize(D);
    return units > 64 ? size_t(units - 64) * 4 : 0;
  }

  // Waits for an event of a type on our window; false after the timeout.
  bool WaitFor(int type, XEvent* ev) {
    Uint32 start = SDL_GetTicks();
    for (;;) {
      if (X.CheckTypedWindowEvent(D, Win, type, ev)) return true;
      if (SDL_GetTicks() - start >= kReplyWaitMs) return false;
      SDL_Delay(2);
    }
  }

  // Reads the property a conversion left on our window (following INCR for long texts).
  bool ReadProperty(Atom* type, std::string* out) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (X.GetWindowProperty(D, Win, Property, 0, LONG_MAX / 4, True, AnyPropertyType, &actual, &format, &count,
                            &after, &data) != Success)
      return false;
    if (actual != Incr) {
      if (data && format == 8) out->assign(reinterpret_cast<char*>(data), count);
      if (data) X.Free(data);
      *type = actual;
      return actual != None && format == 8;
    }
    if (data) X.Free(data);
    // INCR: the owner writes the text in parts, each after we delete the last; an empty
    // part ends it.
    out->clear();
    *type = None;
    for (;;) {
      XEvent ev;
      do {
        if (!WaitFor(PropertyNotify, &ev)) return false;
      } while (ev.xproperty.atom != Property || ev.xproperty.state != PropertyNewValue);
      data = nullptr;
      if (X.GetWindowProperty(D, Win, Property, 0, LONG_MAX / 4, True, AnyPropertyType, &actual, &format, &count,
                              &after, &data) != Success)
        return false;
      size_t n = (data && format == 8) ? count : 0;
      if (n) out->append(reinterpret_cast<char*>(data), n);
      if (data) X.Free(data);
      // An owner that never ends its parts is refused rather than read without bound.
      if (out->size() > kMaxPastedBytes) {
        out->clear();
        return false;
      }
      if (*type == None) *type = actual;
      if (n == 0) return *type != None;
    }
  }

  void Answer(const XSelectionRequestEvent& req) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = D;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    reply.xselection.property = None;
    // Clients of the oldest convention give no property: the target's name serves.
    Atom prop = req.property != None ? req.property : req.target;
    if (Owned && req.selection == Clipboard) {
      const auto block = std::find_if(HeldBlocks.begin(), HeldBlocks.end(),
                                      [&](const auto& b) { return b.first == req.target; });
      if (req.target == Targets) {
        std::vector<Atom> list = {Targets, Utf8, XA_STRING, Text, Plain, PlainUtf8};
        for (const auto& b : HeldBlocks) list.push_back(b.first);
        X.ChangeProperty(D, req.requestor, prop, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
        reply.xselection.property = prop;
      } else if (block != HeldBlocks.end()) {
        if (block->second.size() <= MaxBytes()) {
          X.ChangeProperty(D, req.requestor, prop, block->first, 8, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(block->second.data()), int(block->second.size()));
          reply.xselection.property = prop;
        }
      } else if (req.target == Utf8 || req.target == PlainUtf8 || req.target == Text || req.target == XA_STRING ||
                 req.target == Plain) {
        bool latin1 = req.target == XA_STRING || req.target == Plain;
        std::string data = latin1 ? Utf8ToLatin1(Held) : Held;
        // A text too long for one request is refused rather than cut short.
        if (data.size() <= MaxBytes()) {
          X.ChangeProperty(D, req.requestor, prop, latin1 ? XA_STRING : Utf8, 8, PropModeReplace,
                           reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
          reply.xselection.property = prop;
        }
      }
    }
    X.SendEvent(D, req.requestor, False, 0, &reply);
    X.Flush(D);
  }
};

// Sets up the clipboard on the display of an SDL window; nullptr off X11 (SDL's own
// clipboard serves there).
TXClipboard* SdlClipboardOpen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto* c = new TXClipboard;
  if (!c->X.Load()) {
    delete c;
    return nullptr;
  }
  c->D = info.info.x11.display;
  Window root = DefaultRootWindow(c->D);
  c->Win = c->X.CreateSimpleWindow(c->D, root, -10, -10, 1, 1, 0, 0, 0);
  c->X.SelectInput(c->D, c->Win, PropertyChangeMask);
  c->Clipboard = c->X.InternAtom(c->D, "CLIPBOARD", False);
  c->Targets = c->X.InternAtom(c->D, "TARGETS", False);
  c->Utf8 = c->X.InternAtom(c->D, "UTF8_STRING", False);
  c->Text = c->X.InternAtom(c->D, "TEXT", False);
  c->Plain = c->X.InternAtom(c->D, "text/plain", False);
  c->PlainUtf8 = c->X.InternAtom(c->D, "text/plain;charset=utf-8", False);
  c->Incr = c->X.InternAtom(c->D, "INCR", False);
  c->Property = c->X.InternAtom(c->D, "LORM_CLIPBOARD", False);
  c->X.Flush(c->D);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  return c;
}

void SdlClipboardClose(TXClipboard* c) {
  if (!c) return;
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  c->X.DestroyWindow(c->D, c->Win);
  c->X.Flush(c->D);
  delete c;
}

// Offers text (LF line breaks) and blocks under their targets' names to other programs.
void SdlClipboardSet(TXClipboard* c, const std::string& text,
                     const std::vector<std::pair<std::string, std::string>>& blocks) {
  c->Held = text;
  c->HeldBlocks.clear();
  for (const auto& [target, bytes] : blocks)
    c->HeldBlocks.emplace_back(c->X.InternAtom(c->D, target.c_str(), False), bytes);
  c->X.SetSelectionOwner(c->D, c->Clipboard, c->Win, CurrentTime);
  c->Owned = c->X.GetSelectionOwner(c->D, c->Clipboard) == c->Win;
  c->X.Flush(c->D);
}

// True while the clipboard holds what we offered.
bool SdlClipboardOwned(TXClipboard* c) { return c->Owned && c->X.GetSelectionOwner(c->D, c->Clipboard) == c->Win; }

namespace {
// Asks the owner for the selection in one target; 0 got it, 1 the owner has no such form,
// -1 the owner does not answer.
int Convert(TXClipboard* c, Atom target, Atom* type, std::string* data) {
  c->X.DeleteProperty(c->D, c->Win, c->Property);
  c->X.ConvertSelection(c->D, c->Clipboard, target, c->Property, c->Win, CurrentTime);
  c->X.Flush(c->D);
  XEvent ev;
  if (!c->WaitFor(SelectionNotify, &ev)) return -1;
  if (ev.xselection.property == None) return 1;
  return c->ReadProperty(type, data) ? 0 : 1;
}
}  // namespace

// The text another program offers, as UTF-8, and the blocks of the targets `wanted`
// names (by the target's name); false when there is no text or the owner does not answer.
bool SdlClipboardGet(TXClipboard* c, std::string* text, std::vector<std::pair<std::string, std::string>>* blocks,
                     bool (*wanted)(const std::string& target)) {
  Window owner = c->X.GetSelectionOwner(c->D, c->Clipboard);
  if (owner == None) return false;
  if (owner == c->Win) {
    *text = c->Held;
    return true;
  }
  bool gotText = false;
  for (Atom target : {c->Utf8, Atom(XA_STRING)}) {
    Atom type = None;
    std::string data;
    const int r = Convert(c, target, &type, &data);
    if (r < 0) return false;  // the owner does not answer
    if (r > 0) continue;      // not in this form
    *text = type == XA_STRING ? Latin1ToUtf8(data) : data;
    gotText = true;
    break;
  }
  if (!blocks || !wanted) return gotText;
  // The other forms the owner lists (TARGETS comes as 32-bit items, read here), each
  // read to its own size.
  c->X.DeleteProperty(c->D, c->Win, c->Property);
  c->X.ConvertSelection(c->D, c->Clipboard, c->Targets, c->Property, c->Win, CurrentTime);
  c->X.Flush(c->D);
  XEvent ev;
  if (!c->WaitFor(SelectionNotify, &ev) || ev.xselection.property == None) return gotText;
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* raw = nullptr;
  if (c->X.GetWindowProperty(c->D, c->Win, c->Property, 0, long(kMaxTargets), True, XA_ATOM, &actual, &format,
                             &count, &after, &raw) != Success)
    return gotText;
  std::vector<Atom> targets;
  if (raw && actual == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(raw);  // Xlib hands 32-bit items as longs
    targets.assign(atoms, atoms + count);
  }
  if (raw) c->X.Free(raw);
  for (Atom t : targets) {
    if (blocks->size() >= kMaxBlocks) break;
    char* name = c->X.GetAtomName(c->D, t);
    if (!name) continue;
    std::string target = name;
    c->X.Free(name);
    if (!wanted(target)) continue;
    std::string data;
    Atom got = None;
    const int r = Convert(c, t, &got, &data);
    if (r < 0) break;
    if (r == 0) blocks->emplace_back(target, std::move(data));
  }
  return gotText || !blocks->empty();
}

// An X event SDL handed over: answers requests for our text and notes the loss of the
// selection.
void SdlClipboardEvent(TXClipboard* c, const SDL_Event& e) {
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& xe = e.syswm.msg->msg.x11.event;
  if (xe.xany.window != c->Win) return;
  if (xe.type == SelectionRequest) c->Answer(xe.xselectionrequest);
  else if (xe.type == SelectionClear && xe.xselectionclear.selection == c->Clipboard) c->Owned = false;
}
