#pragma once
// Test support for hostile cases that must not take the test run down with them: the work
// runs in a forked child process under a time limit (a CPU limit and a wall-clock alarm),
// a memory limit and, when asked, a file-size limit with SIGXFSZ left at its default
// action, as under a shell's "ulimit -f" (a writer that does not ignore the signal is then
// killed by it, which the result shows). The child can also drop to another user, for
// cases root would pass through (a read-only file, a folder without write access).
//
// The child ends with _exit: no destructors, no leak check, no test framework output. Its
// work answers an exit code (0 for success); an exception escaping the work exits with 125.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <grp.h>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define LORM_CHILD_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORM_CHILD_UNDER_ASAN 1
#endif
#endif

struct TChildLimits {
  unsigned Seconds = 20;          // CPU and wall-clock time
  std::int64_t MemoryMb = 512;    // growth of the resident memory over the parent's
  rlim_t FileSize = RLIM_INFINITY;  // RLIMIT_FSIZE; SIGXFSZ at its default action
  bool IgnoreFileSizeSignal = false;  // as a full disk: writes past the limit fail with EFBIG
  uid_t User = static_cast<uid_t>(-1);  // run as this user and its own group (root only)
};

struct TChildResult {
  bool Exited = false;
  int Code = -1;       // the work's answer when Exited
  int Signal = 0;      // the signal that ended the child, else 0
  std::int64_t PeakGrowthMb = 0;
  std::int64_t MemoryMb = 0;
  // Ended on its own with code 0 and within its memory.
  bool Ok() const { return Exited && Code == 0 && PeakGrowthMb <= MemoryMb; }
  std::string Describe() const {
    if (!Exited) return "killed by signal " + std::to_string(Signal) + (Signal == SIGXFSZ ? " (SIGXFSZ)" : "") +
                        (Signal == SIGALRM || Signal == SIGXCPU ? " (time limit)" : "");
    return "exit code " + std::to_string(Code) + ", " + std::to_string(PeakGrowthMb) + " MiB grown of " +
           std::to_string(MemoryMb) + " allowed";
  }
};

inline TChildResult RunLimitedChild(const TChildLimits& Limits, const std::function<int()>& Work) {
  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  TChildResult result;
  result.MemoryMb = Limits.MemoryMb;
  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    rlimit cpu{Limits.Seconds, Limits.Seconds + 1};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::signal(SIGALRM, SIG_DFL);
    ::alarm(Limits.Seconds);
#ifndef LORM_CHILD_UNDER_ASAN
    // The sanitizer reserves terabytes of address space up front; there the growth of the
    // resident memory is checked after the child ends instead.
    rlimit memory{};
    ::getrlimit(RLIMIT_AS, &memory);
    const rlim_t bytes = static_cast<rlim_t>(self.ru_maxrss / 1024 + Limits.MemoryMb + 256) << 20;
    if (memory.rlim_max == RLIM_INFINITY || memory.rlim_max > bytes) memory.rlim_cur = bytes;
    ::setrlimit(RLIMIT_AS, &memory);
#endif
    ::signal(SIGXFSZ, Limits.IgnoreFileSizeSignal ? SIG_IGN : SIG_DFL);
    if (Limits.FileSize != RLIM_INFINITY) {
      rlimit size{};
      ::getrlimit(RLIMIT_FSIZE, &size);
      size.rlim_cur = Limits.FileSize;
      if (::setrlimit(RLIMIT_FSIZE, &size) != 0) ::_exit(124);
    }
    if (Limits.User != static_cast<uid_t>(-1) &&
        (::setgroups(0, nullptr) != 0 || ::setgid(Limits.User) != 0 || ::setuid(Limits.User) != 0))
      ::_exit(123);
    int code = 125;
    try {
      code = Work();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  rusage used{};
  while (::wait4(child, &status, 0, &used) < 0 && errno == EINTR) {
  }
  result.Exited = WIFEXITED(status);
  result.Code = result.Exited ? WEXITSTATUS(status) : -1;
  result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.PeakGrowthMb = (used.ru_maxrss - self.ru_maxrss) / 1024;
  return result;
}

// A user other than root to drop to: "nobody" on Debian.
inline constexpr uid_t OtherUser = 65534;
