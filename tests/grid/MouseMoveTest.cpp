// The mouse moving over the grid by the robot: the fixed sizing zones, anchors entered and
// left, the pan cursor on screen; the form controls of mark-up cells; what a scroll ends;
// the grid following its form; the drag image; the search footer layout and the version.
#include <cstdlib>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "foundation/Deahtml.h"
#include "grid/HTMLHintWindow.h"
#include "grid/VezIdidSearchFooter.h"
#include "platform/win/WinUser.h"

namespace {

class MouseMoveTest : public GridTest {
protected:
  MouseMoveTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    FillCoordinates();
    grid->HandleNeeded();
    grid->Repaint();
  }
  void MoveTo(int X, int Y) { robot.MoveTo(grid->Handle(), X, Y); }
  void Pump() { scope.Backend().Pump(); }
  TRobot robot;
};

TEST_F(MouseMoveTest, FixedColumnBorderIsASizingZoneWithinTwoPixels) {
  grid->MouseActions()->SizeFixedCol = true;
  grid->MouseActions()->SizeFixedRow = true;
  grid->SetColWidths(0, 64);
  grid->SetRowHeights(0, 22);
  const int border = grid->CellRect(0, 2).Right;  // the right border of fixed column 0
  ASSERT_EQ(border, 64);
  const int y = grid->CellRect(1, 2).Top + 5;
  struct Case { int dx; int zone; } cases[] = {{0, 0}, {-2, 0}, {2, 0}, {-3, -1}, {3, -1}};
  for (const Case& c : cases) {
    MoveTo(border + c.dx, y);
    EXPECT_EQ(grid->FixedColSizingZone, c.zone) << c.dx;
    EXPECT_EQ(grid->MouseCursor(), c.zone >= 0 ? crHSplit : crDefault) << c.dx;
  }
  // The same for the bottom border of the fixed row, and nothing without the setting.
  const int bottom = grid->CellRect(2, 0).Bottom;
  MoveTo(200, bottom + 2);
  EXPECT_EQ(grid->FixedRowSizingZone, 0);
  MoveTo(200, bottom + 3);
  EXPECT_EQ(grid->FixedRowSizingZone, -1);
  grid->MouseActions()->SizeFixedCol = false;
  MoveTo(border, y);
  EXPECT_EQ(grid->FixedColSizingZone, -1);
  // Leaving the grid clears the zones.
  grid->MouseActions()->SizeFixedCol = true;
  MoveTo(border, y);
  ASSERT_EQ(grid->FixedColSizingZone, 0);
  grid->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(grid->FixedColSizingZone, -1);
  EXPECT_EQ(grid->MouseZone, 0);
}

TEST_F(MouseMoveTest, LeavingAnAnchorRaisesExitOnceAndEnteringAgainRaisesEnterAgain) {
  grid->SetColWidths(1, 200);
  grid->SetCells(1, 2, "<A href=\"one\">link</A>");
  std::vector<std::string> log;
  grid->OnAnchorEnter = [&](TObject*, int r, int c, const std::string& a) {
    log.push_back("enter " + a + " " + std::to_string(c) + ":" + std::to_string(r));
  };
  grid->OnAnchorExit = [&](TObject*, int, int, const std::string& a) { log.push_back("exit " + a); };
  const TRect r = grid->CellRect(1, 2);
  MoveTo(r.Left + 6, r.Top + 8);
  EXPECT_EQ(grid->HoveredAnchor(), "one");
  EXPECT_EQ(grid->MouseCursor(), crHandPoint);
  MoveTo(r.Left + 9, r.Top + 9);  // still on it
  MoveTo(r.Right - 10, r.Top + 8);  // right of the text
  EXPECT_EQ(grid->MouseCursor(), crDefault);
  MoveTo(r.Right - 20, r.Top + 8);
  MoveTo(r.Left + 6, r.Top + 8);
  EXPECT_EQ(log, (std::vector<std::string>{"enter one 1:2", "exit one", "enter one 1:2"}));
}

TEST_F(MouseMoveTest, PanCursorOnScreenFollowsTheDirectionAndComesBackAfterwards) {
  grid->SetRowCount(30);
  grid->SetColCount(30);
  grid->IntelliPan = ipBoth;
  grid->SetRow(10);
  grid->SetCol(10);
  grid->SetFocus();
  MoveTo(200, 150);
  const HCURSOR before = GetCursor();
  robot.MouseDown(grid->Handle(), 200, 150, TInputButton::Middle);
  ASSERT_TRUE(grid->Panning());
  auto cursor = [](int id) { return LoadCursor(HInstance(), MAKEINTRESOURCE(id)); };
  for (int id = 8000; id <= 8008; ++id) EXPECT_NE(cursor(id), nullptr) << id;
  EXPECT_EQ(GetCursor(), cursor(8000));
  struct Case { int dx, dy, id, col, row; } cases[] = {
      {4, -4, 8000, 10, 10},    // inside the dead zone: nothing moves
      {20, -20, 8005, 11, 9},   // up and right
      {-20, 20, 8008, 10, 10},  // down and left
  };
  for (const Case& c : cases) {
    MoveTo(200 + c.dx, 150 + c.dy);
    grid->Perform(WM_TIMER, 999, 0);
    EXPECT_EQ(GetCursor(), cursor(c.id)) << c.id;
    EXPECT_EQ(grid->Col(), c.col) << c.id;
    EXPECT_EQ(grid->Row(), c.row) << c.id;
  }
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"))
    SaveWindowPng(grid->Handle(), std::string(dir) + "/pan_marker.png");
  robot.MouseDown(grid->Handle(), 180, 170, TInputButton::Right);
  robot.MouseUp(grid->Handle(), 180, 170, TInputButton::Right);
  EXPECT_FALSE(grid->Panning());
  EXPECT_EQ(GetCursor(), before);
}

TEST_F(MouseMoveTest, PasswordControlShowsStarsAndWritesWhatWasTyped) {
  grid->SetColWidths(1, 200);
  grid->SetCells(1, 1, "<CONTROL TYPE=\"PASSWORD\" ID=\"pw\" VALUE=\"\" WIDTH=\"80\">");
  std::string done;
  grid->OnControlEditDone = [&](TObject*, int r, int c, const std::string& id, const std::string& t,
                                const std::string& v) { done = id + " " + t + " " + v + " " + std::to_string(c) + ":" + std::to_string(r); };
  const TRect cr = grid->CellRect(1, 1);
  grid->ControlEnter(grid->Cells(1, 1), "PASSWORD", "", "pw", TRect{cr.Left + 3, cr.Top, cr.Left + 83, cr.Bottom}, 1, 1, 1);
  TControlEdit* e = grid->ControlEdit();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(e->PasswordChar(), U'*');
  EXPECT_EQ(e->Left(), cr.Left + 4);
  EXPECT_EQ(e->Width(), 76);
  EXPECT_EQ(e->Height(), 14);
  robot.Type("s3cret");
  EXPECT_EQ(e->Text(), "s3cret");
  grid->ControlExit(e);
  EXPECT_FALSE(e->Visible());
  EXPECT_FALSE(grid->ControlActive());
  EXPECT_EQ(done, "pw PASSWORD s3cret 1:1");
  std::string value;
  ASSERT_TRUE(GetControlValue(grid->Cells(1, 1), "pw", value));
  EXPECT_EQ(value, "s3cret");
  // A second exit writes nothing.
  done.clear();
  grid->ControlExit(e);
  EXPECT_EQ(done, "");
  // An edit control has no password character; an unknown type opens nothing.
  grid->ControlEnter(grid->Cells(1, 1), "EDIT", "x", "pw", cr, 1, 1, 1);
  EXPECT_EQ(e->PasswordChar(), 0);
  grid->ControlExit(e);
  grid->ControlEnter(grid->Cells(1, 1), "SLIDER", "x", "pw", cr, 1, 1, 1);
  EXPECT_FALSE(grid->ControlActive());
}

TEST_F(MouseMoveTest, ComboControlTakesTheListAndItsHeightAndASecondControlWritesTheFirstBack) {
  grid->SetColWidths(1, 200);
  grid->SetCells(1, 1, "<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"old\" WIDTH=\"80\">");
  grid->SetCells(1, 2, "<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"free\" WIDTH=\"80\">");
  int selected = -2;
  grid->OnControlComboList = [](TObject*, int, int, const std::string&, const std::string&, const std::string&,
                                TStrings* Values, bool& Edit, int& DropCount) {
    Values->Add("one");
    Values->Add("two");
    Edit = false;
    DropCount = 3;
  };
  grid->OnControlComboSelect = [&](TObject*, int, int, int i, const std::string&, const std::string& v) {
    selected = v == "two" ? i : -1;
  };
  const TRect r1 = grid->CellRect(1, 1), r2 = grid->CellRect(1, 2);
  grid->ControlEnter(grid->Cells(1, 1), "EDIT", "old", "a", r1, 1, 1, 1);
  grid->ControlEdit()->SetText("new");
  grid->ControlEnter(grid->Cells(1, 2), "COMBO", "free", "k", r2, 2, 1, 1);
  std::string value;
  ASSERT_TRUE(GetControlValue(grid->Cells(1, 1), "a", value));
  EXPECT_EQ(value, "new");  // the first control's value was written back
  TControlCombo* c = grid->ControlCombo();
  EXPECT_EQ(grid->ControlType(), "COMBO");
  EXPECT_EQ(c->Style(), csDropDownList);
  EXPECT_EQ(c->ItemIndex(), -1);  // the value is not among the items
  EXPECT_EQ(c->DropDownCount(), 3);
  EXPECT_TRUE(c->DroppedDown());
  c->SetItemIndex(1);
  grid->ControlComboSelect(c);
  EXPECT_EQ(selected, 1);
  grid->ControlExit(c);
  ASSERT_TRUE(GetControlValue(grid->Cells(1, 2), "k", value));
  EXPECT_EQ(value, "two");
}

// Dragging a fixed column's border from within 2 pixels of it (the border of column 0,
// width 64, lies at 64) sizes the column to where the button goes up: 90, with one
// OnEndColumnSize. A drag from 3 pixels away sizes nothing; the press that follows it at
// once lands beside it and reaches the grid as a double click, which sizes all the same. In
// the fixed row and below it.
TEST_F(MouseMoveTest, DragWithinTwoPixelsOfAFixedColumnBorderSizesIt) {
  grid->MouseActions()->SizeFixedCol = true;
  grid->SetOptions(grid->Options() + goColSizing);
  std::vector<int> ended;
  grid->OnEndColumnSize = [&](TObject*, int c) { ended.push_back(c); };
  struct Case { int from, row, width; } cases[] = {{61, 0, 64}, {62, 0, 90}, {66, 0, 90}, {67, 0, 64},
                                                   {61, 2, 64}, {62, 2, 90}, {66, 2, 90}, {67, 2, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " in row " + std::to_string(c.row));
    grid->SetColWidths(0, 64);
    ended.clear();
    const int y = grid->CellRect(0, c.row).Top + 8;
    robot.Drag(grid->Handle(), POINT{c.from, y}, POINT{90, y}, 4);
    Pump();
    EXPECT_EQ(grid->ColWidths(0), c.width);
    EXPECT_EQ(ended, c.width == 90 ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_FALSE(grid->FixedColSizing);
  }
}

TEST_F(MouseMoveTest, ScrollingEndsANumericEditorWithItsValueButKeepsThePlainOne) {
  grid->SetRowCount(40);
  grid->SetOptions(grid->Options() + goEditing);
  struct Case { TEditorType kind; bool staysOpen; } cases[] = {{edNumeric, false}, {edNormal, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.kind));
    grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& e) { e = k.kind; };
    grid->SetTopRow(1);
    grid->SetRow(4);
    grid->SetCol(1);
    grid->SetFocus();
    robot.Type("42");
    ASSERT_TRUE(grid->EditActive());
    ASSERT_EQ(grid->GetInplaceEditor()->Text(), "42");
    grid->SetTopRow(2);  // the cell stays in view
    EXPECT_EQ(grid->EditActive(), k.staysOpen);
    EXPECT_EQ(grid->GetInplaceEditor()->Visible(), k.staysOpen);
    if (!k.staysOpen) { EXPECT_EQ(grid->Cells(1, 4), "42"); }
    grid->HideInplaceEdit();
  }
}

// The scrolls a user makes with an editor open on (1, 4): a wheel notch over the grid
// (scrolling 3 rows, once, also when the open editor hears it first) and the scroll bar's
// down arrow (1 row), which keep the cell in view, and a page down on its track. Every
// editor but the plain one ends and writes "42"; the plain one stays open.
TEST_F(MouseMoveTest, ScrollingByWheelAndScrollBarEndsTheFilteredAndControlEditors) {
  grid->SetRowCount(40);
  grid->SetOptions(grid->Options() + goEditing);
  grid->MouseActions()->SetWheelAction(waScroll);
  RECT cr;
  GetClientRect(grid->Handle(), &cr);
  enum Way { wheel, arrow, page };
  struct Case { TEditorType kind; Way way; bool staysOpen; } cases[] = {
      {edNumeric, wheel, false},    {edNumeric, arrow, false},  {edNumeric, page, false},
      {edFloat, wheel, false},      {edFloat, arrow, false},    {edPositiveNumeric, arrow, false},
      {edSpinEdit, wheel, false},   {edSpinEdit, arrow, false}, {edComboEdit, arrow, false},
      {edNormal, wheel, true},      {edNormal, arrow, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.kind) + " way " + std::to_string(k.way));
    grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& e) { e = k.kind; };
    grid->SetCells(1, 4, "1:4");
    grid->SetTopRow(1);
    grid->SetRow(4);
    grid->SetCol(1);
    grid->SetFocus();
    robot.Type("42");
    Pump();
    ASSERT_TRUE(grid->EditActive());
    const TRect c = grid->CellRect(2, 6);
    if (k.way == wheel) robot.Wheel(grid->Handle(), c.Left + 5, c.Top + 5, -1);
    else robot.Click(grid->Handle(), cr.right + 8, k.way == arrow ? cr.bottom - 8 : cr.bottom - 40);
    Pump();
    if (k.way == page) EXPECT_GT(grid->TopRow(), 4);
    else EXPECT_EQ(grid->TopRow(), k.way == wheel ? 4 : 2);
    EXPECT_EQ(grid->EditActive(), k.staysOpen);
    if (!k.staysOpen) { EXPECT_EQ(grid->Cells(1, 4), "42"); }
    grid->HideInplaceEdit();
  }
}

// A key typed on a plain cell scrolled out of view (two fixed columns, the view scrolled
// right) brings the cell back into view and edits it; the numeric cell clicked next opens a
// numeric editor, which takes digits only and which a scroll ends with its value written.
TEST_F(MouseMoveTest, ScrollingEndsTheNumericEditorOpenedAfterAnEditOfACellOutOfView) {
  grid->SetRowCount(40);
  grid->SetColCount(20);
  FillCoordinates();
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetFixedCols(2);
  grid->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) { e = c == 3 ? edNormal : edNumeric; };
  grid->SetRow(4);
  grid->SetCol(3);
  grid->SetFocus();
  grid->SetLeftCol(6);
  Pump();
  robot.Type("2");
  Pump();
  TInplaceEdit* e = grid->GetInplaceEditor();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->Visible());
  EXPECT_EQ(grid->LeftCol(), 3);
  EXPECT_EQ(e->Text(), "2");
  const TRect c = grid->CellRect(7, 4);
  ASSERT_GT(c.Right, c.Left);
  robot.Click(grid->Handle(), c.Left + 5, c.Top + 5);
  Pump();
  EXPECT_EQ(grid->Cells(3, 4), "2");
  robot.PressKey(VK_F2);
  robot.PressKey(VK_END);
  robot.Type("4a2");
  Pump();
  ASSERT_TRUE(grid->EditActive());
  EXPECT_EQ(grid->ActiveEditorType(), edNumeric);
  EXPECT_EQ(e->Text(), "7:442");
  SendMessage(grid->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
  Pump();
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_FALSE(e->Visible());
  EXPECT_EQ(grid->Cells(7, 4), "7:442");
}

// A plain text edit stays open while its cell is scrolled out of view by the wheel: the
// editor is hidden with the cell, shows again over it when scrolled back, still holding the
// typed text, and Enter writes that text.
TEST_F(MouseMoveTest, PlainEditStaysOpenWhileItsCellIsScrolledOutOfViewAndBack) {
  grid->SetRowCount(40);
  grid->SetOptions(grid->Options() + goEditing);
  grid->MouseActions()->SetWheelAction(waScroll);
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& e) { e = edNormal; };
  std::vector<int> done;
  grid->OnEditingDone = [&](TObject*) { done.push_back(grid->Row()); };
  grid->SetRow(2);
  grid->SetCol(1);
  grid->SetFocus();
  robot.Type("42");
  Pump();
  TInplaceEdit* e = grid->GetInplaceEditor();
  ASSERT_TRUE(grid->EditActive());
  const TRect c = grid->CellRect(2, 4);
  for (int i = 0; i < 2; ++i) robot.Wheel(grid->Handle(), c.Left + 5, c.Top + 5, -1);  // row 2 leaves the view
  Pump();
  ASSERT_EQ(grid->TopRow(), 7);
  EXPECT_TRUE(grid->EditActive());
  EXPECT_FALSE(e->Visible());
  EXPECT_TRUE(done.empty());
  for (int i = 0; i < 2; ++i) robot.Wheel(grid->Handle(), c.Left + 5, c.Top + 5, 1);
  Pump();
  ASSERT_EQ(grid->TopRow(), 1);
  EXPECT_TRUE(grid->EditActive());
  EXPECT_TRUE(e->Visible());
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->Left(), grid->CellRect(1, 2).Left);
  EXPECT_EQ(e->Text(), "42");
  robot.Type("7");
  robot.PressKey(VK_RETURN);
  Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 2), "427");
  EXPECT_EQ(done, std::vector<int>{2});
}

// With the plain editor of (1, 2) scrolled out of view, the grid holds the focus: Down ends
// the edit with "42" written and moves on; a typed key brings the cell back into view and
// goes to its editor; a click on a cell, the focus going to another control and a row set
// in code end the edit with "42" written, reported once, and leave no edit open.
TEST_F(MouseMoveTest, KeysAndClicksWhileAPlainEditIsScrolledOutOfViewKeepNoHiddenEdit) {
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(450, 10, 80, 20);
  grid->SetRowCount(40);
  grid->SetOptions(grid->Options() + goEditing);
  grid->MouseActions()->SetWheelAction(waScroll);
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& e) { e = edNormal; };
  int done = 0;
  grid->OnEditingDone = [&](TObject*) { ++done; };
  enum Way { down, typed, click, leave, code };
  struct Case { Way way; bool open; int row; const char* cell; } cases[] = {
      {down, false, 3, "42"}, {typed, true, 2, "42x"}, {click, false, 10, "42"},
      {leave, false, 2, "42"}, {code, false, 12, "42"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.way);
    grid->SetTopRow(1);
    grid->SetRow(2);
    grid->SetCol(1);
    grid->SetCells(1, 2, "1:2");
    grid->SetFocus();
    robot.Type("42");
    Pump();
    done = 0;
    const TRect c = grid->CellRect(2, 4);
    for (int i = 0; i < 2; ++i) robot.Wheel(grid->Handle(), c.Left + 5, c.Top + 5, -1);
    Pump();
    ASSERT_EQ(grid->TopRow(), 7);
    if (k.way == down) robot.PressKey(VK_DOWN);
    else if (k.way == typed) robot.Type("x");
    else if (k.way == click) robot.Click(grid->Handle(), c.Left + 5, c.Top + 5);
    else if (k.way == leave) robot.Click(other->Handle(), 5, 5);
    else grid->SetRow(12);
    Pump();
    TInplaceEdit* e = grid->GetInplaceEditor();
    EXPECT_EQ(grid->EditActive(), k.open);
    EXPECT_EQ(e->Visible(), k.open);
    EXPECT_EQ(done, k.open ? 0 : 1);
    EXPECT_EQ(grid->Row(), k.row);
    if (k.open) { EXPECT_LE(grid->TopRow(), k.row); }
    if (k.open) { EXPECT_EQ(e->Text(), k.cell); }
    EXPECT_EQ(grid->Cells(1, 2), k.cell);
    grid->HideInplaceEdit();
  }
}

TEST_F(MouseMoveTest, CellControlFollowsItsCellLessOnePixelAndHidesWithIt) {
  grid->SetRowCount(40);
  auto* b = new TPanel(form);
  grid->SetCellControls(2, 3, b);
  grid->CellControlsUpdate();
  TRect r = grid->CellRect(2, 3);
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->Left(), r.Left);
  EXPECT_EQ(b->Top(), r.Top);
  EXPECT_EQ(b->Width(), r.Right - r.Left - 1);
  EXPECT_EQ(b->Height(), r.Bottom - r.Top - 1);
  grid->SetTopRow(2);  // the scroll moves it along
  r = grid->CellRect(2, 3);
  EXPECT_EQ(b->Top(), r.Top);
  grid->SetTopRow(10);  // scrolled out
  EXPECT_FALSE(b->Visible());
  grid->SetTopRow(1);
  EXPECT_TRUE(b->Visible());
}

TEST_F(MouseMoveTest, GridFollowsItsFormAndIgnoresAShrinkToNothing) {
  grid->SizeWithForm = true;
  form->SetBounds(50, 50, 600, 400);
  const int w = grid->Width(), h = grid->Height();
  form->SetBounds(50, 50, 610, 410);
  EXPECT_EQ(grid->Width(), w + 10);
  EXPECT_EQ(grid->Height(), h + 10);
  form->SetBounds(50, 50, 610 - (w + 20), 410);
  EXPECT_EQ(grid->Width(), w + 10);
}

TEST_F(MouseMoveTest, ProportionalColumnsFollowTheGridWidth) {
  grid->SetBorderStyle(bsNone);
  for (int c = 0; c < 4; ++c) grid->SetColWidths(c, 30 + 5 * c);
  grid->InitOrigColSizes();
  grid->ColumnSize()->SynchWithGrid = true;
  grid->SetBounds(10, 10, 840, 300);  // twice as wide
  for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->ColWidths(c), 2 * (30 + 5 * c)) << c;
}

TEST_F(MouseMoveTest, StretchedLastColumnFillsTheWidthAndTheResizeIsReported) {
  for (int c = 0; c < 4; ++c) grid->SetColWidths(c, 40);
  grid->ColumnSize()->SetStretch(true);
  grid->ColumnSize()->StretchColumn = -1;
  int resized = 0;
  grid->OnResize = [&](TObject*) { ++resized; };
  grid->SetBounds(10, 10, 500, 300);
  int sum = 0;
  for (int c = 0; c < 4; ++c) sum += grid->ColWidths(c) + 1;
  EXPECT_GT(grid->ColWidths(3), 40);
  EXPECT_LE(sum, grid->Width());
  EXPECT_GE(sum, grid->Width() - 4);
  EXPECT_GE(resized, 1);
}

TEST_F(MouseMoveTest, DragImageIsAStayOnTopFormAtAlpha192) {
  TForm* f = grid->SelectionToForm(TGridRect{1, 1, 2, 2});
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->AlphaBlend());
  EXPECT_EQ(f->AlphaBlendValue(), 192);
  EXPECT_EQ(f->Owner(), grid);
  const TRect a = grid->CellRect(1, 1), b = grid->CellRect(2, 2);
  EXPECT_EQ(f->Width(), b.Right - a.Left + 1);
  EXPECT_EQ(f->Height(), b.Bottom - a.Top + 1);
  EXPECT_FALSE(f->Visible());
  delete f;
}

TEST_F(MouseMoveTest, HintShowsTheStrippedCellTextBelowNothingElse) {
  grid->HintShowCells = true;
  grid->HintColor = clYellow;
  grid->SetCells(1, 2, "<b>bold</b> text");
  THintInfo info;
  const TRect r = grid->CellRect(1, 2);
  info.CursorPos = TPoint{r.Left + 5, r.Top + 5};
  info.HintStr = "control hint";
  EXPECT_EQ(grid->Perform(CM_HINTSHOW, 0, LPARAM(&info)), 0);
  EXPECT_EQ(info.HintStr, "bold text");
  EXPECT_EQ(info.HintColor, clYellow);
  EXPECT_EQ(info.HintPos, grid->ClientToScreen(TPoint{r.Left, r.Top}));
  EXPECT_EQ(grid->HintCell, (TPoint{1, 2}));
  // Another cell under the mouse cancels it.
  MoveTo(grid->CellRect(2, 3).Left + 5, grid->CellRect(2, 3).Top + 5);
  EXPECT_EQ(grid->HintCell, (TPoint{-1, -1}));
}

TEST_F(MouseMoveTest, EditLinkControlWantsTabAndArrowsOnlyWithTabs) {
  int passed = 0;
  grid->LinkPrevWndProc = [&](TMessage& M) {
    ++passed;
    M.Result = DLGC_WANTCHARS;
  };
  grid->SetOptions(grid->Options() + goTabs);
  TMessage m{};
  m.Msg = WM_GETDLGCODE;
  grid->SubclassProc(m);
  EXPECT_EQ(passed, 0);
  EXPECT_EQ(m.Result, LRESULT(DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS));
  grid->SetOptions(grid->Options() - goTabs);
  m.Result = 0;
  grid->SubclassProc(m);
  EXPECT_EQ(passed, 1);
  EXPECT_EQ(m.Result, LRESULT(DLGC_WANTCHARS));
}

TEST_F(MouseMoveTest, HighlightButtonMovesTheMatchCaseBoxAndVersionHasItsDate) {
  grid->SearchFooter()->SetVisible(true);
  TSearchPanel* p = grid->SearchPanel();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->MatchCaseBox()->Left(), 425);
  grid->SearchFooter()->SetShowHighLight(false);
  EXPECT_EQ(p->MatchCaseBox()->Left(), 330);
  grid->SearchFooter()->SetShowHighLight(true);
  EXPECT_EQ(p->MatchCaseBox()->Left(), 425);
  EXPECT_EQ(grid->GetVersionString(), "5.0.2.0 Nov, 2009");
  EXPECT_EQ(grid->GetVersion(), "5.0.2.0");
}

TEST_F(MouseMoveTest, OwnColumnMoveShowsTheHeaderAndArrowsAndTheRefusalCursor) {
  grid->SetOptions(grid->Options() + goColMoving);
  grid->EnhRowColMove = true;
  grid->DragDropSettings()->ShowCells = false;  // the move button rather than the drag image
  std::vector<int> targets;
  bool allow = true;
  grid->OnColumnMoving = [&](TObject*, int c, bool& a) {
    targets.push_back(c);
    a = allow;
  };
  const TRect from = grid->CellRect(1, 0), to = grid->CellRect(3, 0);
  const int y = (from.Top + from.Bottom) / 2;
  robot.MoveTo(grid->Handle(), from.Left + 10, y);
  robot.MouseDown(grid->Handle(), from.Left + 10, y);
  MoveTo(from.Left + 30, y);
  MoveTo(to.Left + 10, y);
  ASSERT_EQ(grid->GridState(), gsColMoving);
  ASSERT_FALSE(targets.empty());
  EXPECT_EQ(targets.back(), 3);
  TPopupButton* b = grid->PopupButton();
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(b->Caption(), "1:0");
  EXPECT_EQ(b->Width(), grid->ColWidths(1));
  EXPECT_EQ(b->Left(), grid->ClientToScreen(TPoint{to.Left, 0}).X);  // held 10 px in, as taken
  EXPECT_TRUE(grid->ArrowWindow(0)->Visible());
  EXPECT_EQ(grid->MouseCursor(), crDrag);
  allow = false;
  MoveTo(to.Left + 12, y);
  EXPECT_EQ(grid->MouseCursor(), crNoDrop);
  robot.MouseUp(grid->Handle(), to.Left + 12, y);
  EXPECT_FALSE(b->Visible());
  EXPECT_FALSE(grid->ArrowWindow(0)->Visible());
}

TEST_F(MouseMoveTest, DraggingOverRowHeadersSelectsWholeRowsFromTheAnchor) {
  grid->MouseActions()->RowSelect = true;
  int changes = 0;
  grid->OnSelectionChanged = [&](TObject*, int, int, int, int) { ++changes; };
  const int x = grid->CellRect(0, 2).Left + 5;
  MoveTo(x, grid->CellRect(0, 2).Top + 5);
  EXPECT_EQ(grid->MouseZone, 2);
  grid->SelectAnchor = 2;  // as a press on the header of row 2 leaves it
  MoveTo(x, grid->CellRect(0, 4).Top + 5);
  const TGridRect s = grid->Selection();
  EXPECT_EQ(s.Left, 1);
  EXPECT_EQ(s.Right, grid->ColCount() - 1);
  EXPECT_EQ(s.Top, 2);
  EXPECT_EQ(s.Bottom, 4);
  EXPECT_EQ(changes, 1);
  MoveTo(x, grid->CellRect(0, 1).Top + 5);  // above the anchor
  EXPECT_EQ(grid->Selection().Top, 1);
  EXPECT_EQ(grid->Selection().Bottom, 2);
}

TEST_F(MouseMoveTest, SizingAColumnReportsTheWidthItWouldGetAndShowsTheHint) {
  grid->SetOptions(grid->Options() + goColSizing);
  grid->HintShowSizing = true;
  std::vector<std::pair<int, int>> sizes;
  grid->OnColumnSizing = [&](TObject*, int c, int w) { sizes.emplace_back(c, w); };
  const TRect r = grid->CellRect(1, 0);
  const int y = (r.Top + r.Bottom) / 2;
  robot.MoveTo(grid->Handle(), r.Right, y);
  robot.MouseDown(grid->Handle(), r.Right, y);
  MoveTo(r.Right + 20, y);
  ASSERT_EQ(grid->GridState(), gsColSizing);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().first, 1);
  EXPECT_NEAR(sizes.back().second, r.Right - r.Left + 20, 1);
  THTMLHintWindow* hint = grid->HTMLHintWindow();
  EXPECT_TRUE(hint->Visible());
  EXPECT_EQ(hint->Caption(), "cw=<b>" + std::to_string(sizes.back().second) + "</b>");
  robot.MouseUp(grid->Handle(), r.Right + 20, y);
  EXPECT_FALSE(hint->Visible());
}

}  // namespace
