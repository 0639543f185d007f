/*
 * Implements class ancestry checks, object assignment, a pointer list and string lists, resting on
 * ASCII and case-folding UTF-8 text comparisons. TStrings builds its text, delimited, name/value
 * and file operations on calls such as Get, Insert and Delete, which TStringList supplies over a
 * vector of string and object pairs. BeginUpdate and EndUpdate nest, so a group of changes
 * notifies once at each end. A sorted TStringList places new strings with Find, which needs the
 * items in CompareStrings order. TList may hold counts of its items beside the array, and methods
 * that change its contents update or drop them.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>
#include <typeinfo>

#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/FileWrite.h"

namespace {

// The format must take exactly one int; snprintf cuts a message longer than 127 characters.
std::string FormatIndexMessage(const char* fmt, int index) {
  char buf[128];
  std::snprintf(buf, sizeof buf, fmt, index);
  return buf;
}

// Decodes one UTF-8 sequence at s[i]; invalid bytes decode as themselves.
char32_t DecodeUtf8(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The high bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes. With 0xA9 next,
  // the result is (3 << 6) | 0x29 = 0xE9. A stray continuation byte gets length 0.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) { ++i; return c; }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    // A broken sequence uses up one byte only, so decoding resumes at the very next byte and i
    // always moves forward.
    if ((d & 0xC0) != 0x80) { ++i; return c; }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += len;
  return cp;
}

// Counts as upper case whatever case folding changes.
bool IsUpper(char32_t c) { return FoldCaseCp(c) != c; }

// Compares as the system's linguistic comparison does: case-insensitively first; when
// equal apart from case and case matters, lower case sorts before upper case.
int CompareLinguistic(const std::string& a, const std::string& b, bool caseSensitive) {
  // Identical leading bytes decide nothing: skip them, then step back to the start of the
  // character they end in (a byte that is not a continuation byte always starts one).
  size_t n = std::min(a.size(), b.size());
  size_t i = size_t(std::mismatch(a.data(), a.data() + n, b.data()).first - a.data());
  auto continues = [](const std::string& s, size_t k) {
    return k < s.size() && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
  };
  while (i > 0 && (continues(a, i) || continues(b, i))) --i;
  // Both offsets start equal because the skipped prefix is identical; they can drift apart later,
  // when characters of different byte lengths fold to the same one.
  size_t j = i;
  // Remembers the first difference in case only, and counts just when nothing else differs: "a"
  // against "A" gives -1, but "A" against "ab" also gives -1, because the shorter text comes
  // first.
  int tie = 0;
  while (i < a.size() && j < b.size()) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[j]);
    if ((x | y) < 0x80) {
      // Both ASCII: the same comparison without decoding.
      unsigned char fx = x >= 'A' && x <= 'Z' ? x + 32 : x, fy = y >= 'A' && y <= 'Z' ? y + 32 : y;
      if (fx != fy) return fx < fy ? -1 : 1;
      if (tie == 0 && x != y) tie = fx != x ? 1 : -1;
      ++i;
      ++j;
      continue;
    }
    char32_t ca = DecodeUtf8(a, i), cb = DecodeUtf8(b, j);
    char32_t fa = FoldCaseCp(ca), fb = FoldCaseCp(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    if (tie == 0 && ca != cb) tie = IsUpper(ca) ? 1 : -1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return caseSensitive ? tie : 0;
}

// Equality as CompareLinguistic(a, b, caseSensitive) == 0 answers it, without decoding
// in the usual cases: 1 when equal, 0 when not, -1 when a non-ASCII byte where the texts
// part leaves it to the full comparison. Leading bytes are compared eight at a time.
inline int SameLinguisticQuick(const std::string& a, const std::string& b, bool caseSensitive) {
  const size_t na = a.size(), nb = b.size(), n = std::min(na, nb);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a.data());
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b.data());
  size_t i = 0;
  while (i + 8 <= n) {
    uint64_t x, y;
    // memcpy lets eight bytes be read from any offset, where a cast pointer would need alignment.
    std::memcpy(&x, p + i, 8);
    std::memcpy(&y, q + i, 8);
    if (uint64_t d = x ^ y) {
      // On a little-endian host the first byte in memory is the lowest of the word: if the lowest
      // set bit of d is bit 16, the texts part at byte 2 of the eight.
      int bit = std::endian::native == std::endian::little ? std::countr_zero(d) : std::countl_zero(d);
      i += size_t(bit) / 8;  // the first differing byte
      break;
    }
    i += 8;
  }
  while (i < n && p[i] == q[i]) ++i;
  if (i == n) {
    if (na == nb) return 1;
    // One is a prefix of the other: different unless the longer one goes on with a byte
    // that may continue a character of the common part.
    return (na > nb ? p[n] : q[n]) < 0x80 ? 0 : -1;
  }
  // Both bytes ASCII: neither continues a character, so the comparison starts here and
  // goes on in step while the bytes stay ASCII.
  if ((p[i] | q[i]) >= 0x80) return -1;
  if (caseSensitive) return 0;  // equal letters apart from case already decide
  for (; i < n; ++i) {
    unsigned char x = p[i], y = q[i];
    if ((x | y) >= 0x80) return -1;
    if (x != y) {
      unsigned char fx = x >= 'A' && x <= 'Z' ? x + 32 : x, fy = y >= 'A' && y <= 'Z' ? y + 32 : y;
      // Folded ASCII bytes that differ settle it, as the full comparison would also stop here with
      // a non-zero result.
      if (fx != fy) return 0;
    }
  }
  // The last bytes compared were ASCII, so what is left of a longer text cannot belong to a shared
  // character and makes the texts differ.
  return na == nb ? 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
bool ClassInheritsFrom(TClass cls, TClass base) {
  // The walk starts at cls itself, so a class inherits from itself; a null cls gives false.
  for (; cls; cls = cls->Parent)
    if (cls == base) return true;
  return false;
}

bool ClassInheritsFrom(TClass cls, const std::string& baseName) {
  for (; cls; cls = cls->Parent)
    if (SameTextAscii(cls->Name, baseName)) return true;
  return false;
}

bool TObject::ClassNameIs(const std::string& name) const {
  return SameTextAscii(ClassName(), name);
}

bool SameTextAscii(const std::string& A, const std::string& B) {
  // Equal texts have equal lengths: no order to work out, and most pairs end here.
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a == b) continue;
    if (a >= 'A' && a <= 'Z') a += 32;
    if (b >= 'A' && b <= 'Z') b += 32;
    if (a != b) return false;
  }
  return true;
}

int CompareTextAscii(const std::string& A, const std::string& B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned bytes make non-ASCII text sort after ASCII; as signed chars those bytes could be
    // negative and sort before it.
    unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
    if (a >= 'A' && a <= 'Z') a += 32;
    if (b >= 'A' && b <= 'Z') b += 32;
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// ---------------------------------------------------------------------------------------
struct TEventBindings {
  // Maps a property name to the name of the method bound to it. The map is created with the first
  // binding, so objects without one hold just a null pointer.
  std::map<std::string, std::string> Names;
};

TPersistent::~TPersistent() { delete FEvents; }

void TPersistent::Assign(TPersistent* Source) {
  if (Source) {
    // Hands the work to the source: a class that does not know Source ends up here, and Source's
    // AssignTo may know how to fill this object. If it does not, the base AssignTo raises the
    // error.
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

// The error is raised on Dest so that the message names both classes the right way round: source
// first, then target.
void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  std::string sourceName = Source ? Source->ClassName() : "nil";
  throw EConvertError("Cannot assign a " + sourceName + " to a " + ClassName());
}

std::string TPersistent::GetNamePath() { return ClassName(); }

// The pointer leads into the map, so it holds until that binding is removed; null means there is
// no binding.
const std::string* TPersistent::BoundEventName(const std::string& prop) const {
  if (!FEvents) return nullptr;
  auto it = FEvents->Names.find(prop);
  return it == FEvents->Names.end() ? nullptr : &it->second;
}

void TPersistent::SetBoundEventName(const std::string& prop, const std::string& method) {
  // An empty method name removes the binding, and does not create the map just for that.
  if (method.empty()) {
    if (FEvents) FEvents->Names.erase(prop);
    return;
  }
  if (!FEvents) FEvents = new TEventBindings;
  FEvents->Names[prop] = method;
}

// ---------------------------------------------------------------------------------------
void TList::Error(int Index) {
  throw EListError(FormatIndexMessage("List index out of bounds (%d)", Index));
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) throw EListError(FormatIndexMessage("List count out of bounds (%d)", NewCount));
  FItems.resize(static_cast<size_t>(NewCount), nullptr);
  // A resize may add or cut many entries at once, so the counts are dropped instead of being
  // adjusted for each; later misses can build them again.
  DropCounts();
}

void TList::SetCapacity(int NewCapacity) {
  // Capacity below the current count is an error; a smaller value that still fits does not shrink
  // the storage, since reserve only grows it.
  if (NewCapacity < Count())
    throw EListError(FormatIndexMessage("List capacity out of bounds (%d)", NewCapacity));
  FItems.reserve(static_cast<size_t>(NewCapacity));
}

void* TList::Get(int Index) const {
  if (Index < 0 || Index >= Count()) Error(Index);
  return FItems[static_cast<size_t>(Index)];
}

void TList::Put(int Index, void* Item) {
  if (Index < 0 || Index >= Count()) Error(Index);
  // The old item must be counted out before it is overwritten, as its pointer is lost afterwards.
  Counted(FItems[static_cast<size_t>(Index)], -1);
  FItems[static_cast<size_t>(Index)] = Item;
  Counted(Item, 1);
}

int TList::Add(void* Item) {
  FItems.push_back(Item);
  // Counted after the push, so that a failed allocation leaves the counts matching the list.
  Counted(Item, 1);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // Index equal to Count() is allowed and appends.
  if (Index < 0 || Index > Count()) Error(Index);
  FItems.insert(FItems.begin() + Index, Item);
  Counted(Item, 1);
}

void TList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) Error(Index);
  Counted(FItems[static_cast<size_t>(Index)], -1);
  FItems.erase(FItems.begin() + Index);
}

int TList::Remove(void* Item) {
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

void* TList::Extract(void* Item) {
  int i = IndexOf(Item);
  if (i < 0) return nullptr;
  Delete(i);
  return Item;
}

int TList::IndexOf(void* Item) const {
  // A true answer from Absent spares the scan. A scan that finds nothing is reported to Missed,
  // which may then build the counts.
  if (Absent(Item)) return -1;
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) return static_cast<int>(it - FItems.begin());
  Missed();
  return -1;
}

int TList::LastIndexOf(void* Item) const {
  if (Absent(Item)) return -1;
  auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
  // Turns a reverse iterator into a forward index: in a list of 5 with the match at index 3, rend
  // - it is 4, less 1 gives 3.
  if (it != FItems.rend()) return static_cast<int>(FItems.rend() - it) - 1;
  Missed();
  return -1;
}

namespace {
// Lists shorter than this are scanned whatever their look-ups miss.
constexpr size_t kListCountsFrom = 64;
}  // namespace

// Builds the item counts once failed scans have cost about twice the list's length. With 100 items
// the first miss adds up to 100 and the second to 200, which starts the build. Lists that mostly
// find their items thus do not pay for the map.
void TList::Missed() const {
  if (FCounts || FItems.size() < kListCountsFrom) return;
  FMissedScan += FItems.size();
  if (FMissedScan < 2 * FItems.size()) return;
  auto counts = std::make_unique<std::unordered_map<void*, int>>();
  counts->reserve(FItems.size());
  for (void* p : FItems) ++(*counts)[p];
  // The map is stored only when complete, so an allocation failure while filling it leaves the
  // list without counts, not with wrong ones.
  FCounts = std::move(counts);
  FMissedScan = 0;
}

// Does nothing until Missed has built the counts. An item may be in the list several times, so its
// entry goes only when the last one is removed; a key in the map therefore means the item is
// present.
void TList::Counted(void* Item, int Delta) {
  if (!FCounts) return;
  auto it = FCounts->try_emplace(Item, 0).first;
  it->second += Delta;
  if (it->second <= 0) FCounts->erase(it);
}

void TList::DropCounts() {
  FCounts.reset();
  FMissedScan = 0;
}

int TList::RemoveFromEnd(void* Item) {
  int i = LastIndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

// NewIndex is the place the item has afterwards: moving 0 to 2 in A, B, C, D gives B, C, A, D. The
// contents stay the same, so the counts need no change.
void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= Count()) Error(NewIndex);
  // Get checks CurIndex before anything is altered.
  void* item = Get(CurIndex);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, item);
}

void TList::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= Count()) Error(Index1);
  if (Index2 < 0 || Index2 >= Count()) Error(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}

void TList::Sort(const TListSortCompare& Compare) {
  // Items that compare equal keep their order. Compare must be a consistent ordering, as
  // std::stable_sort requires.
  std::stable_sort(FItems.begin(), FItems.end(),
                   [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::Pack() {
  // The remaining items keep their order. The counts go afterwards because they may still hold an
  // entry for null.
  FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
  DropCounts();
}

void TList::Clear() {
  FItems.clear();
  FItems.shrink_to_fit();
  DropCounts();
}

void TList::Assign(const TList& Source) {
  if (&Source == this) return;
  // Copies the pointers, so both lists then refer to the same objects.
  FItems = Source.FItems;
  DropCounts();
}

// ---------------------------------------------------------------------------------------
void TStrings::Error(const char* Fmt, int Index) const {
  throw EStringListError(FormatIndexMessage(Fmt, Index));
}

void TStrings::Put(int Index, const std::string& S) {
  // The object is fetched before Delete removes the entry, so that the new string keeps it.
  TObject* obj = GetObject(Index);
  BeginUpdate();
  try {
    Delete(Index);
    InsertObject(Index, S, obj);
  } catch (...) {
    // EndUpdate must also run when a step throws; otherwise the update count stays raised and
    // later changes are not announced. The other grouped changes follow the same pattern.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

int TStrings::Add(const std::string& S) {
  int i = GetCount();
  Insert(i, S);
  return i;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  int i = Add(S);
  PutObject(i, AObject);
  return i;
}

int TStrings::CompareStrings(const std::string& S1, const std::string& S2) const {
  return CompareLinguistic(S1, S2, false);
}

int TStrings::IndexOf(const std::string& S) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
  for (int i = 0, n = GetCount(); i < n; ++i) {
    std::string s = Get(i);
    size_t p = s.find(FNameValueSeparator);
    // The name ends at the first separator: with '=' in that role, "a=b=c" has the name "a" and
    // the value "b=c". An entry without a separator has no name and cannot match.
    if (p != std::string::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::Exchange(int Index1, int Index2) {
  BeginUpdate();
  try {
    // Both strings and both objects are read before the first Put, which overwrites one of them.
    std::string s1 = Get(Index1), s2 = Get(Index2);
    TObject* o1 = GetObject(Index1);
    TObject* o2 = GetObject(Index2);
    Put(Index1, s2);
    PutObject(Index1, o2);
    Put(Index2, s1);
    PutObject(Index2, o1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  BeginUpdate();
  try {
    std::string s = Get(CurIndex);
    TObject* obj = GetObject(CurIndex);
    Delete(CurIndex);
    // The entry is already out of the list here, so NewIndex is its final position, as in
    // TList::Move.
    InsertObject(NewIndex, s, obj);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStrings::GetText() const {
  std::string out;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    out += Get(i);
    // The last line gets a break too: "a" and "b" with "\n" give "a\nb\n", which SetText reads
    // back as two entries.
    out += FLineBreak;
  }
  return out;
}

void TStrings::SetText(const std::string& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = Value.size();
    while (i < n) {
      size_t start = i;
      while (i < n && Value[i] != '\r' && Value[i] != '\n') ++i;
      Add(Value.substr(start, i - start));
      // CR, LF and CR LF each end one line, whatever FLineBreak is. "a\r\n\nb" gives "a", "" and
      // "b"; a break at the very end adds no empty entry.
      if (i < n && Value[i] == '\r') ++i;
      if (i < n && Value[i] == '\n') ++i;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::AddStrings(TStrings* Strings) {
  BeginUpdate();
  try {
    // The count is taken once, so the loop ends even when Strings is this same list and grows with
    // each step.
    for (int i = 0, n = Strings->GetCount(); i < n; ++i)
      AddObject(Strings->Get(i), Strings->GetObject(i));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::AddStrings(const std::vector<std::string>& Strings) {
  BeginUpdate();
  try {
    for (const auto& s : Strings) Add(s);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TStrings::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TStrings*>(Source)) {
    // Must come before Clear, which would empty the source as well.
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      // The separators and quoting settings are taken over with the strings; the objects are
      // passed on as pointers, not cloned.
      FLineBreak = src->FLineBreak;
      FDelimiter = src->FDelimiter;
      FQuoteChar = src->FQuoteChar;
      FNameValueSeparator = src->FNameValueSeparator;
      FStrictDelimiter = src->FStrictDelimiter;
      AddStrings(src);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

// Compares the exact bytes, case included, and ignores the objects.
bool TStrings::Equals(TStrings* Strings) const {
  int n = GetCount();
  if (n != Strings->GetCount()) return false;
  for (int i = 0; i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

std::string TStrings::QuotedItem(const std::string& S) const {
  bool quote = S.empty() && false;
  for (unsigned char c : S) {
    // Quotes whatever SetDelimitedText would split or misread. Blanks matter only without
    // FStrictDelimiter: "a b" is then quoted, while in strict mode it is written as it stands.
    if (c == static_cast<unsigned char>(FDelimiter) || c == static_cast<unsigned char>(FQuoteChar) ||
        (!FStrictDelimiter && c <= ' ') || (FStrictDelimiter && c < ' ' && c != 0)) {
      quote = true;
      break;
    }
  }
  if (!quote) return S;
  std::string out(1, FQuoteChar);
  for (char c : S) {
    out += c;
    // A quote inside the item is doubled: with '"' as the quote, a"b is written as "a""b".
    if (c == FQuoteChar) out += c;
  }
  out += FQuoteChar;
  return out;
}

std::string TStrings::DelimitedText() const {
  int n = GetCount();
  // A single empty string is written as two quotes, since empty text would read back as a list
  // with no entries.
  if (n == 1 && Get(0).empty()) return std::string(2, FQuoteChar);
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += FDelimiter;
    out += QuotedItem(Get(i));
  }
  return out;
}

void TStrings::SetDelimitedText(const std::string& Value) {
  BeginUpdate();
  try {
    Clear();
    size_t i = 0, n = Value.size();
    // Skips characters up to the space, but not the separator itself, so that a tab or space can
    // serve as separator. In strict mode it does nothing.
    auto skipBlanks = [&] {
      if (!FStrictDelimiter)
        while (i < n && static_cast<unsigned char>(Value[i]) <= ' ' && Value[i] != FDelimiter) ++i;
    };
    skipBlanks();
    while (i < n) {
      std::string item;
      if (Value[i] == FQuoteChar) {
        ++i;
        while (i < n) {
          if (Value[i] == FQuoteChar) {
            // Two quotes in a row stand for one in the item, a single one closes it. Without a
            // closing quote the item runs to the end of the text.
            if (i + 1 < n && Value[i + 1] == FQuoteChar) {
              item += FQuoteChar;
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          item += Value[i++];
        }
        // Text after the closing quote up to the separator belongs to the item.
        while (i < n && Value[i] != FDelimiter &&
               (FStrictDelimiter || static_cast<unsigned char>(Value[i]) > ' '))
          item += Value[i++];
      } else {
        while (i < n && Value[i] != FDelimiter &&
               (FStrictDelimiter || static_cast<unsigned char>(Value[i]) > ' '))
          item += Value[i++];
      }
      // Without strict mode a blank ends an item as a separator does: "a b,c" gives "a", "b" and
      // "c", in strict mode "a b" and "c". Two separators in a row, as in "a,,b", give an empty
      // item between them.
      Add(item);
      skipBlanks();
      if (i < n && Value[i] == FDelimiter) {
        ++i;
        skipBlanks();
        if (i >= n) Add("");  // a trailing separator ends with an empty item
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

std::string TStrings::CommaText() const {
  // Although const, this changes three settings while DelimitedText runs and then puts them back,
  // so that the quoting rules live in one place.
  TStrings* self = const_cast<TStrings*>(this);
  char d = FDelimiter, q = FQuoteChar;
  bool strict = FStrictDelimiter;
  self->FDelimiter = ',';
  self->FQuoteChar = '"';
  self->FStrictDelimiter = false;
  std::string out = DelimitedText();
  self->FDelimiter = d;
  self->FQuoteChar = q;
  self->FStrictDelimiter = strict;
  return out;
}

void TStrings::SetCommaText(const std::string& Value) {
  char d = FDelimiter, q = FQuoteChar;
  bool strict = FStrictDelimiter;
  FDelimiter = ',';
  FQuoteChar = '"';
  FStrictDelimiter = false;
  try {
    SetDelimitedText(Value);
  } catch (...) {
    // The list gets its own settings back on failure too; the strings read up to then remain.
    FDelimiter = d; FQuoteChar = q; FStrictDelimiter = strict;
    throw;
  }
  FDelimiter = d;
  FQuoteChar = q;
  FStrictDelimiter = strict;
}

std::string TStrings::Names(int Index) const {
  std::string s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(0, p);
}

// An empty result means either that the name is missing or that its value is empty; IndexOfName
// tells the two apart.
std::string TStrings::Values(const std::string& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
  int i = IndexOfName(Name);
  // Setting an empty value removes the entry, and does nothing when the name is not there.
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = Name + FNameValueSeparator + Value;
  if (i < 0) Add(line);
  else Put(i, line);
}

std::string TStrings::ValueFromIndex(int Index) const {
  std::string s = Get(Index);
  size_t p = s.find(FNameValueSeparator);
  return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const std::string& Value) {
  if (Value.empty() && Index >= 0) {
    Delete(Index);
    return;
  }
  if (Index < 0) {
    Add(FNameValueSeparator + Value);
    return;
  }
  Put(Index, Names(Index) + FNameValueSeparator + Value);
}

void TStrings::BeginUpdate() {
  // The call comes before the count is raised, because TStringList announces changes only while
  // the count is 0. Inner calls of a nested group announce nothing.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount == 0) return;
  // Here the count is lowered first, for the same reason: at 0 the outermost EndUpdate lets
  // Changed through. A surplus call has already returned above.
  if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::LoadFromStream(TStream& Stream) {
  // Loads from the current position to the end, not the whole stream.
  int64_t size = Stream.Size() - Stream.Position();
  std::string data(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  if (size > 0) Stream.ReadBuffer(data.data(), size);
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first string.
  if (data.size() >= 3 && data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
  SetText(data);
}

void TStrings::SaveToStream(TStream& Stream) const {
  std::string text = GetText();
  Stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  CheckLoadableSize(stream);
  LoadFromStream(stream);
}

void TStrings::SaveToFile(const std::string& FileName) const {
  // The whole text is built in memory first, so SaveFileBytes is not called if building it throws.
  TStringStream stream;
  SaveToStream(stream);
  SaveFileBytes(FileName, stream.DataString());
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> out;
  for (int i = 0, n = GetCount(); i < n; ++i) out.push_back(Get(i));
  return out;
}

// ---------------------------------------------------------------------------------------
TStringList::~TStringList() {
  // With the handlers cleared, nothing the owned objects do while being deleted can call out
  // through this list.
  OnChange = nullptr;
  OnChanging = nullptr;
  if (FOwnsObjects)
    for (auto& item : FList) delete item.FObject;
}

void TStringList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error("List index out of bounds (%d)", Index);
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].FString;
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<size_t>(Index)].FObject;
}

void TStringList::Changed() {
  if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating) Changing();
  else Changed();
}

void TStringList::Put(int Index, const std::string& S) {
  // A new text could break the order that Find relies on, so a sorted list takes strings through
  // Add only.
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  CheckIndex(Index);
  Changing();
  FList[static_cast<size_t>(Index)].FString = S;
  Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  auto& item = FList[static_cast<size_t>(Index)];
  // Putting the same object again must not delete it, or the entry would keep a pointer to freed
  // memory.
  if (FOwnsObjects && item.FObject != AObject) delete item.FObject;
  item.FObject = AObject;
  Changed();
}

// Does no checks: callers pass an index from 0 to the count. AddObject comes here directly because
// InsertObject refuses sorted lists.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
  if (Index < 0 || Index > GetCount()) Error("List index out of bounds (%d)", Index);
  InsertItem(Index, S, AObject);
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  TObject* obj = FList[static_cast<size_t>(Index)].FObject;
  // The entry leaves the list before its object is deleted, so a destructor that looks at the list
  // no longer finds it.
  FList.erase(FList.begin() + Index);
  if (FOwnsObjects) delete obj;
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  std::vector<TStringItem> old;
  // Swapping empties FList before any owned object is deleted, again so that destructors do not
  // meet entries already freed.
  old.swap(FList);
  if (FOwnsObjects)
    for (auto& item : old) delete item.FObject;
  Changed();
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index;
  // Without sorting the string is appended and FDuplicates plays no part. Otherwise Find sets
  // index in either case, to the match or to the place where the string belongs.
  if (!FSorted) {
    index = GetCount();
  } else if (Find(S, index)) {
    switch (FDuplicates) {
      case dupIgnore:
        // Returns the entry already there; AObject is not stored, so it stays with the caller.
        return index;
      case dupError:
        throw EStringListError("String list does not allow duplicates");
      case dupAccept:
        break;
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

int TStringList::CompareStrings(const std::string& S1, const std::string& S2) const {
  return CompareLinguistic(S1, S2, FCaseSensitive);
}

// Binary search that needs the items in CompareStrings order. When S is missing, Index is its
// insertion point: "c" in "b", "d" gives 1.
bool TStringList::Find(const std::string& S, int& Index) const {
  int lo = 0, hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(FList[static_cast<size_t>(mid)].FString, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Without accepted duplicates the first hit ends the loop, as lo now exceeds hi. With
        // dupAccept the search goes on to the left, so "b" in "a", "b", "b", "c" gives 1, the
        // first of the equal ones.
        if (FDuplicates != dupAccept) lo = mid;
      }
    }
  }
  Index = lo;
  return found;
}

int TStringList::IndexOf(const std::string& S) const {
  if (!FSorted) {
    // The quick comparison matches CompareLinguistic only, so it is kept to this exact class.
    if (typeid(*this) != typeid(TStringList)) {
      // A descendant may compare its own way.
      for (size_t i = 0; i < FList.size(); ++i)
        if (CompareStrings(FList[i].FString, S) == 0) return static_cast<int>(i);
      return -1;
    }
    for (size_t i = 0; i < FList.size(); ++i) {
      const std::string& item = FList[i].FString;
      int same = SameLinguisticQuick(item, S, FCaseSensitive);
      // A quick answer of -1 is undecided and goes to the full comparison.
      if (same == 1 || (same < 0 && CompareLinguistic(item, S, FCaseSensitive) == 0)) return static_cast<int>(i);
    }
    return -1;
  }
  int i;
  return Find(S, i) ? i : -1;
}

// Neither checks the indexes nor notifies; Exchange does both around it.
void TStringList::ExchangeItems(int Index1, int Index2) {
  std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  ExchangeItems(Index1, Index2);
  Changed();
}

void TStringList::Sort() {
  if (GetCount() < 2) return;
  Changing();
  // Strings that compare equal keep their order, so sorting again does not shuffle them.
  std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString) < 0;
  });
  Changed();
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
  if (GetCount() < 2) return;
  Changing();
  // The comparer addresses items by index, so sort a permutation and apply it.
  std::vector<int> order(FList.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // FList must stay untouched until this is done, since Compare reads it by index. An order of 2,
  // 0, 1 then means that the old third item comes first.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Compare(this, a, b) < 0; });
  std::vector<TStringItem> sorted;
  sorted.reserve(FList.size());
  for (int i : order) sorted.push_back(std::move(FList[static_cast<size_t>(i)]));
  FList.swap(sorted);
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorting comes before the flag, so the list is not marked sorted if a comparison throws.
  // Switching off keeps the present order.
  if (Value) Sort();
  FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
  if (FCaseSensitive == Value) return;
  FCaseSensitive = Value;
  // Case decides between otherwise equal strings, so the order must be renewed for Find to work
  // with the changed comparison.
  if (FSorted) Sort();
}
