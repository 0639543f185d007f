// A form ("Date") with a string grid on the SDL display back end whose column 1 edits with
// the date editor; rows 1-4 hold 14 March 2026 in the locale's short form. The grid's cells
// are painted orange, so the date editor's calendar shows up against them. After "ready"
// (the grid has the focus on (1, 1)), each time FILE --report appears (and is removed) the
// log gets "cell R TEXT" lines for column 1, a line "state C R ACTIVE DROPPED" (current
// cell, 1 while an edit is open, 1 while the calendar is dropped down), a line
// "rect X Y W H" with the screen rectangle of the current cell, a line "calendar X Y W H"
// with the calendar's screen rectangle (zeros while it is hidden), a line "text TEXT" with
// what the editor shows, and "reported"; the program closes when --quit appears.
//
//   e2e_grid_date --log FILE --report FILE --quit FILE
#include <stdexcept>
#include <string>

#include "E2eHarness.h"
#include "grid/VezIdid.h"
#include "platform/rtl/DateUtils.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MonthCalendar.h"

int main(int argc, char** argv) {
  TE2eArgs args;
  if (!ReadE2eArgs(argc, argv, "e2e_grid_date --log FILE --report FILE --quit FILE", args)) return 2;
  return RunE2eForm(args, [](std::ostream&) {
    TE2eLoop f;
    TForm* form = CreateE2eForm(f, "Date", 20, 40, 460, 420);
    auto* grid = PlaceE2eControl<TDavEvadurAvuz>(form, 8, 8, 440, 380);
    grid->SetColCount(3);
    grid->SetRowCount(12);
    grid->SetColWidths(1, 140);
    grid->SetColor(TColor(0x0080FF));
    grid->SetOptions(grid->Options() + goEditing);
    grid->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) {
      if (c == 1) e = edDateEdit;
    };
    for (int r = 1; r <= 4; ++r) grid->SetCells(1, r, DateToStr(EncodeDate(2026, 3, 14)));
    grid->SetCol(1);
    grid->SetRow(1);
    TGridDatePicker* picker = grid->GetDateTimePicker();
    if (!picker) throw std::runtime_error("no date editor");
    f.Focus = [grid] { grid->SetFocus(); };
    f.Report = [grid, picker](std::ostream& log) {
      for (int r = 1; r <= 4; ++r) log << "cell " << r << " " << grid->Cells(1, r) << "\n";
      log << "state " << grid->Col() << " " << grid->Row() << " " << (grid->EditActive() ? 1 : 0) << " "
          << (picker->DroppedDown() ? 1 : 0) << "\n";
      const TRect cr = grid->CellRect(grid->Col(), grid->Row());
      const TPoint at = grid->ClientToScreen(TPoint{cr.Left, cr.Top});
      log << "rect " << at.X << " " << at.Y << " " << cr.Right - cr.Left << " " << cr.Bottom - cr.Top << "\n";
      RECT wr{0, 0, 0, 0};
      TMonthCalendar* cal = picker->Calendar();
      if (cal && cal->HandleAllocated() && IsWindowVisible(cal->Handle())) GetWindowRect(cal->Handle(), &wr);
      log << "calendar " << wr.left << " " << wr.top << " " << wr.right - wr.left << " " << wr.bottom - wr.top
          << "\n";
      log << "text " << picker->ShownText() << "\n";
    };
    return f;
  });
}
