// Esc cancels an edit in every editor kind: whatever was typed or picked, the cell keeps
// the very bytes it stored when editing began, its wide text included. Enter, Tab and
// leaving the cell still write the editor's value.
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TestEditLink.h"
#include "platform/rtl/CodePage.h"

namespace {

class EditorCancelTest : public GridTest {
protected:
  EditorCancelTest() {
    grid->SetColCount(6);
    grid->SetRowCount(8);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    grid->AddComboString("methane");
    grid->AddComboString("ethane");
    grid->UniCombo()->Items()->Add(u"Метан");
    grid->UniCombo()->Items()->Add(u"Этан");
    grid->OnEllipsClick = [](TObject*, int, int, std::string& s) { s = "picked"; };
    grid->SetEditLink(new TTestLink(form));
    grid->SetFocus();
  }
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  void Kind(TEditorType K) {
    grid->OnGetEditorType = [K](TObject*, int, int, TEditorType& e) { e = K; };
  }
  void Pump() { scope.Backend().Pump(); }
  // What a user does to change the value of an open editor of the kind.
  void Change(TEditorType K) {
    switch (K) {
      case edCheckBox: case edButton: robot.PressKey(VK_SPACE); break;
      case edSpinEdit: case edFloatSpinEdit: case edDateSpinEdit: case edTimeSpinEdit:
      case edDateEdit: case edDateEditUpDown: case edTimeEdit: case edDateTimeEdit:
        robot.PressKey(VK_UP);
        robot.Type("5");
        break;
      case edUniComboEdit: case edUniComboList: {
        // The wheel over the combo picks the next item and keeps the editor open.
        TWinControl* c = grid->UniCombo();
        robot.Wheel(c->Handle(), 5, 5, -1);
        break;
      }
      case edComboEdit: case edComboList: case edColorPickerDropDown: case edImagePickerDropDown:
      case edDetailDropDown:
        // Open the list and pick the next item.
        robot.PressKey(VK_DOWN, rsAlt);
        robot.PressKey(VK_DOWN);
        Pump();
        break;
      case edGridDropDown:
        // Backspace changes the text; then a row is picked in the pop-up.
        robot.PressKey(VK_END);
        robot.PressKey(VK_BACK);
        robot.PressKey(VK_DOWN, rsAlt);
        robot.PressKey(VK_DOWN);
        break;
      default: robot.Type("5"); break;
    }
    Pump();
  }
  TRobot robot;
};

struct CellText {
  std::string label;
  bool wide;
  std::string plain;
  std::u16string wideText;
};

// Every editor kind, over texts that its read-back would turn into something else: F2,
// perhaps a change, Esc. The stored text and the wide text stay byte for byte.
TEST_F(EditorCancelTest, EscLeavesTheCellAsItWasInEveryEditorKind) {
  const std::vector<CellText> texts = {
      {"empty", false, "", u""},          {"1.480", false, "1.480", u""}, {"48", false, "48", u""},
      {"007", false, "007", u""},         {"clRed", false, "clRed", u""}, {"abc", false, "abc", u""},
      {"13.13.2026", false, "13.13.2026", u""}, {"wide", true, "", u"Этан"},
  };
  int changed = 0;
  for (int k = edNormal; k <= edImagePickerDropDown; ++k) {
    const TEditorType kind = TEditorType(k);
    for (const CellText& t : texts) for (bool change : {false, true}) {
      SCOPED_TRACE(std::string(EditorTypeNames->Names[size_t(k)]) + " " + t.label + (change ? " changed" : ""));
      if (t.wide) grid->SetWideCells(2, 2, t.wideText);
      else grid->SetCells(2, 2, t.plain);
      const std::string stored = grid->Cells(2, 2);
      const std::u16string wide = grid->GetWideCells(2, 2);
      const TColor colour = grid->Colors(2, 2);
      std::vector<std::string> written;
      int done = 0, validated = 0;
      grid->OnSetEditText = [&](TObject*, int, int, const std::string& v) { written.push_back(v); };
      grid->OnSetEditWideText = [&](TObject*, int, int, const std::u16string& v) { written.push_back(Utf16ToUtf8(v)); };
      grid->OnEditingDone = [&](TObject*) { ++done; };
      grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validated; };
      Kind(kind);
      At(2, 2);
      robot.PressKey(VK_F2);
      Pump();
      const bool opened = grid->EditActive();
      if (change) Change(kind);
      written.clear();
      done = validated = 0;
      const bool cellChangedMeanwhile = grid->Cells(2, 2) != stored;
      robot.PressKey(VK_ESCAPE);
      Pump();
      // Esc over an open pop-up may only close it; the next one ends the edit.
      if (grid->EditActive()) {
        EXPECT_EQ(grid->Cells(2, 2), stored);
        robot.PressKey(VK_ESCAPE);
        Pump();
      }
      const bool same = grid->Cells(2, 2) == stored && grid->GetWideCells(2, 2) == wide;
      EXPECT_EQ(grid->Cells(2, 2), stored);
      EXPECT_EQ(grid->GetWideCells(2, 2), wide);
      EXPECT_EQ(grid->Colors(2, 2), colour);
      // Esc writes nothing; a text written through while the editor was open is taken
      // back, and only then does the application hear of the cell.
      EXPECT_EQ(written, cellChangedMeanwhile ? std::vector<std::string>{stored} : std::vector<std::string>{});
      EXPECT_EQ(validated, 0);
      // Every editor that opened reports the end of its edit once.
      EXPECT_EQ(done, opened ? 1 : 0);
      EXPECT_FALSE(grid->EditActive());
      if (!same) ++changed;
      grid->OnSetEditText = nullptr;
      grid->OnSetEditWideText = nullptr;
      grid->OnEditingDone = nullptr;
      grid->OnCellValidate = nullptr;
      grid->HideInplaceEdit();
      grid->SetFocus();
      Pump();
    }
  }
  EXPECT_EQ(changed, 0);
}

}  // namespace
