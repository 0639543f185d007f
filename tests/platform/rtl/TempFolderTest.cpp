// The tests' own temporary folders (tests/support/TempFolder.h): made under $TMPDIR, apart
// for every process (and so for every user), removed with what is in them, and a file that
// cannot be written gives its reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Sets TMPDIR for a scope and restores the run's own.
class TTmpDirScope {
public:
  explicit TTmpDirScope(const std::string& Value) {
    if (const char* was = std::getenv("TMPDIR")) FOld = was, FHad = true;
    ::setenv("TMPDIR", Value.c_str(), 1);
  }
  ~TTmpDirScope() { FHad ? ::setenv("TMPDIR", FOld.c_str(), 1) : ::unsetenv("TMPDIR"); }
  TTmpDirScope(const TTmpDirScope&) = delete;
  TTmpDirScope& operator=(const TTmpDirScope&) = delete;

private:
  std::string FOld;
  bool FHad = false;
};

TEST(TestTempFolder, IsMadeUnderTmpDirAndGoesWithWhatIsInIt) {
  const TTempFolder base("lorm-base");
  ASSERT_TRUE(base.Made()) << base.Error();
  fs::path made;
  {
    TTmpDirScope tmp(base.Path().string());
    const TTempFolder a("lorm-x"), b("lorm-x");
    ASSERT_TRUE(a.Made()) << a.Error();
    ASSERT_TRUE(b.Made()) << b.Error();
    EXPECT_EQ(a.Path().parent_path(), base.Path());
    EXPECT_NE(a.Path(), b.Path());  // two at once never share a name
    struct stat st {};
    ASSERT_EQ(::stat(a.Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);  // no other user writes or reads in it
    fs::create_directories(a.Path() / "sub" / "deeper");
    ASSERT_EQ(WriteTestFile(a / "sub/deeper/file.bin", std::string("bytes")), "");
    ::chmod(a.Path().c_str(), 0500);  // a test that left its folder read-only
    made = a.Path();
  }
  EXPECT_FALSE(fs::exists(made));
  EXPECT_TRUE(FolderEntries(base.Path().string()).empty());
}

TEST(TestTempFolder, WithoutAWritableTmpDirSaysWhy) {
  TTmpDirScope tmp("/nonexistent-lorm-folder");
  const TTempFolder folder("lorm-x");
  EXPECT_FALSE(folder.Made());
  EXPECT_NE(folder.Error().find("/nonexistent-lorm-folder/lorm-x-XXXXXX: No such file or directory"), std::string::npos)
      << folder.Error();
}

// A forked child that leaves through exit() runs the destructors of statics it inherited:
// the parent's folder stays.
TEST(TestTempFolder, AForkedChildLeavesTheParentsFolder) {
  const std::string process = TestTempFolder().string();
  static TTempFolder* shared = new TTempFolder("lorm-shared");
  ASSERT_TRUE(shared->Made());
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    delete shared;
    std::exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(fs::is_directory(shared->Path()));
  EXPECT_TRUE(fs::is_directory(process));
  delete shared;
}

TEST(WriteTestFile, GivesTheReasonInsteadOfCrashing) {
  const std::string missing = TestTempDir() + "no/such/folder/picture.png";
  EXPECT_EQ(WriteTestFile(missing, std::string("png")), "cannot create " + missing + ": No such file or directory");
  const std::string good = TestTempDir() + "picture.png";
  ASSERT_EQ(WriteTestFile(good, std::string("png\0bytes", 9)), "");
  EXPECT_EQ(FileBytes(good), std::string("png\0bytes", 9));
  ASSERT_EQ(WriteTestFile(good, std::string()), "");  // replaced by an empty file
  EXPECT_EQ(FileBytes(good), "");
  {
    TFileSizeLimit limit(4);  // as a full disk
    EXPECT_NE(WriteTestFile(good, std::string(64 * 1024, 'x')).find("cannot write " + good + ": File too large"),
              std::string::npos);
  }
  fs::remove(good);
}

}  // namespace
