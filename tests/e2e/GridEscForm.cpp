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
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "grid/VezIdid.h"
#include "platform/backend/SdlBackend.h"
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
  std::string logPath, reportPath, quitPath;
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--log") logPath = argv[++i];
    else if (a == "--report") reportPath = argv[++i];
    else if (a == "--quit") quitPath = argv[++i];
  }
  if (logPath.empty() || reportPath.empty() || quitPath.empty()) {
    std::cerr << "usage: e2e_grid_esc --log FILE --report FILE --quit FILE\n";
    return 2;
  }
  std::ofstream log(logPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(20, 40, 560, 260);
    form->SetCaption("Esc");
    auto* grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 540, 220);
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
    int idle = 0;
    Application->OnIdle = [&](TObject*, bool& Done) {
      Done = false;
      ++idle;
      if (idle == 3) grid->SetFocus();
      if (idle == 10) {
        log << "ready\n";
        log.flush();
      }
      if (idle > 10 && std::filesystem::exists(reportPath)) {
        std::filesystem::remove(reportPath);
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
        log << "reported\n";
        log.flush();
      }
      if (idle > 10 && std::filesystem::exists(quitPath)) form->Close();
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    };
    Application->Run();
    Application->Restart();
    ResetWindowSystem();
  } catch (const std::exception& e) {
    log << "error " << e.what() << "\n";
    return 1;
  }
  log << "exit 0\n";
  return 0;
}
