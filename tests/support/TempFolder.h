#pragma once
// Test support for the files tests write: a folder of the caller's own under $TMPDIR (else
// /tmp), made with mkdtemp and removed with everything in it when it goes, so that the runs
// of two users, or two runs at once, never meet over a file name and a run leaves nothing
// behind. TestTempFolder() is one such folder for the whole test process (removed at its
// exit); a test that needs a clean folder makes a TTempFolder of its own. WriteTestFile
// writes a file and says why it could not, never crashing on a file it cannot open.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

class TTempFolder {
public:
  // Prefix starts the folder's name ("<prefix>-XXXXXX").
  explicit TTempFolder(const std::string& Prefix = "lorm") {
    const char* base = std::getenv("TMPDIR");
    std::error_code ec;
    std::filesystem::path parent = base && *base ? std::filesystem::absolute(base, ec) : "/tmp";
    const std::string pattern = (parent / (Prefix + "-XXXXXX")).string();
    std::string name = pattern;
    if (::mkdtemp(name.data()))
      FPath = name;
    else
      FError = "cannot make a temporary folder " + pattern + ": " + std::strerror(errno);
  }
  // Removed by the process that made it only: a forked child leaving by exit() keeps it.
  ~TTempFolder() {
    if (FPath.empty() || ::getpid() != FOwner) return;
    std::error_code ec;
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(FPath, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  bool Made() const { return !FPath.empty(); }
  // Why the folder could not be made ("" when it was).
  const std::string& Error() const { return FError; }
  const std::filesystem::path& Path() const { return FPath; }
  // The path of Name in the folder.
  std::string operator/(const std::string& Name) const { return (FPath / Name).string(); }

private:
  std::filesystem::path FPath;
  std::string FError;
  pid_t FOwner = ::getpid();
};

// The test process's own temporary folder, made on first use and removed at exit. Without
// it no test could write a file: the process ends at once with the reason.
inline const std::filesystem::path& TestTempFolder() {
  static const TTempFolder folder("lorm-test");
  if (!folder.Made()) {
    std::fprintf(stderr, "%s\n", folder.Error().c_str());
    std::exit(EXIT_FAILURE);
  }
  return folder.Path();
}

// The test process's own temporary folder as text, ending with "/".
inline std::string TestTempDir() { return TestTempFolder().string() + "/"; }

// Where a test that keeps its files when the variable Keep is set makes their folder: the
// system's temporary folder when it is set (the files stay after the run, as asked), else
// the test process's own folder.
inline std::filesystem::path TestTempFolderUnlessKept(const char* Keep) {
  return std::getenv(Keep) ? std::filesystem::temp_directory_path() : TestTempFolder();
}

// Writes Size bytes as the whole file Path; "" when written, else what went wrong.
inline std::string WriteTestFile(const std::string& Path, const void* Data, std::size_t Size) {
  FILE* f = std::fopen(Path.c_str(), "wb");
  if (!f) return "cannot create " + Path + ": " + std::strerror(errno);
  const bool written = Size == 0 || std::fwrite(Data, 1, Size, f) == Size;
  const int writeError = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written) return "cannot write " + Path + ": " + std::strerror(writeError);
  if (!closed) return "cannot write " + Path + ": " + std::strerror(errno);
  return "";
}

template <class TBytes>
std::string WriteTestFile(const std::string& Path, const TBytes& Bytes) {
  return WriteTestFile(Path, Bytes.data(), Bytes.size());
}
