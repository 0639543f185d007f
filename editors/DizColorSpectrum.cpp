// The spectrum panel: the spectrum picture, the eyedropper cursor, the swatches and the
// picking of the pixel under the pointer.
#include "editors/DizColorSelector.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace DizDropDown {

TDizColorSpectrumPanel::TDizColorSpectrumPanel(TComponent* AOwner) : TDizCustomColorSelectorPanel(AOwner) {
  // The panel owns the image, so the destructor has nothing to delete. These bounds hold only
  // until SetItemsPosition moves the picture.
  FImage = new TImage(this);
  FImage->SetParent(this);
  FImage->SetBounds(0, 0, 128, 128);
  FImage->Picture()->Bitmap()->LoadFromResourceName(HInstance(), "ZAD_SPECTRUM");
  FImage->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { ImageMouseMove(X, Y); };
  FImage->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int X, int Y) { ImageMouseDown(X, Y); };
  // The press has already reported the colour through OnSelect by the time the release asks the
  // pop-up to close.
  FImage->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
    if (OnHideRequest) OnHideRequest(this);
  };
  if (Screen) {
    Screen->SetCursors(crEyeDropper, LoadCursor(HInstance(), "ZAD_POINTER"));
    FImage->SetCursor(crEyeDropper);
  }
}

TDizColorSpectrumPanel::~TDizColorSpectrumPanel() = default;

void TDizColorSpectrumPanel::Loaded() {
  TDizCustomColorSelectorPanel::Loaded();
  SetItemsPosition();
}

// The panel is sized first because the centring uses its width. At 150 by 174 the picture lands at
// (11, 10) and ends at y 138; the chosen swatch is then (10, 146)-(73, 166) and the hot one (77,
// 146)-(140, 166), with 4 pixels between them.
void TDizColorSpectrumPanel::SetItemsPosition() {
  SetPanelSize();
  FImage->SetBounds((Width() - 128) / 2, 10, 128, 128);
  int l = FImage->Left(), b = FImage->Top() + 128;
  FSelectedRect = TRect{l - 1, b + 8, l + 64 - 2, b + 28};
  FHotRect = TRect{FSelectedRect.Right + 4, FSelectedRect.Top, l + 128 + 1, FSelectedRect.Bottom};
  FHotColor = clNone;
  Invalidate();
}

void TDizColorSpectrumPanel::DrawSwatch(const TRect& R, TColor C) {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(0x808080);
  c->Rectangle(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
  c->Pen()->SetColor(clWhite);
  // For "none" the brush is still clear, so only the two frames are drawn and nothing is filled.
  if (C == clNone) {
    c->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    return;
  }
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(C);
  c->Rectangle(R.Left, R.Top, R.Right, R.Bottom);
}

void TDizColorSpectrumPanel::Paint() {
  TDizCustomColorSelectorPanel::Paint();
  TCanvas* c = Canvas();
  int l = FImage->Left(), t = FImage->Top(), r = l + 128, b = t + 128;
  c->Brush()->SetStyle(bsClear);
  c->Pen()->SetColor(clWhite);
  c->Rectangle(l - 1, t - 1, r + 1, b + 1);
  c->Pen()->SetColor(0x808080);
  c->Rectangle(l - 2, t - 2, r + 2, b + 2);
  DrawSwatch(FSelectedRect, FSelectedColor);
  DrawSwatch(FHotRect, FHotColor);
}

void TDizColorSpectrumPanel::ImageMouseMove(int X, int Y) {
  // X and Y are relative to the picture but the canvas is the panel's, so the picture's offset is
  // added: point (5, 5) reads panel pixel (16, 15). The swatch is drawn at once, without waiting
  // for a repaint.
  FHotColor = Canvas()->GetPixel(X + FImage->Left(), Y + FImage->Top());
  DrawSwatch(FHotRect, FHotColor);
}

void TDizColorSpectrumPanel::ImageMouseDown(int X, int Y) {
  // The press itself reads the pixel, so a click without a move before it picks the
  // colour under the pointer, not "none".
  ImageMouseMove(X, Y);
  FSelectedColor = FHotColor;
  DrawSwatch(FSelectedRect, FSelectedColor);
  if (OnSelect) OnSelect(this);
}

// A release on the panel outside the picture also asks to close, and leaves the chosen colour as
// it was.
void TDizColorSpectrumPanel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizCustomColorSelectorPanel::MouseUp(Button, Shift, X, Y);
  if (OnHideRequest) OnHideRequest(this);
}

}  // namespace DizDropDown
