// The ribbon pager's kept state: "Minimized" and "ShowQATBelow" in an INI store, the
// floating ribbon of a minimized ribbon, the heights minimizing returns to and the hide
// state of a narrow form with a quick-access tool bar.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Forms.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace VivIzizEzu;

class RibbonStateTest : public ::testing::Test {
protected:
  RibbonStateTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 700, 400);
    form->SetClientWidth(704);
    form->Show();
    ini = (TestTempFolder() / ("lorm_ribbon_state_" + std::to_string(getpid()) + ".ini")).string();
    std::filesystem::remove(ini);
  }
  ~RibbonStateTest() override {
    std::filesystem::remove(ini);
    Application->Restart();
  }
  // A pager of three pages with a quick-access tool bar; Persist gives it the INI store
  // before its loading ends.
  TVivIzizEzuPager* NewPager(bool persist = false, bool withQat = true) {
    pager = new TVivIzizEzuPager(form);
    pager->SetParent(form);
    pager->SetAlign(alNone);
    pager->SetBounds(0, 0, 700, 149);
    qat = nullptr;
    if (withQat) {
      qat = new TDizQuickAccessToolBar(form);
      qat->SetParent(pager);
      qat->Loaded();
    }
    if (persist) Persist(pager);
    pager->Loaded();
    for (const char* n : {"Home", "Insert", "View"}) pager->AddDizPage(n);
    pager->SetActivePageIndex(0);
    return pager;
  }
  void Persist(TVivIzizEzuPager* p) {
    p->Persistence()->SetLocation(plIniFile);
    p->Persistence()->SetKey(ini);
    p->Persistence()->SetSection("Ribbon");
    p->Persistence()->SetEnabled(true);
  }
  void Store(int minimized, int below) {
    TIniFile f(ini);
    if (minimized >= 0) f.WriteInteger("Ribbon", "Minimized", minimized);
    if (below >= 0) f.WriteInteger("Ribbon", "ShowQATBelow", below);
  }
  void Pump() { Application->ProcessMessages(); }
  void PressTab(int i) {
    const TRect t = pager->GetTabRect(i);
    robot.Click(pager->Handle(), (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    Pump();
  }
  THeadlessScope scope;
  TRobot robot;
  TForm* form = nullptr;
  TVivIzizEzuPager* pager = nullptr;
  TDizQuickAccessToolBar* qat = nullptr;
  std::string ini;
};

// What the pager wrote on being freed is read back by Python's own INI reader and by a
// pager that loads from the same store.
TEST_F(RibbonStateTest, SavedStateReadsBackInPythonAndInTheNextPager) {
  NewPager(true);
  pager->Collaps();
  pager->SetShowQATBelow(true);
  delete pager;
  {
    TIniFile f(ini);
    EXPECT_EQ(f.ReadInteger("Ribbon", "Minimized", -1), 1);
    EXPECT_EQ(f.ReadInteger("Ribbon", "ShowQATBelow", -1), 1);
  }
  const std::string cmd = "python3 -c \"import configparser,sys; c=configparser.ConfigParser(); "
                          "c.optionxform=str; c.read(sys.argv[1]); s=c['Ribbon']; "
                          "sys.exit(0 if s['Minimized']=='1' and s['ShowQATBelow']=='1' else 1)\" '" +
                          ini + "' 2>/dev/null";
  const int rc = std::system(cmd.c_str());
  if (!(WIFEXITED(rc) && WEXITSTATUS(rc) == 127)) {
    EXPECT_EQ(rc, 0);
  }

  NewPager(true);
  EXPECT_FALSE(pager->Expanded());
  EXPECT_TRUE(pager->GetShowQATBelow());
  EXPECT_EQ(pager->Height(), pager->GetDizPageRect().Top + pager->GetQATHeight());
  pager->Expand();
  EXPECT_EQ(pager->Height(), 149 + pager->GetQATHeight());
  // An expanded ribbon with the bar above writes zeros.
  pager->SetShowQATBelow(false);
  pager->SaveState();
  TIniFile f(ini);
  EXPECT_EQ(f.ReadInteger("Ribbon", "Minimized", -1), 0);
  EXPECT_EQ(f.ReadInteger("Ribbon", "ShowQATBelow", -1), 0);
}

// Loading only minimizes and only moves the bar below: a stored 0, or no value at all,
// leaves what the program chose before.
TEST_F(RibbonStateTest, LoadingNeverExpandsNorMovesTheBarBackUp) {
  struct {
    int minimized, below;       // stored (-1: not stored)
    bool programMinimized, programBelow;
    bool expectMinimized, expectBelow;
  } cases[] = {
      {0, 0, true, true, true, true},     {0, 0, false, false, false, false}, {1, 1, false, false, true, true},
      {-1, -1, true, true, true, true},   {-1, -1, false, false, false, false}, {1, 0, false, true, true, true},
      {0, 1, true, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.minimized) + "/" + std::to_string(c.below) + " program " +
                 std::to_string(c.programMinimized) + "/" + std::to_string(c.programBelow));
    std::filesystem::remove(ini);
    Store(c.minimized, c.below);
    NewPager();
    if (c.programBelow) pager->SetShowQATBelow(true);
    if (c.programMinimized) pager->Collaps();
    Persist(pager);
    pager->LoadState();
    EXPECT_EQ(!pager->Expanded(), c.expectMinimized);
    EXPECT_EQ(pager->GetShowQATBelow(), c.expectBelow);
    pager->Expand();
    EXPECT_EQ(pager->Height(), 149 + (c.expectBelow ? pager->GetQATHeight() : 0));
    pager->Persistence()->SetEnabled(false);
    delete pager;
  }
}

// Nothing is read or written while disabled or without a section; a store that cannot be
// written does not bring the program down when the pager is freed.
TEST_F(RibbonStateTest, InactiveOrUnwritableStoreChangesNothing) {
  Store(1, 1);
  NewPager();
  Persist(pager);
  pager->Persistence()->SetEnabled(false);
  pager->LoadState();
  EXPECT_TRUE(pager->Expanded());
  pager->Persistence()->SetEnabled(true);
  pager->Persistence()->SetSection("");
  pager->LoadState();
  EXPECT_TRUE(pager->Expanded());
  EXPECT_FALSE(pager->GetShowQATBelow());
  std::filesystem::remove(ini);
  delete pager;
  EXPECT_FALSE(std::filesystem::exists(ini));

  NewPager();
  Persist(pager);
  pager->Persistence()->SetKey("/nonexistent-dir/lorm/ribbon.ini");
  EXPECT_THROW(pager->SaveState(), Exception);
  delete pager;  // the destructor's save fails quietly
}

// Changing where the state is kept, setting by setting or all at once, neither reads the
// store nor writes it (OnPersistenceChanged does nothing): a stored minimized ribbon with
// the bar below stays expanded with the bar above, and a removed store is not written
// again, until the next explicit load or save.
TEST_F(RibbonStateTest, ChangingTheSettingsNeitherLoadsNorSaves) {
  Store(1, 1);
  NewPager();
  TPersistence elsewhere(nullptr);
  elsewhere.SetLocation(plIniFile);
  elsewhere.SetKey(ini);
  elsewhere.SetSection("Elsewhere");
  elsewhere.SetEnabled(true);
  TPersistence* p = pager->Persistence();
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"location", [&] { p->SetLocation(plIniFile); }},
      {"key", [&] { p->SetKey(ini); }},
      {"section", [&] { p->SetSection("Ribbon"); }},
      {"enabled", [&] { p->SetEnabled(true); }},
      {"the notification itself", [&] { pager->OnPersistenceChanged(p); }},
      {"assigned whole", [&] { pager->SetPersistence(&elsewhere); }},
      {"section back", [&] { p->SetSection("Ribbon"); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    change();
    EXPECT_TRUE(pager->Expanded());
    EXPECT_FALSE(pager->GetShowQATBelow());
    EXPECT_EQ(pager->Height(), 149);
  }
  EXPECT_TRUE(p->Active());
  std::filesystem::remove(ini);
  p->SetSection("Other");
  p->SetSection("Ribbon");
  EXPECT_FALSE(std::filesystem::exists(ini));
  // The settings are those of the next load.
  Store(1, 1);
  pager->LoadState();
  EXPECT_FALSE(pager->Expanded());
  EXPECT_TRUE(pager->GetShowQATBelow());
}

// Minimizing and expanding come back to the same height, with the bar above or below,
// also when the bar moves below while the ribbon is minimized.
TEST_F(RibbonStateTest, MinimizeAndExpandRestoreTheHeight) {
  struct {
    bool belowBefore, belowWhileMinimized;
  } cases[] = {{false, false}, {true, true}, {false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.belowBefore) + std::to_string(c.belowWhileMinimized));
    NewPager();
    pager->SetShowQATBelow(c.belowBefore);
    const int h = pager->Height();
    const int expanded = pager->ExpandedPagerHeight();
    EXPECT_EQ(expanded, 149);
    pager->Collaps();
    EXPECT_EQ(pager->ExpandedPagerHeight(), expanded);
    pager->SetShowQATBelow(c.belowWhileMinimized);
    EXPECT_EQ(pager->Height(), pager->GetDizPageRect().Top + (c.belowWhileMinimized ? pager->GetQATHeight() : 0));
    EXPECT_EQ(pager->ExpandedPagerHeight(), expanded);
    pager->Expand();
    EXPECT_EQ(pager->Height(), 149 + (c.belowWhileMinimized ? pager->GetQATHeight() : 0));
    if (c.belowBefore == c.belowWhileMinimized) {
      EXPECT_EQ(pager->Height(), h);
    }
    delete pager;
  }
}

// The page area ends above a quick-access tool bar below the ribbon, and every page
// follows it there and back; the bar keeps its own strip.
TEST_F(RibbonStateTest, PageAreaLeavesOutTheQuickAccessToolBarBelow) {
  NewPager();
  const int W = pager->ClientWidth();
  EXPECT_EQ(pager->GetDizPageRect(), (TRect{4, 53, W - 4, 149 - 5}));
  pager->SetShowQATBelow(true);
  const int H = pager->ClientHeight();
  ASSERT_EQ(H, 149 + pager->GetQATHeight());
  EXPECT_EQ(pager->GetDizPageRect(), (TRect{4, 53, W - 4, H - pager->GetQATHeight() - 5}));
  for (int i = 0; i < 3; ++i) {
    TDizPage* page = pager->GetDizPages(i);
    EXPECT_EQ(page->Top() + page->Height(), 149 - 5) << i;
    EXPECT_LE(page->Top() + page->Height(), qat->Top()) << i;
  }
  pager->SetShowQATBelow(false);
  EXPECT_EQ(pager->GetDizPages(1)->Top() + pager->GetDizPages(1)->Height(), 149 - 5);
}

// A tab press on a minimized ribbon opens the floating ribbon under the tabs; a second
// press closes it; a press on another tab shows that page; expanding closes it. The
// window of an expanded ribbon does not count as showing.
TEST_F(RibbonStateTest, TabPressesOpenAndCloseTheFloatingRibbon) {
  NewPager();
  PressTab(0);
  EXPECT_EQ(pager->FloatingRibbon(), nullptr);  // expanded: a plain press
  pager->OnDblClickTimer(nullptr);
  pager->Collaps();
  PressTab(0);
  ASSERT_TRUE(pager->IsFloatingRibbonShowing());
  TMinimizedRibbonWindow* w = pager->FloatingRibbon();
  ASSERT_NE(w->Page(), nullptr);
  // Laid out for the expanded page area, not the minimized pager.
  EXPECT_EQ(w->Page()->Height(), 149 - pager->GetDizPageRect().Top - 5);
  EXPECT_EQ(pager->GetDizPages(0)->Clone(), w->Page());
  pager->OnDblClickTimer(nullptr);  // past the double-click time
  PressTab(0);
  EXPECT_EQ(pager->FloatingRibbon(), nullptr);
  EXPECT_EQ(pager->GetDizPages(0)->Clone(), nullptr);
  EXPECT_FALSE(pager->Expanded());
  PressTab(2);
  EXPECT_EQ(pager->GetActivePageIndex(), 2);
  ASSERT_TRUE(pager->IsFloatingRibbonShowing());
  EXPECT_EQ(pager->GetDizPages(2)->Clone(), pager->FloatingRibbon()->Page());
  int expanded = 0;
  pager->OnExpand = [&](TObject*) {
    ++expanded;
    EXPECT_EQ(pager->FloatingRibbon(), nullptr);  // gone before OnExpand fires
  };
  pager->Expand();
  EXPECT_EQ(expanded, 1);
  EXPECT_EQ(pager->GetDizPages(2)->Clone(), nullptr);
  EXPECT_EQ(pager->Height(), 149);
  pager->ShowFloatingRibbon();
  ASSERT_NE(pager->FloatingRibbon(), nullptr);
  EXPECT_TRUE(pager->FloatingRibbon()->Visible());
  EXPECT_FALSE(pager->IsFloatingRibbonShowing());
  pager->HideFloatingRibbon();
}

// A double click on the active tab of a minimized ribbon expands it and leaves no
// floating ribbon behind; the clone's height does not depend on the bar's place.
TEST_F(RibbonStateTest, DoubleClickExpandsAndClosesTheFloatingRibbon) {
  for (bool below : {false, true}) {
    SCOPED_TRACE(below);
    NewPager();
    pager->SetShowQATBelow(below);
    const int h = pager->Height();
    pager->Collaps();
    PressTab(0);
    ASSERT_TRUE(pager->IsFloatingRibbonShowing());
    EXPECT_EQ(pager->FloatingRibbon()->Page()->Height(), 149 - pager->GetDizPageRect().Top - 5);
    pager->OnDblClickTimer(nullptr);
    const TRect t = pager->GetTabRect(0);
    robot.DoubleClick(pager->Handle(), (t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2);
    Pump();
    EXPECT_TRUE(pager->Expanded());
    EXPECT_EQ(pager->FloatingRibbon(), nullptr);
    EXPECT_EQ(pager->Height(), h);
    delete pager;
  }
}

// Hide state hides the quick-access tool bar and gives back its visibility and the exact
// height when it ends, wherever the bar sits; a hidden bar stays hidden.
TEST_F(RibbonStateTest, HideStateHidesTheQuickAccessToolBar) {
  struct {
    bool below, visible;
  } cases[] = {{false, true}, {true, true}, {false, false}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.below) + std::to_string(c.visible));
    NewPager();
    pager->SetShowQATBelow(c.below);
    qat->SetVisible(c.visible);
    const int h = pager->Height();
    EXPECT_EQ(h, 149 + (c.below && c.visible ? pager->GetQATHeight() : 0));
    pager->SetHideState(true);
    EXPECT_FALSE(qat->Visible());
    EXPECT_EQ(pager->Height(), pager->Caption()->Height());
    EXPECT_EQ(pager->ExpandedPagerHeight(), 149);
    pager->SetHideState(false);
    EXPECT_EQ(qat->Visible(), c.visible);
    EXPECT_EQ(pager->Height(), h);
    EXPECT_EQ(pager->GetShowQATBelow(), c.below && c.visible);
    delete pager;
  }
}

}  // namespace
