// The multi-column drop-down and its pop-up grid: defaults and the stored default of the
// line colour, the lookup list and completion, paging, column widths following the
// pop-up, the grid's sizing of columns and rows, choosing rows, and pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "editors/DizCalculatorDropDown.h"
#include "editors/DizColGrid.h"
#include "editors/DizColorPickerDropDown.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizDropDownEditor.h"
#include "editors/DizImagePickerDropDown.h"
#include "editors/DizMemoDropDown.h"
#include "editors/DizMultiColumnDropDown.h"
#include "editors/DizTrackBarDropDown.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"
#include "tests/support/TempFolder.h"

using namespace DizDropDown;

namespace {

class MultiTest : public ::testing::Test {
protected:
  MultiTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
    d = new TDizMultiColumnDropDown(form);
    d->SetParent(form);
    d->SetBounds(20, 20, 200, 21);
  }
  ~MultiTest() override { Application->Restart(); }
  void Fill(int rows, int cols = 2) {
    for (int c = 0; c < cols; ++c) d->Columns()->Add()->Header = "Col " + std::to_string(c);
    d->BeginUpdate();
    for (int r = 0; r < rows; ++r) {
      TDropDownItem* it = d->Items()->Add();
      for (int c = 0; c < cols; ++c) it->Text()->Add((c == 0 ? "Gas " : "v") + std::to_string(r));
    }
    d->EndUpdate();
  }

  THeadlessScope scope;
  TForm* form = nullptr;
  TDizMultiColumnDropDown* d = nullptr;
  TRobot robot;
};

TEST_F(MultiTest, DefaultsAndStoredLineColor) {
  EXPECT_EQ(d->LineColor, TColor(0xF1EDEB));
  EXPECT_EQ(d->FixedLineColor, TColor(0xD1BBA4));
  EXPECT_EQ(d->HeaderColor, TColor(0xFFFFFF));
  EXPECT_EQ(d->HeaderColorTo, TColor(0x808080));
  EXPECT_EQ(d->HeaderHeight, 25);
  EXPECT_EQ(d->DropDownRowHeight, 22);
  EXPECT_EQ(d->DropDownHeight, 200);
  // The constructed colour is the stored default: it is not written, and a form without
  // it loads the same colour; another colour is written.
  const TPropInfo* p = GetPropInfo(d, "LineColor");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(IsDefaultPropValue(d, p));
  d->LineColor = 0x808080;
  EXPECT_FALSE(IsDefaultPropValue(d, p));
}

TEST_F(MultiTest, PresetsAndSelectionStyles) {
  d->SetSelectionColorStyle(scWindows7);
  EXPECT_EQ(d->LineColor, TColor(0xECECF0));
  EXPECT_EQ(d->FixedLineColor, TColor(0xD4D2D1));
  d->SetComponentStyle(tsOffice2007Luna);
  EXPECT_EQ(d->HeaderColor, TColor(0xFFEFE3));
  EXPECT_EQ(d->HeaderColorTo, TColor(0xFFD2AF));
  EXPECT_EQ(d->HeaderFont()->GetColor(), TColor(0x723708));
  EXPECT_EQ(d->LineColor, TColor(0xFFD2AF));
  EXPECT_EQ(d->FixedLineColor, TColor(0xFFD2AF));
  d->SetComponentStyle(tsWindowsXP);
  EXPECT_EQ(d->LineColor, TColor(0xC0C0C0));
  EXPECT_EQ(d->FixedLineColor, TColor(0));
  EXPECT_EQ(d->SelectionColor, clHighlight);
  EXPECT_EQ(d->SelectionTextColor, clHighlightText);
}

TEST_F(MultiTest, ItemIndexAndLookupColumn) {
  Fill(3);
  d->SetItemIndex(1);
  EXPECT_EQ(d->Text(), "Gas 1");
  d->SetLookupColumn(1);
  d->Items()->Items(2)->Text()->Delete(1);  // one string only
  d->SetItemIndex(2);
  EXPECT_EQ(d->Text(), "");
  d->SetItemIndex(3);
  EXPECT_EQ(d->ItemIndex(), 2);
  d->SetItemIndex(0);
  EXPECT_EQ(d->Text(), "v0");
  d->SetItemIndex(-5);
  EXPECT_EQ(d->ItemIndex(), -1);
  EXPECT_EQ(d->Text(), "");
}

TEST_F(MultiTest, PagingAndArrows) {
  Fill(8);
  d->SetItemIndex(3);
  d->SelectNextPage();
  EXPECT_EQ(d->ItemIndex(), 7);
  d->SetItemIndex(3);
  d->SelectPrevPage();
  EXPECT_EQ(d->ItemIndex(), 0);
  d->SetFocus();
  robot.PressKey(VK_NEXT);
  EXPECT_EQ(d->ItemIndex(), 7);
  robot.PressKey(VK_UP);
  EXPECT_EQ(d->ItemIndex(), 6);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(d->ItemIndex(), 7);
}

TEST_F(MultiTest, CompletionEnterAndEscape) {
  Fill(3);
  d->Items()->Items(1)->Text()->Put(0, std::string("Methane ") + std::string(300, 'x'));
  d->EndUpdate();
  d->SetFocus();
  robot.Type("m");
  EXPECT_EQ(d->Text(), "m" + d->LookupList()->Strings(1).substr(1));  // whole, past 255
  EXPECT_EQ(d->ItemIndex(), 1);
  d->SetText("gas 2");
  robot.PressKey(VK_RETURN);  // letter case is ignored here
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_EQ(d->Text(), "Gas 2");
  d->SetText("nothing");
  robot.PressKey(VK_ESCAPE);
  EXPECT_EQ(d->ItemIndex(), -1);
  EXPECT_EQ(d->Text(), "");
}

// A key typed into an empty edit, or over the whole text the user selected (Home, then
// Shift+End), completes from the text it leaves before the caret; what the completion adds
// is selected. A key no entry begins with keeps the typed part alone and the choice.
TEST_F(MultiTest, TypingOverTheWholeTextCompletesFromTheTypedKey) {
  d->Columns()->Add()->Header = "Gas";
  d->BeginUpdate();
  for (const char* g : {"Methane", "Ethane", "Пропан"}) d->Items()->Add()->Text()->Add(g);
  d->EndUpdate();
  struct {
    int chosen;  // the row chosen before, its text selected whole; -1: an empty edit
    const char* typed;
    const char* text;
    int selStart, selLength, index;
  } cases[] = {
      {-1, "M", "Methane", 1, 6, 0},  {-1, "П", "Пропан", 1, 5, 2},   {0, "M", "Methane", 1, 6, 0},
      {2, "M", "Methane", 1, 6, 0},   {0, "п", "пропан", 1, 5, 2},    {1, "m", "methane", 1, 6, 0},
      {0, "E", "Ethane", 1, 5, 1},    {1, "x", "x", 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.chosen) + " + " + c.typed);
    d->SetItemIndex(c.chosen);
    d->SetFocus();
    robot.PressKey(VK_HOME);
    robot.PressKey(VK_END, rsShift);
    if (c.chosen >= 0) {
      ASSERT_EQ(d->SelLength(), int(Utf8ToUtf16(d->Text()).size()));
    }
    robot.Type(c.typed);
    EXPECT_EQ(d->Text(), c.text);
    EXPECT_EQ(d->SelStart(), c.selStart);
    EXPECT_EQ(d->SelLength(), c.selLength);
    EXPECT_EQ(d->ItemIndex(), c.index);
  }
}

// The lists of the stored form of the drop-downs: a Russian key typed over the selected
// text completes to the entry it begins, in the multi-column list and in the detail list.
TEST_F(MultiTest, TheStoredFormsListsCompleteOverTheSelectedText) {
  const auto text = FindStoredForm("TFamilyDropDownsForm");
  ASSERT_TRUE(text);
  TForm* stored = nullptr;
  Application->CreateForm(stored);
  ReadComponentFromText(*text, stored);
  stored->Show();
  auto* multi = dynamic_cast<TDizMultiColumnDropDown*>(stored->FindComponent("MultiColumn"));
  auto* detail = dynamic_cast<TDizDetailDropDown*>(stored->FindComponent("Detail"));
  ASSERT_TRUE(multi && detail);
  struct {
    TDizCustomDropDown* edit;
    const char* shown;
    const char* typed;
    const char* text;
    int selLength, index;
  } cases[] = {
      {multi, "Метан", "П", "Пропан", 5, 1},
      {multi, "Пропан", "М", "Метан", 4, 0},
      {detail, "Ремонт", "П", "Поверка", 6, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shown) + " + " + c.typed);
    ASSERT_EQ(c.edit->Text(), c.shown);
    robot.Click(c.edit->Handle(), 6, c.edit->ClientHeight() / 2);
    robot.PressKey(VK_HOME);
    robot.PressKey(VK_END, rsShift);
    robot.Type(c.typed);
    EXPECT_EQ(c.edit->Text(), c.text);
    EXPECT_EQ(c.edit->SelStart(), 1);
    EXPECT_EQ(c.edit->SelLength(), c.selLength);
    EXPECT_EQ(c.edit == multi ? multi->ItemIndex() : detail->ItemIndex(), c.index);
  }
}

// Every drop-down whose edit takes typing: a key its edit type refuses, typed over the whole
// text, changes nothing and reports nothing; the next key that changes the text is reported
// once, as it would have been without the refused one.
TEST_F(MultiTest, ARefusedKeyOverTheWholeTextLeavesTheNextChangeReported) {
  const struct {
    const char* label;
    std::function<TDizCustomDropDown*(TComponent*)> make;
  } kinds[] = {
      {"plain", [](TComponent* o) { return new TDizDropDown(o); }},
      {"calculator", [](TComponent* o) { return new TDizCalculatorDropdown(o); }},
      {"memo", [](TComponent* o) { return new TDizMemoDropDown(o); }},
      {"detail", [](TComponent* o) { return new TDizDetailDropDown(o); }},
      {"multi-column", [](TComponent* o) { return new TDizMultiColumnDropDown(o); }},
      {"track bar", [](TComponent* o) { return new TDizTrackBarDropDown(o); }},
      {"colour picker", [](TComponent* o) { return new TDizColorPickerDropDown(o); }},
  };
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.label);
    TDizCustomDropDown* e = k.make(form);
    e->SetParent(form);
    e->SetBounds(20, 60, 200, 21);
    e->SetEditorEnabled(true);
    if (dynamic_cast<TDizCalculatorDropdown*>(e) == nullptr) e->SetEditType(etNumeric);
    e->SetText("12");
    const std::string shown = e->Text();  // the calculator shows its decimals
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    robot.Click(e->Handle(), 6, e->ClientHeight() / 2);
    robot.PressKey(VK_HOME);
    robot.PressKey(VK_END, rsShift);
    ASSERT_EQ(e->SelLength(), int(Utf8ToUtf16(shown).size())) << shown;
    robot.Type("x");
    EXPECT_EQ(e->Text(), shown);
    EXPECT_EQ(changes, 0);
    robot.PressKey(VK_HOME);
    robot.Type("3");
    EXPECT_EQ(e->Text(), "3" + shown);
    EXPECT_EQ(changes, 1);
    delete e;
  }
}

TEST_F(MultiTest, ItemsWithoutEndUpdateAreNotFound) {
  Fill(2);
  d->Items()->Add()->Text()->Add("Zeta");
  d->SetFocus();
  d->SetText("Zeta");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(d->ItemIndex(), -1);
  d->EndUpdate();
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(d->ItemIndex(), 2);
}

std::vector<std::string> LookupOf(const TDizMultiColumnDropDown* m) {
  std::vector<std::string> v;
  for (int i = 0; i < m->LookupList()->Count(); ++i) v.push_back(m->LookupList()->Strings(i));
  return v;
}

// EndUpdate builds the lookup list again only when what it is built from changed: after each
// kind of change the list equals that of a new drop-down given the same items, and the
// completion finds the changed text.
TEST_F(MultiTest, LookupListAfterEachKindOfChangeMatchesAFreshDropDown) {
  struct Case {
    const char* name;
    std::function<void(TDizMultiColumnDropDown*)> change;
    const char* typed;  // Enter on this text (typed in lower case) chooses the item at index
    int index;
  };
  auto item = [](TDizMultiColumnDropDown* m, int i) { return m->Items()->Items(i); };
  const std::vector<Case> cases = {
      {"item added",
       [](TDizMultiColumnDropDown* m) {
         TDropDownItem* it = m->Items()->Add();
         it->Text()->Add("Ozone");
         it->Text()->Add("v9");
       },
       "Ozone", 4},
      {"item inserted first", [](TDizMultiColumnDropDown* m) { m->Items()->Insert(0)->Text()->Add("Argon"); },
       "Argon", 0},
      {"item deleted", [](TDizMultiColumnDropDown* m) { m->Items()->Delete(0); }, "Gas 1", 0},
      {"item freed", [&](TDizMultiColumnDropDown* m) { delete item(m, 1); }, "Gas 2", 1},
      {"items exchanged", [](TDizMultiColumnDropDown* m) { m->Items()->Exchange(0, 3); }, "Gas 3", 0},
      {"item moved", [&](TDizMultiColumnDropDown* m) { item(m, 3)->SetIndex(0); }, "Gas 3", 0},
      {"lookup text put", [&](TDizMultiColumnDropDown* m) { item(m, 2)->Text()->Put(0, "Helium"); }, "Helium", 2},
      {"texts cleared", [&](TDizMultiColumnDropDown* m) { item(m, 0)->Text()->Clear(); }, "Gas 1", 1},
      {"texts sorted", [&](TDizMultiColumnDropDown* m) {
         item(m, 1)->Text()->Put(1, "Alpha");
         m->EndUpdate();
         item(m, 1)->Text()->Sort();
       },
       "Alpha", 1},
      {"texts assigned", [&](TDizMultiColumnDropDown* m) {
         TStringList t;
         t.Add("Neon");
         item(m, 2)->SetText(&t);
       },
       "Neon", 2},
      {"texts changed inside their BeginUpdate", [&](TDizMultiColumnDropDown* m) {
         TStringList* t = item(m, 0)->Text();
         t->BeginUpdate();
         t->Put(0, "Xenon");
         t->EndUpdate();
       },
       "Xenon", 0},
      {"item assigned", [&](TDizMultiColumnDropDown* m) { item(m, 0)->Assign(item(m, 3)); }, "Gas 3", 0},
      {"items assigned", [&](TDizMultiColumnDropDown* m) {
         TDropDownItems other(nullptr);
         other.Add()->Text()->Add("Krypton");
         m->SetItems(&other);
       },
       "Krypton", 0},
      {"lookup column", [](TDizMultiColumnDropDown* m) { m->SetLookupColumn(1); }, "v2", 2},
      {"lookup column away and back", [](TDizMultiColumnDropDown* m) {
         m->SetLookupColumn(1);
         m->EndUpdate();
         m->SetLookupColumn(0);
       },
       "Gas 2", 2},
      // EndUpdate of the drop-down while its items are still inside their own BeginUpdate.
      {"items moved inside their BeginUpdate", [&](TDizMultiColumnDropDown* m) {
         m->Items()->BeginUpdate();
         item(m, 2)->SetIndex(0);
         item(m, 1)->Text()->Put(0, "Radon");
       },
       "Radon", 1},
      {"columns, fonts and widths", [](TDizMultiColumnDropDown* m) {
         m->Columns()->Items(0)->Width = 30;
         m->Columns()->Items(1)->Font()->SetSize(20);
         m->Columns()->Add()->Header = "More";
         m->HeaderFont()->SetSize(14);
       },
       "Gas 3", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application->Restart();
    Application->CreateForm(form);
    form->Show();
    auto* m = new TDizMultiColumnDropDown(form);
    m->SetParent(form);
    m->SetBounds(20, 20, 200, 21);
    m->Columns()->Add();
    m->Columns()->Add();
    for (int r = 0; r < 4; ++r) {
      TDropDownItem* it = m->Items()->Add();
      it->Text()->Add("Gas " + std::to_string(r));
      it->Text()->Add("v" + std::to_string(r));
    }
    m->EndUpdate();
    c.change(m);
    m->EndUpdate();

    auto* fresh = new TDizMultiColumnDropDown(form);
    for (int i = 0; i < m->Items()->Count(); ++i) fresh->Items()->Add()->Assign(m->Items()->Items(i));
    fresh->SetLookupColumn(m->LookupColumn());
    fresh->EndUpdate();
    EXPECT_EQ(LookupOf(m), LookupOf(fresh));

    m->SetFocus();
    m->SetText(AnsiLowerCase(c.typed));
    robot.PressKey(VK_RETURN);
    EXPECT_EQ(m->ItemIndex(), c.index);
    EXPECT_EQ(m->Text(), c.typed);
    if (m->Items()->UpdateCount() > 0) m->Items()->EndUpdate();
  }
}

// Once every item is removed, typed text is no longer completed to the text of one of them.
TEST_F(MultiTest, NothingIsCompletedAfterAllItemsAreRemoved) {
  Fill(3);
  d->Items()->Clear();
  d->EndUpdate();
  EXPECT_EQ(d->LookupList()->Count(), 0);
  d->SetFocus();
  robot.Type("g");
  EXPECT_EQ(d->Text(), "g");
  EXPECT_EQ(d->ItemIndex(), -1);
}

TEST_F(MultiTest, ColumnWidthsFollowThePopup) {
  for (int w : {50, 50, 100}) d->Columns()->Add()->Width = w;
  d->BeginUpdate();
  for (int r = 0; r < 2; ++r) d->Items()->Add()->Text()->Add("a");
  d->EndUpdate();
  d->DropDownAutoWidth = false;
  d->DropDownWidth = 300;
  d->ShowDropDown();
  d->DropDownForm()->SetWidth(300);
  d->SyncColWidths();
  TDizColGrid* g = d->Grid();
  EXPECT_EQ(g->ColWidths(0), 75);
  EXPECT_EQ(g->ColWidths(1), 75);
  EXPECT_EQ(g->ColWidths(2), 149);
  EXPECT_EQ(d->Columns()->Items(2)->Width, 100);
}

// An AutoSize text column opened again takes the width of the texts as they are then: a
// text made longer or shorter, an item added or removed, texts changed inside an update and
// another font each give the width measured afresh, and nothing changed gives the same.
TEST_F(MultiTest, AutoSizedTextColumnFollowsEveryChangeOfItsTexts) {
  Fill(5, 2);
  TDropDownColumn* c0 = d->Columns()->Items(0);
  c0->AutoSize = true;
  TCanvas* canvas = d->DropDownForm()->Canvas();
  auto opened = [&] {
    d->ShowDropDown();
    const int width = d->Grid()->Columns()->Items(0)->Width;
    d->HideDropDown(true);
    return width;
  };
  auto expected = [&] {
    canvas->Font()->Assign(c0->Font());
    int widest = 0;
    for (int i = 0; i < d->Items()->Count(); ++i)
      widest = std::max(widest, canvas->TextWidth(d->Items()->Items(i)->Text()->Strings(0)) + 6);
    return widest;
  };
  struct Step {
    const char* Name;
    std::function<void()> Do;
  } steps[] = {
      {"first opening", [] {}},
      {"nothing changed", [] {}},
      {"a text made longer", [&] { d->Items()->Items(2)->Text()->Put(0, "a much longer text than the others"); }},
      {"nothing changed again", [] {}},
      {"the longest made short", [&] { d->Items()->Items(2)->Text()->Put(0, "x"); }},
      {"an item added", [&] { d->Items()->Add()->Text()->Add("the newest and longest item of all"); }},
      {"an item removed", [&] { d->Items()->Delete(d->Items()->Count() - 1); }},
      {"texts changed in an update", [&] {
         d->BeginUpdate();
         d->Items()->Items(0)->Text()->Put(0, "changed while updating, and long");
         d->EndUpdate();
       }},
      {"a larger font", [&] { c0->Font()->SetSize(c0->Font()->GetSize() + 6); }},
  };
  int last = -1;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Do();
    const int width = opened();
    EXPECT_EQ(width, expected());
    EXPECT_GT(width, 6);
    if (std::string(step.Name).rfind("nothing", 0) == 0) {
      EXPECT_EQ(width, last);
    } else if (last >= 0) {
      EXPECT_NE(width, last);
    }
    last = width;
  }
}

TEST_F(MultiTest, GridInitialisationAndSizing) {
  Fill(5, 3);
  d->ShowDropDown();
  TDizColGrid* g = d->Grid();
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(g->RowHeights(0), 25);
  EXPECT_EQ(g->RowHeights(1), 22);
  d->HideDropDown(true);

  // An AutoSize image column: image width + 4 + text width + 6.
  TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  d->SetImages(&images);
  TDropDownColumn* c0 = d->Columns()->Items(0);
  c0->AutoSize = true;
  c0->ColumnType = ctImage;
  for (int i = 0; i < 5; ++i) d->Items()->Items(i)->ImageIndex = 0;
  d->Items()->Items(3)->Text()->Put(0, "Longest text");
  d->DropDownForm()->Canvas()->Font()->Assign(c0->Font());
  int textW = d->DropDownForm()->Canvas()->TextWidth("Longest text");
  d->ShowDropDown();
  EXPECT_EQ(g->Columns()->Items(0)->Width, 16 + 4 + textW + 6);
  d->HideDropDown(true);
  c0->AutoSize = false;
  c0->ColumnType = ctText;

  // A wrapped column grows rows with two lines; short texts stay 24 high.
  TDropDownColumn* c1 = d->Columns()->Items(1);
  c1->Wordwrap = true;
  d->Items()->Items(2)->Text()->Put(1, "alpha beta");
  d->ColumnSizeWithDropDown = false;
  TCanvas* fc = d->DropDownForm()->Canvas();
  fc->Font()->Assign(c1->Font());
  int line = fc->TextHeight("Ag");
  c1->Width = fc->TextWidth("alpha beta") - 2;
  d->ShowDropDown();
  EXPECT_EQ(g->RowHeights(3), 2 * line + 6);
  EXPECT_EQ(g->RowHeights(1), 24);
  d->SetImages(nullptr);
}

TEST_F(MultiTest, ChoosingRowsInThePopup) {
  Fill(8);
  int selects = 0;
  d->OnSelect = [&](TObject*) { ++selects; };
  d->SetItemIndex(1);
  d->ShowDropDown();
  TDizColGrid* g = d->Grid();
  EXPECT_EQ(g->Row(), 2);
  // Down in the grid moves the row and the edit text follows.
  SendMessage(g->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(g->Row(), 3);
  EXPECT_EQ(d->ItemIndex(), 2);
  EXPECT_EQ(d->Text(), "Gas 2");
  // Escape restores the row chosen before the opening.
  SendMessage(g->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(d->DropDownForm()->Visible());
  EXPECT_EQ(d->ItemIndex(), 1);
  // A click on a data row chooses it; one on the header chooses nothing.
  d->ShowDropDown();
  TRect r = g->CellRect(0, 4);
  robot.Click(g->Handle(), r.Left + 5, r.Top + 5);
  EXPECT_EQ(d->ItemIndex(), 3);
  EXPECT_EQ(selects, 1);
  EXPECT_FALSE(d->DropDownForm()->Visible());
  d->ShowDropDown();
  robot.Click(g->Handle(), 5, 5);
  EXPECT_EQ(selects, 1);
  EXPECT_TRUE(d->DropDownForm()->Visible());
  d->HideDropDown(false);
  EXPECT_EQ(d->ItemIndex(), 3);
}

TEST_F(MultiTest, WheelInThePopupMovesOnlyTheGrid) {
  Fill(8);
  d->SetItemIndex(0);
  d->ShowDropDown();
  TDizColGrid* g = d->Grid();
  TRect r = g->CellRect(0, 2);
  TPoint p = g->ClientToScreen(TPoint{r.Left + 5, r.Top + 5});
  SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), MAKELPARAM(WORD(p.X), WORD(p.Y)));
  EXPECT_GT(g->Row(), 1);
  EXPECT_EQ(d->ItemIndex(), 0);
  EXPECT_FALSE(g->ConfirmedSelection());
  // Closing by a click elsewhere keeps only a confirmed row.
  d->HideDropDown(false);
  EXPECT_EQ(d->ItemIndex(), 0);
}

// Every opening, the first ones too: Alt+Down opens the pop-up, Down moves its row and the
// text follows, and Esc closes it at once, giving back the row chosen before. (A grid that
// lost the keyboard as the pop-up opened let Down move the focus to the header and footer
// strips, which kept Esc to themselves.)
TEST_F(MultiTest, EscClosesThePopupEveryTimeItOpens) {
  Fill(8);
  d->SetItemIndex(2);
  d->SetFocus();
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("opening " + std::to_string(round + 1));
    // By Alt+Down, F4 and the drop button, each twice.
    if (round % 3 == 0) robot.PressKey(VK_DOWN, rsAlt);
    else if (round % 3 == 1) robot.PressKey(VK_F4);
    else robot.Click(d->DropDownButton()->Handle(), 4, 4);
    scope.Backend().Pump();
    ASSERT_TRUE(d->DropDownForm()->Visible());
    robot.PressKey(VK_DOWN);
    EXPECT_EQ(d->ItemIndex(), 3);
    EXPECT_EQ(d->Text(), "Gas 3");
    robot.PressKey(VK_ESCAPE);
    scope.Backend().Pump();
    EXPECT_FALSE(d->DropDownForm()->Visible());
    EXPECT_FALSE(d->DroppedDown());
    EXPECT_EQ(d->ItemIndex(), 2);
    EXPECT_EQ(d->Text(), "Gas 2");
    if (d->DropDownForm()->Visible()) d->HideDropDown(true);
    d->SetFocus();
  }
}

// True when each channel of two colours differs by at most tol (gradient bands round).
bool ColumnNear(COLORREF got, TColor want, int tol) {
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > tol) return false;
  return true;
}

void KeepColumnPng(HWND h, const std::string& name) {
  const char* keep = std::getenv("LORM_KEEP_PNG");
  auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / name;
  EXPECT_TRUE(SaveWindowPng(h, path.string()));
  if (!keep) std::filesystem::remove(path);
}

TEST_F(MultiTest, PicturesOfThePopup) {
  const char* names[] = {"Метан", "Этан", "Пропан", "Бутан", "Азот", "Диоксид углерода"};
  const char* formulas[] = {"CH4", "C2H6", "C3H8", "C4H10", "N2", "CO2"};
  d->Columns()->Add()->Header = "Компонент";
  d->Columns()->Add()->Header = "Формула";
  d->Columns()->Items(1)->Alignment = taCenter;
  d->BeginUpdate();
  for (int i = 0; i < 6; ++i) {
    TDropDownItem* it = d->Items()->Add();
    it->Text()->Add(names[i]);
    it->Text()->Add(formulas[i]);
  }
  d->EndUpdate();
  d->Columns()->Items(0)->AutoSize = true;
  // Look, its header gradient ends and its line colour (the same for header and data rows).
  struct Look {
    DUZERazav style;
    const char* png;
    TColor from, to, line;
  };
  for (const Look& look : {Look{tsOffice2007Luna, "lorm_multicolumn_luna.png", 0xFFEFE3, 0xFFD2AF, 0xFFD2AF},
                           Look{tsWindows7, "lorm_multicolumn_win7.png", 0xFDFBFA, 0xFDF3EB, 0xFBD6B8}}) {
    SCOPED_TRACE(look.png);
    d->SetComponentStyle(look.style);
    d->SetItemIndex(2);
    d->ShowDropDown();
    scope.Backend().Pump();
    KeepColumnPng(d->DropDownForm()->Handle(), look.png);
    HWND g = d->Grid()->Handle();
    const TRect head = d->Grid()->CellRect(0, 0), row1 = d->Grid()->CellRect(0, 1),
                chosen = d->Grid()->CellRect(0, 3);
    EXPECT_EQ(head.Bottom - head.Top, 25);
    EXPECT_EQ(row1.Bottom - row1.Top, 22);
    // The header runs from HeaderColor at the top to HeaderColorTo at its foot, and its
    // bottom line is the fixed line colour.
    EXPECT_TRUE(ColumnNear(WindowPixel(g, 3, head.Top), look.from, 2));
    EXPECT_TRUE(ColumnNear(WindowPixel(g, 3, head.Bottom - 2), look.to, 2));
    EXPECT_EQ(WindowPixel(g, 3, head.Bottom - 1), COLORREF(look.line));
    // A data cell not chosen is the column's white, with the line colour at its foot and
    // at its right edge.
    EXPECT_EQ(WindowPixel(g, 3, row1.Top + 2), COLORREF(0xFFFFFF));
    EXPECT_EQ(WindowPixel(g, row1.Right - 4, row1.Bottom - 3), COLORREF(0xFFFFFF));
    EXPECT_EQ(WindowPixel(g, 3, row1.Bottom - 1), COLORREF(look.line));
    EXPECT_EQ(WindowPixel(g, row1.Right - 1, row1.Top + 5), COLORREF(look.line));
    // The chosen row (ItemIndex 2, grid row 3) carries the selection background.
    EXPECT_NE(WindowPixel(g, 3, (chosen.Top + chosen.Bottom) / 2), COLORREF(0xFFFFFF));
    EXPECT_NE(WindowPixel(g, 3, (chosen.Top + chosen.Bottom) / 2), COLORREF(look.line));
    d->HideDropDown(false);
  }
}

// The pop-up grid paints every line itself, GridLineWidth pixels wide (SetGridLineWidthEx),
// while the framework's own line width stays 0, so rows touch; a negative width is taken as
// none, as the framework takes it, and no line is drawn.
TEST_F(MultiTest, PopupGridLinesInItsOwnWidth) {
  Fill(6);
  d->LineColor = 0x0000FF;
  d->SetItemIndex(4);
  struct Case {
    int set, width;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{0, 0}, Case{-4, 0}}) {
    SCOPED_TRACE("GridLineWidth " + std::to_string(c.set));
    d->ShowDropDown();
    TDizColGrid* g = d->Grid();
    g->SetGridLineWidthEx(c.set);
    scope.Backend().Pump();
    EXPECT_EQ(g->GridLineWidthEx(), c.width);
    EXPECT_EQ(g->TCustomGrid::GridLineWidth(), 0);
    const TRect r = g->CellRect(0, 1), below = g->CellRect(0, 2);
    EXPECT_EQ(below.Top, r.Bottom);
    HWND h = g->Handle();
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    // The bottom line fills the last `width` pixel rows of the cell, the right line its
    // last `width` pixel columns; inside them the column's white.
    for (int k = 1; k <= 4; ++k) {
      const COLORREF want = k <= c.width ? COLORREF(0x0000FF) : COLORREF(0xFFFFFF);
      EXPECT_EQ(WindowPixel(h, x, r.Bottom - k), want) << "row " << r.Bottom - k;
      EXPECT_EQ(WindowPixel(h, r.Right - k, y), want) << "column " << r.Right - k;
    }
    d->HideDropDown(false);
  }
}

// The grid's line width in a stored form: the default 1 is not written, another width is
// written and read back, and a negative one comes back as none.
TEST(MultiColumnStoredForm, PopupGridLineWidthReadAndWritten) {
  THeadlessScope scope;
  struct Case {
    const char* stored;
    int width;
    const char* written;
  };
  const Case cases[] = {{"", 1, nullptr}, {"    GridLineWidth = 3\n", 3, "GridLineWidth = 3"},
                        {"    GridLineWidth = 0\n", 0, "GridLineWidth = 0"}, {"    GridLineWidth = -2\n", 0, "GridLineWidth = 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TForm form(nullptr);
    ReadComponentFromText(std::string("object Form9: TForm\n  object G: TDizColGrid\n") + c.stored + "  end\nend\n", &form);
    auto* g = dynamic_cast<TDizColGrid*>(form.FindComponent("G"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GridLineWidthEx(), c.width);
    EXPECT_EQ(g->TCustomGrid::GridLineWidth(), 0);
    const std::string back = WriteComponentToText(&form);
    if (c.written) EXPECT_NE(back.find(c.written), std::string::npos) << back;
    else EXPECT_EQ(back.find("GridLineWidth"), std::string::npos) << back;
  }
}

// Columns and rows of a hand-written text form: every column value, the rows' texts and
// images, the lookup column and the chosen row (its lookup text in the edit), read and
// written back as text and as a binary form.
TEST(MultiColumnStoredForm, ColumnsAndItemsReadFromATextFormAndWrittenBack) {
  THeadlessScope scope;
  const std::string text =
      "object Form9: TForm\n"
      "  object M: TDizMultiColumnDropDown\n"
      "    LookupColumn = 1\n"
      "    HeaderColorTo = clRed\n"
      "    HeaderColor = clYellow\n"
      "    Items = <\n"
      "      item\n"
      "        ImageIndex = 2\n"
      "        Text.Strings = (\n"
      "          'a1'\n"
      "          'Apple')\n"
      "      end\n"
      "      item\n"
      "        Text.Strings = (\n"
      "          'b1'\n"
      "          'Banana')\n"
      "      end>\n"
      "    Columns = <\n"
      "      item\n"
      "        Wordwrap = True\n"
      "        Width = 120\n"
      "        AutoSize = True\n"
      "        Header = 'Code'\n"
      "        Alignment = taCenter\n"
      "        Color = clAqua\n"
      "        ColumnType = ctImage\n"
      "        Font.Style = [fsBold]\n"
      "        Ellipsis = True\n"
      "      end\n"
      "      item\n"
      "        Header = 'Name'\n"
      "      end>\n"
      "    ItemIndex = 1\n"
      "    HeaderHeight = 30\n"
      "    HeaderFont.Height = -15\n"
      "    FixedLineColor = clBlue\n"
      "    DropDownRowHeight = 18\n"
      "    SelectionColor = clLime\n"
      "  end\n"
      "end\n";
  TForm form(nullptr);
  ReadComponentFromText(text, &form);
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass == 0 ? "read" : pass == 1 ? "text copy" : "binary copy");
    TForm copy(nullptr);
    if (pass == 1) ReadComponentFromText(WriteComponentToText(&form), &copy);
    if (pass == 2) {
      TStringStream s;
      WriteComponent(s, &form);
      s.SetPosition(0);
      ReadComponent(s, &copy);
    }
    auto* m = dynamic_cast<TDizMultiColumnDropDown*>((pass == 0 ? form : copy).FindComponent("M"));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->Columns()->Count(), 2);
    TDropDownColumn* c = m->Columns()->Items(0);
    EXPECT_TRUE(c->Wordwrap);
    EXPECT_EQ(c->Width, 120);
    EXPECT_TRUE(c->AutoSize);
    EXPECT_EQ(c->Header, "Code");
    EXPECT_EQ(c->Alignment, taCenter);
    EXPECT_EQ(c->Color, clAqua);
    EXPECT_EQ(c->ColumnType, ctImage);
    EXPECT_TRUE(c->Font()->GetStyle().Contains(fsBold));
    EXPECT_TRUE(c->Ellipsis);
    TDropDownColumn* n = m->Columns()->Items(1);
    EXPECT_EQ(n->Header, "Name");
    EXPECT_EQ(n->Width, 80);
    EXPECT_FALSE(n->Wordwrap);
    EXPECT_EQ(n->Color, TColor(0xFFFFFF));
    EXPECT_EQ(n->ColumnType, ctText);
    ASSERT_EQ(m->Items()->Count(), 2);
    EXPECT_EQ(m->Items()->Items(0)->ImageIndex, 2);
    EXPECT_EQ(m->Items()->Items(0)->Text()->CommaText(), "a1,Apple");
    EXPECT_EQ(m->Items()->Items(1)->ImageIndex, -1);
    EXPECT_EQ(m->Items()->Items(1)->Text()->Count(), 2);
    EXPECT_EQ(m->LookupColumn(), 1);
    EXPECT_EQ(m->ItemIndex(), 1);
    EXPECT_EQ(m->Text(), "Banana");
    EXPECT_EQ(m->HeaderColorTo, clRed);
    EXPECT_EQ(m->HeaderColor, clYellow);
    EXPECT_EQ(m->HeaderHeight, 30);
    EXPECT_EQ(m->HeaderFont()->GetHeight(), -15);
    EXPECT_EQ(m->FixedLineColor, clBlue);
    EXPECT_EQ(m->DropDownRowHeight, 18);
    EXPECT_EQ(m->SelectionColor, clLime);
    // The lookup list is built when the form is loaded: typed text completes from it.
    EXPECT_EQ(m->LookupList()->Count(), 2);
  }
  // A second column at its defaults is written as its header only.
  const std::string back = WriteComponentToText(&form);
  EXPECT_EQ(back.find("Width = 80"), std::string::npos);
  EXPECT_NE(back.find("Width = 120"), std::string::npos);
}

}  // namespace
