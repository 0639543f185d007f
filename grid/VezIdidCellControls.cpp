// VezIdid, what follows the grid's view and size: the edit left behind by a scroll, the
// controls placed in cells and the cell scroll bar, proportional and stretched columns on a
// resize, and the drag image of a selection. Also the form controls of mark-up cells
// ("EDIT", "PASSWORD", "MASK" and "COMBO"), edited by one shared edit and one shared combo
// placed over the control, and the window procedure put on an edit link's control.
#include <algorithm>

#include "foundation/Deahtml.h"
#include "grid/RavIze.h"
#include "grid/VezIdid.h"
#include "platform/gdi/Blit.h"
#include "platform/vcl/Forms.h"

namespace {
constexpr int kDragImageAlpha = 192;
}

// ---------------------------------------------------------------------------------------
// Form controls in mark-up cells.
void TDavEvadurAvuz::ControlEnter(const std::string& Text, const std::string& CtrlType, const std::string& CtrlValue,
                                  const std::string& CtrlID, const TRect& R, int ARow, int ACol, int ADisplayCol) {
  (void)ADisplayCol;
  const bool text = CtrlType == "EDIT" || CtrlType == "PASSWORD" || CtrlType == "MASK";
  if (!text && CtrlType != "COMBO") return;
  // One control is open at a time: the one open now keeps what was typed into it.
  if (FControlActive) ControlExit(this);
  FControlCell = TPoint{ACol, ARow};
  FControlID = CtrlID;
  FControlType = CtrlType;
  FControlActive = true;
  if (text) {
    TControlEdit* e = FControlEdit;
    if (!e) return;
    e->SetWidth(0);
    e->ControlID = CtrlID;
    e->SetPasswordChar(CtrlType == "PASSWORD" ? U'*' : 0);
    e->SetEditMask(CtrlType == "MASK" ? GetControlProp(Text, CtrlID) : std::string());
    e->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
    e->SetText(CtrlValue);
    e->SetBorderStyle(bsNone);
    e->SetParent(this);
    e->SetBounds(R.Left + 1, R.Top + 8, R.Right - R.Left - 4, 14);
    e->SetMaxLength(GetControlMaxLen(Text, CtrlID));
    e->SetVisible(true);
    e->BringToFront();
    if (e->CanFocus()) e->SetFocus();
    return;
  }
  TControlCombo* c = FControlCombo;
  if (!c) return;
  c->IsWinXP = FIsWinXP;
  c->ControlID = CtrlID;
  c->SetWidth(0);
  c->SetParent(this);
  c->SetBounds(R.Left - 1, R.Top + 4, R.Right - R.Left, c->Height());
  bool edit = true;
  int dropCount = 8;
  c->Items()->Clear();
  if (OnControlComboList) OnControlComboList(this, ARow, ACol, CtrlID, CtrlType, CtrlValue, c->Items(), edit, dropCount);
  c->SetStyle(edit ? csDropDown : csDropDownList);
  c->SetItemIndex(c->Items()->IndexOf(CtrlValue));
  c->SetText(CtrlValue);
  c->SetDropDownCount(dropCount);
  c->OnExit = [this](TObject* Sender) { ControlExit(Sender); };
  c->OnSelect = [this](TObject* Sender) { ControlComboSelect(Sender); };
  c->SetHeight(c->ItemHeight() * (std::max(dropCount, 1) + 2));
  c->SetMaxLength(GetControlMaxLen(Text, CtrlID));
  c->SetVisible(true);
  c->SetDroppedDown(true);
  if (c->CanFocus()) c->SetFocus();
}

void TDavEvadurAvuz::ControlExit(TObject*) {
  if (!FControlActive) return;
  FControlActive = false;
  const int col = FControlCell.X, row = FControlCell.Y;
  std::string value;
  TWinControl* shown = nullptr;
  if (FControlType == "COMBO") {
    if (FControlCombo) value = FControlCombo->Text();
    shown = FControlCombo;
  } else {
    if (FControlEdit) value = FControlEdit->Text();
    shown = FControlEdit;
  }
  if (col >= 0 && row >= 0 && col < ColCount() && row < RowCount()) {
    std::string s = GetCellEx(col, row);
    if (SetControlValue(s, FControlID, value)) SetCellEx(col, row, s);
  }
  if (shown) shown->SetVisible(false);
  const std::string id = FControlID, type = FControlType;
  FControlType.clear();
  if (OnControlEditDone) OnControlEditDone(this, row, col, id, type, value);
}

void TDavEvadurAvuz::ControlComboSelect(TObject*) {
  if (!OnControlComboSelect || !FControlCombo) return;
  const int i = FControlCombo->ItemIndex();
  const std::string item = i >= 0 && i < FControlCombo->Items()->Count() ? FControlCombo->Items()->Strings(i) : "";
  OnControlComboSelect(this, FControlCell.Y, FControlCell.X, i, FControlID, item);
}

// ---------------------------------------------------------------------------------------
// The window procedure of an edit link's control.
void TDavEvadurAvuz::SubclassProc(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE && Options().Contains(goTabs)) {
    Message.Result |= DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
    return;
  }
  if (LinkPrevWndProc) LinkPrevWndProc(Message);
}

// ---------------------------------------------------------------------------------------
// Scrolling and sizing.
void TDavEvadurAvuz::TopLeftChanged() {
  TBitmap* back = FBackGround ? FBackGround->Bitmap() : nullptr;
  const bool fixedBack = back && !back->GetEmpty() && FBackGround->Display() == bdFixed;
  // Taken before the framework moves its editor: hiding a text editor that had the focus
  // already reports the edit done, but the grid would stay in editor mode.
  const bool endEdit = EditActive() && ActiveEditorType() != edNormal;
  {
    // The plain text edit stays open through the scroll: its editor follows the cell and
    // is only hidden while the cell is out of view.
    const bool keepText = EditActive() && ActiveEditorType() == edNormal && FTextEditPending;
    const bool was = FScrollingTextEditor;
    FScrollingTextEditor = FScrollingTextEditor || keepText;
    struct TRestore {
      bool& F;
      bool V;
      ~TRestore() { F = V; }
    } restore{FScrollingTextEditor, was};
    TBaseGrid::TopLeftChanged();
  }
  const TGridRect s = Selection();
  if (fixedBack || (SelectionRectangle && s.Bottom > s.Top)) Invalidate();
  else if (FBackGround && (FBackGround->Display() == bdGradientHorz || FBackGround->Display() == bdGradientVert) &&
           FBackGround->ColorTo() != clNone)
    Invalidate();
  // Only the plain text editor scrolls along; any other editor is ended and its value kept.
  // This runs only when the view moved, so no remembered view is asked (one left behind by
  // a change that moved the view without a scroll would keep an editor open).
  if (endEdit) {
    HideInplaceEdit();
    if (EditorMode()) HideEditor();
  }
  UpdateVScrollBar();
  UpdateHScrollBar();
  UpdateFooter();
  CellControlsUpdate();
  FPrevLeftCol = LeftCol();
  FPrevTopRow = TopRow();
  if (Designing()) Invalidate();
}

bool TDavEvadurAvuz::WMSize(TMessage& Message) {
  const int width = LOWORD(Message.LParam);
  if (FSearchPanel && FSearchPanel->Visible()) FSearchPanel->SetAlign(alBottom);
  if (!FColumnSize) return false;
  if (FOrigGridWidth > 0 && FColumnSize->SynchWithGrid && static_cast<int>(FOrigColSizes->Count()) > 0) {
    HideInplaceEdit();
    const double ratio = BorderStyle() == bsSingle ? (width + 2.0) / FOrigGridWidth
                                                    : static_cast<double>(width) / FOrigGridWidth;
    const int first = FColumnSize->SynchNormalCellsOnly ? FixedCols() : 0;
    const int last = FColumnSize->SynchNormalCellsOnly ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
    for (int c = first; c <= last && c < static_cast<int>(FOrigColSizes->Count()); ++c)
      SetColWidths(c, static_cast<int>(FOrigColSizes->GetInteger(c) * ratio));
  }
  bool stretched = false;
  if (FColumnSize->Stretch() && (ScrollBarAlways == saNone || ScrollBarAlways == saVert) && ColCount() > 0) {
    const int sc = FColumnSize->StretchColumn < 0 || FColumnSize->StretchColumn >= ColCount()
                       ? ColCount() - 1
                       : FColumnSize->StretchColumn;
    int sum = 0;
    for (int c = 0; c < ColCount(); ++c)
      if (c != sc) sum += ColWidths(c);
    if (sum < width) {
      StretchColumn(FColumnSize->StretchColumn);
      stretched = true;
    }
  }
  if (stretched && ScrollBarAlways == saNone) {
    if (OnResize) OnResize(this);
    return true;
  }
  return false;
}

// The cell scroll bar stays at the current cell's right edge (its left one right to left);
// the controls placed in cells follow their cells and hide with them.
void TDavEvadurAvuz::CellControlsUpdate() {
  if (!HandleAllocated()) return;
  if (FScrollBar1 && FScrollBar1->Visible()) {
    const bool inView = Col() >= LeftCol() && Col() < LeftCol() + VisibleColCount() && Row() >= TopRow() &&
                        Row() < TopRow() + VisibleRowCount();
    if (inView) {
      const TRect r = CellRect(Col(), Row());
      const int left = UseRightToLeftAlignment() ? r.Left : r.Right - FScrollBar1->Width();
      FScrollBar1->SetBounds(left, r.Top, FScrollBar1->Width(), r.Bottom - r.Top);
    } else {
      FScrollBar1->SetHeight(0);
    }
  }
  if (FControlList->Count() == 0) return;
  std::vector<TControl*> placed;
  for (int i = 0; i < FControlList->Count(); ++i) {
    TControlItem* item = FControlList->GetControl(i);
    if (!item->Control) continue;
    const int dc = RemapColInv(item->Col);
    const int dr = RemapRow(item->Row);
    const bool hidden = IsHiddenColumn(item->Col) || IsHiddenRow(item->Row);
    if (hidden) {
      item->Control->SetVisible(false);
      continue;
    }
    if (dc < FixedCols() || dr < FixedRows()) continue;  // controls in fixed cells stay as they are
    const bool shown = dc >= LeftCol() && dc < LeftCol() + VisibleColCount() && dr >= TopRow() &&
                       dr < TopRow() + VisibleRowCount();
    if (!shown) {
      item->Control->SetVisible(false);
      continue;
    }
    const TRect r = CellRect(dc, dr);
    item->Control->SetBounds(r.Left, r.Top, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
    item->Control->SetVisible(true);
    placed.push_back(item->Control);
  }
  // A control re-lays itself out on a width change: once out and back.
  for (TControl* c : placed) {
    c->Invalidate();
    c->SetWidth(c->Width() + 1);
    c->SetWidth(c->Width() - 1);
  }
}

// A borderless stay-on-top form owned by the grid showing the cells of R as drawn (with the
// fixed line at a side R shares with the fixed cells), 192 of 255 opaque; not shown.
TForm* TDavEvadurAvuz::SelectionToForm(const TGridRect& R) {
  TBitmap whole;
  whole.SetWidth(std::max(Width(), 1));
  whole.SetHeight(std::max(Height(), 1));
  if (HandleAllocated()) PaintTo(whole.Canvas()->GetHandle(), 0, 0);
  TRect a = CellRect(R.Left, R.Top), b = CellRect(R.Right, R.Bottom);
  if (b.Left < a.Left) std::swap(a, b);
  const int w = std::max(b.Right - a.Left + 1, 1), h = std::max(b.Bottom - a.Top + 1, 1);
  TForm* f = new TForm(this);
  f->SetBorderStyle(bsNone);
  f->SetFormStyle(fsStayOnTop);
  const TPoint at = ClientToScreen(TPoint{a.Left, a.Top});
  f->SetBounds(at.X, at.Y, w, h);
  auto* image = new TImage(f);
  image->SetParent(f);
  image->SetAlign(alClient);
  TBitmap* pic = image->Picture()->Bitmap();
  pic->SetWidth(w);
  pic->SetHeight(h);
  TCanvas* c = pic->Canvas();
  BitBlt(c->GetHandle(), 0, 0, w, h, whole.Canvas()->GetHandle(), a.Left + 1, a.Top + 1, SRCCOPY);
  c->Pen()->SetColor(GridFixedLineColor());
  if (R.Left == 0 && FixedCols() > 0 && Options().Contains(goFixedVertLine)) {
    c->MoveTo(0, 0);
    c->LineTo(0, h);
  }
  if (R.Top == 0 && FixedRows() > 0 && Options().Contains(goFixedHorzLine)) {
    c->MoveTo(0, 0);
    c->LineTo(w, 0);
  }
  f->SetAlphaBlend(true);
  f->SetAlphaBlendValue(kDragImageAlpha);
  return f;
}

void TDavEvadurAvuz::FreeDragImage() {
  TForm* f = FDragForm;
  FDragForm = nullptr;
  delete f;
}

void TDavEvadurAvuz::MoveButtonLook() {
  TPopupButton* b = FPopupButton;
  if (!b) return;
  const TControlLook* l = FControlLook.get();
  TColor from = clNone, to = clNone, mirrorFrom = clNone, mirrorTo = clNone;
  if (FLook == glZAD || FLook == glXP) {
    from = l->FixedGradientFrom();
    to = l->FixedGradientTo();
  } else if (FLook == glVista) {
    from = l->FixedGradientFrom();
    to = l->FixedGradientTo();
    mirrorFrom = l->FixedGradientMirrorFrom();
    mirrorTo = l->FixedGradientMirrorTo();
  }
  b->SetGradFrom(from);
  b->SetGradTo(to);
  b->SetGradMirrorFrom(mirrorFrom);
  b->SetGradMirrorTo(mirrorTo);
}

void TDavEvadurAvuz::MoveDragImage(TPoint At) {
  if (!FDragForm) return;
  FDragForm->HandleNeeded();
  SetWindowPos(FDragForm->Handle(), HWND_TOPMOST, At.X, At.Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
