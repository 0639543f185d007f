/*
 * Checks the conversions between numbers and text, the Format and FormatFloat patterns, and the
 * string functions for trimming, case, comparison, replacement and quoting. Most tests run a table
 * of inputs and exact expected texts through one function, and the failing row is named by the
 * value streamed after the check. The tests share a fixture that puts '.' and ',' in force as
 * separators, on which the expected number texts depend; one test lays a second scope over it to
 * swap them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/rtl/SysUtils.h"

namespace {

// Neutral settings with the given decimal and thousand separators.
TFormatSettings Settings(char decimal, char thousand) {
  TFormatSettings fs = DefaultFormatSettings();
  fs.DecimalSeparator = decimal;
  fs.ThousandSeparator = thousand;
  return fs;
}

// GoogleTest builds a fresh fixture for every test, so the scope is constructed before the body
// runs and destroyed after it. A test that needs other separators declares its own scope inside
// the body.
class SysUtilsTest : public ::testing::Test {
protected:
  TFormatSettingsScope scope{Settings('.', ',')};
};

// Runs f and returns the message of the E it throws. An exception of another type is not caught
// here and fails the test, while no exception gives a marker text that matches none of the
// expected messages.
template <class E, class F>
std::string SysMessageOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "<no exception>";
}

// ---------------------------------------------------------------------------------
// Integers

TEST_F(SysUtilsTest, StrToIntAcceptsBlanksSignsAndHex) {
  // Hex text is read as a 32-bit pattern, so "$FFFFFFFF" gives -1, although the same number in
  // decimal would be out of range. The lowest int is written as -2147483647 - 1 because the
  // literal 2147483648 does not fit an int before the minus is applied.
  struct Case { const char* text; int value; } cases[] = {
      {"0", 0}, {"  42  ", 42}, {"+7", 7}, {"-2147483648", -2147483647 - 1},
      {"2147483647", 2147483647}, {"$1F", 31}, {"0x1f", 31}, {"-$10", -16},
      {"$FFFFFFFF", -1}, {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
}

TEST_F(SysUtilsTest, StrToIntRejectsJunkAndOverflow) {
  // The limits are tested one step outside: 2147483648 and -2147483649 in decimal, and
  // "$100000000", which needs 33 bits. A failed try must leave the caller's variable alone, hence
  // the 123 set beforehand.
  for (const char* text : {"", " ", "-", "$", "0x", "1 2", "12a", "2147483648", "-2147483649",
                           "$100000000", "1.0", "1e3", "99999999999999999999999"}) {
    int v = 123;
    EXPECT_FALSE(TryStrToInt(text, v)) << text;
    EXPECT_EQ(v, 123);
    EXPECT_EQ(StrToIntDef(text, -5), -5);
  }
  EXPECT_EQ(SysMessageOf<EConvertError>([] { StrToInt("12a"); }), "'12a' is not a valid integer value");
}

TEST_F(SysUtilsTest, Int64Conversions) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<Int64>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<Int64>::min());
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  // Forty set bits fit an Int64 with room to spare, so the result is positive, unlike eight F
  // digits read as an int.
  EXPECT_EQ(StrToInt64("$FFFFFFFFFF"), 0xFFFFFFFFFFLL);
  EXPECT_EQ(IntToStr(std::numeric_limits<Int64>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToStr(-12), "-12");
  EXPECT_EQ(IntToStr(std::size_t{7}), "7");
}

// The digit count is a minimum and never cuts: -1 asked for with 2 digits still shows eight. The
// width of a negative number follows from its argument type, eight digits for an int and sixteen
// for an Int64.
TEST_F(SysUtilsTest, IntToHexPadsAndShowsTwosComplement) {
  EXPECT_EQ(IntToHex(255, 0), "FF");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(Int64{-1}, 0), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(IntToHex(0, 0), "0");
}

// ---------------------------------------------------------------------------------
// Floating-point text

TEST_F(SysUtilsTest, FloatToStrGeneralForm) {
  // The text carries at most fifteen significant digits: 1.05f is really 1.0499999523162842 and is
  // cut to 1.04999995231628. Fifteen integer digits are still written out, while 1e15 takes the
  // exponent form; at the small end 0.0001 stays plain and 1.5e-5 does not. The choice is made
  // after rounding, so 999999999999999.99 becomes 1E15. Negative zero loses its sign.
  struct Case { long double value; const char* text; } cases[] = {
      {0.0L, "0"},
      {0.1, "0.1"},
      {static_cast<long double>(1.05f), "1.04999995231628"},
      {1.0L / 3.0L, "0.333333333333333"},
      {2.0L / 3.0L, "0.666666666666667"},
      {-2.5L, "-2.5"},
      {100.0L, "100"},
      {123456789012345.0L, "123456789012345"},
      {1e15L, "1E15"},
      {1e20L, "1E20"},
      {1.5e-7L, "1.5E-7"},
      {1.5e-5L, "1.5E-5"},
      {0.0001L, "0.0001"},
      {0.00012345L, "0.00012345"},
      {-1.23456789e-10L, "-1.23456789E-10"},
      {9.9999999999999999e14L, "1E15"},
      {-0.0L, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << static_cast<double>(c.value);
}

// A value that is a double is written in one pass; a long double a few units beyond it (no
// double) goes the long way through the full digits. Both must give the same text wherever
// the difference stays far below the fifteenth digit, in every form the general format
// takes: leading zeros, an integer padded with zeros, a carry into a new decade, the last
// values before the exponent form and the first ones in it, and fewer digits asked for.
TEST_F(SysUtilsTest, FloatToStrGeneralFormOfDoublesEqualsTheFullPath) {
  // The precision also decides when the exponent form begins: 1234.5678 at 4 digits has four
  // integer digits and gives 1235, but 98765.4 at 4 has five and gives 9.877E4. The rows with
  // floor show a float's error turning into a lower step: 1000 * 1.05f is just under 1050, so
  // floor gives 1049 and the text is 1.049.
  struct Case { double value; int precision; const char* text; } cases[] = {
      {0.5, 15, "0.5"},
      {20.0, 15, "20"},
      {6.5, 15, "6.5"},
      {std::floor(1000.0 * 1.05f) * 0.001, 15, "1.049"},
      {std::floor(1000.0 * 26.2e-3f) * 0.001, 15, "0.026"},
      {0.001, 15, "0.001"},
      {0.00012345, 15, "0.00012345"},
      {-0.0001, 15, "-0.0001"},
      {0.00009999, 15, "9.999E-5"},
      {123456789012345.0, 15, "123456789012345"},
      {100000000000000.0, 15, "100000000000000"},
      {999999999999999.0, 15, "999999999999999"},
      {999999999999999.5, 15, "1E15"},
      {0.99999999999999989, 15, "1"},
      {9.9999999999999982, 15, "10"},
      {0.1 + 0.2, 15, "0.3"},
      {1.0 / 3.0, 15, "0.333333333333333"},
      {-2.0 / 3.0, 15, "-0.666666666666667"},
      {1234.5678, 15, "1234.5678"},
      {1234.5678, 6, "1234.57"},
      {1234.5678, 4, "1235"},
      {98765.4, 4, "9.877E4"},
      {0.000123456, 3, "0.000123"},
      {5e-324, 15, "4.94065645841247E-324"},
      {1.7976931348623157e308, 15, "1.79769313486232E308"},
  };
  for (const Case& c : cases) {
    const long double beyond = std::nextafter(static_cast<long double>(c.value), std::numeric_limits<long double>::infinity());
    EXPECT_EQ(FloatToStrF(c.value, ffGeneral, c.precision, 0), c.text) << c.value << " at " << c.precision;
    EXPECT_EQ(FloatToStrF(beyond, ffGeneral, c.precision, 0), c.text) << c.value << " at " << c.precision;
    // FloatToStr takes no precision and is expected to match the general format at fifteen digits,
    // so only those rows can be compared with it.
    if (c.precision == 15) {
      EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
    }
  }
  // Values with at most three decimals, as the database's grid shows them, against the C
  // library (no exact half lies at their sixteenth digit).
  for (int thousandths = 1; thousandths < 200000; thousandths += 37) {
    // Multiplying by 0.001 leaves a small binary error that fifteen digits must hide. The values
    // run from 0.001 to just under 200, where %.15g writes no exponent; outside such a range the
    // two would differ in how they spell it, as in E-5 against e-05.
    const double value = std::floor(static_cast<double>(thousandths)) * 0.001;
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.15g", value);
    ASSERT_EQ(FloatToStr(value), expected) << thousandths;
  }
}

TEST_F(SysUtilsTest, FloatToStrSpecialValues) {
  EXPECT_EQ(FloatToStr(std::numeric_limits<long double>::infinity()), "INF");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<long double>::infinity()), "-INF");
  EXPECT_EQ(FloatToStr(std::numeric_limits<long double>::quiet_NaN()), "NAN");
}

TEST_F(SysUtilsTest, StrToFloatParsesFrameworkSyntax) {
  struct Case { const char* text; long double value; } cases[] = {
      {"0", 0}, {"1.5", 1.5L}, {"  -2.25  ", -2.25L}, {"+3", 3}, {"1.", 1}, {".5", 0.5L},
      {"1e3", 1000}, {"1.5E-2", 0.015L}, {"2E+2", 200},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
  EXPECT_EQ(StrToFloat("0.1"), 0.1L);  // correctly rounded in extended precision
}

TEST_F(SysUtilsTest, StrToFloatRejectsInvalidText) {
  // "0x10", "INF" and "NAN" are accepted by the C library's strtold, so handing the text straight
  // to it would break this test. The comma is refused even though it is the thousand separator in
  // force. "1e99999" is beyond even an extended long double, and overflow counts as a failure, not
  // as infinity.
  for (const char* text : {"", " ", ".", "-", "1,5", "1 000", "1e", "1e+", "e5", "1.2.3", "abc",
                           "1x", "0x10", "INF", "NAN", "1e99999"}) {
    long double v = 7;
    EXPECT_FALSE(TryStrToFloat(text, v)) << text;
    EXPECT_EQ(v, 7);
    EXPECT_EQ(StrToFloatDef(text, -1), -1);
  }
  EXPECT_EQ(SysMessageOf<EConvertError>([] { StrToFloat("1,5"); }),
            "'1,5' is not a valid floating point value");
}

TEST_F(SysUtilsTest, TryStrToFloatNarrowTypesCheckRange) {
  double d = 0;
  float f = 0;
  EXPECT_TRUE(TryStrToFloat("1e300", d));
  EXPECT_EQ(d, 1e300);
  // 1e400 fits an extended long double but not a double, whose largest value is about 1.8e308, and
  // 1e39 passes the float limit of about 3.4e38. Each overload therefore has to check the range of
  // its own type after parsing.
  EXPECT_FALSE(TryStrToFloat("1e400", d));
  EXPECT_FALSE(TryStrToFloat("1e39", f));
  EXPECT_TRUE(TryStrToFloat("1.05", f));
  EXPECT_EQ(f, 1.05f);
}

TEST_F(SysUtilsTest, CommaDecimalLocale) {
  // From here to the end of the test the comma is the decimal separator, so "1.5" is no longer a
  // number. Patterns do not change with the settings: "#,##0.00" keeps its comma and point as
  // fixed symbols, and only the output, "1.234,50", uses the separators in force.
  TFormatSettingsScope german(Settings(',', '.'));
  EXPECT_EQ(StrToFloat("1,5"), 1.5L);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
  EXPECT_EQ(FloatToStr(-0.25L), "-0,25");
  EXPECT_EQ(FloatToStr(1.5e-7L), "1,5E-7");
  EXPECT_EQ(FloatToStrF(1234567.891L, ffNumber, 15, 2), "1.234.567,89");
  EXPECT_EQ(Format("%.3f", {2.5}), "2,500");
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L), "1.234,50");
}

TEST_F(SysUtilsTest, FloatToStrFFormats) {
  // The last number means different things by format. For ffFixed, ffNumber and ffCurrency it is
  // the count of decimals; for ffExponent and ffGeneral it is the least count of exponent digits,
  // so 12345.678 with 4 and 4 gives 1.235E0004. Precision limits the significant digits: 1234.5 at
  // 4 is halfway between 1.234 and 1.235 and goes up. A negative value that rounds to zero drops
  // its minus.
  struct Case { long double value; TFloatFormat format; int precision, digits; const char* text; } cases[] = {
      {1.5L, ffFixed, 15, 2, "1.50"},
      {2.675L, ffFixed, 15, 2, "2.67"},  // the extended 2.675 lies just below the half
      {0.125L, ffFixed, 15, 2, "0.13"},  // an exact half rounds away from zero
      {-0.125L, ffFixed, 15, 2, "-0.13"},
      {0.5L, ffFixed, 15, 0, "1"},       // halves round away from zero
      {-0.5L, ffFixed, 15, 0, "-1"},
      {-0.001L, ffFixed, 15, 2, "0.00"},
      {1e20L, ffFixed, 15, 2, "1E20"},   // more integer digits than the precision
      {1234567.891L, ffNumber, 15, 2, "1,234,567.89"},
      {-999.5L, ffNumber, 15, 0, "-1,000"},
      {1234.5L, ffExponent, 4, 2, "1.235E+03"},
      {0.00012L, ffExponent, 3, 0, "1.20E-4"},
      {0.0L, ffExponent, 3, 2, "0.00E+00"},
      {1234.5678L, ffGeneral, 4, 4, "1235"},
      {12345.678L, ffGeneral, 4, 4, "1.235E0004"},
      {0.000012L, ffGeneral, 4, 0, "1.2E-5"},
      {3.0L, ffGeneral, 4, 4, "3"},
      {1234.5L, ffCurrency, 15, 2, "$1,234.50"},
      {-1234.5L, ffCurrency, 15, 2, "($1,234.50)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text)
        << static_cast<double>(c.value) << " format " << c.format;
}

TEST_F(SysUtilsTest, FormatFloatPictures) {
  // Semicolons part the sections for positive, negative and zero values. The section is chosen by
  // the rounded value: 0.01 under "0.0" rounds to zero and so prints "zero". An empty negative
  // section falls back to the first one with a minus. Extra integer digits are never dropped, so
  // "0" prints 1234567 whole. In the exponent form the integer places set the scale: "00.0E+0"
  // turns 1234 into 12.3E+2. An empty picture gives the general form.
  struct Case { const char* format; long double value; const char* text; } cases[] = {
      {"0.00", 3.14159L, "3.14"},
      {"0.00", -3.14159L, "-3.14"},
      {"#.##", 0.5L, ".5"},
      {"#.##", 1.0L, "1"},
      {"0.###", 2.1L, "2.1"},
      {"000", 7.0L, "007"},
      {"#", 0.0L, ""},
      {"0", 1234567.0L, "1234567"},
      {"#,##0", 1234567.0L, "1,234,567"},
      {"#,##0.00", -1234.567L, "-1,234.57"},
      {"0.00", -0.001L, "0.00"},
      {"0.0;(0.0)", -2.25L, "(2.3)"},
      {"0.0;(0.0);'zero'", 0.0L, "zero"},
      {"0.0;(0.0);'zero'", 0.01L, "zero"},
      {"0.0;;'zero'", -1.0L, "-1.0"},
      {"'Value: '0.0' kg'", 12.34L, "Value: 12.3 kg"},
      {"\"#\"0", 5.0L, "#5"},
      {"0.00E+00", 1234.5L, "1.23E+03"},
      {"0.00E-00", 1234.5L, "1.23E03"},
      {"0.00E+00", 0.00012345L, "1.23E-04"},
      {"00.0E+0", 1234.0L, "12.3E+2"},
      {"", 0.1L, "0.1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format << " " << static_cast<double>(c.value);
}

// ---------------------------------------------------------------------------------
// Format

TEST_F(SysUtilsTest, FormatConversions) {
  // Serves only as something to point at for %p. Its address varies from run to run, so the test
  // compares just the length, two hex digits for each byte of a pointer.
  int x = 0;
  // An explicit index moves the argument counter: in "%1:s %0:s %s" the last item follows index 0
  // and takes argument 1, giving "b a b". A star uses up an argument before the value, and a
  // negative width given that way aligns left. Width and precision of strings count characters,
  // not bytes: "%.1s" keeps the whole two-byte М. For %d the precision pads with zeros and leaves
  // out the sign, so -5 at 8 has nine characters.
  struct Case { std::string actual; const char* expected; } cases[] = {
      {Format("%d", 42), "42"},
      {Format("%5d|%-5d|", 42, 42), "   42|42   |"},
      {Format("%.8d", -5), "-00000005"},
      {Format("%s%.8d", "StartHTML:", 97), "StartHTML:00000097"},
      {Format("%u", -1), "4294967295"},
      {Format("%x", 255), "FF"},
      {Format("%.4x", 255), "00FF"},
      {Format("%s%.8x", "$", 0x00D2BDB6), "$00D2BDB6"},
      {Format("%x", -1), "FFFFFFFF"},
      {Format("%d", Int64{-9000000000}), "-9000000000"},
      {Format("%s", std::string("text")), "text"},
      {Format("%.2s", "abc"), "ab"},
      {Format("%.1s", "Метан"), "М"},
      {Format("%6s|", "Газ"), "   Газ|"},
      {Format("%s", 'c'), "c"},
      {Format("%f", 1.0), "1.00"},
      {Format("%.2f", 2.675), "2.67"},  // the double 2.675 lies below the half
      {Format("%.0f", 2.5), "3"},
      {Format("%e", 1234.5), "1.23450000000000E+003"},
      {Format("%.3e", -0.00012345), "-1.23E-004"},
      {Format("%g", 0.5), "0.5"},
      {Format("%g", 20.0), "20"},
      {Format("%g", 1e20), "1E020"},
      {Format("%n", 1234567.891), "1,234,567.89"},
      {Format("%.0n", 1234567.0), "1,234,567"},
      {Format("%m", 12.5), "$12.50"},
      {Format("%f", Int64{12}), "12.00"},
      {Format("%%%d%%", 5), "%5%"},
      {Format("%1:s %0:s %s", "a", "b"), "b a b"},
      {Format("%*d|%-*d|", 4, 7, 3, 8), "   7|8  |"},
      {Format("%.*f", 3, 1.0), "1.000"},
      {Format("%*d|", -4, 7), "7   |"},
      {Format("%*d|", 0, 7), "7|"},
      {Format("%.*s|", -1, "abc"), "abc|"},
      {Format("%D %S %F", 1, "s", 1.5), "1 s 1.50"},
      {Format("Red: %d,  Green: %d,  Blue: %d", 1, 2, 3), "Red: 1,  Green: 2,  Blue: 3"},
      {Format("no args"), "no args"},
      {Format("%p", static_cast<const void*>(&x)).size() == 2 * sizeof(void*) ? "ok" : "bad", "ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST_F(SysUtilsTest, FormatErrors) {
  const char* message = "Format '%d' invalid or incompatible with argument";
  EXPECT_EQ(SysMessageOf<EConvertError>([] { Format("%d", 1.5); }), message);
  EXPECT_EQ(SysMessageOf<EConvertError>([] { Format("%d", "x"); }), message);
  EXPECT_EQ(SysMessageOf<EConvertError>([] { Format("%d", {}); }), message);
  // These fail in two ways: the pattern ends early or names an unknown conversion, or it asks for
  // an argument that is not there. With the single argument "a", "%s %s" runs out at the second
  // item and "%2:s" points past the end.
  for (const char* f : {"%", "%5", "%.", "%q", "%s %s", "%2:s", "%-", "%1.2"})
    EXPECT_THROW(Format(f, "a"), EConvertError) << f;
  // Conversion between kinds goes one way only: %f takes an integer, as the table above shows, but
  // %s refuses a number and %d refuses a floating-point value.
  EXPECT_THROW(Format("%s", 5), EConvertError);
  EXPECT_THROW(Format("%f", "x"), EConvertError);
  EXPECT_THROW(Format("%*d", "x", 5), EConvertError);
  EXPECT_THROW(Format("%*d", 2000000000, 5), EConvertError);  // no giant padding
  // The most negative widths cannot be negated: refused like any other bad width.
  for (Int64 width : {Int64{LLONG_MIN}, Int64{LLONG_MIN + 1}, Int64{-2000000000}})
    EXPECT_THROW(Format("%*d", width, 1), EConvertError) << width;
}

// ---------------------------------------------------------------------------------
// Strings

TEST_F(SysUtilsTest, TrimRemovesControlsAndBlanksOnly) {
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \n"), "  a");
  EXPECT_EQ(Trim("   "), "");
  // The second byte, A0, is the no-break space in Latin-1, so a trim that judged single bytes by
  // such a table would cut this Cyrillic letter in half.
  EXPECT_EQ(Trim("\xD0\xA0"), "\xD0\xA0");  // UTF-8 bytes are not blanks
}

TEST_F(SysUtilsTest, CaseFunctions) {
  EXPECT_EQ(UpperCase("abc Метан"), "ABC Метан");
  EXPECT_EQ(LowerCase("ABC МЕТАН"), "abc МЕТАН");
  // The Ansi functions go beyond ASCII but map letter by letter: ß stays as it is, and a capital
  // sigma at the end of a word becomes σ, not the final form ς.
  EXPECT_EQ(AnsiUpperCase("метан ёж äöü straße"), "МЕТАН ЁЖ ÄÖÜ STRAßE");
  EXPECT_EQ(AnsiLowerCase("МЕТАН ЁЖ ÄÖÜ ΣΑΣ Ї"), "метан ёж äöü σασ ї");
  EXPECT_EQ(AnsiUpperCase("ÿ ł ı"), "Ÿ Ł ı");  // ı has no same-length capital
  // FF never occurs in UTF-8, and D0 opens a two-byte letter that z cannot complete. Both bytes
  // must come through unchanged, and the z after them must still be raised.
  std::string invalid = "a\xFF\xD0z";
  EXPECT_EQ(AnsiUpperCase(invalid), "A\xFF\xD0Z");
}

TEST_F(SysUtilsTest, Comparisons) {
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_TRUE(SameText("Hello", "hELLO"));
  EXPECT_FALSE(SameText("Метан", "МЕТАН"));  // ASCII only
  EXPECT_TRUE(AnsiSameText("Метан", "МЕТАН"));
  EXPECT_TRUE(AnsiSameText("ΟΔΟΣ", "οδος"));  // final sigma
  EXPECT_EQ(StringReplace("Газ ГАЗ газ", "газ", "x", rfReplaceAll | rfIgnoreCase), "x x x");
  EXPECT_EQ(AnsiCompareText("ёлка", "ЁЛКА"), 0);
  EXPECT_LT(AnsiCompareText("ель", "ёлка"), 0);   // ё sorts after е
  // In Unicode ё (U+0451) comes after the whole basic alphabet, so ordering by code would put it
  // behind ж (U+0436).
  EXPECT_LT(AnsiCompareText("ёлка", "жук"), 0);   // and before ж
  EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
  EXPECT_LT(AnsiCompareStr("apple", "Banana"), 0);  // alphabetical, not by code
  EXPECT_LT(AnsiCompareStr("a", "A"), 0);           // lower case first
  EXPECT_GT(AnsiCompareStr("Метан", "метан"), 0);
  EXPECT_LT(AnsiCompareText("abc", "abcd"), 0);
  // CompareStr goes by byte values, where 'B' (42 hex) comes before 'a' (61 hex), the opposite of
  // the alphabetical AnsiCompareStr.
  EXPECT_LT(CompareStr("B", "a"), 0);
}

TEST_F(SysUtilsTest, StringReplaceFlags) {
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", 0), "a+b-c");
  EXPECT_EQ(StringReplace("a-b-c", "-", "+", rfReplaceAll), "a+b+c");
  EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfReplaceAll), "Abc abc");
  EXPECT_EQ(StringReplace("Abc abc", "ABC", "x", rfReplaceAll | rfIgnoreCase), "x x");
  EXPECT_EQ(StringReplace("Метан МЕТАН", "метан", "газ", rfReplaceAll | rfIgnoreCase), "газ газ");
  // Replaced text is not searched again; otherwise a replacement that contains the pattern would
  // never end. An empty pattern matches nowhere, so the text comes back as it was.
  EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
}

TEST_F(SysUtilsTest, PosAndCopyAreOneBasedAndClamped) {
  EXPECT_EQ(Pos("c", "abcabc"), 3);
  EXPECT_EQ(Pos("x", "abc"), 0);
  EXPECT_EQ(Pos("", "abc"), 0);
  EXPECT_EQ(PosEx("c", "abcabc", 4), 6);
  EXPECT_EQ(PosEx("c", "abcabc", 7), 0);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  // A start below 1 is moved to 1 without shortening the count, so two characters still come back,
  // not one.
  EXPECT_EQ(Copy("abcdef", 0, 2), "ab");
  EXPECT_EQ(Copy("abcdef", 5, 100), "ef");
  EXPECT_EQ(Copy("abcdef", 7, 1), "");
  EXPECT_EQ(Copy("abcdef", 2, -1), "");
  EXPECT_EQ(Copy("abcdef", 3), "cdef");
}

TEST_F(SysUtilsTest, Quoting) {
  EXPECT_EQ(QuotedStr("O'Brien"), "'O''Brien'");
  EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
  // Text without an opening quote, or with one that is never closed, comes back unchanged, except
  // that a lone quote gives an empty text. Whatever follows the closing quote is dropped, as in
  // 'ab'cd.
  struct Case { const char* in; const char* out; } cases[] = {
      {"'O''Brien'", "O'Brien"}, {"''", ""}, {"abc", "abc"}, {"'abc", "'abc"},
      {"'ab'cd", "ab"}, {"", ""}, {"'", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiDequotedStr(c.in, '\''), c.out) << c.in;
  EXPECT_EQ(AnsiDequotedStr(QuotedStr("it's 'x'"), '\''), "it's 'x'");
}

// One folding for every case-insensitive match: letters of either case fold together,
// byte lengths are kept and invalid bytes pass through.
TEST_F(SysUtilsTest, FoldCaseMatchesLettersOfEveryCase) {
  struct Case {
    const char* a;
    const char* b;
  };
  // The sigma rows need all three forms to meet: σ, the final ς and the capital Σ must fold to one
  // letter, which plain lowering does not achieve because it leaves ς apart from σ.
  const Case same[] = {{"ПРИВЕТ мир", "привет МИР"}, {"Ёлка", "ёЛКА"}, {"ΟΔΟΣ", "οδος"},
                       {"σς", "ΣΣ"}, {"ÄÖÜ", "äöü"}, {"Łódź", "łÓDŹ"}, {"Ϊ", "ϊ"},
                       {"abcXYZ", "ABCxyz"}};
  for (const Case& c : same) {
    EXPECT_EQ(FoldCase(c.a), FoldCase(c.b)) << c.a;
    EXPECT_EQ(FoldCase(c.a).size(), std::string(c.a).size()) << c.a;
  }
  // Folding joins cases only, not similar letters: ё stays distinct from е even though they are
  // neighbours in the sort order.
  EXPECT_NE(FoldCase("е"), FoldCase("ё"));
  // C0 80 is an overlong form that UTF-8 forbids; it must not be decoded to a zero byte, which
  // would shorten the text.
  const std::string invalid = "A\xFF\xD0Z\xC0\x80";
  EXPECT_EQ(FoldCase(invalid), "a\xFF\xD0z\xC0\x80");
}

} // namespace
