#pragma once
// Makes the office controls (panels, pager, status bar, buttons, groups) and their
// stylers (and the tool bars', menus', foundation's and framework's classes) known to
// stored forms by name. Called through the library's registration before the first form
// is read; calling it again changes nothing.
void RegisterOfficeClasses();
