// VxCoreUtils: numbers in other bases, Roman numerals, binary digit groups, wildcard
// matching, XOR coding and a switch's value on the command line.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "label/VxCoreUtils.h"
#include "label/VxCoreUtilsInternal.h"
#include "platform/rtl/CommandLine.h"
#include "platform/rtl/SysUtils.h"

namespace VxCoreUtils {

namespace {

int RomanValue(char c) {
  switch (c) {
    case 'C': return 100;
    case 'D': return 500;
    case 'I': return 1;
    case 'L': return 50;
    case 'M': return 1000;
    case 'V': return 5;
    case 'X': return 10;
    default: return 0;
  }
}

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Position (1-based) of Part in S, "?" matching any byte; 0 when none.
// The first byte is found by memchr, whose cost does not hang on where the byte lies (a
// plain loop's end is a branch the processor mostly guesses wrong), the rest compared in place.
std::size_t FindChar(std::string_view S, char C, std::size_t From = 0) {
  if (From >= S.size()) return std::string_view::npos;
  const void* at = std::memchr(S.data() + From, static_cast<unsigned char>(C), S.size() - From);
  return at ? static_cast<std::size_t>(static_cast<const char*>(at) - S.data()) : std::string_view::npos;
}

std::size_t FindText(std::string_view S, std::string_view Part) {
  if (Part.empty()) return 0;
  if (Part.size() > S.size()) return std::string_view::npos;
  const std::size_t last = S.size() - Part.size();
  if constexpr (std::endian::native == std::endian::little) {
    if (Part.size() >= 2 && S.size() >= 9 && S.size() <= 64) {
      // A short text eight places at a time: one word marks the bytes that equal Part's
      // first byte and are followed by its second, so it costs a few loads and no call or
      // guessed branch per place; only those places are compared further. The last word
      // ends at the text's end, overlapping places already rejected. (memchr is quicker on
      // long texts.)
      const char* d = S.data();
      const auto c0 = static_cast<unsigned char>(Part[0]), c1 = static_cast<unsigned char>(Part[1]);
      const std::size_t final = S.size() - 9;
      for (std::size_t base = 0;; base += 8) {
        if (base > final) base = final;
        uint64_t w0, w1;
        std::memcpy(&w0, d + base, 8);
        std::memcpy(&w1, d + base + 1, 8);
        for (uint64_t hits = internal::ByteFlags(w0, c0) & internal::ByteFlags(w1, c1); hits; hits &= hits - 1) {
          const std::size_t k = base + static_cast<std::size_t>(std::countr_zero(hits) / 8);
          if (k > last) return std::string_view::npos;
          if (Part.size() == 2 || std::memcmp(d + k + 2, Part.data() + 2, Part.size() - 2) == 0) return k;
        }
        if (base == final) return std::string_view::npos;
      }
    }
  }
  const std::string_view firsts = S.substr(0, last + 1);
  for (std::size_t k = FindChar(firsts, Part[0]); k != std::string_view::npos; k = FindChar(firsts, Part[0], k + 1)) {
    std::size_t i = 1;
    while (i < Part.size() && S[k + i] == Part[i]) ++i;
    if (i == Part.size()) return k;
  }
  return std::string_view::npos;
}

int FindPartIn(std::string_view Part, std::string_view S) {
  if (FindChar(Part, '?') == std::string_view::npos) {
    if (Part.empty()) return 0;
    const std::size_t at = FindText(S, Part);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
  }
  if (Part.size() > S.size()) return 0;
  for (std::size_t k = 0; k + Part.size() <= S.size(); ++k) {
    std::size_t i = 0;
    while (i < Part.size() && (Part[i] == '?' || Part[i] == S[k + i])) ++i;
    if (i == Part.size()) return static_cast<int>(k) + 1;
  }
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string Dec2Hex(int32_t N, uint8_t A) { return IntToHex(static_cast<uint32_t>(N), A); }
std::string D2H(int32_t N, uint8_t A) { return Dec2Hex(N, A); }

int32_t Hex2Dec(const std::string& S) {
  const std::string text = S.find('$') == std::string::npos ? "$" + S : S;
  return StrToIntDef(text, 0);
}

int32_t H2D(const std::string& S) { return Hex2Dec(S); }

std::string Dec2Numb(int32_t N, uint8_t A, uint8_t B) {
  // A base below 2 has no digits to write (and would divide by zero or never end).
  if (B < 2) return {};
  uint32_t n = static_cast<uint32_t>(N);
  std::string digits;
  do {
    const uint32_t v = n % B;
    digits.insert(digits.begin(), static_cast<char>(v < 10 ? '0' + v : v + 55));
    n /= B;
  } while (n);
  return AddChar('0', digits, A);
}

int32_t Numb2Dec(const std::string& S, uint8_t B) {
  // Unsigned arithmetic: the sum wraps at 32 bits as the result type does.
  uint32_t sum = 0, power = 1;
  for (std::size_t i = S.size(); i-- > 0;) {
    const int code = static_cast<unsigned char>(Upper(S[i]));
    const int digit = code <= 64 ? code - 48 : code - 55;
    sum += static_cast<uint32_t>(digit) * power;
    power *= B;
  }
  return static_cast<int32_t>(sum);
}

int32_t RomanToInt(const std::string& S) {
  std::size_t i = 0;
  const bool negative = !S.empty() && S[0] == '-';
  if (negative) i = 1;
  int32_t sum = 0;
  while (i < S.size()) {
    const int value = RomanValue(Upper(S[i]));
    if (!value) return 0;
    const int next = i + 1 < S.size() ? RomanValue(Upper(S[i + 1])) : 0;
    if (next > value) {
      sum += next - value;
      i += 2;
    } else {
      sum += value;
      ++i;
    }
  }
  return negative ? -sum : sum;
}

std::string IntToRoman(int32_t Value) {
  std::string out;
  if (Value < 1) return out;
  out.append(static_cast<std::size_t>(Value / 1000), 'M');
  Value %= 1000;
  // Hundreds, tens and units follow the same pattern with their own letters.
  const char* letters[3] = {"CDM", "XLC", "IVX"};
  int unit = 100;
  for (const char* l : letters) {
    const int digit = Value / unit;
    Value %= unit;
    if (digit == 9) { out += l[0]; out += l[2]; }
    else if (digit >= 5) { out += l[1]; out.append(digit - 5, l[0]); }
    else if (digit == 4) { out += l[0]; out += l[1]; }
    else out.append(digit, l[0]);
    unit /= 10;
  }
  return out;
}

std::string IntToBin(int32_t Value, int32_t Digits, int32_t Spaces) {
  std::string out;
  if (Digits > 32) Digits = 32;
  const uint32_t v = static_cast<uint32_t>(Value);
  for (int n = Digits; n >= 1; --n) {
    // No groups below one digit: nothing to divide by.
    if (Spaces >= 1 && n % Spaces == 0) out += ' ';
    out += (v >> (n - 1)) & 1 ? '1' : '0';
  }
  return out;
}

int FindPart(const std::string& Part, const std::string& S) { return FindPartIn(Part, S); }

namespace {
// The wildcard walk of IsWild over an input and a pattern already folded: 1 for a match, 0
// for none, -1 when it reaches a run of "*" (the caller collapses the runs and walks again;
// a pattern without runs never gives -1). Each "*" reads the chunk after it once, noting
// whether it holds a "?".
[[gnu::always_inline]] inline int WildWalk(std::string_view input, std::string_view pattern) {
  const std::size_t lenS = input.size(), lenP = pattern.size();
  std::size_t i = 0, j = 0;  // 0-based
  while (i < lenS && j < lenP) {
    const char pc = pattern[j];
    if (pc == '*' && j + 1 < lenP && pattern[j + 1] == '*') return -1;
    if (input[i] == pc || pc == '?') {
      ++i;
      ++j;
      continue;
    }
    if (pc != '*') return 0;
    std::size_t end = j + 1;
    bool anyChar = false;
    while (end < lenP && pattern[end] != '*') anyChar |= pattern[end++] == '?';
    const std::string_view chunk = pattern.substr(j + 1, end - j - 1);
    if (end == lenP) {
      // The final chunk must match the end of the input.
      if (chunk.empty()) return 1;
      if (lenS < chunk.size()) return 0;
      const char* tail = input.data() + (lenS - chunk.size());
      for (std::size_t k = chunk.size(); k-- > 0;)
        if (chunk[k] != '?' && chunk[k] != tail[k]) return 0;
      return 1;
    }
    j = end;
    const std::string_view rest = input.substr(i);
    std::size_t at;
    if (anyChar) {
      const int found = FindPartIn(chunk, rest);
      at = found ? static_cast<std::size_t>(found) - 1 : std::string_view::npos;
    } else {
      at = FindText(rest, chunk);
    }
    if (at == std::string_view::npos) return 0;
    i += at + chunk.size();
  }
  if (i < lenS) return 0;
  if (j < lenP && pattern.back() != '*') return 0;
  return 1;
}

// A pattern read once into its parts: the bytes before its first "*" and the chunks after
// each "*". IsWild is mostly called for many inputs with the same pattern.
struct WildParts {
  struct Chunk {
    std::size_t start = 0, size = 0;
    bool anyChar = false;  // holds a "?"
  };
  std::string text;
  // The pattern has a "*", no run of them, and at most eight bytes before the first.
  bool usable = false;
  std::size_t head = 0;
  uint64_t headWord = 0, headCare = 0;  // its bytes, and those that are not "?"
  std::vector<Chunk> middles;           // the chunks between two "*"
  Chunk last;                           // the chunk after the last "*"
  uint64_t lastWord = 0, lastCare = 0;  // as the head's, when it has at most eight bytes

  // Up to eight bytes as one word, the first in the low byte, and the mask of those not "?".
  static void Word(std::string_view Bytes, uint64_t& W, uint64_t& Care) {
    W = Care = 0;
    for (std::size_t k = 0; k < Bytes.size(); ++k) {
      W |= uint64_t{static_cast<unsigned char>(Bytes[k])} << (8 * k);
      if (Bytes[k] != '?') Care |= uint64_t{0xFF} << (8 * k);
    }
  }

  void Read(const std::string& Pattern) {
    text = Pattern;
    middles.clear();
    const std::size_t first = text.find('*');
    usable = std::endian::native == std::endian::little && first != std::string::npos && first <= 8 &&
             text.find("**") == std::string::npos;
    if (!usable) return;
    head = first;
    Word(std::string_view(text).substr(0, head), headWord, headCare);
    for (std::size_t star = first;;) {
      const std::size_t next = text.find('*', star + 1);
      Chunk c{star + 1, (next == std::string::npos ? text.size() : next) - star - 1};
      c.anyChar = std::string_view(text).substr(c.start, c.size).find('?') != std::string_view::npos;
      if (next == std::string::npos) {
        last = c;
        if (c.size <= 8) Word(std::string_view(text).substr(c.start, c.size), lastWord, lastCare);
        return;
      }
      middles.push_back(c);
      star = next;
    }
  }

  // WildWalk's result over an input of at least eight bytes, longer than the head; -1 where
  // the input holds a "*" at a "*" of the pattern (the walk reads it as a plain byte).
  int Walk(std::string_view input) const {
    const std::size_t lenS = input.size();
    uint64_t w;
    std::memcpy(&w, input.data(), 8);
    if ((w ^ headWord) & headCare) return 0;
    std::size_t i = head;
    for (const Chunk& c : middles) {
      if (input[i] == '*') return -1;
      const std::string_view chunk = std::string_view(text).substr(c.start, c.size);
      const std::string_view rest = input.substr(i);
      std::size_t at;
      if (c.anyChar) {
        const int found = FindPartIn(chunk, rest);
        at = found ? static_cast<std::size_t>(found) - 1 : std::string_view::npos;
      } else {
        at = FindText(rest, chunk);
      }
      if (at == std::string_view::npos) return 0;
      i += at + c.size;
      // The input read to its end before the last "*": a match when the pattern ends with it.
      if (i == lenS) return last.size == 0 ? 1 : 0;
    }
    if (input[i] == '*') return -1;
    // The last chunk must match the end of the input.
    if (last.size == 0) return 1;
    if (lenS < last.size) return 0;
    if (last.size <= 8) {
      uint64_t end;
      std::memcpy(&end, input.data() + lenS - 8, 8);
      end >>= 8 * (8 - last.size);
      return ((end ^ lastWord) & lastCare) == 0 ? 1 : 0;
    }
    const char* tail = input.data() + (lenS - last.size);
    for (std::size_t k = 0; k < last.size; ++k) {
      const char m = text[last.start + k];
      if (m != '?' && m != tail[k]) return 0;
    }
    return 1;
  }
};

// Kept out of line: the common case then needs no room for the texts this one makes.
[[gnu::noinline]] bool IsWildFolded(const std::string& S, const std::string& Pattern, bool IgnoreCase);
}  // namespace

bool IsWild(const std::string& S, const std::string& Pattern, bool IgnoreCase) {
  if (Pattern == S) return true;
  // The common case walks the texts as they are: no case to fold, nothing empty, and the
  // walk stops at the first run of "*", which only the general path below collapses.
  if (!IgnoreCase && !S.empty() && !Pattern.empty()) {
    if (Pattern.size() == 1 && Pattern[0] == '*') return true;
    thread_local WildParts parts;
    if (!internal::SameBytes(parts.text, Pattern)) parts.Read(Pattern);
    if (parts.usable && S.size() >= 8 && S.size() > parts.head) {
      const int r = parts.Walk(S);
      if (r >= 0) return r == 1;
    }
    const int r = WildWalk(S, Pattern);
    if (r >= 0) return r == 1;
  }
  return IsWildFolded(S, Pattern, IgnoreCase);
}

namespace {
// IsWild's general path: runs of "*" collapsed, letters folded when asked, then the walk.
bool IsWildFolded(const std::string& S, const std::string& Pattern, bool IgnoreCase) {
  std::string collapsed;
  std::string_view pattern = Pattern;
  bool doubled = false;
  for (std::size_t k = 0; k + 1 < pattern.size() && !doubled; ++k) doubled = pattern[k] == '*' && pattern[k + 1] == '*';
  if (doubled) {
    collapsed = Pattern;
    for (std::size_t at; (at = collapsed.find("**")) != std::string::npos;) collapsed.erase(at, 1);
    pattern = collapsed;
  }
  if (pattern == "*") return true;
  std::string upperInput, upperPattern;
  std::string_view input = S;
  if (IgnoreCase) {
    upperInput = AnsiUpperCase(S);
    upperPattern = AnsiUpperCase(std::string(pattern));
    input = upperInput;
    pattern = upperPattern;
  }
  if (input.empty() || pattern.empty()) return false;
  return WildWalk(input, pattern) == 1;
}
}  // namespace

std::string XorString(const std::string& Key, const std::string& S) {
  std::string out = S;
  if (Key.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ Key[i % Key.size()]);
  return out;
}

std::string XorEncode(const std::string& Key, const std::string& S) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(S.size() * 2);
  for (std::size_t i = 0; i < S.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(S[i]);
    if (!Key.empty()) b ^= static_cast<unsigned char>(Key[i % Key.size()]);
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

std::string XorDecode(const std::string& Key, const std::string& S) {
  std::string out;
  out.reserve(S.size() / 2);
  for (std::size_t i = 0; i < S.size() / 2; ++i) {
    const int hi = HexValue(S[2 * i]), lo = HexValue(S[2 * i + 1]);
    unsigned char b = hi < 0 || lo < 0 ? 32 : static_cast<unsigned char>(hi * 16 + lo);
    if (!Key.empty()) b ^= static_cast<unsigned char>(Key[i % Key.size()]);
    out += static_cast<char>(b);
  }
  return out;
}

std::string GetCmdLineArg(const std::string& Switch, const TSysCharSet& Chars) {
  const int count = ParamCount();
  for (int i = 1; i <= count; ++i) {
    const std::string param = ParamStr(i);
    if (param.empty()) continue;
    const bool qualifies = Chars.Empty() || (CharInSet(param[0], Chars) && param.size() > 1);
    if (qualifies && AnsiSameText(param.substr(1), Switch) && i < count) return ParamStr(i + 1);
  }
  return {};
}

}  // namespace VxCoreUtils
