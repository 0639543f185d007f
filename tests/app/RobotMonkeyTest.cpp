// Robot input at random over every control class of the library: each control on a form,
// with the children, pages and tool bars a program gives it, takes a fixed pseudo-random
// sequence of mouse moves, presses, releases, clicks, double clicks, drags, wheel notches,
// keys and typed text (Latin and Cyrillic), the clock moving between events so timers run.
// Loops a press or a key starts (drop-downs, menus, drag loops, message boxes) are driven
// by scripted steps that end them with Esc, releases and clicks away. No input may crash,
// let an exception out, leave a loop running or leave a top-level window once the form
// goes. LORM_MONKEY_TRACE=1 prints each event before it is sent (to find the sequence of a
// crash); LORM_MONKEY_CLASS=<name> sweeps that class only. A longer sweep outside the suite
// chooses its own run: LORM_MONKEY_SEED=<n> starts each class's sequence from n instead of
// the fixed 20261212, and LORM_MONKEY_EVENTS=<n> sends n events to each class instead of 300.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/LibraryClasses.h"
#include "label/VxExStdCtrls.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/TypInfo.h"
#include "tests/app/LibrarySweep.h"

namespace {

constexpr int MonkeyEvents = 300;
constexpr unsigned MonkeySeed = 20261212;

// The unsigned number in the environment variable Name, else Default (unset, empty or not
// a number).
unsigned long MonkeyEnvNumber(const char* Name, unsigned long Default) {
  const char* text = std::getenv(Name);
  if (!text || !*text) return Default;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  return *end ? Default : value;
}

BOOL MonkeyCollectWindow(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::set<HWND>*>(param)->insert(hwnd);
  return TRUE;
}

std::set<HWND> MonkeyTopWindows() {
  std::set<HWND> windows;
  EnumWindows(MonkeyCollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

struct TMonkeyKey {
  int Vk;
  TRobotShift Shift;
  const char* Name;
};

const TMonkeyKey MonkeyKeys[] = {
    {VK_LEFT, rsNone, "Left"},       {VK_RIGHT, rsNone, "Right"},       {VK_UP, rsNone, "Up"},
    {VK_DOWN, rsNone, "Down"},       {VK_HOME, rsNone, "Home"},         {VK_END, rsNone, "End"},
    {VK_PRIOR, rsNone, "PageUp"},    {VK_NEXT, rsNone, "PageDown"},     {VK_TAB, rsNone, "Tab"},
    {VK_TAB, rsShift, "Shift+Tab"},  {VK_RETURN, rsNone, "Enter"},      {VK_ESCAPE, rsNone, "Esc"},
    {VK_F2, rsNone, "F2"},           {VK_F4, rsNone, "F4"},             {VK_DOWN, rsAlt, "Alt+Down"},
    {VK_DELETE, rsNone, "Delete"},   {VK_BACK, rsNone, "Backspace"},    {'C', rsCtrl, "Ctrl+C"},
    {'V', rsCtrl, "Ctrl+V"},         {'X', rsCtrl, "Ctrl+X"},           {'Z', rsCtrl, "Ctrl+Z"},
    {'A', rsCtrl, "Ctrl+A"},         {VK_SPACE, rsNone, "Space"},       {VK_RIGHT, rsShift, "Shift+Right"},
    {VK_DOWN, rsShift, "Shift+Down"}, {VK_HOME, rsCtrl, "Ctrl+Home"},   {VK_END, rsCtrl | rsShift, "Ctrl+Shift+End"},
};

const char* const MonkeyTexts[] = {"a", "Z", "q", "я", "Ж", "ё", "Щ", "1", "-", ",", "Пуск", "ok"};

const TInputButton MonkeyButtons[] = {TInputButton::Left, TInputButton::Right, TInputButton::Middle};
const char* const MonkeyButtonNames[] = {"left", "right", "middle"};

// One class's run: the events, the steps that end the loops they start, and what went wrong.
class TMonkey {
public:
  TMonkey(THeadlessBackend& Backend, TControl* Control, unsigned Seed)
      : FBackend(Backend), FControl(Control), FRandom(Seed), FTrace(std::getenv("LORM_MONKEY_TRACE") != nullptr) {}

  // Runs Count events; false (with the sequence so far in Log()) when one let an exception
  // out or started a loop the steps could not end.
  bool Run(int Count) {
    for (int i = 0; i < Count; ++i) {
      if (!Guarded([&] { Event(); })) return false;
      const unsigned long long delays[] = {2, 5, 16, 40, 120, 300};
      const unsigned long long delay = delays[Next(6)];
      if (!Guarded([&] { FBackend.Advance(delay); })) return false;
    }
    // Buttons and keys up, loops and drop-downs closed, before the form goes.
    return Guarded([&] {
      for (int b = 0; b < 3; ++b) FRobot.MouseUp(nullptr, 2, 2, MonkeyButtons[b]);
      FRobot.PressKey(VK_ESCAPE);
      FBackend.Advance(1000);
    });
  }

  std::string Log() const {
    std::string text;
    size_t from = FLog.size() > 40 ? FLog.size() - 40 : 0;
    if (from) text += "… " + std::to_string(from) + " events before\n";
    for (size_t i = from; i < FLog.size(); ++i) text += FLog[i] + "\n";
    return text;
  }
  const std::string& Failure() const { return FFailure; }

private:
  THeadlessBackend& FBackend;
  TControl* FControl;
  std::mt19937 FRandom;
  TRobot FRobot;
  bool FTrace;
  std::vector<std::string> FLog;
  std::string FFailure;
  int FBreaks = 0;

  unsigned Next(unsigned n) { return unsigned(FRandom() % n); }

  template <class F>
  bool Guarded(F&& f) {
    ArmLoopBreaker();
    try {
      f();
    } catch (const EMessageLoopStalled& e) {
      FFailure = std::string("a loop did not end: ") + e.what();
    } catch (const std::exception& e) {
      FFailure = std::string("an exception reached the test: ") + e.what();
    }
    FBackend.ClearSteps();
    return FFailure.empty();
  }

  void Note(std::string text) {
    if (FTrace) std::fprintf(stderr, "monkey %s: %s\n", FControl->ClassName(), text.c_str());
    FLog.push_back(std::move(text));
  }

  // The control's rectangle on the screen.
  RECT Bounds() {
    TPoint origin = FControl->Parent() ? FControl->Parent()->ClientToScreen(TPoint{FControl->Left(), FControl->Top()})
                                       : TPoint{FControl->Left(), FControl->Top()};
    return RECT{origin.X, origin.Y, origin.X + FControl->Width(), origin.Y + FControl->Height()};
  }

  // Mostly inside the control, sometimes just outside an edge.
  POINT Point() {
    RECT r = Bounds();
    const int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
    POINT p{r.left + int(Next(unsigned(w))), r.top + int(Next(unsigned(h)))};
    if (Next(5) == 0) {
      const int off = 1 + int(Next(6));
      switch (Next(4)) {
        case 0: p.x = r.left - off; break;
        case 1: p.x = r.right + off - 1; break;
        case 2: p.y = r.top - off; break;
        default: p.y = r.bottom + off - 1; break;
      }
    }
    return p;
  }

  static std::string At(POINT p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

  void Event() {
    const unsigned kind = Next(100);
    if (kind < 14) {
      POINT p = Point();
      Note("move " + At(p));
      FRobot.MoveTo(nullptr, p.x, p.y);
    } else if (kind < 22) {
      POINT p = Point();
      unsigned b = Next(3);
      Note(std::string("press ") + MonkeyButtonNames[b] + " " + At(p));
      FRobot.MouseDown(nullptr, p.x, p.y, MonkeyButtons[b]);
    } else if (kind < 30) {
      POINT p = Point();
      unsigned b = Next(3);
      Note(std::string("release ") + MonkeyButtonNames[b] + " " + At(p));
      FRobot.MouseUp(nullptr, p.x, p.y, MonkeyButtons[b]);
    } else if (kind < 40) {
      POINT p = Point();
      unsigned b = Next(4) == 0 ? 1 : 0;
      Note(std::string("click ") + MonkeyButtonNames[b] + " " + At(p));
      FRobot.Click(nullptr, p.x, p.y, MonkeyButtons[b]);
    } else if (kind < 45) {
      POINT p = Point();
      Note("double click " + At(p));
      FRobot.DoubleClick(nullptr, p.x, p.y);
    } else if (kind < 51) {
      POINT a = Point(), b = Point();
      Note("drag " + At(a) + " to " + At(b));
      FRobot.Drag(nullptr, a, b, 1 + int(Next(6)));
    } else if (kind < 58) {
      POINT p = Point();
      int notches = Next(2) ? 1 + int(Next(3)) : -1 - int(Next(3));
      Note("wheel " + std::to_string(notches) + " " + At(p));
      FRobot.Wheel(nullptr, p.x, p.y, notches);
    } else if (kind < 88) {
      const TMonkeyKey& k = MonkeyKeys[Next(sizeof MonkeyKeys / sizeof MonkeyKeys[0])];
      Note(std::string("key ") + k.Name);
      FRobot.PressKey(k.Vk, k.Shift);
    } else {
      const char* text = MonkeyTexts[Next(sizeof MonkeyTexts / sizeof MonkeyTexts[0])];
      Note(std::string("type ") + text);
      FRobot.Type(text);
    }
  }

  // A loop that waits with nothing to do gets a few random keys, then Esc, a release and a
  // click far from the form in turn, the clock moving on between them; a loop still waiting
  // after that stalls, and the run reports it.
  void ArmLoopBreaker() {
    FBackend.ClearSteps();
    FBreaks = 0;
    FBackend.WhenIdle([this] { BreakLoop(); });
  }

  void BreakLoop() {
    const int n = ++FBreaks;
    FBackend.Sleep(20);
    if (n <= 3) {
      const int keys[] = {VK_DOWN, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN};
      const int vk = keys[Next(6)];
      Note("  in a loop: key " + std::to_string(vk));
      FRobot.PressKey(vk);
    } else {
      switch (n % 3) {
        case 0:
          Note("  in a loop: Esc");
          FRobot.PressKey(VK_ESCAPE);
          break;
        case 1:
          Note("  in a loop: release left");
          FRobot.MouseUp(nullptr, 1, 1);
          break;
        default:
          Note("  in a loop: click away");
          FRobot.Click(nullptr, 1270, 1010);
          break;
      }
    }
    if (n < 300) FBackend.WhenIdle([this] { BreakLoop(); });
  }
};

// What the program gives the control: the string grid's cells and its editor.
void MonkeyFill(TControl* Control) {
  if (auto* grid = dynamic_cast<TStringGrid*>(Control)) {
    grid->SetColCount(5);
    grid->SetRowCount(6);
    const char* words[] = {"Давление", "Температура", "12,5", "abc", "Коэффициент", "0"};
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) grid->SetCells(c, r, words[(r * 5 + c) % 6]);
    grid->SetOptions(grid->Options() + goEditing);
  }
}

TEST(RobotMonkey, RandomInputOverEveryControlClassEndsCleanly) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  const char* only = std::getenv("LORM_MONKEY_CLASS");
  std::vector<std::string> reported;
  // The application's own window stays for the program's life; made now, it is not taken
  // for a window a control left.
  Application->Handle();
  Application->OnException = [&](TObject*, const Exception& e) { reported.push_back(e.Message()); };
  struct TRestore {
    ~TRestore() { Application->OnException = nullptr; }
  } restore;
  const unsigned baseSeed = unsigned(MonkeyEnvNumber("LORM_MONKEY_SEED", MonkeySeed));
  const int events = int(std::min<unsigned long>(MonkeyEnvNumber("LORM_MONKEY_EVENTS", MonkeyEvents), 1000000));
  int swept = 0;
  for (TClass cls : LibraryControlClasses()) {
    if (only && std::string(cls->Name) != only) continue;
    SCOPED_TRACE(cls->Name);
    const std::set<HWND> before = MonkeyTopWindows();
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 640, 420);
    auto* control = static_cast<TControl*>(CreateComponentOfClass(cls, form));
    control->SetBounds(8, 8, 400, 300);
    if (!SweepTryParent(control, form)) {
      delete form;
      continue;
    }
    ++swept;
    AddSweepChildrenAndParts(control, form);
    MonkeyFill(control);
    form->Show();
    scope.Backend().Advance(50);
    if (auto* w = dynamic_cast<TWinControl*>(control); w && w->CanFocus()) w->SetFocus();
    reported.clear();
    // The same sequence each run; each class its own.
    unsigned seed = baseSeed;
    for (char ch : std::string(cls->Name)) seed = seed * 31 + unsigned(char(ch));
    TMonkey monkey(scope.Backend(), control, seed);
    if (!monkey.Run(events)) ADD_FAILURE() << monkey.Failure() << "\nafter:\n" << monkey.Log();
    for (const std::string& message : reported)
      ADD_FAILURE() << "an event handler raised: " << message << "\nafter:\n" << monkey.Log();
    scope.Backend().ClearSteps();
    delete form;
    Application->ProcessMessages();
    scope.Backend().Advance(500);
    std::set<HWND> after = MonkeyTopWindows();
    if (Application->HintWindow() && Application->HintWindow()->HandleAllocated())
      after.erase(Application->HintWindow()->Handle());
    for (HWND hwnd : after)
      if (!before.count(hwnd)) {
        TWinControl* owner = FindControl(hwnd);
        ADD_FAILURE() << "a top-level window outlived the form: " << GetClassNameStr(hwnd) << " \""
                      << GetWindowTextStr(hwnd) << "\" " << (owner ? owner->ClassName() : "");
      }
  }
  EXPECT_GT(swept, 0);
}

// A sequence the sweep found: a button filling a second form holds the mouse after a left
// press, and a right press and release over the form's caption open its window menu; the
// user chooses Close (the last item) and the form hides. The release also reaches the form as
// a context-menu request once more, for the hidden form: no window menu may open then, since
// no key or click could reach it and the program would wait in it for ever.
TEST(RobotMonkey, AFormClosedFromItsWindowMenuShowsTheMenuNoMore) {
  THeadlessScope scope;
  Application->Restart();
  TForm* main = nullptr;
  Application->CreateForm(main);
  std::unique_ptr<TForm> second(new TForm(nullptr));
  second->SetBounds(10, 10, 615, 420);
  auto* button = new TVxExPubButton(second.get());
  button->SetParent(second.get());
  button->SetAlign(alClient);
  second->Show();
  TRobot robot;
  int menuKeys = 0;
  scope.Backend().WhenIdle([&] {
    ++menuKeys;
    robot.PressKey(VK_UP);
  });
  scope.Backend().WhenIdle([&] {
    ++menuKeys;
    robot.PressKey(VK_RETURN);
  });
  const POINT inside = TRobot::ScreenPoint(button->Handle(), POINT{100, 100});
  robot.MouseDown(nullptr, inside.x, inside.y);
  robot.MouseDown(nullptr, second->Left() + 200, second->Top() + 8, TInputButton::Right);
  EXPECT_NO_THROW(robot.MouseUp(nullptr, second->Left() + 200, second->Top() + 8, TInputButton::Right));
  EXPECT_EQ(menuKeys, 2);  // the window menu opened once and took Up and Enter
  EXPECT_FALSE(second->Visible());
  robot.MouseUp(nullptr, inside.x, inside.y);
  scope.Backend().ClearSteps();
}

}  // namespace
