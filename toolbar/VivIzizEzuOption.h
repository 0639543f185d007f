/*
 * Declares two families of pop-up windows, each a borderless-style form wrapped around one panel
 * that does the painting and mouse handling. The forms hold the tool bar pointer and take their
 * size from the panel, while the panels hold the colours, the hot state and pointers to the next
 * pop-up they opened. Rows of the cascading menu form a tree that owns its children downwards;
 * everything else refers to rows, controls and tool bars through raw pointers, so lifetimes matter
 * on each change. Most setters here just store a value, so layout and repainting are separate
 * steps.
 */
#pragma once
// VivIzizEzuOption: the option window of a tool bar and its pop-ups. The option window
// (TOptionSelectorWindow) shows a TControlSelectorPanel: the controls the tool bar had to
// hide, then an "Options" item and an "Add or Remove Buttons" item. Hovering the latter
// opens a small menu (TVIEPopupWindow with a TVIEPopupPanel of TVIEMenuItem rows) whose
// row of the tool bar's caption opens one check item per control; the options item opens
// the tool bar's option menu, or the one-entry TCustomizeOption that starts the customizer.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuBar.h"

// Declared outside the namespace on purpose of lookup: inside it, this would name a different
// class, VivIzizEzu::TCustomRadUdirEtyler.
class TCustomRadUdirEtyler;

namespace VivIzizEzu {

// These three are used below through pointers before their definitions, for which a declaration is
// enough; code that calls their members needs the full definition.
class TCustomizeOption;
class TVIEPopupWindow;
class TDizQuickAccessToolBar;

// The gradient panel base of every option pop-up.
class TOptionSelectorPanel : public TCustomPanel {
  LORM_PUBLISHED(TOptionSelectorPanel, TCustomPanel)
public:
  explicit TOptionSelectorPanel(TComponent* AOwner);
  TColor ColorTo() const { return FColorTo; }
  // The inline setters of this panel store the value without invalidating, so a change made while
  // the panel is on screen appears at its next paint.
  void SetColorTo(TColor Value) { FColorTo = Value; }
  TColor WindowBorderColor() const { return FWindowBorderColor; }
  void SetWindowBorderColor(TColor Value) { FWindowBorderColor = Value; }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value) { FGradientDirection = Value; }
  TDizCustomToolBar* VivIzizEzu() const { return FVivIzizEzu; }
  void SetVivIzizEzu(TDizCustomToolBar* Value) { FVivIzizEzu = Value; }
  TDizQuickAccessToolBar* DizQuickAccessToolBar() const { return FDizQuickAccessToolBar; }
  void SetDizQuickAccessToolBar(TDizQuickAccessToolBar* Value) { FDizQuickAccessToolBar = Value; }
  int MarginX = 3;
  int MarginY = 3;
  // Defaults to the full height. A derived panel can override it to show less, and the window then
  // follows, since it takes its height from here.
  virtual int GetVisibleHeight() { return Height(); }
  // Empty by default, so a panel with nothing to undo needs no override; TControlSelectorPanel
  // does override it.
  virtual void DoHide() {}

protected:
  void Paint() override;
  // Has no default value, unlike the fields below, so the constructor has to set it before
  // anything reads it.
  TComponent* FOwnerRef;
  TColor FColorTo = clNone;
  TColor FWindowBorderColor = TColor(0x808080);
  TGradientDirection FGradientDirection = gdHorizontal;
  // This pointer and the next are independent: setting one does not clear or update the other, and
  // either may be null.
  TDizCustomToolBar* FVivIzizEzu = nullptr;
  TDizQuickAccessToolBar* FDizQuickAccessToolBar = nullptr;
};

// The borderless pop-up form of the option pop-ups: it hides itself 1 ms after losing
// activation (never inside the activation message) unless a child pop-up is open.
class TOptionSelectorWindow : public TCustomForm {
  LORM_PUBLISHED(TOptionSelectorWindow, TCustomForm)
public:
  explicit TOptionSelectorWindow(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  TDizCustomToolBar* VivIzizEzu() const { return FVivIzizEzu; }
  void SetVivIzizEzu(TDizCustomToolBar* Value) { FVivIzizEzu = Value; }
  TOptionSelectorPanel* OptionsPanel() const { return FOptionsPanel; }
  void SetOptionsPanel(TOptionSelectorPanel* Value) { FOptionsPanel = Value; }
  // Height GetVisibleHeight, width the panel's.
  void SetWindowSize();
  HWND GetParentWnd();
  bool HideOnDeActivate = true;
  TTimer* HideTimer() const { return FHideTimer; }

protected:
  void CreateParams(TCreateParams& Params) override;
  void DoHide() override;

private:
  // TTimer fires through the message loop, so this runs after the message that started it has
  // returned. Conditions seen back then may have changed and need testing again here.
  void HideTimerOnTime(TObject* Sender);
  TDizCustomToolBar* FVivIzizEzu = nullptr;
  TOptionSelectorPanel* FOptionsPanel = nullptr;
  TTimer* FHideTimer = nullptr;
};

// One of the two items of the content panel.
struct TSelectorItem {
  int Height = 20;
  int Width = 30;
  std::string Caption;
  // Empty until a layout step fills it, so a point test against it matches nothing before that.
  TRect Rect{0, 0, 0, 0};
};

// A row of the add/remove pop-ups; the children are owned.
class TVIEMenuItem {
public:
  explicit TVIEMenuItem(TVIEMenuItem* Parent = nullptr) : ParentItem(Parent) {}
  // The returned item stays owned by this one. Its address survives later calls of Add, because a
  // growing vector moves the unique_ptrs and not the items.
  TVIEMenuItem* Add();
  // Destroys the whole subtree, so pointers got from Add or Items dangle afterwards. Indexes kept
  // elsewhere, such as HotItem and PopupItem of a panel, are not reset by this.
  void Clear() { FItems.clear(); }
  int Count() const { return static_cast<int>(FItems.size()); }
  // A bad index throws std::out_of_range. That covers negatives too: -1, the "no item" value of
  // the panel, turns into the largest size_t and fails the check in at().
  TVIEMenuItem* Items(int Index) const { return FItems.at(size_t(Index)).get(); }
  bool HasChildren() const { return !FItems.empty(); }
  bool Enabled = true;
  bool Visible = true;
  TRect Rect{0, 0, 0, 0};
  // Back pointer without ownership; null for a root item.
  TVIEMenuItem* ParentItem;
  int Height = 0, Width = 0;
  std::string Caption;
  bool Checked = false;
  bool AutoCheck = false;
  TControl* Control = nullptr;  // the control a check item stands for (not owned)

private:
  std::vector<std::unique_ptr<TVIEMenuItem>> FItems;
};

// Repeats the colour and gradient properties of TOptionSelectorPanel without sharing a base, has
// margins of 2 instead of 3 and knows no tool bar. A change of look meant for both families has to
// be made in both classes.
class TVIECustomPopupPanel : public TCustomPanel {
  LORM_PUBLISHED(TVIECustomPopupPanel, TCustomPanel)
public:
  explicit TVIECustomPopupPanel(TComponent* AOwner);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; }
  TColor WindowBorderColor() const { return FWindowBorderColor; }
  void SetWindowBorderColor(TColor Value) { FWindowBorderColor = Value; }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value) { FGradientDirection = Value; }
  int MarginX = 2;
  int MarginY = 2;
  virtual int GetVisibleHeight() { return Height(); }

protected:
  void Paint() override;
  TColor FColorTo = clNone;
  TColor FWindowBorderColor = TColor(0x808080);
  TGradientDirection FGradientDirection = gdHorizontal;
};

class TVIEPopupPanel : public TVIECustomPopupPanel {
  LORM_CLASS(TVIEPopupPanel, TVIECustomPopupPanel)
public:
  explicit TVIEPopupPanel(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  TVIEMenuItem* Items() const { return FItems; }
  // The panel keeps a raw pointer, so the tree must outlive its use here or be replaced first.
  void SetItems(TVIEMenuItem* Value);
  TCustomRadUdirEtyler* RadUdirEtyler() const { return FRadUdirEtyler; }
  void SetRadUdirEtyler(TCustomRadUdirEtyler* Value) { FRadUdirEtyler = Value; }
  // Whether one of the items shown checks itself when chosen.
  bool IsAnyAutoCheckItem() const {
    // FItems is tested before Count() is called, so a panel without items gives false. Just the
    // direct children are looked at, and Visible and Enabled play no part: a hidden row with
    // AutoCheck still counts.
    for (int i = 0; FItems && i < FItems->Count(); ++i)
      if (FItems->Items(i)->AutoCheck) return true;
    return false;
  }
  int ItemHeight = 24;
  // Index into the children of Items, with -1 for none; PopupItem uses the same convention.
  // Assigning the field directly bypasses SetHotItem.
  int HotItem = -1;
  int PopupItem = -1;
  bool ShowImageBar = false;
  bool ShowIconBar = false;
  int ImageBarSize = 20;
  TColor ImageBarColor = TColor(0x808080);
  TColor ImageBarColorTo = clNone;
  void ArrangeItems();
  void SetHotItem(int Index);
  int IndexOfItemAt(int X, int Y) const;
  void InvalidateItem(int Index);
  void DrawAllItems();
  void DrawItem(int Index);
  void ShowItemPopup();
  void HideItemPopup();
  void ToggleCheck(int Index);
  void ItemClick(int Index);
  void BeforeHide();
  TVIEPopupWindow* ItemPopup() const { return FItemPopup; }

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void OnItemPopupHide(TObject* Sender);
  void OnItemPopupDeActivateHide(TObject* Sender);
  TVIEMenuItem* FItems = nullptr;
  TCustomRadUdirEtyler* FRadUdirEtyler = nullptr;
  // Null until an item pop-up exists, so users of ItemPopup() must test it.
  TVIEPopupWindow* FItemPopup = nullptr;
};

class TVIEPopupWindow : public TCustomForm {
  LORM_PUBLISHED(TVIEPopupWindow, TCustomForm)
public:
  explicit TVIEPopupWindow(TComponent* AOwner);
  ~TVIEPopupWindow() override;
  void WndProc(TMessage& Message) override;
  TDizCustomToolBar* VivIzizEzu() const { return FVivIzizEzu; }
  void SetVivIzizEzu(TDizCustomToolBar* Value) { FVivIzizEzu = Value; }
  TVIEPopupPanel* PopupPanel() const { return FPanel; }
  // Lends the root out; the window keeps ownership and the tree dies with it.
  TVIEMenuItem* RootItem() const { return FRoot.get(); }
  void CreateItems();
  void SetWindowSize();
  void HidePopup();
  HWND GetParentWnd();
  bool HideOnDeActivate = true;
  // Separate from the form's own hide event, which lets an opener handle the two cases
  // differently; the panels below and above declare a pair of handlers for this.
  TNotifyEvent OnDeActivateHide;

private:
  void HideTimerOnTime(TObject* Sender);
  TDizCustomToolBar* FVivIzizEzu = nullptr;
  TVIEPopupPanel* FPanel = nullptr;
  // Members are destroyed before the base class, so the tree is already gone while the TCustomForm
  // destructor runs. A panel still alive at that point must not read its items.
  std::unique_ptr<TVIEMenuItem> FRoot;
  TTimer* FHideTimer = nullptr;
};

// The content of the option window: the hidden controls in rows, a separator line, the
// options item and the add/remove item.
class TControlSelectorPanel : public TOptionSelectorPanel {
  LORM_CLASS(TControlSelectorPanel, TOptionSelectorPanel)
public:
  explicit TControlSelectorPanel(TComponent* AOwner);
  ~TControlSelectorPanel() override;
  void WndProc(TMessage& Message) override;

  int AddControl(TControl* Control);
  TVivIzizEzuSeparator* AddCopySeparator(TVivIzizEzuSeparator* Separator);
  void RemoveListedControl(TControl* Control);
  // Empties the list and its lookup set together so that they stay in step. The controls
  // themselves are not freed, and FSeparators is left as it is.
  void ClearControls() {
    FControls.clear();
    FListed.clear();
  }
  int ControlListCount() const { return static_cast<int>(FControls.size()); }
  TControl* ListedControl(int Index) const { return FControls.at(size_t(Index)); }
  void ArrangeControls();
  void ReSetButtonSize();
  bool IsEmpty() const;
  void DoHide() override;
  // True as soon as one of the two is set: a customizer without a menu is enough, and with both
  // null the result is false.
  bool GetShowOptionsBtn() const { return FOptionsMenu || FCustomizer; }
  bool ShowAddAndRemoveBtn() const { return FShowAddAndRemoveBtn; }
  void SetShowAddAndRemoveBtn(bool Value) { FShowAddAndRemoveBtn = Value; }
  TComponent* OptionsMenu() const { return FOptionsMenu; }
  void SetOptionsMenu(TComponent* Value) { FOptionsMenu = Value; }
  TComponent* Customizer() const { return FCustomizer; }
  void SetCustomizer(TComponent* Value) { FCustomizer = Value; }
  // The caption of the item is the only storage for this text, so the reference follows later
  // changes and is valid as long as the panel.
  const std::string& GetTextAutoOptionMenu() const { return FAddRemove.Caption; }
  void SetTextAutoOptionMenu(const std::string& Text);
  const std::string& GetTextOptionMenu() const { return FOptions.Caption; }
  void SetTextOptionMenu(const std::string& Text);
  const TSelectorItem& AddRemoveItem() const { return FAddRemove; }
  const TSelectorItem& OptionsItem() const { return FOptions; }
  bool AddRemoveHot() const { return FAddRemoveHot; }
  bool AddRemoveDown() const { return FAddRemoveDown; }
  void ShowAddAndRemovePopup();
  void HideAddAndRemovePopup();
  void ShowOptionsBtnPopup();
  // Does nothing, so calling it leaves a shown customize window open.
  void HideOptionsBtnPopup() {}
  TVIEPopupWindow* AddAndRemovePopup() const { return FAddRemovePopup; }
  TOptionSelectorWindow* CustomizeWindow() const { return FCustomizeWindow; }
  TColor ItemColorDown = TColor(0x808080);
  // TColor stores blue, green, red from the high byte down, so this is red 0xB6, green 0xBD, blue
  // 0xD2: a light greyish blue.
  TColor ItemColorHot = TColor(0xD2BDB6);
  TColor ItemColorDownTo = clNone;
  TColor ItemColorHotTo = clNone;
  TColor ItemTextColorHot = clWhite;
  TColor ItemTextColor = clBlack;
  TColor ItemTextColorDown = clBlack;
  int SeparatorSize = 8;

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;

private:
  // Both items share one type, so the AddRemove flag tells the painting code which of them it was
  // given.
  void PaintItem(const TSelectorItem& Item, bool Hot, bool Down, bool AddRemove);
  void OnAddAndRemoveWindowHide(TObject* Sender);
  void OnAARWindowDeActivateHide(TObject* Sender);
  void OnCustomizeOptionWindowHide(TObject* Sender);
  void TimerOnTime(TObject* Sender);
  std::deque<TControl*> FControls;  // in display order; a deque, as controls leave from its front
  // Companion of FControls for membership tests; whatever adds to or removes from one has to do
  // the same to the other.
  TPtrSet FListed;
  // Raw pointers: dropping an entry does not free the separator.
  std::vector<TVivIzizEzuSeparator*> FSeparators;
  TSelectorItem FAddRemove, FOptions;
  bool FAddRemoveHot = false, FAddRemoveDown = false;
  bool FOptionsHot = false, FOptionsDown = false;
  bool FShowAddAndRemoveBtn = true;
  TComponent* FOptionsMenu = nullptr;
  TComponent* FCustomizer = nullptr;
  TTimer* FWatchTimer = nullptr;
  bool FInternalHiding = false;
  // This pointer and the two after it start as null, and the accessors return them unchecked, so
  // callers have to test the result.
  TVIEPopupWindow* FAddRemovePopup = nullptr;
  TCustomizeOption* FCustomizeOption = nullptr;
  TOptionSelectorWindow* FCustomizeWindow = nullptr;
};

// The one entry of the options pop-up that starts the customizer.
class TCustomizeOption : public TOptionSelectorPanel {
  LORM_CLASS(TCustomizeOption, TOptionSelectorPanel)
public:
  explicit TCustomizeOption(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  const std::string& Text() const { return FText; }
  // Does not resize anything; call UpDateSize afterwards if the panel is to fit the new text.
  void SetText(const std::string& Value) { FText = Value; }
  void UpDateSize();
  // Returned by value from a const method with no stored rectangle behind it, so painting and
  // mouse handling can both ask for the current one.
  TRect GetCustomizeBtnRect() const;
  bool Hot() const { return FHot; }
  bool Down() const { return FDown; }

protected:
  void Paint() override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  std::string FText = "Customize";
  bool FHot = false, FDown = false;
};

}  // namespace VivIzizEzu

using VivIzizEzu::TControlSelectorPanel;
using VivIzizEzu::TCustomizeOption;
using VivIzizEzu::TOptionSelectorPanel;
using VivIzizEzu::TOptionSelectorWindow;
using VivIzizEzu::TSelectorItem;
using VivIzizEzu::TVIECustomPopupPanel;
using VivIzizEzu::TVIEMenuItem;
using VivIzizEzu::TVIEPopupPanel;
using VivIzizEzu::TVIEPopupWindow;
