// Destroying windows with children: the order of the destroy messages and what every
// handler sees of its siblings while the others go, children that handlers destroy, make
// or move away meanwhile, and the work of taking thousands of children out of their
// parent's list.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "platform/win/WinInternal.h"

namespace window_destroy_test {

class WindowDestroy : public WinTest {
public:
  std::map<HWND, std::string> Names;
  std::vector<std::string> Log;

  std::string Name(HWND h) {
    if (!h) return "-";
    auto it = Names.find(h);
    return it == Names.end() ? "?" : it->second;
  }
  // The window's siblings (itself among them) from the top, walked as a program would.
  std::string Siblings(HWND h) {
    std::string s = "[";
    int guard = 0;
    for (HWND w = GetWindow(h, GW_HWNDFIRST); w && guard++ < 100; w = GetWindow(w, GW_HWNDNEXT)) {
      if (s.size() > 1) s += ' ';
      s += Name(w);
    }
    return s + "]";
  }
  // A shown window that logs its destroy messages with what it sees then: the windows just
  // above and below it, and its siblings. `act` runs on every message it gets.
  HWND Add(const std::string& name, HWND parent, std::function<void(HWND, UINT)> act = nullptr) {
    HWND h = Make((parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE, parent, MakeRect(0, 0, 20, 20),
                  [this, name, act](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                    if (m == WM_DESTROY || m == WM_NCDESTROY)
                      Log.push_back(std::string(m == WM_DESTROY ? "D " : "N ") + name + " " +
                                    Name(GetWindow(h, GW_HWNDPREV)) + "/" + Name(GetWindow(h, GW_HWNDNEXT)) + " " +
                                    Siblings(h));
                    if (m == WM_PARENTNOTIFY && LOWORD(wp) == WM_DESTROY) Log.push_back("PN " + name + " " + Name(HWND(lp)));
                    if (act) act(h, m);
                    return DefWindowProc(h, m, wp, lp);
                  });
    Names[h] = name;
    return h;
  }
};

using TLog = std::vector<std::string>;

TEST_F(WindowDestroy, MessagesAndSiblingsSeenFollowTheTreeOrder) {
  struct TCase {
    const char* Name;
    // Builds the tree and destroys what the case destroys.
    std::function<void(WindowDestroy&)> Run;
    TLog Expected;
  };
  const std::vector<TCase> cases = {
      {"flat: the parent goes",
       [](WindowDestroy& t) {
         HWND p = t.Add("P", nullptr);
         for (const char* n : {"a", "b", "c"}) t.Add(n, p);
         t.Log.clear();
         DestroyWindow(p);
       },
       {"D P -/- [P]", "D a -/b [a b c]", "N a -/b [a b c]", "D b -/c [b c]", "N b -/c [b c]", "D c -/- [c]",
        "N c -/- [c]", "N P -/- [P]"}},
      {"flat: the children one by one from the top, then the parent",
       [](WindowDestroy& t) {
         HWND p = t.Add("P", nullptr);
         std::vector<HWND> kids;
         for (const char* n : {"a", "b", "c"}) kids.push_back(t.Add(n, p));
         t.Log.clear();
         for (HWND k : kids) DestroyWindow(k);
         DestroyWindow(p);
       },
       {"PN P a", "D a -/b [a b c]", "N a -/b [a b c]", "PN P b", "D b -/c [b c]", "N b -/c [b c]", "PN P c",
        "D c -/- [c]", "N c -/- [c]", "D P -/- [P]", "N P -/- [P]"}},
      {"flat: the children one by one from the bottom",
       [](WindowDestroy& t) {
         HWND p = t.Add("P", nullptr);
         std::vector<HWND> kids;
         for (const char* n : {"a", "b", "c"}) kids.push_back(t.Add(n, p));
         t.Log.clear();
         for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyWindow(*it);
         DestroyWindow(p);
       },
       {"PN P c", "D c b/- [a b c]", "N c b/- [a b c]", "PN P b", "D b a/- [a b]", "N b a/- [a b]", "PN P a",
        "D a -/- [a]", "N a -/- [a]", "D P -/- [P]", "N P -/- [P]"}},
      {"flat: the middle child, then the parent",
       [](WindowDestroy& t) {
         HWND p = t.Add("P", nullptr);
         std::vector<HWND> kids;
         for (const char* n : {"a", "b", "c", "d"}) kids.push_back(t.Add(n, p));
         t.Log.clear();
         DestroyWindow(kids[2]);
         DestroyWindow(p);
       },
       {"PN P c", "D c b/d [a b c d]", "N c b/d [a b c d]", "D P -/- [P]", "D a -/b [a b d]", "N a -/b [a b d]",
        "D b -/d [b d]", "N b -/d [b d]", "D d -/- [d]", "N d -/- [d]", "N P -/- [P]"}},
      {"nested",
       [](WindowDestroy& t) {
         HWND p = t.Add("P", nullptr);
         HWND a = t.Add("a", p);
         HWND b = t.Add("b", p);
         t.Add("a1", a);
         t.Add("a2", a);
         t.Add("b1", b);
         t.Log.clear();
         DestroyWindow(p);
       },
       {"D P -/- [P]", "D a -/b [a b]", "D a1 -/a2 [a1 a2]", "N a1 -/a2 [a1 a2]", "D a2 -/- [a2]", "N a2 -/- [a2]",
        "N a -/b [a b]", "D b -/- [b]", "D b1 -/- [b1]", "N b1 -/- [b1]", "N b -/- [b]", "N P -/- [P]"}},
      {"a handler destroys a sibling below it",
       [](WindowDestroy& t) {
         HWND p = t.Add("P", nullptr);
         HWND c = nullptr;
         t.Add("a", p, [&c](HWND, UINT m) {
           if (m == WM_DESTROY) DestroyWindow(c);
         });
         t.Add("b", p);
         c = t.Add("c", p);
         t.Log.clear();
         DestroyWindow(p);
       },
       {"D P -/- [P]", "D a -/b [a b c]", "PN P c", "D c b/- [a b c]", "N c b/- [a b c]", "N a -/b [a b]",
        "D b -/- [b]", "N b -/- [b]", "N P -/- [P]"}},
      {"a handler destroys its parent's sibling's child and the parent itself (refused)",
       [](WindowDestroy& t) {
         HWND p = t.Add("P", nullptr);
         HWND a = t.Add("a", p);
         HWND b = t.Add("b", p);
         HWND b1 = t.Add("b1", b);
         t.Add("a1", a, [p, b1](HWND, UINT m) {
           if (m == WM_DESTROY) {
             DestroyWindow(b1);
             EXPECT_FALSE(DestroyWindow(p));
           }
         });
         t.Log.clear();
         DestroyWindow(p);
       },
       {"D P -/- [P]", "D a -/b [a b]", "D a1 -/- [a1]", "PN b b1", "D b1 -/- [b1]", "N b1 -/- [b1]",
        "N a1 -/- [a1]", "N a -/b [a b]", "D b -/- [b]", "N b -/- [b]", "N P -/- [P]"}},
  };
  for (const TCase& c : cases) {
    Log.clear();
    c.Run(*this);
    EXPECT_EQ(Log, c.Expected) << c.Name;
    EXPECT_TRUE(winsys::TopLevels().empty()) << c.Name;
  }
}

TEST_F(WindowDestroy, ChildrenMadeByADestroyHandlerGoWithTheirParent) {
  HWND p = Add("P", nullptr);
  HWND x = nullptr, y = nullptr;
  Add("a", p, [&](HWND, UINT m) {
    if (m == WM_DESTROY) x = Add("x", p);
  });
  Add("b", p, [&](HWND h, UINT m) {
    if (m == WM_DESTROY) y = Add("y", GetParent(h));
  });
  Log.clear();
  DestroyWindow(p);
  EXPECT_EQ(Log, (TLog{"D P -/- [P]", "D a -/b [a b]", "N a -/b [a b x]", "D b -/x [b x]", "N b -/x [b x y]",
                       "D x -/y [x y]", "N x -/y [x y]", "D y -/- [y]", "N y -/- [y]", "N P -/- [P]"}));
  EXPECT_FALSE(IsWindow(x));
  EXPECT_FALSE(IsWindow(y));
  EXPECT_EQ(winsys::S().Live.Size(), 0u);
}

TEST_F(WindowDestroy, AChildMovedAwayByADestroyHandlerStays) {
  HWND q = Add("Q", nullptr);
  HWND p = Add("P", nullptr);
  HWND b = nullptr;
  Add("a", p, [&](HWND, UINT m) {
    if (m == WM_DESTROY) SetParent(b, q);
  });
  b = Add("b", p);
  Log.clear();
  DestroyWindow(p);
  EXPECT_EQ(Log, (TLog{"D P Q/- [Q P]", "D a -/b [a b]", "N a -/- [a]", "N P Q/- [Q P]"}));
  ASSERT_TRUE(IsWindow(b));
  EXPECT_EQ(GetParent(b), q);
  EXPECT_EQ(GetWindow(q, GW_CHILD), b);
  Log.clear();
  DestroyWindow(q);
  EXPECT_EQ(Log, (TLog{"D Q -/- [Q]", "D b -/- [b]", "N b -/- [b]", "N Q -/- [Q]"}));
}

// Ten thousand children leaving their parent from the top (the parent destroyed, or each
// child in the order made) or from the bottom move no other entry of the list: the work
// does not grow with the children left behind.
TEST_F(WindowDestroy, ThousandsOfChildrenLeaveWithoutMovingTheOthers) {
  constexpr int kChildren = 10000;
  WNDCLASS wc{};
  wc.lpfnWndProc = &DefWindowProc;
  wc.lpszClassName = "PlainChild";
  ASSERT_NE(RegisterClass(&wc), 0);
  enum TOrder { ParentGoes, FromTheTop, FromTheBottom };
  for (TOrder order : {ParentGoes, FromTheTop, FromTheBottom}) {
    HWND parent = CreateWindowEx(0, "PlainChild", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 810, 1200,
                                 nullptr, nullptr, nullptr, nullptr);
    std::vector<HWND> kids;
    for (int i = 0; i < kChildren; ++i)
      kids.push_back(CreateWindowEx(0, "PlainChild", "", WS_CHILD | WS_VISIBLE, (i % 100) * 8, (i / 100) * 12, 8,
                                    12, parent, nullptr, nullptr, nullptr));
    const std::uint64_t before = winsys::TChildList::Moved();
    if (order == FromTheTop)
      for (HWND k : kids) DestroyWindow(k);
    if (order == FromTheBottom)
      for (auto it = kids.rbegin(); it != kids.rend(); ++it) DestroyWindow(*it);
    if (order != ParentGoes) {
      EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    }
    DestroyWindow(parent);
    EXPECT_LE(winsys::TChildList::Moved() - before, std::uint64_t(kChildren)) << "order " << order;
    EXPECT_EQ(winsys::S().Live.Size(), 0u);
  }
}

// A parent of many children (found by place through a grid) goes while its children's
// destroy handlers make a child of it, destroy a sibling and move thirty siblings to
// another window. The moved ones stay there and are painted there, every other goes.
TEST_F(WindowDestroy, ManyChildrenChangedByDestroyHandlersGoOrStayWhereMoved) {
  HWND q = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, MakeRect(300, 0, 600, 300));
  HWND p = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, MakeRect(0, 0, 300, 300));
  std::vector<HWND> kids(60, nullptr);
  std::map<HWND, int> paints;
  HWND late = nullptr;
  for (int i = 0; i < 60; ++i) {
    kids[std::size_t(i)] =
        Make(WS_CHILD | WS_VISIBLE, p, MakeRect(i % 10 * 30, i / 10 * 30, i % 10 * 30 + 28, i / 10 * 30 + 28),
             [&, i](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
               if (m == WM_PAINT) ++paints[h];
               if (m == WM_DESTROY && i == 0) late = Make(WS_CHILD | WS_VISIBLE, p, MakeRect(5, 5, 25, 25));
               if (m == WM_DESTROY && i == 1) DestroyWindow(kids[2]);
               if (m == WM_DESTROY && i == 3)
                 for (int k = 30; k < 60; ++k) SetParent(kids[std::size_t(k)], q);
               return DefWindowProc(h, m, wp, lp);
             });
  }
  DestroyWindow(p);
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(late));
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(IsWindow(kids[std::size_t(i)])) << i;
  paints.clear();
  RedrawWindow(q, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  for (int i = 30; i < 60; ++i) {
    HWND k = kids[std::size_t(i)];
    ASSERT_TRUE(IsWindow(k)) << i;
    EXPECT_EQ(GetParent(k), q) << i;
    EXPECT_EQ(paints[k], 1) << i;
  }
  EXPECT_EQ(winsys::S().Live.Size(), 31u);
  DestroyWindow(q);
  EXPECT_EQ(winsys::S().Live.Size(), 0u);
}

// Stepping through thousands of siblings one by one finds each next one without a walk
// from the top, and arrives at every child in z-order.
TEST_F(WindowDestroy, WalkingManySiblingsVisitsEachOnceInOrder) {
  HWND parent = Make(WS_POPUP, nullptr, MakeRect(0, 0, 100, 100));
  std::vector<HWND> kids;
  for (int i = 0; i < 3000; ++i) kids.push_back(Make(WS_CHILD, parent, MakeRect(i % 50, i / 50, i % 50 + 2, i / 50 + 2)));
  // Some moved to the top, some to the bottom, some between others.
  for (int i = 0; i < 3000; i += 7) {
    HWND after = i % 3 == 0 ? HWND_TOP : i % 3 == 1 ? HWND_BOTTOM : kids[std::size_t((i * 31) % 3000)];
    SetWindowPos(kids[std::size_t(i)], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  std::vector<HWND> order(parent->Children.begin(), parent->Children.end());
  std::vector<HWND> walked, back;
  for (HWND w = GetWindow(parent, GW_CHILD); w && walked.size() <= order.size(); w = GetWindow(w, GW_HWNDNEXT))
    walked.push_back(w);
  for (HWND w = GetWindow(order.back(), GW_HWNDLAST); w && back.size() <= order.size(); w = GetWindow(w, GW_HWNDPREV))
    back.insert(back.begin(), w);
  EXPECT_EQ(walked, order);
  EXPECT_EQ(back, order);
  DestroyWindow(parent);
}

// Scrolling the children moves each child there was once, while a child's handler of the
// move makes new children and destroys a sibling.
TEST_F(WindowDestroy, ScrollingChildrenSurvivesHandlersThatChangeTheChildren) {
  HWND p = Add("P", nullptr);
  HWND c = nullptr;
  std::vector<HWND> made;
  bool armed = false;
  Add("a", p, [&](HWND, UINT m) {
    if (m != WM_MOVE || !armed || !made.empty()) return;
    for (int i = 0; i < 40; ++i) made.push_back(Make(WS_CHILD, p, MakeRect(0, 0, 5, 5)));
    DestroyWindow(c);
  });
  HWND b = Add("b", p);
  c = Add("c", p);
  HWND d = Add("d", p);
  armed = true;
  ScrollWindowEx(p, 0, 7, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
  ASSERT_EQ(made.size(), 40u);
  EXPECT_FALSE(IsWindow(c));
  for (HWND w : {b, d}) {
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.top, 7) << Name(w);
  }
  RECT r;
  GetWindowRect(made[0], &r);
  EXPECT_EQ(r.top, 0);  // made after the scroll began: not moved
  DestroyWindow(p);
}

}  // namespace window_destroy_test
