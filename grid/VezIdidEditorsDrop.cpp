// VezIdid, the drop-down cell editors: the track bar, memo, calculator, time picker,
// detail list, multi-column list, colour picker and image picker share one routing of
// the keys that leave the cell; they differ in the key set of the colour picker, the
// calculation the calculator completes before Enter is validated, and how the text is set.
#include <algorithm>
#include <type_traits>

#include "grid/VezIdid.h"
#include "platform/win/StdEdit.h"

// Gives eight editor classes their member functions through one macro, which forwards to function
// templates that hold the shared logic. A window message enters at WndProc and goes to
// DropMessage, which claims special keys and swallows the characters of keys already handled;
// KeyDown goes to DropKeyDown, which stores, validates and closes the edit. The inherited
// behaviour reaches the templates as a Base callback, so each path chooses whether and when it
// runs. The state in common is the grid: text must be written to its current cell and accepted by
// ValidateCell before Enter, Up or Down may end the edit.
void PositionCaretOnClick(TWinControl* C, HWND EditWnd, TDavEvadurAvuz* G);

namespace {
bool IsKey(WORD K, std::initializer_list<WORD> Set) { return std::find(Set.begin(), Set.end(), K) != Set.end(); }

// In the VCL, SetFocus raises an exception on a hidden or disabled window, hence the test first.
void GridFocus(TDavEvadurAvuz* G) {
  if (G->CanFocus()) G->SetFocus();
}

template <class D>
void DropKeyDown(D* Self, TDavEvadurAvuz* G, WORD& Key, TShiftState Shift,
                 const std::function<void(WORD&, TShiftState)>& Base) {
  constexpr bool color = std::is_same_v<D, TGridColorDropDown>;
  constexpr bool calc = std::is_same_v<D, TGridCalculatorDropDown>;
  // Read once, before CalcResult or a validation handler runs, so the closing steps further down
  // use the state the key arrived in.
  const bool open = Self->DroppedDown();
  bool inSet;
  // Alt+Down goes straight to the base class, although plain Down is one of the keys that leave
  // the cell.
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) inSet = false;
  else if (color && open) inSet = IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE});
  else inSet = IsKey(Key, {VK_TAB, VK_RETURN, VK_ESCAPE, VK_PRIOR, VK_NEXT, VK_END, VK_UP, VK_DOWN}) ||
               (color && Key == VK_HOME);
  if (!inSet) {
    Base(Key, Shift);
    return;
  }
  // Escape restores the editor from the grid's cell after CancelEdit and returns early: no
  // validation, no advance and no Base call.
  if (Key == VK_ESCAPE) {
    G->CancelEdit();
    Self->SetCellText(G->GetCurrentCell());
    return;
  }
  // Page Up, Page Down and End skip this validation; Tab has its own further down. In the colour
  // picker only Enter validates, so Up on a closed one ends the edit without it.
  const bool validates = color ? Key == VK_RETURN : IsKey(Key, {VK_RETURN, VK_UP, VK_DOWN});
  if (validates) {
    if constexpr (calc) {
      // Must precede GetText, so that the calculated result is what gets stored and validated.
      if (Key == VK_RETURN) Self->CalcResult();
    }
    const std::string t = Self->GetText();
    G->SetCurrentCell(t);
    if (!G->ValidateCell(t)) {
      Self->SetCellText(G->ValidateNewText);
      Self->SelectAll();
      Self->Invalidate();
      // Zeroing the key and returning keeps the editor open on the replacement text, fully
      // selected for retyping.
      Key = 0;
      return;
    }
    // Reads the cell back, so the editor shows what the grid now holds, which may differ from the
    // text passed in.
    Self->SetCellText(G->GetCurrentCell());
  }
  if (Key == VK_TAB && G->ShouldHandleTab()) {
    const std::string t = Self->GetText();
    G->SetCurrentCell(t);
    if (!G->ValidateCell(t)) {
      Self->SetCellText(G->ValidateNewText);
      Self->SelectAll();
      // With everything selected, the selection length is the text length, so the caret lands at
      // the end: for "12.5" n is 4 and the caret goes after the 5.
      const int n = Self->SelLength();
      Self->SetSelStart(n);
      Self->SetSelLength(0);
      Self->Invalidate();
      Key = 0;
      return;
    }
    if (G->Options().Contains(goTabs)) {
      G->HideInplaceEdit();
      GridFocus(G);
      G->TabEdit(Shift.Contains(ssShift));
      return;
    }
    // Posted rather than sent, so the grid gets this Tab only after the current handler has
    // finished closing the edit.
    PostMessage(G->Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  if (open) {
    G->HideInplaceEdit();
    // With the list open these keys close the editor, but DoneInplaceEdit receives 0 instead of
    // the key. Enter, Tab and End keep their value.
    if (IsKey(Key, {VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN})) Key = 0;
  } else if (Key == VK_END) {
    // End on a closed editor stays an editing key and does not leave the cell.
    Base(Key, Shift);
    return;
  }
  G->DoneInplaceEdit(Key, Shift);
  if (G->Navigation()->AdvanceOnEnter && G->Navigation()->AdvanceAutoEdit) G->ShowInplaceEdit();
  // Base still runs, but sees key 0 and so cannot act on the key a second time.
  Key = 0;
  Base(Key, Shift);
}

template <class D>
void DropMessage(D* Self, TDavEvadurAvuz* G, TMessage& Message, const std::function<void(TMessage&)>& Base) {
  constexpr bool ownEnterEsc = std::is_same_v<D, TGridTrackbarDropDown> || std::is_same_v<D, TGridColorDropDown>;
  constexpr bool caret = std::is_same_v<D, TGridTrackbarDropDown> || std::is_same_v<D, TGridMemoDropDown> ||
                         std::is_same_v<D, TGridCalculatorDropDown>;
  switch (Message.Msg) {
    case CM_WANTSPECIALKEY: {
      // Base runs first because it may set Result itself; the claims below then override it.
      Base(Message);
      const WORD k = WORD(Message.WParam);
      if (ownEnterEsc && (k == VK_RETURN || k == VK_ESCAPE)) Message.Result = 1;
      // Tab is claimed only when the grid wants it; otherwise Base's answer stands.
      if (k == VK_TAB && G->ShouldHandleTab()) Message.Result = 1;
      return;
    }
    case WM_SETFOCUS:
      Base(Message);
      if (caret) PositionCaretOnClick(Self, Self->Handle(), G);
      return;
    case WM_CHAR:
      // Enter, Tab and Esc were handled as keys; as characters only the grid's key
      // event sees them (the drop-down would pass them on to its parent again).
      if (Message.WParam == 13 || Message.WParam == 9 || Message.WParam == 27) {
        // The handler gets a local copy, so a character it changes goes no further.
        char32_t k = char32_t(Message.WParam);
        if (G->OnKeyPress) G->OnKeyPress(Self, k);
        Message.Result = 0;
        return;
      }
      Base(Message);
      return;
    default: Base(Message);
  }
}
// The colour picker's text is not editable, so its drop-down passes only Enter and Esc on
// as keys; while its pop-up is closed the wrapper takes its other keys itself (Up ends the
// edit and moves the grid, Home ends it).
template <class D>
bool TakesClosedKey(D* Self, const TMessage& Message) {
  // False for the other seven editors, whose key messages all go through DropMessage.
  if constexpr (!std::is_same_v<D, TGridColorDropDown>) return false;
  return Message.Msg == WM_KEYDOWN && !Self->DroppedDown() &&
         IsKey(WORD(Message.WParam), {VK_PRIOR, VK_NEXT, VK_END, VK_HOME, VK_UP, VK_DOWN});
}
}  // namespace

// Setter is the base method that SetCellText calls, and Init is a statement run in the constructor
// body. KeyPress shows the character to the grid's event first, then zeroes Esc, Enter and Tab
// before the base sees them. DoExit hides the editor before the inherited exit code runs.
#define LORM_GRID_DROPDOWN_IMPL(Name, Base, Setter, Init)                                               \
  Name::Name(TComponent* AOwner) : Base(AOwner), FGrid(GridOwnerOf(AOwner)) { Init; }                 \
  void Name::SetCellText(const std::string& Value) { Setter(Value); }                               \
  void Name::WndProc(TMessage& Message) {                                                           \
    if (TakesClosedKey(this, Message)) {                                                            \
      WORD key = WORD(Message.WParam);                                                              \
      KeyDown(key, KeyboardStateToShiftState());                                                    \
      Message.Result = 0;                                                                           \
      return;                                                                                       \
    }                                                                                               \
    DropMessage(this, FGrid, Message, [this](TMessage& m) { Base::WndProc(m); });                  \
  }                                                                                                 \
  void Name::DoExit() {                                                                             \
    FGrid->HideInplaceEdit();                                                                       \
    Base::DoExit();                                                                                 \
  }                                                                                                 \
  void Name::Change() {                                                                             \
    Base::Change();                                                                                 \
    if (FGrid && FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FGrid->Col(), FGrid->Row(), GetText()); \
  }                                                                                                 \
  void Name::KeyPress(char32_t& Key) {                                                              \
    if (FGrid->OnKeyPress) FGrid->OnKeyPress(this, Key);                                            \
    if (Key == 27 || Key == 13 || Key == 9) Key = 0;                                                \
    Base::KeyPress(Key);                                                                            \
  }                                                                                                 \
  void Name::KeyDown(WORD& Key, TShiftState Shift) {                                                \
    DropKeyDown(this, FGrid, Key, Shift, [this](WORD& k, TShiftState s) { Base::KeyDown(k, s); }); \
  }

// The track bar alone sets its text through SetText; the others use SetTextDirect. (void)0 fills
// Init where the constructor has nothing to do.
LORM_GRID_DROPDOWN_IMPL(TGridTrackbarDropDown, DizDropDown::TDizTrackBarDropDown, SetText, (void)0)
LORM_GRID_DROPDOWN_IMPL(TGridMemoDropDown, DizDropDown::TDizMemoDropDown, SetTextDirect, (void)0)
LORM_GRID_DROPDOWN_IMPL(TGridCalculatorDropDown, DizDropDown::TDizCalculatorDropdown, SetTextDirect, (void)0)
LORM_GRID_DROPDOWN_IMPL(TGridTimepickerDropDown, DizDropDown::TDizTimePickerDropDown, SetTextDirect, FocusHighlight = false)
LORM_GRID_DROPDOWN_IMPL(TGridDetailPickerDropDown, DizDropDown::TDizDetailDropDown, SetTextDirect, (void)0)
LORM_GRID_DROPDOWN_IMPL(TGridGridDropDown, DizDropDown::TDizMultiColumnDropDown, SetTextDirect, (void)0)
LORM_GRID_DROPDOWN_IMPL(TGridColorDropDown, DizDropDown::TDizColorPickerDropDown, SetTextDirect, (void)0)
LORM_GRID_DROPDOWN_IMPL(TGridImageDropDown, DizDropDown::TDizImagePickerDropDown, SetTextDirect, (void)0)
