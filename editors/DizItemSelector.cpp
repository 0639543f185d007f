// The item selector: items, item look and presets, the host's delegating operations, the
// panel's layout, cell drawing, mouse, navigation and lookup.
#include "editors/DizItemSelector.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "platform/gdi/Coordinates.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace DizDropDown {

namespace {

// Draws (Draw) or measures mark-up text in R on one line; answers its width and height.
TSize DrawHTMLEX(TCanvas* Canvas, const std::string& Text, const TRect& R, TCustomImageList* Images, bool Draw,
                 HWND Window) {
  if (Text.empty()) return TSize{0, 0};
  std::string anchor, plain, focused, title, id, value, type;
  int ex = 0, ey = 0, links = 0, hit = 0;
  TRect hot, ctl;
  HTMLDrawEx(Canvas, Text, R, Images, 0, 0, -1, 0, 1, false, !Draw, false, false, true, false, false, false, 1.0,
             clBlue, clNone, clNone, clGray, anchor, plain, focused, title, ex, ey, links, hit, hot, ctl, id, value,
             type, nullptr, nullptr, Window);
  return TSize{ex, ey};
}

// What a typed lookup compares with: the caption without mark-up and outer spaces, upper-cased.
std::string CaptionKey(const std::string& Caption) { return AnsiUpperCase(Trim(HTMLStrip(Caption))); }

}  // namespace

// ---- items ----------------------------------------------------------------------------

TSelectorItem::TSelectorItem(TCollection* Collection)
    : TCollectionItem(nullptr), FImage(std::make_unique<TPicture>()) {
  FImage->OnChange = [this](TObject*) { SizeChanged(); };
  SetCollection(Collection);
}

void TSelectorItem::SizeChanged() {
  if (auto* items = dynamic_cast<TSelectorItems*>(Collection())) items->SizesChanged();
}

TSelectorItem::~TSelectorItem() = default;

void TSelectorItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSelectorItem*>(Source)) {
    SetCaption(s->FCaption);
    SetColor(s->FColor);
    SetImageIndex(s->FImageIndex);
    FImage->Assign(s->FImage.get());
    FEnabled = s->FEnabled;
    FHint = s->FHint;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TSelectorItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  MeasuredFor.clear();
  FLookupKeyMade = false;
  if (auto* items = dynamic_cast<TSelectorItems*>(Collection())) items->CaptionChanged(this);
  SizeChanged();
  Changed(false);
}

void TSelectorItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  SizeChanged();
  Changed(false);
}

void TSelectorItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed(false);
}

const std::string& TSelectorItem::LookupKey() {
  if (!FLookupKeyMade) {
    FLookupKey = CaptionKey(FCaption);
    FLookupKeyMade = true;
  }
  return FLookupKey;
}

bool TSelectorItem::HasPicture() const {
  TGraphic* g = FImage->GetGraphic();
  return g && !g->GetEmpty();
}

TSelectorItems::TSelectorItems(TPersistent* AOwner) : TCollection(ItemClassOf<TSelectorItem>()), FOwner(AOwner) {}

// ---- item look --------------------------------------------------------------------------

TItemAppearance::TItemAppearance(TPersistent* AOwner) : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  FFont->SetName("Tahoma");
  SetColorStyle(scOffice2007);
  ColorSelectedText = 0;
  ColorHotText = 0;
}

TItemAppearance::~TItemAppearance() = default;

void TItemAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TItemAppearance*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  ColorMirrorHotTo = s->ColorMirrorHotTo, BorderColor = s->BorderColor, ColorMirrorHot = s->ColorMirrorHot;
  ColorSelectedTo = s->ColorSelectedTo, ColorSelected = s->ColorSelected, EdgeColor = s->EdgeColor;
  ColorHotTo = s->ColorHotTo, BorderColorBottom = s->BorderColorBottom, ColorHot = s->ColorHot;
  BorderColorTop = s->BorderColorTop, ColorMirrorSelectedTo = s->ColorMirrorSelectedTo;
  ColorMirrorSelected = s->ColorMirrorSelected;
  FFont->Assign(s->FFont.get());
  SetColorStyle(s->FColorStyle);
  ColorSelectedText = s->ColorSelectedText;
  ColorHotText = s->ColorHotText;
}

void TItemAppearance::SetColorStyle(TSelectionColorStyle Value) {
  if (FColorStyle == Value) return;
  FColorStyle = Value;
  auto load = [this](TColor hot, TColor hotTo, TColor mHot, TColor mHotTo, TColor top, TColor bottom, TColor border,
                     TColor edge, TColor sel, TColor selTo, TColor mSel, TColor mSelTo) {
    ColorHot = hot, ColorHotTo = hotTo, ColorMirrorHot = mHot, ColorMirrorHotTo = mHotTo;
    BorderColorTop = top, BorderColorBottom = bottom, BorderColor = border, EdgeColor = edge;
    ColorSelected = sel, ColorSelectedTo = selTo, ColorMirrorSelected = mSel, ColorMirrorSelectedTo = mSelTo;
  };
  switch (Value) {
    case scOffice2007:
      load(0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF, 0xA6FFFB, 0x04B9F4, 0x15C1FB,
           0x68E3F9);
      break;
    case scWindowsVista:
      load(0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE, 0xFAE3B4, clNone,
           clNone);
      break;
    case scWindows7:
      load(0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9, 0xFBCAA2, clNone,
           clNone);
      break;
    case scCustom: break;
  }
}

// ---- host -----------------------------------------------------------------------------

TDizCustomItemSelector::TDizCustomItemSelector(TComponent* AOwner)
    : TScrollingWinControl(AOwner),
      FItems(std::make_unique<TSelectorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  FItems->OnChange = [this](TObject*) { UpdateSelectorPanel(); };
  SetColor(clWindow);
  SetAutoScroll(true);
  SetAutoSize(false);
  FPanel = new TCustomItemSelector(this);
  FPanel->SetParent(this);
  FPanel->OnSelect = [this](TObject*) {
    if (OnItemSelect) OnItemSelect(this);
  };
  UpdateSelectorPanel();
}

TDizCustomItemSelector::~TDizCustomItemSelector() {
  delete FPanel;
  FPanel = nullptr;
}

void TDizCustomItemSelector::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TDizCustomItemSelector::WndProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    return;
  }
  if (Message.Msg == WM_VSCROLL && LOWORD(Message.WParam) == SB_THUMBTRACK) {
    VertScrollBar()->SetPosition(HIWORD(Message.WParam));
    Message.Result = 0;
    return;
  }
  TScrollingWinControl::WndProc(Message);
  // Grown larger, the list scrolls back as far as its rows allow: rows that now all fit
  // show from the top instead of below an offset taken while the list was small.
  if (Message.Msg == WM_SIZE) VertScrollBar()->SetPosition(VertScrollBar()->Position());
  // Scrolled to an end of the panel of a list taller than it, the panel takes the rows
  // beyond (not while the thumb is dragged, which would move under the mouse).
  if (Message.Msg == WM_MOUSEWHEEL || (Message.Msg == WM_VSCROLL && LOWORD(Message.WParam) != SB_THUMBTRACK))
    KeepViewInPanel();
}

void TDizCustomItemSelector::KeepViewInPanel() {
  if (!FPanel) return;
  // The view and a view's height on each side of it.
  const long long top = -static_cast<long long>(FPanel->Top()), client = ClientHeight();
  const int moved = FPanel->MoveRowsOver(top - client, top + 2 * client);
  if (moved) VertScrollBar()->SetPosition(VertScrollBar()->Position() - moved);
}

void TDizCustomItemSelector::SetSelectorType(TSelectorType Value) {
  if (FSelectorType == Value) return;
  FSelectorType = Value;
  UpdateSelectorPanel();
}

void TDizCustomItemSelector::SetColumns(int Value) {
  if (Value < 1 || FColumns == Value) return;
  FColumns = Value;
  UpdateSelectorPanel();
}

void TDizCustomItemSelector::SetColorBoxWidth(int Value) {
  if (FColorBoxWidth == Value) return;
  FColorBoxWidth = Value;
  UpdateSelectorPanel();
}

void TDizCustomItemSelector::SetColorBoxHeight(int Value) {
  if (FColorBoxHeight == Value) return;
  FColorBoxHeight = Value;
  UpdateSelectorPanel();
}

void TDizCustomItemSelector::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  FImages = Value;
  if (Value) Value->FreeNotification(this);
  UpdateSelectorPanel();
}

int TDizCustomItemSelector::GetItemIndex() const { return FPanel ? FPanel->ItemIndex() : -1; }
int TDizCustomItemSelector::GetItemHot() const { return FPanel ? FPanel->ItemHot() : -1; }

void TDizCustomItemSelector::SetItemIndex(int Index) {
  if (!FPanel) return;
  FPanel->SetItemIndex(Index);
  ScrollItemInView(FPanel->ItemIndex());
}

#define LORM_HOST_MOVE(Name, Which)       \
  void TDizCustomItemSelector::Name() {   \
    if (!FPanel) return;                  \
    FPanel->Name();                       \
    ScrollItemInView(FPanel->Which());    \
  }
LORM_HOST_MOVE(SelectFirst, ItemIndex)
LORM_HOST_MOVE(SelectLast, ItemIndex)
LORM_HOST_MOVE(SelectNext, ItemIndex)
LORM_HOST_MOVE(SelectPrevious, ItemIndex)
LORM_HOST_MOVE(HotNext, ItemHot)
LORM_HOST_MOVE(HotPrevious, ItemHot)
#undef LORM_HOST_MOVE

bool TDizCustomItemSelector::LookupItem(const std::string& Text) {
  if (!FPanel || !FPanel->LookupItem(Text)) return false;
  // The item found is shown, as an item chosen by the arrow keys is.
  ScrollItemInView(FPanel->ItemIndex());
  return true;
}

void TDizCustomItemSelector::UpdateSelectorPanel() {
  if (FPanel) FPanel->UpdateRectAndSize();
}

TSize TDizCustomItemSelector::GetItemPanelSize() const {
  if (!FPanel) return TSize{100, 50};
  return TSize{FPanel->Width(), FPanel->Height()};
}

void TDizCustomItemSelector::ScrollItemInView(int Index) {
  if (!FPanel || Index < 0 || Index >= FItems->Count() || !VertScrollBar()->IsScrollBarVisible()) return;
  // A row beyond the panel of a list taller than it is brought into the panel first.
  const TRect cell = FPanel->GetItemRect(Index);
  if (const int moved = FPanel->MoveRowsOver(cell.Top, cell.Bottom))
    VertScrollBar()->SetPosition(VertScrollBar()->Position() - moved);
  TRect r = FItems->Items(Index)->ItemRect;
  int top = r.Top + FPanel->Top(), bottom = r.Bottom + FPanel->Top();
  int client = ClientHeight();
  TControlScrollBar* sb = VertScrollBar();
  if (top < 0) sb->SetPosition(sb->Position() + top);
  else if (bottom > client) sb->SetPosition(sb->Position() + (bottom - top > client ? top : bottom - client));
}

int TDizCustomItemSelector::GetVisibleItemCount() {
  if (!FPanel || FItems->Count() == 0) return 0;
  int cell = FItems->Items(0)->ItemRect.Height();
  // Before the first layout the cells have no height: nothing is known to be visible.
  if (cell <= 0) return 0;
  int h = Height() - (HorzScrollBar()->IsScrollBarVisible() ? 20 : 0);
  return h / cell * FColumns;
}

// ---- panel ----------------------------------------------------------------------------

TCustomItemSelector::TCustomItemSelector(TComponent* AOwner) : TCustomControl(AOwner) {
  FHost = dynamic_cast<TDizCustomItemSelector*>(AOwner);
  if (!FHost) throw Exception("Invalid parent");
  SetParentColor(true);
  // Not double buffered: the panel can be far taller than the screen, and painting only
  // touches the update region.
}

TCustomItemSelector::~TCustomItemSelector() = default;

int TCustomItemSelector::Count() const { return FHost->Items()->Count(); }

bool TCustomItemSelector::Usable(int Index) const {
  return Index < 0 || Index >= Count() || FHost->Items()->Items(Index)->Enabled();
}

void TCustomItemSelector::DrawNow(int Index) {
  if (!HandleAllocated() || !Visible()) return;
  InvalidateItem(Index);
}

void TCustomItemSelector::SetItemIndex(int Index) {
  if (Index >= 0 && Index < Count() && !FHost->Items()->Items(Index)->Enabled()) return;
  if (FItemIndex >= 0 && FItemIndex != Index) InvalidateItem(FItemIndex);
  FItemIndex = Index;
  if (Index >= 0) {
    DrawNow(Index);
    if (OnSelect) OnSelect(this);
  }
}

void TCustomItemSelector::SetItemHot(int Index) {
  if (Index == FItemHot || !Usable(Index)) return;
  InvalidateItem(FItemHot);
  FItemHot = Index;
  if (Index >= 0) DrawNow(Index);
}

void TCustomItemSelector::SelectFirst() {
  if (Count() > 0) SetItemIndex(0);
}

void TCustomItemSelector::SelectLast() {
  if (Count() > 0) SetItemIndex(Count() - 1);
}

void TCustomItemSelector::SelectNext() {
  if (Count() == 0) return;
  int i = FItemIndex < 0 ? 0 : FItemIndex + 1;
  if (i < Count()) SetItemIndex(i);
}

void TCustomItemSelector::SelectPrevious() {
  if (Count() == 0) return;
  int i = FItemIndex < 0 ? 0 : FItemIndex - 1;
  if (i >= 0) SetItemIndex(i);
}

void TCustomItemSelector::HotNext() {
  if (Count() == 0) return;
  int i = FItemHot < 0 ? 0 : FItemHot + 1;
  if (i < Count()) SetItemHot(i);
}

void TCustomItemSelector::HotPrevious() {
  if (Count() == 0) return;
  int i = FItemHot < 0 ? 0 : FItemHot - 1;
  if (i >= 0) SetItemHot(i);
}

bool TCustomItemSelector::LookupItem(const std::string& Text) {
  // The first match decides: when it is disabled nothing is selected.
  const int i = FirstMatch(Text);
  if (i < 0 || !FHost->Items()->Items(i)->Enabled()) return false;
  SetItemIndex(i);
  return true;
}

int TCustomItemSelector::FirstMatch(const std::string& Text) {
  TSelectorItems* items = FHost->Items();
  // Inside an update bracket items may have moved without a word: every item is looked at.
  if (items->UpdateCount() > 0) {
    for (int i = 0, n = Count(); i < n; ++i)
      if (items->Items(i)->LookupKey().compare(0, Text.size(), Text) == 0) return i;
    return -1;
  }
  UpdateLookup();
  const TLookupIndex& l = FLookup;
  const std::string_view keys(l.Keys), text(Text);
  auto key = [&](const TLookupIndex::TEntry& e) { return keys.substr(e.Offset, e.Length); };
  // The keys at or after Text that start with it lie together from the first key not below it.
  const auto from = std::partition_point(l.Entries.begin(), l.Entries.end(),
                                         [&](const TLookupIndex::TEntry& e) { return key(e) < text; });
  auto starts = [&](const TLookupIndex::TEntry& e) { return key(e).substr(0, text.size()) == text; };
  // Their end, found in steps that double from the first (a typed text mostly matches few keys):
  // the keys before lo start with Text, the one at hi - 1 does not (or lies past the end).
  const size_t rest = static_cast<size_t>(l.Entries.end() - from);
  size_t lo = 0, hi = 1;
  while (hi <= rest && starts(from[static_cast<std::ptrdiff_t>(hi - 1)])) {
    lo = hi;
    hi *= 2;
  }
  const auto to = std::partition_point(from + static_cast<std::ptrdiff_t>(lo),
                                       from + static_cast<std::ptrdiff_t>(std::min(hi, rest)), starts);
  if (from == to) return -1;
  // The least position over [from, to), read from the tree bottom up.
  const size_t n = l.Entries.size();
  size_t a = static_cast<size_t>(from - l.Entries.begin()) + n, b = static_cast<size_t>(to - l.Entries.begin()) + n;
  int least = std::numeric_limits<int>::max();
  for (; a < b; a /= 2, b /= 2) {
    if (a & 1) least = std::min(least, l.Least[a++]);
    if (b & 1) least = std::min(least, l.Least[--b]);
  }
  return least;
}

void TCustomItemSelector::UpdateLookup() {
  TSelectorItems* items = FHost->Items();
  TLookupIndex& l = FLookup;
  // Additions and removals move the count stamp: the index is made again. A whole-list
  // change moves the order stamp, after which the index stands while the items are still
  // in its order. A few renames since are taken in one by one.
  if (!l.Valid || l.CountStamp != items->CountStamp()) return MakeLookup();
  if (l.OrderStamp != items->OrderStamp()) {
    l.OrderStamp = items->OrderStamp();
    if (l.Order != items->ItemList()) return MakeLookup();
  }
  const unsigned now = items->KeyStamp();
  if (now - l.KeyStamp > TSelectorItems::kKeptRenames) return MakeLookup();
  for (; l.KeyStamp != now; ++l.KeyStamp) {
    // No item was removed since the index was made, so the renamed item is alive and listed.
    TCollectionItem* renamed = items->Renamed(l.KeyStamp + 1);
    const auto at = std::find(l.Order.begin(), l.Order.end(), renamed);
    if (at == l.Order.end() || !RenameInLookup(static_cast<int>(at - l.Order.begin()))) return MakeLookup();
  }
}

void TCustomItemSelector::MakeLookup() {
  TSelectorItems* items = FHost->Items();
  TLookupIndex& l = FLookup;
  const int n = Count();
  l.Keys.clear();
  l.Entries.clear();
  l.Entries.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::string& k = items->Items(i)->LookupKey();
    l.Entries.push_back({l.Keys.size(), static_cast<unsigned>(k.size()), i});
    l.Keys += k;
  }
  l.LiveBytes = l.Keys.size();
  const std::string_view keys(l.Keys);
  std::sort(l.Entries.begin(), l.Entries.end(), [&](const TLookupIndex::TEntry& x, const TLookupIndex::TEntry& y) {
    const int c = keys.substr(x.Offset, x.Length).compare(keys.substr(y.Offset, y.Length));
    return c != 0 ? c < 0 : x.Position < y.Position;
  });
  const size_t m = l.Entries.size();
  l.EntryAt.assign(m, 0);
  for (size_t j = 0; j < m; ++j) l.EntryAt[static_cast<size_t>(l.Entries[j].Position)] = static_cast<int>(j);
  l.Least.assign(2 * m, 0);
  for (size_t j = 0; j < m; ++j) l.Least[m + j] = l.Entries[j].Position;
  for (size_t j = m; j-- > 1;) l.Least[j] = std::min(l.Least[2 * j], l.Least[2 * j + 1]);
  l.Order = items->ItemList();
  l.CountStamp = items->CountStamp();
  l.OrderStamp = items->OrderStamp();
  l.KeyStamp = items->KeyStamp();
  l.Valid = true;
}

bool TCustomItemSelector::RenameInLookup(int Position) {
  TLookupIndex& l = FLookup;
  const std::string& key = FHost->Items()->Items(Position)->LookupKey();
  const size_t from = static_cast<size_t>(l.EntryAt[static_cast<size_t>(Position)]);
  const size_t dropped = l.Entries[from].Length;
  // Keys no entry refers to pile up with each rename: past as many as the live ones, the
  // index is made again, which packs them.
  if (l.Keys.size() + key.size() > 2 * (l.LiveBytes - dropped + key.size()) + 4096) return false;
  const TLookupIndex::TEntry entry{l.Keys.size(), static_cast<unsigned>(key.size()), Position};
  l.Keys += key;
  l.LiveBytes = l.LiveBytes - dropped + key.size();
  l.Entries.erase(l.Entries.begin() + static_cast<std::ptrdiff_t>(from));
  const std::string_view keys(l.Keys), k(key);
  const auto place = std::partition_point(l.Entries.begin(), l.Entries.end(), [&](const TLookupIndex::TEntry& e) {
    const int c = keys.substr(e.Offset, e.Length).compare(k);
    return c != 0 ? c < 0 : e.Position < Position;
  });
  const size_t to = static_cast<size_t>(place - l.Entries.begin());
  l.Entries.insert(place, entry);
  // The entries between the old place and the new one moved by one: their places, their
  // leaves of the tree and the minima above those leaves.
  const size_t lo = std::min(from, to), hi = std::max(from, to), m = l.Entries.size();
  for (size_t j = lo; j <= hi; ++j) {
    l.EntryAt[static_cast<size_t>(l.Entries[j].Position)] = static_cast<int>(j);
    l.Least[m + j] = l.Entries[j].Position;
  }
  // Each pass takes the parents of the last; a node can come again in a later pass (the
  // tree is not a full one), and is then taken again after its children.
  for (size_t a = (m + lo) / 2, b = (m + hi) / 2; b >= 1; a /= 2, b /= 2)
    for (size_t j = std::max<size_t>(a, 1); j <= b; ++j) l.Least[j] = std::min(l.Least[2 * j], l.Least[2 * j + 1]);
  return true;
}

TRect TCustomItemSelector::GetItemRect(int Index) const {
  if (Index < 0 || Index >= Count()) return TRect{-1, -1, -1, -1};
  return FHost->Items()->Items(Index)->ItemRect;
}

int TCustomItemSelector::ItemAtPos(int X, int Y) const {
  // While no item was added or removed since the last layout placed the cells, the items
  // hold the grid's cells, a moved item keeping its own: each cell is held by exactly one
  // item and no item lies outside the grid. The point's cell is then found by arithmetic,
  // and answers its item when that one still holds it; otherwise (items moved, or cells
  // not from the grid) every item is looked at.
  const int n = Count();
  const TCellGrid& g = FCells;
  if (n > 0 && g.Count == n && g == FPlaced && FLaidStamp == FHost->Items()->SizeStamp() && g.Width > 0 &&
      g.Height > 0 && g.Columns > 0) {
    const long long bottom = g.CellTop(n - 1) + g.Height;
    // Cells whose coordinates fit an int, as the items' rectangles hold them.
    if (bottom <= std::numeric_limits<int>::max()) {
      if (X < g.Left || Y < g.Top || Y >= bottom) return -1;
      const long long column = (static_cast<long long>(X) - g.Left) / g.Width;
      if (column >= g.Columns) return -1;
      const long long index = (static_cast<long long>(Y) - g.Top) / g.Height * g.Columns + column;
      if (index >= n) return -1;
      const int i = static_cast<int>(index);
      if (FHost->Items()->Items(i)->ItemRect == g.Cell(i)) return i;
    }
  }
  for (int i = 0; i < n; ++i) {
    const TRect& r = FHost->Items()->Items(i)->ItemRect;
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

void TCustomItemSelector::InvalidateItem(int Index) {
  if (Index < 0 || Index >= Count() || !HandleAllocated()) return;
  RECT r = ToRECT(FHost->Items()->Items(Index)->ItemRect);
  InvalidateRect(Handle(), &r, TRUE);
}

TRect TCustomItemSelector::GetInnerRect() {
  TRect r = ClientRect();
  return TRect{r.Left + OffSetX, r.Top + OffSetY, r.Right - OffSetX, r.Bottom - OffSetY};
}

void TCustomItemSelector::SetItemOffSetX(int Value) {
  if (FItemOffSetX == Value) return;
  FItemOffSetX = Value;
  UpdateRectAndSize();
}

void TCustomItemSelector::SetItemOffSetY(int Value) {
  if (FItemOffSetY == Value) return;
  FItemOffSetY = Value;
  UpdateRectAndSize();
}

void TCustomItemSelector::SetCaptionGap(int Value) {
  if (FCaptionGap == Value) return;
  FCaptionGap = Value;
  UpdateRectAndSize();
}

TSize TCustomItemSelector::GetItemSize() {
  TSize size{0, 0};
  if (FHost->OnItemSize) {
    FHost->OnItemSize(this, size);
    return size;
  }
  bool color = FHost->SelectorType() == stColor;
  int w = color ? FHost->ColorBoxWidth() : 0, h = color ? FHost->ColorBoxHeight() : 0;
  TCanvas* c = Canvas();
  c->Font()->Assign(FHost->ItemAppearance()->Font());
  TCustomImageList* images = FHost->Images();
  TFont* f = c->Font();
  std::string fontKey = f->GetName() + "|" + std::to_string(f->GetHeight()) + "|" +
                        std::to_string(f->GetStyle().Bits()) + "|" +
                        std::to_string(reinterpret_cast<uintptr_t>(images));
  TSelectorItems* items = FHost->Items();
  // Only a changed list or font walks the items; otherwise what they need is known.
  TItemNeeds& needs = FNeeds;
  if (!needs.Valid || needs.Stamp != items->SizeStamp() || needs.FontKey != fontKey) {
    HWND wnd = HandleAllocated() ? Handle() : nullptr;
    needs.Valid = false;
    needs.TextWidth = needs.TextHeight = 0;
    needs.ListImages = false;
    needs.Pictured.clear();
    for (int i = 0; i < Count(); ++i) {
      TSelectorItem* item = items->Items(i);
      if (item->Image()->GetGraphic()) needs.Pictured.push_back(item);
      else needs.ListImages = needs.ListImages || item->ImageIndex() >= 0;
      if (item->MeasuredFor != fontKey) {
        item->MeasuredSize = DrawHTMLEX(c, item->Caption(), TRect{0, 0, 1000, 500}, images, false, wnd);
        item->MeasuredFor = fontKey;
      }
      needs.TextWidth = std::max(needs.TextWidth, item->MeasuredSize.cx);
      needs.TextHeight = std::max(needs.TextHeight, item->MeasuredSize.cy);
    }
    needs.Stamp = items->SizeStamp();
    needs.FontKey = fontKey;
    needs.Valid = true;
  }
  if (!color) {
    bool listImages = needs.ListImages;
    for (TSelectorItem* item : needs.Pictured) {
      if (item->HasPicture()) {
        w = std::max(w, item->Image()->GetWidth());
        h = std::max(h, item->Image()->GetHeight());
      } else {
        listImages = listImages || item->ImageIndex() >= 0;
      }
    }
    if (images && listImages) {
      w = std::max(w, images->GetWidth());
      h = std::max(h, images->GetHeight());
    }
  }
  int tw = needs.TextWidth, th = needs.TextHeight;
  if (tw > 0) tw += 4;
  switch (FHost->ItemLayout()) {
    case ilCaptionLeft:
    case ilCaptionRight:
      size.cx = 2 * FItemOffSetX + (w > 0 ? w : 0) + (w > 0 && tw > 0 ? FCaptionGap : 0) + (tw > 0 ? tw : 0);
      size.cy = std::max(th, h) + 2 * FItemOffSetY;
      break;
    case ilCaptionTop:
    case ilCaptionBottom:
      size.cx = std::max(tw, w) + 2 * FItemOffSetX;
      size.cy = 2 * FItemOffSetY + (h > 0 ? h : 0) + (h > 0 && th > 0 ? FCaptionGap : 0) + (th > 0 ? th : 0);
      break;
  }
  return size;
}

void TCustomItemSelector::UpdateRectAndSize() {
  int n = Count();
  if (n == 0) {
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  FItemHot = -1;
  TSize cell = GetItemSize();
  const int columns = std::max(FHost->Columns(), 1);
  const long long rows = (n + columns - 1) / columns;
  const int maxX = OffSetX + (std::min(n, columns) - 1) * cell.cx;
  // A list taller than a panel may be shows the part from FBase on.
  FListHeight = OffSetY + rows * cell.cy + OffSetY;
  const int height = static_cast<int>(std::min<long long>(FListHeight, kMaxCoordinate));
  FBase = std::clamp<long long>(FBase, 0, FListHeight - height);
  FCells = {OffSetX, static_cast<int>(OffSetY - FBase), cell.cx, cell.cy, columns, n};
  PlaceCells();
  SetBounds(Left(), Top(), maxX + cell.cx + OffSetX, height);
  Invalidate();
}

void TCustomItemSelector::PlaceCells() {
  // The cells go to the items only when the grid or the items' order changed since the
  // last layout; the panel's size follows from the grid alone.
  TSelectorItems* items = FHost->Items();
  if (FCells != FPlaced || FLaidStamp != items->SizeStamp() || FLaidOut != items->ItemList()) {
    for (int i = 0, n = Count(); i < n; ++i) items->Items(i)->ItemRect = FCells.Cell(i);
    FPlaced = FCells;
    FLaidOut = items->ItemList();
    FLaidStamp = items->SizeStamp();
  }
}

int TCustomItemSelector::MoveRowsOver(long long Top, long long Bottom) {
  const int height = Height();
  if (FListHeight <= height || FCells.Count != Count() || FCells.Height <= 0) return 0;
  const long long last = FListHeight - height;
  if ((Top >= 0 || FBase == 0) && (Bottom <= height || FBase == last)) return 0;
  const long long base = std::clamp<long long>(FBase + (Top + Bottom) / 2 - height / 2, 0, last);
  const int moved = static_cast<int>(base - FBase);
  if (moved == 0) return 0;
  FBase = base;
  FCells.Top = static_cast<int>(OffSetY - FBase);
  PlaceCells();
  Invalidate();
  return moved;
}

void TCustomItemSelector::DrawItem(int Index, TCanvas* C) {
  if (Index < 0 || Index >= Count() || !C || !FHost) return;
  TSelectorItem* item = FHost->Items()->Items(Index);
  TRect R = item->ItemRect;
  if (R.Left < 0 && R.Right < 0) return;
  TItemAppearance* a = FHost->ItemAppearance();
  bool hot = Index == FItemHot, selected = Index == FItemIndex;
  if (hot || selected) {
    TColor c1 = selected ? a->ColorSelected : a->ColorHot;
    TColor c2 = selected ? a->ColorSelectedTo : a->ColorHotTo;
    TColor m1 = selected ? a->ColorMirrorSelected : a->ColorMirrorHot;
    TColor m2 = selected ? a->ColorMirrorSelectedTo : a->ColorMirrorHotTo;
    if (a->BorderColorTop == clNone) {
      C->Brush()->SetStyle(bsSolid);
      DrawGradientRect(C, R, c1, c2, gdVertical, a->BorderColor, 1);
    } else {
      DrawSelectionGradient(C, c1, c2, m1, m2, a->BorderColorTop, a->BorderColorBottom, a->BorderColor, a->EdgeColor,
                            Color(), R, gpFull);
    }
  } else {
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(Color());
    C->FillRect(R);
  }
  if (FHost->OnDrawItem) {
    FHost->OnDrawItem(this, C, R, Index);
    return;
  }
  TCustomImageList* images = FHost->Images();
  bool color = FHost->SelectorType() == stColor;
  int w = 0, h = 0;
  if (color) w = FHost->ColorBoxWidth(), h = FHost->ColorBoxHeight();
  else if (item->HasPicture()) w = item->Image()->GetWidth(), h = item->Image()->GetHeight();
  else if (images && item->ImageIndex() >= 0) w = images->GetWidth(), h = images->GetHeight();
  bool content = w > 0 || h > 0;
  TRect T{R.Left + FItemOffSetX, R.Top + FItemOffSetY, R.Right - FItemOffSetX, R.Bottom - FItemOffSetY};
  TRect P = T;
  C->Font()->Assign(a->Font());
  if (hot) C->Font()->SetColor(a->ColorHotText);
  if (selected) C->Font()->SetColor(a->ColorSelectedText);
  C->Brush()->SetStyle(bsClear);
  auto drawContent = [&](int x, int y, bool boxAtTop) {
    if (color) {
      C->Brush()->SetStyle(bsSolid);
      C->Pen()->SetColor(clBlack);
      C->Brush()->SetColor(item->Color());
      C->Rectangle(TRect{x, boxAtTop ? P.Top : y, x + w, (boxAtTop ? P.Top : y) + h});
      C->Brush()->SetStyle(bsClear);
    } else if (item->HasPicture()) {
      C->Draw(x, y, item->Image()->GetGraphic());
    } else if (images && item->ImageIndex() >= 0) {
      images->Draw(C, x, y, item->ImageIndex(), item->Enabled());
    }
  };
  HWND wnd = HandleAllocated() ? Handle() : nullptr;
  const std::string& cap = item->Caption();
  auto centreText = [&](TRect& t) {
    TSize s = DrawHTMLEX(C, cap, t, images, false, wnd);
    if (s.cy < t.Height()) t.Top += (t.Height() - s.cy) / 2;
    return s;
  };
  switch (FHost->ItemLayout()) {
    case ilCaptionLeft:
      if (!cap.empty()) {
        T.Right -= w;
        TSize s = centreText(T);
        DrawHTMLEX(C, cap, T, images, true, wnd);
        P.Left = T.Left + s.cx + FCaptionGap;
      }
      drawContent(P.Left, P.Top + (P.Height() - h) / 2, true);
      break;
    case ilCaptionRight:
      drawContent(P.Left, P.Top + (P.Height() - h) / 2, true);
      if (content) T.Left = P.Left + w + FCaptionGap;
      if (!cap.empty()) {
        centreText(T);
        DrawHTMLEX(C, cap, T, images, true, wnd);
      }
      break;
    case ilCaptionTop:
      if (!cap.empty()) {
        T.Bottom -= h;
        TSize s = DrawHTMLEX(C, cap, T, images, true, wnd);
        P.Top = T.Top + s.cy + FCaptionGap;
      } else {
        P.Top += (P.Height() - h) / 2;
      }
      P.Left += (P.Width() - w) / 2;
      drawContent(P.Left, P.Top, false);
      break;
    case ilCaptionBottom:
      if (cap.empty()) P.Top += (P.Height() - h) / 2;
      P.Left += (P.Width() - w) / 2;
      drawContent(P.Left, P.Top, false);
      if (content) T.Top = P.Top + h + FCaptionGap;
      if (!cap.empty()) DrawHTMLEX(C, cap, T, images, true, wnd);
      break;
  }
  C->Brush()->SetStyle(bsSolid);
}

void TCustomItemSelector::Paint() {
  TCanvas* c = Canvas();
  // Only the cells meeting the update region are drawn: a repaint costs what it shows.
  TRect clip = c->ClipRect();
  FPaintedCells = 0;
  const int n = Count();
  auto meets = [&](int i) {
    const TRect& r = FHost->Items()->Items(i)->ItemRect;
    return !(r.Bottom <= clip.Top || r.Top >= clip.Bottom || r.Right <= clip.Left || r.Left >= clip.Right);
  };
  // While the items still hold the cells of the last layout, only the rows meeting the
  // region are looked at: each item there is checked to have its cell (an item added,
  // removed or moved since breaks that, and then every item is looked at).
  int from = 0, to = n;
  const TCellGrid& g = FCells;
  if (g.Count == n && n > 0 && g.Width > 0 && g.Height > 0) {
    const int rows = (n + g.Columns - 1) / g.Columns;
    const int first = std::clamp((clip.Top - g.Top) / g.Height - 1, 0, rows);
    const int last = std::clamp((clip.Bottom - g.Top) / g.Height + 1, 0, rows);
    const int a = first * g.Columns, b = std::min(n, last * g.Columns);
    bool laidOut = true;
    for (int i = a; i < b && laidOut; ++i) laidOut = FHost->Items()->Items(i)->ItemRect == g.Cell(i);
    if (laidOut) {
      from = a;
      to = b;
    }
  }
  for (int i = from; i < to; ++i) {
    if (!meets(i)) continue;
    DrawItem(i, c);
    ++FPaintedCells;
  }
}

int TCustomItemSelector::PanelY(int Y) const {
  constexpr long long kSpan = 65536;
  if (Height() < kSpan / 2) return Y;
  // A span of 65,536 pixels from a quarter of it above the part shown.
  const long long from = -static_cast<long long>(Top()) - kSpan / 4;
  return static_cast<int>(from + ((Y - from) % kSpan + kSpan) % kSpan);
}

void TCustomItemSelector::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  int i = ItemAtPos(X, PanelY(Y));
  if (i >= 0 && FHost->Items()->Items(i)->Enabled()) SetItemIndex(i);
}

void TCustomItemSelector::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  int i = ItemAtPos(X, PanelY(Y));
  if (i >= 0) {
    if (i != FItemHot) {
      if (FHost->Items()->Items(i)->Enabled()) SetItemHot(i);
      else SetItemHot(-1);
      SetHint(FHost->Items()->Items(i)->Hint());
      Application->CancelHint();
    }
  } else if (FItemHot >= 0) {
    SetItemHot(-1);
  }
}

void TCustomItemSelector::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  if (Message.Msg == CM_MOUSELEAVE) SetItemHot(-1);
}

}  // namespace DizDropDown
