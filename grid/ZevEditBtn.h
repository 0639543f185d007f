#pragma once
// ZevEditBtn: an edit with a small push button at its right edge (TZevEditBtn), its
// variant with a unit label and a pop-up menu of units (TZevUnitEditBtn), and the
// speed button with a hover state and an optional themed look (TDizSpeedButton). The
// button host is the edit button of the unicode controls (ZevUni).
#include <memory>
#include <string>

#include "grid/ZevUni.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/StdCtrls.h"

class TDizSpeedButton : public TSpeedButton {
  LORM_PUBLISHED(TDizSpeedButton, TSpeedButton)
public:
  explicit TDizSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}
  void WndProc(TMessage& Message) override;
  bool IsWinXP = false;
  bool MouseOver() const { return FMouseOver; }

protected:
  void Paint() override;

private:
  bool FMouseOver = false;
};

class TZevEditBtn : public TCustomEdit {
  LORM_PUBLISHED(TZevEditBtn, TCustomEdit)
public:
  explicit TZevEditBtn(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  // The button was pressed (or F4 typed): fires OnClickBtn.
  virtual void BtnClick(TObject* Sender);
  TZevEditButton* Button() const { return FButton; }
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int Value);
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool Value) { FEditorEnabled = Value; }
  bool RightAlign() const { return FRightAlign; }
  void SetRightAlign(bool Value);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  std::string ButtonCaption() const { return FButton->ButtonCaption(); }
  void SetButtonCaption(const std::string& Value) { FButton->SetButtonCaption(Value); }
  // The button's glyph (setting copies the bitmap).
  TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(TBitmap* Value) { FButton->SetGlyph(Value); }
  // The least height: the font's character height plus a quarter of the smaller of it
  // and the screen font's.
  static int MinHeightFor(int FontHeight, int ScreenFontHeight);
  // The same measured on the screen for a font.
  static int MinHeightOf(TFont* AFont);
  int MinHeight();
  TNotifyEvent OnClickBtn;

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void SetEditRect();
  void PlaceButton();
  // Room for the unit label (0: none).
  int FUnitSize = 0;

private:
  TZevEditButton* FButton;
  int FButtonWidth = 18;
  bool FEditorEnabled = true;
  bool FRightAlign = false;
  bool FIsWinXP = false;
};

class TZevUnitEditBtn : public TZevEditBtn {
  LORM_PUBLISHED(TZevUnitEditBtn, TZevEditBtn)
public:
  explicit TZevUnitEditBtn(TComponent* AOwner);
  void WndProc(TMessage& Message) override;
  // OnClickBtn, then the menu of units under the button (command ids 1..n).
  void BtnClick(TObject* Sender) override;
  const std::string& UnitID() const { return FUnitID; }
  void SetUnitID(const std::string& Value);
  TStrings* Units() const { return FUnits.get(); }
  void SetUnits(TStrings* Value) {
    if (Value) FUnits->Assign(Value);
  }
  int UnitSpace() const { return FUnitSize; }
  void SetUnitSpace(int Value);
  // The unit a menu command picks; false for another identifier.
  bool PickUnit(int Id);

private:
  void PaintUnit();
  std::string FUnitID;
  std::unique_ptr<TStringList> FUnits;
};
