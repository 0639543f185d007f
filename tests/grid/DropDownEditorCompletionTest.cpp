// The grid's multi-column and detail list editors complete what is typed over the text F2
// selects: the key replaces the selection and the entry it begins follows it, selected; Enter
// writes the completed entry into the cell.
#include "GridTestSupport.h"
#include "platform/rtl/CodePage.h"

namespace {

// Gives both editors the same three entries, one of them Cyrillic, so one table of cases can run
// against either.
class DropDownEditorCompletionTest : public GridTest {
protected:
  DropDownEditorCompletionTest() {
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetOptions(grid->Options() + goEditing);
    TGridGridDropDown* multi = grid->GridDropDown();
    multi->Columns()->Add()->Header = "Gas";
    multi->BeginUpdate();
    for (const char* g : {"Methane", "Ethane", "Пропан"}) multi->Items()->Add()->Text()->Add(g);
    multi->EndUpdate();
    for (const char* g : {"Methane", "Ethane", "Пропан"}) grid->DetailPickerDropDown()->Items()->Add()->SetCaption(g);
    grid->SetFocus();
  }
  void Pump() { scope.Backend().Pump(); }
  TRobot robot;
};

TEST_F(DropDownEditorCompletionTest, KeyOverTheTextF2SelectsCompletesAndEnterWritesIt) {
  struct {
    TEditorType kind;
    const char* cell;
    const char* typed;
    const char* shown;
    // Counted in UTF-16 units, as the completed entry less the one typed character: "Methane"
    // gives 7 - 1 = 6, "Пропан" 6 - 1 = 5. An "x" begins no entry, so it stays alone with nothing
    // selected.
    int selLength;
  } cases[] = {
      {edGridDropDown, "Methane", "M", "Methane", 6},  {edGridDropDown, "Пропан", "E", "Ethane", 5},
      {edGridDropDown, "Ethane", "П", "Пропан", 5},    {edDetailDropDown, "Methane", "M", "Methane", 6},
      {edDetailDropDown, "Пропан", "M", "Methane", 6}, {edDetailDropDown, "Methane", "x", "x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind == edGridDropDown ? "multi-column " : "detail ") + c.cell + " + " + c.typed);
    // Copied so that the handler holds its own value; the handler stays on the grid after the case
    // table has gone out of scope.
    const TEditorType kind = c.kind;
    grid->OnGetEditorType = [kind](TObject*, int, int, TEditorType& e) { e = kind; };
    grid->SetCells(1, 1, c.cell);
    grid->SetRow(1);
    grid->SetCol(1);
    robot.PressKey(VK_F2);
    Pump();
    ASSERT_TRUE(grid->EditActive());
    DizDropDown::TDizCustomDropDown* edit = kind == edGridDropDown
                                                ? static_cast<DizDropDown::TDizCustomDropDown*>(grid->GridDropDown())
                                                : grid->DetailPickerDropDown();
    ASSERT_TRUE(edit->Focused());
    // F2 must select the whole text, or the key would be inserted instead of replacing it.
    // "Пропан" is 12 bytes in UTF-8 but 6 units here, hence the conversion.
    ASSERT_EQ(edit->SelLength(), int(Utf8ToUtf16(c.cell).size()));
    robot.Type(c.typed);
    EXPECT_EQ(edit->Text(), c.shown);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), c.selLength);
    robot.PressKey(VK_RETURN);
    Pump();
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->Cells(1, 1), c.shown);
    // A failed EXPECT does not stop the loop, so an editor still open is closed here and the next
    // F2 starts from the grid.
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
}

}  // namespace
