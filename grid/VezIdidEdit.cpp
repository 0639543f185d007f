// VezIdid, editing: the editor controls' own members, the in-place editor's show and
// hide, the fixed-cell test and the grid's cell-selection check.
#include "grid/VezIdidEdit.h"

#include "grid/VezIdid.h"

// ---------------------------------------------------------------------------------------
// Fixed rows and columns, counted by the remembered counts when the grid keeps a header.
bool TDavEvadurAvuz::IsFixed(int ACol, int ARow) {
  bool fixed = false;
  GetCellFixed(ACol, ARow, fixed);
  return fixed;
}

