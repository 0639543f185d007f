#pragma once
// Helpers shared by the VxCoreUtils sources.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/CodePage.h"

namespace VxCoreUtils {

// Number of code points of UTF-8 text.
inline int CodePoints(const std::string& S) { return static_cast<int>(Utf8Length(S)); }

// Bytes of the first N code points of UTF-8 text.
inline std::size_t CodePointBytes(const std::string& S, int N) {
  std::size_t pos = 0;
  for (int i = 0; i < N && pos < S.size(); ++i) Utf8Next(S, pos);
  return pos;
}

namespace internal {
// The high bit of each byte of W that equals C, nothing else (exact: no carry crosses a byte).
inline uint64_t ByteFlags(uint64_t W, unsigned char C) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t x = W ^ (0x0101010101010101ull * C);
  return ~(((x & low7) + low7) | x | low7);
}

// A and B hold the same bytes; texts of up to 16 bytes compared as two words each.
inline bool SameBytes(const std::string& A, const std::string& B) {
  const std::size_t n = A.size();
  if (n != B.size()) return false;
  if (n < 8 || n > 16) return std::memcmp(A.data(), B.data(), n) == 0;
  uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, A.data(), 8);
  std::memcpy(&b0, B.data(), 8);
  std::memcpy(&a1, A.data() + n - 8, 8);
  std::memcpy(&b1, B.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

// Desktop Entry quoting (VxCoreUtilsFiles.cpp): a string value, and one argument of Exec.
std::string DesktopEntryString(const std::string& S);
std::string DesktopExecArg(const std::string& S);
// $XDG_DATA_HOME, else ~/.local/share.
std::string DataHome();
// Whole file through a temporary neighbour and a rename.
bool WriteWhole(const std::string& Path, const std::string& Data);
// The folder and its missing parents.
bool MakeFolders(const std::string& Folder);
// Runs the program (looked up in PATH) with the arguments, no shell, while the message
// loop keeps running (VxCoreUtilsProcess.cpp); its exit status, -1 when it did not start.
int RunAndWait(const std::vector<std::string>& Argv);
}  // namespace internal

}  // namespace VxCoreUtils
