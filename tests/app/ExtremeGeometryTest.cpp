// Every control class of the library on a shown form, given degenerate and extreme bounds,
// empty and very long captions and texts, tiny, huge and negative font heights, and its
// border, margin, spacing and size properties at zero and at the largest coordinate; after
// each change the form is repainted and its messages processed. A setter that raises where
// it should keep the value in range, a crash, a sanitizer report, a hang or a buffer the
// size of the requested geometry is a fault.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "LibrarySweep.h"
#include "app/LibraryClasses.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/Coordinates.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/TypInfo.h"

namespace {

// 10,000 characters of Cyrillic words, Latin digits and line breaks of both kinds.
std::string ExtremeLongText() {
  const std::u16string words[] = {u"Пересчёт", u"коэффициентов", u"ЛОРМ", u"газ", u"12345,678", u"Ёжик"};
  std::u16string text;
  for (size_t i = 0; text.size() < 10000; ++i) {
    text += words[i % std::size(words)];
    text += i % 9 == 8 ? (i % 2 ? u"\r\n" : u"\n") : u" ";
  }
  text.resize(10000);
  return Utf16ToUtf8(text);
}

long PeakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Published text a person reads on the control: captions and texts.
bool IsShownText(const TPropInfo* p) {
  if (p->ReadOnly || (p->Kind != tkString && p->Kind != tkWString)) return false;
  const std::string& n = p->Name;
  return n == "Text" || n == "SimpleText" || (n.size() >= 7 && n.compare(n.size() - 7, 7, "Caption") == 0);
}

// Integer sizes of the control's own layout: borders, bevels, margins, paddings,
// spacings, indents, offsets and part widths and heights (its bounds aside).
bool IsLayoutSize(const TPropInfo* p) {
  if (p->ReadOnly || p->Kind != tkInteger || !p->SetOrd) return false;
  const std::string& n = p->Name;
  if (n == "Left" || n == "Top" || n == "Width" || n == "Height" || n.find("Color") != std::string::npos) return false;
  for (const char* part : {"Border", "Bevel", "Margin", "Padding", "Spacing", "Indent", "Offset", "Width", "Height"})
    if (n.find(part) != std::string::npos) return true;
  return false;
}

TEST(ExtremeGeometry, EveryControlPaintsWithDegenerateAndExtremeGeometryAndContent) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  const std::string longText = ExtremeLongText();
  const long peakBefore = PeakResidentKb();
  const auto sweepStart = std::chrono::steady_clock::now();
  int swept = 0;
  for (TClass cls : LibraryControlClasses()) {
    SCOPED_TRACE(cls->Name);
    const auto classStart = std::chrono::steady_clock::now();
    const long classPeak = PeakResidentKb();
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 640, 420);
    auto* control = static_cast<TControl*>(CreateComponentOfClass(cls, form));
    control->SetBounds(8, 8, 200, 100);
    if (!SweepTryParent(control, form)) {
      delete form;
      continue;
    }
    ++swept;
    AddLibraryParts(control, form);
    // One change, then the form shown, the control repainted and updated and every
    // message processed. Nothing may escape.
    auto step = [&](const std::string& what, const std::function<void()>& change) {
      SCOPED_TRACE(what);
      const auto stepStart = std::chrono::steady_clock::now();
      try {
        change();
        form->Show();
        control->Repaint();
        control->Update();
        Application->ProcessMessages();
        scope.Backend().Pump();
      } catch (const std::exception& e) {
        ADD_FAILURE() << cls->Name << ": " << what << " raised: " << e.what();
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
      if (s > 1) std::printf("%s: %s: %.2f s\n", cls->Name, what.c_str(), s);
    };
    step("shown", [] {});
    struct Bounds { int Left, Top, Width, Height; };
    const Bounds geometry[] = {
        {0, 0, 0, 0},         {0, 0, 1, 1},
        {-10, -10, 3, 3},     {0, 0, 20000, 2},
        {0, 0, 2, 20000},     {0, 0, kMaxCoordinate, kMaxCoordinate},
        {kMaxCoordinate, kMaxCoordinate, kMaxCoordinate, kMaxCoordinate},
        // Brought to the far corner of the range, the largest size there.
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {8, 8, 200, 100},
    };
    for (const Bounds& b : geometry) {
      step("bounds " + std::to_string(b.Left) + "," + std::to_string(b.Top) + "," + std::to_string(b.Width) + "," +
               std::to_string(b.Height),
           [&] { control->SetBounds(b.Left, b.Top, b.Width, b.Height); });
      EXPECT_LE(std::abs(control->Left()), kMaxCoordinate);
      EXPECT_LE(std::abs(control->Top()), kMaxCoordinate);
      EXPECT_GE(control->Width(), 0);
      EXPECT_LE(control->Width(), kMaxCoordinate);
      EXPECT_GE(control->Height(), 0);
      EXPECT_LE(control->Height(), kMaxCoordinate);
    }
    const std::vector<const TPropInfo*>& props = GetPropList(cls);
    std::vector<TFont*> fonts;
    for (const TPropInfo* p : props)
      if (p->Kind == tkClass && !p->IsReference && p->GetObj)
        if (auto* font = dynamic_cast<TFont*>(p->GetObj(control))) fonts.push_back(font);
    TFont* mainFont = fonts.empty() ? nullptr : fonts.front();
    for (const TPropInfo* p : props) {
      if (!IsShownText(p)) continue;
      auto set = [&](const std::string& v) {
        if (p->Kind == tkWString) p->SetWStr(control, Utf8ToUtf16(v));
        else p->SetStr(control, v);
      };
      const std::string was = p->Kind == tkWString ? Utf16ToUtf8(p->GetWStr(control)) : p->GetStr(control);
      step(p->Name + " empty", [&] { set(""); });
      step(p->Name + " long", [&] { set(longText); });
      // The long text in the largest font once; every other font size with the short text.
      if (mainFont) {
        const int height = mainFont->GetHeight();
        step(p->Name + " long, font size 500", [&] { mainFont->SetSize(500); });
        step(p->Name + " long, font restored", [&] { mainFont->SetHeight(height); });
      }
      step(p->Name + " restored", [&] { set(was); });
    }
    for (TFont* font : fonts) {
      const TPropInfo* p = nullptr;
      for (const TPropInfo* q : props)
        if (q->Kind == tkClass && !q->IsReference && q->GetObj && q->GetObj(control) == font) p = q;
      const int height = font->GetHeight();
      step(p->Name + ".Size 1", [&] { font->SetSize(1); });
      step(p->Name + ".Size 500", [&] { font->SetSize(500); });
      step(p->Name + ".Height -500", [&] { font->SetHeight(-500); });
      step(p->Name + ".Height INT_MIN", [&] { font->SetHeight(INT_MIN); });
      step(p->Name + ".Size -500", [&] { font->SetSize(-500); });
      step(p->Name + " restored", [&] { font->SetHeight(height); });
    }
    for (const TPropInfo* p : props) {
      if (!IsLayoutSize(p)) continue;
      const int64_t was = p->GetOrd(control);
      step(p->Name + " 0", [&] { p->SetOrd(control, 0); });
      step(p->Name + " large", [&] { p->SetOrd(control, kMaxCoordinate); });
      step(p->Name + " restored", [&] { p->SetOrd(control, was); });
    }
    delete form;
    Application->ProcessMessages();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - classStart).count();
    const long grewKb = PeakResidentKb() - classPeak;
    if (seconds > 1 || grewKb > 200 * 1024)
      std::printf("%s: %.2f s, peak memory up %ld MiB\n", cls->Name, seconds, grewKb / 1024);
  }
  EXPECT_GT(swept, 50);
  const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - sweepStart).count();
  std::printf("swept %d classes in %.1f s; peak memory up %ld MiB\n", swept, total, (PeakResidentKb() - peakBefore) / 1024);
  // Buffers are capped at a window's (8192 pixels a side, 256 MiB); one the size of the
  // geometry asked for, or a few capped ones kept at once, would pass this.
  EXPECT_LT(PeakResidentKb() - peakBefore, 2048L * 1024) << "more than two gigabytes for the sweep";
}

}  // namespace
