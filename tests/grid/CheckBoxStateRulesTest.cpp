// Who may edit a cell of its own (a cell with properties edits only while editing is on,
// yet its check box keeps the enabled look), and check box states read and written by
// the row counting all rows while rows are hidden.
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

class CheckRulesTest : public GridTest {
protected:
  CheckRulesTest() {
    grid->SetColCount(4);
    grid->SetRowCount(6);
    FillCoordinates();
  }
  bool CanEdit(int c, int r) {
    bool can = true;
    grid->GetCellReadOnly(c, r, can);
    return can;
  }
  // The pixels of a cell as the form shows it.
  std::vector<COLORREF> CellPixels(int c, int r) {
    grid->Invalidate();
    form->Repaint();
    scope.Backend().Pump();
    TRect cr = grid->CellRect(c, r);
    std::vector<COLORREF> out;
    for (int y = cr.Top; y < cr.Bottom; ++y)
      for (int x = cr.Left; x < cr.Right; ++x) {
        TPoint p = form->ScreenToClient(grid->ClientToScreen(TPoint{x, y}));
        out.push_back(WindowPixel(form->Handle(), p.X, p.Y));
      }
    return out;
  }
};

TEST_F(CheckRulesTest, ACellOfItsOwnIsEditedOnlyWhileEditingIsOn) {
  grid->SetReadOnly(2, 2, true);
  grid->SetFontSizes(1, 2, 12);  // properties, not read-only
  struct Case {
    bool editing, rangeSelectAndEdit;
    bool plain, own, readOnly;
  } cases[] = {
      {true, false, true, true, false},
      {false, false, true, false, false},
      {false, true, true, true, false},
  };
  for (const Case& k : cases) {
    grid->SetOptions(k.editing ? grid->Options() + goEditing : grid->Options() - goEditing);
    grid->MouseActions()->RangeSelectAndEdit = k.rangeSelectAndEdit;
    EXPECT_EQ(CanEdit(3, 3), k.plain) << k.editing << k.rangeSelectAndEdit;
    EXPECT_EQ(CanEdit(1, 2), k.own) << k.editing << k.rangeSelectAndEdit;
    EXPECT_EQ(CanEdit(2, 2), k.readOnly) << k.editing << k.rangeSelectAndEdit;
  }
  // The can-edit handler has the last word.
  grid->SetOptions(grid->Options() + goEditing);
  grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
  EXPECT_FALSE(CanEdit(3, 3));
}

TEST_F(CheckRulesTest, CheckBoxLooksEnabledWithoutEditingAndDisabledWhenReadOnly) {
  grid->ControlLook()->SetControlStyle(csWinXP);  // pictures apart for the disabled look
  grid->AddCheckBox(1, 1, true, false);
  grid->SetRow(3);
  grid->SetOptions(grid->Options() + goEditing);
  const std::vector<COLORREF> editing = CellPixels(1, 1);
  grid->SetOptions(grid->Options() - goEditing);
  EXPECT_EQ(CellPixels(1, 1), editing);
  grid->SetReadOnly(1, 1, true);
  EXPECT_NE(CellPixels(1, 1), editing);
}

TEST_F(CheckRulesTest, StatesWithHiddenRowsCountAllRows) {
  grid->AddCheckBox(1, 2, true, false);                    // hidden below
  grid->AddCheckBox(1, 4, false, false);                   // shown at display row 3
  grid->AddCheckBox(2, 4, false, true);
  grid->HideRow(2);
  bool state = false;
  ASSERT_TRUE(grid->GetCheckBoxState(1, 2, state));  // the hidden row's box
  EXPECT_TRUE(state);
  ASSERT_TRUE(grid->GetCheckBoxState(1, 4, state));
  EXPECT_FALSE(state);
  EXPECT_FALSE(grid->GetCheckBoxState(1, 3, state));  // real row 3 holds none

  EXPECT_TRUE(grid->SetCheckBoxState(1, 4, true));
  EXPECT_TRUE(grid->SetCheckBoxState(2, 4, true));
  EXPECT_TRUE(grid->SetCheckBoxState(1, 2, false));
  grid->UnHideRow(2);
  EXPECT_TRUE(grid->IsChecked(1, 4));
  EXPECT_TRUE(grid->IsChecked(2, 4));
  EXPECT_EQ(grid->GetCellEx(2, 4), grid->GetCheckTrue(2, 4));
  EXPECT_FALSE(grid->IsChecked(1, 2));
  EXPECT_FALSE(grid->IsChecked(1, 3));
}

}  // namespace
