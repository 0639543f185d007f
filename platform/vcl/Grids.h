#pragma once
// Grids: the framework grid. TCustomGrid (dimensions, sizes, options, the current cell
// and the selection, painting, keyboard, mouse, sizing and moving, scrolling, the
// in-place editor), TCustomDrawGrid/TDrawGrid (cells painted by OnDrawCell) and
// TStringGrid (a store of a text and an object per cell), and TInplaceEdit, the
// masked edit the grid places over the cell being edited.
//
// Coordinates: a cell is (column, row); rows and columns below FixedRows/FixedCols are
// fixed and never scroll. The current cell and the anchor span the selection, an
// inclusive rectangle of cells.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LargePages.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Mask.h"

LORM_DECLARE_EXCEPTION(EInvalidGridOperation, Exception);

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected,
  goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect,
  goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = TSet<TGridDrawStateItem>;

enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TGridScrollDirectionItem { sdLeft, sdRight, sdUp, sdDown };
using TGridScrollDirection = TSet<TGridScrollDirectionItem>;

struct TGridCoord {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// An inclusive rectangle of cells.
struct TGridRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  TGridCoord TopLeft() const { return {Left, Top}; }
  TGridCoord BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// The layout of one axis of the grid in the client area.
struct TGridAxisDrawInfo {
  int EffectiveLineWidth = 0;   // the grid line between cells (0 without lines)
  int FixedBoundary = 0;        // end of the fixed cells, lines included
  int GridBoundary = 0;         // end of the last (partly) visible cell, or the extent
  int GridExtent = 0;           // the client size along the axis
  int LastFullVisibleCell = 0;  // the last cell shown whole
  int FullVisBoundary = 0;      // end of LastFullVisibleCell, its line included
  int FixedCellCount = 0;
  int FirstGridCell = 0;        // the first scrollable cell shown (LeftCol, TopRow)
  int GridCellCount = 0;
  const class TCustomGrid* Grid = nullptr;
  bool Horizontal = true;
  int GetExtent(int Index) const;  // the column width or row height (0 when hidden)
};

struct TGridDrawInfo {
  TGridAxisDrawInfo Horz;
  TGridAxisDrawInfo Vert;
};

class TCustomGrid;

class TReader;
class TWriter;

// The in-place editor: a masked edit placed over the current cell. It takes its mask,
// text and length limit from the grid's hooks, writes every change back through the
// grid's SetEditText and hands the navigation keys back to the grid. The form's active
// control stays the grid while the editor has the focus.
class TInplaceEdit : public TCustomMaskEdit {
  LORM_PUBLISHED(TInplaceEdit, TCustomMaskEdit)
public:
  explicit TInplaceEdit(TComponent* AOwner);
  ~TInplaceEdit() override;

  TCustomGrid* Grid() const { return FGrid; }
  void SetGrid(TCustomGrid* Value) { FGrid = Value; }
  // Places the editor over Loc (client coordinates of the grid), shows it and, when the
  // grid has the focus, focuses it. An empty Loc hides it.
  void Move(const TRect& Loc);
  // Follows the cell to Loc without forcing a repaint.
  virtual void UpdateLoc(const TRect& Loc);
  // Takes the mask, the text and the length limit of the grid's current cell.
  virtual void UpdateContents();
  void Deselect();
  void Hide();
  void Invalidate() override;
  void SetFocus() override;
  bool Visible();
  bool PosEqual(const TRect& Rect);
  // The text the editor opened with on its cell (Escape puts it back).
  const std::string& OriginalText() const { return FOriginalText; }
  bool EditCanModify() override;

  void WndProc(TMessage& Message) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  virtual void BoundsChanged();
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void Change() override;

private:
  friend class TCustomGrid;
  void InternalMove(const TRect& Loc, bool Redraw);
  TCustomGrid* FGrid = nullptr;
  std::string FOriginalText;
  int FLoadingText = 0;
};


// ---------------------------------------------------------------------------------------
class TCustomGrid : public TCustomControl {
  LORM_PUBLISHED(TCustomGrid, TCustomControl)
public:
  explicit TCustomGrid(TComponent* AOwner);
  ~TCustomGrid() override;

  void WndProc(TMessage& Message) override;

  // Dimensions. Lowering a count to or below the fixed count lowers the fixed count
  // first; a current cell outside the new size moves onto the last row or column
  // through SelectCell (and is put there anyway when SelectCell refuses). A count above
  // MaxGridCount, or a size of more than MaxGridCells cells, raises EInvalidGridOperation
  // ("Grid too large for operation") and leaves the grid as it was.
  static constexpr int MaxGridCount = 10'000'000;
  static constexpr long long MaxGridCells = 100'000'000'000LL;
  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  // Changing the fixed counts puts the current cell on the first scrollable cell
  // without SelectCell. A count not below ColCount/RowCount raises
  // EInvalidGridOperation.
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor Value);

  // Sizes. Setting a default size gives every column (row) that size.
  int DefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(int Value);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int Value);
  int ColWidths(int Index) const;
  void SetColWidths(int Index, int Value);
  int RowHeights(int Index) const;
  void SetRowHeights(int Index, int Value);
  int GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(int Value);
  bool TabStops(int Index) const;
  void SetTabStops(int Index, bool Value);
  // The width and height of all cells with their lines, up to the client size.
  int GridWidth();
  int GridHeight();

  // The current cell. Setting Col or Row asks SelectCell, moves the cell and the anchor,
  // scrolls it into view and raises OnClick; setting the current value does nothing.
  int Col() const { return FCurrent.X; }
  void SetCol(int Value);
  int Row() const { return FCurrent.Y; }
  void SetRow(int Value);
  // The first scrollable column and row shown.
  int LeftCol() const { return FTopLeft.X; }
  void SetLeftCol(int Value);
  int TopRow() const { return FTopLeft.Y; }
  void SetTopRow(int Value);
  int VisibleColCount();
  int VisibleRowCount();
  // The selection: the rectangle between the current cell and the anchor.
  TGridRect Selection() const;
  void SetSelection(const TGridRect& Value);
  TGridState GridState() const { return FGridState; }

  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions Value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool Value);

  // Cell geometry. CellRect is empty for a cell that is not in view.
  TRect CellRect(int ACol, int ARow);
  TGridCoord MouseCoord(int X, int Y);
  void MouseToCell(int X, int Y, int& ACol, int& ARow);
  // The client rectangle of a block of cells, clipped to what is in view.
  TRect BoxRect(int ALeft, int ATop, int ARight, int ABottom);

  // Right to left (UseRightToLeftAlignment): column 0 stands at the right edge. CellRect,
  // BoxRect and the mouse tests speak of what the screen shows; the paint pass draws in
  // left-to-right coordinates on a canvas mirrored across the client width, so a cell's
  // DrawCell rectangle is the mirror of its CellRect.
  void ChangeGridOrientation(bool RightToLeftOrientation);
  bool GridOrientationMirrored() const { return FOrientationMirrored; }
  // Left becomes client width - right and right client width - left.
  TRect MirrorRect(const TRect& R);
  // The x of a client pixel in the other orientation: client width - 1 - X.
  int MirrorX(int X);
  // A rectangle of what the screen shows as the current canvas orientation takes it.
  TRect CanvasRect(const TRect& ScreenRect) { return FOrientationMirrored ? MirrorRect(ScreenRect) : ScreenRect; }

  // Moves the current cell (SelectCell decides); MoveAnchor moves the anchor with it,
  // Show scrolls it into view. Raises EInvalidGridOperation outside the grid.
  void MoveColRow(int ACol, int ARow, bool MoveAnchor, bool Show);
  // Moves a column (row) with its data; the current cell follows its data.
  void MoveColumn(int FromIndex, int ToIndex);
  void MoveRow(int FromIndex, int ToIndex);
  // Removes a column (row): it moves to the end and the count drops by one.
  virtual void DeleteColumn(int ACol);
  virtual void DeleteRow(int ARow);

  void InvalidateCell(int ACol, int ARow);
  void InvalidateCol(int ACol);
  void InvalidateRow(int ARow);
  void InvalidateGrid();
  void InvalidateRect(const TGridRect& ARect);

  // Editing.
  bool EditorMode() const { return FEditorMode; }
  void SetEditorMode(bool Value);
  TInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
  void ShowEditor();
  void ShowEditorChar(char32_t Ch);
  void HideEditor();
  // Reloads the editor from the current cell (after the cell changed underneath it).
  void InvalidateEditor();
  // Positions, loads or hides the editor as the current state asks.
  void UpdateEdit();

  void DefineProperties(TFiler* Filer) override;
  void ChangeScale(int M, int D) override;
  void Loaded() override;
  // True when the grid is its form's active control (or, without a form, holds the
  // focus itself or through a child).
  bool IsActiveControl();
  void CalcDrawInfo(TGridDrawInfo& DrawInfo);

  // The editor hooks the in-place editor reaches.
  virtual bool CanEditAcceptKey(char32_t Key) { return true; }
  virtual bool CanEditModify() { return FCanEditModify; }
  virtual std::string GetEditText(int ACol, int ARow) { return std::string(); }
  virtual void SetEditText(int ACol, int ARow, const std::string& Value) {}
  virtual std::string GetEditMask(int ACol, int ARow) { return std::string(); }
  virtual int GetEditLimit() { return 0; }
  virtual bool CanEditShow();
  // The key handling the editor passes keys back to.
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);

  // Hooks of descendants.
  virtual void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) {}
  virtual bool SelectCell(int ACol, int ARow) { return true; }
  virtual void SizeChanged(int OldColCount, int OldRowCount) {}
  virtual void TopLeftChanged();
  virtual void ColWidthsChanged();
  virtual void RowHeightsChanged();
  virtual void ColumnMoved(int FromIndex, int ToIndex) {}
  virtual void RowMoved(int FromIndex, int ToIndex) {}
  virtual TInplaceEdit* CreateEditor();
  virtual bool CanGridAcceptKey(WORD Key, TShiftState Shift) { return true; }
  virtual void CalcSizingState(int X, int Y, TGridState& State, int& Index, int& SizingPos,
                               int& SizingOfs, TGridDrawInfo& FixedInfo);
  virtual bool BeginColumnDrag(int& Origin, int& Destination, const TPoint& MousePt) { return true; }
  virtual bool BeginRowDrag(int& Origin, int& Destination, const TPoint& MousePt) { return true; }
  virtual bool CheckColumnDrag(int& Origin, int& Destination, const TPoint& MousePt) { return true; }
  virtual bool CheckRowDrag(int& Origin, int& Destination, const TPoint& MousePt) { return true; }
  virtual bool EndColumnDrag(int& Origin, int& Destination, const TPoint& MousePt) { return true; }
  virtual bool EndRowDrag(int& Origin, int& Destination, const TPoint& MousePt) { return true; }
  virtual void TimedScroll(TGridScrollDirection Direction);
  // The grid has just set its scroll bars' range, page or position (a descendant that
  // sizes its thumbs its own way sets them again here).
  virtual void ScrollInfoChanged() {}
  virtual void DoExit() override;

  // Internals descendants use.
  void FocusCell(int ACol, int ARow, bool MoveAnchor);
  void MoveCurrent(int ACol, int ARow, bool MoveAnchor, bool Show);
  void MoveAnchor(const TGridCoord& NewAnchor);
  void MoveTopLeft(int ALeft, int ATop);
  void ClampInView(const TGridCoord& Coord);
  void SelectionMoved(const TGridRect& OldSel);
  void CalcFixedInfo(TGridDrawInfo& DrawInfo);
  void CalcDrawInfoXY(TGridDrawInfo& DrawInfo, int UseWidth, int UseHeight);
  TGridCoord CalcMaxTopLeft(const TGridCoord& Coord, const TGridDrawInfo& DrawInfo);
  void UpdateScrollPos();
  void UpdateScrollRange();
  void ScrollMessage(int Bar, int Code, int Pos);
  void HideEdit();
  void UpdateText();
  void Initialize();
  void ChangeSize(int NewColCount, int NewRowCount);
  // The row heights follow a move of the rows' contents that is not a row move of the
  // grid (no current cell, events or repaint): rows First..Last take the heights of the
  // rows Shift before them, wrapping within the range; row Dest[k] takes the height of
  // row Src[k]. The rows must be below RowCount.
  void ShiftRowHeights(int First, int Last, int Shift);
  void PermuteRowHeights(std::span<const int> Dest, std::span<const int> Src);
  // Rows (ascending, each once) leave their places: the rows after them close up and the
  // heights of the rows that left follow at the end, in order. OpenRowHeights is the
  // converse: the last Rows.size() heights go to the places Rows names, the others keep
  // their order around them. Where every row from the first one named on has the same
  // height, neither moves anything.
  void CloseRowHeights(std::span<const int> Rows);
  void OpenRowHeights(std::span<const int> Rows);
  bool SameRowHeightsFrom(size_t First) const;

  TGridCoord FAnchor;
  TGridCoord FCurrent;
  TGridCoord FTopLeft;
  TGridState FGridState = gsNormal;
  TInplaceEdit* FInplaceEdit = nullptr;
  int FInplaceCol = -1;
  int FInplaceRow = -1;
  bool FEditorMode = false;
  bool FCanEditModify = true;
  int FSizingIndex = -1;
  int FSizingPos = 0;
  int FSizingOfs = 0;
  int FMoveIndex = -1;
  int FMovePos = -1;
  TPoint FHitTest;
  bool FSizingLineShown = false;
  bool FMoveMarkShown = false;
  void CheckIndex(int Index, int Count) const;

private:
  friend struct TGridAxisDrawInfo;
  friend class TInplaceEdit;
  TRect GridRectToScreenRect(const TGridRect& GridRect, bool IncludeLine);
  TRect GridRectToDrawRect(const TGridRect& GridRect, bool IncludeLine);  // left to right
  bool FOrientationMirrored = false;
  void DrawCells(const TGridDrawInfo& Info, int ACol, int ARow, int StartX, int StartY, int StopX,
                 int StopY, TColor Color, TGridDrawState IncludeDrawState, const TGridRect& Sel,
                 const TRect& Clip, bool Focused);
  void DrawLines(const TGridDrawInfo& Info, bool DoHorz, bool DoVert, int Col, int Row,
                 const TRect& Area, TColor Color);
  void InvalidateSizingLine();
  void InvalidateMoveMark();
  TRect SizingLineRect();
  TRect MoveMarkRect();
  int ResizeLine(const TGridAxisDrawInfo& AxisInfo);
  void MoveAndScroll(int Mouse, int CellHit, TGridDrawInfo& DrawInfo, TGridAxisDrawInfo& Axis,
                     int ScrollBar, const TPoint& MousePt);
  void ScrollTimer();
  void DoSetCursor(TMessage& Message);
  void ReadColWidths(TReader& Reader);
  void ReadRowHeights(TReader& Reader);
  void WriteColWidths(TWriter& Writer);
  void WriteRowHeights(TWriter& Writer);
  bool HasCustomColWidths() const;
  bool HasCustomRowHeights() const;
  // The editor follows the current cell's rectangle (after scrolling or sizing).
  void EditorFollowCell();
  void LoadEditor();
  void DetachEditor(TInplaceEdit* Edit);
  bool EditorHasWindow(HWND Wnd) const;
  void HideEditorWindow();

  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FFixedRows = 1;
  TColor FFixedColor = clBtnFace;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  int FGridLineWidth = 1;
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  // Sums of all column widths and row heights, kept up to date by single changes and
  // recounted after wholesale ones (-1: to be recounted).
  long long FColWidthSum = -1;
  long long FRowHeightSum = -1;
  long long ExtentSum(bool Horizontal);
  std::vector<bool> FTabStops;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  TScrollStyle FScrollBars = ssBoth;
  TBorderStyle FBorderStyle = bsSingle;
  bool FDefaultDrawing = true;
  int FWheelAccumulator = 0;
  bool FTimerRunning = false;
  bool FUpdatingScroll = false;
  // Cells invalidated one by one since the last paint, and whether the whole client
  // waits for its paint (single cells then add nothing).
  static constexpr int kMaxPendingRects = 64;
  int FPendingRects = 0;
  bool FWholeInvalid = false;
};

// ---------------------------------------------------------------------------------------
using TDrawCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(TObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, std::string& Value)>;
using TSetEditEvent = std::function<void(TObject* Sender, int ACol, int ARow, const std::string& Value)>;
using TMovedEvent = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;

// A grid whose cells the application paints (OnDrawCell) and edits through the events.
class TCustomDrawGrid : public TCustomGrid {
  LORM_PUBLISHED(TCustomDrawGrid, TCustomGrid)
public:
  explicit TCustomDrawGrid(TComponent* AOwner);

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditMask;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TMovedEvent OnColumnMoved;
  TMovedEvent OnRowMoved;
  TNotifyEvent OnTopLeftChanged;

  std::string GetEditMask(int ACol, int ARow) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;

protected:
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  bool SelectCell(int ACol, int ARow) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  void TopLeftChanged() override;
};

class TDrawGrid : public TCustomDrawGrid {
  LORM_PUBLISHED(TDrawGrid, TCustomDrawGrid)
public:
  explicit TDrawGrid(TComponent* AOwner) : TCustomDrawGrid(AOwner) {}
};

// ---------------------------------------------------------------------------------------
class TStringGrid;

// A row or a column of a string grid seen as a string list of ColCount (RowCount)
// entries. Assigning copies as many entries as both have; rows cannot be inserted or
// deleted through it.
class TStringGridStrings : public TStrings {
  LORM_CLASS(TStringGridStrings, TStrings)
public:
  TStringGridStrings(TStringGrid* Grid, bool IsCol, int Index) : FGrid(Grid), FIsCol(IsCol), FIndex(Index) {}
  std::string Get(int Index) const override;
  int GetCount() const override;
  TObject* GetObject(int Index) const override;
  void Put(int Index, const std::string& S) override;
  void PutObject(int Index, TObject* AObject) override;
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override;
  int Add(const std::string& S) override;
  void Assign(TPersistent* Source) override;

protected:
  void SetUpdateState(bool Updating) override;

private:
  void CheckItem(int Index) const;
  int CellCol(int Index) const { return FIsCol ? FIndex : Index; }
  int CellRow(int Index) const { return FIsCol ? Index : FIndex; }
  TStringGrid* FGrid;
  bool FIsCol;
  int FIndex;
};

// A grid that keeps a text and an object for each cell. The store keeps cells outside
// ColCount/RowCount, so shrinking and growing the grid loses nothing. Texts are held in
// dense rows, objects in a side table. Objects are not owned.
class TStringGrid : public TDrawGrid {
  LORM_PUBLISHED(TStringGrid, TDrawGrid)
public:
  explicit TStringGrid(TComponent* AOwner);
  ~TStringGrid() override;

  std::string Cells(int ACol, int ARow) const {
    const std::string* text = FindText(ACol, ARow);
    return text ? CopyText(*text) : std::string();
  }
  // The text of a cell without a copy: valid until the cell or the store changes.
  const std::string& CellText(int ACol, int ARow) const {
    static const std::string kEmpty;
    const std::string* text = FindText(ACol, ARow);
    return text ? *text : kEmpty;
  }
  void SetCells(int ACol, int ARow, const std::string& Value) {
    // The common case stays inline: a text for a cell the dense rows already hold.
    // Everything else (empty texts, growing, far cells, bad indices) is outlined.
    if (size_t(ARow) < FRowSlot.size() && size_t(ACol) < size_t(FStride) && !Value.empty() && FFar.empty()) {
      std::string& slot = RowCells(ARow)[ACol];
      FDenseTexts += size_t(slot.empty());
      slot = Value;
      if (CellChangeWanted(ACol, ARow)) CellChanged(ACol, ARow);
      return;
    }
    SetCellsSlow(ACol, ARow, Value);
  }
  // SetCells for a text that is a view of other bytes: no string is built for the common case.
  void SetCellText(int ACol, int ARow, std::string_view Value) {
    if (size_t(ARow) < FRowSlot.size() && size_t(ACol) < size_t(FStride) && !Value.empty() && FFar.empty()) {
      std::string& slot = RowCells(ARow)[ACol];
      FDenseTexts += size_t(slot.empty());
      StoreText(slot, Value);
      if (CellChangeWanted(ACol, ARow)) CellChanged(ACol, ARow);
      return;
    }
    SetCellsSlow(ACol, ARow, std::string(Value));
  }
  // Cells ACol .. ACol + Count - 1 of row ARow take Texts[0 .. Count - 1], as SetCellText
  // one by one would set them; within a strings update, for a row the dense store holds,
  // the row is looked up once for all of them.
  void SetRowTexts(int ARow, int ACol, const std::string_view* Texts, int Count);
  TObject* Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TObject* Value);
  TStrings* Rows(int Index);
  void SetRows(int Index, TStrings* Value);
  TStrings* Cols(int Index);
  void SetCols(int Index, TStrings* Value);

  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  // Removing a row or column clears the cells it leaves behind the count.
  void DeleteColumn(int ACol) override;
  void DeleteRow(int ARow) override;

  // Row handles. The store keeps each row as one handle holding all its cells' texts and
  // objects, in every column (hidden ones beyond ColCount included). The operations below
  // move handles: no text is copied and no object re-keyed, so their cost grows with the
  // rows moved, not with the cells. They raise no events and move no current cell; the
  // grid is repainted once and the editor reloaded when its cell's content moved. With
  // Heights the row heights move with the rows; without, every row keeps its height.
  //
  // Rows First..Last take the handles of the rows Shift places before them: row R takes
  // row R - Shift, and the rows pushed past one end of the range come back at the other.
  // Inserting n rows at R: MoveRowSlots(R, RowCount() - 1, n) after raising RowCount by
  // n, then ClearRowSlots(R, R + n - 1). Removing n rows at R: MoveRowSlots(R,
  // RowCount() - 1, -n), ClearRowSlots(RowCount() - n, RowCount() - 1), then lowering
  // RowCount by n. Raises EInvalidGridOperation ("Grid index out of range") unless
  // 0 <= First <= Last < RowCount.
  void MoveRowSlots(int First, int Last, int Shift, bool Heights = true);
  // Row Dest[k] takes the handle of row Src[k]. Dest and Src name the same rows, each
  // once (a permutation), all below RowCount; otherwise EInvalidGridOperation and
  // nothing changes.
  void PermuteRowSlots(std::span<const int> Dest, std::span<const int> Src, bool Heights = true);
  void PermuteRowSlots(const std::vector<int>& Dest, const std::vector<int>& Src, bool Heights = true) {
    PermuteRowSlots(std::span<const int>(Dest), std::span<const int>(Src), Heights);
  }
  // Rows ARow1 and ARow2 exchange their handles.
  void ExchangeRows(int ARow1, int ARow2, bool Heights = true);
  // Empties rows First..Last (texts and objects; the objects are not freed). Rows at or
  // beyond RowCount may be named: the store keeps cells there.
  void ClearRowSlots(int First, int Last);

  // Detached row handles. A row taken out of the grid for a while (a hidden row) can take
  // its handle along: its texts and objects stay in the store, every column included,
  // with no copy, until the handle comes back into a row. Column moves and deletions do
  // not touch a detached handle's cells: whoever holds it keeps them in the order they
  // had when they left.
  //
  // Rows First..First+Count-1 give up their handles, returned in row order (-1 for a row
  // the store holds nothing for). When rows below hold cells, the rows keep their places
  // with empty cells; otherwise the store ends before First. Raises EInvalidGridOperation
  // for a negative First or Count; the grid's sizes and events stay the caller's.
  std::vector<int> DetachRowSlots(int First, int Count);
  // Rows First..First+Slots.size()-1 take the given detached handles (-1: an empty row).
  // Rows there that hold cells move down, with the rows below, to make room; empty rows
  // there give their handles up for reuse. Raises EInvalidGridOperation (nothing
  // changes) for a negative First or a handle that is not detached or named twice.
  void AttachRowSlots(int First, const std::vector<int>& Slots);
  // The cells of a detached handle (an empty text, a null object beyond what it holds).
  // Raises EInvalidGridOperation for a handle that is not detached.
  const std::string& SlotText(int Slot, int ACol) const;
  TObject* SlotObject(int Slot, int ACol) const;
  void SetSlotObject(int Slot, int ACol, TObject* Value);
  // Empties a detached handle (its objects are not freed) and keeps it for reuse.
  void ReleaseSlot(int Slot);
  // True when rows First..Last hold cells outside the dense store (far beyond its
  // size): such rows cannot take their handles along.
  bool RowsHaveFarCells(int First, int Last) const;
  // True when no cell of columns First..Last holds a text or an object, in any row or
  // detached handle: one pass down the store in its own order, which a caller about to
  // empty columns cell by cell (mostly columns that hold nothing) can ask first.
  bool ColumnsHoldNothing(int First, int Last) const;
  // The columns from FromCol on where a detached handle, or row ARow, holds a text or an
  // object, rising (a row's far cells included). Raises EInvalidGridOperation for a
  // handle that is not detached.
  std::vector<int> SlotColumnsFrom(int Slot, int FromCol) const;
  std::vector<int> RowColumnsFrom(int ARow, int FromCol) const;
  // Hiding and showing many rows at once without moving all the others twice: the rows
  // named (ascending, each once, below RowCount) give up their handles, returned in row
  // order as DetachRowSlots returns them; the rows after them close up, with their
  // heights when Heights, and the places left at the end are as DetachRowSlots leaves
  // them.
  // The list is on large pages: a hide of many rows takes it on fresh memory.
  TLargeVector<int> TakeRowSlots(std::span<const int> Rows, bool Heights);
  TLargeVector<int> TakeRowSlots(const std::vector<int>& Rows, bool Heights) {
    return TakeRowSlots(std::span<const int>(Rows), Heights);
  }
  // TakeRowSlots writing the handles over the list of rows, for a caller done with the
  // rows once they are taken: no list of its own (a block of fresh memory in a large
  // hide). Rows is left unchanged when the take is refused.
  void TakeRowSlotsOver(std::span<int> Rows, bool Heights);
  // The converse, once RowCount has room for them: the rows named (ascending, each once,
  // their final places below RowCount) take the detached handles Slots (-1: an empty
  // row); the rows from the first place on move down to make room, in order, with their
  // heights when Heights (the places take the last Rows.size() heights). Raises
  // EInvalidGridOperation, changing nothing, for places out of order or range and for
  // handles AttachRowSlots refuses.
  void PutRowSlots(std::span<const int> Rows, std::span<const int> Slots, bool Heights);
  void PutRowSlots(const std::vector<int>& Rows, const std::vector<int>& Slots, bool Heights) {
    PutRowSlots(std::span<const int>(Rows), std::span<const int>(Slots), Heights);
  }
  // Row r takes handle r, for every row with a handle: after sorts and moves have shuffled
  // the handles, a walk down the rows reads the store in order again instead of at random.
  // Nothing moves for the grid (texts, objects and rows stay as they are), and nothing
  // happens while handles are detached: their holders know them by number.
  void PackRowSlots();
  // Row marks: one integer a row's handle can carry beside its cells, 0 for none. A mark
  // stands in for the object of the row's column-0 cell while that cell has none: it
  // moves with the handle (row moves, sorts, detached handles, PackRowSlots), counts as
  // content of the row (a marked row is not empty), and goes when the handle is emptied
  // (ClearRowSlots, ReleaseSlot, a deleted row) and whenever the column-0 cell's object is
  // set. Rows without a handle (far beyond the store) carry none: SetRowMark gives the row
  // a handle, and is false, changing nothing, where the store would not. A mark set on a
  // row without one, or taken away, repaints the row's column-0 cell as setting its
  // object does.
  int RowMark(int ARow) const {
    return size_t(ARow) < FRowSlot.size() ? HandleMark(size_t(FRowSlot[size_t(ARow)])) : 0;
  }
  bool SetRowMark(int ARow, int Value);
  bool HasRowMarks() const { return FMarkCount > 0; }
  // The mark of a detached handle; raises EInvalidGridOperation for one that is not.
  int SlotMark(int Slot) const;
  void SetSlotMark(int Slot, int Value);
  // For walks that read the objects of rows spread over the store: asks early for the
  // store's entry of cell (ACol, ARow), or reads the object that entry holds (null for a
  // cell the store keeps elsewhere, whose object Objects still finds).
  void PrefetchObjectEntry(int ACol, int ARow) const {
    if (size_t(ARow) < FRowSlot.size() && size_t(ACol) < size_t(FStride) && !FCellObjects.empty())
      __builtin_prefetch(FCellObjects.data() + size_t(FRowSlot[size_t(ARow)]) * size_t(FStride) + size_t(ACol));
  }
  TObject* EntryObject(int ACol, int ARow) const {
    if (size_t(ARow) < FRowSlot.size() && size_t(ACol) < size_t(FStride) && !FCellObjects.empty())
      return FCellObjects[size_t(FRowSlot[size_t(ARow)]) * size_t(FStride) + size_t(ACol)];
    return nullptr;
  }
  // The rows from this one on hold no object: the store ends before it and keeps no object
  // by row number. A walk of the objects of many rows stops here.
  std::int64_t ObjectRowEnd() const {
    return FFarObjects.empty() ? std::int64_t(FRowSlot.size()) : std::int64_t(INT32_MAX) + 1;
  }
  // Fn(ACol, ARow, Object) for every object of rows First..Last in columns 0..Cols-1, as
  // Objects would give them, row by row and left to right: one pass down the store
  // instead of a look-up per cell, with the objects a few rows ahead asked for early, so
  // that a walk over rows spread across much memory does not wait on each one in turn.
  // Fn may change the objects it is given, not the store.
  template <class TFn>
  void VisitRowObjects(int First, int Last, int Cols, TFn&& Fn) const {
    First = std::max(First, 0);
    if (Last < First || Cols <= 0) return;
    if (!FFarObjects.empty()) {
      for (int r = First; r <= Last; ++r)
        for (int c = 0; c < Cols; ++c)
          if (TObject* o = Objects(c, r)) Fn(c, r, o);
      return;
    }
    const int held = int(std::min<std::int64_t>(std::int64_t(FRowSlot.size()), std::int64_t(Last) + 1));
    const int dense = FCellObjects.empty() ? 0 : std::min(Cols, FStride);
    const int hashedEnd = FObjects.empty() ? FStride : std::min(Cols, FMaxObjectCol + 1);
    if (dense == 0 && hashedEnd <= FStride) return;
    const size_t stride = size_t(FStride);
    constexpr int kAhead = 8;
    for (int r = First; r < held; ++r) {
      if (dense > 0) {
        if (r + 2 * kAhead < held) __builtin_prefetch(FCellObjects.data() + size_t(FRowSlot[size_t(r + 2 * kAhead)]) * stride);
        if (r + kAhead < held) {
          TObject* const* ahead = FCellObjects.data() + size_t(FRowSlot[size_t(r + kAhead)]) * stride;
          for (int c = 0; c < dense; ++c)
            if (ahead[c]) __builtin_prefetch(ahead[c], 1);
        }
        TObject* const* row = FCellObjects.data() + size_t(FRowSlot[size_t(r)]) * stride;
        for (int c = 0; c < dense; ++c)
          if (TObject* o = row[c]) Fn(c, r, o);
      }
      for (int c = FStride; c < hashedEnd; ++c)
        if (TObject* o = HandleObject(size_t(FRowSlot[size_t(r)]), c)) Fn(c, r, o);
    }
  }

protected:
  // While a hold lasts, a changed cell is not repainted on its own: the grid is repainted
  // once when the last hold ends, also when an exception ends it. The editor still reloads
  // when its cell changes. For work that sets a great many cells at once.
  class TCellRepaintHold {
  public:
    explicit TCellRepaintHold(TStringGrid& Grid) : FGrid(Grid) { ++FGrid.FRepaintHeld; }
    ~TCellRepaintHold() {
      if (--FGrid.FRepaintHeld == 0) FGrid.InvalidateGrid();
    }
    TCellRepaintHold(const TCellRepaintHold&) = delete;
    TCellRepaintHold& operator=(const TCellRepaintHold&) = delete;

  private:
    TStringGrid& FGrid;
  };
  void DrawCell(int ACol, int ARow, const TRect& ARect, TGridDrawState AState) override;
  void ColumnMoved(int FromIndex, int ToIndex) override;
  void RowMoved(int FromIndex, int ToIndex) override;
  // Rows First .. First + Order.size() - 1 take the rows Order names (a permutation of that
  // range): the row slots move and the objects and far texts are re-keyed, every column
  // included; no text is copied. Sizes, the current cell and events stay the caller's.
  void ReorderRows(int First, std::span<const int> Order);
  void ReorderRows(int First, const std::vector<int>& Order) { ReorderRows(First, std::span<const int>(Order)); }

private:
  friend class TStringGridStrings;
  // The text of a cell, null when it has none (no copy).
  const std::string* FindText(int ACol, int ARow) const {
    // A negative index wraps past the sizes.
    if (size_t(ARow) < FRowSlot.size() && size_t(ACol) < size_t(FStride)) {
      const std::string& text = FCells[size_t(FRowSlot[size_t(ARow)]) * size_t(FStride) + size_t(ACol)];
      if (!text.empty()) return &text;
    }
    return FFar.empty() ? nullptr : FindFar(ACol, ARow);
  }
  const std::string* FindFar(int ACol, int ARow) const;
  [[gnu::noinline]] void SetCellsSlow(int ACol, int ARow, const std::string& Value);
  std::string* RowCells(int ARow) { return FCells.data() + size_t(FRowSlot[size_t(ARow)]) * size_t(FStride); }
  // Slot = Value. A text of up to 15 bytes that replaces one of the same length (a refill)
  // fits the string's own buffer: its bytes are written over the old ones by CopyShort, with
  // no library call, and safe when Value views Slot itself. A text of another length is
  // copied in once by the library, which costs less than growing the length and then
  // writing the bytes: appended to an empty slot (a new store's; Value cannot view it), else
  // assigned.
  [[gnu::always_inline]] static void StoreText(std::string& Slot, std::string_view Value) {
    const size_t n = Value.size();
    if (Slot.empty()) {
      Slot.append(Value.data(), n);
    } else if (n != Slot.size() || n == 0 || n > kShortText) {
      Slot.assign(Value.data(), n);
    } else {
      CopyShort(Slot.data(), Value.data(), n);
    }
  }
  // A copy of Text that the caller owns. The string's own copy calls memcpy for a length
  // known only when it runs; a text of up to 15 bytes (every short cell) is copied inline
  // instead, by CopyShortText.
  [[gnu::always_inline]] static std::string CopyText(const std::string& Text) {
    return Text.size() - 1 < kShortText ? CopyShortText(Text) : Text;
  }
  // Text, of 1 to 15 bytes: a string of 15 zeros (a length the compiler knows, so it is made
  // in the string's own buffer with a few stores), cut to the text's length, takes the
  // text's bytes by CopyShort. Cut first: the bytes written may alias the string's length
  // (char), which the cut would then read again.
  [[gnu::always_inline]] static std::string CopyShortText(const std::string& Text) {
    const size_t n = Text.size();
    const char* s = Text.data();
    std::string copy(kShortText, '\0');
    copy.erase(n);
    CopyShort(copy.data(), s, n);
    return copy;
  }
  // The most bytes a text has to fit a string's own buffer (15 in both common libraries'
  // strings or more).
  static constexpr size_t kShortText = 15;
  // D[0 .. N) takes S[0 .. N), 1 <= N <= 15: every byte is read before any is written (so D
  // may be S), as two overlapping words, or three single bytes below 4.
  [[gnu::always_inline]] static void CopyShort(char* D, const char* S, size_t N) {
    if (N >= 8) {
      CopyWords<std::uint64_t>(D, S, N);
    } else if (N >= 4) {
      CopyWords<std::uint32_t>(D, S, N);
    } else {
      const char a = S[0], b = S[N / 2], c = S[N - 1];
      D[0] = a;
      D[N / 2] = b;
      D[N - 1] = c;
    }
  }
  // D takes the N bytes at S, sizeof(TWord) to twice as many, as a first and a last word.
  template <class TWord>
  static void CopyWords(char* D, const char* S, size_t N) {
    TWord head, tail;
    std::memcpy(&head, S, sizeof head);
    std::memcpy(&tail, S + N - sizeof tail, sizeof tail);
    std::memcpy(D + N - sizeof tail, &tail, sizeof tail);
    std::memcpy(D, &head, sizeof head);
  }
  void AddRows(size_t Count);
  void Restride(int Stride);
  // The slot of a cell in the dense store (grown as needed), or null for a cell too far
  // beyond the grid's size and the rows held so far; such cells go to FFar.
  std::string* DenseSlot(int ACol, int ARow);
  // Gives rows up to ARow their handles (growing by doubling); false for a row too far
  // beyond the grid's size and the rows held so far, or when the dense block would be
  // out of proportion to what the store holds.
  bool EnsureRowSlot(int ARow);
  static std::uint64_t CellKey(int ACol, int ARow) {
    return (std::uint64_t(std::uint32_t(ARow)) << 32) | std::uint32_t(ACol);
  }
  static int KeyCol(std::uint64_t Key) { return int(std::uint32_t(Key)); }
  static int KeyRow(std::uint64_t Key) { return int(Key >> 32); }
  // The row handles of the far texts and objects between First and Last follow Map.
  template <class TMap>
  void RemapFarRows(int First, int Last, TMap Map);
  void RowSlotsMoved(int First, int Last);
  // The cell changed: repaint it and reload the editor when it edits that cell.
  [[gnu::noinline]] void CellChanged(int ACol, int ARow);
  // Whether CellChanged has anything to do for the cell: a repaint, or the editor's cell.
  bool CellChangeWanted(int ACol, int ARow) const {
    return FUpdating <= 0 && ((FRepaintHeld == 0 && HandleAllocated()) || (ACol == FCurrent.X && ARow == FCurrent.Y));
  }
  void BeginStringsUpdate() { ++FUpdating; }
  void EndStringsUpdate();
  // The texts: the cells of row r are FStride strings from FCells[FRowSlot[r] * FStride]
  // on (one block for the whole store); moving rows moves only their slot numbers.
  std::vector<std::string> FCells;
  std::vector<int> FRowSlot;
  int FStride = 0;
  // Every handle made so far: those of the rows (FRowSlot), the detached ones and the
  // free ones (empty, reused first when rows get handles). FCells holds FSlotCount blocks.
  enum : char { kSlotInRow = 0, kSlotDetached = 1, kSlotFree = 2 };
  size_t FSlotCount = 0;
  TLargeVector<char> FSlotState;  // by handle, once a handle has left a row
  std::vector<int> FFreeSlots;
  size_t FDetachedSlots = 0;
  bool SlotDetached(int Slot) const {
    return Slot >= 0 && size_t(Slot) < FSlotState.size() && FSlotState[size_t(Slot)] == kSlotDetached;
  }
  void CheckDetached(int Slot) const;
  std::int64_t SlotRowLimit() const;
  void DetachRowSlotsInto(int First, int Count, int* Slots);
  // Marks the detached handles (-1 skipped) as taken into rows; raises, unmarking them,
  // for one that is not detached or named twice.
  void ClaimSlots(std::span<const int> Slots);
  void CheckRowList(std::span<const int> Rows) const;
  bool SlotEmpty(int Slot) const;
  void ClearSlot(int Slot);
  // A handle for a new row: a free one, else a new block.
  int NewSlot();
  size_t FDenseTexts = 0;  // non-empty texts in FCells
  // The most cells a dense block may have while it stays in proportion to the texts held.
  size_t DenseLimit() const {
    return std::max<size_t>(size_t(1) << 18, 64 * (FDenseTexts + FDenseObjects + FObjects.size() + FMarkCount + 1));
  }
  bool DenseAffordable(size_t Cells) const { return Cells <= DenseLimit(); }
  void MoveColumnsToFar(int FromCol);
  // Objects of the rows that have a handle, keyed by CellKey(column, handle), so they
  // follow their row when rows move; objects of rows without a handle (far beyond the
  // rows held) by CellKey(column, row). The hash keeps neighbouring rows in neighbouring
  // buckets, so a walk down the rows reads the table in order instead of at random (the
  // plain hash of a key scatters the rows over the whole table: a cache miss each once it
  // holds a million). Columns from 64 on share buckets with the rows below.
  struct TCellKeyHash {
    size_t operator()(std::uint64_t Key) const { return size_t(Key >> 32) * 64 + size_t(std::uint32_t(Key)); }
  };
  std::unordered_map<std::uint64_t, TObject*, TCellKeyHash> FObjects;
  // The objects of the dense rows' cells (columns below FStride) sit beside their texts:
  // FCellObjects[handle * FStride + column], made when the first such object is set
  // (then as long as FCells). FObjects keeps a handle's objects beyond FStride only.
  TLargeVector<TObject*> FCellObjects;
  size_t FDenseObjects = 0;  // non-null entries of FCellObjects
  // The marks by handle (0 past its end: made when the first mark is set), and how many
  // are not 0.
  TLargeVector<int> FSlotMarks;
  size_t FMarkCount = 0;
  int HandleMark(size_t Slot) const { return Slot < FSlotMarks.size() ? FSlotMarks[Slot] : 0; }
  void PutHandleMark(size_t Slot, int Value);
  // A handle's object, wherever it is kept; setting null removes it.
  TObject* HandleObject(size_t Slot, int ACol) const {
    if (ACol < FStride) return FCellObjects.empty() ? nullptr : FCellObjects[Slot * size_t(FStride) + size_t(ACol)];
    if (FObjects.empty()) return nullptr;
    auto it = FObjects.find(CellKey(ACol, int(Slot)));
    return it == FObjects.end() ? nullptr : it->second;
  }
  void PutHandleObject(size_t Slot, int ACol, TObject* Value);
  std::vector<std::uint64_t> HashedObjectKeys(int Slot) const;
  // The columns from FromCol on where a handle holds a text or an object, rising.
  std::vector<int> HandleColumnsFrom(int Slot, int FromCol) const;
  // Objects of the attached rows' handles in columns Lo..Hi: taken out, for a column move.
  std::vector<std::pair<std::uint64_t, TObject*>> TakeHandleObjects(int Lo, int Hi);
  std::unordered_map<std::uint64_t, TObject*, TCellKeyHash> FFarObjects;
  int FMaxObjectCol = -1;  // no object was ever set beyond this column
  std::map<std::pair<int, int>, std::string> FFar;         // (row, column) -> text
  std::map<int, std::unique_ptr<TStringGridStrings>> FRowStrings;
  std::map<int, std::unique_ptr<TStringGridStrings>> FColStrings;
  int FUpdating = 0;
  int FEditUpdate = 0;
  int FRepaintHeld = 0;  // TCellRepaintHold objects alive
};
