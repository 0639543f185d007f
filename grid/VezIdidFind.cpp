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

TPoint TDavEvadurAvuz::FindInternal(TPoint StartCell, const std::string& S, const std::u16string& W, bool Wide,
                                    TFindParams P) {
  TPoint result{-1, -1};
  LastFindParams = P;
  const bool matchCase = P.Contains(fnMatchCase);
  LastFindText = matchCase ? S : AnsiUpperCase(S);
  LastFindWide = matchCase ? W : UpperWide(W);
  if (ColCount() <= FixedCols() || RowCount() <= FixedRows()) return result;
  int c1, c2, r1, r2;
  if (P.Contains(fnIncludeFixed)) {
    c1 = 0, c2 = ColCount() - 1, r1 = 0, r2 = RowCount() - 1;
  } else {
    c1 = FixedCols(), c2 = ColCount() - FixedRightCols() - 1;
    r1 = FixedRows(), r2 = RowCount() - FixedFooters() - 1;
  }
  if (P.Contains(fnSelectedCells)) {
    const TGridRect sel = GetSelectionEx();
    c1 = sel.Left, c2 = sel.Right, r1 = sel.Top, r2 = sel.Bottom;
  }
  if (P.Contains(fnIncludeHiddenColumns)) c2 += NumHiddenColumns();
  if (P.Contains(fnIncludeHiddenRows) && HasNodes()) r2 += NumHiddenRows();
  if (c1 > c2 || r1 > r2) return result;
  const bool back = P.Contains(fnBackward), rowWise = P.Contains(fnDirectionLeftRight);
  int col, row;
  if (StartCell.X == -1 && StartCell.Y == -1) {
    col = back ? c2 : c1;
    row = back ? r2 : r1;
  } else {
    col = StartCell.X;
    row = StartCell.Y;
    // One step from the start cell; the scan moves to the next line when it leaves the
    // rectangle, so there is no wrap-around from the last cell.
    int& minor = rowWise ? col : row;
    int& major = rowWise ? row : col;
    const int minorLo = rowWise ? c1 : r1, minorHi = rowWise ? c2 : r2;
    const int majorLo = rowWise ? r1 : c1, majorHi = rowWise ? r2 : c2;
    if (!back) {
      if (minor <= minorHi) ++minor;
      else if (major <= majorHi) ++major;
      else minor = minorLo, major = majorLo;
    } else {
      if (minor >= minorLo) --minor;
      else if (major >= majorLo) --major;
      else minor = minorHi, major = majorHi;
    }
  }
  if (P.Contains(fnFindInCurrentRow)) row = r1 = r2 = Row();
  if (P.Contains(fnFindInPresetRow)) row = r1 = r2 = PresetRow;
  if (P.Contains(fnFindInCurrentCol)) col = c1 = c2 = Col();
  if (P.Contains(fnFindInPresetCol)) col = c1 = c2 = PresetCol;
  // A preset row or column outside the grid holds no cell to search.
  const int rowEnd = RowCount() + (P.Contains(fnIncludeHiddenRows) && HasNodes() ? NumHiddenRows() : 0);
  const int colEnd = ColCount() + (P.Contains(fnIncludeHiddenColumns) ? NumHiddenColumns() : 0);
  if (P.Contains(fnFindInPresetRow) && (PresetRow < 0 || PresetRow >= rowEnd)) return result;
  if (P.Contains(fnFindInPresetCol) && (PresetCol < 0 || PresetCol >= colEnd)) return result;
  const int step = back ? -1 : 1;
  // Held to one row or column across the scan, the step from the start cell is undone
  // above when the start lies on that line, and the search would begin at the start cell
  // again, finding it over and over: step past it along the line instead.
  if (!(StartCell.X == -1 && StartCell.Y == -1) && col == StartCell.X && row == StartCell.Y && col >= c1 &&
      col <= c2 && row >= r1 && row <= r2)
    (rowWise ? col : row) += step;
  // The common search reads each stored text in place: an 8-bit text search, no mark-up
  // stripping, no expression, and cells that show their stored texts. Everything else
  // goes through MatchCell.
  const bool inPlace = !Wide && !P.Contains(fnMatchRegular) && !P.Contains(fnIgnoreHTMLTags) &&
                       (!P.Contains(fnIncludeHiddenRows) || NumHiddenRows() == 0) && ShowsStoredTexts();
  // The real column of each display column of the rectangle, and whether it is ignored,
  // taken once.
  std::vector<int> realCols;
  std::vector<char> ignored;
  if (inPlace) {
    realCols.resize(size_t(c2 - c1 + 1));
    ignored.resize(realCols.size());
    for (int c = c1; c <= c2; ++c) {
      realCols[size_t(c - c1)] = P.Contains(fnIncludeHiddenColumns) ? c : RemapCol(c);
      ignored[size_t(c - c1)] = IsIgnoredColumn(c);
    }
  }
  const bool emptyCell = LastFindText == kEmptyCell, matchStart = P.Contains(fnMatchStart),
             matchFull = P.Contains(fnMatchFull);
  std::string upper;
  // The test of a stored text read in place.
  const auto matches = [&](const std::string& Text) {
    const std::string* text = &Text;
    if (emptyCell) return text->empty();
    if (!matchCase) {
      UpperInto(*text, upper);
      text = &upper;
    }
    if (matchFull) return *text == LastFindText;
    if (matchStart) return text->compare(0, LastFindText.size(), LastFindText) == 0;
    return text->find(LastFindText) != std::string::npos;
  };
  auto test = [&](int ACol, int ARow) {
    if (!inPlace) return MatchCell(ACol, ARow, Wide);
    return matches(CellText(realCols[size_t(ACol - c1)], ARow));
  };
  if (rowWise) {
    for (; row >= r1 && row <= r2; row += step) {
      for (; col >= c1 && col <= c2; col += step) {
        // The grid's own class announces no rows: the in-place search leaves that out.
        if (inPlace ? ignored[size_t(col - c1)] != 0 : IsIgnoredColumn(col)) continue;
        if (!inPlace) ExportNotification(kFindRow, row);
        if (test(col, row)) {
          result = {col, row};
          break;
        }
      }
      if (result.X != -1) break;
      col = P.Contains(fnFindInCurrentCol) ? Col() : (back ? c2 : c1);
    }
  } else if (inPlace) {
    // Column by column over a store kept row by row: one pass over the rows tests, in each
    // row, every column still able to give the first find, so each row's texts are read
    // once instead of once per column. The columns in scan order are col, col + step, ...;
    // the first is searched from `row`, the others from the restart row. A find in a
    // column leaves only the columns before it in the search; one in the first column
    // ends it. The grid's own class announces no rows, so the notification is left out.
    std::vector<int> scan;
    for (int c = col; c >= c1 && c <= c2; c += step) scan.push_back(realCols[size_t(c - c1)]);
    const int restart = P.Contains(fnFindInCurrentRow) ? Row() : (back ? r2 : r1);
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
    if (emptyCell)
      result = ScanByRows(*this, rs, [](const std::string& Text) { return Text.empty(); });
    else if (matchCase && !matchFull && !matchStart)
      result = ScanByRows(*this, rs, [Needle = std::string_view(LastFindText)](const std::string& Text) {
        return Text.find(Needle) != std::string::npos;
      });
    else
      result = ScanByRows(*this, rs, matches);
  } else {
    for (; col >= c1 && col <= c2; col += step) {
      for (; row >= r1 && row <= r2; row += step) {
        ExportNotification(kFindRow, row);
        if (test(col, row)) {
          result = {col, row};
          break;
        }
      }
      if (result.X != -1) break;
      row = P.Contains(fnFindInCurrentRow) ? Row() : (back ? r2 : r1);
    }
  }
  if (result.X == -1) return result;
  LastFoundCell = result;
  if (P.Contains(fnAutoGoto)) {
    int frow = result.Y;
    if (P.Contains(fnIncludeHiddenRows) && NumHiddenRows() > 0) {
      if (IsHiddenRow(frow)) {
        int sum = FixedRows();
        for (int d = FixedRows(); d < RowCount(); ++d) {
          if (!IsNode(d)) continue;
          sum += std::max(1, GetNodeSpan(d));
          if (sum > frow) {
            ExpandNode(RemapRowInv(d));
            break;
          }
        }
      }
      frow = DisplRowIndex(frow);
    }
    if (frow >= 0 && frow < RowCount()) {
      if (MouseActions()->DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(frow, true);
        SetRowEx(frow);
      } else {
        SetRowEx(frow);
        if (result.X < ColCount()) SetCol(result.X);
      }
    }
  }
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
