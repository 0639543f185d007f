// The grid's two XML readers: the streaming reader gives the tree reader's fill steps for
// every document it takes, and declines the ones it cannot read exactly.
#include "grid/XMLCellReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include "platform/rtl/Exceptions.h"

namespace {
// The steps as one line each: kind, column, name and value.
std::string Dump(const TXMLCellSteps& S) {
  std::ostringstream o;
  for (const TXMLCellSteps::TStep& step : S.Steps) {
    o << "RrSCA"[step.Kind] << step.Col;
    if (step.Kind == TXMLCellSteps::skCell || step.Kind == TXMLCellSteps::skAttribute)
      o << ' ' << S.NameOf(step) << '=' << '[' << S.ValueOf(step) << ']';
    o << '\n';
  }
  return o.str();
}

struct TCase {
  const char* Name;
  const char* Xml;
  bool Streamed;  // the streaming reader takes it
};

const TCase kCases[] = {
    {"grid file", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<list>\r\n<rec>\r\n<FIELD0>a</FIELD0>\r\n<FIELD1>b</FIELD1>\r\n</rec>\r\n"
                  "<rec>\r\n<FIELD0>$amp;&gt;&quot;</FIELD0>\r\n<FIELD1>\"\"</FIELD1>\r\n</rec>\r\n</list>\r\n", true},
    {"one field is the record's cell", "<l><r><v>7</v></r><r>  <v>8</v>  </r></l>", true},
    {"empty and blank fields give no cell", "<l><r><a></a><b/><c> \t\r\n </c><d>x</d><e>y</e></r></l>", true},
    {"text beside fields", "<l><r>lead<a>1</a>tail</r><r>only text</r></l>", true},
    {"text records and blank runs", "<l>  top  <r><a>1</a><b>2</b></r>\n\n<r/>z</l>", true},
    {"deep groups", "<l><r><g><a>1</a><b>2</b></g><h><i><j>3</j></i></h></r><r><g><a>x</a></g></r></l>", true},
    {"entities and character references", "<l><r><a>&lt;&amp;&gt;&apos;&quot;&#65;&#x416;</a><b>&#32;</b></r></l>", true},
    {"white space from a reference is a run's text", "<l><r><a>&#x20;</a><b>&#10;x</b><c>q</c></r></l>", true},
    {"comments split text runs", "<l><!--c--><r><a>x<!--c-->y</a><b>p<?pi d?>q</b><c>1</c><d>2</d></r><!--e--></l>", true},
    {"comment and instruction outside the list", "<?pi x?><!--c--><l><r><a>1</a><b>2</b></r></l><!--d-->", true},
    {"attributes on the list element", "<l version=\"2\" xmlns=\"urn:x\"><r><a>1</a><b>2</b></r></l>", true},
    {"utf-8 and line ends", "<l><r><a>Привет\r\nмир</a><b>é\rü</b></r></l>", true},
    {"latin-1 document", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><l><r><a>\xe9</a><b>\xfc</b></r></l>", true},
    {"attribute records", "<l><p id=\"1\" n=\"a$amp;b\"/><p id=\"2\"><a>x</a><b>y</b></p></l>", false},
    {"prefixed names", "<l xmlns:p=\"urn:p\"><r><p:a>1</p:a><b>2</b></r></l>", false},
    {"cdata", "<l><r><a><![CDATA[<x>]]></a><b>2</b></r></l>", false},
    {"declared entity", "<!DOCTYPE l [<!ENTITY e \"ee\">]><l><r><a>&e;</a><b>2</b></r></l>", false},
    {"default attribute", "<!DOCTYPE l [<!ATTLIST r k CDATA \"d\">]><l><r><a>1</a><b>2</b></r></l>", false},
};

class XMLCellReaderTest : public ::testing::TestWithParam<TCase> {};

TEST_P(XMLCellReaderTest, StreamingGivesTheTreeReadersSteps) {
  const TCase& c = GetParam();
  for (const bool nested : {false, true}) {
    TXMLCellSteps tree, stream;
    ReadXMLCellsFromTree(c.Xml, nested, tree);
    ASSERT_EQ(ReadXMLCellsStreaming(c.Xml, nested, stream), c.Streamed) << c.Name;
    if (c.Streamed) EXPECT_EQ(Dump(stream), Dump(tree)) << c.Name << (nested ? " nested" : "");
    else EXPECT_TRUE(stream.Steps.empty()) << c.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, XMLCellReaderTest, ::testing::ValuesIn(kCases), [](const auto& Info) {
  std::string n;
  for (const char* p = Info.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

// A document that is not well formed is declined by the streaming reader and raised by the
// tree reader with the first error's code and line.
TEST(XMLCellReader, BrokenDocumentsAreLeftToTheTreeReader) {
  const struct {
    const char* Xml;
    const char* Line;
  } cases[] = {{"<a>\n<b>\n</c>\n", " on line 3"}, {"", ""}, {"<l><r><a>&nosuch;</a></r></l>", " on line 1"}, {"  \n", ""},
               {"<l><r>1</r></l><l/>", " on line 1"}};
  for (const auto& c : cases) {
    TXMLCellSteps s;
    EXPECT_FALSE(ReadXMLCellsStreaming(c.Xml, false, s)) << c.Xml;
    try {
      ReadXMLCellsFromTree(c.Xml, false, s);
      ADD_FAILURE() << "nothing raised for " << c.Xml;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().rfind("XMLDOM Parsing error ", 0), 0u) << e.Message();
      EXPECT_NE(e.Message().find(c.Line), std::string::npos) << e.Message();
    }
  }
}

// A text run longer than the streaming reader takes goes to the tree reader whole.
TEST(XMLCellReader, LongTextIsLeftToTheTreeReader) {
  const std::string xml = "<l><r><a>" + std::string((1u << 20) + 1, 'x') + "</a><b>1</b></r></l>";
  TXMLCellSteps stream, tree;
  EXPECT_FALSE(ReadXMLCellsStreaming(xml, false, stream));
  ReadXMLCellsFromTree(xml, false, tree);
  ASSERT_EQ(tree.Steps.size(), 4u);
  EXPECT_EQ(tree.ValueOf(tree.Steps[1]).size(), (1u << 20) + 1);
}
}  // namespace
