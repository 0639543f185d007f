// libFuzzer target: any bytes as a settings file of the grid: the INI file of column
// sizes and positions and of print settings, or the look file. Loading never writes the
// file; an INI file written to keeps every line it did not change.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "grid/VezIdid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Forms.h"
#include "tests/grid/fuzz/GridSeeds.h"
#include "tests/support/FuzzSupport.h"

namespace {
std::string Bytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (grid_seeds::Folder().empty()) return 0;
  grid_seeds::TSeedGrid g;
  g.Grid->ColumnSize()->Section = "Cols";
  g.Grid->ColumnSize()->Location = clIniFile;
  grid_seeds::Write("columns", 0, g.Saved("s.ini", [&](const std::string& f) {
    g.Grid->ColumnSize()->Key = f;
    g.Grid->SaveColSizes();
    g.Grid->SaveColPositions();
  }));
  grid_seeds::Write("print", 1, g.Saved("p.ini", [&](const std::string& f) { g.Grid->SavePrintSettings(f, "Print"); }));
  grid_seeds::Write("look", 2, g.Saved("s.look", [&](const std::string& f) { g.Grid->SaveVisualProps(f); }));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  fuzz_support::UseHeadless();
  auto form = std::make_unique<TForm>(nullptr);
  auto* grid = new TDavEvadurAvuz(form.get());
  grid->SetParent(form.get());
  grid->SetColCount(4);
  const std::string path = fuzz_support::WriteFile("settings.ini", bytes + 1, size - 1);
  const std::string before(reinterpret_cast<const char*>(bytes + 1), size - 1);
  try {
    switch (bytes[0] % 3) {
      case 0:
        grid->ColumnSize()->Key = path;
        grid->ColumnSize()->Section = "Cols";
        grid->ColumnSize()->Location = clIniFile;
        grid->LoadColSizes();
        grid->LoadColPositions();
        break;
      case 1: grid->LoadPrintSettings(path, "Print"); break;
      default: grid->LoadVisualProps(path); break;
    }
  } catch (const Exception&) {
  }
  if (Bytes(path) != before) std::abort();  // loading wrote the file
  // One value written: the file keeps its lines apart from that value's, and reads back.
  {
    TIniFile ini(path);
    ini.WriteString("Fuzz", "Key", "Value");
    ini.UpdateFile();
  }
  const std::string after = Bytes(path);
  if (after.size() < before.size() && before.find("Key") == std::string::npos) std::abort();
  TIniFile back(path);
  if (back.ReadString("Fuzz", "Key", "") != "Value") std::abort();
  return 0;
}
