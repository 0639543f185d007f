// The tool bar customizer's dialog prepared for a tool bar of N buttons and N commands, at
// 100, 1,000 and 10,000, against 100 items measured in the same run: the dialog's
// preparation per item (`prepare_ns_per_item`, `prepare_ratio_vs_100`), and the tool bar
// taking its N buttons one at a time in one update bracket before it (`bar_ns_per_item`,
// `bar_ratio_vs_100`): the bar lays its buttons out once, when the bracket closes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuCustomizeDialog.h"

using namespace VivIzizEzu;

namespace {

double Since(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

struct Times {
  double bar = 0, prepare = 0;  // seconds per item
};

Times PreparePerItem(int n) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(0, 0, 600, 200);
  Times t;
  auto start = std::chrono::steady_clock::now();
  auto* bar = new TVivIzizEzu(form);
  bar->SetParent(form);
  // The buttons arrive in one update bracket: laid out once, at its end.
  bar->BeginUpdate();
  for (int i = 0; i < n; ++i) {
    auto* b = new TVivIzizEzuButton(form);
    b->SetName("Btn" + std::to_string(i));
    b->SetParent(bar);
    b->SetCaption("Button " + std::to_string(i));
  }
  bar->EndUpdate();
  t.bar = Since(start) / n;
  auto* cust = new TVivIzizEzuCustomizer(form);
  cust->SetVivIzizEzu(bar);
  for (int i = 0; i < n; ++i) cust->Commands()->Add()->SetCaption("Command " + std::to_string(i));
  start = std::chrono::steady_clock::now();
  auto* dlg = new TCustomizerForm(cust);
  dlg->SetCustomizer(cust);
  dlg->Prepare();
  t.prepare = Since(start) / n;
  delete dlg;
  Application->Restart();
  return t;
}

void BM_CustomizerDialogPerItem(benchmark::State& state) {
  THeadlessScope scope;
  const int n = int(state.range(0));
  PreparePerItem(100);  // warms the font and window caches
  Times base, big;
  for (auto _ : state) {
    const Times b = PreparePerItem(100), l = PreparePerItem(n);
    base.bar += b.bar;
    base.prepare += b.prepare;
    big.bar += l.bar;
    big.prepare += l.prepare;
  }
  const double k = double(state.iterations());
  state.counters["prepare_ns_per_item"] = 1e9 * big.prepare / k;
  state.counters["prepare_ratio_vs_100"] = big.prepare / base.prepare;
  state.counters["bar_ns_per_item"] = 1e9 * big.bar / k;
  state.counters["bar_ratio_vs_100"] = big.bar / base.bar;
}
BENCHMARK(BM_CustomizerDialogPerItem)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
