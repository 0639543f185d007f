// A small program for the end-to-end test of the ribbon on the display: a form with a
// ribbon pager of three pages whose key tips are "HA", "HB" and "N", and a log of what
// happens.
//
//   e2e_ribbon --log FILE [--at X,Y]
//
// The log tells "at caption X Y" (a point in the ribbon's caption strip, on the screen,
// told again whenever the window moves), "tab N X Y" (the middle of each tab on the
// screen, with it) and "ready"; then "keytips on" / "keytips off" when the tab tips show
// and go, and "page N" whenever the active page changes. An edit box below the ribbon
// holds the focus, so the wheel over the tabs reaches the ribbon through its form.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/backend/SdlBackend.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinInternal.h"
#include "toolbar/VivIzizEzuPager.h"

using namespace VivIzizEzu;

namespace {
std::ofstream gLog;
void Log(const std::string& line) {
  gLog << line << '\n';
  gLog.flush();
}
}  // namespace

int main(int argc, char** argv) {
  std::string logPath;
  int left = -1, top = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--log") logPath = argv[i + 1];
    else if (a == "--at") std::sscanf(argv[i + 1], "%d,%d", &left, &top);
  }
  if (logPath.empty()) {
    std::cerr << "usage: e2e_ribbon --log FILE [--at X,Y]\n";
    return 2;
  }
  gLog.open(logPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    TForm* form = nullptr;
    Application->CreateForm(form);
    form->SetCaption("Ribbon");
    form->SetBounds(left >= 0 ? left : 60, top >= 0 ? top : 60, 560, 260);
    auto* pager = new TVivIzizEzuPager(form);
    pager->SetParent(form);
    pager->SetAlign(alTop);
    pager->SetHeight(149);
    pager->Loaded();
    const char* tips[] = {"HA", "HB", "N"};
    for (int i = 0; i < 3; ++i) {
      pager->AddDizPage("Page" + std::to_string(i + 1));
      pager->GetDizPages(i)->ShortCutHint = tips[i];
    }
    pager->SetActivePageIndex(0);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 170, 200, 24);
    form->Show();
    edit->SetFocus();
    bool told = false, tips_on = false;
    int page = 0;
    Application->OnIdle = [&](TObject*, bool&) {
      static RECT last{};
      RECT r;
      GetWindowRect(form->Handle(), &r);
      if (!told || r.left != last.left || r.top != last.top) {
        last = r;
        // Right of the tabs' start and left of the caption buttons: plain caption.
        POINT c{pager->Width() / 2, 8};
        ::ClientToScreen(pager->Handle(), &c);
        Log("at caption " + std::to_string(c.x) + " " + std::to_string(c.y));
        for (int i = 0; i < pager->GetVivIzizEzuPageCount(); ++i) {
          const TRect t = pager->GetTabRect(i);
          POINT m{(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
          ::ClientToScreen(pager->Handle(), &m);
          Log("tab " + std::to_string(i) + " " + std::to_string(m.x) + " " + std::to_string(m.y));
        }
        Log("ready");
        told = true;
      }
      if (pager->KeyTipMode() != tips_on) {
        tips_on = pager->KeyTipMode();
        Log(tips_on ? "keytips on" : "keytips off");
      }
      if (pager->GetActivePageIndex() != page) {
        page = pager->GetActivePageIndex();
        Log("page " + std::to_string(page));
      }
    };
    Application->Run();
    Application->Restart();
    ResetWindowSystem();
  } catch (const std::exception& e) {
    Log(std::string("error ") + e.what());
    std::cerr << "e2e_ribbon: " << e.what() << "\n";
    return 1;
  }
  Log("exit 0");
  return 0;
}
