// Legacy .xls workbooks that are damaged: libfreexl reads outside its buffers on some of them,
// so the grid reads them in a child process; the program must survive with the file's error
// and the grid as it was.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OfficeLoadTestSupport.h"

namespace {
class OfficeXLSTest : public OfficeLoadTest {
protected:
  OfficeXLSTest() : OfficeLoadTest("lorm-xls-") {}

  // A sound workbook of two sheets, as the grid's fuzz corpus keeps it (after the byte that
  // picks the reader there).
  static std::string SoundBytes() {
    std::ifstream in(std::string(LORM_SOURCE_DIR) + "/tests/grid/fuzz/seeds/FuzzOfficeFiles/xls-two-sheets", std::ios::binary);
    const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GT(seed.size(), 0x1442u);
    return seed.empty() ? seed : seed.substr(1);
  }
  std::string Write(const std::string& Name, const std::string& Bytes) {
    const std::string path = Temp(Name);
    std::ofstream(path, std::ios::binary) << Bytes;
    return path;
  }
};

// One-byte changes of the sound workbook on which libfreexl reads outside a buffer while it
// opens the file.
struct TXlsDamage {
  const char* Label;
  std::function<std::string(std::string)> Make;
};
std::string XlsWithByte(std::string Bytes, std::size_t At, char Value) {
  Bytes[At] = Value;
  return Bytes;
}
const TXlsDamage kXlsDamages[] = {
    {"first-byte-dropped", [](std::string b) { return b.substr(1); }},
    {"byte-1441-80", [](std::string b) { return XlsWithByte(b, 0x1441, '\x80'); }},
    {"byte-30-00", [](std::string b) { return XlsWithByte(b, 0x30, '\0'); }},
};

// The sound workbook's first sheet "Лист" (A1:B3; its second sheet "Other" holds C4 only), as
// a grid of one fixed column and row that exchanges its fixed cells loads it.
void ExpectFirstSheet(TDavEvadurAvuz* grid) {
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->GetCellEx(0, 0), "имя");
  EXPECT_EQ(grid->GetCellEx(1, 0), "n");
  EXPECT_EQ(grid->GetCellEx(0, 1), "Пётр");
  EXPECT_EQ(grid->GetCellEx(1, 1), "2.5");
  EXPECT_EQ(grid->GetCellEx(1, 2), "7");
}

TEST_F(OfficeXLSTest, DamagedWorkbookRaisesAndLeavesTheGridAsItWas) {
  const std::string sound = SoundBytes();
  PrepareGrid();
  for (const TXlsDamage& d : kXlsDamages) {
    SCOPED_TRACE(d.Label);
    const std::string f = Write(std::string(d.Label) + ".xls", d.Make(sound));
    const std::string before = Snapshot();
    EXPECT_EQ(Raised<Exception>([&] { delete grid->GetXLSSheets(f); }), "Incorrect XLS file");
    EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXLS(f); }), "Incorrect XLS file");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXLSSheet(f, "Other"); }), "Incorrect XLS file");
    EXPECT_EQ(Snapshot(), before);
  }
  // The program goes on, and the sound workbook loads into the same grid.
  const std::string f = Write("sound.xls", sound);
  std::unique_ptr<TStringList> sheets(grid->GetXLSSheets(f));
  ASSERT_EQ(sheets->Count(), 2);
  EXPECT_EQ(sheets->Strings(0), "Лист");
  EXPECT_EQ(sheets->Strings(1), "Other");
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->ExportFixedCells = true;
  grid->LoadFromXLS(f);
  ExpectFirstSheet(grid);
}

// What the child sends decides the grid: the cells at their places relative to the used range
// (which starts past A1 on the second sheet), the fixed cells kept out when they are not
// exchanged, and the missing sheet's own error, raised before anything changes.
TEST_F(OfficeXLSTest, SheetsLoadAtTheirUsedRangeAndAMissingSheetChangesNothing) {
  const std::string f = Write("sound.xls", SoundBytes());
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->ExportFixedCells = false;
  grid->LoadFromXLSSheet(f, "Лист");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->GetCellEx(1, 1), "имя");
  EXPECT_EQ(grid->GetCellEx(2, 2), "2.5");
  EXPECT_EQ(grid->GetCellEx(2, 3), "7");
  EXPECT_EQ(grid->GetCellEx(0, 1), "");
  grid->LoadFromXLSSheet(f, "Other");
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->GetCellEx(1, 1), "deep");
  grid->SetCellEx(0, 0, "kept");
  const std::string before = Snapshot();
  for (const char* name : {"Нет", "other", "Лист ", "Other\x01"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromXLSSheet(f, name); }), std::string("Excel worksheet ") + name + " not found");
    EXPECT_EQ(Snapshot(), before);
  }
  // A missing file is found missing before any child is started; a file that is no workbook
  // is the file's error.
  const std::string none = Temp("none.xls");
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromXLS(none); }), "File not found " + none);
  EXPECT_EQ(Raised<EVezIdidError>([&] { delete grid->GetXLSSheets(none); }), "File not found " + none);
  const std::string junk = Write("junk.xls", std::string(4096, '\xd0'));
  EXPECT_EQ(Raised<Exception>([&] { delete grid->GetXLSSheets(junk); }), "Incorrect XLS file");
  EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXLSSheet(junk, "Other"); }), "Incorrect XLS file");
  EXPECT_EQ(Snapshot(), before);
}

// About 200 KB of text in one sheet: more than a pipe holds at once, and more than one block
// of the child's writes.
TEST_F(OfficeXLSTest, SheetLargerThanAPipeLoadsWhole) {
  const std::string f = Temp("big.xls");
  const std::string script = Temp("big.py");
  std::ofstream(script) << "import sys, xlwt\n"
                           "wb = xlwt.Workbook(encoding='utf-8')\n"
                           "ws = wb.add_sheet('Большой')\n"
                           "for r in range(1500):\n"
                           "  ws.write(r, 0, 'Счётчик-%04d-' % r + 'x' * 100)\n"
                           "  ws.write(r, 1, r * 3 - 50)\n"
                           "wb.save(sys.argv[1])\n";
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + f + "' >/dev/null 2>&1").c_str()), 0);
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->LoadFromXLS(f);
  ASSERT_EQ(grid->RowCount(), 1500);
  EXPECT_EQ(grid->ColCount(), 2);
  const std::string tail(100, 'x');
  EXPECT_EQ(grid->GetCellEx(0, 0), "Счётчик-0000-" + tail);
  EXPECT_EQ(grid->GetCellEx(1, 0), "-50");
  EXPECT_EQ(grid->GetCellEx(0, 750), "Счётчик-0750-" + tail);
  EXPECT_EQ(grid->GetCellEx(0, 1499), "Счётчик-1499-" + tail);
  EXPECT_EQ(grid->GetCellEx(1, 1499), "4447");
}

TEST_F(OfficeXLSTest, LoadsLeaveNoProcessOrDescriptorBehind) {
  const std::string sound = SoundBytes();
  const std::string good = Write("good.xls", sound);
  const std::string damaged = Write("damaged.xls", kXlsDamages[1].Make(sound));
  PrepareGrid();
  grid->LoadFromXLS(good);  // opens what the first load opens once for the process
  delete grid->GetXLSSheets(good);
  const int descriptors = OpenDescriptors();
  for (int i = 0; i < 3; ++i) {
    grid->LoadFromXLSSheet(good, "Other");
    delete grid->GetXLSSheets(good);
    EXPECT_THROW(grid->LoadFromXLS(damaged), Exception);
    EXPECT_THROW(delete grid->GetXLSSheets(damaged), Exception);
    EXPECT_THROW(grid->LoadFromXLSSheet(good, "Нет"), EVezIdidError);
    EXPECT_THROW(grid->LoadFromXLS(Temp("missing.xls")), EVezIdidError);
  }
  EXPECT_EQ(OpenDescriptors(), descriptors);
  // Every child that a load started has been waited for: none is left, running or ended.
  int status = 0;
  errno = 0;
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
