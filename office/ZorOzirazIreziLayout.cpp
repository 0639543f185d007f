// Pager geometry: tab strip, tabs, button area, glow buttons, the tab scroller and hit tests.
#include <algorithm>
#include <climits>
#include <vector>

#include "office/ZorOzirazIrezi.h"
#include "platform/gdi/Text.h"

using namespace ZorOzirazIrezi;

namespace {
// Stands for "no rectangle". Callers recognise it by Left and Right both being -1, or by Right
// alone, so a real result must not be confused with it.
const TRect None{-1, -1, -1, -1};
bool IsHorizontalTabs(TTabPosition p) { return p == tpTop || p == tpBottom; }
// Left and top edges count as inside, right and bottom edges do not, so two tabs that share an
// edge cannot both be hit there. None contains no point, because x >= -1 and x < -1 cannot both
// hold.
bool InLayoutRect(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }
}  // namespace

// True when the rounding is 1 and the tabs are either rectangles or unrotated tabs on the left or
// right side. The two rounding offsets below drop to 0 in that case.
bool TZorOzirazIrezi::UseOldDrawing() const {
  const int r = FTabSettings->Rounding();
  if (FTabSettings->Shape() == tsRectangle && r == 1) return true;
  return !IsHorizontalTabs(FTabPosition) && !FRotateTabLeftRight && r == 1;
}

// Extra length a slanted left end takes along the tab, for example 3 * 2 + 5 = 11 pixels for a
// rounding of 3. Unrotated side tabs get 0, since their slant would not lie along the text.
int TZorOzirazIrezi::GetLeftRoundingOffset() const {
  TDizTabShape s = FTabSettings->Shape();
  if ((s == tsLeftRamp || s == tsLeftRightRamp) && !UseOldDrawing() &&
      (IsHorizontalTabs(FTabPosition) || FRotateTabLeftRight))
    return FTabSettings->Rounding() * 2 + 5;
  return 0;
}

// Mirror of GetLeftRoundingOffset for the right end. TabLength adds both, and GetCloseButtonRect
// uses them to keep the button off the slant, so the two places have to agree.
int TZorOzirazIrezi::GetRightRoundingOffset() const {
  TDizTabShape s = FTabSettings->Shape();
  if ((s == tsRightRamp || s == tsLeftRightRamp) && !UseOldDrawing() &&
      (IsHorizontalTabs(FTabPosition) || FRotateTabLeftRight))
    return FTabSettings->Rounding() * 2 + 5;
  return 0;
}

// The whole band along one client edge, without tab offset, margins or button area. TabStrip
// borrows its far edge when the tabs may run under the buttons.
TRect TZorOzirazIrezi::GetTabsArea() {
  TRect c = ClientRect();
  const int H = FTabSettings->Height();
  switch (FTabPosition) {
    case tpTop: return TRect{c.Left, c.Top, c.Right, c.Top + H};
    case tpBottom: return TRect{c.Left, c.Bottom - H, c.Right, c.Bottom};
    case tpLeft: return TRect{c.Left, c.Top, c.Left + H, c.Bottom};
    case tpRight: return TRect{c.Right - H, c.Top, c.Right, c.Bottom};
  }
  return c;
}

// Builds a 3 pixel sliver at the far end of the strip and then extends it backwards by the room
// the shown buttons need. Its near edge is where GetTabsRect ends the tabs, so a change here also
// changes how many tabs fit.
TRect TZorOzirazIrezi::GetButtonsRect() {
  TRect c = ClientRect();
  const int H = FTabSettings->Height(), O = FTabOffSet, M = FPageMargin, EM = FTabSettings->EndMargin();
  TRect r;
  // E is the far end along the strip: the right edge for top and bottom tabs, the lower edge for
  // side tabs.
  const int E = IsHorizontalTabs(FTabPosition) ? c.Right - EM - M - 3 : c.Bottom - EM - M - 3;
  switch (FTabPosition) {
    case tpTop: r.Bottom = c.Top + O + H; r.Top = r.Bottom - 26; r.Right = E; r.Left = E - 3; break;
    case tpBottom: r.Top = c.Bottom - H - O; r.Bottom = r.Top + 26; r.Right = E; r.Left = E - 3; break;
    case tpLeft: r.Right = c.Left + O + H; r.Left = r.Right - 26; r.Bottom = E; r.Top = E - 3; break;
    case tpRight: r.Left = c.Right - H - O; r.Right = r.Left + 26; r.Bottom = E; r.Top = E - 3; break;
  }
  int back = 0;
  // The result depends on the scroller's present visibility, so showing the scroller shortens the
  // tab strip. With four scroll buttons, the page list and a close button, back is 80 + 21 + 21 =
  // 122.
  if (FTabScroller.Visible()) {
    int n = 2 + (FButtonSettings->FirstButton() ? 1 : 0) + (FButtonSettings->LastButton() ? 1 : 0);
    back += n * 20;
  }
  if (FButtonSettings->PageListButton()) back += 21;
  // A close button drawn on the tabs takes no room in the button area; TabLength adds its room to
  // the tab instead.
  if (FButtonSettings->CloseButton() && !FCloseOnTab) back += 21;
  if (IsHorizontalTabs(FTabPosition)) r.Left -= back;
  else r.Top -= back;
  return r;
}

// The strip left for tabs: from the start margin up to the near edge of the button area, moved
// inwards by FTabOffSet and Height thick.
TRect TZorOzirazIrezi::GetTabsRect() {
  TRect c = ClientRect(), b = GetButtonsRect();
  const int H = FTabSettings->Height(), O = FTabOffSet, S = FTabSettings->StartMargin(), M = FPageMargin;
  switch (FTabPosition) {
    case tpTop: return TRect{c.Left + S + M, c.Top + O, b.Left, c.Top + O + H};
    case tpBottom: return TRect{c.Left + S + M, c.Bottom - H - O, b.Left, c.Bottom - O};
    case tpLeft: return TRect{c.Left + O, c.Top + S + M, c.Left + O + H, b.Top};
    case tpRight: return TRect{c.Right - H - O, c.Top + S + M, c.Right - O, b.Top};
  }
  return c;
}

// Size of the image that applies to the page, or 0 by 0 without one. A picture of the page's own
// goes before the image lists, and a disabled page prefers its disabled picture if that is not
// empty.
TSize TZorOzirazIrezi::GetTabImageSize(int PageIndex) {
  TDizOfficePage* p = GetDizPages(PageIndex);
  if (!p) return TSize{0, 0};
  TGDIPPicture* pic = (!p->Enabled() && !p->DisabledPicture()->GetEmpty()) ? p->DisabledPicture() : p->Picture();
  if (!pic->GetEmpty()) {
    pic->GetImageSizes();
    return TSize{pic->GetWidth(), pic->GetHeight()};
  }
  if ((FImages || FDisabledImages) && p->ImageIndex() >= 0) {
    // A disabled page falls back to FImages when there is no disabled list. An enabled page with
    // only FDisabledImages set ends up with a null list and so with no size.
    TCustomImageList* list = (!p->Enabled() && FDisabledImages) ? FDisabledImages : FImages;
    if (list) return TSize{list->GetWidth(), list->GetHeight()};
  }
  return TSize{0, 0};
}

// Measures the caption on a single line in the styler's tab font and puts the canvas font back
// afterwards. TabCaption takes precedence, and WideCaption is used only when it is empty.
TSize TZorOzirazIrezi::GetTextSize(int PageIndex) {
  TDizOfficePage* p = GetDizPages(PageIndex);
  if (!p) return TSize{0, 0};
  const std::string& caption = p->TabCaption();
  if (caption.empty() && p->WideCaption().empty()) return TSize{0, 0};
  TCanvas* cv = Canvas();
  TFont saved;
  saved.Assign(cv->Font());
  cv->Font()->Assign(FCurrentStyler->TabAppearance()->Font());
  RECT rc{0, 0, 1000, 100};
  TSize result;
  if (!caption.empty()) {
    // DT_CALCRECT makes the call write the needed size into rc instead of drawing, so the
    // rectangle is read back afterwards.
    DrawTextUtf8(cv->GetHandle(), caption, &rc, DT_CALCRECT | DT_SINGLELINE);
    result = TSize{int(rc.right - rc.left), int(rc.bottom - rc.top)};
    // Widens the result unless FAntiAlias is aaAntiAlias. The count is in bytes of the UTF-8
    // string, so a 12 byte caption gains 4 pixels.
    if (FAntiAlias != aaAntiAlias) result.cx += static_cast<int>(caption.size()) / 3;
  } else {
    DrawTextW(cv->GetHandle(), p->WideCaption().c_str(), static_cast<int>(p->WideCaption().size()), &rc,
              DT_CALCRECT | DT_SINGLELINE);
    result = TSize{int(rc.right - rc.left), int(rc.bottom - rc.top)};
    if (FAntiAlias != aaAntiAlias) result.cx += static_cast<int>(p->WideCaption().size());
  }
  cv->Font()->Assign(&saved);
  return result;
}

namespace {
// The page's own tab font when it has been told to use its own appearance, otherwise the styler's.
TFont* TabFont(TDizOfficePage* p, TCustomZorOzirazIreziStyler* styler) {
  return p->UseTabAppearance() ? p->TabAppearance()->Font() : styler->TabAppearance()->Font();
}
}  // namespace

// Length of one tab along the strip in pixels, or -1 for a hidden page, which the layout loops use
// to skip it. The index is not checked, so it must lie within FPages.
int TZorOzirazIrezi::TabLength(int PageIndex) {
  TDizOfficePage* p = FPages[static_cast<size_t>(PageIndex)];
  if (!p->TabVisible()) return -1;
  const bool horz = IsHorizontalTabs(FTabPosition);
  const bool rotated = !horz && FRotateTabLeftRight;
  TFont* font = TabFont(p, FCurrentStyler);
  int iw = 0, ih = 0;
  // A picture that is not empty sets the size even on a disabled page. The disabled picture and
  // the image lists come in only when Picture is empty.
  if (!p->Picture()->GetEmpty()) {
    p->Picture()->GetImageSizes();
    iw = p->Picture()->GetWidth();
    ih = p->Picture()->GetHeight();
  } else {
    TSize s = GetTabImageSize(PageIndex);
    iw = s.cx;
    ih = s.cy;
  }
  const bool closeOnTab = FButtonSettings->CloseButton() && FCloseOnTab && p->ShowClose();
  const TImagePosition ip = FTabSettings->ImagePosition();

  // The caption's size, measured again only when the caption, the font or the way of
  // measuring changed.
  TDizOfficePage::TTabTextSize& t = p->FTabTextSize;
  const std::string& caption = p->TabCaption();  // clears Valid when the text changed
  const bool wrap = FTabSettings->WordWrap();
  // Each input of the measurement has to appear both in this test and in the assignments below.
  // One that is missing here would leave an outdated size in use after it changes.
  if (!t.Valid || t.Horizontal != horz || t.WordWrap != wrap || t.AntiAlias != FAntiAlias ||
      t.WideCaption != p->WideCaption() || t.FontName != font->GetName() ||
      t.FontHeight != font->GetHeight() || t.FontStyle != font->GetStyle() || t.FontCharset != font->GetCharset() ||
      t.FontPitch != font->GetPitch() || t.FontOrientation != font->GetOrientation() ||
      t.FontPixelsPerInch != font->PixelsPerInch) {
    TCanvas* cv = Canvas();
    cv->Font()->Assign(font);
    int tw = 0, th = 0;
    if (!caption.empty() || !p->WideCaption().empty()) {
      // Top and bottom tabs need only the width, so the height stays 0 for them. The vertical
      // branch further down uses both values.
      if (horz) {
        TRect tr{0, 0, 0, 0};
        DrawVistaText(cv, taLeftJustify, TRect{0, 0, 1000, 100}, caption, p->WideCaption(), cv->Font(), true,
                      false, FAntiAlias, tpTop, false, wrap, tr);
        tw = tr.Right;
      } else {
        RECT rc{0, 0, 1000, 100};
        if (!caption.empty()) DrawTextUtf8(cv->GetHandle(), caption, &rc, DT_CALCRECT | DT_SINGLELINE);
        else
          DrawTextW(cv->GetHandle(), p->WideCaption().c_str(), static_cast<int>(p->WideCaption().size()), &rc,
                    DT_CALCRECT | DT_SINGLELINE);
        tw = rc.right - rc.left;
        th = rc.bottom - rc.top;
      }
    }
    t.Valid = true;
    t.Horizontal = horz;
    t.WordWrap = wrap;
    t.AntiAlias = FAntiAlias;
    t.WideCaption = p->WideCaption();
    t.FontName = font->GetName();
    t.FontHeight = font->GetHeight();
    t.FontStyle = font->GetStyle();
    t.FontCharset = font->GetCharset();
    t.FontPitch = font->GetPitch();
    t.FontOrientation = font->GetOrientation();
    t.FontPixelsPerInch = font->PixelsPerInch;
    t.Width = tw;
    t.Height = th;
  }
  const int tw = t.Width, th = t.Height;

  int L = 0;
  if (horz) {
    // With margins of 4 and 4, a 50 pixel caption and no slant this gives 61. A 16 pixel image at
    // the side makes it 79, and a close button on the tab 101.
    L = GetLeftRoundingOffset() + FTabSettings->LeftMargin() + tw + FTabSettings->RightMargin() +
        GetRightRoundingOffset() + 3;
    if (ip == ipLeft || ip == ipRight) L += iw + (iw > 0 ? 2 : 0);
    if (closeOnTab) L += 22;
    if (p->ShowCheckBox()) L += 20;
    // A fixed width replaces the whole sum, so the text, image and button sizes added above no
    // longer count.
    if (FTabSettings->Width() > 0) L = FTabSettings->Width();
  } else {
    // Side tabs have two extents: along the text and across it. Rotated tabs run their text down
    // the strip and use the first; unrotated tabs are stacked and use the second.
    int along = FTabSettings->LeftMargin() + tw + 5 + FTabSettings->RightMargin();
    int across = th;
    if (ip == ipTop || ip == ipBottom) across += ih + 2;
    if (ip == ipLeft || ip == ipRight) {
      along += iw + 2;
      across = std::max(across, ih);
    }
    // For a 13 pixel high caption this gives 25. With a 16 pixel image beside the text it is 16 +
    // 12 = 28, and with the image above or below it 13 + 16 + 2 + 12 = 43.
    across += 12;
    if (rotated) {
      along += GetLeftRoundingOffset() + GetRightRoundingOffset();
      if (closeOnTab) along += 22;
      if (p->ShowCheckBox()) along += 20;
      if (FTabSettings->Width() > 0) along = FTabSettings->Width();
      L = along;
    } else {
      if (FTabSettings->Width() > 0) across = FTabSettings->Width();
      L = across;
    }
  }
  return L;
}

// Snapshot of the pager-wide inputs of TabLength, compared by TabLengths to notice changes without
// being told. An input newly read by TabLength has to be added here too. Values that belong to one
// page, such as its caption or check box, are not in the key, so changing them needs
// FTabLengthsValid cleared.
TZorOzirazIrezi::TTabLengthKey TZorOzirazIrezi::CurrentTabLengthKey() const {
  TTabLengthKey k;
  k.Position = int(FTabPosition);
  k.Rotate = FRotateTabLeftRight;
  k.AntiAlias = int(FAntiAlias);
  k.CloseOnTab = FCloseOnTab;
  k.CloseButton = FButtonSettings->CloseButton();
  const TPagerTabSettings* ts = FTabSettings.get();
  k.ImagePosition = int(ts->ImagePosition());
  k.Shape = int(ts->Shape());
  k.Rounding = int(ts->Rounding());
  k.LeftMargin = ts->LeftMargin();
  k.RightMargin = ts->RightMargin();
  k.Width = ts->Width();
  k.WordWrap = ts->WordWrap();
  k.Styler = FCurrentStyler;
  if (FCurrentStyler) {
    TFont* f = FCurrentStyler->TabAppearance()->Font();
    k.FontName = f->GetName();
    k.FontHeight = f->GetHeight();
    k.FontStyle = f->GetStyle();
    k.FontCharset = int(f->GetCharset());
    k.FontPitch = int(f->GetPitch());
    k.FontOrientation = f->GetOrientation();
    k.FontPixelsPerInch = f->PixelsPerInch;
  }
  // The list's size is kept beside its pointer, so resizing the images within the same list also
  // counts as a change.
  k.Images = FImages;
  if (FImages) {
    k.ImagesWidth = FImages->GetWidth();
    k.ImagesHeight = FImages->GetHeight();
  }
  k.DisabledImages = FDisabledImages;
  if (FDisabledImages) {
    k.DisabledWidth = FDisabledImages->GetWidth();
    k.DisabledHeight = FDisabledImages->GetHeight();
  }
  return k;
}

// Cached TabLength of the pages, indexed like FPages, with -1 for hidden ones. It is rebuilt when
// marked invalid, when the page count differs or when the key differs. The reference points at the
// member itself, so a later call may change what the caller is holding.
const std::vector<int>& TZorOzirazIrezi::TabLengths() {
  TTabLengthKey key = CurrentTabLengthKey();
  if (!FTabLengthsValid || FTabLengths.size() != FPages.size() || !(key == FTabLengthKey)) {
    FTabLengths.resize(FPages.size());
    for (size_t j = 0; j < FPages.size(); ++j) FTabLengths[j] = TabLength(static_cast<int>(j));
    FTabLengthKey = std::move(key);
    FTabLengthsValid = true;
  }
  return FTabLengths;
}

// The strip that the layout loops place tabs in. It first carries out a scroller layout postponed
// during loading, because both the scroller's visibility and FTabsUnderButtons affect the result.
TRect TZorOzirazIrezi::TabStrip() {
  if (FTabScrollerDue) LayTabScroller();
  TRect TR = GetTabsRect();
  if (FTabsUnderButtons) {
    TRect area = GetTabsArea();
    if (IsHorizontalTabs(FTabPosition)) TR.Right = area.Right;
    else TR.Bottom = area.Bottom;
  }
  return TR;
}

// Places the tabs from StartIndex one after another until it reaches PageIndex. The result is None
// for a bad index, a hidden page, a tab scrolled off the front or one that gets no room.
TRect TZorOzirazIrezi::GetTabRect(int StartIndex, int PageIndex, bool ConsiderTabScroller) {
  TRect result = None;
  TDizOfficePage* target = GetDizPages(PageIndex);
  if (!target || !target->TabVisible() || StartIndex < 0) return result;
  // While FPaintTabRects holds one entry per page, the stored rectangle is returned and no layout
  // is run.
  if (StartIndex == 0 && ConsiderTabScroller && FPaintTabRects.size() == FPages.size())
    return FPaintTabRects[static_cast<size_t>(PageIndex)];
  const TRect TR = TabStrip();
  const bool horz = IsHorizontalTabs(FTabPosition);
  const int farEdge = horz ? TR.Right : TR.Bottom;
  int c = horz ? TR.Left : TR.Top;
  // Counts shown tabs, because the scroller position is a number of shown tabs to skip. At
  // position 2 the third shown tab is the first to be placed, at the near edge of the strip.
  int v = 0;
  const std::vector<int>& lengths = TabLengths();
  for (int j = StartIndex; j <= PageIndex && j < GetDizOfficePageCount(); ++j) {
    const int L = lengths[static_cast<size_t>(j)];
    if (L < 0) continue;  // a hidden tab
    // With a far edge of 300 and a page margin of 2, a tab at 250 may be up to 48 long. Without
    // the scroller considered, the first overrun ends the search; with it, an overrunning tab
    // ahead of PageIndex still moves c on.
    if (c + L > farEdge - FPageMargin) {
      if (!ConsiderTabScroller) break;
      if (FTabScroller.Visible() && j == PageIndex && FTabScroller.Position() != PageIndex) break;
    }
    if (!ConsiderTabScroller || !FTabScroller.Visible() || v >= FTabScroller.Position()) {
      TRect r = horz ? TRect{c, TR.Top, c + L, TR.Bottom} : TRect{TR.Left, c, TR.Right, c + L};
      if (j == PageIndex) result = r;
      c += L + FTabSettings->Spacing();
    }
    ++v;
  }
  return result;
}

std::vector<TRect> TZorOzirazIrezi::AllTabRects() {
  // GetTabRect(i) for every i in one pass: the tabs ahead of i are placed the same way for
  // every i; only i's own rectangle is dropped when it does not fit and the scroller shows
  // another first tab.
  const int n = GetDizOfficePageCount();
  // Hidden and scrolled-off pages keep None, so the result can be indexed by page number.
  std::vector<TRect> rects(static_cast<size_t>(n), None);
  const TRect TR = TabStrip();
  const bool horz = IsHorizontalTabs(FTabPosition);
  const int farEdge = horz ? TR.Right : TR.Bottom;
  int c = horz ? TR.Left : TR.Top;
  int v = 0;
  const std::vector<int>& lengths = TabLengths();
  for (int j = 0; j < n; ++j) {
    const int L = lengths[static_cast<size_t>(j)];
    if (L < 0) continue;
    const bool dropped =
        c + L > farEdge - FPageMargin && FTabScroller.Visible() && FTabScroller.Position() != j;
    if (!FTabScroller.Visible() || v >= FTabScroller.Position()) {
      if (!dropped) rects[static_cast<size_t>(j)] = horz ? TRect{c, TR.Top, c + L, TR.Bottom} : TRect{TR.Left, c, TR.Right, c + L};
      // The position moves on even for a dropped tab, as it does in GetTabRect when that tab lies
      // ahead of the one asked for.
      c += L + FTabSettings->Spacing();
    }
    ++v;
  }
  return rects;
}

// Returns how many shown tabs must be scrolled off before the rest fit up to the last one, or -1
// when not even the last fits alone. It also returns -1 when no page after page 0 is shown. As a
// side effect it turns the scroller on after the first start that does not fit.
int TZorOzirazIrezi::ComputeFirstFitCount() {
  const int n = GetDizOfficePageCount();
  int last = -1;
  for (int i = n - 1; i >= 0; --i)
    if (FPages[static_cast<size_t>(i)]->TabVisible()) {
      last = i;
      break;
    }
  if (last <= 0) return -1;  // nothing fits, count 0
  // The tabs from i to the last fit when every one of them ends by the strip's far edge:
  // start + before[j] - before[i] + L[j] <= far edge for each shown j in i..last, where
  // before[k] sums the lengths and spacings of the shown tabs ahead of k. The largest
  // before[j] + L[j] from the end backwards answers that for every i in one pass.
  const int spacing = FTabSettings->Spacing();
  // For lengths 100, 80 and 120 with spacing 5, before is 0, 105, 190 and reach is 310 throughout.
  // If 250 pixels are free, starting at the first tab needs 310; starting at the second needs 310
  // - 105 = 205, which still fits after two scroll buttons take 40, so the count is 1.
  std::vector<long long> before(static_cast<size_t>(last) + 1, 0);
  std::vector<int> length(static_cast<size_t>(last) + 1, -1);
  long long sum = 0;
  const std::vector<int>& lengths = TabLengths();
  for (int j = 0; j <= last; ++j) {
    before[static_cast<size_t>(j)] = sum;
    length[static_cast<size_t>(j)] = lengths[static_cast<size_t>(j)];
    if (length[static_cast<size_t>(j)] >= 0) sum += length[static_cast<size_t>(j)] + spacing;
  }
  // The extra last entry is the starting value for the backward pass. Page last is shown, so the
  // entries up to it hold real sums and LLONG_MIN does not enter the subtraction below.
  std::vector<long long> reach(static_cast<size_t>(last) + 2, LLONG_MIN);
  for (int j = last; j >= 0; --j) {
    long long r = reach[static_cast<size_t>(j) + 1];
    // A hidden tab passes on the reach of those behind it. With a negative spacing an earlier tab
    // can end beyond a later one, which is why a maximum is kept instead of just the last tab's
    // end.
    if (length[static_cast<size_t>(j)] >= 0)
      r = std::max(r, before[static_cast<size_t>(j)] + length[static_cast<size_t>(j)]);
    reach[static_cast<size_t>(j)] = r;
  }
  const bool horz = IsHorizontalTabs(FTabPosition);
  int count = 0;
  for (int i = 0; i <= last; ++i) {
    // The strip as it stands now (the scroller shows once a start has not fitted).
    const TRect TR = TabStrip();
    const long long start = horz ? TR.Left : TR.Top, farEdge = horz ? TR.Right : TR.Bottom;
    if (start + reach[static_cast<size_t>(i)] - before[static_cast<size_t>(i)] <= farEdge - FPageMargin) return count;
    // Only shown tabs are counted, the same unit in which the layout loops compare v with the
    // scroller position.
    if (length[static_cast<size_t>(i)] >= 0) ++count;
    FTabScroller.SetVisible(true);
  }
  return -1;
}

// During loading the layout is only marked as due, and TabStrip runs it when the geometry is first
// asked for. Outside loading it runs at once.
void TZorOzirazIrezi::UpdateTabScroller() {
  if (IsLoading(this)) {
    FTabScrollerDue = true;
    return;
  }
  LayTabScroller();
}

// Settles three things that depend on each other: whether the scroll buttons show, how far one can
// scroll, and whether tabs may run under the button area. It measures with the normal strip first
// and widens the strip only if that leaves no usable layout.
void TZorOzirazIrezi::LayTabScroller() {
  // Must be cleared before measuring: the calls below reach TabStrip, which would otherwise enter
  // this method again without end.
  FTabScrollerDue = false;
  FTabsUnderButtons = false;
  // Measuring starts without the scroll buttons unless they are to show permanently.
  // ComputeFirstFitCount turns them on if the tabs do not fit in the longer strip.
  FTabScroller.SetVisible(FButtonSettings->ScrollButtonsAlways());
  FTabScroller.SetMin(0);
  int fit = ComputeFirstFitCount();
  FTabScroller.SetMax(std::max(fit, 0));
  if (fit < 0) {
    // The last tab does not fit alone, so the strip is extended to the end of the tabs area and
    // measured again.
    FTabsUnderButtons = true;
    fit = ComputeFirstFitCount();
    FTabScroller.SetMax(std::max(fit, 0));
    // If that still gives no scroll range, the range is set so that each shown tab can be brought
    // to the front: 4 shown tabs give a maximum of 3.
    if (FTabScroller.Max() == 0) FTabScroller.SetMax(std::max(0, GetVisibleTabCount() - 1));
  } else {
    // A position kept from an earlier layout can exceed the new range, for instance after tabs
    // became shorter, so it is limited before it is used to look up a tab.
    if (FTabScroller.Position() > FTabScroller.Max()) FTabScroller.SetPosition(FTabScroller.Max());
    if (FTabScroller.Position() > 0) {
      int p = std::min(FTabScroller.Position(), GetVisibleTabCount());
      // A Right of -1 is the None result: the tab got no place at this scroll position. The longer
      // strip is then tried, and given up again if it leaves nothing to scroll.
      if (GetTabRect(p).Right == -1) {
        FTabsUnderButtons = true;
        int again = ComputeFirstFitCount();
        FTabScroller.SetMax(std::max(again, 0));
        if (FTabScroller.Max() == 0) FTabsUnderButtons = false;
      }
    }
  }
  // Replaces whatever visibility the measuring left behind: the buttons show when there is a range
  // to scroll or when they are set to show permanently.
  FTabScroller.SetVisible(FTabScroller.Min() < FTabScroller.Max() || FButtonSettings->ScrollButtonsAlways());
  // Needed a second time, because the first branch has not limited the position and the second may
  // have changed the maximum since.
  if (FTabScroller.Position() > FTabScroller.Max()) FTabScroller.SetPosition(FTabScroller.Max());
  InitializeAndUpdateButtons();
}

// A 15 pixel square centred across the tab and set 5 pixels in from its start, or from a close
// button placed there. PTOnCheckBox tests against this same rectangle.
TRect TZorOzirazIrezi::GetCheckBoxRect(int PageIndex) {
  TRect T = GetTabRect(PageIndex);
  int cw = 0, ch = 0;
  if (FCloseOnTab && FCloseOnTabPosition == cpLeft && (FShowCloseOnNonSelectedTabs || PageIndex == FActivePageIndex)) {
    // With the close button switched off this returns None, whose width and height both come to 0,
    // so no room is set aside.
    TRect cr = GetCloseButtonRect(PageIndex);
    cw = cr.Right - cr.Left;
    ch = cr.Bottom - cr.Top;
  }
  TRect r;
  if (IsHorizontalTabs(FTabPosition)) {
    // For a tab starting at 100 with an 18 pixel close button the box starts at 123.
    r.Left = T.Left + cw + 5;
    r.Top = T.Top + (T.Bottom - T.Top - 15) / 2;
  } else if (FTabPosition == tpLeft) {
    r.Left = T.Left + (T.Right - T.Left - 15) / 2;
    // Tabs on the left side are filled from the bottom upwards, so the box is measured from the
    // lower edge: 15 for itself and 5 for the gap.
    r.Top = T.Bottom - ch - 20;
  } else {
    r.Left = T.Left + (T.Right - T.Left - 15) / 2;
    r.Top = T.Top + ch + 5;
  }
  r.Right = r.Left + 15;
  r.Bottom = r.Top + 15;
  return r;
}

// An 18 pixel square that follows the last scroll button when the scroller shows, and otherwise
// sits first in the button area. GetCloseButtonRect in turn places its button after this one.
TRect TZorOzirazIrezi::GetPageListRect() {
  if (!FButtonSettings->PageListButton()) return None;
  TRect r;
  const bool horz = IsHorizontalTabs(FTabPosition);
  if (FTabScroller.Visible()) {
    TRect last = GetTabScrollerLastRect();
    if (horz) {
      r = TRect{last.Right + 3, last.Top, last.Right + 21, last.Bottom};
    } else {
      r = TRect{last.Left, last.Bottom + 3, last.Right, last.Bottom + 21};
    }
    return r;
  }
  TRect BR = GetButtonsRect();
  switch (FTabPosition) {
    case tpTop: r.Left = BR.Left + 3; r.Right = r.Left + 18; r.Bottom = BR.Bottom - 5; r.Top = r.Bottom - 18; break;
    case tpBottom: r.Left = BR.Left + 3; r.Right = r.Left + 18; r.Top = BR.Top + 5; r.Bottom = r.Top + 18; break;
    case tpLeft: r.Top = BR.Top + 3; r.Bottom = r.Top + 18; r.Right = BR.Right - 5; r.Left = r.Right - 18; break;
    case tpRight: r.Top = BR.Top + 3; r.Bottom = r.Top + 18; r.Left = BR.Left + 5; r.Right = r.Left + 18; break;
  }
  return r;
}

// Frame around the scroll buttons, None while the scroller is hidden. Two buttons give a length of
// 2 * 18 + 5 + 3 = 44, four give 80; the thickness is 18.
TRect TZorOzirazIrezi::GetTabScrollerRect() {
  if (!FTabScroller.Visible()) return None;
  TRect BR = GetButtonsRect(), r = BR;
  int n = 2 + (FButtonSettings->FirstButton() ? 1 : 0) + (FButtonSettings->LastButton() ? 1 : 0);
  int k = n * 18 + 5;
  switch (FTabPosition) {
    case tpTop: r.Right = BR.Left + k + 3; r.Bottom = BR.Bottom - 5; r.Top = BR.Bottom - 23; break;
    case tpBottom: r.Right = BR.Left + k + 3; r.Top = BR.Top + 5; r.Bottom = BR.Top + 23; break;
    case tpLeft: r.Bottom = BR.Top + k + 3; r.Right = BR.Right - 5; r.Left = BR.Right - 23; break;
    case tpRight: r.Bottom = BR.Top + k + 3; r.Left = BR.Left + 5; r.Right = BR.Left + 23; break;
  }
  return r;
}

// Computed whether or not the first button is enabled; callers have to check FirstButton
// themselves, as GetTabScrollerLeftRect does.
TRect TZorOzirazIrezi::GetTabScrollerFirstRect() {
  TRect S = GetTabScrollerRect();
  if (S.Left == -1 && S.Right == -1) return None;
  TRect r = S;
  if (IsHorizontalTabs(FTabPosition)) {
    r.Left = S.Left + 3;
    r.Right = S.Left + 21;
  } else {
    r.Top = S.Top + 3;
    r.Bottom = S.Top + 21;
  }
  return r;
}

// The scroll buttons form a chain in which each is placed from the one before. For top tabs with
// the frame at 200 and a first button, first is 203 to 221, left 223 to 241 and right 243 to 261.
TRect TZorOzirazIrezi::GetTabScrollerLeftRect() {
  TRect S = GetTabScrollerRect();
  if (S.Left == -1 && S.Right == -1) return None;
  TRect r = S;
  const bool horz = IsHorizontalTabs(FTabPosition);
  if (FButtonSettings->FirstButton()) {
    TRect f = GetTabScrollerFirstRect();
    if (horz) r = TRect{f.Right + 2, S.Top, f.Right + 20, S.Bottom};
    else r = TRect{S.Left, f.Bottom + 3, S.Right, f.Bottom + 21};
  } else {
    if (horz) r = TRect{S.Left + 2, S.Top, S.Left + 20, S.Bottom};
    else r = TRect{S.Left, S.Top + 3, S.Right, S.Top + 21};
  }
  return r;
}

TRect TZorOzirazIrezi::GetTabScrollerRightRect() {
  TRect p = GetTabScrollerLeftRect();
  if (p.Left == -1 && p.Right == -1) return None;
  if (IsHorizontalTabs(FTabPosition)) return TRect{p.Right + 2, p.Top, p.Right + 20, p.Bottom};
  return TRect{p.Left, p.Bottom + 2, p.Right, p.Bottom + 20};
}

// Without a last button this returns the right button's rectangle. The page list and close button
// can therefore be placed after it in either case.
TRect TZorOzirazIrezi::GetTabScrollerLastRect() {
  TRect n = GetTabScrollerRightRect();
  if ((n.Left == -1 && n.Right == -1) || !FButtonSettings->LastButton()) return n;
  if (IsHorizontalTabs(FTabPosition)) return TRect{n.Right + 2, n.Top, n.Right + 20, n.Bottom};
  return TRect{n.Left, n.Bottom + 2, n.Right, n.Bottom + 20};
}

// Centres close button, image and text as one group and writes only the coordinates along the tab.
// Several early returns leave the arguments as they were, so the caller must give them starting
// values.
void TZorOzirazIrezi::GetCloseBtnImageAndTextRect(int PageIndex, TRect& CloseRect, TPoint& ImagePos, TRect& TextRect) {
  TDizOfficePage* p = GetDizPages(PageIndex);
  if (!p || FTabSettings->Width() < 1 || FTabSettings->Height() < 1) return;
  TRect T = GetTabRect(PageIndex);
  if (T.Left < 0 && T.Right < 0) return;
  // The close button is placed here only for the active tab; K guards each write to CloseRect.
  const bool A = PageIndex == FActivePageIndex, K = A && FCloseOnTab;
  const int cw = FCloseOnTab ? 18 : 0;
  TSize is = GetTabImageSize(PageIndex);
  const TImagePosition ip = FTabSettings->ImagePosition();
  int iw = (ip == ipTop || ip == ipBottom) ? 0 : is.cx, ih = is.cy;
  int tw = GetTextSize(PageIndex).cx;
  const bool horz = IsHorizontalTabs(FTabPosition);
  const bool rotated = !horz && FRotateTabLeftRight;
  int len = rotated ? T.Bottom - T.Top : T.Right - T.Left;
  int F = len;
  if (cw > 0 && A) F -= cw + 4;
  if (iw > 0) F -= iw + 2;
  // Half of the space left over. For a 120 pixel active tab with a close button, a 16 pixel image
  // and 50 pixel text: 120 - 22 - 18 = 80, so e is 15. It turns negative when the text is too
  // long, hence the limits on the start position.
  int e = (F - tw) / 2;
  const TDizTabShape shape = FTabSettings->Shape();
  const int rounding = FTabSettings->Rounding();
  if (!rotated) {
    if (FTabSettings->Alignment() != taCenter) return;
    int right = T.Right;
    if (shape == tsRightRamp || shape == tsLeftRightRamp) right -= rounding;
    int x = std::max(T.Left + e, T.Left);
    // Continuing that example with the tab at 100 and the button on the left: close button 115 to
    // 133, image at 137, text 155 to 205, leaving 15 pixels at the far end as well.
    if (K && FCloseOnTabPosition == cpLeft) {
      CloseRect = TRect{x, CloseRect.Top, x + 18, CloseRect.Bottom};
      x = CloseRect.Right + 4;
    }
    if (ip == ipLeft && iw > 0) {
      ImagePos.X = x;
      x += iw + 2;
    }
    if (tw > 0) {
      TextRect.Left = x;
      TextRect.Right = x + tw;
      // Only the running position is held at the limit, so that an image or button after a long
      // text stays near the tab's end. TextRect keeps the full measured width.
      x = std::min(x + tw, right);
    }
    if (ip == ipRight && iw > 0) {
      ImagePos.X = x + 2;
      x += iw + 2;
    }
    if (K && FCloseOnTabPosition == cpRight) CloseRect = TRect{x + 4, CloseRect.Top, x + 22, CloseRect.Bottom};
    return;
  }
  // Rotated tabs: the items run along the vertical axis.
  int top = T.Top, bottom = T.Bottom;
  if (shape == tsLeftRamp || shape == tsLeftRightRamp) bottom -= rounding;
  if (shape == tsRightRamp || shape == tsLeftRightRamp) top += rounding;
  const TAlignment al = FTabSettings->Alignment();
  // Other alignments leave the arguments unchanged.
  if (al != taRightJustify && al != taCenter) return;
  bool down;
  int y;
  // Items are laid from whichever end the alignment starts at. On the left side, right-justified
  // items run down from the top and centred ones run up from the bottom; on the right side it is
  // the other way round.
  if (FTabPosition == tpLeft) {
    down = al == taRightJustify;
    y = down ? top : std::min(bottom - e, bottom);
  } else {
    down = al == taCenter;
    y = down ? std::min(top + e, bottom) : bottom;
  }
  // step moves y in the running direction; place gives the next n pixels without moving. At y =
  // 100, place(18) covers 100 to 118 going down and 82 to 100 going up. Only Top and Bottom of its
  // result have a meaning.
  auto step = [&](int n) { y += down ? n : -n; };
  auto place = [&](int n) { return down ? TRect{0, y, 0, y + n} : TRect{0, y - n, 0, y}; };
  // First and last close/image sides depend on the direction.
  const bool firstIsRight = (FTabPosition == tpLeft) == (al == taRightJustify);
  TCloseOnTabPos firstClose = firstIsRight ? cpRight : cpLeft;
  TImagePosition firstImage = firstIsRight ? ipRight : ipLeft;
  TImagePosition lastImage = firstIsRight ? ipLeft : ipRight;
  TCloseOnTabPos lastClose = firstIsRight ? cpLeft : cpRight;
  if (K && FCloseOnTabPosition == firstClose) {
    TRect r = place(18);
    CloseRect.Top = r.Top;
    CloseRect.Bottom = r.Bottom;
    step(18 + 4);
  }
  if (ip == firstImage && ih > 0) {
    ImagePos.Y = place(ih).Top;
    step(ih + 2);
  }
  if (tw > 0) {
    TRect r = place(tw);
    TextRect.Top = r.Top;
    TextRect.Bottom = r.Bottom;
    step(tw);
    // Brings the position back between the slanted ends after a long text, so that the items
    // behind it are not pushed off the tab.
    y = std::clamp(y, top, bottom);
  }
  if (ip == lastImage && ih > 0) {
    step(2);
    ImagePos.Y = place(ih).Top;
    step(ih + 2);
  }
  if (K && FCloseOnTabPosition == lastClose) {
    step(4);
    TRect r = place(18);
    CloseRect.Top = r.Top;
    CloseRect.Bottom = r.Bottom;
  }
}

// Gives either the button on a tab or the one in the button area. A negative index, or a tab that
// shows no button of its own, leads to the button area; there the place is after the page list,
// else after the scroll buttons, else the first one.
TRect TZorOzirazIrezi::GetCloseButtonRect(int PageIndex) {
  if (!FButtonSettings->CloseButton()) return None;
  const bool horz = IsHorizontalTabs(FTabPosition);
  const bool onTab = FCloseOnTab && PageIndex >= 0 &&
                     (FShowCloseOnNonSelectedTabs || PageIndex == FActivePageIndex);
  if (!onTab) {
    TRect r;
    if (FButtonSettings->PageListButton()) {
      TRect pl = GetPageListRect();
      r = horz ? TRect{pl.Right + 2, pl.Top, pl.Right + 20, pl.Bottom} : TRect{pl.Left, pl.Bottom + 2, pl.Right, pl.Bottom + 20};
      return r;
    }
    if (FTabScroller.Visible()) {
      TRect last = GetTabScrollerLastRect();
      r = horz ? TRect{last.Right + 3, last.Top, last.Right + 21, last.Bottom}
               : TRect{last.Left, last.Bottom + 3, last.Right, last.Bottom + 21};
      return r;
    }
    TRect BR = GetButtonsRect();
    switch (FTabPosition) {
      case tpTop: r.Left = BR.Left + 3; r.Right = r.Left + 18; r.Bottom = BR.Bottom - 5; r.Top = r.Bottom - 18; break;
      case tpBottom: r.Left = BR.Left + 3; r.Right = r.Left + 18; r.Top = BR.Top + 5; r.Bottom = r.Top + 18; break;
      case tpLeft: r.Top = BR.Top + 3; r.Bottom = r.Top + 18; r.Right = BR.Right - 5; r.Left = r.Right - 18; break;
      case tpRight: r.Top = BR.Top + 3; r.Bottom = r.Top + 18; r.Left = BR.Left + 5; r.Right = r.Left + 18; break;
    }
    return r;
  }
  TRect T = GetTabRect(PageIndex);
  if (T.Left < 0 && T.Right < 0) return None;
  TRect r;
  // Only tabs of fixed width with centred content have their button moved along with the text; the
  // others have it at a fixed distance from one end.
  const bool fixedCentre = FTabSettings->Width() > 0 && FTabSettings->Alignment() == taCenter;
  // Zeroed beforehand because GetCloseBtnImageAndTextRect may return without writing to them.
  TRect fixedClose{0, 0, 0, 0}, textR{0, 0, 0, 0};
  TPoint ipos{0, 0};
  if (fixedCentre) GetCloseBtnImageAndTextRect(PageIndex, fixedClose, ipos, textR);
  if (horz) {
    if (fixedCentre) r.Left = fixedClose.Left;
    else if (FCloseOnTabPosition == cpRight) r.Left = T.Right - 22 - GetRightRoundingOffset();
    else r.Left = T.Left + GetLeftRoundingOffset() + 4;
    r.Right = r.Left + 18;
    if (FTabPosition == tpTop) {
      r.Bottom = T.Bottom - 5;
      r.Top = r.Bottom - 18;
    } else {
      r.Top = T.Top + 5;
      r.Bottom = r.Top + 18;
    }
  } else if (!FRotateTabLeftRight) {
    // Unrotated side tabs have the button centred by height: in a 26 pixel high tab it starts 4
    // pixels down.
    r.Top = T.Top + (T.Bottom - T.Top - 18) / 2;
    r.Bottom = r.Top + 18;
    if (fixedCentre) r.Left = fixedClose.Left;
    else if (FTabPosition == tpLeft) r.Left = FCloseOnTabPosition == cpRight ? T.Right - 23 : T.Left + 4;
    else r.Left = FCloseOnTabPosition == cpRight ? T.Right - 21 : T.Left + 5;
    r.Right = r.Left + 18;
  } else if (FTabPosition == tpLeft) {
    r.Right = T.Right - 5;
    r.Left = r.Right - 18;
    if (fixedCentre) r.Top = fixedClose.Top;
    else r.Top = FCloseOnTabPosition == cpLeft ? T.Bottom - GetLeftRoundingOffset() - 22 : T.Top + GetRightRoundingOffset() + 4;
    r.Bottom = r.Top + 18;
  } else {
    r.Left = T.Left + 5;
    r.Right = r.Left + 18;
    // On the right side the text reads downwards and the button is fixed by its lower edge; Top
    // follows from it below, so both cases must set Bottom.
    if (fixedCentre) r.Bottom = fixedClose.Bottom;
    else
      r.Bottom = FCloseOnTabPosition == cpLeft ? T.Top + GetLeftRoundingOffset() + 22
                                               : T.Bottom - GetRightRoundingOffset() - 4;
    r.Top = r.Bottom - 18;
  }
  return r;
}

// Index of the tab under the point, or -1. The rectangles are worked out once for all pages, since
// asking GetTabRect per page would walk the tabs ahead again for each. If tabs overlap, the lower
// index wins.
int TZorOzirazIrezi::PTOnTab(int X, int Y) {
  const std::vector<TRect> rects = AllTabRects();
  for (int i = 0; i < GetDizOfficePageCount(); ++i)
    if (GetDizPages(i)->TabVisible() && InLayoutRect(rects[static_cast<size_t>(i)], X, Y)) return i;
  return -1;
}

bool TZorOzirazIrezi::PTOnCheckBox(int PageIndex, int X, int Y) {
  TDizOfficePage* p = GetDizPages(PageIndex);
  return p && p->ShowCheckBox() && InLayoutRect(GetCheckBoxRect(PageIndex), X, Y);
}

bool TZorOzirazIrezi::CanShowTab(int Index) const {
  TDizOfficePage* p = GetDizPages(Index);
  return p && p->TabVisible();
}

int TZorOzirazIrezi::GetVisibleTabCount() const {
  return static_cast<int>(std::count_if(FPages.begin(), FPages.end(), [](TDizOfficePage* p) { return p->TabVisible(); }));
}

// Repaints one tab, or the whole band when the index is out of range. Nothing happens before the
// window exists.
void TZorOzirazIrezi::InvalidateTab(int Index) {
  if (!HandleAllocated()) return;
  TRect r = (Index >= 0 && Index < GetDizOfficePageCount()) ? GetTabRect(Index) : GetTabsArea();
  RECT rc{r.Left, r.Top, r.Right, r.Bottom};
  InvalidateRect(Handle(), &rc, TRUE);
}

// The pages are moved first, then the scroller is laid out for the new side, and only then is a
// repaint requested, so that painting finds the final geometry.
void TZorOzirazIrezi::SetTabPosition(TTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  SetAllPagesPosition();
  UpdateTabScroller();
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

// Rotation changes the tab lengths but not the band from GetTabsArea, so the pages keep their
// place and only the scroller is laid out again.
void TZorOzirazIrezi::SetRotateTabLeftRight(bool Value) {
  if (FRotateTabLeftRight == Value) return;
  FRotateTabLeftRight = Value;
  UpdateTabScroller();
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::SetPageMargin(int Value) {
  // Limited before the comparison, so a value out of range that comes down to the present margin
  // causes no new layout.
  Value = ClampCoordinate(Value);
  if (FPageMargin == Value) return;
  FPageMargin = Value;
  UpdateTabScroller();
  Invalidate();
}

// Does not look at which setting changed and so redoes everything. The buttons are updated
// directly as well, because during loading UpdateTabScroller merely marks the layout as due.
void TZorOzirazIrezi::OnTabSettingsChanged(TObject*) {
  SetAllPagesPosition();
  InitializeAndUpdateButtons();
  UpdateTabScroller();
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

// A hidden scroller yields None, which no point can hit, so visibility needs no separate check
// here or in the method below.
bool TZorOzirazIrezi::PtOnTabScrollLeftBtn(int X, int Y) { return InLayoutRect(GetTabScrollerLeftRect(), X, Y); }
bool TZorOzirazIrezi::PtOnTabScrollRightBtn(int X, int Y) { return InLayoutRect(GetTabScrollerRightRect(), X, Y); }
