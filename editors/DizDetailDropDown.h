#pragma once
// DizDetailDropDown: a drop-down editor whose pop-up lists detail items, each a row with a
// picture or list image, a caption and mark-up notes below it. The edit completes typed
// text from the captions, Enter chooses the item whose caption equals the text, and the
// keys move the selection in the pop-up without closing it.
#include <memory>
#include <string>
#include <vector>

#include "editors/DizDropDownEditor.h"
#include "editors/DizItemSelector.h"

class TTimer;

namespace DizDropDown {

class TDetailItem : public TCollectionItem {
  LORM_PUBLISHED(TDetailItem, TCollectionItem)
public:
  explicit TDetailItem(TCollection* Collection);
  ~TDetailItem() override;
  void Assign(TPersistent* Source) override;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value) { FImage->Assign(Value); }
  const std::string& Notes() const { return FNotes; }
  void SetNotes(const std::string& Value) { FNotes = Value; }
  bool ItemEnabled() const { return FEnabled; }
  void SetItemEnabled(bool Value) { FEnabled = Value; }

private:
  std::string FCaption;
  int FImageIndex = -1;
  bool FEnabled = true;
  std::unique_ptr<TPicture> FImage;
  std::string FNotes;
};

class TDetailItems : public TCollection {
  LORM_CLASS(TDetailItems, TCollection)
public:
  explicit TDetailItems(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TDetailItem* Add() { return static_cast<TDetailItem*>(TCollection::Add()); }
  TDetailItem* Insert(int Index) { return static_cast<TDetailItem*>(TCollection::Insert(Index)); }
  TDetailItem* Items(int Index) const { return static_cast<TDetailItem*>(TCollection::Items(Index)); }
  void Change() {
    if (OnChange) OnChange(this);
  }
  // The first item whose caption equals Text exactly (letter case counts); -1 when none.
  int IndexOf(const std::string& Text) const;
  // Moves on with every item added, removed or moved and every change of an item
  // (counted when the items leave BeginUpdate): what is built from the captions is built
  // again only when it moved.
  unsigned Generation() const { return FGeneration; }
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem*) override {
    ++FGeneration;
    Change();
  }

private:
  TPersistent* FOwner;
  unsigned FGeneration = 0;
};

using TOnDrawSelectedItem = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R)>;

class TDizDetailDropDown : public TDizCustomDropDown {
  LORM_PUBLISHED(TDizDetailDropDown, TDizCustomDropDown)
public:
  explicit TDizDetailDropDown(TComponent* AOwner);
  ~TDizDetailDropDown() override;
  void WndProc(TMessage& Message) override;
  void SetComponentStyle(DUZERazav AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;

  TDetailItems* Items() const { return FItems.get(); }
  void SetItems(TDetailItems* Value) { FItems->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // A negative index clears the choice and the text.
  void SetItemIndex(int Index);
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout Value) { FLayout = Value; }
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int Value) { FItemHeight = Value; }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value) { FCaptionFont->Assign(Value); }
  TFont* NotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value) { FNotesFont->Assign(Value); }
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  TDizCustomItemSelector* Selector() const { return FSelector; }
  // The characters typed since the typing timer last ran out (upper case).
  const std::string& LookupText() const { return FLookup; }

  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedImage;

  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;

protected:
  void Change() override;
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void UpdateDropDownSize() override;
  void AfterDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void OnDropDownSizing(TObject* Sender) override;

private:
  void SetSelectorProperties();
  void AssignedItemsToItemSelector();
  void OnSelectorItemSelect(TObject* Sender);
  void ItemSize(TObject* Sender, TSize& ASize);
  void DrawItem(TObject* Sender, TCanvas* Canvas, TRect R, int Index);
  void MoveSelector(int Index);
  void KeyDownMessage(TMessage& Message);
  void TypedChar(char32_t Ch);
  // The captions upper-cased, as the completion compares them: built again only after the
  // items changed (while they are inside BeginUpdate, upper-cased on each use instead).
  const std::vector<std::string>* UpperCaptions();

  std::unique_ptr<TDetailItems> FItems;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  std::unique_ptr<TFont> FCaptionFont, FNotesFont;
  TDizCustomItemSelector* FSelector = nullptr;
  TItemLayout FLayout = ilCaptionRight;
  int FItemIndex = -1;
  bool FInternalSelect = false;
  TTimer* FTimer = nullptr;
  std::string FLookup;
  int FSavedIndex = -1;
  int FItemHeight = 22;
  bool FCompletionEnabled = true;
  bool FCompletionPending = false;
  int FCompletedIndex = 0, FCompletedLength = 0;
  // Counts the runs of Change, to see a typed character whose change went unreported.
  unsigned FChanges = 0;
  std::vector<std::string> FUpperCaptions;
  bool FUpperCaptionsBuilt = false;
  unsigned FUpperCaptionsGeneration = 0;
};

// The completion the detail and multi-column drop-downs share, run on a text change of
// Edit: the text before the caret, upper-cased, is looked up as the prefix of the entries
// (UpperEntry answers entry i upper-cased, Entry as it is). The first match completes the
// text with the rest of the entry, selected; without a match, what followed the caret is
// dropped. Answers the matched index (-1: none) and the typed length in KeyLength.
int CompleteEditText(TDizCustomDropDown* Edit, int Count, const std::function<std::string(int)>& UpperEntry,
                     const std::function<std::string(int)>& Entry, int& KeyLength);

// A typed character for the drop-downs that complete: Base handles the message; a character
// typed over the whole value comes back with its change notification dropped, and the
// completion must still see the text the key left, so Change runs when the text changed
// without a run of it (Changes counts the runs).
void TypeCharCompleting(TDizCustomDropDown* Edit, TMessage& Message, const unsigned& Changes,
                        const std::function<void(TMessage&)>& Base, const std::function<void()>& Change);

}  // namespace DizDropDown
