// libFuzzer target: any bytes as a grid exchange file. The first byte picks the reader
// (text cell file, CSV, binary cell file, fixed-width text, XML); the rest is the file.
// Every reader either loads or raises the grid's error; what it loads stays bounded and
// saves back without a fault.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "grid/VezIdid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  fuzz_support::UseHeadless();
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TDavEvadurAvuz(form.get());
  grid->SetParent(form.get());
  const std::string path = fuzz_support::WriteFile("exchange.dat", bytes + 1, size - 1);
  try {
    switch (bytes[0] % 5) {
      case 0: grid->LoadFromFile(path); break;
      case 1: grid->LoadFromCSV(path); break;
      case 2: grid->LoadFromBinFile(path); break;
      case 3: {
        TIntList positions;
        for (int x : {0, 3, 7, 12}) positions.Add(x);
        grid->LoadFromFixed(path, &positions, true, -1);
        break;
      }
      default: grid->LoadFromXML(path); break;
    }
  } catch (const Exception&) {
  }
  // What a file declares is bounded by what it holds: a few bytes make no vast grid.
  if (static_cast<std::int64_t>(grid->ColCount()) * grid->RowCount() > (std::int64_t(1) << 22) + std::int64_t(size) * 64)
    std::abort();
  try {
    grid->SaveToFile(fuzz_support::Folder() + "/back.cel");
  } catch (const Exception&) {
  }
  return 0;
}
