// Painting of the ribbon: the pager's caption bar, tab row, tab groups and tabs, the
// shadow under the active page, the page surface and the small scroll buttons.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/DizGDIP.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Messages.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuDraw.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"
#include "platform/gdi/Coordinates.h"

namespace VivIzizEzu {

// Declared here for TDizPage::Paint, which adds it to the pager's left page margin to turn a tab's
// position in the pager into one on the page.
int GetPagerInset();

namespace {
// The end point is left out, as GDI does, so a line from cy - 1 to cy + 2 colours three pixels.
// Pen colour and pen position stay set afterwards, and DrawActivePageShadow carries on from that
// position.
void Line(TCanvas* C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C->Pen()->SetColor(Color);
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}
// The pixel at (X, Y) when it lies on the canvas of W x H, else Fallback: corner copies
// never read outside the canvas.
TColor PixelOr(TCanvas* C, int X, int Y, int W, int H, TColor Fallback) {
  if (X < 0 || Y < 0 || X >= W || Y >= H) return Fallback;
  const TColor c = C->GetPixel(X, Y);
  return c == TColor(CLR_INVALID) ? Fallback : c;  // off the screen: nothing to read
}
}  // namespace

// The order matters: DrawTab copies what is already on the canvas under a tab and samples pixels
// around it, so the background, caption and groups must be there first.
void TVivIzizEzuPager::Paint() {
  TCanvas* C = Canvas();
  const TColor back = FStylerInForce->TabAppearance()->BackGround()->Color();
  // clNone is a marker and not a colour to paint with, so the button face colour stands in for it.
  C->Brush()->SetColor(back == clNone ? clBtnFace : back);
  C->FillRect(ClientRect());
  DrawStylerBackGround(C, FStylerInForce, Width(), Height());
  DrawCaption(C);
  DrawAllTabs(C);
  DrawActivePageShadow(C);
  UpdateMDIButtonsShowing();
  DrawRibbonFormCorners(this, C);
}

// Gives the room for the caption text and, through Alignment, how to place it. taCenter comes back
// only when a tab group has a place in the bar. Otherwise it is taLeftJustify, even where the left
// edge has been moved to centre the text. A hidden caption gives a rectangle of -1s.
TRect TVivIzizEzuPager::GetCaptionTextRect(TAlignment& Alignment) {
  Alignment = taLeftJustify;
  if (!FCaption->Visible()) return TRect{-1, -1, -1, -1};
  const TRect cap = GetCaptionRect();
  TRect tr{cap.Left + (FHideState ? 5 : FCaption->Indent()), cap.Top, cap.Right, cap.Bottom};
  // The text starts after a quick-access bar in the caption.
  const TDizCustomQuickAccessToolBar* q = QuickAccessToolBar();
  // A bar shown below the ribbon, or the hide state, takes no room here, so the indent set above
  // stays the start.
  if (q && !GetShowQATBelow() && !FHideState) tr.Left = MaxQATRect().Left + q->Width();
  tr.Right -= FCaption->RightIndent();
  if (FHideState) return tr;
  // Right of the tab groups, centred there; else centred over the bar unless that overlaps
  // what stands at its left.
  bool groups = false;
  // Groups with a negative Left have no place and are passed over. The first placed group replaces
  // the left edge outright and later ones can only push it right: groups ending at 180 and 260
  // leave the text starting at 260.
  for (int g = 0; g < FTabGroups->Count(); ++g) {
    bool l, r;
    const TRect gr = GetTabGroupRect(g, l, r);
    if (gr.Left >= 0) {
      tr.Left = groups ? std::max(tr.Left, gr.Right) : gr.Right;
      groups = true;
    }
  }
  if (groups) {
    Alignment = taCenter;
    return tr;
  }
  // Measured on a scratch bitmap, so the pager's own canvas and its font are left alone.
  TBitmap probe;
  probe.Canvas()->Font()->Assign(FStylerInForce->PagerCaption()->Font());
  const int tw = probe.Canvas()->TextWidth(FCaption->Caption());
  // With a bar 600 wide and text 200 wide, centring asks for (600 - 200) / 2 = 200. A left limit
  // of 120 gives 200, while a limit of 250 wins and the text starts there.
  tr.Left = std::max(tr.Left, (cap.Width() - tw) / 2);
  return tr;
}

// The bar is composed in a bitmap and put on the canvas in one step. A caption without " - " is
// drawn in one colour and shortened if too wide; one with it is drawn as two pieces in two
// colours, the second starting where the first ended.
void TVivIzizEzuPager::DrawCaption(TCanvas* C) {
  if (!FCaption->Visible()) return;
  const TRect cap = GetCaptionRect();
  TVistaTextBackground* a = FStylerInForce->PagerCaption();
  TBitmap bmp;
  // No larger than a window's back buffer: what lies beyond it is not on the screen.
  bmp.SetSize(std::min(cap.Width(), kMaxSurfaceSide), std::min(cap.Height(), kMaxSurfaceSide));
  TCanvas* b = bmp.Canvas();
  // The face is made one pixel taller than the bar, so its lowest row falls outside the bitmap and
  // is cut off.
  DrawGlowFace(b, TRect{0, 0, cap.Width(), cap.Height() + 1}, a->Color(), a->ColorTo(), a->ColorMirror(),
               a->ColorMirrorTo(), a->BorderColor(), a->Gradient(), a->GradientMirror(), "", a->Font(), true, false,
               FAntiAlias, false);
  // The caption text: right of the groups (centred there), else centred over the bar. In
  // hide state (a narrow form) it starts 5 pixels in, left-aligned, and ends before the
  // caption buttons.
  TAlignment alignment = taLeftJustify;
  TRect tr = GetCaptionTextRect(alignment);
  const bool groups = alignment == taCenter;
  const std::string& text = FCaption->Caption();
  TFont font;
  font.Assign(a->Font());
  b->Font()->Assign(&font);
  const int tw = b->TextWidth(text);
  int align = groups ? 2 : 0;
  const size_t dash = text.find(" - ");
  if (dash == std::string::npos) {
    font.SetColor(a->TextColor());
    // A caption wider than its room is cut and ends with "…", so that it never runs under
    // the caption buttons.
    auto width = [&](const std::string& t) {
      // The width must come from the same text engine that draws later, or the fit below would be
      // judged wrongly. The smoothed case is laid out in a box 100000 pixels wide, so that the
      // text does not wrap and report too small a width.
      if (FAntiAlias == aaNone) return b->TextWidth(t);
      return DrawGDIPWideText(b, 0, TRect{0, 0, 100000, cap.Height()}, t, u"", &font, true, false, FAntiAlias).Width();
    };
    // An empty caption falls back to the wide one, converted to UTF-8 because the cutting below
    // works on UTF-8 bytes. Empty text holds no dash, so that case ends up in this branch.
    std::string shown = text.empty() ? Utf16ToUtf8(FCaption->WideCaption()) : text;
    if (width(shown) > tr.Width()) {
      // The most whole characters from the start that fit with "…" after them, found by
      // halving (the width grows with the characters kept): one measure a character taken off
      // made a caption of thousands of characters take minutes.
      std::vector<size_t> ends;  // the byte after each whole character
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut before one would split it.
      // For "aé", stored as 61 C3 A9, ends becomes {1, 3}: offset 2 is left out.
      for (size_t i = 1; i <= shown.size(); ++i)
        if (i == shown.size() || (static_cast<unsigned char>(shown[i]) & 0xC0) != 0x80) ends.push_back(i);
      // kept is a count known to fit, or 0 while nothing has been found to; most is the highest
      // count not yet ruled out. The search ends when they meet.
      size_t kept = 0, most = ends.size();
      while (kept < most) {
        // Rounding up is what ends the loop: with kept 4 and most 5, rounding down would give 4
        // again and again. If 3 of 5 characters fit, mid is 3 (fits), then 4 (too wide), and kept
        // stays 3.
        const size_t mid = (kept + most + 1) / 2;
        if (width(shown.substr(0, ends[mid - 1]) + "\u2026") <= tr.Width()) kept = mid;
        else most = mid - 1;
      }
      // When not even one character fits, kept is 0 and the "…" stands alone; the test also avoids
      // reading ends[-1].
      shown = shown.substr(0, kept ? ends[kept - 1] : 0) + "\u2026";
      // The cut text fills its room: drawn from its left in a box a little wider than the
      // text, so that smoothed text, which lays out in fractions of a pixel, never wraps.
      tr.Right = tr.Left + width(shown) + 4;
      align = 0;
    }
    DrawGDIPWideText(b, align, tr, shown, u"", &font, true, true, FAntiAlias);
  } else {
    // The two pieces are drawn separately from the left, so centring between the groups is done by
    // hand from the width of the whole text: 200 pixels of text in 300 of room starts 50 further
    // right.
    if (groups && tw < tr.Width()) tr.Left += (tr.Width() - tw) / 2;
    // "Report - Editor" has its dash match at 6, which makes the head "Report -" and the tail "
    // Editor". The space stays with the tail and keeps the pieces apart.
    const std::string head = text.substr(0, dash + 2);  // up to and including the hyphen
    const std::string tail = text.substr(dash + 2);
    font.SetColor(a->TextColorExtended());
    TRect hr = tr;
    // Holds back the width of "W..." at the right, so a long head leaves the tail some room.
    hr.Right -= b->TextWidth("W...");
    const TRect used = DrawGDIPWideText(b, 0, hr, head, u"", &font, true, true, FAntiAlias);
    TRect rest = tr;
    // The tail begins where the head really ended as drawn, not where a separate measure would put
    // it. A negative width counts as 0, so the tail cannot start left of the head.
    rest.Left = tr.Left + std::max(0, used.Width());
    font.SetColor(a->TextColor());
    DrawGDIPWideText(b, 0, rest, tail, u"", &font, true, true, FAntiAlias);
  }
  C->Draw(cap.Left, cap.Top, &bmp);
}

void TVivIzizEzuPager::DrawAllTabs(TCanvas* C) {
  // The area is stretched to the bottom of the pager, so the background runs on behind and around
  // the page and not just behind the tab row.
  TRect area = GetTabsArea();
  area.Bottom = ClientHeight();
  TGradientBackground* bg = FStylerInForce->TabAppearance()->BackGround();
  // Two colours give a gradient and one gives a flat fill; with no first colour, what Paint filled
  // in shows through.
  if (bg->Color() != clNone && bg->ColorTo() != clNone)
    DrawGradient(C, bg->Color(), bg->ColorTo(), bg->Direction() == gdHorizontal, area, bg->Steps());
  else if (bg->Color() != clNone) {
    C->Brush()->SetColor(bg->Color());
    C->Pen()->SetColor(bg->Color());
    C->FillRect(area);
  }
  if (FCaption->Visible()) Line(C, BlendColor(clWhite, bg->Color(), 70), area.Left, area.Top + 1, area.Right, area.Top + 1);
  // Groups go before tabs because their side lines run down into the tab row, and each tab is
  // composed over a copy of what lies there.
  if (!FHideState) DrawTabGroups(C);
  for (int i = 0; i < FPages->Count(); ++i) DrawTab(C, i);
}

void TVivIzizEzuPager::DrawTabGroups(TCanvas* C) {
  const TRect area = GetTabsArea();
  const TColor back = FStylerInForce->TabAppearance()->BackGround()->Color();
  // While the tabs can scroll, the group's face, borders, image and caption above the row are left
  // out; what remains are the fading lines inside the tab row.
  const bool scrolls = FScroller.Max >= 1;
  for (int g = 0; g < FTabGroups->Count(); ++g) {
    bool l, r;
    const TRect G = GetTabGroupRect(g, l, r);
    if (G.Left < 0) continue;
    TTabGroupItem* it = FTabGroups->Items(g);
    TGroupAppearance* a = it->DefaultAppearance() ? FStylerInForce->GroupAppearance() : it->GroupAppearance();
    // The group's caption box: from 8 pixels below the group's top down to the tab row. The part
    // of G below F.Bottom lies beside the tabs and gets only the side lines.
    const TRect F{G.Left, G.Top + 8, G.Right, area.Top};
    if (!scrolls) {
      DrawGlowFace(C, F, a->Color(), a->ColorTo(), a->ColorMirror(), a->ColorMirrorTo(), clNone, a->Gradient(),
                   a->GradientMirror(), "", a->Font(), true, false, FAntiAlias, false);
      Line(C, BlendColor(a->ColorMirrorTo(), clBlack, 80), G.Left, F.Bottom, G.Right, F.Bottom);
      const TColor top = FStylerInForce->PagerCaption()->Color();
      // The side borders start 2 pixels above the face and fade in from the caption bar's colour,
      // so they seem to grow out of the bar.
      DrawGradient(C, top, a->BorderColor(), false, TRect{G.Left, G.Top + 6, G.Left + 1, F.Bottom + 1}, 40);
      DrawGradient(C, top, a->BorderColor(), false, TRect{G.Right - 1, G.Top + 6, G.Right, F.Bottom + 2}, 40);
    }
    // Below the box the border colour fades into the tab row's background, mirroring the fade
    // above.
    DrawGradient(C, a->BorderColor(), back, false, TRect{G.Left, F.Bottom, G.Left + 1, G.Bottom}, 40);
    if (r) DrawGradient(C, a->BorderColor(), back, false, TRect{G.Right - 1, F.Bottom, G.Right, G.Bottom}, 40);
    if (!scrolls) {
      TFont font;
      font.Assign(a->Font());
      font.SetColor(a->TextColor());
      TRect tr = F;
      tr.Left += 3;
      TAlignment align = it->CaptionAlignment();
      bool enabledLook = true;
      TCustomImageList* list = it->ImageIndex() >= 0 ? ImagesFor(Enabled(), enabledLook) : nullptr;
      if (list) {
        // The image goes before the caption, both placed as the alignment says.
        C->Font()->Assign(&font);
        // The caption's width, plus one pixel per character.
        int w = C->TextWidth(it->Caption());
        for (unsigned char ch : it->Caption()) w += (ch & 0xC0) != 0x80;
        const int iw = list->GetWidth();
        int x = tr.Left;
        // With F.Right 200, an image 16 wide and a caption 60 wide, x is 200 - 16 - 3 - 60 - 3 =
        // 118. The caption then starts at 137 and ends at 197, 3 pixels from the edge.
        if (align == taRightJustify) x = F.Right - iw - 3 - w - 3;
        else if (align == taCenter) x = F.Left + (F.Width() - iw - 3 - w) / 2;
        // A caption wider than the group would give an x left of the frame; the image is held at
        // the left margin and the text loses its end instead.
        x = std::max(x, tr.Left);
        list->Draw(C, x, F.Top + (F.Height() - list->GetHeight()) / 2, it->ImageIndex(), enabledLook);
        tr.Left = x + iw + 3;
        // The alignment is already used up in x; applying it again would pull the caption away
        // from its image.
        align = taLeftJustify;
      }
      DrawGDIPText(C, align, 0, tr, it->Caption(), u"", &font, true, true, FAntiAlias, true, false);
    }
  }
}

// EnabledLook turns false only when the normal images must stand in for a missing disabled list,
// which tells the caller to draw them greyed. The result may be null when no list is set, so
// callers test it.
TCustomImageList* TVivIzizEzuPager::ImagesFor(bool EnabledItem, bool& EnabledLook) const {
  EnabledLook = true;
  if (EnabledItem) return FImages;
  if (FDisabledImages) return FDisabledImages;
  EnabledLook = false;  // the normal images, greyed
  return FImages;
}

// Picks colours by state, lets the hover fade and then the keyboard focus override them, composes
// the tab in a bitmap, and copies to the pager the part inside the tab row.
void TVivIzizEzuPager::DrawTab(TCanvas* C, int Index) {
  if (Index < 0 || Index >= FPages->Count() || FTabSettings->Height() <= 0) return;
  const TRect R = GetTabRect(Index);
  const TRect row = GetTabsRect();
  // A negative Left, or a tab wholly outside the row, draws nothing.
  if (R.Left < 0 || R.Right <= row.Left || R.Left >= row.Right) return;
  TDizPage* page = GetDizPages(Index);
  TCustomTabAppearance* A = TabAppearanceOf(Index);
  const TColor back = FStylerInForce->TabAppearance()->BackGround()->Color();
  const bool hot = Index == HotTab, selected = Index == FActivePageIndex;
  TColor c1 = clNone, c2 = clNone, m1 = clNone, m2 = clNone, border = clNone, text = A->TextColor();
  TColor highlight = A->HighLightColor();
  // The hot gradients are the starting values, and the hot branch below relies on this: it sets
  // colours but no gradients.
  TGDIPGradient g1 = A->GradientHot(), g2 = A->GradientMirrorHot();
  bool face = true;
  // Tested before selection, so while unselected tabs have faces a disabled tab keeps its disabled
  // look even as the active one.
  if (!page->TabEnabled() && FShowNonSelectedTabs) {
    c1 = A->ColorDisabled(), c2 = A->ColorDisabledTo(), m1 = A->ColorMirrorDisabled(), m2 = A->ColorMirrorDisabledTo();
    border = A->BorderColorDisabled(), g1 = A->GradientDisabled(), g2 = A->GradientMirrorDisabled();
    text = A->TextColorDisabled();
  } else if (selected) {
    c1 = A->ColorSelected(), c2 = A->ColorSelectedTo(), m1 = A->ColorMirrorSelected(), m2 = A->ColorMirrorSelectedTo();
    border = hot ? A->BorderColorSelectedHot() : A->BorderColorSelected();
    if (Index == PressedTab) border = A->BorderColorDown();
    g1 = A->GradientSelected(), g2 = A->GradientMirrorSelected();
    text = A->TextColorSelected();
    highlight = hot ? A->HighLightColorSelectedHot() : A->HighLightColor();
    if (Index == PressedTab) highlight = A->HighLightColorDown();
  } else if (hot) {
    c1 = A->ColorHot(), c2 = A->ColorHotTo(), m1 = A->ColorMirrorHot(), m2 = A->ColorMirrorHotTo();
    border = A->BorderColorHot(), text = A->TextColorHot(), highlight = A->HighLightColorHot();
  } else if (FShowNonSelectedTabs) {
    c1 = A->Color(), c2 = A->ColorTo(), m1 = A->ColorMirror(), m2 = A->ColorMirrorTo();
    border = A->BorderColor(), g1 = A->Gradient(), g2 = A->GradientMirror();
  } else {
    // Without a face, only the image and caption are drawn over the copied background.
    face = false;
    if (!page->TabEnabled()) text = A->TextColorDisabled();
  }
  // A hover fade against the tab area: fading in on the hot tab, fading out on the tab the mouse
  // left (which gets a face while it fades).
  if (!selected && !FShowNonSelectedTabs && page->GlowMode() == TDizPage::gmHover &&
      (hot || page->TabEnabled())) {
    const int s = page->HoverAmount();
    const TColor backTo = FStylerInForce->TabAppearance()->BackGround()->ColorTo();
    c1 = BlendColor(A->ColorHot(), back, s);
    // The face's second colour is mixed with the area's own second colour, so that the fade
    // follows the background gradient; where the area has a single colour, that one is used.
    c2 = BlendColor(A->ColorHotTo(), backTo == clNone ? back : backTo, s);
    m1 = BlendColor(A->ColorMirrorHot(), back, s);
    m2 = BlendColor(A->ColorMirrorHotTo(), back, s);
    border = BlendColor(A->BorderColorHot(), back, s);
    g1 = A->GradientHot(), g2 = A->GradientMirrorHot();
    face = true;
  }
  // The keyboard focus shows on the active tab in its hot colours.
  const bool focused = selected && Focused();
  // Coming after the state choice, this also replaces the selected and pressed colours picked
  // above.
  if (focused) {
    c1 = A->ColorHot(), c2 = A->ColorHotTo(), m1 = A->ColorMirrorHot(), m2 = A->ColorMirrorHotTo();
    border = A->BorderColorSelectedHot(), g1 = A->GradientHot(), g2 = A->GradientMirrorHot();
    text = A->TextColorHot(), highlight = A->HighLightColorSelected();
    face = true;
  }
  if (ShouldDrawSeparator(Index) && R.Left >= row.Left)
    DrawGradient(C, BlendColor(back, FStylerInForce->TabAppearance()->BorderColorSelected(), 60),
                 FStylerInForce->TabAppearance()->BorderColorSelected(), false,
                 TRect{R.Left - 2, R.Top + 1, R.Left - 1, R.Bottom}, 40);
  // Clipped tabs are drawn whole off screen and only the part inside the row copied.
  // Drawn off-screen as far as a window's buffer goes; a page beyond it is cut there.
  TBitmap bmp;
  bmp.SetSize(std::min(R.Width(), kMaxSurfaceSide), std::min(R.Height(), kMaxSurfaceSide));
  TCanvas* b = bmp.Canvas();
  // The bitmap starts as a copy of the pager under the tab: it is what shows when there is no
  // face, and what smoothed text blends into.
  b->CopyRect(TRect{0, 0, R.Width(), R.Height()}, C, R);
  const int W = R.Width(), H = R.Height();
  if (face) {
    TFont f;
    f.Assign(A->Font());
    DrawGlowFace(b, TRect{0, 0, W, H}, c1, c2, m1, m2, border, g1, g2, "", &f, true, false, FAntiAlias, true);
    // Corner pixels from just outside the tab, on the pager: never outside the canvas.
    const int cw = ClientWidth(), ch = ClientHeight();
    b->SetPixel(0, 0, PixelOr(C, R.Left - 1, R.Top - 1, cw, ch, back));
    b->SetPixel(1, 0, PixelOr(C, R.Left + 1, R.Top - 1, cw, ch, back));
    b->SetPixel(0, 1, PixelOr(C, R.Left - 1, R.Top, cw, ch, back));
    // One sample right of the tab serves all three pixels of the right corner.
    const TColor rc = PixelOr(C, R.Right + 1, R.Top, cw, ch, back);
    b->SetPixel(W - 1, 0, rc);
    b->SetPixel(W - 2, 0, rc);
    b->SetPixel(W - 1, 1, rc);
    Line(b, BlendColor(clWhite, c1, hot || focused || page->GlowMode() == TDizPage::gmHover ? 20 : 50), 3, 3, W - 3, 3);
    if (highlight != clNone) {
      Line(b, BlendColor(c1, border, 80), 3, 1, W - 3, 1);
      Line(b, highlight, 1, 3, 1, H - 5);
      Line(b, highlight, W - 2, 3, W - 2, H - 5);
    }
  }
  const bool grouped = page->IsGroupTab();
  TRect tr{grouped ? FGroupLeftMargin : FLeftMargin, 0, W - 2, H};
  bool enabledLook = true;
  if (TCustomImageList* list = page->ImageIndex() >= 0 ? ImagesFor(page->TabEnabled(), enabledLook) : nullptr) {
    list->Draw(b, tr.Left, (H - list->GetHeight()) / 2, page->ImageIndex(), enabledLook);
    tr.Left += list->GetWidth() + 2;
  }
  // Drawn with the font the tab was measured with, so the caption fits its tab.
  TFont tf;
  tf.Assign(A->Font());
  tf.SetColor(text);
  b->Font()->Assign(&tf);
  // The caption is laid out on one line as wide as the tab's natural width, then only the
  // part inside the text rectangle is copied back: a squeezed tab cuts its caption rather
  // than wrapping it onto a second line.
  int content = 0;
  // The width the caption would have in an unsqueezed tab. With a real width of 120 and the text
  // starting at 28 it is 92; in a tab squeezed to 80, the text rectangle is 50 wide, so 92 are
  // laid out and 50 copied back.
  const int natural = GetRealTabWidth(Index, content) - tr.Left;
  if (tr.Width() > 0) {
    TBitmap tb;
    tb.SetSize(std::max(natural, tr.Width()), H);
    TCanvas* t = tb.Canvas();
    // Brings the face along so the smoothed caption blends with it. Columns past tr.Width() hold
    // no face, which does no harm because they are not copied back.
    t->CopyRect(TRect{0, 0, tr.Width(), H}, b, tr);
    t->Font()->Assign(&tf);
    DrawGDIPWideText(t, 0, TRect{0, 0, tb.GetWidth(), H}, page->Caption(), u"", &tf, page->TabEnabled(), true,
                     FAntiAlias);
    b->CopyRect(tr, t, TRect{0, 0, tr.Width(), H});
  }
  // For a tab from 40 to 120 in a row starting at 60, the pager's columns 60 to 120 come from the
  // bitmap's columns 20 to 80.
  const int l = std::max(R.Left, row.Left), r = std::min(R.Right, row.Right);
  C->CopyRect(TRect{l, R.Top, r, R.Bottom}, b, TRect{l - R.Left, 0, r - R.Left, H});
  const TColor shadow = FStylerInForce->TabAppearance()->ShadowColor();
  // These lines lie right of the tab, outside its bitmap, so they go straight onto the pager after
  // the copy.
  if (shadow != clNone && face) {
    Line(C, shadow, R.Right, R.Top + 3, R.Right, R.Bottom - 4);
    Line(C, BlendColor(shadow, back, 40), R.Right + 1, R.Top + 4, R.Right + 1, R.Bottom - 4);
  }
}

// Draws two nested corner-shaped lines along the bottom and right edges, just outside the page's
// rectangle, where the page's own painting does not reach.
void TVivIzizEzuPager::DrawActivePageShadow(TCanvas* C) {
  TDizPage* p = GetActivePage();
  TVistaPageBackground* a = FStylerInForce->PageAppearance();
  if (!p || a->ShadowColor() == clNone) return;
  const TRect P{p->Left(), p->Top(), p->Left() + p->Width(), p->Top() + p->Height()};
  // Sampled from the pager near the page's lower left corner; the vertical strokes are shaded from
  // it, the horizontal ones from the shadow colour.
  const TColor k = PixelOr(C, P.Left, P.Bottom + 1, ClientWidth(), ClientHeight(), a->ShadowColor());
  Line(C, DarkenColorPercent(a->ShadowColor(), -15), P.Left + 4, P.Bottom, P.Right, P.Bottom);
  C->Pen()->SetColor(DarkenColorPercent(k, 10));
  // Continues from where Line left the pen, at the lower right corner, upwards. A drawing call
  // that moves the pen in between would break the corner.
  C->LineTo(P.Right, P.Top + 4);
  Line(C, DarkenColorPercent(a->ShadowColor(), -20), P.Left + 5, P.Bottom + 1, P.Right + 1, P.Bottom + 1);
  C->Pen()->SetColor(DarkenColorPercent(k, 5));
  C->LineTo(P.Right + 1, P.Top + 5);
}

// ---- the page ---------------------------------------------------------------------------
void TDizPage::Paint() {
  TCustomVivIzizEzuStyler* s = PagerStylerInForce();
  if (!s) return;
  const TRect R = ClientRect();
  TVistaPageBackground* pa = s->PageAppearance();
  if (pa->Color() != Color()) SetColor(pa->Color());
  // Drawn off-screen as far as a window's buffer goes; a page beyond it is cut there.
  TBitmap bmp;
  bmp.SetSize(std::min(R.Width(), kMaxSurfaceSide), std::min(R.Height(), kMaxSurfaceSide));
  TCanvas* b = bmp.Canvas();
  const bool active = FPager->GetActivePage() == this;
  // Only the active page can take on its tab group's look; -1 stands for the plain page look
  // throughout this method.
  const int group = active ? FPager->GroupOfTab(GetPageIndex()) : -1;
  // The colour that joins page and tab; a group's page colour replaces it below.
  TColor attach = pa->Color();
  if (group >= 0) {
    TTabGroupItem* it = FPager->TabGroups()->Items(group);
    TGroupAppearance* ga = it->DefaultAppearance() ? s->GroupAppearance() : it->GroupAppearance();
    TVistaPageBackground* src = ga->PageAppearance();
    DrawGlowFace(b, TRect{0, 0, R.Width(), R.Height()}, src->Color(), src->ColorTo(), src->ColorMirror(),
                 src->ColorMirrorTo(), src->BorderColor(), src->Gradient(), src->GradientMirror(), "", Font(), Enabled(),
                 false, FPager->AntiAlias(), s->RoundEdges() && !IsWin7());
    if (IsWin7()) Line(b, ga->BorderColor(), 0, 0, R.Width(), 0);
    attach = src->Color();
  } else {
    DrawVistaGradient(b, TRect{0, 0, R.Width(), R.Height()}, 22, pa->Color(), pa->ColorTo(), pa->ColorMirror(),
                      pa->ColorMirrorTo(), pa->BorderColor(), IsWin7() ? 0 : 3);
  }
  // The bitmap covers the whole surface, so the lines and corner pixels that follow must come
  // after it.
  Canvas()->Draw(0, 0, &bmp);
  TCanvas* C = Canvas();
  if (group < 0) {
    if (pa->ShadowColor() != clNone) Line(C, pa->ShadowColor(), R.Left + 2, R.Bottom - 1, R.Right - 2, R.Bottom - 1);
    if (!IsWin7()) {
      Line(C, pa->HighLightColor(), R.Left + 1, R.Top + 10, R.Left + 1, R.Bottom - 2);
      Line(C, pa->HighLightColor(), R.Right - 2, R.Top + 10, R.Right - 2, R.Bottom - 2);
      Line(C, pa->HighLightColor(), R.Left + 3, R.Bottom - 2, R.Right - 2, R.Bottom - 2);
    }
  }
  if (active) {
    const TRect t = FPager->GetTabVisibleRect(GetPageIndex());
    if (t.Left > 0 && t.Right > 0 && FPager->TabSettings()->Height() > 0) {
      // The tab's rectangle is in pager coordinates, so the page's offset is taken off: with an
      // offset of 5, a tab from 60 to 130 becomes 55 to 125. Painting that stretch of the top row
      // in the page colour opens the border under the active tab.
      const int off = GetPagerInset() + FPager->PageLeftMargin();
      Line(C, attach, t.Left - off, 0, t.Right - off, 0);
    }
    if (s->RoundEdges() && !IsWin7()) {
      // Rounded corners: the pager's pixels just outside the page show through.
      const int PL = Left(), PT = Top(), W = Width(), H = Height();
      // The corners are read back from the pager's canvas, so they show what the pager has painted
      // there by then; points outside its client area give the background colour.
      TCanvas* P = FPager->Canvas();
      const int pw = FPager->ClientWidth(), ph = FPager->ClientHeight();
      const TColor back = s->TabAppearance()->BackGround()->Color();
      auto from = [&](int x, int y) { return PixelOr(P, x, y, pw, ph, back); };
      C->SetPixel(0, 0, from(PL - 1, PT - 1));
      C->SetPixel(1, 0, from(PL + 1, PT - 1));
      C->SetPixel(0, 1, from(PL - 1, PT));
      const TColor bl = from(PL - 1, PT + H), tr = from(PL + W + 1, PT), br = from(PL + W + 1, PT + H);
      C->SetPixel(0, H - 1, bl), C->SetPixel(1, H - 1, bl), C->SetPixel(0, H - 2, bl);
      C->SetPixel(W - 1, 0, tr), C->SetPixel(W - 2, 0, tr), C->SetPixel(W - 1, 1, tr);
      C->SetPixel(W - 1, H - 1, br), C->SetPixel(W - 2, H - 1, br), C->SetPixel(W - 1, H - 2, br);
    }
  }
}

// ---- the scroll button ------------------------------------------------------------------
TDizPageScrollButton::TDizPageScrollButton(TComponent* AOwner)
    : TCustomControl(AOwner), FAppearance(std::make_unique<TGlowButtonAppearance>()) {
  // csCaptureMouse keeps mouse messages coming while the button is held, so the release arrives
  // even when the pointer has left the button.
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  SetBounds(0, 0, 23, 22);
  SetParentFont(true);
  Font()->SetName("Tahoma");
  SetShowHint(false);
  // The button owns the appearance, so the captured pointer lasts as long as the callback does.
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
}

// Disabled outranks pressed, and pressed outranks hot, in the same order as the face colours in
// Paint. A pressed button that is joined to others keeps the normal border.
TColor TDizPageScrollButton::FrameColor() const {
  TGlowButtonAppearance* a = FAppearance.get();
  if (!Enabled()) return a->BorderColorDisabled();
  if (FPressed) return FButtonPosition != bpStandalone ? a->BorderColor() : a->BorderColorDown();
  if (FHot) return a->BorderColorHot();
  return a->BorderColor();
}

void TDizPageScrollButton::Paint() {
  TGlowButtonAppearance* a = FAppearance.get();
  TVistaFaceParams p;
  if (!Enabled()) {
    p.Color = a->ColorDisabled(), p.ColorTo = a->ColorDisabledTo(), p.ColorMirror = a->ColorMirrorDisabled(),
    p.ColorMirrorTo = a->ColorMirrorDisabledTo(), p.Gradient = a->GradientDisabled(), p.GradientMirror = a->GradientMirrorDisabled();
  } else if (FPressed) {
    p.Color = a->ColorDown(), p.ColorTo = a->ColorDownTo(), p.ColorMirror = a->ColorMirrorDown(),
    p.ColorMirrorTo = a->ColorMirrorDownTo(), p.Gradient = a->GradientDown(), p.GradientMirror = a->GradientMirrorDown();
  } else if (FHot) {
    p.Color = a->ColorHot(), p.ColorTo = a->ColorHotTo(), p.ColorMirror = a->ColorMirrorHot(),
    p.ColorMirrorTo = a->ColorMirrorHotTo(), p.Gradient = a->GradientHot(), p.GradientMirror = a->GradientMirrorHot();
  } else {
    p.Color = a->Color(), p.ColorTo = a->ColorTo(), p.ColorMirror = a->ColorMirror(), p.ColorMirrorTo = a->ColorMirrorTo(),
    p.Gradient = a->Gradient(), p.GradientMirror = a->GradientMirror();
  }
  p.BorderColor = FrameColor();
  p.Position = FButtonPosition;
  p.Font = Font();
  p.DrawCaption = false;
  p.Enabled = Enabled();
  TCanvas* C = Canvas();
  // A transparent button shows its parent until the mouse is over it. The parent's pixels are
  // fetched for an opaque button as well, because its corners need them.
  const bool seeThrough = FTransparent && !FHot;
  TBitmap parent;
  const bool hasParent = ParentPixels(parent);
  if (seeThrough && hasParent) C->Draw(0, 0, &parent);
  if (!FTransparent || FHot || FPressed) DrawVistaButtonFace(C, ClientRect(), p);
  const int cx = Width() / 2, cy = Height() / 2;
  const TColor pen = BlendColor(clBlack, FrameColor(), 50);
  if (FScrollArrow == saLeft) {
    // The arrow is three columns of 1, 3 and 5 pixels, each centred on cy, with the tip at cx - 1;
    // the right arrow mirrors it.
    C->SetPixel(cx - 1, cy, pen);
    Line(C, pen, cx, cy - 1, cx, cy + 2);
    Line(C, pen, cx + 1, cy - 2, cx + 1, cy + 3);
  } else if (FScrollArrow == saRight) {
    Line(C, pen, cx - 1, cy - 2, cx - 1, cy + 3);
    Line(C, pen, cx, cy - 1, cx, cy + 2);
    C->SetPixel(cx + 1, cy, pen);
  }
  // The corner pixels outside the rounded frame show the parent.
  if (hasParent && !seeThrough) {
    const int R = Width() - 1, B = Height() - 1;
    // Only the outer ends of a joined row are rounded: a left button gets its left corners, a
    // right one its right corners, a standalone one all four, and a middle one none.
    const bool left = FButtonPosition == bpStandalone || FButtonPosition == bpLeft;
    const bool right = FButtonPosition == bpStandalone || FButtonPosition == bpRight;
    TCanvas* from = parent.Canvas();
    if (left) C->SetPixel(0, 0, from->GetPixel(0, 0)), C->SetPixel(0, B, from->GetPixel(0, B));
    if (right) C->SetPixel(R, 0, from->GetPixel(R, 0)), C->SetPixel(R, B, from->GetPixel(R, B));
  }
}

// Has the parent paint itself into Bitmap, shifted so that the part behind this button lands at
// (0, 0). Returns false and leaves Bitmap untouched without a parent, with an empty size, or when
// called again while the parent is painting.
bool TDizPageScrollButton::ParentPixels(TBitmap& Bitmap) {
  if (!Parent() || FPaintingParent || Width() <= 0 || Height() <= 0) return false;
  // The parent's painting may come back to this button's Paint; the flag ends that recursion.
  FPaintingParent = true;
  Bitmap.SetSize(Width(), Height());
  HDC dc = Bitmap.Canvas()->GetHandle();
  POINT old{};
  // For a button at (40, 10), the parent's pixel (45, 12) lands at (5, 2). The old origin is put
  // back afterwards, because the caller reads the bitmap from (0, 0).
  SetViewportOrgEx(dc, -Left(), -Top(), &old);
  Parent()->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
  Parent()->Perform(WM_PAINT, WPARAM(dc), 0);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
  // The parent drew through the raw handle, so the canvas must forget which pen, brush and font it
  // believes are selected.
  Bitmap.Canvas()->Refresh();
  FPaintingParent = false;
  return true;
}

// The base class sees each message first. FHot filters repeated enter and leave messages, so the
// events fire once per change; a disabled button still tracks the mouse but is not repainted for
// it.
void TDizPageScrollButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      TCustomControl::WndProc(Message);
      if (!FHot) {
        FHot = true;
        if (Enabled()) Invalidate();
        if (OnMouseEnter) OnMouseEnter(this);
      }
      return;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(Message);
      if (FHot) {
        FHot = false;
        if (Enabled()) Invalidate();
        if (OnMouseLeave) OnMouseLeave(this);
      }
      return;
    case WM_ERASEBKGND:
      TCustomControl::WndProc(Message);
      // A nonzero result tells Windows that the background is dealt with; Paint supplies the
      // surface itself.
      Message.Result = 1;
      return;
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TDizPageScrollButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The pressed look starts only with the left button on an enabled control.
  if (Button == mbLeft && Enabled()) {
    FPressed = true;
    Invalidate();
  }
}

void TDizPageScrollButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  // Invalidate only marks the button for a later paint, so that paint already finds FPressed
  // false. Click comes last, and a handler therefore sees the button released.
  Invalidate();
  FPressed = false;
  if (Enabled()) Click();
}

}  // namespace VivIzizEzu
