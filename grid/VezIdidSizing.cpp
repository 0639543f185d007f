// VezIdid, fitting a column or a row to its cells' texts: the measuring that sizing while
// typing uses (a column grows to its widest text, a row to its tallest cell or to a
// number of text lines).
#include <algorithm>

#include "foundation/Deahtml.h"
#include "foundation/DizUtil.h"
#include "grid/VezIdid.h"
#include "platform/rtl/CodePage.h"

namespace {
int Limit(int Value, int Min, int Max) {
  if (Min > 0 && Value < Min) Value = Min;
  if (Max > 0 && Value > Max) Value = Max;
  return Value;
}
}  // namespace

void TDavEvadurAvuz::SizeToLines(int ARow, int Lines, int Padding) {
  if (ARow < 0 || ARow >= RowCount()) return;
  TCanvas* cv = Canvas();
  cv->Font()->Assign(Font());
  int h = cv->TextHeight("gh");
  SetRowHeights(ARow, Limit(Padding + Lines * (h + h / 8), MinRowHeight, MaxRowHeight));
}
