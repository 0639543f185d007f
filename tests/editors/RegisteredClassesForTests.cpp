// The tests of this binary read stored forms naming the library's classes: the classes are
// registered once before any test runs, as the program does before its first form.
#include "editors/EditorClasses.h"

static const bool kEditorTestClassesRegistered = (RegisterEditorClasses(), true);
