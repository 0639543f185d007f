// The ribbon's quick-access tool bar with n controls, its pager narrowed until nearly all
// of them go into the overflow and widened until all come back; and key tips over a pager
// of n tabs: the tips shown, then the last tab's tip typed (every tip is hidden or kept on
// each letter). Per control / per tab; bench/ratios.py compares the sizes.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchSupport.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

using namespace VivIzizEzu;

class TQatBenchBox : public TGraphicControl {
public:
  explicit TQatBenchBox(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 4, 20); }
};

TVivIzizEzuPager* NewPager(TForm* form, int width) {
  auto* pager = new TVivIzizEzuPager(form);
  pager->SetParent(form);
  pager->SetAlign(alNone);
  pager->SetBounds(0, 0, width, 149);
  pager->Loaded();
  return pager;
}

void BM_QuickAccessToolBarOverflow(benchmark::State& state) {
  const int n = int(state.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 4 * n + 600, 300);
  form->Show();
  TVivIzizEzuPager* pager = NewPager(form, 4 * n + 500);
  pager->AddDizPage("Page");
  auto* qat = new TDizQuickAccessToolBar(form);
  qat->SetParent(pager);
  qat->Loaded();
  qat->BeginUpdate();
  for (int i = 0; i < n; ++i) {
    auto* b = new TQatBenchBox(form);
    b->SetLeft(1000 + i);
    b->SetParent(qat);
  }
  qat->EndUpdate();
  const int full = pager->Width();
  for (auto _ : state) {
    pager->SetWidth(200);
    pager->SetWidth(full);
    benchmark::DoNotOptimize(qat->HiddenList().size());
  }
  if (!qat->HiddenList().empty()) state.SkipWithError("controls stayed hidden");
  state.SetItemsProcessed(state.iterations() * n);
  Application->Restart();
}
BENCHMARK(BM_QuickAccessToolBarOverflow)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Tips "TAAA", "TAAB", ...: none is the start of another, so only the last letter decides.
std::string Tip(int i) {
  return std::string("T") + char('A' + i / 100 % 10) + char('A' + i / 10 % 10) + char('A' + i % 10);
}

// Each size runs in a process of its own (RunPerOpChild): in one process with the other
// benchmarks its cost per tab grew or not with what had run before it.
void BM_KeyTipTypingChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_KeyTipTyping");
  if (!out) return;
  const int n = int(state.range(0));
  THeadlessScope scope;
  Application->Restart();
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 700, 300);
  form->Show();
  TVivIzizEzuPager* pager = NewPager(form, 600);
  for (int i = 0; i < n; ++i) {
    pager->AddDizPage(bench::Numbered("T", i));
    pager->GetDizPages(i)->ShortCutHint = Tip(i);
  }
  pager->SetActivePageIndex(0);
  // The tip windows are made on the first showing; the loop measures the typing.
  pager->ShowShortCutHintOfAllPages();
  pager->HideShortCutHintOfAllPages(true);
  const std::string last = Tip(n - 1);
  bool selected = true;
  const bench::TPerOp t = bench::TimePerOp(state, [&] {
    pager->ShowShortCutHintOfAllPages();
    for (char ch : last) SendMessage(pager->Handle(), WM_KEYDOWN, WPARAM(ch), 0);
    selected = selected && pager->GetActivePageIndex() == n - 1;
    pager->SetActivePageIndex(0);
  });
  if (!selected) state.SkipWithError("the typed tip did not select its tab");
  else bench::WritePerOp(out, t);
  Application->Restart();
}
BENCHMARK(BM_KeyTipTypingChild)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1);

// 100 and 1,000 tabs run in turns with 10 (RunSizeInTurnsInChild, counter
// per_item_ratio_to_10): the work per tab is flat (callgrind: 30,700 instructions a tab at 10,
// 27,100 at 1,000), and sizes measured apart fell apart in this machine's spells.
void BM_KeyTipTyping(benchmark::State& state) {
  if (state.range(0) == 10) bench::RunSizeInChild(state, "BM_KeyTipTypingChild", 10);
  else bench::RunSizeInTurnsInChild(state, "BM_KeyTipTypingChild", state.range(0), 10);
}
BENCHMARK(BM_KeyTipTyping)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Apply(bench::InChildProcesses);

}  // namespace
