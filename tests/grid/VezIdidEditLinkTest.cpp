// Custom cell editors through an edit link (in place and in a pop-up form), the
// transient cell edit, the mark-up control editors, and rich-text cells: the grid's rich
// edit, its sub- and superscript, row growth while typing, measuring and painting.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GridTestSupport.h"
#include "TestEditLink.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/RichEdit.h"

namespace {

// Fixture for editing through a link. The cells hold their own coordinates as text, such as "1:1",
// the handler chooses the custom editor for each cell, and cell (1, 1) is current with the grid
// focused.
class LinkTest : public GridTest {
protected:
  LinkTest() {
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    link = new TTestLink(form);
    grid->SetEditLink(link);
    grid->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edCustom; };
    grid->SetFocus();
    grid->SetRow(1);
    grid->SetCol(1);
  }
  // Opens the editor by F2, as a user would. A failed assertion here leaves only this helper, not
  // the test that called it.
  void Start() {
    robot.PressKey(VK_F2);
    ASSERT_TRUE(link->Edit() && link->Edit()->Focused());
  }
  TTestLink* link = nullptr;
  TRobot robot;
};

TEST_F(LinkTest, EditStartsInTheCellAndStoresTheValue) {
  grid->SetOptions(grid->Options() + goTabs);  // Tab is the control's key only with goTabs
  Start();
  EXPECT_TRUE(grid->EditActive());
  EXPECT_EQ(link->Edit()->Text(), "1:1");
  const TRect cell = grid->CellRect(1, 1);
  EXPECT_EQ(link->Edit()->Left(), cell.Left);
  EXPECT_EQ(link->Edit()->Top(), cell.Top);
  link->Edit()->SetText("new");
  // Tab does three things at once: it ends the edit, stores the control's text and moves one
  // column on.
  robot.PressKey(VK_TAB);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), "new");
  EXPECT_EQ(grid->Col(), 2);
}

TEST_F(LinkTest, LeavingKeysAndWantedKeys) {
  // Down ends the edit and goes to the next row unless the control wants it. End closes the editor
  // without leaving the row, again unless wanted, while Home stays with the control here even
  // though it is not asked for.
  struct {
    WORD Key;
    bool WantUpDown, WantHomeEnd;
    bool Ends;
    int Row;
  } cases[] = {
      {VK_DOWN, false, false, true, 2},
      {VK_DOWN, true, false, false, 1},
      {VK_HOME, false, false, false, 1},
      {VK_END, false, false, true, 1},
      {VK_END, false, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    grid->SetRow(1);
    grid->SetCol(1);
    link->WantKeyUpDown = c.WantUpDown;
    link->WantKeyHomeEnd = c.WantHomeEnd;
    Start();
    link->Edit()->SetText("v");
    robot.PressKey(c.Key);
    EXPECT_EQ(grid->EditActive(), !c.Ends);
    EXPECT_EQ(grid->Row(), c.Row);
    if (c.Ends) { EXPECT_EQ(grid->Cells(1, 1), "v"); }
    // Closes the editor for the cases that left it open and restores the text, so that the next
    // case starts alike.
    grid->HideInplaceEdit();
    grid->SetCells(1, 1, "1:1");
  }
}

TEST_F(LinkTest, EscapePutsTheStartTextBack) {
  Start();
  link->Edit()->SetText("changed");
  robot.PressKey(VK_ESCAPE);
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), "1:1");
  // The control gets the start text back too, not just the cell.
  EXPECT_EQ(link->Edit()->Text(), "1:1");
}

TEST_F(LinkTest, EnterAdvancesWhenTheGridSaysSo) {
  grid->Navigation()->AdvanceOnEnter = true;
  Start();
  link->Edit()->SetText("x");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->Cells(1, 1), "x");
  // The next cell in the grid's advance direction (left to right by default).
  EXPECT_EQ(grid->Col(), 2);
  grid->HideInplaceEdit();
  grid->Navigation()->AdvanceOnEnter = false;
  grid->SetRow(1);
  grid->SetCol(1);
  Start();
  // With the setting off, Enter still ends the edit but the current cell stays.
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_FALSE(grid->EditActive());
}

TEST_F(LinkTest, PopupFormAtTheCellCornerOwnedByTheLink) {
  link->EditStyle = esPopup;
  link->PopupWidth = 120;
  link->PopupHeight = 60;
  link->PopupLeft = 100;
  // One place of -1 is enough to put the form at the cell's corner; the 100 given for the left
  // side is not used then.
  link->PopupTop = -1;
  // A form of the application that happens to be named "gridform" is left alone.
  TForm* stranger = nullptr;
  Application->CreateForm(stranger);
  stranger->SetName("gridform");
  Start();
  TForm* popup = link->PopupForm();
  ASSERT_NE(popup, nullptr);
  // The link owns the form, so the form is freed together with it.
  EXPECT_EQ(popup->Owner(), link);
  const TRect cell = grid->CellRect(1, 1);
  // The form is a window of its own, placed in screen coordinates, so the cell's corner has to be
  // converted.
  const TPoint corner = grid->ClientToScreen(TPoint{cell.Left, cell.Top});
  EXPECT_EQ(popup->Left(), corner.X);
  EXPECT_EQ(popup->Top(), corner.Y);
  EXPECT_EQ(popup->Width(), 120);
  EXPECT_EQ(link->Edit()->Parent(), popup);
  robot.PressKey(VK_TAB);
  // Ending the edit hides the form without destroying it; the second start below must show the
  // same one.
  EXPECT_FALSE(popup->Visible());
  EXPECT_EQ(Application->FindComponent("gridform"), stranger);
  // Both places given: the form opens there.
  link->PopupTop = 80;
  grid->SetCol(1);
  Start();
  EXPECT_EQ(link->PopupForm(), popup);
  EXPECT_EQ(popup->Left(), 100);
  EXPECT_EQ(popup->Top(), 80);
}

TEST_F(LinkTest, TheGridsHookMakesTheControlWantTabAndArrowsOnlyWithTabs) {
  // Asks the control which keys it wants to handle itself, which is how the grid's hook shows from
  // outside.
  auto code = [&] { return link->Edit()->Perform(WM_GETDLGCODE, 0, 0); };
  Start();
  const LRESULT own = code();  // without goTabs the control answers for itself
  EXPECT_EQ(own & DLGC_WANTTAB, 0);
  // While the edit runs, the grid holds the control's former window procedure. Hiding the editor
  // must put it back, or the control would go on answering through the grid.
  EXPECT_TRUE(grid->LinkPrevWndProc);
  grid->HideInplaceEdit();
  EXPECT_EQ(code(), own);  // its own procedure is back

  grid->SetOptions(grid->Options() + goTabs);
  grid->SetCol(1);
  Start();
  EXPECT_EQ(code(), LRESULT(DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS));
  // Other messages still reach the control: its text is set through its own procedure.
  link->Edit()->SetText("kept");
  EXPECT_EQ(link->Edit()->Text(), "kept");
  robot.PressKey(VK_TAB);  // wanted by the control, so the link ends the edit and advances
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), "kept");
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(code(), own);
}

TEST_F(LinkTest, BaseLinkStoresAnEmptyText) {
  TEditLink bare(nullptr);
  EXPECT_EQ(bare.PopupLeft, -1);
  EXPECT_EQ(bare.PopupTop, -1);
  EXPECT_EQ(bare.EditStyle, esInplace);
  // The base class has no control to read from, so a descendant has to supply the value itself.
  EXPECT_EQ(bare.GetEditorValue(), "");
}

// ---------------------------------------------------------------------------------------
TEST_F(GridTest, TransientEditStoresOrKeepsTheCell) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  auto* t = new TGridTransEdit(grid);
  t->SetParent(grid);
  // Column and row are set by hand, as they tell StopEdit which cell to write to.
  t->Col = 1;
  t->Row = 2;
  t->SetText("typed");
  EXPECT_TRUE(t->StopEdit());
  EXPECT_EQ(grid->GetCellEx(1, 2), "typed");
  EXPECT_FALSE(t->Visible());
  // A handler that changes and accepts: the changed text goes in.
  grid->OnCellValidate = [](TObject*, int, int, std::string& V, bool&) { V = "changed"; };
  t->SetText("x");
  EXPECT_TRUE(t->StopEdit());
  EXPECT_EQ(grid->GetCellEx(1, 2), "changed");
  // A rejecting one: the cell stays, the edit keeps its own text and the focus.
  grid->OnCellValidate = [](TObject*, int, int, std::string& V, bool& Valid) {
    // The text is changed although it is refused; neither the cell nor the edit may take it over.
    V = "ignored";
    Valid = false;
  };
  // The accepted edit before hid the control, and it has to be visible to take the focus.
  t->SetVisible(true);
  t->SetText("bad");
  EXPECT_FALSE(t->StopEdit());
  EXPECT_EQ(grid->GetCellEx(1, 2), "changed");
  EXPECT_EQ(t->Text(), "bad");
  EXPECT_TRUE(t->Focused());
  // A refused edit also moves the grid to the cell concerned, column 1 and row 2.
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 1);
  // Enter alone does not end it.
  TRobot robot;
  // Without a handler nothing else could refuse the text: if Enter stored it, the cell would now
  // hold "bad".
  grid->OnCellValidate = nullptr;
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->GetCellEx(1, 2), "changed");
}

TEST_F(GridTest, ControlEditHandsEnterAndTabBack) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetFocus();
  auto* e = new TControlEdit(grid);
  e->SetParent(grid);
  int exits = 0;
  e->OnExit = [&](TObject*) { ++exits; };
  // Enter must not turn up in this list, since the control uses it to leave before the key handler
  // would see it.
  std::vector<char32_t> reached;
  e->OnKeyPress = [&](TObject*, char32_t& k) { reached.push_back(k); };
  e->SetFocus();
  TRobot robot;
  robot.Type("a");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(reached, std::vector<char32_t>{U'a'});
  EXPECT_GE(exits, 1);
  EXPECT_TRUE(grid->Focused());
  // Tab with AdvanceAuto off leaves the control to the grid (no further form control).
  e->SetFocus();
  robot.PressKey(VK_TAB);
  EXPECT_TRUE(grid->Focused());
  // By claiming Tab the control receives the key itself, so it does not serve to move between
  // controls before it gets there.
  EXPECT_EQ(e->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, LRESULT(DLGC_WANTTAB));
}

// ---------------------------------------------------------------------------------------
const char* const kH2O =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 H{\\dn4 2}O}";
const char* const kM2 = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 m{\\up4 2}}";

TEST_F(GridTest, RichEditSubAndSuperscriptOfTheSelection) {
  TDizRichEdit* re = grid->RichEdit(1);
  re->Lines()->SetText("H2O");
  // Selects the single character "2" at index 1.
  re->SetSelStart(1);
  re->SetSelLength(1);
  // The three states exclude one another. Going from one to the next without a reset shows that
  // setting one clears the one before.
  struct {
    void (TDizRichEdit::*Set)();
    bool Normal, Sub, Super;
  } cases[] = {
      {&TDizRichEdit::SelSubscript, false, true, false},
      {&TDizRichEdit::SelSuperscript, false, false, true},
      {&TDizRichEdit::SelNormal, true, false, false},
  };
  for (const auto& c : cases) {
    (re->*c.Set)();
    EXPECT_EQ(re->IsSelNormal(), c.Normal);
    EXPECT_EQ(re->IsSelSubscript(), c.Sub);
    EXPECT_EQ(re->IsSelSuperscript(), c.Super);
  }
  // The rich edit needs a grid as its owner; a form is refused with a cast error.
  EXPECT_THROW(TDizRichEdit bad(form), EInvalidCast);
}

// The rich edit answers its plain text as its window text, with and without a window.
TEST_F(GridTest, RichEditWindowTextIsThePlainText) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetCellEx(1, 1, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 H{\\dn4 2}O\\par \\b Methane\\b0}");
  TDizRichEdit* r = grid->RichEdit(0);
  grid->CellToRich(1, 1, r);
  EXPECT_EQ(r->Text(), "H2O\r\nMethane");
  // 3 characters of "H2O", 2 for the CR LF and 7 of "Methane" make 12.
  EXPECT_EQ(r->GetTextLen(), 12);
  // Up to here the text was answered without a window; from now on it goes through one.
  r->HandleNeeded();
  char buf[64] = {};
  // The size 4 includes the closing zero, so 3 characters fit.
  EXPECT_EQ(GetWindowText(r->Handle(), buf, 4), 3);
  EXPECT_STREQ(buf, "H2O");
  r->SetText("plain");
  // The line list ends each line with CR LF, while Text leaves the last line end out.
  EXPECT_EQ(r->Lines()->Text(), "plain\r\n");
  EXPECT_EQ(r->Text(), "plain");
}

TEST_F(GridTest, RichCellsConvertMeasureAndPaint) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetColWidths(1, 120);
  grid->SetCellEx(1, 1, kH2O);
  grid->SetCellEx(2, 1, kM2);
  // Rich edit 0 serves for converting and measuring cells; number 1 is the editor the user types
  // in.
  TDizRichEdit* r = grid->RichEdit(0);
  grid->CellToRich(1, 1, r);
  EXPECT_EQ(r->Document().Text(), u"H2O");
  // RTF counts \dn in half points: 4 of them are 2 points or 40 twips, negative because the text
  // is lowered.
  EXPECT_EQ(r->Document().FormatAt(1).Offset, -40);
  grid->RichToCell(2, 2, r);
  EXPECT_EQ(RtfToPlainText(grid->GetCellEx(2, 2)), "H2O");
  grid->SetCellEx(0, 2, "");
  grid->CellToRich(0, 2, r);
  // An empty cell must clear what the rich edit held from the cell before.
  EXPECT_EQ(r->Document().Length(), 0);
  EXPECT_EQ(grid->RichToString(r).rfind("{\\rtf1", 0), 0u);

  const TPoint size = grid->GetCellTextSize(1, 1, false, false);
  // Measuring the cell leaves the required size in rich edit 0, which is why the expected width
  // and height can be read from it.
  EXPECT_GT(r->ReqWidth(), 0);
  EXPECT_EQ(size.X, grid->XOffsetSize() + r->ReqWidth());
  EXPECT_EQ(size.Y, grid->YOffsetSize() + r->ReqHeight());

  grid->Repaint();
  if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"))
    SaveWindowPng(grid->Handle(), (std::filesystem::path(dir) / "rich_cells.png").string());
  // The lowered 2 of H₂O reaches below the baseline of H: ink lower in its column.
  const TRect cell = grid->CellRect(1, 1);
  // Returns the lowest row with dark ink between two x positions, or -1 if there is none. The
  // cell's last pixel row is left out.
  auto lowestInk = [&](int x0, int x1) {
    int lowest = -1;
    for (int y = cell.Top; y < cell.Bottom - 1; ++y)
      for (int x = x0; x < x1; ++x)
        if ((WindowPixel(grid->Handle(), x, y) & 0xFFFFFF) < 0x404040) lowest = y;
    return lowest;
  };
  // The pixel ranges fit the letters at this font and size, the H first and then the 2. Other text
  // or another size would need other ranges.
  const int hBottom = lowestInk(cell.Left + 2, cell.Left + 10);
  const int twoBottom = lowestInk(cell.Left + 11, cell.Left + 17);
  EXPECT_GT(hBottom, 0);
  EXPECT_GT(twoBottom, hBottom);
}

TEST_F(GridTest, RichEditorGrowsTheRowWhileTyping) {
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetOptions(grid->Options() + goEditing);
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edRichEdit; };
  grid->SetCellEx(1, 1, kH2O);
  grid->SizeWhileTyping()->Height = true;
  int sized = -1;
  grid->OnEndRowSize = [&](TObject*, int R) { sized = R; };
  grid->SetFocus();
  grid->SetRow(1);
  grid->SetCol(1);
  TRobot robot;
  robot.PressKey(VK_F2);
  TDizRichEdit* re = grid->RichEdit(1);
  ASSERT_TRUE(re->Visible());
  EXPECT_EQ(re->Document().Text(), u"H2O");
  const int before = grid->RowHeights(1);
  // The event value is still -1, so opening the editor has not resized the row; a later change
  // comes from typing.
  EXPECT_EQ(sized, -1);  // placing and filling the editor grows nothing
  robot.PressKey(VK_END);
  robot.PressKey(VK_RETURN);
  robot.Type("second");
  // The expected height is worked out apart from the grid, by rendering the same document at the
  // editor's width. The rectangle is over a million pixels high, so that it does not limit the
  // result.
  int h = 0;
  HDC dc = CreateCompatibleDC(nullptr);
  re->Render(dc, TRect{0, 0, re->ClientWidth(), 1 << 20}, 0, re->Document().Length(), false, &h);
  DeleteDC(dc);
  // The row is 5 pixels higher than the text and the editor 4, so a text of 48 pixels gives a row
  // of 53 and an editor of 52.
  EXPECT_EQ(grid->RowHeights(1), h + 5);
  EXPECT_EQ(re->Height(), h + 4);
  EXPECT_GT(grid->RowHeights(1), before);
  EXPECT_EQ(sized, 1);
  // Locked, the editor grows nothing.
  re->Lock();
  robot.PressKey(VK_RETURN);
  robot.Type("third");
  // The lock stops the growth but not the typing: "third" is in the text stored at the end.
  EXPECT_EQ(grid->RowHeights(1), h + 5);
  re->Unlock();
  // Leaving stores the rich text.
  grid->HideInplaceEdit();
  EXPECT_EQ(RtfToPlainText(grid->GetCellEx(1, 1)), "H2O\nsecond\nthird");
}

TEST_F(GridTest, RichEditorHandsUpAndDownToTheGrid) {
  grid->SetWordWrapEx(false);
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetOptions(grid->Options() + goEditing);
  grid->OnGetEditorType = [](TObject*, int, int, TEditorType& E) { E = edRichEdit; };
  grid->SetFocus();
  grid->SetRow(1);
  grid->SetCol(1);
  TRobot robot;
  robot.PressKey(VK_F2);
  ASSERT_TRUE(grid->RichEdit(1)->Focused());
  // The cell is empty, so the caret has no line to go down to; the key ends the edit and the grid
  // moves from row 1 to row 2.
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_FALSE(grid->EditActive());
}

}  // namespace
