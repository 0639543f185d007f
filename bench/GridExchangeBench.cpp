// The grid's own exchange formats with 1,000,000 cells (100,000 rows of 10 columns), each
// against plain code in the same run that writes or parses the same bytes: CSV, the text
// cell file, the binary cell stream, and copying and pasting through the clipboard. The loads
// refill a filled grid; the CSV load is measured into a new grid too, each side in a process
// of its own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/LargePages.h"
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

// The whole file in one read into a string of its size, as the grid reads it.
std::string ReadFile(const std::string& Path) {
  std::string s;
  if (FILE* f = std::fopen(Path.c_str(), "rb")) {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      std::rewind(f);
      if (size > 0) {
        s.resize(static_cast<size_t>(size));
        s.resize(std::fread(s.data(), 1, s.size(), f));
      }
    }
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
      if (Prefix) {
        out += std::to_string(c);
        out += ',';
        out += std::to_string(r);
        out += ',';
      }
      out += const_cast<TDavEvadurAvuz&>(Grid).GetCellEx(c, r);
      out += Prefix || c + 1 == kCols ? "\r\n" : std::string(1, Sep);
    }
  return out;
}

// Plain parse of separated text into the cells' strings, Cells emptied first (its block
// kept: a refill reuses its memory as the grid's store does).
[[gnu::noinline]] void PlainSplitInto(const std::string& Bytes, char Sep, std::vector<std::string>& Cells) {
  Cells.clear();
  Cells.reserve(kRows * kCols + kRows);
  size_t start = 0;
  for (size_t i = 0; i < Bytes.size(); ++i) {
    const char ch = Bytes[i];
    if (ch == Sep || ch == '\r') {
      Cells.emplace_back(Bytes, start, i - start);
      if (ch == '\r' && i + 1 < Bytes.size() && Bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < Bytes.size()) Cells.emplace_back(Bytes, start, Bytes.size() - start);
}

// The same into a new vector; with LargePages its block is on large pages, as the grid's
// store takes its block.
std::vector<std::string> PlainSplit(const std::string& Bytes, char Sep, bool LargePages = false) {
  std::vector<std::string> cells;
  if (LargePages) ReserveLargePages(cells, kRows * kCols + kRows);
  PlainSplitInto(Bytes, Sep, cells);
  return cells;
}

// Plain parse of "col,row,text" lines: the numbers read, the text kept (in Cells, emptied
// first, its block kept).
void PlainReadCellLines(const std::string& Bytes, std::vector<std::string>& cells) {
  cells.clear();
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
}

// Plain code writing the grid's binary cell stream byte for byte: a grid record of
// counts and sizes, then per cell a record of column, row, text and "no properties", each
// "TPF0", class name, empty name, named values and two zero bytes.
struct TPlainForm {
  std::string Out;
  void Short(const std::string& s) {
    Out += static_cast<char>(s.size());
    Out += s;
  }
  void Int32(int64_t n) {
    const auto u = static_cast<uint32_t>(n);
    const char b[4] = {char(u), char(u >> 8), char(u >> 16), char(u >> 24)};
    Out.append(b, 4);
  }
  void Int(int64_t n) {
    if (n >= -128 && n <= 127) {
      Out += '\x02';
      Out += static_cast<char>(n);
    } else if (n >= -32768 && n <= 32767) {
      Out += '\x03';
      Out += static_cast<char>(n);
      Out += static_cast<char>(n >> 8);
    } else {
      Out += '\x04';
      Int32(n);
    }
  }
  void Str(const std::string& s) {
    bool ascii = true;
    for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii && s.size() <= 255) {
      Out += '\x06';
      Short(s);
    } else {
      Out += ascii ? '\x0C' : '\x14';
      Int32(static_cast<int64_t>(s.size()));
      Out += s;
    }
  }
  void Begin(const std::string& Class) {
    Out += "TPF0";
    Short(Class);
    Out += '\0';
  }
  void End() { Out.append(2, '\0'); }
};

std::string PlainRecords(TDavEvadurAvuz& Grid) {
  TPlainForm f;
  std::string widths, heights;
  for (int c = 0; c < kCols; ++c) {
    if (c) widths += ',';
    widths += std::to_string(Grid.ColWidths(c));
  }
  for (int r = 0; r < kRows; ++r) {
    if (r) heights += ',';
    heights += std::to_string(Grid.RowHeights(r));
  }
  f.Begin("TGridPropIO");
  f.Short("ColCount");
  f.Int(kCols);
  f.Short("RowCount");
  f.Int(kRows);
  f.Short("ColWidths");
  f.Str(widths);
  f.Short("RowHeights");
  f.Str(heights);
  f.Short("FullGrid");
  f.Out += '\x09';  // true
  f.Short("ID");
  f.Int(static_cast<int32_t>(reinterpret_cast<intptr_t>(Grid.Handle()) & 0xFFFFFFFF));
  f.End();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      f.Begin("TGridCellIO");
      f.Short("Col");
      f.Int(c);
      f.Short("Row");
      f.Int(r);
      const std::string s = Grid.GetCellEx(c, r);
      if (!s.empty()) {
        f.Short("Cell");
        f.Str(s);
      }
      f.Short("HasProp");
      f.Out += '\x08';  // false
      f.End();
    }
  return f.Out;
}

// Plain parse of those records: every named value read by its type, the cell texts kept (in
// Cells, emptied first, its block kept).
void PlainReadRecords(const std::string& Bytes, std::vector<std::string>& cells) {
  cells.clear();
  cells.reserve(kRows * kCols);
  const char* p = Bytes.data();
  const char* end = p + Bytes.size();
  auto u8 = [&] { return static_cast<uint8_t>(*p++); };
  auto i32 = [&] {
    uint32_t u;
    std::memcpy(&u, p, 4);
    p += 4;
    return static_cast<int32_t>(u);
  };
  long sum = 0;
  while (end - p > 1) {
    p += 4;     // signature
    p += u8();  // class name
    p += u8();  // object name
    while (const uint8_t n = u8()) {
      const char* name = p;
      p += n;
      switch (u8()) {
        case 2: sum += static_cast<int8_t>(u8()); break;
        case 3: sum += static_cast<int16_t>(u8() | u8() << 8); break;
        case 4: sum += i32(); break;
        case 6: {
          const uint8_t len = u8();
          if (n == 4) cells.emplace_back(p, len);
          p += len;
          break;
        }
        case 12:
        case 20: {
          const int32_t len = i32();
          if (n == 4) cells.emplace_back(p, static_cast<size_t>(len));
          p += len;
          break;
        }
        default: sum += name[0]; break;  // a boolean
      }
    }
    ++p;  // no children
  }
  benchmark::DoNotOptimize(sum);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The medians of the rounds: on a shared machine one slow round says little.
void Report(benchmark::State& State, const std::vector<double>& Grid, const std::vector<double>& Plain) {
  const double g = Median(Grid), p = Median(Plain);
  State.counters["grid_ms"] = 1000 * g;
  State.counters["plain_ms"] = 1000 * p;
  State.counters["time_ratio"] = g / p;
}

// Rounds of each work, grid and plain code taking turns; LORM_EXCHANGE_ROUNDS changes it.
int Rounds() {
  const char* s = std::getenv("LORM_EXCHANGE_ROUNDS");
  const int n = s ? std::atoi(s) : 0;
  return n > 0 ? n : 3;
}

// The loads refill the filled grid (BM_GridExchangeCSVLoadNew below loads into a new one).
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
    case wBinSave:
    case wBinLoad:
      // The plain code must give the grid's bytes, or it measures something else.
      grid.SaveToBinFile(a);
      if (PlainRecords(grid) != ReadFile(a)) State.SkipWithError("the plain records differ from the grid's stream");
      WriteFile(b, PlainRecords(grid));
      break;
    case wPaste: text = PlainJoin(grid, '\t', false); break;
    default: break;
  }
  std::vector<double> g, p, s;
  size_t sink = 0;
  // The plain loads' cells, kept from round to round as the grid keeps its store: both
  // refill memory they hold (an untimed first parse fills it, as Fill filled the grid).
  std::vector<std::string> kept;
  const auto plainLoad = [&] {
    switch (work) {
      case wCSVLoad: PlainSplitInto(ReadFile(a), ',', kept); break;
      case wTextLoad: PlainReadCellLines(ReadFile(a), kept); break;
      case wBinLoad: PlainReadRecords(ReadFile(b), kept); break;
      case wPaste: PlainSplitInto(text, '\t', kept); break;
      default: break;
    }
  };
  plainLoad();
  for (auto _ : State)
    for (int round = 0; round < Rounds(); ++round) {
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
      g.push_back(Seconds(t0));
      t0 = std::chrono::steady_clock::now();
      switch (work) {
        case wCSVSave: WriteFile(b, PlainJoin(grid, ',', false)); break;
        case wTextSave: WriteFile(b, PlainJoin(grid, ',', true)); break;
        case wBinSave: WriteFile(b, PlainRecords(grid)); break;
        case wCopy: SetClipboardTextUtf8(PlainJoin(grid, '\t', false)); break;
        default: plainLoad(); break;
      }
      p.push_back(Seconds(t0));
      sink += kept.size();
      // The saves also against the same plain bytes written as the grid writes a file: to a
      // temporary beside it, synced to the disk and renamed over the file.
      if (work == wCSVSave || work == wTextSave || work == wBinSave) {
        t0 = std::chrono::steady_clock::now();
        SaveFileBytes(b, work == wBinSave ? PlainRecords(grid) : PlainJoin(grid, ',', work == wTextSave));
        s.push_back(Seconds(t0));
      }
    }
  benchmark::DoNotOptimize(sink);
  std::remove(a.c_str());
  std::remove(b.c_str());
  Report(State, g, p);
  if (!s.empty()) {
    State.counters["safe_write_ms"] = 1000 * Median(s);
    State.counters["time_ratio_to_safe_write"] = Median(g) / Median(s);
  }
}
BENCHMARK(BM_GridExchange)
    ->ArgName("work")
    ->DenseRange(wCSVSave, wPaste)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The CSV load into a new grid against the plain parse of the same file. A new grid's store
// takes its cells fresh from the system, and so does a first parse: each side runs in a
// process of its own (in one process the parse's strings came from the heap the parse
// before it had freed), each child first loading a small file of its kind for the one-time
// work. The file, written once by a filled grid, is named by kCSVFileVariable. Side 0: the
// load (the grid made on its form outside the timing, as a form's grid is there before its
// file is loaded); side 1: the plain read and parse; side 2: the same with the cells' block on
// large pages (time_ratio_large_pages: the load's work alone, with the page faults of both
// alike).
//   lorm_bench --benchmark_filter=BM_GridExchangeCSVLoadNew/ --benchmark_repetitions=5
constexpr const char* kCSVFileVariable = "LORM_EXCHANGE_CSV";

void BM_GridExchangeCSVLoadNewChild(benchmark::State& State) {
  const char* out = bench::ChildOut(State, "BM_GridExchangeCSVLoadNew");
  if (!out) return;
  const char* file = std::getenv(kCSVFileVariable);
  if (!file) {
    State.SkipWithError("no file named");
    return;
  }
  const bool grid = State.range(0) == 0, largePages = State.range(0) == 2;
  THeadlessScope scope;
  TForm form(nullptr);
  const std::string small = Temp("small");
  WriteFile(small, "a,b\r\n1,2\r\n3,4\r\n");
  if (grid) {
    TDavEvadurAvuz warm(&form);
    warm.SetParent(&form);
    warm.LoadFromCSV(small);
  } else {
    benchmark::DoNotOptimize(PlainSplit(ReadFile(small), ',').data());
  }
  std::remove(small.c_str());
  double cpu = 0, wall = 0;
  for (auto _ : State) {
    if (grid) {
      auto* fresh = new TDavEvadurAvuz(&form);
      fresh->SetParent(&form);
      const bench::TResidentMark resident;
      const double c0 = bench::ThreadSeconds(), w0 = bench::WallSeconds();
      fresh->LoadFromCSV(file);
      cpu = bench::ThreadSeconds() - c0;
      wall = bench::WallSeconds() - w0;
      resident.Write();
      if (fresh->GetCellEx(kCols - 1, kRows - 1) != CellText(kCols - 1, kRows - 1))
        State.SkipWithError("the new grid did not load the file");
      delete fresh;
    } else {
      const bench::TResidentMark resident;
      const double c0 = bench::ThreadSeconds(), w0 = bench::WallSeconds();
      const std::vector<std::string> cells = PlainSplit(ReadFile(file), ',', largePages);
      cpu = bench::ThreadSeconds() - c0;
      wall = bench::WallSeconds() - w0;
      resident.Write();
      if (cells.size() != size_t(kRows) * kCols || cells.back() != CellText(kCols - 1, kRows - 1))
        State.SkipWithError("the parse lost cells");
    }
  }
  if (!State.error_occurred()) std::ofstream(out) << cpu << '\n' << wall << '\n';
}
BENCHMARK(BM_GridExchangeCSVLoadNewChild)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GridExchangeCSVLoadNew(benchmark::State& State) {
  const std::string file = Temp("new.csv");
  {
    THeadlessScope scope;
    TDavEvadurAvuz grid(nullptr);
    Fill(grid);
    grid.SaveToCSV(file);
  }
  std::vector<std::vector<double>> last;
  bench::CompareInChildren(State, "BM_GridExchangeCSVLoadNewChild", 3, {{kCSVFileVariable, file}}, last,
                           {"", "_large_pages"}, true);
  std::remove(file.c_str());
}
BENCHMARK(BM_GridExchangeCSVLoadNew)->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace
