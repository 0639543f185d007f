// Tests of the styler's theme text block: the golden file of the main window's tool bar
// styler, the value encodings, and damaged blocks.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/DizThemeBinding.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "tests/support/FifoGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/toolbar/ToolBarTestSupport.h"
#include "toolbar/VivIzizEzuStylers.h"

// The Windows 7 look flag of the GDI+ layer (foundation/DizGDIP.h, which cannot share a
// source file with the window system's headers).
void SetWin7(bool value);

namespace {

using namespace toolbar_test;

// Binary mode keeps the "\r\n" line ends as stored, so the bytes can be compared with what the
// styler writes. A file that cannot be opened gives an empty string, not an error; callers notice
// it by the line count.
std::string ReadFile(const std::string& Name) {
  std::ifstream f(Name, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The saved block serves as a fingerprint of a styler: two equal strings mean that every stored
// property agrees, which is how the tests show that a load changed everything or nothing.
std::string Saved(TCustomVivIzizEzuStyler& S) {
  std::ostringstream out;
  S.SavePropToFile(out);
  return out.str();
}

// Splits at "\n" and drops a trailing "\r". A final line end adds no empty entry: "a\r\nb\r\n"
// gives two lines, so the size is the number of stored lines.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  return lines;
}

// The reverse of Lines for a text in which every line ends with "\r\n". The tests split a saved
// block, edit single entries by index and put it together again here.
std::string Join(const std::vector<std::string>& Lines) {
  std::string s;
  for (const auto& l : Lines) s += l + "\r\n";
  return s;
}

const std::string kGolden = std::string(LORM_TEST_DATA_DIR) + "/MainWindowTheme.txt";

// Headless is declared before Form, so it is set up first and torn down last. Stylers and controls
// made with new are given Form as owner and are freed with it, while the headless window system
// still stands; the tests do not delete them.
class ThemeTest : public ::testing::Test {
protected:
  THeadlessScope Headless;
  TComponent Form{nullptr};
};

TEST_F(ThemeTest, TheMainWindowsStylerWritesTheGoldenBlockAndReadsItBack) {
  // The main window's form stylers hand on Office 2007 Silver, then Office 2007 Luna.
  auto* mainStyler = new TVivIzizEzuOfficeStyler(&Form);
  // The order of the two calls matters: a preset need not write every property, so a value left by
  // the first style can show through the second and become part of the golden block.
  mainStyler->SetComponentStyle(tsOffice2007Silver);
  mainStyler->SetComponentStyle(tsOffice2007Luna);
  const std::string golden = ReadFile(kGolden);
  // An assertion, not an expectation: with the golden file missing the text is empty and has 0
  // lines, and the comparisons below would mean nothing.
  ASSERT_EQ(Lines(golden).size(), 303u);
  EXPECT_EQ(Saved(*mainStyler), golden);

  // A plain base styler, on which no preset is set, so the values compared below must come from
  // the block alone.
  auto* fresh = new TCustomVivIzizEzuStyler(&Form);
  std::istringstream in(golden);
  fresh->LoadPropFromFile(in);
  EXPECT_EQ(Saved(*fresh), golden);
  EXPECT_EQ(fresh->CaptionAppearance()->CaptionBorderColor(), 0xC6B0B1);
  EXPECT_EQ(fresh->DockColor()->Steps(), 128);
}

TEST_F(ThemeTest, EveryStoredValueRoundTrips) {
  TCustomVivIzizEzuStyler source(nullptr);
  // Values unlike any default, in every encoding.
  source.SetAutoThemeAdapt(true);
  // Colours are held as 0x00BBGGRR: this one is blue 0A, green 0B, red 0C. Three different bytes
  // would reveal a swapped order.
  source.ButtonAppearance()->SetBorderHotColor(0x0A0B0C);
  source.ButtonAppearance()->SetGradientDirectionChecked(VivIzizEzu::gdHorizontal);
  source.ButtonAppearance()->CaptionFont()->SetStyle({fsBold, fsStrikeOut});
  // Holds a comma, spaces and quotes at once. A line containing a space is wrapped in quotes as a
  // whole, so quotes inside the value have to survive that wrapping and come back unchanged.
  source.ButtonAppearance()->CaptionFont()->SetName("Odd, \"quoted\" name");
  // A system colour, which has a name in the text instead of a hexadecimal number, like clBtnFace
  // in the encodings test.
  source.Color()->Mirror()->SetColorMirrorTo(clHighlight);
  source.ColorHot()->SetSteps(17);
  source.Font()->SetSize(13);
  source.SetDragGripStyle(VivIzizEzu::dsDoubleLine);
  source.SetFloatingWindowBorderWidth(-4);
  source.ContainerAppearance()->SetLine3D(false);
  source.GlowButtonAppearance()->SetGradientMirrorDisabled(ggDiagonalBackward);
  source.TabAppearance()->SetHighLightColorHot(0x123456);
  source.GroupAppearance()->TabAppearance()->SetBorderColorHot(0x654321);
  source.GroupAppearance()->ToolBarAppearance()->ColorHot()->SetDirection(VivIzizEzu::gdVertical);
  source.CompactGlowButtonAppearance()->SetColorMirrorCheckedTo(clDefault);
  source.QATAppearance()->SetSteps(3);
  source.DockColor()->SetSteps(16384);  // the most bands a theme may ask for
  // The highest byte is set as well, beyond the 24 bits of an ordinary colour; a reader or writer
  // that kept just the low three bytes would return 0x000001.
  source.SetFormBorderColor(0x7F000001);
  const std::string text = Saved(source);
  EXPECT_EQ(Lines(text).size(), 303u);

  TCustomVivIzizEzuStyler target(nullptr);
  std::istringstream in(text);
  target.LoadPropFromFile(in);
  EXPECT_EQ(Saved(target), text);
  // Equal texts alone would not notice a value that saving itself drops, since it would be absent
  // from both. These getters compare some loaded values with what was set on the source.
  EXPECT_EQ(target.ButtonAppearance()->CaptionFont()->GetName(), "Odd, \"quoted\" name");
  EXPECT_EQ(target.ColorHot()->Steps(), 17);
  EXPECT_EQ(target.FloatingWindowBorderWidth(), -4);
  EXPECT_EQ(target.FormBorderColor(), 0x7F000001);
}

TEST_F(ThemeTest, ValuesAreWrittenInTheirEncodings) {
  TCustomVivIzizEzuStyler s(nullptr);
  s.Font()->SetName("Tahoma");
  // The two font names differ in one point: "Tahoma" has no space and its line is written bare,
  // while "Segoe UI" has one, and its line is quoted from the key to the end of the value.
  s.ButtonAppearance()->CaptionFont()->SetName("Segoe UI");
  std::vector<std::string> lines = Lines(Saved(s));
  ASSERT_EQ(lines.size(), 303u);
  // The order of the lines is part of the format. The other tests edit lines by these same
  // zero-based indices, so a property added in the middle of the block shifts every later index,
  // here and there.
  EXPECT_EQ(lines[0], "AutoThemeAdapt=False");
  EXPECT_EQ(lines[1], "ButtonAppearance.Color=clNone");
  EXPECT_EQ(lines[7], "ButtonAppearance.ColorHot=$00D2BDB6");
  // An empty style set is written as the key and "=" with nothing after it. For a colour the same
  // form counts as damage.
  EXPECT_EQ(lines[22], "ButtonAppearance.CaptionFont.Style=");
  EXPECT_EQ(lines[24], "\"ButtonAppearance.CaptionFont.Name=Segoe UI\"");
  EXPECT_EQ(lines[27], "Color.Direction=gdHorizontal");
  EXPECT_EQ(lines[34], "DockColor.ColorTo=clBtnFace");
  EXPECT_EQ(lines[40], "Font.Name=Tahoma");
  EXPECT_EQ(lines[41], "DragGripStyle=dsDots");
  EXPECT_EQ(lines[43], "RightHandleColorHot=$00D2BDB6");
  EXPECT_EQ(lines[98], "GlowButtonAppearance.Gradient=ggVertical");
  EXPECT_EQ(lines[302], "FormBorderColor=clBlack");
}

TEST_F(ThemeTest, ADamagedBlockRaisesCorruptFileAndChangesNothing) {
  TCustomVivIzizEzuStyler good(nullptr);
  // Colours unlike those of a new styler, so a load that applied part of the block before refusing
  // it would show in the target's saved text.
  good.SetBorderColor(0x111111);
  good.SetFormBorderColor(0x222222);
  const std::vector<std::string> lines = Lines(Saved(good));
  struct Case {
    const char* What;
    std::function<void(std::vector<std::string>&)> Damage;
  };
  std::vector<Case> cases = {
      {"a wrong key on a colour line", [](auto& l) { l[58] = "BorderColour=$00111111"; }},
      {"an empty colour", [](auto& l) { l[58] = "BorderColor="; }},
      {"a colour that is no number", [](auto& l) { l[58] = "BorderColor=$00GG1111"; }},
      {"an integer that is no number", [](auto& l) { l[49] = "FloatingWindowBorderWidth=two"; }},
      {"a file ending early", [](auto& l) { l.resize(120); }},
      {"an impossible font size", [](auto& l) { l[39] = "Font.Size=2147483647"; }},
      {"an absurd step count", [](auto& l) { l[28] = "Color.Steps=2147483647"; }},
      {"an absurd dock step count", [](auto& l) { l[36] = "DockColor.Steps=16385"; }},
      {"an absurd negative step count", [](auto& l) { l[301] = "QATAppearance.Steps=-2147483648"; }},
      {"a missing line in the middle", [](auto& l) { l.erase(l.begin() + 60); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::vector<std::string> damaged = lines;
    c.Damage(damaged);
    TCustomVivIzizEzuStyler target(nullptr);
    // Records the notifications the styler sends to its controls. An empty record after the failed
    // load shows that the damage was found before any setter ran, not undone afterwards.
    TRecordingControl dock(nullptr, sckDockPanel);
    target.AddControl(&dock);
    const std::string before = Saved(target);
    std::istringstream in(Join(damaged));
    try {
      target.LoadPropFromFile(in);
      // Not fatal, so the remaining kinds of damage are still tried after one that loads by
      // mistake.
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Corrupt file");
    }
    EXPECT_EQ(Saved(target), before);
    EXPECT_TRUE(dock.Kinds.empty());
    // The dock is declared after the styler and is destroyed first, so it is taken off the
    // styler's list of controls while both exist.
    target.RemoveControl(&dock);
  }
}

// The counterpart of the damaged blocks: bad colours, bad numbers and wrong keys refuse the whole
// text, but enumeration names, font styles and a missing last line are forgiven. Names and keys
// match in any case, an unknown font style is skipped, and an unknown or empty enumeration value
// takes a fixed fallback.
TEST_F(ThemeTest, LenientLinesTakeTheirFallbacks) {
  TCustomVivIzizEzuStyler source(nullptr);
  source.SetFormBorderColor(0x333333);
  source.SetDragGripStyle(VivIzizEzu::dsFlatDots);
  source.Font()->SetStyle({fsItalic});
  std::vector<std::string> lines = Lines(Saved(source));
  lines[27] = "Color.Direction=GDHORIZONTAL";
  // An empty direction falls back to gdVertical; it does not mean "leave the value as it is".
  lines[35] = "DockColor.Direction=";
  lines[41] = "DragGripStyle=dsZigZag";
  lines[0] = "autothemeadapt=TRUE";
  lines[38] = "Font.Style=fsBold,fsUnderline,fsNothing";
  lines.pop_back();  // no last line: FormBorderColor becomes black

  TCustomVivIzizEzuStyler target(nullptr);
  // The source has 0x333333 and the target 0x444444, so the black expected below can come from
  // neither; it is the fallback for the missing line.
  target.SetFormBorderColor(0x444444);
  // Both directions start as the opposite of what is expected after the load, so a line that was
  // silently ignored would be noticed.
  target.Color()->SetDirection(VivIzizEzu::gdVertical);
  target.DockColor()->SetDirection(VivIzizEzu::gdHorizontal);
  TRecordingControl dock(nullptr, sckDockPanel);
  target.AddControl(&dock);
  std::istringstream in(Join(lines));
  target.LoadPropFromFile(in);
  EXPECT_EQ(target.Color()->Direction(), VivIzizEzu::gdHorizontal);
  EXPECT_EQ(target.DockColor()->Direction(), VivIzizEzu::gdVertical);
  EXPECT_EQ(target.DragGripStyle(), VivIzizEzu::dsDots);
  EXPECT_TRUE(target.AutoThemeAdapt());
  EXPECT_EQ(target.Font()->GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(target.FormBorderColor(), clBlack);
  // The values are applied through the setters: the controls hear of them one by one.
  EXPECT_GT(dock.Kinds.size(), 10u);
  target.RemoveControl(&dock);
}

// ---- office and fantasy stylers ------------------------------------------------------------------
using VivIzizEzu::TToolBarStyle;

TEST_F(ThemeTest, OfficeLunaPresetHoldsItsValues) {
  auto* s = new TVivIzizEzuOfficeStyler(&Form);
  // A new office styler starts as bsCustom, so setting Luna below is a real change of style.
  EXPECT_EQ(s->Style(), VivIzizEzu::bsCustom);
  TRecordingControl* dock = new TRecordingControl(&Form, sckDockPanel);
  s->AddControl(dock);
  s->SetToolBarStyle(VivIzizEzu::bsOffice2007Luna);
  // Looks at the last notification alone. How many come before it while the preset is applied is
  // left open.
  EXPECT_EQ(dock->Kinds.back(), 2);
  EXPECT_EQ(s->ComponentStyle(), tsOffice2007Luna);
  EXPECT_EQ(s->DockColor()->Steps(), 128);
  EXPECT_EQ(s->DockColor()->Direction(), VivIzizEzu::gdHorizontal);
  EXPECT_EQ(s->BorderColor(), 0xD7C8B7);
  EXPECT_EQ(s->SysButtonColor(), 0xB99A82);
  EXPECT_EQ(s->FloatingWindowBorderWidth(), 1);
  EXPECT_EQ(s->DragGripStyle(), VivIzizEzu::dsNone);
  EXPECT_EQ(s->GlowButtonAppearance()->BorderColorChecked(), 0x45667B);
  EXPECT_EQ(s->CompactGlowButtonAppearance()->ColorHot(), 0xF7F7EF);
  EXPECT_EQ(s->CompactGlowButtonAppearance()->Color(), 0xEEDBC8);
  EXPECT_EQ(s->PagerCaption()->Font()->GetSize(), 10);
  EXPECT_EQ(s->PagerCaption()->TextColorExtended(), 0x797069);

  // Silver does not write the border; Custom resets only the common part.
  s->SetToolBarStyle(VivIzizEzu::bsOffice2003Silver);
  EXPECT_EQ(s->BorderColor(), 0xD7C8B7);
  // The dock colour Silver has set. Going to Custom resets the system button colour and the pager
  // caption but must leave this one as it is.
  TColor dockColor = s->DockColor()->Color();
  // Cleared so that the last entry checked below belongs to the change to Custom and not to an
  // earlier preset.
  dock->Kinds.clear();
  s->SetToolBarStyle(VivIzizEzu::bsCustom);
  EXPECT_EQ(s->ComponentStyle(), tsCustom);
  EXPECT_EQ(s->SysButtonColor(), clBlack);
  EXPECT_EQ(s->PagerCaption()->TextColor(), clGray);
  EXPECT_EQ(s->DockColor()->Color(), dockColor);
  EXPECT_EQ(dock->Kinds.back(), 2);
}

TEST_F(ThemeTest, TheLibraryWideStyleMapsOntoPresets) {
  struct Case {
    DUZERazav Given;
    TToolBarStyle Expected;
    DUZERazav Component;
  };
  // In every row but one the styler reports back the style it was given. The exception is
  // tsOffice2003Classic, which selects its own preset but reads back as tsCustom.
  const std::vector<Case> cases = {
      {tsOffice2003Blue, VivIzizEzu::bsOffice2003Blue, tsOffice2003Blue},
      {tsOffice2003Classic, VivIzizEzu::bsOffice2003Classic, tsCustom},
      {tsOffice2007Obsidian, VivIzizEzu::bsOffice2007Obsidian, tsOffice2007Obsidian},
      {tsWindowsXP, VivIzizEzu::bsWindowsXP, tsWindowsXP},
      {tsWhidbey, VivIzizEzu::bsWhidbeyStyle, tsWhidbey},
      {tsOffice2007Silver, VivIzizEzu::bsOffice2007Silver, tsOffice2007Silver},
      {tsWindowsVista, VivIzizEzu::bsWindowsVista, tsWindowsVista},
      {tsWindows7, VivIzizEzu::bsWindows7, tsWindows7},
      {tsTerminal, VivIzizEzu::bsTerminal, tsTerminal},
  };
  auto* s = new TVivIzizEzuOfficeStyler(&Form);
  // One styler goes through all the rows, so each preset is applied over the one before. The order
  // counts at the end as well: the last row leaves bsTerminal in force for the checks after the
  // loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Given);
    s->SetComponentStyle(c.Given);
    EXPECT_EQ(s->Style(), c.Expected);
    EXPECT_EQ(s->ComponentStyle(), c.Component);
    EXPECT_EQ(s->DockColor()->Steps(), 128);
  }
  const std::string before = Saved(*s);
  // tsCustom given through the library-wide style is ignored: neither the style nor any stored
  // value changes. SetToolBarStyle with bsCustom is different and does reset values.
  s->SetComponentStyle(tsCustom);
  EXPECT_EQ(s->Style(), VivIzizEzu::bsTerminal);
  EXPECT_EQ(Saved(*s), before);
  EXPECT_TRUE(s->Obsidian() == false);
  s->SetComponentStyle(tsOffice2007Obsidian);
  EXPECT_TRUE(s->Obsidian());
}

TEST_F(ThemeTest, Windows7PresetFollowsTheWindows7Look) {
  auto* s = new TVivIzizEzuOfficeStyler(&Form);
  // A global flag that the preset consults when it is applied; changing it later does not touch
  // colours already set. The test leaves it false for the tests that follow.
  SetWin7(true);
  s->SetToolBarStyle(VivIzizEzu::bsWindows7);
  TColor withLook = s->Color()->Color();
  // Passing through Custom makes the second bsWindows7 a change of style and not a repeat of the
  // value already set.
  s->SetToolBarStyle(VivIzizEzu::bsCustom);
  SetWin7(false);
  s->SetToolBarStyle(VivIzizEzu::bsWindows7);
  EXPECT_EQ(withLook, 0xDBC9BA);
  EXPECT_EQ(s->Color()->Color(), 0xFCEBDC);
  EXPECT_EQ(s->BorderColor(), 0xCEA27D);
}

TEST_F(ThemeTest, StyleFilesNameTheStyleFirst) {
  const std::string file = TestTempDir() + "toolbar_style.txt";
  auto* s = new TVivIzizEzuOfficeStyler(&Form);
  s->SetToolBarStyle(VivIzizEzu::bsWhidbeyStyle);
  s->SaveToFile(file);
  // The name in the file is "bsWhidbey", although the enumerator is bsWhidbeyStyle, so the names
  // in the file cannot be derived from the enumerators.
  EXPECT_EQ(Lines(ReadFile(file)).front(), "bsWhidbey");
  // The style name and the 303 lines of the theme block. Block line n is therefore at index n + 1
  // in a style file.
  EXPECT_EQ(Lines(ReadFile(file)).size(), 304u);
  auto* back = new TVivIzizEzuOfficeStyler(&Form);
  back->LoadFromFile(file);
  EXPECT_EQ(back->Style(), VivIzizEzu::bsWhidbeyStyle);
  EXPECT_EQ(Saved(*back), Saved(*s));

  // A capitalised name applies its preset; an office name means nothing to the fantasy
  // styler, whose style stays while the block still applies.
  std::vector<std::string> lines = Lines(ReadFile(file));
  lines[0] = "BSOFFICE2007LUNA";
  {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(file, std::ios::binary) << Join(lines);
  }
  back->LoadFromFile(file);
  // The first line decides the style, the block the values: the styler now reports Luna, although
  // the block below that line was saved from Whidbey.
  EXPECT_EQ(back->Style(), VivIzizEzu::bsOffice2007Luna);
  auto* fantasy = new TVivIzizEzuFantasyStyler(&Form);
  EXPECT_EQ(fantasy->Style(), VivIzizEzu::bsChocolate);
  lines[0] = "bsOffice2003Blue";
  {
    std::ofstream(file, std::ios::binary) << Join(lines);
  }
  fantasy->LoadFromFile(file);
  EXPECT_EQ(fantasy->Style(), VivIzizEzu::bsChocolate);
  // Equal to the styler that wrote the file, which shows that the block was applied even though
  // the style name on the first line was passed over.
  EXPECT_EQ(fantasy->DockColor()->Color(), s->DockColor()->Color());

  // A damaged block is found before the first line's preset is applied.
  lines[0] = "bsOffice2007Obsidian";
  lines[60] = "Damaged";
  {
    std::ofstream(file, std::ios::binary) << Join(lines);
  }
  const std::string before = Saved(*back);
  try {
    back->LoadFromFile(file);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Corrupt file");
  }
  EXPECT_EQ(back->Style(), VivIzizEzu::bsOffice2007Luna);
  EXPECT_EQ(Saved(*back), before);

  try {
    // Opening fails before anything is read, and the message names the full path.
    s->LoadFromFile(file + ".missing");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + file + ".missing");
  }
  // The folders in this path do not exist, so the file cannot be created.
  const std::string bad = TestTempDir() + "no/such/dir/style.txt";
  try {
    s->SaveToFile(bad);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot Create " + bad);
  }
  std::remove(file.c_str());
}

// A FIFO, a device or a folder named as a style file is refused at once with a clear
// error (a reader that opened the FIFO would wait for a writer; one that read /dev/zero
// would never end), and so is a file far larger than a style file.
TEST_F(ThemeTest, StyleFilesThatAreNoRegularFilesAreRefusedWithoutBlocking) {
  const TTempFolder folder("lorm-stylefile");
  ASSERT_TRUE(folder.Made()) << folder.Error();
  const std::string dir = folder.Path(), fifo = dir + "/style.fifo", big = dir + "/big.txt";
  ASSERT_TRUE(MakeFifo(fifo));
  {
    auto* s = new TVivIzizEzuOfficeStyler(&Form);
    // A real style file comes first and is then stretched, so its beginning would load; its size
    // is what gets it refused.
    s->SaveToFile(big);
    // 64 << 20 is 67,108,864 bytes. Extending the file by truncate fills the rest with zeros
    // without writing them, so the test stays quick and needs little disk space.
    ASSERT_EQ(::truncate(big.c_str(), std::int64_t(64) << 20), 0);  // a sparse tail
  }
  const struct {
    std::string path, message;
  } cases[] = {
      {fifo, "Cannot open file " + fifo + ": not a regular file"},
      {"/dev/zero", "Cannot open file /dev/zero: not a regular file"},
      {dir, "Cannot open file " + dir + ": not a regular file"},
      {big, "Cannot open file " + big + ": too large for a style file"},
  };
  auto* office = new TVivIzizEzuOfficeStyler(&Form);
  auto* fantasy = new TVivIzizEzuFantasyStyler(&Form);
  // Gives the office styler values and a style other than its initial ones, so a refused load that
  // reset it would be noticed as well.
  office->SetToolBarStyle(VivIzizEzu::bsOffice2007Luna);
  const std::string officeBefore = Saved(*office), fantasyBefore = Saved(*fantasy);
  for (const auto& c : cases) {
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(c.path + (which ? " fantasy" : " office"));
      // Stays like this if the load returns without an exception, so that case fails the
      // comparison below with a readable text.
      std::string message = "(no error)";
      // The load runs inside the guard, so a reader stuck on the FIFO fails the test instead of
      // hanging the whole run. The message is captured by reference and read after the guard
      // returns.
      ASSERT_TRUE(ReturnsWithoutBlocking(fifo, [&] {
        try {
          if (which) fantasy->LoadFromFile(c.path);
          else office->LoadFromFile(c.path);
        } catch (const Exception& e) {
          message = e.Message();
        }
      }));
      EXPECT_EQ(message, c.message);
    }
  }
  EXPECT_EQ(office->Style(), VivIzizEzu::bsOffice2007Luna);
  EXPECT_EQ(Saved(*office), officeBefore);
  EXPECT_EQ(Saved(*fantasy), fantasyBefore);
  ::unlink(fifo.c_str());
  ::unlink(big.c_str());
  ::rmdir(dir.c_str());
}

TEST_F(ThemeTest, TheStyleSurvivesAStoredForm) {
  for (TToolBarStyle style : {VivIzizEzu::bsOffice2003Blue, VivIzizEzu::bsOffice2007Luna}) {
    SCOPED_TRACE(style);
    TVivIzizEzuOfficeStyler written(nullptr);
    written.SetName("VivIzizEzuOfficeStyler1");
    written.SetToolBarStyle(style);
    // Set after the preset, so the form has to carry a single value along with the style. Reading
    // must not let the style's preset overwrite it, or the saved blocks at the end would differ.
    written.CaptionAppearance()->SetCaptionBorderColor(0xC6B0B1);
    const std::string text = WriteComponentToText(&written);
    EXPECT_NE(text.find("Style = "), std::string::npos) << text;
    TVivIzizEzuOfficeStyler read(nullptr);
    ReadComponentFromText(text, &read);
    EXPECT_EQ(read.Style(), style);
    EXPECT_EQ(Saved(read), Saved(written));
  }
}

// A visual-styles library that reports the "HomeStead" colour scheme.
HRESULT HomeSteadThemeName(char16_t* file, int maxFile, char16_t* color, int maxColor, char16_t* size, int maxSize) {
  // Copies as the Windows function does into buffers the caller may leave out: a null or
  // zero-sized buffer is skipped, a longer name is cut to max - 1 characters, and a terminating
  // zero always follows. With max 5, "HomeStead" becomes "Home" and the zero.
  auto put = [](char16_t* buf, int max, const std::u16string& s) {
    if (!buf || max <= 0) return;
    std::size_t n = std::min<std::size_t>(s.size(), std::size_t(max - 1));
    std::copy_n(s.begin(), n, buf);
    buf[n] = 0;
  };
  put(file, maxFile, u"luna.msstyles");
  put(color, maxColor, u"HomeStead");
  put(size, maxSize, u"NormalSize");
  return S_OK;
}

TEST_F(ThemeTest, FollowingTheXPSchemeOverridesTheStoredStyle) {
  // Starts from the standard exports and replaces a single entry, so the other theme functions
  // keep working.
  TLibraryExports e = StandardThemeLibraryExports();
  e["GetCurrentThemeName"] = LibraryProc(&HomeSteadThemeName);
  SetLibraryExports("uxtheme.dll", e);
  TVivIzizEzuOfficeStyler written(nullptr);
  written.SetName("VivIzizEzuOfficeStyler1");
  written.SetToolBarStyle(VivIzizEzu::bsOffice2007Luna);
  // The two texts come from the same Luna styler, before and after AutoThemeAdapt is turned on.
  const std::string plain = WriteComponentToText(&written);
  written.SetAutoThemeAdapt(true);
  const std::string adapting = WriteComponentToText(&written);

  TVivIzizEzuOfficeStyler kept(nullptr), adapted(nullptr);
  ReadComponentFromText(plain, &kept);
  ReadComponentFromText(adapting, &adapted);
  // The exports are registered by library name and outlive this test, so the standard ones are put
  // back as soon as both forms are read, before any check.
  SetLibraryExports("uxtheme.dll", StandardThemeLibraryExports());
  EXPECT_EQ(kept.Style(), VivIzizEzu::bsOffice2007Luna);
  // The HomeStead scheme leads to Office 2003 Olive. The other styler was read under the same
  // scheme and kept Luna, so the scheme counts just when AutoThemeAdapt is on.
  EXPECT_EQ(adapted.Style(), VivIzizEzu::bsOffice2003Olive);
}

// Tool bar stylers read from a hand-written form: the stored style's preset first, then the
// stored values over it; the rest is the preset's. With AutoThemeAdapt the scheme's preset,
// applied when the office styler is loaded, wins over the stored values.
TEST_F(ThemeTest, AStoredStyleAndStoredColoursLoadAsStored) {
  // Decimal, as a form stores them: 255 is 0x0000FF and 65280 is 0x00FF00. They replace one colour
  // in each of two gradients; the other end of the Color gradient is not stored and has to come
  // from the preset.
  const std::string colours = "    Color.Color = 255\n    ColorHot.ColorTo = 65280\n";
  auto read = [&](const std::string& body, TComponent* into) {
    ReadComponentFromText("object S: " + body + colours + "end\n", into);
  };
  TVivIzizEzuOfficeStyler luna(nullptr), office(nullptr);
  // A reference styler with the bare preset, from which the values the form does not mention are
  // taken for comparison.
  luna.SetToolBarStyle(VivIzizEzu::bsOffice2007Luna);
  read("TVivIzizEzuOfficeStyler\n  Style = bsOffice2007Luna\n", &office);
  EXPECT_EQ(office.Style(), VivIzizEzu::bsOffice2007Luna);
  EXPECT_EQ(office.Color()->Color(), 0x0000FF);
  EXPECT_EQ(office.ColorHot()->ColorTo(), 0x00FF00);
  EXPECT_EQ(office.Color()->ColorTo(), luna.Color()->ColorTo());
  EXPECT_EQ(office.DockColor()->Color(), luna.DockColor()->Color());

  TVivIzizEzuFantasyStyler macOS(nullptr), fantasy(nullptr);
  macOS.SetToolBarStyle(VivIzizEzu::bsMacOS);
  read("TVivIzizEzuFantasyStyler\n  Style = bsMacOS\n", &fantasy);
  EXPECT_EQ(fantasy.Style(), VivIzizEzu::bsMacOS);
  EXPECT_EQ(fantasy.Color()->Color(), 0x0000FF);
  EXPECT_EQ(fantasy.ColorHot()->ColorTo(), 0x00FF00);
  EXPECT_EQ(fantasy.DragGripStyle(), VivIzizEzu::dsDoubleLine);
  EXPECT_EQ(fantasy.DockColor()->Color(), macOS.DockColor()->Color());

  TLibraryExports e = StandardThemeLibraryExports();
  e["GetCurrentThemeName"] = LibraryProc(&HomeSteadThemeName);
  SetLibraryExports("uxtheme.dll", e);
  TVivIzizEzuOfficeStyler olive(nullptr), adapted(nullptr);
  olive.SetToolBarStyle(VivIzizEzu::bsOffice2003Olive);
  read("TVivIzizEzuOfficeStyler\n  Style = bsOffice2007Luna\n  AutoThemeAdapt = True\n", &adapted);
  SetLibraryExports("uxtheme.dll", StandardThemeLibraryExports());
  EXPECT_EQ(adapted.Style(), VivIzizEzu::bsOffice2003Olive);
  // The stored 255 and 65280 are gone: both colours equal the bare Olive preset, which was applied
  // after the form's values had been read.
  EXPECT_EQ(adapted.Color()->Color(), olive.Color()->Color());
  EXPECT_EQ(adapted.ColorHot()->ColorTo(), olive.ColorHot()->ColorTo());
}

TEST_F(ThemeTest, FantasyPresetsApplyEveryTime) {
  auto* s = new TVivIzizEzuFantasyStyler(&Form);
  // No style has been set yet: a new fantasy styler already carries the values of its initial
  // preset, unlike the office styler, which starts as bsCustom.
  EXPECT_EQ(s->Color()->Color(), 0xD7EDED);
  s->SetToolBarStyle(VivIzizEzu::bsMacOS);
  EXPECT_EQ(s->DragGripStyle(), VivIzizEzu::dsDoubleLine);
  s->Color()->SetColor(clRed);
  // The same style again must not be skipped as "no change": the preset is written anew and the
  // red set above returns to white.
  s->SetToolBarStyle(VivIzizEzu::bsMacOS);
  EXPECT_EQ(s->Color()->Color(), clWhite);
  const std::string before = Saved(*s);
  // bsUser changes the reported style and leaves the current values alone, so they can serve as
  // the start of a user's own theme.
  s->SetToolBarStyle(VivIzizEzu::bsUser);
  EXPECT_EQ(s->Style(), VivIzizEzu::bsUser);
  EXPECT_EQ(Saved(*s), before);
}

}  // namespace
