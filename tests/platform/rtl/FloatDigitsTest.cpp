#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/rtl/FloatDigits.h"
#include "platform/rtl/SysUtils.h"

namespace {

using FloatDigits::Count;
using FloatDigits::TDecimal;

// Values that stress the digits: every scale the integer arithmetic covers and beyond it,
// doubles and floats of every exponent, dyadic values with few bits (whose exact expansions
// end within or just after the 41 digits, so ties decide the rounding), powers of ten and
// their neighbours (runs of nines and zeros), the sums the program shows (three decimals),
// and the ends of each format.
std::vector<long double> StressValues(int Rounds) {
  std::vector<long double> v;
  std::mt19937_64 random(20261213);
  for (int i = 0; i < Rounds; ++i) {
    const std::uint64_t significand = random() | (std::uint64_t(1) << 63);
    v.push_back(std::ldexp(static_cast<long double>(significand), static_cast<int>(random() % 260) - 200));
    const std::uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) v.push_back(std::fabs(d));
    const auto bits32 = static_cast<std::uint32_t>(random());
    float f;
    std::memcpy(&f, &bits32, sizeof f);
    if (std::isfinite(f)) v.push_back(std::fabs(f));
    const std::uint64_t few = random() >> (random() % 64);
    v.push_back(std::ldexp(static_cast<long double>(few), -static_cast<int>(random() % 140)));
    v.push_back(std::floor(static_cast<double>(random() % 100000000) * 0.1) * 0.001);
  }
  for (int e = -30; e <= 30; ++e) {
    const long double p = std::pow(10.0L, e);
    for (long double x : {p, std::nextafter(p, 0.0L), std::nextafter(p, LDBL_MAX),
                          static_cast<long double>(std::nextafter(static_cast<double>(p), 0.0)),
                          static_cast<long double>(std::nextafter(static_cast<double>(p), DBL_MAX)),
                          static_cast<long double>(static_cast<float>(p)), 5 * p, 0.5L * p, 0.95L * p})
      v.push_back(x);
  }
  // A value just below a half at 15 digits whose 41-digit rounding reaches the half.
  v.push_back(0.1234567890123449999999999999999999999999999L);
  for (long double x : {LDBL_MIN, LDBL_MAX, LDBL_TRUE_MIN, static_cast<long double>(DBL_MIN),
                        static_cast<long double>(DBL_MAX), static_cast<long double>(DBL_TRUE_MIN),
                        static_cast<long double>(FLT_MIN), static_cast<long double>(FLT_MAX),
                        static_cast<long double>(FLT_TRUE_MIN), 1.0L, 0.5L, 0.1L, 0.05L, 0.001L,
                        18446744073709551615.0L, 18446744073709551616.0L, 9999999999999999999.0L,
                        std::ldexp(1.0L, -124), std::ldexp(1.0L, -125), std::ldexp(3.0L, -125),
                        std::ldexp(static_cast<long double>(UINT64_MAX), -124),
                        std::ldexp(static_cast<long double>(UINT64_MAX), -188)})
    v.push_back(x);
  return v;
}

// The integer arithmetic gives the C library's digits, as many as asked for, wherever it
// applies, and covers the values a grid shows.
TEST(FloatDigitsTest, SignificandDigitsEqualThePrintfDigits) {
  int fast = 0;
  for (long double value : StressValues(6000)) {
    TDecimal expected;
    FloatDigits::FromPrintf(value, expected);
    for (int needed : {1, 2, 16, 19, 40, Count}) {
      TDecimal got;
      if (!FloatDigits::FromSignificand(value, got, needed)) continue;
      ++fast;
      ASSERT_EQ(got.Exponent, expected.Exponent) << std::scientific << value << " needing " << needed;
      ASSERT_EQ(std::string(got.Digits, needed), std::string(expected.Digits, needed))
          << std::scientific << value << " needing " << needed;
    }
  }
  EXPECT_GT(fast, 100000);
  TDecimal d;
  for (long double covered : {1e-18L, 0.001L, 1.0L, 1234.567L, 18446744073709551615.0L, std::ldexp(1.0L, -124)})
    EXPECT_TRUE(FloatDigits::FromSignificand(covered, d)) << covered;
  for (long double left : {0.0L, -1.0L, 18446744073709551616.0L, std::ldexp(1.0L, -125), LDBL_TRUE_MIN, LDBL_MAX,
                           std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN()})
    EXPECT_FALSE(FloatDigits::FromSignificand(left, d)) << left;
}

// The text of a value in the exponent form at a precision, as the conversions made it
// from the C library's 41 digits before they took them from the integer arithmetic:
// halves rounded away from zero at the precision.
std::string ReferenceExponentText(long double value, int precision) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.40Le", std::fabs(value));  // zero: all digits 0
  std::string digits;
  const char* p = buffer;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits += *p;
  int exponent = std::atoi(p + 1);
  const bool up = digits[static_cast<size_t>(precision)] >= '5';
  digits.resize(static_cast<size_t>(precision));
  if (up) {
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits = "1" + std::string(static_cast<size_t>(precision - 1), '0');
      ++exponent;
    } else {
      ++digits[i - 1];
    }
  }
  std::string s = std::signbit(value) && value != 0 ? "-" : "";
  s += digits[0];
  if (precision > 1) s += "." + digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return s + e;
}

// The exponent form at the precisions in use over the stress values and their negatives
// gives the text it gave when the digits came from the C library; so do the general and
// fixed forms and FormatFloat for the edge values.
TEST(FloatDigitsTest, ConversionsGiveTheTextsOfThePrintfDigits) {
  TFormatSettings settings = DefaultFormatSettings();
  settings.DecimalSeparator = '.';
  settings.ThousandSeparator = ',';
  TFormatSettingsScope scope(settings);
  std::vector<long double> values = StressValues(150);
  for (long double x : {0.0L, -0.0L, LDBL_TRUE_MIN, LDBL_MAX, static_cast<long double>(DBL_TRUE_MIN), 0.5L,
                        0.125L, 2.5L, 0.15L, 1.0L / 3.0L, 0.9999999999999999999L, 999999999999999999.5L})
    values.push_back(x);
  for (long double value : values)
    for (long double signed_value : {value, -value})
      for (int precision : {1, 2, 3, 7, 14, 15, 16, 17, 18})
        ASSERT_EQ(FloatToStrF(signed_value, ffExponent, precision, 4), ReferenceExponentText(signed_value, precision))
            << std::scientific << signed_value << " at " << precision;

  // The texts the conversions gave before (taken from the build before the change).
  struct Case {
    long double value;
    const char* general;
    const char* fixed3;
    const char* picture;
  } cases[] = {
      {-0.0L, "0", "0.000", "0.000"},
      {static_cast<long double>(DBL_TRUE_MIN), "4.94065645841247E-324", "0.000", "0.000"},
      {LDBL_TRUE_MIN, "3.64519953188247E-4951", "0.000", "0.000"},
      {LDBL_MAX, "1.18973149535723E4932", "1.18973149535723177E4932", "1.18973149535723E4932"},
      {0.0005L, "0.0005", "0.000", "0.0005"},
      {0.0004999999999999999999L, "0.0005", "0.000", "0.0005"},
      {2.0005L, "2.0005", "2.001", "2.0005"},
      {static_cast<double>(2.0005L), "2.0005", "2.001", "2.0005"},
      {static_cast<long double>(1.05f), "1.04999995231628", "1.050", "1.050"},
      {999999999999999.5L, "1E15", "999999999999999.500", "999,999,999,999,999.500"},
      {0.9999999999999995L, "1", "1.000", "1.000"},
      {-123456.78949999999L, "-123456.7895", "-123456.789", "-123,456.7895"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FloatToStr(c.value), c.general) << std::scientific << c.value;
    EXPECT_EQ(FloatToStrF(c.value, ffFixed, 18, 3), c.fixed3) << std::scientific << c.value;
    EXPECT_EQ(FormatFloat("#,##0.000###", c.value), c.picture) << std::scientific << c.value;
  }
}

// Values are rounded from one product with a power of ten where that product decides the
// digits: over short decimals (how sums, densities and typed values mostly look), their
// neighbours, halves and the places a rounding carries into a new decade, every precision
// and the fixed form at a few decimals give the texts the exact digits give.
TEST(FloatDigitsTest, ShortDecimalsGiveTheTextsOfTheExactDigits) {
  TFormatSettings settings = DefaultFormatSettings();
  settings.DecimalSeparator = '.';
  TFormatSettingsScope scope(settings);
  std::mt19937_64 random(20261214);
  std::vector<double> values;
  for (int i = 0; i < 1500; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    const auto k = static_cast<double>(random() % static_cast<std::uint64_t>(std::pow(10.0, digits)));
    const int scale = static_cast<int>(random() % 40) - 20;
    const double d = scale >= 0 ? k / std::pow(10.0, scale) : k * std::pow(10.0, -scale);
    for (double x : {d, std::nextafter(d, 0.0), std::nextafter(d, DBL_MAX), std::floor(d * 1000) * 0.001})
      if (x != 0 && std::isfinite(x)) values.push_back(x);
  }
  for (double x : {0.95, 9.5, 99.95, 0.125, 2.5, 0.0005, 999999999999999.0, 9999999999999999.0, 1e15, 1e-5,
                   123456789012345.0, 0.30000000000000004, 0.1, 0.7, 1.0 / 3.0})
    values.push_back(x);
  for (double value : values)
    for (double signed_value : {value, -value}) {
      for (int precision = 1; precision <= 18; ++precision)
        ASSERT_EQ(FloatToStrF(signed_value, ffExponent, precision, 4), ReferenceExponentText(signed_value, precision))
            << std::scientific << signed_value << " at " << precision;
      // The general form, with its trailing zeros dropped, against the C library's %.15g
      // where both write no exponent and no exact half decides the fifteenth digit.
      const double magnitude = std::fabs(signed_value);
      if (magnitude >= 1e-3 && magnitude < 1e15) {
        char exact[128], general[64];
        std::snprintf(exact, sizeof exact, "%.60e", magnitude);
        const std::string beyond(exact + 16, std::strchr(exact, 'e'));  // the digits after the 15th
        if (beyond.find_first_not_of('0', 1) != std::string::npos || beyond[0] != '5') {
          std::snprintf(general, sizeof general, "%.15g", signed_value);
          ASSERT_EQ(FloatToStr(signed_value), general) << std::scientific << signed_value;
        }
      }
      // The fixed form against the C library's, where no exact half decides it (the C
      // library rounds halves to even, the conversions away from zero).
      for (int decimals : {0, 1, 3, 6}) {
        char exact[512], fixed[512];
        std::snprintf(exact, sizeof exact, "%.*f", decimals + 60, std::fabs(signed_value));
        const std::string tail = std::strchr(exact, '.') + 1 + decimals;
        if (tail.find_first_not_of('0', 1) == std::string::npos && tail[0] == '5') continue;
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, signed_value);
        std::string expected = fixed;
        if (expected.find_first_not_of("-0.") == std::string::npos && expected[0] == '-') expected.erase(0, 1);
        const std::string got = FloatToStrF(signed_value, ffFixed, 15, decimals);
        if (std::strlen(fixed) - (decimals > 0) - (signed_value < 0) > 15) continue;  // beyond 15 digits
        ASSERT_EQ(got, expected) << std::scientific << signed_value << " at " << decimals << " decimals";
      }
    }
}

}  // namespace
