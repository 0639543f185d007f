// The tool bar and office family forms (forms/FamilyToolBars.dfm, forms/FamilyOffice.dfm) in
// real windows on the display (SDL back end), for the end-to-end test that drives their main
// gestures with xdotool:
//
//   e2e_lorm_geometry gestures LOG QUIT
//
// The two stored forms are read as the program reads its stored forms and shown side by
// side. The log tells, each time it changes, "control FORM NAME X Y W H" (screen rectangle)
// for the controls the driver uses and "grip X Y" (a point of the tool bar's drag grip while
// it is docked), "handle X Y" (the middle of its right handle, docked), "closebtn" and
// "custbtn X Y W H" (its floating caption's buttons, floating), "hidden NAME" for each control
// the bar hides for lack of room, "optionwindow X Y W H" while its option window shows,
// "barhidden" once it was closed, "form X Y W H" (the form's client area) and "pointer X Y"
// (where the program last saw the pointer, for the driver's round trips), then "ready". While the program runs it adds "menu X Y W H" when a pop-up menu window is on the
// screen and "menu none" when it has gone, "floating X Y W H" (the floating tool bar's
// window) or "docked" when the tool bar changes its state, and "check N" and "option N"
// when the office check box or radio button is clicked (N: its state). The forms close, and
// the program ends ("exit 0"), once the file QUIT exists.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "E2eHarness.h"
#include "app/LibraryClasses.h"
#include "platform/backend/SdlBackend.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuFloating.h"
#include "toolbar/VivIzizEzuOption.h"

namespace {

std::string Rect(int X, int Y, int W, int H) {
  return std::to_string(X) + " " + std::to_string(Y) + " " + std::to_string(W) + " " + std::to_string(H);
}

std::string ScreenRect(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint{0, 0});
  return Rect(p.X, p.Y, C->Width(), C->Height());
}

// The screen rectangle of the pop-up menu window on the screen, empty when there is none.
std::string MenuOnScreen() {
  std::string found;
  EnumWindows(
      [](HWND h, LPARAM param) -> BOOL {
        if (!IsWindowVisible(h) || GetClassNameStr(h) != MENU_WINDOW_CLASS) return TRUE;
        RECT r;
        GetWindowRect(h, &r);
        *reinterpret_cast<std::string*>(param) = Rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return FALSE;
      },
      LPARAM(&found));
  return found;
}

}  // namespace

int ShowFamilyGestures(const std::string& LogPath, const std::string& QuitPath) {
  return RunE2eForms(LogPath, [&](std::ostream& log, std::vector<std::unique_ptr<TForm>>& forms) {
    auto say = [&log](const std::string& line) {
      log << line << "\n";
      log.flush();
    };
    RegisterLibraryClasses();
    int index = 0;
    for (const char* formClass : {"TFamilyToolBarsForm", "TFamilyOfficeForm"}) {
      const auto text = FindStoredForm(formClass);
      if (!text) {
        throw std::runtime_error(std::string("no stored form ") + formClass);
      }
      forms.emplace_back(new TForm(nullptr));
      TForm* form = forms.back().get();
      ReadComponentFromText(*text, form);
      form->SetBounds(10 + index * 560, 10, form->Width(), form->Height());
      if (!Application->MainForm()) Application->SetMainForm(form);
      form->Show();
      ++index;
    }
    TForm* bars = forms[0].get();
    TForm* office = forms[1].get();
    auto* bar = dynamic_cast<VivIzizEzu::TVivIzizEzu*>(bars->FindComponent("Bar"));
    auto* check = dynamic_cast<TControl*>(office->FindComponent("Check"));
    auto* option = dynamic_cast<TControl*>(office->FindComponent("Option"));
    if (!bar || !check || !option) {
      throw std::runtime_error("the family forms lack their tool bar, check box or radio button");
    }
    check->OnClick = [&](TObject*) { say("check " + std::to_string(GetOrdProp(check, "Checked"))); };
    option->OnClick = [&](TObject*) { say("option " + std::to_string(GetOrdProp(option, "Checked"))); };

    // A menu runs its own loop: a timer, dispatched by it too, watches the menu window.
    std::string menu = "none";
    TTimer watch(nullptr);
    watch.SetInterval(20);
    watch.SetOnTimer([&](TObject*) {
      std::string now = MenuOnScreen();
      if (now.empty()) now = "none";
      if (now != menu) {
        menu = now;
        say("menu " + menu);
      }
    });
    watch.SetEnabled(true);

    std::string layout;
    bool floating = false;
    int idle = 0;
    bool closing = false;
    Application->OnIdle = [&](TObject*, bool& Done) {
      if (closing) return;
      Done = false;
      ++idle;
      if (idle >= 40) {
        std::string now;
        for (const char* name : {"Dock", "Bar", "MenuButton", "Button1", "Button2", "GlowMenu"})
          if (auto* c = dynamic_cast<TControl*>(bars->FindComponent(name)); c && c->Visible())
            now += "control " + bars->Name() + " " + name + " " + ScreenRect(c) + "\n";
        for (const char* name : {"Check", "Option"})
          if (auto* c = dynamic_cast<TControl*>(office->FindComponent(name)))
            now += "control " + office->Name() + " " + name + " " + ScreenRect(c) + "\n";
        now += "form " + ScreenRect(bars) + "\n";
        POINT pointer;
        if (GetCursorPos(&pointer)) now += "pointer " + std::to_string(pointer.x) + " " + std::to_string(pointer.y) + "\n";
        if (!bar->Visible()) now += "barhidden\n";
        if (bar->ToolBarState() == VivIzizEzu::tsFloating) {
          for (auto [what, r] : {std::pair{"closebtn", bar->FWCloseBtnRect()}, {"custbtn", bar->FWCustomizedBtnRect()}}) {
            const TPoint p = bar->ClientToScreen(TPoint{r.Left, r.Top});
            now += std::string(what) + " " + Rect(p.X, p.Y, r.Width(), r.Height()) + "\n";
          }
        }
        for (int i = 0; i < bar->HiddenList()->Count(); ++i)
          now += "hidden " + static_cast<TControl*>(bar->HiddenList()->Get(i))->Name() + "\n";
        if (TCustomForm* o = bar->OptionWindow(); o && o->Visible())
          now += "optionwindow " + Rect(o->Left(), o->Top(), o->Width(), o->Height()) + "\n";
        if (bar->ToolBarState() == VivIzizEzu::tsDocked) {
          const TRect h = bar->RightHandleRect();
          const TPoint hp = bar->ClientToScreen(TPoint{(h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2});
          now += "handle " + std::to_string(hp.X) + " " + std::to_string(hp.Y) + "\n";
          const TRect g = bar->GripRect();
          const TPoint p = bar->ClientToScreen(TPoint{(g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2});
          now += "grip " + std::to_string(p.X) + " " + std::to_string(p.Y) + "\n";
        }
        if (now != layout) {
          layout = now;
          log << layout;
          say("ready");
        }
      }
      if ((bar->ToolBarState() == VivIzizEzu::tsFloating) != floating) {
        floating = !floating;
        if (floating && bar->FloatingWindow()) say("floating " + ScreenRect(bar->FloatingWindow()));
        else if (!floating) say("docked");
        else floating = false;  // told once its window is there
      }
      if (idle > 40 && std::filesystem::exists(QuitPath)) {
        watch.SetEnabled(false);
        CloseE2eForms(forms);
        closing = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    };
    Application->Run();
  });
}
