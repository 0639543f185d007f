#pragma once
// Where the window system meets the outside world. A back end supplies the clock, the
// screen and the wait for input, and delivers raw input through the Input* functions;
// the layer turns that input into window messages (hit testing, capture, focus) exactly
// the same way for every back end. The headless back end (platform/backend) drives
// everything from tests; a display back end shows the windows on a real screen.
#include <functional>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/win/WinUser.h"

// A message loop waited for input that can never come (headless run with nothing
// scripted): raised instead of hanging.
LORM_DECLARE_EXCEPTION(EMessageLoopStalled, Exception);

class TBackend {
public:
  virtual ~TBackend() = default;
  // Milliseconds on the one clock behind GetTickCount and the timers.
  virtual unsigned long long Now() = 0;
  // Called by WaitMessage/GetMessage when the queue is empty: returns once something
  // may have arrived (input, a due timer, a scripted step). hasTimer tells whether a timer
  // is pending and nextTimerDue when it falls due.
  virtual void Wait(bool hasTimer, unsigned long long nextTimerDue) = 0;
  // Sleep(ms): time passes without messages being processed.
  virtual void Sleep(unsigned long ms) = 0;
  // Called by PeekMessage when it finds nothing (loops that poll instead of waiting:
  // ProcessMessages, HandleMessage's idle check), at most once per millisecond of Now():
  // deliver whatever input has arrived and show what was painted, without blocking.
  virtual void Poll() {}
  virtual SIZE ScreenSize() { return SIZE{1280, 1024}; }
  virtual RECT WorkArea() { SIZE s = ScreenSize(); return MakeRect(0, 0, s.cx, s.cy - 40); }

  // Notifications from the layer (a display back end mirrors them).
  virtual void TopLevelShown(HWND) {}
  virtual void TopLevelHidden(HWND) {}
  virtual void TopLevelDestroyed(HWND) {}
  virtual void TopLevelMoved(HWND) {}
  virtual void TopLevelPainted(HWND, const RECT&) {}  // window coordinates
  virtual void CursorChanged(HCURSOR) {}
  virtual void TopLevelIconChanged(HWND) {}  // WM_SETICON on a top-level window
  virtual void ClipboardChanged() {}
  virtual void Beep(UINT) {}
  // WM_SYSCOMMAND SC_MOVE or SC_SIZE (edge in the low bits) of a top-level window: a display
  // back end may hand the move or resize to the desktop's window manager, answering true;
  // otherwise the window system's own moving and sizing loops run.
  virtual bool MoveSizeByWindowManager(HWND, UINT /*command*/, POINT /*screen*/) { return false; }

  // Whether the file dialogs may ask the desktop's own file chooser (the XDG desktop
  // portal on the session bus) before showing the layer's dialog. A display back end
  // answers yes; the headless one only when a test asks for it, so that ordinary headless
  // runs never talk to a session bus.
  virtual bool OffersDesktopFileChooser() { return false; }
  // A top-level window as the desktop portal names a dialog's parent ("x11:<hex id>");
  // empty when the window is not on a display.
  virtual std::string DesktopWindowId(HWND) { return std::string(); }

  // What the screen shows in `area` (screen coordinates), as 0x00RRGGBB pixels in rows
  // from the top, `pixels` holding width × height of them: by default the layer's own
  // windows over the desktop colour; a display back end reads its screen, other programs'
  // windows included. Drop shadows darken what it gives.
  virtual void ReadScreen(const RECT& area, DWORD* pixels);
  // Whether the desktop draws the windows' drop shadows itself (a compositing manager
  // runs): the layer then casts none of its own.
  virtual bool DesktopDrawsShadows() { return false; }
  // What lies beneath the shown top-level window `window` in `area`, as ReadScreen gives
  // it: the screen as it would be without that window and the windows above it. By default
  // the layer's own windows below it over the desktop colour. False when the back end cannot
  // tell: a display shows only what is on top, and reading under a shown window gives the
  // window itself.
  virtual bool ReadScreenBeneath(HWND window, const RECT& area, DWORD* pixels);
  // Whether a drop shadow of the layer's own, which shows what lies beneath it darkened,
  // can stay true to what comes to lie beneath the shown top-level window `window`. By
  // default yes: every window on the screen is the layer's own, and it sees each change.
  // A display answers no for a window that the desktop's window manager stacks among other
  // programs' windows: another program's window may move or repaint beneath the shadow
  // unseen, and the shadow would go on showing what is no longer there.
  virtual bool ShadowCanFollow(HWND /*window*/) { return true; }
};

// Installs a back end (nullptr: the built-in one, a virtual clock standing at 0 that
// refuses to wait). Returns the previous one. The caller keeps ownership.
TBackend* SetBackend(TBackend* backend);
TBackend& CurrentBackend();

// ---------------------------------------------------------------------------------------
// Raw input from a back end (screen coordinates). Each call turns the event into the
// window messages it causes and posts them; the caller then processes the queue.
enum class TInputButton { Left, Right, Middle };
void InputMouseMove(POINT screenPoint);
void InputMouseButton(TInputButton button, bool down, POINT screenPoint);
void InputMouseWheel(int delta, POINT screenPoint, bool horizontal = false);
// A key goes down or up. ch is the character the key produces with the current shift
// state (0: worked out from the key and the modifiers with a US layout).
void InputKey(int vk, bool down, char32_t ch = 0);
// A character with no key of its own (text input): VK_PACKET down and up.
void InputChar(char32_t ch);
// The application loses or regains activation (another program got the focus).
void InputAppActivation(bool active);

// ---------------------------------------------------------------------------------------
// Loop helpers for back ends and tests.
// Dispatches every message waiting (posted, input, paint, due timers) and returns when
// the queue is empty; WM_QUIT is left in the queue. Each message goes through the
// installed message filter first (the application's key and dialog handling), and is
// translated and dispatched only when the filter does not take it. False when it stopped
// at a WM_QUIT: what comes after the quit (paint, due timers) waits for the loop that owns
// the program.
bool ProcessPendingMessages();
using TMessageFilter = std::function<bool(MSG& msg)>;
TMessageFilter SetMessageFilter(TMessageFilter filter);  // returns the previous one
// Runs one message through the filter, TranslateMessage and DispatchMessage.
void HandleOneMessage(MSG& msg);
// The earliest due time of a timer; false when no timer runs.
bool NextTimerDue(unsigned long long* due);
// Messages dispatched so far (tests can see whether anything happened).
unsigned long long DispatchedMessageCount();
// The next count reads of GetMessage fail (answer -1) as a broken queue's would, so that
// tests reach what a loop does on a failed read; resetting the queue forgets them.
void FailNextMessageReads(int count);
