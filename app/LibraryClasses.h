#pragma once
// Makes every component class of the library and of the framework known to stored forms
// by name: the program calls it before it reads its first form (and the tests do the
// same). Nothing depends on the link order or on a class having been used in code first;
// calling it again changes nothing.
void RegisterLibraryClasses();
