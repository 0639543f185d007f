// The detail drop-down: detail items, the item selector in the pop-up with rows this unit
// sizes and paints, the keys open and closed, the typed lookup and the completion.
#include "editors/DizDetailDropDown.h"

#include <algorithm>

#include "foundation/Deahtml.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

namespace DizDropDown {

namespace {
// GetKeyState reports a held key in its high bit and the toggle state in its low bit, so the mask
// keeps a toggled but released key from counting as held.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// HTMLDrawEx reports links, sizes and hit areas through reference parameters. A painted row needs
// none of them, so they land in locals that are dropped on return.
void DrawNotes(TCanvas* C, const std::string& Text, const TRect& R, TCustomImageList* Images) {
  std::string anchor, plain, focused, title, id, value, type;
  int ex = 0, ey = 0, links = 0, hit = 0;
  TRect hot, ctl;
  HTMLDrawEx(C, Text, R, Images, 0, 0, -1, -1, 1, false, false, false, false, true, false, true, false, 1.0, clBlue,
             clNone, clNone, clGray, anchor, plain, focused, title, ex, ey, links, hit, hot, ctl, id, value, type,
             nullptr, nullptr, nullptr);
}
}  // namespace

// Caret positions and lengths are counted in UTF-16 units, the unit the edit's messages use, while
// the prefix comparison runs on upper-cased UTF-8. The typed part goes back into the text as it
// was typed, so its letter case survives a match.
int CompleteEditText(TDizCustomDropDown* Edit, int Count, const std::function<std::string(int)>& UpperEntry,
                     const std::function<std::string(int)>& Entry, int& KeyLength) {
  KeyLength = 0;
  if (!Edit->HandleAllocated()) return -1;
  int lp = int(Utf8ToUtf16(Edit->Prefix()).size());
  std::u16string text = Utf8ToUtf16(Edit->Text());
  // The edit's caret counts the prefix as well. With a prefix of 2 units and SelStart 5 the caret
  // is 3 units into the text; a caret inside the prefix clamps to 0, which gives an empty key and
  // no completion.
  int caret = std::clamp(Edit->SelStart() - lp, 0, int(text.size()));
  std::u16string typed = text.substr(0, size_t(caret));
  std::string key = AnsiUpperCase(Utf16ToUtf8(typed));
  if (key.empty()) return -1;
  for (int i = 0; i < Count; ++i) {
    if (UpperEntry(i).compare(0, key.size(), key) != 0) continue;
    // The whole rest of the entry follows the typed part, however long it is.
    std::u16string entry = Utf8ToUtf16(Entry(i));
    // Typing "ber" against the entry "Berlin" gives "berlin" with "lin" selected. The min keeps
    // substr from throwing when the entry has fewer units than the typed text.
    std::u16string full = typed + entry.substr(std::min(typed.size(), entry.size()));
    KeyLength = int(typed.size());
    Edit->SetText(Utf16ToUtf8(full));
    // The selection is anchored at the end of the text and its active end lies behind the typed
    // part, so the next typed character replaces the proposed rest.
    SendMessage(Edit->Handle(), EM_SETSEL, WPARAM(lp + int(full.size())), LPARAM(lp + KeyLength));
    return i;
  }
  // Without a match the text is rewritten only if something followed the caret. With the caret at
  // the end it stays untouched and no needless change is raised.
  if (typed.size() != text.size()) {
    Edit->SetText(Utf16ToUtf8(typed));
    SendMessage(Edit->Handle(), EM_SETSEL, WPARAM(lp + caret), LPARAM(lp + caret));
  }
  return -1;
}

// Changes is taken by reference so that it can be read again after Base has run. A count that
// moved means Change has already seen the new text, and a second run is avoided.
void TypeCharCompleting(TDizCustomDropDown* Edit, TMessage& Message, const unsigned& Changes,
                        const std::function<void(TMessage&)>& Base, const std::function<void()>& Change) {
  const std::string before = Edit->Text();
  const unsigned runs = Changes;
  Base(Message);
  if (Changes == runs && Edit->HandleAllocated() && Edit->Text() != before) Change();
}

// ---- items ----------------------------------------------------------------------------

TDetailItem::TDetailItem(TCollection* Collection) : TCollectionItem(nullptr), FImage(std::make_unique<TPicture>()) {
  // The item joins the collection only here, when its own members, FImage among them, are already
  // built, so whatever runs on joining meets a complete item.
  SetCollection(Collection);
}

TDetailItem::~TDetailItem() = default;

// Caption and image index go through their setters, which report a change to the collection; the
// other fields are taken over directly. FImage remains this item's own picture object. A source of
// another type is left to the base class.
void TDetailItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TDetailItem*>(Source)) {
    SetCaption(s->FCaption);
    SetImageIndex(s->FImageIndex);
    FImage->Assign(s->FImage.get());
    FNotes = s->FNotes;
    FEnabled = s->FEnabled;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TDetailItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  // This notice is what moves the collection's generation on. Without it UpperCaptions would keep
  // the old caption and the completion would match against it.
  Changed(false);
}

void TDetailItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

// The item class handed to the base decides what Add and Insert create, and the static casts in
// the header rely on it being TDetailItem.
TDetailItems::TDetailItems(TPersistent* AOwner) : TCollection(ItemClassOf<TDetailItem>()), FOwner(AOwner) {}

int TDetailItems::IndexOf(const std::string& Text) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Caption() == Text) return i;
  return -1;
}

// ---- the drop-down ----------------------------------------------------------------------

TDizDetailDropDown::TDizDetailDropDown(TComponent* AOwner)
    : TDizCustomDropDown(AOwner),
      FItems(std::make_unique<TDetailItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)),
      FCaptionFont(std::make_unique<TFont>()),
      FNotesFont(std::make_unique<TFont>()) {
  FItems->OnChange = [](TObject*) {};
  FCaptionFont->Assign(Font());
  FNotesFont->Assign(Font());
  SetEditorEnabled(true);
  SetDropDownEnabled(true);
  SetAutoSize(false);
  // The timer is owned by this component and works as a one-shot: its handler stops it, then
  // empties the typed lookup so that the next key starts a new search.
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(500);
  FTimer->SetOnTimer([this](TObject*) {
    FTimer->SetEnabled(false);
    FLookup.clear();
  });
  // While the base constructor runs, virtual calls don't reach this class. A pop-up form made
  // there therefore has no selector yet, and the override is called here to add it.
  if (DropDownForm() && !FSelector) CreateDropDownForm();
}

// The handler uses FTimer and FLookup, so the timer is stopped before the members are destroyed;
// the timer object itself is owned as a component.
TDizDetailDropDown::~TDizDetailDropDown() { FTimer->SetEnabled(false); }

// This can run more than once. The selector and its handlers are made on the first run that has a
// form; later runs only renew the colour and hand the same selector over as the pop-up's control.
void TDizDetailDropDown::CreateDropDownForm() {
  TDizCustomDropDown::CreateDropDownForm();
  if (!FDropDownForm) return;
  if (!FSelector) {
    FSelector = new TDizCustomItemSelector(this);
    FSelector->SetParent(FDropDownForm);
    FSelector->SetSelectorType(stImage);
    FSelector->SetBounds(0, 0, FSelector->Width(), 150);
    FSelector->SetDoubleBuffered(true);
    FSelector->OnDrawItem = [this](TObject* S, TCanvas* C, TRect R, int I) { DrawItem(S, C, R, I); };
    FSelector->OnItemSize = [this](TObject* S, TSize& Size) { ItemSize(S, Size); };
    FSelector->OnResize = [this](TObject*) { FSelector->UpdateSelectorPanel(); };
    FSelector->UpdateSelectorPanel();
  }
  FSelector->SetColor(DropDownColor);
  FSelector->UpdateSelectorPanel();
  SetControl(FSelector);
}

// The list's items are set from the drop-down's each time it drops down. The items the
// list already has are reused, set to what a new item would hold, instead of freeing every
// item and making it again: with a long list that was most of showing it.
void TDizDetailDropDown::AssignedItemsToItemSelector() {
  TSelectorItems* items = FSelector->Items();
  const int count = FItems->Count();
  items->BeginUpdate();
  while (items->Count() > count) items->Delete(items->Count() - 1);
  // With 5 rows in the list and 3 items, rows 4 and 3 have been deleted and rows 0 to 2 are
  // overwritten. With 3 rows and 5 items, three are overwritten and two added. Every property a
  // row could still hold from its former item must be set here.
  for (int i = 0; i < count; ++i) {
    TDetailItem* src = FItems->Items(i);
    TSelectorItem* it = i < items->Count() ? items->Items(i) : items->Add();
    it->SetCaption(src->Caption());
    it->SetImage(src->Image());
    it->SetImageIndex(src->ImageIndex());
    it->SetColor(clNone);
    it->SetEnabled(true);
    it->SetHint(std::string());
  }
  items->EndUpdate();
}

void TDizDetailDropDown::SetSelectorProperties() {
  if (!FSelector) return;
  // The handler is detached while the list is filled and positioned. Otherwise setting the index
  // could count as a choice by the user, rewrite the text and close the pop-up.
  FSelector->OnItemSelect = nullptr;
  FSelector->SetColumns(1);
  FSelector->SetImages(Images());
  FSelector->SetItemLayout(FLayout);
  FSelector->SetColor(DropDownColor);
  FSelector->ItemAppearance()->Assign(FItemAppearance.get());
  AssignedItemsToItemSelector();
  FSelector->UpdateSelectorPanel();
  // The index is set after the items are in place, since it refers to a row that must already
  // exist.
  FSelector->SetItemIndex(FItemIndex);
  FSelector->OnItemSelect = [this](TObject* Sender) { OnSelectorItemSelect(Sender); };
}

// The choice held at opening is kept in FSavedIndex, because moving through the open list changes
// FItemIndex at once and a cancelled close has to return to it.
void TDizDetailDropDown::BeforeDropDown() {
  TDizCustomDropDown::BeforeDropDown();
  SetSelectorProperties();
  FSavedIndex = FItemIndex;
}

void TDizDetailDropDown::UpdateDropDownSize() {
  if (FSelector) {
    // Alignment is switched off first, as an aligned control takes its size from its parent and
    // would not keep the width and height set here. A DropDownWidth or DropDownHeight of 0 or less
    // means automatic: the editor's own width, and a height of 100.
    FSelector->SetAlign(alNone);
    if (DropDownWidth <= 0) FSelector->SetWidth(Width());
    if (DropDownHeight <= 0) FSelector->SetHeight(100);
  }
  TDizCustomDropDown::UpdateDropDownSize();
}

void TDizDetailDropDown::AfterDropDown() {
  TDizCustomDropDown::AfterDropDown();
  // The list was scrolled to the selection while it was prepared, before the pop-up took
  // its size and placed the list between its strips: it is scrolled to it again as shown.
  if (FSelector) FSelector->ScrollItemInView(FSelector->GetItemIndex());
}

void TDizDetailDropDown::OnDropDownSizing(TObject* Sender) {
  TDizCustomDropDown::OnDropDownSizing(Sender);
  if (FSelector) FSelector->UpdateSelectorPanel();
}

void TDizDetailDropDown::DoHideDropDown(bool Cancelled) {
  TDizCustomDropDown::DoHideDropDown(Cancelled);
  // The saved choice goes back through SetItemIndex, so the text, the painting and OnSelect follow
  // it.
  if (Cancelled && FSelector && FSavedIndex != -1) SetItemIndex(FSavedIndex);
}

void TDizDetailDropDown::OnSelectorItemSelect(TObject*) {
  SetItemIndex(FSelector->GetItemIndex());
  // SetItemIndex returns early when the row is already the chosen one, so the text is set here as
  // well. If row 2 is chosen, the user types over its caption and then picks row 2 again, this
  // brings the caption back.
  if (FItemIndex >= 0) {
    bool was = FCompletionEnabled;
    FCompletionEnabled = false;
    SetText(FItems->Items(FItemIndex)->Caption());
    FCompletionEnabled = was;
    SelectAll();
  }
  // FInternalSelect is set while keys move the selection; only a choice made without it, such as a
  // click, closes the pop-up.
  if (!FInternalSelect) DoHideDropDown(false);
}

// Any negative index is treated as -1, and an index past the last item is ignored. Setting the
// index already held does nothing: the text is not rewritten and OnSelect is not raised.
void TDizDetailDropDown::SetItemIndex(int Index) {
  if (Index < 0) Index = -1;
  if (Index == FItemIndex || Index >= FItems->Count()) return;
  // The index is stored before the text is set and OnSelect runs, so handlers reading ItemIndex
  // see the new choice.
  FItemIndex = Index;
  // The text is set by the choice, not typed: it is not completed again.
  bool was = FCompletionEnabled;
  FCompletionEnabled = false;
  SetText(Index < 0 ? std::string() : FItems->Items(Index)->Caption());
  FCompletionEnabled = was;
  SelectAll();
  Invalidate();
  if (FSelector) FSelector->Invalidate();
  if (OnSelect) OnSelect(this);
}

void TDizDetailDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TDizDetailDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

void TDizDetailDropDown::SelectNext() {
  if (FItems->Count() == 0) return;
  // With nothing chosen the move lands on the first item; at the last item the index would equal
  // the count, so the choice stays.
  int i = FItemIndex < 0 ? 0 : FItemIndex + 1;
  if (i < FItems->Count()) SetItemIndex(i);
}

void TDizDetailDropDown::SelectPrevious() {
  if (FItems->Count() == 0) return;
  // With nothing chosen this also lands on the first item. From item 0 the result is -1, which is
  // not passed on, as SetItemIndex would take it as a request to clear the choice.
  int i = FItemIndex < 0 ? 0 : FItemIndex - 1;
  if (i >= 0) SetItemIndex(i);
}

void TDizDetailDropDown::SetComponentStyle(DUZERazav AStyle) {
  TDizCustomDropDown::SetComponentStyle(AStyle);
  // The style is applied to FItemAppearance; the list receives it when SetSelectorProperties next
  // assigns that object to the selector.
  SetAppearanceStyle(FItemAppearance.get(), AStyle);
}

void TDizDetailDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TDizCustomDropDown::SetSelectionColorStyle(Value);
  if (FSelector) FSelector->ItemAppearance()->SetColorStyle(Value);
}

// ---- rows -------------------------------------------------------------------------------

void TDizDetailDropDown::ItemSize(TObject*, TSize& ASize) {
  // The row width is the pop-up's width less a visible scroll bar, both borders and 4 pixels. With
  // a width of 200, a 17 pixel bar and 1 pixel borders it is 200 - 17 - 6 = 177.
  int w = DropDownWidth > 0 ? DropDownWidth : (FDropDownForm ? FDropDownForm->Width() : Width());
  if (FSelector && FSelector->VertScrollBar()->IsScrollBarVisible()) w -= GetSystemMetrics(SM_CXVSCROLL);
  w -= 2 * GetSystemMetrics(SM_CXBORDER) + 4;
  ASize = TSize{std::max(w, 0), FItemHeight};
}

void TDizDetailDropDown::DrawItem(TObject*, TCanvas* C, TRect R, int Index) {
  // A handler here takes over the whole row: no picture, caption or notes are painted after it,
  // and it is not told the row index.
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, C, R);
    return;
  }
  if (Index < 0 || Index >= FItems->Count()) return;
  TDetailItem* item = FItems->Items(Index);
  const std::string& caption = item->Caption();
  TGraphic* g = item->Image()->GetGraphic();
  bool picture = g && !g->GetEmpty();
  // The item's own picture comes first; the image list is used only when that picture is missing
  // or empty.
  if (!picture && Images() && item->ImageIndex() >= 0) {
    int iw = Images()->GetWidth(), ih = Images()->GetHeight();
    // Without a caption the image is centred: in a row 200 wide a 16 pixel image starts at 92.
    // With a caption it starts at 2, and the text begins at 16 + 4 + 4 = 24.
    int x = caption.empty() ? R.Left + (R.Width() - iw) / 2 : R.Left + 2;
    Images()->Draw(C, x, R.Top + (R.Height() - ih) / 2, item->ImageIndex(), true);
    R.Left += iw + 4;
  } else if (picture) {
    if (auto* b = dynamic_cast<TBitmap*>(g)) b->SetTransparent(true);
    int gw = g->GetWidth(), gh = g->GetHeight();
    int x = caption.empty() ? R.Left + (R.Width() - gw) / 2 : R.Left + 2;
    C->Draw(x, R.Top + (R.Height() - gh) / 2, g);
    R.Left += gw + 4;
  }
  bool hot = FSelector && FSelector->GetItemHot() == Index, selected = Index == FItemIndex;
  // The font is assigned first because that replaces the colour too. The selected colour is set
  // after the hot one, so it wins on a row that is both.
  auto colour = [&](TFont* f) {
    C->Font()->Assign(f);
    if (hot) C->Font()->SetColor(FItemAppearance->ColorHotText);
    if (selected) C->Font()->SetColor(FItemAppearance->ColorSelectedText);
  };
  colour(FCaptionFont.get());
  // A clear brush lets the text be drawn over the row's background without a filled box behind it;
  // the solid style is put back at the end.
  C->Brush()->SetStyle(bsClear);
  R.Left += 4;
  R.Top += 2;
  R.Right -= 4;
  if (!caption.empty()) {
    TRect T = R;
    std::string s = caption;
    C->TextRect(T, s, TTextFormat{tfLeft, tfTop, tfSingleLine, tfEndEllipsis});
  }
  if (!item->Notes().empty()) {
    // The caption's line height is measured while the caption font is still on the canvas, so this
    // must come before the switch to the notes font.
    R.Top += C->TextHeight("gh");
    colour(FNotesFont.get());
    DrawNotes(C, item->Notes(), R, Images());
  }
  C->Brush()->SetStyle(bsSolid);
}

// ---- keys -------------------------------------------------------------------------------

void TDizDetailDropDown::MoveSelector(int Index) {
  // Out-of-range targets are ignored, so a step up from row 0 or down from the last row leaves the
  // selection where it is.
  if (!FSelector || Index < 0 || Index >= FSelector->Items()->Count()) return;
  // The flag tells OnSelectorItemSelect that the selection moved by key: the choice and the text
  // follow it, but the pop-up stays open.
  FInternalSelect = true;
  FSelector->SetItemIndex(Index);
  FSelector->ScrollItemInView(Index);
  FInternalSelect = false;
}

void TDizDetailDropDown::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      if (!ComponentState().Contains(csDesigning)) {
        // KeyDownMessage passes the message to the base itself where needed, so returning here
        // avoids handling it twice. At design time the keys go straight to the base.
        KeyDownMessage(Message);
        return;
      }
      break;
    case WM_CHAR:
      // The typed lookup serves a list whose edit takes no typing; where the edit takes
      // it, the completion finds the item and the lookup would overwrite the typed text.
      if (Enabled() && !EditorEnabled() && !KeyHeld(VK_CONTROL) && FSelector && Message.WParam >= 32) {
        // Only codes from 32 up arrive here; Backspace (8), Enter (13) and Escape (27) take the
        // ordinary path below.
        TypedChar(char32_t(Message.WParam));
        return;
      }
      TypeCharCompleting(
          this, Message, FChanges, [this](TMessage& m) { TDizCustomDropDown::WndProc(m); }, [this] { Change(); });
      return;
    default: break;
  }
  TDizCustomDropDown::WndProc(Message);
}

void TDizDetailDropDown::TypedChar(char32_t Ch) {
  std::string s;
  Utf8Append(s, Ch);
  FLookup += AnsiUpperCase(s);
  // The list is normally filled when it drops down, so before the first opening it can be empty
  // while FItems is not. The lookup needs the rows, so they are filled in now.
  if (FSelector->Items()->Count() != FItems->Count()) SetSelectorProperties();
  FInternalSelect = true;
  // FLookup holds the whole run of characters so far: "b" then "e" searches for "BE".
  // FInternalSelect keeps a hit from closing the pop-up.
  FSelector->LookupItem(FLookup);
  FInternalSelect = false;
  // A run of typed keys ends 500 ms after its first key.
  if (!FTimer->Enabled()) FTimer->SetEnabled(true);
}

void TDizDetailDropDown::KeyDownMessage(TMessage& Message) {
  WORD key = WORD(Message.WParam);
  // The state is read once, before any key is acted on, so the later decision to swallow the key
  // rests on the same answer.
  bool open = FDropDownForm && FDropDownForm->Visible();
  // With Alt held, or the control disabled, no selection moves here.
  if (Enabled() && !KeyHeld(VK_MENU)) {
    switch (key) {
      case VK_END:
      case VK_HOME:
        if (open && FSelector) {
          FInternalSelect = true;
          if (key == VK_END) FSelector->SelectLast();
          else FSelector->SelectFirst();
          FInternalSelect = false;
        } else if (!EditorEnabled()) {
          // Home and End move the choice in a closed list only when the edit takes no typing;
          // otherwise they are left to the caret.
          if (key == VK_END) SelectLast();
          else SelectFirst();
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (open && FSelector && !EditorEnabled()) {
          FInternalSelect = true;
          if (key == VK_LEFT) FSelector->SelectPrevious();
          else FSelector->SelectNext();
          FInternalSelect = false;
        }
        break;
      case VK_UP:
      case VK_DOWN:
        if (open && FSelector) {
          int cur = FSelector->GetItemIndex();
          // With no row selected either key goes to row 0. From row 0 Up yields -1, which
          // MoveSelector ignores.
          MoveSelector(cur < 0 ? 0 : cur + (key == VK_UP ? -1 : 1));
          Invalidate();
        } else if (key == VK_UP) {
          SelectPrevious();
        } else {
          SelectNext();
        }
        break;
      case VK_PRIOR:
      case VK_NEXT: {
        if (!FSelector) break;
        // Paging works on a closed pop-up too, so the rows are brought up to date before the page
        // size and the target are worked out.
        if (FSelector->Items()->Count() != FItems->Count()) SetSelectorProperties();
        int v = FSelector->GetVisibleItemCount();
        if (v <= 0) break;
        int cur = FSelector->GetItemIndex();
        // With 12 items and 10 visible rows, Page Down from row 5 gives min(15, 11) = 11, and Page
        // Up from row 3 gives max(-7, 0) = 0.
        MoveSelector(key == VK_PRIOR ? std::max(cur - v, 0) : std::min(cur + v, FItems->Count() - 1));
        break;
      }
      default: break;
    }
  }
  if (open && (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_RIGHT || key == VK_UP ||
               key == VK_DOWN)) {
    // The key is cleared and marked as handled, and the base does not see it, so the edit cannot
    // move its caret as well. Home and End are not in this set and still reach the base.
    Message.WParam = 0;
    Message.Result = 1;
    return;
  }
  TDizCustomDropDown::WndProc(Message);
}

void TDizDetailDropDown::KeyDown(WORD& Key, TShiftState Shift) {
  if (FItems->Count() == 0) {
    TDizCustomDropDown::KeyDown(Key, Shift);
    return;
  }
  // Key is a reference the base may change, so the original is kept for the Escape test after the
  // base call.
  WORD k = Key;
  if (k == VK_BACK || k == VK_ESCAPE || k == VK_DELETE) {
    // Completion would at once put back what these keys remove: deleting the selected "lin" of
    // "berlin" would complete "ber" again. It stays off until a key other than these or Enter is
    // pressed.
    FCompletionEnabled = false;
  } else if (k == VK_RETURN) {
    int i = FItems->IndexOf(Text());
    if (i >= 0) {
      SetText(FItems->Items(i)->Caption());
      SetItemIndex(i);
      // Change is called explicitly because SetItemIndex does nothing when the completion has
      // already made this item the current one.
      Change();
    }
  } else {
    FCompletionEnabled = true;
  }
  TDizCustomDropDown::KeyDown(Key, Shift);
  if (k == VK_ESCAPE) {
    // Once the base has dealt with Escape, the index is brought into line with whatever text is
    // left, if that text is a caption.
    int i = FItems->IndexOf(Text());
    if (i >= 0) SetItemIndex(i);
  }
}

void TDizDetailDropDown::KeyUp(WORD& Key, TShiftState Shift) {
  TDizCustomDropDown::KeyUp(Key, Shift);
  if (FCompletionPending) {
    // If FItemIndex still holds the completed item, SetItemIndex returns at once and leaves the
    // text and its selected rest alone.
    SetItemIndex(FCompletedIndex);
    FCompletionPending = false;
  }
}

const std::vector<std::string>* TDizDetailDropDown::UpperCaptions() {
  // Inside BeginUpdate the generation does not move, so the stored captions could be out of date
  // without showing it. Null tells Change to upper-case each caption itself.
  if (FItems->UpdateCount() > 0) return nullptr;
  // The built flag is needed beside the generation: both counters start at 0, so their being equal
  // does not prove that the captions were ever built.
  if (!FUpperCaptionsBuilt || FUpperCaptionsGeneration != FItems->Generation()) {
    FUpperCaptions.resize(size_t(FItems->Count()));
    for (int k = 0; k < FItems->Count(); ++k) FUpperCaptions[size_t(k)] = AnsiUpperCase(FItems->Items(k)->Caption());
    FUpperCaptionsBuilt = true;
    FUpperCaptionsGeneration = FItems->Generation();
  }
  return &FUpperCaptions;
}

void TDizDetailDropDown::Change() {
  // The run is counted before anything can return early, as TypeCharCompleting compares this count
  // to learn whether Change ran at all.
  ++FChanges;
  FCompletionPending = false;
  TDizCustomDropDown::Change();
  if (ComponentState().Contains(csDesigning) || !FCompletionEnabled) return;
  SetModified(!Text().empty());
  if (FItems->Count() == 0) return;
  // The text set by the completion raises this handler again: it is not completed twice.
  FCompletionEnabled = false;
  int keyLength = 0;
  int i = -1;
  try {
    const std::vector<std::string>* upper = UpperCaptions();
    i = CompleteEditText(
        this, FItems->Count(),
        [this, upper](int k) { return upper ? (*upper)[size_t(k)] : AnsiUpperCase(FItems->Items(k)->Caption()); },
        [this](int k) { return FItems->Items(k)->Caption(); }, keyLength);
  } catch (...) {
    // The flag is restored on an exception as well; otherwise completion would stay off until a
    // later key switched it on.
    FCompletionEnabled = true;
    throw;
  }
  FCompletionEnabled = true;
  if (i >= 0) {
    // The index is assigned directly, because SetItemIndex would replace the text with the caption
    // and select all of it, losing the typed letter case and the caret.
    FItemIndex = i;
    FCompletedIndex = i;
    FCompletedLength = keyLength;
    FCompletionPending = true;
  }
}

}  // namespace DizDropDown
