#pragma once
// Makes the menus, menu stylers and glow buttons (and the foundation's and framework's
// classes) known to stored forms by name. Called through the library's registration before
// the first form is read; calling it again changes nothing.
void RegisterMenuClasses();
