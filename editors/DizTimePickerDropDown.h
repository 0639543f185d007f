/*
 * Declares an editor that keeps one value, FTime, and shows it through a masked edit and a pop-up
 * clock. Appearance, settings and the public display options are held here and handed to the clock
 * each time the pop-up opens, so they can be set before it is ever shown.
 */
#pragma once
// DizTimePickerDropDown: a drop-down editor for a time of day. The edit shows hours,
// minutes and optionally seconds behind a mask; Up and Down change the field under the
// caret; the pop-up holds an analogue clock set by clicks and keys, optionally with a
// time picker under it.
#include <memory>

#include "editors/DizDropDownEditor.h"
#include "editors/DizWatch.h"
#include "foundation/DizStyleIF.h"
#include "platform/vcl/DateTimePicker.h"
#include "platform/vcl/ExtCtrls.h"

namespace DizDropDown {

class TDizTimePickerDropDown : public TDizCustomDropDown {
  LORM_PUBLISHED(TDizTimePickerDropDown, TDizCustomDropDown)
public:
  explicit TDizTimePickerDropDown(TComponent* AOwner);
  ~TDizTimePickerDropDown() override;
  void WndProc(TMessage& Message) override;

  TDateTime Time() const { return FTime; }
  void SetTime(TDateTime Value);
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool Value);
  bool ShowTimePicker() const { return FShowTimePicker; }
  // Only stores the flag; the picker is created, shown or hidden when the pop-up next opens.
  void SetShowTimePicker(bool Value) { FShowTimePicker = Value; }
  TWatchAppearance* WatchAppearance() const { return FWatchAppearance.get(); }
  // Copies the contents into the editor's own object; the caller keeps its own. SetWatchSettings
  // works the same way.
  void SetWatchAppearance(TWatchAppearance* Value) { FWatchAppearance->Assign(Value); }
  TWatchSettings* WatchSettings() const { return FWatchSettings.get(); }
  void SetWatchSettings(TWatchSettings* Value) { FWatchSettings->Assign(Value); }
  bool ShowWatchAMPM = true;
  bool ShowWatchNumbers = true;
  bool Animation = true;
  int AnimationFactor = 10;
  // Raised by SetHour, SetMinute and SetSecond after a real change, but not by SetTime or by
  // typing.
  TNotifyEvent OnTimeChange;

  void SetHour(int H);
  void SetMinute(int M);
  void SetSecond(int S);
  static std::string GetFormattedTimeString(int Hour, int Minute, int Second, bool Seconds);
  TDizWatch* Watch() const { return FWatch; }
  TPanel* Panel() const { return FPanel; }
  // Null until the pop-up has opened once with ShowTimePicker on.
  TDateTimePicker* TimePicker() const { return FTimePicker; }
  void SetComponentStyle(DUZERazav Style) override;

  void SetText(const std::string& Value) override;
  void OnDropDownFormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownFormKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyDown(TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyUp(TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyPress(TObject* Sender, char32_t& Key) override;
  void OnHideDropDown(TObject* Sender) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;

protected:
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void Change() override;

private:
  std::string MaskFor(bool Seconds) const;
  void WatchChanged(TObject*);
  void PickerChanged(TObject*);
  void WriteText(const std::string& Text);
  std::unique_ptr<TWatchAppearance> FWatchAppearance;
  std::unique_ptr<TWatchSettings> FWatchSettings;
  // Plain pointers: these controls are created with the editor as their owner, so they are not
  // deleted here.
  TDizWatch* FWatch = nullptr;
  TDateTimePicker* FTimePicker = nullptr;
  TPanel* FPanel = nullptr;
  // The fraction is the time of day and the whole part is a day count, which the field setters
  // preserve.
  TDateTime FTime = 0;
  bool FShowTimePicker = false;
  bool FShowSeconds = true;
  // True while the editor itself writes the text; Change then leaves FTime alone.
  bool FTextUpdate = false;
};

}  // namespace DizDropDown
