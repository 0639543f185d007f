// The stored form of each family of components (forms/Family*.dfm) in a real window on the
// display (SDL back end), for the end-to-end test that screenshots them:
//
//   e2e_lorm_geometry family LOG QUIT
//
// Every family form is read, as the program reads its stored forms, into a form of its kind
// (the ribbon family into a ribbon form) and shown at its own place on the screen, side by
// side. Once they have painted, the log gets, per form, "form NAME X Y W H RRGGBB" (the
// window on the screen and the form's colour), "background X Y RRGGBB" (a client point no
// control covers, when there is one) and "control FORM NAME X Y W H" for every control shown (screen coordinates),
// "overlap FORM A B" for two shown controls of one parent that cover each other, then
// "ready". The forms close, and the program ends ("exit 0"), once the file QUIT exists.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/LibraryClasses.h"
#include "platform/backend/SdlBackend.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuForm.h"

namespace {

struct TFamily {
  const char* FormClass;  // the class named on the stored form's first line
  bool Ribbon;            // read into a ribbon form
};
const TFamily kFamilies[] = {{"TFamilyGridForm", false},
                             {"TFamilyDropDownsForm", false},
                             {"TFamilyOfficeForm", false},
                             {"TFamilyToolBarsForm", false},
                             {"TFamilyRibbonForm", true}};

TRect ScreenRect(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint{0, 0});
  return TRect{p.X, p.Y, p.X + C->Width(), p.Y + C->Height()};
}

bool Shown(TControl* C) {
  for (TControl* c = C; c; c = c->Parent())
    if (!c->Visible()) return false;
  return C->Width() > 0 && C->Height() > 0;
}

bool Inside(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

bool Intersect(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

void LogControls(std::ofstream& Log, TCustomForm* Form, TWinControl* Parent) {
  std::vector<TControl*> shown;
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* c = Parent->Controls(i);
    if (!Shown(c)) continue;
    shown.push_back(c);
    const TRect r = ScreenRect(c);
    Log << "control " << Form->Name() << " " << (c->Name().empty() ? "-" : c->Name()) << " " << r.Left << " "
        << r.Top << " " << r.Width() << " " << r.Height() << "\n";
    if (auto* w = dynamic_cast<TWinControl*>(c)) LogControls(Log, Form, w);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (Intersect(shown[i]->BoundsRect(), shown[j]->BoundsRect()))
        Log << "overlap " << Form->Name() << " " << shown[i]->Name() << " " << shown[j]->Name() << "\n";
}

// A client point of the form that no control covers, from the bottom right corner.
bool BackgroundPoint(TCustomForm* Form, TPoint& At) {
  const TRect client = Form->ClientRect();
  for (int y = client.Bottom - 3; y > client.Top; y -= 4)
    for (int x = client.Right - 3; x > client.Left; x -= 4) {
      bool covered = false;
      for (int i = 0; i < Form->ControlCount() && !covered; ++i)
        covered = Shown(Form->Controls(i)) && Inside(Form->Controls(i)->BoundsRect(), x, y);
      if (!covered) {
        At = Form->ClientToScreen(TPoint{x, y});
        return true;
      }
    }
  return false;
}

}  // namespace

int ShowFamilyForms(const std::string& LogPath, const std::string& QuitPath) {
  std::ofstream log(LogPath, std::ios::trunc);
  try {
    TSdlBackend display;
    TSdlBackendScope use(display);
    RegisterLibraryClasses();
    std::vector<std::unique_ptr<TForm>> forms;
    int index = 0;
    for (const TFamily& family : kFamilies) {
      const auto text = FindStoredForm(family.FormClass);
      if (!text) {
        log << "error no stored form " << family.FormClass << "\n";
        return 1;
      }
      forms.emplace_back(family.Ribbon ? new VivIzizEzu::TVivIzizEzuForm(nullptr) : new TForm(nullptr));
      TForm* form = forms.back().get();
      ReadComponentFromText(*text, form);
      // Three in a row, two rows: each at its own place.
      form->SetBounds(10 + (index % 3) * 540, 10 + (index / 3) * 380, form->Width(), form->Height());
      if (!Application->MainForm()) Application->SetMainForm(form);
      form->Show();
      ++index;
    }
    int idle = 0;
    bool closing = false;
    Application->OnIdle = [&](TObject*, bool& Done) {
      if (closing) return;
      Done = false;
      ++idle;
      if (idle == 40) {
        for (const auto& form : forms) {
          TForm* f = form.get();
          const TRect r = f->BoundsRect();
          char rgb[8];
          const TColor c = ColorToRGB(f->Color());
          std::snprintf(rgb, sizeof rgb, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
          log << "form " << f->Name() << " " << r.Left << " " << r.Top << " " << r.Width() << " " << r.Height()
              << " " << rgb << "\n";
          TPoint at;
          if (BackgroundPoint(f, at)) log << "background " << at.X << " " << at.Y << " " << rgb << "\n";
          LogControls(log, f, f);
        }
        log << "ready\n";
        log.flush();
      }
      if (idle > 40 && std::filesystem::exists(QuitPath)) {
        // The main form last: closing it ends the program's loop.
        for (auto it = forms.rbegin(); it != forms.rend(); ++it) (*it)->Close();
        closing = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    };
    Application->Run();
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
