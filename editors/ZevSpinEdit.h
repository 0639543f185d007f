#pragma once
// ZevSpinEdit: the grid's spin edit. It is the library's spin edit (DizSpin) with the
// grid's defaults: limits 0 to 100 (integer and float), an integer step of 1 that also
// serves Page Up and Page Down, a float page step of 1.0 and a float step of 0.1.
#include "editors/DizSpin.h"

using TZevSpinType = TDizSpinType;
using TZevSpinButton = TDizSpinButton;

class TZevSpinEdit : public TDizSpinEdit {
  LORM_PUBLISHED(TZevSpinEdit, TDizSpinEdit)
public:
  explicit TZevSpinEdit(TComponent* AOwner);
  // The integer step; Page Up and Page Down step by it too.
  void SetStep(int Value) {
    SetIncrement(Value);
    SetIncrementPage(Value);
  }
  // A time steps down within one day: 00:30:00 one hour down is 23:30:00.
  void DownClick(TObject* Sender) override;
  // One step up or down from the keys: Page Up and Page Down step an integer by Increment
  // and a float by 1.0, the arrows by Increment and IncrementFloat; a date or time steps
  // the part under the caret. A read-only edit only beeps.
  virtual void DoInc(bool Page);
  virtual void DoDec(bool Page);
  void WndProc(TMessage& Message) override;
  // The minus sign only at the start and only once.
  bool IsValidChar(char32_t& Key) override;
  // The numeric keypad's decimal key (a '.' with bit 22 of the key data) types the locale's
  // decimal separator.
  bool ExcelStyleDecimalSeparator = false;
  // The limits: equal limits leave a value as it is; otherwise a value at or below the lower
  // limit becomes that limit, else one at or above the upper limit becomes that one, so a
  // checked value checks to itself also with the lower limit above the upper one. While a
  // form is read a value is taken as it is: its limits are read after it.
  int CheckValue(int Value) const override;
  double CheckFloatValue(double Value) const override;
  TDateTime CheckDateValue(TDateTime Value) const override;

protected:
  // The locale's long time form with seconds, else hours and minutes.
  std::string TimeFormat() const override;
};
