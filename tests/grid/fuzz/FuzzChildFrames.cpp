// libFuzzer target: any bytes as the stream a child process sends to the loaders that read
// through a library in a child (an Access table, an .xls sheet, an .xls workbook's sheet
// names). The first byte picks the load (its two low bits) and whether the fixed cells are
// exchanged (bit 2); the rest is what a stand-in for the library writes
// to the parent before it ends well. Each load either fills the grid or raises the grid's
// error and leaves the grid as it was; no read strays outside the stream.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "grid/ChildLoad.h"
#include "grid/VezIdid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FuzzSupport.h"

namespace {
std::string ChildFramesShape(TDavEvadurAvuz* Grid) {
  std::string s = std::to_string(Grid->ColCount()) + "x" + std::to_string(Grid->RowCount()) + " fixed " +
                  std::to_string(Grid->FixedCols()) + "," + std::to_string(Grid->FixedRows());
  for (int r = 0; r < Grid->RowCount(); ++r)
    for (int c = 0; c < Grid->ColCount(); ++c) s += "|" + Grid->GetCellEx(c, r);
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  fuzz_support::UseHeadless();
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TDavEvadurAvuz(form.get());
  grid->SetParent(form.get());
  grid->SetColCount(4);
  grid->SetRowCount(3);
  grid->SetFixedCols(1);
  grid->SetFixedRows(1);
  grid->SetCellEx(1, 1, "x");
  grid->ExportFixedCells = bytes[0] & 4;
  // The file only sets the bounds; the stand-in reads nothing of it. Not a zip, so that an
  // .xls load goes to the child.
  const std::string path = fuzz_support::WriteFile("file", reinterpret_cast<const std::uint8_t*>("child"), 5);
  const std::string stream(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  child_load::SetStandIn([&stream](int Fd) {
    for (std::size_t done = 0; done < stream.size();) {
      const ssize_t n = ::write(Fd, stream.data() + done, stream.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  });
  const std::string before = ChildFramesShape(grid);
  try {
    switch ((bytes[0] & 3) % 3) {
      case 0: grid->LoadFromMDBTable(path, "Items"); break;
      case 1: grid->LoadFromXLS(path); break;
      default: delete grid->GetXLSSheets(path); break;
    }
  } catch (const Exception&) {
    if (ChildFramesShape(grid) != before) std::abort();  // a failed load changed the grid
  }
  child_load::SetStandIn({});
  return 0;
}
