// The grid's detail list editor opened on an entry chosen by typing shows that entry whole:
// its list scrolls to it within the list's own rectangle, above the pop-up's footer strip.
#include <string>

#include "GridTestSupport.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizItemSelector.h"

namespace {

class DetailListScrollTest : public GridTest {
protected:
  DetailListScrollTest() {
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetOptions(grid->Options() + goEditing);
    for (const char* g : {"Азот", "Аргон", "Бутан", "Водород", "Гелий", "Кислород", "Метан", "Пропан", "Этан"})
      grid->DetailPickerDropDown()->Items()->Add()->SetCaption(g);
    grid->OnGetEditorType = [](TObject*, int, int, TEditorType& e) { e = edDetailDropDown; };
    grid->SetFocus();
  }
  void Pump() { scope.Backend().Pump(); }
  TRobot robot;
};

TEST_F(DetailListScrollTest, AltDownAfterTypingShowsTheChosenEntryWhole) {
  struct {
    const char* typed;
    int index;
  } cases[] = {{"Э", 8}, {"П", 7}, {"Г", 4}, {"Э", 8}, {"А", 0}};
  DizDropDown::TDizDetailDropDown* d = grid->DetailPickerDropDown();
  int opening = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + ", opening " + std::to_string(++opening));
    grid->SetRow(1);
    grid->SetCol(1);
    robot.Type(c.typed);
    Pump();
    ASSERT_TRUE(grid->EditActive());
    ASSERT_EQ(d->ItemIndex(), c.index);
    robot.PressKey(VK_DOWN, rsAlt);
    Pump();
    ASSERT_TRUE(d->DropDownForm()->Visible());
    DizDropDown::TDizCustomItemSelector* list = d->Selector();
    ASSERT_EQ(list->GetItemIndex(), c.index);
    ASSERT_TRUE(list->VertScrollBar()->IsScrollBarVisible()) << "the list does not need to scroll";

    // The entry's row, in the list's client area, lies whole within it.
    const TRect cell = list->Items()->Items(c.index)->ItemRect;
    const int top = cell.Top + list->Panel()->Top(), bottom = cell.Bottom + list->Panel()->Top();
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, list->ClientHeight());
    // The list ends where the footer strip begins.
    const TControl* footer = d->DropDownForm()->Footer();
    ASSERT_TRUE(footer && footer->Visible());
    EXPECT_LE(list->Top() + list->ClientHeight(), footer->Top());

    // On the screen: the row's selected face from its top line to its bottom line, right of
    // its caption, where the other rows show the list's plain colour.
    if (top >= 0 && bottom <= list->ClientHeight()) {
      HWND h = list->Handle();
      const int x = cell.Right - 4;
      const int plainY = top > cell.Height() ? top - cell.Height() / 2 : bottom + cell.Height() / 2;
      const COLORREF plain = WindowPixel(h, x, plainY);
      for (int y : {top + 1, (top + bottom) / 2, bottom - 2})
        EXPECT_NE(WindowPixel(h, x, y), plain) << "row line " << y - top << " looks unselected";
    }

    robot.PressKey(VK_ESCAPE);  // closes the list
    robot.PressKey(VK_ESCAPE);  // ends the edit
    Pump();
    ASSERT_FALSE(grid->EditActive());
  }
}

}  // namespace
