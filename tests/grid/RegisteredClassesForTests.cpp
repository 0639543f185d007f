// The tests of this binary read stored forms naming the library's classes: the classes are
// registered once before any test runs, as the program does before its first form.
#include "grid/GridClasses.h"

static const bool kGridTestClassesRegistered = (RegisterGridClasses(), true);
