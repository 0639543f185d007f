/*
 * Draws a flat outline round a date-time picker, moves to the next field as digits are typed, and
 * joins a date control with an embedded time picker. A digit key saves the current fields, lets
 * the control take the key and posts a registered message; ShiftFocus then compares the saved
 * fields with the new ones and moves on if one changed. In the combined control the embedded
 * picker holds the time of day, and GetDateTimeEx copies it into the outer control before reading.
 * UpdateTimePicker brings the embedded picker's value, look and place back in step after a change.
 */
#include "editors/DizDateTimePicker.h"

#include <cmath>

#include "editors/DizDropDownEditor.h"
#include "foundation/DizStyleIF.h"
#include "platform/gdi/Gdi.h"

namespace DizDropDown {

UINT DTPShiftFocusMessage() {
  static const UINT message = WORD(RegisterWindowMessage("DTPShiftFocus"));
  return message;
}
namespace {
const UINT kRegistered = DTPShiftFocusMessage();  // registered once when the unit starts
}

// ---- the flat picker with AutoTab -----------------------------------------------------

TCustomDateTimePicker::TCustomDateTimePicker(TComponent* AOwner) : TDateTimePicker(AOwner) {
  SetDoubleBuffered(true);
  SetParentCtl3D(false);
  SetCtl3D(false);
  // The major version is in the high word: 0x00060000 shifted right by 16 gives 6, which counts as
  // themed, while 5 does not.
  FThemedControls = ((unsigned(GetFileVersion("COMCTL32.DLL")) >> 16) & 0xFF) > 5;
}

void TCustomDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  Invalidate();
}

void TCustomDateTimePicker::SetBorderColor(TColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Invalidate();
}

// With bsNone the outline takes the parent's colour and so blends into it. BorderColor counts only
// when there is a border and the control is not themed.
TColor TCustomDateTimePicker::OutlineColor() const {
  if (FBorderStyle == bsNone) return Parent() ? Parent()->Brush()->GetColor() : clBtnFace;
  return FThemedControls ? TColor(0xB99D7F) : FBorderColor;
}

void TCustomDateTimePicker::Paint() {
  TDateTimePicker::Paint();
  // The flat outline replaces the 3-D edge, so nothing is added while Ctl3D is on, as the combined
  // control's constructor sets it.
  if (Ctl3D()) return;
  TCanvas* c = Canvas();
  int w = Width(), h = Height();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(OutlineColor());
  c->MoveTo(0, h);
  c->LineTo(0, 0);
  c->LineTo(w - 1, 0);
  c->LineTo(w - 1, h - 1);
  c->LineTo(0, h - 1);
  // A second line inside the left and top edges, in the parent's colour, covers what the base
  // class painted there.
  if (Parent() && (FBorderStyle == bsNone || FBorderStyle == bsSingle)) {
    c->Pen()->SetColor(Parent()->Brush()->GetColor());
    c->MoveTo(1, h - 2);
    c->LineTo(1, 1);
    c->LineTo(w - 1, 1);
  }
}

void TCustomDateTimePicker::SaveBeforeDigit() {
  int h, m, s, ms;
  DecodeTime(DateTime(), h, m, s, ms);
  FSavedHour = WORD(h);
  FSavedMinute = WORD(m);
  FSavedSecond = WORD(s);
  FSavedMSec = WORD(ms);
}

// The fields must be saved before the base class sees the key. The message is posted, not sent, so
// the comparison waits until this key has been dealt with.
void TCustomDateTimePicker::KeyPress(char32_t& Key) {
  bool digit = Key >= '0' && Key <= '9' && FAutoTab;
  if (digit) SaveBeforeDigit();
  TDateTimePicker::KeyPress(Key);
  if (digit && HandleAllocated()) PostMessage(Handle(), DTPShiftFocusMessage(), 0, 0);
}

void TCustomDateTimePicker::WndProc(TMessage& Message) {
  if (Message.Msg == DTPShiftFocusMessage()) ShiftFocus();
  TDateTimePicker::WndProc(Message);
}

void TCustomDateTimePicker::ShiftFocus() {
  if (TDateTimePicker::Kind() != dtkTime) return;
  int h, m, s, ms;
  DecodeTime(DateTime(), h, m, s, ms);
  // A digit that leaves hour, minute and second as they were does not advance. If 10:15:00 becomes
  // 11:15:00, the hour differs and a Right key moves to the next field.
  if (h != FSavedHour || m != FSavedMinute || s != FSavedSecond) PostMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0);
}

// ---- date and time together -----------------------------------------------------------

TDizDateTimePicker::TDizDateTimePicker(TComponent* AOwner) : TCustomDateTimePicker(AOwner) {
  FDizKind = dkDateTime;
  FBorderStyle = bsSingle;
  SetCtl3D(true);
  FRefocusTimer = std::make_unique<TTimer>(nullptr);
  FRefocusTimer->SetEnabled(false);
  FRefocusTimer->SetInterval(20);
  FRefocusTimer->SetOnTimer([this](TObject*) { FRefocusTimer->SetEnabled(false); });
}

TDizDateTimePicker::~TDizDateTimePicker() { FRefocusTimer.reset(); }

// Does nothing if the picker exists, so callers need not check. The picker is owned by this
// control and starts hidden; UpdateTimePicker decides whether it shows. Its events are passed on
// with this control as the sender.
void TDizDateTimePicker::CreateTimePicker() {
  if (FTimePicker) return;
  FTimePicker = new TCustomDateTimePicker(this);
  // While a form is loading in the designer the parent is left unset; UpdateTimePicker sets it
  // later.
  if (!(ComponentState().Contains(csLoading) && ComponentState().Contains(csDesigning))) FTimePicker->SetParent(this);
  FTimePicker->SetBounds(0, 0, 90, 17);
  FTimePicker->SetVisible(false);
  FTimePicker->SetEnabled(Enabled());
  FTimePicker->TDateTimePicker::SetKind(dtkTime);
  FTimePicker->SetAutoTab(AutoTab());
  FTimePicker->OnChange = [this](TObject* s) { TimePickerChanged(s); };
  FTimePicker->OnClick = [this](TObject* s) { TimePickerClicked(s); };
  FTimePicker->OnKeyPress = [this](TObject* s, char32_t& k) { TimePickerKeyPress(s, k); };
  FTimePicker->OnKeyDown = [this](TObject*, WORD& k, TShiftState sh) {
    if (OnKeyDown) OnKeyDown(this, k, sh);
  };
}

void TDizDateTimePicker::SetKind(TDizDateTimeKind Value) {
  if (Value == FDizKind) return;
  FDizKind = Value;
  // Both dkDate and dkDateTime make the outer control a date control, since the time part of
  // dkDateTime is in the embedded picker.
  TDateTimePicker::SetKind(Value == dkTime ? dtkTime : dtkDate);
  if (Value == dkDateTime) CreateTimePicker();
  UpdateTimePicker();
}

void TDizDateTimePicker::CreateWnd() {
  TCustomDateTimePicker::CreateWnd();
  TDizDateTimeKind k = FDizKind;
  // SetKind returns early when the kind is unchanged, so the field is set to dkDate first to have
  // the real kind applied to the new window. If the kind is dkDate itself, nothing more happens.
  FDizKind = dkDate;
  SetKind(k);
}

void TDizDateTimePicker::Loaded() {
  TCustomDateTimePicker::Loaded();
  if (ComponentState().Contains(csDesigning)) return;
  CreateTimePicker();
  UpdateTimePicker();
}

// Not a plain read: the embedded picker's time is first written into this control, so that
// DateTime holds both parts.
TDateTime TDizDateTimePicker::GetDateTimeEx() {
  if (FTimePicker) SetTime(FTimePicker->Time());
  return DateTime();
}

void TDizDateTimePicker::SetDateTimeEx(TDateTime Value) {
  int h, m, s, ms;
  DecodeTime(Value, h, m, s, ms);
  double day = std::trunc(Value);
  double t = EncodeTime(h, m, s, 0);
  // A negative date-time keeps its time as a positive fraction, so the time is subtracted: -1.25
  // splits into day -1 and 0.25 (06:00) and is rebuilt as -1.25, where adding would give -0.75,
  // another day and hour. Milliseconds are dropped.
  TDateTime v = day >= 0 ? day + t : day - t;
  SetDateTime(v);
  CreateTimePicker();
  FTimePicker->SetDateTime(v);
}

TDateTime TDizDateTimePicker::GetTimeEx() {
  if (FDizKind == dkDateTime && FTimePicker) return FTimePicker->Time();
  return Time();
}

void TDizDateTimePicker::SetTimeEx(TDateTime Value) {
  SetTime(Value);
  // With the embedded picker the time of day is the picker's (GetTimeEx reads it there): it
  // takes the new time too, or the update below would give both its old time back.
  if (FTimePicker) FTimePicker->SetTime(Value);
  UpdateTimePicker();
}

void TDizDateTimePicker::SetTimeFormat(const std::string& Value) {
  if (FTimePicker) FTimePicker->SetFormat(Value);
  // Must be stored before the update, which applies FTimeFormat to the picker again.
  FTimeFormat = Value;
  UpdateTimePicker();
}

void TDizDateTimePicker::SetAutoTab(bool Value) {
  TCustomDateTimePicker::SetAutoTab(Value);
  if (FTimePicker) FTimePicker->SetAutoTab(Value);
}

void TDizDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  TCustomDateTimePicker::SetBorderStyle(Value);
  UpdateTimePicker();
}

void TDizDateTimePicker::Resize() {
  TCustomDateTimePicker::Resize();
  UpdateTimePicker();
}

void TDizDateTimePicker::UpdateTimePicker() {
  if (!FTimePicker) return;
  if (FTimePicker->Parent() != this) FTimePicker->SetParent(this);
  FTimePicker->SetColor(Color());
  FTimePicker->SetEnabled(Enabled());
  FTimePicker->SetVisible(FDizKind == dkDateTime);
  // This must come before the next line. When the kind is not dkDateTime, GetTimeEx gives the
  // outer control's time; without this step GetDateTimeEx would overwrite that time with the
  // picker's old one.
  FTimePicker->SetTime(GetTimeEx());
  FTimePicker->SetDateTime(GetDateTimeEx());
  FTimePicker->SetFormat(FTimeFormat);
  FTimePicker->SetFont(Font());
  // In the designer a hidden picker is deleted, and the pointer cleared so that CreateTimePicker
  // can build it again.
  if (!FTimePicker->Visible() && ComponentState().Contains(csDesigning)) {
    delete FTimePicker;
    FTimePicker = nullptr;
    return;
  }
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  std::string text = FTimePicker->ShownText().substr(0, 255);
  // The picker is as wide as its text plus 31 pixels and keeps a strip free at the right. With
  // width 200 and text 49 wide it is 80 wide: it starts at 86 in the themed Vista case, leaving
  // 34, and at 99 in the last case, leaving 21.
  int pw = c->TextWidth(text) + 31;
  int w = Width(), h = Height();
  if (IsVista()) {
    int e = 0;  // the control draws no bevel of its own
    if (ThemedControls()) FTimePicker->SetBounds(w - pw - e - 34, 1, pw, h - e - 2);
    else FTimePicker->SetBounds(w - pw - e - 23, -2, pw, h - e);
  } else {
    FTimePicker->SetBounds(w - pw - 21, -2, pw, h);
  }
}

void TDizDateTimePicker::TimePickerChanged(TObject*) {
  // The embedded picker reports only the user's edits of the time. The value they change
  // is the control's (GetDateTimeEx), so an edit of the time puts it in use as an edit of
  // the date does: the check box goes on before the one change is reported.
  if (ShowCheckbox() && !Checked()) SetChecked(true);
  if (OnChange) OnChange(this);
  if (OnTimeChange) OnTimeChange(this);
}

void TDizDateTimePicker::TimePickerClicked(TObject*) {
  if (OnClick) OnClick(this);
}

void TDizDateTimePicker::SaveBeforeDigit() {
  int y, m, d;
  DecodeDate(GetDateTimeEx(), y, m, d);
  FSavedYear = WORD(y);
  FSavedMonth = WORD(m);
  FSavedDay = WORD(d);
  TCustomDateTimePicker::SaveBeforeDigit();
}

// Compares only the date. A change in the last field moves the focus to the time picker, a change
// in another field sends a Right key: with "dd/MM/yyyy" a new day goes right and a new year goes
// to the time.
void TDizDateTimePicker::ShiftFocus() {
  int y, m, d;
  DecodeDate(GetDateTimeEx(), y, m, d);
  bool dayChanged = d != FSavedDay, monthChanged = m != FSavedMonth, yearChanged = y != FSavedYear;
  auto toTime = [&] {
    if (FTimePicker && FTimePicker->Visible() && FTimePicker->CanFocus()) FTimePicker->SetFocus();
  };
  auto right = [&] { PostMessage(Handle(), WM_KEYDOWN, VK_RIGHT, 0); };
  // With no format the year is taken as the last field.
  if (Format().empty()) {
    if (dayChanged || monthChanged) right();
    else if (yearChanged) toTime();
    return;
  }
  char last = Format().back();
  bool lastChanged = ((last == 'D' || last == 'd') && dayChanged) || ((last == 'M' || last == 'm') && monthChanged) ||
                     ((last == 'Y' || last == 'y') && yearChanged);
  if (lastChanged) toTime();
  else if (dayChanged || monthChanged || yearChanged) right();
}

void TDizDateTimePicker::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CN_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
      // The code is unsigned in NMHDR while the DTN constants are negative, hence the cast.
      if (hdr && int(hdr->code) == DTN_DATETIMECHANGE && ShowCheckbox()) {
        TFieldKind k = SelectedKind();
        if (k == fkYear || k == fkMonth || k == fkDay) FRefocusTimer->SetEnabled(true);
      }
      break;
    }
    case CM_ENABLEDCHANGED:
      if (FTimePicker) FTimePicker->SetEnabled(Enabled());
      break;
    case CM_COLORCHANGED:
      // The base class handles the colour first, then the update copies it to the picker.
      // Returning here keeps the message from reaching the base class twice.
      TCustomDateTimePicker::WndProc(Message);
      UpdateTimePicker();
      return;
    case CM_CTL3DCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomDateTimePicker::WndProc(Message);
}

}  // namespace DizDropDown
