// A small program for the end-to-end test of the ribbon on the display: a form with a
// ribbon pager of three pages whose key tips are "HA", "HB" and "N", and a log of what
// happens.
//
//   e2e_ribbon --log FILE [--at X,Y] [--bars]
//
// With --bars the form holds tool bars instead: a menu bar (File: Open; Edit: Cut) and a
// "Tools" bar in a dock panel, and a ribbon page whose one tool bar is compact. The log
// tells "at grip X Y" (the Tools bar's grip while docked), "at float X Y" (its caption while
// floating), "panel bottom Y", "at compact X Y", "ids FORM FLOAT" (desktop window ids),
// "floating" / "docked", "compact shown" / "compact hidden" and "item NAME" for a menu
// item run.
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
#include "platform/vcl/Menus.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuFloating.h"
#include "toolbar/VivIzizEzuPager.h"

using namespace VivIzizEzu;

namespace {
std::ofstream gLog;
void Log(const std::string& line) {
  gLog << line << '\n';
  gLog.flush();
}

POINT OnScreen(TControl* C, int X, int Y) {
  const TPoint p = C->ClientToScreen(TPoint{X, Y});
  return POINT{p.X, p.Y};
}

// The tool bar form of --bars; its idle handler reports what the driver needs.
void BuildBars(TSdlBackend& display, TForm* form) {
  form->SetCaption("Bars");
  auto* menu = new TMainMenu(form);
  auto item = [&](TMenuItem* parent, const char* caption) {
    auto* m = new TMenuItem(form);
    m->SetCaption(caption);
    parent->Add(m);
    return m;
  };
  TMenuItem* file = item(menu->Items(), "&File");
  item(file, "&Open")->OnClick = [](TObject*) { Log("item Open"); };
  TMenuItem* edit = item(menu->Items(), "&Edit");
  item(edit, "Cu&t")->OnClick = [](TObject*) { Log("item Cut"); };
  auto* panel = new TDizDockPanel(form);
  panel->SetParent(form);
  panel->SetDockAlign(daTop);
  auto* menuBar = new TVivIzizEzu(form);
  menuBar->SetParent(panel);
  menuBar->SetMenu(menu);
  auto* tools = new TVivIzizEzu(form);
  tools->SetCaption("Tools");
  tools->SetParent(panel);
  tools->SetRow(1);
  for (const char* c : {"One", "Two", "Three"}) {
    auto* b = new TVivIzizEzuButton(form);
    b->SetCaption(c);
    b->SetShowCaption(true);
    b->SetParent(tools);
  }
  auto* pager = new TVivIzizEzuPager(form);
  pager->SetParent(form);
  pager->SetAlign(alBottom);
  pager->SetHeight(149);
  pager->SetTabStop(false);  // Alt belongs to the menu bar here, not to the tab tips
  pager->Loaded();
  pager->AddDizPage("Home");
  pager->SetActivePageIndex(0);
  TDizPage* page = pager->GetDizPages(0);
  TVivIzizEzu* group = page->CreateVivIzizEzu();
  group->SetCaption("Group");
  for (const char* c : {"Paste", "Copy"}) {
    auto* g = new TDovAvarOrodez(form);
    g->SetCaption(c);
    g->SetParent(group);
  }
  group->Loaded();
  group->SetCompactMode(true);
  form->Show();
  Application->OnIdle = [&display, form, panel, tools, group, menuBar](TObject*, bool&) {
    static std::string last;
    static bool floating = false, compact = false, ids = false, loop = false;
    if (menuBar->InMenuLoop() != loop) {
      loop = !loop;
      Log(loop ? "menu loop on" : "menu loop off");
    }
    std::string where;
    if (tools->ToolBarState() == tsFloating) {
      const POINT p = OnScreen(tools, 20, 6);
      where = "at float " + std::to_string(p.x) + " " + std::to_string(p.y);
    } else {
      const POINT p = OnScreen(tools, 2, 10);
      where = "at grip " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    if (TDovAvarOrodez* b = group->CompactButton()) {
      const POINT p = OnScreen(b, b->Width() / 2, b->Height() / 2);
      where += "\nat compact " + std::to_string(p.x) + " " + std::to_string(p.y);
    }
    where += "\npanel bottom " + std::to_string(OnScreen(panel, 0, panel->Height()).y);
    if (where != last) {
      last = where;
      Log(where);
      Log("ready");
    }
    if ((tools->ToolBarState() == tsFloating) != floating) {
      floating = !floating;
      Log(floating ? "floating" : "docked");
      ids = false;
    }
    if (floating && !ids && tools->FloatingWindow() && tools->FloatingWindow()->Visible()) {
      ids = true;
      Log("ids " + display.DesktopWindowId(form->Handle()) + " " +
          display.DesktopWindowId(tools->FloatingWindow()->Handle()));
    }
    const bool shown = group->CompactWindow() && group->CompactWindow()->Visible();
    if (shown != compact) {
      compact = shown;
      Log(compact ? "compact shown" : "compact hidden");
    }
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::string logPath;
  int left = -1, top = -1;
  bool bars = false;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--bars") bars = true;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--bars") --i;
    else if (a == "--log") logPath = argv[i + 1];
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
    if (bars) {
      form->SetBounds(left >= 0 ? left : 60, top >= 0 ? top : 60, 600, 420);
      BuildBars(display, form);
      Application->Run();
      Application->Restart();
      ResetWindowSystem();
      Log("exit 0");
      return 0;
    }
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
