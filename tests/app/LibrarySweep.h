#pragma once
// What the sweeps over every control class of the library share: the classes a form can
// hold, how one goes on a form, and the pages, panels, tool bars and buttons that the
// library's containers are made with in a program.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TForm;

bool SweepIsFormClass(TClass Class);

// Every registered control class that can be made in code, forms aside, in registry order
// (call RegisterLibraryClasses first).
std::vector<TClass> LibraryControlClasses();

// Puts Control on Parent; false when the control refuses it (pages sit only on their pagers).
bool SweepTryParent(TControl* Control, TWinControl* Parent);

// Makers of the parts of the library's containers (owned by the form, as a stored form's
// are), keyed by the container's class name.
using TSweepPartMaker = std::function<void(TControl*, TForm*)>;
const std::map<std::string, TSweepPartMaker>& LibraryPartMakers();

// Gives Control the parts the maker of its nearest class with one makes; false when no
// class of it has a maker.
bool AddLibraryParts(TControl* Control, TForm* Form);

// Gives a control that takes children a panel and a button (returned), then the parts of
// the library's container it is (AddLibraryParts).
std::vector<TControl*> AddSweepChildrenAndParts(TControl* Control, TForm* Form);
