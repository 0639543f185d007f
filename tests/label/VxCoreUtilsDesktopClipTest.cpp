// Icons through the desktop's clipboard: a private Xvfb, the display back end, and xclip
// as the other program. What CopyIconToClipboard puts reads back as a PNG through xclip;
// an icon file xclip offers under "Kelvane Icon" comes back from CreateIconFromClipboard
// after the paste key, and a cut one raises. Skipped without Xvfb or xclip.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "label/VxCoreUtils.h"
#include "platform/backend/SdlBackend.h"
#include "platform/image/IconCodec.h"
#include "platform/image/PngCodec.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

extern char** environ;

using namespace VxCoreUtils;
namespace fs = std::filesystem;

namespace {

bool Have(const char* Program) {
  return std::system((std::string("command -v ") + Program + " >/dev/null 2>&1").c_str()) == 0;
}

pid_t Spawn(std::vector<std::string> argv, int Out = -1, int In = -1) {
  posix_spawn_file_actions_t a;
  posix_spawn_file_actions_init(&a);
  if (Out >= 0) posix_spawn_file_actions_adddup2(&a, Out, 1);
  if (In >= 0) posix_spawn_file_actions_adddup2(&a, In, 0);
  posix_spawn_file_actions_addopen(&a, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> v;
  for (auto& s : argv) v.push_back(s.data());
  v.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, v[0], &a, nullptr, v.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&a);
  return pid;
}

class DesktopClip : public ::testing::Test {
protected:
  void SetUp() override {
    if (!Have("Xvfb") || !Have("xclip")) GTEST_SKIP() << "Xvfb or xclip missing";
    // Xvfb picks a free display and writes its number on the pipe.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    FXvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "320x240x24", "-nolisten", "tcp"});
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (::poll(&p, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb did not start";
    const char* old = std::getenv("DISPLAY");
    FOldDisplay = old ? old : "";
    FHadDisplay = old != nullptr;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    try {
      FSdl = std::make_unique<TSdlBackend>();
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no display: " << e.what();
    }
    FUse = std::make_unique<TSdlBackendScope>(*FSdl);
    ResetWindowSystem();
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = "VxDesktopClip";
    RegisterClass(&wc);
    FWindow = CreateWindowEx(0, "VxDesktopClip", "Clip", WS_OVERLAPPEDWINDOW, 0, 0, 100, 80, nullptr, nullptr,
                             nullptr, nullptr);
    ShowWindow(FWindow, SW_SHOW);
    ProcessPendingMessages();
  }
  void TearDown() override {
    if (FSdl) {
      ResetWindowSystem();
      FUse.reset();
      FSdl.reset();
    }
    if (FXvfb > 0) {
      ::kill(FXvfb, SIGTERM);
      ::waitpid(FXvfb, nullptr, 0);
    }
    if (FHadDisplay) ::setenv("DISPLAY", FOldDisplay.c_str(), 1);
    else ::unsetenv("DISPLAY");
  }
  // Runs a program to its end while our side of the clipboard answers; its output.
  std::string RunServed(std::vector<std::string> argv) {
    int out[2];
    if (::pipe(out) != 0) return {};
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    const pid_t pid = Spawn(std::move(argv), out[1]);
    ::close(out[1]);
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    char buf[4096];
    for (;;) {
      ProcessPendingMessages();
      for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
      if (std::chrono::steady_clock::now() > end) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        break;
      }
      SDL_Delay(2);
    }
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    return got;
  }
  // xclip offers File's bytes under Target and stays to serve them; the paste key then
  // brings the desktop's clipboard in.
  void OfferAndPaste(const std::string& File, const std::string& Target) {
    StopServers();
    const int in = ::open(File.c_str(), O_RDONLY);
    FServers.push_back(Spawn({"xclip", "-selection", "clipboard", "-t", Target, "-i"}, -1, in));
    ::close(in);
    // xclip owns the selection once it has read its input: its targets, and no text ones
    // as ours would have.
    for (int i = 0; i < 500; ++i) {
      const std::string t = RunServed({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"});
      if (t.find(Target) != std::string::npos && t.find("UTF8_STRING") == std::string::npos) break;
      SDL_Delay(10);
    }
    // The paste key brings the desktop's clipboard in; on a loaded machine xclip may answer
    // late, so the key is pressed again until the block arrived.
    const UINT format = Target == "image/png" ? UINT(CF_BITMAP) : CF_ICON();
    const std::string want = [&] {
      std::ifstream f(File, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(f), {});
    }();
    for (int tries = 0; tries < 10 && ClipboardBlock(format) != want; ++tries) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.windowID = SDL_GetWindowID(FSdl->WindowOf(FWindow));
      e.key.keysym.sym = SDLK_v;
      e.key.keysym.scancode = SDL_SCANCODE_V;
      e.key.keysym.mod = KMOD_LCTRL;
      SDL_PushEvent(&e);
      // The back end reads the desktop's events when our queue has run dry.
      for (int i = 0; i < 200; ++i) {
        ProcessPendingMessages();
        if (!SDL_HasEvent(SDL_KEYDOWN)) break;
        SDL_Delay(5);
      }
      ProcessPendingMessages();
    }
  }
  static std::string ClipboardBlock(UINT Format) {
    TMemoryStream s;
    ClipBoardToMemStream(s, Format);
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
  }
  void StopServers() {
    for (pid_t p : FServers)
      if (p > 0) {
        ::kill(p, SIGTERM);
        ::waitpid(p, nullptr, 0);
      }
    FServers.clear();
  }
  ~DesktopClip() override { StopServers(); }

  pid_t FXvfb = 0;
  std::vector<pid_t> FServers;
  std::string FOldDisplay;
  bool FHadDisplay = false;
  std::unique_ptr<TSdlBackend> FSdl;
  std::unique_ptr<TSdlBackendScope> FUse;
  HWND FWindow = nullptr;
};

// An icon of 16 × 16 red and, with Both, 32 × 32 blue.
std::string IconBytes(bool Both) {
  TIconFile file;
  for (auto [size, colour] : {std::pair{16, 0xFFFF0000u}, std::pair{32, 0xFF0000FFu}}) {
    if (size == 32 && !Both) break;
    TIconEntry e;
    e.Image.Width = e.Image.Height = size;
    e.Image.Pixels.assign(static_cast<std::size_t>(size * size), colour);
    file.Entries.push_back(e);
  }
  const TByteBuffer bytes = EncodeIcon(file);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(DesktopClip, IconsTravelBothWaysWithXclip) {
  const std::string ico = IconBytes(true);
  auto icon = std::make_unique<TIcon>();
  icon->LoadFromBytes(TBytesView(reinterpret_cast<const uint8_t*>(ico.data()), ico.size()));
  CopyIconToClipboard(icon.get(), clYellow);
  const std::string targets = RunServed({"xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"});
  EXPECT_NE(targets.find("image/png"), std::string::npos) << targets;
  EXPECT_NE(targets.find("Kelvane Icon"), std::string::npos) << targets;
  const std::string png = RunServed({"xclip", "-selection", "clipboard", "-t", "image/png", "-o"});
  ASSERT_GT(png.size(), 8u);
  const TRawImage image = DecodePng(TBytesView(reinterpret_cast<const uint8_t*>(png.data()), png.size()));
  EXPECT_EQ(image.Width, 16);  // the entry the display's colours choose, over yellow
  EXPECT_EQ(RunServed({"xclip", "-selection", "clipboard", "-t", "Kelvane Icon", "-o"}), ico);

  // Another program's icon file comes in after the paste key; a cut one raises.
  const fs::path dir = TestTempFolder() / ("lorm-vxclip-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string single = IconBytes(false);
  std::ofstream((dir / "a.ico").string(), std::ios::binary) << single;
  std::ofstream((dir / "cut.ico").string(), std::ios::binary) << ico.substr(0, 40);
  OfferAndPaste((dir / "a.ico").string(), "Kelvane Icon");
  std::unique_ptr<TIcon> back(CreateIconFromClipboard());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->IconFile().Entries.size(), 1u);  // xclip's, not the one we put
  OfferAndPaste((dir / "cut.ico").string(), "Kelvane Icon");
  EXPECT_THROW(delete CreateIconFromClipboard(), Exception);
  // A PNG from the desktop becomes the clipboard's picture.
  std::ofstream((dir / "p.png").string(), std::ios::binary) << png;
  OfferAndPaste((dir / "p.png").string(), "image/png");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  fs::remove_all(dir);
}

}  // namespace
