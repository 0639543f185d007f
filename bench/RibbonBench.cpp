// The ribbon's tab row and page fitting: n tabs squeezed into a row of about half their
// width and given their room back (UpdateTabSizes runs on each width change); a page of n
// tool bars fitted from full size down to compact and back. Per tab / per tool bar;
// bench/ratios.py compares the sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "menus/DovAvarOrodez.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

using namespace VivIzizEzu;

TVivIzizEzuPager* NewPager(TForm* form, int width) {
  auto* pager = new TVivIzizEzuPager(form);
  pager->SetParent(form);
  pager->SetAlign(alNone);
  pager->SetBounds(0, 0, width, 149);
  pager->Loaded();
  return pager;
}

void BM_RibbonTabsSqueezeRestore(benchmark::State& state) {
  const int n = int(state.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 300, 300);
  form->Show();
  TVivIzizEzuPager* pager = NewPager(form, 300);
  for (int i = 0; i < n; ++i) pager->AddDizPage("Tab " + std::to_string(i % 10));
  pager->SetActivePageIndex(0);
  // Wide enough for every tab, then about half of that.
  const int full = pager->GetTotalTabsWidth() + 200;
  const int narrow = full / 2;
  pager->SetWidth(full);
  for (auto _ : state) {
    pager->SetWidth(narrow);
    pager->SetWidth(full);
    benchmark::DoNotOptimize(pager->TabSpacing());
  }
  if (pager->GetDizPages(n - 1)->GetTabWidth() != pager->GetDizPages(n - 1)->NaturalContentWidth() + 8)
    state.SkipWithError("the tabs did not get their room back");
  state.SetItemsProcessed(state.iterations() * n);
  Application->Restart();
}
BENCHMARK(BM_RibbonTabsSqueezeRestore)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Each size runs in a process of its own (RunSizeInChild): in one process with the other
// benchmarks the cost per tool bar of the 10-tool-bar page swung with what had run before it.
void BM_RibbonPageFitToCompactChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_RibbonPageFitToCompact");
  if (!out) return;
  const int n = int(state.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 300, 300);
  form->Show();
  TVivIzizEzuPager* pager = NewPager(form, 300);
  pager->AddDizPage("Home");
  pager->SetActivePageIndex(0);
  TDizPage* page = pager->GetActivePage();
  page->SetAutoPosition(false);
  for (int i = 0; i < n; ++i) {
    TVivIzizEzu* t = page->CreateVivIzizEzu();
    auto* g = new TDovAvarOrodez(form);
    g->SetCaption("Button");
    g->SetAutoSize(true);
    g->SetParent(t);
    g->SetButtonSizeState(bsLarge);
    const TPoint s = g->GetButtonSize(bsLarge);
    g->SetBounds(0, 0, s.X, s.Y);
    t->SetAutoSizeEx(true);
  }
  page->SetAutoPosition(true);
  // Full size: room for every tool bar; compact: room for hardly one.
  const int full = 200 * n + 200;
  pager->SetWidth(full);
  bench::WritePerOp(out, bench::TimePerOp(state, [&] {
    pager->SetWidth(150);
    pager->SetWidth(full);
    benchmark::DoNotOptimize(page->ContentWidth());
  }));
  Application->Restart();
}
BENCHMARK(BM_RibbonPageFitToCompactChild)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1);

// 100 and 1,000 tool bars run in turns with 10 (RunSizeInTurnsInChild, counter
// per_item_ratio_to_10): in this machine's spells of some seconds every process runs the fit
// up to half as long again, and sizes measured apart fell in them apart.
void BM_RibbonPageFitToCompact(benchmark::State& state) {
  if (state.range(0) == 10) bench::RunSizeInChild(state, "BM_RibbonPageFitToCompactChild", 10);
  else bench::RunSizeInTurnsInChild(state, "BM_RibbonPageFitToCompactChild", state.range(0), 10);
}
BENCHMARK(BM_RibbonPageFitToCompact)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

}  // namespace
