// Tool bars, docks and ribbons swept through every width (and height) of their form, from
// wider than all they hold down to nothing and back, through the form's window as a window
// manager resizes it. Each sweep runs in a child process under a time limit, so a layout
// that never settles fails its case instead of freezing the run. At every size the queue
// empties, a second paint changes nothing, and at the end every bar is as it started; where
// a bar hides controls its overflow window opens and closes; ribbon key tips are typed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "menus/DovAvarOrodez.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tests/support/LimitedChild.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuOption.h"
#include "toolbar/VivIzizEzuPager.h"

namespace width_sweep {

using namespace VivIzizEzu;

// Bars of several kinds in three rows of a top dock: captions, separators, a hidden
// button, a menu button, a bar of separators only, an empty bar, and a full-size bar.
const char* const kRows = R"(object Rows: TForm
  Left = 100
  Top = 100
  ClientWidth = 640
  ClientHeight = 160
  object Dock: TDizDockPanel
    ToolBarStyler = Styler
    object First: TVivIzizEzu
      Left = 2
      Top = 1
      AutoOptionMenu = True
      Caption = 'Правка'
      object Cut: TVivIzizEzuButton
        Left = 10
        Top = 2
        Caption = 'Вырезать'
        ShowCaption = True
      end
      object Hidden: TVivIzizEzuButton
        Left = 70
        Top = 2
        Caption = 'Скрытая'
        ShowCaption = True
        Visible = False
      end
      object Copy: TVivIzizEzuButton
        Left = 80
        Top = 2
        Caption = 'Копировать'
        ShowCaption = True
      end
      object Sep1: TVivIzizEzuSeparator
        Left = 160
        Top = 2
      end
      object Sep2: TVivIzizEzuSeparator
        Left = 165
        Top = 2
      end
      object Paste: TVivIzizEzuMenuButton
        Left = 170
        Top = 2
        Caption = 'Вставить'
        ShowCaption = True
      end
      object Sep3: TVivIzizEzuSeparator
        Left = 240
        Top = 2
      end
    end
    object Second: TVivIzizEzu
      Left = 330
      Top = 1
      object Find: TVivIzizEzuButton
        Left = 10
        Top = 2
        Caption = 'Найти'
        ShowCaption = True
        DropDownButton = True
      end
      object Replace: TVivIzizEzuButton
        Left = 60
        Top = 2
        Caption = 'Заменить все вхождения'
        ShowCaption = True
      end
    end
    object Seps: TVivIzizEzu
      Left = 2
      Top = 30
      object S1: TVivIzizEzuSeparator
        Left = 10
        Top = 2
      end
      object S2: TVivIzizEzuSeparator
        Left = 20
        Top = 2
      end
      object Lone: TVivIzizEzuButton
        Left = 30
        Top = 2
        Caption = 'Один'
        ShowCaption = True
      end
    end
    object Empty: TVivIzizEzu
      Left = 200
      Top = 30
    end
    object Whole: TVivIzizEzu
      Left = 2
      Top = 60
      FullSize = True
      object W1: TVivIzizEzuButton
        Left = 10
        Top = 2
        Caption = 'Файл'
        ShowCaption = True
      end
      object W2: TVivIzizEzuButton
        Left = 60
        Top = 2
        Caption = 'Вид'
        ShowCaption = True
      end
    end
  end
  object Styler: TVivIzizEzuOfficeStyler
    Style = bsOffice2007Luna
    DragGripStyle = dsDots
  end
end
)";

// Bars at the right side of the form, swept along the height.
const char* const kRight = R"(object RightBars: TForm
  Left = 100
  Top = 100
  ClientWidth = 200
  ClientHeight = 420
  object Dock: TDizDockPanel
    Align = daRight
    ToolBarStyler = Styler
    object Up: TVivIzizEzu
      Left = 1
      Top = 2
      object A1: TVivIzizEzuButton
        Left = 2
        Top = 10
        Caption = 'Один'
        ShowCaption = True
      end
      object A2: TVivIzizEzuSeparator
        Left = 2
        Top = 40
      end
      object A3: TVivIzizEzuButton
        Left = 2
        Top = 50
        Caption = 'Два'
        ShowCaption = True
        Visible = False
      end
      object A4: TVivIzizEzuButton
        Left = 2
        Top = 80
        Caption = 'Три'
        ShowCaption = True
      end
    end
    object Down: TVivIzizEzu
      Left = 1
      Top = 200
      object B1: TVivIzizEzuButton
        Left = 2
        Top = 10
        Caption = 'Четыре'
        ShowCaption = True
      end
      object B2: TVivIzizEzuButton
        Left = 2
        Top = 40
        Caption = 'Пять'
        ShowCaption = True
      end
    end
  end
  object Styler: TVivIzizEzuOfficeStyler
    Style = bsOffice2007Luna
    DragGripStyle = dsDots
  end
end
)";

// Captions and glyphs of two sizes on one bar.
const char* const kGlyphs = R"(object Glyphs: TForm
  Left = 100
  Top = 100
  ClientWidth = 520
  ClientHeight = 120
  object Dock: TDizDockPanel
    ToolBarStyler = Styler
    object Bar: TVivIzizEzu
      Left = 2
      Top = 1
      object Big1: TVivIzizEzuButton
        Left = 10
        Top = 2
        Caption = 'Большая'
        ShowCaption = True
        GlyphPosition = gpTop
      end
      object Small1: TVivIzizEzuButton
        Left = 80
        Top = 2
      end
      object GSep: TVivIzizEzuSeparator
        Left = 100
        Top = 2
      end
      object Big2: TVivIzizEzuButton
        Left = 110
        Top = 2
        Caption = 'Ещё одна'
        ShowCaption = True
        GlyphPosition = gpLeft
      end
      object Small2: TVivIzizEzuButton
        Left = 200
        Top = 2
        Caption = 'М'
        ShowCaption = True
      end
    end
  end
  object Styler: TVivIzizEzuOfficeStyler
    Style = bsOffice2007Luna
    DragGripStyle = dsDots
  end
end
)";

// Dispatches what is queued, painting included; false when it has not emptied after Limit.
bool Drain(int Limit = 256) {
  MSG m;
  for (int n = 0; n < Limit; ++n) {
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return true;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
}

std::string Rect(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

// What a user sees of every tool bar on the form: where it is, what it hides, whether it is
// compact, and where each of its controls stands.
// With Parents, a control placed elsewhere (in the overflow window) is marked; without,
// a hidden control is only said to be hidden, wherever it waits.
// Without Places, where a bar itself stands is left out (a dock keeps bars where a narrower
// row pushed them, and a full-size bar spans the row).
void ViewOf(TWinControl* Parent, bool Parents, bool Places, std::ostringstream& s) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(Parent->Controls(i));
    if (!w) continue;
    if (auto* b = dynamic_cast<TDizCustomToolBar*>(w)) {
      s << b->Name() << "[" << (Places ? Rect(b->BoundsRect()) : "") << (b->Visible() ? "" : " off") << " hides "
        << b->HiddenList()->Count() << (b->SelfClone() ? " compact" : "") << "]";
      for (int k = 0; k < b->GetToolBarControlCount(); ++k) {
        TControl* c = b->GetToolBarControls(k);
        if (!Parents && b->HiddenList()->IndexOf(c) >= 0) s << " hidden";
        else if (c->Parent() == b) s << " " << Rect(c->BoundsRect());
        else s << (Parents ? " " + Rect(c->BoundsRect()) + "^" : " elsewhere");
      }
      s << "\n";
    }
    ViewOf(w, Parents, Places, s);
  }
}

std::string View(TWinControl* Root, bool Parents = true, bool Places = true) {
  std::ostringstream s;
  ViewOf(Root, Parents, Places, s);
  return s.str();
}

// One sweep's failure, told on the child's error output (the parent sees only the code).
int Fail(const std::string& Case, int Size, const std::string& Why) {
  std::fprintf(stderr, "%s at %d: %s\n", Case.c_str(), Size, Why.c_str());
  return 1;
}

struct TSweep {
  std::string Name;
  bool AlongWidth = true;
  int From = 0, To = 0;  // the sizes swept, down from To to From and back
  std::function<TForm*()> Make;
  std::function<int(TForm*, int)> AtEachSize;  // more checks at a size (0: passed)
};

THeadlessScope* gScope = nullptr;

// Every size in the optimised build. The sanitizer build, some ten times slower, takes every
// eighth: the layout's code is the same, and what it adds is the memory checks along the way
// (every fourth took most of the test time limit on a machine busy with the other tests).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WIDTH_SWEEP_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define WIDTH_SWEEP_ASAN 1
#endif
#ifdef WIDTH_SWEEP_ASAN
constexpr int kSweepStep = 8;
#else
constexpr int kSweepStep = 1;
#endif

int RunSweep(const TSweep& S) {
  THeadlessScope scope;
  gScope = &scope;
  Application->Restart();
  TForm* form = S.Make();
  if (!Drain()) return Fail(S.Name, 0, "the shown form does not come to rest");
  const std::string start = View(form, true, false);
  auto resize = [&](int size) {
    SetWindowPos(form->Handle(), nullptr, 0, 0, S.AlongWidth ? size : form->Width(),
                 S.AlongWidth ? form->Height() : size, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  auto step = [&](int size) -> int {
    resize(size);
    if (!Drain()) return Fail(S.Name, size, "the layout does not come to rest");
    const std::string first = View(form);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (!Drain()) return Fail(S.Name, size, "painting again does not come to rest");
    const std::string again = View(form);
    if (again != first) return Fail(S.Name, size, "painting again changed the bars:\n" + first + "--\n" + again);
    return S.AtEachSize ? S.AtEachSize(form, size) : 0;
  };
  // Down to the smallest size and back up, both ends included.
  for (int size = S.To; size > S.From; size -= kSweepStep)
    if (int r = step(size)) return r;
  for (int size = S.From; size < S.To; size += kSweepStep)
    if (int r = step(size)) return r;
  if (int r = step(S.To)) return r;
  const std::string end = View(form, true, false);
  if (end != start) return Fail(S.Name, S.To, "the bars did not come back as they were:\n" + start + "--\n" + end);
  delete form;
  Application->ProcessMessages();
  return 0;
}

TForm* FormOf(const char* Text) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  ReadComponentFromText(Text, form);
  form->Show();
  return form;
}

// Opens the overflow window of each bar that hides controls, by a click on its right
// handle, checks that it lists what the bar hides, and closes it with Escape.
int OpenOverflows(const std::string& Case, TForm* Form, int Size) {
  TRobot robot;
  std::vector<TDizCustomToolBar*> bars;
  for (int i = 0; i < Form->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TDizCustomToolBar*>(Form->Components(i))) bars.push_back(b);
  for (TDizCustomToolBar* b : bars) {
    if (!b || b->HiddenList()->Count() == 0 || !b->HandleAllocated()) continue;
    const std::string before = View(Form, false);
    const bool h = b->Horizontal();
    const int x = h ? b->Width() - 3 : b->Width() / 2, y = h ? b->Height() / 2 : b->Height() - 3;
    // Only a right handle the form shows can be clicked.
    if (WindowFromPoint(TRobot::ScreenPoint(b->Handle(), POINT{x, y})) != b->Handle()) continue;
    robot.Click(b->Handle(), x, y);
    if (!Drain()) return Fail(Case, Size, b->Name() + ": its overflow window does not come to rest");
    TOptionSelectorWindow* w = b->OptionWindow();
    if (!w || !w->Visible()) return Fail(Case, Size, b->Name() + ": a click on its right handle opened nothing");
    // A click elsewhere on the form closes it: on a corner of the form the window does not cover.
    POINT away{-1, -1};
    for (POINT c : {POINT{Form->ClientWidth() - 1, Form->ClientHeight() - 1}, POINT{0, Form->ClientHeight() - 1},
                    POINT{Form->ClientWidth() - 1, 0}, POINT{0, 0}})
      if (WindowFromPoint(TRobot::ScreenPoint(Form->Handle(), c)) == Form->Handle()) {
        away = c;
        break;
      }
    if (away.x < 0) {
      b->HideOptionWindow();
      Drain();
      continue;
    }
    robot.Click(Form->Handle(), away.x, away.y);
    for (int t = 0; t < 4 && w->Visible(); ++t) {
      gScope->Backend().Advance(10);
      Drain();
    }
    if (w->Visible()) return Fail(Case, Size, b->Name() + ": a click elsewhere left its overflow window open");
    if (!Drain()) return Fail(Case, Size, b->Name() + ": closing its overflow window does not come to rest");
    const std::string after = View(Form, false);
    if (after != before)
      return Fail(Case, Size, b->Name() + ": its overflow window changed the bars:\n" + before + "--\n" + after);
  }
  return 0;
}

bool Passes(const TSweep& S, unsigned Seconds) {
  TChildLimits limits;
  limits.Seconds = Seconds;
  limits.MemoryMb = 1024;
  const TChildResult r = RunLimitedChild(limits, [&] { return RunSweep(S); });
  EXPECT_TRUE(r.Exited && r.Code == 0) << S.Name << ": " << r.Describe();
  return r.Exited && r.Code == 0;
}

TEST(ToolBarWidthSweep, DockedBarsComeToRestAtEverySize) {
  auto glyphs = [] {
    TForm* form = FormOf(kGlyphs);
    for (const char* name : {"Big1", "Big2", "Small1", "Small2"}) {
      auto* b = dynamic_cast<TDizCustomToolBarButton*>(form->FindComponent(name));
      const int size = name[0] == 'B' ? 32 : 16;
      TBitmap* g = b->Glyph();
      g->SetSize(size, size);
      g->Canvas()->Brush()->SetColor(clRed);
      g->Canvas()->FillRect(TRect{0, 0, size, size});
    }
    return form;
  };
  const TSweep sweeps[] = {
      {"three rows of bars", true, 0, 700, [] { return FormOf(kRows); },
       [](TForm* f, int size) { return OpenOverflows("three rows of bars", f, size); }},
      {"three rows of bars, along the height", false, 0, 220, [] { return FormOf(kRows); }, nullptr},
      {"bars at the right side", false, 0, 480, [] { return FormOf(kRight); },
       [](TForm* f, int size) { return OpenOverflows("bars at the right side", f, size); }},
      {"bars at the right side, along the width", true, 0, 260, [] { return FormOf(kRight); }, nullptr},
      {"glyphs of two sizes", true, 0, 560, glyphs,
       [](TForm* f, int size) { return OpenOverflows("glyphs of two sizes", f, size); }},
  };
  for (const TSweep& s : sweeps) Passes(s, 300);
}

// A ribbon of three pages, the first of five groups of large and small buttons that go
// compact as the form narrows, with a quick-access bar of six buttons.
TForm* RibbonForm() {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(100, 100, 900, 300);
  form->Show();
  auto* pager = new TVivIzizEzuPager(form);
  pager->SetName("Ribbon");
  pager->SetParent(form);
  pager->SetAlign(alTop);
  pager->SetHeight(149);
  pager->Loaded();
  const char* tips[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    pager->AddDizPage("Страница " + std::to_string(i + 1));
    pager->GetDizPages(i)->ShortCutHint = tips[i];
  }
  pager->SetActivePageIndex(0);
  TDizPage* page = pager->GetDizPages(0);
  for (int g = 0; g < 5; ++g) {
    TVivIzizEzu* t = page->CreateVivIzizEzu();
    t->SetName("Group" + std::to_string(g));
    t->SetAutoSizeEx(true);
    t->SetCaption("Группа " + std::to_string(g));
    t->SetCompactCaption("Группа " + std::to_string(g));
    t->SetCompactShortCutHint("Z" + std::to_string(g));
    for (int k = 0; k < 2 + g % 3; ++k) {
      auto* b = new TDovAvarOrodez(form);
      b->SetCaption("Кнопка " + std::to_string(g) + std::to_string(k));
      b->SetAutoSize(true);
      b->SetParent(t);
      const TButtonSizeState st = (g + k) % 3 == 0 ? bsLarge : (g + k) % 3 == 1 ? bsLabel : bsGlyph;
      b->SetButtonSizeState(st);
      const TPoint p = b->GetButtonSize(st);
      b->SetBounds(b->Left(), b->Top(), p.X, p.Y);
      b->SetShortCutHint("K" + std::to_string(g) + std::to_string(k));
    }
    t->SetControlsPosition(true);
  }
  page->UpdateVivIzizEzusPosition();
  auto* qat = new TDizQuickAccessToolBar(form);
  qat->SetParent(pager);
  qat->Loaded();
  for (int k = 0; k < 6; ++k) {
    auto* g = new TDovAvarOrodez(form);
    g->SetBounds(1000, 0, 22, 20);
    g->SetShortCutHint(std::to_string(k + 1));
    g->SetParent(qat);
  }
  return form;
}

// At a size: Alt shows the tab tips, the first page's tip shows its groups' tips, and a
// group's or button's tip is typed; Escape leaves the tips.
int TypeKeyTips(TForm* Form, int Size) {
  if (Size % 5) return 0;
  auto* pager = dynamic_cast<TVivIzizEzuPager*>(Form->FindComponent("Ribbon"));
  TDizPage* page = pager->GetDizPages(0);
  TRobot robot;
  for (const char* tip : {"Z4", "K40", "Z0"}) {
    Form->SetFocusedControl(pager);
    pager->SetFocus();
    robot.PressKey(VK_MENU);
    gScope->Backend().Advance(60);
    if (!Drain()) return Fail("ribbon key tips", Size, "Alt does not come to rest");
    if (!pager->KeyTipMode()) return Fail("ribbon key tips", Size, "Alt shows no key tips");
    robot.Type("A");
    if (!Drain()) return Fail("ribbon key tips", Size, "the page's tip does not come to rest");
    robot.Type(tip);
    if (!Drain()) return Fail("ribbon key tips", Size, std::string("typing ") + tip + " does not come to rest");
    for (int k = 0; k < 3; ++k) {
      robot.PressKey(VK_ESCAPE);
      if (!Drain()) return Fail("ribbon key tips", Size, "Escape does not come to rest");
    }
    if (page->KeyTipMode() || pager->KeyTipMode()) {
      pager->HideShortCutHint();
      Drain();
    }
  }
  return 0;
}

// A suite of its own, so that it runs as a test process of its own beside the docked bars'.
TEST(RibbonWidthSweep, ComesToRestAtEverySize) {
  const TSweep sweeps[] = {
      {"ribbon", true, 0, 900, RibbonForm, TypeKeyTips},
      {"ribbon, along the height", false, 0, 300, RibbonForm, nullptr},
  };
  for (const TSweep& s : sweeps) Passes(s, 600);
}

}  // namespace width_sweep
