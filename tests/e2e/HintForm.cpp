// A form with a string grid and an entry on the SDL display back end: the grid switches
// the application to mark-up hints, the entry takes the focus, and the application's hint
// window shows a mark-up hint over the grid. The program writes "focus entry yes" or
// "focus entry no" after the hint is up, then "ready", and closes when FILE appears.
//
//   e2e_hint_form --log FILE --quit FILE
#include <memory>
#include <string>

#include "E2eHarness.h"
#include "grid/VezIdid.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

int main(int argc, char** argv) {
  TE2eArgs args;
  if (!ReadE2eArgs(argc, argv, "e2e_hint_form --log FILE --quit FILE", args, false)) return 2;
  return RunE2eForm(args, [](std::ostream&) {
    TE2eLoop f;
    TForm* form = CreateE2eForm(f, "Mark-up hint", 40, 40, 480, 320);
    auto* grid = PlaceE2eControl<TDavEvadurAvuz>(form, 8, 40, 460, 240);
    grid->SetColCount(4);
    grid->SetRowCount(6);
    for (int r = 1; r < 6; ++r)
      for (int c = 1; c < 4; ++c) grid->SetCellEx(c, r, std::to_string(r * c));
    auto* entry = PlaceE2eControl<TEdit>(form, 8, 8, 200, 24);
    grid->SetUseHTMLHints(true);
    auto hint = std::make_shared<THintWindow*>(nullptr);
    f.Focus = [entry] { entry->SetFocus(); };
    f.Idle = [form, grid, hint](std::ostream&, int idle) {
      if (idle != 10) return;
      *hint = Application->HintWindowClass(form);
      TPoint at = grid->ClientToScreen(TPoint{80, 60});
      (*hint)->ActivateHint(TRect{at.X, at.Y, at.X, at.Y},
                            "<b>Mark-up</b> hint: <font color=\"clRed\">red</font> and <i>italic</i>");
    };
    // The hint has been up for a while when the form says it is ready.
    f.ReadyPass = 40;
    f.Ready = [entry, hint](std::ostream& log) {
      log << "focus entry " << (entry->Focused() ? "yes" : "no") << "\n";
      log << "hint " << (dynamic_cast<THTMLHintWindow*>(*hint) ? "markup" : "plain") << " "
          << (*hint && (*hint)->Visible() ? "shown" : "hidden") << "\n";
      log << "ready\n";
    };
    return f;
  });
}
