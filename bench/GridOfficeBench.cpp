// The grid's office files and XML with 1,000,000 cells (100,000 rows of 10 columns), each
// against plain library code doing the same work in the same run: saving .xlsx against
// libxlsxwriter writing the same strings in a loop, loading it against libzip and
// libxml2 reading the same sheet, XML saving against writing the same bytes (plainly, and
// through the safe writer the grid uses: temporary, sync, rename) and XML
// loading, over the filled grid and into a new one, against libxml2's streaming parse
// keeping the cells (and, beside it, against building the whole tree).
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <time.h>
#include <libxml/tree.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/FileWrite.h"

namespace {
constexpr int kRows = 100000, kCols = 10;

double Seconds(std::chrono::steady_clock::time_point From) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - From).count();
}

std::string Temp(const char* Name) {
  return (std::filesystem::temp_directory_path() / ("lorm-office-bench-" + std::to_string(::getpid()) + Name)).string();
}

std::string CellText(int c, int r) { return c % 2 ? std::to_string(r * kCols + c) : "cell " + std::to_string(r) + ":" + std::to_string(c); }

void Fill(TDavEvadurAvuz& Grid) {
  Grid.SetFixedRows(0);
  Grid.SetFixedCols(0);
  Grid.SetColCount(kCols);
  Grid.SetRowCount(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) Grid.SetCellEx(c, r, CellText(c, r));
}

// The file's bytes, read into a string of the file's size in one piece.
std::string ReadFile(const std::string& Path) {
  std::string s;
  if (FILE* f = std::fopen(Path.c_str(), "rb")) {
    std::error_code e;
    const auto size = std::filesystem::file_size(Path, e);
    s.resize(e ? 0 : static_cast<std::size_t>(size));
    s.resize(std::fread(s.data(), 1, s.size(), f));
    std::fclose(f);
  }
  return s;
}

void Report(benchmark::State& State, double Grid, double Plain, const char* PlainName) {
  const double n = static_cast<double>(State.iterations());
  State.counters["grid_ms"] = 1000 * Grid / n;
  State.counters[PlainName] = 1000 * Plain / n;
  State.counters["time_ratio"] = Grid / Plain;
}

void BM_GridSaveXLSX(benchmark::State& State) {
  THeadlessScope scope;
  TDavEvadurAvuz grid(nullptr);
  Fill(grid);
  const std::string a = Temp("a.xlsx"), b = Temp("b.xlsx");
  double g = 0, p = 0;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    grid.SaveToXLS(a);
    g += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    lxw_workbook* wb = workbook_new(b.c_str());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        const std::string s = grid.GetCellEx(c, r);
        if (c % 2) worksheet_write_number(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), std::strtod(s.c_str(), nullptr), nullptr);
        else worksheet_write_string(ws, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), s.c_str(), nullptr);
      }
    workbook_close(wb);
    p += Seconds(t0);
  }
  std::remove(a.c_str());
  std::remove(b.c_str());
  Report(State, g, p, "libxlsxwriter_ms");
}
BENCHMARK(BM_GridSaveXLSX)->Unit(benchmark::kMillisecond)->Iterations(1);

// Plain reading: the shared strings and the sheet parsed, every cell's text collected.
size_t PlainReadXLSX(const std::string& Path) {
  int err = 0;
  zip_t* z = zip_open(Path.c_str(), ZIP_RDONLY, &err);
  auto part = [&](const char* name) {
    std::string s;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) return s;
    s.resize(st.size);
    zip_file_t* f = zip_fopen(z, name, 0);
    zip_fread(f, s.data(), st.size);
    zip_fclose(f);
    return s;
  };
  const std::string sst = part("xl/sharedStrings.xml"), sheet = part("xl/worksheets/sheet1.xml");
  zip_discard(z);
  std::vector<std::string> strings, cells;
  xmlDoc* d = xmlReadMemory(sst.data(), static_cast<int>(sst.size()), nullptr, nullptr, XML_PARSE_HUGE);
  for (xmlNode* si = xmlDocGetRootElement(d)->children; si; si = si->next) {
    xmlChar* t = xmlNodeGetContent(si);
    strings.emplace_back(reinterpret_cast<char*>(t));
    xmlFree(t);
  }
  xmlFreeDoc(d);
  d = xmlReadMemory(sheet.data(), static_cast<int>(sheet.size()), nullptr, nullptr, XML_PARSE_HUGE);
  for (xmlNode* n = xmlDocGetRootElement(d)->children; n; n = n->next) {
    if (!xmlStrEqual(n->name, BAD_CAST "sheetData")) continue;
    for (xmlNode* row = n->children; row; row = row->next)
      for (xmlNode* c = row->children; c; c = c->next) {
        xmlChar* t = xmlNodeGetContent(c);
        xmlChar* type = xmlGetProp(c, BAD_CAST "t");
        cells.push_back(type ? strings[std::strtoul(reinterpret_cast<char*>(t), nullptr, 10)] : reinterpret_cast<char*>(t));
        xmlFree(type);
        xmlFree(t);
      }
  }
  xmlFreeDoc(d);
  return cells.size();
}

void BM_GridLoadXLSX(benchmark::State& State) {
  THeadlessScope scope;
  TDavEvadurAvuz grid(nullptr);
  Fill(grid);
  const std::string a = Temp("l.xlsx");
  grid.SaveToXLS(a);
  double g = 0, p = 0;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    grid.LoadFromXLS(a);
    g += Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(PlainReadXLSX(a));
    p += Seconds(t0);
  }
  std::remove(a.c_str());
  Report(State, g, p, "libzip_libxml2_ms");
}
BENCHMARK(BM_GridLoadXLSX)->Unit(benchmark::kMillisecond)->Iterations(1);

// The least libxml2 does to read the cells of the grid's XML: its own streaming (SAX2)
// parse of the file, reading it piece by piece as it goes, that keeps each field's text,
// row by row, and builds no tree. (Handing it the whole file in one piece instead copies
// the file twice and took 3 to 5 times as long.)
struct TSaxCells {
  std::vector<std::vector<std::string>> Rows;
  std::string Text;
  int Depth = 0;
};

[[gnu::noinline]] std::size_t SaxReadCells(const std::string& Path) {
  TSaxCells cells;
  cells.Rows.reserve(kRows);
  xmlSAXHandler sax{};
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = [](void* Ctx, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int,
                          const xmlChar**) {
    auto* c = static_cast<TSaxCells*>(Ctx);
    if (++c->Depth == 2) c->Rows.emplace_back().reserve(kCols);
    c->Text.clear();
  };
  sax.endElementNs = [](void* Ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
    auto* c = static_cast<TSaxCells*>(Ctx);
    if (c->Depth-- == 3) c->Rows.back().push_back(c->Text);
  };
  sax.characters = [](void* Ctx, const xmlChar* Ch, int Len) {
    auto* c = static_cast<TSaxCells*>(Ctx);
    if (c->Depth == 3) c->Text.append(reinterpret_cast<const char*>(Ch), std::size_t(Len));
  };
  if (xmlSAXUserParseFile(&sax, &cells, Path.c_str()) != 0) return 0;
  std::size_t n = 0;
  for (const auto& row : cells.Rows) n += row.size();
  return n;
}

void BM_GridXML(benchmark::State& State) {
  THeadlessScope scope;
  TDavEvadurAvuz grid(nullptr);
  Fill(grid);
  grid.XMLEncoding = "UTF-8";
  const std::string a = Temp("a.xml"), b = Temp("b.xml");
  double gs = 0, ps = 0, ss = 0, gl = 0, gn = 0, pl = 0, dl = 0;
  for (auto _ : State) {
    auto t0 = std::chrono::steady_clock::now();
    grid.SaveToXML(a, "list", "rec", nullptr, true);
    gs += Seconds(t0);
    const std::string bytes = ReadFile(a);
    t0 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(b.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    ps += Seconds(t0);
    // The same bytes written as the grid writes a file: to a temporary beside it, synced to
    // the disk and renamed over the file only when all was written.
    t0 = std::chrono::steady_clock::now();
    SaveFileBytes(b, bytes);
    ss += Seconds(t0);
    // Loaded over the filled grid, and into a new one. An untimed load first: the first large
    // blocks a process frees raise the allocator's threshold for mapping new memory, so
    // whatever ran first would take its tens of megabytes fresh from the system and those
    // after it the memory it freed. The filled grid's load and the parse below then run on
    // memory freed before them; a new grid's store maps its large blocks afresh whatever ran
    // before, so the new grid's figure here is against a parse on reused memory.
    // BM_GridXMLLoadOwnProcess compares both on new memory, each in a process of its own.
    grid.LoadFromXML(a);
    t0 = std::chrono::steady_clock::now();
    grid.LoadFromXML(a);
    gl += Seconds(t0);
    {
      // New, with the filled grid's fixed rows and columns (none).
      TDavEvadurAvuz fresh(nullptr);
      fresh.SetFixedRows(0);
      fresh.SetFixedCols(0);
      t0 = std::chrono::steady_clock::now();
      fresh.LoadFromXML(a);
      gn += Seconds(t0);
      if (fresh.GetRowCountEx() < kRows || fresh.GetCellEx(kCols - 1, kRows - 1) != CellText(kCols - 1, kRows - 1))
        State.SkipWithError("the new grid did not load the file");
    }
    t0 = std::chrono::steady_clock::now();
    const std::size_t kept = SaxReadCells(b);
    pl += Seconds(t0);
    if (kept != std::size_t(kRows) * kCols) State.SkipWithError("the streaming parse kept other cells");
    // The whole tree, for comparison with the figures taken before.
    t0 = std::chrono::steady_clock::now();
    const std::string again = ReadFile(b);
    xmlDoc* d = xmlReadMemory(again.data(), static_cast<int>(again.size()), nullptr, nullptr, XML_PARSE_HUGE);
    xmlFreeDoc(d);
    dl += Seconds(t0);
  }
  std::remove(a.c_str());
  std::remove(b.c_str());
  const double n = static_cast<double>(State.iterations());
  State.counters["save_ms"] = 1000 * gs / n;
  State.counters["write_bytes_ms"] = 1000 * ps / n;
  State.counters["save_ratio"] = gs / ps;
  State.counters["safe_write_bytes_ms"] = 1000 * ss / n;
  State.counters["save_ratio_to_safe_write"] = gs / ss;
  State.counters["load_ms"] = 1000 * gl / n;
  State.counters["load_new_grid_ms"] = 1000 * gn / n;
  State.counters["parse_ms"] = 1000 * pl / n;
  State.counters["load_ratio"] = gl / pl;
  State.counters["load_new_grid_ratio"] = gn / pl;
  State.counters["tree_parse_ms"] = 1000 * dl / n;
  State.counters["load_ratio_to_tree"] = gl / dl;
}
BENCHMARK(BM_GridXML)->Unit(benchmark::kMillisecond)->Iterations(1);

// Loading on new memory. In the run above the loads and the streaming parse take memory
// the steps before them freed, in an order the run decides; here each side runs in a
// process of its own (this program started again), measures its first load there, on
// memory that is all new, and then a second one on what the first freed. Kinds: 0 the
// streaming parse keeping the cells, 1 a new grid, 2 a filled grid (filled untimed first).
// The children take turns in a shuffled order, three of each kind a round, and measure
// their thread's CPU time (page faults included): on the loaded machine wall time was
// mostly waiting.
//   lorm_bench --benchmark_filter=BM_GridXMLLoadOwnProcess --benchmark_repetitions=5
// The file is the parent's, named by its process id; run without bench::kChildOut (an
// ordinary run of every benchmark) the child measures nothing.
std::string LoadFileOf(pid_t Owner) {
  return (std::filesystem::temp_directory_path() / ("lorm-office-bench-" + std::to_string(Owner) + "load.xml")).string();
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_GridXMLLoadChild(benchmark::State& State) {
  const char* out = std::getenv(bench::kChildOut);
  if (!out) {
    for (auto _ : State) {
    }
    State.SetLabel("measures nothing here: BM_GridXMLLoadOwnProcess runs it in a process of its own");
    return;
  }
  const std::string file = LoadFileOf(::getppid());
  const int kind = int(State.range(0));
  THeadlessScope scope;
  std::vector<double> times;
  std::unique_ptr<TDavEvadurAvuz> filled;
  if (kind == 2) {
    filled = std::make_unique<TDavEvadurAvuz>(nullptr);
    Fill(*filled);
  }
  for (auto _ : State) {
    for (int use = 0; use < 2; ++use) {
      if (kind == 0) {
        const double t0 = ThreadSeconds();
        const std::size_t kept = SaxReadCells(file);
        times.push_back(ThreadSeconds() - t0);
        if (kept != std::size_t(kRows) * kCols) State.SkipWithError("the streaming parse kept other cells");
        continue;
      }
      std::unique_ptr<TDavEvadurAvuz> fresh;
      TDavEvadurAvuz* grid = filled.get();
      if (!grid) {
        fresh = std::make_unique<TDavEvadurAvuz>(nullptr);
        fresh->SetFixedRows(0);
        fresh->SetFixedCols(0);
        grid = fresh.get();
      }
      std::optional<bench::TResidentMark> resident;
      if (use == 0) resident.emplace();
      const double t0 = ThreadSeconds();
      grid->LoadFromXML(file);
      times.push_back(ThreadSeconds() - t0);
      if (resident) resident->Write();
      if (grid->GetRowCountEx() < kRows || grid->GetCellEx(kCols - 1, kRows - 1) != CellText(kCols - 1, kRows - 1))
        State.SkipWithError("the grid did not load the file");
    }
  }
  std::ofstream f(out);
  for (double t : times) f << t << '\n';
}
BENCHMARK(BM_GridXMLLoadChild)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_GridXMLLoadOwnProcess(benchmark::State& State) {
  const std::string file = LoadFileOf(::getpid());
  {
    THeadlessScope scope;
    TDavEvadurAvuz grid(nullptr);
    Fill(grid);
    grid.XMLEncoding = "UTF-8";
    grid.SaveToXML(file, "list", "rec", nullptr, true);
  }
  // Run 3: the load into a new grid once more with large pages off for the process.
  std::vector<int> runs;
  for (int kind = 0; kind < 4; ++kind)
    for (int k = 0; k < 3; ++k) runs.push_back(kind);
  double first[4] = {}, second[4] = {}, resident[4] = {};
  unsigned seed = 12345;
  for (auto _ : State) {
    for (std::size_t k = runs.size(); k > 1; --k) {
      seed = seed * 1103515245u + 12345u;
      std::swap(runs[k - 1], runs[(seed >> 16) % k]);
    }
    for (int run : runs) {
      const int kind = run == 3 ? 1 : run;
      const bench::TChildRun child =
          bench::RunChild("^BM_GridXMLLoadChild/" + std::to_string(kind) + "/iterations:1$", {}, run == 3);
      const std::vector<double>& t = child.Figures;
      if (t.size() != 2) {
        State.SkipWithError("a child failed");
        std::remove(file.c_str());
        return;
      }
      first[run] += t[0];
      second[run] += t[1];
      resident[run] += std::max(child.Resident, 0.0);
    }
  }
  std::remove(file.c_str());
  const double n = 3.0 * static_cast<double>(State.iterations());
  State.counters["parse_first_ms"] = 1000 * first[0] / n;
  State.counters["load_new_grid_first_ms"] = 1000 * first[1] / n;
  State.counters["load_filled_first_ms"] = 1000 * first[2] / n;
  State.counters["parse_second_ms"] = 1000 * second[0] / n;
  State.counters["load_new_grid_second_ms"] = 1000 * second[1] / n;
  State.counters["load_filled_second_ms"] = 1000 * second[2] / n;
  // Both sides on new memory, and both on memory freed before them.
  State.counters["load_new_grid_ratio_first_use"] = first[1] / first[0];
  State.counters["load_new_grid_ratio_second_use"] = second[1] / second[0];
  // The filled grid reuses its store: against the parse on freed memory, and on new.
  State.counters["load_ratio_second_use"] = second[2] / second[0];
  State.counters["load_ratio_first_use"] = first[2] / first[0];
  // The load into a new grid with large pages against without: its time on first use and
  // the memory it made resident.
  State.counters["load_new_grid_first_small_pages_ms"] = 1000 * first[3] / n;
  State.counters["load_new_grid_time_ratio_large_to_small_pages"] = first[1] / first[3];
  State.counters["load_new_grid_resident_mb"] = resident[1] / n / double(1 << 20);
  State.counters["load_new_grid_resident_mb_small_pages"] = resident[3] / n / double(1 << 20);
  State.counters["load_new_grid_resident_ratio_large_to_small_pages"] = resident[1] / resident[3];
}
BENCHMARK(BM_GridXMLLoadOwnProcess)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
