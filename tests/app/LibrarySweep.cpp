// The classes and container parts of the sweeps over the library (LibrarySweep.h).
#include "LibrarySweep.h"

#include "office/RavUvure.h"
#include "office/ZorOzirazIrezi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/TypInfo.h"

// In their own source: the tool bar's headers do not go with the office's in one.
void TeardownAddRibbonPages(TControl* Pager, TForm* Form);
void TeardownAddToolBarButtons(TControl* Bar, TForm* Form);
void TeardownAddDockedToolBar(TControl* Dock, TForm* Form);

bool SweepIsFormClass(TClass Class) { return ClassInheritsFrom(Class, TCustomForm::StaticClass()); }

// Forms descend from TControl too, so they need a test of their own. A class without
// CreateComponent in its type info is left out, since a sweep makes the control from its class
// alone.
std::vector<TClass> LibraryControlClasses() {
  std::vector<TClass> classes;
  for (TClass cls : GetRegisteredClasses()) {
    if (!ClassInheritsFrom(cls, TControl::StaticClass()) || SweepIsFormClass(cls)) continue;
    const TClassTypeInfo* info = GetTypeInfo(cls);
    if (info && info->CreateComponent) classes.push_back(cls);
  }
  return classes;
}

// A refusal shows in two ways, and both give false: SetParent raises an Exception, or it returns
// and Parent is not the one asked for. Anything thrown that is not an Exception passes on to the
// caller.
bool SweepTryParent(TControl* Control, TWinControl* Parent) {
  try {
    Control->SetParent(Parent);
    return Control->Parent() == Parent;
  } catch (const Exception&) {
    return false;
  }
}

const std::map<std::string, TSweepPartMaker>& LibraryPartMakers() {
  static const std::map<std::string, TSweepPartMaker> makers = {
      {"TVivIzizEzuPager", TeardownAddRibbonPages},
      {"TVivIzizEzu", TeardownAddToolBarButtons},
      {"TDizDockPanel", TeardownAddDockedToolBar},
      {"TZorOzirazIrezi",
       [](TControl* c, TForm* form) {
         // The cast is unchecked. It holds because AddLibraryParts finds this maker only by the
         // name of the control's class or of an ancestor.
         auto* pager = static_cast<TZorOzirazIrezi*>(c);
         TDizOfficePage* last = nullptr;
         for (const char* caption : {"Пересчет", "База данных", "Сервис"}) {
           last = new TDizOfficePage(form);
           last->SetCaption(caption);
           last->SetZorOzirazIrezi(pager);
         }
         pager->SetActivePage(last);
       }},
      {"TRavUvureGroup",
       [](TControl* c, TForm*) {
         auto* group = static_cast<TRavUvureGroup*>(c);
         group->AddPanel();
         group->AddPanel();
       }},
  };
  return makers;
}

bool AddLibraryParts(TControl* Control, TForm* Form) {
  const auto& makers = LibraryPartMakers();
  // The walk goes from the control's own class up to the root and stops at the first maker. A
  // derived class without an entry gets its ancestor's parts, and one with an entry gets only its
  // own.
  for (TClass c = Control->ClassType(); c; c = c->Parent)
    if (auto m = makers.find(c->Name); m != makers.end()) {
      m->second(Control, Form);
      return true;
    }
  return false;
}

std::vector<TControl*> AddSweepChildrenAndParts(TControl* Control, TForm* Form) {
  std::vector<TControl*> plain;
  if (auto* w = dynamic_cast<TWinControl*>(Control); w && w->ControlStyle().Contains(csAcceptsControls)) {
    auto* panel = new TPanel(Form);
    panel->SetBounds(4, 4, 60, 40);
    SweepTryParent(panel, w);
    auto* button = new TButton(Form);
    button->SetBounds(70, 4, 60, 24);
    SweepTryParent(button, w);
    plain = {panel, button};
  }
  // Runs for controls that take no children too. The parts it makes are not in the returned list.
  AddLibraryParts(Control, Form);
  return plain;
}
