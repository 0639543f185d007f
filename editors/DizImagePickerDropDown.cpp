// The image picker drop-down: image items, the selector in the pop-up, the chosen image in
// the edit, keys, wheel and the typed lookup.
#include "editors/DizImagePickerDropDown.h"

#include <fnmatch.h>

#include <filesystem>

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

namespace DizDropDown {

namespace {
// Keeps a chosen item index in step with a selector hosted in the pop-up. BeforeDropDown copies
// the image items into the selector, whose picks come back through SelectorSelect to SetItemIndex,
// which repaints the edit and fires OnSelect. Keys, wheel and typed characters move the choice
// through the selector or directly on the index. FInternalSelect marks selector moves that must
// leave the pop-up as it is, and FIndexAtOpening holds the index a cancel restores.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Encodes one code point as one to four bytes, six payload bits in each trailing byte. U+00E9
// gives 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
std::string Utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18)), s += char(0x80 | ((c >> 12) & 0x3F)), s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}
}  // namespace

// ---- items ----------------------------------------------------------------------------

TImageItem::TImageItem(TCollection* Collection) : TCollectionItem(nullptr), FImage(std::make_unique<TPicture>()) {
  // The base is built without a collection, so the item joins its list only once FImage exists.
  SetCollection(Collection);
}

TImageItem::~TImageItem() = default;

void TImageItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TImageItem*>(Source)) {
    SetCaption(s->FCaption);
    SetImageIndex(s->FImageIndex);
    FImage->Assign(s->FImage.get());
    Hint = s->Hint;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TImageItem::SetCaption(const std::string& Value) {
  // An equal value returns early, so the list gets no change notice for it.
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TImageItem::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  Changed(false);
}

TImageItems::TImageItems(TPersistent* AOwner) : TCollection(ItemClassOf<TImageItem>()), FOwner(AOwner) {}

// ---- the picker -----------------------------------------------------------------------

TDizImagePickerDropDown::TDizImagePickerDropDown(TComponent* AOwner)
    : TDizCustomDropDown(AOwner),
      FItems(std::make_unique<TImageItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  // List edits do not touch the pop-up at once; SetSelectorProperties copies the items over later.
  FItems->OnChange = [](TObject*) {};
  SetAutoSize(false);
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(500);
  FTimer->SetOnTimer([this](TObject*) {
    // Switching itself off makes the timer fire once per typed run.
    FTimer->SetEnabled(false);
    FLookup.clear();
  });
  // The control's cursor (the masked edit's SetCursor places the caret).
  TControl::SetCursor(crArrow);
  // A virtual call made inside the base constructor reaches the base version, which adds no
  // selector. When a form already exists, this call runs the override to supply it.
  if (DropDownForm() && !FSelector) CreateDropDownForm();
}

// The timer belongs to the component and outlives FLookup during destruction, so it is stopped
// before its handler could touch a destroyed string.
TDizImagePickerDropDown::~TDizImagePickerDropDown() { FTimer->SetEnabled(false); }

void TDizImagePickerDropDown::CreateDropDownForm() {
  TDizCustomDropDown::CreateDropDownForm();
  if (!FDropDownForm) return;
  if (!FSelector) {
    FSelector = new TDizCustomItemSelector(this);
    FSelector->SetParent(FDropDownForm);
    FSelector->SetBounds(0, 0, FSelector->Width(), 150);
  }
  FSelector->SetColor(DropDownColor);
  FSelector->UpdateSelectorPanel();
  SetControl(FSelector);
}

void TDizImagePickerDropDown::SetSelectorProperties() {
  if (!FSelector) return;
  // Setting the index below makes the selector report a selection, which SelectorSelect would take
  // for a user's pick and hide the drop-down. The handler is therefore off until the refill is
  // done.
  FSelector->OnItemSelect = nullptr;
  FSelector->SetColumns(FColumns);
  FSelector->SetImages(Images());
  FSelector->SetItemLayout(FLayout);
  FSelector->SetColor(DropDownColor);
  FSelector->ItemAppearance()->Assign(FItemAppearance.get());
  TSelectorItems* items = FSelector->Items();
  // The bracket holds back the list's change notices, each of which would lay out the whole panel
  // again.
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    TImageItem* src = FItems->Items(i);
    TSelectorItem* it = items->Add();
    it->SetCaption(src->Caption());
    it->SetImage(src->Image());
    it->SetImageIndex(src->ImageIndex());
    it->SetHint(src->Hint);
  }
  items->EndUpdate();
  FSelector->UpdateSelectorPanel();
  // This follows the layout because the selector scrolls to the item by its cell rectangle.
  FSelector->SetItemIndex(FItemIndex);
  FSelector->OnItemSelect = [this](TObject* Sender) { SelectorSelect(Sender); };
  FSelector->SetShowHint(ShowHint());
}

void TDizImagePickerDropDown::BeforeDropDown() {
  TDizCustomDropDown::BeforeDropDown();
  SetSelectorProperties();
  if (FSelector) {
    // The selector skips its own picture and caption when it has a draw handler, so one is
    // installed only if the picker has one to forward to.
    if (OnDrawItem)
      FSelector->OnDrawItem = [this](TObject*, TCanvas* C, TRect R, int Index) {
        if (OnDrawItem) OnDrawItem(this, C, R, Index);
      };
    else
      FSelector->OnDrawItem = nullptr;
  }
  FIndexAtOpening = FItemIndex;
}

void TDizImagePickerDropDown::UpdateDropDownSize() {
  if (!FSelector) {
    TDizCustomDropDown::UpdateDropDownSize();
    return;
  }
  // An aligned control would have its size dictated by the form, undoing the widths and heights
  // set here.
  FSelector->SetAlign(alNone);
  TSize s = FSelector->GetItemPanelSize();
  // A width or height of zero or less means fit to the cells; a positive one leaves the selector's
  // size alone.
  if (DropDownWidth <= 0) FSelector->SetWidth(s.cx);
  if (DropDownHeight <= 0) FSelector->SetHeight(s.cy);
  TDizCustomDropDown::UpdateDropDownSize();
  if (FSelector->VertScrollBar()->IsScrollBarVisible())
    FDropDownForm->SetWidth(FDropDownForm->Width() + GetSystemMetrics(SM_CXVSCROLL));
}

void TDizImagePickerDropDown::DoHideDropDown(bool Cancelled) {
  TDizCustomDropDown::DoHideDropDown(Cancelled);
  // Moves made while the pop-up was open have already changed FItemIndex, so undoing them goes
  // through SetItemIndex and fires OnSelect again.
  if (Cancelled && FSelector) SetItemIndex(FIndexAtOpening);
}

void TDizImagePickerDropDown::SelectorSelect(TObject*) {
  SetItemIndex(FSelector->GetItemIndex());
  if (!FInternalSelect) DoHideDropDown(false);
}

void TDizImagePickerDropDown::SetItemIndex(int Value) {
  // Values past the end are ignored, but negatives pass and mean no selection: with 3 items, 2 and
  // -1 are accepted and 3 is not.
  if (Value == FItemIndex || Value >= FItems->Count()) return;
  FItemIndex = Value;
  Invalidate();
  if (OnSelect) OnSelect(this);
}

int TDizImagePickerDropDown::GetImageIndex() const {
  return FItemIndex < 0 ? -1 : FItems->Items(FItemIndex)->ImageIndex();
}

void TDizImagePickerDropDown::SetImageIndex(int Value) {
  // The first item with this image index wins; if none has it, the selection is cleared.
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->ImageIndex() == Value) {
      SetItemIndex(i);
      return;
    }
  SetItemIndex(-1);
}

void TDizImagePickerDropDown::SelectFirst() {
  if (FItems->Count() > 0) SetItemIndex(0);
}

void TDizImagePickerDropDown::SelectLast() {
  if (FItems->Count() > 0) SetItemIndex(FItems->Count() - 1);
}

void TDizImagePickerDropDown::SelectNext() {
  if (FItems->Count() == 0) return;
  // With nothing chosen the first item is taken. There is no wrapping: at the last item the step
  // is dropped.
  int i = FItemIndex < 0 ? 0 : FItemIndex + 1;
  if (i < FItems->Count()) SetItemIndex(i);
}

void TDizImagePickerDropDown::SelectPrevious() {
  if (FItems->Count() == 0) return;
  int i = FItemIndex < 0 ? 0 : FItemIndex - 1;
  if (i >= 0) SetItemIndex(i);
}

void TDizImagePickerDropDown::AddImagesFromImageList() {
  if (!Images()) return;
  // Items are appended, so a second call adds the whole image list again.
  for (int i = 0; i < Images()->Count(); ++i) FItems->Add()->SetImageIndex(i);
}

void TDizImagePickerDropDown::AddImagesFromFolder(const std::string& Mask, bool WithCaptions) {
  namespace fs = std::filesystem;
  fs::path mask(Mask);
  fs::path dir = mask.parent_path();
  std::string pattern = mask.filename().string();
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
  // Errors land in ec and end the loop instead of throwing, so a missing folder adds no items.
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    TImageItem* item = FItems->Add();
    try {
      item->Image()->LoadFromFile((dir / name).string());
    } catch (const std::exception&) {
      item->Image()->SetGraphic(nullptr);
    }
    if (WithCaptions) item->SetCaption(name);
  }
}

void TDizImagePickerDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TDizCustomDropDown::SetSelectionColorStyle(Value);
  if (FSelector) FSelector->ItemAppearance()->SetColorStyle(Value);
}

void TDizImagePickerDropDown::SetComponentStyle(DUZERazav AStyle) {
  TDizCustomDropDown::SetComponentStyle(AStyle);
  // The selector takes its look from FItemAppearance in SetSelectorProperties, so the style
  // reaches it at the next refill.
  SetAppearanceStyle(FItemAppearance.get(), AStyle);
}

void TDizImagePickerDropDown::HandleMouseWheelDown() {
  TDizCustomDropDown::HandleMouseWheelDown();
  if (!Enabled() || ReadOnly() || !FSelector) return;
  // While open, the wheel moves just the hot item, which Enter can then pick; while closed, it
  // changes the selection itself.
  if (DroppedDown()) {
    FSelector->HotNext();
  } else {
    FInternalSelect = true;
    FSelector->SelectNext();
    FInternalSelect = false;
  }
}

void TDizImagePickerDropDown::HandleMouseWheelUp() {
  TDizCustomDropDown::HandleMouseWheelUp();
  if (!Enabled() || ReadOnly() || !FSelector) return;
  if (DroppedDown()) {
    FSelector->HotPrevious();
  } else {
    FInternalSelect = true;
    FSelector->SelectPrevious();
    FInternalSelect = false;
  }
}

void TDizImagePickerDropDown::SelectInSelector(int Index) {
  // The selector's panel stores an index past the end unchecked, so the range is enforced here.
  // Arrow keys rely on this to stop at the edges.
  if (Index < 0 || Index >= FSelector->Items()->Count()) return;
  FInternalSelect = true;
  FSelector->SetItemIndex(Index);
  FInternalSelect = false;
  FSelector->ScrollItemInView(Index);
}

void TDizImagePickerDropDown::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // The base paints first, because the image is drawn on top of its result.
      TDizCustomDropDown::WndProc(Message);
      PaintImage();
      return;
    case WM_KEYDOWN: {
      WORD key = WORD(Message.WParam);
      bool handled = false;
      if (Enabled() && DroppedDown() && key == VK_RETURN && FSelector && FSelector->GetItemHot() >= 0) {
        // FInternalSelect is false here, so this pick also closes the pop-up. The handled flag
        // then keeps KeyDownMessage from firing OnSelect a second time.
        FSelector->SetItemIndex(FSelector->GetItemHot());
        handled = true;
      }
      TDizCustomDropDown::WndProc(Message);
      KeyDownMessage(key, handled);
      return;
    }
    case WM_CHAR:
      // The lookup is built from typed characters, so it follows the keyboard layout.
      if (Enabled() && !KeyHeld(VK_CONTROL) && FSelector && Message.WParam >= 32) {
        TypedChar(char32_t(Message.WParam));
        return;
      }
      break;
    default: break;
  }
  TDizCustomDropDown::WndProc(Message);
}

void TDizImagePickerDropDown::TypedChar(char32_t Ch) {
  // Lookup keys are upper-cased captions, so the typed text must be too. Typing b and then l
  // within the interval searches for "BL" and finds "Blue".
  FLookup += AnsiUpperCase(Utf8(Ch));
  FInternalSelect = true;
  FSelector->LookupItem(FLookup);
  FInternalSelect = false;
  // Switching off and on restarts the full 500 ms from this character.
  FTimer->SetEnabled(false);
  FTimer->SetEnabled(true);
}

void TDizImagePickerDropDown::KeyDownMessage(WORD Key, bool HandledEnter) {
  if (!Enabled() || KeyHeld(VK_MENU)) return;
  // This is read after the base has handled the key, so it reflects any opening or closing the key
  // caused.
  bool shown = DroppedDown();
  switch (Key) {
    case VK_RETURN:
      if (!HandledEnter && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      if (!FSelector) break;
      // The selector may not have been filled yet, or items may have been added since; paging
      // needs matching counts.
      if (FSelector->Items()->Count() != FItems->Count()) SetSelectorProperties();
      int n = FSelector->GetVisibleItemCount();
      if (n <= 0) break;
      int cur = FSelector->GetItemIndex();
      // With 20 items and 6 visible, Page Up from 3 gives max(-3, 0) = 0 and Page Down from 17
      // gives min(23, 19) = 19.
      int target = Key == VK_PRIOR ? std::max(cur - n, 0) : std::min(cur + n, FItems->Count() - 1);
      SelectInSelector(target);
      break;
    }
    case VK_HOME:
    case VK_END:
      if (shown && FSelector) {
        FInternalSelect = true;
        if (Key == VK_HOME) FSelector->SelectFirst();
        else FSelector->SelectLast();
        FInternalSelect = false;
      } else {
        if (Key == VK_HOME) SelectFirst();
        else SelectLast();
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (shown && FSelector) {
        int cur = FSelector->GetItemIndex();
        // Up and Down move by a whole row: with 4 columns, item 5 goes to 1 or 9. Up from 1 gives
        // -3, which SelectInSelector ignores.
        int target = cur < 0 ? 0 : cur + (Key == VK_UP ? -FColumns : FColumns);
        SelectInSelector(target);
      } else if (Key == VK_UP) {
        SelectPrevious();
      } else {
        SelectNext();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // With the editor enabled, Left and Right are left to the text caret.
      if (!EditorEnabled() && shown && FSelector) {
        FInternalSelect = true;
        if (Key == VK_LEFT) FSelector->SelectPrevious();
        else FSelector->SelectNext();
        FInternalSelect = false;
      }
      break;
    default: break;
  }
}

void TDizImagePickerDropDown::PaintImage() {
  if (!HandleAllocated()) return;
  HDC dc = GetDC(Handle());
  TCanvas c;
  c.SetHandle(dc);
  TRect R = GetEditRect();
  if (OnDrawSelectedImage) {
    // The handler replaces the default drawing and is called even when nothing is selected.
    OnDrawSelectedImage(this, &c, R);
  } else if (FItemIndex >= 0 && FItemIndex < FItems->Count()) {
    TImageItem* item = FItems->Items(FItemIndex);
    TGraphic* g = item->Image()->GetGraphic();
    if (g && !g->GetEmpty()) {
      // An item's own picture takes precedence over the image list. Centring a 32-pixel picture in
      // a 100-pixel area offsets it by 34; a 140-pixel one starts at -20 and overhangs both sides.
      c.Draw(R.Left + (R.Width() - g->GetWidth()) / 2, R.Top + (R.Height() - g->GetHeight()) / 2, g);
    } else if (Images() && item->ImageIndex() >= 0) {
      Images()->Draw(&c, R.Left + (R.Width() - Images()->GetWidth()) / 2,
                     R.Top + (R.Height() - Images()->GetHeight()) / 2, item->ImageIndex(), true);
    }
  }
  // The canvas lets go of the device context before it is released, so it is not left holding a
  // dead handle.
  c.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

}  // namespace DizDropDown
