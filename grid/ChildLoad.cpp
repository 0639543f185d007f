// A load's library work in a forked child process: the child's set-up and limits, the frames
// it writes, and the parent's side, which gathers them within their bounds and reaps the
// child whatever happens.
#include "grid/ChildLoad.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <utility>

#include "grid/OfficeFormats.h"
#include "platform/win/WinUser.h"

// The address sanitizer reserves terabytes of address space up front for its shadow memory,
// so a child of a sanitized program runs without an address-space limit (the other bounds
// still hold).
#if defined(__SANITIZE_ADDRESS__)
#define LORM_CHILD_LOAD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define LORM_CHILD_LOAD_SANITIZED 1
#endif
#endif

namespace child_load {
namespace {
// A generous CPU limit for the child, beside the parent's deadline: a child the parent can
// no longer end still ends.
constexpr rlim_t kChildCpuSeconds = 600;
// How often the parent, waiting, paints its windows and looks for Esc.
constexpr auto kServeEvery = std::chrono::milliseconds(20);

TWaitScale gWaitScale;
TStandIn gStandIn;

#ifndef LORM_CHILD_LOAD_SANITIZED
// The child's address space may grow over the parent's by this much and four times the
// bytes the parent would take from it.
constexpr std::uint64_t kChildMemorySlack = std::uint64_t(2) << 30;
constexpr std::uint64_t kChildMemoryPerByte = 4;

// The address space this process has mapped now, which a forked child starts with.
std::uint64_t MappedBytes() {
  unsigned long long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

#endif

// The bounds of one load, from the size of the file the child reads.
struct TBounds {
  std::uint64_t Bytes = 0;         // taken from the child
  std::uint64_t AddressSpace = 0;  // of the child; 0 for no limit
  std::chrono::steady_clock::time_point Deadline;
};

std::uint64_t FileSize(const std::string& File) {
  struct stat st {};
  return ::stat(File.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

TBounds BoundsFor(const std::string& File) {
  const std::uint64_t size = FileSize(File);
  TBounds b;
  b.Bytes = MaxLargePackagePartRatio * size + MaxPackageInflatedSlack;
#ifndef LORM_CHILD_LOAD_SANITIZED
  b.AddressSpace = MappedBytes() + kChildMemorySlack + kChildMemoryPerByte * b.Bytes;
#endif
  const auto perMiB = std::chrono::duration<double, std::milli>(gWaitScale.PerMiB) * (static_cast<double>(size) / (1 << 20));
  b.Deadline = std::chrono::steady_clock::now() + gWaitScale.Base +
               std::chrono::duration_cast<std::chrono::milliseconds>(perMiB);
  return b;
}

// The child's whole life: it never returns into the caller's stack and never runs exit
// handlers or destructors of the program it is a copy of.
[[noreturn]] void ChildMain(int Fd, const std::function<void(TFrameWriter&)>& Work, std::uint64_t AddressSpace) noexcept {
  // A crash ends the child quietly (no handler of the program, no core file), and a parent
  // that stopped reading makes the writes fail instead of killing it.
  for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGXCPU}) ::signal(s, SIG_DFL);
  ::signal(SIGPIPE, SIG_IGN);
  // What the program had buffered for its standard output is the program's to write, not
  // the child's too.
  ::__fpurge(stdout);
  rlimit core{0, 0};
  ::setrlimit(RLIMIT_CORE, &core);
  rlimit cpu{};
  if (::getrlimit(RLIMIT_CPU, &cpu) == 0) {
    if (cpu.rlim_max == RLIM_INFINITY || cpu.rlim_max > kChildCpuSeconds) cpu.rlim_cur = kChildCpuSeconds;
    ::setrlimit(RLIMIT_CPU, &cpu);
  }
  // A library that allocates without end fails its allocation instead of taking the
  // machine's memory.
  rlimit memory{};
  if (AddressSpace > 0 && ::getrlimit(RLIMIT_AS, &memory) == 0) {
    const rlim_t wanted = static_cast<rlim_t>(AddressSpace);
    if (memory.rlim_max == RLIM_INFINITY || memory.rlim_max > wanted) memory.rlim_cur = wanted;
    else memory.rlim_cur = memory.rlim_max;
    ::setrlimit(RLIMIT_AS, &memory);
  }
  int code = 1;
  try {
    if (gStandIn) {
      gStandIn(Fd);
      code = 0;
    } else {
      TFrameWriter out(Fd);
      Work(out);
      if (out.Flush()) code = 0;
    }
  } catch (...) {
  }
  std::fflush(stdout);
  ::_exit(code);
}

// Paints the windows that wait for it and takes the keys typed meanwhile (the program is
// busy: they would act on a load half done); true when one of them was Esc.
bool ServeWindowsWhileWaiting() {
  bool escape = false;
  MSG m;
  while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
    if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam == VK_ESCAPE) escape = true;
  // A window whose painting does not validate it must not hold the wait: a few rounds each
  // time.
  for (int i = 0; i < 64 && PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) DispatchMessage(&m);
  return escape;
}

// The child, the read end of its pipe and a descriptor that tells when the child ended:
// whatever happens in the parent, the descriptors are closed and the child reaped. A parent
// that gives up before the end (a bound was passed) kills the child first.
class TChild {
public:
  TChild(pid_t Pid, int Fd) : FPid(Pid), FFd(Fd) {
#ifdef SYS_pidfd_open
    FPidFd = static_cast<int>(::syscall(SYS_pidfd_open, Pid, 0));
#endif
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  ~TChild() {
    CloseRead();
    if (FReaped < 0) {
      ::kill(FPid, SIGKILL);
      while (::waitpid(FPid, &FStatus, 0) < 0 && errno == EINTR) {
      }
    }
    if (FPidFd >= 0) ::close(FPidFd);
  }

  // Gathers what the child writes until it has closed the pipe and ended; false when a
  // bound was passed or the user pressed Esc first.
  bool Gather(std::string& All, const TBounds& Bounds) {
    All.clear();
    char buf[1 << 16];
    auto served = std::chrono::steady_clock::now();
    while (FFd >= 0 || FReaped < 0) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= Bounds.Deadline) return false;
      if (now - served >= kServeEvery) {
        if (ServeWindowsWhileWaiting()) return false;
        served = std::chrono::steady_clock::now();
      }
      pollfd fds[2];
      nfds_t n = 0;
      if (FFd >= 0) fds[n++] = {FFd, POLLIN, 0};
      if (FReaped < 0 && FPidFd >= 0) fds[n++] = {FPidFd, POLLIN, 0};
      // Without a descriptor for its end, a child that closed its pipe is looked at often.
      const auto slice = n == 0 ? std::chrono::milliseconds(2) : kServeEvery;
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(Bounds.Deadline - now);
      const int timeout = static_cast<int>(std::clamp(left, std::chrono::milliseconds(0), slice).count());
      if (::poll(fds, n, timeout) < 0 && errno != EINTR) return false;
      if (FFd >= 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t got = ::read(FFd, buf, sizeof buf);
        if (got > 0) {
          if (static_cast<std::uint64_t>(got) > Bounds.Bytes - All.size()) return false;
          All.append(buf, static_cast<std::size_t>(got));
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
          CloseRead();
        }
      }
      if (FReaped < 0) TryReap();
    }
    return true;
  }

  // Whether the child ended by its own exit with code 0. A child already reaped by someone
  // else (SIGCHLD ignored) leaves the stream to speak for itself.
  bool EndedWell() const {
    if (FReaped == ECHILD) return true;
    return FReaped == 0 && WIFEXITED(FStatus) && WEXITSTATUS(FStatus) == 0;
  }

private:
  void CloseRead() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }
  void TryReap() {
    const pid_t r = ::waitpid(FPid, &FStatus, WNOHANG);
    if (r == FPid) FReaped = 0;
    else if (r < 0 && errno != EINTR) FReaped = errno;
  }
  pid_t FPid;
  int FFd;
  int FPidFd = -1;
  int FStatus = 0;
  int FReaped = -1;  // -1 until reaped; then 0, or the errno of a failed wait
};
}  // namespace

void AppendLength(std::string& Out, std::size_t N) {
  for (int i = 0; i < 4; ++i) Out += static_cast<char>((N >> (8 * i)) & 0xFF);
}

bool TFrameReader::UInt32(std::uint32_t& N) {
  if (FEnd - FAt < 4) return false;
  N = 0;
  for (int i = 0; i < 4; ++i) N |= static_cast<std::uint32_t>(static_cast<unsigned char>(FIn[FAt + i])) << (8 * i);
  FAt += 4;
  return true;
}

bool TFrameReader::Int32(int& N) {
  std::uint32_t u = 0;
  if (!UInt32(u)) return false;
  N = static_cast<int>(u);
  return true;
}

bool TFrameReader::Counted(std::string_view& Bytes) {
  const std::size_t start = FAt;
  std::uint32_t length = 0;
  if (!UInt32(length) || FEnd - FAt < length) {
    FAt = start;
    return false;
  }
  Bytes = std::string_view(FIn).substr(FAt, length);
  FAt += length;
  return true;
}

std::string_view TFrameReader::Rest() {
  const std::string_view rest = std::string_view(FIn).substr(FAt, FEnd - FAt);
  FAt = FEnd;
  return rest;
}

void TFrameWriter::Frame(char Tag, const std::string& Payload) {
  FBuffer += Tag;
  AppendLength(FBuffer, Payload.size());
  FBuffer += Payload;
  if (FBuffer.size() >= 1 << 16) Flush();
}

bool TFrameWriter::Flush() {
  std::size_t done = 0;
  while (done < FBuffer.size()) {
    const ssize_t n = ::write(FFd, FBuffer.data() + done, FBuffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FBuffer.clear();
      return FOk = false;
    }
    done += static_cast<std::size_t>(n);
  }
  FBuffer.clear();
  return FOk;
}

bool NextFrame(const std::string& In, std::size_t& At, TFrame& Frame) {
  if (At >= In.size() || In.size() - At < 5) return false;
  Frame.Tag = In[At];
  std::uint32_t size = 0;
  for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(In[At + 1 + i])) << (8 * i);
  if (size > kMaxFrame || In.size() - At - 5 < size) return false;
  Frame.At = At + 5;
  Frame.Size = size;
  At = Frame.At + size;
  return true;
}

TWaitScale SetWaitScale(TWaitScale Scale) { return std::exchange(gWaitScale, Scale); }

void SetStandIn(TStandIn StandIn) { gStandIn = std::move(StandIn); }

bool RunInChild(const std::string& File, const std::function<void(TFrameWriter&)>& Work, std::string& Stream) {
  Stream.clear();
  const TBounds bounds = BoundsFor(File);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ChildMain(fds[1], Work, bounds.AddressSpace);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return false;
  }
  bool ok = false;
  {
    TChild child(pid, fds[0]);
    ok = child.Gather(Stream, bounds) && child.EndedWell();
  }
  if (!ok) Stream.clear();
  return ok;
}

}  // namespace child_load
