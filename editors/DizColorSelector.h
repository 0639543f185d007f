#pragma once
// DizColorSelector: the pointing contents of the colour picker's pop-up. A palette of
// colour boxes in rows (separate boxes, or boxes joined into shade columns), and a cube of
// 127 hexagonal colour cells laid out as one large hexagon.
#include <memory>

#include "editors/DizDropDownEditor.h"
#include "platform/vcl/Controls.h"

class TImage;

namespace DizDropDown {

// A custom control that can ask its pop-up to close.
class TDizCustomColorSelectorPanel : public TCustomControl {
  LORM_CLASS(TDizCustomColorSelectorPanel, TCustomControl)
public:
  explicit TDizCustomColorSelectorPanel(TComponent* AOwner) : TCustomControl(AOwner) {}
  TNotifyEvent OnHideRequest;
};

enum TItemPos { ipStandAlone, ipTop, ipMiddle, ipBottom };

class TColorBoxItem : public TCollectionItem {
  LORM_PUBLISHED(TColorBoxItem, TCollectionItem)
public:
  explicit TColorBoxItem(TCollection* Collection);
  void Assign(TPersistent* Source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool Enabled = true;
  TRect Rect;
  TItemPos ColorBoxPos = ipStandAlone;

private:
  TColor FColor = clNone;
};

class TColorBoxItems : public TCollection {
  LORM_CLASS(TColorBoxItems, TCollection)
public:
  explicit TColorBoxItems(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TColorBoxItem* Add() { return static_cast<TColorBoxItem*>(TCollection::Add()); }
  TColorBoxItem* Insert(int Index) { return static_cast<TColorBoxItem*>(TCollection::Insert(Index)); }
  TColorBoxItem* Items(int Index) const { return static_cast<TColorBoxItem*>(TCollection::Items(Index)); }
  TNotifyEvent OnChange;

protected:
  void Update(TCollectionItem*) override {
    if (OnChange) OnChange(this);
  }

private:
  TPersistent* FOwner;
};

class TColorBoxAppearance : public TPersistent {
  LORM_PUBLISHED(TColorBoxAppearance, TPersistent)
public:
  TColorBoxAppearance() { Reset(); }
  void Assign(TPersistent* Source) override;
  void Changed() {
    if (OnChange) OnChange(this);
  }
  // The constructed colours.
  void Reset();
  static constexpr TColor DefaultBorderColor = 0xC5C5C5;
  // BorderColor's stored default, silver: the constructed grey differs, so it is written.
  static constexpr TColor StoredBorderColor = 0xC0C0C0;
  TNotifyEvent OnChange;
  TColor BorderColor, OuterBorderColorHot, InnerBorderColorHot, OuterBorderColorSelected, InnerBorderColorSelected;
};

class TCustomColorSelector : public TDizCustomColorSelectorPanel {
  LORM_PUBLISHED(TCustomColorSelector, TDizCustomColorSelectorPanel)
public:
  explicit TCustomColorSelector(TComponent* AOwner);
  ~TCustomColorSelector() override;
  void WndProc(TMessage& Message) override;

  virtual void DrawItem(int Index, TCanvas* ACanvas);
  virtual TRect GetInnerRect();
  virtual TSize GetItemSize() { return TSize{FBoxWidth, FBoxHeight}; }
  virtual void UpdateRectAndSize();
  virtual void InvalidateItem(int Index);

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Value);
  int ItemHot() const { return FItemHot; }
  void SetItemHot(int Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  int ColumnGap() const { return FColumnGap; }
  void SetColumnGap(int Value);
  int ColorBoxWidth() const { return FBoxWidth; }
  void SetColorBoxWidth(int Value);
  int ColorBoxHeight() const { return FBoxHeight; }
  void SetColorBoxHeight(int Value);
  TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
  void SetItemColorStyle(TSelectionColorStyle Value);
  TColorBoxAppearance* ColorBoxAppearance() const { return FAppearance.get(); }
  void SetColorBoxAppearance(TColorBoxAppearance* Value) { FAppearance->Assign(Value); }
  TColorBoxItems* Items() const { return FItems.get(); }
  void SetItems(TColorBoxItems* Value) { FItems->Assign(Value); }

  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  TRect GetItemRect(int Index) const;
  int ItemAtPos(int X, int Y) const;
  void CreateDefaultColors();
  void HandleKey(WORD Key, bool EditorEnabled, bool DroppedDown);

  TNotifyEvent OnSelect;

  // A new selector with this one's ItemColorStyle, as a reader builds it before the values
  // stored after the style: a border colour equal to its stored default (silver) but not the
  // constructed grey is written too.
  std::unique_ptr<TPersistent> StoredBaseline() override;

protected:
  // Lays the boxes a stored form gave out (reading the items changes no layout setting) and
  // marks the box of the chosen colour.
  void Loaded() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  int Count() const { return FItems->Count(); }
  bool BoxEnabled(int i) const { return i >= 0 && i < Count() && FItems->Items(i)->Enabled; }
  int FItemIndex = -1, FItemHot = -1;
  int FMarginX = 4, FMarginY = 4;
  int FColumns = 10, FColumnGap = 4;
  int FBoxWidth = 12, FBoxHeight = 12;
  std::unique_ptr<TColorBoxAppearance> FAppearance;
  std::unique_ptr<TColorBoxItems> FItems;
  TSelectionColorStyle FItemColorStyle = scOffice2007;
  TColor FSelectedColor = clNone;
};

class TDizColorCubePanel : public TDizCustomColorSelectorPanel {
  LORM_PUBLISHED(TDizColorCubePanel, TDizCustomColorSelectorPanel)
public:
  explicit TDizColorCubePanel(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  bool ShowRGBHint() const { return FShowRGBHint; }
  void SetShowRGBHint(bool Value);
  void Initialize();
  void SetItemsPosition();
  void SetPanelSize() { SetBounds(Left(), Top(), 182, 160); }
  // Cell 1..127 whose centre lies within 6 pixels of the point; -1 for none.
  int CellAtPos(int X, int Y) const;
  TPoint CellCentre(int Cell) const { return TPoint{FCells[Cell].X, FCells[Cell].Y}; }
  TColor CellColor(int Cell) const { return FCells[Cell].Color; }
  int SelectedCell() const { return FSelected; }
  int HotCell() const { return FHot; }
  TNotifyEvent OnSelect;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  struct Cell {
    int X = 0, Y = 0;
    TColor Color = clNone;
  };
  void DrawCell(int Index);
  Cell FCells[128];
  TColor FSelectedColor = clNone;
  int FSelected = -1, FHot = -1;
  bool FShowRGBHint = false;
};

// A spectrum picture with an eyedropper cursor and two swatches: the colour under the
// pointer and the chosen one.
class TDizColorSpectrumPanel : public TDizCustomColorSelectorPanel {
  LORM_PUBLISHED(TDizColorSpectrumPanel, TDizCustomColorSelectorPanel)
public:
  explicit TDizColorSpectrumPanel(TComponent* AOwner);
  ~TDizColorSpectrumPanel() override;
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value) { FSelectedColor = Value; }
  TColor HotColor() const { return FHotColor; }
  void SetItemsPosition();
  void SetPanelSize() { SetBounds(Left(), Top(), 150, 174); }
  TImage* Spectrum() const { return FImage; }
  TRect HotSwatch() const { return FHotRect; }
  TRect SelectedSwatch() const { return FSelectedRect; }
  TNotifyEvent OnSelect;
  static constexpr TCursor crEyeDropper = 54;

protected:
  // A panel read from a form is sized and laid out as the picker lays it out.
  void Loaded() override;
  void Paint() override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void ImageMouseMove(int X, int Y);
  void ImageMouseDown(int X, int Y);
  void DrawSwatch(const TRect& R, TColor C);
  TImage* FImage = nullptr;
  TColor FHotColor = clNone;
  TColor FSelectedColor = 0xFFFFFF;
  TRect FHotRect, FSelectedRect;
};

}  // namespace DizDropDown
