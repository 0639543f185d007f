// The glow button on the headless back end: its appearance and colour arithmetic, the
// painter's halves, mouse and keyboard behaviour with the fade and repeat clocks, groups,
// size states, key tips, look presets and the data-aware button.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "menus/DovAvarOrodez.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/MessageService.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempFolder.h"

using namespace glowdraw;

namespace {

// GoogleTest builds a new one of these for each TEST_F, so every test starts with its own headless
// back end, a restarted Application and a shown 640 x 360 form. Tests add buttons with NewButton,
// act on them through robot and move time with Tick.
class GlowTest : public ::testing::Test {
protected:
  // Members are built before this body runs, so the headless back end in scope is already there
  // when Application restarts and the form makes its window.
  GlowTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 640, 360);
    form->Show();
  }
  // The body runs before the members are destroyed, so Application restarts while the headless
  // back end still exists.
  ~GlowTest() override { Application->Restart(); }

  // The form owns the button, so a test need not delete it. The default height is odd on purpose
  // for the painter tests: 41 / 2 gives 20 as the middle row. T can be any button class that takes
  // its owner in the constructor.
  template <class T = TDovAvarOrodez>
  T* NewButton(int left = 20, int top = 20, int width = 100, int height = 41) {
    auto* b = new T(form);
    b->SetParent(form);
    b->SetBounds(left, top, width, height);
    return b;
  }
  // Moves the back end's clock by hand, so fades and repeat clicks run without real waiting and
  // the tests can count exact milliseconds.
  void Tick(int ms) { scope.Backend().Advance(ms); }

  // Keep this first among the members: they are destroyed in reverse order, so the back end
  // outlives the robot that drives it.
  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
};

// ---- appearance ---------------------------------------------------------------------------

TEST(GlowAppearance, ConstructorColoursIncludeTheDerivedStateColours) {
  TGlowButtonAppearance a;
  // TColor holds blue, green, red from the high byte down. ColorDownTo follows from ColorHotTo
  // 0xF9D2B2 by taking 10 percent off red and green: 0xB2 = 178 becomes 160 (0xA0), 0xD2 = 210
  // becomes 189 (0xBD), blue stays 0xF9, giving 0xF9BDA0.
  struct Case {
    const char* name;
    TColor got, want;
  } cases[] = {
      {"BorderColor", a.BorderColor(), 0xC0C0C0},       {"BorderColorHot", a.BorderColorHot(), 0xFF0000},
      {"BorderColorDown", a.BorderColorDown(), 0x800000}, {"ColorHot", a.ColorHot(), 0xF5F0E1},
      {"ColorHotTo", a.ColorHotTo(), 0xF9D2B2},           {"ColorDown", a.ColorDown(), 0xF5D8CA},
      {"ColorChecked", a.ColorChecked(), 0xF5D8CA},       {"ColorDownTo", a.ColorDownTo(), 0xF9BDA0},
      {"ColorCheckedTo", a.ColorCheckedTo(), 0xF9BDA0},   {"ColorMirrorDown", a.ColorMirrorDown(), 0xF5B49C},
      {"ColorMirrorDownTo", a.ColorMirrorDownTo(), 0xFFDFDC},
      {"ColorMirrorCheckedTo", a.ColorMirrorCheckedTo(), 0xFFDFDC},
      {"ColorDisabled", a.ColorDisabled(), 0xF2F2F2},     {"ColorDisabledTo", a.ColorDisabledTo(), 0xF2F2F2},
      {"ColorMirrorDisabled", a.ColorMirrorDisabled(), 0xB6B6B6},
      {"ColorMirrorDisabledTo", a.ColorMirrorDisabledTo(), 0xF2F2F2},
  };
  // The name goes into the trace because the loop's single EXPECT line would otherwise not tell
  // which colour differs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
  EXPECT_EQ(a.GradientHot(), ggRadial);
  EXPECT_EQ(a.GradientMirrorChecked(), ggVertical);
  EXPECT_TRUE(a.SystemFont());
}

// The counter runs on through the whole test, so each expected number includes the changes counted
// before it.
TEST(GlowAppearance, NotifiesOnlyRealChangesAndKeepsDerivedColours) {
  TGlowButtonAppearance a;
  int changes = 0;
  a.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &a);
    ++changes;
  };
  a.SetColorHot(a.ColorHot());
  // No notification here means ggVertical is already the constructor's gradient.
  a.SetGradient(ggVertical);
  EXPECT_EQ(changes, 0);
  a.SetColorHot(0x123456);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(a.ColorDown(), 0xF5D8CA);  // computed once, at construction
  // Assigning an object to itself finds no differing property and so stays silent.
  a.Assign(&a);
  EXPECT_EQ(changes, 1);

  // b keeps the constructor's ColorHot, while a still holds 0x123456 from above, which makes
  // ColorHot one of the differences.
  TGlowButtonAppearance b;
  b.SetColor(0x010203);
  b.SetGradientDisabled(ggVertical);
  a.Assign(&b);  // ColorHot, Color and GradientDisabled differ
  // Assign notifies once for each property that differs, not once for the whole copy: 1 from
  // before plus 3 makes 4.
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(a.Color(), 0x010203);
  EXPECT_EQ(a.ColorHot(), 0xF5F0E1);
}

// ---- colour arithmetic ----------------------------------------------------------------------

TEST(GlowColours, ShadeAndBlendFollowTheirRules) {
  // The percentages are given as red, green, blue. Red is already 255 and cannot rise, while the
  // zero channels come out as 20 (0x14).
  EXPECT_EQ(ShadeColorRGB(0x0000FF, 20, 20, 20), 0x1414FF);
  // Darkening scales a channel, so zero stays zero and does not go negative.
  EXPECT_EQ(ShadeColorRGB(0x000000, -10, -10, 0), 0x000000);
  EXPECT_EQ(ShadeColorRGB(0xF5F0E1, -10, -10, 0), 0xF5D8CA);  // 225 * 0.9 = 202.5 rounds to even
  // 255 * 0.9 = 229.5, and the even neighbour is 230 (0xE6).
  EXPECT_EQ(ShadeColor(clWhite, -10), 0xE6E6E6);
  // Halves go to the even neighbour both ways (2.5 -> 2, 3.5 -> 4); a percent at the ends of
  // its type darkens to black or leaves the channel, and never wraps.
  EXPECT_EQ(ShadeColorRGB(0x070605, -50, -50, -50), 0x040302);
  // The extreme percentages guard the arithmetic against integer overflow: a careless sum or
  // product with INT_MIN or INT_MAX would wrap.
  EXPECT_EQ(ShadeColorRGB(0x102030, INT_MIN, INT_MIN, INT_MIN), 0x000000);
  EXPECT_EQ(ShadeColorRGB(0x102030, INT_MAX, INT_MAX, INT_MAX), 0x102030);
  // The percent is the share of the first colour and is held to 0..100, so 150 acts as 100 and -20
  // as 0. At 25 the blue channel is 0x20 * 0.25 + 0xA0 * 0.75 = 8 + 120 = 128 (0x80).
  struct Case {
    int percent;
    TColor want;
  } cases[] = {{100, 0x204060}, {150, 0x204060}, {0, 0xA0C0E0}, {-20, 0xA0C0E0}, {50, 0x6080A0}, {25, 0x80A0C0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    EXPECT_EQ(BlendColor(0x204060, 0xA0C0E0, c.percent), c.want);
  }
  // The low three bytes of clNone are all 0xFF, so it blends as white: half of 255 is 127.5, which
  // rounds to 128 (0x80).
  EXPECT_EQ(BlendColor(clNone, 0x000000, 50), 0x808080);  // clNone counts by its low bytes
}

TEST(GlowColours, SteppedGradientHasAtLeastOneBand) {
  TBitmap bmp(20, 20);
  // A step count of 0 is taken as one band, so even the last row, 19, has the start colour.
  // Without that lower limit the band height would be a division by zero.
  DrawGradient(bmp.Canvas(), 0x0000FF, 0xFF0000, false, TRect{0, 0, 20, 20}, 0);
  EXPECT_EQ(bmp.Canvas()->GetPixel(10, 19), 0x0000FF);
  // With two bands the second one is half way to the end colour, 255 / 2 rounded to 0x80. The end
  // colour itself is not reached in the last band.
  DrawGradient(bmp.Canvas(), 0x000000, 0xFF0000, false, TRect{0, 0, 20, 20}, 2);
  EXPECT_EQ(bmp.Canvas()->GetPixel(10, 2), 0x000000);
  EXPECT_EQ(bmp.Canvas()->GetPixel(10, 15), 0x800000);
}

// ---- painting -------------------------------------------------------------------------------

TEST_F(GlowTest, ButtonHalvesMeetAtRowTwentyOfAFortyOnePixelButton) {
  // Each half gets the same colour at both ends of its gradient, so a pixel tells exactly which
  // half painted it. Rows 0 to 20 belong to the upper half and 21 to 40 to the lower one.
  auto* b = NewButton();
  // Without an outline the lower half can be checked down to the button's last row, 40.
  b->SetBorderStyle(bsNone);
  TGlowButtonAppearance* a = b->Appearance();
  a->SetColor(clRed);
  a->SetColorTo(clRed);
  a->SetColorMirror(clBlue);
  a->SetColorMirrorTo(clBlue);
  HWND h = b->Handle();
  EXPECT_EQ(WindowPixel(h, 50, 20), ColorToRGB(clRed));
  EXPECT_EQ(WindowPixel(h, 50, 21), ColorToRGB(clBlue));
  EXPECT_EQ(WindowPixel(h, 50, 40), ColorToRGB(clBlue));

  // The lower half alone starts one row above the middle.
  TBitmap bmp(100, 41);
  // Lime marks the rows that the gradient leaves alone.
  bmp.Canvas()->Brush()->SetColor(clLime);
  bmp.Canvas()->FillRect(TRect{0, 0, 100, 41});
  {
    // The inner block destroys the graphics object before the pixels are read back through the
    // canvas.
    TGPGraphics g(bmp.Canvas()->GetHandle());
    // 41 / 2 - 1 = 19 is the first row filled, so 18 keeps the lime. In the whole button above,
    // row 20 was still red, so the upper half covers this overlap.
    FillGlowGradient(&g, TRect{0, 41 / 2 - 1, 100, 41}, clBlue, clBlue, ggVertical, false);
  }
  EXPECT_EQ(bmp.Canvas()->GetPixel(50, 18), clLime);
  EXPECT_EQ(bmp.Canvas()->GetPixel(50, 19), clBlue);
}

// The lime form makes the cut corners visible: a corner pixel is either the parent's lime or the
// button's own black border.
TEST_F(GlowTest, RoundedCornersShowTheParentAndSquareOnesDoNot) {
  form->SetColor(clLime);
  auto* b = NewButton();
  b->Appearance()->SetBorderColor(clBlack);
  HWND h = b->Handle();
  EXPECT_EQ(WindowPixel(h, 0, 0), ColorToRGB(clLime));
  EXPECT_EQ(WindowPixel(h, 99, 40), ColorToRGB(clLime));
  b->SetRounded(false);
  // A COLORREF of 0 is black, the border colour set above. The corner now has the same colour as
  // the middle of the left side.
  EXPECT_EQ(WindowPixel(h, 0, 0), 0u);
  EXPECT_EQ(WindowPixel(h, 0, 20), 0u);
}

TEST(GlowOutlines, SquareAndRoundedOutlinesAndTheirSeparators) {
  // Runs one paint function on a fresh white 40 x 30 bitmap and hands the bitmap over. The
  // graphics object is a local declared after the bitmap pointer, so it is gone before the caller
  // reads a pixel.
  auto draw = [](auto&& paint) {
    auto bmp = std::make_unique<TBitmap>(40, 30);
    bmp->Canvas()->Brush()->SetColor(clWhite);
    bmp->Canvas()->FillRect(TRect{0, 0, 40, 30});
    TGPGraphics g(bmp->Canvas()->GetHandle());
    paint(g);
    return bmp;
  };
  // The right and bottom coordinates are inclusive: 39 and 29 are the last column and row of the
  // bitmap, and both opposite corners are drawn.
  auto square = draw([](TGPGraphics& g) { DrawGlowOutline(&g, clBlack, 0, 0, 39, 29, 0); });
  EXPECT_EQ(square->Canvas()->GetPixel(0, 0), clBlack);
  EXPECT_EQ(square->Canvas()->GetPixel(39, 29), clBlack);
  auto round = draw([](TGPGraphics& g) {
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    DrawGlowOutline(&g, clBlack, 0, 0, 39, 29, 3);
  });
  EXPECT_EQ(round->Canvas()->GetPixel(0, 0), clWhite);  // the corner is cut by the arc
  EXPECT_NE(round->Canvas()->GetPixel(20, 0), clWhite);
  // An unlit right outline leaves 2 pixels free at both ends of its light separator.
  auto right = draw([](TGPGraphics& g) { DrawRightOutline(&g, clBlack, 0, 0, 39, 29, 0, false); });
  EXPECT_EQ(right->Canvas()->GetPixel(0, 1), clWhite);
  EXPECT_EQ(right->Canvas()->GetPixel(0, 15), 0xE6E6E6);
  // The lit separator runs closer to the end than the unlit one: row 1 is coloured here and was
  // white there. Its colour comes from the border colour passed in, 5 percent darker.
  auto lit = draw([](TGPGraphics& g) { DrawRightOutline(&g, clBlack, 0, 0, 39, 29, 0, true); });
  EXPECT_EQ(lit->Canvas()->GetPixel(0, 1), ShadeColor(clBlack, -5));
  // The Windows 7 look is a global switch. It is on only around this one drawing, so the tests
  // that follow paint with the usual look.
  SetWin7(true);
  auto win7 = draw([](TGPGraphics& g) { DrawLeftOutline(&g, clGray, 0, 0, 39, 29, 0); });
  SetWin7(false);
  EXPECT_EQ(win7->Canvas()->GetPixel(39, 1), clWhite);
  EXPECT_EQ(win7->Canvas()->GetPixel(39, 15), ShadeColor(clGray, -5));
}

// The picture is loaded from bitmap bytes with a fuchsia frame around a blue 4 x 4 centre. The
// bottom left pixel is fuchsia, so that colour must be left out when drawing.
TEST(GlowPictures, BitmapPicturesKeyTheirBottomLeftColour) {
  TBitmap source(8, 8);
  source.Canvas()->Brush()->SetColor(clFuchsia);
  source.Canvas()->FillRect(TRect{0, 0, 8, 8});
  source.Canvas()->Brush()->SetColor(clBlue);
  source.Canvas()->FillRect(TRect{2, 2, 6, 6});
  TMemoryStream bytes;
  source.SaveToStream(bytes);
  // Saving leaves the stream position at the end, so it has to go back to the start or the load
  // would find no bytes.
  bytes.SetPosition(0);
  TGDIPPicture picture;
  picture.LoadFromStream(bytes);
  ASSERT_FALSE(picture.GetEmpty());

  TBitmap target(20, 20);
  target.Canvas()->Brush()->SetColor(clLime);
  target.Canvas()->FillRect(TRect{0, 0, 20, 20});
  {
    TGPGraphics g(target.Canvas()->GetHandle());
    // Drawn at (4, 4), target pixel (5, 5) is source pixel (1, 1) in the frame, and target pixel
    // (8, 8) is source pixel (4, 4) in the blue centre.
    DrawPictureAt(&g, TPoint{4, 4}, &picture);
  }
  EXPECT_EQ(target.Canvas()->GetPixel(5, 5), clLime);  // magenta is transparent
  EXPECT_EQ(target.Canvas()->GetPixel(8, 8), clBlue);
  // A null graphics object is accepted and must not lead to an exception.
  EXPECT_NO_THROW(DrawPictureAt(nullptr, TPoint{0, 0}, &picture));
}

TEST(GlowArrow, DownArrowRowsAndHighlight) {
  TBitmap bmp(10, 10);
  bmp.Canvas()->Brush()->SetColor(clSilver);
  bmp.Canvas()->FillRect(TRect{0, 0, 10, 10});
  // The arrow starts at (2, 2) with a row of five pixels, and each row below starts one pixel
  // further right, down to the tip at (4, 4). The white highlight shows one row below the slanted
  // edge, as at (2, 3) and (4, 5).
  DrawDropDownArrow(bmp.Canvas(), TPoint{2, 2}, clBlack, true, clWhite);
  TCanvas* c = bmp.Canvas();
  for (int x = 2; x < 7; ++x) EXPECT_EQ(c->GetPixel(x, 2), clBlack);
  EXPECT_EQ(c->GetPixel(7, 2), clSilver);
  EXPECT_EQ(c->GetPixel(3, 3), clBlack);
  EXPECT_EQ(c->GetPixel(2, 3), clWhite);
  EXPECT_EQ(c->GetPixel(4, 4), clBlack);
  EXPECT_EQ(c->GetPixel(4, 5), clWhite);
}

TEST_F(GlowTest, TransparentButtonShowsItsParentUntilTheMouseComes) {
  form->SetColor(clLime);
  auto* b = NewButton();
  b->SetTransparent(true);
  b->Invalidate();
  HWND h = b->Handle();
  EXPECT_EQ(WindowPixel(h, 50, 10), ColorToRGB(clLime));
  EXPECT_EQ(WindowPixel(h, 50, 0), ColorToRGB(clLime));  // no outline either
  robot.MoveTo(h, 50, 20);
  // Long enough for the whole hot fade, which takes six ticks of 30 ms, that is 180 ms.
  Tick(200);
  EXPECT_NE(WindowPixel(h, 50, 10), ColorToRGB(clLime));

  // A descendant that draws no background shows the parent, not an unpainted buffer.
  auto* bare = NewButton(150, 20);
  bare->SetNoBackground(true);
  bare->Invalidate();
  EXPECT_EQ(WindowPixel(bare->Handle(), 50, 10), ColorToRGB(clLime));
}

TEST_F(GlowTest, FocusedButtonDrawsItsFocusFrame) {
  auto* b = NewButton();
  b->SetTabStop(true);
  b->SetRounded(false);
  HWND h = b->Handle();
  // Read before the focus moves, so that the last check proves the frame colour came with the
  // focus and was not there already.
  COLORREF before = WindowPixel(h, 50, 1);
  b->SetFocus();
  EXPECT_TRUE(b->IsFocused());
  EXPECT_EQ(WindowPixel(h, 50, 1), ColorToRGB(TColor(0xE4AD89)));
  EXPECT_NE(before, WindowPixel(h, 50, 1));
}

// Runs the painter and the size arithmetic through sizes down to 0 x 0, an image index past the
// end, negative spacing and margin, and missing notes. The checks are only that nothing fails on
// the way and that no size turns negative.
TEST_F(GlowTest, TinyAndOddlySetButtonsPaintWithoutHarm) {
  auto* images = new TImageList(form);
  TBitmap glyph(16, 16);
  images->AddMasked(&glyph, clFuchsia);
  // The eight cases together use each listed layout once, and put the drop-down part both at the
  // right and at the bottom of buttons too small to hold it.
  struct Case {
    int w, h;
    bool dropDown;
    TDropDownPosition pos;
    TButtonLayout layout;
  } cases[] = {{0, 0, false, dpRight, blGlyphLeft},   {1, 1, true, dpRight, blGlyphRight},
               {3, 2, true, dpBottom, blGlyphTop},    {14, 14, true, dpRight, blGlyphBottom},
               {20, 5, true, dpBottom, blGlyphBottomAdjusted}, {60, 30, false, dpRight, blGlyphRightAdjusted},
               {60, 30, true, dpRight, blGlyphTopAdjusted},     {60, 30, false, dpRight, blGlyphLeftAdjusted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto* b = NewButton(20, 20, c.w, c.h);
    // The doubled backslash puts a backslash and the letter n into the caption, which the button
    // itself treats as a line break in its large state.
    b->SetCaption("A\\nlong caption");
    b->Notes()->Add("notes");
    b->SetImages(images);
    b->SetImageIndex(5);  // beyond the list
    b->SetDropDownButton(c.dropDown);
    b->SetDropDownPosition(c.pos);
    b->SetLayout(c.layout);
    // A negative spacing larger than the glyph pulls the text over it and can make the computed
    // content size negative.
    b->SetSpacing(-40);
    b->SetFocusType(ftHotBorder);
    b->Repaint();
    // The second paint takes the paths the first one missed: a valid image, no notes and no
    // antialiasing.
    b->SetImageIndex(0);
    b->SetNotes(nullptr);
    b->SetAntiAlias(aaNone);
    b->Repaint();
    // Autosizing now works from a margin far below zero, so the result has to be limited before it
    // becomes the button's size.
    b->SetMarginHorz(-200);
    b->SetAutoSize(true);
    EXPECT_GE(b->Width(), 0);
    EXPECT_GE(b->Height(), 0);
    // Each case puts its button at the same place, so the previous one must be gone first.
    delete b;
  }
}

TEST_F(GlowTest, QuickReentryReversesTheFadeFromWhereItIs) {
  // GlowSpeed is the fade's tick length in milliseconds and is global. It is set before the mouse
  // enters, so the whole fade runs at 50 ms, with 20 points of progress a tick.
  GlowSpeed = 50;
  auto* b = NewButton();
  HWND h = b->Handle();
  robot.MoveTo(h, 50, 20);
  Tick(100);  // two ticks of 50 ms
  EXPECT_EQ(b->HotProgress(), 40);
  robot.MoveTo(form->Handle(), 400, 300);
  Tick(50);
  EXPECT_EQ(b->HotProgress(), 80);  // leaving restarts from full
  // Coming back at 80 adds to that value, so one tick gives 100. A fade that began again from zero
  // would show 20 here.
  robot.MoveTo(h, 50, 20);
  Tick(50);
  EXPECT_EQ(b->HotProgress(), 100);
  // Other tests count in ticks of 30 ms, and the fixture does not reset this global. Put no ASSERT
  // above this line: its early return would leave 50 behind.
  GlowSpeed = 30;
}

// ---- mouse ------------------------------------------------------------------------------------

TEST_F(GlowTest, SplitButtonOpensItsMenuOnlyOverTheDropDownPart) {
  auto* b = NewButton();
  b->SetDropDownButton(true);
  int dropped = 0, clicks = 0;
  b->OnDropDown = [&](TObject*) { ++dropped; };
  b->OnClick = [&](TObject*) { ++clicks; };
  HWND h = b->Handle();
  robot.MoveTo(h, 88, 20);
  EXPECT_FALSE(b->OverDropDownPart());
  robot.MoveTo(h, 89, 20);
  EXPECT_TRUE(b->OverDropDownPart());
  robot.Click(h, 87, 20);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(clicks, 0);
  Tick(1000);  // not a double click
  robot.Click(h, 86, 20);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(clicks, 1);

  // With a menu the press pops it up; after it closes nothing stays pressed.
  auto* menu = new TPopupMenu(form);
  b->SetDropDownMenu(menu);
  Tick(1000);
  // The callback must be queued before the press, because the menu runs its own loop and MouseDown
  // does not return until it closes. The callback runs while the menu is open and sends the Escape
  // that ends it.
  scope.Backend().WhenIdle([&] {
    EXPECT_TRUE(b->DroppedDown());
    robot.PressKey(VK_ESCAPE);
  });
  robot.MouseDown(h, 95, 20);
  robot.MouseUp(h, 95, 20);
  Tick(300);
  // OnDropDown fires with a menu as well, so the count goes from 1 to 2, while OnClick stays out
  // of it.
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->DroppedDown());
  EXPECT_FALSE(b->Pressed());
  EXPECT_EQ(b->ButtonState(), absUp);
}

TEST_F(GlowTest, SplitButtonDarkensTheHalfTheMouseIsNotOver) {
  // Flat hot colours: every pixel of a half is its colour or that colour 10 % darker.
  auto* b = NewButton();
  b->SetDropDownButton(true);
  TGlowButtonAppearance* a = b->Appearance();
  const TColor upper = 0x60C0F0;
  // Loops over pointers to the four setters so that both ends of the upper and the lower gradient
  // get one colour. Otherwise the sampled pixels would depend on their row.
  for (auto set : {&TGlowButtonAppearance::SetColorHot, &TGlowButtonAppearance::SetColorHotTo,
                   &TGlowButtonAppearance::SetColorMirrorHot, &TGlowButtonAppearance::SetColorMirrorHotTo})
    (a->*set)(upper);
  a->SetGradientHot(ggVertical);
  a->SetGradientMirrorHot(ggVertical);
  // For 0x60C0F0 this gives 0x56ADD8: 96 * 0.9 = 86.4 becomes 86, 192 * 0.9 = 172.8 becomes 173,
  // and 240 * 0.9 = 216.
  const TColor dark = ShadeColor(upper, -10);
  HWND h = b->Handle();
  // content is the colour expected at x = 40 and part the one at x = 94. With the pointer at 89 or
  // 99 the drop-down part is the darker one, with the pointer at 88 or 20 the content is.
  struct Case {
    int x;
    TColor content, part;
  } cases[] = {{89, upper, dark}, {88, dark, upper}, {99, upper, dark}, {20, dark, upper}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    robot.MoveTo(h, c.x, 20);
    // The fade has to be over first, since the colours expected below are those of full hot
    // progress.
    Tick(300);
    b->Repaint();
    ASSERT_TRUE(b->Hot());
    EXPECT_EQ(b->OverDropDownPart(), c.x >= 89);
    EXPECT_EQ(WindowPixel(h, 40, 10), ColorToRGB(c.content));
    EXPECT_EQ(WindowPixel(h, 94, 30), ColorToRGB(c.part));
  }
  // Only the folder of LORM_KEEP_PNG is used, its file name is dropped: with out/any.png the
  // pictures land in out under their own names. Without the variable nothing is written.
  if (const char* keep = std::getenv("LORM_KEEP_PNG")) {
    robot.MoveTo(h, 95, 20);
    Tick(300);
    b->Repaint();
    EXPECT_TRUE(SaveWindowPng(h, (std::filesystem::path(keep).parent_path() / "lorm_glow_split_part.png").string()));
    robot.MoveTo(h, 40, 20);
    Tick(300);
    b->Repaint();
    EXPECT_TRUE(SaveWindowPng(h, (std::filesystem::path(keep).parent_path() / "lorm_glow_split_content.png").string()));
  }
}

TEST_F(GlowTest, TheFocusFrameIsDottedTwoPixelsInside) {
  auto* b = NewButton();
  b->SetTabStop(true);
  // An empty caption keeps text out of the pixels that are sampled.
  b->SetCaption("");
  b->SetFocus();
  ASSERT_TRUE(b->Focused());
  b->Repaint();
  HWND h = b->Handle();
  // The frame's straight top and left sides: grey dots with the face between them.
  const COLORREF grey = ColorToRGB(TColor(0x808080));
  int dots = 0, gaps = 0;
  // Leaves out the rounded corners and looks at x = 8 to 87. Every pixel must differ from its
  // right neighbour in being grey or not, so the 80 pixels split into 40 dots and 40 gaps wherever
  // the pattern starts.
  for (int x = 8; x < 88; ++x) {
    const bool dot = WindowPixel(h, x, 2) == grey;
    EXPECT_NE(dot, WindowPixel(h, x + 1, 2) == grey) << x;
    (dot ? dots : gaps)++;
  }
  EXPECT_EQ(dots, 40);
  EXPECT_EQ(gaps, 40);
  // Checks only the alternation down the left side, without counting, so the pattern may start
  // with a dot or a gap.
  for (int y = 8; y < 30; ++y) EXPECT_NE(WindowPixel(h, 2, y) == grey, WindowPixel(h, 2, y + 1) == grey) << y;
  if (const char* keep = std::getenv("LORM_KEEP_PNG")) {
    EXPECT_TRUE(SaveWindowPng(h, (std::filesystem::path(keep).parent_path() / "lorm_glow_focus.png").string()));
  }
}

TEST_F(GlowTest, HotFadeTakesSixTicksAndLeavingFadesOutFromFull) {
  auto* b = NewButton();
  HWND h = b->Handle();
  robot.MoveTo(h, 50, 20);
  ASSERT_TRUE(b->Hot());
  ASSERT_TRUE(b->GlowTimerRunning());
  int expected[] = {20, 40, 60, 80, 100};
  // Each tick adds 20, so the fifth one reaches 100. The timer is still running then and stops
  // only on the tick that finds nothing left to add.
  for (int want : expected) {
    Tick(30);
    EXPECT_EQ(b->HotProgress(), want);
  }
  EXPECT_TRUE(b->GlowTimerRunning());
  Tick(30);  // the sixth tick ends the fade
  EXPECT_EQ(b->HotProgress(), 100);
  EXPECT_FALSE(b->GlowTimerRunning());

  robot.MoveTo(h, 50, 20);
  Tick(60);
  // Leaving does not change the progress by itself. The first tick after it takes 20 off the full
  // value.
  robot.MoveTo(form->Handle(), 400, 300);
  EXPECT_FALSE(b->Hot());
  EXPECT_EQ(b->HotProgress(), 100);
  Tick(30);
  EXPECT_EQ(b->HotProgress(), 80);
  // 150 ms is five ticks: four bring 80 down to 0 and the fifth stops the timer.
  Tick(150);
  EXPECT_EQ(b->HotProgress(), 0);
  EXPECT_FALSE(b->GlowTimerRunning());
}

TEST_F(GlowTest, GroupButtonsReleaseEachOther) {
  auto* first = NewButton(20, 20);
  auto* second = NewButton(130, 20);
  first->SetGroupIndex(1);
  second->SetGroupIndex(1);
  robot.Click(first->Handle(), 50, 20);
  EXPECT_TRUE(first->Down());
  // A group button that is held down reports absExclusive, not the absDown of a button being
  // pressed.
  EXPECT_EQ(first->ButtonState(), absExclusive);
  robot.Click(second->Handle(), 50, 20);
  EXPECT_TRUE(second->Down());
  EXPECT_FALSE(first->Down());
  robot.Click(second->Handle(), 50, 20);  // without AllowAllUp a down button stays down
  EXPECT_TRUE(second->Down());
  // Released outside: Down does not change.
  robot.MouseDown(first->Handle(), 50, 20);
  // The point is on the form, well outside both buttons, so the press ends without a click and the
  // group stays as it was.
  robot.MouseUp(form->Handle(), 400, 300);
  EXPECT_FALSE(first->Down());
  EXPECT_TRUE(second->Down());
  // With AllowAllUp the next click may release the last button that is down, leaving the group
  // with none.
  second->SetAllowAllUp(true);
  robot.Click(second->Handle(), 50, 20);
  EXPECT_FALSE(second->Down());
}

TEST_F(GlowTest, RepeatClickFiresAfter400msThenEvery100ms) {
  auto* b = NewButton();
  b->SetRepeatClick(true);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  HWND h = b->Handle();
  robot.MouseDown(h, 50, 20);
  Tick(399);
  EXPECT_EQ(clicks, 0);
  Tick(1);
  EXPECT_EQ(clicks, 1);
  // The repeats at 500, 600 and 700 ms join the one at 400 ms, which makes four.
  Tick(300);
  EXPECT_EQ(clicks, 4);
  robot.MouseUp(h, 50, 20);  // the release inside clicks once more
  EXPECT_EQ(clicks, 5);
  // A full second more shows that the release stopped the repeat clock.
  Tick(1000);
  EXPECT_EQ(clicks, 5);
}

TEST_F(GlowTest, RightAndMiddlePressesLeaveTheButtonUp) {
  auto* b = NewButton();
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  HWND h = b->Handle();
  // Both buttons are tried in all three places where a press could show: the pressed flag, the
  // drawn state and the down fade.
  for (TInputButton button : {TInputButton::Right, TInputButton::Middle}) {
    robot.MouseDown(h, 50, 20, button);
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(b->ButtonState(), absUp);
    robot.MouseUp(h, 50, 20, button);
    Tick(300);
    EXPECT_EQ(b->ButtonState(), absUp);
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(b->DownProgress(), 0);
  }
  // A right press during a left press does not keep the button down after the release.
  robot.MouseDown(h, 50, 20);
  robot.MouseDown(h, 50, 20, TInputButton::Right);
  robot.MouseUp(h, 50, 20, TInputButton::Right);
  robot.MouseUp(h, 50, 20);
  Tick(300);
  EXPECT_EQ(b->ButtonState(), absUp);
  EXPECT_FALSE(b->Pressed());
  // The count covers the whole test: the one click comes from the left button, and the right and
  // middle presses added none.
  EXPECT_EQ(clicks, 1);
}

TEST_F(GlowTest, CheckButtonTogglesAndAReleaseOutsideUndoesTheToggle) {
  auto* b = NewButton();
  b->SetStyle(bsCheck);
  HWND h = b->Handle();
  robot.Click(h, 50, 20);
  EXPECT_TRUE(b->Down());
  robot.Click(h, 50, 20);
  EXPECT_FALSE(b->Down());
  // Both starting states are needed: a release outside must bring back the earlier value, and not
  // simply set the button to up.
  for (bool start : {false, true}) {
    b->SetDown(start);
    robot.MouseDown(h, 50, 20);
    robot.MouseUp(form->Handle(), 400, 300);
    EXPECT_EQ(b->Down(), start);
  }
}

// ---- keyboard -----------------------------------------------------------------------------

TEST_F(GlowTest, SpaceAndEnterClickOnceAndSetTheModalResult) {
  auto* b = NewButton();
  b->SetTabStop(true);
  b->SetDefault(true);
  b->SetModalResult(mrOk);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->SetFocus();
  // The count and the form's result are reset for each key, so Enter cannot pass on what Space
  // left behind.
  for (int key : {VK_SPACE, VK_RETURN}) {
    SCOPED_TRACE(key);
    clicks = 0;
    form->SetModalResult(mrNone);
    robot.PressKey(key);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->ModalResult(), mrOk);
    EXPECT_EQ(b->ButtonState(), absUp);
  }
}

TEST_F(GlowTest, DefaultAndCancelButtonsAnswerEnterAndEscape) {
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(20, 200, 100, 22);
  auto* ok = NewButton(20, 20);
  auto* cancel = NewButton(130, 20);
  ok->SetDefault(true);  // takes effect when the window is made
  cancel->SetCancel(true);
  int oks = 0, cancels = 0;
  ok->OnClick = [&](TObject*) { ++oks; };
  cancel->OnClick = [&](TObject*) { ++cancels; };
  // With the focus in the edit field, neither button gets the keys directly. Enter and Escape
  // reach them only through their default and cancel roles.
  edit->SetFocus();
  EXPECT_TRUE(ok->DefaultActive());
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(oks, 1);
  robot.PressKey(VK_ESCAPE);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(oks, 1);
}

TEST_F(GlowTest, AltAccessKeyClicksOrOpensTheDropDown) {
  auto* b = NewButton();
  b->SetCaption("&Go");
  int clicks = 0, dropped = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  b->OnDropDown = [&](TObject*) { ++dropped; };
  // Nothing before this has asked for the button's window, and the access key needs one to arrive
  // at.
  b->HandleNeeded();
  robot.PressKey('G', rsAlt);
  EXPECT_EQ(clicks, 1);
  auto* menu = new TPopupMenu(form);
  b->SetDropDownMenu(menu);
  // Queued before the key press for the same reason as with the mouse: the menu holds the call
  // until something closes it.
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
  robot.PressKey('G', rsAlt);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dropped, 1);
}

// ---- size states ----------------------------------------------------------------------------

TEST_F(GlowTest, SizeStateLimitsMoveTheCurrentState) {
  auto* b = NewButton();
  b->SetMaxButtonSizeState(bsLabel);
  EXPECT_EQ(b->ButtonSizeState(), bsLabel);
  b->SetButtonSizeState(bsGlyph);
  b->SetMinButtonSizeState(bsLabel);
  EXPECT_EQ(b->ButtonSizeState(), bsLabel);
  auto* large = NewButton(130, 20);
  large->SetMinButtonSizeState(bsLabel);
  EXPECT_EQ(large->ButtonSizeState(), bsLarge);
}

TEST_F(GlowTest, SmallSizeStatesMeasureA16PixelGlyphAndNoCaption) {
  auto* images = new TImageList(form);
  // The list's images are 32 pixels, so a width of 16 + 10 shows that the small states measure a
  // 16 pixel glyph whatever the list holds. The large state uses the full 32.
  images->SetWidth(32);
  images->SetHeight(32);
  TBitmap glyph(32, 32);
  images->AddMasked(&glyph, clFuchsia);
  auto* b = NewButton();
  b->SetCaption("Пересчитать");
  b->SetImages(images);
  b->SetImageIndex(0);
  b->SetAutoSize(true);
  // 16 + 2 (spacing) content, then 3 * 2 + 2 * 1 + 2 and 2 * 2 + 2 * 1 around it.
  EXPECT_EQ(b->GetButtonSize(bsGlyph).X, 16 + 10);
  EXPECT_EQ(b->GetButtonSize(bsGlyph).Y, 16 + 6);
  TPoint label = b->GetButtonSize(bsLabel);
  EXPECT_GT(label.X, 16 + 10 + 20);
  TPoint large = b->GetButtonSize(bsLarge);
  EXPECT_GE(large.Y, 32 + 6);
}

TEST_F(GlowTest, BackslashNBreaksTheCaptionOnlyInTheLargeState) {
  auto* b = NewButton();
  b->SetAutoSize(true);
  // The string holds a backslash and an n, not a newline. The large state makes two lines of it,
  // hence taller and narrower, while the label state keeps a single line.
  b->SetCaption("Гость\\nвход");
  TPoint large = b->GetButtonSize(bsLarge);
  TPoint label = b->GetButtonSize(bsLabel);
  EXPECT_GT(large.Y, label.Y);
  EXPECT_LT(large.X, label.X);
}

TEST_F(GlowTest, NotesPutTheGlyphBesideTheText) {
  auto* images = new TImageList(form);
  TBitmap glyph(16, 16);
  images->AddMasked(&glyph, clFuchsia);
  auto* b = NewButton();
  b->SetImages(images);
  b->SetImageIndex(0);
  b->SetCaption("Gas");
  b->SetLayout(blGlyphTop);
  TPoint top = b->GetButtonSize(bsLarge);
  b->Notes()->Add("x");
  // Stacked, the glyph would add its 16 pixels to the height. Beside the text it adds them to the
  // width, and the height grows only by what the note line needs, less than 16.
  TPoint withNotes = b->GetButtonSize(bsLarge);
  EXPECT_GE(withNotes.X, top.X + 16);  // the glyph moved beside the caption
  EXPECT_LT(withNotes.Y, top.Y + 16);
}

TEST_F(GlowTest, StoredFormSetsAppearanceAndButtonProperties) {
  // The colour is stored as a decimal number: 15653832 is 0xEEDBC8, the value checked below.
  const std::string text =
      "object Form1: TForm\n"
      "  object Glow1: TDovAvarOrodez\n"
      "    Caption = 'Пересчитать'\n"
      "    Rounded = False\n"
      "    ShortCutHint = 'P'\n"
      "    ShortCutHintPos = shpBelowBottom\n"
      "    Appearance.Color = 15653832\n"
      "    Appearance.GradientHot = ggVertical\n"
      "    Layout = blGlyphTopAdjusted\n"
      "    DropDownButton = True\n"
      "    DropDownPosition = dpBottom\n"
      "  end\n"
      "end\n";
  // The form has no owner and lives on the stack, so it takes the components it read with it at
  // the end of the test.
  TForm loaded(nullptr);
  ReadComponentFromText(text, &loaded);
  auto* b = dynamic_cast<TDovAvarOrodez*>(loaded.FindComponent("Glow1"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Caption(), "Пересчитать");
  EXPECT_FALSE(b->Rounded());
  EXPECT_EQ(b->ShortCutHintPos(), shpBelowBottom);
  EXPECT_EQ(b->Appearance()->Color(), 0xEEDBC8);
  EXPECT_EQ(b->Appearance()->GradientHot(), ggVertical);
  EXPECT_EQ(b->Layout(), blGlyphTopAdjusted);
  EXPECT_EQ(b->DropDownPosition(), dpBottom);
  // Writing back shows which properties are stored: some always, others only when they differ from
  // their default, and Version not at all though it can be read in code.
  std::string written = WriteComponentToText(&loaded);
  EXPECT_NE(written.find("Appearance.ColorHot = "), std::string::npos);  // always stored
  EXPECT_EQ(written.find("Appearance.ColorTo"), std::string::npos);      // at its default
  EXPECT_EQ(written.find("Version"), std::string::npos);
  EXPECT_EQ(b->Version(), "1.9.1.1");
}

// The customizer's command and origin are set in code and kept by the customizer's own
// file: a stored form neither writes them nor accepts them.
TEST_F(GlowTest, CustomizerCommandAndOriginAreKeptInCodeNotInTheForm) {
  // -1 stands for no command, so 0 remains free as a real command number.
  TDovAvarOrodez fresh(nullptr);
  EXPECT_EQ(fresh.CommandID(), -1);
  EXPECT_FALSE(fresh.MadeByCustomizer());
  TForm owner(nullptr);
  owner.SetName("Form1");
  auto* made = new TDovAvarOrodez(&owner);
  made->SetName("Glow1");
  made->SetParent(&owner);
  made->SetCommandID(4);
  made->SetMadeByCustomizer(true);
  EXPECT_EQ(made->CommandID(), 4);
  EXPECT_TRUE(made->MadeByCustomizer());
  const std::string written = WriteComponentToText(&owner);
  // Makes sure the button was written at all, since otherwise the two searches for missing names
  // would pass on an empty text.
  EXPECT_NE(written.find("Glow1"), std::string::npos);
  EXPECT_EQ(written.find("CommandID"), std::string::npos) << written;
  EXPECT_EQ(written.find("MadeByCustomizer"), std::string::npos) << written;
  for (const char* name : {"CommandID = 4", "MadeByCustomizer = True"}) {
    SCOPED_TRACE(name);
    TForm loaded(nullptr);
    try {
      ReadComponentFromText(std::string("object Form1: TForm\n  object Glow1: TDovAvarOrodez\n    ") + name +
                                "\n  end\nend\n",
                            &loaded);
      // Reached only when the reader accepted the property, which is the failure this loop looks
      // for.
      ADD_FAILURE() << "read";
    } catch (const Exception& e) {
      const std::string prop = std::string(name).substr(0, std::string(name).find(' '));
      EXPECT_EQ(e.Message(), "Error reading Glow1." + prop + ": Property " + prop + " does not exist (line 3)");
    }
  }
}

TEST_F(GlowTest, LinkedActionKeepsDownAndGroupInStep) {
  auto* list = new TActionList(form);
  auto* action = new TAction(form);
  action->SetActionList(list);
  action->SetGroupIndex(3);
  auto* b = NewButton();
  b->SetAction(action);
  EXPECT_EQ(b->GroupIndex(), 3);
  action->SetChecked(true);
  EXPECT_TRUE(b->Down());
  action->SetChecked(false);
  EXPECT_TRUE(b->Down());  // a down group button needs AllowAllUp to go up
  b->SetAllowAllUp(true);
  // The action is already unchecked while the button stayed down, so it goes to checked and back
  // to give the button a real change to follow.
  action->SetChecked(true);
  action->SetChecked(false);
  EXPECT_FALSE(b->Down());
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  robot.Click(b->Handle(), 50, 20);
  // The button has no OnClick of its own here, so a click runs the linked action, and exactly
  // once.
  EXPECT_EQ(executed, 1);
}

// ---- key tips ----------------------------------------------------------------------------------

TEST_F(GlowTest, KeyTipsArePlacedByPosition) {
  auto* b = NewButton(40, 60, 100, 41);
  b->SetShortCutHint("K");
  // Hiding before any tip was shown must do nothing, and in particular must not create the tip
  // window.
  b->HideShortCutHint();
  EXPECT_EQ(b->ShortCutHintWindow(), nullptr);

  b->SetShortCutHintPos(shpAuto);
  b->ShowShortCutHint();
  TShortCutHintWindow* tip = b->ShortCutHintWindow();
  ASSERT_NE(tip, nullptr);
  // The tip is placed in screen coordinates, so every expected position is measured from the
  // button's corner on the screen.
  TPoint o = b->ClientToScreen(TPoint{0, 0});
  int hw = tip->Width(), hh = tip->Height();
  // In this state shpAuto centres the tip on the button's top edge, half of it above. Both
  // divisions are integer ones and must round as in the placing code.
  EXPECT_EQ(tip->Left(), o.X + (100 - hw) / 2);
  EXPECT_EQ(tip->Top(), o.Y - hh / 2);
  EXPECT_TRUE(tip->Visible());

  // The event has the last word: the property still says shpAuto, but the tip goes to the position
  // the handler writes.
  b->OnGetShortCutHintPos = [](TObject*, TButtonSizeState, TShortCutHintPos& pos) { pos = shpBelowBottomRight; };
  b->ShowShortCutHint();
  // The tip's right edge ends one pixel beyond the button's, and its top lies directly below the
  // 41 pixel height.
  EXPECT_EQ(tip->Left(), o.X + 100 - hw + 1);
  EXPECT_EQ(tip->Top(), o.Y + 41);

  EXPECT_EQ(tip->ColorTo(), b->Appearance()->Color());
  // The tip is still showing, and its second colour must follow the button's appearance without
  // another ShowShortCutHint.
  b->Appearance()->SetColor(0x00FF00);
  EXPECT_EQ(tip->Color(), clWhite);
  EXPECT_EQ(tip->ColorTo(), 0x00FF00);
  b->HideShortCutHint();
  EXPECT_FALSE(tip->Visible());
  EXPECT_FALSE(IsWindowVisible(tip->Handle()));
}

// A tip is sized to its text (never narrower than "O" and 8 pixels) and placed by that
// width, on the screen as in the control, as its text changes between showings.
TEST_F(GlowTest, KeyTipsAreSizedToTheirTextBeforeTheyArePlaced) {
  auto* b = NewButton(40, 60, 100, 41);
  b->SetShortCutHintPos(shpTopRight);
  const TPoint o = b->ClientToScreen(TPoint{0, 0});
  // The order matters: a short text follows a long one and a long one comes last, so a tip placed
  // with the width of the text before it would miss its position.
  const std::string texts[] = {"WWWWW", "I", "", "FO", "WWWWW"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    b->SetShortCutHint(text);
    b->ShowShortCutHint();
    TShortCutHintWindow* tip = b->ShortCutHintWindow();
    ASSERT_NE(tip, nullptr);
    TCanvas* c = tip->Canvas();
    // The expected size must be measured with the tip's own font, so the canvas gets it first.
    c->Font()->Assign(tip->Font());
    const TSize size = c->TextExtent(text.empty() ? std::string("O") : text);
    // The text gets 8 pixels of width and 4 of height around it. "I" and the empty text fall back
    // to the width of "O", and the empty one is measured as "O" for its height too.
    const int hw = std::max(size.cx + 8, c->TextWidth("O") + 8), hh = size.cy + 4;
    EXPECT_EQ(tip->Width(), hw);
    EXPECT_EQ(tip->Height(), hh);
    EXPECT_EQ(tip->Left(), o.X + 100 - hw + 1);
    EXPECT_EQ(tip->Top(), o.Y - hh / 2);
    RECT r{};
    // Asks the window itself and not the control, because the two can differ when a size or
    // position was stored but not passed on.
    GetWindowRect(tip->Handle(), &r);
    EXPECT_EQ(r.left, tip->Left());
    EXPECT_EQ(r.top, tip->Top());
    EXPECT_EQ(r.right - r.left, hw);
    EXPECT_EQ(r.bottom - r.top, hh);
    EXPECT_TRUE(IsWindowVisible(tip->Handle()));
  }
  // Hiding twice is harmless; the tip comes back where it was.
  TShortCutHintWindow* tip = b->ShortCutHintWindow();
  const TRect shown = tip->BoundsRect();
  b->HideShortCutHint();
  b->HideShortCutHint();
  EXPECT_FALSE(tip->Visible());
  EXPECT_FALSE(IsWindowVisible(tip->Handle()));
  b->ShowShortCutHint();
  EXPECT_TRUE(IsWindowVisible(tip->Handle()));
  EXPECT_EQ(tip->BoundsRect(), shown);
}

TEST_F(GlowTest, TheKeyTipBelongsToItsButtonAndHidesFromTheScreen) {
  auto* b = NewButton(40, 60, 100, 41);
  b->SetShortCutHint("K");
  b->ShowShortCutHint();
  TShortCutHintWindow* tip = b->ShortCutHintWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->Owner(), b);
  EXPECT_EQ(tip->Parent(), b);
  // A pop-up created over a child window is owned by that window's top-level window.
  EXPECT_EQ(GetWindow(tip->Handle(), GW_OWNER), form->Handle());
  EXPECT_TRUE(IsWindowVisible(tip->Handle()));
  // Still a pop-up placed in screen coordinates.
  RECT r{};
  GetWindowRect(tip->Handle(), &r);
  const TPoint o = b->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(r.left, o.X + (100 - tip->Width()) / 2);
  EXPECT_EQ(r.top, o.Y - tip->Height() / 2);
  b->HideShortCutHint();
  EXPECT_FALSE(IsWindowVisible(tip->Handle()));
  b->ShowShortCutHint();
  EXPECT_TRUE(IsWindowVisible(tip->Handle()));
  delete b;  // the tip goes with its button
}

// ---- looks ---------------------------------------------------------------------------------------

TEST_F(GlowTest, LookPresetsWriteTheirColours) {
  auto* b = NewButton();
  TGlowButtonAppearance* a = b->Appearance();
  b->SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(a->Color(), 0xEEDBC8);
  EXPECT_EQ(a->ColorTo(), 0xF6DDC9);
  EXPECT_EQ(a->ColorMirror(), 0xEDD4C0);
  EXPECT_EQ(a->ColorMirrorTo(), 0xF7E1D0);
  EXPECT_EQ(a->BorderColor(), 0xE0B99B);
  EXPECT_EQ(a->BorderColorChecked(), 0x45667B);
  EXPECT_EQ(a->ColorHot(), 0xEBFDFF);
  EXPECT_EQ(a->ColorMirrorDown(), 0x0E72F1);
  EXPECT_EQ(a->GradientHot(), ggVertical);
  EXPECT_EQ(a->ColorDisabled(), 0xF2F2F2);  // disabled colours are never touched

  b->SetComponentStyle(tsOffice2003Blue);
  EXPECT_EQ(a->BorderColorChecked(), 0x45667B);

  // A copy of the colours after the Office 2003 preset, to show later that the terminal look
  // leaves the border colour alone.
  TGlowButtonAppearance before;
  before.Assign(a);
  int changes = 0;
  // The button listens to its appearance through this handler, so the counting one passes each
  // change on and does not cut the button off.
  auto previous = a->OnChange;
  a->OnChange = [&](TObject* s) {
    ++changes;
    previous(s);
  };
  b->SetComponentStyle(tsCustom);
  // tsCustom means the colours are the user's own, so choosing it writes nothing.
  EXPECT_EQ(changes, 0);

  // A gradient unlike the usual vertical one, so that a preset writing this property would be
  // noticed.
  a->SetGradient(ggDiagonalForward);
  b->SetComponentStyle(tsTerminal);
  EXPECT_EQ(a->Color(), clBtnFace);
  EXPECT_EQ(a->ColorDown(), clHighlight);
  EXPECT_EQ(a->BorderColor(), before.BorderColor());
  EXPECT_EQ(a->Gradient(), ggDiagonalForward);
}

// ---- data-aware button ---------------------------------------------------------------------------

class DBGlowTest : public GlowTest {
protected:
  // The base constructor has already made the form that owns both objects. The three records are
  // added before the data set opens, so a test starts on the first record, with two more to move
  // to.
  DBGlowTest() {
    data = new TDataSet(form);
    for (const char* name : {"Air", "Methane", "Propane"}) data->AppendRecord({{"Name", name}});
    source = new TDataSource(form);
    source->SetDataSet(data);
    data->Open();
  }
  // Every button shares the one data source, so several of them in a test follow the same record
  // and the same editing state.
  TDBDovAvarOrodez* NewDB(TDBGlowButtonType type) {
    auto* b = NewButton<TDBDovAvarOrodez>();
    b->SetDBButtonType(type);
    b->SetDataSource(source);
    return b;
  }
  TDataSet* data = nullptr;
  TDataSource* source = nullptr;
};

TEST_F(DBGlowTest, NavigatorButtonsFollowTheDataSetState) {
  auto* prior = NewDB(dbPrior);
  auto* next = NewDB(dbNext);
  auto* post = NewDB(dbPost);
  // On the first of three records there is nothing before and something after, and with no edit
  // under way there is nothing to post.
  EXPECT_FALSE(prior->Enabled());
  EXPECT_TRUE(next->Enabled());
  EXPECT_FALSE(post->Enabled());
  data->Next();
  EXPECT_TRUE(prior->Enabled());
  // Editing turns the roles round: Post becomes available, and moving away is blocked until the
  // change is posted.
  data->Edit();
  EXPECT_TRUE(post->Enabled());
  EXPECT_FALSE(prior->Enabled());
  data->Post();
  data->Close();
  EXPECT_FALSE(next->Enabled());
}

TEST_F(DBGlowTest, ClickPerformsTheActionAndEventsCanVetoOrSwallow) {
  auto* next = NewDB(dbNext);
  robot.Click(next->Handle(), 50, 20);
  EXPECT_EQ(data->RecNo(), 2);
  // The handler clears doIt, so the click arrives but the move does not happen, and the record
  // number stays 2.
  next->OnBeforeAction = [](TObject*, bool& doIt) { doIt = false; };
  robot.Click(next->Handle(), 50, 20);
  EXPECT_EQ(data->RecNo(), 2);

  // A custom button acts on nothing; OnAfterAction only when OnBeforeAction asks.
  auto* custom = NewDB(dbCustom);
  int after = 0;
  custom->OnAfterAction = [&](TObject*, bool& show) {
    // No exception is pending after a plain action, so the handler receives false.
    EXPECT_FALSE(show);
    ++after;
  };
  custom->Click();
  EXPECT_EQ(after, 0);
  custom->OnBeforeAction = [](TObject*, bool& doIt) { doIt = true; };
  custom->Click();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(data->RecNo(), 2);

  // A failing action propagates unless OnAfterAction clears ShowException.
  auto* post = NewDB(dbPost);
  // Outside an edit the Post button would be disabled. Turning AutoDisable off keeps it clickable,
  // so that the click reaches the data set and raises the error.
  post->SetAutoDisable(false);
  EXPECT_THROW(post->Click(), EDatabaseError);
  post->OnAfterAction = [](TObject*, bool& show) { show = false; };
  EXPECT_NO_THROW(post->Click());
}

TEST_F(DBGlowTest, DeleteAsksOnlyWithConfirmAction) {
  // Stands in for the user and answers each message box with Cancel until told otherwise. It must
  // live as long as the clicks that may ask.
  TMessageBoxRecorder boxes(IDCANCEL);
  auto* del = NewDB(dbDelete);
  EXPECT_EQ(del->ConfirmActionString(), "Delete record?");
  EXPECT_EQ(del->DisableControl(), (TDBBDisableControls{drReadonly, drEditing, drEmpty}));
  del->Click();
  EXPECT_TRUE(boxes.Shown().empty());
  // Without ConfirmAction the record goes at once, 3 to 2, and no box appears.
  EXPECT_EQ(data->RecordCount(), 2);
  del->SetConfirmAction(true);
  del->Click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].Text, "Delete record?");
  // Cancel leaves both records. Only the later click answered with OK takes the count down to 1.
  EXPECT_EQ(data->RecordCount(), 2);
  boxes.SetAnswer(IDOK);
  del->Click();
  EXPECT_EQ(data->RecordCount(), 1);
}

TEST_F(DBGlowTest, EventReasonAndGlyphs) {
  auto* next = NewDB(dbNext);
  // Adds the event to the reasons already set. On the first of three records this button would
  // otherwise be enabled, so the false below can only come from OnGetEnabled.
  next->SetDisableControl(next->DisableControl() + drEvent);
  next->OnGetEnabled = [](TObject*, bool& enabled) { enabled = false; };
  data->First();
  EXPECT_FALSE(next->Enabled());
  // The built-in glyph is loaded into the internal list unless Images is set.
  EXPECT_EQ(next->ImageIndex(), 0);
  auto* images = new TImageList(form);
  auto* withList = NewButton<TDBDovAvarOrodez>();
  // The image list goes in before the type, because choosing the type is what loads the built-in
  // glyph when there is no list. Here the index therefore stays -1.
  withList->SetImages(images);
  withList->SetDBButtonType(dbFirst);
  EXPECT_EQ(withList->ImageIndex(), -1);

  // A navigator row with its built-in glyphs, enabled and disabled.
  int x = 10;
  for (TDBGlowButtonType type : {dbFirst, dbPrior, dbNext, dbLast, dbInsert, dbDelete, dbEdit, dbPost, dbCancel,
                                 dbRefresh}) {
    auto* b = NewDB(type);
    b->SetBounds(x, 100, 40, 30);
    b->SetCaption("");
    // Ten buttons 40 pixels wide at steps of 44 end at 446, inside the 640 pixel form.
    x += 44;
  }
  if (const char* keep = std::getenv("LORM_KEEP_PNG")) {
    EXPECT_TRUE(SaveWindowPng(form->Handle(), (std::filesystem::path(keep).parent_path() / "lorm_glow_db.png").string()));
  }
}

// ---- the look of every state -------------------------------------------------------------------

TEST_F(GlowTest, StripOfStatesAndSizesRendersToPng) {
  // Sized for the grid: the last button starts at x = 670 and y = 210, and at 100 x 41 it ends
  // well inside.
  form->SetBounds(0, 0, 800, 330);
  form->SetColor(clWhite);
  auto* images = new TImageList(form);
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(TColor(0x2060C0));
  glyph.Canvas()->Ellipse(2, 2, 14, 14);
  images->AddMasked(&glyph, clFuchsia);

  const TButtonSizeState sizes[] = {bsLarge, bsLabel, bsGlyph};
  const char* captions[] = {"Normal", "Hot", "Down", "Checked", "Disabled", "Drop-down", "Key tip"};
  // One button of each row goes into each list, so both have three entries and the same index
  // means the same size state.
  std::vector<TDovAvarOrodez*> hot, down;
  TShortCutHintWindow* tip = nullptr;
  int y = 10;
  for (TButtonSizeState size : sizes) {
    int x = 10;
    for (int look = 0; look < 7; ++look) {
      auto* b = NewButton(x, y, 100, 41);
      b->SetComponentStyle(tsOffice2007Luna);
      b->SetCaption(captions[look]);
      b->SetImages(images);
      b->SetImageIndex(0);
      b->SetLayout(blGlyphTop);
      b->SetAutoSize(true);
      if (look == 5) {
        b->SetDropDownButton(true);
        b->SetDropDownPosition(dpBottom);
      }
      b->SetButtonSizeState(size);
      // Looks 0 and 5 need nothing here: one is the plain button, and the other was set up above.
      // Hot and Down are only collected, because they need the mouse.
      switch (look) {
        case 1: hot.push_back(b); break;
        case 2: down.push_back(b); break;
        case 3:
          b->SetStyle(bsCheck);
          b->SetDown(true);
          break;
        case 4: b->SetEnabled(false); break;
        case 6:
          b->SetShortCutHint("K");
          b->SetShortCutHintPos(shpBottom);
          b->ShowShortCutHint();
          // Each row overwrites this, so the picture at the end shows the tip of the last row, the
          // glyph state.
          tip = b->ShortCutHintWindow();
          break;
      }
      x += 110;
    }
    y += 100;
  }
  ASSERT_NE(tip, nullptr);
  const char* keep = std::getenv("LORM_KEEP_PNG");
  // Without LORM_KEEP_PNG the pictures still get written, to the temporary folder, so that saving
  // is tested on every run.
  std::filesystem::path dir = keep ? std::filesystem::path(keep).parent_path() : TestTempFolder();
  for (size_t row = 0; row < hot.size(); ++row) {
    // The mouse shows one state at a time: hot, then pressed.
    robot.MoveTo(hot[row]->Handle(), 20, 10);
    Tick(200);
    EXPECT_TRUE(hot[row]->Hot());
    auto png = dir / ("lorm_glow_strip_hot" + std::to_string(row) + ".png");
    EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
    robot.MouseDown(down[row]->Handle(), 20, 10);
    Tick(200);
    EXPECT_EQ(down[row]->ButtonState(), absDown);
    png = dir / ("lorm_glow_strip_down" + std::to_string(row) + ".png");
    EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
    // Released before the next row, so that its hot picture is not taken with a button still held.
    robot.MouseUp(down[row]->Handle(), 20, 10);
  }
  auto tipPng = dir / "lorm_glow_tip.png";
  EXPECT_TRUE(SaveWindowPng(tip->Handle(), tipPng.string()));
  // The names are built the same way as in the saving loop above, so a change to one must be made
  // in both or files are left behind.
  if (!keep) {
    for (size_t row = 0; row < hot.size(); ++row) {
      std::filesystem::remove(dir / ("lorm_glow_strip_hot" + std::to_string(row) + ".png"));
      std::filesystem::remove(dir / ("lorm_glow_strip_down" + std::to_string(row) + ".png"));
    }
    std::filesystem::remove(tipPng);
  }
}

}  // namespace
