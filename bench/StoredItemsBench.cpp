// Stored forms of many items, per item: reading a tool bar of n buttons, reading and freeing
// a ribbon of n pages, freeing a form whose owner-drawn pop-up menu holds n items, and
// painting an owner-drawn menu bar of n items. Each size runs in a process of its own, in
// turns with a quarter of its size, and counts the cost of one more item between the two
// (RunSizeSlopeInChild); bench/ratios.py compares the sizes (a cost per item that grows with n
// is a fault: reading laid every bar out, or measured every tab, once per item read; freeing
// walked every remaining item once per item freed, and the ribbon searched its pages from the
// first for each page freed; painting the bar looked each item's place up once per item
// before it).
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "toolbar/ToolBarClasses.h"
#include "toolbar/VivIzizEzuForm.h"

namespace {

std::string ToolBarText(int n) {
  std::string t =
      "object F: TForm\n  ClientWidth = 800\n  ClientHeight = 300\n"
      "  object Bar: TVivIzizEzu\n    Left = 0\n    Top = 0\n    Width = 780\n    Height = 30\n";
  for (int i = 0; i < n; ++i)
    t += "    object B" + std::to_string(i) + ": TVivIzizEzuButton\n      Left = " + std::to_string(4 + i * 30) +
         "\n      Top = 2\n      Width = 28\n      Height = 22\n      Caption = 'b" + std::to_string(i) +
         "'\n      ShowCaption = True\n    end\n";
  return t + "  end\nend\n";
}

std::string RibbonText(int n) {
  std::string t =
      "object F: TVivIzizEzuForm\n  ClientWidth = 800\n  ClientHeight = 300\n"
      "  object R: TVivIzizEzuPager\n    Left = 0\n    Top = 0\n    Width = 800\n    Height = 140\n"
      "    Align = alTop\n    ActivePage = P0\n";
  for (int i = 0; i < n; ++i)
    t += "    object P" + std::to_string(i) + ": TDizPage\n      Caption = 'Page " + std::to_string(i) + "'\n    end\n";
  return t + "  end\nend\n";
}

// A form whose pop-up menu (Main false) or main menu (Main true) holds n items at its top.
std::string MenuText(int n, bool Main) {
  std::string t = std::string("object F: TForm\n  ClientWidth = 800\n  ClientHeight = 300\n") +
                  (Main ? "  Menu = M\n  object M: TVerOvizEzur\n" : "  PopupMenu = M\n  object M: TRerAvideReva\n");
  for (int i = 0; i < n; ++i)
    t += "    object I" + std::to_string(i) + ": TMenuItem\n      Caption = 'Item " + std::to_string(i) + "'\n    end\n";
  return t + "  end\nend\n";
}

TForm* ReadForm(const std::string& Text, bool Ribbon) {
  TForm* form = Ribbon ? new VivIzizEzu::TVivIzizEzuForm(nullptr) : new TForm(nullptr);
  ReadComponentFromText(Text, form);
  return form;
}

void ReadPerItem(benchmark::State& state, const char* Name, bool Ribbon) {
  const char* out = bench::ChildOut(state, Name);
  if (!out) return;
  THeadlessScope scope;
  RegisterToolBarClasses();
  const int n = int(state.range(0));
  const std::string text = Ribbon ? RibbonText(n) : ToolBarText(n);
  // A first read does the process's one-time work; timed, it would size the blocks at a few
  // reads each.
  delete ReadForm(text, Ribbon);
  TForm* form = nullptr;
  bench::WritePerOp(out, bench::TimePerOp(
                             state, [&] { form = ReadForm(text, Ribbon); },
                             [&] {
                               delete form;
                               form = nullptr;
                             }));
}

void BM_StoredToolBarReadPerButtonChild(benchmark::State& state) {
  ReadPerItem(state, "BM_StoredToolBarReadPerButton", false);
}
BENCHMARK(BM_StoredToolBarReadPerButtonChild)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_StoredToolBarReadPerButton(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredToolBarReadPerButtonChild", state.range(0) == 100 ? 5 : 3);
}
BENCHMARK(BM_StoredToolBarReadPerButton)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

void BM_StoredRibbonReadPerPageChild(benchmark::State& state) {
  ReadPerItem(state, "BM_StoredRibbonReadPerPage", true);
}
BENCHMARK(BM_StoredRibbonReadPerPageChild)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_StoredRibbonReadPerPage(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredRibbonReadPerPageChild", state.range(0) == 100 ? 5 : 3);
}
BENCHMARK(BM_StoredRibbonReadPerPage)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

// Per page: freeing the shown ribbon form with the paints that follow (reading the next one
// not timed).
void BM_StoredRibbonFreePerPageChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_StoredRibbonFreePerPage");
  if (!out) return;
  THeadlessScope scope;
  RegisterToolBarClasses();
  const std::string text = RibbonText(int(state.range(0)));
  auto make = [&] {
    TForm* form = ReadForm(text, true);
    form->Show();
    scope.Backend().Pump();
    return form;
  };
  bench::WritePerOp(out, bench::TimeFreeing(state, make, [&] { scope.Backend().Pump(); }));
}
BENCHMARK(BM_StoredRibbonFreePerPageChild)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_StoredRibbonFreePerPage(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredRibbonFreePerPageChild", state.range(0) == 100 ? 5 : 3);
}
BENCHMARK(BM_StoredRibbonFreePerPage)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

void BM_StoredPopupMenuFreePerItemChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_StoredPopupMenuFreePerItem");
  if (!out) return;
  THeadlessScope scope;
  RegisterToolBarClasses();
  const std::string text = MenuText(int(state.range(0)), false);
  bench::WritePerOp(out, bench::TimeFreeing(state, [&] { return ReadForm(text, false); }));
}
BENCHMARK(BM_StoredPopupMenuFreePerItemChild)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Iterations(1);

void BM_StoredPopupMenuFreePerItem(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredPopupMenuFreePerItemChild", state.range(0) == 400 ? 5 : 3);
}
BENCHMARK(BM_StoredPopupMenuFreePerItem)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

void BM_StoredMenuBarPaintPerItemChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_StoredMenuBarPaintPerItem");
  if (!out) return;
  THeadlessScope scope;
  RegisterToolBarClasses();
  TForm* form = ReadForm(MenuText(int(state.range(0)), true), false);
  form->Show();
  scope.Backend().Pump();
  bench::WritePerOp(out, bench::TimePerOp(state, [&] {
    DrawMenuBar(form->Handle());
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    scope.Backend().Pump();
  }));
  delete form;
}
BENCHMARK(BM_StoredMenuBarPaintPerItemChild)->Arg(6)->Arg(25)->Arg(100)->Arg(400)->Iterations(1);

void BM_StoredMenuBarPaintPerItem(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredMenuBarPaintPerItemChild", state.range(0) == 25 ? 5 : 3);
}
BENCHMARK(BM_StoredMenuBarPaintPerItem)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

}  // namespace
