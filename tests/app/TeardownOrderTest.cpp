// Forms free their components last made first. A component a control refers to (an image
// list, a styler, a menu, another control) that the form made after the control, its
// children and its pages goes before them; whatever the control does while its children
// and pages leave it (lay out, measure tabs, repaint, realign) must not use it. For every
// control class of the library: the control on a form, children, pages, tool bars and
// buttons in it, then one component for each published reference of the control and of
// those parts, assigned through the property; the form is shown and freed. The sanitizer
// build reports any use of a component that went.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "LibrarySweep.h"
#include "app/LibraryClasses.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypInfo.h"

namespace {

// Shows the tab, item or glyph images of a control or page, where it has an image index.
void UseFirstImage(TControl* Control) {
  if (const TPropInfo* p = GetPropInfo(Control, "ImageIndex"); p && p->Kind == tkInteger && !p->ReadOnly) {
    try {
      SetOrdProp(Control, p, 0);
    } catch (const Exception&) {
    }
  }
}

// The class a reference declared as any component takes, by the property's name.
TClass TeardownHintedClass(const TPropInfo* Prop) {
  if (Prop->PropClass != TComponent::StaticClass()) return Prop->PropClass;
  const std::string& n = Prop->Name;
  if (n.find("Popup") != std::string::npos) return TPopupMenu::StaticClass();
  if (n.find("Menu") != std::string::npos) return TMenu::StaticClass();
  if (n.find("Images") != std::string::npos) return TCustomImageList::StaticClass();
  if (TClass named = GetClass("T" + n)) return named;
  return Prop->PropClass;
}

// A component for the reference Prop of Referrer, owned by the form and assigned through
// the property: an image list with a picture for image lists, else the first registered
// class of the library that derives from the property's class, takes its place on the form
// and is taken by the property. Null when none is.
TComponent* MakeReferenced(const TPropInfo* Prop, TControl* Referrer, TForm* Form) {
  TClass want = TeardownHintedClass(Prop);
  if (!want) return nullptr;
  std::vector<TClass> classes;
  if (ClassInheritsFrom(TImageList::StaticClass(), want)) classes.push_back(TImageList::StaticClass());
  for (TClass c : GetRegisteredClasses())
    if (ClassInheritsFrom(c, want) && !SweepIsFormClass(c) && c != Referrer->ClassType()) classes.push_back(c);
  for (TClass c : classes) {
    const TClassTypeInfo* info = GetTypeInfo(c);
    const bool imageList = c == TImageList::StaticClass();
    if (!imageList && (!info || !info->CreateComponent)) continue;
    TComponent* made = imageList ? new TImageList(Form) : CreateComponentOfClass(c, Form);
    if (auto* images = dynamic_cast<TCustomImageList*>(made)) {
      images->SetWidth(16);
      images->SetHeight(16);
      TBitmap glyph(16, 16);
      images->Add(&glyph, nullptr);
    }
    bool taken = true;
    if (auto* control = dynamic_cast<TControl*>(made)) taken = SweepTryParent(control, Form);
    try {
      taken = taken && Prop->SetObj(Referrer, made) && Prop->GetObj(Referrer) == made;
    } catch (const Exception&) {
      // A reference the control refuses (another pager's page) stays unset.
      taken = false;
    }
    if (taken) return made;
    delete made;
  }
  return nullptr;
}

TEST(TeardownOrder, ComponentsAControlReferencesGoWithTheFormBeforeItsChildrenAndPages) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  std::set<std::string> swept;
  for (TClass cls : LibraryControlClasses()) {
    SCOPED_TRACE(cls->Name);
    auto* form = new TForm(nullptr);
    form->SetBounds(40, 40, 640, 420);
    auto* control = static_cast<TControl*>(CreateComponentOfClass(cls, form));
    control->SetBounds(8, 8, 400, 300);
    // Pages sit only on their pagers; they are made with them.
    if (!SweepTryParent(control, form)) {
      delete form;
      continue;
    }
    swept.insert(cls->Name);
    const std::vector<TControl*> plain = AddSweepChildrenAndParts(control, form);
    // The control and the parts of the library made with it (pages, tool bars, buttons).
    std::vector<TControl*> referrers;
    for (TComponent* c : form->ComponentList())
      if (auto* part = dynamic_cast<TControl*>(c); part && std::find(plain.begin(), plain.end(), part) == plain.end())
        referrers.push_back(part);
    for (TControl* part : referrers) UseFirstImage(part);
    // Made after everything above, so the form frees them first.
    for (TControl* part : referrers) {
      SCOPED_TRACE(part->ClassName());
      for (const TPropInfo* p : GetPropList(part->ClassType())) {
        if (p->Kind != tkClass || !p->IsReference || p->ReadOnly || !p->SetObj || !p->PropClass) continue;
        if (!ClassInheritsFrom(p->PropClass, TComponent::StaticClass())) continue;
        SCOPED_TRACE(p->Name);
        MakeReferenced(p, part, form);
      }
    }
    form->Show();
    Application->ProcessMessages();
    scope.Backend().Pump();
    delete form;
    Application->ProcessMessages();
  }
  // The containers whose pages and panels are made here were among the classes swept.
  for (const auto& [name, make] : LibraryPartMakers()) EXPECT_TRUE(swept.count(name)) << name;
}

}  // namespace
