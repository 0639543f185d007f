// The end-to-end form programs' loop: see E2eHarness.h.
#include "E2eHarness.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "platform/backend/SdlBackend.h"

// Sorts the words into the three file paths and the flag set. A file option takes the next word as
// its value; as the last word it is dropped, so its path stays empty and the check below fails.
bool ReadE2eArgs(int argc, char** argv, const char* Usage, TE2eArgs& A, bool NeedsReport) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    std::string* file = a == "--log" ? &A.Log : a == "--report" ? &A.Report : a == "--quit" ? &A.Quit : nullptr;
    if (file && i + 1 < argc) *file = argv[++i];
    else if (!file) A.Flags.insert(a);
  }
  if (A.Log.empty() || A.Quit.empty() || (NeedsReport && A.Report.empty())) {
    std::cerr << "usage: " << Usage << "\n";
    return false;
  }
  return true;
}

TForm* CreateE2eForm(TE2eLoop& F, const std::string& Caption, int Left, int Top, int Width, int Height) {
  Application->CreateForm(F.Form);
  F.Form->SetBounds(Left, Top, Width, Height);
  F.Form->SetCaption(Caption);
  return F.Form;
}

int RunE2eForm(const TE2eArgs& A, const std::function<TE2eLoop(std::ostream& Log)>& Build) {
  std::ofstream log(A.Log, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    TE2eLoop f = Build(log);
    int idle = 0;
    bool closing = false;
    // The lambda holds the locals by reference, so it may only run while Run() below is on the
    // stack.
    Application->OnIdle = [&](TObject*, bool& Done) {
      if (closing) return;
      // Keeps the application from waiting for a message, so passes go on counting without input.
      Done = false;
      ++idle;
      if (idle == 3 && f.Focus) f.Focus();
      if (f.Idle) f.Idle(log, idle);
      if (idle == f.ReadyPass) {
        if (f.Ready) f.Ready(log);
        else log << "ready\n";
        log.flush();
      }
      // Served only after the ready pass: with ReadyPass 40, from pass 41. Removing the file first
      // lets its next appearance count as a new request.
      if (idle > f.ReadyPass && !A.Report.empty() && std::filesystem::exists(A.Report)) {
        std::filesystem::remove(A.Report);
        if (f.Report) f.Report(log);
        log << "reported\n";
        log.flush();
      }
      // Comes after the report, so when both files exist in one pass the report is still written
      // before the form closes.
      if (idle > f.ReadyPass && std::filesystem::exists(A.Quit)) {
        f.Form->Close();
        closing = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    };
    Application->Run();
    // The form must go while the display and window system still exist.
    f.Owned.reset();
    Application->Restart();
    ResetWindowSystem();
  } catch (const std::exception& e) {
    log << "error " << e.what() << "\n";
    return 1;
  }
  log << "exit 0\n";
  return 0;
}

// Closes the newest form first; the vector keeps owning them.
void CloseE2eForms(std::vector<std::unique_ptr<TForm>>& Forms) {
  for (auto it = Forms.rbegin(); it != Forms.rend(); ++it) (*it)->Close();
}

int RunE2eForms(const std::string& LogPath,
                const std::function<void(std::ostream& Log, std::vector<std::unique_ptr<TForm>>& Forms)>& Body) {
  std::ofstream log(LogPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    std::vector<std::unique_ptr<TForm>> forms;
    Body(log, forms);
    while (!forms.empty()) forms.pop_back();
    Application->Restart();
    ResetWindowSystem();
  } catch (const std::exception& e) {
    log << "error " << e.what() << "\n";
    return 1;
  }
  log << "exit 0\n";
  return 0;
}

namespace {
// Shared by the two functions below; lines written before OpenE2eLog are lost.
std::ofstream gLog;
}

void OpenE2eLog(const std::string& Path) { gLog.open(Path, std::ios::trunc); }

void E2eLog(const std::string& Line) {
  gLog << Line << '\n';
  // Flushed per line so a reader following the file sees each event at once.
  gLog.flush();
}
