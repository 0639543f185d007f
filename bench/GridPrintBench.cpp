// Print layout of the grid on a preview canvas: the counting pass per row at 1,000,
// 10,000 and 100,000 rows (a size series), and, at 100,000 rows, the drawing pass that
// draws one page against the counting pass over the same grid. The cells repeat a few
// hundred texts, so every size finds the same share of measured texts in the text cache.
// The whole document printed to a PDF file is measured against cairo and pango writing
// the same pages directly.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"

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

// ---- the whole document -------------------------------------------------------------
// Printing N rows x 5 cells to a PDF file against cairo and pango writing a document of
// the same pages directly: as many pages, the same rows on each, the rules of each row
// (the line above it, the column edges) and every cell's text laid out by pango, each
// distinct text shaped once per document: the least a direct writer of these pages does
// (texts that repeat are laid out once and kept; texts of their own each, in one layout
// set to each text in turn). Each round prints 1,000, 2,000 and 10,000 rows and writes the
// three direct documents, so the ratios come from one run, interleaved. With a text of its
// own in every cell, each round's texts are new (the round's number in them), so that no
// print finds the texts of the one before in the text cache: a document is printed once.
namespace {
struct TPdfPrintFixture {
  THeadlessScope Scope;
  TForm Form{nullptr};
  TDavEvadurAvuz* Grid;
  std::string Path;
  int Rows;
  bool Distinct;
  int Round = 0;
  int Pages = 0;
  // With Distinct every cell holds a text of its own (50,000 texts at 10,000 rows).
  explicit TPdfPrintFixture(int ARows, bool ADistinct = false)
      : Grid(new TDavEvadurAvuz(&Form)), Rows(ARows), Distinct(ADistinct) {
    Grid->SetParent(&Form);
    Grid->SetColCount(5);
    Grid->SetRowCount(Rows);
    Fill();
    Path = (std::filesystem::temp_directory_path() /
            ("lorm-bench-print-" + std::to_string(Rows) + (Distinct ? "-distinct" : "") + ".pdf"))
               .string();
  }
  ~TPdfPrintFixture() {
    if (std::getenv("LORM_KEEP_PRINTS")) return;  // to look at the pages
    std::remove(Path.c_str());
    std::remove((Path + ".direct.pdf").c_str());
  }
  std::string CellText(int c, int r) const {
    if (Distinct) {
      const long long n = 1000000LL * (Round + 1) + r * 5 + c;
      return c % 2 ? std::to_string(n) : "Метан " + std::to_string(n);
    }
    return c % 2 ? std::to_string((r * 5 + c) % 97) : "Метан " + std::to_string(r % 89);
  }
  void Fill() {
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < 5; ++c) Grid->SetCellEx(c, r, CellText(c, r));
  }
  // The next round's texts (untimed); texts that repeat stay.
  void NextRound() {
    if (!Distinct) return;
    ++Round;
    Fill();
  }
  // As a user prints: no handler, the page count read afterwards.
  void Print() {
    SetPrinter(new TPrinter())->FileName = Path;
    Grid->Print();
    Pages = Grid->PrintPageCount;
  }
  // The same print through another entry point, so that under callgrind collecting in
  // Print() only, the first print (fonts loaded, the grid's window made) is left out.
  void Warm() {
    SetPrinter(new TPrinter())->FileName = Path;
    Grid->PrintRect(TGridRect{0, 0, Grid->GetColCountEx() - 1, Grid->GetRowCountEx() - 1});
    Pages = Grid->PrintPageCount;
  }
  // The same pages written by cairo and pango: A4 at 72 points per inch, rows of the
  // grid's count per page, the rules of each row and a laid-out text per cell.
  void Direct() const {
    const double w = 595.3, h = 841.9, margin = 36, cellW = (w - 2 * margin) / 5;
    const int perPage = (Rows + Pages - 1) / std::max(1, Pages);
    const double rowH = (h - 2 * margin) / std::max(1, perPage);
    cairo_surface_t* pdf = cairo_pdf_surface_create((Path + ".direct.pdf").c_str(), w, h);
    cairo_t* cr = cairo_create(pdf);
    PangoFontDescription* font = pango_font_description_from_string("Arial 10");
    std::unordered_map<std::string, PangoLayout*> shaped;
    PangoLayout* own = nullptr;  // the one layout of the texts of their own
    for (int r = 0; r < Rows; ++r) {
      const int onPage = r % perPage;
      if (r > 0 && onPage == 0) cairo_show_page(cr);
      const double y = margin + onPage * rowH;
      for (int c = 0; c < 5; ++c) {
        const double x = margin + c * cellW;
        if (c == 0) {
          // The row's rules: the line above it and the column edges.
          cairo_set_source_rgb(cr, 0, 0, 0);
          cairo_rectangle(cr, x, y, 5 * cellW, 0.5);
          for (int k = 0; k <= 5; ++k) cairo_rectangle(cr, x + k * cellW, y, 0.5, rowH);
          cairo_fill(cr);
        }
        const std::string text = CellText(c, r);
        PangoLayout* layout = nullptr;
        if (Distinct) {
          if (!own) {
            own = pango_cairo_create_layout(cr);
            pango_layout_set_font_description(own, font);
          }
          layout = own;
          pango_layout_set_text(layout, text.data(), int(text.size()));
        } else {
          PangoLayout*& kept = shaped[text];
          if (!kept) {
            kept = pango_cairo_create_layout(cr);
            pango_layout_set_font_description(kept, font);
            pango_layout_set_text(kept, text.data(), int(text.size()));
          }
          layout = kept;
        }
        cairo_move_to(cr, x + 2, y + 1);
        pango_cairo_show_layout(cr, layout);
      }
    }
    pango_font_description_free(font);
    for (auto& [text, layout] : shaped) g_object_unref(layout);
    if (own) g_object_unref(own);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
};

// The thread's CPU time: both sides run on this thread, writing their small files without
// waiting, and on a machine shared by many builds wall time is mostly time spent waiting
// for a core.
double Seconds(const std::function<void()>& F) {
  auto now = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
  };
  const double t0 = now();
  F();
  return now() - t0;
}

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_GridPrintPdf(benchmark::State& State) {
  const bool distinct = State.range(0) != 0;
  TPdfPrintFixture small(1000, distinct), middle(2000, distinct), large(10000, distinct);
  for (TPdfPrintFixture* f : {&small, &middle, &large}) {
    f->Print();  // page counts for the direct documents, fonts warm
    f->NextRound();
  }
  std::vector<double> gs, ds, gm, dm, gl, dl;
  for (auto _ : State) {
    gs.push_back(Seconds([&] { small.Print(); }));
    ds.push_back(Seconds([&] { small.Direct(); }));
    gm.push_back(Seconds([&] { middle.Print(); }));
    dm.push_back(Seconds([&] { middle.Direct(); }));
    gl.push_back(Seconds([&] { large.Print(); }));
    dl.push_back(Seconds([&] { large.Direct(); }));
    State.PauseTiming();
    for (TPdfPrintFixture* f : {&small, &middle, &large}) f->NextRound();
    State.ResumeTiming();
  }
  const double g1 = MedianOf(gs), d1 = MedianOf(ds), g2 = MedianOf(gm), d2 = MedianOf(dm), g10 = MedianOf(gl),
               d10 = MedianOf(dl);
  State.counters["pages_10k"] = large.Pages;
  State.counters["grid_ms_10k"] = 1000 * g10;
  State.counters["direct_ms_10k"] = 1000 * d10;
  State.counters["time_ratio_10k"] = g10 / d10;
  State.counters["time_ratio_2k"] = g2 / d2;
  State.counters["time_ratio_1k"] = g1 / d1;
  // Cost per row at 2,000 and 10,000 against 1,000 rows: the grid's and the direct document's.
  State.counters["per_row_2k_to_1k"] = (g2 / 2000) / (g1 / 1000);
  State.counters["per_row_10k_to_1k"] = (g10 / 10000) / (g1 / 1000);
  State.counters["direct_per_row_10k_to_1k"] = (d10 / 10000) / (d1 / 1000);
}
// distinct:0 the texts of 186 values repeated, distinct:1 a text of its own in every cell.
BENCHMARK(BM_GridPrintPdf)->ArgName("distinct")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// Cost per row of printing a text of its own in every cell at 100,000 rows against 10,000
// (1,590 pages against 159), the grid and the direct document each: whether a row costs
// the same however long the document. It takes minutes, so it measures only with
// LORM_BENCH_LONG set:
//   LORM_BENCH_LONG=1 lorm_bench --benchmark_filter=GridPrintPdfLong
void BM_GridPrintPdfLong(benchmark::State& State) {
  if (!std::getenv("LORM_BENCH_LONG")) {
    for (auto _ : State) {
    }
    State.SetLabel("measures nothing without LORM_BENCH_LONG set");
    return;
  }
  TPdfPrintFixture small(10000, true), large(100000, true);
  for (TPdfPrintFixture* f : {&small, &large}) {
    f->Print();
    f->NextRound();
  }
  std::vector<double> gs, ds, gl, dl;
  for (auto _ : State) {
    gs.push_back(Seconds([&] { small.Print(); }));
    ds.push_back(Seconds([&] { small.Direct(); }));
    gl.push_back(Seconds([&] { large.Print(); }));
    dl.push_back(Seconds([&] { large.Direct(); }));
    State.PauseTiming();
    for (TPdfPrintFixture* f : {&small, &large}) f->NextRound();
    State.ResumeTiming();
  }
  const double g10 = MedianOf(gs), d10 = MedianOf(ds), g100 = MedianOf(gl), d100 = MedianOf(dl);
  State.counters["pages_100k"] = large.Pages;
  State.counters["grid_ms_100k"] = 1000 * g100;
  State.counters["direct_ms_100k"] = 1000 * d100;
  State.counters["time_ratio_100k"] = g100 / d100;
  State.counters["time_ratio_10k"] = g10 / d10;
  State.counters["per_row_100k_to_10k"] = (g100 / 100000) / (g10 / 10000);
  State.counters["direct_per_row_100k_to_10k"] = (d100 / 100000) / (d10 / 10000);
}
BENCHMARK(BM_GridPrintPdfLong)->Iterations(3)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// One print of 1,000 (or 10,000) rows with a text of its own in every cell per iteration,
// new texts each round, after a first print that callgrind leaves out: to compare the
// grid's instructions under callgrind, one dump per print
//   valgrind --tool=callgrind --toggle-collect='TDavEvadurAvuz::Print()'
//     --dump-after='TDavEvadurAvuz::Print()' lorm_bench
//     --benchmark_filter=GridPrintPdfOnce/1000 --benchmark_min_time=0.001
void BM_GridPrintPdfOnce(benchmark::State& State) {
  TPdfPrintFixture f(static_cast<int>(State.range(0)), true);
  f.Warm();
  f.NextRound();
  for (auto _ : State) {
    f.Print();
    State.PauseTiming();
    f.NextRound();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_GridPrintPdfOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The direct writer's document of the same rows, to set the grid's instructions beside the
// least a writer of these pages does (the first document, pango's fonts loaded, left out)
//   valgrind --tool=callgrind --toggle-collect='*TPdfPrintFixture::Direct*'
//     --dump-after='*TPdfPrintFixture::Direct*' lorm_bench
//     --benchmark_filter=GridDirectPdfOnce/1000 --benchmark_min_time=0.001
void BM_GridDirectPdfOnce(benchmark::State& State) {
  TPdfPrintFixture f(static_cast<int>(State.range(0)), true);
  f.Print();
  f.Direct();
  f.NextRound();
  for (auto _ : State) {
    f.Direct();
    State.PauseTiming();
    f.NextRound();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_GridDirectPdfOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
}  // namespace
