// The string grid's key-down handling driven through the robot: check boxes, radio
// groups, radio buttons and cell buttons worked with Space and Enter, row-select
// scrolling, the search footer guard, select-all, the disjunct selections following the
// keys, wide cells validated on their wide text, cells growing while typed, and every key
// on the main window's two grids.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// These tests press keys through a robot on a focused grid of 4 columns by 5 rows and check the
// resulting cells, position, events and update lock. The fixture fills the cells with "column:row"
// texts, which later checks rely on, such as "2:4" for column 2, row 4. A test first sets options
// and handlers, then moves with At and presses keys, because a handler only records what happens
// after it is attached. The last fixture-free case, for the main window, builds its own grids
// instead.
class KeysGridTest : public GridTest {
protected:
  KeysGridTest() {
    grid->SetColCount(4);
    grid->SetRowCount(5);
    FillCoordinates();
    grid->SetFocus();
    At(1, 1);
  }
  // The row is set before the column, and both go through the grid's setters, so the move takes
  // two steps rather than one jump.
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  // The pointer is tested first, so a grid that has no in-place editor yet simply counts as not
  // editing.
  bool Editing() { return grid->GetInplaceEditor() && grid->GetInplaceEditor()->Visible(); }
  TRobot robot;
};

// Space toggles when goEditing is on and the cell is not refused, or when CheckAlwaysActive is on.
// The last case shows the precedence: always active wins even though OnCanEditCell refuses the
// cell.
TEST_F(KeysGridTest, SpaceTogglesACheckBoxOnlyWhereItMayBeEdited) {
  struct Case {
    bool editing, alwaysActive, readOnly, toggles;
  } cases[] = {{true, false, false, true},  {false, false, false, false}, {false, true, false, true},
               {true, false, true, false},  {true, true, true, true}};
  for (const Case& k : cases) {
    grid->SetOptions(k.editing ? grid->Options() + goEditing : grid->Options() - goEditing);
    grid->ControlLook()->CheckAlwaysActive = k.alwaysActive;
    // The handler can only refuse. When readOnly is false it leaves the grid's own answer as it
    // came in.
    grid->OnCanEditCell = [&](TObject*, int, int, bool& can) {
      if (k.readOnly) can = false;
    };
    grid->SetCells(2, 2, "");
    // The box of the previous case is dropped here, so each case starts from a new, unchecked one.
    grid->ClearPropRect(2, 2, 2, 2);
    grid->AddCheckBox(2, 2, false, false);
    std::vector<int> clicks;
    // One number packs the cell and the new state: column 2, row 2, checked gives 2*100 + 2*10 + 1
    // = 221. A wrong cell, a wrong state or a second click would all fail the comparison.
    grid->OnCheckBoxClick = [&](TObject*, int c, int r, bool s) { clicks.push_back(c * 100 + r * 10 + s); };
    At(2, 2);
    robot.PressKey(VK_SPACE);
    // The three flags become digits in the failure text, so "010" is the case with only
    // alwaysActive set.
    std::string where = std::to_string(k.editing) + std::to_string(k.alwaysActive) + std::to_string(k.readOnly);
    EXPECT_EQ(grid->IsChecked(2, 2), k.toggles) << where;
    EXPECT_EQ(clicks, k.toggles ? std::vector<int>{221} : std::vector<int>{}) << where;
    // Space on a check box never starts an edit nor types into the cell.
    EXPECT_FALSE(Editing()) << where;
    EXPECT_EQ(grid->Cells(2, 2), "") << where;
  }
}

// The last argument of AddCheckBox makes it a data box, whose state lives in the cell text as Y or
// N. Each toggle therefore rewrites the text and, with ShowModified enabled, marks the row.
TEST_F(KeysGridTest, SpaceOnADataCheckBoxFlipsItsTextAndMarksTheRow) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->ShowModified()->SetEnabled(true);
  grid->SetCells(2, 3, "Y");
  grid->AddCheckBox(2, 3, false, true);
  EXPECT_EQ(grid->Cells(2, 3), "Y");  // the text, not the state given, decides
  EXPECT_TRUE(grid->IsChecked(2, 3));
  std::vector<bool> changes;
  grid->OnCheckBoxChange = [&](TObject*, int, int, bool s) { changes.push_back(s); };
  At(2, 3);
  robot.PressKey(VK_SPACE);
  EXPECT_EQ(grid->Cells(2, 3), "N");
  EXPECT_TRUE(grid->GetRowModified(3));
  robot.PressKey(VK_SPACE);
  EXPECT_EQ(grid->Cells(2, 3), "Y");
  // The handler receives the state after the toggle: Y to N reports false, then N to Y reports
  // true.
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  // A check box cannot be added past the stored cells.
  EXPECT_THROW(grid->AddCheckBox(grid->ColCount(), 1, true, false), Exception);
}

// All three controls sit in one editable grid, so the keys must reach the control rather than open
// the cell editor.
TEST_F(KeysGridTest, RadioGroupsButtonsAndCellButtonsAnswerTheirKeys) {
  grid->SetOptions(grid->Options() + goEditing);
  TStringList options;
  options.Add("one");
  options.Add("two");
  options.Add("three");
  // A group that follows its text: index −1, the text names the option.
  grid->SetCells(1, 1, "two");
  grid->AddRadio(1, 1, 0, -1, &options);
  std::vector<int> radioIdx;
  grid->OnRadioClick = [&](TObject*, int, int, int idx) { radioIdx.push_back(idx); };
  At(1, 1);
  robot.PressKey(VK_SPACE);
  // Space steps to the next option and wraps at the end: "two" becomes "three", and the second
  // press goes round to "one".
  EXPECT_EQ(grid->Cells(1, 1), "three");
  robot.PressKey(VK_SPACE);
  EXPECT_EQ(grid->Cells(1, 1), "one");
  // The event passes the group's index, which stays -1 because the text, not the index, carries
  // the choice.
  EXPECT_EQ(radioIdx, (std::vector<int>{-1, -1}));
  // Radio buttons of one column are exclusive.
  for (int r = 1; r < 5; ++r) grid->AddRadioButton(3, r, r == 1);
  int radioButtonRow = -1;
  grid->OnRadioButtonClick = [&](TObject*, int, int r) { radioButtonRow = r; };
  At(3, 3);
  robot.PressKey(VK_SPACE);
  EXPECT_EQ(radioButtonRow, 3);
  for (int r = 1; r < 5; ++r) EXPECT_EQ(grid->IsRadioButtonChecked(3, r), r == 3) << r;
  // A cell button answers Enter and Space.
  grid->AddButton(2, 4, 40, 16, "...", haRight, vaCenter);
  int buttonClicks = 0;
  // Only a click reported for column 2, row 4 adds to the count, so a click on a wrong cell shows
  // up as a missing one.
  grid->OnButtonClick = [&](TObject*, int c, int r) { buttonClicks += c == 2 && r == 4; };
  At(2, 4);
  robot.PressKey(VK_RETURN);
  robot.PressKey(VK_SPACE);
  EXPECT_EQ(buttonClicks, 2);
  // Although goEditing is on, neither key opened the editor or changed the text under the button.
  EXPECT_FALSE(Editing());
  EXPECT_EQ(grid->Cells(2, 4), "2:4");
}

// Twenty columns are more than the view needs, which leaves room to scroll. The cells are filled
// again because the fixture only filled the first four columns.
TEST_F(KeysGridTest, RowSelectScrollsSidewaysWithoutMovingTheRow) {
  grid->SetColCount(20);
  FillCoordinates();
  grid->SetOptions(grid->Options() + goRowSelect);
  At(1, 2);
  // Without LeftRightRowSelect the plain arrows scroll the view. With it on, the arrows are
  // pressed with Ctrl to get the same scrolling.
  struct Case {
    bool leftRightRowSelect;
    TRobotShift shift;
    int vk, leftColDelta;
  } cases[] = {{false, rsNone, VK_RIGHT, 1}, {false, rsNone, VK_LEFT, -1}, {true, rsCtrl, VK_RIGHT, 1},
               {true, rsCtrl, VK_LEFT, -1}};
  // Starting at column 3, the four cases move the left column to 4, back to 3, to 4 and back to 3,
  // so no case runs into the edge.
  grid->SetLeftCol(3);
  for (const Case& k : cases) {
    grid->Navigation()->LeftRightRowSelect = k.leftRightRowSelect;
    int left = grid->LeftCol();
    robot.PressKey(k.vk, k.shift);
    EXPECT_EQ(grid->LeftCol(), left + k.leftColDelta) << k.vk << k.leftRightRowSelect;
    EXPECT_EQ(grid->Row(), 2);
  }
  // The view stops at the first scrollable column.
  grid->Navigation()->LeftRightRowSelect = false;
  // The view already starts at the first column after the fixed ones, so Left has nowhere to
  // scroll and must leave it there.
  grid->SetLeftCol(grid->FixedCols());
  robot.PressKey(VK_LEFT);
  EXPECT_EQ(grid->LeftCol(), grid->FixedCols());
}

// The footer covers the lower part of the client area, so the last row has to be scrolled clear of
// it. An update count of 0 after each key shows that every lock taken was also released.
TEST_F(KeysGridTest, SearchFooterKeepsTheLastRowInSightAndTheLockBalanced) {
  grid->SetRowCount(60);
  FillCoordinates();
  grid->SearchFooter()->SetVisible(true);
  grid->SetOptions(grid->Options() + goRowSelect);
  grid->Navigation()->KeepHorizScroll = true;
  At(1, 1);
  int panel = grid->SearchPanel()->Height();
  ASSERT_GT(panel, 0);
  // Only End is pressed with Ctrl. The keys run one after another on the same grid, so each starts
  // where the last one left off.
  for (int vk : {VK_END, VK_NEXT, VK_DOWN, VK_DOWN, VK_LEFT, VK_RIGHT}) {
    robot.PressKey(vk, vk == VK_END ? rsCtrl : rsNone);
    EXPECT_EQ(grid->UpdateCount(), 0) << vk;
  }
  // From here a plain End goes to the last row, which is 59 because the 60 rows count from 0. Down
  // must then stay there.
  grid->Navigation()->HomeEndKey = heFirstLastRow;
  robot.PressKey(VK_END);
  EXPECT_EQ(grid->Row(), 59);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->Row(), 59);
  EXPECT_EQ(grid->UpdateCount(), 0);
  TRect last = grid->CellRect(grid->Col(), 59);
  // An all-zero rectangle would pass the next check without the row being in view, so it is ruled
  // out first.
  EXPECT_FALSE(last.Bottom == 0 && last.Top == 0);
  // The bottom edge may lie at most 2 pixels below the top of the panel.
  EXPECT_LE(last.Bottom, grid->ClientHeight() - panel + 2);
}

// Ctrl+A is tried with neither range nor row selection, then with range selection, then with
// disjunct rows as well.
TEST_F(KeysGridTest, SelectAllTakesEveryNormalCellOnlyWithRowOrRangeSelection) {
  grid->SetOptions(grid->Options() - goRangeSelect - goRowSelect);
  TGridRect before = grid->Selection();
  robot.PressKey('A', rsCtrl);
  EXPECT_TRUE(grid->Selection() == before);
  grid->SetOptions(grid->Options() + goRangeSelect);
  std::vector<int> changed;
  grid->OnSelectionChanged = [&](TObject*, int l, int t, int r, int b) {
    changed = {l, t, r, b};
  };
  robot.PressKey('A', rsCtrl);
  // The fields are left, top, right and bottom. With one fixed row and column in a 4 by 5 grid,
  // the normal cells are columns 1 to 3 and rows 1 to 4.
  TGridRect all{1, 1, 3, 4};
  EXPECT_TRUE(grid->Selection() == all);
  EXPECT_EQ(changed, (std::vector<int>{1, 1, 3, 4}));
  // With disjunct rows every normal row is marked.
  grid->MouseActions()->SetDisjunctRowSelect(true);
  robot.PressKey('A', rsCtrl);
  // Row 0 is left out of the loop because it is a fixed row and not part of what is expected to be
  // marked.
  for (int r = 1; r < 5; ++r) EXPECT_TRUE(grid->GetRowSelect(r)) << r;
}

// A plain arrow replaces the marks with the new current row and column, Shift+Down adds to them,
// and Space flips the mark of the current row.
TEST_F(KeysGridTest, DisjunctSelectionsFollowTheKeys) {
  grid->SetOptions(grid->Options() + goRangeSelect);
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->MouseActions()->SetDisjunctColSelect(true);
  // The string has one digit for each row, starting with the header, so "00110" means that rows 2
  // and 3 are marked.
  auto marked = [&] {
    std::string rows;
    for (int r = 0; r < grid->RowCount(); ++r) rows += grid->GetRowSelect(r) ? '1' : '0';
    return rows;
  };
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(marked(), "00100");
  EXPECT_TRUE(grid->GetColSelect(1));
  robot.PressKey(VK_DOWN, rsShift);
  EXPECT_EQ(marked(), "00110");
  robot.PressKey(VK_SPACE);
  // Row 3 was marked by Shift+Down, so Space takes its mark away again while row 2 keeps its own.
  EXPECT_FALSE(grid->GetRowSelect(grid->Row()));
  robot.PressKey(VK_RIGHT);
  // The move to column 2 starts the marks anew: the current row 3 is marked again, and row 2 loses
  // the mark it still had.
  EXPECT_EQ(marked(), "00010");
  EXPECT_FALSE(grid->GetColSelect(1));
  EXPECT_TRUE(grid->GetColSelect(2));
  // RowCount is one past the last row, and -1 lies before the first column. Both ends of the range
  // throw rather than return false.
  EXPECT_THROW(grid->GetRowSelect(grid->RowCount()), EVezIdidError);
  EXPECT_THROW(grid->SetColSelect(-1, true), EVezIdidError);
}

// With both validation events attached, a cell holding wide text must go to the wide one only, so
// the plain counter has to stay 0 through both runs.
TEST_F(KeysGridTest, WideCellIsValidatedOnItsWideText) {
  grid->SetOptions(grid->Options() + goEditing);
  std::vector<std::u16string> wide;
  int plain = 0;
  bool accept = true;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++plain; };
  grid->OnCellValidateWide = [&](TObject*, int c, int r, std::u16string& v, bool& valid) {
    // Column 1, row 1 gives 11, the only cell this test edits.
    EXPECT_EQ(c * 10 + r, 11);
    wide.push_back(v);
    valid = accept;
  };
  // The order matters: InitValidate must run while the old text is in the cell, as that is the
  // text a refusal brings back. Only then is the new text written and marked as pending, since no
  // typing in the editor has done so. Down then triggers the validation.
  auto editWide = [&](const std::u16string& from, const std::u16string& to) {
    At(1, 1);
    grid->SetWideCells(1, 1, from);
    grid->InitValidate(1, 1);
    grid->SetWideCells(1, 1, to);
    grid->SetValidatePending(true);
    robot.PressKey(VK_DOWN);
  };
  // Accepted: the move goes on.
  editWide(u"añb", u"añbc");
  // Comparing the whole list also proves that the event fired only once for the move.
  EXPECT_EQ(wide, (std::vector<std::u16string>{u"añbc"}));
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->GetWideCells(1, 1), u"añbc");
  // Refused: the cell gets its old text back and stays current.
  accept = false;
  editWide(u"xy", u"xyz");
  EXPECT_EQ(wide.back(), u"xyz");
  EXPECT_EQ(grid->GetWideCells(1, 1), u"xy");
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(plain, 0);
}

// Column 1 is the control, with SizeWhileTyping at its defaults. Columns 2 and 3 then try the
// width and the height on their own.
TEST_F(KeysGridTest, CellsGrowWhileTyped) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetColWidths(1, 30);
  robot.Type("a fairly long text");
  EXPECT_EQ(grid->ColWidths(1), 30);
  // The editor is closed before the setting changes, so the next column starts with a fresh edit.
  grid->HideInplaceEdit();
  grid->SizeWhileTyping()->Width = true;
  At(2, 2);
  grid->SetColWidths(2, 30);
  robot.Type("a fairly long text");
  int grown = grid->ColWidths(2);
  // The column must more than double from its 30 pixels, so a change of a pixel or two does not
  // count as growth.
  EXPECT_GT(grown, 60);
  // It only grows.
  robot.PressKey(VK_BACK);
  EXPECT_EQ(grid->ColWidths(2), grown);
  grid->HideInplaceEdit();
  // With word wrap the row grows to the wrapped lines.
  grid->SizeWhileTyping()->Width = false;
  grid->SizeWhileTyping()->Height = true;
  grid->SetWordWrapEx(true);
  int rowSized = -1;
  grid->OnEndRowSize = [&](TObject*, int r) { rowSized = r; };
  At(3, 3);
  // Sixty pixels are too narrow for the text typed below, which forces it onto several lines.
  grid->SetColWidths(3, 60);
  int h = grid->RowHeights(3);
  robot.Type("many words that need several lines here");
  EXPECT_GT(grid->RowHeights(3), h);
  EXPECT_EQ(rowSized, 3);
}

// The main window's grids: every key, plain and with modifiers, leaves the fixed cells
// alone, never hangs and leaves no update lock behind.
TEST_F(GridTest, MainWindowGridsTakeEveryKey) {
  for (bool mixture : {true, false}) {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(50, 50, 600, 400);
    form->Show();
    // The new grid goes into the fixture's own member, so FillCoordinates works on it as well.
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(4, 4, 590, 290);
    grid->SetColCount(mixture ? 3 : 6);
    grid->SetRowCount(mixture ? 6 : 30);
    grid->SetFixedRowsEx(1);
    // With two fixed columns, column 2 is the first that can be entered. In the three-column grid
    // it is also the only one.
    grid->SetFixedColsEx(2);
    grid->FixedRowAlways = true;
    grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
    grid->Navigation()->AllowInsertRow = !mixture;
    grid->Navigation()->AdvanceOnEnter = true;
    grid->Navigation()->SetAdvanceInsert(true);
    grid->Navigation()->AutoGotoWhenSorted = true;
    grid->Navigation()->AutoGotoIncremental = true;
    grid->Navigation()->AdvanceAuto = true;
    if (mixture) {
      grid->OnKeyPress = [](TObject*, char32_t& k) {
        // Setting the character to 0 swallows it. Backspace (8), comma, period and the digits get
        // through.
        if (!(k == 8 || k == ',' || k == '.' || (k >= '0' && k <= '9'))) k = 0;
      };
    } else {
      // Nothing of the database grid is edited by hand.
      grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
    }
    FillCoordinates();
    // Joining the header texts into one string lets a single comparison after each key catch a
    // change in any fixed header cell.
    auto fixedTexts = [&] {
      std::string s;
      for (int c = 0; c < grid->ColCount(); ++c) s += grid->Cells(c, 0) + "|";
      return s;
    };
    const std::string header = fixedTexts();
    grid->SetFocus();
    grid->SetCol(2);
    grid->SetRow(1);
    TRobot robot;
    const int keys[] = {VK_DOWN, VK_UP, VK_RIGHT, VK_LEFT, VK_NEXT, VK_PRIOR, VK_HOME, VK_END, VK_TAB,
                        VK_RETURN, VK_F2, VK_SPACE, VK_DELETE, 'C', 'V', 'X', 'A', 'F', VK_ESCAPE, VK_BACK};
    // The state is not reset between keys, so the 60 presses on each grid also cover what one key
    // leaves behind for the next.
    for (TRobotShift shift : {rsNone, rsShift, rsCtrl}) {
      for (int vk : keys) {
        robot.PressKey(vk, shift);
        // An editor left open would take the next key instead of the grid, so Escape closes it
        // first.
        if (grid->GetInplaceEditor() && grid->GetInplaceEditor()->Visible()) robot.PressKey(VK_ESCAPE);
        std::string where = std::to_string(mixture) + " " + std::to_string(vk) + " " + std::to_string(shift);
        EXPECT_EQ(grid->UpdateCount(), 0) << where;
        EXPECT_GE(grid->Col(), grid->FixedCols()) << where;
        EXPECT_GE(grid->Row(), grid->FixedRows()) << where;
        EXPECT_LT(grid->Row(), grid->RowCount()) << where;
        EXPECT_EQ(fixedTexts(), header) << where;
      }
    }
    // The database grid keeps every text.
    if (!mixture) {
      // The loop runs to the current row count, so a row that a key had added without the expected
      // texts would fail here too.
      for (int r = 1; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
          EXPECT_EQ(grid->Cells(c, r), std::to_string(c) + ":" + std::to_string(r)) << c << "," << r;
    }
  }
}

// With only the header present, before and after come to the same thing: the new empty row lands
// at index 1 and becomes current, and the header stays at row 0.
TEST_F(KeysGridTest, InsertOnAGridShowingOnlyItsHeaderAddsTheFirstRow) {
  for (TInsertPosition pos : {pInsertBefore, pInsertAfter}) {
    grid->FixedRowAlways = true;
    // The second pass starts with the two rows left by the first, so this brings the grid back to
    // its header alone.
    grid->SetRowCountEx(1);
    grid->SetCells(1, 0, "header");
    grid->Navigation()->AllowInsertRow = true;
    grid->Navigation()->InsertPosition = pos;
    grid->SetFocus();
    robot.PressKey(VK_INSERT);
    EXPECT_EQ(grid->RowCount(), 2) << pos;
    EXPECT_EQ(grid->Cells(1, 0), "header") << pos;
    EXPECT_EQ(grid->Cells(1, 1), "") << pos;
    EXPECT_EQ(grid->Row(), 1) << pos;
  }
}

// With CursorWalkEditor on, an arrow that finds the caret at the edge of the text leaves the cell.
// The steps cover the right edge, the left edge and the right edge with Shift.
TEST_F(KeysGridTest, CaretWalksOutOfTheEditorIntoTheNextCell) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->Navigation()->CursorWalkEditor = true;
  grid->Navigation()->AdvanceOnEnter = true;
  // Right at the end of the text: the edit advances to the next cell.
  At(1, 1);
  // Typing leaves the caret behind the "b", so a single Right is already past the end of the text.
  robot.Type("ab");
  robot.PressKey(VK_RIGHT);
  EXPECT_EQ(grid->Cells(1, 1), "ab");
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 1);
  // Left with the caret at the start: validated, then back one cell.
  std::vector<std::string> validated;
  // The handler is attached only after the first walk, so the list holds nothing from cell 1,1.
  grid->OnCellValidate = [&](TObject*, int c, int r, std::string& v, bool&) {
    validated.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + v);
  };
  At(3, 2);
  robot.Type("x");
  // Home puts the caret before the "x"; without it, Left would only move inside the text.
  robot.PressKey(VK_HOME);
  robot.PressKey(VK_LEFT);
  EXPECT_EQ(validated, (std::vector<std::string>{"3,2=x"}));
  EXPECT_EQ(grid->Col(), 2);
  // Shift+Right at the end writes and validates the text, and the editor closes.
  grid->HideInplaceEdit();
  validated.clear();
  At(1, 3);
  robot.Type("q");
  robot.PressKey(VK_RIGHT, rsShift);
  EXPECT_EQ(validated, (std::vector<std::string>{"1,3=q"}));
  EXPECT_FALSE(Editing());
  // Shift+Right commits the text but does not move on, so the column stays 1.
  EXPECT_EQ(grid->Col(), 1);
}

// A refused text must hold the user in the editor with the cell unchanged, while an accepted one
// is written before the row changes.
TEST_F(KeysGridTest, UpAndDownValidateBeforeLeavingTheEditor) {
  grid->SetOptions(grid->Options() + goEditing);
  bool accept = false;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool& valid) { valid = accept; };
  grid->MouseActions()->SetDisjunctRowSelect(true);
  At(1, 2);
  robot.Type("bad");
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_TRUE(Editing());
  // The cell still shows its filled-in text, as "bad" exists only in the editor.
  EXPECT_EQ(grid->Cells(1, 2), "1:2");
  accept = true;
  // The editor is still open from the refusal. The cell ends as "good" and not "badgood", so
  // typing after a refusal replaces the refused text.
  robot.Type("good");
  robot.PressKey(VK_UP);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Cells(1, 2), "good");
  // The disjunct row selection moves along.
  EXPECT_TRUE(grid->GetRowSelect(1));
  EXPECT_FALSE(grid->GetRowSelect(2));
}

TEST_F(KeysGridTest, FilledMaskAdvancesByItself) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->Navigation()->AdvanceOnEnter = true;
  // The mask has three digit places, so "12" leaves one open and the "3" fills the last.
  grid->OnGetEditMask = [](TObject*, int, int, std::string& mask) { mask = "999;1;_"; };
  for (bool autoAdvance : {false, true}) {
    grid->Navigation()->AdvanceAuto = autoAdvance;
    At(1, 1);
    robot.Type("12");
    EXPECT_EQ(grid->Col(), 1) << autoAdvance;
    robot.Type("3");
    EXPECT_EQ(grid->Cells(1, 1), "123") << autoAdvance;
    // The text is stored in both passes, but the column changes only when AdvanceAuto is on.
    EXPECT_EQ(grid->Col(), autoAdvance ? 2 : 1) << autoAdvance;
    // The first pass stays in the cell with its editor open, so it is closed before the second
    // pass starts typing.
    grid->HideInplaceEdit();
  }
}

// Rows run from 0 to 39 and the last one serves as the footer, so 38 is the lowest row that Down
// or Page Down may reach.
TEST_F(KeysGridTest, FixedLastRowFooterIsNeverEntered) {
  grid->SetRowCount(40);
  FillCoordinates();
  grid->FloatingFooter()->SetVisible(true);
  At(1, 37);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->Row(), 38);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->Row(), 38);
  // The row above the footer shows above it.
  EXPECT_LE(grid->CellRect(1, 38).Bottom, grid->ClientHeight() - grid->FloatingFooter()->Height + 2);
  robot.PressKey(VK_NEXT);
  EXPECT_EQ(grid->Row(), 38);
}

// Small and odd grids with every navigation option on: no key crashes, hangs or leaves
// the update lock taken.
TEST_F(KeysGridTest, EveryKeyOnSmallGridsWithEveryOption) {
  struct Case {
    int cols, rows;
    bool headerOnly, rowSelect, footers;
  } cases[] = {{2, 2, false, false, false}, {3, 1, true, false, true}, {5, 3, false, true, true},
               {2, 6, false, true, false}};
  const int keys[] = {VK_DOWN, VK_UP,   VK_RIGHT, VK_LEFT, VK_NEXT,   VK_PRIOR, VK_HOME, VK_END,
                      VK_TAB,  VK_RETURN, VK_F2,  VK_SPACE, VK_DELETE, VK_INSERT, 'A',     'F'};
  for (const Case& k : cases) {
    grid->SetColCount(k.cols);
    grid->FixedRowAlways = k.headerOnly;
    grid->SetRowCountEx(k.rows);
    TGridOptions o = grid->Options() + goEditing + goTabs + goRangeSelect;
    // Row select is taken out explicitly because the options build on those of the previous case,
    // which may have had it on.
    grid->SetOptions(k.rowSelect ? o + goRowSelect : o - goRowSelect);
    grid->SearchFooter()->SetVisible(k.footers);
    // The floating footer uses up the last row, so the grid with a single row gets only the search
    // footer.
    grid->FloatingFooter()->SetVisible(k.footers && k.rows > 2);
    grid->MouseActions()->SetDisjunctRowSelect(true);
    grid->MouseActions()->SetDisjunctColSelect(true);
    grid->Navigation()->AllowDeleteRow = true;
    grid->Navigation()->AllowInsertRow = true;
    grid->Navigation()->AppendOnArrowDown = true;
    grid->Navigation()->KeepHorizScroll = true;
    grid->Navigation()->MoveScrollOnly = false;
    grid->Navigation()->HomeEndKey = heFirstLastRow;
    grid->SetFocus();
    for (TRobotShift shift : {rsNone, rsShift, rsCtrl}) {
      for (int vk : keys) {
        robot.PressKey(vk, shift);
        if (Editing()) robot.PressKey(VK_ESCAPE);
        std::string where = std::to_string(k.cols) + "x" + std::to_string(k.rows) + " " + std::to_string(vk) +
                            " " + std::to_string(shift);
        EXPECT_EQ(grid->UpdateCount(), 0) << where;
        // Rows can be deleted and inserted along the way, so the limits use the live counts. The
        // lower bound of 1 accepts row 0 even if no row is left.
        EXPECT_LT(grid->Row(), std::max(1, grid->RowCount())) << where;
        EXPECT_LT(grid->Col(), grid->ColCount()) << where;
      }
    }
    // Both footers are hidden before the next case changes the number of columns and rows.
    grid->SearchFooter()->SetVisible(false);
    grid->FloatingFooter()->SetVisible(false);
  }
}

TEST_F(KeysGridTest, CtrlFMovesIntoTheSearchFooterOnlyWhenItShows) {
  TEdit* edit = grid->SearchPanel()->SearchEdit();
  int keyDowns = 0;
  // The handler counts the F key going down without clearing it, so the grid's handling goes on as
  // usual.
  grid->OnKeyDown = [&](TObject*, WORD& k, TShiftState) { keyDowns += k == 'F'; };
  robot.PressKey('F', rsCtrl);
  EXPECT_TRUE(grid->Focused());
  grid->SearchFooter()->SetVisible(true);
  robot.PressKey('F', rsCtrl);
  EXPECT_TRUE(edit->Focused());
  // The key goes on to the grid's own handling.
  EXPECT_EQ(keyDowns, 2);
}

// The mark depends on the text being different after the edit, not on an edit having taken place:
// "7" replaces "1:2" and marks row 2, while "2:3" typed over "2:3" leaves row 3 unmarked.
TEST_F(KeysGridTest, ChangedValueMarksItsRowModified) {
  grid->SetOptions(grid->Options() + goEditing);
  At(1, 2);
  robot.Type("7");
  robot.PressKey(VK_RETURN);
  EXPECT_TRUE(grid->GetRowModified(2));
  // A value typed back to what it was marks nothing.
  At(2, 3);
  robot.Type("2:3");
  robot.PressKey(VK_RETURN);
  EXPECT_FALSE(grid->GetRowModified(3));
  EXPECT_FALSE(grid->GetRowModified(1));
}

}  // namespace
