// Seeded random runs of find, find next, replace, narrow-down, the filter list's choice and
// the search footer on small grids: fixed rows and columns, hidden rows and columns, nodes,
// merged cells, mark-up, Cyrillic, empty and very long cells, hostile search texts, flag
// sets and start cells. A find gives (-1, -1) or a cell inside the grid that holds the text;
// find next ends or comes back to the start within the matching cells; replace changes
// only the cells it finds; narrowing down back to nothing shows every row again.
//
// GRID_FIND_TRACE=1 in the environment prints each step as it runs.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "grid/VezIdidSearchFooter.h"
#include "platform/rtl/CodePage.h"

namespace {

const unsigned kSeeds[] = {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233};

const char* const kCells[] = {"",       "ab",      "Ab",        "AB",    "x y",  "<b>x</b>", "<b>ab</b>", "Привет",
                              "привет мир", "ПРИВЕТ", "ёлка",    "a\"b",  "*",    "?",        "(",         "\\",
                              "10",     "ab ab",   "<i>Привет</i>", "b",  "xab"};
const char* const kTexts[] = {"",  "\"\"\"\"", "*", "?",      "(",      "\\",   "<",      "ab",   "AB", "b",
                              "x", "\"\"",     "Привет", "прив", "ПРИВЕТ", "x y", "<b>",    "a?",   "ab*", "[",
                              "ё", "10",       "mis"};
const TFindParameters kFlags[] = {
    fnMatchCase,        fnMatchFull,        fnMatchRegular,   fnDirectionLeftRight, fnMatchStart,
    fnFindInCurrentRow, fnFindInCurrentCol, fnIncludeFixed,   fnAutoGoto,           fnIgnoreHTMLTags,
    fnBackward,         fnIncludeHiddenColumns, fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells,
    fnIncludeHiddenRows};

const std::string kLong = std::string(100000, 'x') + "ab";

bool IsAscii(const std::string& S) {
  return std::all_of(S.begin(), S.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string AsciiUpper(std::string S) {
  for (char& c : S)
    if (c >= 'a' && c <= 'z') c = char(c - ('a' - 'A'));
  return S;
}

// A text short enough for a failure message.
std::string Show(const std::string& S) {
  return S.size() > 40 ? S.substr(0, 20) + "...(" + std::to_string(S.size()) + ")" : S;
}

std::string FlagsText(TFindParams P) {
  std::string s = "{";
  for (TFindParameters f : kFlags)
    if (P.Contains(f)) s += std::to_string(int(f)) + ",";
  return s + "}";
}

// The grid's own class, but one that counts the finds it starts: a find past the limit
// throws, so that a replace that never ends stops the test instead of hanging it. Being
// a derived class, it also reads every cell through the display text.
class TCountingGrid : public TDavEvadurAvuz {
public:
  using TDavEvadurAvuz::TDavEvadurAvuz;
  int Finds = 0, Limit = INT_MAX;
  void ExportNotification(int AState, int) override {
    if (AState == 0 && ++Finds > Limit) throw std::runtime_error("find started too often");
  }
};

class GridFindStress : public GridTest {
protected:
  std::mt19937 rng;
  std::ostringstream log;
  bool trace = std::getenv("GRID_FIND_TRACE") != nullptr;
  TCountingGrid* counting = nullptr;  // the grid when it is a TCountingGrid
  bool merged = false;                 // whether Build merged cells

  int Pick(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(rng); }
  template <class T, size_t N>
  const T& PickOf(const T (&A)[N]) {
    return A[size_t(Pick(0, int(N) - 1))];
  }
  void Step(const std::string& S) {
    log << S << "\n";
    if (trace) std::fprintf(stderr, "%s\n", S.c_str());
  }
  std::string Where() const { return log.str(); }

  // A fresh grid: of the grid's own class or, every other time, of a derived one.
  void NewGrid(bool Counting) {
    delete grid;
    counting = Counting ? new TCountingGrid(form) : nullptr;
    grid = counting ? counting : new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 580, 380);
  }

  // 2-6 columns, 0-30 rows, 0-1 fixed rows and columns, random cells, and at times a long
  // cell, merged cells, nodes, hidden rows and hidden columns.
  void Build(bool Structure = true) {
    const int cols = Pick(2, 6), rows = Pick(0, 30);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    if (grid->RowCount() > 1 && Pick(0, 1)) grid->SetFixedRows(1);
    else if (grid->RowCount() > 0) grid->SetFixedRows(0);
    if (Pick(0, 1)) grid->SetFixedCols(1);
    else grid->SetFixedCols(0);
    for (int r = 0; r < grid->RowCount(); ++r)
      for (int c = 0; c < grid->ColCount(); ++c) grid->SetCellEx(c, r, PickOf(kCells));
    if (grid->RowCount() > 0 && Pick(0, 3) == 0)
      grid->SetCellEx(Pick(0, grid->ColCount() - 1), Pick(0, grid->RowCount() - 1), kLong);
    Step("build " + std::to_string(grid->ColCount()) + "x" + std::to_string(grid->RowCount()) + " fixed " +
         std::to_string(grid->FixedCols()) + "," + std::to_string(grid->FixedRows()));
    merged = false;
    if (!Structure) return;
    if (grid->RowCount() > 3 && Pick(0, 4) == 0) {
      merged = true;
      const int c = Pick(grid->FixedCols(), grid->ColCount() - 2), r = Pick(grid->FixedRows(), grid->RowCount() - 2);
      Step("merge " + std::to_string(c) + "," + std::to_string(r));
      grid->MergeCells(c, r, 2, 2);
    }
    if (grid->RowCount() > grid->FixedRows() + 3 && Pick(0, 4) == 0) {
      const int r = Pick(grid->FixedRows(), grid->RowCount() - 3);
      Step("node " + std::to_string(r));
      grid->AddNode(r, Pick(2, 3));
      if (Pick(0, 1)) grid->ContractAll();
    }
    if (grid->RowCount() > grid->FixedRows() + 2 && Pick(0, 3) == 0) {
      const int r = Pick(grid->FixedRows(), grid->RowCount() - 1);
      Step("hide row " + std::to_string(r));
      grid->HideRow(r);
    }
    if (Pick(0, 2) == 0) {
      const int c = Pick(grid->FixedCols(), grid->ColCount() - 1);
      Step("hide col " + std::to_string(c));
      grid->HideColumn(c);
    }
  }

  // A start cell in, at or far outside the grid.
  TPoint Start() {
    const int c = grid->ColCount(), r = grid->RowCount();
    switch (Pick(0, 9)) {
      case 0: return {-1, -1};
      case 1: return {c, r};
      case 2: return {-Pick(2, 5), -Pick(1, 5)};
      case 3: return {INT_MAX, INT_MAX};
      case 4: return {INT_MIN, INT_MIN};
      case 5: return {Pick(0, c + 1), INT_MAX};
      case 6: return {-1, Pick(0, r)};
      default: return {Pick(0, std::max(0, c - 1)), Pick(0, std::max(0, r - 1))};
    }
  }

  std::string Text() {
    switch (Pick(0, 19)) {
      case 0: return std::string(100001, 'x');
      case 1: return kLong;
      default: return PickOf(kTexts);
    }
  }

  TFindParams Flags() {
    TFindParams P;
    for (TFindParameters f : kFlags)
      if (Pick(0, f == fnMatchCase || f == fnDirectionLeftRight || f == fnBackward ? 1 : 5) == 0) P += f;
    return P;
  }

  // Preset cells, the current cell and the selection now and then outside the usual.
  void Hostile() {
    static const int far[] = {-1, -7, INT_MIN, INT_MAX, 0, 1, 2, 40};
    grid->PresetRow = Pick(0, 1) ? PickOf(far) : Pick(0, std::max(0, grid->RowCount() - 1));
    grid->PresetCol = Pick(0, 1) ? PickOf(far) : Pick(0, std::max(0, grid->ColCount() - 1));
    if (grid->RowCount() > grid->FixedRows() && grid->ColCount() > grid->FixedCols() && Pick(0, 2) == 0) {
      grid->SetCol(Pick(grid->FixedCols(), grid->ColCount() - 1));
      grid->SetRow(Pick(grid->FixedRows(), grid->RowCount() - 1));
    }
  }

  // The flags whose cells the test reads back itself: a plain text search through the
  // shown cells, from the rectangle the find starts in.
  static bool Plain(TFindParams P) {
    for (TFindParameters f : {fnMatchRegular, fnIgnoreHTMLTags, fnIncludeHiddenRows})
      if (P.Contains(f)) return false;
    return true;
  }

  // Whether the cell's text holds S under P, tested byte by byte: the empty-cell text, a
  // whole, leading or contained text; without case only for a search text of ASCII.
  static bool Holds(std::string Cell, std::string S, TFindParams P, bool& Known) {
    Known = true;
    if (S == "\"\"") return Cell.empty();
    if (!P.Contains(fnMatchCase)) {
      if (!IsAscii(S)) {
        Known = false;
        return false;
      }
      Cell = AsciiUpper(Cell);
      S = AsciiUpper(S);
    }
    if (P.Contains(fnMatchFull)) return Cell == S;
    if (P.Contains(fnMatchStart)) return Cell.compare(0, S.size(), S) == 0;
    return Cell.find(S) != std::string::npos;
  }

  int ColLimit(TFindParams P) { return P.Contains(fnIncludeHiddenColumns) ? grid->TotalColCount() : grid->ColCount(); }
  int RowLimit(TFindParams P) { return P.Contains(fnIncludeHiddenRows) ? grid->TotalRowCount() : grid->RowCount(); }

  // A point a find gave for S under P: (-1, -1) or a cell of the grid that holds S.
  void CheckFound(TPoint At, const std::string& S, TFindParams P, bool Wide) {
    if (At == TPoint{-1, -1}) return;
    ASSERT_TRUE(At.X >= 0 && At.Y >= 0 && At.X < ColLimit(P) && At.Y < RowLimit(P))
        << "found (" << At.X << "," << At.Y << ") outside the grid " << grid->ColCount() << "x" << grid->RowCount()
        << " for '" << Show(S) << "' " << FlagsText(P) << "\n"
        << Where();
    if (Wide || !Plain(P)) return;
    const int c = P.Contains(fnIncludeHiddenColumns) ? At.X : grid->RemapCol(At.X);
    const std::string cell = grid->GetCellEx(c, At.Y);
    bool known = false;
    const bool holds = Holds(cell, S, P, known);
    EXPECT_TRUE(!known || holds) << "(" << At.X << "," << At.Y << ") '" << Show(cell) << "' does not hold '" << Show(S)
                                 << "' " << FlagsText(P) << "\n"
                                 << Where();
  }

  // The number of cells a find may visit: the grid with its hidden rows and columns.
  int CellBound() { return (grid->TotalColCount() + 1) * (grid->TotalRowCount() + 1) + 2; }

  // FindFirst, then FindNext until nothing is found; every point found holds the text and
  // no cell comes twice in one pass. False when the pass did not end.
  bool FindPass(const std::string& S, TFindParams P, std::vector<TPoint>* Found = nullptr) {
    std::set<std::pair<int, int>> seen;
    TPoint at = grid->FindFirst(S, P);
    for (int n = 0; at != TPoint{-1, -1}; ++n) {
      CheckFound(at, S, P, false);
      if (HasFatalFailure()) return false;
      if (!seen.insert({at.X, at.Y}).second || n > CellBound()) {
        ADD_FAILURE() << "find next comes back to (" << at.X << "," << at.Y << ") for '" << Show(S) << "' "
                      << FlagsText(P) << " after " << n << " finds\n"
                      << Where();
        return false;
      }
      if (Found) Found->push_back(at);
      at = grid->FindNext();
    }
    return true;
  }

  // Every stored text by real column and real row.
  std::map<std::pair<int, int>, std::string> Snapshot() {
    std::map<std::pair<int, int>, std::string> m;
    for (int r = 0; r < grid->TotalRowCount(); ++r)
      for (int c = 0; c < grid->TotalColCount(); ++c) m[{c, r}] = grid->GetGridCellsEx(c, r);
    return m;
  }
};

// Find, FindWide, FindFirst and FindNext with random flags, texts and start cells.
TEST_F(GridFindStress, FindsGiveMatchingCellsInsideTheGridAndEnd) {
  for (unsigned seed : kSeeds) {
    rng.seed(seed);
    log.str("");
    Step("seed " + std::to_string(seed));
    NewGrid(seed % 2 == 1);
    Build();
    for (int i = 0; i < 30; ++i) {
      Hostile();
      TFindParams P = Flags();
      const std::string S = Text();
      // An expression as long as the long cell is slow to match and tests nothing more.
      if (S.size() > 1000) P -= fnMatchRegular;
      const TPoint from = Start();
      const int kind = Pick(0, 3);
      Step("find " + std::to_string(kind) + " '" + Show(S) + "' " + FlagsText(P) + " from " + std::to_string(from.X) +
           "," + std::to_string(from.Y));
      if (kind == 0) {
        CheckFound(grid->FindWide(from, Utf8ToUtf16(S), P), S, P, true);
      } else if (kind == 1) {
        // The pass moves the current cell with fnAutoGoto; nodes it opens change the rows.
        if (P.Contains(fnAutoGoto) && P.Contains(fnIncludeHiddenRows)) continue;
        FindPass(S, P);
      } else {
        CheckFound(grid->Find(from, S, P), S, P, false);
      }
      if (HasFatalFailure()) return;
    }
  }
}

// Replace changes only the cells the same find visits, each once, and it ends.
TEST_F(GridFindStress, ReplaceChangesOnlyFoundCells) {
  static const char* const news[] = {"", "Z", "abab", "<b>ab</b>", "Ё", "\"\""};
  for (unsigned seed : kSeeds) {
    rng.seed(seed);
    log.str("");
    Step("seed " + std::to_string(seed));
    NewGrid(true);
    Build();
    for (int i = 0; i < 12; ++i) {
      Hostile();
      TFindParams P = Flags();
      P -= fnAutoGoto;  // the current cell stays where it is, as do the nodes
      const std::string S = PickOf(kTexts), N = PickOf(news);
      Step("replace '" + Show(S) + "' by '" + N + "' " + FlagsText(P));
      // The cells the replace should visit: Find from each found cell, as Replace does.
      std::set<std::pair<int, int>> expected;
      const auto before = Snapshot();
      TPoint at{-1, -1};
      bool ends = true;
      for (int n = 0;; ++n) {
        at = grid->Find(at, S, P);
        if (at == TPoint{-1, -1}) break;
        CheckFound(at, S, P, false);
        if (HasFatalFailure()) return;
        if (!expected.insert({at.X, at.Y}).second || n > CellBound()) {
          ends = false;
          break;
        }
      }
      EXPECT_TRUE(ends) << "the find under replace comes back to (" << at.X << "," << at.Y << ")\n" << Where();
      if (!ends) continue;
      counting->Finds = 0;
      counting->Limit = CellBound();
      int count = -1;
      try {
        count = grid->Replace(S, N, P);
      } catch (const std::runtime_error&) {
        ADD_FAILURE() << "replace does not end\n" << Where();
      }
      counting->Limit = INT_MAX;
      if (count < 0) continue;
      // A merged cell is found once for each cell it covers, and replaced at the first.
      if (merged)
        EXPECT_LE(count, int(expected.size())) << Where();
      else
        EXPECT_EQ(count, int(expected.size())) << Where();
      // The found cells as real cells.
      std::set<std::pair<int, int>> real;
      for (auto [c, r] : expected)
        real.insert({P.Contains(fnIncludeHiddenColumns) ? c : grid->RemapCol(c),
                     P.Contains(fnIncludeHiddenRows) ? r : grid->RemapRowInv(r)});
      const auto after = Snapshot();
      ASSERT_EQ(after.size(), before.size()) << Where();
      for (const auto& [cell, text] : after) {
        if (text != before.at(cell)) {
          EXPECT_TRUE(real.count(cell)) << "(" << cell.first << "," << cell.second << ") '" << Show(before.at(cell))
                                        << "' became '" << Show(text) << "' but was not found\n"
                                        << Where();
        }
      }
    }
  }
}

// NarrowDown typed one character at a time, with deletions, jumps and columns in and out
// of range: while typed, the shown rows are exactly those holding the text; back at ""
// every row is back in its place.
TEST_F(GridFindStress, NarrowDownBackToNothingShowsEveryRow) {
  static const char kTyped[] = {'a', 'b', 'x', 'A', 'y'};
  static const char* const kJumps[] = {"", "*", "(", "\\", "?", "ab", "Привет", "\"", "<b>", "xab", "zzz"};
  for (unsigned seed : kSeeds) {
    rng.seed(seed);
    log.str("");
    Step("seed " + std::to_string(seed));
    NewGrid(seed % 2 == 1);
    Build(false);
    const auto before = Snapshot();
    const int rows = grid->RowCount(), fixed = grid->FixedRows();
    const std::vector<int> columns = {-1, -1, 0, 1, grid->ColCount() - 1, grid->ColCount() + 2, -4};
    std::string text;
    int column = -1;
    bool typed = true;  // the text was typed from "" on the same column
    for (int i = 0; i < 40; ++i) {
      const int k = Pick(0, 9);
      if (k < 5) {
        text += kTyped[Pick(0, 4)];
      } else if (k < 8) {
        if (!text.empty()) text.pop_back();
      } else if (k == 8) {
        text = PickOf(kJumps);
        column = columns[size_t(Pick(0, int(columns.size()) - 1))];
        typed = text.empty();
      } else {
        text.clear();
        typed = true;
      }
      Step("narrow '" + text + "' on " + std::to_string(column));
      grid->NarrowDown(text, column);
      if (text.empty()) {
        ASSERT_EQ(grid->RowCount(), rows) << Where();
        ASSERT_EQ(grid->HideLevel, 0) << Where();
        ASSERT_EQ(grid->FixedRows(), fixed) << Where();
        ASSERT_TRUE(Snapshot() == before) << Where();
        typed = true;
        column = columns[size_t(Pick(0, int(columns.size()) - 1))];
        continue;
      }
      if (!typed) continue;
      // Typed letters and spaces only: the row or cell holds the text, case ignored.
      int holding = 0;
      for (int r = fixed; r < rows; ++r) {
        std::string s;
        if (column == -1)
          for (int c = 0; c < grid->ColCount(); ++c) s += before.at({c, r}) + "\n";
        else
          s = before.count({column, r}) ? before.at({column, r}) : "";
        holding += AsciiUpper(s).find(AsciiUpper(text)) != std::string::npos;
      }
      // A filter leaves at least one row of the grid: without a fixed row, one that
      // does not hold the text may stay.
      const int expect = fixed == 0 && holding == 0 && rows > 0 ? 1 : holding;
      EXPECT_EQ(grid->RowCount() - fixed, expect) << "'" << text << "' on " << column << "\n" << Where();
      for (int r = fixed; r < grid->RowCount() && holding > 0; ++r) {
        std::string s;
        if (column == -1)
          for (int c = 0; c < grid->ColCount(); ++c) s += grid->GetGridCell(c, r) + "\n";
        else
          s = grid->GetGridCell(column, r);
        EXPECT_NE(AsciiUpper(s).find(AsciiUpper(text)), std::string::npos)
            << "row " << r << " shown for '" << text << "'\n"
            << Where();
      }
    }
    grid->NarrowDown("", -1);
    EXPECT_EQ(grid->RowCount(), rows) << Where();
    EXPECT_EQ(grid->FixedRows(), fixed) << Where();
    EXPECT_TRUE(Snapshot() == before) << Where();
  }
}

// The filter list's choice, filter activation and the filter row with hostile values,
// and the header button clicked on every column and beside the grid, also when the
// filter leaves no row.
TEST_F(GridFindStress, FilterChoicesAndTheListWithHostileValues) {
  static const int far[] = {-1, -5, INT_MIN, INT_MAX, 0, 1, 2, 7};
  for (unsigned seed : kSeeds) {
    rng.seed(seed);
    log.str("");
    Step("seed " + std::to_string(seed));
    NewGrid(seed % 2 == 1);
    Build(false);
    grid->FilterDropDownAuto = Pick(0, 3) != 0;
    const auto before = Snapshot();
    const int rows = grid->RowCount();
    for (int i = 0; i < 25; ++i) {
      switch (Pick(0, 6)) {
        case 0: {
          const int c = Pick(0, 1) ? PickOf(far) : Pick(0, grid->ColCount() - 1);
          const int item = Pick(0, 1) ? PickOf(far) : Pick(0, 4);
          Step("select " + std::to_string(c) + " item " + std::to_string(item));
          grid->FilterDropDownColumn = c;
          if (c >= 0 && c < grid->ColCount() && grid->GetFilter(c)) {
            // Sized before it is filled, as the grid does when it opens the list.
            grid->FilterDropList()->SetBounds(0, 0, 120, 120);
            grid->FilterDropList()->Items()->Assign(grid->FilterValues());
          }
          grid->FilterSelect(grid, item);
          break;
        }
        case 1: {
          const bool on = Pick(0, 1);
          Step(std::string("active ") + (on ? "on" : "off"));
          grid->SetFilterActive(on);
          break;
        }
        case 2: {
          const int v = PickOf(far);
          Step("filter row " + std::to_string(v));
          grid->SetFilterRow(v);
          break;
        }
        case 3: {
          // A condition no row holds: every row filtered out.
          const int c = Pick(0, grid->ColCount() - 1);
          Step("filter out all on " + std::to_string(c));
          grid->SetFilterActive(false);
          grid->Filter()->Clear();
          TFilterData* f = grid->Filter()->Add();
          f->Column = c;
          f->Condition = "no row holds this";
          grid->SetFilterActive(true);
          break;
        }
        case 4: {
          // A click on each column's filter button, and beside the grid.
          const int c = Pick(-1, grid->ColCount() + 1);
          int x = Pick(-20, 700), y = Pick(-20, 500);
          if (c >= 0 && c < grid->ColCount() && grid->RowCount() > 0) {
            const TRect r = grid->CellRect(c, std::max(0, grid->FilterDropDownRow));
            x = r.Right - 8;
            y = r.Top + 6;
          }
          Step("click " + std::to_string(x) + "," + std::to_string(y));
          grid->FilterDropDownMouseUp(x, y);
          if (grid->FilterDropDownColumn != -1) {
            EXPECT_GE(grid->FilterDropDownColumn, 0) << Where();
            EXPECT_LT(grid->FilterDropDownColumn, grid->TotalColCount()) << Where();
            EXPECT_TRUE(grid->FilterDropList()->Visible()) << Where();
          }
          break;
        }
        case 5: {
          const int item = Pick(-1, 3);
          Step("pick open list item " + std::to_string(item));
          if (grid->FilterDropList()->Visible() && item < grid->FilterDropList()->Items()->Count()) {
            grid->FilterDropList()->SetItemIndex(item);
            grid->FilterSelect(grid->FilterDropList());
          }
          grid->CloseFilterDropDown();
          break;
        }
        default:
          Step("close");
          grid->CloseFilterDropDown();
          EXPECT_EQ(grid->FilterDropDownColumn, -1);
          break;
      }
      ASSERT_GE(grid->RowCount(), std::min(rows, 1)) << Where();
      ASSERT_LE(grid->RowCount(), rows) << Where();
    }
    grid->CloseFilterDropDown();
    grid->SetFilterActive(false);
    grid->RemoveAllFilters();
    EXPECT_EQ(grid->RowCount(), rows) << Where();
    EXPECT_TRUE(Snapshot() == before) << Where();
  }
}

// The search footer driven as the user would: typing, find next and previous, the match
// case box and the highlight button, with random footer settings.
TEST_F(GridFindStress, SearchFooterStepsStayInTheGrid) {
  static const char* const kSearch[] = {"ab", "AB", "x", "прив", "\"\"", "*", "(", "\\", "<", "mis", "b", "x y"};
  for (unsigned seed : kSeeds) {
    rng.seed(seed);
    log.str("");
    Step("seed " + std::to_string(seed));
    NewGrid(seed % 2 == 1);
    Build();
    TSearchFooter* f = grid->SearchFooter();
    f->SearchActiveColumnOnly = Pick(0, 3) == 0;
    f->SearchMatchStart = Pick(0, 3) == 0;
    f->SearchFixedCells = Pick(0, 3) == 0;
    f->SearchHiddenRows = Pick(0, 3) == 0;
    f->SearchDirection = Pick(0, 1) ? sdLeftRight : sdTopBottom;
    f->SearchColumn = Pick(0, 1) ? -1 : Pick(-3, grid->ColCount() + 2);
    f->AutoSearch = Pick(0, 4) != 0;
    f->SetVisible(true);
    TSearchPanel* panel = grid->SearchPanel();
    ASSERT_NE(panel, nullptr);
    const auto before = Snapshot();
    TFindParams P;
    if (f->SearchHiddenRows) P += fnIncludeHiddenRows;
    for (int i = 0; i < 30; ++i) {
      switch (Pick(0, 6)) {
        case 0: {
          const std::string s = PickOf(kSearch);
          Step("type '" + s + "'");
          panel->SearchEdit()->SetText(s);
          grid->SearchEditChange(panel);
          break;
        }
        case 1:
        case 2: {
          // Forward steps end or come round within the cells.
          const bool back = Pick(0, 2) == 0;
          Step(back ? "previous" : "next");
          std::set<std::pair<int, int>> seen;
          TPoint last{-2, -2};
          for (int n = 0; n < 3; ++n) {
            back ? grid->SearchBackward(panel) : grid->SearchForward(panel);
            const TPoint at = grid->LastFoundCell;
            if (at != TPoint{-1, -1}) {
              ASSERT_TRUE(at.X >= 0 && at.Y >= 0 && at.X < grid->ColCount() && at.Y < RowLimit(P))
                  << at.X << "," << at.Y << "\n"
                  << Where();
              EXPECT_NE(at, last) << "a step stays on (" << at.X << "," << at.Y << ")\n" << Where();
            }
            last = at;
          }
          break;
        }
        case 3: {
          const bool on = Pick(0, 1);
          Step(std::string("match case ") + (on ? "on" : "off"));
          panel->MatchCaseBox()->SetCheckedValue(on);
          break;
        }
        case 4:
        case 5: {
          const bool down = Pick(0, 1);
          Step(std::string("highlight ") + (down ? "down" : "up"));
          panel->HighlightButton()->SetDown(down);
          grid->SearchHighLight(panel);
          break;
        }
        default:
          Step("close");
          grid->SearchExit(panel);
          f->SetVisible(true);
          break;
      }
      if (HasFatalFailure()) return;
    }
    panel->HighlightButton()->SetDown(false);
    grid->SearchHighLight(panel);
    EXPECT_TRUE(Snapshot() == before) << "the highlight leaves marks behind\n" << Where();
  }
}

// Cases the random runs found, each on a small fixed grid.
class GridFindStressCase : public GridTest {
protected:
  // 4 x 4 below one fixed row and beside one fixed column; "ab" in (1,2), (3,2), (2,1),
  // (2,3).
  void Load() {
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetFixedRows(1);
    grid->SetFixedCols(1);
    const char* cells[3][3] = {{"x", "ab", "y"}, {"ab", "z", "ab"}, {"", "ab", "q"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) grid->SetCellEx(c + 1, r + 1, cells[r][c]);
  }
  std::vector<TPoint> Pass(const std::string& S, TFindParams P) {
    std::vector<TPoint> out;
    for (TPoint at = grid->FindFirst(S, P); at != TPoint{-1, -1} && out.size() < 20; at = grid->FindNext())
      out.push_back(at);
    return out;
  }
};

// A search held to one row or column across the scan steps along that line from the
// found cell instead of finding it again, and a replace under it ends.
TEST_F(GridFindStressCase, SearchHeldToOneLineMovesOn) {
  struct Case {
    TFindParams Params;
    std::vector<TPoint> Expected;
  };
  // The current cell is (2, 2); the preset row and column are 2 too.
  const Case cases[] = {
      {{fnFindInCurrentRow}, {{1, 2}, {3, 2}}},
      {{fnFindInCurrentRow, fnBackward}, {{3, 2}, {1, 2}}},
      {{fnFindInPresetRow}, {{1, 2}, {3, 2}}},
      {{fnFindInCurrentCol, fnDirectionLeftRight}, {{2, 1}, {2, 3}}},
      {{fnFindInPresetCol, fnDirectionLeftRight, fnBackward}, {{2, 3}, {2, 1}}},
      {{fnFindInCurrentRow, fnDirectionLeftRight}, {{1, 2}, {3, 2}}},
      {{fnFindInCurrentCol}, {{2, 1}, {2, 3}}},
  };
  for (const Case& c : cases) {
    Load();
    grid->SetCol(2);
    grid->SetRow(2);
    grid->PresetRow = grid->PresetCol = 2;
    EXPECT_EQ(Pass("ab", c.Params), c.Expected) << FlagsText(c.Params);
    EXPECT_EQ(grid->Replace("ab", "abab", c.Params), int(c.Expected.size())) << FlagsText(c.Params);
    for (TPoint p : c.Expected) EXPECT_EQ(grid->GetCellEx(p.X, p.Y), "abab");
  }
  // Held to one cell: found once.
  Load();
  grid->SetCol(1);
  grid->SetRow(2);
  EXPECT_EQ(Pass("ab", TFindParams{fnFindInCurrentRow, fnFindInCurrentCol}), (std::vector<TPoint>{{1, 2}}));
}

// A preset row or column outside the grid holds nothing to find, also for the text that
// stands for an empty cell, and going to the find raises nothing.
TEST_F(GridFindStressCase, PresetLineOutsideTheGridFindsNothing) {
  const int far[] = {-3, -1, 4, 40, INT_MAX, INT_MIN};
  for (int v : far) {
    Load();
    grid->PresetRow = v;
    grid->PresetCol = v;
    for (TFindParams P : {TFindParams{fnFindInPresetRow, fnAutoGoto}, TFindParams{fnFindInPresetCol, fnAutoGoto},
                          TFindParams{fnFindInPresetCol, fnDirectionLeftRight, fnBackward}})
      EXPECT_EQ(grid->Find({-1, -1}, "\"\"", P), (TPoint{-1, -1})) << v << " " << FlagsText(P);
  }
  Load();
  grid->PresetCol = 3;
  EXPECT_EQ(grid->Find({-1, -1}, "q", TFindParams{fnFindInPresetCol}), (TPoint{3, 3}));
}

// Narrowing down past the last matching row and on, then back: the fixed row comes back
// and later narrowing keeps it out of the filter.
TEST_F(GridFindStressCase, NarrowDownPastEveryRowKeepsTheFixedRow) {
  Load();
  grid->SetCellEx(0, 0, "head");
  for (const char* t : {"q", "qq", "qqq", "qq", "q", ""}) grid->NarrowDown(t, -1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->RowCount(), 4);
  grid->NarrowDown("z", -1);
  EXPECT_EQ(grid->FixedRows(), 1);
  EXPECT_EQ(grid->GetCellEx(0, 0), "head");
  EXPECT_EQ(grid->RowCount(), 2);
  grid->NarrowDown("", -1);
  EXPECT_EQ(grid->RowCount(), 4);
}

// Replace in rows a contracted node hides: the found cells are real rows, and the
// replaced texts are theirs; the shown rows keep their texts.
TEST_F(GridFindStressCase, ReplaceInHiddenRowsChangesTheFoundCells) {
  grid->SetColCount(2);
  grid->SetRowCount(6);
  grid->SetFixedRows(1);
  const char* texts[] = {"h", "node", "ab", "ab", "xab", "q"};
  for (int r = 0; r < 6; ++r) grid->SetCellEx(1, r, texts[r]);
  grid->AddNode(1, 3);
  grid->ContractAll();
  ASSERT_EQ(grid->RowCount(), 4);
  const TFindParams P{fnIncludeHiddenRows, fnMatchFull};
  EXPECT_EQ(grid->Find({-1, -1}, "ab", P), (TPoint{1, 2}));
  EXPECT_EQ(grid->Replace("ab", "Z", P), 2);
  std::vector<std::string> all;
  for (int r = 0; r < grid->TotalRowCount(); ++r) all.push_back(grid->GetGridCellsEx(1, r));
  EXPECT_EQ(all, (std::vector<std::string>{"h", "node", "Z", "Z", "xab", "q"}));
}

}  // namespace
