// The shown text of a cell: a grid that rewrites nothing reads its stored text directly;
// every rewrite (events, links, group counts, merged cells, a derived class's own display
// text) still applies. A pasted block and a loaded CSV file are repainted.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GridTestSupport.h"
#include "tests/support/TempFolder.h"

namespace {

// A grid whose own display text shows every text in capitals.
class TCapitalsGrid : public TDavEvadurAvuz {
public:
  using TDavEvadurAvuz::TDavEvadurAvuz;
  std::string GetDisplText(int ACol, int ARow, const std::string& Value) override {
    std::string s = TDavEvadurAvuz::GetDisplText(ACol, ARow, Value);
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  }
};

class CellTextReadPathTest : public GridTest {};

TEST_F(CellTextReadPathTest, EveryRewriteOfTheShownTextStillApplies) {
  // The text goes into (setCol, setRow) and is read at (col, row); shown is what the full
  // display path (TBaseGrid::GetCellEx) gives, and it starts with the given text.
  struct Case {
    const char* what;
    std::function<void(TDavEvadurAvuz&)> set;
    int setCol, setRow, col, row;
    std::string stored, shownStart;
  } cases[] = {
      {"nothing", [](TDavEvadurAvuz&) {}, 2, 2, 2, 2, "gas", "gas"},
      {"display event",
       [](TDavEvadurAvuz& g) { g.OnGetDisplText = [](TObject*, int, int, std::string& v) { v = "<" + v + ">"; }; }, 2,
       2, 2, 2, "gas", "<gas>"},
      {"wide event",
       [](TDavEvadurAvuz& g) { g.OnGetDisplWideText = [](TObject*, int, int, std::u16string& v) { v = u"Ψ" + v; }; },
       2, 2, 2, 2, "gas", ""},
      {"links", [](TDavEvadurAvuz& g) { g.SetURLShowInText(true); }, 2, 2, 2, 2, "www.x.org", "<a href="},
      {"group count", [](TDavEvadurAvuz& g) { g.AddNode(1, 3); g.Grouping()->ShowGroupCount = true; }, 1, 1, 1, 1,
       "Метан", "Метан ("},
      {"merged cell", [](TDavEvadurAvuz& g) { g.MergeCells(2, 2, 2, 2); }, 3, 3, 2, 3, "gas", "gas"},
  };
  // One grid for all: each case's switch is turned off after it; the cases that leave
  // cell properties behind (nodes, merged cells) come last.
  TDavEvadurAvuz* g = grid;
  g->SetColCount(5);
  g->SetRowCount(6);
  for (const Case& c : cases) {
    c.set(*g);
    g->SetCellEx(c.setCol, c.setRow, c.stored);
    const std::string full = static_cast<TBaseGrid&>(*g).GetCellEx(c.col, c.row);
    EXPECT_EQ(g->GetCellEx(c.col, c.row), full) << c.what;
    EXPECT_EQ(full.rfind(c.shownStart, 0), 0u) << c.what << ": " << full;
    if (std::string(c.what) != "nothing" && std::string(c.what) != "merged cell") {
      EXPECT_NE(full, c.stored) << c.what;
    }
    if (std::string(c.what) == "merged cell") {
      EXPECT_EQ(g->Cells(2, 2), "gas");  // a cell of the area stores at its base cell
      EXPECT_EQ(g->Cells(3, 3), "");
    }
    g->OnGetDisplText = nullptr;
    g->OnGetDisplWideText = nullptr;
    g->SetURLShowInText(false);
    g->Grouping()->ShowGroupCount = false;
    g->SetCellEx(c.setCol, c.setRow, "");
  }
}

TEST_F(CellTextReadPathTest, ADerivedGridsOwnDisplayTextIsUsed) {
  auto* g = new TCapitalsGrid(form);
  g->SetParent(form);
  g->SetColCount(3);
  g->SetRowCount(3);
  g->SetCellEx(1, 1, "metan");
  TDavEvadurAvuz& asGrid = *g;
  EXPECT_EQ(asGrid.GetCellEx(1, 1), "METAN");
  EXPECT_EQ(static_cast<TBaseGrid&>(asGrid).GetCellEx(1, 1), "METAN");
  EXPECT_EQ(asGrid.Cells(1, 1), "metan");
}

TEST_F(CellTextReadPathTest, APastedBlockIsRepaintedAndReadBack) {
  grid->SetBounds(0, 0, 400, 300);
  grid->SetColCount(5);
  grid->SetRowCount(8);
  grid->Navigation()->AllowClipboardAlways = true;
  grid->HandleNeeded();
  form->Update();
  ValidateRect(grid->Handle(), nullptr);
  int rows = 0, cols = 0;
  grid->PasteText(1, 2, "a\tb\r\n\"x\ny\"\td\r\n", rows, cols);
  EXPECT_EQ(grid->Cells(1, 2), "a");
  EXPECT_EQ(grid->Cells(2, 2), "b");
  EXPECT_EQ(grid->Cells(1, 3), "x\r\ny");  // a quoted field's line break
  EXPECT_EQ(grid->Cells(2, 3), "d");
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(grid->Handle(), &dirty, FALSE));
  const TRect first = grid->CellRect(1, 2), last = grid->CellRect(2, 3);
  EXPECT_LE(dirty.left, first.Left);
  EXPECT_LE(dirty.top, first.Top);
  EXPECT_GE(dirty.right, last.Right);
  EXPECT_GE(dirty.bottom, last.Bottom);
}

// A CSV file loaded into a shown grid reaches the screen; while the in-place editor is
// open on another cell, what the user typed there stays.
TEST_F(CellTextReadPathTest, ALoadedCSVFileIsRepaintedAndLeavesTheTypedTextBe) {
  const auto dir = TestTempFolder() / ("lorm-csv-paint-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "a.csv").string();
  std::ofstream(file, std::ios::binary) << "h1,h2,h3\r\na,b,c\r\n\"x,y\",,z\r\n";
  grid->SetBounds(0, 0, 400, 300);
  grid->SetColCount(4);
  grid->SetRowCount(6);
  grid->SetOptions(grid->Options() + goEditing);
  grid->HandleNeeded();
  grid->SetFocus();
  form->Update();
  ValidateRect(grid->Handle(), nullptr);
  grid->LoadFromCSV(file);
  EXPECT_EQ(grid->Cells(0, 1), "a");
  EXPECT_EQ(grid->Cells(2, 1), "c");
  EXPECT_EQ(grid->Cells(0, 2), "x,y");
  EXPECT_EQ(grid->Cells(2, 2), "z");
  RECT dirty{};
  ASSERT_TRUE(GetUpdateRect(grid->Handle(), &dirty, FALSE));
  const TRect first = grid->CellRect(0, 1), last = grid->CellRect(2, 2);
  EXPECT_LE(dirty.left, first.Left);
  EXPECT_LE(dirty.top, first.Top);
  EXPECT_GE(dirty.right, last.Right);
  EXPECT_GE(dirty.bottom, last.Bottom);
  // The editor open on (3, 1), which the file leaves empty, keeps what was typed.
  grid->SetRow(1);
  grid->SetCol(3);
  TRobot robot;
  robot.Type("7");
  scope.Backend().Pump();
  ASSERT_TRUE(grid->EditorMode());
  grid->LoadFromCSV(file);
  EXPECT_EQ(grid->Cells(1, 1), "b");
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->Text(), "7");
  std::filesystem::remove_all(dir);
}

}  // namespace
