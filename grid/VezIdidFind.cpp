// VezIdid, find and replace: scans the cells row by row or column by column from a start
// cell, forwards or backwards, testing each with the stored parameters and search text.
#include <algorithm>
#include <string_view>
#include <vector>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"

namespace {
enum { kFindStart = 0, kFindRow = 1, kFindDone = 2, kFindFail = 3 };
const std::string kEmptyCell = "\"\"";
const std::u16string kEmptyCellWide = u"\"\"";

std::u16string UpperWide(const std::u16string& s) { return Utf8ToUtf16(AnsiUpperCase(Utf16ToUtf8(s))); }

// Every occurrence of Old in S replaced by New, case ignored.
std::string ReplaceNoCase(const std::string& S, const std::string& Old, const std::string& New) {
  if (Old.empty()) return S;
  const std::string us = AnsiUpperCase(S), uo = AnsiUpperCase(Old);
  // Upper-casing keeps the byte length of the letters it folds only for most scripts; fall
  // back to a byte-wise search of the original when it does not.
  const bool sameLen = us.size() == S.size() && uo.size() == Old.size();
  const std::string& hay = sameLen ? us : S;
  const std::string& needle = sameLen ? uo : Old;
  std::string out;
  size_t at = 0;
  for (size_t p; (p = hay.find(needle, at)) != std::string::npos; at = p + needle.size()) {
    out.append(S, at, p - at);
    out += New;
  }
  out.append(S, at, std::string::npos);
  return out;
}

// Text upper-cased into Out as AnsiUpperCase gives it; a text of plain ASCII is folded
// byte by byte into Out's buffer, with no new string per cell.
void UpperInto(const std::string& Text, std::string& Out) {
  Out.resize(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(Text[i]);
    if (ch >= 0x80) {
      Out = AnsiUpperCase(Text);
      return;
    }
    Out[i] = char(ch >= 'a' && ch <= 'z' ? ch - ('a' - 'A') : ch);
  }
}

// A search column by column, made as one pass over the rows (see FindInternal): Cols are
// the real columns of display columns First, First + Step, ...; the first searches rows
// Lo0..Hi0, the others Lo1..Hi1 (a range is empty when its low end is above its high end).
struct TRowScan {
  const std::vector<int>& Cols;
  int First, Step, Lo0, Hi0, Lo1, Hi1;
};

// The first cell Match holds in column order, then row order (backwards when Step is -1);
// (-1, -1) when none.
template <class TMatch>
TPoint ScanByRows(const TStringGrid& Grid, const TRowScan& S, TMatch Match) {
  TPoint result{-1, -1};
  const size_t n = S.Cols.size();
  const bool has0 = n > 0 && S.Lo0 <= S.Hi0, has1 = n > 1 && S.Lo1 <= S.Hi1;
  if (!has0 && !has1) return result;
  const int lo = !has0 ? S.Lo1 : !has1 ? S.Lo0 : std::min(S.Lo0, S.Lo1);
  const int hi = !has0 ? S.Hi1 : !has1 ? S.Hi0 : std::max(S.Hi0, S.Hi1);
  const int first = S.Cols[0];
  size_t limit = n;
  for (int r = S.Step < 0 ? hi : lo; r >= lo && r <= hi; r += S.Step) {
    if (r >= S.Lo0 && r <= S.Hi0 && Match(Grid.CellText(first, r))) return {S.First, r};
    if (r < S.Lo1 || r > S.Hi1) continue;
    for (size_t k = 1; k < limit; ++k)
      if (Match(Grid.CellText(S.Cols[k], r))) {
        // Only the columns before this one can still give an earlier find.
        result = {S.First + int(k) * S.Step, r};
        limit = k;
        break;
      }
  }
  return result;
}
}  // namespace

bool TDavEvadurAvuz::MatchCell(int ACol, int ARow, bool Wide) {
  const TFindParams& P = LastFindParams;
  if (!P.Contains(fnIncludeHiddenColumns)) ACol = RemapCol(ACol);
  const bool matchCase = P.Contains(fnMatchCase);
  std::string s;
  std::u16string w;
  if (!Wide) {
    s = P.Contains(fnIncludeHiddenRows) ? GetCellsEx(ACol, ARow) : GetCellEx(ACol, ARow);
    if (!matchCase) s = AnsiUpperCase(s);
    if (P.Contains(fnIgnoreHTMLTags)) s = HTMLStrip(s);
  } else {
    w = DecodeWide(GetCellEx(ACol, ARow));
    if (!matchCase) w = UpperWide(w);
  }
  if (!Wide && LastFindText == kEmptyCell) return s.empty();
  if (Wide && LastFindWide == kEmptyCellWide) return w.empty();
  if (P.Contains(fnMatchRegular)) return MatchStrEx(LastFindText, Wide ? Utf16ToUtf8(w) : s, matchCase);
  size_t p;
  bool full;
  if (Wide) {
    p = w.find(LastFindWide);
    full = !P.Contains(fnMatchFull) || w == LastFindWide;
  } else {
    p = s.find(LastFindText);
    full = !P.Contains(fnMatchFull) || s == LastFindText;
  }
  const bool found = P.Contains(fnMatchStart) ? p == 0 : p != std::string::npos;
  return found && full;
}

namespace {
// The cells one search covers, display columns C1..C2 and rows R1..R2, its direction, and
// the cell its scan starts from.
struct TFindScope {
  int C1, C2, R1, R2;
  bool Back, RowWise;
  int Step;
  int Col = -1, Row = -1;
};

// The normal cells, every cell (fnIncludeFixed) or the selection, widened by the hidden
// columns and rows when those are searched.
TFindScope FindArea(TDavEvadurAvuz& G, TFindParams P) {
  int c1, c2, r1, r2;
  if (P.Contains(fnIncludeFixed)) {
    c1 = 0, c2 = G.ColCount() - 1, r1 = 0, r2 = G.RowCount() - 1;
  } else {
    c1 = G.FixedCols(), c2 = G.ColCount() - G.FixedRightCols() - 1;
    r1 = G.FixedRows(), r2 = G.RowCount() - G.FixedFooters() - 1;
  }
  if (P.Contains(fnSelectedCells)) {
    // A selection set past the grid's edges covers the grid's cells only: a cell at -1 found
    // would read as "not found", and one past the end is no cell at all.
    const TGridRect sel = G.GetSelectionEx();
    c1 = std::max(sel.Left, 0), c2 = std::min(sel.Right, G.ColCount() - 1);
    r1 = std::max(sel.Top, 0), r2 = std::min(sel.Bottom, G.RowCount() - 1);
  }
  if (P.Contains(fnIncludeHiddenColumns)) c2 += G.NumHiddenColumns();
  if (P.Contains(fnIncludeHiddenRows) && G.HasNodes()) r2 += G.NumHiddenRows();
  const bool back = P.Contains(fnBackward);
  return TFindScope{c1, c2, r1, r2, back, P.Contains(fnDirectionLeftRight), back ? -1 : 1};
}

// The first cell to test: the first (backwards: last) cell of the area, or one step on from
// the start cell.
void SetFindStart(TFindScope& A, TPoint StartCell) {
  if (StartCell.X == -1 && StartCell.Y == -1) {
    A.Col = A.Back ? A.C2 : A.C1;
    A.Row = A.Back ? A.R2 : A.R1;
    return;
  }
  A.Col = StartCell.X;
  A.Row = StartCell.Y;
  // One step from the start cell; the scan moves to the next line when it leaves the
  // rectangle, so there is no wrap-around from the last cell.
  int& minor = A.RowWise ? A.Col : A.Row;
  int& major = A.RowWise ? A.Row : A.Col;
  const int minorLo = A.RowWise ? A.C1 : A.R1, minorHi = A.RowWise ? A.C2 : A.R2;
  const int majorLo = A.RowWise ? A.R1 : A.C1, majorHi = A.RowWise ? A.R2 : A.C2;
  if (!A.Back) {
    if (minor <= minorHi) ++minor;
    else if (major <= majorHi) ++major;
    else minor = minorLo, major = majorLo;
  } else {
    if (minor >= minorLo) --minor;
    else if (major >= majorLo) --major;
    else minor = minorHi, major = majorHi;
  }
}

// A search held to the current or a preset row or column covers that line only, and the
// step from the start cell is undone when the start lies on it. False when a preset row or
// column lies outside the grid.
bool HoldFindToLine(TDavEvadurAvuz& G, TFindParams P, TFindScope& A, TPoint StartCell) {
  if (P.Contains(fnFindInCurrentRow)) A.Row = A.R1 = A.R2 = G.Row();
  if (P.Contains(fnFindInPresetRow)) A.Row = A.R1 = A.R2 = G.PresetRow;
  if (P.Contains(fnFindInCurrentCol)) A.Col = A.C1 = A.C2 = G.Col();
  if (P.Contains(fnFindInPresetCol)) A.Col = A.C1 = A.C2 = G.PresetCol;
  // A preset row or column outside the grid holds no cell to search.
  const int rowEnd = G.RowCount() + (P.Contains(fnIncludeHiddenRows) && G.HasNodes() ? G.NumHiddenRows() : 0);
  const int colEnd = G.ColCount() + (P.Contains(fnIncludeHiddenColumns) ? G.NumHiddenColumns() : 0);
  if (P.Contains(fnFindInPresetRow) && (G.PresetRow < 0 || G.PresetRow >= rowEnd)) return false;
  if (P.Contains(fnFindInPresetCol) && (G.PresetCol < 0 || G.PresetCol >= colEnd)) return false;
  // Held to one row or column across the scan, the step from the start cell is undone
  // above when the start lies on that line, and the search would begin at the start cell
  // again, finding it over and over: step past it along the line instead.
  if (!(StartCell.X == -1 && StartCell.Y == -1) && A.Col == StartCell.X && A.Row == StartCell.Y && A.Col >= A.C1 &&
      A.Col <= A.C2 && A.Row >= A.R1 && A.Row <= A.R2)
    (A.RowWise ? A.Col : A.Row) += A.Step;
  return true;
}

// The test of one cell. The common search reads each stored text in place: an 8-bit text
// search, no mark-up stripping, no expression, and cells that show their stored texts.
// Everything else goes through MatchCell.
struct TFindTest {
  TDavEvadurAvuz& Grid;
  const int C1;
  const bool Wide, InPlace;
  // For the search in place: the real column of each display column of the area, and
  // whether it is ignored, taken once.
  std::vector<int> RealCols;
  std::vector<char> Ignored;
  const bool MatchCase, EmptyCell, MatchStart, MatchFull;
  std::string Upper;

  TFindTest(TDavEvadurAvuz& G, const TFindScope& A, TFindParams P, bool IsWide)
      : Grid(G), C1(A.C1), Wide(IsWide),
        InPlace(!IsWide && !P.Contains(fnMatchRegular) && !P.Contains(fnIgnoreHTMLTags) &&
                (!P.Contains(fnIncludeHiddenRows) || G.NumHiddenRows() == 0) && G.ShowsStoredTexts()),
        MatchCase(P.Contains(fnMatchCase)), EmptyCell(G.LastFindText == kEmptyCell),
        MatchStart(P.Contains(fnMatchStart)), MatchFull(P.Contains(fnMatchFull)) {
    if (!InPlace) return;
    RealCols.resize(size_t(A.C2 - A.C1 + 1));
    Ignored.resize(RealCols.size());
    for (int c = A.C1; c <= A.C2; ++c) {
      RealCols[size_t(c - A.C1)] = P.Contains(fnIncludeHiddenColumns) ? c : G.RemapCol(c);
      Ignored[size_t(c - A.C1)] = G.IsIgnoredColumn(c);
    }
  }
  // The test of a stored text read in place.
  bool Matches(const std::string& Text) {
    const std::string* text = &Text;
    if (EmptyCell) return text->empty();
    if (!MatchCase) {
      UpperInto(*text, Upper);
      text = &Upper;
    }
    const std::string& find = Grid.LastFindText;
    if (MatchFull) return *text == find;
    if (MatchStart) return text->compare(0, find.size(), find) == 0;
    return text->find(find) != std::string::npos;
  }
  bool operator()(int ACol, int ARow) {
    if (!InPlace) return Grid.MatchCell(ACol, ARow, Wide);
    return Matches(Grid.CellText(RealCols[size_t(ACol - C1)], ARow));
  }
};

// Row by row: the rest of the start row, then each next row from its first (or the
// current) column.
TPoint ScanRowWise(TDavEvadurAvuz& G, const TFindScope& A, TFindTest& test, TFindParams P) {
  TPoint result{-1, -1};
  const int c1 = A.C1, c2 = A.C2, r1 = A.R1, r2 = A.R2, step = A.Step;
  int col = A.Col, row = A.Row;
  for (; row >= r1 && row <= r2; row += step) {
    for (; col >= c1 && col <= c2; col += step) {
      // The grid's own class announces no rows: the in-place search leaves that out.
      if (test.InPlace ? test.Ignored[size_t(col - c1)] != 0 : G.IsIgnoredColumn(col)) continue;
      if (!test.InPlace) G.ExportNotification(kFindRow, row);
      if (test(col, row)) {
        result = {col, row};
        break;
      }
    }
    if (result.X != -1) break;
    col = P.Contains(fnFindInCurrentCol) ? G.Col() : (A.Back ? c2 : c1);
  }
  return result;
}

// Column by column over a store kept row by row: one pass over the rows tests, in each
// row, every column still able to give the first find, so each row's texts are read
// once instead of once per column. The columns in scan order are col, col + step, ...;
// the first is searched from `row`, the others from the restart row. A find in a
// column leaves only the columns before it in the search; one in the first column
// ends it. The grid's own class announces no rows, so the notification is left out.
TPoint ScanColumnsInPlace(TDavEvadurAvuz& G, const TFindScope& A, TFindTest& test, TFindParams P) {
  const int c1 = A.C1, c2 = A.C2, r1 = A.R1, r2 = A.R2, step = A.Step, col = A.Col, row = A.Row;
  const bool back = A.Back;
  std::vector<int> scan;
  for (int c = col; c >= c1 && c <= c2; c += step) scan.push_back(test.RealCols[size_t(c - c1)]);
  const int restart = P.Contains(fnFindInCurrentRow) ? G.Row() : (back ? r2 : r1);
  // The rows a column searches from From on, as lo..hi (empty when lo > hi).
  auto rowsFrom = [&](int From, int& Lo, int& Hi) {
    if (From < r1 || From > r2) Lo = 1, Hi = 0;
    else if (back) Lo = r1, Hi = From;
    else Lo = From, Hi = r2;
  };
  int lo0, hi0, lo1, hi1;
  rowsFrom(row, lo0, hi0);
  rowsFrom(restart, lo1, hi1);
  const TRowScan rs{scan, col, step, lo0, hi0, lo1, hi1};
  if (test.EmptyCell) return ScanByRows(G, rs, [](const std::string& Text) { return Text.empty(); });
  if (test.MatchCase && !test.MatchFull && !test.MatchStart)
    return ScanByRows(G, rs, [Needle = std::string_view(G.LastFindText)](const std::string& Text) {
      return Text.find(Needle) != std::string::npos;
    });
  return ScanByRows(G, rs, [&test](const std::string& Text) { return test.Matches(Text); });
}

// Column by column, each cell through MatchCell: the rest of the start column, then each
// next column from its first (or the current) row.
TPoint ScanColumnWise(TDavEvadurAvuz& G, const TFindScope& A, TFindTest& test, TFindParams P) {
  TPoint result{-1, -1};
  const int c1 = A.C1, c2 = A.C2, r1 = A.R1, r2 = A.R2, step = A.Step;
  int col = A.Col, row = A.Row;
  for (; col >= c1 && col <= c2; col += step) {
    for (; row >= r1 && row <= r2; row += step) {
      G.ExportNotification(kFindRow, row);
      if (test(col, row)) {
        result = {col, row};
        break;
      }
    }
    if (result.X != -1) break;
    row = P.Contains(fnFindInCurrentRow) ? G.Row() : (A.Back ? r2 : r1);
  }
  return result;
}

// fnAutoGoto: the found cell becomes the current one. A find in a hidden row first opens
// the node that hides it.
void GotoFoundCell(TDavEvadurAvuz& G, TPoint Found, TFindParams P) {
  int frow = Found.Y;
  if (P.Contains(fnIncludeHiddenRows) && G.NumHiddenRows() > 0) {
    if (G.IsHiddenRow(frow)) {
      int sum = G.FixedRows();
      for (int d = G.FixedRows(); d < G.RowCount(); ++d) {
        if (!G.IsNode(d)) continue;
        sum += std::max(1, G.GetNodeSpan(d));
        if (sum > frow) {
          G.ExpandNode(G.RemapRowInv(d));
          break;
        }
      }
    }
    frow = G.DisplRowIndex(frow);
  }
  if (frow >= 0 && frow < G.RowCount()) {
    if (G.MouseActions()->DisjunctRowSelect()) {
      G.ClearRowSelect();
      G.SetRowSelect(frow, true);
      G.SetRowEx(frow);
    } else {
      G.SetRowEx(frow);
      if (Found.X < G.ColCount()) G.SetCol(Found.X);
    }
  }
}
}  // namespace

TPoint TDavEvadurAvuz::FindInternal(TPoint StartCell, const std::string& S, const std::u16string& W, bool Wide,
                                    TFindParams P) {
  TPoint result{-1, -1};
  LastFindParams = P;
  const bool matchCase = P.Contains(fnMatchCase);
  LastFindText = matchCase ? S : AnsiUpperCase(S);
  LastFindWide = matchCase ? W : UpperWide(W);
  if (ColCount() <= FixedCols() || RowCount() <= FixedRows()) return result;
  TFindScope scope = FindArea(*this, P);
  if (scope.C1 > scope.C2 || scope.R1 > scope.R2) return result;
  SetFindStart(scope, StartCell);
  if (!HoldFindToLine(*this, P, scope, StartCell)) return result;
  TFindTest test(*this, scope, P, Wide);
  if (scope.RowWise) result = ScanRowWise(*this, scope, test, P);
  else if (test.InPlace) result = ScanColumnsInPlace(*this, scope, test, P);
  else result = ScanColumnWise(*this, scope, test, P);
  if (result.X == -1) return result;
  LastFoundCell = result;
  if (P.Contains(fnAutoGoto)) GotoFoundCell(*this, result, P);
  return result;
}

TPoint TDavEvadurAvuz::Find(TPoint StartCell, const std::string& S, TFindParams FindParams) {
  ExportNotification(kFindStart, -1);
  const TPoint r = FindInternal(StartCell, S, Utf8ToUtf16(S), false, FindParams);
  ExportNotification(r.X == -1 ? kFindDone : kFindFail, -1);
  return r;
}

TPoint TDavEvadurAvuz::FindWide(TPoint StartCell, const std::u16string& S, TFindParams FindParams) {
  return FindInternal(StartCell, Utf16ToUtf8(S), S, true, FindParams);
}

TPoint TDavEvadurAvuz::FindFirst(const std::string& S, TFindParams FindParams) {
  LastFoundCell = Find(TPoint{-1, -1}, S, FindParams);
  return LastFoundCell;
}

TPoint TDavEvadurAvuz::FindNext() {
  // The stored text is upper-cased already when case does not count; finding it again
  // upper-cases an upper-cased text, which changes nothing.
  LastFoundCell = Find(LastFoundCell, LastFindText, LastFindParams);
  return LastFoundCell;
}

int TDavEvadurAvuz::Replace(const std::string& OldText, const std::string& NewText, TFindParams FindParams) {
  int count = 0;
  TPoint at{-1, -1};
  for (;;) {
    at = Find(at, OldText, FindParams);
    if (at.X == -1) break;
    const int c = FindParams.Contains(fnIncludeHiddenColumns) ? at.X : RemapCol(at.X);
    if (FindParams.Contains(fnIncludeHiddenRows)) {
      // Searched with the hidden rows, the find's row is a real row.
      SetCellsEx(c, at.Y, ReplaceNoCase(GetCellsEx(c, at.Y), OldText, NewText));
      if (ShowModified()->Enabled() && !IsHiddenRow(at.Y)) SetRowModified(DisplRowIndex(at.Y), true);
    } else {
      SetCellEx(c, at.Y, ReplaceNoCase(GetCellEx(c, at.Y), OldText, NewText));
      if (ShowModified()->Enabled()) SetRowModified(at.Y, true);
    }
    ++count;
  }
  return count;
}
