// A tree of nodes and a grid grouped with summary rows: the group headers and summaries
// show in their colours; the picture is written to LORM_GRID_PNG_DIR when it is set.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GridTestSupport.h"

TEST(NodePictures, TreeAndGroupedGrid) {
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(50, 50, 600, 400);
  form->Show();
  auto* tree = new TDavEvadurAvuz(form);
  tree->SetParent(form);
  tree->SetBounds(0, 0, 290, 360);
  tree->SetColCount(3);
  tree->SetRowCount(12);
  tree->SetFixedCols(1);
  for (int r = 1; r < 12; ++r) tree->SetCellEx(1, r, "row " + std::to_string(r));
  tree->AddNode(1, 5);
  tree->AddNode(2, 2);
  tree->AddNode(6, 4);
  tree->AddNode(10, 2);
  tree->ContractNode(6);

  auto* grouped = new TDavEvadurAvuz(form);
  grouped->SetParent(form);
  grouped->SetBounds(295, 0, 290, 360);
  grouped->SetColCount(4);
  grouped->SetRowCount(7);
  grouped->SetCellEx(1, 0, "item");
  grouped->SetCellEx(2, 0, "gas");
  grouped->SetCellEx(3, 0, "m3");
  const char* gas[] = {"methane", "methane", "ethane", "propane", "propane", "propane"};
  for (int r = 1; r < 7; ++r) {
    grouped->SetCellEx(1, r, "meter " + std::to_string(r));
    grouped->SetCellEx(2, r, gas[r - 1]);
    grouped->SetCellEx(3, r, std::to_string(r * 10));
  }
  grouped->Grouping()->Summary = true;
  grouped->Grouping()->HeaderColor = TColor(0xF0E0D0);
  grouped->Grouping()->SummaryColor = TColor(0xD0F0E0);
  grouped->SortSettings()->Column = 2;
  grouped->QSort();
  grouped->Group(2);
  grouped->GroupSum(2);
  UpdateWindow(form->Handle());
  // Three groups (ethane, methane, propane): three header rows and three summary rows in
  // their colours across the grouped grid's scrollable columns.
  auto count = [&](TColor c) {
    int n = 0;
    for (int y = 0; y < grouped->ClientHeight(); ++y)
      for (int x = 0; x < grouped->ClientWidth(); ++x) n += WindowPixel(grouped->Handle(), x, y) == ColorToRGB(c);
    return n;
  };
  const int rowArea = 3 * (grouped->ColWidths(1) + grouped->ColWidths(2)) * (grouped->DefaultRowHeight() / 2);
  EXPECT_GT(count(TColor(0xF0E0D0)), rowArea);
  EXPECT_GT(count(TColor(0xD0F0E0)), rowArea);
  // The contracted node hides its three children: the tree shows 12 - 3 rows.
  int shown = 0;
  for (int r = 0; r < tree->RowCount(); ++r) shown += tree->RowHeights(r) > 0;
  EXPECT_EQ(shown, 9);
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR")) {
    ASSERT_TRUE(SaveWindowPng(form->Handle(), (std::filesystem::path(dir) / "nodes_and_groups.png").string()));
  }
  Application->Restart();
}

// The node glyph and the text of a row are indented by its node level: a top-level node's
// glyph starts inside the cell, not left of it.
TEST(NodeIndents, LevelTimesTheIndent) {
  THeadlessScope scope;
  TDavEvadurAvuz grid(nullptr);
  grid.SetColCount(3);
  grid.SetRowCount(8);
  EXPECT_EQ(grid.NodeIndent(2), 0);
  grid.AddNode(1, 5);
  grid.AddNode(2, 2);
  EXPECT_EQ(grid.NodeIndent(1), 12);
  EXPECT_EQ(grid.NodeIndent(2), 24);
  EXPECT_EQ(grid.NodeIndent(-1), 0);
  grid.CellNode()->SetNodeIndent(20);
  EXPECT_EQ(grid.NodeIndent(1), 20);
}
