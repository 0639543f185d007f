// The customizer's dialogs: the item list editor and the button editor.
#include "toolbar/VivIzizEzuCustomizeDialog.h"

#include <algorithm>
#include <set>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/DragDock.h"
#include "toolbar/VivIzizEzuDraw.h"

namespace VivIzizEzu {

// Lets the user rearrange a tool bar in a modal dialog, edit single entries in a second dialog,
// and store the result in an ini section. ShowCustomizer creates the main form, fills it from the
// bar, shows it and deletes it. While it is open, edits touch only the list entries and the
// TVIEItemProp objects attached to them, not the bar's controls. OK writes the list through
// SaveChanges before the form closes, and ShowCustomizer then updates the bar if the form was
// modified. Prepare has to run after SetCustomizer and before ShowModal, because loading the lists
// also sets up layout, button states and change tracking.
TCustomizerForm* CustomizerForm = nullptr;
// Points to the button dialog while BtnEditClick runs; its scope guard sets it back to null.
TCusBtnForm* CusBtnForm = nullptr;

namespace {
// Class keys written to the ini file. The button key also serves as the stem of generated names,
// such as VIVIZIZEZUBUTTON1.
const char* const kButtonKey = "VIVIZIZEZUBUTTON";
const char* const kSeparatorKey = "VIVIZIZEZUSEPARATOR";
const char* const kGlowKey = "DIZCUSTOMGLOWBUTTON";

// Changes only a to z, so the result does not depend on the locale. SaveChanges passes every name
// through it, which makes lookups in its name set ignore case.
std::string Upper(std::string S) {
  for (char& c : S)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return S;
}

// The bitmap is read as two images side by side, so a resource of any other layout would be cut up
// wrongly.
void LoadToolGlyph(TSpeedButton* B, const char* Name) {
  TBitmap bmp;
  bmp.LoadFromResourceName(nullptr, Name);
  B->SetGlyph(&bmp);
  B->SetNumGlyphs(2);
}

// Null is accepted, and so is an entry without a control: casting a null ItemControl gives null.
// An item added in this dialog therefore counts as neither kind until the bar has a real control
// for it.
bool IsBarButton(const TVIEItemProp* P) { return P && dynamic_cast<TDizCustomToolBarButton*>(P->ItemControl); }
bool IsBarGlow(const TVIEItemProp* P) { return P && dynamic_cast<TDizCustomGlowButton*>(P->ItemControl); }
}  // namespace

// Builds an identifier from free text. Each byte other than an ASCII letter, digit or underscore
// becomes an underscore, so "Save as..." gives "Save_as___" and a two-byte UTF-8 letter gives two
// underscores. Empty text gives "_".
std::string MakeComponentName(const std::string& Caption, const std::function<bool(const std::string&)>& Taken) {
  std::string base;
  for (unsigned char c : Caption)
    base += (std::isalnum(c) && c < 0x80) || c == '_' ? static_cast<char>(c) : '_';
  // An identifier may not start with a digit: "3D view" becomes "_3D_view".
  if (base.empty() || std::isdigit(static_cast<unsigned char>(base[0]))) base = "_" + base;
  if (!Taken(base)) return base;
  // Tries base1, base2 and so on, so a second "Open" becomes "Open1". The loop ends only when
  // Taken returns false, so the predicate must not refuse every name.
  for (int n = 1;; ++n) {
    const std::string name = base + std::to_string(n);
    if (!Taken(name)) return name;
  }
}

// ---- the main dialog --------------------------------------------------------------------
TCustomizerForm::TCustomizerForm(TComponent* AOwner) : TForm(AOwner) {
  // Set before the stored form is read, so that change events fired while controls get their first
  // values do not mark the form as modified. LoadComponents clears it.
  FLoading = true;
  ReadStoredForm();
  LoadToolGlyph(TopButton, "CUSTOMIZERTOP");
  LoadToolGlyph(UpButton, "CUSTOMIZERUP");
  LoadToolGlyph(DownButton, "CUSTOMIZERDOWN");
  LoadToolGlyph(BottomButton, "CUSTOMIZERBOTTOM");
  LoadToolGlyph(AddButton, "CUSTOMIZERADD");
  LoadToolGlyph(AddGlowButton, "CUSTOMIZERADDGLOW");
  LoadToolGlyph(SeparatorButton, "CUSTOMIZERSEPARATOR");
  LoadToolGlyph(DeleteButton, "CUSTOMIZERDELETE");
  LoadToolGlyph(ClearButton, "CUSTOMIZERCLEAR");
  LoadToolGlyph(BtnEdit, "CUSTOMIZEREDIT");
  // The drag events of the item list.
  TDragEvents& drag = DragEvents(LstBxToolBarItems);
  // The handlers capture this form, so they are valid only as long as it lives.
  drag.OnDragOver = [this](TObject* S, TObject* Src, int X, int Y, TDragState St, bool& A) {
    LstBxToolBarItemsDragOver(S, Src, X, Y, St, A);
  };
  drag.OnDragDrop = [this](TObject* S, TObject* Src, int X, int Y) { LstBxToolBarItemsDragDrop(S, Src, X, Y); };
  LstBxToolBarItems->OnDragOver = drag.OnDragOver;
  SetDragMode(LstBxCommand, dmAutomatic);
}

// The entries are freed here, while the list box still exists; the base destructors run after this
// body.
TCustomizerForm::~TCustomizerForm() { FreeEntries(); }

// Deletes the TVIEItemProp objects that the list refers to but does not delete itself. The strings
// stay, so a caller that wants an empty list must clear it afterwards.
void TCustomizerForm::FreeEntries() {
  if (!LstBxToolBarItems) return;
  TStrings* items = LstBxToolBarItems->Items();
  for (int i = 0; i < items->Count(); ++i) {
    delete dynamic_cast<TVIEItemProp*>(items->Objects(i));
    // The slot is cleared so that a later call, such as the one from the destructor, cannot delete
    // the same object again.
    items->SetObjects(i, nullptr);
  }
}

void TCustomizerForm::FormCreate(TObject*) { FLoading = true; }
void TCustomizerForm::FormDestroy(TObject*) {}

// Returns null both for an index out of range, including -1 for no selection, and for an entry
// without properties. Callers have to test the result before using it.
TVIEItemProp* TCustomizerForm::ItemProp(int Index) const {
  TStrings* items = LstBxToolBarItems->Items();
  if (Index < 0 || Index >= items->Count()) return nullptr;
  return dynamic_cast<TVIEItemProp*>(items->Objects(Index));
}

TCustomImageList* TCustomizerForm::BarImages() const {
  return FCustomizer && FCustomizer->VivIzizEzu() ? FCustomizer->VivIzizEzu()->Images() : nullptr;
}

// This overload takes a bool and shows or hides the caption editor. It hides the inherited
// SetCaption that sets the window title.
void TCustomizerForm::SetCaption(bool Value) {
  EdtCaption->SetVisible(Value);
  LblCaption->SetVisible(Value);
}

void TCustomizerForm::SetGlyphPosition(bool Value) {
  CmBxGlphPos->SetVisible(Value);
  LblGlphPos->SetVisible(Value);
}

// Changes made while the form is loading are ignored; only later ones count as user edits.
void TCustomizerForm::SetModified() {
  if (!FLoading) FModified = true;
}

// Needs a customizer to be set, as it is used here without a test. The lists are not emptied
// first, so this is meant to run once for each form.
void TCustomizerForm::Prepare() {
  TDialogSettings* ds = FCustomizer->DialogSettings();
  UpButton->SetHint(ds->UpHint());
  TopButton->SetHint(ds->TopHint());
  LblToolbarItems->SetCaption(ds->ToolBarLabel());
  DeleteButton->SetHint(ds->DeleteHint());
  BtnEdit->SetHint(ds->EditHint());
  LblCaption->SetCaption(ds->CaptionLabel());
  LblGlphPos->SetCaption(ds->GlyphPosLabel());
  LblCommands->SetCaption(ds->CommandLabel());
  AddButton->SetHint(ds->AddHint());
  SeparatorButton->SetHint(ds->AddSeparatorHint());
  ClearButton->SetHint(ds->DeleteAllHint());
  BottomButton->SetHint(ds->BottomHint());
  DownButton->SetHint(ds->DownHint());
  AddGlowButton->SetHint(ds->AddGlowButtonHint());
  ChkLargeIcon->SetCaption(ds->LargeIconCheck());
  // The qualification reaches the window title, since SetCaption in this class is the visibility
  // switch.
  TForm::SetCaption(ds->Caption());
  BtnOk->SetCaption(ds->OKButtonCaption());
  BtnOk->SetHint(ds->OKButtonHint());
  BtnCancel->SetCaption(ds->CancelButtonCaption());
  BtnCancel->SetHint(ds->CancelButtonHint());
  BtnReset->SetCaption(ds->ResetButtonCaption());
  BtnReset->SetHint(ds->ResetButtonHint());
  TStrings* pos = CmBxGlphPos->Items();
  pos->Clear();
  // The order matters: LoadComponents selects an entry by the numeric value of GlyphPosition, and
  // SaveChanges writes the entry's index.
  pos->Add(ds->GlyphPositionLeftCaption());
  pos->Add(ds->GlyphPositionTopCaption());
  pos->Add(ds->GlyphPositionRightCaption());
  pos->Add(ds->GlyphPositionBottomCaption());

  // These visibilities are set before LoadComponents, because UpdateComponentPos, called from
  // there, lays out the controls by what is visible.
  SetCaption(ds->EditCaption());
  SetGlyphPosition(ds->EditGlyphPosition());
  ChkLargeIcon->SetVisible(ds->LargeIcon() && FCustomizer->LargeImages());
  LoadComponents();
  CmBxIcon->SetEnabled(ds->EditGlyph());

  TCustomizedOptions* o = FCustomizer->Options();
  TopButton->SetVisible(o->ReOrder());
  BottomButton->SetVisible(o->ReOrder());
  UpButton->SetVisible(o->ReOrder());
  DownButton->SetVisible(o->ReOrder());
  DeleteButton->SetVisible(o->Delete());
  ClearButton->SetVisible(o->DeleteAll());
  AddButton->SetVisible(o->AddButton() && FCustomizer->Commands()->Count() > 0);
  SeparatorButton->SetVisible(o->AddSeparator());
  AddGlowButton->SetVisible(o->AddGlowButton());
  BtnEdit->SetVisible(o->EditButton());
  // Stacks the visible tool buttons without gaps. With the move buttons hidden, the stack starts
  // in their place. If it starts at 100 with buttons 25 high and AddButton is hidden, the glow
  // button stands at 100 and the separator button at 125.
  int y = TopButton->Visible() ? BottomButton->Top() + BottomButton->Height() : TopButton->Top();
  for (TSpeedButton* b : {AddButton, AddGlowButton, SeparatorButton, DeleteButton, ClearButton, BtnEdit})
    if (b->Visible()) {
      b->SetTop(y);
      y += b->Height();
    }
  // Automatic dragging starts a reorder drag, so it is switched on only when reordering is
  // allowed.
  SetDragMode(LstBxToolBarItems, o->ReOrder() ? dmAutomatic : dmManual);
}

// Copies the bar's state into the dialog: one list entry for each bar control, in bar order, then
// the commands, icons and general options. Without a customizer or bar it returns early, and
// FLoading stays set.
void TCustomizerForm::LoadComponents() {
  if (!FCustomizer || !FCustomizer->VivIzizEzu()) return;
  TVivIzizEzu* bar = FCustomizer->VivIzizEzu();
  TCustomImageList* images = bar->Images();
  TDialogSettings* ds = FCustomizer->DialogSettings();
  if (images) LstBxToolBarItems->SetItemHeight(images->GetHeight() + 3);
  for (int i = 0; i < bar->GetToolBarControlCount(); ++i) {
    TControl* c = bar->GetToolBarControls(i);
    if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(c)) {
      // The entry gets its own copy of the button's values, so edits can be dropped by closing the
      // dialog. The list entry owns the object; FreeEntries or DeleteButtonClick deletes it.
      auto* p = new TVIEItemProp;
      p->ItemControl = b;
      p->CommandID = b->CommandID;
      p->MadeByCustomizer = b->MadeByCustomizer;
      p->Caption = b->Caption();
      p->Hint = b->Hint();
      p->Visible = b->Visible();
      p->ImageIndex = b->ImageIndex();
      p->ForceImageIndex = b->ForceImageIndex();
      p->ShowCaption = b->ShowCaption();
      LstBxToolBarItems->Items()->AddObject(b->Caption(), p);
    } else if (dynamic_cast<TVivIzizEzuSeparator*>(c)) {
      auto* p = new TVIEItemProp;
      // ItemControl alone marks an existing separator; IsSeparator is set for those added in this
      // dialog.
      p->ItemControl = c;
      LstBxToolBarItems->Items()->AddObject("Separator", p);
    } else if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c)) {
      auto* p = new TVIEItemProp;
      p->ItemControl = g;
      p->CommandID = g->CommandID();
      p->MadeByCustomizer = g->MadeByCustomizer();
      p->Caption = g->Caption();
      p->Hint = g->Hint();
      p->Visible = g->Visible();
      p->ImageIndex = g->ImageIndex();
      p->ShowCaption = g->ShowCaption();
      LstBxToolBarItems->Items()->AddObject(g->Caption(), p);
    } else {
      // Any other control is listed by its component name and has no properties. SaveChanges
      // writes that text back, so the control keeps its place in the order, but it cannot be
      // edited.
      LstBxToolBarItems->Items()->AddObject(c->Name(), nullptr);
    }
  }
  FCommandImages.clear();
  for (int i = 0; i < FCustomizer->Commands()->Count(); ++i) {
    TVIECommand* cmd = FCustomizer->Commands()->Items(i);
    LstBxCommand->Items()->Add(cmd->Caption());
    // Stored one higher than the image index so that 0 can mean no image: image 4 is kept as 5,
    // and LstBxCommandClick subtracts the one again.
    FCommandImages.push_back(cmd->ItemIndex() >= 0 ? cmd->ItemIndex() + 1 : 0);
  }
  if (images) {
    CmBxIcon->SetItemHeight(images->GetHeight() + 3);
    // The owner-drawn icon entries need no text, only a matching index. The caption for "none" is
    // added after them, so its index equals the image count.
    for (int i = 0; i < images->Count(); ++i) CmBxIcon->Items()->Add("");
  }
  CmBxIcon->Items()->Add(ds->GlyphEditNoneIconCaption());
  CmBxIcon->SetVisible(images && images->Count() > 0 && ds->EditGlyphVisible());
  // The command list takes over 26 pixels of height when the icon box is hidden.
  LstBxCommand->SetHeight(CmBxIcon->Visible() ? 193 : 219);
  EdtCaption->SetText(bar->Caption());
  // The first entry is the default; the first TVivIzizEzuButton on the bar, if there is one,
  // decides the position shown for the whole bar.
  CmBxGlphPos->SetItemIndex(0);
  for (int i = 0; i < bar->GetToolBarControlCount(); ++i)
    if (auto* b = dynamic_cast<TVivIzizEzuButton*>(bar->GetToolBarControls(i))) {
      CmBxGlphPos->SetItemIndex(static_cast<int>(b->GlyphPosition()));
      break;
    }
  // Checked when the bar is using the large image list at this moment. The first test keeps two
  // null lists from counting as equal.
  ChkLargeIcon->SetCheckedValue(FCustomizer->LargeImages() && FCustomizer->LargeImages() == images);
  if (LstBxCommand->Items()->Count() > 0) {
    LstBxCommand->SetItemIndex(0);
    // Called directly so that the icon box shows the image of the command just selected.
    LstBxCommandClick(LstBxCommand);
  }
  if (LstBxToolBarItems->Items()->Count() > 0) LstBxToolBarItems->SetItemIndex(0);
  TButtonProperties* bp = FCustomizer->ButtonProperties();
  // One editable property is enough to make the button dialog available; SetComponents reads this
  // flag.
  FEditAllowed = bp->Caption() || bp->Hint() || bp->Glyph() || bp->ShowCaption() || bp->Visible();
  UpdateComponentPos();
  SetComponents();
  // Cleared last, after every control has its first value. From here on SetModified takes effect.
  FLoading = false;
}

// Arranges the caption, glyph position and large icon controls by which of them are visible, so
// their visibility has to be settled before the call.
void TCustomizerForm::UpdateComponentPos() {
  LblCaption->SetVisible(EdtCaption->Visible());
  LblGlphPos->SetVisible(CmBxGlphPos->Visible());
  if (ChkLargeIcon->Visible()) {
    ChkLargeIcon->SetLeft(50);
    ChkLargeIcon->SetTop(43);
  }
  if (!EdtCaption->Visible()) {
    if (CmBxGlphPos->Visible()) {
      LblGlphPos->SetLeft(6);
      CmBxGlphPos->SetLeft(LblGlphPos->Left() + LblGlphPos->Width() + 5);
      if (ChkLargeIcon->Visible()) ChkLargeIcon->SetBounds(200, 19, ChkLargeIcon->Width(), ChkLargeIcon->Height());
    } else if (ChkLargeIcon->Visible()) {
      ChkLargeIcon->SetBounds(7, 16, ChkLargeIcon->Width(), ChkLargeIcon->Height());
    }
  } else if (!CmBxGlphPos->Visible() && ChkLargeIcon->Visible()) {
    ChkLargeIcon->SetBounds(200, 19, ChkLargeIcon->Width(), ChkLargeIcon->Height());
  }
  // Places the edit to the right of its label and the glyph label to the left of its box, each 5
  // pixels apart, whatever width the captions from the settings have.
  EdtCaption->SetLeft(LblCaption->Left() + LblCaption->Width() + 5);
  LblGlphPos->SetLeft(CmBxGlphPos->Left() - LblGlphPos->Width() - 5);
  const bool any = EdtCaption->Visible() || CmBxGlphPos->Visible() || ChkLargeIcon->Visible();
  // With no option left to show, the group is hidden and the form shrinks by its height, with the
  // bottom buttons moving up as far. Testing that the group is still visible keeps a repeated call
  // from shrinking the form twice.
  if (GroupBox2->Visible() && !any) {
    GroupBox2->SetVisible(false);
    const int h = GroupBox2->Height();
    SetClientHeight(ClientHeight() - h);
    BtnOk->SetTop(BtnOk->Top() - h);
    BtnCancel->SetTop(BtnCancel->Top() - h);
    BtnReset->SetTop(BtnOk->Top());
  } else {
    GroupBox2->SetVisible(any);
  }
}

// Recomputes the button states from the selection and the list size, so it has to run after each
// change to either. With entry 0 of 3 selected, Top and Up are off and Down and Bottom are on;
// with entry 2 it is the reverse.
void TCustomizerForm::SetComponents() {
  const int sel = LstBxToolBarItems->ItemIndex();
  const int count = LstBxToolBarItems->Items()->Count();
  TVIEItemProp* p = ItemProp(sel);
  const bool reorder = FCustomizer && FCustomizer->Options()->ReOrder();
  // Separators and foreign controls have nothing to edit, so the entry must be a button or a glow
  // button, on the bar or newly added.
  BtnEdit->SetEnabled(FEditAllowed && p && (IsBarButton(p) || IsBarGlow(p) || p->IsVIEButton || p->IsGlowItem));
  TopButton->SetEnabled(sel > 0 && reorder);
  UpButton->SetEnabled(sel > 0 && reorder);
  DownButton->SetEnabled(sel >= 0 && sel < count - 1 && reorder);
  BottomButton->SetEnabled(sel >= 0 && sel < count - 1 && reorder);
  AddButton->SetEnabled(LstBxCommand->ItemIndex() >= 0);
  DeleteButton->SetEnabled(sel >= 0);
  ClearButton->SetEnabled(count > 0);
}

// ---- editing ----------------------------------------------------------------------------
void TCustomizerForm::TopButtonClick(TObject*) {
  TStrings* items = LstBxToolBarItems->Items();
  const int sel = LstBxToolBarItems->ItemIndex();
  if (items->Count() == 0 || sel < 0) return;
  items->Move(sel, 0);
  LstBxToolBarItems->SetItemIndex(0);
  SetModified();
  SetComponents();
}

// Swaps the entry with the one above, and the selection follows it so that repeated clicks keep
// moving the same entry. Entry 0 stays where it is.
void TCustomizerForm::UpButtonClick(TObject*) {
  TStrings* items = LstBxToolBarItems->Items();
  if (items->Count() == 0) return;
  const int sel = LstBxToolBarItems->ItemIndex();
  if (sel < 0) {
    // With nothing selected, the click only picks the last entry; the order is unchanged, so the
    // form is not marked as modified.
    LstBxToolBarItems->SetItemIndex(items->Count() - 1);
  } else if (sel > 0) {
    items->Exchange(sel, sel - 1);
    LstBxToolBarItems->SetItemIndex(sel - 1);
    SetModified();
  }
  SetComponents();
}

// Mirrors UpButtonClick: swaps with the entry below, or selects the first entry when there is no
// selection.
void TCustomizerForm::DownButtonClick(TObject*) {
  TStrings* items = LstBxToolBarItems->Items();
  if (items->Count() == 0) return;
  const int sel = LstBxToolBarItems->ItemIndex();
  if (sel < 0) {
    LstBxToolBarItems->SetItemIndex(0);
  } else if (sel < items->Count() - 1) {
    items->Exchange(sel, sel + 1);
    LstBxToolBarItems->SetItemIndex(sel + 1);
    SetModified();
  }
  SetComponents();
}

void TCustomizerForm::BottomButtonClick(TObject*) {
  TStrings* items = LstBxToolBarItems->Items();
  const int sel = LstBxToolBarItems->ItemIndex();
  if (items->Count() == 0 || sel < 0) return;
  items->Move(sel, items->Count() - 1);
  LstBxToolBarItems->SetItemIndex(items->Count() - 1);
  SetModified();
  SetComponents();
}

// Puts the entry after the selected one, or at the end if nothing or the last entry is selected.
// In a list of five, selection 1 inserts at 2 and selection 4 appends at 5. Prop belongs to the
// list entry from here on.
void TCustomizerForm::InsertEntry(const std::string& Text, TVIEItemProp* Prop) {
  TStrings* items = LstBxToolBarItems->Items();
  const int sel = LstBxToolBarItems->ItemIndex();
  int at;
  if (sel < 0 || sel == items->Count() - 1) {
    at = items->AddObject(Text, Prop);
  } else {
    at = sel + 1;
    items->InsertObject(at, Text, Prop);
  }
  // Selecting the new entry makes several additions in a row appear in the order they were made.
  if (at >= 0 && at < items->Count()) LstBxToolBarItems->SetItemIndex(at);
}

// Creates an entry for the selected command. It has no ItemControl, since no control exists yet;
// SaveChanges recognises it by MadeByCustomizer together with the button or glow flag and gives it
// a name.
void TCustomizerForm::AddCommandEntry(bool Glow) {
  const int cmd = LstBxCommand->ItemIndex();
  if (cmd < 0) return;
  auto* p = new TVIEItemProp;
  if (Glow) p->IsGlowItem = true;
  else p->SetIsVIEButton(true);
  p->MadeByCustomizer = true;
  // "None", the last entry, gives the image count: one past the images, which draws
  // nothing.
  p->ImageIndex = CmBxIcon->ItemIndex();
  p->ForceImageIndex = true;
  p->Caption = LstBxCommand->Items()->Strings(cmd);
  p->Hint = p->Caption;
  p->Visible = true;
  // The command is identified by its position in the customizer's command list, so stored entries
  // depend on the order of that list.
  p->CommandID = cmd;
  InsertEntry(p->Caption, p);
  SetModified();
  SetComponents();
}

void TCustomizerForm::AddButtonClick(TObject*) { AddCommandEntry(false); }
void TCustomizerForm::AddGlowButtonClick(TObject*) { AddCommandEntry(true); }

// Unlike a new button, a separator gets its component name here. The name is kept in Caption,
// while the list shows the plain text "Separator".
void TCustomizerForm::SeparatorButtonClick(TObject*) {
  auto* p = new TVIEItemProp;
  p->SetIsSeparator(true);
  p->MadeByCustomizer = true;
  TVivIzizEzu* bar = FCustomizer ? FCustomizer->VivIzizEzu() : nullptr;
  // A name is taken if a control on the bar has it or if a separator added earlier in this dialog
  // holds it in Caption. With 1 on the bar and 2 still waiting in the list, the next one gets 3.
  auto taken = [&](const std::string& name) {
    if (bar)
      for (int i = 0; i < bar->ControlCount(); ++i)
        if (SameTextAscii(bar->Controls(i)->Name(), name)) return true;
    TStrings* items = LstBxToolBarItems->Items();
    for (int i = 0; i < items->Count(); ++i) {
      TVIEItemProp* q = ItemProp(i);
      if (q && !q->ItemControl && q->IsSeparator && SameTextAscii(q->Caption, name)) return true;
    }
    return false;
  };
  for (int n = 1;; ++n) {
    p->Caption = "VivIzizEzuSeparator" + std::to_string(n);
    if (!taken(p->Caption)) break;
  }
  InsertEntry("Separator", p);
  SetModified();
  SetComponents();
}

void TCustomizerForm::DeleteButtonClick(TObject*) {
  TStrings* items = LstBxToolBarItems->Items();
  const int sel = LstBxToolBarItems->ItemIndex();
  if (sel < 0 || sel >= items->Count()) return;
  // The properties are deleted before the entry is removed, because afterwards the same index
  // refers to the next entry. Deleting null for a foreign control does nothing.
  delete ItemProp(sel);
  items->Delete(sel);
  // The selection stays at the same index and so lands on the following entry, or on the new last
  // one when the end was deleted.
  if (sel < items->Count()) LstBxToolBarItems->SetItemIndex(sel);
  else if (items->Count() > 0) LstBxToolBarItems->SetItemIndex(items->Count() - 1);
  SetModified();
  SetComponents();
}

void TCustomizerForm::ClearButtonClick(TObject*) {
  if (MessageDlg("Are you sure that you want to clear ToolBar?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) ==
      mrNo)
    return;
  // The objects must go before the strings: once the list is cleared, nothing refers to them any
  // more.
  FreeEntries();
  LstBxToolBarItems->Items()->Clear();
  SetModified();
  SetComponents();
}

void TCustomizerForm::LstBxToolBarItemsClick(TObject*) { SetComponents(); }
void TCustomizerForm::LstBxToolBarItemsMouseUp(TObject*, TMouseButton, TShiftState, int, int) { SetComponents(); }

// A double click obeys the same limits as the edit button, so it does nothing where that is hidden
// or disabled.
void TCustomizerForm::LstBxToolBarItemsDblClick(TObject*) {
  if (BtnEdit->Enabled() && BtnEdit->Visible()) BtnEditClick(BtnEdit);
}

// Accepts an entry of this list, to reorder it, or a command, to add it; other sources are
// refused.
void TCustomizerForm::LstBxToolBarItemsDragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
  Accept = Source == LstBxToolBarItems || Source == LstBxCommand;
}

void TCustomizerForm::LstBxToolBarItemsDragDrop(TObject*, TObject* Source, int X, int Y) {
  if (Source == LstBxToolBarItems) {
    const int from = LstBxToolBarItems->ItemIndex();
    // With true as the second argument, a point below the last entry gives -1, and a drop there
    // changes nothing.
    const int to = LstBxToolBarItems->ItemAtPos(TPoint{X, Y}, true);
    if (from >= 0 && to >= 0) {
      LstBxToolBarItems->Items()->Move(from, to);
      LstBxToolBarItems->SetItemIndex(to);
      SetModified();
    }
  } else if (Source == LstBxCommand && LstBxCommand->ItemIndex() >= 0) {
    // A dropped command becomes a normal button and goes after the selected entry, as with
    // AddButton; the drop point does not decide its place.
    AddButtonClick(LstBxCommand);
  }
}

// Preselects the icon belonging to the command, which AddCommandEntry then reads from the icon
// box. A command without an image selects the last entry, the one for "none".
void TCustomizerForm::LstBxCommandClick(TObject*) {
  const int cmd = LstBxCommand->ItemIndex();
  if (cmd >= 0 && cmd < static_cast<int>(FCommandImages.size())) {
    const int remembered = FCommandImages[static_cast<size_t>(cmd)];
    const int none = CmBxIcon->Items()->Count() - 1;
    const int want = remembered > 0 ? remembered - 1 : none;
    if (want >= 0 && want < CmBxIcon->Items()->Count()) CmBxIcon->SetItemIndex(want);
  }
  SetComponents();
}

void TCustomizerForm::EdtCaptionChange(TObject*) { SetModified(); }
void TCustomizerForm::CmBxGlphPosChange(TObject*) { SetModified(); }
void TCustomizerForm::ChkLargeIconClick(TObject*) { SetModified(); }

// The file is written before the modal result is set, so ShowCustomizer finds it up to date when
// ShowModal returns. SaveChanges runs even if nothing was modified.
void TCustomizerForm::OkBitBtnClick(TObject*) {
  SaveChanges();
  SetModalResult(mrOk);
}

// ---- drawing ----------------------------------------------------------------------------
void TCustomizerForm::LstBxToolBarItemsDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* cv = LstBxToolBarItems->Canvas();
  cv->FillRect(Rect);
  TCustomImageList* images = BarImages();
  TVIEItemProp* p = ItemProp(Index);
  // Offset of the text from the left edge, widened by what is drawn before it. A button using a 16
  // pixel image list ends at 2 + 16 + 8 + 8 = 34, a separator at 2 + 8 + 8 = 18, an entry without
  // properties at 10.
  int x = 2;
  // Only images that exist are drawn: "None" stands one past the last image.
  auto draw = [&](TCustomImageList* list, int index) {
    if (list && index >= 0 && index < list->Count()) list->Draw(cv, Rect.Left + 2, Rect.Top + 2, index);
  };
  if (p) {
    if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(p->ItemControl)) {
      // The button's own glyph comes before the image list, so a changed ImageIndex does not show
      // here for such a button.
      if (!b->Glyph()->GetEmpty()) {
        cv->Draw(Rect.Left + 2, Rect.Top + 2, b->Glyph());
        x += b->Glyph()->GetWidth();
      } else if (images) {
        if (p->ImageIndex >= 0) draw(images, p->ImageIndex);
        x += images->GetWidth() + 8;
      }
    } else if (dynamic_cast<TVivIzizEzuSeparator*>(p->ItemControl) || p->IsSeparator) {
      x += 8;
    } else if (auto* g = dynamic_cast<TDizCustomGlowButton*>(p->ItemControl)) {
      if (!g->Picture()->GetEmpty()) {
        TGDIPPicture* pic = g->Picture();
        pic->Draw(cv, TRect{Rect.Left + 2, Rect.Top + 2, Rect.Left + 2 + pic->GetWidth(), Rect.Top + 2 + pic->GetHeight()});
        x += pic->GetWidth();
      } else if (p->ImageIndex >= 0 && g->Images()) {
        draw(g->Images(), p->ImageIndex);
        x += g->Images()->GetWidth() + 8;
      }
    } else if ((p->IsVIEButton || p->IsGlowItem) && images && p->ImageIndex >= 0) {
      draw(images, p->ImageIndex);
      x += images->GetWidth() + 8;
    }
  }
  x += 8;
  // A clear brush keeps TextOut from painting a background box behind the text.
  cv->Brush()->SetStyle(bsClear);
  cv->TextOut(Rect.Left + x, Rect.Top + (Rect.Height() - cv->TextHeight("Wg")) / 2,
              LstBxToolBarItems->Items()->Strings(Index));
}

void TCustomizerForm::CmBxIconDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* cv = CmBxIcon->Canvas();
  cv->FillRect(Rect);
  TCustomImageList* images = BarImages();
  // With no image list the count is 0, so entry 0 is the one that shows its text.
  const int n = images ? images->Count() : 0;
  if (images && Index < n) images->Draw(cv, Rect.Left + 2, Rect.Top + 2, Index);
  if (Index == n)
    cv->TextOut(Rect.Left + 4, Rect.Top + (Rect.Height() - cv->TextHeight("Wg")) / 2, CmBxIcon->Items()->Strings(Index));
}

// ---- the button dialog ------------------------------------------------------------------
void TCustomizerForm::BtnEditClick(TObject*) {
  if (!FCustomizer) return;
  TDialogSettings* ds = FCustomizer->DialogSettings();
  TButtonProperties* bp = FCustomizer->ButtonProperties();
  TCustomImageList* images = BarImages();
  auto* f = new TCusBtnForm(this);
  CusBtnForm = f;
  // Needed before the dialog is shown: CmBxGlyphDrawItem gets the bar's images through this
  // customizer.
  f->SetCustomizer(FCustomizer);
  // Deletes the dialog on each way out of this method, including the return after a cancel and an
  // exception.
  struct TFree {
    TCusBtnForm* F;
    ~TFree() {
      delete F;
      CusBtnForm = nullptr;
    }
  } freeing{f};
  f->LblBtnCaption->SetCaption(ds->ButtonEditCaptionLabel());
  f->LblGlyph->SetCaption(ds->ButtonEditIconLabel());
  f->ChkBtnVis->SetCaption(ds->ButtonEditVisibleCheck());
  f->ChkBtnShowCap->SetCaption(ds->ButtonEditCaptionCheck());
  f->LblBtnHint->SetCaption(ds->ButtonEditHintLabel());
  f->TForm::SetCaption(ds->ButtonEditCaption());
  f->BtnOk->SetCaption(ds->OKButtonCaption());
  f->BtnOk->SetHint(ds->OKButtonHint());
  f->BtnCancel->SetCaption(ds->CancelButtonCaption());
  f->BtnCancel->SetHint(ds->CancelButtonHint());

  f->CmBxGlyph->SetVisible(false);
  if (bp->Glyph() && images) {
    f->CmBxGlyph->SetItemHeight(images->GetHeight() + 3);
    for (int i = 0; i < images->Count(); ++i) f->CmBxGlyph->Items()->Add("");
    f->CmBxGlyph->Items()->Add(ds->GlyphEditNoneIconCaption());
    f->CmBxGlyph->SetVisible(true);
  }
  const int sel = LstBxToolBarItems->ItemIndex();
  TVIEItemProp* p = ItemProp(sel);
  if (p) {
    f->EdtBtnCaption->SetText(p->Caption);
    f->EdtBtnHint->SetText(p->Hint);
    f->ChkBtnShowCap->SetCheckedValue(p->ShowCaption);
    f->ChkBtnVis->SetCheckedValue(p->Visible);
    // A glow button that was not made by the customizer keeps its picture: the box is disabled,
    // and the code after ShowModal then leaves ImageIndex alone.
    const bool fixedGlow = IsBarGlow(p) && !p->MadeByCustomizer;
    f->CmBxGlyph->SetEnabled(!fixedGlow);
    if (fixedGlow) f->CmBxGlyph->SetText("");
    // The image count itself is a valid index here, as it selects "none"; -1 leaves the box
    // without a selection. A larger value is skipped.
    if (f->CmBxGlyph->Enabled() && p->ImageIndex < f->CmBxGlyph->Items()->Count())
      f->CmBxGlyph->SetItemIndex(p->ImageIndex);
  }
  f->EdtBtnCaption->SetEnabled(bp->Caption());
  f->EdtBtnHint->SetVisible(bp->Hint());
  f->LblBtnHint->SetVisible(bp->Hint());
  f->CmBxGlyph->SetVisible(bp->Glyph());
  f->LblGlyph->SetVisible(bp->Glyph());
  f->ChkBtnShowCap->SetVisible(bp->ShowCaption());
  f->ChkBtnVis->SetVisible(bp->Visible());
  if (!f->ChkBtnShowCap->Visible() && f->ChkBtnVis->Visible()) {
    f->ChkBtnVis->SetLeft(139);
    f->ChkBtnVis->SetTop(11);
  }
  // Finds the widest visible label. The edits start 12 pixels beyond that width and the labels end
  // 5 pixels before the edits. For a widest label of 60 the edits start at 72, and a label of 40
  // starts at 27.
  int w = 0;
  if (f->EdtBtnCaption->Visible()) w = std::max(w, f->LblBtnCaption->Width());
  if (f->EdtBtnHint->Visible()) w = std::max(w, f->LblBtnHint->Width());
  if (f->CmBxGlyph->Visible()) w = std::max(w, f->LblGlyph->Width());
  if (w > 0) {
    const int x = w + 12;
    f->EdtBtnCaption->SetLeft(x);
    f->EdtBtnHint->SetLeft(x);
    f->CmBxGlyph->SetLeft(x);
    f->LblBtnCaption->SetLeft(x - f->LblBtnCaption->Width() - 5);
    f->LblBtnHint->SetLeft(x - f->LblBtnHint->Width() - 5);
    f->LblGlyph->SetLeft(x - f->LblGlyph->Width() - 5);
    // Keeps the check boxes at least 4 pixels clear of the caption edit, which may have moved to
    // the right.
    f->ChkBtnShowCap->SetLeft(std::max(f->ChkBtnShowCap->Left(), f->EdtBtnCaption->Width() + x + 4));
    f->ChkBtnVis->SetLeft(f->ChkBtnShowCap->Left());
    if (f->ChkBtnShowCap->Left() + f->EdtBtnCaption->Width() >= f->GroupBox1->Width()) {
      f->GroupBox1->SetWidth(f->ChkBtnShowCap->Left() + f->EdtBtnCaption->Width() + 3);
      const int right = f->GroupBox1->Left() + f->GroupBox1->Width();
      if (right >= f->Width()) f->SetWidth(right + 6);
    }
    // The two buttons meet at the middle of the form: at width 300 with 75 pixel buttons, OK
    // starts at 75 and Cancel at 150.
    f->BtnOk->SetLeft(f->Width() / 2 - f->BtnOk->Width());
    f->BtnCancel->SetLeft(f->BtnOk->Left() + f->BtnOk->Width());
  }
  const TPoint at = ClientToScreen(TPoint{75, 120});
  f->SetLeft(at.X);
  f->SetTop(at.Y);
  // The entry has not been touched so far, so leaving without OK discards the edits.
  if (f->ShowModal() != mrOk) return;
  p = ItemProp(sel);
  // Also covers opening the dialog with no entry selected. An entry without a control must have
  // been made by the customizer to take the values.
  if (!p || !(IsBarButton(p) || IsBarGlow(p) || (p->MadeByCustomizer && (p->IsVIEButton || p->IsGlowItem)))) return;
  p->Caption = f->EdtBtnCaption->Text();
  p->Hint = f->EdtBtnHint->Text();
  p->Visible = f->ChkBtnVis->Checked();
  p->ShowCaption = f->ChkBtnShowCap->Checked();
  if (bp->Glyph() && f->CmBxGlyph->Enabled()) {
    const int chosen = f->CmBxGlyph->ItemIndex();
    // Compared before "none" is turned into -1. A different choice sets the force flag, which
    // SaveChanges stores next to the image index.
    if (chosen != p->ImageIndex) p->ForceImageIndex = true;
    // With 10 images, entries 0 to 9 are stored as they are, and entry 10, "none", becomes -1.
    p->ImageIndex = chosen == f->CmBxGlyph->Items()->Count() - 1 ? -1 : chosen;
  }
  // The list text has to follow the caption: for a new glow button SaveChanges derives the
  // component name from this text.
  LstBxToolBarItems->Items()->SetStrings(sel, p->Caption);
  SetModified();
}

// ---- saving -----------------------------------------------------------------------------
void TCustomizerForm::SaveChanges() {
  // Without a bar, persistence or a file name nothing is written, and the dialog still closes
  // normally.
  if (!FCustomizer || !FCustomizer->VivIzizEzu() || !FCustomizer->EnablePersistence() || FCustomizer->FileName().empty())
    return;
  TVivIzizEzu* bar = FCustomizer->VivIzizEzu();
  TButtonProperties* bp = FCustomizer->ButtonProperties();
  TStrings* items = LstBxToolBarItems->Items();
  // Names in use, upper-cased: the items the list keeps, and every component the tool bar
  // and its form own.
  std::set<std::string> names;
  for (int i = 0; i < items->Count(); ++i)
    if (TVIEItemProp* p = ItemProp(i); p && p->ItemControl) names.insert(Upper(p->ItemControl->Name()));
  // Looks beyond the list, so a new item does not take the name of a component that exists but is
  // not on the list.
  auto owned = [&](const std::string& name) {
    return bar->FindComponent(name) || (bar->Owner() && bar->Owner()->FindComponent(name));
  };
  int nextButton = 1;  // the search for free button names goes on where it stopped
  const std::string sec = FCustomizer->Name();
  // The section is written once, when whole; a failed write keeps the old file.
  FCustomizer->WriteIni([&](TCustomIniFile& ini) {
    // Old keys go first. If the list shrank from 8 entries to 5, the values of Name5 to Name7
    // would otherwise remain in the section.
    ini.DeleteKeys(sec);
    // The options are written only if their controls are shown; a hidden one leaves no key in the
    // section.
    if (EdtCaption->Visible()) ini.WriteString(sec, "VIECaption", EdtCaption->Text());
    if (CmBxGlphPos->Visible()) ini.WriteInteger(sec, "GlyphPosition", CmBxGlphPos->ItemIndex());
    if (ChkLargeIcon->Visible()) ini.WriteInteger(sec, "LargeIcon", ChkLargeIcon->Checked() ? 1 : 0);
    ini.WriteInteger(sec, "ToolBarItemCount", items->Count());
    for (int i = 0; i < items->Count(); ++i) {
      // Entry 0 is stored under Name0, and its details under Name0.ClassName, Name0.Caption and so
      // on. The number is the position in the list, which is how the order is kept.
      const std::string key = "Name" + std::to_string(i);
      TVIEItemProp* p = ItemProp(i);
      // Writes the details that ButtonProperties allows to be edited. It uses p without a test, so
      // it may be called only in branches where p is not null.
      auto values = [&](bool Force, bool CommandAlways) {
        // A control that the customizer did not make gets no command number.
        if (CommandAlways || p->MadeByCustomizer) ini.WriteInteger(sec, key + ".CommandID", p->CommandID);
        if (bp->Glyph()) {
          ini.WriteInteger(sec, key + ".ImageIndex", p->ImageIndex);
          if (Force) ini.WriteInteger(sec, key + ".ForceImageIndex", p->ForceImageIndex ? 1 : 0);
        }
        if (bp->Visible()) ini.WriteInteger(sec, key + ".Visible", p->Visible ? 1 : 0);
        if (bp->ShowCaption()) ini.WriteInteger(sec, key + ".ShowCaption", p->ShowCaption ? 1 : 0);
        if (bp->Caption()) ini.WriteString(sec, key + ".Caption", p->Caption);
        if (bp->Hint()) ini.WriteString(sec, key + ".Hint", p->Hint);
      };
      if (p && p->ItemControl) {
        ini.WriteString(sec, key, p->ItemControl->Name());
        if (IsBarButton(p)) {
          ini.WriteString(sec, key + ".ClassName", kButtonKey);
          values(true, false);
        } else if (IsBarGlow(p)) {
          ini.WriteString(sec, key + ".ClassName", kGlowKey);
          values(true, false);
        } else {
          // LoadComponents sets ItemControl for buttons, glow buttons and separators, so what
          // remains here is a separator.
          ini.WriteString(sec, key + ".ClassName", kSeparatorKey);
        }
      } else if (p && p->MadeByCustomizer) {
        if (p->IsVIEButton) {
          std::string name;
          // The counter is not advanced after a hit. If 1 is owned, the first new button gets 2;
          // the next search starts at 2 again, finds it in names and takes 3.
          for (;; ++nextButton) {
            name = kButtonKey + std::to_string(nextButton);
            if (!owned(name) && !names.count(Upper(name))) break;
          }
          names.insert(Upper(name));
          ini.WriteString(sec, key, name);
          ini.WriteString(sec, key + ".ClassName", kButtonKey);
          values(true, true);
        } else if (p->IsGlowItem) {
          // A caption is rarely an identifier and a parked glow button may bear it:
          // the name keeps the caption's letters and digits and gets a free number.
          const std::string name = MakeComponentName(items->Strings(i), [&](const std::string& n) {
            return owned(n) || names.count(Upper(n)) > 0;
          });
          // Recorded at once, so that a later entry with the same caption gets a different name.
          names.insert(Upper(name));
          ini.WriteString(sec, key, name);
          ini.WriteString(sec, key + ".ClassName", kGlowKey);
          values(true, true);
        } else {
          // Caption holds the unique component name chosen in SeparatorButtonClick; the list text
          // would be the same for each separator.
          ini.WriteString(sec, key, p->Caption);
          ini.WriteString(sec, key + ".ClassName", kSeparatorKey);
        }
      } else {
        // Reached by controls of other kinds, whose list text is their component name. The class
        // key "-1" sets them apart from the three known kinds.
        ini.WriteString(sec, key, items->Strings(i));
        ini.WriteString(sec, key + ".ClassName", "-1");
      }
    }
  });
}

// ---- the button dialog's form -----------------------------------------------------------
TCusBtnForm::TCusBtnForm(TComponent* AOwner) : TForm(AOwner) { ReadStoredForm(); }

// Only closes the dialog; BtnEditClick reads the fields after ShowModal returns and before the
// form is deleted.
void TCusBtnForm::OkBitBtnClick(TObject*) { SetModalResult(mrOk); }

void TCusBtnForm::CmBxGlyphDrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
  TCanvas* cv = CmBxGlyph->Canvas();
  cv->FillRect(Rect);
  TCustomImageList* images =
      FCustomizer && FCustomizer->VivIzizEzu() ? FCustomizer->VivIzizEzu()->Images() : nullptr;
  // Entries below the image count draw an image, and the one equal to it draws the text for
  // "none", matching how BtnEditClick fills the box.
  const int n = images ? images->Count() : 0;
  if (images && Index < n) images->Draw(cv, Rect.Left + 2, Rect.Top + 2, Index);
  if (Index == n)
    cv->TextOut(Rect.Left + 4, Rect.Top + (Rect.Height() - cv->TextHeight("X")) / 2, CmBxGlyph->Items()->Strings(Index));
}

// ---- the gradient window ----------------------------------------------------------------
TVivIzizEzuWindow::TVivIzizEzuWindow(TComponent* AOwner) : TCustomForm(AOwner) { SetColor(clSilver); }

// Paints in layers: the inherited painting, then the gradient over the whole client area if a
// second colour is set, then the caption band. The band must come last or the gradient would cover
// it.
void TVivIzizEzuWindow::Paint() {
  TCustomForm::Paint();
  TCanvas* cv = Canvas();
  const TRect r = ClientRect();
  if (FColorTo != clNone) DrawGradient(cv, Color(), FColorTo, FGradientDirection == gdHorizontal, r, 80);
  // The band covers the top 16 pixels over the full width.
  const TRect band{r.Left, r.Top, r.Right, r.Top + 16};
  // A gradient needs both colours; if either is clNone, the band is filled with the first colour
  // alone.
  if (FCaptionColor == clNone || FCaptionColorTo == clNone) {
    cv->Brush()->SetColor(FCaptionColor);
    cv->FillRect(band);
  } else {
    DrawGradient(cv, FCaptionColor, FCaptionColorTo, true, band, 80);
  }
}

// ---- published --------------------------------------------------------------------------
void TCustomizerForm::Publish(TClassBuilder<TCustomizerForm>& P) {
  using C = TCustomizerForm;
  // The strings are the published names and are separate from the C++ identifiers, so renaming a
  // member does not rename its string. The drag handlers are not listed because the constructor
  // attaches them in code.
  P.Field("GroupBox1", &C::GroupBox1)
      .Field("LblToolbarItems", &C::LblToolbarItems)
      .Field("LstBxToolBarItems", &C::LstBxToolBarItems)
      .Field("TopButton", &C::TopButton)
      .Field("UpButton", &C::UpButton)
      .Field("DownButton", &C::DownButton)
      .Field("BottomButton", &C::BottomButton)
      .Field("AddButton", &C::AddButton)
      .Field("AddGlowButton", &C::AddGlowButton)
      .Field("SeparatorButton", &C::SeparatorButton)
      .Field("DeleteButton", &C::DeleteButton)
      .Field("ClearButton", &C::ClearButton)
      .Field("BtnEdit", &C::BtnEdit)
      .Field("LblCommands", &C::LblCommands)
      .Field("LstBxCommand", &C::LstBxCommand)
      .Field("CmBxIcon", &C::CmBxIcon)
      .Field("GroupBox2", &C::GroupBox2)
      .Field("LblCaption", &C::LblCaption)
      .Field("EdtCaption", &C::EdtCaption)
      .Field("LblGlphPos", &C::LblGlphPos)
      .Field("CmBxGlphPos", &C::CmBxGlphPos)
      .Field("ChkLargeIcon", &C::ChkLargeIcon)
      .Field("BtnOk", &C::BtnOk)
      .Field("BtnCancel", &C::BtnCancel)
      .Field("BtnReset", &C::BtnReset)
      .Handler("FormCreate", &C::FormCreate)
      .Handler("FormDestroy", &C::FormDestroy)
      .Handler("TopButtonClick", &C::TopButtonClick)
      .Handler("UpButtonClick", &C::UpButtonClick)
      .Handler("DownButtonClick", &C::DownButtonClick)
      .Handler("BottomButtonClick", &C::BottomButtonClick)
      .Handler("AddButtonClick", &C::AddButtonClick)
      .Handler("AddGlowButtonClick", &C::AddGlowButtonClick)
      .Handler("SeparatorButtonClick", &C::SeparatorButtonClick)
      .Handler("DeleteButtonClick", &C::DeleteButtonClick)
      .Handler("ClearButtonClick", &C::ClearButtonClick)
      .Handler("BtnEditClick", &C::BtnEditClick)
      .Handler("OkBitBtnClick", &C::OkBitBtnClick)
      .Handler("LstBxCommandClick", &C::LstBxCommandClick)
      .Handler("LstBxToolBarItemsClick", &C::LstBxToolBarItemsClick)
      .Handler("LstBxToolBarItemsDblClick", &C::LstBxToolBarItemsDblClick)
      .Handler("LstBxToolBarItemsMouseUp", &C::LstBxToolBarItemsMouseUp)
      .Handler("LstBxToolBarItemsDrawItem", &C::LstBxToolBarItemsDrawItem)
      .Handler("CmBxIconDrawItem", &C::CmBxIconDrawItem)
      .Handler("EdtCaptionChange", &C::EdtCaptionChange)
      .Handler("CmBxGlphPosChange", &C::CmBxGlphPosChange)
      .Handler("ChkLargeIconClick", &C::ChkLargeIconClick);
}

void TCusBtnForm::Publish(TClassBuilder<TCusBtnForm>& P) {
  using C = TCusBtnForm;
  P.Field("GroupBox1", &C::GroupBox1)
      .Field("LblBtnCaption", &C::LblBtnCaption)
      .Field("EdtBtnCaption", &C::EdtBtnCaption)
      .Field("LblBtnHint", &C::LblBtnHint)
      .Field("EdtBtnHint", &C::EdtBtnHint)
      .Field("LblGlyph", &C::LblGlyph)
      .Field("CmBxGlyph", &C::CmBxGlyph)
      .Field("ChkBtnShowCap", &C::ChkBtnShowCap)
      .Field("ChkBtnVis", &C::ChkBtnVis)
      .Field("BtnOk", &C::BtnOk)
      .Field("BtnCancel", &C::BtnCancel)
      .Handler("OkBitBtnClick", &C::OkBitBtnClick)
      .Handler("CmBxGlyphDrawItem", &C::CmBxGlyphDrawItem);
}

const TEnumInfo* GradientDirectionInfo();  // the tool bars' published names (VivIzizEzuPublish)

void TVivIzizEzuWindow::Publish(TClassBuilder<TVivIzizEzuWindow>& P) {
  using C = TVivIzizEzuWindow;
  // The published name BorderWidth is served by the WindowBorderWidth accessors.
  P.Int("ColorTo", &C::ColorTo, &C::SetColorTo)
      .Int("CaptionColor", &C::CaptionColor, &C::SetCaptionColor)
      .Int("CaptionColorTo", &C::CaptionColorTo, &C::SetCaptionColorTo)
      .Int("BorderWidth", &C::WindowBorderWidth, &C::SetWindowBorderWidth, 2)
      .Int("BorderColor", &C::BorderColor, &C::SetBorderColor)
      .Enum("GradientDirection", GradientDirectionInfo(), &C::GradientDirection, &C::SetGradientDirection,
            gdVertical);
}

}  // namespace VivIzizEzu

namespace VivIzizEzu {

// Runs one complete customizing session. It returns when the modal form has closed, or earlier if
// there is no bar or OnCanShow refuses.
void TVivIzizEzuCustomizer::ShowCustomizer() {
  if (!FVivIzizEzu) return;
  if (!CustomizerForm) CustomizerForm = new TCustomizerForm(this);
  TCustomizerForm* form = CustomizerForm;
  // Set up before the form is filled, so the form is deleted and the global pointer cleared even
  // when OnCanShow refuses or an exception passes through. The next call then starts with a new,
  // empty form.
  struct TFree {
    ~TFree() {
      delete CustomizerForm;
      CustomizerForm = nullptr;
    }
  } freeing;
  form->SetCustomizer(this);
  form->Prepare();
  TVivIzizEzu* bar = FVivIzizEzu;
  // Starts just below the bar near its right end. Left and Top are relative to the parent, hence
  // the conversion to screen coordinates by the parent.
  TPoint p{bar->Left() + bar->Width() - 12, bar->Top() + bar->Height() + 1};
  if (bar->Parent()) p = bar->Parent()->ClientToScreen(p);
  const TRect work = Screen->WorkAreaRect();
  // Moves the form up if it would pass the lower edge of the work area. With the edge at 1040, a
  // height of 400 and Y at 700, the sum 1102 is too large and Y becomes 638.
  if (p.Y + form->Height() + 2 > work.Bottom) p.Y = work.Bottom - form->Height() - 2;
  if (p.X + form->Width() > work.Right) {
    if (bar->Position() == daRight)
      p.X = bar->ClientToScreen(TPoint{bar->Left() - form->Width(), bar->Top() + bar->Height() + 1}).X;
    else
      p.X = work.Right - form->Width();
  }
  int x = p.X, y = p.Y;
  bool canShow = true;
  // The handler gets the position after it was fitted to the work area and may change it or refuse
  // the dialog. Its values are used without another check.
  if (OnCanShow) OnCanShow(this, x, y, canShow);
  if (!canShow) return;
  form->SetLeft(x);
  form->SetTop(y);
  if (OnBeforeDisplay) OnBeforeDisplay(this);
  const int result = form->ShowModal();
  if (result == mrOk) {
    // The ini file has already been handled by OkBitBtnClick. The bar is updated and OnAfterPost
    // called only if something changed since loading.
    if (form->Modified()) {
      UpdateVivIzizEzu();
      if (OnAfterPost) OnAfterPost(this);
    }
  } else if (result == 9) {
    ResetToolBar();
  }
}

}  // namespace VivIzizEzu
