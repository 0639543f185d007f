// A form with a string grid on the SDL display back end whose column 1 edits with the
// float edit-with-button editor and column 2 with the unicode combo (items "Азот" and
// "Метан", type-ahead on). Cells (1, 1) and (2, 1) are written to the log as "cell C R TEXT"
// lines when FILE --report appears (and the file removed), after "ready" once the grid has
// the focus on (1, 1); the program closes when --quit appears.
//
// With --search the grid instead shows texts in column 1 ("gas ab", "air", "gas cd", "xy"
// in rows 1-4) and its search footer, whose edit has the focus at "ready"; the report is a
// "found C R COLOR" line: the current cell and the edit's colour ("red" after no match,
// else "window").
//
// With --mouse the form ("Mouse") holds a grid for the mouse instead: gases in column 1,
// numbers in column 2, a long text in (2, 6), a web and a file link in column 3, cells
// (1, 1)-(2, 2) selected with the selection resizer, panning both ways. A report gives
// "at NAME X Y" lines (from the form window's corner) for the points the driver uses, then one line
// "state order=A|B|... w1=N w2=N sort=N pan=N panning=0|1".
//
//   e2e_grid_editors [--search | --mouse] --log FILE --report FILE --quit FILE
#include <ostream>
#include <string>
#include <utility>

#include "E2eHarness.h"
#include "grid/VezIdid.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"

namespace {

// The point (X, Y) of the grid from the form window's top-left corner, as an "at" line.
void At(std::ostream& Log, TDavEvadurAvuz* Grid, const char* Name, int X, int Y) {
  const TPoint p = Grid->ClientToScreen(TPoint{X, Y});
  TControl* form = Grid->Parent();
  Log << "at " << Name << " " << p.X - form->Left() << " " << p.Y - form->Top() << "\n";
}

// Where the driver's points lie now.
void Points(std::ostream& Log, TDavEvadurAvuz* Grid) {
  const TRect head = Grid->CellRect(1, 0), two = Grid->CellRect(2, 0), corner = Grid->CellRect(2, 2);
  const TRect web = Grid->CellRect(3, 1), file = Grid->CellRect(3, 2), pan = Grid->CellRect(2, 4);
  At(Log, Grid, "head1", (head.Left + head.Right) / 2, (head.Top + head.Bottom) / 2);
  At(Log, Grid, "border1", head.Right - 1, (head.Top + head.Bottom) / 2);
  At(Log, Grid, "border2", two.Right - 1, (two.Top + two.Bottom) / 2);
  At(Log, Grid, "resizer", corner.Right - 2, corner.Bottom - 2);
  At(Log, Grid, "web", web.Left + 12, (web.Top + web.Bottom) / 2);
  At(Log, Grid, "file", file.Left + 12, (file.Top + file.Bottom) / 2);
  At(Log, Grid, "pan", (pan.Left + pan.Right) / 2, (pan.Top + pan.Bottom) / 2);
}

TE2eLoop MouseForm(TE2eLoop F, TDavEvadurAvuz* Grid) {
  const char* gases[] = {"Метан", "Азот", "Этан", "Бутан", "Пропан", "Гелий"};
  Grid->SetColCount(4);
  Grid->SetRowCount(7);
  Grid->SetOptions(Grid->Options() + goColSizing);
  Grid->SortSettings()->Show = true;
  Grid->EnableHTML = true;
  Grid->SelectionRectangle = true;
  Grid->SelectionResizer = true;
  Grid->IntelliPan = ipBoth;
  Grid->SetColWidths(3, 150);
  for (int r = 1; r <= 6; ++r) {
    Grid->SetCellEx(1, r, gases[r - 1]);
    Grid->SetCellEx(2, r, std::to_string(10 * r));
  }
  Grid->SetCellEx(2, 6, "60 — пропан-бутановая смесь, сжиженная");
  Grid->SetCellEx(3, 1, "<a href=\"http://example.org/lorm?gas=1\">открыть сайт</a>");
  Grid->SetCellEx(3, 2, "<a href=\"file:///etc/hostname\">открыть файл</a>");
  Grid->SetSelection(TGridRect{1, 1, 2, 2});
  F.Focus = [Grid] { Grid->SetFocus(); };
  F.Report = [Grid](std::ostream& Log) {
    Points(Log, Grid);
    Log << "state order=";
    for (int r = 1; r <= 6; ++r) Log << (r > 1 ? "|" : "") << Grid->Cells(1, r);
    Log << " w1=" << Grid->ColWidths(1) << " w2=" << Grid->ColWidths(2) << " sort=" << Grid->SortSettings()->Column
        << " pan=" << Grid->PanCursorID() << " panning=" << (Grid->Panning() ? 1 : 0) << "\n";
  };
  return F;
}

}  // namespace

int main(int argc, char** argv) {
  TE2eArgs args;
  if (!ReadE2eArgs(argc, argv, "e2e_grid_editors [--search | --mouse] --log FILE --report FILE --quit FILE", args))
    return 2;
  const bool search = args.Has("--search"), mouse = args.Has("--mouse");
  return RunE2eForm(args, [search, mouse](std::ostream&) {
    TE2eLoop f;
    TForm* form = CreateE2eForm(f, mouse ? "Mouse" : "Editors", 20, 40, 460, 300);
    auto* grid = PlaceE2eControl<TDavEvadurAvuz>(form, 8, 8, 440, 260);
    if (mouse) return MouseForm(std::move(f), grid);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetColWidths(2, 120);
    grid->SetOptions(grid->Options() + goEditing);
    grid->Lookup = true;
    grid->UniCombo()->Items()->Add(u"Азот");
    grid->UniCombo()->Items()->Add(u"Метан");
    grid->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) {
      if (c == 1) e = edFloatEditBtn;
      else if (c == 2) e = edUniComboEdit;
    };
    if (search) {
      const char* texts[] = {"gas ab", "air", "gas cd", "xy"};
      for (int r = 1; r <= 4; ++r) grid->SetCellEx(1, r, texts[r - 1]);
      grid->SearchFooter()->SetVisible(true);
    }
    grid->SetCol(1);
    grid->SetRow(1);
    f.Focus = [grid, search] {
      if (search) grid->SearchPanel()->SearchEdit()->SetFocus();
      else grid->SetFocus();
    };
    f.Report = [grid, search](std::ostream& log) {
      if (search) {
        log << "found " << grid->Col() << " " << grid->Row() << " "
            << (grid->SearchPanel()->SearchEdit()->Color() == clRed ? "red" : "window") << "\n";
      } else {
        log << "cell 1 1 " << grid->Cells(1, 1) << "\n";
        log << "cell 2 1 " << Utf16ToUtf8(grid->GetWideCells(2, 1)) << "\n";
        log << "cell 2 2 " << Utf16ToUtf8(grid->GetWideCells(2, 2)) << "\n";
      }
    };
    return f;
  });
}
