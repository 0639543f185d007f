/*
 * Lays out, paints and mouse-tracks a collection of items, each holding its own caption, picture
 * and rectangle, with the shared colours and font in one appearance object. Item and colour
 * changes reach the panel through OnChange. Initialize fills an empty calculator pad, then
 * ArrangeButtons gives the items their rectangles. Painting and hit testing both read those
 * rectangles, so an item needs bounds before it can be shown or clicked. The mouse handlers turn a
 * position into an index, keep it as hot or pressed, and raise OnButtonClick when press and
 * release meet on one button.
 */
#pragma once
// DizButtonPanel: a custom-drawn pad of glassy push buttons (the calculator key pad by
// default). Tracks the hot and the pressed button with the mouse and reports a click with
// the button's index. The calculator drop-down reads the buttons by their Tag.
#include <functional>
#include <memory>
#include <string>

#include "editors/DizItemSelector.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

class TCustomImageList;

namespace DizDropDown {

class TDizCustomDropDown;

// One button of the pad. It holds data and bounds only; the panel does the drawing and the hit
// testing.
class TButtonItem : public TCollectionItem {
  LORM_PUBLISHED(TButtonItem, TCollectionItem)
public:
  explicit TButtonItem(TCollection* Collection);
  ~TButtonItem() override;
  void Assign(TPersistent* Source) override;
  std::string Caption;
  TColor CaptionColor = clWhite;
  // A negative index means no image from the list, and the item's own Image is used first when it
  // is not empty.
  int ImageIndex = -1;
  int Tag = 0;
  bool Enabled = true;
  std::string Name;
  // Selects SpecialTextColor instead of TextColor when the caption is drawn.
  bool Special = false;
  // Bounds in the panel's client coordinates. ArrangeButtons overwrites them on a calculator pad,
  // so values set by hand last only on a plCustom panel.
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TPicture* Image() const { return FImage.get(); }
  // Copies the picture's content; the item keeps its own TPicture object and the caller keeps
  // Value.
  void SetImage(TPicture* Value) { FImage->Assign(Value); }
  TRect Rect() const { return TRect{Left, Top, Left + Width, Top + Height}; }

private:
  std::unique_ptr<TPicture> FImage;
};

// Typed collection that passes its change notices on through OnChange.
class TButtonItems : public TCollection {
  LORM_CLASS(TButtonItems, TCollection)
public:
  explicit TButtonItems(TPersistent* AOwner);
  TPersistent* GetOwner() override { return FOwner; }
  TButtonItem* Add() { return static_cast<TButtonItem*>(TCollection::Add()); }
  TButtonItem* Insert(int Index) { return static_cast<TButtonItem*>(TCollection::Insert(Index)); }
  TButtonItem* GetItem(int Index) const { return static_cast<TButtonItem*>(TCollection::Items(Index)); }
  void SetItem(int Index, TButtonItem* Value) { GetItem(Index)->Assign(Value); }
  TNotifyEvent OnChange;

protected:
  // Called by the base collection after a change. The item passed in is ignored, so a listener
  // learns only that something changed.
  void Update(TCollectionItem*) override {
    if (OnChange) OnChange(this);
  }

private:
  // Not owned: it is the panel that holds this collection.
  TPersistent* FOwner;
};

// Colours and font shared by all buttons of a panel. Role colours report a change through Set,
// while the glow and shine colours are plain fields.
class TButtonAppearance : public TPersistent {
  LORM_PUBLISHED(TButtonAppearance, TPersistent)
public:
  TButtonAppearance();
  ~TButtonAppearance() override;
  void Assign(TPersistent* Source) override;
  enum TColorRole {
    Color, ColorTo, ColorHot, ColorHotTo, ColorDown, ColorDownTo, ColorChecked, ColorCheckedTo, ColorDisabled,
    ColorDisabledTo, BorderColor, BorderColorHot, BorderColorDown, BorderColorChecked, TextColor, SpecialTextColor,
    // Must stay last, as it sizes FColors and ends the copy loop in Assign. A new role also needs
    // a default in the constructor.
    ColorRoleCount
  };
  TColor Get(TColorRole Role) const { return FColors[Role]; }
  // Stores the colour and raises OnChange when it differs.
  void Set(TColorRole Role, TColor Value);
  // Writing these raises no OnChange, so a repaint has to be asked for separately.
  TColor GlowColorHot = 0, GlowColorDown = 0;
  TColor ShineColor = clWhite;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TNotifyEvent OnChange;

private:
  TColor FColors[ColorRoleCount];
  std::unique_ptr<TFont> FFont;
};

// With plCalculator the panel creates and arranges its own keys; with plCustom it does neither,
// and the items' bounds must be set from outside.
enum TButtonPanelType { plCalculator, plCustom };
using TButtonClickEvent = std::function<void(TObject* Sender, int Index)>;

// Owns the items and the appearance, but only refers to the image list, the edit control and the
// drop-down.
class TCustomButtonPanel : public TCustomControl {
  LORM_CLASS(TCustomButtonPanel, TCustomControl)
public:
  explicit TCustomButtonPanel(TComponent* AOwner);
  ~TCustomButtonPanel() override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  virtual void DrawButton(int Index, TCanvas* ACanvas);
  virtual TRect GetInnerRect();
  virtual TSize GetMaxButtonSize();
  virtual void ClearButtons();
  virtual void ReInitialize();
  virtual void Initialize();
  virtual void ArrangeButtons();
  virtual void InvalidateButton(int Index);
  // Reached from MouseUp after a complete click. An override that does not call this one
  // suppresses OnButtonClick.
  virtual void ButtonClick(int Index);

  TRect GetButtonRect(int Index) const;
  int ButtonAtPos(int X, int Y) const;
  void SetButtonHot(int Index);
  void SetButtonDown(int Index);
  int ButtonHot() const { return FHot; }
  int ButtonDown() const { return FDown; }

  TButtonItems* Buttons() const { return FButtons.get(); }
  // Copies the items into the panel's own collection, so Value stays with the caller.
  void SetButtons(TButtonItems* Value) { FButtons->Assign(Value); }
  TButtonAppearance* ButtonAppearance() const { return FAppearance.get(); }
  void SetButtonAppearance(TButtonAppearance* Value) { FAppearance->Assign(Value); }
  TItemLayout ButtonLayout() const { return FLayout; }
  void SetButtonLayout(TItemLayout Value) { FLayout = Value; }
  TButtonPanelType ButtonPanelType() const { return FPanelType; }
  void SetButtonPanelType(TButtonPanelType Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  void SetButtonOffset(int X, int Y);
  void SetCaptionGap(int Value);
  // When set, the panel does not fill itself on loading, does not repaint on item or colour
  // changes, and draws no black frame.
  TDizCustomDropDown* DropDown = nullptr;
  TWinControl* Edit() const { return FEdit; }
  void SetEdit(TWinControl* Value);
  TSelectionColorStyle ItemColorStyle = scCustom;
  // Margins between the client edge and the pad. A new value takes effect at the next
  // ArrangeButtons, for example on a resize.
  int OffsetX = 8, OffsetY = 8;
  TButtonClickEvent OnButtonClick;

protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
  void LookChanged(TObject*);
  TSize PictureSize(const TButtonItem* B) const;
  std::unique_ptr<TButtonItems> FButtons;
  std::unique_ptr<TButtonAppearance> FAppearance;
  TItemLayout FLayout = ilCaptionRight;
  TButtonPanelType FPanelType = plCalculator;
  TCustomImageList* FImages = nullptr;
  TWinControl* FEdit = nullptr;
  // Padding inside a button, between its edge and its picture and caption.
  int FButtonOffsetX = 4, FButtonOffsetY = 4;
  // Space between picture and caption, applied only when both are present.
  int FCaptionGap = 0;
  // Indexes into FButtons, with -1 for none. The two can differ while a press is dragged over
  // another button.
  int FHot = -1, FDown = -1;
  bool FWindowsXP = true;
};

class TDizButtonPanel : public TCustomButtonPanel {
  LORM_PUBLISHED(TDizButtonPanel, TCustomButtonPanel)
public:
  explicit TDizButtonPanel(TComponent* AOwner) : TCustomButtonPanel(AOwner) {}
};

}  // namespace DizDropDown
