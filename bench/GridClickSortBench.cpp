// A click on a header cell of the string grid sorting 1,000,000 rows (the button down and up
// through the grid's window procedure) against std::stable_sort of the same keys in the same
// run; the first click of the process is reported on its own (first_click_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point From) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - From).count();
}

void BM_GridHeaderClickSortAgainstStableSort(benchmark::State& State) {
  const int kRows = int(State.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 600, 400);
  form->Show();
  auto* grid = new TDavEvadurAvuz(form);
  grid->SetParent(form);
  grid->SetBounds(0, 0, 500, 300);
  grid->SortSettings()->Show = true;
  std::mt19937 random(2026);
  grid->SetColCountEx(3);
  grid->SetRowCountEx(kRows + 1);
  std::vector<std::string> keys;
  keys.reserve(size_t(kRows));
  for (int r = 1; r <= kRows; ++r) {
    keys.push_back("gas " + std::to_string(random() % 5000));
    grid->SetCellEx(1, r, keys.back());
    grid->SetCellEx(2, r, std::to_string(r));
  }
  grid->HandleNeeded();
  const TRect h = grid->CellRect(1, 0);
  const LPARAM at = MAKELPARAM((h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2);
  // The first click of the process also pays for the first touch of its scratch memory (the
  // order, the keys and their entries: about 100 MB at this size), which the allocator keeps
  // for later clicks. It is reported alone; the ratio compares clicks after it with the
  // standard sort after a first one of its own.
  auto first = std::chrono::steady_clock::now();
  grid->Perform(WM_LBUTTONDOWN, 0, at);
  grid->Perform(WM_LBUTTONUP, 0, at);
  const double firstClick = Seconds(first);
  if (grid->SortSettings()->Column != 1) State.SkipWithError("the click did not sort");
  grid->QUnSort();
  grid->SortSettings()->Column = -1;
  {
    std::vector<std::string> copy = keys;
    std::stable_sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
  double gridTime = 0, stdTime = 0;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    grid->Perform(WM_LBUTTONDOWN, 0, at);
    grid->Perform(WM_LBUTTONUP, 0, at);
    gridTime += Seconds(t0);
    State.PauseTiming();
    if (grid->SortSettings()->Column != 1) State.SkipWithError("the click did not sort");
    grid->QUnSort();
    grid->SortSettings()->Column = -1;
    std::vector<std::string> copy = keys;
    State.ResumeTiming();
    t0 = std::chrono::steady_clock::now();
    std::stable_sort(copy.begin(), copy.end());
    stdTime += Seconds(t0);
    benchmark::DoNotOptimize(copy.data());
  }
  const double n = static_cast<double>(State.iterations());
  State.counters["grid_ms"] = 1000 * gridTime / n;
  State.counters["stable_sort_ms"] = 1000 * stdTime / n;
  State.counters["time_ratio"] = gridTime / stdTime;
  State.counters["first_click_ms"] = 1000 * firstClick;
  Application->Restart();
}
BENCHMARK(BM_GridHeaderClickSortAgainstStableSort)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
