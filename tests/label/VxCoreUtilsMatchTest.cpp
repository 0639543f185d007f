// VxCoreUtils wildcard matching, file masks and fields at a separator, each checked against
// a plain, slow matcher of the same rules over every short text of a few awkward bytes
// (runs of "*", "?", a literal "*" or "?" in the text, letters of both cases, folder
// separators, dots) and over longer random texts with UTF-8 bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "label/VxCoreUtils.h"
#include "platform/rtl/SysUtils.h"

using namespace VxCoreUtils;

namespace {

// Every text of up to MaxLength pieces of Alphabet.
std::vector<std::string> AllTexts(const std::vector<std::string>& Alphabet, std::size_t MaxLength) {
  std::vector<std::string> out{""};
  std::size_t from = 0;
  for (std::size_t length = 1; length <= MaxLength; ++length) {
    const std::size_t to = out.size();
    for (std::size_t k = from; k < to; ++k)
      for (const std::string& piece : Alphabet) out.push_back(out[k] + piece);
    from = to;
  }
  return out;
}

// A fixed sequence of texts of Min to Max pieces of Alphabet.
struct Random {
  uint32_t seed = 12345;
  uint32_t Next(uint32_t Limit) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % Limit;
  }
  std::string Text(const std::vector<std::string>& Alphabet, uint32_t Min, uint32_t Max) {
    std::string s;
    for (uint32_t n = Min + Next(Max - Min + 1); n > 0; --n) s += Alphabet[Next(static_cast<uint32_t>(Alphabet.size()))];
    return s;
  }
};

// --- wildcards ---------------------------------------------------------------------------------

// Chunk matches S at At, "?" matching any byte.
bool FitsAt(std::string_view Chunk, std::string_view S, std::size_t At) {
  for (std::size_t k = 0; k < Chunk.size(); ++k)
    if (Chunk[k] != '?' && Chunk[k] != S[At + k]) return false;
  return true;
}

// The rules of IsWild, written plainly: runs of "*" are one; the walk matches a byte to
// itself or to "?"; a "*" jumps to the first place of the chunk after it (the last chunk
// must end the text, wherever it starts).
bool ReferenceWild(std::string S, std::string P, bool IgnoreCase) {
  if (P == S) return true;
  for (std::size_t at; (at = P.find("**")) != std::string::npos;) P.erase(at, 1);
  if (P == "*") return true;
  if (IgnoreCase) {
    S = AnsiUpperCase(S);
    P = AnsiUpperCase(P);
  }
  if (S.empty() || P.empty()) return false;
  std::size_t i = 0, j = 0;
  while (i < S.size() && j < P.size()) {
    if (S[i] == P[j] || P[j] == '?') {
      ++i;
      ++j;
      continue;
    }
    if (P[j] != '*') return false;
    std::size_t end = j + 1;
    while (end < P.size() && P[end] != '*') ++end;
    const std::string chunk = P.substr(j + 1, end - j - 1);
    if (end == P.size()) return S.size() >= chunk.size() && FitsAt(chunk, S, S.size() - chunk.size());
    std::size_t k = i;
    while (k + chunk.size() <= S.size() && !FitsAt(chunk, S, k)) ++k;
    if (k + chunk.size() > S.size()) return false;
    i = k + chunk.size();
    j = end;
  }
  return i == S.size() && (j == P.size() || P.back() == '*');
}

TEST(VxCoreUtilsMatch, WildcardsAsTheReferenceOnEveryShortText) {
  const std::vector<std::string> inputs = AllTexts({"a", "b", "B", "*"}, 4);
  const std::vector<std::string> patterns = AllTexts({"a", "B", "*", "?"}, 5);
  int failures = 0;
  // Folded letters take one path whatever the pattern: shorter patterns suffice there.
  const std::size_t foldedPatterns = AllTexts({"a", "B", "*", "?"}, 4).size();
  for (const bool ignoreCase : {false, true})
    for (std::size_t n = 0; n < (ignoreCase ? foldedPatterns : patterns.size()); ++n)
      for (const std::string& s : inputs)
        if (const std::string& p = patterns[n]; IsWild(s, p, ignoreCase) != ReferenceWild(s, p, ignoreCase) && ++failures <= 10)
          ADD_FAILURE() << "\"" << s << "\" ~ \"" << p << "\" ignoreCase " << ignoreCase;
  EXPECT_EQ(failures, 0);
}

TEST(VxCoreUtilsMatch, WildcardsAsTheReferenceOnLongerTexts) {
  // Long enough for chunks found past a first wrong candidate, with two-byte letters.
  const std::vector<std::string> textBytes = {"a", "b", "c", "9", ";", ".", "я", "Я", "*", "?"};
  const std::vector<std::string> patternBytes = {"a", "b", "c", "9", ";", ".", "я", "Я", "*", "*", "?", "ab", "9;"};
  Random random;
  int failures = 0;
  for (int n = 0; n < 40000; ++n) {
    const std::string s = random.Text(textBytes, 0, 30);
    std::string p = random.Text(patternBytes, 0, 8);
    // Half of the patterns start with a piece of the text, as a real pattern's prefix does.
    if (n % 2 && !s.empty()) p = s.substr(0, random.Next(static_cast<uint32_t>(s.size()))) + p;
    const bool ignoreCase = n % 3 == 0;
    if (IsWild(s, p, ignoreCase) != ReferenceWild(s, p, ignoreCase) && ++failures <= 10)
      ADD_FAILURE() << "\"" << s << "\" ~ \"" << p << "\" ignoreCase " << ignoreCase;
  }
  EXPECT_EQ(failures, 0);
}

TEST(VxCoreUtilsMatch, WildcardsOfOnePatternOverManyTextsAsTheReference) {
  // One pattern for many texts in a row, as a list is filtered, and a new pattern each
  // call: heads of none to eight bytes and past eight, "?" in heads and chunks, last chunks
  // longer than eight bytes, texts that hold a "*" where the pattern has one, texts that end
  // where a chunk does.
  const std::vector<std::string> patterns = {"rec*9;*.txt", "rec*9;*", "*9;*.txt", "rec12345*", "rec1234?*.t?t",
                                             "r?c*;*;*", "rec*9;*.txt.bak.old", "rec*9?*??????????", "rec*.txt",
                                             "rec123456;*", "*a*b*", "rec**9;*.txt", "rec*9;*.TXT", "rec?*?",
                                             "rec*89.txt", "rec1*", "*", "rec*9;*.txt*"};
  const std::vector<std::string> texts = {"rec123456;789.txt", "rec123459;789.txt", "rec9;9;.txt", "rec*9;*.txt",
                                          "rec1*345679;7.txt", "rec12345*9;x.txt", "rec123459;", "rec1234;9;.TXT",
                                          "rec123459;789.txt.bak.old", "rec12345", "rec123456", "abababab",
                                          "rec*89.txt", "rec9;*", "rec9;abc.txt", "RECabc9;.txt", "rec12345678;9;.t_t"};
  int failures = 0;
  const auto check = [&](const std::string& S, const std::string& P, bool IgnoreCase) {
    if (IsWild(S, P, IgnoreCase) != ReferenceWild(S, P, IgnoreCase) && ++failures <= 10)
      ADD_FAILURE() << "\"" << S << "\" ~ \"" << P << "\" ignoreCase " << IgnoreCase;
  };
  for (const bool ignoreCase : {false, true}) {
    for (const std::string& p : patterns)
      for (const std::string& s : texts) check(s, p, ignoreCase);
    for (const std::string& s : texts)
      for (const std::string& p : patterns) check(s, p, ignoreCase);
  }
  EXPECT_EQ(failures, 0);
}

// --- file masks -----------------------------------------------------------------------------

char Folded(char C, bool CaseSensitive) { return !CaseSensitive && C >= 'a' && C <= 'z' ? static_cast<char>(C - 32) : C; }

// The rules of FileEquMask, written plainly: without case the name after the last "/", "\"
// or ":" (with case the whole text) is matched, read as ending in "." when it holds none;
// a "*" jumps to the first place of the byte after it from where the walk is, but to that
// added "." from anywhere (so "?*." matches a name without a dot).
bool ReferenceMask(std::string_view Name, std::string_view Mask, bool CaseSensitive) {
  if (!CaseSensitive) {
    const std::size_t slash = Name.find_last_of("/\\:");
    if (slash != std::string_view::npos) Name.remove_prefix(slash + 1);
  }
  std::string f(Name);
  const bool addDot = f.find('.') == std::string::npos;
  if (addDot) f += '.';
  for (char& c : f) c = Folded(c, CaseSensitive);
  std::size_t c = 0;
  for (std::size_t i = 0; i < Mask.size(); ++i) {
    const char m = Folded(Mask[i], CaseSensitive);
    if (m == '*') {
      if (i + 1 == Mask.size()) return true;
      const char next = Folded(Mask[i + 1], CaseSensitive);
      if (next == '.' && addDot) c = 0;
      while (c < f.size() && f[c] != next) ++c;
      if (c == f.size()) return false;
      continue;
    }
    if (c >= f.size() || (m != '?' && f[c] != m)) return false;
    ++c;
  }
  return c == f.size();
}

// FileEquMasks by the rules: the fields at ";" trimmed of blanks; the first empty one ends
// the list.
bool ReferenceMasks(std::string_view Name, std::string_view Masks, bool CaseSensitive) {
  for (;;) {
    const std::size_t semi = Masks.find(';');
    std::string_view m = Masks.substr(0, semi);
    while (!m.empty() && static_cast<unsigned char>(m.front()) <= ' ') m.remove_prefix(1);
    while (!m.empty() && static_cast<unsigned char>(m.back()) <= ' ') m.remove_suffix(1);
    if (m.empty()) return false;
    if (ReferenceMask(Name, m, CaseSensitive)) return true;
    if (semi == std::string_view::npos) return false;
    Masks.remove_prefix(semi + 1);
  }
}

TEST(VxCoreUtilsMatch, FileMasksAsTheReferenceOnEveryShortText) {
  const std::vector<std::string> names = AllTexts({"a", "A", ".", "/"}, 5);
  const std::vector<std::string> masks = AllTexts({"*", "?", ".", "a", "A"}, 4);
  int failures = 0;
  for (const bool caseSensitive : {false, true})
    for (const std::string& m : masks)
      for (const std::string& n : names)
        if (FileEquMask(n, m, caseSensitive) != ReferenceMask(n, m, caseSensitive) && ++failures <= 10)
          ADD_FAILURE() << "\"" << n << "\" ~ \"" << m << "\" caseSensitive " << caseSensitive;
  EXPECT_EQ(failures, 0);
}

TEST(VxCoreUtilsMatch, FileMaskListsAsTheReferenceOnLongerNames) {
  // Names long and short, separators and dots anywhere, so every word of a long name and
  // every kind of mask list is met.
  const std::vector<std::string> nameBytes = {"a", "t", "T", "x", ".", ".", "/", "\\", ":", "ё", "Ё", "1"};
  const std::vector<std::string> maskBytes = {"*", "?", ".", "t", "T", "x", "1", "ё", " ", ";", "*.", ".t"};
  Random random;
  int failures = 0;
  for (int n = 0; n < 40000; ++n) {
    const std::string name = random.Text(nameBytes, 0, 40);
    const std::string masks = n % 4 ? random.Text(maskBytes, 0, 10) : "*.txt;*.doc";
    const bool caseSensitive = n % 5 == 0;
    if (FileEquMasks(name, masks, caseSensitive) != ReferenceMasks(name, masks, caseSensitive) && ++failures <= 10)
      ADD_FAILURE() << "\"" << name << "\" ~ \"" << masks << "\" caseSensitive " << caseSensitive;
  }
  EXPECT_EQ(failures, 0);
}

TEST(VxCoreUtilsMatch, FileMasksAsTheReferenceOnExtensions) {
  // Names ending in an extension of either case, long and short, against masks of an
  // extension with "?", "*", letters of either case, bytes that fold like letters without
  // being ones ("@", "[", "`", "{") and the longest extensions.
  const std::vector<std::string> folders = {"", "/", "d/", "/home/u/d42/", "C:\\x.y\\", "a.b/"};
  const std::vector<std::string> stems = {"", "f", "file123", "a.b", "readme_long_name", "ё", "x.y.z"};
  const std::vector<std::string> extensions = {"", ".", ".txt", ".TXT", ".tXt", ".doc", ".t", ".txt.bak",
                                               ".@", ".`", ".[", ".{", ".ёж", ".1234567", ".12345678", ".a?c"};
  const std::vector<std::string> masks = {"*.txt", "*.TXT", "*.t?t", "*.?", "*.", "*.T*", "*.*", "*.ёж", "*.`",
                                          "*.@", "*.{", "*.[", "*.1234567", "*.12345678", "*.a?c", "*.A?C",
                                          "*.txt;*.doc", "*t", "*X?", "*.?xt.bak", "*????"};
  int failures = 0;
  // One list for many names in a row, as a folder's files are matched.
  for (const bool caseSensitive : {false, true})
    for (const std::string& m : masks)
      for (const std::string& folder : folders)
        for (const std::string& stem : stems)
          for (const std::string& extension : extensions) {
            const std::string name = folder + stem + extension;
            if (FileEquMasks(name, m, caseSensitive) != ReferenceMasks(name, m, caseSensitive) && ++failures <= 10)
              ADD_FAILURE() << "\"" << name << "\" ~ \"" << m << "\" caseSensitive " << caseSensitive;
          }
  EXPECT_EQ(failures, 0);
}

TEST(VxCoreUtilsMatch, FileMaskListsOfExtensionsAsTheReference) {
  // Lists of extensions, as a folder is filtered, against names that end in one of them
  // without being matched by it: an earlier dot, an end that crosses a folder separator, a
  // dot in the folder (read with case), no dot, a leading dot, names shorter and longer
  // than eight bytes, two-byte letters.
  const std::vector<std::string> folders = {"", "/", "/home/u/d42/", "C:\\dir.x\\", "a:", "/ab.t/", "x.y/z/"};
  const std::vector<std::string> stems = {"", "f", "file123", "a.b", ".hidden", "readme_long_name", "Ёлка", "b."};
  const std::vector<std::string> ends = {"", ".", ".txt", ".TXT", ".Doc", ".t/xt", "t/xt", ".t:t", "txt", ".txt.bak",
                                         ".bak.txt", ".ёж", ".ЁЖ", ".1234567", ".12345678", ".ini", ".a", ".", ".."};
  const std::vector<std::string> lists = {"*.txt;*.doc", "*.doc; *.TXT", " *.txt ; *.ёж ", "*.t?xt;*.doc", "*.t?t;*.?",
                                          "*.txt;*.", "*.?;*.??", "*.txt;;*.doc", ";*.txt", "*.txt;*.doc;*.ini;*.bak",
                                          "*.t/t;*.t:t", "*.1234567;*.12345678", "*.bak.txt;*.txt", "*.*;*.txt", "*;*.txt",
                                          "*.txt;*", "", " ", "*.txt;*.dox", "*.txt;*.doc ", "*.TXT;*.DOC"};
  std::vector<std::string> names;
  for (const std::string& folder : folders)
    for (const std::string& stem : stems)
      for (const std::string& end : ends) names.push_back(folder + stem + end);
  int failures = 0;
  const auto check = [&](const std::string& Name, const std::string& Masks, bool CaseSensitive) {
    if (FileEquMasks(Name, Masks, CaseSensitive) != ReferenceMasks(Name, Masks, CaseSensitive) && ++failures <= 10)
      ADD_FAILURE() << "\"" << Name << "\" ~ \"" << Masks << "\" caseSensitive " << CaseSensitive;
  };
  for (const bool caseSensitive : {false, true}) {
    // One list for many names in a row, and a new list (often of the same length) each call.
    for (const std::string& masks : lists)
      for (const std::string& name : names) check(name, masks, caseSensitive);
    for (const std::string& name : names)
      for (const std::string& masks : lists) check(name, masks, caseSensitive);
  }
  EXPECT_EQ(failures, 0);
}

// --- fields ------------------------------------------------------------------------------------

// The rules of SubStr, written plainly: field Index starts after the Index-th separator
// (separators read left to right, not overlapping) and ends at the first separator after
// its first byte; a field that starts with the separator (letters of either case) is empty,
// and so is one past the text's end.
std::string ReferenceField(const std::string& S, int Index, const std::string& Sep) {
  if (Index < 0 || S.empty() || Sep.empty()) return {};
  const auto sepAt = [&](std::size_t At) { return At + Sep.size() <= S.size() && S.compare(At, Sep.size(), Sep) == 0; };
  std::size_t start = 0;
  for (int n = 0; n < Index; ++n) {
    while (start < S.size() && !sepAt(start)) ++start;
    if (start >= S.size()) return {};
    start += Sep.size();
    if (start >= S.size()) return {};
  }
  if (S.size() - start >= Sep.size() && AnsiSameText(S.substr(start, Sep.size()), Sep)) return {};
  std::size_t end = start + 1;
  while (end < S.size() && !sepAt(end)) ++end;
  return S.substr(start, std::min(end, S.size()) - start);
}

TEST(VxCoreUtilsMatch, FieldsAsTheReferenceOnEveryShortText) {
  const std::vector<std::string> texts = AllTexts({";", "a", "A", "x"}, 7);
  const std::string separators[] = {";", "a", "A", ";;", "aA", "x;a"};
  int failures = 0;
  for (const std::string& sep : separators)
    for (const std::string& s : texts)
      for (int index = -1; index <= 4; ++index)
        if (SubStr(s, index, sep) != ReferenceField(s, index, sep) && ++failures <= 10)
          ADD_FAILURE() << "\"" << s << "\" #" << index << " at \"" << sep << "\"";
  EXPECT_EQ(failures, 0);
}

TEST(VxCoreUtilsMatch, FieldsAsTheReferenceOnLongerTexts) {
  const std::vector<std::string> textBytes = {";", ";", "a", "x", "1", "я", "Я", ",", " "};
  const std::string separators[] = {";", ",", "я", "Я", "\xD1", " ; "};
  Random random;
  int failures = 0;
  for (int n = 0; n < 20000; ++n) {
    const std::string s = random.Text(textBytes, 0, 40);
    const std::string& sep = separators[n % 6];
    const int index = static_cast<int>(random.Next(8)) - 1;
    if (SubStr(s, index, sep) != ReferenceField(s, index, sep) && ++failures <= 10)
      ADD_FAILURE() << "\"" << s << "\" #" << index << " at \"" << sep << "\"";
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
