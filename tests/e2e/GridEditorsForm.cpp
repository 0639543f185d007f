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
//   e2e_grid_editors [--search] --log FILE --report FILE --quit FILE
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "grid/VezIdid.h"
#include "platform/backend/SdlBackend.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Forms.h"

int main(int argc, char** argv) {
  std::string logPath, reportPath, quitPath;
  bool search = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--search") search = true;
    else if (i + 1 >= argc) break;
    else if (a == "--log") logPath = argv[++i];
    else if (a == "--report") reportPath = argv[++i];
    else if (a == "--quit") quitPath = argv[++i];
  }
  if (logPath.empty() || reportPath.empty() || quitPath.empty()) {
    std::cerr << "usage: e2e_grid_editors [--search] --log FILE --report FILE --quit FILE\n";
    return 2;
  }
  std::ofstream log(logPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(20, 40, 460, 300);
    form->SetCaption("Editors");
    auto* grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 440, 260);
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
    int idle = 0;
    Application->OnIdle = [&](TObject*, bool& Done) {
      Done = false;
      ++idle;
      if (idle == 3) {
        if (search) grid->SearchPanel()->SearchEdit()->SetFocus();
        else grid->SetFocus();
      }
      if (idle == 10) {
        log << "ready\n";
        log.flush();
      }
      if (idle > 10 && std::filesystem::exists(reportPath)) {
        std::filesystem::remove(reportPath);
        if (search) {
          log << "found " << grid->Col() << " " << grid->Row() << " "
              << (grid->SearchPanel()->SearchEdit()->Color() == clRed ? "red" : "window") << "\n";
        } else {
          log << "cell 1 1 " << grid->Cells(1, 1) << "\n";
          log << "cell 2 1 " << Utf16ToUtf8(grid->GetWideCells(2, 1)) << "\n";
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
