// A ribbon form on the SDL display back end, for the end-to-end test of its own sizing
// borders and its maximized place under a window manager:
//
//   e2e_ribbon_form --log FILE --at X,Y
//
// The log ends its start with "ready"; "m" maximizes or restores the form; "w" narrows it
// to 260 pixels with a long caption ("narrow"); "n" opens a
// second ribbon form owned by the first ("second shown"); the form closes on the window
// manager's close request ("form close", then "exit 0").
#include <fstream>
#include <iostream>
#include <string>

#include "platform/backend/SdlBackend.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

std::ofstream gLog;

void Log(const std::string& line) {
  gLog << line << '\n';
  gLog.flush();
}

}  // namespace

int main(int argc, char** argv) {
  std::string logPath, at = "60,90";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--log") logPath = argv[i + 1];
    if (std::string(argv[i]) == "--at") at = argv[i + 1];
  }
  if (logPath.empty()) {
    std::cerr << "usage: e2e_ribbon_form --log FILE [--at X,Y]\n";
    return 2;
  }
  gLog.open(logPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    auto* form = new TVivIzizEzuForm(nullptr);
    Application->SetMainForm(form);
    const int x = std::stoi(at.substr(0, at.find(','))), y = std::stoi(at.substr(at.find(',') + 1));
    form->SetBounds(x, y, 500, 300);
    form->SetKeyPreview(true);
    auto* pager = new VivIzizEzu::TVivIzizEzuPager(form);
    pager->SetParent(form);
    pager->Caption()->SetCaption("Ribbon form");
    pager->Loaded();
    for (const char* name : {"Home", "Insert", "View"}) pager->AddDizPage(name);
    pager->SetActivePageIndex(0);
    TVivIzizEzuForm* second = nullptr;
    form->OnKeyDown = [form, &second](TObject*, WORD& Key, TShiftState) {
      if (Key == 'M') form->SetWindowState(form->WindowState() == wsNormal ? wsMaximized : wsNormal);
      if (Key == 'W') {
        // Narrow: the ribbon shows only its caption, cut before the caption buttons.
        if (auto* p = dynamic_cast<VivIzizEzu::TVivIzizEzuPager*>(form->Controls(0)))
          p->Caption()->SetCaption("Программа пересчета коэффициентов ЛОРМ");
        form->SetBounds(form->Left(), form->Top(), 260, form->Height());
        Log("narrow");
      }
      if (Key == 'N' && !second) {
        second = new TVivIzizEzuForm(form);
        second->SetBounds(form->Left() + 80, form->Top() + 60, 420, 260);
        auto* ribbon = new VivIzizEzu::TVivIzizEzuPager(second);
        ribbon->SetParent(second);
        ribbon->Caption()->SetCaption("Second ribbon form");
        ribbon->Loaded();
        ribbon->AddDizPage("Home");
        ribbon->SetActivePageIndex(0);
        second->Show();
        Log("second shown");
      }
    };
    form->OnClose = [](TObject*, TCloseAction&) { Log("form close"); };
    form->Show();
    bool told = false;
    Application->OnIdle = [&](TObject*, bool&) {
      if (told) return;
      told = true;
      Log("ready");
    };
    Application->Run();
    delete form;
    Application->Restart();
    ResetWindowSystem();
  } catch (const std::exception& e) {
    Log(std::string("error ") + e.what());
    return 1;
  }
  Log("exit 0");
  return 0;
}
