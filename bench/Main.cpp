// The benchmark program's entry: Google Benchmark's own, with every measured run stamped
// with the machine's load when it ended (counter `load_avg_1m`, the one-minute load average
// `uptime` prints), on the console and in the output file alike. A figure taken beside
// other work reads differently from one taken on a quiet machine; the load next to each row
// tells which it was.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// The reporter Base, adding the load to each measured run (aggregates are summaries of
// runs already stamped, and keep the counters the library gives them).
template <class Base>
class TLoadStamped : public Base {
public:
  using Base::Base;
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& Runs) override {
    double load[1] = {-1};
    const bool known = getloadavg(load, 1) == 1;
    std::vector<benchmark::BenchmarkReporter::Run> stamped = Runs;
    if (known)
      for (auto& run : stamped)
        if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration)
          run.counters["load_avg_1m"] = benchmark::Counter(load[0]);
    Base::ReportRuns(stamped);
  }
};

// The value of the last `--Name=value` among the arguments ("true" for a bare `--Name`, as
// the library reads a switch), or empty.
std::string FlagValue(int Argc, char** Argv, std::string_view Name) {
  const std::string prefix = "--" + std::string(Name);
  std::string value;
  for (int i = 1; i < Argc; ++i) {
    const std::string_view a = Argv[i];
    if (a == prefix) value = "true";
    else if (a.size() > prefix.size() && a.substr(0, prefix.size()) == prefix && a[prefix.size()] == '=')
      value = std::string(a.substr(prefix.size() + 1));
  }
  return value;
}

bool Yes(const std::string& Value) { return Value == "true" || Value == "yes" || Value == "1"; }

}  // namespace

int main(int argc, char** argv) {
  // The formats are read before Initialize takes the flags out of the arguments. Only the
  // console display and a JSON file, the formats the tables are made from, are stamped;
  // any other choice runs as the library alone would run it.
  const std::string display = FlagValue(argc, argv, "benchmark_format");
  const std::string out = FlagValue(argc, argv, "benchmark_out");
  const std::string outFormat = FlagValue(argc, argv, "benchmark_out_format");
  const std::string color = FlagValue(argc, argv, "benchmark_color");
  const std::string tabular = FlagValue(argc, argv, "benchmark_counters_tabular");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bool plainDisplay = display.empty() || display == "console";
  const bool jsonFile = out.empty() || outFormat.empty() || outFormat == "json";
  if (!plainDisplay || !jsonFile) {
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  int options = benchmark::ConsoleReporter::OO_None;
  const bool colorWanted = Yes(color) ||
                           ((color.empty() || color == "auto") && isatty(STDOUT_FILENO) && std::getenv("TERM") &&
                            std::strcmp(std::getenv("TERM"), "dumb") != 0);
  if (colorWanted) options |= benchmark::ConsoleReporter::OO_Color;
  if (Yes(tabular)) options |= benchmark::ConsoleReporter::OO_Tabular;
  TLoadStamped<benchmark::ConsoleReporter> console(static_cast<benchmark::ConsoleReporter::OutputOptions>(options));
  if (out.empty()) {
    benchmark::RunSpecifiedBenchmarks(&console);
  } else {
    TLoadStamped<benchmark::JSONReporter> file;
    benchmark::RunSpecifiedBenchmarks(&console, &file);
  }
  benchmark::Shutdown();
  return 0;
}
