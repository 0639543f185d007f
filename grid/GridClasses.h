#pragma once
// Makes the grid, its edit controls and cell editors (and the editors', menus',
// foundation's and framework's classes) known to stored forms by name. Called through the
// library's registration before the first form is read; calling it again changes nothing.
void RegisterGridClasses();
