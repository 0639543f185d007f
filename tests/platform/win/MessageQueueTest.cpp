/*
 * Checks the order in which the window system hands out messages, and what its reads, timers and
 * key states answer. A test makes windows with small handlers, queues messages, input or timers,
 * then reads them through Pump or a loop of its own and compares what came out. Handlers write to
 * one shared log, which the fixture empties before each test, so the log shows when each handler
 * ran relative to the others. Time is moved by hand through Backend.Time, so timers fall due
 * without real waiting and equal due times can be set up exactly.
 */
#include "WinTestSupport.h"

#include "platform/win/TrackLoop.h"
#include "platform/win/WinInternal.h"

#include <algorithm>
#include <random>

namespace {

// Global, so that a window's handler can log without capturing anything; entries stay until the
// next SetUp or an explicit clear.
std::vector<std::string> gLog;

void Log(const std::string& s) { gLog.push_back(s); }

class MessageQueue : public WinTest {
protected:
  void SetUp() override {
    WinTest::SetUp();
    gLog.clear();
  }
};

// The log is the trace: message 1 runs from the queue, posts 2 and 4, and sends 3 in between. Only
// 3 runs inside the handler, giving 5 * 2 = 10 back to it; 2 and 4 wait until "1 end", although 2
// was posted before 3 was sent.
TEST_F(MessageQueue, SentRunsNowPostedRunsAfterTheHandlerInPostingOrder) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER + 1) {
      Log("1 begin");
      PostMessage(h, WM_USER + 2, 0, 0);
      PostMessage(h, WM_USER + 4, 0, 0);
      LRESULT r = SendMessage(h, WM_USER + 3, 5, 0);
      Log("3 returned " + std::to_string(r));
      Log("1 end");
      return 0;
    }
    if (m >= WM_USER + 2 && m <= WM_USER + 4) {
      Log(std::to_string(m - WM_USER));
      return LRESULT(wp * 2);
    }
    return DefWindowProc(h, m, wp, lp);
  });
  ASSERT_TRUE(w);
  PostMessage(w, WM_USER + 1, 0, 0);
  Pump();
  EXPECT_EQ(gLog, (std::vector<std::string>{"1 begin", "3", "3 returned 10", "1 end", "2", "4"}));
}

TEST_F(MessageQueue, PostedMessagesComeBeforeInputAndPaintAndTimers) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 50, 50), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_PAINT) Log("paint");
    if (m == WM_TIMER) Log("timer");
    if (m == WM_USER) Log("posted");
    if (m == WM_MOUSEMOVE) Log("input");
    return DefWindowProc(h, m, wp, lp);
  });
  // Takes out what showing the window has queued, such as its first paint, so that only the four
  // messages made below are counted.
  Pump();
  gLog.clear();
  SetTimer(w, 1, 100, nullptr);
  // Exactly the timer's interval, so it is already due before the paint, the mouse move and the
  // post are made. The four are made in an order unlike the expected one, which leaves the kind of
  // message to decide.
  Backend.Time += 100;
  InvalidateRect(w, nullptr, TRUE);
  InputMouseMove(WinPoint(10, 10));
  PostMessage(w, WM_USER, 0, 0);
  MSG m;
  std::vector<UINT> order;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    order.push_back(m.message);
    // Dispatching matters for the order: WM_PAINT comes back for as long as the window has an
    // invalid area, and DefWindowProc is what validates it. Without this the loop would not get
    // past the paint to the timer.
    DispatchMessage(&m);
    if (m.message == WM_TIMER) break;
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueue, NestedLoopEndsWhenCaptureIsLostAndLeavesLaterMessages) {
  HWND other = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), [other](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    switch (m) {
      case WM_LBUTTONDOWN: {
        SetCapture(h);
        Log("loop begin");
        // The capture is tested again after every dispatched message, so the loop stops right
        // after the one that took the capture away and reads nothing further.
        while (GetCapture() == h) {
          MSG msg;
          if (!GetMessage(&msg, nullptr, 0, 0)) break;
          DispatchMessage(&msg);
        }
        Log("loop end");
        return 0;
      }
      // Sent from within SetCapture, with the window that gains the capture in lp; it is therefore
      // logged before the nested loop gets to test its condition.
      case WM_CAPTURECHANGED: Log(lp == LPARAM(other) ? "capture to other" : "capture changed"); return 0;
      case WM_USER: Log("tick"); return 0;
      case WM_USER + 1: SetCapture(other); return 0;  // someone else takes the mouse
      case WM_USER + 2: Log("after"); return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  });
  PostMessage(w, WM_LBUTTONDOWN, 0, 0);
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  MSG msg;
  // The outer code reads a single message, the button press. The nested loop in its handler takes
  // the next two, WM_USER and WM_USER + 1, and WM_USER + 2 is still queued when DispatchMessage
  // returns, for the Pump below.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  EXPECT_EQ(gLog, (std::vector<std::string>{"loop begin", "tick", "capture to other", "loop end"}));
  EXPECT_EQ(GetCapture(), other);
  Pump();
  EXPECT_EQ(gLog.back(), "after");
}

TEST_F(MessageQueue, QuitReadByANestedLoopIsPostedAgainForTheOuterLoop) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) {
      // A modal loop: runs until it reads the quit message.
      for (;;) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
          Log("nested saw quit " + std::to_string(msg.wParam));
          // Reading the quit used it up, so it is posted again with the same code. Otherwise the
          // outer loop would find nothing left to end it.
          PostQuitMessage(int(msg.wParam));
          break;
        }
        DispatchMessage(&msg);
      }
      return 0;
    }
    if (m == WM_USER + 1) {
      PostQuitMessage(7);
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  });
  PostMessage(w, WM_USER, 0, 0);
  PostMessage(w, WM_USER + 1, 0, 0);
  MSG msg;
  int dispatched = 0;
  while (GetMessage(&msg, nullptr, 0, 0)) {
    DispatchMessage(&msg);
    ++dispatched;
  }
  EXPECT_EQ(msg.message, WM_QUIT);
  // The code 7 has passed through both loops: from the handler of WM_USER + 1 to the nested read,
  // and from there, posted again, to this one.
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_EQ(gLog, (std::vector<std::string>{"nested saw quit 7"}));
}

TEST_F(MessageQueue, QuitWaitsForPostedMessages) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10), [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_USER) Log("posted");
    return DefWindowProc(h, m, wp, lp);
  });
  // Posted before the message on purpose: the quit is handed out only when no posted message is
  // left, so "posted" is still logged before GetMessage answers 0.
  PostQuitMessage(0);
  PostMessage(w, WM_USER, 0, 0);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  EXPECT_EQ(gLog, (std::vector<std::string>{"posted"}));
}

TEST_F(MessageQueue, AnIdleLoopWithNothingToComeRaisesInsteadOfHanging) {
  MSG msg;
  // No message, timer or back-end step exists that could ever end the wait, so the read throws,
  // and a test that waits for nothing fails at once.
  EXPECT_THROW(GetMessage(&msg, nullptr, 0, 0), EMessageLoopStalled);
}

// A read that cannot be done answers -1 (not the 0 of a quit): without a buffer, or the
// reads a test made fail, each with an emptied message; the queue then reads as before.
TEST_F(MessageQueue, AFailedReadAnswersMinusOne) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  PostMessage(w, WM_USER + 5, 0, 0);
  EXPECT_EQ(GetMessage(nullptr, nullptr, 0, 0), -1);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  // The next two reads fail and the third works, which shows that a failed read does not take the
  // posted message from the queue.
  FailNextMessageReads(2);
  MSG msg;
  // Filled in beforehand, so that the 0 found afterwards must have been written by the failed
  // read.
  msg.message = WM_USER;
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), -1);
  EXPECT_EQ(msg.message, 0u);
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), -1);
  // Compared with TRUE itself, because -1 counts as true as well and would pass ASSERT_TRUE.
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 5);
}

// A mouse-tracking loop whose read fails ends there, releasing the capture, and leaves the
// queue to the outer loop (no quit is posted for it).
TEST_F(MessageQueue, ATrackingLoopEndsOnAFailedRead) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  PostMessage(w, WM_USER + 6, 0, 0);
  FailNextMessageReads(1);
  int moves = 0;
  POINT released{-1, -1};
  // Starts as true so that the false checked below can only come from TrackLoop: a failed read is
  // not reported as an escape.
  bool escaped = true;
  EXPECT_FALSE(winsys::TrackLoop(w, 0, [&](POINT) { ++moves; }, &released, &escaped));
  EXPECT_FALSE(escaped);
  EXPECT_EQ(moves, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 6u);
}

TEST_F(MessageQueue, WaitingLoopGetsWhatTheBackEndDelivers) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  // The queue is empty when GetMessage is called. The step runs while it waits, and the message
  // posted there ends the wait; without the step this read would throw like the idle loop above.
  Backend.Steps.push_back([w] { PostMessage(w, WM_USER + 9, 3, 4); });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.hwnd, w);
  EXPECT_EQ(msg.message, WM_USER + 9);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageQueue, FiltersSelectByWindowAndRange) {
  HWND a = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  HWND b = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 2, 0, 0);
  PostMessage(a, WM_USER + 3, 0, 0);
  MSG msg;
  // With a/1, b/2, a/3 queued, the window filter takes 2 from the middle. The range filter then
  // finds 3 past the older 1 but leaves it there, and the unfiltered read gets 1, still the
  // oldest.
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 2);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 3);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 1);
}

TEST_F(MessageQueue, RegisteredMessagesAreSharedByNameCaseInsensitively) {
  UINT a = RegisterWindowMessage("GridEditDone");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("GRIDEDITDONE"), a);
  EXPECT_NE(RegisterWindowMessage("DTPShiftFocus"), a);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(MessageQueue, DestroyingAWindowDropsItsPostedMessagesAndTimers) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  PostMessage(w, WM_USER, 0, 0);
  SetTimer(w, 1, 10, nullptr);
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  // Well past the timer's 10, so it would fire here if it had outlived its window.
  Backend.Time += 50;
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueue, TimersFireByDueTimeThenCreationAndResettingMovesThem) {
  HWND a = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  HWND b = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  SetTimer(b, 7, 30, nullptr);
  SetTimer(a, 2, 20, nullptr);
  SetTimer(a, 1, 20, nullptr);  // same due time, made later: fires after a/2
  SetTimer(b, 8, 50, nullptr);
  SetTimer(a, 3, 40, nullptr);
  SetTimer(a, 2, 60, nullptr);  // set again: now due last
  // With no window and no existing id named, SetTimer picks the id itself, and the caller has to
  // keep the answer to reset or kill the timer.
  UINT_PTR t1 = SetTimer(nullptr, 0, 25, nullptr), t2 = SetTimer(nullptr, 0, 25, nullptr);
  EXPECT_EQ(t2, t1 + 1) << "thread timers get fresh ids";
  EXPECT_EQ(SetTimer(nullptr, t1, 45, nullptr), t1) << "naming an existing thread timer resets it";
  EXPECT_TRUE(KillTimer(b, 8));
  EXPECT_FALSE(KillTimer(b, 8));
  EXPECT_FALSE(KillTimer(a, 7)) << "ids belong to their window";
  // All six timers left are due by now and come out by due time, not by how late they are: a1 at
  // 20, t2 at 25, b7 at 30, a3 at 40, t1 at 45 and a2 at 60. The clock then stands still, so a
  // fetched timer, due again only after its interval, does not turn up twice.
  Backend.Time += 100;
  std::vector<std::string> order;
  MSG msg;
  while (order.size() < 6 && PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
    order.push_back((msg.hwnd == a ? "a" : msg.hwnd == b ? "b" : "t") +
                    std::to_string(msg.hwnd ? msg.wParam : msg.wParam - t1 + 1));
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "t2", "b7", "a3", "t1", "a2"}));
  // Each fetch rescheduled its timer from now; a window filter picks that window's timers.
  Backend.Time += 100;
  ASSERT_TRUE(PeekMessage(&msg, b, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  DestroyWindow(a);
  int left = 0;
  while (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) && left < 10) {
    EXPECT_NE(msg.hwnd, a);
    ++left;
  }
  EXPECT_EQ(left, 2) << "the two thread timers; b's was fetched, a's went with it";
}

// The set numbers timers in the order they were set with 32-bit numbers; when those run out
// the live timers are numbered again, and equal due times still fire in the order of setting.
TEST_F(MessageQueue, TimersKeepTheirOrderWhenTheNumberingRunsOut) {
  HWND w = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  for (UINT_PTR id : {5, 3, 9}) SetTimer(w, id, 20, nullptr);
  // Uses up the numbering between two groups of timers with the same due time, so the order of 5,
  // 3, 9 against 1, 7 has to survive the renumbering. Timer 3, set again afterwards, moves behind
  // 7.
  winsys::S().Timers.SkipOrders(0xFFFFFFFFu);
  for (UINT_PTR id : {1, 7}) SetTimer(w, id, 20, nullptr);
  SetTimer(w, 3, 20, nullptr);  // set again: now the last of the six
  SetTimer(w, 4, 20, nullptr);
  Backend.Time += 20;
  std::vector<UINT_PTR> order;
  MSG msg;
  while (order.size() < 10 && PeekMessage(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE)) order.push_back(msg.wParam);
  EXPECT_EQ(order, (std::vector<UINT_PTR>{5, 9, 1, 7, 3, 4}));
}

// Many timers set, reset, killed and fetched in a random order, with window, child and
// thread-only filters and windows destroyed on the way, fire exactly as a plain list kept
// beside them says: earliest due first, then earliest set.
TEST_F(MessageQueue, TimersFollowAPlainListUnderRandomUse) {
  struct TRef {
    HWND Wnd;
    UINT_PTR Id;
    UINT Interval;
    unsigned long long Due, Seq;
  };
  std::vector<TRef> ref;
  unsigned long long seq = 0;
  HWND top = Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10));
  // The null entry stands for thread timers. The child is there to test that a filter on its
  // parent also finds its timers, and top is never destroyed below, so the child keeps its parent.
  std::vector<HWND> wnds = {nullptr, top, Make(WS_CHILD, top, MakeRect(0, 0, 5, 5)),
                            Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10)), Make(WS_POPUP, nullptr, MakeRect(0, 0, 10, 10))};
  // A timer is known by its window and id together; the same id on two windows means two timers.
  auto find = [&](HWND w, UINT_PTR id) {
    return std::find_if(ref.begin(), ref.end(), [&](const TRef& r) { return r.Wnd == w && r.Id == id; });
  };
  // The fixed seed repeats the same sequence in every run, so the step number in a failure leads
  // back to the same operation.
  std::mt19937 rng(7);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  for (int step = 0; step < 4000; ++step) {
    int op = pick(10);
    HWND w = wnds[std::size_t(pick(int(wnds.size())))];
    if (op < 4) {
      UINT_PTR id = UINT_PTR(pick(40));
      UINT interval = UINT(pick(60));
      if (!w) {
        bool named = id && find(nullptr, id) != ref.end();
        if (!named) {
          // Predicts the id SetTimer will choose: one above the highest live thread timer,
          // starting at 0x8000. If 0x8000 and 0x8001 are live and 0x8001 is killed, the next new
          // timer is 0x8001 again.
          UINT_PTR maxId = 0x7FFF;
          for (const TRef& r : ref)
            if (!r.Wnd) maxId = std::max(maxId, r.Id);
          id = maxId + 1;
        }
        // Ids drawn above are below 40 and thread timers start at 0x8000, so it is this line that
        // makes thread timers get reset: it names the last one in the list, if that belongs to no
        // window.
        if (pick(3) == 0 && !ref.empty() && !ref.back().Wnd) id = ref.back().Id;  // reset a fresh one too
      }
      UINT_PTR got = SetTimer(w, id, interval, nullptr);
      // For a window, id 0 is a timer of its own, but the call answers 1, since 0 would mean
      // failure. The list keeps the id 0, which is what WM_TIMER later carries.
      ASSERT_EQ(got, w ? (id ? id : 1) : id) << "step " << step;
      // Intervals below 10 count as 10: one of 3 is due 10 from now. A reset also takes a new Seq,
      // which puts the timer behind others with the same due time. The entry is replaced in place,
      // so Seq, not the position in the list, tells the order.
      TRef r{w, id, std::max<UINT>(interval, 10), Backend.Time + std::max<UINT>(interval, 10), ++seq};
      auto it = find(w, id);
      if (it != ref.end()) *it = r;
      else ref.push_back(r);
    } else if (op == 4) {
      // Covers the ids the timers are likely to have, so that kills both hit and miss.
      UINT_PTR id = UINT_PTR(w ? pick(40) : 0x8000 + pick(20));
      auto it = find(w, id);
      ASSERT_EQ(KillTimer(w, id) == TRUE, it != ref.end()) << "step " << step;
      if (it != ref.end()) ref.erase(it);
    } else if (op == 5) {
      Backend.Time += unsigned(pick(25));
    } else if (op == 6 && w && w != top && pick(20) == 0) {
      DestroyWindow(w);
      ref.erase(std::remove_if(ref.begin(), ref.end(), [&](const TRef& r) { return r.Wnd == w; }), ref.end());
      wnds.erase(std::find(wnds.begin(), wnds.end(), w));
    } else {
      // Fetch, through no filter, a window (its child's timers count), or thread timers only.
      HWND filter = op == 9 ? reinterpret_cast<HWND>(-1) : (op == 8 ? w : nullptr);
      auto matches = [&](const TRef& r) {
        if (filter == reinterpret_cast<HWND>(-1)) return r.Wnd == nullptr;
        return !filter || r.Wnd == filter || (r.Wnd && IsChild(filter, r.Wnd));
      };
      TRef* expect = nullptr;
      for (TRef& r : ref)
        if (r.Due <= Backend.Time && matches(r) &&
            (!expect || r.Due < expect->Due || (r.Due == expect->Due && r.Seq < expect->Seq)))
          expect = &r;
      MSG msg;
      // One fetch in four only looks. The timer must then stay due, so the list moves Due only
      // after a removing fetch.
      bool remove = pick(4) != 0;
      bool got = PeekMessage(&msg, filter, WM_TIMER, WM_TIMER, remove ? PM_REMOVE : PM_NOREMOVE);
      ASSERT_EQ(got, expect != nullptr) << "step " << step;
      if (!got) continue;
      ASSERT_EQ(msg.hwnd, expect->Wnd) << "step " << step;
      ASSERT_EQ(msg.wParam, expect->Id) << "step " << step;
      // Counted from now, not from the old due time, so missed periods are not made up. Seq stays
      // as it was: a fetch does not change a timer's place among equal due times, only setting it
      // does.
      if (remove) expect->Due = Backend.Time + expect->Interval;
    }
  }
}

TEST_F(MessageQueue, TranslateMessageTurnsKeysIntoCharacters) {
  std::vector<std::pair<UINT, WPARAM>> got;
  HWND w = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 10, 10), [&got](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) got.push_back({m, wp});
    return DefWindowProc(h, m, wp, lp);
  });
  // Key input goes to the window with the focus; without it the handler would see none of the
  // keys.
  SetFocus(w);
  InputKey(VK_SHIFT, true);
  InputKey('A', true);
  InputKey('A', false);
  InputKey(VK_SHIFT, false);
  InputKey('1', true);
  InputKey('1', false);
  InputKey(VK_RETURN, true);
  InputKey(VK_RETURN, false);
  // A character without a key of its own arrives as a VK_PACKET press and release around its
  // WM_CHAR.
  InputChar(U'ж');
  Pump();
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'},   {WM_KEYUP, VK_SHIFT},
      {WM_KEYDOWN, '1'},      {WM_CHAR, '1'},    {WM_KEYUP, '1'}, {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'},
      {WM_KEYUP, VK_RETURN},  {WM_KEYDOWN, VK_PACKET}, {WM_CHAR, U'ж'}, {WM_KEYUP, VK_PACKET}};
  EXPECT_EQ(got, expected);
}

TEST_F(MessageQueue, KeyStateFollowsRetrievalAsyncStateFollowsInput) {
  HWND w = Make(WS_POPUP | WS_VISIBLE, nullptr, MakeRect(0, 0, 10, 10));
  SetFocus(w);
  InputKey(VK_CONTROL, true);
  // The asynchronous state changes as soon as the input is made, while GetKeyState still answers
  // from before the key message; it changes once Pump has taken that message out.
  EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  Pump();
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  // The key was reported without a side and counts as the left one.
  EXPECT_TRUE(GetKeyState(VK_LCONTROL) & 0x8000);
  InputKey(VK_CONTROL, false);
  Pump();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  // Caps lock toggles.
  InputKey(VK_CAPITAL, true);
  InputKey(VK_CAPITAL, false);
  Pump();
  // The low bit is the toggle state: one press and release turns it on, and it stays on although
  // the key is up again.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

}  // namespace
