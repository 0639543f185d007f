// The rich edit control: messages, layout and painting, typing, caret and selection, and
// the framework's attributes and lines over it.
#include "platform/vcl/RichEdit.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinUser.h"

namespace {

CHARFORMAT2 ToCharFormat(const TRichCharFormat& F, DWORD Mask) {
  CHARFORMAT2 c;
  c.dwMask = Mask;
  c.dwEffects = (F.Bold ? CFE_BOLD : 0) | (F.Italic ? CFE_ITALIC : 0) | (F.Underline ? CFE_UNDERLINE : 0) |
                (F.StrikeOut ? CFE_STRIKEOUT : 0);
  // Points become twips, 20 to a point, so 12 is stored as 240.
  c.yHeight = F.Size * 20;
  c.yOffset = F.Offset;
  c.crTextColor = F.Color;
  c.bCharSet = static_cast<BYTE>(F.Charset);
  std::strncpy(c.szFaceName, F.FaceName.c_str(), sizeof c.szFaceName - 1);
  return c;
}

TRichCharFormat FromCharFormat(const CHARFORMAT2& C) {
  TRichCharFormat f;
  f.Bold = C.dwEffects & CFE_BOLD;
  f.Italic = C.dwEffects & CFE_ITALIC;
  f.Underline = C.dwEffects & CFE_UNDERLINE;
  f.StrikeOut = C.dwEffects & CFE_STRIKEOUT;
  // Whole points are kept: a height of 230 twips gives 11. Zero and negative heights become 1, so
  // that a size of 0 cannot reach the font.
  f.Size = std::max(1, static_cast<int>(C.yHeight / 20));
  f.Offset = C.yOffset;
  f.Color = (C.dwEffects & CFE_AUTOCOLOR) ? clBlack : C.crTextColor;
  f.Charset = C.bCharSet;
  f.FaceName = std::string(C.szFaceName, strnlen(C.szFaceName, sizeof C.szFaceName));
  return f;
}

// One piece of a laid-out line: characters of one format.
struct TPiece {
  // Format points at the format of a document run and is also compared by address, so pieces are
  // good only until the document changes. X counts from the left end of the line, before alignment
  // shifts it.
  int Start, Length;
  const TRichCharFormat* Format;
  int X, Width;
};
struct TLine {
  int Start, End;  // characters [Start, End), the break excluded
  int Y, Height, Ascent, Width;
  std::vector<TPiece> Pieces;
};

void SelectFormat(TCanvas& C, const TRichCharFormat& F, int Dpi) {
  TFont* font = C.Font();
  font->SetName(F.FaceName);
  // Points become pixels, rounded to the nearest: 10 points at 96 dpi give (960 + 36) / 72 = 13.
  // The negative sign asks for the character height without the internal leading.
  font->SetHeight(-(F.Size * Dpi + 36) / 72);
  TFontStyles st;
  if (F.Bold) st.Include(fsBold);
  if (F.Italic) st.Include(fsItalic);
  if (F.Underline) st.Include(fsUnderline);
  if (F.StrikeOut) st.Include(fsStrikeOut);
  font->SetStyle(st);
  font->SetColor(F.Color);
}

// The font metrics of each format met while laying out, and the format the canvas has.
struct TMetricsCache {
  // Formats are told apart by address, so a cache serves one unchanged document. Selected is right
  // only while the canvas font is changed through Select alone.
  std::vector<std::pair<const TRichCharFormat*, TEXTMETRIC>> Items;
  const TRichCharFormat* Selected = nullptr;
  void Select(TCanvas& C, const TRichCharFormat& F, int Dpi) {
    if (Selected == &F) return;
    SelectFormat(C, F, Dpi);
    Selected = &F;
  }
  // A known format is answered without selecting its font, so a caller that goes on to draw or
  // measure must call Select too. The reference lasts until the next new format grows Items.
  const TEXTMETRIC& Get(TCanvas& C, const TRichCharFormat& F, int Dpi) {
    for (auto& i : Items)
      if (i.first == &F) return i.second;
    Select(C, F, Dpi);
    TEXTMETRIC tm{};
    C.TextHeight("gh");
    GetTextMetrics(C.GetHandle(), &tm);
    Items.push_back({&F, tm});
    return Items.back().second;
  }
};

// Lays the paragraphs of Doc[First, Last) out into lines no wider than MaxWidth (no limit
// when 0 or less).
std::vector<TLine> Layout(TCanvas& C, const TRichDocument& Doc, int First, int Last, int MaxWidth, int Dpi,
                          TMetricsCache& Cache) {
  // Fills lines greedily: words are measured and placed while they fit, and finish closes the line
  // and carries y on. There is at least one line in the result, since the last finish runs even
  // for an empty range; CaretFromPoint relies on that when it asks for lines.back().
  std::vector<TLine> lines;
  const std::u16string& text = Doc.Text();
  const std::vector<TRichDocument::TRun> runs = Doc.Runs(First, Last - First);
  auto measure = [&](const TRichCharFormat& F, int Start, int Length) {
    Cache.Select(C, F, Dpi);
    return C.TextWidth(Utf16ToUtf8(text.substr(static_cast<size_t>(Start), static_cast<size_t>(Length))));
  };
  TLine line{First, First, 0, 0, 0, 0, {}};
  int x = 0;
  int maxAscent = 0, maxDescent = 0;
  auto account = [&](const TRichCharFormat& F) {
    const TEXTMETRIC& tm = Cache.Get(C, F, Dpi);
    // Offset is in twips: 120 at 96 dpi is 8 pixels. A raised piece adds to the ascent and a
    // lowered one to the descent, so the line grows to hold it.
    const int off = F.Offset * Dpi / 1440;
    maxAscent = std::max<int>(maxAscent, tm.tmAscent + std::max(0, off));
    maxDescent = std::max<int>(maxDescent, tm.tmDescent + std::max(0, -off));
  };
  int y = 0;
  auto finish = [&](int End, const TRichCharFormat& F) {
    // A line without pieces has no height yet and takes that of format F, so blank paragraphs keep
    // their space.
    if (maxAscent + maxDescent == 0) account(F);
    line.End = End;
    line.Y = y;
    line.Ascent = maxAscent;
    line.Height = maxAscent + maxDescent;
    line.Width = x;
    y += line.Height;
    lines.push_back(std::move(line));
    line = TLine{End, End, 0, 0, 0, 0, {}};
    x = 0;
    maxAscent = maxDescent = 0;
  };
  // Words (a stretch of non-blanks and the blanks after it), split where the format
  // changes; a word that does not fit goes to the next line.
  size_t r = 0;
  int i = First;
  const TRichCharFormat* last = runs.empty() ? &Doc.DefaultFormat : runs[0].Format;
  while (i < Last) {
    const char16_t c = text[static_cast<size_t>(i)];
    while (r < runs.size() && runs[r].Start + runs[r].Length <= i) ++r;
    const TRichCharFormat* fmt = r < runs.size() ? runs[r].Format : last;
    last = fmt;
    // Either character ends the line and belongs to no piece. The new line starts behind it, so a
    // text ending in one gets an empty last line.
    if (c == u'\r' || c == u'\v') {
      if (line.Pieces.empty()) account(*fmt);
      finish(i, *fmt);
      line.Start = line.End = i + 1;
      ++i;
      continue;
    }
    int j = i;
    while (j < Last && text[static_cast<size_t>(j)] != u' ' && text[static_cast<size_t>(j)] != u'\r' &&
           text[static_cast<size_t>(j)] != u'\v')
      ++j;
    while (j < Last && text[static_cast<size_t>(j)] == u' ') ++j;
    if (j == i) j = i + 1;
    // The word's pieces.
    std::vector<TPiece> word;
    int w = 0;
    // Positions only grow, so r only moves forward. A word going from plain to bold gives two
    // pieces, each measured in its own font; X stays 0 until the word's line is known.
    for (int k = i; k < j;) {
      while (r < runs.size() && runs[r].Start + runs[r].Length <= k) ++r;
      const TRichCharFormat* f = r < runs.size() ? runs[r].Format : last;
      const int end = r < runs.size() ? std::min(j, runs[r].Start + runs[r].Length) : j;
      const int pw = measure(*f, k, end - k);
      word.push_back({k, end - k, f, 0, pw});
      w += pw;
      k = end;
    }
    // With MaxWidth 100, 70 used and a word of 40, the line is closed and the word starts the next
    // one. Trailing blanks count in the 40. The first word of a line stays even if it is wider
    // than MaxWidth; it is not split.
    if (MaxWidth > 0 && !line.Pieces.empty() && x + w > MaxWidth) finish(i, *fmt), line.Start = i;
    for (TPiece& p : word) {
      p.X = x;
      x += p.Width;
      account(*p.Format);
      line.Pieces.push_back(p);
    }
    i = j;
  }
  finish(Last, *last);
  return lines;
}

}  // namespace

// ---------------------------------------------------------------------------------------
void TCustomRichEdit::Publish(TClassBuilder<TCustomRichEdit>& P) {
  P.Redeclare("TabStop", true);
  P.Redeclare("ParentColor", false);
  P.Bool("WordWrap", &TCustomRichEdit::WordWrap, &TCustomRichEdit::SetWordWrap, true)
      .Bool("PlainText", &TCustomRichEdit::PlainText, &TCustomRichEdit::SetPlainText, false)
      .Bool("ReadOnly", &TCustomRichEdit::ReadOnly, &TCustomRichEdit::SetReadOnly, false);
}
void TRichEdit::Publish(TClassBuilder<TRichEdit>& P) { (void)P; }

// The lines and attributes objects get this control and act on its document. The document's
// default format is taken from the control's font, and typing into the empty text starts with the
// same format through FInsertFormat.
TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TWinControl(AOwner),
      FLines(std::make_unique<TRichEditStrings>(this)),
      FSelAttributes(std::make_unique<TTextAttributes>(this, true)),
      FDefAttributes(std::make_unique<TTextAttributes>(this, false)) {
  SetBounds(0, 0, 185, 89);
  FTabStop = true;
  SetColor(clWindow);
  FParentColor = false;
  FDoc.DefaultFormat.FaceName = Font()->GetName();
  FDoc.DefaultFormat.Size = Font()->GetSize();
  FDoc.Clear();
  FInsertFormat = FDoc.DefaultFormat;
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
}

// No layout is stored, so a repaint is enough: Render breaks the lines anew.
void TCustomRichEdit::SetWordWrap(bool Value) {
  if (Value == FWordWrap) return;
  FWordWrap = Value;
  Invalidate();
}

// Both ends are clamped to the text and a negative End means its end. Start becomes the anchor
// even when it is the larger one: SetSel(7, 3) selects 3 to 7 with FAnchor 7, which lets Shift
// with an arrow key go on from the other end.
void TCustomRichEdit::SetSel(int Start, int End) {
  const int n = FDoc.Length();
  Start = std::clamp(Start, 0, n);
  End = End < 0 ? n : std::clamp(End, 0, n);
  FAnchor = Start;
  const int s = std::min(Start, End), e = std::max(Start, End);
  if (s == FSelStart && e - s == FSelLength) return;
  FSelStart = s;
  FSelLength = e - s;
  // Attributes chosen for the next typed character belong to the old caret position and are
  // dropped when it moves.
  FInsertFormatSet = false;
  if (HandleAllocated()) Invalidate();
  SelectionChange();
}

void TCustomRichEdit::SetSelStart(int Value) { SetSel(Value, Value); }
void TCustomRichEdit::SetSelLength(int Value) { SetSel(FSelStart, FSelStart + std::max(0, Value)); }
void TCustomRichEdit::SelectAll() { SetSel(0, -1); }

std::string TCustomRichEdit::SelText() const {
  return Utf16ToUtf8(FDoc.Text().substr(static_cast<size_t>(FSelStart), static_cast<size_t>(FSelLength)));
}

// Replaces the selection. FReadOnly is not looked at here; DefaultHandler checks it for keys.
void TCustomRichEdit::SetSelText(const std::string& Value) { InsertTyped(Utf8ToUtf16(Value)); }

void TCustomRichEdit::Clear() {
  FDoc.Clear();
  FSelStart = FSelLength = FAnchor = 0;
  FInsertFormat = FDoc.DefaultFormat;
  FInsertFormatSet = false;
  ContentChanged();
}

// The common path for typing, setting SelText and deleting, which is an empty S. The format is
// settled before the deletion: a pending insert format wins, then the first selected character,
// the character before the caret, the first of the text, and for an empty document FInsertFormat.
void TCustomRichEdit::InsertTyped(const std::u16string& S) {
  const TRichCharFormat f = FInsertFormatSet ? FInsertFormat
                            : FSelLength > 0 ? FDoc.FormatAt(FSelStart)
                            : FSelStart > 0  ? FDoc.FormatAt(FSelStart - 1)
                            : FDoc.Length() > 0 ? FDoc.FormatAt(0)
                                                : FInsertFormat;
  FDoc.Delete(FSelStart, FSelLength);
  const int before = FDoc.Length();
  FDoc.Insert(FSelStart, S, f);
  // Moves by the growth of the document rather than by S.size(), so the caret is right whatever
  // number of characters Insert stored.
  FSelStart += FDoc.Length() - before;
  FSelLength = 0;
  FAnchor = FSelStart;
  FInsertFormatSet = false;
  ContentChanged();
  SelectionChange();
}

std::string TCustomRichEdit::GetRtf(bool Selection) const {
  return Selection ? FDoc.WriteRtf(FSelStart, FSelLength) : FDoc.WriteRtf();
}

void TCustomRichEdit::SetRtf(const std::string& Rtf, bool Selection) {
  if (Selection) {
    const int before = FDoc.Length();
    FDoc.ReadRtf(Rtf, FSelStart, FSelLength);
    // The length before still counted the selection, so it is added back: 10 characters with 3
    // replaced by 5 give 12, and 12 - 10 + 3 moves the caret by 5.
    FSelStart += FDoc.Length() - before + FSelLength;
    FSelLength = 0;
  } else {
    FDoc.ReadRtf(Rtf);
    FSelStart = FSelLength = 0;
  }
  FAnchor = FSelStart;
  ContentChanged();
}

void TCustomRichEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomRichEdit::SelectionChange() {
  if (OnSelectionChange) OnSelectionChange(this);
}

// The size request lays the whole document out again, so several edits in a row cost that many
// layouts.
void TCustomRichEdit::ContentChanged() {
  if (HandleAllocated()) Invalidate();
  Change();
  SendRequestResize();
}

TPoint TCustomRichEdit::ContentSize() {
  HDC dc = CreateCompatibleDC(nullptr);
  int w = 0, h = 0;
  // Measures without drawing. Render stops at the bottom of its rectangle, so 1 << 20 pixels
  // leaves room for very long texts; a width of 0 turns wrapping off.
  Render(dc, TRect{0, 0, FWordWrap ? ClientWidth() : 0, 1 << 20}, 0, FDoc.Length(), false, &h, &w);
  DeleteDC(dc);
  return TPoint{w, h};
}

void TCustomRichEdit::SendRequestResize() {
  const TPoint size = ContentSize();
  const int w = FWordWrap ? Width() : size.X;
  RequestSize(TRect{Left(), Top(), Left() + w, Top() + size.Y});
}

void TCustomRichEdit::RequestSize(const TRect& Rect) {
  if (OnResizeRequest) OnResizeRequest(this, Rect);
}

// Paints or measures the characters from First as far as they fit in R and returns the position
// where the next part must start, which lets EM_FORMATRANGE callers print page by page. A negative
// Last means the end of the text, and a rectangle without width turns wrapping and alignment off.
int TCustomRichEdit::Render(HDC DC, const TRect& R, int First, int Last, bool Draw, int* UsedHeight,
                            int* UsedWidth) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  const int dpi = std::max(1, GetDeviceCaps(DC, LOGPIXELSY));
  First = std::clamp(First, 0, FDoc.Length());
  Last = Last < 0 ? FDoc.Length() : std::clamp(Last, First, FDoc.Length());
  const int maxWidth = R.Right - R.Left;
  TMetricsCache cache;
  std::vector<TLine> lines = Layout(canvas, FDoc, First, Last, maxWidth, dpi, cache);
  int end = First, used = 0, widest = 0;
  const bool focused = Draw && HandleAllocated() && Focused();
  const int selS = FSelStart, selE = FSelStart + FSelLength;
  canvas.Brush()->SetStyle(bsClear);
  for (size_t li = 0; li < lines.size(); ++li) {
    const TLine& line = lines[li];
    // The first line is taken even when it is taller than the rectangle; otherwise a caller going
    // from page to page would get First back and not move on.
    if (li > 0 && line.Y + line.Height > R.Bottom - R.Top) break;
    int shift = 0;
    if (maxWidth > 0) {
      const TAlignment a = FDoc.ParagraphAlignment(FDoc.ParagraphOf(line.Start));
      if (a == taRightJustify) shift = maxWidth - line.Width;
      else if (a == taCenter) shift = (maxWidth - line.Width) / 2;
    }
    if (Draw) {
      for (const TPiece& p : line.Pieces) {
        const TEXTMETRIC& tm = cache.Get(canvas, *p.Format, dpi);
        // Get may have answered from the cache with another font still selected, so the font for
        // drawing is selected here.
        cache.Select(canvas, *p.Format, dpi);
        const int off = p.Format->Offset * dpi / 1440;
        const int x = R.Left + shift + p.X;
        // Puts the pieces on one baseline: with a line ascent of 20 and a font ascent of 12 the
        // text starts 8 pixels below the line's top, and a raised piece higher by its offset.
        const int y = R.Top + line.Y + line.Ascent - tm.tmAscent - off;
        const std::u16string t = FDoc.Text().substr(static_cast<size_t>(p.Start), static_cast<size_t>(p.Length));
        // The selected part on the highlight colour.
        const int s = std::max(selS, p.Start), e = std::min(selE, p.Start + p.Length);
        // Selection 15 to 30 over a piece 10 to 20 gives s 15 and e 20; the widths of the first 5
        // and 10 characters bound the highlight. The brush then goes back to clear so that TextOut
        // does not fill behind the letters.
        if (focused && s < e) {
          const int x1 = x + canvas.TextWidth(Utf16ToUtf8(t.substr(0, static_cast<size_t>(s - p.Start))));
          const int x2 = x + canvas.TextWidth(Utf16ToUtf8(t.substr(0, static_cast<size_t>(e - p.Start))));
          canvas.Brush()->SetStyle(bsSolid);
          canvas.Brush()->SetColor(clHighlight);
          canvas.FillRect(TRect{x1, R.Top + line.Y, x2, R.Top + line.Y + line.Height});
          canvas.Brush()->SetStyle(bsClear);
        }
        canvas.TextOut(x, y, Utf16ToUtf8(t));
      }
      // The caret.
      if (focused && FSelLength == 0 && FSelStart >= line.Start && FSelStart <= line.End) {
        // Stays here for a line without pieces; otherwise the loop ends with the last piece that
        // starts at or before the caret and adds the width of its characters up to it.
        int cx = R.Left + shift;
        for (const TPiece& p : line.Pieces) {
          if (FSelStart < p.Start) break;
          cache.Select(canvas, *p.Format, dpi);
          const int n = std::min(FSelStart, p.Start + p.Length) - p.Start;
          cx = R.Left + shift + p.X +
               canvas.TextWidth(Utf16ToUtf8(FDoc.Text().substr(static_cast<size_t>(p.Start), static_cast<size_t>(n))));
        }
        canvas.Pen()->SetColor(clBlack);
        canvas.MoveTo(cx, R.Top + line.Y);
        canvas.LineTo(cx, R.Top + line.Y + line.Height);
      }
    }
    used = line.Y + line.Height;
    widest = std::max(widest, line.Width);
    // The next line's start lies behind a break, so the break is not laid out again by the
    // following call.
    end = li + 1 < lines.size() ? lines[li + 1].Start : Last;
  }
  canvas.SetHandle(nullptr);
  if (UsedHeight) *UsedHeight = used;
  if (UsedWidth) *UsedWidth = widest;
  return end;
}

void TCustomRichEdit::PaintWindow(HDC DC) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Brush()->SetColor(Color());
  canvas.FillRect(ClientRect());
  canvas.SetHandle(nullptr);
  // One pixel is left free at the left and top. Without wrapping the right side of 0 gives a width
  // of -1, which Layout takes as no limit.
  Render(DC, TRect{1, 1, FWordWrap ? ClientWidth() - 1 : 0, ClientHeight()}, 0, FDoc.Length(), true);
}

// Finds the text position for a point by laying the text out on a memory context. A point right of
// a line's text gives the line's end, and one below the text falls to the last line.
int TCustomRichEdit::CaretFromPoint(int X, int Y) {
  HDC dc = CreateCompatibleDC(nullptr);
  TCanvas canvas;
  canvas.SetHandle(dc);
  const int maxWidth = FWordWrap ? ClientWidth() - 1 : 0;
  TMetricsCache cache;
  std::vector<TLine> lines = Layout(canvas, FDoc, 0, FDoc.Length(), maxWidth, 96, cache);
  int result = FDoc.Length();
  for (const TLine& line : lines) {
    if (Y >= line.Y + line.Height + 1 && &line != &lines.back()) continue;
    result = line.End;
    for (const TPiece& p : line.Pieces) {
      cache.Select(canvas, *p.Format, 96);
      for (int k = 0; k <= p.Length; ++k) {
        const int w = canvas.TextWidth(
            Utf16ToUtf8(FDoc.Text().substr(static_cast<size_t>(p.Start), static_cast<size_t>(k))));
        // Takes the first prefix that reaches X: with p.X 0, widths 0, 8 and 16 and X 10, 1 + 8
        // falls short and 1 + 16 does not, so the caret goes behind the second character.
        if (1 + p.X + w >= X) {
          result = p.Start + k;
          goto done;
        }
      }
    }
    break;
  }
done:
  canvas.SetHandle(nullptr);
  DeleteDC(dc);
  return result;
}

void TCustomRichEdit::KeyDown(WORD& Key, TShiftState Shift) { TWinControl::KeyDown(Key, Shift); }

// ---------------------------------------------------------------------------------------
LRESULT TCustomRichEdit::RichMessage(TMessage& Message, bool& Handled) {
  // Assumed handled; the default case clears it, and WndProc then goes on with its own messages
  // and the base class.
  Handled = true;
  switch (Message.Msg) {
    // The window text is the document's plain text, paragraphs joined by CR LF.
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(FDoc.PlainText("\r\n").size());
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      const int size = static_cast<int>(Message.WParam);
      if (!buffer || size <= 0) return 0;
      const std::string text = FDoc.PlainText("\r\n");
      // One byte is kept for the closing zero: a buffer of 5 gets at most 4 bytes of text, and the
      // result does not count the zero.
      const int n = std::min<int>(static_cast<int>(text.size()), size - 1);
      std::copy(text.begin(), text.begin() + n, buffer);
      buffer[n] = 0;
      return n;
    }
    case WM_SETTEXT:
      FLines->SetText(Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "");
      return 1;
    case EM_EXGETSEL: {
      auto* r = reinterpret_cast<CHARRANGE*>(Message.LParam);
      if (r) *r = CHARRANGE{FSelStart, FSelStart + FSelLength};
      return 0;
    }
    case EM_EXSETSEL: {
      auto* r = reinterpret_cast<const CHARRANGE*>(Message.LParam);
      if (r) SetSel(r->cpMin, r->cpMax);
      return FSelStart + FSelLength;
    }
    case EM_GETCHARFORMAT: {
      auto* c = reinterpret_cast<CHARFORMAT2*>(Message.LParam);
      if (!c) return 0;
      uint32_t mask = CFM_ALL;
      TRichCharFormat f;
      if (Message.WParam & SCF_SELECTION) {
        // With nothing selected, a pending insert format is what the next typed character gets, so
        // that is reported.
        f = FSelLength == 0 && FInsertFormatSet ? FInsertFormat : FDoc.GetFormat(FSelStart, FSelLength, mask);
      } else {
        f = FDoc.DefaultFormat;
      }
      *c = ToCharFormat(f, mask);
      return mask;
    }
    case EM_SETCHARFORMAT: {
      auto* c = reinterpret_cast<const CHARFORMAT2*>(Message.LParam);
      if (!c) return 0;
      const TRichCharFormat f = FromCharFormat(*c);
      // SCF_ALL changes the text and the default format, SCF_SELECTION the selected text, and
      // neither flag the default format. dwMask picks the attributes to apply.
      if (Message.WParam & SCF_ALL) {
        FDoc.SetFormat(0, FDoc.Length(), f, c->dwMask);
        FDoc.DefaultFormat.Apply(f, c->dwMask);
      } else if (Message.WParam & SCF_SELECTION) {
        if (FSelLength == 0) {
          // Starts from the format InsertTyped would use. A format already pending is kept, so
          // setting bold and then italic gives both.
          if (!FInsertFormatSet)
            FInsertFormat = FSelStart > 0 ? FDoc.FormatAt(FSelStart - 1) : FDoc.Length() ? FDoc.FormatAt(0) : FInsertFormat;
          FInsertFormat.Apply(f, c->dwMask);
          FInsertFormatSet = true;
          return 1;
        }
        FDoc.SetFormat(FSelStart, FSelLength, f, c->dwMask);
      } else {
        FDoc.DefaultFormat.Apply(f, c->dwMask);
        // An empty document has no character to take a format from, and InsertTyped then uses
        // FInsertFormat, so it must follow the new default.
        if (FDoc.Length() == 0) FInsertFormat.Apply(f, c->dwMask);
      }
      ContentChanged();
      return 1;
    }
    case EM_SETPARAFORMAT: {
      auto* p = reinterpret_cast<const PARAFORMAT2*>(Message.LParam);
      if (!p || !(p->dwMask & PFM_ALIGNMENT)) return 0;
      const TAlignment a = p->wAlignment == PFA_RIGHT ? taRightJustify : p->wAlignment == PFA_CENTER ? taCenter : taLeftJustify;
      // Every paragraph from the selection's start to its end is set, including the one the end
      // lies in; with no selection that is the caret's paragraph.
      for (int i = FDoc.ParagraphOf(FSelStart); i <= FDoc.ParagraphOf(FSelStart + FSelLength); ++i)
        FDoc.SetParagraphAlignment(i, a);
      ContentChanged();
      return 1;
    }
    case EM_GETPARAFORMAT: {
      auto* p = reinterpret_cast<PARAFORMAT2*>(Message.LParam);
      if (!p) return 0;
      const TAlignment a = FDoc.ParagraphAlignment(FDoc.ParagraphOf(FSelStart));
      p->dwMask = PFM_ALIGNMENT;
      p->wAlignment = a == taRightJustify ? PFA_RIGHT : a == taCenter ? PFA_CENTER : PFA_LEFT;
      return p->dwMask;
    }
    case EM_STREAMIN: {
      auto* es = reinterpret_cast<EDITSTREAM*>(Message.LParam);
      if (!es || !es->pfnCallback) return 0;
      // All the data is gathered before it is used, so a UTF-8 character split between two calls
      // of pfnCallback is converted whole. An error or a call that delivers nothing ends the loop;
      // what came before is still put in.
      std::string data;
      BYTE buf[4096];
      for (;;) {
        LONG done = 0;
        es->dwError = es->pfnCallback(es->dwCookie, buf, sizeof buf, &done);
        if (es->dwError != 0 || done <= 0) break;
        data.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(done));
      }
      const bool sel = Message.WParam & SFF_SELECTION;
      // RTF needs both the flag and the opening {\rtf; other data goes in as plain text.
      if ((Message.WParam & SF_RTF) && data.rfind("{\\rtf", 0) == 0) {
        SetRtf(data, sel);
      } else {
        if (!sel) {
          FDoc.Clear();
          FSelStart = FSelLength = 0;
        }
        InsertTyped(Utf8ToUtf16(data));
      }
      return static_cast<LRESULT>(data.size());
    }
    case EM_STREAMOUT: {
      auto* es = reinterpret_cast<EDITSTREAM*>(Message.LParam);
      if (!es || !es->pfnCallback) return 0;
      const bool sel = Message.WParam & SFF_SELECTION;
      std::string data = (Message.WParam & SF_RTF) ? GetRtf(sel) : sel ? SelText() : FDoc.PlainText();
      size_t pos = 0;
      while (pos < data.size()) {
        LONG done = 0;
        const LONG n = static_cast<LONG>(std::min<size_t>(4096, data.size() - pos));
        // The callback may take less than offered, so pos moves by done. 10000 bytes taken in full
        // go out as 4096, 4096 and 1808.
        es->dwError = es->pfnCallback(es->dwCookie, reinterpret_cast<BYTE*>(data.data() + pos), n, &done);
        if (es->dwError != 0 || done <= 0) break;
        pos += static_cast<size_t>(done);
      }
      return static_cast<LRESULT>(pos);
    }
    case EM_REQUESTRESIZE:
      SendRequestResize();
      return 0;
    case EM_SETEVENTMASK: {
      const DWORD old = FEventMask;
      FEventMask = static_cast<DWORD>(Message.LParam);
      return old;
    }
    case EM_GETEVENTMASK: return FEventMask;
    case EM_SETBKGNDCOLOR: {
      const TColor old = BackgroundColor;
      BackgroundColor = Message.WParam ? clWindow : static_cast<TColor>(Message.LParam);
      return old;
    }
    case EM_FORMATRANGE: {
      auto* fr = reinterpret_cast<FORMATRANGE*>(Message.LParam);
      if (!fr || !Message.WParam) return 0;  // no range: nothing cached to release
      HDC dc = fr->hdc;
      const int dpx = std::max(1, GetDeviceCaps(dc, LOGPIXELSX)), dpy = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
      // Twips to the nearest pixel: 700 at 150 dpi is 72.9, and (105000 + 720) / 1440 gives 73.
      // The product is formed in long long so that large values do not overflow.
      auto px = [](LONG Twips, int Dpi) { return static_cast<int>((static_cast<long long>(Twips) * Dpi + 720) / 1440); };
      const TRect r{px(fr->rc.left, dpx), px(fr->rc.top, dpy), px(fr->rc.right, dpx), px(fr->rc.bottom, dpy)};
      const bool wrap = FWordWrap;
      const int end = Render(dc, wrap ? r : TRect{r.Left, r.Top, r.Left, r.Bottom}, fr->chrg.cpMin,
                             fr->chrg.cpMax < 0 ? -1 : fr->chrg.cpMax, true);
      // The caller can pass this back as cpMin for the next page until it reaches the end of the
      // text.
      return end;
    }
    default: Handled = false; return 0;
  }
}

void TCustomRichEdit::WndProc(TMessage& Message) {
  bool handled = false;
  const LRESULT r = RichMessage(Message, handled);
  if (handled) {
    Message.Result = r;
    return;
  }
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      // Asks for arrows, characters and all other keys, so a dialog does not use them to move
      // between controls.
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
      return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      TWinControl::WndProc(Message);
      // The highlight and the caret are drawn only with the focus, so gaining or losing it needs a
      // repaint.
      if (HandleAllocated()) Invalidate();
      return;
    case WM_LBUTTONDOWN: {
      TWinControl::WndProc(Message);
      if (CanFocus() && !Focused()) SetFocus();
      const int at = CaretFromPoint(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      if (Message.WParam & MK_SHIFT) SetSel(FAnchor, at);  // the anchor stays
      else SetSel(at, at);
      return;
    }
    default: break;
  }
  TWinControl::WndProc(Message);
}

void TCustomRichEdit::DefaultHandler(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    const char32_t c = char32_t(Message.WParam);
    // Control characters other than Enter and Tab are refused. Backspace comes as a character too,
    // but its deletion is done under VK_BACK.
    if (FReadOnly || c == 0 || (c < 0x20 && c != u'\r' && c != u'\t')) return;
    std::u16string s = c == u'\r' ? std::u16string(u"\r") : Utf8ToUtf16(CodePointToUtf8(c));
    InsertTyped(s);
    return;
  }
  if (Message.Msg == WM_KEYDOWN) {
    const WORD key = static_cast<WORD>(Message.WParam);
    const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    // The caret is the end of the selection opposite the anchor: with 3 to 7 selected and FAnchor
    // 3 it is 7, with FAnchor 7 it is 3.
    const int caret = FSelLength == 0 ? FSelStart : (FAnchor == FSelStart ? FSelStart + FSelLength : FSelStart);
    auto moveTo = [&](int Pos) {
      // Clamping lets the callers step past either end of the text. With Shift the selection then
      // runs from the anchor to Pos; without it the selection collapses there.
      Pos = std::clamp(Pos, 0, FDoc.Length());
      if (shift) {
        const int anchor = FAnchor;
        SetSel(anchor, Pos);
        FAnchor = anchor;
      } else {
        SetSel(Pos, Pos);
      }
    };
    const std::u16string& t = FDoc.Text();
    switch (key) {
      // Without Shift an arrow first collapses a selection to its edge: with 3 to 7 selected, Left
      // goes to 3 and Right to 7.
      case VK_LEFT: moveTo(FSelLength && !shift ? FSelStart : caret - 1); return;
      case VK_RIGHT: moveTo(FSelLength && !shift ? FSelStart + FSelLength : caret + 1); return;
      case VK_HOME: {
        if (ctrl) return moveTo(0);
        // Goes back to the start of the paragraph, not of the wrapped line, as only \r stops it.
        int p = caret;
        while (p > 0 && t[static_cast<size_t>(p - 1)] != u'\r') --p;
        return moveTo(p);
      }
      case VK_END: {
        if (ctrl) return moveTo(FDoc.Length());
        int p = caret;
        while (p < FDoc.Length() && t[static_cast<size_t>(p)] != u'\r') ++p;
        return moveTo(p);
      }
      case VK_UP: case VK_DOWN: {
        // To the same column of the paragraph above or below.
        int start = caret;
        while (start > 0 && t[static_cast<size_t>(start - 1)] != u'\r') --start;
        const int column = caret - start;
        int p;
        if (key == VK_UP) {
          if (start == 0) return;
          int prev = start - 1;
          while (prev > 0 && t[static_cast<size_t>(prev - 1)] != u'\r') --prev;
          // A shorter paragraph caps the column: in "ab\rcdef" with the caret behind f, start is 3
          // and column 4, so p is min(0 + 4, 2), behind b.
          p = std::min(prev + column, start - 1);
        } else {
          int next = caret;
          while (next < FDoc.Length() && t[static_cast<size_t>(next)] != u'\r') ++next;
          if (next >= FDoc.Length()) return;
          ++next;
          int e = next;
          while (e < FDoc.Length() && t[static_cast<size_t>(e)] != u'\r') ++e;
          p = std::min(next + column, e);
        }
        return moveTo(p);
      }
      case VK_BACK:
        if (FReadOnly) return;
        // Selects the character before the caret and lets InsertTyped delete it by putting nothing
        // in its place; at the start of the text nothing happens.
        if (FSelLength == 0 && FSelStart > 0) SetSel(FSelStart - 1, FSelStart);
        if (FSelLength) InsertTyped(u"");
        return;
      case VK_DELETE:
        if (FReadOnly) return;
        if (FSelLength == 0 && FSelStart < FDoc.Length()) SetSel(FSelStart, FSelStart + 1);
        if (FSelLength) InsertTyped(u"");
        return;
      case 'A':
        if (ctrl) SelectAll();
        return;
      default: break;
    }
  }
  TWinControl::DefaultHandler(Message);
}

// ---------------------------------------------------------------------------------------
CHARFORMAT2 TTextAttributes::Get() const {
  // Works through the control's messages, so no format is kept here: FSelection chooses between
  // the selection and the default format at each call.
  CHARFORMAT2 c;
  FEdit->Perform(EM_GETCHARFORMAT, FSelection ? SCF_SELECTION : SCF_DEFAULT, LPARAM(&c));
  return c;
}

void TTextAttributes::Set(CHARFORMAT2& Format) const {
  FEdit->Perform(EM_SETCHARFORMAT, FSelection ? SCF_SELECTION : SCF_DEFAULT, LPARAM(&Format));
}

std::string TTextAttributes::Name() const { return Get().szFaceName; }
void TTextAttributes::SetName(const std::string& Value) {
  CHARFORMAT2 c;
  // The mask names the face alone, so the other attributes of the text keep their values; SetSize
  // and SetColor work the same way.
  c.dwMask = CFM_FACE;
  std::strncpy(c.szFaceName, Value.c_str(), sizeof c.szFaceName - 1);
  Set(c);
}
int TTextAttributes::Size() const { return Get().yHeight / 20; }
void TTextAttributes::SetSize(int Value) {
  CHARFORMAT2 c;
  c.dwMask = CFM_SIZE;
  c.yHeight = Value * 20;
  Set(c);
}
TFontStyles TTextAttributes::Style() const {
  const CHARFORMAT2 c = Get();
  TFontStyles s;
  if (c.dwEffects & CFE_BOLD) s.Include(fsBold);
  if (c.dwEffects & CFE_ITALIC) s.Include(fsItalic);
  if (c.dwEffects & CFE_UNDERLINE) s.Include(fsUnderline);
  if (c.dwEffects & CFE_STRIKEOUT) s.Include(fsStrikeOut);
  return s;
}
void TTextAttributes::SetStyle(TFontStyles Value) {
  CHARFORMAT2 c;
  // All four style bits are masked, so a style missing from Value is switched off.
  c.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
  c.dwEffects = (Value.Contains(fsBold) ? CFE_BOLD : 0) | (Value.Contains(fsItalic) ? CFE_ITALIC : 0) |
                (Value.Contains(fsUnderline) ? CFE_UNDERLINE : 0) | (Value.Contains(fsStrikeOut) ? CFE_STRIKEOUT : 0);
  Set(c);
}
TColor TTextAttributes::Color() const { return Get().crTextColor; }
void TTextAttributes::SetColor(TColor Value) {
  CHARFORMAT2 c;
  c.dwMask = CFM_COLOR;
  c.crTextColor = Value;
  Set(c);
}
int TTextAttributes::Charset() const { return Get().bCharSet; }

void TTextAttributes::Assign(TPersistent* Source) {
  if (auto* a = dynamic_cast<TTextAttributes*>(Source)) {
    CHARFORMAT2 c = a->Get();
    c.dwMask = CFM_ALL;
    Set(c);
    return;
  }
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    // Each setter sends its own message, so a font arrives as four separate changes.
    SetName(f->GetName());
    SetSize(f->GetSize());
    SetStyle(f->GetStyle());
    SetColor(f->GetColor());
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------------------------------
namespace {
// Each break starts a new entry, so "a\r" gives "a" and an empty one, and an empty string gives
// one empty entry.
std::vector<std::string> SplitParagraphs(const std::string& S) {
  std::vector<std::string> r(1);
  for (char c : S) {
    if (c == '\r' || c == '\v') r.emplace_back();
    else r.back() += c;
  }
  return r;
}
}  // namespace

std::string TRichEditStrings::Get(int Index) const {
  std::vector<std::string> p = SplitParagraphs(FEdit->FDoc.PlainText("\r"));
  if (Index < 0 || Index >= static_cast<int>(p.size())) Error("List index out of bounds (%d)", Index);
  return p[static_cast<size_t>(Index)];
}

int TRichEditStrings::GetCount() const {
  // An empty document counts as no lines, though SplitParagraphs would give one.
  if (FEdit->FDoc.Length() == 0) return 0;
  return static_cast<int>(SplitParagraphs(FEdit->FDoc.PlainText("\r")).size());
}

void TRichEditStrings::Put(int Index, const std::string& S) {
  Delete(Index);
  Insert(Index, S);
}

void TRichEditStrings::Insert(int Index, const std::string& S) {
  TRichDocument& d = FEdit->FDoc;
  const std::u16string& t = d.Text();
  const int count = GetCount();
  if (Index < 0 || Index > count) Error("List index out of bounds (%d)", Index);
  int pos = 0;
  for (int i = 0; i < Index; ++i) {
    while (pos < d.Length() && t[static_cast<size_t>(pos)] != u'\r') ++pos;
    if (pos < d.Length()) ++pos;
  }
  std::u16string s = Utf8ToUtf16(S);
  const TRichCharFormat f = d.Length() ? d.FormatAt(std::max(0, pos - 1)) : d.DefaultFormat;
  // The break goes in front when appending and behind otherwise: on "a\rb", inserting x at 1 gives
  // "a\rx\rb" and at 2 "a\rb\rx". An empty document gets no break.
  if (Index == count && count > 0) d.Insert(d.Length(), u"\r" + s, f);
  else if (count == 0) d.Insert(0, s, f);
  else d.Insert(pos, s + u"\r", f);
  FEdit->ContentChanged();
}

void TRichEditStrings::Delete(int Index) {
  TRichDocument& d = FEdit->FDoc;
  const std::u16string& t = d.Text();
  const int count = GetCount();
  if (Index < 0 || Index >= count) Error("List index out of bounds (%d)", Index);
  int start = 0;
  for (int i = 0; i < Index; ++i) {
    while (start < d.Length() && t[static_cast<size_t>(start)] != u'\r') ++start;
    ++start;
  }
  int end = start;
  while (end < d.Length() && t[static_cast<size_t>(end)] != u'\r') ++end;
  // On "a\rb", deleting 0 removes "a\r" and deleting 1 removes "\rb", so no empty paragraph is
  // left.
  if (end < d.Length()) ++end;
  else if (start > 0) --start;  // the last paragraph takes the mark before it
  d.Delete(start, end - start);
  FEdit->ContentChanged();
}

void TRichEditStrings::Clear() { FEdit->Clear(); }

std::string TCustomRichEdit::GetText() const { return FDoc.PlainText("\r\n"); }

void TCustomRichEdit::SetTextValue(const std::string& Value) { FLines->SetText(Value); }

// Ends the last line with CR LF too, unlike the control's own GetText; SetText takes one such
// break off again, so text written back does not gain a line.
std::string TRichEditStrings::GetText() const {
  if (FEdit->FDoc.Length() == 0) return {};
  return FEdit->FDoc.PlainText("\r\n") + "\r\n";
}

void TRichEditStrings::SetText(const std::string& Value) {
  TRichDocument& d = FEdit->FDoc;
  // Copied before Clear so that the new text gets the default format as it was.
  const TRichCharFormat f = d.DefaultFormat;
  d.Clear();
  std::string v = Value;
  // Takes off one final line break and no more: "a\r\n\r\n" becomes "a\r\n".
  if (v.size() >= 2 && v.compare(v.size() - 2, 2, "\r\n") == 0) v.resize(v.size() - 2);
  else if (!v.empty() && v.back() == '\n') v.pop_back();
  d.Insert(0, Utf8ToUtf16(v), f);
  FEdit->FSelStart = FEdit->FSelLength = 0;
  FEdit->ContentChanged();
}

void TRichEditStrings::LoadFromStream(TStream& Stream) {
  // Reads from the stream's current position to its end.
  std::string data(static_cast<size_t>(Stream.Size() - Stream.Position()), '\0');
  if (!data.empty()) Stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  // Data counts as RTF by its opening {\rtf, unless FPlainText is set; then the markup itself
  // becomes the text. A UTF-8 byte order mark is taken off so that it does not turn into a
  // character.
  if (!FEdit->FPlainText && data.rfind("{\\rtf", 0) == 0) FEdit->SetRtf(data);
  else SetText(data.rfind("\xEF\xBB\xBF", 0) == 0 ? data.substr(3) : data);
}

void TRichEditStrings::SaveToStream(TStream& Stream) const {
  // FPlainText decides here as in LoadFromStream, so a plain text control writes no formats.
  const std::string data = FEdit->FPlainText ? GetText() : FEdit->GetRtf();
  if (!data.empty()) Stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}
