// A form with a string grid on the SDL display back end, for the desktop clipboard between
// processes. With --fill the grid holds "Метан" on red in (1, 1) and a checked check box with
// "Да" in (2, 1), selected; Ctrl+C copies them. Whatever the grid shows is written to the log
// as "cell C R TEXT COLOUR CHECK" lines when FILE --report appears (and the file removed),
// after "ready" once the grid has the focus; the program closes when --quit appears.
//
//   e2e_grid_clip --log FILE --report FILE --quit FILE [--fill]
#include <string>

#include "E2eHarness.h"
#include "grid/VezIdid.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
  TE2eArgs args;
  if (!ReadE2eArgs(argc, argv, "e2e_grid_clip --log FILE --report FILE --quit FILE [--fill]", args)) return 2;
  const bool fill = args.Has("--fill");
  return RunE2eForm(args, [fill](std::ostream&) {
    TE2eLoop f;
    TForm* form = CreateE2eForm(f, fill ? "Copy" : "Paste", fill ? 20 : 520, 40, 460, 300);
    auto* grid = PlaceE2eControl<TDavEvadurAvuz>(form, 8, 8, 440, 260);
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->Navigation()->AllowClipboardShortCuts = true;
    grid->Navigation()->AllowFmtClipboard = true;
    grid->Navigation()->AllowClipboardAlways = true;  // pasting needs no editing option
    if (fill) {
      grid->SetCellEx(1, 1, "Метан");
      grid->SetColors(1, 1, clRed);
      grid->SetCellEx(2, 1, "Да");
      grid->AddCheckBox(2, 1, true, false);
      grid->SetSelectionEx(TGridRect{1, 1, 2, 1});
    }
    f.Focus = [grid] { grid->SetFocus(); };
    f.Report = [grid](std::ostream& log) {
      for (int r = 1; r < 3; ++r)
        for (int c = 1; c < 3; ++c) {
          bool state = false;
          const bool box = grid->GetCheckBoxState(c, r, state);
          log << "cell " << c << " " << r << " " << grid->GetCellEx(c, r) << " " << grid->Colors(c, r) << " "
              << (box ? (state ? "checked" : "unchecked") : "none") << "\n";
        }
    };
    return f;
  });
}
