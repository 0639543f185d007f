// The calculator key pad and the calculator drop-down: layout, mouse clicks, the left to
// right arithmetic, percent, memory, limits, and a picture of the pad with a hot key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editors/DizButtonPanel.h"
#include "editors/DizCalculatorDropDown.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TempFolder.h"

using namespace DizDropDown;

namespace {

class CalculatorTest : public ::testing::Test {
protected:
  CalculatorTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
  }
  ~CalculatorTest() override { Application->Restart(); }

  TCustomButtonPanel* NewPad() {
    auto* p = new TDizButtonPanel(form);
    p->SetParent(form);
    p->SetBounds(10, 10, 230, 150);
    p->Initialize();
    return p;
  }
  TDizCalculatorDropdown* NewCalc() {
    auto* d = new TDizCalculatorDropdown(form);
    d->SetParent(form);
    d->SetBounds(20, 20, 200, 21);
    d->ShowDropDown();
    d->HideDropDown(false);
    return d;
  }
  static int IndexOfName(TCustomButtonPanel* p, const std::string& name) {
    for (int i = 0; i < p->Buttons()->Count(); ++i)
      if (p->Buttons()->GetItem(i)->Name == name) return i;
    return -1;
  }
  // Presses the pad keys named by their captions, separated by spaces.
  static void Keys(TDizCalculatorDropdown* d, const std::string& seq) {
    size_t pos = 0;
    while (pos < seq.size()) {
      size_t end = seq.find(' ', pos);
      if (end == std::string::npos) end = seq.size();
      std::string cap = seq.substr(pos, end - pos);
      pos = end + 1;
      int idx = IndexOfName(d->KeyPad(), "BTN_" + cap);
      ASSERT_GE(idx, 0) << cap;
      d->ButtonPressed(idx);
    }
  }

  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
};

TEST_F(CalculatorTest, PadLayoutAndTags) {
  auto* p = NewPad();
  ASSERT_EQ(p->Buttons()->Count(), 28);
  TRect seven = p->GetButtonRect(IndexOfName(p, "BTN_7"));
  EXPECT_EQ(seven.Width(), 34);
  EXPECT_EQ(seven.Height(), 26);
  const std::pair<const char*, int> tags[] = {{"BTN_sqrt", 37}, {"BTN_1/x", 38}, {"BTN_ON", 30}, {"BTN_=", 17}};
  for (auto& [name, tag] : tags) EXPECT_EQ(p->Buttons()->GetItem(IndexOfName(p, name))->Tag, tag) << name;
  // Rows below the top one share their border lines; the top row ends where the pad does.
  TRect four = p->GetButtonRect(IndexOfName(p, "BTN_4"));
  EXPECT_EQ(four.Top, seven.Top + 25);
  TRect c = p->GetButtonRect(IndexOfName(p, "BTN_C"));
  TRect eq = p->GetButtonRect(IndexOfName(p, "BTN_="));
  EXPECT_EQ(c.Right, eq.Right);
  EXPECT_EQ(p->GetButtonRect(99), (TRect{-1, -1, -1, -1}));
  // A custom pad keeps what the user placed.
  p->SetButtonPanelType(plCustom);
  p->Buttons()->GetItem(0)->Left = 3;
  p->SetBounds(10, 10, 300, 200);
  EXPECT_EQ(p->Buttons()->GetItem(0)->Left, 3);
}

TEST_F(CalculatorTest, ClickOnlyWhenReleasedOverThePressedKey) {
  auto* p = NewPad();
  std::vector<int> clicks;
  p->OnButtonClick = [&](TObject*, int i) { clicks.push_back(i); };
  int i7 = IndexOfName(p, "BTN_7"), i8 = IndexOfName(p, "BTN_8");
  TRect r7 = p->GetButtonRect(i7), r8 = p->GetButtonRect(i8);
  HWND h = p->Handle();
  robot.MouseDown(h, r7.Left + 5, r7.Top + 5);
  robot.MoveTo(h, r8.Left + 10, r8.Top + 5);
  robot.MouseUp(h, r8.Left + 10, r8.Top + 5);
  EXPECT_TRUE(clicks.empty());
  robot.MouseDown(h, r7.Left + 5, r7.Top + 5);
  robot.MouseUp(h, r7.Left + 6, r7.Top + 6);
  EXPECT_EQ(clicks, std::vector<int>{i7});
  // A disabled key neither lights up nor presses.
  p->Buttons()->GetItem(i8)->Enabled = false;
  robot.MoveTo(h, r8.Left + 10, r8.Top + 5);
  EXPECT_EQ(p->ButtonHot(), -1);
  robot.MouseDown(h, r8.Left + 10, r8.Top + 5);
  EXPECT_EQ(p->ButtonDown(), -1);
  robot.MouseUp(h, r8.Left + 10, r8.Top + 5);
  EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(CalculatorTest, Arithmetic) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"7 + 3 =", "10.00"},
      {"7 + 3 +", "10.00"},
      {"5 / 0 =", "Error"},
      {"2 0 0 + 1 0 %", "20"},
      {"2 0 0 + 1 0 % =", "220.00"},
      {"1 / 3 * 3 =", "1.00"},
      {"1 / 3 = * 3 =", "0.99"},
      {"5 +/- 3", "-53.00"},  // a digit after a sign change extends the magnitude
      {"7 + . 4", "0.40"},
      {"9 sqrt", "3.00"},
      {"4 +/- sqrt", "Error"},
      {"0 1/x", "Error"},
      {"5 MS C MR", "5.00"},
      {"5 MS C 2 M+ MR", "7.00"},
  };
  for (const Case& c : cases) {
    auto* d = NewCalc();
    Keys(d, c.keys);
    EXPECT_EQ(d->Text(), c.shown) << c.keys;
    delete d;
  }
}

TEST_F(CalculatorTest, PendingOperationAndErrorRecovery) {
  auto* d = NewCalc();
  Keys(d, "7 + 3 +");
  EXPECT_EQ(d->PendingOperation, 0);
  Keys(d, "5 / 0 =");
  EXPECT_EQ(d->Text(), "Error");
  Keys(d, "4");
  EXPECT_EQ(d->Text(), "4");
}

TEST_F(CalculatorTest, MaxLengthStopsDigitsSignAndPoint) {
  auto* d = NewCalc();
  d->SetMaxLength(4);
  d->SetTextDirect("1234");
  d->StartsNewNumber = false;
  Keys(d, "5 +/- .");
  EXPECT_EQ(d->Text(), "1234");
}

TEST_F(CalculatorTest, LoneMinusReadsAsZero) {
  auto* d = NewCalc();
  d->SetTextDirect("-");
  EXPECT_NO_THROW(Keys(d, "MS"));
  EXPECT_EQ(d->MemoryRegister, 0);
  d->SetTextDirect("-");
  EXPECT_NO_THROW(Keys(d, "M+ %"));
  d->SetTextDirect("-");
  EXPECT_NO_THROW(Keys(d, "+"));
  EXPECT_EQ(d->Text(), "0.00");
  EXPECT_EQ(d->GetValue(), 0);
}

TEST_F(CalculatorTest, KeysTypedInTheClosedEdit) {
  auto* d = new TDizCalculatorDropdown(form);
  d->SetParent(form);
  d->SetBounds(20, 20, 200, 21);
  d->SetTextDirect("7");
  char32_t k = '+';
  d->KeyPress(k);  // never dropped down: "+" is an operation
  EXPECT_EQ(k, 0u);
  EXPECT_EQ(d->PendingOperation, 0);
  k = '3';
  d->KeyPress(k);
  EXPECT_EQ(d->Text(), "3");
  k = '\r';
  d->KeyPress(k);
  EXPECT_EQ(d->Text(), "10.00");
  k = 'x';
  d->KeyPress(k);
  EXPECT_EQ(k, 0u);
  d->CalcResult();
  EXPECT_EQ(d->Text(), "10.00");
}

TEST_F(CalculatorTest, PictureOfThePadWithAHotKey) {
  form->SetBounds(40, 40, 300, 220);
  auto* p = NewPad();
  int i5 = IndexOfName(p, "BTN_5");
  TRect r = p->GetButtonRect(i5);
  robot.MoveTo(p->Handle(), r.Left + 5, r.Top + 5);
  EXPECT_EQ(p->ButtonHot(), i5);
  const char* keep = std::getenv("LORM_KEEP_PNG");
  auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / "calculator_hot.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), path.string()));
  if (!keep) std::filesystem::remove(path);
  // The hot key's face differs from a cold key's at the same spot (the one below it, out
  // of reach of the glow).
  TRect two = p->GetButtonRect(IndexOfName(p, "BTN_2"));
  EXPECT_NE(WindowPixel(p->Handle(), r.Left + r.Width() / 2, r.Bottom - 4),
            WindowPixel(p->Handle(), two.Left + two.Width() / 2, two.Bottom - 4));
}

// The pad keeps its 150 pixels in the pop-up from the first opening on.
TEST_F(CalculatorTest, PopupHoldsTheFullPadFromTheFirstOpening) {
  auto* d = new TDizCalculatorDropdown(form);
  d->SetParent(form);
  d->SetBounds(20, 20, 200, 21);
  for (int opening = 0; opening < 2; ++opening) {
    d->ShowDropDown();
    TForm* pop = d->DropDownForm();
    EXPECT_EQ(pop->Width(), 230) << opening;
    EXPECT_EQ(pop->Height(), 2 * d->DropDownBorderWidth + 150) << opening;
    EXPECT_EQ(d->KeyPad()->Height(), 150) << opening;
    TCustomButtonPanel* p = d->KeyPad();
    TRect seven = p->GetButtonRect(IndexOfName(p, "BTN_7"));
    TRect eq = p->GetButtonRect(IndexOfName(p, "BTN_="));
    EXPECT_EQ(seven.Height(), 26) << opening;
    if (opening == 0) {
      const char* keep = std::getenv("LORM_KEEP_PNG");
      auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / "calculator_popup.png";
      EXPECT_TRUE(SaveWindowPng(pop->Handle(), path.string()));
      if (!keep) std::filesystem::remove(path);
      // A key's face is no plain white, the pad's background between the rows is, and the
      // lowest row ends inside the pop-up.
      HWND h = p->Handle();
      EXPECT_NE(WindowPixel(h, seven.Left + seven.Width() / 2, seven.Top + seven.Height() / 2) & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_NE(WindowPixel(h, eq.Left + eq.Width() / 2, eq.Bottom - 3) & 0xFFFFFF, 0xFFFFFFu);
      EXPECT_LE(eq.Bottom, p->Height());
      EXPECT_GE(eq.Bottom, p->Height() - 12);
    }
    d->HideDropDown(false);
  }
}

// Whether the rectangle R of the window H holds a dark pixel (a caption's ink).
bool HasInk(HWND H, const TRect& R) {
  for (int y = R.Top; y < R.Bottom; ++y)
    for (int x = R.Left; x < R.Right; ++x) {
      const COLORREF c = WindowPixel(H, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 110) return true;
    }
  return false;
}

// Header and footer strips come on top of the pad: the pop-up grows by each visible strip
// and the pad keeps its 150 pixels, its lowest row and its captions whole, at every opening.
TEST_F(CalculatorTest, PopupGrowsByTheVisibleStrips) {
  struct Case {
    bool header, footer;
    int height;
  };
  const Case cases[] = {{true, true, 196}, {true, false, 174}, {false, true, 174}, {false, false, 152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.header) + std::to_string(c.footer));
    auto* d = new TDizCalculatorDropdown(form);
    d->SetParent(form);
    d->SetBounds(20, 20, 200, 21);
    d->DropDownHeader()->Visible = c.header;
    d->DropDownHeader()->Caption = "Калькулятор";
    d->DropDownFooter()->Visible = c.footer;
    d->DropDownFooter()->Caption = "Enter: результат";
    for (int opening = 0; opening < 2; ++opening) {
      d->SetFocus();
      robot.PressKey(VK_DOWN, rsAlt);
      TForm* pop = d->DropDownForm();
      ASSERT_TRUE(pop->Visible()) << opening;
      EXPECT_EQ(pop->Height(), c.height) << opening;
      TCustomButtonPanel* p = d->KeyPad();
      EXPECT_EQ(p->Height(), 150) << opening;
      EXPECT_EQ(p->Top(), c.header ? 1 + 22 : 1) << opening;  // below the border and the header
      TRect point = p->GetButtonRect(IndexOfName(p, "BTN_."));
      TRect eq = p->GetButtonRect(IndexOfName(p, "BTN_="));
      EXPECT_EQ(point.Height(), 26) << opening;
      EXPECT_LE(eq.Bottom, p->Height()) << opening;
      EXPECT_TRUE(HasInk(p->Handle(), point)) << "the \".\" key shows its caption";
      if (c.header && c.footer && opening == 0) {
        const char* keep = std::getenv("LORM_KEEP_PNG");
        auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) /
                    "calculator_popup_strips.png";
        EXPECT_TRUE(SaveWindowPng(pop->Handle(), path.string()));
        if (!keep) std::filesystem::remove(path);
      }
      robot.PressKey(VK_ESCAPE);
      EXPECT_FALSE(pop->Visible()) << opening;
    }
    delete d;
  }
}

// Typed keys calculate as the pad's keys do: the operations are no text to refuse.
TEST_F(CalculatorTest, TypedOperationsCalculate) {
  auto* d = new TDizCalculatorDropdown(form);
  d->SetParent(form);
  d->SetBounds(20, 20, 200, 21);
  d->SetFocus();
  robot.Type("c7+3");
  EXPECT_EQ(d->Text(), "3");
  EXPECT_EQ(d->PendingOperation, 0);
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(d->Text(), "10.00");
  robot.Type("*2=");
  EXPECT_EQ(d->Text(), "20.00");
  robot.Type("-5/3=");
  EXPECT_EQ(d->Text(), "5.00");
  robot.Type("c");
  EXPECT_EQ(d->Text(), "0");
  EXPECT_EQ(d->PendingOperation, -1);
  robot.Type("12x");  // a letter is no number and no operation
  EXPECT_EQ(d->Text(), "12");
  // While the pop-up is open it takes the keys and Enter closes it with the result.
  robot.Type("+");
  d->ShowDropDown();
  robot.Type("8");
  robot.PressKey(VK_RETURN);
  EXPECT_FALSE(d->DropDownForm()->Visible());
  EXPECT_EQ(d->Text(), "20.00");
}

// The edit selects by the mouse as every edit does: a double click the number under the
// pointer, a third click soon after it (landing inside that selection) all of the text. A
// click inside a selection at another time still puts the caret where it lands.
TEST_F(CalculatorTest, TripleClickSelectsTheWholeNumber) {
  auto* d = new TDizCalculatorDropdown(form);
  d->SetParent(form);
  d->SetBounds(20, 20, 200, 21);
  d->SetValue(1234.5L);
  ASSERT_EQ(d->Text(), "1234.5");
  HWND h = d->Handle();
  const DWORD second = DWORD(SendMessage(h, EM_POSFROMCHAR, 2, 0));
  const int x = LOWORD(second), y = HIWORD(second) + 3;
  for (bool popupSeen : {false, true}) {
    SCOPED_TRACE(popupSeen ? "after the pop-up was shown" : "never dropped down");
    if (popupSeen) {
      d->ShowDropDown();
      d->HideDropDown(false);
    }
    scope.Backend().Advance(1000);
    robot.DoubleClick(h, x, y);
    ASSERT_TRUE(d->Focused());
    EXPECT_EQ(d->SelText(), d->Text());
    robot.Click(h, x + 1, y);
    EXPECT_EQ(d->SelText(), d->Text());
    EXPECT_EQ(d->SelStart(), 0);
    scope.Backend().Advance(1000);
    robot.Click(h, x, y);
    EXPECT_EQ(d->SelLength(), 0);
    EXPECT_EQ(d->SelStart(), 2);
  }
}

// "." after an operation starts the new number at 0.
TEST_F(CalculatorTest, PointAfterAnOperationShowsZero) {
  auto* d = NewCalc();
  Keys(d, "7 + .");
  EXPECT_EQ(d->Text(), "0");
  Keys(d, "4");
  EXPECT_EQ(d->Text(), "0.40");
  EXPECT_DOUBLE_EQ(double(d->GetValue()), 0.4);
  Keys(d, "=");
  EXPECT_EQ(d->Text(), "7.40");
}

// The size a pad button needs: offsets on both sides, the largest picture and the largest
// caption, the caption gap only when both exist.
TEST_F(CalculatorTest, MaxButtonSizeOfCaptionsAndPictures) {
  TCustomButtonPanel* p = NewPad();
  p->SetButtonPanelType(plCustom);
  p->ReInitialize();
  ASSERT_EQ(p->Buttons()->Count(), 0) << "a custom pad starts empty";
  p->Buttons()->Add()->Caption = "A";
  p->Buttons()->Add()->Caption = "Длинная";
  p->SetButtonOffset(3, 5);
  p->SetCaptionGap(4);
  p->Canvas()->SetFont(p->ButtonAppearance()->Font());
  const TSize cap = GetTextSize(p->Canvas(), "Длинная");
  ASSERT_GT(cap.cx, GetTextSize(p->Canvas(), "A").cx);
  struct Case {
    TItemLayout layout;
    bool picture;
    int w, h;
  };
  const std::vector<Case> cases = {
      {ilCaptionRight, false, 2 * 3 + cap.cx, cap.cy + 2 * 5},
      {ilCaptionTop, false, cap.cx + 2 * 3, 2 * 5 + cap.cy},
      {ilCaptionLeft, true, 2 * 3 + 10 + 4 + cap.cx, std::max(cap.cy, 40) + 2 * 5},
      {ilCaptionBottom, true, std::max(cap.cx, 10) + 2 * 3, 2 * 5 + 40 + 4 + cap.cy},
  };
  TBitmap pic;
  pic.SetSize(10, 40);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.layout));
    p->SetButtonLayout(c.layout);
    if (c.picture) p->Buttons()->GetItem(0)->Image()->Assign(&pic);
    const TSize s = p->GetMaxButtonSize();
    EXPECT_EQ(s.cx, c.w);
    EXPECT_EQ(s.cy, c.h);
  }
  p->SetButtonPanelType(plCalculator);
  p->ReInitialize();
  EXPECT_EQ(p->Buttons()->Count(), 28) << "the calculator keys come back";
}

// The pad's edit (SetEdit) is a reference: freeing the edit clears it, freeing an edit the
// pad no longer names leaves the current one, and freeing the pad before its edit leaves
// the edit nothing to tell. Edits of the pad's own form and edits of no owner alike.
TEST_F(CalculatorTest, PadForgetsAFreedEdit) {
  enum Step { SetA, SetB, SetNone, FreeA, FreeB, FreePad };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int expect;  // 0: no edit, 1: A, 2: B (when the pad lives)
  };
  const Case cases[] = {
      {"edit freed", {SetA, FreeA}, 0},
      {"replaced, old one freed", {SetA, SetB, FreeA}, 2},
      {"replaced, new one freed", {SetA, SetB, FreeB}, 0},
      {"set twice, freed", {SetA, SetA, FreeA}, 0},
      {"cleared, then freed", {SetA, SetNone, FreeA}, 0},
      {"pad freed first", {SetA, FreePad, FreeA}, 0},
  };
  for (bool owned : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (owned ? ", edits of the form" : ", edits of no owner"));
      TCustomButtonPanel* pad = NewPad();
      TEdit* a = new TEdit(owned ? form : nullptr);
      TEdit* b = new TEdit(owned ? form : nullptr);
      for (Step s : c.steps) {
        switch (s) {
          case SetA: pad->SetEdit(a); break;
          case SetB: pad->SetEdit(b); break;
          case SetNone: pad->SetEdit(nullptr); break;
          case FreeA: delete a, a = nullptr; break;
          case FreeB: delete b, b = nullptr; break;
          case FreePad: delete pad, pad = nullptr; break;
        }
      }
      if (pad) {
        TWinControl* want = c.expect == 1 ? a : c.expect == 2 ? b : nullptr;
        EXPECT_EQ(pad->Edit(), want);
      }
      delete a;
      delete b;
      if (pad) {
        EXPECT_EQ(pad->Edit(), nullptr);
      }
      delete pad;
    }
  }
}

TEST_F(CalculatorTest, ThousandSeparatorSwitchesToMoney) {
  TDizCalculatorDropdown* d = NewCalc();
  d->SetFloat(12345.5);
  d->SetShowThousandSeparator(true);
  EXPECT_EQ(d->EditType(), etMoney);
  EXPECT_NE(d->Text().find(FormatSettings().ThousandSeparator), std::string::npos) << d->Text();
  EXPECT_NEAR(double(d->GetFloat()), 12345.5, 1e-9) << "the value is written again, not lost";
  d->SetShowThousandSeparator(false);
  EXPECT_EQ(d->EditType(), etFloat);
  EXPECT_EQ(d->Text().find(FormatSettings().ThousandSeparator), std::string::npos) << d->Text();
  EXPECT_NEAR(double(d->GetFloat()), 12345.5, 1e-9);
}

TEST_F(CalculatorTest, DropDownCanUndoCaptionAndGlyph) {
  TDizCalculatorDropdown* d = NewCalc();
  const int w = d->Width();
  d->SetCanUndo(false);
  EXPECT_FALSE(d->CanUndoValue());
  EXPECT_EQ(d->Width(), w) << "the width is nudged and put back";
  d->SetCanUndo(true);
  EXPECT_TRUE(d->CanUndoValue());
  d->SetButtonCaption("…");
  EXPECT_EQ(d->GetButtonCaption(), "…");
  TBitmap glyph;
  glyph.SetSize(9, 7);
  d->SetButtonGlyph(&glyph);
  EXPECT_EQ(d->DropDownButtonGlyph()->GetWidth(), 9);
  EXPECT_EQ(d->DropDownButtonGlyph()->GetHeight(), 7);
  d->SetButtonGlyph(nullptr);
  EXPECT_TRUE(d->DropDownButtonGlyph()->GetEmpty());
}

}  // namespace
