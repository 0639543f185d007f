#pragma once
// Makes the animated label (and the foundation's and framework's classes) known to stored
// forms by name. Called through the library's registration before the first form is read;
// calling it again changes nothing.
void RegisterLabelClasses();
