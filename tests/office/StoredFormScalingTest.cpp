// Stored forms of many items: the pager's pages, the panels a form owns and the buttons a
// group owns. Reading and freeing such a form must do work in step with the items, never
// a walk of every item for each item; what the form shows and how references are
// forgotten stays as with a few items.
#include <gtest/gtest.h>

#include <string>

#include "office/DizOfficeButtons.h"
#include "office/RavUvure.h"
#include "foundation/PictureContainer.h"
#include "office/ZorOzirazIrezi.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TypInfo.h"

using namespace ZorOzirazIrezi;

// A page that counts how often its state is asked for: laying out the tab strip asks it
// once per tab measured.
class TCountedPage : public TDizOfficePage {
  LORM_PUBLISHED(TCountedPage, TDizOfficePage)
public:
  explicit TCountedPage(TComponent* AOwner) : TDizOfficePage(AOwner) {}
  static inline long Asked = 0;
  bool Enabled() const override {
    ++Asked;
    return TDizOfficePage::Enabled();
  }
};
void TCountedPage::Publish(TClassBuilder<TCountedPage>&) {}

namespace {

std::string PagerForm(int Pages) {
  std::string text =
      "object Form1: TForm\n  Left = 0\n  Top = 0\n  Width = 400\n  Height = 300\n"
      "  object Pager1: TZorOzirazIrezi\n    Left = 0\n    Top = 0\n    Width = 360\n    Height = 260\n"
      "    ActivePage = Page" +
      std::to_string(Pages - 1) + "\n";
  for (int i = 0; i < Pages; ++i)
    text += "    object Page" + std::to_string(i) + ": TCountedPage\n      Left = " + std::to_string(i % 7) +
            "\n      Top = 26\n      Width = 300\n      Height = 200\n      Caption = 'Page " + std::to_string(i) +
            "'\n    end\n";
  return text + "  end\nend\n";
}

class StoredFormScalingTest : public ::testing::Test {
protected:
  StoredFormScalingTest() { RegisterClass(TCountedPage::StaticClass()); }
  THeadlessScope scope;
};

// The tab strip is laid out once for the finished page list, not once for each page read:
// the pages are asked for their state a number of times in step with their count. The
// strip is right all the same: the stored active page, the last, is scrolled into view,
// the first is scrolled off, and every page stands where the pager places pages.
TEST_F(StoredFormScalingTest, APagerOfManyPagesIsLaidOutOnceAfterReading) {
  const int pages = 300;
  TForm form(nullptr);
  TCountedPage::Asked = 0;
  ReadComponentFromText(PagerForm(pages), &form);
  EXPECT_LT(TCountedPage::Asked, 10L * pages);
  auto* pager = dynamic_cast<TZorOzirazIrezi*>(form.FindComponent("Pager1"));
  ASSERT_NE(pager, nullptr);
  ASSERT_EQ(pager->GetDizOfficePageCount(), pages);
  EXPECT_EQ(pager->ActivePageIndex(), pages - 1);
  EXPECT_NE(pager->GetTabRect(pages - 1).Left, -1);
  EXPECT_EQ(pager->GetTabRect(0).Left, -1);
  const TRect placed = pager->GetDizPageRect();
  for (int i = 0; i < pages; ++i) ASSERT_EQ(pager->GetDizPages(i)->BoundsRect(), placed) << i;
  // A page moved by hand goes back to its place, and so does one moved after another.
  for (int i : {5, 120}) {
    pager->GetDizPages(i)->SetBounds(3, 4, 50, 60);
    EXPECT_EQ(pager->GetDizPages(i)->BoundsRect(), placed) << i;
  }
  // The same form shown: activating the first page by the keyboard scrolls it back.
  form.Show();
  pager->SetActivePageIndex(0);
  EXPECT_NE(pager->GetTabRect(0).Left, -1);
  EXPECT_EQ(pager->GetTabRect(pages - 1).Left, -1);
}

// Panels and group buttons hear no more of their owner's removals than the ones they refer
// to: a panel or button still forgets its image list, picture container and styler when
// they are freed, whether they share its owner or belong to another.
TEST_F(StoredFormScalingTest, PanelsAndButtonsStillForgetWhatTheyReferToWhenItIsFreed) {
  for (bool sameOwner : {true, false}) {
    SCOPED_TRACE(sameOwner ? "same owner" : "other owner");
    TForm form(nullptr), other(nullptr);
    TComponent* owner = sameOwner ? static_cast<TComponent*>(&form) : &other;
    auto* panel = new TRavUvure(&form);
    panel->SetParent(&form);
    auto* box = new TDizOfficeCheckBox(&form);
    box->SetParent(&form);
    for (int i = 0; i < 20; ++i) new TRavUvure(&form);  // bystanders
    auto* images = new TImageList(owner);
    auto* pictures = new TPictureContainer(owner);
    auto* styler = new TRavUvureStyler(owner);
    panel->SetImages(images);
    panel->SetPictureContainer(pictures);
    panel->SetStyler(styler);
    box->SetImages(images);
    box->SetPictureContainer(pictures);
    delete images;
    EXPECT_EQ(panel->Images(), nullptr);
    EXPECT_EQ(box->Images(), nullptr);
    delete pictures;
    EXPECT_EQ(panel->PictureContainer(), nullptr);
    EXPECT_EQ(box->PictureContainer(), nullptr);
    delete styler;
    EXPECT_EQ(panel->Styler(), nullptr);
  }
}

}  // namespace
