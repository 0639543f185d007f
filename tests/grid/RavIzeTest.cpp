// The helper lists and the small grid controls: text forms of the integer and sort-key
// lists, the control and line lists, the cell button's states and looks, the arrow
// windows' shapes and the file picture.
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "GridTestSupport.h"
#include "grid/RavIze.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {

TPoint Pt(int X, int Y) { return TPoint{X, Y}; }

TEST(IntListTest, TextFormRoundTripsAndReportsChanges) {
  TIntList list;
  int changes = 0;
  list.OnChange = [&](TObject*, int, int) { ++changes; };
  EXPECT_EQ(list.GetStrValue(), "");
  list.Add(3);
  list.Add(-1);
  // The new item goes in at index 2, which equals the count, so the insert acts as an append; the
  // index comes before the value.
  list.Insert(2, 12);
  EXPECT_EQ(list.GetStrValue(), "3,-1,12");
  EXPECT_EQ(changes, 2);  // Insert reports nothing
  // Setting the text replaces the old items. A comma, a space or the two together count as one
  // separator, so "4, 5 6" gives three items and not an empty fourth.
  list.SetStrValue("4, 5 6");
  EXPECT_EQ(list.GetStrValue(), "4,5,6");
  list.SetStrValue("");
  EXPECT_EQ(list.Count(), 0);
  // Items are stored while the text is parsed, so a bad item throws but keeps those read before
  // it: "1,x,2" leaves the list holding just 1.
  EXPECT_THROW(list.SetStrValue("1,x,2"), EConvertError);
  EXPECT_EQ(list.GetStrValue(), "1");
  EXPECT_THROW(list.GetInteger(5), EListError);
  // The argument is a value, not an index: the list's single item, 1, sits at index 0.
  list.DeleteValue(1);
  EXPECT_FALSE(list.HasValue(1));
}

TEST(SortIndexListTest, KeysRoundTripThroughTheirText) {
  TSortIndexList keys;
  keys.AddIndex(1, true);
  keys.AddIndex(4, false);
  // Each key is written as a direction letter, u for true and d for false, followed by the column
  // number; semicolons part the keys and their order is kept.
  EXPECT_EQ(keys.SaveToString(), "u1;d4");
  TSortIndexList back;
  back.LoadFromString("u1;d4");
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetSortColumns(0), 1);
  EXPECT_TRUE(back.GetSortDirections(0));
  EXPECT_EQ(back.GetSortColumns(1), 4);
  EXPECT_FALSE(back.GetSortDirections(1));
}

TEST(SortIndexListTest, LoadingSkipsShortItemsAndNeverFails) {
  TSortIndexList keys;
  // An item needs a letter and something after it. The empty item and "x" are dropped, so "D3"
  // becomes key 1, and its capital letter is read like a small one.
  keys.LoadFromString("u1;;x;D3");
  ASSERT_EQ(keys.Count(), 2);
  EXPECT_EQ(keys.GetSortColumns(1), 3);
  EXPECT_FALSE(keys.GetSortDirections(1));
  // Loading replaces the earlier keys. A number may be hexadecimal after "$" ($1F is 31), reading
  // stops at the first character that does not fit ("7x" is 7), and no digits at all give 0.
  keys.LoadFromString("u$1F;u7x;uq");
  EXPECT_EQ(keys.SaveToString(), "u31;u7;u0");
  // No key has column 99, and toggling an absent column adds nothing.
  keys.ToggleIndex(99);
  EXPECT_EQ(keys.SaveToString(), "u31;u7;u0");
  // ToggleIndex takes a column, not a position. It flips the direction where the key stands, so
  // column 7 stays at position 1 and turns from u to d.
  keys.ToggleIndex(7);
  EXPECT_EQ(keys.FindIndex(7), 1);
  EXPECT_FALSE(keys.GetSortDirections(1));
  // Here the first argument is a position. Only the column of that key changes, so the direction
  // set by the toggle survives as "d9".
  keys.SetSortColumns(1, 9);
  EXPECT_EQ(keys.SaveToString(), "u31;d9;u0");
}

TEST(FileStringListTest, WritesLinesAndReadsThemBack) {
  TFileStringList lines;
  // Write leaves its line open and WriteLn closes it, so the first three calls build the single
  // line "abc".
  lines.Write("a");
  lines.Write("b");
  lines.WriteLn("c");
  lines.WriteLn("d");
  // Reading starts from the first line after this call.
  lines.Reset();
  std::string s;
  lines.ReadLn(s);
  EXPECT_EQ(s, "abc");
  EXPECT_FALSE(lines.GetEOF());
  lines.ReadLn(s);
  EXPECT_EQ(s, "d");
  // The end is reported as soon as the last line has been read, not after a failed read; one more
  // ReadLn throws.
  EXPECT_TRUE(lines.GetEOF());
  EXPECT_THROW(lines.ReadLn(s), EListError);
}

using SmallControlsTest = GridTest;

TEST_F(SmallControlsTest, ControlListForgetsItemsButNotControls) {
  TControlList list;
  auto* edit = new TEdit(form);
  // The parent is set before the window handle is asked for below, because a child window is
  // created inside its parent's.
  edit->SetParent(form);
  EXPECT_EQ(list.AddControl(2, 3, edit), 0);
  EXPECT_EQ(list.ControlIndex(2, 3), 0);
  // Column and row are not interchangeable: the control was added for column 2, row 3, and the
  // swapped pair finds nothing, which is reported as -1.
  EXPECT_EQ(list.ControlIndex(3, 2), -1);
  EXPECT_TRUE(list.HasHandle(edit->Handle()));
  list.RemoveControl(0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(edit->Parent(), form);  // still alive
  EXPECT_THROW(list.RemoveControl(0), EListError);
}

// A button read from a form keeps its stored colours, border, rounding and flatness; only
// with AutoThemeAdapt does loading put the look of the system's colour scheme over them.
TEST_F(SmallControlsTest, AStoredButtonKeepsItsColoursUnlessItAdaptsToTheTheme) {
  // The reference for the adapting case: its colours come from calling ThemeAdapt directly, so the
  // test holds under whatever scheme is active.
  TVezIdidButton themed(nullptr);
  themed.ThemeAdapt();
  for (bool adapt : {false, true}) {
    SCOPED_TRACE(adapt);
    // A fresh form for each pass takes in the button that is read and frees it when the pass ends,
    // so nothing carries over between the two settings.
    TForm stored(nullptr);
    ReadComponentFromText(std::string("object F1: TForm\n  object B: TVezIdidButton\n    AutoThemeAdapt = ") +
                              (adapt ? "True" : "False") +
                              "\n    BorderColor = 1193046\n    BorderDownColor = 2\n    BorderHotColor = 3\n"
                              "    ColorTo = 4\n    ColorDown = 5\n    ColorDownTo = 6\n    ColorHot = 7\n"
                              "    ColorHotTo = 8\n    ColorChecked = 9\n    ColorCheckedTo = 10\n    Flat = False\n"
                              "    Rounded = True\n  end\nend\n",
                          &stored);
    auto* b = dynamic_cast<TVezIdidButton*>(stored.FindComponent("B"));
    ASSERT_NE(b, nullptr);
    const std::vector<TColor> got = {b->BorderColor(), b->BorderDownColor(), b->BorderHotColor(), b->ColorTo(),
                                     b->ColorDown(),   b->ColorDownTo(),     b->ColorHot(),       b->ColorHotTo(),
                                     b->ColorChecked(), b->ColorCheckedTo()};
    if (!adapt) {
      // The stored BorderColor 1193046 is 0x123456; the other values, 2 to 10, follow in the order
      // of the list above.
      EXPECT_EQ(got, (std::vector<TColor>{0x123456, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
      EXPECT_FALSE(b->Flat());
      EXPECT_TRUE(b->Rounded());
    } else {
      EXPECT_EQ(got, (std::vector<TColor>{themed.BorderColor(), themed.BorderDownColor(), themed.BorderHotColor(),
                                          themed.ColorTo(), themed.ColorDown(), themed.ColorDownTo(),
                                          themed.ColorHot(), themed.ColorHotTo(), themed.ColorChecked(),
                                          themed.ColorCheckedTo()}));
      // The text stores Flat = False, so true here can come only from the adaptation.
      EXPECT_TRUE(b->Flat());
      EXPECT_EQ(b->Rounded(), themed.Rounded());
    }
  }
}

TEST_F(SmallControlsTest, NewCellButtonDefaults) {
  auto* b = new TVezIdidButton(form);
  EXPECT_EQ(b->Width(), 22);
  EXPECT_EQ(b->Height(), 23);
  EXPECT_TRUE(b->Flat());
  EXPECT_EQ(b->Margin(), -1);
  EXPECT_EQ(b->Spacing(), 4);
  EXPECT_EQ(b->ColorHot(), TColor(RGB(199, 199, 202)));
  EXPECT_EQ(b->ColorChecked(), clGray);
  // -1 is the lowest margin taken; anything below it, such as -2, leaves the old value.
  b->SetMargin(-2);
  EXPECT_EQ(b->Margin(), -1);
  b->SetLook(7);
  EXPECT_FALSE(b->Rounded());
  b->SetLook(0);
  EXPECT_TRUE(b->Rounded());
  // TColor holds blue in the high byte and red in the low one, so this is red 0xFC, green 0xFC,
  // blue 0xFA.
  EXPECT_EQ(b->ColorHot(), TColor(0xFAFCFC));
}

TEST_F(SmallControlsTest, GlyphGivesAGrayDisabledCopy) {
  auto* b = new TVezIdidButton(form);
  TBitmap glyph(2, 1);
  glyph.Canvas()->SetPixel(0, 0, clWhite);
  glyph.Canvas()->SetPixel(1, 0, clBlack);
  // The disabled picture is derived here from the glyph; the test never sets one itself. Both
  // expected greys fit 96 + v / 2: white gives 96 + 127 = 223 and black gives 96.
  b->SetGlyph(&glyph);
  EXPECT_EQ(ColorToRGB(b->GlyphDisabled()->Canvas()->GetPixel(0, 0)), TColor(RGB(223, 223, 223)));
  EXPECT_EQ(ColorToRGB(b->GlyphDisabled()->Canvas()->GetPixel(1, 0)), TColor(RGB(96, 96, 96)));
}

TEST_F(SmallControlsTest, ButtonsDownStatesAndGroups) {
  auto* a = new TVezIdidButton(form);
  auto* b = new TVezIdidButton(form);
  a->SetParent(form);
  b->SetParent(form);
  a->SetDown(true);
  EXPECT_FALSE(a->Down());  // an ungrouped push button cannot stay down
  // A group index other than 0 lets a button stay down. Both buttons join group 1 under the same
  // parent, so pressing one releases the other.
  a->SetGroupIndex(1);
  b->SetGroupIndex(1);
  a->SetDown(true);
  EXPECT_TRUE(a->Down());
  a->SetDown(false);
  EXPECT_TRUE(a->Down());  // AllowAllUp is off
  b->SetDown(true);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  auto* check = new TVezIdidButton(form);
  check->SetParent(form);
  check->SetStyle(tasCheck);
  // The button covers x 450 to 471 and y 300 to 322 of the form: the clicks at (460, 310) hit it,
  // and the later release at (540, 350) is clear of it on both axes.
  check->SetBounds(450, 300, 22, 23);
  TRobot robot;
  int clicks = 0;
  // Each full click toggles the check style and fires the event once, so two clicks bring the
  // button back up with a count of 2.
  check->OnClick = [&](TObject*) { ++clicks; };
  robot.Click(form->Handle(), 460, 310);
  EXPECT_TRUE(check->Down());
  robot.Click(form->Handle(), 460, 310);
  EXPECT_FALSE(check->Down());
  EXPECT_EQ(clicks, 2);
  // Released outside: no click.
  robot.MouseDown(form->Handle(), 460, 310);
  robot.MoveTo(form->Handle(), 540, 350);
  robot.MouseUp(form->Handle(), 540, 350);
  EXPECT_EQ(clicks, 2);
}

struct ArrowCase {
  TArrowDirection direction;
  TPoint inside;   // near the tip
  // A corner of the box that the polygon leaves uncovered; both points are counted from the
  // window's top left.
  TPoint outside;
  int tipEdge;  // the box edge the tip lies on: top, bottom, right or left
};

TEST_F(SmallControlsTest, ArrowWindowsTakeTheirPolygon) {
  // A region box's right and bottom edges lie one past the last covered pixel, so 8 means the tip
  // reaches pixel 7. The tip of arrLeft is on the right side of its box and that of arrRight on
  // the left.
  const ArrowCase cases[] = {
      {arrUp, {5, 1}, {0, 8}, 0}, {arrDown, {5, 6}, {0, 8}, 8}, {arrLeft, {6, 5}, {8, 0}, 8}, {arrRight, {2, 5}, {0, 0}, 0}};
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(c.direction);
    auto* arrow = new TArrowWindow(grid, c.direction);
    EXPECT_EQ(arrow->Color(), TColor(RGB(0, 255, 0)));
    EXPECT_FALSE(arrow->Visible());
    EXPECT_EQ(arrow->Shape().size(), 7u);
    arrow->SetBounds(0, 0, 12, 12);
    // The window must exist before its region can be asked for; the arrow is not visible, so
    // showing it has not created one.
    arrow->HandleNeeded();
    // GetWindowRgn copies into a region that already exists, so an empty one is made first; it
    // belongs to the test and is deleted at the end of each case.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(arrow->Handle(), rgn), ERROR);
    EXPECT_TRUE(PtInRegion(rgn, c.inside.X, c.inside.Y));
    EXPECT_FALSE(PtInRegion(rgn, c.outside.X, c.outside.Y));
    RECT box{};
    GetRgnBox(rgn, &box);
    int edge = c.direction == arrUp ? box.top : c.direction == arrDown ? box.bottom
             : c.direction == arrLeft ? box.right : box.left;
    EXPECT_EQ(edge, c.tipEdge);
    DeleteObject(rgn);
  }
  // The polygon starts at the tip: the first point of the upward arrow is (5, 0).
  EXPECT_EQ(TArrowWindow(grid, arrUp).Shape().front(), Pt(5, 0));
}

// Over the grid, the arrow is its polygon alone: outside it the mouse reaches the grid
// and the screen and the arrow's snapshot show the grid.
TEST_F(SmallControlsTest, ArrowWindowShowsAndTakesTheMouseOnlyInsideItsPolygon) {
  auto* arrow = new TArrowWindow(grid, arrUp);
  arrow->SetBounds(30, 30, 11, 10);  // the grid's coordinates
  arrow->SetVisible(true);
  UpdateWindow(arrow->Handle());
  RECT a;
  GetWindowRect(arrow->Handle(), &a);
  POINT o{a.left, a.top};
  RECT g;
  GetWindowRect(grid->Handle(), &g);
  // The arrow must lie wholly over the grid, or a point missing the polygon could fall on some
  // other window and the checks below would mean nothing.
  ASSERT_TRUE(a.left >= g.left && a.top >= g.top && a.right <= g.right && a.bottom <= g.bottom);
  // Four probes: the box corner is outside, (5, 3) is in the head, (1, 8) is beside the shaft, and
  // (5, 8) is in the shaft, which starts at x 3.
  EXPECT_EQ(WindowFromPoint(POINT{o.x, o.y}), grid->Handle());
  EXPECT_EQ(WindowFromPoint(POINT{o.x + 5, o.y + 3}), arrow->Handle());
  EXPECT_EQ(WindowFromPoint(POINT{o.x + 1, o.y + 8}), grid->Handle());
  EXPECT_EQ(WindowFromPoint(POINT{o.x + 5, o.y + 8}), arrow->Handle());

  // The process id keeps test processes running at the same time from using one file.
  std::filesystem::path png = TestTempFolder() / ("lorm_arrow_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(SaveWindowPng(arrow->Handle(), png.string()));
  cairo_surface_t* shot = cairo_image_surface_create_from_png(png.string().c_str());
  // The decoded pixels are in memory by now, and removing the file before the checks leaves none
  // behind when one of them fails.
  std::filesystem::remove(png);
  ASSERT_EQ(cairo_surface_status(shot), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(shot), 11);
  ASSERT_EQ(cairo_image_surface_get_height(shot), 10);
  // The expected shape is written out point by point rather than taken from Shape(): tip at (5,
  // 0), head widening to row 5, shaft from x 3 to 7 down to row 9.
  POINT polygon[] = {{5, 0}, {10, 5}, {7, 5}, {7, 9}, {3, 9}, {3, 5}, {0, 5}};
  HRGN inside = CreatePolygonRgn(polygon, 7, WINDING);
  const unsigned char* data = cairo_image_surface_get_data(shot);
  int stride = cairo_image_surface_get_stride(shot);
  int green = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 11; ++x) {
      std::uint32_t v;
      // Rows are stride bytes apart, which may be more than width times 4. Each pixel is a 32-bit
      // value with red in bits 16 to 23; its top byte is masked off before comparing.
      std::memcpy(&v, data + y * stride + x * 4, 4);
      bool isGreen = (v & 0xFFFFFF) == 0x00FF00;
      green += isGreen;
      EXPECT_EQ(isGreen, bool(PtInRegion(inside, x, y))) << x << "," << y;
      // A COLORREF keeps red in the low byte, the reverse of cairo's order, so the channels are
      // taken apart and put together again.
      EXPECT_EQ(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF), ScreenPixel(o.x + x, o.y + y)) << x << "," << y;
    }
  // Agreement pixel by pixel would also hold for an empty shape and an empty picture; this makes
  // sure that an arrow was really drawn.
  EXPECT_GT(green, 20);
  DeleteObject(inside);
  cairo_surface_destroy(shot);

  // Freed while shown, it leaves the grid whole on the screen.
  delete arrow;
  EXPECT_EQ(WindowFromPoint(POINT{o.x + 5, o.y + 3}), grid->Handle());
  // The same point in the grid's client coordinates, so that the screen can be compared with the
  // grid's own picture there.
  POINT local{o.x + 5, o.y + 3};
  ScreenToClient(grid->Handle(), &local);
  EXPECT_EQ(ScreenPixel(o.x + 5, o.y + 3), WindowPixel(grid->Handle(), local.x, local.y));
  EXPECT_NE(ScreenPixel(o.x + 5, o.y + 3), COLORREF(RGB(0, 255, 0)));
}

TEST_F(SmallControlsTest, FilePictureLoadsOnceAndDrawsNothingWhenMissing) {
  namespace fs = std::filesystem;
  fs::path file = TestTempFolder() / ("lorm_file_picture_" + std::to_string(::getpid()) + ".bmp");
  {
    TBitmap bmp(3, 2);
    bmp.SaveToFile(file.string());
  }
  TFilePicture picture;
  // The picture is loaded here and not at the first drawing, so its size is known at once and the
  // file can be deleted below.
  picture.SetFileName(file.string());
  EXPECT_EQ(picture.Width(), 3);
  EXPECT_EQ(picture.Height(), 2);
  fs::remove(file);
  // Drawing uses what was loaded; the file is not read again.
  TBitmap target(10, 10);
  EXPECT_NO_THROW(picture.DrawPicture(target.Canvas(), TRect{0, 0, 10, 10}));
  TFilePicture copy;
  // The file is already gone, so the width of the copy shows that Assign carries the loaded image
  // over along with the name.
  copy.Assign(&picture);
  EXPECT_EQ(copy.Filename(), file.string());
  EXPECT_EQ(copy.Width(), 3);
  TFilePicture missing;
  // A name that cannot be loaded throws, but the object stays usable: its width is 0 and drawing
  // it does nothing.
  EXPECT_ANY_THROW(missing.SetFileName(file.string()));
  EXPECT_EQ(missing.Width(), 0);
  EXPECT_NO_THROW(missing.DrawPicture(target.Canvas(), TRect{0, 0, 10, 10}));
}

TEST(FileVersionTest, UnknownFilesHaveNoVersion) {
  // An empty or missing path is answered with -1 instead of an exception.
  EXPECT_EQ(GetVersionOfFile(""), -1);
  EXPECT_EQ(GetVersionOfFile("/no/such/file.dll"), -1);
}

// ---- option classes -------------------------------------------------------------------

TEST_F(SmallControlsTest, OptionObjectsCopyEveryPublishedValueFromTheirOwnClassOnly) {
  TNavigation source;
  source.TabAdvanceDirection = adTopBottom;
  source.SetAdvanceDirection(adLeftRight);
  source.KeepScrollOnSort = true;
  int changes = 0;
  grid->Navigation()->OnChange = [&](TObject*) { ++changes; };
  // Assign copies the values without firing OnChange. The setter does fire it: the later step from
  // adLeftRight to adTopBottom is the one change counted.
  grid->Navigation()->Assign(&source);
  EXPECT_EQ(grid->Navigation()->TabAdvanceDirection, adTopBottom);
  EXPECT_EQ(grid->Navigation()->AdvanceDirection(), adLeftRight);
  EXPECT_TRUE(grid->Navigation()->KeepScrollOnSort);
  EXPECT_EQ(changes, 0);
  grid->Navigation()->Assign(grid->ColumnSize());  // another class: ignored
  EXPECT_TRUE(grid->Navigation()->KeepScrollOnSort);
  grid->Navigation()->SetAdvanceDirection(adTopBottom);
  EXPECT_EQ(changes, 1);

  TMouseActions actions(nullptr);
  actions.SizeFixedRow = true;
  actions.SetHotmailRowSelect(true);
  actions.SetEditOnDblClickOnly(true);
  // Editing is switched on first because calling SetEditOnDblClickOnly(true) on the grid's own
  // object would remove goEditing. Assign copies the flag without that side effect.
  grid->SetOptions(grid->Options() + goEditing);
  grid->MouseActions()->Assign(&actions);
  EXPECT_TRUE(grid->MouseActions()->SizeFixedRow);
  EXPECT_TRUE(grid->MouseActions()->HotmailRowSelect());
  EXPECT_TRUE(grid->MouseActions()->EditOnDblClickOnly());
  EXPECT_TRUE(grid->Options().Contains(goEditing));  // Assign edits no options

  THTMLSettings html;
  html.ExportImages = false;
  grid->HTMLSettings()->Assign(&html);
  EXPECT_FALSE(grid->HTMLSettings()->ExportImages);
  // Option classes differ in how they meet a foreign source: Navigation ignores it, PrintSettings
  // throws EInvalidCast, and SizeWhileTyping throws too.
  EXPECT_THROW(grid->PrintSettings()->Assign(&html), EInvalidCast);
  EXPECT_ANY_THROW(grid->SizeWhileTyping()->Assign(&html));
}

TEST_F(SmallControlsTest, EditOnDblClickOnlyRemovesEditingOnce) {
  grid->SetOptions(grid->Options() + goEditing);
  grid->MouseActions()->SetEditOnDblClickOnly(true);
  EXPECT_FALSE(grid->Options().Contains(goEditing));
  // Clearing the flag does not bring goEditing back; code that wants editing again has to add the
  // option itself.
  grid->MouseActions()->SetEditOnDblClickOnly(false);
  EXPECT_FALSE(grid->Options().Contains(goEditing));
}

TEST_F(SmallControlsTest, NodeIndentRepaintsOnlyOnChange) {
  grid->HandleNeeded();
  // Pending painting is finished first, so any update region found later comes from the indent
  // setter alone.
  UpdateWindow(grid->Handle());
  // 12 is the indent the node already has, so nothing is invalidated; 14 differs and marks the
  // grid for repainting.
  grid->CellNode()->SetNodeIndent(12);
  EXPECT_FALSE(GetUpdateRect(grid->Handle(), nullptr, FALSE));
  grid->CellNode()->SetNodeIndent(14);
  EXPECT_TRUE(GetUpdateRect(grid->Handle(), nullptr, FALSE));
}

TEST_F(SmallControlsTest, FilterFindsOrAddsTheConditionOfAColumn) {
  // Asking for a column without a condition adds one with default values, so the call is not a
  // mere lookup. The second call returns the same object and the count stays 1.
  TFilterData* d = grid->Filter()->GetColFilter(3);
  EXPECT_EQ(grid->Filter()->Count(), 1);
  EXPECT_TRUE(d->CaseSensitive);
  EXPECT_EQ(d->Operation, foSHORT);
  EXPECT_EQ(grid->Filter()->GetColFilter(3), d);
  EXPECT_EQ(grid->Filter()->Count(), 1);
}

}  // namespace

namespace {

TEST_F(SmallControlsTest, ButtonAndPopupButtonPaintTheirFaceAndCaption) {
  auto* b = new TVezIdidButton(form);
  b->SetParent(form);
  b->SetBounds(420, 20, 90, 24);
  b->SetCaption("Найти");
  b->SetLook(2);
  auto* p = new TPopupButton(form);
  p->SetParent(form);
  p->SetBounds(420, 60, 120, 22);
  p->SetGradFrom(0xFDEADA);
  p->SetGradTo(0xE4AE88);
  p->SetGradMirrorFrom(clNone);
  p->SetGradMirrorTo(clNone);
  p->SetCaption("<b>Плотность</b>");
  p->Show();
  form->Repaint();
  // The flat face is the look's gradient: lighter at the top than at the bottom.
  COLORREF top = WindowPixel(form->Handle(), 425, 22);
  COLORREF bottom = WindowPixel(form->Handle(), 425, 41);
  EXPECT_NE(top, bottom);
  EXPECT_GT(GetRValue(top) + GetGValue(top), GetRValue(bottom) + GetGValue(bottom));
  // The pictures are written only when the variable is set; the test's result does not depend on
  // them.
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR")) {
    SaveWindowPng(form->Handle(), (std::filesystem::path(dir) / "small_controls.png").string());
    SaveWindowPng(p->Handle(), (std::filesystem::path(dir) / "popup_button.png").string());
  }
}

}  // namespace

namespace {

TEST_F(SmallControlsTest, DropDownPartFiresItsEventWithoutPressingTheButton) {
  auto* b = new TVezIdidButton(form);
  b->SetParent(form);
  b->SetBounds(450, 300, 60, 23);
  b->SetDropDownButton(true);
  int drops = 0, clicks = 0;
  b->OnDropDown = [&](TObject*) { ++drops; };
  b->OnClick = [&](TObject*) { ++clicks; };
  TRobot robot;
  // The button spans x 450 to 509. Offset 55 falls in the drop-down part, which fires on the press
  // itself, while offset 10 falls on the face, which clicks on release.
  robot.MouseDown(form->Handle(), 450 + 55, 310);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(b->State(), bsUp);
  robot.MouseUp(form->Handle(), 450 + 55, 310);
  EXPECT_EQ(clicks, 0);
  robot.Click(form->Handle(), 450 + 10, 310);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(drops, 1);
}

}  // namespace

namespace {

struct LayoutCase {
  TButtonLayout layout;
  // -1 asks for the value to be worked out from the free space.
  int margin, spacing;
  bool caption;
};

TEST_F(SmallControlsTest, ButtonLayoutPlacesGlyphAndCaption) {
  auto* b = new TVezIdidButton(form);
  TBitmap glyph(16, 16);
  b->SetGlyph(&glyph);
  TBitmap surface(100, 40);
  TCanvas* c = surface.Canvas();
  const std::string caption = "Find";
  TRect calc{0, 0, 90, 0};
  std::string t = caption;
  // The text is measured on the canvas that the layout uses, so the expectations follow whatever
  // font is active.
  c->TextRect(calc, t, TTextFormat{tfCalcRect, tfCenter});
  const int tw = calc.Right - calc.Left, th = calc.Bottom - calc.Top;
  const TRect client{5, 2, 95, 26};  // 90 x 24
  const LayoutCase cases[] = {
      {blGlyphLeft, -1, 4, true}, {blGlyphLeft, -1, -1, true}, {blGlyphRight, 3, -1, true},
      {blGlyphTop, 2, 1, true},   {blGlyphLeft, -1, 4, false},
  };
  for (const LayoutCase& k : cases) {
    SCOPED_TRACE(std::to_string(k.layout) + " " + std::to_string(k.margin) + " " + std::to_string(k.spacing));
    TPoint g;
    TRect r;
    // The offset Pt(1, 1) is added to every position, which is the separate "+ 1" after the client
    // origin in the expectations below.
    b->CalcButtonLayout(c, client, Pt(1, 1), k.caption ? caption : "", k.layout, k.margin, k.spacing, g, r, 0);
    int text = k.caption ? tw : 0;
    // Without a caption neither text width nor spacing counts, so the glyph is centred alone:
    // margin (90 - 16 + 1) / 2 = 37 and x = 5 + 1 + 37 = 43.
    int spacing = k.caption ? k.spacing : 0;
    int margin = k.margin;
    if (k.layout == blGlyphTop) {
      // With the glyph on top the margin runs downwards: the glyph is at (43, 2 + 1 + 2 = 5) and
      // the caption starts at 5 + 16 + 1 = 22.
      EXPECT_EQ(g, Pt(5 + 1 + (90 - 16 + 1) / 2, 2 + 1 + margin));
      EXPECT_EQ(r.Top, g.Y + 16 + spacing);
      continue;
    }
    // For a text 20 wide: with both automatic, the free 54 is split in three, 18 each; with the
    // margin automatic and spacing 4, (90 - 40 + 1) / 2 = 25; with margin 3 and the spacing
    // automatic, (90 - 19 - 20) / 2 = 25.
    if (margin == -1 && spacing == -1) margin = spacing = (90 - 16 - text) / 3;
    else if (margin == -1) margin = (90 - (16 + spacing + text) + 1) / 2;
    else if (spacing == -1) spacing = (90 - (margin + 16) - text) / 2;
    EXPECT_EQ(g.Y, 2 + 1 + (24 - 16 + 1) / 2);
    if (k.layout == blGlyphLeft) {
      EXPECT_EQ(g.X, 5 + 1 + margin);
      EXPECT_EQ(r.Left, g.X + 16 + spacing);
    } else {
      // The margin is now counted from the right edge, 5 + 1 + 90 - 3 - 16 = 77, and the caption
      // ends one spacing before the glyph.
      EXPECT_EQ(g.X, 5 + 1 + 90 - margin - 16);
      EXPECT_EQ(r.Left, g.X - spacing - text);
    }
    if (k.caption) {
      EXPECT_EQ(r.Top, 2 + 1 + (24 - th + 1) / 2);
    }
  }
}

// The adjusted layouts of the shared layout type place glyph and caption as the plain ones.
TEST_F(SmallControlsTest, ButtonLayoutTakesTheAdjustedLayoutsAsThePlainOnes) {
  auto* b = new TVezIdidButton(form);
  TBitmap glyph(16, 16);
  b->SetGlyph(&glyph);
  TBitmap surface(100, 40);
  const TRect client{5, 2, 95, 26};
  // The sum i + blGlyphLeftAdjusted finds the right partner only while blGlyphLeft is 0 and the
  // adjusted layouts follow in the same order as the plain ones.
  for (int i = blGlyphLeft; i <= blGlyphBottom; ++i) {
    SCOPED_TRACE(i);
    TPoint plainGlyph{-7, -7}, adjustedGlyph{-7, -7};
    TRect plainText, adjustedText;
    b->CalcButtonLayout(surface.Canvas(), client, Pt(1, 1), "Find", TButtonLayout(i), -1, 4, plainGlyph, plainText, 0);
    b->CalcButtonLayout(surface.Canvas(), client, Pt(1, 1), "Find", TButtonLayout(i + blGlyphLeftAdjusted), -1, 4,
                        adjustedGlyph, adjustedText, 0);
    EXPECT_EQ(adjustedGlyph, plainGlyph);
    EXPECT_EQ(adjustedText, plainText);
  }
}

}  // namespace

namespace {

// A grouped button that is down shows its checked face while the mouse is elsewhere, and its
// hot face while the mouse is over it.
TEST_F(SmallControlsTest, AGroupedButtonThatIsDownPaintsItsCheckedFace) {
  auto* b = new TVezIdidButton(form);
  b->SetParent(form);
  b->SetBounds(400, 100, 40, 24);
  b->SetColor(0xF0F0F0);
  b->SetColorChecked(0x00A000);
  // The group must be set before the button is put down, since an ungrouped push button does not
  // stay down.
  b->SetGroupIndex(3);
  b->SetDown(true);
  auto* plain = new TVezIdidButton(form);  // another of the group, up
  plain->SetParent(form);
  plain->SetBounds(450, 100, 40, 24);
  plain->SetColor(0xF0F0F0);
  plain->SetColorChecked(0x00A000);
  plain->SetGroupIndex(3);
  form->Repaint();
  EXPECT_EQ(WindowPixel(form->Handle(), 420, 112), COLORREF(0x00A000));
  // The first sample is the button's centre and this one is 2 pixels in from its corner, so the
  // checked colour fills the face and not just its middle.
  EXPECT_EQ(WindowPixel(form->Handle(), 402, 102), COLORREF(0x00A000));
  EXPECT_EQ(WindowPixel(form->Handle(), 470, 112), COLORREF(0xF0F0F0));
  // A checked gradient runs from top to bottom.
  b->SetColorCheckedTo(0x0000C0);
  form->Repaint();
  // The row just inside the top still has the pure start colour, while row 121, near the bottom,
  // has moved towards the end colour.
  EXPECT_EQ(WindowPixel(form->Handle(), 420, 101), COLORREF(0x00A000));
  EXPECT_NE(WindowPixel(form->Handle(), 420, 121), COLORREF(0x00A000));
  // clNone as the end colour switches the gradient off, so the plain checked colour can be
  // expected again at the end.
  b->SetColorCheckedTo(clNone);
  // The mouse over the flat button: the hot face, not the checked one.
  b->SetColorHot(0xC0C0FF);
  TRobot robot;
  robot.MoveTo(form->Handle(), 420, 112);
  form->Repaint();
  EXPECT_EQ(WindowPixel(form->Handle(), 420, 112), COLORREF(0xC0C0FF));
  // (300, 300) is off both buttons, so the hot state ends and the checked face returns; the button
  // stayed down throughout.
  robot.MoveTo(form->Handle(), 300, 300);
  form->Repaint();
  EXPECT_EQ(WindowPixel(form->Handle(), 420, 112), COLORREF(0x00A000));
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"))
    SaveWindowPng(form->Handle(), (std::filesystem::path(dir) / "checked_button.png").string());
}

}  // namespace
