#pragma once
// DizCalculatorDropDown: a float edit whose pop-up is the calculator key pad. The four
// operations run strictly left to right on an extended accumulator; percent, square root,
// reciprocal, sign change and one memory register work on the number shown.
#include <memory>

#include "editors/DizButtonPanel.h"
#include "editors/DizDropDownEditor.h"

namespace DizDropDown {

class TDizCalculatorDropdown : public TDizCustomDropDown {
  LORM_PUBLISHED(TDizCalculatorDropdown, TDizCustomDropDown)
public:
  explicit TDizCalculatorDropdown(TComponent* AOwner);
  ~TDizCalculatorDropdown() override;
  void SetComponentStyle(DUZERazav AStyle) override;
  void OnDropDownFormKeyPress(TObject* Sender, char32_t& Key) override;
  void OnDropDownFormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnHideDropDown(TObject* Sender) override { TDizCustomDropDown::OnHideDropDown(Sender); }
  void KeyPress(char32_t& Key) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

  // Finishes a pending operation, as "=" does.
  void CalcResult() { DoEq(); }
  long double GetValue();
  void SetValue(long double Value);
  bool ShowThousandSeparator() const { return FShowThousandSeparator; }
  void SetShowThousandSeparator(bool Value);
  TButtonAppearance* CalcButtonAppearance() const { return FAppearance.get(); }
  void SetCalcButtonAppearance(TButtonAppearance* Value) { FAppearance->Assign(Value); }
  TCustomButtonPanel* KeyPad() const { return FKeyPad; }
  // Presses the key-pad button Index (what a click on it does).
  void ButtonPressed(int Index);

  long double Accumulator = 0;
  int PendingOperation = -1;  // -1 none, 0 add, 1 multiply, 2 subtract, 3 divide
  int DecimalDivisor = 0;
  bool StartsNewNumber = false;
  bool NeverDropped = true;
  long double MemoryRegister = 0;

protected:
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoHideDropDown(bool Cancelled) override { TDizCustomDropDown::DoHideDropDown(Cancelled); }
  virtual void CalcChange() {}
  void DoCalc();
  void DoEq();
  void DoPerc();
  void DoOp(int Op);

private:
  // The shown number; a text that does not convert (a lone "-") reads as 0.
  long double Converted();
  // Shows S as it is (the value texts here are already formatted, or "Error").
  void Show(const std::string& S);
  bool PopupShowing() const;
  void HandleKeyPress(char32_t Key);
  std::unique_ptr<TButtonAppearance> FAppearance;
  TCustomButtonPanel* FKeyPad = nullptr;
  bool FShowThousandSeparator = false;
};

}  // namespace DizDropDown
