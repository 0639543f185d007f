// Drag and drop on the string grid: a drag-over step of the grid's drop target on 1,000,000
// rows against 10 rows; a text drop that inserts its row at the top of 100,000 rows against
// moving the row pointers of a std::vector; a 1,000,000-cell text drop, over the filled
// grid and into a new one (each side in a process of its own), against a plain parse of its
// bytes into cells.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "grid/VezIdid.h"
#include "grid/VezIdidDragDrop.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/LargePages.h"
#include "platform/vcl/Forms.h"
// After the grid's headers: <fcntl.h> names LOCK_WRITE as a macro.
#include "BenchSupport.h"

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
  s.reserve(8 << 20);  // one block: the text's making frees nothing the drops could reuse
  for (int r = 0; r < 100000; ++r) {
    for (int c = 0; c < 10; ++c) {
      if (c) s += '\t';
      s += std::to_string(r * 10 + c);
    }
    s += "\r\n";
  }
  return s;
}

// The least a plain parse does to hold the text's cells; with LargePages its block is on
// large pages, as the grid's store takes its block.
[[gnu::noinline]] std::vector<std::string> PlainSplit(const std::string& text, bool LargePages = false) {
  std::vector<std::string> cells;
  if (LargePages) ReserveLargePages(cells, 1000000);
  else cells.reserve(1000000);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '\t' || ch == '\r') {
      cells.emplace_back(text, start, i - start);
      if (ch == '\r') ++i;  // the LF
      start = i + 1;
    }
  }
  return cells;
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
void BM_DropMillionCells_Baseline(benchmark::State& state) {
  const std::string text = MillionCells();
  for (auto _ : state) {
    std::vector<std::string> cells = PlainSplit(text);
    benchmark::DoNotOptimize(cells.data());
  }
}
BENCHMARK(BM_DropMillionCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DropMillionCells_Baseline)->Unit(benchmark::kMillisecond);

// The same drop into a new grid of as many rows, whose store takes its cells with the drop,
// against the plain parse: both take their memory fresh from the system, as a first drop
// does, so each side runs in a process of its own (in one process the parse's vector came
// from the heap the parse before it had freed, while each new grid's store was fresh), each
// child first dropping a small text of its kind for the one-time work. Side 0: the drop
// (the grid made outside the timing); side 1: the plain parse; side 2: the plain parse with
// its block on large pages (time_ratio_large_pages: the drop's work alone, with the page
// faults of both alike).
//   lorm_bench --benchmark_filter=BM_DropMillionCellsIntoNewGrid/ --benchmark_repetitions=5
void BM_DropMillionCellsIntoNewGridChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_DropMillionCellsIntoNewGrid");
  if (!out) return;
  const bool grid = state.range(0) == 0, largePages = state.range(0) == 2;
  THeadlessScope scope;
  const std::string text = MillionCells();
  const std::string small = "1\t2\r\n3\t4\r\n";
  if (grid) {
    GridForm f(3, 3);
    f.target->DropText(f.Cell(1, 1), small);
  } else {
    benchmark::DoNotOptimize(PlainSplit(small).data());
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    if (grid) {
      GridForm f(100001, 11);
      const TPoint p = f.Cell(1, 1);
      const bench::TResidentMark resident;
      const double c0 = bench::ThreadSeconds(), w0 = bench::WallSeconds();
      f.target->DropText(p, text);
      cpu = bench::ThreadSeconds() - c0;
      wall = bench::WallSeconds() - w0;
      resident.Write();
      if (f.grid->GetCellEx(10, 100000) != "999999") state.SkipWithError("the drop did not fill the grid");
    } else {
      const bench::TResidentMark resident;
      const double c0 = bench::ThreadSeconds(), w0 = bench::WallSeconds();
      std::vector<std::string> cells = PlainSplit(text, largePages);
      cpu = bench::ThreadSeconds() - c0;
      wall = bench::WallSeconds() - w0;
      resident.Write();
      if (cells.size() != 1000000 || cells.back() != "999999") state.SkipWithError("the parse lost cells");
    }
  }
  if (!state.error_occurred()) std::ofstream(out) << cpu << '\n' << wall << '\n';
}
BENCHMARK(BM_DropMillionCellsIntoNewGridChild)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DropMillionCellsIntoNewGrid(benchmark::State& state) {
  std::vector<std::vector<double>> last;
  bench::CompareInChildren(state, "BM_DropMillionCellsIntoNewGridChild", 3, {}, last, {"", "_large_pages"}, true);
}
BENCHMARK(BM_DropMillionCellsIntoNewGrid)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
