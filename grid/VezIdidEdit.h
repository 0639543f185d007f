#pragma once
// The string grid's in-place editor and the editor and helper controls it creates as its
// children: each keeps the grid it was made for. These hold the members the grid's
// construction and data model use; the editing engine gives them their behaviour.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editors/DEAComboBox.h"
#include "editors/DizCalculatorDropDown.h"
#include "editors/DizColorPickerDropDown.h"
#include "editors/DizDateTimePicker.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizImagePickerDropDown.h"
#include "editors/DizMemoDropDown.h"
#include "editors/DizMultiColumnDropDown.h"
#include "editors/DizTimePickerDropDown.h"
#include "editors/DizTrackBarDropDown.h"
#include "platform/vcl/DateTimePicker.h"
#include "editors/DizSpin.h"
#include "editors/ZevSpinEdit.h"
#include "grid/ZevEditBtn.h"
#include "foundation/DizStyleIF.h"
#include "grid/BaseGrid.h"
#include "grid/HTMLHintWindow.h"
#include "grid/ZevUni.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/RichEdit.h"
#include "platform/vcl/StdCtrls.h"

class TDavEvadurAvuz;

// The grid an editor control was made for (its owner).
TDavEvadurAvuz* GridOf(TComponent* AOwner);
// The same for the cell editors, which exist only inside a string grid: EInvalidCast
// when the owner is not one.
TDavEvadurAvuz* GridOwnerOf(TComponent* AOwner);

// ---------------------------------------------------------------------------------------
// The grid's cell editors (VezIdidEditors.cpp, VezIdidEditorsDrop.cpp). Each is made once
// by the grid, lives hidden on it between edits, hands Enter, Esc, Tab and the navigation
// keys back to the grid, validates its value through the grid before it is left and ends
// the edit when it loses the focus.

class TGridCheckBox : public TCheckBox {
  LORM_CLASS(TGridCheckBox, TCheckBox)
public:
  explicit TGridCheckBox(TComponent* AOwner) : TCheckBox(AOwner), FGrid(GridOwnerOf(AOwner)) {}
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  void WndProc(TMessage& Message) override;
  bool IsWinXP = false;
  bool IsVista = false;

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  // The state changes when the button or Space goes down, not again on its release.
  void ButtonReleased() override { Click(); }

private:
  TDavEvadurAvuz* FGrid;
};

class TGridButton : public TButton {
  LORM_CLASS(TGridButton, TButton)
public:
  explicit TGridButton(TComponent* AOwner) : TButton(AOwner), FGrid(GridOwnerOf(AOwner)) {}
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  void WndProc(TMessage& Message) override;
  bool IsWinXP = false;
  bool IsVista = false;

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;

private:
  TDavEvadurAvuz* FGrid;
};

// The spin editor of the four spin kinds: limits 0 to 100, step 1.
class TGridSpin : public TZevSpinEdit {
  LORM_CLASS(TGridSpin, TZevSpinEdit)
public:
  explicit TGridSpin(TComponent* AOwner);
  void ReCreate() { RecreateWnd(); }
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void WndProc(TMessage& Message) override;
  void UpClick(TObject* Sender) override;
  void DownClick(TObject* Sender) override;
  // The grid's spin event of the spin kind, with the new value.
  void DoClick(bool UpDown);
  bool IsWinXP = false;

protected:
  void DoExit() override;
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  TDavEvadurAvuz* FGrid;
};

// The unicode text editors: validated on their wide text; after losing the focus their
// text is a single space (the grid keeps what they held in UniEditorText).
class TGridUniEdit : public TZevUniEdit {
  LORM_CLASS(TGridUniEdit, TZevUniEdit)
public:
  explicit TGridUniEdit(TComponent* AOwner) : TZevUniEdit(AOwner), FGrid(GridOwnerOf(AOwner)) {}
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  void WndProc(TMessage& Message) override;
  bool IsWinXP = false;
  bool IsVista = false;

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  TDavEvadurAvuz* FGrid;
};

class TGridUniMemo : public TZevUniMemo {
  LORM_CLASS(TGridUniMemo, TZevUniMemo)
public:
  explicit TGridUniMemo(TComponent* AOwner) : TZevUniMemo(AOwner), FGrid(GridOwnerOf(AOwner)) {}
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  void WndProc(TMessage& Message) override;
  bool IsWinXP = false;
  bool IsVista = false;

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

private:
  TDavEvadurAvuz* FGrid;
};

class TGridUniEditBtn : public TZevUniEditBtn {
  LORM_CLASS(TGridUniEditBtn, TZevUniEditBtn)
public:
  explicit TGridUniEditBtn(TComponent* AOwner) : TZevUniEditBtn(AOwner), FGrid(GridOwnerOf(AOwner)) {}
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  void WndProc(TMessage& Message) override;

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  TDavEvadurAvuz* FGrid;
};

// The widths of a combo editor's item texts as last measured, by position, with the font
// and mapping they were measured in: sizing the list again (the editor opens once per cell)
// measures only the texts that changed.
template <class S>
class TComboTextWidths {
public:
  // Starts a pass over Count items on C; forgets every width when C's font or mapping
  // is not the one they were measured in.
  void Begin(TCanvas* C, int Count);
  // The width of item Index, whose text is Text; Measure(Text) gives it when not known.
  template <class M>
  int Width(int Index, const S& Text, M Measure) {
    auto& e = FItems[size_t(Index)];
    if (!e.second.has_value() || e.first != Text) {
      e.first = Text;
      e.second = Measure(Text);
    }
    return *e.second;
  }

private:
  std::string FKey;
  std::vector<std::pair<S, std::optional<int>>> FItems;
};

// The items of a combo editor as the type-ahead compares them (wide text, upper-cased
// unless case counts), one after another in one buffer: built on a keystroke and kept
// until the items change or the case rule switches, so each key is a prefix test only.
class TComboMatchItems {
public:
  // The first item whose compared form starts with Prefix (given in that form), -1 when
  // none. List holds the items; Form(i) gives item i's compared form when building.
  int Find(const TCustomListBox* List, bool CaseSensitive, const std::u16string& Prefix,
           const std::function<std::u16string(int)>& Form);

private:
  std::u16string FText;
  std::vector<size_t> FStarts;  // item i is FText[FStarts[i], FStarts[i + 1])
  unsigned FGeneration = 0;
  bool FCaseSensitive = false;
  bool FBuilt = false;
};

// The combo editors: type-ahead from the items (and the grid's lookup list), typed values
// remembered in the items, the wheel steps the selection, the list as wide as its widest
// item.
class TGridCombo : public TDEAComboBox {
  LORM_CLASS(TGridCombo, TDEAComboBox)
public:
  explicit TGridCombo(TComponent* AOwner);
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void WndProc(TMessage& Message) override;
  void SizeDropDownWidth();
  // The type-ahead completion, run after each key-up.
  void DoChange();
  bool LookupEnabled = true;
  // A drop-down list with no item selected (its list empty) holds no value to write.
  bool HoldsNoValue() { return Style() == csDropDownList && ItemIndex() < 0; }
  TNotifyEvent OnReturnKey;

protected:
  void DoExit() override;
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;

private:
  TDavEvadurAvuz* FGrid;
  TComboTextWidths<std::string> FWidths;
  TComboMatchItems FMatch;
};

class TGridUniCombo : public TDEAUniComboBox {
  LORM_CLASS(TGridUniCombo, TDEAUniComboBox)
public:
  explicit TGridUniCombo(TComponent* AOwner);
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void WndProc(TMessage& Message) override;
  void SizeDropDownWidth();
  void DoChange();
  bool LookupEnabled = true;
  TNotifyEvent OnReturnKey;

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;

private:
  TDavEvadurAvuz* FGrid;
  TComboTextWidths<std::u16string> FWidths;
  TComboMatchItems FMatch;
};

// Re-creates an edit-with-button editor's window for the next cell with the caret at the
// start of the text set into it, not where the previous cell's edit left it (a Right at the
// end of one cell would otherwise find the next cell's caret at its end and walk on).
void FreshWindow(TZevEditBtn* E);

// The edit-with-button editor (caption "..." by default): number filters, paste through
// the grid's clipboard events, completion from the grid's lookup list and the walk to the
// neighbouring cell with the arrow keys.
class TGridEditBtn : public TZevEditBtn {
  LORM_CLASS(TGridEditBtn, TZevEditBtn)
public:
  explicit TGridEditBtn(TComponent* AOwner);
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { FreshWindow(this); }
  void WndProc(TMessage& Message) override;
  // The button was pressed (or F4 typed): the text goes through the grid's OnEllipsClick.
  void ExtClick(TObject* Sender);
  void DoChange();
  bool LookupEnabled = true;
  int CaretAtKeyDown = 0;

protected:
  void DoExit() override;
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;

private:
  // False when the typed character is dropped.
  bool FilterChar(char32_t Ch);
  void Paste();
  TDavEvadurAvuz* FGrid;
};

class TGridUnitEditBtn : public TZevUnitEditBtn {
  LORM_CLASS(TGridUnitEditBtn, TZevUnitEditBtn)
public:
  explicit TGridUnitEditBtn(TComponent* AOwner);
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { FreshWindow(this); }
  void WndProc(TMessage& Message) override;
  void ExtClick(TObject* Sender);

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

private:
  TDavEvadurAvuz* FGrid;
};

// The eight drop-down editors share one key routing (VezIdidEditorsDrop.cpp).
#define LORM_GRID_DROPDOWN(Name, Base)                              \
  class Name : public Base {                                        \
    LORM_CLASS(Name, Base)                                          \
  public:                                                           \
    explicit Name(TComponent* AOwner);                              \
    TDavEvadurAvuz* Grid() const { return FGrid; }                  \
    void WndProc(TMessage& Message) override;                       \
    DUZERazav Style() const { return GetComponentStyle(); }         \
    /* The edit's text: set without prefix or suffix processing. */ \
    void SetCellText(const std::string& Value);                     \
                                                                    \
  protected:                                                        \
    void DoExit() override;                                         \
    void Change() override;                                         \
    void KeyDown(WORD& Key, TShiftState Shift) override;            \
    void KeyPress(char32_t& Key) override;                          \
                                                                    \
  private:                                                          \
    TDavEvadurAvuz* FGrid;                                          \
  }

LORM_GRID_DROPDOWN(TGridTrackbarDropDown, DizDropDown::TDizTrackBarDropDown);
LORM_GRID_DROPDOWN(TGridMemoDropDown, DizDropDown::TDizMemoDropDown);
LORM_GRID_DROPDOWN(TGridCalculatorDropDown, DizDropDown::TDizCalculatorDropdown);
LORM_GRID_DROPDOWN(TGridTimepickerDropDown, DizDropDown::TDizTimePickerDropDown);
LORM_GRID_DROPDOWN(TGridDetailPickerDropDown, DizDropDown::TDizDetailDropDown);
LORM_GRID_DROPDOWN(TGridGridDropDown, DizDropDown::TDizMultiColumnDropDown);
LORM_GRID_DROPDOWN(TGridColorDropDown, DizDropDown::TDizColorPickerDropDown);
LORM_GRID_DROPDOWN(TGridImageDropDown, DizDropDown::TDizImagePickerDropDown);

// The date and time picker of the date kinds, drawn flat inside its cell; the calendar's
// week numbers and today marks follow the three switches when it drops down.
class TGridDatePicker : public TDateTimePicker {
  LORM_CLASS(TGridDatePicker, TDateTimePicker)
public:
  explicit TGridDatePicker(TComponent* AOwner) : TDateTimePicker(AOwner), FGrid(GridOwnerOf(AOwner)) {}
  TDavEvadurAvuz* Grid() const { return FGrid; }
  void ReCreate() { RecreateWnd(); }
  void WndProc(TMessage& Message) override;
  bool Weeknumbers = false;
  bool ShowToday = true;
  bool ShowTodayCircle = true;

protected:
  void DoExit() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  void PaintFlatBorder();
  bool ShowText(const std::string& S);
  TDavEvadurAvuz* FGrid;
};

// The date-and-time editor: its grid is its owner, taken as it is.
class TGridDateTimePicker : public DizDropDown::TDizDateTimePicker {
  LORM_CLASS(TGridDateTimePicker, DizDropDown::TDizDateTimePicker)
public:
  explicit TGridDateTimePicker(TComponent* AOwner);
  TDavEvadurAvuz* Grid() const { return FGrid; }

protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;

private:
  TDavEvadurAvuz* FGrid;
};

// The edit the grid puts over a cell it lets the user type into directly: it keeps the
// cell, and StopEdit validates and stores the text (VezIdidEditLink.cpp).
class TGridTransEdit : public TEdit {
  LORM_CLASS(TGridTransEdit, TEdit)
public:
  explicit TGridTransEdit(TComponent* AOwner);
  TDavEvadurAvuz* Grid() const { return FGrid; }
  // False when the grid's validation refused the text (the edit keeps the focus).
  bool StopEdit();
  int Row = 0, Col = 0;
  bool IsWinXP = false;
  bool IsVista = false;

protected:
  void DoExit() override;
  void KeyPress(char32_t& Key) override;

private:
  TDavEvadurAvuz* FGrid;
};

// Editors of the form controls inside mark-up cells: Enter ends the edit, Tab moves on
// to the next form control of the cell or to the next cell.
class TControlEdit : public TMaskEdit {
  LORM_CLASS(TControlEdit, TMaskEdit)
public:
  explicit TControlEdit(TComponent* AOwner) : TMaskEdit(AOwner), FGrid(GridOf(AOwner)) {}
  void WndProc(TMessage& Message) override;
  TDavEvadurAvuz* Grid() const { return FGrid; }
  // The identifier of the form control being edited.
  std::string ControlID;
  bool IsWinXP = false;
  bool IsVista = false;

protected:
  void KeyPress(char32_t& Key) override;

private:
  TDavEvadurAvuz* FGrid;
};

class TControlCombo : public TComboBox {
  LORM_CLASS(TControlCombo, TComboBox)
public:
  explicit TControlCombo(TComponent* AOwner) : TComboBox(AOwner), FGrid(GridOf(AOwner)) {}
  void WndProc(TMessage& Message) override;
  TDavEvadurAvuz* Grid() const { return FGrid; }
  std::string ControlID;
  bool IsWinXP = false;
  bool IsVista = false;

protected:
  void KeyPress(char32_t& Key) override;

private:
  TDavEvadurAvuz* FGrid;
};

// A rich edit bound to its grid: the grid's renderer (converting, measuring and painting
// rich-text cells) and its rich-text cell editor. It records the size its content asks
// for, grows the current row while the user types (unless locked), hands Up and Down
// back to the grid and formats the selection as sub- or superscript.
class TDizRichEdit : public TRichEdit {
  LORM_CLASS(TDizRichEdit, TRichEdit)
public:
  // The owner must be a string grid (EInvalidCast otherwise).
  explicit TDizRichEdit(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  TDavEvadurAvuz* Grid() const { return FGrid; }
  int ReqWidth() const { return FReqWidth; }
  int ReqHeight() const { return FReqHeight; }
  void Lock() { FLocked = true; }
  void Unlock() { FLocked = false; }
  bool Locked() const { return FLocked; }
  void ReCreate() { RecreateWnd(); }
  // The vertical offset of the selected characters, in twips.
  void SelFormat(int Offset);
  void SelNormal() { SelFormat(0); }
  void SelSubscript() { SelFormat(-40); }
  void SelSuperscript() { SelFormat(40); }
  bool IsSelNormal() { return SelOffset() == 0; }
  bool IsSelSubscript() { return SelOffset() == -40; }
  bool IsSelSuperscript() { return SelOffset() == 40; }

protected:
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void RequestSize(const TRect& Rect) override;

private:
  int SelOffset();
  TDavEvadurAvuz* FGrid;
  int FReqWidth = 0, FReqHeight = 0;
  bool FLocked = false;
};

// The header filter list (VezIdidFilterList.cpp): a pick by click or Enter hides the list
// and raises OnSelect; losing the mouse to a click outside hides it without a pick.
class TDropList : public TListBox {
  LORM_CLASS(TDropList, TListBox)
public:
  explicit TDropList(TComponent* AOwner) : TListBox(AOwner) {}
  void WndProc(TMessage& Message) override;
  TNotifyEvent OnSelect;

protected:
  void KeyPress(char32_t& Key) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
};

// The floating footer's strip at the bottom of the grid: paints the grid's last row, one
// column of the current row or a mark-up template of it (VezIdidFooter.cpp), and turns a
// hint request or a click on it into the grid's events.
class TFooterPanel : public TPanel {
  LORM_CLASS(TFooterPanel, TPanel)
public:
  explicit TFooterPanel(TComponent* AOwner) : TPanel(AOwner), FGrid(GridOf(AOwner)) {}
  TDavEvadurAvuz* Grid() const { return FGrid; }
  bool IsWinXP = false;
  bool IsVista = false;
  // The column under a client x: fixed columns, then the columns from LeftCol; -1 when none.
  int ColumnAt(int X);
  // The column whose hint was last shown, -1 when none.
  int LastHintColumn() const { return FLastHintCol; }
  void WndProc(TMessage& Message) override;

protected:
  void CreateWnd() override;
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  int PaintLastRow();
  int PaintColumnPreview();
  int PaintCustomPreview();
  TRect FooterArea();
  TDavEvadurAvuz* FGrid;
  int FLastHintCol = -1;
};



// The grid's text in-place editor: filters typed and pasted text by the cell's editor
// kind, validates the value on Enter and Tab, and reports the end of the edit when its
// window loses the focus or goes.
class TDizInplaceEdit : public TInplaceEdit {
  LORM_CLASS(TDizInplaceEdit, TInplaceEdit)
public:
  explicit TDizInplaceEdit(TComponent* AOwner);
  // Both store the value and re-create the editor's window.
  void SetVAlign(bool Value);
  void SetWordWrap(bool Value);
  bool VAlign() const { return FVAlign; }
  bool WordWrap() const { return FWordWrap; }
  // The maximum text length (0 or less: unlimited), taken from the grid's edit limit.
  int LengthLimit = 0;
  int CaretAtKeyDown = 0;
  int CaretAtKeyMessage = 0;
  bool LookupEnabled = true;
  int EditCol = -1, EditRow = -1;
  bool AltBackspaceDown = false;
  TDavEvadurAvuz* GridOwner() const { return FOwnerGrid; }

  void WndProc(TMessage& Message) override;
  void UpdateContents() override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void BoundsChanged() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void KeyUp(WORD& Key, TShiftState Shift) override;
  void Change() override;

private:
  void WMChar(TMessage& Message);
  // False when the key-down ends here.
  bool WMKeyDownSteps(TMessage& Message);
  void WMPaste();
  void WMKillFocus(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void DoChange();
  // The text after a failed validation: the value the validation left, selected whole
  // or with the caret at its end.
  void ShowRefused(const std::string& SavedOrig);
  int SelStartNow();
  TDavEvadurAvuz* FOwnerGrid;
  bool FVAlign = false;
  bool FWordWrap = false;
  bool FMovedVertically = false;
  bool FPasswordWindow = false;
  bool FSwallowEnterChar = false;
};
