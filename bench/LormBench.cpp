// The lorm program: start-up of the main window to its first paint and its closing, against
// a plain form shown and closed; and a 10,000-record gas database loaded (with both grids
// refreshed) and saved, against reading and writing the same bytes raw; and the program as
// a whole process (its binary started under an Xvfb of the benchmark's own, closing after
// its first paint) with databases of 100 and 10,000 records.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/Unitabout.h"
#include "app/Unitconverting.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/MessageService.h"
#include "platform/vcl/Forms.h"

namespace {

// A folder of its own holding a .cnv file of `count` records; removed when done.
class TBaseFolder {
public:
  // `tag` tells apart folders that live at the same time.
  explicit TBaseFolder(int count, const std::string& tag = "") {
    FOld = std::filesystem::current_path();
    FDir = std::filesystem::temp_directory_path() / ("lorm_bench_" + std::to_string(::getpid()) + tag);
    std::filesystem::create_directories(FDir);
    std::filesystem::current_path(FDir);
    std::ofstream out("converting.cnv", std::ios::binary);
    const int32_t n = count;
    out.write(reinterpret_cast<const char*>(&n), 4);
    for (int i = 0; i < count; ++i) {
      TMyRecord r;
      r.SetFields(bench::Numbered("Газ ", i), bench::Numbered("F", i % 100), 0.5f + i % 7, 1.0f + i % 5,
                  20.0f + i % 11, 10.0f + i % 13);
      unsigned char image[TMyRecord::ImageSize];
      r.ToImage(image);
      out.write(reinterpret_cast<const char*>(image), sizeof image);
    }
  }
  ~TBaseFolder() {
    std::filesystem::current_path(FOld);
    std::filesystem::remove_all(FDir);
  }
  const std::filesystem::path& Dir() const { return FDir; }

private:
  std::filesystem::path FOld, FDir;
};

void CloseAll() {
  Application->Restart();
  Form1 = nullptr;
  FormAbout = nullptr;
  GasRecords().clear();
}

// With a database of state.range(0) records (the first refresh of the grids fills them).
void BM_LormStartToFirstPaintAndClose(benchmark::State& state) {
  TBaseFolder folder(int(state.range(0)));
  TMessageBoxRecorder boxes;
  for (auto _ : state) {
    THeadlessScope scope;
    Application->CreateForm(Form1);
    Application->CreateForm(FormAbout);
    Form1->Show();
    scope.Backend().Pump();  // the first paint
    Form1->Close();          // saves the database
    CloseAll();
  }
}
BENCHMARK(BM_LormStartToFirstPaintAndClose)->Arg(5)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// A plain form of the main window's size, shown, painted and closed.
void BM_LormStartToFirstPaintAndClose_Baseline(benchmark::State& state) {
  for (auto _ : state) {
    THeadlessScope scope;
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(690, 321, 619, 441);
    form->Show();
    scope.Backend().Pump();
    form->Close();
    Application->Restart();
  }
}
BENCHMARK(BM_LormStartToFirstPaintAndClose_Baseline)->Unit(benchmark::kMillisecond);

void BM_LormLoadRefreshSave10000(benchmark::State& state) {
  TBaseFolder folder(10000);
  TMessageBoxRecorder boxes;
  THeadlessScope scope;
  Application->CreateForm(Form1);
  Form1->Show();
  scope.Backend().Pump();
  for (auto _ : state) {
    GasRecords().clear();
    Form1->LoadGasBase("converting.cnv");  // reads and refreshes both grids
    Form1->SaveGasBase("copy.cnv");
    scope.Backend().Pump();  // the grids repaint
  }
  if (GasRecords().size() != 10000) state.SkipWithError("the base did not load whole");
  CloseAll();
}
BENCHMARK(BM_LormLoadRefreshSave10000)->Unit(benchmark::kMillisecond);

// The same bytes read and written with no records, grids or checks.
void BM_LormLoadRefreshSave10000_Baseline(benchmark::State& state) {
  TBaseFolder folder(10000);
  for (auto _ : state) {
    std::ifstream in("converting.cnv", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream out("copy.cnv", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_LormLoadRefreshSave10000_Baseline)->Unit(benchmark::kMillisecond);

// A database of 1,000,000 records: the program in process started to its first paint and
// closed (which saves the database), against a plain C++ loop reading the same file record
// by record and writing it back the way the program saves (a temporary, synced, renamed
// over the file).
//
// A start is a process's first use of its memory, and the heap a process already holds
// decides much of both times (the loop took 190 ms after the other benchmarks and 510 ms
// in a new process): so each side runs in a new process of its own
// (BM_LormMillionStartAndCloseChild/kind, 0 the program, 1 the loop), the two taking turns
// in the order of each repetition, and each child first does its one-time work (fonts, the
// forms' classes) on a base of 100 records, then measures the large one in wall time and
// in the CPU time of the process.
//   lorm_bench --benchmark_filter=BM_LormMillionStartAndClose/ --benchmark_repetitions=5
constexpr int kMillionRecords = 1000000;

// The CPU seconds of every thread of this process.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The program started on the current folder's base, painted once and closed; false when the
// base did not load whole.
bool StartPaintAndClose(size_t Records) {
  THeadlessScope scope;
  Application->CreateForm(Form1);
  Application->CreateForm(FormAbout);
  Form1->Show();
  scope.Backend().Pump();  // the first paint
  const bool whole = GasRecords().size() == Records;
  Form1->Close();  // saves the database
  CloseAll();
  return whole;
}

// The current folder's base read record by record and written back through a synced
// temporary renamed over plain.cnv; the records read.
size_t PlainReadAndWrite() {
  std::vector<TMyRecord> records;
  std::ifstream in("converting.cnv", std::ios::binary);
  int32_t n = 0;
  in.read(reinterpret_cast<char*>(&n), 4);
  unsigned char image[TMyRecord::ImageSize];
  for (int i = 0; i < n && in.read(reinterpret_cast<char*>(image), sizeof image); ++i)
    records.push_back(TMyRecord::FromImage(image));
  {
    std::ofstream out("plain.tmp", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&n), 4);
    for (const TMyRecord& r : records) {
      r.ToImage(image);
      out.write(reinterpret_cast<const char*>(image), sizeof image);
    }
  }
  const int fd = open("plain.tmp", O_WRONLY);
  fsync(fd);
  close(fd);
  std::filesystem::rename("plain.tmp", "plain.cnv");
  return records.size();
}

void BM_LormMillionStartAndCloseChild(benchmark::State& state) {
  const char* out = std::getenv(bench::kChildOut);
  if (!out) {
    for (auto _ : state) {
    }
    state.SetLabel("measures nothing here: BM_LormMillionStartAndClose runs it in a process of its own");
    return;
  }
  const bool program = state.range(0) == 0;
  TMessageBoxRecorder boxes;
  {
    TBaseFolder warm(100);
    if (program ? !StartPaintAndClose(100) : PlainReadAndWrite() != 100) state.SkipWithError("the small base failed");
  }
  double seconds = 0, cpu = 0;
  for (auto _ : state) {
    const bench::TResidentMark resident;
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = ProcessSeconds();
    const bool whole = program ? StartPaintAndClose(kMillionRecords) : PlainReadAndWrite() == kMillionRecords;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    cpu = ProcessSeconds() - c0;
    resident.Write();
    if (!whole) state.SkipWithError("the base did not load whole");
  }
  if (!state.error_occurred()) std::ofstream(out) << seconds << '\n' << cpu << '\n';
}
BENCHMARK(BM_LormMillionStartAndCloseChild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LormMillionStartAndClose(benchmark::State& state) {
  TBaseFolder folder(kMillionRecords);  // the children start in this folder
  static int round = 0;
  double program = 0, plain = 0, programCpu = 0, plainCpu = 0;
  // The program once more with large pages off for its process: its CPU time and the memory
  // it made resident, with large pages against without.
  double smallCpu = 0, resident = 0, smallResident = 0;
  for (auto _ : state) {
    // The sides in turns: 0 the program, 1 the loop, 2 the program on small pages; the first
    // moves on each repetition.
    const int first = round++ % 3;
    for (int k = 0; k < 3; ++k) {
      const int side = (first + k) % 3;
      const bench::TChildRun child = bench::RunChild(
          std::string("^BM_LormMillionStartAndCloseChild/") + (side == 1 ? "1" : "0") + "/", {}, side == 2);
      const std::vector<double>& t = child.Figures;
      if (t.size() != 2) {
        state.SkipWithError("a child failed");
        return;
      }
      if (side == 0) program += t[0], programCpu += t[1], resident += std::max(child.Resident, 0.0);
      else if (side == 1) plain += t[0], plainCpu += t[1];
      else smallCpu += t[1], smallResident += std::max(child.Resident, 0.0);
    }
  }
  state.counters["program_ms"] = 1000 * program / double(state.iterations());
  state.counters["plain_ms"] = 1000 * plain / double(state.iterations());
  state.counters["time_ratio"] = program / plain;
  // The process's CPU time (its page faults included): on a loaded machine the wall time
  // is mostly waiting.
  state.counters["cpu_program_ms"] = 1000 * programCpu / double(state.iterations());
  state.counters["cpu_plain_ms"] = 1000 * plainCpu / double(state.iterations());
  state.counters["cpu_time_ratio"] = programCpu / plainCpu;
  state.counters["cpu_program_small_pages_ms"] = 1000 * smallCpu / double(state.iterations());
  state.counters["cpu_time_ratio_large_to_small_pages"] = programCpu / smallCpu;
  state.counters["resident_mb"] = resident / double(state.iterations()) / double(1 << 20);
  state.counters["resident_mb_small_pages"] = smallResident / double(state.iterations()) / double(1 << 20);
  state.counters["resident_ratio_large_to_small_pages"] = resident / smallResident;
}
BENCHMARK(BM_LormMillionStartAndClose)->Unit(benchmark::kMillisecond)->Iterations(1);

// An Xvfb of the benchmark's own, started on first use and stopped at exit; Display() is
// empty when it cannot start.
class TXvfb {
public:
  static TXvfb& Get() {
    static TXvfb x;
    return x;
  }
  const std::string& Display() const { return FDisplay; }
  ~TXvfb() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      waitpid(FPid, nullptr, 0);
    }
  }

private:
  TXvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    FPid = fork();
    if (FPid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x900x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (FPid > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) FDisplay = ":" + number;
  }
  pid_t FPid = -1;
  std::string FDisplay;
};

// Starts the program in the current folder on the Xvfb, closing after its first paint;
// false when it did not end well.
bool RunProgramOnce(const std::string& display) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("LORM_QUIT_AFTER_FIRST_PAINT", "1", 1);
    std::string registry = std::filesystem::current_path() / "registry";
    std::filesystem::create_directories(registry);
    setenv("LORM_REGISTRY_DIR", registry.c_str(), 1);
    execl(LORM_PROGRAM, LORM_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return false;
  // A program that does not close within a minute (a box waiting for an answer) is stopped.
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    usleep(2000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole process with a database of state.range(0) records: start, first paint of the
// main window, close (which saves the database again).
void BM_LormProcessStartAndClose(benchmark::State& state) {
  const std::string& display = TXvfb::Get().Display();
  if (display.empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const int count = int(state.range(0));
  TBaseFolder folder(count);
  const auto size = std::filesystem::file_size("converting.cnv");
  for (auto _ : state)
    if (!RunProgramOnce(display)) {
      state.SkipWithError("the program did not start and close cleanly");
      return;
    }
  if (std::filesystem::file_size("converting.cnv") != size) state.SkipWithError("the database did not come back whole");
  state.counters["records"] = count;
}
BENCHMARK(BM_LormProcessStartAndClose)->Arg(100)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a record adds to the program's process from 100,000 to 1,000,000 records. The per-record
// cost at 100,000 is a small difference (about 70 ms on 300 ms of start) of two runs, so a
// single run of each size, one size after the other, gives a ratio that moves by half with
// any slow spell of the machine. Here the three databases (100, 100,000 and 1,000,000 records)
// run in turns, their order rotated each turn, and the figure is a ratio of medians: the
// median over the turns of a size's time less the same turn's 100-record time, per record
// added, at 1,000,000 against 100,000 (counter ratio_per_record).
void BM_LormProcessStartPerRecord(benchmark::State& state) {
  const std::string& display = TXvfb::Get().Display();
  if (display.empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  constexpr int kCounts[3] = {100, 100000, 1000000};
  TBaseFolder small(kCounts[0], "_small"), middle(kCounts[1], "_middle"), large(kCounts[2], "_large");
  const std::filesystem::path* dirs[3] = {&small.Dir(), &middle.Dir(), &large.Dir()};
  std::uintmax_t sizes[3];
  for (int k = 0; k < 3; ++k) sizes[k] = std::filesystem::file_size(*dirs[k] / "converting.cnv");
  const int turns = int(state.range(0));
  std::vector<double> net[3];
  for (auto _ : state) {
    for (int turn = 0; turn < turns; ++turn) {
      double ms[3] = {};
      for (int step = 0; step < 3; ++step) {
        const int k = (turn + step) % 3;
        std::filesystem::current_path(*dirs[k]);
        const auto start = std::chrono::steady_clock::now();
        if (!RunProgramOnce(display)) {
          state.SkipWithError("the program did not start and close cleanly");
          return;
        }
        ms[k] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      }
      for (int k = 0; k < 3; ++k) net[k].push_back(ms[k] - ms[0]);
      state.counters["ms_100"] += ms[0] / turns;
    }
  }
  for (int k = 0; k < 3; ++k)
    if (std::filesystem::file_size(*dirs[k] / "converting.cnv") != sizes[k])
      state.SkipWithError("the database did not come back whole");
  const double perMiddle = bench::Median(net[1]) / (kCounts[1] - kCounts[0]);
  const double perLarge = bench::Median(net[2]) / (kCounts[2] - kCounts[0]);
  state.counters["us_per_record_100000"] = 1000 * perMiddle;
  state.counters["us_per_record_1000000"] = 1000 * perLarge;
  state.counters["ratio_per_record"] = perLarge / perMiddle;
}
BENCHMARK(BM_LormProcessStartPerRecord)->Arg(15)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file's read time, the allowance the start with a large database may add.
void BM_LormProcessStartAndClose_FileRead(benchmark::State& state) {
  TBaseFolder folder(int(state.range(0)));
  for (auto _ : state) {
    std::ifstream in("converting.cnv", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_LormProcessStartAndClose_FileRead)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
