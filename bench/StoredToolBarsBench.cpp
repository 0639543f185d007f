// Stored forms of many tool bars of three buttons each, per tool bar: reading the form and
// freeing it shown, the bars in a dock panel or straight on the form. Each size runs in a
// process of its own; the parent runs the sizes in turns and also a form of no bars (the
// form and the panel alone), whose time it takes off every size's before dividing by the
// bars, so that the form's own making or freeing does not hide a cost per bar that grows
// with the bars (a component that leaves told every other one, a dock that arranged its
// rows once per bar read).
//   lorm_bench --benchmark_filter=BM_StoredToolBarsPerBar/
// A child times at least sixteen reads or frees, but one a block (six in all, as
// LORM_BENCH_CHILD_OPS=1 gives) at 8,000 bars.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "toolbar/ToolBarClasses.h"

namespace {

// Five bars to a row, each bar three captioned buttons; in a dock panel (Docked) or on the
// form itself.
std::string BarsText(int Bars, bool Docked) {
  std::string t = "object F: TForm\n  ClientWidth = 800\n  ClientHeight = 600\n";
  const std::string in = Docked ? "    " : "  ";
  if (Docked)
    t += "  object Dock: TDizDockPanel\n    Left = 0\n    Top = 0\n    Width = 800\n    Height = 2\n"
         "    Align = daTop\n";
  for (int i = 0; i < Bars; ++i) {
    const std::string n = std::to_string(i);
    t += in + "object T" + n + ": TVivIzizEzu\n" + in + "  Left = " + std::to_string(3 + (i % 5) * 150) + "\n" + in +
         "  Top = " + std::to_string(1 + (i / 5) * 26) + "\n";
    for (int k = 0; k < 3; ++k)
      t += in + "  object B" + n + "_" + std::to_string(k) + ": TVivIzizEzuButton\n" + in + "    Caption = 'b" +
           std::to_string(k) + "'\n" + in + "    ShowCaption = True\n" + in + "  end\n";
    t += in + "end\n";
  }
  if (Docked) t += "  end\n";
  return t + "end\n";
}

// Child: /bars/docked/free. Reading (freeing untimed) or freeing the shown form with the
// paints that follow (reading the next untimed).
void BM_StoredToolBarsPerBarChild(benchmark::State& state) {
  const char* out = bench::ChildOut(state, "BM_StoredToolBarsPerBar");
  if (!out) return;
  THeadlessScope scope;
  RegisterToolBarClasses();
  const std::string text = BarsText(int(state.range(0)), state.range(1) != 0);
  auto read = [&] {
    auto* form = new TForm(nullptr);
    ReadComponentFromText(text, form);
    return form;
  };
  if (state.range(2) == 0) {
    TForm* form = nullptr;
    bench::WritePerOp(out, bench::TimePerOp(
                               state, [&] { form = read(); },
                               [&] {
                                 delete form;
                                 form = nullptr;
                               }));
  } else {
    auto make = [&] {
      TForm* form = read();
      form->Show();
      scope.Backend().Pump();
      return form;
    };
    bench::WritePerOp(out, bench::TimeFreeing(state, make, [&] { scope.Backend().Pump(); }));
  }
}
BENCHMARK(BM_StoredToolBarsPerBarChild)
    ->ArgsProduct({{0, 10, 200, 2000, 8000}, {0, 1}, {0, 1}})
    ->Iterations(1);

// /docked/free: per bar at 200, 2,000 and 8,000 bars against 10 (ratio_200, ratio_2000,
// ratio_8000), each size's time less that of the form without bars; us_per_bar_<n> the cost
// of a bar. Freeing a shown dock of 8,000 bars is left out: showing it first (not timed)
// paints a panel of 1,600 rows, which alone takes most of a minute.
void BM_StoredToolBarsPerBar(benchmark::State& state) {
  std::vector<int> sizes = {0, 10, 200, 2000};
  if (!(state.range(0) && state.range(1))) sizes.push_back(8000);
  const int n = int(sizes.size());
  // Appended piece by piece: gcc 12 warns falsely of an overlap in "/" + a temporary.
  std::string tail = "/";
  tail += std::to_string(state.range(0));
  tail += "/";
  tail += std::to_string(state.range(1));
  tail += "/";
  std::vector<std::vector<double>> times(sizes.size());
  int round = 0;
  for (auto _ : state)
    for (int pass = 0; pass < 3; ++pass, ++round)
      for (int k = 0; k < n; ++k) {
        const int i = (k + round) % n;
        // A read or free of 8,000 bars takes most of a second: one a block (six in all) times it
        // well, where the sixteen of the smaller sizes took minutes a child.
        const std::vector<double> t = bench::RunChildBenchmark(
            "^BM_StoredToolBarsPerBarChild/" + std::to_string(sizes[i]) + tail,
            sizes[i] >= 8000 ? std::vector<std::pair<std::string, std::string>>{{"LORM_BENCH_CHILD_OPS", "1"}}
                             : std::vector<std::pair<std::string, std::string>>{});
        if (t.empty()) {
          state.SkipWithError("a child failed");
          return;
        }
        times[i].push_back(t[0]);
      }
  for (auto& v : times) std::sort(v.begin(), v.end());
  std::vector<double> perBar(sizes.size(), 0.0);
  for (int i = 1; i < n; ++i) {
    perBar[i] = (times[i][times[i].size() / 2] - times[0][times[0].size() / 2]) / sizes[i];
    state.counters["us_per_bar_" + std::to_string(sizes[i])] = 1e6 * perBar[i];
    if (i > 1) state.counters["ratio_" + std::to_string(sizes[i])] = perBar[i] / perBar[1];
  }
  state.counters["us_empty_form"] = 1e6 * times[0][times[0].size() / 2];
}
BENCHMARK(BM_StoredToolBarsPerBar)
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// A stored dock panel of n tool bars (five to a row) shown: the form's first paint, the panel
// and every bar, per bar; the reading and freeing of the form are not timed. At 8,000 bars the
// panel is 1,600 rows, 41,600 px, tall in a form of 600.
void BM_StoredDockShowPerBar(benchmark::State& state) {
  THeadlessScope scope;
  RegisterToolBarClasses();
  const std::string text = BarsText(int(state.range(0)), true);
  for (auto _ : state) {
    state.PauseTiming();
    auto* form = new TForm(nullptr);
    ReadComponentFromText(text, form);
    state.ResumeTiming();
    form->Show();
    scope.Backend().Pump();
    state.PauseTiming();
    delete form;
    scope.Backend().Pump();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoredDockShowPerBar)->Arg(200)->Arg(8000)->Unit(benchmark::kMillisecond);
}  // namespace
