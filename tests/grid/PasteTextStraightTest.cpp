// A block of text pasted into a grid with nothing to ask per cell goes straight into the
// store; with an editable-cell event assigned (one that changes nothing) it takes the
// per-cell path. Both must leave the grid alike: every cell (those kept beyond the grid's
// size too), the size, the counts PasteText returns, the selection and the modified rows.
#include <string>
#include <vector>

#include "GridTestSupport.h"

namespace {

struct PasteCase {
  const char* name;
  std::string text;
};

struct PasteSetup {
  const char* name;
  int col, row;
  bool grow;
  bool always;  // AllowClipboardAlways
};

class PasteTextStraightTest : public GridTest {
protected:
  TDavEvadurAvuz* NewGrid() {
    auto* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->ShowModified()->SetEnabled(true);
    return g;
  }
  // A 4 x 4 grid, fixed row and column, editing on, modified rows shown, the cells named
  // "c:r" over 6 x 6: the store keeps the cells beyond the size, which growth reveals.
  static void Prepare(TDavEvadurAvuz* g, const PasteSetup& s) {
    for (int r = 0; r < kSpan; ++r)
      for (int c = 0; c < kSpan; ++c) g->SetCells(c, r, c < 6 && r < 6 ? std::to_string(c) + ":" + std::to_string(r) : "");
    g->SetColCount(4);
    g->SetRowCount(4);
    g->ClearModifiedRows();
    g->Navigation()->AllowClipboardRowGrow = s.grow;
    g->Navigation()->AllowClipboardColGrow = s.grow;
    g->Navigation()->AllowClipboardAlways = s.always;
    g->SetSelection(TGridRect{1, 1, 2, 2});
  }
  TDavEvadurAvuz* MakeGrid(const PasteSetup& s) {
    TDavEvadurAvuz* g = NewGrid();
    Prepare(g, s);
    return g;
  }
  static constexpr int kSpan = 16;  // every cell a case may reach
};

TEST_F(PasteTextStraightTest, StraightAndPerCellPastesAgree) {
  const std::vector<PasteCase> cases = {
      {"plain block", "a\tb\r\nc\td\r\n"},
      {"quoted line breaks", "\"x\ny\"\tq\r\n\"one\x0Btwo\"\t\"say \"\"hi\"\"\"\r\nend"},
      {"Cyrillic", "Метан\t1,5\r\nЭтан\t2,0\r\nПропан"},
      {"ragged rows", "a\r\nb\tc\td\te\tf\r\n\r\nf\t\tg\t\r\nh"},
      {"growth in rows and columns", "1\t2\t3\t4\t5\t6\r\n7\r\n8\r\n9\r\n10\r\n11\t12\t13\r\n"},
      {"bare CR lines, trailing tab", "p\rq\t\rr\t"},
      {"lone line feed outside quotes", "a\nb\tc\r\n"},
      {"wide text field", std::string("w\t|\\") + std::string("\x04\x1C\x00\x41", 4) + "\r\n"},
      {"trailing empty line", "z\r\n\r\n"},
      {"empty text", ""},
      {"fields of every length up to 17",
       "\ta\tbb\tccc\tdddd\teeeee\r\nffffff\tggggggg\thhhhhhhh\tiiiiiiiii\r\n"
       "jjjjjjjjjj\tkkkkkkkkkkk\tllllllllllll\tmmmmmmmmmmmmm\r\n"
       "nnnnnnnnnnnnnn\tooooooooooooooo\tpppppppppppppppp\tqqqqqqqqqqqqqqqqq"},
      {"TABs at each place of a word", "1234567\t12345678\t\t123456789\r\n\t1\t\t\t\t\t\t\t\t2\r\n\t\t"},
      {"bytes one bit from a TAB or line feed", "щъ\tщ\x8A\r\nъ\t\x89\x0A\x8A"},
      {"wide text after plain fields, quoted field last",
       std::string("a\tb\t|\\") + std::string("\x04\x1C\x00\x41", 4) + "\r\nc\t\"d\ne\"\r\nf\tg"},
      {"wide text of an odd length between plain fields", std::string("a\t|\\\x04\x1C\x41\tb\r\nc")},
      {"NUL bytes in fields", std::string("a\0b\tc\r\n\0\t\0", 10)},
      {"pipes without a backslash", "|x\t|\r\n|\t|\\"},
  };
  const std::vector<PasteSetup> setups = {
      {"inside, growing", 1, 1, true, false},
      {"inside, no growth", 1, 1, false, false},
      {"at the last row", 2, 3, true, false},
      {"below the grid", 1, 4, true, false},
      {"right of the grid", 5, 1, true, false},
      {"into fixed cells, clipboard always", 0, 0, true, true},
      {"into fixed cells, editing only", 0, 0, true, false},
  };
  TDavEvadurAvuz* straight = NewGrid();
  TDavEvadurAvuz* perCell = NewGrid();
  perCell->OnCanEditCell = [](TObject*, int, int, bool&) {};
  for (const PasteSetup& s : setups)
    for (const PasteCase& c : cases) {
      SCOPED_TRACE(std::string(s.name) + " / " + c.name);
      Prepare(straight, s);
      Prepare(perCell, s);
      int rows1 = -1, cols1 = -1, rows2 = -1, cols2 = -1;
      const int n1 = straight->PasteText(s.col, s.row, c.text, rows1, cols1);
      const int n2 = perCell->PasteText(s.col, s.row, c.text, rows2, cols2);
      EXPECT_EQ(n1, n2);
      EXPECT_EQ(rows1, rows2);
      EXPECT_EQ(cols1, cols2);
      ASSERT_EQ(straight->ColCount(), perCell->ColCount());
      ASSERT_EQ(straight->RowCount(), perCell->RowCount());
      for (int r = 0; r < kSpan; ++r) {
        for (int col = 0; col < kSpan; ++col)
          ASSERT_EQ(straight->Cells(col, r), perCell->Cells(col, r)) << "cell " << col << ":" << r;
        ASSERT_EQ(straight->GetRowModified(r), perCell->GetRowModified(r)) << "row " << r;
      }
      const TGridRect a = straight->Selection(), b = perCell->Selection();
      EXPECT_EQ(a.Left, b.Left);
      EXPECT_EQ(a.Top, b.Top);
      EXPECT_EQ(a.Right, b.Right);
      EXPECT_EQ(a.Bottom, b.Bottom);
    }
}

// The per-cell path stays where a cell has a say: a read-only cell keeps its text, a
// check box takes the pasted state, a hidden column is skipped, undo records every cell
// and a paste event sees every cell.
TEST_F(PasteTextStraightTest, CellsWithASayKeepThePerCellPath) {
  PasteSetup s{"", 1, 1, true, false};
  TDavEvadurAvuz* g = MakeGrid(s);
  g->SetReadOnly(2, 1, true);
  g->AddCheckBox(1, 2, false, false);
  int rows = 0, cols = 0;
  g->PasteText(1, 1, "a\tb\r\nY\td", rows, cols);
  EXPECT_EQ(g->Cells(1, 1), "a");
  EXPECT_EQ(g->Cells(2, 1), "2:1");  // read-only
  bool state = false;
  EXPECT_TRUE(g->GetCheckBoxState(1, 2, state));
  EXPECT_TRUE(state);
  EXPECT_EQ(g->Cells(2, 2), "d");

  TDavEvadurAvuz* k = MakeGrid(s);
  k->HideColumn(2);
  auto* undo = new TVezIdidUndoRedo(form);
  k->SetUndoRedo(undo);
  k->PasteText(1, 1, "a\tb", rows, cols);
  EXPECT_EQ(k->Cells(1, 1), "a");
  EXPECT_EQ(k->Cells(2, 1), "2:1");  // hidden: the second field goes to real column 3
  EXPECT_EQ(k->Cells(3, 1), "b");
  undo->Undo();
  EXPECT_EQ(k->Cells(1, 1), "1:1");
  EXPECT_EQ(k->Cells(3, 1), "3:1");

  TDavEvadurAvuz* h = MakeGrid(s);
  std::vector<std::string> seen;
  h->OnClipboardBeforePasteCell = [&](TObject*, int c, int r, std::string& v, bool&) {
    seen.push_back(std::to_string(c) + ":" + std::to_string(r) + "=" + v);
    v += "!";
  };
  h->PasteText(1, 1, "a\tb\r\nc\td", rows, cols);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:1=a", "2:1=b", "1:2=c", "2:2=d"}));
  EXPECT_EQ(h->Cells(2, 2), "d!");
  delete g;
  delete k;
  delete h;
}

}  // namespace

namespace {
// Fields of every length up to 17 bytes at every offset within eight bytes, UTF-8 letters
// among them, and a quoted line break after them: each lands whole in its cell.
TEST_F(PasteTextStraightTest, FieldsOfEveryLengthAndOffsetSplitAtTheirTabs) {
  grid->SetOptions(grid->Options() + TGridOptions{goEditing});
  grid->SetColCount(6);
  grid->SetRowCount(4);
  const std::string letters = "\"Мa\nb\x0Bйc123\"4567890";
  for (size_t offset = 0; offset < 9; ++offset)
    for (size_t length = 0; length < 18; ++length) {
      SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(length));
      std::string field;
      for (size_t k = 0; field.size() < length; ++k) {
        const char ch = letters[(offset + k) % letters.size()];
        if (ch != '\n' && ch != '\x0B') field += ch;
      }
      field.resize(length);  // may cut a letter: bytes are bytes here
      const std::string lead(offset, 'x');
      int rows = 0, cols = 0;
      grid->PasteText(1, 1, lead + "\t" + field + "\t\"q\nr\"\r\nz", rows, cols);
      EXPECT_EQ(grid->Cells(1, 1), lead);
      EXPECT_EQ(grid->Cells(2, 1), field);
      EXPECT_EQ(grid->Cells(3, 1), "q\r\nr");
      EXPECT_EQ(grid->Cells(1, 2), "z");
      std::string plain = field;  // a field with a line break loses its quotes
      std::erase(plain, '"');
      grid->PasteText(1, 1, plain + "\n" + lead + "\tend", rows, cols);
      EXPECT_EQ(grid->Cells(1, 1), plain + "\r\n" + lead);
      EXPECT_EQ(grid->Cells(2, 1), "end");
    }
}
}  // namespace
