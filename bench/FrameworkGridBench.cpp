// The framework string grid: its cell store against a vector of strings, a page repaint
// against cairo and pango drawing the same page, and the operations whose cost must not
// grow faster than the grid (per-item cost at three sizes ten times apart).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/FontMap.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/LargePages.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"

namespace {
constexpr int kStoreCols = 10, kStoreRows = 100000;  // one million cells

const std::vector<std::string>& ShortTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    v.reserve(std::size_t(kStoreCols) * kStoreRows);
    for (int i = 0; i < kStoreCols * kStoreRows; ++i) v.push_back(std::to_string(i % 9973 * 7));
    return v;
  }();
  return texts;
}

std::size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // small blocks and mapped ones
}

// Filling a new store with a million short texts against filling a new vector with them.
// Both take their memory fresh from the system, as a first fill does: each side runs in a
// process of its own (in one process the vector's block came from the heap the vector before
// it had freed, while each new grid's store was fresh), each child first filling a small
// store of its kind for the one-time work. Side 0: the grid (made and sized outside the
// timing); side 1: the vector; side 2: the vector with its block on large pages, as the
// grid's store takes its block (time_ratio_large_pages: the store's work alone, with the
// page faults of both alike). The children also write the heap each takes per cell.
//   lorm_bench --benchmark_filter=BM_GridSetCells1M/ --benchmark_repetitions=5
void BM_GridSetCells1MChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_GridSetCells1M");
  if (!out) return;
  const auto& texts = ShortTexts();
  const bool grid = state.range(0) == 0, largePages = state.range(0) == 2;
  auto fillGrid = [&](TStringGrid& g, int rows) {
    for (int r = 0, i = 0; r < rows; ++r)
      for (int c = 0; c < kStoreCols; ++c, ++i) g.SetCells(c, r, texts[std::size_t(i)]);
  };
  auto fillVector = [&](std::vector<std::string>& v, std::size_t n) {
    if (largePages) ReserveLargePages(v, n);
    v.resize(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = texts[i];
  };
  if (grid) {
    TStringGrid small(nullptr);
    small.SetColCount(kStoreCols);
    small.SetRowCount(100);
    fillGrid(small, 100);
  } else {
    std::vector<std::string> small;
    fillVector(small, 1000);
    benchmark::DoNotOptimize(small.data());
  }
  double cpu = 0, wall = 0, bytes = 0;
  std::optional<bench::TResidentMark> resident;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    resident.emplace();
    TStringGrid* g = nullptr;
    std::vector<std::string>* v = nullptr;
    if (grid) {
      g = new TStringGrid(nullptr);
      g->SetColCount(kStoreCols);
      g->SetRowCount(kStoreRows);
    } else {
      v = new std::vector<std::string>();
    }
    const double c0 = bench::ThreadSeconds(), w0 = bench::WallSeconds();
    if (grid) fillGrid(*g, kStoreRows);
    else fillVector(*v, texts.size());
    cpu = bench::ThreadSeconds() - c0;
    wall = bench::WallSeconds() - w0;
    bytes = double(HeapInUse() - before) / double(texts.size());
    resident->Write();
    if (grid ? g->Cells(kStoreCols - 1, kStoreRows - 1) != texts.back() : v->back() != texts.back())
      state.SkipWithError("the cells were not set");
    delete g;
    delete v;
  }
  if (!state.error_occurred()) std::ofstream(out) << cpu << '\n' << wall << '\n' << bytes << '\n';
}
BENCHMARK(BM_GridSetCells1MChild)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GridSetCells1M(benchmark::State& state) {
  std::vector<std::vector<double>> last;
  if (!bench::CompareInChildren(state, "BM_GridSetCells1MChild", 3, {}, last, {"", "_large_pages"}, true)) return;
  state.counters["bytes_per_cell"] = last[0][2];
  state.counters["vector_bytes_per_cell"] = last[1][2];
}
BENCHMARK(BM_GridSetCells1M)->Iterations(1)->Unit(benchmark::kMillisecond);

// The sum of the texts' lengths, read where they lie / through a copy of each text.
std::size_t ReadInPlace(const std::vector<std::string>& Cells) {
  std::size_t total = 0;
  for (const std::string& text : Cells) {
    benchmark::DoNotOptimize(text.data());
    total += text.size();
  }
  return total;
}

std::size_t ReadCopying(const std::vector<std::string>& Cells) {
  std::size_t total = 0;
  for (const std::string& text : Cells) {
    std::string copy = text;
    benchmark::DoNotOptimize(copy.data());
    total += copy.size();
  }
  return total;
}

// Reading a million cells through Cells, which hands out a copy of each text, against a
// vector read in place (BM_GridGetCells1M_Baseline) and read with a copy of each text
// (BM_GridGetCells1M_BaselineCopy). Every iteration also reads the two vectors, the three
// reads in turns (the order turning from one iteration to the next), each timed in the
// thread's CPU time: time_ratio_in_place and time_ratio_copy are the medians over the
// iterations of the grid's read against each, where the three reads ran milliseconds apart
// (this machine has spells of some seconds in which every process runs slower, and
// benchmarks run apart fall in them apart). The benchmark's own time is the grid's read.
void BM_GridGetCells1M(benchmark::State& state) {
  const auto& texts = ShortTexts();
  auto* grid = new TStringGrid(nullptr);
  grid->SetColCount(kStoreCols);
  grid->SetRowCount(kStoreRows);
  for (int r = 0, i = 0; r < kStoreRows; ++r)
    for (int c = 0; c < kStoreCols; ++c, ++i) grid->SetCells(c, r, texts[std::size_t(i)]);
  const std::vector<std::string> cells = texts;
  const auto readGrid = [&] {
    std::size_t total = 0;
    for (int r = 0; r < kStoreRows; ++r)
      for (int c = 0; c < kStoreCols; ++c) total += grid->Cells(c, r).size();
    return total;
  };
  std::vector<double> inPlace, copy;
  std::size_t totals[3] = {0, 0, 0};
  int round = 0;
  for (auto _ : state) {
    double t[3];
    for (int k = 0; k < 3; ++k, ++round) {
      const int side = (k + round / 3) % 3;
      const double t0 = bench::ThreadSeconds();
      totals[side] = side == 0 ? readGrid() : side == 1 ? ReadInPlace(cells) : ReadCopying(cells);
      t[side] = bench::ThreadSeconds() - t0;
      benchmark::DoNotOptimize(totals[side]);
    }
    state.SetIterationTime(t[0]);
    inPlace.push_back(t[0] / t[1]);
    copy.push_back(t[0] / t[2]);
  }
  if (totals[0] != totals[1] || totals[0] != totals[2]) state.SkipWithError("the reads differ");
  state.counters["time_ratio_in_place"] = bench::Median(inPlace);
  state.counters["time_ratio_copy"] = bench::Median(copy);
  delete grid;
}
BENCHMARK(BM_GridGetCells1M)->Unit(benchmark::kMillisecond)->UseManualTime();

// The least a vector does to give the same sums: reading each text where it lies.
void BM_GridGetCells1M_Baseline(benchmark::State& state) {
  const std::vector<std::string> cells = ShortTexts();
  for (auto _ : state) benchmark::DoNotOptimize(ReadInPlace(cells));
}
BENCHMARK(BM_GridGetCells1M_Baseline)->Unit(benchmark::kMillisecond);

// Beside it, the read that copies each text, as the grid's Cells hands out a copy.
void BM_GridGetCells1M_BaselineCopy(benchmark::State& state) {
  const std::vector<std::string> cells = ShortTexts();
  for (auto _ : state) benchmark::DoNotOptimize(ReadCopying(cells));
}
BENCHMARK(BM_GridGetCells1M_BaselineCopy)->Unit(benchmark::kMillisecond);

// A string grid on a form: 5 columns, `rows` rows, cells filled; the form is shown by
// the caller (several may share one headless scope).
struct TGridOnForm {
  TForm* Form = new TForm(nullptr);
  TStringGrid* Grid = nullptr;
  explicit TGridOnForm(int rows, bool fill = true) {
    Form->SetBounds(0, 0, 520, 420);
    Grid = new TStringGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 500, 400);
    Grid->SetOptions(Grid->Options() + goRangeSelect);
    Grid->SetRowCount(rows);
    if (fill)
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 5; ++c) Grid->SetCells(c, r, "Ячейка " + std::to_string(r) + ":" + std::to_string(c));
  }
  ~TGridOnForm() { delete Form; }
  TGridOnForm(const TGridOnForm&) = delete;
  TGridOnForm& operator=(const TGridOnForm&) = delete;
};

// A shown string grid on a form in a headless scope of its own.
struct TShownGrid {
  THeadlessScope Scope;
  TGridOnForm Shown;
  TForm* Form = Shown.Form;
  TStringGrid* Grid = Shown.Grid;
  explicit TShownGrid(int rows, bool fill = true) : Shown(rows, fill) {
    Form->Show();
    Scope.Backend().Pump();
  }
};

// Runs `sides` timed pieces of work in turns, the order turning from one round to the
// next, so that every round's pieces run milliseconds apart (this machine has spells of
// some seconds in which every process runs slower; benchmarks run one after the other
// fall in them apart). Returns each round's times; `prepare` (untimed) runs before each
// piece, `work` is the piece.
template <class Prepare, class Work>
std::vector<std::vector<double>> InTurns(benchmark::State& state, int sides, Prepare prepare, Work work) {
  std::vector<std::vector<double>> rounds;
  int round = 0;
  for (auto _ : state) {
    std::vector<double> t(std::size_t(sides), 0.0);
    double total = 0;
    for (int k = 0; k < sides; ++k) {
      const int side = (k + round) % sides;
      prepare(side);
      const double t0 = bench::ThreadSeconds();
      work(side);
      t[std::size_t(side)] = bench::ThreadSeconds() - t0;
      total += t[std::size_t(side)];
    }
    ++round;
    state.SetIterationTime(total);
    rounds.push_back(std::move(t));
  }
  return rounds;
}

void GridRepaint(benchmark::State& state, int rows, bool bottom) {
  TShownGrid g(rows);
  if (bottom) g.Grid->SetTopRow(rows - g.Grid->VisibleRowCount());
  g.Scope.Backend().Pump();
  for (auto _ : state)
    RedrawWindow(g.Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// The same page drawn with cairo and pango, pixel for pixel: the client area's size, the
// grid's colours, its lines (black between fixed cells, silver between the others), the
// fixed cells' bevels, the focus rectangle, and the texts in the grid's font through the
// same pango context (crisp, hinted) at the grid's text origin, each clipped to its cell;
// the layouts are made once and reused. After the run the page is compared with the
// grid's own pixels ("pixels_differ" must stay 0, or the two draw different things).
class TCairoPage {
 public:
  // Made from the grid on the page it shows.
  TCairoPage(TStringGrid* grid, TForm* form) : Grid(grid) {
    const int rowCount = grid->RowCount();
    TGridDrawInfo info;
    grid->CalcDrawInfo(info);
    cols = grid->ColCount();
    colStep = grid->DefaultColWidth() + 1;
    rowHeight = grid->DefaultRowHeight();
    rowStep = rowHeight + 1;
    colWidth = colStep - 1;
    gridRight = info.Horz.GridBoundary;
    gridBottom = info.Vert.GridBoundary;
    fixedColor = ColorToRGB(grid->FixedColor());
    color = ColorToRGB(grid->Color());
    light = GetSysColor(COLOR_BTNHIGHLIGHT);
    shadow = GetSysColor(COLOR_BTNSHADOW);
    line = ColorToRGB(clSilver);
    fixedLine = ColorToRGB(clBlack);
    textColor = ColorToRGB(grid->Font()->GetColor());
    LOGFONT lf{};
    GetObject(grid->Font()->GetHandle(), sizeof lf, &lf);
    const ResolvedFont& font = FontMapResolve(FontSpecFromLogFont(lf));
    // The focus rectangle: every other pixel of the focused cell's frame inverted, in the
    // checkerboard of the window's buffer.
    POINT origin{0, 0};
    ClientToScreen(grid->Handle(), &origin);
    RECT frame;
    GetWindowRect(GetAncestor(grid->Handle(), GA_ROOT), &frame);
    parity = int((origin.x - frame.left) + (origin.y - frame.top)) & 1;
    focus = grid->CellRect(grid->Col(), grid->Row());
    // Only the part of the grid inside the form's client area is on screen (and painted).
    POINT formOrigin{0, 0};
    ClientToScreen(form->Handle(), &formOrigin);
    width = std::min<int>(grid->ClientWidth(), form->ClientWidth() - (origin.x - formOrigin.x));
    height = std::min<int>(grid->ClientHeight(), form->ClientHeight() - (origin.y - formOrigin.y));
    // Page rows: the fixed row, then the scrolled rows that start on the page.
    rows.push_back(0);
    const int pageBottom = std::min(height, info.Vert.GridBoundary);
    for (int r = grid->TopRow(), y = rowStep; r < rowCount && y < pageBottom; ++r, y += rowStep) rows.push_back(r);
    for (int r : rows)
      for (int c = 0; c < cols; ++c) {
        PangoLayout* layout = FontMapNewLayout(font.request);
        std::string text = grid->Cells(c, r);
        pango_layout_set_text(layout, text.c_str(), -1);
        layouts.push_back(layout);
        textTops.push_back(2 + font.metrics.ascent - pango_layout_get_baseline(layout) / PANGO_SCALE);
      }
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  ~TCairoPage() {
    for (PangoLayout* layout : layouts) g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  TCairoPage(const TCairoPage&) = delete;
  TCairoPage& operator=(const TCairoPage&) = delete;

  void Draw() {
    auto rgb = [this](COLORREF c) {
      cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    };
    // Lines, then the cells, then the client area beyond them.
    rgb(fixedLine);
    for (int x = colWidth; x < gridRight; x += colStep) cairo_rectangle(cr, x, 0, 1, std::min(rowStep, gridBottom));
    cairo_rectangle(cr, 0, rowHeight, gridRight, 1);
    for (int y = rowStep + rowHeight; y < gridBottom; y += rowStep) cairo_rectangle(cr, 0, y, colWidth, 1);
    cairo_rectangle(cr, colWidth, rowStep, 1, gridBottom - rowStep);
    cairo_fill(cr);
    rgb(line);
    for (int x = colStep + colWidth; x < gridRight; x += colStep)
      cairo_rectangle(cr, x, rowStep, 1, gridBottom - rowStep);
    for (int y = rowStep + rowHeight; y < gridBottom; y += rowStep)
      cairo_rectangle(cr, colStep, y, gridRight - colStep, 1);
    cairo_fill(cr);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (int c = 0; c < cols; ++c) {
        double x = c * colStep, y = double(i) * rowStep;
        bool fixed = i == 0 || c == 0;
        rgb(fixed ? fixedColor : color);
        cairo_rectangle(cr, x, y, colWidth, rowHeight);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, colWidth, rowHeight);
        cairo_clip(cr);
        rgb(textColor);
        cairo_move_to(cr, x + 2, y + textTops[i * std::size_t(cols) + std::size_t(c)]);
        pango_cairo_show_layout(cr, layouts[i * std::size_t(cols) + std::size_t(c)]);
        cairo_restore(cr);
        if (fixed) {
          rgb(shadow);
          cairo_rectangle(cr, x + colWidth - 1, y, 1, rowHeight);
          cairo_rectangle(cr, x, y + rowHeight - 1, colWidth, 1);
          cairo_fill(cr);
          rgb(light);
          cairo_rectangle(cr, x, y, colWidth, 1);
          cairo_rectangle(cr, x, y, 1, rowHeight);
          cairo_fill(cr);
        }
      }
    rgb(color);
    cairo_rectangle(cr, gridRight, 0, width - gridRight, gridBottom);
    cairo_rectangle(cr, 0, gridBottom, width, height - gridBottom);
    cairo_fill(cr);
    if (focus.Right > focus.Left) {
      cairo_surface_flush(surface);
      unsigned char* data = cairo_image_surface_get_data(surface);
      int stride = cairo_image_surface_get_stride(surface);
      auto invert = [&](int x, int y) {
        if (((x + y + parity) & 1) == 0 && x < width && y < height)
          reinterpret_cast<std::uint32_t*>(data + y * stride)[x] ^= 0xFFFFFFu;
      };
      for (int x = focus.Left; x < focus.Right; ++x) {
        invert(x, focus.Top);
        invert(x, focus.Bottom - 1);
      }
      for (int y = focus.Top + 1; y < focus.Bottom - 1; ++y) {
        invert(focus.Left, y);
        invert(focus.Right - 1, y);
      }
      cairo_surface_mark_dirty(surface);
    }
    cairo_surface_flush(surface);
  }

  // The pixels of the last drawing that differ from the grid's own (the grid on its page).
  int PixelsDiffer() const {
    int differ = 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t v = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        differ += WindowPixel(Grid->Handle(), x, y) != RGB(int(v >> 16 & 0xFF), int(v >> 8 & 0xFF), int(v & 0xFF));
      }
    return differ;
  }

 private:
  TStringGrid* Grid;
  int cols = 0, colStep = 0, rowHeight = 0, rowStep = 0, colWidth = 0, gridRight = 0, gridBottom = 0;
  COLORREF fixedColor = 0, color = 0, light = 0, shadow = 0, line = 0, fixedLine = 0, textColor = 0;
  int parity = 0, width = 0, height = 0;
  TRect focus;
  std::vector<int> rows, textTops;
  std::vector<PangoLayout*> layouts;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

void GridRepaintBaseline(benchmark::State& state, int rowCount, bool bottom) {
  TShownGrid g(rowCount);
  if (bottom) g.Grid->SetTopRow(rowCount - g.Grid->VisibleRowCount());
  UpdateWindow(g.Grid->Handle());
  TCairoPage page(g.Grid, g.Form);
  for (auto _ : state) page.Draw();
  state.counters["pixels_differ"] = page.PixelsDiffer();
}

void BM_GridRepaint1kTop(benchmark::State& state) { GridRepaint(state, 1000, false); }
void BM_GridRepaint1kTop_Baseline(benchmark::State& state) { GridRepaintBaseline(state, 1000, false); }
void BM_GridRepaint1kBottom(benchmark::State& state) { GridRepaint(state, 1000, true); }
void BM_GridRepaint1kBottom_Baseline(benchmark::State& state) { GridRepaintBaseline(state, 1000, true); }
void BM_GridRepaint1MTop(benchmark::State& state) { GridRepaint(state, 1000000, false); }
void BM_GridRepaint1MTop_Baseline(benchmark::State& state) { GridRepaintBaseline(state, 1000000, false); }
void BM_GridRepaint1MBottom(benchmark::State& state) { GridRepaint(state, 1000000, true); }
void BM_GridRepaint1MBottom_Baseline(benchmark::State& state) { GridRepaintBaseline(state, 1000000, true); }
BENCHMARK(BM_GridRepaint1kTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaint1kTop_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaint1kBottom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaint1kBottom_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaint1MTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaint1MTop_Baseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaint1MBottom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridRepaint1MBottom_Baseline)->Unit(benchmark::kMicrosecond);

// The four pages above (1,000 and 1,000,000 rows, top and bottom) repainted in turns in one
// process, each beside its cairo drawing: a round scrolls each grid to its page (untimed)
// and times kRepaints repaints of it, and kRepaints drawings of each cairo page, the order
// of the eight turning from round to round. Each page's time against the round's mean of
// the four pages, its median over the rounds; "slowest_to_fastest" the slowest page's
// median against the fastest's; "<page>_to_cairo" the median over the rounds of the page's
// time against its cairo drawing's; "round_spread" the median over the rounds of a round's
// slowest page against its fastest (mostly the noise of single timings). The pages do not
// draw the same things: the top pages show the focused cell and a last row cut by the
// grid's bottom, the bottom pages end on a whole row, and the bottom of 1,000,000 rows has
// the longest texts. "pixels_differ" (must stay 0) compares each cairo page with its grid
// page after the run.
void BM_GridRepaintPagesInTurns(benchmark::State& state) {
  constexpr int kRepaints = 10;
  THeadlessScope scope;
  TGridOnForm small(1000), large(1000000);
  small.Form->Show();
  large.Form->Show();
  scope.Backend().Pump();
  struct TPage {
    TGridOnForm* Shown;
    bool Bottom;
    const char* Name;
    std::unique_ptr<TCairoPage> Cairo;
    void Show() const {
      TStringGrid* g = Shown->Grid;
      g->SetTopRow(Bottom ? g->RowCount() - g->VisibleRowCount() : g->FixedRows());
      UpdateWindow(g->Handle());
    }
  } pages[] = {{&small, false, "1kTop", {}}, {&small, true, "1kBottom", {}},
               {&large, false, "1MTop", {}}, {&large, true, "1MBottom", {}}};
  for (TPage& p : pages) {
    p.Show();
    p.Cairo = std::make_unique<TCairoPage>(p.Shown->Grid, p.Shown->Form);
  }
  const auto rounds = InTurns(
      state, 8, [&](int side) { if (side < 4) pages[side].Show(); },
      [&](int side) {
        for (int i = 0; i < kRepaints; ++i)
          if (side < 4)
            RedrawWindow(pages[side].Shown->Grid->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
          else
            pages[side - 4].Cairo->Draw();
      });
  std::vector<double> spread, toMean[4], toCairo[4];
  for (const auto& t : rounds) {
    const double mean = (t[0] + t[1] + t[2] + t[3]) / 4;
    spread.push_back(*std::max_element(t.begin(), t.begin() + 4) / *std::min_element(t.begin(), t.begin() + 4));
    for (std::size_t k = 0; k < 4; ++k) {
      toMean[k].push_back(t[k] / mean);
      toCairo[k].push_back(t[k] / t[k + 4]);
    }
  }
  double medians[4];
  int differ = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    medians[k] = bench::Median(toMean[k]);
    state.counters[std::string(pages[k].Name) + "_to_mean"] = medians[k];
    state.counters[std::string(pages[k].Name) + "_to_cairo"] = bench::Median(toCairo[k]);
    pages[k].Show();
    pages[k].Cairo->Draw();
    differ += pages[k].Cairo->PixelsDiffer();
  }
  state.counters["slowest_to_fastest"] = *std::max_element(medians, medians + 4) / *std::min_element(medians, medians + 4);
  state.counters["round_spread"] = bench::Median(spread);
  state.counters["pixels_differ"] = differ;
}
BENCHMARK(BM_GridRepaintPagesInTurns)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// 1. Filling every row of a grid on screen (one cell per row).
void BM_GridFillOnScreen(benchmark::State& state) {
  int rows = int(state.range(0));
  TShownGrid g(rows, false);
  std::string text = "12.5";
  for (auto _ : state)
    for (int r = 1; r < rows; ++r) g.Grid->SetCells(1, r, text);
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GridFillOnScreen)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 2. Extending the selection to the last row and back to the first (Shift+Ctrl+End,
// Shift+Ctrl+Home), by rows and across the columns of a row-select grid.
void SelectionBench(benchmark::State& state, bool rowSelect) {
  int rows = int(state.range(0));
  TShownGrid g(rows, false);
  if (rowSelect) {
    g.Grid->SetColCount(rows);
    g.Grid->SetRowCount(3);
    g.Grid->SetOptions(g.Grid->Options() + goRowSelect);
  }
  g.Grid->SetFocus();
  for (auto _ : state) {
    WORD key = VK_END;
    g.Grid->KeyDown(key, TShiftState{ssShift, ssCtrl});
    key = VK_HOME;
    g.Grid->KeyDown(key, TShiftState{ssShift, ssCtrl});
  }
  state.counters["selection_moved"] = g.Grid->Selection().Bottom > 0 || g.Grid->Selection().Right > 0;
  state.SetItemsProcessed(state.iterations() * rows);
}
void BM_GridExtendSelection(benchmark::State& state) { SelectionBench(state, false); }
BENCHMARK(BM_GridExtendSelection)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
void BM_GridExtendRowSelection(benchmark::State& state) { SelectionBench(state, true); }
BENCHMARK(BM_GridExtendRowSelection)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// 3. Deleting a row near the top and inserting one back (moved up from the end).
void BM_GridDeleteInsertRow(benchmark::State& state) {
  int rows = int(state.range(0));
  TShownGrid g(rows, false);
  for (int r = 0; r < rows; r += 7) g.Grid->SetCells(1, r, "x");
  for (auto _ : state) {
    g.Grid->DeleteRow(2);
    g.Grid->SetRowCount(rows);
    g.Grid->MoveRow(rows - 1, 2);
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_GridDeleteInsertRow)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// 4. Changing row heights on a visible grid (cost per change). Each size runs in a process
// of its own (BM_GridRowHeightChangeChild): a change runs the same instructions at every
// size (about 2,530), but in one process with the other benchmarks the 100,000-row size
// took half as long again as the others in every repetition of a full run, and as long as
// they did when run alone or after its neighbours here: what differed was what had run
// before it (the heap and the caches it left), not the grid.
void BM_GridRowHeightChangeChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_GridRowHeightChange");
  if (!out) return;
  TShownGrid g(int(state.range(0)), false);
  int k = 0;
  bench::WritePerOp(out, bench::TimePerOp(state, [&] {
    g.Grid->SetRowHeights(1 + k % 50, 20 + k / 50 % 2 * 5);
    ++k;
  }));
}
BENCHMARK(BM_GridRowHeightChangeChild)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1);

void BM_GridRowHeightChange(benchmark::State& state) {
  bench::RunSizeInChild(state, "BM_GridRowHeightChangeChild", 1);
}
BENCHMARK(BM_GridRowHeightChange)->Arg(10000)->Arg(100000)->Arg(1000000)->Apply(bench::InChildProcesses);
}  // namespace

namespace {
// 5. Refreshing a page with every cell changed, then painting it, in a window of
// `width` x 3/4 `width` pixels; per cell shown (its cost must not grow with the window).
// The instructions a cell takes are the same at both sizes (under callgrind 13,100 at
// 800 x 600, 12,200 at 1600 x 1200); what differs is memory: the 1600 x 1200 form's
// surface (7.9 MB, against 2.0 MB) and the texts' masks no longer stay in the cache from
// one paint to the next (with an 8 MB last-level cache 22 misses a cell against 0.9), so
// each paint fetches the page's pixels anew, and the time at that size moves with what
// else runs on the machine: BM_GridRefreshPageInTurns times the two sizes in turns.

// A grid on a form of `width` x 3/4 `width` pixels whose every shown cell gets a new
// text, turn by turn from two sets of texts; the caller shows the form.
struct TChangedPage {
  TGridOnForm Shown{1000, false};
  TStringGrid* Grid = Shown.Grid;
  int Cols = 0, Rows = 0, Round = 0;
  std::vector<std::string> Texts[2];
  explicit TChangedPage(int width) {
    const int height = width * 3 / 4;
    Shown.Form->SetBounds(0, 0, width + 20, height + 20);
    Grid->SetBounds(0, 0, width, height);
    Grid->SetColCount(width / 65 + 2);
  }
  // After the form is shown and laid out: the texts for the cells on the page.
  void Prepare() {
    Cols = Grid->VisibleColCount() + Grid->FixedCols();
    Rows = Grid->VisibleRowCount() + Grid->FixedRows();
    for (int i = 0; i < Cols * Rows; ++i) {
      Texts[0].push_back(bench::Numbered("a", i));
      Texts[1].push_back(bench::Numbered("b", i));
    }
  }
  int Cells() const { return Cols * Rows; }
  void SetCells() {
    const auto& t = Texts[Round++ % 2];
    for (int r = 0, i = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c, ++i) Grid->SetCells(c, r, t[std::size_t(i)]);
  }
  void Paint() { UpdateWindow(Grid->Handle()); }
};

void BM_GridRefreshPage(benchmark::State& state) {
  THeadlessScope scope;
  TChangedPage page(int(state.range(0)));
  page.Shown.Form->Show();
  scope.Backend().Pump();
  page.Prepare();
  double setting = 0;  // the time spent setting the cells (the rest is the paint)
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    page.SetCells();
    setting += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    page.Paint();
  }
  state.SetItemsProcessed(state.iterations() * page.Cells());
  state.counters["cells"] = page.Cells();
  state.counters["set_us_per_cell"] = setting / double(state.iterations()) / page.Cells();
}
BENCHMARK(BM_GridRefreshPage)->Arg(800)->Arg(1600)->Unit(benchmark::kMicrosecond);

// The two sizes above in one process, in turns: each round changes and paints each page
// once untimed (its surface and texts back in the caches, as in a run of one size), then
// kPages times timed, the order of the pages turning. "per_cell_ratio" is the median over
// the rounds of the 1600 x 1200 page's time per cell against the 800 x 600 page's.
void BM_GridRefreshPageInTurns(benchmark::State& state) {
  constexpr int kPages = 6;
  THeadlessScope scope;
  TChangedPage pages[] = {TChangedPage(800), TChangedPage(1600)};
  for (auto& p : pages) p.Shown.Form->Show();
  scope.Backend().Pump();
  for (auto& p : pages) p.Prepare();
  const auto change = [&](int side) {
    pages[side].SetCells();
    pages[side].Paint();
  };
  const auto rounds = InTurns(state, 2, change, [&](int side) {
    for (int i = 0; i < kPages; ++i) change(side);
  });
  std::vector<double> ratios;
  for (const auto& t : rounds) ratios.push_back(t[1] / pages[1].Cells() / (t[0] / pages[0].Cells()));
  state.counters["per_cell_ratio"] = bench::Median(ratios);
}
BENCHMARK(BM_GridRefreshPageInTurns)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

// 6. Appending a row (its count raised and its five cells set) to a grid on screen of
// `rows` rows, and taking it away again; the cost per append must not grow with the grid.
// Each size runs in a process of its own (the grid made and shown untimed), 10,000 and
// 100,000 rows in turns with 1,000 (counter per_item_ratio_to_1000, the median over five
// pairs of children): measured one size after the other in this process, the sizes fell
// apart in this machine's spells of some seconds in which every process runs up to twice as
// long (100,000 rows 2.06 in a full run, 1.38 alone).
void BM_GridAppendRowOnScreenChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_GridAppendRowOnScreen");
  if (!out) return;
  const int rows = int(state.range(0));
  TShownGrid g(rows, false);
  const auto append = [&] {
    int r = g.Grid->RowCount();
    g.Grid->SetRowCount(r + 1);
    for (int c = 0; c < 5; ++c) g.Grid->SetCells(c, r, "new");
    g.Grid->DeleteRow(r);
  };
  // The first append on a new grid takes some hundred microseconds (330 at 1,000 rows, 530
  // at 100,000), the next ones two or three: it runs untimed, so that TimePerOp's first
  // append, which sets how many go in a timed block, is one like the others (else a block
  // held a hundred appends, a third of a millisecond, and not its 50 ms).
  append();
  const bench::TPerOp t = bench::TimePerOp(state, append);
  if (g.Grid->RowCount() != rows) state.SkipWithError("the appended rows stayed");
  else bench::WritePerOp(out, t);
}
BENCHMARK(BM_GridAppendRowOnScreenChild)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1);

void BM_GridAppendRowOnScreen(benchmark::State& state) {
  const std::int64_t rows = state.range(0);
  if (rows == 1000) bench::RunSizeInChild(state, "BM_GridAppendRowOnScreenChild", 1);
  else
    bench::RunSizeInTurnsAgainstInChild(state, "BM_GridAppendRowOnScreenChild", 1, 1000, 1, "per_item_ratio_to_1000",
                                        5);
}
BENCHMARK(BM_GridAppendRowOnScreen)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(bench::InChildProcesses);

// 7. Inserting and removing a row at row 1 of a 100,000 x 10 grid through the row
// handles (the count raised, the rows moved down one, the new row emptied; and back),
// against inserting and erasing at the front of a vector of 100,000 row pointers.
void BM_GridInsertRemoveRowAtTop(benchmark::State& state) {
  auto* grid = new TStringGrid(nullptr);
  grid->SetColCount(kStoreCols);
  grid->SetRowCount(kStoreRows);
  const auto& texts = ShortTexts();
  for (int r = 0, i = 0; r < kStoreRows; ++r)
    for (int c = 0; c < kStoreCols; ++c, ++i) grid->SetCells(c, r, texts[std::size_t(i)]);
  for (auto _ : state) {
    int n = grid->RowCount();
    grid->SetRowCount(n + 1);
    grid->MoveRowSlots(1, n, 1);
    grid->ClearRowSlots(1, 1);
    grid->MoveRowSlots(1, n, -1);
    grid->ClearRowSlots(n, n);
    grid->SetRowCount(n);
  }
  if (grid->Cells(3, 1) != texts[kStoreCols + 3]) state.SkipWithError("the rows did not come back");
  delete grid;
}
BENCHMARK(BM_GridInsertRemoveRowAtTop)->Unit(benchmark::kMicrosecond);

void BM_GridInsertRemoveRowAtTop_Baseline(benchmark::State& state) {
  std::vector<std::unique_ptr<std::vector<std::string>>> rows;
  for (int r = 0; r < kStoreRows; ++r) rows.push_back(std::make_unique<std::vector<std::string>>(kStoreCols));
  for (auto _ : state) {
    rows.insert(rows.begin() + 1, std::make_unique<std::vector<std::string>>(kStoreCols));
    rows.erase(rows.begin() + 1);
  }
  benchmark::DoNotOptimize(rows.data());
}
BENCHMARK(BM_GridInsertRemoveRowAtTop_Baseline)->Unit(benchmark::kMicrosecond);
}  // namespace
