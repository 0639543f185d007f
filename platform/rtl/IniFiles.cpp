// INI files and the registry store built on them.
#include "platform/rtl/IniFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unordered_set>

#include "platform/rtl/FileRead.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/SysUtils.h"

TCustomIniFile::TCustomIniFile(std::string FileName) : FFileName(std::move(FileName)) { Load(); }

// Saves pending changes. An exception leaving a destructor would end the process, so a failed save
// is silent here; a caller that must know calls UpdateFile itself first.
TCustomIniFile::~TCustomIniFile() {
  try {
    UpdateFile();
  } catch (...) {
    // Nothing can be reported from here.
  }
}

void TCustomIniFile::Load() {
  std::vector<std::uint8_t> bytes;
  const TReadFileResult read = ReadFileBytes(FFileName, bytes);
  if (read != TReadFileResult::Ok) {
    // A missing file is simply an empty store. Any other failure is remembered, so that UpdateFile
    // refuses to replace content that was never read.
    FUnreadable = read != TReadFileResult::NotFound;
    return;
  }
  const std::string text(bytes.begin(), bytes.end());
  if (text.empty()) return;
  const std::size_t firstEnd = text.find('\n');
  // Lines are split and joined at '\n' alone, so a CRLF file keeps its '\r' inside each raw line.
  // FLineEnd holds just that '\r', for lines added later.
  if (firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r') FLineEnd = "\r";
  FEndsWithNewline = text.back() == '\n';
  // Leaves out the final newline, which would otherwise yield an extra empty line. "[a]\nx=1\n"
  // has 8 bytes, so stop is 7 and the loop makes two lines. The test is `<=` so that an empty last
  // line is kept.
  const std::size_t stop = FEndsWithNewline ? text.size() - 1 : text.size();
  TSection* current = nullptr;
  for (std::size_t pos = 0; pos <= stop;) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos || end > stop) end = stop;
    TLine line{text.substr(pos, end - pos), {}, {}};
    pos = end + 1;
    const std::string trimmed = Trim(line.Raw);
    if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']') {
      FSections.push_back(TSection{Trim(trimmed.substr(1, trimmed.size() - 2)), line.Raw, {}, {}});
      // Set again after each push_back, so it does not matter whether that moved the earlier
      // sections.
      current = &FSections.back();
      continue;
    }
    const auto eq = trimmed.find('=');
    // Comments, blank lines and lines without '=' stay as raw text, so a save writes them back.
    // Lines ahead of the first section go to the preamble, and no lookup reaches them.
    if (current && !trimmed.empty() && trimmed[0] != ';' && eq != std::string::npos) {
      line.Name = Trim(trimmed.substr(0, eq));
      // A blank after '=' belongs to the value: "a = b" gives the name "a" and the value " b".
      line.Value = trimmed.substr(eq + 1);
      line.IsValue = true;
    }
    if (current) current->Lines.push_back(std::move(line));
    else FPreamble.push_back(std::move(line.Raw));
  }
  Reindex();
}

namespace {
// The key the indexes use: section and value names compare without regard to ASCII case.
std::string IndexKey(const std::string& Name) {
  // Bytes outside ASCII are left alone, so names in other scripts must match in case.
  std::string key = Name;
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}
}  // namespace

// The indexes hold positions, so this must run after sections are removed. Positions are added in
// file order; Ensure relies on the front being the first section and Lookup on the back being the
// last line.
void TCustomIniFile::Reindex() {
  FSectionIndex.clear();
  for (std::size_t i = 0; i < FSections.size(); ++i) {
    FSectionIndex[IndexKey(FSections[i].Name)].push_back(i);
    IndexSection(FSections[i]);
  }
}

void TCustomIniFile::IndexSection(TSection& s) {
  s.Index.clear();
  for (std::size_t j = 0; j < s.Lines.size(); ++j)
    if (s.Lines[j].IsValue) s.Index[IndexKey(s.Lines[j].Name)].push_back(j);
}

const std::vector<std::size_t>* TCustomIniFile::SectionsNamed(const std::string& Section) const {
  const auto it = FSectionIndex.find(IndexKey(Section));
  return it == FSectionIndex.end() ? nullptr : &it->second;
}

// The value of the last line of that name in any section of that name (a later
// duplicate wins), or null.
const std::string* TCustomIniFile::Lookup(const std::string& Section, const std::string& Ident) const {
  const std::string* found = nullptr;
  if (const std::vector<std::size_t>* sections = SectionsNamed(Section))
    for (const std::size_t i : *sections) {
      const TSection& s = FSections[i];
      const auto it = s.Index.find(IndexKey(Ident));
      if (it != s.Index.end() && !it->second.empty()) found = &s.Lines[it->second.back()].Value;
    }
  // Points into a stored line, so it holds only until the next change; ReadString returns a copy.
  return found;
}

// Returns the first section of that name, or appends one. The reference is good only until
// sections are added or removed.
TCustomIniFile::TSection& TCustomIniFile::Ensure(const std::string& Section) {
  if (const std::vector<std::size_t>* sections = SectionsNamed(Section)) return FSections[sections->front()];
  // A new section goes at the end, after a blank line when the last line has text.
  std::string* last = !FSections.empty() ? (FSections.back().Lines.empty() ? &FSections.back().Header : &FSections.back().Lines.back().Raw)
                      : FPreamble.empty() ? nullptr : &FPreamble.back();
  if (last && !Trim(*last).empty()) {
    if (FSections.empty()) FPreamble.push_back(FLineEnd);
    else FSections.back().Lines.push_back(TLine{FLineEnd, {}, {}});
  }
  // Recorded before the push_back, when size() is still the position the new section will take.
  FSectionIndex[IndexKey(Section)].push_back(FSections.size());
  FSections.push_back(TSection{Section, "[" + Section + "]" + FLineEnd, {}, {}});
  FSections.back().Lines.push_back(TLine{FLineEnd, {}, {}});
  return FSections.back();
}

std::string TCustomIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                       const std::string& Default) const {
  const std::string* value = Lookup(Section, Ident);
  // A value that is present but empty is returned as empty; Default is for a missing one.
  return value ? *value : Default;
}

int TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const {
  const std::string text = Trim(ReadString(Section, Ident, std::string()));
  if (text.empty()) return Default;
  int value = 0;
  // Text that is not an integer gives Default instead of an exception. ReadBool builds on this, so
  // any nonzero number reads as true.
  return TryStrToInt(text, value) ? value : Default;
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  // Line breaks would split the value into lines of their own.
  std::string clean = Value;
  for (char& c : clean)
    if (c == '\n' || c == '\r') c = ' ';
  FModified = true;
  bool found = false;
  const std::string key = IndexKey(Ident);
  if (const std::vector<std::size_t>* sections = SectionsNamed(Section))
    for (const std::size_t i : *sections) {
      TSection& s = FSections[i];
      const auto it = s.Index.find(key);
      if (it == s.Index.end()) continue;
      // Every duplicate is updated, in each section of that name, so the result does not depend on
      // which one a reader takes.
      for (const std::size_t j : it->second) {
        TLine& l = s.Lines[j];
        // An unchanged value keeps its line as it was typed. A changed one is rebuilt: "a = b" set
        // to "c" becomes "a=c".
        if (l.Value != clean) l.Raw = l.Name + "=" + clean + FLineEnd;
        l.Value = clean;
        found = true;
      }
    }
  if (found) return;
  // A new value follows the section's last value, ahead of the blank lines that end it.
  TSection& s = Ensure(Section);
  std::size_t at = s.Lines.size();
  while (at > 0 && Trim(s.Lines[at - 1].Raw).empty()) --at;
  s.Lines.insert(s.Lines.begin() + static_cast<std::ptrdiff_t>(at), TLine{Ident + "=" + clean + FLineEnd, Ident, clean, true});
  // No new indexing is needed: only blank lines follow the insertion point, and they are not
  // indexed. With the lines "x=1" and "", at is 1, the new value takes position 1 and the blank
  // moves to 2.
  s.Index[key].push_back(at);
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
  WriteString(Section, Ident, std::to_string(Value));
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

bool TCustomIniFile::SectionExists(const std::string& Section) const { return SectionsNamed(Section) != nullptr; }

bool TCustomIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  return Lookup(Section, Ident) != nullptr;
}

// Names already listed are remembered by their index keys, so that a file of many names
// lists them in time linear in its size.
void TCustomIniFile::ReadSection(const std::string& Section, TStrings* Strings) const {
  Strings->Clear();
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  if (const std::vector<std::size_t>* sections = SectionsNamed(Section))
    for (const std::size_t i : *sections)
      for (const TLine& l : FSections[i].Lines)
        if (l.IsValue && seen.insert(IndexKey(l.Name)).second) names.push_back(l.Name);
  for (const std::string& n : names) Strings->Add(n);
}

// A section that occurs more than once is listed once, spelled as in its first header.
void TCustomIniFile::ReadSections(TStrings* Strings) const {
  Strings->Clear();
  std::unordered_set<std::string> seen;
  for (const TSection& s : FSections)
    if (seen.insert(IndexKey(s.Name)).second) Strings->Add(s.Name);
}

void TCustomIniFile::EraseSection(const std::string& Section) {
  if (std::erase_if(FSections, [&](const TSection& s) { return SameText(s.Name, Section); }) > 0) {
    FModified = true;
    // Removing a section shifts the positions of those after it, so the whole index is rebuilt.
    Reindex();
  }
}

void TCustomIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  DeleteValues(Section, [&](const TLine& l) { return SameText(l.Name, Ident); });
}

void TCustomIniFile::DeleteKeys(const std::string& Section) {
  // The header, comments and blank lines remain, so the section still exists afterwards.
  DeleteValues(Section, [](const TLine&) { return true; });
}

// Only the sections of that name change, and only those that lost a line are indexed
// anew: the cost of a deletion is that of the section, not of the whole file.
void TCustomIniFile::DeleteValues(const std::string& Section, const std::function<bool(const TLine&)>& Which) {
  if (const std::vector<std::size_t>* sections = SectionsNamed(Section))
    for (const std::size_t i : *sections) {
      TSection& s = FSections[i];
      if (std::erase_if(s.Lines, [&](const TLine& l) { return l.IsValue && Which(l); }) == 0) continue;
      FModified = true;
      IndexSection(s);
    }
}

void TCustomIniFile::UpdateFile() {
  if (!FModified) return;
  if (FUnreadable) throw EIniFileException("Unable to write to " + FFileName);
  std::string text;
  bool first = true;
  auto line = [&](const std::string& Raw) {
    // The newline goes between lines, mirroring the split in Load, so untouched lines come back
    // byte for byte. A flag is used because the first line may itself be empty, which text.empty()
    // could not tell from no line at all.
    if (!first) text += '\n';
    text += Raw;
    first = false;
  };
  for (const std::string& l : FPreamble) line(l);
  for (const TSection& s : FSections) {
    line(s.Header);
    for (const TLine& l : s.Lines) line(l.Raw);
  }
  if (!first && FEndsWithNewline) text += '\n';
  try {
    SaveFileBytes(FFileName, text);
  } catch (const EStreamError&) {
    throw EIniFileException("Unable to write to " + FFileName);
  }
  // Reached only after a successful save. After a failure the flag stays set, and the next call,
  // or the destructor, tries again.
  FModified = false;
}

// LORM_REGISTRY_DIR is used as it stands, while the other choices get "/lorm/registry" appended. A
// variable set to nothing counts as unset, and without a home folder the path is relative to the
// current one.
std::string RegistryRoot() {
  if (const char* dir = std::getenv("LORM_REGISTRY_DIR"); dir && *dir) return dir;
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
  else if (const std::string home = UserHomeFolder(); !home.empty()) config = home + "/.config";
  else config = ".";
  return config + "/lorm/registry";
}

std::string RegistryKeyFile(const std::string& KeyPath) {
  // Each key path is one file; separators and anything unsafe in a file name become '_'.
  std::string name;
  // The key path "\Software\App" becomes "_Software_App", stored as "_Software_App.ini".
  for (char c : KeyPath) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '/') name += '_';
    else if (u < 32 || c == '.' || c == ':') name += '_';
    else name += c;
  }
  if (name.empty()) name = "_";
  const std::string root = RegistryRoot();
  std::error_code ec;
  // With the error_code argument a file-system error does not throw, so the path is returned even
  // when the folder could not be made.
  std::filesystem::create_directories(root, ec);
  return root + "/" + name + ".ini";
}
