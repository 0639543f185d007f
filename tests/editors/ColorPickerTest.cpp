// The colour box palette and the colour cube: layout, keys, mouse, hints and pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "editors/DizColorSelector.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

using namespace DizDropDown;

namespace {

class ColorPickerTest : public ::testing::Test {
protected:
  ColorPickerTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
  }
  ~ColorPickerTest() override { Application->Restart(); }

  TCustomColorSelector* NewPalette(bool filled = true) {
    auto* s = new TCustomColorSelector(form);
    s->SetParent(form);
    s->SetBounds(10, 10, 10, 10);
    if (filled) s->CreateDefaultColors();
    s->UpdateRectAndSize();
    return s;
  }
  TDizColorCubePanel* NewCube() {
    auto* c = new TDizColorCubePanel(form);
    c->SetParent(form);
    c->SetBounds(200, 10, 10, 10);
    c->SetItemsPosition();
    return c;
  }
  void Keep(const std::string& name) {
    const char* keep = std::getenv("LORM_KEEP_PNG");
    auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / name;
    EXPECT_TRUE(SaveWindowPng(form->Handle(), path.string()));
    if (!keep) std::filesystem::remove(path);
  }

  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
};

TEST_F(ColorPickerTest, PaletteLayout) {
  auto* s = NewPalette();
  EXPECT_EQ(s->Width(), 165);
  EXPECT_EQ(s->Height(), 84);
  // A gap under the first row only; the shade columns below it are joined.
  EXPECT_EQ(s->GetItemRect(10).Top, s->GetItemRect(0).Bottom + 4);
  EXPECT_EQ(s->GetItemRect(20).Top, s->GetItemRect(10).Bottom);
  EXPECT_EQ(s->GetItemRect(60), (TRect{-1, -1, -1, -1}));
  auto* empty = NewPalette(false);
  EXPECT_EQ(empty->Width(), 100);
  EXPECT_EQ(empty->Height(), 50);
  empty->HandleKey(VK_DOWN, false, true);
  robot.Click(empty->Handle(), 5, 5);
  EXPECT_EQ(empty->ItemIndex(), -1);
  // The stored default of the border colour is the constructed grey.
  EXPECT_EQ(s->ColorBoxAppearance()->BorderColor, TColorBoxAppearance::DefaultBorderColor);
  EXPECT_EQ(TColorBoxAppearance::DefaultBorderColor, TColor(RGB(197, 197, 197)));
}

TEST_F(ColorPickerTest, PaletteKeys) {
  auto* s = NewPalette();
  int selects = 0;
  s->OnSelect = [&](TObject*) { ++selects; };
  s->HandleKey(VK_UP, false, true);
  EXPECT_EQ(s->ItemIndex(), 0);
  const std::tuple<WORD, bool, bool, int> steps[] = {
      {VK_DOWN, false, true, 10}, {VK_RIGHT, false, true, 11}, {VK_RIGHT, true, false, 11},
      {VK_DOWN, false, false, 12}, {VK_END, false, true, 59}, {VK_DOWN, false, true, 59},
      {VK_HOME, false, true, 0}, {VK_LEFT, false, true, 0}, {VK_RETURN, false, true, 0}};
  for (auto& [key, editor, shown, want] : steps) {
    s->HandleKey(key, editor, shown);
    EXPECT_EQ(s->ItemIndex(), want) << key;
  }
  EXPECT_GT(selects, 0);
}

TEST_F(ColorPickerTest, PaletteSelectedColorAndMouse) {
  auto* s = NewPalette();
  s->SetSelectedColor(RGB(127, 127, 127));  // twice in the palette: the first box
  EXPECT_EQ(s->ItemIndex(), 11);
  s->SetSelectedColor(0x123456);
  EXPECT_EQ(s->ItemIndex(), -1);
  EXPECT_EQ(s->SelectedColor(), TColor(0x123456));
  s->Items()->Items(3)->Enabled = false;
  TRect r = s->GetItemRect(3);
  robot.MoveTo(s->Handle(), r.Left + 2, r.Top + 2);
  EXPECT_EQ(s->ItemHot(), -1);
  robot.Click(s->Handle(), r.Left + 2, r.Top + 2);
  EXPECT_EQ(s->ItemIndex(), -1);
  r = s->GetItemRect(4);
  robot.MoveTo(s->Handle(), r.Left + 2, r.Top + 2);
  EXPECT_EQ(s->ItemHot(), 4);
  robot.Click(s->Handle(), r.Left + 2, r.Top + 2);
  EXPECT_EQ(s->ItemIndex(), 4);
  EXPECT_EQ(s->SelectedColor(), TColor(RGB(79, 129, 189)));
}

TEST_F(ColorPickerTest, CubeCellsAndPicking) {
  auto* c = NewCube();
  EXPECT_EQ(c->Width(), 182);
  EXPECT_EQ(c->Height(), 160);
  c->SetSelectedColor(0xFFFFFF);
  EXPECT_EQ(c->SelectedCell(), 64);
  EXPECT_EQ(c->CellCentre(1), (TPoint{55, 20}));
  EXPECT_EQ(c->CellCentre(58), (TPoint{19, 80}));
  EXPECT_EQ(c->CellCentre(121), (TPoint{55, 140}));
  c->SetSelectedColor(0x010203);
  EXPECT_EQ(c->SelectedCell(), -1);
  EXPECT_EQ(c->SelectedColor(), TColor(0x010203));
  int selects = 0, hides = 0;
  c->OnSelect = [&](TObject*) { ++selects; };
  c->OnHideRequest = [&](TObject*) { ++hides; };
  // Between cells 1 and 2, within 6 pixels of cell 1's centre.
  robot.Click(c->Handle(), 61, 20);
  EXPECT_EQ(c->SelectedCell(), 1);
  EXPECT_EQ(c->SelectedColor(), TColor(0x663300));
  EXPECT_EQ(selects, 1);
  robot.Click(c->Handle(), 2, 2);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(c->SelectedCell(), 1);
  EXPECT_EQ(hides, 2);
  robot.MoveTo(c->Handle(), 91, 80);  // white, cell 64
  EXPECT_EQ(c->HotCell(), 64);
  EXPECT_EQ(c->Hint(), "Red: 255,  Green: 255,  Blue: 255");
  robot.MoveTo(c->Handle(), 2, 2);
  EXPECT_EQ(c->HotCell(), 64);  // leaving keeps the mark
  EXPECT_EQ(c->Hint(), "");
}

TEST_F(ColorPickerTest, PicturesOfPaletteAndCube) {
  form->SetBounds(40, 40, 420, 220);
  auto* s = NewPalette();
  s->SetItemIndex(14);
  TRect r = s->GetItemRect(25);
  robot.MoveTo(s->Handle(), r.Left + 2, r.Top + 2);
  auto* c = NewCube();
  c->SetSelectedColor(0xFFFFFF);
  robot.MoveTo(c->Handle(), 55, 20);
  Keep("color_palette_cube.png");
  // Palette: a plain box is filled with its colour inside the grey border; the chosen box
  // is framed red outside and light yellow inside; the box the mouse left for the cube is
  // plain again.
  HWND hs = s->Handle();
  auto box = [&](int i) { return s->GetItemRect(i); };
  const TRect plain = box(3), chosen = box(14), hot = box(25);
  EXPECT_EQ(WindowPixel(hs, plain.Left, plain.Top), COLORREF(RGB(197, 197, 197)));
  EXPECT_EQ(WindowPixel(hs, (plain.Left + plain.Right) / 2, (plain.Top + plain.Bottom) / 2),
            COLORREF(s->Items()->Items(3)->Color()));
  EXPECT_EQ(WindowPixel(hs, chosen.Left, chosen.Top + 3), COLORREF(0x0000FF));
  EXPECT_EQ(WindowPixel(hs, chosen.Left + 1, chosen.Top + 3), COLORREF(RGB(255, 226, 148)));
  EXPECT_EQ(WindowPixel(hs, (chosen.Left + chosen.Right) / 2, (chosen.Top + chosen.Bottom) / 2),
            COLORREF(s->Items()->Items(14)->Color()));
  EXPECT_EQ(WindowPixel(hs, hot.Left, hot.Top + 3), COLORREF(RGB(197, 197, 197)));
  EXPECT_EQ(WindowPixel(hs, hot.Left + 2, hot.Top + 3), COLORREF(s->Items()->Items(25)->Color()));
  // Cube: the white middle cell is chosen, marked by a black hexagon with a white one
  // inside; the cell under the mouse is marked red.
  HWND hc = c->Handle();
  ASSERT_EQ(c->SelectedCell(), 64);
  const TPoint mid = c->CellCentre(64);
  EXPECT_EQ(WindowPixel(hc, mid.X, mid.Y), COLORREF(0xFFFFFF));
  EXPECT_EQ(WindowPixel(hc, mid.X - 5, mid.Y), COLORREF(0));
  EXPECT_EQ(WindowPixel(hc, mid.X + 5, mid.Y), COLORREF(0));
  EXPECT_EQ(WindowPixel(hc, mid.X - 4, mid.Y), COLORREF(0xFFFFFF));
  ASSERT_GT(c->HotCell(), 0);
  ASSERT_NE(c->HotCell(), 64);
  const TPoint hp = c->CellCentre(c->HotCell());
  EXPECT_EQ(WindowPixel(hc, hp.X - 5, hp.Y), COLORREF(0x0000FF));
  EXPECT_EQ(WindowPixel(hc, hp.X - 4, hp.Y), COLORREF(0xFFFFFF));
  EXPECT_NE(WindowPixel(hc, hp.X, hp.Y), COLORREF(0xFFFFFF)) << "the hot cell's own colour";
}


// ColumnGap is the room between the boxes of a row; the palette is laid out again.
TEST_F(ColorPickerTest, ColumnGapSpacesTheBoxesOfARow) {
  auto* s = NewPalette();
  EXPECT_EQ(s->ColumnGap(), 4);
  EXPECT_EQ(s->GetItemRect(1).Left, s->GetItemRect(0).Right + 4);
  s->SetColumnGap(7);
  EXPECT_EQ(s->GetItemRect(1).Left, s->GetItemRect(0).Right + 7);
  EXPECT_EQ(s->GetItemRect(9).Left, s->GetItemRect(0).Left + 9 * (12 + 7));
  EXPECT_EQ(s->Width(), 4 + 10 * 12 + 9 * 7 + 4 + 1);
  EXPECT_EQ(s->GetItemRect(10).Top, s->GetItemRect(0).Bottom + 7) << "and under a row of separate boxes";
}
}  // namespace

// ---- the picker ------------------------------------------------------------------------

#include "editors/DizColorPickerDropDown.h"
#include "tests/support/TempFolder.h"

namespace {

class ColorPickerDropTest : public ColorPickerTest {
protected:
  TDizColorPickerDropDown* NewPicker(int top = 20) {
    auto* d = new TDizColorPickerDropDown(form);
    d->SetParent(form);
    d->SetBounds(20, top, 180, 21);
    return d;
  }
};

TEST_F(ColorPickerDropTest, DefaultsTextsAndIndexCoupling) {
  auto* d = NewPicker();
  EXPECT_EQ(d->Colors()->Count(), 0);
  d->AddDefaultColors();
  d->AddDefaultColors();
  EXPECT_EQ(d->Colors()->Count(), 32);
  EXPECT_EQ(d->ItemIndex(), -1);
  EXPECT_EQ(d->SelectedColor(), clNone);
  int selects = 0;
  d->OnSelect = [&](TObject*) { ++selects; };
  d->SetSelectedColor(0x0000FF);
  EXPECT_EQ(d->ItemIndex(), 9);
  EXPECT_EQ(d->GetSelectedColorText(), "Red");
  d->SetItemIndex(32);  // not below the count: ignored, nothing raised
  EXPECT_EQ(d->ItemIndex(), 9);
  selects = 0;
  d->SetItemIndex(-1);
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(d->SelectedColor(), TColor(0x0000FF));
  const std::pair<TColorValueText, const char*> texts[] = {
      {cvtNone, ""}, {cvtHex, "0000FF"}, {cvtWebName, "#FF0000"}};
  for (auto& [kind, want] : texts) {
    d->ColorValueText = kind;
    EXPECT_EQ(d->GetSelectedColorText(), want);
  }
  d->ColorValueText = cvtRGB;
  d->SetSelectedColor(RGB(200, 100, 50));
  EXPECT_EQ(d->GetSelectedColorText(), "Red:200,Green:100,Blue:50");
  // A colour no item names clears the choice instead of keeping another colour's name.
  d->SetSelectedColor(0x00FF00);
  EXPECT_EQ(d->ItemIndex(), 10);
  d->SetSelectedColor(0x123456);
  EXPECT_EQ(d->ItemIndex(), -1);
}

TEST_F(ColorPickerDropTest, CancelledPaletteRestoresTheColour) {
  auto* d = NewPicker();
  d->SetColorSelectionStyle(csDiscrete);
  d->SetSelectedColor(0xFFFFFF);
  d->ShowDropDown();
  ASSERT_TRUE(d->BoxSelector());
  EXPECT_EQ(d->BoxSelector()->ItemIndex(), 0);
  SendMessage(d->Handle(), WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(d->BoxSelector()->ItemIndex(), 10);
  EXPECT_EQ(d->SelectedColor(), TColor(RGB(242, 242, 242)));
  EXPECT_TRUE(d->DroppedDown());
  d->HideDropDown(true);
  EXPECT_EQ(d->SelectedColor(), TColor(0xFFFFFF));
  EXPECT_EQ(d->BoxSelector()->SelectedColor(), TColor(0xFFFFFF));
}

// The list pop-up takes the item panel's width and, with the vertical bar the sixteen
// default colours need, grows by that bar's width: box and caption fit, no horizontal bar.
TEST_F(ColorPickerDropTest, ListPopupFitsTheWidestColourName) {
  auto* d = NewPicker();
  d->SetBounds(20, 20, 200, 21);
  d->AddDefaultColors();
  d->SetItemIndex(15);  // White, the last row
  for (int opening = 0; opening < 2; ++opening) {
    d->ShowDropDown();
    TDizCustomItemSelector* s = d->Selector();
    TForm* pop = d->DropDownForm();
    TSize panel = s->GetItemPanelSize();
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_TRUE(s->VertScrollBar()->IsScrollBarVisible()) << opening;
    EXPECT_FALSE(s->HorzScrollBar()->IsScrollBarVisible()) << opening;
    EXPECT_EQ(pop->Width(), panel.cx + 2 * d->DropDownBorderWidth + bar) << opening;
    EXPECT_GE(s->ClientWidth(), panel.cx) << opening;
    // The widest name ("Fuchsia") with its box and the cell insets fits in a cell.
    TBitmap probe(10, 10);
    probe.Canvas()->Font()->Assign(s->ItemAppearance()->Font());
    int widest = 0;
    for (int i = 0; i < d->Colors()->Count(); ++i)
      widest = std::max(widest, probe.Canvas()->TextWidth(d->Colors()->Items(i)->Caption()));
    EXPECT_GE(s->Items()->Items(13)->ItemRect.Width(), 4 + d->ColorBoxWidth + 4 + widest + 4) << opening;
    EXPECT_LE(s->Items()->Items(13)->ItemRect.Right, s->ClientWidth()) << opening;
    if (opening == 0) {
      const char* keep = std::getenv("LORM_KEEP_PNG");
      auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / "color_list_popup.png";
      EXPECT_TRUE(SaveWindowPng(pop->Handle(), path.string()));
      if (!keep) std::filesystem::remove(path);
      // The last row, chosen, is scrolled into view and painted in the selection look.
      TRect white = s->Items()->Items(15)->ItemRect;
      int y = s->Panel()->Top() + white.Top + white.Height() / 2;
      EXPECT_GE(y, 0);
      EXPECT_LT(y, s->ClientHeight());
      EXPECT_NE(WindowPixel(s->Handle(), white.Right - 3, y) & 0xFFFFFF, ColorToRGB(s->Color()) & 0xFFFFFF);
    }
    d->HideDropDown(false);
  }
}

// A list whose rows all fit shows them from the top, the chosen last one included.
TEST_F(ColorPickerDropTest, ListWhoseRowsFitShowsFromTheTop) {
  auto* d = NewPicker();
  d->AddDefaultColors();
  d->DropDownHeight = 0;
  d->SetItemIndex(15);
  d->ShowDropDown();
  TDizCustomItemSelector* s = d->Selector();
  EXPECT_FALSE(s->VertScrollBar()->IsScrollBarVisible());
  EXPECT_FALSE(s->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(s->Panel()->Top(), 0);
  EXPECT_EQ(d->DropDownForm()->Height(), s->GetItemPanelSize().cy + 2 * d->DropDownBorderWidth);
  EXPECT_EQ(d->DropDownForm()->Width(), std::max(80, s->GetItemPanelSize().cx + 2 * d->DropDownBorderWidth));
  d->HideDropDown(false);
}

// The palette, the cube and the spectrum keep their own sizes in the pop-up, and the pop-up
// is fitted around them: the border on every side, the header and the footer when shown.
// So it holds at every opening (the size of the one before is kept), after the list was
// shown at its own size, and whatever the height setting.
TEST_F(ColorPickerDropTest, ThePopupFitsThePaletteCubeAndSpectrum) {
  auto* d = NewPicker();
  d->AddDefaultColors();
  struct {
    TColorSelectionStyle style;
    bool strips;
    int width, height;
  } cases[] = {
      {csDiscrete, false, 165, 84}, {csColorCube, false, 182, 160}, {csSpectrum, false, 150, 174},
      {csDiscrete, true, 165, 84},  {csSpectrum, true, 150, 174},   {csColorCube, true, 182, 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.style)) + (c.strips ? " with header and footer" : ""));
    // The list first, at its own size, then the style of the case.
    d->SetColorSelectionStyle(csList);
    d->SetFocus();
    robot.PressKey(VK_DOWN, rsAlt);
    ASSERT_TRUE(d->DroppedDown());
    robot.PressKey(VK_ESCAPE);
    ASSERT_FALSE(d->DroppedDown());
    d->SetColorSelectionStyle(c.style);
    d->DropDownHeader()->Visible = c.strips;
    d->DropDownFooter()->Visible = c.strips;
    for (int opening = 0; opening < 2; ++opening) {
      SCOPED_TRACE("opening " + std::to_string(opening + 1));
      robot.Click(d->DropDownButton()->Handle(), 4, 4);
      ASSERT_TRUE(d->DroppedDown());
      TForm* pop = d->DropDownForm();
      TControl* content = c.style == csDiscrete    ? static_cast<TControl*>(d->BoxSelector())
                          : c.style == csColorCube ? static_cast<TControl*>(d->Cube())
                                                   : static_cast<TControl*>(d->Spectrum());
      ASSERT_TRUE(content && content->Visible());
      EXPECT_EQ(content->Width(), c.width);
      EXPECT_EQ(content->Height(), c.height);
      const int border = d->DropDownBorderWidth;
      const int header = c.strips ? d->DropDownForm()->Header()->Height() : 0;
      const int footer = c.strips ? d->DropDownForm()->Footer()->Height() : 0;
      EXPECT_EQ(pop->Width(), c.width + 2 * border);
      EXPECT_EQ(pop->Height(), c.height + 2 * border + header + footer);
      // The content sits inside the border, under the header and above the footer.
      const TPoint at = content->ClientToScreen(TPoint{0, 0});
      EXPECT_EQ(at.X - pop->Left(), border);
      EXPECT_EQ(at.Y - pop->Top(), border + header);
      robot.PressKey(VK_ESCAPE);
      ASSERT_FALSE(d->DroppedDown());
    }
  }
}

TEST_F(ColorPickerDropTest, PicturesOfThePopups) {
  for (DUZERazav look : {tsOffice2007Luna, tsWindows7}) {
    for (TColorSelectionStyle st : {csList, csDiscrete, csColorCube, csSpectrum}) {
      auto* d = NewPicker();
      d->SetComponentStyle(look);
      d->AddDefaultColors();
      d->SetColorSelectionStyle(st);
      d->SetSelectedColor(0x008000);
      d->ShowDropDown();
      ASSERT_TRUE(d->DroppedDown());
      const char* keep = std::getenv("LORM_KEEP_PNG");
      std::string name = "color_popup_" + std::to_string(int(look)) + "_" + std::to_string(int(st)) + ".png";
      auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / name;
      EXPECT_TRUE(SaveScreenPng(path.string()));
      if (!keep) std::filesystem::remove(path);
      d->HideDropDown(false);
      delete d;
    }
  }
}


// ShowText draws the chosen colour's name on the edit face; off, the face shows the box alone.
TEST_F(ColorPickerDropTest, ShowTextDrawsTheColourNameOnTheFace) {
  auto* d = NewPicker();
  d->AddDefaultColors();
  d->SetSelectedColor(0x0000FF);
  ASSERT_EQ(d->GetSelectedColorText(), "Red");
  auto face = [&] {
    d->Repaint();
    std::vector<COLORREF> px;
    for (int y = 0; y < d->ClientHeight(); ++y)
      for (int x = 0; x < d->ClientWidth(); ++x) px.push_back(WindowPixel(d->Handle(), x, y));
    return px;
  };
  EXPECT_TRUE(d->ShowText()) << "on by default";
  const auto with = face();
  d->SetShowText(false);
  EXPECT_FALSE(d->ShowText());
  const auto without = face();
  EXPECT_NE(with, without);
  d->SetShowText(true);
  EXPECT_EQ(face(), with);
}
}  // namespace

namespace {

TEST_F(ColorPickerTest, SpectrumPicksThePixelUnderThePress) {
  auto* s = new TDizColorSpectrumPanel(form);
  s->SetParent(form);
  s->SetItemsPosition();
  EXPECT_EQ(s->Width(), 150);
  EXPECT_EQ(s->Height(), 174);
  EXPECT_EQ(s->Spectrum()->Left(), 11);
  EXPECT_EQ(s->SelectedSwatch(), (TRect{10, 146, 73, 166}));
  EXPECT_EQ(s->HotSwatch(), (TRect{77, 146, 140, 166}));
  EXPECT_EQ(s->SelectedColor(), TColor(0xFFFFFF));
  EXPECT_EQ(Screen->Cursors(TDizColorSpectrumPanel::crEyeDropper) != nullptr, true);
  int selects = 0;
  s->OnSelect = [&](TObject*) { ++selects; };
  s->Repaint();
  // A press without a move first: the pixel under it, here the saturated red at the left
  // of the middle row.
  robot.Click(s->Handle(), 11 + 0, 10 + 64);
  EXPECT_EQ(selects, 1);
  TColor c = s->SelectedColor();
  EXPECT_NE(c, clNone);
  EXPECT_GT(GetRValue(c), 200);
  EXPECT_LT(GetGValue(c), 30);
  EXPECT_LT(GetBValue(c), 30);
}

}  // namespace
