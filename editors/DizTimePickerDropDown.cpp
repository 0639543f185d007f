/*
 * Edits a time of day held in FTime, which the edit text, the pop-up clock and the optional time
 * picker all display. Typing arrives in Change, arrow keys in KeyDown and clock moves in
 * WatchChanged; the last two end in SetTime, which rewrites the text. FTextUpdate is raised around
 * the editor's own text writes, so that Change does not read them back as typing. The pop-up's
 * controls are built once by CreateDropDownForm, loaded by BeforeDropDown on opening and read back
 * on closing.
 */
#include "editors/DizTimePickerDropDown.h"

#include <cmath>
#include <cstdio>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

namespace DizDropDown {

namespace {
std::string Two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}
// A part typed into the text: empty (0) or digits only; -1 when neither.
int TypedPart(const std::string& Text, size_t Pos) {
  // A position past the end gives an empty part, so with seconds hidden position 6 of "12:30"
  // reads as 0. Blanks left by the mask are trimmed, so "1 " reads as 1.
  std::string part = Pos < Text.size() ? Text.substr(Pos, 2) : std::string();
  while (!part.empty() && part.front() == ' ') part.erase(part.begin());
  while (!part.empty() && part.back() == ' ') part.pop_back();
  int v = 0;
  for (char c : part) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v;
}
}  // namespace

TDizTimePickerDropDown::TDizTimePickerDropDown(TComponent* AOwner)
    : TDizCustomDropDown(AOwner),
      FWatchAppearance(std::make_unique<TWatchAppearance>()),
      FWatchSettings(std::make_unique<TWatchSettings>()) {
  // The base made the pop-up before this class existed: add the clock now.
  if (!ComponentState().Contains(csDesigning)) CreateDropDownForm();
  FShowTimePicker = false;
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FShowSeconds = true;
  // Raised while the mask and the first text go in, so Change does not parse them.
  FTextUpdate = true;
  SetEditMask(MaskFor(true));
  WriteText(GetFormattedTimeString(0, 0, 0, true));
  FTextUpdate = false;
  FWatchAppearance->OnChange = [](TObject*) {};
  BuildStripsHidden();
}

TDizTimePickerDropDown::~TDizTimePickerDropDown() = default;

void TDizTimePickerDropDown::WndProc(TMessage& Message) {
  // Without a typable editor the base stops Up and Down after its own handling; this
  // editor steps the field under the caret with them.
  if (Message.Msg == WM_KEYDOWN && !EditorEnabled() && (Message.WParam == VK_UP || Message.WParam == VK_DOWN)) {
    // The base must see the message first; only then is KeyDown called by hand with the same key,
    // rebuilt from the message, to step the field.
    TDizCustomDropDown::WndProc(Message);
    WORD key = WORD(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    return;
  }
  TDizCustomDropDown::WndProc(Message);
}

std::string TDizTimePickerDropDown::MaskFor(bool Seconds) const {
  // The middle part of the mask, 1, keeps the separators in the text, and the last part makes a
  // space stand for an untyped digit. Change relies on both when it reads the parts at fixed
  // positions.
  std::string sep(1, FormatSettings().TimeSeparator);
  return Seconds ? "!90" + sep + "00" + sep + "00;1; " : "!90" + sep + "00;1; ";
}

std::string TDizTimePickerDropDown::GetFormattedTimeString(int Hour, int Minute, int Second, bool Seconds) {
  std::string sep(1, FormatSettings().TimeSeparator);
  std::string s = Two(Hour) + sep + Two(Minute);
  if (Seconds) s += sep + Two(Second);
  return s;
}

void TDizTimePickerDropDown::WriteText(const std::string& Text) { SetTextDirect(Text); }

void TDizTimePickerDropDown::SetText(const std::string& Value) { TDizCustomDropDown::SetText(Value); }

// Changes the value and the text but does not raise OnTimeChange; callers that need the event
// raise it themselves. An equal value returns early, which also stops updates from circling
// between clock and editor.
void TDizTimePickerDropDown::SetTime(TDateTime Value) {
  if (Value == FTime) return;
  FTime = Value;
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  // The earlier state is restored, not simply cleared, so a call made inside another guarded
  // update leaves that guard up.
  bool was = FTextUpdate;
  FTextUpdate = true;
  WriteText(GetFormattedTimeString(h, m, s, FShowSeconds));
  FTextUpdate = was;
}

void TDizTimePickerDropDown::SetShowSeconds(bool Value) {
  if (FShowSeconds == Value) return;
  FShowSeconds = Value;
  FTextUpdate = true;
  SetEditMask("");
  SetEditMask(MaskFor(Value));
  FTextUpdate = false;
  TDateTime t = FTime;
  FTime = t + 1;  // forces the setter to write the text in the new form
  SetTime(t);
}

// Replaces the hour only: the whole part of FTime, the day, and the minute, second and millisecond
// are carried over. A value out of range or equal to the present one is ignored without an event.
// SetMinute and SetSecond follow the same pattern.
void TDizTimePickerDropDown::SetHour(int H) {
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  if (H == h || H < 0 || H > 23) return;
  SetTime(std::trunc(FTime) + EncodeTime(H, m, s, ms));
  if (OnTimeChange) OnTimeChange(this);
}

void TDizTimePickerDropDown::SetMinute(int M) {
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  if (M == m || M < 0 || M > 59) return;
  SetTime(std::trunc(FTime) + EncodeTime(h, M, s, ms));
  if (OnTimeChange) OnTimeChange(this);
}

void TDizTimePickerDropDown::SetSecond(int S) {
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  if (S == s || S < 0 || S > 59) return;
  SetTime(std::trunc(FTime) + EncodeTime(h, m, S, ms));
  if (OnTimeChange) OnTimeChange(this);
}

// The drop-down's own look first (pop-up, strips, button), then the clock's preset.
void TDizTimePickerDropDown::SetComponentStyle(DUZERazav Style) {
  TDizCustomDropDown::SetComponentStyle(Style);
  FWatchAppearance->ApplyStyle(Style);
}

// ---- pop-up ---------------------------------------------------------------------------

void TDizTimePickerDropDown::CreateDropDownForm() {
  TDizCustomDropDown::CreateDropDownForm();
  if (!FWatchAppearance) return;  // called from the base constructor: content comes later
  // Panel and clock are created on the first pass only, so a repeated call reuses them and just
  // hands the panel to the pop-up again.
  if (!FPanel) {
    FPanel = new TPanel(this);
    FPanel->SetParent(DropDownForm());
    FPanel->SetBevelInner(bvNone);
    FPanel->SetBevelOuter(bvNone);
    FPanel->SetBorderWidth(0);
    FPanel->SetBounds(0, 0, FPanel->Width(), 180);
  }
  if (!FWatch) {
    FWatch = new TDizWatch(this);
    FWatch->SetParent(FPanel);
    FWatch->SetAlign(alClient);
  }
  SetControl(FPanel);
}

void TDizTimePickerDropDown::BeforeDropDown() {
  TDizCustomDropDown::BeforeDropDown();
  FPanel->SetAlign(alNone);  // sized here; the pop-up aligns it again when it lays out
  FPanel->SetBounds(FPanel->Left(), FPanel->Top(), 170, 170);
  DropDownForm()->SetWidth(DropDownForm()->Width() + 1);
  DropDownForm()->SetWidth(DropDownForm()->Width() - 1);
  DropDownForm()->CancelOnDeactivate = false;
  FPanel->SetColor(DropDownColor);
  FWatch->SetAppearance(FWatchAppearance.get());
  FWatch->SetSettings(FWatchSettings.get());
  FWatch->SetShowAMPM(ShowWatchAMPM);
  FWatch->SetShowNumbers(ShowWatchNumbers);
  FWatch->SetAnimation(Animation);
  FWatch->SetAnimationFactor(AnimationFactor);
  // The handler is detached while the clock is loaded, so that loading cannot come back through
  // WatchChanged as if the user had moved a hand. An automatic clock runs on its own time and is
  // not given FTime.
  FWatch->OnChange = nullptr;
  if (!FWatchSettings->Auto()) FWatch->SetTime(FTime);
  FWatch->OnChange = [this](TObject* s) { WatchChanged(s); };
  if (FShowTimePicker) {
    if (!FTimePicker) {
      FTimePicker = new TDateTimePicker(this);
      FTimePicker->SetParent(FPanel);
      FTimePicker->SetKind(dtkTime);
    }
    FTimePicker->OnChange = nullptr;
    FTimePicker->SetAlign(alBottom);
    FTimePicker->Show();
    FTimePicker->SetTime(FTime);
    FTimePicker->BringToFront();
    FTimePicker->OnChange = [this](TObject* s) { PickerChanged(s); };
    // These call the base handlers by name and so pass over this class's overrides, which hold
    // back the page and arrow keys. In the picker those keys therefore do reach the base.
    FTimePicker->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { TDizCustomDropDown::OnDropDownControlKeyDown(s, k, sh); };
    FTimePicker->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { TDizCustomDropDown::OnDropDownControlKeyUp(s, k, sh); };
    FTimePicker->OnKeyPress = [this](TObject* s, char32_t& k) { TDizCustomDropDown::OnDropDownControlKeyPress(s, k); };
    FTimePicker->SetFormat(FShowSeconds ? "HH:mm:ss" : "HH:mm");
    // The clock keeps its 170 pixels and the picker's height is added below it.
    FPanel->SetHeight(FTimePicker->Height() + 170);
  } else if (FTimePicker) {
    FTimePicker->Hide();
  }
}

void TDizTimePickerDropDown::WatchChanged(TObject*) {
  // TimeOf drops the day, so a clock time that carries a date can still equal the picker's. The
  // picker is written only when the two differ.
  if (FTimePicker && FShowTimePicker && FTimePicker->Time() != TimeOf(FWatch->Time())) {
    FTimePicker->SetTime(FWatch->Time());
    if (OnTimeChange) OnTimeChange(this);
  }
  SetTime(FWatch->Time());
}

// The picker's time goes to the clock, not straight to FTime; closing the pop-up copies it on from
// there. An automatic clock ignores the picker.
void TDizTimePickerDropDown::PickerChanged(TObject*) {
  if (FTimePicker && FWatch && !FWatchSettings->Auto()) FWatch->SetTime(FTimePicker->Time());
}

void TDizTimePickerDropDown::DoHideDropDown(bool Cancelled) {
  TDizCustomDropDown::DoHideDropDown(Cancelled);
  if (!FWatch) return;
  // A cancelled pop-up puts the clock back to the editor's time; otherwise the clock's time is
  // taken over.
  if (Cancelled) FWatch->SetTime(FTime);
  else SetTime(FWatch->Time());
}

void TDizTimePickerDropDown::OnHideDropDown(TObject* Sender) {
  TDizCustomDropDown::OnHideDropDown(Sender);
  if (FWatch) SetTime(FWatch->Time());
}

namespace {
bool PageOrArrow(WORD Key) { return Key == VK_PRIOR || Key == VK_NEXT || Key == VK_UP || Key == VK_DOWN; }
}  // namespace

void TDizTimePickerDropDown::OnDropDownFormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  // Page and arrow keys without Alt skip the base and go to the clock alone. Other keys go to
  // both, and the clock gets whatever value the base leaves in Key.
  if (!PageOrArrow(Key) || Shift.Contains(ssAlt)) TDizCustomDropDown::OnDropDownFormKeyDown(Sender, Key, Shift);
  if (DropDownForm() && DropDownForm()->Visible() && FWatch) FWatch->HandleKey(Key);
}

void TDizTimePickerDropDown::OnDropDownFormKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (!PageOrArrow(Key) || Shift.Contains(ssAlt)) TDizCustomDropDown::OnDropDownFormKeyUp(Sender, Key, Shift);
}

void TDizTimePickerDropDown::OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (!PageOrArrow(Key) || Shift.Contains(ssAlt)) TDizCustomDropDown::OnDropDownControlKeyDown(Sender, Key, Shift);
}

void TDizTimePickerDropDown::OnDropDownControlKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) {
  if (!PageOrArrow(Key) || Shift.Contains(ssAlt)) TDizCustomDropDown::OnDropDownControlKeyUp(Sender, Key, Shift);
}

void TDizTimePickerDropDown::OnDropDownControlKeyPress(TObject* Sender, char32_t& Key) {
  if ((Key == 33 || Key == 34 || Key == 38 || Key == 40) && GetKeyState(VK_MENU) >= 0) return;
  TDizCustomDropDown::OnDropDownControlKeyPress(Sender, Key);
}

// ---- the edit -------------------------------------------------------------------------

void TDizTimePickerDropDown::KeyDown(WORD& Key, TShiftState Shift) {
  // The masked edit's own arrow handling takes the key and moves the caret to the next
  // or previous field: the step reads the key, the text and the caret before it.
  WORD pressed = Key;
  std::string t = EditWindowText();
  int p = SelStart();
  TDizCustomDropDown::KeyDown(Key, Shift);
  if (Shift.Contains(ssAlt) || Shift.Contains(ssCtrl) || GetKeyState(VK_MENU) < 0) return;
  if (pressed != VK_UP && pressed != VK_DOWN) return;
  char sep = FormatSettings().TimeSeparator;
  size_t first = t.find(sep);
  int h, m, s, ms;
  DecodeTime(FTime, h, m, s, ms);
  bool up = pressed == VK_UP;
  int caret = p;
  // Finds the field from the caret. In "12:34:56" the first separator is at 2, so carets 0 to 2
  // mean the hour; caret 4 becomes 1 within "34:56" and means the minute; caret 6 becomes 3, past
  // the second separator, and means the second.
  if (first == std::string::npos || p < int(first) + 1) {
    // Up lowers the field and Down raises it. Each field wraps on its own: Down at minute 59 gives
    // 0 and leaves the hour alone.
    SetHour(up ? (h == 0 ? 23 : h - 1) : (h == 23 ? 0 : h + 1));
  } else {
    p -= int(first) + 1;
    t = t.substr(first + 1);
    size_t second = t.find(sep);
    if (second == std::string::npos || p < int(second) + 1) SetMinute(up ? (m == 0 ? 59 : m - 1) : (m == 59 ? 0 : m + 1));
    else SetSecond(up ? (s == 0 ? 59 : s - 1) : (s == 59 ? 0 : s + 1));
  }
  // The setter has rewritten the text, so the caret is put back to keep the next key press on the
  // same field. Clearing Key marks it as handled.
  SetSelStart(caret);
  Key = 0;
}

void TDizTimePickerDropDown::Change() {
  TDizCustomDropDown::Change();
  std::string t = EditWindowText();
  if (t.empty() || FTextUpdate) return;
  // Two digits and one separator per field put the parts at 0, 3 and 6. A half-typed "1 :30:  "
  // reads as 1, 30 and 0, and is then shown as "01:30:00".
  int h = TypedPart(t, 0), m = TypedPart(t, 3), s = TypedPart(t, 6);
  if (h < 0 || m < 0 || s < 0) return;
  // An hour above 23 or a minute or second above 59 is refused: the time stays.
  if (h > 23 || m > 59 || s > 59) return;
  // Typing stores a bare time: any day part and milliseconds are dropped, and hidden seconds
  // become 0.
  FTime = EncodeTime(h, m, s, 0);
  std::string shown = GetFormattedTimeString(h, m, s, FShowSeconds);
  if (shown != t) {
    FTextUpdate = true;
    SetText(shown);
    FTextUpdate = false;
  }
}

}  // namespace DizDropDown
