// Memory of the grid's XML load: the peak the process grows by while it reads a file, less
// what the grid keeps for its cells afterwards, for files of 1, 10 and 100 MB in two shapes:
// records without cells (the grid keeps two), where the figure stays flat in megabytes, and
// a grid's own file (every field a cell), where it stays flat against the cells' bytes:
// the reader keeps what the cells need, never the file nor a tree of it. Each load runs in a child process of its own, whose
// peak resident size starts at the load.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {
// A field of /proc/self/status in bytes (its value is in kB).
long long StatusBytes(const char* Field) {
  std::ifstream f("/proc/self/status");
  std::string line;
  const std::string key = std::string(Field) + ":";
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size())) * 1024;
  return -1;
}

// The heap in use, the blocks malloc maps on their own included.
double HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks) + static_cast<double>(m.hblkhd);
}

enum TShape { shGridFile, shEmptyRecords };

void WriteXml(const std::string& Path, TShape Shape, long long Bytes) {
  std::ofstream out(Path, std::ios::binary);
  std::string block = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<list>\r\n<rec>\r\n<FIELD0>kept</FIELD0>\r\n<FIELD1>1</FIELD1>\r\n</rec>\r\n";
  long long written = 0;
  for (long long r = 0; written < Bytes; ++r) {
    if (Shape == shGridFile) {
      block += "<rec>\r\n";
      for (int c = 0; c < 10; ++c)
        block += "<FIELD" + std::to_string(c) + ">" + (c % 2 ? std::to_string(r * 10 + c) : "cell " + std::to_string(r)) + "</FIELD" +
                 std::to_string(c) + ">\r\n";
      block += "</rec>\r\n";
    } else {
      block += "<rec/>\r\n";
    }
    if (block.size() > (1u << 16)) {
      out << block;
      written += static_cast<long long>(block.size());
      block.clear();
    }
  }
  out << block << "</list>\r\n";
}

struct TFigures {
  double PeakOverCells = -1, Cells = -1, Seconds = -1;
};

// Loads the file in a child process: the growth of its peak resident size over the load,
// less the heap the grid holds after it.
TFigures LoadInChild(const std::string& Path) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    TFigures f;
    {
      THeadlessScope scope;
      TForm form(nullptr);
      TDavEvadurAvuz& grid = *new TDavEvadurAvuz(&form);
      grid.SetParent(&form);
      grid.SetFixedRows(0);
      grid.SetFixedCols(0);
      ::malloc_trim(0);
      // The peak resident size starts again here.
      std::ofstream("/proc/self/clear_refs") << "5";
      const long long rss = StatusBytes("VmRSS");
      const double heap = HeapInUse();
      const auto t0 = std::chrono::steady_clock::now();
      grid.LoadFromXML(Path);
      f.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      f.Cells = HeapInUse() - heap;
      f.PeakOverCells = static_cast<double>(StatusBytes("VmHWM") - rss) - f.Cells;
      if (grid.GetCellEx(0, 0) != "kept") f = {};
    }
    const ssize_t n = ::write(pipeFds[1], &f, sizeof f);
    ::_exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  TFigures f;
  if (pid < 0 || ::read(pipeFds[0], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) f = {};
  ::close(pipeFds[0]);
  int status = 0;
  if (pid > 0) ::waitpid(pid, &status, 0);
  return f;
}

void BM_XmlLoadMemory(benchmark::State& State) {
  const auto shape = static_cast<TShape>(State.range(0));
  const long long megabytes = State.range(1);
  const std::string path =
      (std::filesystem::temp_directory_path() / ("lorm-xml-memory-bench-" + std::to_string(::getpid()) + ".xml")).string();
  WriteXml(path, shape, megabytes << 20);
  TFigures f;
  for (auto _ : State) f = LoadInChild(path);
  std::remove(path.c_str());
  if (f.Seconds < 0) {
    State.SkipWithError("the child did not load the file");
    return;
  }
  State.counters["file_MB"] = static_cast<double>(megabytes);
  State.counters["cells_MB"] = f.Cells / (1 << 20);
  State.counters["peak_over_cells_MB"] = f.PeakOverCells / (1 << 20);
  // What the load needs beyond the cells, for each byte of them: flat where the cells grow.
  State.counters["over_cells_ratio"] = f.Cells > (1 << 20) ? f.PeakOverCells / f.Cells : 0;
  State.counters["load_s"] = f.Seconds;
}
BENCHMARK(BM_XmlLoadMemory)
    ->ArgNames({"empty_records", "MB"})
    ->ArgsProduct({{shGridFile, shEmptyRecords}, {1, 10, 100}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
}  // namespace
