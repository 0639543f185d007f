#pragma once
// The pop-up of a compact ribbon tool bar: a borderless window holding the bar's self
// clone, shown under the compact button and hidden when it loses the activation.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuBar.h"

namespace VivIzizEzu {

// The window is itself a page for the clone inside it, so the clone lays its glow buttons
// out in ribbon columns and paints like a bar on a page.
class TCompactWindow : public TCustomForm, public IToolBarPage {
  LORM_PUBLISHED(TCompactWindow, TCustomForm)
public:
  explicit TCompactWindow(TComponent* AOwner);
  ~TCompactWindow() override;
  void WndProc(TMessage& Message) override;

  TDizCustomToolBar* VivIzizEzu() const { return FToolBar; }
  void SetVivIzizEzu(TDizCustomToolBar* Value) { FToolBar = Value; }
  TDovAvarOrodez* DropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(TDovAvarOrodez* Value) { FDropDownButton = Value; }
  bool HideOnDeActivate() const { return FHideOnDeActivate; }
  void SetHideOnDeActivate(bool Value) { FHideOnDeActivate = Value; }
  // The clone's size plus one pixel on each side; the clone at (1, 1).
  void SetWindowSize();
  void SetCornersRounded();
  void HideTimerOnTime(TObject* Sender);
  TTimer* HideTimer() const { return FHideTimer; }

  TCustomVivIzizEzuStyler* PagerStylerInForce() const override;
  bool OnPager() const override;
  bool PagePixel(int X, int Y, TColor& Color) const override;

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void DoHide() override;

private:
  TDizCustomToolBar* FToolBar = nullptr;
  TDovAvarOrodez* FDropDownButton = nullptr;
  bool FHideOnDeActivate = true;
  TTimer* FHideTimer = nullptr;
};

// The message a tool bar receives after its compact window hid.
UINT CompactWinHideMessage();

}  // namespace VivIzizEzu

using VivIzizEzu::TCompactWindow;
