/*
 * Keeps one colour choice in two forms, an index into the named colours and the colour value
 * itself, and shows it on the face and in the pop-up. The index may be -1 while the value still
 * holds a colour that no item has. On opening, the choice is saved and copied into the panel of
 * the current style; a choice made there comes back through that panel's handler and raises
 * OnSelect, and a cancelled pop-up returns to what was saved. Panels exist only once their style
 * has been needed, so code that uses them must check for null.
 */
#pragma once
// DizColorPickerDropDown: a drop-down whose face shows the chosen colour as a small box and
// a text, and whose pop-up offers colours as a list of named colours, a palette of boxes
// or a hexagonal cube.
#include <memory>
#include <string>

#include "editors/DizColorSelector.h"
#include "editors/DizImagePickerDropDown.h"

class TTimer;

namespace DizDropDown {

class TColorItem : public TCollectionItem {
  LORM_PUBLISHED(TColorItem, TCollectionItem)
public:
  explicit TColorItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // A plain field like Hint: writing it does not notify the collection.
  bool Enabled = true;
  std::string Hint;

private:
  std::string FCaption;
  TColor FColor = clNone;
};

class TColorItems : public TCollection {
  LORM_CLASS(TColorItems, TCollection)
public:
  explicit TColorItems(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TColorItem* Add() { return static_cast<TColorItem*>(TCollection::Add()); }
  TColorItem* Insert(int Index) { return static_cast<TColorItem*>(TCollection::Insert(Index)); }
  TColorItem* Items(int Index) const { return static_cast<TColorItem*>(TCollection::Items(Index)); }
  TNotifyEvent OnChange;

protected:
  // The changed item is not passed on, so a listener cannot tell a change to one item from a
  // change to the whole list.
  void Update(TCollectionItem*) override {
    if (OnChange) OnChange(this);
  }

private:
  // Only a back reference; the owner holds the collection, not the other way round.
  TPersistent* FOwner;
};

enum TColorSelectionStyle { csList, csDiscrete, csColorCube, csSpectrum };
// How a colour is written when no item caption is used; cvtNone gives an empty text and leaves
// just the box.
enum TColorValueText { cvtNone, cvtHex, cvtWebName, cvtRGB };

class TDizColorPickerDropDown : public TDizCustomDropDown {
  LORM_PUBLISHED(TDizColorPickerDropDown, TDizCustomDropDown)
public:
  explicit TDizColorPickerDropDown(TComponent* AOwner);
  ~TDizColorPickerDropDown() override;
  void WndProc(TMessage& Message) override;
  void SetComponentStyle(DUZERazav AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  virtual std::string GetSelectedColorText();

  void AddDefaultColors();
  TColorItems* Colors() const { return FColors.get(); }
  // Copies the items; the picker keeps its own list, and Value still belongs to the caller.
  void SetColors(TColorItems* Value) { FColors->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  TColorSelectionStyle ColorSelectionStyle() const { return FStyle; }
  void SetColorSelectionStyle(TColorSelectionStyle Value);
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  bool ShowText() const { return FShowText; }
  void SetShowText(bool Value);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  TDizCustomItemSelector* Selector() const { return FSelector; }
  TCustomColorSelector* BoxSelector() const { return FBoxes; }
  TDizColorCubePanel* Cube() const { return FCube; }
  TDizColorSpectrumPanel* Spectrum() const { return FSpectrum; }

  // Plain settings without a repaint: the list panel picks up the columns, layout and box size
  // when SetSelectorProperties next runs.
  int Columns = 1;
  TItemLayout Layout = ilCaptionRight;
  // Used for the box on the face as well as for those in the list.
  int ColorBoxWidth = 14, ColorBoxHeight = 14;
  TColorValueText ColorValueText = cvtNone;
  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedColor;
  TDrawItemEvent OnDrawColor;

protected:
  void CreateWnd() override;
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void SetCenterControl() override;
  void UpdateDropDownSize() override;
  void DoHideDropDown(bool Cancelled) override;
  void OnDestroyDropDownForm(TObject* Sender) override;
  void HandleMouseWheelDown() override;
  void HandleMouseWheelUp() override;

private:
  void CreateContent();
  void PrepareContent();
  void ForgetPopupSize();
  void SetSelectorProperties();
  void SelectInSelector(int Index);
  void KeyDownMessage(WORD Key, bool HandledEnter);
  void PaintFace();
  std::unique_ptr<TColorItems> FColors;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  // At most the panels of the styles used so far are set. They are not deleted through these
  // pointers, which are cleared when the pop-up form goes.
  TDizCustomItemSelector* FSelector = nullptr;
  TCustomColorSelector* FBoxes = nullptr;
  TDizColorCubePanel* FCube = nullptr;
  TDizColorSpectrumPanel* FSpectrum = nullptr;
  int FItemIndex = -1;
  TColor FSelectedColor = clNone;
  TColorSelectionStyle FStyle = csList;
  bool FShowText = true;
  // True while the code itself moves a panel's choice; the list and palette handlers then store
  // the choice but leave the pop-up open.
  bool FInternalSelect = false;
  TTimer* FTimer = nullptr;
  // Characters typed so far for the search by name, emptied when the timer fires.
  std::string FLookup;
  int FSavedIndex = -1;
  TColor FSavedColor = clNone;
  // A picker newly placed on a form in a designer fills its list with the standard colours
  // when its window is first made; the form then stores them.
  bool FAddDefaults = false;
};

}  // namespace DizDropDown
