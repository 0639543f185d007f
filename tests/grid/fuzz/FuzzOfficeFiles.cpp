// libFuzzer target: any bytes as an office file given to the grid. The first byte picks
// the kind (.xlsx, .xls, .docx or .odt appended to) and, with its bit 4, keeps the fixed
// cells out of the exchange; the rest is the file. Every reader
// either loads or raises its error, within the fuzzer's memory limit.
#include <cstdint>
#include <memory>

#include "grid/VezIdid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/fuzz/GridSeeds.h"
#include "tests/support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (grid_seeds::Folder().empty()) return 0;
  grid_seeds::TSeedGrid g;
  grid_seeds::Write("xlsx", 0, g.Saved("s.xlsx", [&](const std::string& f) { g.Grid->SaveToXLS(f); }));
  grid_seeds::Write("docx", 2, g.Saved("s.docx", [&](const std::string& f) { g.Grid->SaveToDOC(f); }));
  grid_seeds::Write("odt", 3, g.Saved("s.odt", [&](const std::string& f) { g.Grid->SaveToDOC(f); }));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  fuzz_support::UseHeadless();
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TDavEvadurAvuz(form.get());
  grid->SetParent(form.get());
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetCellEx(1, 1, "x");
  grid->ExportFixedCells = !(bytes[0] & 4);
  static const char* const kNames[] = {"office.xlsx", "office.xls", "office.docx", "office.odt"};
  const int kind = bytes[0] % 4;
  const std::string path = fuzz_support::WriteFile(kNames[kind], bytes + 1, size - 1);
  try {
    if (kind < 2) grid->LoadFromXLS(path);
    else grid->AppendToDoc(path, "");
  } catch (const Exception&) {
  }
  return 0;
}
