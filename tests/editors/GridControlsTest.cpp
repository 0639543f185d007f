// The grid's own controls: the flat combo box and the grid's spin edit.
#include <gtest/gtest.h>

#include <vector>

#include "editors/DEAComboBox.h"
#include "editors/EditorClasses.h"
#include "editors/ZevSpinEdit.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"

namespace {

class GridControlsTest : public ::testing::Test {
protected:
  GridControlsTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 400, 200);
    form->Show();
  }
  ~GridControlsTest() override { Application->Restart(); }
  THeadlessScope scope;
  TForm* form = nullptr;
};

TEST_F(GridControlsTest, ComboButtonWidthTakesOnly14To32) {
  auto* c = new TDEAComboBox(form);
  c->SetParent(form);
  EXPECT_EQ(c->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL) + 4);
  EXPECT_EQ(c->Version(), "1.2.0.1");
  c->SetButtonWidth(14);
  EXPECT_EQ(c->ButtonWidth(), 14);
  c->SetButtonWidth(13);
  EXPECT_EQ(c->ButtonWidth(), 14);
  c->SetButtonWidth(32);
  EXPECT_EQ(c->ButtonWidth(), 32);
  c->SetButtonWidth(33);
  EXPECT_EQ(c->ButtonWidth(), 32);
}

TEST_F(GridControlsTest, DisabledFlatComboShowsTheParentColourAndEnablingRestoresIt) {
  form->SetColor(clYellow);
  auto* c = new TDEAComboBox(form);
  c->SetParent(form);
  c->SetColor(clAqua);
  c->SetEnabled(false);
  EXPECT_EQ(c->Color(), clYellow);
  EXPECT_TRUE(c->ParentColor());
  c->SetEnabled(true);
  EXPECT_EQ(c->Color(), clAqua);
  EXPECT_FALSE(c->ParentColor());
}

TEST_F(GridControlsTest, SpinClampsToItsDefaultLimits) {
  auto* e = new TZevSpinEdit(form);
  e->SetParent(form);
  e->SetValue(150);
  EXPECT_EQ(e->Text(), "100");
  e->SetValue(-5);
  EXPECT_EQ(e->Text(), "0");
}

// The spin edit's limits and value come back from a stored form, text and binary, read into
// a new form: an upper limit of 0 (the spin is built with 100), negative ranges, a lower
// limit above the upper one (the spin then takes the lower limit for values under it and the
// upper one for values over it), equal limits (no limits) and the built ones.
TEST_F(GridControlsTest, LimitsAndValuesComeBackFromAStoredForm) {
  RegisterEditorClasses();
  struct Case {
    TDizSpinType Type;
    int MinValue, MaxValue, Value;
    double MinFloat, MaxFloat, FloatValue;
  };
  const Case cases[] = {
      {sptFloat, 0, 100, 0, 0.0, 0.0, 12.5},          // float limits 0 and 0: none
      {sptFloat, 0, 100, 0, -50.0, 0.0, -20.25},      // an upper limit of 0 under a negative lower one
      {sptFloat, 0, 100, 0, -200.5, -100.25, -150.75},
      {sptFloat, 0, 100, 0, 80.0, 20.0, 50.0},        // lower limit above the upper one
      {sptFloat, 0, 100, 0, 0.0, 100.0, 0.0},         // as built
      {sptFloat, 0, 0, 0, 0.0, 250.5, 0.125},
      {sptNormal, 0, 0, -7, 0.0, 100.0, 0.0},         // integer limits 0 and 0: none
      {sptNormal, -50, 0, -30, 0.0, 100.0, 0.0},
      {sptNormal, -50, -10, -30, 0.0, 100.0, 0.0},
      {sptNormal, 10, 5, 7, 0.0, 100.0, 0.0},         // lower limit above the upper one
      {sptNormal, 0, 100, 0, 0.0, 100.0, 0.0},        // as built
      {sptNormal, 20, 300, 250, -1.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.Type) << ", " << c.MinValue << ".." << c.MaxValue << " "
                                    << c.Value << ", " << c.MinFloat << ".." << c.MaxFloat << " " << c.FloatValue);
    TForm stored(nullptr);
    stored.SetName("F");
    auto* e = new TZevSpinEdit(&stored);
    e->SetName("Spin");
    e->SetParent(&stored);
    e->SetSpinType(c.Type);
    e->SetMinValue(c.MinValue);
    e->SetMaxValue(c.MaxValue);
    e->SetMinFloatValue(c.MinFloat);
    e->SetMaxFloatValue(c.MaxFloat);
    if (c.Type == sptFloat) e->SetFloatValue(c.FloatValue);
    else e->SetValue(c.Value);
    for (bool binary : {false, true}) {
      SCOPED_TRACE(binary ? "binary form" : "text form");
      TForm copy(nullptr);
      if (binary) {
        TStringStream s;
        WriteComponent(s, &stored);
        s.SetPosition(0);
        ReadComponent(s, &copy);
      } else {
        ReadComponentFromText(WriteComponentToText(&stored), &copy);
      }
      auto* back = dynamic_cast<TZevSpinEdit*>(copy.FindComponent("Spin"));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->MinValue(), c.MinValue);
      EXPECT_EQ(back->MaxValue(), c.MaxValue);
      EXPECT_EQ(back->MinFloatValue(), c.MinFloat);
      EXPECT_EQ(back->MaxFloatValue(), c.MaxFloat);
      EXPECT_EQ(back->SpinType(), c.Type);
      EXPECT_EQ(back->Text(), e->Text());
    }
  }
}

TEST_F(GridControlsTest, TimeSteppedDownOnTheHourWrapsIntoTheDay) {
  auto* e = new TZevSpinEdit(form);
  e->SetParent(form);
  e->SetSpinType(sptTime);
  e->SetTimeValue(EncodeTime(0, 30, 0, 0));
  e->SetSelStart(0);
  e->DownClick(nullptr);
  EXPECT_EQ(e->Text(), "23:30:00");
  EXPECT_NEAR(e->GetTimeValue(), EncodeTime(23, 30, 0, 0), 1e-9);
}

TEST_F(GridControlsTest, ThirdDecimalAtPrecisionTwoIsRefused) {
  auto* e = new TZevSpinEdit(form);
  e->SetParent(form);
  e->SetSpinType(sptFloat);
  e->SetPrecision(2);
  e->SetFloatValue(1.5);
  const std::string sep(1, FormatSettings().DecimalSeparator);
  EXPECT_EQ(e->Text(), "1" + sep + "50");
  e->SetSelStart(int(e->Text().size()));
  e->SetSelLength(0);
  char32_t k = '7';
  EXPECT_FALSE(e->IsValidChar(k));
  e->SetSelStart(0);
  k = '7';
  EXPECT_TRUE(e->IsValidChar(k));
}

// The keypad's decimal key (bit 22 of the key data) types the locale's separator when the
// switch is on; the main keyboard's '.' and a switched-off edit keep the '.'.
TEST_F(GridControlsTest, KeypadDecimalKeyTypesTheLocaleSeparatorWhenAsked) {
  TFormatSettings s = FormatSettings();
  s.DecimalSeparator = ',';
  s.ThousandSeparator = ' ';
  TFormatSettingsScope locale(s);
  struct Case {
    bool excel;
    LPARAM data;
    const char* text;
  };
  for (Case c : {Case{true, LPARAM(1) | (LPARAM(1) << 22), "1,"}, Case{true, 1, "1"}, Case{false, LPARAM(1) | (LPARAM(1) << 22), "1"}}) {
    auto* e = new TZevSpinEdit(form);
    e->SetParent(form);
    e->SetSpinType(sptFloat);
    e->SetPrecision(2);
    e->ExcelStyleDecimalSeparator = c.excel;
    e->SetText("1");
    e->SetSelStart(1);
    e->SetSelLength(0);
    SendMessage(e->Handle(), WM_CHAR, WPARAM('.'), c.data);
    EXPECT_EQ(e->Text(), c.text) << c.excel << " " << c.data;
    delete e;
  }
  EXPECT_TRUE(IsPublishedProp(TZevSpinEdit::StaticClass(), "ExcelStyleDecimalSeparator"));
}

// Only left to right does the flat combo draw its own drop button and edge; in another
// bidirectional mode the standard button shows, as on a combo that is not flat.
TEST_F(GridControlsTest, FlatComboDrawsItsOwnButtonOnlyLeftToRight) {
  auto* c = new TDEAComboBox(form);
  c->SetParent(form);
  c->SetBounds(10, 10, 150, 24);
  c->Items()->Add("Methane");
  auto buttonArea = [&] {
    c->Repaint();
    std::vector<COLORREF> px;
    const int w = c->ClientWidth(), h = c->ClientHeight();
    for (int y = 3; y < h - 3; ++y)
      for (int x = w - c->ButtonWidth() - 2; x < w - 3; ++x) px.push_back(WindowPixel(c->Handle(), x, y));
    return px;
  };
  c->SetFlat(false);
  const std::vector<COLORREF> standard = buttonArea();
  c->SetFlat(true);
  const std::vector<COLORREF> own = buttonArea();
  EXPECT_NE(own, standard);
  for (TBiDiMode mode : {bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly}) {
    c->SetBiDiMode(mode);
    EXPECT_EQ(buttonArea(), standard) << mode;
  }
  c->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(buttonArea(), own);
}

}  // namespace
