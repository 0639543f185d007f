#pragma once
// DizMultiColumnDropDown: a drop-down editor whose pop-up shows its items as the rows of a
// grid with a header row and configured columns. The edit shows the text of the lookup
// column of the chosen row and completes typed text from that column; the keys and the
// wheel page through the rows, and the column widths follow the pop-up's width.
#include <memory>
#include <string>
#include <vector>

#include "editors/DizDropDownEditor.h"

namespace DizDropDown {

enum TColumnType { ctText, ctImage };

class TDropDownColumn : public TCollectionItem {
  LORM_PUBLISHED(TDropDownColumn, TCollectionItem)
public:
  explicit TDropDownColumn(TCollection* Collection);
  ~TDropDownColumn() override;
  void Assign(TPersistent* Source) override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

  bool Wordwrap = false;
  int Width = 80;
  bool AutoSize = false;
  std::string Header;
  TAlignment Alignment = taLeftJustify;
  TColor Color = 0xFFFFFF;
  TColumnType ColumnType = ctText;
  bool Ellipsis = false;

private:
  std::unique_ptr<TFont> FFont;
};

class TDropDownItem : public TCollectionItem {
  LORM_PUBLISHED(TDropDownItem, TCollectionItem)
public:
  explicit TDropDownItem(TCollection* Collection);
  ~TDropDownItem() override;
  void Assign(TPersistent* Source) override;
  TStringList* Text() const { return FText.get(); }
  void SetText(TStrings* Value) { FText->Assign(Value); }
  int ImageIndex = -1;

private:
  // The texts of the item: every change of them is a change of the item in its collection.
  class TItemText;
  std::unique_ptr<TStringList> FText;
};

class TDropDownColumns : public TCollection {
  LORM_CLASS(TDropDownColumns, TCollection)
public:
  explicit TDropDownColumns(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TDropDownColumn* Add() { return static_cast<TDropDownColumn*>(TCollection::Add()); }
  TDropDownColumn* Insert(int Index) { return static_cast<TDropDownColumn*>(TCollection::Insert(Index)); }
  TDropDownColumn* Items(int Index) const { return static_cast<TDropDownColumn*>(TCollection::Items(Index)); }

private:
  TPersistent* FOwner;
};

class TDropDownItems : public TCollection {
  LORM_CLASS(TDropDownItems, TCollection)
public:
  explicit TDropDownItems(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
  TDropDownItem* Insert(int Index) { return static_cast<TDropDownItem*>(TCollection::Insert(Index)); }
  TDropDownItem* Items(int Index) const { return static_cast<TDropDownItem*>(TCollection::Items(Index)); }
  // Moves on with every item added, removed or moved and every change of an item's texts
  // (counted when the items leave BeginUpdate): what is built from the items is built again
  // only when it moved.
  unsigned Generation() const { return FGeneration; }

protected:
  void Update(TCollectionItem* Item) override { ++FGeneration; }

private:
  TPersistent* FOwner;
  unsigned FGeneration = 0;
};

// The cell events of the pop-up grid (Column and Row are grid coordinates).
using TDrawCellEvent = std::function<void(TObject* Sender, int Column, int Row, TCanvas* ACanvas, TRect ARect)>;
using TGetCellPropEvent =
    std::function<void(TObject* Sender, int Column, int Row, TFont* Font, TColor& AColor, TColor& AColorTo)>;
using TGetCellTextEvent = std::function<void(TObject* Sender, int Column, int Row, std::string& Text)>;

class TDizColGrid;

class TDizMultiColumnDropDown : public TDizCustomDropDown {
  LORM_PUBLISHED(TDizMultiColumnDropDown, TDizCustomDropDown)
public:
  // The value LineColor is stored against: the one a new drop-down has, so that a form
  // without the value loads what was saved.
  static constexpr TColor DefaultLineColor = 0xF1EDEB;

  explicit TDizMultiColumnDropDown(TComponent* AOwner);
  ~TDizMultiColumnDropDown() override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void SetComponentStyle(DUZERazav AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;

  TDropDownItems* Items() const { return FItems.get(); }
  void SetItems(TDropDownItems* Value) { FItems->Assign(Value); }
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  int ItemIndex() const { return FItemIndex; }
  // A negative index clears the choice and empties the edit.
  void SetItemIndex(int Index);
  int LookupColumn() const { return FLookupColumn; }
  void SetLookupColumn(int Value) { FLookupColumn = Value; }
  int GetRowCount() const;
  std::string GetTextEx() const { return GetText(); }
  void SetTextEx(const std::string& Value) { SetText(Value); }
  void BeginUpdate() {}
  void EndUpdate() { UpdateLookupList(); }
  void UpdateLookupList();
  const TStringList* LookupList() const { return FLookupList.get(); }
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectNextPage();
  void SelectPrevPage();
  void SyncColWidths();
  TDizColGrid* Grid() const { return FGrid; }
  int SavedItemIndex() const { return FSavedIndex; }

  bool ColumnSizing = false;
  TColor HeaderColorTo = 0x808080, HeaderColor = 0xFFFFFF;
  TColor LineColor = DefaultLineColor;
  int HeaderHeight = 25;
  TColor FixedLineColor = 0xD1BBA4;
  bool DropDownAutoWidth = true;
  bool ColumnSizeWithDropDown = true;
  TColor SelectionTextColor = 0;
  int DropDownRowHeight = 22;

  TNotifyEvent OnSelect;
  TDrawCellEvent OnDropDownDrawItem;
  TGetCellPropEvent OnDropDownGetItemProp;
  TGetCellTextEvent OnDropDownGetItemText;

  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyPress(TObject* Sender, char32_t& Key) override;

protected:
  void Change() override;
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoShowDropDown() override;
  void SetCenterControl() override;
  void UpdateDropDownSize() override;
  void DoHideDropDown(bool Cancelled) override;
  void OnDropDownSizing(TObject* Sender) override;
  void HandleMouseWheelDown() override;
  void HandleMouseWheelUp() override;

private:
  void GridSelectCell(int ACol, int ARow);
  void GridSelect(TObject* Sender);
  int LookupIndexOf(const std::string& Text) const;

  std::unique_ptr<TDropDownItems> FItems;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  std::unique_ptr<TStringList> FLookupList;
  // The lookup list upper-cased, for the completion.
  std::vector<std::string> FLookupUpper;
  // What the lookup list was last built from: the items' generation and the lookup column.
  bool FLookupBuilt = false;
  unsigned FLookupGeneration = 0;
  int FLookupBuiltColumn = 0;
  TDizColGrid* FGrid = nullptr;
  int FLookupColumn = 0;
  int FItemIndex = -1;
  int FSavedIndex = -1;
  bool FCompletionEnabled = true;
  bool FCompletionPending = false;
  int FCompletedIndex = 0, FCompletedLength = 0;
  // Counts the runs of Change, to see a typed character whose change went unreported.
  unsigned FChanges = 0;
};

}  // namespace DizDropDown
