// Writing files through a temporary beside them (see FileWrite.h).
#include "platform/rtl/FileWrite.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

namespace {

[[noreturn]] void CannotCreate(const std::string& FileName, int Error) {
  throw EFCreateError("Cannot create file \"" + FileName + "\". " +
                      (Error == EINVAL ? "Not a regular file" : std::strerror(Error)));
}

}  // namespace

TSafeFileWrite::TSafeFileWrite(const std::string& FileName) : FTarget(FileName) {
  IgnoreFileSizeSignal();
  // Through a link to its target, so that the link survives the rename.
  if (char* resolved = ::realpath(FileName.c_str(), nullptr)) {
    FTarget = resolved;
    std::free(resolved);
  }
  struct stat old {};
  const bool exists = ::stat(FTarget.c_str(), &old) == 0;
  // A folder, device or FIFO is never replaced by a regular file.
  if (exists && !S_ISREG(old.st_mode)) CannotCreate(FileName, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  if (exists && ::access(FTarget.c_str(), W_OK) != 0) CannotCreate(FileName, errno);
  const std::size_t slash = FTarget.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : FTarget.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
  FTemporary = folder + "." + base + ".XXXXXX";
  FHandle = ::mkostemp(FTemporary.data(), O_CLOEXEC);
  if (FHandle < 0) {
    const int error = errno;
    FTemporary.clear();
    CannotCreate(FileName, error);
  }
  if (exists) {
    ::fchmod(FHandle, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(FHandle, 0666 & ~mask);
  }
}

TSafeFileWrite::~TSafeFileWrite() {
  if (FHandle >= 0) ::close(FHandle);
  if (!FDone && !FTemporary.empty()) ::unlink(FTemporary.c_str());
}

bool TSafeFileWrite::Write(const void* Data, std::size_t Count) {
  const char* p = static_cast<const char*>(Data);
  while (!FFailed && Count > 0) {
    const ssize_t n = ::write(FHandle, p, Count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FFailed = true;
      break;
    }
    p += n;
    Count -= static_cast<std::size_t>(n);
  }
  return !FFailed;
}

bool TSafeFileWrite::Commit() {
  if (FDone) return false;
  bool ok = !FFailed;
  // A writer that wrote the temporary by name may have replaced the file behind the
  // descriptor; the sync goes to whatever the name holds now.
  if (ok) {
    const int fd = ::open(FTemporary.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ok = ::close(fd) == 0 && ok;
  }
  ok = ::close(FHandle) == 0 && ok;
  FHandle = -1;
  ok = ok && ::rename(FTemporary.c_str(), FTarget.c_str()) == 0;
  if (!ok) ::unlink(FTemporary.c_str());
  FDone = true;
  return ok;
}

void SaveFileBytes(const std::string& FileName, std::string_view Bytes) {
  TSafeFileWrite file(FileName);
  file.Write(Bytes);
  if (!file.Commit()) throw EWriteError("Stream write error");
}

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}
