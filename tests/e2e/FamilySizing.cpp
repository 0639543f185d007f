// The tool bar and office family forms (forms/FamilyToolBars.dfm, forms/FamilyOffice.dfm)
// placed in code in real windows on the display (SDL back end), for the end-to-end test that
// drags their borders through the window manager:
//
//   e2e_lorm_geometry sizing LOG QUIT
//
// The tool bar form is placed at (40, 40), the office form beside it at (680, 40). The log
// tells "window CLASS X Y W H" (each form's window rectangle as the program knows it) and
// "ready" after them each time one changes. The forms close, and the program ends
// ("exit 0"), once the file QUIT exists.
#include <chrono>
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

int ShowFamilySizing(const std::string& LogPath, const std::string& QuitPath) {
  return RunE2eForms(LogPath, [&](std::ostream& log, std::vector<std::unique_ptr<TForm>>& forms) {
    auto say = [&log](const std::string& line) {
      log << line << "\n";
      log.flush();
    };
    RegisterLibraryClasses();
    const std::pair<const char*, int> placed[] = {{"TFamilyToolBarsForm", 40}, {"TFamilyOfficeForm", 680}};
    for (const auto& [formClass, left] : placed) {
      const auto text = FindStoredForm(formClass);
      if (!text) {
        throw std::runtime_error(std::string("no stored form ") + formClass);
      }
      forms.emplace_back(new TForm(nullptr));
      TForm* form = forms.back().get();
      ReadComponentFromText(*text, form);
      form->SetBounds(left, 40, form->Width(), form->Height());
      if (!Application->MainForm()) Application->SetMainForm(form);
      form->Show();
    }
    std::string shown;
    bool closing = false;
    Application->OnIdle = [&](TObject*, bool& Done) {
      if (closing) return;
      Done = false;
      std::string now;
      for (size_t i = 0; i < forms.size(); ++i) {
        TForm* f = forms[i].get();
        now += "window " + std::string(placed[i].first) + " " + std::to_string(f->Left()) + " " +
               std::to_string(f->Top()) + " " + std::to_string(f->Width()) + " " + std::to_string(f->Height()) + "\n";
      }
      if (now != shown) {
        shown = now;
        log << shown;
        say("ready");
      }
      if (std::filesystem::exists(QuitPath)) {
        CloseE2eForms(forms);
        closing = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    };
    Application->Run();
  });
}
