#pragma once
// INI files and the registry store. TIniFile keeps a file of "[Section]" headers and
// "Name=Value" lines in memory, line by line as the file holds them. Reading never writes.
// Changes are kept in memory and written once, by UpdateFile or when the object goes,
// through a temporary file beside the file (see FileWrite.h): lines no change touched stay
// as they were (comments, lines before the first section or without "=", duplicate keys,
// CR LF line ends), a link is written through to its target, and a failed write leaves
// the old file as it was. TRegistryIniFile offers the same interface over the registry store: a
// key path under the current user's root becomes one such file below the registry
// folder (see RegistryRoot). Section and value names compare case-insensitively (ASCII).
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/Classes.h"

class TCustomIniFile : public TObject {
public:
  explicit TCustomIniFile(std::string FileName);
  // Writes pending changes; a failure here is not reported (call UpdateFile to know).
  ~TCustomIniFile() override;

  const std::string& FileName() const { return FFileName; }
  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) const;
  // A value that is not a whole number reads as Default.
  int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Ident) const;
  // The names of a section's values, in file order.
  void ReadSection(const std::string& Section, TStrings* Strings) const;
  void ReadSections(TStrings* Strings) const;
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Ident);
  // Deletes every value of the section, as DeleteKey of each of its names would, at once;
  // its header, comments and blank lines stay.
  void DeleteKeys(const std::string& Section);
  // Writes the changes made through this object, if any, to the file. Raises
  // EIniFileException "Unable to write to <file>" when the file cannot be written.
  void UpdateFile();

private:
  // One line of the file, as read (Raw keeps any CR of a CR LF end).
  struct TLine {
    std::string Raw;
    std::string Name;
    std::string Value;
    bool IsValue = false;  // a "Name=Value" line of a section (the name may be empty)
  };
  struct TSection {
    std::string Name;
    std::string Header;  // the "[Section]" line as read
    std::vector<TLine> Lines;
    // Where each value name's lines are (names upper-cased); a new value goes in front of
    // the blank lines that end the section, so no value line ever moves.
    std::unordered_map<std::string, std::vector<std::size_t>> Index;
  };
  const std::string* Lookup(const std::string& Section, const std::string& Ident) const;
  TSection& Ensure(const std::string& Section);
  const std::vector<std::size_t>* SectionsNamed(const std::string& Section) const;
  void Reindex();
  static void IndexSection(TSection& s);
  void DeleteValues(const std::string& Section, const std::function<bool(const TLine&)>& Which);
  void Load();

  std::string FFileName;
  std::vector<std::string> FPreamble;  // lines before the first section
  std::vector<TSection> FSections;
  std::unordered_map<std::string, std::vector<std::size_t>> FSectionIndex;  // by upper-cased name
  std::string FLineEnd = "";  // "\r" when the file's lines end with CR LF
  bool FEndsWithNewline = true;
  bool FModified = false;
  bool FUnreadable = false;  // the file exists but could not be read: never overwrite it
};

class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const std::string& FileName) : TCustomIniFile(FileName) {}
};

LORM_DECLARE_EXCEPTION(EIniFileException, Exception);

// The folder of the registry store: $LORM_REGISTRY_DIR when set, else
// $XDG_CONFIG_HOME/lorm/registry (or ~/.config/lorm/registry, the home folder by
// UserHomeFolder; ./lorm/registry only when no home folder is known at all).
std::string RegistryRoot();
// The file that holds a key path of the current user's root ("Software\\Maker\\App").
std::string RegistryKeyFile(const std::string& KeyPath);

class TRegistryIniFile : public TCustomIniFile {
public:
  explicit TRegistryIniFile(const std::string& KeyPath) : TCustomIniFile(RegistryKeyFile(KeyPath)) {}
};
