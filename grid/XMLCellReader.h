#pragma once
// Reading a grid's XML file into the steps that fill the grid: each record starts at the
// first column, each element with one child (text or element) is one cell named after it
// and holding all its text, an element with more children is read child by child, and
// attributes are cells of their own. A nested read gives a record's attributes a row and
// its children the rows below, indented by their depth.
//
// Two readers give the same steps: the streaming reader takes the libxml2 parser's events
// as they come and keeps no document; it reads the plain shape grids write (elements and
// text, attributes on the list element only, comments anywhere) and declines anything
// else. The tree reader builds the document and walks it, and reads every well-formed file.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TXMLCellSteps {
  enum TKind : std::uint8_t {
    skRecord,   // a record starts: back to the first column
    skRow,      // the next row; Col >= 0 also moves to that column
    skRestart,  // the rows count from -1 again (a nested read's first record)
    skCell,     // an element's cell: Name and Value, raw as the document holds them
    skAttribute,  // an attribute's cell, likewise
  };
  struct TStep {
    TKind Kind;
    int Col;
    std::uint32_t Name, NameLen;  // into Names
    std::uint32_t Value, ValueLen;  // into Text
  };
  std::vector<TStep> Steps;
  std::string Names, Text;

  std::string_view NameOf(const TStep& S) const { return std::string_view(Names).substr(S.Name, S.NameLen); }
  std::string_view ValueOf(const TStep& S) const { return std::string_view(Text).substr(S.Value, S.ValueLen); }
};

// The streaming reader: false (with Out emptied) when the document is not of the plain
// shape, is not well formed or the parser reported anything; the tree reader then decides.
bool ReadXMLCellsStreaming(const std::string& Bytes, bool Nested, TXMLCellSteps& Out);
// The tree reader: raises "XMLDOM Parsing error <code> on line <line>" for a document that
// is not well formed (the first error the parser met).
void ReadXMLCellsFromTree(const std::string& Bytes, bool Nested, TXMLCellSteps& Out);
