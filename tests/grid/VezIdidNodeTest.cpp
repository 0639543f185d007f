// Grid nodes and grouping: contracting and expanding spans, nested nodes, parent rows,
// child rows, grouping by a column with and without summaries, and ungrouping.
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

class NodeTest : public GridTest {
protected:
  // One fixed row, rows 1..N-1 holding "r<real row>" in column 1.
  void Load(int Rows, int Cols = 3) {
    grid->SetColCount(Cols);
    grid->SetRowCount(Rows);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    for (int r = 0; r < Rows; ++r) grid->SetCellEx(1, r, "r" + std::to_string(r));
  }
  std::vector<std::string> Col(int C) {
    std::vector<std::string> out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(C, r));
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(NodeTest, ContractHidesSpanAndExpandRestoresWithHeights) {
  Load(8);
  grid->SetRowHeights(3, 31);
  grid->SetRowHeights(4, 42);
  grid->AddNode(2, 3);
  EXPECT_EQ(grid->NodeCount, 1);
  EXPECT_TRUE(grid->HasNodes());
  EXPECT_EQ(grid->GetNodeSpan(2), 3);
  grid->ContractNode(2);
  EXPECT_TRUE(grid->GetNodeState(2));
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r5", "r6", "r7"}));
  EXPECT_FALSE(grid->SelectCellSuppressed);
  grid->ExpandNode(2);
  EXPECT_FALSE(grid->GetNodeState(2));
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r4", "r5", "r6", "r7"}));
  EXPECT_EQ(grid->RowHeights(3), 31);
  EXPECT_EQ(grid->RowHeights(4), 42);
}

// ContractAll and ExpandAll give every row its height back, and rows stay in their order,
// where heights differ only above the first row hidden, at one row below it, or nowhere.
TEST_F(NodeTest, ContractAllAndExpandAllKeepHeightsWhereFewDiffer) {
  const std::vector<std::vector<std::pair<int, int>>> custom = {
      {{0, 33}, {1, 27}},  // above the first row hidden only
      {{11, 44}},          // the last row only (hidden)
      {{6, 38}},           // a node row, shown below rows hidden
      {},                  // none
  };
  for (const auto& heights : custom) {
    Load(12);
    for (int r = 0; r < 12; ++r) grid->SetRowHeights(r, grid->DefaultRowHeight());
    for (auto [r, h] : heights) grid->SetRowHeights(r, h);
    std::vector<int> before;
    for (int r = 0; r < 12; ++r) before.push_back(grid->RowHeights(r));
    grid->AddNode(1, 5);
    grid->AddNode(6, 6);
    grid->ContractAll();
    EXPECT_EQ(Col(1), (V{"r1", "r6"}));
    EXPECT_EQ(grid->RowHeights(0), before[0]);
    EXPECT_EQ(grid->RowHeights(1), before[1]);
    EXPECT_EQ(grid->RowHeights(2), before[6]);
    grid->ExpandAll();
    EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"}));
    for (int r = 0; r < 12; ++r) EXPECT_EQ(grid->RowHeights(r), before[size_t(r)]) << r;
    grid->RemoveAllNodes();
  }
}

// A parent reaching to the grid's last row over a contracted nested node: contracting it
// hides every row of its span, the last one too.
TEST_F(NodeTest, ContractingAParentOverAContractedNodeHidesItsWholeSpan) {
  Load(7);
  grid->AddNode(1, 6);  // rows 1..6
  grid->AddNode(2, 2);  // rows 2..3, inside
  grid->ContractNode(2);
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r4", "r5", "r6"}));
  grid->ContractNode(1);
  EXPECT_EQ(Col(1), (V{"r1"}));
  grid->ExpandNode(1);
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r4", "r5", "r6"}));
}

TEST_F(NodeTest, SpanZeroCoversUpToNextNode) {
  Load(8);
  grid->AddNode(1, 0);
  grid->AddNode(4, 2);
  grid->ContractNode(1);
  EXPECT_EQ(Col(1), (V{"r1", "r4", "r5", "r6", "r7"}));
  grid->ExpandNode(1);
  grid->ContractAll();  // ends on the span-0 node too
  EXPECT_EQ(Col(1), (V{"r1", "r4", "r6", "r7"}));
  grid->ExpandAll();
  EXPECT_EQ(grid->RowCount(), 8);
}

TEST_F(NodeTest, NestedNodesAndParentRows) {
  Load(9);
  grid->AddNode(1, 6);  // rows 1..6
  grid->AddNode(3, 3);  // rows 3..5 nested
  EXPECT_EQ(grid->GetNodeLevel(1), 1);
  EXPECT_EQ(grid->GetNodeLevel(3), 2);
  EXPECT_EQ(grid->GetParentRow(1), 1);
  EXPECT_EQ(grid->GetParentRow(2), 1);
  EXPECT_EQ(grid->GetParentRow(4), 3);
  EXPECT_EQ(grid->GetParentRow(6), 1);
  EXPECT_EQ(grid->GetParentRow(7), -1);
  grid->ContractNode(3);
  grid->ContractNode(1);
  EXPECT_EQ(Col(1), (V{"r1", "r7", "r8"}));
  EXPECT_FALSE(grid->GetNodeState(3)) << "the nested node comes back expanded with its parent";
  grid->ExpandNode(1);
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}));
}

TEST_F(NodeTest, ExpandOneContractsTheOthers) {
  Load(8);
  grid->CellNode()->ExpandOne = true;
  grid->AddNode(1, 3);
  grid->AddNode(4, 3);
  grid->ContractNode(1);
  grid->ExpandNode(1);
  EXPECT_FALSE(grid->GetNodeState(1));
  EXPECT_TRUE(grid->GetNodeState(4));
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r4", "r7"}));
}

TEST_F(NodeTest, ContractOnPlainRowKeepsSelectionEvents) {
  Load(5);
  grid->ContractNode(2);
  EXPECT_FALSE(grid->SelectCellSuppressed);
  EXPECT_FALSE(grid->GetNodeState(2));
}

TEST_F(NodeTest, InsertChildRowAtNodeMovesHeaderTexts) {
  Load(7);
  grid->SetCellEx(2, 2, "x");
  grid->AddNode(2, 3);
  grid->InsertChildRow(2, 0);
  EXPECT_TRUE(grid->IsNode(2));
  EXPECT_EQ(grid->GetNodeSpan(2), 4);
  EXPECT_EQ(grid->GetCellEx(1, 2), "");
  EXPECT_EQ(grid->GetCellEx(1, 3), "r2");
  EXPECT_EQ(grid->GetCellEx(2, 3), "x");
}

TEST_F(NodeTest, InsertChildRowKeepsHiddenRowsAboveInPlace) {
  Load(10);
  grid->AddNode(1, 3);  // rows 1..3
  grid->AddNode(5, 3);  // rows 5..7
  grid->ContractNode(1);  // real rows 2, 3 hidden
  grid->InsertChildRow(6, 0);  // display row 4 now; inside the second node
  grid->ExpandAll();
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r4", "r5", "", "r6", "r7", "r8", "r9"}));
}

TEST_F(NodeTest, RemoveAllNodesShowsEveryRow) {
  Load(8);
  grid->AddNode(1, 3);
  grid->AddNode(4, 3);
  grid->ContractAll();
  grid->RemoveAllNodes();
  EXPECT_EQ(grid->NodeCount, 0);
  EXPECT_EQ(grid->RowCount(), 8);
  EXPECT_FALSE(grid->IsNode(1));
}

TEST_F(NodeTest, InsertRowHookGrowsTheEnclosingNodeOnly) {
  Load(8);
  grid->AddNode(2, 3);  // rows 2..4
  std::vector<int> hooks;
  grid->OnAutoInsertRow = [&](TObject*, int r) { hooks.push_back(r); };
  grid->DoInsertRow(3);  // inside the node
  EXPECT_EQ(grid->GetNodeSpan(2), 4);
  EXPECT_EQ(grid->GetSubNodeCount(2), 1);
  grid->DoInsertRow(7);  // below the node: a plain row
  EXPECT_EQ(grid->GetNodeSpan(2), 4);
  EXPECT_EQ(hooks, (std::vector<int>{3, 7}));
  EXPECT_EQ(Col(1), (V{"r1", "r2", "", "r3", "r4", "r5", "", "r6", "r7"}));
  grid->ContractNode(2);
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r5", "", "r6", "r7"}));
}

TEST_F(NodeTest, DeleteRowHookRemovesTheRowUnderTheDisplayIndex) {
  Load(10);
  grid->AddNode(1, 3);  // rows 1..3
  grid->AddNode(5, 3);  // rows 5..7
  grid->ContractNode(1);  // display: r1 r4 r5 r6 r7 r8 r9
  std::vector<int> hooks;
  grid->OnAutoDeleteRow = [&](TObject*, int r) { hooks.push_back(r); };
  grid->DoDeleteRow(4);  // r6, a child of the second node
  EXPECT_EQ(grid->GetNodeSpan(3), 2);
  grid->DoDeleteRow(2);  // r4, outside every node
  EXPECT_EQ(hooks, (std::vector<int>{4, 2}));
  grid->ExpandAll();
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r3", "r5", "r7", "r8", "r9"}));
  EXPECT_EQ(grid->GetNodeSpan(4), 2);
}

TEST_F(NodeTest, ClearRemovesNodesAndShowsEveryRow) {
  for (bool normalOnly : {false, true}) {
    Load(8);
    grid->AddNode(1, 3);
    grid->AddNode(4, 3);
    grid->ContractAll();
    if (normalOnly) grid->ClearNormalCells();
    else grid->Clear();
    EXPECT_EQ(grid->NodeCount, 0) << normalOnly;
    EXPECT_EQ(grid->RowCount(), 8) << normalOnly;
    EXPECT_FALSE(grid->IsNode(1));
    EXPECT_FALSE(grid->IsNode(4));
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    EXPECT_EQ(grid->GetCellEx(1, 6), "");
  }
  // With a fixed column the normal cells are cleared around the nodes.
  Load(8);
  grid->SetFixedCols(1);
  grid->AddNode(1, 3);
  grid->ClearNormalCells();
  EXPECT_EQ(grid->NodeCount, 1);
  EXPECT_TRUE(grid->IsNode(1));
}

TEST_F(NodeTest, RightAndLeftOnAMergedNodeRowExpandAndContract) {
  Load(8, 4);
  grid->AddNode(2, 3);
  grid->MergeCells(1, 2, 3, 1);
  grid->SetFocus();
  grid->SetRow(2);
  grid->SetCol(1);
  TRobot robot;
  robot.PressKey(VK_LEFT);
  EXPECT_TRUE(grid->GetNodeState(2));
  EXPECT_EQ(Col(1), (V{"r1", "r2", "r5", "r6", "r7"}));
  grid->SetRow(2);
  grid->SetCol(1);
  robot.PressKey(VK_RIGHT);
  EXPECT_FALSE(grid->GetNodeState(2));
  EXPECT_EQ(grid->RowCount(), 8);
  // A plain row ignores the node keys.
  grid->SetRow(3);
  robot.PressKey(VK_LEFT);
  EXPECT_FALSE(grid->GetNodeState(2));
}

TEST_F(NodeTest, GroupSortMovesOnlyChildrenOfExpandedDeepestNodes) {
  // Level 1: row 1 spanning 1..8; level 2: row 2 (children 3, 4), row 5 (children 6..8).
  // Rows 9, 10 lie outside every node.
  const V texts{"m", "z", "c", "a", "y", "f", "e", "d", "b", "a"};
  struct Case {
    bool indexed, contractSecond;
    V after;
  } cases[] = {
      {false, false, {"m", "z", "a", "c", "y", "d", "e", "f", "b", "a"}},
      {false, true, {"m", "z", "a", "c", "y", "f", "e", "d", "b", "a"}},
      {true, false, {"m", "z", "a", "c", "y", "d", "e", "f", "b", "a"}},
  };
  for (const Case& k : cases) {
    Load(11);
    for (int r = 1; r <= 10; ++r) grid->SetCellEx(1, r, texts[size_t(r - 1)]);
    grid->AddNode(1, 8);
    grid->AddNode(2, 3);
    grid->AddNode(5, 4);
    if (k.contractSecond) grid->ContractNode(5);
    grid->SortSettings()->Column = 1;
    grid->SortSettings()->Direction = sdAscending;
    if (k.indexed) {
      grid->SortIndexList()->AddIndex(1, true);
      grid->QSortGroupIndexed();
      EXPECT_EQ(grid->SortIndexList()->Count(), 1);
    } else {
      grid->QSortGroup();
    }
    grid->ExpandAll();
    EXPECT_EQ(Col(1), k.after) << k.indexed << k.contractSecond;
    EXPECT_TRUE(grid->IsNode(1) && grid->IsNode(2) && grid->IsNode(5));
    grid->SortIndexList()->Clear();
    grid->RemoveAllNodes();
  }
}

// A grid that holds nodes sorts within each node, by QSort and by a click on the sort
// header, every node keeping its children.
TEST_F(NodeTest, SortingAGridWithNodesKeepsEveryNodeWithItsChildren) {
  Load(8);
  grid->SetBounds(0, 0, 400, 300);
  const V texts{"N1", "c", "a", "b", "N2", "z", "y"};
  for (int r = 1; r <= 7; ++r) grid->SetCellEx(1, r, texts[size_t(r - 1)]);
  grid->AddNode(1, 4);
  grid->AddNode(5, 3);
  grid->SortSettings()->Column = 1;
  grid->SortSettings()->Direction = sdAscending;
  grid->QSort();
  EXPECT_EQ(Col(1), (V{"N1", "a", "b", "c", "N2", "y", "z"}));
  EXPECT_TRUE(grid->IsNode(1) && grid->IsNode(5));
  EXPECT_EQ(grid->GetNodeSpan(1), 4);
  // The user clicks the sort header twice: descending within the nodes.
  grid->SortSettings()->Show = true;
  grid->SortSettings()->Column = -1;
  grid->SetFocus();
  TRobot robot;
  const TRect h = grid->CellRect(1, 0);
  robot.Click(grid->Handle(), (h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
  EXPECT_EQ(Col(1), (V{"N1", "a", "b", "c", "N2", "y", "z"}));
  scope.Backend().Advance(600);
  robot.Click(grid->Handle(), (h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
  EXPECT_EQ(grid->SortSettings()->Direction, sdDescending);
  EXPECT_EQ(Col(1), (V{"N1", "c", "b", "a", "N2", "z", "y"}));
  EXPECT_TRUE(grid->IsNode(1) && grid->IsNode(5));
}

TEST_F(NodeTest, ExpandAllShowsWhatEachContractedNodeCovers) {
  Load(12);
  grid->AddNode(1, 3);  // rows 1..3, stays expanded
  grid->AddNode(4, 4);  // rows 4..7 holding node 5 (rows 5, 6)
  grid->AddNode(5, 2);
  grid->AddNode(8, 0);  // up to the end
  grid->HideRow(2);     // hidden apart from the nodes
  grid->HideRow(10);
  grid->ContractNode(5);
  grid->ContractNode(4);
  grid->ContractNode(8);
  EXPECT_EQ(Col(1), (V{"r1", "r3", "r4", "r8"}));
  grid->ExpandAll();
  // Row 2 lies under an expanded node and stays hidden; row 10 under a contracted one.
  EXPECT_EQ(Col(1), (V{"r1", "r3", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11"}));
  for (int d : {1, 3, 4, 7}) EXPECT_FALSE(grid->GetNodeState(d)) << d;
  grid->UnHideRow(2);
  grid->ContractAll();
  EXPECT_EQ(Col(1), (V{"r1", "r4", "r8"}));
  grid->ExpandAll();
  EXPECT_EQ(grid->RowCount(), 12);
}

// ExpandAll shows at once what expanding every contracted node top down, one after the
// other, shows: the same rows in the same places with their cells (also those beyond the
// columns), heights and nodes, and the same rows left hidden.
TEST_F(NodeTest, ExpandAllMatchesExpandingEachNodeTopDown) {
  struct TLayout {
    const char* Name;
    int Rows;
    std::vector<std::pair<int, int>> Nodes;  // real row, span
    std::vector<int> Hidden;                 // real rows hidden by range, before contracting
    std::vector<int> Contract;               // real rows contracted in this order
    std::vector<int> ListHidden;             // display rows hidden by list afterwards
  };
  const TLayout layouts[] = {
      {"side by side", 30, {{1, 5}, {6, 5}, {11, 5}, {16, 0}}, {}, {1, 11, 16}, {}},
      {"contracted child in a contracted parent", 30, {{1, 10}, {2, 4}, {7, 3}, {12, 6}, {13, 2}}, {}, {2, 1, 13, 12}, {}},
      {"child contracted alone", 24, {{1, 10}, {2, 4}, {7, 3}}, {}, {7}, {}},
      {"span 0 over hidden rows and plain rows", 26, {{1, 0}, {5, 3}, {9, 0}, {20, 2}}, {3, 7, 12, 22}, {9, 1, 20}, {}},
      {"hidden rows under an expanded node", 16, {{1, 3}, {4, 4}, {5, 2}, {8, 0}}, {2, 10}, {5, 4, 8}, {}},
      {"last shown row contracted over the end", 14, {{1, 2}, {9, 10}}, {12}, {9}, {}},
      {"records out of order", 30, {{1, 6}, {8, 6}, {15, 0}}, {5}, {8, 1, 15}, {4, 2}},
      {"nothing contracted", 12, {{1, 3}, {5, 3}}, {2, 7}, {}, {}},
  };
  for (const TLayout& l : layouts) {
    SCOPED_TRACE(l.Name);
    auto* reference = new TDavEvadurAvuz(form);
    reference->SetParent(form);
    for (TDavEvadurAvuz* g : {grid, reference}) {
      g->SetColCount(3);
      g->SetRowCount(l.Rows);
      g->SetFixedRows(1);
      g->SetFixedCols(0);
      for (int r = 0; r < l.Rows; ++r) {
        g->SetCellEx(1, r, "r" + std::to_string(r));
        g->SetRowHeights(r, 18 + r % 7);
        if (r % 4 == 1) g->SetGridCell(5, r, "far" + std::to_string(r));  // beyond the columns
      }
      for (auto [row, span] : l.Nodes) g->AddNode(row, span);
      for (int r : l.Hidden) g->HideRow(r);
      for (int r : l.Contract) g->ContractNode(r);
      TIntList list;
      for (int d : l.ListHidden) list.Add(d);
      if (!l.ListHidden.empty()) g->HideRowList(&list);
    }
    grid->ExpandAll();
    for (int d = reference->FixedRows(); d < reference->RowCount(); ++d)
      if (reference->IsNode(d) && reference->GetNodeState(d)) reference->SetNodeState(d, false);
    ASSERT_EQ(grid->RowCount(), reference->RowCount());
    EXPECT_EQ(grid->NumHiddenRows(), reference->NumHiddenRows());
    for (int d = 0; d < grid->RowCount(); ++d) {
      SCOPED_TRACE(d);
      EXPECT_EQ(grid->RemapRowInv(d), reference->RemapRowInv(d));
      for (int c = 0; c < 6; ++c) EXPECT_EQ(grid->GetGridCell(c, d), reference->GetGridCell(c, d)) << c;
      EXPECT_EQ(grid->RowHeights(d), reference->RowHeights(d));
      EXPECT_EQ(grid->IsNode(d), reference->IsNode(d));
      EXPECT_FALSE(grid->GetNodeState(d));
      EXPECT_EQ(grid->GetNodeLevel(d), reference->GetNodeLevel(d));
    }
    delete reference;
    grid->UnHideRowsAll();
    grid->RemoveAllNodes();
  }
}

TEST_F(NodeTest, InNodeRectWithoutPreciseClickIsWholeRow) {
  Load(5);
  grid->AddNode(1, 2);
  grid->MouseActions()->PreciseNodeClick = false;
  EXPECT_TRUE(grid->InNodeRect(1, 500));
  grid->MouseActions()->PreciseNodeClick = true;
  EXPECT_FALSE(grid->InNodeRect(1, 500));
}

class GroupTest : public NodeTest {
protected:
  // Columns: 0 empty, 1 item, 2 group value.
  void LoadGroups(const V& Values) {
    grid->SetColCount(4);
    grid->SetRowCount(int(Values.size()) + 1);
    grid->SetFixedRows(1);
    grid->SetFixedCols(0);
    grid->SetCellEx(2, 0, "grp");
    grid->SetColWidths(2, 77);
    for (size_t i = 0; i < Values.size(); ++i) {
      grid->SetCellEx(1, int(i) + 1, "i" + std::to_string(i));
      grid->SetCellEx(2, int(i) + 1, Values[i]);
      grid->SetCellEx(3, int(i) + 1, std::to_string(i + 1));
    }
  }
};

TEST_F(GroupTest, GroupMakesHeadersWithSpans) {
  LoadGroups({"A", "A", "B"});
  grid->Group(2);
  EXPECT_EQ(grid->GroupColumn(), 2);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(Col(1), (V{"A", "i0", "i1", "B", "i2"}));
  EXPECT_TRUE(grid->IsNode(1));
  EXPECT_TRUE(grid->IsNode(4));
  EXPECT_EQ(grid->GetNodeSpan(1), 3);
  EXPECT_EQ(grid->GetNodeSpan(4), 2);
}

TEST_F(GroupTest, SummaryRowsFollowEachGroup) {
  LoadGroups({"A", "A", "B"});
  grid->Grouping()->Summary = true;
  grid->Group(2);
  EXPECT_EQ(Col(1), (V{"A", "i0", "i1", "", "B", "i2", ""}));
  EXPECT_TRUE(grid->IsSummary(4));
  EXPECT_TRUE(grid->IsSummary(7));
  EXPECT_EQ(grid->GetNodeSpan(1), 3);
  grid->GroupSum(2);  // column 2 is the former column 3
  EXPECT_EQ(grid->GetCellEx(2, 4), "3.00");
  EXPECT_EQ(grid->GetCellEx(2, 7), "3.00");
  grid->GroupCount(1);
  EXPECT_EQ(grid->GetCellEx(1, 4), "2");
}

TEST_F(GroupTest, UnGroupRestoresColumnIndexAndWidth) {
  LoadGroups({"A", "B", "A"});
  grid->Grouping()->Summary = true;
  grid->Group(2);
  grid->UnGroup();
  EXPECT_EQ(grid->GroupColumn(), -1);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->ColWidths(2), 77);
  EXPECT_EQ(grid->GetCellEx(2, 0), "grp");
  EXPECT_EQ(grid->RowCount(), 4);
  EXPECT_EQ(grid->NodeCount, 0);
  // Sorted for grouping: A, A, B.
  EXPECT_EQ(Col(2), (V{"A", "A", "B"}));
}

// Columns hidden or removed while grouped leave the group column's place elsewhere or
// beyond the columns: ungrouping still brings the column back with its width and values
// (as the last column where its place is gone) and leaves no node behind.
TEST_F(GroupTest, UnGroupAfterColumnsHiddenOrRemovedRestoresTheColumn) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"nothing changed", [] {}},
      {"a column hidden before it", [this] { grid->HideColumn(1); }},
      // Column 1 holds the groups' values in their header rows: another goes.
      {"a column removed before it", [this] { grid->RemoveCols(2, 1); }},
      {"a column deleted before it", [this] { grid->DeleteColumn(2); }},
  };
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    LoadGroups({"A", "B", "A"});
    grid->SetColWidths(3, 55);
    grid->Group(3);
    change();
    ASSERT_NO_THROW(grid->UnGroup());
    EXPECT_EQ(grid->GroupColumn(), -1);
    EXPECT_EQ(grid->NodeCount, 0);
    EXPECT_EQ(grid->RowCount(), 4);
    const int last = grid->TotalColCount() - 1;
    EXPECT_EQ(grid->ColWidths(grid->RemapColInv(last)), 55);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(grid->GetGridCell(last, r), std::to_string(r)) << r;
    grid->UnHideColumnsAll();
    grid->SetColCount(4);
  }
}

// The header rows ungrouping takes out free the properties of every cell they hold, in a
// column hidden since grouping as in the shown ones (the sanitizer build reports any left).
TEST_F(GroupTest, UnGroupFreesHeaderRowsPropertiesBehindHiddenColumns) {
  LoadGroups({"A", "B", "A"});
  grid->Group(2);
  ASSERT_TRUE(grid->IsNode(1));
  grid->SetColors(2, 1, clRed);  // the last column of a header row
  grid->HideColumn(1);
  grid->UnGroup();
  EXPECT_EQ(grid->NodeCount, 0);
  EXPECT_EQ(grid->RowCount(), 4);
  grid->UnHideColumnsAll();
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < grid->ColCount(); ++c) EXPECT_FALSE(grid->HasCellProperties(c, r)) << c << "," << r;
}

// Grouping on another column ungroups first and then checks the column against the
// whole grid: the last original column can be chosen.
TEST_F(GroupTest, GroupingAnotherColumnUngroupsFirst) {
  LoadGroups({"A", "A", "B"});
  grid->Group(2);
  ASSERT_EQ(grid->NodeCount, 2);
  ASSERT_EQ(grid->ColCount(), 3);
  grid->Group(3);
  EXPECT_EQ(grid->GroupColumn(), 3);
  EXPECT_EQ(grid->NodeCount, 3);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(Col(1), (V{"1", "i0", "2", "i1", "3", "i2"}));
  // A column beyond the ungrouped grid is refused after the ungrouping.
  grid->Group(9);
  EXPECT_EQ(grid->GroupColumn(), -1);
  EXPECT_EQ(grid->ColCount(), 4);
}

TEST_F(GroupTest, SetGroupColumnZeroDoesNothing) {
  LoadGroups({"A", "B"});
  grid->SetGroupColumn(0);
  EXPECT_EQ(grid->GroupColumn(), -1);
  EXPECT_EQ(grid->RowCount(), 3);
  grid->SetGroupColumn(2);
  EXPECT_EQ(grid->GroupColumn(), 2);
  grid->SetGroupColumn(-1);
  EXPECT_EQ(grid->GroupColumn(), -1);
}

TEST_F(GroupTest, ContractedGroupIsNotCalculated) {
  LoadGroups({"A", "A", "B"});
  grid->Group(2);
  grid->ContractNode(grid->RealRowIndex(1));
  grid->GroupSum(2);
  EXPECT_EQ(grid->GetCellEx(2, 1), "");
  EXPECT_EQ(grid->GetCellEx(2, 2), "3.00");  // header B is now display row 2
}

TEST_F(GroupTest, SubGroupThenSubUnGroupRestoresValues) {
  grid->SetColCount(4);
  grid->SetRowCount(5);
  grid->SetFixedRows(1);
  const V g{"A", "A", "A", "B"}, s{"x", "x", "y", "x"};
  for (int i = 0; i < 4; ++i) {
    grid->SetCellEx(1, i + 1, s[size_t(i)]);
    grid->SetCellEx(2, i + 1, "i" + std::to_string(i));
    grid->SetCellEx(3, i + 1, g[size_t(i)]);
  }
  grid->SortSettings()->AutoSortForGrouping = false;
  grid->Group(3);
  const int rowsGrouped = grid->RowCount();
  grid->SubGroup(1);
  EXPECT_GT(grid->RowCount(), rowsGrouped);
  grid->SubUnGroup(1);
  EXPECT_EQ(grid->RowCount(), rowsGrouped);
  EXPECT_EQ(Col(1), (V{"A", "x", "x", "y", "B", "x"}));
  EXPECT_TRUE(grid->IsNode(1));
  EXPECT_EQ(grid->GetNodeSpan(1), 4);
}

TEST_F(GroupTest, GroupAndSubGroupWithNothingToWalkLeaveTheGrid) {
  // Group: the only normal row is a footer row; SubGroup: one normal row.
  struct Case {
    bool sub;
    int footers;
  } cases[] = {{false, 1}, {true, 0}};
  for (const Case& k : cases) {
    LoadGroups({"A"});
    grid->SetFixedFooters(k.footers);
    if (k.sub) grid->SubGroup(1);
    else grid->Group(2);
    EXPECT_EQ(grid->GroupColumn(), -1) << k.sub;
    EXPECT_EQ(grid->NodeCount, 0) << k.sub;
    EXPECT_EQ(grid->RowCount(), 2) << k.sub;
    EXPECT_EQ(grid->ColCount(), 4) << k.sub;
    EXPECT_EQ(grid->GetCellEx(1, 1), "i0");
    EXPECT_EQ(grid->GetCellEx(2, 1), "A");
  }
}

// Every row of the grid as one line: height, texts, the column-0 node (span/sub-nodes/
// column, e or c) or summary, and per cell what its properties hold beyond the defaults
// (colours, merge, node level, an owner that is not the cell), its check box and object.
std::string GroupedGridDump(TDavEvadurAvuz* g) {
  std::string out = "fixed " + std::to_string(g->FixedRows()) + " footers " + std::to_string(g->FixedFooters()) +
                    " cols " + std::to_string(g->ColCount()) + " nodes " + std::to_string(g->NodeCount) + " row " +
                    std::to_string(g->Row()) + "\n";
  for (int r = 0; r < g->RowCount(); ++r) {
    out += std::to_string(r) + " h" + std::to_string(g->RowHeights(r)) + " [";
    for (int c = 0; c < g->ColCount(); ++c) out += (c ? "|" : "") + g->GetGridCell(c, r);
    out += "]";
    if (g->IsNode(r))
      out += " N" + std::to_string(g->GetNodeSpan(r)) + "/" + std::to_string(g->GetSubNodeCount(r)) + "/" +
             std::to_string(g->GetCellGraphic(0, r)->CellVariant) + (g->GetNodeState(r) ? "c" : "e");
    if (g->IsSummary(r)) out += " S";
    for (int c = 0; c < g->ColCount(); ++c) {
      if (!g->HasCellProperties(c, r)) continue;
      TCellProperties* p = g->GetCellProperties(c, r);
      std::string cell;
      char buf[32];
      auto colour = [&](const char* tag, TColor v) {
        if (v == clNone) return;
        std::snprintf(buf, sizeof buf, "%s%X", tag, unsigned(v));
        cell += buf;
      };
      colour("b", p->BrushColor);
      colour("t", p->BrushColorTo);
      colour("f", p->FontColor);
      if (p->CellSpanX != -1 || p->CellSpanY != -1)
        cell += "m" + std::to_string(p->CellSpanX) + "," + std::to_string(p->CellSpanY);
      if (p->NodeLevel) cell += "L" + std::to_string(p->NodeLevel);
      if (p->OwnerRow != r || p->OwnerCol != c) cell += "!owner";
      bool state = false;
      if (c > 0 && g->GetCheckBoxState(c, r, state)) cell += state ? "+x" : "+o";
      if (p->CellObject) cell += "+obj";
      if (!cell.empty()) out += " " + std::to_string(c) + ":" + cell;
    }
    out += "\n";
  }
  return out;
}

// Grouping in one pass builds the grid row by row as inserting each header and summary
// did: mixed, repeated and empty group values, texts, objects, check boxes and heights on
// the items, two fixed rows and a footer row, coloured headers and summaries (merged in
// the second case), then a sub-grouping level, and ungrouping back to the rows as they
// were (sorted in the first case).
TEST_F(GroupTest, GroupInOnePassKeepsEveryRowAsBefore) {
  static TObject tag;
  struct Case {
    bool sort, merge;
  } cases[] = {{true, false}, {false, true}};
  // The grids the grouping built by inserting its rows one at a time.
  const std::string grouped[] = {R"(fixed 2 footers 1 cols 4 nodes 4 row 2
0 h22 [|||]
1 h22 [|||]
2 h22 [|||] N4/0/-1e 0:f80000008L1 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
3 h22 [|||] 0:f80000008L1
4 h21 [|y|i1|10] 0:f80000008L1 3:b80000005f80000008+x
5 h26 [|x|i6|60] 0:f80000008L1 2:b80000005f80000008+obj
6 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
7 h22 [|B||] N2/0/-1e 0:f80000008L1 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
8 h24 [|y|i4|40] 0:f80000008L1 3:b80000005f80000008+o
9 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
10 h22 [|a||] N3/0/-1e 0:f80000008L1 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
11 h22 [|x|i2|20] 0:f80000008L1
12 h25 [|y|i5|50] 0:f80000008L1
13 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
14 h22 [|b||] N4/0/-1e 0:f80000008L1 1:bFFf8000000F 2:bFFf8000000F 3:bFFf8000000F
15 h20 [|x|i0|0] 0:f80000008L1
16 h23 [|x|i3|30] 0:f80000008L1
17 h27 [|y|i7|70] 0:f80000008L1
18 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
19 h22 [|||]
)",
                                 R"(fixed 2 footers 1 cols 4 nodes 9 row 2
0 h22 [|||]
1 h22 [|||]
2 h22 [|b||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
3 h20 [|x|i0|0] 0:f80000008L1
4 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
5 h22 [|||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
6 h21 [|y|i1|10] 0:f80000008L1 3:b80000005f80000008+x
7 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
8 h22 [|a||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
9 h22 [|x|i2|20] 0:f80000008L1
10 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
11 h22 [|b||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
12 h23 [|x|i3|30] 0:f80000008L1
13 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
14 h22 [|B||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
15 h24 [|y|i4|40] 0:f80000008L1 3:b80000005f80000008+o
16 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
17 h22 [|a||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
18 h25 [|y|i5|50] 0:f80000008L1
19 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
20 h22 [|||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
21 h26 [|x|i6|60] 0:f80000008L1 2:b80000005f80000008+obj
22 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
23 h22 [|b||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
24 h27 [|y|i7|70] 0:f80000008L1
25 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
26 h22 [|||] N2/0/-1e 0:f80000008L1 1:bFFf8000000Fm2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
27 h27 [|||] 0:f80000008L1
28 h22 [|||] S 0:f80000008 1:b80000005tFF00f80000008m2,0 2:b80000005f80000008m1,0 3:b80000005f80000008m2,0
29 h22 [|||]
)"};
  const std::string subGrouped = R"(fixed 2 footers 1 cols 4 nodes 12 row 2
0 h22 [|||]
1 h22 [|||]
2 h22 [|||] N7/3/-1e 0:f80000008L1 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
3 h22 [|||] N2/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
4 h22 [|||] 0:f80000008L2
5 h22 [||y|] N2/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
6 h21 [||i1|10] 0:f80000008L2 3:b80000005f80000008+x
7 h22 [||x|] N2/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
8 h26 [||i6|60] 0:f80000008L2 2:b80000005f80000008+obj
9 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
10 h22 [|B||] N3/1/-1e 0:f80000008L1 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
11 h22 [||y|] N2/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
12 h24 [||i4|40] 0:f80000008L2 3:b80000005f80000008+o
13 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
14 h22 [|a||] N5/2/-1e 0:f80000008L1 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
15 h22 [||x|] N2/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
16 h22 [||i2|20] 0:f80000008L2
17 h22 [||y|] N2/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
18 h25 [||i5|50] 0:f80000008L2
19 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
20 h22 [|b||] N6/2/-1e 0:f80000008L1 1:bFFf8000000F 2:bFFf8000000F 3:bFFf8000000F
21 h22 [||x|] N3/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
22 h20 [||i0|0] 0:f80000008L2
23 h23 [||i3|30] 0:f80000008L2
24 h22 [||y|] N2/0/1e 0:f80000008L2 1:bFFfD8E9EC 2:bFFfD8E9EC 3:bFFfD8E9EC
25 h27 [||i7|70] 0:f80000008L2
26 h22 [|||] S 0:f80000008 1:bFFFFFFtFF00f80000008 2:bFFFFFFtFF00f80000008 3:bFFFFFFtFF00f80000008
27 h22 [|||]
)";
  const std::string ungrouped[] = {R"(fixed 2 footers 1 cols 5 nodes 0 row 2
0 h22 [||grp||]
1 h22 [||||]
2 h22 [||||] 0:f80000008
3 h21 [|y||i1|10] 0:f80000008 4:b80000005f80000008+x
4 h26 [|x||i6|60] 0:f80000008 3:b80000005f80000008+obj
5 h24 [|y|B|i4|40] 0:f80000008 4:b80000005f80000008+o
6 h22 [|x|a|i2|20] 0:f80000008
7 h25 [|y|a|i5|50] 0:f80000008
8 h20 [|x|b|i0|0] 0:f80000008
9 h23 [|x|b|i3|30] 0:f80000008
10 h27 [|y|b|i7|70] 0:f80000008
11 h22 [||foot||]
)",
                                   R"(fixed 2 footers 1 cols 5 nodes 0 row 2
0 h22 [||grp||]
1 h22 [||||]
2 h20 [|x|b|i0|0] 0:f80000008
3 h21 [|y||i1|10] 0:f80000008 4:b80000005f80000008+x
4 h22 [|x|a|i2|20] 0:f80000008
5 h23 [|x|b|i3|30] 0:f80000008
6 h24 [|y|B|i4|40] 0:f80000008 4:b80000005f80000008+o
7 h25 [|y|a|i5|50] 0:f80000008
8 h26 [|x||i6|60] 0:f80000008 3:b80000005f80000008+obj
9 h27 [|y|b|i7|70] 0:f80000008
10 h27 [||||] 0:f80000008
11 h22 [||foot||]
)"};
  for (size_t i = 0; i < 2; ++i) {
    const Case& k = cases[i];
    grid->SetColCount(5);
    grid->SetRowCount(12);
    grid->SetFixedRows(2);
    grid->SetFixedCols(1);
    grid->SetFixedFooters(1);
    const V values{"b", "", "a", "b", "B", "a", "", "b"}, subs{"x", "y", "x", "x", "y", "y", "x", "y"};
    grid->SetCellEx(2, 0, "grp");
    grid->SetCellEx(2, 11, "foot");
    grid->SetColWidths(2, 55);
    for (int i = 0; i < 8; ++i) {
      const int r = i + 2;
      grid->SetCellEx(1, r, subs[size_t(i)]);
      grid->SetCellEx(2, r, values[size_t(i)]);
      grid->SetCellEx(3, r, "i" + std::to_string(i));
      grid->SetCellEx(4, r, std::to_string(10 * i));
      grid->SetRowHeights(r, 20 + i);
    }
    grid->AddCheckBox(4, 3, true, false);
    grid->AddCheckBox(4, 6, false, false);
    grid->SetObjectEx(3, 8, &tag);
    grid->SortSettings()->AutoSortForGrouping = k.sort;
    grid->Grouping()->Summary = true;
    grid->Grouping()->MergeHeader = k.merge;
    grid->Grouping()->MergeSummary = k.merge;
    grid->Grouping()->HeaderColor = 0x0000FF;
    grid->Grouping()->HeaderTextColor = clBtnFace;
    grid->Grouping()->SummaryColor = clWindow;
    grid->Grouping()->SummaryColorTo = 0x00FF00;
    grid->Group(2);
    EXPECT_EQ(GroupedGridDump(grid), grouped[i]) << i;
    grid->SubGroup(1);
    if (i == 0) { EXPECT_EQ(GroupedGridDump(grid), subGrouped); }
    grid->ContractAll();
    grid->SubUnGroup(1);
    grid->UnGroup();
    EXPECT_EQ(GroupedGridDump(grid), ungrouped[i]) << i;
    EXPECT_EQ(grid->ColWidths(2), 55);
    grid->Clear();
  }
}

// The node rows that contracting, expanding and ungrouping find without looking at every
// row are, after each change of the rows, exactly the rows that hold a node.
class NodeRowsTest : public GroupTest {
protected:
  std::vector<int> Walked() {
    std::vector<int> rows;
    for (int r = 0; r < grid->RowCount(); ++r)
      if (grid->IsNode(r)) rows.push_back(r);
    return rows;
  }
  void ExpectListed() {
    const std::vector<int>* listed = grid->NodeRows();
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(*listed, Walked());
  }
  // A new grid of 12 rows (column 2 descending) with nodes of Span rows at Rows, listed.
  void NewGridWithNodes(const std::vector<int>& Rows, int Span) {
    delete grid;
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    Load(12);
    for (int r = 1; r < 12; ++r) grid->SetCellEx(2, r, std::to_string(100 - r));
    for (int r : Rows) grid->AddNode(r, Span);
    ExpectListed();
  }
  struct Case {
    const char* Name;
    std::function<void(TDavEvadurAvuz*)> Change;
  };
};

TEST_F(NodeRowsTest, ListFollowsEveryChangeOfTheRows) {
  const std::vector<Case> cases = {
      {"nothing", [](TDavEvadurAvuz*) {}},
      {"rows inserted above a node", [](TDavEvadurAvuz* g) { g->InsertRows(3, 2, false); }},
      {"row removed above the nodes", [](TDavEvadurAvuz* g) { g->RemoveRows(1, 1); }},
      {"node row removed", [](TDavEvadurAvuz* g) { g->RemoveRows(5, 1); }},
      {"node row moved down", [](TDavEvadurAvuz* g) { g->MoveRow(2, 10); }},
      {"node and plain row swapped", [](TDavEvadurAvuz* g) { g->SwapRows(5, 6); }},
      {"two node rows swapped", [](TDavEvadurAvuz* g) { g->SwapRows(2, 8); }},
      {"node removed", [](TDavEvadurAvuz* g) { g->RemoveNode(5); }},
      {"node added above the last", [](TDavEvadurAvuz* g) { g->AddNode(1, 1); }},
      {"node added below the last", [](TDavEvadurAvuz* g) { g->AddNode(10, 2); }},
      {"node made again on a node row", [](TDavEvadurAvuz* g) { g->AddNode(5, 2); }},
      {"every node removed", [](TDavEvadurAvuz* g) { g->RemoveAllNodes(); }},
      {"rows cleared", [](TDavEvadurAvuz* g) { g->ClearRows(1, 11); }},
      {"grid cleared", [](TDavEvadurAvuz* g) { g->Clear(); }},
      {"sorted", [](TDavEvadurAvuz* g) { g->SortByColumn(1); }},
      {"node column swapped away", [](TDavEvadurAvuz* g) { g->SwapColumns(0, 2); }},
      {"node column swapped away and back", [](TDavEvadurAvuz* g) {
         g->SwapColumns(0, 2);
         g->ExpandAll();
         g->SwapColumns(0, 2);
       }},
      {"node column hidden and shown", [](TDavEvadurAvuz* g) {
         g->HideColumn(0);
         g->ExpandAll();
         g->UnHideColumn(0);
       }},
      {"rows filtered and shown", [](TDavEvadurAvuz* g) {
         g->HideRows(3, 6);
         g->ExpandAll();
         g->UnHideRowsAll();
       }},
      {"contracted and expanded", [](TDavEvadurAvuz* g) {
         g->ContractAll();
         g->ExpandAll();
       }},
      {"one node contracted and expanded", [](TDavEvadurAvuz* g) {
         g->ContractNode(5);
         g->ExpandNode(5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NewGridWithNodes({2, 5, 8}, 3);
    c.Change(grid);
    if (grid->NumHiddenRows() > 0) continue;
    ExpectListed();
    // What the list says decides what ExpandAll resets: every node ends expanded.
    grid->ContractAll();
    grid->ExpandAll();
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    for (int r : Walked()) EXPECT_FALSE(grid->GetNodeState(r)) << "row " << r;
    ExpectListed();
  }
}

// Nodes that come with pasted or loaded cells are not made by AddNode: contracting and
// expanding every node still reaches them, also when nodes are added by hand afterwards.
TEST_F(NodeRowsTest, NodesFromPastedOrLoadedCellsAreExpanded) {
  auto* source = new TDavEvadurAvuz(form);
  source->SetParent(form);
  source->SetColCount(3);
  source->SetRowCount(12);
  source->SetFixedRows(1);
  source->Navigation()->AllowFmtClipboard = true;
  source->AddNode(3, 2);
  const std::vector<Case> cases = {
      {"a node row pasted below the others", [&](TDavEvadurAvuz* g) {
         source->SetSelection(TGridRect{0, 3, 2, 3});
         source->CopySelectionToClipboard();
         g->Navigation()->AllowFmtClipboard = true;
         int rows = 0, cols = 0;
         ASSERT_EQ(g->PasteFunc(0, 10, rows, cols), 3);
       }},
      {"a grid loaded, then a node added by hand", [&](TDavEvadurAvuz* g) {
         TMemoryStream m;
         source->SaveToBinStream(m);
         m.SetPosition(0);
         g->LoadFromBinStream(m);
         g->AddNode(8, 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NewGridWithNodes({2, 5}, 2);
    c.Change(grid);
    ExpectListed();
    ASSERT_GE(Walked().size(), 2u);
    grid->ContractAll();
    for (int r : Walked()) EXPECT_TRUE(grid->GetNodeState(r)) << "row " << r;
    grid->ExpandAll();
    EXPECT_EQ(grid->NumHiddenRows(), 0);
    for (int r : Walked()) EXPECT_FALSE(grid->GetNodeState(r)) << "row " << r;
  }
}

TEST_F(NodeRowsTest, HiddenRowsLeaveTheListUnknown) {
  Load(8);
  grid->AddNode(2, 3);
  grid->ContractNode(2);
  EXPECT_EQ(grid->NodeRows(), nullptr);
  grid->ExpandNode(2);
  ExpectListed();
}

// Grouping a grouped grid on another column ungroups it first: the second grouping's
// headers are the ones found, expanded and taken out again.
TEST_F(NodeRowsTest, GroupingAgainOnAnotherColumnLeavesNoHeaderBehind) {
  LoadGroups({"B", "A", "B", "C", "A"});
  grid->SetCellEx(3, 2, "1");
  grid->Group(2);
  grid->ContractAll();
  grid->Group(3);
  ExpectListed();
  ASSERT_EQ(Col(1), (V{"1", "i1", "i0", "3", "i2", "4", "i3", "5", "i4"}));
  EXPECT_EQ(grid->NodeCount, 4);
  grid->ContractAll();
  for (int r : Walked()) EXPECT_TRUE(grid->GetNodeState(r)) << "row " << r;
  grid->ExpandAll();
  for (int r : Walked()) EXPECT_FALSE(grid->GetNodeState(r)) << "row " << r;
  grid->UnGroup();
  EXPECT_EQ(grid->NodeCount, 0);
  EXPECT_TRUE(Walked().empty());
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 6);
}

TEST_F(NodeRowsTest, UnGroupAfterRowsMovedFindsEveryHeader) {
  LoadGroups({"B", "A", "B", "C", "A"});
  grid->Group(2);
  ExpectListed();
  ASSERT_EQ(Col(1), (V{"A", "i1", "i4", "B", "i0", "i2", "C", "i3"}));
  // A header row moved by hand, a plain row inserted and one removed: the remembered
  // rows no longer hold the headers, and ungrouping must still find all three.
  grid->MoveRow(7, 2);
  grid->InsertRows(5, 1, false);
  grid->RemoveRows(8, 1);
  ExpectListed();
  grid->UnGroup();
  EXPECT_EQ(grid->NodeCount, 0);
  EXPECT_TRUE(Walked().empty());
  EXPECT_EQ(grid->ColCount(), 4);
}

}  // namespace
