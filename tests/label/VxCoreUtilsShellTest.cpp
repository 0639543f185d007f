// VxCoreUtils and the desktop: optional libraries and their entry points, packed
// resources, keys and instances among our own windows, file-type associations read back
// by xdg-mime, recently used files read by Python, the folder chooser through a stub
// portal, and the extended text drawing over writable and wide text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "foundation/DizThemeBinding.h"
#include "label/VxCoreUtils.h"
#include "platform/backend/Headless.h"
#include "platform/image/Resources.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/IniFiles.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/OSError.h"
#include "platform/win/WinUser.h"
#include "tests/support/StubPortal.h"
#include "tests/support/TempFolder.h"

using namespace VxCoreUtils;
namespace fs = std::filesystem;

namespace {

class ShellDir : public ::testing::Test {
protected:
  ShellDir() {
    dir = TestTempFolder() / ("lorm-vxshell-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~ShellDir() override { fs::remove_all(dir); }
  std::string P(const std::string& Name) const { return (dir / Name).string(); }
  static std::string Read(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

// Runs a program and gives its exit status; its standard output goes to Out when given.
int RunTool(std::vector<std::string> argv, std::string* Out = nullptr) {
  int pipefd[2];
  if (::pipe(pipefd) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    ::close(pipefd[0]);
    std::vector<char*> a;
    for (auto& s : argv) a.push_back(s.data());
    a.push_back(nullptr);
    ::execvp(a[0], a.data());
    ::_exit(127);
  }
  ::close(pipefd[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(pipefd[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (Out) *Out = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveShellTool(const char* Program) { return RunTool({"sh", "-c", std::string("command -v ") + Program + " >/dev/null"}) == 0; }

// --- a library installed under a name for one test ---------------------------------------------

struct TInstalled {
  std::string Name;
  std::optional<TLibraryExports> Previous;
  TInstalled(std::string N, TLibraryExports E) : Name(std::move(N)) { Previous = SetLibraryExports(Name, std::move(E)); }
  ~TInstalled() { SetLibraryExports(Name, Previous); }
};

std::vector<std::string> gCalls;
int32_t gRegisterResult = 0;

TEST(VxCoreUtilsLibraries, ServerEntriesAreCalledAsTheirExportsAllow) {
  gCalls.clear();
  TInstalled full("vxfull.dll",
                  {{"DllRegisterServer", LibraryProc(+[]() -> int32_t { gCalls.push_back("reg"); return gRegisterResult; })},
                   {"DllCanUnloadNow", LibraryProc(+[]() -> int32_t { gCalls.push_back("can"); return 0; })},
                   {"DllUnregisterServer", LibraryProc(+[]() -> int32_t { gCalls.push_back("unreg"); return 0; })},
                   {"DllGetVersion", LibraryProc(+[](TDllVersionInfo* v) -> int32_t {
                      if (v->cbSize != 20) return 1;
                      v->dwMajorVersion = 6;
                      v->dwMinorVersion = 10;
                      return 0;
                    })}});
  TInstalled bare("vxbare.dll", {{"DllUnregisterServer", LibraryProc(+[]() -> int32_t { gCalls.push_back("bare-unreg"); return 0; })}});
  EXPECT_TRUE(RegisterServer("vxfull.dll"));
  gRegisterResult = 5;
  EXPECT_FALSE(RegisterServer("VXFULL.DLL"));
  gRegisterResult = 0;
  EXPECT_TRUE(UnregisterServer("vxfull.dll"));
  EXPECT_FALSE(RegisterServer("vxbare.dll"));
  // No "DllCanUnloadNow": false, and "DllUnregisterServer" is never called.
  EXPECT_FALSE(UnregisterServer("vxbare.dll"));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"reg", "reg", "can", "unreg"}));
  int major = 0, minor = 0;
  EXPECT_TRUE(GetDLLVersion("vxfull.dll", major, minor));
  EXPECT_EQ(major * 100 + minor, 610);
  EXPECT_TRUE(GetDLLVersion("vxbare.dll", major, minor));
  EXPECT_EQ(major * 100 + minor, 400);
  EXPECT_FALSE(GetDLLVersion("vxnone.dll", major, minor));
  // Not installed: LoadDLL raises with the system's code; nothing stays loaded.
  try {
    LoadDLL("vxnone.dll");
    ADD_FAILURE() << "no error";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode, 126u);
  }
  EXPECT_THROW(RegisterServer("vxnone.dll"), EOSError);
  EXPECT_EQ(LibraryLoadCount("vxfull.dll"), 0);
  EXPECT_EQ(LibraryLoadCount("vxbare.dll"), 0);
  EXPECT_FALSE(RunDLL32("vxfull.dll", "Entry", "", true, 1));
}

TEST(VxCoreUtilsLibraries, RunDllEntryGetsItsArgumentsAndTheLibraryIsFreed) {
  static std::string seen;
  static TLibraryModule* module = nullptr;
  TInstalled lib("vxrun.dll", {{"Entry", LibraryProc(+[](HWND w, TLibraryModule* m, const char* cmd, int show) {
                                  seen = std::to_string(reinterpret_cast<uintptr_t>(w)) + "|" + cmd + "|" + std::to_string(show);
                                  module = m;
                                  throw Exception("entry failed");
                                })}});
  EXPECT_THROW(RunDll32Internal(reinterpret_cast<HWND>(7), "vxrun.dll", "Entry", "a b", 3), Exception);
  EXPECT_EQ(seen, "7|a b|3");
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(LibraryLoadCount("vxrun.dll"), 0);  // freed after the error too
  seen.clear();
  RunDll32Internal(nullptr, "vxrun.dll", "NoSuchEntry", "", 1);
  RunDll32Internal(nullptr, "vxmissing.dll", "Entry", "", 1);
  EXPECT_EQ(seen, "");
  EXPECT_EQ(LibraryLoadCount("vxrun.dll"), 0);
  FreeUnusedOle();
}

// A stand-in expansion library: opens files itself and "expands" by doubling every byte.
TEST_F(ShellDir, PackedResourcesExpandThroughTheExpansionLibrary) {
  static std::vector<uint16_t> modes;
  static std::vector<int> sizes;
  modes.clear();
  sizes.clear();
  const uint8_t packed[] = {'a', 'b', 'c'};
  RegisterResource(RT_RCDATA, "VXPACKED", packed);
  // Without the library a packed resource cannot be written; the plain one can.
  EXPECT_FALSE(ResSaveToFile("#10", "VXPACKED", true, P("out.bin")));
  EXPECT_FALSE(fs::exists(P("out.bin")));
  EXPECT_TRUE(ResSaveToFile("#10", "VXPACKED", false, P("plain.bin")));
  EXPECT_EQ(Read(P("plain.bin")), "abc");
  {
    TInstalled lz("LZ32.dll", {{"LZOpenFileA", LibraryProc(+[](const char* name, TLzOpenFileRecord* r, uint16_t mode) -> int {
                                  modes.push_back(mode);
                                  sizes.push_back(r->cBytes);
                                  return mode == 0x40 ? ::open(name, O_RDONLY) : ::open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
                                })},
                               {"LZCopy", LibraryProc(+[](int from, int to) -> int32_t {
                                  char c;
                                  int32_t n = 0;
                                  while (::read(from, &c, 1) == 1) {
                                    const char two[2] = {c, c};
                                    if (::write(to, two, 2) != 2) return -1;
                                    n += 2;
                                  }
                                  return n;
                                })},
                               {"LZClose", LibraryProc(+[](int h) { ::close(h); })}});
    std::ofstream(P("out.bin")) << "old";  // deleted before the expansion opens it exclusively
    EXPECT_TRUE(ResSaveToFile("#10", "VXPACKED", true, P("out.bin")));
    EXPECT_EQ(Read(P("out.bin")), "aabbcc");
    EXPECT_EQ(modes, (std::vector<uint16_t>{0x40, 0x1011}));
    EXPECT_EQ(sizes, (std::vector<int>{136, 136}));
    // The packed neighbour is gone; a missing source gives false.
    int files = 0;
    for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 2);
    EXPECT_FALSE(LZFileExpand(P("missing"), P("x")));
    EXPECT_EQ(LibraryLoadCount("LZ32.dll"), 0);
  }
  UnregisterResource(RT_RCDATA, "VXPACKED");
}

TEST(VxCoreUtilsDevices, DesktopPartsAreLeftAlone) {
  if (::access("/dev/cdrom", F_OK) != 0) {
    EXPECT_EQ(OpenCdDrive(), 263u);
    EXPECT_EQ(CloseCdDrive(), 263u);
  }
  HideTraybar();
  ShowTraybar();
  HideStartButton();
  ShowStartButton();
  EXPECT_EQ(MonitorOn(), 0);
  EXPECT_EQ(LowPower(), 0);
  EXPECT_EQ(MonitorOff(), 0);
}

// --- keys and instances among our own windows ---------------------------------------------------

struct TSeen {
  UINT Msg;
  WPARAM W;
  uint32_t L;
  bool operator==(const TSeen&) const = default;
};
std::vector<TSeen> gSeen;

LRESULT RecordingProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_SYSCOMMAND)
    gSeen.push_back({msg, wp, static_cast<uint32_t>(lp)});
  return DefWindowProc(w, msg, wp, lp);
}

HWND MakeWindow(const char* Class, const char* Title, HWND Owner = nullptr) {
  // Each headless scope starts with no classes; a second registration is refused.
  for (const char* c : {"VxKeyTarget", "TApplication", "TAppBuilder"}) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = c;
    RegisterClass(&wc);
  }
  return CreateWindowEx(0, Class, Title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 100, Owner, nullptr, nullptr, nullptr);
}

TEST(VxCoreUtilsWindows, SendKeyTypesIntoTheWindowOfTheClass) {
  THeadlessScope scope;
  HWND w = MakeWindow("VxKeyTarget", "Target");
  ASSERT_TRUE(w);
  gSeen.clear();
  ASSERT_TRUE(SendKey("VxKeyTarget", 'A'));
  const uint32_t scanA = MapVirtualKey('A', 0) & 0xFF, scanShift = MapVirtualKey(VK_SHIFT, 0);
  const uint32_t down = ((0xFF00u | scanA) << 16) + 1;
  const std::vector<TSeen> shifted = {
      {WM_KEYDOWN, VK_SHIFT, (scanShift << 16) + 1}, {WM_KEYDOWN, 'A', down},
      {WM_CHAR, 'A', down},                          {WM_KEYUP, 'A', down | 0xC0000000u},
      {WM_KEYUP, VK_SHIFT, ((scanShift << 16) + 1) | 0xC0000000u}};
  EXPECT_EQ(gSeen, shifted);
  gSeen.clear();
  ASSERT_TRUE(SendKey("VxKeyTarget", 'a'));
  ASSERT_EQ(gSeen.size(), 3u);  // no shift for a small letter
  EXPECT_EQ(gSeen[1].Msg, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(gSeen[1].W, static_cast<WPARAM>('a'));
  EXPECT_FALSE(SendKey("NoSuchClass", 'a'));
  DestroyWindow(w);
}

TEST(VxCoreUtilsWindows, PreviousInstanceIsFoundAndBroughtBack) {
  THeadlessScope scope;
  EXPECT_EQ(FindPrevInstance("", ""), nullptr);
  EXPECT_FALSE(ActivatePrevInstance("VxKeyTarget", "Nobody"));
  HWND main = MakeWindow("VxKeyTarget", "Main");
  HWND tool = MakeWindow("VxKeyTarget", "Tool", main);
  ASSERT_TRUE(main && tool);
  EXPECT_EQ(FindPrevInstance("VxKeyTarget", "Main"), main);
  EXPECT_EQ(FindPrevInstance("", "Tool"), tool);
  // The owner chain leads to the main window, which is shown and brought forward.
  ASSERT_TRUE(ActivatePrevInstance("", "Tool"));
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(GetForegroundWindow(), main);
  // An application window that is minimised is restored by its system command.
  HWND app = MakeWindow("TApplication", "App");
  ShowWindow(app, SW_SHOWMINIMIZED);
  gSeen.clear();
  EXPECT_TRUE(ActivatePrevInstance("TApplication", "App"));
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen[0], (TSeen{WM_SYSCOMMAND, SC_RESTORE, 0}));
  // The development environment's window on the same thread keeps it where it is.
  HWND builder = MakeWindow("TAppBuilder", "Builder");
  EXPECT_FALSE(ActivatePrevInstance("TApplication", "App"));
  // Another instance's window is shown and restored.
  ShowWindow(tool, SW_HIDE);
  RestoreOtherInstance("VxKeyTarget", "Tool");
  EXPECT_TRUE(IsWindowVisible(tool));
  // A disabled window is not switched to.
  EnableWindow(tool, FALSE);
  SetForegroundWindow(app);
  SwitchToWindow(tool, true);
  EXPECT_NE(GetForegroundWindow(), tool);
  EnableWindow(tool, TRUE);
  SwitchToWindow(tool, true);
  EXPECT_EQ(GetForegroundWindow(), tool);
  for (HWND h : {builder, app, tool, main}) DestroyWindow(h);
}

// --- file types ----------------------------------------------------------------------------------

TEST_F(ShellDir, AssociationReachesTheRegistryAndTheDesktop) {
  TEnvScope data("XDG_DATA_HOME", P("data").c_str());
  TEnvScope config("XDG_CONFIG_HOME", P("config").c_str());
  TEnvScope dirs("XDG_DATA_DIRS", (P("data") + ":/usr/share").c_str());
  TEnvScope registry("LORM_REGISTRY_DIR", P("registry").c_str());
  TEnvScope desktop("XDG_CURRENT_DESKTOP", "");
  const std::string program = P("bin/gas tool");
  AssociateExtension(P("gas.ico") + ",0", "Lorm.GasBase", program, "cnv");
  TRegistryIniFile classes("Software\\Classes");
  EXPECT_EQ(classes.ReadString("Lorm.GasBase", "", "?"), "Lorm.GasBase");
  EXPECT_EQ(classes.ReadString("Lorm.GasBase\\DefaultIcon", "", "?"), P("gas.ico") + ",0");
  EXPECT_EQ(classes.ReadString("Lorm.GasBase\\shell\\open\\command", "", "?"), "\"" + program + "\" \"%1\"");
  EXPECT_EQ(classes.ReadString(".cnv", "", "?"), "Lorm.GasBase");
  // A second extension joins the same desktop entry (the desktop's tools seen, not run).
  static std::vector<std::vector<std::string>> tools;
  tools.clear();
  detail::SpawnHook = [](const std::vector<std::string>& argv, const std::string&) -> int {
    tools.push_back(argv);
    return 4242;
  };
  AssociateExtension("", "Lorm.GasBase", program, "CNV2");
  detail::SpawnHook = nullptr;
  EXPECT_EQ(tools, (std::vector<std::vector<std::string>>{
                       {"update-mime-database", P("data/mime")},
                       {"xdg-mime", "default", "lorm-lorm.gasbase.desktop", "application/x-lorm-cnv2"}}));
  const std::string entry = P("data/applications/lorm-lorm.gasbase.desktop");
  const std::string text = Read(entry);
  EXPECT_NE(text.find("Exec=\"" + program + "\" %f\n"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType=application/x-lorm-cnv;application/x-lorm-cnv2;\n"), std::string::npos) << text;
  if (HaveShellTool("desktop-file-validate")) {
    std::string out;
    EXPECT_EQ(RunTool({"desktop-file-validate", entry}, &out), 0) << out;
  }
  // xdg-mime splits its folder lists at blanks: it cannot look into a temporary folder
  // whose path holds one.
  if (HaveShellTool("xdg-mime") && P("data").find_first_of(" \t") == std::string::npos) {
    std::string out;
    EXPECT_EQ(RunTool({"xdg-mime", "query", "default", "application/x-lorm-cnv"}, &out), 0);
    EXPECT_EQ(out, "lorm-lorm.gasbase.desktop\n");
  }
  EXPECT_TRUE(fs::exists(P("data/mime/packages/lorm-cnv.xml")));
  // Names that would leave their key or folder are refused before anything is written.
  for (const char* bad : {"", "../x", "a/b", "a\\b", "a]b"}) {
    EXPECT_THROW(AssociateExtension("", "T", program, bad), EIniFileException) << bad;
    EXPECT_THROW(AssociateExtension("", bad, program, "ext"), EIniFileException) << bad;
  }
  EXPECT_FALSE(fs::exists(P("data/mime/packages/lorm-ext.xml")));
}

// --- recently used files -------------------------------------------------------------------------

TEST_F(ShellDir, RecentDocumentsAreTheDesktopsBookmarkFile) {
  TEnvScope data("XDG_DATA_HOME", P("data").c_str());
  std::unique_ptr<TStrings> none(GetRecentDocs());
  EXPECT_EQ(none->Count(), 0);
  AddToRecentDocs(P("газы 1.cnv"));
  AddToRecentDocs(P("b.txt"));
  AddToRecentDocs(P("b.txt"));  // once only
  std::unique_ptr<TStrings> docs(GetRecentDocs());
  std::vector<std::string> got;
  for (int i = 0; i < docs->Count(); ++i) got.push_back(docs->Get(i));
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{P("b.txt"), P("газы 1.cnv")}));
  // Python's XML reader finds the entries as file URIs of the desktop's bookmark format.
  if (HaveShellTool("/usr/bin/python3")) {
    std::string out;
    ASSERT_EQ(RunTool({"/usr/bin/python3", "-c",
                   "import sys,xml.etree.ElementTree as E,urllib.parse as U\n"
                   "r=E.parse(sys.argv[1]).getroot()\n"
                   "print(r.tag, sorted(U.unquote(b.get('href')) for b in r.iter('bookmark')))",
                   P("data/recently-used.xbel")},
                  &out),
              0);
    EXPECT_EQ(out, "xbel ['file://" + P("b.txt") + "', 'file://" + P("газы 1.cnv") + "']\n");
  }
  // A damaged file raises and is never overwritten.
  std::ofstream(P("data/recently-used.xbel"), std::ios::trunc) << "<xbel version=\"1.0\"><bookmark";
  EXPECT_THROW(delete GetRecentDocs(), EOleSysError);
  AddToRecentDocs(P("c.txt"));
  EXPECT_EQ(Read(P("data/recently-used.xbel")), "<xbel version=\"1.0\"><bookmark");
}

// --- the folder chooser --------------------------------------------------------------------------

TEST(VxCoreUtilsFolders, FolderChooserAsksThePortalForAFolder) {
  THeadlessScope scope;
  std::string folder = "unchanged";
  EXPECT_FALSE(BrowseForFolderNative(nullptr, "Папка", folder));  // the back end offers no chooser
  EXPECT_EQ(folder, "unchanged");
  TPrivateBus bus;
  if (!bus.Running()) GTEST_SKIP() << "dbus-daemon is not installed";
  scope.Backend().SetDesktopFileChooser(true);
  TEnvScope env("DBUS_SESSION_BUS_ADDRESS", bus.Address().c_str());
  EXPECT_FALSE(BrowseForFolderNative(nullptr, "Папка", folder));  // no portal on the bus
  EXPECT_EQ(folder, "unchanged");
  TStubPortal portal(bus.Address());
  ASSERT_TRUE(portal.Ready());
  portal.AnswerUris("['file:///home/u/%D0%B3%D0%B0%D0%B7%D1%8B']");
  ASSERT_TRUE(BrowseForFolderNative(nullptr, "Папка", folder));
  EXPECT_EQ(folder, "/home/u/газы");
  ASSERT_EQ(portal.CallCount(), 1u);
  EXPECT_EQ(TStubPortal::Option(portal.Call(0), "directory"), "true");
  EXPECT_EQ(portal.Call(0).Title, "Папка");
  // A path past the old 260-character limit comes back whole.
  const std::string deep = "/home/u/" + std::string(300, 'd');
  portal.AnswerUris("['file://" + deep + "']");
  ASSERT_TRUE(BrowseForFolderNative(nullptr, "Папка", folder));
  EXPECT_EQ(folder, deep);
  folder = "/home/u/газы";
  portal.Answer({1, "@a{sv} {}", 0, nullptr});  // cancelled
  EXPECT_FALSE(BrowseForFolderNative(nullptr, "Папка", folder));
  EXPECT_EQ(folder, "/home/u/газы");
}

// --- extended text drawing -----------------------------------------------------------------------

TEST(VxCoreUtilsDrawingEx, WritableAndWideFormsDrawAsTheByteForm) {
  THeadlessScope scope;
  std::unique_ptr<TBitmap> bmp(new TBitmap);
  bmp->SetWidth(200);
  bmp->SetHeight(40);
  TCanvas* c = bmp->Canvas();
  const unsigned flags = DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING;
  // A narrow box shortens the text with an ellipsis; the writable forms get it back.
  char bytes[64] = "Метан и этан";
  TRect r1{0, 0, 40, 20};
  DRAWTEXTPARAMS p1{};
  const int h1 = DrawTextEx(c, bytes, -1, r1, flags, &p1);
  char16_t wide[64] = u"Метан и этан";
  TRect r2{0, 0, 40, 20};
  DRAWTEXTPARAMS p2{};
  const int h2 = DrawTextExW(c, wide, -1, r2, flags, &p2);
  EXPECT_GT(h1, 0);
  EXPECT_EQ(h2, h1);
  EXPECT_EQ(r2, r1);
  EXPECT_NE(std::string(bytes), "Метан и этан");
  EXPECT_EQ(Utf8ToUtf16(bytes), std::u16string(wide));
  EXPECT_EQ(p2.uiLengthDrawn, 12u);  // units of the wide text, not bytes
  // The string forms never write back.
  const std::u16string text = u"Метан и этан";
  TRect r3{0, 0, 40, 20};
  EXPECT_EQ(DrawTextEx(c, text, -1, r3, flags, nullptr), h1);
  EXPECT_EQ(DrawTextExW(c, text, 5, r3, DT_CALCRECT | DT_SINGLELINE, nullptr), h1);
  TRect r4{0, 0, 0, 0};
  DrawTextEx(c, std::string("Метан"), -1, r4, DT_CALCRECT | DT_SINGLELINE, nullptr);
  EXPECT_EQ(r3.Right, r4.Right);  // five units are the word "Метан"
}

}  // namespace
