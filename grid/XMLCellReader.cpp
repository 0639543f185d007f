// Reading a grid's XML file into fill steps: a streaming reader on libxml2's parser events,
// and a tree reader on libxml2's document for files that use entities they declare.
#include "grid/XMLCellReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>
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
// What both readers watch while the parser runs: the first error that makes the document
// not well formed (warnings, namespace and validity errors leave a document readable), and
// the distinct names the parser has taken into its dictionary. The dictionary's lookups
// slow down as it fills, so a document of ever new names would cost time growing with the
// square of its size; past MaxXMLNames the parse stops and the document is refused.
struct TXMLParseWatch {
  std::pair<int, int> FirstError{0, 0};
  bool TooManyNames = false;

  void Keep(const xmlError* Error) {
    if (!Error || FirstError.first != 0) return;
    if (Error->level == XML_ERR_FATAL || (Error->level == XML_ERR_ERROR && Error->domain == XML_FROM_PARSER))
      FirstError = {Error->code, Error->line};
  }
  // False once the parse was stopped for its names.
  bool Watch(xmlParserCtxt* Ctxt) {
    if (TooManyNames) return false;
    if (static_cast<std::size_t>(xmlDictSize(Ctxt->dict)) <= MaxXMLNames) return true;
    TooManyNames = true;
    // The code the parser itself gives when its dictionary is full.
    if (FirstError.first == 0) FirstError = {XML_ERR_NO_MEMORY, xmlSAX2GetLineNumber(Ctxt)};
    xmlStopParser(Ctxt);
    return false;
  }
};

TXMLParseWatch& WatchOf(void* Context) { return *static_cast<TXMLParseWatch*>(static_cast<xmlParserCtxt*>(Context)->_private); }

[[noreturn]] void RaiseParseError(std::pair<int, int> First, const xmlParserCtxt* Ctxt) {
  if (First.first == 0) First = {Ctxt->lastError.code ? Ctxt->lastError.code : XML_ERR_DOCUMENT_EMPTY, Ctxt->lastError.line};
  throw Exception("XMLDOM Parsing error " + std::to_string(First.first) + " on line " + std::to_string(First.second));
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
struct TXMLStreamRead : TXMLParseWatch {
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
  std::uint32_t RunText = 0;  // where the open text run's kept text starts
  int MayBeCells = 0;  // open elements below the list with at most one child
  int Level = 1;       // the column a nested read gives the next element's attributes' row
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
    if (RunBlank) {
      // White space alone is no part of any cell's text.
      if (Out.Text.size() > RunText) Out.Text.resize(RunText);
      return;
    }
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

TXMLStreamRead& StreamOf(void* Context) { return static_cast<TXMLStreamRead&>(WatchOf(Context)); }

// The stream's state for an event, or null when the event is to be ignored (the reader
// declined the document or stopped it for its names).
TXMLStreamRead* Live(void* Context) {
  TXMLStreamRead& s = StreamOf(Context);
  return !s.Declined && s.Watch(static_cast<xmlParserCtxt*>(Context)) ? &s : nullptr;
}

void StreamStart(void* Context, const xmlChar* Name, const xmlChar* Prefix, const xmlChar*, int, const xmlChar**, int Attributes,
                 int Defaulted, const xmlChar** Attribute) {
  TXMLStreamRead* live = Live(Context);
  if (!live) return;
  TXMLStreamRead& s = *live;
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
  TXMLStreamRead* live = Live(Context);
  if (!live || live->Open.empty()) return;
  TXMLStreamRead& s = *live;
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
  TXMLStreamRead* live = Live(Context);
  if (!live || live->Open.empty()) return;
  TXMLStreamRead& s = *live;
  s.InCData = false;
  const auto* c = reinterpret_cast<const char*>(Chars);
  if (!s.InRun) {
    s.InRun = true;
    s.RunBlank = true;
    s.RunText = TextEnd(s.Out.Text);
  }
  for (int i = 0; i < Len && s.RunBlank; ++i) s.RunBlank = XMLBlank(c[i]);
  // The list element's own text is never a cell's.
  if (s.KeepText()) AppendText(s.Out.Text, c, static_cast<std::size_t>(Len));
}

// A CDATA section is a child of its own, blank or not; sections that follow each other
// are one.
void StreamCData(void* Context, const xmlChar* Chars, int Len) {
  TXMLStreamRead* live = Live(Context);
  if (!live || live->Open.empty()) return;
  TXMLStreamRead& s = *live;
  if (!s.InCData) {
    s.EndRun();
    s.InCData = true;
    s.AddKid();
    s.KidRecord();
  }
  if (s.KeepText()) AppendText(s.Out.Text, reinterpret_cast<const char*>(Chars), static_cast<std::size_t>(Len));
}

void StreamComment(void* Context, const xmlChar*) {
  TXMLStreamRead* s = Live(Context);
  if (s && !s->Open.empty()) s->EndRun();
}

void StreamInstruction(void* Context, const xmlChar*, const xmlChar*) { StreamComment(Context, nullptr); }

// Entities the document declares itself go to the tree reader.
void StreamEntityDeclared(void* Context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  if (TXMLStreamRead* s = Live(Context)) s->DeclaresEntities = true;
}
// The other declarations only count their names.
void StreamDeclaration(void* Context, const xmlChar*, const xmlChar*, const xmlChar*) { Live(Context); }
void StreamElementDeclared(void* Context, const xmlChar*, int, xmlElementContent*) { Live(Context); }
void StreamAttributeDeclared(void* Context, const xmlChar*, const xmlChar*, int, int, const xmlChar*, xmlEnumeration* Values) {
  xmlFreeEnumeration(Values);
  Live(Context);
}
void StreamUnparsedEntityDeclared(void* Context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) { Live(Context); }
void StreamDeclineReference(void* Context, const xmlChar*) { StreamOf(Context).Decline(Context); }

void KeepFirstStreamError(void* Context, xmlError* Error) {
  if (!Context) return;
  TXMLStreamRead& s = StreamOf(Context);
  s.Keep(Error);
  s.Watch(static_cast<xmlParserCtxt*>(Context));
}

// ---------------------------------------------------------------------------------------
// The tree reader.

// The watch of the tree read under way. The parser hands the events of an entity's content
// a context of its own, so the events find the watch here rather than through their context.
thread_local TXMLParseWatch* CurrentTreeWatch = nullptr;

// The first error that breaks the document, from the handler every error of a parse goes to;
// an error of the parser also counts the names it has taken.
void KeepFirstXMLError(void* Context, xmlError* Error) {
  auto* watch = static_cast<TXMLParseWatch*>(Context);
  watch->Keep(Error);
  if (Error && Error->ctxt && (Error->domain == XML_FROM_PARSER || Error->domain == XML_FROM_NAMESPACE))
    watch->Watch(static_cast<xmlParserCtxt*>(Error->ctxt));
}

// A tree builder's event, passed on and then followed by the count of the names, as the
// streaming reader counts them at each event.
template <auto F>
struct TWatched;
template <class... A, void (*F)(void*, A...)>
struct TWatched<F> {
  static void Call(void* Context, A... Args) {
    F(Context, Args...);
    if (CurrentTreeWatch) CurrentTreeWatch->Watch(static_cast<xmlParserCtxt*>(Context));
  }
};

void WatchTreeParse(xmlParserCtxt* Ctxt, TXMLParseWatch& Watch) {
  CurrentTreeWatch = &Watch;
  xmlSAXHandler& sax = *Ctxt->sax;
  sax.startElementNs = TWatched<xmlSAX2StartElementNs>::Call;
  sax.endElementNs = TWatched<xmlSAX2EndElementNs>::Call;
  sax.characters = TWatched<xmlSAX2Characters>::Call;
  sax.ignorableWhitespace = TWatched<xmlSAX2Characters>::Call;
  sax.cdataBlock = TWatched<xmlSAX2CDataBlock>::Call;
  sax.comment = TWatched<xmlSAX2Comment>::Call;
  sax.processingInstruction = TWatched<xmlSAX2ProcessingInstruction>::Call;
  sax.reference = TWatched<xmlSAX2Reference>::Call;
  sax.entityDecl = TWatched<xmlSAX2EntityDecl>::Call;
  sax.elementDecl = TWatched<xmlSAX2ElementDecl>::Call;
  sax.attributeDecl = TWatched<xmlSAX2AttributeDecl>::Call;
  sax.notationDecl = TWatched<xmlSAX2NotationDecl>::Call;
  sax.unparsedEntityDecl = TWatched<xmlSAX2UnparsedEntityDecl>::Call;
  sax.internalSubset = TWatched<xmlSAX2InternalSubset>::Call;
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

// The text of the cells may hold the text of the document's own entities, as often as the
// document names them. The parser bounds how far one entity grows, not how often a large
// one is named: a few hundred kilobytes naming a 50 kB entity twenty thousand times would
// stand for a gigabyte of cells. Budget is what the walk may still add; a document that
// would give more is refused with the parser's error for entities that grow too far.
void AppendContent(std::string& Text, xmlNode* Node, std::size_t& Budget) {
  if (xmlChar* t = xmlNodeGetContent(Node)) {
    const std::size_t length = std::strlen(reinterpret_cast<const char*>(t));
    if (length > Budget) {
      xmlFree(t);
      RaiseParseError({XML_ERR_ENTITY_LOOP, static_cast<int>(xmlGetLineNo(Node->type == XML_ATTRIBUTE_NODE ? Node->parent : Node))}, nullptr);
    }
    Budget -= length;
    Text.append(reinterpret_cast<const char*>(t), length);
    xmlFree(t);
  }
}

// An element's text: the text of its descendants without the white space alone between
// them, which the walk does not see either (a record holding one field element holds the
// field's text, not the line breaks around it).
void AppendWalkedText(std::string& Text, xmlNode* Node, std::size_t& Budget) {
  for (xmlNode* n = Node->children; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE) AppendWalkedText(Text, n, Budget);
    else if (n->type == XML_CDATA_SECTION_NODE || n->type == XML_ENTITY_REF_NODE || (n->type == XML_TEXT_NODE && !xmlIsBlankNode(n)))
      AppendContent(Text, n, Budget);
  }
}

void AppendQualifiedName(std::string& Text, const xmlChar* Name, const xmlNs* Ns) {
  if (Ns && Ns->prefix) (Text += reinterpret_cast<const char*>(Ns->prefix)) += ':';
  Text += reinterpret_cast<const char*>(Name);
}

void AppendNodeCell(TXMLCellSteps& Out, TXMLCellSteps::TKind Kind, xmlNode* Node, const xmlChar* Name, const xmlNs* Ns,
                    std::size_t& Budget) {
  TXMLCellSteps::TStep step{Kind, -1, TextEnd(Out.Names), 0, 0, 0};
  AppendQualifiedName(Out.Names, Name, Ns);
  step.NameLen = TextEnd(Out.Names) - step.Name;
  std::string& text = Kind == TXMLCellSteps::skAttribute ? Out.Attributes : Out.Text;
  step.Value = TextEnd(text);
  if (Kind == TXMLCellSteps::skAttribute) AppendContent(text, Node, Budget);
  else AppendWalkedText(text, Node, Budget);
  step.ValueLen = TextEnd(text) - step.Value;
  PushStep(Out, step);
}

struct TXMLTreeWalk {
  bool Nested;
  TXMLCellSteps& Out;
  std::size_t Budget;  // the text the cells may still take
  int Level = 1;

  void Read(xmlNode* Node) {
    bool advanced = false;
    if (Node->type == XML_ELEMENT_NODE && Node->properties) {
      for (xmlAttr* a = Node->properties; a; a = a->next)
        AppendNodeCell(Out, TXMLCellSteps::skAttribute, reinterpret_cast<xmlNode*>(a), a->name, a->ns, Budget);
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
      AppendNodeCell(Out, TXMLCellSteps::skCell, Node, Node->name, Node->ns, Budget);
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
  sax.elementDecl = StreamElementDeclared;
  sax.attributeDecl = StreamAttributeDeclared;
  sax.notationDecl = StreamDeclaration;
  sax.unparsedEntityDecl = StreamUnparsedEntityDeclared;
  sax.internalSubset = StreamDeclaration;
  sax.reference = StreamDeclineReference;
  sax.serror = KeepFirstStreamError;
  // The first bytes tell the parser the encoding.
  char buffer[1 << 16];
  long long n = Source(buffer, 4);
  if (n < 0) throw Exception("Cannot read file");
  TXMLStreamRead stream(Nested, Out);
  // The parser's errors go to the handler above. Those the library raises without the parser
  // go to the global handler, which keeps them too (as the tree reader's does): making the
  // parser already converts the first bytes from the encoding they name, and a conversion
  // that fails is the error that breaks the document. Nothing reaches the default handler,
  // also when a read raises.
  xmlSetStructuredErrorFunc(static_cast<TXMLParseWatch*>(&stream), KeepFirstXMLError);
  const std::unique_ptr<TXMLStreamRead, void (*)(TXMLStreamRead*)> restore(&stream, [](TXMLStreamRead*) { xmlSetStructuredErrorFunc(nullptr, nullptr); });
  xmlParserCtxt* ctxt = xmlCreatePushParserCtxt(&sax, nullptr, buffer, static_cast<int>(n), nullptr);
  if (!ctxt) throw Exception("XMLDOM server component not found");
  const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> guard(ctxt, xmlFreeParserCtxt);
  ctxt->_private = static_cast<TXMLParseWatch*>(&stream);
  // No network and no external entities: a document cannot make the reader fetch files.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  bool failed = false;
  const auto going = [&] { return !stream.Declined && !stream.TooManyNames && ctxt->wellFormed; };
  while (going() && (n = Source(buffer, sizeof buffer)) > 0) xmlParseChunk(ctxt, buffer, static_cast<int>(n), 0);
  if (n < 0) failed = true;
  else if (going()) xmlParseChunk(ctxt, nullptr, 0, 1);
  if (ctxt->myDoc) xmlFreeDoc(ctxt->myDoc);
  ctxt->myDoc = nullptr;
  // Warnings and namespace errors leave a document readable, as they do to the tree reader.
  const bool broken = !ctxt->wellFormed || stream.TooManyNames || !stream.SawRoot;
  if (failed || stream.Declined || broken) Out = {};
  if (failed) throw Exception("Cannot read file");
  // A document that declares entities is the tree reader's to judge as a whole.
  if (stream.Declined || (broken && stream.DeclaresEntities)) return false;
  // A file cut off before its list element ends: the push parser holds back the last byte
  // when it cannot yet tell what it starts, and at the end says only that the document ended
  // early. The tree reader's parser reads on to the end, where a '<' (or, in an element, a
  // '&') lacks its name and an element left open lacks the rest of its data. Both readers
  // raise that error. (After the list element both say the document ended early; a character
  // cut off in its UTF-8 bytes keeps the early end.)
  if (broken && stream.FirstError.first == XML_ERR_DOCUMENT_END && (!stream.SawRoot || !stream.Open.empty()) && ctxt->input) {
    const std::ptrdiff_t held = ctxt->input->end - ctxt->input->cur;
    const char last = held == 1 ? static_cast<char>(*ctxt->input->cur) : '\0';
    if (last == '<' || (last == '&' && !stream.Open.empty())) {
      stream.FirstError.first = XML_ERR_NAME_REQUIRED;
    } else if (!stream.Open.empty() && (held == 0 || (held == 1 && static_cast<unsigned char>(last) < 0x80))) {
      stream.FirstError.first = XML_ERR_TAG_NOT_FINISHED;
      if (last == '\n') ++stream.FirstError.second;  // read on past the line end
    }
  }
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
  TXMLParseWatch watch;
  WatchTreeParse(ctxt, watch);
  xmlSetStructuredErrorFunc(&watch, KeepFirstXMLError);
  // No network and no external entities: a document cannot make the reader fetch files.
  // Texts are not taken into the parser's dictionary: it holds the names alone, as it does
  // for the streaming reader.
  xmlDoc* doc = xmlCtxtReadMemory(ctxt, Bytes.data(), static_cast<int>(Bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NODICT);
  xmlSetStructuredErrorFunc(nullptr, nullptr);
  CurrentTreeWatch = nullptr;
  if (!doc || !ctxt->wellFormed || watch.TooManyNames || !xmlDocGetRootElement(doc)) {
    if (doc) xmlFreeDoc(doc);
    const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> guard(ctxt, xmlFreeParserCtxt);
    RaiseParseError(watch.FirstError, ctxt);
  }
  xmlFreeParserCtxt(ctxt);
  const std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> guard(doc, xmlFreeDoc);
  const std::vector<xmlNode*> records = WalkedChildren(xmlDocGetRootElement(doc));
  TXMLTreeWalk walk{Nested, Out, MaxXMLEntityGrowth * Bytes.size() + MaxXMLEntitySlack};
  try {
    for (size_t i = 0; i < records.size(); ++i) {
      AppendMove(Out, 0, 0);
      walk.Level = 1;
      if (Nested && i == 0 && !(records[i]->type == XML_ELEMENT_NODE && records[i]->properties)) AppendRestart(Out);
      walk.Read(records[i]);
      if (!Nested) AppendMove(Out, 1, -1);
    }
  } catch (...) {
    Out = {};  // a refused document gives no cells, as a document the parser refuses
    throw;
  }
}
