// The spin edit on the headless back end: values, formatting and clamping, stepping by
// buttons, keys and the repeat clock, typed-character filtering, leaving, label and looks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "editors/DizSpin.h"
#include "editors/ZevSpinEdit.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/DizThemeBinding.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempFolder.h"

namespace {

// Exercises a spin edit on a headless screen: a test makes one with NewEdit or NewFloat, acts on
// it through setters, step calls, robot input or the simulated clock, and compares its text and
// value. The fixture holds the number and date settings for the whole test, so that expected
// strings such as "05.03.2024" come out the same on each machine. Later tests read edits from
// stored form text; TSpinForm and TKindsForm publish the fields and handlers which that text
// names. The two plain tests among them do not use the fixture and set up the back end, settings
// and application themselves.
class SpinTest : public ::testing::Test {
protected:
  // Settings is static, so it can be called here while the object is still being built.
  SpinTest() : locale(Settings()) {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 400, 200);
    form->Show();
  }
  ~SpinTest() override { Application->Restart(); }

  static TFormatSettings Settings() {
    // Starts from the default settings and fixes just the date layout, on which the caret
    // positions of the date tests depend.
    TFormatSettings s = DefaultFormatSettings();
    s.ShortDateFormat = "dd.MM.yyyy";
    s.DateSeparator = '.';
    return s;
  }

  TDizSpinEdit* NewEdit(int left = 20, int top = 20, int width = 80) {
    auto* e = new TDizSpinEdit(form);
    e->SetParent(form);
    e->SetBounds(left, top, width, 22);
    return e;
  }
  // A float edit with its limits but no value written yet; the caller does that. Equal limits,
  // such as 0 and 0, mean that there is no range.
  TDizSpinEdit* NewFloat(int precision, double minimum, double maximum) {
    TDizSpinEdit* e = NewEdit();
    e->SetSpinType(sptFloat);
    e->SetPrecision(precision);
    e->SetMinFloatValue(minimum);
    e->SetMaxFloatValue(maximum);
    return e;
  }
  // A click in the middle of a button of the pair.
  static POINT Middle(TControl* c) { return POINT{c->Left() + c->Width() / 2, c->Top() + c->Height() / 2}; }

  // The back end is declared before the settings and the robot, so it is built first and destroyed
  // last.
  THeadlessScope scope;
  TFormatSettingsScope locale;
  TForm* form = nullptr;
  TRobot robot;
};

// ---- values, formatting and clamping -------------------------------------------------

struct FloatCase {
  int precision;
  double minimum, maximum, written;
  const char* shown;
};

TEST_F(SpinTest, FloatValuesAreClampedAndShownWithTheEditsDecimals) {
  // A value is first held to the range and then rounded to the decimals: 12.3 becomes "10.00000",
  // while 999.9996 is in range and becomes "1000.000" by rounding alone. In the cases without a
  // range, precision 0 shows 12.5 in full instead of rounding it, and -7.125 with two decimals
  // rounds away from zero to "-7.13".
  const FloatCase cases[] = {
      // The coefficient edits: 5 decimals, 1e-05 .. 10.
      {5, 1e-05, 10, 0.0001, "0.00010"},
      {5, 1e-05, 10, 12.3, "10.00000"},
      {5, 1e-05, 10, 0, "0.00001"},
      {5, 1e-05, 10, 1e6, "10.00000"},
      {5, 1e-05, 10, 1.234567, "1.23457"},
      {5, 1e-05, 10, -3, "0.00001"},
      // N and the mixture density: 4 decimals, 0.0001 .. 10.
      {4, 0.0001, 10, 0.0001, "0.0001"},
      {4, 0.0001, 10, 1.24, "1.2400"},
      {4, 0.0001, 10, 0.00004, "0.0001"},
      {4, 0.0001, 10, 10.5, "10.0000"},
      // The gas properties: 3 decimals, up to 200 (density) and 1000.
      {3, 0.001, 200, 1.2506, "1.251"},
      {3, 0.001, 200, 250, "200.000"},
      {3, 0.001, 1000, 999.9996, "1000.000"},
      {3, 0.001, 1000, 26.2, "26.200"},
      {3, 0.001, 1000, 0, "0.001"},
      // No range: equal bounds leave the value alone.
      {0, 0, 0, 0, "0"},
      {0, 3, 3, 12.5, "12.5"},
      {2, 0, 0, -7.125, "-7.13"},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(std::string(c.shown));
    TDizSpinEdit* e = NewFloat(c.precision, c.minimum, c.maximum);
    e->SetFloatValue(c.written);
    EXPECT_EQ(e->Text(), c.shown);
    // The edit reads back what it shows, not what was written: after 1.234567 the value is
    // 1.23457.
    EXPECT_DOUBLE_EQ(e->GetFloatValue(), std::stod(c.shown));
    // Each case gets its own edit at the same place, so the old one has to go first.
    delete e;
  }
}

TEST_F(SpinTest, FloatTextUsesTheLocalesDecimalSeparator) {
  TFormatSettings s = Settings();
  s.DecimalSeparator = ',';
  s.ThousandSeparator = ' ';
  // Lies over the fixture's settings until the end of the test, and has to stand before the edit
  // formats its first value.
  TFormatSettingsScope comma(s);
  TDizSpinEdit* e = NewFloat(5, 1e-05, 10);
  e->SetFloatValue(0.0001);
  EXPECT_EQ(e->Text(), "0,00010");
  EXPECT_DOUBLE_EQ(e->GetFloatValue(), 0.0001);
  e->SetText("2.5");  // the point is not this locale's separator
  // The text cannot be read as a number here, so the reader returns the minimum 1e-05 and neither
  // 2.5 nor 25.
  EXPECT_DOUBLE_EQ(e->GetFloatValue(), 1e-05);
}

TEST_F(SpinTest, NegativePrecisionShowsFourSignificantDigits) {
  // A negative precision switches from fixed decimals to four significant digits. 123456 is
  // thereby rounded to 1235 times 100, and the value read back is 123500.
  TDizSpinEdit* e = NewFloat(-1, 0, 0);
  e->SetFloatValue(123456.0);
  EXPECT_EQ(e->Text(), FloatToStrF(123456.0, ffGeneral, 4, 4));
  EXPECT_NEAR(e->GetFloatValue(), 123500.0, 1e-9);
}

TEST_F(SpinTest, ReadersNeverRaiseAndFallBackToTheMinimum) {
  TDizSpinEdit* e = NewFloat(3, 0.5, 10);
  // The float minimum 0.5 and the integer minimum 7 differ, so each result shows which of the two
  // a reader fell back to.
  e->SetMinValue(7);
  // Blank text reads as 0, while text that is no number reads as the minimum. " 2.25 " is a float
  // once the blanks are cut off, but no integer, so the integer reader gives 7.
  struct Case {
    const char* text;
    double floatValue;
    int intValue;
  } cases[] = {
      {"", 0.0, 0}, {"   ", 0.0, 0}, {"1..2", 0.5, 7}, {"-", 0.5, 7}, {"abc", 0.5, 7}, {" 2.25 ", 2.25, 7},
      {"42", 42.0, 42},  // outside the range: returned as typed until written or left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    e->SetText(c.text);
    EXPECT_DOUBLE_EQ(e->GetFloatValue(), c.floatValue);
    EXPECT_EQ(e->GetValue(), c.intValue);
  }
}

TEST_F(SpinTest, IntegerRangeWithEqualNonZeroBoundsPinsTheValue) {
  TDizSpinEdit* e = NewEdit();
  e->SetValue(123);
  EXPECT_EQ(e->Text(), "123");
  // For an integer edit, equal limits other than zero are a range of one value: 123 becomes 3. A
  // float edit with 3 and 3 leaves its value alone.
  e->SetMinValue(3);
  e->SetMaxValue(3);
  e->SetValue(123);
  EXPECT_EQ(e->Text(), "3");
  e->SetMinValue(-5);
  e->SetMaxValue(5);
  e->SetValue(-9);
  EXPECT_EQ(e->GetValue(), -5);
}

TEST_F(SpinTest, HexValues) {
  TDizSpinEdit* e = NewEdit();
  e->SetSpinType(sptHex);
  EXPECT_EQ(e->Text(), "0x0");  // "0" loses its two first characters
  e->SetHexValue(255);
  EXPECT_EQ(e->Text(), "0xFF");
  e->SetText("0x1A3");
  // 0x1A3 is 1 * 256 + 10 * 16 + 3 = 419.
  EXPECT_EQ(e->GetHexValue(), 419);
  e->SetText("0xzz");
  (void)e->GetHexValue();  // some number, no fault
  // "0xFF" has four characters and does not fit a maximum length of 3. The old text then stays,
  // yet the edit remembers the 255; "0xA" with three characters fits and is shown.
  e->SetMaxLength(3);
  e->SetHexValue(255);
  EXPECT_EQ(e->Text(), "0xzz");
  EXPECT_EQ(e->RememberedHex(), 255);
  e->SetHexValue(10);
  EXPECT_EQ(e->Text(), "0xA");
}

TEST_F(SpinTest, ChangingTheKindReinterpretsTheText) {
  TDizSpinEdit* e = NewEdit();
  e->SetValue(5);
  int changes = 0;
  // Attached after the first value was written, so that the count covers just the change of kind,
  // which must raise no event although the text changes.
  e->OnChange = [&](TObject*) { ++changes; };
  // Set while the edit is still an integer edit; the three decimals appear once it becomes a float
  // edit.
  e->SetPrecision(3);
  e->SetSpinType(sptFloat);
  EXPECT_EQ(e->Text(), "5.000");
  EXPECT_EQ(changes, 0);
  e->SetPrecision(1);
  EXPECT_EQ(e->Text(), "5.0");
  e->SetShowSeconds(false);  // not a time edit: ignored
  EXPECT_TRUE(e->ShowSeconds());
}

TEST_F(SpinTest, DateAndTimeValues) {
  TDizSpinEdit* d = NewEdit();
  d->SetSpinType(sptDate);
  d->SetText("0");
  // The text "0" stands for the present moment. The allowed difference of 1/24 day, one hour,
  // covers the time that passes between the two clock readings.
  EXPECT_NEAR(d->GetDateValue(), Now(), 1.0 / 24);
  // 0.25 is six in the morning. The text shows the date alone, but the value keeps the time of
  // day.
  d->SetDateValue(EncodeDate(2024, 3, 5) + 0.25);
  EXPECT_EQ(d->Text(), "05.03.2024");
  EXPECT_DOUBLE_EQ(d->GetDateValue(), EncodeDate(2024, 3, 5) + 0.25);

  TDizSpinEdit* t = NewEdit(20, 60);
  t->SetSpinType(sptTime);
  // Two whole days plus 9:05:07. The text has no room for days, but the value keeps them.
  t->SetTimeValue(2 + EncodeTime(9, 5, 7, 0));
  EXPECT_EQ(t->Text(), "9:05:07");
  // Hiding the seconds also takes them out of the value: it reads 2 days and 9:05:00 afterwards.
  t->SetShowSeconds(false);
  EXPECT_EQ(t->Text(), "9:05");
  EXPECT_NEAR(t->GetTimeValue(), 2 + EncodeTime(9, 5, 0, 0), 1e-9);
  t->SetText("25:00");  // not a time of day: reads 0, no fault
  EXPECT_EQ(t->GetTimeValue(), 0);
}

// ---- stepping ------------------------------------------------------------------------

TEST_F(SpinTest, FloatStepsStopAtTheRange) {
  TDizSpinEdit* e = NewFloat(3, 0.001, 1000);
  e->SetIncrementFloat(0.01);
  e->SetText("999.995");
  // 999.995 + 0.01 would be 1000.005, so the step stops at the maximum. Likewise 0.005 - 0.01
  // would be negative and stops at the minimum 0.001.
  e->UpClick(nullptr);
  EXPECT_EQ(e->Text(), "1000.000");
  e->SetText("0.005");
  e->DownClick(nullptr);
  EXPECT_EQ(e->Text(), "0.001");
}

TEST_F(SpinTest, SmartStepChangesTheDigitLeftOfTheCaret) {
  TDizSpinEdit* e = NewFloat(3, 0, 0);
  e->SetIncrementSmart(true);
  // The plain increment 0.5 is no power of ten, so the result shows whether a step used it or the
  // digit at the caret: 123.456 goes to 123.956 with the first and to 223.456 with the caret after
  // the "1".
  e->SetIncrementFloat(0.5);
  struct Case {
    const char* text;
    int caret;
    const char* up;
  } cases[] = {
      {"123.456", 1, "223.456"},  // after "1": hundreds
      {"123.456", 2, "133.456"},  // tens
      {"123.456", 4, "124.456"},  // right after the separator: ones
      {"123.456", 5, "123.556"},  // first decimal
      {"123.456", 7, "123.457"},  // at the end: the last decimal
      {"123.456", 0, "123.956"},  // at the start: the plain increment
      {"-5.500", 1, "-5.000"},    // after the sign: the plain increment
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.caret));
    e->SetText(c.text);
    // The caret is placed after the text is set, because replacing the text of an edit moves the
    // caret.
    e->SetSelStart(c.caret);
    e->UpClick(nullptr);
    EXPECT_EQ(e->Text(), c.up);
  }
  TDizSpinEdit* i = NewEdit(20, 60);
  i->SetIncrementSmart(true);
  i->SetText("250");
  // The caret stands after the "2" of 250, so the step down takes off a hundred.
  i->SetSelStart(1);
  i->DownClick(nullptr);
  EXPECT_EQ(i->Text(), "150");
}

TEST_F(SpinTest, DateStepsFollowTheFieldUnderTheCaret) {
  TDizSpinEdit* e = NewEdit();
  e->SetSpinType(sptDate);
  // In dd.MM.yyyy the caret positions 0, 3 and 4, 6 and 8 stand in the day, the month and the
  // year. A day step runs over the end of the month, 31 January to 1 February; month and year
  // steps keep the day if they can and else take the month's last day.
  struct Case {
    TDateTime from;
    int caret;
    int sign;
    TDateTime to;
  } cases[] = {
      {EncodeDate(2023, 1, 31), 0, 1, EncodeDate(2023, 2, 1)},    // day
      {EncodeDate(2023, 1, 31), 3, 1, EncodeDate(2023, 2, 28)},   // month: the last day of February
      {EncodeDate(2023, 3, 31), 4, -1, EncodeDate(2023, 2, 28)},
      {EncodeDate(2023, 1, 31), 6, 1, EncodeDate(2024, 1, 31)},   // year
      {EncodeDate(2024, 2, 29), 8, 1, EncodeDate(2025, 2, 28)},   // from 29 February: no fault
      {EncodeDate(2024, 2, 29), 8, -1, EncodeDate(2023, 2, 28)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DateToStr(c.from) + " @" + std::to_string(c.caret));
    // Written anew for each case, and before the caret is set, so that the cases do not build on
    // each other.
    e->SetDateValue(c.from);
    e->SetSelStart(c.caret);
    if (c.sign > 0) e->UpClick(nullptr);
    else e->DownClick(nullptr);
    EXPECT_EQ(e->Text(), DateToStr(c.to));
  }
}

TEST_F(SpinTest, MonthFirstDatesStepTheMonthFirst) {
  TFormatSettings s = Settings();
  // With the month in front, the caret at 0 steps the month: 31 January goes to the last day of
  // February, not to the 1st.
  s.ShortDateFormat = "MM/dd/yyyy";
  s.DateSeparator = '/';
  TFormatSettingsScope us(s);
  TDizSpinEdit* e = NewEdit();
  e->SetSpinType(sptDate);
  e->SetDateValue(EncodeDate(2023, 1, 31));
  e->SetSelStart(0);
  e->UpClick(nullptr);
  EXPECT_TRUE(e->MonthFirst());
  EXPECT_EQ(e->Text(), "02/28/2023");
}

TEST_F(SpinTest, TimeStepsFollowTheFieldAndNeverGoBelowZero) {
  TDizSpinEdit* e = NewEdit();
  e->SetSpinType(sptTime);
  e->SetTimeValue(EncodeTime(10, 20, 30, 0));
  // In "10:20:30" the caret positions 7, 4 and 0 stand in the seconds, the minutes and the hours.
  e->SetSelStart(7);  // seconds
  e->UpClick(nullptr);
  EXPECT_EQ(e->Text(), "10:20:31");
  e->SetSelStart(4);  // minutes
  e->SetIncrementMinutes(15);
  e->UpClick(nullptr);
  EXPECT_EQ(e->Text(), "10:35:31");
  e->SetSelStart(0);  // hours
  e->DownClick(nullptr);
  // The hours lose their leading digit below 10, so from here on the other fields begin one
  // position earlier.
  EXPECT_EQ(e->Text(), "9:35:31");
  e->SetTimeValue(0);
  // In "0:00:00" position 6 stands in the seconds. A step down from zero stays at zero instead of
  // turning to 23:59:59.
  e->SetSelStart(6);
  e->DownClick(nullptr);
  EXPECT_EQ(e->Text(), "0:00:00");
}

TEST_F(SpinTest, TimeStepsPastMidnightCarryIntoTheDaysWithoutFault) {
  TDizSpinEdit* e = NewEdit();
  e->SetSpinType(sptTime);
  e->SetTimeValue(EncodeTime(23, 30, 0, 0));
  e->SetSelStart(0);
  // 23:30 plus one hour is 24:30: the text starts again at 0:30:00 while the value goes on into
  // day 1.
  e->UpClick(nullptr);
  EXPECT_EQ(e->Text(), "0:30:00");
  EXPECT_NEAR(e->GetTimeValue(), 1 + EncodeTime(0, 30, 0, 0), 1e-9);
  e->SetIncrementHours(24);  // a whole day per step
  // A step of 24 hours leaves the time of day alone, so the text is the same and only the value
  // shows the second day.
  e->UpClick(nullptr);
  EXPECT_EQ(e->Text(), "0:30:00");
  EXPECT_NEAR(e->GetTimeValue(), 2 + EncodeTime(0, 30, 0, 0), 1e-9);
  e->SetIncrementHours(0);
  e->SetIncrementMinutes(90);
  // With the hour step at 0 and the minute step at 90, 0:30 goes to 2:00; the minutes carry into
  // the hours.
  e->UpClick(nullptr);
  EXPECT_EQ(e->Text(), "2:00:00");
}

TEST_F(SpinTest, AReadOnlyEditBeepsAndStillReportsTheStep) {
  TDizSpinEdit* e = NewEdit();
  e->SetReadOnly(true);
  int ups = 0;
  // The event names the edit as its sender even though UpClick is called with no sender.
  e->OnUpClick = [&](TObject* s) {
    EXPECT_EQ(s, e);
    ++ups;
  };
  // The counter runs on across tests, so its reading is taken before the step and compared with
  // the one after it.
  int beeps = MessageBeepCount();
  e->UpClick(nullptr);
  EXPECT_EQ(e->Text(), "0");
  // The refused step still raises its event, which a form can rely on to notice the press.
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
}

// ---- keyboard ------------------------------------------------------------------------

// No key steps a read-only edit: page keys, plain arrows and smart arrows without a
// selection all beep once and leave the text alone.
TEST_F(SpinTest, KeysNeverStepAReadOnlyEdit) {
  // The cases mix kind, smart stepping and key, and expect the same from each: one beep and no
  // other effect.
  struct Case {
    bool isFloat;
    bool smart;
    WORD key;
  };
  const Case cases[] = {
      {true, false, VK_PRIOR}, {true, false, VK_NEXT}, {false, false, VK_PRIOR},
      {false, false, VK_NEXT}, {true, true, VK_PRIOR}, {false, true, VK_NEXT},
      {true, true, VK_UP},     {false, true, VK_DOWN}, {true, false, VK_UP},
      {false, false, VK_DOWN},
  };
  int top = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "float " << c.isFloat << " smart " << c.smart << " key " << c.key);
    TDizSpinEdit* e = c.isFloat ? NewFloat(3, -1000, 1000) : NewEdit(20, top);
    if (c.isFloat) {
      // The page step and the value 5 in a range of -1000 to 1000 leave room to move, so an
      // unchanged text means that the step was refused and not that it was clamped.
      e->SetIncrementFloatPage(1);
      e->SetFloatValue(5);
    } else {
      e->SetMinValue(-1000);
      e->SetMaxValue(1000);
      e->SetValue(5);
    }
    e->SetIncrementSmart(c.smart);
    e->SetReadOnly(true);
    e->SetFocus();
    // With a digit left of the caret, a smart step would have something to change.
    e->SetSelStart(1);
    const std::string before = e->Text();
    const int beeps = MessageBeepCount();
    robot.PressKey(c.key);
    EXPECT_EQ(e->Text(), before);
    // A refused key must not mark the edit as changed by the user either.
    EXPECT_FALSE(e->Modified());
    EXPECT_EQ(MessageBeepCount(), beeps + 1);
    delete e;
  }
}

TEST_F(SpinTest, ArrowAndPageKeysStep) {
  TDizSpinEdit* e = NewFloat(3, 0.001, 1000);
  e->SetIncrementFloat(0.01);
  e->SetIncrementFloatPage(1);
  e->SetFloatValue(5);
  e->SetFocus();
  // Arrows step by 0.01 and page keys by 1: 5.010, then twice down to 4.990, one page up to 5.990
  // and two pages down to 3.990.
  robot.PressKey(VK_UP);
  EXPECT_EQ(e->Text(), "5.010");
  robot.PressKey(VK_DOWN);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(e->Text(), "4.990");
  robot.PressKey(VK_PRIOR);
  EXPECT_EQ(e->Text(), "5.990");
  robot.PressKey(VK_NEXT);
  robot.PressKey(VK_NEXT);
  EXPECT_EQ(e->Text(), "3.990");
  EXPECT_TRUE(e->Modified());

  TDizSpinEdit* n = NewEdit(20, 60);
  n->SetFocus();
  // An integer edit has a page step of 10 without being given one: 0 goes to 10.
  robot.PressKey(VK_PRIOR);
  EXPECT_EQ(n->Text(), "10");
  robot.PressKey(VK_RETURN, rsCtrl);  // Ctrl+Enter steps up
  EXPECT_EQ(n->Text(), "11");
}

TEST_F(SpinTest, SmartArrowKeysStepTheDigitAtTheCaret) {
  TDizSpinEdit* e = NewFloat(3, 0.001, 1000);
  e->SetIncrementSmart(true);
  e->SetFloatValue(26.2);
  e->SetFocus();
  // The digit left of the caret is the ones digit, so Up adds 1 instead of the plain step. The
  // caret stays where it was, so that a repeated key goes on with the same digit.
  e->SetSelStart(2);  // after "26"
  robot.PressKey(VK_UP);
  EXPECT_EQ(e->Text(), "27.200");
  EXPECT_EQ(e->SelStart(), 2);
  // At the end of "27.200" the digit to step is the last decimal: 27.200 - 0.001 = 27.199.
  e->SetSelStart(6);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(e->Text(), "27.199");
}

TEST_F(SpinTest, TypedCharactersAreFilteredByTheKind) {
  TDizSpinEdit* f = NewFloat(3, 0, 0);
  f->SetText("");
  f->SetFocus();
  // Each refused character beeps once, so the number of beeps tells how many were dropped.
  int beeps = MessageBeepCount();
  robot.Type("1a2,5.6789");  // the thousands separator becomes the decimal point
  EXPECT_EQ(f->Text(), "12.567");
  EXPECT_EQ(MessageBeepCount(), beeps + 4);  // 'a', the second point, the fourth and fifth decimals

  TDizSpinEdit* n = NewEdit(20, 60);
  n->SetText("");
  n->SetFocus();
  // An integer edit takes neither the point nor the plus sign nor the letter; the two digits
  // remain.
  robot.Type("4.2+x");
  EXPECT_EQ(n->Text(), "42");

  TDizSpinEdit* h = NewEdit(20, 100);
  h->SetSpinType(sptHex);
  h->SetFocus();
  // Before the "0x" prefix nothing can be typed, so the 7 is refused and the text stays.
  h->SetSelStart(0);
  robot.Type("7");
  EXPECT_EQ(h->Text(), "0x0");
  // After the last digit "f" is a hex digit and goes in as typed, in lower case, while "G" is
  // dropped.
  h->SetSelStart(3);
  robot.Type("fG");
  EXPECT_EQ(h->Text(), "0x0f");
  // Here Delete would take out the "x", and the text would no longer be a hex value with its
  // prefix.
  h->SetSelStart(1);
  robot.PressKey(VK_DELETE);  // the prefix stays
  EXPECT_EQ(h->Text(), "0x0f");
}

TEST_F(SpinTest, TimeEditsTakeOneSeparatorTypedAsPointOrComma) {
  TDizSpinEdit* t = NewEdit();
  t->SetSpinType(sptTime);
  // Without seconds a time has one separator. The comma takes that place, so the ":" typed at the
  // end is refused.
  t->SetShowSeconds(false);
  t->SetText("");
  t->SetFocus();
  robot.Type("9,05:");  // ',' is not the decimal separator here: it becomes ':'
  EXPECT_EQ(t->Text(), "9:05");
}

TEST_F(SpinTest, WithoutEditorEnabledOnlyStepsChangeTheText) {
  TDizSpinEdit* e = NewEdit();
  // Turns off typing and deleting but not stepping: the 7 and Delete do nothing, while Up still
  // goes from 0 to 1.
  e->SetEditorEnabled(false);
  e->SetFocus();
  robot.Type("7");
  robot.PressKey(VK_DELETE);
  EXPECT_EQ(e->Text(), "0");
  robot.PressKey(VK_UP);
  EXPECT_EQ(e->Text(), "1");
  e->SelectAll();
  e->CopyToClipboard();
  e->PasteFromClipboard();
  // Cutting comes last, since it would empty the text if it got through.
  e->CutToClipboard();
  EXPECT_EQ(e->Text(), "1");
}

TEST_F(SpinTest, LineBreaksNeverEnterTheOneLineValue) {
  TDizSpinEdit* e = NewEdit();
  e->SetValue(10);
  e->SetFocus();
  e->SetSelStart(1);
  robot.PressKey(VK_RETURN, rsCtrl);  // a step, not a line feed
  EXPECT_EQ(e->Text(), "11");
  // Pasting takes the first line, "25", and drops the break and what follows it.
  SetClipboardTextUtf8("25\r\n30");
  e->SelectAll();
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), "25");
}

TEST_F(SpinTest, TheMinusKeyTogglesTheSignOfASignedEdit) {
  TDizSpinEdit* e = NewEdit();
  e->SetSigned(true);
  e->SetValue(12);
  e->SetFocus();
  // The caret stands inside the number. The minus is still set in front of it and not at the
  // caret, and the caret moves from 1 to 2 to stay between the same digits.
  e->SetSelStart(1);
  robot.Type("-");
  EXPECT_EQ(e->Text(), "-12");
  EXPECT_EQ(e->SelStart(), 2);
  robot.Type("-");
  EXPECT_EQ(e->Text(), "12");
  // Without Signed the same key changes nothing, so 12 stays 12.
  e->SetSigned(false);
  robot.Type("-");
  EXPECT_EQ(e->Text(), "12");
}

TEST_F(SpinTest, ReturnIsTabMovesOnWithoutABeep) {
  TDizSpinEdit* a = NewEdit();
  TDizSpinEdit* b = NewEdit(20, 60);
  // Return then passes the focus to the next edit in tab order, which is the one made after this
  // edit. A Return that reaches a one-line edit usually makes it beep, hence the check of the
  // counter.
  a->SetReturnIsTab(true);
  a->SetFocus();
  int beeps = MessageBeepCount();
  robot.PressKey(VK_RETURN);
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(MessageBeepCount(), beeps);
}

// ---- leaving the edit ------------------------------------------------------------------

TEST_F(SpinTest, LeavingPutsTheValueBackIntoItsRange) {
  TDizSpinEdit* e = NewFloat(3, 0.001, 200);
  TDizSpinEdit* other = NewEdit(20, 60);
  e->SetFocus();
  e->SelectAll();
  // The range does not hold back typing: 500 stays as typed although the maximum is 200. Only the
  // loss of the focus clamps it and adds the three decimals.
  robot.Type("500");
  EXPECT_EQ(e->Text(), "500");
  other->SetFocus();
  EXPECT_EQ(e->Text(), "200.000");
}

TEST_F(SpinTest, AnEmptiedEditThatMayNotBeEmptyShowsItsMinimum) {
  TDizSpinEdit* e = NewFloat(5, 1e-05, 10);
  // With this off, an edit left without a value takes its minimum, shown with five decimals as
  // "0.00001".
  e->SetAllowNullValue(false);
  TDizSpinEdit* other = NewEdit(20, 60);
  e->SetFocus();
  e->SetText("");
  other->SetFocus();
  EXPECT_EQ(e->Text(), "0.00001");
}

// ---- buttons and the repeat clock --------------------------------------------------------

TEST_F(SpinTest, AHeldButtonRepeatsAfter400msThenEvery100ms) {
  TDizSpinEdit* e = NewEdit();
  HWND pair = e->SpinButtonPair()->Handle();
  // The mouse goes to the window of the pair, so the point is the middle of the button in the
  // pair's coordinates.
  POINT up = Middle(e->SpinButtonPair()->UpArrowButton());
  int steps = 0;
  e->OnUpClick = [&](TObject*) { ++steps; };
  robot.MouseDown(pair, up.x, up.y);
  EXPECT_TRUE(e->Focused());
  scope.Backend().Advance(399);
  // The press alone does not step; the first step comes with the clock at 400 ms.
  EXPECT_EQ(steps, 0);
  scope.Backend().Advance(1);
  EXPECT_EQ(steps, 1);
  scope.Backend().Advance(600);  // 1000 ms held
  // The first step at 400 ms, then six more at 500, 600, 700, 800, 900 and 1000 ms.
  EXPECT_EQ(steps, 7);
  robot.MouseUp(pair, up.x, up.y);  // released over the button: one more
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(e->Text(), "8");
  // Another second without a step shows that the release stopped the clock.
  scope.Backend().Advance(1000);
  EXPECT_EQ(steps, 8);
}

TEST_F(SpinTest, DraggingOffPausesAndReleasingOutsideStops) {
  TDizSpinEdit* e = NewEdit();
  TDizSpinButton* p = e->SpinButtonPair();
  HWND pair = p->Handle();
  POINT down = Middle(p->DownArrowButton());
  robot.MouseDown(pair, down.x, down.y);
  // Two steps down from 0 give -2; the range does not stop them, as no limits were set.
  scope.Backend().Advance(500);  // 400 and 500
  EXPECT_EQ(e->Text(), "-2");
  // 40 pixels to the right is off the button. The button still counts as held, but the clock's
  // ticks make no steps until the pointer is back.
  robot.MoveTo(pair, down.x + 40, down.y);
  scope.Backend().Advance(300);
  EXPECT_EQ(e->Text(), "-2");
  robot.MoveTo(pair, down.x, down.y);
  scope.Backend().Advance(100);
  EXPECT_EQ(e->Text(), "-3");
  // Unlike a release over the button, this one adds no last step: -3 stays, also after another 500
  // ms.
  robot.MouseUp(pair, down.x + 40, down.y);
  scope.Backend().Advance(500);
  EXPECT_EQ(e->Text(), "-3");
}

TEST_F(SpinTest, AShortClickStepsOnceOnRelease) {
  TDizSpinEdit* e = NewFloat(5, 1e-05, 10);
  e->SetIncrementFloat(0.001);
  e->SetFloatValue(0.0001);
  TDizSpinButton* p = e->SpinButtonPair();
  POINT up = Middle(p->UpArrowButton());
  robot.Click(p->Handle(), up.x, up.y);
  EXPECT_EQ(e->Text(), "0.00110");
  POINT down = Middle(p->DownArrowButton());
  // 0.0011 - 0.001 gives 0.0001, and the second click would go below zero, so it stops at the
  // minimum 1e-05.
  robot.Click(p->Handle(), down.x, down.y);
  robot.Click(p->Handle(), down.x, down.y);
  EXPECT_EQ(e->Text(), "0.00001");
}

TEST_F(SpinTest, ButtonPairLayoutAndGlyphs) {
  auto* p = new TDizSpinButton(form);
  p->SetParent(form);
  p->SetBounds(0, 0, 10, 20);
  // The pair does not get narrower than 15 pixels, although 10 were asked for. The upper button
  // takes 11 of the 20 pixels in height and the lower one starts right below it.
  EXPECT_EQ(p->Width(), 15);
  EXPECT_EQ(p->UpArrowButton()->Height(), 11);
  EXPECT_EQ(p->DownArrowButton()->Top(), 11);
  p->SetDirection(spHorizontal);
  // The bounds are set again because side by side the least width is 20. The down button then
  // stands on the left, and the up button starts at 11.
  p->SetBounds(0, 0, 10, 20);
  EXPECT_EQ(p->Width(), 20);
  EXPECT_EQ(p->UpArrowButton()->ButtonOrientation(), bdRight);
  EXPECT_EQ(p->DownArrowButton()->Left(), 0);
  EXPECT_EQ(p->UpArrowButton()->Left(), 11);
  EXPECT_FALSE(p->UpGlyph()->GetEmpty());
  p->SetUpNumGlyphs(2);
  // 4 pixels wide, unlike the default arrow with 9, so the width tells which glyph is in use. The
  // glyph count set for the up button must survive the change of the down glyph.
  TBitmap custom(4, 4);
  p->SetDownGlyph(&custom);
  EXPECT_EQ(p->DownGlyph()->GetWidth(), 4);
  p->SetDownGlyph(nullptr);  // back to the default arrow
  EXPECT_EQ(p->DownGlyph()->GetWidth(), 9);
  EXPECT_EQ(p->UpNumGlyphs(), 2);
}

// ---- label, looks, layout ----------------------------------------------------------------

TEST_F(SpinTest, LabelPlacement) {
  TDizSpinEdit* e = NewEdit(150, 60, 80);
  // Makes the label taller than the edit of 22 pixels. Centring then has to put its top above the
  // edit's, which the check of Top covers.
  e->LabelFont()->SetHeight(-30);
  e->SetLabelPosition(lpLeftCenter);
  e->SetLabelCaption("Плотность");
  TLabel* l = e->LabelControl();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Parent(), form);
  EXPECT_GT(l->Height(), e->Height());
  EXPECT_EQ(l->Top(), e->Top() + (e->Height() - l->Height()) / 2);
  // 4 pixels is the gap between label and edit when no margin is set.
  EXPECT_EQ(l->Left() + l->Width() + 4, e->Left());
  e->SetLabelPosition(lpLeftTopLeft);
  // For this position the margin runs from the label's left edge to the edit's: 150 - 80 = 70.
  // Above the edit it is the gap between the label's bottom and the edit's top.
  e->SetLabelMargin(80);
  EXPECT_EQ(l->Left(), 70);
  EXPECT_EQ(l->Top(), 60);
  e->SetLabelPosition(lpTopCenter);
  EXPECT_EQ(l->Top(), 60 - l->Height() - 80);
  // Moving the edit takes the label along, centred over the edit's width of 80.
  e->SetLeft(200);
  EXPECT_EQ(l->Left(), 200 + (80 - l->Width()) / 2);

  // The label follows the edit's enabled state until LabelAlwaysEnabled is set, and it is hidden
  // together with the edit.
  e->SetEnabled(false);
  EXPECT_FALSE(l->Enabled());
  e->SetLabelAlwaysEnabled(true);
  EXPECT_TRUE(l->Enabled());
  e->SetVisible(false);
  EXPECT_FALSE(l->Visible());
}

TEST_F(SpinTest, FocusColourWhileFocused) {
  TDizSpinEdit* e = NewEdit();
  TDizSpinEdit* other = NewEdit(20, 60);
  e->SetColor(clWhite);
  e->SetFocusColor(clScrollBar);
  e->SetFocus();
  EXPECT_EQ(e->Color(), clScrollBar);
  other->SetFocus();
  // The colour set by SetColor is kept aside while the focus colour shows, and comes back when the
  // focus leaves.
  EXPECT_EQ(e->Color(), clWhite);
}

TEST_F(SpinTest, ATransparentEditShowsItsParentThrough) {
  // A colour other than clWindow, so that the pixel tells whether the parent or the edit itself
  // was painted. The point read, 40 by 10, lies clear of the one digit and of the buttons.
  form->SetColor(clMoneyGreen);
  TDizSpinEdit* e = NewEdit();
  e->SetText("7");
  e->SetTransparent(true);
  EXPECT_EQ(WindowPixel(e->Handle(), 40, 10), ColorToRGB(clMoneyGreen));
  e->SetTransparent(false);
  EXPECT_EQ(WindowPixel(e->Handle(), 40, 10), ColorToRGB(clWindow));
}

TEST_F(SpinTest, MinimumHeightAndVersion) {
  TDizSpinEdit* e = NewEdit();
  e->SetHeight(5);
  EXPECT_EQ(e->Height(), e->GetMinHeight());
  EXPECT_GT(e->Height(), 5);
  e->SetVersion("9.9.9.9");
  EXPECT_EQ(e->Version(), "1.4.5.0");
  EXPECT_EQ(e->GetVersionNr(), 0x01040500);
}

// ---- the application's seven kinds of spin edit, from a stored form ------------------------

class TSpinForm : public TForm {
  // Goes together with the Publish function below, which gives the form reader the names it may
  // use for this class.
  LORM_PUBLISHED(TSpinForm, TForm)
public:
  explicit TSpinForm(TComponent* AOwner) : TForm(AOwner) {}
  // Filled by the form reader, which finds each pointer by the name that the stored object and the
  // published field share.
  TDizSpinEdit* SpinOldA = nullptr;
  TDizSpinEdit* SpinOldN = nullptr;
  TDizSpinEdit* SpinNewN = nullptr;
  TDizSpinEdit* SpinDensityOfMix = nullptr;
  TDizSpinEdit* Spin1 = nullptr;
  TDizSpinEdit* Spin2 = nullptr;
  TDizSpinEdit* Spin3 = nullptr;
  // Counts change events, so that a test can tell whether loading or a later write raised them.
  int Changes = 0;
  void SpinChange(TObject*) { ++Changes; }
};
// The names have to match the stored text letter by letter: the objects there are tied to these
// fields, and OnChange = SpinChange to the handler.
void TSpinForm::Publish(TClassBuilder<TSpinForm>& P) {
  P.Field("SpinOldA", &TSpinForm::SpinOldA)
      .Field("SpinOldN", &TSpinForm::SpinOldN)
      .Field("SpinNewN", &TSpinForm::SpinNewN)
      .Field("SpinDensityOfMix", &TSpinForm::SpinDensityOfMix)
      .Field("Spin1", &TSpinForm::Spin1)
      .Field("Spin2", &TSpinForm::Spin2)
      .Field("Spin3", &TSpinForm::Spin3)
      .Handler("SpinChange", &TSpinForm::SpinChange);
}

// The order of the lines matters: SpinOldN gives its value 25 before its maximum 10, so the edit
// can be clamped correctly only after the range has been read too.
const char* kSpinForm = R"(object SpinForm: TSpinForm
  Left = 100
  Top = 100
  Caption = 'Spin edits'
  ClientHeight = 120
  ClientWidth = 420
  Color = clBtnFace
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  object SpinOldA: TDizSpinEdit
    Left = 18
    Top = 16
    Width = 63
    Height = 22
    Color = clWhite
    TabOrder = 0
    Text = '0.00010'
    Precision = 5
    SpinType = sptFloat
    FloatValue = 0.0001
    MaxFloatValue = 10
    MinFloatValue = 1e-05
    IncrementFloat = 0.001
    IncrementFloatPage = 1
    SpinFlat = True
    OnChange = SpinChange
  end
  object SpinOldN: TDizSpinEdit
    Left = 102
    Top = 16
    Width = 58
    Height = 22
    Color = clWhite
    TabOrder = 1
    Precision = 4
    SpinType = sptFloat
    FloatValue = 25
    MaxFloatValue = 10
    MinFloatValue = 0.0001
    IncrementFloat = 0.001
    IncrementFloatPage = 1
    SpinFlat = True
    SpinTransparent = True
    FocusColor = clScrollBar
  end
  object SpinNewN: TDizSpinEdit
    Left = 182
    Top = 16
    Width = 58
    Height = 22
    Color = clBtnFace
    Enabled = False
    TabOrder = 2
    Precision = 4
    SpinType = sptFloat
    FloatValue = 0.0001
    MaxFloatValue = 10
    MinFloatValue = 0.0001
    IncrementFloat = 0.001
    IncrementFloatPage = 1
    SpinFlat = True
    SpinTransparent = True
    FocusColor = clScrollBar
  end
  object SpinDensityOfMix: TDizSpinEdit
    Left = 262
    Top = 16
    Width = 83
    Height = 22
    Color = clWhite
    TabOrder = 3
    Precision = 4
    SpinType = sptFloat
    FloatValue = 1.24
    MaxFloatValue = 10
    MinFloatValue = 0.0001
    IncrementFloat = 0.001
    IncrementFloatPage = 1
    SpinFlat = True
  end
  object Spin1: TDizSpinEdit
    Left = 18
    Top = 70
    Width = 60
    Height = 22
    Color = clWhite
    TabOrder = 4
    Precision = 3
    SpinType = sptFloat
    FloatValue = 0.001
    MaxValue = 50
    MaxFloatValue = 200
    MinFloatValue = 0.001
    IncrementFloat = 0.1
    IncrementFloatPage = 1
    SpinFlat = True
  end
  object Spin2: TDizSpinEdit
    Left = 84
    Top = 70
    Width = 87
    Height = 22
    Color = clWhite
    TabOrder = 5
    Precision = 3
    SpinType = sptFloat
    FloatValue = 1.05
    MaxValue = 1000
    MaxFloatValue = 1000
    MinFloatValue = 0.001
    IncrementFloat = 0.01
    IncrementFloatPage = 1
    IncrementSmart = True
    SpinFlat = True
  end
  object Spin3: TDizSpinEdit
    Left = 176
    Top = 70
    Width = 99
    Height = 22
    Color = clWhite
    TabOrder = 6
    Precision = 3
    SpinType = sptFloat
    FloatValue = 26.2
    MaxValue = 1000
    MaxFloatValue = 1000
    MinFloatValue = 0.001
    IncrementFloat = 0.01
    IncrementFloatPage = 1
    IncrementSmart = True
    SpinFlat = True
  end
end
)";

TEST(SpinForm, TheApplicationsSpinEditsLoadClampAndRender) {
  THeadlessScope scope;
  TFormatSettingsScope locale(DefaultFormatSettings());
  Application->Restart();
  // Has to come before CreateForm, which looks up the stored text by the form's class name.
  RegisterStoredForm("TSpinForm", kSpinForm);
  TSpinForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  EXPECT_EQ(form->Changes, 0);  // loading raises no change event
  EXPECT_EQ(form->SpinOldA->Text(), "0.00010");
  EXPECT_EQ(form->SpinOldN->Text(), "10.0000");  // clamped once the range was read
  EXPECT_EQ(form->SpinNewN->Text(), "0.0001");
  EXPECT_EQ(form->SpinDensityOfMix->Text(), "1.2400");
  EXPECT_EQ(form->Spin1->Text(), "0.001");
  EXPECT_EQ(form->Spin2->Text(), "1.050");
  EXPECT_EQ(form->Spin3->Text(), "26.200");
  EXPECT_FALSE(form->SpinNewN->Enabled());
  // The buttons take over the disabled state of their edit, which the stored text sets on the edit
  // alone.
  EXPECT_FALSE(form->SpinNewN->SpinButtonPair()->UpArrowButton()->Enabled());
  EXPECT_TRUE(form->SpinOldN->SpinButtonPair()->UpArrowButton()->Transparent());
  EXPECT_TRUE(form->SpinOldA->SpinButtonPair()->UpArrowButton()->Flat());
  EXPECT_EQ(form->SpinOldA->UnfocusedColor(), clWhite);

  // What the recalculation writes and reads back.
  form->SpinOldA->SetFloatValue(12.0);
  // Written as 12 and clamped to the maximum 10. The next value, 0.123456, is in range and is
  // rounded to five decimals, 0.12346.
  EXPECT_EQ(form->SpinOldA->GetFloatValue(), 10.0);
  form->SpinOldA->SetFloatValue(0.123456);
  EXPECT_EQ(form->SpinOldA->GetFloatValue(), 0.12346);
  // One event for each of the two writes; SpinOldA is the edit whose OnChange leads to the
  // counter.
  EXPECT_EQ(form->Changes, 2);

  // The buttons sit inside the edit at its right edge, the text stays left of them.
  TDizSpinButton* pair = form->SpinDensityOfMix->SpinButtonPair();
  EXPECT_EQ(pair->Left() + pair->Width(), form->SpinDensityOfMix->ClientWidth());
  RECT r{};
  // Asks the edit for the rectangle in which it lays out its text; its right side has to end where
  // the buttons begin.
  SendMessage(form->SpinDensityOfMix->Handle(), EM_GETRECT, 0, LPARAM(&r));
  EXPECT_LE(r.right, pair->Left());

  // The point lies inside the edit but low down, clear of the text, so the background colour is
  // what gets read.
  EXPECT_EQ(WindowPixel(form->SpinOldA->Handle(), 30, 16), ColorToRGB(clWhite));
  EXPECT_EQ(WindowPixel(form->SpinNewN->Handle(), 30, 16), ColorToRGB(clBtnFace));

  // If set, the variable's value is used here as the whole path of the picture, which then stays;
  // otherwise the file goes to the temporary folder and is removed.
  const char* keep = std::getenv("LORM_KEEP_PNG");
  auto png = keep ? std::filesystem::path(keep) : TestTempFolder() / "lorm_spin_form.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
  if (!keep) std::filesystem::remove(png);
  Application->Restart();
}

TEST_F(SpinTest, ClassicArrowsFlatLookLabelAndFocusFrameRender) {
  // Without the visual-styles library the arrows are the bitmaps and frame controls.
  SetThemeActive(false);
  // The binding has to be loaded again after the switch, so that the controls made below paint
  // without visual styles.
  ReloadXPThemeBinding();
  form->SetColor(clBtnFace);
  TDizSpinEdit* classic = NewEdit(90, 20, 80);
  classic->SetLabelCaption("Классика");
  TDizSpinEdit* flat = NewEdit(90, 60, 80);
  flat->SetFlat(true);
  flat->SetFlatLineColor(clNavy);
  flat->SetSpinFlat(true);
  flat->SetLabelCaption("Плоский");
  flat->SetLabelPosition(lpLeftCenter);
  TDizSpinEdit* horizontal = NewEdit(260, 20, 90);
  horizontal->SetDirection(spHorizontal);
  TDizSpinEdit* framed = NewEdit(260, 60, 90);
  framed->SetFocusBorderColor(clRed);
  framed->SetFocus();
  // The flat look drops the window border and draws a line in the chosen colour along the bottom
  // row of the client area instead.
  EXPECT_EQ(flat->BorderStyle(), bsNone);
  EXPECT_EQ(WindowPixel(flat->Handle(), 10, flat->ClientHeight() - 1), ColorToRGB(clNavy));
  TDizSpinButton* pair = horizontal->SpinButtonPair();
  EXPECT_EQ(pair->Width(), 20);
  EXPECT_EQ(horizontal->ClientWidth() - pair->Left(), 20);
  // The up arrow's black pixels show in the classic button.
  TDizTimerSpeedButton* up = classic->SpinButtonPair()->UpArrowButton();
  // The pixels are read from the pair's window, so the button's centre has to be turned into the
  // parent's coordinates.
  TPoint p = up->ClientToParent(TPoint{up->Width() / 2, up->Height() / 2});
  bool dark = false;
  // Looks through seven pixels, from 3 above to 3 below the centre, so the test does not depend on
  // the exact row of the arrow. 0 is black.
  for (int dy = -3; dy <= 3; ++dy)
    dark = dark || WindowPixel(classic->SpinButtonPair()->Handle(), p.X, p.Y + dy) == 0;
  EXPECT_TRUE(dark);
  const char* keep = std::getenv("LORM_KEEP_PNG2");
  auto png = keep ? std::filesystem::path(keep) : TestTempFolder() / "lorm_spin_looks.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
  if (!keep) std::filesystem::remove(png);
  // The theme switch is global, so it is turned on and bound again for the tests that follow.
  SetThemeActive(true);
  ReloadXPThemeBinding();
}

class TKindsForm : public TForm {
  LORM_PUBLISHED(TKindsForm, TForm)
public:
  explicit TKindsForm(TComponent* AOwner) : TForm(AOwner) {}
  TDizSpinEdit* DateEdit = nullptr;
  TDizSpinEdit* TimeEdit = nullptr;
  TDizSpinEdit* HexEdit = nullptr;
  TDizSpinEdit* IntEdit = nullptr;
  int Changes = 0;
  void KindChange(TObject*) { ++Changes; }
};
// As with the other form, these names tie the stored objects and their OnChange lines to the
// members.
void TKindsForm::Publish(TClassBuilder<TKindsForm>& P) {
  P.Field("DateEdit", &TKindsForm::DateEdit)
      .Field("TimeEdit", &TKindsForm::TimeEdit)
      .Field("HexEdit", &TKindsForm::HexEdit)
      .Field("IntEdit", &TKindsForm::IntEdit)
      .Handler("KindChange", &TKindsForm::KindChange);
}

TEST(SpinForm, DateTimeAndHexEditsTakeTheirTextWhenLoadingCompletes) {
  THeadlessScope scope;
  TFormatSettingsScope locale(DefaultFormatSettings());
  Application->Restart();
  // 45000 is 15 March 2023; the range ends on 1 March 2023 (44986).
  RegisterStoredForm("TKindsForm", R"(object KindsForm: TKindsForm
  ClientHeight = 100
  ClientWidth = 300
  object DateEdit: TDizSpinEdit
    Left = 8
    Top = 8
    SpinType = sptDate
    DateValue = 45000.75
    MinDateValue = 44900
    MaxDateValue = 44986
    OnChange = KindChange
  end
  object TimeEdit: TDizSpinEdit
    Left = 8
    Top = 40
    SpinType = sptTime
    TimeValue = 1.5
    ShowSeconds = False
    OnChange = KindChange
  end
  object HexEdit: TDizSpinEdit
    Left = 150
    Top = 8
    SpinType = sptHex
    HexValue = 255
    OnChange = KindChange
  end
  object IntEdit: TDizSpinEdit
    Left = 150
    Top = 40
    Value = 70
    MinValue = 1
    MaxValue = 50
    Version = '0.0.0.1'
    OnChange = KindChange
  end
end
)");
  // Loading happens here. It raises no change event, although each of the four edits has the
  // handler attached and gets a value.
  TKindsForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(form->DateEdit->Text(), DateToStr(44986));
  // The clamped date is exactly 44986: the 0.75 day of the stored value is gone along with the
  // days past the end of the range.
  EXPECT_EQ(form->DateEdit->RememberedDate(), 44986);
  // 1.5 is one day and twelve hours. The text shows only the time of day, without seconds, while
  // the value keeps the day.
  EXPECT_EQ(form->TimeEdit->Text(), "12:00");
  EXPECT_NEAR(form->TimeEdit->GetTimeValue(), 1.5, 1e-9);
  EXPECT_EQ(form->HexEdit->Text(), "0xFF");
  // The stored 70 comes before the limits 1 and 50 in the text and is still clamped to 50.
  EXPECT_EQ(form->IntEdit->Text(), "50");
  EXPECT_EQ(form->IntEdit->Version(), "1.4.5.0");
  EXPECT_EQ(form->Changes, 0);
  Application->Restart();
}


// A smart step changes the digit left of the caret, skipping the decimal separator; a caret at
// the start takes a plain step.
TEST_F(SpinTest, IncSmartAndDecSmartStepTheDigitLeftOfTheCaret) {
  struct Case {
    const char* name;
    bool isFloat;
    int caret;  // characters left of the caret
    bool up;
    double want;
  };
  // 123.456 (float, three decimals) and 1234 (integer).
  const std::vector<Case> cases = {
      {"after 12: tens", true, 2, true, 133.456},    {"after 12 down", true, 2, false, 113.456},
      {"after the first decimal", true, 5, true, 123.556},
      {"right after the separator: ones", true, 4, true, 124.456},
      {"at the end: thousandths", true, 7, false, 123.455},
      {"integer after 12: hundreds", false, 2, true, 1334}, {"integer at the end: ones", false, 4, false, 1233},
      {"integer at the start: plain step", false, 0, true, 1235},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDizSpinEdit* e = c.isFloat ? NewFloat(3, -100000, 100000) : NewEdit();
    if (c.isFloat) e->SetFloatValue(123.456);
    else {
      // Raised far above 1234, so that neither the value nor the step up to 1334 can run into a
      // limit.
      e->SetMaxValue(100000);
      e->SetValue(1234);
    }
    e->SetSelStart(c.caret);
    // Leaves a bare caret, so that the step depends on its position and not on a selection.
    e->SetSelLength(0);
    if (c.up) e->IncSmart();
    else e->DecSmart();
    if (c.isFloat) EXPECT_NEAR(e->FloatValue(), c.want, 1e-9);
    else EXPECT_EQ(e->Value(), int(c.want));
    delete e;
  }
  TDizSpinEdit* ro = NewEdit();
  ro->SetMaxValue(100000);
  ro->SetValue(1234);
  ro->SetReadOnly(true);
  ro->SetSelStart(2);
  // Called directly, past the keyboard handling, so the refusal has to come from the step itself.
  ro->IncSmart();
  EXPECT_EQ(ro->Value(), 1234) << "a read-only edit keeps its value";
}

// ---- stored forms ----------------------------------------------------------------------

// The edit mask is published by the mask spin edit only; the grid's spin edit publishes its
// value, limits, steps and look but not the label, focus and flat settings of the library's
// spin edit, yet keeps the hexadecimal value, the only stored value of a hexadecimal spin.
TEST_F(SpinTest, StoredFormsNameOnlyWhatEachSpinEditPublishes) {
  EXPECT_FALSE(IsPublishedProp(TDizSpinEdit::StaticClass(), "EditMask"));
  EXPECT_TRUE(IsPublishedProp(TDizMaskSpinEdit::StaticClass(), "EditMask"));
  EXPECT_FALSE(IsPublishedProp(TZevSpinEdit::StaticClass(), "EditMask"));
  // Properties that the library's spin edit stores and the grid's does not, though both can be
  // used on the grid's edit in code.
  for (const char* name : {"LabelCaption", "FocusColor", "Flat", "IncrementSmart", "Signed", "OnUpClick", "Version"}) {
    EXPECT_TRUE(IsPublishedProp(TDizSpinEdit::StaticClass(), name)) << name;
    EXPECT_FALSE(IsPublishedProp(TZevSpinEdit::StaticClass(), name)) << name;
  }

  TForm stored(nullptr);
  stored.SetName("F");
  auto* plain = new TDizSpinEdit(&stored);
  plain->SetName("Plain");
  plain->SetParent(&stored);
  // Set on the plain edit as well, so that its absence from the text shows that the property is
  // not published, not that it had no value.
  plain->SetEditMask("999;0; ");
  auto* masked = new TDizMaskSpinEdit(&stored);
  masked->SetName("Masked");
  masked->SetParent(&stored);
  masked->SetEditMask("999;0; ");
  auto* grid = new TZevSpinEdit(&stored);
  grid->SetName("Grid");
  grid->SetParent(&stored);
  grid->SetSpinType(sptHex);
  grid->SetMaxValue(255);
  grid->SetHexValue(0x2A);
  grid->SetLabelCaption("Шаг");
  const std::string text = WriteComponentToText(&stored);
  // Searching from "Plain" and from "Masked" finds the same place, so no mask is written between
  // the two objects. The next check rules out that both searches merely found nothing.
  EXPECT_EQ(text.find("EditMask", text.find("Plain")), text.find("EditMask", text.find("Masked"))) << text;
  EXPECT_NE(text.find("EditMask", text.find("Masked")), std::string::npos) << text;
  EXPECT_EQ(text.find("LabelCaption"), std::string::npos) << text;
  TForm copy(nullptr);
  ReadComponentFromText(text, &copy);
  EXPECT_EQ(static_cast<TDizMaskSpinEdit*>(copy.FindComponent("Masked"))->EditMask(), "999;0; ");
  EXPECT_EQ(static_cast<TDizSpinEdit*>(copy.FindComponent("Plain"))->EditMask(), "");
  // The value comes back although the label does not: 0x2A lies within the maximum of 255 that is
  // stored with it.
  EXPECT_EQ(static_cast<TZevSpinEdit*>(copy.FindComponent("Grid"))->GetHexValue(), 0x2A);

  const struct { const char* Object; const char* Line; const char* Message; } refused[] = {
      {"S: TDizSpinEdit", "EditMask = '999;0; '", "Error reading S.EditMask: Property EditMask does not exist (line 3)"},
      {"S: TZevSpinEdit", "LabelCaption = 'x'", "Error reading S.LabelCaption: Property LabelCaption does not exist (line 3)"},
      {"S: TZevSpinEdit", "OnUpClick = Nothing", "Error reading S.OnUpClick: Property OnUpClick does not exist (line 3)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Line);
    TForm target(nullptr);
    try {
      ReadComponentFromText(std::string("object F: TForm\n  object ") + c.Object + "\n    " + c.Line + "\n  end\nend\n",
                            &target);
      // Reached only if reading raised nothing, which would mean that an unpublished property was
      // silently taken.
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

}  // namespace
