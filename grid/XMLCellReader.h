#pragma once
// Reading a grid's XML file into the steps that fill the grid: each record starts at the
// first column, each element with one child (text, CDATA section, entity reference or
// element) is one cell named after it and holding all its text (white space alone between
// its descendants left out, as the walk leaves it out), an element with more children is
// read child by child, and attributes are cells of their own. A nested read
// gives a record's attributes a row and its children the rows below, indented by their depth.
//
// Two readers give the same steps. The streaming reader takes the libxml2 parser's events
// as the file is read and keeps no document: what it keeps follows the cells the grid will
// hold (the text of an element is kept only while it may still become a cell, and runs of
// rows without cells are one step). It reads every well-formed file except one that uses
// entities its own document type declares; the tree reader builds the document for those,
// only for files up to MaxXMLTreeFileSize. Both take and refuse a file alike: a document
// is refused when it is not well formed (warnings and namespace errors refuse nothing) or
// when it holds more than MaxXMLNames distinct names.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct TXMLCellSteps {
  enum TKind : std::uint8_t {
    skMove,     // Value rows down; then, when Col >= 0, to that column
    skRestart,  // the rows count from -1 again (a nested read's first record)
    skCell,     // an element's cell: Name and Value, raw as the document holds them
    skAttribute,  // an attribute's cell, likewise (its value in Attributes)
  };
  struct TStep {
    TKind Kind;
    int Col;
    std::uint32_t Name, NameLen;  // into Names
    std::uint32_t Value, ValueLen;  // into Text or Attributes; a move's row count in Value
  };
  std::vector<TStep> Steps;
  std::string Names, Text, Attributes;

  std::string_view NameOf(const TStep& S) const { return std::string_view(Names).substr(S.Name, S.NameLen); }
  std::string_view ValueOf(const TStep& S) const {
    return std::string_view(S.Kind == skAttribute ? Attributes : Text).substr(S.Value, S.ValueLen);
  }
  // Calls Cell(Step, Col, Row) for each cell step in order, with the column and row the
  // moves before it give (both counted from 0 at the first record's first field).
  template <class F>
  void ForEachCell(F&& Cell) const {
    int col = 0, row = 0;
    for (const TStep& step : Steps) {
      switch (step.Kind) {
        case skRestart: row = -1; break;
        case skMove:
          row += static_cast<int>(step.Value);
          if (step.Col >= 0) col = step.Col;
          break;
        default: Cell(step, col++, row);
      }
    }
  }
};

// The largest file the tree reader takes (its document needs some 50 times the file).
constexpr std::int64_t MaxXMLTreeFileSize = std::int64_t(16) << 20;

// The most distinct names (of elements, attributes, prefixes, namespaces, instructions and
// declarations) a document may hold. The grid's own limit of columns (ten million) would
// bound nothing: the parser's name dictionary slows down with every name it holds, so a file
// of that many names would take hours. A grid file needs a name per column it writes; this
// leaves room for tens of thousands of columns and keeps a load's time following its size.
constexpr std::size_t MaxXMLNames = std::size_t(1) << 16;

// The most text the tree reader gives a file's cells: ten times the file and a megabyte.
// Without entities the cells hold less than the file; a document naming a large entity of
// its own again and again would stand for far more, and is refused ("XMLDOM Parsing error
// 89", the parser's code for entities that grow too far).
constexpr std::size_t MaxXMLEntityGrowth = 10;
constexpr std::size_t MaxXMLEntitySlack = std::size_t(1) << 20;

// Gives the file's bytes in pieces: their count, 0 at the end, -1 on a read error.
using TXMLSource = std::function<long long(char* Buffer, std::size_t Size)>;

// The streaming reader: false (with Out emptied) when the document uses entities its own
// document type declares, which the tree reader then reads. Raises "XMLDOM Parsing error
// <code> on line <line>" (the first error that breaks the document; code 2, the parser's
// code for a full dictionary, for too many names) for a document it refuses, and "Cannot
// read file" when the source fails.
bool ReadXMLCellsStreaming(const TXMLSource& Source, bool Nested, TXMLCellSteps& Out);
bool ReadXMLCellsStreaming(const std::string& Bytes, bool Nested, TXMLCellSteps& Out);
// The tree reader: raises "XMLDOM Parsing error <code> on line <line>" for a document it
// refuses, as the streaming reader does.
void ReadXMLCellsFromTree(const std::string& Bytes, bool Nested, TXMLCellSteps& Out);
