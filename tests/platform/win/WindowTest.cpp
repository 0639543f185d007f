/*
 * Exercises the Win32 windowing calls one behaviour at a time: subclassing, hooks, focus and
 * activation, mouse routing, positioning, painting, stacking order and destruction. The tests
 * build windows through Make with a handler that records what it receives, then drive them by
 * SendMessage, by PostMessage plus Pump, or by injected input plus Pump. Results are mostly
 * checked as exact ordered logs, so one extra or swapped message fails a test. Hook and subclass
 * procedures are plain functions that cannot capture locals, which is why they share gLog and the
 * saved handles at namespace scope. Many tests clear their log after setup, so that messages sent
 * during creation do not count.
 */
#include <set>

#include "WinTestSupport.h"

namespace {

std::vector<std::string> gLog;
// SubclassProc forwards to this, so it has to hold the former procedure before a message is sent
// that the subclass does not answer itself.
WNDPROC gOldProc = nullptr;

// WM_USER ends here: 42 goes back to the sender and the old procedure never sees it. WM_USER + 1
// is logged and still falls through to CallWindowProc, so its sender gets the old procedure's
// result.
LRESULT SubclassProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER) {
    gLog.push_back("sub");
    return 42;
  }
  if (m == WM_USER + 1) gLog.push_back("sub passes on");
  return CallWindowProc(gOldProc, h, m, wp, lp);
}

class Windows : public WinTest {
protected:
  // gLog is a global and outlives a test, so entries left by an earlier one would break the exact
  // comparisons. It is cleared after the base setup, which also drops anything logged up to then.
  void SetUp() override {
    WinTest::SetUp();
    gLog.clear();
  }
  // Builds a handler that holds a copy of the name and the caller's log pointer, so several
  // windows can write to one log and their relative order shows. The focus and activation messages
  // are logged and then still reach DefWindowProc, because default processing is part of what is
  // tested. The two WM_USER messages return 1 and 2 directly, which lets a sender tell that this
  // handler answered.
  static THandler Logger(const std::string& name, std::vector<std::string>* log) {
    return [name, log](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      switch (m) {
        case WM_SETFOCUS: log->push_back(name + " setfocus"); break;
        case WM_KILLFOCUS: log->push_back(name + " killfocus"); break;
        // Only the low word tells activation from deactivation; the high word carries the
        // minimized state, so testing all of wp could report a deactivated window as active.
        case WM_ACTIVATE: log->push_back(name + (LOWORD(wp) ? " activate" : " deactivate")); break;
        case WM_NCACTIVATE: log->push_back(name + (wp ? " ncactivate" : " ncdeactivate")); break;
        case WM_ACTIVATEAPP: log->push_back(name + (wp ? " app on" : " app off")); break;
        case WM_USER: log->push_back(name + " user"); return 1;
        case WM_USER + 1: log->push_back(name + " original"); return 2;
      }
      return DefWindowProc(h, m, wp, lp);
    };
  }
};

TEST_F(Windows, SubclassingInterceptsAndChainsAndRestoringPutsTheOriginalBack) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), Logger("w", &gLog));
  WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC));
  // SetWindowLongPtr hands back the value it replaces. That is the procedure to chain to, and it
  // must equal the one read just before.
  gOldProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, LONG_PTR(&SubclassProc)));
  EXPECT_EQ(gOldProc, original);
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 42);
  // The 2 comes from the Logger handler through CallWindowProc, which shows that the subclass
  // passes the chained result back unchanged.
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 2);
  SetWindowLongPtr(w, GWLP_WNDPROC, LONG_PTR(gOldProc));
  // With the old procedure back, the same message that gave 42 now gives the Logger's 1, and "sub"
  // is not logged again.
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 1);
  EXPECT_EQ(gLog, (std::vector<std::string>{"sub", "sub passes on", "w original", "w user"}));
}

TEST_F(Windows, UserDataPropertiesAndExtraBytes) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  SetWindowLongPtr(w, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 1234);
  int value = 5;
  // Property names match without regard to case: the entry is set as "Owner", read as "OWNER" and
  // removed as "owner". RemoveProp returns the stored pointer, and a later lookup gives null.
  EXPECT_TRUE(SetProp(w, "Owner", &value));
  EXPECT_EQ(GetProp(w, "OWNER"), &value);
  EXPECT_EQ(RemoveProp(w, "owner"), &value);
  EXPECT_EQ(GetProp(w, "Owner"), nullptr);
  EXPECT_EQ(GetWindowLongPtr(w, 64), 0);  // beyond the extra bytes
}

LRESULT CALLBACK_Hook1(int code, WPARAM wp, LPARAM lp);
LRESULT CALLBACK_Hook2(int code, WPARAM wp, LPARAM lp);
// Kept at namespace scope because each hook procedure passes its own handle to CallNextHookEx.
HHOOK gHook1 = nullptr, gHook2 = nullptr;
// Window that receives WM_USER + 5 in place of the addressed one; while it is null, the second
// hook changes nothing.
HWND gRedirect = nullptr;

// For WH_GETMESSAGE, lp points to the message being retrieved. The log holds the distance from
// WM_USER, so WM_USER + 5 appears as "hook1 5".
LRESULT CALLBACK_Hook1(int code, WPARAM wp, LPARAM lp) {
  auto* msg = reinterpret_cast<MSG*>(lp);
  gLog.push_back("hook1 " + std::to_string(msg->message - WM_USER));
  return CallNextHookEx(gHook1, code, wp, lp);
}
// Writes to the retrieved MSG itself, before chaining. The hooks after it and the dispatching loop
// therefore work with the new target window.
LRESULT CALLBACK_Hook2(int code, WPARAM wp, LPARAM lp) {
  auto* msg = reinterpret_cast<MSG*>(lp);
  gLog.push_back("hook2 " + std::to_string(msg->message - WM_USER));
  if (msg->message == WM_USER + 5 && gRedirect) msg->hwnd = gRedirect;  // retarget, as a menu key hook does
  return CallNextHookEx(gHook2, code, wp, lp);
}

TEST_F(Windows, GetMessageHooksSeeMessagesFirstNewestFirstAndMayRetargetThem) {
  HWND a = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), Logger("a", &gLog));
  // This handler logs nothing but WM_USER + 5, and the Logger of the other window has no entry for
  // that message. "b got 5" can thus only come from a retargeted message.
  HWND b = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 5) gLog.push_back("b got 5");
    return DefWindowProc(h, m, wp, lp);
  });
  gRedirect = b;
  gHook1 = SetWindowsHookEx(WH_GETMESSAGE, CALLBACK_Hook1, nullptr, GetCurrentThreadId());
  gHook2 = SetWindowsHookEx(WH_GETMESSAGE, CALLBACK_Hook2, nullptr, GetCurrentThreadId());
  PostMessage(a, WM_USER, 0, 0);
  PostMessage(a, WM_USER + 5, 0, 0);
  Pump();
  // The hook installed last runs first, so hook2 precedes hook1 for both messages. WM_USER is
  // posted to and logged by the first window, while WM_USER + 5 is posted to the same window but
  // arrives at the second.
  EXPECT_EQ(gLog, (std::vector<std::string>{"hook2 0", "hook1 0", "a user", "hook2 5", "hook1 5", "b got 5"}));
  gLog.clear();
  EXPECT_TRUE(UnhookWindowsHookEx(gHook2));
  // A handle that has already been unhooked is refused, and the remaining hook stays in place, as
  // the next message shows.
  EXPECT_FALSE(UnhookWindowsHookEx(gHook2));
  PostMessage(a, WM_USER, 0, 0);
  Pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"hook1 0", "a user"}));
  UnhookWindowsHookEx(gHook1);
}

HHOOK gFilter = nullptr;
// The return value decides what the loop does: nonzero makes CallMsgFilter return true and the
// message is not dispatched, 0 lets it through.
LRESULT CALLBACK_Filter(int code, WPARAM, LPARAM lp) {
  auto* msg = reinterpret_cast<MSG*>(lp);
  gLog.push_back("filter " + std::to_string(code));
  if (msg->message == WM_USER + 1) {
    UnhookWindowsHookEx(gFilter);  // removing itself while running is safe
    return 1;  // handled: the loop skips it
  }
  return 0;
}

TEST_F(Windows, MessageFilterHookDecidesForNestedLoops) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), Logger("w", &gLog));
  gFilter = SetWindowsHookEx(WH_MSGFILTER, CALLBACK_Filter, nullptr, GetCurrentThreadId());
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  // The loop offers each message to the filter before dispatching it, as a modal menu loop does.
  // The first message is filtered and dispatched. The second is filtered, dropped, and takes the
  // hook away. The third finds no hook and is dispatched without a "filter" entry. The logged 2 is
  // the MSGF_MENU code passed here.
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!CallMsgFilter(&msg, MSGF_MENU)) DispatchMessage(&msg);
  EXPECT_EQ(gLog, (std::vector<std::string>{"filter 2", "w user", "filter 2", "w user"}));
}

TEST_F(Windows, CallWndProcHookSeesSentMessagesBeforeTheProcedure) {
  // A static can be named inside a lambda without being captured, and only a lambda without
  // captures converts to the function pointer that SetWindowsHookEx takes.
  static std::vector<std::string>* log = &gLog;
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), Logger("w", &gLog));
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    // This hook type gets a CWPSTRUCT, not a MSG. Other sent messages pass through here too, hence
    // the test for WM_USER before logging.
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
    if (cwp->message == WM_USER) log->push_back("callwndproc");
    return CallNextHookEx(nullptr, code, wp, lp);
  }, nullptr, 0);
  SendMessage(w, WM_USER, 0, 0);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(gLog, (std::vector<std::string>{"callwndproc", "w user"}));
}

TEST_F(Windows, FocusMovesWithKillAndSetFocusAndActivatesTheTopLevel) {
  std::vector<std::string> log;
  HWND f1 = Make(WS_OVERLAPPED | WS_VISIBLE, nullptr, MakeRect(10, 10, 200, 200), Logger("f1", &log));
  HWND e1 = Make(WS_CHILD | WS_VISIBLE | WS_TABSTOP, f1, MakeRect(5, 5, 50, 25), Logger("e1", &log));
  HWND f2 = Make(WS_OVERLAPPED | WS_VISIBLE, nullptr, MakeRect(300, 10, 500, 200), Logger("f2", &log));
  HWND e2 = Make(WS_CHILD | WS_VISIBLE, f2, MakeRect(5, 5, 50, 25), Logger("e2", &log));
  EXPECT_EQ(GetActiveWindow(), f2);
  // Creation left the second frame active, so this first moves focus and activation to the first
  // frame. Clearing the log afterwards leaves only the move back to be checked.
  SetFocus(e1);
  log.clear();
  SetFocus(e2);
  EXPECT_EQ(GetFocus(), e2);
  EXPECT_EQ(GetActiveWindow(), f2);
  // Activation changes before focus does: the old top-level window is deactivated, then the new
  // one activated, each with its caption message first. The default WM_ACTIVATE handling gives
  // focus to f2 itself, and only then does the requested e2 take it, which is why f2 gains and
  // loses focus in between. No "app" entries appear because both frames belong to the same thread.
  EXPECT_EQ(log, (std::vector<std::string>{"f1 ncdeactivate", "f1 deactivate", "f2 ncactivate", "f2 activate",
                                           "e1 killfocus", "f2 setfocus", "f2 killfocus", "e2 setfocus"}));
  log.clear();
  DestroyWindow(e2);
  // Destroying the focused child leaves no focus window; focus does not fall back to its parent.
  EXPECT_EQ(GetFocus(), nullptr);
  EnableWindow(e1, FALSE);
  EXPECT_EQ(SetFocus(e1), nullptr);
  // SetFocus returns the previous focus window, which was already null, so the null above does not
  // by itself prove a refusal. This check does.
  EXPECT_NE(GetFocus(), e1);
}

TEST_F(Windows, OwnedPopupShownWithoutActivationLeavesTheOwnerActive) {
  std::vector<std::string> log;
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(100, 100, 400, 300), Logger("owner", &log));
  ASSERT_EQ(GetActiveWindow(), owner);
  HWND popup = Make(WS_POPUP | WS_BORDER, owner, MakeRect(150, 150, 250, 250), Logger("popup", &log),
                    WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  log.clear();
  ShowWindow(popup, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(popup));
  EXPECT_EQ(GetActiveWindow(), owner);
  // An empty log means that neither window got an activation or focus message, not merely that the
  // active window ended up the same.
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  // For a pop-up, GetParent reports the owner, although the pop-up is not a child of it.
  EXPECT_EQ(GetParent(popup), owner);
  // Owned windows stay above their owner.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetTopWindow(nullptr), popup);
}

TEST_F(Windows, ActivatedPopupCanKeepTheOwnerCaptionActive) {
  std::vector<std::string> log;
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(100, 100, 400, 300), Logger("owner", &log));
  bool ownerCaptionActive = true;
  HWND popup = nullptr;
  // The owner keeps its caption active while its own pop-up is the active window, as
  // drop-down and menu windows need; its pop-up tells it when it goes.
  SetWindowLongPtr(owner, GWLP_USERDATA, 0);
  // Replaces the Logger given at creation, so from here on only caption changes of the owner are
  // logged.
  Handlers()[owner] = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_NCACTIVATE) {
      // Only a deactivation (wp of 0) while a pop-up is recorded in the user data is overridden.
      // DefWindowProc then gets TRUE and treats the caption as active, although the owner is no
      // longer the active window.
      bool keep = !wp && GetWindowLongPtr(h, GWLP_USERDATA) != 0;
      ownerCaptionActive = wp || keep;
      log.push_back(std::string("owner nc ") + (ownerCaptionActive ? "on" : "off"));
      return DefWindowProc(h, m, keep ? TRUE : wp, lp);
    }
    return DefWindowProc(h, m, wp, lp);
  };
  popup = Make(WS_POPUP | WS_BORDER, owner, MakeRect(150, 150, 250, 250), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_ACTIVATE) log.push_back(LOWORD(wp) ? "popup active" : "popup inactive");
    return DefWindowProc(h, m, wp, lp);
  });
  // Has to happen before the pop-up is shown: with user data still 0, the WM_NCACTIVATE sent by
  // the activation would log "owner nc off".
  SetWindowLongPtr(owner, GWLP_USERDATA, LONG_PTR(popup));
  log.clear();
  ShowWindow(popup, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_TRUE(ownerCaptionActive);
  EXPECT_EQ(log, (std::vector<std::string>{"owner nc on", "popup active"}));
  // Hiding the pop-up gives activation back to the owner.
  ShowWindow(popup, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(Windows, ClickOnNoActivatePopupDoesNotActivateIt) {
  HWND owner = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(100, 100, 400, 300));
  int clicks = 0;
  HWND popup = Make(WS_POPUP, owner, MakeRect(500, 500, 600, 600), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // MA_NOACTIVATE suppresses the activation but does not eat the click, so the button message
    // still arrives and is counted. MA_NOACTIVATEANDEAT would leave clicks at 0.
    if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (m == WM_LBUTTONDOWN) ++clicks;
    return DefWindowProc(h, m, wp, lp);
  });
  ShowWindow(popup, SW_SHOWNA);
  InputMouseButton(TInputButton::Left, true, WinPoint(550, 550));
  InputMouseButton(TInputButton::Left, false, WinPoint(550, 550));
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(Windows, ClickingAnInactiveWindowActivatesItAndDoubleClicksNeedTheClassStyle) {
  std::vector<UINT> got;
  HWND back = Make(WS_OVERLAPPED | WS_VISIBLE, nullptr, MakeRect(0, 0, 300, 300), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_LBUTTONUP) got.push_back(m);
    return DefWindowProc(h, m, wp, lp);
  });
  HWND front = Make(WS_OVERLAPPED | WS_VISIBLE, nullptr, MakeRect(400, 0, 600, 300));
  ASSERT_EQ(GetActiveWindow(), front);
  // Inside the first window and clear of the second, whose left edge is at x = 400, so the click
  // lands on the inactive one.
  POINT p = WinPoint(100, 100);
  for (int i = 0; i < 2; ++i) {
    InputMouseButton(TInputButton::Left, true, p);
    InputMouseButton(TInputButton::Left, false, p);
  }
  Pump();
  EXPECT_EQ(GetActiveWindow(), back);
  // The second press replaces WM_LBUTTONDOWN with WM_LBUTTONDBLCLK rather than adding to it, so
  // two full clicks give four messages. The first click both activates the window and is delivered
  // to it.
  EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  // Too slow for a double click.
  got.clear();
  // The clock is moved by hand instead of waiting, so the next press at the same point counts as a
  // fresh single click.
  Backend.Time += 1000;
  InputMouseButton(TInputButton::Left, true, p);
  InputMouseButton(TInputButton::Left, false, p);
  Pump();
  EXPECT_EQ(got, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Windows, MouseGoesToTheDeepestChildInClientCoordinatesOrToTheCapture) {
  std::vector<std::pair<HWND, POINT>> got;
  auto rec = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_LBUTTONDOWN || m == WM_MOUSEMOVE) got.push_back({h, LParamToPoint(lp)});
    // Taking the capture on the press is what lets the later move, outside all three windows,
    // still reach the button.
    if (m == WM_LBUTTONDOWN) SetCapture(h);
    return DefWindowProc(h, m, wp, lp);
  };
  HWND top = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(100, 100, 400, 400), rec);
  HWND panel = Make(WS_CHILD | WS_VISIBLE, top, MakeRect(10, 10, 210, 210), rec, WS_EX_CLIENTEDGE);
  HWND button = Make(WS_CHILD | WS_VISIBLE, panel, MakeRect(20, 30, 100, 60), rec);
  // The button's client origin on screen is 100 + 10 + 2 + 20 = 132 across and 100 + 10 + 2 + 30 =
  // 142 down, where the 2 is the panel's client edge. The press at (137, 147) is therefore (5, 5)
  // in the button.
  InputMouseButton(TInputButton::Left, true, WinPoint(100 + 10 + 2 + 25, 100 + 10 + 2 + 35));
  InputMouseMove(WinPoint(50, 60));  // outside every window: the capture still gets it
  Pump();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, button);
  EXPECT_EQ(got[0].second, WinPoint(5, 5));
  EXPECT_EQ(got[1].first, button);
  // Captured coordinates stay relative to the button and may be negative: here (-82, -82).
  // LParamToPoint must keep the sign of both halves for this to hold.
  EXPECT_EQ(got[1].second, WinPoint(50 - 132, 60 - 142));
  EXPECT_EQ(WindowFromPoint(WinPoint(137, 147)), button);
  // The panel's window starts at 110 and its client area at 112, so 111 falls on the edge, which
  // still belongs to the panel.
  EXPECT_EQ(WindowFromPoint(WinPoint(111, 111)), panel);  // on its client edge
  POINT pt = WinPoint(0, 0);
  MapWindowPoints(button, top, &pt, 1);
  // Between two clients of the same tree, the top window's own position drops out: 10 + 2 + 20 =
  // 32 and 10 + 2 + 30 = 42.
  EXPECT_EQ(pt, WinPoint(32, 42));
  EXPECT_EQ(ChildWindowFromPoint(top, WinPoint(15, 15)), panel);
}

TEST_F(Windows, TransparentHitTestPassesTheMouseToTheWindowBelow) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 300, 300));
  HWND below = Make(WS_CHILD | WS_VISIBLE, top, MakeRect(0, 0, 100, 100));
  HWND above = Make(WS_CHILD | WS_VISIBLE, top, MakeRect(0, 0, 100, 100), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_NCHITTEST) return HTTRANSPARENT;
    return DefWindowProc(h, m, wp, lp);
  });
  // Both children cover the same rectangle. Raising this one makes sure the hit test asks it
  // first, so the answer can only be the other child if HTTRANSPARENT makes the search go on.
  SetWindowPos(above, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(WinPoint(50, 50)), below);
}

TEST_F(Windows, MouseLeaveIsPostedWhenTheTrackedWindowIsLeft) {
  int leaves = 0;
  HWND top = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 300, 300));
  HWND child = Make(WS_CHILD | WS_VISIBLE, top, MakeRect(10, 10, 100, 100), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Tracking ends once the leave message is posted, so the handler asks for it again on each
    // move inside the child.
    if (m == WM_MOUSEMOVE) {
      TRACKMOUSEEVENT tme;
      tme.dwFlags = TME_LEAVE;
      tme.hwndTrack = h;
      TrackMouseEvent(&tme);
    }
    if (m == WM_MOUSELEAVE) ++leaves;
    return DefWindowProc(h, m, wp, lp);
  });
  (void)child;
  InputMouseMove(WinPoint(50, 50));
  InputMouseMove(WinPoint(60, 60));
  Pump();
  EXPECT_EQ(leaves, 0);
  InputMouseMove(WinPoint(200, 200));
  Pump();
  EXPECT_EQ(leaves, 1);
  InputMouseMove(WinPoint(250, 250));
  Pump();
  // The pointer is by now over the parent, the child gets no further move and so does not renew
  // its tracking; the count stays at 1.
  EXPECT_EQ(leaves, 1);
}

TEST_F(Windows, SetWindowPosSendsChangingAndChangedWithMoveAndSize) {
  std::vector<std::string> log;
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 100, 100), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_WINDOWPOSCHANGING) {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      log.push_back("changing");
      // WM_WINDOWPOSCHANGING comes before the change is applied, and lp points to the live
      // request. Writing to it turns the asked width of 300 into 150.
      pos->cx = std::min(pos->cx, 150);  // a constraint
    }
    if (m == WM_WINDOWPOSCHANGED) log.push_back("changed");
    if (m == WM_SIZE) log.push_back("size " + std::to_string(LOWORD(lp)) + "x" + std::to_string(HIWORD(lp)));
    // Client positions can be negative, so each half is cast to SHORT; without that, -1 would
    // print as 65535.
    if (m == WM_MOVE) log.push_back("move " + std::to_string(SHORT(LOWORD(lp))) + "," + std::to_string(SHORT(HIWORD(lp))));
    return DefWindowProc(h, m, wp, lp);
  }, WS_EX_CLIENTEDGE);
  log.clear();
  SetWindowPos(w, nullptr, 10, 20, 300, 50, SWP_NOZORDER | SWP_NOACTIVATE);
  // Move and size follow "changed" because DefWindowProc sends them while handling
  // WM_WINDOWPOSCHANGED; a handler that kept that message to itself would lose both. The client
  // edge takes 2 on each side: the origin is 10 + 2 and 20 + 2, the size 150 - 4 by 50 - 4.
  EXPECT_EQ(log, (std::vector<std::string>{"changing", "changed", "move 12,22", "size 146x46"}));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r, MakeRect(10, 20, 160, 70));
  GetClientRect(w, &r);
  EXPECT_EQ(r, MakeRect(0, 0, 146, 46));
}

TEST_F(Windows, DestroyWindowDestroysChildrenAndOwnedWindowsAndNotifiesInOrder) {
  std::vector<std::string> log;
  auto rec = [&log](const std::string& name) {
    // The name is captured by value because the parameter is gone when rec returns, whereas the
    // log has to be the shared one.
    return THandler([&log, name](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_DESTROY) log.push_back(name + " destroy");
      if (m == WM_NCDESTROY) log.push_back(name + " ncdestroy");
      return DefWindowProc(h, m, wp, lp);
    });
  };
  HWND top = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 300, 300), rec("top"));
  HWND child = Make(WS_CHILD | WS_VISIBLE, top, MakeRect(0, 0, 10, 10), rec("child"));
  HWND owned = Make(WS_POPUP | WS_VISIBLE, top, MakeRect(0, 0, 10, 10), rec("owned"));
  DestroyWindow(top);
  // Owned windows are gone completely before the owner hears of its own destruction. Children are
  // different: the parent gets WM_DESTROY first, while they still exist, and WM_NCDESTROY last,
  // after they are gone.
  EXPECT_EQ(log, (std::vector<std::string>{"owned destroy", "owned ncdestroy", "top destroy", "child destroy",
                                           "child ncdestroy", "top ncdestroy"}));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(Windows, AHandleOfADestroyedWindowIsNotGivenToTheNextWindows) {
  // Under the optimiser the allocator hands a freed block straight back: without holding
  // it, a stale handle would turn valid again and name the next window created.
  std::set<HWND> gone;
  for (int round = 0; round < 50; ++round) {
    HWND top = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), nullptr);
    HWND child = Make(WS_CHILD, top, MakeRect(0, 0, 5, 5), nullptr);
    DestroyWindow(top);
    gone.insert(top);
    gone.insert(child);
    HWND next = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), nullptr);
    EXPECT_EQ(gone.count(next), 0u) << "round " << round;
    // Checked while the new window is alive, since a reused handle would look valid only during
    // that time. The set keeps growing, so later rounds also test handles from much earlier ones.
    for (HWND old : gone) EXPECT_FALSE(IsWindow(old));
    DestroyWindow(next);
    gone.insert(next);
  }
}

TEST_F(Windows, CreationCanBeRefusedAndUnknownClassesFail) {
  HWND refused = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // Returning -1 from WM_CREATE abandons the creation, and the caller gets a null handle instead
    // of a window.
    if (m == WM_CREATE) return -1;
    return DefWindowProc(h, m, wp, lp);
  });
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // The class exists this time; creation fails because a WS_CHILD window needs a parent.
  EXPECT_EQ(CreateWindowEx(0, "TestWnd", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  WNDCLASS wc;
  // Differs from the registered "TestWnd" only in case, so registering it counts as a duplicate
  // and returns 0.
  wc.lpszClassName = "testwnd";
  EXPECT_EQ(RegisterClass(&wc), 0);  // names are not case sensitive
}

TEST_F(Windows, TextAndClassName) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), nullptr, 0, "Пересчет");
  EXPECT_EQ(GetWindowTextStr(w), "Пересчет");
  SetWindowText(w, "abc");
  char buf[3];
  // The size includes the terminator: a buffer of 3 takes "ab" and a null, and the result 2 counts
  // the characters without it.
  EXPECT_EQ(GetWindowText(w, buf, 3), 2);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(GetClassNameStr(w), "TestWnd");
}

TEST_F(Windows, InvalidatedWindowsGetOnePaintWithEraseAndClip) {
  int paints = 0, erases = 0;
  RECT painted{};
  HWND w = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 200, 100), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_ERASEBKGND) ++erases;
    if (m == WM_PAINT) {
      ++paints;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      painted = ps.rcPaint;
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  });
  Pump();
  // The first Pump deals with the paint that comes from showing the window, so the counts below
  // belong to the two invalidations alone.
  paints = erases = 0;
  RECT a = MakeRect(10, 10, 20, 20), b = MakeRect(30, 5, 40, 15);
  InvalidateRect(w, &a, TRUE);
  InvalidateRect(w, &b, FALSE);
  Pump();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(erases, 1);
  // The pending areas merge into one bounding rectangle: left 10, top 5, right 40, bottom 20. One
  // request with erase is enough for the whole paint to erase, even though the later one passed
  // FALSE.
  EXPECT_EQ(painted, MakeRect(10, 5, 40, 20));
  // Hidden windows are not painted; a window that ignores WM_PAINT does not loop.
  HWND lazy = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 50, 50), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) return 0;
    return DefWindowProc(h, m, wp, lp);
  });
  InvalidateRect(lazy, nullptr, TRUE);
  Pump();
  RECT r;
  EXPECT_FALSE(GetUpdateRect(lazy, &r, FALSE));
}

TEST_F(Windows, ScrollBarClicksSendScrollMessages) {
  std::vector<int> codes;
  HWND w = Make(WS_POPUP | WS_VISIBLE | WS_VSCROLL, nullptr, MakeRect(0, 0, 200, 200), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    // The low word is the scroll code; the high word may carry a thumb position and would spoil
    // the comparison.
    if (m == WM_VSCROLL) codes.push_back(LOWORD(wp));
    return DefWindowProc(h, m, wp, lp);
  });
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 0;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  auto click = [](POINT p) {
    InputMouseButton(TInputButton::Left, true, p);
    InputMouseButton(TInputButton::Left, false, p);
  };
  click(WinPoint(190, 195));  // down arrow
  click(WinPoint(190, 150));  // page down area
  Pump();
  // Each click gives its action and then SB_ENDSCROLL on release. The handler never moves the
  // position, so the thumb is still at the top for the second click and y = 150 lies below it.
  EXPECT_EQ(codes, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL}));
  // Out of range positions are clamped to the last page.
  si.fMask = SIF_POS;
  si.nPos = 500;
  // The highest position is nMax - nPage + 1 = 99 - 10 + 1 = 90, so that the last page ends on the
  // last item. SetScrollInfo returns the position after clamping, not the 500 asked for.
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, FALSE), 90);
}

TEST_F(Windows, CaptionCloseButtonClosesTheWindow) {
  bool closed = false;
  HWND w = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(100, 100, 400, 300), [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_CLOSE) closed = true;
    // Passing WM_CLOSE on is what destroys the window; setting the flag alone would leave it alive
    // and fail the last check.
    return DefWindowProc(h, m, wp, lp);
  });
  RECT wr;
  GetWindowRect(w, &wr);
  // The close button sits at the right end of the caption.
  POINT p = WinPoint(wr.right - 4 - 8, wr.top + 4 + 9);
  // WM_NCHITTEST takes screen coordinates. Here the point is (400 - 12, 100 + 13) = (388, 113),
  // and checking it first separates a wrong position from a click that fails to close.
  EXPECT_EQ(SendMessage(w, WM_NCHITTEST, 0, PointToLParam(p)), HTCLOSE);
  InputMouseButton(TInputButton::Left, true, p);
  InputMouseButton(TInputButton::Left, false, p);
  Pump();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(IsWindow(w));
}

// The stack of top-level windows: topmost ones above the rest, owned windows above their
// owners (through a chain of owners too), each move placed as its insert-after asks.
TEST_F(Windows, TopLevelStackKeepsTheTopmostBandAndOwnedWindowsAboveTheirOwners) {
  // Lists the top-level windows from front to back, hidden ones included, so the comparisons need
  // the test to know of all top-level windows.
  auto stack = [] {
    std::vector<HWND> s;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) s.push_back(w);
    return s;
  };
  // SWP_NOACTIVATE keeps activation from raising a window as well, so the order depends on the
  // insert-after argument alone.
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  HWND a = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(0, 0, 200, 200));
  HWND b = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(10, 10, 200, 200));
  HWND t = Make(WS_POPUP, nullptr, MakeRect(0, 0, 20, 20), nullptr, WS_EX_TOPMOST);
  ASSERT_EQ(stack(), (std::vector<HWND>{t, b, a}));
  HWND o = Make(WS_POPUP, a, MakeRect(0, 0, 20, 20));  // owned by a, under the topmost band
  EXPECT_EQ(stack(), (std::vector<HWND>{t, o, b, a}));
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, keep);  // its owned window comes along above it
  EXPECT_EQ(stack(), (std::vector<HWND>{t, o, a, b}));
  HWND o2 = Make(WS_POPUP, o, MakeRect(0, 0, 20, 20));  // owned by a's owned window
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, keep);
  // Only the raised window and those it owns move: b passes the whole group of a, but stops below
  // the topmost t.
  EXPECT_EQ(stack(), (std::vector<HWND>{t, b, o2, o, a}));
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, keep);
  EXPECT_EQ(stack(), (std::vector<HWND>{t, o2, o, a, b}));
  HWND tip = Make(WS_POPUP, a, MakeRect(0, 0, 20, 20), nullptr, WS_EX_TOPMOST);
  // Its own topmost style places it at the head of the upper band, although its owner is an
  // ordinary window.
  EXPECT_EQ(stack(), (std::vector<HWND>{tip, t, o2, o, a, b}));
  SetWindowPos(t, HWND_BOTTOM, 0, 0, 0, 0, keep);  // a topmost window stays in its band
  EXPECT_EQ(stack(), (std::vector<HWND>{tip, t, o2, o, a, b}));
  SetWindowPos(o2, a, 0, 0, 0, 0, keep);  // never below its owner
  EXPECT_EQ(stack(), (std::vector<HWND>{tip, t, o2, o, a, b}));
  SetWindowPos(tip, HWND_NOTOPMOST, 0, 0, 0, 0, keep);
  // Losing the topmost style moves it to the front of the ordinary band, just under t and still
  // above its owner.
  EXPECT_EQ(stack(), (std::vector<HWND>{t, tip, o2, o, a, b}));
  // An owner given later lifts its owned window above it too.
  SetWindowLongPtr(b, GWLP_HWNDPARENT, LONG_PTR(t));
  // Without a topmost style of its own, b now stands in front of t, because staying above its
  // owner outweighs the split into bands.
  EXPECT_EQ(stack(), (std::vector<HWND>{b, t, tip, o2, o, a}));
  SetWindowPos(t, HWND_TOP, 0, 0, 0, 0, keep);
  EXPECT_EQ(stack(), (std::vector<HWND>{b, t, tip, o2, o, a}));
}

// Maximized, an MDI child shows only its client area: its frame (border, caption and caption
// buttons) lies outside the MDI client's client area, and its client area fills it. A plain
// child window maximizes to its parent's client area, frame included. Restoring puts both back.
TEST_F(Windows, MaximizedMdiChildKeepsItsFrameOutsideTheClient) {
  HWND frame = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, MakeRect(40, 30, 640, 430));
  HWND client = Make(WS_CHILD | WS_VISIBLE, frame, MakeRect(0, 24, 500, 324));
  const RECT normal = MakeRect(10, 10, 310, 210);
  struct Case {
    DWORD exStyle;
    bool frameOutside;
  };
  for (const Case& c : {Case{WS_EX_MDICHILD, true}, Case{0, false}}) {
    HWND child = Make(WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE, client, normal, nullptr, c.exStyle, "Doc");
    ASSERT_NE(child, nullptr);
    RECT cw, cc;  // the frame of the normal child, in its own window coordinates
    GetWindowRect(child, &cw);
    POINT o{0, 0};
    ClientToScreen(child, &o);
    GetClientRect(child, &cc);
    // Measures the four frame widths from the normal window: left and top from the client origin,
    // right and bottom from what remains of the window size. The maximized checks then need no
    // fixed metrics.
    const int fl = o.x - cw.left, ft = o.y - cw.top;
    const int fr = RectWidth(cw) - fl - cc.right, fb = RectHeight(cw) - ft - cc.bottom;
    // Without a real frame, the positions with and without the frame outside would be the same,
    // and the checks below would prove nothing.
    ASSERT_GT(ft, GetSystemMetrics(SM_CYCAPTION));  // border and caption
    ASSERT_GT(fl, 0);

    ShowWindow(child, SW_SHOWMAXIMIZED);
    Pump();
    EXPECT_TRUE(IsZoomed(child));
    RECT area, wr, cr;
    GetClientRect(client, &area);
    GetWindowRect(child, &wr);
    // Converts the screen rectangle to the MDI client's coordinates, treating the RECT as two
    // points, so it can be compared with the client area directly.
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&wr), 2);
    GetClientRect(child, &cr);
    POINT origin{0, 0};
    MapWindowPoints(child, client, &origin, 1);
    if (c.frameOutside) {
      // The client is 500 by 300, so the window must run from -fl to 500 + fr and from -ft to 300
      // + fb, which leaves its own client area at exactly 0, 0, 500, 300.
      EXPECT_EQ(wr.left, -fl);
      EXPECT_EQ(wr.top, -ft);
      EXPECT_EQ(wr.right, area.right + fr);
      EXPECT_EQ(wr.bottom, area.bottom + fb);
      EXPECT_EQ(origin.x, 0);
      EXPECT_EQ(origin.y, 0);
      EXPECT_EQ(cr.right, area.right);
      EXPECT_EQ(cr.bottom, area.bottom);
      // The caption's buttons sit outside the visible area: its top corners are client.
      for (POINT p : {POINT{area.right - 5, 2}, POINT{2, 2}}) {
        ClientToScreen(client, &p);
        // At 2 pixels from the top, a child maximized with its frame inside would answer with a
        // border, caption or button code.
        EXPECT_EQ(SendMessage(child, WM_NCHITTEST, 0, PointToLParam(p)), HTCLIENT);
      }
    } else {
      EXPECT_EQ(wr.left, 0);
      EXPECT_EQ(wr.top, 0);
      EXPECT_EQ(wr.right, area.right);
      EXPECT_EQ(wr.bottom, area.bottom);
    }
    ShowWindow(child, SW_RESTORE);
    Pump();
    GetWindowRect(child, &wr);
    MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&wr), 2);
    EXPECT_TRUE(wr.left == normal.left && wr.top == normal.top && wr.right == normal.right && wr.bottom == normal.bottom)
        << c.exStyle;
    // Removes the child so that the second case starts with an empty client and no maximized
    // sibling.
    DestroyWindow(child);
  }
}

}  // namespace
