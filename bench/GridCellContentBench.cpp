// Cell content of the string grid: ColumnSum over 1,000,000 rows against a plain loop
// converting the same texts, RegisterChange on a full undo list at three limits, and
// AutoSizeColumns per cell at 10,000, 100,000 and 1,000,000 rows, each in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::string Number(int r) { return IntToStr(r % 997) + "." + IntToStr(r % 10); }

void BM_GridColumnSumAgainstLoop(benchmark::State& state) {
  THeadlessScope scope;
  constexpr int kRows = 1'000'000;
  TDavEvadurAvuz grid(nullptr);
  grid.SetColCountEx(3);
  grid.SetRowCountEx(kRows + 1);
  std::vector<std::string> texts(kRows);
  for (int r = 0; r < kRows; ++r) {
    texts[size_t(r)] = Number(r);
    grid.SetCellEx(1, r + 1, texts[size_t(r)]);
  }
  double gridTime = 0, loopTime = 0, a = 0, b = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    a = grid.ColumnSum(1, 1, kRows);
    gridTime += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    b = 0;
    for (const std::string& s : texts) {
      Extended v = 0;
      if (TryStrToFloat(Trim(RemoveSeps(s)), v)) b += static_cast<double>(v);
    }
    loopTime += Seconds(t0);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
  }
  if (std::abs(a - b) > 1e-6 * std::abs(b)) state.SkipWithError("sums differ");
  state.counters["ratio_to_loop"] = gridTime / loopTime;
  state.counters["ns_per_row_grid"] = 1e9 * gridTime / double(state.iterations()) / kRows;
  state.counters["ns_per_row_loop"] = 1e9 * loopTime / double(state.iterations()) / kRows;
}
BENCHMARK(BM_GridColumnSumAgainstLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

// An undo list filled to its limit, which then takes changes at that limit.
struct TUndoAtLimit {
  explicit TUndoAtLimit(int Limit) : Undo(nullptr), Limit(Limit) {
    Undo.MaxLevel = Limit;
    Register(Limit);
  }
  void Register(int Changes) {
    for (int i = 0; i < Changes; ++i) Undo.RegisterChange(1, i % 100, kOld, kNew);
  }
  TVezIdidUndoRedo Undo;
  int Limit;
  const std::string kOld = "old text", kNew = "new text";
};

// The three limits are measured in a process of their own (a new one every iteration): in
// one process with the other benchmarks the longer lists lay where the heap those left put
// them, and their cost per change moved with what had run before. The child fills the three
// lists, then times blocks of 50,000 changes on each in turns (the order turning from round
// to round), in the thread's CPU time: this machine has spells of some seconds in which every
// process runs slower, and a round's three blocks, some milliseconds apart, fall in the same
// spell. It writes, for each limit, the median seconds per change over the rounds, then the
// medians over the rounds of the 10,000 and 100,000 limits' blocks against the 1,000's.
void BM_UndoRegisterChangeAtLimitChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_UndoRegisterChangeAtLimit");
  if (!out) return;
  constexpr int kRounds = 15, kChanges = 50'000;
  const int limits[] = {1'000, 10'000, 100'000};
  std::vector<double> perChange[3], ratios[2];
  for (auto _ : state) {
    std::vector<std::unique_ptr<TUndoAtLimit>> lists;
    for (int limit : limits) lists.push_back(std::make_unique<TUndoAtLimit>(limit));
    for (auto& list : lists) list->Register(kChanges);  // every list once round before timing
    for (int round = 0; round < kRounds; ++round) {
      double t[3];
      for (int k = 0; k < 3; ++k) {
        const int i = (k + round) % 3;
        const double t0 = bench::ThreadSeconds();
        lists[size_t(i)]->Register(kChanges);
        t[i] = (bench::ThreadSeconds() - t0) / kChanges;
      }
      for (int i = 0; i < 3; ++i) perChange[i].push_back(t[i]);
      ratios[0].push_back(t[1] / t[0]);
      ratios[1].push_back(t[2] / t[0]);
    }
    for (auto& list : lists)
      if (list->Undo.Level != list->Limit) state.SkipWithError("limit not kept");
  }
  std::ofstream(out) << bench::Median(perChange[0]) << '\n'
                     << bench::Median(perChange[1]) << '\n'
                     << bench::Median(perChange[2]) << '\n'
                     << bench::Median(ratios[0]) << '\n'
                     << bench::Median(ratios[1]) << '\n';
}
BENCHMARK(BM_UndoRegisterChangeAtLimitChild)->Iterations(1);

// Each iteration a child; the counters are the medians over the children.
void BM_UndoRegisterChangeAtLimit(benchmark::State& state) {
  std::vector<double> figures[5];
  for (auto _ : state) {
    const std::vector<double> t = bench::RunChildBenchmark("^BM_UndoRegisterChangeAtLimitChild/iterations:1$");
    if (t.size() < 5) {
      state.SkipWithError("the child failed");
      return;
    }
    for (size_t i = 0; i < 5; ++i) figures[i].push_back(t[i]);
  }
  state.counters["ns_per_change_1k"] = 1e9 * bench::Median(figures[0]);
  state.counters["ns_per_change_10k"] = 1e9 * bench::Median(figures[1]);
  state.counters["ns_per_change_100k"] = 1e9 * bench::Median(figures[2]);
  state.counters["ratio_10k_to_1k"] = bench::Median(figures[3]);
  state.counters["ratio_100k_to_1k"] = bench::Median(figures[4]);
}
BENCHMARK(BM_UndoRegisterChangeAtLimit)->Unit(benchmark::kMillisecond)->Iterations(5);

// Seconds per cell of AutoSizeColumns over a Rows x 3 grid.
double AutoSizePerCell(int Rows) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(0, 0, 800, 600);
  auto* owned = new TDavEvadurAvuz(form.get());
  TDavEvadurAvuz& grid = *owned;
  grid.SetParent(form.get());
  grid.SetColCountEx(3);
  grid.SetRowCountEx(Rows);
  for (int r = 1; r < Rows; ++r) {
    grid.SetCellEx(1, r, "gas " + std::to_string(r));
    grid.SetCellEx(2, r, Number(r));
  }
  auto t0 = std::chrono::steady_clock::now();
  grid.AutoSizeColumns(false, 4);
  const double s = Seconds(t0);
  if (grid.ColWidths(1) <= 10) throw std::runtime_error("not sized");
  return s / (2.0 * Rows);
}

void BM_GridAutoSizeColumnsPerCell(benchmark::State& state) {
  THeadlessScope scope;
  const int sizes[] = {10'000, 100'000, 1'000'000};
  double total[3] = {0, 0, 0};
  for (auto _ : state)
    for (int i = 0; i < 3; ++i) total[i] += AutoSizePerCell(sizes[i]);
  const double n = double(state.iterations());
  state.counters["ns_per_cell_10k"] = 1e9 * total[0] / n;
  state.counters["ns_per_cell_100k"] = 1e9 * total[1] / n;
  state.counters["ns_per_cell_1M"] = 1e9 * total[2] / n;
  state.counters["ratio_100k_to_10k"] = total[1] / total[0];
  state.counters["ratio_1M_to_10k"] = total[2] / total[0];
}
BENCHMARK(BM_GridAutoSizeColumnsPerCell)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
