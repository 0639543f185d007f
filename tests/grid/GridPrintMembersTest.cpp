// The print and preview entry points by range: the rectangle, the selection and the selected
// rows and columns; the printed document is read back with poppler's tools.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Printers.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/PdfTools.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Five columns and six rows of "r<row>c<col>", no fixed cells; the selection is columns 1..2
// of rows 2..3.
class PrintMembersTest : public GridTest {
protected:
  PrintMembersTest() {
    dir = TestTempFolder() / ("lorm-printmembers-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    printer = SetPrinter(new TPrinter());
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) grid->SetCellEx(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
    grid->SetSelectionEx(TGridRect{1, 2, 2, 3});
  }
  ~PrintMembersTest() override {
    fs::remove_all(dir);
    SetPrinter(nullptr);
  }
  std::string PrintedBy(const std::string& Name, const std::function<void()>& Call) {
    const std::string pdf = (dir / (Name + ".pdf")).string();
    printer->FileName = pdf;
    Call();
    return pdftools::Text(pdf);
  }
  std::vector<uint32_t> Previewed(const std::function<void(TCanvas*, const TRect&)>& Call) {
    TBitmap bmp;
    bmp.SetSize(400, 566);
    bmp.Canvas()->Brush()->SetColor(clWhite);
    bmp.Canvas()->FillRect(TRect{0, 0, 400, 566});
    grid->SetPreviewPage(1);
    Call(bmp.Canvas(), TRect{0, 0, 400, 566});
    TRawImage raw = bmp.ToRawImage();
    return std::vector<uint32_t>(raw.Pixels.begin(), raw.Pixels.end());
  }
  static int Ink(const std::vector<uint32_t>& Px) {
    int n = 0;
    for (uint32_t p : Px) n += (p & 0xFFFFFFu) != 0xFFFFFFu;
    return n;
  }
  fs::path dir;
  TPrinter* printer = nullptr;
};

std::vector<std::string> Cells(int FromCol, int ToCol, int FromRow, int ToRow) {
  std::vector<std::string> v;
  for (int r = FromRow; r <= ToRow; ++r)
    for (int c = FromCol; c <= ToCol; ++c) v.push_back("r" + std::to_string(r) + "c" + std::to_string(c));
  return v;
}

TEST_F(PrintMembersTest, EachEntryPrintsItsRange) {
  struct Case {
    const char* name;
    std::function<void()> call;
    int fromCol, toCol, fromRow, toRow;
  };
  const std::vector<Case> cases = {
      {"PrintRect", [&] { grid->PrintRect(TGridRect{2, 1, 4, 4}); }, 2, 4, 1, 4},
      {"PrintSelection", [&] { grid->PrintSelection(); }, 1, 2, 2, 3},
      {"PrintSelectedRows", [&] { grid->PrintSelectedRows(); }, 1, 2, 2, 3},
      {"PrintSelectedCols", [&] { grid->PrintSelectedCols(); }, 1, 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = PrintedBy(c.name, c.call);
    for (const std::string& cell : Cells(0, 4, 0, 5)) {
      const int r = cell[1] - '0', k = cell[3] - '0';
      const bool in = k >= c.fromCol && k <= c.toCol && r >= c.fromRow && r <= c.toRow;
      EXPECT_EQ(text.find(cell) != std::string::npos, in) << cell << "\n" << text;
    }
  }
}

// With disjunct row selection the selected rows decide, and both selected-only entries keep
// the selected rows and the selected columns.
TEST_F(PrintMembersTest, SelectedOnlyEntriesFollowDisjunctRows) {
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetRowSelect(1, true);
  grid->SetRowSelect(4, true);
  for (const char* name : {"rows", "cols"}) {
    SCOPED_TRACE(name);
    const std::string text = PrintedBy(name, [&] {
      if (std::string(name) == "rows") grid->PrintSelectedRows();
      else grid->PrintSelectedCols();
    });
    for (const std::string& cell : Cells(0, 4, 0, 5)) {
      const int r = cell[1] - '0', k = cell[3] - '0';
      const bool in = (r == 1 || r == 4) && k >= 1 && k <= 2;
      EXPECT_EQ(text.find(cell) != std::string::npos, in) << cell << "\n" << text;
    }
  }
}

// The preview entries draw the same page as the preview of their range.
TEST_F(PrintMembersTest, PreviewEntriesDrawTheirRange) {
  const auto all = Previewed([&](TCanvas* C, const TRect& R) { grid->PrintPreview(C, R); });
  const auto selRect =
      Previewed([&](TCanvas* C, const TRect& R) { grid->PrintPreviewRect(C, R, TGridRect{1, 2, 2, 3}); });
  const auto selection = Previewed([&](TCanvas* C, const TRect& R) { grid->PrintPreviewSelection(C, R); });
  const auto rows = Previewed([&](TCanvas* C, const TRect& R) { grid->PrintPreviewSelectedRows(C, R); });
  const auto cols = Previewed([&](TCanvas* C, const TRect& R) { grid->PrintPreviewSelectedCols(C, R); });
  const auto corner =
      Previewed([&](TCanvas* C, const TRect& R) { grid->PrintPreviewRect(C, R, TGridRect{0, 0, 0, 0}); });
  EXPECT_EQ(selection, selRect);
  EXPECT_EQ(rows, cols);
  EXPECT_GT(Ink(selection), 0);
  EXPECT_GT(Ink(corner), 0);
  EXPECT_GT(Ink(all), Ink(selection)) << "four cells print less than thirty";
  EXPECT_NE(corner, selection);
}

// The print geometry of a column is what the readers of the print state answer; a negative
// index is ignored by the writer and refused by the readers.
TEST_F(GridTest, PrintColumnGeometryIsReadBack) {
  grid->SetPrintColGeometry(3, 120, 40);
  EXPECT_EQ(grid->GetPrintColWidth(3), 120);
  EXPECT_EQ(grid->GetPrintColOffset(3), 40);
  grid->SetPrintColGeometry(-1, 7, 7);
  EXPECT_THROW(grid->GetPrintColWidth(-1), Exception);
  EXPECT_THROW(grid->GetPrintColOffset(-1), Exception);
}

}  // namespace
