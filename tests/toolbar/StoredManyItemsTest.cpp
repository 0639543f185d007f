// Stored forms of many tool bar items and ribbon pages: reading them lays out and measures
// the items a bounded number of times each, not once per item read, and gives the same
// layout as laying them out again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

// A tool bar button that counts the times it is placed.
class TPlacedCountButton : public VivIzizEzu::TVivIzizEzuButton {
  LORM_PUBLISHED(TPlacedCountButton, VivIzizEzu::TVivIzizEzuButton)
public:
  using TVivIzizEzuButton::TVivIzizEzuButton;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    ++Placed;
    TVivIzizEzuButton::SetBounds(ALeft, ATop, AWidth, AHeight);
  }
  static inline int Placed = 0;
};

// A ribbon pager that counts the font changes of its canvas: measuring a tab's caption
// selects the tab's font and then the saved one.
class TFontCountPager : public VivIzizEzu::TVivIzizEzuPager {
  LORM_PUBLISHED(TFontCountPager, VivIzizEzu::TVivIzizEzuPager)
public:
  explicit TFontCountPager(TComponent* AOwner) : TVivIzizEzuPager(AOwner) {
    TFont* font = Canvas()->Font();
    TNotifyEvent previous = font->OnChange;
    font->OnChange = [previous](TObject* Sender) {
      ++FontChanges;
      if (previous) previous(Sender);
    };
  }
  static inline int FontChanges = 0;
};

}  // namespace

void TPlacedCountButton::Publish(TClassBuilder<TPlacedCountButton>&) {}
void TFontCountPager::Publish(TClassBuilder<TFontCountPager>&) {}

namespace {

std::string BarForm(int Buttons) {
  std::string t =
      "object F: TForm\n  ClientWidth = 600\n  ClientHeight = 200\n"
      "  object Bar: TVivIzizEzu\n    Left = 0\n    Top = 0\n    Width = 580\n    Height = 30\n";
  for (int i = 0; i < Buttons; ++i)
    t += "    object B" + std::to_string(i) + ": TPlacedCountButton\n      Left = " + std::to_string(4 + i * 30) +
         "\n      Top = 2\n      Width = " + std::to_string(20 + i % 3 * 4) + "\n      Height = 22\n    end\n";
  return t + "  end\nend\n";
}

std::string PagerForm(int Pages) {
  std::string t =
      "object F: TVivIzizEzuForm\n  ClientWidth = 600\n  ClientHeight = 240\n"
      "  object Ribbon: TFontCountPager\n    Left = 0\n    Top = 0\n    Width = 600\n    Height = 140\n"
      "    Align = alTop\n    ActivePage = P0\n";
  for (int i = 0; i < Pages; ++i)
    t += "    object P" + std::to_string(i) + ": TDizPage\n      Caption = 'Page " + std::string(size_t(1 + i % 4), 'w') +
         "'\n    end\n";
  return t + "  end\nend\n";
}

class StoredManyItemsTest : public ::testing::Test {
protected:
  StoredManyItemsTest() {
    RegisterClass(TPlacedCountButton::StaticClass());
    RegisterClass(TFontCountPager::StaticClass());
    Application->Restart();
  }
  ~StoredManyItemsTest() override { Application->Restart(); }
  THeadlessScope scope;
};

// Reading a bar of n buttons places each button a few times, whatever n; laying the bar out
// again afterwards moves none of them.
TEST_F(StoredManyItemsTest, ReadingABarPlacesEachButtonAFewTimes) {
  for (int n : {10, 200}) {
    TPlacedCountButton::Placed = 0;
    auto form = std::make_unique<TForm>(nullptr);
    ReadComponentFromText(BarForm(n), form.get());
    EXPECT_LE(TPlacedCountButton::Placed, 12 * n) << n << " buttons";
    auto* bar = static_cast<VivIzizEzu::TVivIzizEzu*>(form->FindComponent("Bar"));
    ASSERT_NE(bar, nullptr);
    std::vector<TRect> read;
    for (int i = 0; i < n; ++i) read.push_back(static_cast<TControl*>(form->FindComponent("B" + std::to_string(i)))->BoundsRect());
    // In order of their stored lefts, one after another.
    for (int i = 1; i < n; ++i) {
      EXPECT_GE(read[size_t(i)].Left, read[size_t(i - 1)].Right) << i;
    }
    bar->Update();
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(static_cast<TControl*>(form->FindComponent("B" + std::to_string(i)))->BoundsRect(), read[size_t(i)])
          << n << " buttons, button " << i;
    }
  }
}

// A bar's buttons stored out of place take the order of their lefts; buttons at the same
// left keep their stored order.
TEST_F(StoredManyItemsTest, ReadingABarOrdersItsButtonsByTheirLefts) {
  struct Case {
    std::vector<int> Lefts;
    std::vector<std::string> Order;
  };
  const Case cases[] = {
      {{120, 30, 90, 60}, {"B1", "B3", "B2", "B0"}},
      {{60, 30, 30, 4}, {"B3", "B1", "B2", "B0"}},
      {{4, 40, 80, 120}, {"B0", "B1", "B2", "B3"}},
  };
  for (const Case& c : cases) {
    std::string t =
        "object F: TForm\n  ClientWidth = 600\n  ClientHeight = 200\n"
        "  object Bar: TVivIzizEzu\n    Left = 0\n    Top = 0\n    Width = 580\n    Height = 30\n";
    for (size_t i = 0; i < c.Lefts.size(); ++i)
      t += "    object B" + std::to_string(i) + ": TVivIzizEzuButton\n      Left = " + std::to_string(c.Lefts[i]) +
           "\n      Top = 2\n      Width = 24\n      Height = 22\n    end\n";
    t += "  end\nend\n";
    auto form = std::make_unique<TForm>(nullptr);
    ReadComponentFromText(t, form.get());
    auto* bar = static_cast<VivIzizEzu::TVivIzizEzu*>(form->FindComponent("Bar"));
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> order;
    for (int i = 0; i < bar->GetToolBarControlCount(); ++i) order.push_back(bar->GetToolBarControls(i)->Name());
    EXPECT_EQ(order, c.Order);
  }
}

// Reading a pager of n pages measures each tab a few times, whatever n, and makes no window
// for the pages not shown; the tabs end up as measuring them again puts them.
TEST_F(StoredManyItemsTest, ReadingAPagerMeasuresEachTabAFewTimes) {
  for (int n : {5, 150}) {
    TFontCountPager::FontChanges = 0;
    auto form = std::make_unique<VivIzizEzu::TVivIzizEzuForm>(nullptr);
    ReadComponentFromText(PagerForm(n), form.get());
    EXPECT_LE(TFontCountPager::FontChanges, 40 + 8 * n) << n << " pages";
    auto* pager = static_cast<VivIzizEzu::TVivIzizEzuPager*>(form->FindComponent("Ribbon"));
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->GetVivIzizEzuPageCount(), n);
    // The pages not shown get no window.
    for (int i = 1; i < n; ++i) {
      EXPECT_FALSE(pager->GetDizPages(i)->HandleAllocated()) << n << " pages, page " << i;
    }
    std::vector<std::pair<int, int>> read;
    for (int i = 0; i < n; ++i) read.emplace_back(pager->GetDizPages(i)->TabLeft(), pager->GetDizPages(i)->GetTabWidth());
    // Where the tabs fit, wider captions give wider tabs.
    if (n == 5) {
      EXPECT_GT(read[3].second, read[0].second);
    }
    pager->InitializeTabsSize();
    pager->UpdateTabSizes();
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(std::make_pair(pager->GetDizPages(i)->TabLeft(), pager->GetDizPages(i)->GetTabWidth()), read[size_t(i)])
          << n << " pages, page " << i;
    }
  }
}

}  // namespace
