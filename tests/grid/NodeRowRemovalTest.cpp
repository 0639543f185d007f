// A node lives as long as its row: every way of taking the row out of the grid ends the
// node, so a grid whose node rows are all gone lets column 0 be selected again, and the
// rows a removed node spanned are no longer inside it.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

class NodeRowRemovalTest : public GridTest {
protected:
  // One fixed row and no fixed column; a node on row 2 over rows 2..3 and one on row 4
  // over rows 4..5; rows 1 and 6 are outside both.
  void Load() {
    if (grid) delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 300);
    grid->SetColCount(3);
    grid->SetRowCount(7);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    for (int r = 0; r < 7; ++r) grid->SetCellEx(1, r, "r" + std::to_string(r));
    grid->AddNode(2, 2);
    grid->AddNode(4, 2);
    grid->SetFocus();
    ClickCell(1, 1);
  }
  void ClickCell(int C, int R) {
    const TRect r = grid->CellRect(C, R);
    robot.Click(grid->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    scope.Backend().Pump();
  }
  int Level(int R) { return grid->HasCellProperties(0, R) ? grid->GetCellProperties(0, R)->NodeLevel : 0; }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(1, r));
    return out;
  }
  TRobot robot;
};

using V = std::vector<std::string>;

// Both node rows go, in one call or one by one, by any of the grid's row removals or by the
// Delete key: no node is left, the rows that stay are in no node, and a click on column 0
// selects it (it is no longer the node glyphs' column).
TEST_F(NodeRowRemovalTest, RemovingEveryNodeRowEndsEveryNode) {
  struct Case {
    const char* label;
    std::function<void()> remove;
    V left;
  } cases[] = {
      {"RemoveRows over both", [this] { grid->RemoveRows(2, 4); }, V{"r1", "r6"}},
      {"RemoveRows one by one",
       [this] {
         grid->RemoveRows(4, 1);
         grid->RemoveRows(2, 1);
       },
       V{"r1", "r3", "r5", "r6"}},
      {"RemoveSelectedRows",
       [this] {
         // Rows 2 to 5 selected with the mouse, then removed.
         grid->SetOptions(grid->Options() + goRangeSelect);
         ClickCell(1, 2);
         const TRect r = grid->CellRect(1, 5);
         robot.Click(grid->Handle(), r.Left + 5, r.Top + 5, TInputButton::Left, rsShift);
         ASSERT_EQ(grid->Selection().Top, 2);
         ASSERT_EQ(grid->Selection().Bottom, 5);
         grid->RemoveSelectedRows();
       },
       V{"r1", "r6"}},
      {"RowCount lowered", [this] { grid->SetRowCountEx(2); }, V{"r1"}},
      {"Delete key",
       [this] {
         grid->Navigation()->AllowDeleteRow = true;
         ClickCell(1, 4);
         robot.PressKey(VK_DELETE);
         ClickCell(1, 2);
         robot.PressKey(VK_DELETE);
       },
       V{"r1", "r3", "r5", "r6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Load();
    ASSERT_EQ(grid->NodeCount, 2);
    ASSERT_EQ(grid->Col(), 1);
    c.remove();
    EXPECT_EQ(Texts(), c.left);
    EXPECT_EQ(grid->NodeCount, 0);
    EXPECT_FALSE(grid->HasNodes());
    for (int r = 1; r < grid->RowCount(); ++r) EXPECT_EQ(Level(r), 0) << "row " << r;
    ClickCell(0, 1);
    EXPECT_EQ(grid->Col(), 0);
    EXPECT_EQ(grid->Row(), 1);
    grid->SetCol(2);
    robot.PressKey(VK_HOME);
    EXPECT_EQ(grid->Col(), 0);
  }
}

// One node row goes: its node ends and its item is in no node any more; the other node
// stays whole, so column 0 still keeps the glyphs and refuses the cursor.
TEST_F(NodeRowRemovalTest, RemovingOneNodeRowLeavesTheOtherNode) {
  Load();
  grid->RemoveRows(2, 1);
  EXPECT_EQ(Texts(), (V{"r1", "r3", "r4", "r5", "r6"}));
  EXPECT_EQ(grid->NodeCount, 1);
  EXPECT_EQ(Level(2), 0);
  EXPECT_TRUE(grid->IsNode(3));
  EXPECT_EQ(grid->GetNodeLevel(3), 1);
  EXPECT_EQ(Level(4), 1);
  EXPECT_EQ(Level(5), 0);
  ClickCell(0, 1);
  EXPECT_EQ(grid->Col(), 1);
  // The node left still contracts and expands its own rows.
  grid->ContractNode(3);
  EXPECT_EQ(Texts(), (V{"r1", "r3", "r4", "r6"}));
  grid->ExpandNode(3);
  EXPECT_EQ(Texts(), (V{"r1", "r3", "r4", "r5", "r6"}));
  // Rows that hold no node leave the count alone.
  grid->RemoveRows(1, 2);
  EXPECT_EQ(grid->NodeCount, 1);
}

// The Delete key on the second node row ends that node only: the node above it, a sibling,
// keeps its span and its item.
TEST_F(NodeRowRemovalTest, DeleteKeyOnANodeRowLeavesTheSiblingAbove) {
  Load();
  grid->Navigation()->AllowDeleteRow = true;
  std::vector<int> deleted;
  grid->OnAutoDeleteRow = [&](TObject*, int r) { deleted.push_back(r); };
  ClickCell(1, 4);
  robot.PressKey(VK_DELETE);
  EXPECT_EQ(deleted, std::vector<int>{4});
  EXPECT_EQ(Texts(), (V{"r1", "r2", "r3", "r5", "r6"}));
  EXPECT_EQ(grid->NodeCount, 1);
  EXPECT_EQ(grid->GetNodeSpan(2), 2);
  EXPECT_EQ(Level(3), 1);
  EXPECT_EQ(Level(4), 0);
  grid->ContractNode(2);
  EXPECT_EQ(Texts(), (V{"r1", "r2", "r5", "r6"}));
}

// Hiding rows is no removal: contracting a parent over a nested node, contracting and
// expanding everything, and a filter that hides the node rows leave every node counted.
TEST_F(NodeRowRemovalTest, HidingNodeRowsKeepsTheirNodes) {
  Load();
  grid->AddNode(1, 6);  // rows 1..6 around both nodes
  ASSERT_EQ(grid->NodeCount, 3);
  grid->ContractNode(2);
  grid->ContractNode(1);
  EXPECT_EQ(Texts().front(), "r1");
  EXPECT_EQ(grid->NodeCount, 3);
  grid->ContractAll();
  grid->ExpandAll();
  EXPECT_EQ(grid->NodeCount, 3);
  EXPECT_EQ(Texts(), (V{"r1", "r2", "r3", "r4", "r5", "r6"}));
  grid->HideRows(2, 5);
  EXPECT_EQ(grid->NodeCount, 3);
  grid->UnHideRows(2, 5);
  EXPECT_EQ(Texts(), (V{"r1", "r2", "r3", "r4", "r5", "r6"}));
  EXPECT_TRUE(grid->IsNode(2));
  EXPECT_TRUE(grid->IsNode(4));
  // Once shown again, a node row removed ends its node.
  grid->RemoveRows(4, 1);
  EXPECT_EQ(grid->NodeCount, 2);
}

}  // namespace
