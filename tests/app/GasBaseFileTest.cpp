/*
 * Checks loading and saving of the gas database file, a 4-byte little-endian record count followed
 * by 56-byte records. Load tests mostly assemble a file byte by byte, write it to a temporary
 * folder and load it; save tests compare the file's bytes, size or attributes with what is
 * expected. The fixture collects the message boxes shown and counts the refresh callbacks, and
 * loops over several loads reset both before each one. Saves that depend on process limits or are
 * run apart go through a child process, which reports back by its exit code.
 */
#include "app/GasBaseFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/MessageService.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;
using namespace GasBaseMessages;

namespace {
using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives the same empty result as an empty one, so tests where the
// difference matters ask the file system as well.
Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the lowest byte first whatever the host's order. The unsigned copy keeps the bits of a
// negative value: -5 becomes FB FF FF FF.
void AppendInt32(Bytes& bytes, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

// The record exactly as it lies in the file. Comparing images compares every stored byte,
// including the unused ends of the text fields.
Bytes RecordImage(const TMyRecord& record) {
  unsigned char image[TMyRecord::ImageSize];
  record.ToImage(image);
  return Bytes(image, image + sizeof image);
}

// Only the name, formula and density vary; the other three values are fixed, as the tests using
// this do not depend on them.
TMyRecord Gas(const std::string& name, const std::string& formula, float density) {
  TMyRecord record;
  record.SetFields(name, formula, density, 1.05f, 26.2f, 17.1f);
  return record;
}

// GoogleTest makes a new fixture object for each test, so the folder, the recorded boxes and the
// refresh count start afresh.
class GasBaseFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test writes to paths built
    // from an empty Dir.
    ASSERT_TRUE(Folder.Made()) << Folder.Error();
    Dir = Folder.Path();
  }

  // The callback only counts. The tests expect one call once the loader has gone on to the records
  // and none when the file holds no usable count.
  bool Load(const fs::path& path, TRecordList& list) {
    return LoadGasBase(path.string(), list, [this] { ++Refreshes; });
  }

  std::vector<TRecordedMessageBox> Shown() const { return Boxes.Shown(); }

  TTempFolder Folder{"lorm-gasbase"};
  fs::path Dir;
  int Refreshes = 0;
  TMessageBoxRecorder Boxes;
};

TEST_F(GasBaseFileTest, SaveThenLoadReproducesEveryRecordAndTheFileByteForByte) {
  // The records cover an ordinary one, an empty formula, and a 36-character name too long for its
  // 30-byte field beside a formula that fills its 10 bytes.
  TRecordList list = {Gas("Метан", "CH4", 0.717f), Gas("Воздух", "", 1.24f),
                      Gas("Очень длинное название газовой смеси", "C10H22O12X", 123.456f)};
  const fs::path first = Dir / "a.cnv";
  ASSERT_TRUE(SaveGasBase(first.string(), list));
  const Bytes bytes = ReadAll(first);
  // Three records take 4 + 56 * 3 = 172 bytes.
  ASSERT_EQ(bytes.size(), 4 + 56 * list.size());
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), (Bytes{3, 0, 0, 0}));

  TRecordList loaded;
  ASSERT_TRUE(Load(first, loaded));
  ASSERT_EQ(loaded.size(), list.size());
  // Images are compared rather than names, since the long name cannot come back whole from its
  // field.
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(RecordImage(loaded[i]), RecordImage(list[i]));
  EXPECT_EQ(Refreshes, 1);

  const fs::path second = Dir / "b.cnv";
  ASSERT_TRUE(SaveGasBase(second.string(), loaded));
  EXPECT_EQ(ReadAll(second), bytes);
  EXPECT_TRUE(Shown().empty());
}

// The file is put together by hand, so the encoding and the field layout are checked without
// relying on the program's own writer.
TEST_F(GasBaseFileTest, ReadsAFileWrittenInWindows1251) {
  // "Азот" in Windows-1251, formula "N2", then the four floats.
  Bytes file;
  AppendInt32(file, 1);
  Bytes name = {0xC0, 0xE7, 0xEE, 0xF2};
  // Text fields have a fixed width and are filled up with zeros: 30 for the name, 10 for the
  // formula and 4 * 4 for the floats make 56.
  name.resize(30, 0);
  Bytes formula = {'N', '2'};
  formula.resize(10, 0);
  file.insert(file.end(), name.begin(), name.end());
  file.insert(file.end(), formula.begin(), formula.end());
  const float values[4] = {1.25f, 1.04f, 24.3f, 16.6f};
  for (float v : values) {
    std::uint32_t bits;
    // Copies the float's bit pattern; a numeric cast would turn 1.25 into 1.
    std::memcpy(&bits, &v, 4);
    AppendInt32(file, static_cast<std::int32_t>(bits));
  }
  WriteAll(Dir / "n2.cnv", file);

  TRecordList list;
  ASSERT_TRUE(Load(Dir / "n2.cnv", list));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].GetName(), "Азот");
  EXPECT_EQ(list[0].GetFormula(), "N2");
  // Exact comparison is right here: the same four bytes go in and come out, with no arithmetic
  // between.
  EXPECT_EQ(list[0].Density(), 1.25f);
  EXPECT_EQ(list[0].Viscosity(), 16.6f);

  ASSERT_TRUE(SaveGasBase((Dir / "again.cnv").string(), list));
  EXPECT_EQ(ReadAll(Dir / "again.cnv"), file);
}

TEST_F(GasBaseFileTest, LoadedRecordsGoInFrontOfTheExistingOnes) {
  ASSERT_TRUE(SaveGasBase((Dir / "x.cnv").string(), {Gas("a", "", 1), Gas("b", "", 2)}));
  TRecordList list = {Gas("c", "", 3), Gas("d", "", 4)};
  // Loading adds to the list instead of replacing it, and the loaded records keep their file
  // order: a, b, then c, d.
  ASSERT_TRUE(Load(Dir / "x.cnv", list));
  std::vector<std::string> names;
  for (const auto& r : list) names.push_back(r.GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(GasBaseFileTest, EmptyOrNonPositiveCountShowsFileEmptyAndChangesNothing) {
  struct Case { const char* label; Bytes contents; };
  // Two bytes are the low half of a count of 1. An incomplete count must be treated like an empty
  // file, not completed and believed.
  Bytes zero, negative, shortCount = {1, 0};
  AppendInt32(zero, 0);
  AppendInt32(negative, -5);
  for (const Case& c : {Case{"empty", {}}, Case{"zero", zero}, Case{"negative", negative},
                        Case{"short count", shortCount}}) {
    SCOPED_TRACE(c.label);
    Boxes.Clear();
    Refreshes = 0;
    WriteAll(Dir / "e.cnv", c.contents);
    TRecordList list = {Gas("keep", "", 1)};
    // An empty base counts as a successful load, although a message is shown and the list stays as
    // it was.
    EXPECT_TRUE(Load(Dir / "e.cnv", list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(Refreshes, 0);
    EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{Empty, ReadCaption, 0x30}}));
    // The file itself must not be rewritten or filled up to a proper zero count.
    EXPECT_EQ(ReadAll(Dir / "e.cnv"), c.contents);
  }
}

TEST_F(GasBaseFileTest, ShortFileLoadsTheWholeRecordsSilently) {
  Bytes file;
  AppendInt32(file, 3);
  for (const auto& r : {Gas("one", "", 1), Gas("two", "", 2), Gas("three", "", 3)}) {
    const Bytes image = RecordImage(r);
    file.insert(file.end(), image.begin(), image.end());
  }
  // Keeps the count, two whole records and half of the third, 144 bytes in all. The half record is
  // dropped without a message.
  file.resize(4 + 56 * 2 + 28);
  WriteAll(Dir / "short.cnv", file);
  TRecordList list;
  EXPECT_TRUE(Load(Dir / "short.cnv", list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].GetName(), "two");
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Refreshes, 1);
}

TEST_F(GasBaseFileTest, HugeAnnouncedCountReadsOnlyWhatIsThere) {
  Bytes file;
  // The largest count there is. At 56 bytes each it would need about 120 GB, so memory must not be
  // set aside by the count alone.
  AppendInt32(file, 0x7FFFFFFF);
  const Bytes image = RecordImage(Gas("only", "", 1));
  file.insert(file.end(), image.begin(), image.end());
  WriteAll(Dir / "huge.cnv", file);
  TRecordList list;
  EXPECT_TRUE(Load(Dir / "huge.cnv", list));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(GasBaseFileTest, TrailingBytesAfterTheAnnouncedRecordsAreIgnored) {
  Bytes file;
  // The count says one while two images follow, so here the count is the limit and not the file's
  // length.
  AppendInt32(file, 1);
  const Bytes image = RecordImage(Gas("first", "", 1));
  file.insert(file.end(), image.begin(), image.end());
  file.insert(file.end(), image.begin(), image.end());
  WriteAll(Dir / "long.cnv", file);
  TRecordList list;
  EXPECT_TRUE(Load(Dir / "long.cnv", list));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(GasBaseFileTest, MissingFileIsCreatedEmpty) {
  TRecordList list;
  EXPECT_TRUE(Load(Dir / "converting.cnv", list));
  // The order shows the path taken: opening fails, the file is created, and the new file is then
  // read as an empty base.
  EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{CannotOpen, ReadCaption, 0x30},
                                                       {Empty, ReadCaption, 0x30}}));
  EXPECT_TRUE(fs::exists(Dir / "converting.cnv"));
  // Nothing is written to the new file, not even a count, unlike a saved empty list, which has
  // four zero bytes.
  EXPECT_EQ(fs::file_size(Dir / "converting.cnv"), 0u);
  EXPECT_EQ(Refreshes, 0);
}

TEST_F(GasBaseFileTest, UncreatableFileReportsBothMessagesAndFails) {
  TRecordList list;
  // The parent folder does not exist, so creating the file fails too, and this time the load
  // itself returns false.
  EXPECT_FALSE(Load(Dir / "no-such-folder" / "x.cnv", list));
  EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{CannotOpen, ReadCaption, 0x30},
                                                       {CannotCreate, ReadCaption, 0x30}}));
}

TEST_F(GasBaseFileTest, ExistingFileThatCannotBeReadIsNeverEmptied) {
  // A folder exists but cannot be read as a file, even by root, whom permission bits would not
  // stop. The loader must not take it for a missing file and create one in its place.
  fs::create_directory(Dir / "folder.cnv");
  TRecordList list;
  EXPECT_FALSE(Load(Dir / "folder.cnv", list));
  EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{CannotOpenExisting, ReadCaption, 0x30}}));
  EXPECT_TRUE(fs::is_directory(Dir / "folder.cnv"));
}

TEST_F(GasBaseFileTest, SavingAnEmptyListWritesAZeroCount) {
  ASSERT_TRUE(SaveGasBase((Dir / "empty.cnv").string(), {}));
  EXPECT_EQ(ReadAll(Dir / "empty.cnv"), (Bytes{0, 0, 0, 0}));
}

TEST_F(GasBaseFileTest, SaveIntoAMissingFolderFailsWithTheCreateMessage) {
  EXPECT_FALSE(SaveGasBase((Dir / "missing" / "x.cnv").string(), {Gas("a", "", 1)}));
  EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{CannotCreate, WriteCaption, 0x30}}));
}

TEST_F(GasBaseFileTest, FailedWriteLeavesTheOldFileIntactAndReportsTheError) {
  const fs::path path = Dir / "converting.cnv";
  ASSERT_TRUE(SaveGasBase(path.string(), {Gas("old", "", 1)}));
  const Bytes before = ReadAll(path);

  // Twenty records need 4 + 56 * 20 = 1124 bytes, well past the 100 allowed below.
  TRecordList big(20, Gas("new", "", 2));
  // Simulate a full disk: writes beyond 100 bytes fail with EFBIG.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the process may raise it again without special rights.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and judged only after the limit and the signal handler are restored; a
  // failed ASSERT here would return with both still changed.
  const bool saved_ok = SaveGasBase(path.string(), big);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{WriteError, WriteCaption, 0x10}}));
  EXPECT_EQ(ReadAll(path), before);
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Dir)) ++files;
  EXPECT_EQ(files, 1u) << "the temporary file must be removed";
}

// A save that reaches the file-size limit in a process that never touched SIGXFSZ (as the
// program starts) is not killed by the signal: the write fails, the temporary file goes
// and the error is shown. Run in a child, since the limit and the signal are per process.
TEST_F(GasBaseFileTest, ASaveBeyondTheFileSizeLimitFailsCleanlyInsteadOfBeingKilled) {
  const fs::path path = Dir / "converting.cnv";
  ASSERT_TRUE(SaveGasBase(path.string(), {Gas("old", "", 1)}));
  const Bytes before = ReadAll(path);

  TChildLimits limits;
  limits.FileSize = 100;
  const TChildResult run = RunLimitedChild(limits, [&] {
    // The child has its own memory, so boxes shown there never reach the fixture's recorder. It
    // records them itself and returns the verdict as its exit code.
    TMessageBoxRecorder boxes;
    const bool saved = SaveGasBase(path.string(), TRecordList(20, Gas("new", "", 2)));
    const bool reported = boxes.Shown() == std::vector<TRecordedMessageBox>{{WriteError, WriteCaption, 0x10}};
    return saved ? 1 : reported ? 0 : 2;
  });
  EXPECT_TRUE(run.Ok()) << run.Describe() << " (1: the save reported success, 2: no error box)";
  EXPECT_EQ(ReadAll(path), before);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"converting.cnv"})) << "the temporary file must be removed";
}

TEST_F(GasBaseFileTest, SaveReplacesTheTargetOfASymbolicLinkAndKeepsTheLink) {
  const fs::path real = Dir / "real.cnv";
  ASSERT_TRUE(SaveGasBase(real.string(), {}));
  fs::create_symlink(real, Dir / "link.cnv");
  ASSERT_TRUE(SaveGasBase((Dir / "link.cnv").string(), {Gas("a", "", 1)}));
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cnv"));
  // The target grew from 4 bytes to 4 + 56 = 60. Had the link been replaced by a file, the target
  // would still have 4.
  EXPECT_EQ(fs::file_size(real), 60u);
}

// A link to a database not made yet (one link leading to another, relative to its folder)
// is written through and its target made; the save runs in a child process.
TEST_F(GasBaseFileTest, SaveThroughADanglingLinkMakesItsTarget) {
  fs::create_directory(Dir / "data");
  fs::create_symlink("data/next.cnv", Dir / "link.cnv");
  // A relative link counts from the folder it lies in, so this one means data/real.cnv. Resolving
  // it from the first link's folder would lead to a wrong place.
  fs::create_symlink("real.cnv", Dir / "data" / "next.cnv");
  const TChildResult run = RunLimitedChild({}, [&] { return SaveGasBase((Dir / "link.cnv").string(), {Gas("a", "", 1)}) ? 0 : 1; });
  ASSERT_TRUE(run.Ok()) << run.Describe();
  EXPECT_TRUE(fs::is_symlink(Dir / "link.cnv"));
  EXPECT_TRUE(fs::is_symlink(Dir / "data" / "next.cnv"));
  EXPECT_EQ(fs::file_size(Dir / "data" / "real.cnv"), 60u);
}

// Root saving another user's database leaves it that user's, with its permissions.
TEST_F(GasBaseFileTest, SaveKeepsTheOwnerAndThePermissions) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const fs::path path = Dir / "converting.cnv";
  ASSERT_TRUE(SaveGasBase(path.string(), {}));
  ASSERT_EQ(::chown(path.c_str(), OtherUser, OtherUser), 0);
  // 0640 differs from the 0600 that mkstemp gives a new file, so a temporary moved into place
  // without copying the mode would show.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const TChildResult run = RunLimitedChild({}, [&] { return SaveGasBase(path.string(), {Gas("a", "", 1)}) ? 0 : 1; });
  ASSERT_TRUE(run.Ok()) << run.Describe();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The new size shows that the record was really written, so the owner and mode below are not
  // just those of an untouched file.
  EXPECT_EQ(st.st_size, 60);
  EXPECT_EQ(st.st_uid, OtherUser);
  EXPECT_EQ(st.st_gid, OtherUser);
  // The mask drops the file type, which st_mode also holds, and keeps the permission and special
  // bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(GasBaseFileTest, AFifoInPlaceOfTheDatabaseIsRefusedWithoutHanging) {
  const fs::path fifo = Dir / "converting.cnv";
  ASSERT_TRUE(MakeFifo(fifo.string()));
  TRecordList list;
  // Starts as true, so the later check passes only if Load really returned false.
  bool loaded = true;
  // Opening a FIFO for reading normally waits until someone opens it for writing, so a plain open
  // would hang here.
  ASSERT_TRUE(ReturnsWithoutBlocking(fifo.string(), [&] { loaded = Load(fifo, list); }));
  EXPECT_FALSE(loaded);
  EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{CannotOpenExisting, ReadCaption, 0x30}}));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Records come in bounded chunks: more records than one chunk holds, under a count far
// beyond them, all arrive in file order in front of the records already there.
TEST_F(GasBaseFileTest, ManyRecordsUnderAHugeCountLoadInOrderAcrossChunks) {
  // 9000 records pass two multiples of 4096 and leave 808 over; the positions checked below lie on
  // both sides of those multiples.
  const int n = 9000;
  Bytes file;
  AppendInt32(file, 0x7FFFFFFF);
  for (int i = 0; i < n; ++i) {
    const Bytes image = RecordImage(Gas("g" + std::to_string(i), "", float(i)));
    file.insert(file.end(), image.begin(), image.end());
  }
  file.resize(file.size() + 30);  // and a partial record at the end
  WriteAll(Dir / "many.cnv", file);
  TRecordList list{Gas("kept", "", 1)};
  EXPECT_TRUE(Load(Dir / "many.cnv", list));
  ASSERT_EQ(list.size(), std::size_t(n) + 1);
  for (int i : {0, 1, 4095, 4096, 4097, 8191, 8192, n - 1}) EXPECT_EQ(list[i].GetName(), "g" + std::to_string(i));
  EXPECT_EQ(list.back().GetName(), "kept");
  // Leaves room for a vector's usual growth but not for space reserved by the announced count.
  EXPECT_LT(list.capacity(), 4 * list.size());
  EXPECT_TRUE(Shown().empty());
}

// The count is believed only as far as the file's bytes go, and the list never grows
// beyond what the program can hold: a sparse 2 GiB file announcing 2147483647 records
// loads up to the ceiling and reports the read error, keeping the records read so far
// and those the list already held.
TEST_F(GasBaseFileTest, RecordsBeyondTheFilesBytesOrTheCeilingAreNotRead) {
  // Held in 64 bits so that the file sizes computed from it in the table cannot overflow an int.
  const std::int64_t ceiling = std::int64_t(MaxGasRecords);
  const struct Case {
    const char* name;
    std::int32_t count;
    std::int64_t fileSize;
    std::size_t kept;    // records in the list before loading
    std::size_t loaded;  // records expected from the file
    // True where the ceiling stops the reading, false where the file or its count ends first. With
    // 5000000 announced and 4 + 56 * 2000 + 17 bytes, 2000 records load, the last 17 bytes are
    // dropped and no error shows.
    bool error;
  } cases[] = {
      {"sparse 2 GiB, huge count", 0x7FFFFFFF, std::int64_t(2) << 30, 0, MaxGasRecords, true},
      {"sparse 2 GiB, list not empty", 0x7FFFFFFF, std::int64_t(2) << 30, 2, MaxGasRecords - 2, true},
      {"one record over the ceiling", std::int32_t(ceiling + 1), 4 + 56 * (ceiling + 1), 0, MaxGasRecords, true},
      {"exactly the ceiling", std::int32_t(ceiling), 4 + 56 * ceiling, 0, MaxGasRecords, false},
      {"count beyond the bytes", 5000000, 4 + 56 * 2000 + 17, 1, 2000, false},
      {"full list", 3, 4 + 56 * 3, MaxGasRecords, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = Dir / "sparse.cnv";
    Bytes head;
    AppendInt32(head, c.count);
    const Bytes first = RecordImage(Gas("first", "", 1));
    head.insert(head.end(), first.begin(), first.end());
    WriteAll(path, head);
    // Lengthening a file this way adds zeros without writing them, so large files cost little disk
    // space. The records after the first are therefore all zeros.
    ASSERT_EQ(::truncate(path.c_str(), c.fileSize), 0);

    TRecordList list(c.kept, Gas("kept", "", 2));
    Boxes.Clear();
    Refreshes = 0;
    // Reaching the ceiling shows an error but still returns true, since the records read so far
    // are kept.
    EXPECT_TRUE(Load(path, list));
    ASSERT_EQ(list.size(), c.kept + c.loaded);
    // The reserved space is bounded too, so growth by doubling past the ceiling would fail. The
    // second value allows a list that is already full one extra place.
    EXPECT_LE(list.capacity(), std::max<std::size_t>(MaxGasRecords, c.kept + 1));
    if (c.loaded) {
      EXPECT_EQ(list.front().GetName(), "first");
      // The last loaded record comes from the zero-filled part and has an empty name, unless it is
      // also the first.
      EXPECT_EQ(list[c.loaded - 1].GetName(), c.loaded > 1 ? "" : "first");
    }
    if (c.kept) { EXPECT_EQ(list.back().GetName(), "kept"); }
    if (c.error) EXPECT_EQ(Shown(), (std::vector<TRecordedMessageBox>{{ReadError, ReadCaption, 0x10}}));
    else EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Refreshes, 1);
  }
}

// A save killed part-way leaves its temporary behind; the next save removes such
// temporaries, but not the one of a save still running (it holds a lock), nor other files.
TEST_F(GasBaseFileTest, ASaveRemovesTemporariesThatKilledSavesLeftBehind) {
  WriteAll(Dir / ".converting-Ab3xY9", Bytes{1, 2, 3});
  WriteAll(Dir / ".converting-running", Bytes{});  // not a name mkstemp makes
  char running[64];
  std::snprintf(running, sizeof running, "%s/.converting-XXXXXX", Dir.c_str());
  // mkstemp puts the name it chose into the array, which is why the expected names below can be
  // taken from it.
  const int held = ::mkstemp(running);
  ASSERT_GE(held, 0);
  // The lock belongs to this opening of the file, so the save meets it as a foreign lock even
  // though it runs in the same process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  WriteAll(Dir / "notes.txt", Bytes{1});

  // The descriptor stays open during the save; closing it earlier would release the lock and make
  // the file look left behind.
  ASSERT_TRUE(SaveGasBase((Dir / "converting.cnv").string(), {Gas("a", "", 1)}));
  ::close(held);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Dir)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"converting.cnv", ".converting-running", "notes.txt",
                                          fs::path(running).filename().string()}));
}

namespace {
// The write calls this process has made so far (the kernel's count in /proc/self/io).
long WriteCalls() {
  // The file consists of pairs of a key, with its colon, and a number. Where it cannot be read the
  // result is -1, and the caller skips its check of the count.
  std::ifstream io("/proc/self/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "syscw:") return value;
  return -1;
}
} // namespace

// A large list goes out in chunks, not record by record, and the file holds the count and
// every record's image in order, across the chunk boundaries, with nothing after them.
TEST_F(GasBaseFileTest, ALargeListIsWrittenInChunksByteForByte) {
  const int n = 20000;
  TRecordList list;
  Bytes expected;
  AppendInt32(expected, n);
  for (int i = 0; i < n; ++i) {
    // Name, formula and density change with the index, so a lost, repeated or swapped record
    // alters the bytes.
    list.push_back(Gas("газ " + std::to_string(i), "F" + std::to_string(i % 97), 0.5f + float(i) / 7));
    const Bytes image = RecordImage(list.back());
    expected.insert(expected.end(), image.begin(), image.end());
  }
  const fs::path path = Dir / "large.cnv";
  const long before = WriteCalls();
  ASSERT_TRUE(SaveGasBase(path.string(), list));
  const long calls = WriteCalls() - before;
  if (before >= 0) {
    // Writing record by record would take at least 20000 calls.
    EXPECT_LT(calls, 50) << "write calls for " << n << " records";
  }
  EXPECT_EQ(ReadAll(path), expected);
  // No records, a single one, and one less than, exactly and one more than 4096, where a chunk is
  // just short, full or overrun. The first of these saves also replaces a much longer file, so
  // leftover bytes would show.
  for (int size : {0, 1, 4095, 4096, 4097}) {
    TRecordList part(list.begin(), list.begin() + size);
    ASSERT_TRUE(SaveGasBase(path.string(), part));
    // Takes the first records from the large image, past its 4-byte count, and then puts their own
    // count in front.
    Bytes want(expected.begin() + 4, expected.begin() + 4 + 56 * size);
    Bytes count;
    AppendInt32(count, size);
    want.insert(want.begin(), count.begin(), count.end());
    EXPECT_EQ(ReadAll(path), want) << size << " records";
  }
  EXPECT_TRUE(Shown().empty());
}
} // namespace
