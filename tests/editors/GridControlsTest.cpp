// The grid's own controls: the flat combo box and the grid's spin edit.
#include <gtest/gtest.h>

#include <vector>

#include "editors/DEAComboBox.h"
#include "editors/ZevSpinEdit.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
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
