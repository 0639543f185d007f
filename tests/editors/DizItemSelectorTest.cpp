// The item selector: cell size per layout, layout in rows, navigation, disabled items, the
// typed lookup, the visible count, scrolling into view, mouse and the item presets.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "editors/DizItemSelector.h"
#include "foundation/Deahtml.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

using namespace DizDropDown;

namespace {

class SelectorTest : public ::testing::Test {
protected:
  SelectorTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
    images = new TImageList(form);
    images->SetWidth(16);
    images->SetHeight(16);
    TBitmap bmp;
    bmp.SetWidth(16);
    bmp.SetHeight(16);
    bmp.Canvas()->Brush()->SetColor(0x0000FF);
    bmp.Canvas()->FillRect(TRect{0, 0, 16, 16});
    images->Add(&bmp, nullptr);
  }
  ~SelectorTest() override { Application->Restart(); }

  TDizCustomItemSelector* NewSelector(std::initializer_list<const char*> captions, bool withImages = false) {
    auto* s = new TDizCustomItemSelector(form);
    s->SetParent(form);
    s->SetBounds(10, 10, 300, 200);
    for (const char* c : captions) {
      TSelectorItem* it = s->Items()->Add();
      it->SetCaption(c);
      if (withImages) it->SetImageIndex(0);
    }
    if (withImages) s->SetImages(images);
    s->UpdateSelectorPanel();
    return s;
  }

  THeadlessScope scope;
  TForm* form = nullptr;
  TImageList* images = nullptr;
  TRobot robot;
};

TEST_F(SelectorTest, CellSizeFromCaptionsAndImages) {
  // Caption only: 2 × 4 + (text width + 4), text height + 8.
  TDizCustomItemSelector* text = NewSelector({"Метан", "Пропан-бутан"});
  TSize t = text->Panel()->GetItemSize();
  int tw4 = t.cx - 8, th = t.cy - 8;
  ASSERT_GT(tw4, 4);
  // With 16-pixel images and the caption at the right: 4 + 16 + 4 + (tw + 4) + 4 by
  // max(th, 16) + 8; for a 40 × 13 caption that is 72 × 24.
  TDizCustomItemSelector* s = NewSelector({"Метан", "Пропан-бутан"}, true);
  TSize c = s->Panel()->GetItemSize();
  EXPECT_EQ(c.cx, 4 + 16 + 4 + tw4 + 4);
  EXPECT_EQ(c.cy, std::max(th, 16) + 8);
  // Above or below: the wider of text and image, heights stacked with the gap.
  s->SetItemLayout(ilCaptionBottom);
  c = s->Panel()->GetItemSize();
  EXPECT_EQ(c.cx, std::max(tw4, 16) + 8);
  EXPECT_EQ(c.cy, 8 + 16 + 4 + th);
  // Colour boxes: 14 × 14 without captions.
  TDizCustomItemSelector* colours = NewSelector({"", ""});
  colours->SetSelectorType(stColor);
  c = colours->Panel()->GetItemSize();
  EXPECT_EQ(c.cx, 8 + 14);
  EXPECT_EQ(c.cy, 8 + 14);
  // The size event wins.
  colours->OnItemSize = [](TObject*, TSize& sz) { sz = TSize{50, 30}; };
  EXPECT_EQ(colours->Panel()->GetItemSize(), (TSize{50, 30}));
}

TEST_F(SelectorTest, RowsColumnsAndTheEmptyPanel) {
  TDizCustomItemSelector* empty = NewSelector({});
  EXPECT_EQ(empty->GetItemPanelSize(), (TSize{100, 50}));
  EXPECT_EQ(empty->GetVisibleItemCount(), 0);

  TDizCustomItemSelector* s = NewSelector({"a", "b", "c", "d", "e"}, true);
  TSize cell = s->Panel()->GetItemSize();
  s->SetColumns(2);
  EXPECT_EQ(s->GetItemPanelSize(), (TSize{2 * cell.cx + 4, 3 * cell.cy + 4}));
  EXPECT_EQ(s->Panel()->GetItemRect(3), (TRect{2 + cell.cx, 2 + cell.cy, 2 + 2 * cell.cx, 2 + 2 * cell.cy}));
  EXPECT_EQ(s->Panel()->GetItemRect(5), (TRect{-1, -1, -1, -1}));
  s->SetColumns(0);
  EXPECT_EQ(s->Columns(), 2);
  EXPECT_EQ(s->Panel()->ItemAtPos(2 + cell.cx, 2 + cell.cy), 3);
  EXPECT_EQ(s->Panel()->ItemAtPos(2 + 2 * cell.cx, 2), -1);
  // 200 pixels show 200 div cell height rows of two.
  EXPECT_EQ(s->GetVisibleItemCount(), 200 / cell.cy * 2);
}

TEST_F(SelectorTest, VisibleCountBeforeTheFirstLayoutIsZero) {
  auto* s = new TDizCustomItemSelector(form);
  s->SetParent(form);
  s->Items()->Add()->SetCaption("x");  // added, not laid out: the cell has no height
  EXPECT_EQ(s->GetVisibleItemCount(), 0);
}

TEST_F(SelectorTest, PanelNeedsAHost) {
  try {
    TCustomItemSelector p(form);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid parent");
  }
}

TEST_F(SelectorTest, NavigationSelectionEventsAndDisabledItems) {
  TDizCustomItemSelector* s = NewSelector({"a", "b", "c", "d"});
  int selects = 0;
  s->OnItemSelect = [&](TObject* sender) {
    EXPECT_EQ(sender, s);
    ++selects;
  };
  s->SelectNext();
  EXPECT_EQ(s->GetItemIndex(), 0);
  s->SetItemIndex(0);  // again: notifies again
  EXPECT_EQ(selects, 2);
  s->Items()->Items(2)->SetEnabled(false);
  s->SelectNext();
  s->SelectNext();  // stops in front of the disabled item
  EXPECT_EQ(s->GetItemIndex(), 1);
  s->SetItemIndex(2);
  EXPECT_EQ(s->GetItemIndex(), 1);
  s->SelectLast();
  EXPECT_EQ(s->GetItemIndex(), 3);
  s->SelectPrevious();
  EXPECT_EQ(s->GetItemIndex(), 3);
  s->HotNext();
  EXPECT_EQ(s->GetItemHot(), 0);
  s->SelectFirst();
  EXPECT_EQ(s->GetItemIndex(), 0);
  // Mouse: a press selects, a move makes hot, the disabled item is neither.
  HWND p = s->Panel()->Handle();
  TRect r1 = s->Panel()->GetItemRect(1), r2 = s->Panel()->GetItemRect(2);
  robot.MoveTo(p, r1.Left + 3, r1.Top + 3);
  EXPECT_EQ(s->GetItemHot(), 1);
  robot.MoveTo(p, r2.Left + 3, r2.Top + 3);
  EXPECT_EQ(s->GetItemHot(), -1);
  robot.Click(p, r2.Left + 3, r2.Top + 3);
  EXPECT_EQ(s->GetItemIndex(), 0);
  robot.Click(p, r1.Left + 3, r1.Top + 3);
  EXPECT_EQ(s->GetItemIndex(), 1);
}

TEST_F(SelectorTest, LookupByThePlainUpperCasedCaption) {
  TDizCustomItemSelector* s = NewSelector({"Alpha", "  <b>Re</b>d", "Reed", "<i>эфир</i>"});
  EXPECT_TRUE(s->LookupItem("RE"));
  EXPECT_EQ(s->GetItemIndex(), 1);
  s->SetItemIndex(0);
  EXPECT_FALSE(s->LookupItem("re"));
  EXPECT_EQ(s->GetItemIndex(), 0);
  EXPECT_TRUE(s->LookupItem("ЭФ"));
  EXPECT_EQ(s->GetItemIndex(), 3);
}

// The lookup answers what a plain search of the items in their order answers, after each
// change to the items: the first item whose plain upper-cased caption starts with the text,
// nothing selected when that one is disabled or none matches.
TEST_F(SelectorTest, LookupStaysRightAcrossChangesToTheItems) {
  TDizCustomItemSelector* s = NewSelector({"Alpha", "<b>Beta</b>", "Альфа", "alpine", "  Bet", "Gamma"});
  TSelectorItems* items = s->Items();
  auto plainSearch = [&](const std::string& text) {
    for (int i = 0; i < items->Count(); ++i)
      if (AnsiUpperCase(Trim(HTMLStrip(items->Items(i)->Caption()))).compare(0, text.size(), text) == 0) return i;
    return -1;
  };
  const std::vector<std::string> texts = {"", "A", "AL", "ALP", "ALPHA", "ALPI", "B", "BET", "BETA", "АЛЬ",
                                          "G", "Z", "ALPHAS"};
  auto checkAll = [&](const std::string& step) {
    for (const std::string& text : texts) {
      s->SetItemIndex(-1);
      const int expected = plainSearch(text);
      const bool found = expected >= 0 && items->Items(expected)->Enabled();
      EXPECT_EQ(s->LookupItem(text), found) << step << ": \"" << text << "\"";
      EXPECT_EQ(s->GetItemIndex(), found ? expected : -1) << step << ": \"" << text << "\"";
    }
  };
  struct TStep {
    const char* Name;
    std::function<void()> Do;
  };
  const std::vector<TStep> steps = {
      {"as made", [] {}},
      {"added at the end", [&] { items->Add()->SetCaption("Alpaca"); }},
      {"inserted first", [&] { items->Insert(0)->SetCaption("alps"); }},
      {"removed first", [&] { items->Delete(0); }},
      {"freed an item", [&] { delete items->Items(1); }},
      {"renamed to match earlier", [&] { items->Items(items->Count() - 1)->SetCaption("<i>Alpha</i>"); }},
      {"renamed away", [&] { items->Items(0)->SetCaption("Zeta"); }},
      {"moved last to first", [&] { items->Items(items->Count() - 1)->SetIndex(0); }},
      {"exchanged", [&] { items->Exchange(0, items->Count() - 1); }},
      {"moved inside an update", [&] {
         items->BeginUpdate();
         items->Items(items->Count() - 1)->SetIndex(0);
         checkAll("inside the update");
         items->Exchange(1, 2);
         checkAll("inside the update, exchanged");
         items->EndUpdate();
       }},
      {"first match disabled", [&] { items->Items(plainSearch("ALP"))->SetEnabled(false); }},
      {"enabled again", [&] { items->Items(plainSearch("ALP"))->SetEnabled(true); }},
      {"freed and added at once", [&] {
         delete items->Items(0);
         items->Add()->SetCaption("Альфа-2");
       }},
      {"cleared", [&] { items->Clear(); }},
      {"filled again", [&] {
         for (const char* c : {"Bet", "Beta", "alpine", "Alpha"}) items->Add()->SetCaption(c);
       }},
      {"assigned from another list", [&] {
         TSelectorItems other(nullptr);
         for (const char* c : {"Gamma", "Alpha", "Alpha"}) other.Add()->SetCaption(c);
         items->Assign(&other);
       }},
  };
  for (const TStep& step : steps) {
    step.Do();
    checkAll(step.Name);
  }
}

// Renames taken into the lookup one by one (a few at a time, then many at once, with moves,
// exchanges and equal keys between them), over lists of many sizes, against a plain search.
TEST_F(SelectorTest, LookupStaysRightAcrossRunsOfRenames) {
  const std::vector<std::string> captions = {"A", "AB", "ab ", "<b>AB</b>C", "B", "BA", "Б", "бa", "", "C"};
  const std::vector<std::string> texts = {"", "A", "AB", "ABC", "B", "БA", "C", "D"};
  std::mt19937 random(7);
  auto pick = [&](size_t n) { return static_cast<int>(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
  for (int size : {1, 2, 3, 5, 13, 100, 257}) {
    auto* s = new TDizCustomItemSelector(form);
    s->SetParent(form);
    s->SetBounds(10, 10, 300, 200);
    TSelectorItems* items = s->Items();
    for (int i = 0; i < size; ++i) items->Add()->SetCaption(captions[static_cast<size_t>(pick(captions.size()))]);
    // The 13 items also take a long run of single renames, whose dropped keys pile up until
    // the index packs them.
    const int stepCount = size == 13 ? 4000 : 120;
    for (int step = 0; step < stepCount; ++step) {
      const int renames = size == 13 && step >= 120 ? 1 : std::vector<int>{1, 1, 2, 3, 8, 9, 20}[static_cast<size_t>(pick(7))];
      for (int r = 0; r < renames; ++r)
        items->Items(pick(static_cast<size_t>(size)))->SetCaption(captions[static_cast<size_t>(pick(captions.size()))]);
      if (size > 1 && step < 120 && step % 5 == 0) items->Exchange(pick(static_cast<size_t>(size)), pick(static_cast<size_t>(size)));
      if (size > 1 && step < 120 && step % 7 == 0) items->Items(pick(static_cast<size_t>(size)))->SetIndex(pick(static_cast<size_t>(size)));
      for (const std::string& text : texts) {
        int expected = -1;
        for (int i = 0; i < size && expected < 0; ++i)
          if (AnsiUpperCase(Trim(HTMLStrip(items->Items(i)->Caption()))).compare(0, text.size(), text) == 0) expected = i;
        s->SetItemIndex(-1);
        EXPECT_EQ(s->LookupItem(text), expected >= 0) << size << " items, step " << step << ": \"" << text << "\"";
        EXPECT_EQ(s->GetItemIndex(), expected) << size << " items, step " << step << ": \"" << text << "\"";
      }
    }
    delete s;
  }
}

TEST_F(SelectorTest, ScrollsTheChosenCellIntoView) {
  std::vector<std::string> names;
  auto* s = new TDizCustomItemSelector(form);
  s->SetParent(form);
  s->SetBounds(10, 10, 200, 100);
  for (int i = 0; i < 40; ++i) s->Items()->Add()->SetCaption("Item " + std::to_string(i));
  s->UpdateSelectorPanel();
  Headless().Pump();
  ASSERT_TRUE(s->VertScrollBar()->IsScrollBarVisible());
  s->SetItemIndex(30);
  TRect r = s->Panel()->GetItemRect(30);
  int bottom = r.Bottom + s->Panel()->Top();
  EXPECT_EQ(bottom, s->ClientHeight());
  s->SetItemIndex(2);
  EXPECT_EQ(s->Panel()->GetItemRect(2).Top + s->Panel()->Top(), 0);
}

// A repaint draws the cells meeting the visible part only, the same ones however many
// items lie beyond it; an item moved since the layout keeps its cell and is still drawn
// there, and the items that took its place are drawn at their old cells.
TEST_F(SelectorTest, RepaintDrawsTheVisibleCellsWhereverTheirItemsMoved) {
  auto* s = new TDizCustomItemSelector(form);
  s->SetParent(form);
  s->SetBounds(10, 10, 300, 200);
  s->SetColumns(2);
  auto repaint = [&]() {
    RedrawWindow(s->Panel()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return s->Panel()->PaintedCells();
  };
  for (int i = 0; i < 400; ++i) s->Items()->Add()->SetCaption("Газ " + std::to_string(i));
  s->UpdateSelectorPanel();
  Headless().Pump();
  const int visible = repaint();
  ASSERT_GT(visible, 2);
  ASSERT_LT(visible, 60);
  // The first item goes last without a new layout: its cell at the top is drawn still.
  s->Items()->Items(0)->SetIndex(399);
  ASSERT_EQ(s->Panel()->GetItemRect(399), (TRect{s->Panel()->OffSetX, s->Panel()->OffSetY,
                                                 s->Panel()->OffSetX + s->Panel()->GetItemSize().cx,
                                                 s->Panel()->OffSetY + s->Panel()->GetItemSize().cy}));
  EXPECT_EQ(repaint(), visible);
  s->UpdateSelectorPanel();
  Headless().Pump();
  EXPECT_EQ(repaint(), visible);
}

// The item under a point as every item's cell says: the first whose cell holds it.
int ItemByCells(TCustomItemSelector* Panel, int Count, int X, int Y) {
  for (int i = 0; i < Count; ++i) {
    const TRect r = Panel->GetItemRect(i);
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

// Points in and around each cell of the given ones: its corners and the pixels just
// outside them, its middle, and beyond the grid to the right and below.
std::vector<TPoint> PointsAround(TCustomItemSelector* Panel, std::initializer_list<int> Cells) {
  std::vector<TPoint> points;
  for (int i : Cells) {
    const TRect r = Panel->GetItemRect(i);
    for (int x : {r.Left - 1, r.Left, (r.Left + r.Right) / 2, r.Right - 1, r.Right, r.Right + 1000})
      for (int y : {r.Top - 1, r.Top, (r.Top + r.Bottom) / 2, r.Bottom - 1, r.Bottom, r.Bottom + 1000})
        points.push_back(TPoint{x, y});
  }
  for (TPoint p : {TPoint{0, 0}, TPoint{-5, 10}, TPoint{10, -5}, TPoint{-100000, -100000}, TPoint{1 << 30, 1 << 30},
                   TPoint{std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}})
    points.push_back(p);
  return points;
}

// The item under the mouse is the one whose cell holds the point, wherever the point lies:
// in a cell, on its edges, in the margins, beside the last partial row, past the grid;
// after items moved without a new layout; and on a panel holding a part of a long list.
TEST_F(SelectorTest, ItemAtAPointIsTheOneWhoseCellHoldsIt) {
  auto* s = new TDizCustomItemSelector(form);
  s->SetParent(form);
  s->SetBounds(10, 10, 300, 200);
  s->SetColumns(3);
  for (int i = 0; i < 8; ++i) s->Items()->Add()->SetCaption("Газ " + std::to_string(i));
  s->UpdateSelectorPanel();
  TCustomItemSelector* p = s->Panel();
  auto agree = [&](std::initializer_list<int> cells, const char* what) {
    for (TPoint pt : PointsAround(p, cells))
      ASSERT_EQ(p->ItemAtPos(pt.X, pt.Y), ItemByCells(p, s->Items()->Count(), pt.X, pt.Y))
          << what << " at " << pt.X << "," << pt.Y;
  };
  // The last row holds two cells of three.
  ASSERT_EQ(p->ItemAtPos(p->GetItemRect(7).Left, p->GetItemRect(7).Top), 7);
  ASSERT_EQ(p->ItemAtPos(p->GetItemRect(2).Left, p->GetItemRect(7).Top), -1);
  agree({0, 1, 2, 3, 5, 6, 7}, "laid out");
  // Items moved without a new layout keep their cells: the cell of item 1 answers the
  // item that went last, and the cells of the items after it those that moved up.
  s->Items()->Items(1)->SetIndex(7);
  s->Items()->Items(0)->SetIndex(4);
  agree({0, 1, 2, 3, 4, 6, 7}, "moved");
  s->UpdateSelectorPanel();
  agree({0, 1, 4, 7}, "laid out again");
  // A single column narrower than the items: one cell a row.
  s->SetColumns(1);
  agree({0, 3, 7}, "one column");
}

TEST_F(SelectorTest, ItemLookPresetsAndAssign) {
  TItemAppearance a(nullptr), b(nullptr);
  EXPECT_EQ(a.ColorStyle(), scOffice2007);
  EXPECT_EQ(a.ColorSelected, TColor(0xA6FFFB));
  EXPECT_EQ(a.ColorMirrorSelectedTo, TColor(0x68E3F9));
  a.SetColorStyle(scWindowsVista);
  EXPECT_EQ(a.ColorHot, TColor(0xFDF8F1));
  EXPECT_EQ(a.ColorMirrorHot, clNone);
  a.ColorHot = 0x123456;
  a.SetColorStyle(scWindowsVista);  // unchanged style: nothing reloads
  EXPECT_EQ(a.ColorHot, TColor(0x123456));
  a.SetColorStyle(scCustom);
  EXPECT_EQ(a.ColorHot, TColor(0x123456));
  // Assign copies the colours, then takes the source's preset: b's style differed, so
  // the Windows 7 preset is reloaded over the copy.
  TItemAppearance c(nullptr);
  c.SetColorStyle(scWindows7);
  c.ColorHot = 0x00FF00;
  c.ColorHotText = 0x0000FF;
  b.Assign(&c);
  EXPECT_EQ(b.ColorStyle(), scWindows7);
  EXPECT_EQ(b.ColorHot, TColor(0xFCEBDC));
  EXPECT_EQ(b.ColorHotText, TColor(0x0000FF));
}

TEST_F(SelectorTest, HotCellWithoutTopBorderIsAPlainGradient) {
  TDizCustomItemSelector* s = NewSelector({"Alpha", "Beta"}, true);
  TItemAppearance* a = s->ItemAppearance();
  a->BorderColorTop = clNone;
  a->ColorHot = 0x00FFFF;
  a->ColorHotTo = clNone;
  a->BorderColor = 0x0000FF;
  HWND p = s->Panel()->Handle();
  TRect r = s->Panel()->GetItemRect(1);
  robot.MoveTo(p, r.Left + 2, r.Top + 2);
  Headless().Pump();
  EXPECT_EQ(WindowPixel(p, r.Left, r.Top), COLORREF(0x0000FF));
  EXPECT_EQ(WindowPixel(p, r.Right - 3, r.Top + 2), COLORREF(0x00FFFF));
}


// The offsets around a cell's content and the gap between picture and caption take their
// values from their setters; the cells are laid out again.
TEST_F(SelectorTest, OffsetsAndCaptionGapSizeTheCells) {
  TDizCustomItemSelector* s = NewSelector({"Метан", "Пропан-бутан"}, true);
  const TSize c = s->Panel()->GetItemSize();
  s->Panel()->SetItemOffSetX(6);
  EXPECT_EQ(s->Panel()->ItemOffSetX(), 6);
  EXPECT_EQ(s->Panel()->GetItemSize(), (TSize{c.cx + 2 * 2, c.cy}));
  s->Panel()->SetItemOffSetY(7);
  EXPECT_EQ(s->Panel()->ItemOffSetY(), 7);
  EXPECT_EQ(s->Panel()->GetItemSize(), (TSize{c.cx + 4, c.cy + 2 * 3}));
  s->Panel()->SetCaptionGap(10);
  EXPECT_EQ(s->Panel()->CaptionGap(), 10);
  const TSize wide = s->Panel()->GetItemSize();
  EXPECT_EQ(wide, (TSize{c.cx + 4 + 6, c.cy + 6}));
  EXPECT_EQ(s->Panel()->GetItemRect(1).Right - s->Panel()->GetItemRect(1).Left, wide.cx) << "laid out again";
}
// A layout after a change gives every item the cell and the panel the size that a new
// selector holding copies of the same items with the same settings gets. The changes
// include those the list is not told of at once (inside BeginUpdate, a graphic resized in
// place, the look's font, an image list resized) and reorders that keep the item count.
TEST_F(SelectorTest, LayoutAfterAChangeMatchesAFreshLayout) {
  auto picture = [](TSelectorItem* it, int w, int h) {
    TBitmap bmp;
    bmp.SetSize(w, h);
    it->SetImage(nullptr);
    it->Image()->Assign(&bmp);
  };
  auto sameAsFresh = [&](TDizCustomItemSelector* s, const std::string& what) {
    auto* ref = new TDizCustomItemSelector(form);
    ref->SetParent(form);
    ref->SetBounds(s->Left(), s->Top(), s->Width(), s->Height());
    ref->SetSelectorType(s->SelectorType());
    ref->SetItemLayout(s->ItemLayout());
    ref->SetColumns(s->Columns());
    ref->SetColorBoxWidth(s->ColorBoxWidth());
    ref->SetColorBoxHeight(s->ColorBoxHeight());
    ref->SetImages(s->Images());
    ref->SetItemAppearance(s->ItemAppearance());
    ref->Panel()->OffSetX = s->Panel()->OffSetX;
    ref->Panel()->OffSetY = s->Panel()->OffSetY;
    ref->Items()->Assign(s->Items());
    ref->UpdateSelectorPanel();
    ASSERT_EQ(ref->Items()->Count(), s->Items()->Count()) << what;
    EXPECT_EQ(s->Panel()->GetItemSize(), ref->Panel()->GetItemSize()) << what;
    EXPECT_EQ(s->GetItemPanelSize(), ref->GetItemPanelSize()) << what;
    for (int i = 0; i < s->Items()->Count(); ++i) {
      EXPECT_EQ(s->Items()->Items(i)->Caption(), ref->Items()->Items(i)->Caption()) << what << ", item " << i;
      EXPECT_EQ(s->Items()->Items(i)->ItemRect, ref->Items()->Items(i)->ItemRect) << what << ", item " << i;
    }
    delete ref;
  };
  struct TCase {
    const char* Name;
    std::function<void(TDizCustomItemSelector*)> Change;
  };
  const TCase cases[] = {
      {"nothing changed", [](TDizCustomItemSelector*) {}},
      {"a caption widened inside an update",
       [](TDizCustomItemSelector* s) {
         s->Items()->BeginUpdate();
         s->Items()->Items(2)->SetCaption("Азот с очень длинной подписью");
       }},
      {"the widest caption shortened", [](TDizCustomItemSelector* s) { s->Items()->Items(1)->SetCaption("П"); }},
      {"a picture grown in place", [](TDizCustomItemSelector* s) { s->Items()->Items(0)->Image()->Bitmap()->SetSize(40, 30); }},
      {"a picture given to another item inside an update",
       [&](TDizCustomItemSelector* s) {
         s->Items()->BeginUpdate();
         picture(s->Items()->Items(3), 28, 26);
       }},
      {"the picture cleared", [](TDizCustomItemSelector* s) { s->Items()->Items(0)->SetImage(nullptr); }},
      {"the picture emptied in place", [](TDizCustomItemSelector* s) { s->Items()->Items(0)->Image()->Bitmap()->SetSize(0, 0); }},
      {"no item shows a list image",
       [](TDizCustomItemSelector* s) {
         s->Items()->BeginUpdate();
         for (int i = 0; i < s->Items()->Count(); ++i) s->Items()->Items(i)->SetImageIndex(-1);
       }},
      {"the image list resized", [](TDizCustomItemSelector* s) {
         s->Images()->SetWidth(32);
         s->Images()->SetHeight(30);
       }},
      {"the look's font enlarged", [](TDizCustomItemSelector* s) { s->ItemAppearance()->Font()->SetSize(16); }},
      {"the look's font made bold", [](TDizCustomItemSelector* s) { s->ItemAppearance()->Font()->SetStyle(TFontStyles{fsBold}); }},
      {"colour boxes", [](TDizCustomItemSelector* s) { s->SetSelectorType(stColor); }},
      {"captions below", [](TDizCustomItemSelector* s) { s->SetItemLayout(ilCaptionBottom); }},
      {"three columns", [](TDizCustomItemSelector* s) { s->SetColumns(3); }},
      {"the panel's margins", [](TDizCustomItemSelector* s) { s->Panel()->OffSetX = 9, s->Panel()->OffSetY = 5; }},
      {"two items exchanged inside an update",
       [](TDizCustomItemSelector* s) {
         s->Items()->BeginUpdate();
         s->Items()->Exchange(0, 3);
       }},
      {"the first item moved last inside an update",
       [](TDizCustomItemSelector* s) {
         s->Items()->BeginUpdate();
         s->Items()->Items(0)->SetIndex(4);
       }},
      {"the last item freed and another added",
       [](TDizCustomItemSelector* s) {
         s->Items()->BeginUpdate();
         delete s->Items()->Items(4);
         s->Items()->Add()->SetCaption("Гелий");
       }},
      {"an item inserted", [](TDizCustomItemSelector* s) { s->Items()->Insert(1)->SetCaption("Водород"); }},
      {"the first item deleted", [](TDizCustomItemSelector* s) { s->Items()->Delete(0); }},
  };
  for (const TCase& c : cases) {
    TDizCustomItemSelector* s = NewSelector({"Метан", "Пропан-бутан", "Азот", "<b>Кислород</b>", "CO2"}, true);
    s->SetColumns(2);
    picture(s->Items()->Items(0), 20, 18);
    s->UpdateSelectorPanel();
    c.Change(s);
    s->UpdateSelectorPanel();
    sameAsFresh(s, c.Name);
    while (s->Items()->UpdateCount() > 0) s->Items()->EndUpdate();
    sameAsFresh(s, std::string(c.Name) + ", after the update");
    delete s;
    images->SetWidth(16);
    images->SetHeight(16);
  }
}
// A picture sizes the cell by its graphic's size as it is at each layout: grown, emptied
// or given back in place, without the item being told.
TEST_F(SelectorTest, PicturesSizeTheCellsAsTheyAreAtEachLayout) {
  TDizCustomItemSelector* s = NewSelector({"", ""});
  TBitmap bmp;
  bmp.SetSize(20, 18);
  s->Items()->Items(1)->SetImage(nullptr);
  s->Items()->Items(1)->Image()->Assign(&bmp);
  s->UpdateSelectorPanel();
  EXPECT_EQ(s->Panel()->GetItemSize(), (TSize{4 + 20 + 4, 4 + 18 + 4}));
  TBitmap* held = s->Items()->Items(1)->Image()->Bitmap();
  const struct {
    int W, H;
    TSize Cell;
  } steps[] = {{40, 30, {48, 38}}, {0, 0, {8, 8}}, {12, 50, {20, 58}}};
  for (const auto& step : steps) {
    held->SetSize(step.W, step.H);
    s->UpdateSelectorPanel();
    EXPECT_EQ(s->Panel()->GetItemSize(), step.Cell) << step.W << "x" << step.H;
    EXPECT_EQ(s->Panel()->GetItemRect(1), (TRect{2, 2 + step.Cell.cy, 2 + step.Cell.cx, 2 + 2 * step.Cell.cy}))
        << step.W << "x" << step.H;
  }
}

// A list taller than a window may be: 3,000 cells of 1,000 pixels, three million pixels.
class TallListTest : public SelectorTest {
protected:
  TallListTest() {
    s = new TDizCustomItemSelector(form);
    s->SetParent(form);
    s->SetBounds(10, 10, 200, 150);
    s->OnItemSize = [](TObject*, TSize& size) { size = TSize{150, 1000}; };
    for (int i = 0; i < kItems; ++i) s->Items()->Add()->SetCaption("Row " + std::to_string(i));
    s->UpdateSelectorPanel();
    Headless().Pump();
  }
  // Where the item's cell lies in the host's client area.
  TRect InHost(int Index) const {
    TRect r = s->Panel()->GetItemRect(Index);
    return TRect{r.Left, r.Top + s->Panel()->Top(), r.Right, r.Bottom + s->Panel()->Top()};
  }
  // The item's cell starts in the view, or the view lies within the cell (it is taller).
  ::testing::AssertionResult Shown(int Index) const {
    const TRect r = InHost(Index);
    if ((r.Top >= 0 && r.Top < s->ClientHeight()) || (r.Top <= 0 && r.Bottom >= s->ClientHeight()))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "item " << Index << " at " << r.Top << ".." << r.Bottom
                                         << " in a view of " << s->ClientHeight();
  }
  static constexpr int kItems = 3000;
  TDizCustomItemSelector* s = nullptr;
};

// Every row of a list taller than a window may be can be selected, shown, drawn and
// clicked: the panel holds the part of the rows around the selection.
TEST_F(TallListTest, EveryRowIsShownWhenSelected) {
  const long long full = s->Panel()->ListHeight();
  ASSERT_GT(full, 2 * 1000000LL);
  EXPECT_LE(s->Panel()->Height(), 1000000);
  for (int i : {0, 900, 999, 1001, 1500, 2500, kItems - 1, 1200, 3, 0}) {
    s->SetItemIndex(i);
    Headless().Pump();
    ASSERT_TRUE(Shown(i));
    // The list's y of every row stays where the layout put it, whatever part the panel holds.
    EXPECT_EQ(s->Panel()->GetItemRect(i).Top + s->Panel()->RowsOffset(), s->Panel()->OffSetY + 1000LL * i) << i;
    // The row is drawn, and a click on it selects it.
    RedrawWindow(s->Panel()->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_GT(s->Panel()->PaintedCells(), 0) << i;
    s->SetItemIndex(i == 0 ? 1 : i - 1);
    s->SetItemIndex(i);
    const TRect r = InHost(i);
    const int y = std::max(r.Top, 0) + 5;
    robot.Click(s->Handle(), r.Left + 5, y);
    Headless().Pump();
    EXPECT_EQ(s->GetItemIndex(), i);
  }
  EXPECT_EQ(s->Panel()->RowsOffset(), 0);
}

// On a panel holding a part of a long list, moved along it, the item under a point is the
// one whose cell holds it, the cells above the panel's top included.
TEST_F(TallListTest, ItemAtAPointAlongTheList) {
  for (int i : {0, 1500, kItems - 1, 700}) {
    s->SetItemIndex(i);
    Headless().Pump();
    TCustomItemSelector* p = s->Panel();
    for (int cell : {0, i > 0 ? i - 1 : 1, i, i + 1 < kItems ? i + 1 : 0, kItems - 1}) {
      for (TPoint pt : PointsAround(p, {cell}))
        ASSERT_EQ(p->ItemAtPos(pt.X, pt.Y), ItemByCells(p, kItems, pt.X, pt.Y))
            << "selected " << i << " at " << pt.X << "," << pt.Y;
    }
    EXPECT_EQ(p->ItemAtPos(p->GetItemRect(i).Left + 3, p->GetItemRect(i).Top + 999), i);
  }
}

// Scrolled by its scroll bar to the end of the panel, the panel takes the rows beyond, so
// the scroll bar alone reaches the last row and back to the first.
TEST_F(TallListTest, TheScrollBarReachesBothEnds) {
  for (int step = 0; step < 40 && !Shown(kItems - 1); ++step) {
    SendMessage(s->Handle(), WM_VSCROLL, SB_BOTTOM, 0);
    Headless().Pump();
  }
  EXPECT_TRUE(Shown(kItems - 1));
  EXPECT_EQ(s->Panel()->RowsOffset(), s->Panel()->ListHeight() - s->Panel()->Height());
  for (int step = 0; step < 40 && !Shown(0); ++step) {
    SendMessage(s->Handle(), WM_VSCROLL, SB_TOP, 0);
    Headless().Pump();
  }
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ(s->Panel()->RowsOffset(), 0);
}
}  // namespace
