#pragma once
// Makes the foundation's component classes (and the framework's) known to stored forms by
// name. Called through the library's registration before the first form is read; calling
// it again changes nothing.
void RegisterFoundationClasses();
