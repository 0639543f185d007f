// The mouse moving over a shown string grid (hover, zones, anchors, hints, the framework's
// own move handling): the same sweep of moves over a grid of 1,000,000 rows against one of
// 10 rows. The ratio is the cost the row count adds to a move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {

constexpr int kMoves = 2000;

// Seconds for kMoves mouse moves over the first ten rows (all the small grid has) of a grid
// of Rows rows.
double MoveSweep(int Rows) {
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 640, 480);
  form->Show();
  auto* grid = new TDavEvadurAvuz(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 600, 400);
  grid->SetColCount(6);
  grid->SetRowCount(Rows);
  grid->HoverFixedCells = hfAll;
  grid->MouseActions()->SizeFixedCol = true;
  grid->MouseActions()->RowSelect = true;
  for (int r = 0; r < std::min(Rows, 10); ++r)
    for (int c = 0; c < 6; ++c) grid->SetCellEx(c, r, r % 3 ? "gas " + std::to_string(r) : "<A href=\"x\">link</A>");
  grid->HandleNeeded();
  grid->Repaint();
  auto sweep = [&] {
    for (int i = 0; i < kMoves; ++i) {
      const int x = 5 + (i * 37) % 590, y = 3 + (i * 23) % (grid->CellRect(0, 9).Bottom - 3);
      grid->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }
  };
  sweep();  // untimed: caches and the heap settle
  auto t0 = std::chrono::steady_clock::now();
  sweep();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  Application->Restart();
  return s;
}

void BM_GridMouseMove1MRowsVs10(benchmark::State& state) {
  THeadlessScope scope;
  double small = 0, large = 0;
  for (auto _ : state) {
    small += MoveSweep(10);
    large += MoveSweep(1'000'000);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["us_per_move_10"] = 1e6 * small / n / kMoves;
  state.counters["us_per_move_1M"] = 1e6 * large / n / kMoves;
  state.counters["ratio_1M_to_10"] = large / small;
}
BENCHMARK(BM_GridMouseMove1MRowsVs10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
