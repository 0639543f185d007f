#pragma once
// Shared pieces of the benchmarks: a 32-bit memory DC over a DIB section.
//
// Every measured operation has a baseline registered next to it (its name with
// "_Baseline", or the same benchmark at another size); bench/ratios.py turns a run
// with interleaved repetitions into the ratio table:
//   lorm_bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//     --benchmark_format=json > run.json && python3 bench/ratios.py run.json
// (one command line)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace bench {
struct TDibSurface {
  HDC Dc = nullptr;
  HBITMAP Bitmap = nullptr;
  HGDIOBJ Old = nullptr;
  std::uint32_t* Bits = nullptr;
  int Width = 0, Height = 0;

  TDibSurface(int width, int height, std::uint32_t fill = 0xFFFFFFFFu) : Width(width), Height(height) {
    Dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    Bitmap = CreateDIBSection(Dc, &info, DIB_RGB_COLORS, &bits);
    Bits = static_cast<std::uint32_t*>(bits);
    Old = SelectObject(Dc, Bitmap);
    for (int i = 0; i < width * height; ++i) Bits[i] = fill;
  }
  ~TDibSurface() {
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    DeleteObject(Bitmap);
  }
  TDibSurface(const TDibSurface&) = delete;
  TDibSurface& operator=(const TDibSurface&) = delete;
};

// Prefix followed by the decimal N. Built by appending: GCC 12 warns falsely (-Wrestrict) on
// a literal added to a temporary string.
inline std::string Numbered(const char* Prefix, long long N) {
  std::string s(Prefix);
  s += std::to_string(N);
  return s;
}

// A benchmark that must measure a process's first use of something (new memory, a first
// start) runs a child benchmark in a new process of this program: the child finds the
// file to write its seconds to (one a line) in this variable, and measures nothing when it
// is not set (an ordinary run of every benchmark).
inline constexpr const char* kChildOut = "LORM_BENCH_CHILD_OUT";

// What a child process gave back: the figures it wrote (empty when it failed), the bytes
// its measured operation made resident (TResidentMark; below zero when it wrote none) and
// the process's peak resident bytes.
struct TChildRun {
  std::vector<double> Figures;
  double Resident = -1;
  double PeakResident = 0;
};

// The processor every child process runs on: the one this process ran on when it started
// its first child, -1 where that is not known. The cores of a shared machine differ in speed
// from minute to minute (the same child took 1.1 us a control on one and 2.0 on another), so
// that the sizes of a series run by children on whichever core was free compared the cores
// more than the sizes; on one core, a series compares its sizes. Only the children are
// pinned: the benchmarks of this process run where the system puts them.
inline int ChildCpu() {
  static const int cpu = sched_getcpu();
  return cpu;
}

// Runs the benchmarks that Filter selects in a new process of this program (its output
// dropped, in the current folder), on ChildCpu, with the variables of Env set in the child
// alone. With SmallPagesOnly the child runs with transparent large pages off (asked for
// before its memory is mapped, and kept across the exec), for a figure with large pages
// against one without in processes alike.
// Args go on the child's command line after the filter.
inline TChildRun RunChild(const std::string& Filter, const std::vector<std::pair<std::string, std::string>>& Env = {},
                          bool SmallPagesOnly = false, const std::vector<std::string>& Args = {}) {
  TChildRun run;
  char path[] = "/tmp/lorm_bench_child_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return run;
  close(fd);
  const std::string resident = std::string(path) + ".resident";
  const std::string filter = "--benchmark_filter=" + Filter;
  const int cpu = ChildCpu();
  // The command line is made before the fork: the child only sets up and executes.
  std::vector<char*> argv{const_cast<char*>("lorm_bench"), const_cast<char*>(filter.c_str())};
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (cpu >= 0) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(cpu, &one);
      sched_setaffinity(0, sizeof one, &one);
    }
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    if (SmallPagesOnly && prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0) _exit(126);
    setenv(kChildOut, path, 1);
    for (const auto& [name, value] : Env) setenv(name.c_str(), value.c_str(), 1);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid > 0) wait4(pid, &status, 0, &usage);
  std::vector<double> seconds;
  {
    std::ifstream f(path);
    for (double t; f >> t;) seconds.push_back(t);
    std::ifstream r(resident);
    if (!(r >> run.Resident)) run.Resident = -1;
  }
  std::remove(path);
  std::remove(resident.c_str());
  if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  run.Figures = std::move(seconds);
  run.PeakResident = 1024.0 * double(usage.ru_maxrss);
  return run;
}

// The figures of RunChild, empty when the child failed.
inline std::vector<double> RunChildBenchmark(const std::string& Filter,
                                             const std::vector<std::pair<std::string, std::string>>& Env = {}) {
  return RunChild(Filter, Env).Figures;
}

// In a child: the bytes an operation makes resident, its passing peak included (memory it
// takes and gives back was still cleared by the system). Made before the operation, it
// forgets the process's peak so far; Bytes is the peak since then less what was resident
// then. Write gives it to the parent (TChildRun::Resident).
class TResidentMark {
public:
  TResidentMark() {
    std::ofstream("/proc/self/clear_refs") << "5";
    FStart = StatusKb("VmRSS:");
  }
  double Bytes() const { return 1024.0 * (StatusKb("VmHWM:") - FStart); }
  void Write() const {
    if (const char* out = std::getenv(kChildOut)) std::ofstream(std::string(out) + ".resident") << Bytes() << '\n';
  }

private:
  static double StatusKb(const std::string& Field) {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
      if (line.compare(0, Field.size(), Field) == 0) return std::atof(line.c_str() + Field.size());
    return 0;
  }
  double FStart = 0;
};

// The CPU time of the calling thread: the page faults of the memory it takes are in it, the
// waits of a loaded machine are not.
inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}
inline double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The file a child benchmark writes its figures to; null in an ordinary run, where the
// child measures nothing and its label says which benchmark runs it.
inline const char* ChildOut(benchmark::State& State, const char* Parent) {
  const char* out = std::getenv(kChildOut);
  if (!out) {
    for (auto _ : State) {
    }
    State.SetLabel(std::string("measures nothing here: ") + Parent + " runs it in a process of its own");
  }
  return out;
}

// The child side of a benchmark whose sizes each run in a process of their own (see
// RunPerOpChild): TimePerOp runs Op once, then in 5 blocks that together take about
// MinSeconds of the thread's CPU time (at least 3 Ops a block), and gives the CPU seconds and
// the wall seconds of one Op (the median over the blocks: a stall of the shared machine falls
// on one block) and the number of Ops a block. The clock is read around each block, not
// around each Op, so that short Ops do not carry the cost of reading it; where Untimed is
// given (the freeing of what Op made, or the making of what Op frees), it runs after every Op
// and the clock is read around each Op, and a block holds no more Ops than take about
// kBlockSeconds with their Untimed work (still at least 3): making a shown form can take a
// hundred times as long as freeing it, and timing 0.25 s of freeing then took minutes of
// making in every child. With LORM_BENCH_CHILD_OPS set, every block runs that many Ops: two counts under
// callgrind give the instructions of one Op (their difference over 5 times the difference
// of the counts). WritePerOp writes the figures to the child's file, one a line.
struct TPerOp {
  double Cpu = 0, Wall = 0;
  long Count = 0;
};

struct TNothingUntimed {
  void operator()() const {}
};

template <class Op, class After = TNothingUntimed>
TPerOp TimePerOp(benchmark::State& State, Op&& Run, After&& Untimed = After{}, double MinSeconds = 0.25) {
  constexpr bool kEachOp = !std::is_same_v<std::decay_t<After>, TNothingUntimed>;
  constexpr int kBlocks = 5;
  constexpr double kBlockSeconds = 0.5;
  std::vector<double> cpu, wall;
  long count = 0;
  for (auto _ : State) {
    const double first = ThreadSeconds();
    Run();
    const double once = ThreadSeconds() - first;
    Untimed();
    const double withUntimed = ThreadSeconds() - first;
    const char* fixed = std::getenv("LORM_BENCH_CHILD_OPS");
    count = long(MinSeconds / kBlocks / std::max(once, 1e-7));
    if constexpr (kEachOp) count = std::min(count, long(kBlockSeconds / std::max(withUntimed, 1e-7)));
    count = fixed ? std::max(1L, std::atol(fixed)) : std::max(3L, count);
    cpu.clear();
    wall.clear();
    for (int block = 0; block < kBlocks; ++block) {
      double c = 0, w = 0;
      if constexpr (kEachOp) {
        for (long i = 0; i < count; ++i) {
          const double c0 = ThreadSeconds(), w0 = WallSeconds();
          Run();
          c += ThreadSeconds() - c0;
          w += WallSeconds() - w0;
          Untimed();
        }
      } else {
        const double c0 = ThreadSeconds(), w0 = WallSeconds();
        for (long i = 0; i < count; ++i) Run();
        c = ThreadSeconds() - c0;
        w = WallSeconds() - w0;
      }
      cpu.push_back(c / double(count));
      wall.push_back(w / double(count));
    }
  }
  if (cpu.empty()) return {};
  std::sort(cpu.begin(), cpu.end());
  std::sort(wall.begin(), wall.end());
  return {cpu[kBlocks / 2], wall[kBlocks / 2], count};
}

// TimePerOp of freeing what Make makes (a form, say), with After run inside the timing
// (the pump of the paints the freeing causes); the next one is made untimed.
template <class TMake, class TAfter = TNothingUntimed>
TPerOp TimeFreeing(benchmark::State& State, TMake Make, TAfter After = TAfter{}) {
  auto* made = Make();
  const TPerOp t = TimePerOp(
      State,
      [&] {
        delete made;
        made = nullptr;
        After();
      },
      [&] { made = Make(); });
  delete made;
  return t;
}

inline void WritePerOp(const char* Out, const TPerOp& T) {
  std::ofstream(Out) << T.Cpu << '\n' << T.Wall << '\n' << T.Count << '\n';
}

// The parent side: one size of a size series measured in a new process of this program, so
// that its cost per item does not depend on what ran before it in this one (the heap the
// benchmarks before it left, the caches they filled). Every iteration runs the benchmark
// that Filter selects (it writes the figures of TimePerOp with WritePerOp) in a child; the iteration's time is the
// child's CPU seconds of one operation (register the benchmark with UseManualTime and
// Iterations(1)), and ItemsPerOp items are counted for it, so that items_per_second and the
// ratios taken from it read as those of a benchmark run in this process. wall_us_per_op
// gives the child's wall time of one operation.
inline void RunPerOpChild(benchmark::State& State, const std::string& Filter, std::int64_t ItemsPerOp) {
  double wall = 0;
  for (auto _ : State) {
    const std::vector<double> t = RunChildBenchmark(Filter);
    if (t.size() < 2 || t[0] <= 0) {
      State.SkipWithError("the child failed");
      break;
    }
    State.SetIterationTime(t[0]);
    wall += t[1];
  }
  if (State.error_occurred()) return;
  State.SetItemsProcessed(std::int64_t(State.iterations()) * ItemsPerOp);
  State.counters["wall_us_per_op"] = 1e6 * wall / double(State.iterations());
}

// The filter that selects the child benchmark Child at Size alone.
inline std::string SizeFilter(const std::string& Child, std::int64_t Size) {
  return Numbered(("^" + Child + "/").c_str(), Size) + "/iterations:1$";
}

// One size of a series in a process of its own: the child benchmark Child at this benchmark's
// size (its first argument), ItemsPerOp items an operation.
inline void RunSizeInChild(benchmark::State& State, const std::string& Child, std::int64_t ItemsPerOp) {
  RunPerOpChild(State, SizeFilter(Child, State.range(0)), ItemsPerOp);
}

// The median of V (the mean of the middle two for an even count); 0 for none.
inline double Median(std::vector<double> V) {
  if (V.empty()) return 0;
  std::sort(V.begin(), V.end());
  const size_t n = V.size();
  return n % 2 ? V[n / 2] : (V[n / 2 - 1] + V[n / 2]) / 2;
}

// Pairs rounds of one child of each of Filters[0] and Filters[1] (RunChildBenchmark), the
// order turning from round to round, so that a spell of the shared machine, in which every
// process runs some seconds slower, falls on both sides of a round or on few children: the
// figures each child wrote (see WritePerOp), by side, in the order they ran. False, the
// benchmark skipped, when a child failed.
inline bool RunInTurns(benchmark::State& State, const std::string (&Filters)[2], int Pairs,
                       std::vector<std::vector<double>> (&Runs)[2]) {
  for (int pair = 0; pair < Pairs; ++pair)
    for (int k = 0; k < 2; ++k) {
      const int side = (k + pair) % 2;
      std::vector<double> t = RunChildBenchmark(Filters[side]);
      if (t.size() < 2 || t[0] <= 0) {
        State.SkipWithError("a child failed");
        return false;
      }
      Runs[side].push_back(std::move(t));
    }
  return true;
}

inline std::vector<double> Column(const std::vector<std::vector<double>>& Runs, size_t Index) {
  std::vector<double> v;
  for (const auto& r : Runs) v.push_back(r[Index]);
  return v;
}

// One size of a series in a process of its own, its cost per item taken as the slope from a
// quarter of its size: the child benchmark Child at this benchmark's size n (its first
// argument) in turns with Child at n / 4, Pairs rounds (RunInTurns). The iteration's time is
// the median over the rounds of the CPU seconds of one operation at n less those at n / 4 in
// the same round (a spell of the machine mostly falls on both or on neither), with the 3n / 4
// items between counted for it: items_per_second, and the ratios bench/ratios.py takes from it
// against the smallest size, are then the cost of one more item at each size. What a form
// costs once (its own making or freeing, and what comes with its first item) drops out, where
// in the smallest size's own figure it would hide a cost per item that grows with the items.
// The smallest size's slope, the least of its series, is the most moved by the machine: the
// series give it five rounds. quarter_us_per_op gives the median CPU time at n / 4, wall_us_per_op the wall time at n.
inline void RunSizeSlopeInChild(benchmark::State& State, const std::string& Child, int Pairs = 3) {
  const std::int64_t n = State.range(0), quarter = n / 4;
  const std::string filters[2] = {SizeFilter(Child, n), SizeFilter(Child, quarter)};
  std::vector<std::vector<double>> runs[2];
  for (auto _ : State) {
    if (!RunInTurns(State, filters, Pairs, runs)) return;
    std::vector<double> slopes;
    for (size_t i = 0; i < runs[0].size(); ++i) slopes.push_back(runs[0][i][0] - runs[1][i][0]);
    const double slope = Median(slopes);
    if (slope <= 0) {
      State.SkipWithError("the larger size took no longer than its quarter");
      return;
    }
    State.SetIterationTime(slope);
  }
  State.SetItemsProcessed(std::int64_t(State.iterations()) * (n - quarter));
  State.counters["quarter_us_per_op"] = 1e6 * Median(Column(runs[1], 0));
  State.counters["wall_us_per_op"] = 1e6 * Median(Column(runs[0], 1));
}

// One size of a series in a process of its own, in turns with the series' size BaseSize
// (Pairs rounds, RunInTurns): the iteration's time is this size's median CPU seconds of one
// operation, with ItemsPerOp items counted; the counter Counter is the median over the rounds
// of this size's cost per item against BaseSize's in the same round, BaseItemsPerOp items an
// operation there.
inline void RunSizeInTurnsAgainstInChild(benchmark::State& State, const std::string& Child, std::int64_t ItemsPerOp,
                                         std::int64_t BaseSize, std::int64_t BaseItemsPerOp, const std::string& Counter,
                                         int Pairs = 3) {
  const std::string filters[2] = {SizeFilter(Child, State.range(0)), SizeFilter(Child, BaseSize)};
  std::vector<std::vector<double>> runs[2];
  for (auto _ : State) {
    if (!RunInTurns(State, filters, Pairs, runs)) return;
    State.SetIterationTime(Median(Column(runs[0], 0)));
  }
  if (State.error_occurred()) return;
  std::vector<double> ratios;
  for (size_t i = 0; i < runs[0].size(); ++i)
    ratios.push_back(runs[0][i][0] / double(ItemsPerOp) / (runs[1][i][0] / double(BaseItemsPerOp)));
  State.SetItemsProcessed(std::int64_t(State.iterations()) * ItemsPerOp);
  State.counters[Counter] = Median(ratios);
  State.counters["wall_us_per_op"] = 1e6 * Median(Column(runs[0], 1));
}

// The same where an operation at a size handles that many items: the counter is
// per_item_ratio_to_<BaseSize>.
inline void RunSizeInTurnsInChild(benchmark::State& State, const std::string& Child, std::int64_t ItemsPerOp,
                                  std::int64_t BaseSize, int Pairs = 3) {
  RunSizeInTurnsAgainstInChild(State, Child, ItemsPerOp, BaseSize, BaseSize, Numbered("per_item_ratio_to_", BaseSize),
                               Pairs);
}

// How a parent of RunPerOpChild, RunSizeInChild, RunSizeSlopeInChild,
// RunSizeInTurnsInChild or RunSizeInTurnsAgainstInChild is registered: one iteration, timed by the child.
inline void InChildProcesses(benchmark::internal::Benchmark* B) { B->Iterations(1)->UseManualTime(); }

// A work and its baselines that each take fresh memory, each measured in processes of their
// own: Child + "/0/" runs the work, Child + "/k/" baseline k (1 .. Baselines.size()), and
// each child writes its thread's CPU seconds, its wall seconds, then any figures of its own.
// Every iteration runs Pairs rounds of one child of each side, in turns (the order rotates
// from round to round), so a stall of the shared machine falls on one child only. The
// counters: the median CPU and wall milliseconds of the work (grid_ms, wall_grid_ms) and of
// each baseline (plain<name>_ms, wall_plain<name>_ms, its name from Baselines) and the
// work's ratios to them (time_ratio<name> in CPU time, wall_time_ratio<name>); with more
// than one baseline, time_ratio_best against the fastest of them. Children that write the
// bytes their operation made resident (TResidentMark) give resident_mb (the work's) and
// plain<name>_resident_mb. With SmallPagesToo the work runs once more a round with large
// pages off (grid_small_pages_ms; time_ratio_large_to_small_pages, the work's CPU time with
// large pages against without; resident_mb_small_pages and
// resident_ratio_large_to_small_pages). Last gets each side's last child's figures; false
// (the benchmark skipped) when a child failed.
inline bool CompareInChildren(benchmark::State& State, const std::string& Child, int Pairs,
                              const std::vector<std::pair<std::string, std::string>>& Env,
                              std::vector<std::vector<double>>& Last, const std::vector<std::string>& Baselines = {""},
                              bool SmallPagesToo = false) {
  const size_t named = Baselines.size() + 1, sides = named + (SmallPagesToo ? 1 : 0);
  std::vector<std::vector<double>> cpu(sides), wall(sides), resident(sides);
  Last.assign(named, {});
  size_t round = 0;
  for (auto _ : State)
    for (int pair = 0; pair < Pairs; ++pair, ++round)
      for (size_t k = 0; k < sides; ++k) {
        const size_t side = (k + round) % sides;
        const bool small = side == named;
        TChildRun run = RunChild("^" + Child + "/" + std::to_string(small ? 0 : side) + "/", Env, small);
        if (run.Figures.size() < 2) {
          State.SkipWithError("a child failed");
          return false;
        }
        cpu[side].push_back(run.Figures[0]);
        wall[side].push_back(run.Figures[1]);
        if (run.Resident >= 0) resident[side].push_back(run.Resident);
        if (!small) Last[side] = std::move(run.Figures);
      }
  const auto mb = [&](size_t Side) { return Median(resident[Side]) / double(1 << 20); };
  State.counters["grid_ms"] = 1000 * Median(cpu[0]);
  State.counters["wall_grid_ms"] = 1000 * Median(wall[0]);
  if (!resident[0].empty()) State.counters["resident_mb"] = mb(0);
  double fastest = 0;
  for (size_t k = 1; k < named; ++k) {
    const std::string& name = Baselines[k - 1];
    State.counters["plain" + name + "_ms"] = 1000 * Median(cpu[k]);
    State.counters["wall_plain" + name + "_ms"] = 1000 * Median(wall[k]);
    State.counters["time_ratio" + name] = Median(cpu[0]) / Median(cpu[k]);
    State.counters["wall_time_ratio" + name] = Median(wall[0]) / Median(wall[k]);
    if (!resident[k].empty()) State.counters["plain" + name + "_resident_mb"] = mb(k);
    if (k == 1 || Median(cpu[k]) < fastest) fastest = Median(cpu[k]);
  }
  if (named > 2) State.counters["time_ratio_best"] = Median(cpu[0]) / fastest;
  if (SmallPagesToo) {
    State.counters["grid_small_pages_ms"] = 1000 * Median(cpu[named]);
    State.counters["time_ratio_large_to_small_pages"] = Median(cpu[0]) / Median(cpu[named]);
    if (!resident[named].empty() && !resident[0].empty()) {
      State.counters["resident_mb_small_pages"] = mb(named);
      State.counters["resident_ratio_large_to_small_pages"] = mb(0) / mb(named);
    }
  }
  return true;
}
}  // namespace bench
