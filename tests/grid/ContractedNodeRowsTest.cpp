// A contracted node's items are hidden rows that belong to the node row: moving the node
// row takes them along, a row moved onto the node does not come between the node and
// them, and removing the node row brings them back instead of leaving them hidden for good.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/vcl/ExtCtrls.h"

namespace {

using V = std::vector<std::string>;

class ContractedNodeRowsTest : public GridTest {
protected:
  // One fixed row; column 1 holds "r<real row>". A node on row 2 over rows 2..4 and one on
  // row 6 over rows 6..7, both contracted: the grid shows r1 r2 r5 r6 r8 r9 below the
  // header, and keeps r3 r4 and r7 hidden.
  void Load(int FixedCols = 0, const std::function<void()>& BeforeContracting = nullptr) {
    MakeGrid(FixedCols);
    grid->AddNode(2, 3);
    grid->AddNode(6, 2);
    if (BeforeContracting) BeforeContracting();
    grid->ContractNode(6);
    grid->ContractNode(2);
    grid->SetFocus();
    scope.Backend().Pump();
    ASSERT_EQ(Texts(), (V{"r1", "r2", "r5", "r6", "r8", "r9"}));
  }
  // A new grid of ten rows, one of them fixed, column 1 holding "r<real row>", no nodes.
  void MakeGrid(int FixedCols = 0) {
    if (grid) delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 400, 300);
    grid->SetColCount(3);
    grid->SetRowCount(10);
    grid->SetFixedRows(1);
    grid->SetFixedCols(FixedCols);
    for (int r = 0; r < 10; ++r) grid->SetCellEx(1, r, "r" + std::to_string(r));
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

int Level(TDavEvadurAvuz* G, int R) { return G->HasCellProperties(0, R) ? G->GetCellProperties(0, R)->NodeLevel : 0; }

// A contracted node's row removed by each of the grid's row removals and by the user's
// Delete key: its items come back in its place, out of any node, and nothing is left
// hidden that no node can show; the other node keeps its own items.
TEST_F(ContractedNodeRowsTest, RemovingAContractedNodesRowShowsItsItems) {
  const V firstGone{"r1", "r3", "r4", "r5", "r6", "r8", "r9"};
  struct Case {
    const char* label;
    std::function<void()> remove;
    V left;          // the shown rows after the removal
    int hiddenLeft;  // hidden rows still under a contracted node
  } cases[] = {
      {"RemoveRows", [this] { grid->RemoveRows(2, 1); }, firstGone, 1},
      {"RemoveRowsInternal", [this] { grid->RemoveRowsInternal(2, 1); }, firstGone, 1},
      {"DeleteRow", [this] { grid->DeleteRow(2); }, firstGone, 1},
      {"RemoveNormalRow", [this] { grid->RemoveNormalRow(2); }, firstGone, 1},
      {"Delete key",
       [this] {
         grid->Navigation()->AllowDeleteRow = true;
         const TRect r = grid->CellRect(1, 2);
         robot.Click(grid->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         ASSERT_EQ(grid->Row(), 2);
         robot.PressKey(VK_DELETE);
       },
       firstGone, 1},
      {"Delete key on the second node",
       [this] {
         grid->Navigation()->AllowDeleteRow = true;
         const TRect r = grid->CellRect(1, 4);
         robot.Click(grid->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
         ASSERT_EQ(grid->Row(), 4);
         robot.PressKey(VK_DELETE);
       },
       V{"r1", "r2", "r5", "r7", "r8", "r9"}, 2},
      {"RemoveRows over both nodes", [this] { grid->RemoveRows(2, 3); }, V{"r1", "r3", "r4", "r7", "r8", "r9"}, 0},
      {"RemoveSelectedRows",
       [this] {
         grid->SetSelection(TGridRect{1, 2, 2, 3});
         grid->RemoveSelectedRows();
       },
       V{"r1", "r3", "r4", "r6", "r8", "r9"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Load();
    c.remove();
    EXPECT_EQ(Texts(), c.left);
    EXPECT_EQ(grid->NumHiddenRows(), c.hiddenLeft);
    EXPECT_EQ(grid->TotalRowCount(), 1 + int(c.left.size()) + c.hiddenLeft);
    EXPECT_EQ(grid->NodeCount, c.hiddenLeft > 0 ? 1 : 0);
    for (const char* item : {"r3", "r4", "r7"})
      if (const int r = RowOf(item); r > 0) {
        EXPECT_EQ(Level(grid, r), 0) << item;
      }
    // Whatever is still hidden is a node's, and expanding everything shows it.
    grid->ExpandAll();
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(grid->TotalRowCount(), grid->RowCount());
  }
}

// A node of span 0 reaches to the next node. With the first of its hidden rows shown again by
// the program, expanding the node still brings back the rest.
TEST_F(ContractedNodeRowsTest, ASpanZeroNodeExpandsOverItsRowsWhenItsFirstWasShownAgain) {
  MakeGrid();
  grid->AddNode(2, 0);
  grid->AddNode(7, 2);
  grid->ContractNode(2);
  ASSERT_EQ(Texts(), (V{"r1", "r2", "r7", "r8", "r9"}));
  grid->UnHideRows(3, 3);
  ASSERT_EQ(Texts(), (V{"r1", "r2", "r3", "r7", "r8", "r9"}));
  grid->ExpandNode(2);
  EXPECT_EQ(Texts(), (V{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
  EXPECT_EQ(grid->NumHiddenRows(), 0);
  EXPECT_FALSE(grid->GetNodeState(2));
}

// Inside an expanded node, the row of a contracted node nested in it is deleted by the
// user: the nested node's items come back and stay items of the outer node, which still
// contracts and expands over all of them.
TEST_F(ContractedNodeRowsTest, DeletingANestedContractedNodeKeepsItsItemsInTheOuterNode) {
  Load();
  grid->ExpandAll();
  grid->AddNode(1, 8);  // rows 1..8 around both nodes
  grid->ContractNode(2);
  ASSERT_EQ(Texts(), (V{"r1", "r2", "r5", "r6", "r7", "r8", "r9"}));
  ASSERT_EQ(Level(grid, 2), 2);
  grid->Navigation()->AllowDeleteRow = true;
  const TRect r = grid->CellRect(1, 2);
  robot.Click(grid->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  ASSERT_EQ(grid->Row(), 2);
  robot.PressKey(VK_DELETE);
  EXPECT_EQ(Texts(), (V{"r1", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
  EXPECT_EQ(grid->NumHiddenRows(), 0);
  EXPECT_EQ(grid->GetNodeSpan(1), 7);
  EXPECT_EQ(Level(grid, 2), 1);
  EXPECT_EQ(Level(grid, 3), 1);
  grid->ContractNode(1);
  EXPECT_EQ(Texts(), (V{"r1", "r9"}));
  grid->ExpandNode(1);
  EXPECT_EQ(Texts(), (V{"r1", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
}

// Cell colours set right of the grid's columns (for columns still to come) travel with
// their rows: after rows are hidden, moved, removed and shown again, each properties
// object names the row and column it sits in, so that changing it repaints its own cell.
TEST_F(ContractedNodeRowsTest, PropertiesBeyondTheColumnsNameTheirNewRow) {
  auto colour = [this] {
    for (int r : {3, 8}) grid->GetCellProperties(5, r)->BrushColor = clRed;
  };
  auto owners = [this] {
    std::string wrong;
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < 8; ++c)
        if (grid->HasCellProperties(c, r)) {
          TCellProperties* p = grid->GetCellProperties(c, r);
          if (p->OwnerRow != r || p->OwnerCol != c)
            wrong += " (" + std::to_string(c) + "," + std::to_string(r) + ") names (" + std::to_string(p->OwnerCol) +
                     "," + std::to_string(p->OwnerRow) + ")";
        }
    return wrong;
  };
  struct Case {
    const char* label;
    std::function<void()> change;
  } cases[] = {
      {"rows above hidden", [] {}},
      {"node moved down, then expanded", [this] { grid->MoveRow(2, 5); }},
      {"row above removed, then expanded", [this] { grid->RemoveRows(1, 1); }},
      {"node row removed", [this] { grid->RemoveRows(2, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Load(0, colour);
    EXPECT_EQ(owners(), "");
    c.change();
    EXPECT_EQ(owners(), "");
    grid->ExpandAll();
    ASSERT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(owners(), "");
    // The columns come: the colours show in the rows they were set for.
    grid->SetColCountEx(6);
    EXPECT_EQ(owners(), "");
    for (const char* text : {"r3", "r8"}) {
      const int r = RowOf(text);
      ASSERT_GT(r, 0) << text;
      ASSERT_TRUE(grid->HasCellProperties(5, r)) << text;
      EXPECT_EQ(grid->GetCellProperties(5, r)->BrushColor, clRed) << text;
    }
  }
}

// An expanded node over rows 1..5 holds the contracted node of rows 2..4; the row of the
// outer node is removed. The rows of its span, the nested node's hidden items included,
// are a level less deep, and the node after the span keeps its level.
TEST_F(ContractedNodeRowsTest, RemovingAnExpandedNodeOverAContractedOneLowersOnlyItsSpan) {
  struct Case {
    const char* label;
    std::function<void()> remove;
  } cases[] = {
      {"RemoveRows", [this] { grid->RemoveRows(1, 1); }},
      {"DeleteRow", [this] { grid->DeleteRow(1); }},
      {"RemoveRowsInternal", [this] { grid->RemoveRowsInternal(1, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Load(0, [this] { grid->AddNode(1, 5); });
    ASSERT_EQ(Level(grid, RowOf("r6")), 1);
    c.remove();
    EXPECT_EQ(Texts(), (V{"r2", "r5", "r6", "r8", "r9"}));
    EXPECT_EQ(Level(grid, RowOf("r6")), 1);
    grid->ExpandAll();
    ASSERT_EQ(Texts(), (V{"r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"}));
    std::vector<int> levels;
    for (int r = 1; r < grid->RowCount(); ++r) levels.push_back(Level(grid, r));
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 1, 0, 1, 1, 0, 0}));
  }
}

// Controls placed on rows that contracted nodes then hide (r3, r7) and on a shown row
// (r8): rows removed above or around them, contracted node rows among them, leave each
// control on the row it was placed on, hidden or shown.
TEST_F(ContractedNodeRowsTest, ControlsOnHiddenItemsFollowRemovedRows) {
  const std::vector<std::string> placed{"r3", "r7", "r8"};
  struct Case {
    const char* label;
    int row, count;  // the display rows removed
  } cases[] = {
      {"plain row above", 1, 1},
      {"first node's row", 2, 1},
      {"both nodes' rows and the row between", 2, 3},
      {"row between the nodes", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<TPanel*> panels;
    Load(0, [&] {
      for (const std::string& text : placed) {
        panels.push_back(new TPanel(form));
        grid->SetCellControls(2, RowOf(text), panels.back());
      }
    });
    grid->RemoveRows(c.row, c.count);
    grid->ExpandAll();
    ASSERT_EQ(grid->NumHiddenRows(), 0);
    ASSERT_EQ(grid->ControlList()->Count(), 3);
    for (size_t k = 0; k < placed.size(); ++k) {
      const int r = RowOf(placed[k]);
      ASSERT_GT(r, 0) << placed[k];
      EXPECT_EQ(grid->ControlList()->GetControl(int(k))->Row, r) << placed[k];
      EXPECT_EQ(grid->CellControls(2, r), panels[k]) << placed[k];
    }
  }
}

// Properties whose end is seen: a count goes up when the grid frees them.
class CountedProperties : public TCellProperties {
public:
  CountedProperties(TBaseGrid* G, int C, int R, int& Gone) : TCellProperties(G, C, R), FGone(Gone) {}
  ~CountedProperties() override { ++FGone; }

private:
  int& FGone;
};

// Cell properties set right of the grid's columns, on shown rows, are the grid's: they
// go with rows the grid removes (a row added later does not find them) and with the grid
// itself, also while contracted nodes hide rows; the rows kept keep theirs.
TEST_F(ContractedNodeRowsTest, PropertiesBeyondTheColumnsGoWithTheirRowsAndTheGrid) {
  struct Case {
    const char* label;
    std::function<void(int)> remove;  // drops the given display row (and maybe more); null: none
    int gone;                         // properties freed by that
  } cases[] = {
      {"grid destroyed", nullptr, 0},
      {"RemoveRows", [this](int R) { grid->RemoveRows(R, 1); }, 1},
      {"DeleteRow", [this](int R) { grid->DeleteRow(R); }, 1},
      {"RemoveRowsInternal", [this](int R) { grid->RemoveRowsInternal(R, 1); }, 1},
      {"RowCount lowered to end above it", [this](int R) { grid->SetRowCountEx(R); }, 2},
  };
  for (const Case& c : cases) {
    for (bool contracted : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (contracted ? ", nodes contracted" : ", all shown"));
      int gone = 0;
      Load();
      if (!contracted) grid->ExpandAll();
      const int r5 = RowOf("r5"), r9 = RowOf("r9");
      grid->SetCellProperties(5, r5, new CountedProperties(grid, 5, r5, gone));
      grid->SetCellProperties(6, r9, new CountedProperties(grid, 6, r9, gone));
      if (c.remove) {
        c.remove(r5);
        EXPECT_EQ(RowOf("r5"), -1);
        EXPECT_EQ(gone, c.gone);
        // A row added at the end, where the store put the removed one, is empty.
        grid->SetRowCount(grid->RowCount() + 1);
        grid->SetColCountEx(7);
        EXPECT_FALSE(grid->HasCellProperties(5, grid->RowCount() - 1));
        if (c.gone == 1) {
          EXPECT_TRUE(grid->HasCellProperties(6, RowOf("r9")));
        }
      } else {
        EXPECT_EQ(gone, 0);
      }
      delete grid;
      grid = nullptr;
      EXPECT_EQ(gone, 2);
    }
  }
}

// The program lowers the row count below contracted nodes: the items of the nodes that
// leave the grid go with them (their cells' properties freed); a node that stays keeps
// its items. Nothing is left hidden that no node shows, and rows added again are empty.
TEST_F(ContractedNodeRowsTest, LoweringTheRowCountTakesTheItemsOfTheNodesThatGo) {
  struct Case {
    int rows;      // the new row count
    int hidden;    // hidden rows left, all the first node's
    V expanded;    // the rows after ExpandAll
  } cases[] = {
      {4, 2, V{"r1", "r2", "r3", "r4", "r5"}},  // the second node goes
      {3, 2, V{"r1", "r2", "r3", "r4"}},        // the first node is the last row
      {2, 0, V{"r1"}},                          // both nodes go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    int gone = 0;
    Load(0, [&] {
      const int r7 = RowOf("r7");
      grid->SetCellProperties(1, r7, new CountedProperties(grid, 1, r7, gone));
    });
    grid->SetRowCountEx(c.rows);
    EXPECT_EQ(grid->RowCount(), c.rows);
    EXPECT_EQ(grid->NumHiddenRows(), c.hidden);
    EXPECT_EQ(grid->TotalRowCount(), c.rows + c.hidden);
    EXPECT_EQ(grid->NodeCount, c.hidden > 0 ? 1 : 0);
    EXPECT_EQ(gone, 1);
    grid->ExpandAll();
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(Texts(), c.expanded);
    grid->SetRowCountEx(10);
    EXPECT_EQ(RowOf("r7"), -1);
    EXPECT_EQ(grid->TotalRowCount(), 10);
  }
}

}  // namespace
