// The calculator drop-down: the key pad in the pop-up, the running accumulator, the keys
// typed in the edit and in the pop-up, and the memory register.
#include "editors/DizCalculatorDropDown.h"

#include <cfenv>
#include <cmath>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace DizDropDown {

namespace {
// Keeps a running calculator behind the edit's text, which is both the operand and the display.
// Keys come in by three paths: pad clicks through ButtonPressed, typing in the edit through
// WndProc and KeyPress, and typing in the pop-up through OnDropDownFormKeyPress and
// HandleKeyPress. They meet in DoOp, DoEq and DoPerc and share Accumulator, PendingOperation and
// StartsNewNumber. An operator first applies the one still waiting and then waits itself, so 2 + 3
// * 4 = gives 20, not 14.
char Dec() { return FormatSettings().DecimalSeparator; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr int kKeyPadHeight = 150;
}  // namespace

TDizCalculatorDropdown::TDizCalculatorDropdown(TComponent* AOwner)
    : TDizCustomDropDown(AOwner), FAppearance(std::make_unique<TButtonAppearance>()) {
  DropDownColor = clWhite;
  DropDownWidth = 230;
  BuildStripsHidden();
  SetEditType(etFloat);
  SetPrecision(2);
  // The base made the pop-up before this class existed: add the pad now.
  if (DropDownForm() && !FKeyPad) CreateDropDownForm();
}

TDizCalculatorDropdown::~TDizCalculatorDropdown() = default;

// Can run more than once: the pad is made the first time only, while SetControl is repeated on
// each call that has a form. The pad's owner is this component, so FKeyPad is a plain pointer.
void TDizCalculatorDropdown::CreateDropDownForm() {
  TDizCustomDropDown::CreateDropDownForm();
  if (!FDropDownForm) return;
  if (!FKeyPad) {
    FKeyPad = new TCustomButtonPanel(this);
    FKeyPad->SetParent(FDropDownForm);
    FKeyPad->DropDown = this;
    FKeyPad->SetHeight(kKeyPadHeight);
    FKeyPad->Initialize();
    FKeyPad->OnButtonClick = [this](TObject*, int Index) { ButtonPressed(Index); };
  }
  SetControl(FKeyPad);
}

// Resets how the next digit is taken but leaves Accumulator and PendingOperation alone, so a
// calculation begun in the edit can go on in the pop-up.
void TDizCalculatorDropdown::BeforeDropDown() {
  TDizCustomDropDown::BeforeDropDown();
  if (FDropDownForm) FDropDownForm->CancelOnDeactivate = false;
  if (FKeyPad) {
    // The pad keeps its own height: undocked here, the pop-up is sized around it and the
    // strips shown this time, then docks it again (a pad left docked would be squeezed by
    // strips that were hidden at the last opening).
    FKeyPad->SetAlign(alNone);
    FKeyPad->SetHeight(kKeyPadHeight);
    FKeyPad->SetButtonAppearance(FAppearance.get());
    FKeyPad->SetColor(DropDownColor);
    FKeyPad->ArrangeButtons();
  }
  // The first digit pressed on the pad replaces the number the edit held at opening instead of
  // extending it.
  StartsNewNumber = true;
  DecimalDivisor = 0;
  NeverDropped = false;
}

// KeyPress asks this to decide whether operator keys calculate in the edit or are left to the
// pop-up's own key handler.
bool TDizCalculatorDropdown::PopupShowing() const {
  return !NeverDropped && FDropDownForm && FDropDownForm->Visible();
}

void TDizCalculatorDropdown::Show(const std::string& S) { SetTextDirect(Prefix() + S + Suffix()); }

// Raises a conversion error for text such as "Error"; DoCalc and DoPerc therefore put "0" in its
// place before they call this.
long double TDizCalculatorDropdown::Converted() {
  long double v = 0;
  std::string s = StripThousandSeparators(Text());
  if (!TryStrToFloat(s, v)) {
    // A lone sign or an empty text is a number still being typed: it counts as 0. Any
    // other text that does not convert is reported.
    if (s != "-" && !s.empty()) StrToFloat(s);
    v = 0;
  }
  return v;
}

// Differs from Converted in returning 0 for any text that does not convert. It also has a side
// effect: an empty edit is rewritten as "0".
long double TDizCalculatorDropdown::GetValue() {
  if (Text().empty()) Show("0");
  long double v = 0;
  if (!TryStrToFloat(StripThousandSeparators(Text()), v)) return 0;
  return v;
}

void TDizCalculatorDropdown::SetValue(long double Value) { Show(Format("%g", {Value})); }

void TDizCalculatorDropdown::SetShowThousandSeparator(bool Value) {
  if (Value == FShowThousandSeparator) return;
  FShowThousandSeparator = Value;
  SetEditType(Value ? etMoney : etFloat);
  // Writing the same number back makes the text take the format of the new edit type.
  SetFloat(double(GetFloat()));
}

// Applies the waiting operation with Accumulator on the left and the shown number on the right: 10
// held, subtract waiting and 7 shown gives 3. With nothing waiting (-1) the shown number simply
// becomes the accumulator.
void TDizCalculatorDropdown::DoCalc() {
  if (Text().empty() || Text() == "Error") Show("0");
  long double v = Converted();
  // The flags are cleared after the conversion, so the test below sees only what the arithmetic
  // raised.
  std::feclearexcept(FE_ALL_EXCEPT);
  switch (PendingOperation) {
    case 0: Accumulator += v; break;
    case 1: Accumulator *= v; break;
    case 2: Accumulator -= v; break;
    case 3:
      // Leaves before SetFloat can overwrite "Error". The next DoCalc reads that text as 0.
      if (v == 0) {
        Accumulator = 0;
        Show("Error");
        return;
      }
      Accumulator /= v;
      break;
    default: Accumulator = v; break;
  }
  // An overflowing or undefined result is dropped to 0, so no infinity or NaN is carried into
  // later steps.
  if (std::fetestexcept(FE_OVERFLOW | FE_INVALID) || !std::isfinite(Accumulator)) Accumulator = 0;
  SetFloat(double(Accumulator));
  StartsNewNumber = true;
}

// The order matters: DoCalc has to use up the old PendingOperation before the new one is stored.
void TDizCalculatorDropdown::DoOp(int Op) {
  DoCalc();
  PendingOperation = Op;
}

void TDizCalculatorDropdown::DoEq() {
  DoCalc();
  if (Text().empty()) Show("0");
  PendingOperation = -1;
  // Reloads the accumulator from the text, so work continues from the number the user sees, with
  // any rounding the display made. After "Error" it stays at the 0 set by DoCalc.
  if (Text() != "Error") Accumulator = Converted();
}

// Takes the shown number as a percentage of the accumulator and shows the result as the new
// operand, with the operation still waiting: 200 + 10 % shows 20, and = then gives 220.
void TDizCalculatorDropdown::DoPerc() {
  if (Text().empty() || Text() == "Error") Show("0");
  long double v = Converted();
  Show(Format("%g", {Accumulator * v / 100}));
}

// Index is the button's position on the pad; what the key does depends on its Tag alone.
void TDizCalculatorDropdown::ButtonPressed(int Index) {
  if (!FKeyPad || Index < 0 || Index >= FKeyPad->Buttons()->Count()) return;
  int tag = FKeyPad->Buttons()->GetItem(Index)->Tag;
  CalcChange();
  if ((tag >= 10 && tag <= 14) || (tag >= 16 && tag <= 18) || tag == 30 || tag == 32) DecimalDivisor = 0;
  // A MaxLength of 0 sets no limit. Otherwise digits, sign change and the decimal key do nothing
  // once the text is full, while operators and the other keys still work.
  if ((tag <= 9 || tag == 14 || tag == 15) && MaxLength() > 0 && int(Text().size()) >= MaxLength()) return;
  switch (tag) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: {
      long double v = GetFloat();
      // A shown 0 is replaced, to avoid a leading zero, unless decimals are being entered: after
      // "0." the divisor is 10 and the digit has to be added as a tenth.
      if ((v == 0 && DecimalDivisor == 0) || StartsNewNumber) {
        Show(IntToStr(tag));
        StartsNewNumber = false;
        break;
      }
      // A digit extends the magnitude, so a negative number grows away from zero too.
      bool neg = v < 0 || (v == 0 && !Text().empty() && Text()[0] == '-');
      long double m = std::fabs(v);
      if (DecimalDivisor == 0) {
        m = m * 10 + tag;
      } else {
        // DecimalDivisor is the place of the next decimal: from 1 with divisor 10, a 2 gives 1.2
        // and moves it to 100, then a 5 adds 0.05 for 1.25.
        m += static_cast<long double>(tag) / DecimalDivisor;
        DecimalDivisor *= 10;
      }
      SetFloat(double(neg ? -m : m));
      break;
    }
    // Tags and operation codes run in different orders: tag 11 subtracts (code 2) and tag 12
    // multiplies (code 1).
    case 10: DoOp(0); break;
    case 11: DoOp(2); break;
    case 12: DoOp(1); break;
    case 13: DoOp(3); break;
    case 14: {
      std::string t = Text();
      if (t.find('-') != std::string::npos) Show(t.substr(1));
      else Show("-" + t);
      break;
    }
    case 15:
      if (Text().find(Dec()) == std::string::npos) Show(Text() + Dec());
      // After a result, entry restarts at 0. No separator is visible yet, but the divisor of 10
      // set next makes a following 5 show as 0.5.
      if (StartsNewNumber) Show("0");
      DecimalDivisor = 10;
      StartsNewNumber = false;
      break;
    // Clears the whole calculation; MemoryRegister is kept.
    case 16: case 30: case 32:
      Show("0");
      Accumulator = 0;
      PendingOperation = -1;
      break;
    case 17: DoEq(); break;
    case 18: DoPerc(); break;
    // Removes the last character of the number as FloatToStr writes it, not as displayed, so a
    // shown 12.50 becomes "12." and not "12.5". Does nothing while an operation is waiting.
    case 31:
      if (PendingOperation == -1) {
        std::string t = FloatToStr(GetFloat());
        Show(t.substr(0, t.size() - 1));
      }
      break;
    case 33: MemoryRegister = 0; break;
    // Recall changes only the text, so the recalled number serves as the operand of a waiting
    // operation.
    case 34: SetFloat(double(MemoryRegister)); break;
    case 35: MemoryRegister = Converted(); break;
    case 36: MemoryRegister += Converted(); break;
    case 37: {
      long double v = GetFloat();
      if (v >= 0) SetFloat(double(std::sqrt(v)));
      else Show("Error");
      break;
    }
    case 38: {
      long double v = GetFloat();
      if (v != 0) SetFloat(double(1 / v));
      else Show("Error");
      break;
    }
    default: break;
  }
  SetModified(true);
}

// Setting Key to 0 swallows the character; what is left non-zero at the end goes on to the base
// edit.
void TDizCalculatorDropdown::KeyPress(char32_t& Key) {
  if (!PopupShowing()) {
    switch (Key) {
      case '\r': case '=': DoEq(); Key = 0; return;
      case '%': DoPerc(); Key = 0; return;
      case '*': DoOp(1); Key = 0; return;
      case '+': DoOp(0); Key = 0; return;
      case '-': DoOp(2); Key = 0; return;
      case '/': DoOp(3); Key = 0; return;
      case 'C': case 'c':
        Show("0");
        StartsNewNumber = true;
        // Accumulator needs no reset for the next operator: with nothing waiting, DoCalc
        // overwrites it.
        PendingOperation = -1;
        Key = 0;
        return;
      default: break;
    }
  }
  // A "-" gets this far only while the pop-up is showing; otherwise it was taken above as
  // subtraction.
  if (!(Key == 8 || Key == '-' || IsDigit(Key) || Key == char32_t(Dec()))) {
    Key = 0;
    return;
  }
  // The first digit replaces a lone 0 or an old result. The caret then goes behind it, counted
  // past the prefix: with a one-character prefix it stands at 2.
  if ((Text() == "0" || StartsNewNumber) && IsDigit(Key)) {
    Show(std::string(1, char(Key)));
    Key = 0;
    SetSelStart(int(Prefix().size()) + 1);
    SetSelLength(0);
    StartsNewNumber = false;
    return;
  }
  // Deleting the only character leaves "0" instead of an empty edit.
  if (Text().size() == 1 && Key == 8) {
    Show("0");
    Key = 0;
    SetSelStart(int(Prefix().size()) + 1);
    SetSelLength(0);
    return;
  }
  if (Key == char32_t(FormatSettings().ThousandSeparator)) Key = 0;
  if (Key == char32_t(Dec()) && Text().find(Dec()) != std::string::npos) Key = 0;
  if (Key) TDizCustomDropDown::KeyPress(Key);
}

// A typed character reaches KeyPress before the edit's typing filter, so the operation
// keys ("+", "*", "=", Enter, "c", ...) calculate instead of being refused as no part of
// a number. What KeyPress leaves goes through the filter without a second KeyPress.
void TDizCalculatorDropdown::WndProc(TMessage& Message) {
  if (Message.Msg != WM_CHAR) {
    TDizCustomDropDown::WndProc(Message);
    return;
  }
  if (DoKeyPress(Message)) return;
  TControlStyle was = ControlStyle();
  // With this style set the base skips its own KeyPress call, which would otherwise handle the
  // same character twice. It is put back on an exception too, or the control would stop raising
  // its standard events.
  SetControlStyle(was + csNoStdEvents);
  try {
    TDizCustomDropDown::WndProc(Message);
  } catch (...) {
    SetControlStyle(was);
    throw;
  }
  SetControlStyle(was);
}

void TDizCalculatorDropdown::OnDropDownFormKeyPress(TObject* Sender, char32_t& Key) {
  TDizCustomDropDown::OnDropDownFormKeyPress(Sender, Key);
  // Works on Key as the base handler left it, so a key set to 0 there has no effect here.
  HandleKeyPress(Key);
}

void TDizCalculatorDropdown::HandleKeyPress(char32_t Key) {
  CalcChange();
  if (Key == char32_t(Dec()) && Text().find(Dec()) == std::string::npos) Show(Text() + Dec());
  if (IsDigit(Key) && MaxLength() > 0 && int(Text().size()) >= MaxLength()) return;
  switch (Key) {
    case '\r':
      // The result has to be in the text before the pop-up closes and the value is accepted.
      DoEq();
      DoHideDropDown(false);
      break;
    case 27: DoHideDropDown(true); break;
    case '&':
      // GetKeyState is negative while Alt is held down; a plain "&" does nothing.
      if (GetKeyState(VK_MENU) < 0) DoHideDropDown(true);
      break;
    case '%': DoPerc(); break;
    case '*': DoOp(1); break;
    case '+': DoOp(0); break;
    case '-': DoOp(2); break;
    case '/': DoOp(3); break;
    case '=': DoEq(); break;
    case 'C': case 'c':
      Show("0");
      Accumulator = 0;
      StartsNewNumber = true;
      PendingOperation = -1;
      break;
    default:
      // The digit is not inserted here; this only notes that a new number has been started.
      if (IsDigit(Key)) StartsNewNumber = false;
      break;
  }
}

void TDizCalculatorDropdown::OnDropDownFormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  TDizCustomDropDown::OnDropDownFormKeyDown(Sender, Key, Shift);
  if (Key == VK_TAB || Key == VK_F4) {
    // Tab and F4 close the pop-up keeping the value, where Escape closes it as cancelled.
    DoHideDropDown(false);
  } else if (Key == VK_BACK) {
    std::string t = Text();
    if (!t.empty()) t.pop_back();
    Show(t.empty() || t == "Error" ? "0" : t);
  }
}

void TDizCalculatorDropdown::KeyDown(WORD& Key, TShiftState Shift) {
  TDizCustomDropDown::KeyDown(Key, Shift);
  if (Key == VK_DELETE && (Text().empty() || Text() == "Error")) Show("0");
}

// Copies the colours after the base has applied the style. The pad has no one-to-one source for
// some states: checked keys borrow the disabled and hot colours, and the glow uses the end colour
// of the pressed state.
void TDizCalculatorDropdown::SetComponentStyle(DUZERazav AStyle) {
  TDizCustomDropDown::SetComponentStyle(AStyle);
  TDizButtonAppearance* b = ButtonAppearance();
  using A = TButtonAppearance;
  A* c = FAppearance.get();
  c->Set(A::BorderColorChecked, b->BorderColorDisabled());
  c->Set(A::BorderColor, b->BorderColor());
  c->Set(A::BorderColorHot, b->BorderColorHot());
  c->Set(A::BorderColorDown, b->BorderColorDown());
  c->Set(A::Color, b->Color());
  c->Set(A::ColorTo, b->ColorTo());
  c->Set(A::ColorDown, b->ColorDown());
  c->Set(A::ColorDownTo, b->ColorDownTo());
  c->Set(A::ColorChecked, b->ColorDisabledTo());
  c->Set(A::ColorCheckedTo, b->ColorHotTo());
  c->Set(A::ColorDisabled, b->ColorDisabled());
  c->Set(A::ColorDisabledTo, b->ColorDisabledTo());
  c->Set(A::ColorHot, b->ColorHot());
  c->Set(A::ColorHotTo, b->ColorHotTo());
  c->GlowColorHot = b->ColorDownTo();
}

}  // namespace DizDropDown
