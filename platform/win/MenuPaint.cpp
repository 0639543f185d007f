// Menu measuring and painting in the classic look, owner-drawn items through
// WM_MEASUREITEM / WM_DRAWITEM, the menu bar in the non-client area and the pop-up menu
// window class.
#include <algorithm>
#include <vector>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/UxTheme.h"
#include "platform/win/MenuInternal.h"
#include "platform/win/WinInternal.h"

using namespace winsys;

namespace {

constexpr int kPopupBorder = 3;  // the pop-up window's frame (non-client)
constexpr int kBarItemPadding = 8;
constexpr int kSeparatorHeight = 9;

void Fill(HDC dc, const RECT& r, int sysColor) {
  HBRUSH b = CreateSolidBrush(GetSysColor(sysColor));
  FillRect(dc, &r, b);
  DeleteObject(b);
}

int CheckColumn() { return GetSystemMetrics(SM_CXMENUCHECK) + 6; }
int ArrowColumn() { return GetSystemMetrics(SM_CXMENUCHECK) + 4; }

bool FlatMenus() {
  BOOL flat = FALSE;
  SystemParametersInfo(SPI_GETFLATMENU, 0, &flat, 0);
  return flat != FALSE;
}

int StandardItemHeight(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return std::max<int>(GetSystemMetrics(SM_CYMENUCHECK) + 4, tm.tmHeight + 4);
}

// A small glyph in one colour: check mark, radio bullet or sub-menu arrow.
void Glyph(HDC dc, const RECT& box, int kind, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  if (kind == 0) {  // check: a 7x7 tick two pixels thick
    int x0 = cx - 3, y0 = cy - 1;
    for (int i = 0; i < 7; ++i) {
      int dy = i < 3 ? i : 4 - i;
      RECT r{x0 + i, y0 + dy, x0 + i + 1, y0 + dy + 3};
      if (i >= 3) r = RECT{x0 + i, y0 + 2 - (i - 2), x0 + i + 1, y0 + 2 - (i - 2) + 3};
      FillRect(dc, &r, b);
    }
  } else if (kind == 1) {  // bullet
    HGDIOBJ ob = SelectObject(dc, b);
    HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
    Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
    SelectObject(dc, op);
    SelectObject(dc, ob);
  } else {  // arrow pointing right (kind 2) or left (kind 3)
    for (int i = 0; i < 4; ++i) {
      int x = kind == 2 ? cx - 2 + i : cx + 1 - i;
      RECT r{x, cy - 3 + i, x + 1, cy + 4 - i};
      FillRect(dc, &r, b);
    }
  }
  DeleteObject(b);
}

void DrawLabel(HDC dc, const std::string& text, RECT r, UINT format, bool grayed, bool selected, COLORREF normal) {
  SetBkMode(dc, TRANSPARENT);
  if (grayed && !selected) {
    RECT s = RectOffset(r, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextUtf8(dc, text, &s, format);
    SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  } else if (grayed) {
    COLORREF g = GetSysColor(COLOR_GRAYTEXT);
    SetTextColor(dc, g == GetSysColor(COLOR_HIGHLIGHT) ? GetSysColor(COLOR_3DSHADOW) : g);
  } else {
    SetTextColor(dc, normal);
  }
  DrawTextUtf8(dc, text, &r, format);
}

UINT ItemState(const TMenuEntry& e) {
  UINT s = 0;
  if (e.State & MF_GRAYED) s |= ODS_GRAYED;
  if (e.State & MF_DISABLED) s |= ODS_DISABLED;
  if (e.State & MF_CHECKED) s |= ODS_CHECKED;
  if (e.State & MFS_DEFAULT) s |= ODS_DEFAULT;
  return s;
}

}  // namespace

namespace winsys {

bool MenuRightToLeft(HMENU m) {
  if (!ValidMenu(m)) return false;
  for (const TMenuEntry& e : m->Items)
    if (e.Type & MFT_RIGHTORDER) return true;
  return false;
}

HFONT MenuFont(bool bold) {
  NONCLIENTMETRICS ncm;
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  LOGFONT lf = ncm.lfMenuFont;
  if (bold) lf.lfWeight = FW_BOLD;
  return CreateFontIndirect(&lf);
}

void SplitMenuText(const std::string& text, std::string* label, std::string* accel) {
  size_t tab = text.find('\t');
  if (tab == std::string::npos) tab = text.find("\\a");  // right-aligned part, older form
  if (tab == std::string::npos) {
    *label = text;
    accel->clear();
    return;
  }
  *label = text.substr(0, tab);
  *accel = text.substr(tab + (text[tab] == '\t' ? 1 : 2));
}

void MeasureMenuEntry(HWND owner, HMENU menu, int index, bool bar) {
  TMenuEntry& e = menu->Items[size_t(index)];
  if (e.Measured) return;
  HDC dc = GetDC(nullptr);
  HFONT font = MenuFont(e.State & MFS_DEFAULT);
  HGDIOBJ old = SelectObject(dc, font);
  int standard = StandardItemHeight(dc);
  SIZE size{0, 0};
  if (e.Type & MFT_OWNERDRAW) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = e.Id;
    mis.itemWidth = 0;
    mis.itemHeight = UINT(bar ? GetSystemMetrics(SM_CYMENU) - 1 : standard);
    mis.itemData = e.Data;
    if (owner && IsWindow(owner)) SendMessage(owner, WM_MEASUREITEM, 0, LPARAM(&mis));
    size = SIZE{int(mis.itemWidth), int(mis.itemHeight)};
    // A bar item gets the room around its measured width that the bar gives text items.
    if (bar) size.cx += 2 * kBarItemPadding;
  } else if (e.Type & MFT_SEPARATOR) {
    size = SIZE{bar ? 6 : 0, bar ? GetSystemMetrics(SM_CYMENU) - 1 : kSeparatorHeight};
  } else {
    std::string label, accel;
    SplitMenuText(e.Text, &label, &accel);
    RECT r{0, 0, 0, 0};
    DrawTextUtf8(dc, label.empty() ? " " : label, &r, DT_CALCRECT | DT_SINGLELINE);
    int w = RectWidth(r);
    if (e.Bitmap && (e.Type & MFT_BITMAP)) {
      BITMAP bm{};
      GetObject(e.Bitmap, sizeof(bm), &bm);
      w = bm.bmWidth;
      standard = std::max<int>(standard, bm.bmHeight + 2);
    }
    if (bar) {
      size = SIZE{w + 2 * kBarItemPadding, GetSystemMetrics(SM_CYMENU) - 1};
    } else {
      int aw = 0;
      if (!accel.empty()) {
        RECT a{0, 0, 0, 0};
        DrawTextUtf8(dc, accel, &a, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        aw = RectWidth(a) + 2 * GetSystemMetrics(SM_CXMENUCHECK);
      }
      size = SIZE{CheckColumn() + w + aw + ArrowColumn(), standard};
    }
  }
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  e.Size = size;
  e.Measured = true;
}

// Lays out a pop-up menu in columns (MFT_MENUBREAK starts a new one) and returns the
// window size it needs.
SIZE LayoutPopupMenu(HWND owner, HMENU menu) {
  ++menu->Changes;  // the entries' rectangles are no longer the bar's
  int x = 0, y = 0, colWidth = 0, height = 0;
  size_t colStart = 0;
  auto closeColumn = [&](size_t end) {
    for (size_t i = colStart; i < end; ++i) {
      menu->Items[i].Rect.left = x;
      menu->Items[i].Rect.right = x + colWidth;
    }
  };
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    MeasureMenuEntry(owner, menu, int(i), false);
    TMenuEntry& e = menu->Items[i];
    if (i > 0 && (e.Type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
      closeColumn(i);
      x += colWidth + ((e.Type & MFT_MENUBARBREAK) ? 2 : 0);
      colWidth = 0;
      y = 0;
      colStart = i;
    }
    e.Rect = RECT{x, y, x + e.Size.cx, y + e.Size.cy};
    colWidth = std::max<int>(colWidth, e.Size.cx);
    y += e.Size.cy;
    height = std::max(height, y);
  }
  closeColumn(menu->Items.size());
  int width = x + colWidth;
  if (MenuRightToLeft(menu))  // columns run from the right edge
    for (TMenuEntry& e : menu->Items) e.Rect = RECT{width - e.Rect.right, e.Rect.top, width - e.Rect.left, e.Rect.bottom};
  return SIZE{std::max(width, 16) + 2 * kPopupBorder, std::max(height, 4) + 2 * kPopupBorder};
}

static bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The bar's entries measured and placed in the bar rectangle.
static void LayOutBar(HWND h, HMENU menu, const RECT& bar) {
  int x = bar.left;
  size_t right = menu->Items.size();
  for (size_t i = 0; i < menu->Items.size(); ++i) {
    MeasureMenuEntry(h, menu, int(i), true);
    if ((menu->Items[i].Type & MFT_RIGHTJUSTIFY) && right == menu->Items.size()) right = i;
  }
  if (MenuRightToLeft(menu)) {
    // Right to left the items run from the right edge, the first one rightmost.
    int rx = bar.right;
    for (TMenuEntry& e : menu->Items) {
      rx -= e.Size.cx;
      e.Rect = RECT{rx, bar.top, rx + e.Size.cx, bar.bottom};
    }
    return;
  }
  for (size_t i = 0; i < right; ++i) {
    TMenuEntry& e = menu->Items[i];
    e.Rect = RECT{x, bar.top, x + e.Size.cx, bar.bottom};
    x += e.Size.cx;
  }
  int rx = bar.right;
  for (size_t i = menu->Items.size(); i-- > right;) {
    TMenuEntry& e = menu->Items[i];
    rx -= e.Size.cx;
    e.Rect = RECT{rx, bar.top, rx + e.Size.cx, bar.bottom};
  }
}

void LayoutMenuBar(HWND h, const RECT& bar) {
  HMENU menu = h->Menu;
  if (!ValidMenu(menu)) return;
  // Unchanged since it was laid out for this bar: the rectangles stand (each look-up of an
  // item's place laid every item out again, a paint of the bar once per item).
  if (menu->BarLaid && menu->BarLaidAt == menu->Changes && SameRect(menu->BarLaidFor, bar)) return;
  const unsigned changes = menu->Changes;
  LayOutBar(h, menu, bar);
  if (!ValidMenu(menu)) return;  // freed by a handler of the measuring
  menu->BarLaid = true;
  menu->BarLaidAt = changes;
  menu->BarLaidFor = bar;
}

void DrawMenuEntry(HWND owner, HMENU menu, int index, HDC dc, UINT action, bool bar) {
  TMenuEntry& e = menu->Items[size_t(index)];
  RECT r = e.Rect;
  if (RectEmpty(r)) return;
  bool selected, hot = false;
  if (bar) {
    bool isSel = MenuBarSelected(owner) == index;
    selected = isSel && MenuBarOpen(owner);
    hot = (isSel && !selected) || (MenuBarHot(owner) == index && MenuBarSelected(owner) < 0);
  } else {
    selected = menu->Selected == index;
  }
  bool noAccel = MenuNoAccel(owner);
  if (e.Type & MFT_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = e.Id;
    dis.itemAction = action;
    dis.itemState = ItemState(e) | (selected ? ODS_SELECTED : 0u) | (hot ? ODS_HOTLIGHT : 0u) |
                    (noAccel ? ODS_NOACCEL : 0u);
    if (bar && Valid(owner) && !owner->NcActive) dis.itemState |= ODS_INACTIVE;
    dis.hwndItem = reinterpret_cast<HWND>(menu);
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = e.Data;
    int saved = SaveDC(dc);
    if (owner && IsWindow(owner)) SendMessage(owner, WM_DRAWITEM, 0, LPARAM(&dis));
    RestoreDC(dc, saved);
    return;
  }
  int saved = SaveDC(dc);
  bool grayed = e.State & (MF_GRAYED | MF_DISABLED);
  HFONT font = MenuFont(e.State & MFS_DEFAULT);
  SelectObject(dc, font);
  UINT prefix = noAccel ? DT_HIDEPREFIX : 0;
  if (bar) {
    bool flat = FlatMenus();
    Fill(dc, r, flat ? COLOR_MENUBAR : COLOR_MENU);
    if (!(e.Type & MFT_SEPARATOR)) {
      if (flat && (selected || hot)) {
        Fill(dc, r, COLOR_MENUHILIGHT);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
      } else if (selected) {
        RECT b = r;
        DrawEdge(dc, &b, BDR_SUNKENOUTER, BF_RECT);
      } else if (hot) {
        RECT b = r;
        DrawEdge(dc, &b, BDR_RAISEDINNER, BF_RECT);
      }
      RECT t = r;
      if (selected && !flat) t = RectOffset(t, 1, 1);
      DrawLabel(dc, e.Text, t, DT_SINGLELINE | DT_VCENTER | DT_CENTER | prefix, grayed, false,
                GetSysColor(flat && (selected || hot) ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    }
  } else if (e.Type & MFT_SEPARATOR) {
    Fill(dc, r, COLOR_MENU);
    RECT line{r.left + 1, r.top + RectHeight(r) / 2 - 1, r.right - 1, r.top + RectHeight(r) / 2 + 1};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
  } else {
    Fill(dc, r, selected ? COLOR_HIGHLIGHT : COLOR_MENU);
    COLORREF fg = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    COLORREF glyph = grayed ? GetSysColor(COLOR_GRAYTEXT) : fg;
    // Right to left the item is mirrored: the check mark at the right, the sub-menu
    // arrow at the left pointing left, the text from the right edge reading right to left.
    const bool rtl = MenuRightToLeft(menu);
    RECT check = rtl ? RECT{r.right - CheckColumn(), r.top, r.right, r.bottom} : RECT{r.left, r.top, r.left + CheckColumn(), r.bottom};
    HBITMAP mark = (e.State & MF_CHECKED) ? e.Checked : e.Unchecked;
    HBITMAP picture = mark ? mark : (!(e.State & MF_CHECKED) && e.Bitmap && !(e.Type & MFT_BITMAP)) ? e.Bitmap : nullptr;
    if (picture && reinterpret_cast<UINT_PTR>(picture) > 16) {
      BITMAP bm{};
      GetObject(picture, sizeof(bm), &bm);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ ob = SelectObject(mem, picture);
      int bx = check.left + (RectWidth(check) - bm.bmWidth) / 2, by = check.top + (RectHeight(check) - bm.bmHeight) / 2;
      BitBlt(dc, bx, by, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, ob);
      DeleteDC(mem);
    } else if (e.State & MF_CHECKED) {
      Glyph(dc, check, (e.Type & MFT_RADIOCHECK) ? 1 : 0, glyph);
    }
    if (e.SubMenu) {
      if (rtl) Glyph(dc, RECT{r.left, r.top, r.left + ArrowColumn(), r.bottom}, 3, glyph);
      else Glyph(dc, RECT{r.right - ArrowColumn(), r.top, r.right, r.bottom}, 2, glyph);
    }
    std::string label, accel;
    SplitMenuText(e.Text, &label, &accel);
    RECT t = rtl ? RECT{r.left + ArrowColumn(), r.top, r.right - CheckColumn(), r.bottom}
                 : RECT{r.left + CheckColumn(), r.top, r.right - ArrowColumn(), r.bottom};
    if ((e.Type & MFT_BITMAP) && e.Bitmap) {
      BITMAP bm{};
      GetObject(e.Bitmap, sizeof(bm), &bm);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ ob = SelectObject(mem, e.Bitmap);
      BitBlt(dc, rtl ? t.right - bm.bmWidth : t.left, t.top + (RectHeight(t) - bm.bmHeight) / 2, bm.bmWidth,
             bm.bmHeight, mem, 0, 0, SRCCOPY);
      SelectObject(mem, ob);
      DeleteDC(mem);
    } else {
      const UINT reading = rtl ? UINT(DT_RTLREADING) : 0u;
      DrawLabel(dc, label, t, DT_SINGLELINE | DT_VCENTER | (rtl ? DT_RIGHT : DT_LEFT) | prefix | reading, grayed, selected, fg);
      if (!accel.empty())
        DrawLabel(dc, accel, t, DT_SINGLELINE | DT_VCENTER | (rtl ? DT_LEFT : DT_RIGHT) | DT_NOPREFIX | reading, grayed,
                  selected, fg);
    }
  }
  RestoreDC(dc, saved);
  DeleteObject(font);
}

RECT MenuBarRect(HWND h) {
  int edge = (h->ExStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : (h->ExStyle & WS_EX_STATICEDGE) ? 1 : 0;
  int left = h->Client.left - edge;
  int bottom = h->Client.top - edge;
  return RECT{left, bottom - GetSystemMetrics(SM_CYMENU), RectWidth(h->Rect) - left, bottom - 1};
}

void EnsureMenuBarLayout(HWND h) {
  if (Valid(h) && ValidMenu(h->Menu) && !h->Parent) LayoutMenuBar(h, MenuBarRect(h));
}

void PaintMenuBar(HWND h, HDC dc, const RECT& bar) {
  bool flat = FlatMenus();
  Fill(dc, bar, flat ? COLOR_MENUBAR : COLOR_MENU);
  HMENU menu = h->Menu;
  if (!ValidMenu(menu)) return;
  LayoutMenuBar(h, bar);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom);
  for (size_t i = 0; i < menu->Items.size() && ValidMenu(menu) && h->Menu == menu; ++i)
    DrawMenuEntry(h, menu, int(i), dc, ODA_DRAWENTIRE, true);
  RestoreDC(dc, saved);
}

// The pop-up menu window: a three-pixel classic frame around the items; it never takes
// the activation.
// The part of a menu window's client area that lies on the screen, in client coordinates.
static RECT ClientOnScreen(HWND h) {
  POINT o{0, 0};
  ClientToScreen(h, &o);
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x - o.x, y - o.y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN) - o.x,
              y + GetSystemMetrics(SM_CYVIRTUALSCREEN) - o.y};
}

LRESULT CALLBACK_MenuWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HMENU menu = reinterpret_cast<HMENU>(GetWindowLongPtr(h, 0));
  switch (msg) {
    case WM_NCCALCSIZE: {
      RECT* r = wp ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0] : reinterpret_cast<RECT*>(lp);
      if (r) *r = RECT{r->left + kPopupBorder, r->top + kPopupBorder, r->right - kPopupBorder, r->bottom - kPopupBorder};
      return 0;
    }
    case WM_NCHITTEST: return HTCLIENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(h);
      RECT wr;
      GetWindowRect(h, &wr);
      RECT r{0, 0, RectWidth(wr), RectHeight(wr)};
      ExcludeClipRect(dc, kPopupBorder, kPopupBorder, r.right - kPopupBorder, r.bottom - kPopupBorder);
      if (FlatMenus()) {
        Fill(dc, r, COLOR_MENU);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
      } else {
        Fill(dc, r, COLOR_MENU);
        RECT e = r;
        DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
      }
      ReleaseDC(h, dc);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(h, &r);
      r = RectIntersect(r, ClientOnScreen(h));
      HDC dc = reinterpret_cast<HDC>(wp);
      if (ValidMenu(menu) && menu->Background) FillRect(dc, &r, menu->Background);
      else Fill(dc, r, COLOR_MENU);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (dc && ValidMenu(menu)) {
        HWND owner = MenuLoopOwner();
        // Only the entries the update reaches, and of them only what lies on the screen: a
        // menu of many entries reaches far below the screen's edge.
        const RECT band = RectIntersect(ps.rcPaint, ClientOnScreen(h));
        for (size_t i = 0; i < menu->Items.size() && ValidMenu(menu); ++i)
          if (!RectEmpty(RectIntersect(menu->Items[i].Rect, band)))
            DrawMenuEntry(owner, menu, int(i), dc, ODA_DRAWENTIRE, false);
      }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_DESTROY: {
      if (ValidMenu(menu) && menu->Window == h) menu->Window = nullptr;
      HWND shadow = reinterpret_cast<HWND>(GetWindowLongPtr(h, sizeof(LONG_PTR)));
      if (shadow && IsWindow(shadow)) DestroyWindow(shadow);
      return 0;
    }
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// ---- the drop shadow ------------------------------------------------------------------
namespace {

constexpr const char* kShadowClass = "LormMenuShadow";
constexpr int kShadowDepth = 4;
constexpr int kShadowDarkest = 96;  // opacity (of 255) along the menu's edge

// The shadow's opacity at a point of its window (the menu's rectangle moved down and
// right): darkest along the menu's edge, fading out over the depth towards the outside
// and at both ends of each strip.
BYTE ShadowAlpha(int x, int y, int width, int height) {
  int fx = std::min({x + 1, width - x, kShadowDepth}), fy = std::min({y + 1, height - y, kShadowDepth});
  return BYTE(kShadowDarkest * fx * fy / (kShadowDepth * kShadowDepth));
}

// The shadow's picture: for each strip along the right and bottom edges (only they show:
// the window's region), what lies beneath it darkened. It is kept with the window, which is
// not asked to paint anything else, and read again whenever what lies beneath may have
// changed (stale): a window beneath painted, moved, was shown, hidden or restacked there.
struct TShadowPicture {
  RECT Strips[2]{};  // window coordinates
  std::vector<DWORD> Pixels[2];
  bool Stale = false;
};

constexpr const char* kShadowPictureProp = "LormShadowPicture";
// Posted to a shadow that cannot read what lies beneath it any more: it hides itself.
constexpr UINT kShadowCannotFollow = WM_USER + 1;

TShadowPicture* PictureOf(HWND h) { return static_cast<TShadowPicture*>(GetProp(h, kShadowPictureProp)); }

// The shadow windows alive, for the window system's notices of what changed on the screen.
std::vector<HWND>& LiveShadows() {
  static std::vector<HWND> shadows;
  return shadows;
}

// Reads what lies under each strip of the shadow window `h` and darkens it: the darker the
// nearer the edge of the window casting it. Before the shadow is shown the screen itself
// tells (it shows no shadow there yet); once shown, only a back end that can look beneath a
// window can, else false and the picture is left empty.
bool ReadShadowPicture(HWND h, TShadowPicture* picture) {
  RECT sr;
  GetWindowRect(h, &sr);
  const int w = RectWidth(sr), ht = RectHeight(sr);
  const bool shown = IsWindowVisible(h);
  picture->Stale = false;
  for (int i = 0; i < 2; ++i) {
    const RECT& strip = picture->Strips[i];
    std::vector<DWORD>& px = picture->Pixels[i];
    if (RectEmpty(strip)) continue;
    const int sw = RectWidth(strip), sh = RectHeight(strip);
    px.assign(size_t(sw) * size_t(sh), 0);
    const RECT area = RectOffset(strip, sr.left, sr.top);
    if (shown ? !CurrentBackend().ReadScreenBeneath(h, area, px.data())
              : (CurrentBackend().ReadScreen(area, px.data()), false)) {
      picture->Pixels[0].clear();
      picture->Pixels[1].clear();
      return false;
    }
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) {
        DWORD& p = px[size_t(y) * size_t(sw) + size_t(x)];
        const DWORD keep = 255 - ShadowAlpha(strip.left + x, strip.top + y, w, ht);
        auto darken = [keep](DWORD channel) { return (channel * keep + 127) / 255; };
        p = darken((p >> 16) & 0xFF) << 16 | darken((p >> 8) & 0xFF) << 8 | darken(p & 0xFF);
      }
  }
  return true;
}

void TakeShadowPicture(HWND h) {
  RECT sr;
  GetWindowRect(h, &sr);
  const int w = RectWidth(sr), ht = RectHeight(sr);
  auto* picture = new TShadowPicture;
  picture->Strips[0] = RECT{std::max(0, w - kShadowDepth), 0, w, ht};
  picture->Strips[1] = RECT{0, std::max(0, ht - kShadowDepth), std::max(0, w - kShadowDepth), ht};
  ReadShadowPicture(h, picture);
  SetProp(h, kShadowPictureProp, picture);
}

// What lies beneath the shadow `h` has painted what it has to, so that the shadow reads it
// as it now is.
void PaintWindowsBeneath(HWND h) {
  const std::vector<HWND> tops = TopLevels();
  auto at = std::find(tops.begin(), tops.end(), h);
  if (at == tops.end()) return;
  for (auto it = tops.end(); it != at + 1;) {
    HWND t = *--it;
    if (Valid(t) && IsWindowVisible(t) && t != h) UpdateWindow(t);
  }
}

// The shadow window shows its picture. It takes no input: the pointer reaches the window
// beneath.
LRESULT CALLBACK_MenuShadowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case kShadowCannotFollow:
      ShowWindow(h, SW_HIDE);
      return 0;
    case WM_PAINT: {
      if (TShadowPicture* picture = PictureOf(h); picture && picture->Stale) {
        PaintWindowsBeneath(h);
        if (!Valid(h)) return 0;
        // A display that cannot look beneath the shown shadow: rather none than one showing
        // what is no longer there.
        if (!ReadShadowPicture(h, picture)) PostMessage(h, kShadowCannotFollow, 0, 0);
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (!dc) return 0;
      if (const TShadowPicture* picture = PictureOf(h))
        for (int i = 0; i < 2; ++i) {
          const RECT& strip = picture->Strips[i];
          if (picture->Pixels[i].empty()) continue;
          BITMAPINFO bi{};
          bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
          bi.bmiHeader.biWidth = RectWidth(strip);
          bi.bmiHeader.biHeight = -RectHeight(strip);
          bi.bmiHeader.biPlanes = 1;
          bi.bmiHeader.biBitCount = 32;
          bi.bmiHeader.biCompression = BI_RGB;
          SetDIBitsToDevice(dc, strip.left, strip.top, DWORD(RectWidth(strip)), DWORD(RectHeight(strip)), 0, 0, 0,
                            UINT(RectHeight(strip)), picture->Pixels[i].data(), &bi, DIB_RGB_COLORS);
        }
      EndPaint(h, &ps);
      return 0;
    }
    case WM_NCDESTROY: {
      delete PictureOf(h);
      RemoveProp(h, kShadowPictureProp);
      auto& live = LiveShadows();
      live.erase(std::remove(live.begin(), live.end(), h), live.end());
      return DefWindowProc(h, msg, wp, lp);
    }
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

// A shadow window for a window at `pos` of `size` (moved down and right by the shadow's
// depth, its region the strips along its right and bottom edges), in the topmost band or
// not, with its picture taken; not shown yet.
HWND CreateShadowWindow(HWND owner, POINT pos, SIZE size, bool topmost) {
  WNDCLASS wc;
  if (!GetClassInfo(nullptr, kShadowClass, &wc)) {
    wc = WNDCLASS();
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = &CALLBACK_MenuShadowProc;
    wc.lpszClassName = kShadowClass;
    RegisterClass(&wc);
  }
  const DWORD ex = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT | (topmost ? DWORD(WS_EX_TOPMOST) : 0u);
  HWND s = CreateWindowEx(ex, kShadowClass, "", WS_POPUP, pos.x + kShadowDepth, pos.y + kShadowDepth, size.cx, size.cy,
                          owner, nullptr, nullptr, nullptr);
  if (!s) return nullptr;
  LiveShadows().push_back(s);
  // Only the strips along the right and bottom edges show.
  HRGN region = CreateRectRgn(size.cx - kShadowDepth, 0, size.cx, size.cy);
  HRGN bottom = CreateRectRgn(0, size.cy - kShadowDepth, size.cx, size.cy);
  CombineRgn(region, region, bottom, RGN_OR);
  DeleteObject(bottom);
  SetWindowRgn(s, region, FALSE);
  TakeShadowPicture(s);
  return s;
}

HWND ShowShadowWindow(HWND s) {
  if (!s) return nullptr;
  ShowWindow(s, SW_SHOWNOACTIVATE);
  UpdateWindow(s);
  return s;
}

}  // namespace

bool MenuShadowShown() {
  BOOL on = FALSE;
  SystemParametersInfo(SPI_GETDROPSHADOW, 0, &on, 0);
  return on && IsThemeActive() && !CurrentBackend().DesktopDrawsShadows();
}

HWND ShowMenuShadow(HWND owner, POINT pos, SIZE size) {
  if (!MenuShadowShown() || size.cx <= 0 || size.cy <= 0) return nullptr;
  return ShowShadowWindow(CreateShadowWindow(owner, pos, size, true));
}

void UpdateDropShadow(HWND h) {
  static const char* const kProp = "LormDropShadow";
  if (!Valid(h) || h->Parent || !h->Class) return;
  const std::string& cls = h->Class->Name;
  if (cls == MENU_WINDOW_CLASS || cls == kShadowClass) return;
  auto shadow = reinterpret_cast<HWND>(GetProp(h, kProp));
  bool wanted = (h->Class->Style & CS_DROPSHADOW) && (h->Style & WS_VISIBLE) && !h->Destroying && MenuShadowShown() &&
                CurrentBackend().ShadowCanFollow(h);
  POINT pos{h->Rect.left, h->Rect.top};
  SIZE size{RectWidth(h->Rect), RectHeight(h->Rect)};
  if (shadow && Valid(shadow)) {
    RECT r = shadow->Rect;
    // One that hid itself (it could not follow what lies beneath) comes back only when the
    // window is shown or moved again.
    if (wanted && r.left == pos.x + kShadowDepth && r.top == pos.y + kShadowDepth && RectWidth(r) == size.cx &&
        RectHeight(r) == size.cy)
      return;
    RemoveProp(h, kProp);
    DestroyWindow(shadow);
    shadow = nullptr;
  }
  if (!wanted) return;
  // In the window's own band: owned by it, the shadow stays right above it in the stack
  // (beside it: the strips lie outside the window), and windows raised over the window
  // cover its shadow too.
  shadow = ShowShadowWindow(CreateShadowWindow(h, pos, size, (h->ExStyle & WS_EX_TOPMOST) != 0));
  if (shadow) SetProp(h, kProp, shadow);
}

void ShadowsFollowScreen(HWND changed, const RECT& area, bool anyOrder) {
  const std::vector<HWND>& live = LiveShadows();
  if (live.empty() || RectEmpty(area)) return;
  const std::vector<HWND>& tops = TopLevels();
  auto indexOf = [&](HWND w) { return size_t(std::find(tops.begin(), tops.end(), w) - tops.begin()); };
  const size_t changedAt = changed ? indexOf(changed) : tops.size();
  for (HWND s : std::vector<HWND>(live)) {
    if (s == changed || !Valid(s) || !IsWindowVisible(s)) continue;
    TShadowPicture* picture = PictureOf(s);
    if (!picture || picture->Stale) continue;
    // Only what lies beneath the shadow shows through it (topmost first: a greater index).
    if (!anyOrder && changedAt <= indexOf(s)) continue;
    bool over = false;
    for (const RECT& strip : picture->Strips) {
      over = over || !RectEmpty(RectIntersect(RectOffset(strip, s->Rect.left, s->Rect.top), area));
    }
    if (!over) continue;
    picture->Stale = true;
    InvalidateRect(s, nullptr, FALSE);
  }
}

void PaintStaleShadows() {
  for (HWND s : std::vector<HWND>(LiveShadows()))
    if (Valid(s) && PictureOf(s) && PictureOf(s)->Stale) UpdateWindow(s);
}

void RegisterMenuWindowClass() {
  WNDCLASS wc;
  if (GetClassInfo(nullptr, MENU_WINDOW_CLASS, &wc)) return;
  wc = WNDCLASS();
  wc.style = CS_SAVEBITS | CS_DROPSHADOW;
  wc.lpfnWndProc = &CALLBACK_MenuWindowProc;
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);  // the menu, the shadow window
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = MENU_WINDOW_CLASS;
  RegisterClass(&wc);
}

}  // namespace winsys
