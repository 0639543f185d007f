// VezIdid, the header filter list: the settings of the list and of the filter button's
// picture, the list that drops down under a header cell's filter button, and the grid's
// handling of a click on that button.
#include <algorithm>
#include <string>
#include <vector>

#include "grid/VezIdid.h"

// ---------------------------------------------------------------------------------------
// Settings.
TFilterDropDown::TFilterDropDown() : FFont(std::make_unique<TFont>()), FGlyph(std::make_unique<TBitmap>()) {
  FGlyph->OnChange = [this](TObject* s) { GlyphChanged(s); };
}

TFilterDropDown::~TFilterDropDown() = default;

void TFilterDropDown::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFilterDropDown*>(Source);
  if (!s || s == this) return;
  Color = s->Color;
  ColumnWidth = s->ColumnWidth;
  FFont->Assign(s->FFont.get());
  Height = s->Height;
  Width = s->Width;
}

void TFilterDropDown::GlyphChanged(TObject*) {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------
// The list.
void TDropList::WndProc(TMessage& Message) {
  if (Message.Msg == WM_CANCELMODE) {
    POINT p{};
    GetCursorPos(&p);
    if (HandleAllocated()) ::ScreenToClient(Handle(), &p);
    if (p.x < 0 || p.y < 0 || p.x >= Width() || p.y >= Height()) {
      if (auto* g = GridOf(Owner())) g->FilterDropDownColumn = -1;
      SetVisible(false);
    }
  }
  TListBox::WndProc(Message);
}

void TDropList::KeyPress(char32_t& Key) {
  TListBox::KeyPress(Key);
  if (Key == U'\r') {
    SetVisible(false);
    if (OnSelect) OnSelect(this);
  }
}

void TDropList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TListBox::MouseUp(Button, Shift, X, Y);
  SetVisible(false);
  if (OnSelect) OnSelect(this);
}

// ---------------------------------------------------------------------------------------
// The grid's side.
void TDavEvadurAvuz::CloseFilterDropDown() {
  if (FFilterList && FFilterList->Visible()) FFilterList->SetVisible(false);
  FilterDropDownColumn = -1;
}

bool TDavEvadurAvuz::FilterDropDownMouseUp(int X, int Y) {
  FilterClickHandled = true;
  int col = -1, row = -1;
  MouseToCell(X, Y, col, row);
  if (!FFilterList || col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) {
    CloseFilterDropDown();
    return false;
  }
  const int rc = RealColIndex(col);
  const TRect cell = CellRect(col, row);
  const bool onButton = row == FilterDropDownRow && rc != FilterDropDownColumn && X > cell.Right - 16 &&
                        X < cell.Right - 3 && Y < cell.Top + 19;
  if (!onButton || !GetFilter(rc)) {
    CloseFilterDropDown();
    return false;
  }
  FilterDropDownColumn = rc;
  TDropList* list = FFilterList;
  list->SetColor(FFilterDropDown->Color);
  list->Font()->Assign(FFilterDropDown->Font());
  std::vector<std::string> shown;
  int widest = 0;
  TBitmap measure;
  measure.Canvas()->Font()->Assign(FFilterDropDown->Font());
  for (int i = 0; i < FFilterValues->Count(); ++i) {
    const std::string e = FFilterValues->Strings(i);
    const size_t eq = e.find('=');
    shown.push_back(eq == std::string::npos ? e : e.substr(0, eq));
    if (FFilterDropDown->AutoSize) widest = std::max(widest, measure.Canvas()->TextWidth(shown.back()));
  }
  int w = FFilterDropDown->Width, h = FFilterDropDown->Height;
  if (FFilterDropDown->AutoSize) {
    h = int(shown.size()) * list->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE);
    w = 2 * GetSystemMetrics(SM_CXEDGE) + widest + 8;
  }
  int left = cell.Right - 16;
  if (FFilterDropDown->ColumnWidth) {
    left = cell.Left;
    w = cell.Right - cell.Left;
  }
  // A list that would stick out on the right ends at the column's right edge instead.
  if (left + w > ClientWidth()) left = std::max(0, cell.Right - w);
  list->SetParent(this);
  // Sized before it is filled: a list of no height would show and hide its scroll bar
  // for every item.
  list->SetBounds(left, cell.Top + 16, w, h);
  TStrings* items = list->Items();
  items->BeginUpdate();
  items->Clear();
  for (const std::string& s : shown) items->Add(s);
  items->EndUpdate();
  list->SetItemIndex(0);
  list->SetVisible(true);
  if (list->CanFocus()) list->SetFocus();
  return true;
}
