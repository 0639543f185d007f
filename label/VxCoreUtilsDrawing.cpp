// VxCoreUtils: clipped multi-line text, the zoom-frame and bump effects, item mark-up,
// text fitting, smoothing, rectangles and the text and block-transfer overloads.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "label/VxCoreUtils.h"
#include "label/VxCoreUtilsInternal.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinUser.h"

namespace VxCoreUtils {

namespace {

// Splits at CR, LF or CR LF and drops the break itself. A break at the very end opens no further
// line, so "a\r\n\r\nb\n" gives "a", "" and "b", "\n" gives one empty line, and an empty text
// gives none.
std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::size_t i = 0, start = 0;
  while (i < Text.size()) {
    if (Text[i] == '\r' || Text[i] == '\n') {
      lines.push_back(Text.substr(start, i - start));
      // CR LF counts as one break; without this step the LF would add an empty line after each CR.
      if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < Text.size()) lines.push_back(Text.substr(start));
  return lines;
}

// A temporary canvas on the screen's device context, released on every exit.
struct ScreenCanvas {
  TCanvas Canvas;
  HDC DC;
  ScreenCanvas() : DC(GetDC(nullptr)) { Canvas.SetHandle(DC); }
  // The canvas lets go of the handle before the context is released, because the Canvas member is
  // destroyed only after this body and must not still hold a released DC.
  ~ScreenCanvas() {
    Canvas.SetHandle(nullptr);
    ReleaseDC(nullptr, DC);
  }
};

}  // namespace

// --- multi-line text and effects --------------------------------------------------------------

int RATextOutEx(TCanvas* Canvas, const TRect& R, const TRect& ClipRect, const std::string& Text,
                bool MeasureOnly) {
  // Of R only Left and Top are used: lines are neither wrapped nor aligned to its width. The
  // result is the height of all lines, drawn or not, so three lines at a height of 13 return 39.
  const std::vector<std::string> lines = TextLines(Text);
  // One height, taken from "A", serves every line, so empty lines take as much room as full ones.
  const int h = Canvas->TextHeight("A");
  if (!MeasureOnly && !lines.empty()) {
    // Each line is clipped to ClipRect without filling it, so later lines never wipe
    // the earlier ones.
    HDC dc = Canvas->GetHandle();
    // IntersectClipRect can only narrow the clip region, so the caller's region has to be saved
    // here and put back by RestoreDC.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, ClipRect.Left, ClipRect.Top, ClipRect.Right, ClipRect.Bottom);
    for (std::size_t k = 0; k < lines.size(); ++k)
      Canvas->TextOut(R.Left, R.Top + static_cast<int>(k) * h, lines[k]);
    RestoreDC(dc, saved);
  }
  return static_cast<int>(lines.size()) * h;
}

int RATextOut(TCanvas* Canvas, const TRect& R, const TRect& ClipRect, const std::string& Text) {
  return RATextOutEx(Canvas, R, ClipRect, Text, false);
}

int RATextCalcHeight(TCanvas* Canvas, const TRect& R, const std::string& Text) {
  return RATextOutEx(Canvas, R, R, Text, true);
}

// Draws by inversion: the same outline drawn a second time gives the pixels back, so nothing under
// it has to be saved. Each drawing therefore needs an identical second one. The call blocks its
// thread for at least 7 * 30 = 210 ms.
void Cinema(TCanvas* Canvas, const TRect& FromRect, const TRect& ToRect) {
  TPen saved;
  saved.Assign(Canvas->Pen());
  Canvas->Pen()->SetMode(pmNot);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetStyle(psDot);
  auto outline = [&](const TRect& R) {
    Canvas->MoveTo(R.Left, R.Top);
    Canvas->LineTo(R.Left, R.Bottom);
    Canvas->LineTo(R.Right, R.Bottom);
    Canvas->LineTo(R.Right, R.Top);
    Canvas->LineTo(R.Left, R.Top);
  };
  auto line = [&](int X1, int Y1, int X2, int Y2) {
    Canvas->MoveTo(X1, Y1);
    Canvas->LineTo(X2, Y2);
  };
  auto frame = [&](const TRect& R) {
    outline(R);
    line(FromRect.Left, FromRect.Top, R.Left, R.Top);
    // With equal tops this line would lie on the same row as the frame's top edge, where a second
    // inversion can undo the first. The two tests below do the same for the left, bottom and right
    // edges.
    if (FromRect.Top != R.Top) line(FromRect.Right, FromRect.Top, R.Right, R.Top);
    if (FromRect.Left != R.Left) line(FromRect.Left, FromRect.Bottom, R.Left, R.Bottom);
    if (FromRect.Bottom != R.Bottom && FromRect.Right != R.Right)
      line(FromRect.Right, FromRect.Bottom, R.Right, R.Bottom);
  };
  outline(FromRect);
  for (int i = 1; i <= 7; ++i) {
    // The division comes before the multiplication, so the step is rounded towards zero: from Left
    // 0 to Left 100 it is 14 and the seventh frame stands at 98.
    const TRect r{FromRect.Left + i * ((ToRect.Left - FromRect.Left) / 7),
                  FromRect.Top + i * ((ToRect.Top - FromRect.Top) / 7),
                  FromRect.Right + i * ((ToRect.Right - FromRect.Right) / 7),
                  FromRect.Bottom + i * ((ToRect.Bottom - FromRect.Bottom) / 7)};
    frame(r);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Erases the frame just shown, as the outline of FromRect after the loop erases the one drawn
    // before it.
    frame(r);
  }
  outline(FromRect);
  Canvas->Pen()->Assign(&saved);
}

// Sets bumps of two by two pixels on a grid of 4, moving some by 2: in x by cellFlag when
// Vertical, else every other column in y by colFlag. The pen keeps width 1 and the last colour
// set.
void Roughed(TCanvas* Canvas, const TRect& Rect, bool Vertical) {
  const int cols = (Rect.Right - Rect.Left) / 4, rows = (Rect.Bottom - Rect.Top) / 4;
  Canvas->Pen()->SetWidth(1);
  bool colFlag = true, cellFlag = true;
  // Both loops include their end index: a width of 12 gives cols = 3 and four columns, at 0, 4, 8
  // and 12 from Left.
  for (int i = 0; i <= cols; ++i) {
    for (int j = 0; j <= rows; ++j) {
      int x = Rect.Left + 4 * i, y = Rect.Top + 4 * j;
      if (Vertical && cellFlag) x += 2;
      if (!Vertical && colFlag) y += 2;
      Canvas->Pen()->SetColor(clBtnHighlight);
      Canvas->Polyline({TPoint{x, y + 1}, TPoint{x, y}, TPoint{x + 1, y}});
      Canvas->Pen()->SetColor(clBtnShadow);
      // A GDI polyline leaves out its last point, so the line runs on to x - 1 to make sure (x, y
      // + 1) is painted. That pixel turns from highlight to shadow, which leaves only (x, y)
      // light.
      Canvas->Polyline({TPoint{x + 1, y}, TPoint{x + 1, y + 1}, TPoint{x - 1, y + 1}});
      cellFlag = !cellFlag;
    }
    colFlag = !colFlag;
  }
}

// Treats Source as a row of pictures of equal width and cuts one out: Index 2 with Width 16 copies
// the columns from 32 up to 48. The caller owns the bitmap returned.
TBitmap* BitmapFromBitmap(TBitmap* Source, int Width, int Height, int Index) {
  auto* bmp = new TBitmap(Width, Height);
  try {
    bmp->Canvas()->CopyRect(TRect{0, 0, Width, Height}, Source->Canvas(),
                            TRect{Width * Index, 0, Width * Index + Width, Height});
  } catch (...) {
    delete bmp;
    throw;
  }
  return bmp;
}

// Measures with the font of a newly made canvas, not with that of a control or canvas the caller
// is drawing on; TextWidth does the same.
int TextHeight(const std::string& Text) {
  ScreenCanvas c;
  return c.Canvas.TextHeight(Text);
}

int TextWidth(const std::string& Text) {
  ScreenCanvas c;
  return c.Canvas.TextWidth(Text);
}

// --- item mark-up -------------------------------------------------------------------------------

namespace {
// Only S is folded, so Prefix must be given in lower case. At must not exceed S.size(), or the
// unsigned subtraction wraps round; the callers pass i + 1 with i below the size.
bool StartsNoCase(const std::string& S, std::size_t At, const char* Prefix) {
  const std::size_t n = std::strlen(Prefix);
  if (S.size() - At < n) return false;
  for (std::size_t k = 0; k < n; ++k)
    if (std::tolower(static_cast<unsigned char>(S[At + k])) != Prefix[k]) return false;
  return true;
}

// A colour text of a colour tag: "$" and hexadecimal digits, or a colour name without
// its "cl".
bool ParseTagColor(const std::string& S, TColor& Color) {
  if (S.size() > 1 && S[0] == '$') {
    // At most eight digits are let through, so the value fits in 32 bits and std::stoul meets
    // neither a bad digit nor an overflow.
    if (S.size() > 9 || S.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) return false;
    Color = static_cast<TColor>(std::stoul(S.substr(1), nullptr, 16));
    return true;
  }
  return !S.empty() && IdentToColor("cl" + S, Color);
}
}  // namespace

// Collects plain characters in m and flushes them as one run at each tag, line break and the end,
// so a run has a single font. Without a Canvas only PlainText is of use. Bit 0 of State means
// selected. Text must not be the same string as PlainText, which is cleared first.
void ItemHtDrawEx(TCanvas* Canvas, const TRect& Rect, unsigned State, const std::string& Text,
                  bool IgnoreSelection, std::string& PlainText, int& Width, bool MeasureOnly) {
  PlainText.clear();
  const bool selected = (State & 1u) != 0;
  TFontStyles oldStyle;
  TColor oldColor = clWindowText;
  if (Canvas) {
    oldStyle = Canvas->Font()->GetStyle();
    oldColor = Canvas->Font()->GetColor();
  }
  // Puts the font's style and colour back on every exit, also when drawing throws. The brush
  // colour set below is not part of it.
  struct Restore {
    TCanvas* C;
    TFontStyles S;
    TColor Col;
    ~Restore() {
      if (C) {
        C->Font()->SetStyle(S);
        C->Font()->SetColor(Col);
      }
    }
  } restore{Canvas, oldStyle, oldColor};
  if (Canvas) {
    if (IgnoreSelection) {
      Canvas->Brush()->SetColor(clWindow);
      Canvas->Font()->SetColor(clWindowText);
    }
    Canvas->FillRect(Rect);
  }
  // Width holds the left edge until the last statement turns it into a distance.
  Width = Rect.Left;
  TPoint p{Rect.Left + 2, Rect.Top};
  const int x0 = Rect.Left + 2;
  std::string m;
  // Leaves m filled on purpose, as newLine still measures it; the caller clears m after both.
  auto flush = [&] {
    if (Canvas) {
      if (!MeasureOnly) Canvas->TextOut(p.X, p.Y, m);
      p.X += Canvas->TextWidth(m);
    }
    PlainText += m;
  };
  auto newLine = [&] {
    p.X = x0;
    // The added "W" gives an empty run a height too, so that blank lines move down.
    if (Canvas) p.Y += Canvas->TextHeight(m + "W");
  };
  // Changes one style and keeps the others, so "<b><i>" gives both and "</b>" then leaves italic
  // on.
  auto setStyle = [&](TFontStyle St, bool On) {
    if (!Canvas) return;
    TFontStyles s = Canvas->Font()->GetStyle();
    Canvas->Font()->SetStyle(On ? s + St : s - St);
  };
  // The tags are in lower case for StartsNoCase and include the ">", so "<br>" is not taken for
  // "<b>". A tag found neither here nor as a colour tag stays in the text as ordinary characters.
  static const struct {
    const char* Tag;
    TFontStyle Style;
    bool On;
  } kStyleTags[] = {{"b>", fsBold, true},      {"/b>", fsBold, false},    {"i>", fsItalic, true},
                    {"/i>", fsItalic, false},  {"u>", fsUnderline, true}, {"/u>", fsUnderline, false}};
  std::size_t i = 0;
  while (i < Text.size()) {
    if (Text[i] == '<') {
      std::size_t after = std::string::npos;
      for (const auto& t : kStyleTags) {
        if (StartsNoCase(Text, i + 1, t.Tag)) {
          flush();
          setStyle(t.Style, t.On);
          after = i + 1 + std::strlen(t.Tag);
          break;
        }
      }
      if (after == std::string::npos && StartsNoCase(Text, i + 1, "c:")) {
        flush();
        const std::size_t start = i + 3;
        // Without a ">" the whole rest counts as the colour text and is neither drawn nor added to
        // PlainText. In "<c:Red>Hi" start is 3, close is 6 and reading goes on at 7.
        std::size_t close = Text.find('>', start);
        const std::string colour = Text.substr(start, close == std::string::npos ? std::string::npos : close - start);
        TColor c;
        // A selected item keeps its own font colour unless IgnoreSelection is set. An unknown
        // colour changes nothing, but the tag is still removed.
        if (Canvas && (!selected || IgnoreSelection) && ParseTagColor(colour, c)) Canvas->Font()->SetColor(c);
        after = close == std::string::npos ? Text.size() : close + 1;
      }
      if (after != std::string::npos) {
        // A break right behind a tag is handled here because m is cleared next: newLine needs the
        // run before the tag to take the height of the line it ends.
        if (after + 1 < Text.size() + 0 && Text[after] == '\r' && Text[after + 1] == '\n') {
          newLine();
          after += 2;
        }
        m.clear();
        i = after;
        continue;
      }
    }
    // Only CR LF starts a new line; a lone CR or LF goes into the run. The break is not added to
    // PlainText, so "a\r\nb" becomes "ab".
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      flush();
      newLine();
      m.clear();
      i += 2;
      continue;
    }
    m += Text[i++];
  }
  flush();
  // With Left 10 and one run 50 wide, p.X ends at 62 and Width is 62 - 10 + 2 = 54: the text and a
  // margin of 2 on each side. p.X belongs to the last line.
  Width = p.X - Width + 2;
}

void ItemHtDraw(TCanvas* Canvas, const TRect& Rect, unsigned State, const std::string& Text, bool IgnoreSelection) {
  std::string plain;
  int width = 0;
  ItemHtDrawEx(Canvas, Rect, State, Text, IgnoreSelection, plain, width, false);
}

int ItemHtWidth(TCanvas* Canvas, const TRect& Rect, unsigned State, const std::string& Text, bool IgnoreSelection) {
  std::string plain;
  int width = 0;
  ItemHtDrawEx(Canvas, Rect, State, Text, IgnoreSelection, plain, width, true);
  return width;
}

// Runs the same parser without a canvas, so the tags accepted here and in drawing cannot differ:
// "<b>Hi</b> there" gives "Hi there".
std::string ItemHtPlain(const std::string& Text) {
  std::string plain;
  int width = 0;
  ItemHtDrawEx(nullptr, TRect{0, 0, -1, -1}, 0, Text, false, plain, width, true);
  return plain;
}

// --- rectangles and fitting -------------------------------------------------------------------

bool PtInRectInclusive(TRect R, TPoint Pt) {
  // The right and bottom edges count as inside: for 0 to 10 both 0 and 10 are in, while
  // PtInRectExclusive takes only 1 to 9.
  return Pt.X >= R.Left && Pt.X < R.Right + 1 && Pt.Y >= R.Top && Pt.Y < R.Bottom + 1;
}

bool PtInRectExclusive(TRect R, TPoint Pt) {
  return Pt.X >= R.Left + 1 && Pt.X < R.Right && Pt.Y >= R.Top + 1 && Pt.Y < R.Bottom;
}

int RectWidth(const TRect& R) { return R.Right - R.Left; }
int RectHeight(const TRect& R) { return R.Bottom - R.Top; }

std::string MinimizeFileName(const std::string& FileName, TCanvas* Canvas, int MaxLen) {
  RECT r{0, 0, MaxLen, Canvas->TextHeight("Wq")};
  std::string shortened;
  // DT_CALCRECT keeps anything from being drawn; the call is made only for the shortened path that
  // DT_MODIFYSTRING hands back. DT_NOPREFIX keeps "&" as a plain character.
  const int res = DrawTextUtf8(Canvas->GetHandle(), FileName, &r,
                               DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_MODIFYSTRING,
                               &shortened);
  return res > 0 ? shortened : FileName;
}

// Cuts whole code points, so no UTF-8 sequence is split. A text that fits returns unchanged. The
// first cut takes two code points: of ten, eight and "..." remain, then seven. At worst "..."
// alone is returned, even if it is wider than MaxWidth.
std::string MinimizeText(const std::string& Text, TCanvas* Canvas, int MaxWidth) {
  const int len = CodePoints(Text);
  std::string result = Text;
  for (int i = 1; i <= len && Canvas->TextWidth(result) > MaxWidth;) {
    ++i;
    result = Text.substr(0, CodePointBytes(Text, std::max(0, len - i))) + "...";
  }
  return result;
}

void AntiAlias(TBitmap* Bitmap) { AntiAliasRect(Bitmap, 0, 0, Bitmap->GetWidth(), Bitmap->GetHeight()); }

void AntiAliasRect(TBitmap* Bitmap, int X1, int Y1, int X2, int Y2) {
  // The corners may come in any order and both ends are included. The outermost pixels are left
  // out because each pixel reads its four neighbours: a width of 10 allows x from 1 to 8, and a
  // width below 3 allows none.
  const int x0 = std::max(1, std::min(X1, X2)), x1 = std::min(Bitmap->GetWidth() - 2, std::max(X1, X2));
  const int y0 = std::max(1, std::min(Y1, Y2)), y1 = std::min(Bitmap->GetHeight() - 2, std::max(Y1, Y2));
  const TPixelFormat old = Bitmap->GetPixelFormat();
  // The loop counts on three bytes per pixel; the former format is set again at the end.
  Bitmap->SetPixelFormat(pf24bit);
  for (int y = y0; y <= y1; ++y) {
    auto* above = static_cast<uint8_t*>(Bitmap->ScanLine(y - 1));
    auto* row = static_cast<uint8_t*>(Bitmap->ScanLine(y));
    auto* below = static_cast<uint8_t*>(Bitmap->ScanLine(y + 1));
    for (int x = x0; x <= x1; ++x)
      for (int c = 0; c < 3; ++c) {
        const int k = 3 * x + c;
        // Works in place, so the upper and left neighbours are already smoothed while the lower
        // and right ones are not; changing the loop order changes the picture. The pixel's own
        // value does not count: 100, 200, 40 and 60 around it give 100.
        row[k] = static_cast<uint8_t>((above[k] + below[k] + row[k - 3] + row[k + 3]) / 4);
      }
  }
  Bitmap->SetPixelFormat(old);
}

void CopyRectDIBits(TCanvas* Canvas, const TRect& Dest, TBitmap* Bitmap, const TRect& Source) {
  StretchBlt(Canvas->GetHandle(), Dest.Left, Dest.Top, Dest.Right - Dest.Left, Dest.Bottom - Dest.Top,
             Bitmap->Canvas()->GetHandle(), Source.Left, Source.Top, Source.Right - Source.Left,
             Source.Bottom - Source.Top, static_cast<DWORD>(Canvas->CopyMode));
}

bool IsTTFontSelected(HDC DC) {
  TEXTMETRIC tm{};
  return GetTextMetrics(DC, &tm) && (tm.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
}

// GDI's font mapper puts another font in place of a name it does not know, so for such a name the
// answer is about the substitute.
bool IsTrueType(const std::string& FontName) {
  ScreenCanvas c;
  c.Canvas.Font()->SetName(FontName);
  return IsTTFontSelected(c.Canvas.GetHandle());
}

// --- text and block-transfer overloads ---------------------------------------------------------

namespace {
// Count is in bytes: negative takes the whole text, and one beyond the end is cut to it.
// DT_MODIFYSTRING is removed as there is no string to receive the change. Rect is written back so
// that DT_CALCRECT reaches the caller.
int Draw(HDC DC, const std::string& Text, int Count, TRect& Rect, unsigned Flags, DRAWTEXTPARAMS* Params) {
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  const std::string text = Count < 0 ? Text : Text.substr(0, static_cast<std::size_t>(Count));
  const int res = DrawTextUtf8(DC, text, &r, Flags & ~DT_MODIFYSTRING, nullptr, Params);
  Rect = TRect{r.left, r.top, r.right, r.bottom};
  return res;
}
}  // namespace

// Hands the caller's buffer and flags straight to the platform. With DT_MODIFYSTRING the buffer
// itself may be rewritten, so it needs room for four more characters.
int DrawText(TCanvas* Canvas, char* Text, int Count, TRect& Rect, unsigned Flags) {
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  const int res = ::DrawTextEx(Canvas->GetHandle(), Text, Count, &r, Flags, nullptr);
  Rect = TRect{r.left, r.top, r.right, r.bottom};
  return res;
}

int DrawText(TCanvas* Canvas, const std::string& Text, int Count, TRect& Rect, unsigned Flags) {
  return Draw(Canvas->GetHandle(), Text, Count, Rect, Flags, nullptr);
}

int DrawText(HDC DC, const std::string& Text, int Count, TRect& Rect, unsigned Flags) {
  return Draw(DC, Text, Count, Rect, Flags, nullptr);
}

int DrawTextEx(TCanvas* Canvas, const std::string& Text, int Count, TRect& Rect, unsigned Flags,
               DRAWTEXTPARAMS* Params) {
  return Draw(Canvas->GetHandle(), Text, Count, Rect, Flags, Params);
}

int DrawTextW(TCanvas* Canvas, const char16_t* Text, int Count, TRect& Rect, unsigned Flags) {
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  const int res = ::DrawTextW(Canvas->GetHandle(), Text, Count, &r, Flags);
  Rect = TRect{r.left, r.top, r.right, r.bottom};
  return res;
}

int DrawTextEx(TCanvas* Canvas, char* Text, int Count, TRect& Rect, unsigned Flags, DRAWTEXTPARAMS* Params) {
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  const int res = ::DrawTextEx(Canvas->GetHandle(), Text, Count, &r, Flags, Params);
  Rect = TRect{r.left, r.top, r.right, r.bottom};
  return res;
}

namespace {
// Wide text drawn through the UTF-8 drawing: Count in UTF-16 units (-1 up to the zero),
// the drawn length given back in units, a shortened text written back when asked.
int DrawWide(HDC DC, char16_t* Writable, const char16_t* Text, int Count, TRect& Rect, unsigned Flags,
             DRAWTEXTPARAMS* Params) {
  std::size_t units = 0;
  // A null Text is drawn as an empty one. A Count of zero or more is taken as it is, so Text must
  // hold that many units.
  if (Text) {
    if (Count < 0) while (Text[units]) ++units;
    else units = static_cast<std::size_t>(Count);
  }
  const std::string text = Utf16ToUtf8(std::u16string_view(Text ? Text : u"", units));
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  std::string modified;
  // Both a writable buffer and the flag are needed; otherwise the flag is removed and the
  // shortened text is not asked for.
  const bool modify = Writable && (Flags & DT_MODIFYSTRING);
  const unsigned flags = modify ? Flags : Flags & ~DT_MODIFYSTRING;
  const int res = DrawTextUtf8(DC, text, &r, flags, modify ? &modified : nullptr, Params);
  Rect = TRect{r.left, r.top, r.right, r.bottom};
  if (Params) {
    // The length drawn arrives in UTF-8 bytes and is turned into UTF-16 units by converting that
    // part of the text: three bytes of "éa" become 2.
    const std::size_t bytes = std::min<std::size_t>(Params->uiLengthDrawn, text.size());
    Params->uiLengthDrawn = static_cast<UINT>(Utf8ToUtf16(std::string_view(text).substr(0, bytes)).size());
  }
  if (modify && res > 0 && !modified.empty()) {
    // The caller's buffer holds the text and 4 more units, as for the byte form.
    const std::u16string wide = Utf8ToUtf16(modified);
    const std::size_t room = units + 4;
    // One unit is kept for the closing zero: a text of 10 units has room for 14, so at most 13 are
    // copied.
    const std::size_t n = std::min(wide.size(), room - 1);
    std::copy_n(wide.data(), n, Writable);
    Writable[n] = 0;
  }
  return res;
}
}  // namespace

int DrawTextEx(TCanvas* Canvas, const std::u16string& Text, int Count, TRect& Rect, unsigned Flags,
               DRAWTEXTPARAMS* Params) {
  return DrawTextExW(Canvas, Text, Count, Rect, Flags, Params);
}

int DrawTextExW(TCanvas* Canvas, char16_t* Text, int Count, TRect& Rect, unsigned Flags, DRAWTEXTPARAMS* Params) {
  return DrawWide(Canvas->GetHandle(), Text, Text, Count, Rect, Flags, Params);
}

int DrawTextExW(TCanvas* Canvas, const std::u16string& Text, int Count, TRect& Rect, unsigned Flags,
                DRAWTEXTPARAMS* Params) {
  // Holds Count within the string, since DrawWide reads as many units as it is told. A negative
  // Count becomes the full size, so a zero inside the string does not end it.
  const int count = Count < 0 ? static_cast<int>(Text.size()) : std::min(Count, static_cast<int>(Text.size()));
  return DrawWide(Canvas->GetHandle(), nullptr, Text.c_str(), count, Rect, Flags & ~DT_MODIFYSTRING, Params);
}

int DrawTextW(TCanvas* Canvas, const std::u16string& Text, int Count, TRect& Rect, unsigned Flags) {
  // The flag is removed because the text comes from a const string, which the platform must not
  // rewrite.
  return DrawTextW(Canvas, Text.c_str(), Count, Rect, Flags & ~DT_MODIFYSTRING);
}

int DrawText(TCanvas* Canvas, const std::u16string& Text, int Count, TRect& Rect, unsigned Flags) {
  return DrawTextW(Canvas, Text, Count, Rect, Flags);
}

// Ordinal is the position in the table, so its order has to follow that of RasterOp. Position 6
// and any ordinal outside 0 to 15 give 0.
uint32_t RasterOpCode(int Ordinal) {
  static const uint32_t kCodes[16] = {0x00CC0020, 0x00EE0086, 0x00660046, 0x00220326, 0x00330008, 0x00BB0226,
                                      0,          0x008800C6, 0x00550009, 0x00000042, 0x00FF0062, 0x00AA0029,
                                      0x00440328, 0x00DD0228, 0x007700E6, 0x001100A6};
  return Ordinal >= 0 && Ordinal < 16 ? kCodes[Ordinal] : 0;
}

// The unnamed last parameter is ignored in each overload that has it.
bool BitBlt(TCanvas* DestCanvas, int X, int Y, int Width, int Height, TCanvas* SrcCanvas, int XSrc, int YSrc,
            uint32_t Rop, bool) {
  return ::BitBlt(DestCanvas->GetHandle(), X, Y, Width, Height, SrcCanvas->GetHandle(), XSrc, YSrc, Rop);
}

bool BitBlt(HDC DestDC, int X, int Y, int Width, int Height, HDC SrcDC, int XSrc, int YSrc, RasterOp Rop, bool) {
  return ::BitBlt(DestDC, X, Y, Width, Height, SrcDC, XSrc, YSrc, RasterOpCode(Rop));
}

bool BitBlt(HDC DestDC, int X, int Y, int Width, int Height, HDC SrcDC, int XSrc, int YSrc, uint32_t Rop, bool) {
  return ::BitBlt(DestDC, X, Y, Width, Height, SrcDC, XSrc, YSrc, Rop);
}

bool BitBlt(HDC DestDC, int X, int Y, int Width, int Height, HDC SrcDC, int XSrc, int YSrc, uint32_t Rop) {
  return ::BitBlt(DestDC, X, Y, Width, Height, SrcDC, XSrc, YSrc, Rop);
}

}  // namespace VxCoreUtils
