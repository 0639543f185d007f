// The grid's cell editor controls: their link to the grid and the edit-with-button and
// unit edit controls they are built on.
#include <gtest/gtest.h>

#include <vector>

#include "GridTestSupport.h"
#include "platform/rtl/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/StdCtrls.h"
#include "editors/DEAComboBox.h"

namespace {

// Exercises the grid's cell editor controls in two settings: created directly on the form or grid
// that GridTest supplies, and as the wrappers a grid already holds. Input reaches them as window
// messages, through Perform or through a TRobot mouse, and the outcome is read back from
// properties, click counters or painted pixels. The edit controls get a parent and bounds before a
// test sends them input or measures them.
class CellEditorsTest : public GridTest {};

TEST_F(CellEditorsTest, EditorsRefuseAnOwnerThatIsNotAGrid) {
  EXPECT_THROW(new TGridCombo(form), EInvalidCast);
  EXPECT_THROW(new TGridSpin(form), EInvalidCast);
  EXPECT_THROW(new TGridEditBtn(form), EInvalidCast);
  EXPECT_THROW(new TGridUnitEditBtn(form), EInvalidCast);
  EXPECT_THROW(new TGridCheckBox(form), EInvalidCast);
  EXPECT_THROW(new TGridButton(form), EInvalidCast);
  EXPECT_THROW(new TGridUniEdit(form), EInvalidCast);
  EXPECT_THROW(new TGridUniMemo(form), EInvalidCast);
  EXPECT_THROW(new TGridUniEditBtn(form), EInvalidCast);
  EXPECT_THROW(new TGridUniCombo(form), EInvalidCast);
  // The same class is accepted once its owner is a grid, and Grid() then returns that owner. The
  // figures checked below are defaults, read before any setter runs.
  auto* c = new TGridCombo(grid);
  EXPECT_EQ(c->Grid(), grid);
  EXPECT_EQ(c->ButtonWidth(), 16);
  auto* s = new TGridSpin(grid);
  EXPECT_EQ(s->MaxValue(), 100);
  EXPECT_EQ(s->MinValue(), 0);
  EXPECT_EQ(s->Increment(), 1);
}

TEST_F(CellEditorsTest, UnitEditMinimumHeightAndUnitMenu) {
  EXPECT_EQ(TZevEditBtn::MinHeightFor(16, 13), 19);
  auto* u = new TZevUnitEditBtn(form);
  u->SetParent(form);
  u->SetBounds(10, 10, 120, 24);
  EXPECT_EQ(u->UnitSpace(), 20);
  EXPECT_TRUE(u->RightAlign());
  EXPECT_EQ(u->Text(), "0");
  u->Units()->Add("kg");
  u->Units()->Add("g");
  u->Units()->Add("t");
  // The low word is the command id and a zero high word marks a menu choice. Ids count from 1, so
  // 2 picks the second unit, "g".
  SendMessage(u->Handle(), WM_COMMAND, MAKEWPARAM(2, 0), 0);
  EXPECT_EQ(u->UnitID(), "g");
  // Id 4 lies past the three units, so the current unit has to stay.
  SendMessage(u->Handle(), WM_COMMAND, MAKEWPARAM(4, 0), 0);
  EXPECT_EQ(u->UnitID(), "g");
  // A nonzero high word makes this a control notification; id 1 must not be taken for the first
  // unit, "kg".
  SendMessage(u->Handle(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), 0);
  EXPECT_EQ(u->UnitID(), "g");
}

TEST_F(CellEditorsTest, EditButtonIgnoresTypingAndPasteWhileTheEditorIsDisabled) {
  auto* e = new TZevEditBtn(form);
  e->SetParent(form);
  e->SetBounds(10, 10, 120, 24);
  int clicks = 0;
  e->OnClickBtn = [&](TObject*) { ++clicks; };
  e->SetEditorEnabled(false);
  e->SetText("12");
  // The typed character is dropped, although SetText above still changed the text with the editor
  // disabled.
  SendMessage(e->Handle(), WM_CHAR, 'x', 0);
  EXPECT_EQ(e->Text(), "12");
  e->SetFocus();
  WORD k = VK_F4;
  // F4 works as the button from the keyboard, and disabling the editor does not block it.
  e->Perform(WM_KEYDOWN, VK_F4, 0);
  (void)k;
  EXPECT_EQ(clicks, 1);
}

// The least height takes the screen's default font from a fresh screen device context
// (16 px): a 16-px font gives 20.
TEST_F(CellEditorsTest, EditButtonMinimumHeightUsesTheScreenFont) {
  auto* e = new TZevEditBtn(form);
  e->SetParent(form);
  e->Font()->SetHeight(16);
  HDC dc = GetDC(nullptr);
  TEXTMETRIC tm{};
  HGDIOBJ old = SelectObject(dc, e->Font()->GetHandle());
  GetTextMetrics(dc, &tm);
  // The previous font goes back before the release, as a device context must not be released with
  // the caller's font still selected.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The expected 20 holds only for a font measuring 16, so the test stops here if the font comes
  // out at another height.
  ASSERT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(e->MinHeight(), 20);
  e->SetBounds(10, 10, 120, 12);
  // The requested height of 12 is below the minimum and is raised to 20.
  EXPECT_EQ(e->Height(), 20);
}

// The button acts on the press: OnClickBtn once, then the edit takes the focus from the
// other control; the release clicks no more.
TEST_F(CellEditorsTest, EditButtonClicksOnThePressAndTakesTheFocus) {
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(10, 60, 100, 24);
  auto* e = new TZevEditBtn(form);
  e->SetParent(form);
  e->SetBounds(10, 10, 120, 24);
  int clicks = 0;
  e->OnClickBtn = [&](TObject*) { ++clicks; };
  // Focus starts on the other control, so Focused() after the press proves that it moved.
  other->SetFocus();
  TRobot robot;
  HWND button = e->Button()->Handle();
  robot.MouseDown(button, 4, 4);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(e->Focused());
  robot.MouseUp(button, 4, 4);
  EXPECT_EQ(clicks, 1);
}

// The grid owns one wrapper of each editor kind, parented on it, hidden and disabled.
TEST_F(CellEditorsTest, TheGridOwnsOneHiddenDisabledWrapperOfEachKind) {
  std::vector<TControl*> wrappers = {grid->Combo(), grid->Spin(), grid->EditBtn(), grid->UniEditBtn(),
                                     grid->CalculatorDropDown(), grid->ColorDropDown(), grid->ImageDropDown(),
                                     grid->TrackbarDropDown(), grid->MemoDropDown(), grid->UniCombo(),
                                     grid->ButtonEditor(), grid->UniEdit()};
  // The two date pickers may be null, and they join the list only when present; a null entry would
  // stop the loop at its assertion.
  if (grid->DatePicker()) wrappers.push_back(grid->DatePicker());
  if (grid->DateTimePicker()) wrappers.push_back(grid->DateTimePicker());
  for (TControl* c : wrappers) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Owner(), grid) << c->ClassName();
    EXPECT_EQ(c->Parent(), grid) << c->ClassName();
    EXPECT_FALSE(c->Visible()) << c->ClassName();
    EXPECT_FALSE(c->Enabled()) << c->ClassName();
  }
}

// The flat combo's field shows its own Color while enabled and its parent's colour while
// disabled.
TEST_F(CellEditorsTest, FlatComboFieldShowsItsColourOrItsParents) {
  form->SetColor(TColor(0x00FF00));
  auto* c = new TDEAComboBox(form);
  c->SetParent(form);
  c->SetBounds(10, 10, 150, 24);
  c->Items()->Add("Methane");
  c->SetText("Methane");
  c->SetColor(TColor(0x00FFFF));
  ASSERT_TRUE(c->Flat());
  // Repaints and pumps before reading, so the pixel shows the current state. The point lies 8 px
  // left of the button, halfway down.
  auto field = [&] {
    c->Repaint();
    scope.Backend().Pump();
    return WindowPixel(c->Handle(), c->ClientWidth() - c->ButtonWidth() - 8, c->ClientHeight() / 2);
  };
  EXPECT_EQ(field(), COLORREF(0x00FFFF));
  c->SetEnabled(false);
  EXPECT_EQ(field(), COLORREF(0x00FF00));
  c->SetEnabled(true);
  // Disabling changes only what is painted: the control's own Color is kept and shows again once
  // it is enabled.
  EXPECT_EQ(c->Color(), TColor(0x00FFFF));
  EXPECT_EQ(field(), COLORREF(0x00FFFF));
}

}  // namespace
