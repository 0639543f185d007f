// VezIdid, cells edited in place without an editor (check boxes, radio buttons, radio
// groups and cell buttons) and the disjunct row and column selections with the
// per-row modified marks.
#include <algorithm>

#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------------------------------
// Cell graphics.
namespace {
TCellVAlign GraphicVAlign(TVAlignment V) {
  switch (V) {
    case vtaCenter: return vaCenter;
    case vtaBottom: return vaBottom;
    default: return vaTop;
  }
}
// The kind decides where the state lives: ctCheckBox keeps it in CellBoolean, the data and virtual
// kinds in the cell's text, and ctRowCheckBox in the row selection. Code that reads or writes a
// state has to branch on the kind.
bool IsCheckKind(TCellType T) {
  return T == ctCheckBox || T == ctDataCheckBox || T == ctVirtCheckBox || T == ctRowCheckBox;
}
}  // namespace

// For a data check box State is only a default: with State true over a text equal to
// GetCheckFalse, the text stays and GetCheckBoxState answers false.
void TDavEvadurAvuz::AddCheckBox(int ACol, int ARow, bool State, bool Data) {
  TCellGraphic* g = nullptr;
  NewGraphic(ACol, ARow, g);
  g->CellType = Data ? ctDataCheckBox : ctCheckBox;
  g->CellBoolean = State;
  g->CellTransparent = true;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = GraphicVAlign(VAlignment);
  if (Data) {
    // A text that already is a check text decides the state.
    std::string t = GetCellEx(ACol, ARow);
    if (t != GetCheckTrue(ACol, ARow) && t != GetCheckFalse(ACol, ARow))
      SetCellEx(ACol, ARow, State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
  }
  // Graphics and texts are looked up with ACol as passed, but RepaintCell is given the column
  // after RemapColInv.
  RepaintCell(RemapColInv(ACol), ARow);
}

bool TDavEvadurAvuz::HasCheckBox(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && IsCheckKind(g->CellType);
}

// With hidden rows ARow counts all rows: the cell's properties are looked up among all
// rows, its text read with GetCellsEx. A cell without properties answers only for the
// shared row check box of column 0 and for a data check box at the display row.
TCellGraphic* TDavEvadurAvuz::CheckBoxGraphicOf(int ACol, int ARow, bool& AllRows) {
  AllRows = false;
  if (NumHiddenRows() == 0) return GetCellGraphic(ACol, ARow);
  if (auto* p = dynamic_cast<TCellProperties*>(GetAllGraphicsObject(ACol, ARow))) {
    // Tells the callers that ARow counts all rows, so the text must go through GetCellsEx or
    // SetCellsEx instead of GetCellEx or SetCellEx.
    AllRows = true;
    // Properties that hold no graphic end the search with null; the display row is not tried after
    // them.
    return dynamic_cast<TCellGraphic*>(GetCPGraphicObject(p));
  }
  if (ACol == 0 && MouseActions()->HotmailRowSelect()) return GetCellGraphic(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox) ? g : nullptr;
}

// Returns false and leaves State untouched when the cell has no check box, so callers must preset
// State or test the result.
bool TDavEvadurAvuz::GetCheckBoxState(int ACol, int ARow, bool& State) {
  bool allRows = false;
  TCellGraphic* g = CheckBoxGraphicOf(ACol, ARow, allRows);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox: State = g->CellBoolean; return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      // Only an exact match with the true text counts as checked; any other text reads as
      // unchecked, still with a true result.
      State = (allRows ? GetCellsEx(ACol, ARow) : GetCellEx(ACol, ARow)) == GetCheckTrue(ACol, ARow);
      return true;
    case ctRowCheckBox:
      if (ACol != 0) return false;
      // The shared check box of a cell without properties carries the state itself.
      State = NumHiddenRows() > 0 && !allRows ? g->CellBoolean : GetRowSelect(ARow);
      return true;
    default: return false;
  }
}

// Writes the state without the read-only test, the OnCheckBoxChange event and the undo entry that
// ToggleCheck adds.
bool TDavEvadurAvuz::SetCheckBoxState(int ACol, int ARow, bool State) {
  bool allRows = false;
  TCellGraphic* g = CheckBoxGraphicOf(ACol, ARow, allRows);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox:
      g->CellBoolean = State;
      // ARow may count hidden rows too, so it is turned into a display row before the repaint.
      RepaintCell(RemapColInv(ACol), DisplRowIndex(ARow));
      return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
      const std::string text = State ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow);
      if (allRows) SetCellsEx(ACol, ARow, text);
      else SetCellEx(ACol, ARow, text);
      return true;
    }
    case ctRowCheckBox:
      if (ACol != 0) return false;
      SetRowSelect(ARow, State);
      return true;
    default: return false;
  }
}

bool TDavEvadurAvuz::IsChecked(int ACol, int ARow) {
  bool state = false;
  return GetCheckBoxState(ACol, ARow, state) && state;
}

void TDavEvadurAvuz::DoCheckBoxChange(int ACol, int ARow, bool State) {
  if (OnCheckBoxChange) OnCheckBoxChange(this, ACol, ARow, State);
}

bool TDavEvadurAvuz::ToggleCheck(int ACol, int ARow, bool FromUser) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || !IsCheckKind(g->CellType)) return false;
  // Calls from code skip the read-only test, and CheckAlwaysActive lifts it for the user as well.
  // Despite its name, GetCellReadOnly hands back whether the cell can be edited, starting from
  // true.
  if (FromUser && !ControlLook()->CheckAlwaysActive) {
    bool canEdit = true;
    GetCellReadOnly(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  bool state;
  if (g->CellType == ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
    state = g->CellBoolean;
  } else if (g->CellType == ctRowCheckBox) {
    state = !GetRowSelect(ARow);
    SetRowSelect(ARow, state);
  } else {
    // A text that is neither check text becomes checked. With "Y" and "N" as check texts, "Y"
    // turns into "N", while "N" and "abc" both turn into "Y".
    state = GetCellEx(ACol, ARow) != GetCheckTrue(ACol, ARow);
    SetCellEx(ACol, ARow, state ? GetCheckTrue(ACol, ARow) : GetCheckFalse(ACol, ARow));
  }
  RepaintCell(RemapColInv(ACol), ARow);
  DoCheckBoxChange(ACol, ARow, state);
  // Undo replays cell texts: only a data check box keeps its state in its text (a plain
  // one would get "Y" or "N" written over its own text).
  TVezIdidUndoRedo* undo = UndoRedo();
  if (undo && (g->CellType == ctDataCheckBox || g->CellType == ctVirtCheckBox)) {
    const std::string on = GetCheckTrue(ACol, ARow), off = GetCheckFalse(ACol, ARow);
    // The text before the toggle comes first and the new one second, so a box just checked
    // registers off, then on.
    if (state) undo->RegisterChange(ACol, ARow, off, on);
    else undo->RegisterChange(ACol, ARow, on, off);
  }
  return true;
}

// Adding a checked button does not clear the others in the column; SetRadioButtonColumnIndex and
// ToggleRadioButton do that.
void TDavEvadurAvuz::AddRadioButton(int ACol, int ARow, bool State) {
  TCellGraphic* g = nullptr;
  NewGraphic(ACol, ARow, g);
  g->CellType = ctRadioButton;
  g->CellBoolean = State;
  g->CellTransparent = true;
  g->CellHAlign = haBeforeText;
  g->CellVAlign = GraphicVAlign(VAlignment);
  RepaintCell(RemapColInv(ACol), ARow);
}

bool TDavEvadurAvuz::HasRadioButton(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctRadioButton;
}

bool TDavEvadurAvuz::IsRadioButtonChecked(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctRadioButton && g->CellBoolean;
}

// True means that the cell has a radio button, even if its state was already the wanted one. Other
// rows are left alone.
bool TDavEvadurAvuz::SetRadioButtonState(int ACol, int ARow, bool State) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRadioButton) return false;
  if (g->CellBoolean != State) {
    g->CellBoolean = State;
    RepaintCell(RemapColInv(ACol), ARow);
  }
  return true;
}

// Checks row ARow and unchecks the other non-fixed rows; cells without a radio button are passed
// over. An ARow outside these rows, such as -1, leaves them all unchecked.
void TDavEvadurAvuz::SetRadioButtonColumnIndex(int ACol, int ARow) {
  for (int r = FixedRows(); r < RowCount(); ++r) SetRadioButtonState(ACol, r, r == ARow);
}

bool TDavEvadurAvuz::ToggleRadioButton(int ACol, int ARow, bool FromUser) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRadioButton) return false;
  if (FromUser && !ControlLook()->CheckAlwaysActive) {
    bool canEdit = true;
    GetCellReadOnly(ACol, ARow, canEdit);
    if (!canEdit) return false;
  }
  // A checked button stays checked, so a second click cannot leave the group empty. The group is
  // the whole column, here with the fixed rows included.
  if (!g->CellBoolean) {
    g->CellBoolean = true;
    RepaintCell(RemapColInv(ACol), ARow);
    for (int r = 0; r < RowCount(); ++r)
      if (r != ARow && IsRadioButtonChecked(ACol, r)) SetRadioButtonState(ACol, r, false);
  }
  return true;
}

void TDavEvadurAvuz::AddRadio(int ACol, int ARow, int Dir, int Index, TStrings* Options) {
  TCellGraphic* g = nullptr;
  NewGraphic(ACol, ARow, g);
  g->CellType = ctRadio;
  // The option count is taken once, at this call; ToggleRadio counts the list anew each time.
  g->CellAngle = Options ? Options->Count() : 0;
  g->CellBoolean = Dir != 0;
  // An index of 0 or more is the chosen option. A negative one makes ToggleRadio find the current
  // option by the cell's text.
  g->CellIndex = Index;
  g->CellRef.Object = Options;
  // The list is referenced, not copied, so it must stay alive for as long as the graphic uses it.
  g->CellStrings = Options;
  RepaintCell(RemapColInv(ACol), ARow);
}

bool TDavEvadurAvuz::IsRadio(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && g->CellType == ctRadio;
}

// Index is written for a graphic of any kind and means something only when the result is true. It
// can be negative for a group driven by its text.
bool TDavEvadurAvuz::GetRadioIdx(int ACol, int ARow, int& Index) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  Index = g->CellIndex;
  return g->CellType == ctRadio;
}

void TDavEvadurAvuz::ToggleRadio(int ACol, int ARow, bool FromUser) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g || g->CellType != ctRadio) return;
  if (FromUser && !ControlLook()->RadioAlwaysActive) {
    bool canEdit = true;
    GetCellReadOnly(ACol, ARow, canEdit);
    if (!canEdit) return;
  }
  int count = g->CellStrings ? g->CellStrings->Count() : 0;
  // A group without options has nothing to move to.
  if (count == 0) return;
  int next;
  if (g->CellIndex < 0) {
    // IndexOf gives -1 for a text that is no option, so the first option comes next. With options
    // A, B and C, the text "B" gives 1 + 1 = 2, which is C.
    next = count > 0 ? g->CellStrings->IndexOf(GetCellEx(ACol, ARow)) + 1 : 0;
  } else {
    next = g->CellIndex + 1;
  }
  // Wraps after the last option: with three options, index 2 leads to 3 and so back to 0.
  if (next >= count || next < 0) next = 0;
  // A negative index is kept, so the text goes on deciding the current option; CellVariant gets
  // the new position in both cases.
  if (g->CellIndex >= 0) g->CellIndex = next;
  g->CellVariant = next;
  // A group without options has no text to show.
  if (next < count) SetCellEx(ACol, ARow, g->CellStrings->Strings(next));
  RepaintCell(RemapColInv(ACol), ARow);
}

void TDavEvadurAvuz::AddButton(int ACol, int ARow, int Width, int Height, const std::string& Caption,
                               TCellHAlign HAlign, TCellVAlign VAlign) {
  TCellGraphic* g = nullptr;
  NewGraphic(ACol, ARow, g);
  g->CellType = ctButton;
  // Packs the size into one integer, width in the low 16 bits and height above: 20 by 10 gives 20
  // + 10 * 65536 = 655380. Higher bits are cut off, so a width of 65536 would become 0.
  g->CellIndex = (Width & 0xFFFF) | ((Height & 0xFFFF) << 16);
  g->CellText = Caption;
  g->CellBoolean = false;
  g->CellHAlign = HAlign;
  g->CellVAlign = VAlign;
  RepaintCell(RemapColInv(ACol), ARow);
}

bool TDavEvadurAvuz::HasButton(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g && (g->CellType == ctButton || g->CellType == ctBitButton);
}

// Not the same set as in HasButton: ctBitButton answers false here.
bool TDavEvadurAvuz::HasStaticEdit(int ACol, int ARow) {
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return false;
  switch (g->CellType) {
    case ctCheckBox: case ctDataCheckBox: case ctRadio: case ctButton: case ctVirtCheckBox: case ctRowCheckBox:
    case ctRadioButton: return true;
    default: return false;
  }
}

bool TDavEvadurAvuz::IsWideCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= TotalColCount() || ARow >= RowCount()) return false;
  std::string s = GetGridCell(ACol, ARow);
  // The mark is a leading bar and backslash; the size test keeps both reads inside the text.
  return s.size() >= 2 && s[0] == '|' && s[1] == '\\';
}

// ---------------------------------------------------------------------------------------
// Disjunct rows and columns.
bool TDavEvadurAvuz::GetRowSelect(int ARow) {
  if (ARow < 0 || ARow >= GetAllRowCount()) throw EVezIdidError("Invalid row accessed");
  // With disjunct selection the row's own flag answers; otherwise a row counts as selected when it
  // lies within the selection rectangle.
  if (MouseActions()->DisjunctRowSelect()) {
    // The flags grow on demand, even on a read: with 3 flags, asking for row 7 makes 8, the new
    // ones false.
    if (ARow >= static_cast<int>(FRowFlags.size())) FRowFlags.resize(ARow + 1, false);
    return FRowFlags[ARow];
  }
  TGridRect s = Selection();
  // Top may be greater than Bottom: 6 and 2 cover rows 2 to 6.
  return ARow >= std::min(s.Top, s.Bottom) && ARow <= std::max(s.Top, s.Bottom);
}

// FRowFlags and FSelectedRows hold the same selection and must change together.
void TDavEvadurAvuz::SetRowSelect(int ARow, bool Select) {
  if (ARow < 0 || ARow >= GetAllRowCount()) throw EVezIdidError("Invalid row accessed");
  bool allow = true;
  if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, ARow, Select, allow);
  // A refusal by the handler leaves flags, list and display unchanged, and OnRowDisjunctSelected
  // is not raised.
  if (!allow) return;
  if (ARow >= static_cast<int>(FRowFlags.size())) FRowFlags.resize(ARow + 1, false);
  if (Select) {
    // Repaints only on a real change. ARow is checked against all rows, so it can lie beyond the
    // displayed ones, which have nothing to repaint.
    if (!FRowFlags[ARow] && ARow < RowCount()) InvalidateRow(ARow);
    FRowFlags[ARow] = true;
    // Selecting a row twice must not list it twice.
    if (!FSelectedRows->HasValue(ARow)) FSelectedRows->Add(ARow);
  } else {
    if (FRowFlags[ARow] && ARow < RowCount()) InvalidateRow(ARow);
    FRowFlags[ARow] = false;
    FSelectedRows->DeleteValue(ARow);
  }
  if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, ARow);
}

// Clears without raising the per-row events, so handlers cannot refuse it.
void TDavEvadurAvuz::ClearRowSelect() {
  for (int r = 0; r < static_cast<int>(FRowFlags.size()); ++r)
    if (FRowFlags[r] && r < RowCount()) InvalidateRow(r);
  // Must follow the loop, which needs the old flags to know which rows to repaint.
  FRowFlags.assign(FRowFlags.size(), false);
  FSelectedRows->Clear();
}

// Copies the selected range into the row flags. With rows 3 to 5 selected and row 8 flagged
// before, All false keeps row 8 and All true clears it. Each change goes through SetRowSelect, so
// its events can refuse single rows.
void TDavEvadurAvuz::SelectToRowSelect(bool All) {
  TGridRect s = Selection();
  int top = std::min(s.Top, s.Bottom), bottom = std::max(s.Top, s.Bottom);
  bool persistent = MouseActions()->RowSelectPersistent;
  for (int i = GetFixedRowsEx(); i < RowCount(); ++i) {
    bool inside = i >= top && i <= bottom;
    // Whether the row is inside is judged by the display row i; with persistent selection the flag
    // is stored under RemapRowInv(i).
    if (All || inside) SetRowSelect(persistent ? RemapRowInv(i) : i, inside);
  }
}

// Unlike GetRowSelect, this reads only the flags and never falls back to the selection rectangle.
bool TDavEvadurAvuz::GetColSelect(int ACol) {
  if (ACol < 0 || ACol >= ColCount()) throw EVezIdidError("Invalid column accessed");
  if (ACol >= static_cast<int>(FColFlags.size())) FColFlags.resize(ACol + 1, false);
  return FColFlags[ACol];
}

void TDavEvadurAvuz::SetColSelect(int ACol, bool Select) {
  if (ACol < 0 || ACol >= ColCount()) throw EVezIdidError("Invalid column accessed");
  if (ACol >= static_cast<int>(FColFlags.size())) FColFlags.resize(ACol + 1, false);
  // Compared before the flag is overwritten, so an unchanged column is not repainted.
  if (FColFlags[ACol] != Select) InvalidateCol(ACol);
  FColFlags[ACol] = Select;
}

void TDavEvadurAvuz::ClearColSelect() {
  for (int c = 0; c < static_cast<int>(FColFlags.size()); ++c)
    if (FColFlags[c] && c < ColCount()) InvalidateCol(c);
  FColFlags.assign(FColFlags.size(), false);
}

// The column counterpart of SelectToRowSelect: All false only adds columns, All true also clears
// those outside the range. Fixed columns are skipped.
void TDavEvadurAvuz::SelectToColSelect(bool All) {
  TGridRect s = Selection();
  int left = std::min(s.Left, s.Right), right = std::max(s.Left, s.Right);
  for (int i = GetFixedColsEx(); i < ColCount(); ++i) {
    bool inside = i >= left && i <= right;
    if (All || inside) SetColSelect(i, inside);
  }
}

void TDavEvadurAvuz::SetRowModified(int ARow, bool Modified) {
  if (ARow < 0) return;
  while (FModifiedRows->Count() <= ARow) FModifiedRows->Add(0);
  // The list has been padded with zeros up to ARow by now: from 2 entries, row 5 adds four.
  FModifiedRows->SetInteger(ARow, Modified ? 1 : 0);
  if (ARow < RowCount()) RepaintCell(0, ARow);
}

bool TDavEvadurAvuz::GetRowModified(int ARow) const {
  // Rows past the end of the list were never marked and count as unmodified.
  return ARow >= 0 && ARow < FModifiedRows->Count() && FModifiedRows->GetInteger(ARow) == 1;
}

void TDavEvadurAvuz::InvalidateGridRect(const TGridRect& R) {
  // An empty grid would give std::clamp an upper bound of -1 below its lower bound 0, which is
  // undefined behaviour.
  if (ColCount() == 0 || RowCount() == 0) return;
  // Cuts the rectangle to the grid: with 10 columns, a Right of 12 becomes 9.
  TGridRect c{std::clamp(R.Left, 0, ColCount() - 1), std::clamp(R.Top, 0, RowCount() - 1),
              std::clamp(R.Right, 0, ColCount() - 1), std::clamp(R.Bottom, 0, RowCount() - 1)};
  InvalidateRect(c);
}

void TDavEvadurAvuz::SelectionChanged(int ALeft, int ATop, int ARight, int ABottom) {
  // Repaints the whole current selection, not the rectangle passed in, and only for these three
  // looks; the event is raised for every look.
  if (FLook == glVista || FLook == glWin7 || FLook == glOffice2007) InvalidateGridRect(Selection());
  if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}
