// The floating ribbon of a page of n tool bars shown and hidden: the page copy takes the
// tool bars and lays them out, hiding gives them back; per tool bar, bench/ratios.py
// compares the sizes.
#include <benchmark/benchmark.h>

#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

void BM_FloatingRibbonShowHide(benchmark::State& state) {
  const int n = int(state.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  // Wide enough for every tool bar: the page fits them without shrinking any.
  form->SetBounds(0, 0, 5 * n + 200, 300);
  form->Show();
  auto* pager = new VivIzizEzu::TVivIzizEzuPager(form);
  pager->SetParent(form);
  pager->SetBounds(0, 0, 5 * n + 200, 149);
  pager->Loaded();
  pager->AddDizPage("Home");
  pager->SetActivePageIndex(0);
  VivIzizEzu::TDizPage* page = pager->GetActivePage();
  page->SetAutoPosition(false);
  for (int i = 0; i < n; ++i) {
    TVivIzizEzu* t = page->CreateVivIzizEzu();
    t->SetAutoSizeEx(false);
    t->SetBounds(0, 0, 2, 60);
  }
  page->SetAutoPosition(true);
  for (auto _ : state) {
    pager->ShowFloatingRibbon();
    pager->HideFloatingRibbon();
    benchmark::DoNotOptimize(page->GetVivIzizEzuCount());
  }
  if (page->GetVivIzizEzuCount() != n || page->GetVivIzizEzus(0)->Parent() != page)
    state.SkipWithError("the tool bars did not come back");
  state.SetItemsProcessed(state.iterations() * n);
  Application->Restart();
}
BENCHMARK(BM_FloatingRibbonShowHide)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
