// The detail and multi-column drop-downs at 1,000, 10,000 and 100,000 items: the per-item
// cost of EndUpdate (the lookup list), of a completing keystroke that matches only the last
// entry, and of preparing the pop-up (the grid's Initialize with an AutoSize column, the
// detail list's selector rebuild); and the cost of Page Down, which should not grow with
// the item count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "editors/DizColGrid.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizMultiColumnDropDown.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/FontMap.h"
#include "platform/vcl/Forms.h"

using namespace DizDropDown;

namespace {

std::string Name(int i) { return "Газ " + std::to_string(100000 + i); }

struct TMultiForm {
  TForm* Form;
  TDizMultiColumnDropDown* DropDown;
};

TMultiForm MakeMulti(int count) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 400, 300);
  auto* d = new TDizMultiColumnDropDown(form);
  d->SetParent(form);
  d->SetBounds(10, 10, 200, 21);
  d->Columns()->Add()->AutoSize = true;
  d->Columns()->Add();
  d->BeginUpdate();
  for (int i = 0; i < count; ++i) {
    TDropDownItem* it = d->Items()->Add();
    it->Text()->Add(i == count - 1 ? "Zeta" : Name(i));
    it->Text()->Add(std::to_string(i));
  }
  d->EndUpdate();
  form->Show();
  return {form, d};
}

struct TDetailForm {
  TForm* Form;
  TDizDetailDropDown* DropDown;
};

TDetailForm MakeDetail(int count) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 400, 300);
  auto* d = new TDizDetailDropDown(form);
  d->SetParent(form);
  d->SetBounds(10, 10, 200, 21);
  d->Items()->BeginUpdate();
  for (int i = 0; i < count; ++i) {
    TDetailItem* it = d->Items()->Add();
    it->SetCaption(i == count - 1 ? "Zeta" : Name(i));
    it->SetNotes("<b>note</b> " + std::to_string(i));
  }
  d->Items()->EndUpdate();
  form->Show();
  return {form, d};
}

// Types "z" into an empty edit: the completion scans to the last entry.
template <class D>
void Keystroke(D* d) {
  d->SetText("");
  SendMessage(d->Handle(), WM_CHAR, 'z', 0);
}

void BM_MultiEndUpdate(benchmark::State& state) {
  THeadlessScope scope;
  TMultiForm f = MakeMulti(int(state.range(0)));
  for (auto _ : state) f.DropDown->EndUpdate();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  delete f.Form;
}
BENCHMARK(BM_MultiEndUpdate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_MultiCompletingKeystroke(benchmark::State& state) {
  THeadlessScope scope;
  TMultiForm f = MakeMulti(int(state.range(0)));
  f.DropDown->SetFocus();
  for (auto _ : state) Keystroke(f.DropDown);
  if (f.DropDown->Text() != "zeta") state.SkipWithError("no completion");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  delete f.Form;
}
BENCHMARK(BM_MultiCompletingKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The second argument adds a drop-down of that many items that is not used: it shows how
// much of the cost at 100,000 items comes from the memory those items take, not from the
// code that pages. Each key shows the text of a tenth item: a run over N items shows N / 10
// texts again and again, which the text layout cache (8,192 texts) holds up to 50,000
// items and no longer at 90,000, where every key lays out a text never seen.
// One Page Down and the paint it causes (not inlined, so that an instruction count can
// be taken of the keys alone: valgrind --tool=callgrind --toggle-collect='*PageDownKey*').
template <class D>
[[gnu::noinline]] void PageDownKey(D* d, THeadlessScope& scope) {
  SendMessage(d->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  scope.Backend().Pump();  // the paint the key causes
}

// A size of a Page Down benchmark measured in turns with its 1,000-item size, each child in
// a process of its own (RunChildBenchmark): this machine has spells of some seconds in which
// every process runs a key about 1.7 times as long, and a pair of children run one after the
// other mostly falls in a spell together or not at all. The time is this size's key (thread
// CPU time, the median over the pairs); key_ratio_to_1000_items is the median over the
// pairs of this size's key against the 1,000-item key of the same pair (the order turns from
// pair to pair).
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void PageDownInTurns(benchmark::State& state, const std::string& child, const std::string& own,
                     const std::string& base) {
  constexpr int kPairs = 3;
  std::vector<double> ratios, wall, shaped;
  const auto run = [&](const std::string& args) {
    return bench::RunChildBenchmark("^" + child + "/" + args + "/iterations:1$");
  };
  for (auto _ : state) {
    std::vector<double> times;
    for (int pair = 0; pair < kPairs; ++pair) {
      std::vector<double> a, b;
      if (pair % 2 == 0) {
        b = run(base);
        a = run(own);
      } else {
        a = run(own);
        b = run(base);
      }
      if (a.size() < 2 || b.size() < 2 || a[0] <= 0 || b[0] <= 0) {
        state.SkipWithError("a child failed");
        return;
      }
      times.push_back(a[0]);
      wall.push_back(a[1]);
      ratios.push_back(a[0] / b[0]);
      if (a.size() >= 4) shaped.push_back(a[3]);
    }
    state.SetIterationTime(Median(times));
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()));
  state.counters["wall_us_per_op"] = 1e6 * Median(wall);
  state.counters["key_ratio_to_1000_items"] = Median(ratios);
  if (!shaped.empty()) state.counters["texts_shaped_per_key"] = Median(shaped);
}

// Each size runs in a process of its own, as the preparations below: in one process with
// the other benchmarks a key's cost at 90,000 / 100,000 items against 1,000 swung from 1.3
// to 2.2 with the heap and the caches the benchmarks before it left. The keys are timed
// after two passes over the list, so that a list whose texts the text cache holds is
// measured as the repeated keys of a run find them: a text drawn the first time is drawn
// from its shaped runs without a mask of its own, keeping those runs, and the second time
// its mask is made from them and kept.
// The passes over the list before the keys are timed. Past 50,000 items the texts of a pass
// no longer fit the text cache, so every key of the second pass would shape new texts just as
// the first did and leave the cache as it found it: one pass does there, and the longest
// children take half the time.
int WarmUpPasses(int Items) { return Items <= 50000 ? 2 : 1; }

// The sizes of the multi-column Page Down: items, and the items of an unused drop-down beside it.
void MultiPageDownSizes(benchmark::internal::Benchmark* b) {
  b->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})->Args({1000, 99000})->Args({50000, 0})->Args({90000, 0});
}

void BM_MultiPageDownChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_MultiPageDown");
  if (!out) return;
  THeadlessScope scope;
  TMultiForm ballast = MakeMulti(int(state.range(1)));
  TMultiForm f = MakeMulti(int(state.range(0)));
  f.DropDown->SetFocus();
  scope.Backend().Pump();
  const int n = int(state.range(0));
  auto key = [&] {
    if (f.DropDown->ItemIndex() >= n - 11) f.DropDown->SetItemIndex(0);
    PageDownKey(f.DropDown, scope);
  };
  for (int pass = 0; pass < WarmUpPasses(n); ++pass) {
    key();  // from the top again
    for (int i = 0; i < n && f.DropDown->ItemIndex() < n - 11; ++i) key();
  }
  bench::WritePerOp(out, bench::TimePerOp(state, key));
  delete f.Form;
  delete ballast.Form;
}
BENCHMARK(BM_MultiPageDownChild)->Apply(MultiPageDownSizes)->Iterations(1);

void BM_MultiPageDown(benchmark::State& state) {
  const std::string own = std::to_string(state.range(0)) + "/" + std::to_string(state.range(1));
  if (own == "1000/0")
    bench::RunPerOpChild(state, "^BM_MultiPageDownChild/1000/0/iterations:1$", 1);
  else
    PageDownInTurns(state, "BM_MultiPageDownChild", own, "1000/0");
}
BENCHMARK(BM_MultiPageDown)
    ->Apply(MultiPageDownSizes)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::InChildProcesses);

// Each size runs in a process of its own (BM_MultiPopupInitializeChild): in one process
// with the other benchmarks its cost per item doubled or not with what had run before it
// (the heap and the caches they left), whichever size it fell on.
void BM_MultiPopupInitializeChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_MultiPopupInitialize");
  if (!out) return;
  THeadlessScope scope;
  TMultiForm f = MakeMulti(int(state.range(0)));
  // The first preparation measures every text (about 5 us a text); the ones after it
  // measure only new or changed texts. This measures those.
  f.DropDown->Grid()->Initialize(f.DropDown);
  bench::WritePerOp(out, bench::TimePerOp(state, [&] { f.DropDown->Grid()->Initialize(f.DropDown); }));
  delete f.Form;
}
BENCHMARK(BM_MultiPopupInitializeChild)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);

void BM_MultiPopupInitialize(benchmark::State& state) {
  bench::RunSizeInChild(state, "BM_MultiPopupInitializeChild", state.range(0));
}
BENCHMARK(BM_MultiPopupInitialize)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Apply(bench::InChildProcesses);

void BM_DetailCompletingKeystroke(benchmark::State& state) {
  THeadlessScope scope;
  TDetailForm f = MakeDetail(int(state.range(0)));
  f.DropDown->SetFocus();
  for (auto _ : state) Keystroke(f.DropDown);
  if (f.DropDown->Text() != "zeta") state.SkipWithError("no completion");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  delete f.Form;
}
BENCHMARK(BM_DetailCompletingKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// In a process of its own per size, timed after two passes over the list, as the
// multi-column Page Down above. A key pages by four rows: at 1,000 items every text it shows
// is in the text cache; at 10,000 and 100,000 the four rows coming into view were last drawn
// a whole pass ago, so each key shapes and draws their captions and notes afresh (8 texts,
// texts_shaped_per_key), and that is all its cost adds over the 1,000-item key. The item
// count itself adds nothing: keys kept within the first 1,000 or 10,000 items of the
// 100,000-item list cost what the keys of the 1,000- or 10,000-item list cost.
void BM_DetailPageDownChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_DetailPageDown");
  if (!out) return;
  THeadlessScope scope;
  TDetailForm f = MakeDetail(int(state.range(0)));
  f.DropDown->SetFocus();
  f.DropDown->ShowDropDown();
  scope.Backend().Pump();
  TDizCustomItemSelector* s = f.DropDown->Selector();
  const int n = int(state.range(0));
  auto key = [&] {
    if (s->GetItemIndex() >= n - 20) SendMessage(f.DropDown->Handle(), WM_KEYDOWN, VK_HOME, 0);
    PageDownKey(f.DropDown, scope);
  };
  for (int pass = 0; pass < WarmUpPasses(n); ++pass) {
    key();  // from the top again
    for (int i = 0; i < n && s->GetItemIndex() < n - 20; ++i) key();
  }
  const std::size_t shaped = FontMapShapedTexts();
  const bench::TPerOp t = bench::TimePerOp(state, key);
  bench::WritePerOp(out, t);
  // The texts the timed keys shaped, a key (TimePerOp runs the key once, then 5 blocks).
  std::ofstream(out, std::ios::app) << double(FontMapShapedTexts() - shaped) / double(1 + 5 * t.Count) << '\n';
  f.DropDown->HideDropDown(false);
  delete f.Form;
}
BENCHMARK(BM_DetailPageDownChild)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);

void BM_DetailPageDown(benchmark::State& state) {
  if (state.range(0) == 1000)
    bench::RunSizeInChild(state, "BM_DetailPageDownChild", 1);
  else
    PageDownInTurns(state, "BM_DetailPageDownChild", std::to_string(state.range(0)), "1000");
}
BENCHMARK(BM_DetailPageDown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Apply(bench::InChildProcesses);

// Each size runs in a process of its own, as the multi-column preparation above: in one
// process its time a repetition varied about twofold with what had run before it.
void BM_DetailPopupPreparationChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_DetailPopupPreparation");
  if (!out) return;
  THeadlessScope scope;
  TDetailForm f = MakeDetail(int(state.range(0)));
  bench::WritePerOp(out, bench::TimePerOp(state, [&] {
    f.DropDown->ShowDropDown();
    f.DropDown->HideDropDown(false);
  }));
  delete f.Form;
}
BENCHMARK(BM_DetailPopupPreparationChild)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);

void BM_DetailPopupPreparation(benchmark::State& state) {
  bench::RunSizeInChild(state, "BM_DetailPopupPreparationChild", state.range(0));
}
BENCHMARK(BM_DetailPopupPreparation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

}  // namespace
