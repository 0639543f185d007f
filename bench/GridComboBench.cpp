// The grid's combo editor with 100, 1,000 and 10,000 items: sizing the drop-down list to
// its widest item, and one type-ahead keystroke whose match is the last item. Both walk
// the items once; the keystroke also selects the matched item in the combo's list. The
// first sizing shapes every text (each run has texts of its own, so none is in the font
// cache yet); the sizings after it (the editor opened again on another cell) take the
// widths the combo keeps and measure no text again. Likewise the first keystroke puts the
// items in the form the completion compares, and the keystrokes after it (more letters,
// later edits of the same items) compare the form the combo keeps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "BenchSupport.h"
#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct ComboTimes {
  double first = 0, size = 0, firstComplete = 0, complete = 0;  // seconds per item
};

ComboTimes Measure(THeadlessScope& scope, int items, int rounds) {
  static int run = 0;
  const std::string prefix = bench::Numbered("M", ++run) + " ";
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(20, 20, 500, 400);
  form->Show();
  auto* grid = new TDavEvadurAvuz(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 480, 380);
  grid->SetOptions(grid->Options() + goEditing);
  grid->Lookup = true;
  for (int i = 0; i < items - 1; ++i) grid->AddComboString(prefix + std::to_string(i * 7919 % 100000));
  grid->AddComboString("Zinc oxide");
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& e) { e = edComboEdit; };
  grid->SetFocus();
  grid->SetRow(1);
  grid->SetCol(1);
  grid->ShowInplaceEdit();
  scope.Backend().Pump();
  TGridCombo* c = grid->Combo();
  ComboTimes t;
  auto start = std::chrono::steady_clock::now();
  c->SizeDropDownWidth();
  t.first = Seconds(start) / items;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) c->SizeDropDownWidth();
  t.size = Seconds(start) / rounds / items;
  auto key = [c]() {
    c->SetText("Z");
    c->SetSelStart(1);
    c->SetSelLength(0);
    c->DoChange();
  };
  start = std::chrono::steady_clock::now();
  key();
  t.firstComplete = Seconds(start) / items;
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) key();
  t.complete = Seconds(start) / rounds / items;
  benchmark::DoNotOptimize(c->ItemIndex());
  grid->HideInplaceEdit();
  Application->Restart();
  return t;
}

void BM_GridComboPerItem(benchmark::State& state) {
  THeadlessScope scope;
  const int n = int(state.range(0));
  Measure(scope, 100, 5);  // warms the font caches
  ComboTimes base, big;
  for (auto _ : state) {
    ComboTimes b = Measure(scope, 100, 200), l = Measure(scope, n, std::max(2, 20000 / n));
    base.first += b.first;
    big.first += l.first;
    base.size += b.size;
    base.complete += b.complete;
    base.firstComplete += b.firstComplete;
    big.firstComplete += l.firstComplete;
    big.size += l.size;
    big.complete += l.complete;
  }
  const double k = double(state.iterations());
  state.counters["first_size_ns_per_item"] = 1e9 * big.first / k;
  state.counters["first_size_ratio_vs_100"] = big.first / base.first;
  state.counters["size_ns_per_item"] = 1e9 * big.size / k;
  state.counters["complete_ns_per_item"] = 1e9 * big.complete / k;
  state.counters["size_ratio_vs_100"] = big.size / base.size;
  state.counters["complete_ratio_vs_100"] = big.complete / base.complete;
  state.counters["first_complete_ns_per_item"] = 1e9 * big.firstComplete / k;
  state.counters["first_complete_ratio_vs_100"] = big.firstComplete / base.firstComplete;
}
BENCHMARK(BM_GridComboPerItem)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
