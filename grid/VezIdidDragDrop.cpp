// VezIdid drag and drop: the grid's drop source and drop target, the drop-target
// registration of the grid's window and the start of a drag from a pending press. The data
// object, the format reader and the drag loop they build on are in Deadd.cpp.
#include "grid/VezIdidDragDrop.h"

#include <algorithm>
#include <cstdlib>

#include "grid/RavIze.h"
#include "grid/VezIdid.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// The extension of the file's name (".csv"), empty when it has none.
std::string FinalExtension(const std::string& Name) {
  // A dot before the last slash belongs to a folder: "C:\a.b\data" has no extension, while
  // "x.tar.csv" gives ".csv".
  const size_t slash = Name.find_last_of("/\\");
  const size_t dot = Name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
  return Name.substr(dot);
}

}  // namespace

void TGridDropTargetRelease::operator()(TGridDropTarget* Target) const {
  // The target is a reference-counted COM object and OLE holds its own reference while it is
  // registered, so the grid gives up its reference instead of deleting the object.
  if (Target) Target->Release();
}

// --- settings --------------------------------------------------------------------------------

void TDragDropSettings::Assign(TPersistent* Source) {
  // A source of another type is ignored without an error. The fields are copied directly, so the
  // side effects of SetOleDropTarget and SetOleDropRTF do not take place here.
  auto* s = dynamic_cast<TDragDropSettings*>(Source);
  if (!s) return;
  ShowCells = s->ShowCells;
  OleAcceptText = s->OleAcceptText;
  OleAcceptFiles = s->OleAcceptFiles;
  OleAcceptURLs = s->OleAcceptURLs;
  OleCopyAlways = s->OleCopyAlways;
  OleDropTarget = s->OleDropTarget;
  OleDropSource = s->OleDropSource;
  OleEntireRows = s->OleEntireRows;
  OleInsertRows = s->OleInsertRows;
  OleRemoveRows = s->OleRemoveRows;
  OleDropRTF = s->OleDropRTF;
  OleColumnDragDrop = s->OleColumnDragDrop;
}

void TDragDropSettings::SetOleDropTarget(bool Value) {
  // The value is stored before the grid is told, because OleDropTargetRegister reads it back from
  // the settings.
  OleDropTarget = Value;
  if (FGrid) FGrid->OleDropTargetWrite(Value);
}

void TDragDropSettings::SetOleDropRTF(bool Value) {
  OleDropRTF = Value;
  SetRTFAware(Value);
}

// --- registration ----------------------------------------------------------------------------

void TDavEvadurAvuz::OleDropTargetWrite(bool Value) {
  if (Designing()) return;
  if (Value) {
    if (FOleDropRegistered) return;  // one registered target stays in effect
    if (!FOleDropTarget) FOleDropTarget.reset(new TGridDropTarget(this));
    OleDropTargetRegister();
  } else {
    OleDropTargetRevoke();
  }
}

void TDavEvadurAvuz::OleDropTargetRegister() {
  // Without a window yet the registration follows when the window is made.
  if (FOleDropRegistered || !FOleDropTarget || !FDragDropSettings->OleDropTarget || !HandleAllocated()) return;
  // The flag is set just on success, so a failed attempt can be repeated by a later call.
  FOleDropRegistered = RegisterDragDrop(Handle(), FOleDropTarget.get()) == S_OK;
}

void TDavEvadurAvuz::OleDropTargetRevoke() {
  if (!FOleDropRegistered) return;
  // The flag is cleared even when the window is already gone, so that a new window can be
  // registered. The target object itself is kept for that.
  FOleDropRegistered = false;
  if (HandleAllocated()) RevokeDragDrop(Handle());
}

void TDavEvadurAvuz::OleDropTargetLoaded() {
  // The target works with its own copies of the accept settings, so there is nothing to update
  // until it exists.
  if (!FOleDropTarget) return;
  FOleDropTarget->TextAccepted = FDragDropSettings->OleAcceptText;
  FOleDropTarget->FilesAccepted = FDragDropSettings->OleAcceptFiles;
  FOleDropTarget->UrlsAccepted = FDragDropSettings->OleAcceptURLs;
}

// --- drop source -----------------------------------------------------------------------------

void TGridDropSource::QueryDrag() {
  POINT pt{};
  GetCursorPos(&pt);
  // The drag image keeps 4 pixels right of and below the mouse. Without ShowCells the popup button
  // follows instead, its bottom edge level with the mouse.
  if (FGrid->FDragDropSettings->ShowCells) {
    FGrid->MoveDragImage(TPoint{pt.x + 4, pt.y + 4});
    return;
  }
  TPopupButton* b = FGrid->FPopupButton;
  if (b) b->SetBounds(pt.x, pt.y - b->Height(), b->Width(), b->Height());
}

void TGridDropSource::DragDropStop() {
  if (FGrid->FDragDropSettings->ShowCells) FGrid->FreeDragImage();
}

// --- drop target -----------------------------------------------------------------------------

void TGridDropTarget::HideArrows(bool Left, bool Down, bool Up) {
  TDavEvadurAvuz* G = FGrid;
  if (Left && G->FArrows[arrLeft]) G->FArrows[arrLeft]->SetVisible(false);
  if (Down && G->FArrows[arrDown]) G->FArrows[arrDown]->SetVisible(false);
  if (Up && G->FArrows[arrUp]) G->FArrows[arrUp]->SetVisible(false);
}

namespace {

void ShowArrowAt(TArrowWindow* A, int X, int Y) {
  if (!A) return;
  A->SetBounds(X, Y, A->Width(), A->Height());
  A->SetVisible(true);
}

}  // namespace

// Allow passes through several stages: a cell must be hit, the kind of data must suit that cell,
// files override both, the event handler may change the answer, and a last test refuses data other
// than files outside the cells. The arrows are then set from the final answer.
void TGridDropTarget::DragMouseMove(TPoint pt, bool& Allow, TDropFormats Formats) {
  TDavEvadurAvuz* G = FGrid;
  FLastFormats = Formats;
  int c = -1, r = -1;
  G->ScreenToCell(pt, c, r);
  const TPoint cp = G->ScreenToClient(pt);
  Allow = c >= 0 && r >= 0;
  const bool col = Formats.Contains(dfCol), files = Formats.Contains(dfFile);
  // Near the edges the view follows: a row per step, a column per timer tick at most.
  if (Allow && !col) {
    // The view goes up from row 0, or from the top 8 pixels when there are no fixed rows. It goes
    // down from the row just past the visible ones: with TopRow 5 and 10 visible rows, that is row
    // 15, provided the grid has more than 15 rows.
    if ((r == 0 && G->TopRow() > G->FixedRows()) || (cp.Y < 8 && G->FixedRows() == 0 && G->TopRow() > 0)) {
      G->SetTopRow(G->TopRow() - 1);
    } else if (r == G->TopRow() + G->VisibleRowCount() && G->TopRow() + G->VisibleRowCount() < G->RowCount()) {
      G->SetTopRow(G->TopRow() + 1);
    }
    // Raising the counter to an odd value blocks further column steps until it is even again;
    // otherwise every small mouse move would scroll a column.
    if (G->FTimerTicks % 2 == 0) {
      ++G->FTimerTicks;
      if (c == 0 && G->LeftCol() > G->FixedCols()) G->SetLeftCol(G->LeftCol() - 1);
      if (c == G->LeftCol() + G->VisibleColCount() && G->LeftCol() + G->VisibleColCount() < G->ColCount())
        G->SetLeftCol(G->LeftCol() + 1);
    }
  }
  // Legality: a column goes onto the header row only, other data never onto it (unless the
  // grid shows only its fixed row).
  if (col) {
    if (!(r < G->FixedRows() && c >= G->FixedCols())) Allow = false;
  } else if (r >= 0 && r < G->FixedRows() && !(G->FixedRowAlways && G->RowCount() <= 1)) {
    Allow = false;
  }
  // Files may be dropped anywhere, even off the cells, because DropFiles loads a whole file and
  // does not write into the cell under the mouse.
  if (files) Allow = true;
  if (G->OnOleDragOver) G->OnOleDragOver(G, r, c, Allow);
  if (!files) Allow = Allow && r >= 0 && c >= 0;

  if (Allow && col) {
    const TRect cr = G->CellRect(c, r);
    const TPoint tl = G->ClientToScreen(TPoint{cr.Left, cr.Top});
    const TPoint bl = G->ClientToScreen(TPoint{cr.Left, cr.Bottom});
    // A column drop is marked by two arrows at the left edge of the header cell, one ending above
    // it and one starting below it.
    ShowArrowAt(G->FArrows[arrDown], tl.X, tl.Y - 8);
    ShowArrowAt(G->FArrows[arrUp], bl.X, bl.Y);
  } else if (Allow && r >= 0 && c >= 0) {
    // On the header of a FixedRowAlways grid the arrow points to row 1, which is also where
    // DropText puts the text when the header is the sole row.
    if (r == 0 && G->FixedRowAlways) ++r;
    if (G->FDragDropSettings->OleEntireRows) c = G->FixedCols();
    const TRect cr = G->CellRect(c, r);
    const TPoint tl = G->ClientToScreen(TPoint{cr.Left, cr.Top});
    ShowArrowAt(G->FArrows[arrLeft], tl.X - 10, tl.Y);
  } else {
    HideArrows(true, true, true);
  }
}

HRESULT TGridDropTarget::Drop(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) {
  try {
    return TDEADropTarget::Drop(data, keyState, pt, effect);
  } catch (...) {
    // A drop handler raised: the drag is over all the same, so nothing of it stays on screen;
    // the error goes on to whoever reports it.
    HideArrows(true, true, true);
    if (FGrid->FPopupButton) FGrid->FPopupButton->SetVisible(false);
    throw;
  }
}

void TGridDropTarget::DragMouseLeave() { HideArrows(true, true, true); }

void TGridDropTarget::DropText(TPoint pt, const std::string& s) {
  TDavEvadurAvuz* G = FGrid;
  int c = -1, r = -1;
  G->ScreenToCell(pt, c, r);
  bool allow = true;
  TPoint size{0, 0};
  TDavEvadurAvuz::PasteSize(s, size);
  // The height counts the rows after the first, while the width counts columns. With h = 2 the
  // text covers three rows, r to r + 2, hence the h + 1 in the insertion below.
  const int width = size.X, h = std::max(size.Y, 0);
  TDragDropSettings* dd = G->FDragDropSettings.get();
  if (G->Options().Contains(goRowSelect)) c = dd->OleEntireRows ? 0 : G->FixedCols();
  // The handler can veto the drop through allow. The arrows are still cleared and OnOleDropped
  // still runs, then with the unchanged selection.
  if (G->OnOleDrop) G->OnOleDrop(G, r, c, s, allow);
  TGridRect result = G->Selection();
  if (allow && r >= 0 && c >= 0) {
    if (r == 0 && G->FixedRowAlways && G->RowCount() == 1) r = 1;
    if (dd->OleInsertRows) {
      // Only rows inserted at or above the dragged rows move them; without insertion the
      // dragged rows stay where they are and a move's removal must find them there.
      TGridRect o = G->OrigSelection;
      // OleDragMouseMove removes OrigSelection after a move, so it has to follow the rows.
      // Dragging rows 5 to 6 and dropping three rows at row 3 shifts it to 8 to 9; dropping at row
      // 8 leaves it at 5 to 6.
      if (o.Top >= r && dd->OleRemoveRows) {
        o.Top += h + 1;
        o.Bottom += h + 1;
        // The row selection list gets as many blank entries as rows are inserted, so its marks
        // stay with their rows. The Count() test keeps the insertion index valid.
        if (G->FMouseActions->DisjunctRowSelect() && G->FRowSelect && r <= G->FRowSelect->Count())
          for (int i = 0; i <= h; ++i) G->FRowSelect->Insert(r, "");
      }
      G->OrigSelection = o;
      // The top row is read before the insertion and set again afterwards. A view scrolled past
      // the fixed rows moves on by one, so with one fixed row 5 becomes 6.
      const int top = G->TopRow();
      G->InsertRows(r, h + 1, true);
      const int newTop = top > G->FixedRows() ? top + 1 : top;
      if (newTop > 0 && newTop < G->RowCount()) G->SetTopRow(newTop);
    }
    int rows = 0, cols = 0;
    G->PasteText(c, r, s, rows, cols);
    // The paste above may begin in a fixed column, but the new selection starts at the first
    // normal one.
    c = std::max(c, G->FixedCols());
    TGridRect sel;
    sel.Left = c;
    sel.Top = r;
    sel.Bottom = std::min(r + h, G->RowCount() - 1);
    sel.Right = G->Options().Contains(goRowSelect) ? c + width - G->FixedCols() : c + width - 1;
    sel.Right = std::clamp(sel.Right, c, G->ColCount() - 1);
    // If the start cell lies outside the grid after the paste, the old selection stays and is what
    // OnOleDropped reports.
    if (sel.Top < G->RowCount() && sel.Left < G->ColCount()) {
      G->SetSelection(sel);
      result = sel;
    }
  }
  HideArrows(true, true, false);
  if (G->FPopupButton) G->FPopupButton->SetVisible(false);
  if (G->OnOleDropped) G->OnOleDropped(G, result);
}

void TGridDropTarget::DropCol(TPoint pt, int Col) {
  TDavEvadurAvuz* G = FGrid;
  int c = -1, r = -1;
  G->ScreenToCell(pt, c, r);
  if (DropFormats().Contains(dfCol)) {
    HideArrows(false, true, true);
    if (G->FPopupButton) G->FPopupButton->SetVisible(false);
  }
  // The column is not moved here; the handler gets the row and column under the mouse and the
  // number of the dragged column.
  if (G->OnOleDropCol) G->OnOleDropCol(G, r, c, Col);
}

void TGridDropTarget::DropRTF(TPoint pt, const std::string& s) {
  TDavEvadurAvuz* G = FGrid;
  int c = -1, r = -1;
  G->ScreenToCell(pt, c, r);
  bool allow = true;
  if (G->OnOleDrop) G->OnOleDrop(G, r, c, s, allow);
  // The whole text goes into the one cell under the mouse, without being split into rows and
  // columns as in DropText. A drop outside the cells writes nothing.
  if (allow && c >= 0 && r >= 0) G->SetCellEx(c, r, s);
  HideArrows(true, true, false);
}

void TGridDropTarget::DropURL(TPoint pt, const std::string& s) {
  TDavEvadurAvuz* G = FGrid;
  int c = -1, r = -1;
  G->ScreenToCell(pt, c, r);
  bool allow = true;
  // Links have their own event; OnOleDrop is not raised for them.
  if (G->OnOleDropURL) G->OnOleDropURL(G, r, c, s, allow);
  if (allow && c >= 0 && r >= 0) G->SetCellEx(c, r, s);
  HideArrows(true, true, false);
}

void TGridDropTarget::DropFiles(TPoint pt, TStrings* Files) {
  TDavEvadurAvuz* G = FGrid;
  // A drop of several files loads none of them and raises no file event.
  if (Files && Files->Count() == 1) {
    const std::string name = Files->Strings(0);
    bool allow = true;
    if (G->OnOleDropFile) {
      int c = -1, r = -1;
      G->ScreenToCell(pt, c, r);
      G->OnOleDropFile(G, r, c, name, allow);
    }
    if (allow) {
      // The final extension decides, in any letter case, and the file is loaded once.
      const std::string ext = UpperCase(FinalExtension(name));
      if (ext == ".CSV" || ext == ".XLS") {
        // Both events must agree before a file is loaded. The second gets -1 for row and column,
        // since the load is not bound to a cell.
        if (G->OnOleDrop) G->OnOleDrop(G, -1, -1, name, allow);
        if (allow) {
          if (ext == ".CSV")
            G->LoadFromCSV(name, -1);
          else
            G->LoadFromXLS(name);
        }
      }
    }
  }
  HideArrows(true, true, false);
}

// --- drag start ------------------------------------------------------------------------------

bool TDavEvadurAvuz::OleDragMouseMove(TShiftState Shift, int X, int Y) {
  if (!OleDragPending) return false;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (col < 0 || row < 0) return false;
  // A drag needs more than 3 pixels in one direction. From a press at (100, 50), a move to (103,
  // 53) is still a click, while (104, 50) starts the drag.
  if (std::abs(X - DownPos.X) <= 3 && std::abs(Y - DownPos.Y) <= 3) return false;
  if (!FDragDropSettings->OleDropSource || GridState() == gsColSizing || InResizerSquare(X, Y)) return false;
  // The pending press is used up before any handler or the drag loop runs, so further mouse moves
  // cannot start a second drag from it.
  OleDragPending = false;
  bool allow = true;
  // The handlers get the remapped column number, or the plain one if the mapping is negative. Cell
  // access in this method goes on using col.
  const int rc = RemapCol(col) < 0 ? col : RemapCol(col);
  const std::string text = GetCellEx(col, row);
  if (OnOleDrag) OnOleDrag(this, row, rc, text, allow);
  if (!allow) {
    if (FGridState == gsNormal) FGridState = gsSelecting;  // the press goes on as a range selection
    return true;
  }
  auto* source = new TGridDropSource(this);
  // The holder gives up the reference from creation on every way out, exceptions included.
  struct Holder {
    TGridDropSource* S;
    ~Holder() { S->Release(); }
  } hold{source};
  if (OnOleDragStart) OnOleDragStart(this, row, rc);
  const TDragDropSettings* dd = FDragDropSettings.get();
  if (dd->ShowCells && !FDragForm) {
    // The visible part of the selection, drawn as unselected cells, under the mouse.
    TGridRect r = Selection();
    // The image is limited to what is on screen: a selection of rows 2 to 50 with TopRow 10 and 8
    // visible rows is drawn as rows 10 to 17. If nothing of the selection is visible, no image is
    // made.
    r.Top = std::max(r.Top, TopRow());
    r.Bottom = std::min(r.Bottom, TopRow() + VisibleRowCount() - 1);
    r.Left = std::max(r.Left, LeftCol());
    r.Right = std::min(r.Right, LeftCol() + VisibleColCount() - 1);
    if (r.Left <= r.Right && r.Top <= r.Bottom) {
      const TGridCoord anchor = FAnchor, current = FCurrent;
      // Anchor and current cell are parked just outside the grid, so no cell counts as selected
      // while the image is drawn. They are put back at once, because the selection is read again
      // below for the drag itself.
      FAnchor = FCurrent = TGridCoord{ColCount(), RowCount()};
      FDragForm = SelectionToForm(r);
      FAnchor = anchor;
      FCurrent = current;
      const TPoint at = ClientToScreen(TPoint{X, Y});
      // With right-to-left alignment the image's right edge, not its left, is placed at the mouse.
      MoveDragImage(TPoint{UseRightToLeftAlignment() ? at.X - FDragForm->Width() : at.X, at.Y});
    }
  }
  // Whatever way the drag ends, its image goes with it.
  struct ImageHolder {
    TDavEvadurAvuz* G;
    ~ImageHolder() { G->FreeDragImage(); }
  } image{this};
  if (Screen) SetDragDropCursors(Screen->Cursors(crDrag), Screen->Cursors(crNoDrop));
  DWORD effect = DROPEFFECT_NONE;
  // A press in the fixed rows drags the column if OleColumnDragDrop is on; otherwise it drags the
  // selected text like a press elsewhere.
  if (row < FixedRows() && dd->OleColumnDragDrop) {
    if (FPopupButton) {
      const TPoint at = ClientToScreen(TPoint{X, Y});
      // The popup button imitates the header cell, with its text, width and height, just above the
      // mouse. It stays out of sight when ShowCells already provides an image.
      FPopupButton->SetCaption(GetCellEx(col, 0));
      FPopupButton->SetImages(GridImages());
      FPopupButton->SetBounds(at.X, at.Y - RowHeights(0), ColWidths(col), RowHeights(0));
      MoveButtonLook();
      if (!dd->ShowCells) FPopupButton->SetVisible(true);
    }
    const HRESULT hr = StartColDoDragDrop(source, col, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
    if (hr != DRAGDROP_S_CANCEL && OnOleDragStop) OnOleDragStop(this, int(effect));
    if (FPopupButton) FPopupButton->SetVisible(false);
    for (TArrowWindow* a : FArrows)
      if (a) a->SetVisible(false);
    return true;
  }
  // This must be set before the drag starts: a drop on this same grid may shift it in DropText
  // when rows are inserted above the dragged ones.
  OrigSelection = Selection();
  const HRESULT hr = StartTextDoDragDrop(source, SelectedText(), text, DROPEFFECT_COPY | DROPEFFECT_MOVE, effect);
  if (hr != DRAGDROP_S_CANCEL) {
    if (effect == DROPEFFECT_MOVE) {
      // The value is read after the drag, so it includes such a shift. If it is now rows 8 to 9,
      // two rows are removed from row 8 on.
      const TGridRect o = OrigSelection;
      if (dd->OleRemoveRows && Options().Contains(goRowSelect)) {
        if (FMouseActions->DisjunctRowSelect())
          RemoveSelectedRows();
        else
          RemoveRowsInternal(o.Top, o.Bottom - o.Top + 1);
      } else if (!dd->OleRemoveRows && !dd->OleCopyAlways) {
        // Without OleRemoveRows a move empties the source cells and keeps the rows. OleCopyAlways
        // leaves their content in place as well.
        if (FMouseActions->DisjunctRowSelect())
          ClearSelection();
        else
          ClearRect(o.Left, o.Top, o.Right, o.Bottom);
      }
    }
    // The handler also runs when the drop had no effect; just a cancelled drag skips it.
    if (OnOleDragStop) OnOleDragStop(this, int(effect));
  }
  return true;
}
