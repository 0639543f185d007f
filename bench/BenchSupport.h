#pragma once
// Shared pieces of the benchmarks: a 32-bit memory DC over a DIB section.
//
// Every measured operation has a baseline registered next to it (its name with
// "_Baseline", or the same benchmark at another size); bench/ratios.py turns a run
// with interleaved repetitions into the ratio table:
//   lorm_bench --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//     --benchmark_format=json > run.json && python3 bench/ratios.py run.json
// (one command line)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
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

// A benchmark that must measure a process's first use of something (new memory, a first
// start) runs a child benchmark in a new process of this program: the child finds the
// file to write its seconds to (one a line) in this variable, and measures nothing when it
// is not set (an ordinary run of every benchmark).
inline constexpr const char* kChildOut = "LORM_BENCH_CHILD_OUT";

// Runs the benchmarks that Filter selects in a new process of this program (its output
// dropped, in the current folder); the seconds the child wrote, empty when it failed.
inline std::vector<double> RunChildBenchmark(const std::string& Filter) {
  char path[] = "/tmp/lorm_bench_child_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  const std::string filter = "--benchmark_filter=" + Filter;
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    setenv(kChildOut, path, 1);
    execl("/proc/self/exe", "lorm_bench", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  std::vector<double> seconds;
  std::ifstream f(path);
  for (double t; f >> t;) seconds.push_back(t);
  std::remove(path);
  if (pid <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return seconds;
}
}  // namespace bench
