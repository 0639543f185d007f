// XML export and import of the grid: a list element with one record element per row and
// one field element per cell. The writer writes in the declared encoding (characters the
// encoding lacks become character references); the reader hands UTF-8 to the cells,
// whatever the document declares. An ampersand in a cell travels as "$amp;".
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/encoding.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "grid/ReadableFile.h"
#include "grid/VezIdid.h"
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

// Keeps the first error of a parse: the one that points at the fault.
void KeepFirstError(void* Context, xmlError* Error) {
  auto* first = static_cast<std::pair<int, int>*>(Context);
  if (Error && first->first == 0) *first = {Error->code, Error->line};
}

// The children the reader walks: elements and text that is not only white space.
std::vector<xmlNode*> Children(xmlNode* Node) {
  std::vector<xmlNode*> r;
  for (xmlNode* n = Node->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE || n->type == XML_CDATA_SECTION_NODE) r.push_back(n);
    else if ((n->type == XML_TEXT_NODE || n->type == XML_ENTITY_REF_NODE) && !xmlIsBlankNode(n)) r.push_back(n);
  }
  return r;
}

std::string NodeName(xmlNode* Node) {
  std::string name = reinterpret_cast<const char*>(Node->name);
  if (Node->ns && Node->ns->prefix) name = reinterpret_cast<const char*>(Node->ns->prefix) + (":" + name);
  return name;
}

std::string NodeText(xmlNode* Node) {
  xmlChar* t = xmlNodeGetContent(Node);
  std::string s = t ? reinterpret_cast<const char*>(t) : "";
  xmlFree(t);
  return s;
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
  const std::string bytes = LoadReadableFile(FileName, [] { throw Exception("XML file not found"); });
  xmlParserCtxt* ctxt = xmlNewParserCtxt();
  if (!ctxt) throw Exception("XMLDOM server component not found");
  // No network and no external entities: a document cannot make the reader fetch files.
  std::pair<int, int> firstError{0, 0};
  xmlSetStructuredErrorFunc(&firstError, KeepFirstError);
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  if (!doc || !ctxt->wellFormed || !xmlDocGetRootElement(doc)) {
    if (firstError.first == 0) firstError = {ctxt->lastError.code ? ctxt->lastError.code : XML_ERR_DOCUMENT_EMPTY, ctxt->lastError.line};
    const int code = firstError.first, line = firstError.second;
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    throw Exception("XMLDOM Parsing error " + std::to_string(code) + " on line " + std::to_string(line));
  }
  xmlFreeParserCtxt(ctxt);
  struct TDocFree {
    xmlDoc* D;
    ~TDocFree() { xmlFreeDoc(D); }
  } guard{doc};

  const int co = ExportFixedCells ? 0 : FixedCols(), ro = FixedRows();
  SetColCount(FixedCols() + 1);
  SetRowCount(FixedRows() + 1);
  int row = 0, col = 0, level = 1;
  auto grow = [&] {
    if (ColCount() <= col + co) SetColCount(col + co + 1);
    if (RowCount() <= row + ro) SetRowCount(row + ro + 1);
  };
  auto put = [&](const std::string& Name, const std::string& Value) {
    grow();
    if (ExportFixedCells && GetCellEx(col + co, 0).empty()) LoadCell(col + co, 0, Name);
    LoadCell(col + co, row + ro, Value);
    ++col;
  };
  std::function<void(xmlNode*)> readNode = [&](xmlNode* node) {
    bool advanced = false;
    if (node->type == XML_ELEMENT_NODE && node->properties) {
      for (xmlAttr* a = node->properties; a; a = a->next) {
        std::string name = reinterpret_cast<const char*>(a->name);
        if (a->ns && a->ns->prefix) name = reinterpret_cast<const char*>(a->ns->prefix) + (":" + name);
        put(name, XMLCellUnescape(NodeText(reinterpret_cast<xmlNode*>(a))));
      }
      if (Nested) {
        ++row;
        col = level;
        advanced = true;
      }
    }
    const std::vector<xmlNode*> kids = node->type == XML_ELEMENT_NODE ? Children(node) : std::vector<xmlNode*>{};
    if (kids.size() > 1) {
      if (Nested && !advanced) ++row;
      ++level;
      for (xmlNode* k : kids) readNode(k);
    } else if (kids.size() == 1) {
      std::string value = XMLCellUnescape(NodeText(node));
      if (QuoteEmptyCells && value == "\"\"") value.clear();
      put(NodeName(node), value);
    }
  };
  const std::vector<xmlNode*> records = Children(xmlDocGetRootElement(doc));
  for (size_t i = 0; i < records.size(); ++i) {
    col = 0;
    level = 1;
    if (Nested && i == 0 && !(records[i]->type == XML_ELEMENT_NODE && records[i]->properties)) row = -1;
    readNode(records[i]);
    if (!Nested) ++row;
  }
  CellsLoaded();
}
