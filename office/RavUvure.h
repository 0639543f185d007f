/*
 * Declares a captioned panel, the small objects that hold its look, a settings record, a group
 * that lays panels out and a styler that spreads presets. A panel owns its caption, status bar,
 * position and auto-size objects and copies values into them; the caption and status bar signal
 * changes through callbacks. A look travels as a settings record: the styler fills its own from a
 * preset and pushes it to the panels that point at it, and a group keeps one as its default panel.
 * Images, picture container and styler are borrowed pointers, so component removal matters to
 * them.
 */
#pragma once
// RavUvure: the office panel. A container with a caption bar whose text is mark-up, caption
// buttons (close, minimise/maximise), an optional status bar at its foot, collapse and
// expand (animated on a timer), moving by the caption and sizing by its edges, a gradient
// or mirrored body and a shaded caption; the panel group that stacks panels in columns;
// and the panel styler that pushes one of its presets onto the panels that name it.
//
// The unit's enumerations live in namespace RavUvure: other units have types of the same
// names with other values (TGradientDirection lists gdVertical first here).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Deahtml.h"
#include "foundation/DizImage.h"
#include "foundation/DizStyleIF.h"
#include "foundation/PictureContainer.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

namespace RavUvure {
// These are unscoped enumerations, so their values land directly in the namespace and share one
// set of names. A new value needs a prefix that no other enumeration here uses, or it will not
// compile.
enum TCaptionPosition { cpTop, cpLeft };
enum TCaptionButtonPosition { cbpRight, cbpLeft };
enum TCaptionShape { csRectangle, csRounded, csSemiRounded };
enum TGradientDirection { gdVertical, gdHorizontal };
enum TTextVAlignment { tvaTop, tvaCenter, tvaBottom };
enum TBackGroundPosition { bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpTiled, bpStretched, bpCenter };
enum TPanelPositionLocation { clRegistry, clInifile };
enum TShadeType {
  stNormal, stNoise, stDiagShade, stHShade, stVShade, stHBump, stVBump, stSoftBump, stHardBump, stLMetal, stRMetal,
  stIRadial, stORadial, stHShadeInv, stVShadeInv, stXPCaption, stBitmap, stBitmapRStretch, stBitmapLStretch
};
enum TGroupStyle { gsVertical, gsHorizontal };
// The values number themselves from zero in the order written: psXP is 0, psCustom is 12 and
// psOffice2007Silver is 13. Putting a new style in the middle shifts the number of each one after
// it, so add new ones at the end if the numbers are kept or compared elsewhere.
enum TRavUvureStyle {
  psXP, psFlat, psZAD, psClassic, psOffice2003Blue, psOffice2003Olive, psOffice2003Silver, psOffice2003Classic,
  psOffice2007Luna, psOffice2007Obsidian, psWhidbey, psWindowsXP, psCustom, psOffice2007Silver, psWindowsVista,
  psWindows7, psTerminal
};

// The unit's colour helpers. DrawGradient paints at most 32 bands; BlendColor mixes
// Percent of Color1 with the rest of Color2 (100 returns Color1 as it is).
void DrawGradient(TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, const TRect& R, bool Horizontal);
TColor BlendColor(TColor Color1, TColor Color2, int Percent);
void DrawPanelBackground(TCanvas* Canvas, const TRect& R, TColor Color, TColor ColorTo, TColor ColorMirror,
                         TColor ColorMirrorTo, TGradientDirection Direction);
}  // namespace RavUvure

using TAnchorEvent = std::function<void(TObject* Sender, const std::string& Anchor)>;
using TAnchorHintEvent = std::function<void(TObject* Sender, std::string& Anchor)>;
using TPaintEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect)>;

// ---------------------------------------------------------------------------------------
class TPanelCaption : public TPersistent {
  LORM_PUBLISHED(TPanelCaption, TPersistent)
public:
  // The glyph setters below call Assign on the owned bitmaps with no null test, so the bitmaps
  // have to exist before the constructor returns.
  TPanelCaption();
  ~TPanelCaption() override;
  // Copies the look (not Text, Visible, Position, TopIndent or MinMaxCaption).
  void Assign(TPersistent* Source) override;

  TBitmap* Background() const { return FBackground.get(); }
  void SetBackground(TBitmap* Value);
  RavUvure::TCaptionButtonPosition ButtonPosition() const { return FButtonPosition; }
  // Stores the value and raises none of the events below. The two hover colours and MinMaxCaption
  // are set the same way, so code that needs the panel redrawn at once after such a change has to
  // ask for it.
  void SetButtonPosition(RavUvure::TCaptionButtonPosition Value) { FButtonPosition = Value; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  TColor CloseColor() const { return FCloseColor; }
  void SetCloseColor(TColor Value);
  bool CloseButton() const { return FCloseButton; }
  void SetCloseButton(bool Value);
  TColor CloseButtonColor() const { return FCloseButtonColor; }
  void SetCloseButtonColor(TColor Value);
  TColor CloseButtonHoverColor() const { return FCloseButtonHoverColor; }
  void SetCloseButtonHoverColor(TColor Value) { FCloseButtonHoverColor = Value; }
  TBitmap* CloseMinGlyph() const { return FCloseMinGlyph.get(); }
  void SetCloseMinGlyph(TBitmap* Value);
  TBitmap* CloseMaxGlyph() const { return FCloseMaxGlyph.get(); }
  void SetCloseMaxGlyph(TBitmap* Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  RavUvure::TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(RavUvure::TGradientDirection Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  // Changes the stored height without going through SetHeight, so no event is raised. It suits
  // code that is already adjusting the panel and must not be called back in the middle of it.
  void SetHeightQuiet(int Value) { FHeight = Value; }
  int Indent() const { return FIndent; }
  void SetIndent(int Value);
  TBitmap* MaxGlyph() const { return FMaxGlyph.get(); }
  // Copies the picture into the bitmap this object owns. The caller keeps its own bitmap, and a
  // pointer taken earlier from MaxGlyph() stays valid because the owned object is not replaced.
  void SetMaxGlyph(TBitmap* Value) { FMaxGlyph->Assign(Value); }
  TBitmap* MinGlyph() const { return FMinGlyph.get(); }
  void SetMinGlyph(TBitmap* Value) { FMinGlyph->Assign(Value); }
  bool MinMaxButton() const { return FMinMaxButton; }
  void SetMinMaxButton(bool Value);
  TColor MinMaxButtonColor() const { return FMinMaxButtonColor; }
  void SetMinMaxButtonColor(TColor Value);
  TColor MinMaxButtonHoverColor() const { return FMinMaxButtonHoverColor; }
  void SetMinMaxButtonHoverColor(TColor Value) { FMinMaxButtonHoverColor = Value; }
  bool MinMaxCaption() const { return FMinMaxCaption; }
  void SetMinMaxCaption(bool Value) { FMinMaxCaption = Value; }
  RavUvure::TCaptionPosition Position() const { return FPosition; }
  void SetPosition(RavUvure::TCaptionPosition Value);
  // At least 200 and at most 255.
  int ShadeLight() const { return FShadeLight; }
  void SetShadeLight(int Value);
  uint8_t ShadeGrain() const { return FShadeGrain; }
  void SetShadeGrain(uint8_t Value);
  RavUvure::TShadeType ShadeType() const { return FShadeType; }
  void SetShadeType(RavUvure::TShadeType Value);
  RavUvure::TCaptionShape Shape() const { return FShape; }
  void SetShape(RavUvure::TCaptionShape Value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  int TopIndent() const { return FTopIndent; }
  void SetTopIndent(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);

  // Four separate signals let the owner tell an ordinary change from one of state, shade or
  // position. A new setter has to pick the one whose handler does the work its value needs.
  TNotifyEvent OnChange, OnStateChange, OnShadeChange, OnPositionChange;

private:
  void Changed();
  void ShadeChanged();
  std::unique_ptr<TBitmap> FBackground, FCloseMinGlyph, FCloseMaxGlyph, FMaxGlyph, FMinGlyph;
  std::unique_ptr<TFont> FFont;
  RavUvure::TCaptionButtonPosition FButtonPosition = RavUvure::cbpRight;
  TColor FColor = clHighlight;
  // clNone is the VCL's value for no colour, not a paintable one. Code that reads this, or another
  // colour here that starts as clNone, has to test for it before blending or filling with it.
  TColor FColorTo = clNone;
  TColor FCloseColor = clBtnFace;
  bool FCloseButton = false;
  TColor FCloseButtonColor = clWhite;
  TColor FCloseButtonHoverColor = clNone;
  bool FFlat = false;
  RavUvure::TGradientDirection FGradientDirection = RavUvure::gdHorizontal;
  int FHeight = 20;
  int FIndent = 0;
  bool FMinMaxButton = false;
  TColor FMinMaxButtonColor = clWhite;
  TColor FMinMaxButtonHoverColor = clNone;
  bool FMinMaxCaption = false;
  RavUvure::TCaptionPosition FPosition = RavUvure::cpTop;
  int FShadeLight = 200;
  uint8_t FShadeGrain = 32;
  RavUvure::TShadeType FShadeType = RavUvure::stNormal;
  RavUvure::TCaptionShape FShape = RavUvure::csRectangle;
  std::string FText;
  int FTopIndent = 0;
  // A new caption starts hidden, and Assign leaves Visible alone, so copying a look from a visible
  // caption does not make this one appear.
  bool FVisible = false;
};

class TPanelStatusBar : public TPersistent {
  LORM_PUBLISHED(TPanelStatusBar, TPersistent)
public:
  TPanelStatusBar();
  ~TPanelStatusBar() override;
  // Copies Color, ColorTo, GradientDirection, BorderStyle, BorderColor and Font from
  // another status bar; any other source is ignored.
  void Assign(TPersistent* Source) override;

  bool BevelInner() const { return FBevelInner; }
  void SetBevelInner(bool Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int Value);
  TFont* Font() const { return FFont.get(); }
  // Changes the owned font in place and does not call Changed itself.
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  RavUvure::TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(RavUvure::TGradientDirection Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // The owner's repaint.
  std::function<void()> OnChanged;

private:
  // OnChanged is a std::function and is empty until an owner sets it. Calling an empty one throws
  // std::bad_function_call, so it has to be tested before the call; a status bar inside a settings
  // record may have no panel behind it.
  void Changed();
  bool FBevelInner = false;
  TColor FBorderColor = clBlack;
  TBorderStyle FBorderStyle = bsNone;
  // By VCL convention -1 means no image, since 0 is already the first picture in an image list.
  int FImageIndex = -1;
  std::unique_ptr<TFont> FFont;
  std::string FText;
  TColor FColor = clBtnFace;
  TColor FColorTo = clNone;
  RavUvure::TGradientDirection FGradientDirection = RavUvure::gdHorizontal;
  int FHeight = 18;
  bool FVisible = false;
};

// Declared ahead because TAutoSize keeps a pointer to its panel, while the panel class further
// down owns a TAutoSize. A pointer needs only the name; code that calls the panel has to come
// after the full class.
class TCustomRavUvure;

class TAutoSize : public TPersistent {
  LORM_PUBLISHED(TAutoSize, TPersistent)
public:
  // The owner is a plain back pointer that this object does not free. It is null by default, so
  // the object can exist without a panel, and any use of FOwner has to allow for that.
  explicit TAutoSize(TCustomRavUvure* AOwner = nullptr) : FOwner(AOwner) {}
  void Assign(TPersistent* Source) override;
  bool Enabled() const { return FEnabled; }
  // True sizes the owner to its text at once.
  void SetEnabled(bool Value);
  bool Height() const { return FHeight; }
  // Only stores the flag, as SetWidth does, and does not resize the owner. Choose the directions
  // first and enable afterwards: with Width set to false and then Enabled to true, the sizing that
  // follows at once already sees the choice.
  void SetHeight(bool Value) { FHeight = Value; }
  bool Width() const { return FWidth; }
  void SetWidth(bool Value) { FWidth = Value; }

private:
  TCustomRavUvure* FOwner;
  bool FEnabled = false;
  bool FHeight = true;
  bool FWidth = true;
};

class TPanelPosition : public TPersistent {
  LORM_PUBLISHED(TPanelPosition, TPersistent)
public:
  void Assign(TPersistent* Source) override;
  // Off by default, with the registry as the default place, so a panel has to opt in. Key and
  // Section start empty and need values that tell one panel from another, or two panels would
  // share one entry.
  bool Save = false;
  std::string Key;
  std::string Section;
  RavUvure::TPanelPositionLocation Location = RavUvure::clRegistry;

private:
  // These accessors read and write the public fields above and do nothing else, so a write through
  // either route has the same effect.
  bool GetSave() const { return Save; }
  void SetSave(bool Value) { Save = Value; }
  std::string GetKey() const { return Key; }
  void SetKey(const std::string& Value) { Key = Value; }
  std::string GetSection() const { return Section; }
  void SetSection(const std::string& Value) { Section = Value; }
  RavUvure::TPanelPositionLocation GetLocation() const { return Location; }
  void SetLocation(RavUvure::TPanelPositionLocation Value) { Location = Value; }
};

// ---------------------------------------------------------------------------------------
// A detached copy of a panel's look and behaviour, copied onto panels by a styler or a group.
class TRavUvureSettings : public TPersistent {
  // The defaults here differ from a panel's own: CollapsDelay is 0 against 20, ShadowOffset 0
  // against 2, ShadowColor clBlack against 0x808080, and CollapsColor clBtnFace against 0x808080.
  // A fresh record is therefore not neutral: a panel that takes these values from it does not keep
  // its own defaults. Keep this in mind when changing a default on either side.
  LORM_PUBLISHED(TRavUvureSettings, TPersistent)
public:
  TRavUvureSettings();
  ~TRavUvureSettings() override;
  // Copies every setting of another settings record (one OnChange).
  void Assign(TPersistent* Source) override;
  // Adds one to a counter, so calls can nest and each BeginUpdate needs its own EndUpdate: two
  // begins take the count to 2, and one end leaves it at 1. An early return or an exception
  // between the pair leaves the count raised.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Public because the values below are bare fields. After writing some of them directly, call
  // this once to announce the change.
  void Changed();

  // From here to Width the settings are plain data members, so assigning to one raises no event by
  // itself. A new setting also has to be added to Assign, which promises to copy every one, and to
  // the code that carries the record to a panel.
  bool AnchorHint = false;
  bool AutoHideChildren = true;
  TPanelBevel BevelInner = bvNone;
  TPanelBevel BevelOuter = bvNone;
  int BevelWidth = 1;
  TColor BorderColor = clBlack;
  bool BorderShadow = false;
  TBorderStyle BorderStyle = bsSingle;
  int BorderWidth = 0;
  bool CanMove = false;
  bool CanSize = false;
  bool Collaps = false;
  TColor CollapsColor = clBtnFace;
  int CollapsDelay = 0;
  int CollapsSteps = 0;
  TColor Color = clBtnFace;
  TColor ColorTo = clNone;
  TColor ColorMirror = clNone;
  TColor ColorMirrorTo = clNone;
  TCursor Cursor = crDefault;
  bool FixedTop = false, FixedLeft = false, FixedHeight = false, FixedWidth = false;
  int Height = 120;
  std::string Hint;
  bool Hover = false;
  TColor HoverColor = clNone;
  TColor HoverFontColor = clNone;
  int Indent = 0;
  int TopIndent = 0;
  TColor ShadowColor = clBlack;
  int ShadowOffset = 0;
  bool ShowHint = false;
  bool ShowMoveCursor = false;
  std::string Text;
  RavUvure::TTextVAlignment TextVAlign = RavUvure::tvaTop;
  TColor URLColor = clBlue;
  int Width = 0;

  TPanelCaption* Caption() const { return FCaption.get(); }
  void SetCaption(TPanelCaption* Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TPanelStatusBar* StatusBar() const { return FStatusBar.get(); }
  void SetStatusBar(TPanelStatusBar* Value);
  TNotifyEvent OnChange;

private:
  // The record owns its own caption, font and status bar, apart from those of any panel. A pointer
  // from Caption(), Font() or StatusBar() is only good while the record lives.
  std::unique_ptr<TPanelCaption> FCaption;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPanelStatusBar> FStatusBar;
  int FUpdateCount = 0;
};

class TRavUvureStyler;

// ---------------------------------------------------------------------------------------
class TCustomRavUvure : public TCustomPanel {
  LORM_PUBLISHED(TCustomRavUvure, TCustomPanel)
public:
  explicit TCustomRavUvure(TComponent* AOwner);
  ~TCustomRavUvure() override;
  void WndProc(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;
  // The VCL calls this when a component is being freed. The image list, picture container and
  // styler are held as raw pointers and may be destroyed before the panel, so this is the place
  // where a pointer to the departing component has to be dropped.
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // Part objects and look.
  TPanelCaption* Caption() const { return FCaption.get(); }
  // Goes through TPanelCaption's Assign, so only the look arrives. The panel keeps its own caption
  // text, visibility, position, top indent and MinMaxCaption.
  void SetCaptionObject(TPanelCaption* Value) { FCaption->Assign(Value); }
  TPanelStatusBar* StatusBar() const { return FStatusBar.get(); }
  // Text, height, visibility, image index and inner bevel stay as they were, because
  // TPanelStatusBar's Assign does not copy them.
  void SetStatusBarObject(TPanelStatusBar* Value) { FStatusBar->Assign(Value); }
  TPanelPosition* Position() const { return FPosition.get(); }
  void SetPositionObject(TPanelPosition* Value) { FPosition->Assign(Value); }
  TAutoSize* AutoSizeSettings() const { return FAutoSize.get(); }
  void SetAutoSizeSettings(TAutoSize* Value);
  TDizImage* Background() const { return FBackground.get(); }
  void SetBackground(TDizImage* Value);

// Writes a getter, a setter declaration and a protected field for one value. LORM_PANEL_VALUE(int,
// Indent, 0) gives Indent(), SetIndent(int) and FIndent = 0. The setter is only declared, so each
// name needs its own definition. The macro ends on public so that the next line starts with that
// access. Type must not hold a bare comma, as a two-argument template would, since the
// preprocessor would split it into extra arguments.
#define LORM_PANEL_VALUE(Type, Name, Init) \
  Type Name() const { return F##Name; }    \
  void Set##Name(Type Value);              \
                                           \
protected:                                 \
  Type F##Name = Init;                     \
                                           \
public:
  LORM_PANEL_VALUE(bool, AnchorHint, false)
  LORM_PANEL_VALUE(bool, AutoHideChildren, true)
  LORM_PANEL_VALUE(RavUvure::TBackGroundPosition, BackgroundPosition, RavUvure::bpTopLeft)
  LORM_PANEL_VALUE(TColor, BorderColor, clBlack)
  LORM_PANEL_VALUE(bool, BorderShadow, false)
  LORM_PANEL_VALUE(bool, Buffered, true)
  LORM_PANEL_VALUE(bool, CanMove, false)
  LORM_PANEL_VALUE(bool, CanSize, false)
  LORM_PANEL_VALUE(TColor, CollapsColor, TColor(0x808080))
  LORM_PANEL_VALUE(int, CollapsDelay, 20)
  LORM_PANEL_VALUE(int, CollapsSteps, 0)
  LORM_PANEL_VALUE(TColor, ColorTo, clNone)
  LORM_PANEL_VALUE(TColor, ColorMirror, clNone)
  LORM_PANEL_VALUE(TColor, ColorMirrorTo, clNone)
  LORM_PANEL_VALUE(bool, Ellipsis, false)
  LORM_PANEL_VALUE(bool, FixedTop, false)
  LORM_PANEL_VALUE(bool, FixedLeft, false)
  LORM_PANEL_VALUE(bool, FixedHeight, false)
  LORM_PANEL_VALUE(bool, FixedWidth, false)
  LORM_PANEL_VALUE(bool, FreeOnClose, false)
  LORM_PANEL_VALUE(RavUvure::TGradientDirection, GradientDirection, RavUvure::gdVertical)
  LORM_PANEL_VALUE(bool, Hover, false)
  LORM_PANEL_VALUE(TColor, HoverColor, clNone)
  LORM_PANEL_VALUE(TColor, HoverFontColor, clNone)
  LORM_PANEL_VALUE(int, Indent, 0)
  LORM_PANEL_VALUE(int, TopIndent, 0)
  LORM_PANEL_VALUE(int, LineSpacing, 0)
  LORM_PANEL_VALUE(TColor, ShadowColor, TColor(0x808080))
  LORM_PANEL_VALUE(int, ShadowOffset, 2)
  LORM_PANEL_VALUE(bool, ShowMoveCursor, false)
  LORM_PANEL_VALUE(RavUvure::TTextVAlignment, TextVAlign, RavUvure::tvaTop)
  LORM_PANEL_VALUE(TColor, URLColor, clBlue)
#undef LORM_PANEL_VALUE

  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TPictureContainer* PictureContainer() const { return FPictureContainer; }
  void SetPictureContainer(TPictureContainer* Value);
  TRavUvureStyler* Styler() const { return FStyler; }
  virtual void SetStyler(TRavUvureStyler* Value);
  // Returns the text with its mark-up. GetRawText() runs the same string through PanelHTMLStrip
  // and is the one to use where tags would get in the way.
  const std::string& Text() const { return FPanelText; }
  void SetText(const std::string& Value);
  bool Collaps() const { return FCollaps; }
  // Collapses to the caption or expands again; with CollapsSteps the change is animated
  // on a timer, one step every CollapsDelay milliseconds.
  void SetCollaps(bool Value);
  // True while FInCollapse is set. During an animated change the panel's height is in between, so
  // code that reads or stores the height should check this first.
  bool Collapsing() const { return FInCollapse; }
  int FullHeight() const { return FFullHeight; }
  // Stores the height and does not call SetBounds, so the panel's present size stays as it is.
  void SetFullHeight(int Value) { FFullHeight = Value; }
  std::string GetVersion() const { return "1.9.0.3"; }
  // Ignores its argument. The version is fixed in the getters, so assigning to it changes nothing.
  void SetVersion(const std::string&) {}
  // Holds the same version as the string above, one byte to each part: 01, 09, 00, 03 for 1.9.0.3.
  // Change the two together.
  uint32_t GetVersionNr() const { return 0x01090003; }
  std::string GetRawText() const { return PanelHTMLStrip(FPanelText); }
  // A bare field that starts at 0, so writing it triggers nothing and several panels can hold the
  // same number. Code that sorts by it has to cope with ties.
  int Index = 0;

  // Behaviour and persistence.
  std::string IsAnchor(int X, int Y, TRect& AnchorRect);
  void DoAutoSize();
  void ShowHideChildren(bool Show);
  void Synchronize();
  void BeginUpdate();
  void EndUpdate();
  virtual void AssignStyle(TRavUvureSettings* Settings);
  void AssignSettings(TRavUvureSettings* Settings);
  void SavePosition();
  void LoadPosition();
  // The caption bar's rendered shade and the rectangle the caption text takes.
  virtual void ShadeHeader();
  // The panel owns this bitmap and the caller must not free it. It is a rendered result, so a
  // change to the caption's shade settings shows in it only after ShadeHeader has run again.
  TBitmap* ShadeBitmap() const { return FShadeBitmap.get(); }
  TRect CaptionTextRect();
  void DrawCaptionBkg(TCanvas* ACanvas, const TRect& R);
  bool DoVisualStyles() const;

  TAnchorEvent OnAnchorClick, OnAnchorEnter, OnAnchorExit;
  // The handler gets the string by reference, unlike the other anchor events, and can replace it
  // before the panel goes on to use it.
  TAnchorHintEvent OnAnchorHint;
  TNotifyEvent OnCaptionClick, OnCaptionDBlClick, OnClose, OnEndMoveSize, OnMinimize, OnMaximize,
      OnEndCollapsExpand;
  TPaintEvent OnPaint;

protected:
  void Paint() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void Resize() override;
  // The VCL calls this while a form is read or written, for values that are not published
  // properties. Renaming an entry defined here would make forms already saved lose that value.
  void DefineProperties(TFiler* Filer) override;
  // Does nothing for a plain panel. It is the hook through which a derived class reacts to a
  // change of state, and the group overrides it.
  virtual void StateChange() {}
  int ButtonWidth() const;
  TRect CloseZone() const;
  TRect MinMaxZone() const;
  TRect CaptionStrip() const;
  // Windows sends this message to learn which part of a window lies under the pointer. The answer
  // decides whether a mouse press counts as an ordinary click or as a system action such as
  // dragging an edge.
  void WMNCHitTest(TMessage& Message);
  void CollapseStep();
  void FinishCollapse();
  void PaintCaption(TCanvas* C);
  void PaintStatusBar(TCanvas* C);
  void PaintBody(TCanvas* C);

  std::unique_ptr<TPanelCaption> FCaption;
  std::unique_ptr<TPanelStatusBar> FStatusBar;
  std::unique_ptr<TPanelPosition> FPosition;
  std::unique_ptr<TAutoSize> FAutoSize;
  std::unique_ptr<TDizImage> FBackground;
  std::unique_ptr<THTMLPictureCache> FPictureCache;
  std::unique_ptr<TBitmap> FShadeBitmap;
  TCustomImageList* FImages = nullptr;
  TPictureContainer* FPictureContainer = nullptr;
  TRavUvureStyler* FStyler = nullptr;
  std::string FPanelText;
  bool FCollaps = false;
  bool FInCollapse = false;
  int FFullHeight = 0;
  TColor FSavedColor = clBtnFace;
  // A collapsed panel's own colour read from its form ("SavedColor"): kept by Loaded.
  bool FSavedColorRead = false;
  // Kept beside the saved colour so that the panel's own cursor can be put back after a temporary
  // one. Store it only when the temporary cursor goes on, or the temporary one would be saved over
  // it.
  TCursor FSavedCursor = crDefault;
  bool FIsWinXP = false;
  bool FMovingByCaption = false;
  bool FCloseHover = false, FMinMaxHover = false;
  std::string FLastAnchor;
  // An index of -1 stands for no anchor, since 0 is a usable index. Body and caption are tracked
  // apart because each has its own text and its own rectangle.
  int FBodyAnchorIndex = -1, FCaptionAnchorIndex = -1;
  TRect FBodyAnchorRect, FCaptionAnchorRect;
  // Borrowed pointers to child controls. A child that is freed while listed has to be taken out
  // before the list is used again.
  std::vector<TControl*> FHiddenChildren;
  TPoint FMoveOrigin;
  int FMoveWidth = 0, FMoveHeight = 0;
  // Starts at -1, which no real size equals, so the first comparison finds a change. Starting at 0
  // would make a first size of 0 by 0 look unchanged.
  int FLastBoundsWidth = -1, FLastBoundsHeight = -1;
  // The running animation: steps left, the step size and the target.
  UINT_PTR FCollapseTimer = 0;
  // The step is a whole number, so equal steps may not cover the whole distance: 100 pixels in 8
  // steps gives 12 each and leaves 4 over. The end of the animation has to set the exact target
  // height and not rely on the sum of the steps. FCollapseTimer is 0 while no timer runs, as
  // Windows timer identifiers are not zero.
  int FStepsLeft = 0, FStep = 0;
  bool FTargetCollaps = false;
};

// Adds only a constructor and its own registration, so the behaviour stays in TCustomRavUvure.
// Since the group derives from this class, a change in the base reaches groups as well.
class TRavUvure : public TCustomRavUvure {
  LORM_PUBLISHED(TRavUvure, TCustomRavUvure)
public:
  explicit TRavUvure(TComponent* AOwner) : TCustomRavUvure(AOwner) {}
};

// ---------------------------------------------------------------------------------------
// Stacks its panels in columns (gsVertical) or a row (gsHorizontal), with a scroll bar
// when they do not fit.
class TRavUvureGroup : public TRavUvure {
  LORM_PUBLISHED(TRavUvureGroup, TRavUvure)
public:
  explicit TRavUvureGroup(TComponent* AOwner);
  ~TRavUvureGroup() override;
  void WndProc(TMessage& Message) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  TRavUvureSettings* DefaultPanel() const { return FDefaultPanel.get(); }
  void SetDefaultPanel(TRavUvureSettings* Value) { FDefaultPanel->Assign(Value); }
  RavUvure::TGroupStyle GroupStyle() const { return FGroupStyle; }
  void SetGroupStyle(RavUvure::TGroupStyle Value);
  int HorzPadding() const { return FHorzPadding; }
  void SetHorzPadding(int Value);
  int VertPadding() const { return FVertPadding; }
  void SetVertPadding(int Value);
  bool ScrollSmooth = false;

  // Uses at(), so an index outside the list throws std::out_of_range. A negative index does too,
  // because -1 turns into a huge unsigned number.
  TCustomRavUvure* Panels(int Index) const { return FPanels.at(Index); }
  // Copies Panel's properties onto the panel already at Index. The list keeps its own pointer, and
  // Panel itself does not join the group.
  void SetPanel(int Index, TCustomRavUvure* Panel) { FPanels.at(Index)->Assign(Panel); }
  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  void InitPanels();
  TCustomRavUvure* AddPanel();
  TCustomRavUvure* AppendPanel();
  TCustomRavUvure* InsertPanel(int Index);
  void RemovePanel(int Index);
  void MovePanel(int FromIndex, int ToIndex);
  void Clear();
  void OpenAllPanels();
  void CloseAllPanels();
  void SavePanelPositions();
  void LoadPanelPositions();
  // Uses the group's own counter, apart from the BeginUpdate and EndUpdate it inherits as a panel.
  // Close each pair with its matching call, and do not mix the two.
  void BeginGroupUpdate();
  void EndGroupUpdate();
  void UpdateGroup();
  void ChildPanelChanged(TCustomRavUvure* Panel);
  void ArrangeControls();
  void UpdateScrollbar();
  TScrollBar* ScrollBar() const { return FScrollBar; }
  // The height (gsVertical) or width (gsHorizontal) the arranged panels take.
  int ContentExtent();

protected:
  void StateChange() override;
  void AlignControls(TControl* AControl, TRect& Rect) override;
  // The VCL's form writer calls this to find the children to store. A control that is not handed
  // to Proc does not get into the form file.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

private:
  // Returns a new list by value, so a caller can loop over it while panels are added, moved or
  // removed in the group. The pointers in it are still borrowed.
  std::vector<TCustomRavUvure*> ChildPanels() const;
  void ArrangeVertical();
  void ArrangeHorizontal();
  TCustomRavUvure* NewPanel(int Index);
  void WatchPanel(TCustomRavUvure* Panel);
  bool GetScrollSmooth() const { return ScrollSmooth; }
  void SetScrollSmooth(bool Value) { ScrollSmooth = Value; }

  int FColumns = 1;
  std::unique_ptr<TRavUvureSettings> FDefaultPanel;
  RavUvure::TGroupStyle FGroupStyle = RavUvure::gsVertical;
  int FHorzPadding = 8;
  int FVertPadding = 8;
  TScrollBar* FScrollBar = nullptr;
  // The order here is the index used by Panels(), InsertPanel, MovePanel and RemovePanel. The
  // vector frees nothing, so a panel destroyed elsewhere has to be erased from it as well.
  std::vector<TCustomRavUvure*> FPanels;
  int FUpdateCount = 0;
  // Moving a child makes the VCL realign its parent, which comes back into this group through
  // AlignControls. The flag marks a layout in progress so that such a nested call can be told from
  // a fresh one; it has to be cleared on every way out.
  bool FArranging = false;
  bool FSortByIndex = false;
  int FLastWidth = -1, FLastHeight = -1;
  int FExtent = 0;
};

// ---------------------------------------------------------------------------------------
class TRavUvureStyler : public TComponent, public IDizStyle {
  LORM_PUBLISHED(TRavUvureStyler, TComponent)
public:
  explicit TRavUvureStyler(TComponent* AOwner);
  ~TRavUvureStyler() override;
  void Assign(TPersistent* Source) override;
  void Loaded() override;

  bool AutoThemeAdapt = false;
  std::string Comments;
  TRavUvureSettings* Settings() const { return FSettings.get(); }
  // Copies into the styler's own record, which raises a single OnChange for the whole copy, so the
  // panels need not be restyled once per value.
  void SetSettings(TRavUvureSettings* Value) { FSettings->Assign(Value); }
  RavUvure::TRavUvureStyle Style() const { return FStyle; }
  // Fills the settings with the preset (psCustom leaves them alone) and pushes them to
  // the panels. While the owner loads, only the value is kept: the stored settings stand.
  void SetStyle(RavUvure::TRavUvureStyle Value);
  // Reached through IDizStyle with an enumeration of its own. DUZERazav and TRavUvureStyle are
  // separate types, so equal numbers need not mean the same look, and a value has to be mapped,
  // not cast.
  void SetComponentStyle(DUZERazav AStyle) override;
  // Pushes the settings onto every panel of the owner whose Styler is this styler.
  void Changed(TObject* Sender);
  // The Windows XP colour scheme selects a preset (AutoThemeAdapt only).
  void ThemeChanged(TObject* Sender);

private:
  bool GetAutoThemeAdapt() const { return AutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value) { AutoThemeAdapt = Value; }
  std::string GetComments() const { return Comments; }
  void SetComments(const std::string& Value) { Comments = Value; }
  void ApplyPreset(RavUvure::TRavUvureStyle Value);
  std::unique_ptr<TRavUvureSettings> FSettings;
  RavUvure::TRavUvureStyle FStyle = RavUvure::psXP;
  // A bare window handle, null until one is created. Unlike FSettings it is not released when the
  // member goes away, so a window stored here has to be destroyed explicitly before the styler is
  // gone.
  HWND FNotifier = nullptr;
};
