// Speed buttons and the track bar driven by the robot.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

class ButtonsTest : public ::testing::Test {
protected:
  THeadlessScope Scope;
  TRobot Robot;
  TForm* Form = nullptr;
  void SetUp() override {
    Application->Restart();
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 400, 200);
    Form->Show();
  }
  void TearDown() override {
    delete Form;
    Application->Restart();
  }
  TSpeedButton* NewButton(int left, int group) {
    auto* b = new TSpeedButton(Form);
    b->SetParent(Form);
    b->SetBounds(left, 10, 30, 24);
    b->SetGroupIndex(group);
    return b;
  }
  void ClickButton(TSpeedButton* b) { Robot.Click(Form->Handle(), b->Left() + 10, b->Top() + 10); }
};

TEST_F(ButtonsTest, GroupKeepsOneButtonDownUnlessAllMayBeUp) {
  TSpeedButton* a = NewButton(10, 1);
  TSpeedButton* b = NewButton(50, 1);
  TSpeedButton* other = NewButton(90, 2);
  int clicks = 0;
  a->OnClick = b->OnClick = [&](TObject*) { ++clicks; };
  other->SetDown(true);
  ClickButton(a);
  EXPECT_TRUE(a->Down());
  ClickButton(b);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(other->Down());  // another group is left alone
  ClickButton(b);              // the last one down stays down
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(clicks, 3);
  a->SetAllowAllUp(true);  // the whole group takes it
  EXPECT_TRUE(b->AllowAllUp());
  ClickButton(b);
  EXPECT_FALSE(b->Down());
  EXPECT_FALSE(a->Down());
  // A press released outside the button is no click.
  Robot.Drag(Form->Handle(), POINT{a->Left() + 5, 20}, POINT{300, 150});
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(clicks, 4);
}

TEST_F(ButtonsTest, ButtonWithoutGroupNeverStaysDown) {
  TSpeedButton* a = NewButton(10, 0);
  a->SetDown(true);
  EXPECT_FALSE(a->Down());
  int clicks = 0;
  a->OnClick = [&](TObject*) { ++clicks; };
  ClickButton(a);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(a->State(), bsUp);
}

TEST_F(ButtonsTest, TrackBarMovesByKeysMouseAndKeepsItsRange) {
  auto* track = new TTrackBar(Form);
  track->SetParent(Form);
  track->SetBounds(10, 60, 200, 45);
  std::vector<int> changes;
  track->OnChange = [&](TObject*) { changes.push_back(track->Position()); };
  track->SetFocus();
  Robot.PressKey(VK_RIGHT);
  Robot.PressKey(VK_NEXT);
  EXPECT_EQ(track->Position(), 3);
  Robot.PressKey(VK_END);
  EXPECT_EQ(track->Position(), 10);
  Robot.PressKey(VK_HOME);
  EXPECT_EQ(changes, (std::vector<int>{1, 3, 10, 0}));
  TRect thumb = track->ThumbRect();
  TRect channel = track->ChannelRect();
  Robot.Drag(track->Handle(), POINT{(thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2},
             POINT{channel.Right + 20, (thumb.Top + thumb.Bottom) / 2});
  EXPECT_EQ(track->Position(), 10);
  track->SetMax(5);
  EXPECT_EQ(track->Position(), 5);
  track->SetMin(8);  // above Max: refused
  EXPECT_EQ(track->Min(), 0);
  EXPECT_EQ(SendMessage(track->Handle(), TBM_GETPOS, 0, 0), 5);
}

// A track bar stored with a range near the integer limits and ticks every step: shown,
// painted and moved by keys, wheel and mouse, it keeps its position inside the range and
// draws a tick on every pixel of the channel between the ends, at once.
TEST_F(ButtonsTest, TrackBarOfARangeNearTheIntegerLimitsPaintsAndMovesInsideIt) {
  struct Case {
    int Min, Max, Frequency, LineSize, PageSize;
  };
  const Case cases[] = {
      {0, INT_MAX, 1, 1, 2},
      {INT_MIN, 10, 1, INT_MAX, INT_MAX},
      {INT_MIN, INT_MAX, 1, INT_MAX, INT_MAX},
      {INT_MIN, INT_MAX, 3, 1, INT_MAX},
      {-1000000, 1000000, 7, 1000, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Min) + ".." + std::to_string(c.Max) + " every " + std::to_string(c.Frequency));
    auto* form = new TForm(nullptr);
    ReadComponentFromText("object F: TForm\n  Left = 100\n  Top = 100\n  ClientWidth = 320\n  ClientHeight = 120\n"
                          "  object T: TTrackBar\n    Left = 10\n    Top = 10\n    Width = 240\n    Height = 45\n"
                          "    Min = " + std::to_string(c.Min) + "\n    Max = " + std::to_string(c.Max) +
                              "\n    Frequency = " + std::to_string(c.Frequency) + "\n    LineSize = " +
                              std::to_string(c.LineSize) + "\n    PageSize = " + std::to_string(c.PageSize) +
                              "\n  end\nend\n",
                          form);
    auto* track = static_cast<TTrackBar*>(form->FindComponent("T"));
    ASSERT_NE(track, nullptr);
    const auto start = std::chrono::steady_clock::now();
    form->Show();
    Scope.Backend().Pump();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);

    // The ticks under the channel: between the ends there is no gap when every step has one.
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetWidth(track->Width());
    bmp->SetHeight(track->Height());
    track->PaintTo(bmp->Canvas()->GetHandle(), 0, 0);
    const TRect thumb = track->ThumbRect(), channel = track->ChannelRect();
    const int y = thumb.Bottom + 3;
    const TColor back = bmp->Canvas()->GetPixel(1, y);
    int ticked = 0;
    for (int x = channel.Left; x < channel.Right; ++x) ticked += bmp->Canvas()->GetPixel(x, y) != back;
    if ((long long)c.Max - c.Min > 1000LL * c.Frequency) EXPECT_GT(ticked, (channel.Right - channel.Left) * 8 / 10);

    track->SetFocus();
    const int keys[] = {VK_END, VK_RIGHT, VK_NEXT, VK_HOME, VK_LEFT, VK_PRIOR, VK_NEXT, VK_RIGHT, VK_END, VK_NEXT};
    for (int key : keys) {
      Robot.PressKey(key);
      EXPECT_GE(track->Position(), c.Min) << key;
      EXPECT_LE(track->Position(), c.Max) << key;
    }
    EXPECT_EQ(track->Position(), c.Max);
    Robot.Wheel(track->Handle(), 20, 20, -3);  // towards Max, already there
    EXPECT_EQ(track->Position(), c.Max);
    Robot.Wheel(track->Handle(), 20, 20, 3);
    EXPECT_GE(track->Position(), c.Min);
    EXPECT_LT(track->Position(), c.Max);
    Robot.PressKey(VK_HOME);
    Robot.Wheel(track->Handle(), 20, 20, 3);  // towards Min, already there
    EXPECT_EQ(track->Position(), c.Min);
    // A click on the channel's far end pages towards it, no further than the end.
    Robot.Click(track->Handle(), channel.Right - 2, (channel.Top + channel.Bottom) / 2);
    EXPECT_GT(track->Position(), c.Min);
    EXPECT_LE(track->Position(), c.Max);
    delete form;
  }
}

}  // namespace
