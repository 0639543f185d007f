// Reading a grid's XML file into fill steps: a streaming reader on libxml2's parser events,
// and a tree reader on libxml2's document for files that use entities they declare.
#include "grid/XMLCellReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LargePages.h"

namespace {
bool XMLBlank(char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r'; }

std::uint32_t TextEnd(const std::string& Text) { return static_cast<std::uint32_t>(Text.size()); }

// The steps and texts of a large file grow to tens of megabytes. They grow by doubling into
// blocks hinted onto large pages before anything is copied into them, so that filling them,
// the copy included, costs a page fault per large page rather than one per small page (on
// a virtual machine each fault is dear).
template <class TBuffer>
void GrowOntoLargePages(TBuffer& Buffer, std::size_t Room) {
  using TItem = typename TBuffer::value_type;
  TBuffer grown;
  grown.reserve(std::max(Buffer.size() + Room, 2 * Buffer.capacity()) + LargePageBytes / sizeof(TItem));
  AdviseLargePages(grown.data(), grown.capacity() * sizeof(TItem));
  grown.insert(grown.end(), Buffer.begin(), Buffer.end());
  Buffer.swap(grown);
}

void PushStep(TXMLCellSteps& Out, const TXMLCellSteps::TStep& Step) {
  auto& steps = Out.Steps;
  if (steps.size() == steps.capacity()) {
    if (steps.capacity() * sizeof(Step) < LargePageBytes) steps.reserve(std::max<std::size_t>(64, 2 * steps.capacity()));
    else GrowOntoLargePages(steps, 1);
  }
  steps.push_back(Step);
}

void AppendText(std::string& Text, const char* Chars, std::size_t Len) {
  if (Text.capacity() - Text.size() < Len) {
    if (Text.capacity() + Len < LargePageBytes) Text.reserve(std::max(Text.size() + Len, 2 * Text.capacity()));
    else GrowOntoLargePages(Text, Len);
  }
  Text.append(Chars, Len);
}

// A move of Rows rows (then to column Col when it is >= 0). It joins the last step when that
// is a move at or after Floor, so rows without cells cost nothing: a reader that may drop the
// steps from some index on passes that index as the floor.
void AppendMove(TXMLCellSteps& Out, std::uint32_t Rows, int Col, std::size_t Floor = 0) {
  auto& steps = Out.Steps;
  if (steps.size() > Floor && steps.back().Kind == TXMLCellSteps::skMove) {
    steps.back().Value += Rows;
    if (Col >= 0) steps.back().Col = Col;
    return;
  }
  PushStep(Out, {TXMLCellSteps::skMove, Col, 0, 0, Rows, 0});
}

void AppendRestart(TXMLCellSteps& Out) { PushStep(Out, {TXMLCellSteps::skRestart, -1, 0, 0, 0, 0}); }

// An attribute's value as the parser hands it over: references it left in (the ampersand
// stays "&#38;" while entities are not replaced) are read; false for any other entity.
bool DecodeAttribute(std::string_view V, std::string& Out) {
  for (std::size_t i = 0; i < V.size(); ++i) {
    if (V[i] != '&') {
      Out += V[i];
      continue;
    }
    const std::size_t semi = V.find(';', i);
    if (semi == std::string_view::npos || semi < i + 3 || V[i + 1] != '#') return false;
    const bool hex = V[i + 2] == 'x';
    unsigned long code = 0;
    for (std::size_t k = i + (hex ? 3 : 2); k < semi; ++k) {
      const char c = V[k];
      const int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0 || code > 0x10FFFF) return false;
      code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
    }
    if (code > 0x10FFFF) return false;
    if (code < 0x80) Out += static_cast<char>(code);
    else if (code < 0x800) (Out += static_cast<char>(0xC0 | (code >> 6))) += static_cast<char>(0x80 | (code & 0x3F));
    else if (code < 0x10000)
      ((Out += static_cast<char>(0xE0 | (code >> 12))) += static_cast<char>(0x80 | ((code >> 6) & 0x3F))) += static_cast<char>(0x80 | (code & 0x3F));
    else
      (((Out += static_cast<char>(0xF0 | (code >> 18))) += static_cast<char>(0x80 | ((code >> 12) & 0x3F))) +=
       static_cast<char>(0x80 | ((code >> 6) & 0x3F))) += static_cast<char>(0x80 | (code & 0x3F));
    i = semi;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The streaming reader. The parser's events build the steps the tree walk would give:
// an element's children are counted as they come (elements, CDATA sections and text runs
// that are not only white space; a comment ends a run as it ends a text node), the steps of
// its descendants are kept until it ends, and then kept (more than one child), replaced by
// one cell holding all its text (one child) or dropped (none). Text inside the records goes
// to Out.Text while an open element may still become a cell (it has at most one child so
// far), so an element's text is the span written while it was open; once none may, the
// text of the cells already made is moved together and the rest let go.
struct TXMLStreamRead {
  struct TOpen {
    const xmlChar* Name;
    const xmlChar* Prefix;
    std::size_t FirstStep;  // where its descendants' steps start
    std::uint32_t FirstText, FirstAttribute;
    int Kids;
    int ClosedGroups;  // elements with several children read so far inside it, themselves included
  };
  explicit TXMLStreamRead(bool ANested, TXMLCellSteps& AOut) : Nested(ANested), Out(AOut) {}
  bool Nested;
  TXMLCellSteps& Out;
  std::vector<TOpen> Open;
  bool Declined = false, SawRoot = false, InRun = false, RunBlank = true, InCData = false, FirstRecord = true;
  bool DeclaresEntities = false;
  int MayBeCells = 0;  // open elements below the list with at most one child
  int Level = 1;       // the column a nested read gives the next element's attributes' row
  std::pair<int, int> FirstError{0, 0};
  std::map<std::pair<const xmlChar*, const xmlChar*>, std::pair<std::uint32_t, std::uint32_t>> Names;
  std::string Value;

  std::size_t Floor() const { return Open.size() > 1 ? Open.back().FirstStep : 0; }
  bool KeepText() const { return Open.size() > 1 && MayBeCells > 0; }
  // A record under the list element: one that is only text gives no cell, yet a row.
  void BeginRecord(bool HasAttributes) {
    AppendMove(Out, 0, 0);
    if (Nested && FirstRecord && !HasAttributes) AppendRestart(Out);
    FirstRecord = false;
    Level = 1;
  }
  void EndRecord() {
    if (!Nested) AppendMove(Out, 1, -1);
  }
  // One more child of the innermost open element.
  void AddKid() {
    TOpen& e = Open.back();
    if (++e.Kids != 2 || Open.size() == 1) return;
    if (--MayBeCells == 0) {
      // No open element can become a cell any more: only the cells made inside this one
      // keep their text.
      std::uint32_t to = e.FirstText;
      for (std::size_t i = e.FirstStep; i < Out.Steps.size(); ++i) {
        TXMLCellSteps::TStep& step = Out.Steps[i];
        if (step.Kind != TXMLCellSteps::skCell) continue;
        if (step.Value != to) std::memmove(Out.Text.data() + to, Out.Text.data() + step.Value, step.ValueLen);
        step.Value = to;
        to += step.ValueLen;
      }
      Out.Text.resize(to);
    }
  }
  void KidRecord() {
    if (Open.size() == 1) {
      BeginRecord(false);
      EndRecord();
    }
  }
  void EndRun() {
    InCData = false;
    if (!InRun) return;
    InRun = false;
    if (RunBlank) return;
    AddKid();
    KidRecord();
  }
  // The names seen, by the parser's own copies of them (its dictionary gives each name one
  // address for the whole parse), with a small table in front for the few names of a file
  // that come again and again.
  struct TNameHit {
    const xmlChar* Prefix = nullptr;
    const xmlChar* Name = nullptr;
    std::pair<std::uint32_t, std::uint32_t> Text;
  };
  TNameHit RecentNames[64];
  std::pair<std::uint32_t, std::uint32_t> NameText(const xmlChar* Prefix, const xmlChar* Name) {
    TNameHit& hit = RecentNames[((reinterpret_cast<std::uintptr_t>(Name) ^ reinterpret_cast<std::uintptr_t>(Prefix)) >> 3) & 63];
    if (hit.Name == Name && hit.Prefix == Prefix) return hit.Text;
    hit = {Prefix, Name, NameTextSeen(Prefix, Name)};
    return hit.Text;
  }
  std::pair<std::uint32_t, std::uint32_t> NameTextSeen(const xmlChar* Prefix, const xmlChar* Name) {
    auto [it, added] = Names.try_emplace({Prefix, Name});
    if (added) {
      const std::uint32_t at = TextEnd(Out.Names);
      if (Prefix) (Out.Names += reinterpret_cast<const char*>(Prefix)) += ':';
      Out.Names += reinterpret_cast<const char*>(Name);
      it->second = {at, TextEnd(Out.Names) - at};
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
                 int Defaulted, const xmlChar** Attribute) {
  TXMLStreamRead& s = StreamOf(Context);
  if (s.Declined) return;
  if (s.Open.empty()) {
    // The list element: its attributes are no cells.
    s.SawRoot = true;
    s.Open.push_back({Name, Prefix, 0, 0, 0, 0, 0});
    return;
  }
  s.EndRun();
  s.AddKid();
  // Attributes the document type only declares with a default are not the element's own.
  const int own = Attributes - Defaulted;
  if (s.Open.size() == 1) s.BeginRecord(own > 0);
  for (int i = 0; i < own; ++i) {
    const xmlChar** a = Attribute + 5 * i;  // local name, prefix, namespace, value, value end
    s.Value.clear();
    if (!DecodeAttribute(std::string_view(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3])), s.Value))
      return s.Decline(Context);
    const auto [name, length] = s.NameText(a[1], a[0]);
    PushStep(s.Out, {TXMLCellSteps::skAttribute, -1, name, length, TextEnd(s.Out.Attributes), static_cast<std::uint32_t>(s.Value.size())});
    AppendText(s.Out.Attributes, s.Value.data(), s.Value.size());
  }
  if (s.Nested && own > 0) AppendMove(s.Out, 1, s.Level, s.Floor());
  const std::size_t first = s.Out.Steps.size();
  // Room for the row a nested read starts for an element with several children and no
  // attributes: made that row when the element ends with them, dropped otherwise.
  if (s.Nested && own == 0) PushStep(s.Out, {TXMLCellSteps::skMove, -1, 0, 0, 1, 0});
  s.Open.push_back({Name, Prefix, first, TextEnd(s.Out.Text), TextEnd(s.Out.Attributes), 0, 0});
  ++s.MayBeCells;
  ++s.Level;
}

void StreamEnd(void* Context, const xmlChar*, const xmlChar*, const xmlChar*) {
  TXMLStreamRead& s = StreamOf(Context);
  if (s.Declined || s.Open.empty()) return;
  s.EndRun();
  const TXMLStreamRead::TOpen e = s.Open.back();
  s.Open.pop_back();
  if (s.Open.empty()) return;  // the list element
  if (e.Kids > 1) {
    s.Open.back().ClosedGroups += 1 + e.ClosedGroups;
    // A nested read's row for an element whose children gave nothing joins the move before.
    auto& steps = s.Out.Steps;
    if (s.Nested && steps.size() == e.FirstStep + 1 && steps.back().Kind == TXMLCellSteps::skMove) {
      const TXMLCellSteps::TStep row = steps.back();
      steps.pop_back();
      AppendMove(s.Out, row.Value, row.Col, s.Floor());
    }
  } else {
    --s.MayBeCells;
    s.Level -= 1 + e.ClosedGroups;
    if (s.Out.Steps.size() != e.FirstStep) s.Out.Steps.resize(e.FirstStep);
    if (s.Out.Attributes.size() != e.FirstAttribute) s.Out.Attributes.resize(e.FirstAttribute);
    if (e.Kids == 1) {
      const auto [name, length] = s.NameText(e.Prefix, e.Name);
      PushStep(s.Out, {TXMLCellSteps::skCell, -1, name, length, e.FirstText, TextEnd(s.Out.Text) - e.FirstText});
    } else if (!s.KeepText()) {
      s.Out.Text.resize(e.FirstText);
    }
  }
  if (s.Open.size() == 1) s.EndRecord();
}

void StreamText(void* Context, const xmlChar* Chars, int Len) {
  TXMLStreamRead& s = StreamOf(Context);
  if (s.Declined || s.Open.empty()) return;
  s.InCData = false;
  const auto* c = reinterpret_cast<const char*>(Chars);
  if (!s.InRun) {
    s.InRun = true;
    s.RunBlank = true;
  }
  for (int i = 0; i < Len && s.RunBlank; ++i) s.RunBlank = XMLBlank(c[i]);
  // The list element's own text is never a cell's.
  if (s.KeepText()) AppendText(s.Out.Text, c, static_cast<std::size_t>(Len));
}

// A CDATA section is a child of its own, blank or not; sections that follow each other
// are one.
void StreamCData(void* Context, const xmlChar* Chars, int Len) {
  TXMLStreamRead& s = StreamOf(Context);
  if (s.Declined || s.Open.empty()) return;
  if (!s.InCData) {
    s.EndRun();
    s.InCData = true;
    s.AddKid();
    s.KidRecord();
  }
  if (s.KeepText()) AppendText(s.Out.Text, reinterpret_cast<const char*>(Chars), static_cast<std::size_t>(Len));
}

void StreamComment(void* Context, const xmlChar*) {
  TXMLStreamRead& s = StreamOf(Context);
  if (!s.Open.empty()) s.EndRun();
}

void StreamInstruction(void* Context, const xmlChar*, const xmlChar*) { StreamComment(Context, nullptr); }

// Entities the document declares itself go to the tree reader.
void StreamEntityDeclared(void* Context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  StreamOf(Context).DeclaresEntities = true;
}
void StreamDeclineReference(void* Context, const xmlChar*) { StreamOf(Context).Decline(Context); }

void KeepFirstStreamError(void* Context, xmlError* Error) {
  if (!Context || !Error) return;
  std::pair<int, int>& first = StreamOf(Context).FirstError;
  if (first.first == 0) first = {Error->code, Error->line};
}

void IgnoreXMLError(void*, xmlError*) {}

[[noreturn]] void RaiseParseError(std::pair<int, int> First, const xmlParserCtxt* Ctxt) {
  if (First.first == 0) First = {Ctxt->lastError.code ? Ctxt->lastError.code : XML_ERR_DOCUMENT_EMPTY, Ctxt->lastError.line};
  throw Exception("XMLDOM Parsing error " + std::to_string(First.first) + " on line " + std::to_string(First.second));
}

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
  std::string& text = Kind == TXMLCellSteps::skAttribute ? Out.Attributes : Out.Text;
  step.Value = TextEnd(text);
  if (xmlChar* t = xmlNodeGetContent(Node)) {
    text += reinterpret_cast<const char*>(t);
    xmlFree(t);
  }
  step.ValueLen = TextEnd(text) - step.Value;
  PushStep(Out, step);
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
        AppendMove(Out, 1, Level);
        advanced = true;
      }
    }
    const std::vector<xmlNode*> kids = Node->type == XML_ELEMENT_NODE ? WalkedChildren(Node) : std::vector<xmlNode*>{};
    if (kids.size() > 1) {
      if (Nested && !advanced) AppendMove(Out, 1, -1);
      ++Level;
      for (xmlNode* k : kids) Read(k);
    } else if (kids.size() == 1) {
      AppendNodeCell(Out, TXMLCellSteps::skCell, Node, Node->name, Node->ns);
    }
  }
};
}  // namespace

bool ReadXMLCellsStreaming(const TXMLSource& Source, bool Nested, TXMLCellSteps& Out) {
  Out = {};
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = StreamStart;
  sax.endElementNs = StreamEnd;
  sax.characters = StreamText;
  sax.ignorableWhitespace = StreamText;
  sax.cdataBlock = StreamCData;
  sax.comment = StreamComment;
  sax.processingInstruction = StreamInstruction;
  sax.entityDecl = StreamEntityDeclared;
  sax.reference = StreamDeclineReference;
  sax.serror = KeepFirstStreamError;
  // The first bytes tell the parser the encoding.
  char buffer[1 << 16];
  long long n = Source(buffer, 4);
  if (n < 0) throw Exception("Cannot read file");
  xmlParserCtxt* ctxt = xmlCreatePushParserCtxt(&sax, nullptr, buffer, static_cast<int>(n), nullptr);
  if (!ctxt) throw Exception("XMLDOM server component not found");
  const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> guard(ctxt, xmlFreeParserCtxt);
  TXMLStreamRead stream(Nested, Out);
  ctxt->_private = &stream;
  // No network and no external entities: a document cannot make the reader fetch files.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Errors go to the handler above; nothing reaches the global one, also when a read raises.
  xmlSetStructuredErrorFunc(nullptr, IgnoreXMLError);
  const std::unique_ptr<void, void (*)(void*)> restore(ctxt, [](void*) { xmlSetStructuredErrorFunc(nullptr, nullptr); });
  bool failed = false;
  while (!stream.Declined && (n = Source(buffer, sizeof buffer)) > 0)
    if (xmlParseChunk(ctxt, buffer, static_cast<int>(n), 0) != 0 && !ctxt->wellFormed) break;
  if (n < 0) failed = true;
  else if (!stream.Declined && ctxt->wellFormed) xmlParseChunk(ctxt, nullptr, 0, 1);
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  const bool broken = !ctxt->wellFormed || stream.FirstError.first != 0 || !stream.SawRoot;
  if (failed || stream.Declined || broken) Out = {};
  if (failed) throw Exception("Cannot read file");
  // A document that declares entities is the tree reader's to judge as a whole.
  if (stream.Declined || (broken && stream.DeclaresEntities)) return false;
  // Nothing but white space reads as an empty document, as it does to the tree reader.
  if (broken && !stream.SawRoot && stream.FirstError.first == XML_ERR_DOCUMENT_END) stream.FirstError.first = XML_ERR_DOCUMENT_EMPTY;
  if (broken) RaiseParseError(stream.FirstError, ctxt);
  return true;
}

bool ReadXMLCellsStreaming(const std::string& Bytes, bool Nested, TXMLCellSteps& Out) {
  std::size_t at = 0;
  return ReadXMLCellsStreaming(
      [&](char* Buffer, std::size_t Size) {
        const std::size_t n = std::min(Size, Bytes.size() - at);
        std::memcpy(Buffer, Bytes.data() + at, n);
        at += n;
        return static_cast<long long>(n);
      },
      Nested, Out);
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
    AppendMove(Out, 0, 0);
    walk.Level = 1;
    if (Nested && i == 0 && !(records[i]->type == XML_ELEMENT_NODE && records[i]->properties)) AppendRestart(Out);
    walk.Read(records[i]);
    if (!Nested) AppendMove(Out, 1, -1);
  }
}
