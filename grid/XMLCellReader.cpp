// Reading a grid's XML file into fill steps: a streaming reader on libxml2's parser events
// for the plain shape, a tree reader on libxml2's document for everything else.
#include "grid/XMLCellReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <memory>
#include <unordered_map>

#include "platform/rtl/Exceptions.h"

namespace {
// Longest text run the streaming reader takes: the tree reader keeps libxml2's own limit
// on text nodes for longer ones.
constexpr std::size_t kMaxStreamedXMLRun = 1u << 20;

bool XMLBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

void AppendStep(TXMLCellSteps& Out, TXMLCellSteps::TKind Kind, int Col = -1) { Out.Steps.push_back({Kind, Col, 0, 0, 0, 0}); }

std::uint32_t TextEnd(const std::string& Text) { return static_cast<std::uint32_t>(Text.size()); }

// ---------------------------------------------------------------------------------------
// The streaming reader. The parser's events build the steps the tree walk would give:
// an element's children are counted as they come (elements, and text runs that are not
// only white space; a comment ends a run as it ends a text node), the steps of its
// descendants are kept until it ends, and then kept (more than one child), replaced by one
// cell holding all its text (one child) or dropped (none). All text inside the records
// goes to Out.Text once, so an element's text is the span written while it was open.
struct TXMLStreamRead {
  struct TOpen {
    const xmlChar* Name;
    std::size_t FirstStep;  // where its descendants' steps start
    std::uint32_t FirstText;
    int Kids;
  };
  explicit TXMLStreamRead(bool ANested, TXMLCellSteps& AOut) : Nested(ANested), Out(AOut) {}
  bool Nested;
  TXMLCellSteps& Out;
  std::vector<TOpen> Open;
  bool Declined = false, SawRoot = false, InRun = false, RunBlank = true, FirstRecord = true;
  std::size_t RunLength = 0;
  std::unordered_map<const xmlChar*, std::pair<std::uint32_t, std::uint32_t>> Names;

  // A record under the list element: one that is only text gives no cell, yet a row.
  void BeginRecord() {
    AppendStep(Out, TXMLCellSteps::skRecord);
    if (Nested && FirstRecord) AppendStep(Out, TXMLCellSteps::skRestart);
    FirstRecord = false;
  }
  void EndRecord() {
    if (!Nested) AppendStep(Out, TXMLCellSteps::skRow);
  }
  void EndRun() {
    if (!InRun) return;
    InRun = false;
    if (RunBlank) return;
    ++Open.back().Kids;
    if (Open.size() == 1) {
      BeginRecord();
      EndRecord();
    }
  }
  std::pair<std::uint32_t, std::uint32_t> NameText(const xmlChar* Name) {
    auto [it, added] = Names.try_emplace(Name);
    if (added) {
      const auto* s = reinterpret_cast<const char*>(Name);
      it->second = {TextEnd(Out.Names), static_cast<std::uint32_t>(std::char_traits<char>::length(s))};
      Out.Names += s;
    }
    return it->second;
  }
  void Decline(void* Context) {
    Declined = true;
    xmlStopParser(static_cast<xmlParserCtxt*>(Context));
  }
};

TXMLStreamRead& StreamOf(void* Context) { return *static_cast<TXMLStreamRead*>(static_cast<xmlParserCtxt*>(Context)->_private); }

void StreamStart(void* Context, const xmlChar* Name, const xmlChar* Prefix, const xmlChar*, int, const xmlChar**, int Attributes,
                 int, const xmlChar**) {
  TXMLStreamRead& s = StreamOf(Context);
  if (s.Declined) return;
  // Prefixed names and attributes below the list element are left to the tree reader.
  if (Prefix || (Attributes > 0 && !s.Open.empty())) return s.Decline(Context);
  if (s.Open.empty()) {
    s.SawRoot = true;
    s.Open.push_back({Name, 0, 0, 0});
    return;
  }
  s.EndRun();
  ++s.Open.back().Kids;
  if (s.Open.size() == 1) s.BeginRecord();
  const std::size_t first = s.Out.Steps.size();
  // Room for the row a nested read starts for an element with several children: made that
  // row when the element ends with them, dropped otherwise.
  if (s.Nested) AppendStep(s.Out, TXMLCellSteps::skRow);
  s.Open.push_back({Name, first, TextEnd(s.Out.Text), 0});
}

void StreamEnd(void* Context, const xmlChar*, const xmlChar*, const xmlChar*) {
  TXMLStreamRead& s = StreamOf(Context);
  if (s.Declined || s.Open.empty()) return;
  s.EndRun();
  const TXMLStreamRead::TOpen e = s.Open.back();
  s.Open.pop_back();
  if (s.Open.empty()) return;  // the list element
  auto& steps = s.Out.Steps;
  if (e.Kids <= 1) {
    steps.resize(e.FirstStep);
    if (e.Kids == 1) {
      const auto [name, length] = s.NameText(e.Name);
      steps.push_back({TXMLCellSteps::skCell, -1, name, length, e.FirstText, TextEnd(s.Out.Text) - e.FirstText});
    }
  }
  if (s.Open.size() == 1) s.EndRecord();
}

void StreamText(void* Context, const xmlChar* Chars, int Len) {
  TXMLStreamRead& s = StreamOf(Context);
  if (s.Declined || s.Open.empty()) return;
  const auto* c = reinterpret_cast<const char*>(Chars);
  if (!s.InRun) {
    s.InRun = true;
    s.RunBlank = true;
    s.RunLength = 0;
  }
  s.RunLength += static_cast<std::size_t>(Len);
  if (s.RunLength > kMaxStreamedXMLRun) return s.Decline(Context);
  for (int i = 0; i < Len && s.RunBlank; ++i) s.RunBlank = XMLBlank(c[i]);
  // The list element's own text is never a cell's.
  if (s.Open.size() > 1) s.Out.Text.append(c, static_cast<std::size_t>(Len));
}

void StreamComment(void* Context, const xmlChar*) {
  TXMLStreamRead& s = StreamOf(Context);
  if (!s.Open.empty()) s.EndRun();
}

void StreamInstruction(void* Context, const xmlChar*, const xmlChar*) { StreamComment(Context, nullptr); }

// Document type declarations, entity references and CDATA sections go to the tree reader.
void StreamDeclineSubset(void* Context, const xmlChar*, const xmlChar*, const xmlChar*) { StreamOf(Context).Decline(Context); }
void StreamDeclineReference(void* Context, const xmlChar*) { StreamOf(Context).Decline(Context); }
void StreamDeclineCData(void* Context, const xmlChar*, int) { StreamOf(Context).Decline(Context); }

void IgnoreXMLError(void*, xmlError*) {}

// ---------------------------------------------------------------------------------------
// The tree reader.

// Keeps the first error of a parse: the one that points at the fault.
void KeepFirstXMLError(void* Context, xmlError* Error) {
  auto* first = static_cast<std::pair<int, int>*>(Context);
  if (Error && first->first == 0) *first = {Error->code, Error->line};
}

// The children the reader walks: elements and text that is not only white space.
std::vector<xmlNode*> WalkedChildren(xmlNode* Node) {
  std::vector<xmlNode*> r;
  for (xmlNode* n = Node->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE || n->type == XML_CDATA_SECTION_NODE) r.push_back(n);
    else if ((n->type == XML_TEXT_NODE || n->type == XML_ENTITY_REF_NODE) && !xmlIsBlankNode(n)) r.push_back(n);
  }
  return r;
}

void AppendQualifiedName(std::string& Text, const xmlChar* Name, const xmlNs* Ns) {
  if (Ns && Ns->prefix) (Text += reinterpret_cast<const char*>(Ns->prefix)) += ':';
  Text += reinterpret_cast<const char*>(Name);
}

void AppendNodeCell(TXMLCellSteps& Out, TXMLCellSteps::TKind Kind, xmlNode* Node, const xmlChar* Name, const xmlNs* Ns) {
  TXMLCellSteps::TStep step{Kind, -1, TextEnd(Out.Names), 0, 0, 0};
  AppendQualifiedName(Out.Names, Name, Ns);
  step.NameLen = TextEnd(Out.Names) - step.Name;
  step.Value = TextEnd(Out.Text);
  if (xmlChar* t = xmlNodeGetContent(Node)) {
    Out.Text += reinterpret_cast<const char*>(t);
    xmlFree(t);
  }
  step.ValueLen = TextEnd(Out.Text) - step.Value;
  Out.Steps.push_back(step);
}

struct TXMLTreeWalk {
  bool Nested;
  TXMLCellSteps& Out;
  int Level = 1;

  void Read(xmlNode* Node) {
    bool advanced = false;
    if (Node->type == XML_ELEMENT_NODE && Node->properties) {
      for (xmlAttr* a = Node->properties; a; a = a->next)
        AppendNodeCell(Out, TXMLCellSteps::skAttribute, reinterpret_cast<xmlNode*>(a), a->name, a->ns);
      if (Nested) {
        AppendStep(Out, TXMLCellSteps::skRow, Level);
        advanced = true;
      }
    }
    const std::vector<xmlNode*> kids = Node->type == XML_ELEMENT_NODE ? WalkedChildren(Node) : std::vector<xmlNode*>{};
    if (kids.size() > 1) {
      if (Nested && !advanced) AppendStep(Out, TXMLCellSteps::skRow);
      ++Level;
      for (xmlNode* k : kids) Read(k);
    } else if (kids.size() == 1) {
      AppendNodeCell(Out, TXMLCellSteps::skCell, Node, Node->name, Node->ns);
    }
  }
};
}  // namespace

bool ReadXMLCellsStreaming(const std::string& Bytes, bool Nested, TXMLCellSteps& Out) {
  Out = {};
  xmlParserCtxt* ctxt = xmlCreateMemoryParserCtxt(Bytes.data(), static_cast<int>(Bytes.size()));
  if (!ctxt) return false;
  const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> guard(ctxt, xmlFreeParserCtxt);
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = StreamStart;
  sax.endElementNs = StreamEnd;
  sax.characters = StreamText;
  sax.ignorableWhitespace = StreamText;
  sax.comment = StreamComment;
  sax.processingInstruction = StreamInstruction;
  sax.internalSubset = StreamDeclineSubset;
  sax.externalSubset = StreamDeclineSubset;
  sax.reference = StreamDeclineReference;
  sax.cdataBlock = StreamDeclineCData;
  sax.serror = IgnoreXMLError;
  *ctxt->sax = sax;
  TXMLStreamRead stream(Nested, Out);
  ctxt->_private = &stream;
  // No network and no external entities: a document cannot make the reader fetch files.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  Out.Steps.reserve(Bytes.size() / 16);
  Out.Text.reserve(Bytes.size() / 2);
  xmlSetStructuredErrorFunc(nullptr, IgnoreXMLError);
  xmlParseDocument(ctxt);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  const bool read = !stream.Declined && stream.SawRoot && ctxt->wellFormed && ctxt->errNo == XML_ERR_OK;
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  if (!read) Out = {};
  return read;
}

void ReadXMLCellsFromTree(const std::string& Bytes, bool Nested, TXMLCellSteps& Out) {
  Out = {};
  xmlParserCtxt* ctxt = xmlNewParserCtxt();
  if (!ctxt) throw Exception("XMLDOM server component not found");
  // No network and no external entities: a document cannot make the reader fetch files.
  std::pair<int, int> firstError{0, 0};
  xmlSetStructuredErrorFunc(&firstError, KeepFirstXMLError);
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr,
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
  const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> guard(doc, xmlFreeDoc);
  const std::vector<xmlNode*> records = WalkedChildren(xmlDocGetRootElement(doc));
  TXMLTreeWalk walk{Nested, Out};
  for (size_t i = 0; i < records.size(); ++i) {
    AppendStep(Out, TXMLCellSteps::skRecord);
    walk.Level = 1;
    if (Nested && i == 0 && !(records[i]->type == XML_ELEMENT_NODE && records[i]->properties)) AppendStep(Out, TXMLCellSteps::skRestart);
    walk.Read(records[i]);
    if (!Nested) AppendStep(Out, TXMLCellSteps::skRow);
  }
}
