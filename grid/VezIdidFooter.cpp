// VezIdid, the floating footer: its settings, the per-column calculations written into
// the grid's last row, and the panel that paints the last row, a column preview or a
// mark-up template of the current row and reports hints and clicks on it.
#include <algorithm>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

// ---------------------------------------------------------------------------------------
// Settings.
void TFloatingFooter::Assign(TPersistent* Source) {
  // A source of another class is ignored without an error. Visibility goes through its setter,
  // while the other settings are copied straight into their fields.
  auto* s = dynamic_cast<TFloatingFooter*>(Source);
  if (!s) return;
  CalculateHiddenRows = s->CalculateHiddenRows;
  FColor = s->FColor;
  FColumn = s->FColumn;
  FCustomTemplate = s->FCustomTemplate;
  FooterStyle = s->FooterStyle;
  SetVisible(s->FVisible);
  FShowHint = s->FShowHint;
}

void TFloatingFooter::Invalidate() {
  if (FGrid && FGrid->FooterPanel()) FGrid->FooterPanel()->Invalidate();
}

// The grid's shown flag is true just for a visible footer in the fsFixedLastRow style, so the
// style and the visibility have to be combined again here. The grid and the panel are both
// repainted, since the change concerns the two of them.
void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
  FooterStyle = Value;
  if (!FGrid) return;
  FGrid->FFloatingFooterShown = FVisible && Value == fsFixedLastRow;
  FGrid->Invalidate();
  Invalidate();
}

// The panel is one pixel lower than the stored height, as in TFooterPanel::CreateWnd: 25 gives a
// panel of 24. A value of 0 or less, or one set while the footer is hidden, is stored without
// resizing the panel.
void TFloatingFooter::SetHeight(int Value) {
  Height = Value;
  if (FGrid && FGrid->FooterPanel() && Value > 0 && FVisible) FGrid->FooterPanel()->SetHeight(Value - 1);
}

void TFloatingFooter::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

void TFloatingFooter::SetColumn(int Value) {
  FColumn = Value;
  Invalidate();
}

void TFloatingFooter::SetCustomTemplate(const std::string& Value) {
  FCustomTemplate = Value;
  Invalidate();
}

void TFloatingFooter::SetShowHint(bool Value) {
  FShowHint = Value;
  if (FGrid && FGrid->FooterPanel()) FGrid->FooterPanel()->SetShowHint(Value);
}

// The calculation type is kept in the properties of the column's cell in the last row, not in the
// footer object. Whichever row is last at the moment therefore decides the answer. A column out of
// range, an empty grid or a cell without properties gives acNONE.
TColumnCalcType TFloatingFooter::ColumnCalc(int ACol) const {
  if (!FGrid) return acNONE;
  const int last = FGrid->GetRowCountEx() - 1;
  if (ACol < 0 || last < 0 || ACol >= FGrid->TotalColCount() || !FGrid->HasCellProperties(ACol, last)) return acNONE;
  return FGrid->GetCellProperties(ACol, last)->CalcType;
}

// This writes the type to the same last-row cell that ColumnCalc reads and repaints that cell. The
// value itself is not computed here; that is left to DoCalcFooter.
void TFloatingFooter::SetColumnCalc(int ACol, TColumnCalcType Value) {
  if (!FGrid) return;
  const int last = FGrid->GetRowCountEx() - 1;
  if (ACol < 0 || last < 0 || ACol >= FGrid->TotalColCount()) return;
  FGrid->GetCellProperties(ACol, last)->CalcType = Value;
  FGrid->UpdateCell(ACol, last);
}

// ---------------------------------------------------------------------------------------
// Calculations.
void TDavEvadurAvuz::CalcFooter(int ACol) { DoCalcFooter(ACol); }

void TDavEvadurAvuz::FloatFooterUpdate() {
  TBaseGrid::FloatFooterUpdate();
  UpdateFooter();
}

// An ACol of -1 stands for all columns, and another value for that one column. Each result is
// written as cell content into the last row, where the panel and the grid read it like other
// cells.
void TDavEvadurAvuz::DoCalcFooter(int ACol) {
  TFloatingFooter* ff = FFloatingFooter.get();
  // FFooterCalculating stops a nested run: if writing a result cell or an event handler leads back
  // here, the inner call returns at once instead of recursing.
  if (!ff->Visible() || ff->FooterStyle != fsFixedLastRow || !ff->EnableCalculation || FFooterCalculating) return;
  const int L = GetRowCountEx() - 1;
  if (L < 0) return;
  const int F = GetFixedRowsEx();
  // Hidden rows lengthen the range. With 10 rows, 1 fixed and 3 hidden, L is 9, F is 1 and h is 3:
  // the functions run over rows 1 to 11, and acCOUNT gives 9 - 1 + 3 = 11, the same number of
  // rows.
  const int h = ff->CalculateHiddenRows ? NumHiddenRows() : 0;
  int first = ACol, last = ACol;
  if (ACol == -1) {
    first = 0;
    last = TotalColCount() - 1;
  }
  FFooterCalculating = true;
  // With hidden rows counted the range is real rows, whatever the range's end says.
  FCalcRealRows = h > 0;
  try {
    // The bounds make an unusable column harmless: -2 gives a range whose end lies below its
    // start, and a column past the last fails the second test.
    for (int c = std::max(first, 0); c <= last && c < TotalColCount(); ++c) {
      if (!HasCellProperties(c, L)) continue;
      switch (GetCellProperties(c, L)->CalcType) {
        case acSUM: SetFloats(c, L, ColumnSum(c, F, L - 1 + h)); break;
        case acAVG: SetFloats(c, L, ColumnAvg(c, F, L - 1 + h)); break;
        case acMIN: SetFloats(c, L, ColumnMin(c, F, L - 1 + h)); break;
        case acMAX: SetFloats(c, L, ColumnMax(c, F, L - 1 + h)); break;
        case acCOUNT: SetInts(c, L, L - F + h); break;
        // The grid's event takes precedence and the footer's own event is asked when the grid has
        // none. Both get the last row's number with the hidden rows added. With no handler the
        // value stays empty and the cell is blanked.
        case acCUSTOM: {
          std::string value;
          if (OnFooterCalc) OnFooterCalc(this, c, L + h, value);
          else if (ff->OnCalcFooter) ff->OnCalcFooter(this, c, L + h, value);
          SetCellEx(c, L, value);
          break;
        }
        default: break;
      }
    }
  } catch (...) {
    // Both flags must fall before the exception goes on. Otherwise the next calculation would be
    // refused as nested and the column functions would go on counting real rows.
    FCalcRealRows = false;
    FFooterCalculating = false;
    throw;
  }
  FCalcRealRows = false;
  FFooterCalculating = false;
}

// Tags of the form <#n> are replaced by the current row's text in column n. With "x" in column 1,
// "A<#1>B" becomes "AxB". Finished text moves to `out` while `rest` shrinks, so a cell text that
// itself contains "<#" is not expanded again.
std::string TDavEvadurAvuz::FooterTemplateText(const std::string& Template) {
  std::string out, rest = Template;
  size_t p;
  while ((p = rest.find("<#")) != std::string::npos) {
    const size_t close = rest.find('>', p + 2);
    // A tag that never closes ends the template: its tail is shown as it is.
    if (close == std::string::npos) break;
    out += rest.substr(0, p);
    const std::string number = rest.substr(p + 2, close - p - 2);
    rest.erase(0, close + 1);
    int col = 0;
    // A tag whose number does not parse or names no column is dropped, as is each tag when there
    // is no current row; the text around it stays.
    if (TryStrToInt(number, col) && col >= 0 && col < TotalColCount() && Row() >= 0 && Row() < RowCount())
      out += GetCellEx(col, Row());
  }
  return out + rest;
}

// ---------------------------------------------------------------------------------------
// The panel.
void TFooterPanel::CreateWnd() {
  // The height is applied after the inherited call has made the window, and the event comes last,
  // so its handler meets a panel that already has its size. A hidden footer gets height 0.
  TPanel::CreateWnd();
  if (!FGrid) return;
  TFloatingFooter* ff = FGrid->FloatingFooter();
  SetHeight(ff && ff->Visible() ? ff->Height - 1 : 0);
  if (FGrid->OnCreatedFloatingFooter) FGrid->OnCreatedFloatingFooter(FGrid);
}

// The widths are summed over the fixed columns and then from the first scrolled column on, until
// the sum reaches X. With widths 20 and 30, X = 20 still gives the first column and X = 21 the
// second. The result is a displayed column index, or -1 outside the columns.
int TFooterPanel::ColumnAt(int X) {
  if (!FGrid) return -1;
  if (FGrid->UseRightToLeftAlignment()) X = ClientWidth() - X;  // the columns run from the right
  if (X <= 0) return -1;
  int x = 0;
  for (int c = 0; c < FGrid->FixedCols(); ++c) {
    x += FGrid->ColWidths(c);
    if (x >= X) return c;
  }
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) {
    x += FGrid->ColWidths(c);
    if (x >= X) return c;
  }
  return -1;
}

// The part of the panel that columns cover. In a client width of 300 with columns of 200 in total
// it runs from 0 to 200, or from 100 to 300 right to left. FGrid is used without a test, so
// callers check it first.
TRect TFooterPanel::FooterArea() {
  TRect r = ClientRect();
  int w = 0;
  for (int c = 0; c < FGrid->FixedCols(); ++c) w += FGrid->ColWidths(c);
  for (int c = FGrid->LeftCol(); c < FGrid->ColCount(); ++c) w += FGrid->ColWidths(c);
  if (FGrid->UseRightToLeftAlignment()) r.Left = std::max(r.Left, r.Right - w);
  else r.Right = std::min(r.Right, r.Left + w);
  return r;
}

// Each painter returns the x where its painted columns end: their right edge, or their left edge
// when running right to left. The border line is then drawn over that width and not over the empty
// rest.
void TFooterPanel::Paint() {
  if (!FGrid) return;
  if (BiDiMode() != FGrid->BiDiMode()) SetBiDiMode(FGrid->BiDiMode());
  int x = ClientWidth();
  switch (FGrid->FloatingFooter()->FooterStyle) {
    case fsFixedLastRow: x = PaintLastRow(); break;
    case fsColumnPreview: x = PaintColumnPreview(); break;
    case fsCustomPreview: x = PaintCustomPreview(); break;
  }
  const TColor border = FGrid->FloatingFooter()->BorderColor();
  if (border != clNone) {
    Canvas()->Pen()->SetColor(border);
    Canvas()->Pen()->SetWidth(1);
    // Over the painted width: right to left that is from x to the right edge.
    if (FGrid->UseRightToLeftAlignment() && x < ClientWidth()) {
      Canvas()->MoveTo(x, 0);
      Canvas()->LineTo(ClientWidth(), 0);
    } else {
      Canvas()->MoveTo(0, 0);
      Canvas()->LineTo(x, 0);
    }
  }
}

int TFooterPanel::PaintLastRow() {
  TCanvas* cv = Canvas();
  TDavEvadurAvuz* g = FGrid;
  const TRect client = ClientRect();
  const TRect area = FooterArea();
  cv->Brush()->SetColor(g->FloatingFooter()->Color());
  cv->FillRect(area);
  // The rest of the panel beside the columns takes the grid's own colour, so the footer seems to
  // end where the columns do.
  cv->Brush()->SetColor(g->Color());
  const bool rtl = g->UseRightToLeftAlignment();
  const int W = client.Right;
  // Right to left the columns run from the right edge: x positions and cell rectangles
  // are those of the left-to-right layout mirrored across the panel's width.
  auto mx = [&](int x) { return rtl ? W - x : x; };
  auto mirrored = [&](const TRect& q) { return rtl ? TRect{W - q.Right, q.Top, W - q.Left, q.Bottom} : q; };
  cv->FillRect(rtl ? TRect{client.Left, client.Top, area.Left, client.Bottom}
                   : TRect{area.Right, client.Top, client.Right, client.Bottom});
  const TGridOptions opts = g->Options();
  const bool raisedLook = (g->Look() == glSoft || g->Look() == glZAD || g->Look() == glXP || g->Look() == glVista) &&
                          !g->Flat;
  // These are displayed columns, fixed ones first. Starting the second loop at no less than
  // FixedCols keeps a fixed column from being listed twice.
  std::vector<int> cols;
  for (int c = 0; c < g->FixedCols(); ++c) cols.push_back(c);
  for (int c = std::max(g->LeftCol(), g->FixedCols()); c < g->ColCount(); ++c) cols.push_back(c);
  // Column lines.
  int x = 0;
  for (int c : cols) {
    // The white line goes to the column's left edge while x still holds that edge; x then moves on
    // by the width, and the grid-coloured lines go along the top and down the right edge at x - 1.
    cv->Pen()->SetColor(clWhite);
    cv->MoveTo(mx(x), client.Bottom);
    if (opts.Contains(goFixedVertLine) && raisedLook) cv->LineTo(mx(x), client.Top);
    cv->MoveTo(mx(x), client.Top);
    x += g->ColWidths(c);
    cv->Pen()->SetColor(g->GridLineColor());
    if (opts.Contains(goFixedHorzLine)) {
      cv->LineTo(mx(x - 1), client.Top);
      cv->MoveTo(mx(x - 1), client.Top);
    }
    if (c >= g->FixedCols() && g->Look() != glVista) cv->Pen()->SetColor(0x808080);
    if (opts.Contains(goFixedVertLine)) cv->LineTo(mx(x - 1), client.Bottom);
  }
  // Cells.
  const int L = g->RowCount() - 1;
  TRect r = client;
  if (opts.Contains(goFixedHorzLine)) r.Top += 1;
  // FooterPainting marks drawing on behalf of the footer while the grid's own cell painter runs,
  // so it has to be reset on both ways out.
  g->FooterPainting = true;
  int right = 0;
  try {
    int left = 0;
    for (int c : cols) {
      r.Left = left;
      if (L >= 0 && g->IsMergedCell(g->RemapCol(c), L)) {
        TGridRect full = g->FullCell(g->RemapCol(c), L);
        int w = 0;
        for (int k = c; k <= full.Right && k < g->ColCount(); ++k) w += g->ColWidths(k);
        r.Right = r.Left + w - 1;
      } else {
        r.Right = r.Left + g->ColWidths(c) - 1;
      }
      if (opts.Contains(goFixedHorzLine) && raisedLook) r.Left += 1;
      if (L >= 0) {
        if (c >= g->FixedCols()) {
          // The handler receives a brush preset to clNone, so a colour that is still clNone
          // afterwards means it chose none. The cell's own colour is filled after it and therefore
          // wins over it. Fixed columns skip both.
          if (g->OnGetCellColor) {
            TBrush brush;
            brush.SetColor(clNone);
            g->OnGetCellColor(g, L, g->RemapCol(c), TGridDrawState{gdFixed}, &brush, cv->Font());
            if (brush.GetColor() != clNone) {
              cv->Brush()->SetColor(brush.GetColor());
              cv->FillRect(mirrored(r));
            }
          }
          const TColor own = g->Colors(g->RemapCol(c), L);
          if (own != clNone) {
            cv->Brush()->SetColor(own);
            cv->FillRect(mirrored(r));
          }
        }
        // Content is drawn for the base cell of a merged range, not for the cells it covers. A
        // footer paint handler replaces the grid's drawing for scrolled columns; fixed columns are
        // still drawn by the grid.
        if (g->IsBaseCell(g->RemapCol(c), L)) {
          if (c >= g->FixedCols() && g->OnFooterPaint) g->OnFooterPaint(this, c, cv, mirrored(r));
          else g->DrawGridCell(cv, c, L, mirrored(r), TGridDrawState{gdFixed});
        }
      }
      right = mx(r.Right);
      left = r.Right + 1;
    }
  } catch (...) {
    g->FooterPainting = false;
    throw;
  }
  g->FooterPainting = false;
  return right;
}

namespace {
// One continuous path: grey along the bottom and up the right side, then white along the top and
// down the left. The coordinates stop at Right - 1 and Bottom - 1 because a rectangle's right and
// bottom edges lie outside it.
void FrameRaised(TCanvas* Cv, const TRect& R) {
  Cv->Pen()->SetWidth(1);
  Cv->Pen()->SetColor(0x808080);
  Cv->MoveTo(R.Left, R.Bottom - 1);
  Cv->LineTo(R.Right - 1, R.Bottom - 1);
  Cv->LineTo(R.Right - 1, R.Top);
  Cv->Pen()->SetColor(clWhite);
  Cv->LineTo(R.Left, R.Top);
  Cv->LineTo(R.Left, R.Bottom - 1);
}
}  // namespace

// One cell, the chosen column of the current row, is stretched over the whole column area. A paint
// handler replaces the drawing and receives the column as set, even when it names no column; the
// grid's own drawing checks column and row first.
int TFooterPanel::PaintColumnPreview() {
  TCanvas* cv = Canvas();
  TDavEvadurAvuz* g = FGrid;
  const TRect client = ClientRect();
  const TRect area = FooterArea();
  cv->Brush()->SetColor(g->FloatingFooter()->Color());
  cv->FillRect(area);
  FrameRaised(cv, area);
  const TColor saved = g->SelectionTextColor();
  // The grid's selection text colour is switched to black for the time of the drawing, so it must
  // be put back on the normal path and on the exception path.
  g->SetSelectionTextColor(clBlack);
  g->FooterPainting = true;
  try {
    const int col = g->FloatingFooter()->Column();
    if (g->OnFooterPaint) g->OnFooterPaint(this, col, cv, area);
    else if (col >= 0 && col < g->ColCount() && g->Row() >= 0 && g->Row() < g->RowCount())
      g->DrawGridCell(cv, col, g->Row(), area, TGridDrawState{});
  } catch (...) {
    g->SetSelectionTextColor(saved);
    g->FooterPainting = false;
    throw;
  }
  g->SetSelectionTextColor(saved);
  cv->Brush()->SetColor(g->Color());
  const bool rtl = g->UseRightToLeftAlignment();
  cv->FillRect(rtl ? TRect{client.Left, client.Top, area.Left, client.Bottom}
                   : TRect{area.Right, client.Top, client.Right, client.Bottom});
  g->FooterPainting = false;
  return rtl ? area.Left : area.Right;
}

int TFooterPanel::PaintCustomPreview() {
  TCanvas* cv = Canvas();
  TDavEvadurAvuz* g = FGrid;
  const TRect client = ClientRect();
  const TRect area = FooterArea();
  cv->Brush()->SetColor(g->FloatingFooter()->Color());
  cv->FillRect(area);
  FrameRaised(cv, area);
  const TColor saved = g->SelectionTextColor();
  g->SetSelectionTextColor(clBlack);
  cv->Font()->Assign(g->Font());
  cv->Brush()->SetStyle(bsClear);
  // At design time the raw template is shown; at run time its tags are first replaced from the
  // current row and the result is drawn as mark-up.
  if (g->ComponentState().Contains(csDesigning)) {
    cv->TextOut(area.Left + 2, area.Top + 2, g->FloatingFooter()->CustomTemplate());
  } else {
    const std::string text = g->FooterTemplateText(g->FloatingFooter()->CustomTemplate());
    TRect r = area;
    r.Top += 2;
    std::string anchor, plain, focused, title, ctlID, ctlValue, ctlType;
    int ex = 0, ey = 0, links = 0, hit = 0;
    TRect hot, ctl;
    // The call reports anchors, sizes and control data through its reference arguments. The
    // variables above exist to receive them and are not used afterwards.
    HTMLDrawEx(cv, text, r, g->GridImages(), 0, 0, -1, -1, 1, false, false, false, false, true, false, true, false,
               1.0, g->URLColor(), clNone, clNone, clGray, anchor, plain, focused, title, ex, ey, links, hit, hot, ctl,
               ctlID, ctlValue, ctlType, nullptr, nullptr, HandleAllocated() ? Handle() : nullptr);
  }
  // The brush was clear so that text would leave the footer colour visible; it has to be solid
  // again for the fill beside the columns.
  cv->Brush()->SetStyle(bsSolid);
  g->SetSelectionTextColor(saved);
  cv->Brush()->SetColor(g->Color());
  const bool rtl = g->UseRightToLeftAlignment();
  cv->FillRect(rtl ? TRect{client.Left, client.Top, area.Left, client.Bottom}
                   : TRect{area.Right, client.Top, client.Right, client.Bottom});
  return rtl ? area.Left : area.Right;
}

void TFooterPanel::WndProc(TMessage& Message) {
  // The hint request is answered here and not passed on. Result 0 lets the hint appear and 1
  // suppresses it. The column under the pointer is remembered so that MouseMove can tell when the
  // hint no longer fits.
  if (Message.Msg == CM_HINTSHOW && FGrid) {
    auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
    const int col = info ? ColumnAt(info->CursorPos.X) : -1;
    if (col >= 0 && FGrid->OnGridHint && info) FGrid->OnGridHint(FGrid, FGrid->RowCount() - 1, col, info->HintStr);
    FLastHintCol = ShowHint() && col >= 0 ? col : -1;
    Message.Result = ShowHint() ? 0 : 1;
    return;
  }
  if (Message.Msg == CM_MOUSELEAVE) FLastHintCol = -1;
  TPanel::WndProc(Message);
}

// When the pointer enters another column the present hint is cancelled, which lets a new request
// come in with that column's text. Without a remembered column there is no hint to follow.
void TFooterPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  if (!ShowHint() || FLastHintCol < 0) return;
  const int col = ColumnAt(X);
  if (col != FLastHintCol) {
    if (Application) Application->CancelHint();
    FLastHintCol = col;
  }
}

// OnClick fires wherever the panel is clicked, while OnClickCell needs a column under the pointer
// and reports the last row as the row.
void TFooterPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseUp(Button, Shift, X, Y);
  if (!FGrid) return;
  if (FGrid->OnClick) FGrid->OnClick(FGrid);
  const int col = ColumnAt(X);
  if (col >= 0 && FGrid->OnClickCell) FGrid->OnClickCell(FGrid, FGrid->RowCount() - 1, col);
}

// ---------------------------------------------------------------------------------------
// Mark-up hints.
void TDavEvadurAvuz::SetUseHTMLHints(bool Value) {
  // The hint window class belongs to the application, so this setting reaches beyond the one grid.
  // Switching it off sets the class to null. The lambda captures nothing and can therefore serve
  // as a plain function pointer.
  FUseHTMLHints = Value;
  if (!Application) return;
  THintWindowClass make = [](TComponent* Owner) -> THintWindow* { return new THTMLHintWindow(Owner); };
  Application->HintWindowClass = Value ? make : nullptr;
}
