// The copy and the CSV writer take plain stored texts straight from the store when no
// per-cell hook or option can change them. Whatever hook is set, the bytes stay the same:
// each case writes the grid without hooks and again with a hook that changes nothing.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "GridTestSupport.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {
// A grid whose SaveCell is its own (changing nothing).
class TOwnSaveGrid : public TDavEvadurAvuz {
public:
  using TDavEvadurAvuz::TDavEvadurAvuz;
  void SaveCell(int ACol, int ARow, std::string& Value) override {
    ++Calls;
    TDavEvadurAvuz::SaveCell(ACol, ARow, Value);
  }
  int Calls = 0;
};

class SavePathsTest : public GridTest {
protected:
  std::string TempFile() {
    auto dir = TestTempFolder() / ("lorm-paths-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "out.csv").string();
  }
  static void Fill(TDavEvadurAvuz& G) {
    // Only the text is compared: the grid-cells block would measure every cell.
    G.Navigation()->AllowFmtClipboard = false;
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetColCount(4);
    G.SetRowCount(5);
    const char* texts[] = {"plain",        "",         "a <b>bold</b> word", "x\r\ny",     "Привет, мир",
                           "q\"uote",      "3.25",     "{\\rtf1 rich}",      "|\\0041",    "tab\there",
                           "semi;colon",   "www.x.ru", "a long plain text past eight bytes", "7", "<i>i</i>",
                           "last;\"both\"", "1,5",     "",                    "end",       "z"};
    int k = 0;
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) G.SetCellEx(c, r, texts[k++]);
    G.AddCheckBox(1, 0, true, false);
    G.MergeCells(2, 2, 2, 1);  // (3, 2) is covered by (2, 2)
    G.GetCellProperties(0, 4)->FontColor = clRed;
  }
  // The clipboard text of a whole-grid copy and the bytes of a CSV save.
  std::pair<std::string, std::string> Write(TDavEvadurAvuz& G) {
    G.CopyToClipBoard();
    const std::string copy = GetClipboardTextUtf8();
    const std::string f = TempFile();
    G.SaveToCSV(f);
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return {copy, s.str()};
  }
};

TEST_F(SavePathsTest, NoOpHooksKeepCopyAndCSVBytes) {
  struct Case {
    const char* name;
    std::function<void(TDavEvadurAvuz&)> options;
  } cases[] = {
      {"defaults", [](TDavEvadurAvuz&) {}},
      {"unformatted, no HTML",
       [](TDavEvadurAvuz& G) {
         G.SaveFormatted = false;
         G.SaveWithHTML = false;
       }},
      {"semicolon", [](TDavEvadurAvuz& G) { G.CSVDelimiter = ';'; }},
      {"OEM code page, semicolon",
       [](TDavEvadurAvuz& G) {
         G.OemConvert = true;
         G.CSVDelimiter = ';';
       }},
      {"always quoted, links shown",
       [](TDavEvadurAvuz& G) {
         G.CSVAlwaysQuote = true;
         G.SetURLShowInText(true);
       }},
  };
  using THook = std::function<void(TDavEvadurAvuz&)>;
  const THook hooks[] = {
      [](TDavEvadurAvuz& G) { G.OnSaveCell = [](TObject*, int, int, std::string&) {}; },
      [](TDavEvadurAvuz& G) { G.OnGetDisplText = [](TObject*, int, int, std::string&) {}; },
      [](TDavEvadurAvuz& G) {
        G.OnGetFloatFormat = [](TObject*, int, int, bool& IsFloat, std::string&) { IsFloat = false; };
      },
  };
  for (const Case& c : cases) {
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    Fill(*grid);
    c.options(*grid);
    const auto plain = Write(*grid);
    // Cells that need SaveCell's work are written through it.
    EXPECT_EQ(plain.first.substr(0, 8), "plain\tY\t") << c.name;
    for (size_t h = 0; h < std::size(hooks); ++h) {
      hooks[h](*grid);
      const auto hooked = Write(*grid);
      EXPECT_EQ(hooked.first, plain.first) << c.name << ", hook " << h;
      EXPECT_EQ(hooked.second, plain.second) << c.name << ", hook " << h;
      grid->OnSaveCell = nullptr;
      grid->OnGetDisplText = nullptr;
      grid->OnGetFloatFormat = nullptr;
    }
    auto* own = new TOwnSaveGrid(form);
    own->SetParent(form);
    Fill(*own);
    c.options(*own);
    const auto owned = Write(*own);
    EXPECT_EQ(owned.first, plain.first) << c.name << ", own SaveCell";
    EXPECT_EQ(owned.second, plain.second) << c.name << ", own SaveCell";
    // A derived grid's SaveCell is asked for every cell of the copy and of the CSV.
    EXPECT_EQ(own->Calls, 2 * 4 * 5) << c.name;
    delete own;
  }
}

// A grid whose LoadCell is its own (changing nothing).
class TOwnLoadGrid : public TDavEvadurAvuz {
public:
  using TDavEvadurAvuz::TDavEvadurAvuz;
  void LoadCell(int ACol, int ARow, const std::string& Value) override {
    ++Calls;
    TDavEvadurAvuz::LoadCell(ACol, ARow, Value);
  }
  int Calls = 0;
};

// The CSV reader stores plain fields straight from the file's bytes when no hook can see
// them; a no-op load event or a derived grid's LoadCell must read the same cells, and the
// derived grid is asked for every field.
TEST_F(SavePathsTest, NoOpLoadHooksKeepCSVCells) {
  struct Case {
    const char* name;
    std::string bytes;
    std::function<void(TDavEvadurAvuz&)> options;
    int fields;
  } cases[] = {
      {"plain and quoted", "a,b,,d\r\n\"x,y\",\"q\"\"q\",\"l1\r\nl2\",e\x0B" "f\nlast,", [](TDavEvadurAvuz&) {}, 4 + 4 + 2},
      {"semicolon, no last line break", "1;2,5;;\r\n;x\"y;\"z\"", [](TDavEvadurAvuz& G) { G.CSVDelimiter = ';'; }, 4 + 3},
      {"OEM code page", "ascii,\x8F\xE0\xA8\xA2\xA5\xE2\r\n\"\x8F,\",\xE2" "ab\r\n", [](TDavEvadurAvuz& G) { G.OemConvert = true; }, 2 + 2},
      {"Java mode", "a~b,^,c\r\n", [](TDavEvadurAvuz& G) { G.CSVJavaMode = true; }, 3},
  };
  const auto cells = [](TDavEvadurAvuz& G) {
    std::vector<std::string> all{std::to_string(G.ColCount()) + "x" + std::to_string(G.RowCount())};
    for (int r = 0; r < G.RowCount(); ++r)
      for (int k = 0; k < G.ColCount(); ++k) all.push_back(G.GetCellEx(k, r));
    return all;
  };
  const std::string f = TempFile();
  const auto load = [&](TDavEvadurAvuz& G, const Case& c) {
    {
      std::ofstream out(f, std::ios::binary);
      out << c.bytes;
    }
    G.SetFixedRows(0);
    G.SetFixedCols(0);
    G.SetColCount(1);
    G.SetRowCount(1);
    c.options(G);
    G.LoadFromCSV(f);
    return cells(G);
  };
  for (const Case& c : cases) {
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    const auto plain = load(*grid, c);
    int events = 0;
    grid->OnLoadCell = [&](TObject*, int, int, std::string&) { ++events; };
    EXPECT_EQ(load(*grid, c), plain) << c.name << ", load event";
    EXPECT_EQ(events, c.fields) << c.name;
    auto* own = new TOwnLoadGrid(form);
    own->SetParent(form);
    EXPECT_EQ(load(*own, c), plain) << c.name << ", own LoadCell";
    EXPECT_EQ(own->Calls, c.fields) << c.name;
    delete own;
  }
  // What the plain path read, cell by cell.
  delete grid;
  grid = new TDavEvadurAvuz(form);
  grid->SetParent(form);
  EXPECT_EQ(load(*grid, cases[0]), (std::vector<std::string>{"4x3", "a", "b", "", "d", "x,y", "q\"q", "l1\r\nl2",
                                                              "e\r\nf", "last", "", "", ""}));
  EXPECT_EQ(load(*grid, cases[2]), (std::vector<std::string>{"2x2", "ascii", "Привет", "П,", "тab"}));
}
}  // namespace
