// Word-processor tables: a paragraph with the grid's text and a table of every cell (fixed
// ones included) with the cells' horizontal alignment, into a .docx (WordprocessingML) or,
// for names ending ".odt", an OpenDocument text. Appending opens the existing document,
// puts the paragraph at its start and the table at a bookmark (before the paragraph that
// holds it) or, without that bookmark, at the end.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>

#include "grid/OfficeFormats.h"
#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {
const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
const char* const kText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
const char* const kStyle = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
const char* const kTable = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
const char* const kFo = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";

struct THourGlass {
  TCursor Saved = Screen->Cursor();
  THourGlass() { Screen->SetCursor(crHourGlass); }
  ~THourGlass() { Screen->SetCursor(Saved); }
};

struct TXml {
  xmlDoc* D = nullptr;
  TXml() = default;
  TXml(const TXml&) = delete;
  TXml& operator=(const TXml&) = delete;
  ~TXml() {
    if (D) xmlFreeDoc(D);
  }
  bool Parse(const std::string& Bytes) {
    D = xmlReadMemory(Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    return D && xmlDocGetRootElement(D);
  }
  std::string Dump() const {
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(D, &mem, &size, "UTF-8");
    std::string s(reinterpret_cast<const char*>(mem), static_cast<size_t>(size));
    xmlFree(mem);
    return s;
  }
};

bool Is(const xmlNode* n, const char* Ns, const char* Local) {
  return n && n->type == XML_ELEMENT_NODE && n->ns && xmlStrEqual(n->ns->href, BAD_CAST Ns) && xmlStrEqual(n->name, BAD_CAST Local);
}
xmlNode* Child(xmlNode* n, const char* Ns, const char* Local) {
  for (xmlNode* k = n ? n->children : nullptr; k; k = k->next)
    if (Is(k, Ns, Local)) return k;
  return nullptr;
}
// The first element of that name at or below n, in document order.
xmlNode* FindElement(xmlNode* n, const char* Ns, const char* Local, const char* AttrNs, const char* AttrName, const std::string& Value) {
  for (xmlNode* k = n; k; k = k->next) {
    if (Is(k, Ns, Local)) {
      xmlChar* v = xmlGetNsProp(k, BAD_CAST AttrName, BAD_CAST AttrNs);
      const bool match = v && Value == reinterpret_cast<const char*>(v);
      xmlFree(v);
      if (match) return k;
    }
    if (xmlNode* f = FindElement(k->children, Ns, Local, AttrNs, AttrName, Value)) return f;
  }
  return nullptr;
}

// Splits at line feeds (a CR before one is dropped).
std::vector<std::string> Lines(const std::string& S) {
  std::vector<std::string> r(1);
  for (char c : S) {
    if (c == '\n') r.emplace_back();
    else if (c != '\r') r.back() += c;
  }
  return r;
}

// Parses a fragment written with the namespace declarations of the target document and
// moves its top elements before Before (or to the end of Parent when Before is null).
bool InsertFragment(TXml& Target, xmlNode* Parent, xmlNode* Before, const std::string& Fragment, const std::string& NsDecl) {
  TXml frag;
  if (!frag.Parse("<f " + NsDecl + ">" + Fragment + "</f>")) return false;
  for (xmlNode* k = xmlDocGetRootElement(frag.D)->children; k; k = k->next) {
    xmlNode* copy = xmlDocCopyNode(k, Target.D, 1);
    if (!copy) return false;
    if (Before) xmlAddPrevSibling(Before, copy);
    else xmlAddChild(Parent, copy);
    xmlReconciliateNs(Target.D, copy);
  }
  return true;
}

// ---- WordprocessingML ---------------------------------------------------------------
const char* const kWDecl = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

std::string WRuns(const std::string& S) {
  std::string x;
  const std::vector<std::string> lines = Lines(S);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) x += "<w:br/>";
    x += "<w:t xml:space=\"preserve\">" + XMLTextEscape(lines[i]) + "</w:t>";
  }
  return "<w:r>" + x + "</w:r>";
}
std::string WParagraph(const std::string& S) { return "<w:p>" + (S.empty() ? std::string() : WRuns(S)) + "</w:p>"; }

std::string ODFParagraph(const std::string& S, const char* Style) {
  std::string x;
  const std::vector<std::string> lines = Lines(S);
  for (size_t i = 0; i < lines.size(); ++i) x += (i ? "<text:line-break/>" : "") + XMLTextEscape(lines[i]);
  return std::string("<text:p") + (Style ? std::string(" text:style-name=\"") + Style + "\"" : "") + ">" + x + "</text:p>";
}

const char* const kODFDecl =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
// Paragraph styles of right-aligned and centred cells.
const char* const kODFStyles =
    "<style:style style:name=\"GridCellRight\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"end\"/></style:style>"
    "<style:style style:name=\"GridCellCenter\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/></style:style>";
}  // namespace

void TDavEvadurAvuz::SaveToDOCInt(const std::string& FileName, const std::string& Bookmark, bool Append, bool CreateNewDocument) {
  (void)CreateNewDocument;  // there is no open document to write into: always a new one
  THourGlass hourglass;
  const bool odt = FileName.size() >= 4 && LowerCase(FileName.substr(FileName.size() - 4)) == ".odt";
  // The table, with the cells' texts and horizontal alignment.
  std::string table;
  std::string v;
  const int cols = ColCount(), rows = RowCount();
  if (odt) {
    table = "<table:table table:name=\"Grid" + std::to_string(reinterpret_cast<uintptr_t>(this) % 100000) +
            "\"><table:table-column table:number-columns-repeated=\"" + std::to_string(std::max(1, cols)) + "\"/>";
  } else {
    table = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblBorders>";
    for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
      table += std::string("<w:") + side + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"auto\"/>";
    table += "</w:tblBorders></w:tblPr><w:tblGrid>";
    for (int c = 0; c < cols; ++c) table += "<w:gridCol/>";
    table += "</w:tblGrid>";
  }
  for (int r = 0; r < rows; ++r) {
    table += odt ? "<table:table-row>" : "<w:tr>";
    for (int c = 0; c < cols; ++c) {
      SaveCell(RemapCol(c), r, v);
      const TAlignment a = GetCellAlignment(c, r);
      if (odt) {
        table += "<table:table-cell office:value-type=\"string\">" +
                 ODFParagraph(v, a == taRightJustify ? "GridCellRight" : a == taCenter ? "GridCellCenter" : nullptr) +
                 "</table:table-cell>";
      } else {
        const std::string jc = a == taRightJustify ? "right" : a == taCenter ? "center" : "";
        table += "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p>" +
                 (jc.empty() ? std::string() : "<w:pPr><w:jc w:val=\"" + jc + "\"/></w:pPr>") +
                 (v.empty() ? std::string() : WRuns(v)) + "</w:p></w:tc>";
      }
    }
    table += odt ? "</table:table-row>" : "</w:tr>";
  }
  table += odt ? "</table:table>" : "</w:tbl>";
  const std::string text = GetText();
  const std::string para = odt ? ODFParagraph(text, nullptr) : WParagraph(text);

  auto fail = [&] { throw EVezIdidError("Cannot Create file " + FileName); };
  if (!Append) {
    bool ok;
    if (odt) {
      const std::string content =
          std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<office:document-content ") + kODFDecl +
          " office:version=\"1.2\"><office:automatic-styles>" + kODFStyles +
          "</office:automatic-styles><office:body><office:text>" + table + para + "<text:p/></office:text></office:body></office:document-content>";
      const std::string manifest =
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
          "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
          "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";
      const std::string styles = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<office:document-styles ") + kODFDecl +
                                 " office:version=\"1.2\"><office:styles/></office:document-styles>";
      ok = WriteZipPackage(FileName,
                           {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"META-INF/manifest.xml", manifest},
                            {"content.xml", content}, {"styles.xml", styles}},
                           true);
    } else {
      const std::string types =
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
      const std::string rels =
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>";
      const std::string document = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document ") + kWDecl +
                                   "><w:body>" + table + para + "<w:p/><w:sectPr/></w:body></w:document>";
      ok = WriteZipPackage(FileName, {{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/document.xml", document}}, false);
    }
    if (!ok) fail();
    return;
  }

  // Appending to an existing document.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FileName, ec)) throw EVezIdidError("File not found " + FileName);
  TZipPackageReader zip;
  std::string bytes;
  const std::string part = odt ? "content.xml" : "word/document.xml";
  TXml doc;
  if (!zip.Open(FileName) || !zip.Read(part, bytes) || !doc.Parse(bytes)) throw EVezIdidError("Cannot read document " + FileName);
  xmlNode* root = xmlDocGetRootElement(doc.D);
  xmlNode* body = odt ? Child(Child(root, kOffice, "body"), kOffice, "text") : Child(root, kW, "body");
  if (!body) throw EVezIdidError("Cannot read document " + FileName);
  // The paragraph goes to the start of the text (after ODF's leading declarations).
  xmlNode* first = body->children;
  if (odt)
    while (first && (first->type != XML_ELEMENT_NODE || !(Is(first, kText, "p") || Is(first, kText, "h") || Is(first, kTable, "table") || Is(first, kText, "list") || Is(first, kText, "section"))))
      first = first->next;
  else
    while (first && first->type != XML_ELEMENT_NODE) first = first->next;
  if (first && !odt && Is(first, kW, "sectPr")) first = nullptr;
  // Where the table goes: before the block that holds the bookmark, else at the end.
  xmlNode* at = nullptr;
  if (!Bookmark.empty()) {
    xmlNode* mark = odt ? FindElement(body->children, kText, "bookmark", kText, "name", Bookmark) : FindElement(body->children, kW, "bookmarkStart", kW, "name", Bookmark);
    if (odt && !mark) mark = FindElement(body->children, kText, "bookmark-start", kText, "name", Bookmark);
    while (mark && mark->parent != body) mark = mark->parent;
    at = mark;
  }
  const std::string decl = odt ? kODFDecl : kWDecl;
  bool ok = InsertFragment(doc, body, first, para, decl);
  if (ok && at) {
    ok = InsertFragment(doc, body, at, table, decl);
  } else if (ok) {
    xmlNode* sect = odt ? nullptr : Child(body, kW, "sectPr");
    ok = InsertFragment(doc, body, sect, odt ? "<text:p/>" + table + "<text:p/>" : "<w:p/>" + table + "<w:p/>", decl);
  }
  if (ok && odt) {
    // The alignment styles, unless an earlier table brought them.
    xmlNode* autos = Child(root, kOffice, "automatic-styles");
    if (!autos) {
      autos = xmlNewNode(xmlSearchNsByHref(doc.D, root, BAD_CAST kOffice), BAD_CAST "automatic-styles");
      xmlNode* bodyEl = Child(root, kOffice, "body");
      xmlAddPrevSibling(bodyEl, autos);
    }
    if (!FindElement(autos->children, kStyle, "style", kStyle, "name", "GridCellRight")) ok = InsertFragment(doc, autos, nullptr, kODFStyles, decl);
  }
  if (!ok || !UpdateZipPackage(FileName, {{part, doc.Dump()}})) fail();
  (void)kFo;
}
