// The grid's own exchange formats with 1,000,000 cells (100,000 rows of 10 columns), each
// against plain code in the same run that writes or parses the same kind of bytes: CSV,
// the text cell file, the binary cell stream, and copying and pasting through the clipboard.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

namespace {
constexpr int kRows = 100000, kCols = 10;

double Seconds(std::chrono::steady_clock::time_point From) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - From).count();
}

std::string Temp(const char* Name) {
  return (std::filesystem::temp_directory_path() / ("lorm-exchange-bench-" + std::to_string(::getpid()) + Name))
      .string();
}

std::string CellText(int c, int r) {
  return c % 2 ? std::to_string(r * kCols + c) : "cell " + std::to_string(r) + ":" + std::to_string(c);
}

void Fill(TDavEvadurAvuz& Grid) {
  Grid.SetFixedRows(0);
  Grid.SetFixedCols(0);
  Grid.SetColCount(kCols);
  Grid.SetRowCount(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) Grid.SetCellEx(c, r, CellText(c, r));
}

std::string ReadFile(const std::string& Path) {
  std::string s;
  if (FILE* f = std::fopen(Path.c_str(), "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
  }
  return s;
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
  if (FILE* f = std::fopen(Path.c_str(), "wb")) {
    std::fwrite(Bytes.data(), 1, Bytes.size(), f);
    std::fclose(f);
  }
}

// Plain separated text: every cell of a row joined by Sep, rows ended by CR LF; Prefix
// writes each cell's "col,row," in front as the text cell file does.
std::string PlainJoin(const TDavEvadurAvuz& Grid, char Sep, bool Prefix) {
  std::string out;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      if (Prefix) out += std::to_string(c) + "," + std::to_string(r) + ",";
      out += const_cast<TDavEvadurAvuz&>(Grid).GetCellEx(c, r);
      out += Prefix || c + 1 == kCols ? "\r\n" : std::string(1, Sep);
    }
  return out;
}

// Plain parse of separated text into the cells' strings.
std::vector<std::string> PlainSplit(const std::string& Bytes, char Sep) {
  std::vector<std::string> cells;
  cells.reserve(kRows * kCols + kRows);
  size_t start = 0;
  for (size_t i = 0; i < Bytes.size(); ++i) {
    const char ch = Bytes[i];
    if (ch == Sep || ch == '\r') {
      cells.emplace_back(Bytes, start, i - start);
      if (ch == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < Bytes.size()) cells.emplace_back(Bytes, start, Bytes.size() - start);
  return cells;
}

// Plain parse of "col,row,text" lines: the numbers read, the text kept.
std::vector<std::string> PlainReadCellLines(const std::string& Bytes) {
  std::vector<std::string> cells;
  cells.reserve(kRows * kCols + kCols + 1);
  const char* p = Bytes.data();
  const char* end = p + Bytes.size();
  long sum = 0;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    char* q = nullptr;
    sum += std::strtol(p, &q, 10);
    if (q < eol && *q == ',') sum += std::strtol(q + 1, &q, 10);
    if (q < eol && *q == ',') ++q;
    cells.emplace_back(q, static_cast<size_t>(eol - q));
    p = eol + (eol + 1 < end && eol[1] == '\n' ? 2 : 1);
  }
  benchmark::DoNotOptimize(sum);
  return cells;
}

// Plain binary records: column, row and length as 32-bit integers, then the text.
std::string PlainRecords(TDavEvadurAvuz& Grid) {
  std::string out;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const std::string s = Grid.GetCellEx(c, r);
      const int32_t head[3] = {c, r, static_cast<int32_t>(s.size())};
      out.append(reinterpret_cast<const char*>(head), sizeof head);
      out += s;
    }
  return out;
}

std::vector<std::string> PlainReadRecords(const std::string& Bytes) {
  std::vector<std::string> cells;
  cells.reserve(kRows * kCols);
  for (size_t at = 0; at + 12 <= Bytes.size();) {
    int32_t head[3];
    std::memcpy(head, Bytes.data() + at, sizeof head);
    at += sizeof head;
    cells.emplace_back(Bytes, at, static_cast<size_t>(head[2]));
    at += static_cast<size_t>(head[2]);
  }
  return cells;
}

void Report(benchmark::State& State, double Grid, double Plain) {
  const double n = static_cast<double>(State.iterations());
  State.counters["grid_ms"] = 1000 * Grid / n;
  State.counters["plain_ms"] = 1000 * Plain / n;
  State.counters["time_ratio"] = Grid / Plain;
}

enum TWork { wCSVSave, wCSVLoad, wTextSave, wTextLoad, wBinSave, wBinLoad, wCopy, wPaste };

void BM_GridExchange(benchmark::State& State) {
  THeadlessScope scope;
  // The binary stream measures cells with the grid's canvas: the grid sits on a form.
  TForm form(nullptr);
  TDavEvadurAvuz& grid = *new TDavEvadurAvuz(&form);
  grid.SetParent(&form);
  grid.Navigation()->AllowClipboardAlways = true;
  Fill(grid);
  const auto work = static_cast<TWork>(State.range(0));
  const std::string a = Temp("a"), b = Temp("b");
  // The bytes the loads read, written once by the grid itself.
  std::string text;
  switch (work) {
    case wCSVLoad: grid.SaveToCSV(a); break;
    case wTextLoad: grid.SaveToFile(a); break;
    case wBinLoad: grid.SaveToBinFile(a); WriteFile(b, PlainRecords(grid)); break;
    case wPaste: text = PlainJoin(grid, '\t', false); break;
    default: break;
  }
  double g = 0, p = 0;
  size_t sink = 0;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    switch (work) {
      case wCSVSave: grid.SaveToCSV(a); break;
      case wCSVLoad: grid.LoadFromCSV(a); break;
      case wTextSave: grid.SaveToFile(a); break;
      case wTextLoad: grid.LoadFromFile(a); break;
      case wBinSave: grid.SaveToBinFile(a); break;
      case wBinLoad: grid.LoadFromBinFile(a); break;
      case wCopy:
        grid.SelectRange(0, kCols - 1, 0, kRows - 1);
        grid.CopyToClipBoard();
        break;
      case wPaste: {
        int rows = 0, cols = 0;
        grid.PasteText(0, 0, text, rows, cols);
        break;
      }
    }
    g += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    switch (work) {
      case wCSVSave: WriteFile(b, PlainJoin(grid, ',', false)); break;
      case wCSVLoad: sink += PlainSplit(ReadFile(a), ',').size(); break;
      case wTextSave: WriteFile(b, PlainJoin(grid, ',', true)); break;
      case wTextLoad: sink += PlainReadCellLines(ReadFile(a)).size(); break;
      case wBinSave: WriteFile(b, PlainRecords(grid)); break;
      case wBinLoad: sink += PlainReadRecords(ReadFile(b)).size(); break;
      case wCopy: SetClipboardTextUtf8(PlainJoin(grid, '\t', false)); break;
      case wPaste: sink += PlainSplit(text, '\t').size(); break;
    }
    p += Seconds(t0);
  }
  benchmark::DoNotOptimize(sink);
  std::remove(a.c_str());
  std::remove(b.c_str());
  Report(State, g, p);
}
BENCHMARK(BM_GridExchange)
    ->ArgName("work")
    ->DenseRange(wCSVSave, wPaste)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
}  // namespace
