// Writing files through a temporary beside them (see FileWrite.h).
#include "platform/rtl/FileWrite.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Exceptions.h"

namespace {

// Linux follows at most this many links in one path.
constexpr int MaxLinks = 40;

[[noreturn]] void CannotCreate(const std::string& FileName, int Error) {
  throw EFCreateError("Cannot create file \"" + FileName + "\". " +
                      (Error == EINVAL ? "Not a regular file" : std::strerror(Error)));
}

}  // namespace

bool FollowLinks(const std::string& FileName, std::string& Target) {
  std::string path = FileName;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    if (hops == MaxLinks) {
      errno = ELOOP;
      return false;
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) return false;
    if (n == static_cast<ssize_t>(sizeof buffer)) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string to(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (to.empty() || to[0] != '/') to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
    path = std::move(to);
  }
  Target = std::move(path);
  return true;
}

void TakeOverFileAttributes(int Handle, const struct stat* Old) {
  if (!Old) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(Handle, 0666 & ~mask);
    return;
  }
  // The owner first: giving a file away clears its set-user-ID and set-group-ID bits.
  struct stat now {};
  if (::fstat(Handle, &now) == 0 && (now.st_uid != Old->st_uid || now.st_gid != Old->st_gid) &&
      ::fchown(Handle, Old->st_uid, Old->st_gid) != 0 && now.st_gid != Old->st_gid &&
      ::fchown(Handle, static_cast<uid_t>(-1), Old->st_gid) != 0) {
    // Neither may be changed by this process: the file becomes the saver's.
  }
  ::fchmod(Handle, Old->st_mode & 07777);
}

TSafeFileWrite::TSafeFileWrite(const std::string& FileName) {
  if (const int error = Open(FileName)) CannotCreate(FileName, error);
}

TSafeFileWrite::TSafeFileWrite(const std::string& FileName, const std::nothrow_t&) { Open(FileName); }

int TSafeFileWrite::Open(const std::string& FileName) {
  IgnoreFileSizeSignal();
  FTarget = FileName;
  // Through a link to its target, so that the link survives the rename.
  if (!FollowLinks(FileName, FTarget)) {
    Fail(errno);
    return FError;
  }
  struct stat& old = FOld;
  const bool exists = FExisted = ::stat(FTarget.c_str(), &old) == 0;
  // A folder, device or FIFO is never replaced by a regular file.
  if (exists && !S_ISREG(old.st_mode)) Fail(S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  else if (exists && ::access(FTarget.c_str(), W_OK) != 0) Fail(errno);
  if (FFailed) return FError;
  const std::size_t slash = FTarget.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : FTarget.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? FTarget : FTarget.substr(slash + 1);
  FTemporary = folder + "." + base + ".XXXXXX";
  FHandle = ::mkostemp(FTemporary.data(), O_CLOEXEC);
  if (FHandle < 0) {
    FTemporary.clear();
    Fail(errno);
    return FError;
  }
  TakeOverFileAttributes(FHandle, exists ? &old : nullptr);
  return 0;
}

void TSafeFileWrite::Fail(int Error) {
  if (!FFailed) FError = Error ? Error : EIO;
  FFailed = true;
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
      Fail(n < 0 ? errno : ENOSPC);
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
    const int fd = ::open(FTemporary.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    ok = fd >= 0 && ::fsync(fd) == 0;
    if (!ok) Fail(errno);
    // A file that took the temporary's place is the writer's own: it gets the old file's
    // owner, group and permissions as the temporary did (a refusal leaves it the saver's).
    struct stat mine {}, now {};
    if (ok && FHandle >= 0 && ::fstat(FHandle, &mine) == 0 && ::fstat(fd, &now) == 0 && S_ISREG(now.st_mode) &&
        (mine.st_ino != now.st_ino || mine.st_dev != now.st_dev))
      TakeOverFileAttributes(fd, FExisted ? &FOld : nullptr);
    if (fd >= 0 && ::close(fd) != 0 && ok) {
      Fail(errno);
      ok = false;
    }
  }
  if (FHandle >= 0 && ::close(FHandle) != 0 && ok) {
    Fail(errno);
    ok = false;
  }
  FHandle = -1;
  if (ok && ::rename(FTemporary.c_str(), FTarget.c_str()) != 0) {
    Fail(errno);
    ok = false;
  }
  if (!ok && !FTemporary.empty()) ::unlink(FTemporary.c_str());
  FDone = true;
  return ok;
}

void SaveFileBytes(const std::string& FileName, std::string_view Bytes) {
  TSafeFileWrite file(FileName);
  file.Write(Bytes);
  if (!file.Commit()) throw EWriteError("Stream write error");
}

int TrySaveFileBytes(const std::string& FileName, std::string_view Bytes) {
  TSafeFileWrite file(FileName, std::nothrow);
  file.Write(Bytes);
  return file.Commit() ? 0 : file.Error();
}

void IgnoreFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}
