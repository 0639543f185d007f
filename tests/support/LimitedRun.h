#pragma once
// Test support for readers handed hostile files: the most heap a block holds at once,
// counted through the sanitizer's allocation hooks, and a limited child (LimitedChild.h)
// that holds a block to a wall-clock limit and a heap ceiling, so that a reader that would
// take minutes or gigabytes fails its test instead of the test run.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "tests/support/LimitedChild.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORM_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LORM_TEST_ASAN 1
#endif
#ifdef LORM_TEST_ASAN
// The sanitizer runtime's allocation hooks (declared here: not every compiler ships the header).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                              void (*Free)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace heap_counting {
inline std::atomic<long long> gLive{0}, gPeak{0};
// In a limited child: the heap beyond which it leaves at once (0: none).
inline long long gCeiling = 0;
constexpr int kOverCeiling = 97;
#ifdef LORM_TEST_ASAN
inline void CountMalloc(const volatile void*, size_t n) {
  const long long now = gLive += static_cast<long long>(n);
  long long peak = gPeak;
  while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
  }
  if (gCeiling > 0 && now > gCeiling) ::_exit(kOverCeiling);
}
inline void CountFree(const volatile void* p) {
  if (p) gLive -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}
inline bool InstallHooks() {
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountMalloc, CountFree) != 0;
  return installed;
}
#else
inline bool InstallHooks() { return false; }
#endif
}  // namespace heap_counting

// The most heap held at once while Run runs, beyond what was held before; -1 where the
// allocation hooks are missing (builds without the address sanitizer).
inline long long PeakHeapGrowth(const std::function<void()>& Run) {
  using namespace heap_counting;
  if (!InstallHooks()) {
    Run();
    return -1;
  }
  gLive = 0;
  gPeak = 0;
  Run();
  return gPeak;
}

// What became of a block run in a limited child.
struct TLimitedRun {
  bool Finished = false;    // it returned within both limits
  int Code = -1;            // what it returned
  long long PeakHeap = -1;  // the most heap it held at once (-1: not counted)
  std::string Why;          // how it ended otherwise
};

// Runs Work in a child process (RunLimitedChild) that may take Seconds of wall-clock time
// and HeapBytes of heap: counted through the allocation hooks under the sanitizer, where the
// child leaves as soon as it holds more, else an address-space limit above what the process
// holds at the fork. Work's result is the child's code.
inline TLimitedRun RunLimited(const std::function<int()>& Work, unsigned Seconds, long long HeapBytes) {
  using namespace heap_counting;
  const bool counted = InstallHooks();
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {false, -1, -1, "no pipe"};
  std::fflush(nullptr);
  TChildLimits limits;
  limits.Seconds = Seconds;
  // Counted, the hooks hold the heap to its ceiling and the resident size is not checked.
  limits.MemoryMb = counted ? (std::int64_t{1} << 40) : std::max<std::int64_t>(1, HeapBytes >> 20);
  const TChildResult child = RunLimitedChild(limits, [&]() -> int {
    ::close(pipeFds[0]);
    if (counted) {
      gLive = 0;
      gPeak = 0;
      gCeiling = HeapBytes;
    }
    int code = 0;
    try {
      code = Work();
    } catch (...) {
      code = 98;
    }
    const long long peak = counted ? gPeak.load() : -1;
    if (::write(pipeFds[1], &peak, sizeof peak) != sizeof peak) code = 96;
    return code;
  });
  ::close(pipeFds[1]);
  TLimitedRun run;
  long long peak = -1;
  if (::read(pipeFds[0], &peak, sizeof peak) == sizeof peak) run.PeakHeap = peak;
  ::close(pipeFds[0]);
  if (!child.Exited) {
    run.Why = child.Signal == SIGALRM || child.Signal == SIGXCPU ? "took longer than " + std::to_string(Seconds) + " s"
                                                                  : "killed by signal " + std::to_string(child.Signal);
  } else if (child.Code == kOverCeiling) {
    run.Why = "took more than " + std::to_string(HeapBytes >> 20) + " MiB of heap";
  } else if (child.Code == 98) {
    run.Why = "raised an unexpected exception";
  } else {
    run.Finished = true;
    run.Code = child.Code;
  }
  return run;
}
