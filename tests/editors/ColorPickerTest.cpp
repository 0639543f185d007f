// The colour box palette and the colour cube: layout, keys, mouse, hints and pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "editors/DizColorSelector.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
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
    auto path = (keep ? std::filesystem::path(keep) : std::filesystem::temp_directory_path()) / name;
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
}

}  // namespace
