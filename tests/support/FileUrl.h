#pragma once
// Test support: a path as the program writes it in a file URL, so that tests whose temporary
// folder holds blanks or letters outside ASCII can expect the link the program writes.
#include <cctype>
#include <string>

// Bytes other than letters, digits, "-._~" and "/" become %XX.
inline std::string FileUrlPath(const std::string& Path) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : Path) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}
