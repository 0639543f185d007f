// The grid's hooks that act on what its parts report: the colour and image drop-downs'
// choices, the unicode ellipsis button, the modified marks, the combo's close-up, blinking
// text, sizing every column or row at once, the HTML preview, theme changes, the themed cell
// button, and hiding or removing rows by selection and check state.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "foundation/DizUtil.h"
#include "grid/RavIze.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/UxTheme.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {

// Shared ground for the tests: a focused grid of 4 columns and 6 rows in editing mode, filled so
// that a cell's text names its place as "column:row". A test can therefore tell from the text
// alone which original row now sits at an index after rows were hidden or removed.
class GridHooksTest : public GridTest {
protected:
  GridHooksTest() {
    grid->SetBounds(10, 10, 420, 300);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    // The window must exist before it can take the focus, and the pump then handles the messages
    // both steps raise, so a test starts from a settled grid.
    grid->HandleNeeded();
    grid->SetFocus();
    Pump();
  }
  void Pump() { scope.Backend().Pump(); }
  // Moves the clock past the double-click time, so the next press counts as a first click and is
  // not paired with an earlier one.
  void Rest() { scope.Backend().Advance(GetDoubleClickTime() + 1); }
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  // Answers the same editor type for whichever cell is asked about and replaces the previous
  // answer. K is captured by value because the handler outlives this call.
  void Kind(TEditorType K) {
    grid->OnGetEditorType = [K](TObject*, int, int, TEditorType& e) { e = K; };
  }
  void Open() {
    robot.PressKey(VK_F2);
    Pump();
  }
  // Whether the grid's pending update region covers the middle of the cell.
  bool Pending(int c, int r) {
    // GetUpdateRgn fills a region that already exists, so an empty one is made first and deleted
    // below. FALSE keeps the query from erasing the background, so asking leaves the pending area
    // as it was and several cells can be checked in a row.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(grid->Handle(), rgn, FALSE);
    const TRect rc = grid->CellRect(c, r);
    const bool in = PtInRegion(rgn, (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
    DeleteObject(rgn);
    return in;
  }
  TRobot robot;
};

TEST_F(GridHooksTest, ColourAndImageChoicesReachTheGridsEventsWithTheCurrentCell) {
  struct Colour {
    int col, row;
    TColor color;
    std::string value;
  };
  std::vector<Colour> colours;
  grid->OnColorSelect = [&](TObject* s, int c, int r, TColor color, const std::string& v) {
    EXPECT_EQ(s, grid);
    colours.push_back({c, r, color, v});
  };
  At(2, 3);
  Kind(edColorPickerDropDown);
  Open();
  ASSERT_TRUE(grid->EditActive());
  // Setting the index in code raises the choice event just as a pick from the list would, so no
  // mouse work is needed. The expected cell, column 2 and row 3, is the current one set by At.
  grid->ColorDropDown()->SetItemIndex(2);
  ASSERT_EQ(colours.size(), 1u);
  EXPECT_EQ(colours[0].col, 2);
  EXPECT_EQ(colours[0].row, 3);
  EXPECT_EQ(colours[0].color, grid->ColorDropDown()->Colors()->Items(2)->Color());
  EXPECT_EQ(colours[0].value, grid->ColorDropDown()->GetSelectedColorText());
  EXPECT_FALSE(colours[0].value.empty());
  // Ends the colour edit so that the next Open starts a fresh editor at the image cell.
  grid->HideInplaceEdit();

  std::vector<std::vector<int>> images;
  grid->OnImageSelect = [&](TObject*, int c, int r, int i) { images.push_back({c, r, i}); };
  // The items need no content; they only have to exist so that the indices 0 to 2 can be chosen.
  for (int i = 0; i < 3; ++i) grid->ImageDropDown()->Items()->Add();
  At(1, 4);
  Kind(edImagePickerDropDown);
  Open();
  grid->ImageDropDown()->SetItemIndex(1);
  // A second choice in the same edit is reported as well, with the same cell: {1, 4, 1} and then
  // {1, 4, 2}.
  grid->ImageDropDown()->SetItemIndex(2);
  EXPECT_EQ(images, (std::vector<std::vector<int>>{{1, 4, 1}, {1, 4, 2}}));
  // Without handlers the choices change nothing of the grid.
  grid->OnColorSelect = nullptr;
  grid->OnImageSelect = nullptr;
  EXPECT_NO_THROW(grid->ColorDropDown()->SetItemIndex(3));
  EXPECT_NO_THROW(grid->ImageDropDown()->SetItemIndex(0));
}

TEST_F(GridHooksTest, TheUnicodeEllipsisHandlerSeesTheTextAndMayChangeIt) {
  At(1, 2);
  grid->SetCells(1, 2, "Азот");
  Kind(edUniEditBtn);
  Open();
  ASSERT_TRUE(grid->EditActive());
  TGridUniEditBtn* e = grid->UniEditBtn();
  // The grid itself sits on the editor's click event and passes it on to OnWideEllipsClick. The
  // test calls that link directly instead of pressing the button.
  ASSERT_TRUE(e->OnClickBtn);
  std::vector<std::u16string> seen;
  grid->OnWideEllipsClick = [&](TObject*, int c, int r, std::u16string& s) {
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 2);
    seen.push_back(s);
    // The text comes by reference, so assigning to it is how a handler hands back a new one. Only
    // the first text is replaced; the second click then receives the replacement, which shows that
    // it really reached the editor.
    if (s == u"Азот") s = u"Водород";
  };
  e->OnClickBtn(e);
  EXPECT_EQ(e->GetWideText(), u"Водород");
  // A handler that leaves the text leaves the editor as it is.
  e->OnClickBtn(e);
  EXPECT_EQ(e->GetWideText(), u"Водород");
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"Азот", u"Водород"}));
}

TEST_F(GridHooksTest, ChangingTheModifiedMarkRepaintsColumnZeroOnly) {
  // Paints everything at once so that no update is pending. After the colour change no messages
  // are pumped, so the freshly invalidated area is still there to be read.
  grid->Repaint();
  ASSERT_FALSE(Pending(0, 2));
  grid->ShowModified()->SetColor(clRed);
  EXPECT_TRUE(Pending(0, 2));
  EXPECT_TRUE(Pending(0, 5));
  EXPECT_FALSE(Pending(2, 2));
}

TEST_F(GridHooksTest, ClosingTheComboListEndsTheEditWithDirectComboClose) {
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  grid->AddComboString("Propane");
  std::vector<TPoint> closes;  // (row, column) as the event gives them
  grid->OnComboCloseUp = [&](TObject*, int r, int c) { closes.push_back(TPoint{r, c}); };
  struct Case {
    bool direct;
    bool activeAfter;
    // The chosen item has index 2, which is "Propane". With DirectComboClose the edit ends on
    // close-up and that text lands in the cell; without it the editor stays open.
    const char* cell;
  } cases[] = {{false, true, "1:1"}, {true, false, "Propane"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.direct ? "direct" : "not direct");
    closes.clear();
    grid->MouseActions()->DirectComboClose = k.direct;
    grid->SetCells(1, 1, "1:1");
    At(1, 1);
    Kind(edComboList);
    Open();
    ASSERT_TRUE(grid->EditActive());
    grid->Combo()->SetDroppedDown(true);
    grid->Combo()->SetItemIndex(2);
    grid->Combo()->SetDroppedDown(false);
    Pump();
    EXPECT_EQ(grid->EditActive(), k.activeAfter);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].X, 1);
    EXPECT_EQ(closes[0].Y, 1);
    // The editor is still open in this case and has to be closed before the next pass opens its
    // own.
    if (!k.direct) grid->HideInplaceEdit();
    if (k.direct) { EXPECT_EQ(grid->Cells(1, 1), k.cell); }
  }
}

TEST_F(GridHooksTest, BlinkingCellsAloneAreRepaintedOnEveryTick) {
  grid->SetCells(1, 1, "<blink>on</blink>");
  // The upper-case tag is there to show that the tag is recognised whatever its case.
  grid->SetCells(2, 0, "<BLINK>head</BLINK>");
  grid->Repaint();
  std::vector<TPoint> painted;
  // Used as a paint probe: the grid asks for a cell's colours while painting it, so each call
  // marks a painted cell. The event gives row before column, and the point stores them as column,
  // row.
  grid->OnGetCellColor = [&](TObject*, int r, int c, TGridDrawState, TBrush*, TFont*) {
    painted.push_back(TPoint{c, r});
  };
  auto tick = [&] {
    painted.clear();
    // Half a second of backend time is one blink step. The pump delivers the timer, and Update
    // then forces the pending paint so that the probe has been called before the checks run.
    scope.Backend().Advance(500);
    Pump();
    grid->Update();
  };
  auto was = [&](int c, int r) { return std::find(painted.begin(), painted.end(), TPoint{c, r}) != painted.end(); };
  const bool before = grid->BlinkPhase;
  // Without EnableBlink nothing toggles and nothing is painted.
  tick();
  EXPECT_EQ(grid->BlinkPhase, before);
  EXPECT_FALSE(was(1, 1));
  grid->EnableBlink = true;
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE(pass);
    tick();
    // The phase flips once a tick: the first pass gives the opposite of the starting value, the
    // second brings it back. The marked cells are repainted in both.
    EXPECT_EQ(grid->BlinkPhase, pass == 1 ? !before : before);
    EXPECT_TRUE(was(1, 1));
    EXPECT_TRUE(was(2, 0));
    EXPECT_FALSE(was(2, 2));
    EXPECT_FALSE(was(1, 2));
  }
  // The handler refers to a local vector, so it is taken off before that goes out of scope.
  grid->OnGetCellColor = nullptr;
}

TEST_F(GridHooksTest, SizingOneColumnScalesTheOthersWithAllColumnSize) {
  grid->SetOptions(grid->Options() + goColSizing);
  grid->SetFixedCols(1);
  grid->SetColWidths(0, 40);
  std::vector<int> ended;
  grid->OnEndColumnSize = [&](TObject*, int c) { ended.push_back(c); };
  struct Case {
    bool all;
    // Column 1 is dragged from 50 to 100, a factor of 2. With AllColumnSize the widths 52 and 53
    // become 104 and 106, while the fixed column keeps its 40; without it they stay as set.
    std::vector<int> widths;
  } cases[] = {{false, {40, 100, 52, 53}}, {true, {40, 100, 104, 106}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.all ? "all" : "one");
    grid->SetColWidths(1, 50);
    grid->SetColWidths(2, 52);
    grid->SetColWidths(3, 53);
    ended.clear();
    grid->MouseActions()->AllColumnSize = k.all;
    // The second pass presses at a place near the first one's, so the clock is moved on to keep
    // the two presses from forming a double click.
    Rest();
    const TRect r = grid->CellRect(1, 0);
    const int y = (r.Top + r.Bottom) / 2;
    // One pixel inside the right edge is close enough to grab the border; the state check makes
    // sure that a sizing drag began and not a cell selection.
    robot.MouseDown(grid->Handle(), r.Right - 1, y);
    ASSERT_EQ(grid->GridState(), gsColSizing);
    robot.MoveTo(grid->Handle(), r.Left + 99, y);
    robot.MouseUp(grid->Handle(), r.Left + 99, y);
    std::vector<int> widths;
    for (int c = 0; c < 4; ++c) widths.push_back(grid->ColWidths(c));
    EXPECT_EQ(widths, k.widths);
    // The event comes once, for the dragged column, even when the others were scaled along with
    // it.
    EXPECT_EQ(ended, std::vector<int>{1});
  }
  // A width set in code scales nothing.
  grid->SetColWidths(1, 25);
  EXPECT_EQ(grid->ColWidths(2), 104);
}

TEST_F(GridHooksTest, SizingOneRowScalesTheOthersWithAllRowSize) {
  grid->SetOptions(grid->Options() + goRowSizing);
  grid->SetFixedRows(1);
  for (int r = 0; r < 6; ++r) grid->SetRowHeights(r, 20);
  // One odd height is set so that scaling produces a half and the rounding can be seen.
  grid->SetRowHeights(3, 21);
  int ended = -1;
  grid->OnEndRowSize = [&](TObject*, int r) { ended = r; };
  grid->MouseActions()->AllRowSize = true;
  Rest();
  const TRect rc = grid->CellRect(0, 1);
  const int x = (rc.Left + rc.Right) / 2;
  robot.MouseDown(grid->Handle(), x, rc.Bottom - 1);
  ASSERT_EQ(grid->GridState(), gsRowSizing);
  // Releasing at Top + 29 makes the row 30 high, a factor of 1.5 on its 20. The rows of 20 become
  // 30, and 21 gives 31.5.
  robot.MoveTo(grid->Handle(), x, rc.Top + 29);
  robot.MouseUp(grid->Handle(), x, rc.Top + 29);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(grid->RowHeights(0), 20);  // fixed rows keep their height
  EXPECT_EQ(grid->RowHeights(1), 30);
  EXPECT_EQ(grid->RowHeights(2), 30);
  EXPECT_EQ(grid->RowHeights(3), 32);  // 31.5 rounds to even
  EXPECT_EQ(grid->RowHeights(5), 30);
}

TEST_F(GridHooksTest, TheHtmlFileIsOpenedWithTheDesktopsOpenerWhenAsked) {
  std::vector<std::vector<std::string>> calls;
  // Stands in for the real launcher, so nothing is started and the argument lists can be compared.
  // The previous launcher is kept and put back before the checks, as this one refers to a local
  // vector.
  TLinkLauncher previous = SetLinkLauncher([&](const std::vector<std::string>& argv) {
    calls.push_back(argv);
    return true;
  });
  const std::filesystem::path dir = TestTempFolder() / "lorm-hooks-html";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "grid.html").string();
  grid->SaveToHTML(file, false);
  EXPECT_TRUE(calls.empty());
  grid->SaveToHTML(file, true);
  grid->HTMLSettings()->AutoPreview = true;
  grid->SaveToHTML(file, false);
  grid->SaveToHTML(file, true);  // opened once, not twice
  SetLinkLauncher(previous);
  const std::vector<std::string> open{"xdg-open", std::filesystem::absolute(file).string()};
  // Three of the four saves open the file: by the argument, by AutoPreview, and by both together.
  // The first save had neither.
  EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{open, open, open}));
  std::filesystem::remove_all(dir);
}

TEST_F(GridHooksTest, HidingSelectedRowsHidesEverySelectedRow) {
  // Rows 1, 2, 4 and 5 do not adjoin, so the selection has to allow separate rows.
  grid->MouseActions()->SetDisjunctRowSelect(true);
  // Below a header row every selected row goes; the unselected ones stay in order.
  grid->SetFixedRows(1);
  for (int r : {1, 2, 4, 5}) grid->SetRowSelect(r, true);
  grid->HideSelectedRows();
  // The header and row 3 remain, and row 3 has moved up to index 1.
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Cells(0, 1), "0:3");
  // Hiding shifts the row indices, so all rows are brought back before the next selection is made
  // by number.
  grid->UnHideRowsAll();
  ASSERT_EQ(grid->RowCount(), 6);
  grid->ClearRowSelect();
  grid->SetRowSelect(3, true);
  grid->HideUnSelectedRows();
  // The reverse call gives the same picture from the opposite selection: row 3 stays because it is
  // selected, the header because it is fixed.
  ASSERT_EQ(grid->RowCount(), 2);
  EXPECT_EQ(grid->Cells(0, 1), "0:3");
  grid->UnHideRowsAll();
  grid->ClearRowSelect();
  // Without fixed rows every selected row is hidden but the one a grid always keeps.
  grid->SetFixedRows(0);
  for (int r = 0; r < 6; ++r) grid->SetRowSelect(r, true);
  grid->HideSelectedRows();
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->NumHiddenRows(), 5);
  grid->UnHideRowsAll();
  EXPECT_EQ(grid->RowCount(), 6);
  // The last row carries its original text, so the hidden rows came back in their old order.
  EXPECT_EQ(grid->Cells(0, 5), "0:5");
}

TEST_F(GridHooksTest, RemovingCheckedRowsTakesRowsWithoutABoxAsUnchecked) {
  grid->SetFixedRows(1);
  grid->AddCheckBox(1, 1, true, false);
  grid->AddCheckBox(1, 2, false, false);
  grid->AddCheckBox(1, 4, true, false);
  grid->RemoveCheckedRows(1, false);  // row 2 (unchecked) and rows 3 and 5 (no box) go
  ASSERT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->Cells(0, 1), "0:1");
  EXPECT_EQ(grid->Cells(0, 2), "0:4");
  // The two rows left below the header are both checked, so this call takes them and leaves the
  // header alone.
  grid->RemoveCheckedRows(1, true);
  EXPECT_EQ(grid->RowCount(), 1);
  EXPECT_EQ(grid->Cells(0, 0), "0:0");
}

TEST_F(GridHooksTest, AThemeChangeAdaptsTheGridOnlyWithAutoThemeAdapt) {
  // A copy of the identity that the whole process shares; it is written back at the end so that
  // later tests see the original system.
  TSystemIdentity saved = SystemIdentity();
  SystemIdentity().MajorVersion = 5;  // Windows XP: the look follows the colour scheme
  SystemIdentity().MinorVersion = 1;
  SystemIdentity().ThemesActive = true;
  SystemIdentity().ThemeColorScheme = "NormalColor";
  // Switching the property on adapts the colours at once, without waiting for a theme message.
  grid->SetAutoThemeAdapt(true);
  EXPECT_EQ(ColorToRGB(grid->ZADGradFrom()), ColorToRGB(0xFCE1CB));
  SystemIdentity().ThemeColorScheme = "HomeStead";
  // SendMessage returns after the grid has handled the message, so the new colour can be read on
  // the next line.
  SendMessage(grid->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(ColorToRGB(grid->ZADGradFrom()), ColorToRGB(0xCFF0EA));
  grid->SetAutoThemeAdapt(false);
  SystemIdentity().ThemeColorScheme = "Metallic";
  SendMessage(grid->Handle(), WM_THEMECHANGED, 0, 0);
  // The colour is still the one taken for "HomeStead": switching the property off neither resets
  // it nor lets the new scheme in.
  EXPECT_EQ(ColorToRGB(grid->ZADGradFrom()), ColorToRGB(0xCFF0EA));
  SystemIdentity() = saved;
}

TEST_F(GridHooksTest, TheCellButtonTakesTheThemedPushButtonWithAutoXPStyle) {
  auto* b = new TVezIdidButton(form);
  b->SetParent(form);
  // Placed to the right of the grid, which ends at 10 + 420 = 430, so the sampled pixels belong to
  // the button.
  b->SetBounds(450, 20, 60, 24);
  b->SetFlat(false);
  auto face = [&](bool themed) {
    b->SetAutoXPStyle(themed);
    b->Repaint();
    std::vector<COLORREF> px;
    // One corner and a point near each of the four sides, in the button's own coordinates, where a
    // classic frame and a themed one can differ.
    for (TPoint p : {TPoint{0, 0}, TPoint{1, 12}, TPoint{30, 1}, TPoint{30, 22}, TPoint{59, 12}})
      px.push_back(WindowPixel(form->Handle(), 450 + p.X, 20 + p.Y));
    return px;
  };
  const std::vector<COLORREF> classic = face(false), themed = face(true);
  EXPECT_NE(classic, themed);
  // The themed face is the theme's own push button, drawn into the same rectangle.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The bitmap is made from the screen's context, because a new memory context holds a monochrome
  // bitmap and would give a bitmap without colours.
  HBITMAP bmp = CreateCompatibleBitmap(screen, 60, 24);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  HTHEME theme = OpenThemeData(form->Handle(), "button");
  ASSERT_TRUE(theme);
  RECT r{0, 0, 60, 24};
  DrawThemeBackground(theme, dc, BP_PUSHBUTTON, PBS_NORMAL, &r, nullptr);
  CloseThemeData(theme);
  EXPECT_EQ(themed[1], GetPixel(dc, 1, 12));
  EXPECT_EQ(themed[2], GetPixel(dc, 30, 1));
  EXPECT_EQ(themed[3], GetPixel(dc, 30, 22));
  // A bitmap cannot be deleted while it is selected into a context, so the old one goes back
  // first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  // Themes off: the classic frame, whatever AutoXPStyle says.
  SetThemeActive(false);
  const std::vector<COLORREF> off = face(false);
  EXPECT_EQ(face(true), off);
  // The theme switch reaches beyond this button, so it is turned on again for the tests that
  // follow.
  SetThemeActive(true);
}

// Once the text editor has been used, the spin and edit-button editors write their text
// through to the cell as it is typed, as the text editor does.
TEST_F(GridHooksTest, SpinAndButtonEditorsWriteThroughAsTheyAreTypedOnceTextWasEdited) {
  std::vector<std::string> sets;
  grid->OnSetEditText = [&](TObject*, int c, int r, const std::string& v) {
    sets.push_back(std::to_string(c) + "," + std::to_string(r) + " " + v);
  };
  auto typeInto = [&](TEditorType kind, const char* cell, const char* typed) {
    At(1, 1);
    grid->SetCells(1, 1, cell);
    Kind(kind);
    Open();
    EXPECT_TRUE(grid->EditActive());
    // Cleared after the editor is open, so the list holds just what the typing itself causes.
    sets.clear();
    robot.Type(typed);
    Pump();
  };
  // No text edit yet: nothing is written before the edit ends.
  typeInto(edSpinEdit, "7", "5");
  EXPECT_TRUE(sets.empty());
  grid->HideInplaceEdit();
  // A text edit grants the write-through from now on.
  At(2, 2);
  Kind(edNormal);
  Open();
  // No key is typed in this edit; opening and closing the text editor is enough to change what the
  // same spin input does next.
  grid->HideInplaceEdit();
  typeInto(edSpinEdit, "7", "5");
  ASSERT_FALSE(sets.empty());
  EXPECT_EQ(sets.back(), "1,1 " + grid->Spin()->Text());
  EXPECT_EQ(grid->Cells(1, 1), grid->Spin()->Text());
  grid->HideInplaceEdit();
  typeInto(edEditBtn, "", "ab");
  // Starting from an empty cell, each key gives one event with the whole text so far, and the cell
  // holds "ab" while the editor is still open.
  EXPECT_EQ(sets, (std::vector<std::string>{"1,1 a", "1,1 ab"}));
  EXPECT_EQ(grid->Cells(1, 1), "ab");
  grid->HideInplaceEdit();
  grid->OnSetEditText = nullptr;
}

}  // namespace
