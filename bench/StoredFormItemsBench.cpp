// Stored forms of many items, per item, each size in a process of its own in turns with a
// quarter of its size, counting the cost of one more item between the two
// (RunSizeSlopeInChild; bench/ratios.py compares that cost at each size with the smallest's):
// reading a pager of n pages, reading a group of n panels (a group aligns its scroll bar
// whenever a panel moves or is loaded), and freeing a shown group of n panels or a shown
// radio group of n buttons (a freed panel told to every other one, the group searching its
// list from the front for each panel freed, made the former grow with the square). None
// may cost a walk of every item for each item.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "office/OfficeClasses.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"

namespace {

std::string FormText(const std::string& Body) {
  return "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = 640\n  Height = 440\n" + Body + "end\n";
}

std::string PagerText(int Pages) {
  std::string b = "  object Pager1: TZorOzirazIrezi\n    Left = 0\n    Top = 0\n    Width = 600\n    Height = 400\n";
  for (int i = 0; i < Pages; ++i) {
    const std::string n = std::to_string(i);
    b += "    object Page" + n + ": TDizOfficePage\n      Left = 1\n      Top = 26\n      Width = 598\n"
         "      Height = 372\n      Caption = 'Page " + n + "'\n    end\n";
  }
  return FormText(b + "  end\n");
}

std::string GroupText(int Panels) {
  std::string b = "  object Group1: TRavUvureGroup\n    Left = 0\n    Top = 0\n    Width = 600\n    Height = 400\n";
  for (int i = 0; i < Panels; ++i) {
    const std::string n = std::to_string(i);
    b += "    object Panel" + n + ": TRavUvure\n      Left = 8\n      Top = " + std::to_string(8 + 70 * i) +
         "\n      Width = 200\n      Height = 60\n    end\n";
  }
  return FormText(b + "  end\n");
}

std::string RadioGroupText(int Items) {
  std::string b = "  object Radio1: TDizOfficeRadioGroup\n    Left = 0\n    Top = 0\n    Width = 600\n    Height = 400\n"
                  "    Items.Strings = (";
  for (int i = 0; i < Items; ++i) b += "\n      'Item " + std::to_string(i) + "'";
  return FormText(b + ")\n  end\n");
}

// Per item: reading the stored form (the freeing not timed).
void ReadPerItem(benchmark::State& state, const char* Name, std::string (*Text)(int)) {
  const char* out = bench::ChildOut(state, Name);
  if (!out) return;
  THeadlessScope scope;
  RegisterOfficeClasses();
  const std::string text = Text(int(state.range(0)));
  const auto read = [&] {
    auto* form = new TForm(nullptr);
    ReadComponentFromText(text, form);
    return form;
  };
  // A first read does the process's one-time work; timed, it would size the blocks at a few
  // reads each.
  delete read();
  TForm* form = nullptr;
  bench::WritePerOp(out, bench::TimePerOp(
                             state, [&] { form = read(); },
                             [&] {
                               delete form;
                               form = nullptr;
                             }));
}

void BM_StoredPagerReadPerPageChild(benchmark::State& state) {
  ReadPerItem(state, "BM_StoredPagerReadPerPage", &PagerText);
}
BENCHMARK(BM_StoredPagerReadPerPageChild)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_StoredPagerReadPerPage(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredPagerReadPerPageChild", state.range(0) == 100 ? 5 : 3);
}
BENCHMARK(BM_StoredPagerReadPerPage)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

void BM_StoredPanelGroupReadPerPanelChild(benchmark::State& state) {
  ReadPerItem(state, "BM_StoredPanelGroupReadPerPanel", &GroupText);
}
BENCHMARK(BM_StoredPanelGroupReadPerPanelChild)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Iterations(1);

void BM_StoredPanelGroupReadPerPanel(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredPanelGroupReadPerPanelChild", state.range(0) == 100 ? 5 : 3);
}
BENCHMARK(BM_StoredPanelGroupReadPerPanel)
    ->Arg(100)
    ->Arg(1600)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::InChildProcesses);

// Per item: freeing the shown form read from its stored form, with the paints that follow
// (making the next one not timed).
void FreePerItem(benchmark::State& state, const char* Name, std::string (*Text)(int)) {
  const char* out = bench::ChildOut(state, Name);
  if (!out) return;
  THeadlessScope scope;
  RegisterOfficeClasses();
  const std::string text = Text(int(state.range(0)));
  auto make = [&] {
    auto* form = new TForm(nullptr);
    ReadComponentFromText(text, form);
    form->Show();
    scope.Backend().Pump();
    return form;
  };
  bench::WritePerOp(out, bench::TimeFreeing(state, make, [&] { scope.Backend().Pump(); }));
}

void BM_StoredPanelGroupFreePerPanelChild(benchmark::State& state) {
  FreePerItem(state, "BM_StoredPanelGroupFreePerPanel", &GroupText);
}
BENCHMARK(BM_StoredPanelGroupFreePerPanelChild)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_StoredPanelGroupFreePerPanel(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredPanelGroupFreePerPanelChild", state.range(0) == 100 ? 5 : 3);
}
BENCHMARK(BM_StoredPanelGroupFreePerPanel)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::InChildProcesses);

void BM_StoredRadioGroupFreePerButtonChild(benchmark::State& state) {
  FreePerItem(state, "BM_StoredRadioGroupFreePerButton", &RadioGroupText);
}
BENCHMARK(BM_StoredRadioGroupFreePerButtonChild)->Arg(25)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_StoredRadioGroupFreePerButton(benchmark::State& state) {
  bench::RunSizeSlopeInChild(state, "BM_StoredRadioGroupFreePerButtonChild", state.range(0) == 100 ? 5 : 3);
}
BENCHMARK(BM_StoredRadioGroupFreePerButton)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::InChildProcesses);

}  // namespace
