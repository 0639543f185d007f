// The header filter list: its settings, opening it with a click on a header cell's filter
// button, picking a value by click or Enter, and closing it without a pick.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/VezIdidEdit.h"

namespace {

class FilterListTest : public GridTest {
protected:
  using V = std::vector<std::string>;
  FilterListTest() {
    grid->SetBounds(0, 0, 560, 330);
    grid->SetColCount(3);
    grid->SetRowCount(6);
    grid->SetFixedRows(1);
    const char* a[] = {"pear", "apple", "pear", "fig", "apple"};
    for (int r = 1; r < 6; ++r) {
      grid->SetCellEx(1, r, a[r - 1]);
      grid->SetCellEx(2, r, std::to_string(r));
    }
    grid->FilterDropDownAuto = true;
  }
  V Col(int C) {
    V out;
    for (int r = 1; r < grid->RowCount(); ++r) out.push_back(grid->GetCellEx(C, r));
    return out;
  }
  TDropList* List() { return grid->FilterDropList(); }
  // A click on the filter button of column C's header.
  void ClickButton(int C) {
    const TRect r = grid->CellRect(C, 0);
    robot.Click(grid->Handle(), r.Right - 8, r.Top + 6);
  }
  TRobot robot;
};

TEST(FilterDropDownSettings, GlyphNotifiesAndAssignSkipsAutoSize) {
  TFilterDropDown d;
  EXPECT_EQ(d.Width, 150);
  EXPECT_EQ(d.Height, 150);
  EXPECT_EQ(d.Color, clWindow);
  int changes = 0;
  d.OnChange = [&](TObject* s) { changes += s == &d; };
  d.Font()->SetSize(13);
  d.Width = 90;
  EXPECT_EQ(changes, 0);
  TBitmap b;
  b.SetSize(16, 16);
  d.SetGlyph(&b);
  EXPECT_GE(changes, 1);

  TFilterDropDown e;
  d.AutoSize = true;
  d.ColumnWidth = true;
  d.Color = clYellow;
  d.Height = 40;
  e.Assign(&d);
  EXPECT_EQ(e.Width, 90);
  EXPECT_EQ(e.Height, 40);
  EXPECT_EQ(e.Color, clYellow);
  EXPECT_TRUE(e.ColumnWidth);
  EXPECT_EQ(e.Font()->GetSize(), 13);
  EXPECT_FALSE(e.AutoSize);
  EXPECT_TRUE(e.Glyph()->GetEmpty());
}

TEST_F(FilterListTest, ButtonOpensTheListUnderIt) {
  ClickButton(1);
  ASSERT_TRUE(List()->Visible());
  EXPECT_EQ(grid->FilterDropDownColumn, 1);
  EXPECT_EQ(List()->Items()->Text(), "(All)\r\napple\r\nfig\r\npear\r\n");
  EXPECT_EQ(List()->ItemIndex(), 0);
  const TRect r = grid->CellRect(1, 0);
  EXPECT_EQ((TRect{List()->Left(), List()->Top(), List()->Width(), List()->Height()}),
            (TRect{r.Right - 16, r.Top + 16, 150, 150}));
  EXPECT_TRUE(List()->Focused());
  // A click on the cell away from the button closes it.
  robot.Click(grid->Handle(), r.Left + 5, r.Top + 5);
  EXPECT_FALSE(List()->Visible());
  EXPECT_EQ(grid->FilterDropDownColumn, -1);
}

TEST_F(FilterListTest, SizeAndPlaceByTheSettings) {
  struct Case {
    bool autoSize, columnWidth;
    int col;
  } cases[] = {{false, true, 1}, {true, false, 1}, {false, false, 2}};
  for (const Case& k : cases) {
    grid->FilterDropDown()->AutoSize = k.autoSize;
    grid->FilterDropDown()->ColumnWidth = k.columnWidth;
    grid->SetColWidths(2, 40);
    grid->SetColWidths(1, 64);
    if (k.col == 2) grid->SetColWidths(1, 400);
    ClickButton(k.col);
    ASSERT_TRUE(List()->Visible());
    const TRect r = grid->CellRect(k.col, 0);
    if (k.columnWidth) {
      EXPECT_EQ(List()->Left(), r.Left);
      EXPECT_EQ(List()->Width(), r.Right - r.Left);
    } else if (k.autoSize) {
      EXPECT_EQ(List()->Height(), 4 * List()->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE));
      EXPECT_LT(List()->Width(), 150);
    } else {
      // It would stick out on the right: its right edge meets the column's.
      EXPECT_EQ(List()->Left() + List()->Width(), r.Right);
    }
    grid->CloseFilterDropDown();
  }
}

TEST_F(FilterListTest, ClickOnAnItemFilters) {
  ClickButton(1);
  ASSERT_TRUE(List()->Visible());
  const int h = List()->ItemHeight();
  robot.Click(List()->Handle(), 20, 3 * h + h / 2);  // "pear"
  EXPECT_FALSE(List()->Visible());
  EXPECT_EQ(Col(1), (V{"pear", "pear"}));
  EXPECT_EQ(grid->FilterDropDownColumn, -1);
}

TEST_F(FilterListTest, EnterFiltersOnTheHighlightedItem) {
  ClickButton(1);
  robot.PressKey(VK_DOWN);
  robot.PressKey(VK_DOWN);
  robot.PressKey(VK_RETURN);
  EXPECT_FALSE(List()->Visible());
  EXPECT_EQ(Col(1), (V{"fig"}));
  // "(All)" brings every row back.
  ClickButton(1);
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(Col(1), (V{"pear", "apple", "pear", "fig", "apple"}));
}

TEST_F(FilterListTest, LosingTheMouseOutsideClosesWithoutFiltering) {
  ClickButton(1);
  ASSERT_TRUE(List()->Visible());
  // Inside the list: it stays.
  POINT in = TRobot::ScreenPoint(List()->Handle(), POINT{10, 10});
  SetCursorPos(in.x, in.y);
  SendMessage(List()->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_TRUE(List()->Visible());
  POINT out = TRobot::ScreenPoint(grid->Handle(), POINT{5, 300});
  SetCursorPos(out.x, out.y);
  SendMessage(List()->Handle(), WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(List()->Visible());
  EXPECT_EQ(grid->FilterDropDownColumn, -1);
  EXPECT_EQ(grid->RowCount(), 6);
}

// The open list shows on the window colour with the picked value's row in the highlight
// colour; with LORM_GRID_PNG_DIR set the form is saved as a picture.
TEST_F(FilterListTest, Picture) {
  grid->SetColWidths(1, 120);
  ClickButton(1);
  robot.PressKey(VK_DOWN);
  UpdateWindow(form->Handle());
  ASSERT_NE(List(), nullptr);
  ASSERT_TRUE(List()->Visible());
  const HWND h = List()->Handle();
  RECT c{};
  GetClientRect(h, &c);
  ASSERT_GT(c.bottom, 20);
  // Below the last of the three values: the window colour.
  EXPECT_EQ(WindowPixel(h, 3, c.bottom - 3), ColorToRGB(clWindow));
  int highlight = 0;
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x) highlight += WindowPixel(h, x, y) == ColorToRGB(clHighlight);
  EXPECT_GT(highlight, 100);  // one row's worth at least
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR")) {
    ASSERT_TRUE(SaveWindowPng(form->Handle(), (std::filesystem::path(dir) / "filter_list.png").string()));
  }
}

TEST_F(FilterListTest, ValuesSortedOnceWithTheFirstOfEqualSpellings) {
  const char* a[] = {"Pear", "apple", "pear", "Apple", "fig"};
  for (int r = 1; r < 6; ++r) grid->SetCellEx(1, r, a[r - 1]);
  ASSERT_TRUE(grid->GetFilter(1));
  EXPECT_EQ(grid->FilterValues()->Text(), "(All)\r\napple\r\nfig\r\nPear\r\n");
}

}  // namespace
