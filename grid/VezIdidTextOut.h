#pragma once
// Helpers of the grid's text writers (CSV, the text cell file, the clipboard text).
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileWrite.h"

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

// The bytes of a file being written. The end of what is written is kept apart from the
// string's size, which grows by doubling: a cell's text is copied in by a plain loop that
// also looks at each byte, with no call per cell. Given the file, the bytes go to it a
// block at a time (Spill), so a long file never sits whole in memory: the same block is
// filled again while it is in the caches, where a whole file's buffer would take fresh
// memory and copy itself at each doubling.
class TOutBytes {
public:
  TOutBytes() = default;
  explicit TOutBytes(TSafeFileWrite& File) : FFile(&File) {}
  TOutBytes(const TOutBytes&) = delete;
  TOutBytes& operator=(const TOutBytes&) = delete;

  char* Room(size_t N) {
    if (FBytes.size() - FLen < N) FBytes.resize(std::max(FBytes.size() * 2, FLen + N + 4096));
    return FBytes.data() + FLen;
  }
  void Add(char C) {
    *Room(1) = C;
    ++FLen;
  }
  void Add(std::string_view S) {
    if (!S.empty()) std::memcpy(Room(S.size()), S.data(), S.size());
    FLen += S.size();
  }
  void AddInt(int64_t N) {
    char* o = Room(24);
    FLen += static_cast<size_t>(std::to_chars(o, o + 24, N).ptr - o);
  }
  // Copies S when none of its bytes is marked in Special (256 flags), looking at each byte
  // as it is copied; false, with nothing taken, when one is.
  bool AddPlain(std::string_view S, const bool* Special) {
    const char* p = S.data();
    const size_t n = S.size();
    char* o = Room(n);
    bool plain = true;
    for (size_t j = 0; j < n; ++j) {
      const char c = p[j];
      o[j] = c;
      plain &= !Special[static_cast<unsigned char>(c)];
    }
    if (plain) FLen += n;
    return plain;
  }
  // Drops what was added after the first Size bytes.
  void Cut(size_t Size) { FLen = std::min(FLen, Size); }
  size_t Size() const { return FLen; }
  char Last() const { return FLen ? FBytes[FLen - 1] : '\0'; }
  std::string_view Text() const { return {FBytes.data(), FLen}; }
  // Hands what is held to the file once a block is full. Called only where nothing held
  // may be Cut any more (at the end of a row).
  void Spill() {
    if (FFile && FLen >= kBlock) {
      FFile->Write(Text());
      FLen = 0;
    }
  }
  // Writes the rest to the file and commits it: raises EWriteError "Stream write error"
  // when any of it failed, the old file kept.
  void Commit() {
    if (!Finish()) throw EWriteError("Stream write error");
  }
  // The same without raising: false when any of it failed.
  bool Finish() {
    FFile->Write(Text());
    FLen = 0;
    return FFile->Commit();
  }

private:
  static constexpr size_t kBlock = size_t(1) << 18;
  TSafeFileWrite* FFile = nullptr;
  std::string FBytes;
  size_t FLen = 0;
};
