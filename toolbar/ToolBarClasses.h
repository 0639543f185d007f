#pragma once
// Makes the tool bars, their buttons and stylers, the ribbon pager and form and the
// customizer (and the menus', foundation's and framework's classes) known to stored forms
// by name. Called through the library's registration before the first form is read;
// calling it again changes nothing.
void RegisterToolBarClasses();
