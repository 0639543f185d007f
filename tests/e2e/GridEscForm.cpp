// A form ("Esc") with a string grid on the SDL display back end whose columns edit with
// the combo (1), the unicode combo (2), the colour picker (3), the float spin (4), the
// date spin (5) and the multi-column list (6) editors; rows 1-3 hold "1.480", an empty text
// and the wide text "Этан". After "ready" (the grid has the focus on (1, 1)), each time FILE
// --report appears (and is removed) the log gets "cell C R HEX" lines with the stored bytes
// of every such cell, a line "state C R ACTIVE VALUE POPUP" (current cell, 1 while an edit
// is open, the value the current column's editor shows, in hex, and 1 while the
// multi-column editor's pop-up is open) and "reported"; the program closes when --quit
// appears.
//
//   e2e_grid_esc --log FILE --report FILE --quit FILE
#include <cstdio>
#include <string>

#include "E2eHarness.h"
#include "grid/VezIdid.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"

namespace {
std::string Hex(const std::string& S) {
  std::string out;
  char b[3];
  for (unsigned char c : S) {
    std::snprintf(b, sizeof b, "%02x", c);
    out += b;
  }
  return out.empty() ? "-" : out;
}
}  // namespace

int main(int argc, char** argv) {
  TE2eArgs args;
  if (!ReadE2eArgs(argc, argv, "e2e_grid_esc --log FILE --report FILE --quit FILE", args)) return 2;
  return RunE2eForm(args, [](std::ostream&) {
    TE2eLoop f;
    TForm* form = CreateE2eForm(f, "Esc", 20, 40, 560, 260);
    auto* grid = PlaceE2eControl<TDavEvadurAvuz>(form, 8, 8, 540, 220);
    grid->SetColCount(7);
    grid->SetRowCount(4);
    grid->SetOptions(grid->Options() + goEditing);
    grid->AddComboString("Methane");
    grid->AddComboString("Ethane");
    grid->UniCombo()->Items()->Add(u"Метан");
    grid->UniCombo()->Items()->Add(u"Азот");
    grid->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) {
      const TEditorType kinds[] = {edNormal, edComboEdit, edUniComboEdit, edColorPickerDropDown, edFloatSpinEdit,
                                   edDateSpinEdit, edGridDropDown};
      if (c >= 1 && c <= 6) e = kinds[c];
    };
    TGridGridDropDown* list = grid->GridDropDown();
    list->Columns()->Add()->Header = "Gas";
    list->BeginUpdate();
    for (const char* g : {"Methane", "Ethane", "Nitrogen"}) list->Items()->Add()->Text()->Add(g);
    list->EndUpdate();
    for (int c = 1; c <= 6; ++c) {
      grid->SetCells(c, 1, "1.480");
      grid->SetCells(c, 2, "");
      grid->SetWideCells(c, 3, u"Этан");
    }
    grid->SetCol(1);
    grid->SetRow(1);
    f.Focus = [grid] { grid->SetFocus(); };
    f.Report = [grid, list](std::ostream& log) {
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 6; ++c) log << "cell " << c << " " << r << " " << Hex(grid->Cells(c, r)) << "\n";
      std::string shown;
      switch (grid->Col()) {
        case 1: shown = grid->Combo()->Text(); break;
        case 2: shown = Utf16ToUtf8(grid->UniCombo()->GetWideText()); break;
        case 3: shown = std::to_string(grid->ColorDropDown()->SelectedColor()); break;
        case 6: shown = list->GetTextEx(); break;
        default: shown = grid->Spin()->Text(); break;
      }
      log << "state " << grid->Col() << " " << grid->Row() << " " << (grid->EditActive() ? 1 : 0) << " "
          << Hex(shown) << " " << (list->DropDownForm() && list->DropDownForm()->Visible() ? 1 : 0) << "\n";
    };
    return f;
  });
}
