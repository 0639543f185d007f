// Typing digits into the flat date-time pickers with AutoTab: what a digit may change is
// saved before the key (SaveBeforeDigit), and the picker moves on only when the typed digit
// changed the value: to the next field, or from the date's last field to the time part.
#include <gtest/gtest.h>

#include <string>

#include "editors/DizDateTimePicker.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

using namespace DizDropDown;

namespace {

class AutoTabTest : public ::testing::Test {
protected:
  AutoTabTest() : locale(Settings()) {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
  }
  ~AutoTabTest() override { Application->Restart(); }
  static TFormatSettings Settings() {
    TFormatSettings s = DefaultFormatSettings();
    s.ShortDateFormat = "dd.MM.yyyy";
    s.DateSeparator = '.';
    s.LongTimeFormat = "hh:nn:ss";
    s.TimeSeparator = ':';
    return s;
  }
  // Each digit is handled before the next comes, as when typed.
  static void Type(TWinControl* c, const std::string& digits) {
    for (char ch : digits) {
      SendMessage(c->Handle(), WM_CHAR, WPARAM(ch), 1);
      Application->ProcessMessages();
    }
  }
  static void Select(TDateTimePicker* p, TDateTimePicker::TFieldKind Kind) {
    const auto& fields = p->Fields();
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i].Kind == Kind) return p->SelectField(int(i));
    ADD_FAILURE() << "no field of kind " << int(Kind);
  }
  THeadlessScope scope;
  TFormatSettingsScope locale;
  TForm* form = nullptr;
};

using FK = TDateTimePicker::TFieldKind;

// A time picker (the base behaviour, SaveBeforeDigit saving the time): a digit that makes
// the field complete and changes it moves to the next field; a first digit a second could
// follow, a value typed that the field already held, or AutoTab off stay in the field.
TEST_F(AutoTabTest, TimePickerMovesOnWhenTheTypedDigitChangesTheTime) {
  struct Case {
    FK field;
    const char* typed;
    bool autoTab;
    int hour, minute, second;
    FK after;
  };
  const FK hour = FK::fkHour24;
  const Case cases[] = {
      {hour, "4", true, 4, 30, 15, FK::fkMinute},
      {hour, "1", true, 9, 30, 15, hour},   // waits for a second digit
      {hour, "12", true, 12, 30, 15, FK::fkMinute},
      {hour, "09", true, 9, 30, 15, hour},  // the same hour: nothing changed
      {hour, "4", false, 4, 30, 15, hour},
      {FK::fkMinute, "7", true, 9, 7, 15, FK::fkSecond},
      {FK::fkSecond, "8", true, 9, 30, 8, hour},  // Right from the last field comes round to the first
      {FK::fkSecond, "15", true, 9, 30, 15, FK::fkSecond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in field " + std::to_string(int(c.field)) + (c.autoTab ? "" : ", AutoTab off"));
    auto* t = new TCustomDateTimePicker(form);
    t->SetParent(form);
    t->SetKind(dtkTime);
    t->SetDateTime(EncodeDate(2025, 6, 7) + EncodeTime(9, 30, 15, 0));
    t->SetAutoTab(c.autoTab);
    t->SetFocus();
    ASSERT_EQ(t->Fields().size(), 5u) << t->ShownText();
    Select(t, c.field);
    Type(t, c.typed);
    int h, m, s, ms;
    DecodeTime(t->DateTime(), h, m, s, ms);
    EXPECT_EQ(h, c.hour);
    EXPECT_EQ(m, c.minute);
    EXPECT_EQ(s, c.second);
    EXPECT_EQ(t->SelectedKind(), c.after);
    delete t;
  }
}

// The date and time picker with a Format (its SaveBeforeDigit saving the date): a changed
// field that is not the format's last moves to the next field; a change of the last field
// moves the focus to the time part when it is shown, and keeps it in a date-only picker; a
// digit that changes nothing stays.
TEST_F(AutoTabTest, DatePickerWithAFormatMovesOnFromItsLastFieldToTheTime) {
  struct Case {
    const char* format;
    TDizDateTimeKind kind;
    FK field;
    const char* typed;
    int year, month, day;
    FK after;           // the field selected afterwards
    bool timeFocused;   // the focus went to the time part
  };
  const Case cases[] = {
      {"dd.MM.yyyy", dkDateTime, FK::fkMonth, "3", 2025, 3, 7, FK::fkYear, false},
      {"dd.MM.yyyy", dkDateTime, FK::fkDay, "12", 2025, 6, 12, FK::fkMonth, false},
      {"dd.MM.yyyy", dkDateTime, FK::fkYear, "2031", 2031, 6, 7, FK::fkYear, true},
      {"yyyy.MM.dd", dkDateTime, FK::fkDay, "5", 2025, 6, 5, FK::fkDay, true},
      {"yyyy.MM.dd", dkDateTime, FK::fkMonth, "3", 2025, 3, 7, FK::fkDay, false},
      {"yyyy.MM.dd", dkDateTime, FK::fkDay, "07", 2025, 6, 7, FK::fkDay, false},  // the same day
      {"yyyy.MM.dd", dkDate, FK::fkDay, "5", 2025, 6, 5, FK::fkDay, false},      // no time part shown
      {"MM.dd.yy", dkDateTime, FK::fkYear, "31", 2031, 6, 7, FK::fkYear, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + ", " + c.typed + " in field " + std::to_string(int(c.field)) +
                 (c.kind == dkDate ? ", date only" : ""));
    auto* p = new TDizDateTimePicker(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 260, 22);
    p->SetDateTimeEx(EncodeDate(2025, 6, 7) + EncodeTime(9, 0, 0, 0));
    p->SetKind(c.kind);
    p->SetFormatEx(c.format);
    p->SetAutoTab(true);
    p->SetFocus();
    Select(p, c.field);
    Type(p, c.typed);
    int y, m, d;
    DecodeDate(p->GetDateTimeEx(), y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
    EXPECT_EQ(p->SelectedKind(), c.after);
    TCustomDateTimePicker* time = p->EmbeddedTimePicker();
    EXPECT_EQ(time && GetFocus() == time->Handle(), c.timeFocused);
    if (!c.timeFocused) {
      EXPECT_EQ(GetFocus(), p->Handle());
    }
    delete p;
  }
}

}  // namespace
