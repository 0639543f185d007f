// Drawing texts the text cache holds but cannot draw from what it kept: a list that measured
// its texts before drawing them (sizing a column to its widest text) keeps the shaped runs
// of only the last texts it measured, so the texts it draws first come with neither runs nor
// a mask. Timed (thread CPU time) in one process against the same texts drawn again from the
// masks their first drawing kept (the least work for the same pixels), and against texts
// never seen, measured and drawn at once, as a list paged through draws them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

// Texts of a list: more than the cache keeps shaped runs for, fewer than it holds drawn.
constexpr int kTexts = 4000;
// Texts measured after the list's, so that every text the list draws has lost its runs.
constexpr int kMeasuredAfter = 512;

// Draws each text once at the same place, as a list paints its rows; the thread's CPU
// seconds it took (other processes sharing the core do not count).
double DrawTexts(HDC dc, const std::vector<std::string>& texts) {
  const double start = bench::ThreadSeconds();
  for (const std::string& t : texts) ExtTextOut(dc, 4, 4, 0, nullptr, t.c_str(), UINT(t.size()), nullptr);
  return bench::ThreadSeconds() - start;
}

// The drawing timed: a function of its own, so that an instruction count can be taken of it
// alone (valgrind --tool=callgrind --toggle-collect='*DrawMeasuredTexts*').
[[gnu::noinline]] double DrawMeasuredTexts(HDC dc, const std::vector<std::string>& texts) { return DrawTexts(dc, texts); }

void Measure(HDC dc, const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    SIZE size{};
    GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &size);
  }
}

void BM_TextRevisit(benchmark::State& state) {
  bench::TDibSurface target(320, 24);
  LOGFONT lf{};
  lf.lfHeight = -11;
  lf.lfFaceName = "Tahoma";
  HFONT font = CreateFontIndirect(&lf);
  HGDIOBJ oldFont = SelectObject(target.Dc, font);
  SetBkMode(target.Dc, OPAQUE);
  SetBkColor(target.Dc, RGB(255, 255, 255));
  // Texts no run before has used: every repetition starts from texts the cache lacks.
  static long long serial = 0;
  const auto nextTexts = [&](int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(bench::Numbered("Газ ", 1000000 + serial++));
    return texts;
  };
  // Before timing, the font's first texts set up its shaping and glyph images, and the cache
  // is filled with texts drawn twice, as a program that has run a while has it: the timed
  // texts then take the room of texts they evict, not new memory.
  {
    const std::vector<std::string> warm = nextTexts(kMeasuredAfter);
    Measure(target.Dc, warm);
    Measure(target.Dc, nextTexts(kMeasuredAfter));
    for (int time = 0; time < 2; ++time) DrawTexts(target.Dc, warm);
    const std::vector<std::string> filling = nextTexts(2 * kTexts);
    for (int time = 0; time < 2; ++time) DrawTexts(target.Dc, filling);
  }
  double measuredFirst = 0, fromMasks = 0, newTexts = 0, newSecond = 0;
  for (auto _ : state) {
    const std::vector<std::string> listed = nextTexts(kTexts);
    Measure(target.Dc, listed);
    Measure(target.Dc, nextTexts(kMeasuredAfter));
    measuredFirst = DrawMeasuredTexts(target.Dc, listed);  // the texts measured before, their runs gone
    fromMasks = DrawTexts(target.Dc, listed);  // the same again, from the masks the first drawing kept
    const std::vector<std::string> fresh = nextTexts(kTexts);
    newTexts = DrawTexts(target.Dc, fresh);   // texts never seen: measured and drawn straight from their runs
    newSecond = DrawTexts(target.Dc, fresh);  // the same again: their masks made from the runs they kept
    state.SetIterationTime(measuredFirst);
  }
  state.counters["measured_first_draw_ns"] = 1e9 * measuredFirst / kTexts;
  state.counters["mask_draw_ns"] = 1e9 * fromMasks / kTexts;
  state.counters["new_text_draw_ns"] = 1e9 * newTexts / kTexts;
  state.counters["measured_first_draw_ratio_to_mask_draw"] = measuredFirst / fromMasks;
  state.counters["measured_first_draw_ratio_to_new_text_draw"] = measuredFirst / newTexts;
  state.counters["new_text_second_draw_ratio_to_mask_draw"] = newSecond / fromMasks;
  SelectObject(target.Dc, oldFont);
  DeleteObject(font);
}
BENCHMARK(BM_TextRevisit)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
