// The named clipboard formats as the desktop's clipboard carries them.
#include "platform/backend/ClipboardFormats.h"

#include <gtest/gtest.h>

using namespace desktopclip;

TEST(ClipboardFormats, TargetsAndFormatsMapBothWays) {
  struct Case {
    const char* Format;
    const char* Target;
  } cases[] = {{"HTML Format", "text/html"},
               {"Rich Text Format", "text/rtf"},
               {"TDavEvadurAvuz Cells", "TDavEvadurAvuz Cells"}};
  for (const Case& c : cases) {
    EXPECT_EQ(TargetOfFormat(c.Format), c.Target);
    EXPECT_EQ(FormatOfTarget(c.Target), c.Format);
  }
  EXPECT_EQ(FormatOfTarget("application/rtf"), "Rich Text Format");
  // The text targets, the protocol's own and other MIME types are not taken as blocks.
  for (const char* t : {"UTF8_STRING", "STRING", "TARGETS", "MULTIPLE", "TIMESTAMP", "text/plain", "image/png",
                        "text/uri-list", "", "bad\nname"})
    EXPECT_EQ(FormatOfTarget(t), "") << t;
  EXPECT_EQ(FormatOfTarget(std::string(256, 'x')), "");
}

TEST(ClipboardFormats, HtmlHeaderIsMadeComingInAndRemovedGoingOut) {
  const std::string doc = "<html><body><!--StartFragment--><b>Метан</b><!--EndFragment--></body></html>";
  const std::string block = BlockFromDesktop("HTML Format", doc);
  ASSERT_EQ(block.compare(0, 12, "Version:0.9\r"), 0);
  // The offsets point at the document and at the fragment between the markers.
  auto value = [&](const char* key) {
    return std::stoul(block.substr(block.find(key) + std::string(key).size(), 10));
  };
  EXPECT_EQ(block.substr(value("StartHTML:"), value("EndHTML:") - value("StartHTML:")), doc);
  EXPECT_EQ(block.substr(value("StartFragment:"), value("EndFragment:") - value("StartFragment:")), "<b>Метан</b>");
  EXPECT_EQ(BlockToDesktop("HTML Format", block), doc);
  // Without markers the body's content is the fragment; without a body, all of it.
  const std::string body = BlockFromDesktop("HTML Format", "<html><body class=x>hi</body></html>");
  EXPECT_NE(body.find("StartFragment:"), std::string::npos);
  EXPECT_EQ(BlockToDesktop("HTML Format", BlockFromDesktop("HTML Format", "plain <i>x</i>")), "plain <i>x</i>");
}

TEST(ClipboardFormats, DamagedHtmlHeadersAndRichTextAreReadSafely) {
  struct Case {
    std::string Block;
    std::string Desktop;
  } cases[] = {
      // Offsets past the block's end, or before its header's end: the document from its first tag.
      {"Version:0.9\r\nStartHTML:0000000040\r\nEndHTML:0000099999\r\n<p>a</p>", "<p>a</p>"},
      {"Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000005\r\n<p>a</p>", "<p>a</p>"},
      {"Version:0.9\r\nStartHTML:x\r\n", ""},
      // No header at all: the block is the document; a NUL ends it.
      {std::string("<p>b</p>\0junk", 13), "<p>b</p>"},
  };
  for (const Case& c : cases) EXPECT_EQ(BlockToDesktop("HTML Format", c.Block), c.Desktop) << c.Block;
  EXPECT_EQ(BlockToDesktop("Rich Text Format", std::string("{\\rtf1 x}\0", 10)), "{\\rtf1 x}");
  const std::string binary("\x01\x00\x02", 3);
  EXPECT_EQ(BlockToDesktop("TDavEvadurAvuz Cells", binary), binary);
  EXPECT_EQ(BlockFromDesktop("TDavEvadurAvuz Cells", binary), binary);
}

// A document whose first lines look like header lines keeps them both ways: the header
// holds the format's own keys only and ends where StartHTML says.
TEST(ClipboardFormats, HtmlFirstLinesThatLookLikeHeaderLinesSurvive) {
  for (const std::string doc : {"Note: x\r\n<b>important</b>", "Note: <b>important</b>\n<p>b</p>",
                                "mailto:someone@example.org\nhttp:x", "Version:2 of the text\n<p>v</p>"}) {
    EXPECT_EQ(BlockToDesktop("HTML Format", BlockFromDesktop("HTML Format", doc)), doc) << doc;
  }
  // A header without StartHTML that runs into a look-alike line stops at the known keys.
  EXPECT_EQ(BlockToDesktop("HTML Format", "Version:0.9\r\nNote: x\r\n<p>a</p>"), "Note: x\r\n<p>a</p>");
}
