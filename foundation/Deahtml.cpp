// Deahtml: the mark-up language's values and entities, the string utilities and the
// accessors of form controls. The engine is in DeahtmlDraw.cpp, the system icons in
// DeahtmlIcons.cpp.
#include "foundation/Deahtml.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/DeahtmlInternal.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/GdiObjects.h"

using namespace deahtml;

// Turns mark-up into plain text and back, and reads its values: colours, sizes, attributes and
// entities. Case-blind searching rests on upper-casing byte for byte, so an offset found in
// upper-cased text also holds in the original. Highlighting finds its matches in the text without
// tags, maps them back to offsets in the mark-up and normally leaves the insertion to PutTagPairs.
// For form controls, Controls parses the tags into a list with their offsets, the accessors look
// an ID up there, and a change writes the tag anew through RewriteControl between the untouched
// text on both sides.
bool IsWinXP = true;

namespace deahtml {

// Works byte by byte, so the result is as long as s and offsets can be carried over between the
// two; ControlAttr depends on this.
std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Up(c);
  return r;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Low(c);
  return r;
}

// p must already be in upper case, because just the bytes of s are raised before comparing. An
// empty p is found at from itself as long as from lies within s or at its end, so callers that
// loop must not pass one.
std::size_t FindNoCase(std::string_view s, std::string_view p, std::size_t from) {
  if (p.empty()) return from <= s.size() ? from : std::string_view::npos;
  if (p.size() > s.size()) return std::string_view::npos;
  for (std::size_t i = from; i + p.size() <= s.size(); ++i) {
    if (Up(s[i]) != p[0]) continue;
    std::size_t k = 1;
    while (k < p.size() && Up(s[i + k]) == p[k]) ++k;
    if (k == p.size()) return i;
  }
  return std::string_view::npos;
}

// As in FindNoCase, p has to be given in upper case; a lower-case letter in it would not match.
bool StartsNoCase(std::string_view s, std::string_view p) {
  if (s.size() < p.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (Up(s[i]) != p[i]) return false;
  return true;
}

// Reads the leading digits and stops at the first other character: "12px" gives 12, while "", "-5"
// and "+2" give 0. The cap of 1000000 is applied after every digit, so a long run of digits cannot
// overflow.
int ReadNumber(std::string_view s) {
  long long n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    n = std::min<long long>(n * 10 + (c - '0'), 1000000);
  }
  return int(n);
}

bool IsWholeNumber(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The search for name is case-sensitive, and the value is whatever stands between the next two
// quotes after it. An empty result can mean a missing attribute as well as an empty value;
// valuePos tells them apart, being npos in the first case and otherwise the offset just after the
// opening quote.
std::string TagValue(std::string_view tag, std::size_t from, std::string_view name, std::size_t* valuePos) {
  if (valuePos) *valuePos = std::string_view::npos;
  if (from > tag.size()) return {};
  const std::size_t at = tag.find(name, from);
  if (at == std::string_view::npos) return {};
  const std::size_t q1 = tag.find('"', at + name.size());
  if (q1 == std::string_view::npos) return {};
  const std::size_t q2 = tag.find('"', q1 + 1);
  if (q2 == std::string_view::npos) return {};
  if (valuePos) *valuePos = q1 + 1;
  return std::string(tag.substr(q1 + 1, q2 - q1 - 1));
}

// Takes SIZE=3 and SIZE="3" alike. On false, size keeps what the caller had in it; on true it can
// still be 0, when no digit follows the equals sign.
bool TagSize(std::string_view tag, std::size_t from, int& size) {
  if (from > tag.size()) return false;
  const std::size_t at = tag.find("SIZE", from);
  if (at == std::string_view::npos) return false;
  std::size_t eq = tag.find('=', at);
  if (eq == std::string_view::npos) return false;
  ++eq;
  if (eq < tag.size() && tag[eq] == '"') ++eq;
  size = ReadNumber(tag.substr(std::min(eq, tag.size())));
  return true;
}

// The number of bytes follows from the size of cp: below 0x80 one, below 0x800 two, below 0x10000
// three, else four. The euro sign 0x20AC becomes E2 82 AC: 0x20AC >> 12 is 2, the middle six bits
// are 0x02 and the low six are 0x2C. cp is not checked for being a valid character.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

namespace {

// Name is in upper case because StartsNoCase raises just the text it is compared with.
struct TEntity {
  const char* Name;
  char32_t Char;
};

// Decoded before tags are read; the Windows-1252 characters as Unicode.
constexpr TEntity kFirstStage[] = {
    {"&QUOT;", U'"'},     {"&SECT;", 0xA7}, {"&PERMIL;", 0x2030}, {"&REG;", 0xAE},
    {"&COPY;", 0xA9},     {"&PARA;", 0xB6}, {"&TRADE;", 0x2122},  {"&EURO;", 0x20AC},
};

}  // namespace

// amp is what "&amp;" turns into and has to end in '&', since its last character is held back as
// the pending ampersand. With amp "&", the text "&amp;amp;lt;" goes to a pending '&' before
// "amp;lt;", then to one before "lt;", and comes out as "&lt;", which is not in the table here and
// is left for DecodePieceEntities.
std::string DecodeFirstStage(std::string_view s, std::string_view amp) {
  // Replacing until none is left, in one pass: an ampersand that a replacement yields is
  // looked at again together with the text after it.
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  bool pendingAmp = false;  // an '&' produced by "&amp;" stands before s[i]
  auto matchAt = [&](std::size_t pos, bool withPending, std::string_view name) {
    // name starts with '&'; with a pending '&' the rest of the name is matched at pos.
    std::string_view rest = withPending ? name.substr(1) : name;
    return StartsNoCase(s.substr(pos), rest);
  };
  // The pending ampersand keeps the loop going past the end of s, so that a final "&amp;" still
  // yields its '&'. s[i] is read only when nothing is pending, and then i is inside s.
  while (i < s.size() || pendingAmp) {
    const bool atAmp = pendingAmp || s[i] == '&';
    if (!atAmp) {
      out += s[i++];
      continue;
    }
    const std::size_t pos = pendingAmp ? i : i;
    bool replaced = false;
    if (matchAt(pos, pendingAmp, "&AMP;")) {
      // The pending '&' is not in s at this point, so just the four characters "amp;" are consumed
      // instead of five.
      const std::size_t len = pendingAmp ? 4 : 5;
      i = pos + len;
      // "&amp;" becomes amp; its last '&' is examined again with what follows.
      out.append(amp.substr(0, amp.size() - 1));
      pendingAmp = true;
      replaced = true;
    } else {
      for (const TEntity& e : kFirstStage) {
        std::string_view name(e.Name);
        if (matchAt(pos, pendingAmp, name)) {
          i = pos + (pendingAmp ? name.size() - 1 : name.size());
          AppendUtf8(out, e.Char);
          pendingAmp = false;
          replaced = true;
          break;
        }
      }
    }
    if (replaced) continue;
    // No entity starts here, so the ampersand is plain text. A pending one is written without
    // moving i, because s[i] has not been looked at on its own yet.
    if (pendingAmp) {
      out += '&';
      pendingAmp = false;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Matches these three names in lower case only and decodes each once: the '<' it yields goes
// straight to the output and is not examined again. "&nbsp;" becomes an ordinary blank. A name cut
// off at the end of s does not match and is copied as it stands.
std::string DecodePieceEntities(std::string_view s) {
  if (s.find('&') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      if (s.compare(i, 6, "&nbsp;") == 0) {
        out += ' ';
        i += 6;
        continue;
      }
      if (s.compare(i, 4, "&lt;") == 0) {
        out += '<';
        i += 4;
        continue;
      }
      if (s.compare(i, 4, "&gt;") == 0) {
        out += '>';
        i += 4;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

}  // namespace deahtml

// ---- colours and sizes ------------------------------------------------------------------------

namespace {

struct TColorName {
  const char* Name;
  TColor Value;
};

// Names are in lower case because HTMLColorValue lowers its input before comparing. Values have
// red in the lowest byte, so clred is 0x0000FF and clblue 0xFF0000; those with the top bit set
// carry the index of a Windows system colour instead of a fixed one.
constexpr TColorName kColorNames[] = {
    {"clred", 0x0000FF},
    {"clblack", 0x000000},
    {"clblue", 0xFF0000},
    {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},
    {"clyellow", 0x00FFFF},
    {"clfuchsia", 0xFF00FF},
    {"clwhite", 0xFFFFFF},
    {"cllime", 0x00FF00},
    {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},
    {"clolive", 0x008080},
    {"clnavy", 0x800000},
    {"clpurple", 0x800080},
    {"clteal", 0x808000},
    {"clmaroon", 0x000080},
    {"clbackground", TColor(0x80000001u)},
    {"clactivecaption", TColor(0x80000002u)},
    {"clinactivecaption", TColor(0x80000003u)},
    {"clmenu", TColor(0x80000004u)},
    {"clwindow", TColor(0x80000005u)},
    {"clwindowframe", TColor(0x80000006u)},
    {"clmenutext", TColor(0x80000007u)},
    {"clwindowtext", TColor(0x80000008u)},
    {"clcaptiontext", TColor(0x80000009u)},
    {"clactiveborder", TColor(0x8000000Au)},
    {"clinactiveborder", TColor(0x8000000Bu)},
    {"clappworkspace", TColor(0x8000000Cu)},
    {"clhighlight", TColor(0x8000000Du)},
    {"clhighlighttext", TColor(0x8000000Eu)},
    {"clbtnface", TColor(0x8000000Fu)},
    {"clbtnshadow", TColor(0x80000010u)},
    {"clgraytext", TColor(0x80000011u)},
    {"clbtntext", TColor(0x80000012u)},
    {"clinactivecaptiontext", TColor(0x80000013u)},
    {"clbtnhighlight", TColor(0x80000014u)},
    {"cl3ddkshadow", TColor(0x80000015u)},
    {"cl3dlight", TColor(0x80000016u)},
    {"clinfotext", TColor(0x80000017u)},
    {"clinfobk", TColor(0x80000018u)},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Up(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Gives 0 for a pair that runs past the end or holds a character that is no hex digit, so the
// other pairs of the colour still count.
int HexPair(const std::string& v, std::size_t at) {
  if (at + 1 >= v.size()) return 0;
  const int hi = HexDigit(v[at]), lo = HexDigit(v[at + 1]);
  return hi < 0 || lo < 0 ? 0 : hi * 16 + lo;
}

}  // namespace

// Swaps the order of the written pairs into that of TColor: "#FF8000" gives FF | 80 << 8 | 00 <<
// 16, which is 0x0080FF. A short value leaves the missing parts 0, so "#FF" is pure red.
TColor HTMLColorValue(const std::string& Value) {
  if (!Value.empty() && Value[0] == '#')
    return TColor(HexPair(Value, 1) | (HexPair(Value, 3) << 8) | (HexPair(Value, 5) << 16));
  const std::string name = Lower(Value);
  for (const TColorName& c : kColorNames)
    if (name == c.Name) return c.Value;
  return 0;
}

int HTMLFontSize(int Size) {
  switch (Size) {
    case 1: return 8;
    case 2: return 10;
    case 3: return 12;
    case 4: return 14;
    case 5: return 16;
    default: return Size;
  }
}

// ---- named entities ---------------------------------------------------------------------------

namespace {

// Used in both directions: FixMarkup searches by Char and DecodeEntities by Name. Names are
// compared with their case, since "&Eacute;" and "&eacute;" are different letters. A new entry
// needs a Char that is not in the table yet, as FixMarkup takes the first match.
struct TNamedEntity {
  char32_t Char;
  const char* Name;
};

// Characters by their Windows-1252 positions, here as Unicode code points.
constexpr TNamedEntity kNamedEntities[] = {
    {0xE9, "&eacute;"}, {0xE8, "&egrave;"}, {0xEB, "&euml;"},   {0xEA, "&ecirc;"},  {0xF3, "&oacute;"},
    {0xF2, "&ograve;"}, {0xF6, "&ouml;"},   {0xF4, "&ocirc;"},  {0xED, "&iacute;"}, {0xEC, "&igrave;"},
    {0xEF, "&iuml;"},   {0xEE, "&icirc;"},  {0xFA, "&uacute;"}, {0xF9, "&ugrave;"}, {0xFC, "&uuml;"},
    {0xFB, "&ucirc;"},  {0xE1, "&aacute;"}, {0xE0, "&agrave;"}, {0xE4, "&auml;"},   {0xE2, "&acirc;"},
    {0xC9, "&Eacute;"}, {0xC8, "&Egrave;"}, {0xCB, "&Euml;"},   {0xCA, "&Ecirc;"},  {0xD3, "&Oacute;"},
    {0xD2, "&Ograve;"}, {0xD6, "&Ouml;"},   {0xD4, "&Ocirc;"},  {0xCD, "&Iacute;"}, {0xCC, "&Igrave;"},
    {0xCF, "&Iuml;"},   {0xCE, "&Icirc;"},  {0xDA, "&Uacute;"}, {0xD9, "&Ugrave;"}, {0xDC, "&Uuml;"},
    {0xDB, "&Ucirc;"},  {0xC1, "&Aacute;"}, {0xC0, "&Agrave;"}, {0xC4, "&Auml;"},   {0xC2, "&Acirc;"},
    {0xE7, "&ccedil;"}, {0xC7, "&Ccedil;"}, {0xD8, "&Oslash;"}, {0xF8, "&oslash;"}, {0xE5, "&aring;"},
    {0xC5, "&Aring;"},  {0xA9, "&copy;"},   {0xAE, "&reg;"},    {0x20AC, "&euro;"}, {0xAB, "&laquo;"},
    {0xBB, "&raquo;"},
};

// The code point of the UTF-8 sequence at s[i] and its length; invalid bytes count as
// themselves, one byte long.
char32_t NextCodePoint(std::string_view s, std::size_t i, std::size_t& len) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  // Checks the bounds as well as the byte pattern, so a sequence cut off at the end of s falls
  // through to the one-byte case.
  auto cont = [&](std::size_t k) { return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80; };
  // Lead bytes C0 and C1 are left out because they could only encode ASCII in two bytes, which
  // UTF-8 forbids.
  if (c >= 0xC2 && c < 0xE0 && cont(1)) {
    len = 2;
    return char32_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
  }
  if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
    len = 3;
    return char32_t(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
  }
  // Four-byte sequences arrive here too and are handed out byte by byte; FixMarkup copies those
  // bytes in order, so the character comes through whole.
  len = 1;
  return c;
}

}  // namespace

// Escapes in one walk over s, so the ampersand of an entity just written is not escaped again. The
// bytes C3 A9 give code point 0xE9 and come out as "&eacute;"; a character that is not in the
// table is copied unchanged.
std::string FixMarkup(const std::string& s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    switch (c) {
      case '&': out += "&amp;"; ++i; continue;
      case '"': out += "&quot;"; ++i; continue;
      case '<': out += "&lt;"; ++i; continue;
      case '>': out += "&gt;"; ++i; continue;
      default: break;
    }
    std::size_t len = 1;
    const char32_t cp = NextCodePoint(s, i, len);
    const char* name = nullptr;
    // A stray byte such as E9 is returned by NextCodePoint as the value 0xE9 with length 1.
    // Without this test it would be taken for the letter of that code point.
    if (len > 1)
      for (const TNamedEntity& e : kNamedEntities)
        if (e.Char == cp) {
          name = e.Name;
          break;
        }
    if (name) out += name;
    else out.append(s, i, len);
    i += len;
  }
  return out;
}

// What is decoded is not looked at again: FixMarkup turns the text "&lt;" into "&amp;lt;", and
// this has to give back "&lt;" and not '<'. Names must match in case, and an unknown entity stays
// as it is.
std::string DecodeEntities(const std::string& s) {
  if (s.find('&') == std::string::npos) return s;
  static constexpr std::pair<const char*, char> kBasic[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}};
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      bool done = false;
      for (const auto& [name, ch] : kBasic)
        if (s.compare(i, std::strlen(name), name) == 0) {
          out += ch;
          i += std::strlen(name);
          done = true;
          break;
        }
      if (!done)
        for (const TNamedEntity& e : kNamedEntities)
          if (s.compare(i, std::strlen(e.Name), e.Name) == 0) {
            AppendUtf8(out, e.Char);
            i += std::strlen(e.Name);
            done = true;
            break;
          }
      if (done) continue;
    }
    out += s[i++];
  }
  return out;
}

// Tags are not recognised, so a blank between the attributes of a tag is replaced like any other;
// the input is meant to be text.
std::string FixNonBreaking(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == ' ') out += "&nbsp;";
    else out += c;
  }
  return out;
}

bool ReplaceFirstNoCase(std::string& s, const std::string& Pattern, const std::string& Replacement) {
  const std::size_t at = FindNoCase(s, Upper(Pattern));
  // FindNoCase reports an empty pattern as found at 0, so without the second test the replacement
  // would be put in front of s. Pattern.size() is right for the cut because Upper keeps the
  // length.
  if (at == std::string::npos || Pattern.empty()) return false;
  s.replace(at, Pattern.size(), Replacement);
  return true;
}

// ---- stripping --------------------------------------------------------------------------------

namespace {

// Every occurrence of an ASCII pattern (any case) replaced, in one pass.
std::string ReplaceAllNoCase(const std::string& s, std::string_view upperPattern, std::string_view with) {
  std::string out;
  out.reserve(s.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = FindNoCase(s, upperPattern, from);
    if (at == std::string::npos) break;
    out.append(s, from, at - from);
    out += with;
    // The search goes on in s behind the match, so a replacement is not searched itself. The
    // pattern must not be empty: from would then stay where it is and the loop would not end.
    from = at + upperPattern.size();
  }
  out.append(s, from, std::string::npos);
  return out;
}

// Has to run before StripTags, which would delete these tags without leaving a line break. Just
// the bare forms "<BR>" and "<HR>" are matched; one with attributes is left for StripTags to drop.
std::string StripBreaks(const std::string& s) {
  return ReplaceAllNoCase(ReplaceAllNoCase(s, "<BR>", "\r\n"), "<HR>", "\r\n");
}

std::string StripTags(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  std::size_t from = 0;
  for (;;) {
    const std::size_t lt = s.find('<', from);
    if (lt == std::string::npos) break;
    out.append(s, from, lt - from);
    const std::size_t gt = s.find('>', lt);
    // A '<' that is never closed is text: "a<b>c<d" gives "ac<d". Setting from back to it lets the
    // final append copy it together with the rest.
    if (gt == std::string::npos) {
      from = lt;
      break;
    }
    from = gt + 1;
  }
  out.append(s, from, std::string::npos);
  return out;
}

// Hidden sections between Open and Close (written exactly so) removed.
std::string DropHidden(const std::string& s, const char* open, const char* close) {
  // A section ends at the first close after its open, so sections do not nest. An open without a
  // close ends the search and the rest is kept, and StripTags then removes just the marker.
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t o = s.find(open, from);
    if (o == std::string::npos) break;
    const std::size_t c = s.find(close, o);
    if (c == std::string::npos) break;
    out.append(s, from, o - from);
    from = c + std::strlen(close);
  }
  out.append(s, from, std::string::npos);
  return out;
}

}  // namespace

std::string HTMLStrip(const std::string& s) { return StripTags(StripBreaks(s)); }

// Hidden sections go before StripTags, because their markers are tags too and could not be found
// afterwards. The two cases are separate passes, so "<z>" closed by "</Z>" is not a hidden section
// and its text stays.
std::string PanelHTMLStrip(const std::string& s) {
  return StripTags(DropHidden(DropHidden(StripBreaks(s), "<z>", "</z>"), "<Z>", "</Z>"));
}

// ---- highlighting -------------------------------------------------------------------------------

namespace {

// Upper case for comparing: ASCII and Cyrillic letters (lengths unchanged).
std::string FoldCase(const std::string& s) {
  std::string r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (c >= 'a' && c <= 'z') {
      r[i] = char(c - 32);
    } else if ((c == 0xD0 || c == 0xD1) && i + 1 < r.size()) {
      char32_t cp = char32_t(((c & 0x1F) << 6) | (r[i + 1] & 0x3F));
      // Both ranges move to capitals that still take two bytes, though the lead byte may change:
      // U+044F, bytes D1 8F, becomes U+042F, bytes D0 AF.
      if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;
      else if (cp >= 0x450 && cp <= 0x45F) cp -= 0x50;
      r[i] = char(0xC0 | (cp >> 6));
      r[i + 1] = char(0x80 | (cp & 0x3F));
      ++i;
    }
  }
  return r;
}

// Where the visible character count reaches Count in s: after the Count-th character
// outside tags, before any tags that follow it.
std::size_t MapVisible(const std::string& s, std::size_t count) {
  // Counts bytes, as the offsets from find do. In "<b>ab</b>" count 2 skips the tag and returns 5,
  // just before "</b>", while count 0 returns 0, in front of the leading tag. Too few characters
  // or an unclosed '<' give the end of s.
  if (count == 0) return 0;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      const std::size_t gt = s.find('>', i);
      if (gt == std::string::npos) return s.size();
      i = gt;
      continue;
    }
    if (++seen == count) return i + 1;
  }
  return s.size();
}

// Leaves '&' alone, so entities already in the text are not escaped twice.
std::string EscapeBrackets(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

// Searches the text without tags, then places the tags in the mark-up by visible byte counts. For
// "a<b>bc</b>", Search "bc" and Tag "hi", the visible text is "abc" and the find runs from 1 to 3;
// these counts map to offsets 1 and 6, giving "a<hi><b>bc</hi></b>". Finds do not overlap: "aa" is
// found once in "aaa".
std::string HiLight(const std::string& s, const std::string& Search, const std::string& Tag, bool DoCase) {
  // An empty needle would be found again at the same place without end in the loops below.
  if (Search.empty()) return s;
  // The visible text: tags removed while a '<' comes before the next '>'.
  std::string v;
  std::size_t from = 0;
  for (;;) {
    const std::size_t lt = s.find('<', from);
    const std::size_t gt = s.find('>', from);
    if (lt == std::string::npos || gt == std::string::npos || gt < lt) break;
    v.append(s, from, lt - from);
    from = gt + 1;
  }
  v.append(s, from, std::string::npos);
  std::string result = s;
  std::string search = Search;
  // Brackets left in the visible text are not part of tags and would upset the counting. The
  // result is then built from the escaped visible text alone, so the tags already removed do not
  // come back. Search is escaped in the same way, so a searched '<' still matches what is now
  // "&lt;".
  if (v.find_first_of("<>") != std::string::npos) {
    v = EscapeBrackets(v);
    search = EscapeBrackets(search);
    result = v;
  }
  const std::string hay = DoCase ? v : FoldCase(v);
  const std::string needle = DoCase ? search : FoldCase(search);
  const std::string open = "<" + Tag + ">", close = "</" + Tag + ">";
  if (Tag.find_first_of("<>") != std::string::npos) {
    // A tag name holding brackets makes visible text of the tags put in: each find is
    // placed by counting again over what is there by then.
    std::size_t offset = 0;
    for (;;) {
      const std::size_t at = hay.find(needle, offset);
      if (at == std::string::npos) break;
      offset = at + needle.size();
      result.insert(MapVisible(result, at), open);
      result.insert(MapVisible(result, offset), close);
    }
    return result;
  }
  // The tags put in are not visible: every find's start and end are visible counts of the
  // text as it was, met in order by one walk, so a cell with many finds costs one pass.
  // Each tag goes in right after its character, before the tags already there.
  std::vector<std::size_t> places;
  // Both are kept between calls of placeOf, which walks forward only. The counts must therefore
  // not decrease, and they don't: a find's start comes before its end, and the next find starts at
  // that end or later.
  std::size_t i = 0, seen = 0;
  auto placeOf = [&](std::size_t count) {
    // A find at the very start takes offset 0, before any leading tags, as in MapVisible.
    if (count == 0) return std::size_t(0);
    while (seen < count && i < result.size()) {
      if (result[i] == '<') {
        const std::size_t gt = result.find('>', i);
        if (gt == std::string::npos) {
          i = result.size();
          return i;
        }
        i = gt + 1;
        continue;
      }
      ++seen, ++i;
    }
    return seen == count ? i : result.size();
  };
  // Pushes start and end as a pair, which gives PutTagPairs the even number of places it needs for
  // Open and Close to alternate properly.
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) {
    places.push_back(placeOf(at));
    places.push_back(placeOf(at + needle.size()));
  }
  return PutTagPairs(result, places, open, close);
}

// Collects the tags of one place in here and writes them out when the next place lies further on.
// For "abab" with places 0, 2, 2, 4 and the tags <b> and </b>, place 2 first takes </b> and then
// <b> in front of it, so the result is "<b>ab<b></b>ab</b>".
std::string PutTagPairs(const std::string& s, const std::vector<std::size_t>& Places, const std::string& Open,
                        const std::string& Close) {
  if (Places.empty()) return s;
  std::string out, here;  // here: the tags put so far at the place 'copied'
  out.reserve(s.size() + Places.size() / 2 * (Open.size() + Close.size()));
  std::size_t copied = 0;
  for (std::size_t k = 0; k < Places.size(); ++k) {
    // Keeps the place between what is already copied and the end of s, so the length in the append
    // below cannot wrap around when a place is out of order or too large.
    const std::size_t place = std::min(std::max(Places[k], copied), s.size());
    if (place != copied) {
      out += here;
      here.clear();
      out.append(s, copied, place - copied);
      copied = place;
    }
    here.insert(0, k % 2 == 0 ? Open : Close);
  }
  out += here;
  out.append(s, copied, std::string::npos);
  return out;
}

// The tag is upper-cased because ReplaceAllNoCase wants its pattern so. Turning the brackets back
// undoes the escaping that HiLight does when the visible text holds some; every other entity stays
// encoded.
std::string UnHiLight(const std::string& s, const std::string& Tag) {
  const std::string tag = Upper(Tag);
  std::string r = ReplaceAllNoCase(ReplaceAllNoCase(s, "<" + tag + ">", ""), "</" + tag + ">", "");
  // One pass over the result, so "&amp;lt;" is left as it is.
  std::string out;
  out.reserve(r.size());
  for (std::size_t i = 0; i < r.size();) {
    if (r.compare(i, 4, "&lt;") == 0) {
      out += '<';
      i += 4;
    } else if (r.compare(i, 4, "&gt;") == 0) {
      out += '>';
      i += 4;
    } else {
      out += r[i++];
    }
  }
  return out;
}

// ---- printing bitmaps ---------------------------------------------------------------------------

void PrintBitmap(TCanvas* Canvas, const TRect& R, TBitmap* Bitmap) {
  if (!Canvas || !Bitmap || Bitmap->GetEmpty()) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = Bitmap->GetWidth();
  // A positive height means rows from the bottom up. Reading and drawing share this header, so the
  // picture keeps its orientation.
  info.bmiHeader.biHeight = Bitmap->GetHeight();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // At 32 bits a row is a multiple of four bytes without padding, so width × height × 4 is the
  // exact size: 3 × 2 pixels take 24 bytes. The factors are widened first so that the product is
  // not computed in int.
  std::vector<std::uint8_t> bits(std::size_t(Bitmap->GetWidth()) * std::size_t(Bitmap->GetHeight()) * 4);
  HDC dc = Canvas->GetHandle();
  // GetDIBits returns the number of rows read and 0 on failure, in which case nothing is drawn.
  if (GetDIBits(dc, Bitmap->GetHandle(), 0, UINT(Bitmap->GetHeight()), bits.data(), &info, DIB_RGB_COLORS) > 0)
    StretchDIBits(dc, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, 0, 0, Bitmap->GetWidth(),
                  Bitmap->GetHeight(), bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

// ---- form controls ------------------------------------------------------------------------------

namespace {

// Start and End are offsets into the string that was parsed and lose their meaning once that
// string changes. Value is held decoded; Width, Prop and MaxLen are held as written.
struct TControlTag {
  std::size_t Start = 0;  // offset of '<'
  std::size_t End = 0;    // offset after '>'
  std::string Type, ID, Value, Width, Prop, MaxLen;
};

// Searches in upper, the upper-cased copy of tag, and cuts from tag at the same offsets, so
// attribute names match in any case and the value keeps its own. A missing attribute or quote
// gives an empty string.
std::string ControlAttr(const std::string& tag, const std::string& upper, const char* name) {
  const std::size_t at = upper.find(name);
  if (at == std::string::npos) return {};
  const std::size_t q1 = tag.find('"', at);
  if (q1 == std::string::npos) return {};
  const std::size_t q2 = tag.find('"', q1 + 1);
  if (q2 == std::string::npos) return {};
  return tag.substr(q1 + 1, q2 - q1 - 1);
}

}  // namespace

namespace deahtml {

// Parses a "<CONTROL …>" tag text (without the angle brackets' surroundings).
void ParseControl(const std::string& tag, std::string& type, std::string& id, std::string& value,
                  std::string& width, std::string& prop, std::string& maxLen) {
  // TYPE is raised so that it can be compared with "RADIO" and the like, while the ID keeps its
  // case. VALUE alone is decoded, so whoever writes the tag back must escape it again.
  const std::string upper = Upper(tag);
  type = Upper(ControlAttr(tag, upper, "TYPE="));
  id = ControlAttr(tag, upper, "ID=");
  value = DecodeEntities(ControlAttr(tag, upper, "VALUE="));
  width = ControlAttr(tag, upper, "WIDTH=");
  prop = ControlAttr(tag, upper, "PROP=");
  maxLen = ControlAttr(tag, upper, "MAXLEN=");
}

}  // namespace deahtml

namespace {

// Every control tag of s, in text order.
std::vector<TControlTag> Controls(const std::string& s) {
  std::vector<TControlTag> out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = FindNoCase(s, "<CONTROL ", from);
    if (at == std::string::npos) break;
    const std::size_t gt = s.find('>', at);
    TControlTag c;
    c.Start = at;
    // A tag that is never closed reaches to the end of the text. A '>' inside a value has to be
    // written "&gt;", or the tag would end there.
    c.End = gt == std::string::npos ? s.size() : gt + 1;
    ParseControl(s.substr(at, c.End - at), c.Type, c.ID, c.Value, c.Width, c.Prop, c.MaxLen);
    out.push_back(std::move(c));
    // End lies behind the start of the tag just read, so the loop moves on each time.
    from = out.back().End;
  }
  return out;
}

// The ID is compared with its case, and of several controls with one ID the first is taken. The
// pointer leads into list, so the caller has to keep the list alive while using it.
const TControlTag* FindControl(const std::vector<TControlTag>& list, const std::string& id) {
  for (const TControlTag& c : list)
    if (c.ID == id) return &c;
  return nullptr;
}

// escapedValue goes between quotes as it is, so it must already have gone through FixMarkup or
// need no escaping. Attributes other than the six written here are dropped, and TYPE comes out in
// upper case.
std::string RewriteControl(const TControlTag& c, const std::string& escapedValue) {
  std::string t = "<CONTROL ID=\"" + c.ID + "\" VALUE=\"" + escapedValue + "\" WIDTH=\"" + c.Width + "\" TYPE=\"" +
                  c.Type + "\"";
  if (!c.Prop.empty()) t += " PROP=\"" + c.Prop + "\"";
  if (!c.MaxLen.empty()) t += " MAXLEN=\"" + c.MaxLen + "\"";
  return t + ">";
}

}  // namespace

// A quick test that parses nothing and builds no list.
bool HasHTMLControl(const std::string& s) { return FindNoCase(s, "<CONTROL") != std::string::npos; }

std::string GetNextControlID(const std::string& s, const std::string& ID) {
  const std::vector<TControlTag> list = Controls(s);
  // With an empty ID the search counts as already past its start, so the first control can be
  // returned. An unknown ID leaves this false to the end and gives an empty result, as does the
  // last edit-type control: there is no wrapping round to the start.
  bool passed = ID.empty();
  for (const TControlTag& c : list) {
    if (!passed) {
      if (c.ID == ID) passed = true;
      continue;
    }
    if (c.Type != "BUTTON" && c.Type != "CHECK" && c.Type != "RADIO") return c.ID;
  }
  return {};
}

// Value receives the decoded text and is left untouched when the control is not found.
bool GetControlValue(const std::string& s, const std::string& ID, std::string& Value) {
  const std::vector<TControlTag> list = Controls(s);
  if (const TControlTag* c = FindControl(list, ID)) {
    Value = c->Value;
    return true;
  }
  return false;
}

std::string GetControlProp(const std::string& s, const std::string& ID) {
  const std::vector<TControlTag> list = Controls(s);
  const TControlTag* c = FindControl(list, ID);
  return c ? c->Prop : std::string();
}

// Gives 0 for a missing control as well as for one without MAXLEN or whose MAXLEN does not start
// with a digit.
int GetControlMaxLen(const std::string& s, const std::string& ID) {
  const std::vector<TControlTag> list = Controls(s);
  const TControlTag* c = FindControl(list, ID);
  return c ? ReadNumber(c->MaxLen) : 0;
}

bool SetControlValue(std::string& s, const std::string& ID, const std::string& Value) {
  const std::vector<TControlTag> list = Controls(s);
  const TControlTag* c = FindControl(list, ID);
  if (!c) return false;
  // The new text is put together completely before it is assigned, so Start and End still fit s
  // while they are used. Escaping keeps a quote or '>' in Value from ending the attribute or the
  // tag: a"b is stored as a&quot;b.
  s = s.substr(0, c->Start) + RewriteControl(*c, FixMarkup(Value)) + s.substr(c->End);
  return true;
}

// Copies the text between the controls and every control that is not a radio button byte for byte;
// radio buttons are written anew in the fixed form of RewriteControl. Nothing groups them, so all
// those in s are cleared together.
std::string ClearRadioControls(const std::string& s) {
  std::string out;
  std::size_t from = 0;
  for (const TControlTag& c : Controls(s)) {
    out.append(s, from, c.Start - from);
    if (c.Type == "RADIO") out += RewriteControl(c, "FALSE");
    else out.append(s, c.Start, c.End - c.Start);
    from = c.End;
  }
  out.append(s, from, std::string::npos);
  return out;
}
