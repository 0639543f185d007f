// VezIdid right to left: the text and pictures of a cell drawn the way the screen shows
// the mirrored cell, and the mirrored places of in-cell buttons and check boxes.
#include "grid/VezIdidPaintInternal.h"

TTextMirror::TTextMirror(TDavEvadurAvuz* Grid, TRect& Rect, bool Text)
    : G(Grid), R(Rect), Mirrored(Grid->GridOrientationMirrored()),
      Footer(Text && Grid->FooterPainting && Grid->UseRightToLeftAlignment()) {}

void TTextMirror::Begin() {
  if (Active || (!Mirrored && !Footer)) return;
  Active = true;
  Saved = R;
  if (Mirrored) {
    G->ChangeGridOrientation(false);
    R = G->MirrorRect(R);
  } else {
    R.Left -= G->XYOffset.X;
    R.Right += G->XYOffset.X;
  }
}

void TTextMirror::End() {
  if (!Active) return;
  Active = false;
  if (Mirrored) G->ChangeGridOrientation(true);
  R = Saved;
}

TTextFormat TTextMirror::Format(TTextFormat F) const {
  if (G->UseRightToLeftAlignment()) {
    // Left-aligned text starts at the right edge and right-aligned text at the left one.
    if (F.Contains(tfRight)) F -= tfRight;
    else if (!F.Contains(tfCenter)) F += tfRight;
    F -= tfLeft;
  }
  if (G->UseRightToLeftReading()) F += tfRtlReading;
  return F;
}

TAlignment TTextMirror::Alignment(TAlignment A) const {
  if (!G->UseRightToLeftAlignment() || A == taCenter) return A;
  return A == taRightJustify ? taLeftJustify : taRightJustify;
}
