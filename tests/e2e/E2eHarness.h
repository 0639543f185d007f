// The loop every report-driven form program of the end-to-end tests runs on the SDL display
// back end. The program is started as
//
//   NAME --log FILE [--report FILE] --quit FILE [flags]
//
// It builds its form, gives the focus where the form asks on the third idle pass, writes
// "ready" (or what the form writes instead) on the tenth, and from then on writes a report
// followed by "reported" each time the report file appears (removing it), and closes the
// form once the quit file appears (the loop does nothing more after that). The log ends with "exit 0", or "error TEXT" when an
// exception ends the program. The drivers' side of this is tests/e2e/e2e_driver.py.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

struct TE2eArgs {
  std::string Log, Report, Quit;
  std::set<std::string> Flags;  // the bare options given, "--fill" and the like
  bool Has(const std::string& Flag) const { return Flags.count(Flag) != 0; }
};

// Reads the command line; false, with the usage on stderr, when a file the program needs is
// missing (the report file is needed unless NeedsReport is false).
bool ReadE2eArgs(int argc, char** argv, const char* Usage, TE2eArgs& A, bool NeedsReport = true);

// What a form gives the loop. Only Form is needed.
struct TE2eLoop {
  TForm* Form = nullptr;
  std::unique_ptr<TForm> Owned;                 // a form of the program's own, freed after the loop
  std::function<void()> Focus;                  // on the third idle pass
  std::function<void(std::ostream&)> Ready;     // writes the ready line; "ready" when empty
  std::function<void(std::ostream&)> Report;    // writes a report's lines before "reported"
  std::function<void(std::ostream&, int)> Idle; // every idle pass, with its number
  int ReadyPass = 10;                           // the idle pass that writes the ready line
};

// Creates the application's main form for F, with its caption and bounds.
TForm* CreateE2eForm(TE2eLoop& F, const std::string& Caption, int Left, int Top, int Width, int Height);

// A new control of class C, owned by and shown on Parent at the given bounds.
template <class C>
C* PlaceE2eControl(TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* c = new C(Parent);
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  return c;
}

// Opens the display, builds the form with Build (which may write to the log), and runs the
// loop until the form closes. Gives the program's exit code.
int RunE2eForm(const TE2eArgs& A, const std::function<TE2eLoop(std::ostream& Log)>& Build);

// For the programs that show several forms of their own. RunE2eForms opens the display and the
// log at LogPath, and runs Body, which shows the forms in Forms and runs the application until
// they close; they are then freed, the last shown first. The log ends with "exit 0", or "error TEXT" when an exception ends the program.
// CloseE2eForms closes them, the last shown first.
int RunE2eForms(const std::string& LogPath,
                const std::function<void(std::ostream& Log, std::vector<std::unique_ptr<TForm>>& Forms)>& Body);
void CloseE2eForms(std::vector<std::unique_ptr<TForm>>& Forms);

// A log written a line at a time, each line flushed at once, for the programs that log what
// happens as it happens.
void OpenE2eLog(const std::string& Path);
void E2eLog(const std::string& Line);
