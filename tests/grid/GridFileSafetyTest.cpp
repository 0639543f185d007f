// The grid's files under hostile conditions: a save that fails part-way keeps the old file
// and raises; loading settings never writes; office files and text cell files stay bounded
// by what they hold; the look file and fixed-width files refuse what is no regular file.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>

#include "GridTestSupport.h"
#include "grid/OfficeFormats.h"
#include "platform/rtl/FileRead.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LimitedRun.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class GridFileSafetyTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    ASSERT_TRUE(folder.Made()) << folder.Error();
  }
  std::string Path(const std::string& Name) const { return (fs::path(dir) / Name).string(); }
  static void Put(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }
  template <class E, class F>
  static std::string Raised(F f) {
    try {
      f();
    } catch (const E& e) {
      return e.Message();
    }
    return "(no error)";
  }
  void FillGrid(int Cols, int Rows) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    for (int r = 1; r < Rows; ++r)
      for (int c = 1; c < Cols; ++c) grid->SetCellEx(c, r, "cell " + std::to_string(c) + ":" + std::to_string(r));
  }
  TTempFolder folder{"lorm-gridfiles"};
  std::string dir = folder.Path();
};

// ---- a failed save keeps the old file -----------------------------------------------------
// Every writer under a file-size limit far below what it writes: it raises its own error,
// the old file stays byte for byte and no temporary is left beside it.
TEST_F(GridFileSafetyTest, SavesThatFailKeepTheOldFile) {
  FillGrid(20, 200);
  const std::string old = "the user's old file\r\n";
  const std::string stream = "Stream write error";
  struct Case {
    const char* Name;
    std::function<void(const std::string&)> Save;
    std::function<std::string(const std::string&)> Message;
  };
  const std::vector<Case> cases = {
      {"SaveToCSV", [&](const std::string& f) { grid->SaveToCSV(f); }, [&](const std::string&) { return stream; }},
      {"SaveToFile", [&](const std::string& f) { grid->SaveToFile(f); }, [&](const std::string&) { return stream; }},
      {"SaveToBinFile", [&](const std::string& f) { grid->SaveToBinFile(f); }, [&](const std::string&) { return stream; }},
      {"SaveToASCII", [&](const std::string& f) { grid->SaveToASCII(f); }, [&](const std::string&) { return stream; }},
      {"SaveVisualProps", [&](const std::string& f) { grid->SaveVisualProps(f); },
       [](const std::string& f) { return "Cannot Create " + f; }},
      {"SaveToXLS", [&](const std::string& f) { grid->SaveToXLS(f); },
       [](const std::string& f) { return "Cannot Create file " + f; }},
      {"SaveToHTML", [&](const std::string& f) { grid->SaveToHTML(f); },
       [](const std::string& f) { return "Cannot Create file " + f; }},
      {"SaveToXML", [&](const std::string& f) { grid->SaveToXML(f, "list", "record", nullptr, true); },
       [](const std::string& f) { return "Cannot Create file " + f; }},
      {"SaveToDOC", [&](const std::string& f) { grid->SaveToDOC(f); },
       [](const std::string& f) { return "Cannot Create file " + f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = Path(std::string(c.Name) + ".out");
    Put(file, old);
    std::string message;
    {
      TFileSizeLimit limit(1024);
      message = Raised<Exception>([&] { c.Save(file); });
    }
    EXPECT_EQ(message, c.Message(file));
    EXPECT_EQ(FileBytes(file), old);
    EXPECT_EQ(FolderEntries(dir).size(), 1u);
    // Without the limit the same save replaces the file; through a link, the link's target.
    fs::create_symlink(file, file + ".link");
    c.Save(file + ".link");
    EXPECT_TRUE(fs::is_symlink(file + ".link"));
    EXPECT_GT(FileBytes(file).size(), 1024u);
    fs::remove(file + ".link");
    fs::remove(file);
  }
}

// ---- loading settings never writes ---------------------------------------------------------
TEST_F(GridFileSafetyTest, LoadingColumnsAndPrintSettingsLeavesTheFileAsItWas) {
  grid->SetColCount(3);
  const std::string ini =
      "; column layout, kept by hand\r\n"
      "[Cols]\r\n"
      "Col0=70\r\n"
      "Col1=80\r\n"
      "Pos0=1\r\nPos1=0\r\nPos2=2\r\n"
      "odd line\r\n"
      "[Print]\r\n"
      "Title=Report\r\n";
  Put(Path("real.ini"), ini);
  Put(Path("readonly.ini"), ini);
  ::chmod(Path("readonly.ini").c_str(), 0444);
  fs::create_symlink(Path("real.ini"), Path("link.ini"));
  grid->ColumnSize()->Section = "Cols";
  grid->ColumnSize()->Location = clIniFile;
  for (const char* name : {"real.ini", "readonly.ini", "link.ini"}) {
    SCOPED_TRACE(name);
    grid->ColumnSize()->Key = Path(name);
    grid->SetColWidths(0, 64);
    EXPECT_NO_THROW(grid->LoadColSizes());
    EXPECT_EQ(grid->ColWidths(0), 70);
    EXPECT_NO_THROW(grid->LoadColPositions());
    EXPECT_NO_THROW(grid->LoadPrintSettings(Path(name), "Print"));
    EXPECT_EQ(FileBytes(Path(name)), ini);
  }
  EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
  // A FIFO named as the settings file is refused at once and stays a FIFO.
  ASSERT_TRUE(MakeFifo(Path("fifo.ini")));
  grid->ColumnSize()->Key = Path("fifo.ini");
  EXPECT_TRUE(ReturnsWithoutBlocking(Path("fifo.ini"), [&] {
    grid->LoadColSizes();
    grid->LoadColPositions();
    grid->LoadPrintSettings(Path("fifo.ini"), "Print");
  }));
  EXPECT_TRUE(fs::is_fifo(Path("fifo.ini")));
  EXPECT_EQ(FolderEntries(dir).size(), 4u);
}

// ---- office files and text cell files stay bounded -----------------------------------------
// Rewrites the sizes a zip entry claims (local header and central directory).
void ClaimSize(std::string& Zip, const std::string& Entry, std::uint32_t Size) {
  auto put32 = [&](size_t at) {
    for (int i = 0; i < 4; ++i) Zip[at + size_t(i)] = static_cast<char>((Size >> (8 * i)) & 0xFF);
  };
  for (size_t at = Zip.find(Entry); at != std::string::npos; at = Zip.find(Entry, at + 1)) {
    if (at >= 30 && Zip.compare(at - 30, 4, "PK\x03\x04") == 0) put32(at - 30 + 22);
    if (at >= 46 && Zip.compare(at - 46, 4, "PK\x01\x02") == 0) put32(at - 46 + 24);
  }
}

TEST_F(GridFileSafetyTest, OfficePartsClaimingOrInflatingBeyondTheCapAreRefused) {
  FillGrid(3, 3);
  const std::string xlsx = Path("book.xlsx");
  grid->SaveToXLS(xlsx);
  const std::string sheet = "xl/worksheets/sheet1.xml";
  // A small file whose directory claims a 900 MB part.
  std::string bytes = FileBytes(xlsx);
  ClaimSize(bytes, sheet, 900u << 20);
  Put(Path("claims.xlsx"), bytes);
  // A real deflate bomb: a part of 40 MiB of one byte, some 40 kB compressed.
  const std::string bomb = Path("bomb.xlsx");
  fs::copy_file(xlsx, bomb);
  ASSERT_TRUE(UpdateZipPackage(bomb, {{sheet, std::string(40u << 20, ' ')}}));
  // A shared-string table of 40 MiB of entries for a sheet that uses one of them.
  const std::string strings = Path("strings.xlsx");
  fs::copy_file(xlsx, strings);
  {
    std::string sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    while (sst.size() < (40u << 20)) sst += "<si><t>x</t></si>";
    sst += "</sst>";
    ASSERT_TRUE(UpdateZipPackage(strings, {{"xl/sharedStrings.xml", sst}}));
  }
  const std::string docx = Path("doc.docx");
  grid->SaveToDOC(docx);
  bytes = FileBytes(docx);
  ClaimSize(bytes, "word/document.xml", 900u << 20);
  Put(docx, bytes);

  grid->SetCellEx(1, 1, "kept");
  for (const std::string& name : {Path("claims.xlsx"), bomb}) {
    SCOPED_TRACE(name);
    std::string message;
    const long long peak = PeakHeapGrowth([&] { message = Raised<Exception>([&] { grid->LoadFromXLS(name); }); });
    EXPECT_EQ(message, "Incorrect XLS file");
    if (peak >= 0) { EXPECT_LT(peak, 64ll << 20); }
    EXPECT_EQ(grid->GetCellEx(1, 1), "kept");
  }
  {
    std::string message;
    const long long peak = PeakHeapGrowth([&] { message = Raised<Exception>([&] { grid->LoadFromXLS(strings); }); });
    EXPECT_EQ(message, "Incorrect XLS file");
    if (peak >= 0) { EXPECT_LT(peak, 64ll << 20); }
  }
  EXPECT_EQ(Raised<Exception>([&] { grid->AppendToDoc(docx, ""); }), "Cannot read document " + docx);
}

// A worksheet of a million cells is some 35 MiB of XML: its own save must read back. Parts
// beyond 32 MiB are taken while they inflate no more than 100 to 1 (real XML does about 10).
TEST_F(GridFileSafetyTest, LargePartsOfRealDocumentsAreReadAndLargeBombsRefused) {
  FillGrid(3, 3);
  const std::string xlsx = Path("large.xlsx");
  grid->SaveToXLS(xlsx);
  // 40 MiB of numbers that deflate compresses about 2 to 1.
  std::string digits(40u << 20, '0');
  std::uint32_t seed = 12345;
  for (char& c : digits) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>('0' + (seed >> 16) % 10);
  }
  ASSERT_TRUE(UpdateZipPackage(xlsx, {{"docProps/large.xml", digits}}));
  TZipPackageReader reader;
  ASSERT_TRUE(reader.Open(xlsx));
  std::string read;
  EXPECT_TRUE(reader.Read("docProps/large.xml", read));
  EXPECT_EQ(read.size(), digits.size());
  EXPECT_TRUE(read == digits);
  // The same size of one byte inflates some 1000 to 1.
  ASSERT_TRUE(UpdateZipPackage(xlsx, {{"docProps/large.xml", std::string(40u << 20, '7')}}));
  TZipPackageReader bomb;
  ASSERT_TRUE(bomb.Open(xlsx));
  EXPECT_FALSE(bomb.Read("docProps/large.xml", read));
  EXPECT_TRUE(read.empty());
}

// Parts up to 32 MiB are taken at any ratio, but what one file's parts inflate to together
// is bounded by the file's size: a sheet of 32 MiB of blanks (some 32 kB in the file), or
// two of 20 MiB, is refused, while a real sheet of the same size is read.
TEST_F(GridFileSafetyTest, WhatAFilesPartsInflateToFollowsTheFilesSize) {
  FillGrid(3, 3);
  const std::string xlsx = Path("book.xlsx");
  grid->SaveToXLS(xlsx);
  const std::string head = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
  const std::string tail = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>read</t></is></c></row></sheetData></worksheet>";
  const std::string blank = head + std::string((32u << 20) - head.size() - tail.size(), ' ') + tail;
  ASSERT_EQ(blank.size(), 32u << 20);
  const std::string one = Path("one.xlsx"), two = Path("two.xlsx");
  fs::copy_file(xlsx, one);
  ASSERT_TRUE(UpdateZipPackage(one, {{"xl/worksheets/sheet1.xml", blank}}));
  fs::copy_file(xlsx, two);
  ASSERT_TRUE(UpdateZipPackage(two, {{"xl/worksheets/sheet1.xml", head + std::string(20u << 20, ' ') + tail},
                                     {"xl/sharedStrings.xml", "<sst>" + std::string(20u << 20, ' ') + "</sst>"}}));
  for (const std::string& name : {one, two}) {
    SCOPED_TRACE(name);
    grid->SetCellEx(0, 0, "kept");
    EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXLS(name); }), "Incorrect XLS file");
    EXPECT_EQ(grid->GetCellEx(0, 0), "kept");
  }
  // Rows of cells compress some 10 to 1 or less: a sheet of 32 MiB of them is read.
  std::string rows = head;
  for (int r = 2; rows.size() < (30u << 20); ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" + std::to_string(static_cast<long long>(r) * 7919 % 100003) + "</v></c></row>";
  rows.insert(head.size(), tail.substr(0, tail.find("</sheetData>")));
  rows += "</sheetData></worksheet>";
  ASSERT_TRUE(UpdateZipPackage(one, {{"xl/worksheets/sheet1.xml", rows}}));
  grid->LoadFromXLS(one);
  EXPECT_EQ(grid->GetCellEx(0, 0), "read");
}

TEST_F(GridFileSafetyTest, SharedStringsAreReadAsAStreamKeepingTheOnesUsed) {
  FillGrid(3, 3);
  const std::string xlsx = Path("book.xlsx");
  grid->SaveToXLS(xlsx);
  const std::string sheet =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c><c r=\"B1\" t=\"s\"><v>0</v></c></row>"
      "</sheetData></worksheet>";
  const std::string sst =
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><r><rPr><b/></rPr><t>bold</t></r><r><t xml:space=\"preserve\"> and plain</t></r></si>\n"
      "<si><t>unused</t></si>\n"
      "<si><t>Метан</t><rPh><t>phonetic</t></rPh></si></sst>";
  ASSERT_TRUE(UpdateZipPackage(xlsx, {{"xl/worksheets/sheet1.xml", sheet}, {"xl/sharedStrings.xml", sst}}));
  grid->SetFixedCols(0);
  grid->SetFixedRows(0);
  grid->LoadFromXLS(xlsx);
  EXPECT_EQ(grid->GetCellEx(0, 0), "Метан");
  EXPECT_EQ(grid->GetCellEx(1, 0), "bold and plain");
  // An index past the table is a damaged file.
  ASSERT_TRUE(UpdateZipPackage(xlsx, {{"xl/worksheets/sheet1.xml",
                                       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>3</v></c></row>"
                                       "</sheetData></worksheet>"}}));
  EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXLS(xlsx); }), "Incorrect XLS file");
}

// Coordinates at the integer limit in a text cell stream: each line loads what it can or
// raises a conversion or grid error, with no overflow and no vast grid.
TEST_F(GridFileSafetyTest, TextStreamCoordinatesAtTheIntegerLimit) {
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->ExportFixedCells = false;
  const struct {
    const char* Bytes;
    bool Raises;
  } cases[] = {
      {"1,1\r\n2147483647,0,x\r\n", false},
      {"1,1\r\n0,2147483647,x\r\n", false},
      {"1,1\r\n-2147483648,0,x\r\n", false},
      {"2147483647,2147483647\r\n0,0,x\r\n", false},
      {"2147483647,0\r\n", false},
      {"1,1\r\ncw 2147483647,2147483647\r\n", false},
      {"1,1\r\n99999999999,0,x\r\n", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Bytes);
    grid->SetCellEx(0, 0, "keep");
    TStringStream s(c.Bytes);
    bool raised = false;
    try {
      grid->LoadFromStream(s);
    } catch (const Exception&) {
      raised = true;
    }
    EXPECT_EQ(raised, c.Raises);
    EXPECT_LE(static_cast<long long>(grid->ColCount()) * grid->RowCount(), 16);
    if (raised) { EXPECT_EQ(grid->GetCellEx(0, 0), "keep"); }
  }
}

TEST_F(GridFileSafetyTest, DeclaredSizesAreBoundedByTheCellsPresent) {
  // The file's sizes count the fixed cells unless they are exchanged with the others.
  const int fc = grid->ExportFixedCells ? 0 : grid->FixedCols(), fr = grid->ExportFixedCells ? 0 : grid->FixedRows();
  // A 17-byte text cell file declaring 10^10 cells is trimmed to what it holds.
  Put(Path("huge.cel"), "100000,100000\r\n");
  grid->LoadFromFile(Path("huge.cel"));
  EXPECT_EQ(grid->ColCount(), fc + 1);
  EXPECT_EQ(grid->RowCount(), fr + 1);
  Put(Path("cells.cel"), "100000,100000\r\ncw 3,40\r\n2,7,far\r\n");
  grid->LoadFromFile(Path("cells.cel"));
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 8);
  EXPECT_EQ(grid->GetCellEx(2, 7), "far");
  EXPECT_EQ(grid->ColWidths(3), 40);
  // A size within reason is kept, empty trailing rows and all.
  Put(Path("sparse.cel"), "5,300\r\n1,1,a\r\n");
  grid->LoadFromFile(Path("sparse.cel"));
  EXPECT_EQ(grid->ColCount(), 5 + fc);
  EXPECT_EQ(grid->RowCount(), 300 + fr);

  // The text cell stream alike, its coordinates relative to the save range.
  const int c0 = grid->GetSaveStartCol(), r0 = grid->GetSaveStartRow();
  TStringStream huge("100000,100000\r\ncw 3,40\r\n2,7,far\r\nFOREIGN");
  grid->LoadFromStream(huge);
  EXPECT_EQ(grid->ColCount(), std::max(4, c0 + 3));
  EXPECT_EQ(grid->RowCount(), r0 + 8);
  EXPECT_EQ(grid->GetCellEx(c0 + 2, r0 + 7), "far");
  EXPECT_EQ(grid->ColWidths(3), 40);
  EXPECT_EQ(huge.Position(), huge.Size() - 7);  // the foreign line is left to its reader
  TStringStream sparse("5,300\r\n1,1,a\r\n");
  grid->LoadFromStream(sparse);
  EXPECT_EQ(grid->ColCount(), 5 + c0);
  EXPECT_EQ(grid->RowCount(), 300 + r0);

  // An .xlsx dimension is a hint: the cells present decide.
  FillGrid(3, 3);
  const std::string xlsx = Path("dim.xlsx");
  grid->SaveToXLS(xlsx);
  ASSERT_TRUE(UpdateZipPackage(xlsx, {{"xl/worksheets/sheet1.xml",
                                       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                       "<dimension ref=\"A1:XFD1048576\"/><sheetData><row r=\"1\">"
                                       "<c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                                       "<c r=\"B2\" t=\"inlineStr\"><is><t>b</t></is></c></row></sheetData></worksheet>"}}));
  grid->LoadFromXLS(xlsx);
  EXPECT_LE(grid->ColCount(), 2 + fc);
  EXPECT_LE(grid->RowCount(), 2 + fr);
}

// A text cell file whose size line reaches the end of int, read with the fixed cells kept
// out of the exchange (so in front of the declared size), is trimmed like any other size
// to the cells it holds; the sum ran past the range of int.
TEST_F(GridFileSafetyTest, SizeLineAtTheEndOfIntTakesTheFixedCellsInFront) {
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->ExportFixedCells = false;
  for (const char* size : {"2147483647,2147483647", "2147483647,3", "3,2147483647"}) {
    SCOPED_TRACE(size);
    FillGrid(5, 5);
    Put(Path("max.cel"), std::string(size) + "\r\n2,2,far\r\n");
    grid->LoadFromFile(Path("max.cel"));
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->GetCellEx(2, 2), "far");
  }
}

// Positions beyond a worksheet's last row (1048576) and column (XFD), written or implied
// by the rows and cells before them, are a damaged file; with the fixed cells kept out of
// the exchange they carried the grid's sizes past the range of int.
TEST_F(GridFileSafetyTest, SheetPositionsBeyondTheSheetAreRefused) {
  FillGrid(3, 3);
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->ExportFixedCells = false;
  const std::string xlsx = Path("far.xlsx");
  grid->SaveToXLS(xlsx);
  const auto sheet = [](const std::string& Rows) {
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + Rows +
           "</sheetData></worksheet>";
  };
  const auto cell = [](const std::string& Ref) {
    return "<c" + (Ref.empty() ? std::string() : " r=\"" + Ref + "\"") + " t=\"inlineStr\"><is><t>x</t></is></c>";
  };
  const std::string a1 = "<row r=\"1\">" + cell("A1") + "</row>";
  const struct {
    const char* What;
    std::string Rows;
  } cases[] = {
      {"row number at the end of int", a1 + "<row r=\"2147483647\">" + cell("") + "</row>"},
      {"row number one past the sheet", a1 + "<row r=\"1048577\">" + cell("") + "</row>"},
      {"row number beyond 32 bits", "<row r=\"4294967297\">" + cell("") + "</row>"},
      {"row number with letters after it", "<row r=\"12x\">" + cell("") + "</row>"},
      {"row implied past the sheet", "<row r=\"1048576\">" + cell("") + "</row><row>" + cell("") + "</row>"},
      {"column at the end of int", a1 + "<row r=\"2\">" + cell("FXSHRXW2") + "</row>"},
      {"column one past XFD", "<row r=\"2\">" + cell("XFE2") + "</row>"},
      {"column implied past XFD", "<row r=\"2\">" + cell("XFD2") + cell("") + "</row>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    ASSERT_TRUE(UpdateZipPackage(xlsx, {{"xl/worksheets/sheet1.xml", sheet(c.Rows)}}));
    FillGrid(3, 3);
    grid->SetCellEx(1, 1, "kept");
    EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXLS(xlsx); }), "Incorrect XLS file");
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->GetCellEx(1, 1), "kept");
  }
  // The sheet's last cell itself is a position like any other.
  ASSERT_TRUE(UpdateZipPackage(xlsx, {{"xl/worksheets/sheet1.xml",
                                       sheet("<row r=\"1048576\">" + cell("XFD1048576") + "</row>")}}));
  grid->LoadFromXLS(xlsx);
  EXPECT_EQ(grid->ColCount(), grid->FixedCols() + 1);
  EXPECT_EQ(grid->RowCount(), grid->FixedRows() + 1);
  EXPECT_EQ(grid->GetCellEx(grid->FixedCols(), grid->FixedRows()), "x");
}

// Entities that expand to each other ten times over nine levels: one reference in an
// attribute of the part's first element stands for a thousand million copies of 100 bytes.
std::string WithEntityBomb(const std::string& Part) {
  std::string dtd = "<!DOCTYPE bomb [<!ENTITY a \"" + std::string(100, 'a') + "\">";
  for (char e = 'b'; e <= 'j'; ++e) {
    std::string refs;
    for (int k = 0; k < 10; ++k) refs += std::string("&") + char(e - 1) + ";";
    dtd += std::string("<!ENTITY ") + e + " \"" + refs + "\">";
  }
  dtd += "]>";
  const size_t declEnd = Part.compare(0, 5, "<?xml") == 0 ? Part.find("?>") + 2 : 0;
  const size_t nameEnd = Part.find_first_of(" >", Part.find('<', declEnd));
  return Part.substr(0, declEnd) + dtd + Part.substr(declEnd, nameEnd - declEnd) + " bomb=\"&j;\"" + Part.substr(nameEnd);
}

// The parts read whole (the workbook, the relationships, the content types) with such an
// attribute: reading, listing the sheets and adding a sheet each end at once, in little
// memory, with the file's error or without one, never in gigabytes of text.
TEST_F(GridFileSafetyTest, EntitiesExpandingToGigabytesInWorkbookPartsAreRefused) {
  FillGrid(3, 3);
  const std::string xlsx = Path("book.xlsx");
  grid->SaveToXLS(xlsx);
  const std::string bombed = Path("bombed.xlsx");
  struct TOperation {
    const char* What;
    std::function<void()> Run;
  };
  const TOperation operations[] = {
      {"load", [&] { grid->LoadFromXLS(bombed); }},
      {"list the sheets", [&] { delete grid->GetXLSSheets(bombed); }},
      {"add a sheet", [&] { grid->SaveToXLSSheet(bombed, "Added"); }},
  };
  for (const char* part : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "_rels/.rels", "[Content_Types].xml"}) {
    std::string bytes;
    {
      TZipPackageReader zip;
      ASSERT_TRUE(zip.Open(xlsx));
      ASSERT_TRUE(zip.Read(part, bytes)) << part;
    }
    for (const TOperation& op : operations) {
      SCOPED_TRACE(std::string(part) + ": " + op.What);
      fs::remove(bombed);
      fs::copy_file(xlsx, bombed);
      ASSERT_TRUE(UpdateZipPackage(bombed, {{part, WithEntityBomb(bytes)}}));
      const TLimitedRun run = RunLimited(
          [&] {
            try {
              op.Run();
            } catch (const Exception&) {
            }
            return 0;
          },
          30, 256ll << 20);
      EXPECT_TRUE(run.Finished) << run.Why;
      EXPECT_EQ(run.Code, 0);
    }
  }
  // A workbook that does not parse is the file's error; the grid keeps its cells.
  ASSERT_TRUE(UpdateZipPackage(bombed, {{"xl/workbook.xml", WithEntityBomb(R"(<workbook><sheets/></workbook>)")}}));
  grid->SetCellEx(1, 1, "kept");
  const TLimitedRun run = RunLimited(
      [&] {
        if (Raised<Exception>([&] { grid->LoadFromXLS(bombed); }) != "Incorrect XLS file") return 1;
        return grid->GetCellEx(1, 1) == "kept" ? 0 : 2;
      },
      30, 256ll << 20);
  EXPECT_TRUE(run.Finished) << run.Why;
  EXPECT_EQ(run.Code, 0) << "1: not the file's error, 2: the cells changed";
}

// A damaged workbook whose sheet "Bad" points at a part the package needs: saving over that
// sheet is refused and leaves the file byte for byte, so the workbook's other sheet still
// loads. A sheet of its own part is written as before.
TEST_F(GridFileSafetyTest, SavingASheetNeverOverwritesThePackagesOwnParts) {
  FillGrid(3, 3);
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->ExportFixedCells = false;
  const std::string xlsx = Path("book.xlsx");
  grid->SaveToXLS(xlsx);
  std::string workbook, rels;
  {
    TZipPackageReader zip;
    ASSERT_TRUE(zip.Open(xlsx));
    ASSERT_TRUE(zip.Read("xl/workbook.xml", workbook));
    ASSERT_TRUE(zip.Read("xl/_rels/workbook.xml.rels", rels));
    ASSERT_TRUE(zip.Has("xl/sharedStrings.xml"));
  }
  const size_t sheetsEnd = workbook.find("</sheets>");
  ASSERT_NE(sheetsEnd, std::string::npos);
  workbook.insert(sheetsEnd, "<sheet name=\"Bad\" sheetId=\"9\" r:id=\"rIdBad\"/>");
  const size_t relsEnd = rels.find("</Relationships>");
  ASSERT_NE(relsEnd, std::string::npos);
  const std::string kSheetRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
  for (const char* target : {"workbook.xml", "_rels/workbook.xml.rels", "sharedStrings.xml", "/[Content_Types].xml",
                             "../_rels/.rels", "worksheets/sheet7.xml"}) {
    SCOPED_TRACE(target);
    const std::string damaged = Path("damaged.xlsx");
    fs::remove(damaged);
    fs::copy_file(xlsx, damaged);
    std::string r = rels;
    r.insert(relsEnd, "<Relationship Id=\"rIdBad\" Type=\"" + kSheetRel + "\" Target=\"" + target + "\"/>");
    ASSERT_TRUE(UpdateZipPackage(damaged, {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", r}}));
    std::vector<std::uint8_t> before, after;
    ASSERT_EQ(ReadFileBytes(damaged, before), TReadFileResult::Ok);
    FillGrid(2, 2);
    grid->SetCellEx(1, 1, "new");
    const bool own = std::string(target) == "worksheets/sheet7.xml";
    EXPECT_EQ(Raised<Exception>([&] { grid->SaveToXLSSheet(damaged, "Bad"); }), own ? "(no error)" : "Cannot Create file " + damaged);
    if (!own) {
      ASSERT_EQ(ReadFileBytes(damaged, after), TReadFileResult::Ok);
      EXPECT_TRUE(before == after);
    }
    grid->LoadFromXLSSheet(damaged, "Sheet1");
    EXPECT_EQ(grid->GetCellEx(1, 1), "cell 1:1");
    grid->LoadFromXLSSheet(damaged, "Bad");
    if (own) {
      EXPECT_EQ(grid->GetCellEx(1, 1), "new");
    }
  }
}

// ---- worksheets and documents are read as streams ------------------------------------------
// S repeated up to Bytes.
std::string Repeated(const std::string& S, size_t Bytes) {
  std::string r;
  r.reserve(Bytes + S.size());
  while (r.size() < Bytes) r += S;
  return r;
}

// The sanitizer's build reads some ten times slower: it takes a quarter of the elements.
#ifdef LORM_TEST_ASAN
constexpr unsigned kStreamSeconds = 30;
constexpr size_t kElementBytes = 8u << 20;
#else
constexpr unsigned kStreamSeconds = 10;
constexpr size_t kElementBytes = 31u << 20;
#endif

// Adds a part of random bytes, which deflate cannot shrink, that no reader opens: the file
// is then large enough (a sixtieth of a 31 MiB part) for what its parts inflate to.
void AddPadding(const std::string& File) {
  std::string pad(512u << 10, '\0');
  std::uint32_t seed = 99;
  for (char& c : pad) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  ASSERT_TRUE(UpdateZipPackage(File, {{"docProps/padding.bin", pad}}));
}

// Small files whose parts hold tens of megabytes of elements: each is read in a child
// limited in time and heap, and memory follows what the grid keeps, not the elements.
TEST_F(GridFileSafetyTest, SheetsOfMillionsOfElementsAreReadAsAStream) {
  FillGrid(3, 3);
  const std::string xlsx = Path("book.xlsx");
  grid->SaveToXLS(xlsx);
  const std::string head =
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
      "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>kept</t></is></c><c r=\"C3\"><v>7</v></c></row>";
  // Megabytes of empty elements, within the size a part may reach at any ratio.
  const std::string empties = Path("empties.xlsx");
  fs::copy_file(xlsx, empties);
  ASSERT_TRUE(UpdateZipPackage(empties, {{"xl/worksheets/sheet1.xml", head + Repeated("<a/>", kElementBytes) + "</sheetData></worksheet>"}}));
  AddPadding(empties);
  std::vector<std::string> names{empties};
#ifndef LORM_TEST_ASAN
  // 2 MB of letters (which deflate only some 2 to 1) before 40 MB of empty elements: a
  // large part within the ratio real XML reaches.
  std::string letters(2u << 20, 'a');
  std::uint32_t seed = 7;
  for (char& c : letters) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>('a' + (seed >> 16) % 26);
  }
  const std::string lettered = Path("letters.xlsx");
  fs::copy_file(xlsx, lettered);
  ASSERT_TRUE(UpdateZipPackage(lettered, {{"xl/worksheets/sheet1.xml", head + "</sheetData>" + letters + Repeated("<a/>", 40u << 20) + "</worksheet>"}}));
  names.push_back(lettered);
#endif
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_LT(fs::file_size(name), 2u << 20);
    const TLimitedRun run = RunLimited(
        [&] {
          grid->LoadFromXLS(name);
          return grid->ColCount() == 2 && grid->RowCount() == 2 && grid->GetCellEx(0, 0) == "kept" && grid->GetCellEx(1, 1) == "7" ? 0 : 1;
        },
        kStreamSeconds, 64ll << 20);
    EXPECT_TRUE(run.Finished) << run.Why;
    EXPECT_EQ(run.Code, 0) << "the cells were not read";
    if (run.PeakHeap >= 0) {
      EXPECT_LT(run.PeakHeap, 32ll << 20);
    }
  }
}

TEST_F(GridFileSafetyTest, DocumentsOfMillionsOfElementsAreAppendedToAsAStream) {
  FillGrid(2, 2);
  grid->SetCellEx(1, 1, "cell");
  const std::string docx = Path("doc.docx");
  grid->SaveToDOC(docx);
  const std::string mark = "<w:p><w:bookmarkStart w:id=\"0\" w:name=\"here\"/><w:bookmarkEnd w:id=\"0\"/></w:p>";
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
      Repeated("<w:p/>", kElementBytes) + mark + "<w:sectPr/></w:body></w:document>";
  ASSERT_TRUE(UpdateZipPackage(docx, {{"word/document.xml", document}}));
  AddPadding(docx);
  EXPECT_LT(fs::file_size(docx), 1u << 20);
  const TLimitedRun run = RunLimited(
      [&] {
        grid->AppendToDoc(docx, "here");
        return 0;
      },
      kStreamSeconds, 8 * static_cast<long long>(kElementBytes));
  EXPECT_TRUE(run.Finished) << run.Why;
  EXPECT_EQ(run.Code, 0);
  // The part's bytes, the document with the table, and the string's growth as it inflates.
  if (run.PeakHeap >= 0) {
    EXPECT_LT(run.PeakHeap, 5 * static_cast<long long>(kElementBytes));
  }
  // The document's own bytes stay as they were around the paragraph at its start and the
  // table before the bookmark's paragraph.
  TZipPackageReader zip;
  std::string after;
  ASSERT_TRUE(zip.Open(docx));
  ASSERT_TRUE(zip.Read("word/document.xml", after));
  const size_t table = after.find("<w:tbl>"), tableEnd = after.find("</w:tbl>");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(after.compare(tableEnd, 8 + mark.size(), "</w:tbl>" + mark), 0);
  EXPECT_NE(after.find("<w:t xml:space=\"preserve\">cell</w:t>", table), std::string::npos);
  const size_t body = document.find("<w:body>") + 8;
  EXPECT_EQ(after.compare(0, body, document, 0, body), 0);
  EXPECT_EQ(after.compare(body, 5, "<w:p>"), 0);
  EXPECT_EQ(after.size() - (tableEnd + 8), document.size() - document.find(mark));
}

// ---- readers refuse what is no regular file ------------------------------------------------
TEST_F(GridFileSafetyTest, LookFileOnAFifoDeviceOrFolderIsRefusedAtOnce) {
  ASSERT_TRUE(MakeFifo(Path("fifo.look")));
  fs::create_directory(Path("folder.look"));
  for (const std::string& name : {Path("fifo.look"), std::string("/dev/zero"), Path("folder.look")}) {
    SCOPED_TRACE(name);
    std::string message;
    EXPECT_TRUE(ReturnsWithoutBlocking(Path("fifo.look"), [&] {
      message = Raised<Exception>([&] { grid->LoadVisualProps(name); });
    }));
    EXPECT_EQ(message, "Cannot open file " + name);
  }
  // A look file written by the grid reads back.
  grid->SaveVisualProps(Path("grid.look"));
  EXPECT_NO_THROW(grid->LoadVisualProps(Path("grid.look")));
}

TEST_F(GridFileSafetyTest, FixedWidthLoadingSaysWhyItCannotRead) {
  TIntList positions;
  positions.Add(0);
  positions.Add(4);
  ASSERT_TRUE(MakeFifo(Path("fifo.txt")));
  fs::create_directory(Path("folder.txt"));
  {
    std::ofstream sparse(Path("large.txt"));
  }
  fs::resize_file(Path("large.txt"), (std::uintmax_t(1) << 31));  // 2 GiB, sparse
  const std::string missing = Path("missing.txt");
  EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromFixed(missing, &positions, true, -1); }),
            "File " + missing + " not found");
  struct Case {
    std::string Name, Reason;
  } cases[] = {{Path("fifo.txt"), "Not a regular file"},
               {Path("folder.txt"), "Is a directory"},
               {Path("large.txt"), "File too large to load"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string message;
    EXPECT_TRUE(ReturnsWithoutBlocking(Path("fifo.txt"), [&] {
      message = Raised<Exception>([&] { grid->LoadFromFixed(c.Name, &positions, true, -1); });
    }));
    EXPECT_NE(message.find(c.Reason), std::string::npos) << message;
  }
  Put(Path("secret.txt"), "abcdefgh\r\n");
  ::chmod(Path("secret.txt").c_str(), 0);
  if (::access(Path("secret.txt").c_str(), R_OK) != 0) {
    EXPECT_NE(Raised<Exception>([&] { grid->LoadFromFixed(Path("secret.txt"), &positions, true, -1); })
                  .find("Permission denied"),
              std::string::npos);
  }
}

// The XML, worksheet, document and Access readers: a missing file is "not found", anything
// else that cannot be opened says why, at once (a FIFO does not hang the reader).
TEST_F(GridFileSafetyTest, OfficeAndXMLReadersSayWhyAFileThatExistsCannotBeOpened) {
  ASSERT_TRUE(MakeFifo(Path("fifo")));
  fs::create_directory(Path("folder"));
  struct Reader {
    const char* Name;
    std::function<void(const std::string&)> Read;
    std::function<std::string(const std::string&)> NotFound;
  } readers[] = {
      {"XML", [&](const std::string& f) { grid->LoadFromXML(f, false); }, [](const std::string&) { return std::string("XML file not found"); }},
      {"XLS", [&](const std::string& f) { grid->LoadFromXLS(f); }, [](const std::string& f) { return "File not found " + f; }},
      {"sheets", [&](const std::string& f) { delete grid->GetXLSSheets(f); }, [](const std::string& f) { return "File not found " + f; }},
      {"DOC", [&](const std::string& f) { grid->AppendToDoc(f, ""); }, [](const std::string& f) { return "File not found " + f; }},
      {"MDB", [&](const std::string& f) { grid->LoadFromMDBTable(f, "T"); }, [](const std::string& f) { return "Database file not found " + f; }},
  };
  const std::pair<std::string, std::string> cases[] = {
      {Path("fifo"), "Not a regular file"}, {"/dev/zero", "Not a regular file"}, {Path("folder"), "Is a directory"}};
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.Name);
    EXPECT_EQ(Raised<Exception>([&] { r.Read(Path("missing")); }), r.NotFound(Path("missing")));
    for (const auto& c : cases) {
      const std::string& name = c.first;
      const std::string& reason = c.second;
      SCOPED_TRACE(name);
      std::string message;
      EXPECT_TRUE(ReturnsWithoutBlocking(Path("fifo"), [&] { message = Raised<Exception>([&] { r.Read(name); }); }));
      EXPECT_EQ(message, "Cannot open file \"" + name + "\". " + reason);
    }
  }
}

}  // namespace
