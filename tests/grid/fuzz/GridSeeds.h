#pragma once
// The first corpus of the grid's fuzz targets: what the grid itself writes. With
// LORM_FUZZ_SEEDS set to a folder, a target writes there one file per way it reads, each
// the selector byte the target takes first and then the bytes the grid wrote.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "grid/VezIdid.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FuzzSupport.h"

namespace grid_seeds {

// The folder to write seeds to, or empty.
inline std::string Folder() {
  const char* folder = std::getenv("LORM_FUZZ_SEEDS");
  return folder ? folder : "";
}

inline std::string ReadBack(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void Write(const std::string& Name, char Selector, const std::string& Bytes) {
  std::ofstream(Folder() + "/" + Name, std::ios::binary) << Selector << Bytes;
}

// A grid of a few cells that exercise the formats: a comma, quotes, a line break, a
// number and text beyond ASCII.
struct TSeedGrid {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TDavEvadurAvuz* Grid = new TDavEvadurAvuz(Form.get());
  TSeedGrid() {
    fuzz_support::UseHeadless();
    Grid->SetParent(Form.get());
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    const char* const texts[] = {"Метан", "1,5", "say \"hi\"", "two\r\nlines", "42", "-0.75", "a;b", "x"};
    int k = 0;
    for (int r = 1; r < 4; ++r)
      for (int c = 1; c < 4; ++c) Grid->SetCellEx(c, r, texts[k++ % 8]);
  }
  // Saves through Save into a file of that name and returns its bytes.
  template <class F>
  std::string Saved(const std::string& Name, F Save) {
    const std::string path = fuzz_support::Folder() + "/" + Name;
    std::remove(path.c_str());
    Save(path);
    return ReadBack(path);
  }
};

}  // namespace grid_seeds
