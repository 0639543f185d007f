/*
 * Declares a self-painted control and the objects it is built from, as a chain of ownership: the
 * bar holds the collection, the collection its panels, and a panel its progress settings and its
 * hint. Plain back pointers run the other way, so a change made deep down can travel up. A
 * progress setter ends in Changed, a panel reports through the collection-item mechanism, and the
 * collection overrides Update to receive that report. Mouse and paint state in the bar is kept as
 * panel indexes, with -1 for none, so it has meaning only against the current order of the
 * collection.
 */
#pragma once
// DizOfficeStatusBar: the office-look status bar. Its panels (an owned collection) show
// mark-up, text, the time or date, key states, a progress gauge, images or an animation;
// a 100 ms window timer (identifier 111) keeps clock, key-state, blinking and animation
// panels current; the colours come from a status-bar styler (the bar's own internal one
// when none is named). The unit's drawing primitives (gradients, the panel background,
// the gauge, single-line text with end or path ellipsis) are in namespace
// DizOfficeStatusBar.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DizGDIP.h"
#include "foundation/DizHintInfo.h"
#include "foundation/PictureContainer.h"
#include "office/DizOfficeStatusBarStylers.h"
#include "platform/rtl/Classes.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

// Both names are needed before their classes are complete: TProgressStyle keeps a panel pointer,
// and the panel returns a bar pointer.
class TDizOfficeStatusBar;
class TDizOfficeStatusPanel;

namespace DizOfficeStatusBar {
// The values follow from the order, psHTML being 0, psProgress 8 and psFileEllipsText 13.
// Inserting a name in the middle renumbers those after it, so anything that keeps the plain number
// would then select another style.
enum TDizOfficeStatusPanelStyle {
  psHTML, psText, psOwnerDraw, psTime, psDate, psNumLock, psCapsLock, psScrollLock, psProgress, psImage, psImageList,
  psAnimation, psEllipsText, psFileEllipsText
};
enum TDizOfficeStatusPanelBevel { pbNone, pbLowered, pbRaised };
enum TPanelAppearanceStyle { psLight, psDark };
enum TProgressIndication { piPercentage, piAbsolute, piNone };
enum TGaugeOrientation { goHorizontal, goVertical };

// Plain input for the gauge drawing, independent of any panel. The literal colours are TColor
// values, with blue in the high byte and red in the low one: 0x53A9FF is red FF, green A9, blue
// 53, an orange.
struct TGaugeSettings {
  TColor Level0Color = clLime, Level0ColorTo = 0xE1FFE1, Level1Color = clYellow, Level1ColorTo = 0xCAFFFF;
  TColor Level2Color = 0x53A9FF, Level2ColorTo = 0xA8D3FF, Level3Color = clRed, Level3ColorTo = 0xCACAFF;
  int Level1Perc = 70, Level2Perc = 90;
  TColor BorderColor = clBlack;
  bool ShowBorder = false, Stacked = false, ShowPercentage = true;
  // A bare pointer that is null by default; the struct neither creates nor frees a font, so the
  // one set here must outlive the drawing call.
  TFont* Font = nullptr;
  bool CompletionSmooth = false, ShowGradient = true;
  int Steps = 11;
  int Position = 0;
  TColor BackGround = clNone;
  TGaugeOrientation Orientation = goHorizontal;
  bool ValueIsPercentage = true;
  std::string Suffix, Prefix, Text;
};

void DrawRectangle(TCanvas* Canvas, const TRect& R, TColor Color);
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal);
// Percent of Color1 with the rest of Color2; 100 or more gives Color1, 0 or less Color2.
TColor BlendColor(TColor Color1, TColor Color2, int Percent);
void DrawTwoPartGradient(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor);
void DivideInSegment(TCanvas* Canvas, const TRect& R, int Position, const TGaugeSettings& Settings,
                     const TRect& GaugeRect, TBitmap* Bitmap);
// The percentage a gauge shows for Position within Min..Max (Position is kept inside the
// range; an empty range shows 0).
int GaugePercent(int Min, int Max, int Position);
// Value is the percentage; it is limited to 0..100.
void DrawGauge(TCanvas* Canvas, TRect R, int Value, const TGaugeSettings& Settings);
// Text is taken by value, so shortening it for an ellipsis cannot alter the caller's string.
// TextRect is a writable reference and can carry a rectangle back to the caller.
void DrawPanelText(TCanvas* Canvas, TAlignment Alignment, UINT Format, const TRect& DrawRect, std::string Text,
                   TFont* Font, bool Enabled, bool Draw, TAntiAlias AntiAlias, bool Ellipsis, TRect& TextRect);
// Shortens Path from the left ("...\") until its canvas width fits MaxWidth.
std::string FitPathToWidth(const std::string& Path, TCanvas* Canvas, int MaxWidth);
// The same with the width measured by Width, as the text will be drawn.
std::string FitPathToWidth(const std::string& Path, const std::function<double(const std::string&)>& Width,
                           double MaxWidth);
// Works in place: the argument is both input and result, unlike FitPathToWidth, which leaves its
// path alone and returns a new string.
void DropFirstFolder(std::string& Folder);
bool IsVectorFont(TCanvas* Canvas);
}  // namespace DizOfficeStatusBar

// ---------------------------------------------------------------------------------------
class TProgressStyle : public TPersistent {
  LORM_PUBLISHED(TProgressStyle, TPersistent)
public:
  // FPanel may be null, so a style object can exist without belonging to a panel, for instance as
  // a holder of settings to assign from.
  explicit TProgressStyle(TDizOfficeStatusPanel* APanel = nullptr) : FPanel(APanel) {}
  // Copies every setting (without a repaint); another class raises EInvalidCast.
  void Assign(TPersistent* Source) override;

// One use makes a getter, a setter and a private field: (int, Max, 100) gives Max(), SetMax(int)
// and FMax = 100. The closing "public:" is needed because the field switches the section to
// private, which would otherwise hide the members of the next use. The setter neither compares nor
// limits: storing the same value again still calls Changed, and with Max at 100 a Position of 150
// is kept as 150.
#define LORM_PROGRESS_VALUE(Type, Name, Init) \
  Type Name() const { return F##Name; }       \
  void Set##Name(Type Value) {                \
    F##Name = Value;                          \
    Changed();                                \
  }                                           \
                                              \
private:                                      \
  Type F##Name = Init;                        \
                                              \
public:
  // The defaults that also occur in TGaugeSettings have the same values there, so a change to one
  // set belongs in the other too. Min, Max and Indication exist only here, as the gauge drawing
  // takes a finished percentage.
  LORM_PROGRESS_VALUE(TColor, BackGround, clNone)
  LORM_PROGRESS_VALUE(DizOfficeStatusBar::TProgressIndication, Indication, DizOfficeStatusBar::piPercentage)
  LORM_PROGRESS_VALUE(int, Min, 0)
  LORM_PROGRESS_VALUE(int, Max, 100)
  LORM_PROGRESS_VALUE(int, Position, 0)
  LORM_PROGRESS_VALUE(TColor, Level0Color, clLime)
  LORM_PROGRESS_VALUE(TColor, Level0ColorTo, TColor(0xE1FFE1))
  LORM_PROGRESS_VALUE(TColor, Level1Color, clYellow)
  LORM_PROGRESS_VALUE(TColor, Level1ColorTo, TColor(0xCAFFFF))
  LORM_PROGRESS_VALUE(TColor, Level2Color, TColor(0x53A9FF))
  LORM_PROGRESS_VALUE(TColor, Level2ColorTo, TColor(0xA8D3FF))
  LORM_PROGRESS_VALUE(TColor, Level3Color, clRed)
  LORM_PROGRESS_VALUE(TColor, Level3ColorTo, TColor(0xCACAFF))
  LORM_PROGRESS_VALUE(int, Level1Perc, 70)
  LORM_PROGRESS_VALUE(int, Level2Perc, 90)
  LORM_PROGRESS_VALUE(TColor, BorderColor, clBlack)
  LORM_PROGRESS_VALUE(bool, ShowBorder, false)
  LORM_PROGRESS_VALUE(bool, Stacked, false)
  LORM_PROGRESS_VALUE(bool, ShowPercentage, true)
  LORM_PROGRESS_VALUE(bool, CompletionSmooth, false)
  LORM_PROGRESS_VALUE(bool, ShowGradient, true)
  LORM_PROGRESS_VALUE(std::string, Suffix, "")
  LORM_PROGRESS_VALUE(std::string, Prefix, "")
#undef LORM_PROGRESS_VALUE

private:
  // The common end of the generated setters, and so the one place where a changed setting can be
  // passed on to the panel.
  void Changed();
  // Not owned. When the style sits in a panel's FProgress, the panel destroys the style, so the
  // pointer stays valid for the style's whole life.
  TDizOfficeStatusPanel* FPanel;
};

// One cell of the bar. The fields of every style are present at once and FStyle selects between
// them, so switching style does not need another object. The progress settings and the hint are
// owned; the animation image list is only referred to.
class TDizOfficeStatusPanel : public TCollectionItem {
  LORM_PUBLISHED(TDizOfficeStatusPanel, TCollectionItem)
public:
  explicit TDizOfficeStatusPanel(TCollection* Collection);
  ~TDizOfficeStatusPanel() override;
  void Assign(TPersistent* Source) override;
  std::string DisplayName() const override;

  // The panel has no field for its bar; the collection is what keeps that pointer, in FBar.
  TDizOfficeStatusBar* Bar() const;
  // One step of the gauge, stopping at Max.
  void StepIt();
  // The indexes are integers to callers but are held in a string list, so both accessors have to
  // convert between the two forms.
  int GetImageIndexes(int Index) const;
  void SetImageIndexes(int Index, int Value);
  // Empties the list and nothing else: neither Change nor ItemChanged is called from here.
  void ClearImageIndexes() { FImageIndexes.Clear(); }
  int ImageCount() const { return FImageIndexes.Count(); }
  // A plain field, so storing a new frame number runs no setter; whoever advances it must also
  // have the panel repainted.
  int AnimationFrame = 0;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool Animated() const { return FAnimated; }
  void SetAnimated(bool Value);
  TCustomImageList* AnimationImages() const { return FAnimationImages; }
  void SetAnimationImages(TCustomImageList* Value);
  int AnimationDelay() const { return FAnimationDelay; }
  void SetAnimationDelay(int Value);
  DizOfficeStatusBar::TPanelAppearanceStyle AppearanceStyle() const { return FAppearanceStyle; }
  void SetAppearanceStyle(DizOfficeStatusBar::TPanelAppearanceStyle Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool Button() const { return FButton; }
  void SetButton(bool Value);
  const std::string& DateFormat() const { return FDateFormat; }
  void SetDateFormat(const std::string& Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  int HTMLOffsetX() const { return FHTMLOffsetX; }
  void SetHTMLOffsetX(int Value);
  int HTMLOffsetY() const { return FHTMLOffsetY; }
  void SetHTMLOffsetY(int Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  int MinWidth() const { return FMinWidth; }
  // Stores the limited value without calling Change, so a new minimum does not by itself start a
  // layout or a repaint.
  void SetMinWidth(int Value) { FMinWidth = ClampCoordinate(Value); }
  TProgressStyle* Progress() const { return FProgress.get(); }
  void SetProgress(TProgressStyle* Value);
  DizOfficeStatusBar::TDizOfficeStatusPanelStyle Style() const { return FStyle; }
  void SetStyle(DizOfficeStatusBar::TDizOfficeStatusPanelStyle Value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  const std::string& TimeFormat() const { return FTimeFormat; }
  void SetTimeFormat(const std::string& Value);
  int Width() const { return FWidth; }
  // Whether some panel of any bar has a negative width.
  static bool AnyNegativeWidth();
  // A width below zero is a state that AnyNegativeWidth looks for, so code reading Width() should
  // not take it to be at least 0.
  void SetWidth(int Value);
  TDizHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  // Copies the contents into the panel's own hint object. Value still belongs to the caller, and
  // pointers obtained from OfficeHint() stay valid.
  void SetOfficeHint(TDizHintInfo* Value) { FOfficeHint->Assign(Value); }
  DizOfficeStatusBar::TDizOfficeStatusPanelBevel Bevel() const { return FBevel; }
  void SetBevel(DizOfficeStatusBar::TDizOfficeStatusPanelBevel Value);
  // Reading order: the bar's while ParentBiDiMode is on.
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  // True only when the panel has a reading order of its own. An inherited one need not be saved,
  // because it is taken from the bar again.
  bool IsBiDiModeStored() const { return !FParentBiDiMode; }
  void ParentBiDiModeChanged();
  bool UseRightToLeftReading() const;
  bool UseRightToLeftAlignment() const;

private:
  void Change();
  // Forwards to the collection item's Changed. By the VCL rule, false makes the collection call
  // Update with this item, and true makes it call Update with null, meaning that the whole
  // collection is affected.
  void ItemChanged(bool AllItems) { Changed(AllItems); }
  TAlignment FAlignment = taLeftJustify;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  bool FAnimated = false;
  // The list lives elsewhere, so this must be set back to null when the list is destroyed, or it
  // would dangle.
  TCustomImageList* FAnimationImages = nullptr;
  int FAnimationDelay = 0;
  DizOfficeStatusBar::TPanelAppearanceStyle FAppearanceStyle = DizOfficeStatusBar::psLight;
  bool FAutoSize = false;
  bool FButton = false;
  std::string FDateFormat;
  bool FEnabled = true;
  int FHTMLOffsetX = 2, FHTMLOffsetY = 2;
  // Zero is the first image of a list, so -1 has to stand for no image.
  int FImageIndex = -1;
  int FMinWidth = 20;
  std::unique_ptr<TProgressStyle> FProgress;
  DizOfficeStatusBar::TDizOfficeStatusPanelStyle FStyle = DizOfficeStatusBar::psHTML;
  std::string FText;
  std::string FTimeFormat;
  int FWidth = 50;
  std::unique_ptr<TDizHintInfo> FOfficeHint;
  DizOfficeStatusBar::TDizOfficeStatusPanelBevel FBevel = DizOfficeStatusBar::pbNone;
  TStringList FImageIndexes;
};

// A typed layer over the general collection. The casts in Add and Items are unchecked and hold
// only as long as the base creates every item as a TDizOfficeStatusPanel.
class TDizOfficeStatusPanels : public TOwnedCollection {
  LORM_CLASS(TDizOfficeStatusPanels, TOwnedCollection)
public:
  explicit TDizOfficeStatusPanels(TDizOfficeStatusBar* Bar);
  TDizOfficeStatusPanel* Add() { return static_cast<TDizOfficeStatusPanel*>(TCollection::Add()); }
  TDizOfficeStatusPanel* Items(int Index) const { return static_cast<TDizOfficeStatusPanel*>(TCollection::Items(Index)); }
  // Overwrites the settings of the existing panel instead of replacing the object, so the panel's
  // address and place stay the same. Index must name a panel that is already there.
  void SetItem(int Index, TDizOfficeStatusPanel* Value) { Items(Index)->Assign(Value); }
  TDizOfficeStatusBar* Bar() const { return FBar; }
  // The test is required: calling an empty std::function throws.
  void Change() {
    if (OnChange) OnChange(this);
  }
  TNotifyEvent OnChange;

protected:
  // Called by the base collection after a change. Item is the changed panel, or null when panels
  // were added, removed or changed as a group, so it must be tested before use.
  void Update(TCollectionItem* Item) override;

private:
  // Not owned; the bar owns this collection through FPanels and therefore outlives it.
  TDizOfficeStatusBar* FBar;
};

// The hidden control that carries a panel's office hint to the hint machinery.
class TDummyHintControl : public TControl {
  LORM_PUBLISHED(TDummyHintControl, TControl)
public:
  explicit TDummyHintControl(TComponent* AOwner);
  TDizHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TDizHintInfo* Value) { FOfficeHint->Assign(Value); }

private:
  std::unique_ptr<TDizHintInfo> FOfficeHint;
};

using TDrawPanelEvent = std::function<void(TDizOfficeStatusBar* StatusBar, TDizOfficeStatusPanel* Panel, const TRect& Rect)>;
using TPanelClick = std::function<void(TObject* Sender, int PanelIndex)>;
using TStatusAnchorClick = std::function<void(TObject* Sender, const std::string& Anchor)>;

// ---------------------------------------------------------------------------------------
class TDizOfficeStatusBar : public TCustomControl {
  LORM_PUBLISHED(TDizOfficeStatusBar, TCustomControl)
public:
  // Timer identifiers are distinct per window. Another SetTimer on this handle with the same
  // number would replace this timer instead of adding one.
  static constexpr UINT_PTR kTimerId = 111;

  explicit TDizOfficeStatusBar(TComponent* AOwner);
  ~TDizOfficeStatusBar() override;
  void WndProc(TMessage& Message) override;
  // The VCL calls this once the streamed properties have been read, so work that depends on
  // several of them together belongs here and not in single setters.
  void Loaded() override;
  // The VCL reports here that a linked component is being removed. The image lists, the picture
  // container and the styler are held as bare pointers, which must not be used after that.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Reverses the panels (the last takes the first's width, the first the rest).
  void FlipChildren(bool AllLevels);
  // A panel's alignment as drawn: right-justified when the bar lays out right to left.
  TAlignment PanelAlignment(const TDizOfficeStatusPanel* Panel) const;
  // The panel being resized at design time (-1: none).
  int DesignResizePanel() const { return FDesignResizePanel; }

  // Layout (client pixels).
  TRect GetPanelRect(int Index);
  // One pixel is left free on each side: a bar of 300 by 20 gives {1, 1, 299, 19}, which is 298 by
  // 18. Below 2 pixels in either direction the rectangle is inverted, with its end before its
  // start.
  TRect GetSimplePanelRect() { return TRect{1, 1, Width() - 1, Height() - 1}; }
  int PanelFixedSize();
  int GetPanel(int X);
  int OnPanelBorder(int X);
  int IndexOfPanel(TDizOfficeStatusPanel* Panel) const;
  bool HasSizeGrip();
  virtual bool ParentCanSize();

  void InvalidatePanel(int Index);
  void UpdatePanel(int Index, bool Repaint);
  // The argument has no influence; any value marks the whole bar for repainting, which happens
  // later with the paint message.
  void UpdateMe(int Change) { Invalidate(); }
  virtual void UpdateStatusBar();
  void AutoSizePanels();
  void RemoveStyler();
  // The styler is being destroyed: the internal styler takes over.
  void StylerDestroyed(TCustomDizOfficeStatusBarStyler* Styler);
  // The styler in use, as opposed to Styler(), which returns the assigned one and can be null.
  // Code that needs colours should ask this one.
  TCustomDizOfficeStatusBarStyler* CurrentStyler() const { return FCurrentStyler; }
  int TickCounter() const { return FTickCounter; }
  int HotPanel() const { return FHotPanel; }
  int DownPanel() const { return FDownPanel; }
  std::string IsAnchor(int X, int Y);
  std::string GetVersion() const { return "1.3.0.0"; }
  // Discards its argument, so writing the version changes nothing. The text and number forms are
  // separate literals that must be changed together: the bytes 01, 03, 00, 00 match 1.3.0.0.
  void SetVersion(const std::string&) {}
  uint32_t GetVersionNr() const { return 0x01030000; }

  bool AnchorHint = false;
  bool AutoHint = false;
  TAntiAlias AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TDizOfficeStatusPanels* Panels() const { return FPanels.get(); }
  // Copies the panels and keeps the bar's own collection. A collection's Assign clears the old
  // items first, so panel pointers taken before this call are no longer valid.
  void SetPanels(TDizOfficeStatusPanels* Value) { FPanels->Assign(Value); }
  TPictureContainer* PictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(TPictureContainer* Value);
  bool SimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const std::string& SimpleText() const { return FSimpleText; }
  void SetSimpleText(const std::string& Value);
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  int StretchPanel() const { return FStretchPanel; }
  void SetStretchPanel(int Value);
  TCustomDizOfficeStatusBarStyler* Styler() const { return FStyler; }
  void SetStyler(TCustomDizOfficeStatusBarStyler* Value);
  // Assigning this field does not invalidate the bar, so a new colour shows only at the next
  // repaint.
  TColor URLColor = clBlue;
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);

  // The handlers are std::function objects that start empty, so each has to be tested before it is
  // called.
  TDrawPanelEvent OnDrawPanel;
  TNotifyEvent OnHint;
  TPanelClick OnPanelClick, OnPanelDblClick, OnPanelRightClick;
  TStatusAnchorClick OnAnchorClick, OnAnchorEnter, OnAnchorExit;

protected:
  void Paint() override;
  // Runs for each new window handle, and the VCL may recreate the handle during the control's
  // life. A window timer belongs to one handle, so it does not carry over to the next.
  void CreateWnd() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Virtual, so a descendant can change how a single panel is drawn while DrawAllPanels keeps the
  // walk over the panels.
  virtual void DrawPanel(TDizOfficeStatusPanel* Panel, const TRect& R);
  virtual bool DoHint();
  // With AutoHint and no OnHint handler, a hint action's text is shown in the bar.
  bool ExecuteAction(TBasicAction* Action) override;
  void DrawAllPanels();
  void DrawPanelBackGround(TDizOfficeStatusPanel* Panel, const TRect& R);
  void DrawSimplePanel();
  void DrawSizeGrip(const TRect& R);
  void DrawFrameCorners();
  // The mark-up engine with the bar's fixed arguments; Mode 0 draws, 1 measures, 2 hit-tests.
  bool MarkupCall(const std::string& Text, const TRect& R, int Mode, int X, int Y, std::string& Anchor, int& Width);
  void SyncToSystemFont();
  // GetPanelRect of every panel, in one pass.
  std::vector<TRect> PanelRects();
  // The panel being painted (-1 outside DrawAllPanels).
  int FPaintIndex = -1;
  // Index is passed by reference, so the call can change the caller's variable, such as one of the
  // stored panel indexes.
  void UpdateState(int& Index, int P, int Y);

private:
  // These pairs merely read and write the public fields. A side effect added to a setter here
  // would be missed by code that assigns the field directly.
  bool GetAnchorHint() const { return AnchorHint; }
  void SetAnchorHint(bool Value) { AnchorHint = Value; }
  bool GetAutoHint() const { return AutoHint; }
  void SetAutoHint(bool Value) { AutoHint = Value; }
  TColor GetURLColor() const { return URLColor; }
  void SetURLColor(TColor Value) { URLColor = Value; }

  // Members are destroyed in reverse order of declaration, so unless the destructor releases them
  // earlier, the panels go while this styler still exists.
  std::unique_ptr<TCustomDizOfficeStatusBarStyler> FInternalStyler;
  // Null while no styler is assigned; FCurrentStyler is kept apart so that drawing need not make
  // that distinction.
  TCustomDizOfficeStatusBarStyler* FStyler = nullptr;
  TCustomDizOfficeStatusBarStyler* FCurrentStyler = nullptr;
  std::unique_ptr<TDizOfficeStatusPanels> FPanels;
  // A bare pointer, as the control takes an owner in its constructor and a component owner frees
  // what it owns; a smart pointer here would then free it a second time.
  TDummyHintControl* FHintControl = nullptr;
  TAntiAlias FAntiAlias = aaClearType;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  TPictureContainer* FPictureContainer = nullptr;
  bool FSimplePanel = false;
  std::string FSimpleText;
  bool FSizeGrip = true;
  int FStretchPanel = -1;
  bool FUseSystemFont = true;
  // Zero means no timer, which is also what SetTimer returns on failure.
  UINT_PTR FTimer = 0;
  int FTickCounter = 0;
  // These are positions, not pointers. If FHotPanel is 2 and panel 0 is removed, 2 now names the
  // panel that used to be 3, so they need resetting or checking against the count when panels come
  // or go.
  int FHotPanel = -1, FDownPanel = -1, FLastHintPanel = -1;
  // Design time: the mouse at the last hit test, and a panel border drag.
  TPoint FDesignMouse{-1, -1};
  // The three belong together: the start position and start width have meaning only while the
  // panel index is not -1.
  int FDesignResizePanel = -1, FDesignResizeX = 0, FDesignResizeWidth = 0;
  std::string FLastAnchor;
};
