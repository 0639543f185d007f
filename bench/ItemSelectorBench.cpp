// The drop-downs' item selector at 100, 1,000 and 10,000 items: the per-item cost of the
// layout, the cost of a lookup of the last item (alone, as a typed key meets it, and the
// first after a caption changed), and the cost of repainting the visible cells, none of
// which but the layout's and the first lookup's should grow with the item count.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "editors/DizItemSelector.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

using namespace DizDropDown;

namespace {

struct TSelectorForm {
  TForm* Form;
  TDizCustomItemSelector* Selector;
};

TSelectorForm MakeSelector(int count) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 400, 300);
  auto* s = new TDizCustomItemSelector(form);
  s->SetParent(form);
  s->SetBounds(0, 0, 300, 200);
  s->SetColumns(2);
  s->Items()->BeginUpdate();
  for (int i = 0; i < count; ++i) s->Items()->Add()->SetCaption("<b>Газ</b> " + std::to_string(100000 + i));
  s->Items()->EndUpdate();
  s->UpdateSelectorPanel();
  return {form, s};
}

void BM_SelectorLayout(benchmark::State& state) {
  THeadlessScope scope;
  TSelectorForm f = MakeSelector(int(state.range(0)));
  f.Form->Show();
  for (auto _ : state) f.Selector->UpdateSelectorPanel();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  delete f.Form;
}
BENCHMARK(BM_SelectorLayout)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One lookup against one at 100 items (no items counted: a lookup need not look at every
// item), the list unchanged between lookups as while a user types.
void BM_SelectorLookupLast(benchmark::State& state) {
  THeadlessScope scope;
  int n = int(state.range(0));
  TSelectorForm f = MakeSelector(n);
  std::string last = "ГАЗ " + std::to_string(100000 + n - 1);
  for (auto _ : state) benchmark::DoNotOptimize(f.Selector->LookupItem(last));
  delete f.Form;
}
BENCHMARK(BM_SelectorLookupLast)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// As a typed key meets it: the list shown, each lookup selecting another of the last two
// items, with the paint the change of selection asks for.
void BM_SelectorLookupKey(benchmark::State& state) {
  THeadlessScope scope;
  int n = int(state.range(0));
  TSelectorForm f = MakeSelector(n);
  f.Form->Show();
  scope.Backend().Pump();
  const std::string texts[2] = {"ГАЗ " + std::to_string(100000 + n - 1), "ГАЗ " + std::to_string(100000 + n - 2)};
  int turn = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.Selector->LookupItem(texts[turn ^= 1]));
    scope.Backend().Pump();
  }
  delete f.Form;
}
BENCHMARK(BM_SelectorLookupKey)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The first lookup after a caption changed, which takes the new caption into the lookup:
// per item against 100 items. Each size runs in a process of its own, 1,000 and 10,000 items
// in turns with 100 (counter per_item_ratio_to_100, the median over five pairs of children):
// measured one after the other in one process the sizes fell apart in this machine's spells
// of some seconds in which every process runs up to twice as long.
void BM_SelectorLookupAfterRenameChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_SelectorLookupAfterRename");
  if (!out) return;
  THeadlessScope scope;
  int n = int(state.range(0));
  TSelectorForm f = MakeSelector(n);
  const std::string last = "ГАЗ " + std::to_string(100000 + n - 1);
  const std::string names[2] = {"<b>Газ</b> 100000", "<b>Газ</b> 099999"};
  TSelectorItem* first = f.Selector->Items()->Items(0);
  int turn = 0;
  bool found = true;
  const bench::TPerOp t = bench::TimePerOp(state, [&] {
    first->SetCaption(names[turn ^= 1]);
    found = f.Selector->LookupItem(last) && found;
  });
  if (!found || f.Selector->GetItemIndex() != n - 1) state.SkipWithError("the lookup did not find the last item");
  else bench::WritePerOp(out, t);
  delete f.Form;
}
BENCHMARK(BM_SelectorLookupAfterRenameChild)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1);

void BM_SelectorLookupAfterRename(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  if (n == 100) bench::RunSizeInChild(state, "BM_SelectorLookupAfterRenameChild", n);
  else bench::RunSizeInTurnsInChild(state, "BM_SelectorLookupAfterRenameChild", n, 100, 5);
}
BENCHMARK(BM_SelectorLookupAfterRename)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::InChildProcesses);

void BM_SelectorRepaint(benchmark::State& state) {
  THeadlessScope scope;
  TSelectorForm f = MakeSelector(int(state.range(0)));
  f.Form->Show();
  scope.Backend().Pump();
  f.Selector->SetItemIndex(int(state.range(0)) / 2);  // somewhere in the middle
  scope.Backend().Pump();
  for (auto _ : state)
    RedrawWindow(f.Selector->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  state.counters["cells"] = f.Selector->Panel()->PaintedCells();
  delete f.Form;
}
BENCHMARK(BM_SelectorRepaint)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
