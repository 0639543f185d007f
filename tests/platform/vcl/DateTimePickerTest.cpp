// The platform's date-time picker and month calendar: fields, keys, the drop-down
// calendar and its size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/DateTimePicker.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MonthCalendar.h"
#include "tests/support/TempFolder.h"

namespace {

class DateTimeTest : public ::testing::Test {
protected:
  DateTimeTest() : locale(Settings()) {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
  }
  ~DateTimeTest() override { Application->Restart(); }
  static TFormatSettings Settings() {
    TFormatSettings s = DefaultFormatSettings();
    s.ShortDateFormat = "dd.MM.yyyy";
    s.DateSeparator = '.';
    return s;
  }
  static void Key(TWinControl* c, WORD key) { SendMessage(c->Handle(), WM_KEYDOWN, key, 0); }
  static void Char(TWinControl* c, char32_t ch) { SendMessage(c->Handle(), WM_CHAR, WPARAM(ch), 1); }
  static void Save(HWND h, const std::string& name) {
    // Kept in the folder the pictures are asked for, else in the temporary folder.
    const char* dir = std::getenv("LORM_TEST_PNG_DIR");
    const std::filesystem::path to = dir ? std::filesystem::path(dir) : TestTempFolder() / "lorm-pictures";
    std::filesystem::create_directories(to);
    SaveWindowPng(h, (to / (name + ".png")).string());
  }
  THeadlessScope scope;
  TFormatSettingsScope locale;
  TForm* form = nullptr;
  TRobot robot;
};

TEST_F(DateTimeTest, MonthUpClampsTheDayAndWindowTextIsTheShownText) {
  auto* p = new TDateTimePicker(form);
  p->SetParent(form);
  p->SetDate(EncodeDate(2024, 1, 31));
  EXPECT_EQ(GetWindowTextStr(p->Handle()), "31.01.2024");
  p->SetFocus();
  Key(p, VK_RIGHT);  // day → month
  Key(p, VK_UP);
  EXPECT_EQ(p->Date(), EncodeDate(2024, 2, 29));
  EXPECT_EQ(GetWindowTextStr(p->Handle()), "29.02.2024");
  Key(p, VK_LEFT);
  Key(p, VK_DOWN);  // day 29 down: 28; then wrap from 1 down to the month's last
  EXPECT_EQ(p->Date(), EncodeDate(2024, 2, 28));
  // Typed digits: "0" "5" make day 5.
  Char(p, '0');
  Char(p, '5');
  EXPECT_EQ(p->Date(), EncodeDate(2024, 2, 5));
}

// A value beyond the years 1 to 9999 stands at the nearer end and one that is no number is
// refused; the calendar opened on a day before 1900 with a time of day shows that day, and
// steps by day, week, month and to the month's ends stop at the first and last days a date
// can be written for.
TEST_F(DateTimeTest, ValuesBeyondTheWritableYearsStandAtTheEndsAndTheCalendarStopsThere) {
  const TDateTime first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31);
  auto* p = new TDateTimePicker(form);
  p->SetParent(form);
  struct Case {
    TDateTime Value, Day;
  };
  const Case cases[] = {
      {1e300, last},  {-1e300, first}, {1e18, last}, {-1e18, first},
      {first - 0.5, first},                                   // noon of 1 January of the year 1
      {EncodeDate(1800, 5, 10) - 0.75, EncodeDate(1800, 5, 10)},  // 18:00 of a day before 1900
      {last + 0.5, last},
  };
  const WORD keys[] = {VK_PRIOR, VK_LEFT, VK_UP, VK_HOME, VK_NEXT, VK_RIGHT, VK_DOWN, VK_END, VK_NEXT};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    p->SetDateTime(c.Value);
    EXPECT_EQ(std::trunc(p->DateTime()), c.Day);
    p->SetFocus();
    Key(p, VK_F4);
    ASSERT_TRUE(p->DroppedDown());
    EXPECT_EQ(SendMessage(reinterpret_cast<HWND>(SendMessage(p->Handle(), DTM_GETMONTHCAL, 0, 0)), MCM_GETCURSEL, 0, 0),
              LRESULT(c.Day));
    for (WORD k : keys) {
      Key(p, k);
      const TDateTime day = p->Calendar()->Date();
      EXPECT_GE(day, first);
      EXPECT_LE(day, last);
    }
    Key(p, VK_ESCAPE);
    // The fields stepped past the ends.
    for (WORD k : {VK_UP, VK_DOWN, VK_RIGHT, VK_UP, VK_DOWN, VK_RIGHT, VK_UP, VK_DOWN}) Key(p, k);
    EXPECT_GE(p->DateTime(), first - 1);
    EXPECT_LT(p->DateTime(), last + 1);
  }
  const TDateTime before = p->DateTime();
  p->SetDateTime(std::nan(""));
  EXPECT_EQ(p->DateTime(), before);
}

TEST_F(DateTimeTest, WeekNumbersWidenTheCalendar) {
  auto* c = new TMonthCalendar(form);
  c->SetParent(form);
  RECT plain{}, weeks{};
  SendMessage(c->Handle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&plain));
  SetWindowLong(c->Handle(), GWL_STYLE, GetWindowLong(c->Handle(), GWL_STYLE) | LONG(MCS_WEEKNUMBERS));
  SendMessage(c->Handle(), MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&weeks));
  EXPECT_GT(weeks.right, plain.right);
  EXPECT_EQ(weeks.bottom, plain.bottom);
}

TEST_F(DateTimeTest, F4OpensTheCalendarAndADayClickPicksIt) {
  auto* p = new TDateTimePicker(form);
  p->SetParent(form);
  p->SetDateTime(EncodeDate(2024, 3, 10) + EncodeTime(8, 30, 0, 0));
  int changes = 0, closes = 0;
  p->OnChange = [&](TObject*) { ++changes; };
  p->OnCloseUp = [&](TObject*) { ++closes; };
  p->SetFocus();
  Key(p, VK_F4);
  ASSERT_TRUE(p->DroppedDown());
  HWND cal = reinterpret_cast<HWND>(SendMessage(p->Handle(), DTM_GETMONTHCAL, 0, 0));
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(GetFocus(), p->Handle());  // the focus stays in the field
  Save(cal, "calendar-open");
  TRect r = p->Calendar()->DayRect(EncodeDate(2024, 3, 21));
  robot.MouseDown(cal, r.Left + 5, r.Top + 5);
  robot.MouseUp(cal, r.Left + 5, r.Top + 5);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->DateTime(), EncodeDate(2024, 3, 21) + EncodeTime(8, 30, 0, 0));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(closes, 1);
}

// A day picked in the open calendar, by the mouse or by Enter, is the value before the
// calendar closes: the change is reported first and the close-up already reads the day.
TEST_F(DateTimeTest, APickedDayIsTheValueWhenTheCalendarCloses) {
  for (bool mouse : {true, false}) {
    SCOPED_TRACE(mouse ? "mouse" : "Enter");
    auto* p = new TDateTimePicker(form);
    p->SetParent(form);
    p->SetDateTime(EncodeDate(2024, 3, 10) + EncodeTime(8, 30, 0, 0));
    std::vector<std::string> events;
    p->OnChange = [&](TObject*) { events.push_back("change " + DateToStr(p->Date())); };
    p->OnCloseUp = [&](TObject*) { events.push_back("close " + DateToStr(p->Date())); };
    p->SetFocus();
    robot.PressKey(VK_F4);
    ASSERT_TRUE(p->DroppedDown());
    if (mouse) {
      TRect r = p->Calendar()->DayRect(EncodeDate(2024, 3, 21));
      robot.Click(p->Calendar()->Handle(), r.Left + 5, r.Top + 5);
    } else {
      for (int i = 0; i < 11; ++i) robot.PressKey(VK_RIGHT);
      robot.PressKey(VK_RETURN);
    }
    EXPECT_FALSE(p->DroppedDown());
    EXPECT_EQ(p->DateTime(), EncodeDate(2024, 3, 21) + EncodeTime(8, 30, 0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"change 21.03.2024", "close 21.03.2024"}));
    delete p;
  }
}

TEST_F(DateTimeTest, CheckboxRangeUpDownAndEscape) {
  auto* p = new TDateTimePicker(form);
  p->SetParent(form);
  p->SetShowCheckbox(true);
  p->SetDate(EncodeDate(2024, 5, 10));
  p->SetMinDate(EncodeDate(2024, 5, 1));
  p->SetMaxDate(EncodeDate(2024, 5, 20));
  int changes = 0;
  p->OnChange = [&](TObject*) { ++changes; };
  p->SetFocus();
  Key(p, VK_SPACE);  // the check box off: the value is "none"
  EXPECT_FALSE(p->Checked());
  EXPECT_EQ(changes, 1);
  Key(p, VK_UP);  // a step checks it again
  EXPECT_TRUE(p->Checked());
  EXPECT_EQ(p->Date(), EncodeDate(2024, 5, 11));
  for (int i = 0; i < 15; ++i) Key(p, VK_UP);
  EXPECT_EQ(p->Date(), EncodeDate(2024, 5, 20));  // held at MaxDate
  // Up-down mode: the upper arrow steps up.
  p->SetDateMode(dmUpDown);
  TRect b{p->Width() - 17, 2, p->Width() - 2, p->Height() - 2};
  robot.MouseDown(p->Handle(), b.Left + 5, b.Bottom - 3);
  robot.MouseUp(p->Handle(), b.Left + 5, b.Bottom - 3);
  EXPECT_EQ(p->Date(), EncodeDate(2024, 5, 19));
  // Escape closes the calendar and keeps the date.
  p->SetDateMode(dmComboBox);
  Key(p, VK_F4);
  ASSERT_TRUE(p->DroppedDown());
  Key(p, VK_RIGHT);
  Key(p, VK_ESCAPE);
  EXPECT_FALSE(p->DroppedDown());
  EXPECT_EQ(p->Date(), EncodeDate(2024, 5, 19));
  Save(p->Handle(), "picker-checkbox");
}

// The AM/PM field of a time picker whose check box is off: a typed A or P is an edit of
// the value like Up or Down, so it switches the box on and reports one change with the box
// on, even when the half named is the one held. A letter naming neither half does nothing.
TEST_F(DateTimeTest, TypingTheHalfOfTheDayPutsTheTimeInUse) {
  struct Case {
    const char* name;
    bool checkedBefore;
    const char* typed;  // empty: Up instead
    std::vector<std::string> events;
    bool checkedAfter;
    int hour;
  };
  const std::vector<Case> cases = {
      {"P on a morning time", false, "P", {"change on"}, true, 21},
      {"p in lower case", false, "p", {"change on"}, true, 21},
      {"A on the morning held", false, "A", {"change on"}, true, 9},
      {"Up on the field", false, "", {"change on"}, true, 21},
      {"a letter naming neither half", false, "x", {}, false, 9},
      {"P with the box on", true, "P", {"change on"}, true, 21},
      {"A with the box on and the morning held", true, "A", {}, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = new TDateTimePicker(form);
    p->SetParent(form);
    p->SetKind(dtkTime);
    p->SetFormat("hh:mm tt");
    p->SetTime(EncodeTime(9, 30, 0, 0));
    p->SetShowCheckbox(true);
    p->SetChecked(c.checkedBefore);
    std::vector<std::string> events;
    p->OnChange = [&](TObject*) { events.push_back(p->Checked() ? "change on" : "change off"); };
    p->SetFocus();
    robot.PressKey(VK_RIGHT);
    robot.PressKey(VK_RIGHT);
    ASSERT_EQ(p->SelectedKind(), TDateTimePicker::fkAmPm);
    if (*c.typed) robot.Type(c.typed);
    else robot.PressKey(VK_UP);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(p->Checked(), c.checkedAfter);
    EXPECT_NEAR(p->Time(), EncodeTime(c.hour, 30, 0, 0), 1e-7);
    delete p;
  }
}

TEST_F(DateTimeTest, TimeKindUsesTheLocaleTimeForm) {
  TFormatSettings s = FormatSettings();
  s.LongTimeFormat = "h:mm:ss AMPM";
  TFormatSettingsScope twelve(s);
  auto* p = new TDateTimePicker(form);
  p->SetParent(form);
  p->SetKind(dtkTime);
  p->SetTime(EncodeTime(13, 5, 9, 0));
  EXPECT_EQ(p->ShownText(), "1:05:09 PM");
  p->SetFormat("HH'h'mm");
  EXPECT_EQ(p->ShownText(), "13h05");
}

}  // namespace
