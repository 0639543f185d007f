// VezIdid, the grid's look saved to a text file of name=value lines and loaded back, and
// its print settings kept in a section of an INI file.
#include <fstream>
#include <functional>
#include <vector>

#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/FileRead.h"
#include "platform/rtl/FileWrite.h"
#include "platform/rtl/SysUtils.h"

namespace {
// The text helpers work in pairs: one gives the text that SaveVisualProps writes, the other turns
// what LoadVisualProps finds back into a value. A spelling changed on one side must be changed on
// the other, or saved files no longer load as they were saved.
std::string BoolText(bool V) { return V ? "true" : "false"; }
// The word true counts in any letter case; other text, such as "1", "yes" or the empty text of an
// absent line, gives false.
bool TextBool(const std::string& V) { return UpperCase(V) == "TRUE"; }
// The empty test comes first because an absent line arrives here as empty text, which stands for
// clNone and is not passed to StringToColor.
TColor TextColor(const std::string& V) { return V.empty() ? static_cast<TColor>(clNone) : StringToColor(V); }

// Joins the names of the styles in the set with commas, in list order: bold and underline give
// "fsBold,fsUnderline", an empty set gives "". The loop index is cast to TFontStyle, so the names
// must stand in the order of that enumeration.
std::string StyleText(TFontStyles S) {
  static const char* const kNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (!S.Contains(static_cast<TFontStyle>(i))) continue;
    // A comma is put in only when a name already stands in the text, so none leads or trails.
    if (!out.empty()) out += ',';
    out += kNames[i];
  }
  return out;
}

// Looks for each style name anywhere in the text, so separators and order don't matter and unknown
// words are passed over. The search minds letter case, unlike the one for booleans and
// enumerations: "fsbold" sets nothing. The list must match the one in StyleText.
TFontStyles TextStyle(const std::string& V) {
  static const char* const kNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
  TFontStyles s;
  for (int i = 0; i < 4; ++i)
    if (V.find(kNames[i]) != std::string::npos) s += static_cast<TFontStyle>(i);
  return s;
}

// The index of a name in a list compared without regard to case; -1 when none matches.
int EnumIndex(const std::string& V, std::initializer_list<const char*> Names) {
  int i = 0;
  for (const char* n : Names) {
    // The first match wins, and its position is the number that the caller casts to the
    // enumeration.
    if (SameText(V, n)) return i;
    ++i;
  }
  return -1;
}

// One line of the look file: how the value is written and how a read value is applied.
struct TLookLine {
  // The part before "=" in the file, and also the key that LoadVisualProps looks up, so renaming
  // it cuts the tie to files saved earlier.
  std::string Name;
  std::function<std::string()> Get;
  // Called with an empty text when the file has no such line, so a setter has to cope with "" as
  // well as with written values.
  std::function<void(const std::string&)> Set;
};

// In this list and the three below, a name's position is the ordinal of its enumerator, since the
// getters and setters cast between the two. A name inserted or moved without the same change in
// the enumeration would make files load as a different style.
const std::initializer_list<const char*> kControlStyles = {"csClassic", "csFlat", "csWinXP", "csBorland",
                                                           "csZAD",     "csGlyph", "csTheme"};
const std::initializer_list<const char*> kLooks = {"glStandard", "glSoft",  "glClassic", "glZAD",       "glXP",
                                                   "glListView", "glVista", "glWin7",    "glOffice2007"};
const std::initializer_list<const char*> kDisplays = {"bdTile", "bdFixed", "bdGradientHorz", "bdGradientVert"};
const std::initializer_list<const char*> kCells = {"bcNormal", "bcFixed", "bcAll"};

// The reverse of EnumIndex. An index outside the list gives an empty text instead of a read past
// its end, and on loading an empty text matches no name.
const char* NameAt(std::initializer_list<const char*> Names, int I) {
  return I >= 0 && I < static_cast<int>(Names.size()) ? Names.begin()[I] : "";
}
}  // namespace

// The 69 lines in the order they are written.
static std::vector<TLookLine> LookLines(TDavEvadurAvuz* G) {
  std::vector<TLookLine> L;
  // The helpers below append one line each. The stored functions capture get and set by value
  // because they are called after LookLines has returned, when its parameters and locals are gone.
  auto color = [&](const char* n, std::function<TColor()> get, std::function<void(TColor)> set) {
    L.push_back({n, [get] { return ColorToString(get()); }, [set](const std::string& v) { set(TextColor(v)); }});
  };
  auto boolean = [&](const char* n, std::function<bool()> get, std::function<void(bool)> set) {
    L.push_back({n, [get] { return BoolText(get()); }, [set](const std::string& v) { set(TextBool(v)); }});
  };
  auto integer = [&](const char* n, std::function<int()> get, std::function<void(int)> set) {
    L.push_back({n, [get] { return IntToStr(get()); }, [set](const std::string& v) { set(StrToInt(v)); }});
  };
  // Adds four lines for one font: "Font" gives Font.Color, Font.Style, Font.Size and Font.Name, in
  // that order. The functions keep the bare pointer, so the font object must outlive the table.
  auto font = [&](const std::string& n, TFont* f) {
    // The joined name is a temporary that lives until the end of this call; that is enough, as the
    // table line copies it into its own string.
    color((n + ".Color").c_str(), [f] { return f->GetColor(); }, [f](TColor c) { f->SetColor(c); });
    L.push_back({n + ".Style", [f] { return StyleText(f->GetStyle()); },
                 [f](const std::string& v) { f->SetStyle(TextStyle(v)); }});
    integer((n + ".Size").c_str(), [f] { return f->GetSize(); }, [f](int s) { f->SetSize(s); });
    L.push_back({n + ".Name", [f] { return f->GetName(); }, [f](const std::string& v) { f->SetName(v); }});
  };
  // The stored functions copy the initializer_list, which copies only a reference to its elements.
  // The names must therefore be one of the lists at namespace level; a braced list written in the
  // call would be gone before Get or Set ran.
  auto enumeration = [&](const char* n, std::initializer_list<const char*> names, std::function<int()> get,
                         std::function<void(int)> set) {
    L.push_back({n, [names, get] { return std::string(NameAt(names, get())); },
                 [names, set](const std::string& v) {
                   const int i = EnumIndex(v, names);
                   // An unknown or empty name leaves the property as it is, where a colour or a
                   // boolean would be overwritten with clNone or false.
                   if (i >= 0) set(i);
                 }});
  };
  // These three objects are fetched once and captured as pointers, while Balloon, Bands and the
  // footers are asked of the grid at each call. The table is therefore meant for use at once, not
  // for keeping.
  TControlLook* cl = G->ControlLook();
  TGrouping* gr = G->Grouping();
  TBackGround* bg = G->BackGround();
  // From here on, the position of a line matters: LoadVisualProps picks some lines out by their
  // index, counted from 0, with a font taking four places.
  color("Color", [G] { return G->Color(); }, [G](TColor c) { G->SetColor(c); });
  color("HintColor", [G] { return G->HintColor; }, [G](TColor c) { G->HintColor = c; });
  color("SelectionColor", [G] { return G->SelectionColor(); }, [G](TColor c) { G->SetSelectionColor(c); });
  color("SelectionColorTo", [G] { return G->SelectionColorTo(); }, [G](TColor c) { G->SetSelectionColorTo(c); });
  color("SelectionMirrorColor", [G] { return G->SelectionMirrorColor(); },
        [G](TColor c) { G->SetSelectionMirrorColor(c); });
  color("SelectionMirrorColorTo", [G] { return G->SelectionMirrorColorTo(); },
        [G](TColor c) { G->SetSelectionMirrorColorTo(c); });
  color("SelectionTextColor", [G] { return G->SelectionTextColor(); },
        [G](TColor c) { G->SetSelectionTextColor(c); });
  color("URLColor", [G] { return G->URLColor(); }, [G](TColor c) { G->SetURLColor(c); });
  boolean("URLShow", [G] { return G->URLShow(); }, [G](bool b) { G->SetURLShow(b); });
  boolean("URLShowInText", [G] { return G->URLShowInText(); }, [G](bool b) { G->SetURLShowInText(b); });
  color("ScrollColor", [G] { return G->ScrollColor(); }, [G](TColor c) { G->SetScrollColor(c); });
  color("ActiveRowColor", [G] { return G->ActiveRowColor(); }, [G](TColor c) { G->SetActiveRowColor(c); });
  boolean("ActiveRowShow", [G] { return G->ActiveRowShow(); }, [G](bool b) { G->SetActiveRowShow(b); });
  boolean("ActiveCellShow", [G] { return G->ActiveCellShow(); }, [G](bool b) { G->SetActiveCellShow(b); });
  font("Font", G->Font());
  color("ActiveCellColor", [G] { return G->ActiveCellColor(); }, [G](TColor c) { G->SetActiveCellColor(c); });
  color("ActiveCellColorTo", [G] { return G->ActiveCellColorTo(); }, [G](TColor c) { G->SetActiveCellColorTo(c); });
  font("ActiveCellFont", G->ActiveCellFont());
  font("FixedFont", G->FixedFont());
  color("Balloon.BackgroundColor", [G] { return G->Balloon()->BackgroundColor; },
        [G](TColor c) { G->Balloon()->BackgroundColor = c; });
  color("Balloon.TextColor", [G] { return G->Balloon()->TextColor; }, [G](TColor c) { G->Balloon()->TextColor = c; });
  // The byte is widened to int so that it is written as a number. Loading keeps the low eight bits
  // only, so 300 would become 44.
  integer("Balloon.Transparency", [G] { return static_cast<int>(G->Balloon()->Transparency); },
          [G](int v) { G->Balloon()->Transparency = static_cast<uint8_t>(v); });
  color("Bands.PrimaryColor", [G] { return G->Bands()->PrimaryColor(); },
        [G](TColor c) { G->Bands()->SetPrimaryColor(c); });
  color("Bands.SecondaryColor", [G] { return G->Bands()->SecondaryColor(); },
        [G](TColor c) { G->Bands()->SetSecondaryColor(c); });
  boolean("Bands.Active", [G] { return G->Bands()->Active(); }, [G](bool b) { G->Bands()->SetActive(b); });
  color("SortSettings.IndexColor", [G] { return G->SortSettings()->IndexColor; },
        [G](TColor c) { G->SortSettings()->IndexColor = c; });
  color("FloatingFooter.Color", [G] { return G->FloatingFooter()->Color(); },
        [G](TColor c) { G->FloatingFooter()->SetColor(c); });
  integer("ControlLook.CheckSize", [cl] { return cl->CheckBoxSize(); }, [cl](int v) { cl->SetCheckBoxSize(v); });
  color("ControlLook.Color", [cl] { return cl->Color(); }, [cl](TColor c) { cl->SetColor(c); });
  color("ControlLook.CommentColor", [cl] { return cl->CommentColor(); }, [cl](TColor c) { cl->SetCommentColor(c); });
  enumeration("ControlLook.ControlStyle", kControlStyles, [cl] { return static_cast<int>(cl->ControlStyle()); },
              [cl](int v) { cl->SetControlStyle(static_cast<TGridControlStyle>(v)); });
  color("ControlLook.FixedGradientFrom", [cl] { return cl->FixedGradientFrom(); },
        [cl](TColor c) { cl->SetFixedGradientFrom(c); });
  color("ControlLook.FixedGradientTo", [cl] { return cl->FixedGradientTo(); },
        [cl](TColor c) { cl->SetFixedGradientTo(c); });
  integer("ControlLook.RadioSize", [cl] { return cl->RadioSize(); }, [cl](int v) { cl->SetRadioSize(v); });
  boolean("ControlLook.FlatButton", [cl] { return cl->FlatButton(); }, [cl](bool b) { cl->SetFlatButton(b); });
  color("ControlLook.ProgressBorderColor", [cl] { return cl->ProgressBorderColor; },
        [cl](TColor c) { cl->ProgressBorderColor = c; });
  boolean("ControlLook.ProgressXP", [cl] { return cl->ProgressXP(); }, [cl](bool b) { cl->SetProgressXP(b); });
  enumeration("Look", kLooks, [G] { return G->Look() == glCustom ? -1 : static_cast<int>(G->Look()); },
              [G](int v) { G->SetLook(static_cast<TGridLook>(v)); });
  color("SearchFooter.Color", [G] { return G->SearchFooter()->Color(); },
        [G](TColor c) { G->SearchFooter()->SetColor(c); });
  color("SearchFooter.ColorTo", [G] { return G->SearchFooter()->ColorTo(); },
        [G](TColor c) { G->SearchFooter()->SetColorTo(c); });
  color("Grouping.HeaderColor", [gr] { return gr->HeaderColor; }, [gr](TColor c) { gr->HeaderColor = c; });
  color("Grouping.HeaderColorTo", [gr] { return gr->HeaderColorTo; }, [gr](TColor c) { gr->HeaderColorTo = c; });
  color("Grouping.HeaderTextColor", [gr] { return gr->HeaderTextColor; }, [gr](TColor c) { gr->HeaderTextColor = c; });
  boolean("Grouping.HeaderUnderline", [gr] { return gr->HeaderUnderline; }, [gr](bool b) { gr->HeaderUnderline = b; });
  color("Grouping.HeaderLineColor", [gr] { return gr->HeaderLineColor; }, [gr](TColor c) { gr->HeaderLineColor = c; });
  integer("Grouping.HeaderLineWidth", [gr] { return gr->HeaderLineWidth; }, [gr](int v) { gr->HeaderLineWidth = v; });
  color("Grouping.SummaryColor", [gr] { return gr->SummaryColor; }, [gr](TColor c) { gr->SummaryColor = c; });
  color("Grouping.SummaryColorTo", [gr] { return gr->SummaryColorTo; }, [gr](TColor c) { gr->SummaryColorTo = c; });
  color("Grouping.SummaryTextColor", [gr] { return gr->SummaryTextColor; },
        [gr](TColor c) { gr->SummaryTextColor = c; });
  boolean("Grouping.SummaryLine", [gr] { return gr->SummaryLine; }, [gr](bool b) { gr->SummaryLine = b; });
  color("Grouping.SummaryLineColor", [gr] { return gr->SummaryLineColor; },
        [gr](TColor c) { gr->SummaryLineColor = c; });
  integer("Grouping.SummaryLineWidth", [gr] { return gr->SummaryLineWidth; }, [gr](int v) { gr->SummaryLineWidth = v; });
  // This line and the next have indexes 61 and 62, the two that LoadVisualProps moves forward.
  color("GridLineColor", [G] { return G->GridLineColor(); }, [G](TColor c) { G->SetGridLineColor(c); });
  color("GridFixedLineColor", [G] { return G->GridFixedLineColor(); }, [G](TColor c) { G->SetGridFixedLineColor(c); });
  integer("BackGround.Top", [bg] { return bg->Top(); }, [bg](int v) { bg->SetTop(v); });
  integer("BackGround.Left", [bg] { return bg->Left(); }, [bg](int v) { bg->SetLeft(v); });
  enumeration("BackGround.Display", kDisplays, [bg] { return static_cast<int>(bg->Display()); },
              [bg](int v) { bg->SetDisplay(static_cast<TBackGroundDisplay>(v)); });
  enumeration("BackGround.Cells", kCells, [bg] { return static_cast<int>(bg->Cells()); },
              [bg](int v) { bg->SetBackGroundCells(static_cast<TBackGroundCells>(v)); });
  color("BackGround.Color", [bg] { return bg->Color(); }, [bg](TColor c) { bg->SetColor(c); });
  color("BackGround.ColorTo", [bg] { return bg->ColorTo(); }, [bg](TColor c) { bg->SetColorTo(c); });
  return L;
}

// Builds the whole table just to count it, so the number follows LookLines without a constant to
// maintain.
int TDavEvadurAvuz::VisualPropsLineCount() { return static_cast<int>(LookLines(this).size()); }

// Collects the whole text before the file is touched, so an exception from a getter leaves an
// existing file as it was. A stream error is passed on as a plain Exception that names the file.
void TDavEvadurAvuz::SaveVisualProps(const std::string& FileName) {
  std::string out;
  for (const TLookLine& line : LookLines(this)) out += line.Name + '=' + line.Get() + "\r\n";
  try {
    SaveFileBytes(FileName, out);
  } catch (const EStreamError&) {
    throw Exception("Cannot Create " + FileName);
  }
}

void TDavEvadurAvuz::LoadVisualProps(const std::string& FileName) {
  // Read whole through the reader that refuses FIFOs, devices and folders without opening
  // them; a look file is some seventy short lines, so anything far larger is none.
  constexpr std::int64_t MaxLookFileSize = std::int64_t(1) << 20;
  std::vector<std::uint8_t> bytes;
  // A file over the limit ends here too, like one that cannot be read. No setter has run yet, so
  // the grid keeps its look.
  if (ReadFileBytes(FileName, bytes, MaxLookFileSize) != TReadFileResult::Ok)
    throw Exception("Cannot open file " + FileName);
  std::vector<std::string> lines;
  // Cuts the bytes at each line feed. A last line without one is still taken, and a closing line
  // feed adds no empty line, because start then equals the size.
  for (size_t start = 0; start < bytes.size();) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    std::string s(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    // Drops the carriage return of the "\r\n" that SaveVisualProps writes; left in, it would
    // become part of each value, and "true" would no longer read as true.
    if (!s.empty() && s.back() == '\r') s.pop_back();
    lines.push_back(std::move(s));
    start = end + 1;
  }
  // The first line whose name (before the first "=") matches without regard to case.
  auto value = [&](const std::string& Name) {
    for (const std::string& l : lines) {
      const size_t eq = l.find('=');
      // The cut is at the first "=", so a value may hold more of them: "Font.Name=A=B" gives
      // "A=B". Lines without "=" are skipped.
      if (eq != std::string::npos && SameText(l.substr(0, eq), Name)) return l.substr(eq + 1);
    }
    return std::string();
  };
  // The table needs a name of its own and must not grow afterwards, because order points into its
  // elements.
  std::vector<TLookLine> table = LookLines(this);
  // The grid line colours follow the search footer's, so the look preset (line 47) is
  // overridden by the saved values of what comes after it.
  std::vector<const TLookLine*> order;
  for (size_t i = 0; i < table.size(); ++i) {
    // Left out at their own place because they are added after index 48; without this they would
    // be applied twice. The run is 0 to 48, 61, 62, 49 to 60, then 63 to 68: still 69 lines.
    // Adding or removing a line before index 62 in LookLines means adjusting these numbers.
    if (i == 61 || i == 62) continue;
    order.push_back(&table[i]);
    if (i == 48) {
      order.push_back(&table[61]);
      order.push_back(&table[62]);
    }
  }
  // Each line is applied, found or not. A file that lacks some names therefore resets those
  // colours to clNone, booleans to false and font styles to none, while enumerations stay as they
  // are.
  for (const TLookLine* line : order) line->Set(value(line->Name));
}

// ---------------------------------------------------------------------------------------
// Print settings.
namespace {
// Packs a style set into one number with a fixed bit for each style, whatever the order of the
// enumeration: bold and underline give 1 + 4 = 5.
int StyleBits(TFontStyles S) {
  return (S.Contains(fsBold) ? 1 : 0) | (S.Contains(fsItalic) ? 2 : 0) | (S.Contains(fsUnderline) ? 4 : 0) |
         (S.Contains(fsStrikeOut) ? 8 : 0);
}

// Undoes StyleBits; bits above 8 are ignored, so 21 (16 + 4 + 1) reads as bold and underline.
TFontStyles BitsStyle(int B) {
  TFontStyles s;
  if (B & 1) s += fsBold;
  if (B & 2) s += fsItalic;
  if (B & 4) s += fsUnderline;
  if (B & 8) s += fsStrikeOut;
  return s;
}

std::string YN(bool V) { return V ? "Y" : "N"; }
}  // namespace

// Writes the settings under the key names that LoadPrintSettings reads, so a key has to be changed
// in both. Enumerations go through the integer helper as their ordinals, so reordering an
// enumeration would change the meaning of files already saved.
void TDavEvadurAvuz::SavePrintSettings(const std::string& FileName, const std::string& Section) {
  TPrintSettings* p = FPrintSettings.get();
  TIniFile ini(FileName);
  auto i = [&](const char* n, int v) { ini.WriteInteger(Section, n, v); };
  auto b = [&](const char* n, bool v) { ini.WriteString(Section, n, YN(v)); };
  auto t = [&](const char* n, const std::string& v) { ini.WriteString(Section, n, v); };
  // The four keys of a font start with its prefix: "HeaderFont" gives HeaderFontName,
  // HeaderFontSize, HeaderFontStyle and HeaderFontColor.
  auto font = [&](const std::string& prefix, TFont* f) {
    ini.WriteString(Section, prefix + "Name", f->GetName());
    ini.WriteInteger(Section, prefix + "Size", f->GetSize());
    ini.WriteInteger(Section, prefix + "Style", StyleBits(f->GetStyle()));
    ini.WriteInteger(Section, prefix + "Color", static_cast<int>(f->GetColor()));
  };
  i("ColumnSpacing", p->ColumnSpacing);
  i("RowSpacing", p->RowSpacing);
  i("TitleSpacing", p->TitleSpacing);
  i("FixedHeight", p->FixedHeight);
  i("FixedWidth", p->FixedWidth);
  b("Centered", p->Centered);
  b("NoAutoSize", p->NoAutoSize);
  b("UseFixedHeight", p->UseFixedHeight);
  b("UseFixedWidth", p->UseFixedWidth);
  b("RepeatFixedRows", p->RepeatFixedRows);
  b("RepeatFixedCols", p->RepeatFixedCols);
  // This key and the next are shorter than their fields' names; the loader uses the same short
  // forms.
  b("UseDisplFont", p->UseDisplayFont);
  b("UseDefOrientation", p->UseDefaultOrientation);
  i("Borders", p->Borders);
  i("BorderColor", static_cast<int>(p->BorderColor));
  i("BorderStyle", p->BorderStyle);
  i("Date", p->Date);
  i("PageNr", p->PageNr);
  i("Title", p->Title);
  i("Time", p->Time);
  t("DateFormat", p->DateFormat);
  t("TitleText", p->TitleText);
  i("FooterSize", p->FooterSize);
  i("HeaderSize", p->HeaderSize);
  i("LeftSize", p->LeftSize);
  i("RightSize", p->RightSize);
  i("FitToPage", p->FitToPage);
  font("Font", p->Font());
  font("HeaderFont", p->HeaderFont());
  font("FooterFont", p->FooterFont());
  t("PageNumSep", p->PageNumSep);
  t("PageSuffix", p->PageSuffix);
  t("PagePrefix", p->PagePrefix);
  i("Orientation", p->Orientation);
  // An INI value is a single line, so the text of several title lines goes through LFToCLF first;
  // the loader passes what it reads through CLFToLF.
  t("TitleLines", LFToCLF(p->TitleLines()->Text()));
  // Must follow the last write, so that all the values above are included when the file is brought
  // up to date.
  ini.UpdateFile();
}

// Reads each key with a default, so a missing section or file gives a full set of defaults and not
// an error. Settings are overwritten as they are read, apart from the range-checked enumerations,
// which may keep their present value.
void TDavEvadurAvuz::LoadPrintSettings(const std::string& FileName, const std::string& Section) {
  TPrintSettings* p = FPrintSettings.get();
  TIniFile ini(FileName);
  auto i = [&](const char* n, int d) { return ini.ReadInteger(Section, n, d); };
  // Only a capital "Y" is true; "y" or "true" gives false. The default is passed as text too, so
  // it goes through the same comparison.
  auto b = [&](const char* n, const char* d) { return ini.ReadString(Section, n, d) == "Y"; };
  // A missing key gives an empty text, which replaces the one the settings held.
  auto t = [&](const char* n) { return ini.ReadString(Section, n, ""); };
  // Accepts the ordinals 1 to 6 and takes anything else, including a missing key, as ppNone. The
  // enumerations checked further down differ: there a number out of range changes nothing.
  auto position = [&](const char* n) {
    const int v = i(n, 0);
    return v >= 1 && v <= 6 ? static_cast<TPrintPosition>(v) : ppNone;
  };
  // Without its keys a font becomes Arial, size 10, with colour 0.
  auto font = [&](const std::string& prefix, TFont* f) {
    f->SetName(ini.ReadString(Section, prefix + "Name", "Arial"));
    f->SetSize(ini.ReadInteger(Section, prefix + "Size", 10));
    f->SetStyle(f->GetStyle() + BitsStyle(ini.ReadInteger(Section, prefix + "Style", 0)));
    f->SetColor(static_cast<TColor>(ini.ReadInteger(Section, prefix + "Color", 0)));
  };
  p->ColumnSpacing = i("ColumnSpacing", 20);
  p->RowSpacing = i("RowSpacing", 20);
  p->TitleSpacing = i("TitleSpacing", 20);
  p->FixedHeight = i("FixedHeight", 0);
  p->FixedWidth = i("FixedWidth", 0);
  // Centered is the one flag that is on when its key is missing; the others default to "N".
  p->Centered = b("Centered", "Y");
  p->NoAutoSize = b("NoAutoSize", "N");
  p->UseFixedHeight = b("UseFixedHeight", "N");
  p->UseFixedWidth = b("UseFixedWidth", "N");
  p->RepeatFixedRows = b("RepeatFixedRows", "N");
  p->RepeatFixedCols = b("RepeatFixedCols", "N");
  p->UseDisplayFont = b("UseDisplFont", "N");
  p->UseDefaultOrientation = b("UseDefOrientation", "N");
  // The range is checked before the cast so that a stray number in the file never becomes an
  // invalid enumerator; the present borders then stay. BorderStyle and FitToPage are read the same
  // way.
  if (int v = i("Borders", 0); v >= pbNoborder && v <= pbCustom) p->Borders = static_cast<TPrintBorders>(v);
  p->BorderColor = static_cast<TColor>(i("BorderColor", 0));
  if (int v = i("BorderStyle", 0); v >= psSolid && v <= psInsideFrame) p->BorderStyle = static_cast<TPenStyle>(v);
  p->Date = position("Date");
  p->PageNr = position("PageNr");
  p->Title = position("Title");
  p->Time = position("Time");
  p->DateFormat = t("DateFormat");
  p->TitleText = t("TitleText");
  p->FooterSize = i("FooterSize", 100);
  p->HeaderSize = i("HeaderSize", 100);
  p->LeftSize = i("LeftSize", 100);
  p->RightSize = i("RightSize", 100);
  if (int v = i("FitToPage", 0); v >= fpNever && v <= fpCustom) p->FitToPage = static_cast<TFitToPage>(v);
  font("Font", p->Font());
  font("HeaderFont", p->HeaderFont());
  font("FooterFont", p->FooterFont());
  p->PageNumSep = t("PageNumSep");
  p->PageSuffix = t("PageSuffix");
  p->PagePrefix = t("PagePrefix");
  // Only 0 and 1 are taken; a 2, say, leaves the present orientation. A missing key reads as 0 and
  // so does set it.
  if (int v = i("Orientation", 0); v == 0 || v == 1) p->Orientation = static_cast<TPrinterOrientation>(v);
  // Replaces the whole list of title lines; a missing key hands over the conversion of an empty
  // text.
  p->TitleLines()->SetText(CLFToLF(t("TitleLines")));
}
