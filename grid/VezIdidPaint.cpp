// VezIdid, painting: how a cell's colours, font, alignment and word wrap resolve, the cell
// hooks painting asks, and the layers of one cell in the order they are laid down: the
// fixed-cell look, the row indicator, the list-view header, the modified marker, the
// always-visible editor buttons, the text (VezIdidPaintText.cpp), the borders, the look
// edges, the fixed right columns, the tree lines, the graphic, the events and the focus
// rectangle.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/DizUtil.h"
#include "grid/VezIdidPaintInternal.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"

namespace {
// Resolves how a grid cell looks and then paints it layer by layer. DrawGridCell collects the
// cell's columns, rectangle, state and graphic in one TCellPaint, lets GetVisualProperties leave
// brush and font in the canvas, and hands the record to the later steps. The rectangle is shared
// by reference, so a step that takes room for a button or an image moves the edge for the steps
// after it, which makes their order matter. Columns have a displayed and a real number; RemapCol
// and RemapColInv convert between them, and cell properties and hooks are asked by the real one.
bool IsNumberType(TAutoType t) { return t == atNumeric || t == atFloat || t == atScientific; }

// Cell types whose property colour does not count as the cell's own background in
// GetVisualProperties, so a fixed cell of such a type still takes the fixed colour.
bool IsControlCellType(TCellType t) {
  return t == ctCheckBox || t == ctDataCheckBox || t == ctRadio || t == ctButton || t == ctRadioButton;
}
}  // namespace

// Returns clNone when no band applies, and the caller then keeps the colour it has. Rows are
// counted from the first non-fixed row: with 2 fixed rows, a period of 3 and a primary length of
// 2, rows 2 and 3 are primary, row 4 is secondary and row 5 starts over.
TColor TDavEvadurAvuz::BandColor(int ACol, int ARow, bool Print) const {
  if (!FBands->Active() || (Print && !FBands->Print)) return clNone;
  int fr = GetFixedRowsEx(), fc = GetFixedColsEx();
  if (ACol < fc || ACol >= ColCount() + NumHiddenColumns() - FFixedRightCols) return clNone;
  if (ARow < fr || ARow >= RowCount() - FFixedFooters) return clNone;
  int period = FBands->Period();
  // Keeps the modulo below from dividing by zero.
  if (period <= 0) return clNone;
  return (ARow - fr) % period < FBands->PrimaryLength() ? FBands->PrimaryColor() : FBands->SecondaryColor();
}

// ---------------------------------------------------------------------------------------
// Cell hooks.

TCellType TDavEvadurAvuz::GetCellType(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return ctEmpty;
  if (ACol < TotalColCount() && ARow < RowCount()) {
    // An object that is not a TCellGraphic makes the cell count as empty before GetCellGraphic is
    // asked.
    TObject* o = BaseGraphicObject(ACol, ARow);
    if (o && !ObjectAs<TCellGraphic>(o)) return ctEmpty;
  }
  // This comes before the cell's own graphic, so with hotmail row select column 0 never reports
  // ctNode or ctSummary, and IsNode answers false for the rows.
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) return ctRowCheckBox;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  return g ? g->CellType : ctEmpty;
}

// ACol is the real column. Later sources win over earlier ones: first the active cell's header
// look, then the cell's properties, then the handler.
void TDavEvadurAvuz::GetCellColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
  if (FActiveCellShow) {
    // Col() is a displayed column, so the real one is mapped back before comparing. With one fixed
    // row and one fixed column and the current cell at column 3, row 5, the cells (0, 5) and (3,
    // 0) are marked.
    int dcol = RemapColInv(ACol);
    int fc = GetFixedColsEx(), fr = GetFixedRowsEx();
    if ((fc > 0 && dcol == fc - 1 && ARow == Row()) || (fr > 0 && ARow == fr - 1 && dcol == Col())) {
      AFont->Assign(FActiveCellFont.get());
      ABrush->SetColor(FActiveCellColor);
    }
  }
  // GetVisualProperties has applied these properties already, but it reassigns the fixed font to
  // fixed cells afterwards. Applying them again here is what brings a fixed cell's own font back.
  if (TCellProperties* p = LookProps(ACol, ARow)) {
    TCellType t = GetCellType(ACol, ARow);
    // Other types, such as check boxes and buttons, keep the brush the caller worked out; their
    // font settings still apply.
    bool plain = t == ctIcon || t == ctNone || t == ctImageList || t == ctEmpty || t == ctImages || t == ctComment;
    if (plain && p->BrushColor != clNone) ABrush->SetColor(p->BrushColor);
    if (p->FontColor != clNone) AFont->SetColor(p->FontColor);
    if (!p->FontStyle.Empty()) AFont->SetStyle(p->FontStyle);
    if (p->FontSize > 0) AFont->SetSize(p->FontSize);
    if (!p->FontName.empty()) AFont->SetName(p->FontName);
  }
  // This handler takes the row before the column, while OnGetWordWrap, OnHasComboBox and
  // OnHasSpinEdit take the column first.
  if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TDavEvadurAvuz::GetCellPrintColor(int ACol, int ARow, TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

// GetCellAlignment calls this last, so the centring and the handler override both automatic number
// alignment and the cell's own alignment.
void TDavEvadurAvuz::GetCellAlign(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  if (ACol == 0 && FMouseActions->HotmailRowSelect()) HAlign = taCenter;
  if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TDavEvadurAvuz::GetCellWordWrap(int ACol, int ARow, bool& WordWrap) {
  if (OnGetWordWrap) OnGetWordWrap(this, ACol, ARow, WordWrap);
}

// Borders is replaced, not added to. When neither grouping rule matches, the caller's pen and
// borders reach the handler unchanged.
void TDavEvadurAvuz::GetCellBorder(int ACol, int ARow, TPen* APen, TCellBorders& Borders) {
  if (FGrouping->HeaderUnderline && IsNode(ARow) && ACol != 0) {
    Borders = TCellBorders{cbBottom};
    APen->SetColor(FGrouping->HeaderLineColor);
    APen->SetWidth(FGrouping->HeaderLineWidth);
  }
  if (FGrouping->SummaryLine && ACol != 0 && GetCellType(0, ARow) == ctSummary) {
    Borders = TCellBorders{cbTop};
    APen->SetColor(FGrouping->SummaryLineColor);
    APen->SetWidth(FGrouping->SummaryLineWidth);
  }
  if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

// A handler's answer is final, even when it is false. Without one, the combo shows if the switch
// is on and the cell's editor is one of the four combo kinds.
bool TDavEvadurAvuz::HasCombo(int ACol, int ARow) {
  bool answer = false;
  if (OnHasComboBox) {
    OnHasComboBox(this, ACol, ARow, answer);
    return answer;
  }
  if (!FControlLook->DropDownAlwaysVisible) return false;
  // Starts from the grid's default, which decides for a cell whose editor GetCellEditor leaves
  // alone.
  TEditorType kind = DefaultEditor;
  GetCellEditor(ACol, ARow, kind);
  return kind == edComboEdit || kind == edComboList || kind == edUniComboEdit || kind == edUniComboList;
}

// Works like HasCombo, except that cells in the fixed rows and columns are turned down before the
// handler is consulted.
bool TDavEvadurAvuz::HasSpinEdit(int ACol, int ARow) {
  if (ACol < GetFixedColsEx() || ARow < GetFixedRowsEx()) return false;
  bool answer = false;
  if (OnHasSpinEdit) {
    OnHasSpinEdit(this, ACol, ARow, answer);
    return answer;
  }
  if (!FControlLook->SpinButtonsAlwaysVisible) return false;
  TEditorType kind = DefaultEditor;
  GetStaticCellEditor(ACol, ARow, kind);
  return kind == edSpinEdit || kind == edFloatSpinEdit || kind == edTimeSpinEdit || kind == edDateSpinEdit;
}

// Rebuilds the shared FFilterValues for one column and tells whether anything is in it. The list
// holds the values of the last column asked for, so use it before calling this for another column.
bool TDavEvadurAvuz::GetFilter(int ACol) {
  TStringList* list = FFilterValues.get();
  list->Clear();
  if (FilterDropDownAuto && ACol >= GetFixedColsEx()) {
    // The values in the order and with the entries a sorted list keeps (the first of
    // equal values), from one stable sort instead of an insertion into the list per row.
    struct TOrder : TStringList {
      using TStringList::CompareStrings;
    } order;
    order.SetCaseSensitive(list->CaseSensitive());
    std::vector<std::string> values;
    for (int r = GetFixedRowsEx(); r < GetAllRowCount(); ++r) {
      std::string s = Trim(GetCellsEx(ACol, r));
      // A value with a space is stored as a name and a quoted value: New York becomes New
      // York="New York".
      if (s.find(' ') != std::string::npos) s = s + "=\"" + s + "\"";
      values.push_back(std::move(s));
    }
    // Being stable, the sort leaves equal values in row order, so the topmost row's spelling comes
    // first among values the list regards as equal.
    std::stable_sort(values.begin(), values.end(),
                     [&order](const std::string& A, const std::string& B) { return order.CompareStrings(A, B) < 0; });
    list->BeginUpdate();
    if (list->Duplicates() == dupIgnore) {
      // With sorting off, Add simply appends, which is enough because the values already arrive in
      // order.
      list->SetSorted(false);
      // Equal values are neighbours after the sort, so comparing with the last entry added finds
      // every duplicate. If the list ignores case, abc followed by ABC leaves just abc.
      for (size_t i = 0; i < values.size(); ++i)
        if (i == 0 || order.CompareStrings(list->Strings(list->Count() - 1), values[i]) != 0) list->Add(values[i]);
    } else {
      // Duplicates kept or refused as the list says.
      list->SetSorted(true);
      try {
        for (const std::string& v : values) list->Add(v);
      } catch (...) {
        // Restores the unsorted state and closes BeginUpdate before passing the error on;
        // otherwise the list would stay locked for updates.
        list->SetSorted(false);
        list->EndUpdate();
        throw;
      }
      // Sorting must be off before the Insert below, because a sorted string list refuses
      // insertion at a given position.
      list->SetSorted(false);
    }
    if (!FilterDropDownClear.empty()) list->Insert(0, FilterDropDownClear);
    list->EndUpdate();
  }
  // Runs even when the automatic list is off, on an empty list then, so a handler can supply all
  // the entries or edit the automatic ones.
  if (OnGetColumnFilter) OnGetColumnFilter(this, ACol, list);
  return list->Count() > 0;
}

// Painting asks once per cell of the filter row whether a column shows its filter button.
// Without a handler to consult, the automatic list is non-empty exactly when there is a row
// to list or a clear entry, so the list (a walk over every row) is only built when the
// handler may change it.
bool TDavEvadurAvuz::FilterButtonShown(int ACol) {
  // With the automatic list off and no handler, GetFilter just clears the list and answers false,
  // so this path costs little.
  if (OnGetColumnFilter || !FilterDropDownAuto) return GetFilter(ACol);
  if (ACol < GetFixedColsEx()) return false;
  // This shortcut leaves FFilterValues untouched; code that needs the values themselves has to
  // call GetFilter.
  return GetAllRowCount() > GetFixedRowsEx() || !FilterDropDownClear.empty();
}

bool TDavEvadurAvuz::HoverFixedCell(int ACol, int ARow) {
  bool fixedRow = ARow < GetFixedRowsEx(), fixedCol = ACol < GetFixedColsEx();
  switch (HoverFixedCells) {
    case hfAll: return fixedRow || fixedCol;
    case hfFixedRows: return fixedRow;
    case hfFixedColumns: return fixedCol;
    default: return false;
  }
}

// Column 0 alone decides whether a row is a node.
bool TDavEvadurAvuz::IsNode(int ARow) { return ARow >= 0 && GetCellType(0, ARow) == ctNode; }

// Returns -1 for a row that is not a node, so a level of 0 or more also means that the row is one.
int TDavEvadurAvuz::GetNodeLevel(int ARow) {
  if (!IsNode(ARow)) return -1;
  return RowNodeLevel(ARow);
}

// Tells DrawTreeLines how the vertical line runs: 0 for a node row, 1 when the line ends in this
// row, 2 when it goes on below. A level 2 row followed by a row of level 2 or 3 gives 2; followed
// by level 1 it gives 1.
int TDavEvadurAvuz::GetNodeSpanType(int ARow) {
  if (IsNode(ARow)) return 0;
  // The last row above the fixed footers ends its line without looking at the row below.
  if (ARow >= RowCount() - FFixedFooters - 1) return 1;
  return HasCellProperties(0, ARow + 1) && RowNodeLevel(ARow + 1) >= RowNodeLevel(ARow) ? 2 : 1;
}

// True for the header cell of the main sort column and of each column in FSortIndexes. Grids of
// two rows or fewer have no sort header.
bool TDavEvadurAvuz::IsSortHeader(int ACol, int ARow) {
  TSortSettings* ss = FSortSettings.get();
  if (!ss->Show || RowCount() <= 2 || GetFixedRowsEx() < 1 || ARow != ss->Row()) return false;
  if (IsFixed(ACol, ARow) && ARow >= GetFixedRowsEx() && !ss->FixedCols) return false;
  if (ACol < GetFixedColsEx() && !ss->FixedCols) return false;
  // Sort columns are kept by real number; a column RemapCol cannot place is compared as it stands.
  int rcol = RemapCol(ACol);
  if (rcol < 0) rcol = ACol;
  return (ss->Column != -1 && ss->Column == rcol) || FSortIndexes->FindIndex(rcol) >= 0;
}

// ---------------------------------------------------------------------------------------
// Resolution of a cell's look.

void TDavEvadurAvuz::GetCellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  // Defaults that the automatic number alignment or the cell's own alignment may replace; the hook
  // at the end has the last word.
  HAlign = taLeftJustify;
  VAlign = VAlignment;
  // With AutoNumAlign on, the cell's own Alignment is not read unless FDefaultsForHiddenRow is
  // set.
  if (AutoNumAlign && !FDefaultsForHiddenRow) {
    std::string s = GetCellEx(ACol, ARow);
    // A formula starts with = or has it as the fourth character after a bar and a backslash. Such
    // a cell is aligned by what CalcCell leaves in s, not by the formula text.
    bool formula = (!s.empty() && s[0] == '=') || (s.size() > 3 && s[0] == '|' && s[1] == '\\' && s[3] == '=');
    if (formula) CalcCell(ACol, ARow, s);
    if (IsNumberType(IsType(Trim(s)))) HAlign = taRightJustify;
  } else if (TCellProperties* p = LookProps(ACol, ARow)) {
    HAlign = p->Alignment;
  }
  GetCellAlign(ACol, ARow, HAlign, VAlign);
}

// Gives the cell's text, put through a number format if a handler is assigned and the text is a
// number. A handler that clears isFloat keeps the text as it is.
std::string TDavEvadurAvuz::GetFormattedCell(int ACol, int ARow) {
  if (!OnGetFloatFormat) return GetCellEx(ACol, ARow);
  std::string s = GetCellEx(ACol, ARow);
  if (!IsNumberType(IsType(s))) return s;
  bool isFloat = true;
  std::string format = FloatFormat;
  OnGetFloatFormat(this, ACol, ARow, isFloat, format);
  if (!isFloat) return s;
  // A format that does not fit the value leaves the text as it is.
  try {
    // A d anywhere in the format selects the integer path. Under %d a cell holding 3.7 fails the
    // integer parse, is read as a float and cut towards zero, giving 3; under %.2f it gives 3.70.
    if (format.find('d') != std::string::npos) {
      int v = 0;
      double d = 0;
      if (!TryStrToInt(Trim(s), v)) {
        if (!TryStrToFloat(Trim(s), d)) return s;
        v = static_cast<int>(d);
      }
      return Format(format, {v});
    }
    double d = 0;
    if (!TryStrToFloat(Trim(s), d)) return s;
    return Format(format, {d});
  } catch (const Exception&) {
    return s;
  }
}

// Resolves the font through a shorter path than GetVisualProperties: the base font, the cell's
// properties, the fixed font for fixed cells, then the GetCellColor hook. ACol is the displayed
// column and ARealCol the real one.
void TDavEvadurAvuz::GetFontProperties(int ACol, int ARealCol, int ARow, TGridDrawState& AState, TFont* AFont,
                                       TBrush* ABrush, bool) {
  bool fixedRC = ACol < GetFixedColsEx() || ARow < GetFixedRowsEx();
  AFont->Assign(fixedRC ? FFixedFont.get() : Font());
  if (TCellProperties* p = Props(ARealCol, ARow)) {
    if (p->FontColor != clNone) AFont->SetColor(p->FontColor);
    if (!p->FontStyle.Empty()) AFont->SetStyle(p->FontStyle);
    if (p->FontSize > 0) AFont->SetSize(p->FontSize);
    if (!p->FontName.empty()) AFont->SetName(p->FontName);
  }
  // Also covers cells outside the fixed rows and columns that IsFixed reports as fixed. It wipes
  // the properties applied above; GetCellColor then lays those from LookProps on top.
  if (IsFixed(ACol, ARow) || fixedRC) AFont->Assign(FFixedFont.get());
  GetCellColor(ARealCol, ARow, AState, ABrush, AFont);
}

// Resolves a cell's complete look into the out parameters. WW and GD are written only under
// certain conditions, so the caller must set them beforehand, as DrawGridCell does. Remap tells
// whether ACol is a displayed column that still has to be mapped.
void TDavEvadurAvuz::GetVisualProperties(int ACol, int ARow, TGridDrawState& AState, bool Print, bool Select,
                                         bool Remap, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                                         TColor& AMirrorColorTo, TFont* AFont, TAlignment& HA, TVAlignment& VA,
                                         bool& WW, TCellGradientDirection& GD) {
  const int fc = GetFixedColsEx(), fr = GetFixedRowsEx();
  const bool fixedRC = ACol < fc || ARow < fr;
  // 1. The font of fixed or normal cells; paper may have fonts of its own.
  if (Print && !FPrintSettings->UseDisplayFont) AFont->Assign(fixedRC ? FPrintSettings->FixedFont() : FPrintSettings->Font());
  else AFont->Assign(fixedRC ? FFixedFont.get() : Font());
  // 2. The real column, and the row the row selection is kept by.
  int rcol = Remap ? RemapCol(ACol) : ACol;
  // A negative result means there is no mapping, and the given column is used.
  if (rcol < 0) rcol = ACol;
  int selRow = FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent ? RemapRowInv(ARow) : ARow;
  // 3. Nothing set yet.
  TColor brush = clNone;
  AColorTo = AMirrorColor = AMirrorColorTo = clNone;
  bool ownColor = false, controlCell = false, coloredControl = false;
  // 4. The cell's own properties. On screen they always apply; the print-font switch only
  // decides for paper.
  TCellProperties* p = LookProps(rcol, ARow);
  if (p && (!Print || FPrintSettings->UseDisplayFont)) {
    TCellType t = GetCellType(rcol, ARow);
    // Just these types can own their colour, which shields a fixed cell from the fixed colour,
    // font and gradient in step 7.
    if (t == ctNone || t == ctRotated || t == ctEmpty) {
      if (p->BrushColor != clNone) {
        brush = p->BrushColor;
        ownColor = true;
      }
    } else if (IsControlCellType(t)) {
      controlCell = true;
      // May well be clNone; step 6 then gives the control the background of an ordinary cell.
      brush = p->BrushColor;
      coloredControl = brush != clNone;
    } else {
      brush = p->BrushColor;
    }
    if (p->FontColor != clNone) AFont->SetColor(p->FontColor);
    if (!p->FontStyle.Empty()) AFont->SetStyle(p->FontStyle);
    if (p->FontSize > 0) AFont->SetSize(p->FontSize);
    if (!p->FontName.empty()) AFont->SetName(p->FontName);
    WW = p->WordWrap;
    AColorTo = p->BrushColorTo;
    GD = p->GradientDirection;
  }
  // 5. Selected cells fill top to bottom.
  if (AState.Contains(gdSelected)) GD = GradientVertical;
  // 6. The grid's colour, the bands and the colour of fixed parts.
  if (brush == clNone || (controlCell && !coloredControl)) {
    // Each assignment below beats the one before: the grid's colour, then the band, then the fixed
    // colour for fixed parts, fixed right columns and footers.
    if (brush == clNone) brush = Color();
    TColor band = BandColor(ACol, ARow, Print);
    if (band != clNone) brush = band;
    if (fixedRC || DisplColIndex(ACol) >= GetColCountEx() - FFixedRightCols ||
        (!FDefaultsForHiddenRow && ARow >= RowCount() - FFixedFooters))
      brush = FixedColor();
  }
  // 7. Fixed cells that do not own their colour.
  const bool fixed = fixedRC || IsFixed(ACol, ARow);
  if (fixed && !ownColor) {
    if (!Print) {
      brush = FixedColor();
      AFont->Assign(FFixedFont.get());
      AState += gdFixed;
    }
    // Relies on the order of the look enumeration: a look added after glZAD gets this gradient
    // too. The test stands outside the screen branch, so it holds for paper as well.
    if (FLook >= glZAD) {
      brush = FZADGrad[0];
      AColorTo = FZADGrad[1];
      AMirrorColor = FZADGrad[2];
      AMirrorColorTo = FZADGrad[3];
    }
  }
  // 8. The application's gradient.
  if (OnGetCellGradient) OnGetCellGradient(this, ARow, rcol, brush, AColorTo, AMirrorColor, AMirrorColorTo, GD);
  // From here on the colour lives in ABrush; changing the local brush any later has no effect.
  ABrush->SetColor(brush);
  // 9. The hooks; what they leave is the cell's unselected look.
  if (Print) GetCellPrintColor(rcol, ARow, AState, ABrush, AFont);
  else GetCellColor(rcol, ARow, AState, ABrush, AFont);
  // Kept for disjunct cell selection, where the current cell may have to return to these colours.
  const TColor unselBrush = ABrush->GetColor(), unselFont = AFont->GetColor();
  // 10. Selection.
  if (FShowSelection) {
    // Gives a cell the selection look. The font colour changes only when a selection text colour
    // is set.
    auto mark = [&] {
      ABrush->SetColor(FSelectionColor);
      AColorTo = FSelectionColorTo;
      AMirrorColor = FSelectionMirrorColor;
      AMirrorColorTo = FSelectionMirrorColorTo;
      if (FSelectionTextColor != clNone) AFont->SetColor(FSelectionTextColor);
    };
    const bool disjunctRows = FMouseActions->DisjunctRowSelect(), disjunctCols = FMouseActions->DisjunctColSelect();
    // DrawGridCell passes Select as false and so skips this block to get the unselected look; the
    // two disjunct checks after it run regardless.
    if (!Print && Select && !fixed && ACol >= fc && ARow >= fr) {
      if (disjunctRows) {
        bool in = selRow >= 0 && selRow < GetAllRowCount() && GetRowSelect(selRow);
        // During a drag a row is marked through its kept flag unless it is the current row, or
        // through gdSelected in the draw state when its flag is off. The columns below follow the
        // same rule.
        if ((in && (!DisjunctDragActive || ARow != Row())) ||
            (DisjunctDragActive && !in && AState.Contains(gdSelected))) {
          mark();
          // Replaces the whole state, so flags such as gdFocused are dropped; ordinary selection
          // further down adds to the state instead.
          AState = TGridDrawState{gdSelected};
        }
      }
      if (disjunctCols) {
        bool in = ACol < ColCount() && GetColSelect(ACol);
        if ((in && (!DisjunctDragActive || ACol != Col())) ||
            (DisjunctDragActive && !in && AState.Contains(gdSelected))) {
          mark();
          AState = TGridDrawState{gdSelected};
        }
      }
      // The ordinary selection range counts only when neither disjunct rows nor disjunct columns
      // are in use.
      if (!disjunctRows && !disjunctCols && IsSelected(ACol, ARow)) {
        mark();
        AState += gdSelected;
      }
    }
    if (DisjunctDragActive && AState.Contains(gdSelected)) mark();
    if (FMouseActions->DisjunctCellSelect()) {
      // The list holds displayed coordinates and is searched from the front for every cell
      // painted.
      if (std::find(FDisjunctCells.begin(), FDisjunctCells.end(), TGridCoord{ACol, ARow}) != FDisjunctCells.end()) {
        mark();
        AState += gdSelected;
      } else if (ACol == Col() && ARow == GetRowEx()) {
        // In this mode the current cell looks selected only when it is in the list, so the flag
        // and the colours that came with being current are taken back.
        AState -= gdSelected;
        ABrush->SetColor(unselBrush);
        AFont->SetColor(unselFont);
      }
    }
  }
  // 11. Word wrap and alignment.
  GetCellWordWrap(rcol, ARow, WW);
  GetCellAlignment(rcol, ARow, HA, VA);
}

// ---------------------------------------------------------------------------------------
// The layers of one cell.

void TDavEvadurAvuz::DrawGridCell(TCanvas* Canvas, int ACol, int ARow, TRect ARect, TGridDrawState AState) {
  // P carries the cell through the layers. Helpers that receive P or R by reference can move its
  // edges, and the steps that follow see the change.
  TCellPaint P;
  P.Col = ACol;
  P.Row = ARow;
  P.RealCol = RemapCol(ACol) < 0 ? ACol : RemapCol(ACol);
  P.R = ARect;
  P.State = AState;
  P.Fixed = IsFixed(ACol, ARow) || ACol < GetFixedColsEx() || ARow < GetFixedRowsEx();
  P.SelRow = FMouseActions->DisjunctRowSelect() && FMouseActions->RowSelectPersistent ? RemapRowInv(ARow) : ARow;
  TRect& R = P.R;
  const int rcol = P.RealCol;
  const bool fixed = P.Fixed;

  // 3. The in-cell scroll bar takes its width off the right edge.
  DrawCellScrollBar(Canvas, rcol, ARow, R);
  // 4. The unselected look and the cell graphic.
  TColor colorTo = clNone, mirror = clNone, mirrorTo = clNone;
  TCellGradientDirection gd = GradientVertical;
  // The default has to be in place first, because GetVisualProperties replaces it only for a cell
  // with properties or through the word wrap hook.
  P.WordWrap = FWordWrapDefault;
  GetVisualProperties(ACol, ARow, P.State, false, false, true, Canvas->Brush(), colorTo, mirror, mirrorTo,
                      Canvas->Font(), P.HAlign, P.VAlign, P.WordWrap, gd);
  P.Graphic = GetGraphicDetails(rcol, ARow, P.GraphicWidth, P.GraphicHeight, P.BesideText, P.GraphicHAlign,
                                P.GraphicVAlign);
  // Must follow GetGraphicDetails to replace the width it reported. A node of level 2 gets 2 * 12
  // + 4 = 28 pixels.
  if (rcol == 0 && IsNode(ARow)) P.GraphicWidth = GetNodeLevel(ARow) * 12 + 4;
  // 5. Selected without focus and no selection colour: the system highlight.
  if (P.State.Contains(gdSelected) && !P.State.Contains(gdFocused) && FSelectionColor == clNone)
    Canvas->Brush()->SetColor(clHighlight);
  // Added after the hooks, so zoom works on whatever size they chose: size 8 with a zoom level of
  // 2 is painted at 10.
  if (ZoomLevel != 0) Canvas->Font()->SetSize(Canvas->Font()->GetSize() + ZoomLevel);
  // Later steps return to these colours after using others. Despite its name, the brush value is
  // clHighlight when step 5 has just applied.
  P.UnselBrush = Canvas->Brush()->GetColor();
  P.UnselFont = Canvas->Font()->GetColor();

  // 6. The fixed-cell look of the gradient looks.
  const bool gradientLook =
      FLook == glZAD || FLook == glXP || FLook == glVista || FLook == glWin7 || FLook == glOffice2007;
  if (fixed && gradientLook && !Flat) DrawFixedGradient(Canvas, P, colorTo, mirror, mirrorTo);

  // 7. The row indicator in column 0 of the current row.
  TBitmap* indicator = FRowIndicator.get();
  const bool showIndicator = rcol == 0 && ARow == Row() && GetFixedColsEx() > 0 && !indicator->GetEmpty();
  if (showIndicator) {
    int w = indicator->GetWidth(), h = indicator->GetHeight();
    // Top alignment is the starting point. Centred, a 16 pixel image in a 20 pixel row starts 2
    // pixels below the top.
    int y = R.Top;
    if (VAlignment == vtaCenter) y = R.Top + (R.Bottom - R.Top - h) / 2;
    else if (VAlignment == vtaBottom) y = R.Bottom - h;
    DrawBitmapTransp(Canvas, indicator, clNone, TRect{R.Left + 2, y, R.Left + 2 + w, y + h});
    // Moves the shared left edge so that the text starts to the right of the image.
    R.Left += w + 2;
  }

  // 8. The list-view header: themed header items.
  if (fixed && FLook == glListView && !Flat) DrawListViewHeader(Canvas, P);

  // 9. The modified marker of a row.
  if (ACol == 0 && GetRowModified(ARow) && FShowModified->Enabled()) {
    Canvas->Brush()->SetColor(FShowModified->Color());
    Canvas->FillRect(TRect{R.Right - 4, R.Top, R.Right, R.Bottom});
    // The text layer comes later and needs the cell's own brush, not the marker's.
    Canvas->Brush()->SetColor(P.UnselBrush);
  }

  // 10. Editor buttons that show without editing.
  if (!IsFixed(ACol, ARow)) {
    // The switch is checked here too, so an OnHasComboBox handler alone does not make the button
    // show during painting.
    if (FControlLook->DropDownAlwaysVisible && HasCombo(RealColIndex(ACol), ARow)) {
      DrawComboButton(Canvas, HandleAllocated() ? Handle() : nullptr,
                      TRect{R.Left - 2, R.Top - 1, R.Right + 1, R.Bottom}, FIsWinXP && FIsComCtl6);
      // Keeps the text off the button. A cell that shows both kinds of button gives up 32 pixels.
      R.Right -= 16;
    }
    if (FControlLook->SpinButtonsAlwaysVisible && HasSpinEdit(rcol, ARow)) {
      DrawSpinButtons(Canvas, HandleAllocated() ? Handle() : nullptr, R, FIsWinXP);
      R.Right -= 16;
    }
  }

  // 11. The text; the right edge and the colours come back afterwards. An interfaced graphic
  // that asks to lie beneath the text is drawn first.
  ICellGraphic* background = nullptr;
  if (P.Graphic && P.Graphic->CellType == ctInterface) {
    auto* i = dynamic_cast<ICellGraphic*>(P.Graphic->CellRef.Object);
    if (i && i->IsBackground()) background = i;
  }
  if (background) {
    // One pixel wider on each side, so the drawing reaches past the cell's rectangle.
    TRect r{R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1};
    background->Draw(Canvas, r, rcol, ARow, P.State.Contains(gdSelected), this);
  }
  {
    // Saved after the editor buttons took their room, so the restored edge still keeps later
    // layers off them.
    const int right = R.Right;
    DrawTextLayer(Canvas, P);
    R.Right = right;
    Canvas->Brush()->SetColor(P.UnselBrush);
    Canvas->Font()->SetColor(P.UnselFont);
  }

  // 12. Borders; the row indicator gives back its width.
  DrawCellBorders(Canvas, ACol, ARow, R);
  if (showIndicator) R.Left -= indicator->GetWidth();

  // 13. The look edges of fixed cells.
  if (fixed && !Flat) DrawFixedCellEdges(Canvas, R);

  // 14. Fixed right columns in the flat look: gray lines just outside the cell.
  if (Flat && FLook != glClassic && FFixedRightCols > 0 && rcol >= GetAllColCount() - FFixedRightCols) {
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(clGray);
    if (Options().Contains(goFixedHorzLine)) {
      Canvas->MoveTo(R.Left - 1, R.Top - 1);
      Canvas->LineTo(R.Right + 1, R.Top - 1);
      Canvas->MoveTo(R.Left - 1, R.Bottom);
      Canvas->LineTo(R.Right + 1, R.Bottom);
    }
    if (Options().Contains(goFixedVertLine)) {
      Canvas->MoveTo(R.Left - 1, R.Top - 1);
      Canvas->LineTo(R.Left - 1, R.Bottom + 1);
      Canvas->MoveTo(R.Right, R.Top - 1);
      Canvas->LineTo(R.Right, R.Bottom + 1);
    }
  }

  // 15. Tree lines.
  if (HasNodes() && rcol == 0 && ARow >= GetFixedRowsEx() && FCellNode->ShowTree()) DrawTreeLines(Canvas, ARow, R);

  // 16. The cell graphic.
  if (!background) DrawGraphicLayer(Canvas, ACol, ARow, R, P.State, P.Graphic, P.VAlign, P.HAlign, P.TextWidth);

  // 17. The application's drawing.
  if (OnDrawCell) {
    // Leaves out one pixel at the left and top and the grid lines at the right and bottom;
    // OnCustomCellDraw below gets the full rectangle.
    TRect inner{R.Left + 1, R.Top + 1, R.Right - GridLineWidth(), R.Bottom - GridLineWidth()};
    OnDrawCell(this, rcol, ARow, inner, P.State);
  }
  if (OnCustomCellDraw) OnCustomCellDraw(this, Canvas, rcol, ARow, P.State, R, false);

  // 18. The focus rectangle: the focused grid's current, non-fixed cell, without row select.
  if (!HideFocusRect && Focused() && !Options().Contains(goRowSelect)) {
    // A merged area is represented by its base cell, so each of its cells compares that base with
    // the current position. The base column is a real one and is mapped back to match Col().
    TPoint b = IsMergedCell(rcol, ARow) ? BaseCell(rcol, ARow) : TPoint{rcol, ARow};
    if (RemapColInv(b.X) == Col() && b.Y == Row() && !IsFixed(Col(), Row())) {
      // With 1 pixel grid lines g is 0, and the frame is the cell less one pixel at the right and
      // bottom. With 2 pixel lines g is 1, so the frame starts one pixel further left and up and
      // ends at the cell's edges.
      int g = GridLineWidth() - 1;
      TRect f{R.Left - g, R.Top - g, R.Right + g - 1, R.Bottom + g - 1};
      Canvas->DrawFocusRect(f);
    }
  }
}

// Step 6 of a cell's paint: a fixed cell of the gradient looks, hovered, pressed (with its
// drop-down button), the active cell's header, the sort column's header or plain.
void TDavEvadurAvuz::DrawFixedGradient(TCanvas* Canvas, TCellPaint& P, TColor colorTo, TColor mirror,
                                       TColor mirrorTo) {
  const int ACol = P.Col, ARow = P.Row, rcol = P.RealCol;
  TRect& R = P.R;
  const bool moving = MovingColumn >= 0;
  // While a column is being moved, the highlight follows that column and the cell under the mouse
  // is ignored.
  const bool hovered = HoverFixedCell(ACol, ARow) &&
                       ((HoverCell.X == ACol && HoverCell.Y == ARow && !moving) || (moving && MovingColumn == ACol)) &&
                       !Designing();
  const int fcLast = GetFixedColsEx() - 1, frLast = GetFixedRowsEx() - 1;
  if (hovered) {
    // R belongs to the paint record, so the extra pixel stays for the following layers as well.
    R.Bottom += 1;
    const TColor* hv = FZADGradHover;
    const TColor* dn = FZADGradDown;
    // A moving column is painted as pressed, whether or not the mouse button state says so.
    const bool pressed = FixedCellPressed || moving;
    const bool button = FControlLook->FixedDropDownButton;
    // A set has five colours: four for the gradient and a fifth that is also used for the line
    // beside the drop-down button.
    auto paint = [&](const TRect& r, const TColor* set) {
      DrawVistaGradient(Canvas, r, set[0], set[1], set[2], set[3], true, set[4], false, true);
    };
    if (!pressed) {
      paint(R, hv);
    } else if (!button) {
      paint(R, dn);
    } else {
      TRect left = R, right = R;
      left.Right = R.Right - kFixedDropDownWidth;
      right.Left = R.Right - kFixedDropDownWidth;
      // Only the half that is pressed gets the pressed colours: the button when
      // FixedDropDownPressed is set, otherwise the rest of the header.
      paint(left, FixedDropDownPressed ? hv : dn);
      paint(right, FixedDropDownPressed ? dn : hv);
    }
    if (button) {
      Canvas->Pen()->SetWidth(1);
      Canvas->Pen()->SetColor(pressed ? dn[4] : hv[4]);
      Canvas->MoveTo(R.Right - kFixedDropDownWidth, R.Top);
      Canvas->LineTo(R.Right - kFixedDropDownWidth, R.Bottom);
      DrawTriangle(Canvas, R.Right - kFixedDropDownWidth / 2, R.Top + 8, clBlack);
      // Takes the button out of the rectangle so that the text and later layers stay beside it.
      R.Right -= kFixedDropDownWidth;
    }
  } else if (FActiveCellShow && ((fcLast >= 0 && ACol == fcLast && ARow == GetRowEx()) ||
                                 (frLast >= 0 && ARow == frLast && ACol == Col()))) {
    // Reached only when the cell is not hovered; the active cell's header in turn takes precedence
    // over the sort column's.
    DrawVistaGradient(Canvas, R, FActiveCellColor, FActiveCellColorTo, clNone, clNone, true, clNone, false, true);
  } else if (FSortSettings->Column != -1 && FSortSettings->Column == rcol && FSortSettings->HeaderColor() != clNone &&
             ARow == frLast && (ACol >= GetFixedColsEx() || FSortSettings->FixedCols)) {
    DrawVistaGradient(Canvas, R, FSortSettings->HeaderColor(), FSortSettings->HeaderColorTo(),
                      FSortSettings->HeaderMirrorColor(), FSortSettings->HeaderMirrorColorTo(), true, clWhite, true,
                      true);
  } else {
    // Takes its first colour from the canvas brush, so nothing may change the brush between
    // GetVisualProperties and this call, apart from the highlight of step 5.
    DrawVistaGradient(Canvas, R, Canvas->Brush()->GetColor(), colorTo, mirror, mirrorTo, true,
                      FLook == glVista ? clWhite : clNone, true, true);
  }
  Canvas->Brush()->SetColor(P.UnselBrush);
}

// Step 8: a fixed cell of the list-view look, a themed header item (hot or pressed under
// the mouse) or a plain button face.
void TDavEvadurAvuz::DrawListViewHeader(TCanvas* Canvas, TCellPaint& P) {
  TRect& R = P.R;
  if (FIsWinXP) {
    R.Bottom += 1;
    // Without a window handle or a cursor position the point stays at (-1, -1), and a cell at or
    // beyond the origin is drawn as normal.
    POINT pt{-1, -1};
    if (HandleAllocated() && GetCursorPos(&pt)) ::ScreenToClient(Handle(), &pt);
    const bool inside = pt.x >= R.Left && pt.x < R.Right && pt.y >= R.Top && pt.y < R.Bottom;
    int part = HP_HEADERITEMRIGHT, state = HIS_NORMAL;
    // Pressed is tested before hot, as a pressed cell has the mouse inside too.
    if (inside && FixedCellPressed) part = HP_HEADERITEM, state = HIS_PRESSED;
    else if (inside) part = HP_HEADERITEM, state = HIS_HOT;
    HTHEME theme = OpenThemeData(HandleAllocated() ? Handle() : nullptr, "header");
    RECT rc{R.Left, R.Top, R.Right, R.Bottom};
    // Without a theme handle no background is painted here, just the white line along the top.
    if (theme) {
      DrawThemeBackground(theme, Canvas->GetHandle(), part, state, &rc, nullptr);
      CloseThemeData(theme);
    }
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(clWhite);
    Canvas->MoveTo(R.Left, R.Top);
    Canvas->LineTo(R.Right, R.Top);
  } else {
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->Pen()->SetColor(clWhite);
    Canvas->Rectangle(R);
    Canvas->Brush()->SetColor(P.UnselBrush);
  }
}

// Step 13: the raised edges of a fixed cell in the classic, ZAD, XP and soft looks.
void TDavEvadurAvuz::DrawFixedCellEdges(TCanvas* Canvas, TRect& R) {
  TPen* pen = Canvas->Pen();
  pen->SetWidth(1);
  // The fixed colour can be a system colour constant, which has to become a real RGB value before
  // it can be darkened.
  const TColor dark = DarkenColor(ColorToRGB(FixedColor()));
  // Draws a dark line along the bottom and a white one along the top and left. The callers enlarge
  // R first, because the positions are measured from the enlarged edges.
  auto topLeftAndBottom = [&] {
    pen->SetColor(dark);
    Canvas->MoveTo(R.Left, R.Bottom - 1);
    Canvas->LineTo(R.Right - 1, R.Bottom - 1);
    pen->SetColor(clWhite);
    Canvas->MoveTo(R.Right, R.Top + 1);
    Canvas->LineTo(R.Left + 1, R.Top + 1);
    Canvas->LineTo(R.Left + 1, R.Bottom - 1);
  };
  if (FLook == glClassic) {
    // R is the caller's rectangle, so these shifts also apply to the graphic, the handlers and the
    // focus rectangle painted later.
    R.Top += 1;
    R.Left += 1;
    R.Bottom += 1;
    RECT rc{R.Left, R.Top, R.Right, R.Bottom};
    // The edge is drawn in two passes, a thin inner one for left and top and a full raised one for
    // right and bottom, before black lines cover the outermost right and bottom pixels.
    DrawEdge(Canvas->GetHandle(), &rc, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
    rc = RECT{R.Left, R.Top, R.Right, R.Bottom};
    DrawEdge(Canvas->GetHandle(), &rc, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
    pen->SetColor(clBlack);
    Canvas->MoveTo(R.Right - 1, R.Top);
    Canvas->LineTo(R.Right - 1, R.Bottom);
    Canvas->MoveTo(R.Left, R.Bottom - 1);
    Canvas->LineTo(R.Right, R.Bottom - 1);
  } else if (FLook == glZAD || FLook == glXP) {
    R.Bottom += 1;
    // Without the fixed horizontal line option this look has no edge, yet the rectangle still
    // grows by a pixel.
    if (Options().Contains(goFixedHorzLine)) topLeftAndBottom();
  } else if (FLook == glSoft) {
    R.Right += 1;
    R.Bottom += 1;
    if (Options().Contains(goFixedHorzLine)) topLeftAndBottom();
    if (Options().Contains(goFixedVertLine)) {
      pen->SetColor(dark);
      // A dark line with a white one to its right forms a groove at the cell's right side.
      Canvas->MoveTo(R.Right - 2, R.Top);
      Canvas->LineTo(R.Right - 2, R.Bottom - 1);
      pen->SetColor(clWhite);
      Canvas->MoveTo(R.Right - 1, R.Top);
      Canvas->LineTo(R.Right - 1, R.Bottom - 1);
    }
  }
}

void TDavEvadurAvuz::DrawTreeLines(TCanvas* Canvas, int ARow, TRect& R) {
  TPen* pen = Canvas->Pen();
  pen->SetColor(FCellNode->TreeColor());
  pen->SetWidth(1);
  const int indent = FCellNode->NodeIndent();
  const int nodeIndent = NodeIndent(ARow);
  // Set outright rather than added to, so the graphic, the handlers and the focus rectangle that
  // follow start after the tree.
  R.Left = nodeIndent;
  // The middle of the last indent step. With an indent of 16 and a node indent of 48, x is 48 - 16
  // + 2 + 8 = 42.
  const int x = nodeIndent - indent + 2 + indent / 2;
  const int mid = R.Top + (R.Bottom - R.Top) / 2;
  const int level = RowNodeLevel(ARow);
  if (level > 0) {
    Canvas->MoveTo(x, mid);
    // The branch runs through the whole cell with the full tree, otherwise it stops 4 pixels past
    // the indent. Rows of level 0 have none.
    Canvas->LineTo(FCellNode->ShowTreeFull() ? R.Right : nodeIndent + 4, mid);
  }
  switch (GetNodeSpanType(ARow)) {
    case 1:
      Canvas->MoveTo(x, R.Top);
      // Stopping at mid height makes a corner with the branch, which closes the group.
      Canvas->LineTo(x, mid);
      break;
    case 2:
      Canvas->MoveTo(x, R.Top);
      // Runs 4 pixels past the cell to meet the line of the next row across the gap.
      Canvas->LineTo(x, R.Bottom + 4);
      break;
    default: break;
  }
  const bool last = ARow >= RowCount() - 1;
  // The last row counts as followed by level 0, so no row beyond the end is asked.
  const int nextLevel = last ? 0 : RowNodeLevel(ARow + 1);
  // One vertical line for each level, stepping left by an indent each time. With x at 42, an
  // indent of 16 and level 2, they stand at 26 and 10.
  for (int i = 1; i <= level; ++i) {
    const int xi = x - i * indent;
    Canvas->MoveTo(xi, R.Top);
    Canvas->LineTo(xi, mid);
    if (!last && nextLevel != 0) {
      // Any level other than 0 in the next row carries all these lines on downwards.
      Canvas->LineTo(xi, R.Bottom + 4);
    } else if (i < level) {
      // Where the tree ends, each line but the outermost turns right at mid height to join its
      // inner neighbour. In the example above the line at 26 runs on to 42, while the one at 10
      // just stops.
      Canvas->LineTo(x - (i - 1) * indent, mid);
    }
  }
  pen->SetStyle(psSolid);
}
