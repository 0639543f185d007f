// Clipboard copy, cut and paste of the grid: tab-separated text for any program, the
// first cell's rich text, the grid's own binary cell format for a lossless grid-to-grid
// paste, and an HTML fragment of the whole grid. Paste takes the richest allowed format,
// grows the grid or inserts rows, runs the per-cell events, registers one undo step and
// can fill a selection smartly (repeat, numeric, date and time series, block repeat).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "grid/VezIdid.h"
#include "grid/VezIdidTextOut.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/RichText.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/WinUser.h"

namespace {
HGLOBAL BlockOf(const std::string& Bytes, bool Nul) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, Bytes.size() + (Nul ? 1 : 0));
  if (!h) throw EVezIdidError("Out of memory");
  auto* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, Bytes.data(), Bytes.size());
  if (Nul) p[Bytes.size()] = '\0';
  GlobalUnlock(h);
  return h;
}

// Adds a format to what the clipboard holds (the clipboard takes the block).
void AddClipboardBlock(HWND Owner, UINT Format, HGLOBAL Block, bool Empty) {
  const bool opened = OpenClipboard(Owner);
  if (Empty) EmptyClipboard();
  if (!SetClipboardData(Format, Block)) {
    GlobalFree(Block);
    if (opened) CloseClipboard();
    throw EVezIdidError("Cannot set clipboard data");
  }
  if (opened) CloseClipboard();
}

// The bytes of a clipboard block, never more than the block holds.
bool ClipboardBytes(UINT Format, std::string& Out) {
  HANDLE h = GetClipboardData(Format);
  if (!h) return false;
  const size_t n = GlobalSize(h);
  const char* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return false;
  Out.assign(p, n);
  GlobalUnlock(h);
  return true;
}

// The TABs in a line, counted in byte-wide lanes of at most 255 bytes each, a loop the
// compiler turns into vector compares.
int CountTabs(std::string_view Line) {
  int n = 0;
  for (size_t k = 0; k < Line.size();) {
    const size_t end = std::min(Line.size(), k + 255);
    unsigned char lane = 0;
    for (; k < end; ++k) lane += static_cast<unsigned char>(Line[k] == '\t');
    n += lane;
  }
  return n;
}

// The end of the field starting at F in Line: the first TAB from F on, or the line's end;
// LineFeed tells whether a LF lies before it. Eight bytes are looked at a time where the
// buffer holding the line (up to End) has them; bytes past the line are not taken.
size_t FieldEnd(std::string_view Line, size_t F, const char* End, bool& LineFeed) {
  LineFeed = false;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    // The lowest set high bit marks exactly the first byte of the word equal to the one
    // XORed away (the bits above it may be false marks, never the one below).
    auto firstEqual = [](uint64_t w, uint64_t b) {
      const uint64_t x = w ^ (b * ones);
      return (x - ones) & ~x & highs;
    };
    while (F < Line.size() && End - (Line.data() + F) >= 8) {
      uint64_t w;
      std::memcpy(&w, Line.data() + F, 8);
      const size_t left = Line.size() - F;
      uint64_t tabs = firstEqual(w, '\t'), feeds = firstEqual(w, '\n');
      if (left < 8) {
        const uint64_t inLine = (uint64_t(1) << (8 * left)) - 1;
        tabs &= inLine;
        feeds &= inLine;
      }
      if (tabs) {
        const uint64_t first = tabs & (0 - tabs);
        LineFeed |= (feeds & (first - 1)) != 0;
        return F + static_cast<size_t>(std::countr_zero(first)) / 8;
      }
      LineFeed |= feeds != 0;
      if (left <= 8) return Line.size();
      F += 8;
    }
  }
  for (; F < Line.size() && Line[F] != '\t'; ++F) LineFeed |= Line[F] == '\n';
  return F;
}

// The fields of a line, split at its TABs, when they can go into the store as they lie:
// their number (at most Most), the first ones of Fields taking them; -1 when the line has
// more, holds a line feed (a quoted field to unfold) or a field starts with "|\\" (a wide
// text to encode again). Eight bytes are looked at a time, every TAB of them at once;
// bytes past the line are read only where the buffer holding it (up to End) has them, and
// never taken. Kept out of its caller, whose many live values would push this loop's
// out of the registers.
[[gnu::noinline]] int PlainFields(std::string_view Line, const char* End, size_t Most,
                                  std::vector<std::string_view>& Fields) {
  if constexpr (std::endian::native != std::endian::little) return -1;
  constexpr uint64_t ones = 0x0101010101010101ULL, lows = 0x7F7F7F7F7F7F7F7FULL;
  // The high bit of exactly the bytes of W equal to B.
  auto equalBytes = [](uint64_t w, unsigned char b) {
    const uint64_t x = w ^ (b * ones);
    return ~(((x & lows) + lows) | x | lows);
  };
  const char* p = Line.data();
  const size_t n = Line.size();
  size_t start = 0;
  size_t count = 0;
  // The list only grows, and rarely: each field is written in place.
  std::string_view* out = Fields.data();
  size_t room = Fields.size();
  auto add = [&](size_t At) {
    if (count == room) {
      Fields.resize(std::min(2 * count + 16, Most));
      out = Fields.data();
      room = Fields.size();
    }
    out[count++] = std::string_view(p + start, At - start);
  };
  for (size_t k = 0; k < n; k += 8) {
    const size_t left = n - k;
    uint64_t w = 0;
    if (left >= 8 || End - (p + k) >= 8)
      std::memcpy(&w, p + k, 8);
    else
      std::memcpy(&w, p + k, left);
    uint64_t tabs = equalBytes(w, '\t'), feeds = equalBytes(w, '\n');
    if (left < 8) {
      const uint64_t inLine = (uint64_t(1) << (8 * left)) - 1;
      tabs &= inLine;
      feeds &= inLine;
    }
    if (feeds) return -1;
    for (; tabs; tabs &= tabs - 1) {
      const size_t at = k + static_cast<size_t>(std::countr_zero(tabs)) / 8;
      if ((at - start >= 2 && p[start] == '|' && p[start + 1] == '\\') || count + 1 >= Most) return -1;
      add(at);
      start = at + 1;
    }
  }
  if ((n - start >= 2 && p[start] == '|' && p[start + 1] == '\\') || count >= Most) return -1;
  add(n);
  return static_cast<int>(count);
}

// Whether PasteText may put a block's fields straight into the store, with nothing that
// could tell it from the per-cell path: no event on the way (editable and fixed cell
// questions, the paste events), no undo to record, no cell properties (so neither merged
// cells nor check boxes), no row check boxes in the block, no hidden columns, no floating
// footer, no editor shown, paste replacing rather than inserting rows, and every cell of
// the block editable alike. Only for a grid of this very class: a derived one may answer
// the per-cell questions its own way.
bool PastesStraight(TDavEvadurAvuz& G, int ACol, int ARow) {
  TNavigation* nav = G.Navigation();
  if (&typeid(G) != &typeid(TDavEvadurAvuz)) return false;
  if (G.OnCanEditCell || G.OnIsFixedCell || G.OnClipboardBeforePasteCell || G.OnClipboardBeforePasteWideCell ||
      G.OnClipboardAfterPasteCell || G.OnClipboardAfterPasteWideCell)
    return false;
  if (G.UndoRedo() || G.CellPropertiesCreated() || G.NumHiddenColumns() != 0 || G.FloatingFooter()->Visible() ||
      G.EditorMode() || nav->ClipboardPasteAction == paInsert)
    return false;
  if (ACol == 0 && G.MouseActions()->HotmailRowSelect()) return false;
  // Editing is on here unless the clipboard may always paste (PasteText checked it): then
  // a cell is editable when it is not fixed, and no cell of the block is.
  return nav->AllowClipboardAlways ||
         (!G.FixedRowAlways && !G.FixedColAlways && ACol >= G.GetFixedColsEx() && ARow >= G.GetFixedRowsEx());
}

// A line of a pasted text: the text up to its CR (or the text's end), where the next
// line starts (npos when no line break follows) and whether any text follows the break.
struct TTextLine {
  std::string_view Text;
  size_t Next = std::string_view::npos;
  bool More = false;
};
TTextLine LineAt(std::string_view Text, size_t Pos) {
  TTextLine line;
  const size_t cr = Text.find('\r', Pos);
  line.Text = Text.substr(Pos, cr == std::string_view::npos ? std::string_view::npos : cr - Pos);
  if (cr != std::string_view::npos) {
    line.Next = cr + 1;
    if (line.Next < Text.size() && Text[line.Next] == '\n') ++line.Next;
  }
  line.More = line.Next != std::string_view::npos && line.Next < Text.size();
  return line;
}

// The lines PasteText reads from Pos on, and the most columns one of them fills: every
// field but the last, and the last when it has text or another line follows.
struct TBlockShape {
  int Lines = 0;
  int Widest = 0;
};
TBlockShape BlockShape(std::string_view Text, size_t Pos) {
  TBlockShape shape;
  for (;;) {
    const TTextLine line = LineAt(Text, Pos);
    const size_t lastTab = line.Text.rfind('\t');
    const bool lastFilled = lastTab == std::string_view::npos ? !line.Text.empty() : lastTab + 1 < line.Text.size();
    const int fields = CountTabs(line.Text) + (lastFilled || line.More ? 1 : 0);
    ++shape.Lines;
    shape.Widest = std::max(shape.Widest, fields);
    if (!line.More) break;
    Pos = line.Next;
  }
  return shape;
}
}  // namespace

// ---------------------------------------------------------------------------------------
// The cell's saved text S made fit for the clipboard's plain text. Each conversion needs
// a leading "|" or one of CR, "<" or "{": the copy calls this only for such texts.
void TDavEvadurAvuz::ClipCellText(int ACol, int ARow, std::string& s) {
  if (s.compare(0, 2, "|\\") == 0) {
    const std::u16string w = DecodeWideStr(s);
    s = Utf16ToUtf8(w);
  }
  if (s.find('\r') != std::string::npos) {
    s = '"' + CRToLF(s) + '"';
  } else if (!Navigation()->CopyHTMLTagsToClipboard && s.find("</") != std::string::npos) {
    s = GetStrippedCell(ACol, ARow);
  } else if (s.find("{\\") != std::string::npos) {
    s = RichToPlainText(s);
  }
  if (CopyLineBreaksAsCSV && LinesInText(s, Multilinecells) > 1) LineFeedsToCSV(s);
}

void TDavEvadurAvuz::CopyFunc(const TRect& R, bool Disjunct) {
  ClipboardOrigin = TPoint{R.Left, R.Top};
  ExportNotification(esExportStart, -1);
  const int state = (R.Top > FixedRows() || R.Bottom < RowCount() - 1 - FixedFooters()) ? esExportSelRow : esExportNewRow;
  for (int r = R.Top; r <= R.Bottom; ++r) ExportNotification(state, r);
  TMouseActions* ma = MouseActions();
  std::string text, cell;
  const bool stored = SavesStoredTexts();
  for (int r = R.Top; r <= R.Bottom; ++r) {
    if (ma->DisjunctRowSelect() && Disjunct && !ma->DisjunctColSelect() && !GetRowSelect(r)) continue;
    ExportNotification(esExportNewRow, r);
    const bool someCols = Disjunct && ma->DisjunctColSelect();
    bool first = true;
    for (int c = R.Left; c <= R.Right; ++c) {
      if (someCols && !GetColSelect(c)) continue;
      if (!first) text += '\t';
      first = false;
      const int rc = FHiddenColCount == 0 ? c : RemapCol(c);
      // A plain stored text goes as it is; the rest through SaveCell and its conversions.
      if (stored) {
        const std::string& t = CellText(rc, r);
        if (!t.empty() && t[0] != '|' && !HoldsAnyOf<'\r', '<', '{'>(t) && !HasCellProperties(rc, r)) {
          text += t;
          continue;
        }
      }
      SaveCell(rc, r, cell);
      if ((!cell.empty() && cell[0] == '|') || HoldsAnyOf<'\r', '<', '{'>(cell)) ClipCellText(rc, r, cell);
      text += cell;
    }
    if (R.Bottom > R.Top) text += "\r\n";
  }
  SetClipboardTextUtf8(text);
  if (Navigation()->AllowRTFClipboard) CopyRTFFunc(R.Left, R.Top);
  if (Navigation()->AllowFmtClipboard) CopyBinFunc(R);
  ExportNotification(esExportDone, -1);
}

void TDavEvadurAvuz::CopyRTFFunc(int ACol, int ARow) {
  const std::string s = GetCellEx(RemapCol(ACol), ARow);
  if (s.find("{\\") == std::string::npos) return;
  AddClipboardBlock(Handle(), RegisterClipboardFormat("Rich Text Format"), BlockOf(s, true), false);
}

void TDavEvadurAvuz::CopyToClipBoard() {
  CopyFunc(TRect{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()}, false);
  LastClipOperation = coCopy;
}

void TDavEvadurAvuz::CopySelectionToClipboard() {
  CorrectSelection();
  TMouseActions* ma = MouseActions();
  const TGridRect s = GetSelectionEx();
  if ((!ma->DisjunctRowSelect() && !ma->DisjunctColSelect()) || Navigation()->AllowFmtClipboard)
    CopyFunc(TRect{s.Left, s.Top, s.Right, s.Bottom}, false);
  else
    CopyFunc(TRect{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()}, true);
  LastClipOperation = coCopy;
}

void TDavEvadurAvuz::CutToClipboard() {
  const TRect R{GetSaveStartCol(), GetSaveStartRow(), GetSaveEndCol(), GetSaveEndRow()};
  CopyFunc(R, false);
  TVezIdidUndoRedo* undo = UndoRedo();
  if (undo) undo->StartSequence();
  for (int r = R.Top; r <= R.Bottom; ++r) {
    for (int c = R.Left; c <= R.Right; ++c) {
      const int rc = RemapCol(c);
      if (!IsEditable(rc, r) && !Navigation()->AllowClipboardAlways) continue;
      const std::string old = GetCellEx(rc, r);
      if (old.empty()) continue;
      if (undo) undo->RegisterChange(rc, r, old, "");
      SetCellEx(rc, r, "");
    }
    if (ShowModified()->Enabled()) SetRowModified(r, true);
  }
  if (undo) undo->StopSequence();
  LastClipOperation = coCut;
  CellsChanged(R);
}

void TDavEvadurAvuz::CutSelectionToClipboard() {
  CopySelectionToClipboard();
  TMouseActions* ma = MouseActions();
  const TGridRect s = GetSelectionEx();
  if (ma->DisjunctRowSelect()) {
    for (int r = FixedRows(); r < RowCount(); ++r)
      if (GetRowSelect(r)) {
        ClearRows(r, 1);
        if (ShowModified()->Enabled()) SetRowModified(r, true);
      }
  } else if (ma->DisjunctColSelect()) {
    for (int c = FixedCols(); c < ColCount(); ++c)
      if (GetColSelect(c)) ClearCols(c, 1);
  } else {
    TVezIdidUndoRedo* undo = UndoRedo();
    if (undo) undo->StartSequence();
    for (int r = s.Top; r <= s.Bottom; ++r) {
      for (int c = s.Left; c <= s.Right; ++c) {
        const int rc = RealColIndex(c);
        if (!IsEditable(rc, r) && !Navigation()->AllowClipboardAlways) continue;
        const std::string old = GetCellEx(rc, r);
        if (undo) undo->RegisterChange(rc, r, old, "");
        SetCellEx(rc, r, "");
      }
      if (ShowModified()->Enabled()) SetRowModified(r, true);
    }
    if (Navigation()->AllowFmtClipboard) ClearPropRect(s.Left, s.Top, s.Right, s.Bottom);
    if (undo) undo->StopSequence();
  }
  LastClipOperation = coCut;
  CellsChanged(TRect{s.Left, s.Top, s.Right, s.Bottom});
  Invalidate();
}

void TDavEvadurAvuz::CopyToClipBoardAsHTML() {
  std::string html;
  SaveToHTMLString("", html);
  MakeFragment(html);
  AddClipboardBlock(Handle(), RegisterClipboardFormat("HTML Format"), BlockOf(html, false), true);
  AddClipboardBlock(Handle(), CF_TEXT, BlockOf(html, true), false);
}

void TDavEvadurAvuz::CorrectSelection() {
  TGridRect s = GetSelectionEx();
  TGridRect n = s;
  const TPoint tl = BaseCell(s.Left, s.Top);
  n.Left = std::min(n.Left, tl.X);
  n.Top = std::min(n.Top, tl.Y);
  const TPoint br = BaseCell(s.Right, s.Bottom);
  const TPoint span = CellSpan(br.X, br.Y);
  n.Right = std::max(n.Right, br.X + std::max(0, span.X));
  n.Bottom = std::max(n.Bottom, br.Y + std::max(0, span.Y));
  if (n.Left != s.Left || n.Top != s.Top || n.Right != s.Right || n.Bottom != s.Bottom) SetSelectionEx(n);
}

// ---------------------------------------------------------------------------------------
bool TDavEvadurAvuz::DoAllowFmtPaste() { return Navigation()->AllowFmtClipboard; }

void TDavEvadurAvuz::PasteInCell(int ACol, int ARow, const std::string& Value) {
  const int rc = RemapCol(ACol);
  if (TVezIdidUndoRedo* undo = UndoRedo()) undo->RegisterChange(rc, ARow, GetCellEx(rc, ARow), Value);
  if (HasCheckBox(rc, ARow))
    SetCheckBoxState(rc, ARow, Value == GetCheckTrue(rc, ARow));
  else
    SetCellEx(rc, ARow, Value);
  if (rc != ACol) InvalidateCell(ACol, ARow);
}

void TDavEvadurAvuz::PasteNotify(TPoint Source, const TRect& Target, TClipOperation Operation) {
  if (ShowModified()->Enabled())
    for (int r = Target.Top; r <= Target.Bottom; ++r)
      if (r >= 0 && r < RowCount()) SetRowModified(r, true);
}

void TDavEvadurAvuz::PasteSize(const std::string& Text, TPoint& Size) {
  const std::string_view text(Text);
  int rows = 0, widest = 0;
  size_t pos = 0;
  for (;;) {
    const size_t cr = text.find('\r', pos);
    const std::string_view line = text.substr(pos, cr == std::string_view::npos ? std::string_view::npos : cr - pos);
    if (line.empty()) --rows;
    widest = std::max(widest, 1 + CountTabs(line));
    if (cr == std::string_view::npos) break;
    ++rows;
    pos = cr + 1;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  Size = TPoint{widest, rows};
}

namespace {
// A text starting with "|\": a wide text, encoded.
bool IsWideText(std::string_view S) { return S.size() >= 2 && S[0] == '|' && S[1] == '\\'; }

// A quoted field's text unfolded: its opening quote dropped, and its closing one when no
// other quote is left; each line feed or vertical tab in it becomes a CR LF.
void UnfoldQuoted(std::string& v) {
  if (!v.empty() && v.front() == '"') v.erase(0, 1);
  if (!v.empty() && v.back() == '"' && v.find('"') == v.size() - 1) v.pop_back();
  std::string w;
  for (char ch : v) {
    if (ch == '\x0B') w += "\r\n";
    else if (ch == '\n') w += "\r\n";
    else w += ch;
  }
  v = w;
}

// One paste of a text into the grid from a first cell on: its lines go into successive
// rows, the fields of a line (split at its TABs) into successive columns. It counts the
// fields taken and keeps the last column and row that took one.
class TTextPaste {
public:
  TTextPaste(TDavEvadurAvuz& Grid, TNavigation* Nav, int ACol, int ARow, const std::string& Text)
      : FGrid(Grid), FNav(Nav), FFirstCol(ACol), FRow(ARow), FLastCol(ACol), FLastRow(ARow),
        FStraight(PastesStraight(Grid, ACol, ARow)),
        FFixedLast(Grid.FloatingFooter()->Visible() && Grid.FloatingFooter()->FooterStyle == fsFixedLastRow),
        FText(Text), FTextEnd(FText.data() + FText.size()) {}

  // Pastes every line; Rows and Cols count the lines and the last line's fields.
  void Lines(int& Rows, int& Cols) {
    for (;;) {
      const TTextLine line = LineAt(FText, FPos);
      ++Rows;
      FGrid.ImportNotification(FGrid.WholeGridPaste ? isImportNewRow : isImportSelRow, FRow);
      if (FNav->ClipboardPasteAction == paInsert && !line.Text.empty()) FGrid.InsertRows(FRow, 1, true);
      // A line of plain fields that all fit the grid's width goes into its row at once.
      const int stored = StorePlainLine(line);
      Cols = stored > 0 ? stored : PasteFields(line);
      if (line.Next == std::string_view::npos) break;
      if (line.More) NextRow(line.Next);
      FPos = line.Next;
      if (!line.More) {
        // the empty line after the final line break: processed at the same row
        ++Rows;
        ++FCount;
        Cols = 1;
        break;
      }
    }
  }
  int Count() const { return FCount; }
  int LastCol() const { return FLastCol; }
  int LastRow() const { return FLastRow; }

private:
  void Filled(int Col, int Row) {
    FLastCol = std::max(FLastCol, Col);
    FLastRow = std::max(FLastRow, Row);
  }

  // The grid takes, once, the size the per-cell path would reach, at the first row or
  // column that path would add (unless that size is beyond the grid's limits: then it
  // grows as the per-cell path does, up to the same error). The rows grow from the row
  // about to be added, or on from a row inside the grid; a block starting below the grid
  // adds none.
  void ShapeOnce(size_t LineStart, int LineRow, bool RowAdded) {
    if (FShaped) return;
    FShaped = true;
    const TBlockShape shape = BlockShape(FText, LineStart);
    const bool addRows = FNav->AllowClipboardRowGrow && (RowAdded || LineRow < FGrid.RowCount());
    const long long cols =
        FNav->AllowClipboardColGrow ? std::max<long long>(FGrid.ColCount(), 0LL + FFirstCol + shape.Widest) : FGrid.ColCount();
    const long long rows = addRows ? std::max<long long>(FGrid.RowCount(), 0LL + LineRow + shape.Lines) : FGrid.RowCount();
    if (cols > TDavEvadurAvuz::MaxGridCount || rows > TDavEvadurAvuz::MaxGridCount ||
        cols * rows > TDavEvadurAvuz::MaxGridCells)
      return;
    FGrid.SetColCount(static_cast<int>(cols));
    FGrid.SetRowCount(static_cast<int>(rows));
  }

  // Straight into the store, a line whose fields are all plain and fit the row from the
  // first column on goes into the row at once. Returns the number of its fields; 0 leaves
  // the line to the field by field paste.
  int StorePlainLine(const TTextLine& L) {
    // As many fields as the row has columns from the first one on, and an empty last one.
    const int n = FStraight && FRow < FGrid.RowCount() && FFirstCol <= FGrid.ColCount()
                      ? PlainFields(L.Text, FTextEnd, size_t(FGrid.ColCount() - FFirstCol) + 1, FPlain)
                      : -1;
    if (n <= 0) return 0;
    // The last field counts as a cell when it has text or another line follows.
    const int cells = n - (FPlain[size_t(n) - 1].empty() && !L.More ? 1 : 0);
    if (cells > FGrid.ColCount() - FFirstCol) return 0;
    FGrid.SetRowTexts(FRow, FFirstCol, FPlain.data(), cells);
    if (cells > 0) Filled(FFirstCol + cells - 1, FRow);
    FCount += n;
    return n;
  }

  // Pastes the line's fields one by one, the columns grown as the navigation allows;
  // returns the number of fields.
  int PasteFields(const TTextLine& L) {
    int j = FFirstCol;
    size_t f = 0;
    int fields = 0;
    for (;;) {
      // The field up to the next TAB; a line feed in it comes from a quoted field.
      bool lineFeed = false;
      const size_t tab = FieldEnd(L.Text, f, FTextEnd, lineFeed);
      const bool lastField = tab == L.Text.size();
      ++fields;
      const std::string_view value = FieldValue(L.Text.substr(f, tab - f), lineFeed);
      const bool store = !lastField || !value.empty() || L.More;
      if (FNav->AllowClipboardColGrow && FGrid.ColCount() <= j && (!lastField || store)) GrowToColumn(j);
      if (FStraight) {
        if (store && j < FGrid.ColCount() && FRow < FGrid.RowCount()) StoreStraight(j, value);
      } else if (store && j < FGrid.ColCount() && FRow < FGrid.RowCount() &&
                 (FGrid.IsEditable(FGrid.RemapCol(j), FRow) || FNav->AllowClipboardAlways)) {
        PasteThroughEvents(j, lastField);
      }
      ++FCount;
      if (!lastField || store) ++j;
      if (lastField) return fields;
      f = tab + 1;
    }
  }

  // The straight path reads a plain field where it lies; anything else is copied into the
  // field buffer, and a quoted field unfolded there.
  std::string_view FieldValue(std::string_view Value, bool LineFeed) {
    if (FStraight && !LineFeed && !IsWideText(Value)) return Value;
    FValue.assign(Value);
    if (LineFeed) UnfoldQuoted(FValue);
    return FValue;
  }

  void GrowToColumn(int Col) {
    if (FStraight) ShapeOnce(FPos, FRow, false);
    if (FGrid.ColCount() <= Col) FGrid.SetColCount(Col + 1);
  }

  // A field straight into the store; a wide text is encoded again.
  void StoreStraight(int Col, std::string_view Value) {
    if (IsWideText(Value)) {
      FValue = EncodeWideStr(DecodeWideStr(FValue));
      Value = FValue;
    }
    FGrid.SetCellText(Col, FRow, Value);
    Filled(Col, FRow);
  }

  // A field (in the field buffer) through the per-cell path: the before-paste event may
  // change it or refuse the cell; a pasted cell then has the after-paste event.
  void PasteThroughEvents(int Col, bool LastField) {
    TDavEvadurAvuz& g = FGrid;
    std::string& v = FValue;
    bool allow = true;
    const bool wide = IsWideText(v);
    if (wide) {
      std::u16string w = DecodeWideStr(v);
      if (g.OnClipboardBeforePasteWideCell) g.OnClipboardBeforePasteWideCell(&g, Col, FRow, w, allow);
      v = EncodeWideStr(w);
    } else if (g.OnClipboardBeforePasteCell) {
      g.OnClipboardBeforePasteCell(&g, Col, FRow, v, allow);
    }
    if (!allow) return;
    g.PasteInCell(Col, FRow, v);
    Filled(Col, FRow);
    if (wide && !LastField && g.OnClipboardAfterPasteWideCell)
      g.OnClipboardAfterPasteWideCell(&g, Col, FRow, DecodeWideStr(v));
    else if (g.OnClipboardAfterPasteCell)
      g.OnClipboardAfterPasteCell(&g, Col, FRow, v);
  }

  // On to the next line's row; at the grid's last row (the one before a fixed footer row)
  // the grid gets another row when the navigation allows it.
  void NextRow(size_t Next) {
    ++FRow;
    const int limit = FFixedLast ? FGrid.RowCount() - 1 : FGrid.RowCount();
    if (FRow == limit && FNav->AllowClipboardRowGrow) {
      if (FStraight) ShapeOnce(Next, FRow, true);
      if (!FStraight || FRow == FGrid.RowCount()) FGrid.SetRowCount(FGrid.RowCount() + 1);
    }
  }

  TDavEvadurAvuz& FGrid;
  TNavigation* FNav;
  const int FFirstCol;
  int FRow;  // the row of the line being pasted
  int FLastCol, FLastRow;
  int FCount = 0;
  // Straight into the store (PastesStraight), with nothing that could tell it from the
  // per-cell path.
  const bool FStraight;
  const bool FFixedLast;  // the floating footer holds the grid's last row
  bool FShaped = false;
  const std::string_view FText;
  const char* const FTextEnd;
  size_t FPos = 0;  // where the line being pasted starts
  std::string FValue;  // the field being pasted; one buffer for all of them
  std::vector<std::string_view> FPlain;  // the fields of a plain line
};
}  // namespace

// Pastes a tab-separated text with its first field at (ACol, ARow): one undo step, one
// repaint, then the paste notification and the changed cells. Rows and Cols are the lines
// read and the last line's fields; returns the fields taken.
int TDavEvadurAvuz::PasteText(int ACol, int ARow, const std::string& Text, int& Rows, int& Cols) {
  Rows = 0;
  Cols = 0;
  TNavigation* nav = Navigation();
  if (ACol < 0 || ARow < 0) return 0;
  if (!Options().Contains(goEditing) && !nav->AllowClipboardAlways && !MouseActions()->RangeSelectAndEdit) return 0;
  // One repaint for the whole block: while a row's strings are in an update the store
  // repaints no single cell (each would look up its place on the screen), and the end of
  // the update repaints the grid and reloads the editor's cell. Not while the in-place
  // editor is shown, so that what is typed there stays.
  struct TRepaintOnce {
    TStrings* Lock;
    ~TRepaintOnce() {
      if (Lock) Lock->EndUpdate();
    }
  } repaint{EditorMode() ? nullptr : TStringGrid::Rows(ARow)};
  if (repaint.Lock) repaint.Lock->BeginUpdate();
  TVezIdidUndoRedo* undo = UndoRedo();
  if (undo) undo->StartSequence();
  TTextPaste paste(*this, nav, ACol, ARow, Text);
  paste.Lines(Rows, Cols);
  if (undo) undo->StopSequence();
  const TRect target{ACol, ARow, paste.LastCol(), paste.LastRow()};
  PasteNotify(ClipboardOrigin, target, LastClipOperation);
  CellsChanged(TRect{RemapCol(ACol), ARow, RemapCol(std::min(paste.LastCol(), ColCount() - 1)), paste.LastRow()});
  return paste.Count();
}

int TDavEvadurAvuz::PasteFunc(int ACol, int ARow, int& Rows, int& Cols) {
  Rows = 0;
  Cols = 0;
  TNavigation* nav = Navigation();
  const bool opened = OpenClipboard(Handle());
  struct TCloser {
    bool Open;
    ~TCloser() {
      if (Open) CloseClipboard();
    }
  } closer{opened};
  if (DoAllowFmtPaste() && IsClipboardFormatAvailable(RegisterClipboardFormat("TDavEvadurAvuz Cells"))) {
    std::string bytes;
    if (!ClipboardBytes(GridCellsFormat(), bytes)) return 0;
    PasteStart();
    TStringStream s(bytes);
    int cols = 0, rows = 0;
    int64_t id = 0;
    try {
      // The grid record is read and checked first; a bad block pastes nothing.
      ReadGridCellsHead(s, cols, rows, id);
      s.SetPosition(0);
    } catch (const Exception&) {
      PasteDone();
      return 0;
    }
    // So is a block whose cell records break off or do not read.
    if (!BinStreamReadable(s)) {
      PasteDone();
      return 0;
    }
    if (nav->AllowClipboardRowGrow || nav->AllowClipboardColGrow || nav->ClipboardPasteAction == paInsert) {
      if (nav->AllowClipboardColGrow && ACol + cols >= ColCount()) SetColCount(ACol + cols);
      if (nav->AllowClipboardRowGrow && ARow + rows >= RowCount()) SetRowCount(ARow + rows);
      if (nav->ClipboardPasteAction == paInsert) InsertRows(ARow, rows, true);
    }
    Cols = ColCount();
    Rows = RowCount();
    try {
      LoadAtPointFromBinStream(TPoint{ACol, ARow}, s);
    } catch (const EReadError&) {
      // cells read before the damage stay; the rest of the block is not pasted
    }
    const int32_t self = static_cast<int32_t>(reinterpret_cast<intptr_t>(Handle()) & 0xFFFFFFFF);
    PasteNotify(id == self ? ClipboardOrigin : TPoint{-1, -1}, TRect{ACol, ARow, ACol + cols - 1, ARow + rows - 1},
                LastClipOperation);
    PasteDone();
    return cols * rows;
  }
  const UINT rtf = RegisterClipboardFormat("Rich Text Format");
  if (nav->AllowRTFClipboard && IsClipboardFormatAvailable(rtf)) {
    std::string bytes;
    if (ClipboardBytes(rtf, bytes)) {
      bytes.resize(strnlen(bytes.data(), bytes.size()));
      if (IsEditable(RemapCol(ACol), ARow)) PasteInCell(ACol, ARow, bytes);
      Rows = Cols = 1;
    }
    return 0;
  }
  if (IsClipboardFormatAvailable(CF_TEXT)) {
    std::string bytes;
    if (!ClipboardBytes(CF_TEXT, bytes)) return 0;
    bytes.resize(strnlen(bytes.data(), bytes.size()));
    return PasteText(ACol, ARow, bytes, Rows, Cols);
  }
  return 0;
}

void TDavEvadurAvuz::PasteFromClipboard() {
  ImportNotification(isImportStart, -1);
  WholeGridPaste = true;
  int rows = 0, cols = 0;
  PasteFunc(GetSaveStartCol(), GetSaveStartRow(), rows, cols);
  ImportNotification(isImportDone, -1);
  CellsLoaded();
}

// ---------------------------------------------------------------------------------------
// Paste at the selection, then fill the rest of the selection smartly when asked.
void TDavEvadurAvuz::PasteSelectionFromClipboard() {
  ImportNotification(isImportStart, -1);
  WholeGridPaste = false;
  CorrectSelection();
  const TGridRect s = GetSelectionEx();
  int rows = 0, cols = 0;
  const int n = PasteFunc(Options().Contains(goRowSelect) ? FixedCols() : s.Left, s.Top, rows, cols);
  const int selected = (s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
  if (Navigation()->AllowSmartClipboard && n - 1 != selected) SmartFill(n, rows, cols);
  ImportNotification(isImportDone, -1);
  CellsLoaded();
}

void TDavEvadurAvuz::SmartFill(int N, int Rows, int Cols) {
  const TGridRect s = GetSelectionEx();
  TNavigation* nav = Navigation();
  auto editable = [&](int c, int r) { return IsEditable(RemapCol(c), r) || nav->AllowClipboardAlways; };
  // One value into a cell with the before and after events (not at the first cell).
  auto put = [&](int c, int r, std::string v, bool events) {
    bool allow = true;
    if (events && OnClipboardBeforePasteCell) OnClipboardBeforePasteCell(this, c, r, v, allow);
    if (allow) PasteInCell(c, r, v);
    if (events && OnClipboardAfterPasteCell) OnClipboardAfterPasteCell(this, c, r, v);
  };
  PasteStart();
  const bool several = s.Right > s.Left || s.Bottom > s.Top;
  if (N == 1 && several) {
    std::string v = GetCellEx(RemapCol(s.Left), s.Top);
    bool state = false;
    if (HasCheckBox(RemapCol(s.Left), s.Top) && GetCheckBoxState(RemapCol(s.Left), s.Top, state))
      v = state ? GetCheckTrue(RemapCol(s.Left), s.Top) : GetCheckFalse(RemapCol(s.Left), s.Top);
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r) {
        if (!editable(c, r)) continue;
        const bool first = c == s.Left && r == s.Top;
        put(c, r, v, !first);
        PasteNotify(ClipboardOrigin, TRect{c, r, c, r}, coCopy);
      }
  }
  PasteDone();
  const bool oneCol = s.Left == s.Right, oneRow = s.Top == s.Bottom;
  if (N >= 2 && (oneCol || oneRow) && several) {
    std::vector<TPoint> cells;
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r) cells.push_back(TPoint{c, r});
    const std::string first = GetCellEx(RemapCol(s.Left), s.Top);
    const std::string second = oneCol ? GetCellEx(RemapCol(s.Left), s.Top + 1) : GetCellEx(RemapCol(s.Left + 1), s.Top);
    const TFormatSettings& fs = FormatSettings();
    const bool dateLike = (IsDateStr(first) || first.find(fs.TimeSeparator) != std::string::npos) &&
                          (IsDateStr(second) || second.find(fs.TimeSeparator) != std::string::npos);
    const bool decimals = first.find(fs.DecimalSeparator) != std::string::npos || second.find(fs.DecimalSeparator) != std::string::npos;
    int64_t a = 0, b = 0;
    auto isInt = [](const std::string& t, int64_t& v) {
      if (t.empty()) return false;
      size_t k = 0;
      if (t[0] == '-' || t[0] == '+') k = 1;
      if (k == t.size()) return false;
      for (size_t i = k; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
      try {
        v = std::stoll(t);
      } catch (...) {
        return false;
      }
      return true;
    };
    if (dateLike) {
      try {
        TDateTime d = StrToDateTime(first);
        const TDateTime d2 = StrToDateTime(second);
        int y1, m1, dd1, y2, m2, dd2;
        DecodeDate(d, y1, m1, dd1);
        DecodeDate(d2, y2, m2, dd2);
        const TDateTime delta = d2 - d;
        const bool isDate = first.find(fs.DateSeparator) != std::string::npos;
        for (size_t k = 0; k < cells.size(); ++k) {
          const TPoint p = cells[k];
          if (editable(p.X, p.Y)) put(p.X, p.Y, isDate ? DateToStr(d) : TimeToStr(d), k != 0);
          d = GetNextDate(d, static_cast<uint16_t>(y2 - y1), static_cast<uint16_t>(m2 - m1), static_cast<uint16_t>(dd2 - dd1), delta);
        }
      } catch (const Exception&) {
        // the series ends at the first value that does not convert
      }
    } else if (!decimals && isInt(first, a) && isInt(second, b)) {
      int64_t v = a;
      for (size_t k = 0; k < cells.size(); ++k, v += b - a)
        if (IsEditable(RemapCol(cells[k].X), cells[k].Y)) put(cells[k].X, cells[k].Y, std::to_string(v), k != 0);
    } else if (!decimals) {
      if (oneCol) {
        for (int r = s.Top + N - 1; r <= s.Bottom; ++r)
          if (editable(s.Left, r) && r - (N - 1) >= 0) put(s.Left, r, GetCellEx(RemapCol(s.Left), r - (N - 1)), r != s.Top);
      } else {
        for (int c = s.Left + N; c <= s.Right; ++c)
          if (editable(c, s.Top)) put(c, s.Top, GetCellEx(RemapCol(c - N), s.Top), c != s.Left);
      }
    } else {
      try {
        const double x = StrToFloat(first), y = StrToFloat(second);
        for (size_t k = 0; k < cells.size(); ++k)
          if (editable(cells[k].X, cells[k].Y))
            put(cells[k].X, cells[k].Y, Format(FloatFormat, {static_cast<double>(x + k * (y - x))}), k != 0);
      } catch (const Exception&) {
      }
    }
  }
  // Block repetition over a selection of several rows and columns.
  if (s.Right > s.Left && s.Bottom > s.Top) {
    int r2 = 0, c2 = 0;
    if (Rows == 1)
      for (int r = s.Top + 1; r <= s.Bottom; ++r) PasteFunc(s.Left, r, r2, c2);
    else if (Cols == 1)
      for (int c = s.Left + 1; c <= s.Right; ++c) PasteFunc(c, s.Top, r2, c2);
  }
}

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::ChangeScale(int M, int D) {
  TBaseGrid::ChangeScale(M, D);
  if (M == D || D == 0) return;
  auto scale = [&](TFont* f) {
    const long long v = static_cast<long long>(f->GetSize()) * M;
    f->SetSize(static_cast<int>(v >= 0 ? (v + D / 2) / D : (v - D / 2) / D));
  };
  scale(FixedFont());
  scale(ActiveCellFont());
}

bool TDavEvadurAvuz::HasComCtl470() { return true; }
