// The copy and the CSV writer take plain stored texts straight from the store when no
// per-cell hook or option can change them. Whatever hook is set, the bytes stay the same:
// each case writes the grid without hooks and again with a hook that changes nothing.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "GridTestSupport.h"
#include "platform/win/WinUser.h"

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
    auto dir = std::filesystem::temp_directory_path() / ("lorm-paths-" + std::to_string(::getpid()));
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
}  // namespace
