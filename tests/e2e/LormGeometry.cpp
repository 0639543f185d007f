// Screen points of the lorm program's main window for the end-to-end driver: the window is
// built headless on a screen of the given size exactly as the program builds it, and the
// centres of the controls the driver uses are printed as "name X Y" (menu items as they
// are placed when their menu is open).
//
//   e2e_lorm_geometry WIDTH HEIGHT [A B DENSITY SHARE... GAS...]
//
// Given the driver's inputs (the initial A and B, the mixture's density, one share text per
// gas and each gas's density, heat capacity, conductivity and viscosity), it also prints the
// coefficients the program's own recalculation gives for them ("expectA V", "expectB V"), the
// initial N and the weight-percent mode being the main window's own.
//
//   e2e_lorm_geometry family LOG QUIT
//
// shows the stored form of every family of components on the display instead
// (FamilyForms.cpp), and
//
//   e2e_lorm_geometry popups LOG QUIT
//
// the drop-downs family alone, telling what each pop-up shows when it opens (FamilyPopups.cpp).
//
//   e2e_lorm_geometry gestures LOG QUIT
//
// the tool bar and office family forms for their gestures (FamilyGestures.cpp).
//
//   e2e_lorm_geometry sizing LOG QUIT
//
// the same two forms placed in code, for their borders dragged (FamilySizing.cpp).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Recalculation.h"
#include "app/Unitabout.h"
#include "app/Unitconverting.h"
#include "editors/DizSpin.h"
#include "grid/VezIdid.h"
#include "office/ZorOzirazIrezi.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/MessageService.h"
#include "platform/win/WinMenu.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {

void Print(const std::string& name, int x, int y) { std::printf("%s %d %d\n", name.c_str(), x, y); }

void PrintControl(const std::string& name, TControl* control, int x = -1, int y = -1) {
  TPoint p = control->ClientToScreen(TPoint{x < 0 ? control->Width() / 2 : x, y < 0 ? control->Height() / 2 : y});
  Print(name, p.X, p.Y);
}

// The recalculation's inputs as the driver types them.
class TDriverView : public IRecalculationView {
public:
  std::vector<std::string> Shares;
  double A = 0, B = 0, N = 0, Density = 0, NewA = 0, NewB = 0;
  std::string PercentText(int index) override { return Shares.at(static_cast<std::size_t>(index)); }
  double DensityOfMix() override { return Density; }
  bool VolumePercent() override { return false; }
  double OldA() override { return A; }
  double OldB() override { return B; }
  double OldN() override { return N; }
  void SetNewA(double v) override { NewA = v; }
  void SetNewB(double v) override { NewB = v; }
  void SetNewN(double) override {}
};

void PrintCell(const std::string& name, TDavEvadurAvuz* grid, int col, int row) {
  TRect r = grid->CellRect(col, row);
  TPoint p = grid->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  Print(name, p.X, p.Y);
}

}  // namespace

int ShowFamilyForms(const std::string& LogPath, const std::string& QuitPath);
int ShowFamilyPopups(const std::string& LogPath, const std::string& QuitPath);

int ShowFamilyGestures(const std::string& LogPath, const std::string& QuitPath);
int ShowFamilySizing(const std::string& LogPath, const std::string& QuitPath);

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "family") return ShowFamilyForms(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "popups") return ShowFamilyPopups(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "gestures") return ShowFamilyGestures(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "sizing") return ShowFamilySizing(argv[2], argv[3]);
  if (argc < 3) {
    std::fprintf(stderr, "usage: e2e_lorm_geometry WIDTH HEIGHT\n");
    return 2;
  }
  // An empty folder of its own: the window's start-up reads and its close would write there.
  auto dir = TestTempFolder() / ("lorm_geometry_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  int rc = 0;
  {
    THeadlessScope scope;
    scope.Backend().SetScreenSize(std::atoi(argv[1]), std::atoi(argv[2]));
    TMessageBoxRecorder boxes;
    Application->CreateForm(Form1);
    Application->CreateForm(FormAbout);
    TForm1* f = Form1;
    f->Show();
    scope.Backend().Pump();
    // Rows for four records, as the grids show them once the records are there.
    f->Grid1->SetRowCountEx(5);
    f->Grid->SetRowCountEx(5);
    TRect tab1 = f->ZorOzirazIrezi1->GetTabRect(0), tab2 = f->ZorOzirazIrezi1->GetTabRect(1);
    PrintControl("tab1", f->ZorOzirazIrezi1, (tab1.Left + tab1.Right) / 2, (tab1.Top + tab1.Bottom) / 2);
    PrintControl("tab2", f->ZorOzirazIrezi1, (tab2.Left + tab2.Right) / 2, (tab2.Top + tab2.Bottom) / 2);
    PrintControl("spinOldA", f->SpinOldA, 10);
    PrintControl("spinOldB", f->SpinOldB, 10);
    PrintControl("spinOldN", f->SpinOldN, 10);
    PrintControl("spinDensity", f->SpinDensityOfMix, 10);
    for (int row = 1; row <= 4; ++row) {
      PrintCell("share" + std::to_string(row), f->Grid1, 2, row);
      PrintCell("mixname" + std::to_string(row), f->Grid1, 0, row);
    }
    TRect a = f->SpinNewA->BoundsRect();
    TPoint a0 = f->SpinNewA->Parent()->ClientToScreen(TPoint{a.Left, a.Top});
    std::printf("newA %d %d %d %d\n", a0.X, a0.Y, a.Width(), a.Height());
    // The decimal separator of the locale the program runs under: its spin edits take no other.
    std::printf("decimal %d\n", static_cast<int>(static_cast<unsigned char>(FormatSettings().DecimalSeparator)));
    PrintControl("spinNewA", f->SpinNewA, 10);
    PrintControl("spinNewB", f->SpinNewB, 10);
    // The expected coefficients: argv[3..5] A, B, density, then n shares and n gases of four
    // values each (n = (argc - 6) / 5).
    if (argc > 6 && (argc - 6) % 5 == 0) {
      const int n = (argc - 6) / 5;
      TDriverView view;
      view.A = std::strtod(argv[3], nullptr);
      view.B = std::strtod(argv[4], nullptr);
      view.Density = std::strtod(argv[5], nullptr);
      view.N = f->SpinOldN->GetFloatValue();
      TRecordList records;
      for (int i = 0; i < n; ++i) {
        // A share may be typed with "," or "." (the window reads both and hands the
        // recalculation the share with the locale's decimal separator, as done here).
        std::string share = argv[6 + i];
        for (char& c : share)
          if (c == ',' || c == '.') c = FormatSettings().DecimalSeparator;
        view.Shares.push_back(share);
        const int g = 6 + n + 4 * i;
        TMyRecord r;
        r.SetFields("gas", "", std::strtof(argv[g], nullptr), std::strtof(argv[g + 1], nullptr),
                    std::strtof(argv[g + 2], nullptr), std::strtof(argv[g + 3], nullptr));
        records.push_back(r);
      }
      if (RecalculateCoefficients(records, view)) {
        std::printf("expectA %.9g 0\nexpectB %.9g 0\n", view.NewA, view.NewB);
      } else {
        rc = 1;
      }
    }
    f->ZorOzirazIrezi1->SetActivePage(f->DizOfficePage2);
    scope.Backend().Pump();
    PrintControl("edit1", f->Edit1, 10);
    PrintControl("edit2", f->Edit2, 10);
    PrintControl("spin1", f->Spin1, 10);
    PrintControl("spin2", f->Spin2, 10);
    PrintControl("spin3", f->Spin3, 10);
    PrintControl("spin4", f->Spin4, 10);
    for (int row = 1; row <= 4; ++row) PrintCell("basename" + std::to_string(row), f->Grid, 0, row);
    // The menu bar's items, and the items of two of its menus while they are open.
    HWND h = f->Handle();
    HMENU bar = dynamic_cast<TMainMenu*>(f->Menu())->Handle();
    RECT r;
    const struct {
      const char* Name;
      int Index;
      TMenuItem* Menu;
      int Item;
      const char* ItemName;
    } menus[] = {{"menuFile", 0, f->File1, 3, "itemExit"}, {"menuCoef", 2, f->N3, 1, "itemRecalc"}};
    TRobot robot;
    for (const auto& m : menus) {
      if (!GetMenuItemRect(h, bar, UINT(m.Index), &r)) rc = 1;
      const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
      Print(m.Name, x, y);
      scope.Backend().WhenIdle([&] {
        RECT ir;
        if (!GetMenuItemRect(nullptr, m.Menu->Handle(), UINT(m.Item), &ir)) rc = 1;
        Print(m.ItemName, (ir.left + ir.right) / 2, (ir.top + ir.bottom) / 2);
        robot.AutoProcess = false;
        robot.PressKey(VK_ESCAPE);
        robot.PressKey(VK_ESCAPE);
        robot.AutoProcess = true;
      });
      robot.Click(nullptr, x, y);
      scope.Backend().ClearSteps();
    }
    Application->Restart();
    Form1 = nullptr;
    FormAbout = nullptr;
  }
  std::filesystem::current_path(TestTempFolder());
  std::filesystem::remove_all(dir);
  return rc;
}
