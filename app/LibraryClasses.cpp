/*
 * Registers the grid, office and label component classes in one call.
 */
#include "app/LibraryClasses.h"

#include "grid/GridClasses.h"
#include "label/LabelClasses.h"
#include "office/OfficeClasses.h"

void RegisterLibraryClasses() {
  RegisterGridClasses();
  RegisterOfficeClasses();
  RegisterLabelClasses();
}
