// The stored form of the drop-downs and pickers (forms/FamilyDropDowns.dfm) in a real window
// on the display (SDL back end), for the end-to-end test that opens every pop-up of it as a
// user does and looks at what each shows:
//
//   e2e_lorm_geometry popups LOG QUIT
//
// The form is read as the program reads its stored forms and shown. Once it has painted, the
// log gets "dropdown NAME BX BY EX EY" for each drop-down (the middle of its drop button and
// a point of its text, on the screen), then "ready". Whenever a pop-up has opened and
// painted, the log gets "popup NAME X Y W H" (the pop-up on the screen) and what its content
// must show there, taken from the component's own items and layout (not from its pixels):
// "expect NAME X Y RRGGBB" (a point in a known colour: a colour box, a cell's background),
// "ink NAME X Y W H" (a rectangle with text or drawing in it: some dark pixel) and
// "varied NAME X Y W H" (a rectangle that shows at least three colours), then "shown NAME";
// "closed NAME" when it hides again. The program ends ("exit 0") once the file QUIT exists.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <stdexcept>
#include <vector>

#include "E2eHarness.h"
#include "app/LibraryClasses.h"
#include "editors/DizCalculatorDropDown.h"
#include "editors/DizColGrid.h"
#include "editors/DizColorPickerDropDown.h"
#include "editors/DizDateTimePicker.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizItemSelector.h"
#include "editors/DizMemoDropDown.h"
#include "editors/DizMultiColumnDropDown.h"
#include "editors/DizTimePickerDropDown.h"
#include "editors/DizTrackBarDropDown.h"
#include "editors/DizWatch.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/MonthCalendar.h"
#include "platform/vcl/StdCtrls.h"

using namespace DizDropDown;

namespace {

TRect OnScreen(TControl* C, const TRect& R) {
  const TPoint p = C->ClientToScreen(TPoint{R.Left, R.Top});
  return TRect{p.X, p.Y, p.X + R.Width(), p.Y + R.Height()};
}
TRect OnScreen(TControl* C) { return OnScreen(C, TRect{0, 0, C->Width(), C->Height()}); }

// The part of R that lies within Clip (empty when none does).
TRect Within(const TRect& R, const TRect& Clip) {
  TRect r{std::max(R.Left, Clip.Left), std::max(R.Top, Clip.Top), std::min(R.Right, Clip.Right),
          std::min(R.Bottom, Clip.Bottom)};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{0, 0, 0, 0};
  return r;
}

class TPopupLog {
public:
  explicit TPopupLog(std::ostream& Log, const std::string& Name) : FLog(Log), FName(Name) {}
  void Expect(int X, int Y, TColor C) {
    const TColor rgb = ColorToRGB(C);
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    FLog << "expect " << FName << " " << X << " " << Y << " " << hex << "\n";
  }
  void Rect(const char* Kind, const TRect& R) {
    if (R.Width() <= 0 || R.Height() <= 0) return;
    FLog << Kind << " " << FName << " " << R.Left << " " << R.Top << " " << R.Width() << " " << R.Height() << "\n";
  }
  // Inset by 3: a frame or border at the edge is no ink.
  void Ink(const TRect& R) { Rect("ink", TRect{R.Left + 3, R.Top + 3, R.Right - 3, R.Bottom - 3}); }
  void Varied(const TRect& R) { Rect("varied", R); }

private:
  std::ostream& FLog;
  std::string FName;
};

// The item rectangles of an item selector that lie in its view, on the screen.
std::vector<std::pair<int, TRect>> ShownItems(TDizCustomItemSelector* S, int Count) {
  std::vector<std::pair<int, TRect>> items;
  const TRect view = OnScreen(S, S->ClientRect());
  for (int i = 0; i < Count; ++i) {
    const TRect r = OnScreen(S->Panel(), S->Panel()->GetItemRect(i));
    if (r.Top >= view.Top && r.Bottom <= view.Bottom) items.emplace_back(i, r);
  }
  return items;
}

// What the pop-up of D shows, where.
void LogContent(std::ostream& Log, TComponent* D) {
  TPopupLog log(Log, D->Name());
  if (auto* c = dynamic_cast<TDizColorPickerDropDown*>(D)) {
    // Each colour of the list in its box, its name beside it (an empty list shows no ink).
    log.Ink(OnScreen(c->Selector()));
    for (const auto& [i, r] : ShownItems(c->Selector(), c->Colors()->Count())) {
      log.Expect(r.Left + c->Selector()->Panel()->ItemOffSetX() + c->ColorBoxWidth / 2, (r.Top + r.Bottom) / 2,
                 c->Colors()->Items(i)->Color());
      log.Ink(TRect{r.Left + c->Selector()->Panel()->ItemOffSetX() + c->ColorBoxWidth + 2, r.Top, r.Right, r.Bottom});
    }
  } else if (auto* c = dynamic_cast<TDizCalculatorDropdown*>(D)) {
    // Every key of the pad with its caption, the pad itself white between the keys.
    TCustomButtonPanel* pad = c->KeyPad();
    for (int i = 0; i < pad->Buttons()->Count(); ++i)
      if (!pad->Buttons()->GetItem(i)->Caption.empty()) log.Ink(OnScreen(pad, pad->GetButtonRect(i)));
    const TRect pr = OnScreen(pad);
    log.Expect(pr.Left + 2, pr.Bottom - 2, c->DropDownColor);
  } else if (auto* c = dynamic_cast<TDizTimePickerDropDown*>(D)) {
    // The clock's face with its numbers and hands.
    log.Ink(OnScreen(c->Watch()));
    log.Varied(OnScreen(c->Watch()));
  } else if (auto* c = dynamic_cast<TDizTrackBarDropDown*>(D)) {
    log.Ink(OnScreen(c->TrackBar()));
    log.Varied(OnScreen(c->TrackBar()));
  } else if (auto* c = dynamic_cast<TDizMemoDropDown*>(D)) {
    // The memo's first line carries the stored text (past the caret at its very left).
    const TRect m = OnScreen(c->Memo());
    log.Ink(TRect{m.Left + 3, m.Top, m.Right, m.Top + 20});
  } else if (auto* c = dynamic_cast<TDizMultiColumnDropDown*>(D)) {
    // Each row's texts; the last column's background in its colour where no text is.
    TDizColGrid* g = c->Grid();
    const TRect view = OnScreen(g, g->ClientRect());
    for (int row = g->FixedRows(); row < g->RowCount(); ++row) {
      const TRect name = Within(OnScreen(g, g->CellRect(1, row)), view);
      log.Ink(name);
      if (row - g->FixedRows() == c->ItemIndex()) continue;  // the chosen row shows the selection instead
      const TRect last = Within(OnScreen(g, g->CellRect(g->ColCount() - 1, row)), view);
      if (last.Width() > 0)
        log.Expect(last.Right - 4, last.Bottom - 3, c->Columns()->Items(g->ColCount() - 1)->Color);
    }
    if (g->FixedRows() > 0) log.Ink(Within(OnScreen(g, g->CellRect(1, 0)), view));
  } else if (auto* c = dynamic_cast<TDizDetailDropDown*>(D)) {
    for (const auto& [i, r] : ShownItems(c->Selector(), c->Items()->Count())) log.Ink(r);
  } else if (auto* c = dynamic_cast<TDizDateTimePicker*>(D)) {
    // The month's days: the 15th with its number, or the 16th when the 15th is the selected
    // day (today, on the 15th of a month), whose number is drawn light on the selection.
    TMonthCalendar* m = c->Calendar();
    const TDateTime fifteenth = m->VisibleMonth() + 14;
    const bool selected = std::floor(double(m->Date())) == std::floor(double(fifteenth));
    log.Ink(OnScreen(m, m->DayRect(selected ? fifteenth + 1 : fifteenth)));
    log.Varied(OnScreen(m));
  } else if (auto* c = dynamic_cast<TDizCustomDropDown*>(D)) {
    // No centre control: the header with its caption, the footer, and the pop-up's own
    // colour between them, inside its border.
    const TRect r = OnScreen(c->DropDownForm());
    const int b = c->DropDownBorderWidth;
    const int top = r.Top + b + (c->DropDownHeader()->Visible ? c->DropDownHeader()->Height : 0);
    const int bottom = r.Bottom - b - (c->DropDownFooter()->Visible ? c->DropDownFooter()->Height : 0);
    if (c->DropDownHeader()->Visible) log.Ink(TRect{r.Left + b, r.Top + b, r.Right - b, top});
    log.Expect((r.Left + r.Right) / 2, (top + bottom) / 2, c->DropDownColor);
    log.Expect(r.Left, (top + bottom) / 2, c->DropDownBorderColor);
    log.Varied(r);
  }
}

struct TWatched {
  TComponent* Control;
  bool Shown = false;
  int Countdown = -1;  // idle passes until a shown pop-up is told
};

bool PopupShown(TComponent* C, TRect& R) {
  if (auto* d = dynamic_cast<TDizCustomDropDown*>(C)) {
    TDropDownForm* f = d->DropDownForm();
    if (!f || !f->Visible()) return false;
    R = f->BoundsRect();
    return true;
  }
  if (auto* p = dynamic_cast<TDizDateTimePicker*>(C)) {
    if (!p->DroppedDown() || !p->Calendar()) return false;
    R = OnScreen(p->Calendar());
    return true;
  }
  return false;
}

}  // namespace

int ShowFamilyPopups(const std::string& LogPath, const std::string& QuitPath) {
  TE2eArgs args;
  args.Log = LogPath;
  args.Quit = QuitPath;
  return RunE2eForm(args, [](std::ostream&) {
    RegisterLibraryClasses();
    const auto text = FindStoredForm("TFamilyDropDownsForm");
    if (!text) throw std::runtime_error("no stored form TFamilyDropDownsForm");
    TE2eLoop f;
    f.Owned = std::make_unique<TForm>(nullptr);
    TForm* form = f.Form = f.Owned.get();
    ReadComponentFromText(*text, form);
    form->SetBounds(20, 20, form->Width(), form->Height());
    Application->SetMainForm(form);
    form->Show();
    auto watched = std::make_shared<std::vector<TWatched>>();
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* c = form->Components(i);
      if (dynamic_cast<TDizCustomDropDown*>(c) || dynamic_cast<TDizDateTimePicker*>(c)) watched->push_back({c});
    }
    f.ReadyPass = 40;
    f.Ready = [watched](std::ostream& log) {
      for (const TWatched& w : *watched) {
        auto* control = dynamic_cast<TWinControl*>(w.Control);
        TPoint b{0, 0};
        if (auto* d = dynamic_cast<TDizCustomDropDown*>(control); d && d->DropDownButton()) {
          TControl* button = d->DropDownButton();
          b = button->ClientToScreen(TPoint{button->Width() / 2, button->Height() / 2});
        }
        const TPoint e = control->ClientToScreen(TPoint{12, control->Height() / 2});
        log << "dropdown " << control->Name() << " " << b.X << " " << b.Y << " " << e.X << " " << e.Y << "\n";
      }
      log << "ready\n";
    };
    // After "ready", each pop-up that opens is told once it has had ten idle passes to paint.
    f.Idle = [watched](std::ostream& log, int idle) {
      if (idle <= 40) return;
      for (TWatched& w : *watched) {
        TRect r;
        const bool shown = PopupShown(w.Control, r);
        if (shown != w.Shown) {
          w.Shown = shown;
          w.Countdown = shown ? 10 : -1;
          if (!shown) log << "closed " << w.Control->Name() << "\n" << std::flush;
        }
        if (w.Countdown > 0 && --w.Countdown == 0) {
          log << "popup " << w.Control->Name() << " " << r.Left << " " << r.Top << " " << r.Width() << " "
              << r.Height() << "\n";
          LogContent(log, w.Control);
          log << "shown " << w.Control->Name() << "\n" << std::flush;
        }
      }
    };
    return f;
  });
}
