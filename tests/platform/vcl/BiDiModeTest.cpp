// Right-to-left reading and layout of controls (BiDiMode, the Middle-East locale, the
// DrawText flags) and the design-time mouse test.
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace {

class BiDiModeTest : public ::testing::Test {
protected:
  // Every test starts with a visible form. The saved locale is already filled here, because
  // members are initialised before the constructor's body.
  BiDiModeTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 300, 200);
    form->Show();
  }
  ~BiDiModeTest() override {
    // SysLocale is global and the tests switch its MiddleEast flag, so it is put back for whatever
    // runs next.
    SysLocale = saved;
    Application->Restart();
  }
  // The form owns every panel, whatever its parent is. A mode that reaches a nested panel
  // therefore comes through the parent.
  TPanel* NewPanel(TWinControl* parent) {
    auto* p = new TPanel(form);
    p->SetParent(parent);
    p->SetBounds(10, 10, 100, 80);
    return p;
  }
  THeadlessScope scope;
  TForm* form = nullptr;
  TSysLocale saved = SysLocale;
};

TEST(SysLocaleTest, RightToLeftLanguagesAreKnownByTheirCode) {
  // The language is compared as a whole, without country, encoding or modifier: he_IL.UTF-8 counts
  // as he, while heb does not match although it begins with the same letters.
  struct Case {
    const char* name;
    bool middleEast;
  } cases[] = {{"he_IL.UTF-8", true}, {"ar", true},          {"fa_IR", true},     {"ur_PK.UTF-8@x", true},
               {"iw_IL", true},       {"en_US.UTF-8", false}, {"ru_RU.UTF-8", false}, {"C", false},
               {"hr_HR", false},      {"", false},            {"heb", false}};
  for (const Case& c : cases) EXPECT_EQ(IsMiddleEastLocaleName(c.name), c.middleEast) << c.name;
}

TEST_F(BiDiModeTest, ChildrenFollowTheirParentUntilTheyHaveAModeOfTheirOwn) {
  TPanel* outer = NewPanel(form);
  TPanel* inner = NewPanel(outer);
  TPanel* own = NewPanel(outer);
  EXPECT_EQ(inner->BiDiMode(), bdLeftToRight);
  EXPECT_TRUE(inner->ParentBiDiMode());
  // Setting a mode directly also ends following the parent, so the change of the form below passes
  // this panel by.
  own->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_FALSE(own->ParentBiDiMode());

  form->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(outer->BiDiMode(), bdRightToLeft);
  EXPECT_EQ(inner->BiDiMode(), bdRightToLeft);  // two levels down
  EXPECT_TRUE(inner->ParentBiDiMode());
  EXPECT_EQ(own->BiDiMode(), bdRightToLeftReadingOnly);

  // Following the parent again takes its mode at once; a new child takes it on insertion.
  own->SetParentBiDiMode(true);
  EXPECT_EQ(own->BiDiMode(), bdRightToLeft);
  // Its parent follows the form through outer, so the new panel takes the form's mode through
  // three levels.
  TPanel* late = NewPanel(inner);
  EXPECT_EQ(late->BiDiMode(), bdRightToLeft);
  form->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(late->BiDiMode(), bdLeftToRight);
}

TEST_F(BiDiModeTest, TheUseTestsNeedAMiddleEastSystem) {
  TPanel* p = NewPanel(form);
  // The columns are what each mode means on a Middle-East system. All three right-to-left modes
  // change the reading, only bdRightToLeft moves the alignment, and bdRightToLeftReadingOnly
  // leaves the scroll bar where it was.
  struct Case {
    TBiDiMode mode;
    bool reading, alignment, scrollBar;
  } cases[] = {{bdLeftToRight, false, false, false},
               {bdRightToLeft, true, true, true},
               {bdRightToLeftNoAlign, true, false, true},
               {bdRightToLeftReadingOnly, true, false, false}};
  for (const Case& c : cases) {
    p->SetBiDiMode(c.mode);
    // With the flag off, the mode has no effect: all three tests are false and the DrawText flags
    // come back unchanged.
    SysLocale.MiddleEast = false;
    EXPECT_FALSE(p->UseRightToLeftReading() || p->UseRightToLeftAlignment() || p->UseRightToLeftScrollBar()) << c.mode;
    EXPECT_EQ(p->DrawTextBiDiModeFlags(DT_LEFT), UINT(DT_LEFT)) << c.mode;
    SysLocale.MiddleEast = true;
    EXPECT_EQ(p->UseRightToLeftReading(), c.reading) << c.mode;
    EXPECT_EQ(p->UseRightToLeftAlignment(), c.alignment) << c.mode;
    EXPECT_EQ(p->UseRightToLeftScrollBar(), c.scrollBar) << c.mode;
  }
}

TEST_F(BiDiModeTest, DrawTextFlagsSwapSidesAndAddTheReadingOrder) {
  TPanel* p = NewPanel(form);
  SysLocale.MiddleEast = true;
  p->SetBiDiMode(bdRightToLeft);
  const UINT single = DT_SINGLELINE | DT_VCENTER;
  // DT_LEFT is 0, so flags that name no side mean left and gain DT_RIGHT. In the next case
  // DT_RIGHT is taken away, which means left again; centred text has no side to swap.
  EXPECT_EQ(p->DrawTextBiDiModeFlags(single), single | DT_RIGHT | DT_RTLREADING);
  EXPECT_EQ(p->DrawTextBiDiModeFlags(single | DT_RIGHT), single | DT_RTLREADING);
  EXPECT_EQ(p->DrawTextBiDiModeFlags(single | DT_CENTER), single | DT_CENTER | DT_RTLREADING);
  p->SetBiDiMode(bdRightToLeftReadingOnly);
  // This mode changes the reading order only, so the right side stays right.
  EXPECT_EQ(p->DrawTextBiDiModeFlags(single | DT_RIGHT), single | DT_RIGHT | DT_RTLREADING);
  EXPECT_EQ(p->DrawTextBiDiModeFlagsReadingOnly(), UINT(DT_RTLREADING));
}

TEST_F(BiDiModeTest, FormsStoreTheModeOnlyWhenItIsTheControlsOwn) {
  // The reader finds classes by the name in the text, so TPanel has to be known before Inner can
  // be created.
  RegisterClasses({TPanel::StaticClass()});
  TPanel root(nullptr);
  // Inner names no mode, so it has to get its parent's while being read.
  ReadComponentFromText("object Outer: TPanel\n  BiDiMode = bdRightToLeft\n  object Inner: TPanel\n  end\nend\n", &root);
  EXPECT_EQ(root.BiDiMode(), bdRightToLeft);
  EXPECT_FALSE(root.ParentBiDiMode());
  auto* inner = dynamic_cast<TPanel*>(root.FindComponent("Inner"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(inner->ParentBiDiMode());
  const std::string text = WriteComponentToText(&root);
  // Equal positions mean that the first mention of the word is the outer panel's own line. The
  // next check rules out that both searches found nothing, which would be equal too.
  EXPECT_EQ(text.find("BiDiMode = bdRightToLeft"), text.find("BiDiMode"));  // the outer panel's only
  EXPECT_NE(text.find("BiDiMode = bdRightToLeft"), std::string::npos);
  // The search starts at Inner's name and would also find ParentBiDiMode, as it contains the word.
  // Nothing about the mode may be written for the inner panel.
  EXPECT_EQ(text.find("BiDiMode", text.find("Inner")), std::string::npos);
}

TEST_F(BiDiModeTest, AMenuFollowsItsOwnerControl) {
  auto* menu = new TPopupMenu(form);
  SysLocale.MiddleEast = true;
  // The system flag is already on here, so the answer is false because of the mode alone.
  EXPECT_FALSE(menu->IsRightToLeft());
  form->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(menu->BiDiMode(), bdRightToLeft);
  EXPECT_TRUE(menu->IsRightToLeft());
  menu->SetBiDiMode(bdLeftToRight);
  EXPECT_FALSE(menu->ParentBiDiMode());
  EXPECT_FALSE(menu->IsRightToLeft());
  SysLocale.MiddleEast = false;
  // The mode is right-to-left again, but without the system flag the menu still counts as
  // left-to-right.
  menu->SetBiDiMode(bdRightToLeft);
  EXPECT_FALSE(menu->IsRightToLeft());
}

// Right-to-left reading gives the line a right-to-left base direction: a neutral
// character at the end of a Latin word stands to its left.
TEST_F(BiDiModeTest, RightToLeftReadingOrdersNeutralsAsHebrewText) {
  // Draws the text on a white bitmap and returns all 1200 pixels, so two equal results mean the
  // same picture.
  auto render = [](const char* text, UINT flags) {
    TBitmap b;
    b.SetSize(60, 20);
    TCanvas* c = b.Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect(TRect{0, 0, 60, 20});
    c->Font()->SetName("Tahoma");
    c->Font()->SetHeight(-13);
    // Only after the fill, which needs the solid white brush; from here the text is drawn without
    // a background.
    c->Brush()->SetStyle(bsClear);
    RECT r{2, 2, 58, 18};
    DrawTextUtf8(c->GetHandle(), text, &r, flags | DT_SINGLELINE);
    std::vector<COLORREF> px;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 60; ++x) px.push_back(c->GetPixel(x, y));
    return px;
  };
  // Shows first that the two strings look different; otherwise the equality below would prove
  // nothing.
  EXPECT_NE(render("ab!", 0), render("!ab", 0));
  // The Latin letters keep their order and only the exclamation mark moves to their left. The flag
  // does not move the line to the right side, so the pictures match exactly.
  EXPECT_EQ(render("ab!", DT_RTLREADING), render("!ab", 0));
  // Measuring is the same either way.
  TBitmap b;
  b.SetSize(10, 10);
  RECT r1{0, 0, 0, 0}, r2{0, 0, 0, 0};
  // With DT_CALCRECT nothing is drawn and the size is put into the rectangle, so the small bitmap
  // does not matter.
  DrawTextUtf8(b.Canvas()->GetHandle(), "ab!", &r1, DT_CALCRECT | DT_SINGLELINE);
  DrawTextUtf8(b.Canvas()->GetHandle(), "ab!", &r2, DT_CALCRECT | DT_SINGLELINE | DT_RTLREADING);
  EXPECT_EQ(r1.right, r2.right);
}

// A designed control has the mouse only where it asks for it.
class TDesignProbe : public TPanel {
public:
  explicit TDesignProbe(TComponent* AOwner) : TPanel(AOwner) {}
  // The result given to CM_DESIGNHITTEST: 0 leaves the mouse to the designer, 1 lets the control
  // have it.
  int Answer = 0;
  std::vector<TPoint> Asked;
  void WndProc(TMessage& Message) override {
    // Handled without the inherited method, so that Answer is what the sender gets back.
    if (Message.Msg == CM_DESIGNHITTEST) {
      Asked.push_back(TPoint{Message.XPos(), Message.YPos()});
      Message.Result = Answer;
      return;
    }
    TPanel::WndProc(Message);
  }
};

TEST_F(BiDiModeTest, ADesignedControlIsAskedBeforeItGetsTheMouse) {
  auto* probe = new TDesignProbe(form);
  probe->SetParent(form);
  probe->SetBounds(20, 20, 100, 60);
  int downs = 0;
  probe->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  TRobot robot;
  // The robot takes coordinates relative to the form, so the probe's point 30,15 goes through
  // screen coordinates.
  const TPoint at = form->ScreenToClient(probe->ClientToScreen(TPoint{30, 15}));
  robot.Click(form->Handle(), at.X, at.Y);
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(probe->Asked.empty());  // not designing: never asked

  probe->SetDesigning(true);
  robot.Click(form->Handle(), at.X, at.Y);
  EXPECT_EQ(downs, 1);  // the designer has it
  ASSERT_FALSE(probe->Asked.empty());
  // The question carries the point in the probe's own coordinates. Only the last one is compared,
  // as the number of questions per click is left open.
  EXPECT_EQ(probe->Asked.back(), (TPoint{30, 15}));
  probe->Answer = 1;
  robot.Click(form->Handle(), at.X, at.Y);
  // The same click now reaches the handler although the control is still being designed.
  EXPECT_EQ(downs, 2);
}

}  // namespace
