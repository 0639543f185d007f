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
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "grid/VezIdid.h"
#include "platform/backend/SdlBackend.h"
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
  std::string logPath, reportPath, quitPath;
  bool source = false, rtf = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--source") source = true;
    else if (a == "--rtf") rtf = true;
    else if (i + 1 >= argc) break;
    else if (a == "--log") logPath = argv[++i];
    else if (a == "--report") reportPath = argv[++i];
    else if (a == "--quit") quitPath = argv[++i];
  }
  if (logPath.empty() || reportPath.empty() || quitPath.empty()) {
    std::cerr << "usage: e2e_dnd_form --log FILE --report FILE --quit FILE\n";
    return 2;
  }
  std::ofstream log(logPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetBounds(60, 60, 460, 300);
    form->SetCaption("Drop");
    auto* grid = new TDavEvadurAvuz(form);
    grid->SetParent(form);
    grid->SetBounds(8, 8, 440, 260);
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
      grid->OnOleDragStart = [&](TObject*, int, int) { log << "drag start\n" << std::flush; };
      grid->OnOleDragStop = [&](TObject*, int e) { log << "drag stop " << e << "\n" << std::flush; };
    }
    // An error the grid raises while taking a drop (a file it cannot load) reaches the
    // application as the error of a handler: logged here instead of a message box.
    Application->OnException = [&](TObject*, const Exception& E) {
      log << "error reported " << E.Message() << "\n" << std::flush;
    };
    int idle = 0;
    Application->OnIdle = [&](TObject*, bool& Done) {
      Done = false;
      ++idle;
      if (idle == 10) {
        const TRect r = grid->CellRect(1, 1);
        const TPoint p = grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        log << "ready " << p.X - form->Left() << " " << p.Y - form->Top() << "\n";
        log.flush();
      }
      if (idle > 10 && std::filesystem::exists(reportPath)) {
        std::filesystem::remove(reportPath);
        for (int r = 0; r < grid->RowCount(); ++r)
          for (int c = 0; c < grid->ColCount(); ++c)
            log << "cell " << c << " " << r << " " << Escaped(grid->GetCellEx(c, r)) << "\n";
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
