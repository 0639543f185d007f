// Forms with many controls: a full repaint of a form holding 100 controls against cairo
// and pango drawing the same rectangles and texts, and the per-control cost of repaint,
// creation and destruction at 100, 400 and 1,600 controls.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"

namespace {
class TBenchTile : public TCustomControl {
public:
  explicit TBenchTile(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::string Text;

protected:
  void Paint() override {
    TRect r = ClientRect();
    Canvas()->Brush()->SetColor(clBtnFace);
    Canvas()->FillRect(r);
    Canvas()->Pen()->SetColor(clBtnShadow);
    Canvas()->Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    Canvas()->TextOut(4, 3, Text);
  }
};

// A tile's text: "Газ " and its number; with `sameLength`, the number in four digits, so
// that every tile of every size up to 10,000 draws as many glyphs (the series per control
// compares sizes: with plain numbers a tile of the 1,600 drew 7.3 characters on average,
// one of the 100 5.9, and the per-control work grew with the labels, not with the windows).
std::string TileText(int i, bool sameLength) {
  std::string digits = std::to_string(i);
  if (sameLength && digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return "Газ " + digits;
}

// A form of `count` tiles, 58 x 40 each, ten to a row. The client area grows to hold them
// all, so every size paints each of its tiles (a form sized by its outer bounds would hide
// the last row under the caption: a tenth of the tiles at 100, a hundredth at 1,600).
TForm* MakeForm(int count, bool sameLength = false) {
  auto* form = new TForm(nullptr);
  int rows = (count + 9) / 10;
  form->SetBounds(0, 0, 640, 10 + rows * 44);
  form->SetClientHeight(10 + rows * 44);
  for (int i = 0; i < count; ++i) {
    auto* tile = new TBenchTile(form);
    tile->SetParent(form);
    tile->SetBounds(5 + (i % 10) * 62, 5 + (i / 10) * 44, 58, 40);
    tile->Text = TileText(i, sameLength);
  }
  return form;
}

void BM_RepaintFormWith100Controls(benchmark::State& state) {
  THeadlessScope scope;
  TForm* form = MakeForm(100);
  form->Show();
  scope.Backend().Pump();
  for (auto _ : state) {
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  delete form;
}
BENCHMARK(BM_RepaintFormWith100Controls)->Unit(benchmark::kMicrosecond);

// The same picture with cairo and pango: the form's background, then per tile a fill, a
// one-pixel frame and its text from a layout made once.
void BM_RepaintFormWith100Controls_Baseline(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 480);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  PangoFontDescription* font = pango_font_description_from_string("Tahoma");
  pango_font_description_set_absolute_size(font, 11 * PANGO_SCALE);
  std::vector<PangoLayout*> layouts;
  for (int i = 0; i < 100; ++i) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, ("Газ " + std::to_string(i)).c_str(), -1);
    layouts.push_back(layout);
  }
  for (auto _ : state) {
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
    for (int i = 0; i < 100; ++i) {
      double x = 5 + (i % 10) * 62, y = 5 + (i / 10) * 44;
      cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
      cairo_rectangle(cr, x, y, 58, 40);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.63, 0.63, 0.63);
      cairo_rectangle(cr, x + 0.5, y + 0.5, 57, 39);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_rectangle(cr, x, y, 58, 40);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, x + 4, y + 3);
      pango_cairo_show_layout(cr, layouts[std::size_t(i)]);
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
  }
  for (PangoLayout* layout : layouts) g_object_unref(layout);
  pango_font_description_free(font);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_RepaintFormWith100Controls_Baseline)->Unit(benchmark::kMicrosecond);

// The repaint, create and pump series below run each size in a process of its own
// (RunPerOpChild): in one process with the other benchmarks their cost per control grew or
// not with what had run before them (the heap and the caches they left).

// Per control: a full repaint of a form of n tiles.
void BM_FormRepaintPerControlChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_FormRepaintPerControl");
  if (!out) return;
  THeadlessScope scope;
  int n = int(state.range(0));
  TForm* form = MakeForm(n, true);
  form->Show();
  scope.Backend().Pump();
  bench::WritePerOp(out, bench::TimePerOp(state, [&] {
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }));
  delete form;
}
BENCHMARK(BM_FormRepaintPerControlChild)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_FormRepaintPerControl(benchmark::State& state) {
  bench::RunSizeInChild(state, "BM_FormRepaintPerControlChild", state.range(0));
}
BENCHMARK(BM_FormRepaintPerControl)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

// Per control: making a shown form of n tiles, and freeing it (the freeing not timed).
void BM_FormCreatePerControlChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_FormCreatePerControl");
  if (!out) return;
  THeadlessScope scope;
  int n = int(state.range(0));
  TForm* form = nullptr;
  bench::WritePerOp(out, bench::TimePerOp(
                             state,
                             [&] {
                               form = MakeForm(n, true);
                               form->Show();
                             },
                             [&] {
                               delete form;
                               scope.Backend().Pump();
                             }));
}
BENCHMARK(BM_FormCreatePerControlChild)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

void BM_FormCreatePerControl(benchmark::State& state) {
  bench::RunSizeInChild(state, "BM_FormCreatePerControlChild", state.range(0));
}
BENCHMARK(BM_FormCreatePerControl)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

// A form of `count` tiles piled on one another: each a tile's step right of the one before,
// fifty to a band, four bands over one another, so that every tile overlaps about forty
// others however many there are.
TForm* MakeOverlappingForm(int count) {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 640, 200);
  for (int i = 0; i < count; ++i) {
    auto* tile = new TBenchTile(form);
    tile->SetParent(form);
    tile->SetBounds(5 + (i % 50) * 10, 5 + (i / 50 % 4) * 10, 58, 40);
    tile->Text = TileText(i, true);
  }
  return form;
}

// Per control: freeing a shown form of n tiles (making the next one not timed). Each size in
// a process of its own, as the repaint and create series above.
void FormDestroyPerControl(benchmark::State& state, const char* Name, bool Overlapping) {
  const char* out = bench::ChildOut(state, Name);
  if (!out) return;
  THeadlessScope scope;
  int n = int(state.range(0));
  auto make = [&] {
    TForm* form = Overlapping ? MakeOverlappingForm(n) : MakeForm(n, true);
    form->Show();
    scope.Backend().Pump();
    return form;
  };
  bench::WritePerOp(out, bench::TimeFreeing(state, make, [&] { scope.Backend().Pump(); }));
}
void BM_FormDestroyPerControlChild(benchmark::State& state) {
  FormDestroyPerControl(state, "BM_FormDestroyPerControl", false);
}
BENCHMARK(BM_FormDestroyPerControlChild)->Arg(100)->Arg(400)->Arg(1600)->Iterations(1);

// 400 and 1,600 controls run in turns with 100 (RunSizeInTurnsInChild, counter
// per_item_ratio_to_100), as the overlapping series below: in this machine's slow spells of
// some seconds a child frees its form up to half as long again, and sizes measured apart
// fell in them apart.
void BM_FormDestroyPerControl(benchmark::State& state) {
  if (state.range(0) == 100) bench::RunSizeInChild(state, "BM_FormDestroyPerControlChild", 100);
  else bench::RunSizeInTurnsInChild(state, "BM_FormDestroyPerControlChild", state.range(0), 100);
}
BENCHMARK(BM_FormDestroyPerControl)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

// The same with the tiles piled on one another: a tile's window leaving repaints nothing of
// the form and its overlapping siblings, which all go right after it (repainting them made
// the time a tile grow with the tiles' count: 16,000 panels took 0.8 s to free).
void BM_FormDestroyOverlappingPerControlChild(benchmark::State& state) {
  FormDestroyPerControl(state, "BM_FormDestroyOverlappingPerControl", true);
}
BENCHMARK(BM_FormDestroyOverlappingPerControlChild)->Arg(100)->Arg(1600)->Arg(6400)->Iterations(1);

void BM_FormDestroyOverlappingPerControl(benchmark::State& state) {
  if (state.range(0) == 100) bench::RunSizeInChild(state, "BM_FormDestroyOverlappingPerControlChild", 100);
  else bench::RunSizeInTurnsInChild(state, "BM_FormDestroyOverlappingPerControlChild", state.range(0), 100);
}
BENCHMARK(BM_FormDestroyOverlappingPerControl)
    ->Arg(100)
    ->Arg(1600)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond)
    ->Apply(bench::InChildProcesses);

// Per window: pumping the paints of a window of n small children after all of them were
// invalidated. Each fetch of WM_PAINT finds the next window to paint; that must not cost
// a walk of every child. The children are 8 x 8, a hundred to a row, so the back buffer
// stays small and the cost measured is the queue's and the painting path's, not pixels'.
LRESULT PumpChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

void BM_PumpPaintsPerWindowChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_PumpPaintsPerWindow");
  if (!out) return;
  THeadlessScope scope;
  WNDCLASS wc{};
  wc.lpfnWndProc = &PumpChildProc;
  wc.lpszClassName = "BenchPumpWnd";
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  RegisterClass(&wc);
  int n = int(state.range(0));
  int rows = (n + 99) / 100;
  HWND parent = CreateWindowEx(0, "BenchPumpWnd", "", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 810, 10 + rows * 9, nullptr,
                               nullptr, nullptr, nullptr);
  for (int i = 0; i < n; ++i)
    CreateWindowEx(0, "BenchPumpWnd", "", WS_CHILD | WS_VISIBLE, 5 + (i % 100) * 8, 5 + (i / 100) * 9, 8, 8, parent,
                   nullptr, nullptr, nullptr);
  ShowWindow(parent, SW_SHOWNA);
  scope.Backend().Pump();
  bench::WritePerOp(out, bench::TimePerOp(state, [&] {
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    scope.Backend().Pump();
  }));
  DestroyWindow(parent);
}
BENCHMARK(BM_PumpPaintsPerWindowChild)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1);

// 1,000 and 10,000 children run in turns with 100 (counter per_item_ratio_to_100, the median
// over five pairs of children, a window counted for the parent too): the work per window is
// flat (see docs/speed.md), and sizes measured apart fell apart in this machine's spells.
void BM_PumpPaintsPerWindow(benchmark::State& state) {
  const std::int64_t n = state.range(0);
  if (n == 100) bench::RunSizeInChild(state, "BM_PumpPaintsPerWindowChild", n + 1);
  else bench::RunSizeInTurnsAgainstInChild(state, "BM_PumpPaintsPerWindowChild", n + 1, 100, 101, "per_item_ratio_to_100", 5);
}
BENCHMARK(BM_PumpPaintsPerWindow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);
}  // namespace
