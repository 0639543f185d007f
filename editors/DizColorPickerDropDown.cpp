// The colour picker drop-down: named colours, the pop-up contents by style, the chosen
// colour on the edit face, keys, wheel and the typed lookup.
#include "editors/DizColorPickerDropDown.h"

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ExtCtrls.h"

namespace DizDropDown {

namespace {
// The high bit of GetKeyState means the key is down and the low bit only that it is toggled, so
// the mask keeps a toggled key from counting as held.
bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
}  // namespace

// The base gets no collection and the item joins one in the body, so its own fields, such as
// FColor at clNone, are already set when the collection first sees it.
TColorItem::TColorItem(TCollection* Collection) : TCollectionItem(nullptr) { SetCollection(Collection); }

// Caption and colour go through their setters and so notify the collection when they differ;
// Enabled and Hint are plain fields, copied silently. A source of another type is left to the base
// class.
void TColorItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TColorItem*>(Source)) {
    SetCaption(s->FCaption);
    SetColor(s->FColor);
    Enabled = s->Enabled;
    Hint = s->Hint;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TColorItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed(false);
}

void TColorItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Changed(false);
}

// Makes the collection create TColorItem objects, which the static casts in Add, Insert and Items
// rely on.
TColorItems::TColorItems(TPersistent* AOwner) : TCollection(ItemClassOf<TColorItem>()), FOwner(AOwner) {}

// ---- the picker ---------------------------------------------------------------------------

TDizColorPickerDropDown::TDizColorPickerDropDown(TComponent* AOwner)
    : TDizCustomDropDown(AOwner),
      FColors(std::make_unique<TColorItems>(this)),
      FItemAppearance(std::make_unique<TItemAppearance>(this)) {
  // With an empty handler, editing the colours neither repaints the face nor refills the pop-up;
  // they reach the list when SetSelectorProperties copies them.
  FColors->OnChange = [](TObject*) {};
  SetAutoSize(false);
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(500);
  // Works as a one-shot: half a second after the last typed character the tick stops the timer and
  // empties FLookup, so the next character starts a new search.
  FTimer->SetOnTimer([this](TObject*) {
    FTimer->SetEnabled(false);
    FLookup.clear();
  });
  DropDownHeight = 200;
  BuildStripsHidden();
  SetCursor(crArrow);
  // A virtual call made while the base was being constructed cannot reach the override in this
  // class, so a form that already exists gets its content through this call.
  if (DropDownForm()) CreateDropDownForm();
  TComponent* owner = Owner();
  // While the owner is being read or loaded, the list comes from the stored form and must not be
  // filled with defaults.
  FAddDefaults = ComponentState().Contains(csDesigning) &&
                 !(owner && (owner->ComponentState().Contains(csReading) || owner->ComponentState().Contains(csLoading)));
}

void TDizColorPickerDropDown::CreateWnd() {
  TDizCustomDropDown::CreateWnd();
  // The flag is cleared before filling, so a window created again later does not bring the
  // defaults back into a list that was emptied meanwhile.
  if (FAddDefaults && FColors->Count() == 0) {
    FAddDefaults = false;
    AddDefaultColors();
  }
}

// The timer belongs to this component and outlives this body. Stopping it here keeps a late tick
// from touching FLookup after that member is gone.
TDizColorPickerDropDown::~TDizColorPickerDropDown() { FTimer->SetEnabled(false); }

// Appends to the list without clearing it, so a second call would give 32 items. TColor holds red
// in its low byte, which is why Red is 0x0000FF and Blue 0xFF0000.
void TDizColorPickerDropDown::AddDefaultColors() {
  static const std::pair<const char*, TColor> defaults[16] = {
      {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000},   {"Olive", 0x008080},
      {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},    {"Gray", 0x808080},
      {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},    {"Yellow", 0x00FFFF},
      {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},   {"White", 0xFFFFFF}};
  for (auto& [caption, color] : defaults) {
    TColorItem* it = FColors->Add();
    it->SetCaption(caption);
    it->SetColor(color);
  }
}

// An index past the end is ignored. A negative one clears the choice but leaves FSelectedColor
// alone, which lets SetSelectedColor show a colour that no item has. OnSelect is raised even when
// the index is the same as before.
void TDizColorPickerDropDown::SetItemIndex(int Value) {
  if (Value >= FColors->Count()) return;
  FItemIndex = Value;
  if (Value >= 0) FSelectedColor = FColors->Items(Value)->Color();
  Invalidate();
  if (OnSelect) OnSelect(this);
}

// The colour is stored before the search, because SetItemIndex(-1) does not touch it. The first
// item with the colour wins, and OnSelect is raised once, through SetItemIndex. An unchanged
// colour does nothing at all.
void TDizColorPickerDropDown::SetSelectedColor(TColor Value) {
  if (Value == FSelectedColor) return;
  FSelectedColor = Value;
  int found = -1;
  for (int i = 0; i < FColors->Count(); ++i)
    if (FColors->Items(i)->Color() == Value) {
      found = i;
      break;
    }
  // A colour no item has clears the choice, so the face never names another colour.
  SetItemIndex(found);
  Invalidate();
}

void TDizColorPickerDropDown::SetShowText(bool Value) {
  if (Value == FShowText) return;
  FShowText = Value;
  Invalidate();
}

void TDizColorPickerDropDown::SelectFirst() {
  if (FColors->Count() > 0) SetItemIndex(0);
}
void TDizColorPickerDropDown::SelectLast() {
  if (FColors->Count() > 0) SetItemIndex(FColors->Count() - 1);
}
// With nothing chosen, both this and SelectPrevious go to item 0. At either end of the list the
// choice stays and no event is raised.
void TDizColorPickerDropDown::SelectNext() {
  int i = FItemIndex < 0 ? 0 : FItemIndex + 1;
  if (i < FColors->Count()) SetItemIndex(i);
}
void TDizColorPickerDropDown::SelectPrevious() {
  int i = FItemIndex < 0 ? 0 : FItemIndex - 1;
  if (i >= 0 && i < FColors->Count()) SetItemIndex(i);
}

// A chosen item in list style shows its caption whatever ColorValueText says; that setting counts
// for the other styles and for a colour without an item.
std::string TDizColorPickerDropDown::GetSelectedColorText() {
  if (FStyle == csList && FItemIndex >= 0) return FColors->Items(FItemIndex)->Caption();
  TColor c = FSelectedColor;
  switch (ColorValueText) {
    // Prints the TColor value as it is stored, blue byte first: red gives 0000FF here but #FF0000
    // as a web name. The other two formats pass through ColorToRGB, which turns a system colour
    // into its real one.
    case cvtHex: return IntToHex(int(c), 6);
    case cvtWebName: {
      // Web colours are written red, green, blue.
      TColor rgb = ColorToRGB(c);
      return Format("#%.2X%.2X%.2X", {int(GetRValue(rgb)), int(GetGValue(rgb)), int(GetBValue(rgb))});
    }
    case cvtRGB: {
      TColor rgb = ColorToRGB(c);
      return Format("Red:%d,Green:%d,Blue:%d", {int(GetRValue(rgb)), int(GetGValue(rgb)), int(GetBValue(rgb))});
    }
    default: return "";
  }
}

void TDizColorPickerDropDown::CreateDropDownForm() {
  TDizCustomDropDown::CreateDropDownForm();
  if (FDropDownForm) CreateContent();
}

// Builds the panel for the current style on first use and reuses it afterwards. The picker is its
// owner and the pop-up form its parent, so the form must exist before this is called.
void TDizColorPickerDropDown::CreateContent() {
  TControl* content = nullptr;
  switch (FStyle) {
    case csList:
      if (!FSelector) {
        FSelector = new TDizCustomItemSelector(this);
        FSelector->SetParent(FDropDownForm);
        FSelector->SetSelectorType(stColor);
        FSelector->SetBounds(0, 0, FSelector->Width(), 150);
        FSelector->UpdateSelectorPanel();
      }
      FSelector->SetColor(DropDownColor);
      content = FSelector;
      break;
    case csDiscrete:
      if (!FBoxes) {
        FBoxes = new TCustomColorSelector(this);
        FBoxes->SetParent(FDropDownForm);
        FBoxes->CreateDefaultColors();
      }
      FBoxes->SetColor(DropDownColor);
      FBoxes->UpdateRectAndSize();
      content = FBoxes;
      break;
    case csSpectrum:
      if (!FSpectrum) {
        FSpectrum = new TDizColorSpectrumPanel(this);
        FSpectrum->SetParent(FDropDownForm);
      }
      FSpectrum->SetColor(DropDownColor);
      content = FSpectrum;
      break;
    case csColorCube:
      if (!FCube) {
        FCube = new TDizColorCubePanel(this);
        FCube->SetParent(FDropDownForm);
      }
      FCube->SetColor(DropDownColor);
      content = FCube;
      break;
  }
  content->SetAlign(alNone);
  content->SetBounds(0, 0, content->Width(), content->Height());
  // Hands the panel to the base class as the pop-up's content. The calls after it lay the panel
  // out again, so that it ends with its own size.
  SetControl(content);
  if (FBoxes && content == FBoxes) FBoxes->UpdateRectAndSize();
  if (FCube && content == FCube) FCube->SetItemsPosition();
  if (FSpectrum && content == FSpectrum) FSpectrum->SetItemsPosition();
}

// Copies the colours into the list panel one for one and in the same order, so that an index means
// the same item in the panel and in FColors.
void TDizColorPickerDropDown::SetSelectorProperties() {
  if (!FSelector) return;
  // Detached while the panel is refilled and its index set, so that neither can count as a user's
  // choice and close the pop-up. The handler is put back near the end.
  FSelector->OnItemSelect = nullptr;
  FSelector->SetColumns(Columns);
  FSelector->SetImages(Images());
  FSelector->SetItemLayout(Layout);
  FSelector->SetColor(DropDownColor);
  TSelectorItems* items = FSelector->Items();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < FColors->Count(); ++i) {
    TSelectorItem* it = items->Add();
    it->SetCaption(FColors->Items(i)->Caption());
    it->SetColor(FColors->Items(i)->Color());
    it->SetHint(FColors->Items(i)->Hint);
  }
  items->EndUpdate();
  FSelector->SetColorBoxHeight(ColorBoxHeight);
  FSelector->SetColorBoxWidth(ColorBoxWidth);
  FSelector->ItemAppearance()->Assign(FItemAppearance.get());
  FSelector->UpdateSelectorPanel();
  FSelector->SetItemIndex(FItemIndex);
  FSelector->OnItemSelect = [this](TObject*) {
    SetItemIndex(FSelector->GetItemIndex());
    // Keys and the wheel set FInternalSelect around their calls, so they move the choice with the
    // pop-up still open; a choice made without the flag closes it.
    if (!FInternalSelect) DoHideDropDown(false);
  };
  FSelector->SetShowHint(ShowHint());
}

// Makes the pop-up ready for the current style: creates the panel if needed, hides the others,
// which stay alive for a later change of style, then loads the current choice and connects the
// handlers.
void TDizColorPickerDropDown::PrepareContent() {
  CreateContent();
  auto hide = [](TControl* c, TControl* keep) {
    if (c && c != keep) c->SetVisible(false);
  };
  TControl* keep = FStyle == csList ? static_cast<TControl*>(FSelector)
                   : FStyle == csDiscrete ? static_cast<TControl*>(FBoxes)
                   : FStyle == csSpectrum ? static_cast<TControl*>(FSpectrum)
                                          : static_cast<TControl*>(FCube);
  hide(FSelector, keep), hide(FBoxes, keep), hide(FCube, keep), hide(FSpectrum, keep);
  if (keep) keep->SetVisible(true);
  switch (FStyle) {
    case csList:
      SetSelectorProperties();
      if (OnDrawColor)
        FSelector->OnDrawItem = [this](TObject*, TCanvas* C, TRect R, int Index) {
          if (OnDrawColor) OnDrawColor(this, C, R, Index);
        };
      else
        FSelector->OnDrawItem = nullptr;
      FSavedIndex = FItemIndex;
      break;
    case csDiscrete:
      // SetSelectedColor on the palette raises OnSelect when it finds a box. With the handler of
      // an earlier opening still attached, that would hide the pop-up while it is being prepared.
      FBoxes->OnSelect = nullptr;
      FBoxes->SetSelectedColor(FSelectedColor);
      FBoxes->UpdateRectAndSize();
      FBoxes->OnSelect = [this](TObject*) {
        SetSelectedColor(FBoxes->SelectedColor());
        // SetSelectedColor may have found a named item of the same colour; a choice from the
        // palette does not count as one, so the index is dropped. Writing the field directly
        // avoids a second OnSelect.
        FItemIndex = -1;
        if (!FInternalSelect) DoHideDropDown(false);
      };
      FBoxes->SetItemColorStyle(SelectionColorStyle());
      break;
    case csSpectrum:
      FSpectrum->SetSelectedColor(FSelectedColor);
      FSpectrum->SetItemsPosition();
      FSpectrum->OnSelect = [this](TObject*) {
        SetSelectedColor(FSpectrum->SelectedColor());
        FItemIndex = -1;
        DoHideDropDown(false);
      };
      break;
    default:
      // The cube's SetSelectedColor raises no event, so its handler need not be detached first as
      // the palette's is.
      FCube->SetSelectedColor(FSelectedColor);
      FCube->Initialize();
      FCube->SetItemsPosition();
      FCube->OnSelect = [this](TObject*) {
        SetSelectedColor(FCube->SelectedColor());
        FItemIndex = -1;
        DoHideDropDown(false);
      };
      break;
  }
}

// The palette, the cube and the spectrum keep their own sizes and take no size grip: a size
// remembered from an earlier opening has nothing of the user's in it, and is dropped.
void TDizColorPickerDropDown::ForgetPopupSize() { FDropDownSizeW = FDropDownSizeH = -1; }

void TDizColorPickerDropDown::BeforeDropDown() {
  TDizCustomDropDown::BeforeDropDown();
  if (FStyle != csList) ForgetPopupSize();
  if (FDropDownForm) PrepareContent();
  // Index and colour are kept as they stood at opening; DoHideDropDown goes back to them when the
  // pop-up is cancelled.
  FSavedIndex = FItemIndex;
  FSavedColor = FSelectedColor;
}

void TDizColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  // A size the list was given does not fit another content, nor one of those the list.
  ForgetPopupSize();
  if (FDropDownForm) PrepareContent();
  FSavedColor = FSelectedColor;
}

void TDizColorPickerDropDown::SetCenterControl() {
  TDizCustomDropDown::SetCenterControl();
  if (FStyle == csList || !FDropDownForm) return;
  FDropDownForm->SizeGripArea = false;
  // Placing the content fitted the pop-up to the height setting and docked the content into
  // it; the content takes back its own size and the pop-up is fitted around it again.
  UpdateDropDownSize();
  // Docked only after the form has been fitted, so that filling the client area does not stretch
  // the content.
  if (TControl* c = Control()) c->SetAlign(alClient);
}

void TDizColorPickerDropDown::UpdateDropDownSize() {
  if (FStyle == csList) {
    if (!FSelector) {
      TDizCustomDropDown::UpdateDropDownSize();
      return;
    }
    // The list takes the item panel's size. The selector gets the height it will have in
    // the pop-up, and a width that leaves the whole panel beside the vertical bar when the
    // rows need one, inside the pop-up's border: every entry fits, no horizontal bar.
    FSelector->SetAlign(alNone);
    TSize s = FSelector->GetItemPanelSize();
    const int frame = 2 * DropDownBorderWidth;
    int h = s.cy;
    // A height below 1 means no fixed height, and the selector becomes as tall as its items.
    // Otherwise the border and the visible header and footer come off: 200 with a border of 1 and
    // a header of 20 leaves 178.
    if (DropDownHeight >= 1) {
      h = DropDownHeight - frame;
      if (DropDownHeader()->Visible) h -= DropDownHeader()->Height;
      if (DropDownFooter()->Visible) h -= DropDownFooter()->Height;
    }
    // A header and footer taller than the whole setting would make the height negative.
    FSelector->SetHeight(std::max(h, 0));
    const bool bar = s.cy > h;
    // Only an automatic width is worked out here. With a panel of 120 by 320, 178 available and a
    // frame of 2, the rows need the bar, so the width is 122 plus the system's scroll bar width.
    if (DropDownWidth < 1) FSelector->SetWidth(s.cx + frame + (bar ? GetSystemMetrics(SM_CXVSCROLL) : 0));
    TDizCustomDropDown::UpdateDropDownSize();
    return;
  }
  TControl* c = Control();
  bool shown = c && c->Visible();
  if (c) {
    // A docked control takes its size from the form, so it is released first and laid out by its
    // own rules; the form is then measured around it.
    c->SetAlign(alNone);
    if (FBoxes && c == FBoxes) FBoxes->UpdateRectAndSize();
    if (FCube && c == FCube) FCube->SetItemsPosition();
    if (FSpectrum && c == FSpectrum) FSpectrum->SetItemsPosition();
  }
  // Without visible content the form falls back to the picker's own width and to a height of the
  // two borders plus header and footer.
  int w = shown ? c->Width() + 2 * DropDownBorderWidth : Width();
  int h = 2 * DropDownBorderWidth + (shown ? c->Height() : 0);
  if (DropDownHeader()->Visible && FDropDownForm->Header()) h += FDropDownForm->Header()->Height();
  if (DropDownFooter()->Visible && FDropDownForm->Footer()) h += FDropDownForm->Footer()->Height();
  FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), w, h);
}

// An accepted choice is already stored by the time this runs, so only a cancelled pop-up has
// anything left to do after the base class has closed it.
void TDizColorPickerDropDown::DoHideDropDown(bool Cancelled) {
  TDizCustomDropDown::DoHideDropDown(Cancelled);
  if (!Cancelled) return;
  if (FStyle == csList && FSelector) SetItemIndex(FSavedIndex);
  if (FStyle == csDiscrete && FBoxes) {
    // A cancelled pop-up takes back the colour its keys moved to.
    FInternalSelect = true;
    // This raises the palette's OnSelect, whose handler would call DoHideDropDown(false) from
    // inside the cancel; FInternalSelect stops that.
    FBoxes->SetSelectedColor(FSavedColor);
    FInternalSelect = false;
    SetSelectedColor(FSavedColor);
    // The handler has set the index to -1, and a search by colour finds the first of several equal
    // items, so the saved index is put back explicitly.
    if (FSavedIndex != FItemIndex) SetItemIndex(FSavedIndex);
  }
}

// The panels are children of the form and go with it. Clearing the pointers makes CreateContent
// build new ones for the next form; while the picker itself is being destroyed there is no next
// form.
void TDizColorPickerDropDown::OnDestroyDropDownForm(TObject*) {
  if (ComponentState().Contains(csDestroying)) return;
  FSelector = nullptr, FBoxes = nullptr, FCube = nullptr, FSpectrum = nullptr;
}

void TDizColorPickerDropDown::SetSelectionColorStyle(TSelectionColorStyle Value) {
  TDizCustomDropDown::SetSelectionColorStyle(Value);
  // An existing list takes the style at once; the palette gets it the next time PrepareContent
  // runs for it.
  if (FSelector) FSelector->ItemAppearance()->SetColorStyle(Value);
}

void TDizColorPickerDropDown::SetComponentStyle(DUZERazav AStyle) {
  TDizCustomDropDown::SetComponentStyle(AStyle);
  SetAppearanceStyle(FItemAppearance.get(), AStyle);
}

// With the pop-up open the wheel moves only the highlight, and Enter then chooses it; with it
// closed the wheel changes the choice itself. The cube and the spectrum do not react.
void TDizColorPickerDropDown::HandleMouseWheelDown() {
  TDizCustomDropDown::HandleMouseWheelDown();
  if (!Enabled() || ReadOnly()) return;
  FInternalSelect = true;
  if (FStyle == csList && FSelector) DroppedDown() ? FSelector->HotNext() : FSelector->SelectNext();
  else if (FStyle == csDiscrete && FBoxes) DroppedDown() ? FBoxes->HotNext() : FBoxes->SelectNext();
  FInternalSelect = false;
}

void TDizColorPickerDropDown::HandleMouseWheelUp() {
  TDizCustomDropDown::HandleMouseWheelUp();
  if (!Enabled() || ReadOnly()) return;
  FInternalSelect = true;
  if (FStyle == csList && FSelector) DroppedDown() ? FSelector->HotPrevious() : FSelector->SelectPrevious();
  else if (FStyle == csDiscrete && FBoxes) DroppedDown() ? FBoxes->HotPrevious() : FBoxes->SelectPrevious();
  FInternalSelect = false;
}

void TDizColorPickerDropDown::SelectInSelector(int Index) {
  // An index outside the list is dropped, not clamped: Up from item 1 with three columns asks for
  // -2 and leaves the choice where it is.
  if (Index < 0 || Index >= FSelector->Items()->Count()) return;
  FInternalSelect = true;
  FSelector->SetItemIndex(Index);
  FInternalSelect = false;
  FSelector->ScrollItemInView(Index);
}

void TDizColorPickerDropDown::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      // The base class paints first, since the colour box and text are drawn over its face.
      TDizCustomDropDown::WndProc(Message);
      PaintFace();
      return;
    case WM_KEYDOWN: {
      WORD key = WORD(Message.WParam);
      bool handled = false;
      // Enter takes the highlighted entry before the base class sees the key, because the pop-up
      // may no longer be open afterwards. FInternalSelect is not set here, so the choice closes
      // the pop-up.
      if (Enabled() && DroppedDown() && key == VK_RETURN) {
        if (FStyle == csList && FSelector && FSelector->GetItemHot() >= 0) {
          FSelector->SetItemIndex(FSelector->GetItemHot());
          handled = true;
        } else if (FStyle == csDiscrete && FBoxes && FBoxes->ItemHot() >= 0) {
          FBoxes->SetItemIndex(FBoxes->ItemHot());
          handled = true;
        }
      }
      TDizCustomDropDown::WndProc(Message);
      KeyDownMessage(key, handled);
      return;
    }
    default: break;
  }
  TDizCustomDropDown::WndProc(Message);
}

// Runs after the base class has had the key, so the open state read here is the one the key left
// behind. HandledEnter says that Enter already chose the highlighted entry, and keeps OnSelect
// from being raised again for it.
void TDizColorPickerDropDown::KeyDownMessage(WORD Key, bool HandledEnter) {
  if (!Enabled() || KeyHeld(VK_MENU)) return;
  bool shown = DroppedDown();
  if (FStyle == csDiscrete && FBoxes) {
    FInternalSelect = true;
    FBoxes->HandleKey(Key, EditorEnabled(), shown);
    FInternalSelect = false;
    if (Key == VK_RETURN && !HandledEnter && OnSelect) OnSelect(this);
    return;
  }
  if (FStyle != csList || !FSelector) return;
  switch (Key) {
    case VK_RETURN:
      if (!HandledEnter && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      // The panel may not hold the current colours yet, for instance before the first opening;
      // paging needs its items and its visible count.
      if (FSelector->Items()->Count() != FColors->Count()) SetSelectorProperties();
      int n = FSelector->GetVisibleItemCount();
      if (n <= 0) break;
      int cur = FSelector->GetItemIndex();
      // Clamped to the ends: with 16 colours and 8 visible, Page Down from 10 asks for 18 and
      // lands on 15, and Page Up from 3 lands on 0.
      SelectInSelector(Key == VK_PRIOR ? std::max(cur - n, 0) : std::min(cur + n, FColors->Count() - 1));
      break;
    }
    case VK_HOME:
    case VK_END:
      if (shown) {
        FInternalSelect = true;
        Key == VK_HOME ? FSelector->SelectFirst() : FSelector->SelectLast();
        FInternalSelect = false;
      } else {
        Key == VK_HOME ? SelectFirst() : SelectLast();
      }
      break;
    case VK_LEFT:
    case VK_RIGHT:
      // With the editor enabled, Left and Right are left to the text.
      if (!EditorEnabled() && shown) {
        FInternalSelect = true;
        Key == VK_LEFT ? FSelector->SelectPrevious() : FSelector->SelectNext();
        FInternalSelect = false;
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (shown) {
        int cur = FSelector->GetItemIndex();
        // One row is Columns items, so with three columns Down goes from 4 to 7. With nothing
        // chosen either key takes the first item.
        SelectInSelector(cur < 0 ? 0 : cur + (Key == VK_UP ? -Columns : Columns));
      } else {
        Key == VK_UP ? SelectPrevious() : SelectNext();
      }
      break;
    default:
      // The virtual key codes of digits and letters equal their ASCII capitals, so the code can be
      // added as a character, and FLookup holds capitals whatever the Shift state.
      if (!KeyHeld(VK_CONTROL) && Key >= '0' && Key <= 'Z') {
        FLookup += char(Key);
        FInternalSelect = true;
        FSelector->LookupItem(FLookup);
        FInternalSelect = false;
        // Switching the timer off and on restarts its interval, so the half second counts from the
        // latest key: G and R typed quickly search for GR.
        FTimer->SetEnabled(false);
        FTimer->SetEnabled(true);
      }
      break;
  }
}

// Draws on the window DC, whose origin is the corner of the whole window, border included; R
// therefore leaves out the edge and the button.
void TDizColorPickerDropDown::PaintFace() {
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  TCanvas c;
  c.SetHandle(dc);
  TRect R{1, 1, Width() - GetButtonWidth() - 2, Height() - 2};
  if (OnDrawSelectedColor) {
    OnDrawSelectedColor(this, &c, R);
  } else if (FSelectedColor != clNone) {
    // At a height of 22 with a box of 14, top is 4 + 1 = 5; the box runs from 5 to 19 across, and
    // the text starts at 23.
    int top = (Height() - ColorBoxHeight) / 2 + R.Top;
    TRect box{R.Left + 4, top, R.Left + 4 + ColorBoxWidth, top + ColorBoxHeight};
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetStyle(bsSolid);
    c.Brush()->SetColor(FSelectedColor);
    c.Rectangle(box.Left, box.Top, box.Right, box.Bottom);
    if (FShowText) {
      c.SetFont(Font());
      if (!EditorEnabled() && Focused()) c.Font()->SetColor(clHighlightText);
      std::string t = GetSelectedColorText();
      if (!t.empty()) {
        TSize s = GetTextSize(&c, t);
        c.Brush()->SetStyle(bsClear);
        c.TextOut(box.Right + 4, R.Top + (R.Height() - s.cy) / 2, t);
      }
    }
  }
  // The canvas lets go of the DC before it is released, so that it does not hold a dead handle
  // when it is destroyed.
  c.SetHandle(nullptr);
  ReleaseDC(Handle(), dc);
}

}  // namespace DizDropDown
