/*
 * Ties together settings objects that hold look and geometry, a styler that can serve several
 * pagers, and a pager with its pages. A settings setter stores its value and raises OnChange,
 * which is how the owner learns that it has to lay out or repaint. For layout, page captions and
 * pictures become tab lengths, lengths become rectangles along the strip, and painting and hit
 * testing work from those rectangles. Measured text and lengths are cached, so a change that
 * affects a tab's size must also drop the cached value. Pages and pager are friends and share
 * private state, and the hot, pressed and active tabs are kept as positions in the pager's page
 * list.
 */
#pragma once
// The office pager: a strip of tabs over a stack of pages, painted in an office look taken
// from a pager styler, with close, page-list and scroll glow buttons, keyboard and mouse
// page switching, hover glow and key tips.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DizGDIP.h"
#include "foundation/DizHintInfo.h"
#include "foundation/GDIPicture.h"
#include "menus/DovAvarOrodez.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/DragDock.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Menus.h"

// Named ahead because the two classes point at each other: a page keeps its pager in FPager, and
// the pager keeps its pages in FPages.
class TZorOzirazIrezi;
class TDizOfficePage;

// Enumerations, look classes and drawing helpers of the pager; other units have their own
// classes of the same names.
namespace ZorOzirazIrezi {

// These enumerations are unscoped, so their values belong to the namespace itself: code outside
// writes ZorOzirazIrezi::tpTop, as the pager does for its default tab position.
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
enum TImagePosition { ipLeft, ipTop, ipRight, ipBottom };
enum TDizTabShape { tsRectangle, tsLeftRamp, tsRightRamp, tsLeftRightRamp };
enum TGradientDirection { gdHorizontal, gdVertical };
enum TCloseOnTabPos { cpRight, cpLeft };
using TTabRounding = int;  // 0..8

// Tab geometry settings.
class TPagerTabSettings : public TPersistent {
  LORM_PUBLISHED(TPagerTabSettings, TPersistent)
public:
  TPagerTabSettings() = default;
  void Assign(TPersistent* Source) override;
  // Raised after the field has been stored, so a handler reads the new value from Sender. It may
  // be left empty, in which case changes pass unannounced.
  TNotifyEvent OnChange;

// Expects the class to have a field named F plus Name and a Changed method: ZOR_PROP(bool,
// WordWrap) yields WordWrap(), SetWordWrap() and uses FWordWrap. The early return on an equal
// value lets a handler write the same value back without starting an endless round of events. The
// macro serves three classes and is undefined after the last of them.
#define ZOR_PROP(Type, Name)                          \
  Type Name() const { return F##Name; }               \
  void Set##Name(Type Value) {                        \
    if (F##Name == Value) return;                     \
    F##Name = Value;                                  \
    Changed();                                        \
  }
// Sizes and margins are kept within the coordinate range, like a control's bounds.
#define ZOR_SIZE_PROP(Name)                           \
  int Name() const { return F##Name; }                \
  void Set##Name(int Value) {                         \
    Value = ClampCoordinate(Value);                   \
    if (F##Name == Value) return;                     \
    F##Name = Value;                                  \
    Changed();                                        \
  }
  // The value is clamped before it is compared, so setting something beyond the limit while the
  // field already holds the limit counts as no change and raises no event.
  ZOR_SIZE_PROP(LeftMargin)
  ZOR_SIZE_PROP(RightMargin)
  ZOR_SIZE_PROP(Height)
  ZOR_SIZE_PROP(StartMargin)
  ZOR_SIZE_PROP(EndMargin)
  ZOR_SIZE_PROP(Spacing)
  ZOR_SIZE_PROP(Width)
#undef ZOR_SIZE_PROP
  ZOR_PROP(bool, WordWrap)
  ZOR_PROP(TImagePosition, ImagePosition)
  ZOR_PROP(TTabRounding, Rounding)
  ZOR_PROP(TDizTabShape, Shape)
  ZOR_PROP(TAlignment, Alignment)

protected:
  // Passes the settings object itself as Sender, so one handler can be attached to several objects
  // and still tell them apart.
  void Changed() {
    if (OnChange) OnChange(this);
  }

private:
  // These initial values are put in without the setters, so building the object raises no
  // OnChange.
  int FLeftMargin = 4, FRightMargin = 4, FHeight = 26, FStartMargin = 4, FEndMargin = 0, FSpacing = 4, FWidth = 0;
  bool FWordWrap = false;
  TImagePosition FImagePosition = ipLeft;
  TTabRounding FRounding = 1;
  TDizTabShape FShape = tsRectangle;
  TAlignment FAlignment = taLeftJustify;
};

// Scroll state of the tab row.
class TPagerTabScroller {
public:
  // Min, Max and Position are plain numbers with no event behind them: whoever changes them must
  // also see to the repaint.
  int Min() const { return FMin; }
  int Max() const { return FMax; }
  int Position() const { return FPosition; }
  bool Visible() const { return FVisible; }
  // A minimum above the current maximum is ignored, not clamped, so the order of calls matters.
  // From the initial 0 and 0, SetMin(2) does nothing, while SetMax(5) followed by SetMin(2) gives
  // the range 2 to 5.
  void SetMin(int Value) {
    if (Value <= FMax) FMin = Value;
  }
  // The mirror rule: a maximum below the current minimum is dropped and the old one stays. To move
  // a range upwards set Max first, to move it downwards set Min first.
  void SetMax(int Value) {
    if (Value >= FMin) FMax = Value;
  }
  // Stored as given, with no look at Min and Max, so the caller works out a position that fits the
  // range.
  void SetPosition(int Value) { FPosition = Value; }
  void SetVisible(bool Value) { FVisible = Value; }
  // With Min 0 and Max 3, position 0 allows forward but not back, position 2 allows both, and
  // position 3 allows back but not forward. When Min, Max and Position are equal, both answers are
  // false.
  bool CanGoBack() const { return FMin < FPosition; }
  bool CanGoForward() const { return FPosition < FMax; }

private:
  int FMin = 0, FMax = 0, FPosition = 0;
  bool FVisible = false;
};

// Two-colour stepped gradient (the tab row's background); its setters always notify.
class TGradientBackground : public TPersistent {
  LORM_PUBLISHED(TGradientBackground, TPersistent)
public:
  TGradientBackground() = default;
  void Assign(TPersistent* Source) override;
  int Steps() const { return FSteps; }
  // There is no test for an equal value, so even SetSteps(64) on a fresh object raises OnChange. A
  // handler that sets one of these properties on the same object would therefore call itself again
  // without end.
  void SetSteps(int Value) { FSteps = Value; Changed(); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; Changed(); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; Changed(); }
  TGradientDirection Direction() const { return FDirection; }
  void SetDirection(TGradientDirection Value) { FDirection = Value; Changed(); }
  TNotifyEvent OnChange;

private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  int FSteps = 64;
  TColor FColor = clWhite, FColorTo = clBtnFace;
  TGradientDirection FDirection = gdHorizontal;
};

// The page background: an upper and a lower (mirror) gradient with a border.
class TVistaBackground : public TPersistent {
  LORM_PUBLISHED(TVistaBackground, TPersistent)
public:
  TVistaBackground() = default;
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;
  // Unlike TGradientBackground, these setters stay silent on an equal value. Each differing value
  // raises its own event, so changing both Color and ColorTo notifies twice.
  ZOR_PROP(int, Steps)
  ZOR_PROP(TColor, Color)
  ZOR_PROP(TColor, ColorTo)
  ZOR_PROP(TColor, ColorMirror)
  ZOR_PROP(TColor, ColorMirrorTo)
  ZOR_PROP(TColor, BorderColor)
  ZOR_PROP(TGDIPGradient, GradientMirror)
  ZOR_PROP(TGDIPGradient, Gradient)

private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  int FSteps = 64;
  // With these defaults the upper gradient runs from white to white and so looks flat, while the
  // mirror gradient runs from silver to white.
  TColor FColor = clWhite, FColorTo = clWhite, FColorMirror = clSilver, FColorMirrorTo = clWhite, FBorderColor = clGray;
  TGDIPGradient FGradientMirror = ggVertical, FGradient = ggVertical;
};

// Tab colours per state.
class TCustomTabAppearance : public TPersistent {
  LORM_PUBLISHED(TCustomTabAppearance, TPersistent)
public:
  // FBackGround and FFont must exist from construction on, since SetBackGround and SetFont use
  // them without testing for null.
  TCustomTabAppearance();
  ~TCustomTabAppearance() override;
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;
  // Kept apart from OnChange because a font can alter the length of a tab, which the pager caches,
  // whereas a colour cannot. The page has a separate handler for each of the two.
  TNotifyEvent OnFontChange;

  // Setting these one after another raises OnChange once per value that differs, so restyling all
  // the states of a tab can bring a long run of notifications.
  ZOR_PROP(TColor, BorderColor)
  ZOR_PROP(TColor, Color)
  ZOR_PROP(TColor, ColorTo)
  ZOR_PROP(TColor, ColorHot)
  ZOR_PROP(TColor, ColorHotTo)
  ZOR_PROP(TColor, ColorSelectedTo)
  ZOR_PROP(TColor, BorderColorDisabled)
  ZOR_PROP(TColor, BorderColorSelected)
  ZOR_PROP(TColor, ColorDisabled)
  ZOR_PROP(TColor, ColorDisabledTo)
  ZOR_PROP(TColor, ColorSelected)
  ZOR_PROP(TColor, ColorMirror)
  ZOR_PROP(TColor, ColorMirrorTo)
  ZOR_PROP(TColor, ColorMirrorHot)
  ZOR_PROP(TColor, ColorMirrorHotTo)
  ZOR_PROP(TGDIPGradient, GradientMirror)
  ZOR_PROP(TGDIPGradient, GradientMirrorHot)
  ZOR_PROP(TGDIPGradient, Gradient)
  ZOR_PROP(TGDIPGradient, GradientHot)
  ZOR_PROP(TColor, ColorMirrorDisabledTo)
  ZOR_PROP(TColor, ColorMirrorDisabled)
  ZOR_PROP(TColor, ColorMirrorSelectedTo)
  ZOR_PROP(TColor, ColorMirrorSelected)
  ZOR_PROP(TGDIPGradient, GradientSelected)
  ZOR_PROP(TGDIPGradient, GradientDisabled)
  ZOR_PROP(TGDIPGradient, GradientMirrorSelected)
  ZOR_PROP(TGDIPGradient, GradientMirrorDisabled)
  ZOR_PROP(TColor, TextColorDisabled)
  ZOR_PROP(TColor, TextColorSelected)
  ZOR_PROP(TColor, TextColor)
  ZOR_PROP(TColor, TextColorHot)
  ZOR_PROP(TColor, BorderColorSelectedHot)
  ZOR_PROP(TColor, BorderColorDown)

  // Plain fields: changing them notifies nobody; the pager shows them at its next paint.
  TColor BorderColorHot = clBlue;
  // TColor keeps red in its lowest byte, so 0x00FDF4ED means red ED, green F4 and blue FD. Read as
  // a web colour, red and blue would be swapped.
  TColor HighLightColorHot = 0x00FDF4ED;
  TColor ShadowColor = 0x00E8C7AE;
  TColor HighLightColorDown = 0x00FFFBD0;
  TColor HighLightColorSelected = 0x0063CCF8;
  TColor HighLightColorSelectedHot = 0x00BDFFFF;
  TColor HighLightColor = 0x00FFFABF;

  // The appearance keeps ownership: the pointer is good as long as the appearance lives, and the
  // caller must not delete it.
  TGradientBackground* BackGround() const { return FBackGround.get(); }
  // Value is handed to Assign and its pointer is not kept, so the caller still owns the object it
  // passed. SetFont works the same way.
  void SetBackGround(TGradientBackground* Value) { FBackGround->Assign(Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }

private:
  TColor FBorderColor = clBtnFace, FColor = clBtnFace, FColorTo = clWhite, FColorHot = clYellow, FColorHotTo = clNone,
         FColorSelectedTo = clBtnFace, FBorderColorDisabled = clNone, FBorderColorSelected = clBtnFace,
         FColorDisabled = clNone, FColorDisabledTo = clNone, FColorSelected = clWhite, FColorMirror = clWhite,
         FColorMirrorTo = clWhite, FColorMirrorHot = clNone, FColorMirrorHotTo = clNone;
  TGDIPGradient FGradientMirror = ggVertical, FGradientMirrorHot = ggVertical, FGradient = ggVertical,
                FGradientHot = ggVertical;
  TColor FColorMirrorDisabledTo = clNone, FColorMirrorDisabled = clNone, FColorMirrorSelectedTo = clWhite,
         FColorMirrorSelected = clWhite;
  TGDIPGradient FGradientSelected = ggVertical, FGradientDisabled = ggVertical, FGradientMirrorSelected = ggVertical,
                FGradientMirrorDisabled = ggVertical;
  TColor FTextColorDisabled = clWhite, FTextColorSelected = clBlue, FTextColor = clBlue, FTextColorHot = clBlue;
  TColor FBorderColorSelectedHot = clNone, FBorderColorDown = clNone;
  std::unique_ptr<TGradientBackground> FBackGround;
  std::unique_ptr<TFont> FFont;
};
#undef ZOR_PROP

// Adds no state or behaviour to its base. It is the concrete type that the styler and the pages
// hold and accept.
class TTabAppearance : public TCustomTabAppearance {
  LORM_PUBLISHED(TTabAppearance, TCustomTabAppearance)
public:
  TTabAppearance() = default;
};

// A list of references with range-checked access.
class TDbgList {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  // Takes the pointer as it is, so the same item can be entered twice and null is not refused.
  void Add(void* Item) { FItems.push_back(Item); }
  int IndexOf(void* Item) const;
  void Delete(int Index);
  void Remove(void* Item);
  void* GetItemsEx(int Index) const;
  void SetItemsEx(int Index, void* Value);

private:
  // The list does not own its items: the vector frees its own storage and nothing they point to,
  // so an item has to leave the list before it is destroyed. As the pointers are untyped, store
  // and look up an object through the same type. A pager has two base classes, and its address as
  // one of them may differ from its address as the other.
  std::vector<void*> FItems;
};

// Component states.
inline bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }
// This test and its two neighbours dereference C, so it must not be null.
inline bool IsDestroying(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }
inline bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }

// Colour and drawing routines of the pager.
ARGB ColorToARGB(TColor Color);
TColor BlendColor(TColor Color1, TColor Color2, int Percent);
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal);
int GetFileVersion(const std::string& FileName);
void DrawRoundRect(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int Width, int Height, int Radius);
void DrawRect(TGPGraphics* Graphics, TGPPen* Pen, int X, int Y, int Width, int Height);
int CanvasTextWidthW(TCanvas* Canvas, const std::u16string& Text);

// The two-part glow background of pages and square-style tabs.
void DrawVistaBackground(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient,
                         TGDIPGradient GradientMirror, bool RoundEdges, bool Extend, TTabPosition TabPosition);
// The outline of a shaped tab (caller frees).
TGPGraphicsPath* CreateTabPath(const TRect& R, TDizTabShape Shape, int Rounding, bool Rotate, TTabPosition TabPosition);
// Knows nothing of hover, selection or stylers: it paints the colours it is given. The choice
// between the states is made beforehand, as in the pager's GetTabColors, whose result has a
// matching field for each colour and gradient here.
void DrawVistaTab(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                  TColor ColorMirrorTo, TColor BorderColor, TGDIPGradient Gradient, TGDIPGradient GradientMirror,
                  bool Enabled, TDizTabShape Shape, bool Focused, int Rounding, bool Rotate, TTabPosition TabPosition);
// Measures (RealDraw off) or draws a caption; TextRect receives the occupied rectangle.
void DrawVistaText(TCanvas* Canvas, TAlignment Alignment, const TRect& R, const std::string& Caption,
                   const std::u16string& WideCaption, TFont* Font, bool Enabled, bool RealDraw, TAntiAlias AntiAlias,
                   TTabPosition TabPosition, bool Ellipsis, bool WordWrap, TRect& TextRect);
// Shortens a caption from its end until it fits (GDI measuring on the canvas).
std::string TrimCaption(TCanvas* Canvas, const std::string& Text, const TRect& R, bool Ellipsis,
                        TTabPosition TabPosition, bool WordWrap);

}  // namespace ZorOzirazIrezi

// The pager styler base: owns the tab, page and glow-button appearances and tells every
// pager it serves about their changes.
class TCustomZorOzirazIreziStyler : public TComponent {
  LORM_PUBLISHED(TCustomZorOzirazIreziStyler, TComponent)
public:
  // Must leave all three appearance objects in place, because the setters below call Assign on
  // them without a null check.
  explicit TCustomZorOzirazIreziStyler(TComponent* AOwner);
  ~TCustomZorOzirazIreziStyler() override;
  void Assign(TPersistent* Source) override;

  // The styler keeps a bare pointer to the control. Each registration therefore needs a matching
  // RemoveControl, or the control's removal notice, before the control dies.
  void AddControl(TControl* Control);
  void RemoveControl(TControl* Control);
  int ControlCount() const { return FControls.Count(); }
  // Virtual, so a derived styler can add its own work to a change. An override should still reach
  // the base method, or the served pagers are not told.
  virtual void Change(int Kind);

  ZorOzirazIrezi::TTabAppearance* TabAppearance() const { return FTabAppearance.get(); }
  void SetTabAppearance(ZorOzirazIrezi::TTabAppearance* Value) { FTabAppearance->Assign(Value); }
  ZorOzirazIrezi::TVistaBackground* PageAppearance() const { return FPageAppearance.get(); }
  void SetPageAppearance(ZorOzirazIrezi::TVistaBackground* Value) { FPageAppearance->Assign(Value); }
  TGlowButtonAppearance* GlowButtonAppearance() const { return FGlowButtonAppearance.get(); }
  void SetGlowButtonAppearance(TGlowButtonAppearance* Value) { FGlowButtonAppearance->Assign(Value); }
  bool RoundEdges() const { return FRoundEdges; }
  void SetRoundEdges(bool Value);
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  // This setter and SetBlendFactor only store the value: no event is raised and Change is not
  // called, so the pagers hear nothing of it from here.
  void SetAutoThemeAdapt(bool Value) { FAutoThemeAdapt = Value; }
  int BlendFactor() const { return FBlendFactor; }
  void SetBlendFactor(int Value) { FBlendFactor = Value; }

protected:
  // The component library announces a component that is being freed here with opRemove, which is
  // the moment to drop it from FControls before the entry dangles.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // Members are destroyed in reverse order of declaration, so the list outlives the appearances
  // below it. A notification raised while those are torn down still finds a valid list.
  ZorOzirazIrezi::TDbgList FControls;
  std::unique_ptr<ZorOzirazIrezi::TTabAppearance> FTabAppearance;
  std::unique_ptr<ZorOzirazIrezi::TVistaBackground> FPageAppearance;
  bool FRoundEdges = true;
  bool FAutoThemeAdapt = false;
  std::unique_ptr<TGlowButtonAppearance> FGlowButtonAppearance;
  int FBlendFactor = 50;
};

// Which buttons the pager shows, with their pictures and hints.
class TPageButtonSettings : public TPersistent {
  LORM_PUBLISHED(TPageButtonSettings, TPersistent)
public:
  // All ten pictures have to be created here, since the picture setters and accessors rely on
  // them. A picture setter raises OnChange on each call, because contents are assigned and not
  // compared, unlike the Boolean setters.
  TPageButtonSettings();
  ~TPageButtonSettings() override;
  void Assign(TPersistent* Source) override;
  TNotifyEvent OnChange;

#define ZOR_BOOL(Name)                               \
  bool Name() const { return F##Name; }              \
  void Set##Name(bool Value) {                       \
    if (F##Name == Value) return;                    \
    F##Name = Value;                                 \
    Changed();                                       \
  }
  ZOR_BOOL(CloseButton)
  ZOR_BOOL(PageListButton)
  ZOR_BOOL(FirstButton)
  ZOR_BOOL(LastButton)
  ZOR_BOOL(ScrollButtonsAlways)
#undef ZOR_BOOL
#define ZOR_PIC(Name)                                                 \
  TGDIPPicture* Name() const { return F##Name.get(); }                \
  void Set##Name(TGDIPPicture* Value) {                               \
    F##Name->Assign(Value);                                           \
    Changed();                                                        \
  }
  ZOR_PIC(CloseButtonPicture)
  ZOR_PIC(PageListButtonPicture)
  ZOR_PIC(ScrollButtonPrevPicture)
  ZOR_PIC(ScrollButtonNextPicture)
  ZOR_PIC(ScrollButtonFirstPicture)
  ZOR_PIC(ScrollButtonLastPicture)
#undef ZOR_PIC
  TGDIPPicture* UpPicture() const { return FUp.get(); }
  // This picture, like the other Up and Down ones, has no setter. It is replaced by changing the
  // contents of the object returned, which stays owned by the settings.
  TGDIPPicture* DownPicture() const { return FDown.get(); }
  TGDIPPicture* UpFirstPicture() const { return FUpFirst.get(); }
  TGDIPPicture* DownLastPicture() const { return FDownLast.get(); }
  bool NextPictureChanged() const { return FNextChanged; }
  bool PrevPictureChanged() const { return FPrevChanged; }
  bool FirstPictureChanged() const { return FFirstChanged; }
  bool LastPictureChanged() const { return FLastChanged; }

  // The hints are plain fields and raise no OnChange, so a new text reaches a button when that
  // button is next set up with it.
  std::string CloseButtonHint = "Close";
  std::string PageListButtonHint = "Page List";
  std::string ScrollButtonPrevHint = "Previous";
  std::string ScrollButtonNextHint = "Next";
  std::string ScrollButtonFirstHint = "First";
  std::string ScrollButtonLastHint = "Last";

private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  // One handler has no other means than Sender to tell which picture fired, so the objects must
  // keep their identity. That is one more reason why the setters assign contents and do not swap
  // pointers.
  void OnPictureChanged(TObject* Sender);
  bool FCloseButton = false, FPageListButton = false, FFirstButton = false, FLastButton = false,
       FScrollButtonsAlways = false;
  std::unique_ptr<TGDIPPicture> FCloseButtonPicture, FPageListButtonPicture, FScrollButtonPrevPicture,
      FScrollButtonNextPicture, FScrollButtonFirstPicture, FScrollButtonLastPicture, FUp, FDown, FUpFirst, FDownLast;
  bool FNextChanged = false, FPrevChanged = false, FFirstChanged = false, FLastChanged = false;
};

// One page of the pager: a container of controls that also describes its tab.
class TDizOfficePage : public TCustomControl {
  LORM_PUBLISHED(TDizOfficePage, TCustomControl)
public:
  explicit TDizOfficePage(TComponent* AOwner);
  ~TDizOfficePage() override;
  // Text messages pass through here whoever sent them, so the cached caption is dropped even when
  // the text was changed without SetCaption.
  void WndProc(TMessage& Message) override;
  void SetParent(TWinControl* AParent) override;
  // A page put anywhere but where its pager placed the pages last has the pager's next
  // alignment place them all again.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // The method has the same name as the namespace. In front of :: the language ignores functions,
  // so ZorOzirazIrezi::TTabAppearance still names the namespace's type inside this class.
  TZorOzirazIrezi* ZorOzirazIrezi() const { return FPager; }
  void SetZorOzirazIrezi(TZorOzirazIrezi* Value);

  // Caption is the inherited text.
  void SetCaption(const std::string& Value);
  // Held besides the inherited text and not in place of it. Both are recorded with the measured
  // tab size, and both are passed to DrawVistaText.
  const std::u16string& WideCaption() const { return FWideCaption; }
  void SetWideCaption(const std::u16string& Value);
  TGDIPPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TGDIPPicture* Value);
  TGDIPPicture* DisabledPicture() const { return FDisabledPicture.get(); }
  void SetDisabledPicture(TGDIPPicture* Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  const std::string& TabHint() const { return FTabHint; }
  // Stores and nothing more, as the hint takes no room on the tab. Setters whose value shows on
  // the tab or changes its length are not written inline like this.
  void SetTabHint(const std::string& Value) { FTabHint = Value; }
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);
  bool TabEnabled() const { return FTabEnabled; }
  void SetTabEnabled(bool Value);
  bool ShowClose() const { return FShowClose; }
  void SetShowClose(bool Value);
  bool ShowCheckBox() const { return FShowCheckBox; }
  void SetShowCheckBox(bool Value);
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  ZorOzirazIrezi::TTabAppearance* TabAppearance() const { return FTabAppearance.get(); }
  void SetTabAppearance(ZorOzirazIrezi::TTabAppearance* Value) { FTabAppearance->Assign(Value); }
  bool UseTabAppearance() const { return FUseTabAppearance; }
  void SetUseTabAppearance(bool Value);
  ZorOzirazIrezi::TVistaBackground* PageAppearance() const { return FPageAppearance.get(); }
  void SetPageAppearance(ZorOzirazIrezi::TVistaBackground* Value) { FPageAppearance->Assign(Value); }
  bool UsePageAppearance() const { return FUsePageAppearance; }
  void SetUsePageAppearance(bool Value);
  TDizHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TDizHintInfo* Value) { FOfficeHint->Assign(Value); }
  const std::string& ShortCutHint() const { return FShortCutHint; }
  void SetShortCutHint(const std::string& Value) { FShortCutHint = Value; }
  TShortCutHintPos ShortCutHintPos() const { return FShortCutHintPos; }
  void SetShortCutHintPos(TShortCutHintPos Value) { FShortCutHintPos = Value; }
  // The page stores no index of its own. Its place comes from the pager's list, so it cannot go
  // stale when other pages are added, moved or removed.
  int PageIndex() const;
  void SetPageIndex(int Value);

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

  void ShowShortCutHint();
  void HideShortCutHint();
  // A new page has no hint window, so the result can be null and callers have to test it. The same
  // goes for CloseButton and GlowTimer.
  TShortCutHintWindow* ShortCutHintWindow() const { return FShortCutHintWin; }
  TDovAvarOrodez* CloseButton() const { return FCloseButton; }
  void SelectFirstControl();

  // Glow animation state (read by the pager's painting).
  TTimer* GlowTimer() const { return FTimer; }
  int GlowStep() const { return FStepHover; }
  int HoverPosition() const { return FHoverPosition; }
  int ClickPosition() const { return FClickPosition; }
  int GlowState() const { return FGlowState; }
  // Called by the timer, so it runs between other messages. The page, its pager and the tab must
  // still be there, which is why the timer has to go before the page does.
  void TimerProc(TObject* Sender);

protected:
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;

private:
  // Opens the glow fields, the cached text size and the link to the pager to the pager's own code.
  // Before changing the meaning of a private field here, look at its uses in both classes.
  friend class TZorOzirazIrezi;
  void PictureChanged(TObject* Sender);
  void OnTabAppearanceChanged(TObject* Sender);
  void OnTabAppearanceFontChanged(TObject* Sender);
  void OnPageAppearanceChanged(TObject* Sender);
  void FreeGlowTimer();
  void ButtonsAndScroller(bool OnlyActive);

  TZorOzirazIrezi* FPager = nullptr;
  TTimer* FTimer = nullptr;
  int FStepHover = 0;
  int FHoverPosition = 0, FClickPosition = 0;
  int FGlowState = 2;
  bool FInSetParent = false;
  TShortCutHintWindow* FShortCutHintWin = nullptr;
  TDovAvarOrodez* FCloseButton = nullptr;

  std::u16string FWideCaption;
  std::unique_ptr<TGDIPPicture> FPicture, FDisabledPicture;
  int FImageIndex = -1;
  std::string FTabHint;
  bool FTabVisible = true, FTabEnabled = true, FShowClose = true, FShowCheckBox = false, FChecked = false;
  std::unique_ptr<ZorOzirazIrezi::TTabAppearance> FTabAppearance;
  // Independent of the appearance object, which exists and can be edited whether this flag is on
  // or off. UsePageAppearance stands in the same relation to the page's background.
  bool FUseTabAppearance = false;
  std::unique_ptr<ZorOzirazIrezi::TVistaBackground> FPageAppearance;
  bool FUsePageAppearance = false;
  std::unique_ptr<TDizHintInfo> FOfficeHint;
  std::string FShortCutHint;
  TShortCutHintPos FShortCutHintPos = shpTop;
  // The size of the caption on the tab, kept with what it was measured for: the pager lays
  // every tab out on each repaint, scroll and page added, and measuring text is its dearest
  // step.
  struct TTabTextSize {
    // Caption holds the window's text while CaptionKnown: a change of the text (WM_SETTEXT,
    // CM_TEXTCHANGED) clears it, so laying the tabs out does not ask every window for its text.
    bool CaptionKnown = false;
    // Valid speaks for Width and Height, CaptionKnown for the text alone, because either can go
    // stale without the other. When the font grows, the size must be measured again but the
    // caption need not be fetched from the window.
    bool Valid = false, Horizontal = false, WordWrap = false;
    TAntiAlias AntiAlias = aaNone;
    std::string Caption;
    std::u16string WideCaption;
    // The font's attributes are copied instead of remembering a TFont pointer. A font edited in
    // place keeps its address, so comparing pointers would miss the change and leave the old width
    // in use.
    std::string FontName;
    int FontHeight = 0, FontOrientation = 0, FontPixelsPerInch = 0;
    TFontStyles FontStyle;
    TFontCharset FontCharset = 0;
    TFontPitch FontPitch = fpDefault;
    // Meaningful while Valid is set and the values above still match. On a fresh page they are
    // zero because nothing has been measured, not because the caption is empty.
    int Width = 0, Height = 0;
  };
  TTabTextSize FTabTextSize;
  // The caption as the tab shows it (the window's text, fetched once per change).
  const std::string& TabCaption();
};

using TTabChangingEvent = std::function<void(TObject* Sender, int FromPage, int ToPage, bool& AllowChange)>;
using TOnClosePage = std::function<void(TObject* Sender, int PageIndex, bool& Allow)>;
using TOnClosedPage = std::function<void(TObject* Sender, int PageIndex)>;
using TOnPageListClick = std::function<void(TObject* Sender, int X, int Y)>;
using TTabMovedEvent = std::function<void(TObject* Sender, int FromPos, int ToPos)>;
using TDrawTabEvent = std::function<void(TObject* Sender, int TabIndex, TRect TabRect)>;
using TTabClickEvent = std::function<void(TObject* Sender, int PageIndex)>;

// The office pager.
class TZorOzirazIrezi : public TCustomControl, public IDockSiteHooks {
  LORM_PUBLISHED(TZorOzirazIrezi, TCustomControl)
public:
  // ---- docking (ZorOzirazIreziDock.cpp): a control docked onto the pager gets a page ----
  void DoAddDockClient(TControl* Client, const TRect& ARect) override;
  void DoRemoveDockClient(TControl* Client) override;
  void DockOver(TDragDockObject* Source, int X, int Y, TDragState State, bool& Accept) override;
  TControl* GetDockClientFromMousePos(TPoint P);
  TDizOfficePage* GetPageFromDockClient(TControl* Control);
  // The leading :: is needed: inside the class the bare name means this method itself. The docking
  // state is kept by the global functions, not in a field of the pager.
  bool DockSite() const { return ::DockSite(this); }
  void SetDockSite(bool Value) { ::SetDockSite(this, Value); }
  // The pager's dock messages and the mouse that starts and ends docking; true when
  // the message was handled here.
  bool DockMessage(TMessage& Message);

  using TTabPosition = ZorOzirazIrezi::TTabPosition;
  explicit TZorOzirazIrezi(TComponent* AOwner);
  ~TZorOzirazIrezi() override;
  void WndProc(TMessage& Message) override;
  void SetParent(TWinControl* AParent) override;
  void Loaded() override;
  // The pager holds bare pointers to components it may share with others, such as the image lists,
  // the page-list menu and the styler. Each must be cleared when its removal is announced, or the
  // next paint would use a freed object.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The form writer stores children in the order in which Proc is called for them, and reading
  // creates them in that same order. The order given here thus decides the order of the tabs after
  // loading.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  // Loaded runs for a component read from a stored form, so a pager created in code can use this
  // to mark its properties as complete.
  void Init() { FPropertiesLoaded = true; }
  void DefineProperties(TFiler* Filer) override;
  bool GetNextPictureChanged() const { return FButtonSettings->NextPictureChanged(); }
  bool GetPrevPictureChanged() const { return FButtonSettings->PrevPictureChanged(); }
  // Accepts a value and drops it, as does its neighbour: the flag belongs to the button settings
  // and follows from the pictures. The setter gives the property something to call when it is
  // assigned.
  void SetNextPictureChanged(bool) {}
  void SetPrevPictureChanged(bool) {}

  int GetVersionNr() const;
  std::string Version() const;
  // The argument is ignored because no version text is stored. Version builds its result when
  // asked.
  void SetVersion(const std::string&) {}

  // Pages.
  int GetDizOfficePageCount() const { return static_cast<int>(FPages.size()); }
  TDizOfficePage* GetDizPages(int Index) const;
  int IndexOfPage(const TDizOfficePage* Page) const;
  int AddDizPage(TDizOfficePage* Page);
  int AddDizPage(const std::string& Caption);
  void RemoveDizPage(TDizOfficePage* Page);
  void MoveDizPage(int CurIndex, int NewIndex);
  TDizOfficePage* FindNextPage(TDizOfficePage* CurPage, bool GoForward, bool CheckTabVisible) const;
  TRect GetDizPageRect();
  void SetPagePosition(TDizOfficePage* Page);
  void SetAllPagesPosition();

  // Activation.
  int ActivePageIndex() const { return FActivePageIndex; }
  TDizOfficePage* ActivePage() const;
  void SetActivePage(TDizOfficePage* Page);
  void SetActivePageIndex(int Index);
  void ChangeActivePage(int Index);
  void SelectNextPage(bool GoForward);

  // Styler link.
  TCustomZorOzirazIreziStyler* ZorOzirazIreziStyler() const { return FOfficePagerStyler; }
  void SetOfficePagerStyler(TCustomZorOzirazIreziStyler* Value);
  TCustomZorOzirazIreziStyler* CurrentStyler() const { return FCurrentStyler; }
  TCustomZorOzirazIreziStyler* InternalStyler() const { return FInternalStyler; }
  void UpdateMe(int Kind);

  // Layout.
  ZorOzirazIrezi::TPagerTabSettings* TabSettings() const { return FTabSettings.get(); }
  void SetTabSettings(ZorOzirazIrezi::TPagerTabSettings* Value) { FTabSettings->Assign(Value); }
  // Gives direct access to the pager's own scroller. Moving the position through it repaints
  // nothing and lays nothing out, so the caller has to do that.
  ZorOzirazIrezi::TPagerTabScroller* TabScroller() { return &FTabScroller; }
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  bool RotateTabLeftRight() const { return FRotateTabLeftRight; }
  void SetRotateTabLeftRight(bool Value);
  int PageMargin() const { return FPageMargin; }
  void SetPageMargin(int Value);
  bool UseOldDrawing() const;
  int GetLeftRoundingOffset() const;
  int GetRightRoundingOffset() const;
  TRect GetTabsArea();
  TRect GetButtonsRect();
  TRect GetTabsRect();
  // Not const, although it looks like a mere query: asking for a tab's place can first work out a
  // scroller that is still due and refill the cached lengths. Avoid it in the middle of code that
  // relies on the old scroll position.
  TRect GetTabRect(int StartIndex, int PageIndex, bool ConsiderTabScroller);
  TRect GetTabRect(int PageIndex) { return GetTabRect(0, PageIndex, true); }
  TSize GetTextSize(int PageIndex);
  TSize GetTabImageSize(int PageIndex);
  TRect GetCheckBoxRect(int PageIndex);
  TRect GetCloseButtonRect(int PageIndex);
  // Gives all three places in one call because close button, picture and text share the room of
  // one tab: moving one of them changes what is left for the others.
  void GetCloseBtnImageAndTextRect(int PageIndex, TRect& CloseRect, TPoint& ImagePos, TRect& TextRect);
  TRect GetPageListRect();
  TRect GetTabScrollerRect();
  TRect GetTabScrollerFirstRect();
  TRect GetTabScrollerLeftRect();
  TRect GetTabScrollerRightRect();
  TRect GetTabScrollerLastRect();
  bool PtOnTabScrollLeftBtn(int X, int Y);
  bool PtOnTabScrollRightBtn(int X, int Y);
  int PTOnTab(int X, int Y);
  // A second name for the same test. Change PTOnTab and both follow.
  int IndexOfTabAt(int X, int Y) { return PTOnTab(X, Y); }
  bool PTOnCheckBox(int PageIndex, int X, int Y);
  bool CanShowTab(int Index) const;
  int GetVisibleTabCount() const;
  void InvalidateTab(int Index);
  // Works the tab scroller out again from the pages and the strip. While the pager is read
  // from a stored form (pages arriving one by one, each a change of the strip) it only notes
  // that the scroller is due; the first lay-out of the strip or Loaded works it out once.
  void UpdateTabScroller();
  bool TabsUnderButtons() const { return FTabsUnderButtons; }

  // Buttons.
  TPageButtonSettings* ButtonSettings() const { return FButtonSettings.get(); }
  void SetButtonSettings(TPageButtonSettings* Value);
  bool CloseOnTab() const { return FCloseOnTab; }
  // This setting is part of TTabLengthKey, so the next lay-out notices the difference and measures
  // the tabs again, making or giving up room for the close button.
  void SetCloseOnTab(bool Value);
  ZorOzirazIrezi::TCloseOnTabPos CloseOnTabPosition() const { return FCloseOnTabPosition; }
  void SetCloseOnTabPosition(ZorOzirazIrezi::TCloseOnTabPos Value);
  bool ShowCloseOnNonSelectedTabs() const { return FShowCloseOnNonSelectedTabs; }
  void SetShowCloseOnNonSelectedTabs(bool Value);
  TPopupMenu* PageListMenu() const { return FPageListMenu; }
  void SetPageListMenu(TPopupMenu* Value);
  bool FreeOnClose() const { return FFreeOnClose; }
  void SetFreeOnClose(bool Value) { FFreeOnClose = Value; }
  void InitializeAndUpdateButtons();
  bool CanShowCloseButton() const;
  bool AnyButtonVisible() const;
  bool CloseActivePage();
  void OnCloseButtonClick(TObject* Sender);
  void OnPageListButtonClick(TObject* Sender);
  void OnPageListMenuClick(TObject* Sender);
  void ScrollFirstBtnClick();
  void ScrollLeftBtnClick();
  void ScrollRightBtnClick();
  void ScrollLastBtnClick();
  TDovAvarOrodez* PagerCloseButton() const { return FCloseButton; }
  TDovAvarOrodez* PageListButton() const { return FPageListButton; }
  TDovAvarOrodez* ScrollPrevButton() const { return FTabScrollerLeftButton; }
  TDovAvarOrodez* ScrollNextButton() const { return FTabScrollerRightButton; }
  TDovAvarOrodez* ScrollFirstButton() const { return FTabScrollerFirstButton; }
  TDovAvarOrodez* ScrollLastButton() const { return FTabScrollerLastButton; }
  // Can be above zero just after a page was closed with the button on its tab, and drops once the
  // deferred message has been handled.
  int PendingButtonFrees() const { return static_cast<int>(FPendingFree.size()); }

  // Look.
  bool ShowNonSelectedTabs() const { return FShowNonSelectedTabs; }
  void SetShowNonSelectedTabs(bool Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  TAntiAlias AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(TAntiAlias Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool Glow() const { return FGlow; }
  void SetGlow(bool Value) { FGlow = Value; }
  bool IsActivePageNeighbour(int Index) const;
  // The colours a tab is painted with in its current state (hover and click glow included).
  struct TTabColors {
    // The defaults describe a tab for which nothing has been chosen yet: no colours, vertical
    // gradients, background on and no focus. The struct is returned by value, so a caller may
    // alter its copy freely.
    TColor Color = clNone, ColorTo = clNone, ColorMirror = clNone, ColorMirrorTo = clNone, BorderColor = clNone;
    TGDIPGradient Gradient = ggVertical, GradientMirror = ggVertical;
    TColor TextColor = clNone, HighLightColor = clNone;
    bool Background = true, Focus = false;
  };
  TTabColors GetTabColors(int Index);

  // Input.
  bool ShowTabHint() const { return FShowTabHint; }
  void SetShowTabHint(bool Value) { FShowTabHint = Value; }
  TDizHintInfo* OfficeHint() const { return FOfficeHint.get(); }
  void SetOfficeHint(TDizHintInfo* Value) { FOfficeHint->Assign(Value); }
  bool ShowShortCutHints() const { return FShowShortCutHints; }
  void SetShowShortCutHints(bool Value) { FShowShortCutHints = Value; }
  bool TabReorder() const { return FTabReorder; }
  void SetTabReorder(bool Value) { FTabReorder = Value; }
  int HotTabIndex() const { return FHotPageIndex; }
  // Writes the index straight into the field: no glow is started or ended and no tab is repainted
  // by this call.
  void SetHotTabIndex(int Value) { FHotPageIndex = Value; }
  int PressedTabIndex() const { return FDownPageIndex; }
  bool TabDragging() const { return FTabDragging; }
  bool ShortCutHintMode() const { return FShowShortCutHint; }
  // Derived from the hooked form pointer, so there is no separate flag that could disagree with
  // it.
  bool ParentFormHooked() const { return FHookedForm != nullptr; }
  void ShowShortCutHintOfAllPages();
  void HideShortCutHintOfAllPages();
  TShortCutHintWindow* CreateShortCutHintWin();
  // A hint window is known in two places, the page's FShortCutHintWin and the pager's
  // FShortCutHintWinList. Both must forget it when it is destroyed, or a later hide would touch a
  // freed window.
  void DestroyShortCutHintWin(TShortCutHintWindow* W);
  void SelectNextControlOfParent();

  // Events.
  TTabChangingEvent OnChanging;
  // Carries nothing but Sender and so can only report a switch. OnChanging comes with AllowChange
  // by reference and is the one that can stop it.
  TNotifyEvent OnChange;
  // The handler can refuse the close through its Allow reference. OnClosedPage has no such
  // argument: it gives the index the page had, which by then may belong to another page or to
  // none.
  TOnClosePage OnClosePage;
  TOnClosedPage OnClosedPage;
  TOnPageListClick OnPageListClick;
  TTabMovedEvent OnTabMoved;
  TDrawTabEvent OnDrawTab;
  TTabClickEvent OnTabClick, OnTabDblClick, OnTabRightClick, OnTabCheckBoxClick;
  TNotifyEvent OnFirstClick, OnPrevClick, OnNextClick, OnLastClick;

protected:
  // The component library may create a control's window again during its life, for instance after
  // a change of style. Work meant for the first time must therefore be guarded by FDesignNew, or
  // each new window would bring three more pages.
  void CreateWnd() override;
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  // The other half of the mutual friendship: page code can reach the pager's lists, caches and
  // indices directly, for example to drop the stored tab lengths after a caption change.
  friend class TDizOfficePage;
  void DrawAllTabs();
  void DrawTab(int Index);
  // DrawTab's steps, sharing one tab's paint state.
  struct TTabPaint;
  // The steps take the shared state by const reference, so none of them can alter what a later one
  // reads. Anything a step has to pass on travels through its result or a separate argument.
  void DrawTabShape(const TTabPaint& Tab);
  void DrawSquareTabEdges(const TTabPaint& Tab);
  void DrawTabCheckBox(const TTabPaint& Tab);
  TRect TabContentRect(const TTabPaint& Tab);
  // CR comes from TabContentRect and is changed in place, so the caption must be drawn afterwards
  // with the updated rectangle. Drawing it with the earlier one would ignore the room given to the
  // picture.
  TPoint PlaceTabImage(const TTabPaint& Tab, TSize is, TGDIPPicture* pic, TRect& CR);
  void DrawTabCaption(const TTabPaint& Tab, const TRect& CR);
  void RestoreButtonFrame(const TRect& R);
  void DrawTabScrollButtons();
  void OnTabSettingsChanged(TObject* Sender);
  void OnButtonSettingChanged(TObject* Sender);
  int ComputeFirstFitCount();
  // The length of a page's tab along the strip (its caption measured once per change).
  int TabLength(int PageIndex);
  // The strip the tabs are laid out in (to the far edge when they run under the buttons).
  TRect TabStrip();
  // GetTabRect(i) of every page, laid out in one pass.
  std::vector<TRect> AllTabRects();
  // TabLength of every page, kept until a page's tab changes (caption, picture, font, shown
  // parts, the page list) or the pager's settings that size tabs differ from the key the
  // lengths were taken with: an activation and its paints lay the strip out from this list
  // without visiting each page.
  struct TTabLengthKey {
    // The enumerations are held as plain ints, which is enough because the key is compared and not
    // interpreted.
    int Position = 0, AntiAlias = 0, ImagePosition = 0, Shape = 0, Rounding = 0;
    int LeftMargin = 0, RightMargin = 0, Width = 0;
    bool Rotate = false, WordWrap = false, CloseOnTab = false, CloseButton = false;
    // Kept as an untyped address for comparison alone. It must not be followed, since the styler
    // may be gone by the time the key is compared.
    const void* Styler = nullptr;
    std::string FontName;
    int FontHeight = 0, FontOrientation = 0, FontPixelsPerInch = 0, FontCharset = 0, FontPitch = 0;
    TFontStyles FontStyle;
    const void* Images = nullptr;
    const void* DisabledImages = nullptr;
    // The sizes stand beside the pointers because an image list can be resized in place. Going
    // from 16 to 32 pixels leaves the address alone, and the width is what makes the key differ.
    int ImagesWidth = 0, ImagesHeight = 0, DisabledWidth = 0, DisabledHeight = 0;
    // The defaulted comparison covers each member, so a new field takes part by itself. A pager
    // setting that sizes tabs but is missing from the key and from the invalidation would leave
    // old lengths in use.
    bool operator==(const TTabLengthKey&) const = default;
  };
  TTabLengthKey CurrentTabLengthKey() const;
  // Returns a reference to the cached list itself, which a later refill overwrites. Use it at once
  // and do not hold it across a change of pages or settings.
  const std::vector<int>& TabLengths();
  // Needed for changes the key cannot see. If one page's caption grows from "A" to "Accounts", all
  // pager settings stay equal and the keys match, so without this call the tab would keep its old
  // length.
  void InvalidateTabLengths() { FTabLengthsValid = false; }
  // Runs parallel to FPages: entry i is the length of page i's tab. Adding, removing or moving a
  // page breaks that match and must invalidate the list.
  std::vector<int> FTabLengths;
  TTabLengthKey FTabLengthKey;
  // The work of UpdateTabScroller, whatever the loading state.
  void LayTabScroller();
  // Set while loading to note that a lay-out is owed. It has to be cleared before or as the
  // scroller is worked out, because that work asks for tab rectangles and would otherwise come
  // back here.
  bool FTabScrollerDue = false;
  bool FTabLengthsValid = false;
  // Every tab's rectangle while a paint draws them all (empty otherwise).
  std::vector<TRect> FPaintTabRects;
  // Where the pages were placed last, and how many there were; FPagesMisplaced is set when
  // a page was put elsewhere since.
  TRect FPlacedPageRect{-1, -1, -1, -1};
  // No list can hold size_t(-1) pages, so the first comparison is bound to find a difference. The
  // count is kept besides the rectangle because adding a page leaves the rectangle as it was, yet
  // the new page still needs its place.
  size_t FPlacedPages = size_t(-1);
  // Covers the case the other two values cannot show: a page moved on its own changes neither the
  // common rectangle nor the number of pages. It starts true, so the first alignment places them.
  bool FPagesMisplaced = true;
  TDovAvarOrodez* NewButton(const TNotifyEvent& Click);
  void SetUpButton(TDovAvarOrodez* Button, const TRect& R, TGDIPPicture* Picture, const std::string& Hint);
  // Takes the field by reference so that the field itself can be cleared together with the button.
  // A plain copy would leave it pointing at freed memory.
  void FreeButton(TDovAvarOrodez*& Button);
  // For a button whose own click is closing its page. Freeing it there would destroy the object
  // while its click method is still running, so it waits in FPendingFree until the posted message
  // arrives.
  void DeferFree(TDovAvarOrodez* Button);
  void StartGlow(TDizOfficePage* Page, int Step, int State);
  bool HandleKeyDown(WORD Key);
  // Takes a whole character code, so a character outside the basic plane comes in one call instead
  // of two halves. Typed characters gather in FShortCutChars, since a key tip may be longer than
  // one character.
  void KeyTipTyping(char32_t Ch);
  void HookParentForm();
  // Must happen before either side goes away: a form still hooked would pass its messages to a
  // destroyed pager, and FHookedForm would outlive the form.
  void UnhookParentForm();
  void OnParentFormMessage(TMessage& Message);
  void HandleMouseLeave();
  void HandleDialogChar(TMessage& Message);

  bool FIsComCtl6 = false;
  // The pager's internal styler, the one assigned from outside and the one in effect. The last can
  // be the same object as either of the others, so it has to be set anew whenever one of them
  // changes or goes away.
  TCustomZorOzirazIreziStyler* FInternalStyler = nullptr;
  TCustomZorOzirazIreziStyler* FOfficePagerStyler = nullptr;
  TCustomZorOzirazIreziStyler* FCurrentStyler = nullptr;
  int FPageMargin = 1;
  // The order of this list is the order of the tabs. The vector holds bare pointers, so taking an
  // entry out does not free the page.
  std::vector<TDizOfficePage*> FPages;
  bool FPropertiesLoaded = false;
  std::unique_ptr<ZorOzirazIrezi::TPagerTabSettings> FTabSettings;
  ZorOzirazIrezi::TPagerTabScroller FTabScroller;
  // Positions in FPages, with -1 for none, so they must be brought along when the list changes.
  // With pages A, B, C and B active at 1, moving A to the end gives B, C, A, and the active index
  // has to become 0 for B to stay active.
  int FActivePageIndex = -1, FHotPageIndex = -1, FDownPageIndex = -1, FOldHotPageIndex = -1, FHintPageIndex = -1;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  std::unique_ptr<TDizHintInfo> FOfficeHint;
  TTabPosition FTabPosition = ZorOzirazIrezi::tpTop;
  TAntiAlias FAntiAlias = aaClearType;
  std::unique_ptr<TPageButtonSettings> FButtonSettings;
  TPopupMenu* FPageListMenu = nullptr;
  bool FRotateTabLeftRight = true;
  bool FCloseOnTab = false;
  // The six button pointers stay null until a button is made and go back to null when it is freed.
  // Code that places, paints or hides buttons has to test each of them first.
  TDovAvarOrodez* FPageListButton = nullptr;
  TDovAvarOrodez* FTabScrollerLeftButton = nullptr;
  TDovAvarOrodez* FTabScrollerRightButton = nullptr;
  TDovAvarOrodez* FTabScrollerFirstButton = nullptr;
  TDovAvarOrodez* FTabScrollerLastButton = nullptr;
  TDovAvarOrodez* FCloseButton = nullptr;
  int FTabOffSet = 4;
  bool FTabsUnderButtons = false;
  bool FFreeOnClose = false;
  std::vector<TShortCutHintWindow*> FShortCutHintWinList;
  TCustomForm* FHookedForm = nullptr;
  bool FShowShortCutHint = false;
  std::string FShortCutChars;
  bool FShowShortCutHints = false, FTabReorder = false;
  bool FClosing = false;
  // Dropped fresh on a form in the designer: the first window creation adds three pages.
  bool FDesignNew = false;
  std::unique_ptr<TBitmap> FButtonsBkg;
  ZorOzirazIrezi::TCloseOnTabPos FCloseOnTabPosition = ZorOzirazIrezi::cpRight;
  bool FGlow = true, FTransparent = false, FShowCloseOnNonSelectedTabs = false;
  bool FShowNonSelectedTabs = false;
  bool FShowTabHint = false;
  // Close buttons waiting for their deferred free, by id.
  std::map<WPARAM, TDovAvarOrodez*> FPendingFree;
  TDizOfficePage* FDockPage = nullptr;    // made for a client docking now
  TDizOfficePage* FPageToFree = nullptr;  // left by a client undocking now
  // Tab reordering by dragging with the left button.
  bool FTabDragPending = false, FTabDragging = false;
  // Where the left button went down. The two flags above keep a press that may become a drag apart
  // from a drag under way, and this point is what later mouse positions are measured against.
  TPoint FTabDragStart{0, 0};
  // Waiting buttons are known by number, not by address. A message that arrives late then finds no
  // entry in the map, whereas an address might by that time belong to a new object.
  WPARAM FNextFreeId = 1;
};

// The registered message that frees a close button after its click has returned.
UINT ZorOzirazIreziDestroyCloseBtnMessage();
