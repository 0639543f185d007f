// Word-processor tables: a paragraph with the grid's text and a table of every cell (fixed
// ones included) with the cells' horizontal alignment, into a .docx (WordprocessingML) or,
// for names ending ".odt", an OpenDocument text. Appending opens the existing document,
// puts the paragraph at its start and the table at a bookmark (before the paragraph that
// holds it) or, without that bookmark, at the end.
#include <libxml/xmlreader.h>

#include <map>
#include <string_view>
#include <vector>

#include "grid/OfficeFormats.h"
#include "grid/ReadableFile.h"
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

// ---- the document read as a stream, the new parts spliced into its bytes ---------------
// The start tags of a well-formed document (checked by libxml2 before), in the order
// libxml2's reader meets its elements: OnStart(ordinal, depth, start, end of name, end,
// closes itself) for each start tag, OnEnd(depth after it, start) for each end tag.
// Comments, CDATA sections and processing instructions are passed over; '<' appears
// nowhere else but in tags, and '>' within a tag only inside quoted values.
template <class S, class E>
void ScanTags(std::string_view X, S OnStart, E OnEnd) {
  long ordinal = 0;
  int depth = 0;
  auto past = [&](size_t From, std::string_view Until) {
    const size_t at = X.find(Until, From);
    return at == std::string_view::npos ? X.size() : at + Until.size();
  };
  for (size_t i = X.find('<'); i < X.size(); i = X.find('<', i)) {
    const std::string_view rest = X.substr(i);
    if (rest.starts_with("<!--")) {
      i = past(i + 4, "-->");
    } else if (rest.starts_with("<![CDATA[")) {
      i = past(i + 9, "]]>");
    } else if (rest.starts_with("<?")) {
      i = past(i + 2, "?>");
    } else if (rest.starts_with("</")) {
      OnEnd(--depth, i);
      i = past(i + 2, ">");
    } else {
      size_t k = i + 1;
      while (k < X.size() && X[k] != '>' && X[k] != '/' && !std::isspace(static_cast<unsigned char>(X[k]))) ++k;
      const size_t nameEnd = k;
      for (char quote = 0; k < X.size() && (quote || X[k] != '>'); ++k)
        if (quote ? X[k] == quote : X[k] == '"' || X[k] == '\'') quote = quote ? 0 : X[k];
      const bool empty = k > 0 && X[k - 1] == '/';
      OnStart(ordinal++, depth, i, nameEnd, k + 1, empty);
      if (!empty) ++depth;
      i = k + 1;
    }
  }
}

// What an append needs of the document, as ordinals of its elements (-1: none).
struct TDocSurvey {
  long Body = -1;        // w:body, or office:text within office:body
  long First = -1;       // the first block of the body, where the paragraph goes
  long Mark = -1;        // the block of the body that holds the bookmark
  long Sect = -1;        // the body's w:sectPr
  long OfficeBody = -1;  // office:body
  long Autos = -1;       // office:automatic-styles
  bool HasCellStyles = false;  // the alignment styles of an earlier table
  bool OurPrefixes = true;     // the document binds the prefixes the new parts use
};

bool IsNode(xmlTextReader* R, const char* Ns, const char* Local) {
  const xmlChar* ns = xmlTextReaderConstNamespaceUri(R);
  return ns && xmlStrEqual(ns, BAD_CAST Ns) && xmlStrEqual(xmlTextReaderConstLocalName(R), BAD_CAST Local);
}
bool AttrIs(xmlTextReader* R, const char* Ns, const char* Name, const std::string& Value) {
  xmlChar* v = xmlTextReaderGetAttributeNs(R, BAD_CAST Name, BAD_CAST Ns);
  const bool match = v && Value == reinterpret_cast<const char*>(v);
  xmlFree(v);
  return match;
}
bool PrefixIs(xmlTextReader* R, const char* Prefix, const char* Ns) {
  xmlChar* v = xmlTextReaderLookupNamespace(R, BAD_CAST Prefix);
  const bool match = v && xmlStrEqual(v, BAD_CAST Ns);
  xmlFree(v);
  return match;
}

// Reads the document as a stream; false when it is not well-formed UTF-8 XML without a
// document type declaration, or has no body.
bool SurveyDocument(const std::string& Bytes, bool Odt, const std::string& Bookmark, TDocSurvey& S) {
  if (Bytes.starts_with("\xFE\xFF") || Bytes.starts_with("\xFF\xFE")) return false;
  xmlTextReader* reader = xmlReaderForMemory(Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr,
                                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!reader) return false;
  long ordinal = -1, child = -1, bookmarkStart = -1;
  int bodyDepth = -1;                      // while inside the body
  bool inOfficeBody = false, inAutos = false;  // while inside office:body, office:automatic-styles
  bool ok = true;
  auto prefixes = [&] {
    if (Odt)
      return PrefixIs(reader, "office", kOffice) && PrefixIs(reader, "style", kStyle) && PrefixIs(reader, "text", kText) &&
             PrefixIs(reader, "table", kTable) && PrefixIs(reader, "fo", kFo);
    return PrefixIs(reader, "w", kW);
  };
  int result;
  while (ok && (result = xmlTextReaderRead(reader)) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    const int depth = xmlTextReaderDepth(reader);
    if (type == XML_READER_TYPE_DOCUMENT_TYPE) ok = false;
    if (type == XML_READER_TYPE_END_ELEMENT) {
      if (depth == bodyDepth) bodyDepth = -1;
      if (depth == 1) inOfficeBody = inAutos = false;
    }
    if (type != XML_READER_TYPE_ELEMENT) continue;
    ++ordinal;
    const bool empty = xmlTextReaderIsEmptyElement(reader);
    if (depth == 0) {
      S.OurPrefixes = prefixes();
      const xmlChar* enc = xmlTextReaderConstEncoding(reader);
      ok = !enc || xmlStrcasecmp(enc, BAD_CAST "UTF-8") == 0;
    } else if (depth == 1) {
      if (!Odt && S.Body < 0 && IsNode(reader, kW, "body")) {
        S.Body = ordinal;
        S.OurPrefixes = S.OurPrefixes && prefixes();
        if (!empty) bodyDepth = 1;
      } else if (Odt && S.OfficeBody < 0 && IsNode(reader, kOffice, "body")) {
        S.OfficeBody = ordinal;
        inOfficeBody = !empty;
      } else if (Odt && S.Autos < 0 && IsNode(reader, kOffice, "automatic-styles")) {
        S.Autos = ordinal;
        inAutos = !empty;
      }
    } else if (inAutos) {
      if (!S.HasCellStyles && IsNode(reader, kStyle, "style")) S.HasCellStyles = AttrIs(reader, kStyle, "name", "GridCellRight");
    } else if (inOfficeBody && depth == 2 && S.Body < 0) {
      if (IsNode(reader, kOffice, "text")) {
        S.Body = ordinal;
        S.OurPrefixes = S.OurPrefixes && prefixes();
        if (!empty) bodyDepth = 2;
      }
    } else if (bodyDepth >= 0 && depth > bodyDepth) {
      if (depth == bodyDepth + 1) {
        child = ordinal;
        if (Odt ? S.First < 0 && (IsNode(reader, kText, "p") || IsNode(reader, kText, "h") || IsNode(reader, kTable, "table") ||
                                  IsNode(reader, kText, "list") || IsNode(reader, kText, "section"))
                : ordinal == S.Body + 1 && !IsNode(reader, kW, "sectPr"))
          S.First = ordinal;
        if (!Odt && S.Sect < 0 && IsNode(reader, kW, "sectPr")) S.Sect = ordinal;
      }
      if (!Bookmark.empty() && S.Mark < 0) {
        if (Odt ? IsNode(reader, kText, "bookmark") && AttrIs(reader, kText, "name", Bookmark)
                : IsNode(reader, kW, "bookmarkStart") && AttrIs(reader, kW, "name", Bookmark))
          S.Mark = child;
        else if (Odt && bookmarkStart < 0 && IsNode(reader, kText, "bookmark-start") && AttrIs(reader, kText, "name", Bookmark))
          bookmarkStart = child;
      }
    }
  }
  xmlFreeTextReader(reader);
  if (S.Mark < 0) S.Mark = bookmarkStart;
  return ok && result == 0 && S.Body >= 0;
}
// The document with Before[e] put before element e and AtEnd[e] at the end of element e
// (an element that closes itself is opened and closed around it).
std::string Splice(const std::string& X, const std::map<long, std::string>& Before, const std::map<long, std::string>& AtEnd) {
  std::map<size_t, std::pair<size_t, std::string>> edits;  // offset: bytes replaced, new bytes
  std::vector<std::pair<int, const std::string*>> open;    // depth of an element awaiting its end tag
  ScanTags(
      X,
      [&](long Ordinal, int Depth, size_t Start, size_t NameEnd, size_t End, bool Empty) {
        if (const auto b = Before.find(Ordinal); b != Before.end()) edits[Start].second += b->second;
        const auto e = AtEnd.find(Ordinal);
        if (e == AtEnd.end()) return;
        if (Empty) edits[End - 2] = {2, ">" + e->second + "</" + X.substr(Start + 1, NameEnd - Start - 1) + ">"};
        else open.emplace_back(Depth, &e->second);
      },
      [&](int Depth, size_t Start) {
        if (!open.empty() && open.back().first == Depth) {
          edits[Start].second += *open.back().second;
          open.pop_back();
        }
      });
  std::string out;
  out.reserve(X.size() + 4096);
  size_t from = 0;
  for (const auto& [at, edit] : edits) {
    out.append(X, from, at - from);
    out += edit.second;
    from = at + edit.first;
  }
  out.append(X, from, std::string::npos);
  return out;
}

// Our own fragment with Decl (namespace declarations, or nothing) in each top element.
std::string WithDeclarations(const std::string& Fragment, const std::string& Decl) {
  if (Decl.empty()) return Fragment;
  std::string out;
  size_t from = 0;
  ScanTags(
      Fragment,
      [&](long, int Depth, size_t, size_t NameEnd, size_t, bool) {
        if (Depth != 0) return;
        out.append(Fragment, from, NameEnd - from);
        out += Decl;
        from = NameEnd;
      },
      [](int, size_t) {});
  return out.append(Fragment, from, std::string::npos);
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
  CheckReadableFile(FileName, [&] { throw EVezIdidError("File not found " + FileName); });
  TZipPackageReader zip;
  std::string bytes;
  const std::string part = odt ? "content.xml" : "word/document.xml";
  TDocSurvey survey;
  if (!zip.Open(FileName) || !zip.Read(part, bytes) || !SurveyDocument(bytes, odt, Bookmark, survey))
    throw EVezIdidError("Cannot read document " + FileName);
  // The new parts go into the document's own bytes: before an element, or at the end of
  // one. Where the document binds other prefixes, each new part declares its own.
  const std::string decl = survey.OurPrefixes ? std::string() : std::string(" ") + (odt ? kODFDecl : kWDecl);
  std::map<long, std::string> before, atEnd;
  auto put = [&](std::map<long, std::string>& Where, long Element, const std::string& Fragment) {
    Where[Element] += WithDeclarations(Fragment, decl);
  };
  // The paragraph goes to the start of the text (after ODF's leading declarations,
  // before the section properties that close a word-processing body).
  const long sect = survey.Sect;
  if (survey.First >= 0) put(before, survey.First, para);
  else if (sect >= 0) put(before, sect, para);
  else put(atEnd, survey.Body, para);
  // The table goes before the block that holds the bookmark, else to the end.
  if (survey.Mark >= 0) put(before, survey.Mark, table);
  else if (sect >= 0) put(before, sect, "<w:p/>" + table + "<w:p/>");
  else put(atEnd, survey.Body, odt ? "<text:p/>" + table + "<text:p/>" : "<w:p/>" + table + "<w:p/>");
  // The alignment styles, unless an earlier table brought them.
  if (odt && survey.Autos < 0 && survey.OfficeBody >= 0)
    put(before, survey.OfficeBody, std::string("<office:automatic-styles>") + kODFStyles + "</office:automatic-styles>");
  else if (odt && survey.Autos >= 0 && !survey.HasCellStyles)
    put(atEnd, survey.Autos, kODFStyles);
  if (!UpdateZipPackage(FileName, {{part, Splice(bytes, before, atEnd)}})) fail();
}
