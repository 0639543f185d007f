// A tool bar as the window's menu bar with n top-level items: the menu set (one button per
// item), then Alt and Right across every button and Escape, per item; and key-tip typing
// over a ribbon page bar of n glow buttons: the tips shown, a letter that all tips begin
// with, then a whole tip, per button. bench/ratios.py compares the sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

using namespace VivIzizEzu;

// Each size of the two series below runs in a process of its own (RunPerOpChild): in one
// process with the other benchmarks their cost per button grew or not with what had run
// before them (the heap and the caches they left).
void BM_MenuBarSetAndWalkChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_MenuBarSetAndWalk");
  if (!out) return;
  const int n = int(state.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 800, 300);
  form->Show();
  auto* menu = new TMainMenu(form);
  for (int i = 0; i < n; ++i) {
    auto* top = new TMenuItem(menu);
    top->SetCaption("Item" + std::to_string(i));
    menu->Items()->Add(top);
    auto* sub = new TMenuItem(menu);
    sub->SetCaption("Run");
    top->Add(sub);
  }
  auto* panel = new TDizDockPanel(form);
  panel->SetParent(form);
  panel->SetDockAlign(daTop);
  auto* bar = new TVivIzizEzu(form);
  bar->SetParent(panel);
  bar->SetFullSize(true);  // a menu bar spans its row: nothing goes to the overflow
  TRobot robot;
  robot.AutoProcess = false;
  const bench::TPerOp t = bench::TimePerOp(state, [&] {
    bar->SetMenu(nullptr);
    bar->SetMenu(menu);
    for (int i = 0; i < n; ++i) robot.PressKey(VK_RIGHT);
    robot.PressKey(VK_ESCAPE);
    bar->TrackMenu(nullptr);
  });
  if (bar->GetToolBarControlCount() != n || bar->InMenuLoop()) state.SkipWithError("menu bar not as expected");
  else bench::WritePerOp(out, t);
  Application->Restart();
}
BENCHMARK(BM_MenuBarSetAndWalkChild)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1);

// 100 and 1,000 items run in turns with 10 (RunSizeInTurnsInChild, counter
// per_item_ratio_to_10, the median over five pairs of children): sizes measured apart fell
// apart in this machine's spells of some seconds in which every process runs up to twice as
// long.
void BM_MenuBarSetAndWalk(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  if (n == 10) bench::RunSizeInChild(state, "BM_MenuBarSetAndWalkChild", n);
  else bench::RunSizeInTurnsInChild(state, "BM_MenuBarSetAndWalkChild", n, 10, 5);
}
BENCHMARK(BM_MenuBarSetAndWalk)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

void BM_ToolBarKeyTipTypingChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_ToolBarKeyTipTyping");
  if (!out) return;
  const int n = int(state.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 800, 300);
  form->Show();
  auto* pager = new TVivIzizEzuPager(form);
  pager->SetParent(form);
  pager->SetAlign(alNone);
  pager->SetBounds(0, 0, 800, 149);
  pager->Loaded();
  pager->AddDizPage("Home");
  pager->SetActivePageIndex(0);
  TDizPage* page = pager->GetDizPages(0);
  TVivIzizEzu* bar = page->CreateVivIzizEzu();
  bar->SetAutoPositionControls(false);
  bar->BeginUpdate();
  TDovAvarOrodez* lastButton = nullptr;
  for (int i = 0; i < n; ++i) {
    auto* g = lastButton = new TDovAvarOrodez(form);
    g->SetParent(bar);
    g->SetBounds(2 + (i % 30) * 24, 2 + (i / 30 % 3) * 24, 22, 22);
    g->SetShortCutHint(bench::Numbered("Q", i));
  }
  bar->EndUpdate();
  const std::string last = bench::Numbered("Q", n - 1);
  int clicks = 0;
  lastButton->OnClick = [&](TObject*) { ++clicks; };
  int typed = 0;
  const bench::TPerOp t = bench::TimePerOp(state, [&] {
    page->ShowShortCutHintOfAllToolBars();
    int partial = 0;
    bar->HasShortCut("Q", partial);
    partial = 0;
    bar->HasShortCut(last, partial);
    bar->HideShortCutHintOfButtons();
    ++typed;
  });
  if (typed == 0 || clicks != typed) state.SkipWithError("the typed tip did not press its button");
  else bench::WritePerOp(out, t);
  Application->Restart();
}
BENCHMARK(BM_ToolBarKeyTipTypingChild)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1);

// 100 and 1,000 buttons run in turns with 10 (RunSizeInTurnsInChild, counter
// per_item_ratio_to_10): the work per button is flat (callgrind: 29,000 instructions a button
// at 10, 27,600 at 1,000), and sizes measured apart fell apart in this machine's spells of some
// seconds in which every process runs up to twice as long.
void BM_ToolBarKeyTipTyping(benchmark::State& state) {
  if (state.range(0) == 10) bench::RunSizeInChild(state, "BM_ToolBarKeyTipTypingChild", 10);
  else bench::RunSizeInTurnsInChild(state, "BM_ToolBarKeyTipTypingChild", state.range(0), 10);
}
BENCHMARK(BM_ToolBarKeyTipTyping)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

}  // namespace
