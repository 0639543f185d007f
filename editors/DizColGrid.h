#pragma once
// DizColGrid: the grid filling the multi-column drop-down's pop-up. A string grid with one
// header row and whole-row selection whose cells it paints itself from the drop-down's
// columns and items: a gradient header, per-column colour, font, alignment, wrapping and
// ellipsis, row images, its own grid lines and the drop-down's selection background. It
// sizes columns to their contents, grows rows for wrapped text and reports the rows the
// user chose back to the drop-down.
#include <memory>
#include <string>
#include <vector>

#include "editors/DizMultiColumnDropDown.h"
#include "platform/vcl/Grids.h"

namespace DizDropDown {

class TDizColGrid : public TStringGrid {
  LORM_PUBLISHED(TDizColGrid, TStringGrid)
public:
  explicit TDizColGrid(TComponent* AOwner);
  ~TDizColGrid() override;
  void WndProc(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

  TDizMultiColumnDropDown* DizDropDown() const { return FDropDown; }
  void SetDizDropDown(TDizMultiColumnDropDown* Value) { FDropDown = Value; }
  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  void SetHeaderFont(TFont* Value) { FHeaderFont->Assign(Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  int GridLineWidthEx() const { return FLineWidth; }
  // The width of the lines the grid paints itself; the framework's own line width stays 0.
  void SetGridLineWidthEx(int Value);

  // Binds the drop-down and copies its columns, sizes and colours; then sizes the columns
  // marked AutoSize and the rows of wrapped columns. Nothing without a drop-down.
  void Initialize(TDizMultiColumnDropDown* DropDown);
  int GetDesiredWidth();
  void AutoSizeColumns();
  void AutoSizeColumn(int Index);
  void DoWordWrap();
  virtual void SelectionChanged();
  bool ConfirmedSelection() const { return FConfirmed; }
  bool WheelSelection() const { return FWheelSelection; }

  TColor HeaderColor = 0xFFFFFF, HeaderColorTo = 0x808080;
  TColor LineColor = 0x808080;
  TColor FixedLineColor = 0;
  int HeaderHeight = 25;
  // Published for the form designer; the drop-down's events of these kinds are the ones
  // raised.
  TDrawCellEvent OnDrawCellEx;
  TGetCellPropEvent OnGetCellProp;
  TGetCellTextEvent OnGetCellText;
  TNotifyEvent OnSelect;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;

private:
  // The texts and image index of a data cell from the drop-down's item (Row is a grid row).
  void CellContent(int ACol, int ARow, std::string& Text, int& ImageIndex) const;
  TDizMultiColumnDropDown* FDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  TCustomImageList* FImages = nullptr;
  int FLineWidth = 1;
  // Cell text widths already measured, per column, and the font they were measured in:
  // preparing the pop-up again measures only new or changed texts.
  struct TMeasured {
    std::string Text;
    int Width = 0;
  };
  std::vector<std::vector<TMeasured>> FWidthCache;
  std::vector<std::string> FWidthCacheFont;
  // The width a text column came to and the items it was measured from (the collection and
  // its generation): while neither they nor the font changed, no text needs reading again.
  struct TMeasuredColumn {
    const void* Items = nullptr;
    unsigned Generation = 0;
    int Width = 0;
  };
  std::vector<TMeasuredColumn> FWidthCacheColumn;
  bool FWheelSelection = false;
  bool FConfirmed = false;
};

}  // namespace DizDropDown
