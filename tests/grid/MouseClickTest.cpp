// The mouse on the grid by the robot: ratings, radio groups, anchors, the resizer corner,
// click sorting on the header, double-click auto-size, the wheel and the pan cursor, and the
// update lock of the wheel.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/win/WinUser.h"

namespace {

// Drives a shown grid through a robot that sends clicks, wheel turns and keys to the grid's window
// handle, then checks what they left behind: cell values, selection, sort order, clipboard, row or
// links. The fixture builds a grid of 4 columns and 6 rows, and the tests take their click points
// from CellRect or give them as fixed positions. LinkOpener is replaced by a recorder, so a
// followed link ends up in a list the tests compare. A second fixture derives from the first and
// adds unsorted letters in column 1 for the tests that sort from the header.
class MouseClickTest : public GridTest {
protected:
  MouseClickTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    // Must follow the two counts, because it loops over them. Cell (1, 2) then holds "1:2", the
    // text the clipboard check expects.
    FillCoordinates();
    grid->LinkOpener = [this](const std::string& U) { opened.push_back(U); };
    grid->HandleNeeded();
    grid->Repaint();
  }
  void ClickAt(int X, int Y, TRobotShift S = rsNone) { robot.Click(grid->Handle(), X, Y, TInputButton::Left, S); }
  // Aims at the middle of the header cell, well away from its borders, where a click does not sort
  // when columns can be sized.
  void ClickHeader(int c, TRobotShift S = rsNone) {
    TRect r = grid->CellRect(c, 0);
    ClickAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, S);
  }
  // Starts at row 1, so the header text stays out of the before and after comparisons.
  std::vector<std::string> Column(int c) {
    std::vector<std::string> v;
    for (int r = 1; r < grid->RowCount(); ++r) v.push_back(grid->Cells(c, r));
    return v;
  }
  TRobot robot;
  std::vector<std::string> opened;
};

// Each 9 pixels from the cell's left edge count as half a star: 26 holds 2 whole steps and gives
// 1.0, 0 gives 0.0, and 60 holds 6 steps and gives 3.0.
TEST_F(MouseClickTest, RatingIsHalfAStarPerNinePixelsAndClampedToTheStars) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->AddRating(1, 2, 3, clYellow, clGray);
  const TRect r = grid->CellRect(1, 2);
  struct Case { int dx; double rate; } cases[] = {{26, 1.0}, {0, 0.0}, {60, 3.0}};
  for (const Case& c : cases) {
    ClickAt(r.Left + c.dx, r.Top + 5);
    EXPECT_DOUBLE_EQ(grid->GetFloats(1, 2), c.rate) << c.dx;
  }
}

TEST_F(MouseClickTest, RadioBoundarySelectsNoneAndAnItemSelectsIt) {
  grid->SetOptions(grid->Options() + goEditing);
  TStrings* items = grid->CreateRadio(1, 1, 0, 0);  // vertical
  items->Add("a");
  items->Add("b");
  grid->SetRowHeights(1, 80);
  // Starts at a value that is no item index, so a later -2 proves that OnRadioClick was not raised
  // at all.
  int hits = -2;
  grid->OnRadioClick = [&](TObject*, int, int, int i) { hits = i; };
  const TRect r = grid->CellRect(1, 1);
  // TextHeight measures with the canvas font, so the grid's font has to be set first or the item
  // height below could be wrong.
  grid->Canvas()->Font()->Assign(grid->Font());
  const int rs = grid->ControlLook()->ControlStyle() > csFlat ? 16 : grid->ControlLook()->RadioSize();
  // An item is as tall as the larger of the radio button and the text. Item 0 ends at this height,
  // the boundary pixel belongs to neither item, and 3 pixels lower is item 1.
  const int itemH = std::max(rs, grid->Canvas()->TextHeight("gh"));
  ClickAt(r.Left + 4, r.Top + itemH);  // the boundary of the two items
  EXPECT_EQ(hits, -2);
  ClickAt(r.Left + 4, r.Top + itemH + 3);
  EXPECT_EQ(hits, 1);
}

TEST_F(MouseClickTest, RangeSelectAndEditKeepsEditingOnTheSelectionsLastRowAndColumn) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->MouseActions()->RangeSelectAndEdit = true;
  grid->SetSelection(TGridRect{1, 1, 2, 3});
  const TRect r = grid->CellRect(2, 3);  // bottom-right cell of the selection
  ClickAt(r.Left + 10, r.Top + 5);
  EXPECT_TRUE(grid->Options().Contains(goEditing));
}

// All four cells are clicked, but only the two web addresses and the mail address reach the
// recorder; the file link is dropped. IsOpenableLink is static and is asked directly about a
// script link.
TEST_F(MouseClickTest, AnchorsOnlyWebAndMailGoToTheOpener) {
  grid->SetURLShow(true);
  const char* urls[] = {"http://example.org/", "https://example.org/x", "mailto:a@b.c", "file:///etc/passwd"};
  for (int i = 0; i < 4; ++i) grid->SetCellEx(1, i + 1, urls[i]);
  for (int i = 0; i < 4; ++i) {
    const TRect r = grid->CellRect(1, i + 1);
    ClickAt(r.Left + 6, r.Top + 6);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/", "https://example.org/x", "mailto:a@b.c"}));
  EXPECT_FALSE(TDavEvadurAvuz::IsOpenableLink("javascript:alert(1)"));
}

// R30C2 means row 30, column 2, hence the 40 rows. The last visible row is TopRow +
// VisibleRowCount - 1, so a sum of at least 31 means that row 30 has been scrolled into view. The
// jump stays inside the grid and never reaches LinkOpener.
TEST_F(MouseClickTest, CellAnchorMovesToTheNamedCell) {
  grid->SetRowCount(40);
  grid->SetCellEx(1, 1, "<a href=\"CELL://R30C2\">go</a>");
  const TRect r = grid->CellRect(1, 1);
  ClickAt(r.Left + 5, r.Top + 8);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 30);
  EXPECT_LE(grid->TopRow(), 30);
  EXPECT_GE(grid->TopRow() + grid->VisibleRowCount(), 31);
  EXPECT_TRUE(opened.empty());
}

TEST_F(MouseClickTest, ResizerCornerCopiesAndKeepsTheCurrentCell) {
  grid->SelectionResizer = grid->SelectionRectangle = true;
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  const int col = grid->Col(), row = grid->Row();
  const TRect r = grid->CellRect(2, 2);
  robot.MouseDown(grid->Handle(), r.Right - 2, r.Bottom - 2);
  EXPECT_TRUE(grid->ResizerActive);
  EXPECT_EQ(grid->Col(), col);
  EXPECT_EQ(grid->Row(), row);
  robot.MouseUp(grid->Handle(), r.Right - 2, r.Bottom - 2);
  EXPECT_FALSE(grid->ResizerActive);
  // Releasing without a move copies the selection, with a tab between cells and a line break after
  // each row, the last one included.
  EXPECT_EQ(GetClipboardTextUtf8(), "1:1\t2:1\r\n1:2\t2:2\r\n");
}

// A press on a selected cell may be the start of a drag, so it only sets OleDragPending and keeps
// columns 1 to 2 selected. The release without a drag clears the flag, with (2, 2) as the current
// cell.
TEST_F(MouseClickTest, OleSourceClickOnASelectedCellMovesNothingUntilTheUp) {
  grid->DragDropSettings()->OleDropSource = true;
  grid->SetSelection(TGridRect{1, 1, 2, 2});
  const TRect r = grid->CellRect(2, 2);
  robot.MouseDown(grid->Handle(), r.Left + 10, r.Top + 5);
  EXPECT_TRUE(grid->OleDragPending);
  EXPECT_EQ(grid->Selection().Right, 2);
  EXPECT_EQ(grid->Selection().Left, 1);
  robot.MouseUp(grid->Handle(), r.Left + 10, r.Top + 5);
  EXPECT_FALSE(grid->OleDragPending);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);
}

// The letters d, b, e, a, c are in neither ascending nor descending order, so the original order
// can be told apart from both sorted ones.
class ClickSortTest : public MouseClickTest {
protected:
  ClickSortTest() {
    const char* v[] = {"d", "b", "e", "a", "c"};
    for (int r = 1; r < 6; ++r) grid->SetCellEx(1, r, v[r - 1]);
    grid->SortSettings()->Show = true;
  }
};

TEST_F(ClickSortTest, HeaderClickSortsAndUndoSortRestoresOnTheThirdClick) {
  grid->SortSettings()->UndoSort = true;
  const auto before = Column(1);
  ClickHeader(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  ClickHeader(1);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"e", "d", "c", "b", "a"}));
  ClickHeader(1);
  EXPECT_EQ(Column(1), before);
  // -1 stands for no sorted column.
  EXPECT_EQ(grid->SortSettings()->Column, -1);
}

TEST_F(ClickSortTest, NoSortWithTwoRowsOrNearABorder) {
  grid->SetOptions(grid->Options() + goColSizing);
  const auto before = Column(1);
  const TRect r = grid->CellRect(1, 0);
  ClickAt(r.Left + 3, (r.Top + r.Bottom) / 2);
  ClickAt(r.Right - 3, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(Column(1), before);
  // Leaves the header and a single data row, so there is nothing to sort.
  grid->SetRowCount(2);
  ClickHeader(1);
  EXPECT_EQ(grid->SortSettings()->Column, -1);
}

TEST_F(ClickSortTest, ShiftClickAddsASecondIndex) {
  grid->SortSettings()->IndexShow = true;
  ClickHeader(1);
  ClickHeader(2, rsShift);
  ASSERT_EQ(grid->SortIndexList()->Count(), 2);
  // Positions in the index list follow the order of the clicks, while SortSettings keeps the first
  // column as its own.
  EXPECT_EQ(grid->SortIndexList()->GetSortColumns(0), 1);
  EXPECT_EQ(grid->SortIndexList()->GetSortColumns(1), 2);
  EXPECT_EQ(grid->SortSettings()->Column, 1);
}

TEST_F(ClickSortTest, DoubleClickOnTheRightBorderAutoSizesAndTheUpDoesNotSort) {
  grid->SetOptions(grid->Options() + goColSizing);
  grid->SetCellEx(1, 3, "a much longer text than the column");
  const int w = grid->ColWidths(1);
  // Read after the long text goes in, so the comparison shows only what the double click did.
  const auto before = Column(1);
  const TRect r = grid->CellRect(1, 0);
  robot.DoubleClick(grid->Handle(), r.Right - 2, (r.Top + r.Bottom) / 2);
  EXPECT_GT(grid->ColWidths(1), w);
  EXPECT_EQ(Column(1), before);
  EXPECT_EQ(grid->SortSettings()->Column, -1);
}

// Rows run from 0 to 9 and the last is a footer, so row 8 is the limit. The notches go 2, 5, 8,
// then stay at 8 where 11 would be due, and one notch back gives 5.
TEST_F(MouseClickTest, WheelMovesTheRowByTheIncrementAndStopsAtTheLastNormalRow) {
  grid->SetRowCount(10);
  grid->SetFixedFooters(1);
  grid->MouseActions()->WheelIncrement = 3;
  grid->SetRow(2);
  grid->SetFocus();
  robot.Wheel(grid->Handle(), 100, 100, -1);
  EXPECT_EQ(grid->Row(), 5);
  robot.Wheel(grid->Handle(), 100, 100, -1);
  robot.Wheel(grid->Handle(), 100, 100, -1);
  EXPECT_EQ(grid->Row(), 8);  // RowCount - FixedFooters - 1
  robot.Wheel(grid->Handle(), 100, 100, 1);
  EXPECT_EQ(grid->Row(), 5);
}

// ResetUpdate takes off one lock, not all of them. The count is 1 after BeginUpdate and still 1
// after the wheel, 3 after two StartUpdate calls, then 2, 1 and 0.
TEST_F(MouseClickTest, ResetUpdateKeepsAnOuterLock) {
  grid->BeginUpdate();
  grid->SetRowCount(10);
  grid->MouseActions()->WheelIncrement = 1;
  grid->SetFocus();
  robot.Wheel(grid->Handle(), 100, 100, -1);
  EXPECT_EQ(grid->UpdateCount(), 1);
  grid->StartUpdate();
  grid->StartUpdate();
  grid->ResetUpdate();
  EXPECT_EQ(grid->UpdateCount(), 2);
  grid->ResetUpdate();
  EXPECT_EQ(grid->UpdateCount(), 1);
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
}

TEST_F(MouseClickTest, PanCursorFollowsTheDirectionOutsideTheDeadZone) {
  // The first argument is the vertical direction and the second the horizontal one: (-1, 1) is up
  // and right, the same cursor the mouse reaches below.
  EXPECT_EQ(TDavEvadurAvuz::PanCursorFor(-1, 1), 8005);
  EXPECT_EQ(TDavEvadurAvuz::PanCursorFor(1, -1), 8008);
  EXPECT_EQ(TDavEvadurAvuz::PanCursorFor(0, 0), 8000);
  grid->SetRowCount(30);
  grid->IntelliPan = ipBoth;
  grid->SetRow(10);
  grid->SetFocus();
  robot.MoveTo(grid->Handle(), 200, 150);
  robot.MouseDown(grid->Handle(), 200, 150, TInputButton::Middle);
  ASSERT_TRUE(grid->Panning());
  robot.MoveTo(grid->Handle(), 204, 146);  // inside the dead zone
  // The timer message is sent by hand, so the test decides when the grid pans; outside the dead
  // zone one tick moves one row.
  grid->Perform(WM_TIMER, 999, 0);
  EXPECT_EQ(grid->PanCursorID(), 8000);
  EXPECT_EQ(grid->Row(), 10);
  robot.MoveTo(grid->Handle(), 220, 130);  // up and right
  grid->Perform(WM_TIMER, 999, 0);
  EXPECT_EQ(grid->PanCursorID(), 8005);
  EXPECT_EQ(grid->Row(), 9);
  robot.MouseDown(grid->Handle(), 220, 130, TInputButton::Right);  // any button ends panning
  robot.MouseUp(grid->Handle(), 220, 130, TInputButton::Right);
  EXPECT_FALSE(grid->Panning());
}

// The three stages carry their state on: the row goes from 2 to 6, then to 9 by the increment,
// then stays. The increment has to return to 0 before the scroll stage, since a set increment
// keeps the wheel event from being raised.
TEST_F(MouseClickTest, WithoutTheGridsOwnIncrementTheFrameworkAlsoTakesTheWheel) {
  grid->SetRowCount(30);
  int events = 0;
  grid->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++events; };
  grid->SetRow(2);
  grid->SetFocus();
  robot.Wheel(grid->Handle(), 100, 100, -1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(grid->Row(), 2 + 3 + 1);  // the wheel lines, then the framework's own row
  grid->MouseActions()->WheelIncrement = 3;
  robot.Wheel(grid->Handle(), 100, 100, -1);
  EXPECT_EQ(events, 1);  // the grid's own increment takes the whole message
  EXPECT_EQ(grid->Row(), 9);
  // Scrolling: the framework's events still come, but it moves no row.
  grid->MouseActions()->WheelIncrement = 0;
  grid->MouseActions()->SetWheelAction(waScroll);
  robot.Wheel(grid->Handle(), 100, 100, -1);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(grid->Row(), 9);
}

TEST_F(MouseClickTest, KeyEndsPanning) {
  grid->SetRowCount(30);
  grid->SetFocus();
  for (WORD key : {WORD(VK_ESCAPE), WORD('A'), WORD(VK_SHIFT)}) {
    SCOPED_TRACE(key);
    Headless().Advance(600);  // each press a single click
    robot.MoveTo(grid->Handle(), 200, 150);
    // Panning outlasts the release of the middle button, so a full click starts it and the key
    // press is what ends it.
    robot.Click(grid->Handle(), 200, 150, TInputButton::Middle);
    ASSERT_TRUE(grid->Panning());
    robot.PressKey(key);
    EXPECT_FALSE(grid->Panning());
  }
}

}  // namespace
