#pragma once
// Parts the app tests make with each control class of the library, as a program makes them
// (owned by the form): a panel and a button in a control that takes children, and the
// pages, panels, tool bars and buttons of the library's containers.
#include <vector>

class TControl;
class TForm;
class TWinControl;

// Puts Control on Parent; false when the control refuses it (pages sit only on their pagers).
bool TeardownTryParent(TControl* Control, TWinControl* Parent);
// Adds the panel and the button to a control that takes children (returned), then the pages
// and tool bars of the containers of the library.
std::vector<TControl*> TeardownAddParts(TControl* Control, TForm* Form);
// The classes whose pages or panels TeardownAddParts makes.
std::vector<const char*> TeardownContainersWithPages();
