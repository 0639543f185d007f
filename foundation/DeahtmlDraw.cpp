// Deahtml: the layout and drawing engine (HTMLDrawEx and the office entries). Each line
// of the text is passed over twice: a measuring pass consumes the line's text and finds
// its width and height, then a second pass draws it (or, for a hit test, measures again
// at its placed position). The language's values and the utilities are in Deahtml.cpp.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/Deahtml.h"
#include "foundation/DeahtmlInternal.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/UxTheme.h"

using namespace deahtml;

namespace {

// The bits are 0x800 no prefix, 0x200 external leading, 0x40 tabs, 0x20 single line and 0x8
// bottom. RunEngine starts from one of these two sets and adds the end ellipsis when words don't
// wrap; ToTextFormat translates the result for TextRect.
constexpr UINT kGridFlags = 0xA68;    // single line, bottom, tabs, external leading, no prefix
constexpr UINT kOfficeFlags = 0x268;  // the same with prefix processing
constexpr int kMaxFontPoints = 400;   // larger SIZE values are held here
// System colour references: the high bit marks an index into the system colours instead of an RGB
// value, so the highlight follows the user's scheme.
constexpr TColor kHighlight = TColor(0x8000000Du), kHighlightText = TColor(0x8000000Eu);

// Gives the canvas font the settings of Source, leaving it alone when they are the same
// (a change makes the canvas build its font anew).
void RestoreFont(TCanvas* c, const TFont& source) {
  TFont* f = c->Font();
  // These settings decide whether the font counts as unchanged. A further font setting that
  // mark-up could change has to join this test, or a restore would leave the old value on the
  // canvas.
  if (f->GetName() == source.GetName() && f->GetHeight() == source.GetHeight() &&
      f->GetStyle() == source.GetStyle() && f->GetColor() == source.GetColor() &&
      f->GetCharset() == source.GetCharset() && f->GetPitch() == source.GetPitch() &&
      f->GetOrientation() == source.GetOrientation())
    return;
  f->Assign(const_cast<TFont*>(&source));
}

// Builds the canvas's set of text options from Win32 DT_ bits. A bit without an entry in the table
// is dropped silently, so a new flag needs a row here. 0x268 gives four options: external leading,
// tabs, single line and bottom.
TTextFormat ToTextFormat(UINT f) {
  static const std::pair<UINT, TTextFormats> map[] = {
      {DT_BOTTOM, tfBottom},         {DT_CALCRECT, tfCalcRect},   {DT_CENTER, tfCenter},
      {DT_END_ELLIPSIS, tfEndEllipsis}, {DT_EXPANDTABS, tfExpandTabs}, {DT_EXTERNALLEADING, tfExternalLeading},
      {DT_NOCLIP, tfNoClip},         {DT_NOPREFIX, tfNoPrefix},   {DT_RIGHT, tfRight},
      {DT_SINGLELINE, tfSingleLine}, {DT_VCENTER, tfVerticalCenter}, {DT_WORDBREAK, tfWordBreak}};
  TTextFormat out;
  for (const auto& [flag, tf] : map)
    if (f & flag) out += tf;
  return out;
}

// Measure covers the first pass and also the second pass of a hit test; Draw alone paints. Code
// that must run once per line tests FirstPass as well, because Measure can happen twice for the
// same text.
enum class TPassMode { Measure, Draw };

// Where an image tag's picture comes from.
struct TPictureSource {
  // Kind tells which of the other fields count: Index for ImageList, Large and Path for
  // SystemIcon, Picture for Bitmap. None means that there is nothing to show, which includes a
  // picture that was found but is empty.
  enum TKind { None, ImageList, SystemIcon, Bitmap } Kind = None;
  int Index = 0;
  bool Large = false;
  std::string Path;
  // Borrowed from the picture container or the cache; nothing here frees it.
  THTMLPicture* Picture = nullptr;
};

// A run of text as the engine drew it: the canvas font and brush at the time, the
// rectangle, the text and the drawing flags.
struct TRecordedText {
  // An own copy, because the canvas font goes on changing as later tags are applied. The unique
  // pointer makes a recorded run movable but not copyable.
  std::unique_ptr<TFont> Font;
  TColor BrushColor = clNone;
  TBrushStyle BrushStyle = bsSolid;
  TRect R;
  std::string Text;
  UINT Flags = 0;
};

// Holds the whole state of one layout call. An entry function builds a new one, fills the inputs
// and points every output at storage that outlives the call; RunEngine then writes through those
// pointers without testing them, so none may stay null.
struct TEngine {
  // ---- inputs
  TCanvas* C = nullptr;
  TRect Bounds;
  TCustomImageList* Images = nullptr;
  // The two link numbers count differently: FocusedLinkIndex starts at 0, HotLinkNumber at 1. The
  // first link of a text is focused with 0 and hot with 1, and -1 focuses none. HitX and HitY are
  // in the same coordinates as Bounds.
  int HitX = 0, HitY = 0, FocusedLinkIndex = -1, HotLinkNumber = 0, ShadowDepth = 0;
  bool HitTestOnly = false, MeasureOnly = false, PrintMode = false, Selected = false, BlinkOn = true;
  bool HotOnly = false, Wrap = false, ControlPressed = false, Office = false;
  double PrintScale = 1.0;
  TColor LinkColor = clBlue, HotBack = clNone, HotText = clNone, ShadowTint = clGray;
  THTMLPictureCache* Cache = nullptr;
  TPictureContainer* Container = nullptr;
  HWND Owner = nullptr;
  // Extra height added to a line in Office mode after it is measured, so it counts in the placing
  // of the line and in the reported height.
  int LineGap = 0;
  // Id of a control that a hit test should find by name instead of by position. RunEngine takes it
  // from the caller's ControlID; it is empty for other calls.
  std::string LocateID;

  // ---- outputs
  std::string* HitAnchor = nullptr;
  std::string* PlainText = nullptr;
  std::string* FocusedTarget = nullptr;
  std::string* AnchorTitle = nullptr;
  // Input and output at once: in a hit test it arrives with the id to look for and is not cleared,
  // otherwise it is emptied at the start.
  std::string* ControlID = nullptr;
  std::string* ControlValue = nullptr;
  std::string* ControlType = nullptr;
  int* ExtentX = nullptr;
  int* ExtentY = nullptr;
  int* LinkCount = nullptr;
  int* HitLinkNumber = nullptr;
  TRect* HotRect = nullptr;
  TRect* ControlRect = nullptr;

  // ---- call state
  UINT Flags = kGridFlags;
  // The canvas font as it was on entry. Closing font and link tags go back to its settings, not to
  // those of an enclosing tag, and RunEngine puts it back on the canvas at the end.
  TFont BaseFont;
  // Brush colour on entry, kept because the engine then clears the brush. Blinking text is given
  // this colour in its off phase, which makes it merge with the background, and pictures with
  // several frames are drawn over it.
  TColor EntryBrush = clNone;
  bool Themed = false;
  int Ppi = 96;
  // Align is 0 for left, 1 for right and 2 for centre. Align and Indent hold until a later
  // paragraph tag changes them. The three counters and ListLevel run through the whole text, so
  // Run winds them back before a line's second pass.
  int Align = 0, Indent = 0, LinkCounter = 0, ImageCounter = 0, ListLevel = 0;
  bool InAnchor = false;
  std::string LinkTarget;
  bool Hidden = false, Sub = false, Sup = false, Shadow = false, ErrorMark = false, ParaBg = false;
  // Colours set aside by an opening tag for its closing tag. Each slot holds one value, that of
  // the latest opening.
  TColor FontBgSaved = clNone, ParaBgSaved = clNone, HiFontSaved = clNone, HiBrushSaved = clNone;
  TColor LinkBrushSaved = clNone, LinkFontSaved = clNone;
  bool LinkStyled = false;
  // Number of the linked image found under the pointer. It is set while measuring and still holds
  // while drawing, so the image's ALT picture can be shown in the same call.
  int HoveredImage = -1;
  int LineIndex = 0;
  // Where the current link began: width counter, line top and line number. AnchorClose builds the
  // hot rectangle from them and uses the line number to tell whether the link has run on to
  // another line.
  int AnchorStartCounter = 0, AnchorStartTop = 0, AnchorStartLine = -1;
  bool MouseOverLink = false;
  TRect Focus;
  bool FocusOpen = false;
  // A GDI font that this call owns while a rotation is open. RotateClose deletes it, and RunEngine
  // calls that at the end and on an exception, so a missing closing tag doesn't leak the handle.
  HFONT RotFont = nullptr;
  HGDIOBJ RotSavedFont = nullptr;  // the font selected before the rotation opened
  // Left offset, set by an Office offset tag on an earlier line, that the following lines keep.
  // Run updates it after a line's second pass, so both passes of one line work with the same
  // value.
  int CarriedOffset = 0;
  bool Result = false;
  bool LastLine = false;  // no word wrap and the line overflowed: nothing after it
  std::vector<TRecordedText>* Record = nullptr;  // the text runs drawn, when recording

  // ---- line state (shared by the two passes of a line)
  int LineHeight = 0, MinLineHeight = 0, SubAllow = 0, SupAllow = 0, BaselineRaise = 0;

  // ---- pass state
  TPassMode Mode = TPassMode::Measure;
  // True during the first measuring pass alone. It keeps the plain text from being collected twice
  // when a hit test measures the line again.
  bool FirstPass = true;
  TRect LineR;     // the line's rectangle for this pass
  TRect DrawR;     // its drawing rectangle
  // Counted from the left of the line, while PenX is a canvas position. Text advances Counter when
  // measuring and PenX when drawing; boxes, bullets and offsets move both.
  int Counter = 0;  // width counter
  int PenX = 0;
  // Offset in force at the point the pass has reached; at the end of the line it becomes
  // CarriedOffset.
  int PassOffset = 0;
  // Both flags end the pass but treat the tag at hand differently: after LineBreak the tag has
  // been consumed, after Overflow it stays in the text and opens the next line.
  bool LineBreak = false, Overflow = false, FirstBullet = false;
  bool PicHit = false, LinkTextHit = false;
  // Width of the blank that ends the latest piece. Pass takes it off the line's width, so that
  // right-aligned and centred lines aren't shifted by a blank nobody sees.
  int TrailingBlank = 0;
  // Raw text passed over so far in this pass. TextPiece looks at its last character to learn
  // whether a new piece begins a word or continues one.
  std::string LineText;
  const char* LtCache = nullptr;  // next '<' in the buffer being passed over

  // ---- helpers
  bool Drawing() const { return Mode == TPassMode::Draw; }
  // A clear brush reads as clNone, and SetBrushColor turns clNone back into a clear brush. A
  // colour saved and restored through this pair therefore keeps the no-background state.
  TColor BrushColor() const { return C->Brush()->GetStyle() == bsClear ? clNone : C->Brush()->GetColor(); }
  void SetBrushColor(TColor c) {
    if (c == clNone) C->Brush()->SetStyle(bsClear);
    else C->Brush()->SetColor(c);
  }
  // Text measurements are remembered across calls (captions are painted again and again),
  // keyed by everything that shapes the text: font, text-drawing flags and resolution.
  static std::unordered_map<std::string, int>& Measurements() {
    thread_local std::unordered_map<std::string, int> cache;
    // The whole store is dropped at the first use after it has passed 8192 entries, which bounds
    // its memory. Being one store per thread, it needs no lock.
    if (cache.size() > 8192) cache.clear();
    return cache;
  }
  // The font's settings as raw bytes, then its name (cheaper than text: a caption asks for
  // the key once per piece).
  std::string FontKey() const {
    TFont* f = C->Font();
    const std::string& name = f->GetName();
    int style = 0, bit = 1;
    // Each style takes one bit: bold 1, italic 2, underline 4, strike-out 8, so bold and
    // underlined gives 5. The colour is left out of the key because it doesn't change the size of
    // text.
    for (TFontStyle st : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
      if (f->GetStyle().Contains(st)) style |= bit;
      bit <<= 1;
    }
    const int values[] = {f->GetHeight(), style, int(f->GetCharset()) * 16 + int(f->GetPitch()), f->GetOrientation(),
                          Ppi, int(Flags)};
    std::string key;
    key.reserve(name.size() + 1 + sizeof values + 16);
    key.append(reinterpret_cast<const char*>(values), sizeof values);  // fixed length
    key += name;
    key += '\0';  // the name ends here; what the caller adds follows
    return key;
  }
  // Height of a text line in the current font, measured on letters that reach above and below. It
  // is the unit for line heights, sub- and superscript shifts and hit strips. The mark 2 before
  // the letters keeps this key apart from the width of a text "gh", which is stored under mark 3.
  int GhHeight() {
    std::string key = FontKey();
    key += "\x02gh";
    auto& cache = Measurements();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    const int h = C->TextHeight("gh");
    cache.emplace(std::move(key), h);
    return h;
  }
  int AvailableWidth() const {
    int w = LineR.Right - LineR.Left;
    if (Office && !Drawing()) w -= CarriedOffset;
    return w;
  }
  // Width of a decoded piece in the current font, from the store when known. The ellipsis flag is
  // removed so that the full width is found, not that of a shortened text, and in Office mode the
  // external leading goes too, as it does when drawing.
  int MeasurePiece(const std::string& text) {
    std::string key = FontKey();
    key += '\x03';
    key += text;
    auto& cache = Measurements();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    TRect r{DrawR.Left, DrawR.Top, DrawR.Right, DrawR.Bottom};
    std::string t = text;
    UINT f = (Flags | DT_CALCRECT) & ~UINT(DT_END_ELLIPSIS);
    if (Office) f &= ~UINT(DT_EXTERNALLEADING);
    C->TextRect(r, t, ToTextFormat(f));
    const int w = r.Right - r.Left;
    // Long texts are measured but not stored, so that the size of an entry stays bounded along
    // with their number.
    if (text.size() < 256) cache.emplace(std::move(key), w);
    return w;
  }
  // Draws a run of text, and adds it to the recording when the call is being recorded.
  void DrawRun(TRect r, std::string& t, UINT flags) {
    if (Record) {
      TRecordedText& rec = Record->emplace_back();
      rec.Font = std::make_unique<TFont>();
      // The resolution is set before Assign, so the copy works at the canvas's resolution while it
      // takes over the height.
      rec.Font->PixelsPerInch = C->Font()->PixelsPerInch;
      rec.Font->Assign(C->Font());
      rec.BrushColor = C->Brush()->GetColor();
      rec.BrushStyle = C->Brush()->GetStyle();
      rec.R = r;
      rec.Text = t;
      rec.Flags = flags;
    }
    C->TextRect(r, t, ToTextFormat(flags));
  }
  void DrawPiece(const std::string& text, int x, int bottom, int w) {
    std::string t = text;
    if (Office) {
      // Without word wrap a piece that starts within one "w" of the right edge is left out. With
      // the edge at 200 and a "w" of 8, nothing is drawn from 192 on.
      if (!Wrap && x >= LineR.Right - C->TextWidth("w")) return;
      TRect r{x, DrawR.Top, std::min(x + w, LineR.Right), bottom};
      DrawRun(r, t, Flags & ~UINT(DT_EXTERNALLEADING));
    } else {
      // A piece that starts at or past the right edge has no room left (it is clipped away).
      if (x >= LineR.Right) return;
      // The rectangle runs to the end of the line instead of the end of the piece, so the ellipsis
      // appears only when the piece really passes the line's edge.
      TRect r{x, DrawR.Top, LineR.Right, bottom};
      DrawRun(r, t, Flags);
    }
  }

  void Preprocess(std::string& text) const;
  void Run(const std::string& text);
  std::string Pass(TPassMode mode, std::string_view& rem, const TRect& line);
  void TextPiece(std::string_view& rem, std::string& consumed);
  void ApplyTag(const std::string& tag);
  void OpenTag(const std::string& tag, const std::string& up);
  void CloseTag(const std::string& up);
  void FontTag(const std::string& tag, const std::string& up);
  void AnchorOpen(const std::string& tag, const std::string& up);
  void AnchorClose();
  void ParagraphTag(const std::string& up);
  void BodyTag(const std::string& tag, const std::string& up);
  void ListItem();
  void ImageTag(const std::string& tag, const std::string& up);
  void ControlTag(const std::string& tag);
  void RotateOpen(const std::string& up);
  void RotateClose();
  bool PlaceBox(int bw, int bh);
  bool BoxHit(int bw, int bh) const;
  TPictureSource Resolve(const std::string& source);
  TSize SourceBox(TPictureSource& src);
  void DrawSource(TPictureSource& src, int x, int y, int w, int h, bool stretch);
  void Zigzag(int left, int right);
  void Gradient(TColor from, TColor to, bool horizontal, const TRect& r);
  void TilePicture(THTMLPicture* p, const TRect& area, bool once, bool right);
};

// ---- pre-processing -----------------------------------------------------------------------------

void TEngine::Preprocess(std::string& text) const {
  // With prefix processing on, DrawText takes "&" as the mark for underlining the next letter and
  // draws "&&" as a single "&"; the decoder is given the doubled form for that case. RunEngine
  // makes the same test for " & " when it sets the no-prefix flag, so the two tests must stay in
  // step.
  const bool prefixOn = Office && text.find(" & ") == std::string::npos;
  text = DecodeFirstStage(text, prefixOn ? "&&" : "&");
  // "<#…>" is text: its angle brackets go.
  std::string out;
  out.reserve(text.size());
  // Office mode unwraps just the first such group. "<#A> <#B>" becomes "#A #B" for the grid but
  // "#A <#B>" for Office.
  bool firstOnly = Office, done = false;
  // The last '>' is found once in advance, so that a text with many opening marks and no closing
  // one isn't searched to its end again and again.
  std::size_t lastGt = text.rfind('>');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<' && !done && i + 1 < text.size() && text[i + 1] == '#' && lastGt != std::string::npos && lastGt > i) {
      const std::size_t gt = text.find('>', i);
      if (gt != std::string::npos) {
        out.append(text, i + 1, gt - i - 1);
        i = gt;
        if (firstOnly) done = true;
        continue;
      }
    }
    // A carriage return becomes a line-break tag and a line feed is dropped. A CR LF pair thus
    // makes one break, and a lone line feed none.
    if (c == '\r') out += "<BR>";
    else if (c != '\n') out += c;
  }
  text.swap(out);
}

// ---- lines --------------------------------------------------------------------------------------

void TEngine::Run(const std::string& source) {
  std::string text = source;
  Preprocess(text);
  // A view into the local string, which must not change from here on: the lines are cut off the
  // front of this view.
  std::string_view rem(text);
  auto isTrim = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  if (Office)
    while (!rem.empty() && isTrim(rem.back())) rem.remove_suffix(1);
  TRect lineRect = Bounds;
  // The grid engine leaves one pixel free at the left; the Office engine starts at the edge.
  if (!Office) lineRect.Left += 1;
  // Each pass keeps its own font from line to line: the drawing pass carries styling that
  // only drawing applies (a link's underline and hover colour) onto the next line.
  TFont measureFont, drawFont;
  measureFont.Assign(C->Font());
  drawFont.Assign(C->Font());
  while (!rem.empty()) {
    // Leading blanks are skipped at each line start in Office mode, and a text left empty by this
    // ends the loop without adding another line.
    if (Office) {
      while (!rem.empty() && isTrim(rem.front())) rem.remove_prefix(1);
      if (rem.empty()) break;
    }
    RestoreFont(C, measureFont);
    // The measuring pass goes through the line's links, lists and images and changes this state.
    // The second pass reads the same tags, so it must begin from the same values, or links and
    // images would be counted twice.
    const bool anchorBefore = InAnchor;
    const std::string targetBefore = LinkTarget;
    const int linksBefore = LinkCounter, listBefore = ListLevel, imagesBefore = ImageCounter;
    SubAllow = SupAllow = BaselineRaise = 0;
    // A line is at least one text height high. MinLineHeight keeps this starting value, while
    // LineHeight grows with larger fonts, pictures and controls.
    LineHeight = MinLineHeight = GhHeight();
    const std::size_t before = rem.size();
    FirstPass = true;
    std::string line = Pass(TPassMode::Measure, rem, lineRect);
    FirstPass = false;
    if (rem.size() == before) {
      // Nothing fitted and nothing was consumed: skip one character so the call ends.
      rem.remove_prefix(1);
    }
    if (LastLine) rem = {};
    // Taken now, because the second pass sets Counter back to zero and the alignment below needs
    // the measured width.
    const int lineWidth = Counter;
    // The font as measuring left it opens the measuring of the next line, so a style opened here
    // goes on there.
    measureFont.Assign(C->Font());
    InAnchor = anchorBefore;
    LinkTarget = targetBefore;
    if (Office) LineHeight += LineGap;
    TRect placed = lineRect;
    // For a line from 100 to 300 with 60 of content, right alignment starts it at 240 and centring
    // at 170. Content wider than the line stays at the left edge, so its beginning remains
    // visible. Indent is added afterwards, for all alignments.
    if (Align == 1) {
      if (placed.Right - lineWidth > placed.Left) placed.Left = placed.Right - lineWidth;
    } else if (Align == 2) {
      if (placed.Right - placed.Left - lineWidth > 0) placed.Left += (placed.Right - placed.Left - lineWidth) / 2;
    }
    placed.Left += Indent;
    // The height leaves room above for superscripts and below for subscripts; Pass takes the lower
    // part off again to find where normal text stands.
    placed.Bottom = placed.Top + LineHeight + SubAllow + SupAllow;
    if (!MeasureOnly) {
      RestoreFont(C, drawFont);
      LinkCounter = linksBefore;
      ListLevel = listBefore;
      ImageCounter = imagesBefore;
      // The second pass gets just the text that the measuring pass consumed. The line therefore
      // ends at the same place, and a word that didn't fit isn't seen here.
      std::string_view lineView(line);
      Pass(HitTestOnly ? TPassMode::Measure : TPassMode::Draw, lineView, placed);
      if (Office) CarriedOffset = PassOffset;
      const int gh = GhHeight();
      // Link text counts as hit only within one text height above the text's bottom, edges
      // excluded. With the bottom at 40 and a height of 13, HitY must lie from 28 to 39. Pictures
      // and controls have made their own vertical test in BoxHit.
      const int textBottom = placed.Bottom - BaselineRaise;
      if (PicHit || (LinkTextHit && HitY > textBottom - gh && HitY < textBottom)) Result = true;
      drawFont.Assign(C->Font());
    }
    const int advance = LineHeight + SubAllow + SupAllow;
    lineRect.Top += advance;
    *ExtentY += advance;
    ++LineIndex;
    // Another line is laid out if it has room for at least the minimum height of the line just
    // finished. With a bottom of 40 and a height of 13, a next line at 26 is drawn and one at 28
    // is not. Measuring goes on regardless, to report the full height.
    if (!MeasureOnly && lineRect.Top + MinLineHeight > Bounds.Bottom) break;
  }
  // A text that produced no line still reports one text height.
  if (*ExtentY == 0) *ExtentY = GhHeight();
}

// One pass over one line. Returns the text it consumed (the line's text for the second pass).
std::string TEngine::Pass(TPassMode mode, std::string_view& rem, const TRect& line) {
  Mode = mode;
  LtCache = nullptr;
  std::string consumed;
  LineText.clear();
  Counter = 0;
  LineBreak = Overflow = FirstBullet = false;
  PicHit = LinkTextHit = false;
  TrailingBlank = 0;
  LineR = line;
  DrawR = line;
  // Normal text stands above the room kept for subscripts. In the first pass that room is still
  // zero.
  DrawR.Bottom -= SubAllow;
  PassOffset = Office ? CarriedOffset : 0;
  if (Drawing() && Office) DrawR.Left += CarriedOffset;
  PenX = DrawR.Left;
  // A paragraph background opened on an earlier line is continued across the full width of Bounds.
  // It must come before the text of the line, which would otherwise be painted over.
  if (Drawing() && ParaBg && BrushColor() != clNone)
    C->FillRect(TRect{Bounds.Left, LineR.Top, Bounds.Right, LineR.Top + LineHeight});
  while (!rem.empty() && !LineBreak && !Overflow) {
    TextPiece(rem, consumed);
    if (LineBreak || rem.empty() || rem.front() != '<') continue;
    // A '<' with too little behind it, or with no '>' to follow, ends the text: the rest is
    // dropped, neither drawn nor measured.
    if (rem.size() <= 2) {
      rem = {};
      break;
    }
    const std::size_t gt = rem.find('>');
    if (gt == std::string_view::npos) {
      rem = {};
      break;
    }
    const std::string tag(rem.substr(0, gt + 1));
    ApplyTag(tag);
    // The overflowing tag is neither added to the consumed text nor removed from rem. It is
    // applied again at the start of the next line, so a handler that sets Overflow must undo what
    // it has counted.
    if (Overflow) break;
    consumed += tag;
    rem.remove_prefix(gt + 1);
  }
  Counter -= TrailingBlank;
  // The Office extent gets two extra pixels when a wider line is found: a width of 100 is reported
  // as 102.
  if (Office) {
    if (Counter > *ExtentX) *ExtentX = Counter + 2;
  } else {
    *ExtentX = std::max(*ExtentX, Counter);
  }
  // The focused link goes on to the next line. The part on this line gets its own rectangle, and
  // Focus is moved to the left of the next line, where the following part begins.
  if (Drawing() && FocusOpen) {
    TRect part = Focus;
    part.Right = PenX;
    part.Bottom = DrawR.Bottom;
    part.Left -= 1;
    part.Right += 1;
    C->DrawFocusRect(part);
    Focus.Left = LineR.Left + 1;
    Focus.Top = part.Bottom;
  }
  return consumed;
}

// Takes the next piece of text up to a tag: one word with its blank when words wrap, otherwise
// everything. The piece is measured, hit-tested or drawn, and then either consumed or left for the
// next line.
void TEngine::TextPiece(std::string_view& rem, std::string& consumed) {
  // The next '<' is remembered while it lies ahead, so long texts are scanned once.
  if (!LtCache || LtCache < rem.data() || LtCache > rem.data() + rem.size()) {
    const std::size_t lt = rem.find('<');
    LtCache = lt == std::string_view::npos ? rem.data() + rem.size() : rem.data() + lt;
  }
  const std::size_t lt = LtCache < rem.data() + rem.size() ? std::size_t(LtCache - rem.data()) : std::string_view::npos;
  std::size_t len;
  const std::size_t blank = Wrap ? rem.substr(0, lt == std::string_view::npos ? rem.size() : lt).find(' ')
                                 : std::string_view::npos;
  // The blank belongs to the word before it: "one two<B>" gives the pieces "one " and "two".
  if (blank != std::string_view::npos) len = blank + 1;
  else if (lt == std::string_view::npos) len = rem.size();
  else len = lt;
  if (len == 0) return;
  const std::string_view piece = rem.substr(0, len);
  // Entities are decoded for measuring and drawing, while the raw piece is what gets consumed. The
  // second pass then decodes the same raw text once, instead of decoding a result again.
  const std::string decoded = DecodePieceEntities(piece);
  const int h = GhHeight();
  // A quarter of the text height is reserved, so a font of height 16 shifts by 4. The largest
  // shift on the line counts.
  if (Sub) SubAllow = std::max(SubAllow, h / 4);
  if (Sup) SupAllow = std::max(SupAllow, h / 4);
  LineHeight = std::max(LineHeight, h);
  // Hidden text takes no width but still enters the plain text. It isn't added to the consumed
  // text, so the second pass doesn't meet it; the font's height has already counted for the line.
  if (Hidden) {
    if (FirstPass && Mode == TPassMode::Measure && PlainText) *PlainText += decoded;
    rem.remove_prefix(len);
    return;
  }
  const int before = Counter;
  const int w = MeasurePiece(decoded);
  if (!Drawing()) {
    Counter += w;
    // The pointer's distance from the line's left is compared with the stretch this piece covers.
    // The lower edge isn't known while a line is being measured, so Run makes the vertical test
    // afterwards.
    if (InAnchor && HitX - LineR.Left >= before && HitX - LineR.Left <= Counter) {
      LinkTextHit = true;
      if (HitY > LineR.Top) {
        *HitAnchor = LinkTarget;
        MouseOverLink = true;
      }
    }
  } else {
    int bottom = DrawR.Bottom;
    if (Sup) bottom -= SupAllow;
    if (Sub) bottom += SubAllow;
    bottom -= BaselineRaise;
    // The shadow is drawn first, shifted right and down, so that the text itself lies over it. The
    // font colour is put back in between.
    if (Shadow) {
      const TColor keep = C->Font()->GetColor();
      C->Font()->SetColor(ShadowTint);
      std::string t = decoded;
      TRect r{PenX + ShadowDepth, DrawR.Top + ShadowDepth,
              (Office ? std::min(PenX + w, LineR.Right) : LineR.Right) + ShadowDepth, bottom + ShadowDepth};
      DrawRun(r, t, Office ? Flags & ~UINT(DT_EXTERNALLEADING) : Flags);
      C->Font()->SetColor(keep);
    }
    DrawPiece(decoded, PenX, bottom, w);
    // LinkCounter already includes the link that is open, hence the added one to match the
    // zero-based index.
    if (InAnchor && LinkCounter == FocusedLinkIndex + 1) *FocusedTarget = LinkTarget;
    if (ErrorMark) Zigzag(PenX, PenX + w);
    PenX += w;
  }
  const int avail = AvailableWidth();
  // A piece also stays when it is as wide as a whole line, since moving it down would not help,
  // and when the text before it doesn't end in a blank. In "ab<B>cd</B>" the "cd" continues a word
  // and isn't split off. LineText must be extended after this test, not before.
  bool fits = Counter < avail || w >= avail || (!LineText.empty() && LineText.back() != ' ');
  LineText.append(piece);
  if (fits || !Wrap) {
    if (FirstPass && Mode == TPassMode::Measure && PlainText) *PlainText += decoded;
    consumed.append(piece);
    rem.remove_prefix(len);
    // Without word wrap the first overflowing line is the last one.
    if (!Wrap && !Drawing() && Counter > avail) LastLine = true;
    // The blank is measured just when decoding left the piece's length unchanged; a piece with a
    // decoded entity counts as having none.
    TrailingBlank = (piece.back() == ' ' && decoded.size() == piece.size()) ? MeasurePiece(" ") : 0;
  } else {
    // The piece stays in rem and its width is taken back, so the line ends before it and the next
    // line begins with it.
    LineBreak = true;
    Counter -= w;
  }
}

// ---- tags ---------------------------------------------------------------------------------------

void TEngine::ApplyTag(const std::string& tag) {
  const std::string up = Upper(tag);
  if (up.size() > 3 && up[1] == '/') CloseTag(up);
  else OpenTag(tag, up);
}

// Chooses by the first one or two letters, not by the whole name, so a new tag must differ there
// from those already handled. The upper-case copy is for matching and the original for values
// whose letter case matters. The handlers run in both passes; whatever paints has to test
// Drawing().
void TEngine::OpenTag(const std::string& tag, const std::string& up) {
  const char a = up[1], b = up.size() > 2 ? up[2] : '\0';
  TFont* f = C->Font();
  switch (a) {
    case 'A': AnchorOpen(tag, up); break;
    case 'B':
      if (b == '>') f->SetStyle(f->GetStyle() + fsBold);
      else if (b == 'R') {
        LineBreak = true;
        // The break that ends the last line (the overflowing one without word wrap) leads
        // to no further text.
        if (FirstPass && !Drawing() && PlainText && !LastLine) *PlainText += '\r';
      } else if (b == 'L') {
        // In the off phase the text is drawn in the background colour of the call and so
        // disappears, while its width stays the same and nothing moves.
        if (!BlinkOn) f->SetColor(EntryBrush);
      } else if (b == 'O') BodyTag(tag, up);
      break;
    case 'C':
      if (!Office) ControlTag(tag);
      break;
    case 'E':
      if (Drawing()) ErrorMark = true;
      break;
    case 'F': FontTag(tag, up); break;
    case 'H':
      if (b == 'R') {
        LineBreak = true;
        if (Drawing()) {
          const TColor keep = C->Pen()->GetColor();
          const int width = C->Pen()->GetWidth();
          C->Pen()->SetColor(clBlack);
          C->Pen()->SetWidth(1);
          C->MoveTo(LineR.Left, DrawR.Bottom + 1);
          C->LineTo(LineR.Right, DrawR.Bottom + 1);
          C->Pen()->SetColor(keep);
          C->Pen()->SetWidth(width);
        }
      } else if (b == 'I' && Drawing()) {
        HiFontSaved = f->GetColor();
        HiBrushSaved = BrushColor();
        SetBrushColor(kHighlight);
        f->SetColor(kHighlightText);
      }
      break;
    case 'I':
      if (b == '>') f->SetStyle(f->GetStyle() + fsItalic);
      else if (b == 'N') {
        const std::size_t x = up.find('X', 2);
        if (x != std::string::npos) {
          const int n = ReadNumber(TagValue(up, x, "X"));
          // Moves forward to a fixed column and not back: with X 50 a measured width of 20 becomes
          // 50, while a width of 70 stays.
          if (n > 0 && Counter < n) {
            PenX = LineR.Left + n;
            Counter = n;
          }
        }
      } else if (b == 'M') ImageTag(tag, up);
      break;
    case 'L': ListItem(); break;
    case 'O':
      // Unlike the indent above, this sets the position whatever the current width is, and
      // PassOffset carries it to the following lines until the closing tag.
      if (Office && b == 'F') {
        const std::size_t x = up.find('X', 2);
        const int n = x == std::string::npos ? 0 : ReadNumber(TagValue(up, x, "X"));
        PassOffset = n;
        PenX = LineR.Left + n;
        Counter = n;
      }
      break;
    case 'P': ParagraphTag(up); break;
    case 'R': RotateOpen(up); break;
    case 'S':
      if (b == '>') f->SetStyle(f->GetStyle() + fsStrikeOut);
      else if (up.rfind("<SUB>", 0) == 0) Sub = true;
      else if (up.rfind("<SUP>", 0) == 0) Sup = true;
      else if (b == 'H') Shadow = true;
      break;
    case 'U':
      if (b == '>') f->SetStyle(f->GetStyle() + fsUnderline);
      else {
        // A list starts on a new line, one level deeper; ListItem turns the level into an indent.
        ++ListLevel;
        LineBreak = true;
      }
      break;
    case 'Z': Hidden = true; break;
    default: break;
  }
}

// Undoes an opening tag by the letters after the slash. Colours are given back while drawing,
// since they don't affect sizes; font name, height and style are changed in both passes, or the
// second would measure differently from the first.
void TEngine::CloseTag(const std::string& up) {
  const char a = up[2], b = up.size() > 3 ? up[3] : '\0';
  TFont* f = C->Font();
  switch (a) {
    case 'A': AnchorClose(); break;
    case 'B':
      if (b == '>') f->SetStyle(f->GetStyle() - fsBold);
      else f->SetColor(BaseFont.GetColor());
      break;
    case 'E':
      if (Drawing()) ErrorMark = false;
      break;
    case 'F':
      // Name and height return to those of the call's base font, also inside an outer font tag.
      // The colours are left alone for selected text, because FontTag didn't change them there.
      f->SetName(BaseFont.GetName());
      f->SetHeight(BaseFont.GetHeight());
      if (Drawing() && !Selected) {
        f->SetColor(BaseFont.GetColor());
        SetBrushColor(FontBgSaved);
      }
      break;
    case 'H':
      if (Drawing()) {
        f->SetColor(HiFontSaved);
        SetBrushColor(HiBrushSaved);
      }
      break;
    case 'I': f->SetStyle(f->GetStyle() - fsItalic); break;
    case 'L': LineBreak = true; break;
    case 'O':
      // The current line keeps its offset; the lines after it start at the left again.
      if (Office) PassOffset = 0;
      break;
    case 'P':
      LineBreak = true;
      if (Drawing()) {
        SetBrushColor(ParaBgSaved);
        ParaBg = false;
      }
      break;
    case 'R': RotateClose(); break;
    case 'S':
      if (b == 'U') Sub = Sup = false;
      else if (b == 'H') Shadow = false;
      else f->SetStyle(f->GetStyle() - fsStrikeOut);
      break;
    case 'U':
      // The level is lowered only while it is above zero, so surplus closing tags can't make it
      // negative.
      if (b != '>' && ListLevel > 0) --ListLevel;
      else f->SetStyle(f->GetStyle() - fsUnderline);
      break;
    case 'Z': Hidden = false; break;
    default: break;
  }
}

// Attributes are looked up in the upper-case copy. For the font name the position found is used to
// cut the value out of the original tag, so that its letter case is kept.
void TEngine::FontTag(const std::string& tag, const std::string& up) {
  TFont* f = C->Font();
  std::size_t at = std::string::npos;
  TagValue(up, 5, "FACE", &at);
  if (at != std::string::npos) {
    const std::size_t end = tag.find('"', at);
    const std::string face = tag.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!face.empty()) f->SetName(face);
  }
  // The blank before COLOR keeps the search from matching the end of BGCOLOR. Selected text keeps
  // its colour so that it stays readable on the selection.
  if (up.find(" COLOR", 5) != std::string::npos && !Selected) f->SetColor(HTMLColorValue(TagValue(up, 5, " COLOR")));
  if (up.find("BGCOLOR", 5) != std::string::npos && Drawing() && !Selected) {
    FontBgSaved = BrushColor();
    SetBrushColor(HTMLColorValue(TagValue(up, 5, "BGCOLOR")));
  }
  int size = 0;
  if (TagSize(up, 5, size)) {
    // The result is held between 0 and 400 points, so a huge SIZE in a text can't ask for a
    // gigantic font.
    const int points = std::clamp(HTMLFontSize(size), 0, kMaxFontPoints);
    f->SetSize(points);
  }
}

// Counts the link, gives it its look and remembers target and starting point for the hit test in
// TextPiece and for AnchorClose. The focus test comes before the counter is raised, so it compares
// zero-based numbers; the hot test comes after and compares numbers from one.
void TEngine::AnchorOpen(const std::string& tag, const std::string& up) {
  if (Drawing() && LinkCounter == FocusedLinkIndex) {
    Focus.Left = PenX;
    Focus.Top = LineR.Top;
    FocusOpen = true;
  }
  ++LinkCounter;
  *LinkCount = std::max(*LinkCount, LinkCounter);
  TFont* f = C->Font();
  const bool styled = Drawing() && (!HotOnly || LinkCounter == HotLinkNumber);
  // Tells AnchorClose whether underline and hot colours were applied to this link. Without it,
  // closing a plain link would remove an underline that came from the surrounding text.
  if (Drawing()) LinkStyled = styled;
  if (styled) {
    f->SetStyle(f->GetStyle() + fsUnderline);
    if (HotBack != clNone) {
      LinkBrushSaved = BrushColor();
      SetBrushColor(HotBack);
    }
    if (HotText != clNone) {
      LinkFontSaved = f->GetColor();
      f->SetColor(HotText);
    }
  }
  // The normal link colour gives way to the selection and to a hot text colour that has just been
  // set.
  if (!Selected && !(styled && HotText != clNone)) f->SetColor(LinkColor);
  std::string target;
  // Office links take the first quoted string of the tag, whatever attribute it belongs to. Grid
  // links look for HREF and TITLE by name and cut both from the original tag, which keeps the
  // letter case of addresses and titles.
  if (Office) {
    const std::size_t q1 = tag.find('"');
    const std::size_t q2 = q1 == std::string::npos ? q1 : tag.find('"', q1 + 1);
    if (q2 != std::string::npos) target = tag.substr(q1 + 1, q2 - q1 - 1);
  } else {
    std::size_t at = std::string::npos;
    const std::string v = TagValue(up, 2, "HREF", &at);
    if (at != std::string::npos) target = tag.substr(at, v.size());
    std::size_t titleAt = std::string::npos;
    const std::string title = TagValue(up, 2, "TITLE", &titleAt);
    if (titleAt != std::string::npos) *AnchorTitle = tag.substr(titleAt, title.size());
  }
  LinkTarget = target;
  InAnchor = true;
  AnchorStartCounter = Counter;
  AnchorStartTop = LineR.Top;
  AnchorStartLine = LineIndex;
}

// Takes back the look of the link, then reports the hot rectangle if the pointer was on its text
// and completes the focus rectangle if this was the focused link.
void TEngine::AnchorClose() {
  TFont* f = C->Font();
  if (LinkStyled && Drawing()) {
    f->SetStyle(f->GetStyle() - fsUnderline);
    if (HotBack != clNone) SetBrushColor(LinkBrushSaved);
    if (HotText != clNone) f->SetColor(LinkFontSaved);
  }
  if (Drawing()) LinkStyled = false;
  // Comes after the saved colour was restored and replaces it with the base colour. The saved one
  // therefore lasts just for selected text.
  if (!Selected) f->SetColor(BaseFont.GetColor());
  InAnchor = false;
  if (MouseOverLink) {
    TRect r;
    r.Right = LineR.Left + Counter;
    r.Bottom = DrawR.Bottom;
    // A link that began on an earlier line gets a rectangle from the left of the current line; one
    // that began here starts at its own first character.
    if (AnchorStartLine != LineIndex) {
      r.Left = LineR.Left;
      r.Top = LineR.Top;
    } else {
      r.Left = LineR.Left + AnchorStartCounter;
      r.Top = AnchorStartTop;
    }
    *HotRect = r;
    *HitLinkNumber = LinkCounter;
    MouseOverLink = false;
  }
  if (FocusOpen && LinkCounter == FocusedLinkIndex + 1) {
    Focus.Right = PenX;
    Focus.Bottom = DrawR.Bottom - BaselineRaise;
    // The focus frame is one text height high and stands on the text's bottom, so it doesn't
    // stretch over a tall picture in the same line.
    Focus.Top = Focus.Bottom - GhHeight();
    TRect r = Focus;
    r.Left -= 1;
    r.Right += 1;
    if (Drawing()) C->DrawFocusRect(r);
    FocusOpen = false;
  }
}

// Alignment and indent are set in the measuring pass too, before Run places the line, so the tag
// already acts on the line it stands in. The background is painted while drawing, across the full
// width of Bounds.
void TEngine::ParagraphTag(const std::string& up) {
  if (up.find("ALIGN", 2) != std::string::npos) {
    const std::string v = TagValue(up, 2, "ALIGN");
    if (v.find("RIGHT") != std::string::npos) Align = 1;
    if (v.find("LEFT") != std::string::npos) Align = 0;
    if (v.find("CENTER") != std::string::npos) Align = 2;
  }
  if (up.find("INDENT", 2) != std::string::npos) Indent = ReadNumber(TagValue(up, 2, "INDENT"));
  if (up.find("BGCOLOR", 2) == std::string::npos) return;
  const std::string v = TagValue(up, 2, "BGCOLOR");
  const TColor color = v.empty() ? clNone : HTMLColorValue(v);
  const TRect band{Bounds.Left, LineR.Top, Bounds.Right, LineR.Bottom};
  if (Office && up.find("BGCOLORTO", 2) != std::string::npos) {
    const std::string v2 = TagValue(up, 2, "BGCOLORTO");
    const TColor to = v2.empty() ? clNone : HTMLColorValue(v2);
    if (!Drawing()) return;
    ParaBg = true;
    // Pen and brush come back after the gradient, so the text after the tag is drawn as before.
    const TColor pen = C->Pen()->GetColor();
    const TColor brush = BrushColor();
    Gradient(color, to == clNone ? color : to, true, TRect{band.Left, band.Top, band.Right, band.Bottom + 2});
    C->Pen()->SetColor(pen);
    SetBrushColor(brush);
    return;
  }
  if (!Drawing()) return;
  // Kept for the closing tag. With ParaBg set, Pass fills the lines that follow with the new brush
  // colour.
  ParaBgSaved = BrushColor();
  SetBrushColor(color);
  if (color != clNone) C->FillRect(band);
  ParaBg = true;
}

// Paints 64 bands, each with a colour between the two ends. From 0 to 255, band 32 gets 128, and
// the last band, 63, gets 251. Pen and brush are left changed, so callers restore what they need.
void TEngine::Gradient(TColor from, TColor to, bool horizontal, const TRect& r) {
  if (from == clNone) return;
  if (to == clNone) to = from;
  const COLORREF a = ColorToRGB(from), b = ColorToRGB(to);
  const int count = 64;
  const double size = double(horizontal ? r.Right - r.Left : r.Bottom - r.Top) / count;
  for (int i = 0; i < count; ++i) {
    auto channel = [&](int shift) {
      const int x = int((a >> shift) & 0xFF), y = int((b >> shift) & 0xFF);
      return x + int(std::lround(double(i) * (y - x) / count));
    };
    const TColor c = TColor(channel(0) | (channel(8) << 8) | (channel(16) << 16));
    C->Pen()->SetColor(c);
    C->Brush()->SetColor(c);
    TRect band = r;
    if (horizontal) {
      band.Left = r.Left + int(std::lround(i * size));
      // Bands are made a little too wide so that rounding leaves no gaps. For a width of 200 a
      // step is 3.125: band 1 starts at 3 and is 4 wide, and the next one paints over its end. The
      // last is cut at the rectangle's edge.
      band.Right = std::min(band.Left + int(size) + 1, r.Right);
    } else {
      band.Top = r.Top + int(std::lround(i * size));
      band.Bottom = std::min(band.Top + int(size) + 1, r.Bottom);
    }
    C->FillRect(band);
  }
}

// Paints behind the whole text and therefore works only while drawing. Office mode skips it for a
// selected item, whose background is already given.
void TEngine::BodyTag(const std::string& tag, const std::string& up) {
  if (!Drawing()) return;
  if (Office && Selected) return;
  // Office sources keep their letter case, grid sources are looked up in upper case. The values
  // are found in the upper-case text and cut from this one at the same position.
  const std::string srcCase = Office ? tag : up;
  auto sourceOf = [&](const char* name) {
    std::size_t at = std::string::npos;
    const std::string v = TagValue(up, 5, name, &at);
    return at == std::string::npos ? std::string() : srcCase.substr(at, v.size());
  };
  auto drawSource = [&](const std::string& s, int where) {  // 0 tiled, 1 top-left, 2 top-right
    if (s.empty()) return;
    TPictureSource src = Resolve(s);
    if (src.Kind == TPictureSource::Bitmap) {
      TilePicture(src.Picture, Bounds, where != 0, where == 2);
    } else if (Office && src.Kind != TPictureSource::None) {
      TSize box = SourceBox(src);
      int x = PenX;
      if (where == 2) x = LineR.Right - (Images ? Images->GetWidth() : box.cx);
      DrawSource(src, x, LineR.Top, box.cx, box.cy, false);
    }
  };
  if (up.find("BACKGROUND", 5) != std::string::npos) drawSource(sourceOf("BACKGROUND"), 0);
  if (Office) {
    if (up.find("BGTOPLEFT", 5) != std::string::npos) drawSource(sourceOf("BGTOPLEFT"), 1);
    if (up.find("BGTOPRIGHT", 5) != std::string::npos) drawSource(sourceOf("BGTOPRIGHT"), 2);
  }
  if (up.find("BGCOLOR", 5) == std::string::npos) return;
  // "BGCOLOR" is also found inside "BGCOLORTO"; the first occurrence counts.
  const std::string v = TagValue(up, 5, "BGCOLOR");
  if (!Office) {
    if (v.find("CL") != std::string::npos) SetBrushColor(HTMLColorValue(v));
    else if (v.find('#') != std::string::npos) SetBrushColor(HTMLColorValue(v));
    if (BrushColor() != clNone) C->FillRect(Bounds);
    return;
  }
  const TColor color = v.empty() ? clNone : HTMLColorValue(v);
  if (up.find("BGCOLORTO", 5) != std::string::npos) {
    const std::string v2 = TagValue(up, 5, "BGCOLORTO");
    const TColor to = v2.empty() ? clNone : HTMLColorValue(v2);
    const std::size_t dirAt = up.find("DIR", 5);
    // Horizontal unless a DIR attribute says something other than H.
    const bool horizontal = dirAt == std::string::npos || TagValue(up, 5, "DIR") == "H";
    const TColor pen = C->Pen()->GetColor();
    Gradient(color, to, horizontal, Bounds);
    C->Pen()->SetColor(pen);
    // Gradient leaves a solid brush in its last colour. Clearing it lets the text that follows
    // show the gradient behind it.
    C->Brush()->SetStyle(bsClear);
    return;
  }
  FontBgSaved = BrushColor();
  SetBrushColor(color);
  if (color != clNone) {
    const TColor pen = C->Pen()->GetColor();
    C->Pen()->SetColor(color);
    C->FillRect(TRect{Bounds.Left - 2, Bounds.Top, Bounds.Right, Bounds.Bottom});
    C->Pen()->SetColor(pen);
  }
}

void TEngine::TilePicture(THTMLPicture* p, const TRect& area, bool once, bool right) {
  if (!p || p->GetEmpty()) return;
  const int w = p->GetWidth(), h = p->GetHeight();
  // Also protects the loops below: a step of zero would never reach the edge of the area.
  if (w <= 0 || h <= 0) return;
  // The clip region is narrowed so that tiles at the edges don't paint outside the area. SaveDC
  // and RestoreDC must stay paired around it, or later drawing would be clipped too.
  const int saved = SaveDC(C->GetHandle());
  IntersectClipRect(C->GetHandle(), area.Left, area.Top, area.Right, area.Bottom);
  if (once) {
    const int x = right ? area.Right - w : area.Left;
    p->Draw(C, TRect{x, area.Top, x + w, area.Top + h});
  } else {
    for (int y = area.Top; y < area.Bottom; y += h)
      for (int x = area.Left; x < area.Right; x += w) p->Draw(C, TRect{x, y, x + w, y + h});
  }
  RestoreDC(C->GetHandle(), saved);
}

// Indents by level, 12 pixels for each level after the first, then draws the bullet in a column of
// another 12. At level 2 the text starts 24 pixels further right than the item began.
void TEngine::ListItem() {
  if (FirstBullet) {
    // A second item on a line begins the next line, bullet and all.
    Overflow = true;
    return;
  }
  FirstBullet = true;
  const int shift = ListLevel * 12 - 12;
  PenX += shift;
  Counter += shift;
  if (Drawing() && !(Office && Hidden)) {
    TFont* f = C->Font();
    const std::string name = f->GetName();
    f->SetName("Symbol");
    // Odd levels get a round bullet and even levels an "o". The run goes straight to the canvas
    // and isn't recorded, which is one reason why list tags are not among those of a kept caption.
    std::string bullet = (ListLevel % 2 == 1) ? "\xE2\x80\xA2" : "o";
    TRect r{PenX, DrawR.Top, PenX + 12, DrawR.Bottom - BaselineRaise};
    C->TextRect(r, bullet, ToTextFormat(DT_SINGLELINE | DT_BOTTOM | DT_NOCLIP | DT_NOPREFIX));
    f->SetName(name);
  }
  PenX += 12;
  Counter += 12;
}

// ---- pictures and controls ----------------------------------------------------------------------

bool TEngine::BoxHit(int bw, int bh) const {
  const int x = HitX - LineR.Left;
  return x > Counter && x < Counter + bw && HitY > LineR.Top && HitY < LineR.Top + bh;
}

// Fits a box of bw × bh at the width counter: false (overflow) when it moves to the next line.
bool TEngine::PlaceBox(int bw, int bh) {
  const int avail = AvailableWidth();
  // Moves a box down when it doesn't fit here, would fit on an empty line, and something already
  // stands before it. With 200 available and 180 used, a box of 32 moves; one of 250 is placed and
  // runs over. An empty line always takes its box, so layout can't loop.
  if (Counter + bw > avail && bw < avail && Counter > 0) {
    Overflow = true;
    return false;
  }
  return true;
}

// Decides by the form of the name: a prefix for image list or system icon, a name without a colon
// for the container, and a name with "://" for the cache. A picture that is found but empty counts
// as none.
TPictureSource TEngine::Resolve(const std::string& source) {
  TPictureSource src;
  std::string s = source;
  if (StartsNoCase(s, "IDX:")) {
    s = s.substr(4);
    // The length limit keeps the number within what stoi can hold. An index outside the image list
    // goes on without its prefix and is looked up as a name in the container.
    if (Images && IsWholeNumber(s) && s.size() < 9 && std::stoi(s) < Images->Count()) {
      src.Kind = TPictureSource::ImageList;
      src.Index = std::stoi(s);
      return src;
    }
  } else if (StartsNoCase(s, "SSYS:") || StartsNoCase(s, "LSYS:")) {
    src.Kind = TPictureSource::SystemIcon;
    src.Large = Up(s[0]) == 'L';
    src.Path = s.substr(5);
    return src;
  }
  if (s.find(':') == std::string::npos) {
    if (Container) src.Picture = Container->FindPicture(s);
  } else if (s.find("://") != std::string::npos && Cache) {
    THTMLPicture* p = Cache->FindPicture(s);
    // Text may load embedded resources and name web addresses (never fetched); files are
    // shown only when the program put them in the cache.
    if (!p && !StartsNoCase(s, "FILE://")) {
      p = AddMarkupPicture(*Cache);
      // Turned off before loading, so that the picture is ready for this very layout.
      p->AsyncDownload = false;
      try {
        p->LoadFromURL(s);
      } catch (const std::exception&) {
        // Damaged resource bytes: the picture stays empty and draws nothing.
      }
      p->SourceName = s;
      p = Cache->FindPicture(s);
    }
    src.Picture = p;
  }
  if (src.Picture && !src.Picture->GetEmpty()) src.Kind = TPictureSource::Bitmap;
  else src.Picture = nullptr;
  return src;
}

// Size the source takes in the line, scaled from 96 dots per inch to the device: an image 16 wide
// takes 20 at 120.
TSize TEngine::SourceBox(TPictureSource& src) {
  switch (src.Kind) {
    case TPictureSource::ImageList:
      return TSize{Images->GetWidth() * Ppi / 96, Images->GetHeight() * Ppi / 96};
    case TPictureSource::SystemIcon: {
      TSize size{0, 0};
      // Called here for the size it fills in; DrawSource makes the call that paints.
      DrawSystemIcon(C, 0, 0, size, PrintScale, false, false, src.Large, src.Path);
      return TSize{size.cx * Ppi / 96, size.cy * Ppi / 96};
    }
    case TPictureSource::Bitmap:
      return TSize{src.Picture->GetMaxWidth() * Ppi / 96, src.Picture->GetMaxHeight() * Ppi / 96};
    default: return TSize{0, 0};
  }
}

void TEngine::DrawSource(TPictureSource& src, int x, int y, int w, int h, bool stretch) {
  switch (src.Kind) {
    case TPictureSource::ImageList:
      // For print the picture is copied to a bitmap and enlarged by PrintScale; on screen the
      // image list draws at its own size.
      if (PrintMode) {
        TBitmap bmp;
        Images->GetBitmap(src.Index, &bmp);
        PrintBitmap(C, TRect{x, y, x + int(std::lround(Images->GetWidth() * PrintScale)),
                             y + int(std::lround(Images->GetHeight() * PrintScale))},
                    &bmp);
      } else {
        Images->Draw(C, x, y, src.Index);
      }
      break;
    case TPictureSource::SystemIcon: {
      TSize size{0, 0};
      DrawSystemIcon(C, x, y, size, PrintScale, PrintMode, true, src.Large, src.Path);
      break;
    }
    case TPictureSource::Bitmap: {
      THTMLPicture* p = src.Picture;
      if (stretch) {
        p->SetStretched(true);
        p->Draw(C, TRect{x, y, x + w, y + h});
      } else {
        // A picture with several frames gets its background repainted first, so that the previous
        // frame doesn't show through, and white is used when no entry colour is known.
        if (!Office && p->GetFrameCount() > 1) {
          const TColor brush = BrushColor();
          C->Brush()->SetColor(EntryBrush == clNone ? clWhite : EntryBrush);
          C->FillRect(TRect{x, y, x + w, y + h});
          SetBrushColor(brush);
        }
        const int fx = x + p->FrameLeft, fy = y + p->FrameTop;
        p->Draw(C, TRect{fx, fy, fx + p->GetWidth(), fy + p->GetHeight()});
      }
      break;
    }
    default: break;
  }
}

// Both passes go through here and must agree on number and size of the image. A source that can't
// be resolved takes no room, but it still counts as an image, so the numbering doesn't depend on
// what could be loaded.
void TEngine::ImageTag(const std::string& tag, const std::string& up) {
  ++ImageCounter;
  const std::string& valueCase = Office ? tag : up;
  std::size_t at = std::string::npos;
  std::string v = TagValue(up, 2, "SRC", &at);
  std::string source = at == std::string::npos ? std::string() : valueCase.substr(at, v.size());
  std::size_t altAt = std::string::npos;
  const std::string alt = TagValue(up, 2, "ALT", &altAt);
  // While the pointer is over a linked image, the ALT value names the picture shown instead.
  // HoveredImage was set further down in an earlier pass.
  if (altAt != std::string::npos && ImageCounter == HoveredImage) source = valueCase.substr(altAt, alt.size());
  TPictureSource src = Resolve(source);
  if (src.Kind == TPictureSource::None) return;
  const int wAttr = ReadNumber(TagValue(up, 2, "WIDTH"));
  const int hAttr = ReadNumber(TagValue(up, 2, "HEIGHT"));
  // Stretching needs both attributes; with one of them missing the picture keeps its own size.
  const bool stretch = src.Kind == TPictureSource::Bitmap && wAttr >= 1 && hAttr >= 1;
  TSize box = stretch ? TSize{wAttr * Ppi / 96, hAttr * Ppi / 96} : SourceBox(src);
  if (BoxHit(box.cx, box.cy) && InAnchor) {
    PicHit = true;
    *HitAnchor = LinkTarget;
    HoveredImage = ImageCounter;
  }
  if (!PlaceBox(box.cx, box.cy)) {
    // The tag will be read again on the next line, so its number is given back first.
    --ImageCounter;
    return;
  }
  if (Drawing()) DrawSource(src, PenX, LineR.Top, stretch ? wAttr : box.cx, stretch ? hAttr : box.cy, stretch);
  Counter += box.cx;
  PenX += box.cx;
  LineHeight = std::max(LineHeight, box.cy);
  const int gh = GhHeight();
  // Lifts the text beside the picture. For a picture 32 high and text of 13, TOP raises it by 19
  // and MIDDLE by 9.
  if (up.find("\"TOP") != std::string::npos) BaselineRaise = LineHeight - gh;
  else if (up.find("\"MIDDLE") != std::string::npos) BaselineRaise = (LineHeight - gh) / 2;
  if (Office && up.find("WRAP", 2) != std::string::npos) {
    // The line counts as one text height again, so the next lines begin beside the picture instead
    // of below it.
    LineHeight = gh;
    BaselineRaise = 0;
  }
}

// Draws a form control as a picture of itself; no window is created. The box is fitted and tested
// for a hit like an image, and the control's values are reported when it is hit or when its id is
// the one looked for.
void TEngine::ControlTag(const std::string& tag) {
  std::string type, id, value, width, prop, maxLen;
  ParseControl(tag, type, id, value, width, prop, maxLen);
  // A control without a width is skipped completely. A width that isn't a whole number leaves the
  // box empty, except for check boxes and radio buttons, whose size is fixed at 16.
  if (width.empty()) return;
  const int gh = GhHeight();
  int bw = 0, bh = 0;
  if (IsWholeNumber(width)) {
    bw = ReadNumber(width);
    bh = gh + 10;
    LineHeight = 23;
  }
  int drawH = bh;
  if (type == "BUTTON" || type == "COMBO") bh = 25;
  if (type == "CHECK" || type == "RADIO") bw = bh = 16;
  if (!PlaceBox(bw, bh)) return;
  if (Drawing() && bw > 0) {
    const int x = PenX, b = DrawR.Bottom;
    HDC dc = C->GetHandle();
    const TColor frame = Themed ? TColor(0xB99D7F) : clGray;
    const bool hot = HitX > x - 2 && HitX < x - 2 + bw && HitY > b - drawH - 2 && HitY < b - 2;
    // Returns false when the window has no theme data for the class. The callers then fall back to
    // the classic frame control, so something is drawn either way.
    auto themed = [&](const char* cls, int part, int state, const TRect& r) {
      HTHEME theme = OpenThemeData(Owner, cls);
      RECT rc{r.Left, r.Top, r.Right, r.Bottom};
      if (theme) {
        DrawThemeBackground(theme, dc, part, state, &rc, nullptr);
        CloseThemeData(theme);
        return true;
      }
      return false;
    };
    auto editFrame = [&] {
      const TColor pen = C->Pen()->GetColor();
      C->Pen()->SetColor(frame);
      C->Brush()->SetColor(clWhite);
      C->Rectangle(TRect{x, b - 19, x + bw, b + 2});
      // Left clear so that the value is written on the white field without a box of its own; the
      // lines calling this rely on it.
      C->Brush()->SetStyle(bsClear);
      C->Pen()->SetColor(pen);
    };
    auto valueText = [&](const TRect& r, std::string text, UINT extra) {
      TRect rr = r;
      C->TextRect(rr, text, ToTextFormat(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | extra));
    };
    if (type == "EDIT" || type == "MASK" || type == "PASSWORD") {
      editFrame();
      std::string shown = value;
      if (type == "PASSWORD") {
        std::size_t n = 0;
        // Counts characters instead of bytes by skipping UTF-8 continuation bytes, which start
        // with the bits 10. A two-byte letter thus gives one star.
        for (char ch : value) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
        shown.assign(n, '*');
      }
      valueText(TRect{x + 2, b - 19, x + bw, b}, shown, 0);
    } else if (type == "COMBO") {
      editFrame();
      valueText(TRect{x + 4, b - 19, x + bw - 18, b}, value, 0);
      const TRect button{x + bw - 18, b - 18, x + bw - 1, b + 1};
      if (!(Themed && themed("combobox", CP_DROPDOWNBUTTON, hot ? CBXS_HOT : CBXS_NORMAL, button))) {
        RECT rc{button.Left, button.Top, button.Right, button.Bottom};
        DrawFrameControl(dc, &rc, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
      }
    } else if (type == "CHECK" || type == "RADIO") {
      const bool checked = Upper(value) == "TRUE";
      const bool check = type == "CHECK";
      const TRect r = check ? TRect{x + 2, b - 15, x + 15, b} : TRect{x + 2, b - 14, x + 14, b};
      C->Brush()->SetStyle(bsClear);
      if (!(Themed && themed("button", check ? BP_CHECKBOX : BP_RADIOBUTTON, checked ? 5 : 1, r))) {
        RECT rc{r.Left, r.Top, r.Right, r.Bottom};
        DrawFrameControl(dc, &rc, DFC_BUTTON,
                         (check ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO) | DFCS_FLAT | (checked ? DFCS_CHECKED : 0));
      }
    } else if (type == "BUTTON") {
      const TRect r{x + 2, b - 25, x + bw - 2, b};
      const bool hotButton = HitX > x - 2 && HitX < x - 2 + bw && HitY > b - 24 - 2 && HitY < b - 2;
      const int state = ControlPressed ? PBS_PRESSED : hotButton ? PBS_HOT : PBS_NORMAL;
      if (!(Themed && themed("button", BP_PUSHBUTTON, state, r))) {
        RECT rc{r.Left, r.Top, r.Right, r.Bottom};
        DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (hotButton && ControlPressed ? DFCS_PUSHED : 0));
      }
      C->Brush()->SetStyle(bsClear);
      valueText(TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, value, DT_CENTER);
    }
  }
  // The position or the id can make the hit, and a control found by id is reported wherever the
  // pointer is. The rectangle uses Counter, so this stands before the counter moves past the box.
  if ((bw > 0 && BoxHit(bw, bh)) || (HitTestOnly && !LocateID.empty() && LocateID == id)) {
    PicHit = true;
    *HitAnchor = "ctrl";
    *ControlRect = TRect{LineR.Left + Counter, LineR.Top, LineR.Left + Counter + bw, LineR.Top + bh};
    *ControlValue = value;
    *ControlID = id;
    *ControlType = type;
  }
  Counter += bw;
  PenX += bw;
  LineHeight = std::max(LineHeight, bh);
}

// ---- rotation and error marks -------------------------------------------------------------------

void TEngine::RotateOpen(const std::string& up) {
  const std::size_t a = up.find('A', 2);
  const int angle = a == std::string::npos ? 0 : ReadNumber(TagValue(up, a, "A"));
  C->TextHeight("gh");  // the canvas font is selected into the device context
  HDC dc = C->GetHandle();
  LOGFONT lf{};
  GetObject(C->Font()->GetHandle(), sizeof(lf), &lf);
  // GDI wants tenths of a degree: 45 gives 450, and 405 gives 450 as well.
  lf.lfEscapement = lf.lfOrientation = (angle % 360) * 10;
  HFONT rotated = CreateFontIndirect(&lf);
  if (!rotated) return;
  HGDIOBJ previous = SelectObject(dc, rotated);
  // A rotation opened inside another replaces it: the font to select back stays the one
  // from before the first.
  if (RotFont) DeleteObject(RotFont);
  else RotSavedFont = previous;
  RotFont = rotated;
}

void TEngine::RotateClose() {
  // A closing tag with no rotation open leaves the font as it is.
  if (!RotFont) return;
  // The handle is compared first because the canvas may have selected another font since, which
  // must then stay. Selecting back comes before deleting, as GDI doesn't delete a font that is
  // still selected.
  HDC dc = C->GetHandle();
  // The font selected before is selected back, so that the canvas, which still counts its
  // own font as selected, measures and draws with it again.
  if (GetCurrentObject(dc, OBJ_FONT) == RotFont) SelectObject(dc, RotSavedFont);
  DeleteObject(RotFont);
  RotFont = nullptr;
  RotSavedFont = nullptr;
}

// Draws the red wave under a run marked as wrong, in steps of two pixels.
void TEngine::Zigzag(int left, int right) {
  const TColor pen = C->Pen()->GetColor();
  const int width = C->Pen()->GetWidth();
  C->Pen()->SetColor(clRed);
  C->Pen()->SetWidth(1);
  const int base = DrawR.Bottom;
  int x = (left / 2) * 2;
  // The height depends on the position modulo 4, not on where the run starts, so the waves of
  // neighbouring pieces join. A start at 5 is moved to 4 and begins low; a piece starting at 6
  // begins high, just where the first wave is at 6.
  int phase = x % 4 == 0 ? 2 : 0;
  C->MoveTo(x, base + phase - 1);
  while (x < right) {
    phase = 2 - phase;
    C->LineTo(x + 2, base + phase - 1);
    x += 2;
  }
  // The grid's pen is restored by RunEngine at the end of the call, which doesn't happen for
  // Office, so it is done here.
  if (Office) {
    C->Pen()->SetColor(pen);
    C->Pen()->SetWidth(width);
  }
}

// ---- entry --------------------------------------------------------------------------------------


// ---- drawn captions kept between calls ---------------------------------------------------------

// Captions are painted again and again with the same text, rectangle and font (every repaint
// of a grid header). A caption whose tags only style its text is laid out once: the text runs
// it drew are kept with the outputs of the call, and a later call with the same inputs draws
// the runs again without parsing and measuring.

// True when every tag of the text is one that only changes the font, the brush behind the
// text or the line: nothing but text runs is drawn and no hit or link state is involved.
bool OnlyTextTags(const std::string& text) {
  // A text without tags passes at once. A tag must have one of the listed names in full, followed
  // by '>' or a blank; anything else, even an unfinished tag, sends the text through normal
  // layout.
  std::size_t i = text.find('<');
  while (i != std::string::npos) {
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '/') ++j;
    const std::size_t nameStart = j;
    while (j < text.size() && ((text[j] >= 'A' && text[j] <= 'Z') || (text[j] >= 'a' && text[j] <= 'z'))) ++j;
    if (j >= text.size() || (text[j] != '>' && text[j] != ' ')) return false;
    const std::string name = Upper(text.substr(nameStart, j - nameStart));
    // A name may be added only if its tag paints through DrawRun alone and reads nothing that
    // CaptionKey leaves out, such as pictures or the owner window.
    static const char* const kTextTags[] = {"B", "I", "U", "S", "SUB", "SUP", "BR", "FONT", "SHAD", "Z"};
    if (std::find(std::begin(kTextTags), std::end(kTextTags), name) == std::end(kTextTags)) return false;
    const std::size_t gt = text.find('>', j);
    if (gt == std::string::npos) return false;
    i = text.find('<', gt + 1);
  }
  return true;
}

// Recorded runs with the outputs of the call. HitAnchor and HotRect are absent, because only
// links, images and controls write them and a kept caption has none of these.
struct TDrawnCaption {
  std::vector<TRecordedText> Texts;
  std::unique_ptr<TFont> FinalFont;  // the canvas font when the layout ended
  bool Result = false;
  std::string PlainText, FocusedTarget, AnchorTitle, ControlID, ControlValue, ControlType;
  int ExtentX = 0, ExtentY = 0, LinkCount = 0, HitLinkNumber = -1;
  TRect ControlRect;
};

// Everything a caption's drawing depends on: the call's inputs and the canvas font and brush.
void CaptionKey(std::string& key, const TEngine& e, const std::string& text, TFont* font, TColor brushColor,
                TBrushStyle brushStyle) {
  int style = 0, bit = 1;
  for (TFontStyle st : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
    if (font->GetStyle().Contains(st)) style |= bit;
    bit <<= 1;
  }
  // Every input that can change a kept caption must be in this list, or an old drawing would be
  // shown for new settings. HitTestOnly is missing because hit tests are never kept. The block has
  // a fixed length, so the name and text after it can't be mistaken for numbers.
  const int values[] = {e.Bounds.Left, e.Bounds.Top, e.Bounds.Right, e.Bounds.Bottom, e.HitX, e.HitY,
                        e.FocusedLinkIndex, e.HotLinkNumber, e.ShadowDepth,
                        (e.MeasureOnly ? 1 : 0) | (e.PrintMode ? 2 : 0) | (e.Selected ? 4 : 0) | (e.BlinkOn ? 8 : 0) |
                            (e.HotOnly ? 16 : 0) | (e.Wrap ? 32 : 0) | (e.ControlPressed ? 64 : 0) |
                            (e.Office ? 128 : 0) | (e.Themed ? 256 : 0),
                        int(e.LinkColor), int(e.HotBack), int(e.HotText), int(e.ShadowTint), e.LineGap, e.Ppi,
                        font->GetHeight(), style, int(font->GetColor()), int(font->GetCharset()),
                        int(font->GetPitch()), font->GetOrientation(), font->PixelsPerInch, int(brushColor),
                        int(brushStyle)};
  key.clear();
  key.append(reinterpret_cast<const char*>(values), sizeof values);
  key.append(reinterpret_cast<const char*>(&e.PrintScale), sizeof e.PrintScale);
  key += font->GetName();
  key += '\0';
  key += text;
}

// The layouts of the captions drawn last, up to a limit. When it is full, the caption drawn
// least recently gives way to the new one: captions drawn again and again (those on screen)
// stay, and a full cache frees one entry at a time rather than all at once. The layouts are
// shared: a caption being drawn again stays alive should a call made meanwhile (a canvas
// change handler drawing mark-up) push it out.
class TDrawnCaptions {
public:
  static constexpr std::size_t kLimit = 256;

  // The kept layout for a key, now the one drawn most recently; null when none.
  std::shared_ptr<TDrawnCaption> Find(const std::string& key) {
    auto it = FIndex.find(std::string_view(key));
    if (it == FIndex.end()) return nullptr;
    // Moving the entry within the list leaves iterators valid, so the index needs no change.
    FOrder.splice(FOrder.begin(), FOrder, it->second);
    return it->second->Caption;
  }
  // Keeps a layout (a key already kept keeps its layout); the least recent one goes when full.
  void Add(const std::string& key, std::shared_ptr<TDrawnCaption> caption) {
    // Counts layouts offered, also those refused as duplicates, so it can exceed the number of
    // entries.
    ++FLayouts;
    if (FIndex.count(std::string_view(key))) return;
    if (FIndex.size() < kLimit) {
      FOrder.push_front(TEntry{key, std::move(caption)});
      // The index key looks into the string of the list entry, not into the caller's, which may
      // change. That is why the entry is inserted first.
      FIndex.emplace(std::string_view(FOrder.front().Key), FOrder.begin());
      return;
    }
    // The least recent entry and its index node are reused for the new caption. The layout
    // leaving is freed only once the cache is whole again.
    auto last = std::prev(FOrder.end());
    std::shared_ptr<TDrawnCaption> leaving = std::move(last->Caption);
    // The node has to be taken out while the old key is still intact: its key is a view of the
    // string that the next line overwrites.
    auto node = FIndex.extract(std::string_view(last->Key));
    last->Key = key;
    last->Caption = std::move(caption);
    FOrder.splice(FOrder.begin(), FOrder, last);
    node.key() = std::string_view(last->Key);
    FIndex.insert(std::move(node));
  }
  std::size_t Size() const { return FIndex.size(); }
  std::size_t Layouts() const { return FLayouts; }

private:
  struct TEntry {
    std::string Key;
    std::shared_ptr<TDrawnCaption> Caption;
  };
  std::list<TEntry> FOrder;  // the most recently drawn first
  // Keys viewed in the entries' own strings (list entries never move).
  std::unordered_map<std::string_view, std::list<TEntry>::iterator> FIndex;
  std::size_t FLayouts = 0;  // captions laid out and offered to the cache
};

TDrawnCaptions& DrawnCaptions() {
  // One cache for each thread, so no lock is needed and the limit holds per thread.
  thread_local TDrawnCaptions cache;
  return cache;
}

// The common path of the entries: notes the canvas state, resets outputs, then either replays a
// kept caption or runs the layout, and finally gives the canvas back its settings. The result
// tells whether a link or control was hit.
bool RunEngine(TEngine& e, const std::string& text) {
  TCanvas* c = e.C;
  const TColor penColor = c->Pen()->GetColor();
  const int penWidth = c->Pen()->GetWidth();
  const TColor brushColor = c->Brush()->GetColor();
  const TBrushStyle brushStyle = c->Brush()->GetStyle();
  e.EntryBrush = c->Brush()->GetColor();
  e.BaseFont.Assign(c->Font());
  // Text gets no background unless a tag asks for one; the caller's brush returns at the end.
  e.SetBrushColor(clNone);
  e.Themed = !e.Office && IsWinXP && IsThemeActive();
  *e.ControlRect = TRect{0, 0, 0, 0};
  e.PlainText->clear();
  e.FocusedTarget->clear();
  e.AnchorTitle->clear();
  e.ControlValue->clear();
  e.ControlType->clear();
  // Read before ControlID can be cleared in the next line, and a hit test leaves the caller's id
  // standing.
  e.LocateID = e.HitTestOnly ? *e.ControlID : std::string();
  if (!e.HitTestOnly) e.ControlID->clear();
  *e.ExtentX = *e.ExtentY = *e.LinkCount = 0;
  *e.HitLinkNumber = -1;
  HDC dc = c->GetHandle();
  e.Ppi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
  if (e.Ppi <= 0) e.Ppi = 96;
  SetBkMode(dc, TRANSPARENT);
  e.Flags = e.Office ? kOfficeFlags : kGridFlags;
  // Literal ampersands are drawn as they are when the text has " & ". Preprocess chooses its
  // decoding by the same test.
  if (e.Office && text.find(" & ") != std::string::npos) e.Flags |= DT_NOPREFIX;
  if (!e.Wrap) e.Flags |= DT_END_ELLIPSIS;
  thread_local std::string key;  // reused: building the key allocates nothing once warm
  std::shared_ptr<TDrawnCaption> kept;
  TDrawnCaption recorded;
  std::string recordKey;  // the key of a caption being recorded (the shared one may be reused meanwhile)
  // Hit tests need the line geometry and always run the layout. Texts with "<#" are excluded
  // because Preprocess rewrites them, and long ones so that the cache stays small. A measuring
  // call is kept too: it has no runs, just the extents.
  if (!e.HitTestOnly && text.size() < 1024 && text.find("<#") == std::string::npos && OnlyTextTags(text)) {
    CaptionKey(key, e, text, c->Font(), brushColor, brushStyle);
    kept = DrawnCaptions().Find(key);
    if (!kept) {
      e.Record = &recorded.Texts;
      recordKey = key;
    }
  }
  if (kept) {
    // Font and brush are set for each run as they were when it was recorded, since the tags that
    // changed them aren't applied here.
    for (TRecordedText& t : kept->Texts) {
      RestoreFont(c, *t.Font);
      c->Brush()->SetColor(t.BrushColor);
      c->Brush()->SetStyle(t.BrushStyle);
      // The recorded flags never ask TextRect to change the text or the rectangle.
      c->TextRect(t.R, t.Text, ToTextFormat(t.Flags));
    }
    RestoreFont(c, *kept->FinalFont);
    e.Result = kept->Result;
    *e.PlainText = kept->PlainText;
    *e.FocusedTarget = kept->FocusedTarget;
    *e.AnchorTitle = kept->AnchorTitle;
    *e.ControlID = kept->ControlID;
    *e.ControlValue = kept->ControlValue;
    *e.ControlType = kept->ControlType;
    *e.ExtentX = kept->ExtentX;
    *e.ExtentY = kept->ExtentY;
    *e.LinkCount = kept->LinkCount;
    *e.HitLinkNumber = kept->HitLinkNumber;
    *e.ControlRect = kept->ControlRect;
  } else {
    try {
      e.Run(text);
    } catch (...) {
      // The rotated font is freed and the caller's font put back before the exception goes on. No
      // half-made caption is kept, because adding happens after a complete layout.
      if (e.RotFont) e.RotateClose();
      RestoreFont(c, e.BaseFont);
      throw;
    }
    if (e.RotFont) e.RotateClose();
    if (e.Record) {
      recorded.FinalFont = std::make_unique<TFont>();
      recorded.FinalFont->PixelsPerInch = c->Font()->PixelsPerInch;
      recorded.FinalFont->Assign(c->Font());
      recorded.Result = e.Result;
      recorded.PlainText = *e.PlainText;
      recorded.FocusedTarget = *e.FocusedTarget;
      recorded.AnchorTitle = *e.AnchorTitle;
      recorded.ControlID = *e.ControlID;
      recorded.ControlValue = *e.ControlValue;
      recorded.ControlType = *e.ControlType;
      recorded.ExtentX = *e.ExtentX;
      recorded.ExtentY = *e.ExtentY;
      recorded.LinkCount = *e.LinkCount;
      recorded.HitLinkNumber = *e.HitLinkNumber;
      recorded.ControlRect = *e.ControlRect;
      // Comes last, as it moves the recording away; the engine's Record pointer isn't used after
      // this.
      DrawnCaptions().Add(recordKey, std::make_shared<TDrawnCaption>(std::move(recorded)));
    }
  }
  // Office tags that change the pen put it back themselves, so just the grid engine needs this.
  if (!e.Office) {
    c->Pen()->SetColor(penColor);
    c->Pen()->SetWidth(penWidth);
  }
  c->Brush()->SetColor(brushColor);
  // The style follows the colour, so that a brush that was clear on entry ends up clear even if
  // setting a colour changes the style.
  c->Brush()->SetStyle(brushStyle);
  RestoreFont(c, e.BaseFont);
  return e.Result;
}

}  // namespace

// Both counts concern the cache of the calling thread. Drawing a kept caption again raises
// neither, so the second shows how often layout was really done.
std::size_t deahtml::KeptCaptionCount() { return DrawnCaptions().Size(); }
std::size_t deahtml::CaptionLayoutCount() { return DrawnCaptions().Layouts(); }

// Entry for the grid engine, with form controls and link titles. Without a canvas it returns false
// and leaves the outputs untouched. Otherwise it returns true when the pointer hits a link or a
// control, or a hit test finds the control id it was given.
bool HTMLDrawEx(TCanvas* Canvas, const std::string& Text, const TRect& Bounds, TCustomImageList* Images, int HitX,
                int HitY, int FocusedLinkIndex, int HotLinkNumber, int ShadowDepth, bool HitTestOnly,
                bool MeasureOnly, bool PrintMode, bool SelectedState, bool BlinkPhaseOn, bool HotOnlyStyle,
                bool WrapWords, bool ControlPressed, double PrintScale, TColor LinkColor, TColor HotBackColor,
                TColor HotTextColor, TColor ShadowTint, std::string& HitAnchor, std::string& PlainText,
                std::string& FocusedTarget, std::string& AnchorTitle, int& ExtentX, int& ExtentY, int& LinkCount,
                int& HitLinkNumber, TRect& HotRect, TRect& ControlRect, std::string& ControlID,
                std::string& ControlValue, std::string& ControlType, THTMLPictureCache* PictureCache,
                TPictureContainer* Pictures, HWND OwnerWindow) {
  if (!Canvas) return false;
  TEngine e;
  e.C = Canvas;
  e.Bounds = Bounds;
  e.Images = Images;
  e.HitX = HitX;
  e.HitY = HitY;
  e.FocusedLinkIndex = FocusedLinkIndex;
  e.HotLinkNumber = HotLinkNumber;
  e.ShadowDepth = ShadowDepth;
  e.HitTestOnly = HitTestOnly;
  e.MeasureOnly = MeasureOnly;
  e.PrintMode = PrintMode;
  e.Selected = SelectedState;
  e.BlinkOn = BlinkPhaseOn;
  e.HotOnly = HotOnlyStyle;
  e.Wrap = WrapWords;
  e.ControlPressed = ControlPressed;
  e.PrintScale = PrintScale;
  e.LinkColor = LinkColor;
  e.HotBack = HotBackColor;
  e.HotText = HotTextColor;
  e.ShadowTint = ShadowTint;
  e.Cache = PictureCache;
  e.Container = Pictures;
  e.Owner = OwnerWindow;
  e.HitAnchor = &HitAnchor;
  e.PlainText = &PlainText;
  e.FocusedTarget = &FocusedTarget;
  e.AnchorTitle = &AnchorTitle;
  e.ControlID = &ControlID;
  e.ControlValue = &ControlValue;
  e.ControlType = &ControlType;
  e.ExtentX = &ExtentX;
  e.ExtentY = &ExtentY;
  e.LinkCount = &LinkCount;
  e.HitLinkNumber = &HitLinkNumber;
  e.HotRect = &HotRect;
  e.ControlRect = &ControlRect;
  return RunEngine(e, Text);
}

// Entry for the Office engine. It has no control or title outputs, so these go to locals, which
// must live until RunEngine returns. The empty id also means that a hit test never looks for a
// control by name.
bool PanelHTMLDrawEx(TCanvas* Canvas, const std::string& Text, const TRect& Bounds, TCustomImageList* Images,
                     int HitX, int HitY, int FocusedLinkIndex, int HotLinkNumber, int ShadowDepth, bool HitTestOnly,
                     bool MeasureOnly, bool PrintMode, bool SelectedState, bool BlinkPhaseOn, bool HotOnlyStyle,
                     bool WrapWords, double PrintScale, TColor LinkColor, TColor HotBackColor, TColor HotTextColor,
                     TColor ShadowTint, std::string& HitAnchor, std::string& PlainText, std::string& FocusedTarget,
                     int& ExtentX, int& ExtentY, int& LinkCount, int& HitLinkNumber, TRect& HotRect,
                     THTMLPictureCache* PictureCache, TPictureContainer* Pictures, int LineGap) {
  if (!Canvas) return false;
  std::string title, id, value, type;
  TRect controlRect;
  TEngine e;
  // Selects the Office behaviour throughout: blanks trimmed at line edges, carried offsets, prefix
  // processing and the line gap.
  e.Office = true;
  e.LineGap = LineGap;
  e.C = Canvas;
  e.Bounds = Bounds;
  e.Images = Images;
  e.HitX = HitX;
  e.HitY = HitY;
  e.FocusedLinkIndex = FocusedLinkIndex;
  e.HotLinkNumber = HotLinkNumber;
  e.ShadowDepth = ShadowDepth;
  e.HitTestOnly = HitTestOnly;
  e.MeasureOnly = MeasureOnly;
  e.PrintMode = PrintMode;
  e.Selected = SelectedState;
  e.BlinkOn = BlinkPhaseOn;
  e.HotOnly = HotOnlyStyle;
  e.Wrap = WrapWords;
  e.PrintScale = PrintScale;
  e.LinkColor = LinkColor;
  e.HotBack = HotBackColor;
  e.HotText = HotTextColor;
  e.ShadowTint = ShadowTint;
  e.Cache = PictureCache;
  e.Container = Pictures;
  e.HitAnchor = &HitAnchor;
  e.PlainText = &PlainText;
  e.FocusedTarget = &FocusedTarget;
  e.AnchorTitle = &title;
  e.ControlID = &id;
  e.ControlValue = &value;
  e.ControlType = &type;
  e.ExtentX = &ExtentX;
  e.ExtentY = &ExtentY;
  e.LinkCount = &LinkCount;
  e.HitLinkNumber = &HitLinkNumber;
  e.HotRect = &HotRect;
  e.ControlRect = &controlRect;
  return RunEngine(e, Text);
}

// Passes its arguments on unchanged, so a change in PanelHTMLDrawEx acts here as well.
bool StatusBarHTMLDrawEx(TCanvas* Canvas, const std::string& Text, const TRect& Bounds, TCustomImageList* Images,
                         int HitX, int HitY, int FocusedLinkIndex, int HotLinkNumber, int ShadowDepth,
                         bool HitTestOnly, bool MeasureOnly, bool PrintMode, bool SelectedState, bool BlinkPhaseOn,
                         bool HotOnlyStyle, bool WrapWords, double PrintScale, TColor LinkColor, TColor HotBackColor,
                         TColor HotTextColor, TColor ShadowTint, std::string& HitAnchor, std::string& PlainText,
                         std::string& FocusedTarget, int& ExtentX, int& ExtentY, int& LinkCount, int& HitLinkNumber,
                         TRect& HotRect, THTMLPictureCache* PictureCache, TPictureContainer* Pictures, int LineGap) {
  return PanelHTMLDrawEx(Canvas, Text, Bounds, Images, HitX, HitY, FocusedLinkIndex, HotLinkNumber, ShadowDepth,
                         HitTestOnly, MeasureOnly, PrintMode, SelectedState, BlinkPhaseOn, HotOnlyStyle, WrapWords,
                         PrintScale, LinkColor, HotBackColor, HotTextColor, ShadowTint, HitAnchor, PlainText,
                         FocusedTarget, ExtentX, ExtentY, LinkCount, HitLinkNumber, HotRect, PictureCache, Pictures,
                         LineGap);
}

// The same forwarding for buttons; the layout doesn't learn which of the three Office entries was
// called.
bool OfficeButtonsHTMLDrawEx(TCanvas* Canvas, const std::string& Text, const TRect& Bounds,
                             TCustomImageList* Images, int HitX, int HitY, int FocusedLinkIndex, int HotLinkNumber,
                             int ShadowDepth, bool HitTestOnly, bool MeasureOnly, bool PrintMode, bool SelectedState,
                             bool BlinkPhaseOn, bool HotOnlyStyle, bool WrapWords, double PrintScale,
                             TColor LinkColor, TColor HotBackColor, TColor HotTextColor, TColor ShadowTint,
                             std::string& HitAnchor, std::string& PlainText, std::string& FocusedTarget,
                             int& ExtentX, int& ExtentY, int& LinkCount, int& HitLinkNumber, TRect& HotRect,
                             THTMLPictureCache* PictureCache, TPictureContainer* Pictures, int LineGap) {
  return PanelHTMLDrawEx(Canvas, Text, Bounds, Images, HitX, HitY, FocusedLinkIndex, HotLinkNumber, ShadowDepth,
                         HitTestOnly, MeasureOnly, PrintMode, SelectedState, BlinkPhaseOn, HotOnlyStyle, WrapWords,
                         PrintScale, LinkColor, HotBackColor, HotTextColor, ShadowTint, HitAnchor, PlainText,
                         FocusedTarget, ExtentX, ExtentY, LinkCount, HitLinkNumber, HotRect, PictureCache, Pictures,
                         LineGap);
}
