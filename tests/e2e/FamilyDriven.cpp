// One family form (forms/Family*.dfm) alone in a real window on the display (SDL back end),
// for the end-to-end tests that drive it as a user does:
//
//   e2e_family_driven ribbon|grid LOG QUIT
//
// The form is read as the program reads its stored forms (the ribbon family into a ribbon
// form) and shown at (40, 40). The log tells, once it has painted, "form X Y W H" and the
// screen points the driver needs:
//   ribbon: "tab N X Y" (the middle of each tab), "button NAME X Y W H" for the page's
//     tool bar buttons while docked; then "minimized" / "expanded", "floating shown" with
//     "floating X Y W H" and "float NAME X Y W H" for the buttons of the floating page,
//     "floating hidden", "keytips on" / "keytips off" as they come and go;
//   grid: "control NAME X Y W H" for each editor control of the form, "cell C R X Y W H"
//     for the grid's cells, "editor C R CLASS X Y W H" whenever the grid's cell editor
//     shows (its button "editorbutton X Y W H" when it has one), "editor none" when it
//     goes, "dropped X Y W H" when a combo's list is down, "menu shown" while the unit
//     menu is open.
// Every report ends with "ready". The form closes, and the program ends ("exit 0"), once
// the file QUIT exists.
//
// The grid family shows one editor kind per row of its grid, the kinds of the controls
// beside it: an edit with a button, a unit edit, a unicode edit, a spin edit and a unicode
// combo list.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/LibraryClasses.h"
#include "platform/backend/SdlBackend.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"

using namespace VivIzizEzu;

// The grid family's side (FamilyDrivenGrid.cpp: the grid's and the tool bars' headers do not
// mix in one source).
void SetUpGridFamily(TForm* Form);
std::string GridReport(TForm* Form);

std::string Rect(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint{0, 0});
  return std::to_string(p.X) + " " + std::to_string(p.Y) + " " + std::to_string(C->Width()) + " " +
         std::to_string(C->Height());
}

std::string ScreenRect(HWND Wnd) {
  RECT r{};
  GetWindowRect(Wnd, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + " " +
         std::to_string(r.bottom - r.top);
}

namespace {

// The ribbon: where its tabs and buttons are, and what the user's gestures did.
std::string RibbonReport(TForm* Form) {
  std::ostringstream s;
  auto* pager = dynamic_cast<TVivIzizEzuPager*>(Form->FindComponent("Ribbon"));
  if (!pager) return "error no ribbon\n";
  for (int i = 0; i < pager->GetVivIzizEzuPageCount(); ++i) {
    const TRect r = pager->GetTabRect(i);
    const TPoint p = pager->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    s << "tab " << i << " " << p.X << " " << p.Y << "\n";
  }
  s << (pager->Expanded() ? "expanded" : "minimized") << "\n";
  for (const char* name : {"RibbonOpen", "RibbonSave"})
    if (auto* b = dynamic_cast<TControl*>(Form->FindComponent(name)); b && b->Visible()) {
      // A button on the floating page stands in the floating window.
      TWinControl* top = b->Parent();
      while (top && top->Parent()) top = top->Parent();
      s << (dynamic_cast<TMinimizedRibbonWindow*>(top) ? "float " : "button ") << name << " " << Rect(b) << "\n";
    }
  if (pager->IsFloatingRibbonShowing()) {
    auto* w = dynamic_cast<TMinimizedRibbonWindow*>(pager->FindComponent("Ribbon_RibbonWindow"));
    s << "floating shown\n";
    if (w) s << "floating " << ScreenRect(w->Handle()) << "\n";
  } else {
    s << "floating hidden\n";
  }
  s << (pager->KeyTipMode() ? "keytips on" : "keytips off") << "\n";
  for (int i = 0; i < pager->GetVivIzizEzuPageCount(); ++i)
    if (TShortCutHintWindow* w = pager->TabTipWindow(i); w && w->HandleAllocated() && IsWindowVisible(w->Handle()))
      s << "tip " << i << " " << ScreenRect(w->Handle()) << "\n";
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || (std::string(argv[1]) != "ribbon" && std::string(argv[1]) != "grid")) {
    std::fprintf(stderr, "usage: e2e_family_driven ribbon|grid LOG QUIT\n");
    return 2;
  }
  const bool ribbon = std::string(argv[1]) == "ribbon";
  const std::string quitPath = argv[3];
  std::ofstream log(argv[2], std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    RegisterLibraryClasses();
    const auto text = FindStoredForm(ribbon ? "TFamilyRibbonForm" : "TFamilyGridForm");
    if (!text) {
      log << "error no stored form\n";
      return 1;
    }
    std::unique_ptr<TForm> form(ribbon ? new TVivIzizEzuForm(nullptr) : new TForm(nullptr));
    ReadComponentFromText(*text, form.get());
    if (!ribbon) SetUpGridFamily(form.get());
    form->SetBounds(40, 40, form->Width(), form->Height());
    Application->SetMainForm(form.get());
    form->Show();
    int idle = 0;
    bool closing = false;
    std::string last;
    auto report = [&] {
      const std::string now = "form " + Rect(form.get()) + "\n" + (ribbon ? RibbonReport(form.get()) : GridReport(form.get()));
      if (now != last) {
        last = now;
        log << now << "ready\n";
        log.flush();
      }
    };
    Application->OnIdle = [&](TObject*, bool& Done) {
      if (closing) return;
      Done = false;
      if (++idle < 20) return;
      report();
      if (std::filesystem::exists(quitPath)) {
        form->Close();
        closing = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    };
    // A menu's loop runs no idle handling: a timer reports while it is open.
    TTimer inLoops(nullptr);
    inLoops.SetInterval(50);
    inLoops.SetOnTimer([&](TObject*) {
      if (!closing && idle >= 20) report();
    });
    Application->Run();
    inLoops.SetEnabled(false);
    form.reset();
    Application->Restart();
    ResetWindowSystem();
  } catch (const std::exception& e) {
    log << "error " << e.what() << "\n";
    return 1;
  }
  log << "exit 0\n";
  return 0;
}
