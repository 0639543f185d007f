/*
 * Implements a list box and a combo box that keep their own items and answer the LB_ and CB_
 * messages themselves. Text, data, height and selected flag of an item sit in one record of a
 * vector; single selection, caret, anchor and top item are indexes into it, corrected on insertion
 * and deletion. WndProc sorts messages into group handlers, and user actions go to the parent as
 * WM_COMMAND and come back as CN_COMMAND, which fires the events. The combo box owns a list box
 * for its items and adds an optional edit window, whose messages pass through ComboWndProc.
 * Painting goes through WM_DRAWITEM, also for plain list items.
 */
#include "platform/vcl/ListBoxes.h"

#include <functional>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/win/StdEdit.h"

namespace {

// Line height of a font (the standard item height).
int FontLineHeight(TFont* Font) {
  // A memory DC is enough to measure a font, so this works before the control has a window. The
  // previous font is selected back before the DC goes, so that the control's font is not left
  // selected in a deleted DC.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Font->GetHandle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The structure starts zeroed, so a failed query gives height 1 and not 0. Callers add up
  // heights until they pass the client height and rely on each item adding something.
  return std::max<int>(1, tm.tmHeight);
}

std::string Upper(const std::string& s) { return AnsiUpperCase(s); }

// An empty prefix matches nothing here, so a caller that wants it to match must test for it first,
// as FindString does. Both strings are upper-cased before the length is taken. A text shorter than
// the prefix fails: "AB" against "ABC" compares unequal.
bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (prefix.empty()) return false;
  std::string u = Upper(s), p = Upper(prefix);
  return u.compare(0, p.size(), p) == 0;
}

// Orders by the bytes of the upper-cased texts, not by the collation of a language. Sorting the
// list and finding the place of a new item both use this function and have to agree, or the binary
// search in SortedIndexOf goes wrong.
int CompareNoCase(const std::string& a, const std::string& b) {
  std::string ua = Upper(a), ub = Upper(b);
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

constexpr unsigned kTypingPause = 500;  // ms between typed characters of one search


// Owner drawing shared by the list box and the combo box: the item height asked of a
// variable-height item, and an item drawn on the control's canvas with the selection
// colours and the focus rectangle.
void MeasureOwnerDrawItem(MEASUREITEMSTRUCT& mis, int itemHeight, bool variable,
                          const std::function<void(int, int&)>& measure) {
  // The default height is stored before the callback runs, so a handler that leaves its argument
  // alone keeps it. With a default of 16, a handler that sets 0 ends with 1, and an item of fixed
  // height never reaches the callback.
  mis.itemHeight = UINT(itemHeight);
  if (!variable) return;
  int h = int(mis.itemHeight);
  measure(int(mis.itemID), h);
  mis.itemHeight = UINT(std::max(1, h));
}

void DrawOwnerDrawItem(DRAWITEMSTRUCT& dis, TControlCanvas& canvas, TFont* font, TBrush* brush,
                       const std::function<void(int, const TRect&, TOwnerDrawState)>& draw) {
  TOwnerDrawState state = OwnerDrawStateFromODS(dis.itemState);
  // The canvas borrows the caller's DC for this one item. Font and brush are assigned after the
  // DC, and the selection colours after both, because assigning them later would put the control's
  // own colours back over the highlight.
  canvas.Lock();
  canvas.SetHandle(dis.hDC);
  canvas.SetFont(font);
  canvas.SetBrush(brush);
  // An itemID of UINT(-1) turns back into -1 here and means that there is no item, as in the field
  // of a combo box with nothing selected. It gets the plain background below and the callback is
  // not called.
  if (int(dis.itemID) >= 0 && state.Contains(odSelected)) {
    canvas.Brush()->SetColor(clHighlight);
    canvas.Font()->SetColor(clHighlightText);
  }
  TRect r = ToTRect(dis.rcItem);
  try {
    if (int(dis.itemID) >= 0) draw(int(dis.itemID), r, state);
    else canvas.FillRect(r);
  } catch (...) {
    // A drawing handler may throw. The DC belongs to the caller, so the canvas has to let go of it
    // and be unlocked before the exception travels on.
    canvas.SetHandle(nullptr);
    canvas.Unlock();
    throw;
  }
  // The focus rectangle goes on last, over whatever the handler drew. DrawFocusRect inverts
  // pixels, so a handler that draws one on the same rectangle itself would make it vanish.
  if (state.Contains(odFocused)) DrawFocusRect(dis.hDC, &dis.rcItem);
  canvas.SetHandle(nullptr);
  canvas.Unlock();
}
}  // namespace

// ---------------------------------------------------------------------------------------
std::string TListBoxStrings::Get(int Index) const {
  // The access below does no checking of its own, so the range test has to come first. The other
  // indexed methods of this class follow the same pattern.
  if (Index < 0 || Index >= FListBox->Count()) Error("List index out of bounds (%d)", Index);
  return FListBox->ItemData()[size_t(Index)].Text;
}
int TListBoxStrings::GetCount() const { return FListBox->Count(); }
TObject* TListBoxStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= FListBox->Count()) Error("List index out of bounds (%d)", Index);
  return reinterpret_cast<TObject*>(FListBox->ItemData()[size_t(Index)].Data);
}
void TListBoxStrings::Put(int Index, const std::string& S) {
  if (Index < 0 || Index >= FListBox->Count()) Error("List index out of bounds (%d)", Index);
  // The framework replaces an item by deleting and inserting it, keeping the selection
  // and the object.
  int oldIndex = FListBox->ItemIndex();
  // The record is copied because DeleteItem erases it from the vector. The other indexes survive
  // the round trip: with Index 2, a selection at 5 drops to 4 on deletion and returns to 5 on
  // insertion.
  TListItemData item = FListBox->ItemData()[size_t(Index)];
  FListBox->DeleteItem(Index);
  // KeepOrder is true, so the new text stays at Index even in a sorted list.
  int at = FListBox->InsertItem(Index, S, item.Data, true);
  FListBox->MutableItemData()[size_t(at)].Selected = item.Selected;
  // Deleting the item reset an index that pointed at it to -1, so the selection, or the caret with
  // multiple selection, is put back by hand.
  if (oldIndex == Index) FListBox->SetItemIndex(at);
}
void TListBoxStrings::PutObject(int Index, TObject* AObject) {
  if (Index < 0 || Index >= FListBox->Count()) Error("List index out of bounds (%d)", Index);
  // The list stores the pointer as a plain number and does not own the object: deleting the item
  // does not free it. Nothing is repainted here, so a handler that draws from the object needs its
  // own Invalidate.
  FListBox->MutableItemData()[size_t(Index)].Data = reinterpret_cast<ULONG_PTR>(AObject);
}
void TListBoxStrings::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }
void TListBoxStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  // Index may equal the count, which appends. The given place is kept in a sorted list too, so a
  // caller that inserts by index is responsible for the order.
  if (Index < 0 || Index > FListBox->Count()) Error("List index out of bounds (%d)", Index);
  FListBox->InsertItem(Index, S, reinterpret_cast<ULONG_PTR>(AObject), true);
}
int TListBoxStrings::Add(const std::string& S) { return AddObject(S, nullptr); }
int TListBoxStrings::AddObject(const std::string& S, TObject* AObject) {
  // KeepOrder is false, so a sorted list ignores the end position and picks the place by text.
  // Callers must use the returned index and not assume that the item became the last one.
  return FListBox->InsertItem(FListBox->Count(), S, reinterpret_cast<ULONG_PTR>(AObject), false);
}
void TListBoxStrings::Delete(int Index) {
  if (Index < 0 || Index >= FListBox->Count()) Error("List index out of bounds (%d)", Index);
  FListBox->DeleteItem(Index);
}
void TListBoxStrings::Clear() { FListBox->ResetContent(); }
// Looks from the front and ignores case, so among "Red" and "RED" the one with the lower index is
// found.
int TListBoxStrings::IndexOf(const std::string& S) const {
  for (int i = 0; i < FListBox->Count(); ++i)
    if (CompareNoCase(FListBox->ItemData()[size_t(i)].Text, S) == 0) return i;
  return -1;
}
// Whole records are swapped, so text, object, height and the flag of multiple selection move
// together. The single selection, caret and anchor are indexes and stay at their positions.
void TListBoxStrings::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= FListBox->Count()) Error("List index out of bounds (%d)", Index1);
  if (Index2 < 0 || Index2 >= FListBox->Count()) Error("List index out of bounds (%d)", Index2);
  auto& items = FListBox->MutableItemData();
  std::swap(items[size_t(Index1)], items[size_t(Index2)]);
  FListBox->ItemsChanged();
}
void TListBoxStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  if (CurIndex < 0 || CurIndex >= FListBox->Count()) Error("List index out of bounds (%d)", CurIndex);
  if (NewIndex < 0 || NewIndex >= FListBox->Count()) Error("List index out of bounds (%d)", NewIndex);
  auto& items = FListBox->MutableItemData();
  TListItemData item = items[size_t(CurIndex)];
  items.erase(items.begin() + CurIndex);
  // NewIndex is the position in the list after the removal. Moving 0 to 2 in A B C D first leaves
  // B C D and then gives B C A D.
  items.insert(items.begin() + NewIndex, item);
  FListBox->ItemsChanged();
}
void TListBoxStrings::SetUpdateState(bool Updating) {
  if (!FListBox->HandleAllocated()) return;
  // Redrawing is switched off during a batch of changes. Nothing was painted in the meantime, so
  // the whole control is invalidated when it is switched on again. Without a window there is
  // nothing to hold back.
  SendMessage(FListBox->Handle(), WM_SETREDRAW, Updating ? 0 : 1, 0);
  if (!Updating) FListBox->Invalidate();
}

// ---------------------------------------------------------------------------------------
static const TEnumInfo* ListBoxStyleNames = RegisterEnum(
    "TListBoxStyle", {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual", "lbVirtualOwnerDraw"});
static const TEnumInfo* LBBorderStyleNames = RegisterEnum("TBorderStyle", {"bsNone", "bsSingle"});

void TCustomListBox::Publish(TClassBuilder<TCustomListBox>& P) {
  P.Redeclare("TabStop", true);
  P.Redeclare("ParentColor", false);
  // ItemHeight is read from the field and not through ItemHeight(), which answers the font's line
  // height for styles without owner drawing and so would hide the stored value.
  P.Bool("AutoComplete", &TCustomListBox::AutoComplete, &TCustomListBox::SetAutoComplete, true)
      .Enum("BorderStyle", LBBorderStyleNames, &TCustomListBox::BorderStyle, &TCustomListBox::SetBorderStyle, bsSingle)
      .Int("Columns", &TCustomListBox::Columns, &TCustomListBox::SetColumns, 0)
      .Bool("ExtendedSelect", &TCustomListBox::ExtendedSelect, &TCustomListBox::SetExtendedSelect, true)
      .Bool("IntegralHeight", &TCustomListBox::IntegralHeight, &TCustomListBox::SetIntegralHeight, false)
      .Int("ItemHeight", &TCustomListBox::FItemHeight, &TCustomListBox::SetItemHeight, 16)
      .Object("Items", &TCustomListBox::Items, &TCustomListBox::SetItems)
      .Bool("MultiSelect", &TCustomListBox::MultiSelect, &TCustomListBox::SetMultiSelect, false)
      .Int("ScrollWidth", &TCustomListBox::ScrollWidth, &TCustomListBox::SetScrollWidth, 0)
      .Bool("Sorted", &TCustomListBox::Sorted, &TCustomListBox::SetSorted, false)
      .Enum("Style", ListBoxStyleNames, &TCustomListBox::Style, &TCustomListBox::SetStyle, lbStandard)
      .Int("TabWidth", &TCustomListBox::TabWidth, &TCustomListBox::SetTabWidth, 0)
      .Event("OnDrawItem", &TCustomListBox::OnDrawItem)
      .Event("OnMeasureItem", &TCustomListBox::OnMeasureItem);
}

void TListBox::Publish(TClassBuilder<TListBox>& P) { (void)P; }

TCustomListBox::TCustomListBox(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
  FWidth = 121;
  FHeight = 97;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  // FColor was assigned directly and not through a setter, so the brush has to be matched by hand.
  // PaintWindow fills the space below the items with this brush.
  Brush()->SetColor(FColor);
  FItemStrings = std::make_unique<TListBoxStrings>(this);
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

TCustomListBox::~TCustomListBox() { FCanvas->SetControl(nullptr); }

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= DWORD(WS_VSCROLL) | DWORD(LBS_NOTIFY) | DWORD(LBS_HASSTRINGS);
  if (FSorted) Params.Style |= LBS_SORT;
  // The extended style takes the place of the plain multiple one, they are not combined. With
  // single selection neither is set and FExtendedSelect has no effect.
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (!FIntegralHeight) Params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FBorderStyle == bsSingle) Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // Items can be added before the window exists, and UpdateScrollBar returns early then, so the
  // bar is set up here for what has gathered.
  UpdateScrollBar();
}

void TCustomListBox::SetItems(TStrings* Value) { FItemStrings->Assign(Value); }

// Owner-drawn styles use the stored height, the others measure the font anew on each call. The
// stored height therefore survives a change of style even while it has no effect.
int TCustomListBox::ItemHeight() {
  if (FStyle == lbOwnerDrawFixed || FStyle == lbOwnerDrawVariable || FStyle == lbVirtualOwnerDraw)
    return FItemHeight;
  return FontLineHeight(Font());
}

void TCustomListBox::SetItemHeight(int Value) {
  if (Value <= 0 || FItemHeight == Value) return;
  // This sets the common height. With the variable style each item keeps the height it was
  // measured with, and the new value serves as the default for items measured later.
  FItemHeight = Value;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  // Heights are renewed before the window is recreated, because CreateWnd works out the scroll bar
  // from them. For a style other than the variable one this writes the common height back into
  // each item.
  MeasureAll();
  RecreateWnd();
  Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (Value != bsNone) Value = bsSingle;
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  FMultiSelect = Value;
  // The two modes store the selection differently: FCurSel for one item, a flag per item for
  // several. Switching to multiple with FCurSel 3 leaves item 3 flagged, caret and anchor on 3 and
  // FCurSel at -1. Switching back selects the item under the caret, whether or not it was flagged.
  int keep = FMultiSelect ? FCurSel : FCaret;
  for (auto& item : FItems) item.Selected = false;
  FCurSel = -1;
  if (keep >= 0 && keep < Count()) {
    if (FMultiSelect) FItems[size_t(keep)].Selected = true;
    else FCurSel = keep;
    FCaret = FAnchor = keep;
  }
  RecreateWnd();
  Invalidate();
}

void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  RecreateWnd();
}

// Binary search for the place after the last item that is not greater than S, so equal texts keep
// the order in which they were added. For "b" in "a", "B", "b", "c" it tries 2, then 3, and
// returns 3. It needs the items in CompareNoCase order.
int TCustomListBox::SortedIndexOf(const std::string& S) const {
  int lo = 0, hi = Count();
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (CompareNoCase(FItems[size_t(mid)].Text, S) <= 0) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  if (FSorted) {
    // Sorting moves the records while FCurSel stays a number, so the selected item is remembered
    // by text and data and looked up afterwards. Between items equal in both, the first is taken.
    // Flags of multiple selection travel inside the records. Switching sorting off leaves the
    // order as it is.
    int sel = FCurSel;
    std::string selText = sel >= 0 && sel < Count() ? FItems[size_t(sel)].Text : std::string();
    ULONG_PTR selData = sel >= 0 && sel < Count() ? FItems[size_t(sel)].Data : 0;
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const TListItemData& a, const TListItemData& b) { return CompareNoCase(a.Text, b.Text) < 0; });
    if (sel >= 0) {
      for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].Text == selText && FItems[size_t(i)].Data == selData) {
          FCurSel = FCaret = i;
          break;
        }
    }
    ItemsChanged();
  }
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}

void TCustomListBox::MeasureAll() {
  for (int i = 0; i < Count(); ++i) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.itemID = UINT(i);
    // The common height is filled in first and stays if nobody answers. For the variable style the
    // request comes back as CN_MEASUREITEM, where MeasureItem asks the event; for the others this
    // loop just stores the default.
    mis.itemHeight = UINT(FItemHeight);
    mis.itemData = FItems[size_t(i)].Data;
    if (FStyle == lbOwnerDrawVariable) SendOwnerDraw(WM_MEASUREITEM, LPARAM(&mis));
    FItems[size_t(i)].Height = int(mis.itemHeight);
  }
}

// An index outside the list gets the common height instead of an error, which LB_GETITEMHEIGHT
// relies on. The lower limit of 1 keeps the loops that add up heights moving forward.
int TCustomListBox::HeightOf(int Index) {
  if (FStyle == lbOwnerDrawVariable && Index >= 0 && Index < Count()) return std::max(1, FItems[size_t(Index)].Height);
  return ItemHeight();
}

int TCustomListBox::InsertItem(int Index, const std::string& S, ULONG_PTR Data, bool KeepOrder) {
  // A sorted list chooses the place itself unless the caller insists on its own. Any other index
  // is limited to 0 up to the count, so the returned value is where the item really is.
  if (FSorted && !KeepOrder) Index = SortedIndexOf(S);
  Index = std::clamp(Index, 0, Count());
  TListItemData item;
  item.Text = S;
  item.Data = Data;
  item.Height = FItemHeight;
  FItems.insert(FItems.begin() + Index, item);
  // Indexes at or after the new item move up with the items they stand for. Inserting at 2 while 2
  // is selected makes the selection 3, which is still the same item. An index of -1 stays
  // untouched.
  if (FCurSel >= Index) ++FCurSel;
  if (FCaret >= Index) ++FCaret;
  if (FAnchor >= Index) ++FAnchor;
  if (FStyle == lbOwnerDrawVariable) {
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_LISTBOX;
    mis.itemID = UINT(Index);
    mis.itemHeight = UINT(FItemHeight);
    mis.itemData = Data;
    // The item is measured after it is in the list and the indexes are corrected, so a handler
    // that looks up the text by index finds the right one.
    SendOwnerDraw(WM_MEASUREITEM, LPARAM(&mis));
    FItems[size_t(Index)].Height = int(mis.itemHeight);
  }
  ItemsChanged();
  return Index;
}

void TCustomListBox::DeleteItem(int Index) {
  if (Index < 0 || Index >= Count()) return;
  FItems.erase(FItems.begin() + Index);
  // An index on the deleted item becomes -1 and a higher one moves down. After deleting 2, a caret
  // at 2 is -1, an anchor at 5 is 4 and a selection at 1 stays. No change notification is sent.
  auto fix = [&](int& v) {
    if (v == Index) v = -1;
    else if (v > Index) --v;
  };
  fix(FCurSel);
  fix(FCaret);
  fix(FAnchor);
  // The top item needs care only when it has fallen off the end: with 10 items and the top at 9,
  // deleting one leaves 9 items and the top at 8.
  if (FTopIndex > 0 && FTopIndex >= Count()) FTopIndex = std::max(0, Count() - 1);
  ItemsChanged();
}

void TCustomListBox::ResetContent() {
  FItems.clear();
  FCurSel = FCaret = FAnchor = -1;
  FTopIndex = 0;
  ItemsChanged();
}

// The common last step after the set of items, their order or their heights change. Callers
// correct the top item and the selection first, because the scroll bar is worked out from them
// here.
void TCustomListBox::ItemsChanged() {
  ++FItemsGeneration;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::Clear() { FItemStrings->Clear(); }

void TCustomListBox::ClearSelection() {
  if (FMultiSelect) {
    // Only the flags are cleared. The caret stays where it is, so ItemIndex still answers it with
    // multiple selection.
    for (auto& item : FItems) item.Selected = false;
  } else {
    FCurSel = -1;
  }
  Invalidate();
}

void TCustomListBox::DeleteSelected() {
  if (FMultiSelect) {
    // Runs from the end, because each deletion shifts the items after it. Going forward would skip
    // the neighbour of a deleted item.
    for (int i = Count() - 1; i >= 0; --i)
      if (FItems[size_t(i)].Selected) DeleteItem(i);
  } else if (FCurSel >= 0) {
    DeleteItem(FCurSel);
  }
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  for (auto& item : FItems) item.Selected = true;
  Invalidate();
}

// With multiple selection this is the caret, which need not be on a selected item. Use Selected to
// ask about a certain item.
int TCustomListBox::ItemIndex() { return FMultiSelect ? FCaret : FCurSel; }

// An index outside the list means no selection. With multiple selection this moves the caret and
// leaves the flags alone. No LBN_SELCHANGE is sent, since that reports what the user does; the
// combo box depends on this when hovering moves the highlight.
void TCustomListBox::SetItemIndex(int Value) {
  if (Value < -1 || Value >= Count()) Value = -1;
  if (ItemIndex() == Value) return;
  if (FMultiSelect) {
    SetCaret(Value);
  } else {
    FCurSel = Value;
    FCaret = Value;
    if (Value >= 0) MakeVisible(Value);
  }
  Invalidate();
}

bool TCustomListBox::Selected(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FMultiSelect ? FItems[size_t(Index)].Selected : FCurSel == Index;
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  if (FMultiSelect) {
    FItems[size_t(Index)].Selected = Value;
  } else if (Value) {
    FCurSel = FCaret = Index;
  } else if (FCurSel == Index) {
    // Deselecting an item in single selection matters only if it is the selected one; for another
    // index the selection stays.
    FCurSel = -1;
  }
  Invalidate();
}

int TCustomListBox::SelCount() const {
  // Single selection has no count to give and answers -1, the value of LB_ERR.
  if (!FMultiSelect) return -1;
  return int(std::count_if(FItems.begin(), FItems.end(), [](const TListItemData& i) { return i.Selected; }));
}

// Counts the items from Top that fit completely. With a client height of 50 and items of 16, the
// sums 16, 32 and 48 fit and 64 does not, so the answer is 3. An empty list is estimated from the
// common height. The answer is at least 1, so that paging moves even when one item is taller than
// the window.
int TCustomListBox::VisibleItemsFrom(int Top) {
  int h = ClientHeight();
  int n = 0, y = 0;
  for (int i = std::max(0, Top); i < Count(); ++i) {
    y += HeightOf(i);
    if (y > h) break;
    ++n;
  }
  if (FStyle != lbOwnerDrawVariable && Count() == 0) n = std::max(1, h / std::max(1, ItemHeight()));
  return std::max(1, n);
}

void TCustomListBox::SetTopIndex(int Value) {
  Value = std::clamp(Value, 0, std::max(0, Count() - 1));
  // Never scroll past the point where the last item is at the bottom.
  int lastTop = Count();
  int h = ClientHeight(), y = 0;
  // Walks up from the end until a windowful is used, so the cost depends on the window and not on
  // the length of the list. With 10 items of 16 in a height of 50, lastTop becomes 7, and a
  // request for 9 is cut to 7. If all items fit it becomes 0 and the list does not scroll.
  while (lastTop > 0 && y + HeightOf(lastTop - 1) <= h) {
    y += HeightOf(lastTop - 1);
    --lastTop;
  }
  Value = std::min(Value, std::max(0, lastTop));
  if (FTopIndex == Value) return;
  FTopIndex = Value;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::MakeVisible(int Index) {
  if (Index < 0 || Index >= Count()) return;
  // An item above the window becomes the new top item. One below is scrolled in just far enough to
  // be the last that fits.
  if (Index < FTopIndex) {
    SetTopIndex(Index);
    return;
  }
  int h = ClientHeight();
  int top = FTopIndex;
  // The height from the top item down to Index, taken in once and shrunk as the top moves
  // down (one pass over the items, however long the list).
  int y = 0;
  // With items of 16 and a client height of 50, going from top 0 to index 5 starts at 96 and
  // shrinks to 80, 64 and 48, so the new top is 3 and items 3 to 5 show. The loop stops at Index
  // itself, so an item taller than the window ends up as the top item.
  for (int i = top; i <= Index; ++i) y += HeightOf(i);
  while (top < Index && y > h) y -= HeightOf(top++);
  SetTopIndex(top);
}

void TCustomListBox::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  int visible = VisibleItemsFrom(FTopIndex);
  bool needed = Count() > 0 && (FTopIndex > 0 || visible < Count() - FTopIndex);
  // VisibleItemsFrom answers at least 1, so the count alone misses an item that is too tall. One
  // item of 100 in a client height of 60 counts as visible, and only the sum of the heights shows
  // that it does not fit.
  if (!needed) {
    int total = 0;
    for (int i = 0; i < Count(); ++i) total += HeightOf(i);
    needed = total > ClientHeight() + (FHandle && (GetWindowLong(FHandle, GWL_STYLE) & WS_VSCROLL) ? 0 : 0);
  }
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  // The bar is measured in items and not in pixels. Its position is thus a top index, which the
  // WM_VSCROLL code hands straight to SetTopIndex.
  si.nMin = 0;
  si.nMax = std::max(0, Count() - 1);
  si.nPage = UINT(visible);
  si.nPos = FTopIndex;
  SetScrollInfo(FHandle, SB_VERT, &si, TRUE);
  ShowScrollBar(FHandle, SB_VERT, needed ? TRUE : FALSE);
}

// Positions are relative to the top item, so an item scrolled out above gets negative coordinates.
// With the top at 3 and items of 16, item 1 lies from -32 to -16. Items below the window get their
// place beyond its bottom in the same way.
TRect TCustomListBox::ItemRect(int Index) {
  int w = ClientWidth();
  if (Index < FTopIndex) {
    int y = 0;
    for (int i = Index; i < FTopIndex; ++i) y -= HeightOf(i);
    return TRect{0, y, w, y + HeightOf(Index)};
  }
  int y = 0;
  for (int i = FTopIndex; i < Index; ++i) y += HeightOf(i);
  return TRect{0, y, w, y + HeightOf(Index)};
}

// With Existing, a point that is not on an item gives -1, also when it is left or right of the
// client area. Without it the nearest item is given: the top one for a point above, the last one
// for a point below the items, and 0 for an empty list.
int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) {
  if (Count() == 0) return Existing ? -1 : 0;
  if (Pos.Y < 0) return Existing ? -1 : FTopIndex;
  int y = 0;
  for (int i = FTopIndex; i < Count(); ++i) {
    int h = HeightOf(i);
    if (Pos.Y < y + h) {
      if (Existing && (Pos.X < 0 || Pos.X >= ClientWidth())) return -1;
      return i;
    }
    y += h;
  }
  return Existing ? -1 : Count() - 1;
}

// Reports to the parent as a system list box does. The message returns as CN_COMMAND and fires the
// events in ListReflectedMessage, so a handler has run by the time this returns. Without a parent
// window the notification is dropped.
void TCustomListBox::Notify(WORD Code) {
  if (!HandleAllocated()) return;
  HWND parent = GetParent(FHandle);
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(FHandle)), Code), LPARAM(FHandle));
}

int TCustomListBox::FindString(const std::string& S, int Start, bool Exact) const {
  int n = Count();
  if (n == 0) return -1;
  // The search starts after Start and wraps round, so Start itself is tried last. With 5 items and
  // Start 3 the order is 4, 0, 1, 2, 3. A Start outside the list begins at item 0. An empty text
  // matches the first item tried, except in an exact search.
  int first = (Start < 0 || Start >= n) ? 0 : Start + 1;
  for (int k = 0; k < n; ++k) {
    int i = (first + k) % n;
    const std::string& t = FItems[size_t(i)].Text;
    if (Exact ? CompareNoCase(t, S) == 0 : (S.empty() || StartsWithNoCase(t, S))) return i;
  }
  return -1;
}

// Accepts -1 for no caret and ignores other values outside the list. The selection is not touched,
// which is what moving with Ctrl in a multiple selection needs.
void TCustomListBox::SetCaret(int Index) {
  if (Index < -1 || Index >= Count()) return;
  FCaret = Index;
  if (Index >= 0) MakeVisible(Index);
  Invalidate();
}

void TCustomListBox::SelectSingle(int Index, bool NotifyChange) {
  if (Index < 0 || Index >= Count()) return;
  // The comparison is made before the indexes change, and the notification goes out last, so a
  // handler already sees the new selection. Choosing the selected item again reports nothing.
  bool changed = FCurSel != Index;
  FCurSel = FCaret = FAnchor = Index;
  MakeVisible(Index);
  Invalidate();
  if (NotifyChange && changed) Notify(LBN_SELCHANGE);
}

// Takes the ends in either order and includes both: From 7 and To 3 selects 3 to 7. Repainting and
// notifying are left to the caller.
void TCustomListBox::SelectRange(int From, int To, bool ClearOthers) {
  if (From > To) std::swap(From, To);
  for (int i = 0; i < Count(); ++i) {
    if (i >= From && i <= To) FItems[size_t(i)].Selected = true;
    else if (ClearOthers) FItems[size_t(i)].Selected = false;
  }
}

void TCustomListBox::MouseSelect(int Index, TShiftState Shift, bool ButtonDown) {
  if (Index < 0) return;
  if (!FMultiSelect) {
    bool changed = FCurSel != Index;
    FCurSel = FCaret = FAnchor = Index;
    MakeVisible(Index);
    Invalidate();
    if (changed) Notify(LBN_SELCHANGE);
    return;
  }
  // The flags are remembered so that the end of the method can tell whether this step changed any
  // of them.
  std::vector<bool> before;
  for (auto& item : FItems) before.push_back(item.Selected);
  if (!FExtendedSelect) {
    // In plain multiple selection a press toggles one item and leaves the others alone.
    if (ButtonDown) FItems[size_t(Index)].Selected = !FItems[size_t(Index)].Selected;
    FCaret = Index;
  } else if (Shift.Contains(ssShift)) {
    // The anchor stays while Shift is held, so the range turns around it. With the anchor at 2,
    // choosing 5 selects 2 to 5, and choosing 0 next selects 0 to 2. Ctrl in addition keeps what
    // was selected outside the range. Without an anchor the item itself becomes one.
    if (FAnchor < 0) FAnchor = Index;
    SelectRange(FAnchor, Index, !Shift.Contains(ssCtrl));
    FCaret = Index;
  } else if (Shift.Contains(ssCtrl)) {
    if (ButtonDown) FItems[size_t(Index)].Selected = !FItems[size_t(Index)].Selected;
    FCaret = FAnchor = Index;
  } else {
    if (ButtonDown) FAnchor = Index;
    SelectRange(FAnchor < 0 ? Index : FAnchor, Index, true);
    FCaret = Index;
  }
  MakeVisible(Index);
  Invalidate();
  bool changed = false;
  for (size_t i = 0; i < FItems.size(); ++i) changed |= before[i] != FItems[i].Selected;
  // With multiple selection a press reports even when no flag changed, while a step of a drag
  // reports only a real change. Single selection, handled above, reports changes alone.
  if (changed || ButtonDown) Notify(LBN_SELCHANGE);
}

void TCustomListBox::KeyNavigate(WORD Key, TShiftState Shift) {
  if (Count() == 0) return;
  int cur = FMultiSelect ? FCaret : FCurSel;
  // A page is one item less than what shows, so one item stays in view as a bearing: with 3
  // visible items it moves by 2.
  int page = std::max(1, VisibleItemsFrom(FTopIndex) - 1);
  int target = cur;
  switch (Key) {
    case VK_UP: case VK_LEFT: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: case VK_RIGHT: target = cur < 0 ? 0 : cur + 1; break;
    case VK_PRIOR: target = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: target = cur < 0 ? 0 : cur + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count() - 1; break;
    case VK_SPACE:
      if (FMultiSelect && cur >= 0) {
        // Space toggles the item under the caret in plain multiple selection or with Ctrl.
        // Otherwise it selects that item, and drops the others unless Shift is held.
        if (!FExtendedSelect || Shift.Contains(ssCtrl)) FItems[size_t(cur)].Selected = !FItems[size_t(cur)].Selected;
        else SelectRange(cur, cur, !Shift.Contains(ssShift));
        FAnchor = cur;
        Invalidate();
        Notify(LBN_SELCHANGE);
      }
      return;
    default: return;
  }
  // The steps above may lead outside the list, for example to -1 with Up on the first item, and
  // are brought back here.
  target = std::clamp(target, 0, Count() - 1);
  if (!FMultiSelect) {
    SelectSingle(target, true);
  } else if (!FExtendedSelect || Shift.Contains(ssCtrl)) {
    SetCaret(target);  // the caret moves, the selection stays
  } else {
    // An arrow without Shift counts as a press: it sets a new anchor and selects one item. With
    // Shift it extends the range from the old anchor.
    MouseSelect(target, Shift, !Shift.Contains(ssShift));
  }
}

void TCustomListBox::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  // Control characters such as Backspace do not take part in the search, nor does a key that the
  // inherited handler has set to 0.
  if (Key < 32 || !FAutoComplete) return;
  // Typed characters within a short pause search incrementally; a new search starts
  // after the pause.
  unsigned long long now = GetTickCount64();
  if (now - FLastTime > kTypingPause) FFilter.clear();
  FLastTime = now;
  Utf8Append(FFilter, Key);
  int cur = ItemIndex();
  // The search starts after the given item. While a longer text is being typed the current item
  // must be tried again, so the start moves back by one: with "b" on item 4, typing "br" looks
  // from 4 and stays there if it fits. The first letter looks from the next item.
  int start = FFilter.size() > 1 && cur >= 0 ? cur - 1 : cur;
  int found = FindString(FFilter, start, false);
  if (found < 0 && FFilter.size() > 1) {
    // Repeating one letter walks through the items starting with it.
    std::string single;
    size_t pos = 0;
    Utf8Append(single, Utf8Next(FFilter, pos));
    // The fallback uses the first character of the filter. With "Bag", "Bed" and "Box" a first "b"
    // finds "Bag"; the second makes "bb", which fits nothing, so "b" is searched after item 0 and
    // "Bed" is found.
    found = FindString(single, cur, false);
  }
  if (found >= 0) {
    if (FMultiSelect) MouseSelect(found, {}, true);
    else SelectSingle(found, true);
  }
  // A key of 0 counts as used up. This happens also when nothing was found.
  Key = 0;
}

bool TCustomListBox::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  if (TWinControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
  int lines = Mouse()->WheelScrollLines();
  // One notch away from the user is positive and scrolls up: with 3 lines per notch the top goes
  // from 10 to 7. SetTopIndex keeps the result inside the list.
  SetTopIndex(FTopIndex - (WheelDelta / WHEEL_DELTA) * std::max(1, lines));
  return true;
}

void TCustomListBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  (void)State;
  // An event handler replaces the standard drawing completely. Both draw on FCanvas, which has a
  // DC, the font and the colours of the state only while DrawOwnerDrawItem runs, so this is not
  // meant to be called from elsewhere.
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index < Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems[size_t(Index)].Text);
}

// Draws nothing itself. It describes the item and sends WM_DRAWITEM for plain styles too, so the
// item comes back as CN_DRAWITEM and all styles share one path through DrawItem.
void TCustomListBox::PaintItem(HDC DC, int Index, const RECT& R, UINT Action) {
  bool selected = FMultiSelect ? FItems[size_t(Index)].Selected : FCurSel == Index;
  UINT state = 0;
  if (selected) state |= ODS_SELECTED;
  // With nothing selected the caret rests on the first item, and the focus shows there.
  if ((Index == FCaret || (FCaret < 0 && Index == 0)) && Focused()) state |= ODS_FOCUS;
  if (!Enabled()) state |= ODS_DISABLED;
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = UINT(GetDlgCtrlID(FHandle));
  dis.itemID = UINT(Index);
  dis.itemAction = Action;
  dis.itemState = state;
  dis.hwndItem = FHandle;
  dis.hDC = DC;
  dis.rcItem = R;
  dis.itemData = FItems[size_t(Index)].Data;
  SendOwnerDraw(WM_DRAWITEM, LPARAM(&dis));
}

void TCustomListBox::SendOwnerDraw(UINT Msg, LPARAM Struct) {
  // GetParent gives the owner for a popup window, which is not the one to ask about drawing, hence
  // the test for WS_CHILD. Without a real parent the control handles the reflected message
  // directly.
  HWND parent = HandleAllocated() && (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) ? GetParent(FHandle) : nullptr;
  // The places that ask for a height leave the control id open, so it is filled in here.
  if (Msg == WM_MEASUREITEM) reinterpret_cast<MEASUREITEMSTRUCT*>(Struct)->CtlID = UINT(GetWindowLongPtr(FHandle, GWLP_ID));
  if (parent) SendMessage(parent, Msg, WPARAM(GetDlgCtrlID(FHandle)), Struct);
  else Perform(CN_BASE + Msg, 0, Struct);
}

void TCustomListBox::PaintWindow(HDC DC) {
  RECT client;
  GetClientRect(FHandle, &client);
  int y = 0;
  // Starts at the top item and stops at the lower edge, so the last item drawn may be cut off.
  for (int i = FTopIndex; i < Count() && y < client.bottom; ++i) {
    int h = HeightOf(i);
    RECT r{0, y, client.right, y + h};
    PaintItem(DC, i, r, ODA_DRAWENTIRE);
    y += h;
  }
  // WM_ERASEBKGND is answered without erasing, so the space below the last item must be filled
  // here or old pixels would stay.
  if (y < client.bottom) {
    RECT rest{0, y, client.right, client.bottom};
    FillRect(DC, &rest, Brush()->GetHandle());
  }
  // An empty focused list shows the focus rectangle on its first line.
  if (Count() == 0 && Focused()) {
    RECT f{0, 0, client.right, ItemHeight()};
    DrawFocusRect(DC, &f);
  }
}

// The items: adding, removing, their text, data and heights, places and searches.
bool TCustomListBox::ListItemMessage(TMessage& Message) {
  // True means that the message is answered and its result stands; false lets WndProc pass it to
  // the inherited handler. This holds for the other group handlers too.
  switch (Message.Msg) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      // LB_ADDSTRING names the end but lets a sorted list choose the place. LB_INSERTSTRING keeps
      // its index, with a negative one meaning the end, and an index beyond the count is an error.
      int index = Message.Msg == LB_ADDSTRING ? Count() : (int(Message.WParam) < 0 ? Count() : int(Message.WParam));
      if (index > Count()) {
        Message.Result = LB_ERR;
        return true;
      }
      Message.Result = InsertItem(index, s ? s : "", 0, Message.Msg == LB_INSERTSTRING);
      return true;
    }
    case LB_DELETESTRING:
      if (int(Message.WParam) < 0 || int(Message.WParam) >= Count()) {
        Message.Result = LB_ERR;
        return true;
      }
      DeleteItem(int(Message.WParam));
      Message.Result = Count();
      return true;
    case LB_RESETCONTENT: ResetContent(); return true;
    case LB_GETCOUNT: Message.Result = Count(); return true;
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
      int i = int(Message.WParam);
      if (i < 0 || i >= Count()) {
        Message.Result = LB_ERR;
        return true;
      }
      const std::string& t = FItems[size_t(i)].Text;
      if (Message.Msg == LB_GETTEXT && Message.LParam) {
        // The message carries no buffer size, so the caller has to provide the length from
        // LB_GETTEXTLEN plus one byte. For "abc" 4 bytes are written and the result is 3. A null
        // buffer just gets the length.
        std::memcpy(reinterpret_cast<char*>(Message.LParam), t.c_str(), t.size() + 1);
      }
      Message.Result = LRESULT(t.size());
      return true;
    }
    case LB_GETITEMDATA:
    case LB_SETITEMDATA: {
      int i = int(Message.WParam);
      if (i < 0 || i >= Count()) {
        Message.Result = LB_ERR;
        return true;
      }
      if (Message.Msg == LB_GETITEMDATA) Message.Result = LRESULT(FItems[size_t(i)].Data);
      else FItems[size_t(i)].Data = ULONG_PTR(Message.LParam);
      return true;
    }
    case LB_GETITEMHEIGHT: Message.Result = HeightOf(int(Message.WParam)); return true;
    case LB_SETITEMHEIGHT: {
      int h = LOWORD(Message.LParam);
      if (h <= 0 || h > 255) {
        Message.Result = LB_ERR;
        return true;
      }
      // With the variable style the height belongs to the item in WParam, otherwise to all items
      // and WParam is not used.
      if (FStyle == lbOwnerDrawVariable) {
        int i = int(Message.WParam);
        if (i >= 0 && i < Count()) FItems[size_t(i)].Height = h;
      } else {
        FItemHeight = h;
      }
      ItemsChanged();
      return true;
    }
    case LB_GETITEMRECT: {
      int i = int(Message.WParam);
      if (i < 0 || i >= Count() || !Message.LParam) {
        Message.Result = LB_ERR;
        return true;
      }
      *reinterpret_cast<RECT*>(Message.LParam) = ToRECT(ItemRect(i));
      Message.Result = 1;
      return true;
    }
    case LB_ITEMFROMPOINT: {
      TPoint p{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
      int i = ItemAtPos(p, true);
      bool outside = i < 0;
      // The first test asks for a real hit. Outside, the nearest item is reported with 1 in the
      // high word: a point below a list of 4 items gives 3 in the low word and 1 in the high word.
      // An empty list gives 0 and 1.
      if (outside) i = ItemAtPos(p, false);
      Message.Result = MAKELRESULT(WORD(std::max(0, i)), WORD(outside ? 1 : 0));
      return true;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      int found = FindString(s ? s : "", int(Message.WParam), Message.Msg == LB_FINDSTRINGEXACT);
      if (Message.Msg == LB_SELECTSTRING && found >= 0) {
        // With multiple selection the found item gets the caret and its flag stays as it is. In
        // both modes no notification is sent, as the change comes from the program.
        if (FMultiSelect) SetCaret(found);
        else SelectSingle(found, false);
      }
      Message.Result = found < 0 ? LB_ERR : found;
      return true;
    }
    case LB_SETCOUNT:
    case LB_INITSTORAGE: Message.Result = 0; return true;
    case LB_GETHORIZONTALEXTENT: Message.Result = FScrollWidth; return true;
    case LB_SETHORIZONTALEXTENT: FScrollWidth = int(Message.WParam); return true;
    default: return false;
  }
}

// The selection, the top item, the caret and the anchor.
bool TCustomListBox::ListSelectionMessage(TMessage& Message) {
  switch (Message.Msg) {
    case LB_GETCURSEL: Message.Result = FMultiSelect ? FCaret : FCurSel; return true;
    case LB_SETCURSEL:
      if (FMultiSelect) {
        Message.Result = LB_ERR;
        return true;
      }
      if (int(Message.WParam) < 0 || int(Message.WParam) >= Count()) {
        // Index -1 is the way to clear the selection, and it is answered with LB_ERR just like a
        // wrong index, as Windows does. The result does not tell the two apart.
        FCurSel = -1;
        Invalidate();
        Message.Result = LB_ERR;
        return true;
      }
      SelectSingle(int(Message.WParam), false);
      Message.Result = FCurSel;
      return true;
    case LB_GETSEL: {
      int i = int(Message.WParam);
      Message.Result = (i < 0 || i >= Count()) ? LB_ERR : (Selected(i) ? 1 : 0);
      return true;
    }
    case LB_SETSEL: {
      if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return true;
      }
      int i = int(Message.LParam);
      // Index -1 stands for the whole list, so one message selects or clears all items.
      if (i == -1) {
        for (auto& item : FItems) item.Selected = Message.WParam != 0;
      } else if (i >= 0 && i < Count()) {
        FItems[size_t(i)].Selected = Message.WParam != 0;
      } else {
        Message.Result = LB_ERR;
        return true;
      }
      Invalidate();
      return true;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
      if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return true;
      }
      int from, to;
      bool on = true;
      if (Message.Msg == LB_SELITEMRANGE) {
        on = Message.WParam != 0;
        from = LOWORD(Message.LParam);
        to = HIWORD(Message.LParam);
      } else {
        from = int(Message.WParam);
        to = int(Message.LParam);
        // The extended message has no flag for on or off and tells it by the order of the ends: 2
        // and 5 select items 2 to 5, 5 and 2 deselect them. The plain message has the flag in
        // WParam and its ends packed in LParam.
        if (from > to) {
          on = false;
          std::swap(from, to);
        }
      }
      for (int i = std::max(0, from); i <= std::min(to, Count() - 1); ++i) FItems[size_t(i)].Selected = on;
      Invalidate();
      return true;
    }
    case LB_GETSELCOUNT: Message.Result = FMultiSelect ? SelCount() : LB_ERR; return true;
    case LB_GETSELITEMS: {
      if (!FMultiSelect) {
        Message.Result = LB_ERR;
        return true;
      }
      auto* out = reinterpret_cast<int*>(Message.LParam);
      int max = int(Message.WParam), n = 0;
      // WParam is the room in the caller's array. With 5 selected items and room for 3, the first
      // 3 indexes are written and the result is 3. Without an array they are just counted, up to
      // the same limit.
      for (int i = 0; i < Count() && n < max; ++i)
        if (FItems[size_t(i)].Selected) {
          if (out) out[n] = i;
          ++n;
        }
      Message.Result = n;
      return true;
    }
    case LB_GETTOPINDEX: Message.Result = FTopIndex; return true;
    case LB_SETTOPINDEX:
      // An empty list accepts any index that is not negative; SetTopIndex then brings it to 0.
      if (int(Message.WParam) < 0 || (Count() > 0 && int(Message.WParam) >= Count())) {
        Message.Result = LB_ERR;
        return true;
      }
      SetTopIndex(int(Message.WParam));
      return true;
    case LB_GETCARETINDEX: Message.Result = FCaret; return true;
    case LB_SETCARETINDEX:
      if (int(Message.WParam) < 0 || int(Message.WParam) >= Count()) {
        Message.Result = LB_ERR;
        return true;
      }
      SetCaret(int(Message.WParam));
      return true;
    case LB_GETANCHORINDEX: Message.Result = FAnchor; return true;
    case LB_SETANCHORINDEX: FAnchor = int(Message.WParam); return true;
    default: return false;
  }
}

// Reflected notifications and owner drawing.
bool TCustomListBox::ListReflectedMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        case LBN_SELCHANGE:
          Perform(CM_CHANGED, 0, LPARAM(this));
          Click();
          break;
        case LBN_DBLCLK: DblClick(); break;
      }
      return true;
    case CN_MEASUREITEM:
      // The event is asked for the variable style only. For the other styles the common height is
      // the answer.
      MeasureOwnerDrawItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam), FItemHeight,
                           FStyle == lbOwnerDrawVariable, [this](int Index, int& Height) { MeasureItem(Index, Height); });
      return true;
    case CN_DRAWITEM:
      DrawOwnerDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam), *FCanvas, Font(), Brush(),
                        [this](int Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
      Message.Result = 1;
      return true;
    default: return false;
  }
}

// Input, focus, scrolling, size and font.
bool TCustomListBox::ListInputMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; return true;
    case WM_SETFOCUS:
      TWinControl::WndProc(Message);
      // With multiple selection the keyboard starts from the caret, so a list that gets the focus
      // without one puts it on the first item. Nothing gets selected by this.
      if (FCaret < 0 && Count() > 0 && FMultiSelect) FCaret = 0;
      Invalidate();
      return true;
    case WM_KILLFOCUS:
      TWinControl::WndProc(Message);
      Invalidate();
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (CanFocus() && !Focused()) SetFocus();
      int i = ItemAtPos(TPoint{Message.XPos(), Message.YPos()}, true);
      TShiftState shift = KeysToShiftState(Message.Keys());
      if (i >= 0) {
        MouseSelect(i, shift, true);
        // Capturing the mouse keeps the moves coming after it leaves the window, so a drag can run
        // past the edges. A press beside the items starts no drag.
        FTracking = true;
        SetCapture(FHandle);
      }
      TWinControl::WndProc(Message);
      // The double click is reported after the press has selected its item, so a handler finds the
      // selection in place.
      if (Message.Msg == WM_LBUTTONDBLCLK && i >= 0) Notify(LBN_DBLCLK);
      return true;
    }
    case WM_MOUSEMOVE:
      // In plain multiple selection a drag does nothing, as each item is toggled by a press of its
      // own.
      if (FTracking && (!FMultiSelect || FExtendedSelect)) {
        int i = ItemAtPos(TPoint{Message.XPos(), Message.YPos()}, false);
        // Above the window the nearest item would be the top one, which is already visible. Taking
        // the one before it makes MouseSelect scroll up by one with each such move: from top 5 it
        // chooses 4.
        if (Message.YPos() < 0 && FTopIndex > 0) i = FTopIndex - 1;
        if (i >= 0 && i != (FMultiSelect ? FCaret : FCurSel)) {
          // A drag extends the range from the anchor set by the press, which is what Shift means
          // to MouseSelect.
          if (FMultiSelect) MouseSelect(i, TShiftState{ssShift}, false);
          else MouseSelect(i, {}, false);
        }
      }
      TWinControl::WndProc(Message);
      return true;
    case WM_LBUTTONUP:
      if (FTracking) {
        FTracking = false;
        if (GetCapture() == FHandle) ReleaseCapture();
      }
      TWinControl::WndProc(Message);
      return true;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      FTracking = false;
      TWinControl::WndProc(Message);
      return true;
    case WM_KEYDOWN: {
      TWinControl::WndProc(Message);  // OnKeyDown first; it may take the key
      if (Message.WParam != 0) KeyNavigate(WORD(Message.WParam), KeyDataToShiftState(Message.LParam));
      return true;
    }
    case WM_VSCROLL: {
      int page = std::max(1, VisibleItemsFrom(FTopIndex) - 1);
      switch (LOWORD(Message.WParam)) {
        case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
        case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
        case SB_PAGEUP: SetTopIndex(FTopIndex - page); break;
        case SB_PAGEDOWN: SetTopIndex(FTopIndex + page); break;
        case SB_TOP: SetTopIndex(0); break;
        // The count is one past the last item, and SetTopIndex cuts it to the last useful top
        // item.
        case SB_BOTTOM: SetTopIndex(Count()); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
          SCROLLINFO si;
          si.fMask = SIF_TRACKPOS;
          GetScrollInfo(FHandle, SB_VERT, &si);
          SetTopIndex(LOWORD(Message.WParam) == SB_THUMBTRACK ? si.nTrackPos : HIWORD(Message.WParam));
          break;
        }
      }
      return true;
    }
    case WM_SIZE:
      TWinControl::WndProc(Message);
      UpdateScrollBar();
      return true;
    // Reported as done without painting. PaintWindow covers the items and the rest, and erasing
    // first would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return true;
    case CM_FONTCHANGED:
      TWinControl::WndProc(Message);
      // Item heights of the styles without owner drawing follow the font, so the scroll bar has to
      // be worked out again.
      ItemsChanged();
      return true;
    default: return false;
  }
}

// Sends each message to the handler of its group and, when that returns false, to the inherited
// procedure. A new message needs two entries, one in its group handler and one in the list here;
// without the second it never reaches its code.
void TCustomListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case LB_ADDSTRING: case LB_INSERTSTRING: case LB_DELETESTRING: case LB_RESETCONTENT: case LB_GETCOUNT:
    case LB_GETTEXT: case LB_GETTEXTLEN: case LB_GETITEMDATA: case LB_SETITEMDATA: case LB_GETITEMHEIGHT:
    case LB_SETITEMHEIGHT: case LB_GETITEMRECT: case LB_ITEMFROMPOINT: case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: case LB_SELECTSTRING: case LB_SETCOUNT: case LB_INITSTORAGE:
    case LB_GETHORIZONTALEXTENT: case LB_SETHORIZONTALEXTENT:
      if (ListItemMessage(Message)) return;
      break;
    case LB_GETCURSEL: case LB_SETCURSEL: case LB_GETSEL: case LB_SETSEL: case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: case LB_GETSELCOUNT: case LB_GETSELITEMS: case LB_GETTOPINDEX:
    case LB_SETTOPINDEX: case LB_GETCARETINDEX: case LB_SETCARETINDEX: case LB_GETANCHORINDEX:
    case LB_SETANCHORINDEX:
      if (ListSelectionMessage(Message)) return;
      break;
    case CN_COMMAND: case CN_MEASUREITEM: case CN_DRAWITEM:
      if (ListReflectedMessage(Message)) return;
      break;
    case WM_GETDLGCODE: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE: case WM_LBUTTONUP: case WM_CAPTURECHANGED: case WM_CANCELMODE: case WM_KEYDOWN:
    case WM_VSCROLL: case WM_SIZE: case WM_ERASEBKGND: case CM_FONTCHANGED:
      if (ListInputMessage(Message)) return;
      break;
    default: break;
  }
  TWinControl::WndProc(Message);
}

// =======================================================================================
// Combo box

namespace {
// A window procedure gets just a window handle, so this map leads from an edit to its combo box.
// Entries are made in CreateWnd and must be gone before the combo box is, which DestroyWnd and the
// destructor see to.
std::unordered_map<HWND, TCustomComboBox*>& CombosByEdit() {
  static std::unordered_map<HWND, TCustomComboBox*> map;
  return map;
}
}  // namespace

void TComboListBox::Publish(TClassBuilder<TComboListBox>& P) {
  P.Redeclare("TabStop", false);
}

// The combo box owns the list, and FCombo points back without owning. The list starts hidden and
// outside the tab order; the combo box shows it when needed and keeps the focus.
TComboListBox::TComboListBox(TComponent* AOwner, TCustomComboBox* Combo) : TCustomListBox(AOwner), FCombo(Combo) {
  FTabStop = false;
  FVisible = false;
}

void TComboListBox::CreateParams(TCreateParams& Params) {
  TCustomListBox::CreateParams(Params);
  // The list of a simple combo box stays an ordinary child window. A drop-down one becomes a popup
  // so that it can reach beyond the form, and it is not activated, so the keyboard stays with the
  // combo box.
  if (Simple) return;
  Params.Style = (Params.Style & ~DWORD(WS_CHILD | WS_TABSTOP)) | WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
  Params.ExStyle = (Params.ExStyle & ~DWORD(WS_EX_CLIENTEDGE)) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
}

// Questions about drawing go out in the name of the combo box, whose parent knows nothing of this
// inner list.
void TComboListBox::SendOwnerDraw(UINT Msg, LPARAM Struct) { FCombo->SendOwnerDraw(Msg, Struct); }

void TComboListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_DRAWITEM:
    case CN_MEASUREITEM:
      // The combo box draws and measures its items (its canvas, its events).
      Message.Result = FCombo->Perform(Message.Msg, Message.WParam, Message.LParam);
      return;
    // The list's own notifications end here. The combo box sends CBN_ codes of its own, and
    // passing these on would report a choice twice.
    case CN_COMMAND: return;
    case WM_GETDLGCODE: Message.Result = DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS; return;
    case WM_MOUSEACTIVATE:
      if (!Simple) {
        Message.Result = MA_NOACTIVATE;
        return;
      }
      break;
    default: break;
  }
  if (Simple) {
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) {
      int i = ItemAtPos(TPoint{Message.XPos(), Message.YPos()}, true);
      if (i >= 0) FCombo->ListChoose(i);
      // The list of a simple combo box does not take the focus. It goes to the combo box, which
      // hands it to the edit.
      if (FCombo->CanFocus()) FCombo->SetFocus();
      if (Message.Msg == WM_LBUTTONDBLCLK) FCombo->NotifyParent(CBN_DBLCLK);
      return;
    }
    TCustomListBox::WndProc(Message);
    return;
  }
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      // Hovering highlights the item under the mouse.
      int i = ItemAtPos(TPoint{Message.XPos(), Message.YPos()}, true);
      // Moving the highlight is no choice yet. SetItemIndex sends no notification, and CloseList
      // puts the former selection back if the list is cancelled.
      if (i >= 0 && i != ItemIndex()) SetItemIndex(i);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TRect r = ClientRect();
      int x = Message.XPos(), y = Message.YPos();
      // The open list holds the mouse capture, so presses anywhere arrive here, with coordinates
      // relative to the list that may be negative or beyond its size.
      if (x < r.Left || y < r.Top || x >= r.Right || y >= r.Bottom) {
        // A press outside the list closes it; a press on the combo box's button is
        // taken as that: closing.
        FCombo->CloseList(false);
        return;
      }
      IgnoreNextUp = false;
      return;
    }
    case WM_LBUTTONUP: {
      // The button that opened the list may still be down when it appears. Its release belongs to
      // that press and must not choose the item that happens to lie under the mouse.
      if (IgnoreNextUp) {
        IgnoreNextUp = false;
        return;
      }
      int i = ItemAtPos(TPoint{Message.XPos(), Message.YPos()}, true);
      if (i >= 0) FCombo->ListChoose(i);
      return;
    }
    case WM_CAPTURECHANGED:
      // Capture that goes to another window cancels the list. CloseList clears the dropped state
      // before it releases the capture, so its own release does not come back through here.
      if (FCombo->DroppedDown() && reinterpret_cast<HWND>(Message.LParam) != FHandle) FCombo->CloseList(false);
      return;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      FCombo->CloseList(false);
      return;
    default: break;
  }
  TCustomListBox::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
static const TEnumInfo* ComboStyleNames = RegisterEnum(
    "TComboBoxStyle", {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"});

void TCustomComboBox::Publish(TClassBuilder<TCustomComboBox>& P) {
  P.Redeclare("TabStop", true);
  P.Redeclare("ParentColor", false);
  P.Bool("AutoComplete", &TCustomComboBox::AutoComplete, &TCustomComboBox::SetAutoComplete, true)
      .Bool("AutoDropDown", &TCustomComboBox::AutoDropDown, &TCustomComboBox::SetAutoDropDown, false)
      .Enum("Style", ComboStyleNames, &TCustomComboBox::Style, &TCustomComboBox::SetStyle, csDropDown)
      .Int("DropDownCount", &TCustomComboBox::DropDownCount, &TCustomComboBox::SetDropDownCount, 8)
      .Int("ItemHeight", &TCustomComboBox::FItemHeight, &TCustomComboBox::SetItemHeight, 16)
      .Int("MaxLength", &TCustomComboBox::MaxLength, &TCustomComboBox::SetMaxLength, 0)
      .Bool("Sorted", &TCustomComboBox::Sorted, &TCustomComboBox::SetSorted, false)
      .Str("Text", &TCustomComboBox::Caption, &TCustomComboBox::SetCaption)
      .Object("Items", &TCustomComboBox::Items, &TCustomComboBox::SetItems)
      .Int("ItemIndex", &TCustomComboBox::ItemIndex, &TCustomComboBox::SetItemIndex, -1)
      .Event("OnChange", &TCustomComboBox::OnChange)
      .Event("OnSelect", &TCustomComboBox::OnSelect)
      .Event("OnDropDown", &TCustomComboBox::OnDropDown)
      .Event("OnCloseUp", &TCustomComboBox::OnCloseUp)
      .Event("OnDrawItem", &TCustomComboBox::OnDrawItem)
      .Event("OnMeasureItem", &TCustomComboBox::OnMeasureItem);
}

void TComboBox::Publish(TClassBuilder<TComboBox>& P) { (void)P; }

TCustomComboBox::TCustomComboBox(TComponent* AOwner) : TWinControl(AOwner) {
  // No capture on a press: the dropped list takes the mouse.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csOpaque};
  FWidth = 145;
  FHeight = 21;
  FTabStop = true;
  FColor = clWindow;
  FParentColor = false;
  Brush()->SetColor(FColor);
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  // The list exists from the start, without a window and without an owner, held by the smart
  // pointer alone. Items, sorting and selection therefore work before the combo box has a handle.
  FList = std::make_unique<TComboListBox>(nullptr, this);
  FList->SetBorderStyle(bsNone);
}

TCustomComboBox::~TCustomComboBox() {
  Destroying();
  // Without its map entry the edit falls back to the default edit procedure, so late messages do
  // not reach a combo box that is being destroyed. The list goes before the canvas is detached.
  if (FEditHandle) CombosByEdit().erase(FEditHandle);
  FList.reset();
  FCanvas->SetControl(nullptr);
}

void TCustomComboBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  Params.Style |= DWORD(WS_VSCROLL) | DWORD(CBS_HASSTRINGS) | DWORD(CBS_AUTOHSCROLL);
  Params.Style &= ~DWORD(WS_VSCROLL);
  switch (FStyle) {
    case csDropDown: Params.Style |= CBS_DROPDOWN; break;
    case csSimple: Params.Style |= CBS_SIMPLE; break;
    case csDropDownList: Params.Style |= CBS_DROPDOWNLIST; break;
    // Both owner-drawn styles are based on the drop-down list and differ from it in who paints and
    // measures the items.
    case csOwnerDrawFixed: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED; break;
    case csOwnerDrawVariable: Params.Style |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE; break;
  }
  if (FList->Sorted()) Params.Style |= CBS_SORT;
  Params.ExStyle |= WS_EX_CLIENTEDGE;
  Params.WindowClass.style &= ~UINT(CS_HREDRAW | CS_VREDRAW);
}

void TCustomComboBox::CreateWnd() {
  // Taken before the inherited creation so that the edit receives the text held until now,
  // whatever that call does to FText.
  std::string text = FText;
  TWinControl::CreateWnd();
  FList->SetFont(Font());
  FList->SetStyle(FStyle == csOwnerDrawFixed ? lbOwnerDrawFixed
                  : FStyle == csOwnerDrawVariable ? lbOwnerDrawVariable
                                                  : lbStandard);
  FList->SetItemHeight(FItemHeight);
  if (HasEdit()) {
    RegisterEditClass();
    DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    // The size is provisional, LayoutEdit at the end of this method places the edit.
    FEditHandle = CreateWindowEx(0, WC_EDIT, text.c_str(), style, 0, 0, 10, 10, FHandle, nullptr, HInstance(), nullptr);
    if (FEditHandle) {
      // The entry has to exist before the procedure is replaced, because EditSubclassProc finds
      // the combo box through it. Font and limit are sent while the edit still runs on its own
      // procedure.
      CombosByEdit()[FEditHandle] = this;
      SendMessage(FEditHandle, WM_SETFONT, WPARAM(Font()->GetHandle()), 0);
      if (FMaxLength > 0) SendMessage(FEditHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
      FDefEditProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtr(FEditHandle, GWLP_WNDPROC, LONG_PTR(&TCustomComboBox::EditSubclassProc)));
    }
  }
  if (FStyle == csSimple) {
    // Simple must be set before the list gets its window, because TComboListBox::CreateParams
    // reads it to choose between child and popup.
    FList->Simple = true;
    FList->SetBorderStyle(bsSingle);
    FList->SetParentWindow(FHandle);
  }
  LayoutEdit();
}

void TCustomComboBox::DestroyWnd() {
  if (FDroppedDown) CloseList(false);
  if (FEditHandle) {
    // The text lives in the edit while there is one. It is saved here so that CreateWnd can give
    // it to the next edit when the window is recreated.
    FText = GetWindowTextStr(FEditHandle);
    // The entry goes before the window, so messages sent during its destruction no longer enter
    // ComboWndProc.
    CombosByEdit().erase(FEditHandle);
    DestroyWindow(FEditHandle);
    FEditHandle = nullptr;
  } else {
    FText = Caption();
  }
  FList->DestroyHandle();
  TWinControl::DestroyWnd();
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  if (HandleAllocated()) RecreateWnd();
  // The height depends on the style, so the bounds are set again with unchanged values to have it
  // recalculated.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

int TCustomComboBox::ItemHeight() {
  if (IsOwnerDraw()) return FItemHeight;
  return FList->ItemHeight();
}

void TCustomComboBox::SetItemHeight(int Value) {
  if (Value <= 0) return;
  FItemHeight = Value;
  FList->SetItemHeight(Value);
  SetBounds(FLeft, FTop, FWidth, FHeight);
  Invalidate();
}

void TCustomComboBox::SetMaxLength(int Value) {
  FMaxLength = std::max(0, Value);
  if (FEditHandle) SendMessage(FEditHandle, EM_LIMITTEXT, WPARAM(FMaxLength), 0);
}

void TCustomComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // A drop-down combo box is as high as its field, as the system makes it.
  if (FStyle != csSimple) {
    // The requested height is ignored for these styles. An owner-drawn box with items of 16 and no
    // height set for its field gets a field of 18, and with an edge of 2 a height of 18 + 2 + 4 =
    // 24. A simple combo box keeps the requested height, as its list fills the rest.
    int field = FEditHeight > 0 ? FEditHeight : (IsOwnerDraw() ? FItemHeight : FList->ItemHeight()) + 2;
    AHeight = field + 2 + 2 * GetSystemMetrics(SM_CYEDGE);
  }
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutEdit();
}

TRect TCustomComboBox::ButtonRect() {
  if (FStyle == csSimple) return TRect{0, 0, 0, 0};
  TRect c = ClientRect();
  int w = GetSystemMetrics(SM_CXVSCROLL);
  return TRect{std::max(0, c.Right - w), 0, c.Right, c.Bottom};
}

void TCustomComboBox::LayoutEdit() {
  if (!HandleAllocated()) return;
  TRect c = ClientRect();
  int editBottom = c.Bottom;
  if (FStyle == csSimple) {
    editBottom = (FEditHeight > 0 ? FEditHeight : FList->ItemHeight() + 4);
    // The list is placed only when it has a window or a parent to create one under. During
    // creation this method can run before the list has been attached.
    if (FList->HandleAllocated() || FList->ParentWindow()) {
      HWND lh = FList->Handle();
      MoveWindow(lh, 0, editBottom, c.Right, std::max(0, c.Bottom - editBottom), TRUE);
      ShowWindow(lh, SW_SHOWNOACTIVATE);
    }
  }
  if (FEditHandle) {
    // The edit starts at 2 and is 3 narrower than the space, so it ends 1 short of the button:
    // with the button at 124 it reaches from 2 to 123.
    int right = FStyle == csSimple ? c.Right : ButtonRect().Left;
    MoveWindow(FEditHandle, 2, 2, std::max(0, right - 3), std::max(0, editBottom - 3), TRUE);
  }
}

// The keyboard focus is usually on the edit, which is a window of its own, so either window counts
// as the combo box having it.
bool TCustomComboBox::Focused() {
  HWND f = GetFocus();
  return f && (f == FHandle || f == FEditHandle);
}

int TCustomComboBox::ItemIndex() { return int(Perform(CB_GETCURSEL, 0, 0)); }

void TCustomComboBox::SetItemIndex(int Value) {
  // While a form loads, the index may be read before the items, when it would be out of range and
  // become -1. The wanted value is kept and applied again in Loaded.
  if (FComponentState.Contains(csLoading)) FLoadedItemIndex = Value;  // the items may follow
  if (ItemIndex() == Value) return;
  Perform(CB_SETCURSEL, WPARAM(Value), 0);
}

void TCustomComboBox::Loaded() {
  TWinControl::Loaded();
  if (FLoadedItemIndex >= 0 && ItemIndex() != FLoadedItemIndex) SetItemIndex(FLoadedItemIndex);
  FLoadedItemIndex = -1;
}

// Any index outside the list clears the selection and the edit. List, edit and field are brought
// up to date before the notification, which goes out only on request and only for a real change.
void TCustomComboBox::SetCurSel(int Index, bool Notify) {
  if (Index < -1 || Index >= FList->Count()) Index = -1;
  bool changed = FList->ItemIndex() != Index;
  FList->SetItemIndex(Index);
  UpdateEditText();
  Invalidate();
  if (Notify && changed) NotifyParent(CBN_SELCHANGE);
}

void TCustomComboBox::UpdateEditText() {
  int i = FList->ItemIndex();
  if (!HasEdit()) return;
  std::string text = i >= 0 ? FList->ItemData()[size_t(i)].Text : std::string();
  if (FEditHandle) {
    // Setting the text makes the edit send EN_CHANGE at once. The flag keeps
    // ComboNotificationMessage from reporting that as something the user typed.
    FSettingText = true;
    SetWindowText(FEditHandle, text.c_str());
    FSettingText = false;
    // The whole text is selected, so the next typed character replaces it.
    SendMessage(FEditHandle, EM_SETSEL, 0, -1);
  } else {
    FText = text;
  }
}

// The parent sends this back as CN_COMMAND, where it turns into events such as OnDropDown,
// OnChange or OnSelect.
void TCustomComboBox::NotifyParent(WORD Code) {
  if (!HandleAllocated()) return;
  HWND parent = GetParent(FHandle);
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(FHandle)), Code), LPARAM(FHandle));
}

void TCustomComboBox::SetDroppedDown(bool Value) {
  if (FStyle == csSimple || Value == FDroppedDown) return;
  if (!Value) {
    // Closing through the property accepts the highlighted item. Escape, a press outside and a
    // lost capture use CloseList(false) instead.
    CloseList(true);
    return;
  }
  HandleNeeded();
  NotifyParent(CBN_DROPDOWN);
  // The handler of the notification runs before anything is measured, so it can still fill the
  // list. It may also have opened the list itself or removed the window, and then there is nothing
  // more to do.
  if (FDroppedDown || !HandleAllocated()) return;
  FSelBeforeDrop = FList->ItemIndex();
  TCustomForm* form = GetParentForm(this);
  FList->SetParentWindow(form ? form->Handle() : GetAncestor(FHandle, GA_ROOT));
  FList->SetFont(Font());
  HWND lh = FList->Handle();
  // Shows as many rows as there are items, up to the drop-down count, and at least one. With 20
  // items of 16 and a count of 8 that is 128, plus 2 for the border. Variable heights are added up
  // item by item from the start of the list.
  int n = std::clamp(FList->Count(), 1, FDropDownCount);
  int height = 0;
  for (int i = 0; i < n; ++i) height += FList->Count() ? FList->ItemRect(i).Height() : FList->ItemHeight();
  if (FList->Count() == 0) height = FList->ItemHeight();
  height += 2;
  int width = std::max(FWidth, FDroppedWidth);
  RECT wr;
  GetWindowRect(FHandle, &wr);
  int x = wr.left, y = wr.bottom;
  RECT work{0, 0, 0, 0};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // The list opens upwards only if it does not fit below and does fit above. With the screen
  // ending at 1040, a box from 1000 to 1024 and a height of 130, below would end at 1154, so it
  // starts at 870. If neither side has room it stays below.
  if (work.bottom > work.top && y + height > work.bottom && wr.top - height >= work.top) y = wr.top - height;
  SetWindowPos(lh, HWND_TOPMOST, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  if (HasEdit()) {
    // The list opens on the item whose text the edit holds.
    std::string text = Text();
    // FSelBeforeDrop was stored before this, so cancelling returns to the earlier selection and
    // not to this match.
    int match = text.empty() ? -1 : int(Perform(CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(text.c_str())));
    if (match >= 0 && match != FList->ItemIndex()) FList->SetItemIndex(match);
  }
  FList->MakeVisible(std::max(0, FList->ItemIndex()));
  FDroppedDown = true;
  // Tells whether the mouse button is down right now, that is, whether a release is still to come
  // that must not choose an item.
  FList->IgnoreNextUp = GetKeyState(VK_LBUTTON) < 0;
  SetCapture(lh);
  Invalidate();
}

void TCustomComboBox::CloseList(bool Accept) {
  if (!FDroppedDown) return;
  // Cleared before the capture is released, because the release sends WM_CAPTURECHANGED to the
  // list, which would close it a second time as cancelled.
  FDroppedDown = false;
  int chosen = FList->ItemIndex();
  if (FList->HandleAllocated()) {
    if (GetCapture() == FList->Handle()) ReleaseCapture();
    ShowWindow(FList->Handle(), SW_HIDE);
  }
  // Hovering only highlighted; the selection is what the keys or a click chose
  // (FSelBeforeDrop follows the keys while the list is down).
  if (!Accept) FList->SetItemIndex(FSelBeforeDrop);
  NotifyParent(Accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Invalidate();
  NotifyParent(CBN_CLOSEUP);
  // A choice is reported after CBN_CLOSEUP, and only if it differs from FSelBeforeDrop. Moves by
  // the keys were reported when they happened and advanced that value, so they are not reported
  // again.
  if (Accept && chosen != FSelBeforeDrop) {
    UpdateEditText();
    NotifyParent(CBN_SELCHANGE);
  }
  FSelBeforeDrop = FList->ItemIndex();
}

void TCustomComboBox::ListChoose(int Index) {
  if (FStyle == csSimple) {
    SetCurSel(Index, true);
    return;
  }
  // FSelBeforeDrop is left alone on purpose: CloseList compares the new item with it to decide
  // whether to send CBN_SELCHANGE.
  FList->SetItemIndex(Index);
  UpdateEditText();
  CloseList(true);
}

int TCustomComboBox::FindPrefix(const std::string& Prefix, int Start) const {
  int n = FList->Count();
  for (int k = 0; k < n; ++k) {
    // Starts after Start, wraps round and tries Start last: with 4 items and Start 1 the order is
    // 2, 3, 0, 1. A Start of -1 begins at the first item. An empty prefix finds nothing.
    int i = (Start + 1 + k) % n;
    if (StartsWithNoCase(FList->ItemData()[size_t(i)].Text, Prefix)) return i;
  }
  return -1;
}

// Returns true when the key is used up and must not reach the edit or the default handling. F4 and
// Alt with Up or Down open and close the list; Return accepts and Escape cancels, but just while
// it is open, so a closed box leaves both to others.
bool TCustomComboBox::ComboKey(WORD Key, TShiftState Shift) {
  bool alt = Shift.Contains(ssAlt);
  if (Key == VK_F4 && !alt) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (alt && (Key == VK_DOWN || Key == VK_UP)) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (FDroppedDown && (Key == VK_RETURN || Key == VK_ESCAPE)) {
    CloseList(Key == VK_RETURN);
    return true;
  }
  int count = FList->Count();
  if (count == 0) return false;
  int cur = FList->ItemIndex();
  // An open list pages by one less than its visible rows, so 7 with 8 rows. A closed one has no
  // page and moves by 1.
  int page = std::max(1, (FDroppedDown ? std::min(count, FDropDownCount) : 1) - 1);
  int target;
  switch (Key) {
    case VK_UP: target = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: target = cur < 0 ? 0 : cur + 1; break;
    case VK_PRIOR: target = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: target = cur < 0 ? 0 : cur + page; break;
    case VK_HOME:
    case VK_END:
      if (HasEdit() && !FDroppedDown) return false;  // the edit moves its caret
      target = Key == VK_HOME ? 0 : count - 1;
      break;
    default: return false;
  }
  target = std::clamp(target, 0, count - 1);
  if (target != cur) {
    // A closed box reports the change through SetCurSel. With the list open the report waits until
    // FSelBeforeDrop has moved along, so a handler that closes the list does not lose the new
    // selection.
    SetCurSel(target, !FDroppedDown);
    if (FDroppedDown) {
      FList->MakeVisible(target);
      FSelBeforeDrop = target;  // chosen by the keys: closing keeps it
      NotifyParent(CBN_SELCHANGE);
    }
  }
  // Also true at either end of the list where nothing moved, so the key does not go on to the
  // edit.
  return true;
}

void TCustomComboBox::KeyPress(char32_t& Key) {
  TWinControl::KeyPress(Key);
  // With an edit the characters belong there, and completion happens in AutoCompleteEdit.
  if (Key == 0 || HasEdit()) return;
  if (Key < 32) return;
  // A drop-down list selects the item starting with the typed characters.
  unsigned long long now = GetTickCount64();
  if (now - FLastTime > kTypingPause) FFilter.clear();
  FLastTime = now;
  Utf8Append(FFilter, Key);
  int cur = FList->ItemIndex();
  // As in the list box, a longer text tries the current item again by starting one before it,
  // while a single letter moves on to the next match.
  int found = FindPrefix(FFilter, FFilter.size() > 1 && cur >= 0 ? cur - 1 : cur);
  if (found < 0 && FFilter.size() > 1) {
    std::string single;
    size_t pos = 0;
    Utf8Append(single, Utf8Next(FFilter, pos));
    found = FindPrefix(single, cur);
  }
  if (found >= 0 && found != cur) {
    SetCurSel(found, !FDroppedDown);
    if (FDroppedDown) {
      FList->MakeVisible(found);
      FSelBeforeDrop = found;
      NotifyParent(CBN_SELCHANGE);
    }
  }
  Key = 0;
}

void TCustomComboBox::AutoCompleteEdit() {
  if (!FEditHandle || !FAutoComplete) return;
  std::string text = GetWindowTextStr(FEditHandle);
  if (text.empty()) return;
  int found = FindPrefix(text, -1);
  if (found < 0) return;
  // The item is selected (which shows its text) and the part not typed is selected in
  // the edit, so typing on replaces it.
  if (FList->ItemIndex() != found) {
    FList->SetItemIndex(found);
    // Sent before the edit gets its text, because the CBN_SELCHANGE handling may write the item's
    // text itself and would undo the partial selection made below.
    NotifyParent(CBN_SELCHANGE);
  }
  const std::string& item = FList->ItemData()[size_t(found)].Text;
  // Edit positions count UTF-16 units while the strings here are UTF-8, so lengths are converted.
  // After typing "ap" with an item "Apple", the edit shows "Apple" with 2 to 5 selected, and the
  // next character replaces "ple". The text takes on the item's spelling.
  size_t typed = Utf8ToUtf16(text).size();
  FSettingText = true;
  SetWindowText(FEditHandle, item.c_str());
  FSettingText = false;
  SendMessage(FEditHandle, EM_SETSEL, WPARAM(typed), LPARAM(Utf8ToUtf16(item).size()));
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}
void TCustomComboBox::Select() {
  // OnSelect takes precedence: a choice from the list fires OnChange only if no OnSelect is
  // assigned.
  if (OnSelect) OnSelect(this);
  else Change();
}
void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}
void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}
void TCustomComboBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem) OnMeasureItem(this, Index, Height);
}
void TCustomComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) {
  (void)State;
  if (OnDrawItem) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= 0 && Index < FList->Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FList->ItemData()[size_t(Index)].Text);
}

int TCustomComboBox::SelStart() {
  if (!FEditHandle) return 0;
  DWORD start = 0;
  SendMessage(FEditHandle, EM_GETSEL, WPARAM(&start), 0);
  return int(start);
}
void TCustomComboBox::SetSelStart(int Value) {
  // Start and end are the same, so this drops the current selection. Set the start first and the
  // length after it: start 2 and length 3 select 2 to 5.
  if (FEditHandle) SendMessage(FEditHandle, EM_SETSEL, WPARAM(Value), LPARAM(Value));
}
int TCustomComboBox::SelLength() {
  if (!FEditHandle) return 0;
  DWORD start = 0, end = 0;
  SendMessage(FEditHandle, EM_GETSEL, WPARAM(&start), LPARAM(&end));
  return int(end) - int(start);
}
void TCustomComboBox::SetSelLength(int Value) {
  if (FEditHandle) {
    int s = SelStart();
    SendMessage(FEditHandle, EM_SETSEL, WPARAM(s), LPARAM(s + Value));
  }
}
std::string TCustomComboBox::SelText() {
  if (!FEditHandle) return std::string();
  // The selection counts UTF-16 units, so the text is cut in that form and converted back. In
  // "äbc", start 1 and length 2 give "bc", although the first letter takes two bytes in UTF-8.
  // Both values are limited to the text.
  std::u16string t = Utf8ToUtf16(GetWindowTextStr(FEditHandle));
  int s = std::clamp(SelStart(), 0, int(t.size()));
  int l = std::clamp(SelLength(), 0, int(t.size()) - s);
  return Utf16ToUtf8(t.substr(size_t(s), size_t(l)));
}
void TCustomComboBox::SetSelText(const std::string& Value) {
  if (FEditHandle) SendMessage(FEditHandle, EM_REPLACESEL, 1, LPARAM(Value.c_str()));
}
void TCustomComboBox::SelectAll() {
  if (FEditHandle) SendMessage(FEditHandle, EM_SETSEL, 0, -1);
}
void TCustomComboBox::Clear() {
  SetCaption("");
  FList->Clear();
}

LRESULT TCustomComboBox::EditSubclassProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto it = CombosByEdit().find(Wnd);
  // An edit that is no longer registered, as during its destruction, is served by the default edit
  // procedure.
  if (it == CombosByEdit().end()) return EditWindowProc(Wnd, Msg, WParam, LParam);
  TCustomComboBox* combo = it->second;
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  try {
    // Exceptions from event handlers should not pass through the system's message dispatch, so
    // they go to the application's handler. Until the original procedure is known, the default one
    // stands in for it.
    combo->ComboWndProc(m, Wnd, combo->FDefEditProc ? combo->FDefEditProc : &EditWindowProc);
  } catch (const std::exception&) {
    if (Application) Application->HandleException(combo);
    else throw;
  }
  return m.Result;
}

void TCustomComboBox::ComboWndProc(TMessage& Message, HWND ComboWnd, WNDPROC ComboProc) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      Message.Result = CallWindowProc(ComboProc, ComboWnd, Message.Msg, Message.WParam, Message.LParam);
      TCustomForm* form = GetParentForm(this);
      // The form is told that the combo box has the focus, since the edit is not a control it
      // knows.
      if (form) form->SetFocusedControl(this);
      NotifyParent(CBN_SETFOCUS);
      return;
    }
    case WM_KILLFOCUS:
      Message.Result = CallWindowProc(ComboProc, ComboWnd, Message.Msg, Message.WParam, Message.LParam);
      // Focus that moves to the list is part of using the combo box. Anywhere else it cancels the
      // open list.
      if (FDroppedDown && reinterpret_cast<HWND>(Message.WParam) != ListHandle()) CloseList(false);
      NotifyParent(CBN_KILLFOCUS);
      return;
    case WM_GETDLGCODE:
      // The edit's own answer is kept and extended. While the list is open all keys are wanted, so
      // that Return and Escape reach ComboKey instead of the dialog's buttons.
      Message.Result = CallWindowProc(ComboProc, ComboWnd, Message.Msg, Message.WParam, Message.LParam) |
                       DLGC_WANTARROWS | (FDroppedDown ? UINT(DLGC_WANTALLKEYS) : 0u);
      return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // The event comes first and may take the key, then the combo box's own keys, and what is
      // left goes to the edit.
      if (DoKeyDown(Message)) return;
      if (ComboKey(WORD(Message.WParam), KeyDataToShiftState(Message.LParam))) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(Message)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(Message)) return;
      if (Message.WParam == VK_RETURN || Message.WParam == VK_ESCAPE) return;  // no beep in the edit
      // Marks the change that follows as typed. Backspace is below 32 and does not count,
      // otherwise a deleted ending would be completed again at once.
      FTypedChar = Message.WParam >= 32;
      break;
    case WM_LBUTTONDOWN:
      if (FDroppedDown) CloseList(false);
      break;
    default: break;
  }
  Message.Result = CallWindowProc(ComboProc, ComboWnd, Message.Msg, Message.WParam, Message.LParam);
  FTypedChar = false;
  // The edit has taken the character and its EN_CHANGE has set this flag during the call above.
  // Completion runs before the notifications, so handlers see the completed text.
  if (FPendingChange) {
    FPendingChange = false;
    AutoCompleteEdit();
    NotifyParent(CBN_EDITUPDATE);
    NotifyParent(CBN_EDITCHANGE);
  }
}

void TCustomComboBox::SendOwnerDraw(UINT Msg, LPARAM Struct) {
  UINT id = HandleAllocated() ? UINT(GetWindowLongPtr(FHandle, GWLP_ID)) : 0;
  // The structure may come from the inner list and carry its type. It is restamped so that the
  // receiver sees one combo box for the rows of the list as well as for the field.
  if (Msg == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(Struct);
    dis->CtlType = ODT_COMBOBOX;
    dis->CtlID = id;
    dis->hwndItem = FHandle;
  } else {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(Struct);
    mis->CtlType = ODT_COMBOBOX;
    mis->CtlID = id;
  }
  HWND parent = HandleAllocated() && (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) ? GetParent(FHandle) : nullptr;
  if (parent) SendMessage(parent, Msg, WPARAM(id), Struct);
  else Perform(CN_BASE + Msg, 0, Struct);
}

void TCustomComboBox::PaintWindow(HDC DC) {
  RECT client = ToRECT(ClientRect());
  FillRect(DC, &client, Brush()->GetHandle());
  if (FStyle != csSimple) {
    RECT b = ToRECT(ButtonRect());
    HTHEME theme = IsThemeActive() ? OpenThemeData(FHandle, "combobox") : nullptr;
    if (theme) {
      int state = !Enabled() ? CBXS_DISABLED : FDroppedDown ? CBXS_PRESSED : CBXS_NORMAL;
      DrawThemeBackground(theme, DC, CP_DROPDOWNBUTTON, state, &b, nullptr);
      CloseThemeData(theme);
    } else {
      UINT flags = DFCS_SCROLLCOMBOBOX;
      if (FDroppedDown) flags |= DFCS_PUSHED | DFCS_FLAT;
      if (!Enabled()) flags |= DFCS_INACTIVE;
      DrawFrameControl(DC, &b, DFC_SCROLL, flags);
    }
  }
  // The edit is a window of its own and paints the text; what is left here is the field of the
  // styles without one.
  if (HasEdit()) return;
  // The field of a drop-down list: the selected item, highlighted while focused.
  RECT field{client.left + 2, client.top + 2, ButtonRect().Left - 2, client.bottom - 2};
  if (field.right <= field.left) return;
  int index = FList->ItemIndex();
  // While the list is open the highlight shows there and not in the field.
  bool focused = Focused() && !FDroppedDown;
  // Tells a drawing handler that this is the field and not a row of the list. With nothing
  // selected the item number is -1 and DrawOwnerDrawItem paints just the background.
  UINT state = ODS_COMBOBOXEDIT;
  if (focused) state |= ODS_SELECTED | ODS_FOCUS;
  if (!Enabled()) state |= ODS_DISABLED;
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_COMBOBOX;
  dis.CtlID = UINT(GetDlgCtrlID(FHandle));
  dis.itemID = UINT(index);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state;
  dis.hwndItem = FHandle;
  dis.hDC = DC;
  dis.rcItem = field;
  dis.itemData = index >= 0 ? FList->ItemData()[size_t(index)].Data : 0;
  if (IsOwnerDraw()) {
    SendOwnerDraw(WM_DRAWITEM, LPARAM(&dis));
    return;
  }
  // The plain drop-down list draws its text directly and does not go through DrawItem. The font is
  // put back at the end because the DC belongs to the caller.
  HFONT oldFont = HFONT(SelectObject(DC, Font()->GetHandle()));
  if (focused) {
    HBRUSH hl = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
    FillRect(DC, &field, hl);
    DeleteObject(hl);
    SetTextColor(DC, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(DC, Enabled() ? ColorToRGB(Font()->GetColor()) : GetSysColor(COLOR_GRAYTEXT));
  }
  SetBkMode(DC, TRANSPARENT);
  if (index >= 0) {
    RECT t{field.left + 2, field.top, field.right, field.bottom};
    std::string text = FList->ItemData()[size_t(index)].Text;
    DrawText(DC, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (focused) DrawFocusRect(DC, &field);
  SelectObject(DC, oldFont);
}

// The items, the selection and the heights: the list's, kept in step with the field.
bool TCustomComboBox::ComboItemMessage(TMessage& Message) {
  switch (Message.Msg) {
    // Items live in the list, so most messages are passed on under their LB_ names. Error results
    // need no translation, as LB_ERR and CB_ERR are both -1. Removing items also repaints the
    // field, whose item may be gone.
    case CB_ADDSTRING: Message.Result = FList->Perform(LB_ADDSTRING, Message.WParam, Message.LParam); return true;
    case CB_INSERTSTRING: Message.Result = FList->Perform(LB_INSERTSTRING, Message.WParam, Message.LParam); return true;
    case CB_DELETESTRING: Message.Result = FList->Perform(LB_DELETESTRING, Message.WParam, Message.LParam); Invalidate(); return true;
    case CB_RESETCONTENT:
      FList->ResetContent();
      if (FEditHandle) SetWindowText(FEditHandle, "");
      Invalidate();
      return true;
    case CB_GETCOUNT: Message.Result = FList->Count(); return true;
    case CB_GETLBTEXT: Message.Result = FList->Perform(LB_GETTEXT, Message.WParam, Message.LParam); return true;
    case CB_GETLBTEXTLEN: Message.Result = FList->Perform(LB_GETTEXTLEN, Message.WParam, 0); return true;
    case CB_GETITEMDATA: Message.Result = FList->Perform(LB_GETITEMDATA, Message.WParam, 0); return true;
    case CB_SETITEMDATA: Message.Result = FList->Perform(LB_SETITEMDATA, Message.WParam, Message.LParam); return true;
    case CB_FINDSTRING: Message.Result = FList->Perform(LB_FINDSTRING, Message.WParam, Message.LParam); return true;
    case CB_FINDSTRINGEXACT: Message.Result = FList->Perform(LB_FINDSTRINGEXACT, Message.WParam, Message.LParam); return true;
    case CB_SELECTSTRING: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      int found = FindPrefix(s ? s : "", int(Message.WParam));
      if (found >= 0) SetCurSel(found, false);
      Message.Result = found < 0 ? CB_ERR : found;
      return true;
    }
    case CB_GETCURSEL: Message.Result = FList->ItemIndex(); return true;
    case CB_SETCURSEL: {
      int i = int(Message.WParam);
      SetCurSel(i, false);
      // Keeps a selection made by the program while the list is open: cancelling then returns to
      // this one and not to the older one.
      FSelBeforeDrop = FList->ItemIndex();
      Message.Result = (i < 0 || i >= FList->Count()) ? CB_ERR : i;
      return true;
    }
    case CB_SETITEMHEIGHT: {
      int h = int(Message.LParam);
      if (h <= 0 || h > 255) {
        Message.Result = CB_ERR;
        return true;
      }
      // Index -1 means the field and not an item. Its height decides the height of the whole box,
      // so the bounds are calculated again.
      if (int(Message.WParam) == -1) {
        FEditHeight = h;
        SetBounds(FLeft, FTop, FWidth, FHeight);
      } else if (FStyle == csOwnerDrawVariable) {
        FList->Perform(LB_SETITEMHEIGHT, Message.WParam, h);
      } else {
        FItemHeight = h;
        FList->SetItemHeight(h);
      }
      return true;
    }
    case CB_GETITEMHEIGHT:
      // Without a height of its own the field is 2 higher than an item, the same rule as in
      // SetBounds.
      Message.Result = int(Message.WParam) == -1 ? (FEditHeight > 0 ? FEditHeight : ItemHeight() + 2)
                                                 : FList->Perform(LB_GETITEMHEIGHT, Message.WParam, 0);
      return true;
    default: return false;
  }
}

// The drop-down, the edit field's selection and limit, the list's top, and what the box
// tells of its parts.
bool TCustomComboBox::ComboStateMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CB_SHOWDROPDOWN: SetDroppedDown(Message.WParam != 0); Message.Result = 1; return true;
    case CB_GETDROPPEDSTATE: Message.Result = FDroppedDown ? 1 : 0; return true;
    // The list is never narrower than the box, so the result may be larger than the requested
    // width.
    case CB_SETDROPPEDWIDTH: FDroppedWidth = int(Message.WParam); Message.Result = std::max(FDroppedWidth, FWidth); return true;
    case CB_GETDROPPEDWIDTH: Message.Result = std::max(FDroppedWidth, FWidth); return true;
    case CB_GETEDITSEL: Message.Result = FEditHandle ? SendMessage(FEditHandle, EM_GETSEL, Message.WParam, Message.LParam) : CB_ERR; return true;
    case CB_SETEDITSEL:
      if (!FEditHandle) {
        Message.Result = CB_ERR;
        return true;
      }
      // The two positions are packed as 16-bit values and read as signed ones, so that 0xFFFF
      // arrives as -1. Start 0 with end -1 selects the whole text.
      SendMessage(FEditHandle, EM_SETSEL, WPARAM(SHORT(LOWORD(Message.LParam))), LPARAM(SHORT(HIWORD(Message.LParam))));
      Message.Result = 1;
      return true;
    case CB_LIMITTEXT: SetMaxLength(int(Message.WParam)); Message.Result = 1; return true;
    case CB_GETTOPINDEX: Message.Result = FList->TopIndex(); return true;
    case CB_SETTOPINDEX: FList->SetTopIndex(int(Message.WParam)); return true;
    case CB_SETMINVISIBLE: SetDropDownCount(int(Message.WParam)); Message.Result = 1; return true;
    case CB_GETMINVISIBLE: Message.Result = FDropDownCount; return true;
    // Accepted and answered with 0; the settings have no effect here.
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
    case CB_INITSTORAGE:
    case CB_SETLOCALE:
    case CB_GETLOCALE: Message.Result = 0; return true;
    case CB_GETDROPPEDCONTROLRECT: {
      if (auto* r = reinterpret_cast<RECT*>(Message.LParam)) {
        GetWindowRect(FHandle, r);
        if (FList->HandleAllocated() && FDroppedDown) {
          RECT lr;
          GetWindowRect(FList->Handle(), &lr);
          r->bottom = std::max(r->bottom, lr.bottom);
        }
      }
      Message.Result = 1;
      return true;
    }
    case CB_GETCOMBOBOXINFO: {
      if (auto* info = reinterpret_cast<COMBOBOXINFO*>(Message.LParam)) {
        info->hwndCombo = FHandle;
        info->hwndItem = FEditHandle;
        info->hwndList = ListHandle();
        info->rcButton = ToRECT(ButtonRect());
        TRect c = ClientRect();
        info->rcItem = RECT{2, 2, ButtonRect().Left - 2, c.Bottom - 2};
        info->stateButton = FDroppedDown ? 0x8 : 0;
      }
      Message.Result = 1;
      return true;
    }
    default: return false;
  }
}

// The text (the edit's, or the selected item's) and the font.
bool TCustomComboBox::ComboTextMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETTEXT: {
      const char* s = reinterpret_cast<const char*>(Message.LParam);
      std::string text = s ? s : "";
      // The text has three homes: the edit if there is one, FText while there is no window to hold
      // it, and otherwise the selected item. In the last case the text selects the item that
      // equals it apart from case, an empty text clears the selection, and an unknown one leaves
      // it as it is.
      if (FEditHandle) {
        Message.Result = SendMessage(FEditHandle, WM_SETTEXT, 0, LPARAM(text.c_str()));
      } else if (HasEdit() || !HandleAllocated()) {
        FText = text;
        Message.Result = 1;
      } else {
        int found = FList->Items()->IndexOf(text);
        if (found >= 0 || text.empty()) SetCurSel(found, false);
        Message.Result = found >= 0 || text.empty() ? 1 : CB_ERR;
      }
      TWinControl::DefaultHandler(Message);
      Message.Result = 1;
      return true;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      std::string text;
      if (FEditHandle) text = GetWindowTextStr(FEditHandle);
      else if (HasEdit() || !HandleAllocated()) text = FText;
      else if (FList->ItemIndex() >= 0) text = FList->ItemData()[size_t(FList->ItemIndex())].Text;
      if (Message.Msg == WM_GETTEXTLENGTH) {
        Message.Result = LRESULT(text.size());
        return true;
      }
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      int size = int(Message.WParam);
      if (!buffer || size <= 0) {
        Message.Result = 0;
        return true;
      }
      // Room is kept for the closing zero, and the size counts bytes: "Hello" into a buffer of 4
      // gives "Hel" and the result 3.
      int n = std::min<int>(int(text.size()), size - 1);
      std::memcpy(buffer, text.data(), size_t(n));
      buffer[n] = 0;
      Message.Result = n;
      return true;
    }
    case WM_SETFONT:
      if (FEditHandle) SendMessage(FEditHandle, WM_SETFONT, Message.WParam, Message.LParam);
      return true;
    case CM_FONTCHANGED:
      TWinControl::WndProc(Message);
      FList->SetFont(Font());
      if (FEditHandle) SendMessage(FEditHandle, WM_SETFONT, WPARAM(Font()->GetHandle()), 1);
      // The height of the box follows the font through the list's item height, so the bounds are
      // calculated again after the list has the new font.
      SetBounds(FLeft, FTop, FWidth, FHeight);
      return true;
    default: return false;
  }
}

// Notifications from the edit, reflected notifications and owner drawing. A command from
// another window goes on to the inherited handler.
bool TCustomComboBox::ComboNotificationMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND:
      // Only the edit's commands are used up. Others come from controls placed on the combo box
      // and go on.
      if (FEditHandle && reinterpret_cast<HWND>(Message.LParam) == FEditHandle) {
        if (HIWORD(Message.WParam) == EN_CHANGE && !FSettingText) {
          // A typed character is completed once the edit has taken it (ComboWndProc).
          if (FTypedChar) {
            FPendingChange = true;
          } else {
            // Changes without a typed character, such as pasting or deleting, are reported at once
            // and not completed.
            NotifyParent(CBN_EDITUPDATE);
            NotifyParent(CBN_EDITCHANGE);
          }
        }
        return true;
      }
      return false;
    case CN_COMMAND:
      switch (HIWORD(Message.WParam)) {
        case CBN_DBLCLK: DblClick(); break;
        case CBN_EDITCHANGE: Change(); break;
        case CBN_DROPDOWN: DropDown(); break;
        case CBN_SELCHANGE:
          if (HasEdit()) {
            int i = FList->ItemIndex();
            if (i >= 0 && FEditHandle) {
              std::string t = FList->ItemData()[size_t(i)].Text;
              // The edit shows the chosen item before Click and Select run, so their handlers can
              // read the text. It is written only when different, since writing it would reset the
              // caret and the selection in the edit.
              if (GetWindowTextStr(FEditHandle) != t) {
                FSettingText = true;
                SetWindowText(FEditHandle, t.c_str());
                FSettingText = false;
              }
            }
          }
          Click();
          Select();
          break;
        case CBN_CLOSEUP: CloseUp(); break;
      }
      return true;
    case CN_MEASUREITEM:
      MeasureOwnerDrawItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam), FItemHeight,
                           FStyle == csOwnerDrawVariable, [this](int Index, int& Height) { MeasureItem(Index, Height); });
      return true;
    case CN_DRAWITEM:
      DrawOwnerDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam), *FCanvas, Font(), Brush(),
                        [this](int Index, const TRect& Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
      Message.Result = 1;
      return true;
    default: return false;
  }
}

// Input, focus, size and state on the combo box's own window. Cancelling a mode closes
// the list and goes on to the inherited handler.
bool TCustomComboBox::ComboInputMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (FDroppedDown ? UINT(DLGC_WANTALLKEYS) : 0u);
      return true;
    case WM_SETFOCUS:
      // The focus goes on to the edit. ComboWndProc reports CBN_SETFOCUS from there, so it is not
      // sent here as well.
      if (FEditHandle) {
        ::SetFocus(FEditHandle);
        SendMessage(FEditHandle, EM_SETSEL, 0, -1);
        return true;
      }
      TWinControl::WndProc(Message);
      NotifyParent(CBN_SETFOCUS);
      Invalidate();
      return true;
    case WM_KILLFOCUS:
      TWinControl::WndProc(Message);
      if (FDroppedDown && reinterpret_cast<HWND>(Message.WParam) != ListHandle()) CloseList(false);
      // With an edit this is just the focus passing through to it, and the edit reports its own
      // loss of focus.
      if (!FEditHandle) NotifyParent(CBN_KILLFOCUS);
      Invalidate();
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (DoKeyDown(Message)) return true;
      if (ComboKey(WORD(Message.WParam), KeyDataToShiftState(Message.LParam))) return true;
      DefaultHandler(Message);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (CanFocus() && !Focused()) SetFocus();
      TRect b = ButtonRect();
      int x = Message.XPos(), y = Message.YPos();
      bool onButton = x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom;
      // Without an edit the whole field acts as the button. With one, only the button opens the
      // list.
      if (FStyle != csSimple && (onButton || !HasEdit())) {
        SetDroppedDown(!FDroppedDown);
        // The release of this press is not a choice in the list.
        if (FDroppedDown) FList->IgnoreNextUp = true;
      }
      TWinControl::WndProc(Message);
      return true;
    }
    case WM_SIZE:
      TWinControl::WndProc(Message);
      LayoutEdit();
      return true;
    case WM_ERASEBKGND: Message.Result = 1; return true;
    case CM_ENABLEDCHANGED:
      TWinControl::WndProc(Message);
      // The edit is a separate window and would still take input if only the box were disabled.
      if (FEditHandle) EnableWindow(FEditHandle, Enabled() ? TRUE : FALSE);
      return true;
    case CM_CANCELMODE:
      // A cancel that comes from the combo box itself leaves the list open. The result is false in
      // either case, so the inherited handler sees the message too.
      if (FDroppedDown && reinterpret_cast<TControl*>(Message.LParam) != this) CloseList(false);
      return false;
    default: return false;
  }
}

// Group handlers may decline: a WM_COMMAND from another window and CM_CANCELMODE come back with
// false and continue to the inherited procedure. As in the list box, a message handled in a group
// has to be listed here as well.
void TCustomComboBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CB_ADDSTRING: case CB_INSERTSTRING: case CB_DELETESTRING: case CB_RESETCONTENT: case CB_GETCOUNT:
    case CB_GETLBTEXT: case CB_GETLBTEXTLEN: case CB_GETITEMDATA: case CB_SETITEMDATA: case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: case CB_SELECTSTRING: case CB_GETCURSEL: case CB_SETCURSEL:
    case CB_SETITEMHEIGHT: case CB_GETITEMHEIGHT:
      if (ComboItemMessage(Message)) return;
      break;
    case CB_SHOWDROPDOWN: case CB_GETDROPPEDSTATE: case CB_SETDROPPEDWIDTH: case CB_GETDROPPEDWIDTH:
    case CB_GETEDITSEL: case CB_SETEDITSEL: case CB_LIMITTEXT: case CB_GETTOPINDEX: case CB_SETTOPINDEX:
    case CB_SETMINVISIBLE: case CB_GETMINVISIBLE: case CB_SETEXTENDEDUI: case CB_GETEXTENDEDUI:
    case CB_INITSTORAGE: case CB_SETLOCALE: case CB_GETLOCALE: case CB_GETDROPPEDCONTROLRECT:
    case CB_GETCOMBOBOXINFO:
      if (ComboStateMessage(Message)) return;
      break;
    case WM_SETTEXT: case WM_GETTEXT: case WM_GETTEXTLENGTH: case WM_SETFONT: case CM_FONTCHANGED:
      if (ComboTextMessage(Message)) return;
      break;
    case WM_COMMAND: case CN_COMMAND: case CN_MEASUREITEM: case CN_DRAWITEM:
      if (ComboNotificationMessage(Message)) return;
      break;
    case WM_GETDLGCODE: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_KEYDOWN: case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_SIZE: case WM_ERASEBKGND: case CM_ENABLEDCHANGED:
    case CM_CANCELMODE:
      if (ComboInputMessage(Message)) return;
      break;
    default: break;
  }
  TWinControl::WndProc(Message);
}

