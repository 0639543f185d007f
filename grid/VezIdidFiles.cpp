// The grid's line-oriented text cell file (absolute coordinates) and text cell stream
// (coordinates relative to the save range). Each non-empty cell is one line "col,row,
// text" whose text is kept on one line by LfToFile; column widths are "cw col,width".
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "grid/VezIdid.h"
#include "grid/VezIdidTextOut.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {
// Leading blanks, a sign, the prefixes "$", "0x", "x", "X" (hexadecimal), then the value
// of the digits up to the first other character; 0 without digits. Saturates instead of
// overflowing.
int ReadLooseInteger(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  }
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    int d;
    const char c = s[i];
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else break;
    v = std::min<int64_t>(v * base + d, INT32_MAX);
  }
  return static_cast<int>(neg ? -v : v);
}

// The start of one cell's line "col,row,text": the column and row.
void AppendCellPrefix(TOutBytes& Out, int Col, int Row) {
  Out.AddInt(Col);
  Out.Add(',');
  Out.AddInt(Row);
  Out.Add(',');
}

// One cell's line "col,row,text" with the text kept on the line.
void AppendCellLine(TOutBytes& Out, int Col, int Row, const std::string& Text) {
  AppendCellPrefix(Out, Col, Row);
  if (!HoldsAnyOf<'\r', '\n', '\b'>(Text)) Out.Add(Text);  // nothing to encode
  else Out.Add(LfToFile(Text));
  Out.Add("\r\n");
}

// The lines of a text, read in place; a line ends at CR, LF or CR LF.
class TLineCursor {
public:
  TLineCursor(const char* P, size_t N) : FAt(P), FEnd(P + N) {}
  bool Next(std::string_view& Line) {
    if (FAt >= FEnd) return false;
    const char* q = FAt;
    while (q < FEnd && *q != '\r' && *q != '\n') ++q;
    Line = std::string_view(FAt, static_cast<size_t>(q - FAt));
    if (q < FEnd) {
      if (*q == '\r' && q + 1 < FEnd && q[1] == '\n') ++q;
      ++q;
    }
    FAt = q;
    return true;
  }

private:
  const char* FAt;
  const char* FEnd;
};

// A size line is bounded by what the file holds: a size of more cells than any real grid
// has ("100000,100000" in 17 bytes) is trimmed to the columns and rows the width and cell
// lines that follow it reach. Each(f) calls f(Width, Col, Row) for each of those lines
// (Row unused for a width line); columns and rows outside the declared size reach nothing.
constexpr std::int64_t MaxDeclaredCells = std::int64_t(1) << 22;
template <class TEach>
void BoundDeclaredSize(std::int64_t& Cols, std::int64_t& Rows, std::int64_t MinCols, std::int64_t MinRows, TEach Each) {
  if (Cols * Rows <= MaxDeclaredCells) return;
  std::int64_t heldCols = MinCols, heldRows = MinRows;
  Each([&](bool Width, std::int64_t Col, std::int64_t Row) {
    if (Col < 0 || Col >= Cols || (!Width && (Row < 0 || Row >= Rows))) return;
    heldCols = std::max(heldCols, Col + 1);
    if (!Width) heldRows = std::max(heldRows, Row + 1);
  });
  Cols = std::min(Cols, heldCols);
  Rows = std::min(Rows, heldRows);
}

// One line of a stream: up to a CR (dropped, and an LF right after it) or the stream's
// end. A CR followed by anything but LF leaves that byte for the next line.
std::string ReadStreamLine(TStream& S) {
  std::string line;
  char buf[256];
  for (;;) {
    const int64_t at = S.Position();
    const int64_t got = S.Read(buf, sizeof buf);
    if (got <= 0) return line;
    const void* cr = std::memchr(buf, '\r', static_cast<size_t>(got));
    if (!cr) {
      line.append(buf, static_cast<size_t>(got));
      continue;
    }
    const int64_t k = static_cast<const char*>(cr) - buf;
    line.append(buf, static_cast<size_t>(k));
    int64_t next = at + k + 1;
    if (k + 1 < got) {
      if (buf[k + 1] == '\n') ++next;
    } else {
      S.SetPosition(next);
      char c;
      if (S.Read(&c, 1) == 1 && c == '\n') ++next;
    }
    S.SetPosition(next);
    return line;
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::SaveToFile(const std::string& FileName) {
  const int hidden = ExchangeHiddenColumns ? NumHiddenColumns() : 0;
  const int c0 = GetSaveStartCol(), c1 = GetSaveEndCol() + hidden;
  const int r0 = GetSaveStartRow(), r1 = GetSaveEndRow();
  TSafeFileWrite file(FileName);
  TOutBytes out(file);
  out.Add(std::to_string(GetSaveColCount() + hidden) + "," + std::to_string(GetSaveRowCount()) + "\r\n");
  for (int c = c0; c <= c1; ++c)
    out.Add("cw " + std::to_string(c) + "," + std::to_string(c < ColCount() ? ColWidths(c) : DefaultColWidth()) + "\r\n");
  ExportNotification(esExportStart, -1);
  int last = -1;
  std::string v;
  const bool stored = SavesStoredTexts();
  const bool props = CellPropertiesCreated();
  // The bytes that send a stored text through SaveCell and the line encoding: the line
  // breaks, the encoding's BS and "<" (the text may be HTML).
  bool special[256] = {};
  for (const char c : {'\r', '\n', '\b', '<'}) special[static_cast<unsigned char>(c)] = true;
  for (int r = r0; r <= r1; ++r) {
    ExportNotification(esExportNewRow, r);
    for (int c = c0; c <= c1; ++c) {
      const int col = ExchangeHiddenColumns || FHiddenColCount == 0 ? c : RemapCol(c);
      // A plain stored text goes as it is, copied while its bytes are looked at; the rest
      // (and the line begun for it) through SaveCell and the encoding.
      if (stored) {
        const std::string& t = CellText(col, r);
        if (!t.empty() && (!props || !HasCellProperties(col, r))) {
          const size_t mark = out.Size();
          AppendCellPrefix(out, c, r);
          if (out.AddPlain(t, special)) {
            out.Add("\r\n");
            continue;
          }
          out.Cut(mark);
        }
      }
      SaveCell(col, r, v);
      if (!v.empty()) AppendCellLine(out, c, r, v);
    }
    out.Spill();
    if (OnFileProgress) RaiseProgress(static_cast<int>(std::lround(r * 100.0 / std::max(1, GetSaveRowCount() - 1))), last);
  }
  ExportNotification(esExportDone, -1);
  out.Commit();
}

void TDavEvadurAvuz::LoadFromFile(const std::string& FileName) {
  TMemoryStream m;
  m.LoadFromFile(FileName);
  TLineCursor lines(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
  const int fc = ExportFixedCells ? 0 : FixedCols(), fr = ExportFixedCells ? 0 : FixedRows();
  // In 64 bits: a declared size up to the largest int still takes the fixed cells in front.
  std::int64_t cols = 0, rows = 0;
  std::string_view line;
  if (lines.Next(line) && !line.empty()) {
    const size_t comma = line.find(',');
    cols = std::int64_t(ReadLooseInteger(line.substr(0, comma))) + fc;
    rows = comma == std::string_view::npos ? fr : std::int64_t(ReadLooseInteger(line.substr(comma + 1))) + fr;
  }
  // Checked before the grid changes: a file without a usable size line keeps the cells.
  if (cols <= 0 || rows <= 0) throw EVezIdidError("File contains no data or corrupt file " + FileName);
  // A width line "cw <col>,<width>" or a cell line "<col>,<row>,<text>": the column, the
  // row (cell lines only) and where the text starts.
  struct TParsed {
    bool Width;
    int Col, Row;
    size_t TextAt;
  };
  auto parse = [](std::string_view l) {
    if (l.compare(0, 2, "cw") == 0) {
      const size_t comma = l.find(',');
      const int col = ReadLooseInteger(l.size() > 3 ? l.substr(3, comma == std::string_view::npos ? std::string_view::npos : comma - 3) : std::string_view());
      return TParsed{true, col, 0, comma};
    }
    const size_t c1 = l.find(',');
    const size_t c2 = c1 == std::string_view::npos ? std::string_view::npos : l.find(',', c1 + 1);
    const int col = ReadLooseInteger(c1 == std::string_view::npos ? std::string_view() : l.substr(0, c1));
    const int row = ReadLooseInteger(c2 == std::string_view::npos ? std::string_view() : l.substr(c1 + 1, c2 - c1 - 1));
    return TParsed{false, col, row, c2};
  };
  BoundDeclaredSize(cols, rows, fc + 1, fr + 1, [&](auto Reach) {
    TLineCursor scan = lines;
    while (scan.Next(line)) {
      const TParsed p = parse(line);
      Reach(p.Width, p.Col, p.Row);
    }
  });
  SetColCount(static_cast<int>(cols));
  SetRowCount(static_cast<int>(rows));
  int last = -1;
  std::string text;
  for (size_t i = 1; lines.Next(line); ++i) {
    const TParsed p = parse(line);
    const int col = p.Col, row = p.Row;
    const size_t c2 = p.TextAt;
    if (p.Width) {
      const int width = c2 == std::string_view::npos ? 0 : ReadLooseInteger(line.substr(c2 + 1, 255));
      if (col >= 0 && col < ColCount()) SetColWidths(col, width);
      continue;
    }
    if (col >= 0 && col < ColCount() && row >= 0 && row < RowCount()) {
      text.assign(c2 == std::string_view::npos ? line : line.substr(c2 + 1));
      // A text without the encoding's BS and without a CR reads as it stands.
      if (!HoldsAnyOf<'\b', '\r'>(text)) LoadCell(col, row, text);
      else LoadCell(col, row, FileToLf(text, Multilinecells));
    }
    if (OnFileProgress) RaiseProgress(static_cast<int>(std::lround(row * 100.0 / std::max(1, RowCount() - 1))), last);
    // Keeps the interface live during long loads without paying for it on every line.
    if ((i & 4095) == 0) Application->ProcessMessages();
  }
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}

void TDavEvadurAvuz::SaveToStream(TStream& Stream) {
  TOutBytes out;
  out.Add(std::to_string(GetSaveColCount()) + "," + std::to_string(GetSaveRowCount()) + "\r\n");
  for (int c = 0; c < ColCount(); ++c) out.Add("cw " + std::to_string(c) + "," + std::to_string(ColWidths(c)) + "\r\n");
  ExportNotification(esExportStart, -1);
  const int c0 = GetSaveStartCol(), r0 = GetSaveStartRow();
  std::string v;
  for (int r = r0; r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    for (int c = c0; c <= GetSaveEndCol(); ++c) {
      SaveCell(RemapCol(c), r, v);
      if (v.empty()) continue;
      AppendCellLine(out, c - c0, r - r0, v);
    }
  }
  ExportNotification(esExportDone, -1);
  Stream.WriteBuffer(out.Text().data(), static_cast<int64_t>(out.Text().size()));
}

void TDavEvadurAvuz::LoadFromStream(TStream& Stream) {
  const int c0 = GetSaveStartCol(), r0 = GetSaveStartRow();
  // One line after the size line: a width line "cw <col>,<width>" (the column absolute), a
  // cell line "<col>,<row>,<text>" (relative to the save range), or a foreign line that
  // ends the cells and stays in the stream for the next reader (Foreign set). Coordinates
  // are read as 64-bit values, so a column near the integer limit plus the range's start
  // overflows nothing.
  struct TStreamLine {
    bool Foreign = false, Width = false;
    std::int64_t Col = 0, Row = 0;
    std::string Line;
    size_t TextAt = 0;
  };
  auto next = [&](TStreamLine& L) {
    const int64_t at = Stream.Position();
    L = TStreamLine{};
    L.Line = ReadStreamLine(Stream);
    if (L.Line.compare(0, 2, "cw") == 0) {
      const std::string rest = L.Line.substr(std::min<size_t>(3, L.Line.size()));
      const size_t comma = rest.find(',');
      L.Width = true;
      L.Col = StrToInt(rest.substr(0, comma));
      L.Row = StrToInt(comma == std::string::npos ? std::string() : rest.substr(comma + 1));  // the width
      return;
    }
    const size_t c1 = L.Line.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : L.Line.find(',', c1 + 1);
    if (c1 == std::string::npos || c1 == 0 || c2 == std::string::npos || c2 == c1 + 1) {
      Stream.SetPosition(at);
      L.Foreign = true;
      return;
    }
    L.Col = std::int64_t(StrToInt(L.Line.substr(0, c1))) + c0;
    L.Row = std::int64_t(StrToInt(L.Line.substr(c1 + 1, c2 - c1 - 1))) + r0;
    L.TextAt = c2 + 1;
  };
  TStreamLine l;
  if (Stream.Position() < Stream.Size()) {
    const int64_t at = Stream.Position();
    const std::string first = ReadStreamLine(Stream);
    if (first.empty()) {
      Stream.SetPosition(at);
    } else {
      const size_t comma = first.find(',');
      if (comma == std::string::npos) throw EConvertError("'" + first + "' is not a valid integer value");
      const int cols = StrToInt(first.substr(0, comma)), rows = StrToInt(first.substr(comma + 1));
      if (cols < 0 || rows < 0) throw EConvertError("'" + first + "' is not a valid size");
      // Checked against the lines that follow before the grid changes; a line that cannot
      // be read raises here with the grid as it was.
      std::int64_t allCols = std::int64_t(cols) + c0, allRows = std::int64_t(rows) + r0;
      BoundDeclaredSize(allCols, allRows, c0 + 1, r0 + 1, [&](auto Reach) {
        const int64_t from = Stream.Position();
        while (Stream.Position() < Stream.Size()) {
          next(l);
          if (l.Foreign) break;
          Reach(l.Width, l.Col, l.Row);
        }
        Stream.SetPosition(from);
      });
      // Beyond the integer range is beyond any grid: refused as the grid refuses a vast size.
      if (allCols > INT32_MAX || allRows > INT32_MAX) throw EInvalidGridOperation("Grid too large for operation");
      SetColCount(static_cast<int>(allCols));
      SetRowCount(static_cast<int>(allRows));
    }
  }
  while (Stream.Position() < Stream.Size()) {
    next(l);
    if (l.Foreign) break;
    if (l.Width) {
      if (l.Col >= 0 && l.Col < ColCount()) SetColWidths(static_cast<int>(l.Col), static_cast<int>(l.Row));
    } else if (l.Col >= 0 && l.Col < GetAllColCount() && l.Row >= 0 && l.Row < RowCount()) {
      LoadCell(static_cast<int>(l.Col), static_cast<int>(l.Row), FileToLf(l.Line.substr(l.TextAt), Multilinecells));
    }
  }
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}
