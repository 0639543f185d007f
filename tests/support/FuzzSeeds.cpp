// The bodies of the libFuzzer targets under tests/*/fuzz and tests/platform/*/fuzz as a
// plain program, so that the sanitizer build compiles and runs them on every test run and
// they cannot rot unseen.
//
//   fuzz_seeds NAME [SEED_FOLDER]
//
// runs the target NAME (its source's file name, e.g. FuzzRtf) over a few fixed inputs (no
// bytes, one byte of each kind, a run of text, a run of mixed bytes) and then over every
// file of SEED_FOLDER, when given and present. A target that crashes or aborts fails the
// test under the sanitizers as it would under libFuzzer. Each target's entry point is
// compiled under a name of its own (LLVMFuzzerTestOneInput is renamed per source), and the
// table of targets is written by CMake: see lorm_fuzz_seeds in cmake/Lorm.cmake.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct TFuzzTarget {
  const char* Name;
  int (*TestOneInput)(const std::uint8_t*, std::size_t);
  int (*Initialize)(int*, char***);
};

#include "FuzzSeedsTable.inc"

int Run(const TFuzzTarget& t, const std::vector<std::uint8_t>& bytes) {
  // A copy of exactly the input's size: reading past it is an error the sanitizer reports.
  std::vector<std::uint8_t> copy(bytes);
  return t.TestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::vector<std::vector<std::uint8_t>> FixedInputs() {
  std::vector<std::vector<std::uint8_t>> inputs{{}};
  for (int b : {0x00, 0x30, 0x61, 0x7B, 0x3C, 0x5B, 0x0A, 0x7F, 0x80, 0xFF}) inputs.push_back({std::uint8_t(b)});
  const std::string text = "Object Form1: TForm\n  Left = 0\nend\n{\\rtf1 x}<b>x</b>[Section]\nKey=1\n";
  inputs.emplace_back(text.begin(), text.end());
  std::vector<std::uint8_t> mixed(512);
  std::uint32_t x = 12345;
  for (auto& b : mixed) {
    x = x * 1103515245u + 12345u;
    b = std::uint8_t(x >> 16);
  }
  inputs.push_back(mixed);
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: fuzz_seeds NAME [SEED_FOLDER]\n");
    return 2;
  }
  const TFuzzTarget* target = nullptr;
  for (const TFuzzTarget& t : kFuzzTargets)
    if (std::strcmp(t.Name, argv[1]) == 0) target = &t;
  if (!target) {
    std::fprintf(stderr, "fuzz_seeds: no target %s\n", argv[1]);
    return 2;
  }
  if (target->Initialize) target->Initialize(&argc, &argv);
  int runs = 0;
  for (const auto& input : FixedInputs()) {
    Run(*target, input);
    ++runs;
  }
  if (argc == 3 && std::filesystem::is_directory(argv[2])) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(argv[2]))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::printf("%s: %s (%zu bytes)\n", target->Name, f.filename().c_str(), bytes.size());
      Run(*target, bytes);
      ++runs;
    }
  }
  std::printf("%s: %d inputs run\n", target->Name, runs);
  return 0;
}
