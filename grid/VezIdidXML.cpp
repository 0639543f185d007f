// XML export and import of the grid: a list element with one record element per row and
// one field element per cell. The writer writes in the declared encoding (characters the
// encoding lacks become character references); the reader hands UTF-8 to the cells,
// whatever the document declares. An ampersand in a cell travels as "$amp;".
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/encoding.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <typeinfo>

#include "grid/ReadableFile.h"
#include "grid/VezIdid.h"
#include "grid/VezIdidTextOut.h"
#include "grid/XMLCellReader.h"
#include "platform/rtl/FileRead.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/SysUtils.h"

namespace {
void ReplaceAll(std::string& S, const std::string& From, const std::string& To) {
  for (size_t p = S.find(From); p != std::string::npos; p = S.find(From, p + To.size())) S.replace(p, From.size(), To);
}

// A cell's text as it goes into the file, appended to Out: an ampersand becomes "$amp;",
// the brackets and the double quote their entities. One pass; none of the replacements
// holds a character that another one replaces.
void AppendXMLCellEscaped(TOutBytes& Out, const std::string& S) {
  std::size_t from = 0;
  for (std::size_t i = 0; i < S.size(); ++i) {
    const char* entity;
    switch (S[i]) {
      case '&': entity = "$amp;"; break;
      case '>': entity = "&gt;"; break;
      case '<': entity = "&lt;"; break;
      case '"': entity = "&quot;"; break;
      default: continue;
    }
    Out.Add(std::string_view(S).substr(from, i - from));
    Out.Add(entity);
    from = i + 1;
  }
  Out.Add(std::string_view(S).substr(from));
}

// Whether a cell's text holds what XMLCellUnescape replaces (each replacement starts with
// "$" or "&"); a plain loop, as the texts are short.
bool HasXMLCellEscapes(std::string_view S) {
  for (const char c : S)
    if (c == '$' || c == '&') return true;
  return false;
}

std::string XMLCellUnescape(std::string S) {
  ReplaceAll(S, "$amp;", "&");
  ReplaceAll(S, "&gt;", ">");
  ReplaceAll(S, "&lt;", "<");
  ReplaceAll(S, "&quot;", "\"");
  return S;
}

// Output sink of libxml2's encoding buffer: the bytes on their way to the file.
int AppendToBytes(void* Context, const char* Buffer, int Len) {
  try {
    static_cast<TOutBytes*>(Context)->Add(std::string_view(Buffer, static_cast<size_t>(Len)));
    return Len;
  } catch (...) {  // nothing may leave through the library's frames
    return -1;
  }
}

}  // namespace

void TDavEvadurAvuz::SaveToXML(const std::string& FileName, const std::string& ListDescr, const std::string& RecordDescr,
                               TStrings* FieldDescr, bool ExportEmptyCells) {
  // The cells hold UTF-8: in that encoding the file takes their bytes as they are, with no
  // encoder between.
  const bool utf8 = SameText(XMLEncoding, "UTF-8");
  xmlCharEncodingHandler* encoder = nullptr;
  if (!utf8) {
    encoder = xmlFindCharEncodingHandler(XMLEncoding.c_str());
    if (!encoder) throw EVezIdidError("Unknown XML encoding " + XMLEncoding);
  }
  std::unique_ptr<TSafeFileWrite> file;
  try {
    file = std::make_unique<TSafeFileWrite>(FileName);
  } catch (const EStreamError&) {
    if (encoder) xmlCharEncCloseFunc(encoder);
    throw EVezIdidError("Cannot Create file " + FileName);
  }
  // What goes to the file, a block at a time; in another encoding the encoder's output,
  // else the text itself. Each record's text is made in `line`, then encoded.
  TOutBytes bytes(*file), encoded;
  TOutBytes& line = utf8 ? bytes : encoded;
  xmlOutputBuffer* out = nullptr;
  if (encoder) {
    // The buffer owns the encoder from here on and frees it when closed.
    out = xmlOutputBufferCreateIO(AppendToBytes, nullptr, &bytes, encoder);
    if (!out) throw EVezIdidError("Cannot Create file " + FileName);
  }
  bool failed = false;
  // Hands the text made so far on.
  auto put = [&] {
    if (out) {
      const std::string_view t = line.Text();
      if (!failed && xmlOutputBufferWrite(out, static_cast<int>(t.size()), t.data()) < 0) failed = true;
      line.Cut(0);
    }
    bytes.Spill();
  };
  line.Add("<?xml version=\"1.0\" encoding=\"" + XMLEncoding + "\" ?>\r\n");
  line.Add("<" + ListDescr + ">\r\n");
  put();
  ExportNotification(esExportStart, -1);
  const int c0 = GetSaveStartCol(), c1 = GetSaveEndCol(), r0 = GetSaveStartRow(), r1 = GetSaveEndRow();
  // Each field's opening and closing tags, made once.
  std::vector<std::string> opens, closes;
  for (int c = c0; c <= c1; ++c) {
    const int k = c - c0;
    const std::string tag = FieldDescr && k < FieldDescr->Count() ? FieldDescr->Strings(k) : "FIELD" + std::to_string(k);
    opens.push_back("<" + tag + ">");
    closes.push_back("</" + tag + ">\r\n");
  }
  const std::string openRecord = "<" + RecordDescr + ">\r\n", closeRecord = "</" + RecordDescr + ">\r\n";
  const bool stored = SavesStoredTexts();
  const bool props = CellPropertiesCreated();
  // The bytes that send a stored text through SaveCell and the escaping: what is escaped,
  // "<" among them (the text may be HTML).
  bool special[256] = {};
  for (const char c : {'&', '>', '<', '"'}) special[static_cast<unsigned char>(c)] = true;
  int last = -1;
  std::string v;
  for (int r = r0; r <= r1 && !failed && file->Error() == 0; ++r) {
    ExportNotification(esExportNewRow, r);
    line.Add(openRecord);
    for (int c = c0; c <= c1; ++c) {
      const int rc = RemapCol(c);
      const auto k = static_cast<size_t>(c - c0);
      // A plain stored text goes as it is, copied while its bytes are looked at; the rest
      // (and the field begun for it) through SaveCell and the escaping.
      if (stored) {
        const std::string& t = CellText(rc, r);
        if (!t.empty() && (!props || !HasCellProperties(rc, r))) {
          const size_t mark = line.Size();
          line.Add(opens[k]);
          if (line.AddPlain(t, special)) {
            line.Add(closes[k]);
            continue;
          }
          line.Cut(mark);
        }
      }
      if (!IsBaseCell(rc, r)) continue;
      SaveCell(rc, r, v);
      if (v.empty() && !ExportEmptyCells) continue;
      line.Add(opens[k]);
      // Two plain double quotes mark an empty cell, apart from a cell holding them.
      if (v.empty() && QuoteEmptyCells) line.Add("\"\"");
      else AppendXMLCellEscaped(line, v);
      line.Add(closes[k]);
    }
    line.Add(closeRecord);
    put();
    if (OnFileProgress) RaiseProgress(static_cast<int>(std::lround(r * 100.0 / std::max(1, r1 - r0))), last);
  }
  line.Add("</" + ListDescr + ">\r\n");
  put();
  ExportNotification(esExportDone, -1);
  if (out && xmlOutputBufferClose(out) < 0) failed = true;
  if (failed || !bytes.Finish()) throw EVezIdidError("Cannot Create file " + FileName);
}

// ---------------------------------------------------------------------------------------
void TDavEvadurAvuz::LoadFromXML(const std::string& FileName, bool Nested) {
  const auto notFound = [] { throw Exception("XML file not found"); };
  CheckReadableFile(FileName, notFound);
  // The whole file is read before the grid changes: a file that is not well formed leaves
  // the grid as it was. It is read in pieces, so memory follows the cells read.
  TXMLCellSteps read;
  bool streamed = false;
  {
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) CheckReadableFile(FileName, notFound);
    const std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* F) {
      ::close(*F);
      delete F;
    });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) CheckReadableFile(FileName, notFound);
    if (st.st_size > MaxLoadedFileSize) throw EVezIdidError("File too large to load");
    std::int64_t left = MaxLoadedFileSize;
    streamed = ReadXMLCellsStreaming(
        [&](char* Buffer, std::size_t Size) -> long long {
          ssize_t n;
          do n = ::read(fd, Buffer, std::min<std::size_t>(Size, static_cast<std::size_t>(left) + 1));
          while (n < 0 && errno == EINTR);
          if (n > 0 && (left -= n) < 0) throw EVezIdidError("File too large to load");
          return n;
        },
        Nested, read);
    if (!streamed && st.st_size > MaxXMLTreeFileSize)
      throw Exception("XML file " + FileName + " declares entities and is larger than " +
                      std::to_string(MaxXMLTreeFileSize >> 20) + " MB");
  }
  if (!streamed) ReadXMLCellsFromTree(LoadReadableFile(FileName, notFound), Nested, read);

  const int co = ExportFixedCells ? 0 : FixedCols(), ro = FixedRows();
  SetColCount(FixedCols() + 1);
  SetRowCount(FixedRows() + 1);
  // Without a load event or a derived grid's LoadCell a text goes into the store in one copy.
  const bool direct = !OnLoadCell && typeid(*this) == typeid(TDavEvadurAvuz);
  if (direct) {
    // Nothing but the cells read changes the grid then: it takes the rows and columns the
    // cells reach at once, not one row at a time as they come. Sizes the grid refuses are
    // left to the fill, which raises where it meets them.
    int cols = 0, rows = 0;
    read.ForEachCell([&](const TXMLCellSteps::TStep&, int col, int row) {
      cols = std::max(cols, col + co + 1);
      rows = std::max(rows, row + ro + 1);
    });
    cols = std::max(cols, ColCount());
    rows = std::max(rows, RowCount());
    if (cols <= MaxGridCount && rows <= MaxGridCount && static_cast<long long>(cols) * rows <= MaxGridCells) {
      SetColCount(cols);
      SetRowCount(rows);
    }
  }
  std::string name, value;
  read.ForEachCell([&](const TXMLCellSteps::TStep& step, int col, int row) {
    if (ColCount() <= col + co) SetColCount(col + co + 1);
    if (RowCount() <= row + ro) SetRowCount(row + ro + 1);
    // The first row takes the field's name while it is empty (read in place when the
    // grid shows its stored texts, as GetCellEx would give it).
    if (ExportFixedCells && (ShowsStoredTexts() ? CellText(col + co, 0).empty() : GetCellEx(col + co, 0).empty()))
      LoadCell(col + co, 0, name.assign(read.NameOf(step)));
    const std::string_view text = read.ValueOf(step);
    const bool quotedEmpty = step.Kind == TXMLCellSteps::skCell && QuoteEmptyCells;
    if (HasXMLCellEscapes(text)) {
      value = XMLCellUnescape(std::string(text));
      if (quotedEmpty && value == "\"\"") value.clear();
      LoadCell(col + co, row + ro, value);
    } else if (quotedEmpty && text == "\"\"") {
      LoadCell(col + co, row + ro, value.erase());
    } else if (direct) {
      SetCellText(col + co, row + ro, text);
    } else {
      LoadCell(col + co, row + ro, value.assign(text));
    }
  });
  CellsLoaded();
}
