#pragma once
// Helpers of the grid's text writers (CSV, the text cell file, the clipboard text).
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Appends N in decimal.
inline void AppendInt(std::string& Out, int64_t N) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, N);
  Out.append(buf, r.ptr);
}

// True when S holds any of the characters Cs: eight bytes at a time (a word holds C when
// the word XOR C repeated has a zero byte), the tail with a table. The library's
// find_first_of looks the set up once per character.
template <char... Cs>
bool HoldsAnyOf(std::string_view S) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  size_t i = 0;
  for (; i + 8 <= S.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, S.data() + i, 8);
    if ((zeroByte(w ^ (kOnes * static_cast<unsigned char>(Cs))) | ...)) return true;
  }
  static constexpr std::array<bool, 256> kIn = [] {
    std::array<bool, 256> t{};
    ((t[static_cast<unsigned char>(Cs)] = true), ...);
    return t;
  }();
  for (; i < S.size(); ++i)
    if (kIn[static_cast<unsigned char>(S[i])]) return true;
  return false;
}

// The same for four characters known only at run time (a delimiter among them).
inline bool HoldsAnyOf4(std::string_view S, char A, char B, char C, char D) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  auto zeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHigh; };
  const uint64_t a = kOnes * static_cast<unsigned char>(A), b = kOnes * static_cast<unsigned char>(B),
                 c = kOnes * static_cast<unsigned char>(C), d = kOnes * static_cast<unsigned char>(D);
  size_t i = 0;
  for (; i + 8 <= S.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, S.data() + i, 8);
    if (zeroByte(w ^ a) | zeroByte(w ^ b) | zeroByte(w ^ c) | zeroByte(w ^ d)) return true;
  }
  for (; i < S.size(); ++i) {
    const char x = S[i];
    if (x == A || x == B || x == C || x == D) return true;
  }
  return false;
}
