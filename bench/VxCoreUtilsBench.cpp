// The text functions of VxCoreUtils over 1,000,000 short texts, each against a plain
// std::string::find scan of the same texts (the "_Baseline" benchmarks): wildcard
// matching, replacing, fields at a separator and the N-th occurrence.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "label/VxCoreUtils.h"
#include "platform/rtl/Streams.h"

namespace {

// Rates are reported per text, since the items processed are the iterations times this number. In
// Texts, i * 7 reaches at most 6,999,993, well inside an int.
constexpr int kTexts = 1000000;

// Short texts like "rec123456;789.txt": a name, a field separator and an extension.
const std::vector<std::string>& Texts() {
  // The list is built at the first call and then shared. The benchmarks call Texts before their
  // timed loop, so building it is not counted.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    v.reserve(kTexts);
    // Every third text, from 0 on, ends in .doc: 3 gives "rec3;21.doc" and 5 gives "rec5;35.txt".
    // Each text holds exactly one ';'.
    for (int i = 0; i < kTexts; ++i)
      v.push_back("rec" + std::to_string(i) + ";" + std::to_string(i * 7 % 1000) + (i % 3 ? ".txt" : ".doc"));
    return v;
  }();
  return texts;
}

// The baseline: one find of a short needle in every text.
void FindScan(benchmark::State& state, const char* needle) {
  const auto& texts = Texts();
  for (auto _ : state) {
    std::size_t sum = 0;
    // A text without the needle adds npos, which merely wraps the unsigned sum. The sum only makes
    // the loop depend on every find, so that the compiler cannot drop the scan.
    for (const std::string& t : texts) sum += t.find(needle);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_VxIsWild(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    int matches = 0;
    // A match needs a number ending in 9 and the .txt extension: "rec19;133.txt" fits, while
    // "rec9;63.doc" fails at its extension.
    for (const std::string& t : texts) matches += VxCoreUtils::IsWild(t, "rec*9;*.txt", false);
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxIsWild)->Unit(benchmark::kMillisecond);
void BM_VxIsWild_Baseline(benchmark::State& state) { FindScan(state, ".txt"); }
BENCHMARK(BM_VxIsWild_Baseline)->Unit(benchmark::kMillisecond);

void BM_VxReplaceString(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    std::size_t length = 0;
    for (const std::string& t : texts) length += VxCoreUtils::ReplaceString(t, ";", ",").size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxReplaceString)->Unit(benchmark::kMillisecond);
void BM_VxReplaceString_Baseline(benchmark::State& state) { FindScan(state, ";"); }
BENCHMARK(BM_VxReplaceString_Baseline)->Unit(benchmark::kMillisecond);

void BM_VxSubStr(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    std::size_t length = 0;
    // Fields count from zero, as BM_VxSubStr_Floor shows: field 1 of "rec5;35.txt" is "35.txt".
    for (const std::string& t : texts) length += VxCoreUtils::SubStr(t, 1, ";").size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxSubStr)->Unit(benchmark::kMillisecond);
void BM_VxSubStr_Baseline(benchmark::State& state) { FindScan(state, ";"); }
BENCHMARK(BM_VxSubStr_Baseline)->Unit(benchmark::kMillisecond);

// The least work of the same results with plain library calls (no checks of the
// functions' rules): the floor of each function, beside the find scan that cannot return
// a new string. BM_VxIsWild_Floor: prefix compare, one find, suffix compare;
// BM_VxReplaceString_Floor: a copy and std::replace; BM_VxSubStr_Floor: two finds and the
// field as a new string.
void BM_VxIsWild_Floor(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    int matches = 0;
    // The tests stop at the first that fails. The size test must come before the suffix compare,
    // as size() - 4 would wrap for a shorter text. The search for "9;" starts at 3, behind the
    // prefix.
    for (const std::string& t : texts)
      matches += t.compare(0, 3, "rec") == 0 && t.find("9;", 3) != std::string::npos && t.size() >= 4 &&
                 t.compare(t.size() - 4, 4, ".txt") == 0;
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxIsWild_Floor)->Unit(benchmark::kMillisecond);

void BM_VxReplaceString_Floor(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    std::size_t length = 0;
    for (const std::string& t : texts) {
      // The copy belongs to the measured work: the shared texts must stay as they are for the
      // other benchmarks.
      std::string out = t;
      std::replace(out.begin(), out.end(), ';', ',');
      length += out.size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxReplaceString_Floor)->Unit(benchmark::kMillisecond);

void BM_VxSubStr_Floor(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    std::size_t length = 0;
    for (const std::string& t : texts) {
      const std::size_t a = t.find(';');
      // A missing first separator is passed on as npos, because a + 1 would then wrap to 0 and
      // search from the start.
      const std::size_t b = a == std::string::npos ? a : t.find(';', a + 1);
      // With no second separator the count is npos, which takes the rest of the text. For
      // "rec5;35.txt" a is 4 and b is npos, so the field starts at 5 and is 6 characters long.
      length += a == std::string::npos ? 0 : std::string(t, a + 1, b == std::string::npos ? b : b - a - 1).size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxSubStr_Floor)->Unit(benchmark::kMillisecond);

void BM_VxNPos(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    std::size_t sum = 0;
    for (const std::string& t : texts) sum += VxCoreUtils::NPos("1", t, 2);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxNPos)->Unit(benchmark::kMillisecond);
void BM_VxNPos_Baseline(benchmark::State& state) { FindScan(state, "1"); }
BENCHMARK(BM_VxNPos_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace

// --- file masks and run-length coding ------------------------------------------------------

namespace {

// 1,000,000 file names with paths and mixed extensions.
const std::vector<std::string>& FileNames() {
  static const std::vector<std::string> names = [] {
    static const char* const ext[] = {".txt", ".doc", ".TXT", ".cnv", ".ini"};
    std::vector<std::string> v;
    v.reserve(kTexts);
    // The five extensions take turns, so number 2 gives "/home/u/d2/file2.TXT". With case folded,
    // three of every five names end in .txt or .doc.
    for (int i = 0; i < kTexts; ++i) v.push_back("/home/u/d" + std::to_string(i % 97) + "/file" + std::to_string(i) + ext[i % 5]);
    return v;
  }();
  return names;
}

void BM_VxFileEquMasks(benchmark::State& state) {
  const auto& names = FileNames();
  for (auto _ : state) {
    int matches = 0;
    for (const std::string& n : names) matches += VxCoreUtils::FileEquMasks(n, "*.txt;*.doc");
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxFileEquMasks)->Unit(benchmark::kMillisecond);

// The baseline: a case-folded suffix test for each extension.
void BM_VxFileEquMasks_Baseline(benchmark::State& state) {
  const auto& names = FileNames();
  auto ends = [](const std::string& s, const char* e) {
    const std::size_t n = std::strlen(e);
    // A name shorter than the extension must leave here, or s.size() - n below would wrap.
    if (s.size() < n) return false;
    // toupper is defined only for EOF and the values of unsigned char, so both characters are cast
    // first.
    for (std::size_t k = 0; k < n; ++k)
      if (std::toupper(static_cast<unsigned char>(s[s.size() - n + k])) != std::toupper(static_cast<unsigned char>(e[k])))
        return false;
    return true;
  };
  for (auto _ : state) {
    int matches = 0;
    for (const std::string& n : names) matches += ends(n, ".txt") || ends(n, ".doc");
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_VxFileEquMasks_Baseline)->Unit(benchmark::kMillisecond);

constexpr std::size_t kRleBytes = 64u << 20;

// 64 MB of runs of 1 to 70 equal bytes.
const std::string& RleInput() {
  static const std::string data = [] {
    std::string d;
    d.reserve(kRleBytes);
    uint32_t seed = 1;
    while (d.size() < kRleBytes) {
      // The fixed first seed gives the same data in every run; the product wraps at 32 bits. Bits
      // 16 and up choose the length, bits 8 to 15 the byte: the first step gives 1103527590, so
      // 16838 % 70 + 1 = 39 bytes of 0x7E.
      seed = seed * 1103515245 + 12345;
      // The last run is cut to the room left, so that the data is exactly kRleBytes long.
      d.append(std::min<std::size_t>((seed >> 16) % 70 + 1, kRleBytes - d.size()), static_cast<char>(seed >> 8));
    }
    return d;
  }();
  return data;
}

void BM_VxRleCompress(benchmark::State& state) {
  TMemoryStream in;
  in.Write(RleInput().data(), static_cast<int64_t>(RleInput().size()));
  for (auto _ : state) {
    TMemoryStream out;
    VxCoreUtils::RleCompressTo(in, out);
    benchmark::DoNotOptimize(out.Size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kRleBytes));
}
BENCHMARK(BM_VxRleCompress)->Unit(benchmark::kMillisecond);

// The baseline: the same run coding from one byte vector into another.
void BM_VxRleCompress_Baseline(benchmark::State& state) {
  const std::string& in = RleInput();
  for (auto _ : state) {
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < in.size();) {
      const auto c = static_cast<uint8_t>(in[i]);
      // A run ends at 48 bytes and a longer one goes on in a new pair: 70 bytes of 0x41 become
      // 0xF0 0x41 0xD6 0x41.
      std::size_t run = 1;
      while (run < 48 && i + run < in.size() && static_cast<uint8_t>(in[i + run]) == c) ++run;
      // Bytes from 0xC0 up mark a count, so even a single one of them needs a pair: 0xC5 alone
      // becomes 0xC1 0xC5.
      if (run == 1 && c < 0xC0) {
        out.push_back(c);
      } else {
        out.push_back(static_cast<uint8_t>(0xC0 + run));
        out.push_back(c);
      }
      i += run;
    }
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kRleBytes));
}
BENCHMARK(BM_VxRleCompress_Baseline)->Unit(benchmark::kMillisecond);

void BM_VxRleDecompress(benchmark::State& state) {
  TMemoryStream raw, packed;
  raw.Write(RleInput().data(), static_cast<int64_t>(RleInput().size()));
  VxCoreUtils::RleCompressTo(raw, packed);
  for (auto _ : state) {
    TMemoryStream out;
    VxCoreUtils::RleDecompressTo(packed, out);
    benchmark::DoNotOptimize(out.Size());
  }
  // The rate counts unpacked bytes, so it can be set beside that of the compression.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kRleBytes));
}
BENCHMARK(BM_VxRleDecompress)->Unit(benchmark::kMillisecond);

void BM_VxRleDecompress_Baseline(benchmark::State& state) {
  TMemoryStream raw, packedStream;
  raw.Write(RleInput().data(), static_cast<int64_t>(RleInput().size()));
  VxCoreUtils::RleCompressTo(raw, packedStream);
  const auto* p = static_cast<const uint8_t*>(packedStream.Memory());
  // The packed bytes are copied before timing, so the baseline's loop reads from a plain vector.
  const std::vector<uint8_t> packed(p, p + packedStream.Size());
  for (auto _ : state) {
    std::vector<uint8_t> out;
    for (std::size_t i = 0; i < packed.size();) {
      if (packed[i] < 0xC0) {
        out.push_back(packed[i++]);
      } else if (i + 1 < packed.size()) {
        // The low part of the count byte is the run length, from 0 to 63: 0xD6 0x41 appends 22
        // bytes of 0x41, and a count of 0xC0 appends none.
        out.insert(out.end(), packed[i] - 0xC0u, packed[i + 1]);
        i += 2;
      } else {
        // A count byte at the very end has no value after it; it is skipped, which keeps the read
        // inside the vector and lets the loop end.
        ++i;
      }
    }
    benchmark::DoNotOptimize(out.size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kRleBytes));
}
BENCHMARK(BM_VxRleDecompress_Baseline)->Unit(benchmark::kMillisecond);

}  // namespace
