// Print layout of the grid on a preview canvas: the counting pass per row at 1,000,
// 10,000 and 100,000 rows (a size series), and, at 100,000 rows, the drawing pass that
// draws one page against the counting pass over the same grid. The cells repeat a few
// hundred texts, so every size finds the same share of measured texts in the text cache.
// The whole document printed to a PDF file is measured against cairo and pango writing
// the same pages directly.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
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
// distinct text shaped once per document: the least a direct writer of these pages does. Each round prints 1,000 and 10,000 rows and
// writes both direct documents, so the ratios come from one run, interleaved.
namespace {
struct TPdfPrintFixture {
  THeadlessScope Scope;
  TForm Form{nullptr};
  TDavEvadurAvuz* Grid;
  std::string Path;
  int Rows;
  bool Distinct;
  int Pages = 0;
  // With Distinct every cell holds a text of its own (50,000 texts at 10,000 rows).
  explicit TPdfPrintFixture(int ARows, bool ADistinct = false)
      : Grid(new TDavEvadurAvuz(&Form)), Rows(ARows), Distinct(ADistinct) {
    Grid->SetParent(&Form);
    Grid->SetColCount(5);
    Grid->SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < 5; ++c) Grid->SetCellEx(c, r, CellText(c, r));
    Path = (std::filesystem::temp_directory_path() /
            ("lorm-bench-print-" + std::to_string(Rows) + (Distinct ? "-distinct" : "") + ".pdf"))
               .string();
    Grid->OnPrintStart = [this](TObject*, int N, int&, int&) { Pages = N; };
  }
  ~TPdfPrintFixture() {
    if (std::getenv("LORM_KEEP_PRINTS")) return;  // to look at the pages
    std::remove(Path.c_str());
    std::remove((Path + ".direct.pdf").c_str());
  }
  std::string CellText(int c, int r) const {
    if (Distinct) return c % 2 ? std::to_string(r * 5 + c) : "Метан " + std::to_string(r * 5 + c);
    return c % 2 ? std::to_string((r * 5 + c) % 97) : "Метан " + std::to_string(r % 89);
  }
  void Print() {
    SetPrinter(new TPrinter())->FileName = Path;
    Grid->Print();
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
        PangoLayout*& layout = shaped[CellText(c, r)];
        if (!layout) {
          const std::string text = CellText(c, r);
          layout = pango_cairo_create_layout(cr);
          pango_layout_set_font_description(layout, font);
          pango_layout_set_text(layout, text.data(), int(text.size()));
        }
        cairo_move_to(cr, x + 2, y + 1);
        pango_cairo_show_layout(cr, layout);
      }
    }
    pango_font_description_free(font);
    for (auto& [text, layout] : shaped) g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
};

double Seconds(const std::function<void()>& F) {
  auto t0 = std::chrono::steady_clock::now();
  F();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_GridPrintPdf(benchmark::State& State) {
  const bool distinct = State.range(0) != 0;
  TPdfPrintFixture small(1000, distinct), large(10000, distinct);
  small.Print();  // page counts for the direct documents, fonts and caches warm
  large.Print();
  std::vector<double> gs, ds, gl, dl;
  for (auto _ : State) {
    gs.push_back(Seconds([&] { small.Print(); }));
    ds.push_back(Seconds([&] { small.Direct(); }));
    gl.push_back(Seconds([&] { large.Print(); }));
    dl.push_back(Seconds([&] { large.Direct(); }));
  }
  const double g1 = MedianOf(gs), d1 = MedianOf(ds), g10 = MedianOf(gl), d10 = MedianOf(dl);
  State.counters["pages_10k"] = large.Pages;
  State.counters["grid_ms_10k"] = 1000 * g10;
  State.counters["direct_ms_10k"] = 1000 * d10;
  State.counters["time_ratio_10k"] = g10 / d10;
  State.counters["time_ratio_1k"] = g1 / d1;
  // Cost per row at 10,000 against 1,000 rows: the grid's and the direct document's.
  State.counters["per_row_10k_to_1k"] = (g10 / 10000) / (g1 / 1000);
  State.counters["direct_per_row_10k_to_1k"] = (d10 / 10000) / (d1 / 1000);
}
// distinct:0 the texts of 186 values repeated, distinct:1 a text of its own in every cell.
BENCHMARK(BM_GridPrintPdf)->ArgName("distinct")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
}  // namespace
