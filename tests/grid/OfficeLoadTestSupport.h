#pragma once
// What the tests of the loaders that read other programs' files in a child process share: a
// temporary folder of the test's own, the text an exception carries, a grid of its own shape
// and contents, everything a failed load must leave alone, and the process's open descriptors.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "GridTestSupport.h"
#include "tests/support/TempFolder.h"

class OfficeLoadTest : public GridTest {
protected:
  explicit OfficeLoadTest(const std::string &Prefix) {
    dir = TestTempFolder() /
          (Prefix + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  ~OfficeLoadTest() override {
    std::error_code ec;
    if (!dir.empty())
      std::filesystem::remove_all(dir, ec);
  }
  std::string Temp(const std::string &Name) const {
    return (dir / Name).string();
  }

  template <class E> static std::string Raised(const std::function<void()> &F) {
    try {
      F();
    } catch (const E &e) {
      return e.Message();
    }
    return "(nothing raised)";
  }

  // Everything a failed load must leave alone: the counts and every cell.
  std::string Snapshot() const {
    std::string s = std::to_string(grid->ColCount()) + "x" +
                    std::to_string(grid->RowCount()) + " fixed " +
                    std::to_string(grid->FixedCols()) + "," +
                    std::to_string(grid->FixedRows()) + "\n";
    for (int r = 0; r < grid->RowCount(); ++r) {
      for (int c = 0; c < grid->ColCount(); ++c)
        s += grid->GetCellEx(c, r) + "|";
      s += "\n";
    }
    return s;
  }
  // A grid with its own shape and contents: two fixed rows, one fixed column,
  // text in cells.
  void PrepareGrid() {
    grid->SetColCount(5);
    grid->SetRowCount(4);
    grid->SetFixedCols(1);
    grid->SetFixedRows(2);
    FillCoordinates();
  }

  static int OpenDescriptors() {
    int n = 0;
    for ([[maybe_unused]] const auto &e :
         std::filesystem::directory_iterator("/proc/self/fd"))
      ++n;
    return n;
  }

  std::filesystem::path dir;
};
