// Clicks on the grid by the robot beyond the cell contents: Ctrl+A's click, the selection
// report of a click, header selection, check boxes, nodes, the grid's own sizing of fixed
// columns, right clicks, fixed-cell editing, disjunct cells and moving onto the footer.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "foundation/Deahtml.h"
#include "grid/VezIdidEdit.h"
#include "platform/vcl/Menus.h"
#include "platform/win/WinUser.h"

namespace {

// Drives a grid with simulated mouse and keyboard input and checks its selection, editing, check
// boxes, nodes, sizing and moving. The fixture builds 4 columns by 6 rows whose cells hold their
// own "column:row" text, so a moved or edited cell can be recognised by its content. Points to
// click are worked out from the grid's cell rectangles and sent by the robot to the grid's window
// handle. Two handlers record what the grid reports, and the tests compare those lists with the
// grid's state afterwards. Presses meant to stand alone must be preceded by a pause longer than
// the double-click time, or they may join the press before.
class GridClickTest : public GridTest {
protected:
  // The handlers are attached after sizing, filling and the first paint, so nothing reported
  // during that setup reaches the lists.
  GridClickTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    FillCoordinates();
    grid->HandleNeeded();
    grid->Repaint();
    grid->OnSelectionChanged = [this](TObject*, int l, int t, int r, int b) {
      reports.push_back(TGridRect{l, t, r, b});
    };
    // The event passes the row before the column. The pair is swapped here so that recorded points
    // read column first, like the cell access methods.
    grid->OnClickCell = [this](TObject*, int r, int c) { clicks.push_back(TPoint{c, r}); };
  }
  // The middle keeps a click away from the column borders, which act as sizing zones, and from the
  // drop-down part at a header's right edge. The rectangle is read on each call, so changed widths
  // and heights are taken into account.
  TPoint Mid(int c, int r) {
    const TRect rc = grid->CellRect(c, r);
    return TPoint{(rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2};
  }
  // Lets the double-click time pass, so that the next press is a press of its own.
  void Rest() { scope.Backend().Advance(GetDoubleClickTime() + 1); }
  // Each call counts as a separate single click, even twice in a row on the same cell. A test that
  // wants a double click must call the robot directly.
  void ClickCell(int c, int r, TRobotShift S = rsNone, TInputButton B = TInputButton::Left) {
    Rest();
    const TPoint p = Mid(c, r);
    robot.Click(grid->Handle(), p.X, p.Y, B, S);
  }
  // Finds the editor for fixed cells by type among the grid's child controls. It returns null when
  // there is none, so callers assert on the result before using it.
  TGridTransEdit* FixedEditor() {
    for (int i = 0; i < grid->ControlCount(); ++i)
      if (auto* e = dynamic_cast<TGridTransEdit*>(grid->Controls(i))) return e;
    return nullptr;
  }
  TRobot robot;
  std::vector<TGridRect> reports;
  std::vector<TPoint> clicks;
};

// Column 0 and row 0 are fixed, so 4 by 6 cells leave columns 1 to 3 and rows 1 to 5, with {3, 5}
// as the bottom right cell.
TEST_F(GridClickTest, CtrlASelectsTheRangeAndClicksItsBottomRightCell) {
  grid->SetFocus();
  robot.PressKey('A', rsCtrl);
  const TGridRect all{1, 1, 3, 5};
  EXPECT_EQ(grid->Selection(), all);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 5);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], (TPoint{3, 5}));
  // One report, of the whole range (not of the clicked cell on the way).
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], all);
}

// The second click lands on the cell that is already selected: the click event still names it, but
// the number of selection reports stays at one.
TEST_F(GridClickTest, ClickReportsTheSelectionOnlyWhenItChanged) {
  ClickCell(2, 3);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (TGridRect{2, 3, 2, 3}));
  ClickCell(2, 3);
  EXPECT_EQ(reports.size(), 1u);
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back(), (TPoint{2, 3}));
}

TEST_F(GridClickTest, ColumnAndRowHeadersSelectWholeColumnsAndRows) {
  grid->MouseActions()->ColSelect = grid->MouseActions()->RowSelect = true;
  ClickCell(2, 0);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 2, 5}));
  ClickCell(3, 0, rsShift);
  EXPECT_EQ(grid->Selection(), (TGridRect{2, 1, 3, 5}));
  ClickCell(0, 4);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 4, 3, 4}));
  // Without goRangeSelect a header click selects nothing of the kind.
  grid->SetOptions(grid->Options() - goRangeSelect);
  // Brings the selection back to a single cell, so a header click that still selected a column
  // would show up as a different rectangle.
  grid->FocusCell(1, 1, true);
  ClickCell(2, 0);
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 1}));
}

TEST_F(GridClickTest, DirectEditOpensTheEditorOnTheFirstClick) {
  grid->SetOptions(grid->Options() + goEditing);
  struct Case { bool direct, editing; } cases[] = {{false, false}, {true, true}};
  // Each case takes a row of its own, 2 and then 3, so the click always lands on a cell that is
  // not yet the current one.
  int row = 2;
  for (const Case& c : cases) {
    grid->HideInplaceEdit();
    grid->MouseActions()->DirectEdit = c.direct;
    ClickCell(2, row);
    EXPECT_EQ(grid->Row(), row);
    EXPECT_EQ(grid->EditorMode(), c.editing) << c.direct;
    ++row;
  }
}

TEST_F(GridClickTest, EditOnDblClickOnlyEditsOnTheDoubleClickAlone) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->MouseActions()->SetEditOnDblClickOnly(true);
  ClickCell(2, 3);
  ClickCell(2, 3);
  EXPECT_FALSE(grid->EditorMode());
  // Without this pause the first press of the double click could pair with the single click just
  // before it.
  Rest();
  const TPoint p = Mid(2, 3);
  robot.DoubleClick(grid->Handle(), p.X, p.Y);
  EXPECT_TRUE(grid->EditorMode());
  // A missing editor yields an empty text, so the check fails with a message instead of
  // dereferencing null.
  EXPECT_EQ(grid->InplaceEditor() ? grid->InplaceEditor()->Text() : std::string(), "2:3");
}

TEST_F(GridClickTest, CellButtonClickIsReportedOnceAtTheUp) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->AddButton(2, 3, 40, 16, "Go", haLeft, vaTop);
  std::vector<TPoint> pressed;
  grid->OnButtonClick = [&](TObject*, int c, int r) { pressed.push_back(TPoint{c, r}); };
  // The button is 40 by 16 pixels, so a point 3 pixels in from its corner is inside it for both
  // the press and the release.
  const TRect b = grid->ButtonRect(2, 3);
  Rest();
  robot.MouseDown(grid->Handle(), b.Left + 3, b.Top + 3);
  EXPECT_TRUE(pressed.empty());
  EXPECT_EQ(grid->PressedCell, (TPoint{2, 3}));
  robot.MouseUp(grid->Handle(), b.Left + 3, b.Top + 3);
  EXPECT_EQ(pressed, (std::vector<TPoint>{{2, 3}}));
  // The pair of -1 stands for no pressed cell; the release has to restore it.
  EXPECT_EQ(grid->PressedCell, (TPoint{-1, -1}));
}

TEST_F(GridClickTest, AlwaysVisibleSpinButtonsAskForUpOrDownByTheHalfClicked) {
  grid->ControlLook()->SpinButtonsAlwaysVisible = true;
  grid->OnHasSpinEdit = [](TObject*, int c, int r, bool& has) { has = c == 2 && r == 2; };
  // With a height of 40 each half is about 20 pixels, so points 5 pixels from the top and from the
  // bottom fall clearly into different halves.
  grid->SetRowHeights(2, 40);
  const TRect r = grid->CellRect(2, 2);
  // The third point lies left of the buttons and follows a click that set the down request, so it
  // also proves that a request does not outlast its click.
  struct Case { int x, y; bool up, down; } cases[] = {
      {r.Right - 5, r.Top + 5, true, false}, {r.Right - 5, r.Bottom - 5, false, true}, {r.Left + 5, r.Top + 5, false, false}};
  for (const Case& c : cases) {
    Rest();
    robot.Click(grid->Handle(), c.x, c.y);
    EXPECT_EQ(grid->SpinUpRequest, c.up) << c.x << "," << c.y;
    EXPECT_EQ(grid->SpinDownRequest, c.down) << c.x << "," << c.y;
  }
}

TEST_F(GridClickTest, DoubleClickRightOfTheLastColumnAutoSizesIt) {
  grid->SetOptions(grid->Options() + goColSizing);
  grid->SetCellEx(3, 2, "a text much wider than the column is");
  const int w = grid->ColWidths(3);
  const TRect r = grid->CellRect(3, 0);
  // The double click goes 20 pixels right of the last column. That spot must still be inside the
  // client area, or the grid would not receive it.
  ASSERT_LT(r.Right + 20, grid->ClientWidth());
  Rest();
  robot.DoubleClick(grid->Handle(), r.Right + 20, r.Top + 5);
  EXPECT_GT(grid->ColWidths(3), w);
}

TEST_F(GridClickTest, CheckBoxClickTogglesOnlyWhenEditableOrAlwaysActive) {
  grid->AddCheckBox(2, 3, false, false);
  std::vector<bool> states;
  grid->OnCheckBoxClick = [&](TObject*, int c, int r, bool s) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 3);
    states.push_back(s);
  };
  const TRect r = grid->CellRect(2, 3);
  // Walks along the cell's middle line until the grid's own hit test reports the box, then clicks
  // one pixel further in to be off its edge. If no point matches, the test fails here rather than
  // passing without a click.
  auto clickBox = [&] {
    for (int x = r.Left; x < r.Right; ++x)
      if (grid->IsInCheckBox(2, 3, x, (r.Top + r.Bottom) / 2)) {
        Rest();
        robot.Click(grid->Handle(), x + 1, (r.Top + r.Bottom) / 2);
        return;
      }
    FAIL() << "no check box point";
  };
  clickBox();  // neither goEditing nor CheckAlwaysActive
  EXPECT_TRUE(states.empty());
  grid->ControlLook()->CheckAlwaysActive = true;
  clickBox();
  clickBox();
  // The box starts unchecked, so two active clicks report true and then false; the earlier click,
  // made while inactive, adds nothing.
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 3);
}

TEST_F(GridClickTest, HeaderCheckBoxWithCheckAllCheckChecksTheColumnAndKeepsTheCurrentCell) {
  grid->ControlLook()->CheckAlwaysActive = true;
  grid->MouseActions()->CheckAllCheck = true;
  for (int r = 0; r < grid->RowCount(); ++r) grid->AddCheckBox(2, r, false, false);
  // The current cell is put in another column, so that a header click which moved it would be
  // noticed.
  grid->FocusCell(1, 4, true);
  const TRect r = grid->CellRect(2, 0);
  const int y = (r.Top + r.Bottom) / 2;
  int x = r.Left;
  while (x < r.Right && !grid->IsInCheckBox(2, 0, x, y)) ++x;
  // The search stops at the right edge when no point is in the box, and this turns that into a
  // failure.
  ASSERT_LT(x, r.Right);
  Rest();
  robot.Click(grid->Handle(), x + 1, y);
  for (int row = 1; row < grid->RowCount(); ++row) {
    // Starts as false, so a row whose box was not found or not checked fails.
    bool state = false;
    grid->GetCheckBoxState(2, row, state);
    EXPECT_TRUE(state) << row;
  }
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 4);
}

TEST_F(GridClickTest, FixedDropDownButtonAsksForItsMenuAndDoesNotSort) {
  grid->HoverFixedCells = hfAll;
  grid->ControlLook()->FixedDropDownButton = true;
  grid->SortSettings()->Show = true;
  std::vector<TPoint> asked;
  bool keep = false;
  // The handler answers with the value of keep at the moment of the call, so the test switches the
  // behaviour between clicks: false leaves the drop-down closed afterwards, true leaves it marked
  // open.
  grid->OnFixedDropDownClick = [&](TObject*, int c, int r, TPopupMenu*&, bool& k) {
    asked.push_back(TPoint{c, r});
    k = keep;
  };
  const TRect r = grid->CellRect(2, 0);
  Rest();
  robot.Click(grid->Handle(), r.Right - 6, (r.Top + r.Bottom) / 2);
  EXPECT_EQ(asked, (std::vector<TPoint>{{2, 0}}));
  EXPECT_FALSE(grid->FixedDropDownOpen);
  // Sorting by header click is switched on, so a column still at -1 shows that the drop-down part
  // took the click for itself.
  EXPECT_EQ(grid->SortSettings()->Column, -1);
  keep = true;
  ClickCell(2, 0);  // the middle of the cell is not the drop-down part
  EXPECT_EQ(asked.size(), 1u);
  Rest();
  robot.Click(grid->Handle(), r.Right - 6, (r.Top + r.Bottom) / 2);
  EXPECT_TRUE(grid->FixedDropDownOpen);
}

TEST_F(GridClickTest, FormCheckAndRadioControlsChangeTheirValueInTheCellText) {
  grid->EnableHTML = true;
  // Makes room for the three controls of width 16 side by side on one line.
  grid->SetColWidths(2, 200);
  grid->SetRowHeights(2, 30);
  grid->SetCellEx(2, 2,
                  "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"FALSE\" WIDTH=\"16\">"
                  "<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"16\">"
                  "<CONTROL TYPE=\"RADIO\" ID=\"r2\" VALUE=\"FALSE\" WIDTH=\"16\">");
  std::vector<std::string> ids;
  grid->OnControlClick = [&](TObject*, int r, int c, const std::string& id, const std::string&, const std::string&) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 2);
    ids.push_back(id);
  };
  const TRect r = grid->CellRect(2, 2);
  // Each control's spot: found by the hit test the click uses.
  auto spot = [&](const std::string& id) {
    for (int x = r.Left; x < r.Right; ++x)
      for (int y = r.Top; y < r.Bottom; y += 2) {
        // Declared inside the loop so that every point starts with an empty id and none is carried
        // over from the point before.
        std::string a, plain, focused, title, cid, cval, ctype;
        int ex = 0, ey = 0, links = 0, hit = 0;
        TRect hot, ctl;
        HTMLDrawEx(grid->Canvas(), grid->Cells(2, 2), TRect{r.Left + 3, r.Top + 3, r.Right, r.Bottom}, nullptr, x, y, -1,
                   -1, 1, true, false, false, false, false, false, true, false, 1.0, clBlue, clNone, clNone, clGray, a,
                   plain, focused, title, ex, ey, links, hit, hot, ctl, cid, cval, ctype, nullptr, nullptr, nullptr);
        if (cid == id) return TPoint{x, y};
      }
    // No control was hit. The checks on the X coordinates below catch this before anything is
    // clicked.
    return TPoint{-1, -1};
  };
  const TPoint c = spot("c"), r2 = spot("r2");
  ASSERT_GE(c.X, 0);
  ASSERT_GE(r2.X, 0);
  // Reads the value back from the cell's mark-up, since that is where the state of a control is
  // kept.
  auto value = [&](const std::string& id) {
    std::string v;
    GetControlValue(grid->Cells(2, 2), id, v);
    return v;
  };
  Rest();
  robot.Click(grid->Handle(), c.X, c.Y);
  EXPECT_EQ(value("c"), "FALSE");  // without goEditing nothing changes
  EXPECT_TRUE(ids.empty());
  grid->SetOptions(grid->Options() + goEditing);
  Rest();
  robot.Click(grid->Handle(), c.X, c.Y);
  EXPECT_EQ(value("c"), "TRUE");
  Rest();
  robot.Click(grid->Handle(), r2.X, r2.Y);
  // Choosing one radio control clears the other in the same cell, yet only the clicked one is
  // reported.
  EXPECT_EQ(value("r1"), "FALSE");
  EXPECT_EQ(value("r2"), "TRUE");
  EXPECT_EQ(ids, (std::vector<std::string>{"c", "r2"}));
}

TEST_F(GridClickTest, NodeButtonContractsAndExpandsWithTheBeforeEvents) {
  grid->SetRowCount(8);
  // The node covers 4 rows starting at row 1. Contracting it hides the 3 rows below its first, so
  // the count goes from 8 to 5 and back to 8.
  grid->AddNode(1, 4);
  grid->MouseActions()->PreciseNodeClick = false;
  bool allow = true;
  int expands = 0, contracts = 0;
  grid->OnBeforeContractNode = [&](TObject*, int, int, bool& a) { a = allow; };
  grid->OnContractNode = [&](TObject*, int, int) { ++contracts; };
  grid->OnExpandNode = [&](TObject*, int, int) { ++expands; };
  const int rows = grid->RowCount();
  ClickCell(0, 1);
  EXPECT_EQ(contracts, 1);
  EXPECT_TRUE(grid->GetNodeState(1));
  EXPECT_EQ(grid->RowCount(), rows - 3);
  ClickCell(0, 1);
  EXPECT_EQ(expands, 1);
  EXPECT_EQ(grid->RowCount(), rows);
  // From here the before event refuses, so the click must leave both the counter and the expanded
  // state untouched.
  allow = false;
  ClickCell(0, 1);
  EXPECT_EQ(contracts, 1);
  EXPECT_FALSE(grid->GetNodeState(1));
}

TEST_F(GridClickTest, FixedColumnSizingSetsTheWidthAtTheUpAndTheHandlerMayChangeIt) {
  int ended = -1;
  grid->OnEndColumnSize = [&](TObject*, int c) { ended = c; };
  // Caps the width at 60. Column 0 starts at the left edge, so releasing at 50 gives 50, while
  // releasing at 90 asks for 90 and gets 60.
  grid->OnUpdateColumnSize = [&](TObject*, int, int& w) { w = w > 60 ? 60 : w; };
  const int y = Mid(0, 2).Y;
  grid->MouseActions()->SizeFixedCol = true;
  struct Case { int upX, width; } cases[] = {{50, 50}, {90, 60}};
  for (const Case& c : cases) {
    Rest();
    // The mouse move marks the border of column 0 as its sizing zone.
    robot.MoveTo(grid->Handle(), grid->ColWidths(0), y);
    EXPECT_EQ(grid->FixedColSizingZone, 0);
    robot.MouseDown(grid->Handle(), grid->ColWidths(0), y);
    EXPECT_TRUE(grid->FixedColSizing);
    robot.MouseUp(grid->Handle(), c.upX, y);
    EXPECT_FALSE(grid->FixedColSizing);
    EXPECT_EQ(grid->ColWidths(0), c.width) << c.upX;
    EXPECT_EQ(ended, 0);
  }
}

TEST_F(GridClickTest, RightClickSelectsWithSelectOnRightClickAndNamesTheCell) {
  std::vector<TPoint> right;
  grid->OnRightClickCell = [&](TObject*, int r, int c) { right.push_back(TPoint{c, r}); };
  ClickCell(2, 4, rsNone, TInputButton::Right);
  // With the option off, the right click is reported but the current row stays where it was.
  EXPECT_EQ(grid->Row(), 1);
  grid->MouseActions()->SelectOnRightClick = true;
  ClickCell(2, 4, rsNone, TInputButton::Right);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(right, (std::vector<TPoint>{{2, 4}, {2, 4}}));
}

TEST_F(GridClickTest, RightClickOnOneOfSeveralDisjunctRowsKeepsThemForThePopupMenu) {
  grid->MouseActions()->SelectOnRightClick = true;
  grid->MouseActions()->SetDisjunctRowSelect(true);
  // The form is the menu's owner and frees it, so the test does not.
  auto* menu = new TPopupMenu(form);
  grid->SetPopupMenu(menu);
  grid->SetRowSelect(2, true);
  grid->SetRowSelect(4, true);
  ClickCell(2, 4, rsNone, TInputButton::Right);
  EXPECT_TRUE(grid->GetRowSelect(2));
  EXPECT_TRUE(grid->GetRowSelect(4));
  ClickCell(2, 3, rsNone, TInputButton::Right);  // an unselected row becomes the only one
  EXPECT_FALSE(grid->GetRowSelect(2));
  EXPECT_TRUE(grid->GetRowSelect(3));
  // A count of one shows that row 4 was dropped along with row 2.
  EXPECT_EQ(grid->GetRowSelectCount(), 1);
}

TEST_F(GridClickTest, FixedCellEditorOpensByTheConfiguredClickAwayFromSizingBorders) {
  TGridTransEdit* ed = FixedEditor();
  ASSERT_NE(ed, nullptr);
  grid->SetOptions(grid->Options() + goColSizing);
  grid->MouseActions()->FixedRowsEdit = fceLeftClick;
  const TRect r = grid->CellRect(2, 0);
  Rest();
  // Column sizing is on, so a point 2 pixels from the right edge belongs to the border and must
  // not open the editor.
  robot.Click(grid->Handle(), r.Right - 2, (r.Top + r.Bottom) / 2);  // the sizing border
  EXPECT_FALSE(ed->Visible());
  ClickCell(2, 0);
  ASSERT_TRUE(ed->Visible());
  EXPECT_EQ(ed->Text(), "2:0");
  EXPECT_EQ(ed->Col, 2);
  EXPECT_EQ(ed->Row, 0);
  ed->SetText("Name");
  // Ending the edit is what writes the text into the header cell, so the cell is checked after it.
  ASSERT_TRUE(ed->StopEdit());
  EXPECT_EQ(grid->Cells(2, 0), "Name");
  grid->MouseActions()->FixedRowsEdit = fceRightClick;
  ClickCell(1, 0);
  EXPECT_FALSE(ed->Visible());
  ClickCell(1, 0, rsNone, TInputButton::Right);
  EXPECT_TRUE(ed->Visible());
  EXPECT_EQ(ed->Col, 1);
}

TEST_F(GridClickTest, FixedCellEditorHonoursReadOnlyAndTheCanEditEvent) {
  TGridTransEdit* ed = FixedEditor();
  ASSERT_NE(ed, nullptr);
  grid->MouseActions()->FixedRowsEdit = fceRightClick;
  // Read-only is tested before the event handler is attached, so the refusal for column 1 can come
  // from nothing else.
  grid->SetReadOnly(1, 0, true);
  ClickCell(1, 0, rsNone, TInputButton::Right);
  EXPECT_FALSE(ed->Visible());
  // Refuses column 2 alone; the click on column 3 shows that the same handler lets other header
  // cells be edited.
  grid->OnCanEditCell = [](TObject*, int, int c, bool& can) { can = c != 2; };
  ClickCell(2, 0, rsNone, TInputButton::Right);
  EXPECT_FALSE(ed->Visible());
  ClickCell(3, 0, rsNone, TInputButton::Right);
  EXPECT_TRUE(ed->Visible());
}

TEST_F(GridClickTest, CtrlClicksCollectDisjunctCellsAndAPlainClickStartsOver) {
  grid->MouseActions()->SetDisjunctCellSelect(true);
  // The plain click counts as the first collected cell, so two Ctrl+clicks bring the total to
  // three.
  ClickCell(1, 1);
  ClickCell(3, 2, rsCtrl);
  ClickCell(2, 4, rsCtrl);
  EXPECT_EQ(grid->DisjunctCells().size(), 3u);
  ClickCell(3, 2, rsCtrl);  // a second Ctrl+click takes it out
  EXPECT_EQ(grid->DisjunctCells().size(), 2u);
  ClickCell(2, 2);
  ASSERT_EQ(grid->DisjunctCells().size(), 1u);
  EXPECT_EQ(grid->DisjunctCells()[0], (TGridCoord{2, 2}));
}

TEST_F(GridClickTest, ColumnMoveWithEnhRowColMoveKeepsTheWidthWithTheColumn) {
  grid->EnhRowColMove = true;
  grid->SetColWidths(1, 100);
  grid->SetColWidths(3, 40);
  // Column 1 goes to place 3 and the columns between shift left: its width of 100 arrives at 3,
  // and the 40 of the old column 3 is now at 2. Its text moves along.
  grid->MoveColumn(1, 3);
  EXPECT_EQ(grid->ColWidths(3), 100);
  EXPECT_EQ(grid->ColWidths(2), 40);
  EXPECT_EQ(grid->Cells(3, 2), "1:2");
}

TEST_F(GridClickTest, RowDraggedOntoTheFloatingFooterStaysWhereItWas) {
  grid->SetOptions(grid->Options() + goRowMoving);
  grid->FloatingFooter()->SetVisible(true);
  int moved = 0;
  grid->OnRowMoved = [&](TObject*, int, int) { ++moved; };
  // Row 5 is the last of the six rows and serves as the footer. Both points are taken after the
  // footer is shown, so they match the layout the drag meets.
  const TPoint from = Mid(0, 2), to = Mid(0, 5);
  robot.Drag(grid->Handle(), POINT{from.X, from.Y}, POINT{to.X, to.Y});
  EXPECT_EQ(moved, 0);
  EXPECT_EQ(grid->Cells(1, 2), "1:2");
  EXPECT_EQ(grid->Cells(1, 5), "1:5");
  // A move to another row still works.
  const TPoint to2 = Mid(0, 4);
  // Separates this drag's press from the one before. The starting point can be used again because
  // the refused move left the rows in place.
  Rest();
  robot.Drag(grid->Handle(), POINT{from.X, from.Y}, POINT{to2.X, to2.Y});
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(grid->Cells(1, 4), "1:2");
}

}  // namespace
