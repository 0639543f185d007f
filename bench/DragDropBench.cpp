// Drag and drop on the string grid: a drag-over step of the grid's drop target on 1,000,000
// rows against 10 rows; a text drop that inserts its row at the top of 100,000 rows against
// moving the row pointers of a std::vector; a 1,000,000-cell text drop, over the filled
// grid and into a new one, against a plain parse of its bytes into cells.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "grid/VezIdid.h"
#include "grid/VezIdidDragDrop.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {

struct GridForm {
  explicit GridForm(int rows, int cols = 4) {
    Application->CreateForm(form);
    form->SetBounds(20, 20, 500, 400);
    form->Show();
    grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 480, 380);
    grid->SetColCount(cols);
    grid->SetRowCount(rows);
    grid->HandleNeeded();
    grid->Navigation()->AllowClipboardAlways = true;
    grid->DragDropSettings()->SetOleDropTarget(true);
    target = grid->OleDropTargetObject();
  }
  ~GridForm() { Application->Restart(); }
  TPoint Cell(int c, int r) {
    const TRect cr = grid->CellRect(c, r);
    return grid->ClientToScreen(TPoint{cr.Left + 5, cr.Top + 5});
  }
  TForm* form = nullptr;
  TDavEvadurAvuz* grid = nullptr;
  TGridDropTarget* target = nullptr;
};

void DragOverStep(benchmark::State& state, int rows) {
  THeadlessScope scope;
  GridForm f(rows);
  const TPoint p = f.Cell(1, 3);
  TDropFormats text;
  text.Include(dfText);
  for (auto _ : state) {
    bool allow = true;
    f.target->DragMouseMove(p, allow, text);
    benchmark::DoNotOptimize(allow);
  }
}
void BM_DragOverStep_1000000Rows(benchmark::State& state) { DragOverStep(state, 1000000); }
void BM_DragOverStep_1000000Rows_Baseline(benchmark::State& state) { DragOverStep(state, 10); }
BENCHMARK(BM_DragOverStep_1000000Rows);
BENCHMARK(BM_DragOverStep_1000000Rows_Baseline);

void BM_DropInsertRowAtTop(benchmark::State& state) {
  THeadlessScope scope;
  GridForm f(100000);
  f.grid->DragDropSettings()->OleInsertRows = true;
  const TPoint p = f.Cell(1, 1);
  // The grid is brought back to 100,000 rows inside the timing, as the baseline trims its
  // vector: pausing the timer around it costs more than the trim on a machine whose clock
  // is read through a system call.
  for (auto _ : state) {
    f.target->DropText(p, "x");
    if (f.grid->RowCount() > 100500) f.grid->SetRowCount(100000);
  }
}
void BM_DropInsertRowAtTop_Baseline(benchmark::State& state) {
  std::vector<std::string*> rows(100000, nullptr);
  for (auto _ : state) {
    rows.insert(rows.begin() + 1, nullptr);
    if (rows.size() > 100500) rows.resize(100000);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_DropInsertRowAtTop);
BENCHMARK(BM_DropInsertRowAtTop_Baseline);

std::string MillionCells() {
  std::string s;
  for (int r = 0; r < 100000; ++r) {
    for (int c = 0; c < 10; ++c) {
      if (c) s += '\t';
      s += std::to_string(r * 10 + c);
    }
    s += "\r\n";
  }
  return s;
}

void BM_DropMillionCells(benchmark::State& state) {
  THeadlessScope scope;
  GridForm f(100001, 11);
  const std::string text = MillionCells();
  const TPoint p = f.Cell(1, 1);
  // An untimed first drop gives the store its million cells: the baseline's vector, too,
  // takes its block from the heap it freed the iteration before, while the grid's first
  // growth would pay a page fault for each 4 KB of fresh memory.
  f.target->DropText(p, text);
  for (auto _ : state) f.target->DropText(p, text);
}
// The same drop into a new grid of as many rows: its store takes its cells with the drop.
void BM_DropMillionCellsIntoNewGrid(benchmark::State& state) {
  THeadlessScope scope;
  const std::string text = MillionCells();
  for (auto _ : state) {
    state.PauseTiming();
    {
      GridForm f(100001, 11);
      const TPoint p = f.Cell(1, 1);
      state.ResumeTiming();
      f.target->DropText(p, text);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}

void PlainSplitMillionCells(benchmark::State& state) {
  const std::string text = MillionCells();
  for (auto _ : state) {
    std::vector<std::string> cells;
    cells.reserve(1000000);
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char ch = text[i];
      if (ch == '\t' || ch == '\r') {
        cells.emplace_back(text, start, i - start);
        if (ch == '\r') ++i;  // the LF
        start = i + 1;
      }
    }
    benchmark::DoNotOptimize(cells.data());
  }
}
void BM_DropMillionCells_Baseline(benchmark::State& state) { PlainSplitMillionCells(state); }
void BM_DropMillionCellsIntoNewGrid_Baseline(benchmark::State& state) { PlainSplitMillionCells(state); }
BENCHMARK(BM_DropMillionCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropMillionCells_Baseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropMillionCellsIntoNewGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropMillionCellsIntoNewGrid_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
