#pragma once
// The quick-access tool bar: a one-row tool bar that lives only on a ribbon pager, either
// in its caption as a pill left of the tabs or as a full-width strip below the ribbon. It
// lays its controls out left to right, moves those that do not fit into an overflow pop-up,
// offers a customize button with a drop-down menu, shows the application icon with the
// Windows 7 look (a click opens the window menu) and takes part in the pager's key tips.
#include <memory>
#include <string>
#include <vector>

#include "menus/DovAvarOrodez.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Menus.h"
#include "toolbar/VivIzizEzuPager.h"

namespace VivIzizEzu {

class TOptionSelectorWindow;
class TControlSelectorPanel;

enum TArrowStyle { asSingle, asDouble, asWithLine };

// A small windowless button with a glow face and an arrow, a double arrow or the customize
// glyph, and a latched down state (set by its owner).
class TDizVistaButton : public TGraphicControl {
  LORM_CLASS(TDizVistaButton, TGraphicControl)
public:
  explicit TDizVistaButton(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  TGlowButtonAppearance* Appearance() const { return FAppearance.get(); }
  void SetAppearance(TGlowButtonAppearance* V) { FAppearance->Assign(V); }
  TScrollArrow ScrollArrow() const { return FScrollArrow; }
  void SetScrollArrow(TScrollArrow V) { FScrollArrow = V; Invalidate(); }
  TArrowStyle ArrowStyle() const { return FArrowStyle; }
  void SetArrowStyle(TArrowStyle V);
  bool Down() const { return FDown; }
  void SetDown(bool V);
  bool Hot() const { return FHot; }
  void ClearHot() { FHot = false; }
  TNotifyEvent OnMouseEnter, OnMouseLeave;

protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  std::unique_ptr<TGlowButtonAppearance> FAppearance;
  TScrollArrow FScrollArrow = saLeft;
  TArrowStyle FArrowStyle = asSingle;
  bool FDown = false, FHot = false, FPressed = false;
};

// The glow button that shows the application icon.
class TAppIconGlowButton : public TDovAvarOrodez {
  LORM_CLASS(TAppIconGlowButton, TDovAvarOrodez)
public:
  using TDovAvarOrodez::TDovAvarOrodez;
};

class TDizCustomQuickAccessToolBar : public TCustomControl {
  LORM_CLASS(TDizCustomQuickAccessToolBar, TCustomControl)
public:
  explicit TDizCustomQuickAccessToolBar(TComponent* AOwner);
  ~TDizCustomQuickAccessToolBar() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Only a ribbon pager may hold it: any other parent raises "Invalid Parent".
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void WndProc(TMessage& Message) override;

  // Layout.
  int MinWidth() const { return 60; }
  int GetLeftMargin() const;
  int GetRightMargin() const;
  TRect GetDrawingRect() const;
  TRect GetMyClientRect() const;
  TRect GetCustomizeBtnRect() const;
  int MaxWidth() const;
  int CanShrink() const;
  int CanExpand() const;
  int TotalCtrlsWidth() const;
  void UpdateSize();
  void UpdateControlsPos(bool Resize);
  void UpdateControlsVisiblity();
  void UpdateControlList();
  void GetSequentialControlList(std::vector<TControl*>* List) const;
  void UpdateHidedControlList();
  void AddToolBarControl(TControl* Control);
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  void RemoveControl(TControl* Control);
  const std::vector<TControl*>& SequenceList() const { return FSequence; }
  const std::vector<TControl*>& HiddenList() const { return FHidden; }

  bool FullSize() const { return FFullSize; }
  void SetFullSize(bool Value);
  bool ShowCustomizeOption() const { return FShowCustomizeOption; }
  void SetShowCustomizeOption(bool Value);
  bool GetShowScrollButton() const;
  void SetShowScrollButton(bool Value);
  const std::string& CustomizeHint() const { return FCustomizeHint; }
  void SetCustomizeHint(const std::string& Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TPopupMenu* DropDownPopupMenu() const { return FDropDownPopupMenu; }
  void SetDropDownPopupMenu(TPopupMenu* Value);
  bool GlassLook() const { return FGlass; }
  TNotifyEvent OnCustomizeClick;

  TDizVistaButton* CustomizeButton() const { return FCustomizeBtn; }
  TDizVistaButton* ScrollButton() const { return FScrollBtn; }
  TAppIconGlowButton* AppIconButton() const { return FAppIcon; }
  TOptionSelectorWindow* OverflowWindow() const { return FOverflowWindow; }
  TControlSelectorPanel* OverflowPanel() const { return FOverflowPanel; }

  // Overflow pop-up.
  void InitializeOverflowWindow();
  void ShowOverflowWindow(int X, int Y, bool UsePosition);
  void HideOverflowWindow();
  void OnCustomizeButtonClick(TObject* Sender);

  // Application icon, styling, key tips.
  void UpdateAppIcon();
  void AppButtonClick(TObject* Sender);
  void AppButtonDblClick(TObject* Sender);
  TCustomVivIzizEzuStyler* GetCustomVivIzizEzuStyler() const;
  void UpdateMe(int Kind);
  void UpdateAllGlowButtons();
  void RefreshAllVIEButtons();
  void RefreshAllGlowButtons();
  bool HasShortCut(const std::string& Text, int& Count);
  void ShowShortCutHintOfButtons();
  void HideShortCutHintOfButtons();
  void ReturnFocus();

protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;

private:
  TVivIzizEzuPager* Pager() const;
  bool IsSpecial(const TControl* C) const;
  void Relayout();
  void PaintFullSize(TCanvas* C);
  void PaintPill(TCanvas* C);
  void OnScrollButtonDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void OnOverflowWindowHide(TObject* Sender);

  TAppIconGlowButton* FAppIcon = nullptr;
  bool FFullSize = false, FShowCustomizeOption = false;
  std::vector<TControl*> FSequence, FHidden;
  // The controls listed (shown or hidden) when the lists were last made: one listed later
  // behind controls already hidden joins them instead of taking a hidden one's place.
  std::vector<const TControl*> FListed;
  bool FArranging = false, FSizing = false;
  TDizVistaButton* FCustomizeBtn = nullptr;
  TDizVistaButton* FScrollBtn = nullptr;
  TOptionSelectorWindow* FOverflowWindow = nullptr;
  TControlSelectorPanel* FOverflowPanel = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TCustomImageList* FImages = nullptr;
  int FCustomizeBtnWidth = 14, FCustomizeBtnGap = 2;
  TPopupMenu* FDropDownPopupMenu = nullptr;
  int FUpdateCount = 0;
  std::string FCustomizeHint;
  bool FGlass = false;
  bool FRealignPending = false;
};

class TDizQuickAccessToolBar : public TDizCustomQuickAccessToolBar {
  LORM_PUBLISHED(TDizQuickAccessToolBar, TDizCustomQuickAccessToolBar)
public:
  using TDizCustomQuickAccessToolBar::TDizCustomQuickAccessToolBar;
};

}  // namespace VivIzizEzu

using VivIzizEzu::TAppIconGlowButton;
using VivIzizEzu::TDizCustomQuickAccessToolBar;
using VivIzizEzu::TDizQuickAccessToolBar;
using VivIzizEzu::TDizVistaButton;
