// Print layout of the grid on a preview canvas: the counting pass per row at 1,000,
// 10,000 and 100,000 rows (a size series), and, at 100,000 rows, the drawing pass that
// draws one page against the counting pass over the same grid. The cells repeat a few
// hundred texts, so every size finds the same share of measured texts in the text cache.
#include <benchmark/benchmark.h>

#include <memory>

#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {
struct TPrintFixture {
  THeadlessScope Scope;
  TForm Form{nullptr};
  TDavEvadurAvuz* Grid;
  TBitmap Page;
  explicit TPrintFixture(int Rows) : Grid(new TDavEvadurAvuz(&Form)) {
    Grid->SetParent(&Form);
    Grid->SetColCount(6);
    Grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < 6; ++c)
        Grid->SetCellEx(c, r, c % 2 ? std::to_string((r * 6 + c) % 97) : "Метан " + std::to_string(r % 89));
    Page.SetSize(400, 566);
    Grid->SetPreviewPage(1);
  }
  // Counting only: the start event chooses no page, so nothing is drawn.
  void Count() {
    Grid->SkipPageCount = false;
    Grid->OnPrintStart = [](TObject*, int, int& From, int& To) { From = To = 0; };
    Grid->PrintPreview(Page.Canvas(), TRect{0, 0, 400, 566});
  }
  // Drawing only: no counting pass, page 1 drawn.
  void Draw() {
    Grid->SkipPageCount = true;
    Grid->OnPrintStart = nullptr;
    Grid->PrintPreview(Page.Canvas(), TRect{0, 0, 400, 566});
  }
};

void BM_GridPrintCountPerRow(benchmark::State& State) {
  TPrintFixture f(static_cast<int>(State.range(0)));
  for (auto _ : State) f.Count();
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_GridPrintCountPerRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GridPrintDrawOnePage(benchmark::State& State) {
  TPrintFixture f(100000);
  for (auto _ : State) f.Draw();
}
BENCHMARK(BM_GridPrintDrawOnePage)->Unit(benchmark::kMillisecond);

void BM_GridPrintDrawOnePage_Baseline(benchmark::State& State) {
  TPrintFixture f(100000);
  for (auto _ : State) f.Count();
}
BENCHMARK(BM_GridPrintDrawOnePage_Baseline)->Unit(benchmark::kMillisecond);
}  // namespace
