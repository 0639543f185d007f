// Tests of the mark-up engine: the language's values, layout, hit testing and drawing of
// both variants, and the string utilities. Layout values are computed from measured text
// (never from fixed glyph widths).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "foundation/Deahtml.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/image/PngCodec.h"
#include "platform/vcl/Graphics.h"
#include "tests/support/TempFolder.h"

namespace {

// Gathers what one drawing call hands back, so that a test can look at a single value without
// declaring the dozen variables the engine fills. The engine writes them through references;
// hitLink starts at -1 here, the value that also stands for no link hit.
struct TOut {
  std::string hitAnchor, plain, focused, title, controlID, controlValue, controlType;
  int extentX = 0, extentY = 0, links = 0, hitLink = -1;
  TRect hotRect{}, controlRect{};
  bool result = false;
};

// The settings a test may vary, with defaults for a plain drawing: a box of 400 by 200, no mouse,
// no focused or hot link, word wrap on. A position of -1 means the mouse is elsewhere. Tests set
// only the fields they are about, which keeps their intent visible.
struct TCall {
  TRect bounds{0, 0, 400, 200};
  int hitX = -1, hitY = -1, focusedLink = -1, hotLink = 0;
  bool hitTestOnly = false, measureOnly = false, selected = false, hotOnly = false, wrap = true;
  TCustomImageList* images = nullptr;
  THTMLPictureCache* cache = nullptr;
  TPictureContainer* container = nullptr;
  TColor hotBack = clNone, hotText = clNone;
};

// Gives each test a white bitmap and two short ways to call the engine on it, Grid and Office for
// its two variants. Expected sizes are taken from the same canvas with TextWidth and Gh, so they
// hold whatever font the machine supplies.
class MarkupCanvas : public ::testing::Test {
protected:
  void SetUp() override { Reset(400, 200); }
  // Starts over with a new bitmap, so anything drawn or set before is gone and the font is back to
  // black Tahoma of 8 points. The old canvas dies with the old bitmap; a canvas pointer saved
  // before the call must not be used after it.
  void Reset(int w, int h) {
    bmp = std::make_unique<TBitmap>(w, h);
    c = bmp->Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, w, h});
    c->Font()->SetName("Tahoma");
    c->Font()->SetSize(8);
    c->Font()->SetColor(clBlack);
  }
  // Runs the grid variant. The blink phase is fixed to on and the scale to 1, so tests that need
  // the off phase or printing call HTMLDrawEx themselves. controlID goes in as the control to look
  // for and comes back as the one found, which is why it is copied from the fixture first.
  TOut Grid(const std::string& text, const TCall& k = TCall()) {
    TOut o;
    o.controlID = controlID;
    o.result = HTMLDrawEx(c, text, k.bounds, k.images, k.hitX, k.hitY, k.focusedLink, k.hotLink, 1, k.hitTestOnly,
                          k.measureOnly, false, k.selected, true, k.hotOnly, k.wrap, false, 1.0, clBlue, k.hotBack,
                          k.hotText, clGray, o.hitAnchor, o.plain, o.focused, o.title, o.extentX, o.extentY, o.links,
                          o.hitLink, o.hotRect, o.controlRect, o.controlID, o.controlValue, o.controlType, k.cache,
                          k.container, nullptr);
    return o;
  }
  // Runs the office variant, which takes a line gap but has no title and no control outputs. Those
  // fields of the result therefore keep their initial values.
  TOut Office(const std::string& text, const TCall& k = TCall(), int lineGap = 0) {
    TOut o;
    o.result = PanelHTMLDrawEx(c, text, k.bounds, k.images, k.hitX, k.hitY, k.focusedLink, k.hotLink, 1,
                               k.hitTestOnly, k.measureOnly, false, k.selected, true, k.hotOnly, k.wrap, 1.0, clBlue,
                               k.hotBack, k.hotText, clGray, o.hitAnchor, o.plain, o.focused, o.extentX, o.extentY,
                               o.links, o.hitLink, o.hotRect, k.cache, k.container, lineGap);
    return o;
  }
  static TCall Measure() {
    TCall k;
    k.measureOnly = true;
    return k;
  }
  // The height of one line in the canvas's current font. It is measured anew at each call, so it
  // follows a font change, and a test that wants the old height has to save it first.
  int Gh() { return c->TextHeight("gh"); }
  TColor At(int x, int y) { return c->GetPixel(x, y) & 0xFFFFFF; }
  // Counts the pixels that are not white, with the right and bottom edges left out as usual for
  // rectangles. It tells text from no text only on a white ground, which is what Reset paints.
  int Ink(const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (At(x, y) != clWhite) ++n;
    return n;
  }
  // Writes the bitmap into the tests' temporary folder for a person to look at. WriteTestFile
  // gives an empty string when it worked and the error otherwise, so the comparison also shows the
  // reason of a failure.
  void Save(const std::string& name) {
    const TByteBuffer png = EncodePng(bmp->ToRawImage());
    const std::string path = TestTempDir() + "deahtml_" + name + ".png";
    EXPECT_EQ(WriteTestFile(path, png), "");
  }
  std::unique_ptr<TBitmap> bmp;
  TCanvas* c = nullptr;
  // The ID Grid passes in with each call until it is cleared. A test that sets it has to empty it
  // again before calls that should not look for a control.
  std::string controlID;
};

// ---- the language ----------------------------------------------------------------------------------

TEST(MarkupLanguage, ColourValues) {
  // Hex values are written red first but kept with red in the low byte, so #FF0000 becomes
  // 0x0000FF. Names are found in any letter case, unknown or too short values give 0, which is
  // black, and system colours keep their high bit so they can be resolved later.
  struct Case {
    const char* value;
    TColor color;
  } cases[] = {
      {"clLime", 0x00FF00},      {"#00FF00", 0x00FF00},        {"#FF0000", 0x0000FF},   {"CLRED", 0x0000FF},
      {"clNavy", 0x800000},      {"clnosuchcolour", 0},        {"", 0},                 {"#F", 0},
      {"cl3ddkshadow", TColor(0x80000015u)}, {"clgraytext", TColor(0x80000011u)}, {"clInfoBk", TColor(0x80000018u)},
  };
  for (const Case& k : cases) EXPECT_EQ(HTMLColorValue(k.value), k.color) << k.value;
}

TEST(MarkupLanguage, FontSizes) {
  // Sizes 1 to 5 are steps, giving 8 to 16 points by twos: step 4 is 14 points. Other numbers are
  // taken as points already, so 9 stays 9 and 0 stays 0.
  const int sizes[][2] = {{1, 8}, {2, 10}, {3, 12}, {4, 14}, {5, 16}, {9, 9}, {0, 0}};
  for (const auto& s : sizes) EXPECT_EQ(HTMLFontSize(s[0]), s[1]) << s[0];
}

TEST_F(MarkupCanvas, SizeAttributeQuotedOrNotSetsThePointSize) {
  TFont big;
  big.Assign(c->Font());
  big.SetSize(14);
  // The height to compare with is measured on the canvas itself at 14 points. The size then goes
  // back to 8, so that the calls below start from a font that differs from what the tag asks for.
  c->Font()->Assign(&big);
  const int h14 = Gh();
  c->Font()->SetSize(8);
  // The step 4, with and without quotes, and the plain value 14 have to give the same 14 points.
  for (const char* text : {"<FONT SIZE=4>Xg</FONT>", "<FONT SIZE=\"4\">Xg</FONT>", "<FONT SIZE=\"14\">Xg</FONT>"}) {
    const TOut o = Grid(text, Measure());
    EXPECT_EQ(o.extentY, h14) << text;
  }
  EXPECT_EQ(c->Font()->GetSize(), 8);  // the caller's font comes back
}

TEST_F(MarkupCanvas, EntitiesShowAsCharacters) {
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {
      {"&lt;b&gt;", "<b>"},
      {"a&amp;b", "a&b"},
      {"&quot;x&quot;", "\"x\""},
      {"&copy; &euro;", "\xC2\xA9 \xE2\x82\xAC"},
      {"a&nbsp;b", "a b"},
      {"<#tag>", "#tag"},
      {"&AMP;amp;", "&"},
      {"&amp;lt;", "<"},
  };
  // The last two cases show that an ampersand that comes out of decoding can begin an entity in
  // turn: in the last one the first step leaves the entity for the less-than sign, and the second
  // step shows that sign.
  for (const Case& k : cases) EXPECT_EQ(Grid(k.text, Measure()).plain, k.plain) << k.text;
}

TEST_F(MarkupCanvas, UnknownTagsAndStrayBracketsAreHarmless) {
  struct Case {
    const char* text;
    const char* plain;
  } cases[] = {
      {"a<BIG>b", "ab"},        // starts like no known tag
      {"a<b", "a"},             // '<' without '>' drops the rest
      {"ab<", "ab"},            // '<' among the last two characters
      {"</B>x", "x"},           // a closing tag without opening
      {"<B>bold", "bold"},      // unclosed
      {"x</R>y", "xy"},         // rotation closing tag with none open
  };
  for (const Case& k : cases) EXPECT_EQ(Grid(k.text, Measure()).plain, k.plain) << k.text;
}

// ---- layout ------------------------------------------------------------------------------------------

TEST_F(MarkupCanvas, MeasureOnlyTwoLines) {
  // The extent is as wide as the wider line and as high as both together. The line break appears
  // in the plain text as a single CR, and the result is false because no link was hit.
  const TOut o = Grid("a<BR>bb", Measure());
  EXPECT_EQ(o.extentY, 2 * Gh());
  EXPECT_EQ(o.extentX, std::max(c->TextWidth("a"), c->TextWidth("bb")));
  EXPECT_EQ(o.plain, "a\rbb");
  EXPECT_FALSE(o.result);
}

// Even without text there is one line, so the height is never zero here and a caller can size an
// empty cell from it.
TEST_F(MarkupCanvas, EmptyTextIsOneLineHigh) {
  const TOut o = Grid("", TCall());
  EXPECT_EQ(o.extentY, Gh());
  EXPECT_EQ(o.extentX, 0);
  EXPECT_FALSE(o.result);
}

TEST_F(MarkupCanvas, PlainTextHoldsEachPieceOnce) {
  // A real drawing first measures and then draws the same text. Collecting the plain text in both
  // would give each piece twice. The hidden piece is part of the plain text all the same.
  TCall k;  // both passes run
  const TOut o = Grid("one <B>two</B><Z>hid</Z><BR>three", k);
  EXPECT_EQ(o.plain, "one twohid\rthree");
}

TEST_F(MarkupCanvas, TrailingBlankDoesNotCount) {
  EXPECT_EQ(Grid("word ", Measure()).extentX, c->TextWidth("word"));
}

TEST_F(MarkupCanvas, WordWrapKeepsWordsWhole) {
  TCall k = Measure();
  const int w = c->TextWidth("alpha beta ") + 3;  // the counter must stay below the width
  k.bounds = TRect{0, 0, w, 200};
  const TOut wrapped = Grid("alpha beta gamma", k);
  EXPECT_EQ(wrapped.extentY, 2 * Gh());
  // Five pixels hold none of the words, yet the height stays at one line. The change to bold falls
  // inside a word, and a change of style is not a place to break.
  k.bounds = TRect{0, 0, 5, 200};
  EXPECT_EQ(Grid("alpha<B>beta</B>", k).extentY, Gh());  // a word split by a tag is not broken there
  // Without word wrap the first line is already wider than the 20 pixels, and layout ends there:
  // the second line after the break adds nothing to the height.
  k.wrap = false;
  k.bounds = TRect{0, 0, 20, 200};
  EXPECT_EQ(Grid("alpha beta gamma<BR>second", k).extentY, Gh());  // only the first line without word wrap
}

// Without word wrap the first overflowing line is the last: what follows it, its line
// break included, is dropped from the plain text.
TEST_F(MarkupCanvas, WithoutWordWrapTheOverflowingLineEndsThePlainText) {
  TCall k = Measure();
  k.wrap = false;
  // The box is one letter too narrow for the first line. That line still reaches the plain text
  // whole, although it could not be shown whole.
  k.bounds = TRect{0, 0, c->TextWidth("aaaa b"), 200};
  const TOut o = Grid("aaaa bb<BR>cc<BR>dd", k);
  EXPECT_EQ(o.plain, "aaaa bb");
  EXPECT_EQ(o.extentY, Gh());
  k.bounds = TRect{0, 0, 400, 200};  // nothing overflows: every line stays
  EXPECT_EQ(Grid("aaaa bb<BR>cc", k).plain, "aaaa bb\rcc");
}

TEST_F(MarkupCanvas, SubscriptAndSuperscriptAddAQuarterLine) {
  // The quarter is an integer division, so a line of 13 pixels grows to 16. Raised and lowered
  // text ask for the same extra room.
  const int gh = Gh();
  EXPECT_EQ(Grid("m<SUP>3</SUP>", Measure()).extentY, gh + gh / 4);
  EXPECT_EQ(Grid("H<SUB>2</SUB>O", Measure()).extentY, gh + gh / 4);
}

TEST_F(MarkupCanvas, HitTestFindsTheSecondLink) {
  const std::string text = "<A HREF=\"one\">first</A> and <A href=\"Two\" title=\"Tip\">second</A>";
  TCall k;
  k.hitTestOnly = true;
  // Text starts one pixel inside the box, hence the 1 in this and the following positions. Half
  // the width of the first three letters lands well within the second link.
  k.hitX = 1 + c->TextWidth("first and ") + c->TextWidth("sec") / 2;
  k.hitY = Gh() / 2;
  const TOut o = Grid(text, k);
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.hitAnchor, "Two");
  // Links are counted from 1, so the second is 2, and the count of links covers the whole text,
  // not only what lies before the hit.
  EXPECT_EQ(o.hitLink, 2);
  EXPECT_EQ(o.links, 2);
  EXPECT_EQ(o.title, "Tip");
  // The rectangle reported covers just the link's own text, from the end of the plain words before
  // it to the end of its last letter.
  EXPECT_EQ(o.hotRect.Left, 1 + c->TextWidth("first and "));
  EXPECT_EQ(o.hotRect.Right, 1 + c->TextWidth("first and second"));
  k.hitY = Gh() + 5;  // below the text band
  EXPECT_FALSE(Grid(text, k).result);
  k.hitY = Gh() / 2;
  k.hitX = 1 + c->TextWidth("first a");  // plain text between the links
  const TOut none = Grid(text, k);
  EXPECT_FALSE(none.result);
  EXPECT_EQ(none.hitLink, -1);
}

TEST_F(MarkupCanvas, AlignmentPlacesLines) {
  TCall k;
  k.hitTestOnly = true;
  k.hitY = Gh() / 2;
  const int w = c->TextWidth("link");
  // A right-aligned line ends near the right edge of the 400 pixel box, so half the link's width
  // back from 399 is its middle. The same link is then missed at the left, where it would stand
  // without alignment.
  k.hitX = 399 - w / 2;
  EXPECT_TRUE(Grid("<P ALIGN=\"RIGHT\"><A HREF=\"x\">link</A></P>", k).result);
  k.hitX = 200;
  EXPECT_TRUE(Grid("<P align=\"center\"><A HREF=\"x\">link</A>", k).result);
  k.hitX = 1 + w / 2;
  EXPECT_FALSE(Grid("<P ALIGN=\"RIGHT\"><A HREF=\"x\">link</A>", k).result);
}

TEST_F(MarkupCanvas, DrawsColouredTextAndRestoresTheCanvas) {
  // Pen and brush get colours the mark-up itself does not use, so a value left behind by the
  // drawing cannot pass for the caller's own. The text uses a colour and an error mark, which need
  // both.
  c->Pen()->SetColor(clGreen);
  c->Brush()->SetColor(clYellow);
  Grid("<FONT COLOR=\"clRed\">REDTEXT</FONT><E>err</E>");
  EXPECT_EQ(c->Pen()->GetColor(), clGreen);
  EXPECT_EQ(c->Brush()->GetColor(), clYellow);
  EXPECT_EQ(c->Font()->GetColor(), clBlack);
  // Letter edges may blend into the white ground, so pixels are judged by a strong red part and
  // counted, and only a small minimum is asked for.
  int red = 0;
  for (int x = 0; x < c->TextWidth("REDTEXT"); ++x)
    for (int y = 0; y < Gh(); ++y)
      if ((At(x, y) & 0xFF) > 0xC0 && (At(x, y) & 0xFFFF00) < 0x404000) ++red;
  EXPECT_GT(red, 10);
}

TEST_F(MarkupCanvas, ErrorMarkIsARedZigzagUnderThePiece) {
  Grid("<E>mistake</E>");
  const int w = c->TextWidth("mistake");
  // The mark runs in a band of four rows around the foot of the line. More red pixels than half
  // the word's width means it spans the word and is not just a spot.
  int red = 0;
  for (int x = 2; x < w; ++x)
    for (int y = Gh() - 2; y <= Gh() + 1; ++y)
      if (At(x, y) == clRed) ++red;
  EXPECT_GT(red, w / 2);
}

TEST_F(MarkupCanvas, RotatedFontIsReleased) {
  // Three drawings in a row each leave a rotation open. If the engine did not undo it at the end
  // of a call, the rotated font would still be on the canvas for the plain text that follows.
  for (int i = 0; i < 3; ++i) Grid("<ROT a=\"90\">up");  // left open on purpose
  Grid("plain");
  EXPECT_EQ(c->Font()->GetOrientation(), 0);
  EXPECT_GT(Ink(TRect{0, 0, 60, Gh()}), 0);
}

// ---- office variant ---------------------------------------------------------------------------------

TEST_F(MarkupCanvas, OfficeLineGapAddsToEveryLine) {
  // The gap is added after the last line as well: three lines with a gap of 2 grow by 6, not by 4.
  const int plain = Office("a<BR>b<BR>c", Measure()).extentY;
  EXPECT_EQ(plain, 3 * Gh());
  EXPECT_EQ(Office("a<BR>b<BR>c", Measure(), 2).extentY, plain + 6);
}

TEST_F(MarkupCanvas, OfficeAccelerators) {
  const int file = Office("File", Measure()).extentX;
  EXPECT_EQ(Office("&File", Measure()).extentX, file);  // the '&' is not shown
  // An ampersand before a blank is an ordinary character and stays visible, while the one before F
  // is hidden. The first text is wider by the extra blank.
  EXPECT_GT(Office("a & &File", Measure()).extentX, Office("a & File", Measure()).extentX);
  // The underline of the accelerator shows below the F.
  Office("&File");
  // The underline sits in the last rows of the line below the F. The same band is counted again on
  // a fresh bitmap without an accelerator, so what the letter itself puts there is taken into
  // account.
  const int underlinePixels = Ink(TRect{0, Gh() - 2, c->TextWidth("F"), Gh() + 1});
  Reset(400, 200);
  Office("File");
  EXPECT_GT(underlinePixels, Ink(TRect{0, Gh() - 2, c->TextWidth("F"), Gh() + 1}));
  // The entity shows as one ampersand and marks no accelerator. Compared with the spaced text,
  // which shows the same three characters, only the two blanks are missing.
  EXPECT_EQ(Office("a&amp;b", Measure()).extentX, Office("a & b", Measure()).extentX - 2 * c->TextWidth(" ") +
                                                      0 * 1);
}

TEST_F(MarkupCanvas, OfficeTrimsLinesAndWidensExtent) {
  // Blanks at the start of a line are dropped, and the office variant reports two pixels more than
  // the text measures. Code that shares expected widths between the variants has to allow for
  // that.
  EXPECT_EQ(Office("   x", Measure()).extentX, c->TextWidth("x") + 2);
  EXPECT_EQ(Office("x<BR>    y", Measure()).plain, "x\ry");
}

TEST_F(MarkupCanvas, OfficeBodyGradientPaints64Bands) {
  // With 128 pixels and 64 bands each band is two pixels wide, so band n covers x from 2n to 2n +
  // 1. The sample below takes the second pixel of a band.
  Reset(128, 40);
  TCall k;
  k.bounds = TRect{0, 0, 128, 40};
  Office("<BODY BGCOLOR=\"clWhite\" BGCOLORTO=\"clBlack\">", k);
  EXPECT_EQ(At(0, 20), clWhite);
  for (int band : {1, 32, 63}) {
    // The shade falls by 255/64 for each band. Band 32 gives 127.5, rounded to 128, so each
    // channel is 127; band 63 gives 251 and leaves 4, so the last band is not quite black.
    const int v = 255 - int(std::lround(band * 255.0 / 64));
    EXPECT_EQ(At(band * 2 + 1, 20), TColor(v | v << 8 | v << 16)) << band;
  }
  Office("<BODY BGCOLOR=\"clRed\" BGCOLORTO=\"clBlue\" DIR=\"V\">", k);
  EXPECT_EQ(At(64, 0), clRed);
  EXPECT_NE(At(64, 39), clRed);
}

// ---- utilities -----------------------------------------------------------------------------------------

TEST(MarkupUtilities, Strip) {
  // The third column is the panel version. It differs in one case only: text between hiding tags
  // is removed there, but just when the hiding is closed. A tag without its end bracket stays as
  // text in both, and entities are not decoded.
  struct Case {
    const char* in;
    const char* out;
    const char* panel;
  } cases[] = {
      {"x<BR>y", "x\r\ny", "x\r\ny"},
      {"one <B>two</B> three", "one two three", "one two three"},
      {"a<hr>b", "a\r\nb", "a\r\nb"},
      {"a<B>b<c", "ab<c", "ab<c"},
      {"a > b<I>c</I>", "a > bc", "a > bc"},
      {"v<Z>hidden</Z>w", "vhiddenw", "vw"},
      {"v<z>hidden", "vhidden", "vhidden"},
      {"&amp;", "&amp;", "&amp;"},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(HTMLStrip(k.in), k.out) << k.in;
    EXPECT_EQ(PanelHTMLStrip(k.in), k.panel) << k.in;
  }
}

TEST(MarkupUtilities, HiLightAndUnHiLight) {
  // Tags are stepped over when searching, so the mark opens in front of the bold tag and closes
  // after the last letter found. The marks may therefore cross the other tags and not nest with
  // them.
  EXPECT_EQ(HiLight("x <B>abc</B> y", "abc", "hi", false), "x <hi><B>abc</hi></B> y");
  // The find begins before a tag and ends after it, which works because the letters are compared
  // as if the tag were not there.
  EXPECT_EQ(HiLight("ab<B>cd</B>", "bc", "hi", true), "a<hi>b<B>c</hi>d</B>");
  EXPECT_EQ(HiLight("Abc abc", "ABC", "e", false), "<e>Abc</e> <e>abc</e>");
  EXPECT_EQ(HiLight("Abc", "ABC", "e", true), "Abc");
  // Ignoring case also works outside ASCII, and what is marked keeps the letters of the text and
  // not those of the search word.
  EXPECT_EQ(HiLight("Плотность", "ПЛОТ", "hi", false), "<hi>Плот</hi>ность");
  const std::string marked = HiLight("a < b", "b", "hi", false);
  // A bare less-than sign in the text comes back as an entity, so the result can be drawn as
  // mark-up. UnHiLight turns it back, which makes the pair restore the original.
  EXPECT_EQ(marked, "a &lt; <hi>b</hi>");
  EXPECT_EQ(UnHiLight(marked, "hi"), "a < b");
  EXPECT_EQ(UnHiLight("<HI>x</Hi>", "hi"), "x");
}

TEST(MarkupUtilities, FixMarkupAndDecodingAreInverse) {
  // Holds the cases that could break the round trip: characters that must be escaped, accented
  // letters with a named entity, a Cyrillic letter that has none and stays as it is, and text that
  // already looks like an entity.
  const std::string raw = "a&b \"q\" <t> \xC3\xA9 \xC3\x89 *amp; &eacute; \xD0\x99";
  const std::string fixed = FixMarkup(raw);
  // The entity that stood in the raw text gets its ampersand escaped. Decoding takes that one step
  // back and must stop there, or the text would turn into the accented letter.
  EXPECT_EQ(fixed, "a&amp;b &quot;q&quot; &lt;t&gt; &eacute; &Eacute; *amp; &amp;eacute; \xD0\x99");
  EXPECT_EQ(DecodeEntities(fixed), raw);
  EXPECT_EQ(DecodeEntities("&Oslash;&oslash;&laquo;"), "\xC3\x98\xC3\xB8\xC2\xAB");
  EXPECT_EQ(FixNonBreaking("a b c"), "a&nbsp;b&nbsp;c");
}

TEST(MarkupUtilities, ReplaceFirst) {
  std::string s = "one <br> two <BR>";
  // Only the first find is replaced, in any letter case; the second break stays. The return value
  // says whether something was replaced.
  EXPECT_TRUE(ReplaceFirstNoCase(s, "<BR>", "|"));
  EXPECT_EQ(s, "one | two <BR>");
  EXPECT_FALSE(ReplaceFirstNoCase(s, "<HR>", "|"));
}

// ---- hostile input ------------------------------------------------------------------------------------

TEST_F(MarkupCanvas, MalformedTextCostsLinearTime) {
  // Builds a very long text out of what makes a parser look ahead: tags left open, brackets
  // without an end and entities inside entities. If each stray bracket caused a search to the end
  // of the text, the time would grow with the square of its length.
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "w<B>x</B> <FONT SIZE=\"99999999\">&amp;amp;<";
  big += std::string(100000, '<');
  for (int i = 0; i < 50000; ++i) big += "<#";
  const auto start = std::chrono::steady_clock::now();
  const TOut o = Grid(big);
  // One word of 200000 letters has no blank to break at, which tries the measuring of a single
  // long run.
  Grid(std::string(200000, 'a'), Measure());
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(o.extentY, 0);
  // The limit is wide on purpose so that a slow machine passes. It is meant to tell linear growth
  // from square growth, not to measure speed.
  EXPECT_LT(ms, 20000);
}

// ---- a page to look at -----------------------------------------------------------------------------------

// A small picture drawn by code: a blue disc on a transparent square.
TByteBuffer DiscPng(int size, std::uint32_t color) {
  TRawImage img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distances are doubled so that the centre of an even size needs no fraction: for size 20, x
      // runs from -19 to 19. A corner gives 722, more than 400, and stays transparent.
      const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
      if (dx * dx + dy * dy <= size * size) img.At(x, y) = color;
    }
  return EncodePng(img);
}

void LoadBytes(THTMLPicture* p, const TByteBuffer& bytes) {
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), int64_t(bytes.size()));
  p->LoadFromStream(s);
}

TEST_F(MarkupCanvas, RendersAPageForALook) {
  // One large page with most of the tags, saved as a picture. The checks at the end look at a few
  // places with known colours, so a gross error is found even when nobody opens the file.
  Reset(640, 520);
  TPictureContainer container(nullptr);
  TPictureItem* item = container.Items()->Add();
  item->Name = "disc";
  LoadBytes(item->Picture(), DiscPng(20, MakeArgb(255, 40, 90, 220)));
  TImageList images(nullptr);
  TRawImage square(16, 16, MakeArgb(255, 20, 160, 60));
  images.AddRawImage(square);
  TCall k;
  k.container = &container;
  k.images = &images;
  // The second link is the hot one and only the hot link is styled, so the hot text colour has to
  // appear on that link alone.
  k.hotLink = 2;
  k.hotOnly = true;
  k.hotText = clRed;
  k.bounds = TRect{10, 10, 630, 250};
  Grid("<FONT FACE=\"Arial\" SIZE=\"4\" COLOR=\"clNavy\"><B>Плотность</B>, кг/м<SUP>3</SUP></FONT> "
       "H<SUB>2</SUB>O <I>italic</I> <U>under</U> <S>strike</S><BR>"
       "<FONT SIZE=\"1\">small</FONT> <FONT SIZE=\"5\" BGCOLOR=\"#FFFF00\">big on yellow</FONT> "
       "<FONT COLOR=\"#008000\">green</FONT> <SHADOW>shadowed</SHADOW> <E>errror</E><BR>"
       "<A HREF=\"one\">first link</A> and <A HREF=\"two\">hovered link</A> <HI>highlighted</HI><HR>"
       "<UL><LI>first item<LI>second item<UL><LI>nested item</UL></UL>"
       "Pictures: <IMG SRC=\"disc\"> <IMG SRC=\"disc\" WIDTH=\"32\" HEIGHT=\"32\" ALIGN=\"middle\"> list "
       "<IMG SRC=\"IDX:0\"> icons <IMG SRC=\"SSYS:3\"> <IMG SRC=\"SSYS:1\"> <IMG SRC=\"LSYS:/tmp/\"><BR>"
       "<P ALIGN=\"RIGHT\">right aligned <ROT a=\"20\">rotated</ROT></P>"
       "Controls: <CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"text\" WIDTH=\"70\"> "
       "<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"TRUE\" WIDTH=\"16\"> "
       "<CONTROL TYPE=\"COMBO\" ID=\"k\" VALUE=\"combo\" WIDTH=\"80\"> "
       "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Press\" WIDTH=\"60\">",
       k);
  TCall o;
  o.bounds = TRect{10, 300, 630, 420};
  o.images = &images;
  Office("<BODY BGCOLOR=\"#FFFFFF\" BGCOLORTO=\"#A0C0F0\"><B>Office</B> variant: &File, &amp; "
         "<A HREF=\"x\">link</A><BR><P BGCOLOR=\"#F0D0A0\" BGCOLORTO=\"#FFFFFF\">paragraph gradient</P>"
         "<OFFSET x=\"30\">offset by 30<BR>still offset</OFFSET>",
         o, 2);
  TCall v;
  v.bounds = TRect{10, 430, 630, 510};
  Office("<BODY BGCOLOR=\"clWhite\" BGCOLORTO=\"clGray\" DIR=\"V\"><P ALIGN=\"CENTER\">vertical body gradient, "
         "centred</P>",
         v);
  Save("page");
  EXPECT_GT(Ink(TRect{0, 0, 640, 520}), 10000);
  // Counts exact matches only, so it suits flat areas and unscaled pictures. For gradients the
  // next helper allows each colour channel to be off by up to 3.
  auto count = [&](TColor col, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (At(x, y) == col) ++n;
    return n;
  };
  auto near = [&](int x, int y, TColor want) {
    const TColor got = At(x, y);
    for (int shift = 0; shift <= 16; shift += 8)
      if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 3) return false;
    return true;
  };
  const TRect top{10, 10, 630, 250};
  EXPECT_GT(count(0x00FFFF, top), 1000) << "the yellow behind the big text";
  // The list image is 20, 160, 60 in red, green and blue, which is 0x3CA014 with red in the low
  // byte. Exactly 256 pixels means it was neither scaled nor blended nor covered.
  EXPECT_EQ(count(0x3CA014, top), 16 * 16) << "the list image, whole and unscaled";
  EXPECT_GT(count(0xDC5A28, top), 1000) << "the two discs";
  EXPECT_GT(count(clRed, top), 50) << "the hovered link in the hot text colour";
  // The rule under the third line is one black row across the whole width.
  int ruleRows = 0;
  // A row counts as a rule when at least 600 of its 620 pixels are black, which no line of text
  // reaches.
  for (int y = 40; y < 120; ++y)
    if (count(clBlack, TRect{10, y, 630, y + 1}) >= 600) ++ruleRows;
  EXPECT_EQ(ruleRows, 1);
  // The office body runs left to right from white to #A0C0F0; its paragraph from #F0D0A0
  // to white; the last body top to bottom from white to grey.
  EXPECT_TRUE(near(10, 400, 0xFFFFFF));
  EXPECT_TRUE(near(629, 400, 0xF0C0A0));
  EXPECT_EQ(At(10, 320), TColor(0xA0D0F0));
  EXPECT_TRUE(near(629, 320, 0xFFFFFF));
  EXPECT_TRUE(near(20, 431, 0xFFFFFF));
  EXPECT_TRUE(near(20, 509, 0x808080));
  // Row 470 is half way down the body from 430 to 510, so the grey lies half way between 0xFF and
  // 0x80, about 0xC0.
  EXPECT_TRUE(near(20, 470, 0xC0C0C0)) << std::hex << At(20, 470);
}

// ---- form controls ---------------------------------------------------------------------------------------

TEST(MarkupControls, Accessors) {
  const std::string s = "Name: <CONTROL TYPE=\"edit\" ID=\"n\" VALUE=\"Jos&eacute; &lt;1&gt;\" WIDTH=\"80\" "
                        "MAXLEN=\"12x\"> <control id=\"c\" type=\"CHECK\" value=\"true\" width=\"16\"> "
                        "<CONTROL TYPE=\"COMBO\" ID=\"k\" WIDTH=\"60\" PROP=\"a,b\">";
  EXPECT_TRUE(HasHTMLControl(s));
  EXPECT_FALSE(HasHTMLControl("<B>x</B>"));
  EXPECT_EQ(GetNextControlID(s, ""), "n");
  // The walk goes from one ID to the next, beginning with an empty ID and ending with one. The
  // check box between the two is passed over.
  EXPECT_EQ(GetNextControlID(s, "n"), "k");
  EXPECT_EQ(GetNextControlID(s, "k"), "");
  std::string value = "kept";
  EXPECT_TRUE(GetControlValue(s, "n", value));
  EXPECT_EQ(value, "Jos\xC3\xA9 <1>");
  value = "kept";
  // The IDs differ only in case, and that is enough not to find the control. The caller's value is
  // left alone then, so a default put in before the call survives.
  EXPECT_FALSE(GetControlValue(s, "N", value));  // IDs compare exactly
  EXPECT_EQ(value, "kept");
  EXPECT_EQ(GetControlProp(s, "k"), "a,b");
  // The leading digits count and the x is ignored. An ID that does not exist gives 0, the same as
  // no limit found.
  EXPECT_EQ(GetControlMaxLen(s, "n"), 12);
  EXPECT_EQ(GetControlMaxLen(s, "zz"), 0);
  // A text without radio buttons comes back as it was; its other control tags are not rewritten.
  EXPECT_EQ(ClearRadioControls(s), s);
}

TEST(MarkupControls, SetControlValueNormalisesTheTag) {
  std::string s = "a <CONTROL TYPE=\"check\" WIDTH=\"16\" VALUE=\"TRUE\" ID=\"c\" MAXLEN=\"3\"> b";
  // Setting a value rebuilds the whole tag: the attributes come out in a fixed order with the type
  // in capitals, and the new value is escaped. Code that compares such texts has to expect more
  // changes than the value.
  EXPECT_TRUE(SetControlValue(s, "c", "<&\xC3\xA9>"));
  EXPECT_EQ(s, "a <CONTROL ID=\"c\" VALUE=\"&lt;&amp;&eacute;&gt;\" WIDTH=\"16\" TYPE=\"CHECK\" MAXLEN=\"3\"> b");
  std::string value;
  EXPECT_TRUE(GetControlValue(s, "c", value));
  EXPECT_EQ(value, "<&\xC3\xA9>");
  const std::string before = s;
  EXPECT_FALSE(SetControlValue(s, "none", "x"));
  EXPECT_EQ(s, before);
  const std::string radios = "<CONTROL TYPE=\"RADIO\" ID=\"r1\" VALUE=\"TRUE\" WIDTH=\"16\">"
                             "<CONTROL TYPE=\"RADIO\" ID=\"r2\" VALUE=\"FALSE\" WIDTH=\"16\">";
  // Both buttons end up FALSE, and the tag that already was FALSE is rebuilt in the same fixed
  // order as the other.
  EXPECT_EQ(ClearRadioControls(radios), "<CONTROL ID=\"r1\" VALUE=\"FALSE\" WIDTH=\"16\" TYPE=\"RADIO\">"
                                        "<CONTROL ID=\"r2\" VALUE=\"FALSE\" WIDTH=\"16\" TYPE=\"RADIO\">");
}

TEST_F(MarkupCanvas, ControlsAreHitAndLocated) {
  const std::string text = "<CONTROL TYPE=\"EDIT\" ID=\"e\" VALUE=\"val\" WIDTH=\"50\"> "
                           "<CONTROL TYPE=\"BUTTON\" ID=\"b\" VALUE=\"Go\" WIDTH=\"40\">";
  TCall k;
  k.hitTestOnly = true;
  k.hitX = 10;
  k.hitY = 5;
  TOut o = Grid(text, k);
  EXPECT_TRUE(o.result);
  EXPECT_EQ(o.hitAnchor, "ctrl");
  // The box starts at the one pixel margin and is 50 wide, so it ends at 51. An edit box is ten
  // pixels higher than a line of text, while the button below has a fixed height of 25.
  EXPECT_EQ(o.controlRect, (TRect{1, 0, 51, Gh() + 10}));
  EXPECT_EQ(o.controlID, "e");
  EXPECT_EQ(o.controlValue, "val");
  EXPECT_EQ(o.controlType, "EDIT");
  // Without a mouse position the call finds a control by its ID instead. This is how a caller
  // learns where to place an editor when the focus moves by keyboard.
  k.hitX = k.hitY = -1;
  controlID = "b";
  o = Grid(text, k);
  EXPECT_TRUE(o.result);
  const int x = 1 + 50 + c->TextWidth(" ");
  EXPECT_EQ(o.controlRect, (TRect{x, 0, x + 40, 25}));
  EXPECT_EQ(o.controlType, "BUTTON");
  // The ID has to be emptied, since Grid would go on looking for the button in the next call.
  controlID.clear();
  EXPECT_EQ(Grid("<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"50\">", Measure()).extentY, 23);
}

TEST_F(MarkupCanvas, ControlsWithoutAWholeWidthTakeNoRoom) {
  // A width counts only when it is quoted and a whole number. Each of the three tags fails one
  // part of that, so the control takes no room, cannot be hit at the place where it would begin,
  // and the letters after it set the width.
  for (const char* text : {"<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"5x\">ab", "<CONTROL TYPE=\"EDIT\" ID=\"e\">ab",
                           "<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=50>ab"}) {
    TCall k;
    k.hitTestOnly = true;
    k.hitX = 1;
    k.hitY = 1;
    const TOut o = Grid(text, k);
    EXPECT_FALSE(o.result) << text;
    EXPECT_EQ(Grid(text, Measure()).extentX, c->TextWidth("ab")) << text;
  }
}

TEST_F(MarkupCanvas, CheckBoxValueIsReadInAnyCase) {
  auto draw = [&](const char* value) {
    // Each value is drawn on a fresh bitmap, so the pixels compared come from that one check box.
    // The two spellings of true have to match, and differ from any other value such as no.
    Reset(400, 200);
    Grid(std::string("<CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"") + value + "\" WIDTH=\"16\">");
    return bmp->ToRawImage();
  };
  const TRawImage lower = draw("true"), upper = draw("TRUE"), off = draw("no");
  EXPECT_EQ(lower.Pixels, upper.Pixels);
  EXPECT_NE(lower.Pixels, off.Pixels);
}

// ---- random mark-up (the fuzz target's checks, replayed with a fixed seed) --------------------------------

TEST_F(MarkupCanvas, RandomMarkupDrawsWithoutFaults) {
  static const char* const kParts[] = {
      "<B>", "</B>", "<I>", "</I>", "<U>", "</U>", "<S>", "</S>", "<BR>", "<HR>", "<FONT SIZE=\"9999\">",
      "<FONT FACE=\"Arial\" COLOR=\"#12\">", "</FONT>", "<A HREF=\"x\">", "</A>", "<P ALIGN=\"RIGHT\" BGCOLOR=\"clRed\">",
      "<P BGCOLOR=\"#00FF00\" BGCOLORTO=\"clBlue\">", "</P>", "<BODY BGCOLOR=\"clWhite\" BGCOLORTO=\"\">", "<BLINK>",
      "<HI>", "</HI>", "<E>", "</E>", "<SUB>", "<SUP>", "</SUB>", "<SHADOW>", "</SHADOW>", "<Z>", "</Z>", "<UL>",
      "</UL>", "<LI>", "</LI>", "<INDENT x=\"40\">", "<IMG SRC=\"IDX:3\">", "<IMG SRC=\"SSYS:7\" ALIGN=\"TOP\">",
      "<IMG SRC=\"res://NONE\" WIDTH=\"9\" HEIGHT=\"9\">", "<IMG SRC=\"http://a.invalid/b\" WRAP>", "<ROT a=\"45\">",
      "</ROT>", "<OFFSET x=\"300\">", "</OFFSET>", "<CONTROL TYPE=\"COMBO\" ID=\"c\" WIDTH=\"30\">",
      "<CONTROL TYPE=\"BUTTON\" WIDTH=\"x\">", "&amp;", "&lt;", "&nbsp;", "&", "<", ">", "<#", " ", "word",
      "Плотность", "\r\n", "\t", "&euro;", "<a", "\"", "é"};
  // A fixed seed gives the same texts on each run, so a failure can be repeated. The unsigned
  // arithmetic simply wraps around at 32 bits.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  THTMLPictureCache cache;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // From 0 to 23 parts are joined, so the empty text is among the possible inputs.
    const int n = int(next() % 24);
    for (int i = 0; i < n; ++i) text += kParts[next() % std::size(kParts)];
    TCall k;
    k.cache = &cache;
    k.wrap = next() & 1;
    k.measureOnly = (next() % 4) == 0;
    k.hitTestOnly = (next() % 4) == 0;
    k.hitX = int(next() % 400);
    k.hitY = int(next() % 100);
    // The width runs from -10 to 289 and the height from 0 to 119, so empty boxes and boxes with
    // the right side left of the left one are tried as well.
    k.bounds = TRect{0, 0, int(next() % 300) - 10, int(next() % 120)};
    const TOut g = Grid(text, k);
    const TOut o = Office(text, k, 2);
    EXPECT_GT(g.extentY, 0);
    EXPECT_GT(o.extentY, 0);
    // The parts include font and rotation tags that stay open, so this shows that both variants
    // give the caller's font back whatever the text leaves unfinished.
    EXPECT_EQ(c->Font()->GetSize(), 8) << text;
    EXPECT_EQ(DecodeEntities(FixMarkup(text)), text);
    (void)HTMLStrip(text);
    (void)PanelHTMLStrip(text);
    (void)HiLight(text, "wo", "hi", false);
  }
  // The one cache is shared by all rounds, so pictures named in the random texts pile up in it and
  // its limit is tested over the whole run.
  EXPECT_LE(cache.Count(), THTMLPictureCache::kMarkupPictureLimit);
}

// ---- states the caller passes -----------------------------------------------------------------------------

TEST_F(MarkupCanvas, CallerStatesChangeColours) {
  // Each row names the states passed in and the colour the letters must have. Comparing
  // neighbouring rows shows what a single state changes: for the first two only the selection
  // differs, and the tag's colour gives way to the canvas's own.
  struct Case {
    const char* text;
    bool selected, blinkOn, hotOnly;
    int hotLink;
    TColor expected;  // the colour of the text's pixels
  } cases[] = {
      {"<FONT COLOR=\"clRed\">HHHH</FONT>", false, true, false, 0, clRed},
      {"<FONT COLOR=\"clRed\">HHHH</FONT>", true, true, false, 0, clBlack},  // selected: COLOR not applied
      {"<A HREF=\"a\">HHHH</A>", false, true, true, 0, clBlue},            // the link colour
      {"<A HREF=\"a\">HHHH</A>", false, true, true, 1, clLime},            // the hot link's hover colour
      {"<A HREF=\"a\">HHHH</A>", false, true, false, 0, clLime},           // every link styled
      {"<BLINK>HHHH</BLINK>", false, false, false, 0, clWhite},            // vanishes into the background
  };
  for (const Case& k : cases) {
    Reset(400, 200);
    TOut o;
    std::string title, id, value, type;
    TRect ctrl{};
    // Called directly because Grid fixes the blink phase to on. The hover colour is lime here, so
    // it cannot be mistaken for the blue of an ordinary link.
    HTMLDrawEx(c, k.text, TRect{0, 0, 400, 200}, nullptr, -1, -1, -1, k.hotLink, 0, false, false, false, k.selected,
               k.blinkOn, k.hotOnly, true, false, 1.0, clBlue, clNone, clLime, clGray, o.hitAnchor, o.plain,
               o.focused, title, o.extentX, o.extentY, o.links, o.hitLink, o.hotRect, ctrl, id, value, type, nullptr,
               nullptr, nullptr);
    // The darkest pixel of the text is its own colour (the rest is blended with white).
    TColor darkest = clWhite;
    // A rough brightness that weighs green most and blue least. It only serves to order pixels.
    // When the text vanishes no pixel is darker than the start value, which stays white and
    // matches the last row.
    auto luma = [](TColor p) { return (p & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + ((p >> 16) & 0xFF); };
    for (int y = 0; y < Gh(); ++y)
      for (int x = 0; x < c->TextWidth("HHHH"); ++x)
        if (luma(At(x, y)) < luma(darkest)) darkest = At(x, y);
    // The allowance of 0x50 per channel is wide because thin strokes may have no pixel in the pure
    // text colour.
    auto near = [](TColor a, TColor b) {
      for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 0x50) return false;
      return true;
    };
    EXPECT_TRUE(near(darkest, k.expected)) << k.text << " selected " << k.selected << " hot " << k.hotLink << " got "
                                           << std::hex << darkest;
  }
}

TEST_F(MarkupCanvas, HighlightUsesTheSystemColours) {
  Grid("<HI>XXXX</HI>");
  // The pixel at 1, 1 belongs to the ground behind the letters. The system colour has to be
  // resolved first, since the bitmap holds plain colour values.
  EXPECT_EQ(At(1, 1), ColorToRGB(clHighlight));
  EXPECT_EQ(c->Brush()->GetColor(), clWhite);
}

TEST_F(MarkupCanvas, UnclosedRotationLeavesNoRotatedFontSelected) {
  Grid("<ROT a=\"90\">up");
  LOGFONT lf{};
  // Asks the device itself which font is selected. The canvas's font object would not show a
  // rotated font that was selected behind its back.
  HGDIOBJ font = GetCurrentObject(c->GetHandle(), OBJ_FONT);
  ASSERT_NE(GetObjectType(font), 0u);
  GetObject(font, sizeof(lf), &lf);
  EXPECT_EQ(lf.lfEscapement, 0);
}

// Whatever rotation tags a drawing left open, closed twice or nested, the canvas measures
// and draws afterwards with its own font: the rotated font is deselected and the one
// selected before it is back.
TEST_F(MarkupCanvas, RotationTagsLeaveTheCanvasFontSelected) {
  // Both measures are taken before any rotation tag has been drawn and serve as the reference for
  // each text in the loop.
  const int y = c->TextWidth("y");
  const int gh = Gh();
  for (const char* drawn : {"<ROT a=\"90\">up", "<ROT a=\"90\">up</ROT>", "</ROT>up", "<ROT a=\"30\">up</ROT></ROT>",
                            "<ROT a=\"90\">a<ROT a=\"45\">b</ROT>c</ROT>d"}) {
    Reset(400, 200);
    Grid(drawn);
    // Checks the font three ways: through a new layout, through the canvas's own measuring and
    // through the font selected in the device. An error in just one of them would misplace later
    // text.
    EXPECT_EQ(Grid("x<UL>y", Measure()).extentX, y) << drawn;
    EXPECT_EQ(c->TextWidth("y"), y) << drawn;
    EXPECT_EQ(Gh(), gh) << drawn;
    LOGFONT lf{};
    GetObject(GetCurrentObject(c->GetHandle(), OBJ_FONT), sizeof(lf), &lf);
    EXPECT_EQ(lf.lfEscapement, 0) << drawn;
    EXPECT_EQ(lf.lfHeight, c->Font()->GetHeight()) << drawn;
  }
}

// ---- printing bitmaps and system icons --------------------------------------------------------------------

TEST_F(MarkupCanvas, PrintBitmapStretchesIntoTheRectangle) {
  TBitmap b(2, 1);
  b.Canvas()->SetPixel(0, 0, clRed);
  b.Canvas()->SetPixel(1, 0, clBlue);
  // The two pixels are stretched over 20 by 10, so the red one fills x from 10 to 19 and the blue
  // one from 20 to 29. The three samples lie in the first half, in the second and just outside.
  PrintBitmap(c, TRect{10, 10, 30, 20}, &b);
  EXPECT_EQ(At(12, 12), clRed);
  EXPECT_EQ(At(27, 18), clBlue);
  EXPECT_EQ(At(31, 15), clWhite);
}

TEST_F(MarkupCanvas, SystemIconsByIndexAndPath) {
  // The source may be empty, an index or a path. A path that leads to no file still gives an icon,
  // and the large flag alone decides between 16 and 32 pixels.
  struct Case {
    const char* source;
    bool large;
    int size;
  } cases[] = {{"", false, 16}, {"3", false, 16}, {"3", true, 32}, {"/tmp", true, 32}, {"x/none.txt", false, 16}};
  for (const Case& k : cases) {
    Reset(64, 64);
    TSize size{};
    DrawSystemIcon(c, 4, 4, size, 1.0, false, true, k.large, k.source);
    EXPECT_EQ(size, (TSize{k.size, k.size})) << k.source;
    EXPECT_GT(Ink(TRect{4, 4, 4 + k.size, 4 + k.size}), 0) << k.source;
    // The strip to the right of the icon must stay white, so an icon drawn larger than the size it
    // reports is noticed.
    EXPECT_EQ(Ink(TRect{4 + k.size, 0, 64, 64}), 0) << k.source;
  }
  Reset(64, 64);
  TSize size{};
  DrawSystemIcon(c, 0, 0, size, 1.0, false, true, false, "9999");  // no such icon: nothing drawn
  EXPECT_EQ(Ink(TRect{0, 0, 64, 64}), 0);
  // Printing scales the drawing: the 16 pixel icon at a scale of 2 has ink between 16 and 32 and
  // none from 33 on.
  DrawSystemIcon(c, 0, 0, size, 2.0, true, true, false, "3");  // printed twice the size
  EXPECT_GT(Ink(TRect{16, 16, 32, 32}), 0);
  EXPECT_EQ(Ink(TRect{33, 0, 64, 64}), 0);
}

// ---- office variant: offsets, wrapped pictures, focus ----------------------------------------------------

TEST_F(MarkupCanvas, OfficeOffsetIndentsUntilClosed) {
  // The offset belongs to the lines until its closing tag, so it has to hold across the break for
  // a and b. The third line starts at the left edge again.
  const int gh = Gh();
  Office("<OFFSET x=\"20\">a<BR>b</OFFSET><BR>c");
  EXPECT_EQ(Ink(TRect{0, 0, 20, gh}), 0);
  EXPECT_GT(Ink(TRect{20, 0, 30, gh}), 0);
  EXPECT_EQ(Ink(TRect{0, gh, 20, 2 * gh}), 0);
  EXPECT_GT(Ink(TRect{20, gh, 30, 2 * gh}), 0);
  EXPECT_GT(Ink(TRect{0, 2 * gh, 10, 3 * gh}), 0);
}

TEST_F(MarkupCanvas, OfficeWrappedPictureLetsTextRunBeside) {
  TPictureContainer container(nullptr);
  TPictureItem* item = container.Items()->Add();
  item->Name = "disc";
  LoadBytes(item->Picture(), DiscPng(30, MakeArgb(255, 200, 0, 0)));
  TCall k = Measure();
  k.container = &container;
  // A picture in the line makes that line as high as itself, 30 pixels, with the second line
  // below. With WRAP the text runs beside it and the height is that of the two text lines.
  EXPECT_EQ(Office("<IMG SRC=\"disc\">text<BR>more", k).extentY, 30 + Gh());
  EXPECT_EQ(Office("<IMG SRC=\"disc\" WRAP>text<BR>more", k).extentY, 2 * Gh());
  EXPECT_EQ(Grid("<IMG SRC=\"disc\" WRAP>text<BR>more", k).extentY, 30 + Gh());  // the grid has no WRAP
}

TEST_F(MarkupCanvas, FocusedLinkIsReportedAndFramed) {
  const std::string text = "<A HREF=\"one\">first</A> <A HREF=\"two\">second</A>";
  TCall k;
  // The focused link is counted from 0, so 1 means the second one. The hot link passed in and the
  // link reported as hit are counted from 1; mixing them up is off by one.
  k.focusedLink = 1;
  const TOut o = Grid(text, k);
  EXPECT_EQ(o.focused, "two");
  const int left = 1 + c->TextWidth("first ");
  EXPECT_GT(Ink(TRect{left - 1, 0, left, Gh()}), 2);  // the dotted frame's left side
  EXPECT_EQ(Office(text, k).focused, "two");
}

TEST_F(MarkupCanvas, HugeSizesDrawSomethingSensible) {
  TPictureContainer container(nullptr);
  TPictureItem* item = container.Items()->Add();
  item->Name = "disc";
  LoadBytes(item->Picture(), DiscPng(8, MakeArgb(255, 0, 0, 200)));
  TCall k;
  k.container = &container;
  // Each text pushes another size far beyond the bitmap: picture, control, offset, indent, font
  // and nesting of lists. A height above zero shows that no sum overflowed into a negative extent.
  for (const char* text : {"<IMG SRC=\"disc\" WIDTH=\"99999999\" HEIGHT=\"99999999\">x",
                           "<CONTROL TYPE=\"EDIT\" ID=\"e\" WIDTH=\"99999999\">x", "<OFFSET x=\"99999999\">x",
                           "<INDENT x=\"99999999\">x", "<P INDENT=\"99999999\">x", "<FONT SIZE=\"99999999\">x",
                           "<UL><UL><UL><UL><UL><UL><UL><UL><UL><UL><LI>deep"}) {
    const TOut g = Grid(text, k);
    const TOut o = Office(text, k);
    EXPECT_GT(g.extentY, 0) << text;
    EXPECT_GT(o.extentY, 0) << text;
  }
}

TEST_F(MarkupCanvas, OfficeKeepsPenAndBrushAroundMarksAndGradients) {
  for (const char* text : {"<E>wrong</E> text", "<P BGCOLOR=\"clRed\" BGCOLORTO=\"clBlue\">band</P>",
                           "<BODY BGCOLOR=\"clRed\">x", "a<HR>b"}) {
    // The settings are made again for each text, so one that leaves the canvas changed does not
    // make the following ones fail as well.
    c->Pen()->SetColor(clGreen);
    c->Pen()->SetWidth(1);
    c->Brush()->SetColor(clYellow);
    Office(text);
    EXPECT_EQ(c->Pen()->GetColor(), clGreen) << text;
    EXPECT_EQ(c->Brush()->GetColor(), clYellow) << text;
    EXPECT_EQ(c->Brush()->GetStyle(), bsSolid) << text;
  }
}

TEST_F(MarkupCanvas, PicturesInsideLinksAreHitAndShowTheirAlternative) {
  TImageList images(nullptr);
  images.AddRawImage(TRawImage(16, 16, MakeArgb(255, 0, 255, 0)));
  images.AddRawImage(TRawImage(16, 16, MakeArgb(255, 255, 0, 0)));
  const std::string text = "<A HREF=\"pic\"><IMG SRC=\"IDX:0\" ALT=\"IDX:1\"></A> <IMG SRC=\"IDX:0\">";
  TCall k;
  k.images = &images;
  k.hitTestOnly = true;
  // The picture is 16 pixels wide and starts at 1, so 9 is its middle. A link that contains only a
  // picture has to be hit through the picture.
  k.hitX = 9;
  k.hitY = 8;
  const TOut hit = Grid(text, k);
  EXPECT_TRUE(hit.result);
  EXPECT_EQ(hit.hitAnchor, "pic");
  k.hitX = 1 + 16 + c->TextWidth(" ") + 8;  // the second picture is outside the link
  EXPECT_FALSE(Grid(text, k).result);
  k.hitTestOnly = false;
  k.hitX = 9;
  Grid(text, k);
  EXPECT_EQ(At(9, 8), clRed);  // the mouse rests on it: the ALT picture
  // With the mouse gone the first image is drawn again over the alternative, so the switch depends
  // only on the position passed in and nothing is remembered between calls.
  k.hitX = k.hitY = -1;
  Grid(text, k);
  EXPECT_EQ(At(9, 8), clLime);
  k.measureOnly = true;
  EXPECT_EQ(Grid(text, k).extentY, 16);
  k = TCall();
  k.images = &images;
  Reset(400, 200);
  std::string a, plain, f, t, id, v, ty;
  int ex = 0, ey = 0, n = 0, h = 0;
  TRect hot{}, ctrl{};
  // Printing with a scale of 2 turns the 16 pixels into 32. The image is therefore still there at
  // 30 and has ended before 34.
  HTMLDrawEx(c, "<IMG SRC=\"IDX:1\">", TRect{0, 0, 400, 200}, &images, -1, -1, -1, 0, 0, false, false, true, false,
             true, false, true, false, 2.0, clBlue, clNone, clNone, clGray, a, plain, f, t, ex, ey, n, h, hot, ctrl, id,
             v, ty, nullptr, nullptr, nullptr);
  EXPECT_EQ(At(30, 30), clRed);  // printed at twice the size
  EXPECT_EQ(At(34, 34), clWhite);
}

TEST_F(MarkupCanvas, LinkStylingContinuesOnTheNextLine) {
  const int gh = Gh();
  auto lineTwo = [&](bool hotOnly) {
    Reset(400, 200);
    TCall k;
    k.hotOnly = hotOnly;  // with hover styling off every link is underlined
    // There is room for the first word and four pixels more, so the second word of the link moves
    // to the next line and the link is split in two.
    k.bounds = TRect{0, 0, c->TextWidth("alpha ") + 4, 200};
    Grid("<A HREF=\"x\">alpha beta</A> after", k);
    std::vector<TColor> row;
    for (int y = gh; y < 2 * gh; ++y)
      for (int x = 0; x < c->TextWidth("beta"); ++x) row.push_back(At(x, y));
    return row;
  };
  // The same link is drawn once with the style of all links and once without. The second line
  // differs only if the styling was taken up again after the break.
  EXPECT_NE(lineTwo(false), lineTwo(true));
}

TEST_F(MarkupCanvas, ListsAndTagsKnownByTheirFirstLetters) {
  const int gh = Gh();
  EXPECT_EQ(Grid("<UL><LI>a<LI>b</UL>", Measure()).extentY, 3 * gh);  // the list's break, then one item a line
  EXPECT_EQ(Grid("<LI>a", Measure()).extentX, c->TextWidth("a"));   // level 0: the bullet stands left of the pen
  // One list level indents by 12 pixels, and the item's width counts from there. Outside a list
  // the bullet adds nothing to the extent.
  EXPECT_EQ(Grid("<UL><LI>a", Measure()).extentX, 12 + c->TextWidth("a"));
  TCall k;
  k.wrap = true;
  // Tags are told by their first letters, so this unknown name works as the blinking tag. Changing
  // how names are compared would change what such texts look like.
  Grid("<BLUE>HHHH</BLUE>", k);  // BLINK while the blink phase is on: drawn
  EXPECT_GT(Ink(TRect{0, 0, 40, gh}), 0);
  Reset(400, 200);
  std::string a, plain, f, t, id, v, ty;
  int ex = 0, ey = 0, n = 0, h = 0;
  TRect hot{}, ctrl{};
  // The same text with the blink phase off, which Grid cannot pass. The letters are still laid out
  // but leave no visible pixel.
  HTMLDrawEx(c, "<BLUE>HHHH</BLUE>", TRect{0, 0, 400, 200}, nullptr, -1, -1, -1, 0, 0, false, false, false, false,
             false, false, true, false, 1.0, clBlue, clNone, clNone, clGray, a, plain, f, t, ex, ey, n, h, hot, ctrl,
             id, v, ty, nullptr, nullptr, nullptr);
  EXPECT_EQ(Ink(TRect{0, 0, 40, gh}), 0);  // off phase: the text takes the background colour
  Reset(100, 40);
  TCall body;
  body.bounds = TRect{0, 0, 100, 40};
  Grid("<BOLD BGCOLOR=\"clRed\">", body);  // acts as BODY
  EXPECT_EQ(At(50, 20), clRed);
}

TEST_F(MarkupCanvas, RendersNarrowHeadersForALook) {
  Reset(300, 80);
  const std::string caption = "<FONT FACE=\"Tahoma\" SIZE=\"2\" COLOR=\"clNavy\"><B>Плотность</B>, кг/м<SUP>3</SUP></FONT>";
  TCall k;
  k.wrap = false;
  // The three boxes stand side by side on one bitmap: cut at 70, wrapped from 100 on and centred
  // from 200 on. The free strip between the first two makes it possible to see text running past
  // the cut.
  k.bounds = TRect{4, 4, 70, 40};  // cut with an ellipsis
  const TOut cut = Grid(caption, k);
  k.wrap = true;
  k.bounds = TRect{100, 4, 170, 60};  // wrapped at the blank
  const TOut wrapped = Grid(caption, k);
  k.bounds = TRect{200, 4, 296, 40};
  Grid("<P ALIGN=\"CENTER\">" + caption + "</P>", k);
  Save("headers");
  // Cutting shortens the line but does not change its height, so the cut caption is as high as the
  // full one with its raised digit.
  EXPECT_EQ(cut.extentY, Grid(caption, Measure()).extentY);
  EXPECT_GT(wrapped.extentY, cut.extentY);
  EXPECT_EQ(Ink(TRect{70, 0, 100, 80}), 0);  // nothing past the cut
}
TEST(MarkupUtilities, HiLightOfManyFindsIsOnePass) {
  // Every find in a long cell: each gets its pair of tags, without the time growing with
  // the square of the finds.
  std::string s;
  // Each round adds two finds, one plain and one inside bold tags, which makes 200000 in all.
  for (int i = 0; i < 100000; ++i) s += "a <b>a</b> ";
  const auto start = std::chrono::steady_clock::now();
  const std::string r = HiLight(s, "A", "hi", false);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_LT(ms.count(), 5000);
  // A pair of marks takes nine characters, four to open and five to close. The exact length shows
  // that no find was missed and none marked twice.
  EXPECT_EQ(r.size(), s.size() + 200000 * 9);
  // One round grows to 29 characters, 11 for the plain find and 18 for the bold one, both with
  // their blank. Two rounds are 58, and the last character is the start of the third.
  EXPECT_EQ(r.substr(0, 59), "<hi>a</hi> <hi><b>a</hi></b> <hi>a</hi> <hi><b>a</hi></b> <");
}
}  // namespace
