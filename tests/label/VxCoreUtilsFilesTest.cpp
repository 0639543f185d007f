// VxCoreUtils system functions: path texts, folders, files, locks, the command line,
// desktop links, programs started without a shell, system errors and instances.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <chrono>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "label/VxCoreUtils.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CommandLine.h"
#include "platform/win/OSError.h"
#include "platform/win/WinUser.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileUrl.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TempFolder.h"

using namespace VxCoreUtils;
namespace fs = std::filesystem;

namespace {


// Each test gets its own folder, made in the constructor and removed in the destructor, which also
// runs after an ASSERT has ended the test early. The tests work through real files, so the helpers
// here lay out a tree and read back what the functions under test left.
class TempDir : public ::testing::Test {
protected:
  TempDir() {
    // The process id keeps test programs running side by side apart, and the test name separates
    // tests within one process, as in "lorm-vxfiles-1234-DesktopLinks".
    dir = TestTempFolder() / ("lorm-vxfiles-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that was killed may have left a folder of the same name,
    // and its entries would upset the counts below.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~TempDir() override { fs::remove_all(dir); }
  std::string P(const std::string& Name) const { return (dir / Name).string(); }
  // Missing parent folders are made too, so writing "src/sub/b.txt" also creates "src" and
  // "src/sub". The stream is a temporary that closes at the end of its statement, which puts the
  // data in the file before the next step of the test.
  void Write(const std::string& Name, const std::string& Data) const {
    fs::create_directories(fs::path(P(Name)).parent_path());
    std::ofstream(P(Name), std::ios::binary) << Data;
  }
  // A file that cannot be opened reads as empty text, so comparing with non-empty text also checks
  // that the file exists. Binary mode keeps the "\r\n" line ends visible to the comparisons.
  static std::string Read(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
  return out;
}

// Runs a program with an argument vector and gives its exit status.
int RunProgram(std::vector<std::string> argv) {
  // The child replaces itself through execvp, which searches PATH and uses no shell, so blanks and
  // quotes in an argument arrive unchanged. If the program cannot be started, _exit(127) ends the
  // child without running the test program's exit handlers or flushing its copied buffers.
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> a;
    // These pointers lead into the strings of argv, which must not be changed or moved before
    // execvp has used them. The list has to end with a null pointer.
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    ::execvp(a[0], a.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A program ended by a signal has no exit status and gives -1, which no normal exit can produce.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The system interpreter (a version manager's shim starts slowly).
const char* const PY = "/usr/bin/python3";

// "command -v" accepts both a bare name looked up in PATH and a full path such as PY. Tests use
// this to leave out checks whose tool is not installed.
bool HaveFileTool(const char* Program) { return RunProgram({"sh", "-c", std::string("command -v ") + Program + " >/dev/null"}) == 0; }

TEST(VxCoreUtilsPaths, PathTexts) {
  EXPECT_EQ(ParentPath("D:\\a\\b"), "D:\\a\\");
  // A separator at the end is not taken for an empty last name: the parent of "D:\a\b\" is the
  // same as that of "D:\a\b".
  EXPECT_EQ(ParentPath("D:\\a\\b\\"), "D:\\a\\");
  EXPECT_EQ(ParentPath("/usr/lib/x"), "/usr/lib/");
  // Empty text stays empty; with a slash added it would turn from "no folder" into the root
  // folder.
  EXPECT_EQ(AddSlash2(""), "");
  EXPECT_EQ(AddSlash2("D:\\dir\\"), "D:\\dir\\");
  EXPECT_EQ(AddSlash2("/tmp"), "/tmp/");
  // A path that starts with a drive or with two backslashes is already complete and comes back
  // unchanged; only a relative one gets the folder in front.
  EXPECT_EQ(AddPath("D:\\x.txt", "E:\\p"), "D:\\x.txt");
  EXPECT_EQ(AddPath("x.txt", "E:\\p"), "E:\\p\\x.txt");
  EXPECT_EQ(AddPath("\\\\srv\\x.txt", "E:\\p"), "\\\\srv\\x.txt");
  // An empty item ends the list, so "c" after the double semicolon is dropped.
  EXPECT_EQ(AddPaths("a;b;;c", "E:\\p"), "E:\\p\\a;E:\\p\\b");
  EXPECT_EQ(FileNewExt("d.x\\name.txt", ".bak"), "d.x\\name.bak");
  // The dot of the folder "d.x" is not the start of an extension, so ".bak" is appended to the
  // name and the folder text stays whole.
  EXPECT_EQ(FileNewExt("d.x\\name", ".bak"), "d.x\\name.bak");
  EXPECT_EQ(MakeValidFileName("a:b?c", "_"), "a_b_c");
  // Of the characters tried here, ":" and "?" are replaced, while "<", ">" and "|" are kept.
  EXPECT_EQ(MakeValidFileName("<a>|", "_"), "<a>|");
  // A single letter is read as a drive and becomes its root, but "c:" stays as it is, since adding
  // a backslash would change its meaning from the drive's current folder to its root.
  EXPECT_EQ(NormalDir("c"), "c:\\");
  EXPECT_EQ(NormalDir("c:"), "c:");
  EXPECT_EQ(NormalDir("D:\\Dir"), "D:\\Dir\\");
  // The backslash of a root is part of its meaning and is kept; only that of a deeper folder is
  // removed.
  EXPECT_EQ(RemoveBackSlash("D:\\"), "D:\\");
  EXPECT_EQ(RemoveBackSlash("D:\\Dir\\"), "D:\\Dir");
  EXPECT_EQ(RemoveBackSlash("\\"), "\\");
  EXPECT_EQ(ExtractFilePath2("a\\b/c"), "a\\b/");
  EXPECT_TRUE(ValidFileName("D:\\Dir\\a.txt"));
  EXPECT_FALSE(ValidFileName("a?.txt"));
  EXPECT_FALSE(ValidFileName(""));
  const std::string arg = "D:\\short\\x";
  ShortToLongPath(arg);
  EXPECT_EQ(arg, "D:\\short\\x");
}

// The rows fix the matching rules. A "*" goes to the first place of the byte that follows it in
// the mask and never tries a later one: for "a.b.txt" and "*.txt" it stops at the first dot, then
// "b" differs from "t" and the match fails. With CaseSensitive set the mask is held against the
// whole path, so "/a.b/c.txt" fails "*.txt" but passes "*.b/c.txt".
TEST(VxCoreUtilsPaths, FileMasks) {
  struct Case {
    const char* Name;
    const char* Mask;
    bool CaseSensitive;
    bool Expected;
  } cases[] = {
      {"D:\\Docs\\Read.me", "r*.M?", false, true},  {"D:\\Docs\\Read.me", "r*.M?", true, false},
      {"a.b.txt", "*.txt", false, false},           {"readme", "*.*", false, true},
      {"/home/u/report.DOC", "*.doc", false, true}, {"abc", "a?c", false, false}, {"abc.d", "a?c.?", false, true},
      {"ab", "a?c", false, false},                  {"x", "", false, false},
      // A dot in a folder is not the name's; a name without one reads as ending in ".".
      {"/x.y/name", "*.", false, true},             {"/x.y/name", "*.y*", false, false},
      {"d.x/readme", "*.", true, false},            {"a.b.c", "a.*.c", false, true},
      // Long paths: the name's start and first "." wherever they fall among the bytes.
      {"abcdefg/hijklmno.txt", "*.TXT", false, true}, {"abcdefgh/ijklmnop", "*.", false, true},
      {"C:\\x.y\\12345678.a.txt", "*.txt", false, false}, {"C:\\x.y\\12345678.a.txt", "*.a.txt", false, true},
      {"/x/y.z/0123456789abcdef", "*.*", false, true}, {"/x/y.z/0123456789abcdef", "*.z*", false, false},
      {"longer/dir/", "*.", false, true},          {"c:file.txt", "*.txt", false, true},
      {"/a.b/c.txt", "*.txt", true, false},        {"/a.b/c.txt", "*.b/c.txt", true, true},
      {"/home/u/file.tx1", "*.tx?", false, true},  {"/home/u/a.txt.bak", "*.txt*", false, true},
      {"/home/u/report2.doc", "*2.doc", false, true}, {"/home/u/r2e2.doc", "*2.doc", false, false},
      {"/дом/Отчёт.TXT", "*.txt", false, true},    {"/дом/отчёт.txt", "*тчёт.txt", false, true},
      // The "*" jumps to the first place of the next byte: the first of "т" is also the first of "ё".
      {"/дом/отчёт.txt", "*ёт.txt", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileEquMask(c.Name, c.Mask, c.CaseSensitive), c.Expected) << c.Name << " ~ " << c.Mask;
  // An empty item ends a mask list as well, so "*.doc" is never reached here. Blanks around a mask
  // are ignored, as the next two checks show.
  EXPECT_FALSE(FileEquMasks("x.doc", "*.txt;;*.doc"));
  EXPECT_TRUE(FileEquMasks("x.doc", "*.txt; *.doc "));
  EXPECT_TRUE(FileEquMasks("/home/u/d42/X.DOC", " *.txt ; *.doc"));
  EXPECT_FALSE(FileEquMasks("/home/u/d42/X.DOC", "*.txt;*.doc", true));
}

TEST(VxCoreUtilsPaths, SwitchesAndParameters) {
  SetCmdLine("prog /DEBUGGER \\debug -n=5 \\m=7 \"\"");
  // It is "/DEBUGGER" that answers here: a switch matches by its beginning and without regard to
  // case. The "\debug" in the same line does not count, which the second command line proves by
  // holding nothing else.
  EXPECT_TRUE(HasSwitch("debug"));
  // HasParam compares the parameter together with its leading character, so the backslash belongs
  // to the text asked for.
  EXPECT_TRUE(HasParam("\\DEBUG"));
  // Switch gives whatever follows the switch's name, including the "=", and unlike HasSwitch it
  // accepts a backslash in front, as "\m=7" shows. A switch that is not there gives empty text.
  EXPECT_EQ(Switch("n"), "=5");
  EXPECT_EQ(Switch("m"), "=7");
  EXPECT_EQ(Switch("zz"), "");
  SetCmdLine("prog \\debug");
  EXPECT_FALSE(HasSwitch("debug"));
  SetCmdLine("prog");
  EXPECT_EQ(GetParameter(), "");
}

TEST_F(TempDir, FoldersAndEntries) {
  Write("a.txt", "1");
  Write("b.doc", "2");
  Write(".hidden", "3");
  fs::create_directory(dir / "sub");
  fs::create_directory(dir / ".hsub");
  TStringList names;
  EXPECT_EQ(ReadFolder(dir.string(), "*.txt", &names), 0);
  EXPECT_EQ(Items(names), std::vector<std::string>{"a.txt"});
  // The list still holds "a.txt" from the call before; the expected result has only folders, so
  // ReadFolders must replace the contents and not add to them.
  EXPECT_EQ(ReadFolders(dir.string(), &names), 0);
  // Folder entries come in no fixed order, so they are sorted before the comparison.
  names.Sort();
  EXPECT_EQ(Items(names), (std::vector<std::string>{".hsub", "sub"}));
  EXPECT_NE(ReadFolder(P("missing"), "*", &names), 0);
  EXPECT_TRUE(HasSubFolder(dir.string()));
  EXPECT_FALSE(IsEmptyFolder(dir.string()));

  // A folder that holds nothing but dot names counts as empty and without subfolders, although
  // ReadFolders above does list ".hsub". An empty answer from IsEmptyFolder therefore does not
  // mean that a plain rmdir would succeed.
  fs::create_directory(dir / "h");
  Write("h/.only", "x");
  fs::create_directory(dir / "h/.hiddensub");
  EXPECT_TRUE(IsEmptyFolder(P("h")));
  EXPECT_FALSE(HasSubFolder(P("h")));

  TVxSearchRec rec;
  // The name is found without regard to case, and the record carries the spelling on disk,
  // "a.txt", not the one asked for. GetLongFileName corrects the last part of the path in the same
  // way.
  ASSERT_TRUE(FileGetInfo(P("A.TXT"), rec));
  EXPECT_EQ(rec.Name, "a.txt");
  EXPECT_EQ(GetLongFileName(P("A.TXT")), P("a.txt"));
  // An empty item ends the folder list, so a leading semicolon hides every folder after it. A
  // folder that does not exist is merely passed over.
  EXPECT_EQ(FindInPath("b.doc", ";" + dir.string()), "");
  EXPECT_EQ(FindInPath("b.doc", "/nonexistent;" + dir.string()), dir.string() + "/b.doc");
  // The number counts up from 0 to the first name not in use: with File0.txt and File1.txt present
  // the answer is File2.txt. Only the name is returned, without its folder.
  EXPECT_EQ(GetUniqueFileNameInDir(dir.string(), "File%d.txt"), "File0.txt");
  Write("File0.txt", "");
  Write("File1.txt", "");
  EXPECT_EQ(GetUniqueFileNameInDir(dir.string(), "File%d.txt"), "File2.txt");
  EXPECT_TRUE(HasAttr(P("sub"), faDirectory));
  EXPECT_TRUE(HasAttr(P(".hidden"), faHidden));
  EXPECT_FALSE(HasAttr(P("a.txt"), faDirectory));
  EXPECT_GT(FileDateTime(P("a.txt")), 40000.0);
  EXPECT_EQ(FileDateTime(P("none")), NullDate);
}

TEST_F(TempDir, DeleteFilesReportsEveryFailure) {
  Write("d/a.tmp", "");
  Write("d/b.tmp", "");
  Write("d/keep.txt", "");
  fs::create_directory(dir / "d/x.tmp");  // a folder that matches is not a file to delete
  EXPECT_TRUE(DeleteFiles(P("d"), "*.tmp"));
  EXPECT_FALSE(fs::exists(dir / "d/a.tmp"));
  EXPECT_TRUE(fs::exists(dir / "d/keep.txt"));
  EXPECT_FALSE(DeleteFiles(P("d"), "*.tmp"));  // nothing matched

  // Root may delete from a folder whatever its mode, so the refusal below can only be provoked as
  // an ordinary user.
  if (::geteuid() != 0) {
    // One deletion fails (a folder we may not write), another succeeds: the result is false.
    Write("ro/a.tmp", "");
    Write("ro/b.tmp", "");
    Write("rw/c.tmp", "");
    ::chmod(P("ro").c_str(), 0555);
    // Mode 0555 lets the names be listed and matched but not removed. The write permission is
    // given back afterwards so that the fixture can delete the folder.
    EXPECT_FALSE(DeleteFiles(P("ro"), "a.tmp;b.tmp"));
    ::chmod(P("ro").c_str(), 0755);
  }
  Write("e1/z.tmp", "");
  // The first path matches nothing, which ends the call with false before the second is reached;
  // that is why z.tmp is still there.
  EXPECT_FALSE(DeleteFilesEx({P("e1/none.tmp"), P("e1/z.tmp")}));
  EXPECT_TRUE(fs::exists(dir / "e1/z.tmp"));
  EXPECT_TRUE(DeleteFilesEx({P("e1/z.tmp")}));
  // An empty list has nothing that can fail and counts as success, unlike a mask that matches no
  // file.
  EXPECT_TRUE(DeleteFilesEx({}));
}

TEST_F(TempDir, CopyAndClearNeverFollowFolderLinks) {
  // This folder lies beside "src" and is reachable from it only through the link. If a walk
  // followed the link, the file would be deleted with the tree, so its text is read again after
  // each deletion.
  Write("outside/precious.txt", "keep me");
  Write("src/a.txt", "A");
  Write("src/sub/b.txt", "B");
  fs::create_directory_symlink(dir / "outside", dir / "src/link");
  ASSERT_TRUE(CopyDir(P("src"), P("dst")));
  EXPECT_EQ(Read(P("dst/sub/b.txt")), "B");
  // The link is copied as a link, not as a folder with the contents of its target.
  EXPECT_TRUE(fs::is_symlink(dir / "dst/link"));
  EXPECT_FALSE(CopyDir(P("src"), P("dst")));  // the destination exists
  Write("dst2/a.txt", "other");
  fs::remove(dir / "dst2/a.txt");
  fs::remove(dir / "dst2");

  // ClearDir empties the folder and keeps it, while DeleteDir removes the folder as well.
  ASSERT_TRUE(ClearDir(P("dst")));
  EXPECT_TRUE(fs::is_empty(dir / "dst"));
  EXPECT_EQ(Read(P("outside/precious.txt")), "keep me");
  ASSERT_TRUE(DeleteDir(P("src")));
  EXPECT_FALSE(fs::exists(dir / "src"));
  EXPECT_EQ(Read(P("outside/precious.txt")), "keep me");
}

// A named pipe in a tree is no file to copy: the copy stops with false instead of waiting
// for a writer; the walks that delete or match names treat it as any other entry.
TEST_F(TempDir, PipesInATreeNeverHangTheWalkers) {
  Write("src/a.txt", "A");
  ASSERT_EQ(::mkfifo(P("src/sub/pipe.p").c_str(), 0600), -1);  // no such folder yet
  Write("src/sub/b.txt", "B");
  ASSERT_EQ(::mkfifo(P("src/sub/pipe.p").c_str(), 0600), 0);
  // The copy runs on its own thread so that the test can give up waiting after ten seconds if an
  // open blocks on the pipe.
  auto copied = std::async(std::launch::async, [this] { return CopyDir(P("src"), P("dst")); });
  if (copied.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // Opening and closing the writing end gives a blocked reader its end of file. Without that,
    // copied.get() and the future's destructor would wait forever and the failure would never be
    // reported.
    ADD_FAILURE() << "CopyDir waits on the pipe";
    ::close(::open(P("src/sub/pipe.p").c_str(), O_WRONLY | O_NONBLOCK));  // lets it end
  }
  EXPECT_FALSE(copied.get());
  EXPECT_FALSE(fs::exists(dir / "dst/sub/pipe.p"));

  EXPECT_TRUE(FileEquMasks(P("src/sub/pipe.p"), "*.p"));
  EXPECT_TRUE(DeleteFilesEx({P("src/sub/*.p")}));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "src/sub/pipe.p")));
  // DeleteFilesEx has just removed the pipe, so a new one is made for ClearDir to meet.
  ASSERT_EQ(::mkfifo(P("src/sub/pipe.p").c_str(), 0600), 0);
  EXPECT_TRUE(ClearDir(P("src")));
  EXPECT_TRUE(fs::is_empty(dir / "src"));
}

// A FIFO, device or folder named in place of a text file is refused at once with the
// open error: the FIFO blocked the reader in open(), the device fed it without end, and
// the folder read as an empty file.
TEST_F(TempDir, TextFileReadersRefuseWhatIsNoRegularFile) {
  ASSERT_TRUE(MakeFifo(P("pipe.txt")));
  fs::create_directory(dir / "folder.txt");
  for (const std::string& name : {P("folder.txt"), P("pipe.txt"), std::string("/dev/zero")}) {
    SCOPED_TRACE(name);
    TStringList lines;
    // EXPECT_THROW stands inside the callback, so the exception is caught there, and the check
    // covers both the kind of error and the fact that the call comes back.
    EXPECT_TRUE(ReturnsWithoutBlocking(name, [&] { EXPECT_THROW(LoadTextFile(name), EFOpenError); }));
    EXPECT_TRUE(ReturnsWithoutBlocking(name, [&] { EXPECT_THROW(IniReadSection(name, "A", &lines), EFOpenError); }));
  }
}

// A text file is saved as every file is: only over a regular file, never over a FIFO, a
// device or a folder, and the name stays what it was.
TEST_F(TempDir, SaveTextFileReplacesOnlyRegularFiles) {
  ASSERT_TRUE(MakeFifo(P("pipe.txt")));
  fs::create_directory(dir / "folder.txt");
  fs::create_symlink("/dev/null", dir / "null-link.txt");
  std::vector<std::string> names = {"pipe.txt", "folder.txt", "null-link.txt"};
  // Making a device node needs privileges that an ordinary user lacks. The name joins the list
  // only if the node was made, so a size of 4 later tells that it exists.
  if (::mknod(P("null.dev").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) names.push_back("null.dev");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    try {
      SaveTextFile(P(name), "text");
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
      // A search with rfind from position 0 can only match at the start, so this checks the
      // beginning of the message and leaves the system's reason after it open.
      EXPECT_EQ(e.Message().rfind("Cannot create file \"" + P(name) + "\". ", 0), 0u) << e.Message();
      EXPECT_EQ(e.Message().find("device attached"), std::string::npos) << e.Message();
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.txt"));
  EXPECT_TRUE(fs::is_directory(dir / "folder.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "null-link.txt"));
  if (names.size() == 4) {
    EXPECT_TRUE(fs::is_character_file(dir / "null.dev"));
  }
  // As many entries as names means that no temporary file was left behind by the refused saves.
  EXPECT_EQ(FolderEntries(dir.string()).size(), names.size());
}

// Links are written through, to an existing target and to one not made yet (in a child).
TEST_F(TempDir, SaveTextFileWritesThroughLinks) {
  Write("real.txt", "old");
  fs::create_symlink("real.txt", dir / "link.txt");
  // A relative link target is resolved from the link's own folder, so the save must create
  // later.txt in the test folder and not in the current one.
  fs::create_symlink("later.txt", dir / "dangling.txt");
  const TChildResult run = RunLimitedChild({}, [&] {
    SaveTextFile(P("link.txt"), "through");
    SaveTextFile(P("dangling.txt"), "made");
    return 0;
  });
  ASSERT_TRUE(run.Ok()) << run.Describe();
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
  EXPECT_EQ(Read(P("real.txt")), "through\r\n");
  EXPECT_EQ(Read(P("later.txt")), "made\r\n");
  // The four are real.txt, link.txt, dangling.txt and later.txt; a forgotten temporary would be a
  // fifth.
  EXPECT_EQ(FolderEntries(dir.string()).size(), 4u);
}

// A file its user made read-only in a folder open to writing is not replaced: the save
// raises the file error. Root may write anything, so as root the save runs as another user.
TEST_F(TempDir, SaveTextFileLeavesAReadOnlyFile) {
  Write("locked.txt", "keep");
  ASSERT_EQ(::chmod(P("locked.txt").c_str(), 0444), 0);
  TChildLimits limits;
  if (::geteuid() == 0) {
    // The other user passes through the test process's folder (it may not list it).
    ASSERT_EQ(::chmod(TestTempFolder().c_str(), 0711), 0);
    // The other user must own the folder and be able to write in it. Otherwise the save could fail
    // because of the folder, and the test would say nothing about the read-only file.
    ASSERT_EQ(::chown(dir.c_str(), OtherUser, OtherUser), 0);
    ASSERT_EQ(::chown(P("locked.txt").c_str(), OtherUser, OtherUser), 0);
    limits.User = OtherUser;
  }
  const TChildResult run = RunLimitedChild(limits, [&] {
    try {
      SaveTextFile(P("locked.txt"), "replaced");
      // The child reports through its exit code, because a gtest failure recorded in a forked
      // process does not reach the parent.
      return 1;
    } catch (const EFCreateError& e) {
      return e.Message() == "Cannot create file \"" + P("locked.txt") + "\". Permission denied" ? 0 : 2;
    }
  });
  ASSERT_TRUE(run.Ok()) << run.Describe() << " (1: replaced, 2: another message)";
  EXPECT_EQ(Read(P("locked.txt")), "keep");
  EXPECT_EQ(fs::status(dir / "locked.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(FolderEntries(dir.string()), std::vector<std::string>{"locked.txt"});
}

// Under a file-size limit, with SIGXFSZ at its default action as a shell's "ulimit -f"
// leaves it and ignored as on a full disk, the save raises instead of the process being
// killed, the old file stays and no temporary is left.
TEST_F(TempDir, SaveTextFileBeyondTheFileSizeLimitRaises) {
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "full disk" : "ulimit -f");
    // The old file is written by the test process, outside the limit, and again for each round so
    // that both start from the same contents.
    Write("t.txt", "old\r\n");
    TChildLimits limits;
    limits.FileSize = 64;
    limits.IgnoreFileSizeSignal = ignored;
    const TChildResult run = RunLimitedChild(limits, [&] {
      try {
        // The text is 4096 + 1 + 4096 = 8193 bytes before line ends are converted, far beyond the
        // 64 allowed, so it cannot be written whole.
        SaveTextFile(P("t.txt"), std::string(4096, 'x') + "\n" + std::string(4096, 'y'));
        return 1;
      } catch (const EWriteError&) {
        return 0;
      }
    });
    EXPECT_TRUE(run.Ok()) << run.Describe() << " (1: no error)";
    EXPECT_EQ(Read(P("t.txt")), "old\r\n");
    EXPECT_EQ(FolderEntries(dir.string()), std::vector<std::string>{"t.txt"});
  }
}

TEST_F(TempDir, TextFilesAndIniSections) {
  SaveTextFile(P("t.txt"), "one\ntwo\r\nthree");
  // Each kind of line end becomes "\r\n", and a last line without one receives it.
  EXPECT_EQ(Read(P("t.txt")), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(LoadTextFile(P("t.txt")), "one\r\ntwo\r\nthree\r\n");
  EXPECT_THROW(LoadTextFile(P("none.txt")), EFOpenError);
  EXPECT_THROW(SaveTextFile(P("no/such/dir/t.txt"), "x"), EFCreateError);
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename().string().rfind(".~VX", 0), std::string::npos);

  // A header must start in the first column and its name must match exactly apart from case: "[ b
  // ]" ends section A but is not section b, and the indented "  [not]" is an ordinary line of b.
  Write("s.ini", "[A]\nx=1\n\n; c\n[ b ]\n[b]\ny=2\n  [not]\n[C]\nz");
  TStringList lines;
  lines.Add("old");
  // A section that is not found leaves the caller's list alone; one that is found replaces it, so
  // "old" is gone after the next call.
  EXPECT_FALSE(IniReadSection(P("s.ini"), "Q", &lines));
  EXPECT_EQ(Items(lines), std::vector<std::string>{"old"});
  ASSERT_TRUE(IniReadSection(P("s.ini"), "a", &lines));
  EXPECT_EQ(Items(lines), (std::vector<std::string>{"x=1", "", "; c"}));
  ASSERT_TRUE(IniReadSection(P("s.ini"), "B", &lines));
  EXPECT_EQ(Items(lines), (std::vector<std::string>{"y=2", "  [not]"}));
  PrepareIniSection(&lines);
  lines.Clear();
  lines.Add("a");
  lines.Add("  ");
  lines.Add(" #x");
  lines.Add(";y");
  // Lines that are blank, or whose first character after blanks is "#" or ";", are removed from
  // the list in place.
  PrepareIniSection(&lines);
  EXPECT_EQ(Items(lines), std::vector<std::string>{"a"});
}

TEST_F(TempDir, TempFileNamesKeepTheirFile) {
  // The run's own TMPDIR comes back at the end, however the test ends: the tests after it
  // write inside it.
  struct TRunTmpDir {
    const char* was = std::getenv("TMPDIR");
    // The value is copied because a later setenv may invalidate the pointer from getenv. After
    // that the pointer only tells whether the variable was set at all, which keeps unset and empty
    // apart.
    const std::string value = was ? was : "";
    ~TRunTmpDir() { was ? ::setenv("TMPDIR", value.c_str(), 1) : ::unsetenv("TMPDIR"); }
  } runTmpDir;
  ::setenv("TMPDIR", dir.string().c_str(), 1);
  EXPECT_EQ(GetTempDir(), dir.string() + "/");
  const std::string a = GenTempFileName(""), b = GenTempFileName("");
  EXPECT_NE(a, b);
  EXPECT_EQ(fs::path(a).filename().string().rfind("~VX", 0), 0u);
  struct stat st;
  ASSERT_EQ(::stat(a.c_str(), &st), 0);  // kept, so no one else can take the name
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  fs::create_directory(dir / "beside");
  // With a file given, the temporary is made in that file's folder and not in TMPDIR.
  const std::string c = GenTempFileNameExt(P("beside/target.txt"), ".res");
  EXPECT_EQ(fs::path(c).parent_path(), dir / "beside");
  EXPECT_EQ(fs::path(c).extension(), ".res");
  EXPECT_TRUE(fs::exists(c));
  ::setenv("TMPDIR", (dir / "missing").string().c_str(), 1);
  // When no file can be created in the temporary folder, a fixed name without a folder comes back.
  // It is not unique, and no file has been reserved for it.
  EXPECT_EQ(GenTempFileName(""), "~VXLTemp.tmp");
  ::unsetenv("TMPDIR");
  EXPECT_EQ(GetTempDir(), "/tmp/");
}

TEST_F(TempDir, FileLockKeepsOtherProcessesOut) {
  Write("lock.bin", std::string(100, 'x'));
  const int fd = ::open(P("lock.bin").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // The arguments are start and length, so bytes 10 to 29 are held.
  ASSERT_EQ(FileLock(fd, int32_t{10}, int32_t{20}), 0);
  // The attempt is made from another process because ordinary fcntl locks do not conflict within
  // the process that owns them. Exit code 3 means that the lock was refused, 0 that it was
  // granted.
  auto pyLock = [&](int start, int len) {
    return RunProgram({PY, "-c",
                "import fcntl,sys\nf=open(sys.argv[1],'r+b')\ntry:\n fcntl.lockf(f,fcntl.LOCK_EX|fcntl.LOCK_NB," +
                    std::to_string(len) + "," + std::to_string(start) + ")\nexcept OSError:\n sys.exit(3)\n",
                P("lock.bin")});
  };
  if (HaveFileTool(PY)) {
    EXPECT_EQ(pyLock(15, 2), 3);  // inside the held range
    EXPECT_EQ(pyLock(40, 5), 0);  // outside it
  }
  const int fd2 = ::open(P("lock.bin").c_str(), O_RDWR);
  // Byte 29 is the last one held, so a range from 29 to 33 overlaps by a single byte. The conflict
  // must show even between two descriptors of the same process.
  EXPECT_EQ(FileLock(fd2, int64_t{29}, int64_t{5}), static_cast<int>(ERROR_LOCK_VIOLATION));
  EXPECT_EQ(FileUnlock(fd, int64_t{10}, int64_t{20}), 0);
  EXPECT_EQ(FileLock(fd2, int64_t{29}, int64_t{5}), 0);
  // A range of length 0 is refused; for fcntl itself that length would mean everything up to the
  // end of the file.
  EXPECT_NE(FileLock(fd2, int32_t{0}, int32_t{0}), 0);
  if (HaveFileTool(PY)) {
    EXPECT_EQ(pyLock(15, 2), 0);
  }
  ::close(fd2);
  ::close(fd);
}

TEST_F(TempDir, DesktopLinks) {
  ::setenv("XDG_DATA_HOME", P("data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", P("config").c_str(), 1);
  ::setenv("XDG_DESKTOP_DIR", P("desk").c_str(), 1);
  Write("bin/my tool", "#!/bin/sh\n");
  ::chmod(P("bin/my tool").c_str(), 0755);
  Write("doc 100%.txt", "x");
  // The last argument picks the folder: 2 is the applications menu, 0 the desktop and 7 autostart.
  // An executable target gives an entry with an Exec line, another file one with a URL.
  CreateFileLink(P("bin/my tool"), "Tool", 2);
  CreateFileLink(P("doc 100%.txt"), "Doc", 0);
  CreateFileLink(P("bin/my tool"), "Auto", 7);
  const std::string app = Read(P("data/applications/Tool.desktop"));
  EXPECT_NE(app.find("Type=Application\n"), std::string::npos);
  // The path holds a blank, so without the quotes the entry would start "my" with "tool" as its
  // argument.
  EXPECT_NE(app.find("Exec=\"" + P("bin/my tool") + "\"\n"), std::string::npos);
  const std::string doc = Read(P("desk/Doc.desktop"));
  // In a URL the blank becomes %20 and the percent sign %25. The folder part is encoded too, since
  // the temporary folder's path may hold such characters.
  EXPECT_NE(doc.find("URL=file://" + FileUrlPath(dir.string()) + "/doc%20100%25.txt\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir / "config/autostart/Auto.desktop"));
  if (HaveFileTool("desktop-file-validate")) {
    for (const char* f : {"data/applications/Tool.desktop", "desk/Doc.desktop", "config/autostart/Auto.desktop"})
      EXPECT_EQ(RunProgram({"desktop-file-validate", P(f)}), 0) << f;
  }
  // A name with a slash would place the link outside its folder and is refused, as is a folder
  // number that has no place for links.
  EXPECT_THROW(CreateFileLink(P("x"), "../evil", 2), EOleSysError);
  EXPECT_THROW(CreateFileLink(P("x"), "a/b", 2), EOleSysError);
  EXPECT_THROW(CreateFileLink(P("x"), "Name", 3), EOleSysError);
  DeleteFileLink("Tool", 2);
  EXPECT_FALSE(fs::exists(dir / "data/applications/Tool.desktop"));
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DESKTOP_DIR");
}

// Without HOME the desktop folders are those of the account's home folder, not of a
// shared folder such as /tmp that any user can write.
TEST_F(TempDir, DesktopFoldersWithoutHomeAreInTheAccountsHome) {
  const passwd* account = ::getpwuid(::getuid());
  if (account == nullptr || account->pw_dir == nullptr || *account->pw_dir == '\0')
    GTEST_SKIP() << "the user has no account entry with a home folder";
  // getpwuid returns a pointer to storage that a later call may overwrite, so the text is copied
  // before ShellFolderPath runs.
  const std::string home = account->pw_dir;
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"}) {
    // Only variables that were set are remembered, so those that were unset stay unset after the
    // values are put back.
    if (const char* v = std::getenv(name)) saved.emplace_back(name, v);
    ::unsetenv(name);
  }
  EXPECT_EQ(ShellFolderPath(0), home + "/Desktop");
  EXPECT_EQ(ShellFolderPath(2), home + "/.local/share/applications");
  EXPECT_EQ(ShellFolderPath(5), home + "/Documents");
  EXPECT_EQ(ShellFolderPath(7), home + "/.config/autostart");
  ::setenv("HOME", dir.c_str(), 1);
  // A HOME that is set takes precedence over the account's entry.
  EXPECT_EQ(ShellFolderPath(0), dir.string() + "/Desktop");
  ::unsetenv("HOME");
  for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
}

TEST_F(TempDir, ComputerAndResources) {
  EXPECT_LE(GetComputerName().size(), 15u);
  const std::string id = GetComputerID();
  EXPECT_TRUE(id == "None" || (id.size() == 8 && id.find_first_not_of("0123456789ABCDEF") == std::string::npos));
  // A resource that is not found must leave the output string as it was and create no file.
  std::string s = "unchanged";
  EXPECT_FALSE(ResSaveToString(nullptr, "RCDATA", "NO_SUCH_RESOURCE", s));
  EXPECT_EQ(s, "unchanged");
  EXPECT_FALSE(ResSaveToFile("RCDATA", "NO_SUCH_RESOURCE", false, P("r.bin")));
  EXPECT_FALSE(fs::exists(dir / "r.bin"));
  EXPECT_FALSE(LZFileExpand(P("a"), P("b")));
}

// --- programs, errors, instances -----------------------------------------------------------

TEST_F(TempDir, ExecuteAndWaitPassesArgumentsWhole) {
  // If a shell read this command unquoted, it would end the first part at the semicolon and run
  // "touch injected" in the current folder. The whole text must arrive as one file name.
  const std::string target = P("a b;touch injected");
  EXPECT_EQ(ExecuteAndWait("touch \"" + target + "\"", 1), 0);
  EXPECT_TRUE(fs::exists(target));
  EXPECT_FALSE(fs::exists("injected"));
  EXPECT_EQ(ExecuteAndWait("false", 1), 1);
  // -1 means that nothing was started, which is also the answer to an empty command; otherwise the
  // result is the program's exit code.
  EXPECT_EQ(ExecuteAndWait(P("no-such-program"), 1), -1);
  EXPECT_EQ(ExecuteAndWait("", 1), -1);
}

TEST_F(TempDir, OpenObjectHandsAnAbsolutePathToXdgOpen) {
  // The hook's lambda captures nothing, so it records through static variables. They outlive the
  // test and are cleared first in case it is repeated.
  static std::vector<std::string> seen;
  static std::string seenDir;
  seen.clear();
  detail::SpawnHook = [](const std::vector<std::string>& argv, const std::string& d) -> int {
    seen = argv;
    seenDir = d;
    return 4242;
  };
  char cwd[4096];
  ASSERT_TRUE(::getcwd(cwd, sizeof cwd));
  EXPECT_TRUE(OpenObject("some file.txt"));
  // xdg-open gets the full path, built from the current folder, while a URL is passed on unchanged
  // with its blank.
  EXPECT_EQ(seen, (std::vector<std::string>{"xdg-open", std::string(cwd) + "/some file.txt"}));
  EXPECT_TRUE(OpenObject("https://example.org/a b"));
  EXPECT_EQ(seen.at(1), "https://example.org/a b");
  Exec("ls", "-l \"a b\"", "D:\\x");
  // Parameters are split at blanks outside quotes and the quotes are removed, so "a b" stays one
  // argument.
  EXPECT_EQ(seen, (std::vector<std::string>{"ls", "-l", "a b"}));
  EXPECT_EQ(seenDir, "D:/x");
  Write("doc.txt", "");
  Exec(P("doc.txt"), "", "");
  // A file that is not executable cannot be run and goes to xdg-open instead.
  EXPECT_EQ(seen, (std::vector<std::string>{"xdg-open", P("doc.txt")}));
  // The hook is shared by the whole process; left in place, it would swallow the programs that
  // later tests really start.
  detail::SpawnHook = nullptr;
}

TEST_F(TempDir, XdgOpenReachesTheDefaultHandler) {
  if (!HaveFileTool("xdg-open") || !HaveFileTool("xdg-mime")) GTEST_SKIP() << "xdg-utils missing";
  // xdg-utils split their folder lists at blanks: the private desktop below cannot be in a
  // temporary folder whose path holds one.
  if (dir.string().find_first_of(" \t") != std::string::npos)
    GTEST_SKIP() << "xdg-utils cannot use the folder " << dir.string();
  // A private desktop: a stub handler for plain text that records its argument.
  const std::string out = P("received");
  Write("data/applications/stub.desktop", "[Desktop Entry]\nType=Application\nName=Stub\nExec=" + P("bin/stub") +
                                              " %f\nMimeType=text/plain;\n");
  // The record appears whole (written aside, then renamed), so the wait never reads half of it.
  Write("bin/stub", "#!/bin/sh\nprintf '%s' \"$1\" > '" + out + ".part' && mv '" + out + ".part' '" + out + "'\n");
  ::chmod(P("bin/stub").c_str(), 0755);
  // The chain under test is this: xdg-open finds the type text/plain, this list names stub.desktop
  // for it, and that entry runs bin/stub with the path in place of %f.
  Write("config/mimeapps.list", "[Default Applications]\ntext/plain=stub.desktop\n");
  ::setenv("XDG_DATA_HOME", P("data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", P("config").c_str(), 1);
  ::setenv("XDG_DATA_DIRS", (P("data") + ":/usr/local/share:/usr/share").c_str(), 1);
  const char* de = std::getenv("XDG_CURRENT_DESKTOP");
  std::string saved = de ? de : "";
  ::unsetenv("XDG_CURRENT_DESKTOP");
  // xdg-open hands a file to the desktop's default handler only when a display is named;
  // no server needs to answer there.
  const char* disp = std::getenv("DISPLAY");
  const std::string savedDisplay = disp ? disp : "";
  if (!disp) ::setenv("DISPLAY", ":987", 1);
  Write("file with space.txt", "hello");
  ASSERT_TRUE(OpenObject(P("file with space.txt")));
  // xdg-open is a long shell script: a loaded machine may take seconds.
  for (int i = 0; i < 1500 && !fs::exists(out); ++i) ::usleep(10000);
  // The wait above ends after 1500 steps of 10 ms, about 15 seconds. If nothing arrived by then,
  // Read gives empty text and the comparison fails.
  EXPECT_EQ(Read(out), P("file with space.txt"));
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DATA_DIRS");
  if (!saved.empty()) ::setenv("XDG_CURRENT_DESKTOP", saved.c_str(), 1);
  if (savedDisplay.empty()) ::unsetenv("DISPLAY");
}

TEST(VxCoreUtilsProcess, PErrorAndResources) {
  SetLastError(0);
  // With a last error of 0 there is nothing to report, and PError returns normally.
  EXPECT_NO_THROW(PError("Save"));
  SetLastError(5);
  try {
    PError("Save");
    FAIL();
  } catch (const EOSError& e) {
    EXPECT_EQ(std::string(e.Message()).rfind("Save:System Error.  Code: 5.\r\n", 0), 0u) << e.Message();
    EXPECT_EQ(e.ErrorCode, 5u);
  }
  SetLastError(5);
  EXPECT_THROW(RaiseLastWin32(), EOSError);
  try {
    // As with Windows resource identifiers, a small number may travel in the pointer itself. It
    // must be recognised before it is read as text, since address 101 holds no string.
    ResourceNotFound(reinterpret_cast<const char*>(101));
    FAIL();
  } catch (const EResNotFound& e) {
    EXPECT_EQ(std::string(e.Message()), "Resource 101 not found");
  }
  EXPECT_THROW(ResourceNotFound("LOGO"), EResNotFound);
  // The last error outlives the test, so it is cleared for the code that runs next.
  SetLastError(0);
}

TEST(VxCoreUtilsProcess, EnvironmentAndIdentity) {
  ::unsetenv("LORM_NO_SUCH_VAR");
  EXPECT_EQ(GetEnvVar("LORM_NO_SUCH_VAR"), "");
  ::setenv("LORM_VAR", "v", 1);
  EXPECT_EQ(GetEnvVar("LORM_VAR"), "v");
  EXPECT_EQ(GetWindowsVersion(), "Windows NT 6.01.7601 Service Pack 1");
  // The high word is the major version 6 and the low word the minor version 1, in line with the
  // 6.01 in the text above.
  EXPECT_EQ(GetShellVersion(), 0x00060001u);
  EXPECT_EQ(GetFileVersion("/usr/bin/ls"), 0u);
  EXPECT_TRUE(DiskInDrive('c'));
  EXPECT_FALSE(DiskInDrive('A'));
  EXPECT_FALSE(RunDLL32("shell32.dll", "Control_RunDLL", "", false, 1));
}

TEST_F(TempDir, FirstInstanceHoldsItsLock) {
  ::setenv("XDG_RUNTIME_DIR", dir.string().c_str(), 1);
  EXPECT_TRUE(FirstInstance("Lorm test/instance"));
  // The name is already taken by this same process, and a second request is still refused. Another
  // name has a lock of its own.
  EXPECT_FALSE(FirstInstance("Lorm test/instance"));
  EXPECT_TRUE(FirstInstance("Another"));
  if (HaveFileTool(PY)) {
    // The slash in the instance name becomes "_", since it would otherwise name a subfolder; the
    // blank is kept.
    const std::string lock = P("lorm-instance-Lorm test_instance.lock");
    // Exit code 3 shows that the lock is real for other processes and still held after
    // FirstInstance has returned.
    EXPECT_EQ(RunProgram({PY, "-c",
                   "import fcntl,sys\nf=open(sys.argv[1],'r+b')\ntry:\n fcntl.lockf(f,fcntl.LOCK_EX|fcntl.LOCK_NB)\nexcept OSError:\n sys.exit(3)\n",
                   lock}),
              3);
  }
  ::unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
