// A form with a string grid on the SDL display back end, for the desktop clipboard between
// processes. With --fill the grid holds "Метан" on red in (1, 1) and a checked check box with
// "Да" in (2, 1), selected; Ctrl+C copies them. Whatever the grid shows is written to the log
// as "cell C R TEXT COLOUR CHECK" lines when FILE --report appears (and the file removed),
// after "ready" once the grid has the focus; the program closes when --quit appears.
//
//   e2e_grid_clip --log FILE --report FILE --quit FILE [--fill]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "grid/VezIdid.h"
#include "platform/backend/SdlBackend.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
  std::string logPath, reportPath, quitPath;
  bool fill = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--fill") fill = true;
    else if (i + 1 < argc && a == "--log") logPath = argv[++i];
    else if (i + 1 < argc && a == "--report") reportPath = argv[++i];
    else if (i + 1 < argc && a == "--quit") quitPath = argv[++i];
  }
  if (logPath.empty() || reportPath.empty() || quitPath.empty()) {
    std::cerr << "usage: e2e_grid_clip --log FILE --report FILE --quit FILE [--fill]\n";
    return 2;
  }
  std::ofstream log(logPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(fill ? 20 : 520, 40, 460, 300);
    form->SetCaption(fill ? "Copy" : "Paste");
    auto* grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 440, 260);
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
        for (int r = 1; r < 3; ++r)
          for (int c = 1; c < 3; ++c) {
            bool state = false;
            const bool box = grid->GetCheckBoxState(c, r, state);
            log << "cell " << c << " " << r << " " << grid->GetCellEx(c, r) << " " << grid->Colors(c, r) << " "
                << (box ? (state ? "checked" : "unchecked") : "none") << "\n";
          }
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
