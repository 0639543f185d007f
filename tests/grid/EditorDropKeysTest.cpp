// Keys of the cell editors as a user meets them: Alt+Down in the unicode combo drops its
// list and keeps the edit (and the cell) as it is; Esc closes the multi-column editor's
// pop-up every time it opens; the edit link and the rich edit report the end of every
// edit through OnEditingDone, however the edit ends.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TestEditLink.h"
#include "editors/DizColGrid.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/RichText.h"

namespace {

class EditorDropKeysTest : public GridTest {
protected:
  EditorDropKeysTest() {
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    grid->SetFocus();
  }
  void Kind(TEditorType K) {
    grid->OnGetEditorType = [K](TObject*, int, int, TEditorType& e) { e = K; };
  }
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  void Pump() { scope.Backend().Pump(); }
  // Between cases: no handler of the case is left, nor any edit, and the grid has the focus.
  void NextCase() {
    grid->OnSetEditText = nullptr;
    grid->OnSetEditWideText = nullptr;
    grid->OnEditingDone = nullptr;
    grid->OnEditCellDone = nullptr;
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
  TRobot robot;
};

// Alt+Down opens the unicode combo's list over the cell, in either style and over any
// text: the edit goes on, the grid stays on the cell and nothing is written. A pick from
// the list with Enter then stores the item.
TEST_F(EditorDropKeysTest, UniComboAltDownDropsTheListAndKeepsTheCell) {
  grid->UniCombo()->Items()->Add(u"Метан");
  grid->UniCombo()->Items()->Add(u"Этан");
  struct {
    const char* label;
    bool wide;
    std::string plain;
    std::u16string wideText;
  } texts[] = {{"empty", false, "", u""}, {"1.480", false, "1.480", u""}, {"wide", true, "", u"Этан"}};
  for (TEditorType kind : {edUniComboEdit, edUniComboList}) {
    for (const auto& t : texts) {
      SCOPED_TRACE(std::string(kind == edUniComboEdit ? "editable " : "list ") + t.label);
      if (t.wide) grid->SetWideCells(1, 1, t.wideText);
      else grid->SetCells(1, 1, t.plain);
      const std::string stored = grid->Cells(1, 1);
      const std::u16string wide = grid->GetWideCells(1, 1);
      std::vector<std::u16string> written;
      int done = 0;
      grid->OnSetEditWideText = [&](TObject*, int, int, const std::u16string& v) { written.push_back(v); };
      grid->OnEditingDone = [&](TObject*) { ++done; };
      Kind(kind);
      At(1, 1);
      robot.PressKey(VK_F2);
      Pump();
      ASSERT_TRUE(grid->EditActive());
      robot.PressKey(VK_DOWN, rsAlt);
      Pump();
      EXPECT_TRUE(grid->UniCombo()->DroppedDown());
      EXPECT_TRUE(grid->EditActive());
      EXPECT_TRUE(grid->UniCombo()->Visible());
      EXPECT_EQ(grid->Row(), 1);
      EXPECT_EQ(grid->Cells(1, 1), stored);
      EXPECT_EQ(grid->GetWideCells(1, 1), wide);
      EXPECT_TRUE(written.empty());
      EXPECT_EQ(done, 0);
      // Down picks in the open list; Enter ends the edit with the pick.
      robot.PressKey(VK_DOWN);
      const std::u16string picked = grid->UniCombo()->GetWideText();
      EXPECT_TRUE(picked == u"Метан" || picked == u"Этан") << Utf16ToUtf8(picked);
      robot.PressKey(VK_RETURN);
      Pump();
      EXPECT_FALSE(grid->EditActive());
      EXPECT_EQ(grid->GetWideCells(1, 1), picked);
      EXPECT_EQ(done, 1);
      NextCase();
    }
  }
}

// The multi-column editor's pop-up, opened by Alt+Down, F4 or its drop button, takes the
// arrows (Down moves its row and the editor's text follows) and closes on the first Esc
// every time, the first openings included; the edit ends and the cell keeps its bytes.
TEST_F(EditorDropKeysTest, MultiColumnEditorEscClosesThePopupEveryTime) {
  TGridGridDropDown* d = grid->GridDropDown();
  DizDropDown::TDizColGrid* list = static_cast<DizDropDown::TDizMultiColumnDropDown*>(d)->Grid();
  d->Columns()->Add()->Header = "Gas";
  d->BeginUpdate();
  for (const char* g : {"Methane", "Ethane", "Propane"}) d->Items()->Add()->Text()->Add(g);
  d->EndUpdate();
  grid->SetCells(1, 1, "Ethane");
  std::vector<std::string> written;
  grid->OnSetEditText = [&](TObject*, int, int, const std::string& v) { written.push_back(v); };
  Kind(edGridDropDown);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("opening " + std::to_string(round + 1));
    At(1, 1);
    robot.PressKey(VK_F2);
    Pump();
    ASSERT_TRUE(grid->EditActive());
    if (round % 3 == 0) robot.PressKey(VK_DOWN, rsAlt);
    else if (round % 3 == 1) robot.PressKey(VK_F4);
    else robot.Click(d->DropDownButton()->Handle(), 4, 4);
    Pump();
    ASSERT_TRUE(d->DropDownForm()->Visible());
    const int row = list->Row();
    robot.PressKey(VK_DOWN);
    EXPECT_EQ(list->Row(), row + 1);
    EXPECT_EQ(d->GetTextEx(), d->Items()->Items(row)->Text()->Strings(0));
    robot.PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(d->DropDownForm()->Visible());
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->Cells(1, 1), "Ethane");
    EXPECT_TRUE(written.empty());
    if (d->DropDownForm()->Visible()) d->HideDropDown(true);
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
  grid->OnSetEditText = nullptr;
}

// How a user ends an edit in the edit link's control or the rich edit.
enum TEnding { ByEnter, ByTab, ByEsc, ByDown, ByClick };

// Each edit of the edit link and of the rich edit is reported once, however it ends:
// OnEditingDone with the cell already holding what was written (its old text after Esc),
// then, after the message that ended it, OnEditCellDone with the cell.
TEST_F(EditorDropKeysTest, CustomAndRichEditorsReportTheEndOfEveryEdit) {
  auto* link = new TTestLink(form);
  grid->SetEditLink(link);
  grid->SetOptions(grid->Options() + goTabs);
  grid->SetWordWrapEx(false);
  struct {
    TEditorType kind;
    bool popup;
    TEnding ending;
    const char* label;
  } cases[] = {
      {edCustom, false, ByEnter, "link Enter"},   {edCustom, false, ByTab, "link Tab"},
      {edCustom, false, ByEsc, "link Esc"},       {edCustom, false, ByDown, "link Down"},
      {edCustom, false, ByClick, "link click"},   {edCustom, true, ByEnter, "pop-up link Enter"},
      {edCustom, true, ByEsc, "pop-up link Esc"}, {edCustom, true, ByClick, "pop-up link click"},
      {edRichEdit, false, ByEsc, "rich Esc"},     {edRichEdit, false, ByDown, "rich Down"},
      {edRichEdit, false, ByClick, "rich click"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FillCoordinates();
    const bool rich = c.kind == edRichEdit;
    link->EditStyle = c.popup ? esPopup : esInplace;
    Kind(c.kind);
    At(1, 1);
    int done = 0;
    std::string cellAtDone;
    std::vector<std::pair<int, int>> cellDone;
    grid->OnEditingDone = [&](TObject*) {
      ++done;
      cellAtDone = grid->Cells(1, 1);
    };
    grid->OnEditCellDone = [&](TObject*, int ACol, int ARow) { cellDone.emplace_back(ACol, ARow); };
    robot.PressKey(VK_F2);
    Pump();
    ASSERT_TRUE(grid->EditActive());
    TWinControl* editor = rich ? static_cast<TWinControl*>(grid->RichEdit(1)) : link->Edit();
    ASSERT_TRUE(editor && editor->Focused());
    // As a derived editor does, the link ends the edit when its control is left.
    // (A pop-up link's form ends it when it is deactivated.)
    if (!rich) {
      if (c.popup) link->Edit()->OnExit = nullptr;
      else link->Edit()->OnExit = [link](TObject* Sender) { link->EditExit(Sender); };
    }
    robot.Type("x");
    EXPECT_EQ(done, 0);
    const std::string typed = rich ? grid->RichEdit(1)->Text() : link->Edit()->Text();
    EXPECT_NE(typed.find('x'), std::string::npos);
    switch (c.ending) {
      case ByEnter: robot.PressKey(VK_RETURN); break;
      case ByTab: robot.PressKey(VK_TAB); break;
      case ByEsc: robot.PressKey(VK_ESCAPE); break;
      case ByDown: robot.PressKey(VK_DOWN); break;
      case ByClick: {
        const TRect r = grid->CellRect(2, 3);
        robot.Click(grid->Handle(), r.Left + 4, r.Top + 4);
        break;
      }
    }
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(done, 1);
    if (c.ending == ByEsc) EXPECT_EQ(cellAtDone, "1:1");
    else EXPECT_EQ(rich ? RtfToPlainText(cellAtDone) : cellAtDone, typed);
    Pump();
    EXPECT_EQ(cellDone, (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(done, 1);
    NextCase();
  }
}

}  // namespace
