// A load's library work in a forked child process: the child's set-up, the frames it writes
// and the parent's side, which reads them all and waits for the child.
#include "grid/ChildLoad.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace child_load {
namespace {
// A generous CPU limit for the child: a damaged file that sends a library into an endless
// loop ends the load instead of hanging the program.
constexpr rlim_t kChildCpuSeconds = 600;

// The child's whole life: it never returns into the caller's stack and never runs exit
// handlers or destructors of the program it is a copy of.
[[noreturn]] void ChildMain(int Fd, const std::function<void(TFrameWriter&)>& Work) noexcept {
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
  int code = 1;
  try {
    TFrameWriter out(Fd);
    Work(out);
    if (out.Flush()) code = 0;
  } catch (...) {
  }
  std::fflush(stdout);
  ::_exit(code);
}

// The child and the read end of its pipe: whatever happens in the parent, the descriptor is
// closed and the child waited for. A parent that gives up before the end (it could not hold
// what was read) ends the child first.
class TChild {
public:
  TChild(pid_t Pid, int Fd) : FPid(Pid), FFd(Fd) {}
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  ~TChild() {
    CloseRead();
    if (FReaped < 0) ::kill(FPid, SIGKILL);
    Wait();
  }
  // Everything the child writes, until it closes the pipe.
  void ReadAll(std::string& All) {
    All.clear();
    char buf[1 << 16];
    for (;;) {
      const ssize_t n = ::read(FFd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      All.append(buf, static_cast<std::size_t>(n));
    }
  }
  // Whether the child ended by its own exit with code 0. A child already reaped by someone
  // else (SIGCHLD ignored) leaves the stream to speak for itself.
  bool EndedWell() {
    CloseRead();
    Wait();
    if (FReaped == ECHILD) return true;
    return WIFEXITED(FStatus) && WEXITSTATUS(FStatus) == 0;
  }

private:
  void CloseRead() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
  }
  void Wait() {
    if (FReaped >= 0) return;
    while (::waitpid(FPid, &FStatus, 0) < 0) {
      if (errno != EINTR) {
        FReaped = errno;
        return;
      }
    }
    FReaped = 0;
  }
  pid_t FPid;
  int FFd;
  int FStatus = 0;
  int FReaped = -1;  // -1 until waited for; then 0, or the errno of a failed wait
};
}  // namespace

void AppendLength(std::string& Out, std::size_t N) {
  for (int i = 0; i < 4; ++i) Out += static_cast<char>((N >> (8 * i)) & 0xFF);
}

bool ReadUInt32(const std::string& In, std::size_t& At, std::uint32_t& N) {
  if (In.size() - At < 4) return false;
  N = 0;
  for (int i = 0; i < 4; ++i) N |= static_cast<std::uint32_t>(static_cast<unsigned char>(In[At + i])) << (8 * i);
  At += 4;
  return true;
}

bool ReadLength(const std::string& In, std::size_t& At, std::uint32_t& N) {
  return ReadUInt32(In, At, N) && N <= kMaxFrame;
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
  if (At >= In.size()) return false;
  Frame.Tag = In[At++];
  std::uint32_t size = 0;
  if (!ReadLength(In, At, size) || In.size() - At < size) return false;
  Frame.At = At;
  Frame.Size = size;
  At += size;
  return true;
}

bool RunInChild(const std::function<void(TFrameWriter&)>& Work, std::string& Stream) {
  Stream.clear();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ChildMain(fds[1], Work);
  }
  ::close(fds[1]);
  if (pid < 0) {
    ::close(fds[0]);
    return false;
  }
  TChild child(pid, fds[0]);
  child.ReadAll(Stream);
  return child.EndedWell();
}

}  // namespace child_load
