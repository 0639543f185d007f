// Owner-drawn menu items of a right-to-left menu on a Middle-East system: the item is laid
// out mirrored (icon column and check mark at the right, caption right-aligned and read
// right to left, shortcut and a left-pointing sub-menu arrow at the left).
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "menus/RadUdire.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/Forms.h"

namespace {

// The first dark column in [from, to), or -1.
int FirstInk(TBitmap& b, int from, int to) {
  for (int x = from; x < to; ++x)
    for (int y = 0; y < b.GetHeight(); ++y)
      if ((b.Canvas()->GetPixel(x, y) & 0xFF) < 100) return x;
  return -1;
}

std::vector<COLORREF> Pixels(TBitmap& b, int from, int to) {
  std::vector<COLORREF> px;
  for (int x = from; x < to; ++x)
    for (int y = 0; y < b.GetHeight(); ++y) px.push_back(b.Canvas()->GetPixel(x, y));
  return px;
}

// Columns [first, last] holding dark ink within [from, to); {-1, -1} without any.
std::pair<int, int> InkSpan(TBitmap& b, int from, int to) {
  int first = -1, last = -1;
  for (int x = from; x < to; ++x)
    for (int y = 0; y < b.GetHeight(); ++y) {
      COLORREF c = b.Canvas()->GetPixel(x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 120) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

// Columns [first, last] holding a pixel of exactly Color; {-1, -1} without any.
std::pair<int, int> ColourSpan(TBitmap& b, TColor Color) {
  int first = -1, last = -1;
  for (int x = 0; x < b.GetWidth(); ++x)
    for (int y = 0; y < b.GetHeight(); ++y)
      if (COLORREF(b.Canvas()->GetPixel(x, y)) == ColorToRGB(Color)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// The pixels of the columns [from, to), optionally read from right to left.
std::vector<COLORREF> Columns(TBitmap& b, int from, int to, bool reversed = false) {
  std::vector<COLORREF> px;
  for (int i = 0; i < to - from; ++i) {
    int x = reversed ? to - 1 - i : from + i;
    for (int y = 0; y < b.GetHeight(); ++y) px.push_back(b.Canvas()->GetPixel(x, y));
  }
  return px;
}

constexpr int kWidth = 200, kHeight = 22;

std::unique_ptr<TBitmap> Blank() {
  auto b = std::make_unique<TBitmap>(kWidth, kHeight);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, kWidth, kHeight});
  return b;
}

class MenuRightToLeft : public ::testing::Test {
protected:
  MenuRightToLeft() : saved(SysLocale) {}
  ~MenuRightToLeft() override { SysLocale = saved; }
  void RightToLeft(bool On) {
    SysLocale.MiddleEast = On;
    menu.SetBiDiMode(On ? bdRightToLeft : bdLeftToRight);
  }
  std::unique_ptr<TBitmap> Draw(TMenuItem* Item) {
    auto b = Blank();
    DrawMenuItemEx(&menu, Item, b->Canvas(), TOwnerDrawState{}, TRect{0, 0, kWidth, kHeight});
    return b;
  }

  const TSysLocale saved;
  TRerAvideReva menu{nullptr};
};

TEST_F(MenuRightToLeft, CaptionReadsRightToLeftAndTheSubMenuArrowPointsLeftAtTheLeft) {
  auto* parent = new TMenuItem(nullptr);
  menu.Items()->Add(parent);
  auto* child = new TMenuItem(nullptr);
  child->SetCaption("Open");
  parent->Add(child);
  const int iconBar = menu.GetCurrentMenuStyler()->IconBar()->Size();
  auto draw = [&](const std::string& caption) {
    parent->SetCaption(caption);
    return Draw(parent);
  };
  auto ltr = draw("File!");
  const auto ltrArrow = InkSpan(*ltr, 185, kWidth);
  EXPECT_GE(ltrArrow.first, 185);  // the arrow at the right edge
  auto mirroredText = draw("!File");
  const auto ltrCaption = InkSpan(*mirroredText, 14, 185);
  EXPECT_GE(ltrCaption.first, iconBar + 8);

  // Right to left only counts on a Middle-East system.
  menu.SetBiDiMode(bdRightToLeft);
  SysLocale.MiddleEast = false;
  EXPECT_EQ(Pixels(*draw("File!"), 0, kWidth), Pixels(*ltr, 0, kWidth));

  SysLocale.MiddleEast = true;
  auto rtl = draw("File!");
  EXPECT_EQ(FirstInk(*rtl, 185, kWidth), -1);  // nothing at the right edge
  // The arrow stands at the left, the mirror image of the left-to-right one.
  const auto rtlArrow = InkSpan(*rtl, 0, 14);
  ASSERT_GE(rtlArrow.first, 0);
  EXPECT_EQ(rtlArrow.first, kWidth - 1 - ltrArrow.second);
  EXPECT_EQ(rtlArrow.second, kWidth - 1 - ltrArrow.first);
  EXPECT_EQ(Columns(*rtl, rtlArrow.first, rtlArrow.second + 1),
            Columns(*ltr, ltrArrow.first, ltrArrow.second + 1, true));
  // The caption ends 8 pixels before the icon column at the right; the neutral "!"
  // stands before the word, as in Hebrew text.
  const auto rtlCaption = InkSpan(*rtl, 14, 185);
  ASSERT_GE(rtlCaption.first, 0);
  EXPECT_LE(rtlCaption.second, kWidth - iconBar - 8);
  EXPECT_GE(rtlCaption.second, kWidth - iconBar - 8 - 3);
  EXPECT_EQ(Columns(*rtl, rtlCaption.first, rtlCaption.second + 1),
            Columns(*mirroredText, ltrCaption.first, ltrCaption.second + 1));
}

TEST_F(MenuRightToLeft, CheckMarkAtTheRightShortcutAtTheLeft) {
  auto* item = new TMenuItem(nullptr);
  item->SetCaption("Open");
  item->SetShortCut(TShortCut(scCtrl | 'O'));
  item->SetChecked(true);
  menu.Items()->Add(item);
  const int iconBar = menu.GetCurrentMenuStyler()->IconBar()->Size();
  const TColor border = menu.GetCurrentMenuStyler()->IconBar()->CheckBorder();

  auto ltr = Draw(item);
  const auto ltrSquare = ColourSpan(*ltr, border);
  EXPECT_EQ(ltrSquare, std::make_pair(2, iconBar - 3));  // a 20-pixel square centred in the column
  const auto ltrCaption = InkSpan(*ltr, iconBar, 100);
  const auto ltrShortcut = InkSpan(*ltr, 100, kWidth);
  EXPECT_GE(ltrCaption.first, iconBar + 8);
  EXPECT_LE(ltrShortcut.second, kWidth - 10);
  EXPECT_GE(ltrShortcut.second, kWidth - 10 - 3);

  RightToLeft(true);
  auto rtl = Draw(item);
  const auto rtlSquare = ColourSpan(*rtl, border);
  EXPECT_EQ(rtlSquare, std::make_pair(kWidth - 1 - ltrSquare.second, kWidth - 1 - ltrSquare.first));
  // The check mark inside the square is the same glyph, not mirrored.
  EXPECT_EQ(Columns(*rtl, rtlSquare.first, rtlSquare.second + 1), Columns(*ltr, ltrSquare.first, ltrSquare.second + 1));
  const auto rtlShortcut = InkSpan(*rtl, 0, 100);
  const auto rtlCaption = InkSpan(*rtl, 100, kWidth - iconBar);
  EXPECT_GE(rtlShortcut.first, 10);
  EXPECT_LE(rtlShortcut.first, 10 + 3);
  EXPECT_EQ(rtlShortcut.second - rtlShortcut.first, ltrShortcut.second - ltrShortcut.first);
  EXPECT_LE(rtlCaption.second, kWidth - iconBar - 8);
  EXPECT_GE(rtlCaption.second, kWidth - iconBar - 8 - 3);
  EXPECT_EQ(rtlCaption.second - rtlCaption.first, ltrCaption.second - ltrCaption.first);
}

TEST_F(MenuRightToLeft, SeparatorStopsAtTheIconColumnOnTheRight) {
  auto* line = new TMenuItem(nullptr);
  line->SetCaption("-");
  menu.Items()->Add(line);
  const int iconBar = menu.GetCurrentMenuStyler()->IconBar()->Size();
  const TColor colour = menu.GetCurrentMenuStyler()->Separator()->Color();
  EXPECT_EQ(ColourSpan(*Draw(line), colour), std::make_pair(iconBar + 2, kWidth - 3));
  RightToLeft(true);
  EXPECT_EQ(ColourSpan(*Draw(line), colour), std::make_pair(2, kWidth - iconBar - 3));
}

}  // namespace
