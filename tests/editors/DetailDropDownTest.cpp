// The detail drop-down: completion from the captions, Enter and Escape, the keys open and
// closed, the choice restored on cancel, and pictures of the pop-up in two looks.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "editors/DizDetailDropDown.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/FontMap.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempFolder.h"

using namespace DizDropDown;

namespace {

class DetailTest : public ::testing::Test {
protected:
  DetailTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
    d = new TDizDetailDropDown(form);
    d->SetParent(form);
    d->SetBounds(20, 20, 200, 21);
    for (const char* c : {"Alpha", "Beta", "Bravo"}) d->Items()->Add()->SetCaption(c);
    d->OnSelect = [this](TObject*) { ++selects; };
    d->SetFocus();
  }
  ~DetailTest() override { Application->Restart(); }
  int SelEnd() { return d->SelStart() + d->SelLength(); }
  // A second drop-down under the first, with the same three items.
  TDizDetailDropDown* Another() {
    auto* m = new TDizDetailDropDown(form);
    m->SetParent(form);
    m->SetBounds(20, 60, 200, 21);
    for (const char* cap : {"Alpha", "Beta", "Bravo"}) m->Items()->Add()->SetCaption(cap);
    return m;
  }

  THeadlessScope scope;
  TForm* form = nullptr;
  TDizDetailDropDown* d = nullptr;
  TRobot robot;
  int selects = 0;
};

TEST_F(DetailTest, TypingCompletesFromTheCaptions) {
  robot.Type("b");
  EXPECT_EQ(d->Text(), "beta");
  EXPECT_EQ(d->SelStart(), 1);
  EXPECT_EQ(SelEnd(), 4);
  EXPECT_EQ(d->ItemIndex(), 1);
  robot.Type("r");
  EXPECT_EQ(d->Text(), "bravo");
  EXPECT_EQ(d->SelStart(), 2);
  EXPECT_EQ(SelEnd(), 5);
  EXPECT_EQ(d->ItemIndex(), 2);
  // A letter no caption continues keeps the typed part and drops the rest.
  robot.Type("x");
  EXPECT_EQ(d->Text(), "brx");
  EXPECT_EQ(d->ItemIndex(), 2);
}

// A key typed over the whole text the user selected (Home, then Shift+End) completes from
// the text it leaves before the caret, and the completed item is chosen.
TEST_F(DetailTest, TypingOverTheWholeTextCompletes) {
  struct {
    int chosen;
    const char* typed;
    const char* text;
    int selEnd, index;
  } cases[] = {{1, "a", "alpha", 5, 0}, {0, "B", "Beta", 4, 1}, {1, "br", "bravo", 5, 2}, {2, "x", "x", 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.chosen) + " + " + c.typed);
    d->SetItemIndex(c.chosen);
    robot.PressKey(VK_HOME);
    robot.PressKey(VK_END, rsShift);
    ASSERT_EQ(d->SelLength(), int(d->Text().size()));
    robot.Type(c.typed);
    EXPECT_EQ(d->Text(), c.text);
    EXPECT_EQ(d->SelStart(), int(std::string(c.typed).size()));
    EXPECT_EQ(SelEnd(), c.selEnd);
    EXPECT_EQ(d->ItemIndex(), c.index);
  }
}

TEST_F(DetailTest, CompletionAlsoAfterThePopupWasOpened) {
  d->ShowDropDown();
  d->HideDropDown(false);
  d->SetFocus();
  robot.Type("br");
  EXPECT_EQ(d->Text(), "bravo");
  EXPECT_EQ(d->ItemIndex(), 2);
}

TEST_F(DetailTest, BackspaceDoesNotCompleteAgain) {
  robot.Type("be");
  EXPECT_EQ(d->Text(), "beta");
  robot.PressKey(VK_BACK);  // removes the selected tail
  EXPECT_EQ(d->Text(), "be");
  robot.PressKey(VK_BACK);
  EXPECT_EQ(d->Text(), "b");
}

TEST_F(DetailTest, LongCaptionIsCompletedWhole) {
  std::string longCaption = "Z" + std::string(300, 'q') + "end";
  d->Items()->Add()->SetCaption(longCaption);
  robot.Type("z");
  EXPECT_EQ(d->Text().size(), longCaption.size());
  EXPECT_EQ(d->Text(), "z" + longCaption.substr(1));
}

TEST_F(DetailTest, EnterSelectsOnlyAnExactCaption) {
  d->SetText("beta");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(d->ItemIndex(), -1);
  EXPECT_EQ(selects, 0);
  d->SetText("Beta");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(d->Items()->IndexOf("Beta"), 1);
  EXPECT_EQ(d->Items()->IndexOf("BETA"), -1);
}

TEST_F(DetailTest, SetItemIndexBoundsAndNegative) {
  d->SetItemIndex(2);
  EXPECT_EQ(d->Text(), "Bravo");
  EXPECT_EQ(selects, 1);
  d->SetItemIndex(3);  // past the end: nothing
  EXPECT_EQ(d->ItemIndex(), 2);
  d->SetItemIndex(-1);
  EXPECT_EQ(d->ItemIndex(), -1);
  EXPECT_EQ(d->Text(), "");
  EXPECT_EQ(selects, 2);
}

TEST_F(DetailTest, ArrowsOpenAndClosed) {
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(d->ItemIndex(), 0);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(d->ItemIndex(), 1);
  robot.PressKey(VK_UP);
  EXPECT_EQ(d->ItemIndex(), 0);
  d->ShowDropDown();
  ASSERT_TRUE(d->DroppedDown());
  SendMessage(d->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_TRUE(d->DroppedDown());
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->Selector()->GetItemIndex(), 1);
  EXPECT_EQ(d->Text(), "Beta");
  // Escape cancels: the item chosen before the opening comes back.
  d->HideDropDown(true);
  EXPECT_EQ(d->ItemIndex(), 0);
  EXPECT_EQ(d->Text(), "Alpha");
}

TEST_F(DetailTest, ClickOnARowChoosesAndCloses) {
  d->ShowDropDown();
  TCustomItemSelector* panel = d->Selector()->Panel();
  TRect r = panel->GetItemRect(2);
  robot.Click(panel->Handle(), r.Left + 5, r.Top + 5);
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_FALSE(d->DropDownForm()->Visible());
  EXPECT_EQ(d->ItemHeight(), 22);
  EXPECT_EQ(r.Height(), 22);
}

TEST_F(DetailTest, TypedLookupWithoutEditing) {
  d->SetEditorEnabled(false);
  SendMessage(d->Handle(), WM_CHAR, 'b', 0);
  SendMessage(d->Handle(), WM_CHAR, 'r', 0);
  EXPECT_EQ(d->LookupText(), "BR");
  EXPECT_EQ(d->ItemIndex(), 2);
}

// An item found by typing in the open list is scrolled into view, below and above.
TEST_F(DetailTest, TypedLookupShowsTheFoundItemInTheOpenList) {
  for (int i = 0; i < 60; ++i) d->Items()->Add()->SetCaption("Item " + std::to_string(i));
  d->Items()->Add()->SetCaption("Zulu");
  d->SetEditorEnabled(false);
  d->ShowDropDown();
  TDizCustomItemSelector* s = d->Selector();
  ASSERT_TRUE(s->VertScrollBar()->IsScrollBarVisible());
  auto shown = [&](int index) {
    const TRect r = s->Items()->Items(index)->ItemRect;
    const int top = r.Top + s->Panel()->Top();
    return top >= 0 && top + r.Height() <= s->ClientHeight();
  };
  ASSERT_FALSE(shown(63));
  robot.Type("z");
  EXPECT_EQ(d->ItemIndex(), 63);
  EXPECT_TRUE(shown(63));
  scope.Backend().Advance(600);
  robot.Type("a");
  EXPECT_EQ(d->ItemIndex(), 0);
  EXPECT_TRUE(shown(0));
}

TEST_F(DetailTest, TypedRunEndsHalfASecondAfterItsFirstKey) {
  d->SetEditorEnabled(false);
  SendMessage(d->Handle(), WM_CHAR, 'b', 0);
  scope.Backend().Advance(300);
  SendMessage(d->Handle(), WM_CHAR, 'r', 0);
  EXPECT_EQ(d->ItemIndex(), 2);
  scope.Backend().Advance(250);  // 550 ms after the first key: the run is over
  EXPECT_EQ(d->LookupText(), "");
  SendMessage(d->Handle(), WM_CHAR, 'a', 0);
  EXPECT_EQ(d->LookupText(), "A");
  EXPECT_EQ(d->ItemIndex(), 0);
}

TEST_F(DetailTest, PageDownWhileClosedMovesByTheVisibleRows) {
  for (int i = 0; i < 20; ++i) d->Items()->Add()->SetCaption("Item " + std::to_string(i));
  // The pop-up has had its size once.
  d->ShowDropDown();
  d->HideDropDown(false);
  SendMessage(d->Handle(), WM_KEYDOWN, VK_NEXT, 0);
  int v = d->Selector()->GetVisibleItemCount();
  ASSERT_GT(v, 0);
  EXPECT_EQ(d->ItemIndex(), v - 1);
  SendMessage(d->Handle(), WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(d->ItemIndex(), 0);
}

void KeepDetailPng(HWND h, const std::string& name) {
  const char* keep = std::getenv("LORM_KEEP_PNG");
  auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / name;
  EXPECT_TRUE(SaveWindowPng(h, path.string()));
  if (!keep) std::filesystem::remove(path);
}

TEST_F(DetailTest, PicturesOfThePopup) {
  d->Items()->Items(0)->SetNotes("First <b>letter</b> of the Greek alphabet");
  d->Items()->Items(1)->SetNotes("Second, <i>beta</i> tests");
  d->Items()->Items(2)->SetNotes("A <font color=\"clRed\">radio</font> word");
  d->SetItemHeight(40);
  d->CaptionFont()->SetStyle(TFontStyles{fsBold});
  d->DropDownWidth = 260;
  d->DropDownHeight = 140;
  struct Look {
    DUZERazav style;
    const char* png;
    TColor top, bottom;  // the selection band's two halves
  };
  for (const Look& look : {Look{tsOffice2007Luna, "lorm_detail_luna.png", 0xF4FEFF, 0xCAF8FF},
                           Look{tsWindows7, "lorm_detail_win7.png", 0xFDF4EB, 0xFDEADB}}) {
    SCOPED_TRACE(look.png);
    d->SetComponentStyle(look.style);
    d->SetItemIndex(1);
    d->ShowDropDown();
    d->Selector()->Panel()->SetItemHot(2);
    scope.Backend().Pump();
    KeepDetailPng(d->DropDownForm()->Handle(), look.png);
    // The plain first row shows the list's colour with its caption in dark ink; the chosen
    // second row carries the look's selection band: its upper half in BorderColorTop, its
    // lower half in BorderColorBottom.
    TDizCustomItemSelector* s = d->Selector();
    HWND h = s->Panel()->Handle();
    const TRect alpha = s->Items()->Items(0)->ItemRect, beta = s->Items()->Items(1)->ItemRect;
    EXPECT_EQ(alpha.Height(), 40);
    EXPECT_EQ(WindowPixel(h, alpha.Left + 1, alpha.Top + 20), ColorToRGB(s->Color()) & 0xFFFFFF);
    int ink = 0;
    for (int y = alpha.Top + 4; y < alpha.Top + 16; ++y)
      for (int x = alpha.Left + 6; x < alpha.Left + 40; ++x)
        if ((WindowPixel(h, x, y) & 0x808080) == 0) ++ink;
    EXPECT_GT(ink, 20) << "the bold caption Alpha";
    EXPECT_EQ(WindowPixel(h, beta.Left + 1, beta.Top + 4), COLORREF(look.top));
    EXPECT_EQ(WindowPixel(h, beta.Left + 1, beta.Top + 22), COLORREF(look.bottom));
    // The list fills the pop-up's width within its border from the first opening on: the
    // rows fit across, so only the vertical scroll bar shows and the third row begins
    // inside the list.
    EXPECT_EQ(s->Width(), d->DropDownForm()->ClientWidth() - 2);
    EXPECT_TRUE(s->VertScrollBar()->IsScrollBarVisible());
    EXPECT_FALSE(s->HorzScrollBar()->IsScrollBarVisible());
    RECT list;
    GetClientRect(s->Handle(), &list);
    EXPECT_GT(list.bottom, s->Items()->Items(2)->ItemRect.Top);
    d->HideDropDown(false);
  }
}

// Rows that all fit show from the top whatever row is chosen: nothing scrolls.
TEST_F(DetailTest, RowsThatFitShowFromTheTop) {
  robot.PressKey(VK_DOWN);
  robot.PressKey(VK_DOWN);  // Beta, chosen in the closed edit
  ASSERT_EQ(d->ItemIndex(), 1);
  for (int opening = 0; opening < 2; ++opening) {
    d->ShowDropDown();
    TDizCustomItemSelector* s = d->Selector();
    EXPECT_EQ(s->Height(), 100) << opening;
    EXPECT_EQ(s->Items()->Items(0)->ItemRect.Height(), 22) << opening;
    EXPECT_FALSE(s->VertScrollBar()->IsScrollBarVisible()) << opening;
    EXPECT_EQ(s->Panel()->Top(), 0) << opening;
    EXPECT_EQ(s->VertScrollBar()->Position(), 0) << opening;
    if (opening == 0) {
      KeepDetailPng(d->DropDownForm()->Handle(), "lorm_detail_three_rows.png");
      // The chosen second row is painted in the selection colours below a plain first
      // row; under the third row the selector's own colour shows.
      HWND h = s->Panel()->Handle();
      TRect alpha = s->Items()->Items(0)->ItemRect, beta = s->Items()->Items(1)->ItemRect;
      COLORREF plain = WindowPixel(h, alpha.Left + 3, alpha.Top + alpha.Height() / 2);
      EXPECT_EQ(plain & 0xFFFFFF, ColorToRGB(s->Color()) & 0xFFFFFF);
      EXPECT_NE(WindowPixel(h, beta.Right - 4, beta.Top + beta.Height() / 2), plain);
      EXPECT_EQ(WindowPixel(s->Handle(), 5, 90), plain);
    }
    d->HideDropDown(false);
  }
}


// Without sizes of its own the pop-up's list takes the edit's width and 100 pixels of height,
// and the pop-up fits the list; given sizes win.
TEST_F(DetailTest, PopupSizeFollowsTheEditOrTheGivenSizes) {
  d->ShowDropDown();
  ASSERT_NE(d->Selector(), nullptr);
  ASSERT_NE(d->DropDownForm(), nullptr);
  EXPECT_EQ(d->DropDownForm()->Width(), 200) << "the edit's width";
  const int frame = d->DropDownForm()->Height() - 100;
  EXPECT_GE(frame, 0);
  EXPECT_LT(frame, 60) << "borders, header and footer around the 100 pixels of the list";
  d->HideDropDown(true);
  auto* sized = new TDizDetailDropDown(form);
  sized->SetParent(form);
  sized->SetBounds(20, 60, 200, 21);
  sized->Items()->Add()->SetCaption("Gamma");
  sized->DropDownWidth = 260;
  sized->DropDownHeight = 150;
  sized->ShowDropDown();
  ASSERT_NE(sized->DropDownForm(), nullptr);
  EXPECT_EQ(sized->DropDownForm()->Width(), 260);
  EXPECT_EQ(sized->DropDownForm()->Height(), 150);
  sized->HideDropDown(true);
  // Sizing again while shown: the list is undocked and sized from the edit once more.
  struct TDetailProbe : TDizDetailDropDown {
    using TDizDetailDropDown::TDizDetailDropDown;
    using TDizDetailDropDown::UpdateDropDownSize;
    using TDizDetailDropDown::OnDropDownSizing;
  };
  auto* probe = new TDetailProbe(form);
  probe->SetParent(form);
  probe->SetBounds(20, 100, 240, 21);
  probe->Items()->Add()->SetCaption("Delta");
  probe->ShowDropDown();
  probe->DropDownForm()->SetBounds(probe->DropDownForm()->Left(), probe->DropDownForm()->Top(), 320, 300);
  probe->UpdateDropDownSize();
  EXPECT_EQ(probe->Selector()->Align(), alNone);
  EXPECT_EQ(probe->Selector()->Width(), 240);
  EXPECT_EQ(probe->Selector()->Height(), 100);
  EXPECT_EQ(probe->DropDownForm()->Width(), 240);
  EXPECT_EQ(probe->DropDownForm()->Height(), 100 + frame);
  // While the user sizes the pop-up the list is laid out again.
  probe->Selector()->Panel()->SetBounds(0, 0, 5, 5);
  probe->OnDropDownSizing(probe->DropDownForm());
  const TSize laidOut = probe->Selector()->GetItemPanelSize();
  EXPECT_NE(laidOut, (TSize{5, 5}));
  probe->Selector()->UpdateSelectorPanel();
  EXPECT_EQ(probe->Selector()->GetItemPanelSize(), laidOut) << "the layout the selector itself gives";
  probe->HideDropDown(true);
}
// The completion keeps the captions upper-cased between keys: after every kind of change
// of the items, a typed letter completes as it does in a drop-down given the changed
// items afresh (also while the items are still inside their BeginUpdate).
TEST_F(DetailTest, CompletionFollowsEveryChangeOfTheItems) {
  struct Case {
    const char* name;
    std::function<void(TDetailItems*)> change;
    const char* key;
  };
  // Each change leaves the old upper-cased captions completing differently.
  const Case cases[] = {
      {"caption changed", [](TDetailItems* i) { i->Items(1)->SetCaption("Carbon"); }, "c"},
      {"item inserted before", [](TDetailItems* i) { i->Insert(0)->SetCaption("Bismuth"); }, "b"},
      {"item deleted", [](TDetailItems* i) { i->Delete(1); }, "br"},
      {"item moved", [](TDetailItems* i) { i->Items(2)->SetIndex(0); }, "b"},
      {"items exchanged", [](TDetailItems* i) { i->Exchange(0, 2); }, "b"},
      {"all cleared and one added", [](TDetailItems* i) {
         i->Clear();
         i->Add()->SetCaption("Copper");
       },
       "c"},
      {"assigned from other items", [](TDetailItems* i) {
         TDetailItems other(nullptr);
         other.Add()->SetCaption("Cerium");
         other.Add()->SetCaption("Carbon");
         i->Assign(&other);
       },
       "c"},
      {"changed inside BeginUpdate, ended", [](TDetailItems* i) {
         i->BeginUpdate();
         i->Items(1)->SetCaption("Bohrium");
         i->Items(0)->SetIndex(2);
         i->EndUpdate();
       },
       "b"},
      {"changed inside BeginUpdate, still open", [](TDetailItems* i) {
         i->BeginUpdate();
         i->Items(1)->SetCaption("Carbon");
       },
       "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDizDetailDropDown* m = Another();
    m->SetFocus();
    robot.Type(c.key);  // completes once: the upper-cased captions are kept
    m->SetText("");
    c.change(m->Items());

    auto* fresh = new TDizDetailDropDown(form);
    fresh->SetParent(form);
    fresh->SetBounds(20, 100, 200, 21);
    for (int k = 0; k < m->Items()->Count(); ++k) fresh->Items()->Add()->SetCaption(m->Items()->Items(k)->Caption());
    fresh->SetFocus();
    robot.Type(c.key);
    ASSERT_NE(fresh->ItemIndex(), -1) << "the control completes";

    m->SetFocus();
    robot.Type(c.key);
    EXPECT_EQ(m->Text(), fresh->Text());
    EXPECT_EQ(m->ItemIndex(), fresh->ItemIndex());
    while (m->Items()->UpdateCount() > 0) m->Items()->EndUpdate();
    delete fresh;
    delete m;
  }
}

// The pop-up's list, opened again, holds the items as they are then: each change between
// two openings shows, and what was set on the list's own items in between is gone, as in a
// list opened for the first time.
TEST_F(DetailTest, ThePopupOpenedAgainShowsTheItemsAsTheyAreThen) {
  struct Case {
    const char* name;
    std::function<void(TDetailItems*)> change;
  };
  const Case cases[] = {
      {"nothing changed", [](TDetailItems*) {}},
      {"caption changed", [](TDetailItems* i) { i->Items(1)->SetCaption("Carbon"); }},
      {"item deleted", [](TDetailItems* i) { i->Delete(0); }},
      {"items added", [](TDetailItems* i) {
         i->Add()->SetCaption("Delta");
         i->Add()->SetCaption("Echo");
         i->Items(3)->SetImageIndex(4);
       }},
      {"all cleared", [](TDetailItems* i) { i->Clear(); }},
      {"image index changed", [](TDetailItems* i) { i->Items(2)->SetImageIndex(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDizDetailDropDown* m = Another();
    m->ShowDropDown();
    m->HideDropDown(true);
    TSelectorItems* shown = m->Selector()->Items();
    ASSERT_EQ(shown->Count(), 3);
    for (int k = 0; k < shown->Count(); ++k) {
      shown->Items(k)->SetEnabled(false);
      shown->Items(k)->SetHint("stale");
      shown->Items(k)->SetColor(clRed);
    }
    c.change(m->Items());
    m->ShowDropDown();
    ASSERT_EQ(shown->Count(), m->Items()->Count());
    for (int k = 0; k < shown->Count(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(shown->Items(k)->Caption(), m->Items()->Items(k)->Caption());
      EXPECT_EQ(shown->Items(k)->ImageIndex(), m->Items()->Items(k)->ImageIndex());
      EXPECT_TRUE(shown->Items(k)->Enabled());
      EXPECT_EQ(shown->Items(k)->Hint(), "");
      EXPECT_EQ(shown->Items(k)->Color(), clNone);
    }
    // A click on the last row chooses that row's item.
    if (shown->Count() > 0) {
      TCustomItemSelector* panel = m->Selector()->Panel();
      const int last = shown->Count() - 1;
      TRect r = panel->GetItemRect(last);
      robot.Click(panel->Handle(), r.Left + 5, r.Top + 5);
      EXPECT_EQ(m->ItemIndex(), last);
      EXPECT_EQ(m->Text(), m->Items()->Items(last)->Caption());
    }
    m->HideDropDown(true);
    delete m;
  }
}


// A list of 50,000 rows, over a million pixels: the rows at its end are shown as they are
// paged to and chosen by a click as any other.
TEST_F(DetailTest, TheLastRowsOfAVeryLongListAreShownAndClicked) {
  constexpr int kRows = 50000;
  d->Items()->BeginUpdate();
  for (int i = 3; i < kRows; ++i) d->Items()->Add()->SetCaption("Row " + std::to_string(i));
  d->Items()->EndUpdate();
  // Opened on a row near the end.
  d->SetItemIndex(kRows - 40);
  d->ShowDropDown();
  Headless().Pump();
  TDizCustomItemSelector* host = d->Selector();
  TCustomItemSelector* panel = host->Panel();
  ASSERT_GT(panel->ListHeight(), 1000000);
  ASSERT_EQ(host->GetItemIndex(), kRows - 40);
  for (int k = 0; k < 20 && host->GetItemIndex() < kRows - 1; ++k) {
    SendMessage(d->Handle(), WM_KEYDOWN, VK_NEXT, 0);
    Headless().Pump();
    const int i = host->GetItemIndex();
    const int top = panel->GetItemRect(i).Top + panel->Top();
    EXPECT_GE(top, 0) << i;
    EXPECT_LE(top + 22, host->ClientHeight()) << i;
  }
  ASSERT_EQ(host->GetItemIndex(), kRows - 1);
  const TRect r = panel->GetItemRect(kRows - 3);
  robot.Click(host->Handle(), r.Left + 5, r.Top + panel->Top() + 5);
  EXPECT_EQ(d->ItemIndex(), kRows - 3);
  EXPECT_FALSE(d->DropDownForm()->Visible());
}

// Rows paged to for the first time have texts never drawn: each is drawn straight from the
// runs its measuring shaped, and a row repainted right after (the row the selection leaves)
// keeps the mask that first drawing made; rows shown again come from the masks the text
// cache keeps. Every page shows the bytes the same list shows with each of its texts laid
// out and drawn through its layout (its fonts named in other letter case, so that the text
// cache holds their texts apart): Cyrillic and Latin captions, digits, bold and italic
// mark-up in the notes, the chosen row in the selection colours, plain rows around it.
TEST_F(DetailTest, RowsDrawnFromNewTextsShowWhatTheirLayoutsShow) {
  struct Row {
    const char* caption;
    const char* notes;
  } const rows[] = {{"Газ ", "<b>note</b> "},
                    {"Плотность, кг/м³ ", "<b>Плотность</b> 0,6785 "},
                    {"Объёмные доли щ ш ю ", "<i>метан</i> 98,2 % "},
                    {"AVATAR Te To Yo ", "<b>Wave</b> fjord ffi "},
                    {"Ёмкость 0123456789 ", "<b>жирный</b> и <i>курсив</i> "}};
  constexpr int kItems = 60;
  const auto fill = [&](TDizDetailDropDown* x) {
    x->Items()->BeginUpdate();
    for (int i = 0; i < kItems; ++i) {
      const Row& r = rows[i % std::size(rows)];
      TDetailItem* it = x->Items()->Add();
      it->SetCaption(r.caption + std::to_string(7310 + i));  // texts no other test draws
      it->SetNotes(r.notes + std::to_string(7310 + 3 * i));
    }
    x->Items()->EndUpdate();
    x->SetItemHeight(36);
    x->DropDownWidth = 240;
    x->DropDownHeight = 150;
  };
  TDizDetailDropDown* reference = Another();
  for (TDizDetailDropDown* x : {d, reference}) x->Items()->Clear();
  fill(d);
  fill(reference);
  // The same faces to the font engine, other fonts to the text cache.
  for (TFont* f : {reference->CaptionFont(), reference->NotesFont()}) {
    std::string lower = f->GetName();
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_NE(lower, f->GetName());
    f->SetName(lower);
  }
  // The list's pixels after each key: Page Down over the whole list, a row down, then back to
  // the first page.
  const auto pages = [&](TDizDetailDropDown* x) {
    std::vector<std::vector<COLORREF>> shown;
    x->SetFocus();
    x->ShowDropDown();
    scope.Backend().Pump();
    HWND list = x->Selector()->Handle();
    const auto take = [&] {
      RECT r;
      GetClientRect(list, &r);
      std::vector<COLORREF>& px = shown.emplace_back();
      for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x) px.push_back(WindowPixel(list, x, y));
    };
    take();
    for (int key : {VK_NEXT, VK_NEXT, VK_NEXT, VK_DOWN, VK_NEXT, VK_NEXT, VK_DOWN, VK_DOWN, VK_NEXT, VK_HOME}) {
      SendMessage(x->Handle(), WM_KEYDOWN, WPARAM(key), 0);
      scope.Backend().Pump();
      take();
    }
    x->HideDropDown(false);
    return shown;
  };
  const std::size_t fromRunsBefore = FontMapTextsDrawnFromRuns();
  const std::vector<std::vector<COLORREF>> drawn = pages(d);
  EXPECT_GT(FontMapTextsDrawnFromRuns() - fromRunsBefore, std::size_t(2 * 20)) << "rows drawn from their runs";
  std::vector<std::vector<COLORREF>> laidOut;
  {
    FontMapDrawScope layouts;  // every text new to the cache is laid out at once
    const std::size_t before = FontMapTextsDrawnFromRuns();
    laidOut = pages(reference);
    EXPECT_EQ(FontMapTextsDrawnFromRuns(), before) << "the reference list draws through layouts";
  }
  ASSERT_EQ(drawn.size(), laidOut.size());
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    ASSERT_EQ(drawn[k].size(), laidOut[k].size()) << k;
    int differing = 0, dark = 0;
    for (std::size_t i = 0; i < drawn[k].size(); ++i) {
      differing += drawn[k][i] != laidOut[k][i];
      dark += (drawn[k][i] & 0x808080) == 0;
    }
    EXPECT_EQ(differing, 0) << "after key " << k;
    EXPECT_GT(dark, 300) << "after key " << k << ": the rows' texts";
  }
  delete reference;
}
}  // namespace
