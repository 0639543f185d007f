// The library-wide look switch: every class that takes a look is found through the style
// interface from a plain component pointer, as the form and application stylers find it.
#include <gtest/gtest.h>

#include <string>

#include "app/LibraryClasses.h"
#include "foundation/DizStyleIF.h"
#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"

namespace {

TEST(StyleInterface, EveryClassThatTakesALookIsFoundFromAComponentPointer) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  // A class that names the interface twice in its bases makes the cast ambiguous, and an
  // ambiguous cast finds nothing: the styler would silently pass the component by.
  const char* classes[] = {
      "TDavEvadurAvuz",          "TDizCalculatorDropdown",   "TDizColorPickerDropDown",
      "TDizDetailDropDown",      "TDizImagePickerDropDown",  "TDizMultiColumnDropDown",
      "TDizTimePickerDropDown",  "TDizTrackBarDropDown",     "TDizMemoDropDown",
      "TDizWatch",               "TDovAvarOrodez",           "TZedIvadOfficeStyler",
      "TZorOzirazIreziOfficeStyler", "TDizOfficeStatusBarOfficeStyler", "TRavUvureStyler",
      "TVivIzizEzuOfficeStyler",
  };
  for (const char* name : classes) {
    SCOPED_TRACE(name);
    TForm form(nullptr);
    TClass cls = GetClass(name);
    ASSERT_NE(cls, nullptr) << "not registered";
    TComponent* comp = CreateComponentOfClass(cls, &form);
    if (auto* control = dynamic_cast<TControl*>(comp)) control->SetParent(&form);
    auto* styled = dynamic_cast<IDizStyle*>(comp);
    ASSERT_NE(styled, nullptr);
    styled->SetComponentStyle(tsOffice2007Obsidian);
    styled->SetComponentStyle(tsCustom);
  }
}

}  // namespace
