// The date-time picker and month calendar of the platform, the flat date-time picker with
// its embedded time part, the analogue clock and the time picker drop-down.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <locale.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editors/DizMemoDropDown.h"
#include "editors/DizDateTimePicker.h"
#include "editors/DizTimePickerDropDown.h"
#include "editors/DizWatch.h"
#include "foundation/DizAppStyler.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MonthCalendar.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

using namespace DizDropDown;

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
    s.LongTimeFormat = "hh:nn:ss";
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

TEST_F(DateTimeTest, SetDateTimeExDropsMillisecondsAndTheTimePartKeepsTheDate) {
  auto* p = new TDizDateTimePicker(form);
  p->SetParent(form);
  p->SetBounds(10, 10, 200, 21);
  TDateTime v = EncodeDate(2025, 6, 7) + EncodeTime(13, 45, 12, 500);
  p->SetDateTimeEx(v);
  TDateTime want = EncodeDate(2025, 6, 7) + EncodeTime(13, 45, 12, 0);
  EXPECT_DOUBLE_EQ(p->DateTime(), want);
  EXPECT_DOUBLE_EQ(p->EmbeddedTimePicker()->DateTime(), want);
  EXPECT_DOUBLE_EQ(p->GetDateTimeEx(), want);
  TObject* sender = nullptr;
  p->OnChange = [&](TObject* s) { sender = s; };
  TCustomDateTimePicker* t = p->EmbeddedTimePicker();
  t->SetFocus();
  Key(t, VK_UP);  // hours up
  EXPECT_EQ(sender, p);
  EXPECT_DOUBLE_EQ(p->GetDateTimeEx(), EncodeDate(2025, 6, 7) + EncodeTime(14, 45, 12, 0));
  // Embedded width: text width + 31, placed left of the drop button.
  p->Canvas()->Font()->Assign(p->Font());
  int pw = p->Canvas()->TextWidth(t->ShownText()) + 31;
  EXPECT_EQ(t->Width(), pw);
  EXPECT_TRUE(t->Visible());
  Save(p->Handle(), "picker-datetime");
  p->SetKind(dkTime);
  EXPECT_FALSE(t->Visible());
  EXPECT_EQ(p->Version(), "1.0.2.1");
}

// A stored kind and border come back whatever their place among the stored values, and a
// picker made as a date picker without a border reads back so (neither has a stream
// default, so both are always written).
TEST_F(DateTimeTest, AStoredKindAndBorderComeBackInAnyStreamOrder) {
  struct Case {
    std::vector<std::string> lines;
    TDizDateTimeKind kind;
    TBorderStyle border;
  };
  const std::string kind = "Kind = dkTime", border = "BorderStyle = bsNone", format = "Format = 'dd.MM.yy'",
                    timeFormat = "TimeFormat = 'HH:mm'", date = "DateTime = 46000.5";
  const std::vector<Case> cases = {
      {{border, format, timeFormat, date, kind}, dkTime, bsNone},
      {{kind, border, date, timeFormat, format}, dkTime, bsNone},
      {{format, kind, timeFormat, border, date}, dkTime, bsNone},
      {{date, "Kind = dkDate", format}, dkDate, bsSingle},
      {{format, "Kind = dkDateTime", "BorderStyle = bsSingle"}, dkDateTime, bsSingle},
  };
  for (const Case& c : cases) {
    std::string text = "object F1: TForm\n  object P: TDizDateTimePicker\n";
    for (const std::string& l : c.lines) text += "    " + l + "\n";
    text += "  end\nend\n";
    SCOPED_TRACE(text);
    TForm stored(nullptr);
    ReadComponentFromText(text, &stored);
    auto* p = dynamic_cast<TDizDateTimePicker*>(stored.FindComponent("P"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind(), c.kind);
    EXPECT_EQ(p->BorderStyle(), c.border);
    EXPECT_EQ(p->GetFormatEx(), "dd.MM.yy");
    ASSERT_NE(p->EmbeddedTimePicker(), nullptr);
    EXPECT_EQ(p->EmbeddedTimePicker()->Visible(), c.kind == dkDateTime);
    TForm copy(nullptr);
    ReadComponentFromText(WriteComponentToText(&stored), &copy);
    auto* q = dynamic_cast<TDizDateTimePicker*>(copy.FindComponent("P"));
    EXPECT_EQ(q->Kind(), c.kind);
    EXPECT_EQ(q->BorderStyle(), c.border);
  }
  // A flat picker (Ctl3D off, the picker is built 3D) is stored flat and reads back flat.
  TForm made(nullptr);
  made.SetName("F2");
  auto* flat = new TDizDateTimePicker(&made);
  flat->SetName("P");
  flat->SetParent(&made);
  flat->SetCtl3D(false);
  TForm copy(nullptr);
  ReadComponentFromText(WriteComponentToText(&made), &copy);
  EXPECT_FALSE(dynamic_cast<TDizDateTimePicker*>(copy.FindComponent("P"))->Ctl3D());
}

TEST_F(DateTimeTest, EmbeddedPlacementPerSystem) {
  auto* p = new TDizDateTimePicker(form);
  p->SetParent(form);
  p->SetBounds(10, 10, 200, 24);
  p->SetDateTimeEx(EncodeDate(2025, 6, 7));
  TSystemIdentity saved = SystemIdentity();
  struct Case { DWORD major; bool themed; int left, top, height; } cases[] = {
      {6, true, 200 - 34, 1, 24 - 2}, {6, false, 200 - 23, -2, 24}, {5, true, 200 - 21, -2, 24}};
  for (const Case& k : cases) {
    SystemIdentity().MajorVersion = k.major;
    p->SetThemedControls(k.themed);
    p->UpdateTimePicker();
    TCustomDateTimePicker* t = p->EmbeddedTimePicker();
    EXPECT_EQ(t->Left(), k.left - t->Width()) << k.major << k.themed;
    EXPECT_EQ(t->Top(), k.top);
    EXPECT_EQ(t->Height(), k.height);
  }
  SystemIdentity() = saved;
}

TEST_F(DateTimeTest, AutoTabPostsRightOnADayAndFocusesTheTimeOnTheYear) {
  auto* p = new TDizDateTimePicker(form);
  p->SetParent(form);
  p->SetDateTimeEx(EncodeDate(2025, 6, 7) + EncodeTime(9, 0, 0, 0));
  p->SetAutoTab(true);
  p->SetFocus();
  // Each key is handled before the next comes, as when typed.
  for (char c : std::string("12")) {
    Char(p, char32_t(c));
    Application->ProcessMessages();
  }
  EXPECT_EQ(p->SelectedKind(), TDateTimePicker::fkMonth);  // day 12, then on to the month
  Key(p, VK_RIGHT);
  for (char c : std::string("2031")) {
    Char(p, char32_t(c));
    Application->ProcessMessages();
  }
  EXPECT_EQ(YearOf(p->GetDateTimeEx()), 2031);
  EXPECT_EQ(GetFocus(), p->EmbeddedTimePicker()->Handle());
}

TEST_F(DateTimeTest, FlatOutlineColours) {
  auto* p = new TCustomDateTimePicker(form);
  p->SetParent(form);
  p->SetBounds(10, 10, 150, 21);
  form->SetColor(TColor(0x123456));
  EXPECT_EQ(p->OutlineColor(), form->Brush()->GetColor());
  p->SetBorderStyle(bsSingle);
  p->SetThemedControls(true);
  EXPECT_EQ(p->OutlineColor(), TColor(0xB99D7F));
  EXPECT_EQ(WindowPixel(p->Handle(), 0, 5), COLORREF(0xB99D7F));
}

// An enabled picker on a button-face form shows a window-coloured field; with the themes
// on (the themed common controls) its border is the themed RGB(0x7F, 0x9D, 0xB9), its drop
// button the combo box's and the embedded time part's arrows the spin control's, as the
// drop-downs beside it; with the themes off it is the classic sunken field.
TEST_F(DateTimeTest, EnabledPickerShowsAWindowFieldAndThemedButtons) {
  auto* p = new TDizDateTimePicker(form);
  p->SetParent(form);
  p->SetBounds(10, 10, 220, 22);
  p->SetDateTimeEx(EncodeDate(2025, 6, 7) + EncodeTime(8, 30, 0, 0));
  ASSERT_TRUE(p->ThemedControls());
  ASSERT_NE(form->Brush()->GetColor(), TColor(GetSysColor(COLOR_WINDOW)));
  UpdateWindow(form->Handle());
  Save(form->Handle(), "datetime_themed");
  const int W = p->Width(), H = p->Height();
  const COLORREF border = RGB(0x7F, 0x9D, 0xB9), window = GetSysColor(COLOR_WINDOW);
  for (POINT at : {POINT{0, H / 2}, POINT{W / 2, 0}, POINT{W - 1, H / 2}, POINT{W / 2, H - 1}})
    EXPECT_EQ(WindowPixel(p->Handle(), at.x, at.y), border) << at.x << "," << at.y;
  EXPECT_EQ(WindowPixel(p->Handle(), 2, 2), window);
  EXPECT_EQ(WindowPixel(p->Handle(), 2, H - 3), window);
  // The buttons as the theme draws them alone.
  auto themed = [](const char* cls, int part, int state, int w, int h, int x, int y) {
    TBitmap bmp(w, h);
    RECT r{0, 0, w, h};
    HTHEME theme = OpenThemeData(nullptr, cls);
    EXPECT_NE(theme, nullptr) << cls;
    DrawThemeBackground(theme, bmp.Canvas()->GetHandle(), part, state, &r, nullptr);
    CloseThemeData(theme);
    return COLORREF(bmp.Canvas()->GetPixel(x, y) & 0xFFFFFF);
  };
  const int bw = GetSystemMetrics(SM_CXVSCROLL);  // the drop button: (W - 2 - bw, 2, W - 2, H - 2)
  for (POINT at : {POINT{bw / 2, (H - 4) / 2}, POINT{1, 1}, POINT{bw / 2, 2}})
    EXPECT_EQ(WindowPixel(p->Handle(), W - 2 - bw + at.x, 2 + at.y),
              themed("combobox", CP_DROPDOWNBUTTON, CBXS_NORMAL, bw, H - 4, at.x, at.y))
        << at.x << "," << at.y;
  TCustomDateTimePicker* t = p->EmbeddedTimePicker();
  ASSERT_NE(t, nullptr);
  const int tw = t->Width(), th = t->Height(), mid = (1 + th - 1) / 2;  // arrows: (tw - 16, 1, tw - 1, th - 1)
  for (POINT at : {POINT{7, (mid - 1) / 2}, POINT{1, 1}})
    EXPECT_EQ(WindowPixel(t->Handle(), tw - 16 + at.x, 1 + at.y), themed("spin", SPNP_UP, UPS_NORMAL, 15, mid - 1, at.x, at.y))
        << at.x << "," << at.y;
  EXPECT_EQ(WindowPixel(t->Handle(), tw - 16 + 7, mid + 2), themed("spin", SPNP_DOWN, DNS_NORMAL, 15, th - 1 - mid, 7, 2));
  // Themes off: the classic sunken border, still a window-coloured field.
  SetThemeActive(false);
  form->Invalidate();
  UpdateWindow(form->Handle());
  EXPECT_EQ(WindowPixel(p->Handle(), 0, H / 2), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(WindowPixel(p->Handle(), 2, 2), GetSysColor(COLOR_WINDOW));
  SetThemeActive(true);
}

// The Russian locale (ru_RU.UTF-8): the system's when installed, else built from the C
// library's sources into a temporary folder that LOCPATH names while it lives; Ready is
// false when neither works.
struct TRussianLocale {
  TRussianLocale() {
    if (Usable()) {
      Ready = true;
      return;
    }
    Dir = TestTempFolder() / ("lorm-locale-" + std::to_string(getpid()));
    std::filesystem::create_directories(Dir);
    const std::string cmd = "localedef -i ru_RU -f UTF-8 '" + (Dir / "ru_RU.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 && !std::filesystem::exists(Dir / "ru_RU.UTF-8")) return;
    setenv("LOCPATH", Dir.c_str(), 1);
    Ready = Usable();
  }
  ~TRussianLocale() {
    if (Dir.empty()) return;
    unsetenv("LOCPATH");
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  static bool Usable() {
    locale_t loc = newlocale(LC_ALL_MASK, "ru_RU.UTF-8", static_cast<locale_t>(nullptr));
    if (loc == static_cast<locale_t>(nullptr)) return false;
    freelocale(loc);
    return true;
  }
  bool Ready = false;
  std::filesystem::path Dir;
};

// Under LANG=ru_RU.UTF-8 the picker shows the date in the locale's form, and its month
// calendar the locale's month and day names with the week starting on Monday.
TEST_F(DateTimeTest, RussianLocaleGivesTheDateFormAndTheCalendarNames) {
  TRussianLocale ru;
  if (!ru.Ready) GTEST_SKIP() << "no ru_RU.UTF-8 locale and none can be built";
  const char* before = std::getenv("LC_ALL");
  const std::string saved = before ? before : "";
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  {
    TFormatSettingsScope russian(FormatSettingsFromLocale());
    auto* p = new TDizDateTimePicker(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 220, 22);
    p->SetDateTimeEx(EncodeDate(2025, 6, 7) + EncodeTime(8, 30, 0, 0));
    EXPECT_EQ(p->ShownText(), "07.06.2025");
    EXPECT_EQ(p->EmbeddedTimePicker()->ShownText(), "08:30:00");
    EXPECT_EQ(FormatSettings().LongMonthNames[5], "Июнь");
    EXPECT_EQ(FormatSettings().ShortDayNames[1], "Пн");
    p->SetFocus();
    Key(p, VK_F4);
    ASSERT_TRUE(p->DroppedDown());
    EXPECT_EQ(p->Calendar()->FirstWeekday(), 1);  // Monday
    Save(form->Handle(), "datetime_russian");
    Key(p, VK_ESCAPE);
  }
  if (before) setenv("LC_ALL", saved.c_str(), 1);
  else unsetenv("LC_ALL");
}

// A picker whose check box is off holds a date that is not in use. A user's edit that puts
// it in use (a day picked in the calendar, the held one too; a step, even one held at a
// bound; a typed day) switches the box on and reports it once, with the box already on, as
// a click on the box or Space does; a pick reports before the calendar closes. Closing the
// calendar without a pick, or picking the held day while the box is on, reports nothing.
TEST_F(DateTimeTest, PuttingTheHeldDateInUseReportsOneChange) {
  const TDateTime held = EncodeDate(2025, 6, 15);
  using TAct = std::function<void(TDizDateTimePicker*)>;
  auto pick = [&](TDateTime day) -> TAct {
    return [this, day](TDizDateTimePicker* p) {
      robot.PressKey(VK_F4);
      ASSERT_TRUE(p->DroppedDown());
      TRect r = p->Calendar()->DayRect(day);
      robot.Click(p->Calendar()->Handle(), r.Left + 5, r.Top + 5);
    };
  };
  auto keys = [this](std::vector<WORD> list) -> TAct {
    return [this, list](TDizDateTimePicker*) {
      for (WORD k : list) robot.PressKey(k);
    };
  };
  struct Case {
    const char* name;
    bool checkedBefore;
    TAct act;
    std::vector<std::string> events;
    TDateTime date;
  };
  const std::vector<Case> cases = {
      {"click the held day", false, pick(held), {"change on", "close"}, held},
      {"Enter on the held day", false, keys({VK_F4, VK_RETURN}), {"change on", "close"}, held},
      {"click another day", false, pick(held + 3), {"change on", "close"}, held + 3},
      {"Up held at the latest date", false,
       [&](TDizDateTimePicker* p) {
         p->SetMaxDate(held);
         robot.PressKey(VK_UP);
       },
       {"change on"}, held},
      {"type the held day", false, [this](TDizDateTimePicker*) { robot.Type("15"); }, {"change on"}, held},
      {"type a day 0 and leave it", false, [this](TDizDateTimePicker*) { robot.Type("0"); robot.PressKey(VK_RIGHT); },
       {"change on"}, held},
      {"Space", false, keys({VK_SPACE}), {"change on"}, held},
      {"click the box", false,
       [this](TDizDateTimePicker* p) { robot.Click(p->Handle(), 8, p->Height() / 2); },
       {"change on"}, held},
      {"Escape closes the calendar", false, keys({VK_F4, VK_ESCAPE}), {"close"}, held},
      {"click the held day with the box on", true, pick(held), {"close"}, held},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = new TDizDateTimePicker(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 200, 22);
    p->SetKind(dkDate);
    p->SetShowCheckbox(true);
    p->SetDateTime(held);
    p->SetChecked(c.checkedBefore);
    std::vector<std::string> events;
    p->OnChange = [&](TObject*) { events.push_back(p->Checked() ? "change on" : "change off"); };
    p->OnCloseUp = [&](TObject*) { events.push_back("close"); };
    p->SetFocus();
    c.act(p);
    EXPECT_EQ(p->Checked(), c.checkedBefore || c.events.front() == "change on");
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(p->Date(), c.date);
    EXPECT_FALSE(p->DroppedDown());
    delete p;
  }
}

// In date-and-time mode the time is edited in the embedded picker, but the value is the
// control's: an edit of the time while the date's check box is off puts the value in use
// as an edit of the date does, with the box on when the one change is reported. Moving
// between the time's fields changes nothing and leaves the box as it was.
TEST_F(DateTimeTest, EditingTheEmbeddedTimePutsTheValueInUse) {
  const TDateTime day = EncodeDate(2025, 6, 15);
  struct Case {
    const char* name;
    bool checkedBefore;
    std::function<void()> act;
    std::vector<std::string> events;
    TDateTime time;
  };
  const std::vector<Case> cases = {
      {"Up on the hours", false, [this] { robot.PressKey(VK_UP); }, {"change on"}, EncodeTime(10, 30, 0, 0)},
      {"typed hours", false, [this] { robot.Type("15"); }, {"change on"}, EncodeTime(15, 30, 0, 0)},
      {"Down on the minutes", false,
       [this] {
         robot.PressKey(VK_RIGHT);
         robot.PressKey(VK_DOWN);
       },
       {"change on"}, EncodeTime(9, 29, 0, 0)},
      {"Right to the next field", false, [this] { robot.PressKey(VK_RIGHT); }, {}, EncodeTime(9, 30, 0, 0)},
      {"Up with the box on", true, [this] { robot.PressKey(VK_UP); }, {"change on"}, EncodeTime(10, 30, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* p = new TDizDateTimePicker(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 220, 22);
    p->SetShowCheckbox(true);
    p->SetDateTimeEx(day + EncodeTime(9, 30, 0, 0));
    p->SetChecked(c.checkedBefore);
    std::vector<std::string> events;
    p->OnChange = [&](TObject*) { events.push_back(p->Checked() ? "change on" : "change off"); };
    TCustomDateTimePicker* t = p->EmbeddedTimePicker();
    ASSERT_TRUE(t && t->Visible());
    robot.Click(t->Handle(), 5, t->Height() / 2);  // the hours
    ASSERT_TRUE(t->Focused());
    c.act();
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(p->Checked(), c.checkedBefore || !c.events.empty());
    EXPECT_NEAR(p->GetDateTimeEx(), day + c.time, 1e-7);
    delete p;
  }
}

// ---- the clock ------------------------------------------------------------------------

TEST_F(DateTimeTest, ClockGeometryAndClicks) {
  auto* w = new TDizWatch(form);
  w->SetParent(form);
  w->SetAnimation(false);
  EXPECT_EQ(w->GetWatchRect(), (TRect{10, 10, 170, 170}));
  TPoint c = w->GetCenterPoint();
  struct Case { int x, y; bool am; int hour; } cases[] = {
      {c.X, c.Y, true, 5}, {c.X, c.Y, false, 17}, {c.X, c.Y - 30, true, 0},
      {c.X, c.Y - 30, false, 12}, {c.X, c.Y + 50, true, 6}, {c.X, c.Y + 50, false, 18}};
  for (const Case& k : cases) {
    w->SetTime(EncodeTime(k.am ? 3 : 15, 0, 0, 0));
    w->SetTime(EncodeTime(k.am ? 3 : 15, 0, 0, 0));
    robot.MouseDown(w->Handle(), k.x, k.y);
    robot.MouseUp(w->Handle(), k.x, k.y);
    int h, m, s, ms;
    DecodeTime(w->Time(), h, m, s, ms);
    EXPECT_EQ(h, k.hour) << k.x << "," << k.y << " am " << k.am;
  }
}

// A click on the AM/PM box slides the other half of the day in, a frame a pixel row and no
// more than half a second however tall the font; a box larger than the clock (a stored font
// at the integer limits) just switches.
TEST_F(DateTimeTest, ClockAmPmBoxSwitchesPromptlyWhateverItsFont) {
  form->SetBounds(0, 0, 900, 900);
  std::vector<std::string> escaped;
  Application->OnException = [&](TObject*, const Exception& E) { escaped.push_back(E.Message()); };
  for (int height : {-13, -300, INT_MIN, 1048576, INT_MAX}) {
    auto* w = new TDizWatch(form);
    w->SetParent(form);
    w->SetBounds(0, 0, 800, 800);
    w->Appearance()->AMPMFont()->SetHeight(height);
    w->SetTime(EncodeTime(3, 0, 0, 0));
    Application->ProcessMessages();
    scope.Backend().Pump();
    // A point of the box on the dial: its middle, or the dial's centre for a box that covers it.
    const TRect box = w->GetAMPMRect();
    const TPoint centre = w->GetCenterPoint();
    const bool covers = box.Left <= centre.X && centre.X < box.Right && box.Top <= centre.Y && centre.Y < box.Bottom;
    const int x = covers ? centre.X : (box.Left + box.Right) / 2, y = covers ? centre.Y : (box.Top + box.Bottom) / 2;
    SCOPED_TRACE(std::to_string(height) + " box " + std::to_string(box.Left) + "," + std::to_string(box.Top) + "," +
                 std::to_string(box.Right) + "," + std::to_string(box.Bottom));
    const auto start = std::chrono::steady_clock::now();
    robot.Click(w->Handle(), x, y);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(w->AM());
    // A frame a row would sleep 3.5 s at -300 alone; fifty frames sleep half a second.
    EXPECT_LT(seconds, 3.4) << box.Height() << " rows";
    delete w;
  }
  Application->OnException = nullptr;
  EXPECT_TRUE(escaped.empty()) << escaped.front();
}

TEST_F(DateTimeTest, ClockKeysAndOneChangePerChange) {
  auto* w = new TDizWatch(form);
  w->SetParent(form);
  w->SetAnimation(false);
  int changes = 0;
  w->OnChange = [&](TObject*) { ++changes; };
  w->SetTime(EncodeTime(10, 59, 0, 0));
  w->HandleKey(VK_RIGHT);
  EXPECT_DOUBLE_EQ(w->Time(), EncodeTime(11, 0, 0, 0));
  w->SetTime(0);
  w->HandleKey(VK_LEFT);
  EXPECT_DOUBLE_EQ(w->Time(), EncodeTime(23, 59, 0, 0));
  EXPECT_EQ(changes, 2);
  robot.MouseDown(w->Handle(), 90, 130);  // a click on the dial without animation
  robot.MouseUp(w->Handle(), 90, 130);
  EXPECT_EQ(changes, 3);
  EXPECT_THROW(w->SetMinute(60), Exception);
  try {
    w->SetMinute(60);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid time");
  }
}

TEST_F(DateTimeTest, AnimatedMoveRaisesChangeOnceAtTheTarget) {
  auto* w = new TDizWatch(form);
  w->SetParent(form);
  int changes = 0;
  w->OnChange = [&](TObject*) { ++changes; };
  w->SetHour(9);
  EXPECT_TRUE(w->Animating());
  Headless().Advance(200);
  int h, m, s, ms;
  DecodeTime(w->Time(), h, m, s, ms);
  EXPECT_EQ(h, 9);
  EXPECT_FALSE(w->Animating());
  EXPECT_EQ(changes, 1);
}

TEST_F(DateTimeTest, ClockPictures) {
  auto* w = new TDizWatch(form);
  w->SetParent(form);
  w->SetTime(EncodeTime(10, 10, 0, 0));
  // Every preset, each with line and pointer hands, for a person to look at.
  for (int style = tsOffice2003Blue; style <= tsTerminal; ++style)
    for (TPointerStyle pointer : {psLine, psPointer}) {
      w->SetComponentStyle(DUZERazav(style));
      w->Appearance()->SetPointerStyle(pointer);
      w->Invalidate();
      Save(w->Handle(), "clock-" + std::to_string(style) + (pointer == psLine ? "-line" : "-pointer"));
    }
  EXPECT_EQ(w->Appearance()->AMPMColor(), TColor(0x8000000F));  // the last, tsTerminal
}

TEST_F(DateTimeTest, LiveClockIgnoresClicksAndKeys) {
  auto* w = new TDizWatch(form);
  w->SetParent(form);
  w->SetAnimation(false);
  w->Settings()->SetAuto(true);
  EXPECT_TRUE(w->ClockTimer()->Enabled());
  TDateTime t = w->Time();
  int changes = 0;
  w->OnChange = [&](TObject*) { ++changes; };
  w->HandleKey(VK_HOME);
  robot.MouseDown(w->Handle(), 90, 40);
  robot.MouseUp(w->Handle(), 90, 40);
  EXPECT_EQ(w->Time(), t);
  EXPECT_EQ(changes, 0);
  w->Settings()->SetAuto(false);
  EXPECT_FALSE(w->ClockTimer()->Enabled());
}

TEST_F(DateTimeTest, HourTicksOnlyDrawNoNumbers) {
  auto* w = new TDizWatch(form);
  w->SetParent(form);
  w->SetShowAMPM(false);
  w->SetTime(EncodeTime(6, 0, 0, 0));  // hands straight down: the 3 stays clear
  auto darkNearThree = [&] {
    w->Repaint();
    TPoint c = w->GetCenterPoint();
    int dark = 0;
    for (int y = c.Y - 6; y <= c.Y + 6; ++y)
      for (int x = c.X + 50; x <= c.X + 62; ++x)
        if ((WindowPixel(w->Handle(), x, y) & 0xFF) < 0x80) ++dark;
    return dark;
  };
  EXPECT_GT(darkNearThree(), 3);
  w->Appearance()->SetTickMarks(tmHours);
  EXPECT_EQ(darkNearThree(), 0);
}

TEST_F(DateTimeTest, EveryClockStyleRingsTheCentrePointInBlack) {
  TWatchAppearance a;
  for (int style = tsOffice2003Blue; style <= tsCustom; ++style) {
    a.SetCenterPointOuterBorderColor(clRed);
    a.ApplyStyle(DUZERazav(style));
    EXPECT_EQ(a.CenterPointOuterBorderColor(), clBlack) << style;
  }
}

// ---- the time picker drop-down --------------------------------------------------------

TEST_F(DateTimeTest, TimeDropDownMaskStepsAndTyping) {
  auto* d = new TDizTimePickerDropDown(form);
  d->SetParent(form);
  EXPECT_EQ(d->EditMask(), "!90:00:00;1; ");
  int timeChanges = 0;
  d->OnTimeChange = [&](TObject*) { ++timeChanges; };
  d->SetFocus();
  d->SetSelStart(0);
  Key(d, VK_UP);
  EXPECT_DOUBLE_EQ(d->Time(), EncodeTime(23, 0, 0, 0));
  d->SetTime(EncodeTime(23, 10, 59, 0));
  d->SetSelStart(7);
  Key(d, VK_DOWN);
  EXPECT_DOUBLE_EQ(d->Time(), EncodeTime(23, 10, 0, 0));
  EXPECT_EQ(timeChanges, 2);
  d->SetText("07:10:00");
  EXPECT_DOUBLE_EQ(d->Time(), EncodeTime(7, 10, 0, 0));
  EXPECT_EQ(timeChanges, 2);
  // An hour out of range typed in is refused; the time stays.
  d->SetText("27:10:00");
  EXPECT_DOUBLE_EQ(d->Time(), EncodeTime(7, 10, 0, 0));
  d->SetShowSeconds(false);
  EXPECT_EQ(d->EditMask(), "!90:00;1; ");
  EXPECT_EQ(GetWindowTextStr(d->Handle()), "07:10");
  EXPECT_DOUBLE_EQ(d->Time(), EncodeTime(7, 10, 0, 0));
  d->ShowDropDown();
  Save(d->DropDownForm()->Handle(), "time-dropdown");
  EXPECT_EQ(d->Watch()->GetWatchRect().Width(), d->Panel()->Width() - 20);
  EXPECT_EQ(d->DropDownForm()->Width(), 170) << d->Panel()->Width();
  d->HideDropDown(false);
}

// Up and Down step the field under the caret, wrap within it, report once and leave the
// caret where it was, so repeated presses keep to one field.
TEST_F(DateTimeTest, TimeDropDownArrowsStepTheFieldUnderTheCaret) {
  auto* d = new TDizTimePickerDropDown(form);
  d->SetParent(form);
  d->SetFocus();
  int timeChanges = 0;
  d->OnTimeChange = [&](TObject*) { ++timeChanges; };
  struct Case { TDateTime from; int caret; WORD key; TDateTime to; } cases[] = {
      {EncodeTime(23, 0, 0, 0), 1, VK_DOWN, EncodeTime(0, 0, 0, 0)},
      {EncodeTime(12, 30, 0, 0), 3, VK_UP, EncodeTime(12, 29, 0, 0)},
      {EncodeTime(12, 30, 0, 0), 6, VK_UP, EncodeTime(12, 30, 59, 0)},
      {EncodeTime(12, 30, 0, 0), 0, VK_UP, EncodeTime(11, 30, 0, 0)},
      {EncodeTime(12, 59, 0, 0), 4, VK_DOWN, EncodeTime(12, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    d->SetTime(c.from);
    d->SetSelStart(c.caret);
    timeChanges = 0;
    robot.PressKey(c.key);
    EXPECT_DOUBLE_EQ(d->Time(), c.to) << c.caret;
    EXPECT_EQ(timeChanges, 1) << c.caret;
    EXPECT_EQ(d->SelStart(), c.caret);
  }
  // A second press steps the same field again.
  d->SetTime(EncodeTime(23, 0, 0, 0));
  d->SetSelStart(1);
  robot.PressKey(VK_DOWN);
  robot.PressKey(VK_DOWN);
  EXPECT_DOUBLE_EQ(d->Time(), EncodeTime(1, 0, 0, 0));
}

// In a typable time drop-down the cursor selects the character it stands on; a selection
// made with Shift grows from the cursor and keeps that character: Home then Shift+End takes
// the whole text, as in a plain edit. A selection shrunk back with Shift shrinks as usual.
TEST_F(DateTimeTest, TimeDropDownShiftSelectsFromTheCursor) {
  auto* d = new TDizTimePickerDropDown(form);
  d->SetParent(form);
  d->SetEditorEnabled(true);
  d->SetTime(EncodeTime(12, 34, 56, 0));
  d->SetFocus();
  struct Press {
    WORD key;
    TRobotShift shift;
  };
  struct Case {
    const char* name;
    std::vector<Press> keys;
    int start, length;
  };
  const std::vector<Case> cases = {
      {"Home, Shift+End", {{VK_HOME, rsNone}, {VK_END, rsShift}}, 0, 8},
      {"Home, Shift+Right twice", {{VK_HOME, rsNone}, {VK_RIGHT, rsShift}, {VK_RIGHT, rsShift}}, 0, 3},
      {"End, Shift+Home", {{VK_END, rsNone}, {VK_HOME, rsShift}}, 0, 8},
      {"minutes, Shift+End", {{VK_HOME, rsNone}, {VK_RIGHT, rsNone}, {VK_RIGHT, rsNone}, {VK_END, rsShift}}, 3, 5},
      {"minutes, Shift+Home", {{VK_HOME, rsNone}, {VK_RIGHT, rsNone}, {VK_RIGHT, rsNone}, {VK_HOME, rsShift}}, 0, 4},
      {"End, Shift+Left, Shift+Right", {{VK_END, rsNone}, {VK_LEFT, rsShift}, {VK_RIGHT, rsShift}}, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Press& k : c.keys) robot.PressKey(k.key, k.shift);
    EXPECT_EQ(d->SelStart(), c.start);
    EXPECT_EQ(d->SelLength(), c.length);
  }
  EXPECT_EQ(d->Text(), "12:34:56");  // selecting changes nothing
  EXPECT_DOUBLE_EQ(d->Time(), EncodeTime(12, 34, 56, 0));
}

// The first opening lays the clock out as every later one: the panel fills the pop-up
// inside its border and the watch keeps its 10-pixel margin.
TEST_F(DateTimeTest, TimeDropDownFirstOpeningLaysTheClockOut) {
  auto* d = new TDizTimePickerDropDown(form);
  d->SetParent(form);
  d->SetTime(EncodeTime(10, 10, 0, 0));
  for (int opening = 0; opening < 2; ++opening) {
    d->ShowDropDown();
    EXPECT_EQ(d->DropDownForm()->Width(), 170) << opening;
    EXPECT_EQ(d->DropDownForm()->Height(), 172) << opening;
    EXPECT_EQ(d->Panel()->Width(), 168) << opening;
    EXPECT_EQ(d->Panel()->Height(), 170) << opening;
    EXPECT_EQ(d->Watch()->GetWatchRect(), (TRect{10, 11, 158, 159})) << opening;
    if (opening == 0) {
      Save(d->DropDownForm()->Handle(), "time-dropdown-first");
      // The dial's border runs round the watch rectangle: its top and left edges are
      // drawn where the rectangle says, not where a smaller first layout put them.
      HWND h = d->Watch()->Handle();
      auto darkIn = [&](int x0, int x1, int y0, int y1) {
        int dark = 0;
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x)
            if ((WindowPixel(h, x, y) & 0xFF) < 0x60) ++dark;
        return dark;
      };
      EXPECT_GT(darkIn(152, 158, 83, 87), 5);  // the right edge of the dial
      EXPECT_GT(darkIn(82, 86, 11, 17), 5);    // its top edge
      EXPECT_EQ(darkIn(160, 166, 60, 110), 0);  // the margin beside it stays clear
    }
    d->HideDropDown(false);
  }
}


// The form's styler reaches the time picker drop-down like every other drop-down: it takes the
// drop-down look (pop-up colour, button face) and then the clock's preset, the same preset a
// lone clock takes.
TEST_F(DateTimeTest, FormStylerGivesTheTimeDropDownItsLookAndItsClockPreset) {
  auto* d = new TDizTimePickerDropDown(form);
  d->SetParent(form);
  auto* lone = new TDizMemoDropDown(form);  // a drop-down of the base look, for comparison
  lone->SetParent(form);
  auto* clock = new TDizWatch(form);
  clock->SetParent(form);
  const TColor popupBefore = d->DropDownColor;
  const TColor buttonBefore = d->ButtonAppearance()->Color();
  auto* styler = new TDizFormStyler(form);
  styler->SetStyle(tsOffice2007Obsidian);
  styler->ApplyStyle();
  EXPECT_EQ(d->DropDownColor, lone->DropDownColor);
  EXPECT_EQ(d->ButtonAppearance()->Color(), lone->ButtonAppearance()->Color());
  EXPECT_TRUE(d->DropDownColor != popupBefore || d->ButtonAppearance()->Color() != buttonBefore);
  EXPECT_EQ(d->WatchAppearance()->HourColor(), clock->Appearance()->HourColor());
  EXPECT_EQ(d->WatchAppearance()->MinuteColor(), clock->Appearance()->MinuteColor());
  EXPECT_EQ(d->WatchAppearance()->HourPointerShadow(), TColor(clWhite));
}

// SetTimeEx sets the control's time and the embedded time picker follows; GetTimeEx reads the
// embedded picker while the kind is date and time.
TEST_F(DateTimeTest, TimeExReachesTheEmbeddedPicker) {
  auto* p = new TDizDateTimePicker(form);
  p->SetParent(form);
  p->SetBounds(10, 10, 200, 24);
  p->SetDateTimeEx(EncodeDate(2025, 6, 7) + EncodeTime(9, 0, 0, 0));
  const TDateTime t = EncodeTime(14, 25, 36, 0);
  p->SetTimeEx(t);
  ASSERT_NE(p->EmbeddedTimePicker(), nullptr);
  EXPECT_NEAR(p->GetTimeEx(), t, 1e-6);
  EXPECT_NEAR(p->EmbeddedTimePicker()->Time(), t, 1e-6);
  EXPECT_NEAR(p->Time(), t, 1e-6);
  p->EmbeddedTimePicker()->SetTime(EncodeTime(8, 5, 0, 0));
  EXPECT_NEAR(p->GetTimeEx(), EncodeTime(8, 5, 0, 0), 1e-6) << "the embedded picker answers";
}
}  // namespace
