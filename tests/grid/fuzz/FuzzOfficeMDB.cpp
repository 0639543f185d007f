// libFuzzer target: any bytes as an Access database given to the grid, read as the table
// "Items" and through a query on it. Each load either fills the grid or raises the grid's
// error and leaves the grid as it was; the library crashing on the file must not take this
// process with it.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "grid/VezIdid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FuzzSupport.h"

namespace {
std::string Shape(TDavEvadurAvuz* Grid) {
  std::string s = std::to_string(Grid->ColCount()) + "x" + std::to_string(Grid->RowCount());
  for (int r = 0; r < Grid->RowCount(); ++r)
    for (int c = 0; c < Grid->ColCount(); ++c) s += "|" + Grid->GetCellEx(c, r);
  return s;
}

template <class F>
void LoadOrKeep(TDavEvadurAvuz* Grid, F Load) {
  const std::string before = Shape(Grid);
  try {
    Load();
  } catch (const Exception&) {
    if (Shape(Grid) != before) std::abort();  // a failed load changed the grid
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzz_support::UseHeadless();
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TDavEvadurAvuz(form.get());
  grid->SetParent(form.get());
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetCellEx(1, 1, "x");
  const std::string path = fuzz_support::WriteFile("database.mdb", bytes, size);
  LoadOrKeep(grid, [&] { grid->LoadFromMDBTable(path, "Items"); });
  LoadOrKeep(grid, [&] { grid->LoadFromMDBSQL(path, "SELECT Name, Qty FROM Items WHERE Qty > 5"); });
  return 0;
}
