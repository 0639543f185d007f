/*
 * Converts numbers to and from text, fills format strings and pictures, and compares, searches and
 * quotes strings. Floating-point output first tries a fast path that scales a double by one power
 * of ten, and values that path declines go through RoundDecimal's full digit expansion; both give
 * digits and a decimal exponent, which the layout functions turn into text. FormatFloat and Format
 * build on those layout functions, with separators and currency layout taken from FormatSettings.
 * The case-insensitive string functions share one pair of code point mappings that keep byte
 * lengths, which StringReplace depends on.
 */
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/FloatDigits.h"

// ===================================================================================
// Integers

namespace {

std::string UnsignedToDec(unsigned long long v) {
  // Large enough for the 20 digits of 18446744073709551615 and the terminator.
  char buf[24];
  int n = std::snprintf(buf, sizeof buf, "%llu", v);
  return std::string(buf, static_cast<std::size_t>(n));
}

std::string SignedToDec(long long v) {
  // Negating in unsigned arithmetic also covers the smallest value: -9223372036854775808 has no
  // positive signed counterpart, but here its magnitude comes out as 9223372036854775808.
  if (v < 0) return "-" + UnsignedToDec(0ULL - static_cast<unsigned long long>(v));
  return UnsignedToDec(static_cast<unsigned long long>(v));
}

std::string UnsignedToHex(unsigned long long v, int digits) {
  char buf[24];
  int n = std::snprintf(buf, sizeof buf, "%llX", v);
  std::string s(buf, static_cast<std::size_t>(n));
  // The digit count is a minimum, capped at 32; longer numbers are not cut, so 0x1234 with 2
  // digits is still "1234".
  if (digits > 32) digits = 32;
  if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  return s;
}

// Control characters count as blank too. Without the cast, bytes of multi-byte UTF-8 characters
// could be negative and would be trimmed as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Parses a whole number; `bits` is 32 or 64. Hexadecimal numbers may use the whole
// unsigned range and wrap to negative values, as the framework's do.
bool ParseInteger(const std::string& s, int bits, long long& result) {
  std::size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  // The sign stands before the hexadecimal prefix: "-$10" is -16, while "$-10" fails at the '-'
  // because it is no digit.
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < n && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // At least one digit must follow, so empty or blank text, "-", "$" and "0x" all fail here.
  if (i >= n) return false;
  // The limit applies to the magnitude before the sign is put on, which is why it is one higher
  // for negative decimals: "-2147483648" passes and "2147483648" does not.
  const unsigned long long limit =
      hex ? (bits == 32 ? 0xFFFFFFFFULL : ~0ULL)
          : (bits == 32 ? (negative ? 2147483648ULL : 2147483647ULL)
                        : (negative ? 9223372036854775808ULL : 9223372036854775807ULL));
  const unsigned base = hex ? 16 : 10;
  unsigned long long v = 0;
  for (; i < n; ++i) {
    char c = s[i];
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
    else return false;
    // Tests for overflow before multiplying, so v never exceeds the limit. At 214748364 with the
    // 32-bit limit 2147483647, a next digit 7 passes (2147483640 / 10 is 214748364) and 8 fails
    // (2147483639 / 10 is 214748363).
    if (v > (limit - d) / base) return false;
    v = v * base + d;
  }
  if (bits == 32) {
    // Unsigned wrapping gives hexadecimal text its two's complement meaning: "$FFFFFFFF" becomes
    // -1 and "-$FFFFFFFF" becomes 1.
    auto w = static_cast<std::uint32_t>(v);
    if (negative) w = 0U - w;
    result = static_cast<std::int32_t>(w);
  } else {
    if (negative) v = 0ULL - v;
    result = static_cast<long long>(v);
  }
  return true;
}

[[noreturn]] void RaiseInvalidInteger(const std::string& s) {
  throw EConvertError("'" + s + "' is not a valid integer value");
}

} // namespace

std::string IntToStr(int value) { return SignedToDec(value); }
std::string IntToStr(unsigned value) { return UnsignedToDec(value); }
std::string IntToStr(long value) { return SignedToDec(value); }
std::string IntToStr(unsigned long value) { return UnsignedToDec(value); }
std::string IntToStr(long long value) { return SignedToDec(value); }
std::string IntToStr(unsigned long long value) { return UnsignedToDec(value); }

// Going through the 32-bit unsigned type keeps the sign from spreading into the upper half: -1
// gives "FFFFFFFF", not sixteen F's.
std::string IntToHex(int value, int digits) { return UnsignedToHex(static_cast<std::uint32_t>(value), digits); }
std::string IntToHex(unsigned value, int digits) { return UnsignedToHex(value, digits); }
std::string IntToHex(long value, int digits) { return UnsignedToHex(static_cast<unsigned long>(value), digits); }
std::string IntToHex(unsigned long value, int digits) { return UnsignedToHex(value, digits); }
std::string IntToHex(long long value, int digits) { return UnsignedToHex(static_cast<unsigned long long>(value), digits); }
std::string IntToHex(unsigned long long value, int digits) { return UnsignedToHex(value, digits); }

// value is written on success alone; on failure it keeps what the caller had in it.
bool TryStrToInt(const std::string& s, int& value) {
  long long v;
  if (!ParseInteger(s, 32, v)) return false;
  value = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(const std::string& s, Int64& value) {
  long long v;
  if (!ParseInteger(s, 64, v)) return false;
  value = v;
  return true;
}

int StrToInt(const std::string& s) {
  int v;
  if (!TryStrToInt(s, v)) RaiseInvalidInteger(s);
  return v;
}

Int64 StrToInt64(const std::string& s) {
  Int64 v;
  if (!TryStrToInt64(s, v)) RaiseInvalidInteger(s);
  return v;
}

// Malformed, empty and out-of-range text all give the default, so a caller cannot tell them apart.
int StrToIntDef(const std::string& s, int defaultValue) {
  int v;
  return TryStrToInt(s, v) ? v : defaultValue;
}

Int64 StrToInt64Def(const std::string& s, Int64 defaultValue) {
  Int64 v;
  return TryStrToInt64(s, v) ? v : defaultValue;
}

// ===================================================================================
// Floating-point text

namespace {

// A value as decimal digits: value = 0.Digits × 10^Exponent. Digits carry no trailing
// zeros; empty Digits is zero.
struct TFloatRec {
  bool Negative = false;
  // 123.45 is Digits "12345" with Exponent 3, and 0.05 is Digits "5" with Exponent -1.
  int Exponent = 0;
  std::string Digits;
  bool Special = false;  // NaN or infinity; Digits holds "NAN" / "INF"
};

// FloatToText clamps every precision to this, which also bounds the fixed buffers in
// FormatGeneral.
constexpr int kMaxPrecision = 18;
// Far larger than any exponent of a long double, so in RoundDecimal exponent plus decimals always
// exceeds the precision and the precision alone decides.
constexpr int kNoLimit = 100000;

// A value's rounded digits in a fixed buffer: value = 0.Digits × 10^Exponent, Digits
// without trailing zeros, Size 0 for zero. NaN and infinity set Special and leave Size 0.
struct TDecimalDigits {
  bool Negative = false;
  bool Special = false;
  bool NaN = false;
  int Exponent = 0;
  int Size = 0;
  // Not terminated by a zero byte, and filled only up to Size; the rest must not be read.
  char Digits[FloatDigits::Count];
};

// A positive value rounded to an integer of `Keep` digits: value ≈ N × 10^(Exponent - Keep),
// 10^(Keep - 1) ≤ N < 10^Keep.
struct TScaledDigits {
  // 123.45 kept to 5 digits is N 12345, Keep 5, Exponent 3.
  std::uint64_t N = 0;
  int Keep = 0;
  int Exponent = 0;
};

// The rounded digits of a positive double, from a single multiplication (or division) by a
// power of ten: scaled to `keep` digits before the point, the value's nearest integer is its
// rounded digits. With at most 15 digits kept the product is within 0.12 of the exact one,
// so an integer within 0.25 of it is the exact nearest one and no half lies near; other
// values (nearer a half, beyond 15 digits or the exact powers of ten, zero, values below
// the normal range, infinity and NaN) are left to the caller (false).
[[gnu::always_inline]] inline bool ScaledRound(double d, int precision, int decimals, TScaledDigits& r) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kLast = 22;  // the last power of ten a double holds exactly
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  // The sign bit is masked away here, but the scaling below needs a positive d, so callers pass
  // the absolute value.
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return false;  // zero, below the normal range, not finite
  // 10^e ≤ d < 10^(e + 1): first guessed from the binary exponent (78913 / 2^18 is log10(2)
  // to within 3e-8), then set right by the scaled value.
  int e = ((biased - 1023) * 78913) >> 18;
  // The guess reads only the binary exponent and may be one too small: 12.0 starts with e = 0,
  // scales to 1.2e15 at 15 digits, reaches 10^15 and is tried again with e = 1.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Without a limit on the decimals (the general format) the digits kept are the precision.
    const long long keep =
        decimals >= kNoLimit ? precision : std::min<long long>(precision, static_cast<long long>(e) + 1 + decimals);
    // With no digit left the value may still round up: 0.006 at 2 decimals keeps 0 digits here but
    // must give 0.01, which RoundDecimal works out.
    if (keep < 1 || keep > 15) return false;
    const long long k = keep - 1 - e;
    if (k > kLast || k < -kLast) return false;
    // Dividing by an exact power costs one rounding; multiplying by 10^-k would add a second,
    // since negative powers of ten are not exact in binary.
    const double m = k >= 0 ? d * kPow10[k] : d / kPow10[-k];
    if (m >= kPow10[keep]) {
      ++e;
      continue;
    }
    if (m < kPow10[keep - 1]) {
      --e;
      continue;
    }
    auto n = static_cast<std::uint64_t>(m + 0.5);  // exact: m < 2^50, whose last bit is 1/8 at most
    // 0.125 at 2 decimals scales to 12.5, which is 0.5 away from n = 13, so the full path has to
    // settle the half.
    if (std::fabs(m - static_cast<double>(n)) > 0.25) return false;
    int exponent = e + 1;
    // 9.999 at 2 decimals scales to 999.9 and rounds to 1000, one digit too many; it becomes N 100
    // with Exponent 2, which is 10.
    if (static_cast<double>(n) == kPow10[keep]) {  // the rounding carried into a new decade
      n /= 10;
      ++exponent;
    }
    r.N = n;
    r.Keep = static_cast<int>(keep);
    r.Exponent = exponent;
    return true;
  }
  return false;
}

// The Keep digits of N into `out`, without its trailing zeros; the digits written. The
// zeros go first (N has at most 14 of them: 8 + 4 + 2 + 1 covers that), so a short value
// writes only its own digits.
int ScaledDigitsText(const TScaledDigits& s, char* out) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  std::uint64_t n = s.N;
  int size = s.Keep;
  if (n % 100000000 == 0) n /= 100000000, size -= 8;
  if (n % 10000 == 0) n /= 10000, size -= 4;
  if (n % 100 == 0) n /= 100, size -= 2;
  if (n % 10 == 0) n /= 10, size -= 1;
  // The digits are written from the back, two at a time: 123 puts "23" at the end and leaves n = 1
  // for the single digit after the loop, while 1234 ends with p == out and nothing to add.
  char* p = out + size;
  while (n >= 10) {
    const std::uint64_t q = n / 100;
    p -= 2;
    std::memcpy(p, kPairs + 2 * (n - 100 * q), 2);
    n = q;
  }
  if (p > out) *--p = static_cast<char>('0' + n);
  return size;
}

// ScaledRound for a long double that is a double, as digits without trailing zeros.
bool ScaledDigitsFit(long double a, int precision, int decimals, TDecimalDigits& r) {
  const double d = static_cast<double>(a);
  // A value with more precision than a double would lose digits in the cast, so it takes the full
  // path.
  if (static_cast<long double>(d) != a) return false;
  TScaledDigits s;
  if (!ScaledRound(d, precision, decimals, s)) return false;
  r.Size = ScaledDigitsText(s, r.Digits);
  r.Exponent = s.Exponent;
  return true;
}

// The general format of a value that is a double and is written without an exponent, in
// one pass into `text` (32 bytes); its length, or 0 to leave the value to the full path.
[[gnu::always_inline]] inline std::size_t ShortGeneralText(long double value, int precision, char decimal,
                                                          char* text) {
  const double d = static_cast<double>(value);
  // NaN fails this comparison, since it equals nothing; zero and infinity pass it and are turned
  // away by ScaledRound.
  if (static_cast<long double>(d) != value) return 0;
  TScaledDigits s;
  if (!ScaledRound(std::fabs(d), precision, kNoLimit, s)) return 0;
  const int exponent = s.Exponent;
  // These bounds must match those in FormatGeneral, or a value's notation would depend on which
  // path handled it.
  if (exponent > precision || exponent < -3) return 0;
  // The digits, and room behind them for the fixed-size copies below.
  char digits[32];
  const int size = ScaledDigitsText(s, digits);
  char* p = text;
  if (std::signbit(d)) *p++ = '-';
  if (exponent <= 0) {  // "0." and up to three zeros before the digits
    // Copies more than needed and then steps back: 0.05 has exponent -1, so p moves on by 3, past
    // "0.0", and the digit 5 follows. The separator overwrites the '.' of the pattern.
    std::memcpy(p, "0.000", 5);
    p[1] = decimal;
    p += 2 - exponent;
    std::memcpy(p, digits, 16);
    return static_cast<std::size_t>(p + size - text);
  }
  // The copies move 16 bytes whatever the digit count, and the returned length cuts off the
  // surplus. They fit because ScaledRound keeps at most 15 digits: a sign, 15 digits and 16 zeros
  // fill the 32 bytes of text exactly, so a higher limit there needs larger buffers here.
  std::memcpy(p, digits, 16);
  if (size <= exponent) {  // an integer: zeros up to the decimal point
    std::memset(p + size, '0', 16);
    return static_cast<std::size_t>(p + exponent - text);
  }
  // The separator overwrites the first fraction digit, and the fraction is then copied again
  // behind it: "12345" with exponent 3 becomes "123.45".
  p[exponent] = decimal;
  std::memcpy(p + exponent + 1, digits + exponent, 16);
  return static_cast<std::size_t>(p + size + 1 - text);
}

// Rounds to at most `precision` significant digits and at most `decimals` digits after
// the decimal point, halves away from zero.
void RoundDecimal(long double value, int precision, int decimals, TDecimalDigits& r) {
  r.Negative = std::signbit(value);
  if (std::isnan(value)) {
    r.Special = r.NaN = true;
    r.Negative = false;
    return;
  }
  if (std::isinf(value)) {
    r.Special = true;
    return;
  }
  long double a = std::fabs(value);
  if (a == 0) {
    // Negative zero loses its sign, so no format prints "-0".
    r.Negative = false;
    return;
  }
  if (ScaledDigitsFit(a, precision, decimals, r)) return;
  // 41 significant digits (correctly rounded) are exact enough that rounding them again at
  // 18 digits or fewer gives the correctly rounded result; only the first precision + 1 of
  // them are read.
  FloatDigits::TDecimal decimal;
  // One digit more than the precision is enough, because only the first dropped digit decides the
  // rounding.
  FloatDigits::Of(a, decimal, std::min(precision + 1, FloatDigits::Count));
  char* digits = decimal.Digits;
  r.Exponent = decimal.Exponent + 1;
  long long keep = std::min<long long>(precision, static_cast<long long>(r.Exponent) + decimals);
  // A negative count means the value lies below a tenth of the last decimal's unit: 0.0004 at 2
  // decimals has Exponent -3 and keep -1, so it is plain zero. A count of exactly 0 goes on, since
  // 0.006 still rounds up to 0.01.
  if (keep < 0) {
    r.Negative = false;
    r.Exponent = 0;
    return;
  }
  const std::size_t k = std::min(static_cast<std::size_t>(keep), static_cast<std::size_t>(FloatDigits::Count));
  const bool roundUp = k < static_cast<std::size_t>(FloatDigits::Count) && digits[k] >= '5';
  std::size_t size = k;
  if (roundUp) {
    // The carry runs left over the nines: 1299 cut to three digits with a 9 dropped turns 129 into
    // 130, and the zero is stripped below.
    std::size_t i = size;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits[0] = '1';  // all nines: 0.999 -> 0.1E+1
      size = 1;
      ++r.Exponent;
    } else {
      ++digits[i - 1];
    }
  }
  while (size > 0 && digits[size - 1] == '0') --size;
  // A value rounded away to nothing drops its sign: -0.001 at 2 decimals prints as "0.00".
  if (size == 0) {
    r.Negative = false;
    r.Exponent = 0;
  }
  std::memcpy(r.Digits, digits, size);
  r.Size = static_cast<int>(size);
}

// Copies the rounded digits into a string for the formats that pad and split them; the general
// format reads the fixed buffer directly.
TFloatRec FloatToDecimal(long double value, int precision, int decimals) {
  TDecimalDigits d;
  RoundDecimal(value, precision, decimals, d);
  TFloatRec r;
  r.Negative = d.Negative;
  r.Exponent = d.Exponent;
  r.Special = d.Special;
  if (d.Special) r.Digits = d.NaN ? "NAN" : "INF";
  else r.Digits.assign(d.Digits, static_cast<std::size_t>(d.Size));
  return r;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

std::string ExponentText(int exp, int minDigits, bool forceSign) {
  std::string s;
  if (exp < 0) s += '-';
  else if (forceSign) s += '+';
  // minDigits only pads with zeros: 5 with two digits and a forced sign is "+05", while 123 stays
  // "123".
  std::string d = std::to_string(exp < 0 ? -exp : exp);
  if (static_cast<int>(d.size()) < minDigits) d.insert(0, static_cast<std::size_t>(minDigits) - d.size(), '0');
  return s + d;
}

std::string SpecialText(const TFloatRec& r) {
  if (r.Digits == "NAN") return "NAN";
  return r.Negative ? "-INF" : "INF";
}

// The general format of rounded digits, written into a buffer instead of grown a piece
// at a time: every FloatToStr comes this way.
std::string FormatGeneral(bool negative, int exponent, const char* d, std::size_t size, int precision,
                          int expDigits, char decimal) {
  // Zero has no digits and must leave here, as the exponent branch reads d[0].
  if (size == 0) return "0";
  // Sign, up to 18 digits, a decimal separator, zeros up to the exponent's reach (at most
  // `precision` before the point, 3 after it) and an exponent of at most 4 digits and a sign.
  char text[64];
  char* p = text;
  if (negative) *p++ = '-';
  // With precision 15, 123456789012345 has exponent 15 and is written in full, while 10^15 has
  // exponent 16 and becomes "1E15". At the small end 0.0001 is still written out and 0.00001
  // becomes "1E-5".
  if (exponent > precision || exponent < -3) {
    *p++ = d[0];
    if (size > 1) {
      *p++ = decimal;
      std::memcpy(p, d + 1, size - 1);
      p += size - 1;
    }
    *p++ = 'E';
    const std::string e = ExponentText(exponent - 1, expDigits, false);
    std::memcpy(p, e.data(), e.size());
    p += e.size();
  } else if (exponent <= 0) {
    *p++ = '0';
    *p++ = decimal;
    std::memset(p, '0', static_cast<std::size_t>(-exponent));
    p += -exponent;
    std::memcpy(p, d, size);
    p += size;
  } else {
    const auto ex = static_cast<std::size_t>(exponent);
    // The digits carry no trailing zeros, so an integer gets them back here: "12" with exponent 4
    // is 1200.
    if (size <= ex) {
      std::memcpy(p, d, size);
      p += size;
      std::memset(p, '0', ex - size);
      p += ex - size;
    } else {
      std::memcpy(p, d, ex);
      p += ex;
      *p++ = decimal;
      std::memcpy(p, d + ex, size - ex);
      p += size - ex;
    }
  }
  return std::string(text, static_cast<std::size_t>(p - text));
}

std::string FormatGeneral(const TFloatRec& r, int precision, int expDigits, char decimal) {
  if (r.Special) return SpecialText(r);
  return FormatGeneral(r.Negative, r.Exponent, r.Digits.data(), r.Digits.size(), precision, expDigits, decimal);
}

std::string FormatExponent(const TFloatRec& r, int precision, int expDigits, char decimal) {
  if (r.Special) return SpecialText(r);
  std::string d = r.Digits;
  // Subtracting one moves the point from before the first digit to behind it; zero has no digits
  // and is given exponent 0.
  int exp = d.empty() ? 0 : r.Exponent - 1;
  // The mantissa always shows `precision` digits: 1.5 at precision 4 starts "1.500". precision
  // must be at least 1 because d[0] is read below; FloatToText's clamp sees to that.
  d.resize(static_cast<std::size_t>(precision), '0');
  std::string s = r.Negative ? "-" : "";
  s += d[0];
  if (precision > 1) {
    s += decimal;
    s.append(d, 1, std::string::npos);
  }
  s += 'E';
  s += ExponentText(exp, expDigits, true);
  return s;
}

// Integer digits and exactly `decimals` fraction digits of a rounded value.
void SplitFixed(const TFloatRec& r, int decimals, std::string& intPart, std::string& frac) {
  const std::string& d = r.Digits;
  intPart.clear();
  frac.clear();
  // "12345" with Exponent 3 splits into "123" and "45"; "5" with Exponent -1 takes the other
  // branch and gives "0" and "05".
  if (r.Exponent > 0) {
    auto ex = static_cast<std::size_t>(r.Exponent);
    intPart = d.substr(0, std::min(ex, d.size()));
    if (intPart.size() < ex) intPart.append(ex - intPart.size(), '0');
    if (d.size() > ex) frac = d.substr(ex);
  } else if (!d.empty()) {
    frac.assign(static_cast<std::size_t>(-r.Exponent), '0');
    frac += d;
  }
  if (intPart.empty()) intPart = "0";
  // Only pads as long as the value was rounded to the same number of decimals beforehand;
  // otherwise the resize would cut digits without rounding.
  frac.resize(static_cast<std::size_t>(decimals), '0');
}

std::string GroupThousands(const std::string& intPart, char separator) {
  std::string s;
  std::size_t n = intPart.size();
  for (std::size_t i = 0; i < n; ++i) {
    s += intPart[i];
    // Counting the digits still to come puts the groups right from the end: in 1234567 a separator
    // follows the 1 (6 left) and the 4 (3 left), and none trails.
    std::size_t left = n - i - 1;
    if (left > 0 && left % 3 == 0) s += separator;
  }
  return s;
}

// amount carries no sign; the layouts place it. With "$" and 1.00, positive format 2 gives "$
// 1.00", negative format 1 gives "-$1.00", and negative format 0 or an unknown number gives
// "($1.00)".
std::string CurrencyText(const std::string& amount, bool negative, const TFormatSettings& fs) {
  const std::string& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
    case 1: return amount + c;
    case 2: return c + " " + amount;
    case 3: return amount + " " + c;
    default: return c + amount;
    }
  }
  switch (fs.NegCurrFormat) {
  case 1: return "-" + c + amount;
  case 2: return c + "-" + amount;
  case 3: return c + amount + "-";
  case 4: return "(" + amount + c + ")";
  case 5: return "-" + amount + c;
  case 6: return amount + "-" + c;
  case 7: return amount + c + "-";
  case 8: return "-" + amount + " " + c;
  case 9: return "-" + c + " " + amount;
  case 10: return amount + " " + c + "-";
  case 11: return c + " " + amount + "-";
  case 12: return c + " -" + amount;
  case 13: return amount + "- " + c;
  case 14: return "(" + c + " " + amount + ")";
  case 15: return "(" + amount + " " + c + ")";
  default: return "(" + c + amount + ")";
  }
}

std::string FloatToText(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
  // The clamp keeps at least one digit, which FormatExponent needs, and at most 18, which the
  // buffers are sized for.
  precision = Clamp(precision, 1, kMaxPrecision);
  switch (format) {
  case ffExponent:
    return FormatExponent(FloatToDecimal(value, precision, kNoLimit), precision,
                          Clamp(digits, 0, 4), fs.DecimalSeparator);
  case ffFixed:
  case ffNumber:
  case ffCurrency: {
    digits = Clamp(digits, 0, kMaxPrecision);
    TFloatRec r = FloatToDecimal(value, precision, digits);
    if (r.Special) return SpecialText(r);
    // The precision ends before the units digit, so fixed notation would have to fill in zeros
    // that are not the value's digits. The general format takes over: 12345 at precision 3 gives
    // "1.23E4", without grouping or a currency sign.
    if (r.Exponent > precision)
      return FormatGeneral(FloatToDecimal(value, precision, kNoLimit), precision, 0,
                           fs.DecimalSeparator);
    std::string intPart, frac;
    SplitFixed(r, digits, intPart, frac);
    // Grouping is the one difference between ffFixed and ffNumber; currency is grouped too.
    if (format != ffFixed) intPart = GroupThousands(intPart, fs.ThousandSeparator);
    std::string amount = intPart;
    if (digits > 0) {
      amount += fs.DecimalSeparator;
      amount += frac;
    }
    // The sign comes from the rounded value, so a small negative amount that shows as zero gets
    // the positive layout.
    if (format == ffCurrency) return CurrencyText(amount, r.Negative, fs);
    return r.Negative ? "-" + amount : amount;
  }
  case ffGeneral:
  default: {
    char text[32];
    if (const std::size_t size = ShortGeneralText(value, precision, fs.DecimalSeparator, text))
      return std::string(text, size);
    TDecimalDigits d;
    RoundDecimal(value, precision, kNoLimit, d);
    if (d.Special) return d.NaN ? "NAN" : (d.Negative ? "-INF" : "INF");
    return FormatGeneral(d.Negative, d.Exponent, d.Digits, static_cast<std::size_t>(d.Size), precision,
                         Clamp(digits, 0, 4), fs.DecimalSeparator);
  }
  }
}

// Framework-style text to number. Blanks (spaces) may surround the number.
bool TextToFloat(const std::string& s, long double& value) {
  const char decimal = FormatSettings().DecimalSeparator;
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  // Only characters accepted below are copied over, which keeps out forms strtold itself would
  // take, such as "inf", "nan" and "0x10". The configured separator becomes '.', so with a comma
  // configured "1.5" is refused.
  std::string c;  // the number in the C locale's notation
  if (i < n && (s[i] == '+' || s[i] == '-')) c += s[i++];
  int mantissaDigits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    c += s[i++];
    ++mantissaDigits;
  }
  if (i < n && s[i] == decimal) {
    c += '.';
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      c += s[i++];
      ++mantissaDigits;
    }
  }
  // Digits on one side of the separator are enough: "5." and ".5" pass, "." does not.
  if (mantissaDigits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    c += 'e';
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) c += s[i++];
    int expDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      c += s[i++];
      ++expDigits;
    }
    // An 'e' must be followed by digits, so "1e" and "1e+" fail instead of being read as 1.
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  errno = 0;
  char* end = nullptr;
  long double v = std::strtold(c.c_str(), &end);
  if (end == c.c_str() || *end != '\0') return false;
  // Overflow is refused, while a number too small to represent is accepted as whatever strtold
  // returns for it.
  if (std::isinf(v)) return false;  // beyond the extended range
  value = v;
  return true;
}

[[noreturn]] void RaiseInvalidFloat(const std::string& s) {
  throw EConvertError("'" + s + "' is not a valid floating point value");
}

} // namespace

bool TryStrToFloat(const std::string& s, Extended& value) { return TextToFloat(s, value); }

bool TryStrToFloat(const std::string& s, double& value) {
  long double v;
  // The range is checked on the wider value before narrowing, so text too large for a double fails
  // and leaves value untouched.
  if (!TextToFloat(s, v) || std::fabs(v) > DBL_MAX) return false;
  value = static_cast<double>(v);
  return true;
}

bool TryStrToFloat(const std::string& s, float& value) {
  long double v;
  // The same check with the float's limit: "1e39" is a good double but fails here.
  if (!TextToFloat(s, v) || std::fabs(v) > FLT_MAX) return false;
  value = static_cast<float>(v);
  return true;
}

Extended StrToFloat(const std::string& s) {
  long double v;
  if (!TextToFloat(s, v)) RaiseInvalidFloat(s);
  return v;
}

Extended StrToFloatDef(const std::string& s, Extended defaultValue) {
  long double v;
  return TextToFloat(s, v) ? v : defaultValue;
}

std::string FloatToStr(Extended value) {
  // Most values a program shows are doubles written without an exponent: they take the one
  // pass straight away.
  char text[32];
  // Fifteen digits hide the binary tail of most decimal fractions: the double sum of 0.1 and 0.2
  // shows as "0.3". A return of 0 means the fast path declined, and FloatToText does the work.
  if (const std::size_t size = ShortGeneralText(value, 15, FormatSettings().DecimalSeparator, text))
    return std::string(text, size);
  return FloatToText(value, ffGeneral, 15, 0, FormatSettings());
}

std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
  return FloatToText(value, format, precision, digits, FormatSettings());
}

// ===================================================================================
// FormatFloat

namespace {

// "#,##0.0#" gives 4 integer placeholders, at least 1 integer digit, between 1 and 2 decimals, and
// Thousands set.
struct TPictureInfo {
  int IntPlaceholders = 0;  // '0' and '#' before the decimal point
  int MinIntDigits = 0;     // from the first '0' before the point
  int MaxDecimals = 0;      // placeholders after the point
  int MinDecimals = 0;      // up to the last '0' after the point
  bool Thousands = false;
  bool Scientific = false;
  int ExpDigits = 0;
};

// Splits the picture into sections at ';' outside quotes.
std::vector<std::string> SplitSections(const std::string& format) {
  // Starting with one section means sections[0] exists even for an empty picture. Quotes are
  // copied along, because the later passes need them to recognise literals.
  std::vector<std::string> sections(1);
  char quote = 0;
  for (char c : format) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.emplace_back();
      continue;
    }
    sections.back() += c;
  }
  return sections;
}

bool IsExponentAt(const std::string& f, std::size_t i) {
  // Without a sign behind it an 'E' is an ordinary literal; the size test comes before f[i + 1] is
  // read.
  return (f[i] == 'E' || f[i] == 'e') && i + 1 < f.size() && (f[i + 1] == '+' || f[i + 1] == '-');
}

TPictureInfo AnalysePicture(const std::string& f) {
  TPictureInfo info;
  bool afterPoint = false;
  int firstZero = -1;
  int lastDecimalZero = 0;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (!afterPoint) {
        // Placeholders after the first '0' count as required even when they are '#': "#0#" has its
        // first zero at index 1 and so needs 3 - 1 = 2 digits.
        if (c == '0' && firstZero < 0) firstZero = info.IntPlaceholders;
        ++info.IntPlaceholders;
      } else {
        ++info.MaxDecimals;
        if (c == '0') lastDecimalZero = info.MaxDecimals;
      }
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      // A comma anywhere before the point turns grouping on; its place in the picture does not
      // matter.
      if (!afterPoint) info.Thousands = true;
    } else if (IsExponentAt(f, i)) {
      info.Scientific = true;
      i += 2;
      while (i < f.size() && f[i] == '0') {
        ++info.ExpDigits;
        ++i;
      }
      // The exponent ends the analysis, so placeholders behind it are not counted.
      break;
    }
  }
  info.MinIntDigits = firstZero < 0 ? 0 : info.IntPlaceholders - firstZero;
  info.MinDecimals = lastDecimalZero;
  return info;
}

// Writes the number into the picture: digits into placeholders, literals as written.
std::string ApplyPicture(const std::string& f, const TPictureInfo& info,
                         const std::string& intDigitsIn, const std::string& fracDigits,
                         int exponent, const TFormatSettings& fs) {
  std::string intDigits = intDigitsIn;
  std::string out;
  const int nInt = static_cast<int>(intDigits.size());
  // With the picture "0" and the number 1234 this is 3: the three extra digits go out ahead of the
  // first placeholder, so none is lost.
  const int excess = nInt - info.IntPlaceholders;  // digits beyond the placeholders
  int intSeen = 0, fracSeen = 0;
  bool leadingDone = false;
  auto emitIntDigit = [&](int index) {
    out += intDigits[static_cast<std::size_t>(index)];
    int left = nInt - index - 1;
    // Grouping depends on the digits still to come rather than on the picture, so extra leading
    // digits are grouped like the others.
    if (info.Thousands && !info.Scientific && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
  };
  // Called wherever the integer part may begin or end, but acts once. The picture ".00" has no
  // integer placeholder, so the 12 of 12.5 goes out when the point is reached, and a picture
  // without any placeholder is served by the last call.
  auto emitLeading = [&] {
    if (leadingDone) return;
    leadingDone = true;
    for (int k = 0; k < excess; ++k) emitIntDigit(k);
  };
  bool afterPoint = false;
  char quote = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      else out += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
    } else if ((c == '0' || c == '#') && !afterPoint) {
      emitLeading();
      // Lines the digits up with the rightmost placeholders: 12 in "#,##0" has four places for two
      // digits, so the first two give negative indexes and print nothing. For 1234 in "0" the
      // index is 3, the last digit.
      int index = intSeen - (info.IntPlaceholders - nInt);
      if (index >= 0) emitIntDigit(index);
      ++intSeen;
    } else if ((c == '0' || c == '#') && afterPoint) {
      // FormatSection has already trimmed optional zeros, so a '#' beyond the remaining digits
      // prints nothing.
      if (fracSeen < static_cast<int>(fracDigits.size())) out += fracDigits[static_cast<std::size_t>(fracSeen)];
      ++fracSeen;
    } else if (c == '.' && !afterPoint) {
      emitLeading();
      afterPoint = true;
      // Without fraction digits the separator goes too: 5 in "0.##" prints "5".
      if (!fracDigits.empty()) out += fs.DecimalSeparator;
    } else if (c == ',') {
      // a thousand-separator marker, not a literal
    } else if (IsExponentAt(f, i)) {
      emitLeading();
      out += c;
      char sign = f[i + 1];
      // A minus is always written; a plus only if the picture has "E+", so "E-" leaves positive
      // exponents unsigned.
      if (exponent < 0) out += '-';
      else if (sign == '+') out += '+';
      std::string d = std::to_string(exponent < 0 ? -exponent : exponent);
      if (static_cast<int>(d.size()) < info.ExpDigits)
        d.insert(0, static_cast<std::size_t>(info.ExpDigits) - d.size(), '0');
      out += d;
      i += 2;
      while (i < f.size() && (f[i] == '0' || f[i] == '#')) ++i;
      // Steps back one place because the loop's own ++i follows.
      --i;
      afterPoint = true;
    } else {
      out += c;
    }
  }
  emitLeading();
  return out;
}

std::string FormatSection(const std::string& f, long double absValue, bool& isZero,
                          const TFormatSettings& fs) {
  TPictureInfo info = AnalysePicture(f);
  std::string intDigits, frac;
  int exponent = 0;
  if (info.Scientific) {
    // All placeholders together set the significant digits. 12345 in "0.00E+00" keeps 3 digits,
    // "123" with Exponent 5; one integer placeholder makes the exponent 4, and the result is
    // "1.23E+04".
    int sig = std::max(1, info.IntPlaceholders + info.MaxDecimals);
    TFloatRec r = FloatToDecimal(absValue, std::min(sig, kMaxPrecision), kNoLimit);
    isZero = r.Digits.empty();
    std::string d = r.Digits;
    if (!isZero) exponent = r.Exponent - info.IntPlaceholders;
    d.resize(static_cast<std::size_t>(std::max(sig, info.IntPlaceholders)), '0');
    intDigits = d.substr(0, static_cast<std::size_t>(info.IntPlaceholders));
    frac = d.substr(static_cast<std::size_t>(info.IntPlaceholders));
  } else {
    TFloatRec r = FloatToDecimal(absValue, kMaxPrecision, info.MaxDecimals);
    // Zero is judged after rounding, so a tiny value that shows no digits counts as zero for the
    // caller.
    isZero = r.Digits.empty();
    SplitFixed(r, info.MaxDecimals, intDigits, frac);
    // SplitFixed writes "0" for an empty integer part. Dropping it lets '#' print nothing, so 0.5
    // in "#.0" is ".5", and the padding below brings it back for "0.0".
    if (intDigits == "0") intDigits.clear();
    if (static_cast<int>(intDigits.size()) < info.MinIntDigits)
      intDigits.insert(0, static_cast<std::size_t>(info.MinIntDigits) - intDigits.size(), '0');
  }
  while (static_cast<int>(frac.size()) > info.MinDecimals && frac.back() == '0') frac.pop_back();
  return ApplyPicture(f, info, intDigits, frac, exponent, fs);
}

} // namespace

std::string FormatFloat(const std::string& format, Extended value) {
  const TFormatSettings& fs = FormatSettings();
  if (std::isnan(value) || std::isinf(value) || format.empty())
    return FloatToText(value, ffGeneral, 15, 0, fs);
  std::vector<std::string> sections = SplitSections(format);
  // Beyond 18 integer digits the picture cannot hold the value exactly.
  if (std::fabs(value) >= 1e18L) return FloatToText(value, ffGeneral, 15, 0, fs);
  const bool negative = value < 0;
  const long double a = std::fabs(value);
  bool isZero = false;
  std::string result;
  // The negative section receives the absolute value and must supply its own sign. If it is
  // missing or empty, the first section is used and a '-' is put in front.
  bool useNegSection = negative && sections.size() >= 2 && !sections[1].empty();
  const std::string& section = useNegSection ? sections[1] : sections[0];
  result = FormatSection(section, a, isZero, fs);
  // The first formatting has to run before this test, since only it knows whether the value rounds
  // to zero: 0.001 with "0.00;;none" prints "none".
  if (isZero && sections.size() >= 3 && !sections[2].empty()) {
    bool dummy;
    return FormatSection(sections[2], 0, dummy, fs);
  }
  // No sign is added to a number that rounded to zero, so -0.001 in "0.00" is "0.00".
  if (negative && !useNegSection && !isZero) result.insert(0, 1, '-');
  return result;
}

// ===================================================================================
// Format

namespace {

[[noreturn]] void RaiseFormatError(const std::string& format) {
  throw EConvertError("Format '" + format + "' invalid or incompatible with argument");
}

// Pads to `width` characters (code points).
void Pad(std::string& s, int width, bool left) {
  if (width <= 0) return;
  // Counting code points keeps columns aligned for accented letters, which take several bytes but
  // one place.
  std::size_t len = Utf8Length(s);
  if (len >= static_cast<std::size_t>(width)) return;
  std::size_t fill = static_cast<std::size_t>(width) - len;
  if (left) s.append(fill, ' ');
  else s.insert(0, fill, ' ');
}

// The first `count` code points.
std::string Utf8Prefix(const std::string& s, std::size_t count) {
  std::size_t pos = 0;
  // Advancing by whole code points means the cut never falls inside a multi-byte character; a
  // count past the end returns all of s.
  for (std::size_t k = 0; k < count && pos < s.size(); ++k) Utf8Next(s, pos);
  return s.substr(0, pos);
}

} // namespace

std::string Format(const std::string& format, std::initializer_list<TVarRec> argList) {
  const TVarRec* args = argList.begin();
  const std::size_t argCount = argList.size();
  const TFormatSettings& fs = FormatSettings();
  std::string out;
  std::size_t next = 0;  // index of the next argument
  const std::size_t n = format.size();
  // Serves '*', which takes its number from the argument list, so those arguments stand before the
  // value they format.
  auto takeInt = [&]() -> long long {
    if (next >= argCount) RaiseFormatError(format);
    const TVarRec& a = args[next++];
    if (a.VType != TVarRec::vtInteger && a.VType != TVarRec::vtInt64) RaiseFormatError(format);
    return a.VInteger;
  };
  for (std::size_t i = 0; i < n; ++i) {
    char c = format[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (++i >= n) RaiseFormatError(format);
    if (format[i] == '%') {
      out += '%';
      continue;
    }
    // ["index:"] ["-"] [width] ["." precision] type
    auto readNumber = [&](long long& value) -> bool {
      if (format[i] == '*') {
        value = takeInt();
        ++i;
        return true;
      }
      if (format[i] < '0' || format[i] > '9') return false;
      value = 0;
      while (i < n && format[i] >= '0' && format[i] <= '9') {
        value = value * 10 + (format[i] - '0');
        // The cap keeps a long run of digits from overflowing. Numbers from '*' do not pass
        // through it, which is why the width is checked again below.
        if (value > 1000000) RaiseFormatError(format);
        ++i;
      }
      return true;
    };
    long long number = 0;
    bool haveNumber = false;
    bool left = false;
    long long width = 0, precision = -1;
    // The first number may be an argument index or a width, and only the character after it tells:
    // in "%1:8d" the 1 is an index, in "%8d" the 8 is the width.
    if (readNumber(number)) {
      haveNumber = true;
      if (i < n && format[i] == ':') {
        if (number < 0) RaiseFormatError(format);
        // Indexes count from 0, and later specifiers continue from here: "%1:s %s" prints
        // arguments 1 and 2. Whether the index exists is checked when the argument is taken.
        next = static_cast<std::size_t>(number);
        ++i;
        haveNumber = false;
      }
    }
    if (i >= n) RaiseFormatError(format);
    if (!haveNumber) {
      if (format[i] == '-') {
        left = true;
        ++i;
        if (i >= n) RaiseFormatError(format);
      }
      haveNumber = readNumber(number);
      if (i >= n) RaiseFormatError(format);
    }
    if (haveNumber) {
      width = number;
      if (width < -1000000 || width > 1000000) RaiseFormatError(format);
      if (width < 0) {  // a negative "*" width left-justifies
        left = true;
        width = -width;
      }
    }
    if (format[i] == '.') {
      ++i;
      if (i >= n) RaiseFormatError(format);
      if (!readNumber(precision)) precision = 0;
      // -1 stands for no precision given, so each type below can choose its own default; a bare
      // "." means 0.
      if (precision < 0) precision = -1;  // a negative "*" precision means none
      if (i >= n) RaiseFormatError(format);
    }
    char type = format[i];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
    if (next >= argCount) RaiseFormatError(format);
    const TVarRec& a = args[next++];
    const bool isInt = a.VType == TVarRec::vtInteger || a.VType == TVarRec::vtInt64;
    std::string text;
    switch (type) {
    case 'd':
    case 'u':
    case 'x': {
      if (!isInt) RaiseFormatError(format);
      bool negative = false;
      unsigned long long magnitude;
      if (type == 'd') {
        negative = a.VInteger < 0;
        magnitude = negative ? 0ULL - static_cast<unsigned long long>(a.VInteger)
                             : static_cast<unsigned long long>(a.VInteger);
      } else if (a.VType == TVarRec::vtInteger) {
        // A 32-bit argument keeps its width: -1 with %x gives "FFFFFFFF", while an Int64 of -1
        // gives sixteen F's.
        magnitude = static_cast<std::uint32_t>(a.VInteger);
      } else {
        magnitude = static_cast<unsigned long long>(a.VInteger);
      }
      text = type == 'x' ? UnsignedToHex(magnitude, 0) : UnsignedToDec(magnitude);
      if (precision > 32) precision = 32;
      if (precision > static_cast<long long>(text.size()))
        text.insert(0, static_cast<std::size_t>(precision) - text.size(), '0');
      // The sign goes on after the zero padding and is not counted in the precision: -5 with
      // "%.3d" is "-005".
      if (negative) text.insert(0, 1, '-');
      break;
    }
    case 'e':
    case 'f':
    case 'g':
    case 'n':
    case 'm': {
      long double v;
      if (a.VType == TVarRec::vtExtended) v = a.VExtended;
      else if (isInt) v = static_cast<long double>(a.VInteger);
      else RaiseFormatError(format);
      // For 'e' and 'g' the precision means significant digits, for 'f', 'n' and 'm' it means
      // decimals. A missing one stays negative through the min and picks the default in the
      // switch.
      int p = static_cast<int>(std::min<long long>(precision, kMaxPrecision));
      switch (type) {
      case 'e': text = FloatToText(v, ffExponent, p < 0 ? 15 : p, 3, fs); break;
      case 'g': text = FloatToText(v, ffGeneral, p < 0 ? 15 : p, 3, fs); break;
      case 'f': text = FloatToText(v, ffFixed, kMaxPrecision, p < 0 ? 2 : p, fs); break;
      case 'n': text = FloatToText(v, ffNumber, kMaxPrecision, p < 0 ? 2 : p, fs); break;
      default: text = FloatToText(v, ffCurrency, kMaxPrecision, p < 0 ? fs.CurrencyDecimals : p, fs); break;
      }
      break;
    }
    case 's': {
      if (a.VType == TVarRec::vtString) text.assign(a.VString.data(), a.VString.size());
      else if (a.VType == TVarRec::vtChar) text.assign(1, a.VChar);
      else RaiseFormatError(format);
      // For strings the precision is a maximum length in code points: "%.2s" of "abc" gives "ab".
      if (precision >= 0) text = Utf8Prefix(text, static_cast<std::size_t>(precision));
      break;
    }
    case 'p': {
      if (a.VType != TVarRec::vtPointer) RaiseFormatError(format);
      text = UnsignedToHex(reinterpret_cast<std::uintptr_t>(a.VPointer), 2 * sizeof(void*));
      break;
    }
    default:
      RaiseFormatError(format);
    }
    // Padding comes last, so sign, leading zeros and currency text all count towards the width;
    // longer text is not cut.
    Pad(text, static_cast<int>(width), left);
    out += text;
  }
  return out;
}

// ===================================================================================
// Strings

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  // For text of blanks alone the first loop stops at e, and the result is empty.
  return s.substr(b, e - b);
}

std::string TrimLeft(const std::string& s) {
  std::size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return s.substr(b);
}

std::string TrimRight(const std::string& s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

std::string UpperCase(const std::string& s) {
  std::string r = s;
  // Only ASCII letters change, so the bytes of multi-byte UTF-8 characters pass through untouched;
  // AnsiUpperCase handles other alphabets.
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

int CompareStr(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned bytes, UTF-8 text sorts in code point order; signed chars would put
    // accented letters before 'A'.
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareText(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    // Folding to upper case affects more than letters: '_' (0x5F) sorts after every letter here,
    // while by raw bytes it stands before the lower-case ones.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x - y;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }
bool SameStr(const std::string& a, const std::string& b) { return a == b; }

namespace {

// Simple case mappings of Latin, Greek and Cyrillic letters whose two forms have the
// same UTF-8 length (so positions in upper- and lower-cased text correspond).
char32_t ToUpperCp(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  // 0xF7 is the division sign, not a letter. The sharp s at 0xDF lies below the range and stays as
  // it is.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // In these ranges capitals are even and small letters odd (0x101 to 0x100); the ranges on the
    // next test have it the other way round (0x13A to 0x139). The dotless i at 0x131 and the long
    // s at 0x17F have one-byte capitals, so they are left alone to keep the length.
    if ((c <= 0x12F || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && (c & 1))
      return c - 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && !(c & 1)) return c - 1;
    return c;
  }
  // The final sigma 0x3C2 shares the capital 0x3A3 with the ordinary sigma; subtracting 0x20 would
  // give 0x3A2, which is no letter.
  if (c >= 0x3B1 && c <= 0x3CB) return c == 0x3C2 ? 0x3A3 : c - 0x20;
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF)) &&
      (c & 1))
    return c - 1;
  if (c >= 0x4C1 && c <= 0x4CE && !(c & 1)) return c - 1;
  if (c == 0x4CF) return 0x4C0;
  return c;
}

// Mirrors ToUpperCp range by range, so a change to one needs the same change in the other. Both
// ways are not exact inverses: capital sigma comes back as the ordinary small sigma, never the
// final one.
char32_t ToLowerCp(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    if ((c <= 0x12F || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) && !(c & 1))
      return c + 1;
    if (((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) && (c & 1)) return c + 1;
    return c;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if (((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF)) &&
      !(c & 1))
    return c + 1;
  if (c >= 0x4C1 && c <= 0x4CE && (c & 1)) return c + 1;
  if (c == 0x4C0) return 0x4CF;
  return c;
}

template <class F>
std::string MapCase(const std::string& s, F map) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    std::size_t start = pos;
    char32_t c = Utf8Next(s, pos);
    // A replacement character that is really in the text takes three bytes, so one that used up a
    // single byte marks a byte that could not be decoded.
    if (c == 0xFFFD && pos - start == 1 && static_cast<unsigned char>(s[start]) >= 0x80) {
      out += s[start];  // keep an invalid byte as it is
      continue;
    }
    Utf8Append(out, map(c));
  }
  return out;
}

// Alphabetical sort key of a lower-case code point: 'ё' right after 'е'.
long long CollationKey(char32_t lower) {
  // The factor 4 leaves room between neighbours: 0x435 * 4 + 2 falls after 'е' and before 'ж' at
  // 0x436 * 4, whereas the plain code 0x451 would sort after 'я'.
  if (lower == 0x451) return 0x435LL * 4 + 2;
  return static_cast<long long>(lower) * 4;
}

int AnsiCompare(const std::string& a, const std::string& b, bool caseSensitive) {
  std::size_t pa = 0, pb = 0;
  int caseOrder = 0;  // first case difference: lower-case sorts first
  while (pa < a.size() && pb < b.size()) {
    char32_t ca = Utf8Next(a, pa), cb = Utf8Next(b, pb);
    long long ka = CollationKey(FoldCaseCp(ca)), kb = CollationKey(FoldCaseCp(cb));
    if (ka != kb) return ka < kb ? -1 : 1;
    // Only the first case difference is kept, and it counts only if the texts are otherwise equal:
    // "a" sorts before "A", but "Ab" still sorts before "ac".
    if (caseOrder == 0 && ca != cb) caseOrder = (ca == ToLowerCp(ca)) ? -1 : 1;
  }
  // When one text is the beginning of the other, the shorter sorts first, whatever the case
  // differences.
  if (pa < a.size()) return 1;
  if (pb < b.size()) return -1;
  return caseSensitive ? caseOrder : 0;
}

} // namespace

// Going up and then down brings together letters that share a capital: the final sigma 0x3C2
// becomes 0x3A3 and then 0x3C3, so both small sigmas compare equal.
char32_t FoldCaseCp(char32_t c) { return ToLowerCp(ToUpperCp(c)); }
std::string FoldCase(const std::string& s) { return MapCase(s, FoldCaseCp); }

std::string AnsiUpperCase(const std::string& s) { return MapCase(s, ToUpperCp); }
std::string AnsiLowerCase(const std::string& s) { return MapCase(s, ToLowerCp); }
int AnsiCompareText(const std::string& a, const std::string& b) { return AnsiCompare(a, b, false); }
int AnsiCompareStr(const std::string& a, const std::string& b) { return AnsiCompare(a, b, true); }
bool AnsiSameText(const std::string& a, const std::string& b) { return AnsiCompare(a, b, false) == 0; }
// Compares bytes directly; the collation is not needed for exact equality.
bool AnsiSameStr(const std::string& a, const std::string& b) { return a == b; }

std::string StringReplace(const std::string& s, const std::string& oldPattern,
                          const std::string& newPattern, TReplaceFlags flags) {
  // An empty pattern is found at every position without moving forward, so the loop below would
  // not end.
  if (oldPattern.empty()) return s;
  const bool all = (flags & rfReplaceAll) != 0;
  // The case-sensitive search reads the text itself; only the case-insensitive one needs
  // folded copies.
  std::string foldedHay, foldedNeedle;
  std::string_view hay = s, needle = oldPattern;
  if (flags & rfIgnoreCase) {
    foldedHay = FoldCase(s);
    foldedNeedle = FoldCase(oldPattern);
    // The case mapping keeps byte lengths, so positions in `hay` are positions in `s`.
    hay = foldedHay;
    needle = foldedNeedle;
  }
  std::size_t at = hay.find(needle);
  if (at == std::string_view::npos) return s;
  std::string out;
  out.reserve(s.size() + (newPattern.size() > needle.size() ? newPattern.size() - needle.size() : 0));
  std::size_t from = 0;
  while (at != std::string_view::npos) {
    // Copies from s and not from the folded text, so everything outside the matches keeps its
    // case.
    out.append(s, from, at - from);
    out += newPattern;
    // The search goes on behind the match in the source, so matches do not overlap and inserted
    // text is not searched again: "aa" to "b" turns "aaa" into "ba".
    from = at + needle.size();
    if (!all) break;
    at = hay.find(needle, from);
  }
  out.append(s, from, std::string::npos);
  return out;
}

int Pos(const std::string& sub, const std::string& s) { return PosEx(sub, s, 1); }

int PosEx(const std::string& sub, const std::string& s, int offset) {
  // Positions count bytes from 1, and 0 means not found, which also covers an empty sub and an
  // offset outside the text. PosEx("b", "abcb", 3) is 4.
  if (sub.empty() || offset < 1 || static_cast<std::size_t>(offset) > s.size()) return 0;
  std::size_t at = s.find(sub, static_cast<std::size_t>(offset - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(const std::string& s, int index, int count) {
  if (count <= 0) return std::string();
  // An index below 1 moves to the start without shortening the count: Copy("abc", -1, 2) is "ab".
  // Index and count are in bytes, so a cut may fall inside a UTF-8 character.
  if (index < 1) index = 1;
  auto start = static_cast<std::size_t>(index - 1);
  if (start >= s.size()) return std::string();
  return s.substr(start, static_cast<std::size_t>(count));
}

std::string Copy(const std::string& s, int index) {
  return Copy(s, index, std::numeric_limits<int>::max());
}

std::string QuotedStr(const std::string& s) { return AnsiQuotedStr(s, '\''); }

std::string AnsiQuotedStr(const std::string& s, char quote) {
  std::string r;
  r.reserve(s.size() + 2);
  r += quote;
  for (char c : s) {
    r += c;
    // Doubling an inner quote is what lets AnsiDequotedStr tell it from the closing one: it's
    // becomes 'it''s'.
    if (c == quote) r += quote;
  }
  r += quote;
  return r;
}

std::string AnsiDequotedStr(const std::string& s, char quote) {
  // Text that does not begin with the quote is returned unchanged, so unquoted input may be passed
  // in.
  if (s.empty() || s[0] != quote) return s;
  std::string r;
  std::size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        i += 2;
        continue;
      }
      ++i;  // the closing quote; what follows it is dropped
      break;
    }
    r += s[i++];
  }
  // An unterminated text such as 'abc reaches its end without a closing quote and is returned as
  // it came, opening quote included. 'abc'def gives abc, because its quote was closed; ''x has
  // nothing between the quotes and does not end in one, so it too comes back whole.
  const bool consumed = i >= s.size();
  if ((r.empty() || consumed) && s.back() != quote) return s;
  return r;
}

// ===================================================================================
// The user's home folder

std::string UserHomeFolder() {
  // An empty HOME is treated like a missing one.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // Without HOME the account entry names the folder, as login shells and desktop libraries
  // take it, so that settings do not land in whatever folder the process was started in.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to suggest, hence the fixed starting size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  // ERANGE means the entry did not fit; the buffer doubles until it does or has reached 1 MiB. Any
  // other failure ends the loop with found still null.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  // pw_dir points into buffer, so it has to be copied into the returned string before buffer goes
  // away. Without a usable entry the result is empty, which callers must be ready for.
  if (found != nullptr && found->pw_dir != nullptr && *found->pw_dir) return found->pw_dir;
  return std::string();
}
