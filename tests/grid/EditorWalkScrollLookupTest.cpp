// Keys and the ending of edits as a user meets them: the cursor walk out of the
// edit-with-button editor, a scroll that ends a filtered text edit, and the type-ahead of
// the shared combo editor from one edit to the next.
#include <string>

#include "GridTestSupport.h"

namespace {

class EditorKeysTest : public GridTest {
protected:
  EditorKeysTest() {
    grid->SetColCount(6);
    grid->SetRowCount(30);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    grid->SetFocus();
  }
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  void Kind(TEditorType K) {
    grid->OnGetEditorType = [K](TObject*, int, int, TEditorType& e) { e = K; };
  }
  void Key(WORD K) {
    robot.PressKey(K);
    scope.Backend().Pump();
  }
  TRobot robot;
};

// Right walks out of the editor only when the caret already stood at the end as the key
// went down: the key that brings it there only moves it. Left the same from the start.
TEST_F(EditorKeysTest, EditButtonWalksOneCellFromTheEndOfTheText) {
  grid->Navigation()->CursorWalkEditor = true;
  grid->Navigation()->AdvanceOnEnter = false;
  grid->SetCells(2, 2, "abc");
  Kind(edEditBtn);
  At(2, 2);
  Key(VK_F2);
  TGridEditBtn* e = grid->EditBtn();
  ASSERT_TRUE(e->Focused());
  Key(VK_HOME);
  Key(VK_RIGHT);
  ASSERT_EQ(e->SelStart(), 1);
  const int carets[] = {2, 3};
  for (int caret : carets) {
    Key(VK_RIGHT);
    EXPECT_EQ(e->SelStart(), caret);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_TRUE(grid->EditActive());
  }
  Key(VK_RIGHT);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_TRUE(grid->EditActive());
  EXPECT_TRUE(e->Visible());
  EXPECT_EQ(e->Text(), "3:2");
  EXPECT_EQ(grid->Cells(2, 2), "abc");
  Key(VK_ESCAPE);

  // Left: from caret 1 the key only moves the caret to the start; from there it walks.
  At(2, 2);
  Key(VK_F2);
  ASSERT_TRUE(e->Focused());
  Key(VK_HOME);
  Key(VK_RIGHT);
  Key(VK_LEFT);
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(grid->Col(), 2);
  Key(VK_LEFT);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_TRUE(grid->EditActive());
  Key(VK_ESCAPE);
}

// A scroll ends the edit of a filtered text kind altogether: the framework grid leaves
// editor mode too, so the hidden editor no longer takes the keys. A plain text edit stays.
TEST_F(EditorKeysTest, ScrollEndsANumericEditAndLeavesEditorMode) {
  Kind(edNumeric);
  grid->SetTopRow(1);
  At(1, 2);
  Key(VK_F2);
  ASSERT_TRUE(grid->EditActive());
  ASSERT_TRUE(grid->EditorMode());
  robot.Type("5");
  grid->SetTopRow(5);
  scope.Backend().Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(grid->Cells(1, 2), "1:25");
  // Keys go to the grid again: a digit opens a new edit of the current cell.
  At(1, 6);
  robot.Type("7");
  scope.Backend().Pump();
  EXPECT_TRUE(grid->EditActive());
  ASSERT_TRUE(grid->GetInplaceEditor());
  EXPECT_EQ(grid->GetInplaceEditor()->Text(), "7");
  Key(VK_ESCAPE);

  Kind(edNormal);
  grid->SetTopRow(1);
  At(1, 2);
  Key(VK_F2);
  ASSERT_TRUE(grid->EditActive());
  grid->SetTopRow(5);
  scope.Backend().Pump();
  EXPECT_TRUE(grid->EditActive());
  EXPECT_TRUE(grid->EditorMode());
}

// The combo editor is one control shared by every combo cell: the item completed in one
// edit (a typed "m" gives "methane") is not the selection of the next, where a
// case-sensitive "m" matches nothing.
TEST_F(EditorKeysTest, ComboTypeAheadStartsFreshInTheNextEdit) {
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  grid->Lookup = true;
  Kind(edComboEdit);
  grid->SetCells(1, 1, "");
  grid->SetCells(1, 3, "");
  At(1, 1);
  Key(VK_F2);
  TGridCombo* c = grid->Combo();
  ASSERT_TRUE(c->Focused());
  robot.Type("m");
  scope.Backend().Pump();
  ASSERT_EQ(c->Text(), "methane");
  ASSERT_EQ(c->ItemIndex(), 0);
  grid->HideInplaceEdit();
  EXPECT_EQ(grid->Cells(1, 1), "methane");
  grid->LookupCaseSensitive = true;
  At(1, 3);
  Key(VK_F2);
  ASSERT_TRUE(c->Focused());
  robot.Type("m");
  scope.Backend().Pump();
  EXPECT_EQ(c->Text(), "m");
  EXPECT_EQ(c->ItemIndex(), -1);
  Key(VK_RETURN);
  EXPECT_EQ(grid->Cells(1, 3), "m");
}

}  // namespace
