// Every control class of the library read from a stored form with each of its published
// integers (its bounds aside) at the lowest and at the highest integer, then shown, made
// small and large and repainted. A value a component refuses may fail the reading with the
// reader's message; a crash, a sanitizer report (an overflow in a layout or paint sum), a
// hang or an error after the reading is a fault.
#include <gtest/gtest.h>

#include <climits>
#include <exception>
#include <string>

#include "LibrarySweep.h"
#include "app/LibraryClasses.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"

namespace {

bool IsSweptInteger(const TPropInfo* p) {
  if (p->ReadOnly || (p->Kind != tkInteger && p->Kind != tkInt64) || !p->SetOrd) return false;
  for (const char* bound : {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight"})
    if (p->Name == bound) return false;
  return true;
}

TEST(StoredIntegerLimits, EveryControlReadsShowsAndPaintsEveryIntegerAtTheIntegerLimits) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  int swept = 0;
  auto formText = [](TClass cls, const std::string& value) {
    return "object F: TForm\n  Left = 10\n  Top = 10\n  ClientWidth = 500\n  ClientHeight = 400\n  object X: " +
           std::string(cls->Name) + "\n    Left = 8\n    Top = 8\n    Width = 200\n    Height = 100\n" + value +
           "  end\nend\n";
  };
  for (TClass cls : LibraryControlClasses()) {
    // Classes that sit only on their own containers (pages, the quick-access bar) are left out.
    try {
      TForm plain(nullptr);
      ReadComponentFromText(formText(cls, ""), &plain);
    } catch (const std::exception&) {
      continue;
    }
    for (const TPropInfo* p : GetPropList(cls)) {
      if (!IsSweptInteger(p)) continue;
      for (long long value : {(long long)INT_MIN, (long long)INT_MAX}) {
        const std::string what = std::string(cls->Name) + "." + p->Name + " = " + std::to_string(value);
        SCOPED_TRACE(what);
        const std::string text = formText(cls, "    " + p->Name + " = " + std::to_string(value) + "\n");
        auto* form = new TForm(nullptr);
        bool read = false;
        try {
          ReadComponentFromText(text, form);
          read = true;
        } catch (const std::exception& e) {
          // Refused by the component: the reader says which value of which component.
          EXPECT_NE(std::string(e.what()).find("Error reading X." + p->Name), std::string::npos) << e.what();
        }
        if (read) {
          try {
            ++swept;
            form->Show();
            Application->ProcessMessages();
            scope.Backend().Pump();
            for (int size : {40, 1200}) {
              form->SetBounds(10, 10, size, size * 3 / 4);
              Application->ProcessMessages();
              scope.Backend().Pump();
            }
          } catch (const std::exception& e) {
            ADD_FAILURE() << what << " raised once read: " << e.what();
          }
        }
        delete form;
        Application->ProcessMessages();
      }
    }
  }
  EXPECT_GT(swept, 1000);
}

}  // namespace
