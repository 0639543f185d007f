// The tests of this binary read stored forms naming the framework's classes: the classes are
// registered once before any test runs, as the program does before its first form.
#include "platform/vcl/FrameworkClasses.h"

static const bool kFrameworkTestClassesRegistered = (RegisterFrameworkClasses(), true);
