#pragma once
// VivIzizEzuForm: the office-style form whose caption is its ribbon. The form has no
// system caption: its ribbon pager draws the caption bar and moves it, the form draws a
// one-pixel rounded border in the styler's colour, answers its own sizing borders,
// maximizes to the work area and reduces its ribbon to the caption bar below 300 pixels.
// Desktop composition does not exist here, so the form is always the framed form.
#include "platform/vcl/Forms.h"

namespace VivIzizEzu {

class TVivIzizEzuPager;

class TVivIzizEzuForm : public TForm {
  LORM_PUBLISHED(TVivIzizEzuForm, TForm)
public:
  explicit TVivIzizEzuForm(TComponent* AOwner);
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;

  // Maximized and covering the work area (always so without a maximum size constraint).
  bool IsFullMaximized() const;
  // Follows a change of WindowState (only a glass form has anything to redo).
  void UpdateOnWindowStateChange();
  bool GlassForm() const { return FGlassForm; }
  // The first ribbon pager among the form's direct child controls, if any.
  TVivIzizEzuPager* Pager() const;
  // The colour of the border: the pager's styler FormBorderColor, else RGB(128, 128, 128).
  TColor BorderColor() const;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Activate() override;
  void Paint() override;

private:
  void WMGetMinMaxInfo(TMessage& Message);
  void WMNCHitTest(TMessage& Message);
  void WMSize(TMessage& Message);
  bool FGlassForm = false;
  bool FDestroyed = false;
  TWindowState FLastWindowState = wsNormal;
  bool FActivatedEarly = false;
};

// The form's rounded top corners, drawn by a pager sitting on a framed form before Vista.
void DrawRibbonFormCorners(TVivIzizEzuPager* Pager, TCanvas* Canvas);

}  // namespace VivIzizEzu

using VivIzizEzu::TVivIzizEzuForm;
