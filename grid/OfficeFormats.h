#pragma once
// Small helpers shared by the grid's office file exchange: spreadsheet column letters,
// zip packages (the containers of .xlsx, .docx and .odt) and XML text escaping.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A1 notation of a 1-based column: 1 is "A", 26 "Z", 27 "AA", 703 "AAA"; "" below 1.
std::string XLSColumnLetters(int Col);
// The 1-based column of its letters (either case); 0 when the text is empty, holds
// anything but letters or is beyond the largest int.
int XLSColumnNumber(const std::string& Letters);

// Escapes &, <, > and " for XML text and attribute values.
std::string XMLTextEscape(const std::string& S);

// One entry of a zip package: its name and bytes.
using TPackagePart = std::pair<std::string, std::string>;

// Read-only view of a zip package. Open fails (false) for missing files and non-zips.
// Parts of an office package up to 32 MiB are taken at any ratio deflate can reach. A larger
// part (a worksheet of a million cells is some 35 MiB of XML) must inflate no more than 100
// to 1, as real XML does (about 10 to 1), so a bomb needs a file a hundredth of its size;
// nothing beyond 1 GiB is taken. All the parts read from one file together inflate to no more
// than 100 times the file's size and 1 MiB, so the time a file takes follows its own size.
constexpr std::uint64_t MaxPackagePartSize = std::uint64_t(32) << 20;
constexpr std::uint64_t MaxPackageInflatedSlack = std::uint64_t(1) << 20;
constexpr std::uint64_t MaxLargePackagePartSize = std::uint64_t(1) << 30;
constexpr std::uint64_t MaxLargePackagePartRatio = 100;

struct _xmlTextReader;
class TZipPackageReader;

// The inflated bytes of one part, taken in pieces: memory follows the piece, not the part.
class TZipPartInput {
public:
  TZipPartInput() = default;
  TZipPartInput(const TZipPartInput&) = delete;
  TZipPartInput& operator=(const TZipPartInput&) = delete;
  ~TZipPartInput();
  // Up to Size bytes into Buffer: their count, 0 at the end of the part, -1 when the part
  // is damaged, ends early or yields more than it claimed.
  long long Read(char* Buffer, size_t Size);

private:
  friend class TZipPackageReader;
  struct zip_file* FFile = nullptr;
  std::uint64_t FLeft = 0;
};

class TZipPackageReader {
public:
  TZipPackageReader() = default;
  TZipPackageReader(const TZipPackageReader&) = delete;
  TZipPackageReader& operator=(const TZipPackageReader&) = delete;
  ~TZipPackageReader();
  bool Open(const std::string& FileName);
  bool Has(const std::string& Name) const;
  // The entry's bytes; false when it is missing or cannot be read.
  // A part larger than MaxPackagePartSize, or larger than its compressed bytes can make,
  // is refused before anything is allocated.
  bool Read(const std::string& Name, std::string& Out) const;
  // Opens the entry for reading in pieces, after the same checks as Read. A part that would
  // take the parts opened from the file past their bound is refused too.
  bool OpenPart(const std::string& Name, TZipPartInput& In) const;

private:
  struct zip* FZip = nullptr;
  std::uint64_t FFileSize = 0;
  mutable std::uint64_t FInflated = 0;  // the sizes of the parts opened so far
};

// Writes a new package (overwriting the file); with FirstStored the first part is kept
// uncompressed (the "mimetype" entry of OpenDocument files). False when it fails.
bool WriteZipPackage(const std::string& FileName, const std::vector<TPackagePart>& Parts, bool FirstStored);
// Replaces or adds parts of an existing package, leaving the other parts as they are.
// The file is rewritten as a whole only when every change succeeded.
bool UpdateZipPackage(const std::string& FileName, const std::vector<TPackagePart>& Parts);

// A part read by libxml2's streaming reader (xmlTextReader) as the part inflates: a tree
// of the whole part is never built, so memory follows what the caller keeps of it. The
// reader is null when the part is missing or refused.
class TZipXmlReader {
public:
  TZipXmlReader(const TZipPackageReader& Zip, const std::string& Part);
  TZipXmlReader(const TZipXmlReader&) = delete;
  TZipXmlReader& operator=(const TZipXmlReader&) = delete;
  ~TZipXmlReader();
  struct _xmlTextReader* Reader() const { return FReader; }

private:
  TZipPartInput FInput;
  struct _xmlTextReader* FReader = nullptr;
};
