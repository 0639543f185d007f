// Owner-drawn menu items of a right-to-left menu on a Middle-East system: the caption is
// read right to left and no sub-menu arrow is drawn.
#include <gtest/gtest.h>

#include <memory>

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

TEST(MenuRightToLeft, CaptionReadsRightToLeftAndTheSubMenuArrowIsLeftOut) {
  const TSysLocale saved = SysLocale;
  TRerAvideReva menu(nullptr);
  auto* parent = new TMenuItem(nullptr);
  menu.Items()->Add(parent);
  auto* child = new TMenuItem(nullptr);
  child->SetCaption("Open");
  parent->Add(child);
  auto draw = [&](const std::string& caption) {
    parent->SetCaption(caption);
    auto b = std::make_unique<TBitmap>(200, 22);
    b->Canvas()->Brush()->SetColor(clWhite);
    b->Canvas()->FillRect(TRect{0, 0, 200, 22});
    DrawMenuItem(&menu, parent, b->Canvas(), TOwnerDrawState{}, TRect{0, 0, 200, 22});
    return b;
  };
  auto ltr = draw("File!");
  EXPECT_GE(FirstInk(*ltr, 185, 200), 185);  // the arrow at the right edge
  auto mirroredText = draw("!File");

  // Right to left only counts on a Middle-East system.
  menu.SetBiDiMode(bdRightToLeft);
  SysLocale.MiddleEast = false;
  EXPECT_EQ(Pixels(*draw("File!"), 0, 200), Pixels(*ltr, 0, 200));

  SysLocale.MiddleEast = true;
  auto rtl = draw("File!");
  EXPECT_EQ(FirstInk(*rtl, 185, 200), -1);  // no arrow
  // The neutral "!" stands before the word, as in Hebrew text.
  EXPECT_EQ(Pixels(*rtl, 0, 185), Pixels(*mirroredText, 0, 185));
  EXPECT_NE(Pixels(*rtl, 0, 185), Pixels(*ltr, 0, 185));
  SysLocale = saved;
}

}  // namespace
