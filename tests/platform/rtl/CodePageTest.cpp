/*
 * Converts text between UTF-8 and single-byte code pages, and between UTF-8 and UTF-16, and
 * compares the results with literal bytes. Text that fits must survive the round trip. What does
 * not fit becomes a question mark in a code page, and malformed input becomes U+FFFD in Unicode
 * output, while an unsupported code page number raises.
 */
#include <gtest/gtest.h>

#include "platform/rtl/CodePage.h"

namespace {

TEST(CodePageTest, Cp1251RoundTripsCyrillic) {
  const std::string text = "Метан CH4 Ёё №";
  const std::string bytes = Utf8ToCodePage(CP_WIN1251, text);
  EXPECT_EQ(bytes, "\xCC\xE5\xF2\xE0\xED CH4 \xA8\xB8 \xB9");
  EXPECT_EQ(CodePageToUtf8(CP_WIN1251, bytes), text);
}

TEST(CodePageTest, EverySingleByteCodePageRoundTripsAllBytes) {
  for (int cp : {CP_WIN1251, CP_WIN1252, CP_OEM866, CP_KOI8R}) {
    std::string all;
    // Takes the 255 values from 1 up. The round trip works only if no two bytes of a page share a
    // character, undefined bytes included.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = CodePageToUtf8(cp, all);
    EXPECT_EQ(Utf8ToCodePage(cp, utf8), all) << cp;
  }
}

TEST(CodePageTest, KnownCharactersOfEachCodePage) {
  struct Case { int cp; const char* bytes; const char* utf8; } cases[] = {
      {CP_WIN1252, "\x80\xE9\x9F", "€éŸ"},
      {CP_OEM866, "\x8C\xA5\xE2\xA0\xAD\xF0\xC9", "МетанЁ╔"},
      {CP_KOI8R, "\xED\xC5\xD4\xC1\xCE\xB3", "МетанЁ"},
      {CP_WIN1251, "\x98", "\xC2\x98"},  // undefined byte: the C1 control of the same value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageToUtf8(c.cp, c.bytes), c.utf8) << c.cp;
    EXPECT_EQ(Utf8ToCodePage(c.cp, c.utf8), c.bytes) << c.cp;
  }
}

TEST(CodePageTest, UnmappableCharactersBecomeQuestionMarks) {
  // The euro sign has a place in this page, 0x88. Each other character gives one mark, even the
  // emoji with its four UTF-8 bytes.
  EXPECT_EQ(Utf8ToCodePage(CP_WIN1251, "aé€中😀"), "a?\x88??");
  EXPECT_EQ(Utf8ToCodePage(CP_WIN1252, "Жé"), "?\xE9");
  // The literal is split because b is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(Utf8ToCodePage(CP_WIN1251, "a\xFF" "b"), "a?b");  // invalid UTF-8
}

TEST(CodePageTest, ShortAndLongTextsConvertAlike) {
  // Short texts are made in a fixed buffer, longer ones grown: around that limit, and
  // with the widest characters (three UTF-8 bytes each), a text converts as its bytes do
  // one by one.
  for (int cp : {CP_WIN1251, CP_WIN1252, CP_OEM866, CP_KOI8R})
    for (std::size_t size : {0, 1, 63, 64, 65, 200})
      for (unsigned char b : {0x41, 0x88, 0xB9, 0xE9, 0xC9}) {
        const std::string bytes(size, static_cast<char>(b));
        std::string expected;
        // One byte per call keeps the reference on the short path whatever the size under test.
        for (std::size_t i = 0; i < size; ++i) expected += CodePageToUtf8(cp, std::string(1, static_cast<char>(b)));
        ASSERT_EQ(CodePageToUtf8(cp, bytes), expected) << cp << " " << size << " " << int(b);
      }
}

TEST(CodePageTest, UnknownCodePageRaises) {
  EXPECT_THROW(Utf8ToCodePage(437, "x"), EConvertError);
  EXPECT_THROW(CodePageToUtf8(437, "x"), EConvertError);
  EXPECT_EQ(CodePageToUtf8(CP_UTF8, "ok\xC0"), "ok\xEF\xBF\xBD");
}

TEST(CodePageTest, Utf16Conversions) {
  const std::string text = "Aж€😀";
  const std::u16string wide = Utf8ToUtf16(text);
  // The emoji is U+1F600. Less 0x10000 that leaves 0xF600, whose upper ten bits 0x3D and lower ten
  // bits 0x200 give the pair D83D, DE00.
  EXPECT_EQ(wide, (std::u16string{u'A', u'ж', u'€', 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(wide), text);
  // Lone surrogates become U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b', 0xDC00}), "a\uFFFDb\uFFFD");
}

TEST(CodePageTest, InvalidUtf8BecomesReplacementCharacters) {
  // Replacement goes byte by byte: E2 82 cut off by x gives two marks, and x itself is kept.
  struct Case { std::string in; std::u16string out; } cases[] = {
      {"\x80", u"\uFFFD"},
      {"a\xC3", u"a\uFFFD"},                    // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xE2\x82x", u"\uFFFD\uFFFDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out);
  EXPECT_EQ(Utf8Length("Метан"), 5u);
  EXPECT_EQ(Utf8Length("a\xFF" "b"), 3u);
}

} // namespace
