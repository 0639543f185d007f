// Members of nodes, filtering, row sizing, the binary file, the edit mode and the wide
// string lists that no other test reached.
#include <filesystem>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/ZevUni.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// One fixed row and "r<row>" in column 1 of rows 1 .. Rows - 1.
class MiscMembersTest : public GridTest {
protected:
  // Row 0 gets no text, so Load(8) gives an empty fixed row and "r1" to "r7" below it.
  void Load(int Rows) {
    grid->SetColCount(3);
    grid->SetRowCount(Rows);
    grid->SetFixedRows(1);
    for (int r = 1; r < Rows; ++r) grid->SetCellEx(1, r, "r" + std::to_string(r));
  }
  // Reads by display row up to the current RowCount, so rows hidden by a node or a filter drop out
  // and the rows below them close up.
  std::vector<std::string> Col(int C) {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(C, r));
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(MiscMembersTest, SetNodeStateContractsOrExpandsOnlyANodeThatDiffers) {
  Load(8);
  // The span of 3 counts the node row itself: contracting row 2 hides "r3" and "r4", and the row
  // count falls from 8 to 6.
  grid->AddNode(2, 3);
  grid->SetNodeState(2, true);
  EXPECT_TRUE(grid->GetNodeState(2));
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r5", "r6", "r7"}));
  grid->SetNodeState(2, true);
  EXPECT_EQ(grid->RowCount(), 6) << "already contracted: nothing more is hidden";
  grid->SetNodeState(2, false);
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
  grid->SetNodeState(5, true);
  EXPECT_EQ(grid->RowCount(), 8) << "a plain row is no node";
  // A smaller span (the node row counted) hides fewer rows.
  grid->SetNodeSpan(2, 2);
  EXPECT_EQ(grid->GetNodeSpan(2), 2);
  grid->SetNodeState(2, true);
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r4", "r5", "r6", "r7"})) << "the node and one row below";
  // The node at row 2 is still contracted here, so display row 6 holds "r7".
  grid->SetNodeSpan(6, 4);
  EXPECT_EQ(grid->GetNodeSpan(6), -1) << "a plain row takes no span";
}

TEST_F(MiscMembersTest, FilterRowHidesOneRowThatDoesNotPass) {
  Load(6);
  TFilterData* f = grid->Filter()->Add();
  f->Column = 1;
  f->Condition = "r3";
  // The condition passes only "r3", yet "r1", "r4" and "r5" stay as well, because just the row
  // asked for is tested.
  grid->FilterRow(2);
  EXPECT_EQ(Col(1), (V{"r1", "r3", "r4", "r5"}));
  grid->FilterRow(2);  // display row 2 is now r3, which passes
  EXPECT_EQ(Col(1), (V{"r1", "r3", "r4", "r5"}));
  EXPECT_EQ(grid->HideLevel, 0) << "no filter level is made";
}

TEST_F(MiscMembersTest, AutoSizeRowsFitsTheLinesOfEveryRow) {
  Load(5);
  grid->Multilinecells = true;
  grid->SetCellEx(1, 0, "a\r\nb\r\nc");
  grid->SetCellEx(2, 2, "a\r\nb\r\nc");
  // Taken before any sizing, as the baseline for the fixed row and for a row with a single line.
  const int one = grid->RowHeights(1), fixed = grid->RowHeights(0);
  grid->AutoSizeRows(false, 0);
  EXPECT_GT(grid->RowHeights(2), 2 * grid->RowHeights(3)) << "three lines";
  EXPECT_EQ(grid->RowHeights(0), fixed) << "fixed rows are left";
  EXPECT_LE(grid->RowHeights(1), one);
  grid->AutoSizeRows(true, 0);
  EXPECT_EQ(grid->RowHeights(0), grid->RowHeights(2));
  grid->AutoSizeRows(true, 10);
  EXPECT_EQ(grid->RowHeights(0), grid->RowHeights(2));
  // On whole numbers this means at least as high as row 4, so equal heights pass.
  EXPECT_GT(grid->RowHeights(3), grid->RowHeights(4) - 1);
}

TEST_F(MiscMembersTest, LoadFromBinFileReadsWhatSaveToBinFileWrote) {
  Load(5);
  grid->SetCellEx(2, 3, "Коэффициент");
  // The process id in the name keeps test runs going on at the same time from sharing the file.
  const std::string file =
      (TestTempFolder() / ("lorm-binfile-" + std::to_string(::getpid()) + ".bin")).string();
  grid->SaveToBinFile(file);
  // The form is the owner and frees this grid. It starts without the texts, so what is read from
  // it below must come from the file.
  auto* g2 = new TDavEvadurAvuz(form);
  g2->SetParent(form);
  g2->LoadFromBinFile(file);
  EXPECT_EQ(g2->RowCount(), 5);
  EXPECT_EQ(g2->GetCellEx(2, 3), "Коэффициент");
  EXPECT_EQ(g2->GetCellEx(1, 4), "r4");
  fs::remove(file);
  EXPECT_ANY_THROW(g2->LoadFromBinFile(file)) << "a missing file is the file stream's error";
  EXPECT_EQ(g2->GetCellEx(2, 3), "Коэффициент") << "nothing was lost";
}

TEST_F(MiscMembersTest, UpdateEditModeAsksTheCellSelectionAgain) {
  Load(5);
  grid->SetRow(2);
  grid->SetCol(1);
  EXPECT_TRUE(grid->UpdateEditMode());
  // No row has the index -1, so a 2 afterwards shows that the handler ran and was given the
  // current row.
  int asked = -1;
  grid->OnSelectCell = [&](TObject*, int, int ARow, bool& CanSelect) {
    asked = ARow;
    CanSelect = false;
  };
  EXPECT_FALSE(grid->UpdateEditMode());
  EXPECT_EQ(asked, 2);
  // The handler holds a reference to the local variable asked, and the grid outlives this
  // function, so it must be detached before returning.
  grid->OnSelectCell = nullptr;
}

TEST_F(MiscMembersTest, ShowCellEditOpensTheEditorAndHideCellEditLeavesTheText) {
  Load(5);
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetFocus();
  grid->SetRow(2);
  grid->SetCol(1);
  grid->ShowCellEdit();
  scope.Backend().Pump();
  EXPECT_TRUE(grid->EditorMode());
  grid->HideCellEdit();
  EXPECT_EQ(grid->GetCellEx(1, 2), "r2");
}

TEST_F(MiscMembersTest, SetAnsiStringsFillsTheWideList) {
  auto* combo = new TDEAUniComboBox(form);
  combo->SetParent(form);
  TStringList list;
  list.Add("один");
  list.Add("два");
  combo->Items()->SetAnsiStrings(&list);
  ASSERT_EQ(combo->Items()->Count(), 2);
  // The narrow strings come back as UTF-16 text, so each element is compared with a u"" literal.
  EXPECT_EQ((*combo->Items())[0], u"один");
  EXPECT_EQ((*combo->Items())[1], u"два");
  // With one entry against the earlier two, appending would give a count of 3 instead of 1.
  TStringList other;
  other.Add("три");
  combo->Items()->SetAnsiStrings(&other);
  ASSERT_EQ(combo->Items()->Count(), 1) << "the wide list is cleared first";
  EXPECT_EQ((*combo->Items())[0], u"три");
}

}  // namespace
