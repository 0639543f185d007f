// Delimiter-separated text (CSV), the ASCII layout for people and fixed-width columns.
//
// CSV records keep each cell in one field whatever it holds: a field with the delimiter,
// a double quote or a line break is enclosed in double quotes (quotes doubled), line
// breaks travel as #11 (or as LF inside an already quoted field). The reader takes a
// line break inside a quoted field as part of the field, so files of other programs
// that write line breaks inside quotes load cell by cell.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <typeinfo>

#include "grid/ReadableFile.h"
#include "grid/VezIdid.h"
#include "grid/VezIdidTextOut.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The whole file, read straight into the string.
std::string LoadBytes(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  CheckLoadableSize(stream);
  std::string s(static_cast<size_t>(stream.Size()), '\0');
  if (!s.empty()) stream.ReadBuffer(s.data(), static_cast<int64_t>(s.size()));
  return s;
}

// The whole new content goes through a temporary beside the file; a failed write keeps
// the old file. Appending writes the old content and the new one the same way.
void SaveBytes(const std::string& FileName, const std::string& Bytes, bool Append) {
  if (Append) SaveFileBytes(FileName, LoadBytes(FileName) + Bytes);
  else SaveFileBytes(FileName, Bytes);
}

// Physical lines (CR, LF or CR LF end a line).
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

// The first physical lines of a text (CR, LF or CR LF end a line), at most Count.
std::vector<std::string> FirstLines(const std::string& s, size_t Count) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < s.size() && lines.size() < Count; ++i) {
    if (s[i] != '\r' && s[i] != '\n') continue;
    lines.push_back(s.substr(start, i - start));
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (lines.size() < Count && start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

// Records: like lines, but a line break inside a field that opens with a double quote
// (right after the delimiter or at the record's start) belongs to the field. Each
// record is the text between its line breaks, so records are views into S.
//
// The text is scanned a run at a time (memchr): for the line's end, then for a quote
// before it that opens a field, then for the quote that closes that field.
std::vector<std::string_view> SplitRecords(const std::string& s, char Delim) {
  std::vector<std::string_view> recs;
  const char* p = s.data();
  const size_t n = s.size();
  // A quote, CR or LF as the delimiter makes every such character a field start: those
  // take the plain walk over every byte.
  if (Delim == '"' || Delim == '\r' || Delim == '\n') {
    size_t start = 0;
    bool inQuote = false, fieldStart = true;
    for (size_t i = 0; i < n; ++i) {
      const char c = p[i];
      if (inQuote) {
        if (c == '"') {
          if (i + 1 < n && p[i + 1] == '"') ++i;
          else inQuote = false;
        }
        continue;
      }
      if (c == '\r' || c == '\n') {
        recs.emplace_back(p + start, i - start);
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
        start = i + 1;
        fieldStart = true;
        continue;
      }
      if (c == '"' && fieldStart) inQuote = true;
      fieldStart = c == Delim;
    }
    if (start < n) recs.emplace_back(p + start, n - start);
    return recs;
  }
  // The next CR and LF at or after the scan's position (n when there is none), kept
  // between scans so that a long line with many quoted fields is searched once.
  size_t nextCr = 0, nextLf = 0;
  bool crKnown = false, lfKnown = false;
  const auto find = [&](char c, size_t from) {
    const void* hit = std::memchr(p + from, c, n - from);
    return hit ? size_t(static_cast<const char*>(hit) - p) : n;
  };
  size_t start = 0, i = 0;
  while (i < n) {
    if (!lfKnown || nextLf < i) nextLf = find('\n', i), lfKnown = true;
    if (!crKnown || nextCr < i) nextCr = find('\r', i), crKnown = true;
    const size_t lineEnd = std::min(nextCr, nextLf);
    // A quote before the line's end that opens a field.
    size_t q = i;
    bool opens = false;
    while (Delim != '\0' && q < lineEnd) {
      const void* hit = std::memchr(p + q, '"', lineEnd - q);
      if (!hit) break;
      q = size_t(static_cast<const char*>(hit) - p);
      if (q == start || p[q - 1] == Delim) {
        opens = true;
        break;
      }
      ++q;
    }
    if (!opens) {
      if (lineEnd == n) break;
      recs.emplace_back(p + start, lineEnd - start);
      i = lineEnd;
      if (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ++i;
      start = i = i + 1;
      continue;
    }
    // The quoted field runs to its closing quote (doubled quotes are one quote), line
    // breaks included; one never closed takes the rest of the text.
    size_t j = q + 1;
    for (;;) {
      j = find('"', j);
      if (j == n) break;
      if (j + 1 < n && p[j + 1] == '"') {
        j += 2;
        continue;
      }
      ++j;
      break;
    }
    i = j;
  }
  if (start < n) recs.emplace_back(p + start, n - start);
  return recs;
}

// Line breaks of a field back to the grid's CR LF: #11, a bare LF or a bare CR.
std::string FieldLineBreaks(const std::string& s) {
  if (s.find_first_of("\r\n\x0B") == std::string::npos) return s;
  std::string r;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\x0B' || c == '\n') r += "\r\n";
    else if (c == '\r') {
      r += "\r\n";
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else r += c;
  }
  return r;
}

// The fields of one record. A field that opens with a double quote runs to the quote
// that closes it (doubled quotes are one quote); what stands between that quote and the
// next delimiter is dropped. An opening quote that is never closed takes the rest of the
// record. Other fields run to the next delimiter, doubled quotes read as one.
//
// Fills Fields from the front, reusing the strings already there, and returns the count.
size_t SplitFields(std::string_view rec, char Delim, bool Java, std::vector<std::string>& Fields) {
  size_t n = 0;
  auto next = [&]() -> std::string& {
    if (n == Fields.size()) Fields.emplace_back();
    std::string& f = Fields[n++];
    f.clear();
    return f;
  };
  if (Delim == '\0') {
    next().assign(rec);
    return n;
  }
  constexpr size_t npos = std::string_view::npos;
  size_t i = 0;
  for (;;) {
    std::string& f = next();
    if (i < rec.size() && rec[i] == '"') {
      size_t j = i + 1;
      for (; j < rec.size(); ++j) {
        if (rec[j] != '"') {
          f += rec[j];
          continue;
        }
        if (j + 1 < rec.size() && rec[j + 1] == '"') {
          f += '"';
          ++j;
          continue;
        }
        break;
      }
      i = j < rec.size() ? rec.find(Delim, j + 1) : npos;
    } else {
      const size_t d = rec.find(Delim, i);
      const std::string_view raw = rec.substr(i, d == npos ? npos : d - i);
      if (raw.find('"') == npos) f.assign(raw);
      else f = DoubleToSingleChar('"', std::string(raw));
      i = d;
    }
    if (Java) JavaToLineFeeds(f);
    else if (HoldsAnyOf<'\r', '\n', '\x0B'>(f)) f = FieldLineBreaks(f);
    if (i == npos) break;
    ++i;  // past the delimiter; a record ending with it has an empty last field
  }
  return n;
}

// True when the fields of a record are the text between its delimiters as they stand:
// no quote to undo, no #11 to turn into a line break (a record holds a CR or LF only
// inside a quoted field) and a real delimiter.
bool PlainRecord(std::string_view Rec, char Delim, bool Java) {
  return Delim != '\0' && !Java && !std::memchr(Rec.data(), '"', Rec.size()) &&
         !std::memchr(Rec.data(), '\x0B', Rec.size());
}

// True when every byte is ASCII, which reads the same in the OEM code page.
bool AsciiOnly(std::string_view S) {
  unsigned char any = 0;
  for (const char c : S) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// Three passes over the first two lines: equal single-occurrence counts, equal plain
// counts, then the highest plain count; candidates in order break ties.
char DetectDelimiter(const std::string& a, const std::string& b) {
  static const char cand[] = {',', ';', '#', '\t', '|', '@', '*', '-', '+', '&'};
  char best = '\0';
  int n = 0;
  for (char c : cand) {
    const int x = NumSingleChar(c, a), y = NumSingleChar(c, b);
    if (x == y && x > n) best = c, n = x;
  }
  if (n == 0)
    for (char c : cand) {
      const int x = NumChar(c, a), y = NumChar(c, b);
      if (x == y && x > n) best = c, n = x;
    }
  if (n == 0)
    for (char c : cand) {
      const int x = NumChar(c, a), y = NumChar(c, b);
      if (x > n || y > n) best = c, n = std::max(x, y);
    }
  return best;
}

// True when a field goes out as it is: none of the delimiter, a quote or a line break.
bool PlainField(const std::string& v, char Delim) {
  return Delim == ',' ? !HoldsAnyOf<',', '"', '\r', '\n'>(v) : !HoldsAnyOf4(v, Delim, '"', '\r', '\n');
}

// Length in characters of UTF-8 text.
int CharLen(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
// The byte offset of character k (or the text's size).
size_t CharOffset(const std::string& s, int k) {
  size_t i = 0;
  for (int n = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && n++ == k) return i;
  return s.size();
}
}  // namespace

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::OutputToCSV(const std::string& FileName, bool Append) {
  if (Append && !std::filesystem::exists(FileName)) throw EFOpenError("Cannot open file \"" + FileName + "\"");
  const int hidden = ExchangeHiddenColumns ? NumHiddenColumns() : 0;
  const char delim = CSVDelimiter ? CSVDelimiter : ',';
  TSafeFileWrite file(FileName);
  TOutBytes out(file);
  if (Append) {
    out.Add(LoadBytes(FileName));
    if (!out.Text().empty() && out.Last() != '\n' && out.Last() != '\r') out.Add("\r\n");
  }
  ExportNotification(esExportStart, -1);
  int last = -1;
  std::string v;
  const bool stored = !CSVAlwaysQuote && SavesStoredTexts();
  const bool props = CellPropertiesCreated();
  // The bytes that send a stored text through SaveCell and the quoting: the delimiter, a
  // quote, a line break, "<" (the text may be HTML) and, for the OEM code page, any byte
  // that is not ASCII (ASCII is the same in both).
  bool special[256] = {};
  for (const char c : {delim, '"', '\r', '\n', '<'}) special[static_cast<unsigned char>(c)] = true;
  if (OemConvert) std::fill(special + 0x80, special + 0x100, true);
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    const int k0 = GetSaveStartCol(), k1 = GetSaveEndCol() + hidden;
    for (int k = k0; k <= k1; ++k) {
      if (k > k0) out.Add(delim);
      const int col = ExchangeHiddenColumns || FHiddenColCount == 0 ? k : RemapCol(k);
      // A plain stored text goes as it is, copied while its bytes are looked at; the rest
      // through SaveCell and the quoting.
      if (stored) {
        const std::string& t = CellText(col, r);
        if (!t.empty() && (!props || !HasCellProperties(col, r)) && out.AddPlain(t, special)) continue;
      }
      SaveCell(col, r, v);
      if (!v.empty() && !OemConvert && !CSVAlwaysQuote && PlainField(v, delim)) {
        out.Add(v);
        continue;
      }
      std::string f = CSVQuotes(v);
      if (OemConvert && !AsciiOnly(f)) StringToOem(f);
      bool quoted = false;
      if (CSVAlwaysQuote || (f.find(delim) == std::string::npos && f.find('"') != std::string::npos)) {
        f = '"' + f + '"';
        quoted = true;
      }
      if (v.empty()) {
        out.Add(CSVJavaMode ? "^" : (QuoteEmptyCells || CSVAlwaysQuote ? "\"\"" : ""));
        continue;
      }
      // Any line break is encoded, whether or not the grid shows several lines: a raw
      // one would end the record in the middle of the field.
      const bool breaks = f.find_first_of("\r\n") != std::string::npos;
      if (f.find(delim) != std::string::npos || breaks) {
        if (CSVJavaMode) LineFeedsToJava(f);
        else if (quoted) LineFeedsToCSVNQ(f);
        else {
          LineFeedsToCSV(f);
          if (f.find('\r') != std::string::npos) {  // a CR without LF
            for (char& ch : f)
              if (ch == '\r') ch = '\x0B';
          }
        }
      }
      out.Add(f);
    }
    out.Add("\r\n");
    out.Spill();
    if (OnFileProgress) RaiseProgress(static_cast<int>(std::lround(r * 100.0 / std::max(1, RowCount() - 1))), last);
  }
  ExportNotification(esExportDone, -1);
  out.Commit();
}

void TDavEvadurAvuz::InputFromCSV(const std::string& FileName, bool Insert, int MaxRows) {
  const int fc = ExportFixedCells ? 0 : FixedCols(), fr = ExportFixedCells ? 0 : FixedRows();
  const std::string bytes = LoadBytes(FileName);
  const std::vector<std::string> physical = FirstLines(bytes, 2);
  if (physical.empty()) throw Exception("File is empty");
  int row = fr;
  std::vector<std::string> footer;
  const bool floating = FloatingFooter()->Visible();
  if (Insert) {
    row = RowCount();
    if (floating && RowCount() > 0) {
      for (int c = 0; c < GetAllColCount(); ++c) footer.push_back(GetCellEx(c, RowCount() - 1));
      NilRow(RowCount() - 1);
      row = RowCount() - 1;
    }
  }
  char delim = CSVDelimiter;
  if (delim == '\0') delim = DetectDelimiter(physical[0], physical.size() > 1 ? physical[1] : std::string());
  const std::vector<std::string_view> recs = SplitRecords(bytes, delim);
  size_t first = CSVReadFirstLine ? 0 : 1;
  const int total = static_cast<int>(recs.size()) - static_cast<int>(first);
  if (OnFileProgress)
    SetRowCount(Insert ? static_cast<int>(recs.size()) + RowCount() : static_cast<int>(recs.size()) + fr + FixedFooters());
  const int hidden = ExchangeHiddenColumns ? NumHiddenColumns() : 0;
  int done = 0, last = -1;
  std::vector<std::string> fields;
  std::vector<std::string_view> plain;  // the fields of a plain record
  std::string converted, text;
  // Without a load event or a derived grid's LoadCell a field goes from the file's bytes
  // into the store in one copy, a plain record's fields into their row at once.
  const bool direct = !OnLoadCell && typeid(*this) == typeid(TDavEvadurAvuz);
  // One repaint for the whole load, as for a paste: while a row's strings are in an update
  // the store repaints no single cell, and the end of the update repaints the grid and
  // reloads the editor's cell. Not while the in-place editor is shown, so that what is typed
  // there stays.
  struct TRepaintOnce {
    TStrings* Lock;
    ~TRepaintOnce() {
      if (Lock) Lock->EndUpdate();
    }
  } repaint{direct && !EditorMode() ? TStringGrid::Rows(fr) : nullptr};
  if (repaint.Lock) repaint.Lock->BeginUpdate();
  const auto widen = [&](int Col) {
    if (Col >= ColCount() + hidden) SetColCount(Col + 1 - hidden);
  };
  for (size_t i = first; i < recs.size(); ++i) {
    if (MaxRows > 0 && done >= MaxRows) break;
    std::string_view rec = recs[i];
    if (OemConvert && !AsciiOnly(rec)) {
      converted.assign(rec);
      OemToString(converted);
      rec = converted;
    }
    // Room for every record left at once (the count is trimmed at the end).
    if (row >= RowCount() - FixedFooters()) SetRowCount(row + std::max<int>(1000, static_cast<int>(recs.size() - i)));
    int col = fc;
    if (PlainRecord(rec, delim, CSVJavaMode)) {
      plain.clear();
      for (size_t at = 0;;) {
        const void* hit = std::memchr(rec.data() + at, delim, rec.size() - at);
        const size_t end = hit ? size_t(static_cast<const char*>(hit) - rec.data()) : rec.size();
        const std::string_view field = rec.substr(at, end - at);
        widen(col);
        if (direct) plain.push_back(field);
        else LoadCell(col, row, text.assign(field));
        ++col;
        if (!hit) break;
        at = end + 1;  // a record ending with the delimiter has an empty last field
      }
      if (direct) SetRowTexts(row, col - static_cast<int>(plain.size()), plain.data(), static_cast<int>(plain.size()));
    } else {
      const size_t n = SplitFields(rec, delim, CSVJavaMode, fields);
      for (size_t k = 0; k < n; ++k, ++col) {
        widen(col);
        if (direct) SetCellText(col, row, fields[k]);
        else LoadCell(col, row, fields[k]);
      }
    }
    ++row;
    ++done;
    if (OnFileProgress && total >= 1) RaiseProgress(static_cast<int>(std::lround(done * 100.0 / total)), last);
  }
  SetRowCount(std::max(row + FixedFooters(), 1));
  if (floating && Insert)
    for (int c = 0; c < static_cast<int>(footer.size()) && c < GetAllColCount(); ++c) SetCellEx(c, RowCount() - 1, footer[c]);
  else if (floating)
    NilRow(RowCount() - 1);
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::SaveToASCIIInt(const std::string& FileName, bool Append) {
  const int hidden = ExchangeHiddenColumns ? NumHiddenColumns() : 0;
  const int c0 = ExportFixedCells ? 0 : FixedCols(), r0 = ExportFixedCells ? 0 : FixedRows();
  std::vector<int> cols;
  for (int c = c0; c < ColCount() + hidden; ++c) cols.push_back(ExchangeHiddenColumns ? c : RemapCol(c));
  std::string v;
  // Widths for any number of columns: the longest line of each column, all rows.
  std::vector<int> width(cols.size(), 0);
  for (size_t k = 0; k < cols.size(); ++k)
    for (int r = 0; r < RowCount(); ++r) {
      SaveCell(cols[k], r, v);
      size_t start = 0;
      for (;;) {
        const size_t cr = Multilinecells ? v.find('\r', start) : std::string::npos;
        std::string piece = v.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
        if (!piece.empty() && piece[0] == '\n') piece.erase(0, 1);
        width[k] = std::max(width[k], CharLen(piece));
        if (cr == std::string::npos) break;
        start = cr + 1;
      }
    }
  std::vector<int> pos(cols.size(), 0);
  for (size_t k = 1; k < cols.size(); ++k) pos[k] = pos[k - 1] + width[k - 1] + 1;
  std::string out;
  if (Append && std::filesystem::exists(FileName)) {
    out = LoadBytes(FileName);
    if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += "\r\n";
  }
  auto align = [&](std::string s, TAlignment a, int w) {
    if (a == taRightJustify) {
      const int n = CharLen(s);
      if (n < w) s.insert(0, static_cast<size_t>(w - n), ' ');
    } else if (a == taCenter) {
      while (CharLen(s) < w) s = ' ' + s + ' ';
    }
    return s;
  };
  ExportNotification(esExportStart, -1);
  for (int r = r0; r < RowCount(); ++r) {
    ExportNotification(esExportNewRow, r);
    std::string line;
    std::vector<std::string> cont;
    for (size_t k = 0; k < cols.size(); ++k) {
      SaveCell(cols[k], r, v);
      const TAlignment a = GetCellAlignment(cols[k], r);
      std::string firstLine = v;
      const size_t br = v.find("\r\n");
      if (br != std::string::npos) {
        firstLine = v.substr(0, br);
        if (Multilinecells) {
          size_t start = br + 2;
          for (size_t i = 1;; ++i) {
            const size_t nx = v.find("\r\n", start);
            const std::string piece = v.substr(start, nx == std::string::npos ? std::string::npos : nx - start);
            if (cont.size() < i) cont.emplace_back();
            std::string& cl = cont[i - 1];
            const int n = CharLen(cl);
            if (n < pos[k]) cl.append(static_cast<size_t>(pos[k] - n), ' ');
            cl += align(piece, a, width[k]);
            if (nx == std::string::npos) break;
            start = nx + 2;
          }
        }
      }
      const std::string p = align(firstLine, a, width[k]);
      line += p;
      const int n = CharLen(p);
      if (n <= width[k]) line.append(static_cast<size_t>(width[k] - n + 1), ' ');
    }
    out += line + "\r\n";
    for (const std::string& cl : cont) out += cl + "\r\n";
  }
  ExportNotification(esExportDone, -1);
  SaveBytes(FileName, out, false);
}

void TDavEvadurAvuz::SaveToFixed(const std::string& FileName, TIntList* Widths) {
  const int hidden = ExchangeHiddenColumns ? NumHiddenColumns() : 0;
  std::vector<int> cols;
  for (int c = GetSaveStartCol(); c <= GetSaveEndCol() + hidden; ++c) cols.push_back(ExchangeHiddenColumns ? c : RemapCol(c));
  std::string v;
  for (size_t p = 0; p < cols.size(); ++p)
    if (static_cast<int>(p) >= Widths->Count()) {
      int w = 0;
      for (int r = 0; r < RowCount(); ++r) {
        SaveCell(cols[p], r, v);
        w = std::max(w, CharLen(v));
      }
      Widths->Add(w + 1);
    }
  std::string out;
  ExportNotification(esExportStart, -1);
  for (int r = GetSaveStartRow(); r <= GetSaveEndRow(); ++r) {
    ExportNotification(esExportNewRow, r);
    for (size_t p = 0; p < cols.size(); ++p) {
      SaveCell(cols[p], r, v);
      const int w = std::max(0, Widths->Items()[p]);
      const int n = CharLen(v);
      if (n > w) v.resize(CharOffset(v, w));
      else v.append(static_cast<size_t>(w - n), ' ');
      out += v;
    }
    out += "\r\n";
  }
  ExportNotification(esExportDone, -1);
  try {
    SaveBytes(FileName, out, false);
  } catch (const EStreamError&) {
    throw EVezIdidError("Cannot Create file " + FileName);
  }
}

void TDavEvadurAvuz::LoadFromFixed(const std::string& FileName, TIntList* Positions, bool Trim, int MaxLines) {
  const std::string bytes = LoadReadableFile(FileName, [&] { throw EVezIdidError("File " + FileName + " not found"); });
  std::vector<int> p = Positions->Items();
  std::sort(p.begin(), p.end());
  Positions->Clear();
  for (int x : p) Positions->Add(x);
  const int n = static_cast<int>(p.size());
  if (n < 2) return;  // no field is delimited
  SetColCount(FixedCols() + n - 1);
  int row = GetSaveStartRow(), lines = 0;
  const std::vector<std::string> all = SplitLines(bytes);
  for (size_t li = 0; li < all.size(); ++li) {
    if (row >= RowCount()) SetRowCount(row + 1);
    const std::string& line = all[li];
    int col = GetSaveStartCol();
    for (int k = 0; k + 1 < n; ++k) {
      const int a = std::max(1, p[k]), b = std::max(a, p[k + 1]);
      const size_t from = CharOffset(line, a - 1), to = CharOffset(line, b - 1);
      std::string f = from < to ? line.substr(from, to - from) : std::string();
      if (Trim) f = ::Trim(f);
      LoadCell(col, row, f);
      ++col;
    }
    ++row;
    ++lines;
    if (MaxLines != -1 && lines >= std::max(MaxLines, 1)) break;
  }
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}
