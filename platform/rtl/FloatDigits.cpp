#include "platform/rtl/FloatDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace FloatDigits {

namespace {

using UInt128 = unsigned __int128;

constexpr std::uint64_t Powers10[20] = {1ULL,
                                        10ULL,
                                        100ULL,
                                        1000ULL,
                                        10000ULL,
                                        100000ULL,
                                        1000000ULL,
                                        10000000ULL,
                                        100000000ULL,
                                        1000000000ULL,
                                        10000000000ULL,
                                        100000000000ULL,
                                        1000000000000ULL,
                                        10000000000000ULL,
                                        100000000000000ULL,
                                        1000000000000000ULL,
                                        10000000000000000ULL,
                                        100000000000000000ULL,
                                        1000000000000000000ULL,
                                        10000000000000000000ULL};

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the 8 digits of `value` (< 10^8), leading zeros included.
void PutEightDigits(char* out, std::uint32_t value) {
  for (int i = 6; i >= 0; i -= 2) {
    std::memcpy(out + i, DigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
}

// Writes `count` digits of `value` (< 10^count, count ≤ 20), leading zeros included.
void PutDigits(char* out, std::uint64_t value, int count) {
  char all[24];
  const std::uint64_t high = value / 10000000000000000ULL;  // below 10^4
  const std::uint64_t low = value % 10000000000000000ULL;
  PutEightDigits(all, static_cast<std::uint32_t>(high));
  PutEightDigits(all + 8, static_cast<std::uint32_t>(low / 100000000));
  PutEightDigits(all + 16, static_cast<std::uint32_t>(low % 100000000));
  std::memcpy(out, all + 24 - count, static_cast<std::size_t>(count));
}

int DigitCount(std::uint64_t value) {
  int n = 1;
  while (n < 20 && value >= Powers10[n]) ++n;
  return n;
}

// Rounds Count + 1 or more digits (and whatever `sticky` says lies beyond them) to Count
// digits, halves to even; a carry out of the first digit raises the exponent.
void RoundToCount(char* digits, int available, bool sticky, TDecimal& out, int exponent) {
  const char next = digits[Count];
  for (int i = Count + 1; i < available && !sticky; ++i) sticky = digits[i] != '0';
  const bool odd = ((digits[Count - 1] - '0') & 1) != 0;
  const bool up = next > '5' || (next == '5' && (sticky || odd));
  if (up) {
    int i = Count;
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits[0] = '1';  // all nines: 9.99… -> 1.00… × 10
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  std::memcpy(out.Digits, digits, Count);
  out.Exponent = exponent;
}

} // namespace

bool FromSignificand(long double value, TDecimal& out, int needed) {
  static_assert(std::numeric_limits<long double>::digits <= 64, "the significand must fit 64 bits");
  if (!(value > 0) || !std::isfinite(value)) return false;
  std::uint64_t significand = 0;
  int shift = 0;  // value = significand / 2^shift
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    // The x87 extended format: a 64-bit significand with its leading bit, then 15 bits of
    // exponent biased by 16383.
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    std::memcpy(&significand, bytes, 8);
    const int biased = (bytes[8] | bytes[9] << 8) & 0x7FFF;
    if (biased == 0) return false;  // subnormal: far below the range covered here
    shift = 16383 + 63 - biased;
  } else {
    int binaryExponent = 0;
    const long double fraction = std::frexp(value, &binaryExponent);  // fraction in [0.5, 1)
    significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    shift = 64 - binaryExponent;
  }
  const int zeros = __builtin_ctzll(significand);
  significand >>= zeros;
  shift -= zeros;

  // Digits are made with 128-bit products: the fraction below 2^shift times a power of
  // ten must stay below 2^128, so a shift beyond 124 (values below about 1e-19) is left
  // to the C library, as is an integer of more than 64 bits.
  std::uint64_t integer = 0;
  UInt128 rest = 0;
  if (shift <= 0) {
    if (shift < 0 && (-shift >= 64 || (significand >> (64 + shift)) != 0)) return false;
    integer = significand << -shift;
    shift = 0;
  } else {
    if (shift > 124) return false;
    integer = shift >= 64 ? 0 : significand >> shift;
    rest = shift >= 64 ? UInt128(significand) : UInt128(significand & ((std::uint64_t(1) << shift) - 1));
  }

  // The exact digits, made until the first `needed` of the rounded ones are known: Count + 1
  // digits and whether anything follows them decide the rounding, but a carry out of the
  // rounding reaches the first `needed` only across nines, so a digit other than 9 between
  // them and the last rounded digit settles them. A chunk may run past Count + 1.
  char digits[Count + 1 + 20];
  int have = 0;
  int exponent = 0;
  if (integer != 0) {
    have = static_cast<int>(std::to_chars(digits, digits + 20, integer).ptr - digits);
    exponent = have - 1;
  }
  needed = std::clamp(needed, 1, Count);
  const auto settled = [&] {
    for (int i = needed; i < have && i < Count; ++i)
      if (digits[i] != '9') return true;
    return false;
  };
  const UInt128 mask = shift == 0 ? 0 : (UInt128(1) << shift) - 1;
  // 10^chunk ≤ 2^(128 − shift), since log10(2) > 0.3.
  const int chunk = shift == 0 ? 19 : std::min(19, (128 - shift) * 3 / 10);
  int consumed = 0;  // digits after the decimal point made before the first significant one
  while (have <= Count && rest != 0) {
    if (have > needed && settled()) {
      std::memcpy(out.Digits, digits, static_cast<std::size_t>(std::min(have, Count)));
      out.Exponent = exponent;
      return true;
    }
    const UInt128 product = rest * Powers10[chunk];
    const auto part = static_cast<std::uint64_t>(product >> shift);
    rest = product & mask;
    if (have == 0) {
      if (part == 0) {
        consumed += chunk;
        continue;
      }
      const int n = DigitCount(part);
      exponent = -(consumed + chunk - n + 1);
      PutDigits(digits, part, n);
      have = n;
      continue;
    }
    PutDigits(digits + have, part, chunk);
    have += chunk;
  }
  if (have < Count + 1) {
    std::memset(digits + have, '0', static_cast<std::size_t>(Count + 1 - have));
    have = Count + 1;
  }
  RoundToCount(digits, have, rest != 0, out, exponent);
  return true;
}

void FromPrintf(long double value, TDecimal& out) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.40Le", value);
  int n = 0;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && n < Count) out.Digits[n++] = *p;
  out.Exponent = std::atoi(p + 1);
}

} // namespace FloatDigits
