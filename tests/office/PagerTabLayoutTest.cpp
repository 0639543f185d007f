// The pager keeps its tabs' lengths between layouts: every change that sizes a tab lays the
// strip out again. Each case activates a page and paints (the layout is then kept), makes one
// change, and compares the tabs with those laid out after a forced new layout.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "office/ZorOzirazIrezi.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

using namespace ZorOzirazIrezi;

namespace {

struct TPagerFixture {
  THeadlessScope Scope;
  TForm* Form = nullptr;
  TZorOzirazIrezi* Pager = nullptr;
  std::vector<TDizOfficePage*> Pages;
  TPagerFixture() {
    Application->Restart();
    Application->CreateForm(Form);
    Form->SetBounds(50, 50, 640, 420);
    Form->Show();
    Pager = new TZorOzirazIrezi(Form);
    Pager->SetBounds(0, 2, 609, 365);
    Pager->SetParent(Form);
    for (const char* caption : {"Первая", "Вторая", "Третья", "Четвертая"}) {
      auto* p = new TDizOfficePage(Form);
      p->SetCaption(caption);
      p->SetZorOzirazIrezi(Pager);
      Pages.push_back(p);
    }
    Pager->SetActivePageIndex(2);
    Scope.Backend().Pump();
  }
  ~TPagerFixture() { Application->Restart(); }
  std::vector<TRect> Tabs() {
    std::vector<TRect> r;
    for (int i = 0; i < Pager->GetDizOfficePageCount(); ++i) r.push_back(Pager->GetTabRect(i));
    return r;
  }
};

bool Same(const std::vector<TRect>& a, const std::vector<TRect>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Left != b[i].Left || a[i].Top != b[i].Top || a[i].Right != b[i].Right || a[i].Bottom != b[i].Bottom)
      return false;
  return true;
}

struct TChange {
  const char* Name;
  std::function<void(TPagerFixture&)> Apply;
};

// Activates a page and paints (the layout is kept), applies the change, activates and paints
// again, and checks the tabs moved and match a forced new layout.
void ExpectEachChangeRelaysTheTabs(const std::vector<TChange>& changes) {
  for (const TChange& c : changes) {
    SCOPED_TRACE(c.Name);
    TPagerFixture f;
    const std::vector<TRect> before = f.Tabs();
    c.Apply(f);
    f.Pager->SetActivePageIndex(f.Pager->GetDizOfficePageCount() - 1);
    f.Scope.Backend().Pump();
    const std::vector<TRect> after = f.Tabs();
    EXPECT_FALSE(Same(before, after));
    // A page moved onto its own place lays every tab out anew.
    f.Pager->MoveDizPage(0, 0);
    EXPECT_TRUE(Same(after, f.Tabs()));
  }
}

TEST(PagerTabLayout, PageChangesThatSizeATabMoveTheTabsAfterAnActivation) {
  ExpectEachChangeRelaysTheTabs({
      {"caption", [](TPagerFixture& f) { f.Pages[0]->SetCaption("Первая, с длинным заголовком"); }},
      {"window text", [](TPagerFixture& f) { SetWindowText(f.Pages[1]->Handle(), "В"); }},
      {"wide caption",
       [](TPagerFixture& f) {
         f.Pages[0]->SetCaption("");
         f.Scope.Backend().Pump();
         f.Pages[0]->SetWideCaption(u"Широкий заголовок страницы");
       }},
      {"tab hidden", [](TPagerFixture& f) { f.Pages[1]->SetTabVisible(false); }},
      {"check box", [](TPagerFixture& f) { f.Pages[0]->SetShowCheckBox(true); }},
      {"page font",
       [](TPagerFixture& f) {
         f.Pages[0]->SetUseTabAppearance(true);
         f.Scope.Backend().Pump();
         f.Pages[0]->TabAppearance()->Font()->SetSize(16);
       }},
      {"picture", [](TPagerFixture& f) { f.Pages[0]->Picture()->LoadFromResourceName(nullptr, "DIZAOCLOSE"); }},
  });
}

TEST(PagerTabLayout, PagerChangesThatSizeTabsMoveTheTabsAfterAnActivation) {
  ExpectEachChangeRelaysTheTabs({
      {"styler font", [](TPagerFixture& f) { f.Pager->CurrentStyler()->TabAppearance()->Font()->SetSize(14); }},
      {"margin", [](TPagerFixture& f) { f.Pager->TabSettings()->SetLeftMargin(20); }},
      {"anti-alias", [](TPagerFixture& f) { f.Pager->SetAntiAlias(aaNone); }},
      {"close on tab",
       [](TPagerFixture& f) {
         f.Pager->ButtonSettings()->SetCloseButton(true);
         f.Pager->SetCloseOnTab(true);
       }},
      {"moved page", [](TPagerFixture& f) { f.Pager->MoveDizPage(0, 3); }},
      {"removed page", [](TPagerFixture& f) { delete f.Pages[1]; }},
      {"side tabs", [](TPagerFixture& f) { f.Pager->SetTabPosition(tpLeft); }},
  });
}

// After an activation and its paint, a longer caption on the
// first tab pushes every following tab along by the same amount.
TEST(PagerTabLayout, ACaptionChangeAfterActivationMovesTheNextTabs) {
  TPagerFixture f;
  const std::vector<TRect> before = f.Tabs();
  f.Pages[0]->SetCaption("Первая страница с длинным заголовком");
  f.Scope.Backend().Pump();
  const std::vector<TRect> after = f.Tabs();
  const int grown = (after[0].Right - after[0].Left) - (before[0].Right - before[0].Left);
  ASSERT_GT(grown, 0);
  for (size_t i = 1; i < after.size(); ++i) {
    EXPECT_EQ(after[i].Left, before[i].Left + grown) << i;
    EXPECT_EQ(after[i].Right - after[i].Left, before[i].Right - before[i].Left) << i;
  }
}

}  // namespace
