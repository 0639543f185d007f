// Marking texts in cells, the cell checkers and the range fills.
#include <chrono>
#include <string>

#include "GridTestSupport.h"
#include "grid/Deacheck.h"

namespace {

// These tests wrap found texts in mark tags, run cell checkers over the grid and fill cell ranges.
// Highlights use "hi" tags and error marks "e" tags, so one kind can be removed while the other
// stays. Load sizes the grid with one fixed row and column.
class MarkTest : public GridTest {
protected:
  void Load(int Cols, int Rows) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
  }
};

TEST_F(MarkTest, HilightWithAndWithoutCase) {
  Load(3, 3);
  grid->SetCellEx(1, 1, "Ab ab");
  grid->HilightInCell(false, 1, 1, "ab");
  // Both finds keep their own letter case; only the comparison ignores it.
  EXPECT_EQ(grid->GetCellEx(1, 1), "<hi>Ab</hi> <hi>ab</hi>");
  grid->UnHilightInCell(1, 1);
  EXPECT_EQ(grid->GetCellEx(1, 1), "Ab ab");
  grid->HilightInCell(true, 1, 1, "ab");
  EXPECT_EQ(grid->GetCellEx(1, 1), "Ab <hi>ab</hi>");
}

TEST_F(MarkTest, UnHilightLeavesErrorMarks) {
  Load(3, 3);
  grid->SetCellEx(1, 1, "x y");
  grid->MarkInCell(true, 1, 1, "x");
  grid->HilightInCell(true, 1, 1, "y");
  grid->UnHilightInCell(1, 1);
  EXPECT_EQ(grid->GetCellEx(1, 1), "<e>x</e> y");
}

TEST_F(MarkTest, CheckersCorrectAndReport) {
  Load(3, 3);
  grid->SetCellEx(1, 1, "this is. a test! ok?  no");
  grid->SetCellEx(2, 2, "Fine.");
  EXPECT_TRUE(grid->CheckGrid(false)) << "without a checker nothing changes";
  TDavEvadurAvuzCheck base(form);
  grid->SetCellChecker(&base);
  base.UseCorrect = true;
  EXPECT_TRUE(grid->CheckGrid(false));
  TCapitalCheck capital(form);
  capital.UseCorrect = true;
  grid->SetCellChecker(&capital);
  // False means that a checker changed something. The base class corrects nothing and returned
  // true above.
  EXPECT_FALSE(grid->CheckGrid(false));
  EXPECT_EQ(grid->GetCellEx(1, 1), "This is. A test! Ok?  no");
  EXPECT_EQ(grid->GetCellEx(2, 2), "Fine.");
  // Capitals after a full stop also work for Cyrillic letters, not just ASCII.
  EXPECT_EQ(capital.Correct(0, 0, "привет. мир"), "Привет. Мир");
  grid->SetCellChecker(nullptr);
}

TEST(CellCheck, TextTools) {
  EXPECT_EQ(TDavEvadurAvuzCheck::ReplaceOnce("a-a", "a", "b"), "b-a");
  EXPECT_EQ(TDavEvadurAvuzCheck::ReplaceOnce("xyz", "a", "b"), "xyz");
  // The opening tag goes before the inner tag and the closing one right after the found text.
  EXPECT_EQ(TDavEvadurAvuzCheck::HiLight("Hello <b>world</b>", "world", "span", false),
            "Hello <span><b>world</span></b>");
  EXPECT_EQ(TDavEvadurAvuzCheck::HiLight("world", "WORLD", "e", false), "<e>world</e>");
  EXPECT_EQ(TDavEvadurAvuzCheck::HiLight("world", "WORLD", "e", true), "world");
  EXPECT_EQ(TDavEvadurAvuzCheck::HiLight("a < b", "b", "e", true), "a < <e>b</e>");
  // After a line break the marks still enclose the found text.
  EXPECT_EQ(TDavEvadurAvuzCheck::HiLight("ab<BR>cd", "cd", "e", true), "ab<BR><e>cd</e>");
  EXPECT_EQ(TDavEvadurAvuzCheck::HiLight("Мир", "мир", "e", false), "<e>Мир</e>");
}

// The first argument decides whether the fixed cells are filled too. With false, cell 0,1 keeps
// its old text.
TEST_F(MarkTest, Fills) {
  Load(3, 2);
  grid->LinearFill(true);
  EXPECT_EQ(grid->GetCellEx(0, 0), "0:0");
  EXPECT_EQ(grid->GetCellEx(2, 0), "2:0");
  EXPECT_EQ(grid->GetCellEx(1, 1), "1:1");
  grid->FormatFill(false, "c%d r%d");
  EXPECT_EQ(grid->GetCellEx(2, 1), "c2 r1");
  EXPECT_EQ(grid->GetCellEx(0, 1), "0:1");
  // A limit of 1 leaves 0 as the only possible value, which makes the random fill predictable.
  grid->RandomFill(false, 1);
  EXPECT_EQ(grid->GetCellEx(1, 1), "0");
  grid->TextFill(false, "t");
  EXPECT_EQ(grid->GetCellEx(2, 1), "t");
}

}  // namespace
namespace {
TEST(CellCheck, HiLightOfManyFindsIsOnePass) {
  // Every find in a long text with line breaks and tags gets its pair of tags, without the
  // time growing with the square of the finds.
  std::string s;
  // Each piece holds two finds, since the letters inside the tags do not count.
  for (int i = 0; i < 50000; ++i) s += "ab<BR><b>ab</b> ";
  const auto start = std::chrono::steady_clock::now();
  const std::string r = TDavEvadurAvuzCheck::HiLight(s, "B", "e", false);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(ms.count(), 5000);
  // The 100000 finds each add "<e>" and "</e>", which is 7 characters.
  EXPECT_EQ(r.size(), s.size() + 100000 * 7);
  EXPECT_EQ(r.substr(0, 39), "a<e>b</e><BR><b>a<e>b</e></b> a<e>b</e>");
}
}  // namespace
