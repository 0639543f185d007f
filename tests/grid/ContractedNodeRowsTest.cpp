// A contracted node's items are hidden rows that belong to the node row: moving the node
// row takes them along, a row moved onto the node does not come between the node and
// them, and removing the node row brings them back instead of leaving them hidden for good.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

using V = std::vector<std::string>;

class ContractedNodeRowsTest : public GridTest {
protected:
  // One fixed row; column 1 holds "r<real row>". A node on row 2 over rows 2..4 and one on
  // row 6 over rows 6..7, both contracted: the grid shows r1 r2 r5 r6 r8 r9 below the
  // header, and keeps r3 r4 and r7 hidden.
  void Load(int FixedCols = 0) {
    if (grid) delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 300);
    grid->SetColCount(3);
    grid->SetRowCount(10);
    grid->SetFixedRows(1);
    grid->SetFixedCols(FixedCols);
    for (int r = 0; r < 10; ++r) grid->SetCellEx(1, r, "r" + std::to_string(r));
    grid->AddNode(2, 3);
    grid->AddNode(6, 2);
    grid->ContractNode(6);
    grid->ContractNode(2);
    grid->SetFocus();
    scope.Backend().Pump();
    ASSERT_EQ(Texts(), (V{"r1", "r2", "r5", "r6", "r8", "r9"}));
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(1, r));
    return out;
  }
  int RowOf(const std::string& Text) {
    for (int r = 0; r < grid->RowCount(); ++r)
      if (grid->GetCellEx(1, r) == Text) return r;
    return -1;
  }
  // The user's click on a node's glyph.
  void ClickNode(int R) {
    scope.Backend().Advance(GetDoubleClickTime() + 1);
    const TRect r = grid->CellRect(0, R);
    robot.Click(grid->Handle(), r.Left + 6, (r.Top + r.Bottom) / 2);
    scope.Backend().Pump();
  }
  TRobot robot;
};

// A row moved by the program (display rows): each contracted node keeps its items right
// below it. A click on a node moved expands it over its own items; expanding everything
// then gives the rows in the order the moves make with every node open, none left hidden.
TEST_F(ContractedNodeRowsTest, MovedRowsKeepEveryNodeWithItsItems) {
  struct Case {
    const char* label;
    int from, to;
    const char* node;  // a node whose expansion by a click is checked, "" for none
    V moved;           // the shown rows after the move
    V expanded;        // every row after ExpandAll
  } cases[] = {
      {"node down past a node", 2, 5, "r2", V{"r1", "r5", "r6", "r8", "r2", "r9"},
       V{"r1", "r5", "r6", "r7", "r8", "r2", "r3", "r4", "r9"}},
      {"node up to the top", 2, 1, "r2", V{"r2", "r1", "r5", "r6", "r8", "r9"},
       V{"r2", "r3", "r4", "r1", "r5", "r6", "r7", "r8", "r9"}},
      {"node to the end", 2, 6, "r2", V{"r1", "r5", "r6", "r8", "r9", "r2"},
       V{"r1", "r5", "r6", "r7", "r8", "r9", "r2", "r3", "r4"}},
      {"second node up over the first", 4, 1, "r6", V{"r6", "r1", "r2", "r5", "r8", "r9"},
       V{"r6", "r7", "r1", "r2", "r3", "r4", "r5", "r8", "r9"}},
      {"node down onto a node", 2, 4, "r6", V{"r1", "r5", "r6", "r2", "r8", "r9"},
       V{"r1", "r5", "r6", "r7", "r2", "r3", "r4", "r8", "r9"}},
      {"plain row down onto a node", 1, 2, "r2", V{"r2", "r1", "r5", "r6", "r8", "r9"},
       V{"r2", "r3", "r4", "r1", "r5", "r6", "r7", "r8", "r9"}},
      {"plain row up onto a node", 5, 4, "r6", V{"r1", "r2", "r5", "r8", "r6", "r9"},
       V{"r1", "r2", "r3", "r4", "r5", "r8", "r6", "r7", "r9"}},
      {"plain row up past both nodes", 6, 1, "", V{"r9", "r1", "r2", "r5", "r6", "r8"},
       V{"r9", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Load();
    grid->MoveRow(c.from, c.to);
    EXPECT_EQ(Texts(), c.moved);
    EXPECT_EQ(grid->NumHiddenRows(), 3);
    EXPECT_EQ(grid->TotalRowCount(), 10);
    if (*c.node) {
      const int r = RowOf(c.node);
      ASSERT_GT(r, 0);
      ClickNode(r);
      EXPECT_FALSE(grid->GetNodeState(r));
      const V items = std::string(c.node) == "r2" ? V{"r3", "r4"} : V{"r7"};
      for (size_t k = 0; k < items.size(); ++k) EXPECT_EQ(grid->GetCellEx(1, r + 1 + int(k)), items[k]);
    }
    grid->ExpandAll();
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(Texts(), c.expanded);
  }
}

// The user drags a contracted node's row by its fixed text cell to another place: its
// items come along.
TEST_F(ContractedNodeRowsTest, RowDraggedByTheUserTakesTheNodesItems) {
  Load(2);
  grid->SetOptions(grid->Options() + goRowMoving);
  const TRect from = grid->CellRect(1, 2), to = grid->CellRect(1, 5);
  robot.Drag(grid->Handle(), POINT{(from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2},
             POINT{(to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2});
  scope.Backend().Pump();
  ASSERT_EQ(Texts(), (V{"r1", "r5", "r6", "r8", "r2", "r9"}));
  EXPECT_TRUE(grid->GetNodeState(5));
  grid->ExpandNode(grid->RemapRowInv(5));
  EXPECT_EQ(Texts(), (V{"r1", "r5", "r6", "r8", "r2", "r3", "r4", "r9"}));
  grid->ExpandAll();
  EXPECT_EQ(grid->NumHiddenRows(), 0);
  EXPECT_EQ(Texts(), (V{"r1", "r5", "r6", "r7", "r8", "r2", "r3", "r4", "r9"}));
}

}  // namespace
