// VivIzizEzuStylers: the office and fantasy stylers, their style files and their theme
// notification. The colour presets are in VivIzizEzuPresets.cpp.
#include "toolbar/VivIzizEzuStylers.h"

#include <cstdint>
#include <fstream>
#include <sstream>
#include <vector>

#include "foundation/DizAppStyler.h"
#include "foundation/StylerBaseline.h"

#include "platform/rtl/FileRead.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/SysUtils.h"

namespace VivIzizEzu {

namespace {
// Indexed by TToolBarStyle, so the order must follow the enum. The names are also written to style
// files and compared when loading; renaming one stops existing files from selecting that preset.
const char* const kOfficeNames[] = {"bsOffice2003Blue", "bsOffice2003Silver", "bsOffice2003Olive",
                                    "bsOffice2003Classic", "bsOffice2007Luna", "bsOffice2007Obsidian",
                                    "bsWindowsXP", "bsWhidbey", "bsCustom", "bsOffice2007Silver",
                                    "bsOfficeXP", "bsWindowsVista", "bsWindows7", "bsTerminal"};
// The same arrangement for TToolBarFantasyStyle, with the same dependence on enum order and on
// names already stored in files.
const char* const kFantasyNames[] = {"bsArctic", "bsAquaBlue", "bsChocolate", "bsMacOS",
                                     "bsSilverFox", "bsSoftSand", "bsTerminalGreen", "bsTextured",
                                     "bsWindowsClassic", "bsUser", "bsWhidbey"};

// Changes only the letters a to z, whatever the locale. Names from a file and from the tables both
// pass through it, so case does not matter when they are compared.
std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Writes the first line and the theme text.
void WriteStyleFile(TCustomVivIzizEzuStyler& Styler, const std::string& FileName, const std::string& StyleName) {
  // The text is built in memory first, so an error while collecting the properties leaves an
  // existing file untouched.
  std::ostringstream f;
  f << StyleName << "\r\n";
  Styler.SavePropToFile(f);
  try {
    SaveFileBytes(FileName, f.str());
  } catch (const EStreamError&) {
    throw Exception("Cannot Create " + FileName);
  }
}

// A style file is a name line and 303 short lines; anything far larger is no style file.
constexpr std::int64_t kMaxStyleFileSize = std::int64_t(1) << 20;

// Reads the first line (the style name, upper-cased) and the theme text after it, which
// is checked here (a damaged one raises "Corrupt file" before anything is applied). The
// file is read whole through the reader that refuses FIFOs, devices and folders without
// blocking, and files beyond the size a style file can have.
std::string ReadStyleFile(const std::string& FileName, std::string& Block) {
  std::vector<std::uint8_t> bytes;
  switch (ReadFileBytes(FileName, bytes, kMaxStyleFileSize)) {
    case TReadFileResult::Ok: break;
    case TReadFileResult::NotRegular: throw Exception("Cannot open file " + FileName + ": not a regular file");
    case TReadFileResult::TooLarge: throw Exception("Cannot open file " + FileName + ": too large for a style file");
    default: throw Exception("Cannot open file " + FileName);
  }
  const std::string text(bytes.begin(), bytes.end());
  // Without a line break the whole text counts as the name and the block is empty. Files are
  // written with "\r\n", so the "\r" left at the end of the name is dropped: "bsTextured\r" is
  // returned as "BSTEXTURED".
  const std::size_t end = text.find('\n');
  std::string first = text.substr(0, end);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  Block = end == std::string::npos ? std::string() : text.substr(end + 1);
  // A temporary styler takes the text first. If it raises an error, the caller's styler has not
  // been changed yet.
  TCustomVivIzizEzuStyler check(nullptr);
  std::istringstream in(Block);
  check.LoadPropFromFile(in);
  return UpperAscii(first);
}
}  // namespace

// The value is used as an index without a range test, so it must be a real member of the enum.
std::string ToolBarStyleName(TToolBarStyle Value) { return kOfficeNames[Value]; }
std::string ToolBarFantasyStyleName(TToolBarFantasyStyle Value) { return kFantasyNames[Value]; }

// ---- office styler ---------------------------------------------------------------------------
TVivIzizEzuOfficeStyler::TVivIzizEzuOfficeStyler(TComponent* AOwner) : TCustomVivIzizEzuStyler(AOwner) {
  bool designing = AOwner && AOwner->ComponentState().Contains(csDesigning);
  // The notifier exists only at run time; in the designer, theme changes do not replace the chosen
  // style.
  if (!designing) FNotifier = std::make_unique<TThemeNotifierWindow>([this](TObject* s) { ThemeChanged(s); });
  FStyle = bsCustom;
  // Only a styler newly placed in the designer gets a preset here. One being read from a form is
  // left alone, as its stored properties are still to come. The second call decides the final
  // style.
  if (designing && !AOwner->ComponentState().Contains(csReading) &&
      !AOwner->ComponentState().Contains(csLoading)) {
    SetToolBarStyle(bsWindowsXP);
    SetToolBarStyle(bsOffice2003Blue);
  }
}

TVivIzizEzuOfficeStyler::~TVivIzizEzuOfficeStyler() = default;

std::unique_ptr<TPersistent> TVivIzizEzuOfficeStyler::StoredBaseline() {
  return PresetStoredBaseline(this, &TVivIzizEzuOfficeStyler::SetToolBarStyle, FStyle);
}

void TVivIzizEzuOfficeStyler::Loaded() {
  TCustomVivIzizEzuStyler::Loaded();
  // Waits for the inherited loading to end, so that AutoThemeAdapt has its stored value when
  // ThemeChanged tests it.
  if (!ComponentState().Contains(csDesigning)) ThemeChanged(this);
}

// Follows the Windows colour scheme if the styler is set to adapt; a scheme other than blue, olive
// or silver gets the classic style.
void TVivIzizEzuOfficeStyler::ThemeChanged(TObject*) {
  if (!AutoThemeAdapt()) return;
  switch (XPColorSchemeStyle()) {
    case tsOffice2003Blue: SetToolBarStyle(bsOffice2003Blue); break;
    case tsOffice2003Olive: SetToolBarStyle(bsOffice2003Olive); break;
    case tsOffice2003Silver: SetToolBarStyle(bsOffice2003Silver); break;
    default: SetToolBarStyle(bsOffice2003Classic); break;
  }
}

void TVivIzizEzuOfficeStyler::SetComponentStyle(DUZERazav AStyle) {
  // A plain cast would not do, because this list has no entry for bsOfficeXP and the positions
  // after it shift: index 10 is bsWindowsVista here but bsOfficeXP in kOfficeNames. The range test
  // below must keep the index within these 13 entries, and tsCustom leaves the current style as it
  // is.
  static const TToolBarStyle map[] = {bsOffice2003Blue,   bsOffice2003Silver, bsOffice2003Olive, bsOffice2003Classic,
                                      bsOffice2007Luna,   bsOffice2007Obsidian, bsWindowsXP,     bsWhidbeyStyle,
                                      bsCustom,           bsOffice2007Silver, bsWindowsVista,    bsWindows7,
                                      bsTerminal};
  if (AStyle == tsCustom || AStyle < 0 || AStyle > tsTerminal) return;
  SetToolBarStyle(map[AStyle]);
}

void TVivIzizEzuOfficeStyler::SaveToFile(const std::string& FileName) {
  WriteStyleFile(*this, FileName, ToolBarStyleName(FStyle));
}

// Selects the preset named in the file, then applies the stored properties over it; in the reverse
// order the preset would overwrite them. An unknown name keeps the current preset and still
// applies the properties. ReadStyleFile raises its errors before either step.
void TVivIzizEzuOfficeStyler::LoadFromFile(const std::string& FileName) {
  std::string block;
  std::string name = ReadStyleFile(FileName, block);
  for (int i = 0; i <= bsTerminal; ++i)
    if (name == UpperAscii(kOfficeNames[i])) {
      SetToolBarStyle(static_cast<TToolBarStyle>(i));
      break;
    }
  // A fresh stream is needed, because the one used for checking was local to ReadStyleFile.
  std::istringstream in(block);
  LoadPropFromFile(in);
}

// ---- fantasy styler ----------------------------------------------------------------------------
TVivIzizEzuFantasyStyler::TVivIzizEzuFantasyStyler(TComponent* AOwner) : TCustomVivIzizEzuStyler(AOwner) {
  SetToolBarStyle(bsChocolate);
}

void TVivIzizEzuFantasyStyler::SaveToFile(const std::string& FileName) {
  WriteStyleFile(*this, FileName, ToolBarFantasyStyleName(FStyle));
}

// Works like the office version, with the preset first and the file's properties over it, but
// looks the name up among the fantasy styles. An office name missing from that table changes no
// preset.
void TVivIzizEzuFantasyStyler::LoadFromFile(const std::string& FileName) {
  std::string block;
  std::string name = ReadStyleFile(FileName, block);
  // The bound is the last enum value, so a style added after it needs both a new bound and a new
  // table entry.
  for (int i = 0; i <= bsWhidbey; ++i)
    if (name == UpperAscii(kFantasyNames[i])) {
      SetToolBarStyle(static_cast<TToolBarFantasyStyle>(i));
      break;
    }
  std::istringstream in(block);
  LoadPropFromFile(in);
}

}  // namespace VivIzizEzu
