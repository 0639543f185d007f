// The grid's two XML readers: the streaming reader gives the tree reader's cells for every
// document it takes, declines only documents that use entities they declare, and raises the
// tree reader's error for a document that is not well formed.
#include "grid/XMLCellReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>
#include <sstream>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "tests/grid/fuzz/XMLReadersAgree.h"

namespace {
std::string Dump(const TXMLCellSteps& S) { return xml_readers::Cells(S); }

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
    {"attribute records", "<l><p id=\"1\" n=\"a$amp;b\"/><p id=\"2\"><a>x</a><b>y</b></p></l>", true},
    {"attributes at every depth", "<l><r k=\"1\"><g a=\"&amp;&#65;&lt;\"><x>1</x><y q=\"2\">t</y></g><h><i z=\"3\"/></h><j>4</j></r>"
                                  "<r><m n=\"5\"><o>6</o></m><p>7</p></r><r v=\"8\"/></l>", true},
    {"groups before attributes", "<l><r><g><a>1</a><b>2</b></g><h><c>3</c><d>4</d></h><e w=\"5\"><f>6</f><k>7</k></e></r></l>", true},
    {"prefixed names", "<l xmlns:p=\"urn:p\"><r><p:a>1</p:a><b p:at=\"v\">2</b></r></l>", true},
    {"cdata", "<l><r><a><![CDATA[<x>]]></a><b>2</b><c>u<![CDATA[ ]]>v</c><d><![CDATA[p]]><![CDATA[q]]></d></r><![CDATA[r]]></l>", true},
    {"one child holding groups", "<l><r>\n <g>\n  <a>1</a>\n  <b>2</b>\n </g>\n</r><r><g><a>3</a><b>4</b></g><c/></r></l>", true},
    {"document type without entities", "<!DOCTYPE l [<!ELEMENT l ANY>]><l><r><a>1</a><b>2</b></r></l>", true},
    {"default attribute", "<!DOCTYPE l [<!ATTLIST r k CDATA \"d\">]><l><r><a>1</a><b>2</b></r></l>", true},
    {"record as written with one field", "<l>\r\n<r>\r\n<f>v</f>\r\n</r>\r\n<r>\r\n <g>\r\n  <a> 1 </a>\r\n  <b>2</b>\r\n </g>\r\n</r>\r\n</l>", true},
    {"xml 1.1", "<?xml version=\"1.1\"?><l><r><a>1</a><b>2</b></r></l>", true},
    {"relative namespace name", "<l xmlns:p=\"rel/ns\"><r><p:a>1</p:a><b>2</b></r></l>", true},
    {"undeclared prefixes", "<l><r q:k=\"3\"><p:a>1</p:a><b q:x=\"4\">2</b></r></l>", true},
    {"one attribute twice through two prefixes", "<l xmlns:p=\"urn:x\" xmlns:q=\"urn:x\"><r p:k=\"1\" q:k=\"2\"><a>1</a><b>2</b></r></l>", true},
    {"declarations", "<!DOCTYPE l [<!ELEMENT l ANY><!ATTLIST r k CDATA #IMPLIED><!NOTATION n SYSTEM \"x\">]>"
     "<l><r><a>1</a><b>2</b></r></l>", true},
    {"declared entity", "<!DOCTYPE l [<!ENTITY e \"ee\">]><l><r><a>&e;</a><b>2</b></r></l>", false},
    {"declared entity in xml 1.1 with namespace errors", "<?xml version=\"1.1\"?><!DOCTYPE l [<!ENTITY e \"ee\">]>"
                                                         "<l xmlns:p=\"rel\"><r><s:a>&e;</s:a><b p:k=\"1\">2</b></r></l>", false},
    {"declared entity in an attribute", "<!DOCTYPE l [<!ENTITY e \"ee\">]><l><r k=\"&e;\"><b>2</b></r></l>", false},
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

// A document that is not well formed raises the same error from both readers: the first
// error's code and line. That includes an error the library raises while it converts the
// first bytes from the encoding they name (four-byte characters it cannot convert).
TEST(XMLCellReader, BrokenDocumentsRaiseTheFirstError) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view Xml;
    const char* Line;
  } cases[] = {{"<a>\n<b>\n</c>\n", " on line 3"}, {"", ""}, {"<l><r><a>&nosuch;</a></r></l>", " on line 1"}, {"  \n", ""},
               {"<l><r>1</r></l><l/>", " on line 1"}, {"<\0\0\0<l/>"sv, " on line 0"},
               // cut off: after a '<' before the list element, in it, after a line end and after it;
               // after a '&'; in an element's text, after its start tag, after a line end
               {"  <", " on line 1"}, {"<l><r>x<", " on line 1"}, {"<l>\n<r>x</r>\n<", " on line 3"}, {"<l/><", " on line 1"},
               {"<l><r>&", " on line 1"}, {"<l><r>x", " on line 1"}, {"<l><r>xy", " on line 1"}, {"<l><r a=\"1\">", " on line 1"},
               {"<l>\n<r>\n", " on line 3"}};
  for (const auto& c : cases) {
    std::string messages[2];
    for (const bool tree : {false, true}) {
      TXMLCellSteps s;
      try {
        if (tree) ReadXMLCellsFromTree(std::string(c.Xml), false, s);
        else ReadXMLCellsStreaming(std::string(c.Xml), false, s);
        ADD_FAILURE() << "nothing raised for " << c.Xml;
      } catch (const Exception& e) {
        messages[tree] = e.Message();
        EXPECT_EQ(e.Message().rfind("XMLDOM Parsing error ", 0), 0u) << e.Message();
        EXPECT_NE(e.Message().find(c.Line), std::string::npos) << e.Message();
      }
    }
    EXPECT_EQ(messages[0], messages[1]) << c.Xml;
  }
}

// A long text run is streamed whole.
TEST(XMLCellReader, LongTextIsStreamed) {
  const std::string xml = "<l><r><a>" + std::string((1u << 22) + 1, 'x') + "</a><b>1</b></r></l>";
  TXMLCellSteps stream;
  ASSERT_TRUE(ReadXMLCellsStreaming(xml, false, stream));
  ASSERT_EQ(stream.Steps.size(), 4u);
  EXPECT_EQ(stream.ValueOf(stream.Steps[1]), xml.substr(9, (1u << 22) + 1));
}

// Rows without cells are one step, and text no cell holds is not kept.
TEST(XMLCellReader, StepsFollowTheCells) {
  std::string xml = "<l>";
  for (int i = 0; i < 10000; ++i) xml += "<r>\n  \n</r><r/><r><a/><b>\n</b></r>";
  xml += "<r><a>1</a><b>2</b></r><r>\n" + std::string(100000, ' ') + "<a>3</a><b/>" + std::string(100000, ' ') + "</r></l>";
  for (const bool nested : {false, true}) {
    TXMLCellSteps s;
    ASSERT_TRUE(ReadXMLCellsStreaming(xml, nested, s));
    EXPECT_LE(s.Steps.size(), 10u) << nested;
    EXPECT_LE(s.Text.size(), 3u) << nested;
    TXMLCellSteps tree;
    ReadXMLCellsFromTree(xml, nested, tree);
    EXPECT_EQ(Dump(s), Dump(tree));
  }
}
// A large entity of the document's own named again and again, in elements or in attributes,
// in one cell or in many: a few hundred kilobytes that stand for gigabytes of cells are
// refused at once, in both ways of reading, while a small entity named as often reads.
TEST(XMLCellReader, EntitiesNamedOverAndOverAreRefused) {
  const std::string big = "<!DOCTYPE l [<!ENTITY e \"" + std::string(50000, 'e') + "\">]>";
  const auto repeat = [](const std::string& Text, int Times) {
    std::string r;
    for (int i = 0; i < Times; ++i) r += Text;
    return r;
  };
  const struct {
    const char* Name;
    std::string Xml;
  } refused[] = {
      {"one cell", big + "<l><r><a>" + repeat("&e;", 20000) + "</a></r><r><b>1</b></r></l>"},
      {"many cells", big + "<l><r>" + repeat("<a>&e;</a>", 20000) + "</r></l>"},
      {"many records", big + "<l>" + repeat("<r>&e;</r>", 20000) + "</l>"},
      {"attributes", big + "<l>" + repeat("<r k=\"&e;\"/>", 20000) + "</l>"},
  };
  for (const auto& c : refused)
    for (const bool nested : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (nested ? ", nested" : ""));
      TXMLCellSteps s;
      ASSERT_FALSE(ReadXMLCellsStreaming(c.Xml, nested, s));  // the tree reader's to judge
      std::string error;
      try {
        ReadXMLCellsFromTree(c.Xml, nested, s);
      } catch (const Exception& e) {
        error = e.Message();
      }
      EXPECT_EQ(error, "XMLDOM Parsing error 89 on line 1");
      EXPECT_TRUE(s.Steps.empty());
      EXPECT_TRUE(s.Text.empty() && s.Attributes.empty());
    }
  const std::string small = "<!DOCTYPE l [<!ENTITY e \"ee\">]><l>" + repeat("<r><a>&e;</a><b k=\"&e;\"><c>&e;</c></b></r>", 20000) + "</l>";
  TXMLCellSteps s;
  ReadXMLCellsFromTree(small, false, s);
  EXPECT_EQ(s.Text.size(), 20000u * 4);
  EXPECT_EQ(s.Attributes.size(), 20000u * 2);
}

// Documents of random shape (records of elements at any depth, attributes, text beside
// elements, blank runs, CDATA sections, comments, references) give the tree reader's cells.
TEST(XMLCellReader, RandomShapesGiveTheTreeReadersCells) {
  std::mt19937 random(9495);
  const char* const names[] = {"a", "b", "p:c", "FIELD0"};
  const char* const texts[] = {"x", " ", "\n  ", "&amp;", "&#32;", "<![CDATA[q]]>", "<![CDATA[ ]]>", "<!--c-->", "<?pi d?>", "y z", "\"\""};
  std::function<void(std::string&, int)> element = [&](std::string& Xml, int Depth) {
    const std::string name = names[random() % 4];
    Xml += "<" + name;
    for (unsigned k = random() % 4 == 0 ? random() % 3 : 0; k > 0; --k) Xml += std::string(" k") + std::to_string(k) + "=\"v&amp;" + std::to_string(k) + "\"";
    Xml += ">";
    for (unsigned n = random() % (Depth < 4 ? 5 : 2); n > 0; --n) {
      if (Depth < 4 && random() % 2) element(Xml, Depth + 1);
      else Xml += texts[random() % 11];
    }
    Xml += "</" + name + ">";
  };
  for (int doc = 0; doc < 3000; ++doc) {
    std::string xml = "<l xmlns:p=\"urn:p\">";
    for (unsigned n = random() % 5; n > 0; --n) {
      if (random() % 4) element(xml, 1);
      else xml += texts[random() % 11];
    }
    xml += "</l>";
    for (const bool nested : {false, true}) {
      TXMLCellSteps tree, stream;
      ReadXMLCellsFromTree(xml, nested, tree);
      ASSERT_TRUE(ReadXMLCellsStreaming(xml, nested, stream)) << xml;
      ASSERT_EQ(Dump(stream), Dump(tree)) << xml << (nested ? " nested" : "");
    }
  }
}

}  // namespace
