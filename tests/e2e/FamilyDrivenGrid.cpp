// The grid family's form for the driven end-to-end test (FamilyDriven.cpp): one editor
// kind per row of its grid, and the report of the editor that shows.
#include <sstream>
#include <string>

#include "grid/VezIdid.h"
#include "grid/ZevEditBtn.h"
#include "grid/ZevUni.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

// Prepares the grid family's form for driving and describes its current state as text.
// SetUpGridFamily runs once, after the form is read and before it is shown. GridReport then runs
// on idle passes and timer ticks, and its caller logs the text only when it differs from the last
// one. Nothing is kept between reports: each is read afresh from the form and the desktop's
// windows.
std::string Rect(TControl* C);
std::string ScreenRect(HWND Wnd);

namespace {
// Indexed by grid row less one, so row 3 gets edUniEdit; the 1 to 5 check in SetUpGridFamily must
// match this array's length.
const TEditorType kRowEditors[] = {edEditBtn, edUnitEditBtn, edUniEdit, edSpinEdit, edUniComboList};

}  // namespace

std::string GridReport(TForm* Form) {
  std::ostringstream s;
  auto* grid = dynamic_cast<TDavEvadurAvuz*>(Form->FindComponent("Grid"));
  if (!grid) return "error no grid\n";
  for (const char* name : {"EditBtn", "UnitEdit", "UniEdit", "Spin", "UniCombo"})
    if (auto* c = dynamic_cast<TControl*>(Form->FindComponent(name))) s << "control " << name << " " << Rect(c) << "\n";
  for (int r = 1; r < grid->RowCount(); ++r)
    for (int c = 1; c < grid->ColCount(); ++c) {
      const TRect cell = grid->CellRect(c, r);
      const TPoint p = grid->ClientToScreen(TPoint{cell.Left, cell.Top});
      s << "cell " << c << " " << r << " " << p.X << " " << p.Y << " " << cell.Width() << " " << cell.Height()
        << "\n";
    }
  TWinControl* editor = nullptr;
  // Takes a child whose window is really on the screen; if several are, the last in control order
  // is reported.
  if (grid->EditorMode())
    for (int i = 0; i < grid->ControlCount(); ++i)
      if (auto* w = dynamic_cast<TWinControl*>(grid->Controls(i)); w && w->Visible() && w->HandleAllocated() &&
                                                                     IsWindowVisible(w->Handle()))
        editor = w;
  if (editor) {
    s << "editor " << grid->Col() << " " << grid->Row() << " " << editor->ClassName() << " " << Rect(editor) << "\n";
    if (auto* e = dynamic_cast<TZevEditBtn*>(editor)) s << "editorbutton " << Rect(e->Button()) << "\n";
  } else {
    s << "editor none\n";
  }
  // A combo's list that is down, in the grid or beside it.
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassName(w, cls, sizeof cls);
    if (IsWindowVisible(w) && (std::string(cls) == "ComboLBox" || std::string(cls) == "TComboListBox"))
      s << "dropped " << ScreenRect(w) << "\n";
    // "#32768" is the window class of popup menus. While one is open, only the caller's timer asks
    // for reports.
    if (IsWindowVisible(w) && std::string(cls) == "#32768") s << "menu shown\n";
  }
  return s.str();
}


void SetUpGridFamily(TForm* Form) {
  auto* grid = dynamic_cast<TDavEvadurAvuz*>(Form->FindComponent("Grid"));
  if (!grid) return;
  grid->SetOptions(grid->Options() + goEditing);
  grid->OnGetEditorType = [](TObject*, int, int ARow, TEditorType& AEditor) {
    // Other rows, such as row 0, keep the type passed in.
    if (ARow >= 1 && ARow <= 5) AEditor = kRowEditors[ARow - 1];
  };
  // The units and the combo's items, as an application gives them.
  for (const char* u : {"мм", "см", "м"}) grid->UnitEditBtn()->Units()->Add(u);
  for (const char16_t* item : {u"Метан", u"Этан", u"Пропан"}) grid->UniCombo()->Items()->Add(item);
}
