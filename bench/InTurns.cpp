// Rows that set one benchmark against another (its baseline, or the same work at the smallest
// size of its series) taken in turns. Run as separate benchmarks of one long run, the two
// sides meet the shared machine at different minutes: random interleaving puts a
// benchmark's k-th repetition near its baseline's k-th only by chance, and a slow spell of
// the machine (seconds in which everything takes 1.5 to 1.8 times as long) then falls on
// one side only. BM_InTurns/<benchmark>/against/<baseline> runs the two, each in a new
// process of this program with the library's own timing, one after the other on one core,
// the order turning from round to round, and takes the ratio in each round:
//   time_ratio       the median over the rounds of the benchmark's cost against the
//                    baseline's, per item where both count items, else per run;
//   time_ratio_lo/hi the least and the greatest of the rounds' ratios;
//   benchmark_ns, baseline_ns  the medians of the two sides' costs.
// bench/table.py reads its ratio rows from here when the run has them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace {

constexpr int kRounds = 3;
// Each child times its benchmark for this long (where the benchmark sets no time of its
// own): three rounds of two children for each of some sixty rows.
constexpr const char* kChildMinTime = "--benchmark_min_time=0.2";

struct TPair {
  const char* Benchmark;
  const char* Baseline;
};

// The rows of docs/speed.md that compare two separate benchmarks.
const TPair kPairs[] = {
    {"BM_BitBlt256", "BM_BitBlt256_Baseline"},
    {"BM_StretchBltUp", "BM_StretchBltUp_Baseline"},
    {"BM_StretchBltDown", "BM_StretchBltDown_Baseline"},
    {"BM_Rectangle100", "BM_Rectangle100_Baseline"},
    {"BM_LineToHorizontal800", "BM_LineToHorizontal800_Baseline"},
    {"BM_PictureBmp", "BM_PictureBmp_Baseline"},
    {"BM_PictureBmpFullHd", "BM_PictureBmpFullHd_Baseline"},
    {"BM_PictureGif", "BM_PictureGif_Baseline"},
    {"BM_GridInsertRemoveRowAtTop", "BM_GridInsertRemoveRowAtTop_Baseline"},
    {"BM_LormStartToFirstPaintAndClose/100", "BM_LormStartToFirstPaintAndClose_Baseline"},
    {"BM_LormLoadRefreshSave10000", "BM_LormLoadRefreshSave10000_Baseline"},
    {"BM_RepaintFormWith100Controls", "BM_RepaintFormWith100Controls_Baseline"},
    {"BM_StringListSort1M", "BM_StringListSort1M_Baseline"},
    {"BM_StringListIndexOf", "BM_StringListIndexOf_Baseline"},
    {"BM_GridPrintDrawOnePage", "BM_GridPrintDrawOnePage_Baseline"},
    {"BM_DragOverStep_1000000Rows", "BM_DragOverStep_1000000Rows_Baseline"},
    {"BM_DropInsertRowAtTop", "BM_DropInsertRowAtTop_Baseline"},
    {"BM_DropMillionCells", "BM_DropMillionCells_Baseline"},
    {"BM_RichCellPaint", "BM_RichCellPaint_PangoBaseline"},
    {"BM_VxNPos", "BM_VxNPos_Baseline"},
    {"BM_VxSubStr", "BM_VxSubStr_Baseline"},
    {"BM_VxIsWild", "BM_VxIsWild_Baseline"},
    {"BM_VxReplaceString", "BM_VxReplaceString_Baseline"},
    {"BM_VxSubStr", "BM_VxSubStr_Floor"},
    {"BM_VxIsWild", "BM_VxIsWild_Floor"},
    {"BM_VxReplaceString", "BM_VxReplaceString_Floor"},
    {"BM_VxFileEquMasks", "BM_VxFileEquMasks_Baseline"},
    {"BM_VxRleCompress", "BM_VxRleCompress_Baseline"},
    {"BM_VxRleDecompress", "BM_VxRleDecompress_Baseline"},
    {"BM_GridFillOnScreen/10000", "BM_GridFillOnScreen/1000"},
    {"BM_GridFillOnScreen/100000", "BM_GridFillOnScreen/1000"},
    {"BM_GridExtendSelection/100000", "BM_GridExtendSelection/10000"},
    {"BM_GridExtendSelection/1000000", "BM_GridExtendSelection/10000"},
    {"BM_GridExtendRowSelection/10000", "BM_GridExtendRowSelection/1000"},
    {"BM_GridExtendRowSelection/100000", "BM_GridExtendRowSelection/1000"},
    {"BM_GridDeleteInsertRow/100000", "BM_GridDeleteInsertRow/10000"},
    {"BM_GridDeleteInsertRow/1000000", "BM_GridDeleteInsertRow/10000"},
    {"BM_GridRowHeightChange/100000", "BM_GridRowHeightChange/10000"},
    {"BM_GridRowHeightChange/1000000", "BM_GridRowHeightChange/10000"},
    {"BM_FormRepaintPerControl/400", "BM_FormRepaintPerControl/100"},
    {"BM_FormRepaintPerControl/1600", "BM_FormRepaintPerControl/100"},
    {"BM_FormCreatePerControl/400", "BM_FormCreatePerControl/100"},
    {"BM_FormCreatePerControl/1600", "BM_FormCreatePerControl/100"},
    {"BM_PagerAddPages/1000", "BM_PagerAddPages/10"},
    {"BM_PagerActivatePages/1000", "BM_PagerActivatePages/10"},
    {"BM_PagerRepaint/1000", "BM_PagerRepaint/10"},
    {"BM_StatusBarLoadPanels/1000", "BM_StatusBarLoadPanels/100"},
    {"BM_StatusBarLoadPanels/10000", "BM_StatusBarLoadPanels/100"},
    {"BM_StatusBarRepaint/200", "BM_StatusBarRepaint/20"},
    {"BM_StatusBarRepaint/2000", "BM_StatusBarRepaint/20"},
    {"BM_MenuDropDown/100", "BM_MenuDropDown/10"},
    {"BM_MenuDropDown/1000", "BM_MenuDropDown/10"},
    {"BM_DockPanelToolBars/100", "BM_DockPanelToolBars/10"},
    {"BM_RibbonTabsSqueezeRestore/100", "BM_RibbonTabsSqueezeRestore/10"},
    {"BM_RibbonTabsSqueezeRestore/1000", "BM_RibbonTabsSqueezeRestore/10"},
    {"BM_FloatingRibbonShowHide/1000", "BM_FloatingRibbonShowHide/10"},
    {"BM_QuickAccessToolBarOverflow/100", "BM_QuickAccessToolBarOverflow/10"},
    {"BM_QuickAccessToolBarOverflow/1000", "BM_QuickAccessToolBarOverflow/10"},
    {"BM_GridPrintCountPerRow/10000", "BM_GridPrintCountPerRow/1000"},
    {"BM_GridPrintCountPerRow/100000", "BM_GridPrintCountPerRow/1000"},
    {"BM_WideStringsIndexOf/10000", "BM_WideStringsIndexOf/1000"},
    {"BM_WideStringsIndexOf/100000", "BM_WideStringsIndexOf/1000"},
    {"BM_SelectorLayout/1000", "BM_SelectorLayout/100"},
    {"BM_SelectorLayout/10000", "BM_SelectorLayout/100"},
    {"BM_SelectorLookupLast/1000", "BM_SelectorLookupLast/100"},
    {"BM_SelectorLookupLast/10000", "BM_SelectorLookupLast/100"},
    {"BM_SelectorLookupKey/1000", "BM_SelectorLookupKey/100"},
    {"BM_SelectorLookupKey/10000", "BM_SelectorLookupKey/100"},
    {"BM_SelectorRepaint/1000", "BM_SelectorRepaint/100"},
    {"BM_SelectorRepaint/10000", "BM_SelectorRepaint/100"},
    {"BM_MultiEndUpdate/10000", "BM_MultiEndUpdate/1000"},
    {"BM_MultiEndUpdate/100000", "BM_MultiEndUpdate/1000"},
    {"BM_MultiCompletingKeystroke/10000", "BM_MultiCompletingKeystroke/1000"},
    {"BM_MultiCompletingKeystroke/100000", "BM_MultiCompletingKeystroke/1000"},
    {"BM_DetailCompletingKeystroke/10000", "BM_DetailCompletingKeystroke/1000"},
    {"BM_DetailCompletingKeystroke/100000", "BM_DetailCompletingKeystroke/1000"},
    {"BM_MultiPopupInitialize/10000", "BM_MultiPopupInitialize/1000"},
    {"BM_MultiPopupInitialize/100000", "BM_MultiPopupInitialize/1000"},
    {"BM_DetailPopupPreparation/10000", "BM_DetailPopupPreparation/1000"},
    {"BM_DetailPopupPreparation/100000", "BM_DetailPopupPreparation/1000"},
};

// One child's cost: ns a run and, where the benchmark counts items, ns an item (else 0).
struct TCost {
  double PerRun = 0, PerItem = 0;
};

// The value after "Key": on a line of the library's JSON output (one key a line), or -1.
double JsonNumber(const std::string& Line, const std::string& Key) {
  const std::string quoted = "\"" + Key + "\":";
  const size_t at = Line.find(quoted);
  if (at == std::string::npos) return -1;
  return std::strtod(Line.c_str() + at + quoted.size(), nullptr);
}

// The measured run of the one benchmark a child's JSON file holds; PerRun 0 when there is
// none, it failed, or the file holds more than one.
TCost ReadChildCost(const std::string& Path) {
  std::ifstream f(Path);
  TCost cost;
  int runs = 0;
  double unit = 1;
  bool failed = false;
  for (std::string line; std::getline(f, line);) {
    if (line.find("\"run_type\": \"iteration\"") != std::string::npos) ++runs;
    if (line.find("\"error_occurred\": true") != std::string::npos) failed = true;
    if (const double t = JsonNumber(line, "real_time"); t >= 0) cost.PerRun = t;
    if (const double ips = JsonNumber(line, "items_per_second"); ips > 0) cost.PerItem = 1e9 / ips;
    const size_t u = line.find("\"time_unit\": \"");
    if (u != std::string::npos) {
      const std::string name = line.substr(u + 14, 2);
      unit = name == "us" ? 1e3 : name == "ms" ? 1e6 : name == "s\"" ? 1e9 : 1;
    }
  }
  if (runs != 1 || failed) return {};
  cost.PerRun *= unit;
  return cost;
}

// Runs Name alone in a new process of this program (bench::RunChild, on the children's core)
// and reads its cost.
TCost RunAlone(const std::string& Name) {
  char path[] = "/tmp/lorm_bench_turn_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  // The name, with whatever the library adds to a registered benchmark's name.
  const std::string filter = "^" + Name + "(/(iterations|min_time|repeats|threads):[0-9.]+|/manual_time|/real_time)*$";
  bench::RunChild(filter, {}, false,
                  {kChildMinTime, std::string("--benchmark_out=") + path, "--benchmark_out_format=json"});
  const TCost cost = ReadChildCost(path);
  std::remove(path);
  return cost;
}

void BM_InTurns(benchmark::State& State, const TPair& Pair) {
  std::vector<double> ratios, own, base;
  for (auto _ : State)
    for (int round = 0; round < kRounds; ++round) {
      TCost cost[2];
      for (int k = 0; k < 2; ++k) {
        const int side = (k + round) % 2;
        cost[side] = RunAlone(side == 0 ? Pair.Benchmark : Pair.Baseline);
        if (cost[side].PerRun <= 0) {
          State.SkipWithError(("the child failed: " + std::string(side == 0 ? Pair.Benchmark : Pair.Baseline)).c_str());
          return;
        }
      }
      const bool perItem = cost[0].PerItem > 0 && cost[1].PerItem > 0;
      own.push_back(perItem ? cost[0].PerItem : cost[0].PerRun);
      base.push_back(perItem ? cost[1].PerItem : cost[1].PerRun);
      ratios.push_back(own.back() / base.back());
    }
  State.counters["time_ratio"] = bench::Median(ratios);
  State.counters["time_ratio_lo"] = *std::min_element(ratios.begin(), ratios.end());
  State.counters["time_ratio_hi"] = *std::max_element(ratios.begin(), ratios.end());
  State.counters["benchmark_ns"] = bench::Median(own);
  State.counters["baseline_ns"] = bench::Median(base);
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const TPair& pair : kPairs)
    benchmark::RegisterBenchmark((std::string("BM_InTurns/") + pair.Benchmark + "/against/" + pair.Baseline).c_str(),
                                 BM_InTurns, pair)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
