// DovAvarOrodez, painting: the visual state and colour set of Paint, the content
// painter DrawGlowButton (background halves, outline, focus frame, caption, notes, glyph,
// drop-down part) and the size a button takes in a size state.
#include <algorithm>
#include <cmath>
#include <memory>

#include "menus/DovAvarOrodez.h"
#include "menus/DovAvarOrodezInternal.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"

using namespace glowdraw;

namespace {
// The width, or height at the bottom, that the drop-down part takes from the content. Paint and
// GetButtonSize add the same amount to the measured size.
constexpr int kDropDownPart = 14;
// The strip shaded as the drop-down half of a lit split button, two pixels narrower than the part
// itself.
constexpr int kSplitStrip = 12;
// Red is the low byte, so this is a light blue: red 0x89, green 0xAD, blue 0xE4.
constexpr TColor kFocusRing = TColor(0xE4AD89);
constexpr TColor kGrayText = TColor(0x808080);

// One colour set of the appearance.
struct TColorSet {
  // Color and ColorTo belong to the upper half of the background, Mirror and MirrorTo to the lower
  // half.
  TColor Color, ColorTo, Mirror, MirrorTo, Border;
  TGDIPGradient Gradient, GradientMirror;
};

// The initialiser is positional, here and in the four functions below: the values must follow the
// field order of TColorSet, or colours change places without a compile error.
TColorSet NormalSet(const TGlowButtonAppearance* a) {
  return {a->Color(), a->ColorTo(), a->ColorMirror(), a->ColorMirrorTo(), a->BorderColor(), a->Gradient(),
          a->GradientMirror()};
}
TColorSet HotSet(const TGlowButtonAppearance* a) {
  return {a->ColorHot(), a->ColorHotTo(), a->ColorMirrorHot(), a->ColorMirrorHotTo(), a->BorderColorHot(),
          a->GradientHot(), a->GradientMirrorHot()};
}
TColorSet DownSet(const TGlowButtonAppearance* a) {
  return {a->ColorDown(), a->ColorDownTo(), a->ColorMirrorDown(), a->ColorMirrorDownTo(), a->BorderColorDown(),
          a->GradientDown(), a->GradientMirrorDown()};
}
TColorSet CheckedSet(const TGlowButtonAppearance* a) {
  return {a->ColorChecked(), a->ColorCheckedTo(), a->ColorMirrorChecked(), a->ColorMirrorCheckedTo(),
          a->BorderColorChecked(), a->GradientChecked(), a->GradientMirrorChecked()};
}
TColorSet DisabledSet(const TGlowButtonAppearance* a) {
  return {a->ColorDisabled(), a->ColorDisabledTo(), a->ColorMirrorDisabled(), a->ColorMirrorDisabledTo(),
          a->BorderColorDisabled(), a->GradientDisabled(), a->GradientMirrorDisabled()};
}

// The four colours (and with Border the border too) blended from a towards b.
void Blend(TColorSet& out, const TColorSet& a, const TColorSet& b, int progress, bool border) {
  // progress is the share of a: 100 gives a and 0 gives b. The gradient kinds are not blended and
  // stay as out had them.
  out.Color = BlendColor(a.Color, b.Color, progress);
  out.ColorTo = BlendColor(a.ColorTo, b.ColorTo, progress);
  out.Mirror = BlendColor(a.Mirror, b.Mirror, progress);
  out.MirrorTo = BlendColor(a.MirrorTo, b.MirrorTo, progress);
  if (border) out.Border = BlendColor(a.Border, b.Border, progress);
}

bool IsTopBottom(TButtonLayout l) {
  return l == blGlyphTop || l == blGlyphBottom || l == blGlyphTopAdjusted || l == blGlyphBottomAdjusted;
}

int FontStyleBits(TFont* f) {
  int s = 0;
  TFontStyles st = f->GetStyle();
  // The bits are those of the GDI+ FontStyle enumeration: 1 bold, 2 italic, 4 underline.
  if (st.Contains(fsBold)) s |= 1;
  if (st.Contains(fsItalic)) s |= 2;
  if (st.Contains(fsUnderline)) s |= 4;
  return s;
}

// A GDI+ font of the framework font; an unknown family falls back to "Arial".
struct TGPFontHolder {
  // Declared before Font, so the family is destroyed after the font made from it.
  std::unique_ptr<TGPFontFamily> Family;
  std::unique_ptr<TGPFont> Font;
  explicit TGPFontHolder(TFont* f) {
    Family.reset(new TGPFontFamily(Utf8ToUtf16(f->GetName())));
    // GDI+ reports an unknown name only through a missing native family; a font made from it could
    // not draw.
    if (!Family->GetNativeFamily()) Family.reset(new TGPFontFamily(u"Arial"));
    Font.reset(new TGPFont(Family.get(), float(f->GetSize()), FontStyleBits(f), UnitPoint));
  }
};

// Replaces each literal backslash-n by a line break, or by a blank.
std::string ExpandLineBreaks(const std::string& s, bool blank) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The bound is checked before the next character is read, so a backslash at the very end is
    // copied as it is.
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += blank ? " " : "\n";
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// GDI text in a rectangle with the font and colour given; answers DrawText's height.
int GdiText(HDC dc, TFont* font, TColor color, const std::string& text, RECT& r, UINT flags) {
  // Font, background mode and text colour are put back at the end because the canvas goes on using
  // the same device context. With DT_CALCRECT in flags nothing is drawn and only r changes.
  HGDIOBJ old = SelectObject(dc, font->GetHandle());
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, ResolveColor(color));
  int h = DrawTextUtf8(dc, text, &r, flags);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, old);
  return h;
}

bool FontIsListed(const std::string& name) {
  // Without a Screen no font counts as listed, and DrawGlowButton then takes the GDI path.
  if (!Screen) return false;
  TStrings* fonts = Screen->Fonts();
  return fonts && fonts->IndexOf(name) >= 0;
}

using TGlowParams = TDizCustomGlowButton::TDrawParams;

enum class TGlyphSource { None, ToolImage, Picture, ImageList };

// What the steps of one DrawGlowButton share: the button's parts, its glyph, and where the
// caption step put the text and the glyph.
struct TGlowPaint {
  // The struct refers to the parameters and the graphics of its caller, so it must not be kept
  // beyond one DrawGlowButton call.
  TCanvas* Canvas;
  const TGlowParams& P;
  TGPGraphics& G;
  HDC DC;
  TRect Content, Part;  // caption and glyph part; drop-down part
  int ContentW = 0, ContentH = 0;
  TButtonLayout Layout = blGlyphLeft;
  bool HasNotes = false;
  TGlyphSource Glyph = TGlyphSource::None;
  bool Forced = false;               // the glyph stretched to the forced size
  int GlyphW = 0, GlyphH = 0;        // the glyph as drawn
  int GlyphBoxW = 0, GlyphBoxH = 0;  // with the spacing toward the caption
  bool HasCaption = false;
  // Set by the caption step: the text's and the notes' extents, the glyph's place beside the
  // text and the bottom of the caption, which the drop-down arrow follows.
  int TextW = 0, TextH = 0, NotesW = 0, NotesH = 0;
  int GlyphX = 0, GlyphY = 0;
  int CaptionBottom = 0;
};

// Background: lower half first, the upper half painted over its first rows. A lit split
// button shades the half the mouse is not over.
void FillGlowHalves(TGPGraphics& g, const TRect& R, const TGlowParams& P) {
  const int H = R.Bottom - R.Top;
  if (P.DropDownButton && P.Lit && P.DropDownSplit) {
    // State 2 means the mouse is over the drop-down part; Paint sets it. The side without the
    // mouse is shaded ten percent darker, so the other one stands out.
    bool overPart = P.DropDownPartState == 2;
    auto shade = [](TColor c, bool on) { return on ? ShadeColor(c, -10) : c; };
    bool shadeContent = !overPart, shadePart = overPart;
    if (P.DropDownPosition == dpRight) {
      int s = kSplitStrip;
      FillGlowGradient(&g, TRect{R.Left, R.Top + H / 2 - 1, R.Right - s, R.Bottom}, shade(P.ColorMirror, shadeContent),
                       shade(P.ColorMirrorTo, shadeContent), P.GradientMirror, false);
      FillGlowGradient(&g, TRect{R.Left, R.Top, R.Right - s, R.Bottom - H / 2}, shade(P.ColorTo, shadeContent),
                       shade(P.Color, shadeContent), P.Gradient, true);
      FillGlowGradient(&g, TRect{R.Right - s, R.Top, R.Right, R.Bottom - H / 2}, shade(P.ColorTo, shadePart),
                       shade(P.Color, shadePart), ggRadial, true);
      FillGlowGradient(&g, TRect{R.Right - s, R.Top + H / 2 - 1, R.Right, R.Bottom}, shade(P.ColorMirror, shadePart),
                       shade(P.ColorMirrorTo, shadePart), P.GradientMirror, false);
    } else {
      // The content is halved without the strip. With H 40, h is 28: the lower half runs from 13
      // to 28 and the upper one from 0 to 14. The strip is too low for two halves and gets a
      // single radial fill.
      int s = kSplitStrip, h = H - s;
      FillGlowGradient(&g, TRect{R.Left, R.Top + h / 2 - 1, R.Right, R.Bottom - s}, shade(P.ColorMirror, shadeContent),
                       shade(P.ColorMirrorTo, shadeContent), P.GradientMirror, false);
      FillGlowGradient(&g, TRect{R.Left, R.Top, R.Right, R.Bottom - h / 2 - s}, shade(P.ColorTo, shadeContent),
                       shade(P.Color, shadeContent), P.Gradient, true);
      FillGlowGradient(&g, TRect{R.Left, R.Bottom - s, R.Right, R.Bottom}, shade(P.ColorTo, shadePart),
                       shade(P.Color, shadePart), ggRadial, true);
    }
  } else {
    // The halves overlap, so no row stays bare. With H 22 the lower one starts at row 10 and the
    // upper one ends before row 11. The upper one has to come second: it covers the shared row,
    // and the lower fill reaches beyond its own end, not above its start.
    FillGlowGradient(&g, TRect{R.Left, R.Top + H / 2 - 1, R.Right, R.Bottom}, P.ColorMirror, P.ColorMirrorTo,
                     P.GradientMirror, false);
    FillGlowGradient(&g, TRect{R.Left, R.Top, R.Right, R.Bottom - H / 2}, P.ColorTo, P.Color, P.Gradient, true);
  }
}

// The outline by the button's place in a group: a button inside a group leaves out the
// edges its neighbours draw unless it is lit.
void DrawGlowBorder(TGPGraphics& g, const TRect& R, const TGlowParams& P, int Rad) {
  // This is not P.Lit: a button in a group draws its full left edge as soon as the mouse is inside
  // or it is down, whatever colour set was chosen.
  bool lit = P.MouseInside || P.Down;
  // Right and Bottom serve as width and height, which fits the rectangle at the origin that Paint
  // passes. The line falls on x + w, so one is taken off to keep it inside.
  int x = R.Left, y = R.Top, w = R.Right - 1, h = R.Bottom - 1;
  switch (P.Position) {
    case bpStandalone: DrawGlowOutline(&g, P.BorderColor, x, y, w, h, Rad); break;
    case bpLeft: DrawLeftOutline(&g, P.BorderColor, x, y, w, h, Rad); break;
    case bpMiddle: DrawMiddleOutline(&g, P.BorderColor, x, y, w, h, Rad, lit); break;
    case bpRight: DrawRightOutline(&g, P.BorderColor, x, y, w, h, Rad, lit); break;
  }
}

void DrawGlowFocusFrame(TGPGraphics& g, const TRect& R, int Rad) {
  // Two nested frames: on a button 100 wide the ring runs from 1 to 98 and the dotted line from 2
  // to 97.
  DrawGlowOutline(&g, kFocusRing, R.Left + 1, R.Top + 1, R.Right - 3, R.Bottom - 3, Rad);
  DrawFocusOutline(&g, kGrayText, R.Left + 2, R.Top + 2, R.Right - 5, R.Bottom - 5, Rad);
}

// Which glyph the button shows (a tool image before a picture before the image list) and
// its size, the forced size when one is set.
void MeasureGlyph(TGlowPaint& st) {
  const TGlowParams& P = st.P;
  int gw = 0, gh = 0;
  // Callers pass a 1 by 1 bitmap to GetToolImage, so anything below two pixels means that no tool
  // image was supplied.
  if (P.ToolImage && !P.ToolImage->GetEmpty() && P.ToolImage->GetWidth() >= 2 && P.ToolImage->GetHeight() >= 2) {
    st.Glyph = TGlyphSource::ToolImage;
    gw = P.ToolImage->GetWidth();
    gh = P.ToolImage->GetHeight();
  } else if (P.Picture && !P.Picture->GetEmpty()) {
    st.Glyph = TGlyphSource::Picture;
    // Has to come before the width and height are read.
    P.Picture->GetImageSizes();
    gw = P.Picture->GetWidth();
    gh = P.Picture->GetHeight();
  } else if (P.Images && P.ImageIndex >= 0) {
    st.Glyph = TGlyphSource::ImageList;
    gw = P.Images->GetWidth();
    gh = P.Images->GetHeight();
  }
  // Both sides must be set. Without a glyph the forced size is not applied, so no empty room is
  // kept beside the caption.
  st.Forced = P.ForcedWidth > 0 && P.ForcedHeight > 0;
  if (st.Forced && st.Glyph != TGlyphSource::None) {
    gw = P.ForcedWidth;
    gh = P.ForcedHeight;
  }
  // Both sizes start equal; DrawGlowButton later widens just the box by the spacing, and the glyph
  // is still drawn at GlyphW by GlyphH.
  st.GlyphW = st.GlyphBoxW = gw;
  st.GlyphH = st.GlyphBoxH = gh;
}

// GDI+ text: the text box beside the glyph and the glyph's place, by layout.
void PlaceGdiPlusText(TGlowPaint& st, float capLeft, float& X, float& Y, float& BW, float& BH) {
  // The caller presets the text box to the whole content, and each layout changes just the sides
  // it needs. gw and gh include the spacing toward the caption.
  const TRect& content = st.Content;
  const int G = st.ContentW, CH = st.ContentH, gw = st.GlyphBoxW, gh = st.GlyphBoxH, s = st.P.Spacing;
  const int tw = st.TextW, th = st.TextH;
  int& gx = st.GlyphX;
  int& gy = st.GlyphY;
  switch (st.Layout) {
    case blGlyphLeft:
    case blGlyphLeftAdjusted:
      X = float(content.Left + gw + 2);
      BW = float(G - gw - 2);
      // capLeft is where the caption would start if centred alone; half the glyph box to the left
      // of it, glyph and text are centred as a pair. In a content of 100 with text 40 and glyph
      // box 20, capLeft is 30, the glyph goes to 20 and the text is centred from 22 on. A
      // left-adjusted caption starts near 0, so the glyph ends up at 2.
      gx = std::max(2, int(capLeft) - gw / 2);
      gy = content.Top + std::max(0, (CH - gh) / 2);
      break;
    case blGlyphRight:
    case blGlyphRightAdjusted:
      X = 2;
      BW = float(G - gw - 4);
      if (st.Layout == blGlyphRightAdjusted) gx = G - gw - 2;
      else {
        // The glyph follows the centred text: with content 100, glyph box 20 and text 40, BW is 76
        // and gx is 18 + 40 + 4 = 62.
        gx = std::max(0, (int(BW) - tw) / 2) + tw + 4;
        // Long text would push the glyph out of the content; it is then held at the right edge.
        if (gx > G - gw) gx = G - gw - 2;
      }
      // The glyph box includes the spacing, so shifting by it puts the gap between text and glyph,
      // not behind the glyph.
      gx += s;
      gy = content.Top + std::max(0, (CH - gh) / 2);
      break;
    case blGlyphTop:
      Y = float(content.Top + gh);
      BH = float(CH - gh - 2);
      gx = content.Left + std::max(0, (G - gw) / 2);
      // The glyph moves down by the same amount as the text centred in the box below it, which
      // keeps the two together. With height 60, glyph box 20 and text 16, BH is 38: the glyph
      // starts at 11 and the text at 20 + 11 = 31.
      gy = std::max(2, content.Top + std::max(0, (int(BH) - th) / 2));
      break;
    case blGlyphTopAdjusted:
      Y = float(content.Top + gh);
      BH = float(CH - gh - 2);
      gx = content.Left + std::max(0, (G - gw) / 2);
      gy = std::max(2, content.Top);
      break;
    case blGlyphBottom:
      Y = 2;
      BH = float(CH - gh - 2);
      gx = content.Left + std::max(0, (G - gw) / 2);
      // The text is centred in the space above, and the glyph follows two pixels below it. The
      // next line holds it at the lower edge when the text is too high.
      gy = std::max(0, (int(BH) - th) / 2) + th + 2;
      if (gy > CH - gh) gy = CH - gh - 2;
      break;
    case blGlyphBottomAdjusted:
      Y = 2;
      BH = float(CH - gh - 2);
      gx = content.Left + std::max(0, (G - gw) / 2);
      gy = CH / 2 + th + 2;
      if (gy > CH - gh) gy = CH - gh - 2;
      break;
  }
}

// The caption and notes measured, and unless only measuring drawn, through GDI+.
void DrawGdiPlusCaption(TGlowPaint& st, const TRect& R, TFont* font, TFont* notesFont, TColor textColor,
                        const std::string& caption, const std::string& notes) {
  const TGlowParams& P = st.P;
  TGPGraphics& g = st.G;
  const TButtonLayout layout = st.Layout;
  TGPFontHolder gf(font);
  TGPStringFormat format(P.WordWrap ? 0 : 0x1000, 0);
  format.SetAlignment(layout == blGlyphLeftAdjusted    ? StringAlignmentNear
                      : layout == blGlyphRightAdjusted ? StringAlignmentFar
                                                       : StringAlignmentCenter);
  format.SetLineAlignment(layout == blGlyphTopAdjusted      ? StringAlignmentNear
                          : layout == blGlyphBottomAdjusted ? StringAlignmentFar
                                                            : StringAlignmentCenter);
  format.SetHotkeyPrefix(HotkeyPrefixShow);
  format.SetTrimming(P.Trimming);
  g.SetTextRenderingHint(P.AntiAlias == aaClearType ? TextRenderingHintClearTypeGridFit : TextRenderingHintAntiAlias);
  std::u16string wide = Utf8ToUtf16(caption);
  // Measuring takes a box far larger than a button, so the current size does not limit the result.
  // For drawing it is the content, so that bounds.X gives the real start of the aligned caption.
  TGPRectF box = P.MeasureOnly
                     ? MakeRect(float(R.Left), float(R.Top), 4096.f, 4096.f)
                     : MakeRect(float(st.Content.Left), float(st.Content.Top), float(st.ContentW), float(st.ContentH));
  TGPRectF bounds{};
  g.MeasureString(wide, -1, gf.Font.get(), box, &format, bounds);
  // Rounded up, since a box one fraction too small would cut or wrap the text.
  st.TextW = int(std::ceil(bounds.Width));
  st.TextH = int(std::ceil(bounds.Height));
  const float capLeft = bounds.X;
  st.CaptionBottom = int(std::ceil(bounds.Y + bounds.Height));
  std::unique_ptr<TGPFontHolder> nf;
  if (st.HasNotes) {
    nf = std::make_unique<TGPFontHolder>(notesFont);
    TGPRectF nb{};
    g.MeasureString(Utf8ToUtf16(notes), -1, nf->Font.get(), box, &format, nb);
    st.NotesW = int(std::ceil(nb.Width));
    st.NotesH = int(std::ceil(nb.Height));
  }
  // Measuring ends here: the text and notes extents are set, while the glyph's place is still
  // unset and not needed.
  if (P.MeasureOnly) return;
  float X = float(st.Content.Left), Y = float(st.Content.Top), BW = float(st.ContentW), BH = float(st.ContentH);
  PlaceGdiPlusText(st, capLeft, X, Y, BW, BH);
  if (st.HasNotes) {
    // Caption and notes are centred as one block, which the format cannot do for two separate
    // strings. So the text is aligned to the top and Y is moved by hand: with BH 60, caption 16
    // and notes 24 the block starts 10 lower, and the notes follow 16 below that.
    format.SetLineAlignment(StringAlignmentNear);
    Y += float((int(BH) - st.TextH - st.NotesH) / 2);
  }
  TGPSolidBrush brush(ARGBOf(textColor));
  g.DrawString(wide, -1, gf.Font.get(), MakeRect(X - 1, Y, BW, BH), &format, &brush);
  if (st.HasNotes) {
    TGPSolidBrush notesBrush(ARGBOf(notesFont->GetColor()));
    g.DrawString(Utf8ToUtf16(notes), -1, nf->Font.get(), MakeRect(X - 1, Y + float(st.TextH), BW, BH), &format,
                 &notesBrush);
  }
}

// GDI text: the text box beside the glyph, the glyph's place and the text's alignment, by
// layout.
void PlaceGdiText(TGlowPaint& st, RECT& box, UINT& flags) {
  // The integer counterpart of PlaceGdiPlusText. GDI gives no position for the aligned text, so
  // the glyph's place is worked out from the text width alone.
  const TRect& content = st.Content;
  const int G = st.ContentW, CH = st.ContentH, gw = st.GlyphBoxW, gh = st.GlyphBoxH, s = st.P.Spacing;
  const int tw = st.TextW, th = st.TextH;
  const TButtonLayout layout = st.Layout;
  int& gx = st.GlyphX;
  int& gy = st.GlyphY;
  switch (layout) {
    case blGlyphLeft:
    case blGlyphLeftAdjusted:
      box.left = content.Left + gw + 2;
      // Centres glyph and text as a pair: with content 100, text 40 and glyph box 20 the glyph
      // starts at 20.
      gx = std::max(2, (G - tw - gw) / 2);
      if (layout == blGlyphLeftAdjusted) gx = 2;
      gy = content.Top + std::max(0, (CH - gh) / 2);
      break;
    case blGlyphRight:
    case blGlyphRightAdjusted:
      box.left = 2;
      box.right = box.left + G - gw - 4;
      if (layout == blGlyphRightAdjusted) gx = G - gw - 2;
      else {
        gx = std::max(0, (G - gw - 4 - tw) / 2) + tw + 4;
        if (gx > G - gw) gx = G - gw - 2;
      }
      // As in the GDI+ version, the spacing inside the glyph box is moved to the side of the text.
      gx += s;
      gy = content.Top + std::max(0, (CH - gh) / 2);
      break;
    case blGlyphTop:
      box.top = content.Top + gh;
      box.bottom = box.top + CH - gh - 2;
      gx = content.Left + std::max(0, (G - gw) / 2);
      gy = std::max(2, content.Top + std::max(0, (CH - gh - 2 - th) / 2) - 4);
      break;
    case blGlyphTopAdjusted:
      box.top = content.Top + gh;
      box.bottom = box.top + CH - gh - 2;
      gx = content.Left + std::max(0, (G - gw) / 2);
      gy = std::max(2, content.Top);
      break;
    case blGlyphBottom:
      box.top = 2;
      box.bottom = box.top + CH - gh - 2;
      gx = content.Left + std::max(0, (G - gw) / 2);
      gy = std::max(0, (CH - gh - 2 - th) / 2) + th + 5;
      if (gy > CH - gh) gy = CH - gh - 2;
      break;
    case blGlyphBottomAdjusted:
      box.top = 2;
      box.bottom = box.top + CH - gh - 4;
      gx = content.Left + std::max(0, (G - gw) / 2);
      gy = CH - gh - 2;
      break;
  }
  // DT_VCENTER works for single-line text only, so DrawGdiCaption places wrapped text itself
  // afterwards.
  switch (layout) {
    case blGlyphLeft:
    case blGlyphRight:
    case blGlyphBottom: flags |= DT_CENTER | DT_VCENTER; break;
    case blGlyphTop:
    case blGlyphTopAdjusted: flags |= DT_CENTER; break;
    case blGlyphLeftAdjusted:
      box.left += 2;
      // With notes the caption cannot be centred by a flag, as the notes must follow it directly.
      // The top is computed for both: height 60, caption 16 and notes 24 give 10.
      if (st.HasNotes) box.top = (box.bottom - box.top - th - st.NotesH) / 2;
      else flags |= DT_VCENTER;
      break;
    case blGlyphRightAdjusted: flags |= DT_RIGHT | DT_VCENTER; break;
    case blGlyphBottomAdjusted: flags |= DT_CENTER | DT_BOTTOM; break;
  }
}

// The caption and notes measured, and unless only measuring drawn, through GDI.
void DrawGdiCaption(TGlowPaint& st, TFont* font, TFont* notesFont, TColor textColor, const std::string& caption,
                    const std::string& notes) {
  const TGlowParams& P = st.P;
  const HDC dc = st.DC;
  UINT lineFlags = P.WordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  // A box far larger than a button, so that the text is measured at its natural width.
  RECT m{0, 0, 4096, 4096};
  GdiText(dc, font, textColor, caption, m, DT_CALCRECT | lineFlags);
  st.TextW = m.right - m.left;
  st.TextH = m.bottom - m.top;
  if (st.HasNotes) {
    RECT n{0, 0, 4096, 4096};
    GdiText(dc, notesFont, notesFont->GetColor(), notes, n, DT_CALCRECT | DT_WORDBREAK);
    st.NotesW = n.right - n.left;
    st.NotesH = n.bottom - n.top;
  }
  // Taken as if the caption were centred in the content: with height 30 and text 14 from the top
  // it is 22. The drop-down arrow is placed from this value.
  st.CaptionBottom = st.Content.Top + (st.ContentH + st.TextH) / 2;
  if (P.MeasureOnly) return;
  RECT box{st.Content.Left, st.Content.Top, st.Content.Right, st.Content.Bottom};
  UINT flags = lineFlags;
  PlaceGdiText(st, box, flags);
  const TButtonLayout layout = st.Layout;
  if (P.WordWrap) {
    // Multi-line text is placed by its measured height.
    RECT calc = box;
    GdiText(dc, font, textColor, caption, calc, DT_CALCRECT | flags);
    int textH = calc.bottom - calc.top;
    // The text goes right below the glyph for blGlyphTop and against the lower edge for
    // blGlyphBottomAdjusted. blGlyphTopAdjusted, and blGlyphLeftAdjusted with notes, keep the top
    // from PlaceGdiText; the other layouts are centred by height.
    if (layout == blGlyphTop) box.top = st.GlyphY + st.GlyphBoxH;
    else if (layout == blGlyphBottomAdjusted) box.top = box.bottom - textH;
    else if (layout != blGlyphTopAdjusted && !(layout == blGlyphLeftAdjusted && st.HasNotes))
      box.top = (box.bottom - box.top - textH) / 2;
  }
  GdiText(dc, font, textColor, caption, box, flags);
  if (st.HasNotes) {
    // The caption's box moved down by the caption's height, so the notes start right below it.
    RECT n{box.left, box.top + st.TextH, box.right, box.bottom + st.TextH};
    GdiText(dc, notesFont, notesFont->GetColor(), notes, n, DT_WORDBREAK);
  }
}

// The glyph, after the text: centred without a caption, else where the caption step put it.
void DrawGlowGlyph(TGlowPaint& st, const TDizCustomGlowButton* button) {
  const TGlowParams& P = st.P;
  TCanvas* Canvas = st.Canvas;
  const TRect& content = st.Content;
  const int glyphW = st.GlyphW, glyphH = st.GlyphH;
  const bool centred = !st.HasCaption;
  // Used for a glyph without a caption only. The content has already given up the drop-down part,
  // and eight more pixels move the glyph four away from the arrow.
  int cw = st.ContentW, ch = st.ContentH;
  if (P.DropDownButton) {
    if (P.DropDownPosition == dpRight) cw -= 8;
    else ch -= 8;
  }
  // The lower bound of zero makes a glyph larger than the content start at its edge, not outside
  // it.
  TPoint centre{content.Left + std::max(0, (cw - glyphW) / 2), content.Top + std::max(0, (ch - glyphH) / 2)};
  TPoint at = centred ? centre : TPoint{st.GlyphX, st.GlyphY};
  if (st.Glyph == TGlyphSource::ToolImage) {
    if (st.Forced) {
      P.ToolImage->SetTransparent(true);
      Canvas->StretchDraw(TRect{at.X, at.Y, at.X + glyphW, at.Y + glyphH}, P.ToolImage);
    } else {
      Canvas->Draw(at.X, at.Y, P.ToolImage);
    }
  } else if (st.Glyph == TGlyphSource::Picture) {
    if (st.Forced) DrawPictureStretched(&st.G, Canvas, TRect{at.X, at.Y, at.X + glyphW, at.Y + glyphH}, P.Picture);
    else DrawPictureAt(&st.G, at, P.Picture);
  } else if (st.Glyph == TGlyphSource::ImageList && P.ImageIndex < P.Images->Count()) {
    if (centred) {
      // Image lists are drawn at their own size even when a size is forced, so the centre is
      // computed again from the list's size; the centre above could belong to a forced 16 by 16.
      at = TPoint{content.Left + std::max(0, (cw - P.Images->GetWidth()) / 2),
                  content.Top + std::max(0, (ch - P.Images->GetHeight()) / 2)};
    }
    // The parent is matched by its exact class name, so a class derived from it takes the other
    // branch.
    if (button->Parent() && button->Parent()->ClassName() == std::string("TDizQuickAccessToolBar"))
      DrawImageListImage(&st.G, at, P.Images, P.ImagesEnabled, P.ImageIndex);
    else
      P.Images->Draw(Canvas, at.X, at.Y, P.ImageIndex, P.ImagesEnabled);
  }
}

// The drop-down part: the split line when lit, and the arrow, level with the caption's
// last line when the part is at the right of a caption.
void DrawDropDownPart(const TGlowPaint& st) {
  const TGlowParams& P = st.P;
  TCanvas* Canvas = st.Canvas;
  const TRect& part = st.Part;
  if (P.Lit && P.DropDownSplit) {
    Canvas->Pen()->SetColor(P.BorderColor);
    Canvas->Pen()->SetStyle(psSolid);
    Canvas->Pen()->SetWidth(1);
    Canvas->MoveTo(part.Left, part.Top);
    if (P.DropDownPosition == dpBottom) Canvas->LineTo(part.Right, part.Top);
    else Canvas->LineTo(part.Left, part.Bottom);
  }
  // The arrow is 5 wide and 3 high. In a part of 14 pixels it starts (14 - 5) / 2 = 4 from the
  // left.
  int ax = part.Left + (part.Right - part.Left - 5) / 2;
  int ay = (P.DropDownPosition == dpBottom || !st.HasCaption) ? part.Top + (part.Bottom - part.Top - 3) / 2 + 1
                                                              : st.CaptionBottom - 8;
  DrawDropDownArrow(Canvas, TPoint{ax, ay}, P.Enabled ? clBlack : kGrayText, P.ArrowDown, clWhite);
}
}  // namespace

// =======================================================================================
// DrawGlowButton

TPoint TDizCustomGlowButton::DrawGlowButton(TCanvas* Canvas, const TRect& R, const TDrawParams& P) {
  // The result is the extent of glyph, caption and notes. Margins and the drop-down part are not
  // in it; Paint and GetButtonSize add them. With MeasureOnly the same steps run but nothing is
  // drawn, so measured and painted layout agree.
  const int Rad = P.Rounded ? 3 : 0;
  TRect content = R;
  TRect part{};
  if (P.DropDownButton) {
    if (P.DropDownPosition == dpRight) {
      part = TRect{R.Right - kDropDownPart, R.Top, R.Right, R.Bottom};
      // From here on glyph and caption see only what the drop-down part leaves.
      content.Right -= kDropDownPart;
    } else {
      part = TRect{R.Left, R.Bottom - kDropDownPart, R.Right, R.Bottom};
      content.Bottom -= kDropDownPart;
    }
  }
  bool hasNotes = P.Notes && P.Notes->Count() > 0;
  HDC dc = Canvas->GetHandle();
  TGPGraphics g(dc);
  // Notes need the glyph at the left with the text beside it, so they override the requested
  // layout.
  TGlowPaint st{.Canvas = Canvas,
                .P = P,
                .G = g,
                .DC = dc,
                .Content = content,
                .Part = part,
                .ContentW = content.Right - content.Left,
                .ContentH = content.Bottom - content.Top,
                .Layout = hasNotes ? blGlyphLeftAdjusted : P.Layout,
                .HasNotes = hasNotes};

  if (!P.MeasureOnly && !P.NoBackground) FillGlowHalves(g, R, P);
  // Switched on after the background, so the fills keep hard edges and the outline arcs are
  // smooth.
  g.SetSmoothingMode(SmoothingModeAntiAlias);
  if (!P.MeasureOnly && !P.NoBackground && P.Border) DrawGlowBorder(g, R, P, Rad);
  if (!P.MeasureOnly && P.FocusFrame) DrawGlowFocusFrame(g, R, Rad);

  TFont* font = P.Font ? P.Font : Font();
  TFont* notesFont = P.NotesFont ? P.NotesFont : FNotesFont.get();
  MeasureGlyph(st);
  std::string caption = P.Caption;
  // The wide caption is used just when the other one is empty. Converted here, it leaves a single
  // string for both text paths.
  if (caption.empty() && !P.WideCaption.empty()) caption = Utf16ToUtf8(P.WideCaption);
  st.HasCaption = !caption.empty();
  const int s = P.Spacing;
  const TButtonLayout layout = st.Layout;
  // The spacing separates glyph and caption, so a glyph without a caption gets none and stays
  // centred.
  if (st.HasCaption) {
    if (layout == blGlyphLeft || layout == blGlyphRight || layout == blGlyphLeftAdjusted ||
        layout == blGlyphRightAdjusted)
      st.GlyphBoxW += s;
    else if (layout == blGlyphTop || layout == blGlyphTopAdjusted)
      st.GlyphBoxH += s;
  }
  // This is the answer for a button without a caption; the caption step replaces it.
  TPoint size{st.GlyphBoxW, st.GlyphBoxH};
  st.CaptionBottom = content.Top + st.ContentH / 2 + 8;

  if (st.HasCaption) {
    // At the forced size a line break becomes a blank, so a small button keeps its caption on one
    // line.
    caption = ExpandLineBreaks(caption, st.Forced);
    std::string notes;
    if (hasNotes) {
      for (int i = 0; i < P.Notes->Count(); ++i) {
        if (i) notes += '\n';
        notes += P.Notes->Strings(i);
      }
    }
    // GDI+ is used for fonts in the screen's list only; any other font, or no anti-aliasing, goes
    // to GDI.
    const bool gdip = P.AntiAlias != aaNone && FontIsListed(font->GetName());
    const TColor textColor = P.Enabled ? font->GetColor() : kGrayText;
    if (gdip)
      DrawGdiPlusCaption(st, R, font, notesFont, textColor, caption, notes);
    else
      DrawGdiCaption(st, font, notesFont, textColor, caption, notes);
    const int gw = st.GlyphBoxW, gh = st.GlyphBoxH, tw = st.TextW, th = st.TextH;
    // Stacked layouts add the heights and take the larger width; the others do the reverse. For
    // glyph left with text 40 by 13, glyph 16 by 16 and spacing 4, the glyph box is 20 wide and
    // the size is 40 + 20 + 4 = 64 by max(17, 20) = 20.
    if (IsTopBottom(layout)) {
      size.X = std::max(tw + s, gw + s);
      size.Y = th + gh + s;
    } else {
      size.X = std::max(tw, st.NotesW) + gw + s;
      size.Y = std::max(th + s + st.NotesH, gh + s);
    }
  }

  if (!P.MeasureOnly) {
    DrawGlowGlyph(st, this);
    if (P.DropDownButton) DrawDropDownPart(st);
  }
  return size;
}

// =======================================================================================
// Paint

void TDizCustomGlowButton::PaintParentBackground(HDC DC, HRGN Clip) {
  TWinControl* parent = Parent();
  if (!parent) return;
  // Clip region and origin are changed below, and restoring the saved state undoes both.
  int saved = SaveDC(DC);
  // Intersected with the clip already in place, so nothing outside the area being painted is
  // touched. A null Clip leaves it as it is.
  if (Clip) ExtSelectClipRgn(DC, Clip, RGN_AND);
  POINT old;
  // The parent draws in its own coordinates. Moving the origin by the button's place brings the
  // parent's pixel (Left, Top) to (0, 0) of the button.
  OffsetWindowOrgEx(DC, Left(), Top(), &old);
  // Background first, then content, as a window gets the two messages.
  parent->Perform(WM_ERASEBKGND, WPARAM(DC), 0);
  parent->Perform(WM_PAINT, WPARAM(DC), 0);
  RestoreDC(DC, saved);
}

// The glyph sources and caption of the current state, shared by Paint and GetButtonSize.
void TDizCustomGlowButton::FillDrawParams(TDrawParams& P, bool HotLook, bool ForSize) {
  bool enabled = Enabled();
  // A disabled button without a disabled list has its normal images drawn in the disabled look. A
  // disabled list already shows that look, so its images are drawn as enabled.
  if (enabled || !FDisabledImages) {
    P.Images = HotLook && FHotImages ? FHotImages : FImages;
    P.ImagesEnabled = enabled;
  } else {
    P.Images = FDisabledImages;
    P.ImagesEnabled = true;
  }
  if (!enabled && !FDisabledPicture->GetEmpty()) P.Picture = FDisabledPicture.get();
  else if (HotLook) P.Picture = FHotPicture->GetEmpty() ? FPicture.get() : FHotPicture.get();
  else P.Picture = FPicture.get();
  // The built-in glyphs step in only when no other list applies. They are drawn as enabled because
  // LoadGlyph has already picked the bitmap for the current state.
  if (!P.Images && FGlyphList) {
    P.Images = FGlyphList.get();
    P.ImagesEnabled = true;
  }
  P.ImageIndex = FImageIndex;
  if (FShowCaption) {
    P.Caption = Caption();
    P.WideCaption = FWideCaption;
  }
  P.Layout = FLayout;
  P.DropDownButton = FDropDownButton;
  P.DropDownPosition = FDropDownPosition;
  P.Enabled = enabled;
  P.AntiAlias = FAntiAlias;
  P.Position = FPosition;
  P.DropDownSplit = FDropDownSplit;
  P.Border = CanDrawBorder();
  P.WordWrap = FWordWrap;
  P.Rounded = FRounded;
  P.ArrowDown = FDropDownDirection == ddDown;
  P.Spacing = FSpacing;
  P.Trimming = FTrimming;
  P.Notes = FNotes.get();
  P.NotesFont = FNotesFont.get();
  P.Down = FDown;
  P.MouseInside = FMouseInside;
  // Action images, when the action's list has images.
  if (auto* a = dynamic_cast<TCustomAction*>(Action()); a && a->ImageIndex() >= 0 && ActionHasImages()) {
    // Measuring uses the action's images only when the indexes already agree and changes nothing.
    // Painting takes them over and also stores the action's index in FImageIndex.
    if (!ForSize || a->ImageIndex() == FImageIndex) {
      P.Images = a->ActionList()->Images();
      P.ImagesEnabled = enabled;
      P.ImageIndex = a->ImageIndex();
      if (!ForSize) FImageIndex = a->ImageIndex();
    }
  }
}

void TDizCustomGlowButton::Paint() {
  // The parent's painting, a resize or an event handler below could lead back here; the nested
  // call returns without drawing.
  if (FPainting) return;
  FPainting = true;
  // Clears the flag on every way out, also after an exception; if it stayed set, the button would
  // never paint again.
  struct TReset {
    bool& F;
    ~TReset() { F = false; }
  } reset{FPainting};
  TCanvas* canvas = Canvas();
  HDC dc = canvas->GetHandle();
  TRect client = ClientRect();

  // A button that draws no background of its own shows its parent's.
  if ((FTransparent && !FMouseInside) || FNoBackground) {
    // The region belongs to this method. Selecting it as a clip copies it, so it can be deleted
    // right after the call.
    HRGN clip = CreateRectRgn(0, 0, client.Right, client.Bottom);
    PaintParentBackground(dc, clip);
    DeleteObject(clip);
  }

  bool enabled = Enabled();
  if (enabled) {
    // On leaving the disabled state a pressed button of a group becomes exclusive again, and any
    // other one goes up.
    if (FState == absDisabled) FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  } else {
    FState = absDisabled;
    FPressPending = false;
  }
  // A checked check button counts as down even when it is disabled, so the later tests look at
  // Enabled as well as at FState.
  if (FStyle == bsCheck && FDown) FState = absDown;

  const TGlowButtonAppearance* a = FAppearance.get();
  TColorSet set = NormalSet(a);
  bool lit = false;
  bool glowing = GlowTimerRunning();
  // With FShowDisabled off, a disabled button goes through the same choice of colours as an
  // enabled one.
  if ((FState != absDisabled && enabled) || !FShowDisabled) {
    if (FState == absDown && FStyle == bsButton) {
      set = DownSet(a);
      lit = true;
    } else if (FState == absExclusive || (FStyle == bsCheck && FState == absDown)) {
      set = CheckedSet(a);
      if (glowing && (FTracking || (FStyle != bsCheck && (FGroupIndex < 1 || FState == absDown))))
        Blend(set, CheckedSet(a), DownSet(a), FDownProgress, false);
    } else if (FHot) {
      set = HotSet(a);
      lit = true;
    }
  } else {
    set = DisabledSet(a);
  }
  if (glowing) {
    if (FPressed || FTransparent || FState == absExclusive || (FStyle == bsCheck && FDown)) {
      if (FStyle == bsCheck && FPressed) Blend(set, DownSet(a), CheckedSet(a), FDownProgress, false);
      else if (FStyle != bsCheck && FPressed && FState != absExclusive)
        Blend(set, DownSet(a), HotSet(a), FDownProgress, true);
    } else {
      // The progress is the share of the hot colours: 100 shows them fully, 0 is the normal look.
      // The gradient kinds stay those of the set chosen above.
      Blend(set, HotSet(a), NormalSet(a), FHotProgress, true);
    }
  }

  TDrawParams P;
  FillDrawParams(P, FHot, false);
  // 0 means no mouse contact or no drop-down part, 1 the mouse on the content, 2 the mouse on the
  // part. FillGlowHalves shades the opposite side.
  P.DropDownPartState = (FTracking || FLeftButtonHeld) && FDropDownButton ? (FOverDropDownPart ? 2 : 1) : 0;
  // In a group a held button keeps the normal border colour, so it matches its neighbours.
  if (FPosition != bpStandalone && FLeftButtonHeld) set.Border = a->BorderColor();
  bool hotFocus = FFocused && (FFocusType == ftHot || FFocusType == ftHotBorder) && !FPressed;
  // Comes after the glow blending, so the disabled look replaces any colours mixed for a glow that
  // is still running.
  if ((FState == absDisabled || !enabled) && FShowDisabled) set = DisabledSet(a);
  else if (hotFocus) {
    set = HotSet(a);
    lit = true;
  }
  P.FocusFrame = CanDrawFocused();
  P.Color = set.Color;
  P.ColorTo = set.ColorTo;
  P.ColorMirror = set.Mirror;
  P.ColorMirrorTo = set.MirrorTo;
  P.BorderColor = set.Border;
  P.Gradient = set.Gradient;
  P.GradientMirror = set.GradientMirror;
  P.Lit = lit;

  // A copy, so that changing the name for the system font does not alter the button's own font. P
  // points to this local and must not outlive the call.
  TFont font;
  font.Assign(Font());
  if (!ParentFont() && a->SystemFont()) font.SetName(IsVista() ? "Segoe UI" : "Tahoma");
  P.Font = &font;

  // GetToolImage may replace this bitmap; left at 1 by 1 it is ignored by MeasureGlyph.
  TBitmap tool(1, 1);
  GetToolImage(&tool);
  P.ToolImage = &tool;

  if (FAutoSizeOn && FButtonSizeState < bsLarge) {
    P.ForcedWidth = P.ForcedHeight = 16;
    // MeasureGlyph prefers a picture to the image list. Dropping the picture here turns that order
    // round for the small sizes.
    if (P.Images && P.ImageIndex >= 0) P.Picture = nullptr;
  }
  if (FButtonSizeState == bsGlyph) {
    P.Caption.clear();
    P.WideCaption.clear();
  }

  // The measuring pass works on a copy, so P stays ready for the real drawing below.
  if (FMeasureRequest || (FResizeRequest && FAutoSizeOn)) {
    TDrawParams m = P;
    m.MeasureOnly = true;
    TPoint size = DrawGlowButton(canvas, client, m);
    if (FAutoSizeOn) {
      // With size 64 by 20, spacing 4 and margins 2 the button becomes 12 + 64 + 4 + 2 = 82 by 8 +
      // 20 + 4 = 32, and a drop-down part at the right makes it 96 wide. GetButtonSize must use
      // the same sums.
      int w = 3 * FSpacing + size.X + 2 * FMarginHorz + 2;
      int h = 2 * FSpacing + size.Y + 2 * FMarginVert;
      if (FDropDownButton) {
        if (FDropDownPosition == dpBottom) h += kDropDownPart;
        else w += kDropDownPart;
      }
      // Raised before the comparison, so the bounds are set from the values as they stand after
      // the handler.
      if (OnSetButtonSize) OnSetButtonSize(this, w, h);
      if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
    }
    FResizeRequest = false;
    // Read again, since SetBounds may have changed the size that the drawing below relies on.
    client = ClientRect();
  }

  // A transparent button still gets its background when the mouse is inside, when it is down or
  // when it has the hot focus look.
  P.NoBackground = FNoBackground || (FTransparent && !FMouseInside && !hotFocus && FState != absDown);
  DrawGlowButton(canvas, client, P);
  DrawGlyphCaption();
  if (OnDrawButton) {
    TGlowButtonState st = FState == absDown ? TGlowButtonState::gsDown
                          : FMouseInside    ? TGlowButtonState::gsHot
                                            : TGlowButtonState::gsNormal;
    OnDrawButton(this, canvas, client, st);
  }

  // The rounded outline leaves the outermost corner pixels to the square background, so the parent
  // is painted over them. A middle button has no rounded corners.
  if (Parent() && FRounded && (!FTransparent || FMouseInside || FState == absDown || FHot) && FPosition != bpMiddle) {
    int W = client.Right, H = client.Bottom;
    // Starts empty and collects the corner pixels, so one call paints the parent for them
    // together.
    HRGN corners = CreateRectRgn(0, 0, 0, 0);
    auto add = [&](int l, int t, int r, int b) {
      HRGN one = CreateRectRgn(l, t, r, b);
      CombineRgn(corners, corners, one, RGN_OR);
      DeleteObject(one);
    };
    // Within a group just the outer side is rounded: a left button gives back its two left
    // corners, a right button its two right ones.
    bool left = FPosition == bpStandalone || FPosition == bpLeft;
    bool right = FPosition == bpStandalone || FPosition == bpRight;
    if (left) add(0, 0, 1, 1);
    if (right) add(W - 1, 0, W, 1);
    if (left) add(0, H - 1, 1, H);
    if (right) add(W - 1, H - 1, W, H);
    PaintParentBackground(dc, corners);
    DeleteObject(corners);
  }
}

TPoint TDizCustomGlowButton::GetButtonSize(TButtonSizeState SizeState) {
  TDrawParams P;
  // Asks for the normal look in size mode, so measuring leaves FImageIndex alone.
  FillDrawParams(P, false, true);
  TBitmap tool(1, 1);
  GetToolImage(&tool);
  P.ToolImage = &tool;
  if (FAutoSizeOn && SizeState < bsLarge) {
    P.ForcedWidth = P.ForcedHeight = 16;
    // A width of 1 means that GetToolImage supplied nothing.
    if (tool.GetWidth() == 1 && P.Picture && !P.Picture->GetEmpty()) {
      // The picture is drawn into the tool bitmap, which then stands for it.
      P.Picture->GetImageSizes();
      tool.SetSize(P.Picture->GetWidth(), P.Picture->GetHeight());
      tool.Canvas()->Draw(0, 0, P.Picture);
      P.Picture = nullptr;
    }
    if (P.Images && P.ImageIndex >= 0) P.Picture = nullptr;
  }
  if (SizeState == bsGlyph) {
    P.Caption.clear();
    P.WideCaption.clear();
  }
  if (FAutoSizeOn) {
    if (SizeState == bsLarge) {
      // A button that is large now already has its large layout in FLayout; from a smaller state
      // the stored large values are used.
      P.Layout = FButtonSizeState == bsLarge ? FLayout : FLargeLayout;
      P.DropDownPosition = FButtonSizeState == bsLarge ? FDropDownPosition : FLargeDropDownPosition;
    } else {
      // Below the large size the glyph is always at the left and the drop-down part at the right,
      // whatever the properties say.
      P.Layout = blGlyphLeft;
      P.DropDownPosition = dpRight;
    }
  }
  TColorSet set = NormalSet(FAppearance.get());
  P.Color = set.Color;
  P.ColorTo = set.ColorTo;
  P.ColorMirror = set.Mirror;
  P.ColorMirrorTo = set.MirrorTo;
  P.BorderColor = set.Border;
  P.MeasureOnly = true;
  TFont font;
  font.Assign(Font());
  if (!ParentFont() && FAppearance->SystemFont()) font.SetName(IsVista() ? "Segoe UI" : "Tahoma");
  P.Font = &font;
  // Supplies just a device context to measure text with; with MeasureOnly set nothing is drawn on
  // it.
  TBitmap surface(1, 1);
  TPoint size = DrawGlowButton(surface.Canvas(), TRect{0, 0, Width(), Height()}, P);
  // The same allowance as in the measuring part of Paint. If the two differ, a button changes its
  // size when it is next painted.
  size.X += 3 * FSpacing + 2 * FMarginHorz + 2;
  size.Y += 2 * FSpacing + 2 * FMarginVert;
  if (P.DropDownButton) {
    // Looks at P, not at the field, because the position may have been replaced above for the
    // requested size.
    if (P.DropDownPosition == dpBottom) size.Y += kDropDownPart;
    else size.X += kDropDownPart;
  }
  return size;
}
