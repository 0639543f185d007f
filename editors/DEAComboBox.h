#pragma once
// DEAComboBox: a combo box with a flat look. A one-pixel frame in the parent's colour
// turns into a sunken frame while the mouse is over the control or it has the focus
// (FocusBorder), and the control draws its own drop button: themed with the XP look,
// otherwise a flat scroll-combo frame control with a raised or etched edge.
#include <string>

#include "platform/vcl/ListBoxes.h"

class TDEACustomCombo : public TCustomComboBox {
  LORM_PUBLISHED(TDEACustomCombo, TCustomComboBox)
public:
  explicit TDEACustomCombo(TComponent* AOwner);
  void WndProc(TMessage& Message) override;

  // Packed version, bytes high to low: 1.2.0.1.
  virtual int GetVersionNr() const;
  std::string Version() const;
  void SetVersion(const std::string&) {}

  int ButtonWidth() const { return FButtonWidth; }
  // Only 14 to 32 pixels are taken; other values are ignored.
  void SetButtonWidth(int Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Ctl3D() const { return FCtl3D; }
  bool Etched() const { return FEtched; }
  void SetEtched(bool Value);
  int DropWidth() const { return FDropWidth; }
  void SetDropWidth(int Value);
  bool AutoFocus = false;
  bool FocusBorder = true;
  // Set by the owner: themed drop button, and drawing entirely as a standard combo box.
  bool IsWinXP = false;
  bool IsVista = false;
  bool MouseInControl() const { return FMouseInControl; }
  // The frame is three-dimensional (hover or focus, with FocusBorder).
  bool Is3DBorderControl();
  // The drop button's edge is raised (hover or focus).
  bool Is3DBorderButton();

protected:
  void PaintWindow(HDC DC) override;

private:
  void DrawBorders();
  void DrawControlBorder(HDC DC);
  void DrawButtonBorder(HDC DC);
  void DrawButton(HDC DC);
  bool IsActive();
  int FButtonWidth;
  bool FFlat = true;
  bool FCtl3D = false;
  bool FEtched = false;
  int FDropWidth = 0;
  bool FMouseInControl = false;
  TColor FOldColor = clWindow;
  bool FOldParentColor = false;
};

class TDEAComboBox : public TDEACustomCombo {
  LORM_PUBLISHED(TDEAComboBox, TDEACustomCombo)
public:
  explicit TDEAComboBox(TComponent* AOwner) : TDEACustomCombo(AOwner) {}
};
