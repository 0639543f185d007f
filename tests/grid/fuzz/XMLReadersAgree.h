#pragma once
// The grid's two XML readers on the same bytes: the streaming reader gives the tree reader's
// cells, or raises the same error, for every document it does not hand to the tree reader.
// A difference is printed and aborts the run, as a fault does under the fuzzer.
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "grid/XMLCellReader.h"
#include "platform/rtl/Exceptions.h"

namespace xml_readers {

// The cells the steps fill, one line each: column, row, kind, name and value.
inline std::string Cells(const TXMLCellSteps& S) {
  std::ostringstream o;
  S.ForEachCell([&](const TXMLCellSteps::TStep& step, int col, int row) {
    o << col << ',' << row << (step.Kind == TXMLCellSteps::skCell ? " C " : " A ") << S.NameOf(step) << "=[" << S.ValueOf(step) << "]\n";
  });
  return o.str();
}

inline void CheckAgree(const std::string& Bytes, bool Nested) {
  std::string stream, tree;
  try {
    TXMLCellSteps s;
    if (!ReadXMLCellsStreaming(Bytes, Nested, s)) return;  // the tree reader's alone
    stream = Cells(s);
  } catch (const Exception& e) {
    stream = "refused: " + e.Message();
  }
  try {
    TXMLCellSteps t;
    ReadXMLCellsFromTree(Bytes, Nested, t);
    tree = Cells(t);
  } catch (const Exception& e) {
    tree = "refused: " + e.Message();
  }
  if (stream == tree) return;
  std::fprintf(stderr, "The XML readers differ%s.\nStreaming reader:\n%s\nTree reader:\n%s\n", Nested ? " (nested)" : "", stream.c_str(),
               tree.c_str());
  std::abort();
}

}  // namespace xml_readers
