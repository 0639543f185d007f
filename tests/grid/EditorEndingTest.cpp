// How the cell editors end as a user meets them: the date editor's calendar takes Esc and
// Enter while it is open, every editor kind has its value validated after the end of its
// edit is reported, and the editable unicode combo is left holding a single space.
#include <cmath>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "TestEditLink.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/MonthCalendar.h"
#include "platform/vcl/RichText.h"

namespace {

class EditorEndingTest : public GridTest {
protected:
  EditorEndingTest() {
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    grid->SetFocus();
    At(1, 1);
  }
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  void Kind(TEditorType K) {
    grid->OnGetEditorType = [K](TObject*, int, int, TEditorType& e) { e = K; };
  }
  void Pump() { scope.Backend().Pump(); }
  void Key(WORD K, TRobotShift Shift = rsNone) {
    robot.PressKey(K, Shift);
    Pump();
  }
  // The date editor's calendar is on screen.
  bool CalendarShown(TGridDatePicker* P) {
    return P->DroppedDown() && P->Calendar() && P->Calendar()->HandleAllocated() &&
           IsWindowVisible(P->Calendar()->Handle());
  }
  TRobot robot;
};

// Esc over the open calendar closes it and nothing else: the editor stays on the cell with
// its value and the cell keeps its text; the next Esc ends the edit as it always does.
TEST_F(EditorEndingTest, DateEditorEscClosesTheCalendarFirst) {
  TGridDatePicker* p = grid->GetDateTimePicker();
  ASSERT_NE(p, nullptr);
  const std::string start = DateToStr(EncodeDate(2026, 3, 14));
  grid->SetCells(1, 1, start);
  int done = 0, validated = 0;
  grid->OnEditingDone = [&](TObject*) { ++done; };
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validated; };
  Kind(edDateEdit);
  Key(VK_F2);
  ASSERT_TRUE(p->Focused());
  // Typed into the editor before the calendar opens: the editor keeps it over Esc.
  Key(VK_UP);
  const std::string shown = p->ShownText();
  ASSERT_NE(shown, start);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Key(VK_DOWN, rsAlt);
    ASSERT_TRUE(CalendarShown(p));
    // The calendar moves its day; Esc drops that move.
    Key(VK_RIGHT);
    Key(VK_ESCAPE);
    EXPECT_FALSE(CalendarShown(p));
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_TRUE(grid->EditActive());
    EXPECT_TRUE(p->Visible());
    EXPECT_TRUE(p->Focused());
    EXPECT_EQ(p->ShownText(), shown);
    EXPECT_EQ(grid->Cells(1, 1), start);
    EXPECT_EQ(done, 0);
  }
  Key(VK_ESCAPE);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_FALSE(p->Visible());
  EXPECT_EQ(grid->Cells(1, 1), start);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(validated, 0);
  EXPECT_EQ(grid->Row(), 1);
}

// Esc with the calendar closed over a cell whose text is no date or time: the edit ends,
// the cell keeps its text and the picker shows the current date and time again, whatever
// the user stepped it to.
TEST_F(EditorEndingTest, DateEditorEscOverATextThatIsNoDateShowsNow) {
  TGridDatePicker* p = grid->GetDateTimePicker();
  ASSERT_NE(p, nullptr);
  for (TEditorType kind : {edDateEdit, edTimeEdit}) {
    SCOPED_TRACE(kind == edDateEdit ? "date" : "time");
    grid->SetCells(1, 1, "no date");
    At(1, 1);
    Kind(kind);
    Key(VK_F2);
    ASSERT_TRUE(p->Focused());
    // Five steps back of a part of the value: five seconds at least.
    Key(VK_LEFT);
    Key(VK_LEFT);
    for (int i = 0; i < 5; ++i) Key(VK_DOWN);
    ASSERT_GT(std::abs(double(p->DateTime() - Now())), 4.0 / 86400);
    const TDateTime before = Now();
    Key(VK_ESCAPE);
    const TDateTime after = Now();
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->Cells(1, 1), "no date");
    EXPECT_GE(double(p->DateTime()), double(before) - 1.0 / 86400);
    EXPECT_LE(double(p->DateTime()), double(after) + 1.0 / 86400);
    grid->SetFocus();
    Pump();
  }
}

// A validation that refuses the date and gives another one leaves the editor open showing
// the date it gave; Enter again, accepted, ends the edit with it.
TEST_F(EditorEndingTest, DateEditorShowsTheDateARefusingValidationGives) {
  TGridDatePicker* p = grid->GetDateTimePicker();
  ASSERT_NE(p, nullptr);
  const TDateTime day = EncodeDate(2026, 3, 14), given = EncodeDate(2026, 1, 1);
  grid->SetCells(1, 1, DateToStr(day));
  int calls = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string& v, bool& ok) {
    if (++calls == 1) {
      v = DateToStr(given);
      ok = false;
    }
  };
  Kind(edDateEdit);
  Key(VK_F2);
  ASSERT_TRUE(p->Focused());
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_TRUE(grid->EditActive());
  EXPECT_EQ(p->ShownText(), DateToStr(given));
  Key(VK_RETURN);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), DateToStr(given));
}

// Enter over the open calendar takes the day it shows, closes it and ends the edit as
// Enter does: the cell holds the day, validated once after the end was reported, and the
// grid advances when it is set to; a refused day keeps the editor open on the cell.
// Closing the calendar may end the edit by itself (DirectDateClose): the day is written
// then too.
TEST_F(EditorEndingTest, DateEditorEnterTakesTheCalendarsDay) {
  TGridDatePicker* p = grid->GetDateTimePicker();
  ASSERT_NE(p, nullptr);
  struct Case {
    const char* label;
    bool advance, refuse, directClose;
  } cases[] = {{"plain", false, false, false},
               {"advance on Enter", true, false, false},
               {"refused", false, true, false},
               {"close-up ends the edit", false, false, true}};
  const TDateTime day = EncodeDate(2026, 3, 14);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    grid->SetCells(1, 1, DateToStr(day));
    At(1, 1);
    grid->Navigation()->AdvanceOnEnter = c.advance;
    grid->MouseActions()->DirectDateClose = c.directClose;
    std::vector<std::string> events;
    grid->OnEditingDone = [&](TObject*) { events.push_back("done " + grid->Cells(1, 1)); };
    grid->OnCellValidate = [&](TObject*, int, int, std::string& v, bool& ok) {
      events.push_back("validate " + v);
      if (c.refuse) ok = false;
    };
    Kind(edDateEdit);
    Key(VK_F2);
    ASSERT_TRUE(p->Focused());
    Key(VK_DOWN, rsAlt);
    ASSERT_TRUE(CalendarShown(p));
    // A week on and a day back in the calendar: six days on.
    Key(VK_DOWN);
    Key(VK_LEFT);
    const std::string picked = DateToStr(day + 6);
    Key(VK_RETURN);
    EXPECT_FALSE(CalendarShown(p));
    EXPECT_FALSE(p->DroppedDown());
    if (c.refuse) {
      EXPECT_TRUE(grid->EditActive());
      EXPECT_TRUE(p->Visible());
      EXPECT_EQ(events, (std::vector<std::string>{"validate " + picked}));
      EXPECT_EQ(grid->Row(), 1);
    } else {
      EXPECT_EQ(grid->Cells(1, 1), picked);
      if (c.directClose) EXPECT_EQ(events, (std::vector<std::string>{"done " + picked, "validate " + picked}));
      else EXPECT_EQ(events, (std::vector<std::string>{"validate " + picked, "done " + picked}));
      // Advancing opens the editor of the next cell.
      EXPECT_EQ(grid->Col(), c.advance ? 2 : 1);
      EXPECT_EQ(grid->Row(), 1);
      EXPECT_EQ(grid->EditActive(), c.advance);
      EXPECT_EQ(p->Visible(), c.advance);
    }
    grid->OnEditingDone = nullptr;
    grid->OnCellValidate = nullptr;
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
}

// A day clicked in the open calendar is the editor's value as the calendar closes: when the
// close-up ends the edit (DirectDateClose) the cell takes that day, validated once after the
// end was reported; otherwise the editor stays on the cell showing the day and Enter
// writes it.
TEST_F(EditorEndingTest, DateEditorTakesTheDayClickedInTheCalendar) {
  TGridDatePicker* p = grid->GetDateTimePicker();
  ASSERT_NE(p, nullptr);
  const TDateTime day = EncodeDate(2026, 3, 14);
  const std::string picked = DateToStr(EncodeDate(2026, 3, 20));
  for (bool directClose : {true, false}) {
    SCOPED_TRACE(directClose ? "close-up ends the edit" : "edit goes on");
    grid->SetCells(1, 1, DateToStr(day));
    At(1, 1);
    grid->MouseActions()->DirectDateClose = directClose;
    std::vector<std::string> events;
    grid->OnDatePickerCloseUp = [&](TObject*, int, int) { events.push_back("close " + p->ShownText()); };
    grid->OnEditingDone = [&](TObject*) { events.push_back("done " + grid->Cells(1, 1)); };
    grid->OnCellValidate = [&](TObject*, int, int, std::string& v, bool&) { events.push_back("validate " + v); };
    Kind(edDateEdit);
    Key(VK_F2);
    ASSERT_TRUE(p->Focused());
    Key(VK_DOWN, rsAlt);
    ASSERT_TRUE(CalendarShown(p));
    const TRect r = p->Calendar()->DayRect(EncodeDate(2026, 3, 20));
    robot.Click(p->Calendar()->Handle(), r.Left + 5, r.Top + 5);
    Pump();
    EXPECT_FALSE(CalendarShown(p));
    if (directClose) {
      EXPECT_FALSE(grid->EditActive());
      EXPECT_EQ(grid->Cells(1, 1), picked);
      EXPECT_EQ(events, (std::vector<std::string>{"close " + picked, "done " + picked, "validate " + picked}));
    } else {
      EXPECT_TRUE(grid->EditActive());
      EXPECT_TRUE(p->Focused());
      EXPECT_EQ(p->ShownText(), picked);
      EXPECT_EQ(grid->Cells(1, 1), DateToStr(day));
      Key(VK_RETURN);
      EXPECT_FALSE(grid->EditActive());
      EXPECT_EQ(grid->Cells(1, 1), picked);
      EXPECT_EQ(events, (std::vector<std::string>{"close " + picked, "validate " + picked, "done " + picked}));
    }
    grid->OnDatePickerCloseUp = nullptr;
    grid->OnEditingDone = nullptr;
    grid->OnCellValidate = nullptr;
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
}

// The edit link's control and the rich edit are validated as every other editor is: an
// edit ended by a click on another cell or by the application hiding the editor reports
// its end once and then validates the value the cell took, once.
TEST_F(EditorEndingTest, CustomAndRichEditorsAreValidatedAfterTheEndOfTheirEdit) {
  auto* link = new TTestLink(form);
  grid->SetEditLink(link);
  grid->SetWordWrapEx(false);
  enum TEnding { ByClick, ByHide };
  struct {
    TEditorType kind;
    TEnding ending;
    const char* label;
  } cases[] = {{edCustom, ByClick, "link click"},
               {edCustom, ByHide, "link hidden"},
               {edRichEdit, ByClick, "rich click"},
               {edRichEdit, ByHide, "rich hidden"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FillCoordinates();
    const bool rich = c.kind == edRichEdit;
    auto plain = [rich](const std::string& v) { return rich ? RtfToPlainText(v) : v; };
    std::vector<std::string> events;
    grid->OnEditingDone = [&](TObject*) { events.push_back("done " + plain(grid->Cells(1, 1))); };
    grid->OnCellValidate = [&](TObject*, int ACol, int ARow, std::string& v, bool&) {
      events.push_back("validate " + std::to_string(ACol) + "," + std::to_string(ARow) + " " + plain(v));
    };
    Kind(c.kind);
    At(1, 1);
    Key(VK_F2);
    ASSERT_TRUE(grid->EditActive());
    TWinControl* editor = rich ? static_cast<TWinControl*>(grid->RichEdit(1)) : link->Edit();
    ASSERT_TRUE(editor && editor->Focused());
    // As a derived link does, it ends the edit when its control is left.
    if (!rich) link->Edit()->OnExit = [link](TObject* Sender) { link->EditExit(Sender); };
    robot.Type("x");
    const std::string typed = plain(rich ? grid->RichEdit(1)->Text() : link->Edit()->Text());
    ASSERT_NE(typed.find('x'), std::string::npos);
    if (c.ending == ByClick) {
      // Not where the link's case clicked just before: that would be a double click.
      const TRect r = grid->CellRect(rich ? 3 : 2, 3);
      robot.Click(grid->Handle(), r.Left + 4, r.Top + 4);
    } else {
      grid->HideInplaceEdit();
    }
    Pump();
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(events, (std::vector<std::string>{"done " + typed, "validate 1,1 " + typed}));
    if (c.ending == ByClick) {
      EXPECT_EQ(grid->Row(), 3);
    }
    grid->OnEditingDone = nullptr;
    grid->OnCellValidate = nullptr;
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
}

// A click on another cell ends the edit and makes that cell the current one, whatever the
// editor: the rich editor as the text, spin, combo and custom editors.
TEST_F(EditorEndingTest, AClickOnAnotherCellEndsTheEditThere) {
  auto* link = new TTestLink(form);
  grid->SetEditLink(link);
  const struct {
    TEditorType kind;
    const char* label;
  } cases[] = {{edNormal, "text"},
               {edSpinEdit, "spin"},
               {edComboEdit, "combo"},
               {edCustom, "custom"},
               {edRichEdit, "rich"}};
  // Clicks one after the other at the same place would make a double click: the cell
  // clicked alternates.
  const TPoint targets[] = {{2, 3}, {3, 2}};
  int click = 0;
  for (const auto& c : cases) {
    for (bool typed : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (typed ? ", typed into" : ""));
      FillCoordinates();
      Kind(c.kind);
      At(1, 1);
      Key(VK_F2);
      ASSERT_TRUE(grid->EditActive());
      if (c.kind == edCustom) link->Edit()->OnExit = [link](TObject* Sender) { link->EditExit(Sender); };
      if (typed) robot.Type("5");
      const TPoint to = targets[click++ % 2];
      const TRect r = grid->CellRect(to.X, to.Y);
      robot.Click(grid->Handle(), r.Left + 4, r.Top + 4);
      Pump();
      EXPECT_FALSE(grid->EditActive());
      EXPECT_EQ(grid->Col(), to.X);
      EXPECT_EQ(grid->Row(), to.Y);
      EXPECT_TRUE(grid->Focused());
      grid->HideInplaceEdit();
      grid->SetFocus();
      Pump();
    }
  }
}

// The rich editor opened and left without a change leaves the cell as it was, a plain text
// and a rich text alike, and has nothing validated; its end is still reported. A change is
// written as rich text and validated.
TEST_F(EditorEndingTest, ARichEditLeftUnchangedLeavesTheCellAsItWas) {
  grid->SetWordWrapEx(false);
  const std::string rich = "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs16 {\\b bold} text\\par}";
  enum TEnding { ByClick, ByHide };
  const struct {
    const char* label;
    std::string text;
    TEnding ending;
    bool type;
  } cases[] = {{"plain, click", "plain text", ByClick, false}, {"plain, hidden", "plain text", ByHide, false},
               {"rich, click", rich, ByClick, false},          {"rich, hidden", rich, ByHide, false},
               {"plain typed into", "plain text", ByClick, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    grid->SetCells(1, 1, c.text);
    At(1, 1);
    std::vector<std::string> events;
    grid->OnEditingDone = [&](TObject*) { events.push_back("done"); };
    grid->OnCellValidate = [&](TObject*, int, int, std::string& v, bool&) {
      events.push_back("validate " + RtfToPlainText(v));
    };
    Kind(edRichEdit);
    Key(VK_F2);
    ASSERT_TRUE(grid->EditActive());
    ASSERT_TRUE(grid->RichEdit(1)->Focused());
    if (c.type) {
      Key(VK_END);
      robot.Type("x");
    }
    if (c.ending == ByClick) {
      const TRect r = grid->CellRect(2, 3);
      robot.Click(grid->Handle(), r.Left + 4, r.Top + 4);
    } else {
      grid->HideInplaceEdit();
    }
    Pump();
    EXPECT_FALSE(grid->EditActive());
    if (c.type) {
      EXPECT_EQ(RtfToPlainText(grid->Cells(1, 1)), "plain textx");
      EXPECT_EQ(events, (std::vector<std::string>{"done", "validate plain textx"}));
    } else {
      EXPECT_EQ(grid->Cells(1, 1), c.text);
      EXPECT_EQ(events, (std::vector<std::string>{"done"}));
    }
    grid->OnEditingDone = nullptr;
    grid->OnCellValidate = nullptr;
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
}

// The editable unicode combo is left holding a single space however its edit ends, Esc
// over an empty cell included; the list style keeps its pick. (Up and Down end the edit
// and still step the hidden list, as in any combo.)
TEST_F(EditorEndingTest, EditableUnicodeComboIsLeftHoldingASpace) {
  grid->UniCombo()->Items()->Add(u"Метан");
  grid->UniCombo()->Items()->Add(u"Этан");
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(450, 10, 80, 20);
  grid->SetBounds(0, 0, 400, 300);
  grid->SetOptions(grid->Options() + goTabs);
  enum TEnding { ByEnter, ByEsc, ByTab, ByPageDown, ByClick, ByOtherControl, ByHide, ByListEnter };
  struct {
    TEditorType kind;
    TEnding ending;
    const char* label;
  } cases[] = {{edUniComboEdit, ByEnter, "Enter"},         {edUniComboEdit, ByEsc, "Esc"},
               {edUniComboEdit, ByTab, "Tab"},             {edUniComboEdit, ByPageDown, "PgDn"},
               {edUniComboEdit, ByClick, "click"},         {edUniComboEdit, ByOtherControl, "other control"},
               {edUniComboEdit, ByHide, "hidden"},         {edUniComboEdit, ByListEnter, "list opened, Enter"},
               {edUniComboList, ByEnter, "list style Enter"}};
  for (const auto& c : cases) {
    for (const std::u16string& text : {std::u16string(u"Этан"), std::u16string()}) {
      if (c.kind == edUniComboList && text.empty()) continue;
      SCOPED_TRACE(std::string(c.label) + (text.empty() ? " empty cell" : ""));
      grid->SetWideCells(1, 1, text);
      Kind(c.kind);
      At(1, 1);
      Key(VK_F2);
      TGridUniCombo* combo = grid->UniCombo();
      ASSERT_TRUE(grid->EditActive());
      switch (c.ending) {
        case ByEnter: Key(VK_RETURN); break;
        case ByEsc: Key(VK_ESCAPE); break;
        case ByTab: Key(VK_TAB); break;
        case ByPageDown: Key(VK_NEXT); break;
        case ByHide: grid->HideInplaceEdit(); break;
        case ByListEnter:
          Key(VK_DOWN, rsAlt);
          Key(VK_RETURN);
          break;
        case ByOtherControl:
          robot.Click(other->Handle(), 4, 4);
          Pump();
          break;
        case ByClick: {
          const TRect r = grid->CellRect(2, 3);
          robot.Click(grid->Handle(), r.Left + 4, r.Top + 4);
          Pump();
          break;
        }
      }
      EXPECT_FALSE(grid->EditActive());
      EXPECT_FALSE(combo->Visible());
      EXPECT_EQ(Utf16ToUtf8(grid->GetWideCells(1, 1)), Utf16ToUtf8(text));
      EXPECT_EQ(Utf16ToUtf8(combo->GetWideText()), c.kind == edUniComboEdit ? " " : Utf16ToUtf8(text));
      grid->HideInplaceEdit();
      grid->SetFocus();
      Pump();
    }
  }
}

}  // namespace
