// The loaders that read through a library in a child process (Access tables, .xls
// workbooks), driven with a stand-in for the library in the child that sends what a broken or
// hostile one could: frames that lie about their sizes, a used range beyond any sheet, bytes
// without end, a child that stops, blocks or reserves memory without end. Each load ends with
// the reader's own error within its bound, and leaves the grid, the open descriptors and the
// child processes as they were. The cases that could hang or exhaust memory run in a forked
// test process under time and memory limits.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OfficeLoadTestSupport.h"
#include "grid/ChildLoad.h"
#include "tests/support/LimitedChild.h"

namespace {
using std::chrono::milliseconds;

// Which load reads the stand-in's stream.
enum class TChildReader { MdbTable, XlsSheet, XlsSheetNames };
const TChildReader kChildReaders[] = {TChildReader::MdbTable, TChildReader::XlsSheet, TChildReader::XlsSheetNames};
const char* ChildReaderName(TChildReader R) {
  return R == TChildReader::MdbTable ? "mdb table" : R == TChildReader::XlsSheet ? "xls sheet" : "xls sheet names";
}

std::string ChildLe32(std::uint32_t N) {
  std::string s;
  child_load::AppendLength(s, N);
  return s;
}
std::string ChildFrame(char Tag, const std::string& Payload) { return Tag + ChildLe32(static_cast<std::uint32_t>(Payload.size())) + Payload; }
// A counted value of an Access row.
std::string ChildValue(const std::string& V) { return ChildLe32(static_cast<std::uint32_t>(V.size())) + V; }
// A cell of a sheet: column, row, text.
std::string ChildCell(int C, int R, const std::string& Text) {
  return ChildFrame('C', ChildLe32(static_cast<std::uint32_t>(C)) + ChildLe32(static_cast<std::uint32_t>(R)) + Text);
}
std::string ChildRange(int C0, int R0, int C1, int R1) {
  std::string p;
  for (int n : {C0, R0, C1, R1}) p += ChildLe32(static_cast<std::uint32_t>(n));
  return ChildFrame('A', p);
}

void WriteToParent(int Fd, const std::string& Bytes) {
  std::size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}
// A stand-in that sends Bytes and ends well.
child_load::TStandIn Sends(std::string Bytes) {
  return [Bytes](int Fd) { WriteToParent(Fd, Bytes); };
}
// A stand-in that sends Bytes and then does What.
child_load::TStandIn SendsThen(std::string Bytes, std::function<void()> What) {
  return [Bytes, What](int Fd) {
    WriteToParent(Fd, Bytes);
    What();
  };
}
void BlockForEver() {
  for (;;) ::pause();
}

// What a sound library sends for each reader.
const std::string kSoundMdb = ChildFrame('F', "Name") + ChildFrame('F', "Qty") +
                              ChildFrame('R', ChildValue("Манометр") + ChildValue("12")) + ChildFrame('D', "");
const std::string kSoundXls = ChildCell(2, 3, "имя") + ChildCell(3, 4, "7") + ChildRange(2, 3, 3, 4) + ChildFrame('D', "");
const std::string kSoundXlsNames = ChildFrame('S', "Лист") + ChildFrame('S', "Other") + ChildFrame('D', "");
const std::string& SoundStream(TChildReader R) {
  return R == TChildReader::MdbTable ? kSoundMdb : R == TChildReader::XlsSheet ? kSoundXls : kSoundXlsNames;
}

// How a refused load must go.
struct TRefusal {
  // The upper bound is generous: a loaded machine forks slowly.
  explicit TRefusal(milliseconds AtLeast = milliseconds(0), milliseconds Within = milliseconds(10000))
      : AtLeast(AtLeast), Within(Within) {}
  milliseconds AtLeast, Within;
  std::function<void()> Before;  // after the stand-in is set, before the load
  std::function<bool()> After;   // one more thing the load must have left so
};

class OfficeChildLoadTest : public OfficeLoadTest {
protected:
  OfficeChildLoadTest() : OfficeLoadTest("lorm-child-") {
    PrepareGrid();
    previousScale = child_load::SetWaitScale({});
  }
  ~OfficeChildLoadTest() override {
    child_load::SetStandIn({});
    child_load::SetWaitScale(previousScale);
  }

  // A file of Size bytes for the reader to be given (the stand-in reads nothing of it; its
  // size sets the bounds).
  std::string InputFile(TChildReader R, std::size_t Size = 1000) {
    const std::string path = Temp(std::string("input-") + std::to_string(Size) + (R == TChildReader::MdbTable ? ".mdb" : ".xls"));
    std::ofstream(path, std::ios::binary) << std::string(Size, 'x');
    return path;
  }
  // The reader's load of File: the text of what it raised, or "(nothing raised)".
  std::string Load(TChildReader R, const std::string& File) {
    return Raised<Exception>([&] {
      if (R == TChildReader::MdbTable) grid->LoadFromMDBTable(File, "Items");
      else if (R == TChildReader::XlsSheet) grid->LoadFromXLS(File);
      else delete grid->GetXLSSheets(File);
    });
  }
  static std::string ErrorOf(TChildReader R, const std::string& File) {
    return R == TChildReader::MdbTable ? "Cannot open database " + File : "Incorrect XLS file";
  }

  // One load that must be refused: the reader, its file, the stand-in and how it must go.
  struct TRefusedLoad {
    std::string Label;
    TChildReader Reader;
    std::string File;
    child_load::TStandIn StandIn;
    TRefusal How = TRefusal();
  };
  // In one forked test process under time and memory limits, each load, with its stand-in as
  // its child's work, raises the reader's error after AtLeast and within Within, and leaves
  // the grid, the open descriptors and the child processes as they were.
  void ExpectRefused(const std::vector<TRefusedLoad>& Loads) {
    const TChildResult run = RunLimitedChild({.Seconds = 60, .MemoryMb = 256}, [&] {
      int failed = 0;
      for (const TRefusedLoad& load : Loads) {
        child_load::SetStandIn(load.StandIn);
        if (load.How.Before) load.How.Before();
        const std::string before = Snapshot();
        const int descriptors = OpenDescriptors();
        const auto start = std::chrono::steady_clock::now();
        const std::string error = Load(load.Reader, load.File);
        const auto took = std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
        int status = 0;
        errno = 0;
        const bool childLeft = ::waitpid(-1, &status, WNOHANG) != -1 || errno != ECHILD;
        const std::pair<bool, const char*> checks[] = {
            {error == ErrorOf(load.Reader, load.File), "the reader's error"},
            {Snapshot() == before, "the grid as it was"},
            {OpenDescriptors() == descriptors, "the descriptors as they were"},
            {!childLeft, "no child process left"},
            {took >= load.How.AtLeast && took <= load.How.Within, "the time within its bounds"},
            {!load.How.After || load.How.After(), "what the case asks after the load"},
        };
        for (const auto& [ok, what] : checks) {
          if (ok) continue;
          std::fprintf(stderr, "%s, %s: not %s (raised \"%s\" after %lld ms)\n", load.Label.c_str(), ChildReaderName(load.Reader),
                       what, error.c_str(), static_cast<long long>(took.count()));
          ++failed;
          break;
        }
      }
      return failed;
    });
    EXPECT_TRUE(run.Ok()) << run.Describe() << " (an exit code counts the loads that failed)";
  }

  child_load::TWaitScale previousScale;
};

// The stand-in is what the loads read: a sound stream loads as the library's own would.
TEST_F(OfficeChildLoadTest, SoundStreamOfTheStandInLoads) {
  child_load::SetStandIn(Sends(kSoundMdb));
  grid->LoadFromMDBTable(InputFile(TChildReader::MdbTable), "Items");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->GetCellEx(1, 1), "Name");
  EXPECT_EQ(grid->GetCellEx(2, 1), "Qty");
  EXPECT_EQ(grid->GetCellEx(1, 2), "Манометр");
  EXPECT_EQ(grid->GetCellEx(2, 2), "12");

  child_load::SetStandIn(Sends(kSoundXlsNames));
  std::unique_ptr<TStringList> names(grid->GetXLSSheets(InputFile(TChildReader::XlsSheetNames)));
  ASSERT_EQ(names->Count(), 2);
  EXPECT_EQ(names->Strings(1), "Other");

  child_load::SetStandIn(Sends(kSoundXls));
  grid->LoadFromXLS(InputFile(TChildReader::XlsSheet));
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->GetCellEx(0, 0), "имя");
  EXPECT_EQ(grid->GetCellEx(1, 1), "7");
}

// Streams that lie about their sizes or carry numbers no sheet has, and sound streams from a
// child that crashed after writing them: the stream of a child that did not end well is not
// read at all.
TEST_F(OfficeChildLoadTest, LyingStreamsAndCrashedChildrenRaiseTheReadersError) {
  const auto crash = [] { ::raise(SIGSEGV); };
  const std::string fields = ChildFrame('F', "Name") + ChildFrame('F', "Qty");
  const std::string longValue = ChildFrame('R', ChildLe32(1000) + "xyz");
  const struct {
    const char* Label;
    TChildReader Reader;
    child_load::TStandIn StandIn;
  } cases[] = {
      {"value longer than its row", TChildReader::MdbTable, Sends(fields + longValue + ChildFrame('D', ""))},
      {"value beyond the stream", TChildReader::MdbTable, Sends(fields + ChildFrame('R', ChildLe32(0xFFFFFFF0u) + "ab") + ChildFrame('D', ""))},
      {"empty row", TChildReader::MdbTable, Sends(fields + ChildFrame('R', "") + ChildFrame('D', ""))},
      {"row with bytes after its values", TChildReader::MdbTable,
       Sends(fields + ChildFrame('R', ChildValue("a") + ChildValue("b") + "!") + ChildFrame('D', ""))},
      {"frame beyond the stream", TChildReader::MdbTable, Sends(fields + 'R' + ChildLe32(1 << 20) + "abc")},
      {"bytes after the closing frame", TChildReader::MdbTable, Sends(kSoundMdb + ChildFrame('D', ""))},
      {"sound rows, then a crash", TChildReader::MdbTable, SendsThen(kSoundMdb, crash)},
      {"a lying row, then a crash", TChildReader::MdbTable, SendsThen(fields + longValue + ChildFrame('D', ""), crash)},
      {"range beyond any sheet", TChildReader::XlsSheet, Sends(ChildCell(1, 1, "a") + ChildRange(1, 1, 0x7FFFFFFF, 1) + ChildFrame('D', ""))},
      {"range of more rows than a sheet", TChildReader::XlsSheet, Sends(ChildRange(1, 1, 2, 2000000) + ChildFrame('D', ""))},
      {"range reversed", TChildReader::XlsSheet, Sends(ChildCell(3, 1, "a") + ChildRange(5, 1, 2, 1) + ChildFrame('D', ""))},
      {"range before the first column", TChildReader::XlsSheet, Sends(ChildRange(-3, 1, 2, 1) + ChildFrame('D', ""))},
      {"range frame too short", TChildReader::XlsSheet, Sends(ChildFrame('A', std::string(12, '\1')) + ChildFrame('D', ""))},
      {"range frame too long", TChildReader::XlsSheet, Sends(ChildFrame('A', std::string(20, '\1')) + ChildFrame('D', ""))},
      {"cell frame too short", TChildReader::XlsSheet, Sends(ChildFrame('C', std::string(6, '\1')) + ChildRange(1, 1, 1, 1) + ChildFrame('D', ""))},
      {"sound sheet, then a crash", TChildReader::XlsSheet, SendsThen(kSoundXls, crash)},
      {"sound names, then a crash", TChildReader::XlsSheetNames, SendsThen(kSoundXlsNames, crash)},
  };
  std::vector<TRefusedLoad> loads;
  for (const auto& c : cases) loads.push_back({c.Label, c.Reader, InputFile(c.Reader), c.StandIn});
  ExpectRefused(loads);
}

// A child that writes without end is ended once it has sent 100 times the file's size and
// 1 MiB; a stream just within that loads.
TEST_F(OfficeChildLoadTest, ChildWritingWithoutEndIsEndedAtItsBound) {
  const std::string row = ChildFrame('R', ChildValue(std::string(1000, 'v')));
  const std::string cell = ChildCell(1, 1, std::string(1000, 'v'));
  const std::string name = ChildFrame('S', std::string(1000, 'v'));
  std::vector<TRefusedLoad> loads;
  for (TChildReader r : kChildReaders) {
    const std::string& repeated = r == TChildReader::MdbTable ? row : r == TChildReader::XlsSheet ? cell : name;
    const std::string head = r == TChildReader::MdbTable ? ChildFrame('F', "Name") : "";
    loads.push_back({"without end", r, InputFile(r), [head, repeated](int Fd) {
                       WriteToParent(Fd, head);
                       for (;;) WriteToParent(Fd, repeated);
                     }});
  }
  // The bound of a 10000-byte file: one byte more is refused, the stream of the bound loads.
  const std::size_t bound = 100 * 10000 + (1 << 20);
  const std::string file = InputFile(TChildReader::MdbTable, 10000);
  const std::string head = ChildFrame('F', "Name"), tail = ChildFrame('D', "");
  const auto stream = [&](std::size_t Size) { return head + ChildFrame('R', ChildValue(std::string(Size - head.size() - tail.size() - 9, 'v'))) + tail; };
  ASSERT_EQ(stream(bound).size(), bound);
  loads.push_back({"one byte past the bound", TChildReader::MdbTable, file, Sends(stream(bound + 1))});
  ExpectRefused(loads);
  child_load::SetStandIn(Sends(stream(bound)));
  grid->LoadFromMDBTable(file, "Items");
  EXPECT_EQ(grid->GetCellEx(1, 2).size(), bound - head.size() - tail.size() - 9);
}

// A child that stops, blocks part-way through a frame, or blocks after a whole stream without
// ending: the load ends at its deadline.
TEST_F(OfficeChildLoadTest, StoppedOrBlockedChildIsEndedAtTheDeadline) {
  child_load::SetWaitScale({milliseconds(300), milliseconds(0)});
  const TRefusal deadline(milliseconds(250));
  std::vector<TRefusedLoad> loads;
  for (TChildReader r : kChildReaders) {
    const std::string file = InputFile(r);
    loads.push_back({"stops", r, file, SendsThen(SoundStream(r).substr(0, 7), [] { ::raise(SIGSTOP); }), deadline});
    loads.push_back({"blocks within a frame", r, file, SendsThen(SoundStream(r).substr(0, 7), BlockForEver), deadline});
    loads.push_back({"blocks after a whole stream", r, file, SendsThen(SoundStream(r), BlockForEver), deadline});
  }
  ExpectRefused(loads);
}

// The deadline grows with the file's size: here 200 ms, and three seconds more for each MiB.
TEST_F(OfficeChildLoadTest, DeadlineGrowsWithTheFilesSize) {
  child_load::SetWaitScale({milliseconds(200), milliseconds(3000)});
  const child_load::TStandIn blocks = SendsThen("", BlockForEver);
  ExpectRefused({{"1000 bytes", TChildReader::MdbTable, InputFile(TChildReader::MdbTable, 1000), blocks,
                  TRefusal(milliseconds(190), milliseconds(3000))},
                 {"1 MiB", TChildReader::XlsSheet, InputFile(TChildReader::XlsSheet, 1 << 20), blocks,
                  TRefusal(milliseconds(3190))}});
}

// While it waits, the load paints the window and takes the keys typed: Esc ends it long
// before its deadline.
TEST_F(OfficeChildLoadTest, EscEndsTheWaitAndTheWindowIsPaintedMeanwhile) {
  child_load::SetWaitScale({milliseconds(60000), milliseconds(0)});
  std::vector<TRefusedLoad> loads;
  for (TChildReader r : kChildReaders) {
    TRefusal how;
    how.Before = [&] {
      grid->SetFocus();
      Application->ProcessMessages();
      grid->Invalidate();
      TRobot robot;
      robot.AutoProcess = false;
      robot.PressKey(VK_ESCAPE);
    };
    how.After = [&] { return !GetUpdateRect(grid->Handle(), nullptr, FALSE); };
    loads.push_back({"Esc", r, InputFile(r), SendsThen("", BlockForEver), how});
  }
  ExpectRefused(loads);
}

#ifndef LORM_CHILD_UNDER_ASAN
// A library that reserves memory without end meets the child's address-space limit. The
// stand-in only reserves (one byte touched per block), so without the limit it would end well
// after a terabyte and the load would succeed. Run in this process: a forked test process's
// own limit would stop the stand-in whatever the load does. (The sanitizers need terabytes of
// address space: there the child runs without the limit.)
TEST_F(OfficeChildLoadTest, ChildReservingMemoryWithoutEndMeetsItsLimit) {
  const std::string file = InputFile(TChildReader::MdbTable);
  child_load::SetStandIn([](int Fd) {
    std::vector<std::unique_ptr<char[]>> blocks;
    unsigned sum = 0;
    for (int i = 0; i < 4096; ++i) {  // 1 TiB in all
      blocks.emplace_back(new char[std::size_t(256) << 20]);
      blocks.back()[0] = static_cast<char>(i);
      sum += static_cast<unsigned char>(blocks.back()[0]);
    }
    WriteToParent(Fd, kSoundMdb.substr(0, kSoundMdb.size() - 5) + ChildFrame('D', sum ? "" : "x"));
  });
  const std::string before = Snapshot();
  const int descriptors = OpenDescriptors();
  EXPECT_EQ(Load(TChildReader::MdbTable, file), ErrorOf(TChildReader::MdbTable, file));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(OpenDescriptors(), descriptors);
}
#endif
}  // namespace
