// The grid's search footer: the settings' defaults, notifications and copying, the panel's
// layout and background, and the user typing into it, stepping with Enter and Ctrl+Enter,
// highlighting and closing it.
#include <cairo.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempFolder.h"

namespace {

// Every search here relies on the same data: the numbers are in column 1 and the words in column
// 2, with the footer already shown when a test starts.
class SearchFooterTest : public GridTest {
protected:
  SearchFooterTest() {
    grid->SetBounds(0, 0, 590, 360);
    grid->SetColCount(3);
    grid->SetRowCount(30);
    for (int r = 1; r < 30; ++r) {
      grid->SetCellEx(1, r, "row " + std::to_string(r));
      // With r running from 1 to 29, only rows 10 and 20 get "Apple pie", so a search for it has
      // exactly two matches; the first "plum" is in row 1.
      grid->SetCellEx(2, r, r % 10 == 0 ? "Apple pie" : "plum");
    }
    grid->SearchFooter()->SetVisible(true);
  }
  TSearchPanel* Panel() { return grid->SearchPanel(); }
  TRetEdit* Edit() { return Panel()->SearchEdit(); }
  // Typing adds to what the edit already holds: "x" typed after "apple" leaves "applex". A test
  // that needs a fresh search has to empty the edit first.
  void TypeSearch(const std::string& Text) {
    Edit()->SetFocus();
    robot.Type(Text);
  }
  // The panel as painted, read back from a picture of its window.
  cairo_surface_t* Shot() {
    // Pending painting is done first, so that the picture shows the colours and layout set just
    // before.
    UpdateWindow(form->Handle());
    // The process number in the name keeps test processes running side by side from overwriting
    // each other's picture.
    const std::filesystem::path png =
        TestTempFolder() / ("lorm_search_" + std::to_string(::getpid()) + ".png");
    EXPECT_TRUE(SaveWindowPng(Panel()->Handle(), png.string()));
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.string().c_str());
    // The surface holds its own pixels once loaded, so the file can go. The caller owns the
    // surface and must destroy it.
    std::filesystem::remove(png);
    return s;
  }
  // The stride counts bytes, so the row is found before the cast to 32-bit pixels. Red sits in
  // bits 16 to 23 there: 0x00C80000 gives RGB(200, 0, 0). A surface in an error state has no data,
  // so its status has to be checked first.
  static TColor Pixel(cairo_surface_t* S, int X, int Y) {
    const auto* row = cairo_image_surface_get_data(S) + Y * cairo_image_surface_get_stride(S);
    std::uint32_t v = reinterpret_cast<const std::uint32_t*>(row)[X];
    return TColor(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF));
  }
  TRobot robot;
};

TEST(SearchFooterSettings, DefaultsNotificationsAndAssign) {
  TSearchFooter f(nullptr);
  EXPECT_EQ(f.Color(), TColor(0xFFFFFF));
  EXPECT_EQ(f.ColorTo(), clBtnFace);
  EXPECT_EQ(f.FindNextCaption(), "Find &next");
  EXPECT_EQ(f.FindPrevCaption(), "Find &previous");
  EXPECT_EQ(f.HintFindNext(), "Find next occurence");
  EXPECT_EQ(f.HintFindPrev(), "Find previous occurence");
  EXPECT_EQ(f.HintHighlight(), "Highlight occurences");
  EXPECT_TRUE(f.AutoSearch);
  EXPECT_FALSE(f.Visible());
  int changes = 0;
  // Adds one only when the sender is the footer itself, so a wrong sender would show as a missing
  // count.
  f.OnChange = [&](TObject* s) { changes += s == &f; };
  f.SetShowFindNext(true);  // unchanged: quiet
  EXPECT_EQ(changes, 0);
  f.SetShowClose(true);  // unchanged, yet it notifies
  EXPECT_EQ(changes, 1);
  // Two real changes, one notification each, take the count from 1 to 3.
  f.SetShowFindNext(false);
  f.SetHintClose("Закрыть");
  EXPECT_EQ(changes, 3);

  TSearchFooter g(nullptr);
  int gChanges = 0;
  g.OnChange = [&](TObject*) { ++gChanges; };
  // These values all differ from the defaults, so the checks after Assign can tell a copied
  // setting from one that stayed behind.
  f.AutoSearch = false;
  f.SearchFixedCells = true;
  f.SearchColumn = 2;
  f.SetVisible(true);
  f.SetAutoThemeAdapt(true);
  f.Font()->SetSize(14);
  g.Assign(&f);
  // Assign copies without notifying the target, although several of its settings change.
  EXPECT_EQ(gChanges, 0);
  EXPECT_EQ(g.HintClose(), "Закрыть");
  EXPECT_FALSE(g.ShowFindNext());
  EXPECT_EQ(g.SearchColumn, 2);
  EXPECT_TRUE(g.Visible());
  EXPECT_EQ(g.Font()->GetSize(), 14);
  // AutoSearch, SearchFixedCells and AutoThemeAdapt are not part of the copy: g keeps its own
  // values while f holds the opposite ones.
  EXPECT_TRUE(g.AutoSearch);
  EXPECT_FALSE(g.SearchFixedCells);
  EXPECT_FALSE(g.AutoThemeAdapt());
  TFont notAFooter;
  // A source of another class changes nothing; the hint copied before is still there.
  g.Assign(&notAFooter);
  EXPECT_EQ(g.HintClose(), "Закрыть");
}

TEST_F(SearchFooterTest, LayoutOfTheControls) {
  EXPECT_EQ(Panel()->Height(), 32);
  EXPECT_EQ(Panel()->Top() + 32, grid->ClientHeight()) << "docked at the bottom";
  TRetEdit* e = Edit();
  // The bottom is set to 0 on both sides, so one comparison covers left, top and right only: the
  // edit runs from 25 to 135.
  EXPECT_EQ((TRect{e->Left(), e->Top(), e->Left() + e->Width(), 0}), (TRect{25, 6, 135, 0}));
  // The controls follow the edit after a gap of 5, at 140, and then stand 95 apart: 235, 330 and
  // 425.
  EXPECT_EQ(Panel()->ForwardButton()->Left(), 140);
  EXPECT_EQ(Panel()->BackwardButton()->Left(), 235);
  EXPECT_EQ(Panel()->HighlightButton()->Left(), 330);
  EXPECT_EQ(Panel()->ForwardButton()->Height(), 23);
  EXPECT_EQ((TPoint{Panel()->CloseButton()->Left(), Panel()->CloseButton()->Top()}), (TPoint{5, 7}));
  EXPECT_EQ(Panel()->MatchCaseBox()->Left(), 425);
  EXPECT_EQ(Panel()->ForwardButton()->Caption(), "Find &next");
  EXPECT_EQ(Panel()->CloseButton()->Hint(), "Close");
  grid->SearchFooter()->SetShowHighLight(false);
  // The hidden button gives up its place, so the box moves left by one step, from 425 to 330.
  EXPECT_EQ(Panel()->MatchCaseBox()->Left(), 330);
  EXPECT_EQ(Panel()->HighlightButton()->Height(), 0);
  // An empty hint text also switches the showing of the hint off.
  grid->SearchFooter()->SetHintFindNext("");
  EXPECT_FALSE(Panel()->ForwardButton()->ShowHint());
  grid->SearchFooter()->SetVisible(false);
  EXPECT_EQ(Panel()->Height(), 0);
}

TEST_F(SearchFooterTest, TypingFindsAndColoursTheEdit) {
  for (TVezIdidButton* b : {Panel()->ForwardButton(), Panel()->BackwardButton(), Panel()->HighlightButton()})
    EXPECT_FALSE(b->Enabled());
  std::vector<std::pair<TSearchAction, TPoint>> actions;
  grid->OnSearchFooterAction = [&](TObject*, const std::string&, int c, int r, TSearchAction a) {
    actions.push_back({a, TPoint{c, r}});
  };
  TypeSearch("apple");
  EXPECT_TRUE(Panel()->ForwardButton()->Enabled());
  EXPECT_EQ(grid->LastFoundCell, (TPoint{2, 10}));
  EXPECT_EQ(grid->Row(), 10);
  EXPECT_EQ(Edit()->Color(), clWindow);
  // Stops the test here if no action came, since back() on an empty vector is undefined.
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.back().first, saFindFirst);
  // No match turns the edit red; match case makes "apple" miss "Apple".
  Panel()->MatchCaseBox()->SetCheckedValue(true);
  TypeSearch("x");
  EXPECT_EQ(Edit()->Color(), clRed);
  EXPECT_EQ(grid->LastFoundCell, (TPoint{-1, -1}));
  // The edit holds "applex", six characters, so six presses empty it. An empty text counts as no
  // search, not as a failed one: the red goes and the buttons are disabled again.
  for (int i = 0; i < 6; ++i) robot.PressKey(VK_BACK);
  EXPECT_EQ(Edit()->Text(), "");
  EXPECT_EQ(Edit()->Color(), clWindow);
  EXPECT_FALSE(Panel()->ForwardButton()->Enabled());
}

TEST_F(SearchFooterTest, EnterStepsForwardCtrlEnterBack) {
  TypeSearch("pie");
  EXPECT_EQ(grid->Row(), 10);
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->Row(), 20);
  EXPECT_EQ(Edit()->Text(), "pie") << "Enter inserts nothing";
  // Nothing after the last match: the step finds nothing and the next starts over.
  robot.PressKey(VK_RETURN);
  // The cell (-1, -1) stands for no match. The selected row is left where it was, at the last
  // match.
  EXPECT_EQ(grid->LastFoundCell, (TPoint{-1, -1}));
  EXPECT_EQ(grid->Row(), 20);
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->LastFoundCell, (TPoint{2, 10}));
  // Steps on to row 20 first, so that Ctrl+Enter has an earlier match to go back to.
  robot.PressKey(VK_RETURN);
  robot.PressKey(VK_RETURN, rsCtrl);
  EXPECT_EQ(grid->LastFoundCell, (TPoint{2, 10}));
  EXPECT_EQ(grid->Row(), 10);
}

TEST_F(SearchFooterTest, HighlightAndClose) {
  TypeSearch("plum");
  // SetDown only puts the button into its state; the test then calls the grid's highlight method
  // itself, with the panel as sender, and does the same for closing below.
  Panel()->HighlightButton()->SetDown(true);
  grid->SearchHighLight(Panel());
  // The marks are written into the cell's text, so whoever reads Cells while the highlight is on
  // sees them too.
  EXPECT_EQ(grid->Cells(2, 1), "<hi>plum</hi>");
  // With the highlight on, later steps match through the marks.
  robot.PressKey(VK_RETURN);
  // Typing had found row 1, so one Enter leads to row 2.
  EXPECT_EQ(grid->LastFoundCell, (TPoint{2, 2}));
  int closes = 0;
  grid->OnSearchFooterClose = [&](TObject*) { ++closes; };
  grid->SearchExit(Panel());
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(grid->SearchFooter()->Visible());
  EXPECT_EQ(Panel()->Height(), 0);
  EXPECT_EQ(grid->Cells(2, 1), "plum") << "closing with the highlight down removes the marks";
}

TEST_F(SearchFooterTest, FlatOrGradientBackgroundUnderAGridLine) {
  grid->SetGridLineColor(TColor(RGB(200, 0, 0)));
  grid->SearchFooter()->SetColor(TColor(RGB(0, 0, 255)));
  // With clNone as the second colour the panel is filled with the first one alone, so the samples
  // near the top and the bottom must both be pure blue.
  grid->SearchFooter()->SetColorTo(clNone);
  cairo_surface_t* flat = Shot();
  ASSERT_EQ(cairo_surface_status(flat), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(Pixel(flat, 400, 0), TColor(RGB(200, 0, 0)));
  EXPECT_EQ(Pixel(flat, 500, 2), TColor(RGB(0, 0, 255)));
  EXPECT_EQ(Pixel(flat, 500, 30), TColor(RGB(0, 0, 255)));
  cairo_surface_destroy(flat);
  grid->SearchFooter()->SetColorTo(TColor(RGB(0, 255, 0)));
  cairo_surface_t* grad = Shot();
  EXPECT_EQ(Pixel(grad, 400, 0), TColor(RGB(200, 0, 0)));
  // The gradient is the one DrawGradient draws with the direction flag off.
  TBitmap expected;
  expected.SetSize(Panel()->Width(), Panel()->Height());
  // The reference is drawn by the same function at the panel's own size, so pixels can be compared
  // exactly, without a tolerance.
  DrawGradient(expected.Canvas(), TColor(RGB(0, 0, 255)), TColor(RGB(0, 255, 0)), 32,
               TRect{0, 0, Panel()->Width(), Panel()->Height()}, false);
  // Columns 1 and width - 2 lie beside the controls, the first of which starts at 5, so the
  // samples there hit bare background.
  const int right = Panel()->Width() - 2;
  for (TPoint p : {TPoint{1, 16}, TPoint{right, 3}, TPoint{right, 30}})
    EXPECT_EQ(Pixel(grad, p.X, p.Y), ColorToRGB(expected.Canvas()->GetPixel(p.X, p.Y))) << p.X << "," << p.Y;
  // Both points share a column, so a difference between them proves that the colour changes
  // downwards.
  EXPECT_NE(Pixel(grad, right, 3), Pixel(grad, right, 30));
  cairo_surface_destroy(grad);
}

// The footer in its default colours, with a search typed and highlighted: the 32-pixel strip
// at the bottom of the grid is a gradient from white to the button face colour under a line
// in the grid's line colour. The picture of the whole form is written when
// LORM_GRID_PNG_DIR names a folder.
TEST_F(SearchFooterTest, Picture) {
  grid->SetColCount(4);
  grid->SetColWidths(2, 120);
  // "pl" occurs in "plum" and in "Apple pie" alike, so each data row has a match in column 2.
  TypeSearch("pl");
  Panel()->HighlightButton()->SetDown(true);
  grid->SearchHighLight(Panel());
  UpdateWindow(form->Handle());
  EXPECT_EQ(Panel()->BoundsRect(), (TRect{0, grid->ClientHeight() - 32, grid->ClientWidth(), grid->ClientHeight()}));
  cairo_surface_t* shot = Shot();
  ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
  const int w = Panel()->Width(), h = Panel()->Height();
  // Converted to plain RGB, as a system colour would not compare equal to a pixel read from the
  // picture.
  const TColor line = ColorToRGB(grid->GridLineColor());
  for (int x : {0, w / 2, w - 1}) EXPECT_EQ(Pixel(shot, x, 0), line) << "top line at " << x;
  TBitmap expected;
  expected.SetSize(w, h);
  DrawGradient(expected.Canvas(), TColor(0xFFFFFF), clBtnFace, 32, TRect{0, 0, w, h}, false);
  for (TPoint p : {TPoint{1, 2}, TPoint{1, 16}, TPoint{1, h - 1}, TPoint{w - 2, 3}, TPoint{w - 2, h - 2}})
    EXPECT_EQ(Pixel(shot, p.X, p.Y), ColorToRGB(expected.Canvas()->GetPixel(p.X, p.Y))) << p.X << "," << p.Y;
  EXPECT_NE(Pixel(shot, w - 2, 3), Pixel(shot, w - 2, h - 2)) << "a gradient, not a flat fill";
  cairo_surface_destroy(shot);
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR")) {
    ASSERT_TRUE(SaveWindowPng(form->Handle(), (std::filesystem::path(dir) / "search_footer.png").string()));
  }
}

// Whether the last row stands whole above the footer; only with the footer shown.
TEST_F(SearchFooterTest, IsScrolledToLastRowAnswersAboveTheFooter) {
  EXPECT_FALSE(grid->IsScrolledToLastRow());  // 30 rows: the last is far below
  grid->SetRowCount(6);
  EXPECT_TRUE(grid->IsScrolledToLastRow());
  const TRect last = grid->CellRect(0, grid->RowCount() - 1);
  // The last row may reach at most one pixel into the footer's strip.
  EXPECT_LT(last.Bottom, grid->ClientHeight() - Panel()->Height() + 2);
  grid->SearchFooter()->SetVisible(false);
  // All six rows still fit, yet without the footer the answer is false; callers cannot use it as a
  // general test for the end.
  EXPECT_FALSE(grid->IsScrolledToLastRow());
}

}  // namespace
