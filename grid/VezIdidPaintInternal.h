#pragma once
// VezIdid, painting internals: what the layers of one cell's paint hand each other
// (VezIdidPaint.cpp draws the layers, VezIdidPaintText.cpp the text and the borders).
#include "grid/VezIdid.h"

struct TDavEvadurAvuz::TCellPaint {
  int Col = 0;      // displayed column
  int RealCol = 0;  // real column
  int Row = 0;
  TRect R;          // the working rectangle, shrunk and grown by the layers
  TGridDrawState State;
  bool Fixed = false;
  int SelRow = 0;  // the row the row selection is kept by
  // Resolved look.
  TAlignment HAlign = taLeftJustify;
  TVAlignment VAlign = vtaTop;
  bool WordWrap = true;
  // The colours before selection, for cells that show unselected.
  TColor UnselBrush = clNone;
  TColor UnselFont = clNone;
  // The cell graphic.
  TCellGraphic* Graphic = nullptr;
  int GraphicWidth = 0, GraphicHeight = 0;
  bool BesideText = true;
  TCellHAlign GraphicHAlign = haLeft;
  TCellVAlign GraphicVAlign = vaTop;
  // Left by the text layer: the width the text took (for the graphic's placement).
  int TextWidth = 0;
};

// Right to left, around the drawing of a cell's text (or picture): while the grid paints on
// its mirrored canvas, Begin switches the canvas to left to right and mirrors R's edges
// across the client width, so what is drawn reads as the screen shows the cell; while
// the floating footer paints (its rectangles already mirrored), a text's R only regains
// the text inset on both sides. End restores the orientation and R. Pictures and check
// boxes use it too (Text false), so that they show the right way round.
class TTextMirror {
public:
  TTextMirror(TDavEvadurAvuz* Grid, TRect& R, bool Text = true);
  ~TTextMirror() { End(); }
  void Begin();
  void End();
  // The grid's reading and alignment flags added to a text format.
  TTextFormat Format(TTextFormat F) const;
  // A horizontal alignment as the grid's reading shows it: left and right exchanged.
  TAlignment Alignment(TAlignment A) const;

private:
  TDavEvadurAvuz* G;
  TRect& R;
  TRect Saved;
  bool Mirrored, Footer, Active = false;
};
