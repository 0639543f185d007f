// A form with a string grid that takes drops from other programs, on the SDL display back
// end. After "ready DX DY" (the middle of cell (1, 1) relative to the form's top-left
// corner) it writes the cells as "cell C R TEXT" lines (tabs and line breaks escaped as
// \t, \r, \n) when FILE --report appears (and removes it), then "reported"; it closes when
// --quit appears. An error that reaches the application is logged as "error reported TEXT".
//
// With --source the grid holds four cells, (1, 1) to (2, 2), selected, to drag out; with
// --rtf the drag offers rich text too.
//
//   e2e_dnd_form --log FILE --report FILE --quit FILE [--source] [--rtf]
#include <string>

#include "E2eHarness.h"
#include "grid/VezIdid.h"
#include "platform/vcl/Forms.h"

static std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') out += "\\t";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out;
}

int main(int argc, char** argv) {
  TE2eArgs args;
  if (!ReadE2eArgs(argc, argv, "e2e_dnd_form --log FILE --report FILE --quit FILE [--source] [--rtf]", args)) return 2;
  const bool source = args.Has("--source"), rtf = args.Has("--rtf");
  return RunE2eForm(args, [source, rtf](std::ostream& log) {
    TE2eLoop f;
    TForm* form = CreateE2eForm(f, "Drop", 60, 60, 460, 300);
    auto* grid = PlaceE2eControl<TDavEvadurAvuz>(form, 8, 8, 440, 260);
    grid->SetColCount(5);
    grid->SetRowCount(6);
    grid->Navigation()->AllowClipboardAlways = true;  // a drop pastes without the editing option
    grid->DragDropSettings()->SetOleDropTarget(true);
    if (source) {
      grid->SetCellEx(1, 1, "Метан");
      grid->SetCellEx(2, 1, "1,5");
      grid->SetCellEx(1, 2, "Этан");
      grid->SetCellEx(2, 2, "2");
      grid->DragDropSettings()->OleDropSource = true;
      grid->DragDropSettings()->OleCopyAlways = true;
      grid->DragDropSettings()->SetOleDropRTF(rtf);
      grid->SetSelection(TGridRect{1, 1, 2, 2});
      grid->OnOleDragStart = [&log](TObject*, int, int) { log << "drag start\n" << std::flush; };
      grid->OnOleDragStop = [&log](TObject*, int e) { log << "drag stop " << e << "\n" << std::flush; };
    }
    // An error the grid raises while taking a drop (a file it cannot load) reaches the
    // application as the error of a handler: logged here instead of a message box.
    Application->OnException = [&log](TObject*, const Exception& E) {
      log << "error reported " << E.Message() << "\n" << std::flush;
    };
    f.Ready = [grid, form](std::ostream& log) {
      const TRect r = grid->CellRect(1, 1);
      const TPoint p = grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
      log << "ready " << p.X - form->Left() << " " << p.Y - form->Top() << "\n";
    };
    f.Report = [grid](std::ostream& log) {
      for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
          log << "cell " << c << " " << r << " " << Escaped(grid->GetCellEx(c, r)) << "\n";
    };
    return f;
  });
}
