// Worksheets: .xls (BIFF) read through libfreexl in a child process, .xlsx read from its
// package through libzip and libxml2, new workbooks written by libxlsxwriter, and a named
// sheet added to (or replaced in) an existing .xlsx by editing the package so that its other
// parts stay as they are. Reading takes the sheet's used range; writing starts at row 1.
#include <freexl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "foundation/DizUtil.h"
#include "grid/ChildLoad.h"
#include "grid/OfficeFormats.h"
#include "grid/ReadableFile.h"
#include "grid/VezIdid.h"
#include "platform/rtl/FileRead.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPkgRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kSheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const kSheetContent = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// The hourglass while a workbook is read or written, the previous cursor afterwards.
struct TXlsHourGlass {
  TCursor Saved = Screen->Cursor();
  TXlsHourGlass() { Screen->SetCursor(crHourGlass); }
  ~TXlsHourGlass() { Screen->SetCursor(Saved); }
};

[[noreturn]] void BadFile() { throw Exception("Incorrect XLS file"); }

// ---- XML of package parts, addressed by local names ----------------------------------
struct TXmlDoc {
  xmlDoc* D = nullptr;
  TXmlDoc() = default;
  TXmlDoc(const TXmlDoc&) = delete;
  TXmlDoc& operator=(const TXmlDoc&) = delete;
  ~TXmlDoc() {
    if (D) xmlFreeDoc(D);
  }
  // The parts read whole are the small ones (relationships, the workbook, the content
  // types), so the parser keeps its limits: lifting them (XML_PARSE_HUGE) also lifts its
  // guard against entities that expand to each other, and a few hundred bytes of those in
  // an attribute would expand to gigabytes.
  bool Parse(const std::string& Bytes) {
    D = xmlReadMemory(Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    return D && xmlDocGetRootElement(D);
  }
  xmlNode* Root() const { return xmlDocGetRootElement(D); }
  std::string Dump() const {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(D, &mem, &size, "UTF-8");
    std::string s(reinterpret_cast<const char*>(mem), static_cast<size_t>(size));
    xmlFree(mem);
    return s;
  }
};

bool Is(const xmlNode* n, const char* Local) {
  return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST Local);
}
xmlNode* Child(xmlNode* n, const char* Local) {
  for (xmlNode* k = n ? n->children : nullptr; k; k = k->next)
    if (Is(k, Local)) return k;
  return nullptr;
}
std::string Attr(xmlNode* n, const char* Name, const char* Ns = nullptr) {
  xmlChar* v = Ns ? xmlGetNsProp(n, BAD_CAST Name, BAD_CAST Ns) : xmlGetNoNsProp(n, BAD_CAST Name);
  std::string s = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return s;
}
// A relationship target relative to the folder of the part that holds it.
std::string ResolveTarget(const std::string& PartDir, const std::string& Target) {
  if (!Target.empty() && Target[0] == '/') return Target.substr(1);
  std::string dir = PartDir, t = Target;
  while (t.compare(0, 3, "../") == 0) {
    t = t.substr(3);
    const size_t p = dir.find_last_of('/', dir.size() >= 2 ? dir.size() - 2 : 0);
    dir = p == std::string::npos ? std::string() : dir.substr(0, p + 1);
  }
  return dir + t;
}
std::string DirOf(const std::string& Part) {
  const size_t p = Part.rfind('/');
  return p == std::string::npos ? std::string() : Part.substr(0, p + 1);
}
std::string RelsOf(const std::string& Part) {
  const size_t p = Part.rfind('/');
  return p == std::string::npos ? "_rels/" + Part + ".rels" : Part.substr(0, p + 1) + "_rels/" + Part.substr(p + 1) + ".rels";
}

struct TXlsxSheet {
  std::string Name, Id, Part;
};
struct TXlsxBook {
  std::string WorkbookPart, SharedStringsPart;
  std::vector<TXlsxSheet> Sheets;
  size_t ActiveTab = 0;
};

// The workbook's sheets from an open .xlsx package; false when it is not one.
bool ReadXlsxBook(const TZipPackageReader& Zip, TXlsxBook& Book) {
  std::string bytes;
  Book.WorkbookPart = "xl/workbook.xml";
  if (Zip.Read("_rels/.rels", bytes)) {
    TXmlDoc rels;
    if (rels.Parse(bytes))
      for (xmlNode* r = rels.Root()->children; r; r = r->next)
        if (Is(r, "Relationship") && Attr(r, "Type").ends_with("/officeDocument"))
          Book.WorkbookPart = ResolveTarget("", Attr(r, "Target"));
  }
  TXmlDoc wb;
  if (!Zip.Read(Book.WorkbookPart, bytes) || !wb.Parse(bytes)) return false;
  std::vector<std::pair<std::string, std::string>> targets;  // id, part
  TXmlDoc rels;
  if (Zip.Read(RelsOf(Book.WorkbookPart), bytes) && rels.Parse(bytes)) {
    for (xmlNode* r = rels.Root()->children; r; r = r->next) {
      if (!Is(r, "Relationship")) continue;
      const std::string part = ResolveTarget(DirOf(Book.WorkbookPart), Attr(r, "Target"));
      targets.emplace_back(Attr(r, "Id"), part);
      if (Attr(r, "Type").ends_with("/sharedStrings")) Book.SharedStringsPart = part;
    }
  }
  if (xmlNode* views = Child(wb.Root(), "bookViews"))
    if (xmlNode* v = Child(views, "workbookView")) Book.ActiveTab = static_cast<size_t>(std::max(0L, std::strtol(Attr(v, "activeTab").c_str(), nullptr, 10)));
  for (xmlNode* s = Child(Child(wb.Root(), "sheets"), "sheet"); s; s = s->next) {
    if (!Is(s, "sheet")) continue;
    TXlsxSheet sh{Attr(s, "name"), Attr(s, "id", kRelNs), {}};
    for (auto& [id, part] : targets)
      if (id == sh.Id) sh.Part = part;
    Book.Sheets.push_back(sh);
  }
  return true;
}

// A sheet read into memory: its used range (1-based, inclusive) and texts by position.
struct TSheetValues {
  int C0 = 1, R0 = 1, C1 = 1, R1 = 1;
  std::vector<std::tuple<int, int, std::string>> Cells;  // column, row, text
};

// A worksheet holds columns A to XFD and rows 1 to 1048576; a position beyond them is
// a damaged file (and would carry the grid's sizes past the range of int).
constexpr int kSheetCols = 16384, kSheetRows = 1048576;

// Whether the used range lies within a worksheet, its first cell before its last.
bool RangeInSheet(const TSheetValues& V) {
  return V.C0 >= 1 && V.C0 <= V.C1 && V.C1 <= kSheetCols && V.R0 >= 1 && V.R0 <= V.R1 && V.R1 <= kSheetRows;
}

// A row number as a sheet writes it ("12"); false when it is none or beyond the sheet.
bool ParseSheetRow(const char* Text, int& Row) {
  if (!std::isdigit(static_cast<unsigned char>(*Text))) return false;
  char* end = nullptr;
  const long r = std::strtol(Text, &end, 10);
  if (*end || r <= 0 || r > kSheetRows) return false;
  Row = static_cast<int>(r);
  return true;
}

// "B2" to column 2, row 2; false when it is not a cell reference of a sheet.
bool SplitRef(const std::string& Ref, int& Col, int& Row) {
  size_t i = 0;
  while (i < Ref.size() && std::isalpha(static_cast<unsigned char>(Ref[i]))) ++i;
  Col = XLSColumnNumber(Ref.substr(0, i));
  if (i == Ref.size() || Col <= 0 || Col > kSheetCols) return false;
  return ParseSheetRow(Ref.c_str() + i, Row);
}

std::string NumberText(double V) {
  if (V == std::floor(V) && std::fabs(V) < 1e15) return std::to_string(static_cast<long long>(V));
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15G", V);
  return buf;
}

bool IsText(int Type) {
  return Type == XML_READER_TYPE_TEXT || Type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE ||
         Type == XML_READER_TYPE_WHITESPACE || Type == XML_READER_TYPE_CDATA;
}
bool NameIs(const xmlChar* Name, const char* Local) { return Name && std::strcmp(reinterpret_cast<const char*>(Name), Local) == 0; }

// Reads the shared-string table as a stream and keeps only the strings in Used (the
// table may hold far more than the sheet uses); Count becomes the number of entries.
// Each entry's text is its <t> runs, direct or within <r> runs, without phonetic runs.
void ReadSharedStrings(const TZipPackageReader& Zip, const std::string& Part, std::map<long, std::string>& Used, long& Count) {
  Count = 0;
  TZipXmlReader xml(Zip, Part);
  xmlTextReader* reader = xml.Reader();
  if (!reader) BadFile();
  std::vector<std::string> path;  // the element names from the entry down
  std::string* keep = nullptr;
  int result;
  while ((result = xmlTextReaderRead(reader)) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    const int depth = xmlTextReaderDepth(reader);
    if (type == XML_READER_TYPE_ELEMENT) {
      const char* local = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader));
      if (depth == 1) {
        path.clear();
        if (local && std::string_view(local) == "si") {
          const auto it = Used.find(Count++);
          keep = it == Used.end() ? nullptr : &it->second;
          if (!xmlTextReaderIsEmptyElement(reader)) path.emplace_back("si");
        }
        continue;
      }
      if (path.empty() || depth < 2) continue;
      path.resize(static_cast<size_t>(depth - 1));
      if (!xmlTextReaderIsEmptyElement(reader)) path.emplace_back(local ? local : "");
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      if (depth >= 1) path.resize(std::min(path.size(), static_cast<size_t>(depth - 1)));
    } else if (IsText(type) && keep && !path.empty()) {
      const bool run = static_cast<int>(path.size()) == depth - 1 && ((path.size() == 2 && path[1] == "t") || (path.size() == 3 && path[1] == "r" && path[2] == "t"));
      if (run)
        if (const xmlChar* v = xmlTextReaderConstValue(reader)) *keep += reinterpret_cast<const char*>(v);
    }
  }
  if (result != 0) BadFile();
}

// One cell of the sheet as the stream passes it: its position, type and the text of its
// first <v>, or of its first <is> (the <t> runs, direct or within <r> runs).
struct TStreamCell {
  int Col = 0, Row = 0;
  std::string Type, Value, Inline;
  bool HasValue = false, HasInline = false;
};

// The cell's text ("" for none); a shared string's index goes to Shared instead.
std::string CellText(const TStreamCell& C, long& Shared) {
  Shared = -1;
  if (C.Type == "inlineStr") return C.HasInline ? C.Inline : std::string();
  if (!C.HasValue || C.Type == "e") return {};
  if (C.Type == "s") {
    char* end = nullptr;
    const long k = std::strtol(C.Value.c_str(), &end, 10);
    if (C.Value.empty() || *end || k < 0) BadFile();
    Shared = k;
    return {};
  }
  if (C.Type == "b") return C.Value == "1" ? "True" : "False";
  if (C.Type == "str" || C.Type == "d") return C.Value;
  char* end = nullptr;
  const double d = std::strtod(C.Value.c_str(), &end);
  if (C.Value.empty() || *end) BadFile();
  return NumberText(d);
}

// Two attributes without namespace of the element the reader stands on (the second may
// be left out with a null Value2).
void TwoAttrs(xmlTextReader* Reader, const char* Name1, std::string* Value1, const char* Name2, std::string* Value2) {
  while (xmlTextReaderMoveToNextAttribute(Reader) == 1) {
    if (xmlTextReaderConstNamespaceUri(Reader)) continue;
    const xmlChar* name = xmlTextReaderConstLocalName(Reader);
    std::string* to = NameIs(name, Name1) ? Value1 : Value2 && NameIs(name, Name2) ? Value2 : nullptr;
    if (!to) continue;
    const xmlChar* v = xmlTextReaderConstValue(Reader);
    *to = v ? reinterpret_cast<const char*>(v) : "";
  }
  xmlTextReaderMoveToElement(Reader);
}

// The sheet is read as a stream: the worksheet's <dimension> and the rows of its
// <sheetData>, each cell kept only when it has a text. The elements of the sheet are
// matched by their local names, at their places: worksheet, sheetData, row, c, v or is.
void ReadXlsxSheet(const TZipPackageReader& Zip, const TXlsxBook& Book, const TXlsxSheet& Sheet, TSheetValues& Out) {
  TZipXmlReader xml(Zip, Sheet.Part);
  xmlTextReader* reader = xml.Reader();
  if (!reader) BadFile();
  std::vector<std::pair<size_t, long>> sharedCells;  // index into Out.Cells, shared string
  std::map<long, std::string> shared;
  bool haveDim = false, dimSeen = false, dataSeen = false, inData = false, inRow = false, inCell = false;
  int rowNo = 0, colNo = 0;
  TStreamCell cell;
  std::string* collect = nullptr;  // the <v> or <t> whose text is being gathered
  int collectDepth = 0;            // its depth
  int runDepth = 0;                // inside <is>: the depth of the innermost <is> or <r> of the chain
  std::string ref;
  auto endCell = [&] {
    inCell = false;
    collect = nullptr;
    runDepth = 0;
    long k;
    std::string text = CellText(cell, k);
    if (k >= 0) {
      shared.emplace(k, std::string());
      sharedCells.emplace_back(Out.Cells.size(), k);
    } else if (text.empty()) {
      return;
    }
    Out.Cells.emplace_back(cell.Col, cell.Row, std::move(text));
  };
  int result;
  while ((result = xmlTextReaderRead(reader)) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    const int depth = xmlTextReaderDepth(reader);
    if (type == XML_READER_TYPE_ELEMENT) {
      const xmlChar* local = xmlTextReaderConstLocalName(reader);
      const bool empty = xmlTextReaderIsEmptyElement(reader);
      if (depth == 1) {
        if (NameIs(local, "dimension") && !dimSeen) {
          dimSeen = true;
          ref.clear();
          TwoAttrs(reader, "ref", &ref, nullptr, nullptr);
          const size_t colon = ref.find(':');
          if (colon == std::string::npos) {
            haveDim = SplitRef(ref, Out.C0, Out.R0);
            Out.C0 = Out.R0 = Out.C1 = Out.R1 = 1;
          } else {
            haveDim = SplitRef(ref.substr(0, colon), Out.C0, Out.R0) && SplitRef(ref.substr(colon + 1), Out.C1, Out.R1);
            if (!haveDim || Out.C1 < Out.C0 || Out.R1 < Out.R0) BadFile();
          }
        } else if (NameIs(local, "sheetData") && !dataSeen) {
          dataSeen = true;
          inData = !empty;
        }
      } else if (!inData) {
        continue;
      } else if (depth == 2) {
        if (!NameIs(local, "row")) continue;
        inRow = !empty;
        ref.clear();
        TwoAttrs(reader, "r", &ref, nullptr, nullptr);
        if (ref.empty() ? ++rowNo > kSheetRows : !ParseSheetRow(ref.c_str(), rowNo)) BadFile();
        colNo = 0;
      } else if (depth == 3) {
        if (!inRow || !NameIs(local, "c")) continue;
        cell = TStreamCell();
        ref.clear();
        TwoAttrs(reader, "r", &ref, "t", &cell.Type);
        cell.Col = colNo + 1, cell.Row = rowNo;
        if (ref.empty() ? cell.Col > kSheetCols : !SplitRef(ref, cell.Col, cell.Row)) BadFile();
        colNo = cell.Col;
        inCell = true;
        if (empty) endCell();
      } else if (!inCell || collect) {
        continue;
      } else if (depth == 4) {
        if (NameIs(local, "v") && !cell.HasValue) {
          cell.HasValue = true;
          if (!empty) collect = &cell.Value, collectDepth = 4;
        } else if (NameIs(local, "is") && !cell.HasInline) {
          cell.HasInline = true;
          if (!empty) runDepth = 4;
        }
      } else if (runDepth == depth - 1 && !empty) {
        if (NameIs(local, "t")) collect = &cell.Inline, collectDepth = depth;
        else if (NameIs(local, "r")) runDepth = depth;
      }
    } else if (type == XML_READER_TYPE_END_ELEMENT) {
      if (collect && depth == collectDepth) collect = nullptr;
      else if (runDepth > 0 && depth == runDepth) runDepth = depth == 4 ? 0 : depth - 1;
      else if (inCell && depth == 3) endCell();
      else if (depth == 2) inRow = false;
      else if (depth == 1) inData = false;
    } else if (collect && IsText(type)) {
      if (const xmlChar* v = xmlTextReaderConstValue(reader)) *collect += reinterpret_cast<const char*>(v);
    }
  }
  if (result != 0) BadFile();
  // Only the shared strings the sheet's cells name are kept.
  long sharedCount = 0;
  if (!Book.SharedStringsPart.empty() && Zip.Has(Book.SharedStringsPart))
    ReadSharedStrings(Zip, Book.SharedStringsPart, shared, sharedCount);
  for (const auto& [at, k] : sharedCells) {
    if (k >= sharedCount) BadFile();
    std::get<2>(Out.Cells[at]) = shared[k];
  }
  shared.clear();
  std::erase_if(Out.Cells, [](const auto& c) { return std::get<2>(c).empty(); });
  int minC = INT32_MAX, minR = INT32_MAX, maxC = 0, maxR = 0;
  for (const auto& [col, r, text] : Out.Cells)
    minC = std::min(minC, col), maxC = std::max(maxC, col), minR = std::min(minR, r), maxR = std::max(maxR, r);
  // The dimension is only a hint: the cells present decide how far the range reaches, so
  // a dimension far beyond them (A1:XFD1048576) makes no grid larger than they need.
  if (maxC > 0) {
    if (haveDim) Out.C0 = std::min(Out.C0, minC), Out.R0 = std::min(Out.R0, minR);
    else Out.C0 = minC, Out.R0 = minR;
    Out.C1 = maxC, Out.R1 = maxR;
  } else {
    Out.C1 = Out.C0, Out.R1 = Out.R0;
  }
}

// ---- .xls through libfreexl -----------------------------------------------------------
struct TFreeXL {
  const void* H = nullptr;
  ~TFreeXL() {
    if (H) freexl_close(H);
  }
};

bool OpenXls(const std::string& FileName, TFreeXL& X) {
  if (freexl_open(FileName.c_str(), &X.H) != FREEXL_OK) return false;
  unsigned int password = 0;
  if (freexl_get_info(X.H, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) return false;
  return true;
}

std::vector<std::string> XlsSheetNames(const TFreeXL& X) {
  unsigned int count = 0;
  std::vector<std::string> names;
  if (freexl_get_info(X.H, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) BadFile();
  for (unsigned int i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(X.H, static_cast<unsigned short>(i), &name) != FREEXL_OK) BadFile();
    names.push_back(name ? name : "");
  }
  return names;
}

void ReadXlsSheet(const TFreeXL& X, size_t Index, TSheetValues& Out) {
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(X.H, static_cast<unsigned short>(Index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(X.H, &rows, &cols) != FREEXL_OK)
    BadFile();
  int minC = INT32_MAX, minR = INT32_MAX, maxC = 0, maxR = 0;
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(X.H, r, c, &v) != FREEXL_OK) BadFile();
      std::string text;
      switch (v.type) {
        case FREEXL_CELL_INT: text = std::to_string(v.value.int_value); break;
        case FREEXL_CELL_DOUBLE: text = NumberText(v.value.double_value); break;
        case FREEXL_CELL_TEXT: case FREEXL_CELL_SST_TEXT: case FREEXL_CELL_DATE: case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME: text = v.value.text_value ? v.value.text_value : ""; break;
        default: break;
      }
      if (text.empty()) continue;
      const int col = c + 1, row = static_cast<int>(r) + 1;
      minC = std::min(minC, col), maxC = std::max(maxC, col), minR = std::min(minR, row), maxR = std::max(maxR, row);
      Out.Cells.emplace_back(col, row, std::move(text));
    }
  }
  if (maxC > 0) Out.C0 = minC, Out.R0 = minR, Out.C1 = maxC, Out.R1 = maxR;
}

// The .xls part of a load runs in a child process (grid/ChildLoad.h): libfreexl reads
// outside its buffers on some damaged files, and such a read must not take the program and
// its data down. The child opens the workbook and sends either the sheet names or the chosen
// sheet's cells and range, then one closing frame: done, a damaged file, or no such sheet.
enum : char {
  kXlsSheetName = 'S',  // a sheet's name
  kXlsCell = 'C',       // column and row (four bytes each) and the cell's text
  kXlsRange = 'A',      // the used range: first column, first row, last column, last row
  kXlsDone = 'D',
  kXlsBadFile = 'B',
  kXlsNoSheet = 'M',
};

void AppendInt(std::string& Out, int N) { child_load::AppendLength(Out, static_cast<std::uint32_t>(N)); }

// The child's work, in the order of checks of an in-process read: the names only when Sheet
// is null, else the sheet of that name (the first for an empty name).
void ReadXlsInChild(child_load::TFrameWriter& Out, const std::string& FileName, const std::string* Sheet) {
  try {
    TFreeXL x;
    if (!OpenXls(FileName, x)) BadFile();
    const std::vector<std::string> names = XlsSheetNames(x);
    if (!Sheet) {
      for (const std::string& s : names) Out.Frame(kXlsSheetName, s);
      Out.Frame(kXlsDone, "");
      return;
    }
    size_t index = names.size();
    if (Sheet->empty()) index = 0;
    for (size_t i = 0; i < names.size() && index == names.size(); ++i)
      if (names[i] == *Sheet) index = i;
    if (!Sheet->empty() && index == names.size()) {
      Out.Frame(kXlsNoSheet, "");
      return;
    }
    if (names.empty()) BadFile();
    TSheetValues values;
    ReadXlsSheet(x, index, values);
    std::string frame;
    for (const auto& [c, r, text] : values.Cells) {
      frame.clear();
      AppendInt(frame, c);
      AppendInt(frame, r);
      Out.Frame(kXlsCell, frame += text);
    }
    frame.clear();
    for (int n : {values.C0, values.R0, values.C1, values.R1}) AppendInt(frame, n);
    Out.Frame(kXlsRange, frame);
    Out.Frame(kXlsDone, "");
  } catch (const Exception&) {
    Out.Frame(kXlsBadFile, "");
  }
}

// What the child sent: the sheet names, or the sheet's values, and the closing frame; false
// when the stream is not complete and well formed.
struct TXlsResult {
  std::vector<std::string> Names;
  TSheetValues Values;
  bool HaveRange = false;
  char Closing = 0;
};
bool ParseXlsStream(const std::string& In, TXlsResult& Out) {
  std::size_t next = 0;
  child_load::TFrame f;
  while (child_load::NextFrame(In, next, f)) {
    child_load::TFrameReader frame(In, f);
    switch (f.Tag) {
      case kXlsSheetName:
        Out.Names.emplace_back(frame.Rest());
        break;
      case kXlsCell: {
        int c = 0, r = 0;
        if (!frame.Int32(c) || !frame.Int32(r)) return false;
        Out.Values.Cells.emplace_back(c, r, std::string(frame.Rest()));
        break;
      }
      case kXlsRange:
        if (!frame.Int32(Out.Values.C0) || !frame.Int32(Out.Values.R0) || !frame.Int32(Out.Values.C1) ||
            !frame.Int32(Out.Values.R1) || !frame.AtEnd())
          return false;
        Out.HaveRange = true;
        break;
      case kXlsDone:
      case kXlsBadFile:
      case kXlsNoSheet:
        Out.Closing = f.Tag;
        return next == In.size();
      default:
        return false;
    }
  }
  return false;
}

// Reads the .xls in a child process: the sheet names when Sheet is null, else that sheet.
// A damaged file, or a child that did not end well or passed one of its bounds, is
// BadFile()'s error; the stream is read only from a child that ended well.
TXlsResult ReadXls(const std::string& FileName, const std::string* Sheet) {
  std::string stream;
  TXlsResult result;
  const bool endedWell = child_load::RunInChild(
      FileName, [&](child_load::TFrameWriter& Out) { ReadXlsInChild(Out, FileName, Sheet); }, stream);
  if (!endedWell || !ParseXlsStream(stream, result) || result.Closing == kXlsBadFile) BadFile();
  if (result.Closing == kXlsNoSheet && Sheet) throw EVezIdidError("Excel worksheet " + *Sheet + " not found");
  if (result.Closing != kXlsDone || (Sheet && !result.HaveRange)) BadFile();
  return result;
}

bool FileExists(const std::string& FileName) {
  std::error_code ec;
  return std::filesystem::is_regular_file(FileName, ec);
}

bool IsZip(const std::string& FileName) {
  const int fd = OpenFileForReading(FileName);
  if (fd < 0) return false;
  char sig[2] = {};
  const bool zip = ::read(fd, sig, 2) == 2 && sig[0] == 'P' && sig[1] == 'K';
  ::close(fd);
  return zip;
}

// ---- writing ----------------------------------------------------------------------------
// A plain decimal number ("-12", "3.5", "1E-3") that a worksheet keeps as a number; texts
// such as "007", "+1" or " 2" stay texts so that nothing of them is lost.
bool IsPlainNumber(const std::string& s, double& V) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  const size_t d0 = i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
  if (i == d0 || (s[d0] == '0' && i - d0 > 1)) return false;
  if (i < s.size() && s[i] == '.') {
    const size_t f0 = ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == f0) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    const size_t e0 = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    if (i == e0) return false;
  }
  if (i != s.size()) return false;
  V = std::strtod(s.c_str(), nullptr);
  return std::isfinite(V);
}

// Text for a worksheet cell: control characters XML cannot hold travel as _xHHHH_.
std::string SheetText(const std::string& s) {
  std::string r;
  for (char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      char buf[10];
      std::snprintf(buf, sizeof buf, "_x%04X_", c);
      r += buf;
    } else {
      r += ch;
    }
  }
  return XMLTextEscape(r);
}

std::string SheetPartXml(const std::vector<std::vector<std::string>>& Rows, int Cols) {
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                  "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  const std::string last = Rows.empty() || Cols <= 0 ? "A1" : XLSColumnLetters(Cols) + std::to_string(Rows.size());
  x += "<dimension ref=\"" + (last == "A1" ? last : "A1:" + last) + "\"/><sheetData>";
  std::vector<std::string> letters;
  for (int c = 1; c <= Cols; ++c) letters.push_back(XLSColumnLetters(c));
  for (size_t r = 0; r < Rows.size(); ++r) {
    const std::string rn = std::to_string(r + 1);
    x += "<row r=\"" + rn + "\">";
    for (size_t c = 0; c < Rows[r].size(); ++c) {
      const std::string& v = Rows[r][c];
      if (v.empty()) continue;
      double d;
      if (IsPlainNumber(v, d)) x += "<c r=\"" + letters[c] + rn + "\"><v>" + v + "</v></c>";
      else x += "<c r=\"" + letters[c] + rn + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + SheetText(v) + "</t></is></c>";
    }
    x += "</row>";
  }
  return x + "</sheetData></worksheet>";
}

bool SameSheetName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// Adds the sheet to the .xlsx package, or replaces the sheet of that name.
bool PutSheetIntoPackage(const std::string& FileName, const std::string& SheetName, const std::string& SheetXml) {
  std::vector<TPackagePart> parts;
  {
    TZipPackageReader zip;
    TXlsxBook book;
    if (!zip.Open(FileName) || !ReadXlsxBook(zip, book)) return false;
    for (const TXlsxSheet& s : book.Sheets) {
      if (!SameSheetName(s.Name, SheetName)) continue;
      // A damaged workbook may point the sheet at a part the package itself needs: writing
      // the sheet there would lose the workbook (and every other sheet) with it.
      const bool packagePart = s.Part == book.WorkbookPart || s.Part == RelsOf(book.WorkbookPart) ||
                               s.Part == book.SharedStringsPart || s.Part == "[Content_Types].xml" ||
                               s.Part.ends_with(".rels");
      if (s.Part.empty() || packagePart) return false;
      return UpdateZipPackage(FileName, {{s.Part, SheetXml}});
    }
    std::string bytes;
    TXmlDoc wb, rels, types;
    const std::string relsPart = RelsOf(book.WorkbookPart);
    if (!zip.Read(book.WorkbookPart, bytes) || !wb.Parse(bytes)) return false;
    if (!zip.Read(relsPart, bytes) || !rels.Parse(bytes)) return false;
    if (!zip.Read("[Content_Types].xml", bytes) || !types.Parse(bytes)) return false;
    // A free part name and relationship id, and the next sheet id.
    int k = 1;
    while (zip.Has(DirOf(book.WorkbookPart) + "worksheets/sheet" + std::to_string(k) + ".xml")) ++k;
    const std::string target = "worksheets/sheet" + std::to_string(k) + ".xml";
    std::string rid;
    for (int n = 1; rid.empty(); ++n) {
      rid = "rId" + std::to_string(n);
      for (xmlNode* r = rels.Root()->children; r; r = r->next)
        if (Is(r, "Relationship") && Attr(r, "Id") == rid) rid.clear();
    }
    xmlNode* sheets = Child(wb.Root(), "sheets");
    if (!sheets) return false;
    long maxId = 0;
    for (xmlNode* s = sheets->children; s; s = s->next)
      if (Is(s, "sheet")) maxId = std::max(maxId, std::strtol(Attr(s, "sheetId").c_str(), nullptr, 10));
    xmlNode* sheet = xmlNewChild(sheets, sheets->ns, BAD_CAST "sheet", nullptr);
    xmlNewProp(sheet, BAD_CAST "name", BAD_CAST SheetName.c_str());
    xmlNewProp(sheet, BAD_CAST "sheetId", BAD_CAST std::to_string(maxId + 1).c_str());
    xmlNs* rns = xmlSearchNsByHref(wb.D, wb.Root(), BAD_CAST kRelNs);
    if (!rns) rns = xmlNewNs(wb.Root(), BAD_CAST kRelNs, BAD_CAST "r");
    xmlNewNsProp(sheet, rns, BAD_CAST "id", BAD_CAST rid.c_str());
    xmlNode* rel = xmlNewChild(rels.Root(), rels.Root()->ns, BAD_CAST "Relationship", nullptr);
    xmlNewProp(rel, BAD_CAST "Id", BAD_CAST rid.c_str());
    xmlNewProp(rel, BAD_CAST "Type", BAD_CAST kSheetType);
    xmlNewProp(rel, BAD_CAST "Target", BAD_CAST target.c_str());
    xmlNode* ov = xmlNewChild(types.Root(), types.Root()->ns, BAD_CAST "Override", nullptr);
    xmlNewProp(ov, BAD_CAST "PartName", BAD_CAST("/" + DirOf(book.WorkbookPart) + target).c_str());
    xmlNewProp(ov, BAD_CAST "ContentType", BAD_CAST kSheetContent);
    parts = {{DirOf(book.WorkbookPart) + target, SheetXml}, {book.WorkbookPart, wb.Dump()}, {relsPart, rels.Dump()},
             {"[Content_Types].xml", types.Dump()}};
    (void)kPkgRelNs;
  }
  return UpdateZipPackage(FileName, parts);
}
}  // namespace

// ---------------------------------------------------------------------------------------
TStringList* TDavEvadurAvuz::GetXLSSheets(const std::string& FileName) {
  TXlsHourGlass hourglass;
  CheckReadableFile(FileName, [&] { throw EVezIdidError("File not found " + FileName); });
  auto list = std::make_unique<TStringList>();
  if (IsZip(FileName)) {
    TZipPackageReader zip;
    TXlsxBook book;
    if (!zip.Open(FileName) || !ReadXlsxBook(zip, book)) BadFile();
    for (const TXlsxSheet& s : book.Sheets) list->Add(s.Name);
  } else {
    for (const std::string& s : ReadXls(FileName, nullptr).Names) list->Add(s);
  }
  return list.release();
}

void TDavEvadurAvuz::LoadXLS(const std::string& FileName, const std::string& SheetName) {
  TXlsHourGlass hourglass;
  CheckReadableFile(FileName, [&] { throw EVezIdidError("File not found " + FileName); });
  TSheetValues values;
  auto missing = [&] { throw EVezIdidError("Excel worksheet " + SheetName + " not found"); };
  if (IsZip(FileName)) {
    TZipPackageReader zip;
    TXlsxBook book;
    if (!zip.Open(FileName) || !ReadXlsxBook(zip, book) || book.Sheets.empty()) BadFile();
    const TXlsxSheet* sheet = &book.Sheets[book.ActiveTab < book.Sheets.size() ? book.ActiveTab : 0];
    if (!SheetName.empty()) {
      sheet = nullptr;
      for (const TXlsxSheet& s : book.Sheets)
        if (!sheet && s.Name == SheetName) sheet = &s;
      if (!sheet) missing();
    }
    ReadXlsxSheet(zip, book, *sheet, values);
  } else {
    values = std::move(ReadXls(FileName, &SheetName).Values);
  }
  // The range is checked before the grid is touched: a child's stream could carry any
  // numbers, and the counts below must not overflow.
  if (!RangeInSheet(values)) BadFile();
  const int co = ExportFixedCells ? 0 : FixedCols(), ro = ExportFixedCells ? 0 : FixedRows();
  const int fc = FixedCols(), fr = FixedRows();
  SetColCount(values.C1 - values.C0 + 1 + co);
  SetRowCount(values.R1 - values.R0 + 1 + ro);
  if (FixedCols() != fc && fc < ColCount()) SetFixedCols(fc);
  if (FixedRows() != fr && fr < RowCount()) SetFixedRows(fr);
  for (const auto& [c, r, text] : values.Cells) {
    if (c < values.C0 || c > values.C1 || r < values.R0 || r > values.R1) continue;
    LoadCell(c - values.C0 + co, r - values.R0 + ro, text);
  }
  CellsChanged(TRect{0, 0, ColCount(), RowCount()});
  CellsLoaded();
}

void TDavEvadurAvuz::SaveXLS(const std::string& FileName, const std::string& SheetName, bool CreateNewWorkbook) {
  (void)CreateNewWorkbook;  // there is no open workbook to write into: always a new one
  TXlsHourGlass hourglass;
  const int co = ExportFixedCells ? 0 : FixedCols(), ro = ExportFixedCells ? 0 : FixedRows();
  const int cols = std::max(0, ColCount() - co);
  std::vector<std::vector<std::string>> rows;
  ExportNotification(esExportStart, -1);
  std::string v;
  for (int r = ro; r < RowCount(); ++r) {
    ExportNotification(esExportNewRow, r);
    std::vector<std::string>& row = rows.emplace_back();
    row.reserve(static_cast<size_t>(cols));
    for (int c = co; c < ColCount(); ++c) {
      SaveCell(RemapCol(c), r, v);
      row.push_back(LineFeedsToXLS(v));
    }
  }
  ExportNotification(esExportDone, -1);
  const bool exists = FileExists(FileName);
  if (!SheetName.empty() && exists) {
    if (!PutSheetIntoPackage(FileName, SheetName, SheetPartXml(rows, cols)))
      throw EVezIdidError("Cannot Create file " + FileName);
    return;
  }
  // The workbook writer writes its own file: it writes a temporary beside the target,
  // which replaces the target only when the whole workbook was written.
  std::unique_ptr<TSafeFileWrite> file;
  try {
    file = std::make_unique<TSafeFileWrite>(FileName);
  } catch (const EStreamError&) {
    throw EVezIdidError("Cannot Create file " + FileName);
  }
  lxw_workbook* wb = workbook_new(file->TemporaryName().c_str());
  if (!wb) throw EVezIdidError("Cannot Create file " + FileName);
  lxw_worksheet* ws = workbook_add_worksheet(wb, SheetName.empty() ? nullptr : SheetName.c_str());
  bool ok = ws != nullptr;
  for (size_t r = 0; ok && r < rows.size(); ++r) {
    for (size_t c = 0; ok && c < rows[r].size(); ++c) {
      const std::string& s = rows[r][c];
      if (s.empty()) continue;
      double d;
      const lxw_error e = IsPlainNumber(s, d) ? worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), d, nullptr)
                                              : worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), s.c_str(), nullptr);
      ok = e == LXW_NO_ERROR;
    }
  }
  const lxw_error closed = workbook_close(wb);
  if (!ok || closed != LXW_NO_ERROR || !file->Commit()) throw EVezIdidError("Cannot Create file " + FileName);
}
