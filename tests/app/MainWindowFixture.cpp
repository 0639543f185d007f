/*
 * Runs the main window without a screen, inside a folder made for the one test. SetUp puts the
 * headless backend, the recorders and the current folder in place. StartProgram then creates the
 * forms and sets F, which ClickCell and CloseProgram need; files the program should find at its
 * start are written before it. The form pointers, the record list and the current folder are
 * global to the process, so TearDown resets them.
 */
#include "MainWindowFixture.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/LibraryClasses.h"
#include "grid/VezIdid.h"
#include "office/ZorOzirazIrezi.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

void MainWindowTest::SetUp() {
  RegisterLibraryClasses();
  FScope = std::make_unique<THeadlessScope>();
  Application->Restart();
  FBoxes = std::make_unique<TMessageBoxRecorder>(IDOK);
  FDialogs = std::make_unique<TFileDialogRecorder>();
  FOldDir = std::filesystem::current_path();
  // The process id and the test's name keep test programs that run at the same time out of each
  // other's folders.
  FDir = TestTempFolder() /
         ("lorm_app_" + std::to_string(::getpid()) + "_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(FDir);
  std::filesystem::create_directories(FDir);
  std::filesystem::current_path(FDir);
  GasRecords().clear();
}

void MainWindowTest::TearDown() {
  Application->Restart();
  Form1 = nullptr;
  FormAbout = nullptr;
  F = nullptr;
  GasRecords().clear();
  // The process leaves the folder before it is removed; otherwise the next SetUp could ask for a
  // current path that no longer exists.
  std::filesystem::current_path(FOldDir);
  std::filesystem::remove_all(FDir);
  // The reverse of the order in SetUp: the recorders go while the headless scope still stands.
  FDialogs.reset();
  FBoxes.reset();
  FScope.reset();
}

std::string MainWindowTest::SnapshotPath(const std::string& name) const {
  const char* dir = std::getenv("LORM_SNAPSHOT_DIR");
  const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : FDir / "snapshots";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

void MainWindowTest::StartProgram() {
  Application->SetTitle("Пересчет коэффициентов ЛОРМ");
  Application->CreateForm(Form1);
  Application->CreateForm(FormAbout);
  F = Form1;
  F->Show();
  FScope->Backend().Pump();
}

void MainWindowTest::CloseProgram() {
  F->Close();
  FScope->Backend().Pump();
}

void MainWindowTest::WriteBase(const std::string& name, const TRecordList& records) {
  std::ofstream out(FDir / name, std::ios::binary);
  // The file is a 4-byte count, then one image of fixed size for each record. With images of 56
  // bytes, three gases take 4 + 3 · 56 = 172 bytes.
  const int32_t n = static_cast<int32_t>(records.size());
  out.write(reinterpret_cast<const char*>(&n), 4);
  for (const TMyRecord& r : records) {
    unsigned char image[TMyRecord::ImageSize];
    r.ToImage(image);
    out.write(reinterpret_cast<const char*>(image), sizeof image);
  }
}

TMyRecord MainWindowTest::Gas(const std::string& name, const std::string& formula, float density, float heat,
                              float conductivity, float viscosity) {
  TMyRecord r;
  r.SetFields(name, formula, density, heat, conductivity, viscosity);
  return r;
}

TRecordList MainWindowTest::Gases(int n) {
  TRecordList list;
  for (int i = 1; i <= n; ++i)
    list.push_back(Gas("Газ" + std::to_string(i), "F" + std::to_string(i), 1.0f + i, 1.5f + i, 20.0f + i,
                       10.0f + i));
  return list;
}

std::string MainWindowTest::FileBytes(const std::string& name) const {
  std::ifstream in(FDir / name, std::ios::binary);
  // A file that cannot be opened reads as an empty string, just like an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MainWindowTest::Cell(TDavEvadurAvuz* grid, int col, int row) { return grid->GetCellEx(col, row); }

int MainWindowTest::Rows(TDavEvadurAvuz* grid) { return grid->GetRowCountEx(); }

void MainWindowTest::ClickCell(TDavEvadurAvuz* grid, int col, int row) {
  // The page that holds the grid comes to the front first, as the user would bring it.
  F->ZorOzirazIrezi1->SetActivePage(grid == F->Grid ? F->DizOfficePage2 : F->DizOfficePage1);
  FScope->Backend().Pump();
  TRect r = grid->CellRect(col, row);
  // A width of 0 means there is nothing to click. The assertion returns from this helper alone, so
  // the calling test goes on after the failure.
  ASSERT_FALSE(r.Width() == 0) << "cell " << col << "," << row << " not in view";
  FRobot.Click(grid->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

std::vector<std::string> MainWindowTest::GridNames(TDavEvadurAvuz* grid) {
  std::vector<std::string> names;
  for (int row = 1; row < grid->GetRowCountEx(); ++row) names.push_back(grid->GetCellEx(0, row));
  return names;
}
