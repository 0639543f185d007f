// Grid exchange: the binary cell stream, the text cell file and stream, CSV (checked
// against Python's csv module), the ASCII layout and fixed-width columns.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "GridTestSupport.h"
#include "grid/VezIdidTextOut.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Filer.h"
#include "tests/support/TempFolder.h"

namespace {
// Fixture for the exchange tests. It starts from the inherited grid resized to 4 columns by 5
// rows, and several tests assert these two numbers after a load that fails or restores the same
// size. The static helpers move raw bytes around the grid's own readers and writers, so a test can
// compare exact file contents or feed hand-made input.
class ExchangeTest : public GridTest {
protected:
  ExchangeTest() {
    grid->SetColCount(4);
    grid->SetRowCount(5);
  }
  // The process id in the directory name keeps test processes running at the same time apart.
  // Within one process the directory is shared, so a reused name refers to the same file. Creating
  // a directory that already exists is no error, so each call may do it.
  std::string TempFile(const std::string& Name) {
    auto dir = TestTempFolder() / ("lorm-exch-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / Name).string();
  }
  // Binary mode keeps CR LF exactly as written, which the byte comparisons rely on. A file that
  // can't be opened reads as an empty string.
  static std::string ReadAll(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are flushed before
  // the caller loads the file. Earlier content under the same path is replaced.
  static void WriteAll(const std::string& Path, const std::string& Bytes) {
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  // Returns what the command printed, or an empty string if it could not be started. The exit
  // status is not looked at, so callers judge the run by this output or by the file it left
  // behind.
  static std::string Run(const std::string& Command) {
    std::string out;
    FILE* p = ::popen(Command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
    return out;
  }
};

// ---- binary cell stream -------------------------------------------------------------
TEST_F(ExchangeTest, RectangleReadAtPointKeepsLayout) {
  // Eight by eight leaves room for the shifted copy. The block starting at (2, 3) is loaded at (5,
  // 5), so each cell moves by three columns and two rows, and (3, 4) must land on (6, 6).
  grid->SetColCount(8);
  grid->SetRowCount(8);
  grid->SetCellEx(2, 3, "a");
  grid->SetCellEx(3, 4, "b");
  TMemoryStream m;
  // The right and bottom edges of the rectangle are inclusive: 2, 3, 3, 4 covers two columns and
  // two rows.
  grid->SaveRectToBinStream(TRect{2, 3, 3, 4}, m);
  EXPECT_EQ(std::string(static_cast<char*>(m.Memory()), 4), "TPF0");
  // Saving leaves the position at the end, so the stream has to be rewound before it is read.
  m.SetPosition(0);
  grid->LoadAtPointFromBinStream(TPoint{5, 5}, m);
  EXPECT_EQ(grid->GetCellEx(5, 5), "a");
  EXPECT_EQ(grid->GetCellEx(6, 6), "b");
}

TEST_F(ExchangeTest, RecordsPerCellKind) {
  // Saves a single cell of a new grid after the given setup and counts the "TPF0" signatures, one
  // at the head of each record. The stream opens with the grid record, which is taken off, so a
  // plain text cell gives 1.
  auto count = [&](auto setup) {
    TDavEvadurAvuz* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    g->SetCellEx(1, 1, "x");
    setup(g);
    TMemoryStream m;
    g->SaveRectToBinStream(TRect{1, 1, 1, 1}, m);
    const std::string s(static_cast<char*>(m.Memory()), static_cast<size_t>(m.Size()));
    int n = 0;
    for (size_t p = s.find("TPF0"); p != std::string::npos; p = s.find("TPF0", p + 4)) ++n;
    delete g;
    return n - 1;  // less the grid record
  };
  EXPECT_EQ(count([](TDavEvadurAvuz*) {}), 1);
  EXPECT_EQ(count([](TDavEvadurAvuz* g) { g->GetCellProperties(1, 1)->BrushColor = clRed; }), 2);
  EXPECT_EQ(count([](TDavEvadurAvuz* g) { g->AddCheckBox(1, 1, true, false); }), 3);
  // The bitmap stays the property of the test, declared here so that it outlives the grid made
  // inside count. Such a cell takes one record less than the check box cell above.
  TBitmap appOwned;
  EXPECT_EQ(count([&](TDavEvadurAvuz* g) { g->AddBitmap(1, 1, &appOwned, false, haLeft, vaTop); }), 2);
}

TEST_F(ExchangeTest, FullGridRoundTripWithColoursCheckBoxesAndRadios) {
  // Sizes unlike those of the other columns and rows, so the checks on the second grid prove that
  // the stream carried them.
  grid->SetColWidths(1, 77);
  grid->SetRowHeights(2, 33);
  grid->SetCellEx(1, 1, "Привет");
  grid->GetCellProperties(1, 1)->BrushColor = clYellow;
  grid->GetCellProperties(1, 1)->FontStyle = TFontStyles{fsBold};
  grid->AddCheckBox(2, 2, true, false);
  TStrings* radio = grid->CreateRadio(3, 3, 0, 1);
  radio->Add("один");
  radio->Add("два");
  TMemoryStream m;
  grid->SaveToBinStream(m);
  m.SetPosition(0);
  auto* g2 = new TDavEvadurAvuz(form);
  g2->SetParent(form);
  g2->LoadFromBinStream(m);
  EXPECT_EQ(g2->ColCount(), 4);
  EXPECT_EQ(g2->RowCount(), 5);
  EXPECT_EQ(g2->ColWidths(1), 77);
  EXPECT_EQ(g2->RowHeights(2), 33);
  EXPECT_EQ(g2->GetCellEx(1, 1), "Привет");
  EXPECT_EQ(g2->GetCellProperties(1, 1)->BrushColor, clYellow);
  EXPECT_TRUE(g2->GetCellProperties(1, 1)->FontStyle.Contains(fsBold));
  bool state = false;
  EXPECT_TRUE(g2->GetCheckBoxState(2, 2, state));
  EXPECT_TRUE(state);
  TCellGraphic* rg = g2->GetCellGraphic(3, 3);
  // A fatal check, because the lines after it dereference both the graphic and its string list.
  ASSERT_TRUE(rg && rg->CellType == ctRadio && rg->CellStrings);
  EXPECT_EQ(rg->CellStrings->Count(), 2);
  EXPECT_EQ(rg->CellStrings->Strings(1), "два");
  EXPECT_EQ(rg->CellIndex, 1);
}

TEST_F(ExchangeTest, FullGridWithoutFixedExchangeHoldsEveryRecord) {
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  // With fixed cells left out of the exchange, the stream must still bring back the full 4 by 5
  // size and the bottom right cell. A size short by the fixed row and column would lose exactly
  // that cell.
  grid->ExportFixedCells = false;
  grid->SetCellEx(3, 4, "last");
  TMemoryStream m;
  grid->SaveToBinStream(m);
  m.SetPosition(0);
  // Blanked after saving, so the text found later can only have come from the stream.
  grid->SetCellEx(3, 4, "");
  grid->LoadFromBinStream(m);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->GetCellEx(3, 4), "last");
}

TEST_F(ExchangeTest, BadGridRecordLeavesGridAndTrailingByteIgnored) {
  grid->SetCellEx(0, 0, "keep");
  TMemoryStream m;
  grid->SaveToBinStream(m);
  m.WriteByte(0);  // one trailing byte
  m.SetPosition(0);
  grid->LoadFromBinStream(m);
  EXPECT_EQ(grid->GetCellEx(0, 0), "keep");
  // Truncated inside the grid record: an error, and nothing cleared.
  TMemoryStream t;
  // Twenty bytes end inside the first record. The signature takes 4, a class name such as
  // TGridPropIO takes 1 for its length and 11 for its letters, and the empty object name takes 1.
  // That makes 17, so the cut falls three bytes into the first property.
  t.WriteBuffer(m.Memory(), 20);
  t.SetPosition(0);
  EXPECT_THROW(grid->LoadFromBinStream(t), Exception);
  EXPECT_EQ(grid->GetCellEx(0, 0), "keep");
  EXPECT_EQ(grid->RowCount(), 5);
}

TEST_F(ExchangeTest, ProgressCountsFromRectangleTop) {
  grid->SetRowCount(20);
  std::vector<int> seen;
  grid->OnFileProgress = [&](TObject*, int16_t p) { seen.push_back(p); };
  TMemoryStream m;
  // The rectangle covers rows 10 to 14 of 20. The first report must be 0 although the saving
  // starts at row 10, and the last must be 100, so progress is measured within the rectangle and
  // not over the whole grid.
  grid->SaveRectToBinStream(TRect{0, 10, 1, 14}, m);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  for (int p : seen) EXPECT_LE(p, 100);
}

// Random damage to a stream never crashes, reads out of bounds or hangs.
TEST_F(ExchangeTest, DamagedStreamsFailCleanly) {
  grid->SetCellEx(1, 1, "abc");
  grid->AddCheckBox(2, 2, true, false);
  grid->GetCellProperties(3, 3)->FontName = "Arial";
  TMemoryStream m;
  grid->SaveToBinStream(m);
  const std::string good(static_cast<char*>(m.Memory()), static_cast<size_t>(m.Size()));
  // The fixed seed makes the damage the same on each run, so a failure can be repeated.
  std::mt19937 rng(42);
  auto* g = new TDavEvadurAvuz(form);
  g->SetParent(form);
  for (int i = 0; i < 120; ++i) {
    std::string bad = good;
    // Between one and four bytes are overwritten. Every third round also cuts the stream to a
    // random shorter length, which may be zero.
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) bad[rng() % bad.size()] = static_cast<char>(rng());
    if (i % 3 == 0) bad.resize(rng() % bad.size());
    TStringStream s(bad);
    // One grid serves all the rounds, and a load may leave it at another size. Going back to 2 by
    // 2 gives each round the same start.
    g->SetColCount(2);
    g->SetRowCount(2);
    // Both outcomes are accepted: a load that succeeds on harmless damage and one that throws
    // Exception. Anything else thrown would still fail the test.
    try {
      g->LoadFromBinStream(s);
    } catch (const Exception&) {
    }
    // Bounds the grid by the length of the input, so a damaged count cannot make it huge. The
    // constant leaves room for a small grid when the stream is very short or empty. The product is
    // taken in 64 bits because two damaged counts could overflow an int.
    EXPECT_LE(g->RowCount() * static_cast<int64_t>(g->ColCount()), static_cast<int64_t>(bad.size()) * 4 + 25);
  }
}

namespace {
// Builds the bytes of one record with the general form writer. This is the reference the grid's
// own output is compared with, and also a way to make records that the grid would not write
// itself.
std::string FormBytes(const std::string& Class, std::vector<TFormProperty> Props) {
  TFormObject o;
  o.ClassName = Class;
  o.Props = std::move(Props);
  TMemoryStream m;
  WriteBinaryForm(m, o);
  return std::string(static_cast<char*>(m.Memory()), static_cast<size_t>(m.Size()));
}
TFormProperty P(const std::string& Name, TFormValue V) { return TFormProperty{Name, std::move(V), 0}; }
TFormValue IntV(int64_t v) { return TFormValue::MakeInt(v); }
TFormValue StrV(const std::string& s) { return TFormValue::MakeString(s); }
TFormValue BoolV(bool b) { return TFormValue::MakeBool(b); }
}  // namespace

// The cell records the grid writes itself are the form writer's bytes for the same record,
// for every width of coordinate and every kind of string.
TEST_F(ExchangeTest, CellRecordsAreTheFormWritersBytes) {
  // One row more than 32768, so that row index 32768 exists: the first value too large for a
  // signed 16-bit integer. The cases sit on both sides of such limits. Row 128 no longer fits 8
  // signed bits, 32767 is the last to fit 16, and 255 bytes is the longest string whose length
  // fits one byte.
  grid->SetRowCount(32769);
  const std::string ascii255(255, 'x'), ascii256(256, 'y');
  struct TCase {
    int Col, Row;
    std::string Text;
    bool Prop;
  } cases[] = {{0, 0, "", false},        {1, 2, "a", false},        {2, 128, ascii255, false}, {3, 32768, ascii256, false},
               {1, 200, "Привет", false}, {2, 32767, "a\r\nb", true}, {3, 300, "é", false}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(std::to_string(t.Col) + "," + std::to_string(t.Row));
    grid->SetCellEx(t.Col, t.Row, t.Text);
    if (t.Prop) grid->GetCellProperties(t.Col, t.Row)->BrushColor = clRed;
    TMemoryStream m;
    grid->SaveRectToBinStream(TRect{t.Col, t.Row, t.Col, t.Row}, m);
    m.SetPosition(0);
    // Called for its effect on the position: it moves past the grid record, so what remains from
    // there on is the cell's own output.
    ReadBinaryForm(m);  // the grid record
    const std::string got(static_cast<char*>(m.Memory()) + m.Position(), static_cast<size_t>(m.Size() - m.Position()));
    std::vector<TFormProperty> props{P("Col", IntV(t.Col)), P("Row", IntV(t.Row))};
    // An empty cell has no Cell property at all, so the expected record must leave it out too. The
    // order Col, Row, Cell, HasProp matters, since the comparison is by bytes.
    if (!t.Text.empty()) props.push_back(P("Cell", StrV(t.Text)));
    props.push_back(P("HasProp", BoolV(t.Prop)));
    const std::string want = FormBytes("TGridCellIO", props);
    // With HasProp true a properties record follows the cell record, so only the leading part is
    // compared. Without it the sizes must also be equal, which proves that nothing follows.
    ASSERT_GE(got.size(), want.size());
    EXPECT_EQ(got.substr(0, want.size()), want);
    if (!t.Prop) {
      EXPECT_EQ(got.size(), want.size());
    }
  }
}

// Records of other shapes than the grid writes (values in another order or encoding,
// unknown values, 8-bit or wide strings, children) read as the form reader reads them.
TEST_F(ExchangeTest, CellRecordsOfAnyShapeRead) {
  // A grid record for 4 columns by 5 rows, put before each record under test. The stream is then
  // complete, and each load starts by setting the same size.
  const std::string head = FormBytes("TGridPropIO", {P("ColCount", IntV(4)), P("RowCount", IntV(5)),
                                                     P("ColWidths", StrV("64,64,64,64")),
                                                     P("RowHeights", StrV("24,24,24,24,24")), P("FullGrid", BoolV(true))});
  TFormValue wide = StrV("ширина");
  // Makes the form writer store this string in its wide form. The cell must still come out as the
  // same UTF-8 text.
  wide.Wide = true;
  // Col as a 32-bit value, then a string of one Latin-1 byte (not UTF-8).
  std::string int32Col = "TPF0\x0BTGridCellIO";
  // The length of 35 is given because the literal holds zero bytes, at which a plain conversion
  // would stop. The literal is split before "Col" and "Cell" because C is a hex digit and would be
  // taken into the escape in front of it. The closing two zeros end the property list and the
  // child list.
  int32Col += std::string("\0\x03" "Col\x04\x01\0\0\0\x03Row\x02\x01\x04" "Cell\x06\x01\xE9\x07HasProp\x08\0\0", 35);
  TFormObject withChild;
  withChild.ClassName = "TGridCellIO";
  withChild.Props = {P("Col", IntV(3)), P("Row", IntV(4)), P("Cell", StrV("kid")), P("HasProp", BoolV(false))};
  withChild.Children.push_back(TFormObject{});
  withChild.Children[0].ClassName = "TChild";
  TMemoryStream child;
  WriteBinaryForm(child, withChild);
  struct TCase {
    std::string Record;
    // The one cell expected to hold Text. A pair of -1 matches no cell, so all twenty must be
    // empty. In the 64-bit case, cutting the values to 32 bits would leave column 0 and row 2, and
    // "far" would turn up there.
    int Col, Row;
    std::string Text;
  } cases[] = {
      {FormBytes("TGridCellIO", {P("HasProp", BoolV(false)), P("Cell", StrV("back")), P("Row", IntV(2)), P("Col", IntV(2))}), 2, 2, "back"},
      {FormBytes("TGridCellIO", {P("Col", IntV(1)), P("Row", IntV(3)), P("Extra", IntV(9)), P("Cell", StrV("more")), P("HasProp", BoolV(false))}), 1, 3, "more"},
      {FormBytes("TGridCellIO", {P("Col", IntV(0)), P("Row", IntV(4)), P("Cell", wide), P("HasProp", BoolV(false))}), 0, 4, "ширина"},
      {int32Col, 1, 1, "é"},
      {child.DataString(), 3, 4, "kid"},
      // 64-bit coordinates name no cell: skipped, not wrapped into the grid.
      {FormBytes("TGridCellIO", {P("Col", IntV(int64_t{1} << 40)), P("Row", IntV(-(int64_t{1} << 40) + 2)), P("Cell", StrV("far")), P("HasProp", BoolV(false))}), -1, -1, "far"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Text);
    TStringStream s(head + t.Record);
    grid->LoadFromBinStream(s);
    // The load must use up the whole record, including the unknown property or the child object,
    // and stop exactly at the end.
    EXPECT_EQ(s.Position(), s.Size());
    // The check covers the whole grid, so it also proves that the text loaded by the case before
    // is gone.
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(grid->GetCellEx(c, r), c == t.Col && r == t.Row ? t.Text : "") << c << "," << r;
  }
}

// A stream not held in memory (a file) reads the same, to its end.
TEST_F(ExchangeTest, BinaryStreamLoadsFromAFile) {
  FillCoordinates();
  grid->AddCheckBox(2, 2, true, false);
  const std::string path = TempFile("cells.bin");
  grid->SaveToBinFile(path);
  auto* g2 = new TDavEvadurAvuz(form);
  g2->SetParent(form);
  {
    // The inner scope closes the file once the load is checked.
    TFileStream f(path, fmOpenRead);
    g2->LoadFromBinStream(f);
    EXPECT_EQ(f.Position(), f.Size());
  }
  // Cell (2, 2) is left out of the text comparison because it holds the check box, whose state is
  // checked separately below.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c)
      if (c != 2 || r != 2) {
        EXPECT_EQ(g2->GetCellEx(c, r), grid->GetCellEx(c, r));
      }
  bool state = false;
  EXPECT_TRUE(g2->GetCheckBoxState(2, 2, state) && state);
}

namespace {
// Pieces of a cell record laid out as the grid writes one: each value a type byte first.
std::string Byte(int B) { return std::string(1, static_cast<char>(B)); }
// A type byte followed by the value with its lowest byte first: 2 as vaInt16 gives the type byte,
// then 02 and 00. Types other than the three named take eight bytes. The caller picks the width,
// so a small number can be stored wider than it needs, as the grid itself would not do.
std::string IntBytes(TValueType Type, int64_t V) {
  const int width = Type == vaInt8 ? 1 : Type == vaInt16 ? 2 : Type == vaInt32 ? 4 : 8;
  std::string s = Byte(Type);
  for (int i = 0; i < width; ++i) s += static_cast<char>(static_cast<uint64_t>(V) >> (8 * i));
  return s;
}
// The length goes into a single byte, so S may hold at most 255 bytes. An empty S still gives two
// bytes, the type and a zero length.
std::string ShortStrBytes(const std::string& S) { return Byte(vaString) + Byte(static_cast<int>(S.size())) + S; }
// Borrows the four-byte length from IntBytes and swaps its type byte for the string type. "abcde"
// becomes the type byte, 05 00 00 00 and the five letters.
std::string LongStrBytes(TValueType Type, const std::string& S) {
  return IntBytes(vaInt32, static_cast<int64_t>(S.size())).replace(0, 1, Byte(Type)) + S;
}
// Takes values that are already encoded, so each caller chooses type and width. An empty Cell
// argument drops the property, while ShortStrBytes("") keeps it with an empty text. These are
// different records that both mean an empty cell.
std::string WriterCellRecord(const std::string& Col, const std::string& Row, const std::string& Cell) {
  static const char kHead[] = "TPF0\x0BTGridCellIO\0\x03" "Col";
  // The size is taken from the array because the head holds a zero byte, the empty object name.
  // One is subtracted for the terminator, which is not part of the record.
  std::string r(kHead, sizeof kHead - 1);
  r += Col + "\x03Row" + Row;
  if (!Cell.empty()) r += "\x04" "Cell" + Cell;
  return r + "\x07HasProp" + Byte(vaFalse) + std::string(2, '\0');
}
}  // namespace

// Records laid out as the grid writes them but with awkward values (strings in every
// encoding, bytes that are not UTF-8 anywhere in a word or its tail, zero bytes,
// coordinates of every width) give the cells the form reader gives for the same bytes.
TEST_F(ExchangeTest, WriterShapedRecordsReadAsTheFormReaderReadsThem) {
  const std::string head = FormBytes("TGridPropIO", {P("ColCount", IntV(4)), P("RowCount", IntV(5)),
                                                     P("ColWidths", StrV("64,64,64,64")),
                                                     P("RowHeights", StrV("24,24,24,24,24")), P("FullGrid", BoolV(true))});
  // Follows each record under test and fills cell (0, 0), which none of them uses. If the reader
  // stopped a byte early or late in an awkward record, this one would not load.
  const std::string next = WriterCellRecord(IntBytes(vaInt8, 0), IntBytes(vaInt8, 0), ShortStrBytes("next"));
  // The odd bytes are placed around eight-byte words. "abcdefgh" and FF puts the bad byte alone in
  // the tail, C3 and "abcdefg" puts it first in a full word, and the sixteen-byte string ends its
  // second word with one. The text with 300 letters needs the long string form, and the final
  // record ends in a character cut off half way.
  const std::string records[] = {
      WriterCellRecord(IntBytes(vaInt8, 1), IntBytes(vaInt8, 1), ShortStrBytes("Привет")),
      WriterCellRecord(IntBytes(vaInt16, 2), IntBytes(vaInt8, 3), ShortStrBytes("\xE9")),
      WriterCellRecord(IntBytes(vaInt32, 3), IntBytes(vaInt64, 4), ShortStrBytes("abcdefgh\xFF")),
      WriterCellRecord(IntBytes(vaInt8, 1), IntBytes(vaInt16, 2), ShortStrBytes("\xC3" "abcdefg")),
      WriterCellRecord(IntBytes(vaInt8, 2), IntBytes(vaInt8, 1), ShortStrBytes("abc\xD0")),
      WriterCellRecord(IntBytes(vaInt8, 2), IntBytes(vaInt8, 2), ShortStrBytes("abcdefghijklmno\x80")),
      WriterCellRecord(IntBytes(vaInt8, 3), IntBytes(vaInt8, 2), ShortStrBytes(std::string("a\0b", 3))),
      WriterCellRecord(IntBytes(vaInt8, 3), IntBytes(vaInt8, 3), ShortStrBytes("")),
      WriterCellRecord(IntBytes(vaInt8, 1), IntBytes(vaInt8, 4), LongStrBytes(vaLString, "abcde")),
      WriterCellRecord(IntBytes(vaInt8, 2), IntBytes(vaInt8, 4), LongStrBytes(vaUTF8String, "ширина широка")),
      WriterCellRecord(IntBytes(vaInt8, 1), IntBytes(vaInt8, 3), LongStrBytes(vaLString, std::string(300, 'q') + "\xE2\x82\xAC")),
      WriterCellRecord(IntBytes(vaInt8, 3), IntBytes(vaInt8, 1), LongStrBytes(vaUTF8String, "\xF0\x9F\x98\x80\xF0\x9F")),
  };
  for (const std::string& record : records) {
    // What the form reader makes of the record.
    TStringStream ref(record);
    // The expected cell is not written by hand but taken from the form reader, so the grid's own
    // reading of these bytes is held to the same result, including how it repairs invalid UTF-8.
    const TFormObject o = ReadBinaryForm(ref);
    int64_t col = -1, row = -1;
    std::string text;
    for (const TFormProperty& p : o.Props) {
      if (p.Name == "Col") col = p.Value.Int;
      if (p.Name == "Row") row = p.Value.Int;
      if (p.Name == "Cell") text = p.Value.Str;
    }
    SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row) + " " + text);
    TStringStream s(head + record + next);
    grid->LoadFromBinStream(s);
    EXPECT_EQ(s.Position(), s.Size());
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(grid->GetCellEx(c, r), c == col && r == row ? text : c == 0 && r == 0 ? "next" : "") << c << "," << r;
  }
}

// A stream cut anywhere after its grid record fails where the form reader fails, keeping
// the cells of the whole records before the cut; a single byte left over is ignored.
TEST_F(ExchangeTest, StreamCutAnywhereKeepsTheWholeRecordsBeforeIt) {
  grid->SetColCount(3);
  grid->SetRowCount(2);
  grid->SetCellEx(0, 0, "first");
  grid->SetCellEx(2, 0, "longer than a word: ширина");
  grid->SetCellEx(1, 1, std::string(20, 'w'));
  // Gives the last cell a properties record after its cell record, so some cuts fall between the
  // two.
  grid->GetCellProperties(2, 1)->BrushColor = clRed;
  grid->SetCellEx(2, 1, "with properties");
  TMemoryStream m;
  grid->SaveToBinStream(m);
  const std::string whole(static_cast<char*>(m.Memory()), static_cast<size_t>(m.Size()));
  m.SetPosition(0);
  // Reads the grid record only to find where the cells begin. Cuts start there, so the size of the
  // grid is always known to the load.
  ReadBinaryForm(m);
  const size_t cellsFrom = static_cast<size_t>(m.Position());
  auto* g = new TDavEvadurAvuz(form);
  g->SetParent(form);
  // The upper end is included, so the last round loads the uncut stream and must succeed with all
  // the cells.
  for (size_t cut = cellsFrom; cut <= whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string bytes = whole.substr(0, cut);
    // The cells the form reader reads whole before the cut, and whether it fails there:
    // on a cut record, or where a cell's properties record is missing.
    std::vector<std::pair<TPoint, std::string>> kept;
    bool fails = false, propsDue = false;
    {
      TStringStream ref(bytes);
      ReadBinaryForm(ref);
      try {
        // Stops when one byte or none is left, the same rule the load follows for a leftover byte.
        while (ref.Size() - ref.Position() > 1) {
          const TFormObject o = ReadBinaryForm(ref);
          // Any complete record settles the debt of the cell before it. A cell record then sets
          // the flag again if it announces properties.
          propsDue = false;
          if (o.ClassName != "TGridCellIO") continue;
          TPoint at{0, 0};
          std::string text;
          for (const TFormProperty& p : o.Props) {
            if (p.Name == "Col") at.X = static_cast<int>(p.Value.Int);
            if (p.Name == "Row") at.Y = static_cast<int>(p.Value.Int);
            if (p.Name == "Cell") text = p.Value.Str;
            if (p.Name == "HasProp") propsDue = p.Value.Bool;
          }
          // Reached only if the record was read whole, since a cut one throws in ReadBinaryForm.
          // The cell counts as kept even when the properties it announced never arrive.
          kept.emplace_back(at, text);
        }
      } catch (const Exception&) {
        fails = true;
      }
      // A cut right after a cell record throws nothing here, as the loop simply ends. If that cell
      // announced properties, the load must still report a failure.
      fails = fails || propsDue;
    }
    // A different size and an old text before each round. Even a stream with no cell records must
    // then give 3 by 2 with "old" gone from (0, 0).
    g->SetColCount(1);
    g->SetRowCount(1);
    g->SetCellEx(0, 0, "old");
    TStringStream s(bytes);
    bool failed = false;
    try {
      g->LoadFromBinStream(s);
    } catch (const Exception&) {
      failed = true;
    }
    EXPECT_EQ(failed, fails);
    ASSERT_EQ(g->ColCount(), 3);
    ASSERT_EQ(g->RowCount(), 2);
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 3; ++c) {
        std::string want;
        // The search runs to the end instead of stopping at a match, so a later record for the
        // same cell would win, as it does when cells are stored in order.
        for (const auto& [at, text] : kept)
          if (at.X == c && at.Y == r) want = text;
        EXPECT_EQ(g->Cells(c, r), want) << c << "," << r;
      }
  }
}

// A load repaints the grid when it ends, also when it fails part way: the cells it stored
// before the failure are shown. The editor of the current cell shows the loaded text.
TEST_F(ExchangeTest, LoadRepaintsItsCellsAlsoWhenItFailsAndReloadsTheEditor) {
  grid->SetBounds(0, 0, 400, 300);
  grid->SetOptions(grid->Options() + goEditing);
  FillCoordinates();
  auto* source = new TDavEvadurAvuz(form);
  source->SetParent(form);
  source->SetColCount(4);
  source->SetRowCount(5);
  source->SetCellEx(1, 1, "loaded");
  source->SetCellEx(2, 1, "cut short");
  TMemoryStream m;
  source->SaveRectToBinStream(TRect{1, 1, 2, 1}, m);
  const std::string whole(static_cast<char*>(m.Memory()), static_cast<size_t>(m.Size()));
  grid->SetFocus();
  // Makes (1, 1) the current cell, the one the load writes first, so the open editor stands on a
  // cell whose text changes.
  grid->SetRow(1);
  grid->SetCol(1);
  grid->ShowInplaceEdit();
  ASSERT_TRUE(grid->GetInplaceEditor() && grid->GetInplaceEditor()->Visible());
  ASSERT_EQ(grid->GetInplaceEditor()->Text(), "1:1");
  // Pending painting is done first and the rest of the window is marked valid. The dirty area
  // found later can then only come from the load.
  form->Update();
  ValidateRect(grid->Handle(), nullptr);
  // Four bytes less cut into the end of the record for the second cell. The first cell is stored,
  // while (2, 1) keeps "2:1".
  TStringStream cut(whole.substr(0, whole.size() - 4));
  EXPECT_THROW(grid->LoadAtPointFromBinStream(TPoint{1, 1}, cut), Exception);
  EXPECT_EQ(grid->Cells(1, 1), "loaded");
  EXPECT_EQ(grid->Cells(2, 1), "2:1");
  RECT dirty{};
  // The last argument asks for the dirty area without erasing the background. The area may be
  // larger than the cell, so the checks below require only that it covers it.
  ASSERT_TRUE(GetUpdateRect(grid->Handle(), &dirty, FALSE));
  const TRect cell = grid->CellRect(1, 1);
  EXPECT_LE(dirty.left, cell.Left);
  EXPECT_LE(dirty.top, cell.Top);
  EXPECT_GE(dirty.right, cell.Right);
  EXPECT_GE(dirty.bottom, cell.Bottom);
  EXPECT_EQ(grid->GetInplaceEditor()->Text(), "loaded");
}

// Each graphic kind whose payload has a record of its own crosses the binary stream: the
// graphic comes back with its kind and alignment, and the payload is made again from its
// record, in the slot the kind keeps it in.
TEST_F(ExchangeTest, GraphicPayloadsCrossTheBinaryStream) {
  // Width and height differ, so a mix-up of the two would show in the checks.
  TBitmap image(4, 3);
  const std::string imageFile = TempFile("payload.bmp");
  image.SaveToFile(imageFile);
  TImageList images(form);  // the image-list kinds need one to be made
  // One graphic kind. It is made at (1, 1) of one grid and checked at (2, 2) of another, so
  // nothing can pass by being found at its old place. Every maker uses centre and bottom
  // alignment, which the common loop checks. The lambdas refer to the locals above and must not
  // outlive the test.
  struct TKind {
    const char* name;
    TCellType type;
    std::function<void(TDavEvadurAvuz*)> make;                  // at cell (1, 1)
    std::function<void(TDavEvadurAvuz*, TCellGraphic*)> check;  // at cell (2, 2)
  };
  const std::vector<TKind> kinds = {
      {"bitmap", ctBitmap, [&](TDavEvadurAvuz* g) { g->CreateBitmap(1, 1, true, haCenter, vaBottom)->Assign(&image); },
       [](TDavEvadurAvuz* g, TCellGraphic*) {
         TBitmap* b = g->GetBitmap(2, 2);
         ASSERT_TRUE(b);
         EXPECT_EQ(b->GetWidth(), 4);
         EXPECT_EQ(b->GetHeight(), 3);
       }},
      {"icon", ctIcon, [](TDavEvadurAvuz* g) { g->CreateIcon(1, 1, haCenter, vaBottom); },
       [](TDavEvadurAvuz*, TCellGraphic* c) { EXPECT_TRUE(dynamic_cast<TIcon*>(c->CellRef2.Object)); }},
      {"picture", ctPicture,
       [&](TDavEvadurAvuz* g) { g->CreatePicture(1, 1, true, Stretch, 2, haCenter, vaBottom)->SetGraphic(&image); },
       [](TDavEvadurAvuz* g, TCellGraphic*) {
         TPicture* p = g->GetPicture(2, 2);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->GetWidth(), 4);
         EXPECT_EQ(p->GetHeight(), 3);
       }},
      {"file picture", ctFilePicture,
       [&](TDavEvadurAvuz* g) { g->CreateFilePicture(1, 1, true, Stretch, 2, haCenter, vaBottom)->SetFileName(imageFile); },
       [&](TDavEvadurAvuz* g, TCellGraphic*) {
         TFilePicture* p = g->GetFilePicture(2, 2);
         ASSERT_TRUE(p);
         EXPECT_EQ(p->Filename(), imageFile);
         EXPECT_EQ(p->Width(), 4);
         EXPECT_EQ(p->Height(), 3);
       }},
      {"image list", ctImages,
       [&](TDavEvadurAvuz* g) {
         g->SetGridImages(&images);
         g->AddMultiImage(1, 1, 0, haCenter, vaBottom);
         g->GetCellImages(1, 1)->Add(3);
         g->GetCellImages(1, 1)->Add(7);
       },
       [](TDavEvadurAvuz* g, TCellGraphic*) {
         TIntList* l = g->GetCellImages(2, 2);
         ASSERT_TRUE(l);
         EXPECT_EQ(l->GetStrValue(), "3,7");
       }},
  };
  for (const TKind& k : kinds) {
    SCOPED_TRACE(k.name);
    auto* source = new TDavEvadurAvuz(form);
    source->SetParent(form);
    k.make(source);
    TMemoryStream m;
    source->SaveRectToBinStream(TRect{1, 1, 1, 1}, m);
    m.SetPosition(0);
    auto* target = new TDavEvadurAvuz(form);
    target->SetParent(form);
    target->LoadAtPointFromBinStream(TPoint{2, 2}, m);
    TCellGraphic* c = target->GetCellGraphic(2, 2);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->CellType, k.type);
    // The graphic has to be marked as created by the grid, since its payload was made during the
    // load and no caller holds it.
    EXPECT_TRUE(c->CellCreated);
    EXPECT_EQ(c->CellHAlign, haCenter);
    EXPECT_EQ(c->CellVAlign, vaBottom);
    k.check(target, c);
    delete source;
    delete target;
  }
}

// The writers' scan for characters that need encoding finds them at every position of
// the eight-byte words and of the tail, and nothing else (neighbouring byte values,
// bytes with the high bit).
TEST(TextOutTest, HoldsAnyOfEveryPosition) {
  // Lengths from 1 to 19 cover a tail alone, one full word, and two words with a tail of up to
  // three bytes. The filler 'a' is not searched for, so only the byte at this position decides the
  // result.
  for (size_t len = 1; len <= 19; ++len)
    for (size_t at = 0; at < len; ++at)
      for (char c : {'\r', '<', '{', '|'}) {
        std::string s(len, 'a');
        s[at] = c;
        EXPECT_TRUE((HoldsAnyOf<'|', '\r', '<', '{'>(s))) << len << " " << at << " " << int(c);
        EXPECT_TRUE(HoldsAnyOf4(s, '|', '\r', '<', '{')) << len << " " << at << " " << int(c);
        for (char other : {char(c - 1), char(c + 1), char(c | 0x80), '\0'}) {
          s[at] = other;
          const bool in = other == '|' || other == '\r' || other == '<' || other == '{';  // '{' and '|' are neighbours
          EXPECT_EQ((HoldsAnyOf<'|', '\r', '<', '{'>(s)), in) << len << " " << at << " " << int(other);
          EXPECT_EQ(HoldsAnyOf4(s, '|', '\r', '<', '{'), in) << len << " " << at << " " << int(other);
        }
      }
  // An empty string holds nothing. A zero byte is a legal character to look for, and nine of them
  // fill one word and one byte of tail.
  EXPECT_FALSE((HoldsAnyOf<'\r'>(std::string())));
  EXPECT_TRUE((HoldsAnyOf<'\0'>(std::string(9, '\0'))));
}

// ---- text cell file and stream --------------------------------------------------------
TEST_F(ExchangeTest, TextFileEncodesLineBreaks) {
  // With this set, a line break inside a cell is stored as TAB and backspace, so each cell stays
  // on one line of the file. The backspace is what tells it from a TAB that belongs to the text.
  grid->Multilinecells = true;
  grid->SetCellEx(1, 1, "a\r\nb");
  grid->SetCellEx(2, 1, "t\tx");
  const std::string f = TempFile("cells.txt");
  grid->SaveToFile(f);
  const std::string bytes = ReadAll(f);
  EXPECT_NE(bytes.find("1,1,a\t\bb\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("2,1,t\tx\r\n"), std::string::npos) << "a TAB without CR is written as it is";
  grid->Clear();
  grid->LoadFromFile(f);
  EXPECT_EQ(grid->GetCellEx(1, 1), "a\r\nb");
  EXPECT_EQ(grid->GetCellEx(2, 1), "t\tx");
  // The same file read with the option off keeps only the first line of the cell.
  grid->Multilinecells = false;
  grid->LoadFromFile(f);
  EXPECT_EQ(grid->GetCellEx(1, 1), "a");
}

TEST_F(ExchangeTest, TextFileSizeLineWithFixedCellsOff) {
  const std::string f = TempFile("size.txt");
  // The first line gives 3 columns and 4 rows without the fixed ones. With one fixed row and
  // column added, the grid becomes 4 by 5. The cell line still uses full grid coordinates, and
  // only its first two commas separate, so the comma in the text stays.
  WriteAll(f, "3,4\r\ncw 1,50\r\n1,2,hello, world\r\n");
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->ExportFixedCells = false;
  grid->LoadFromFile(f);
  EXPECT_EQ(grid->ColCount(), 4);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->ColWidths(1), 50);
  EXPECT_EQ(grid->GetCellEx(1, 2), "hello, world");
}

TEST_F(ExchangeTest, TextFileWithoutDataKeepsGrid) {
  const std::string f = TempFile("empty.txt");
  // An empty file, a size with no columns, and a first line that is not a size. All three must
  // give the same error and leave size and cells alone.
  for (const char* bytes : {"", "0,5\r\n", "abc\r\n"}) {
    WriteAll(f, bytes);
    grid->SetCellEx(0, 0, "keep");
    try {
      grid->LoadFromFile(f);
      // Reached only if the load did not throw.
      FAIL() << bytes;
    } catch (const EVezIdidError& e) {
      EXPECT_EQ(std::string(e.what()), "File contains no data or corrupt file " + f);
    }
    EXPECT_EQ(grid->ColCount(), 4);
    EXPECT_EQ(grid->GetCellEx(0, 0), "keep");
  }
}

TEST_F(ExchangeTest, TextStreamStopsAtForeignLineAndLoneCR) {
  grid->SetCellEx(1, 1, "x");
  grid->SetCellEx(2, 3, "y");
  TMemoryStream m;
  grid->SaveToStream(m);
  m.WriteString("FOREIGN\r\n");
  m.SetPosition(0);
  auto* g = new TDavEvadurAvuz(form);
  g->SetParent(form);
  g->LoadFromStream(m);
  EXPECT_EQ(g->GetCellEx(1, 1), "x");
  EXPECT_EQ(g->GetCellEx(2, 3), "y");
  // Nine bytes are the seven letters with CR LF. Reading them whole proves that the load put the
  // position back to the start of the line it did not recognise, so other data may follow the grid
  // in a stream.
  std::string rest(9, '\0');
  m.ReadBuffer(rest.data(), 9);
  EXPECT_EQ(rest, "FOREIGN\r\n");
  // A CR without LF ends a line without eating the next byte.
  TStringStream s("2,2\r0,0,a\r1,1,b\r");
  g->LoadFromStream(s);
  EXPECT_EQ(g->GetCellEx(0, 0), "a");
  EXPECT_EQ(g->GetCellEx(1, 1), "b");
  // From a stream, a size that is no number raises the conversion error itself, unlike the message
  // that a file load gives.
  TStringStream bad("x,2\r\n");
  EXPECT_THROW(g->LoadFromStream(bad), EConvertError);
}

// ---- CSV ---------------------------------------------------------------------------
TEST_F(ExchangeTest, CSVQuotingReadByPython) {
  grid->Multilinecells = false;
  grid->SetCellEx(0, 0, "a,b");
  grid->SetCellEx(1, 0, "say \"hi\"");
  grid->SetCellEx(2, 0, "Привет");
  grid->SetCellEx(3, 0, "line1\r\nline2");
  grid->SetCellEx(0, 1, "");
  const std::string f = TempFile("out.csv");
  grid->SaveToCSV(f);
  const std::string py = Run("python3 -c \"import csv,sys,json; print(json.dumps(list(csv.reader(open(sys.argv[1], "
                             "newline='', encoding='utf-8')))[:2], ensure_ascii=False))\" '" + f + "'");
  EXPECT_NE(py.find("[\"a,b\", \"say \\\"hi\\\"\", \"Привет\", \"line1\\u000bline2\"]"), std::string::npos) << py;
  auto* g = new TDavEvadurAvuz(form);
  g->SetParent(form);
  g->LoadFromCSV(f);
  EXPECT_EQ(g->GetCellEx(0, 0), "a,b");
  EXPECT_EQ(g->GetCellEx(1, 0), "say \"hi\"");
  EXPECT_EQ(g->GetCellEx(2, 0), "Привет");
  EXPECT_EQ(g->GetCellEx(3, 0), "line1\r\nline2");
}

TEST_F(ExchangeTest, CSVWrittenByPythonLoads) {
  const std::string f = TempFile("py.csv");
  // Python quotes the field with the line break and writes it as a lone LF, which the grid stores
  // as CR LF. The line end after the last row must not add a third row.
  Run("python3 -c \"import csv,sys; w=csv.writer(open(sys.argv[1],'w',newline='',encoding='utf-8')); "
      "w.writerow(['x,1','q\\\"q','Ёж']); w.writerow(['multi\\nline','','end'])\" '" + f + "'");
  grid->LoadFromCSV(f);
  EXPECT_EQ(grid->GetCellEx(0, 0), "x,1");
  EXPECT_EQ(grid->GetCellEx(1, 0), "q\"q");
  EXPECT_EQ(grid->GetCellEx(2, 0), "Ёж");
  EXPECT_EQ(grid->GetCellEx(0, 1), "multi\r\nline");
  EXPECT_EQ(grid->GetCellEx(2, 1), "end");
  EXPECT_EQ(grid->RowCount(), 2);
}

TEST_F(ExchangeTest, CSVDelimiterDetection) {
  // In the first case a file without commas is split at semicolons. In the second the comma wins
  // and the semicolon stays in the text. The third adds a field whose doubled quotes stand for
  // real ones.
  struct Case {
    const char* text;
    int col;
    const char* value;
  } cases[] = {
      {"a;b;c\r\nd;e;f\r\n", 2, "c"},
      {"a,b;c\r\n", 1, "b;c"},
      {"x,\"\"\"y\"\"\",z\r\n", 1, "\"y\""},
  };
  const std::string f = TempFile("det.csv");
  for (const Case& c : cases) {
    WriteAll(f, c.text);
    grid->LoadFromCSV(f);
    EXPECT_EQ(grid->GetCellEx(c.col, 0), c.value) << c.text;
    // Zero asks for detection. The delimiter found is not stored, so the next file is examined
    // afresh. A delimiter set by the caller is used as it is, and the comma then becomes plain
    // text.
    EXPECT_EQ(grid->CSVDelimiter, '\0');
  }
  grid->CSVDelimiter = ';';
  WriteAll(f, "a,b;c\r\n");
  grid->LoadFromCSV(f);
  EXPECT_EQ(grid->GetCellEx(0, 0), "a,b");
  EXPECT_EQ(grid->CSVDelimiter, ';');
}

TEST_F(ExchangeTest, CSVEmptyLastFieldEmptiesCellAndMaxRows) {
  const std::string f = TempFile("last.csv");
  grid->SetCellEx(2, 0, "old");
  // The first line ends in a delimiter, which makes an empty third field that must overwrite
  // "old". The limit of 2 passed below drops the third record, so the grid ends with two rows.
  WriteAll(f, "a,b,\r\nc,d,e\r\nf,g,h\r\n");
  grid->LoadFromCSV(f, 2);
  EXPECT_EQ(grid->GetCellEx(2, 0), "");
  EXPECT_EQ(grid->GetCellEx(2, 1), "e");
  EXPECT_EQ(grid->RowCount(), 2);
  WriteAll(f, "");
  EXPECT_THROW(grid->LoadFromCSV(f), Exception);
}

TEST_F(ExchangeTest, CSVJavaModeAndAlwaysQuote) {
  grid->SetColCount(2);
  grid->SetRowCount(1);
  grid->Multilinecells = true;
  grid->SetCellEx(0, 0, "");
  grid->SetCellEx(1, 0, "a\r\nb");
  const std::string f = TempFile("java.csv");
  grid->CSVJavaMode = true;
  grid->SaveToCSV(f);
  // In this mode an empty cell is written as ^ and a line break inside a cell as ~, without
  // quotes.
  EXPECT_EQ(ReadAll(f), "^,a~b\r\n");
  grid->SetCellEx(1, 0, "");
  grid->LoadFromCSV(f);
  EXPECT_EQ(grid->GetCellEx(1, 0), "a\r\nb");
  grid->CSVJavaMode = false;
  grid->CSVAlwaysQuote = true;
  grid->SetCellEx(0, 0, "x");
  grid->SaveToCSV(f);
  // Back in the normal mode, the break inside quotes is a single LF while the record ends in CR
  // LF. Loading turns the inner one into CR LF.
  EXPECT_EQ(ReadAll(f), "\"x\",\"a\nb\"\r\n");
  grid->LoadFromCSV(f);
  EXPECT_EQ(grid->GetCellEx(1, 0), "a\r\nb");
}

// ---- ASCII and fixed width -------------------------------------------------------------
TEST_F(ExchangeTest, ASCIILayoutAlignsAndContinues) {
  grid->SetColCount(3);
  grid->SetRowCount(2);
  grid->Multilinecells = true;
  grid->SetCellEx(0, 0, "name");
  grid->SetCellEx(1, 0, "5");
  grid->SetCellEx(1, 1, "125");
  grid->SetCellEx(2, 0, "top\r\nnext");
  grid->GetCellProperties(1, 0)->Alignment = taRightJustify;
  grid->GetCellProperties(1, 1)->Alignment = taRightJustify;
  const std::string f = TempFile("a.txt");
  grid->SaveToASCII(f);
  // Each column is as wide as its longest line, here 4, 3 and 4, with one space after it. The
  // second line of a cell goes on a line of its own, indented by 4 + 1 + 3 + 1 = 9 spaces. The
  // numbers are aligned to the right of their column.
  EXPECT_EQ(ReadAll(f), "name   5 top  \r\n"
                        "         next\r\n"
                        "     125      \r\n");
}

TEST_F(ExchangeTest, ASCIIManyColumns) {
  grid->SetColCount(600);
  grid->SetRowCount(1);
  grid->SetCellEx(599, 0, "z");
  const std::string f = TempFile("wide.txt");
  grid->SaveToASCII(f);
  // The 599 empty columns have no width, so each leaves just its separating space.
  EXPECT_EQ(ReadAll(f), std::string(599, ' ') + "z \r\n");
}

TEST_F(ExchangeTest, FixedWidthWriteAndRead) {
  grid->SetColCount(2);
  grid->SetRowCount(1);
  grid->SetCellEx(0, 0, "abcdef");
  grid->SetCellEx(1, 0, "Ёж");
  TIntList widths(-1, -1);
  // Only the first column is given a width, which cuts "abcdef" to "abc". Saving adds an entry for
  // the second column to the caller's list.
  widths.Add(3);
  const std::string f = TempFile("fixed.txt");
  grid->SaveToFixed(f, &widths);
  EXPECT_EQ(widths.Count(), 2);
  EXPECT_EQ(ReadAll(f), "abcЁж \r\n");
  WriteAll(f, " ab  cd x\r\nefgh\r\nlast\r\n");
  // Start positions count from 1 and may come unsorted; the load sorts the caller's list. Each
  // pair of neighbours bounds one column, so 1, 5, 9 gives two: characters 1 to 4 and 5 to 8. The
  // x at position 9 is not loaded.
  TIntList pos(-1, -1);
  for (int p : {9, 1, 5}) pos.Add(p);
  grid->LoadFromFixed(f, &pos, true, 0);
  EXPECT_EQ(pos.Items(), (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(grid->ColCount(), grid->FixedCols() + 2);
  EXPECT_EQ(grid->GetCellEx(0, 0), "ab");
  EXPECT_EQ(grid->GetCellEx(1, 0), "cd");
  // Without trimming the field keeps its spaces, so the first four characters come back as they
  // are. Lines shorter than the last position still load.
  grid->LoadFromFixed(f, &pos, false, -1);
  EXPECT_EQ(grid->GetCellEx(0, 0), " ab ");
  EXPECT_EQ(grid->GetCellEx(0, 2), "last");
  // A single position bounds no column, so the load leaves the grid as it was.
  TIntList one(-1, -1);
  one.Add(1);
  grid->SetCellEx(0, 0, "keep");
  grid->LoadFromFixed(f, &one, true, -1);
  EXPECT_EQ(grid->GetCellEx(0, 0), "keep");
  EXPECT_THROW(grid->LoadFromFixed(TempFile("missing.txt"), &pos, true, -1), EVezIdidError);
}
}  // namespace

namespace {
TEST_F(ExchangeTest, CSVInsertKeepsFloatingFooterLast) {
  grid->SetColCount(2);
  grid->SetRowCount(3);
  // The footer is the last row. The two records must go between it and the body: 3 rows become 5,
  // the new ones are rows 2 and 3, and the footer moves to row 4.
  grid->FloatingFooter()->SetVisible(true);
  grid->SetCellEx(0, 1, "body");
  grid->SetCellEx(0, 2, "footer");
  const std::string f = TempFile("ins.csv");
  WriteAll(f, "n1,x\r\nn2,y\r\n");
  grid->InsertFromCSV(f);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->GetCellEx(0, 1), "body");
  EXPECT_EQ(grid->GetCellEx(0, 2), "n1");
  EXPECT_EQ(grid->GetCellEx(1, 3), "y");
  EXPECT_EQ(grid->GetCellEx(0, 4), "footer");
}

// After a binary load the node count is the number of node cells below the fixed rows.
TEST_F(ExchangeTest, NodeCellCountCountsTheLoadedNodeCells) {
  grid->SetFixedRows(1);
  grid->SetRowCount(6);
  auto* g2 = new TDavEvadurAvuz(form);
  g2->SetParent(form);
  // Loads into the same second grid each time, so the count must be made anew by each load. Adding
  // to the old one would give 3 instead of 2 after the second node.
  auto reload = [&] {
    TMemoryStream m;
    grid->SaveToBinStream(m);
    m.SetPosition(0);
    g2->LoadFromBinStream(m);
    return g2->NodeCellCount;
  };
  grid->AddNode(3, 2);
  EXPECT_EQ(reload(), 1);
  grid->AddNode(1, 2);
  EXPECT_EQ(reload(), 2);
}

// Records end at CR, LF or CR LF outside a field that opens with a quote; inside one (its
// quote right after the delimiter or at the record's start) line breaks and doubled quotes
// belong to the field, a quote within a field opens nothing, and a quote never closed
// takes the rest of the file. Each case with its cells as "row:col=text" in order.
TEST_F(ExchangeTest, CSVRecordsSplitAtLineBreaksOutsideQuotedFields) {
  // The last case is the densest. CR ends the first record, and the CR LF after it ends an empty
  // second one, listed as "1:0=". Breaks inside quoted fields become CR LF whatever they were,
  // while a field whose quote is never closed keeps its commas and line end.
  struct Case {
    const char* text;
    char delim;
    std::vector<std::string> cells;
  } cases[] = {
      {"a,b\rc,d\ne,f\r\ng,h", ',', {"0:0=a", "0:1=b", "1:0=c", "1:1=d", "2:0=e", "2:1=f", "3:0=g", "3:1=h"}},
      {"\"x\r\ny\",z\r\nq,\"\"\"\"\r\n", ',', {"0:0=x\r\ny", "0:1=z", "1:0=q", "1:1=\""}},
      {"a\"b,c\r\nd,e\"f\"\r\n", ',', {"0:0=ab", "0:1=c", "1:0=d", "1:1=ef"}},
      {"a,\"open\r\nnever closed,x\r\n", ',', {"0:0=a", "0:1=open\r\nnever closed,x\r\n"}},
      {"1;\"2\n3\";\"4\"\"5\"\r\n6;7", ';', {"0:0=1", "0:1=2\r\n3", "0:2=4\"5", "1:0=6", "1:1=7"}},
      {"\"a\"\"\r\n\",\"b\r\",c\r\r\nd", ',', {"0:0=a\"\r\n", "0:1=b\r\n", "0:2=c", "1:0=", "2:0=d"}},
  };
  const std::string f = TempFile("records.csv");
  for (const Case& c : cases) {
    WriteAll(f, c.text);
    auto* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    // Set explicitly, so the result depends on the splitting alone and not on detection.
    g->CSVDelimiter = c.delim;
    g->LoadFromCSV(f);
    std::vector<std::string> got;
    // Lists the cells that hold text, and column 0 of each row even when empty. Without that, an
    // empty record would leave no trace and the numbering of the rows could not be checked.
    for (int r = 0; r < g->RowCount(); ++r)
      for (int k = 0; k < g->ColCount(); ++k)
        if (!g->GetCellEx(k, r).empty() || k == 0)
          got.push_back(std::to_string(r) + ":" + std::to_string(k) + "=" + g->GetCellEx(k, r));
    EXPECT_EQ(got, c.cells) << c.text;
  }
}
}  // namespace
