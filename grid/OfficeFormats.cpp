// Column letters, zip packages through libzip and XML escaping for the office exchange.
#include "grid/OfficeFormats.h"

#include <libxml/xmlreader.h>
#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileRead.h"
#include "platform/rtl/FileWrite.h"

std::string XLSColumnLetters(int Col) {
  std::string s;
  while (Col > 0) {
    --Col;
    s.insert(s.begin(), static_cast<char>('A' + Col % 26));
    Col /= 26;
  }
  return s;
}

int XLSColumnNumber(const std::string& Letters) {
  if (Letters.empty()) return 0;
  long long n = 0;
  for (char c : Letters) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
    n = n * 26 + (c - 'A' + 1);
    if (n > INT_MAX) return 0;
  }
  return static_cast<int>(n);
}

std::string XMLTextEscape(const std::string& S) {
  std::string r;
  r.reserve(S.size());
  for (char c : S) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      default: r += c;
    }
  }
  return r;
}

// ---------------------------------------------------------------------------------------
TZipPackageReader::~TZipPackageReader() {
  if (FZip) zip_discard(FZip);
}

bool TZipPackageReader::Open(const std::string& FileName) {
  int err = 0;
  struct stat info {};
  if (::stat(FileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  FFileSize = static_cast<zip_uint64_t>(info.st_size);
  FZip = zip_open(FileName.c_str(), ZIP_RDONLY, &err);
  return FZip != nullptr;
}

bool TZipPackageReader::Has(const std::string& Name) const {
  return FZip && zip_name_locate(FZip, Name.c_str(), 0) >= 0;
}

bool TZipPackageReader::OpenPart(const std::string& Name, TZipPartInput& In) const {
  if (In.FFile) zip_fclose(In.FFile);
  In.FFile = nullptr;
  In.FLeft = 0;
  if (!FZip) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  const zip_flags_t wanted = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
  if (zip_stat(FZip, Name.c_str(), 0, &st) != 0 || (st.valid & wanted) != wanted) return false;
  // The claims of the directory are checked before anything is allocated: a part is no
  // larger than the caps, its compressed bytes lie within the file, and it inflates to no
  // more than deflate can make of them (about 1032 to 1); a stored part is its own size.
  if (st.size > MaxLargePackagePartSize || st.comp_size > FFileSize) return false;
  if (st.size > MaxPackagePartSize && st.size > st.comp_size * MaxLargePackagePartRatio) return false;
  if (st.comp_method == ZIP_CM_STORE ? st.size != st.comp_size : st.size > st.comp_size * 1032 + 1024) return false;
  // What all the parts of the file inflate to is bounded by the file's own size.
  if (FInflated + st.size > FFileSize * MaxLargePackagePartRatio + MaxPackageInflatedSlack) return false;
  FInflated += st.size;
  In.FFile = zip_fopen(FZip, Name.c_str(), 0);
  In.FLeft = st.size;
  return In.FFile != nullptr;
}

bool TZipPackageReader::Read(const std::string& Name, std::string& Out) const {
  Out.clear();
  TZipPartInput in;
  if (!OpenPart(Name, in)) return false;
  // Inflated in steps: memory grows with what actually comes out, never past the claim.
  const std::uint64_t size = in.FLeft;
  std::uint64_t got = 0;
  long long n = 1;
  while (n > 0) {
    const std::uint64_t step = std::min<std::uint64_t>(size - got, std::uint64_t{1} << 20);
    Out.resize(static_cast<size_t>(got + std::max<std::uint64_t>(step, 1)));
    n = in.Read(Out.data() + got, static_cast<size_t>(step));
    if (n > 0) got += static_cast<std::uint64_t>(n);
  }
  Out.resize(static_cast<size_t>(got));
  if (n < 0) Out.clear();
  return n == 0;
}

TZipPartInput::~TZipPartInput() {
  if (FFile) zip_fclose(FFile);
}

long long TZipPartInput::Read(char* Buffer, size_t Size) {
  if (!FFile) return -1;
  if (FLeft == 0) {
    // Nothing may follow the claimed size; reading to the end checks the part's CRC.
    char extra;
    return zip_fread(FFile, &extra, 1) == 0 ? 0 : -1;
  }
  const zip_int64_t n = zip_fread(FFile, Buffer, std::min<std::uint64_t>(Size, FLeft));
  if (n <= 0) return -1;
  FLeft -= static_cast<std::uint64_t>(n);
  return n;
}

// ---------------------------------------------------------------------------------------
namespace {
int ReadPartForXml(void* Context, char* Buffer, int Size) {
  const long long n = static_cast<TZipPartInput*>(Context)->Read(Buffer, static_cast<size_t>(std::max(Size, 0)));
  return static_cast<int>(n);
}
}  // namespace

TZipXmlReader::TZipXmlReader(const TZipPackageReader& Zip, const std::string& Part) {
  if (Zip.OpenPart(Part, FInput))
    FReader = xmlReaderForIO(ReadPartForXml, nullptr, &FInput, nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

TZipXmlReader::~TZipXmlReader() {
  if (FReader) xmlFreeTextReader(FReader);
}

// ---------------------------------------------------------------------------------------
namespace {
// Adds (or replaces) the parts; the bytes must live until the archive is closed.
bool AddParts(zip_t* z, const std::vector<TPackagePart>& Parts, bool FirstStored) {
  for (size_t i = 0; i < Parts.size(); ++i) {
    zip_source_t* src = zip_source_buffer(z, Parts[i].second.data(), Parts[i].second.size(), 0);
    if (!src) return false;
    const zip_int64_t idx = zip_file_add(z, Parts[i].first.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(src);
      return false;
    }
    if (i == 0 && FirstStored && zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0) != 0)
      return false;
  }
  return true;
}
}  // namespace

bool WriteZipPackage(const std::string& FileName, const std::vector<TPackagePart>& Parts, bool FirstStored) {
  // The package is made in a temporary beside the file, which replaces the file only when
  // the whole package was written.
  std::unique_ptr<TSafeFileWrite> file;
  try {
    file = std::make_unique<TSafeFileWrite>(FileName);
  } catch (const Exception&) {
    return false;
  }
  int err = 0;
  zip_t* z = zip_open(file->TemporaryName().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  if (!AddParts(z, Parts, FirstStored)) {
    zip_discard(z);
    return false;
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    return false;
  }
  return file->Commit();
}

bool UpdateZipPackage(const std::string& FileName, const std::vector<TPackagePart>& Parts) {
  // The changed package is made from a copy in a temporary beside the file.
  std::unique_ptr<TSafeFileWrite> file;
  std::vector<std::uint8_t> old;
  try {
    file = std::make_unique<TSafeFileWrite>(FileName);
  } catch (const Exception&) {
    return false;
  }
  if (ReadFileBytes(file->Target(), old) != TReadFileResult::Ok || !file->Write(old.data(), old.size())) return false;
  old = {};
  int err = 0;
  zip_t* z = zip_open(file->TemporaryName().c_str(), 0, &err);
  if (!z) return false;
  if (!AddParts(z, Parts, false)) {
    zip_discard(z);
    return false;
  }
  if (zip_close(z) != 0) {
    zip_discard(z);
    return false;
  }
  return file->Commit();
}
