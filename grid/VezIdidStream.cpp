// The grid's binary cell stream: a sequence of small records in the platform's binary
// component form ("TPF0"), one grid record, then per cell a cell record, a properties
// record, a graphic record and a graphic payload record as the cell needs them. The
// same bytes are the payload of the grid's private clipboard format.
//
// Coordinates are 32-bit. A reader checks every record before it changes the grid: the
// grid record's width and height lists must hold exactly its column and row counts
// (which also bounds the counts by the stream's size), cell records outside the grid
// are skipped, and a record of the wrong class raises EReadError.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Filer.h"
#include "platform/win/WinUser.h"
#include "platform/win/GlobalMemory.h"

namespace {
TFormProperty Prop(const std::string& Name, TFormValue V) {
  TFormProperty p;
  p.Name = Name;
  p.Value = std::move(V);
  return p;
}
TFormValue Int(int64_t v) { return TFormValue::MakeInt(v); }
TFormValue Bool(bool v) { return TFormValue::MakeBool(v); }
TFormValue Str(const std::string& s) { return TFormValue::MakeString(s); }
TFormValue Bin(const std::string& s) {
  TFormValue v;
  v.Kind = TFormValue::vkBinary;
  v.Str = s;
  return v;
}
TFormValue Float(double d) {
  TFormValue v;
  v.Kind = TFormValue::vkFloat;
  v.Float = d;
  v.FloatType = ftDouble;
  return v;
}

void WriteRecord(TStream& S, const std::string& ClassName, std::vector<TFormProperty> Props) {
  TFormObject o;
  o.ClassName = ClassName;
  o.Props = std::move(Props);
  WriteBinaryForm(S, o);
}

// A record read back, with typed access to its fields.
struct TRecord {
  TFormObject O;
  const TFormValue* Find(const std::string& Name) const {
    for (const TFormProperty& p : O.Props)
      if (p.Name == Name) return &p.Value;
    return nullptr;
  }
  int64_t GetInt(const std::string& Name, int64_t Default = 0) const {
    const TFormValue* v = Find(Name);
    if (!v) return Default;
    if (v->Kind != TFormValue::vkInt) throw EReadError("Invalid property value: " + Name);
    return v->Int;
  }
  bool GetBool(const std::string& Name, bool Default = false) const {
    const TFormValue* v = Find(Name);
    if (!v) return Default;
    if (v->Kind != TFormValue::vkBool) throw EReadError("Invalid property value: " + Name);
    return v->Bool;
  }
  std::string GetStr(const std::string& Name) const {
    const TFormValue* v = Find(Name);
    if (!v) return {};
    if (v->Kind != TFormValue::vkString && v->Kind != TFormValue::vkBinary)
      throw EReadError("Invalid property value: " + Name);
    return v->Str;
  }
  double GetFloat(const std::string& Name) const {
    const TFormValue* v = Find(Name);
    if (!v) return 0;
    if (v->Kind == TFormValue::vkInt) return static_cast<double>(v->Int);
    if (v->Kind != TFormValue::vkFloat) throw EReadError("Invalid property value: " + Name);
    return static_cast<double>(v->Float);
  }
};

// Cell records are most of a stream and most of them are plain: column, row, text and
// no properties. They are encoded here straight into a buffer, byte for byte as the form
// writer encodes the same record, and the buffer goes to the stream in large blocks; the
// rarer property and graphic records go through the form writer after a flush.
class TRecordBuffer {
public:
  explicit TRecordBuffer(TStream& S) : FStream(S) {}
  void CellRecord(int64_t Col, int64_t Row, const std::string& Text, bool HasProp) {
    // Signature, class name, the empty object name, then the named values.
    Lit("TPF0\x0BTGridCellIO\x00\x03" "Col");
    Int(Col);
    Lit("\x03Row");
    Int(Row);
    if (!Text.empty()) {
      Lit("\x04" "Cell");
      Str(Text);
    }
    Lit("\x07HasProp");
    FOut += static_cast<char>(HasProp ? vaTrue : vaFalse);
    FOut += static_cast<char>(vaNull);  // end of the properties
    FOut += static_cast<char>(vaNull);  // no children
    if (FOut.size() >= kBlock) Flush();
  }
  void Flush() {
    FStream.WriteBuffer(FOut.data(), static_cast<int64_t>(FOut.size()));
    FOut.clear();
  }

private:
  static constexpr size_t kBlock = 1 << 16;
  template <size_t N>
  void Lit(const char (&s)[N]) {
    FOut.append(s, N - 1);
  }
  void Byte(uint8_t b) { FOut += static_cast<char>(b); }
  void Int32(int64_t n) {
    const auto u = static_cast<uint32_t>(n);
    const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    FOut.append(b, 4);
  }
  void Int(int64_t n) {
    if (n >= -128 && n <= 127) {
      Byte(vaInt8);
      Byte(static_cast<uint8_t>(n));
    } else if (n >= -32768 && n <= 32767) {
      Byte(vaInt16);
      Byte(static_cast<uint8_t>(n));
      Byte(static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8));
    } else if (n >= INT32_MIN && n <= INT32_MAX) {
      Byte(vaInt32);
      Int32(n);
    } else {
      Byte(vaInt64);
      for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(static_cast<uint64_t>(n) >> (8 * i)));
    }
  }
  void Str(const std::string& s) {
    const bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii && s.size() <= 255) {
      Byte(vaString);
      Byte(static_cast<uint8_t>(s.size()));
    } else {
      Byte(ascii ? vaLString : vaUTF8String);
      Int32(static_cast<int64_t>(s.size()));
    }
    FOut += s;
  }
  TStream& FStream;
  std::string FOut;
};

// The stream's bytes where the stream keeps them in memory, else a copy of what is left.
class TStreamBytes {
public:
  explicit TStreamBytes(TStream& S) {
    if (auto* m = dynamic_cast<TMemoryStream*>(&S)) {
      FData = static_cast<const char*>(m->Memory());
      FSize = m->Size();
    } else if (auto* t = dynamic_cast<TStringStream*>(&S)) {
      FData = t->DataString().data();
      FSize = t->Size();
    } else {
      // Read to the end into a memory stream the reader then works on.
      const int64_t rest = S.Size() - S.Position();
      if (rest > 0) FCopy.CopyFrom(S, rest);
      FCopy.SetPosition(0);
      FData = static_cast<const char*>(FCopy.Memory());
      FSize = FCopy.Size();
      FCopied = true;
    }
  }
  // The stream the records are read from, whose bytes Data() holds: the caller's, or the copy.
  TStream& Stream(TStream& S) { return FCopied ? FCopy : S; }
  const char* Data() const { return FData; }
  int64_t Size() const { return FSize; }

private:
  TMemoryStream FCopy;
  bool FCopied = false;
  const char* FData = nullptr;
  int64_t FSize = 0;
};

// True when the N bytes at P are all ASCII: read by words, the last word overlapping the
// one before it so no byte is read alone.
bool IsAscii(const char* p, size_t n) {
  if (n >= 8) {
    uint64_t acc = 0, w;
    for (size_t i = 0; i + 8 < n; i += 8) {
      std::memcpy(&w, p + i, 8);
      acc |= w;
    }
    std::memcpy(&w, p + n - 8, 8);
    return ((acc | w) & 0x8080808080808080u) == 0;
  }
  if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    return ((a | b) & 0x80808080u) == 0;
  }
  unsigned acc = 0;
  for (size_t i = 0; i < n; ++i) acc |= static_cast<unsigned char>(p[i]);
  return acc < 0x80;
}

bool IsValidUtf8(const char* p, size_t n) {
  if (IsAscii(p, n)) return true;
  for (size_t i = 0; i < n;) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || len > n - i) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(p[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// A plain cell record read in place.
struct TPlainCell {
  int64_t Col = 0, Row = 0;
  const char* Text = nullptr;
  size_t TextLen = 0;
  bool HasProp = false;
};

// Reads an integer value (its type byte first) at P into V; false when it is none or cut.
bool ReadPlainInt(const char*& P, const char* End, int64_t& V) {
  if (P == End) return false;
  const auto type = static_cast<uint8_t>(*P);
  const size_t w = type == vaInt8 ? 1 : type == vaInt16 ? 2 : type == vaInt32 ? 4 : type == vaInt64 ? 8 : 0;
  if (w == 0 || static_cast<size_t>(End - P) < w + 1) return false;
  uint64_t u = 0;
  for (size_t i = w; i > 0; --i) u = u << 8 | static_cast<uint8_t>(P[i]);
  V = w == 1   ? static_cast<int8_t>(static_cast<uint8_t>(u))
      : w == 2 ? static_cast<int16_t>(static_cast<uint16_t>(u))
      : w == 4 ? static_cast<int32_t>(static_cast<uint32_t>(u))
               : static_cast<int64_t>(u);
  P += w + 1;
  return true;
}

// Takes the N - 1 bytes of Lit at P when they are there.
template <size_t N>
bool TakePlain(const char*& P, const char* End, const char (&Lit)[N]) {
  if (static_cast<size_t>(End - P) < N - 1 || std::memcmp(P, Lit, N - 1) != 0) return false;
  P += N - 1;
  return true;
}

// Reads the cell record at P (End bounds every read) when it has the shape the writer
// gives it: the cell class, no name, Col and Row with integers, Cell with a valid UTF-8
// string when the text is not empty, HasProp with a boolean, no children. Returns the
// record's end, or null to leave the record (whatever it holds) to the form reader,
// whose results and errors stand for every other shape.
const char* ReadPlainCell(const char* P, const char* End, TPlainCell& Cell) {
  // Signature, class, empty name, the first value's name.
  if (!TakePlain(P, End, "TPF0\x0BTGridCellIO\x00\x03" "Col") || !ReadPlainInt(P, End, Cell.Col) ||
      !TakePlain(P, End, "\x03Row") || !ReadPlainInt(P, End, Cell.Row))
    return nullptr;
  Cell.Text = nullptr;
  Cell.TextLen = 0;
  if (TakePlain(P, End, "\x04" "Cell")) {
    if (P == End) return nullptr;
    const auto type = static_cast<uint8_t>(*P++);
    size_t len;
    if (type == vaString) {
      if (P == End) return nullptr;
      len = static_cast<uint8_t>(*P++);
    } else if (type == vaLString || type == vaUTF8String) {
      if (End - P < 4) return nullptr;
      const auto u = static_cast<uint32_t>(static_cast<uint8_t>(P[0]) | static_cast<uint8_t>(P[1]) << 8 |
                                           static_cast<uint8_t>(P[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(P[3])) << 24);
      if (u > INT32_MAX) return nullptr;
      len = u;
      P += 4;
    } else {
      return nullptr;
    }
    if (len > static_cast<size_t>(End - P) || !IsValidUtf8(P, len)) return nullptr;
    Cell.Text = P;
    Cell.TextLen = len;
    P += len;
  }
  if (!TakePlain(P, End, "\x07HasProp") || End - P < 3) return nullptr;
  const auto type = static_cast<uint8_t>(P[0]);
  if ((type != vaTrue && type != vaFalse) || P[1] != vaNull || P[2] != vaNull) return nullptr;
  Cell.HasProp = type == vaTrue;
  return P + 3;  // the end of the values and of the (no) children
}

TRecord ReadRecord(TStream& S, const char* ClassName) {
  TRecord r{ReadBinaryForm(S)};
  if (r.O.ClassName != ClassName) throw EReadError(std::string("Invalid stream format: ") + ClassName + " expected");
  return r;
}

int Clamp32(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) throw EReadError("Invalid property value");
  return static_cast<int>(v);
}

std::string JoinSizes(const std::vector<int>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(v[i]);
  }
  return s;
}

// Strict: exactly Count decimal integers joined by ",".
std::vector<int> SplitSizes(const std::string& s, int Count) {
  std::vector<int> r;
  if (Count <= 0) return r;
  size_t pos = 0;
  for (;;) {
    size_t comma = s.find(',', pos);
    r.push_back(StrToInt(s.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos)));
    if (comma == std::string::npos) break;
    pos = comma + 1;
    if (static_cast<int>(r.size()) > Count) break;
  }
  if (static_cast<int>(r.size()) != Count) throw EReadError("List index out of bounds (" + std::to_string(Count) + ")");
  return r;
}

std::string GraphicBytes(TGraphic* G) {
  TMemoryStream m;
  if (G) G->SaveToStream(m);
  return std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

bool HasDataRecord(TCellType t) {
  return t == ctBitmap || t == ctIcon || t == ctRadio || t == ctImages || t == ctPicture || t == ctFilePicture ||
         t == ctBitButton;
}

struct TGridRecord {
  int ColCount = 0, RowCount = 0;
  std::vector<int> Widths, Heights;
  bool FullGrid = false;
  int64_t ID = 0;
};

TGridRecord ReadGridRecord(TStream& S) {
  TRecord r = ReadRecord(S, "TGridPropIO");
  TGridRecord g;
  g.ColCount = Clamp32(r.GetInt("ColCount"));
  g.RowCount = Clamp32(r.GetInt("RowCount"));
  if (g.ColCount < 0 || g.RowCount < 0) throw EReadError("Invalid property value: ColCount");
  g.Widths = SplitSizes(r.GetStr("ColWidths"), g.ColCount);
  g.Heights = SplitSizes(r.GetStr("RowHeights"), g.RowCount);
  g.FullGrid = r.GetBool("FullGrid");
  g.ID = r.GetInt("ID");
  return g;
}

int64_t WindowID(TDavEvadurAvuz* G) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(G->Handle()) & 0xFFFFFFFF);
}
}  // namespace

UINT TDavEvadurAvuz::GridCellsFormat() {
  static const UINT format = RegisterClipboardFormat("TDavEvadurAvuz Cells");
  return format;
}

void TDavEvadurAvuz::RaiseProgress(int Value, int& Last) {
  Value = std::clamp(Value, 0, 100);
  if (!OnFileProgress || Value == Last) return;
  Last = Value;
  OnFileProgress(this, static_cast<int16_t>(Value));
}

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::SaveRectToBinStream(const TRect& R, TStream& Stream) {
  const int cols = R.Right - R.Left + 1, rows = R.Bottom - R.Top + 1;
  std::vector<int> widths, heights;
  for (int c = R.Left; c <= R.Right; ++c) widths.push_back(c < ColCount() ? ColWidths(c) : DefaultColWidth());
  for (int r = R.Top; r <= R.Bottom; ++r) heights.push_back(r < RowCount() ? RowHeights(r) : DefaultRowHeight());
  const bool full = ExportFixedCells
                        ? (rows == RowCount() && cols == ColCount())
                        : (rows == RowCount() - FixedRows() && cols == ColCount() - FixedCols());
  WriteRecord(Stream, "TGridPropIO",
              {Prop("ColCount", Int(cols)), Prop("RowCount", Int(rows)), Prop("ColWidths", Str(JoinSizes(widths))),
               Prop("RowHeights", Str(JoinSizes(heights))), Prop("FullGrid", Bool(full)),
               Prop("ID", Int(WindowID(this)))});
  ExportNotification(esExportStart, -1);
  int last = -1;
  TRecordBuffer buffer(Stream);
  for (int r = R.Top; r <= R.Bottom; ++r) {
    ExportNotification(esExportNewRow, r);
    for (int c = R.Left; c <= R.Right; ++c) {
      const bool hasProp = HasCellProperties(c, r);
      buffer.CellRecord(c, r, GetCellEx(c, r), hasProp);
      if (!hasProp) continue;
      buffer.Flush();
      // Column-0 properties kept as the row's level mark are written as the object
      // GetCellProperties would make for them, without making it.
      std::unique_ptr<TCellProperties> asMarked;
      TCellProperties* p = Props(c, r);
      if (!p) {
        asMarked = LevelProperties(r, RowNodeLevel(r), false);
        p = asMarked.get();
      }
      const TCellType type = GetCellType(c, r);
      TCellGraphic* g = type == ctEmpty ? nullptr : GetCellGraphic(c, r);
      bool hasGraphic = g != nullptr;
      if (g && HasDataRecord(type)) hasGraphic = g->CellCreated;
      const std::string P = "CellProperties.";
      std::vector<TFormProperty> props{
          Prop(P + "IsBaseCell", Bool(p->IsBaseCell)), Prop(P + "CellSpanX", Int(p->CellSpanX)),
          Prop(P + "CellSpanY", Int(p->CellSpanY)), Prop(P + "Alignment", Int(p->Alignment)),
          Prop(P + "BorderColor", Int(p->BorderColor)), Prop(P + "BorderWidth", Int(p->BorderWidth)),
          Prop(P + "BrushColor", Int(p->BrushColor)), Prop(P + "BrushColorTo", Int(p->BrushColorTo)),
          Prop(P + "BrushStyle", Int(p->BrushStyle)), Prop(P + "FontColor", Int(p->FontColor))};
      if (!p->FontName.empty()) props.push_back(Prop(P + "FontName", Str(p->FontName)));
      for (TFormProperty& q : std::vector<TFormProperty>{
               Prop(P + "FontSize", Int(p->FontSize)), Prop(P + "FontStyle", Int(static_cast<int64_t>(p->FontStyle.Bits()))),
               Prop(P + "Editor", Int(p->Editor)), Prop(P + "GradientDirection", Int(p->GradientDirection)),
               Prop(P + "ReadOnly", Bool(p->ReadOnly)), Prop(P + "VAlignment", Int(p->VAlignment)),
               Prop(P + "WordWrap", Bool(p->WordWrap)), Prop(P + "NodeLevel", Int(p->NodeLevel)),
               Prop("HasGraphic", Bool(hasGraphic))})
        props.push_back(std::move(q));
      WriteRecord(Stream, "TGridCellPropIO", std::move(props));
      if (!hasGraphic) continue;
      const std::string G = "CellGraphic.";
      std::vector<TFormProperty> gp{
          Prop(G + "CellType", Int(g->CellType)), Prop(G + "CellVAlign", Int(g->CellVAlign)),
          Prop(G + "CellHAlign", Int(g->CellHAlign)), Prop(G + "CellIndex", Int(g->CellIndex)),
          Prop(G + "CellTransparent", Bool(g->CellTransparent)), Prop(G + "CellCreated", Bool(g->CellCreated)),
          Prop(G + "CellBoolean", Bool(g->CellBoolean)), Prop(G + "CellAngle", Int(g->CellAngle)),
          Prop(G + "CellValue", Float(g->CellValue)), Prop(G + "CellErrFrom", Int(g->CellErrFrom)),
          Prop(G + "CellErrLen", Int(g->CellErrLen))};
      if (!g->CellText.empty()) gp.push_back(Prop(G + "CellText", Str(g->CellText)));
      WriteRecord(Stream, "TGridGraphicIO", std::move(gp));
      switch (g->CellType) {
        case ctBitmap:
        case ctBitButton:
          WriteRecord(Stream, "TGridBMPIO", {Prop("Bitmap", Bin(GraphicBytes(dynamic_cast<TBitmap*>(g->CellRef.Object))))});
          break;
        case ctIcon:
          WriteRecord(Stream, "TGridIconIO", {Prop("Icon", Bin(GraphicBytes(dynamic_cast<TIcon*>(g->CellRef2.Object))))});
          break;
        case ctRadio: {
          std::vector<TFormProperty> sl;
          TFormValue list;
          list.Kind = TFormValue::vkList;
          if (g->CellStrings)
            for (int i = 0; i < g->CellStrings->Count(); ++i) list.List.push_back(Str(g->CellStrings->Strings(i)));
          WriteRecord(Stream, "TGridSLIO", {Prop("Strings", list)});
          break;
        }
        case ctImages: {
          TFormValue list;
          list.Kind = TFormValue::vkList;
          if (auto* l = dynamic_cast<TIntList*>(g->CellRef.Object)) list.List.push_back(Str(l->GetStrValue()));
          WriteRecord(Stream, "TGridSLIO", {Prop("Strings", list)});
          break;
        }
        case ctPicture: {
          TMemoryStream m;
          auto* pic = dynamic_cast<TPicture*>(g->CellRef.Object);
          if (pic && pic->GetGraphic()) pic->SaveToStream(m);
          WriteRecord(Stream, "TGridPicIO",
                      {Prop("Picture", Bin(std::string(static_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()))))});
          break;
        }
        case ctFilePicture: {
          auto* fp = dynamic_cast<TFilePicture*>(g->CellRef.Object);
          WriteRecord(Stream, "TGridFilePicIO",
                      {Prop("Picture.Filename", Str(fp ? fp->Filename() : std::string())),
                       Prop("Picture.Width", Int(fp ? fp->Width() : 0)), Prop("Picture.Height", Int(fp ? fp->Height() : 0))});
          break;
        }
        default: break;
      }
    }
    RaiseProgress(static_cast<int>(std::lround((r - R.Top) * 100.0 / std::max(1, R.Bottom - R.Top))), last);
  }
  buffer.Flush();
  ExportNotification(esExportDone, -1);
}

void TDavEvadurAvuz::SaveToBinStream(TStream& Stream) {
  if (ExportFixedCells)
    SaveRectToBinStream(TRect{0, 0, ColCount() - 1, RowCount() - 1}, Stream);
  else
    SaveRectToBinStream(TRect{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1}, Stream);
}

void TDavEvadurAvuz::SaveToBinFile(const std::string& FileName) {
  TMemoryStream m;
  SaveToBinStream(m);
  m.SaveToFile(FileName);
}

// ---------------------------------------------------------------------------------------
namespace {
// A whole grid's record clears the grid and sizes it before any cell is read. With the
// fixed cells not exchanged the cell records keep their grid coordinates, so the grid
// keeps its fixed rows and columns in front of the record's counts.
void SizeToGridRecord(TDavEvadurAvuz& Grid, const TGridRecord& Head) {
  Grid.Clear();
  const int fc = Grid.ExportFixedCells ? 0 : Grid.FixedCols(), fr = Grid.ExportFixedCells ? 0 : Grid.FixedRows();
  Grid.SetRowCount(Head.RowCount + fr);
  Grid.SetColCount(Head.ColCount + fc);
  for (int i = 0; i < Head.ColCount; ++i) Grid.SetColWidths(i + fc, Head.Widths[i]);
  for (int i = 0; i < Head.RowCount; ++i) Grid.SetRowHeights(i + fr, Head.Heights[i]);
}

// The records after the grid record, read from the stream's bytes. Plain cell records are
// read in place; the stream is placed only for the records the form reader takes and when
// the reading ends (a record the reader fails on leaves the stream where the reader left it).
class TCellRecordReader {
public:
  explicit TCellRecordReader(TStream& S) : FBytes(S), FIn(FBytes.Stream(S)) {
    const int64_t size = FIn.Size();
    FAt = FBytes.Data() + FIn.Position();
    FEnd = FBytes.Data() + size;
  }
  ~TCellRecordReader() {
    if (!FReading) FIn.SetPosition(FAt - FBytes.Data());
  }
  TCellRecordReader(const TCellRecordReader&) = delete;
  TCellRecordReader& operator=(const TCellRecordReader&) = delete;

  // Whether more than one byte is left, so that another cell record follows.
  bool More() const { return FEnd - FAt > 1; }
  // Reads the next cell record: a plain one in place, any other through the form reader.
  void NextCell() {
    const char* next = ReadPlainCell(FAt, FEnd, FPlain);
    FIsPlain = next != nullptr;
    if (next) FAt = next;
    else FCell = Record("TGridCellIO");
  }
  // The fields of the cell record last read.
  bool IsPlain() const { return FIsPlain; }
  int64_t Col() const { return FIsPlain ? FPlain.Col : FCell->GetInt("Col"); }
  int64_t Row() const { return FIsPlain ? FPlain.Row : FCell->GetInt("Row"); }
  std::string_view PlainText() const { return std::string_view(FPlain.Text, FPlain.TextLen); }
  std::string RecordText() const { return FCell->GetStr("Cell"); }
  bool HasProp() const { return FIsPlain ? FPlain.HasProp : FCell->GetBool("HasProp"); }
  // The next record through the form reader; it must be of class ClassName.
  TRecord Record(const char* ClassName) {
    FReading = true;
    FIn.SetPosition(FAt - FBytes.Data());
    TRecord r = ReadRecord(FIn, ClassName);
    FAt = FBytes.Data() + FIn.Position();
    FReading = false;
    return r;
  }

private:
  TStreamBytes FBytes;
  TStream& FIn;
  const char* FAt = nullptr;
  const char* FEnd = nullptr;
  bool FReading = false;  // within the form reader: the stream stays where it leaves it
  TPlainCell FPlain;
  std::optional<TRecord> FCell;  // the last cell record the form reader read
  bool FIsPlain = false;
};

// The cell (C, R) takes the properties record's values; a value the record lacks keeps
// the cell's own.
void ApplyCellProperties(TCellProperties* p, const TRecord& props, int c, int r) {
  const std::string N = "CellProperties.";
  p->IsBaseCell = props.GetBool(N + "IsBaseCell", p->IsBaseCell);
  p->CellSpanX = Clamp32(props.GetInt(N + "CellSpanX", p->CellSpanX));
  p->CellSpanY = Clamp32(props.GetInt(N + "CellSpanY", p->CellSpanY));
  p->Alignment = static_cast<TAlignment>(props.GetInt(N + "Alignment", p->Alignment));
  p->BorderColor = static_cast<TColor>(props.GetInt(N + "BorderColor", p->BorderColor));
  p->BorderWidth = Clamp32(props.GetInt(N + "BorderWidth", p->BorderWidth));
  p->BrushColor = static_cast<TColor>(props.GetInt(N + "BrushColor", p->BrushColor));
  p->BrushColorTo = static_cast<TColor>(props.GetInt(N + "BrushColorTo", p->BrushColorTo));
  p->BrushStyle = static_cast<TBrushStyle>(props.GetInt(N + "BrushStyle", p->BrushStyle));
  p->FontColor = static_cast<TColor>(props.GetInt(N + "FontColor", p->FontColor));
  if (props.Find(N + "FontName")) p->FontName = props.GetStr(N + "FontName");
  p->FontSize = Clamp32(props.GetInt(N + "FontSize", p->FontSize));
  if (props.Find(N + "FontStyle"))
    p->FontStyle = TFontStyles::FromBits(static_cast<uint64_t>(props.GetInt(N + "FontStyle")) & 0xF);
  p->Editor = static_cast<TEditorType>(props.GetInt(N + "Editor", p->Editor));
  p->GradientDirection = static_cast<TCellGradientDirection>(props.GetInt(N + "GradientDirection", p->GradientDirection));
  p->ReadOnly = props.GetBool(N + "ReadOnly", p->ReadOnly);
  p->VAlignment = static_cast<TVAlignment>(props.GetInt(N + "VAlignment", p->VAlignment));
  p->WordWrap = props.GetBool(N + "WordWrap", p->WordWrap);
  p->NodeLevel = Clamp32(props.GetInt(N + "NodeLevel", p->NodeLevel));
  p->OwnerCol = c;
  p->OwnerRow = r;
}

// The graphic record's cell type, which must be one of the graphic kinds.
TCellType GraphicType(const TRecord& gr) {
  const int64_t type = gr.GetInt("CellGraphic.CellType", ctNone);
  if (type < ctBitmap || type > ctRating) throw EReadError("Invalid property value: CellType");
  return static_cast<TCellType>(type);
}

// The payload record that follows a graphic record of a kind that has one.
std::optional<TRecord> ReadGraphicPayload(TCellRecordReader& In, TCellType Type) {
  switch (Type) {
    case ctBitmap:
    case ctBitButton: return In.Record("TGridBMPIO");
    case ctIcon: return In.Record("TGridIconIO");
    case ctRadio:
    case ctImages: return In.Record("TGridSLIO");
    case ctPicture: return In.Record("TGridPicIO");
    case ctFilePicture: return In.Record("TGridFilePicIO");
    default: return std::nullopt;
  }
}

// The graphic takes the graphic record's values but its type.
void ApplyGraphicFields(TCellGraphic* g, const TRecord& gr) {
  const std::string G = "CellGraphic.";
  g->CellVAlign = static_cast<TCellVAlign>(gr.GetInt(G + "CellVAlign"));
  g->CellHAlign = static_cast<TCellHAlign>(gr.GetInt(G + "CellHAlign"));
  g->CellIndex = Clamp32(gr.GetInt(G + "CellIndex"));
  g->CellTransparent = gr.GetBool(G + "CellTransparent");
  g->CellCreated = gr.GetBool(G + "CellCreated");
  g->CellBoolean = gr.GetBool(G + "CellBoolean");
  g->CellAngle = Clamp32(gr.GetInt(G + "CellAngle"));
  g->CellValue = gr.GetFloat(G + "CellValue");
  g->CellErrFrom = Clamp32(gr.GetInt(G + "CellErrFrom"));
  g->CellErrLen = Clamp32(gr.GetInt(G + "CellErrLen"));
  g->CellText = gr.GetStr(G + "CellText");
}

// A graphic of class T loaded from the bytes of the payload's field Name (none: left empty).
template <class T>
T* GraphicFromPayload(const TRecord& Data, const char* Name) {
  auto graphic = std::make_unique<T>();
  TStringStream s(Data.GetStr(Name));
  if (s.Size() > 0) graphic->LoadFromStream(s);
  return graphic.release();
}

// The graphic of cell (C, R) takes the object its payload record makes. The payload is
// made before the graphic takes it, so a bad payload leaves the graphic without one
// rather than half made.
void LoadGraphicPayload(TCellGraphic* g, const TRecord& Data, int c, int r) {
  switch (g->CellType) {
    case ctBitmap:
    case ctBitButton:
      g->CellRef.Object = GraphicFromPayload<TBitmap>(Data, "Bitmap");
      g->CellCreated = true;
      break;
    case ctIcon:
      g->CellRef2.Object = GraphicFromPayload<TIcon>(Data, "Icon");
      g->CellCreated = true;
      break;
    case ctRadio: {
      auto list = std::make_unique<TStringList>();
      if (const TFormValue* v = Data.Find("Strings"); v && v->Kind == TFormValue::vkList)
        for (const TFormValue& item : v->List) list->Add(item.Str);
      g->CellStrings = list.get();
      g->CellRef.Object = list.release();
      g->CellCreated = true;
      break;
    }
    case ctImages: {
      auto list = std::make_unique<TIntList>(c, r);
      if (const TFormValue* v = Data.Find("Strings"); v && v->Kind == TFormValue::vkList && !v->List.empty())
        list->SetStrValue(v->List[0].Str);
      g->CellRef.Object = list.release();
      g->CellCreated = true;
      break;
    }
    case ctPicture:
      g->CellRef.Object = GraphicFromPayload<TPicture>(Data, "Picture");
      g->CellCreated = true;
      break;
    case ctFilePicture: {
      auto fp = std::make_unique<TFilePicture>();
      fp->SetFileName(Data.GetStr("Picture.Filename"));
      g->CellRef.Object = fp.release();
      g->CellCreated = true;
      break;
    }
    default: break;
  }
}
}  // namespace

// The grid record, then the cell records with their property, graphic and payload
// records, each cell placed at P plus its offset from the stream's first cell (from
// column and row 0 for a whole grid's record). Cells outside the grid are read and
// dropped; while only checking the stream no cell is touched.
void TDavEvadurAvuz::LoadAtPointFromBinStream(TPoint P, TStream& Stream) {
  const TGridRecord head = ReadGridRecord(Stream);
  // The cells are repainted once, when the load ends or fails, not one by one.
  std::optional<TCellRepaintHold> hold;
  if (!FCheckingBinStream) hold.emplace(*this);
  // The record is whole; only now the grid is cleared and sized.
  if (head.FullGrid && !FCheckingBinStream) SizeToGridRecord(*this, head);
  TPoint origin{0, 0};
  bool taken = false;
  TCellRecordReader reader(Stream);
  while (reader.More()) {
    reader.NextCell();
    const int64_t col = reader.Col(), row = reader.Row();
    if (!taken && !head.FullGrid) origin = TPoint{Clamp32(col), Clamp32(row)};
    taken = true;
    // Coordinates beyond 32 bits name no cell (and must not overflow the sums below).
    const bool in32 = col == static_cast<int32_t>(col) && row == static_cast<int32_t>(row);
    const int64_t tc = in32 ? col + P.X - origin.X : -1, tr = in32 ? row + P.Y - origin.Y : -1;
    const bool inside = !FCheckingBinStream && tc >= 0 && tr >= 0 && tc < GetAllColCount() && tr < RowCount();
    const int c = static_cast<int>(tc), r = static_cast<int>(tr);
    if (inside && reader.IsPlain()) {
      SetCellExText(c, r, reader.PlainText());
    } else if (inside) {
      SetCellEx(c, r, reader.RecordText());
    }
    if (!reader.HasProp()) continue;
    const TRecord props = reader.Record("TGridCellPropIO");
    const bool hasGraphic = props.GetBool("HasGraphic");
    if (inside) ApplyCellProperties(GetCellProperties(c, r), props, c, r);
    if (!hasGraphic) continue;
    const TRecord gr = reader.Record("TGridGraphicIO");
    const TCellType type = GraphicType(gr);
    const std::optional<TRecord> data = ReadGraphicPayload(reader, type);
    if (!inside) continue;
    TCellGraphic* g = CreateCellGraphic(c, r);
    g->CellType = type;
    if (g->CellType == ctNode) FUncountedNodes = true;
    ApplyGraphicFields(g, gr);
    if (data) LoadGraphicPayload(g, *data, c, r);
  }
  Invalidate();
}

void TDavEvadurAvuz::ReadGridCellsHead(TStream& Stream, int& Cols, int& Rows, int64_t& ID) {
  const TGridRecord head = ReadGridRecord(Stream);
  Cols = head.ColCount;
  Rows = head.RowCount;
  ID = head.ID;
}

bool TDavEvadurAvuz::BinStreamReadable(TStream& Stream) {
  const int64_t at = Stream.Position();
  FCheckingBinStream = true;
  bool readable = true;
  try {
    LoadAtPointFromBinStream(TPoint{0, 0}, Stream);
  } catch (const Exception&) {
    readable = false;
  }
  FCheckingBinStream = false;
  Stream.SetPosition(at);
  return readable;
}

void TDavEvadurAvuz::LoadFromBinStream(TStream& Stream) {
  LoadAtPointFromBinStream(TPoint{0, 0}, Stream);
  int n = 0;
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (GetCellType(0, r) == ctNode) ++n;
  NodeCellCount = n;
  if (n >= 1) Invalidate();
}

void TDavEvadurAvuz::LoadFromBinFile(const std::string& FileName) {
  TMemoryStream m;
  m.LoadFromFile(FileName);
  m.SetPosition(0);
  LoadFromBinStream(m);
}

void TDavEvadurAvuz::CopyBinFunc(const TRect& R) {
  TMemoryStream m;
  SaveRectToBinStream(R, m);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(m.Size()));
  if (!h) throw EVezIdidError("Out of memory");
  void* p = GlobalLock(h);
  std::memcpy(p, m.Memory(), static_cast<size_t>(m.Size()));
  GlobalUnlock(h);
  if (!OpenClipboard(Handle())) {
    GlobalFree(h);
    throw EVezIdidError("Cannot open clipboard");
  }
  if (!SetClipboardData(GridCellsFormat(), h)) {
    GlobalFree(h);
    CloseClipboard();
    throw EVezIdidError("Cannot set clipboard data");
  }
  CloseClipboard();
}
