#pragma once
// DizItemSelector: the grid of captioned cells that the list-like drop-downs show in their
// pop-up (image picker, detail list, colour list). The host TDizCustomItemSelector scrolls
// vertically and owns the items, options and look; its only child, the panel
// TCustomItemSelector, sizes itself to the cells, paints them and hit-tests the mouse. A
// hot cell follows the mouse, a selected cell the clicks and the navigation operations,
// and a prefix lookup selects by caption.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/DizDropDownEditor.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

namespace DizDropDown {

class TSelectorItem : public TCollectionItem {
  LORM_PUBLISHED(TSelectorItem, TCollectionItem)
public:
  explicit TSelectorItem(TCollection* Collection);
  ~TSelectorItem() override;
  void Assign(TPersistent* Source) override;
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value) { FImage->Assign(Value); }
  // Whether the picture holds a graphic that is not empty.
  bool HasPicture() const;
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  // The cell in panel coordinates, written by the layout.
  TRect ItemRect;
  // The caption's measured size and the font it was measured in (empty: not measured),
  // so that a layout measures only new or changed captions.
  std::string MeasuredFor;
  TSize MeasuredSize{0, 0};
  // The caption as a typed lookup compares it (without mark-up and outer spaces,
  // upper-cased), made when first asked for after the caption was set.
  const std::string& LookupKey();

private:
  // Tells the owning list that this item's cell may need another size.
  void SizeChanged();
  std::string FCaption;
  std::string FLookupKey;
  bool FLookupKeyMade = false;
  int FImageIndex = -1;
  bool FEnabled = true;
  TColor FColor = clNone;
  std::unique_ptr<TPicture> FImage;
  std::string FHint;
};

class TSelectorItems : public TCollection {
  LORM_CLASS(TSelectorItems, TCollection)
public:
  explicit TSelectorItems(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  // Grows whenever an item is added or removed or changes what its cell needs (caption,
  // image index, picture): a layout measured at the same count can skip the items.
  unsigned SizeStamp() const { return FSizeStamp; }
  void SizesChanged() { ++FSizeStamp; }
  // Grows whenever the whole list is told of a change (the end of an update bracket, an
  // item moved or two exchanged outside one): the items' order may differ since.
  unsigned OrderStamp() const { return FOrderStamp; }
  // Grows whenever an item is added or removed.
  unsigned CountStamp() const { return FCountStamp; }
  // Grows whenever an item's caption changes. The items of the latest few such changes are
  // kept (the one of stamp S at Renamed(S)), so that a lookup index takes in a few renames
  // without being made again; they are read only while no item was removed since.
  static constexpr unsigned kKeptRenames = 8;
  unsigned KeyStamp() const { return FKeyStamp; }
  TSelectorItem* Renamed(unsigned Stamp) const { return FRenamed[Stamp % kKeptRenames]; }
  void CaptionChanged(TSelectorItem* Item) { FRenamed[++FKeyStamp % kKeptRenames] = Item; }
  TSelectorItem* Add() { return static_cast<TSelectorItem*>(TCollection::Add()); }
  TSelectorItem* Insert(int Index) { return static_cast<TSelectorItem*>(TCollection::Insert(Index)); }
  TSelectorItem* Items(int Index) const { return static_cast<TSelectorItem*>(TCollection::Items(Index)); }
  void Change() {
    if (OnChange) OnChange(this);
  }
  TNotifyEvent OnChange;

protected:
  // A caption, colour or image index changed: the panel re-lays out.
  void Update(TCollectionItem* Item) override {
    if (Item) Change();
    else ++FOrderStamp;
  }
  void Notify(TCollectionItem*, TCollectionNotification) override {
    SizesChanged();
    ++FCountStamp;
  }

private:
  TPersistent* FOwner;
  unsigned FSizeStamp = 0;
  unsigned FOrderStamp = 0;
  unsigned FCountStamp = 0;
  unsigned FKeyStamp = 0;
  TSelectorItem* FRenamed[kKeptRenames] = {};
};

// The hot and selected cell colours of an item list. Colours are plain fields.
class TItemAppearance : public TPersistent {
  LORM_PUBLISHED(TItemAppearance, TPersistent)
public:
  explicit TItemAppearance(TPersistent* AOwner);
  ~TItemAppearance() override;
  TPersistent* GetOwner() override { return FOwner; }
  // Copies the twelve cell colours and the font, then takes the source's preset (which
  // reloads it over the copied colours when this one's differed), then the text colours.
  void Assign(TPersistent* Source) override;
  void Changed() {
    if (OnChange) OnChange(this);
  }
  TSelectionColorStyle ColorStyle() const { return FColorStyle; }
  // Loads the preset of a named style; scCustom keeps the colours. Unchanged: nothing.
  void SetColorStyle(TSelectionColorStyle Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TNotifyEvent OnChange;

  TColor ColorMirrorHotTo = clNone, BorderColor = clNone, ColorMirrorHot = clNone, ColorSelectedTo = clNone,
         ColorSelected = clNone, EdgeColor = clNone, ColorHotTo = clNone, BorderColorBottom = clNone,
         ColorHot = clNone, BorderColorTop = clNone, ColorMirrorSelectedTo = clNone, ColorMirrorSelected = clNone;
  TColor ColorSelectedText = 0, ColorHotText = 0;

private:
  TPersistent* FOwner;
  TSelectionColorStyle FColorStyle = scCustom;
  std::unique_ptr<TFont> FFont;
};

enum TSelectorType { stImage, stColor };
enum TItemLayout { ilCaptionLeft, ilCaptionRight, ilCaptionTop, ilCaptionBottom };

using TDrawItemEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R, int Index)>;
using TItemSizeEvent = std::function<void(TObject* Sender, TSize& ASize)>;

class TCustomItemSelector;

class TDizCustomItemSelector : public TScrollingWinControl {
  LORM_PUBLISHED(TDizCustomItemSelector, TScrollingWinControl)
public:
  explicit TDizCustomItemSelector(TComponent* AOwner);
  ~TDizCustomItemSelector() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  TCustomItemSelector* Panel() const { return FPanel; }
  TSelectorItems* Items() const { return FItems.get(); }
  void SetItems(TSelectorItems* Value) { FItems->Assign(Value); }
  TSelectorType SelectorType() const { return FSelectorType; }
  void SetSelectorType(TSelectorType Value);
  TItemLayout ItemLayout() const { return FItemLayout; }
  void SetItemLayout(TItemLayout Value) { FItemLayout = Value; }
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int Value);
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value) { FItemAppearance->Assign(Value); }

  int GetItemIndex() const;
  void SetItemIndex(int Index);
  int GetItemHot() const;
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const std::string& Text);
  void ScrollItemInView(int Index);
  // Whole cells the visible height shows, times the columns; 0 without laid-out cells.
  int GetVisibleItemCount();
  TSize GetItemPanelSize() const;
  void UpdateSelectorPanel();

  TNotifyEvent OnItemSelect;
  TDrawItemEvent OnDrawItem;
  TItemSizeEvent OnItemSize;

private:
  // Brings the rows around the visible part within the panel of a list taller than a
  // window may be (TCustomItemSelector::MoveRowsOver), keeping the view on the same rows.
  void KeepViewInPanel();
  std::unique_ptr<TSelectorItems> FItems;
  TSelectorType FSelectorType = stImage;
  TItemLayout FItemLayout = ilCaptionRight;
  int FColumns = 1;
  int FColorBoxWidth = 14, FColorBoxHeight = 14;
  TCustomImageList* FImages = nullptr;
  TCustomItemSelector* FPanel = nullptr;
  std::unique_ptr<TItemAppearance> FItemAppearance;
};

class TCustomItemSelector : public TCustomControl {
  LORM_CLASS(TCustomItemSelector, TCustomControl)
public:
  // Raises "Invalid parent" unless AOwner is an item selector host.
  explicit TCustomItemSelector(TComponent* AOwner);
  ~TCustomItemSelector() override;
  void WndProc(TMessage& Message) override;

  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int Index);
  int ItemHot() const { return FItemHot; }
  void SetItemHot(int Index);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const std::string& Text);
  TRect GetItemRect(int Index) const;
  int ItemAtPos(int X, int Y) const;
  int OffSetX = 2, OffSetY = 2;
  int ItemOffSetX() const { return FItemOffSetX; }
  void SetItemOffSetX(int Value);
  int ItemOffSetY() const { return FItemOffSetY; }
  void SetItemOffSetY(int Value);
  int CaptionGap() const { return FCaptionGap; }
  void SetCaptionGap(int Value);
  TDizCustomItemSelector* Host() const { return FHost; }
  // The number of cells the last painting drew (those meeting the update region).
  int PaintedCells() const { return FPaintedCells; }

  virtual void DrawItem(int Index, TCanvas* Canvas);
  virtual TRect GetInnerRect();
  virtual TSize GetItemSize();
  virtual void InvalidateItem(int Index);
  virtual void UpdateRectAndSize();
  // A list taller than a window may be (kMaxCoordinate pixels) is shown through a panel of
  // that height holding a part of its rows, which moves along the list as the selection
  // and the view do. Brings the span [Top, Bottom) of the panel's coordinates (which may
  // lie beyond the panel) within it, the part chosen so that the span lies in its middle,
  // when it does not lie within it already; returns how many pixels the rows moved up in
  // the panel (the host scrolls back by as much), 0 when nothing moved. A list that fits a
  // panel never moves.
  int MoveRowsOver(long long Top, long long Bottom);
  // The list's y at the panel's top: 0 unless the list is taller than a panel may be.
  long long RowsOffset() const { return FBase; }
  // The height of the whole list's cells and margins, of which the panel shows a part.
  long long ListHeight() const { return FListHeight; }

  TNotifyEvent OnSelect;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  // Mouse messages carry a point's coordinates in 16 bits, so on a panel taller than that
  // (a long list) a point's Y arrives wrapped. The point lies in or near the part the host
  // shows, far less than 65,536 pixels tall: the panel's Y it stands for is the one there.
  int PanelY(int Y) const;
  bool Usable(int Index) const;
  void DrawNow(int Index);
  int Count() const;
  // The first item whose plain upper-cased caption starts with Text, -1 when none does.
  int FirstMatch(const std::string& Text);
  // Brings the lookup index in step with the items when they changed since it was made.
  void UpdateLookup();
  // Makes the lookup index from every item's key.
  void MakeLookup();
  // Puts the entry of the item at Position where its new key sorts; false when the index
  // has to be made again instead.
  bool RenameInLookup(int Position);
  // The items' lookup keys (plain upper-cased captions) sorted, so that the keys starting
  // with a text lie together, with a tree of the least item position over the sorted keys
  // to answer the first item among them. Made for the items' order and stamps it holds; an
  // item freed and another made at its address changes the count stamp.
  struct TLookupIndex {
    struct TEntry {
      size_t Offset;
      unsigned Length;
      int Position;
    };
    bool Valid = false;
    unsigned CountStamp = 0, OrderStamp = 0, KeyStamp = 0;
    TLargeVector<TCollectionItem*> Order;
    std::string Keys;              // the keys one after another (a renamed item's new key appended)
    size_t LiveBytes = 0;          // the bytes of Keys that entries still refer to
    std::vector<TEntry> Entries;   // sorted by key, then by position
    std::vector<int> EntryAt;      // EntryAt[position] = that item's place in Entries
    std::vector<int> Least;        // Least[Entries.size() + j] = Entries[j].Position; above: minima
  } FLookup;
  // What the items need of a cell, gathered by the last pass over them: the largest
  // caption in the font it was measured in, whether an item without a picture shows an
  // image of the list, and the items holding a graphic (whose size is read at every
  // layout, as a graphic can be resized in place). Valid while the items' stamp holds.
  struct TItemNeeds {
    bool Valid = false;
    unsigned Stamp = 0;
    std::string FontKey;
    int TextWidth = 0, TextHeight = 0;
    bool ListImages = false;
    std::vector<TSelectorItem*> Pictured;
  } FNeeds;
  // The items in the order the last layout gave them their cells, and their stamp then
  // (an item freed and another made at its address changes the stamp).
  TLargeVector<TCollectionItem*> FLaidOut;
  unsigned FLaidStamp = 0;
  int FItemIndex = -1, FItemHot = -1;
  int FItemOffSetX = 4, FItemOffSetY = 4;
  int FCaptionGap = 4;
  TDizCustomItemSelector* FHost = nullptr;
  int FPaintedCells = 0;
  // The grid of equal cells the last layout gave the items, in item order.
  struct TCellGrid {
    int Left = 0, Top = 0, Width = 0, Height = 0, Columns = 0, Count = 0;
    bool operator==(const TCellGrid&) const = default;
    // The top of the cell of the item at Index.
    long long CellTop(int Index) const { return Top + static_cast<long long>(Index / Columns) * Height; }
    // The cell of the item at Index.
    TRect Cell(int Index) const {
      const int x = Left + Index % Columns * Width, y = static_cast<int>(CellTop(Index));
      return TRect{x, y, x + Width, y + Height};
    }
  } FCells;
  TCellGrid FPlaced;          // the grid the items' cells were last taken from
  long long FBase = 0;        // the list's y at the panel's top
  long long FListHeight = 0;  // the whole list's height, as the last layout found it
  // Gives the items their cells when the grid or the items' order changed since the last
  // layout.
  void PlaceCells();
};

}  // namespace DizDropDown
