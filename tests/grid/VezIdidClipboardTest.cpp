// Clipboard copy, cut and paste of the string grid: the text layout, growth, events,
// undo, smart fill, grid cells between grids, the rich text format and scaling.
#include <cstring>

#include "GridTestSupport.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinUser.h"

namespace {
// A grid that keeps the source and target of the last paste notice and then passes the call on, so
// that the inherited behaviour stays in place.
class TNotifyGrid : public TDavEvadurAvuz {
public:
  using TDavEvadurAvuz::TDavEvadurAvuz;
  void PasteNotify(TPoint Source, const TRect& Target, TClipOperation Operation) override {
    LastSource = Source;
    LastTarget = Target;
    TDavEvadurAvuz::PasteNotify(Source, Target, Operation);
  }
  // The start value differs from (-1, -1), which a paste from another grid reports. A test can
  // therefore tell that no notice came at all.
  TPoint LastSource{-9, -9};
  TRect LastTarget{};
};

// Fixture with editing switched on and a grid of 2 by 2 cells, small enough that a paste of more
// than one cell has to grow it.
class ClipboardTest : public GridTest {
protected:
  ClipboardTest() {
    grid->SetOptions(grid->Options() + TGridOptions{goEditing});
    grid->SetColCount(2);
    grid->SetRowCount(2);
  }
  TGridRect Sel(int l, int t, int r, int b) { return TGridRect{l, t, r, b}; }
  void Put(const std::string& text) { SetClipboardTextUtf8(text); }
};

TEST_F(ClipboardTest, CopyTextLayout) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetCellEx(1, 1, "a");
  grid->SetCellEx(2, 1, "b");
  grid->SetCellEx(1, 2, "c");
  grid->SetCellEx(2, 2, "d");
  grid->SetSelection(Sel(1, 1, 2, 2));
  grid->CopySelectionToClipboard();
  // Tabs separate the cells and CR LF ends each row, the last one included, when several rows are
  // copied. A single row, as in the next copy, has no line end.
  EXPECT_EQ(GetClipboardTextUtf8(), "a\tb\r\nc\td\r\n");
  EXPECT_EQ(grid->ClipboardOrigin.X, 1);
  EXPECT_EQ(grid->LastClipOperation, coCopy);
  grid->SetSelection(Sel(1, 1, 2, 1));
  grid->CopySelectionToClipboard();
  EXPECT_EQ(GetClipboardTextUtf8(), "a\tb");
  grid->SetCellEx(1, 1, "x\r\ny");
  grid->SetSelection(Sel(1, 1, 1, 1));
  grid->CopySelectionToClipboard();
  // A cell with a line break is put in quotes, and its CR LF comes out as two LF characters.
  EXPECT_EQ(GetClipboardTextUtf8(), "\"x\n\ny\"");
}

// The copy converts each cell whatever the position of the character that calls for it
// (in the first eight bytes or past them), and leaves plain cells as they are.
TEST_F(ClipboardTest, CopyConvertsCellsByContent) {
  // Tags are dropped, rich text becomes its plain text, an encoded wide string becomes UTF-8, and
  // a line break brings quotes. The last case holds special characters that form no mark-up and
  // must come through unchanged.
  struct {
    std::string cell, text;
  } cases[] = {
      {"plain text of twenty", "plain text of twenty"},
      {"<b>bold</b>", "bold"},
      {"a long text, then <i>it</i>", "a long text, then it"},
      {"{\\rtf1 hello}", "hello"},
      {"two lines of text\r\nhere", "\"two lines of text\n\nhere\""},
      {EncodeWideStr(u"шир"), "шир"},
      {"a|b{c", "a|b{c"},
  };
  grid->SetColCount(2);
  grid->SetRowCount(2);
  // The expected texts have no tags, which holds for this setting switched off.
  grid->Navigation()->CopyHTMLTagsToClipboard = false;
  for (const auto& c : cases) {
    grid->SetCellEx(1, 1, c.cell);
    grid->SetSelection(Sel(1, 1, 1, 1));
    grid->CopySelectionToClipboard();
    EXPECT_EQ(GetClipboardTextUtf8(), c.text) << c.cell;
  }
}

TEST_F(ClipboardTest, PasteTextGrowsAndCounts) {
  int rows = 0, cols = 0;
  // The text holds four values and the call returns 5. Pasted at (1, 1), two columns and two rows
  // need indexes up to 2, so both counts become 3; the closing line end adds no further row.
  EXPECT_EQ(grid->PasteText(1, 1, "a\tb\r\nc\td\r\n", rows, cols), 5);
  EXPECT_EQ(grid->ColCount(), 3);
  EXPECT_EQ(grid->RowCount(), 3);
  EXPECT_EQ(grid->GetCellEx(2, 1), "b");
  EXPECT_EQ(grid->GetCellEx(2, 2), "d");
  // Without column growth the fields past the last column are dropped.
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->Navigation()->AllowClipboardColGrow = false;
  grid->PasteText(1, 1, "p\tq", rows, cols);
  EXPECT_EQ(grid->ColCount(), 2);
  EXPECT_EQ(grid->GetCellEx(1, 1), "p");
}

TEST_F(ClipboardTest, PasteSizeTable) {
  // X is the number of columns in the first row and Y is the number of rows less one. Two rows
  // give Y = 1 with or without a closing line end, and an empty text gives (1, -1).
  struct {
    const char* text;
    int x, y;
  } cases[] = {{"a\tb\r\nc", 2, 1}, {"", 1, -1}, {"a\tb\tc\r\nd\r\n", 3, 1}};
  for (auto& c : cases) {
    TPoint p;
    TDavEvadurAvuz::PasteSize(c.text, p);
    EXPECT_EQ(p.X, c.x) << c.text;
    EXPECT_EQ(p.Y, c.y) << c.text;
  }
}

TEST_F(ClipboardTest, EventsRefuseAndChangeCells) {
  grid->SetColCount(4);
  grid->SetCellEx(2, 1, "keep");
  // The handler alters the text even for the column it refuses; that change must be lost, and
  // column 2 keeps its old text.
  grid->OnClipboardBeforePasteCell = [](TObject*, int c, int, std::string& v, bool& allow) {
    if (c == 2) allow = false;
    v += "!";
  };
  std::vector<std::string> after;
  grid->OnClipboardAfterPasteCell = [&](TObject*, int, int, const std::string& v) { after.push_back(v); };
  int rows, cols;
  grid->PasteText(1, 1, "a\tb\tc", rows, cols);
  EXPECT_EQ(grid->GetCellEx(1, 1), "a!");
  EXPECT_EQ(grid->GetCellEx(2, 1), "keep");
  EXPECT_EQ(grid->GetCellEx(3, 1), "c!");
  // The later event reports the text as changed by the first handler and is not raised for the
  // refused cell.
  EXPECT_EQ(after, (std::vector<std::string>{"a!", "c!"}));
}

TEST_F(ClipboardTest, InsertModeInsertsRows) {
  grid->SetRowCount(3);
  grid->SetCellEx(1, 1, "old");
  grid->Navigation()->ClipboardPasteAction = paInsert;
  int rows, cols;
  // Two rows are put in at row 1, so the old content moves from row 1 to row 3 instead of being
  // overwritten.
  grid->PasteText(1, 1, "n1\r\nn2", rows, cols);
  EXPECT_EQ(grid->GetCellEx(1, 1), "n1");
  EXPECT_EQ(grid->GetCellEx(1, 2), "n2");
  EXPECT_EQ(grid->GetCellEx(1, 3), "old");
}

TEST_F(ClipboardTest, OneUndoRestoresCutAndPaste) {
  auto* undo = new TVezIdidUndoRedo(form);
  grid->SetUndoRedo(undo);
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetCellEx(1, 1, "a");
  grid->SetCellEx(2, 1, "b");
  grid->SetCellEx(1, 2, "ro");
  // A read-only cell inside the selection is passed over by the cut and keeps its text.
  grid->GetCellProperties(1, 2)->ReadOnly = true;
  grid->SetSelection(Sel(1, 1, 2, 2));
  grid->CutSelectionToClipboard();
  EXPECT_EQ(grid->LastClipOperation, coCut);
  EXPECT_EQ(grid->GetCellEx(1, 1), "");
  EXPECT_EQ(grid->GetCellEx(1, 2), "ro");
  // The cut emptied two cells, and a single undo must bring both back.
  undo->Undo();
  EXPECT_EQ(grid->GetCellEx(1, 1), "a");
  EXPECT_EQ(grid->GetCellEx(2, 1), "b");
  Put("x\ty");
  // One selected cell is enough as target: the two pasted values spread to the right from it, and
  // again one undo restores both cells.
  grid->SetSelection(Sel(1, 1, 1, 1));
  grid->PasteSelectionFromClipboard();
  EXPECT_EQ(grid->GetCellEx(2, 1), "y");
  undo->Undo();
  EXPECT_EQ(grid->GetCellEx(1, 1), "a");
  EXPECT_EQ(grid->GetCellEx(2, 1), "b");
}

TEST_F(ClipboardTest, SmartFillSeriesAndRepeat) {
  grid->SetColCount(2);
  grid->SetRowCount(8);
  grid->Navigation()->AllowSmartClipboard = true;
  grid->SetCellEx(1, 1, "1");
  grid->SetCellEx(1, 2, "3");
  grid->SetSelection(Sel(1, 1, 1, 2));
  grid->CopySelectionToClipboard();
  // The selection to fill is longer than the copied block, which makes the paste continue the
  // series. From 1 and 3 the step is 2, so rows 1 to 6 hold 1, 3, 5, 7, 9, 11.
  grid->SetSelection(Sel(1, 1, 1, 6));
  grid->PasteSelectionFromClipboard();
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(grid->GetCellEx(1, r), std::to_string(2 * r - 1)) << r;
  // A single text gives no series to continue, so it is repeated over the seven selected rows.
  grid->SetCellEx(1, 1, "v");
  grid->SetSelection(Sel(1, 1, 1, 1));
  grid->CopySelectionToClipboard();
  grid->SetSelection(Sel(1, 1, 1, 7));
  grid->PasteSelectionFromClipboard();
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(grid->GetCellEx(1, r), "v") << r;
}

TEST_F(ClipboardTest, GridCellsBetweenGridsWithOrigin) {
  auto* a = new TNotifyGrid(form);
  a->SetParent(form);
  auto* b = new TNotifyGrid(form);
  b->SetParent(form);
  for (TDavEvadurAvuz* g : {static_cast<TDavEvadurAvuz*>(a), static_cast<TDavEvadurAvuz*>(b)}) {
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->Navigation()->AllowFmtClipboard = true;
  }
  a->SetCellEx(2, 2, "red");
  a->GetCellProperties(2, 2)->BrushColor = clRed;
  a->AddCheckBox(3, 2, true, false);
  a->SetSelection(Sel(2, 2, 3, 2));
  a->CopySelectionToClipboard();
  // The plain text goes to the clipboard next to the grid's own format, so programs that know only
  // text can paste it too.
  EXPECT_EQ(GetClipboardTextUtf8().substr(0, 4), "red\t");
  b->SetSelection(Sel(1, 1, 1, 1));
  b->PasteSelectionFromClipboard();
  EXPECT_EQ(b->GetCellEx(1, 1), "red");
  EXPECT_EQ(b->GetCellProperties(1, 1)->BrushColor, clRed);
  // The check box was one column right of the copied corner and must land one column right of the
  // target, with its state kept.
  bool state = false;
  EXPECT_TRUE(b->GetCheckBoxState(2, 1, state));
  EXPECT_TRUE(state);
  // The cells come from another grid, so the notice gives (-1, -1) as source. Pasting into the
  // grid that was copied from, as below, reports the copied corner (2, 2).
  EXPECT_EQ(b->LastSource.X, -1);
  EXPECT_EQ(b->LastSource.Y, -1);
  a->SetSelection(Sel(1, 1, 1, 1));
  a->PasteSelectionFromClipboard();
  EXPECT_EQ(a->LastSource.X, 2);
  EXPECT_EQ(a->LastSource.Y, 2);
  // Two columns pasted at column 1 end at column 2.
  EXPECT_EQ(a->LastTarget.Right, 2);
}

TEST_F(ClipboardTest, DamagedGridBlockPastesNothing) {
  grid->Navigation()->AllowFmtClipboard = true;
  grid->SetCellEx(1, 1, "keep");
  // A stream start that breaks off, bytes of no known form, and an empty block. The first string
  // is given its length of 17, because it ends in a zero byte that would otherwise be lost.
  for (std::string bytes : {std::string("TPF0\x0BTGridPropIO\x00", 17), std::string("junk"), std::string()}) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (!bytes.empty()) std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    // After this call the memory belongs to the clipboard, so the test must not free it.
    SetClipboardData(TDavEvadurAvuz::GridCellsFormat(), h);
    CloseClipboard();
    int rows, cols;
    EXPECT_EQ(grid->PasteFunc(1, 1, rows, cols), 0);
    EXPECT_EQ(grid->GetCellEx(1, 1), "keep");
  }
}

// A cell block cut off half way pastes nothing: no cell, no growth, no paste notice, 0.
TEST_F(ClipboardTest, HalfACellBlockPastesNothingAndIsNotAnnounced) {
  auto* a = new TNotifyGrid(form);
  a->SetParent(form);
  a->SetOptions(a->Options() + TGridOptions{goEditing});
  a->Navigation()->AllowFmtClipboard = true;
  a->Navigation()->AllowClipboardRowGrow = true;
  a->Navigation()->AllowClipboardColGrow = true;
  // A paste of two columns at column 3 would need a fifth column, so growth that happened before
  // the data was checked would show in the counts.
  a->SetColCount(4);
  a->SetRowCount(4);
  // Long texts make the second record large enough for the 30 bytes cut off below to fall inside
  // it.
  a->SetCellEx(1, 1, std::string(40, 'a'));
  a->SetCellEx(2, 1, std::string(40, 'b'));
  a->SetSelection(Sel(1, 1, 2, 1));
  a->CopySelectionToClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HGLOBAL whole = GetClipboardData(TDavEvadurAvuz::GridCellsFormat());
  ASSERT_NE(whole, nullptr);
  // The bytes are copied out before EmptyClipboard, which frees the memory behind the handle. The
  // length is passed along because the block is binary and may hold zero bytes.
  std::string bytes(static_cast<const char*>(GlobalLock(whole)), GlobalSize(whole));
  GlobalUnlock(whole);
  bytes.resize(bytes.size() - 30);  // the second cell's record breaks off
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  SetClipboardData(TDavEvadurAvuz::GridCellsFormat(), h);
  CloseClipboard();
  int rows = -1, cols = -1;
  EXPECT_EQ(a->PasteFunc(3, 3, rows, cols), 0);
  EXPECT_EQ(a->GetCellEx(3, 3), "");
  EXPECT_EQ(a->ColCount(), 4);
  EXPECT_EQ(a->RowCount(), 4);
  // The start value is still there, so PasteNotify was not called.
  EXPECT_EQ(a->LastSource.X, -9);
}

TEST_F(ClipboardTest, RichTextFormatHoldsFirstCell) {
  grid->Navigation()->AllowRTFClipboard = true;
  grid->SetCellEx(1, 1, "{\\rtf1 hello}");
  grid->SetSelection(Sel(1, 1, 1, 1));
  grid->CopySelectionToClipboard();
  // Registering the same name again gives the same format number, which lets the test look for the
  // grid's format without asking the grid.
  const UINT rtf = RegisterClipboardFormat("Rich Text Format");
  EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  grid->SetCellEx(1, 1, "");
  int rows, cols;
  grid->PasteFunc(1, 1, rows, cols);
  // Plain text was on the clipboard as well. Getting the mark-up back, and not just "hello", shows
  // that the rich text was taken first.
  EXPECT_EQ(grid->GetCellEx(1, 1), "{\\rtf1 hello}");
}

TEST_F(ClipboardTest, ScalingFontsAndSharedFormat) {
  grid->FixedFont()->SetSize(10);
  grid->ActiveCellFont()->SetSize(10);
  grid->ChangeScale(96, 96);
  EXPECT_EQ(grid->FixedFont()->GetSize(), 10);
  grid->ChangeScale(120, 96);
  // 10 * 120 / 96 is 12.5, which is rounded up to 13. The equal scale before it had to leave the
  // size alone.
  EXPECT_EQ(grid->FixedFont()->GetSize(), 13);
  EXPECT_EQ(grid->ActiveCellFont()->GetSize(), 13);
  EXPECT_EQ(TDavEvadurAvuz::GridCellsFormat(), RegisterClipboardFormat("TDavEvadurAvuz Cells"));
  EXPECT_TRUE(TDavEvadurAvuz::HasComCtl470());
}
}  // namespace
