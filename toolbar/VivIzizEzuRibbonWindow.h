#pragma once
// The floating ribbon: a borderless stay-on-top pop-up under the tabs of a minimized
// ribbon, showing a copy of the active page; it hides itself shortly after it loses
// activation.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace VivIzizEzu {

class TVivIzizEzuPager;
class TDizPage;

class TMinimizedRibbonWindow : public TCustomForm {
  LORM_CLASS(TMinimizedRibbonWindow, TCustomForm)
public:
  explicit TMinimizedRibbonWindow(TComponent* AOwner);
  ~TMinimizedRibbonWindow() override;
  void WndProc(TMessage& Message) override;
  bool HideOnDeActivate = true;
  bool GetHideOnDeActivate();
  HWND GetParentWnd() const;
  // Sizes the window around its page copy (3 pixels larger, the copy at (2, 0)).
  void SetWindowSize();
  void HideTimerOnTime(TObject* Sender);
  TVivIzizEzuPager* Pager() const { return FPager; }
  void SetPager(TVivIzizEzuPager* Value) { FPager = Value; }
  TDizPage* Page() const { return FPage; }
  void SetPage(TDizPage* Value) { FPage = Value; }
  TTimer* HideTimer() const { return FHideTimer; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

private:
  void WMActivate(TMessage& Message);
  TComponent* FOwner;
  TTimer* FHideTimer = nullptr;
  TVivIzizEzuPager* FPager = nullptr;
  TDizPage* FPage = nullptr;
};

}  // namespace VivIzizEzu

using VivIzizEzu::TMinimizedRibbonWindow;
