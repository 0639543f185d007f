// Form controls of a mark-up cell reached from the keyboard and the mouse: the walk opens
// the cell's first text control, Tab walks to the next text or list control (check boxes are
// passed over) writing each value back, and past the last one the grid has the focus.
#include <string>

#include "GridTestSupport.h"
#include "foundation/Deahtml.h"
#include "platform/win/WinUser.h"

namespace {

class HtmlControlWalkTest : public GridTest {
protected:
  HtmlControlWalkTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(3);
    grid->SetRowCount(4);
    grid->SetColWidths(1, 300);
    grid->SetRowHeights(1, 40);
    grid->SetOptions(grid->Options() + goEditing);
    grid->SetCells(1, 1,
                   "<CONTROL TYPE=\"EDIT\" ID=\"a\" VALUE=\"one\" WIDTH=\"60\">"
                   "<CONTROL TYPE=\"CHECK\" ID=\"x\" VALUE=\"FALSE\">"
                   "<CONTROL TYPE=\"PASSWORD\" ID=\"p\" VALUE=\"\" WIDTH=\"60\">");
    grid->HandleNeeded();
    grid->Repaint();
    grid->SetFocus();
  }
  std::string Value(const std::string& ID) {
    std::string v;
    EXPECT_TRUE(GetControlValue(grid->Cells(1, 1), ID, v)) << ID;
    return v;
  }
  TRobot robot;
};

TEST_F(HtmlControlWalkTest, TheWalkOpensTheFirstControlAndTabWalksPastTheCheckBoxToTheLast) {
  grid->SetCol(1);
  grid->SetRow(1);
  std::string done;
  grid->OnControlEditDone = [&](TObject*, int, int, const std::string& id, const std::string&,
                                const std::string& v) { done += id + "=" + v + ";"; };
  grid->AdvanceHTMLEdit(1, 1, "");
  TControlEdit* e = grid->ControlEdit();
  ASSERT_TRUE(grid->ControlActive());
  EXPECT_EQ(grid->ControlType(), "EDIT");
  EXPECT_TRUE(e->Visible());
  EXPECT_EQ(e->Text(), "one");
  EXPECT_EQ(e->PasswordChar(), 0);
  // The editor sits over the control inside the cell's text margins.
  const TRect cr = grid->CellRect(1, 1);
  EXPECT_GE(e->Left(), cr.Left + grid->XYOffset.X + 2);
  EXPECT_LT(e->Left(), cr.Left + 20);
  e->SetText("two");
  robot.PressKey(VK_TAB);
  // Tab wrote "two" back and moved on to the password control, passing the check box.
  EXPECT_EQ(Value("a"), "two");
  ASSERT_TRUE(grid->ControlActive());
  EXPECT_EQ(grid->ControlType(), "PASSWORD");
  EXPECT_EQ(e->PasswordChar(), U'*');
  EXPECT_GT(e->Left(), cr.Left + 60);  // to the right of the first control
  robot.Type("s3");
  robot.PressKey(VK_TAB);
  // Past the last control the grid takes the focus and nothing stays open.
  EXPECT_EQ(Value("p"), "s3");
  EXPECT_EQ(Value("x"), "FALSE");
  EXPECT_FALSE(grid->ControlActive());
  EXPECT_FALSE(e->Visible());
  EXPECT_TRUE(grid->Focused());
  EXPECT_EQ(done, "a=two;p=s3;");
}

TEST_F(HtmlControlWalkTest, ACellWithoutTextControlsOrOutsideTheGridOpensNothing) {
  grid->SetCells(2, 1, "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\">");
  grid->AdvanceHTMLEdit(2, 1, "");
  EXPECT_FALSE(grid->ControlActive());
  grid->AdvanceHTMLEdit(1, 1, "p");  // nothing follows the last control
  EXPECT_FALSE(grid->ControlActive());
  grid->AdvanceHTMLEdit(1, 1, "missing");  // an unknown ID has no next control
  EXPECT_FALSE(grid->ControlActive());
  grid->AdvanceHTMLEdit(7, 1, "");
  grid->AdvanceHTMLEdit(1, -1, "");
  EXPECT_FALSE(grid->ControlActive());
}

TEST_F(HtmlControlWalkTest, AClickOnATextControlOpensItAndAClickOnAnotherWritesTheFirstBack) {
  grid->AdvanceHTMLEdit(1, 1, "");
  ASSERT_TRUE(grid->ControlActive());
  TControlEdit* e = grid->ControlEdit();
  const int firstLeft = e->Left();
  e->SetText("typed");
  grid->ControlExit(e);
  // A click in the middle of the second text control opens that one.
  grid->AdvanceHTMLEdit(1, 1, "a");
  ASSERT_EQ(grid->ControlType(), "PASSWORD");
  const int x = e->Left() + 10, y = e->Top() + 3;
  grid->ControlExit(e);
  ASSERT_FALSE(grid->ControlActive());
  robot.MouseDown(grid->Handle(), x, y);
  robot.MouseUp(grid->Handle(), x, y);
  ASSERT_TRUE(grid->ControlActive());
  EXPECT_EQ(grid->ControlType(), "PASSWORD");
  e->SetText("pw");
  // A click on the first one writes the second's value back before opening the first.
  robot.MouseDown(grid->Handle(), firstLeft + 10, y);
  robot.MouseUp(grid->Handle(), firstLeft + 10, y);
  EXPECT_EQ(Value("p"), "pw");
  EXPECT_EQ(Value("a"), "typed");
  ASSERT_TRUE(grid->ControlActive());
  EXPECT_EQ(grid->ControlType(), "EDIT");
  EXPECT_EQ(e->Text(), "typed");
}

}  // namespace
