// Docked tool bars narrowed to nothing and widened again one pixel at a time, through their
// form's window as a window manager resizes it: at every length the overflow comes to rest
// (the queue empties, painting again changes nothing, no shown control runs under the right
// handle), and at full length every control is back on its bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuBar.h"

namespace {

using namespace VivIzizEzu;

std::string FamilyToolBarsText() {
  std::ifstream in(std::filesystem::path(LORM_SOURCE_DIR) / "forms" / "FamilyToolBars.dfm");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Buttons with captions in two groups, on a bar docked at the form's left side.
const char* const kVerticalBars = R"(object VerticalBars: TForm
  Left = 100
  Top = 100
  ClientWidth = 100
  ClientHeight = 300
  object Dock: TDizDockPanel
    Align = daLeft
    ToolBarStyler = Styler
    object Bar: TVivIzizEzu
      Left = 1
      Top = 2
      object New: TVivIzizEzuButton
        Left = 2
        Top = 10
        Caption = 'Новый'
        ShowCaption = True
      end
      object Open: TVivIzizEzuButton
        Left = 2
        Top = 40
        Caption = 'Открыть'
        ShowCaption = True
      end
      object Separator: TVivIzizEzuSeparator
        Left = 2
        Top = 70
      end
      object Save: TVivIzizEzuButton
        Left = 2
        Top = 80
        Caption = 'Сохранить'
        ShowCaption = True
      end
      object Print: TVivIzizEzuButton
        Left = 2
        Top = 110
        Caption = 'Печать'
        ShowCaption = True
      end
    end
  end
  object Styler: TVivIzizEzuOfficeStyler
    Style = bsOffice2007Luna
    DragGripStyle = dsDots
  end
end
)";

// Two bars side by side in the one row of the form's top dock.
const char* const kRowOfBars = R"(object RowOfBars: TForm
  Left = 100
  Top = 100
  ClientWidth = 500
  ClientHeight = 40
  object Dock: TDizDockPanel
    ToolBarStyler = Styler
    object Bar: TVivIzizEzu
      Left = 2
      Top = 1
      object Cut: TVivIzizEzuButton
        Left = 10
        Top = 2
        Caption = 'Вырезать'
        ShowCaption = True
      end
      object Copy: TVivIzizEzuButton
        Left = 80
        Top = 2
        Caption = 'Копировать'
        ShowCaption = True
      end
      object Separator: TVivIzizEzuSeparator
        Left = 160
        Top = 2
      end
      object Paste: TVivIzizEzuButton
        Left = 170
        Top = 2
        Caption = 'Вставить'
        ShowCaption = True
      end
    end
    object Second: TVivIzizEzu
      Left = 300
      Top = 1
      object Find: TVivIzizEzuButton
        Left = 10
        Top = 2
        Caption = 'Найти'
        ShowCaption = True
      end
      object Replace: TVivIzizEzuButton
        Left = 60
        Top = 2
        Caption = 'Заменить'
        ShowCaption = True
      end
    end
  end
  object Styler: TVivIzizEzuOfficeStyler
    Style = bsOffice2007Luna
    DragGripStyle = dsDots
  end
end
)";

// What a user sees of a bar: where it is, what it hides and where each control stands.
struct TBarView {
  TRect Bounds;
  std::vector<void*> Hidden;
  std::vector<TRect> Places;
  bool operator==(const TBarView&) const = default;
};

TBarView ViewOf(TDizCustomToolBar* Bar) {
  TBarView v{Bar->BoundsRect(), Bar->HiddenList()->List(), {}};
  for (int i = 0; i < Bar->GetToolBarControlCount(); ++i) v.Places.push_back(Bar->GetToolBarControls(i)->BoundsRect());
  return v;
}

bool Horizontal(TDizCustomToolBar* Bar) { return Bar->Horizontal(); }
int LengthOf(TDizCustomToolBar* Bar) { return Horizontal(Bar) ? Bar->Width() : Bar->Height(); }
int EndOf(TDizCustomToolBar* Bar, TControl* C) { return Horizontal(Bar) ? C->Left() + C->Width() : C->Top() + C->Height(); }
bool IsHidden(TDizCustomToolBar* Bar, TControl* C) { return Bar->HiddenList()->IndexOf(C) >= 0; }

class OverflowRestTest : public ::testing::Test {
protected:
  OverflowRestTest() { Application->Restart(); }
  ~OverflowRestTest() override { Application->Restart(); }

  void Show(const std::string& Text) {
    Application->CreateForm(form);
    ReadComponentFromText(Text, form);
    form->SetBounds(100, 100, form->Width(), form->Height());
    form->Show();
    for (const char* name : {"Bar", "Second"})
      if (auto* b = dynamic_cast<TDizCustomToolBar*>(form->FindComponent(name))) bars.push_back(b);
  }
  // Dispatches what is queued (painting included); false when the queue has not emptied
  // after Limit messages.
  static bool Drain(int Limit) {
    MSG m;
    for (int n = 0; n < Limit; ++n) {
      if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return true;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    return !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
  }
  // The form's size as the back end sets it when the window manager resizes the window.
  void Resize(int Size, bool AlongWidth) {
    SetWindowPos(form->Handle(), nullptr, 0, 0, AlongWidth ? Size : form->Width(), AlongWidth ? form->Height() : Size,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // One resize step: the queue empties, a second paint changes nothing, and every shown
  // control ends before the right handle.
  void Step(int Size, bool AlongWidth) {
    SCOPED_TRACE("form " + std::string(AlongWidth ? "width " : "height ") + std::to_string(Size));
    Resize(Size, AlongWidth);
    ASSERT_TRUE(Drain(kMessages)) << "the overflow does not come to rest";
    for (TDizCustomToolBar* bar : bars) {
      SCOPED_TRACE(bar->Name());
      const TBarView first = ViewOf(bar);
      InvalidateRect(bar->Handle(), nullptr, FALSE);
      ASSERT_TRUE(Drain(kMessages)) << "painting again does not come to rest";
      ASSERT_EQ(ViewOf(bar), first) << "painting again changed what the bar shows or hides";
      const int avail = LengthOf(bar) - bar->PopupIndicatorWidth();
      for (int i = 0; i < bar->GetToolBarControlCount(); ++i) {
        TControl* c = bar->GetToolBarControls(i);
        if (c->Visible() && !IsHidden(bar, c)) {
          ASSERT_LE(EndOf(bar, c), avail) << c->Name() << " is shown under the right handle";
        }
      }
    }
  }
  // From a little more than the size at which every bar shows all its controls down to an
  // empty dock, and back.
  void Sweep(bool AlongWidth) {
    auto* dock = dynamic_cast<TControl*>(form->FindComponent("Dock"));
    ASSERT_TRUE(dock);
    const int stored = AlongWidth ? form->Width() : form->Height();
    const int outside = stored - (AlongWidth ? dock->Width() : dock->Height());
    std::vector<int> lengths;
    int needed = 0;  // where the row's last bar ends, with the row's spacing and margin after it
    for (TDizCustomToolBar* bar : bars) {
      ASSERT_EQ(bar->HiddenList()->Count(), 0) << bar->Name() << " hides controls at the form's stored size";
      lengths.push_back(LengthOf(bar));
      needed = std::max(needed, (AlongWidth ? bar->Left() : bar->Top()) + LengthOf(bar) + 3);
    }
    const int full = std::min(stored, outside + needed + 4);
    for (int size = full; size >= outside && !HasFatalFailure(); --size) Step(size, AlongWidth);
    for (int size = outside; size <= full && !HasFatalFailure(); ++size) Step(size, AlongWidth);
    if (HasFatalFailure()) return;
    for (size_t k = 0; k < bars.size(); ++k) {
      TDizCustomToolBar* bar = bars[k];
      SCOPED_TRACE(bar->Name());
      EXPECT_EQ(LengthOf(bar), lengths[k]);
      EXPECT_EQ(bar->HiddenList()->Count(), 0);
      for (int i = 0; i < bar->GetToolBarControlCount(); ++i) {
        TControl* c = bar->GetToolBarControls(i);
        EXPECT_EQ(c->Parent(), bar) << c->Name();
        EXPECT_LE(EndOf(bar, c), LengthOf(bar) - bar->PopupIndicatorWidth()) << c->Name();
      }
    }
  }

  static constexpr int kMessages = 64;
  THeadlessScope scope;
  TForm* form = nullptr;
  std::vector<TDizCustomToolBar*> bars;
};

TEST_F(OverflowRestTest, EveryLengthComesToRest) {
  struct Case {
    const char* name;
    std::string text;
    bool alongWidth;
  };
  const Case cases[] = {
      {"horizontal bar of the tool bar family", FamilyToolBarsText(), true},
      {"vertical bar", kVerticalBars, false},
      {"bar in a row with a second bar", kRowOfBars, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bars.clear();
    Show(c.text);
    ASSERT_FALSE(bars.empty());
    ASSERT_EQ(Horizontal(bars[0]), c.alongWidth);
    Sweep(c.alongWidth);
    if (HasFatalFailure()) return;
    delete form;
    form = nullptr;
  }
}

}  // namespace
