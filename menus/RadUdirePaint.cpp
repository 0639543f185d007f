// RadUdire, painting: the gradient primitives, the background picture, and the painting
// of one menu item (pop-up surfaces, bar items, glyphs, caption, notes, shortcut, side bar).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "menus/RadUdire.h"
#include "menus/ZedIvadUtil.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/SysLocale.h"
#include "menus/RadUdireInternal.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

using namespace ZedIvadUtil;
using namespace radudire_internal;

namespace {

// Paints menu items from the outside in. DrawMenuItemBackground lays down the side bar, icon
// column and background, DrawMenuItemEx then paints the separator or the item, and the window
// border comes last. Surfaces that span the menu are painted slice by slice, each item computing
// its part from the whole menu's rectangle. The gradient functions write to a bitmap if given one
// and to the canvas otherwise. Colours are split into int components here so that differences may
// be negative while blending.
struct TRGB {
  int R = 0, G = 0, B = 0;
};

TRGB Split(TColor Color) {
  BYTE r, g, b;
  ColorToRGBVal(Color, r, g, b);
  return TRGB{r, g, b};
}

// Red goes into the lowest byte: R 255, G 128, B 0 gives 0x0080FF. The pixels written to a bitmap
// in DrawGradient use the opposite order.
TColor Join(const TRGB& c) { return TColor(BYTE(c.R) | BYTE(c.G) << 8 | BYTE(c.B) << 16); }

// From + (To - From) * Step div Steps, per component.
TRGB Between(const TRGB& From, const TRGB& To, int Step, int Steps) {
  // Steps must not be 0. Going from 0 to 100 in 4 steps gives 0, 25, 50 and 75; the end colour is
  // reached at Step 4, which a loop over the lines does not get to.
  return TRGB{From.R + (To.R - From.R) * Step / Steps, From.G + (To.G - From.G) * Step / Steps,
              From.B + (To.B - From.B) * Step / Steps};
}

void FillSolid(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FillRect(R);
}

// LineTo leaves out its end point, so callers pass a coordinate one past the last pixel.
void PenLine(TCanvas* Canvas, TColor Color, int X1, int Y1, int X2, int Y2) {
  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(Color);
  Canvas->MoveTo(X1, Y1);
  Canvas->LineTo(X2, Y2);
}

void Frame(TCanvas* Canvas, const TRect& R, TColor Color) {
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(Color);
  Canvas->FrameRect(R);
}

// DrawText with the canvas's font and font colour; R receives the measured rectangle
// with DT_CALCRECT.
void CanvasText(TCanvas* Canvas, const std::string& Text, TRect& R, UINT Flags) {
  Canvas->TextExtent(" ");  // selects the canvas font into the device context
  HDC dc = Canvas->GetHandle();
  SetTextColor(dc, ColorToRGB(Canvas->Font()->GetColor()));
  // A clear brush lets the painted background show through the text; with another style the text
  // is drawn on a filled box.
  SetBkMode(dc, Canvas->Brush()->GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  DrawTextUtf8(dc, Text, &r, Flags);
  // The caller's rectangle changes in a measuring call alone, so a drawing call can reuse it.
  if (Flags & DT_CALCRECT) R = TRect{r.left, r.top, r.right, r.bottom};
}

// A glyph bitmap drawn with its dark pixels in Color; its light pixels stay transparent.
// Mirrored, the glyph is flipped left for right (a sub-menu arrow pointing left).
void DrawGlyph(TCanvas* Canvas, int X, int Y, TBitmap* Glyph, TColor Color, bool Mirrored = false) {
  if (!Glyph || Glyph->GetEmpty()) return;
  TCanvas* src = Glyph->Canvas();
  const int w = Glyph->GetWidth();
  for (int y = 0; y < Glyph->GetHeight(); ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = ColorToRGB(src->GetPixel(x, y));
      // The limit is half of 3 * 256: a grey of 127 sums to 381 and is painted, one of 128 sums to
      // 384 and is skipped.
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 384)
        Canvas->SetPixel(X + (Mirrored ? w - 1 - x : x), Y + y, ColorToRGB(Color));
    }
}

// A right-to-left menu on a Middle-East system lays its items out mirrored: the icon
// column at the right, the caption right-aligned, the shortcut and the sub-menu arrow at the left.
bool RightToLeftItem(TMenuItem* Item) {
  TMenu* m = Item->GetParentMenu();
  return m && m->IsRightToLeft();
}

bool IsBarItem(TMenuItem* Item) { return IsInTopMainMenu(Item); }

TCustomRadUdirEtyler* StylerOf(IZedIvad* Menu) { return Menu ? Menu->GetCurrentMenuStyler() : nullptr; }

}  // namespace

// ---- gradients -----------------------------------------------------------------------------------
void DrawGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor FromColor, TColor ToColor,
                  TGradientDirection Direction) {
  if (ToColor == clNone) ToColor = FromColor;
  int w = R.Right - R.Left, h = R.Bottom - R.Top;
  if (Bitmap) {
    try {
      Bitmap->SetPixelFormat(pf32bit);
      // Rows and columns are limited to the bitmap, since writing past a scan line would damage
      // memory. The blend is still counted from R, so with R.Left at -10 the pixel at 0 gets step
      // 10 and the gradient does not shift.
      int left = std::max(R.Left, 0), right = std::min(R.Right, Bitmap->GetWidth());
      int top = std::max(R.Top, 0), bottom = std::min(R.Bottom, Bitmap->GetHeight());
      if (h <= 0 || w <= 0 || left >= right || top >= bottom) return;
      TRGB from = Split(FromColor), to = Split(ToColor);
      // A 32-bit bitmap row keeps blue in the lowest byte, the reverse of a TColor.
      auto pixel = [](const TRGB& c) { return uint32_t(c.B) | uint32_t(c.G) << 8 | uint32_t(c.R) << 16; };
      for (int y = top; y < bottom; ++y) {
        auto* row = static_cast<uint32_t*>(Bitmap->ScanLine(y));
        for (int x = left; x < right; ++x) {
          TRGB c = FromColor == ToColor                 ? from
                   : Direction == gdVertical ? Between(from, to, y - R.Top, h)
                                             : Between(from, to, x - R.Left, w);
          row[x] = pixel(c);
        }
      }
      Bitmap->Canvas()->Refresh();
    } catch (const Exception&) {
      // A bitmap that cannot take the pixels is left as it is.
    }
    return;
  }
  if (!Canvas) return;
  if (FromColor == ToColor) {
    if (w > 0 && h > 0) FillSolid(Canvas, R, FromColor);
    return;
  }
  // An empty height would divide by zero in the vertical blend; the horizontal branch tests the
  // width for the same reason.
  if (h <= 0) return;
  TRGB from = Split(FromColor), to = Split(ToColor);
  if (Direction == gdVertical) {
    for (int y = R.Top; y < R.Bottom; ++y) PenLine(Canvas, Join(Between(from, to, y - R.Top, h)), R.Left, y, R.Left + w, y);
  } else {
    if (w <= 0) return;
    for (int x = R.Left; x < R.Right; ++x) PenLine(Canvas, Join(Between(from, to, x - R.Left, w)), x, R.Top, x, R.Bottom);
  }
}

// Paints the part of a large gradient that falls inside Clip, so that neighbouring items join
// without a seam. With Full from 0 to 200, a component running from 0 to 200 and Clip from 50 to
// 100, the part runs from 50 to 100.
void DrawGradientClipped(TBitmap* Bitmap, TCanvas* Canvas, const TRect& Full, const TRect& Clip, TColor FromColor,
                         TColor ToColor, TGradientDirection Direction) {
  TRect area{std::max(Full.Left, Clip.Left), std::max(Full.Top, Clip.Top), std::min(Full.Right, Clip.Right),
             std::min(Full.Bottom, Clip.Bottom)};
  // Nothing to paint if the two do not overlap. This also ensures that Full has a length above 0
  // for the division below.
  if (area.Right <= area.Left || area.Bottom <= area.Top) return;
  if (ToColor == clNone) ToColor = FromColor;
  TRGB from = Split(FromColor), to = Split(ToColor);
  bool vertical = Direction == gdVertical;
  int start = vertical ? Full.Top : Full.Left;
  int length = vertical ? Full.Bottom - Full.Top : Full.Right - Full.Left;
  int a = vertical ? area.Top : area.Left, b = vertical ? area.Bottom : area.Right;
  TColor c1 = Join(Between(from, to, a - start, length));
  TColor c2 = Join(Between(from, to, b - start, length));
  DrawGradient(Bitmap, Canvas, area, c1, c2, Direction);
}

// Fill and border are independent: clNone as FromColor leaves the inside untouched, and clNone as
// BorderColor leaves the frame out.
void DrawFramedGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor FromColor, TColor ToColor,
                        TGradientDirection Direction, TColor BorderColor, bool Fill) {
  if (Fill && FromColor != clNone) DrawGradient(Bitmap, Canvas, R, FromColor, ToColor, Direction);
  if (BorderColor != clNone) Frame(Bitmap ? Bitmap->Canvas() : Canvas, R, BorderColor);
}

// With a third colour the area is split into an upper and a lower half, each with its own
// gradient; without one it is a single gradient from C1 to C2.
void DrawFramedVistaGradient(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor C1, TColor C2, TColor C3,
                             TColor C4, TGradientDirection Direction, TColor BorderColor, bool Fill) {
  if (Fill && C1 != clNone) {
    if (C3 != clNone) {
      // The split is between top and bottom whatever Direction says. A height of 21 gives 10 rows
      // above and 11 below.
      int mid = R.Top + (R.Bottom - R.Top) / 2;
      DrawGradient(Bitmap, Canvas, TRect{R.Left, R.Top, R.Right, mid}, C1, C2, Direction);
      DrawGradient(Bitmap, Canvas, TRect{R.Left, mid, R.Right, R.Bottom}, C3, C4, Direction);
    } else {
      DrawGradient(Bitmap, Canvas, R, C1, C2, Direction);
    }
  }
  // Draws the border alone, once around the whole area, so no line appears between the halves.
  DrawFramedGradient(Bitmap, Canvas, R, clNone, clNone, Direction, BorderColor, false);
}

// Confines the blend to a strip of GradientWidth at one or both ends and fills the rest with a
// solid colour. Margin shortens the area along the gradient's direction.
void DrawGradientEx(TBitmap* Bitmap, TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo,
                    TGradientDirection Direction, TGradientType GradientType, int GradientWidth, int Margin) {
  if (ColorTo == clNone) ColorTo = Color;
  TCanvas* target = Bitmap ? Bitmap->Canvas() : Canvas;
  TRect r = R;
  int width = GradientWidth;
  if (Direction == gdHorizontal) {
    r.Left += Margin;
    r.Right -= Margin;
    int size = r.Right - r.Left;
    // When the strip is as long as the area there is no solid part left, and the blend covers
    // everything.
    if (width >= size) {
      width = size;
    } else {
      switch (GradientType) {
        case gtLeft: FillSolid(target, TRect{r.Left + width, r.Top, r.Right, r.Bottom}, ColorTo); break;
        case gtRight: FillSolid(target, TRect{r.Left, r.Top, r.Right - width, r.Bottom}, ColorTo); break;
        // In the horizontal case both ends share the width: 100 pixels with a width of 40 fade
        // over 0 to 20 and 80 to 100, with Color solid between them.
        case gtBoth: FillSolid(target, TRect{r.Left + width / 2, r.Top, r.Right - width / 2, r.Bottom}, Color); break;
      }
    }
    if (width > 0) switch (GradientType) {
        case gtLeft: DrawGradient(Bitmap, Canvas, TRect{r.Left, r.Top, r.Left + width, r.Bottom}, Color, ColorTo, Direction); break;
        case gtRight: DrawGradient(Bitmap, Canvas, TRect{r.Right - width, r.Top, r.Right, r.Bottom}, ColorTo, Color, Direction); break;
        case gtBoth:
          DrawGradient(Bitmap, Canvas, TRect{r.Left, r.Top, r.Left + width / 2, r.Bottom}, ColorTo, Color, Direction);
          DrawGradient(Bitmap, Canvas, TRect{r.Right - width / 2, r.Top, r.Right, r.Bottom}, Color, ColorTo, Direction);
          break;
      }
    return;
  }
  r.Top += Margin;
  r.Bottom -= Margin;
  // Doubled because the code below halves it again, so in the vertical case each end fades over
  // the full GradientWidth.
  if (GradientType == gtBoth) width *= 2;
  int size = r.Bottom - r.Top;
  if (width >= size) {
    width = size;
  } else {
    switch (GradientType) {
      // Turned upright, gtLeft puts its blend at the bottom and gtRight at the top.
      case gtLeft: FillSolid(target, TRect{r.Left, r.Top, r.Right, r.Bottom - width}, ColorTo); break;
      case gtRight: FillSolid(target, TRect{r.Left, r.Top + width, r.Right, r.Bottom}, ColorTo); break;
      case gtBoth: FillSolid(target, TRect{r.Left, r.Top + width / 2, r.Right, r.Bottom - width / 2}, Color); break;
    }
  }
  if (width > 0) switch (GradientType) {
      case gtLeft: DrawGradient(Bitmap, Canvas, TRect{r.Left, r.Bottom - width, r.Right, r.Bottom}, ColorTo, Color, Direction); break;
      case gtRight: DrawGradient(Bitmap, Canvas, TRect{r.Left, r.Top, r.Right, r.Top + width}, Color, ColorTo, Direction); break;
      case gtBoth:
        DrawGradient(Bitmap, Canvas, TRect{r.Left, r.Top, r.Right, r.Top + width / 2}, ColorTo, Color, Direction);
        DrawGradient(Bitmap, Canvas, TRect{r.Left, r.Bottom - width / 2, r.Right, r.Bottom}, Color, ColorTo, Direction);
        break;
    }
}

// Composes gradient and picture in the background's own buffer and copies the result in one step,
// so half-finished layers do not show. Margins are taken off each side first, and an area with
// nothing left is skipped.
void DrawImage(TCanvas* Canvas, const TRect& R, TBackground* Background, bool Fill) {
  if (!Canvas || !Background) return;
  TRect r{R.Left + Background->MarginX(), R.Top + Background->MarginY(), R.Right - Background->MarginX(),
          R.Bottom - Background->MarginY()};
  int w = r.Right - r.Left, h = r.Bottom - r.Top;
  if (w <= 0 || h <= 0) return;
  TBitmap* buffer = Background->Buffer();
  buffer->SetPixelFormat(pf32bit);
  buffer->SetSize(w, h);
  bool hasPicture = Background->HasImage();
  TGraphic* graphic = hasPicture ? Background->Image()->GetGraphic() : nullptr;
  TBackgroundPosition pos = Background->Position();
  // A tiled or stretched picture without transparency covers the whole buffer, so the gradient
  // under it is left out. The test for a picture comes first because graphic is null without one.
  if (Fill && (!hasPicture || (pos != bpTiled && pos != bpStretched) || graphic->GetTransparent()))
    DrawGradient(buffer, nullptr, TRect{0, 0, w, h}, Background->Color(), Background->ColorTo(),
                 Background->GradientDirection());
  if (hasPicture) {
    TCanvas* bc = buffer->Canvas();
    int pw = graphic->GetWidth(), ph = graphic->GetHeight();
    switch (pos) {
      case bpTiled:
        // A picture without width or height would keep the loops below from advancing.
        if (pw > 0 && ph > 0)
          for (int y = 0; y < h; y += ph)
            for (int x = 0; x < w; x += pw) bc->Draw(x, y, graphic);
        break;
      case bpStretched: bc->StretchDraw(TRect{0, 0, w, h}, graphic); break;
      case bpXY: bc->Draw(Background->OffsetX(), Background->OffsetY(), graphic); break;
      default: {
        int x, y;
        Background->CalcPicturePosition(TRect{0, 0, w, h}, x, y);
        bc->Draw(x, y, graphic);
      }
    }
  }
  Canvas->Draw(r.Left, r.Top, buffer);
}

// Draws a one-pixel line that fades into the existing surface at both ends and can leave a gap.
// The gap is stretched to take in the line's centre: with a line from 0 to 100 and a gap from 60
// to 80, pixels 49 to 80 stay untouched.
void DrawFadeLine(TCanvas* Canvas, const TRect& Gap, const TRect& Line, TColor Color, int FadeWidth, bool WithGap) {
  if (!Canvas) return;
  int y = std::max(Line.Top, Gap.Top);
  int centre = (Line.Left + Line.Right) / 2;
  int gapFrom = WithGap ? std::min(centre, Gap.Left) - 1 : centre;
  int gapTo = WithGap ? std::max(centre, Gap.Right) : centre;
  TRGB target = Split(Color);
  for (int x = Line.Left; x < Line.Right; ++x) {
    if (x >= gapFrom && x <= gapTo) continue;
    // The distance to the nearer end sets the blend. With a FadeWidth of 10, the end pixel keeps
    // the surface colour and the sixth pixel is half way to Color.
    int fromEnd = std::min(x - Line.Left, Line.Right - 1 - x);
    TColor c = Color;
    if (FadeWidth > 0 && fromEnd < FadeWidth) c = Join(Between(Split(Canvas->GetPixel(x, y)), target, fromEnd, FadeWidth));
    Canvas->SetPixel(x, y, c);
  }
}

// ---- side bar ------------------------------------------------------------------------------------
void DrawBarCaption(IZedIvad* Menu, TCanvas* Canvas, const TRect& Bar) {
  TCustomRadUdirEtyler* s = StylerOf(Menu);
  if (!s) return;
  TSideBar* bar = s->SideBar();
  Canvas->Font()->Assign(bar->Font());
  HFONT rotated = CreateRotatedFont(bar->Font(), bar->Direction() == dDownToUp ? 90 : -90);
  HDC dc = Canvas->GetHandle();
  HGDIOBJ old = SelectObject(dc, rotated);
  // The extent is measured as if the text lay level, despite the rotated font, which is why cx is
  // the length along the bar.
  SIZE extent{};
  GetTextExtentPoint32(dc, bar->Caption().c_str(), int(bar->Caption().size()), &extent);
  int cx = extent.cx, cy = extent.cy;
  int barHeight = Bar.Bottom - Bar.Top;
  // Centres the text across the bar: a size of 24 and a text height of 13 give 5.5 - 0.5 = 5.
  int x = int(std::nearbyint((bar->Size() - cy) / 2.0 - 0.5));
  SetBkMode(dc, TRANSPARENT);
  RECT clip{Bar.Left, Bar.Top, Bar.Right, Bar.Bottom + 1};
  int y;
  bool down = bar->Direction() == dDownToUp;
  if (bar->Alignment() == taCenter) {
    // For upward text y is the lower end. A bar of 200 and a text of 80 give 139.5, rounded to
    // 140, so the text runs from 140 up to 60.
    y = int(std::nearbyint((barHeight + cx) / 2.0 - 0.5));
  } else if ((bar->Alignment() == taRightJustify) == down) {
    y = bar->CaptionOffset() + cx;
  } else {
    y = barHeight - bar->CaptionOffset();
    TBackground* image = bar->Image();
    // A picture in a bottom corner would lie under the caption, so the caption moves up by the
    // picture's height.
    if (image->HasImage() && (image->Position() == bpBottomLeft || image->Position() == bpBottomRight))
      y -= image->Image()->GetHeight();
  }
  // Downward text starts at its upper end and its glyph tops face right, so the starting point
  // moves up by the text's length and right by its height.
  if (!down) {
    y -= cx;
    x += cy + 1;
  }
  const std::string& text = bar->Caption();
  // The shadow is drawn before the caption, shifted right and up by Depth, so that the caption
  // lies over it.
  if (bar->ShadowColor() != clNone) {
    SetTextColor(dc, ColorToRGB(bar->ShadowColor()));
    ExtTextOut(dc, x + bar->Depth(), y - bar->Depth(), ETO_CLIPPED, &clip, text.c_str(), UINT(text.size()), nullptr);
  }
  SetTextColor(dc, ColorToRGB(bar->Font()->GetColor()));
  ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), UINT(text.size()), nullptr);
  // The font must be out of the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(rotated);
  SetBkMode(dc, OPAQUE);
}

void DrawBarBorder(IZedIvad* Menu, TCanvas* Canvas, const TRect& Bar) {
  TCustomRadUdirEtyler* s = StylerOf(Menu);
  if (!s || s->SideBar()->BorderColor() == clNone) return;
  // The frame stops short of the splitter strip, which DrawBarSplitter fills by itself.
  Frame(Canvas, TRect{Bar.Left, Bar.Top, Bar.Right - s->SideBar()->SplitterWidth(), Bar.Bottom},
        s->SideBar()->BorderColor());
}

void DrawBarSplitter(IZedIvad* Menu, TCanvas* Canvas, const TRect& Bar) {
  TCustomRadUdirEtyler* s = StylerOf(Menu);
  if (!s) return;
  TSideBar* bar = s->SideBar();
  if (bar->SplitterColor() == clNone) return;
  DrawGradientEx(nullptr, Canvas, TRect{Bar.Right - bar->SplitterWidth(), Bar.Top, Bar.Right, Bar.Bottom},
                 bar->SplitterColor(), bar->SplitterColorTo(), gdVertical, bar->SplitterGradientType(),
                 bar->SplitterGradientWidth(), bar->SplitterMargin());
}

// ---- item painting -------------------------------------------------------------------------------
void DrawMenuItemBackground(TMenuItem* Item, TCanvas* Canvas, TRect R, TOwnerDrawState State, bool SideBarVisible) {
  IZedIvad* menu = GetMenuItemIntf(Item);
  if (!menu || !menu->GetCurrentMenuStyler()) return;
  TCustomRadUdirEtyler* s = menu->GetCurrentMenuStyler();
  // Must agree with the condition in MeasureItem, which reserved the room that is taken off here.
  bool sideBar = SideBarVisible && !IsAfterMenuBreak(Item);
  TRect itemRect = R;
  if (sideBar) itemRect.Left += s->SideBar()->Size() + s->SideBar()->SplitterWidth();
  if (!IsBarItem(Item)) {
    HWND window = WindowFromDC(Canvas->GetHandle());
    TRect menuRect = GetMenuRect(Item, window);
    // Moves the rectangle to the origin, because the canvas counts from the menu window's corner
    // and not from the screen's.
    menuRect = TRect{0, 0, menuRect.Right - menuRect.Left, menuRect.Bottom - menuRect.Top};
    menuRect.Right -= 17;
    // The side bar spans the whole menu height and is painted once, along with the first visible
    // item; the other rows just keep clear of it.
    if (sideBar && IsFirstSubMenuItem(Item)) {
      TRect bar{menuRect.Left, menuRect.Top, menuRect.Left + s->SideBar()->Size() + s->SideBar()->SplitterWidth(),
                menuRect.Bottom};
      DrawImage(Canvas, bar, s->SideBar()->Background(), true);
      TBackground* image = s->SideBar()->Image();
      if (image->Color() != clNone && image->HasImage()) DrawImage(Canvas, bar, image, true);
      DrawBarCaption(menu, Canvas, bar);
      DrawBarBorder(menu, Canvas, bar);
      DrawBarSplitter(menu, Canvas, bar);
    }
    TIconBar* icon = s->IconBar();
    const bool rtl = RightToLeftItem(Item);
    // The column is as high as the menu and is clipped to the row when painted, so its gradient
    // runs on from item to item.
    TRect column = rtl ? TRect{itemRect.Right - icon->Size(), menuRect.Top, itemRect.Right, menuRect.Bottom}
                       : TRect{itemRect.Left, menuRect.Top, itemRect.Left + icon->Size(), menuRect.Bottom};
    // The separator line runs along the column's inner edge.
    const int lineX = rtl ? column.Left : column.Right - 1;
    // A sideways gradient runs mirrored as well: from the outer edge to the text.
    const bool swap = rtl && icon->GradientDirection() == gdHorizontal;
    DrawGradientClipped(nullptr, Canvas, column, itemRect, swap ? icon->ColorTo() : icon->Color(),
                        swap ? icon->Color() : icon->ColorTo(), icon->GradientDirection());
    if (icon->SeparatorColor() != clNone) {
      // When this is true the line is left undrawn here, but the pen and position are still set,
      // so the later drawing starts from the same canvas state.
      if (!SeparatorLeftToLastEntry(Item, window)) {
        PenLine(Canvas, icon->SeparatorColor(), lineX, menuRect.Top, lineX, menuRect.Bottom);
      } else {
        // The pen and position the line would have left.
        Canvas->Pen()->SetStyle(psSolid);
        Canvas->Pen()->SetWidth(1);
        Canvas->Pen()->SetColor(icon->SeparatorColor());
        Canvas->MoveTo(lineX, menuRect.Bottom);
      }
    }
    TBackground* back = s->Background();
    // area is this row's part beside the icon column; full is the same strip over the whole menu
    // height, from which the gradient's colours are worked out.
    TRect area = rtl ? TRect{itemRect.Left, itemRect.Top, column.Left, itemRect.Bottom}
                     : TRect{column.Right, itemRect.Top, itemRect.Right, itemRect.Bottom};
    TRect full = rtl ? TRect{itemRect.Left, menuRect.Top, column.Left, menuRect.Bottom}
                     : TRect{column.Right, menuRect.Top, itemRect.Right, menuRect.Bottom};
    // The margin shows the plain start colour, so the row is filled with it first and the area
    // then shrinks to what the gradient and picture may use.
    if (back->MarginX() > 0 || back->MarginY() > 0) {
      FillSolid(Canvas, area, back->Color());
      area = TRect{area.Left + back->MarginX(), area.Top + back->MarginY(), area.Right - back->MarginX(),
                   area.Bottom - back->MarginY()};
    }
    DrawGradientClipped(nullptr, Canvas, full, area, back->Color(), back->ColorTo(), back->GradientDirection());
    if (back->HasImage()) {
      TBitmap* cache = s->BackgroundCache();
      int mw = menuRect.Right - menuRect.Left, mh = menuRect.Bottom - menuRect.Top;
      // The picture is rendered for the whole menu and redone when the menu size differs; rows
      // then copy their part from the same coordinates. Fill is false because the gradient has
      // already been painted.
      if (cache->GetWidth() != mw || cache->GetHeight() != mh) {
        cache->SetSize(mw, mh);
        DrawImage(cache->Canvas(), menuRect, back, false);
      }
      if (area.Right > area.Left && area.Bottom > area.Top) Canvas->CopyRect(area, cache->Canvas(), area);
    }
  }
  DrawMenuItemEx(menu, Item, Canvas, State, itemRect);
  // Comes last so that the row's own painting cannot cover the border.
  DrawMenuWindowBorder(Item, Canvas);
}

void DrawMenuItemEx(IZedIvad* Menu, TMenuItem* Item, TCanvas* Canvas, TOwnerDrawState State, TRect R) {
  if (Item->IsLine()) DrawLineItem(Menu, Item, Canvas, State, R);
  else DrawMenuItem(Menu, Item, Canvas, State, R);
}

// The separator leaves the icon column free, at the right in a right-to-left menu and at the left
// otherwise.
void DrawLineItem(IZedIvad* Menu, TMenuItem* Item, TCanvas* Canvas, TOwnerDrawState, TRect R) {
  TCustomRadUdirEtyler* s = StylerOf(Menu);
  if (!s) return;
  TSeparator* sep = s->Separator();
  TRect l = R;
  if (Item && RightToLeftItem(Item)) l.Right -= s->IconBar()->Size();
  else l.Left += s->IconBar()->Size();
  int mid = l.Top + (l.Bottom - l.Top) / 2;
  // The halves are rounded so that they add up to the full width: a width of 3 reaches from mid -
  // 1 to mid + 2.
  TRect line{l.Left, mid - sep->Width() / 2, l.Right, mid + (sep->Width() + 1) / 2};
  DrawGradientEx(nullptr, Canvas, line, sep->Color(), sep->ColorTo(), gdHorizontal, sep->GradientType(),
                 sep->GradientWidth(), sep->Margin());
}

namespace {

// Paints the square behind a check mark, radio mark or checked picture, with the selection's
// colours if the item is selected and the icon bar's otherwise. A disabled item gets the border
// without the fill.
void CheckSquare(TCustomRadUdirEtyler* s, TCanvas* Canvas, const TRect& Square, TOwnerDrawState State, bool Radio) {
  bool selected = State.Contains(odSelected);
  bool fill = !State.Contains(odDisabled);
  if (Radio) {
    TColor from = selected ? s->SelectedItem()->RadioColor() : s->IconBar()->RadioColor();
    TColor to = selected ? s->SelectedItem()->RadioColorTo() : s->IconBar()->RadioColorTo();
    TGradientDirection dir = selected ? s->SelectedItem()->RadioGradientDirection() : s->IconBar()->RadioGradientDirection();
    TColor border = selected ? s->SelectedItem()->RadioBorder() : s->IconBar()->RadioBorder();
    DrawFramedGradient(nullptr, Canvas, Square, from, to, dir, border, fill);
  } else {
    TColor from = selected ? s->SelectedItem()->CheckColor() : s->IconBar()->CheckColor();
    TColor to = selected ? s->SelectedItem()->CheckColorTo() : s->IconBar()->CheckColorTo();
    TGradientDirection dir = selected ? s->SelectedItem()->CheckGradientDirection() : s->IconBar()->CheckGradientDirection();
    TColor border = selected ? s->SelectedItem()->CheckBorder() : s->IconBar()->CheckBorder();
    DrawFramedGradient(nullptr, Canvas, Square, from, to, dir, border, fill);
  }
}

// Gives null unless the item has an action that belongs to a list; a null action simply fails the
// cast.
TCustomImageList* ActionImages(TMenuItem* Item) {
  auto* action = dynamic_cast<TCustomAction*>(Item->Action());
  if (!action || !action->ActionList()) return nullptr;
  return action->ActionList()->Images();
}

TCustomImageList* DisabledImagesOf(TMenu* Menu) {
  if (auto* p = dynamic_cast<TRerAvideReva*>(Menu)) return p->DisabledImages();
  if (auto* m = dynamic_cast<TVerOvizEzur*>(Menu)) return m->DisabledImages();
  return nullptr;
}

}  // namespace

// Paints one item over the prepared background: highlight, then picture or mark, sub-menu arrow,
// caption and shortcut. The text is measured first, placed within the row and then drawn, with
// DrawMenuItemText doing both passes.
void DrawMenuItem(IZedIvad* Menu, TMenuItem* Item, TCanvas* Canvas, TOwnerDrawState State, TRect R) {
  TCustomRadUdirEtyler* s = StylerOf(Menu);
  if (!s) return;
  TMenu* menu = Menu->GetSelf();
  bool bar = IsBarItem(Item);
  TRootItem* root = s->RootItem();
  if (bar) {
    if (State.Contains(odSelected)) {
      // The third colour decides between one gradient and two stacked halves.
      if (root->GetSelectedColor(2) == clNone)
        DrawFramedGradient(nullptr, Canvas, R, root->GetSelectedColor(0), root->GetSelectedColor(1),
                           root->SelectedGradientDirection(), root->SelectedBorderColor(), true);
      else
        DrawFramedVistaGradient(nullptr, Canvas, R, root->GetSelectedColor(0), root->GetSelectedColor(1),
                                root->GetSelectedColor(2), root->GetSelectedColor(3), root->SelectedGradientDirection(),
                                root->SelectedBorderColor(), true);
      // Gives the bottom edge the menu's background colour, so an open sub-menu seems to grow out
      // of its bar entry.
      if (Item->Count() > 0) PenLine(Canvas, s->Background()->Color(), R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
    } else if (State.Contains(odHotLight)) {
      if (root->GetHoverColor(2) == clNone)
        DrawFramedGradient(nullptr, Canvas, R, root->GetHoverColor(0), root->GetHoverColor(1),
                           root->HoverGradientDirection(), root->HoverBorderColor(), true);
      else
        DrawFramedVistaGradient(nullptr, Canvas, R, root->GetHoverColor(0), root->GetHoverColor(1),
                                root->GetHoverColor(2), root->GetHoverColor(3), root->HoverGradientDirection(),
                                root->HoverBorderColor(), true);
    } else if (root->Color() != clNone) {
      HWND window = GetMenuWnd(menu);
      if (!IsWindow(window)) return;
      RECT client, wr;
      GetClientRect(window, &client);
      GetWindowRect(window, &wr);
      POINT origin{0, 0};
      ClientToScreen(window, &origin);
      // The bar is painted in window coordinates while the client rectangle starts at 0, so dx is
      // the width of the window's left border.
      int dx = origin.x - wr.left;
      // The gradient is laid out over the whole bar plus 100 pixels. With dx 8 and a client width
      // of 784 it runs from 8 to 892, and each entry paints its own part.
      TRect full{client.left + dx, R.Top, client.right + dx + 100, R.Bottom};
      TRect clip = R;
      // The rightmost entry also covers the empty rest of its row up to the client edge; in that
      // example it ends at 892 - 100 = 792.
      if (IsRightmost(Item)) clip.Right = full.Right - 100;
      DrawGradientClipped(nullptr, Canvas, full, clip, root->Color(), root->ColorTo(), root->GradientDirection());
    }
  } else if (State.Contains(odSelected)) {
    TSelectedItem* sel = s->SelectedItem();
    DrawFramedVistaGradient(nullptr, Canvas, R, sel->Color(), sel->ColorTo(), sel->ColorMirror(), sel->ColorMirrorTo(),
                            sel->GradientDirection(), sel->BorderColor(), true);
  }

  UINT align = DT_LEFT;
  if (bar) align = DT_CENTER;
  else if (auto* popup = dynamic_cast<TPopupMenu*>(menu))
    align = popup->Alignment() == paRight ? DT_RIGHT : popup->Alignment() == paCenter ? DT_CENTER : DT_LEFT;

  const bool rtl = RightToLeftItem(Item);
  TRect square = rtl ? TRect{R.Right - s->IconBar()->Size(), R.Top + 1, R.Right, R.Bottom - 1}
                     : TRect{R.Left, R.Top + 1, R.Left + s->IconBar()->Size(), R.Bottom - 1};
  // A bar item's glyph sits 6 pixels in from the item's leading edge.
  auto barGlyph = [&](const TRect& g) {
    int w = RectWidth(g);
    return rtl ? TRect{R.Right - 6 - w, g.Top, R.Right - 6, g.Bottom} : TRect{R.Left + 6, g.Top, R.Left + 6 + w, g.Bottom};
  };
  // Makes the area a true square with the shorter side: a column of 24 in a row of 20 leaves 18
  // rows, so the square is 18 by 18.
  CenterRect(square, std::min(RectWidth(square), RectHeight(square)), std::min(RectWidth(square), RectHeight(square)));

  TCustomImageList* images = Item->GetImageList();
  TCustomImageList* actionImages = ActionImages(Item);
  TCustomImageList* disabledImages = DisabledImagesOf(menu);
  // The index is checked against the list's count because it can name an image the list does not
  // have.
  bool hasImage = images && Item->ImageIndex() >= 0 && Item->ImageIndex() < images->Count();
  bool hasActionImage = actionImages && Item->ImageIndex() != -1 && Item->ImageIndex() < actionImages->Count();
  bool hasBitmap = !hasImage && Item->HasBitmap();
  // A mark is drawn when there is no picture to show. A checked item with a picture has the square
  // behind that picture instead.
  bool checkMark = Item->Checked() && !bar && !hasImage && !hasBitmap;
  TRect glyph = square;
  if (hasImage || hasActionImage || hasBitmap || checkMark) {
    if (Item->Checked()) CheckSquare(s, Canvas, square, State, false);
    if (hasImage || hasActionImage) {
      // The list of the item's action takes precedence over the menu's, and its size decides how
      // the glyph is centred.
      TCustomImageList* list = hasActionImage ? actionImages : images;
      CenterRect(glyph, list->GetWidth(), list->GetHeight());
      if (bar) glyph = barGlyph(glyph);
      int index = Item->ImageIndex();
      if (images && index >= 0 && index < images->Count()) {
        if (actionImages && index < actionImages->Count())
          actionImages->Draw(Canvas, glyph.Left, glyph.Top, index, Item->Enabled());
        else if (!Item->Enabled() && disabledImages && index < disabledImages->Count())
          disabledImages->Draw(Canvas, glyph.Left, glyph.Top, index, true);
        else
          images->Draw(Canvas, glyph.Left, glyph.Top, index, Item->Enabled());
      }
    } else if (checkMark) {
      TBitmap* mark = Item->RadioItem() ? s->Glyphs()->Radio() : s->Glyphs()->Check();
      CenterRect(glyph, mark->GetWidth(), mark->GetHeight());
      CheckSquare(s, Canvas, square, State, Item->RadioItem());
      if (State.Contains(odSelected)) Frame(Canvas, R, s->SelectedItem()->BorderColor());
      DrawGlyph(Canvas, glyph.Left, glyph.Top, mark, clBtnText);
    } else {
      TBitmap* bitmap = Item->Bitmap();
      CenterRect(glyph, bitmap->GetWidth(), bitmap->GetHeight());
      if (bar) glyph = barGlyph(glyph);
      bitmap->SetTransparentMode(tmAuto);
      bitmap->SetTransparent(true);
      Canvas->Draw(glyph.Left, glyph.Top, bitmap);
    }
  }

  // Right to left the arrow is the mirror image of the left-to-right one: at the left,
  // pointing left, so that a sub-menu stays visible as such.
  if (!bar && Item->Count() > 0) {
    int y = (R.Top + R.Bottom - 5) / 2;
    TRect arrow = align == DT_RIGHT && !rtl ? TRect{R.Left + 5, y, R.Left + 8, y + 6} : TRect{R.Right - 8, y, R.Right - 5, y + 6};
    TBitmap* sub = s->Glyphs()->SubMenu();
    CenterRect(arrow, sub->GetWidth(), sub->GetHeight());
    // Mirrors the arrow's place about the middle of the row: in a row from 0 to 200, 192 to 195
    // becomes 5 to 8.
    if (rtl) arrow = TRect{R.Left + R.Right - arrow.Right, arrow.Top, R.Left + R.Right - arrow.Left, arrow.Bottom};
    DrawGlyph(Canvas, arrow.Left, arrow.Top, sub, clBlack, rtl);
  }

  TRect text = R;
  if (!bar) {
    // The caption starts 8 pixels beyond the icon column, counted from the side where the column
    // lies.
    if (rtl) text.Right = R.Right - s->IconBar()->Size() - 8;
    else text.Left = R.Left + s->IconBar()->Size() + 8;
  } else if (hasImage || hasBitmap) {
    if (rtl) text.Right = R.Right - RectWidth(glyph);
    else text.Left = R.Left + RectWidth(glyph);
  }
  UINT flags = align | DT_SINGLELINE | DT_EXPANDTABS;
  // Measuring overwrites text with the size of the caption, so the space available is kept here
  // for the placing below.
  TRect line = text;
  DrawMenuItemText(Item, Canvas, Item->Caption(), flags | DT_CALCRECT | DT_NOCLIP, State, text);
  // Half the spare height moves the caption to the middle: 24 available and 16 measured give 4.
  int dy = (RectHeight(line) - RectHeight(text)) / 2;
  text.Top += dy;
  text.Bottom += dy;
  if (bar) {
    // A bar item gets its full width back so that centring works against the whole entry and not
    // the measured text.
    text.Left = line.Left;
    text.Right = line.Right;
  } else if (rtl) {
    // Measuring keeps the left edge; the right-aligned caption ends at the line's right.
    const int w = RectWidth(text);
    text.Right = line.Right;
    text.Left = line.Right - w;
  }
  DrawMenuItemText(Item, Canvas, Item->Caption(), flags, State, text);

  if (!bar && Item->ShortCut() != 0) {
    const std::string shortcut = DizShortCutToText(Item->ShortCut(), Menu->GetIntlKeybShortCuts());
    if (rtl) {
      // The shortcut starts 10 pixels in from the left edge.
      TRect m = text;
      DrawMenuItemText(Item, Canvas, shortcut, DT_RIGHT | DT_CALCRECT | DT_NOCLIP, State, m);
      text.Left = line.Left + 10;
      text.Right = text.Left + RectWidth(m);
    } else {
      // The shortcut shares the caption's rows and ends 10 pixels before the right edge.
      text.Right = line.Right - 10;
    }
    DrawMenuItemText(Item, Canvas, shortcut, DT_RIGHT, State, text);
  }
}

namespace {

TColor DisabledColor(TOwnerDrawState State) {
  // If the highlight has the same colour as the usual grey, disabled text would vanish on a
  // selected item, so the lighter colour is used.
  if (State.Contains(odSelected) && ColorToRGB(clHighlight) == ColorToRGB(clBtnShadow)) return clBtnHighlight;
  return clBtnShadow;
}

}  // namespace

// Measures or draws one text of an item, as DT_CALCRECT in Flags decides. Font and colour are
// chosen anew on each call, because the canvas keeps those of the item painted before. A caption
// with notes takes a branch of its own. In the measuring pass R receives the size; the drawing
// pass takes R as the place.
void DrawMenuItemText(TMenuItem* Item, TCanvas* Canvas, const std::string& Text, UINT Flags, TOwnerDrawState State,
                      TRect& R) {
  IZedIvad* menu = GetMenuItemIntf(Item);
  TCustomRadUdirEtyler* s = StylerOf(menu);
  if (!s) return;
  // Added in both passes, so the measured size and the drawn text follow the same reading order.
  if (TMenu* m = Item->GetParentMenu(); m && m->IsRightToLeft()) Flags |= DT_RIGHT | DT_RTLREADING;
  bool measuring = (Flags & DT_CALCRECT) != 0;
  // An empty text, or one that is just the hot-key sign, has no extent; a space gives the row a
  // proper line height.
  std::string text = measuring && (Text.empty() || Text == "&") ? std::string(" ") : Text;
  // The surfaces before this left a solid brush, with which CanvasText would fill a box behind the
  // letters.
  Canvas->Brush()->SetStyle(bsClear);
  bool bar = IsBarItem(Item);
  bool selected = State.Contains(odSelected);
  if (bar) {
    TRootItem* root = s->RootItem();
    if (root->UseSystemFont()) Canvas->Font()->Assign(Screen->MenuFont());
    else Canvas->Font()->Assign(root->Font());
    // Text colours are set after Assign, which copies the font's own colour and would undo them.
    if (selected && root->SelectedTextColor() != clNone) Canvas->Font()->SetColor(root->SelectedTextColor());
    else if (State.Contains(odHotLight) && root->HoverTextColor() != clNone) Canvas->Font()->SetColor(root->HoverTextColor());
  } else if (selected) {
    Canvas->Font()->Assign(s->SelectedItem()->UseSystemFont() ? Screen->MenuFont() : s->SelectedItem()->Font());
  } else {
    Canvas->Font()->Assign(s->UseSystemFont() ? Screen->MenuFont() : s->Font());
  }
  // Set before measuring, since bold text is wider.
  if (Item->Default()) Canvas->Font()->SetStyle(Canvas->Font()->GetStyle() + fsBold);
  bool disabled = !Item->Enabled();
  TAntiAlias aa = s->AntiAlias();
  size_t split = text.find("\\n");
  // With notes turned off the text goes on whole, separator characters included.
  if (split != std::string::npos && menu->GetShowNotes()) {
    // The caption proper, then the notes lines in the notes font under it.
    std::string caption = text.substr(0, split);
    std::string rest = text.substr(split + 2);
    std::vector<std::string> notes;
    for (size_t n; (n = rest.find("\\n")) != std::string::npos; rest = rest.substr(n + 2)) notes.push_back(rest.substr(0, n));
    notes.push_back(rest);
    TFont* notesFont = selected ? s->SelectedItem()->NotesFont() : s->NotesFont();
    if (measuring) {
      // Measuring only measures, in every mode: the block of the caption and its notes
      // lines, so that the caller can centre it in the item.
      TRect c = R;
      CanvasText(Canvas, caption.empty() ? " " : caption, c, Flags);
      int captionHeight = Canvas->TextHeight("gh");
      // Keeps the caption's font while the notes are measured, so the canvas is handed back with
      // the font it had.
      TFont saved;
      saved.Assign(Canvas->Font());
      Canvas->Font()->Assign(notesFont);
      int lineHeight = Canvas->TextHeight("gh");
      int width = RectWidth(c);
      for (const std::string& note : notes) width = std::max(width, Canvas->TextWidth(note));
      Canvas->Font()->Assign(&saved);
      // The block is as wide as its widest line. A caption of 15 and two notes of 13 give 15 + 26
      // = 41 in height.
      R = TRect{R.Left, R.Top, R.Left + width, R.Top + captionHeight + lineHeight * int(notes.size())};
      return;
    }
    if (disabled) Canvas->Font()->SetColor(DisabledColor(State));
    if (aa == aaNone) {
      int captionHeight = Canvas->TextHeight("gh");
      TRect r = R;
      CanvasText(Canvas, caption, r, DT_SINGLELINE);
      Canvas->Font()->Assign(notesFont);
      // Assigning the notes font brought its own colour back, so the disabled colour has to be set
      // a second time.
      if (disabled) Canvas->Font()->SetColor(DisabledColor(State));
      int lineHeight = Canvas->TextHeight("gh");
      int y = R.Top + captionHeight;
      for (const std::string& note : notes) {
        TRect nr{R.Left, y, R.Right, R.Bottom + lineHeight * int(notes.size())};
        CanvasText(Canvas, note, nr, DT_SINGLELINE);
        y += lineHeight;
      }
    } else {
      DrawAntiAliasedText(Canvas->GetHandle(), aa, caption, Canvas->Font()->GetName(), Canvas->Font()->GetSize(),
                          Canvas->Font()->GetColor(), R, taNear, taNear);
      TColor color = disabled ? DisabledColor(State) : notesFont->GetColor();
      // Rounded to a whole pixel, so that lines keep an even distance when y is cut to an int
      // below.
      float lineHeight = std::round(AntiAliasedTextHeight(Canvas->GetHandle(), notesFont->GetName(), notesFont->GetSize()));
      // On this path the notes start a fixed 20 pixels below the caption's top, not at a measured
      // height.
      float y = float(R.Top) + 20;
      for (const std::string& note : notes) {
        TRect nr{R.Left, int(y), R.Right, int(y + lineHeight) + 1};
        DrawAntiAliasedText(Canvas->GetHandle(), aa, note, notesFont->GetName(), notesFont->GetSize(), color, nr, taNear,
                            taNear);
        y += lineHeight;
      }
    }
    return;
  }
  if (disabled) Canvas->Font()->SetColor(DisabledColor(State));
  if (aa == aaNone || measuring) {
    // The anti-aliased path measures with GDI as well and draws only once.
    CanvasText(Canvas, text, R, Flags);
    return;
  }
  // A bar caption is centred in its entry. Elsewhere DT_RIGHT, which a right-to-left menu adds
  // above, selects the far edge.
  TTextAlign horizontal = bar ? taCentre : (Flags & DT_RIGHT) ? taFar : taNear;
  DrawAntiAliasedText(Canvas->GetHandle(), aa, text, Canvas->Font()->GetName(), Canvas->Font()->GetSize(),
                      Canvas->Font()->GetColor(), R, horizontal, taCentre);
}
