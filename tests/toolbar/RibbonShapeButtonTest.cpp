// The ribbon pager and an application button placed on it: the pager knows the button only
// by its class name, repaints it when its look changes and hides it in hide state.
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuPager.h"

namespace {

using namespace VivIzizEzu;

// A control that counts its paints, under the application button's class name and under a
// name that only starts with it.
class TDizShapeButton : public TCustomControl {
  LORM_CLASS(TDizShapeButton, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  int Paints = 0;

protected:
  void Paint() override { ++Paints; }
};

class TDizShapeButtonEx : public TDizShapeButton {
  LORM_CLASS(TDizShapeButtonEx, TDizShapeButton)
public:
  using TDizShapeButton::TDizShapeButton;
};

class RibbonShapeButtonTest : public ::testing::Test {
protected:
  RibbonShapeButtonTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 700, 400);
    form->Show();
    pager = new TVivIzizEzuPager(form);
    pager->SetParent(form);
    pager->SetAlign(alNone);
    pager->SetBounds(0, 0, 700, 149);
    pager->Loaded();
    pager->AddDizPage("Home");
    pager->SetActivePageIndex(0);
  }
  ~RibbonShapeButtonTest() override { Application->Restart(); }

  template <class T>
  T* NewButton(int Left) {
    auto* b = new T(form);
    b->SetParent(pager);
    b->SetBounds(Left, 2, 20, 20);
    return b;
  }
  // Paints everything pending, then forgets the counts.
  void Settle() {
    Application->ProcessMessages();
    for (TDizShapeButton* b : {shape, other})
      if (b) b->Paints = 0;
  }

  TForm* form = nullptr;
  TVivIzizEzuPager* pager = nullptr;
  TDizShapeButton* shape = nullptr;
  TDizShapeButton* other = nullptr;
};

// UpdateShapeButton repaints every child whose class name is exactly "TDizShapeButton" and
// no other; UpdateMe of every kind does it too.
TEST_F(RibbonShapeButtonTest, UpdateRepaintsOnlyTheApplicationButton) {
  shape = NewButton<TDizShapeButton>(4);
  other = NewButton<TDizShapeButtonEx>(40);
  Settle();
  pager->UpdateShapeButton();
  Application->ProcessMessages();
  EXPECT_EQ(shape->Paints, 1);
  EXPECT_EQ(other->Paints, 0);
  for (int kind : {0, 11}) {
    SCOPED_TRACE(kind);
    Settle();
    pager->UpdateMe(kind);
    Application->ProcessMessages();
    EXPECT_EQ(shape->Paints, 1);
  }
}

// Hide state hides the first application button and gives it back the visibility it had.
TEST_F(RibbonShapeButtonTest, HideStateHidesTheApplicationButton) {
  for (bool visible : {true, false}) {
    SCOPED_TRACE(visible);
    shape = NewButton<TDizShapeButton>(4);
    shape->SetVisible(visible);
    pager->SetHideState(true);
    EXPECT_FALSE(shape->Visible());
    pager->SetHideState(false);
    EXPECT_EQ(shape->Visible(), visible);
    delete shape;
  }
}

}  // namespace
