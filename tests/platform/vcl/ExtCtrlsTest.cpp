// Panels, shapes, bevels, images, timers and the scroll box.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/Coordinates.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxes.h"
#include "tests/support/TempFolder.h"

namespace {

// Gives a test a visible form on the headless backend. Scope is a member, so it exists before
// SetUp makes the form and outlives the deletion in TearDown.
class ExtTest : public ::testing::Test {
protected:
  THeadlessScope Scope;
  TRobot Robot;
  TForm* Form = nullptr;
  void SetUp() override {
    Application->Restart();
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 420, 320);
    Form->SetColor(clBtnFace);
    Form->Show();
  }
  void TearDown() override {
    // Controls created with Form as their owner are freed by this delete, which is why the tests
    // make them with new and do not free them.
    delete Form;
    Application->Restart();
  }
};

TEST_F(ExtTest, TimerFiresOnTheClockOnlyWhileEnabled) {
  TTimer timer(nullptr);
  int fired = 0;
  // Advance moves the backend's clock, so nothing really waits: with 300 ms, a step of 1000 ms
  // passes 300, 600 and 900, giving three calls.
  timer.SetInterval(300);
  timer.SetOnTimer([&](TObject*) { ++fired; });
  EXPECT_TRUE(timer.Active());
  Scope.Backend().Advance(1000);
  EXPECT_EQ(fired, 3);
  timer.SetEnabled(false);
  EXPECT_FALSE(timer.Active());
  Scope.Backend().Advance(1000);
  EXPECT_EQ(fired, 3);
  // Enabled is on again here, so the zero interval alone must keep the count at 3. Enabled also
  // stays on for the next step, where setting an interval is enough to start the timer.
  timer.SetEnabled(true);
  timer.SetInterval(0);  // no interval: no timer
  Scope.Backend().Advance(1000);
  EXPECT_EQ(fired, 3);
  // A handler that disables its own timer fires once.
  timer.SetInterval(100);
  // Ten intervals of 100 ms fit into the next second. The count goes from 3 to only 4 because the
  // first call switches the timer off from inside its own handler.
  timer.SetOnTimer([&](TObject* s) {
    ++fired;
    static_cast<TTimer*>(s)->SetEnabled(false);
  });
  Scope.Backend().Advance(1000);
  EXPECT_EQ(fired, 4);
}

TEST_F(ExtTest, PanelDrawsItsBevelsAndKeepsChildrenInside) {
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  panel->SetBounds(10, 10, 200, 100);
  // The outer bevel is left at its default, which the checks below expect to be raised.
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  auto* child = new TPanel(Form);
  child->SetParent(panel);
  child->SetAlign(alClient);
  child->SetBevelOuter(bvNone);
  child->SetColor(clWhite);
  HWND h = panel->Handle();
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // With a width of 2 the outer bevel takes columns 0-1 and 198-199, the inner one 2-3 and
  // 196-197. Row 50 is halfway down, clear of the corners where the two colours meet.
  EXPECT_EQ(WindowPixel(h, 0, 50), light);    // raised outer bevel
  EXPECT_EQ(WindowPixel(h, 199, 50), shadow);
  EXPECT_EQ(WindowPixel(h, 2, 50), shadow);   // lowered inner bevel
  EXPECT_EQ(WindowPixel(h, 197, 50), light);
  // The client area is inside both bevels.
  EXPECT_EQ(child->BoundsRect(), (TRect{4, 4, 196, 96}));
  // The white comes from the child, which fills what the bevels leave: 200 - 2 * 4 = 192 by 100 -
  // 2 * 4 = 92 pixels.
  EXPECT_EQ(WindowPixel(h, 100, 50), RGB(255, 255, 255));
}

// A frame wider than its rectangle draws in it what ring after ring of it draws and shrinks
// the rectangle by its whole width, however wide: a million-pixel bevel on a small panel.
TEST_F(ExtTest, FrameWiderThanItsRectangleDrawsAsRingAfterRingAndShrinksByItsWidth) {
  // The rectangle is 20 by 12 inside a 24 by 18 bitmap. Width 15 already exceeds its height, 40
  // exceeds both sides, and the last is far beyond the bitmap.
  const TRect start{2, 3, 22, 15};
  for (int width : {15, 40, 1000000}) {
    SCOPED_TRACE(width);
    TBitmap once(24, 18), rings(24, 18);
    TRect r1 = start, r2 = start;
    Frame3D(once.Canvas(), r1, clRed, clBlue, width);
    // One ring at a time: the rectangle is shrunk by one each call.
    for (int i = 0; i < std::min(width, 100); ++i) Frame3D(rings.Canvas(), r2, clRed, clBlue, 1);
    // Beyond the rings drawn the rectangle only shrinks, within the coordinate range.
    const int more = width - std::min(width, 100);
    // For width 40 nothing remains and the rectangle is unchanged. For 1000000 the 100 rings leave
    // 999900 to take off each side, without drawing that many rings.
    r2 = TRect{ClampCoordinate(r2.Left + more), ClampCoordinate(r2.Top + more), ClampCoordinate(r2.Right - more),
               ClampCoordinate(r2.Bottom - more)};
    EXPECT_EQ(r1, r2);
    // Inside the rectangle; rings past its middle cross over to draw outside it.
    for (int y = start.Top; y < start.Bottom; ++y)
      for (int x = start.Left; x < start.Right; ++x) ASSERT_EQ(once.Canvas()->GetPixel(x, y), rings.Canvas()->GetPixel(x, y)) << x << "," << y;
  }
  // The panel's own widths stay in the coordinate range.
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  // INT_MAX would overflow as soon as widths were added together, so the setters cut it to
  // 1000000.
  panel->SetBevelWidth(INT_MAX);
  panel->SetBorderWidth(INT_MAX);
  EXPECT_EQ(panel->BevelWidth(), 1000000);
  EXPECT_EQ(panel->BorderWidth(), 1000000);
  // Nothing is compared after this: the step passes if painting with such widths comes to an end.
  Form->Repaint();
}

TEST_F(ExtTest, ShapesAndBevelsPaintTheirLines) {
  auto* line = new TShape(Form);
  line->SetParent(Form);
  line->SetBounds(20, 200, 40, 1);
  // With a clear brush the navy pixel can come only from the pen. The shape is one pixel high, so
  // row 201 must still show the form's face.
  line->Brush()->SetStyle(bsClear);
  line->Pen()->SetColor(clNavy);
  auto* bevel = new TBevel(Form);
  bevel->SetParent(Form);
  bevel->SetBounds(100, 200, 50, 2);
  bevel->SetShape(bsTopLine);
  HWND h = Form->Handle();
  EXPECT_EQ(WindowPixel(h, 30, 200), RGB(0, 0, 128));
  EXPECT_EQ(WindowPixel(h, 30, 201), GetSysColor(COLOR_BTNFACE));
  // The top line is a pair of rows, shadow above highlight, which is why the bevel is given a
  // height of 2.
  EXPECT_EQ(WindowPixel(h, 120, 200), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(WindowPixel(h, 120, 201), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST_F(ExtTest, ImagePlacesItsPicture) {
  TImage image(nullptr);
  image.SetBounds(0, 0, 100, 50);
  image.Picture()->Bitmap()->SetSize(40, 20);
  struct TCase {
    bool Stretch, Proportional, Center;
    TRect Expected;
  };
  // The 40 by 20 picture in a 100 by 50 control is centred at (100 - 40) / 2 = 30 and (50 - 20) /
  // 2 = 15. Both have the ratio 2:1, so stretching fills the control with or without Proportional.
  for (TCase c : {TCase{false, false, false, {0, 0, 40, 20}}, TCase{false, false, true, {30, 15, 70, 35}},
                  TCase{true, false, false, {0, 0, 100, 50}}, TCase{true, true, true, {0, 0, 100, 50}}}) {
    image.SetStretch(c.Stretch);
    image.SetProportional(c.Proportional);
    image.SetCenter(c.Center);
    EXPECT_EQ(image.DestRect(), c.Expected) << c.Stretch << c.Proportional << c.Center;
  }
  image.Picture()->Bitmap()->SetSize(200, 50);  // wider than the control: scaled down
  // Proportional is still on from the last case, and it shrinks the picture even without Stretch:
  // the factor is min(100 / 200, 50 / 50) = 0.5, giving 100 by 25.
  image.SetStretch(false);
  image.SetCenter(false);
  EXPECT_EQ(image.DestRect(), (TRect{0, 0, 100, 25}));
}

class TListsDemoForm : public TForm {
  LORM_PUBLISHED(TListsDemoForm, TForm)
public:
  explicit TListsDemoForm(TComponent* AOwner) : TForm(AOwner) {}
};
// No fields are published for the controls, so the test has to look them up by name.
void TListsDemoForm::Publish(TClassBuilder<TListsDemoForm>& P) { (void)P; }

// A form with every control of these units, read from a stored form and rendered.
TEST_F(ExtTest, StoredFormWithTheControlsReadsAndRenders) {
  // The text is registered under the class name and must be there before CreateForm, which builds
  // the controls from it.
  RegisterStoredForm("TListsDemoForm", R"(object ListsDemoForm: TListsDemoForm
  Left = 100
  Top = 100
  Caption = 'Списки и панели'
  ClientHeight = 300
  ClientWidth = 460
  Color = clBtnFace
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 460
    Height = 34
    Align = alTop
    BevelInner = bvLowered
    Caption = 'Коэффициенты'
    object SpeedButton1: TSpeedButton
      Left = 6
      Top = 5
      Width = 60
      Height = 24
      Caption = 'Один'
      GroupIndex = 1
      Down = True
    end
    object SpeedButton2: TSpeedButton
      Left = 68
      Top = 5
      Width = 60
      Height = 24
      Caption = 'Два'
      GroupIndex = 1
      Flat = True
    end
  end
  object ListBox1: TListBox
    Left = 8
    Top = 44
    Width = 140
    Height = 110
    Items.Strings = (
      'Метан'
      'Этан'
      'Пропан'
      'Бутан'
      'Азот'
      'Диоксид углерода'
      'Кислород'
      'Водород')
    TabOrder = 0
  end
  object ComboBox1: TComboBox
    Left = 160
    Top = 44
    Width = 150
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'ЛОРМ-100'
      'ЛОРМ-200')
    TabOrder = 1
  end
  object ComboBox2: TComboBox
    Left = 160
    Top = 74
    Width = 150
    Height = 21
    Text = 'ГОСТ 8.586'
    TabOrder = 2
  end
  object TrackBar1: TTrackBar
    Left = 160
    Top = 104
    Width = 150
    Height = 45
    Position = 3
    TabOrder = 3
  end
  object Bevel1: TBevel
    Left = 8
    Top = 164
    Width = 440
    Height = 2
    Shape = bsTopLine
  end
  object Shape1: TShape
    Left = 330
    Top = 44
    Width = 60
    Height = 40
    Brush.Color = 65535
    Shape = stRoundRect
  end
  object ScrollBox1: TScrollBox
    Left = 8
    Top = 176
    Width = 200
    Height = 110
    TabOrder = 4
    object Panel2: TPanel
      Left = 10
      Top = 10
      Width = 250
      Height = 150
      BevelOuter = bvLowered
      Caption = 'Прокрутка'
    end
  end
  object Timer1: TTimer
    Interval = 250
  end
end
)");
  TListsDemoForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  form->Show();
  auto* list = dynamic_cast<TListBox*>(form->FindComponent("ListBox1"));
  auto* combo = dynamic_cast<TComboBox*>(form->FindComponent("ComboBox1"));
  auto* b1 = dynamic_cast<TSpeedButton*>(form->FindComponent("SpeedButton1"));
  auto* track = dynamic_cast<TTrackBar*>(form->FindComponent("TrackBar1"));
  // A cast gives null both for a missing component and for one of another class, so this one check
  // covers both before the pointers are used.
  ASSERT_TRUE(list && combo && b1 && track);
  EXPECT_EQ(list->Items()->Count(), 8);
  EXPECT_TRUE(b1->Down());
  EXPECT_EQ(track->Position(), 3);
  // Selects the third row of the list and the second of the combo box, so that the picture saved
  // below shows selections.
  list->SetItemIndex(2);
  combo->SetItemIndex(1);
  // With the variable set, the picture is kept in that folder for looking at; otherwise it goes to
  // the temporary folder and is removed once saving has been checked.
  if (const char* dir = std::getenv("LORM_SNAPSHOT_DIR")) {
    EXPECT_TRUE(SaveWindowPng(form->Handle(), std::string(dir) + "/lists_form.png"));
  } else {
    auto png = TestTempFolder() / "lorm_lists_form.png";
    EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
    std::filesystem::remove(png);
  }
  // This form is separate from the fixture's, so the test deletes it itself, before TearDown
  // restarts the application.
  delete form;
}

}  // namespace
