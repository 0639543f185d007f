// libFuzzer target: any bytes as a grid exchange file. The first byte picks the reader
// (text cell file, CSV, binary cell file, fixed-width text, XML, text cell stream, CSV
// inserted below the rows held, nested XML, binary cells placed at a cell) with its low
// seven bits and, with its top bit, keeps the fixed cells out of the exchange; the rest is
// the file.
// Every reader either loads or raises the grid's error; what it loads stays bounded and
// saves back without a fault. The XML file is read by both XML readers as well, which give
// the same cells or the same error.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "grid/VezIdid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/fuzz/GridSeeds.h"
#include "tests/grid/fuzz/XMLReadersAgree.h"
#include "tests/support/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (grid_seeds::Folder().empty()) return 0;
  grid_seeds::TSeedGrid g;
  TIntList widths;
  for (int w : {3, 4, 5, 6}) widths.Add(w);
  grid_seeds::Write("cells", 0, g.Saved("s.cel", [&](const std::string& f) { g.Grid->SaveToFile(f); }));
  grid_seeds::Write("csv", 1, g.Saved("s.csv", [&](const std::string& f) { g.Grid->SaveToCSV(f); }));
  grid_seeds::Write("bin", 2, g.Saved("s.bin", [&](const std::string& f) { g.Grid->SaveToBinFile(f); }));
  grid_seeds::Write("fixed", 3, g.Saved("s.txt", [&](const std::string& f) { g.Grid->SaveToFixed(f, &widths); }));
  grid_seeds::Write("xml", 4, g.Saved("s.xml", [&](const std::string& f) { g.Grid->SaveToXML(f, "list", "rec", nullptr, true); }));
  TMemoryStream stream;
  g.Grid->SaveToStream(stream);
  grid_seeds::Write("stream", 5, std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())));
  grid_seeds::Write("csv-insert", 6, g.Saved("i.csv", [&](const std::string& f) { g.Grid->SaveToCSV(f); }));
  grid_seeds::Write("xml-nested", 7, g.Saved("n.xml", [&](const std::string& f) { g.Grid->SaveToXML(f, "list", "rec", nullptr, true); }));
  grid_seeds::Write("bin-at-point", 8, g.Saved("p.bin", [&](const std::string& f) {
    TMemoryStream block;
    g.Grid->SaveRectToBinStream(TRect{1, 1, 2, 2}, block);
    block.SaveToFile(f);
  }));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  fuzz_support::UseHeadless();
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TDavEvadurAvuz(form.get());
  grid->SetParent(form.get());
  grid->ExportFixedCells = !(bytes[0] & 0x80);
  const std::string path = fuzz_support::WriteFile("exchange.dat", bytes + 1, size - 1);
  if ((bytes[0] & 0x7F) % 9 == 4 || (bytes[0] & 0x7F) % 9 == 7)
    xml_readers::CheckAgree(std::string(reinterpret_cast<const char*>(bytes) + 1, size - 1), (bytes[0] & 0x7F) % 9 == 7);
  try {
    switch ((bytes[0] & 0x7F) % 9) {
      case 0: grid->LoadFromFile(path); break;
      case 1: grid->LoadFromCSV(path); break;
      case 2: grid->LoadFromBinFile(path); break;
      case 3: {
        TIntList positions;
        for (int x : {0, 3, 7, 12}) positions.Add(x);
        grid->LoadFromFixed(path, &positions, true, -1);
        break;
      }
      case 4: grid->LoadFromXML(path); break;
      case 5: {
        TMemoryStream stream;
        stream.LoadFromFile(path);
        grid->LoadFromStream(stream);
        break;
      }
      case 6:
        grid->SetRowCount(4);
        grid->SetCellEx(1, 3, "kept");
        grid->InsertFromCSV(path);
        break;
      case 7: grid->LoadFromXML(path, true); break;
      default: {
        TMemoryStream stream;
        stream.LoadFromFile(path);
        grid->LoadAtPointFromBinStream(TPoint{2, 3}, stream);
        break;
      }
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
