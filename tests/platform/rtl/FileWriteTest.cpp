// Writing files: a write that fails part-way keeps the old file and leaves no temporary;
// INI files are written only when something was written to them, once, keeping the lines
// no change touched and writing through a link.
#include "platform/rtl/FileWrite.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class FileWriteTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.Made()) << Folder.Error();
    Dir = Folder.Path();
  }
  std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
  void Put(const std::string& Name, const std::string& Bytes) const {
    std::ofstream(Dir / Name, std::ios::binary) << Bytes;
  }
  TTempFolder Folder{"lorm-filewrite"};
  fs::path Dir;
};

const std::string OldContent = "old content that must survive\n";

// Every platform writer under a size limit smaller than what it writes: it raises, the old
// file stays byte for byte, and no temporary is left in the folder.
TEST_F(FileWriteTest, FailedWritesKeepTheOldFile) {
  const std::string big(64 * 1024, 'x');
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> writers = {
      {"SaveFileBytes", [&](const std::string& n) { SaveFileBytes(n, big); }},
      {"TMemoryStream", [&](const std::string& n) {
         TMemoryStream m;
         m.WriteBuffer(big.data(), static_cast<int64_t>(big.size()));
         m.SaveToFile(n);
       }},
      {"TStrings", [&](const std::string& n) {
         TStringList l;
         for (int i = 0; i < 2000; ++i) l.Add("line of the list " + std::to_string(i));
         l.SaveToFile(n);
       }},
  };
  for (const auto& [name, write] : writers) {
    SCOPED_TRACE(name);
    Put("target.txt", OldContent);
    {
      TFileSizeLimit limit(4096);
      EXPECT_THROW(write(Path("target.txt")), EStreamError);
    }
    EXPECT_EQ(FileBytes(Path("target.txt")), OldContent);
    EXPECT_EQ(FolderEntries(Dir.string()), std::vector<std::string>{"target.txt"});
    // Without the limit the same write replaces the file whole.
    write(Path("target.txt"));
    EXPECT_GE(FileBytes(Path("target.txt")).size(), 4096u);
  }
}

TEST_F(FileWriteTest, WritesThroughALinkAndKeepsTheMode) {
  Put("real.txt", OldContent);
  ::chmod(Path("real.txt").c_str(), 0640);
  fs::create_symlink(Path("real.txt"), Dir / "link.txt");
  SaveFileBytes(Path("link.txt"), "new");
  EXPECT_TRUE(fs::is_symlink(Dir / "link.txt"));
  EXPECT_EQ(FileBytes(Path("real.txt")), "new");
  EXPECT_EQ(fs::status(Dir / "real.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileWriteTest, RefusesWhatIsNoRegularFile) {
  ASSERT_TRUE(MakeFifo(Path("fifo")));
  fs::create_directory(Dir / "folder");
  for (const char* name : {"fifo", "folder"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(SaveFileBytes(Path(name), "x"), EFCreateError);
  }
  EXPECT_TRUE(fs::is_fifo(Dir / "fifo"));
  EXPECT_TRUE(fs::is_directory(Dir / "folder"));
  EXPECT_EQ(FolderEntries(Dir.string()).size(), 2u);
}

// A link to a file not made yet is written through, also along a chain of links and with
// targets relative to their link's folder; links that go round are refused. The saves run
// in a child process.
TEST_F(FileWriteTest, DanglingLinksAreFollowedAndTheirTargetMade) {
  fs::create_directory(Dir / "sub");
  fs::create_directory(Dir / "data");
  fs::create_symlink(Path("absolute-target.txt"), Dir / "absolute.txt");
  fs::create_symlink("../data/relative-target.txt", Dir / "sub" / "relative.txt");
  fs::create_symlink("chain-2", Dir / "chain-1");
  fs::create_symlink("data/chain-target.txt", Dir / "chain-2");
  fs::create_symlink("loop-b", Dir / "loop-a");
  fs::create_symlink("loop-a", Dir / "loop-b");
  const TChildResult run = RunLimitedChild({}, [&] {
    for (const char* name : {"absolute.txt", "sub/relative.txt", "chain-1"}) SaveFileBytes(Path(name), name);
    try {
      SaveFileBytes(Path("loop-a"), "x");
      return 1;
    } catch (const EFCreateError& e) {
      return e.Message() == "Cannot create file \"" + Path("loop-a") + "\". Too many levels of symbolic links" ? 0 : 2;
    }
  });
  ASSERT_TRUE(run.Ok()) << run.Describe();
  EXPECT_EQ(FileBytes(Path("absolute-target.txt")), "absolute.txt");
  EXPECT_EQ(FileBytes(Path("data/relative-target.txt")), "sub/relative.txt");
  EXPECT_EQ(FileBytes(Path("data/chain-target.txt")), "chain-1");
  for (const char* link : {"absolute.txt", "sub/relative.txt", "chain-1", "chain-2", "loop-a", "loop-b"})
    EXPECT_TRUE(fs::is_symlink(Dir / link)) << link;
  EXPECT_EQ(FolderEntries(Dir.string()).size(), 8u);
  EXPECT_EQ(FolderEntries((Dir / "sub").string()).size(), 1u);
  EXPECT_EQ(FolderEntries((Dir / "data").string()).size(), 2u);
}

// Root saving another user's file leaves it that user's, with its permission bits (the
// set-user-ID bit included, which a change of owner clears).
TEST_F(FileWriteTest, SavingKeepsTheOwnerAndThePermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  Put("theirs.txt", OldContent);
  ASSERT_EQ(::chown(Path("theirs.txt").c_str(), OtherUser, OtherUser), 0);
  ASSERT_EQ(::chmod(Path("theirs.txt").c_str(), 04750), 0);
  const TChildResult run = RunLimitedChild({}, [&] {
    SaveFileBytes(Path("theirs.txt"), "new");
    return 0;
  });
  ASSERT_TRUE(run.Ok()) << run.Describe();
  struct stat st {};
  ASSERT_EQ(::stat(Path("theirs.txt").c_str(), &st), 0);
  EXPECT_EQ(FileBytes(Path("theirs.txt")), "new");
  EXPECT_EQ(st.st_uid, OtherUser);
  EXPECT_EQ(st.st_gid, OtherUser);
  EXPECT_EQ(st.st_mode & 07777, 04750u);
}

// ---- INI files --------------------------------------------------------------------------
const std::string CommentedIni =
    "; written by hand\r\n"
    "loose line before any section\r\n"
    "[Layout]\r\n"
    "; widths in pixels\r\n"
    "Col0=64\r\n"
    "Col0=70\r\n"
    "not a value\r\n"
    "Col1=80\r\n"
    "\r\n"
    "[Other]\r\n"
    "Key=Value\r\n";

TEST_F(FileWriteTest, IniReadingWritesNothing) {
  Put("plain.ini", CommentedIni);
  Put("readonly.ini", CommentedIni);
  ::chmod(Path("readonly.ini").c_str(), 0444);
  fs::create_symlink(Path("plain.ini"), Dir / "link.ini");
  ASSERT_TRUE(MakeFifo(Path("fifo.ini")));
  for (const char* name : {"plain.ini", "readonly.ini", "link.ini"}) {
    SCOPED_TRACE(name);
    TIniFile ini(Path(name));
    EXPECT_EQ(ini.ReadInteger("Layout", "Col0", 0), 70);  // a later duplicate wins
    EXPECT_EQ(ini.ReadString("other", "key", ""), "Value");
    EXPECT_NO_THROW(ini.UpdateFile());
  }
  EXPECT_EQ(FileBytes(Path("plain.ini")), CommentedIni);
  EXPECT_EQ(FileBytes(Path("readonly.ini")), CommentedIni);
  EXPECT_TRUE(fs::is_symlink(Dir / "link.ini"));
  // A FIFO named as the INI file is refused at once, not opened, and stays a FIFO.
  EXPECT_TRUE(ReturnsWithoutBlocking(Path("fifo.ini"), [&] {
    TIniFile ini(Path("fifo.ini"));
    EXPECT_EQ(ini.ReadString("Layout", "Col0", "none"), "none");
    ini.UpdateFile();
  }));
  EXPECT_TRUE(fs::is_fifo(Dir / "fifo.ini"));
  EXPECT_EQ(FolderEntries(Dir.string()).size(), 4u);
}

TEST_F(FileWriteTest, IniWriteKeepsTheLinesItDidNotChange) {
  Put("real.ini", CommentedIni);
  fs::create_symlink(Path("real.ini"), Dir / "link.ini");
  {
    TIniFile ini(Path("link.ini"));
    ini.WriteInteger("Layout", "Col1", 90);
    ini.WriteString("Layout", "Col2", "100");
    ini.WriteString("New", "A", "1");
    ini.UpdateFile();
  }
  EXPECT_TRUE(fs::is_symlink(Dir / "link.ini"));
  EXPECT_EQ(FileBytes(Path("real.ini")),
            "; written by hand\r\n"
            "loose line before any section\r\n"
            "[Layout]\r\n"
            "; widths in pixels\r\n"
            "Col0=64\r\n"
            "Col0=70\r\n"
            "not a value\r\n"
            "Col1=90\r\n"
            "Col2=100\r\n"
            "\r\n"
            "[Other]\r\n"
            "Key=Value\r\n"
            "\r\n"
            "[New]\r\n"
            "A=1\r\n"
            "\r\n");
}

TEST_F(FileWriteTest, IniWritesPendingChangesOnceWhenItGoes) {
  const std::string name = Path("many.ini");
  const auto start = std::chrono::steady_clock::now();
  {
    TIniFile ini(name);
    for (int i = 0; i < 5000; ++i) ini.WriteInteger("Buttons", "Button" + std::to_string(i), i);
    EXPECT_FALSE(fs::exists(name));  // nothing written before the end
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  TIniFile back(name);
  EXPECT_EQ(back.ReadInteger("Buttons", "Button4999", 0), 4999);
  EXPECT_EQ(FileBytes(name).rfind("[Buttons]\n", 0), 0u);
}

// The names of a section are listed once each, in file order and spelled as first seen,
// across every section of that name; deleting them all keeps the headers, comments and
// lines without "=", as deleting each name in turn does.
TEST_F(FileWriteTest, IniListsAndDeletesTheNamesOfASection) {
  const std::string text =
      "[A]\n"
      "; note\n"
      "One=1\n"
      "two=2\n"
      "ONE=3\n"
      "=4\n"
      "no value\n"
      "[B]\n"
      "One=5\n"
      "[a]\n"
      "Two=6\n"
      "Three=7\n";
  Put("names.ini", text);
  TIniFile ini(Path("names.ini"));
  TStringList names, sections;
  ini.ReadSection("a", &names);
  EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"One", "two", "", "Three"}));
  ini.ReadSections(&sections);
  EXPECT_EQ(sections.ToVector(), (std::vector<std::string>{"A", "B"}));
  ini.DeleteKeys("A");
  ini.ReadSection("A", &names);
  EXPECT_EQ(names.Count(), 0);
  EXPECT_EQ(ini.ReadString("B", "One", ""), "5");
  ini.WriteString("A", "Four", "8");
  ini.UpdateFile();
  EXPECT_EQ(FileBytes(Path("names.ini")),
            "[A]\n"
            "; note\n"
            "no value\n"
            "Four=8\n"
            "[B]\n"
            "One=5\n"
            "[a]\n");
}

// A settings file of a hundred thousand names and as many sections (a megabyte or two, as
// a damaged or hostile file may be) is listed and emptied in time that grows with its size:
// comparing each name with every one before it, and indexing the whole file anew at each
// deletion, took hours on such a file.
TEST_F(FileWriteTest, IniWithManyNamesIsListedAndEmptiedQuickly) {
  constexpr int Count = 100000;
  std::string text = "[Cust]\n";
  for (int i = 0; i < Count; ++i) text += "Name" + std::to_string(i) + "=1\n";
  for (int i = 0; i < Count; ++i) text += "[S" + std::to_string(i) + "]\n";
  Put("many.ini", text);
  TIniFile ini(Path("many.ini"));
  const auto start = std::chrono::steady_clock::now();
  TStringList names, sections;
  ini.ReadSection("Cust", &names);
  ini.ReadSections(&sections);
  ini.DeleteKeys("Cust");
  for (int i = 0; i < 1000; ++i) ini.DeleteKey("S" + std::to_string(i), "Name");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(names.Count(), Count);
  EXPECT_EQ(sections.Count(), Count + 1);
  EXPECT_FALSE(ini.ValueExists("Cust", "Name0"));
}

TEST_F(FileWriteTest, IniWriteThatFailsKeepsTheFileAndRaises) {
  Put("settings.ini", CommentedIni);
  TIniFile ini(Path("settings.ini"));
  for (int i = 0; i < 500; ++i) ini.WriteString("Layout", "Long" + std::to_string(i), std::string(40, 'v'));
  {
    TFileSizeLimit limit(4096);
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "no error";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), "Unable to write to " + Path("settings.ini"));
    }
  }
  EXPECT_EQ(FileBytes(Path("settings.ini")), CommentedIni);
  EXPECT_EQ(FolderEntries(Dir.string()), std::vector<std::string>{"settings.ini"});
  // A file that exists but cannot be read is never overwritten by what was written.
  ::chmod(Path("settings.ini").c_str(), 0);
  if (::access(Path("settings.ini").c_str(), R_OK) != 0) {
    TIniFile unreadable(Path("settings.ini"));
    unreadable.WriteString("A", "B", "C");
    EXPECT_THROW(unreadable.UpdateFile(), EIniFileException);
    ::chmod(Path("settings.ini").c_str(), 0644);
    EXPECT_EQ(FileBytes(Path("settings.ini")), CommentedIni);
  }
}

// Sets or (with a null value) unsets an environment variable for a scope.
class TEnvVar {
public:
  TEnvVar(const char* Name, const char* Value) : FName(Name) {
    if (const char* old = std::getenv(Name)) FOld = old, FHad = true;
    Value ? ::setenv(Name, Value, 1) : ::unsetenv(Name);
  }
  ~TEnvVar() { FHad ? ::setenv(FName.c_str(), FOld.c_str(), 1) : ::unsetenv(FName.c_str()); }
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

private:
  std::string FName, FOld;
  bool FHad = false;
};

// The registry store of a process started without HOME (or with an empty one) is in the
// account's home folder, not in the folder the process happened to start in.
TEST_F(FileWriteTest, RegistryStoreWithoutHomeIsInTheAccountsHome) {
  const passwd* account = ::getpwuid(::getuid());
  if (account == nullptr || account->pw_dir == nullptr || *account->pw_dir == '\0')
    GTEST_SKIP() << "the user has no account entry with a home folder";
  const std::string accountHome = account->pw_dir;
  TEnvVar registry("LORM_REGISTRY_DIR", nullptr);
  TEnvVar config("XDG_CONFIG_HOME", nullptr);
  {
    TEnvVar home("HOME", nullptr);
    EXPECT_EQ(UserHomeFolder(), accountHome);
    EXPECT_EQ(RegistryRoot(), accountHome + "/.config/lorm/registry");
  }
  {
    TEnvVar home("HOME", "");
    EXPECT_EQ(RegistryRoot(), accountHome + "/.config/lorm/registry");
  }
  {
    TEnvVar home("HOME", Dir.c_str());
    EXPECT_EQ(UserHomeFolder(), Dir.string());
    EXPECT_EQ(RegistryRoot(), Dir.string() + "/.config/lorm/registry");
  }
}

}  // namespace
