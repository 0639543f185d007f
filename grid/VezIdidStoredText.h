// Whether the string grid's cells show exactly their stored texts, so that a scan over
// many cells (find, sort keys) may read them in place instead of asking for each display
// text: no display hooks, no links or group counts added to texts, no merged cells
// (nor any other cell properties), and no class of our own that may show texts
// differently. Cells read in place are `CellText` (real column, display row).
#pragma once

#include <typeinfo>

#include "grid/VezIdid.h"

inline bool ShowsStoredTexts(TDavEvadurAvuz& Grid) {
  return !Grid.OnGetDisplText && !Grid.OnGetDisplWideText && !Grid.URLShowInText() &&
         !(Grid.Grouping()->ShowGroupCount && Grid.HasNodes()) &&
         !Grid.CellPropertiesCreated() && typeid(Grid) == typeid(TDavEvadurAvuz);
}
