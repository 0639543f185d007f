/*
 * Converts text between UTF-8, UTF-16 and four single-byte code pages. Utf8Next and Utf8Append are
 * the decoder and encoder for one code point, and the whole-text conversions loop over them. For a
 * single-byte page, HighHalf picks a table indexed by the upper-half byte; the way back is a
 * binary search in a sorted copy that Reverse builds on first use. Bytes below 0x80 are ASCII in
 * these pages and bypass the tables. UTF-8 has no table, so the code page functions deal with it
 * before they ask HighHalf.
 */
#include "platform/rtl/CodePage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/rtl/Exceptions.h"

namespace {

// Takes three bytes in UTF-8 (EF BF BD), so repairing one bad byte can make the output longer than
// the input.
constexpr char32_t kReplacement = 0xFFFD;

// Upper halves (bytes 0x80..0xFF) of the single-byte code pages. 0 marks a byte the
// code page leaves undefined; it maps to the C1 control of the same value.
using THighHalf = std::array<char16_t, 128>;

// Indexed by byte minus 0x80; the row comments give the first byte of each row. Byte 0xC0 is index
// 64 and gives U+0410. Byte 0x98 is the one undefined entry here.
constexpr THighHalf kCp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// From 0xA0 upwards the code point equals the byte. The undefined bytes are 0x81, 0x8D, 0x8F, 0x90
// and 0x9D.
constexpr THighHalf kCp1252 = {
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,  // 88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// The lower-case Cyrillic letters are in two runs, 0xA0..0xAF and 0xE0..0xEF, with box-drawing
// characters between them, so no single offset converts them.
constexpr THighHalf kCp866 = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // E8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // F8
};

// Letters do not follow alphabetical order: 0xC2 is U+0431 but 0xC3 is U+0446. The reverse lookup
// therefore needs a sorted table.
constexpr THighHalf kKoi8r = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  // 80
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  // 88
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  // 90
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  // 98
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  // A0
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  // A8
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  // B0
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  // B8
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // C0
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // C8
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // D0
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  // D8
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // E0
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // E8
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // F0
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  // F8
};

// Gives nullptr for a page without a table, CP_UTF8 included. The pointer refers to a constant
// with static storage, so callers may keep it.
const THighHalf* HighHalf(int codePage) {
  switch (codePage) {
  case CP_WIN1251: return &kCp1251;
  case CP_WIN1252: return &kCp1252;
  case CP_OEM866: return &kCp866;
  case CP_KOI8R: return &kKoi8r;
  default: return nullptr;
  }
}

// b must be 0x80 or above, since a smaller value would index outside the table. In page 1251 byte
// 0x98 finds 0 and comes back as U+0098.
char32_t DecodeHigh(const THighHalf& table, unsigned char b) {
  char16_t u = table[b - 0x80];
  return u != 0 ? char32_t(u) : char32_t(b);
}

// Reverse table of one code page: (code point, byte) sorted by code point; built once.
struct TReverse {
  // The code point comes first in the pair because pairs compare by their first member, which lets
  // both the sort and the search use the default order.
  std::array<std::pair<char32_t, unsigned char>, 128> Entries{};
};

// Each page has its own static, filled from the table passed on the first call, so codePage and
// table must belong together. A page added to HighHalf needs its own case here as well, or it
// would share the default entry with KOI8-R.
const TReverse& Reverse(int codePage, const THighHalf& table) {
  auto build = [&table] {
    TReverse r;
    for (int i = 0; i < 128; ++i)
      r.Entries[i] = {DecodeHigh(table, static_cast<unsigned char>(0x80 + i)),
                      static_cast<unsigned char>(0x80 + i)};
    // std::lower_bound in Utf8ToCodePage depends on this order.
    std::sort(r.Entries.begin(), r.Entries.end());
    return r;
  };
  switch (codePage) {
  case CP_WIN1251: { static const TReverse r = build(); return r; }
  case CP_WIN1252: { static const TReverse r = build(); return r; }
  case CP_OEM866: { static const TReverse r = build(); return r; }
  default: { static const TReverse r = build(); return r; }  // KOI8-R
  }
}

// Being noreturn, it lets callers dereference the table right after their null check.
[[noreturn]] void RaiseUnsupported(int codePage) {
  throw EConvertError("No mapping for the code page " + std::to_string(codePage));
}

} // namespace

// The lead byte gives the length and the top bits, and each continuation byte adds six more: D0 9F
// starts as 0x10 and becomes 0x41F. After an error decoding resumes at the very next byte, so a
// valid character behind a broken sequence survives: E2 82 41 gives U+FFFD, U+FFFD, 'A'.
char32_t Utf8Next(std::string_view s, std::size_t& pos) {
  const unsigned char b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len;
  char32_t cp;
  // The ranges leave out stray continuation bytes (80..BF), C0 and C1, which could only start
  // overlong two-byte forms, and F5 upwards, which would exceed U+10FFFF. That is why the later
  // check has no case for len 2.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
  else { ++pos; return kReplacement; }
  // A sequence cut off by the end of the text must be caught before the loop reads s[pos + i].
  if (pos + len > s.size()) { ++pos; return kReplacement; }
  for (int i = 1; i < len; ++i) {
    unsigned char b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) { ++pos; return kReplacement; }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are invalid.
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return kReplacement;
  }
  pos += len;
  return cp;
}

// Picks the length by magnitude, then stores six bits in each trailing byte. U+20AC becomes E2 82
// AC.
void Utf8Append(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string CodePointToUtf8(char32_t cp) {
  std::string s;
  Utf8Append(s, cp);
  return s;
}

// Ends for any input because Utf8Next moves pos by at least one byte per call.
std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size(); ++n) Utf8Next(s, pos);
  return n;
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough without regrowth: a sequence of one to three bytes or an invalid byte gives one unit,
  // and a four-byte sequence gives two.
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp = Utf8Next(s, pos);
    if (cp >= 0x10000) {
      // Splits the 20 bits left after the subtraction into two halves of ten: U+1F600 leaves
      // 0xF600 and gives D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s) {
  std::string out;
  // Exact for ASCII only; other units take two or three bytes, and the string then grows.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t u = s[i];
    // The bound is tested before s[i + 1] is read, so a high surrogate in last place falls through
    // to the lone-surrogate branch.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      // The inverse of the split in Utf8ToUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      u = 0x10000 + ((u - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      u = kReplacement;  // lone surrogate
    }
    Utf8Append(out, u);
  }
  return out;
}

bool IsCodePageSupported(int codePage) {
  return codePage == CP_UTF8 || HighHalf(codePage) != nullptr;
}

// UTF-8 is returned unchanged, invalid sequences included. For the other pages each code point
// gives exactly one byte.
std::string Utf8ToCodePage(int codePage, const std::string& s) {
  if (codePage == CP_UTF8) return s;
  const THighHalf* table = HighHalf(codePage);
  if (table == nullptr) RaiseUnsupported(codePage);
  const TReverse& rev = Reverse(codePage, *table);
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    char32_t cp = Utf8Next(s, pos);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    // Byte 0 is the lowest second member, so the search cannot land behind an entry with the same
    // code point.
    auto it = std::lower_bound(rev.Entries.begin(), rev.Entries.end(),
                               std::pair<char32_t, unsigned char>{cp, 0});
    // The end test must precede the dereference. U+FFFD is in none of the tables, so invalid UTF-8
    // also ends up as '?', one for each rejected byte.
    out += (it != rev.Entries.end() && it->first == cp) ? static_cast<char>(it->second) : '?';
  }
  return out;
}

std::string CodePageToUtf8(int codePage, std::string_view s) {
  if (codePage == CP_UTF8) {
    std::string out;
    out.reserve(s.size());
    // Decoding and encoding again is what replaces invalid sequences; valid ones come out as they
    // were.
    for (std::size_t pos = 0; pos < s.size();) Utf8Append(out, Utf8Next(s, pos));
    return out;
  }
  const THighHalf* table = HighHalf(codePage);
  if (table == nullptr) RaiseUnsupported(codePage);
  // A byte becomes at most three UTF-8 bytes (the tables hold characters of the basic
  // plane): short texts, most of what a database field or a caption holds, are made in a
  // buffer on the stack and copied out once, with no heap block on the way.
  char buffer[192];
  // Texts of up to 64 bytes take the stack path, as 64 * 3 is exactly 192.
  if (s.size() * 3 > sizeof buffer) {
    std::string out;
    // Two bytes per character suit Cyrillic text; box-drawing characters need three and may make
    // the string grow.
    out.reserve(s.size() * 2);
    for (char c : s) {
      unsigned char b = static_cast<unsigned char>(c);
      if (b < 0x80) out += c;
      else Utf8Append(out, DecodeHigh(*table, b));
    }
    return out;
  }
  char* p = buffer;
  for (char c : s) {
    // Plain char may be signed, and a byte such as 0xC0 would then be negative and pass for ASCII.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      *p++ = c;
      continue;
    }
    char32_t cp = DecodeHigh(*table, b);
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = kReplacement;
    // No one-byte form is needed here, since DecodeHigh gives 0x80 or more for these bytes. The
    // last trailing byte is common to both lengths.
    if (cp < 0x800) {
      *p++ = static_cast<char>(0xC0 | (cp >> 6));
    } else {
      *p++ = static_cast<char>(0xE0 | (cp >> 12));
      *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    *p++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  // The buffer has no terminator and the text may contain zero bytes, so the length is passed
  // explicitly.
  return std::string(buffer, static_cast<std::size_t>(p - buffer));
}
