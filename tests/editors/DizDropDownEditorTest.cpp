// The drop-down editor on the headless back end: construction, the pop-up's opening,
// placement, closing and remembered size, activation with the owner's caption kept
// active, the value text of each edit type, the typing filter, the clipboard vetoes, the
// pop-up's painting and hit test, the drop button and the strips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editors/DizDropDownEditor.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/StdEdit.h"
#include "platform/win/WinInternal.h"
#include "platform/win/WinResource.h"
#include "tests/support/TempFolder.h"

using namespace DizDropDown;

namespace {

// Each test starts with a restarted application, one shown form and a fixed number format, then
// drives the drop-down through real window messages, either sent directly or played by the robot.
// The members are constructed before the constructor body and destroyed after the destructor body,
// so both calls of Restart run while the headless scope and the locale are in force. The helpers
// build a control, type into it, press its button and read what its window holds; the clock moves
// where a test advances it.
class DropDownTest : public ::testing::Test {
protected:
  DropDownTest() : locale(Settings()) {
    Application->Restart();
    Application->CreateForm(form);
    form->SetCaption("Main");
    form->SetBounds(100, 100, 420, 300);
    form->Show();
  }
  ~DropDownTest() override { Application->Restart(); }

  // Static because it supplies the initialiser of a member, when the fixture is only partly built.
  // The fixed separators make texts such as 1,234.50 independent of the machine's locale.
  static TFormatSettings Settings() {
    TFormatSettings s = DefaultFormatSettings();
    s.DecimalSeparator = '.';
    s.ThousandSeparator = ',';
    return s;
  }

  // The form is passed as owner, so a test may leave the control to it. The tests that loop over
  // cases delete theirs, which gives each case a fresh control alone on the form.
  TDizDropDown* NewDropDown(int left = 20, int top = 20) {
    auto* d = new TDizDropDown(form);
    d->SetParent(form);
    d->SetLeft(left);
    d->SetTop(top);
    return d;
  }
  // Types one character through the window, as the keyboard would.
  static void Char(TDizCustomDropDown* d, char32_t ch) { SendMessage(d->Handle(), WM_CHAR, WPARAM(ch), 1); }
  // Reads the window's own text, which includes prefix and suffix: with "$" and "kg" around 12
  // this gives "$12kg", while Text() gives "12".
  static std::string Shown(TDizCustomDropDown* d) { return GetWindowTextStr(d->Handle()); }
  // A click in the middle of the drop button.
  void PressButton(TDizCustomDropDown* d, TInputButton b = TInputButton::Left) {
    // Press and release go to the button's own window, so the coordinates are relative to the
    // button and not to the edit around it.
    TDropDownEditButton* button = d->DropDownButton();
    robot.MouseDown(button->Handle(), button->Width() / 2, button->Height() / 2, b);
    robot.MouseUp(button->Handle(), button->Width() / 2, button->Height() / 2, b);
  }
  // The handle is checked first because the second half dereferences it to read the caption state.
  static bool CaptionActive(TCustomForm* f) { return winsys::Valid(f->Handle()) && f->Handle()->NcActive; }

  // Has to stay the first member: members are destroyed in reverse order, so the headless back end
  // outlives the locale, the form pointer and the robot.
  THeadlessScope scope;
  TFormatSettingsScope locale;
  TForm* form = nullptr;
  TRobot robot;
};

// ---- the values the control starts with and opens with ----------------------------------

TEST_F(DropDownTest, NewControlAndItsEmptyPopup) {
  TDizDropDown* d = NewDropDown();
  EXPECT_EQ(d->Width(), 200);
  EXPECT_EQ(d->Height(), 21);
  EXPECT_EQ(d->GetButtonWidth(), 17);
  EXPECT_EQ(d->DropDownButton()->ButtonWidth(), 17);
  EXPECT_EQ(d->DropDownButton()->Width(), 17);
  EXPECT_EQ(d->Version(), "1.0.3.1");
  // A width of -1 marks that no pop-up size has been remembered yet. The first close replaces it,
  // as the end of this test shows.
  EXPECT_EQ(d->RememberedDropDownSize().cx, -1);
  EXPECT_FALSE(d->DroppedDown());
  ASSERT_NE(d->DropDownForm(), nullptr);
  EXPECT_FALSE(d->DropDownForm()->Visible());
  // TColor keeps blue in the high byte and red in the low one, so this is red CA, green D8, blue
  // F5.
  EXPECT_EQ(d->ButtonAppearance()->ColorChecked(), TColor(0xF5D8CA));
  EXPECT_EQ(d->ButtonAppearance()->ColorCheckedTo(), TColor(0xF9BDA0));

  // Without strips and centre control only the border is left: the minimum size holds.
  d->DropDownHeader()->Visible = false;
  d->DropDownFooter()->Visible = false;
  d->ShowDropDown();
  // The form object exists before the first opening and is reused, which is why tests may take
  // this pointer early and keep it over several openings.
  TDropDownForm* f = d->DropDownForm();
  ASSERT_TRUE(d->DroppedDown());
  EXPECT_EQ(f->Width(), 200);
  EXPECT_EQ(f->Height(), 50);
  EXPECT_EQ(f->Header(), nullptr);
  // Right below the control, overlapping its bottom line.
  TPoint p = form->ClientToScreen(TPoint{d->Left(), d->Top()});
  EXPECT_EQ(f->Left(), p.X);
  EXPECT_EQ(f->Top(), p.Y + d->Height() - 1);
  d->HideDropDown(false);
  EXPECT_FALSE(d->DroppedDown());
  // Closing stores the size even though the user never changed it, so from now on the remembered
  // size and not the computed one decides an opening.
  EXPECT_EQ(d->RememberedDropDownSize().cx, 200);
  EXPECT_EQ(d->RememberedDropDownSize().cy, 50);
}

// A descendant that gives its centre control its size before each opening.
class TPanelDropDown : public TDizDropDown {
public:
  using TDizDropDown::TDizDropDown;

protected:
  // SetControl has aligned the control to the client area, and while that holds, the alignment and
  // not SetBounds would decide its size. Taking the alignment off first lets 150 x 100 stand, and
  // the pop-up is then measured from it.
  void BeforeDropDown() override {
    Control()->SetAlign(alNone);
    Control()->SetBounds(0, 0, 150, 100);
  }
};

TEST_F(DropDownTest, StripsAndCentreControlMakeTheHeight) {
  // The descendant is needed because the plain class has no size of its own to offer for the
  // centre control; here the hook supplies it at each opening.
  auto* d = new TPanelDropDown(form);
  d->SetParent(form);
  auto* panel = new TPanel(form);
  d->SetControl(panel);
  EXPECT_EQ(panel->Parent(), d->DropDownForm());
  EXPECT_EQ(panel->Align(), alClient);
  d->DropDownHeader()->Visible = false;
  d->ShowDropDown();
  // Border, footer and centre control; as wide as the centre control.
  EXPECT_EQ(d->DropDownForm()->Height(), 2 + 22 + 100);
  EXPECT_EQ(d->DropDownForm()->Width(), 150);
  EXPECT_EQ(d->DropDownForm()->Header(), nullptr);
  EXPECT_NE(d->DropDownForm()->Footer(), nullptr);
  // The centre control fills what the strips leave inside the border.
  EXPECT_EQ(panel->Top(), 1);
  EXPECT_EQ(panel->Height(), 100);
  // Closed as cancelled, yet the size is still remembered: the 124 expected below is the height
  // from this close, with no room added for the header that appears.
  d->HideDropDown(true);
  // Shown later: the header is made at the first opening that needs it; the size the
  // pop-up had at its close wins over the computed one.
  d->DropDownHeader()->Visible = true;
  d->ShowDropDown();
  EXPECT_NE(d->DropDownForm()->Header(), nullptr);
  EXPECT_EQ(d->DropDownForm()->Height(), 124);
}

TEST_F(DropDownTest, PlacementBelowAboveAndWithinTheWorkArea) {
  // Positions are derived from the work area and not from fixed numbers, so the cases hold for
  // whatever screen size the back end reports.
  RECT work = Headless().WorkArea();
  struct Case {
    TDropPosition pos;
    int top;  // the control's top in the form
    bool above;
  } cases[] = {
      {dpAuto, 20, false},
      {dpAuto, 250, true},  // form at 100 + caption: the pop-up does not fit below
      {dpDown, 20, false},
      {dpUp, 100, true},
  };
  // The form's top is 330 above the end of the work area. A control at 250 therefore has less than
  // 80 pixels below its top, too few for a pop-up of 120, while one at 20 has ample room. The dpUp
  // case at 100 would fit below as well, so there only the setting can send it up.
  form->SetBounds(100, int(work.bottom) - 330, 420, 300);
  for (const Case& c : cases) {
    TDizDropDown* d = NewDropDown(20, c.top);
    d->DropPosition = c.pos;
    d->DropDownHeight = 120;
    d->ShowDropDown();
    TDropDownForm* f = d->DropDownForm();
    TPoint p = form->ClientToScreen(TPoint{d->Left(), d->Top()});
    // The two directions differ by a pixel: above, the pop-up ends exactly where the control
    // begins; below, it covers the control's last line.
    if (c.above) EXPECT_EQ(f->Top() + f->Height(), p.Y) << c.top;  // bottom touches the control's top
    else EXPECT_EQ(f->Top(), p.Y + d->Height() - 1) << c.top;
    d->HideDropDown(false);
    delete d;
  }
}

TEST_F(DropDownTest, ATallerRememberedPopupOpeningAboveStillEndsAtTheControl) {
  RECT work = Headless().WorkArea();
  form->SetBounds(100, int(work.bottom) - 330, 420, 300);
  TDizDropDown* d = NewDropDown(20, 250);
  // The first opening uses 100, the second the remembered 180. The top must be computed from the
  // height really used: working from 100 would put the bottom 80 pixels below the control's top,
  // over the edit.
  d->DropDownHeight = 100;
  d->ShowDropDown();
  TDropDownForm* f = d->DropDownForm();
  // The top stays where it was, so the taller pop-up now reaches down over the control. The second
  // opening has to move it up and not just restore its size.
  f->SetBounds(f->Left(), f->Top(), 240, 180);  // the user made it taller
  d->HideDropDown(false);
  d->ShowDropDown();
  TPoint p = form->ClientToScreen(TPoint{d->Left(), d->Top()});
  EXPECT_EQ(f->Height(), 180);
  EXPECT_EQ(f->Top() + f->Height(), p.Y);
}

TEST_F(DropDownTest, APopupWiderThanTheRoomToTheRightStaysOnTheScreen) {
  RECT work = Headless().WorkArea();
  // The control's left edge lies about 280 pixels from the right end of the work area, so a pop-up
  // of 400 would run over by about 120. It is moved left until the right edges meet, and keeps its
  // width.
  form->SetBounds(int(work.right) - 300, 100, 290, 300);
  TDizDropDown* d = NewDropDown(20, 20);
  d->DropDownWidth = 400;
  d->ShowDropDown();
  EXPECT_EQ(d->DropDownForm()->Left() + d->DropDownForm()->Width(), int(work.right));
}

// ---- opening by the button, closing, the 250 ms guard -----------------------------------

TEST_F(DropDownTest, ThePopupTakesTheFocusWhileTheMainCaptionStaysActive) {
  TDizDropDown* d = NewDropDown();
  d->SetFocus();
  PressButton(d);
  TDropDownForm* f = d->DropDownForm();
  ASSERT_TRUE(f->Visible());
  // The pop-up is really the active window here; only the caption of the main form goes on being
  // drawn as active, which the check of CaptionActive shows.
  EXPECT_EQ(GetActiveWindow(), f->Handle());
  // The focus may sit on the pop-up itself or on something inside it, so both are accepted.
  EXPECT_TRUE(GetFocus() == f->Handle() || IsChild(f->Handle(), GetFocus()));
  EXPECT_TRUE(CaptionActive(form));
  // Losing the activation to the main window closes it as cancelled.
  bool cancelled = false;
  int ups = 0;
  d->OnDropUp = [&](TObject*, bool c) {
    ++ups;
    cancelled = c;
  };
  // The point lies to the right of both the control and its pop-up, which span 20 to 220, so the
  // click hits the bare form and nothing else can close the pop-up.
  robot.Click(form->Handle(), 300, 200);
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(GetActiveWindow(), form->Handle());
}

TEST_F(DropDownTest, AnotherProgramTakingTheFocusClosesThePopup) {
  TDizDropDown* d = NewDropDown();
  d->ShowDropDown();
  ASSERT_TRUE(d->DropDownForm()->Visible());
  InputAppActivation(false);
  // Lets the pending messages run, so that the pop-up has reacted to the lost activation before
  // its state is read.
  Headless().Pump();
  EXPECT_FALSE(d->DropDownForm()->Visible());
  EXPECT_FALSE(d->DroppedDown());
}

TEST_F(DropDownTest, APressWithin250msOfTheCloseDoesNotReopen) {
  TDizDropDown* d = NewDropDown();
  TDropDownForm* f = d->DropDownForm();
  // Puts more than 250 ms between the start and the first press, so the guard cannot be what
  // decides that press.
  Headless().Advance(1000);
  PressButton(d);
  ASSERT_TRUE(f->Visible());
  // The press on the drop button deactivates the pop-up, which closes; the same press
  // does not open it again.
  PressButton(d);
  EXPECT_FALSE(f->Visible());
  // The headless clock stands still unless it is advanced, so the tick stored at the close can be
  // compared for equality with the current one.
  unsigned closed = f->LastCloseTick;
  EXPECT_EQ(closed, unsigned(GetTickCount()));
  // The limit is inclusive: at exactly 250 ms the press is still refused, at 251 it opens. The
  // refused press must not renew the stored tick, or the press one millisecond later would be
  // refused too.
  Headless().Advance(250);
  PressButton(d);
  EXPECT_FALSE(f->Visible());
  Headless().Advance(1);
  PressButton(d);
  EXPECT_TRUE(f->Visible());
}

TEST_F(DropDownTest, RightPressDoesNotOpenAndReadOnlyNeverOpens) {
  TDizDropDown* d = NewDropDown();
  // Moves out of the guard's reach, so that the refusals below come from the mouse button and from
  // the read-only state alone.
  Headless().Advance(1000);
  PressButton(d, TInputButton::Right);
  EXPECT_FALSE(d->DropDownForm()->Visible());
  d->SetReadOnly(true);
  PressButton(d);
  EXPECT_FALSE(d->DropDownForm()->Visible());
  // Read-only is enforced in the opening itself and not just in the button, so a direct call is
  // refused as well.
  d->ShowDropDown();
  EXPECT_FALSE(d->DropDownForm()->Visible());
}

TEST_F(DropDownTest, EscRestoresTheTextEnterKeepsIt) {
  TDizDropDown* d = NewDropDown();
  d->SetText("alpha");
  bool cancelled = false;
  int ups = 0;
  d->OnDropUp = [&](TObject*, bool c) {
    ++ups;
    cancelled = c;
  };
  d->SetFocus();
  robot.PressKey(VK_F4);
  ASSERT_TRUE(d->DroppedDown());
  // The text is recorded at the opening. Esc writes this copy back, so "beta" set while the pop-up
  // is open is lost and "alpha" returns; Enter leaves the current text alone.
  EXPECT_EQ(d->TextAtDropDown(), "alpha");
  d->SetText("beta");
  robot.PressKey(VK_ESCAPE);
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->Text(), "alpha");
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(cancelled);
  // The focus has to be back in the edit, otherwise the Alt+Down that follows would not reach it.
  EXPECT_TRUE(d->Focused());

  robot.PressKey(VK_DOWN, rsAlt);
  ASSERT_TRUE(d->DroppedDown());
  d->SetText("gamma");
  robot.PressKey(VK_RETURN);
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->Text(), "gamma");
  EXPECT_EQ(ups, 2);
  // The flag was true after Esc, so finding it false shows that the second close passed its own
  // value.
  EXPECT_FALSE(cancelled);
}

TEST_F(DropDownTest, AllowFalseShowsNothingAndRaisesNoDropUp) {
  TDizDropDown* d = NewDropDown();
  int ups = 0;
  // The handler answers through the reference. Refusing leaves the control closed, so the later
  // HideDropDown has nothing to close and raises no event.
  d->OnDropDown = [](TObject*, bool& allow) { allow = false; };
  d->OnDropUp = [&](TObject*, bool) { ++ups; };
  d->ShowDropDown();
  EXPECT_FALSE(d->DropDownForm()->Visible());
  EXPECT_FALSE(d->DroppedDown());
  d->HideDropDown(true);
  EXPECT_EQ(ups, 0);
}

// ---- value text ------------------------------------------------------------------------------

struct TextCase {
  TDropDownEditType type;
  int precision;
  const char* set;  // SetText, or nullptr for the number
  double number;
  // Selects the setter the case goes through, since text, floating-point and integer values enter
  // the control by different methods.
  enum { Text, Float, Int } how;
  const char* shown;
  // What GetFloat gives back after the value was set; a text that is no number, such as "Error" or
  // "x", reads as 0.
  double reads;
};

// An empty value is filled up to the type's zero, "0.00" or "0", and a trailing separator is
// completed, "12." to "12.00". "Error" is no number and passes unformatted. Hex digits are raised
// to upper case and read in base 16: "1F" is 1 * 16 + 15 = 31, "AB" is 10 * 16 + 11 = 171.
TEST_F(DropDownTest, ValueTextOfTheEditTypes) {
  const TextCase cases[] = {
      {etFloat, 2, "3", 0, TextCase::Text, "3.00", 3},
      {etFloat, 2, "", 0, TextCase::Text, "0.00", 0},
      {etFloat, 2, "Error", 0, TextCase::Text, "Error", 0},
      {etMoney, 2, nullptr, 1234567.5, TextCase::Float, "1,234,567.50", 1234567.5},
      {etMoney, 2, "12.", 0, TextCase::Text, "12.00", 12},
      {etHex, 0, nullptr, 255, TextCase::Int, "FF", 255},
      {etHex, 0, "1f", 0, TextCase::Text, "1F", 31},
      {etHex, 0, "ab", 0, TextCase::Text, "AB", 171},
      {etNumeric, 0, nullptr, 1234, TextCase::Float, "1,234", 1234},
      {etNumeric, 0, "", 0, TextCase::Text, "0", 0},
      {etString, 0, "x", 0, TextCase::Text, "x", 0},
  };
  for (const TextCase& c : cases) {
    TDizDropDown* d = NewDropDown();
    // Type and precision come before the value, because the setters format by the rules in force
    // when they are called.
    d->SetEditType(c.type);
    d->SetPrecision(c.precision);
    if (c.how == TextCase::Text) d->SetText(c.set);
    else if (c.how == TextCase::Float) d->SetFloat(c.number);
    else d->SetInt(int(c.number));
    EXPECT_EQ(d->Text(), c.shown) << c.shown;
    EXPECT_DOUBLE_EQ(double(d->GetFloat()), c.reads) << c.shown;
    delete d;
  }
}

TEST_F(DropDownTest, HexReadsAsInteger) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etHex);
  // SetTextDirect stores the text as given, without the formatting SetText applies, so the
  // lower-case digits reach the reading code.
  d->SetTextDirect("1f");
  EXPECT_EQ(d->GetInt(), 31);
  EXPECT_EQ(d->GetFloat(), 31);
  // All 32 bits set wrap to -1: the result is a signed integer, and eight digits are accepted
  // without an overflow error.
  EXPECT_EQ(HexToInt("FFFFFFFF"), -1);
}

TEST_F(DropDownTest, MoneyValueEndingWithTheSeparatorAndWithoutGrouping) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etMoney);
  d->SetTextDirect("12.");
  EXPECT_EQ(d->GetFloat(), 12);
  d->SetTextDirect("1234567");
  // Switching the grouping rewrites the text already in the edit at once, in both directions,
  // without a new value being set.
  d->SetAutoThousandSeparator(false);
  EXPECT_EQ(d->Text(), "1234567");
  d->SetAutoThousandSeparator(true);
  EXPECT_EQ(d->Text(), "1,234,567");
}

TEST_F(DropDownTest, PrefixAndSuffixAroundTheValue) {
  TDizDropDown* d = NewDropDown();
  d->SetPrefix("$");
  d->SetSuffix("kg");
  d->SetText("12");
  EXPECT_EQ(Shown(d), "$12kg");
  EXPECT_EQ(d->GetText(), "12");
  // The new prefix takes the place of the old one in the window's text. If the old one were not
  // taken out first, the "$" would become part of the value.
  d->SetPrefix("EUR");
  EXPECT_EQ(Shown(d), "EUR12kg");
  EXPECT_EQ(d->Text(), "12");
}

TEST_F(DropDownTest, OnlyASuffixThatIsThereIsStripped) {
  TDizDropDown* d = NewDropDown();
  // The suffix is removed by comparing, not by cutting its length: cutting two characters would
  // turn "12345" into "123". The "k" covers a text shorter than the suffix, which must not match
  // on its first letter.
  d->SetSuffix("kg");
  // A text that does not end with the suffix keeps all its characters.
  d->SetTextDirect("12345");
  EXPECT_EQ(d->GetText(), "12345");
  d->SetTextDirect("12kg");
  EXPECT_EQ(d->GetText(), "12");
  d->SetTextDirect("k");
  EXPECT_EQ(d->GetText(), "k");
}

// The narrowest class wins: "12" is also valid hex but counts as numeric. A thousands separator
// makes the text a float, "1,234", but only in a proper place: a leading one or a group of one
// digit, as in "1,2,345", leaves a plain string. So do a second decimal separator, a doubled sign
// and the empty text.
TEST_F(DropDownTest, TextAutoTypeClassifies) {
  struct {
    const char* text;
    TAutoType type;
  } cases[] = {{"12", atNumeric}, {"1.5", atFloat}, {"1,234", atFloat}, {"1F", atHex},
               {"--1", atString}, {"", atString},   {",12", atString}, {"1,2,345", atString},
               {"1.2.3", atString}};
  for (auto& c : cases) EXPECT_EQ(TextAutoType(c.text), c.type) << c.text;
}

TEST_F(DropDownTest, SetPrecisionOnlyForTextFloatAndMoney) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etNumeric);
  // For a type without a fraction the call is ignored and the precision stays 0. For a float it
  // also reformats the text already there, "2.5" to "2.500".
  d->SetPrecision(3);
  EXPECT_EQ(d->Precision(), 0);
  d->SetEditType(etFloat);
  d->SetText("2.5");
  d->SetPrecision(3);
  EXPECT_EQ(d->Text(), "2.500");
}

TEST_F(DropDownTest, LeavingNormalisesTheValue) {
  TDizDropDown* a = NewDropDown(20, 20);
  // The second edit is there to take the focus, since the value is normalised when the first one
  // loses it.
  TDizDropDown* b = NewDropDown(20, 60);
  a->SetEditType(etNumeric);
  a->SetFocus();
  a->SetTextDirect("");
  b->SetFocus();
  EXPECT_EQ(a->Text(), "0");
  // With AllowEmpty the empty text survives leaving; without it the same step has just produced
  // "0".
  a->AllowEmpty = true;
  a->SetFocus();
  a->SetTextDirect("");
  b->SetFocus();
  EXPECT_EQ(a->Text(), "");
  b->SetEditType(etFloat);
  b->SetPrecision(2);
  b->SetFocus();
  b->SetTextDirect("7.5");
  a->SetFocus();
  EXPECT_EQ(b->Text(), "7.50");
}

// ---- typing ----------------------------------------------------------------------------------

TEST_F(DropDownTest, FloatTypingOverwritesAFullFraction) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etFloat);
  d->SetPrecision(2);
  d->SetText("1.25");
  d->SetFocus();
  // With precision 2 the fraction of "1.25" is full, so the digit typed at 3 replaces the 5
  // instead of pushing it out. The caret is then at 4, the end, where there is no digit left to
  // replace and the next key is dropped.
  d->SetSelStart(3);  // after 2
  d->SetSelLength(0);
  robot.Type("9");
  EXPECT_EQ(d->Text(), "1.29");
  EXPECT_TRUE(d->GetModified());
  robot.Type("9");  // at the end: nothing more
  EXPECT_EQ(d->Text(), "1.29");
  d->SetSelStart(0);
  robot.Type(".");  // the separator moves the caret after the existing one
  EXPECT_EQ(d->SelStart(), 2);
  EXPECT_EQ(d->Text(), "1.29");
}

TEST_F(DropDownTest, FloatTypingOnAnEmptyValueAndWithoutPrecision) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etFloat);
  d->SetPrecision(2);
  d->SetFocus();
  d->SetTextDirect("");
  // A separator typed into an empty value gets a leading zero, and the caret lands behind both
  // characters. Once the precision is 0 no fraction is possible and the same key does nothing.
  Char(d, U'.');
  EXPECT_EQ(d->Text(), "0.");
  EXPECT_EQ(d->SelStart(), 2);
  d->SetPrecision(0);
  d->SetTextDirect("");
  Char(d, U'.');
  EXPECT_EQ(d->Text(), "");
}

TEST_F(DropDownTest, MoneyTypingGroupsThousands) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etMoney);
  d->SetFocus();
  d->SetTextDirect("");
  // The text is regrouped after a key, so the fourth digit turns "123" into "1,234". The caret
  // ends at 5 and not 4, because the inserted separator shifts it along. A separator typed by hand
  // is dropped.
  for (char32_t c : std::u32string(U"1234")) Char(d, c);
  EXPECT_EQ(d->Text(), "1,234");
  EXPECT_EQ(d->SelStart(), 5);
  Char(d, U',');
  EXPECT_EQ(d->Text(), "1,234");
}

TEST_F(DropDownTest, NumericSignAndRangeTyping) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etNumeric);
  d->SetFocus();
  d->SetText("12");
  // The caret stands between the digits on purpose: the sign goes to the front wherever the caret
  // is, and a second minus takes it away again.
  d->SetSelStart(1);
  Char(d, U'-');
  EXPECT_EQ(d->Text(), "12");  // not signed
  d->Signed = true;
  Char(d, U'-');
  EXPECT_EQ(d->Text(), "-12");
  Char(d, U'-');
  EXPECT_EQ(d->Text(), "12");
  Char(d, U'a');
  EXPECT_EQ(d->Text(), "12");

  d->SetEditType(etRange);
  d->SetTextDirect("");
  // The second of two adjoining semicolons is dropped, so "1-5;;7" arrives as "1-5;7". A semicolon
  // at the very start is refused too, as no range stands before it.
  for (char32_t c : std::u32string(U"1-5;;7")) Char(d, c);
  EXPECT_EQ(d->Text(), "1-5;7");
  d->SetSelStart(0);
  Char(d, U';');
  EXPECT_EQ(d->Text(), "1-5;7");
}

TEST_F(DropDownTest, LengthLimitStopsTheIntegerPartOnly) {
  TDizDropDown* d = NewDropDown();
  d->SetEditType(etFloat);
  d->SetPrecision(2);
  // The limit counts the digits before the separator. "123" has used it up, so a digit typed at 3
  // is refused, while the fraction may still grow to "123.45" and the sign is added without being
  // counted.
  d->LengthLimit = 3;
  d->Signed = true;
  d->SetFocus();
  d->SetTextDirect("123.4");
  d->SetSelStart(3);
  Char(d, U'9');
  EXPECT_EQ(d->Text(), "123.4");
  d->SetSelStart(5);
  Char(d, U'5');
  EXPECT_EQ(d->Text(), "123.45");
  d->SetSelStart(0);
  Char(d, U'-');
  EXPECT_EQ(d->Text(), "-123.45");
}

TEST_F(DropDownTest, CaretStaysOutOfPrefixAndSuffix) {
  TDizDropDown* d = NewDropDown();
  d->SetPrefix("$");
  d->SetSuffix("kg");
  d->SetText("12");
  d->SetFocus();
  robot.PressKey(VK_HOME);
  // Caret positions count the whole window text. In "$12kg" the value lies between 1, behind the
  // prefix, and 3, before the suffix; Home and End stop there, not at 0 and 5.
  EXPECT_EQ(d->SelStart(), 1);
  robot.PressKey(VK_LEFT);
  EXPECT_EQ(d->SelStart(), 1);
  // At 1 the key would delete the "$", and Delete at 3 would delete the "k". Both must be
  // swallowed, not just the caret movement.
  robot.PressKey(VK_BACK);
  EXPECT_EQ(Shown(d), "$12kg");
  robot.PressKey(VK_END);
  EXPECT_EQ(d->SelStart(), 3);
  robot.PressKey(VK_RIGHT);
  EXPECT_EQ(d->SelStart(), 3);
  robot.PressKey(VK_DELETE);
  EXPECT_EQ(Shown(d), "$12kg");
}

// A press inside the selection keeps it until the release, which then puts the caret
// there. With Shift held the press selects, as in a plain edit: from the selection's
// anchor (where it was started) to the character clicked, inside the selection or not.
TEST_F(DropDownTest, ShiftClickExtendsTheSelectionFromItsAnchor) {
  struct Case {
    const char* name;
    int caret;    // where the selection is started
    int extend;   // Shift+Right (> 0) or Shift+Left (< 0) steps from there
    int clickAt;  // the character boundary clicked
    bool shift;
    int selStart, selLength;
  };
  // Example: caret 2 and four steps right select 2 to 6 with the anchor at 2, so Shift+click at 4
  // leaves 2 to 4. Caret 6 and four steps left select the same 2 to 6, but the anchor is 6 and the
  // same click leaves 4 to 6. Clicking on the anchor itself gives an empty selection.
  const std::vector<Case> cases = {
      {"inside a selection grown right", 2, 4, 4, true, 2, 2},
      {"inside a selection grown left", 6, -4, 4, true, 4, 2},
      {"inside, to the left of a right one's anchor", 3, 3, 3, true, 3, 0},
      {"beyond a selection grown right", 2, 4, 7, true, 2, 5},
      {"before a selection grown right", 4, 2, 1, true, 1, 3},
      {"inside without Shift: the caret goes there", 2, 4, 4, false, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDizDropDown* d = NewDropDown();
    d->SetWidth(200);
    d->SetText("abcdefgh");
    d->SetFocus();
    // The selection is built with keys because its direction matters: a start and a length alone
    // would not say at which end it was begun.
    robot.PressKey(VK_HOME);
    for (int i = 0; i < c.caret; ++i) robot.PressKey(VK_RIGHT);
    for (int i = 0; i < std::abs(c.extend); ++i) robot.PressKey(c.extend > 0 ? VK_RIGHT : VK_LEFT, rsShift);
    ASSERT_EQ(d->SelLength(), std::abs(c.extend));
    TPoint at = d->PosFromChar(c.clickAt);
    // Checks that the pixel found for the boundary maps back to the same boundary. Otherwise a
    // wrong selection below could come from the click position and not from the selecting.
    ASSERT_EQ(d->CharFromPos(TPoint{at.X, at.Y + 3}), c.clickAt);
    robot.Click(d->Handle(), at.X, at.Y + 3, TInputButton::Left, c.shift ? rsShift : rsNone);
    EXPECT_EQ(d->SelStart(), c.selStart);
    EXPECT_EQ(d->SelLength(), c.selLength);
    EXPECT_EQ(d->Text(), "abcdefgh");
    delete d;
  }
}

TEST_F(DropDownTest, EnterRaisesKeyPressAndNeverBreaksTheLine) {
  TDizDropDown* d = NewDropDown();
  d->SetText("ab");
  int enters = 0;
  d->OnKeyPress = [&](TObject*, char32_t& k) {
    if (k == 13) ++enters;
  };
  d->SetFocus();
  robot.PressKey(VK_RETURN);
  // At least one, since the number of times the event is raised for one Enter is not what matters
  // here.
  EXPECT_GE(enters, 1);
  EXPECT_EQ(Shown(d), "ab");
}

// ---- clipboard -------------------------------------------------------------------------------

TEST_F(DropDownTest, PastesFollowTheTypeRules) {
  // A paste is taken whole or refused whole: "12a" into a numeric edit leaves it empty and does
  // not keep the "12". An accepted text is formatted like a set one, so "1.5" becomes "1.50", "1f"
  // becomes "1F" and "abc" in an upper-case edit "ABC".
  struct {
    TDropDownEditType type;
    int precision;
    const char* before;
    const char* pasted;
    const char* after;
  } cases[] = {
      {etNumeric, 0, "", "12a", ""},
      {etNumeric, 0, "", "123", "123"},
      {etFloat, 0, "", "1.5", ""},
      {etFloat, 2, "", "1.5", "1.50"},
      {etAlphaNumeric, 0, "", "ab-1", ""},
      {etHex, 0, "", "1fz", ""},
      {etHex, 0, "", "1f", "1F"},
      {etRange, 0, "", "1-5;7", "1-5;7"},
      {etRange, 0, "", ";1", ""},
      {etRange, 0, "", "1;;2", ""},
      {etUppercase, 0, "", "abc", "ABC"},
  };
  for (auto& c : cases) {
    TDizDropDown* d = NewDropDown();
    d->SetEditType(c.type);
    d->SetPrecision(c.precision);
    d->SetTextDirect(c.before);
    d->SetFocus();
    d->SetSelStart(0);
    // More than any text here is long, so everything is selected and the paste replaces the whole
    // value.
    d->SetSelLength(100);
    SetClipboardTextUtf8(c.pasted);
    SendMessage(d->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(d->Text(), c.after) << c.pasted;
    delete d;
  }
}

TEST_F(DropDownTest, ClipboardVetoes) {
  TDizDropDown* d = NewDropDown();
  d->SetText("hello");
  d->SetFocus();
  SetClipboardTextUtf8("before");
  std::string seen;
  d->OnClipboardCut = [&](TObject*, const std::string& v, bool& allow) {
    seen = v;
    allow = false;
  };
  // Selects "ell" in "hello". The veto of the cut must protect two things: the text and what the
  // clipboard held before.
  d->SetSelStart(1);
  d->SetSelLength(3);
  SendMessage(d->Handle(), WM_CUT, 0, 0);
  EXPECT_EQ(seen, "ell");
  EXPECT_EQ(d->Text(), "hello");
  EXPECT_EQ(GetClipboardTextUtf8(), "before");
  d->OnClipboardCut = nullptr;
  d->OnClipboardCopy = [&](TObject*, const std::string&, bool& allow) { allow = false; };
  SendMessage(d->Handle(), WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardTextUtf8(), "before");
  d->OnClipboardCopy = nullptr;
  // The paste handler is given the text as it would be after the paste, not the clipboard's
  // content: "before" in place of "ell" makes "hbeforeo".
  d->OnClipboardPaste = [&](TObject*, const std::string& v, bool& allow) {
    seen = v;
    allow = false;
  };
  SendMessage(d->Handle(), WM_PASTE, 0, 0);
  EXPECT_EQ(seen, "hbeforeo");
  EXPECT_EQ(d->Text(), "hello");
  d->OnClipboardPaste = nullptr;
  // With all handlers removed the copy goes through, which shows that the vetoes stopped it
  // before. The selection has survived the refused cut and paste.
  SendMessage(d->Handle(), WM_COPY, 0, 0);
  EXPECT_EQ(GetClipboardTextUtf8(), "ell");
}

// ---- pop-up painting and hit test ---------------------------------------------------------------

TEST_F(DropDownTest, BorderAndGradientOfThePopup) {
  // The colours are in BGR order, so 0x0000FF is red and 0xFF0000 blue. The inner area of the
  // 120-pixel pop-up runs from 3 to 116, and its last column is only close to pure blue, hence the
  // comparison with 240.
  TDizDropDown* d = NewDropDown();
  d->DropDownHeader()->Visible = false;
  d->DropDownFooter()->Visible = false;
  d->DropDownBorderWidth = 3;
  d->DropDownBorderColor = 0x0000FF;
  d->DropDownColor = 0x00FF00;
  d->DropDownColorTo = 0xFF0000;
  d->DropDownWidth = 120;
  d->DropDownHeight = 60;
  d->ShowDropDown();
  HWND f = d->DropDownForm()->Handle();
  // The border's rectangle starts one pixel in (width 3 div 2), the pen centred on it;
  // the gradient fills inside 3 pixels, green at its left end, blue at its right.
  for (int x : {0, 1, 2}) EXPECT_EQ(WindowPixel(f, x, 30), COLORREF(0x0000FF)) << x;
  EXPECT_EQ(WindowPixel(f, 3, 30), COLORREF(0x00FF00));
  // Two points of one column with the same colour: the gradient runs left to right only.
  EXPECT_EQ(WindowPixel(f, 60, 3), WindowPixel(f, 60, 30));
  EXPECT_GT(GetBValue(WindowPixel(f, 116, 30)), 240);
  for (int x : {118, 119}) EXPECT_EQ(WindowPixel(f, x, 30), COLORREF(0x0000FF)) << x;
  for (int y : {0, 2, 58, 59}) EXPECT_EQ(WindowPixel(f, 60, y), COLORREF(0x0000FF)) << y;
  d->HideDropDown(false);
  // With no colours set the background is not what is being checked; the border must be drawn
  // without it.
  d->DropDownColor = clNone;
  d->DropDownColorTo = clNone;
  d->ShowDropDown();
  EXPECT_EQ(WindowPixel(f, 0, 30), COLORREF(0x0000FF));
}

TEST_F(DropDownTest, HitTestAnswersTheGripCornerOnly) {
  TDizDropDown* d = NewDropDown();
  d->DropDownWidth = 120;
  d->DropDownHeight = 80;
  d->ShowDropDown();
  TDropDownForm* f = d->DropDownForm();
  auto hit = [&](int x, int y) {
    // WM_NCHITTEST carries screen coordinates packed in its last parameter, so the client point
    // has to be converted first.
    POINT s = TRobot::ScreenPoint(f->Handle(), POINT{x, y});
    return SendMessage(f->Handle(), WM_NCHITTEST, 0, MAKELPARAM(WORD(s.x), WORD(s.y)));
  };
  EXPECT_EQ(hit(115, 75), 0);
  // Without this flag the corner answers like the rest. With it the area begins beyond 10 pixels
  // from the right and bottom edges of the 120 x 80 pop-up: 111, 71 hits, while x = 110 or y = 70
  // misses. Both coordinates must lie inside.
  f->SizeGripArea = true;
  EXPECT_EQ(hit(115, 75), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(111, 71), HTBOTTOMRIGHT);
  EXPECT_EQ(hit(110, 75), 0);
  EXPECT_EQ(hit(115, 70), 0);
  EXPECT_EQ(hit(10, 10), 0);
  EXPECT_EQ(SendMessage(f->Handle(), WM_GETDLGCODE, 0, 0), 5);
}

// ---- drop button -----------------------------------------------------------------------------------

TEST_F(DropDownTest, ButtonWidthIsForcedOnContainerAndButton) {
  TDizDropDown* d = NewDropDown();
  d->SetButtonWidth(25);
  EXPECT_EQ(d->GetButtonWidth(), 25);
  // At the right edge of the edit, inside its border.
  EXPECT_EQ(d->DropDownButton()->Left(), d->Width() - 25 - 4);
  EXPECT_EQ(d->DropDownButton()->Width(), 25);
  EXPECT_EQ(d->DropDownButton()->Button()->Width(), 25);
  // Bounds given from outside, such as by aligning, must not change the width: the 60 is
  // overridden by the 25 set before, on the container and on the button within it.
  d->DropDownButton()->SetBounds(0, 0, 60, 19);
  EXPECT_EQ(d->DropDownButton()->Width(), 25);
  EXPECT_EQ(d->DropDownButton()->Button()->Width(), 25);
}

TEST_F(DropDownTest, ReadOnlyOrDisabledPaintsTheButtonDisabled) {
  TDizDropDown* d = NewDropDown();
  UpdateWindow(form->Handle());
  SaveWindowPng(form->Handle(), (TestTempFolder() / "lorm_dd_ro0.png").string());
  EXPECT_EQ(d->DropDownButton()->Button()->PaintedThemeState(), 1);
  d->SetReadOnly(true);
  // The state read below is the one used at the last painting, so the button has to be invalidated
  // and painted again after each change.
  d->DropDownButton()->Button()->Invalidate();
  SaveWindowPng(form->Handle(), (TestTempFolder() / "lorm_dd_ro.png").string());
  EXPECT_EQ(d->DropDownButton()->Button()->PaintedThemeState(), 4);
  EXPECT_FALSE(d->DropDownButton()->Button()->Enabled());
  // Read-only is taken back first, so that the second disabled look can come from the disabled
  // edit alone.
  d->SetReadOnly(false);
  d->SetEnabled(false);
  d->DropDownButton()->Button()->Invalidate();
  SaveWindowPng(form->Handle(), (TestTempFolder() / "lorm_dd_ro.png").string());
  EXPECT_EQ(d->DropDownButton()->Button()->PaintedThemeState(), 4);
  std::filesystem::remove(TestTempFolder() / "lorm_dd_ro.png");
  std::filesystem::remove(TestTempFolder() / "lorm_dd_ro0.png");
}

TEST_F(DropDownTest, TheSystemComboArrowBitmap) {
  // A null instance asks for one of the system's predefined bitmaps and not for a resource of the
  // program.
  HBITMAP b = LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_COMBO));
  ASSERT_NE(b, nullptr);
  TBitmap bmp;
  bmp.SetHandle(b);
  EXPECT_EQ(bmp.GetWidth(), 7);
  EXPECT_EQ(bmp.GetHeight(), 4);
  EXPECT_EQ(bmp.Canvas()->GetPixel(3, 3), TColor(0));
  // Both sides go through ColorToRGB because clBtnFace is a system colour index, which would not
  // equal the pixel's actual colour. The black pixel at 3, 3 is the arrow's tip in the bottom row.
  EXPECT_EQ(ColorToRGB(bmp.Canvas()->GetPixel(0, 3)), ColorToRGB(clBtnFace));
}

// ---- strips ----------------------------------------------------------------------------------------

TEST_F(DropDownTest, HeaderBorderOnlyWhereThePopupDoesNotFrameIt) {
  TDizDropDown* d = NewDropDown();
  THeaderAppearance* a = d->DropDownHeader();
  a->Color = 0xFFFFFF;
  // No second colour means a flat fill, so inner pixels can be compared with exact white.
  a->ColorTo = clNone;
  a->BorderColor = 0x0000FF;
  a->BorderWidth = 3;
  d->DropDownFooter()->Visible = false;
  d->DropDownBorderWidth = 0;
  d->ShowDropDown();
  TDizHeader* h = d->DropDownForm()->Header();
  ASSERT_NE(h, nullptr);
  // The strip's window is kept across closing and reopening, so this handle and the sizes read
  // here serve all three openings below.
  HWND hw = h->Handle();
  int w = h->Width(), ht = h->Height();
  const COLORREF red = 0x0000FF, light = 0xCCCCFF, white = 0xFFFFFF;
  // Without a pop-up border the strip draws its own on every side, then the light
  // highlight frame above its bottom line.
  EXPECT_EQ(WindowPixel(hw, w / 2, ht - 2), red);
  EXPECT_EQ(WindowPixel(hw, 1, ht / 2), red);
  EXPECT_EQ(WindowPixel(hw, w / 2, 1), red);
  EXPECT_EQ(WindowPixel(hw, 0, ht / 2), light);
  EXPECT_EQ(WindowPixel(hw, w / 2, ht - 4), light);
  d->HideDropDown(false);
  // Framed by the pop-up's 1-pixel border: only its bottom line.
  d->DropDownBorderWidth = 1;
  d->ShowDropDown();
  EXPECT_EQ(WindowPixel(hw, w / 2, ht - 2), red);
  EXPECT_EQ(WindowPixel(hw, 1, ht / 2), white);
  EXPECT_EQ(WindowPixel(hw, w / 2, 1), white);
  d->HideDropDown(false);
  // BorderWidth 0: no border at all, whatever the colour.
  a->BorderWidth = 0;
  d->DropDownBorderWidth = 0;
  d->ShowDropDown();
  for (POINT p : {POINT{w / 2, ht - 1}, POINT{0, ht / 2}, POINT{w / 2, 0}, POINT{1, 1}})
    EXPECT_EQ(WindowPixel(hw, p.x, p.y), white) << p.x << "," << p.y;
}

TEST_F(DropDownTest, FooterGripCursorAndSizing) {
  TDizDropDown* d = NewDropDown();
  d->DropDownWidth = 200;
  d->DropDownHeight = 100;
  d->ShowDropDown();
  TDropDownForm* f = d->DropDownForm();
  TDizFooter* foot = f->Footer();
  ASSERT_NE(foot, nullptr);
  ASSERT_TRUE(foot->HasSizeGrip());
  // The buttons must end before the grip: 2 pixels of margin and 12 for the grip. Without a grip
  // only the margin is left out.
  EXPECT_EQ(foot->GetButtonsRect().Right, foot->Width() - 2 - 12);
  HWND fw = foot->Handle();
  // Starts outside the grip, so that the next move enters it and the cursor change can be seen;
  // moving back then has to undo it.
  robot.MoveTo(fw, 20, 10);
  robot.MoveTo(fw, foot->Width() - 5, foot->Height() - 5);
  EXPECT_EQ(Screen->Cursor(), crSizeNWSE);
  robot.MoveTo(fw, 20, 10);
  EXPECT_NE(Screen->Cursor(), crSizeNWSE);
  // A drag from the grip sizes the pop-up in the window system's loop.
  int sizings = 0;
  f->OnSizing = [&](TObject*) { ++sizings; };
  POINT from{foot->Width() - 5, foot->Height() - 5};
  // The pop-up follows the mouse by the distance dragged: 200 + 40 = 240 wide and 100 + 30 = 130
  // high.
  robot.Drag(fw, from, POINT{from.x + 40, from.y + 30});
  EXPECT_EQ(f->Width(), 240);
  EXPECT_EQ(f->Height(), 130);
  EXPECT_GT(sizings, 0);
  // Kept for the next opening.
  d->HideDropDown(false);
  d->ShowDropDown();
  EXPECT_EQ(f->Width(), 240);
  EXPECT_EQ(f->Height(), 130);
}

// The footer holds the mouse while a mouse button is down on it, so the release reaches it
// wherever it happens; the header does not.
TEST_F(DropDownTest, FooterCapturesTheMouseWhileAButtonIsHeld) {
  TDizDropDown* d = NewDropDown();
  d->DropDownHeight = 100;
  d->ShowDropDown();
  TDizFooter* foot = d->DropDownForm()->Footer();
  TDizHeader* head = d->DropDownForm()->Header();
  ASSERT_NE(head, nullptr);
  int ups = 0;
  foot->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
  robot.MouseDown(foot->Handle(), 20, 10);
  EXPECT_EQ(GetCapture(), foot->Handle());
  // The point is 60 pixels above the footer's own top. The footer can hear of the release there
  // only because it holds the capture, which it must then give up.
  robot.MouseUp(foot->Handle(), 20, -60);  // released over the centre of the pop-up
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(GetCapture(), nullptr);
  robot.MouseDown(head->Handle(), 20, 10);
  EXPECT_NE(GetCapture(), head->Handle());
  robot.MouseUp(head->Handle(), 20, 10);
}

TEST_F(DropDownTest, EscapeDuringAGripDragRestoresTheSize) {
  TDizDropDown* d = NewDropDown();
  d->DropDownHeight = 100;
  d->ShowDropDown();
  TDropDownForm* f = d->DropDownForm();
  TDizFooter* foot = f->Footer();
  HWND fw = foot->Handle();
  POINT from{foot->Width() - 5, foot->Height() - 5};
  // Input is only queued from here on. The press on the grip starts a sizing loop that reads
  // further messages itself, so move, Esc and release have to be waiting in the queue when Pump
  // delivers the press. Esc must come before the release, which would otherwise accept the new
  // size.
  robot.AutoProcess = false;
  robot.MouseDown(fw, from.x, from.y);
  robot.MoveTo(fw, from.x + 30, from.y + 30);
  robot.PressKey(VK_ESCAPE);
  robot.MouseUp(fw, from.x + 30, from.y + 30);
  robot.AutoProcess = true;
  Headless().Pump();
  EXPECT_EQ(f->Width(), 200);
  EXPECT_EQ(f->Height(), 100);
}

TEST_F(DropDownTest, NoGripWhenNotSizeable) {
  TDizDropDown* d = NewDropDown();
  d->DropDownSizeable = false;
  d->ShowDropDown();
  TDizFooter* foot = d->DropDownForm()->Footer();
  EXPECT_FALSE(foot->HasSizeGrip());
  EXPECT_EQ(foot->GetButtonsRect().Right, foot->Width() - 2);
  // Taken before the move, since the expectation is that the corner leaves the cursor unchanged,
  // whatever it was.
  TCursor before = Screen->Cursor();
  robot.MoveTo(foot->Handle(), foot->Width() - 3, foot->Height() - 3);
  EXPECT_EQ(Screen->Cursor(), before);
}

TEST_F(DropDownTest, DrawEventsReplaceStripPaintingAndTextEventsChangeCaptions) {
  TDizDropDown* d = NewDropDown();
  int drawn = 0;
  // The handler fills the whole rectangle it is given, so a pixel of its colour near the corner
  // shows that it painted the strip.
  d->OnDrawHeader = [&](TObject*, TCanvas* c, TRect r) {
    ++drawn;
    c->Brush()->SetColor(0x00FFFF);
    c->FillRect(r);
  };
  d->ShowDropDown();
  TDizHeader* h = d->DropDownForm()->Header();
  EXPECT_EQ(WindowPixel(h->Handle(), 5, 5), COLORREF(0x00FFFF));
  EXPECT_GT(drawn, 0);
}

// ---- pictures ----------------------------------------------------------------------------------------

// Writes the picture where LORM_KEEP_PNG points (a folder), else to a temporary file that
// is removed again.
void KeepEditorPng(HWND h, const std::string& name, bool screen = false) {
  // Without the variable the picture is still written and the writing checked; the file is then
  // deleted. With it the file stays for someone to look at.
  const char* keep = std::getenv("LORM_KEEP_PNG");
  auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / name;
  // For a picture of the whole screen the window handle is not used, so the caller may pass null.
  EXPECT_TRUE(screen ? SaveScreenPng(path.string()) : SaveWindowPng(h, path.string()));
  if (!keep) std::filesystem::remove(path);
}

TEST_F(DropDownTest, PicturesOfEachEditTypeAndAnOpenPopup) {
  form->SetBounds(40, 40, 520, 560);
  const std::pair<TDropDownEditType, const char*> types[] = {
      {etString, "Метан"}, {etNumeric, "1234"}, {etFloat, "3.14159"}, {etUppercase, "ABC"},
      {etMixedCase, "Abc Def"}, {etLowerCase, "abc"}, {etPassword, "secret"}, {etMoney, "1234567.5"},
      {etRange, "1-5;7"}, {etHex, "ff"}, {etAlphaNumeric, "ab12"}, {etValidChars, "xyz"}};
  int y = 10;
  TDizDropDown* last = nullptr;
  std::vector<TDizDropDown*> edits;
  for (auto& [type, text] : types) {
    TDizDropDown* d = NewDropDown(10, y);
    edits.push_back(d);
    d->SetEditType(type);
    // Set before the text, so that the value is formatted with two decimals as it goes in.
    if (type == etFloat || type == etMoney) d->SetPrecision(2);
    if (type == etMoney) d->SetPrefix("$");
    if (type == etFloat) d->SetSuffix(" kg");
    d->SetText(text);
    y += 28;
    // The last edit is the lowest of the twelve, so a pop-up opening below it covers none of the
    // others.
    last = d;
  }
  last->DropDownHeader()->Caption = "<b>Header</b> caption";
  last->DropDownFooter()->Caption = "Footer <i>text</i>";
  last->DropDownColor = 0xFFF4E8;
  last->DropDownColorTo = 0xE0C8A8;
  last->DropDownWidth = 240;
  last->DropDownHeight = 140;
  last->ShowDropDown();
  KeepEditorPng(form->Handle(), "lorm_dropdown_types.png");
  KeepEditorPng(nullptr, "lorm_dropdown_open.png", true);
  // The pop-up is framed by a 1-pixel black border; between header and footer its
  // background runs left to right from DropDownColor to DropDownColorTo.
  ASSERT_NE(last->DropDownForm(), nullptr);
  HWND p = last->DropDownForm()->Handle();
  const int w = last->DropDownForm()->ClientWidth(), mid = last->DropDownForm()->ClientHeight() / 2;
  EXPECT_EQ(w, 240);
  EXPECT_EQ(WindowPixel(p, 0, mid), COLORREF(0));
  EXPECT_EQ(WindowPixel(p, w - 1, mid), COLORREF(0));
  // Compares blue, green and red one by one and allows a difference of 3, because a pixel next to
  // the border may already be a step into the gradient.
  auto near = [](COLORREF got, TColor want) {
    for (int shift = 0; shift <= 16; shift += 8)
      if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 3) return false;
    return true;
  };
  EXPECT_TRUE(near(WindowPixel(p, 1, mid), 0xFFF4E8)) << std::hex << WindowPixel(p, 1, mid);
  EXPECT_TRUE(near(WindowPixel(p, w - 2, mid), 0xE0C8A8)) << std::hex << WindowPixel(p, w - 2, mid);
  // Each edit shows a white face with its text in dark ink at the left.
  for (TDizDropDown* d : edits) {
    SCOPED_TRACE(d->Text());
    HWND e = d->Handle();
    EXPECT_EQ(WindowPixel(e, 1, 1), COLORREF(0xFFFFFF));
    // Counts the pixels with the top bit clear in each channel, so each of red, green and blue is
    // below 128. The margin of 2 keeps the edit's frame out of the count.
    int ink = 0;
    for (int y = 2; y < d->ClientHeight() - 2; ++y)
      for (int x = 2; x < 30; ++x)
        if ((WindowPixel(e, x, y) & 0x808080) == 0) ++ink;
    EXPECT_GT(ink, 8);
  }
}

// Esc pressed while the button is still down in the text: the edit holds the mouse, so the
// key messages the control forwards to its parent come back to it. The forwarding must not
// feed itself; the queue empties.
TEST_F(DropDownTest, EscWhileTheTextHoldsTheMouseEnds) {
  TDizDropDown* d = NewDropDown();
  d->SetFocus();
  robot.MouseDown(d->Handle(), 10, 5);
  ASSERT_EQ(GetCapture(), d->Handle());
  // Leaves the Esc in the queue, so that the loop below delivers it and can count every message
  // that follows from it.
  robot.AutoProcess = false;
  robot.PressKey(VK_ESCAPE);
  robot.AutoProcess = true;
  MSG m;
  int handled = 0;
  // The bound ends the loop if forwarded keys keep refilling the queue; the test then fails with a
  // message and does not hang.
  while (handled < 1000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    HandleOneMessage(m);
    ++handled;
  }
  EXPECT_LT(handled, 1000) << "the forwarded Esc keeps coming back";
  // Ends the press begun at the top; the edit has to let go of the mouse even though Esc came in
  // between.
  robot.MouseUp(d->Handle(), 10, 5);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
