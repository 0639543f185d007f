// Tests of the ribbon: the pager's model and layout, tab sizing and scrolling, the caption
// and help buttons, page fitting of tool bars, key tips and compact mode, and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/DizGDIP.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuStylers.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace VivIzizEzu;

class RibbonTest : public ::testing::Test {
protected:
  RibbonTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 700, 300);
    form->Show();
  }
  ~RibbonTest() override {
    SetWin7(false);
    Application->Restart();
  }
  TVivIzizEzuPager* NewPager(int pages = 0) {
    auto* p = new TVivIzizEzuPager(form);
    p->SetParent(form);
    p->SetAlign(alNone);
    p->SetBounds(0, 0, 700, 149);
    p->Loaded();
    for (int i = 0; i < pages; ++i) p->AddDizPage("Page" + std::to_string(i + 1));
    return p;
  }
  // A large glow button with a caption, on Bar.
  TDovAvarOrodez* Glow(TWinControl* Bar, const std::string& Caption, TButtonSizeState State = bsLarge) {
    auto* g = new TDovAvarOrodez(form);
    g->SetCaption(Caption);
    g->SetAutoSize(true);
    g->SetParent(Bar);
    g->SetButtonSizeState(State);
    const TPoint s = g->GetButtonSize(State);
    g->SetBounds(g->Left(), g->Top(), s.X, s.Y);
    return g;
  }
  // A bar "Font" of two large glow buttons on P's first page, its controls placed.
  TVivIzizEzu* FontBar(TVivIzizEzuPager* P) {
    P->SetActivePageIndex(0);
    TVivIzizEzu* c = P->GetDizPages(0)->CreateVivIzizEzu();
    c->SetCaption("Font");
    c->SetAutoSizeEx(true);
    for (const char* n : {"Bold", "Italic"}) Glow(c, n);
    c->SetControlsPosition(true);
    return c;
  }
  void SavePng(const std::string& name) {
    const char* keep = std::getenv("LORM_KEEP_PNG");
    const std::filesystem::path dir =
        keep ? std::filesystem::path(keep).parent_path() : TestTempFolder();
    const auto png = dir / name;
    EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
    if (!keep) std::filesystem::remove(png);
  }
  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
};

TEST_F(RibbonTest, NewPagerDefaultsAndPageArea) {
  TVivIzizEzuPager* p = NewPager();
  EXPECT_EQ(p->GetVivIzizEzuPageCount(), 0);
  EXPECT_EQ(p->GetActivePageIndex(), -1);
  EXPECT_EQ(p->Height(), 149);
  EXPECT_EQ(p->Version(), "3.5.3.0");
  EXPECT_EQ(p->Caption()->Height(), 27);
  EXPECT_EQ(p->Caption()->Indent(), 100);
  EXPECT_EQ(p->TabSettings()->StartMargin(), 60);
  // The Luna colours of the internal office styler.
  TVivIzizEzuOfficeStyler luna(nullptr);
  luna.SetToolBarStyle(bsOffice2007Luna);
  EXPECT_EQ(p->StylerInForce()->TabAppearance()->ColorSelected(), luna.TabAppearance()->ColorSelected());
  const int W = p->ClientWidth(), H = p->ClientHeight();
  EXPECT_EQ(p->GetDizPageRect(), (TRect{4, 53, W - 4, H - 5}));
  p->SetWin7ScenicRibbon(true);
  EXPECT_EQ(p->GetDizPageRect(), (TRect{0, 53, p->ClientWidth(), p->ClientHeight() - 1}));
  p->SetWin7ScenicRibbon(false);
  p->Caption()->SetVisible(false);
  EXPECT_EQ(p->GetDizPageRect().Top, 26);
}

// A caption of tens of thousands of characters is cut to its room at once, to the same
// beginning and "…" as a caption of a few hundred of the same characters.
TEST_F(RibbonTest, AVeryLongCaptionIsCutToItsRoomAtOnce) {
  TVivIzizEzuPager* p = NewPager(1);
  auto caption = [&](int letters) {
    std::string text;
    for (int i = 0; i < letters; ++i) text += i % 9 == 8 ? " " : "Ж";
    p->Caption()->SetCaption(text);
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(p->Width(), p->Caption()->Height());
    p->PaintTo(bmp->Canvas()->GetHandle(), 0, 0);
    std::vector<TColor> pixels;
    for (int y = 0; y < bmp->GetHeight(); ++y)
      for (int x = 0; x < bmp->GetWidth(); ++x) pixels.push_back(bmp->Canvas()->GetPixel(x, y));
    return pixels;
  };
  const std::vector<TColor> some = caption(300);
  const auto start = std::chrono::steady_clock::now();
  const std::vector<TColor> many = caption(70000);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 20.0);
  EXPECT_TRUE(some == many) << "the long caption is cut otherwise than the shorter one";
  EXPECT_FALSE(some == caption(0)) << "no caption text drawn";
}

TEST_F(RibbonTest, TabRowAndHelpAndCaptionButtons) {
  TVivIzizEzuPager* p = NewPager(1);
  const TRect row = p->GetTabsRect();
  EXPECT_EQ(row.Top, 31);
  EXPECT_EQ(row.Bottom, 57);
  EXPECT_EQ(row.Left, 64);
  ASSERT_NE(p->HelpButton(), nullptr);
  EXPECT_EQ(row.Right, p->GetHelpBtnRect().Left - 2);
  EXPECT_EQ(p->HelpButton()->Left(), p->GetHelpBtnRect().Left);
  EXPECT_FALSE(p->HelpButton()->Picture()->GetEmpty());
  p->SetCaptionButtons({cbClose});
  EXPECT_EQ(p->CaptionButton(cbClose)->Left(), p->Width() - 22);
  EXPECT_TRUE(p->CaptionButton(cbClose)->Visible());
  for (TCaptionButton b : {cbMinimize, cbMaximize}) {
    EXPECT_FALSE(p->CaptionButton(b)->Visible());
    EXPECT_FALSE(p->CaptionButton(b)->Enabled());
  }
  p->SetWin7ScenicRibbon(true);
  EXPECT_EQ(p->CaptionButton(cbClose)->Left(), p->Width() - 18);
}

// The caption buttons show the window glyphs in their large, horizontal form: minimize is
// a bar across the middle of its 14 x 14 picture, not a stroke down its left edge.
TEST_F(RibbonTest, CaptionGlyphsAreTheHorizontalForms) {
  TVivIzizEzuPager* p = NewPager(1);
  auto glyph = [&](TCaptionButton Which) {
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetSize(14, 14);
    bmp->Canvas()->Brush()->SetColor(clWhite);
    bmp->Canvas()->FillRect(TRect{0, 0, 14, 14});
    p->CaptionButton(Which)->Picture()->Draw(bmp->Canvas(), TRect{0, 0, 14, 14});
    return bmp;
  };
  auto minimize = glyph(cbMinimize);
  for (int x = 2; x < 8; ++x) EXPECT_NE(minimize->Canvas()->GetPixel(x, 7), clWhite) << x;
  for (int y = 0; y < 6; ++y) EXPECT_EQ(minimize->Canvas()->GetPixel(0, y), clWhite) << y;
  // Maximize: the top bar of the large frame from x0 = 2, y0 = 2.
  auto maximize = glyph(cbMaximize);
  for (int x = 2; x < 11; ++x) EXPECT_NE(maximize->Canvas()->GetPixel(x, 3), clWhite) << x;
}

TEST_F(RibbonTest, CloseButtonClosesTheFormByDefault) {
  TVivIzizEzuPager* p = NewPager(1);
  bool closed = false;
  form->OnClose = [&](TObject*, TCloseAction& A) {
    closed = true;
    A = caNone;
  };
  p->CaptionButton(cbClose)->Click();
  EXPECT_TRUE(closed);
  int clicks = 0;
  p->OnCloseButtonClick = [&](TObject*) { ++clicks; };
  closed = false;
  p->CaptionButton(cbClose)->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(closed);
}

TEST_F(RibbonTest, ChangingVetoAndRemovalOfTheLastPage) {
  TVivIzizEzuPager* p = NewPager(3);
  p->SetActivePageIndex(0);
  int changes = 0;
  p->OnChange = [&](TObject*) { ++changes; };
  p->OnChanging = [](TObject*, int, int To, bool& Allow) { Allow = To != 2; };
  p->SetActivePageIndex(2);
  EXPECT_EQ(p->GetActivePageIndex(), 0);
  EXPECT_EQ(changes, 0);
  p->SetActivePageIndex(1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(p->GetDizPages(1)->Visible());
  EXPECT_FALSE(p->GetDizPages(0)->Visible());
  // Removing the active page moves on to the next eligible one.
  p->OnChanging = nullptr;
  TDizPage* second = p->GetDizPages(1);
  p->RemoveDizPage(second);
  EXPECT_EQ(p->GetActivePage(), p->GetDizPages(1));
  // With no eligible page left there is no active page, not a hidden one.
  p->GetDizPages(0)->SetTabEnabled(false);
  p->RemoveDizPage(p->GetActivePage());
  EXPECT_EQ(p->GetActivePageIndex(), -1);
  EXPECT_EQ(p->GetActivePage(), nullptr);
  delete second;
}

TEST_F(RibbonTest, InvalidParentIsRefused) {
  TVivIzizEzuPager* p = NewPager(1);
  TVivIzizEzuPager* other = NewPager(0);
  EXPECT_THROW(other->SetParent(p->GetDizPages(0)), Exception);
  auto* dock = new TDizDockPanel(form);
  dock->SetParent(form);
  EXPECT_THROW(other->SetParent(dock), Exception);
  EXPECT_EQ(other->Parent(), form);
}

// The wheel reaches the ribbon through its form: turned over the expanded ribbon while the
// focus is elsewhere it steps through the pages without wrapping round; with the focus in
// the ribbon, with the wheel switched off, while minimized or away from the ribbon the
// form's own wheel handling gets it.
TEST_F(RibbonTest, WheelStepsWithoutWrapping) {
  TVivIzizEzuPager* p = NewPager(3);
  p->SetActivePageIndex(0);
  auto* edit = new TEdit(form);
  edit->SetParent(form);
  edit->SetBounds(10, 200, 100, 24);
  edit->SetFocus();
  // Turns of the wheel that reached the form's own handling.
  int formWheels = 0, seen = 0;
  form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { ++seen; };
  auto reachedForm = [&] {
    const bool reached = seen > 0;
    seen = 0;
    formWheels += reached;
  };
  auto wheel = [&](int notches, int y = 80) {
    robot.Wheel(p->Handle(), 300, y, notches);
    Application->ProcessMessages();
    reachedForm();
  };
  wheel(-1);
  EXPECT_EQ(p->GetActivePageIndex(), 1);
  wheel(-1);
  wheel(-1);
  EXPECT_EQ(p->GetActivePageIndex(), 2);
  for (int i = 0; i < 3; ++i) wheel(1);
  EXPECT_EQ(p->GetActivePageIndex(), 0);
  EXPECT_EQ(formWheels, 0);
  wheel(-1, 160);  // below the ribbon
  EXPECT_EQ(p->GetActivePageIndex(), 0);
  EXPECT_EQ(formWheels, 1);
  p->EnableWheel = false;
  wheel(-1);
  EXPECT_EQ(p->GetActivePageIndex(), 0);
  EXPECT_EQ(formWheels, 2);
  p->EnableWheel = true;
  p->Collaps();
  wheel(-1, 20);
  EXPECT_EQ(p->GetActivePageIndex(), 0);
  EXPECT_EQ(formWheels, 3);
  p->Expand();
  p->SetFocus();
  wheel(-1);
  EXPECT_EQ(p->GetActivePageIndex(), 0);
  EXPECT_EQ(formWheels, 4);
}

// The form's procedure is a chain: a pager freed under another procedure chained over it
// leaves its link as a pass-through; freed as the outermost link it gives the form its
// earlier procedure back. Moving or sizing the form hides the key tips.
TEST_F(RibbonTest, FormProcedureChainSurvivesEitherOrder) {
  int earlier = 0, later = 0;
  const std::function<void(TMessage&)> original = form->WindowProc;
  TForm* f = form;
  form->WindowProc = [&earlier, original, f](TMessage& m) {
    if (m.Msg == WM_USER + 7) ++earlier;
    if (original) original(m);
    else f->WndProc(m);
  };
  TVivIzizEzuPager* p = NewPager(2);
  p->HandleNeeded();
  ASSERT_EQ(p->HookedForm(), form);
  p->GetDizPages(0)->ShortCutHint = "A";
  p->SetActivePageIndex(0);
  p->ShowShortCutHintOfAllPages();
  ASSERT_TRUE(p->KeyTipMode());
  form->SetBounds(form->Left(), form->Top(), form->Width() + 20, form->Height());
  EXPECT_FALSE(p->KeyTipMode());
  // Another procedure over the pager's link, then the pager goes first.
  struct TCounter {
    int* Count;
    std::function<void(TMessage&)> Underneath;
    void operator()(TMessage& m) const {
      if (m.Msg == WM_USER + 7) ++*Count;
      Underneath(m);
    }
  };
  form->WindowProc = TCounter{&later, form->WindowProc};
  delete p;
  form->Perform(WM_USER + 7, 0, 0);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(earlier, 1);
  // A pager freed as the outermost link puts back exactly what it found.
  TVivIzizEzuPager* q = NewPager(1);
  q->HandleNeeded();
  ASSERT_EQ(q->HookedForm(), form);
  delete q;
  EXPECT_NE(form->WindowProc.target<TCounter>(), nullptr);
  form->Perform(WM_USER + 7, 0, 0);
  EXPECT_EQ(later, 2);
  EXPECT_EQ(earlier, 2);
  form->SetBounds(form->Left(), form->Top(), form->Width() - 20, form->Height());
}

// Dropped on a form in the designer, a named pager gets three pages named after it, the
// first active; not while the form is being read, and not when it already owns a page.
TEST_F(RibbonTest, DesignerDropGivesThreeDefaultPages) {
  auto* design = new TForm(nullptr);
  design->SetBounds(0, 0, 600, 300);
  design->SetDesigning(true);
  auto drop = [&](const std::string& Name, bool OwnPage) {
    auto* p = new TVivIzizEzuPager(design);
    p->SetName(Name);
    if (OwnPage) new TDizPage(p);
    p->SetParent(design);
    p->HandleNeeded();
    return p;
  };
  TVivIzizEzuPager* p = drop("Ribbon", false);
  ASSERT_EQ(p->GetVivIzizEzuPageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    TDizPage* page = p->GetDizPages(i);
    EXPECT_EQ(page->Name(), "Ribbon" + std::to_string(i + 1));
    EXPECT_EQ(page->Caption(), page->Name());
    EXPECT_EQ(page->Owner(), design);
    EXPECT_EQ(page->Parent(), p);
  }
  EXPECT_EQ(p->GetActivePageIndex(), 0);
  // Once only: a new window does not add more.
  p->RecreateWnd();
  p->HandleNeeded();
  EXPECT_EQ(p->GetVivIzizEzuPageCount(), 3);
  EXPECT_EQ(drop("Owning", true)->GetVivIzizEzuPageCount(), 0);
  design->SetLoading(true);
  TVivIzizEzuPager* read = drop("Read", false);
  design->SetLoading(false);
  EXPECT_EQ(read->GetVivIzizEzuPageCount(), 0);
  // Outside the designer nothing is added.
  TVivIzizEzuPager* run = NewPager();
  run->SetName("Running");
  run->HandleNeeded();
  EXPECT_EQ(run->GetVivIzizEzuPageCount(), 0);
  delete design;
}

// A stored ribbon reads back through the form reader: its options, tab groups and pages
// (linked to the pager in their stored order, the stored page active); written again, it
// lists the pages first and leaves defaults and the version out.
TEST_F(RibbonTest, StoredRibbonReadsBackAndWritesAgain) {
  const std::string text =
      "object F: TForm\n"
      "  object Ribbon: TVivIzizEzuPager\n"
      "    Left = 0\n    Top = 0\n    Width = 600\n    Height = 149\n"
      "    ActivePage = Page2\n    AntiAlias = aaAntiAlias\n    CanMove = False\n"
      "    Caption.Caption = 'Doc - Editor'\n    Caption.Indent = 40\n    CaptionButtons = [cbClose]\n"
      "    EnableWheel = False\n    HidePagesOnDblClick = False\n    ShowHelpButton = False\n"
      "    ShowTabHint = True\n    TabSettings.StartMargin = 40\n    TabSettings.Spacing = 6\n"
      "    PageLeftMargin = 2\n    Persistence.Section = 'Ribbon'\n    Version = '9.9'\n"
      "    TabGroups = <\n      item\n        Caption = 'Tools'\n        TabIndexStart = 1\n"
      "        TabIndexEnd = 2\n      end>\n"
      "    object Page1: TDizPage\n      Caption = 'Home'\n      ShortCutHint = 'H'\n    end\n"
      "    object Page2: TDizPage\n      Caption = 'Insert'\n      TabHint = 'More'\n"
      "      ShortCutHintPos = shpTop\n    end\n"
      "    object Page3: TDizPage\n      Caption = 'View'\n      TabEnabled = False\n    end\n"
      "  end\n"
      "end\n";
  auto* read = new TForm(nullptr);
  ReadComponentFromText(text, read);
  auto* p = dynamic_cast<TVivIzizEzuPager*>(read->FindComponent("Ribbon"));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->GetVivIzizEzuPageCount(), 3);
  EXPECT_EQ(p->GetDizPages(0)->Caption(), "Home");
  EXPECT_EQ(p->GetDizPages(2)->Name(), "Page3");
  EXPECT_EQ(p->GetActivePageIndex(), 1);
  EXPECT_TRUE(p->GetDizPages(1)->Visible());
  EXPECT_FALSE(p->GetDizPages(0)->Visible());
  EXPECT_EQ(p->AntiAlias(), aaAntiAlias);
  EXPECT_FALSE(p->CanMove);
  EXPECT_EQ(p->Caption()->Caption(), "Doc - Editor");
  EXPECT_EQ(p->Caption()->Indent(), 40);
  EXPECT_EQ(p->CaptionButtons(), TCaptionButtons{cbClose});
  EXPECT_FALSE(p->EnableWheel);
  EXPECT_FALSE(p->HidePagesOnDblClick);
  EXPECT_FALSE(p->ShowHelpButton());
  EXPECT_EQ(p->HelpButton(), nullptr);
  EXPECT_TRUE(p->ShowTabHint);
  EXPECT_EQ(p->TabSettings()->StartMargin(), 40);
  EXPECT_EQ(p->TabSettings()->Spacing(), 6);
  EXPECT_EQ(p->PageLeftMargin(), 2);
  EXPECT_EQ(p->GetDizPageRect().Left, 4 + 2);
  EXPECT_EQ(p->Persistence()->Section(), "Ribbon");
  EXPECT_EQ(p->Version(), "3.5.3.0");
  ASSERT_EQ(p->TabGroups()->Count(), 1);
  EXPECT_EQ(p->TabGroups()->Items(0)->Caption(), "Tools");
  EXPECT_EQ(p->TabGroups()->Items(0)->TabIndexEnd(), 2);
  EXPECT_EQ(p->GetDizPages(0)->ShortCutHint, "H");
  EXPECT_EQ(p->GetDizPages(1)->TabHint, "More");
  EXPECT_EQ(p->GetDizPages(1)->ShortCutHintPos, shpTop);
  EXPECT_FALSE(p->GetDizPages(2)->TabEnabled());
  // Written again: pages first in tab order (after a move), changed values only.
  p->MoveDizPage(2, 0);
  const std::string written = WriteComponentToText(read);
  const size_t p3 = written.find("object Page3"), p1 = written.find("object Page1");
  ASSERT_NE(p3, std::string::npos);
  EXPECT_LT(p3, p1);
  for (const char* stored : {"ActivePage = Page2", "CaptionButtons = [cbClose]", "Caption.Caption = 'Doc - Editor'",
                             "TabSettings.Spacing = 6", "EnableWheel = False", "TabIndexStart = 1"})
    EXPECT_NE(written.find(stored), std::string::npos) << stored;
  for (const char* left : {"Version", "ShowNonSelectedTabs", "PageIndex", "TabSettings.Height", "AutoPosition"})
    EXPECT_EQ(written.find(left), std::string::npos) << left;
  // And read into a fresh form it gives the same ribbon.
  auto* again = new TForm(nullptr);
  ReadComponentFromText(written, again);
  auto* q = dynamic_cast<TVivIzizEzuPager*>(again->FindComponent("Ribbon"));
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(q->GetVivIzizEzuPageCount(), 3);
  EXPECT_EQ(q->GetDizPages(0)->Caption(), "View");
  EXPECT_EQ(q->GetActivePage()->Name(), "Page2");
  EXPECT_EQ(q->CaptionButtons(), TCaptionButtons{cbClose});
  delete again;
  delete read;
}

TEST_F(RibbonTest, TabsGiveWaySpacingFirstThenWidestByFive) {
  TVivIzizEzuPager* p = NewPager(5);
  const int natural = p->GetTotalTabsWidth();
  const TRect row = p->GetTabsRect();
  // Narrow the row so the five tabs are 3 px too wide: the spacing alone gives way.
  p->SetBounds(0, 0, p->Width() - (row.Width() - natural) - 3, p->Height());
  p->UpdateTabSizes();
  EXPECT_EQ(p->TabSpacing(), 3);
  EXPECT_EQ(p->TabLeftMargin(), 4);
  // Far narrower: margins at 3, then the widest tab shrinks, never below 24.
  p->SetBounds(0, 0, 250, p->Height());
  p->InitializeTabsSize();
  p->UpdateTabSizes();
  EXPECT_EQ(p->TabSpacing(), 3);
  EXPECT_EQ(p->TabLeftMargin(), 3);
  for (int i = 0; i < 5; ++i) EXPECT_GE(p->GetDizPages(i)->GetTabWidth(), 24);
  // The row overflows: a right scroll button 12 px wide at the row's end.
  ASSERT_NE(p->TabScrollRight(), nullptr);
  EXPECT_TRUE(p->TabScrollRight()->Visible());
  EXPECT_EQ(p->TabScrollRight()->Width(), 12);
  EXPECT_EQ(p->TabScrollRight()->Left() + 12, p->GetTabsRect().Right);
  // Widening restores spacing and margins, never beyond their settings.
  p->SetBounds(0, 0, 900, p->Height());
  p->InitializeTabsSize();
  p->UpdateTabSizes();
  EXPECT_EQ(p->TabSpacing(), 4);
  EXPECT_EQ(p->TabLeftMargin(), 4);
  EXPECT_EQ(p->GetTotalTabsWidth(), natural);
}

TEST_F(RibbonTest, TabGroupsAndCustomColour) {
  TVivIzizEzuPager* p = NewPager(4);
  TTabGroupItem* g = p->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  bool l = false, r = false;
  TRect gr = p->GetTabGroupRect(0, l, r);
  EXPECT_EQ(gr.Left, p->GetTabRect(1).Left - 2);
  EXPECT_EQ(gr.Right, p->GetTabRect(2).Right + 2);
  EXPECT_TRUE(l && r);
  EXPECT_EQ(p->GroupOfTab(2), 0);
  g->SetTabIndexEnd(9);
  EXPECT_EQ(p->GetTabGroupRect(0, l, r).Left, -1);
  g->SetCustomColor(clRed);
  EXPECT_FALSE(g->DefaultAppearance());
  EXPECT_EQ(g->GroupAppearance()->BorderColor(), clRed);
  EXPECT_EQ(g->GroupAppearance()->ColorMirrorTo(), clRed);
  EXPECT_EQ(g->GroupAppearance()->TabAppearance()->BorderColorSelected(), clRed);
  EXPECT_EQ(p->GetTabRect(-1).Left, -1);
  p->GetDizPages(3)->SetTabVisible(false);
  EXPECT_EQ(p->GetTabRect(3), (TRect{-1, -1, -1, -1}));
}

TEST_F(RibbonTest, ScrollButtonGeometryAndArrow) {
  TVivIzizEzuPager* p = NewPager(1);
  auto* b = new TDizPageScrollButton(form);
  EXPECT_EQ(b->Width(), 23);
  EXPECT_EQ(b->Height(), 22);
  EXPECT_EQ(b->Font()->GetName(), "Tahoma");
  b->SetParent(p);
  b->SetBounds(10, 80, 23, 22);
  b->SetScrollArrow(saLeft);
  TBitmap bmp(23, 22);
  b->PaintTo(bmp.Canvas()->GetHandle(), 0, 0);
  const TColor pen = BlendColor(clBlack, b->FrameColor(), 50) & 0xFFFFFF;
  const int cx = 11, cy = 11;
  EXPECT_EQ(bmp.Canvas()->GetPixel(cx - 1, cy) & 0xFFFFFF, pen);
  EXPECT_EQ(bmp.Canvas()->GetPixel(cx, cy - 1) & 0xFFFFFF, pen);
  EXPECT_EQ(bmp.Canvas()->GetPixel(cx, cy + 1) & 0xFFFFFF, pen);
  EXPECT_EQ(bmp.Canvas()->GetPixel(cx + 1, cy - 2) & 0xFFFFFF, pen);
  EXPECT_EQ(bmp.Canvas()->GetPixel(cx + 1, cy + 2) & 0xFFFFFF, pen);
  EXPECT_NE(bmp.Canvas()->GetPixel(cx - 1, cy - 1) & 0xFFFFFF, pen);
}

// The corner pixels outside the rounded frame show the parent: all four standalone, the left
// two at the left end of a group, the right two at its right end, none in the middle.
TEST_F(RibbonTest, ScrollButtonCornersShowTheParent) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 100, 60);
  panel->SetBevelOuter(::bvNone);
  panel->SetColor(TColor(0x1020E0));
  auto* b = new TDizPageScrollButton(form);
  b->SetParent(panel);
  b->SetBounds(10, 10, 23, 22);
  struct Case {
    TButtonPosition pos;
    bool left, right;
  } cases[] = {{bpStandalone, true, true}, {bpLeft, true, false}, {bpRight, false, true}, {bpMiddle, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.pos));
    b->SetButtonPosition(c.pos);
    TBitmap bmp(23, 22);
    b->PaintTo(bmp.Canvas()->GetHandle(), 0, 0);
    auto parent = [&](int x, int y) { return (bmp.Canvas()->GetPixel(x, y) & 0xFFFFFF) == 0x1020E0; };
    EXPECT_EQ(parent(0, 0), c.left);
    EXPECT_EQ(parent(0, 21), c.left);
    EXPECT_EQ(parent(22, 0), c.right);
    EXPECT_EQ(parent(22, 21), c.right);
    EXPECT_FALSE(parent(1, 0));
  }
}

// ---- pages and fitting ------------------------------------------------------------------
// The active page's shadow: ShadowColor lightened 15 % on the line under the page and 20 % on
// the one below it.
TEST_F(RibbonTest, ActivePageShadowIsLightened) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  p->StylerInForce()->PageAppearance()->SetShadowColor(TColor(0x785028));  // RGB(40, 80, 120)
  p->Repaint();
  Application->ProcessMessages();
  TDizPage* page = p->GetDizPages(0);
  const int x = page->Left() + page->Width() / 2, bottom = page->Top() + page->Height();
  ASSERT_LT(bottom + 1, p->Height());
  EXPECT_EQ(WindowPixel(p->Handle(), x, bottom), COLORREF(0x8A5C2E));      // RGB(46, 92, 138)
  EXPECT_EQ(WindowPixel(p->Handle(), x, bottom + 1), COLORREF(0x906030));  // RGB(48, 96, 144)
  // The active tab's shadow: two lines at its right, the second blended into the tab area.
  TTabAppearance* tabs = p->StylerInForce()->TabAppearance();
  tabs->SetShadowColor(TColor(0x785028));
  p->Repaint();
  Application->ProcessMessages();
  const TRect t = p->GetTabRect(0);
  EXPECT_EQ(WindowPixel(p->Handle(), t.Right, t.Top + 6), COLORREF(0x785028));
  EXPECT_EQ(WindowPixel(p->Handle(), t.Right + 1, t.Top + 6),
            COLORREF(BlendColor(TColor(0x785028), tabs->BackGround()->Color(), 40)));
}

// The page takes its Color from the page appearance, and with RoundEdges its corners show the
// pager's pixels just outside it.
TEST_F(RibbonTest, PageTakesItsAppearanceColourAndRoundsItsCorners) {
  form->SetClientWidth(704);  // the whole pager on the screen
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  EXPECT_EQ(page->Color(), clBtnFace);
  p->StylerInForce()->PageAppearance()->SetColor(TColor(0x30A050));
  p->StylerInForce()->SetRoundEdges(true);
  p->Repaint();
  page->Repaint();
  Application->ProcessMessages();
  EXPECT_EQ(page->Color(), TColor(0x30A050));
  const int PL = page->Left(), PT = page->Top(), W = page->Width(), H = page->Height();
  // Outside the pager the tab area's colour stands in.
  const COLORREF back = COLORREF(ColorToRGB(p->StylerInForce()->TabAppearance()->BackGround()->Color()));
  auto pager = [&](int x, int y) {
    const COLORREF c = x >= 0 && y >= 0 && x < p->ClientWidth() && y < p->ClientHeight() ? WindowPixel(p->Handle(), x, y)
                                                                                        : CLR_INVALID;
    return c == CLR_INVALID ? back : c;
  };
  auto own = [&](int x, int y) { return WindowPixel(page->Handle(), x, y); };
  EXPECT_EQ(own(0, 0), pager(PL - 1, PT - 1));
  EXPECT_EQ(own(1, 0), pager(PL + 1, PT - 1));
  EXPECT_EQ(own(W - 1, 0), pager(PL + W + 1, PT));
  EXPECT_EQ(own(W - 2, H - 1), pager(PL + W + 1, PT + H));
  EXPECT_EQ(own(0, H - 2), pager(PL - 1, PT + H));
}

// Page and tab queries: the next page wrapping round (skipping hidden tabs when asked), the first
// and last visible tabs, tab groups holding the active page; glow speed and office hints.
TEST_F(RibbonTest, PageAndTabQueries) {
  TVivIzizEzuPager* p = NewPager(4);
  std::vector<TDizPage*> pg;
  for (int i = 0; i < 4; ++i) pg.push_back(p->GetDizPages(i));
  EXPECT_EQ(p->FindNextPage(nullptr, true, false), pg[0]);
  EXPECT_EQ(p->FindNextPage(nullptr, false, false), pg[3]);
  EXPECT_EQ(p->FindNextPage(pg[3], true, false), pg[0]);
  EXPECT_EQ(p->FindNextPage(pg[0], false, false), pg[3]);
  pg[0]->SetTabVisible(false);
  pg[3]->SetTabVisible(false);
  EXPECT_EQ(p->FindNextPage(pg[2], true, true), pg[1]);
  EXPECT_EQ(p->FindNextPage(pg[2], true, false), pg[3]);
  EXPECT_EQ(p->GetFirstVisibleTabIndex(), 1);
  EXPECT_EQ(p->GetLastVisibleTabIndex(), 2);
  EXPECT_FALSE(p->TabInDisplayRange(0));
  EXPECT_TRUE(p->TabInDisplayRange(2));
  EXPECT_FALSE(p->TabInDisplayRange(4));
  pg[1]->SetTabVisible(false);
  pg[2]->SetTabVisible(false);
  EXPECT_EQ(p->FindNextPage(pg[2], true, true), nullptr);
  EXPECT_EQ(p->GetFirstVisibleTabIndex(), -1);
  EXPECT_EQ(p->GetLastVisibleTabIndex(), -1);
  for (TDizPage* x : pg) x->SetTabVisible(true);
  TTabGroupItem* g = p->TabGroups()->Add();
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  p->SetActivePageIndex(2);
  EXPECT_TRUE(p->IsTabGroupVisible(0));
  p->SetActivePageIndex(3);
  EXPECT_FALSE(p->IsTabGroupVisible(0));
  EXPECT_FALSE(p->IsTabGroupVisible(1));
  g->SetTabIndexEnd(4);
  p->SetActivePageIndex(2);
  EXPECT_FALSE(p->IsTabGroupVisible(0));
  p->InvalidateActivePageAttachement();
  EXPECT_EQ(p->GetAlign(), daTop);
  const struct {
    TDockAlign side;
    TAlign align;
  } sides[] = {{daLeft, alLeft}, {daRight, alRight}, {daBottom, alBottom}, {daTop, alTop}};
  for (const auto& c : sides) {
    p->SetAlign(c.side);
    EXPECT_EQ(p->GetAlign(), c.side);
    EXPECT_EQ(p->Align(), c.align);
  }
  p->SetAlign(alNone);
  const int was = GlowSpeed;
  p->SetGlowSpeed(45);
  EXPECT_EQ(GlowSpeed, 45);
  p->SetGlowSpeed(was);
  TDizHintInfo hint;
  hint.SetTitle("Лента");
  p->SetOfficeHint(&hint);
  pg[1]->SetOfficeHint(&hint);
  EXPECT_EQ(p->OfficeHint()->Title(), "Лента");
  EXPECT_EQ(pg[1]->OfficeHint()->Title(), "Лента");
  EXPECT_NE(p->OfficeHint(), &hint);
}

// The styler's background bitmap shows behind a tab row without a colour of its own: stretched over the pager, centred, or
// tiled from (1, 1).
TEST_F(RibbonTest, StylerBackgroundBitmapIsPainted) {
  form->SetClientWidth(704);
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TCustomVivIzizEzuStyler* s = p->StylerInForce();
  s->BackGround()->SetSize(8, 8);
  s->BackGround()->Canvas()->Brush()->SetColor(TColor(0x2080F0));
  s->BackGround()->Canvas()->FillRect(TRect{0, 0, 8, 8});
  s->TabAppearance()->BackGround()->SetColor(clNone);  // the tab row lets the bitmap show
  const TRect tab = p->GetTabRect(0);
  const int y = tab.Top + 2, right = p->Width() - 120;
  struct Case {
    TBackGroundDisplay how;
    int x;
    bool shown;
  } cases[] = {{bdStretch, right, true}, {bdTile, right, true}, {bdCenter, right, false}, {bdCenter, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.how));
    s->SetBackGroundDisplay(c.how);
    p->Repaint();
    Application->ProcessMessages();
    EXPECT_EQ(WindowPixel(p->Handle(), c.x, y) == COLORREF(0x2080F0), c.shown);
  }
}

// Tab and tab-group images: an enabled tab shows Images, a disabled one DisabledImages; a group
// caption shows its image before its text.
// Pages the form owns (as a stored form's are) go with the form after the image list the
// tabs are drawn with: the pager only lets them leave its list, drawing nothing with the
// list that is gone.
TEST_F(RibbonTest, FormOwnedPagesGoWithTheFormAfterTheTabImages) {
  TVivIzizEzuPager* p = NewPager();
  for (const char* caption : {"Главная", "Вид", "Сервис"}) {
    auto* page = new TDizPage(form);
    page->SetCaption(caption);
    p->AddDizPage(page);
  }
  // Made after the pages, so the form frees it before them.
  auto* images = new TImageList(form);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap glyph(16, 16);
  images->Add(&glyph, nullptr);
  p->SetImages(images);
  for (int i = 0; i < 3; ++i) p->GetDizPages(i)->SetImageIndex(0);
  p->SetActivePageIndex(1);
  Application->ProcessMessages();
  // The image list goes first, then the pages; nothing may use the list once it went (the
  // sanitizer build reports any use).
  delete form;
  form = nullptr;
}

TEST_F(RibbonTest, TabAndGroupImages) {
  form->SetClientWidth(704);
  TVivIzizEzuPager* p = NewPager(3);
  auto list = [&](TColor c) {
    auto* l = new TImageList(form);
    l->SetWidth(16);
    l->SetHeight(16);
    TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(c);
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    l->Add(&glyph, nullptr);
    return l;
  };
  p->SetImages(list(TColor(0x0000D0)));
  p->SetDisabledImages(list(TColor(0xD00000)));
  p->GetDizPages(1)->SetImageIndex(0);
  p->GetDizPages(2)->SetImageIndex(0);
  p->GetDizPages(2)->SetTabEnabled(false);
  p->SetActivePageIndex(0);
  TTabGroupItem* g = p->TabGroups()->Add();
  g->SetCaption("Группа");
  g->SetImageIndex(0);
  g->SetTabIndexStart(1);
  g->SetTabIndexEnd(2);
  p->UpdateTabSizes();
  p->Repaint();
  Application->ProcessMessages();
  auto imageColour = [&](TRect r) {
    // The image's middle row: the first pixel of the list's colours along it.
    const int y = r.Top + r.Height() / 2;
    for (int x = r.Left; x < r.Right; ++x) {
      const COLORREF c = WindowPixel(p->Handle(), x, y);
      if (c == 0x0000D0 || c == 0xD00000) return c;
    }
    return COLORREF(CLR_INVALID);
  };
  EXPECT_EQ(imageColour(p->GetTabRect(1)), COLORREF(0x0000D0));
  EXPECT_EQ(imageColour(p->GetTabRect(2)), COLORREF(0xD00000));
  EXPECT_EQ(imageColour(p->GetTabRect(0)), COLORREF(CLR_INVALID));
  bool l, r;
  TRect gr = p->GetTabGroupRect(0, l, r);
  gr.Bottom = p->GetTabRect(1).Top;
  EXPECT_EQ(imageColour(gr), COLORREF(0x0000D0));
}

// The caption option button glows in over six ticks, fades out over seven after the mouse leaves
// (its face shows while it fades), and likewise for a press.
TEST_F(RibbonTest, CaptionOptionButtonGlows) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TVivIzizEzu* t = p->GetDizPages(0)->CreateVivIzizEzu();
  const TRect O = t->GetOptionIndicatorRect();
  ASSERT_GE(O.Left, 0);
  auto pixel = [&] {
    t->Repaint();
    return WindowPixel(t->Handle(), O.Left + 3, (O.Top + O.Bottom) / 2);
  };
  const COLORREF idle = pixel();
  t->SetOptionButtonHot(true);
  EXPECT_EQ(t->OptionGlowState(), 0);
  EXPECT_TRUE(t->OptionGlowRunning());
  int ticks = 0;
  while (t->OptionGlowRunning() && ticks < 20) t->OptionTimerProc(nullptr), ++ticks;
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(t->OptionHoverGlow(), 120);
  const COLORREF hot = pixel();
  EXPECT_NE(hot, idle);
  t->SetOptionButtonHot(false);
  t->OptionTimerProc(nullptr);
  const COLORREF fading = pixel();
  EXPECT_NE(fading, idle);
  ticks = 1;
  while (t->OptionGlowRunning() && ticks < 20) t->OptionTimerProc(nullptr), ++ticks;
  EXPECT_EQ(ticks, 7);
  EXPECT_EQ(t->OptionHoverGlow(), -20);
  EXPECT_EQ(t->OptionGlowState(), 2);
  EXPECT_EQ(pixel(), idle);
  t->SetOptionButtonDown(true);
  ticks = 0;
  while (t->OptionGlowRunning() && ticks < 20) t->OptionTimerProc(nullptr), ++ticks;
  EXPECT_EQ(t->OptionPressGlow(), 120);
  t->SetOptionButtonDown(false);
  while (t->OptionGlowRunning() && ticks < 40) t->OptionTimerProc(nullptr), ++ticks;
  EXPECT_LT(t->OptionPressGlow(), 0);
  EXPECT_EQ(pixel(), idle);
}

// The option button shows its picture centred: the pager's for a bar on a page that takes its
// parent's picture, the disabled one while the bar is disabled, else the bar's own.
TEST_F(RibbonTest, CaptionOptionButtonShowsItsPicture) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TVivIzizEzu* t = p->GetDizPages(0)->CreateVivIzizEzu();
  const TRect O = t->GetOptionIndicatorRect();
  ASSERT_GE(O.Left, 0);
  // A 6 x 6 square of one colour; its bottom-left pixel is the transparent one.
  auto square = [](TGDIPPicture* Target, TColor Color) {
    TBitmap bmp;
    bmp.SetSize(6, 6);
    bmp.Canvas()->Brush()->SetColor(Color);
    bmp.Canvas()->FillRect(TRect{0, 0, 6, 6});
    bmp.Canvas()->SetPixel(0, 5, clWhite);
    Target->Assign(&bmp);
  };
  square(p->OptionPicture(), clRed);
  square(p->OptionDisabledPicture(), clBlue);
  square(t->OptionPicture(), clLime);
  auto centre = [&] {
    t->Repaint();
    return WindowPixel(t->Handle(), O.Left + std::max(0, (O.Width() - 6) / 2) + 3,
                       O.Top + std::max(0, (O.Height() - 6) / 2) + 2);
  };
  struct Case {
    bool parent, enabled;
    TColor color;
  } cases[] = {{true, true, clRed}, {true, false, clBlue}, {false, true, clLime}, {false, false, clLime}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.parent ? "parent" : "own") + (k.enabled ? ", enabled" : ", disabled"));
    t->SetParentOptionPicture(k.parent);
    t->SetEnabled(k.enabled);
    EXPECT_EQ(centre(), ColorToRGB(k.color));
  }
}

TEST_F(RibbonTest, CreateVivIzizEzuAndSequentialOrder) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  TVivIzizEzu* t = page->CreateVivIzizEzu();
  EXPECT_EQ(t->Caption(), "Untitled");
  EXPECT_EQ(t->Width(), 120);
  EXPECT_EQ(t->Left(), 3);
  EXPECT_EQ(t->Top(), 3);
  EXPECT_EQ(t->Height(), page->Height() - 6);
  EXPECT_FALSE(t->AutoSize());
  // Lefts 10, 5, 20 in child order give 5, 10, 20.
  page->SetAutoPosition(false);
  std::vector<TVivIzizEzu*> bars = {t, page->CreateVivIzizEzu(), page->CreateVivIzizEzu()};
  const int lefts[] = {10, 5, 20};
  for (int i = 0; i < 3; ++i) bars[i]->SetLeft(lefts[i]);
  TList list;
  page->GetSequencialToolBarList(&list);
  ASSERT_EQ(list.Count(), 3);
  const int want[] = {5, 10, 20};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TControl*>(list.Get(i))->Left(), want[i]);
}

// InsertVivIzizEzu puts a tool bar into the page's list at an index and MoveVivIzizEzu moves
// one; the page lays them out from the left in list order.
TEST_F(RibbonTest, InsertingAndMovingToolBarsOnAPage) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  TVivIzizEzu* a = page->CreateVivIzizEzu();
  TVivIzizEzu* b = page->CreateVivIzizEzu();
  auto* x = new TVivIzizEzu(form);
  x->SetWidth(80);
  page->InsertVivIzizEzu(1, x);
  ASSERT_EQ(page->GetVivIzizEzuCount(), 3);
  EXPECT_EQ(page->GetVivIzizEzus(1), x);
  EXPECT_EQ(x->Parent(), page);
  EXPECT_EQ(a->Left(), 3);
  EXPECT_EQ(x->Left(), 3 + a->Width() + 3);
  EXPECT_EQ(b->Left(), x->Left() + x->Width() + 3);
  page->InsertVivIzizEzu(0, x);  // already listed: nothing
  EXPECT_EQ(page->GetVivIzizEzuCount(), 3);
  EXPECT_EQ(page->GetVivIzizEzus(1), x);
  page->MoveVivIzizEzu(1, 0);
  EXPECT_EQ(page->GetVivIzizEzus(0), x);
  EXPECT_EQ(x->Left(), 3);
  EXPECT_EQ(a->Left(), 3 + x->Width() + 3);
  page->MoveVivIzizEzu(0, 3);  // out of range: nothing
  page->MoveVivIzizEzu(-1, 0);
  EXPECT_EQ(page->GetVivIzizEzus(0), x);
  EXPECT_EQ(page->GetVivIzizEzus(2), b);
}

// A compact tool bar's button takes the look of the styler's compact glow buttons.
TEST_F(RibbonTest, CompactButtonTakesTheStylersCompactLook) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  TVivIzizEzu* c = page->CreateVivIzizEzu();
  c->SetCaption("Font");
  c->SetCompactCaption("Font");
  c->SetAutoSizeEx(true);
  for (const char* n : {"Bold", "Italic"}) Glow(c, n)->SetAutoSize(true);
  c->SetControlsPosition(true);
  c->SetCompactMode(true);
  ASSERT_NE(c->CompactButton(), nullptr);
  ASSERT_NE(c->StylerInForce(), nullptr);
  TGlowButtonAppearance* want = c->StylerInForce()->CompactGlowButtonAppearance();
  want->SetColorTo(0x123456);
  want->SetBorderColor(0x654321);
  c->CompactButton()->Appearance()->SetColorTo(0x0000FF);
  c->UpdateCompactButton();
  EXPECT_EQ(c->CompactButton()->Appearance()->ColorTo(), TColor(0x123456));
  EXPECT_EQ(c->CompactButton()->Appearance()->BorderColor(), TColor(0x654321));
}

// A page bar opened in its compact window: the clone shows no right handle and its corners,
// left and right, are not cut out but take the body colour (the mirror colour of a bar on a
// page), in every look.
TEST_F(RibbonTest, TheCompactCloneKeepsItsCornersInTheBodyColour) {
  for (TToolBarStyle look : {bsOffice2003Blue, bsOffice2007Luna, bsOffice2007Obsidian, bsOffice2007Silver, bsWindows7}) {
    SCOPED_TRACE(ToolBarStyleName(look));
    TVivIzizEzuPager* p = NewPager(1);
    auto* styler = new TVivIzizEzuOfficeStyler(form);
    styler->SetToolBarStyle(look);
    p->SetToolBarStyler(styler);
    TVivIzizEzu* c = FontBar(p);
    c->SetCompactMode(true);
    ASSERT_NE(c->CompactButton(), nullptr);
    robot.Click(c->CompactButton()->Handle(), 10, 10);
    Application->ProcessMessages();
    TDizCustomToolBar* clone = c->SelfClone();
    ASSERT_TRUE(clone && c->CompactWindow()->Visible());
    EXPECT_FALSE(clone->ShowRightHandle());
    clone->Repaint();
    const COLORREF body = ColorToRGB(styler->Color()->Mirror()->Color());
    const int W = clone->Width(), H = clone->Height();
    // The corner pixels the rounded border does not cover.
    for (TPoint at : {TPoint{0, 0}, TPoint{0, H - 1}, TPoint{1, H - 1}, TPoint{0, H - 2}, TPoint{W - 1, 0},
                      TPoint{W - 1, H - 1}, TPoint{W - 2, H - 1}, TPoint{W - 1, H - 2}})
      EXPECT_EQ(WindowPixel(clone->Handle(), at.X, at.Y), body) << at.X << ", " << at.Y;
    delete p;
  }
}

// A compact clone takes the styler of its bar and makes none of its own; a clone whose bar
// has no styler, or whose styler goes while the bar is compact, falls back to an internal
// styler of its own, as any bar does, and its window still opens and paints.
TEST_F(RibbonTest, TheCompactCloneMakesAStylerOfItsOwnOnlyWhenItFallsBackToIt) {
  enum TCase { cPagerStyler, cOwnOfficeStyler, cNoStyler, cStylerFreedWhileCompact };
  for (TCase k : {cPagerStyler, cOwnOfficeStyler, cNoStyler, cStylerFreedWhileCompact}) {
    SCOPED_TRACE(int(k));
    TVivIzizEzuPager* p = NewPager(1);
    TVivIzizEzuOfficeStyler* styler = nullptr;
    if (k == cOwnOfficeStyler || k == cStylerFreedWhileCompact) {
      styler = new TVivIzizEzuOfficeStyler(form);
      styler->SetToolBarStyle(bsOffice2007Obsidian);
      p->SetToolBarStyler(styler);
    }
    TVivIzizEzu* c = FontBar(p);
    if (k == cNoStyler) {
      c->SetParentStyler(false);
      ASSERT_EQ(c->ToolBarStyler(), nullptr);
      ASSERT_EQ(c->StylerInForce(), c->InternalStyler());
    }
    c->SetCompactMode(true);
    TDizCustomToolBar* clone = c->SelfClone();
    ASSERT_NE(clone, nullptr);
    if (k == cStylerFreedWhileCompact) {
      ASSERT_EQ(clone->StylerInForce(), styler);
      delete styler;
      styler = nullptr;
    }
    if (k == cPagerStyler || k == cOwnOfficeStyler) {
      ASSERT_NE(c->ToolBarStyler(), nullptr);
      EXPECT_EQ(clone->StylerInForce(), c->ToolBarStyler());
      if (styler) {
        EXPECT_EQ(clone->StylerInForce(), styler);
      }
      EXPECT_EQ(clone->InternalStyler(), nullptr);
      EXPECT_EQ(clone->FindComponent("InternalStyler"), nullptr);
    } else {
      ASSERT_NE(clone->InternalStyler(), nullptr);
      EXPECT_EQ(clone->StylerInForce(), clone->InternalStyler());
      EXPECT_NE(clone->InternalStyler(), c->InternalStyler());
      EXPECT_EQ(clone->FindComponent("InternalStyler"), clone->InternalStyler());
    }
    // The window opens with the clone in the styler's colour and paints it.
    robot.Click(c->CompactButton()->Handle(), 10, 10);
    Application->ProcessMessages();
    ASSERT_TRUE(c->CompactWindow()->Visible());
    EXPECT_EQ(c->CompactWindow()->Color(), clone->StylerInForce()->Color()->Color());
    clone->Repaint();
    // Back from compact: the bar has its buttons again and the clone is gone.
    c->SetCompactMode(false);
    EXPECT_EQ(c->SelfClone(), nullptr);
    EXPECT_EQ(c->GetToolBarControlCount(), 2);
    delete p;
    delete styler;
  }
}

// InvalidateAllVivIzizEzus repaints every tool bar of a visible page, none of a hidden one.
TEST_F(RibbonTest, InvalidatingAllToolBarsOfAPage) {
  TVivIzizEzuPager* p = NewPager(2);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  std::vector<TVivIzizEzu*> bars = {page->CreateVivIzizEzu(), page->CreateVivIzizEzu()};
  auto pending = [&](TVivIzizEzu* t) {
    RECT u{};
    return GetUpdateRect(t->Handle(), &u, FALSE) != FALSE;
  };
  Application->ProcessMessages();
  for (TVivIzizEzu* t : bars) ValidateRect(t->Handle(), nullptr);
  for (TVivIzizEzu* t : bars) ASSERT_FALSE(pending(t));
  page->InvalidateAllVivIzizEzus();
  for (TVivIzizEzu* t : bars) EXPECT_TRUE(pending(t));
  for (TVivIzizEzu* t : bars) ValidateRect(t->Handle(), nullptr);
  p->SetActivePageIndex(1);
  ASSERT_FALSE(page->Visible());
  for (TVivIzizEzu* t : bars) ValidateRect(t->Handle(), nullptr);
  page->InvalidateAllVivIzizEzus();
  for (TVivIzizEzu* t : bars) EXPECT_FALSE(pending(t)) << "the page is hidden";
}

TEST_F(RibbonTest, FittingShrinksSmallestSavingThenCompactsRightMost) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetBounds(0, 0, 1200, 149);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  std::vector<TVivIzizEzu*> bars;
  for (int b = 0; b < 3; ++b) {
    TVivIzizEzu* t = page->CreateVivIzizEzu();
    t->SetCaption("Group " + std::to_string(b));
    t->SetAutoSizeEx(true);
    for (int k = 0; k < 3; ++k) Glow(t, b == 1 ? "Wider label " + std::to_string(k) : "Go " + std::to_string(k));
    t->SetControlsPosition(true);
    bars.push_back(t);
  }
  page->UpdateVivIzizEzusPosition();
  TButtonSizeState st = bsLabel;
  std::vector<int> savings;
  for (auto* t : bars) savings.push_back(t->SmallerVariantDifference(true, st));
  EXPECT_EQ(st, bsLabel);
  // The difference query changes nothing.
  for (auto* t : bars)
    for (int i = 0; i < t->ControlCount(); ++i)
      EXPECT_EQ(static_cast<TDovAvarOrodez*>(t->Controls(i))->ButtonSizeState(), bsLarge);
  // Three large buttons save their large widths minus the widest label width.
  {
    int large = 0, label = 0;
    for (int i = 0; i < bars[0]->ControlCount(); ++i) {
      auto* g = static_cast<TDovAvarOrodez*>(bars[0]->Controls(i));
      large += g->Width();
      label = std::max(label, int(g->GetButtonSize(bsLabel).X));
    }
    EXPECT_EQ(savings[0], large - label);
  }
  // An exact fit with 2 px to spare still shrinks one step: the smallest saving, the
  // right-most on ties (bars 0 and 2 save the same).
  TVivIzizEzu* last = bars.back();
  const int exact = last->Left() + last->Width() + 2;
  p->SetBounds(0, 0, exact + 8, 149);
  ASSERT_EQ(page->Width(), exact);
  page->DecreaseToolBarSize();
  auto state = [](TVivIzizEzu* t) { return static_cast<TDovAvarOrodez*>(t->Controls(0))->ButtonSizeState(); };
  EXPECT_EQ(state(bars[2]), bsLabel);
  EXPECT_EQ(state(bars[0]), bsLarge);
  EXPECT_EQ(state(bars[1]), bsLarge);
  // Very narrow: everything shrinks, then the right-most goes compact first.
  p->SetBounds(0, 0, 48, 149);
  page->DecreaseToolBarSize();
  EXPECT_TRUE(bars[2]->IsSmallestVariant());
  EXPECT_EQ(bars[2]->Width(), 45);
  ASSERT_NE(bars[2]->CompactButton(), nullptr);
  TDovAvarOrodez* cb = bars[2]->CompactButton();
  EXPECT_EQ(cb->Left(), 0);
  EXPECT_EQ(cb->Top(), 0);
  EXPECT_EQ(cb->Width(), 45);
  EXPECT_EQ(cb->Layout(), blGlyphTop);
  EXPECT_EQ(cb->DropDownPosition(), dpBottom);
  EXPECT_FALSE(cb->DropDownSplit());
  EXPECT_EQ(cb->Style(), bsCheck);
  EXPECT_EQ(cb->ShortCutHintPos(), shpBelowBottomCenter);
  // Without a compact picture the compact button shows the bar's image at CompactImageIndex,
  // at once; a compact picture given later takes over.
  auto* images = new TImageList(form);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap glyph(16, 16);
  images->Add(&glyph, nullptr);
  bars[2]->SetImages(images);
  bars[2]->SetCompactImageIndex(0);
  EXPECT_EQ(cb->Images(), images);
  EXPECT_EQ(cb->ImageIndex(), 0);
  bars[2]->SetCompactImageIndex(-1);
  EXPECT_EQ(cb->ImageIndex(), -1);
  TGDIPPicture picture;
  picture.Assign(&glyph);
  ASSERT_FALSE(picture.GetEmpty());
  bars[2]->SetCompactPicture(&picture);
  EXPECT_FALSE(cb->Picture()->GetEmpty());
  // The reduced clone takes the bar's saved automatic settings back on request.
  TDizCustomToolBar* clone = bars[2]->SelfClone();
  ASSERT_NE(clone, nullptr);
  bars[2]->GetInCompactWidth();
  ASSERT_TRUE(bars[2]->SelfCloneReduced());
  clone->SetAutoPositionControls(false);
  clone->SetAutoSizeEx(false);
  bars[2]->UpdateControlsVisibility();
  EXPECT_TRUE(clone->AutoPositionControls());
  EXPECT_TRUE(clone->AutoSize());
  // Widening un-compacts the left-most compact bar once it fits, restoring order and the
  // three auto settings.
  p->SetBounds(0, 0, 1158, 149);
  page->IncreaseToolBarSize();
  for (auto* t : bars) {
    EXPECT_FALSE(t->IsSmallestVariant());
    EXPECT_TRUE(t->AutoPositionControls());
    EXPECT_TRUE(t->AutoSize());
    EXPECT_TRUE(t->AutoArrangeButtons());
    EXPECT_EQ(t->GetToolBarControlCount(), 3);
  }
  EXPECT_EQ(static_cast<TDovAvarOrodez*>(bars[2]->GetToolBarControls(0))->Caption(), "Go 0");
}

// A page whose tool bars stand in its layout's order keeps each bar's next saving or need
// from step to step and lays out once; a page that also holds a visible bar of no width is
// measured and scanned anew at every step. Narrowed and widened alike, both reach the same
// variants, compact states and places.
TEST_F(RibbonTest, FittingKeepsTheChoicesOfAFullRescan) {
  struct Spec {
    int Buttons;
    const char* Caption;
  };
  const Spec specs[] = {{3, "Go"}, {1, "Single"}, {4, "Wider label"}, {2, "Ab"}, {3, "Go"}, {1, "X"}};
  auto makePage = [&](int top, bool zeroWidthBar) {
    TVivIzizEzuPager* p = NewPager(1);
    p->SetBounds(0, top, 1400, 149);
    p->SetActivePageIndex(0);
    TDizPage* page = p->GetDizPages(0);
    std::vector<TVivIzizEzu*> bars;
    for (const Spec& s : specs) {
      TVivIzizEzu* t = page->CreateVivIzizEzu();
      t->SetAutoSizeEx(true);
      for (int k = 0; k < s.Buttons; ++k) Glow(t, s.Caption + std::string(" ") + std::to_string(k));
      t->SetControlsPosition(true);
      bars.push_back(t);
    }
    if (zeroWidthBar) {
      TVivIzizEzu* z = page->CreateVivIzizEzu();
      z->SetBounds(0, 3, 0, z->Height());
      EXPECT_EQ(z->Width(), 0);
    }
    page->UpdateVivIzizEzusPosition();
    return std::make_pair(p, bars);
  };
  auto [kept, keptBars] = makePage(0, false);
  auto [rescanned, rescannedBars] = makePage(150, true);
  auto shape = [](const std::vector<TVivIzizEzu*>& bars) {
    std::string s;
    for (TVivIzizEzu* t : bars) {
      s += std::to_string(t->Left()) + "+" + std::to_string(t->Width()) + (t->IsSmallestVariant() ? "c" : "");
      for (int i = 0; i < t->GetToolBarControlCount(); ++i)
        s += "glL"[static_cast<TDovAvarOrodez*>(t->GetToolBarControls(i))->ButtonSizeState()];
      s += " ";
    }
    return s;
  };
  ASSERT_EQ(shape(keptBars), shape(rescannedBars));
  const std::string full = shape(keptBars);
  std::set<std::string> seen;
  std::string marks;
  for (int w : {700, 560, 420, 380, 340, 250, 420, 700, 1400}) {
    kept->SetWidth(w);
    rescanned->SetWidth(w);
    ASSERT_EQ(shape(keptBars), shape(rescannedBars)) << "at " << w;
    seen.insert(shape(keptBars));
    marks += shape(keptBars);
  }
  // The walk went through label, glyph and compact states and came back to full size.
  EXPECT_GE(seen.size(), 6u);
  for (char mark : {'l', 'g', 'c'}) EXPECT_NE(marks.find(mark), std::string::npos) << mark;
  EXPECT_EQ(shape(keptBars), full);
}

// A page of more tool bars than a styler keeps in a plain list: fitted through the pager's
// size in steps to compact and back, the bars go compact from the right, the shared styler
// lists its bars again in their order, the screen lists its forms again, and a pager freed
// while its bars are compact leaves nothing behind.
TEST_F(RibbonTest, ManyToolBarsGoCompactFromTheRightAndComeBackWhole) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  std::vector<TVivIzizEzu*> bars;
  for (int i = 0; i < 48; ++i) {
    TVivIzizEzu* t = page->CreateVivIzizEzu();
    t->SetAutoSizeEx(true);
    t->SetCompactCaption("Group " + std::to_string(i));
    Glow(t, "Button " + std::to_string(i));
    t->SetControlsPosition(true);
    bars.push_back(t);
  }
  page->UpdateVivIzizEzusPosition();
  const int full = bars.back()->Left() + bars.back()->Width() + 40;
  p->SetWidth(full);
  auto shape = [&] {
    std::string s;
    for (TVivIzizEzu* t : bars) s += std::to_string(t->Left()) + "+" + std::to_string(t->Width()) + " ";
    return s;
  };
  const std::string fullShape = shape();
  TCustomVivIzizEzuStyler* styler = bars[0]->StylerInForce();
  ASSERT_NE(styler, nullptr);
  auto registered = [&] {
    std::vector<TCustomControl*> v;
    for (int i = 0; i < styler->ControlCount(); ++i) v.push_back(styler->Controls(i));
    return v;
  };
  const std::vector<TCustomControl*> before = registered();
  for (TVivIzizEzu* t : bars) EXPECT_EQ(std::count(before.begin(), before.end(), t), 1);
  const int forms = Screen->FormCount();
  int lastCompact = 0;
  for (int w : {full * 3 / 4, full / 2, full / 4, 300, full / 3, full}) {
    p->SetWidth(w);
    int compact = 0;
    for (int i = 0; i < int(bars.size()); ++i) {
      const bool c = bars[size_t(i)]->SelfClone() != nullptr;
      // Compact bars are the right-most ones, with a compact copy registered beside them.
      if (compact) {
        EXPECT_TRUE(c) << "bar " << i << " at " << w;
      }
      if (c) {
        ++compact;
        const std::vector<TCustomControl*> now = registered();
        EXPECT_EQ(std::count(now.begin(), now.end(), bars[size_t(i)]->SelfClone()), 1) << i;
      }
    }
    EXPECT_EQ(Screen->FormCount(), forms + compact) << "at " << w;
    if (w != full) {
      EXPECT_GT(compact, 0) << "at " << w;
    }
    if (w == 300) {
      EXPECT_GT(compact, 40);
    }
    lastCompact = compact;
  }
  EXPECT_EQ(lastCompact, 0);
  EXPECT_EQ(shape(), fullShape);
  EXPECT_EQ(registered(), before);
  EXPECT_EQ(Screen->FormCount(), forms);
  p->SetWidth(300);
  ASSERT_NE(bars.back()->SelfClone(), nullptr);
  delete p;
  EXPECT_EQ(Screen->FormCount(), forms);
}

TEST_F(RibbonTest, ButtonRowsAndKeyTipPositions) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  TVivIzizEzu* t = page->CreateVivIzizEzu();
  t->SetAutoPositionControls(false);
  std::vector<TDovAvarOrodez*> g;
  const int tops[] = {10, 12, 40, 70};
  for (int i = 0; i < 4; ++i) {
    g.push_back(Glow(t, "B" + std::to_string(i), bsLabel));
    g.back()->SetBounds(2 + 30 * i, tops[i], 28, 20);
  }
  t->UpdateButtonRowCount();
  EXPECT_EQ(t->ButtonRow(0), 10);
  EXPECT_EQ(t->ButtonRow(1), 40);
  EXPECT_EQ(t->ButtonRow(2), 70);
  struct Case {
    int Top, Height;
    TShortCutHintPos Want;
  } cases[] = {{10, 20, shpTopLeft}, {44, 20, shpLeft}, {70, 20, shpBottomLeft}, {2, t->Height() - t->CaptionHeight() - 15, shpBottom}};
  for (const Case& c : cases) {
    g[0]->SetBounds(g[0]->Left(), c.Top, 28, c.Height);
    TShortCutHintPos pos = shpAuto;
    t->OnGetGlowButtonShortCutHintPos(g[0], bsLabel, pos);
    EXPECT_EQ(pos, c.Want) << c.Top;
  }
  // Two rows: above top left and below bottom left.
  g[3]->SetVisible(false);
  g[0]->SetBounds(g[0]->Left(), 10, 28, 20);
  t->UpdateButtonRowCount();
  TShortCutHintPos pos = shpAuto;
  t->OnGetGlowButtonShortCutHintPos(g[0], bsLabel, pos);
  EXPECT_EQ(pos, shpAboveTopLeft);
  pos = shpAuto;
  t->OnGetGlowButtonShortCutHintPos(g[2], bsLabel, pos);
  EXPECT_EQ(pos, shpBelowBottomLeft);
}

TEST_F(RibbonTest, KeyTipTypingAndHoverFade) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TDizPage* page = p->GetDizPages(0);
  TVivIzizEzu* t = page->CreateVivIzizEzu();
  TDovAvarOrodez* a = Glow(t, "A", bsLabel);
  TDovAvarOrodez* b = Glow(t, "B", bsLabel);
  TDovAvarOrodez* c = Glow(t, "C", bsLabel);
  a->SetShortCutHint("FI");
  b->SetShortCutHint("FO");
  c->SetShortCutHint("X");
  c->SetEnabled(false);
  int clicks = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  page->ShowShortCutHintOfAllToolBars();
  int partial = 0;
  EXPECT_FALSE(t->HasShortCut("f", partial));
  EXPECT_EQ(partial, 2);
  // A disabled button's equal tip is neither clicked nor counted.
  partial = 0;
  EXPECT_FALSE(t->HasShortCut("X", partial));
  EXPECT_EQ(partial, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(page->HasShortCut("X"));
  EXPECT_FALSE(page->KeyTipMode());
  int aClicks = 0;
  a->OnClick = [&](TObject*) { ++aClicks; };
  EXPECT_TRUE(t->HasShortCut("fi", partial));
  EXPECT_EQ(aClicks, 1);
  // The hover fade steps by 20 and ends at 120, then at -20.
  t->StartHoverFade(true);
  for (int i = 0; i < 8; ++i) t->HoverFadeTick();
  EXPECT_EQ(t->HoverProgress(), 120);
  EXPECT_FALSE(t->HoverFadeRunning());
  t->StartHoverFade(false);
  for (int i = 0; i < 8; ++i) t->HoverFadeTick();
  EXPECT_EQ(t->HoverProgress(), -20);
}

// A styler without a hot colour has nothing to fade to: the fade ends at its first tick,
// the progress staying where that tick left it; a hot colour again fades the whole way.
TEST_F(RibbonTest, HoverFadeEndsWithoutHotColour) {
  TVivIzizEzuPager* p = NewPager(1);
  p->SetActivePageIndex(0);
  TVivIzizEzu* t = p->GetDizPages(0)->CreateVivIzizEzu();
  Glow(t, "A", bsLabel);
  ASSERT_NE(t->StylerInForce(), nullptr);
  TGradientBackground* hot = t->StylerInForce()->ColorHot();
  const TColor was = hot->Color();
  hot->SetColor(clNone);
  t->StartHoverFade(true);
  EXPECT_TRUE(t->HoverFadeRunning());
  t->HoverFadeTick();
  EXPECT_FALSE(t->HoverFadeRunning());
  EXPECT_EQ(t->HoverProgress(), 20);
  t->StartHoverFade(false);
  t->HoverFadeTick();
  EXPECT_FALSE(t->HoverFadeRunning());
  EXPECT_EQ(t->HoverProgress(), 0);
  // Only the first colour counts: a missing second colour still fades.
  hot->SetColor(was);
  hot->SetColorTo(clNone);
  t->StartHoverFade(true);
  int ticks = 0;
  while (t->HoverFadeRunning() && ticks < 20) t->HoverFadeTick(), ++ticks;
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(t->HoverProgress(), 120);
}

TEST_F(RibbonTest, CaptionDrawsHeadInExtendedColour) {
  TVivIzizEzuPager* p = NewPager(2);
  p->SetActivePageIndex(0);
  TVistaTextBackground* cap = p->StylerInForce()->PagerCaption();
  cap->SetTextColorExtended(clRed);
  cap->SetTextColor(clBlue);
  p->Caption()->SetCaption("Doc - Editor");
  TBitmap bmp(p->Width(), p->Height());
  p->PaintTo(bmp.Canvas()->GetHandle(), 0, 0);
  bool red = false, blue = false;
  for (int x = 0; x < p->Width(); ++x)
    for (int y = 0; y < 27; ++y) {
      const TColor c = bmp.Canvas()->GetPixel(x, y) & 0xFFFFFF;
      red = red || (GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60);
      blue = blue || (GetBValue(c) > 200 && GetRValue(c) < 60 && GetGValue(c) < 60);
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
}

TEST_F(RibbonTest, RibbonPictures) {
  form->SetBounds(0, 0, 720, 200);
  TVivIzizEzuPager* p = NewPager(0);
  for (const char* name : {"Home", "Insert", "Layout", "Review", "View"}) p->AddDizPage(name);
  p->Caption()->SetCaption("Doc - Editor");
  TTabGroupItem* g = p->TabGroups()->Add();
  g->SetCaption("Tools");
  g->SetTabIndexStart(3);
  g->SetTabIndexEnd(4);
  g->SetCustomColor(TColor(0x3060E0));
  p->SetActivePageIndex(1);
  TDizPage* page = p->GetDizPages(1);
  std::vector<TVivIzizEzu*> bars;
  for (int b = 0; b < 3; ++b) {
    TVivIzizEzu* t = page->CreateVivIzizEzu();
    t->SetCaption("Group " + std::to_string(b + 1));
    t->SetCompactCaption("Group " + std::to_string(b + 1));
    t->SetAutoSizeEx(true);
    for (int k = 0; k < 3; ++k) Glow(t, "Act " + std::to_string(3 * b + k));
    t->SetControlsPosition(true);
    bars.push_back(t);
  }
  page->UpdateVivIzizEzusPosition();
  page->UpdateAllToolBars();
  robot.MoveTo(p->Handle(), p->GetTabRect(2).Left + 5, 40);
  p->HotTab = 2;
  p->Invalidate();
  SavePng("lorm_ribbon_luna.png");
  p->SetWin7ScenicRibbon(true);
  SavePng("lorm_ribbon_win7.png");
  p->SetWin7ScenicRibbon(false);
  for (int w : {520, 300, 160, 60}) {
    form->SetBounds(0, 0, w, 200);
    p->SetBounds(0, 0, w, 149);
    SavePng("lorm_ribbon_" + std::to_string(w) + ".png");
  }
  EXPECT_TRUE(bars[2]->IsSmallestVariant());
}

}  // namespace

namespace {

// In the designer a left press on a tab reaches the pager; anything else is the designer's.
TEST_F(RibbonTest, ADesignedPagerTakesALeftPressOnATab) {
  TVivIzizEzuPager* p = NewPager(2);
  p->SetActivePageIndex(0);
  p->SetDesigning(true);
  const TRect tab = p->GetTabRect(1);
  const TPoint at{(tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2};
  EXPECT_EQ(p->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, at.Y)), 0);  // no button down
  const TPoint onForm = form->ScreenToClient(p->ClientToScreen(at));
  robot.MouseDown(form->Handle(), onForm.X, onForm.Y);
  EXPECT_EQ(p->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, at.Y)), 1);
  EXPECT_EQ(p->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, 140)), 0);  // below the tab row
  robot.MouseUp(form->Handle(), onForm.X, onForm.Y);
  EXPECT_EQ(p->GetActivePageIndex(), 1);
  p->SetDesigning(false);
  EXPECT_EQ(p->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(at.X, at.Y)), 0);
}

}  // namespace
