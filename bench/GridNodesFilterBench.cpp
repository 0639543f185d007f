// The string grid's filters, find, nodes, grouping and header filter list over many rows:
// ApplyFilter with "*ab*" and Find over 1,000,000 rows, each against a plain loop testing
// the same strings in the same run; ApplyFilter, ContractAll and ExpandAll, and Group,
// ContractAll, ExpandAll and UnGroup of a grouped grid per row at 10,000, 100,000 and
// 1,000,000 rows; opening the header filter list per value at 100, 1,000 and 10,000
// distinct values.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "grid/VezIdidEdit.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {

double Since(std::chrono::steady_clock::time_point From) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - From).count();
}

// The clock of the node and grouping rounds: wall time, or the thread's CPU time (its
// page faults included) in the first-use children, which the loaded machine would
// otherwise measure mostly waiting.
bool gThreadCpuClock = false;

// With LORM_BENCH_PERF_CTL naming the control fifo of `perf record -D -1
// --control=fifo:FIFO`, the first-use child has perf record the measured operations only.
void PerfControl(const char* Command) {
  static const char* fifo = std::getenv("LORM_BENCH_PERF_CTL");
  if (!fifo || !gThreadCpuClock) return;
  if (FILE* f = std::fopen(fifo, "w")) {
    std::fprintf(f, "%s\n", Command);
    std::fclose(f);
  }
}
// The calling thread's CPU time in seconds.
double ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double Now() {
  if (!gThreadCpuClock)
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  return ThreadCpu();
}

// Column 1: one text in 16 holds "ab"; column 2: a serial number.
std::string TextOf(int R) { return (R % 16 == 0 ? "gas ab " : "gas xy ") + std::to_string(R); }

void Fill(TDavEvadurAvuz& Grid, int Rows) {
  Grid.SetColCountEx(3);
  Grid.SetRowCountEx(Rows + 1);
  Grid.SetFixedRows(1);
  for (int r = 1; r <= Rows; ++r) {
    Grid.SetCellEx(1, r, TextOf(r));
    Grid.SetCellEx(2, r, std::to_string(r));
  }
}

void BM_GridApplyFilterAgainstLoop(benchmark::State& State) {
  THeadlessScope scope;
  constexpr int kRows = 1'000'000;
  TDavEvadurAvuz grid(nullptr);
  Fill(grid, kRows);
  std::vector<std::string> texts;
  for (int r = 1; r <= kRows; ++r) texts.push_back(TextOf(r));
  TFilterData* f = grid.Filter()->Add();
  f->Column = 1;
  f->Condition = "*ab*";
  double gridTime = 0, loopTime = 0, findTime = 0;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    grid.ApplyFilter();
    gridTime += Since(t0);
    if (grid.RowCount() != 1 + kRows / 16) State.SkipWithError("wrong rows");
    State.PauseTiming();
    grid.RemoveAllFilters();
    State.ResumeTiming();
    t0 = std::chrono::steady_clock::now();
    std::vector<int> fail;
    for (int i = 0; i < kRows; ++i)
      if (!MatchStrEx("*ab*", texts[size_t(i)], true)) fail.push_back(i);
    loopTime += Since(t0);
    benchmark::DoNotOptimize(fail.data());
    // The raw algorithm: a plain substring search over the same texts.
    t0 = std::chrono::steady_clock::now();
    std::vector<int> miss;
    for (int i = 0; i < kRows; ++i)
      if (texts[size_t(i)].find("ab") == std::string::npos) miss.push_back(i);
    findTime += Since(t0);
    benchmark::DoNotOptimize(miss.data());
  }
  State.counters["grid_ms"] = 1000 * gridTime / double(State.iterations());
  State.counters["loop_ms"] = 1000 * loopTime / double(State.iterations());
  State.counters["find_ms"] = 1000 * findTime / double(State.iterations());
  State.counters["time_ratio"] = gridTime / loopTime;
  State.counters["ratio_to_find"] = gridTime / findTime;
}
BENCHMARK(BM_GridApplyFilterAgainstLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// Seconds for one ApplyFilter "*ab*" (15 rows in 16 go) over a fresh grid of Rows rows.
double FilterOnce(int Rows) {
  TDavEvadurAvuz grid(nullptr);
  Fill(grid, Rows);
  TFilterData* f = grid.Filter()->Add();
  f->Column = 1;
  f->Condition = "*ab*";
  auto t0 = std::chrono::steady_clock::now();
  grid.ApplyFilter();
  double s = Since(t0);
  if (grid.RowCount() != 1 + Rows / 16) throw std::runtime_error("wrong rows");
  return s;
}

void BM_GridApplyFilterPerRow(benchmark::State& State) {
  THeadlessScope scope;
  const int sizes[] = {10'000, 100'000, 1'000'000};
  const int repeats[] = {20, 2, 1};
  double total[3] = {0, 0, 0};
  for (auto _ : State)
    for (int k = 0; k < repeats[0]; ++k)
      for (int i = 0; i < 3; ++i)
        if (k < repeats[i]) total[i] += FilterOnce(sizes[i]);
  double n = double(State.iterations()), perRow[3];
  for (int i = 0; i < 3; ++i) perRow[i] = 1e9 * total[i] / n / repeats[i] / sizes[i];
  State.counters["ns_per_row_10k"] = perRow[0];
  State.counters["ns_per_row_100k"] = perRow[1];
  State.counters["ns_per_row_1M"] = perRow[2];
  State.counters["ratio_100k_to_10k"] = perRow[1] / perRow[0];
  State.counters["ratio_1M_to_10k"] = perRow[2] / perRow[0];
}
BENCHMARK(BM_GridApplyFilterPerRow)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GridFindAgainstLoop(benchmark::State& State) {
  THeadlessScope scope;
  constexpr int kRows = 1'000'000;
  TDavEvadurAvuz grid(nullptr);
  Fill(grid, kRows);
  const std::string needle = "zz last";
  grid.SetCellEx(2, kRows, needle);
  std::vector<std::string> texts;
  for (int r = 1; r <= kRows; ++r) {
    texts.push_back(grid.GetCellEx(0, r));
    texts.push_back(grid.GetCellEx(1, r));
    texts.push_back(grid.GetCellEx(2, r));
  }
  double gridTime = 0, loopTime = 0;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    TPoint p = grid.Find({-1, -1}, needle, TFindParams{fnMatchCase});
    gridTime += Since(t0);
    if (p.Y != kRows) State.SkipWithError("not found");
    t0 = std::chrono::steady_clock::now();
    size_t at = 0;
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i].find(needle) != std::string::npos) {
        at = i;
        break;
      }
    loopTime += Since(t0);
    benchmark::DoNotOptimize(at);
  }
  State.counters["grid_ms"] = 1000 * gridTime / double(State.iterations());
  State.counters["loop_ms"] = 1000 * loopTime / double(State.iterations());
  State.counters["time_ratio"] = gridTime / loopTime;
}
BENCHMARK(BM_GridFindAgainstLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// The page faults the calling thread has taken so far (each a page the system clears or
// maps for it).
long Faults() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

// The page faults and the thread's CPU seconds of the node rounds (what waiting for the
// shared machine leaves out of their time).
struct TRoundCost {
  long Faults = 0;
  double Cpu = 0;
};

// Seconds for one ContractAll and ExpandAll of a grid with a node every 10 rows; Cost,
// when given, adds the page faults and CPU time they took.
double ContractExpand(int Rows, TRoundCost* Cost = nullptr) {
  TDavEvadurAvuz grid(nullptr);
  Fill(grid, Rows);
  for (int r = 1; r + 9 <= Rows; r += 10) grid.AddNode(r, 10);
  PerfControl("enable");
  const long f0 = Faults();
  const double c0 = ThreadCpu();
  const double t0 = Now();
  grid.ContractAll();
  grid.ExpandAll();
  const double s = Now() - t0;
  if (Cost) {
    Cost->Cpu += ThreadCpu() - c0;
    Cost->Faults += Faults() - f0;
  }
  PerfControl("disable");
  if (grid.RowCount() != Rows + 1) throw std::runtime_error("rows not restored");
  return s;
}

void BM_GridContractExpandAllPerRow(benchmark::State& State) {
  THeadlessScope scope;
  const int sizes[] = {10'000, 100'000, 1'000'000};
  // The smaller grids run several times a round, interleaved with the larger ones, so a
  // short stall of the shared machine does not decide a size's figure.
  const int repeats[] = {20, 2, 1};
  double total[3] = {0, 0, 0};
  TRoundCost cost[3];
  for (auto _ : State)
    for (int k = 0; k < repeats[0]; ++k)
      for (int i = 0; i < 3; ++i)
        if (k < repeats[i]) total[i] += ContractExpand(sizes[i], &cost[i]);
  double n = double(State.iterations()), perRow[3], cpuPerRow[3];
  for (int i = 0; i < 3; ++i) {
    perRow[i] = 1e9 * total[i] / n / repeats[i] / sizes[i];
    cpuPerRow[i] = 1e9 * cost[i].Cpu / n / repeats[i] / sizes[i];
  }
  // Page faults a round (the rounds of a size should reuse what the ones before freed),
  // and the ratios in CPU time.
  const char* size[] = {"10k", "100k", "1M"};
  for (int i = 0; i < 3; ++i)
    State.counters[std::string("faults_per_round_") + size[i]] = double(cost[i].Faults) / n / repeats[i];
  State.counters["cpu_ratio_100k_to_10k"] = cpuPerRow[1] / cpuPerRow[0];
  State.counters["cpu_ratio_1M_to_10k"] = cpuPerRow[2] / cpuPerRow[0];
  State.counters["ns_per_row_10k"] = perRow[0];
  State.counters["ns_per_row_100k"] = perRow[1];
  State.counters["ns_per_row_1M"] = perRow[2];
  State.counters["ratio_100k_to_10k"] = perRow[1] / perRow[0];
  State.counters["ratio_1M_to_10k"] = perRow[2] / perRow[0];
}
BENCHMARK(BM_GridContractExpandAllPerRow)->Unit(benchmark::kMillisecond)->Iterations(2);

// Grouping on a column of 100 values: the group values come in a scattered order, so
// the grouping sorts them first (as it does by default). Seconds of Group, ContractAll,
// ExpandAll and UnGroup, in that order.
struct TGroupTimes {
  double Op[4] = {0, 0, 0, 0};
};

TGroupTimes GroupRound(int Rows) {
  TDavEvadurAvuz grid(nullptr);
  grid.SetColCountEx(4);
  grid.SetRowCountEx(Rows + 1);
  grid.SetFixedRows(1);
  for (int r = 1; r <= Rows; ++r) {
    grid.SetCellEx(1, r, TextOf(r));
    grid.SetCellEx(2, r, "group " + std::to_string(int((r * 7919LL) % 100)));
    grid.SetCellEx(3, r, std::to_string(r));
  }
  TGroupTimes t;
  PerfControl("enable");
  double t0 = Now();
  grid.Group(2);
  t.Op[0] = Now() - t0;
  if (grid.RowCount() != Rows + 101 || grid.NodeCount != 100) throw std::runtime_error("not grouped");
  t0 = Now();
  grid.ContractAll();
  t.Op[1] = Now() - t0;
  if (grid.RowCount() != 101) throw std::runtime_error("not contracted");
  t0 = Now();
  grid.ExpandAll();
  t.Op[2] = Now() - t0;
  t0 = Now();
  grid.UnGroup();
  t.Op[3] = Now() - t0;
  PerfControl("disable");
  if (grid.RowCount() != Rows + 1 || grid.ColCount() != 4) throw std::runtime_error("not ungrouped");
  return t;
}

// The counters of one operation timed at 10,000, 100,000 and 1,000,000 rows: Seconds[i]
// summed over Runs[i] runs of Sizes[i] rows in each of N iterations.
void PerRowCounters(benchmark::State& State, const std::string& Op, const double* Seconds, const int* Runs,
                    const int* Sizes) {
  const double n = double(State.iterations());
  double perRow[3];
  for (int i = 0; i < 3; ++i) perRow[i] = 1e9 * Seconds[i] / n / Runs[i] / Sizes[i];
  State.counters[Op + "_ns_per_row_10k"] = perRow[0];
  State.counters[Op + "_ns_per_row_1M"] = perRow[2];
  State.counters[Op + "_ratio_100k_to_10k"] = perRow[1] / perRow[0];
  State.counters[Op + "_ratio_1M_to_10k"] = perRow[2] / perRow[0];
}

// The floor of any grouping that puts the rows in their groups' order: the rows' bytes in the
// store (four texts of 32 bytes a row) copied, in that order, into a buffer of their own.
// Seconds of the copy alone; the buffers are made and touched before.
double GroupOrderCopy(int Rows) {
  constexpr size_t kRowBytes = 4 * sizeof(std::string);
  std::vector<unsigned char> from(size_t(Rows) * kRowBytes, 1), to(from.size(), 0);
  // Group g holds the rows r with r * 7919 % 100 == g, in row order (as GroupRound's).
  std::vector<int> order(static_cast<size_t>(Rows)), start(101, 0);
  auto groupOf = [](int r) { return int((r + 1) * 7919LL % 100); };
  for (int r = 0; r < Rows; ++r) ++start[size_t(groupOf(r)) + 1];
  for (size_t g = 1; g <= 100; ++g) start[g] += start[g - 1];
  for (int r = 0; r < Rows; ++r) order[size_t(start[size_t(groupOf(r))]++)] = r;
  const double t0 = Now();
  // Each row's bytes asked for a few rows ahead, as the store's own renumbering asks.
  constexpr size_t kAhead = 8;
  for (size_t d = 0; d < order.size(); ++d) {
    if (d + kAhead < order.size()) {
      const unsigned char* ahead = from.data() + size_t(order[d + kAhead]) * kRowBytes;
      for (size_t b = 0; b < kRowBytes; b += 64) __builtin_prefetch(ahead + b);
      __builtin_prefetch(ahead + kRowBytes - 1);
    }
    std::memcpy(to.data() + d * kRowBytes, from.data() + size_t(order[d]) * kRowBytes, kRowBytes);
  }
  const double s = Now() - t0;
  benchmark::DoNotOptimize(to.data());
  return s;
}

void BM_GridGroupPerRow(benchmark::State& State) {
  THeadlessScope scope;
  const int sizes[] = {10'000, 100'000, 1'000'000};
  const int repeats[] = {20, 2, 1};
  const char* ops[] = {"group", "contract", "expand", "ungroup", "order_copy"};
  double total[3][5] = {};
  for (auto _ : State)
    for (int k = 0; k < repeats[0]; ++k)
      for (int i = 0; i < 3; ++i)
        if (k < repeats[i]) {
          TGroupTimes t = GroupRound(sizes[i]);
          for (int o = 0; o < 4; ++o) total[i][o] += t.Op[o];
          total[i][4] += GroupOrderCopy(sizes[i]);
        }
  for (int o = 0; o < 5; ++o) {
    const double seconds[3] = {total[0][o], total[1][o], total[2][o]};
    PerRowCounters(State, ops[o], seconds, repeats, sizes);
  }
}
BENCHMARK(BM_GridGroupPerRow)->Unit(benchmark::kMillisecond)->Iterations(1);

// First use: the first Group, ContractAll and ExpandAll of a process, where the memory the
// grid takes is all new (the repeated rounds above reuse what the rounds before freed).
// BM_GridFirstUse starts this program again for every size and kind, each child running
// BM_GridFirstUseChild alone for one size, and compares the children's per-row times at
// 100,000 and 1,000,000 rows with those at 10,000 (five children a round at 10,000, two at
// 100,000, one at 1,000,000), and each size's first use with its second use in the same
// child (the same round on a new grid of the same size, on the memory the first freed). The children take turns, in a shuffled order each round, so
// a stall of the shared machine falls on one of them only. The children measure their
// thread's CPU time (page faults included): on the loaded machine wall time was mostly
// waiting.
//   lorm_bench --benchmark_filter=BM_GridFirstUse/ --benchmark_repetitions=5
// The child writes its seconds to the file named by bench::kChildOut; run without it (an
// ordinary run of every benchmark) it measures nothing.

// Kind 0: Group on a column of 100 values, then ContractAll, ExpandAll and UnGroup.
// Kind 1: ContractAll + ExpandAll of a grid with a node every 10 rows.
void BM_GridFirstUseChild(benchmark::State& State) {
  const char* out = std::getenv(bench::kChildOut);
  if (!out) {
    for (auto _ : State) {
    }
    State.SetLabel("measures nothing here: BM_GridFirstUse runs it in a process of its own");
    return;
  }
  THeadlessScope scope;
  gThreadCpuClock = true;
  const int rows = int(State.range(0)), kind = int(State.range(1));
  std::vector<double> times;
  // The one-time work of a process (fonts, the tables the first grid builds) is done on
  // a grid of 100 rows first: what is measured then is the big grid on new memory.
  if (kind == 0) GroupRound(100);
  else ContractExpand(100);
  // The round runs twice: the first on new memory, the second on what the first freed
  // (the baseline of the first, in the same process).
  for (auto _ : State) {
    times.clear();
    for (int use = 0; use < 2; ++use) {
      // The memory the first round made resident, its building of the grid included.
      std::optional<bench::TResidentMark> resident;
      if (use == 0) resident.emplace();
      if (kind == 0) {
        TGroupTimes t = GroupRound(rows);
        times.insert(times.end(), std::begin(t.Op), std::end(t.Op));
      } else {
        times.push_back(ContractExpand(rows));
      }
      if (resident) resident->Write();
    }
  }
  std::ofstream f(out);
  for (double t : times) f << t << '\n';
}
BENCHMARK(BM_GridFirstUseChild)
    ->ArgsProduct({{10'000, 100'000, 1'000'000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Runs BM_GridFirstUseChild/Rows/Kind in a new process (with large pages off when
// SmallPages).
bench::TChildRun RunFirstUseChild(int Rows, int Kind, bool SmallPages = false) {
  return bench::RunChild(
      "^BM_GridFirstUseChild/" + std::to_string(Rows) + "/" + std::to_string(Kind) + "/iterations:1$", {},
      SmallPages);
}

void BM_GridFirstUse(benchmark::State& State) {
  const int sizes[] = {10'000, 100'000, 1'000'000};
  const char* ops[] = {"group", "contract", "expand", "ungroup", "nodes_contract_expand"};
  // total[size][op]: seconds of the group kind's four operations, then of the node kind.
  double total[3][5] = {};
  double second[3][5] = {};  // the same operations run again in the same child
  // One child measures one short operation: the smaller sizes run in more children a
  // round, so that one child's stall does not decide their figure.
  const int children[] = {5, 2, 1};
  // At 1,000,000 rows each kind runs once more a round with large pages off (kind + 2):
  // the first use's time and the memory it made resident, with large pages against without.
  std::vector<std::pair<int, int>> runs;
  for (int i = 0; i < 3; ++i)
    for (int kind = 0; kind < 2; ++kind)
      for (int k = 0; k < children[i]; ++k) runs.push_back({i, kind});
  runs.push_back({2, 2});
  runs.push_back({2, 3});
  double firstAt1M[4] = {}, residentAt1M[4] = {};
  unsigned seed = 12345;
  for (auto _ : State) {
    // A shuffled order each round.
    for (size_t k = runs.size(); k > 1; --k) {
      seed = seed * 1103515245u + 12345u;
      std::swap(runs[k - 1], runs[(seed >> 16) % k]);
    }
    for (auto [i, run] : runs) {
      const int kind = run % 2;
      const bench::TChildRun child = RunFirstUseChild(sizes[i], kind, run >= 2);
      const std::vector<double>& t = child.Figures;
      if (t.size() != (kind == 0 ? 8u : 2u)) {
        State.SkipWithError("a child failed");
        return;
      }
      const size_t ops = kind == 0 ? 4 : 1;
      if (i == 2) {
        for (size_t o = 0; o < ops; ++o) firstAt1M[run] += t[o];
        residentAt1M[run] += std::max(child.Resident, 0.0);
      }
      if (run >= 2) continue;
      for (size_t o = 0; o < ops; ++o) {
        total[i][kind == 0 ? o : 4] += t[o];
        second[i][kind == 0 ? o : 4] += t[ops + o];
      }
    }
  }
  for (int o = 0; o < 5; ++o) {
    const double seconds[3] = {total[0][o], total[1][o], total[2][o]};
    PerRowCounters(State, ops[o], seconds, children, sizes);
    // The first use against the second in the same process, at each size.
    const char* size[] = {"10k", "100k", "1M"};
    for (int i = 0; i < 3; ++i)
      State.counters[std::string(ops[o]) + "_ratio_first_to_second_" + size[i]] = total[i][o] / second[i][o];
  }
  // ContractAll + ExpandAll of the grouped grid together.
  const double both[3] = {total[0][1] + total[0][2], total[1][1] + total[1][2], total[2][1] + total[2][2]};
  PerRowCounters(State, "group_contract_expand", both, children, sizes);
  // At 1,000,000 rows, large pages against none: the first round's time (group: its four
  // operations) and the memory it made resident.
  const char* kinds[] = {"group_round", "nodes_contract_expand"};
  for (int kind = 0; kind < 2; ++kind) {
    const std::string k = kinds[kind];
    const double n = double(State.iterations());
    State.counters[k + "_1M_time_ratio_large_to_small_pages"] = firstAt1M[kind] / firstAt1M[kind + 2];
    State.counters[k + "_1M_resident_mb"] = residentAt1M[kind] / n / double(1 << 20);
    State.counters[k + "_1M_resident_mb_small_pages"] = residentAt1M[kind + 2] / n / double(1 << 20);
    State.counters[k + "_1M_resident_ratio_large_to_small_pages"] = residentAt1M[kind] / residentAt1M[kind + 2];
  }
}
BENCHMARK(BM_GridFirstUse)->Unit(benchmark::kMillisecond)->Iterations(1);

// Seconds for opening the header filter list of a column of Values distinct texts.
double OpenFilterList(int Values) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 600, 400);
  form->Show();
  auto* grid = new TDavEvadurAvuz(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 560, 330);
  grid->SetColCount(3);
  grid->SetRowCount(Values + 1);
  grid->SetFixedRows(1);
  for (int r = 1; r <= Values; ++r) grid->SetCellEx(1, r, "value " + std::to_string(Values - r));
  grid->FilterDropDownAuto = true;
  const TRect cell = grid->CellRect(1, 0);
  auto t0 = std::chrono::steady_clock::now();
  grid->FilterDropDownMouseUp(cell.Right - 8, cell.Top + 6);
  double s = Since(t0);
  if (grid->FilterDropList()->Items()->Count() != Values + 1) throw std::runtime_error("list not filled");
  grid->CloseFilterDropDown();
  delete form;
  return s;
}

void BM_GridFilterListPerItem(benchmark::State& State) {
  THeadlessScope scope;
  const int sizes[] = {100, 1'000, 10'000};
  double total[3] = {0, 0, 0};
  for (auto _ : State)
    for (int i = 0; i < 3; ++i) total[i] += OpenFilterList(sizes[i]);
  double n = double(State.iterations()), perItem[3];
  for (int i = 0; i < 3; ++i) perItem[i] = 1e6 * total[i] / n / sizes[i];
  State.counters["us_per_item_100"] = perItem[0];
  State.counters["us_per_item_1k"] = perItem[1];
  State.counters["us_per_item_10k"] = perItem[2];
  State.counters["ratio_1k_to_100"] = perItem[1] / perItem[0];
  State.counters["ratio_10k_to_100"] = perItem[2] / perItem[0];
}
BENCHMARK(BM_GridFilterListPerItem)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
