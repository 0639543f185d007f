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
void AppendXMLCellEscaped(std::string& Out, const std::string& S) {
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
    Out.append(S, from, i - from);
    Out += entity;
    from = i + 1;
  }
  Out.append(S, from, std::string::npos);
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

// Output sink of libxml2's encoding buffer: the open file.
int WriteToFile(void* Context, const char* Buffer, int Len) {
  return static_cast<TSafeFileWrite*>(Context)->Write(Buffer, static_cast<size_t>(Len)) ? Len : -1;
}

}  // namespace

void TDavEvadurAvuz::SaveToXML(const std::string& FileName, const std::string& ListDescr, const std::string& RecordDescr,
                               TStrings* FieldDescr, bool ExportEmptyCells) {
  xmlCharEncodingHandler* encoder = xmlFindCharEncodingHandler(XMLEncoding.c_str());
  if (!encoder) throw EVezIdidError("Unknown XML encoding " + XMLEncoding);
  std::unique_ptr<TSafeFileWrite> file;
  try {
    file = std::make_unique<TSafeFileWrite>(FileName);
  } catch (const EStreamError&) {
    xmlCharEncCloseFunc(encoder);
    throw EVezIdidError("Cannot Create file " + FileName);
  }
  // The buffer owns the encoder from here on and frees it when closed.
  xmlOutputBuffer* out = xmlOutputBufferCreateIO(WriteToFile, nullptr, file.get(), encoder);
  if (!out) throw EVezIdidError("Cannot Create file " + FileName);
  bool failed = false;
  auto put = [&](const std::string& s) {
    if (!failed && xmlOutputBufferWrite(out, static_cast<int>(s.size()), s.data()) < 0) failed = true;
  };
  put("<?xml version=\"1.0\" encoding=\"" + XMLEncoding + "\" ?>\r\n");
  put("<" + ListDescr + ">\r\n");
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
  int last = -1;
  std::string v, line;
  for (int r = r0; r <= r1 && !failed; ++r) {
    ExportNotification(esExportNewRow, r);
    line = openRecord;
    for (int c = c0; c <= c1; ++c) {
      const int rc = RemapCol(c);
      if (!IsBaseCell(rc, r)) continue;
      SaveCell(rc, r, v);
      if (v.empty() && !ExportEmptyCells) continue;
      const auto k = static_cast<size_t>(c - c0);
      line += opens[k];
      // Two plain double quotes mark an empty cell, apart from a cell holding them.
      if (v.empty() && QuoteEmptyCells) line += "\"\"";
      else AppendXMLCellEscaped(line, v);
      line += closes[k];
    }
    line += closeRecord;
    put(line);
    if (OnFileProgress) RaiseProgress(static_cast<int>(std::lround(r * 100.0 / std::max(1, r1 - r0))), last);
  }
  put("</" + ListDescr + ">\r\n");
  ExportNotification(esExportDone, -1);
  if (xmlOutputBufferClose(out) < 0) failed = true;
  if (failed || !file->Commit()) throw EVezIdidError("Cannot Create file " + FileName);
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
