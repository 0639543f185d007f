// Office files and XML: column letters, XML written and read back (checked with xmllint
// and Python's ElementTree), workbooks read by openpyxl and written by openpyxl and xlwt,
// word-processor tables read by python-docx and odfpy.
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GridTestSupport.h"
#include "grid/OfficeFormats.h"
#include "grid/XMLCellReader.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TempFolder.h"

namespace {
// Fixture for the office tests: it adds to GridTest's grid a scratch folder and helpers that write
// files, run outside readers and return what came back. A test usually fills the grid, saves to a
// path from Temp, and compares the file with what Python, xmllint or a second load makes of it.
// The process id in the folder's name keeps test processes that run at the same time apart.
class OfficeFilesTest : public GridTest {
protected:
  OfficeFilesTest() {
    dir = TestTempFolder() / ("lorm-office-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~OfficeFilesTest() override {
    // The error_code overload reports failure without throwing. An exception leaving a destructor
    // would end the whole test process.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string Temp(const std::string& Name) { return (dir / Name).string(); }
  static std::string ReadAll(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void WriteAll(const std::string& Path, const std::string& Bytes) { std::ofstream(Path, std::ios::binary) << Bytes; }
  // Runs a Python script with the file as its argument; its standard output. The
  // system's Python, where the Debian packages of the readers are.
  static std::string Python(const std::string& Script, const std::string& Arg) {
    // The script lies beside the scratch folder under a name fixed for the process, so one script
    // runs at a time and a later call writes the name anew.
    const std::string path = TestTempFolder() / ("lorm-office-" + std::to_string(::getpid()) + ".py");
    // The stream in WriteAll is a temporary, so it is flushed and closed when that statement ends,
    // before the interpreter opens the script.
    WriteAll(path, Script);
    std::string out;
    // Standard error is merged into the output, so a traceback shows up in the comparison that
    // fails. It also lets callers take an empty result to mean that a script which prints nothing
    // ran through.
    FILE* p = ::popen(("/usr/bin/python3 '" + path + "' '" + Arg + "' 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // pclose waits for the interpreter to end, so the script is deleted only after its run.
    if (p) ::pclose(p);
    std::remove(path.c_str());
    return out;
  }
  // The result is the raw status of std::system, not an exit code: 0 means the command ran and
  // succeeded, and the callers compare with nothing else.
  static int Shell(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()); }
  void Grid(int Cols, int Rows, int FixedC, int FixedR) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetFixedCols(FixedC);
    grid->SetFixedRows(FixedR);
  }
  // Runs F and returns the message of an E, or of a type derived from E, that it throws. Another
  // type of exception passes through and fails the test. The text for no exception lets an
  // equality check on the message also catch a call that wrongly succeeded.
  template <class E>
  static std::string Raised(const std::function<void()>& F) {
    try {
      F();
    } catch (const E& e) {
      return e.Message();
    }
    return "(nothing raised)";
  }
  std::filesystem::path dir;
};

// The letters count in base 26 with digits 1 to 26 and no zero, which is why Z is followed by AA.
// For example XFD is 24 * 676 + 6 * 26 + 4 = 16384, and AAA is 676 + 26 + 1 = 703.
TEST(OfficeColumnLetters, BothWays) {
  const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
  for (const auto& [n, s] : cases) {
    EXPECT_EQ(XLSColumnLetters(n), s);
    EXPECT_EQ(XLSColumnNumber(s), n);
  }
  EXPECT_EQ(XLSColumnLetters(0), "");
  // Small letters count like capitals: ab is 1 * 26 + 2 = 28.
  EXPECT_EQ(XLSColumnNumber("ab"), 28);
  // Zero is the answer for text that is no column. Ten Zs would stand for a number above 10^14,
  // beyond a 32-bit int, and must give 0 too instead of a wrapped value.
  for (const char* bad : {"", "A1", "$A", "ZZZZZZZZZZ"}) EXPECT_EQ(XLSColumnNumber(bad), 0) << bad;
}

// ---- XML --------------------------------------------------------------------------------
TEST_F(OfficeFilesTest, XMLEscapingFieldTagsAndEmptyCells) {
  Grid(3, 2, 0, 0);
  grid->SetCellEx(0, 0, "a&b");
  grid->SetCellEx(1, 0, "<");
  grid->SetCellEx(2, 0, "q\"");
  grid->SetCellEx(0, 1, "x");
  const std::string f = Temp("a.xml");
  // Two names for three columns: the third column falls back to FIELD and its index counted from
  // zero, FIELD2.
  TStringList names;
  names.Add("name");
  names.Add("sign");
  grid->SaveToXML(f, "list", "rec", &names, true);
  const std::string x = ReadAll(f);
  EXPECT_EQ(x.substr(0, x.find("<rec>")), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n<list>\r\n");
  // An ampersand is written as $amp;, which is plain text to an XML parser, while the other
  // special characters become ordinary entities. The file therefore stays well-formed for xmllint,
  // and the load has to turn $amp; back itself.
  EXPECT_NE(x.find("<name>a$amp;b</name>\r\n<sign>&lt;</sign>\r\n<FIELD2>q&quot;</FIELD2>"), std::string::npos) << x;
  EXPECT_NE(x.find("<sign>\"\"</sign>"), std::string::npos) << x;
  EXPECT_EQ(Shell("xmllint --noout '" + f + "'"), 0);

  grid->ExportFixedCells = false;  // no header row: the values come back where they were
  grid->SetFixedRows(0);
  // The file holds the quoted empty cell here, so the load must overwrite this text with an empty
  // one instead of skipping the cell.
  grid->SetCellEx(1, 1, "stale");
  grid->LoadFromXML(f);
  EXPECT_EQ(grid->GetCellEx(0, 0), "a&b");
  EXPECT_EQ(grid->GetCellEx(1, 0), "<");
  EXPECT_EQ(grid->GetCellEx(2, 0), "q\"");
  EXPECT_EQ(grid->GetCellEx(1, 1), "");
  EXPECT_EQ(grid->RowCount(), 2);

  // Without empty cells the empty ones are left out.
  grid->SaveToXML(f, "list", "rec", nullptr, false);
  // With no list of names column 1 is tagged FIELD1, so this is how the empty cell at (1, 1) would
  // begin had it been written.
  EXPECT_EQ(ReadAll(f).find("<FIELD1>\"\""), std::string::npos);
}

// Every cell text as the file holds it, byte for byte, in UTF-8: entities and "$amp;" made in
// one pass, entity-like texts escaped again, an empty cell as two quotes.
TEST_F(OfficeFilesTest, XMLCellTextsAreWrittenByteForByte) {
  // The pairs worth care: &gt; becomes $amp;gt; because only its ampersand is replaced, and a cell
  // reading $amp; stays as it is because it holds none of the replaced characters. A cell of two
  // quote characters is written as entities, so its bytes differ from the bare quotes of an empty
  // cell.
  struct Case { const char* cell; const char* written; } cases[] = {
      {"plain", "plain"},       {"<&>", "&lt;$amp;&gt;"},  {"&gt;", "$amp;gt;"},   {"\"\"", "&quot;&quot;"},
      {"a\"b<c", "a&quot;b&lt;c"}, {"Ёж & ёлка", "Ёж $amp; ёлка"}, {"", "\"\""}, {"&&", "$amp;$amp;"},
      {"$amp;", "$amp;"},       {"x>", "x&gt;"}};
  const int n = static_cast<int>(std::size(cases));
  Grid(1, n, 0, 0);
  // With UTF-8 the Cyrillic cell is expected as its own bytes; under ISO-8859-1 it would be
  // written as numeric references.
  grid->XMLEncoding = "UTF-8";
  std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<list>\r\n";
  for (int i = 0; i < n; ++i) {
    grid->SetCellEx(0, i, cases[i].cell);
    expected += std::string("<rec>\r\n<FIELD0>") + cases[i].written + "</FIELD0>\r\n</rec>\r\n";
  }
  expected += "</list>\r\n";
  const std::string f = Temp("bytes.xml");
  grid->SaveToXML(f, "list", "rec", nullptr, true);
  EXPECT_EQ(ReadAll(f), expected);
}

TEST_F(OfficeFilesTest, XMLHeaderRowAndAttributeRecords) {
  const std::string f = Temp("b.xml");
  WriteAll(f, "<?xml version=\"1.0\"?>\n<people>\n"
              "  <person id=\"1\" name=\"Иван\"/>\n  <person id=\"2\" name=\"a$amp;b\"/>\n"
              "  <single><value>7</value></single>\n</people>\n");
  // The grid starts with two rows and the load grows it to four: the fixed row takes the attribute
  // names, and the three records take one row each.
  Grid(2, 2, 0, 1);
  grid->LoadFromXML(f);
  EXPECT_EQ(grid->GetCellEx(0, 0), "id");
  EXPECT_EQ(grid->GetCellEx(1, 0), "name");
  EXPECT_EQ(grid->GetCellEx(0, 1), "1");
  EXPECT_EQ(grid->GetCellEx(1, 1), "Иван");
  EXPECT_EQ(grid->GetCellEx(1, 2), "a&b");
  // A record holding one field element is one cell named after the record.
  EXPECT_EQ(grid->GetCellEx(0, 3), "7");
  EXPECT_EQ(grid->RowCount(), 4);

  // Nested: a record's attributes take a row, its children the rows below, indented.
  WriteAll(f, "<l><order no=\"5\"><item>x</item><qty>2</qty></order></l>");
  Grid(1, 1, 0, 0);
  grid->ExportFixedCells = false;
  grid->LoadFromXML(f, true);
  EXPECT_EQ(grid->GetCellEx(0, 0), "5");
  EXPECT_EQ(grid->GetCellEx(1, 1), "x");
  EXPECT_EQ(grid->GetCellEx(2, 1), "2");
  // The attribute sits at (0, 0) and the two children start one column further right in row 1,
  // which makes columns 0 to 2 and two rows.
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 2);
}

// A load with a load event hands it every cell, header names first, as the file gives it
// after the ampersand and the quoted empty cell are undone; without the event the same texts
// are stored.
TEST_F(OfficeFilesTest, XMLLoadEventSeesTheCellsStored) {
  const std::string f = Temp("event.xml");
  // The second record has no b element, so that the expected lists below show where its c value
  // goes. The text &amp;lt; must come back as a bare less-than sign, not as &lt;.
  WriteAll(f, "<l>\n<r><a>x$amp;y</a><b>\"\"</b><c>&amp;lt;</c></r>\n<r><a>plain</a><c>Ж</c></r>\n</l>\n");
  std::vector<std::string> withEvent, without, seen;
  for (const bool hook : {true, false}) {
    Grid(2, 2, 0, 1);
    grid->ExportFixedCells = true;
    // Clears the handler of the first pass, which would otherwise still be called in the second.
    grid->OnLoadCell = nullptr;
    if (hook)
      grid->OnLoadCell = [&](TObject*, int c, int r, std::string& v) {
        seen.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
      };
    grid->LoadFromXML(f);
    auto& cells = hook ? withEvent : without;
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) cells.push_back(grid->GetCellEx(c, r));
  }
  EXPECT_EQ(withEvent, without);
  // Cells are placed by their position in the record, not by name: Ж comes from a c element but
  // lands in column 1, under the header b, and the last cell of that row stays empty.
  EXPECT_EQ(without, (std::vector<std::string>{"a", "b", "c", "x&y", "", "<", "plain", "Ж", ""}));
  // A header name is reported just before the first value of its column, so 0,0 and 0,1 come
  // before 1,0. The quoted empty cell is reported as an empty text at 1,1, and nothing is reported
  // for the unfilled cell 2,2.
  EXPECT_EQ(seen, (std::vector<std::string>{"0,0=a", "0,1=x&y", "1,0=b", "1,1=", "2,0=c", "2,1=<", "0,2=plain", "1,2=Ж"}));
}

TEST_F(OfficeFilesTest, XMLEncodingIsDeclaredAndKept) {
  Grid(2, 1, 0, 0);
  grid->SetCellEx(0, 0, "Привет é");
  grid->SetCellEx(1, 0, "ü");
  const char* script =
      "import sys, xml.etree.ElementTree as E\n"
      "r = E.parse(sys.argv[1]).getroot()\n"
      "print('|'.join(f.text for f in r[0]))\n";
  for (const char* enc : {"ISO-8859-1", "UTF-8"}) {
    const std::string f = Temp(std::string(enc) + ".xml");
    grid->XMLEncoding = enc;
    grid->SaveToXML(f, "l", "r", nullptr, true);
    const std::string bytes = ReadAll(f);
    if (std::string(enc) == "ISO-8859-1") {
      // The letter П is U+041F, 1055 in decimal. Latin-1 has no byte for it, so it must be written
      // as a reference.
      EXPECT_NE(bytes.find("&#1055;"), std::string::npos) << "Cyrillic as references";
      // In UTF-8 the same letter would be the bytes C3 BC, so finding FC shows that the file was
      // really converted to the encoding it declares.
      EXPECT_NE(bytes.find("\xFC"), std::string::npos) << "u-umlaut as one Latin-1 byte";
    }
    EXPECT_EQ(Shell("xmllint --noout '" + f + "'"), 0) << enc;
    EXPECT_EQ(Python(script, f), "Привет é|ü\n") << enc;
    // Emptied first, so that the check after the load cannot pass on the text already in the grid.
    grid->SetCellEx(0, 0, "");
    grid->LoadFromXML(f);
    EXPECT_EQ(grid->GetCellEx(0, 0), "Привет é") << enc;
  }
  grid->XMLEncoding = "no-such-encoding";
  EXPECT_NE(Raised<EVezIdidError>([&] { grid->SaveToXML(Temp("c.xml"), "l", "r", nullptr, true); }).find("no-such-encoding"), std::string::npos);
}

TEST_F(OfficeFilesTest, XMLErrors) {
  EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXML(Temp("missing.xml")); }), "XML file not found");
  const std::string f = Temp("bad.xml");
  WriteAll(f, "<a>\n<b>\n</c>\n");
  const std::string msg = Raised<Exception>([&] { grid->LoadFromXML(f); });
  // rfind with position 0 tests for a prefix. Only the prefix and the line number are fixed here;
  // the parser's own wording in between may vary. The closing tag that does not match stands on
  // the third line of the file.
  EXPECT_EQ(msg.rfind("XMLDOM Parsing error ", 0), 0u) << msg;
  EXPECT_NE(msg.find(" on line 3"), std::string::npos) << msg;
  // A failed save raises instead of leaving the caller believing the file exists.
  const std::string nowhere = Temp("no/such/dir/x.xml");
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->SaveToXML(nowhere, "l", "r", nullptr, true); }), "Cannot Create file " + nowhere);
}

// Loading a 32 MB file of records without cells, plain, behind a document type, or with a
// group, a prefixed name and CDATA in each, takes memory for the cells the grid keeps, not for the file: the
// grid ends with its one cell. A file too large for the tree reader that needs it is refused.
TEST_F(OfficeFilesTest, XMLLoadMemoryFollowsTheCellsKept) {
  const struct {
    const char* Name;
    const char* Head;
    const char* Record;
  } shapes[] = {
      {"empty records", "<l>", "<r/>\r\n"},
      {"document type", "<!DOCTYPE l [<!ELEMENT l ANY>]><l>", "<r></r>\r\n"},
      {"groups, prefixed names and CDATA", "<l xmlns:p=\"urn:p\">", "<r><p:g><a/><b><![CDATA[ ]]>x</b></p:g><c/></r>\r\n"},
  };
  const std::string f = Temp("big.xml");
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.Name);
    {
      std::ofstream out(f, std::ios::binary);
      out << shape.Head << "<r><v>kept</v></r>";
      // Whole records are repeated until the block reaches 1 MiB, so writing it 32 times never
      // cuts a record and gives at least 32 MiB.
      std::string block;
      while (block.size() < (1u << 20)) block += shape.Record;
      for (int i = 0; i < 32; ++i) out << block;
      out << "</l>";
    }
    Grid(2, 2, 0, 0);
    TChildLimits limits;
    // About twice the size of the file. For the 6-byte empty records, some 5.6 million of them,
    // that leaves about 12 bytes a record, far too little for a tree node each.
    limits.MemoryMb = 64;
    limits.Seconds = 60;
    // The load fills the child's copy of the grid and the parent's stays as it was, so the cell is
    // checked inside the child and the answer comes back as its exit code.
    const TChildResult run = RunLimitedChild(limits, [&] {
      grid->LoadFromXML(f);
      return grid->GetCellEx(0, 0) == "kept" ? 0 : 1;
    });
    EXPECT_TRUE(run.Ok()) << run.Describe();
  }
  // Entities declared by a document are the tree reader's, which takes files up to its limit.
  {
    std::ofstream out(f, std::ios::binary);
    // The spaces alone are as long as the limit, so the markup around them puts the file just past
    // it, while the document remains well-formed.
    out << "<!DOCTYPE l [<!ENTITY e \"ee\">]><l><r><v>&e;</v></r>" << std::string(MaxXMLTreeFileSize, ' ') << "</l>";
  }
  EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXML(f); }),
            "XML file " + f + " declares entities and is larger than " + std::to_string(MaxXMLTreeFileSize >> 20) + " MB");
  // The same document without the padding loads and its entity is expanded, which shows that the
  // size alone caused the refusal above.
  WriteAll(f, "<!DOCTYPE l [<!ENTITY e \"ee\">]><l><r><v>&e;</v></r></l>");
  grid->LoadFromXML(f);
  EXPECT_EQ(grid->GetCellEx(0, 0), "ee");
}

// ---- worksheets ----------------------------------------------------------------------------
TEST_F(OfficeFilesTest, XLSXWrittenIsReadByOpenpyxl) {
  Grid(3, 2, 0, 0);
  grid->SetCellEx(0, 0, "Счёт");
  grid->SetCellEx(1, 0, "12.5");
  grid->SetCellEx(2, 0, "007");
  grid->SetCellEx(0, 1, "a\r\nb");
  grid->SetCellEx(2, 1, "-3");
  const std::string f = Temp("w.xlsx");
  grid->SaveToXLS(f);
  const char* script =
      "import sys, openpyxl\n"
      "wb = openpyxl.load_workbook(sys.argv[1])\n"
      "for ws in wb.worksheets:\n"
      "  print(ws.title, ws.calculate_dimension(), [[c.value for c in r] for r in ws.iter_rows()])\n";
  // Texts that are plain numbers are stored as numbers, but 007 stays text, since a number would
  // lose its zeros. The empty cell reads as None, and the CR LF within a cell comes back as a
  // single line feed.
  EXPECT_EQ(Python(script, f), "Sheet1 A1:C2 [['Счёт', 12.5, '007'], ['a\\nb', None, -3]]\n");

  // A named sheet is added; the old one stays as it was. Saving it again replaces it.
  grid->SetCellEx(0, 0, "Новый");
  grid->SaveToXLSSheet(f, "Данные");
  grid->SetCellEx(0, 0, "Снова");
  grid->SaveToXLSSheet(f, "Данные");
  EXPECT_EQ(Python(script, f),
            "Sheet1 A1:C2 [['Счёт', 12.5, '007'], ['a\\nb', None, -3]]\n"
            "Данные A1:C2 [['Снова', 12.5, '007'], ['a\\nb', None, -3]]\n");
  std::unique_ptr<TStringList> sheets(grid->GetXLSSheets(f));
  ASSERT_EQ(sheets->Count(), 2);
  EXPECT_EQ(sheets->Strings(1), "Данные");

  // With fixed cells not exchanged the 3 x 2 normal cells land in A1:C2.
  Grid(4, 3, 1, 1);
  grid->ExportFixedCells = false;
  // This cell was set to -3 in the first part of the test. Clearing it makes the expected None
  // independent of whether resizing keeps old cells.
  grid->SetCellEx(2, 1, "");
  grid->SetCellEx(1, 1, "x");
  grid->SetCellEx(3, 2, "y");
  const std::string g = Temp("fixed.xlsx");
  grid->SaveToXLS(g);
  EXPECT_EQ(Python(script, g), "Sheet1 A1:C2 [['x', None, None], [None, None, 'y']]\n");

  const std::string nowhere = Temp("no/dir/x.xlsx");
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->SaveToXLS(nowhere); }), "Cannot Create file " + nowhere);
  // An existing file that is no workbook is not overwritten by a sheet.
  const std::string text = Temp("plain.xlsx");
  WriteAll(text, "not a workbook");
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->SaveToXLSSheet(text, "S"); }), "Cannot Create file " + text);
  // Comparing the bytes shows that the refusal came before anything was written to the file.
  EXPECT_EQ(ReadAll(text), "not a workbook");
}

TEST_F(OfficeFilesTest, XLSXOfOpenpyxlUsedRangeAndMissingSheet) {
  const std::string f = Temp("r.xlsx");
  const char* script =
      "import sys, openpyxl\n"
      "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Первый'\n"
      "ws['B2'] = 'угол'; ws['AC5'] = 3.25; ws['C3'] = 42; ws['D4'] = True\n"
      "wb.create_sheet('Second')['A1'] = 'two'\n"
      "wb.save(sys.argv[1])\n";
  ASSERT_EQ(Python(script, f), "");
  Grid(2, 2, 1, 1);
  grid->ExportFixedCells = true;
  grid->LoadFromXLS(f);
  // The load takes the used range, here B2:AC5, and moves its corner to (0, 0). AC is column 29,
  // so columns 2 to 29 make 28 and rows 2 to 5 make 4; AC5 lands at (27, 3), C3 at (1, 1) and D4
  // at (2, 2).
  EXPECT_EQ(grid->ColCount(), 28);
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->FixedCols(), 1);
  EXPECT_EQ(grid->GetCellEx(0, 0), "угол");
  EXPECT_EQ(grid->GetCellEx(27, 3), "3.25");
  EXPECT_EQ(grid->GetCellEx(1, 1), "42");
  EXPECT_EQ(grid->GetCellEx(2, 2), "True");

  grid->LoadFromXLSSheet(f, "Second");
  EXPECT_EQ(grid->GetCellEx(0, 0), "two");
  EXPECT_EQ(grid->ColCount(), 1);
  // The grid is widened and marked so that the load of a missing sheet can be seen to leave both
  // its size and its cells alone.
  grid->SetColCount(3);
  grid->SetCellEx(2, 0, "kept");
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromXLSSheet(f, "Third"); }), "Excel worksheet Third not found");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->GetCellEx(2, 0), "kept");
}

TEST_F(OfficeFilesTest, XLSOfXlwtLoads) {
  const std::string f = Temp("old.xls");
  const char* script =
      "import sys, xlwt\n"
      "wb = xlwt.Workbook(encoding='utf-8')\n"
      "ws = wb.add_sheet('Лист')\n"
      "ws.write(0, 0, 'имя'); ws.write(0, 1, 'n'); ws.write(1, 0, 'Пётр'); ws.write(1, 1, 2.5); ws.write(2, 1, 7)\n"
      "wb.add_sheet('Other').write(3, 2, 'deep')\n"
      "wb.save(sys.argv[1])\n";
  ASSERT_EQ(Python(script, f), "");
  std::unique_ptr<TStringList> sheets(grid->GetXLSSheets(f));
  ASSERT_EQ(sheets->Count(), 2);
  EXPECT_EQ(sheets->Strings(0), "Лист");
  Grid(2, 2, 0, 0);
  grid->LoadFromXLS(f);  // no name: the first sheet
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->RowCount(), 3);
  // xlwt's write takes the row first and GetCellEx the column first, so write(1, 0) is read back
  // at (0, 1).
  EXPECT_EQ(grid->GetCellEx(0, 1), "Пётр");
  EXPECT_EQ(grid->GetCellEx(1, 1), "2.5");
  EXPECT_EQ(grid->GetCellEx(1, 2), "7");
  grid->LoadFromXLSSheet(f, "Other");
  // The sheet's only cell is C4, so the used range is that one cell and it moves to (0, 0).
  EXPECT_EQ(grid->GetCellEx(0, 0), "deep");
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromXLSSheet(f, "Нет"); }), "Excel worksheet Нет not found");
  const std::string junk = Temp("junk.xls");
  WriteAll(junk, "garbage that is no workbook");
  EXPECT_EQ(Raised<Exception>([&] { grid->LoadFromXLS(junk); }), "Incorrect XLS file");
}

// ---- word-processor tables -------------------------------------------------------------
TEST_F(OfficeFilesTest, DocxAndOdtTablesAreReadByTheirLibraries) {
  Grid(3, 2, 0, 1);
  grid->SetCellEx(0, 0, "Имя");
  grid->SetCellEx(1, 0, "Σ");
  grid->SetCellEx(0, 1, "x & y");
  grid->SetCellEx(2, 1, "two\nlines");
  // The right-aligned cell is empty on purpose: its alignment must reach the document even without
  // text.
  grid->SetAlignments(1, 1, taRightJustify);
  grid->SetAlignments(2, 1, taCenter);
  const std::string docx = Temp("t.docx"), odt = Temp("t.odt");
  // One method writes both formats, and the extension of the name decides which.
  grid->SaveToDOC(docx);
  grid->SaveToDOC(odt);
  const char* readDocx =
      "import sys, docx\n"
      "d = docx.Document(sys.argv[1])\n"
      "t = d.tables[0]\n"
      "print(len(d.tables), len(t.rows), len(t.columns))\n"
      "for r in t.rows: print([c.text for c in r.cells])\n"
      "print([str(c.paragraphs[0].alignment) for c in t.rows[1].cells])\n";
  // The unaligned cell reports None, so the default alignment is left out of the document rather
  // than written as left.
  EXPECT_EQ(Python(readDocx, docx),
            "1 2 3\n['Имя', 'Σ', '']\n['x & y', '', 'two\\nlines']\n['None', 'RIGHT (2)', 'CENTER (1)']\n");
  const char* readOdt =
      "import sys\n"
      "from odf.opendocument import load\n"
      "from odf import table, teletype, text\n"
      "d = load(sys.argv[1])\n"
      "ts = d.getElementsByType(table.Table)\n"
      "rows = ts[0].getElementsByType(table.TableRow)\n"
      "print(len(ts), len(rows), len(rows[0].getElementsByType(table.TableCell)))\n"
      "for r in rows: print([teletype.extractText(c) for c in r.getElementsByType(table.TableCell)])\n"
      "print([p.getAttribute('stylename') for p in rows[1].getElementsByType(text.P)])\n";
  // In this format the alignment is carried by named paragraph styles, so the test compares style
  // names; the default cell has none.
  EXPECT_EQ(Python(readOdt, odt),
            "1 2 3\n['Имя', 'Σ', '']\n['x & y', '', 'two\\nlines']\n[None, 'GridCellRight', 'GridCellCenter']\n");
  for (const char* name : {"no/dir/t.docx", "no/dir/t.odt"})
    EXPECT_EQ(Raised<EVezIdidError>([&] { grid->SaveToDOC(Temp(name)); }), "Cannot Create file " + Temp(name));
}

TEST_F(OfficeFilesTest, AppendToDocxAtBookmarkOrAtTheEnd) {
  Grid(2, 1, 0, 0);
  grid->SetCellEx(0, 0, "cell");
  const std::string f = Temp("b.docx");
  const char* make =
      "import sys, docx\n"
      "from docx.oxml import OxmlElement\n"
      "from docx.oxml.ns import qn\n"
      "d = docx.Document()\n"
      "d.add_paragraph('one'); p = d.add_paragraph('two'); d.add_paragraph('three')\n"
      "b = OxmlElement('w:bookmarkStart'); b.set(qn('w:id'), '0'); b.set(qn('w:name'), 'here')\n"
      "p._p.insert(0, b)\n"
      "d.save(sys.argv[1])\n";
  // Lists the body's children in document order with tables in brackets. Empty paragraphs are
  // skipped, so one added around a table does not affect the comparison.
  const char* order =
      "import sys, docx\n"
      "d = docx.Document(sys.argv[1])\n"
      "out = []\n"
      "for e in d.element.body:\n"
      "  tag = e.tag.split('}')[1]\n"
      "  if tag == 'tbl': out.append('[' + e.xpath('string(.)') + ']')\n"
      "  elif tag == 'p' and e.xpath('string(.)'): out.append(e.xpath('string(.)'))\n"
      "print(' '.join(out))\n";
  ASSERT_EQ(Python(make, f), "");
  grid->AppendToDoc(f, "here");
  // The bookmark is inside the paragraph two, and the table goes before that whole paragraph
  // instead of splitting it.
  EXPECT_EQ(Python(order, f), "one [cell] two three\n");
  grid->SetCellEx(0, 0, "end");
  // A bookmark that the document does not have is no error: the table goes to the end.
  grid->AppendToDoc(f, "nowhere");
  EXPECT_EQ(Python(order, f), "one [cell] two three [end]\n");

}

TEST_F(OfficeFilesTest, AppendToOdtAtBookmarkOrAtTheEnd) {
  Grid(2, 1, 0, 0);
  const std::string o = Temp("b.odt");
  const char* makeOdt =
      "import sys\n"
      "from odf.opendocument import OpenDocumentText\n"
      "from odf.text import P, Bookmark\n"
      "d = OpenDocumentText()\n"
      "d.text.addElement(P(text='one')); p = P(); p.addElement(Bookmark(name='here')); p.addText('two'); d.text.addElement(p)\n"
      "d.save(sys.argv[1])\n";
  const char* orderOdt =
      "import sys\n"
      "from odf.opendocument import load\n"
      "from odf import teletype\n"
      "d = load(sys.argv[1])\n"
      "out = []\n"
      "for e in d.text.childNodes:\n"
      "  t = teletype.extractText(e)\n"
      "  if e.qname[1] == 'table': out.append('[' + t + ']')\n"
      "  elif t: out.append(t)\n"
      "print(' '.join(out))\n";
  ASSERT_EQ(Python(makeOdt, o), "");
  grid->SetCellEx(0, 0, "cell");
  grid->AppendToDoc(o, "here");
  EXPECT_EQ(Python(orderOdt, o), "one [cell] two\n");
  // An empty bookmark name also means the end of the document. The cell was not changed, so both
  // tables read the same.
  grid->AppendToDoc(o, "");
  EXPECT_EQ(Python(orderOdt, o), "one [cell] two [cell]\n");
}

// Each office save replaces a file that belongs to someone else, or to a group of the
// saver's other than its own, and the file stays theirs: root keeps the owner and group;
// a user keeps the group of a file in one of its supplementary groups.
TEST_F(OfficeFilesTest, OfficeSavesKeepTheFilesOwnerAndGroup) {
  Grid(2, 2, 0, 0);
  grid->SetCellEx(0, 0, "a");
  grid->SetCellEx(1, 1, "b");
  const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> saves = {
      {"new.docx", [&](const std::string& f) { grid->SaveToDOC(f); }},
      {"new.odt", [&](const std::string& f) { grid->SaveToDOC(f); }},
      {"sheet.xlsx", [&](const std::string& f) { grid->SaveToXLSSheet(f, "Лист"); }},
      {"append.docx", [&](const std::string& f) { grid->AppendToDoc(f, ""); }},
      {"append.odt", [&](const std::string& f) { grid->AppendToDoc(f, ""); }},
  };
  // Makes each file, gives it to Uid and Gid, saves it through Saver (the current process,
  // or a child as another user) and checks that it still belongs to them.
  auto check = [&](const std::string& Who, uid_t Uid, gid_t Gid, const std::function<bool(const std::function<void()>&)>& Saver) {
    for (const auto& entry : saves) {
      const auto& name = entry.first;
      const auto& save = entry.second;
      SCOPED_TRACE(Who + " " + name);
      const std::string f = Temp(name);
      // As root the check runs twice over the same names. Without the removal the second round
      // would begin by saving over files that belong to the owner of the first.
      std::filesystem::remove(f);
      if (name.ends_with(".xlsx")) grid->SaveToXLS(f);
      else grid->SaveToDOC(f);
      ASSERT_EQ(::chown(f.c_str(), Uid, Gid), 0);
      // Group write permission is part of what must survive: the mode is compared after the save
      // along with the owner and group.
      ASSERT_EQ(::chmod(f.c_str(), 0664), 0);
      ASSERT_TRUE(Saver([&] { save(f); }));
      struct stat st {};
      ASSERT_EQ(::stat(f.c_str(), &st), 0);
      EXPECT_EQ(st.st_uid, Uid);
      EXPECT_EQ(st.st_gid, Gid);
      EXPECT_EQ(st.st_mode & 07777, 0664u);
    }
  };
  auto here = [](const std::function<void()>& Save) {
    Save();
    return true;
  };
  if (::geteuid() == 0) {
    check("root", OtherUser, OtherUser, here);
    // A user whose supplementary group owns the file saves it.
    constexpr gid_t Extra = 4242;
    // The other user passes through the test process's folder (it may not list it).
    ASSERT_EQ(::chmod(TestTempFolder().c_str(), 0711), 0);
    // A save that creates a file beside the old one, or renames one over it, needs write
    // permission on the folder and not only on the file.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    check("user", OtherUser, Extra, [&](const std::function<void()>& Save) {
      // The change of user happens in a child because a process that has given up root this way
      // cannot take it back, and the later tests would run as the other user.
      const TChildResult run = RunLimitedChild({}, [&] {
        const gid_t groups[] = {Extra};
        // The order matters: setting the groups needs root's privileges, so setuid comes last. The
        // primary group differs from Extra, so a newly created file would normally get the wrong
        // group unless the save restores it. Exit code 3 tells a failed switch from a failed save.
        if (::setgroups(1, groups) != 0 || ::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0) return 3;
        Save();
        return 0;
      });
      EXPECT_TRUE(run.Ok()) << run.Describe();
      return run.Ok();
    });
    return;
  }
  // The first call only asks for the number of groups and the second fills the list. A failure
  // returns -1, which max turns into an empty list instead of a huge size.
  std::vector<gid_t> groups(static_cast<size_t>(std::max(0, ::getgroups(0, nullptr))));
  groups.resize(static_cast<size_t>(std::max(0, ::getgroups(static_cast<int>(groups.size()), groups.data()))));
  // The list may include the effective group, which a new file would normally get anyway and which
  // would prove nothing, so a different one is looked for.
  const auto other = std::find_if(groups.begin(), groups.end(), [](gid_t g) { return g != ::getegid(); });
  if (other == groups.end()) GTEST_SKIP() << "the user has no supplementary group to give a file to";
  // Without root the owner cannot be changed, but a user may give its own file to one of its
  // groups, so only the group differs here.
  check("user", ::geteuid(), *other, here);
}

TEST_F(OfficeFilesTest, AppendToMissingDocumentRaises) {
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->AppendToDoc(Temp("none.docx"), "x"); }), "File not found " + Temp("none.docx"));
}
}  // namespace

namespace {
// ---- Access tables ------------------------------------------------------------------
TEST_F(OfficeFilesTest, MDBFilesThatCannotBeReadRaise) {
  Grid(2, 2, 0, 1);
  grid->SetCellEx(1, 1, "kept");
  const std::string missing = Temp("none.mdb");
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromMDBTable(missing, "T"); }), "Database file not found " + missing);
  const std::string junk = Temp("junk.mdb");
  // The file exists and is not empty, so the load gets past the check for a missing file and fails
  // on the contents.
  WriteAll(junk, std::string(8192, 'x'));
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromMDBTable(junk, "T"); }), "Cannot open database " + junk);
  // A table name cannot end the bracketed identifier it is quoted as.
  EXPECT_EQ(Raised<EVezIdidError>([&] { grid->LoadFromMDBTable(junk, "T] UNION"); }), "Invalid table name T] UNION");
  EXPECT_EQ(grid->GetCellEx(1, 1), "kept");
  EXPECT_EQ(grid->ColCount(), 2);
}
}  // namespace

namespace {
TEST_F(OfficeFilesTest, MDBTableAgreesWithMdbExport) {
  const std::string db = Temp("jet4.mdb");
  const std::string script = std::string(LORM_SOURCE_DIR) + "/scripts/make_jet4_fixture.py";
  ASSERT_EQ(Shell("/usr/bin/python3 '" + script + "' '" + db + "'"), 0);
  std::string tables, exported;
  // The export is unquoted and separated by bars so that it can be rebuilt from grid cells. The
  // echo puts an empty line between the table list and the rows.
  FILE* p = ::popen(("mdb-tables -1 '" + db + "' 2>/dev/null; echo; mdb-export -Q -d '|' '" + db + "' Items 2>/dev/null").c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) exported.append(buf, n);
  if (p) ::pclose(p);
  // Pins the tool's output first, so a missing tool or a changed fixture stops the test here and
  // not in the comparison with the grid.
  ASSERT_EQ(exported, "Items\n\nName|Qty\nМанометр|3\nvalve & seal|12\n|-7\ngauge|\n");

  // The field names go to the last fixed row, row 1, and the records start at row 2. That gives 1
  // fixed column plus 2 fields, 3 columns, and 2 fixed rows plus 4 records, 6 rows; row 0 keeps
  // its title.
  Grid(4, 3, 1, 2);  // more columns than fields: the count follows the fields
  grid->SetCellEx(1, 0, "title");
  grid->LoadFromMDBTable(db, "Items");
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 6);
  EXPECT_EQ(grid->GetCellEx(1, 0), "title");
  std::string ours = grid->GetCellEx(1, 1) + "|" + grid->GetCellEx(2, 1) + "\n";
  for (int r = 2; r < grid->RowCount(); ++r) ours += grid->GetCellEx(1, r) + "|" + grid->GetCellEx(2, r) + "\n";
  EXPECT_EQ("Items\n\n" + ours, exported);

  // A query; a grid with more rows keeps them.
  grid->SetRowCount(9);
  grid->LoadFromMDBSQL(db, "SELECT Qty FROM Items WHERE Qty > 5");
  // One fixed column and the single field of the query: the column count shrinks to the result
  // although the row count does not.
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->GetCellEx(1, 1), "Qty");
  EXPECT_EQ(grid->GetCellEx(1, 2), "12");
  EXPECT_EQ(grid->RowCount(), 9);
  // A name that is no table of the database, however it is spelled, is not run as SQL.
  EXPECT_THROW(grid->LoadFromMDBTable(db, "Items WHERE 1=0"), EVezIdidError);
  EXPECT_THROW(grid->LoadFromMDBSQL(db, "SELEC nonsense"), EVezIdidError);
}
}  // namespace
