// Tests of the tool bar: its list, layout and self-sizing, its painting, its buttons and
// its other items.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/DizSpin.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/image/PngCodec.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuStylers.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace VivIzizEzu;

// A ribbon page on a pager, as far as a tool bar sees it.
class TTestPage : public TCustomControl, public IToolBarPage {
  LORM_CLASS(TTestPage, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  TCustomVivIzizEzuStyler* PagerStylerInForce() const override { return nullptr; }
  bool OnPager() const override { return true; }
  // Coordinates are relative to the page and the ranges are half-open: on a page 300 wide, X may
  // be 0 to 299. A point outside returns false and leaves Color as the caller had it, so a caller
  // must look at the result before using the colour.
  bool PagePixel(int X, int Y, TColor& Color) const override {
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height()) {
      // The attempt is recorded before it is refused. A bar that relies on the false result
      // instead of checking its own coordinates still shows up in the count, which
      // CornersNeverReadOutsideTheHostSurface requires to be zero.
      ++OutsideReads;
      return false;
    }
    // The page is one flat red, so a pixel of the bar that was copied from its host can be told
    // from one the bar painted itself; Px returns it as 0x0000FF.
    Color = clRed;
    return true;
  }
  // Mutable because PagePixel is const in the interface and still has to count.
  mutable int OutsideReads = 0;
};

// A dock panel, as far as a tool bar sees it.
class TTestDock : public TCustomControl, public IToolBarDockSite {
  LORM_CLASS(TTestDock, TCustomControl)
public:
  using TCustomControl::TCustomControl;
  // The result tells the bar whether it may dock: -1 refuses and records nothing, 0 accepts. The
  // bar has to cope with the refusal itself, by going back to its former parent and state.
  int AddToolBar(TDizCustomToolBar* ToolBar) override {
    if (Refuse) return -1;
    Bars.push_back(ToolBar);
    return 0;
  }
  void RemoveToolBar(TDizCustomToolBar* ToolBar) override {
    // Drops each entry equal to the bar and does nothing when there is none, so a removal that
    // comes twice or without an earlier AddToolBar is harmless here.
    Bars.erase(std::remove(Bars.begin(), Bars.end(), ToolBar), Bars.end());
  }
  TCustomVivIzizEzuStyler* DockStylerInForce() const override { return Styler; }
  // The position is ignored and there is no outside: the dock answers lime for whatever point it
  // is asked about.
  bool DockPixel(int, int, bool, TColor& Color) const override {
    Color = clLime;
    return true;
  }
  bool Refuse = false;
  // Plain pointers that the dock does not own. A bar that docked twice without a removal in
  // between would be listed twice, which is what the size check in the docking test would catch.
  std::vector<TDizCustomToolBar*> Bars;
  // Null until a test assigns one. The dock does not free it; the docking test gives it a styler
  // owned by the form.
  TCustomVivIzizEzuStyler* Styler = nullptr;
};

// Gives each test a restarted application with one shown form, and the helpers to build bars on
// it, photograph them and drive the mouse. Controls are created with the form as owner, so a test
// deletes one itself only when the deletion is part of what it checks or the control should be
// gone early.
class ToolBarTest : public ::testing::Test {
protected:
  ToolBarTest() {
    // Restarting first drops whatever an earlier test left in the global Application, so the form
    // created next does not depend on the order in which tests run.
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(0, 0, 700, 300);
    // White is the known background: where a transparent bar or button draws nothing, a snapshot
    // reads 0xFFFFFF.
    form->SetColor(clWhite);
    form->Show();
  }
  // The destructor body runs before the members are destroyed, so the application is torn down
  // while the headless scope is still there for the windows being closed.
  ~ToolBarTest() override { Application->Restart(); }

  // The form owns the bar whatever its parent is, so a bar placed on a page or a dock is still
  // released with the form. Without a parent argument it goes straight onto the form.
  TVivIzizEzu* NewBar(TWinControl* parent = nullptr) {
    auto* bar = new TVivIzizEzu(form);
    bar->SetParent(parent ? parent : form);
    return bar;
  }
  template <class T>
  T* On(TWinControl* parent) {
    // The control is parented while it still has its default bounds, so a bar places it on
    // arrival. A test whose outcome depends on the bounds at insertion builds the control by hand
    // and calls SetParent last.
    auto* c = new T(form);
    c->SetParent(parent);
    return c;
  }
  // The control's own pixels, painted off-screen.
  std::unique_ptr<TBitmap> Snapshot(TWinControl* c) {
    // The bitmap has the control's size at this moment and is a copy. After a change of look or
    // size a test has to take a new snapshot; the old one keeps the old pixels.
    auto bmp = std::make_unique<TBitmap>(c->Width(), c->Height());
    c->PaintTo(bmp->Canvas()->GetHandle(), 0, 0);
    // The painting went through the raw device handle and not through the canvas object, so the
    // canvas is refreshed before a caller reads pixels from it.
    bmp->Canvas()->Refresh();
    return bmp;
  }
  void Tick(int ms) { scope.Backend().Advance(ms); }

  // Declared before the robot and built before the constructor body, so the headless backend is in
  // place when the application restarts and the form is made; for the same reason it outlasts the
  // destructor body.
  THeadlessScope scope;
  // Set by CreateForm. The fixture never deletes it; it goes when the application restarts.
  TForm* form = nullptr;
  TRobot robot;
};

// Masks off the top byte so that only the three colour channels are compared. The result is a
// TColor with red in the lowest byte: clRed gives 0x0000FF. Raw images, as used further down, have
// red in the highest of the three bytes.
TColor Px(TBitmap* b, int x, int y) { return b->Canvas()->GetPixel(x, y) & 0xFFFFFF; }

// ---- list -------------------------------------------------------------------------------
TEST(ToolBarList, CheckedAccessRaisesTheListMessages) {
  TDbgList list;
  int a = 1, b = 2;
  // One entry makes 0 the only valid index: 1 is the first one past the end, 5 is well past it and
  // -1 lies before the start.
  list.Add(&a);
  EXPECT_EQ(list.GetItemsEx(0), &a);
  list.SetItemsEx(0, &b);
  EXPECT_EQ(list.GetItemsEx(0), &b);
  struct Case {
    int Index;
    bool Write;
    const char* Message;  // nullptr: the framework list's own error
  };
  // The list's own messages cover indexes past the end, with different words for reading and
  // writing. A negative index only has to raise an exception; its text belongs to the underlying
  // list and is not compared.
  const Case cases[] = {{1, false, "Index out of bounds in list read access"},
                        {5, true, "Index out of bounds in list write access"},
                        {-1, false, nullptr},
                        {-1, true, nullptr}};
  for (const Case& c : cases) {
    try {
      if (c.Write) {
        list.SetItemsEx(c.Index, &a);
      } else {
        list.GetItemsEx(c.Index);
      }
      // Reached only if the access raised nothing. The failure is recorded without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "no error for index " << c.Index;
    } catch (const Exception& e) {
      if (c.Message) {
        EXPECT_EQ(e.Message(), c.Message);
      }
    }
  }
  TDbgList copy;
  // The target starts with an entry of its own, so the count of 1 and the pointer to b afterwards
  // prove that AssignList replaces the contents and does not append to them.
  copy.Add(&a);
  copy.AssignList(&list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Get(0), &b);
}

// ---- model and layout -------------------------------------------------------------------
TEST_F(ToolBarTest, NewToolBarDefaults) {
  TVivIzizEzu* bar = NewBar();
  EXPECT_EQ(bar->GetVersion(), "3.5.3.0");
  // The version is fixed: the setter accepts the call and changes nothing. A button behaves the
  // same way in NewButtonDefaults.
  bar->SetVersion("1.0");
  EXPECT_EQ(bar->Version(), "3.5.3.0");
  EXPECT_EQ(bar->ToolBarState(), tsFixed);
  EXPECT_FALSE(bar->ParentStyler());  // switched off on a plain parent
  EXPECT_EQ(bar->StylerInForce(), bar->InternalStyler());
  EXPECT_EQ(bar->InternalStyler()->Name(), "InternalStyler");
  EXPECT_EQ(bar->Row(), -1);
  EXPECT_EQ(bar->CaptionHeight(), 16);
  EXPECT_EQ(bar->PopupIndicatorWidth(), 14);
}

TEST_F(ToolBarTest, AutoSizedEmptyAndAllInvisibleSizes) {
  TVivIzizEzu* bar = NewBar();
  // A bar without controls does not shrink to its grip and indicator; it keeps a width of 60 and a
  // height of 26.
  EXPECT_EQ(bar->Width(), 60);
  EXPECT_EQ(bar->Height(), 26);
  auto* e = On<TEdit>(bar);
  // The 30 asked for does not last. The bar positions its controls itself, so the edit is moved
  // next to the grip as soon as its bounds change.
  e->SetBounds(30, 2, 50, 21);
  EXPECT_EQ(bar->GetToolBarControlCount(), 1);
  EXPECT_EQ(e->Left(), 9);  // after the grip
  // 9 up to the end of the grip area, 50 for the edit and 14 for the popup indicator make 73. The
  // same sum, with other parts, comes back in the tests of the grip width and the vertical bar.
  EXPECT_EQ(bar->Width(), 9 + 50 + 14);
  e->SetVisible(false);
  // A bar that has controls but shows none is a case of its own: it is neither the 60 of an empty
  // bar nor the 73 of before.
  EXPECT_EQ(bar->Width(), 29);
  // The self-sizing bar pins its length by setting the minimum and the maximum to the same value.
  // Both have to move with each new width, or the constraints would hold the bar at the old one.
  EXPECT_EQ(bar->Constraints()->MinWidth(), 29);
  EXPECT_EQ(bar->Constraints()->MaxWidth(), 29);
  EXPECT_EQ(e->Top(), bar->Height() + 2);  // parked out of view
}

TEST_F(ToolBarTest, ControlsAreOrderedByLeftAndTallOnesSetTheHeight) {
  TVivIzizEzu* bar = NewBar();
  auto* a = On<TEdit>(bar);
  a->SetBounds(100, 2, 40, 30);
  auto* b = new TEdit(form);
  // Here the bounds are set before the parent, so the bar already sees Left 50 when the control
  // arrives and can choose its place in the sequence from it.
  b->SetBounds(50, 2, 40, 21);
  b->SetParent(bar);
  // A control inserted with Left 0 goes to the end.
  auto* c = new TEdit(form);
  c->SetBounds(0, 2, 20, 21);
  c->SetParent(bar);
  ASSERT_EQ(bar->GetToolBarControlCount(), 3);
  // Left 0 would sort first if it were taken as a position; the control is third instead.
  EXPECT_EQ(bar->GetToolBarControls(2), c);
  // Reading past the end gives null and raises nothing, unlike the checked access of TDbgList.
  EXPECT_EQ(bar->GetToolBarControls(5), nullptr);
  // The tallest control is 30 high and the bar adds 4, which gives 34. The default height of 26 is
  // exceeded, so the control decides.
  EXPECT_EQ(bar->Height(), 34);
  EXPECT_EQ(bar->AddToolBarControl(a), -1);  // already a child
  // The arguments are the old and the new index. The move lays the bar out again at once, so c now
  // stands at 9, right after the grip.
  bar->MoveToolBarControl(2, 0);
  EXPECT_EQ(bar->GetToolBarControls(0), c);
  EXPECT_EQ(c->Left(), 9);
  bar->MoveToolBarControl(0, 7);  // out of range: nothing
  EXPECT_EQ(bar->GetToolBarControls(0), c);
}

// The grip and the popup indicator take their widths from their setters: the controls start
// after the grip, the bar ends after the indicator.
TEST_F(ToolBarTest, GripAndIndicatorWidthsLayTheControlsOut) {
  TVivIzizEzu* bar = NewBar();
  auto* e = On<TEdit>(bar);
  e->SetBounds(30, 2, 50, 21);
  ASSERT_EQ(e->Left(), 9);
  ASSERT_EQ(bar->Width(), 9 + 50 + 14);
  // The controls start 2 pixels after the grip: a width of 20 puts the edit at 22, and the bar
  // becomes 22 + 50 + 14 = 86 wide. With the indicator at 30 it grows to 102 while the edit stays
  // where it is.
  bar->SetDragGripWidth(20);
  EXPECT_EQ(bar->DragGripWidth(), 20);
  EXPECT_EQ(e->Left(), 22);
  EXPECT_EQ(bar->Width(), 22 + 50 + 14);
  bar->SetPopupIndicatorWidth(30);
  EXPECT_EQ(bar->PopupIndicatorWidth(), 30);
  EXPECT_EQ(bar->Width(), 22 + 50 + 30);
  EXPECT_TRUE(bar->ShowPopupIndicator()) << "on by default";
  bar->SetShowPopupIndicator(false);
  EXPECT_FALSE(bar->ShowPopupIndicator());
}

// RemoveVivIzizEzuControl takes a control out of the sequence list; a button's GetIndex is its
// place in that list, -1 when it is not listed.
TEST_F(ToolBarTest, RemovingFromTheSequenceAndButtonIndexes) {
  TVivIzizEzu* bar = NewBar();
  auto* a = On<TVivIzizEzuButton>(bar);
  auto* b = On<TVivIzizEzuButton>(bar);
  ASSERT_EQ(bar->GetToolBarControlCount(), 2);
  // The index and the list are checked against each other instead of against fixed numbers, so the
  // test does not depend on which of two buttons arriving at their default position comes first.
  EXPECT_EQ(bar->GetToolBarControls(a->GetIndex()), a);
  EXPECT_EQ(bar->GetToolBarControls(b->GetIndex()), b);
  EXPECT_NE(a->GetIndex(), b->GetIndex());
  auto* sep = new TVivIzizEzuSeparator(form);
  // Adding appends and returns the new index: with two buttons listed the separator gets 2.
  EXPECT_EQ(bar->AddVivIzizEzuControl(sep), 2);
  bar->RemoveVivIzizEzuControl(sep);
  EXPECT_EQ(bar->GetToolBarControlCount(), 2);
  bar->RemoveVivIzizEzuControl(sep);  // not listed: nothing
  EXPECT_EQ(bar->GetToolBarControlCount(), 2);
  // Removing a closes the gap, so b is at 0 afterwards. An index read earlier is therefore not
  // valid after a removal and has to be asked for again.
  bar->RemoveVivIzizEzuControl(a);
  EXPECT_EQ(a->GetIndex(), -1);
  EXPECT_EQ(b->GetIndex(), 0);
  auto* loose = new TVivIzizEzuButton(form);
  EXPECT_EQ(loose->GetIndex(), -1) << "no tool bar";
  // The form owns the separator, but it is deleted here by hand; a component that is freed leaves
  // its owner's list, so it is not freed a second time with the form.
  delete sep;
}

// MoveUpInRUList puts a listed control first in the recently-used list.
TEST_F(ToolBarTest, MoveUpInRUListPutsTheControlFirst) {
  TVivIzizEzu* bar = NewBar();
  auto* a = On<TVivIzizEzuButton>(bar);
  auto* b = On<TVivIzizEzuButton>(bar);
  auto* c = On<TVivIzizEzuButton>(bar);
  // The buttons entered the recently-used list by arriving on the bar; no extra call was needed.
  // MoveUpInRUList only reorders that list.
  ASSERT_EQ(bar->RecentlyUsedList()->Count(), 3);
  bar->MoveUpInRUList(c);
  EXPECT_EQ(bar->RecentlyUsedList()->Get(0), c);
  // With c already in front, moving b gives b, c, a: the moved control goes to the head and the
  // others keep their order among themselves.
  bar->MoveUpInRUList(b);
  EXPECT_EQ(bar->RecentlyUsedList()->Get(0), b);
  EXPECT_EQ(bar->RecentlyUsedList()->Get(1), c);
  EXPECT_EQ(bar->RecentlyUsedList()->Get(2), a);
  auto* loose = new TVivIzizEzuButton(form);
  // A control that is not listed must not be added by the call, so both the count and the head of
  // the list are checked.
  bar->MoveUpInRUList(loose);  // not on the bar: nothing
  EXPECT_EQ(bar->RecentlyUsedList()->Count(), 3);
  EXPECT_EQ(bar->RecentlyUsedList()->Get(0), b);
  delete loose;
}

// A windowed control of the bar is found by its window handle; other windows find none.
TEST_F(ToolBarTest, ControlsAreFoundByTheirWindowHandle) {
  TVivIzizEzu* bar = NewBar();
  auto* e = On<TEdit>(bar);
  e->SetBounds(30, 2, 50, 21);
  auto* other = On<TEdit>(form);
  // The lookup covers the bar's own controls only. The second edit has a valid handle too, but its
  // parent is the form, so the bar does not return it.
  EXPECT_EQ(bar->GetControlFromHandle(e->Handle()), e);
  EXPECT_EQ(bar->GetControlFromHandle(other->Handle()), nullptr);
  EXPECT_EQ(bar->GetControlFromHandle(nullptr), nullptr);
  EXPECT_FALSE(bar->MDIButtonsVisible());
  bar->SetMDIButtonsVisible(true);
  EXPECT_TRUE(bar->MDIButtonsVisible());
  bar->SetMDIButtonsVisible(false);
  EXPECT_FALSE(bar->MDIButtonsVisible());
}

// Freeing the bar's image list leaves the bar as tall as one that never had images,
// without asking the list that is going (it no longer is an image list then).
TEST_F(ToolBarTest, FreeingTheImageListLeavesTheBarAsWithoutImages) {
  TVivIzizEzu* bar = NewBar();
  auto* images = new TImageList(form);
  images->SetWidth(24);
  images->SetHeight(24);
  bar->SetImages(images);
  // A twin that never had an image list supplies the expected height, so the comparison holds
  // whatever the default height is.
  TVivIzizEzu* plain = NewBar();
  // The bar still refers to the list at this point. It has to forget the pointer and work out its
  // height again without it.
  delete images;
  EXPECT_EQ(bar->Images(), nullptr);
  EXPECT_EQ(bar->Height(), plain->Height());
}

// The shade of a button is made from its image; UpdateImagesShade makes it again after the
// image list changed.
TEST_F(ToolBarTest, UpdateImagesShadeRemakesTheShadesFromTheImages) {
  TVivIzizEzu* bar = NewBar();
  auto* images = new TImageList(form);
  images->SetWidth(16);
  images->SetHeight(16);
  // Builds a 16 by 16 magenta tile whose left w columns are black. Changing w changes the shape of
  // the image and with it the shade that is made from it.
  auto square = [](int w) {
    auto b = std::make_unique<TBitmap>(16, 16);
    b->Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    b->Canvas()->FillRect(TRect{0, 0, 16, 16});
    b->Canvas()->Brush()->SetColor(clBlack);
    b->Canvas()->FillRect(TRect{0, 0, w, 16});
    return b;
  };
  // The temporary bitmap dies at the end of the statement; the image list keeps a copy of the
  // pixels, not the bitmap.
  images->Add(square(16).get(), nullptr);
  bar->SetImages(images);
  auto* b = On<TVivIzizEzuButton>(bar);
  b->SetImageIndex(0);
  ASSERT_NE(b->Shade(), nullptr);
  ASSERT_FALSE(b->Shade()->GetEmpty());
  // A copy of the pixels, not a reference, so it still holds the first shade after later calls
  // have remade it.
  const auto full = b->Shade()->ToRawImage().Pixels;
  images->Replace(0, square(4).get(), nullptr);
  EXPECT_EQ(b->Shade()->ToRawImage().Pixels, full) << "nothing is remade on its own";
  bar->UpdateImagesShade();
  EXPECT_NE(b->Shade()->ToRawImage().Pixels, full);
  // Going back to the full square must give exactly the first shade again: the result depends on
  // the current image alone and nothing remains of the narrow one.
  images->Replace(0, square(16).get(), nullptr);
  bar->UpdateImagesShade();
  EXPECT_EQ(b->Shade()->ToRawImage().Pixels, full);
}

TEST_F(ToolBarTest, InsertVivIzizEzuControlRefusesBadIndexes) {
  TVivIzizEzu* bar = NewBar();
  auto* sep = new TVivIzizEzuSeparator(form);
  // The bar is empty, so 2 lies past the end and -1 before the start. Both raise the same message.
  for (int index : {2, -1}) {
    try {
      bar->InsertVivIzizEzuControl(sep, index);
      ADD_FAILURE() << index;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid Index");
    }
    // A refused insertion leaves no trace on either side: the bar lists nothing and the separator
    // knows no bar. That is why the same separator can be tried again and then added normally
    // below.
    EXPECT_EQ(bar->GetToolBarControlCount(), 0);
    EXPECT_EQ(sep->VivIzizEzu(), nullptr);
  }
  EXPECT_EQ(bar->AddVivIzizEzuControl(sep), 0);
  EXPECT_EQ(sep->VivIzizEzu(), bar);
  // Freeing a control that is still listed has to take it out of the bar, or the list would keep a
  // dangling pointer.
  delete sep;
  EXPECT_EQ(bar->GetToolBarControlCount(), 0);
}

TEST_F(ToolBarTest, SmallGlowButtonsOnAPageFormColumnsOfThree) {
  auto* page = On<TTestPage>(form);
  page->SetBounds(0, 0, 600, 100);
  TVivIzizEzu* bar = NewBar(page);
  // The bracket holds the layout back until the eight buttons are there, so the columns are formed
  // once from the complete sequence.
  bar->BeginUpdate();
  std::vector<TDovAvarOrodez*> b;
  for (int i = 0; i < 8; ++i) {
    auto* g = new TDovAvarOrodez(form);
    g->SetBounds(10 + 10 * i, 2, 30 + i, 20);
    if (i != 3) g->SetButtonSizeState(bsGlyph);  // the fourth stays large
    // The bounds are given again after the size state. What the layout works with is therefore 30
    // + i by 20 for the small buttons and 50 by 60 for the large one.
    g->SetBounds(10 + 10 * i, 2, i == 3 ? 50 : 30 + i, i == 3 ? 60 : 20);
    g->SetParent(bar);
    b.push_back(g);
  }
  bar->EndUpdate();
  // A column is as wide as its widest button and the next one starts right after it. Buttons 0 to
  // 2 are 30, 31 and 32 wide, so the large one starts at 2 + 32 = 34 and the following column at
  // 34 + 50 = 84. Buttons 4 to 6 are up to 36 wide, which puts button 7 at 120. Rows are 20 apart:
  // 2, 22, 42.
  struct Case {
    int Index, Left, Top;
  };
  // 0,1,2 in a column; the large 3 closes it and stands alone; 4,5,6 and then 7.
  const Case cases[] = {{0, 2, 2},  {1, 2, 22},  {2, 2, 42},  {3, 34, 2},
                        {4, 84, 2}, {5, 84, 22}, {6, 84, 42}, {7, 120, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(b[c.Index]->Left(), c.Left) << c.Index;
    EXPECT_EQ(b[c.Index]->Top(), c.Top) << c.Index;
  }
  // Removing the large one: seven small buttons in columns of 3, 3 and 1.
  delete b[3];
  // Without the large button nothing closes the first column early, but it is already full with
  // three. Button 4 therefore starts the second column at 34, and button 7 the third at 2 + 32 +
  // 36 = 70.
  EXPECT_EQ(b[4]->Left(), 2 + 32);
  EXPECT_EQ(b[4]->Top(), 2);
  EXPECT_EQ(b[6]->Top(), 42);
  EXPECT_EQ(b[7]->Left(), 2 + 32 + 36);
  EXPECT_EQ(b[7]->Top(), 2);
  // The start margin, the three column widths and the indicator add up to 121. The last column
  // holds button 7 alone, which is 30 + 7 = 37 wide.
  EXPECT_EQ(bar->FullLength(), 2 + 32 + 36 + 37 + 14);
}

TEST_F(ToolBarTest, StylerLinkAndChanges) {
  TVivIzizEzu* bar = NewBar();
  auto* styler = new TVivIzizEzuOfficeStyler(form);
  bar->SetToolBarStyler(styler);
  EXPECT_EQ(bar->StylerInForce(), styler);
  int listed = 0;
  // Counts how often the bar is listed at the styler instead of only looking for it: a bar
  // registered twice would be told of each change twice, and a bar not registered would never hear
  // of one.
  for (int i = 0; i < styler->ControlCount(); ++i) listed += styler->Controls(i) == bar;
  EXPECT_EQ(listed, 1);
  styler->SetToolBarStyle(bsOffice2007Luna);
  EXPECT_EQ(bar->Color(), styler->Color()->Color());
  // Kind 5 re-lays out for the new grip.
  auto* e = On<TEdit>(bar);
  // Without a grip only the margin of 2 remains before the first control.
  styler->SetDragGripStyle(dsNone);
  EXPECT_EQ(e->Left(), 2);
  // The bar has to let go of a styler that is being freed and fall back to its internal one. That
  // one has a grip, so the edit moves from 2 back to 9, which shows that the fallback also lays
  // the bar out again.
  delete styler;
  EXPECT_EQ(bar->StylerInForce(), bar->InternalStyler());
  EXPECT_EQ(e->Left(), 9);
}

TEST_F(ToolBarTest, UpdateBracketSuppressesLayoutAndEndUpdateAloneIsHarmless) {
  TVivIzizEzu* bar = NewBar();
  // An EndUpdate without a BeginUpdate stops at zero. If the count went to -1, the next bracket
  // would start out of step and the layout would not be held back.
  bar->EndUpdate();
  EXPECT_EQ(bar->UpdateCount(), 0);
  bar->BeginUpdate();
  auto* e = On<TEdit>(bar);
  e->SetBounds(40, 2, 50, 21);
  // Inside the bracket the edit keeps the 40 it was given; the layout that moves it to 9 comes
  // with EndUpdate.
  EXPECT_EQ(e->Left(), 40);
  bar->EndUpdate();
  EXPECT_EQ(e->Left(), 9);
  bar->SetVisible(false);
  // On a hidden bar BeginUpdate does not count at all. Code that opens a bracket cannot assume
  // that UpdateCount went up.
  bar->BeginUpdate();
  EXPECT_EQ(bar->UpdateCount(), 0);
}

// Buttons, a separator, an edit and a hidden button arriving one at a time, each given its
// caption after it arrived (the button then sizes itself anew), inside an update bracket or
// not: after the bracket every shown control and the bar stand where one at a time puts them
// on a horizontal bar (a hidden one is parked below the bar either way; where it was last
// shown is not kept). A button on a vertical bar takes the width the bar has when it sizes
// itself, so there the order of arrivals and layouts decides its width.
TEST_F(ToolBarTest, AnUpdateBracketLaysOutOnceWhereOneAtATimeWould) {
  auto fill = [&](TVivIzizEzu* bar, bool bracket) {
    std::vector<TControl*> made;
    if (bracket) bar->BeginUpdate();
    // Twelve controls: a separator at 4, an edit at 7 and ten buttons. Of the buttons, those whose
    // number is divisible by 3 (0, 3, 6 and 9) show no caption, so wide and narrow ones are mixed.
    for (int i = 0; i < 12; ++i) {
      TControl* c;
      if (i == 4) {
        c = new TVivIzizEzuSeparator(form);
        c->SetParent(bar);
      } else if (i == 7) {
        auto* e = new TEdit(form);
        e->SetBounds(0, 0, 50 + i, 21);
        e->SetParent(bar);
        c = e;
      } else {
        auto* b = new TVivIzizEzuButton(form);
        b->SetParent(bar);
        b->SetShowCaption(i % 3 != 0);
        // The captions differ in length as well as in text: button 8 gets 1 + 8 % 5 = 4 letters
        // and its number, WWWW8. Being set after SetParent, each caption changes the size of a
        // button that already has its place.
        b->SetCaption(std::string(static_cast<std::size_t>(1 + i % 5), 'W') + std::to_string(i));
        if (i == 9) b->SetVisible(false);
        c = b;
      }
      made.push_back(c);
    }
    if (bracket) bar->EndUpdate();
    return made;
  };
  auto page = [&](bool autoSize) {
    auto* p = On<TTestPage>(form);
    p->SetBounds(0, 0, 260, 100);
    TVivIzizEzu* bar = NewBar(p);
    bar->SetAutoSizeEx(autoSize);
    // A bar that does not size itself needs room from outside. At 240 by 90 it fits on the page of
    // 260 by 100.
    if (!autoSize) bar->SetBounds(0, 0, 240, 90);
    return bar;
  };
  auto docked = [&](TDockAlign align) {
    auto* panel = new TDizDockPanel(form);
    panel->SetParent(form);
    panel->SetDockAlign(align);
    return NewBar(panel);
  };
  // Functions instead of finished bars, because each kind is built twice: once for the
  // control-by-control filling and once for the bracketed one. Building both the same way leaves
  // the bracket as the only difference.
  const std::function<TVivIzizEzu*()> parents[] = {
      [&] { return NewBar(); },
      [&] { return docked(daTop); },
      [&] { return page(true); },
      [&] { return page(false); },
  };
  int kind = 0;
  for (const auto& make : parents) {
    TVivIzizEzu* single = make();
    const std::vector<TControl*> a = fill(single, false);
    TVivIzizEzu* batched = make();
    const std::vector<TControl*> b = fill(batched, true);
    // The bracket must be closed completely before the bounds are compared; with a count above
    // zero the layout would still be pending.
    EXPECT_EQ(batched->UpdateCount(), 0);
    EXPECT_EQ(batched->BoundsRect(), single->BoundsRect()) << "parent kind " << kind;
    EXPECT_EQ(batched->FullLength(), single->FullLength()) << "parent kind " << kind;
    for (std::size_t i = 0; i < a.size(); ++i) {
      // For a hidden control only the parking height is compared, since its other bounds may
      // depend on the layouts that took place while it was still visible.
      if (a[i]->Visible())
        EXPECT_EQ(b[i]->BoundsRect(), a[i]->BoundsRect()) << "parent kind " << kind << ", control " << i;
      else
        EXPECT_EQ(b[i]->Top(), a[i]->Top()) << "parent kind " << kind << ", control " << i;
      // Equal bounds would not show two controls that changed places in the sequence, so the order
      // is checked as well.
      EXPECT_EQ(batched->IndexOfToolBarControl(b[i]), single->IndexOfToolBarControl(a[i])) << kind << " " << i;
    }
    ++kind;
  }
}

// A button of a class with bounds handling of its own.
class TRecordingButton : public TVivIzizEzuButton {
public:
  using TVivIzizEzuButton::TVivIzizEzuButton;
  // Records what was asked for before the base class sees it, so an entry can differ from the
  // bounds the button ends up with. The width and height are turned into right and bottom edges,
  // which lets an entry be compared with BoundsRect directly.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override {
    Calls.push_back(TRect{ALeft, ATop, ALeft + AWidth, ATop + AHeight});
    TVivIzizEzuButton::SetBounds(ALeft, ATop, AWidth, AHeight);
  }
  std::vector<TRect> Calls;
};

// The layout places every control anew at each change of the bar. A control already where
// it goes still hears of it where that can change it: its OnCanResize has its say, a size
// its constraints no longer allow is brought within them, and a class's own SetBounds is
// called with the control's bounds; a plain button standing where it goes is left as it is.
TEST_F(ToolBarTest, ALayoutKeepsTheBoundsChecksOfAControlInPlace) {
  // A case makes a button, changes something about it without causing a layout, and states the
  // width that the next layout should give. Zero stands for the width the button had before, so a
  // case cannot ask for a real width of zero.
  struct TCase {
    const char* Name;
    std::function<TVivIzizEzuButton*(TVivIzizEzu*)> Make;
    std::function<void(TVivIzizEzuButton*)> Change;
    int Width;  // after the next layout; 0: as before it
  };
  const TCase cases[] = {
      {"OnCanResize caps the width", [&](TVivIzizEzu* bar) { return On<TVivIzizEzuButton>(bar); },
       [](TVivIzizEzuButton* b) {
         // The handler reduces the width it is offered. It takes effect only when someone proposes
         // bounds to the button, so the layout has to do that even when the position does not
         // change.
         b->OnCanResize = [](TObject*, int& w, int&, bool&) { w = std::min(w, 12); };
       },
       12},
      {"constraints set without telling the button",
       [&](TVivIzizEzu* bar) { return On<TVivIzizEzuButton>(bar); },
       [](TVivIzizEzuButton* b) {
         // Cutting the notification keeps the button from reacting to the new limit by itself. Its
         // width can then come down to 14 only if the layout checks the constraints.
         b->Constraints()->OnChange = nullptr;
         b->Constraints()->SetMaxWidth(14);
       },
       14},
      {"a class with its own SetBounds", [&](TVivIzizEzu* bar) { return On<TRecordingButton>(bar); },
       [](TVivIzizEzuButton* b) { static_cast<TRecordingButton*>(b)->Calls.clear(); }, 0},
  };
  for (const TCase& c : cases) {
    TVivIzizEzu* bar = NewBar();
    TVivIzizEzuButton* b = c.Make(bar);
    b->SetCaption("Wide");
    b->SetShowCaption(true);
    const TRect before = b->BoundsRect();
    // The button must be clearly wider than the limits of 12 and 14 used by the cases; otherwise
    // the narrower width afterwards would prove nothing.
    ASSERT_GT(before.Width(), 20) << c.Name;
    c.Change(b);
    On<TVivIzizEzuButton>(bar);  // a second button: the bar lays its controls out again
    EXPECT_EQ(b->Left(), before.Left) << c.Name;
    EXPECT_EQ(b->Top(), before.Top) << c.Name;
    EXPECT_EQ(b->Width(), c.Width ? c.Width : before.Width()) << c.Name;
    // The recorded calls were cleared just before the layout, so an entry here comes from it. The
    // last one has to carry the old bounds in full, not only a changed position.
    if (auto* r = dynamic_cast<TRecordingButton*>(b)) {
      ASSERT_FALSE(r->Calls.empty()) << c.Name;
      EXPECT_EQ(r->Calls.back(), before) << c.Name;
    }
  }
  // A plain button in place: the second button goes after it, and it stays.
  TVivIzizEzu* bar = NewBar();
  auto* first = On<TVivIzizEzuButton>(bar);
  const TRect at = first->BoundsRect();
  // The second button begins exactly at the right edge of the first: there is no gap between
  // neighbours, and the first one does not move to make room.
  auto* second = On<TVivIzizEzuButton>(bar);
  EXPECT_EQ(first->BoundsRect(), at);
  EXPECT_EQ(second->Left(), at.Right);
}

TEST_F(ToolBarTest, SwitchingAutoSizeOffOnlyOnAFixedBar) {
  TVivIzizEzu* bar = NewBar();
  bar->SetAutoSizeEx(false);
  EXPECT_FALSE(bar->AutoSize());
  // Zero means no limit. The fixed length that self-sizing had set must be lifted, or the bar
  // could not be resized afterwards.
  EXPECT_EQ(bar->Constraints()->MaxWidth(), 0);
  // Switching off self-sizing alone is not the whole story: positioning has its own switch, and
  // with it off the edit keeps its 222 instead of moving to the grip.
  bar->SetAutoPositionControls(false);
  auto* e = On<TEdit>(bar);
  e->SetBounds(222, 4, 60, 22);
  EXPECT_EQ(e->Left(), 222);  // the application's strip keeps its positions
}

TEST_F(ToolBarTest, DockingIntoASiteThatRefusesKeepsTheOldPlaceAndState) {
  TVivIzizEzu* bar = NewBar();
  auto* refusing = On<TTestDock>(form);
  refusing->Refuse = true;
  int docked = 0;
  bar->OnDocked = [&](TObject*, TWinControl*) { ++docked; };
  bar->SetParent(refusing);
  // The move is undone as a whole: parent and state are the old ones and OnDocked was not raised,
  // so a handler never hears of a docking that did not last.
  EXPECT_EQ(bar->Parent(), form);
  EXPECT_EQ(bar->ToolBarState(), tsFixed);
  EXPECT_EQ(docked, 0);
  auto* dock = On<TTestDock>(form);
  dock->Styler = new TVivIzizEzuOfficeStyler(form);
  // The flag was switched off when the bar came onto a plain parent, so it has to be set again
  // before docking for the dock's styler to be used.
  bar->SetParentStyler(true);
  bar->SetParent(dock);
  EXPECT_EQ(bar->ToolBarState(), tsDocked);
  EXPECT_EQ(bar->GetDizDockPanel(), dock);
  EXPECT_EQ(docked, 1);
  EXPECT_EQ(bar->StylerInForce(), dock->Styler);  // inherited with ParentStyler
  // A second refusal, this time from a docked state. The bar has to return to the dock it came
  // from, and the dock must list it once and not twice.
  bar->SetParent(refusing);  // refused: back into its old panel
  EXPECT_EQ(bar->Parent(), dock);
  EXPECT_EQ(bar->ToolBarState(), tsDocked);
  EXPECT_EQ(dock->Bars.size(), 1u);
  // Going back to the form makes the bar sign off at the dock, and on the plain parent
  // ParentStyler is switched off again.
  bar->SetParent(form);
  EXPECT_EQ(bar->ToolBarState(), tsFixed);
  EXPECT_TRUE(dock->Bars.empty());
  EXPECT_FALSE(bar->ParentStyler());
}

// ---- painting ---------------------------------------------------------------------------
TEST_F(ToolBarTest, DragGripDotsAndFlatDots) {
  TVivIzizEzu* bar = NewBar();
  bar->SetBounds(10, 10, 60, 26);
  auto* styler = new TVivIzizEzuOfficeStyler(form);
  styler->SetTransparent(true);  // grip pixels against a plain background
  bar->SetToolBarStyler(styler);
  const TColor shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF;
  auto bmp = Snapshot(bar);
  // The dotted grip consists of four dots, 4 pixels apart from 5 downwards, with the light part 2
  // pixels to the right and 2 below each. A fifth dot would begin at 21, which is checked next.
  for (int y : {5, 9, 13, 17}) {
    EXPECT_EQ(Px(bmp.get(), 4, y), shadow) << y;
    EXPECT_EQ(Px(bmp.get(), 6, y + 2), 0xFFFFFFu) << y;
  }
  EXPECT_NE(Px(bmp.get(), 4, 21), shadow);  // four dots only
  styler->SetDragGripStyle(dsFlatDots);
  bmp = Snapshot(bar);
  // The flat grip has nine dashes, each 3 pixels wide, on every second line from 5 to 21. The
  // checks after it take a gap between two dashes (6), the column to the right (6) and the line
  // where a tenth dash would be (23).
  for (int i = 0; i < 9; ++i)
    for (int x = 3; x <= 5; ++x) EXPECT_EQ(Px(bmp.get(), x, 5 + 2 * i), 0xA5A5A5u) << x << "," << i;
  EXPECT_NE(Px(bmp.get(), 3, 6), 0xA5A5A5u);
  EXPECT_NE(Px(bmp.get(), 6, 5), 0xA5A5A5u);
  EXPECT_NE(Px(bmp.get(), 3, 23), 0xA5A5A5u);
}

// Every preset that writes the right-hand handle paints it in its own colours, never in the
// base styler's grey to black: the fill starts in RightHandleColor at the top and runs to
// RightHandleColorTo at the bottom.
TEST_F(ToolBarTest, RightHandlePaintsInThePresetsColours) {
  TVivIzizEzu* bar = NewBar();
  bar->SetBounds(10, 10, 80, 26);
  auto* office = new TVivIzizEzuOfficeStyler(form);
  auto* fantasy = new TVivIzizEzuFantasyStyler(form);
  // Puts one styler on the bar, paints it and compares a pixel near the top and one near the
  // bottom of the handle with the styler's two colours. One bar serves for all presets, so each
  // one also has to replace the look of the one before.
  auto check = [&](TCustomVivIzizEzuStyler* s, const std::string& name) {
    SCOPED_TRACE(name);
    bar->SetToolBarStyler(s);
    EXPECT_FALSE(s->RightHandleColor() == 0x9E9E9E && s->RightHandleColorTo() == clBlack);
    const TRect r = bar->RightHandleRect();
    auto bmp = Snapshot(bar);
    const int x = r.Left + 4;  // clear of the glyphs and the corner pixels
    const TColor from = ColorToRGB(s->RightHandleColor()) & 0xFFFFFF;
    // A second colour of clNone means a plain fill. The first colour is then expected at the
    // bottom too.
    const TColor to = ColorToRGB(s->RightHandleColorTo() == clNone ? s->RightHandleColor() : s->RightHandleColorTo()) & 0xFFFFFF;
    // Each channel of a gradient pixel lies between the two colours; the top band is nearer
    // the first, the bottom band nearer the second.
    auto channels = [](TColor c) { return std::array<int, 3>{GetRValue(c), GetGValue(c), GetBValue(c)}; };
    const auto a = channels(from), b = channels(to);
    const auto top = channels(Px(bmp.get(), x, 2));
    // The handle rectangle may reach below the bar, so the lower of the two limits is used and the
    // pixel is taken 3 above it, inside the bitmap and clear of the edge.
    const auto bottom = channels(Px(bmp.get(), x, std::min(r.Bottom, bar->Height()) - 3));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(top[i], std::min(a[i], b[i])) << i;
      EXPECT_LE(top[i], std::max(a[i], b[i])) << i;
      EXPECT_GE(bottom[i], std::min(a[i], b[i])) << i;
      EXPECT_LE(bottom[i], std::max(a[i], b[i])) << i;
      // Comparing distances instead of exact values leaves room for the rounding and the steps of
      // a gradient. Where both colours agree in a channel the two distances are equal, and the
      // comparison still holds.
      EXPECT_LE(std::abs(top[i] - a[i]), std::abs(top[i] - b[i])) << i;
      EXPECT_LE(std::abs(bottom[i] - b[i]), std::abs(bottom[i] - a[i])) << i;
    }
  };
  for (int v = bsOffice2003Blue; v <= bsTerminal; ++v) {
    // bsCustom lies within the numeric range of the enumeration but is not among the styles
    // checked, so it has to be skipped in a loop that counts through the values.
    if (v == bsCustom) continue;
    office->SetToolBarStyle(TToolBarStyle(v));
    check(office, ToolBarStyleName(TToolBarStyle(v)));
  }
  for (int v = bsArctic; v <= bsWindowsClassic; ++v) {
    fantasy->SetToolBarStyle(TToolBarFantasyStyle(v));
    check(fantasy, ToolBarFantasyStyleName(TToolBarFantasyStyle(v)));
  }
}

TEST_F(ToolBarTest, GeometryOfCaptionAndOptionButton) {
  TVivIzizEzu* bar = NewBar();
  EXPECT_EQ(bar->GetCaptionRect(), (TRect{0, 0, 0, 0}));
  EXPECT_EQ(bar->FWCloseBtnRect(), (TRect{0, 0, 0, 0}));
  // Two different answers mean nothing to show: the caption and the close button give an empty
  // rectangle at 0, the option indicator gives -1 on all sides. Code that tests for one of them
  // must not use the other.
  EXPECT_EQ(bar->GetOptionIndicatorRect(), (TRect{-1, -1, -1, -1}));
  bar->SetShowCaption(true);
  bar->SetShowRightHandle(false);
  // The caption adds its 16 pixels to the height of 26, and the client area then begins at 16
  // instead of 0.
  EXPECT_EQ(bar->Height(), 26 + 16);
  const int w = bar->Width();
  EXPECT_EQ(bar->GetCaptionRect(), (TRect{0, 0, w, 16}));
  EXPECT_EQ(bar->GetMyClientRect(), (TRect{0, 16, w, 42}));
  // The indicator sits in the caption, 1 pixel from the right edge, 14 wide and 13 high, and
  // follows the width of the bar.
  EXPECT_EQ(bar->GetOptionIndicatorRect(), (TRect{w - 15, 2, w - 1, 15}));
}

TEST_F(ToolBarTest, CornersNeverReadOutsideTheHostSurface) {
  auto* page = On<TTestPage>(form);
  page->SetBounds(0, 0, 300, 80);
  TVivIzizEzu* bar = NewBar(page);
  bar->SetShowRightHandle(false);
  // The bar's rounded corners are filled from the host's pixels. With the bar at the page's
  // origin, the points to the left of it would have negative coordinates on the page.
  bar->SetBounds(0, 0, 60, 26);  // in the page's corner: the left sources lie outside
  auto bmp = Snapshot(bar);
  EXPECT_EQ(page->OutsideReads, 0);
  EXPECT_EQ(Px(bmp.get(), 0, 0), Px(bmp.get(), 4, 0)) << "an outside source leaves the pixel alone";
  // The corner pixels are counted from one past the width: for a bar 60 wide r is 61, and the
  // points are (59, 0), (58, 0) and (59, 1). Their sources lie on the page, so they must show its
  // red.
  const int r = bar->Width() + 1;  // F.Right
  for (TPoint p : {TPoint{r - 2, 0}, TPoint{r - 3, 0}, TPoint{r - 2, 1}})
    EXPECT_EQ(Px(bmp.get(), p.X, p.Y), 0x0000FFu) << p.X << "," << p.Y;
}

// ---- buttons ----------------------------------------------------------------------------
class ButtonTest : public ToolBarTest {
protected:
  // The base constructor has already run, so the form exists. The image list is only prepared
  // here; a test that wants images calls SetImages itself, because having them changes the
  // automatic sizes.
  ButtonTest() {
    bar = NewBar();
    bar->SetBounds(0, 0, 200, 26);
    images = new TImageList(form);
    images->SetWidth(16);
    images->SetHeight(16);
    TBitmap glyph(16, 16);
    glyph.Canvas()->Brush()->SetColor(clFuchsia);
    glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    glyph.Canvas()->Brush()->SetColor(TColor(0x2060C0));
    glyph.Canvas()->Ellipse(2, 2, 14, 14);
    // Fuchsia marks the transparent part: only the ellipse is drawn. The local bitmap can go out
    // of scope because the list keeps its own copy.
    images->AddMasked(&glyph, clFuchsia);
  }
  TVivIzizEzuButton* NewButton() { return On<TVivIzizEzuButton>(bar); }
  TVivIzizEzu* bar = nullptr;
  TImageList* images = nullptr;
};

TEST_F(ButtonTest, NewButtonDefaults) {
  // Made on the stack with neither owner nor parent, so the values are those of the constructor
  // alone and not of a bar that has already sized the button.
  TVivIzizEzuButton b(nullptr);
  EXPECT_EQ(b.Width(), 23);
  EXPECT_EQ(b.Height(), 22);
  EXPECT_EQ(b.Spacing(), 4);
  EXPECT_EQ(b.InnerOffset(), 4);
  EXPECT_EQ(b.ImageIndex(), -1);
  EXPECT_TRUE(b.ParentStyler() && b.Shaded() && b.Transparent() && b.Flat() && b.Grouped() && b.AutoSize() &&
              b.DropDownSplit());
  EXPECT_EQ(b.Version(), "3.5.3.0");
  b.SetVersion("9");
  EXPECT_EQ(b.Version(), "3.5.3.0");
  EXPECT_EQ(b.State(), VivIzizEzu::absUp);
}

TEST_F(ButtonTest, AutoSizeWidths) {
  TVivIzizEzuButton* b = NewButton();
  EXPECT_EQ(b->Width(), 15);  // no image, no caption
  bar->SetImages(images);
  b->SetImageIndex(0);
  // A 16 pixel image makes the button 24 wide, and the drop-down part adds another 12.
  EXPECT_EQ(b->Width(), 24);
  b->SetDropDownButton(true);
  EXPECT_EQ(b->Width(), 36);
  EXPECT_GE(b->Height(), bar->Height() - 4);
  b->SetDropDownButton(false);
  b->SetGlyphPosition(gpTop);
  b->SetCaption("Abc");
  b->SetShowCaption(true);
  TBitmap m(1, 1);
  // The button follows its parent's styler by default, so its text height comes from the styler's
  // caption font and not from the font of the bar. Measuring with another font would give a
  // different expectation.
  m.Canvas()->SetFont(bar->StylerInForce()->ButtonAppearance()->CaptionFont());  // the measuring font
  const int th = m.Canvas()->TextHeight("gh");
  // With the glyph on top the heights add up: 16 for the image, one line of text and 12 for gap
  // and margins. The button is never lower than the bar's height minus 4, so the larger of the two
  // counts.
  EXPECT_EQ(b->Height(), std::max(16 + th + 4 + 8, bar->Height() - 4));
}

TEST_F(ButtonTest, DownCheckAndExclusiveGroups) {
  TVivIzizEzuButton* push = NewButton();
  // A plain push button without a group cannot stay down, so the call has no effect.
  push->SetDown(true);
  EXPECT_FALSE(push->Down());
  TVivIzizEzuButton* check = NewButton();
  // A check button that stands alone reports absDown, while a member of a group that is down
  // reports absExclusive further below. Code that asks for the state has to know both.
  check->SetStyle(tasCheck);
  check->SetDown(true);
  EXPECT_EQ(check->State(), VivIzizEzu::absDown);
  std::vector<TVivIzizEzuButton*> g;
  for (int i = 0; i < 3; ++i) {
    g.push_back(NewButton());
    g.back()->SetGroupIndex(1);
  }
  g[0]->SetDown(true);
  // Pressing one member releases the one that was down before, through the group index they share
  // on the bar.
  g[1]->SetDown(true);
  EXPECT_FALSE(g[0]->Down());
  EXPECT_TRUE(g[1]->Down());
  EXPECT_EQ(g[1]->State(), VivIzizEzu::absExclusive);
  g[1]->SetDown(false);  // no AllowAllUp: only another member releases it
  EXPECT_TRUE(g[1]->Down());
  // Setting AllowAllUp on one member passes it on to the rest of its group. That is why g[1] can
  // be released afterwards although the call was made on g[2].
  g[2]->SetAllowAllUp(true);
  EXPECT_TRUE(g[0]->AllowAllUp());
  g[1]->SetDown(false);
  EXPECT_FALSE(g[1]->Down());
}

TEST_F(ButtonTest, PressAndReleaseInsideClicksOnlyWithinTheRealBounds) {
  TVivIzizEzuButton* b = NewButton();
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  // The button has no window of its own, so the robot sends the mouse to the bar's window and the
  // button's position has to be added to each point.
  const int x = b->Left(), y = b->Top();
  struct Case {
    int ReleaseX, ReleaseY, Clicks;
  };
  // The bounds are half-open: a release on the last column and row still clicks, one pixel further
  // right or down does not.
  const Case cases[] = {{b->Width() - 1, b->Height() - 1, 1}, {b->Width(), 5, 0}, {5, b->Height(), 0}};
  for (const Case& c : cases) {
    clicks = 0;
    robot.MouseDown(bar->Handle(), x + 5, y + 5);
    EXPECT_EQ(b->State(), VivIzizEzu::absDown);
    // The mouse is moved before it is released, so the button learns that the pointer has left it
    // while it was held down, as it would with a real mouse.
    robot.MoveTo(bar->Handle(), x + c.ReleaseX, y + c.ReleaseY);
    robot.MouseUp(bar->Handle(), x + c.ReleaseX, y + c.ReleaseY);
    EXPECT_EQ(clicks, c.Clicks) << c.ReleaseX << "," << c.ReleaseY;
    EXPECT_EQ(b->State(), VivIzizEzu::absUp);
  }
}

TEST_F(ButtonTest, DropDownZoneIsFourteenPixels) {
  TVivIzizEzuButton* b = NewButton();
  bar->SetImages(images);
  b->SetImageIndex(0);
  b->SetDropDownButton(true);
  int drops = 0, clicks = 0;
  b->OnDropDown = [&](TObject*) { ++drops; };
  b->OnClick = [&](TObject*) { ++clicks; };
  const int x = b->Left(), y = b->Top() + 5;
  // The border is checked from both sides. The button is 36 wide here, so a click at offset 22 is
  // an ordinary click and one at 23 opens the drop-down. A click counts as one or the other, never
  // as both.
  robot.Click(bar->Handle(), x + b->Width() - 14, y);
  EXPECT_EQ(drops, 0);
  EXPECT_EQ(clicks, 1);
  robot.Click(bar->Handle(), x + b->Width() - 13, y);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HotOnlyOnABarAndOnlyWhenUp) {
  TVivIzizEzuButton* b = NewButton();
  b->SetHot(true);
  EXPECT_TRUE(b->Hot());
  b->SetHot(false);
  // A button that is not up refuses to become hot. To get a state that is both, the button has to
  // be made hot first and pressed afterwards, as MenuButtonLooks does.
  b->SetState(VivIzizEzu::absDown);
  b->SetHot(true);
  EXPECT_FALSE(b->Hot());
  TVivIzizEzuButton loose(nullptr);
  loose.SetHot(true);
  EXPECT_FALSE(loose.Hot());
}

TEST_F(ButtonTest, FirstGlyphMakesAGreyDisabledGlyph) {
  TVivIzizEzuButton* b = NewButton();
  TBitmap g(2, 1);
  g.Canvas()->SetPixel(0, 0, clBlack);
  g.Canvas()->SetPixel(1, 0, clWhite);
  // The first glyph also supplies a grey version for the disabled state. The range is compressed:
  // black becomes 0x60 and white 0xDF, so neither end of the scale is kept.
  b->SetGlyph(&g);
  EXPECT_EQ(b->GlyphDisabled()->Canvas()->GetPixel(0, 0) & 0xFFFFFF, 0x606060u);
  EXPECT_EQ(b->GlyphDisabled()->Canvas()->GetPixel(1, 0) & 0xFFFFFF, 0xDFDFDFu);
  TBitmap red(2, 1);
  red.Canvas()->SetPixel(0, 0, clRed);
  // The disabled glyph exists by now and is left alone, so it still shows the grey made from the
  // black pixel of the first glyph.
  b->SetGlyph(&red);
  EXPECT_EQ(b->GlyphDisabled()->Canvas()->GetPixel(0, 0) & 0xFFFFFF, 0x606060u);
}

TEST_F(ButtonTest, NormalButtonWithoutColoursDrawsNoFace) {
  TVivIzizEzuButton* b = NewButton();
  b->SetTransparent(false);  // own Color is clNone by default
  // With the bar transparent as well, the pixel inside the button shows the background, and a face
  // drawn by the button stands out against it.
  bar->InternalStyler()->SetTransparent(true);
  form->SetColor(clWhite);
  auto before = Snapshot(bar);
  const TColor under = Px(before.get(), b->Left() + 3, b->Top() + 3);
  // The hot look has colours and must change the pixel. This proves that the chosen point lies
  // where a face is drawn, so the unchanged pixel in the normal state means something.
  b->SetHot(true);
  auto hot = Snapshot(bar);
  EXPECT_NE(Px(hot.get(), b->Left() + 3, b->Top() + 3), under);
  b->SetHot(false);
  auto normal = Snapshot(bar);
  EXPECT_EQ(Px(normal.get(), b->Left() + 3, b->Top() + 3), under);
}

TEST_F(ButtonTest, MenuButtonWithAMenuButNoToolBarDoesNotCrash) {
  auto* host = On<TCustomControl>(form);
  // The host is an ordinary control, so the button has a menu to open but no bar to go through.
  // The click has to end with the button up again and not left in its pressed state.
  host->SetBounds(300, 100, 100, 40);
  auto* menu = new TPopupMenu(form);
  auto* m = On<TVivIzizEzuMenuButton>(host);
  m->SetDropDownMenu(menu);
  robot.Click(host->Handle(), m->Left() + 5, m->Top() + 5);
  EXPECT_EQ(m->State(), VivIzizEzu::absUp);
  EXPECT_EQ(m->VivIzizEzu(), nullptr);
}

TEST_F(ButtonTest, MenuButtonLooks) {
  auto* m = On<TVivIzizEzuMenuButton>(bar);
  bar->InternalStyler()->SetTransparent(true);
  // These are the looks of the styler that the button follows. The second colours are set to
  // clNone so that the faces are flat and a single pixel can be compared exactly.
  VivIzizEzu::TButtonAppearance* styled = bar->StylerInForce()->ButtonAppearance();
  styled->SetColorDown(0x0000C0);
  styled->SetColorDownTo(clNone);
  styled->SetColorHot(0xC00000);
  styled->SetColorHotTo(clNone);
  // The checked colour is set on the button's own appearance and not on the styler's. The case for
  // the checked state expects this one, although ParentStyler is on.
  m->Appearance()->SetColorChecked(0x00C000);
  m->Appearance()->SetColorCheckedTo(clNone);
  EXPECT_TRUE(m->ParentStyler());
  struct Case {
    const char* What;
    bool Hot;
    VivIzizEzu::TDizButtonState State;
    TColor Fill;  // clNone: no face
  };
  const Case cases[] = {{"normal", false, VivIzizEzu::absUp, clNone},
                        {"hot", true, VivIzizEzu::absUp, 0xC00000},
                        {"checked uses its own look", false, VivIzizEzu::absExclusive, 0x00C000},
                        {"checked and hot is pressed", true, VivIzizEzu::absExclusive, 0x0000C0},
                        {"dropped down", false, VivIzizEzu::absDropDown, 0x0000C0}};
  m->SetState(VivIzizEzu::absUp);
  const TColor under = Px(Snapshot(bar).get(), m->Left() + 3, m->Top() + 3);
  for (const Case& c : cases) {
    // The order matters: a button takes the hot flag only while it is up. It is therefore reset
    // first, made hot or not, and only then put into the state of the case.
    m->SetState(VivIzizEzu::absUp);
    m->SetHot(c.Hot);
    m->SetState(c.State);
    const TColor got = Px(Snapshot(bar).get(), m->Left() + 3, m->Top() + 3);
    EXPECT_EQ(got, c.Fill == clNone ? under : c.Fill) << c.What;
  }
}

// A button's own looks, glyphs, pictures, shade, draw position and hint only exist once
// given or asked for; asking must change nothing the button draws. Each case sets up a
// button on each of two twin bars, one whose parts were all asked for before and after,
// brings both into the case's state as a user does, and compares the two bars' pixels.
TEST_F(ButtonTest, AskingForAButtonsOwnPartsChangesNoPixel) {
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->Ellipse(2, 2, 14, 14);
  TBitmap picture(12, 12);
  picture.Canvas()->Brush()->SetColor(clRed);
  picture.Canvas()->FillRect(TRect{0, 0, 12, 12});
  picture.Canvas()->SetPixel(0, 11, clWhite);  // the colour drawn transparent
  enum TAct { None, Hover, Press, Click };
  using TSet = std::function<void(TDizCustomToolBarButton*)>;
  const TSet withGlyph = [&](TDizCustomToolBarButton* b) { b->SetGlyph(&glyph); };
  const TSet withCaption = [](TDizCustomToolBarButton* b) {
    b->SetCaption("Save");
    b->SetShowCaption(true);
  };
  // ShowsRed guards the comparison against an empty success: two bars that both failed to draw the
  // glyph would match too. The case with an image from the list expects none, because that image
  // is not pure red.
  struct Case {
    const char* What;
    bool Menu;
    std::vector<TSet> Set;
    TAct Act;
    bool ShowsRed;  // the glyph, image or picture is drawn
  };
  const std::vector<Case> cases = {
      {"plain", false, {}, None, false},
      {"caption", false, {withCaption}, None, false},
      {"glyph and caption", false, {withGlyph, withCaption}, None, true},
      {"glyph under the mouse, with its shade", false, {withGlyph}, Hover, true},
      {"image under the mouse, with its shade", false, {[](TDizCustomToolBarButton* b) { b->SetImageIndex(0); }},
       Hover, false},
      {"glyph pressed", false, {withGlyph}, Press, true},
      {"glyph checked by a click", false,
       {withGlyph, [](TDizCustomToolBarButton* b) { b->SetStyle(tasCheck); }}, Click, true},
      {"glyph disabled", false, {withGlyph, [](TDizCustomToolBarButton* b) { b->SetEnabled(false); }}, None, false},
      {"picture", false, {[&](TDizCustomToolBarButton* b) { b->Picture()->Assign(&picture); }}, None, true},
      {"picture disabled", false,
       {[&](TDizCustomToolBarButton* b) {
         b->Picture()->Assign(&picture);
         b->SetEnabled(false);
       }},
       None, true},
      {"own looks, not transparent", false,
       {[](TDizCustomToolBarButton* b) {
         b->SetParentStyler(false);
         b->SetTransparent(false);
       }},
       Hover, false},
      {"drop-down part and caption", false,
       {withCaption, [](TDizCustomToolBarButton* b) { b->SetDropDownButton(true); }}, Press, false},
      {"standing on its side with a caption", false,
       {withGlyph, withCaption, [](TDizCustomToolBarButton* b) { b->SetPosition(daLeft); }}, None, true},
      {"menu button dropped down", true,
       {withGlyph, withCaption, [](TDizCustomToolBarButton* b) { b->SetState(VivIzizEzu::absDropDown); }}, None,
       true},
      {"menu button disabled", true, {withGlyph, [](TDizCustomToolBarButton* b) { b->SetEnabled(false); }}, None,
       false},
      {"menu button under the mouse", true, {withGlyph}, Hover, true},
  };
  // Calls the getters for the parts that are made on demand and throws the results away. Asking is
  // the whole point; only the bitmaps are checked for not being null.
  const auto askAll = [](TDizCustomToolBarButton* b) {
    b->Appearance();
    b->DrawPosition();
    b->OfficeHint();
    for (TBitmap* g : {b->Glyph(), b->GlyphHot(), b->GlyphDown(), b->GlyphChecked(), b->GlyphDisabled(), b->Shade()})
      EXPECT_NE(g, nullptr);
    b->Picture();
    b->PictureDisabled();
  };
  // The raw pixels have red in the highest of the three colour bytes, so pure red is 0xFF0000 here
  // and not the 0x0000FF that Px would give.
  const auto hasRed = [](const std::vector<uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p & 0xFFFFFF) == 0xFF0000; });
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> seen[2];
    for (int twin = 0; twin < 2; ++twin) {
      TVivIzizEzu* b = NewBar();
      b->SetBounds(0, 40 + 40 * twin, 200, 26);
      b->SetImages(images);
      TDizCustomToolBarButton* button =
          c.Menu ? static_cast<TDizCustomToolBarButton*>(On<TVivIzizEzuMenuButton>(b)) : On<TVivIzizEzuButton>(b);
      // The second twin is asked twice, before the parts are given and again afterwards. Thus both
      // an early creation with default contents and a late one on top of given parts would show.
      if (twin) askAll(button);
      for (const TSet& set : c.Set) set(button);
      if (twin) askAll(button);
      // Read only now, because the steps may have changed the button's size or place.
      const int x = button->Left() + 5, y = button->Top() + 5;
      if (c.Act == Hover) robot.MoveTo(b->Handle(), x, y);
      if (c.Act == Press) robot.MouseDown(b->Handle(), x, y);
      if (c.Act == Click) robot.Click(b->Handle(), x, y);
      // The snapshot is taken while the button is still pressed or under the mouse. Releasing
      // first would compare the wrong state.
      seen[twin] = Snapshot(b)->ToRawImage().Pixels;
      if (c.Act == Press) robot.MouseUp(b->Handle(), x, y);
      // The pointer goes to an empty part of the form and some time passes, so the button gives up
      // its hot state. Otherwise the mouse position would carry over into the next twin.
      robot.MoveTo(form->Handle(), 600, 280);
      Tick(50);
      EXPECT_FALSE(button->Hot()) << c.What;
      delete b;
    }
    // Compared inside EXPECT_TRUE, so a failure prints the name of the case and not two whole
    // arrays of pixels.
    EXPECT_TRUE(seen[0] == seen[1]) << c.What;
    EXPECT_EQ(hasRed(seen[0]), c.ShowsRed) << c.What;
  }
}

// A stored form of buttons given every kind of part, beside a button given none, is
// written as the parts were given; read back, it writes the same bytes again.
TEST_F(ButtonTest, ButtonsPartsAreStoredAsGivenAndReadBackByteForByte) {
  // A form of its own, without an owner, so the text contains just these components and nothing of
  // the fixture's form.
  auto host = std::make_unique<TForm>(nullptr);
  host->SetName("Host");
  auto* b = new TVivIzizEzu(host.get());
  b->SetName("Bar");
  b->SetParent(host.get());
  const auto add = [&](const char* Name, bool Menu = false) {
    TDizCustomToolBarButton* button = nullptr;
    if (Menu) button = new TVivIzizEzuMenuButton(host.get());
    else button = new TVivIzizEzuButton(host.get());
    button->SetName(Name);
    button->SetParent(b);
    return button;
  };
  // Two marked corners, the given colour at the top left and white at the bottom right, make each
  // small bitmap recognisable in the stored text.
  const auto bitmap = [](TColor Color) {
    auto bmp = std::make_unique<TBitmap>(2, 2);
    bmp->Canvas()->SetPixel(0, 0, Color);
    bmp->Canvas()->SetPixel(1, 1, clWhite);
    return bmp;
  };
  // This button is never touched again. Its block in the expected text shows the baseline: bounds
  // and appearance, but no glyph, picture, draw position or hint.
  add("Fresh");
  TDizCustomToolBarButton* given = add("Given");
  given->SetGlyph(bitmap(clRed).get());  // makes the grey disabled glyph too
  // The temporary bitmap is gone after the statement, so the setter has to copy it. A button that
  // kept the pointer would write from freed memory.
  given->SetGlyphHot(bitmap(clGreen).get());
  given->SetGlyphDown(bitmap(clBlue).get());
  given->SetGlyphChecked(bitmap(clYellow).get());
  TPicture picture;
  picture.Assign(bitmap(clMaroon).get());
  given->SetPicture(&picture);
  given->PictureDisabled()->Assign(bitmap(clGray).get());
  // Appears in the text as a decimal number: 0x123456 is 1193046. The other appearance values of
  // this button stay the same as those of the untouched one.
  given->Appearance()->SetColorHot(TColor(0x123456));
  given->DrawPosition()->SetEnabled(true);
  given->DrawPosition()->SetImageX(3);
  given->OfficeHint()->SetTitle("Save");
  given->OfficeHint()->Notes()->Add("Ctrl+S");
  given->SetCaption("Save");
  given->SetShowCaption(true);
  TDizCustomToolBarButton* menu = add("Menu", true);
  menu->SetGlyph(bitmap(clOlive).get());
  menu->SetDropDownButton(true);
  // Cuts off the form and the bar's own properties, so the comparison starts at the first button.
  // If that name were not in the text, substr would throw and the test would fail there.
  const auto bar = [](const std::string& Text) { return Text.substr(Text.find("    object Fresh")); };
  const std::string written = bar(WriteComponentToText(host.get()));
  // The positions follow from the widths: the first button starts at 9 and is 15 wide, so the
  // second is at 24; with its 39 the third stands at 63. The menu button's 27 is the bare 15 plus
  // 12 for the drop-down part.
  const std::string expected =
      "    object Fresh: TVivIzizEzuButton\r\n"
      "      Left = 9\r\n"
      "      Top = 2\r\n"
      "      Width = 15\r\n"
      "      Height = 22\r\n"
      "      Appearance.Color = clNone\r\n"
      "      Appearance.ColorTo = clNone\r\n"
      "      Appearance.ColorChecked = 14210516\r\n"
      "      Appearance.ColorCheckedTo = clNone\r\n"
      "      Appearance.ColorDown = 11899525\r\n"
      "      Appearance.ColorDownTo = clNone\r\n"
      "      Appearance.ColorHot = 13811126\r\n"
      "      Appearance.ColorHotTo = clNone\r\n"
      "      Appearance.CaptionTextColor = clBlack\r\n"
      "      Appearance.CaptionTextColorHot = clBlack\r\n"
      "      Appearance.CaptionTextColorDown = clBlack\r\n"
      "      Appearance.CaptionTextColorChecked = clBlack\r\n"
      "      Appearance.GradientDirection = gdVertical\r\n"
      "      Appearance.GradientDirectionHot = gdVertical\r\n"
      "      Appearance.GradientDirectionDown = gdVertical\r\n"
      "      Appearance.GradientDirectionChecked = gdVertical\r\n"
      "      Appearance.BorderColor = clNone\r\n"
      "      Appearance.BorderDownColor = 6956042\r\n"
      "      Appearance.BorderHotColor = 6956042\r\n"
      "      Appearance.BorderCheckedColor = 6956042\r\n"
      "      Appearance.CaptionFont.Charset = 1\r\n"
      "      Appearance.CaptionFont.Color = clWindowText\r\n"
      "      Appearance.CaptionFont.Height = -11\r\n"
      "      Appearance.CaptionFont.Name = 'Segoe UI'\r\n"
      "      Appearance.CaptionFont.Style = []\r\n"
      "    end\r\n"
      "    object Given: TVivIzizEzuButton\r\n"
      "      Left = 24\r\n"
      "      Top = 2\r\n"
      "      Width = 39\r\n"
      "      Height = 22\r\n"
      "      Caption = 'Save'\r\n"
      "      Appearance.Color = clNone\r\n"
      "      Appearance.ColorTo = clNone\r\n"
      "      Appearance.ColorChecked = 14210516\r\n"
      "      Appearance.ColorCheckedTo = clNone\r\n"
      "      Appearance.ColorDown = 11899525\r\n"
      "      Appearance.ColorDownTo = clNone\r\n"
      "      Appearance.ColorHot = 1193046\r\n"
      "      Appearance.ColorHotTo = clNone\r\n"
      "      Appearance.CaptionTextColor = clBlack\r\n"
      "      Appearance.CaptionTextColorHot = clBlack\r\n"
      "      Appearance.CaptionTextColorDown = clBlack\r\n"
      "      Appearance.CaptionTextColorChecked = clBlack\r\n"
      "      Appearance.GradientDirection = gdVertical\r\n"
      "      Appearance.GradientDirectionHot = gdVertical\r\n"
      "      Appearance.GradientDirectionDown = gdVertical\r\n"
      "      Appearance.GradientDirectionChecked = gdVertical\r\n"
      "      Appearance.BorderColor = clNone\r\n"
      "      Appearance.BorderDownColor = 6956042\r\n"
      "      Appearance.BorderHotColor = 6956042\r\n"
      "      Appearance.BorderCheckedColor = 6956042\r\n"
      "      Appearance.CaptionFont.Charset = 1\r\n"
      "      Appearance.CaptionFont.Color = clWindowText\r\n"
      "      Appearance.CaptionFont.Height = -11\r\n"
      "      Appearance.CaptionFont.Name = 'Segoe UI'\r\n"
      "      Appearance.CaptionFont.Style = []\r\n"
      "      DrawPosition.Enabled = True\r\n"
      "      DrawPosition.ImageX = 3\r\n"
      "      Glyph.Data = {\r\n"
      "        46000000424D4600000000000000360000002800000002000000020000000100\r\n"
      "        18000000000010000000C40E0000C40E00000000000000000000FFFFFFFFFFFF\r\n"
      "        00000000FFFFFFFF0000}\r\n"
      "      GlyphHot.Data = {\r\n"
      "        46000000424D4600000000000000360000002800000002000000020000000100\r\n"
      "        18000000000010000000C40E0000C40E00000000000000000000FFFFFFFFFFFF\r\n"
      "        0000008000FFFFFF0000}\r\n"
      "      GlyphDown.Data = {\r\n"
      "        46000000424D4600000000000000360000002800000002000000020000000100\r\n"
      "        18000000000010000000C40E0000C40E00000000000000000000FFFFFFFFFFFF\r\n"
      "        0000FF0000FFFFFF0000}\r\n"
      "      GlyphChecked.Data = {\r\n"
      "        46000000424D4600000000000000360000002800000002000000020000000100\r\n"
      "        18000000000010000000C40E0000C40E00000000000000000000FFFFFFFFFFFF\r\n"
      "        000000FFFFFFFFFF0000}\r\n"
      "      GlyphDisabled.Data = {\r\n"
      "        46000000424D4600000000000000360000002800000002000000020000000100\r\n"
      "        18000000000010000000C40E0000C40E00000000000000000000DFDFDFDFDFDF\r\n"
      "        00008A8A8ADFDFDF0000}\r\n"
      "      Picture.Data = {\r\n"
      "        07544269746D617046000000424D460000000000000036000000280000000200\r\n"
      "        000002000000010018000000000010000000C40E0000C40E0000000000000000\r\n"
      "        0000FFFFFFFFFFFF0000000080FFFFFF0000}\r\n"
      "      PictureDisabled.Data = {\r\n"
      "        07544269746D617046000000424D460000000000000036000000280000000200\r\n"
      "        000002000000010018000000000010000000C40E0000C40E0000000000000000\r\n"
      "        0000FFFFFFFFFFFF0000808080FFFFFF0000}\r\n"
      "      ShowCaption = True\r\n"
      "      OfficeHint.Title = 'Save'\r\n"
      "      OfficeHint.Notes.Strings = (\r\n"
      "        'Ctrl+S')\r\n"
      "    end\r\n"
      "    object Menu: TVivIzizEzuMenuButton\r\n"
      "      Left = 63\r\n"
      "      Top = 2\r\n"
      "      Width = 27\r\n"
      "      Height = 22\r\n"
      "      Appearance.Color = clNone\r\n"
      "      Appearance.ColorTo = clNone\r\n"
      "      Appearance.ColorChecked = 14210516\r\n"
      "      Appearance.ColorCheckedTo = clNone\r\n"
      "      Appearance.ColorDown = 11899525\r\n"
      "      Appearance.ColorDownTo = clNone\r\n"
      "      Appearance.ColorHot = 13811126\r\n"
      "      Appearance.ColorHotTo = clNone\r\n"
      "      Appearance.CaptionTextColor = clBlack\r\n"
      "      Appearance.CaptionTextColorHot = clBlack\r\n"
      "      Appearance.CaptionTextColorDown = clBlack\r\n"
      "      Appearance.CaptionTextColorChecked = clBlack\r\n"
      "      Appearance.GradientDirection = gdVertical\r\n"
      "      Appearance.GradientDirectionHot = gdVertical\r\n"
      "      Appearance.GradientDirectionDown = gdVertical\r\n"
      "      Appearance.GradientDirectionChecked = gdVertical\r\n"
      "      Appearance.BorderColor = clNone\r\n"
      "      Appearance.BorderDownColor = 6956042\r\n"
      "      Appearance.BorderHotColor = 6956042\r\n"
      "      Appearance.BorderCheckedColor = 6956042\r\n"
      "      Appearance.CaptionFont.Charset = 1\r\n"
      "      Appearance.CaptionFont.Color = clWindowText\r\n"
      "      Appearance.CaptionFont.Height = -11\r\n"
      "      Appearance.CaptionFont.Name = 'Segoe UI'\r\n"
      "      Appearance.CaptionFont.Style = []\r\n"
      "      DropDownButton = True\r\n"
      "      Glyph.Data = {\r\n"
      "        46000000424D4600000000000000360000002800000002000000020000000100\r\n"
      "        18000000000010000000C40E0000C40E00000000000000000000FFFFFFFFFFFF\r\n"
      "        0000008080FFFFFF0000}\r\n"
      "      GlyphDisabled.Data = {\r\n"
      "        46000000424D4600000000000000360000002800000002000000020000000100\r\n"
      "        18000000000010000000C40E0000C40E00000000000000000000DFDFDFDFDFDF\r\n"
      "        00008A8A8ADFDFDF0000}\r\n"
      "    end\r\n"
      "  end\r\n"
      "end\r\n";
  EXPECT_EQ(written, expected);
  auto copy = std::make_unique<TForm>(nullptr);
  // The whole text is read into an empty form, not only the part that was compared, because the
  // buttons need their bar to be created first.
  ReadComponentFromText(WriteComponentToText(host.get()), copy.get());
  EXPECT_EQ(bar(WriteComponentToText(copy.get())), written);
}

TEST_F(ToolBarTest, VerticalBarStacksControlsAndSizesItself) {
  TVivIzizEzu* bar = NewBar();
  auto* e = On<TEdit>(bar);
  e->SetBounds(0, 0, 50, 21);
  // Turning the bar swaps the roles of the axes: the grip is now above the controls, so the edit
  // goes from 9 across to 9 down, with a margin of 2 at the side.
  bar->SetPosition(daLeft);
  EXPECT_EQ(e->Left(), 2);
  EXPECT_EQ(e->Top(), 9);
  // Across, the bar is the control's 50 plus 4. Along its length it adds up as before: 9 + 21 + 14
  // = 44.
  EXPECT_EQ(bar->Width(), 54);
  EXPECT_EQ(bar->Height(), 9 + 21 + 14);
  // Only the length is pinned. The width is left without a limit, where 0 again means none.
  EXPECT_EQ(bar->Constraints()->MaxHeight(), 44);
  EXPECT_EQ(bar->Constraints()->MaxWidth(), 0);
  // The argument asks for the thickness in one orientation or the other, whatever the bar's
  // present position: false for vertical, 50 + 4 = 54, true for horizontal. There the edit's 21 +
  // 4 = 25 stays below the minimum, so 26 is given.
  EXPECT_EQ(bar->GetSizeAtDock(false), 54);
  EXPECT_EQ(bar->GetSizeAtDock(true), 26);  // the tallest external control + 4, at least 26
  auto* sep = On<TVivIzizEzuSeparator>(bar);
  // The separator takes the bar's position when it arrives and is not told separately. Its 10
  // pixels are then its height.
  EXPECT_EQ(sep->Position(), daLeft);
  EXPECT_EQ(sep->Height(), 10);
}

TEST_F(ToolBarTest, MenuStylerChangeWhileLoadingOnlyRecolours) {
  TVivIzizEzu* bar = NewBar();
  auto* m = On<TVivIzizEzuMenuButton>(bar);
  // A width that the button would not choose itself, so any automatic sizing can be seen.
  m->SetBounds(m->Left(), m->Top(), 70, 22);
  bar->SetLoading(true);
  bar->InternalStyler()->Color()->SetColor(0x123456);
  // While the bar is loading, the notification may only take over the colour. Sizing the buttons
  // now would overwrite bounds that were just read from the stored form.
  bar->UpdateMe(ckMenuStyler);
  EXPECT_EQ(bar->Color(), 0x123456);
  EXPECT_EQ(m->Width(), 70);
  bar->SetLoading(false);
  // The same notification after loading sizes the button again: without image and caption it falls
  // back to 15.
  bar->UpdateMe(ckMenuStyler);
  EXPECT_EQ(m->Width(), 15);
}

// ---- separators and containers ----------------------------------------------------------
TEST_F(ToolBarTest, SeparatorSizesAndLines) {
  TVivIzizEzu* bar = NewBar();
  bar->SetAutoSizeEx(false);
  bar->SetBounds(0, 0, 200, 30);
  auto* sep = new TVivIzizEzuSeparator(form);
  sep->SetParent(bar);
  EXPECT_EQ(sep->Width(), 10);
  // The separator spans the bar less 2 pixels at each side: 30 - 4 = 26.
  EXPECT_EQ(sep->Height(), 26);
  bar->SetPosition(daLeft);
  // The bar turned (its docked thickness is now its width); the separator spans it.
  EXPECT_EQ(bar->Width(), bar->DockedThickness());
  EXPECT_EQ(sep->Height(), 10);
  EXPECT_EQ(sep->Width(), bar->Width() - 4);
  bar->SetPosition(daTop);
  auto bmp = Snapshot(bar);
  // The separator is 10 wide, so its line runs 5 pixels in from the left.
  const int x = sep->Left() + 5, t = sep->Top(), h = sep->Height();
  EXPECT_EQ(h, bar->Height() - 4);
  const TColor shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF;
  // The dark line runs from 3 below the top to 4 above the end, and the light one lies one pixel
  // to the right and one further down. For a height of 26 that is 3 to 22 and 4 to 23.
  EXPECT_EQ(Px(bmp.get(), x, t + 3), shadow);
  EXPECT_EQ(Px(bmp.get(), x, t + h - 4), shadow);
  EXPECT_NE(Px(bmp.get(), x, t + h - 3), shadow);
  EXPECT_EQ(Px(bmp.get(), x + 1, t + 4), 0xFFFFFFu);
  EXPECT_EQ(Px(bmp.get(), x + 1, t + h - 3), 0xFFFFFFu);
  sep->SetSeparatorStyle(ssBlank);
  bmp = Snapshot(bar);
  EXPECT_NE(Px(bmp.get(), x, t + 10), shadow);
  // The blank style takes away the lines but not the room.
  EXPECT_EQ(sep->Width(), 10);
  // Without its automatic size the separator no longer adapts to the orientation: turning the bar
  // leaves the width at 10.
  sep->SetAutoSize(false);
  bar->SetPosition(daLeft);
  EXPECT_EQ(sep->Width(), 10);  // keeps its bounds
}

TEST_F(ToolBarTest, ContainerMarginsKeepChildrenInside) {
  auto* c = On<TVivIzizEzuContainer>(form);
  c->SetBounds(10, 10, 100, 40);
  auto* e = new TEdit(form);
  e->SetBounds(0, 0, 30, 20);
  e->SetParent(c);
  // The child was at 0, 0 and is pushed in at once; the margin is not left to wait for the next
  // change of its bounds.
  c->SetMargins(3);
  EXPECT_EQ(e->Left(), 3);
  EXPECT_EQ(e->Top(), 3);
  // Values out of range are ignored without an error, and the margin in force stays as it was.
  for (int bad : {15, -1}) {
    c->SetMargins(bad);
    EXPECT_EQ(c->Margins(), 3);
  }
  // The child keeps its size and is moved back instead: the right edge allows 100 - 3 - 30 = 67
  // and the bottom edge 40 - 3 - 20 = 17.
  e->SetBounds(90, 30, 30, 20);
  EXPECT_EQ(e->Left(), 100 - 3 - 30);
  EXPECT_EQ(e->Top(), 40 - 3 - 20);
  // Fitting the right edge would need a left of 100 - 3 - 150 = -53. The left margin is given
  // preference, so the child sticks out on the right.
  e->SetBounds(0, 0, 150, 20);  // wider than the room: its left edge stays inside
  EXPECT_EQ(e->Left(), 3);
}

TEST_F(ToolBarTest, ItemsMoveBetweenToolBars) {
  TVivIzizEzu* a = NewBar();
  TVivIzizEzu* b = NewBar();
  auto* sep = new TVivIzizEzuSeparator(form);
  // One call does the parenting and the listing together, so no SetParent is needed before it.
  sep->SetVivIzizEzu(a);
  EXPECT_EQ(sep->Parent(), a);
  EXPECT_EQ(a->IndexOfToolBarControl(sep), 0);
  // Moving straight to another bar has to sign off at the first one; otherwise both would list the
  // separator and each would try to lay it out.
  sep->SetVivIzizEzu(b);
  EXPECT_EQ(sep->VivIzizEzu(), b);
  EXPECT_EQ(a->GetToolBarControlCount(), 0);
  EXPECT_EQ(b->IndexOfToolBarControl(sep), 0);
  // Null takes the item off its bar altogether. It loses its parent but still exists, owned by the
  // form.
  sep->SetVivIzizEzu(nullptr);
  EXPECT_EQ(sep->Parent(), nullptr);
  EXPECT_EQ(b->GetToolBarControlCount(), 0);
}

TEST_F(ToolBarTest, ContainerFrameLeavesRoomForItsCaption) {
  auto* c = On<TVivIzizEzuContainer>(form);
  c->SetBounds(10, 100, 100, 40);
  c->SetCaption("Ab");
  auto bmp = Snapshot(c);
  TBitmap m(1, 1);
  m.Canvas()->SetFont(c->Font());
  // The gap in the frame depends on the text, so its width is measured in the container's own font
  // instead of being written as a number.
  const int w = m.Canvas()->TextWidth("Ab");
  const TColor shadow = ColorToRGB(clBtnShadow) & 0xFFFFFF;
  // The top line lies at 4, not at 0, to run level with the caption. It covers 0 to 8, stops for
  // the text and starts again by 11 plus the text width.
  EXPECT_EQ(Px(bmp.get(), 0, 4), shadow);           // top line, first piece
  EXPECT_EQ(Px(bmp.get(), 8, 4), shadow);
  EXPECT_NE(Px(bmp.get(), 9, 4), shadow);           // the gap for the caption
  EXPECT_EQ(Px(bmp.get(), 11 + w, 4), shadow);      // second piece
  EXPECT_EQ(Px(bmp.get(), 0, 30), shadow);          // left edge
  EXPECT_EQ(Px(bmp.get(), 1, 30), 0xFFFFFFu);       // its highlight
  EXPECT_EQ(Px(bmp.get(), 50, 38), shadow);         // bottom
  EXPECT_EQ(Px(bmp.get(), 98, 20), shadow);         // right edge
  // With clNone no frame is drawn; the left edge, dark before, serves as the sample.
  c->SetLineColor(clNone);
  bmp = Snapshot(c);
  EXPECT_NE(Px(bmp.get(), 0, 30), shadow);
}

// ---- the application's editor strip -----------------------------------------------------
TEST_F(ToolBarTest, RecordEditorStripRendersToPng) {
  form->SetBounds(0, 0, 680, 120);
  auto* styler = new TVivIzizEzuOfficeStyler(form);
  styler->SetToolBarStyle(bsOffice2007Luna);
  TVivIzizEzu* bar = NewBar();
  // The strip is laid out by fixed numbers, so arranging, positioning and self-sizing are all
  // switched off before any control is added. Left on, they would move the controls to the grip
  // and shrink the bar.
  bar->SetAutoArrangeButtons(false);
  bar->SetAutoPositionControls(false);
  bar->SetAutoSizeEx(false);
  bar->SetShowClose(false);
  bar->SetShowOptionIndicator(false);
  bar->SetParentStyler(false);
  bar->SetToolBarStyler(styler);
  bar->SetBounds(7, 40, 650, 29);
  // The bounds are set before the parent and the text last, so an edit arrives at its final
  // position. The left ends and widths leave 5 pixels between the two edits.
  auto edit = [&](int l, int w, const std::string& text) {
    auto* e = new TEdit(form);
    e->SetBounds(l, 5, w, 21);
    e->SetParent(bar);
    e->SetText(text);
  };
  edit(6, 131, " Нет названия");
  edit(142, 75, " Нет");
  // Left end and width of the four spin edits, in order across the strip.
  const int spins[][2] = {{222, 60}, {288, 87}, {380, 99}, {484, 87}};
  for (auto& s : spins) {
    auto* sp = new TDizSpinEdit(form);
    sp->SetBounds(s[0], 4, s[1], 22);
    sp->SetParent(bar);
  }
  auto* images = new TImageList(form);
  images->SetWidth(16);
  images->SetHeight(16);
  TBitmap glyph(16, 16);
  glyph.Canvas()->Brush()->SetColor(clFuchsia);
  glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
  glyph.Canvas()->Brush()->SetColor(TColor(0x2060C0));
  glyph.Canvas()->Ellipse(2, 2, 14, 14);
  images->AddMasked(&glyph, clFuchsia);
  bar->SetImages(images);
  TVivIzizEzuButton* btn[2];
  for (int i = 0; i < 2; ++i) {
    btn[i] = new TVivIzizEzuButton(form);
    btn[i]->SetParent(bar);
    btn[i]->SetImageIndex(0);
    // The bounds come after the image, because setting the image makes the button size itself. The
    // two buttons stand at 576 and 602, each 24 wide, which leaves 2 pixels between them.
    btn[i]->SetBounds(576 + 26 * i, 3, 24, 23);
  }
  // Two edits, four spin edits and two buttons. Being placed by hand does not keep a control out
  // of the bar's list.
  EXPECT_EQ(bar->GetToolBarControlCount(), 8);
  robot.MoveTo(bar->Handle(), btn[0]->Left() + 8, 10);
  // The hot state is taken up with a little time after the move, so the check waits for it.
  Tick(5);
  EXPECT_TRUE(btn[0]->Hot());
  robot.MouseDown(bar->Handle(), btn[1]->Left() + 8, 10);
  EXPECT_EQ(btn[1]->State(), VivIzizEzu::absDown);
  btn[0]->SetHot(true);  // the picture shows both looks at once
  // When the variable is set, only its folder part is used; the file names are fixed here. A bare
  // file name therefore means the current folder.
  const char* keep = std::getenv("LORM_KEEP_PNG");
  const std::filesystem::path dir =
      keep ? std::filesystem::path(keep).parent_path() : TestTempFolder();
  const auto png = dir / "lorm_toolbar_strip.png";
  EXPECT_TRUE(SaveWindowPng(form->Handle(), png.string()));
  if (keep) {
    // The bar's right end enlarged, to look at single pixels.
    auto bmp = Snapshot(bar);
    TBitmap big(100 * 5, 29 * 5);
    // Drawing the whole bar five times as large and shifted left by 550 * 5 leaves the last 100 of
    // its 650 pixels inside the bitmap.
    big.Canvas()->StretchDraw({-550 * 5, 0, -550 * 5 + bar->Width() * 5, 29 * 5}, bmp.get());
    const TByteBuffer data = EncodePng(big.ToRawImage());
    // A file that cannot be opened is passed over without failing the test, since this picture is
    // only for looking at.
    if (FILE* f = std::fopen((dir / "lorm_toolbar_strip_end.png").string().c_str(), "wb")) {
      std::fwrite(data.data(), 1, data.size(), f);
      std::fclose(f);
    }
  }
  // The button was held down for the picture; letting go here leaves no mouse press behind when
  // the test ends.
  robot.MouseUp(bar->Handle(), btn[1]->Left() + 8, 10);
  if (!keep) std::filesystem::remove(png);
}


// ---- stored properties, actions and office hints ----------------------------------------
TEST_F(ToolBarTest, StoredPropertiesReadBack) {
  // The button is nested in the bar, as a stored form writes it, and sets among others a true, a
  // set, an enumeration and properties of sub-objects, so each kind of value passes through the
  // reader.
  const std::string text =
      "object F: TForm\n"
      "  object Bar: TVivIzizEzu\n"
      "    AntiAlias = aaAntiAlias\n    AutoDockOnClose = True\n    AutoMDIButtons = True\n"
      "    AutoOptionMenu = True\n    Caption = 'Edit'\n    CaptionAlignment = taCenter\n"
      "    CompactCaption = 'Compact'\n    CompactImageIndex = 4\n    CompactShortCutHint = 'C'\n"
      "    HintOptionButton = 'More'\n    HintCloseButton = 'Close'\n    DockableTo = [daTop, daBottom]\n"
      "    DockMode = dmParentDockPanelOnly\n    TextAutoOptionMenu = 'Add'\n    TextOptionMenu = 'Opt'\n"
      "    ParentOptionPicture = False\n    ToolBarIndex = 2\n    OfficeHint.Title = 'Edit bar'\n"
      "    object Btn: TVivIzizEzuButton\n      AutoSize = False\n      GroupIndex = 3\n"
      "      OfficeHint.Title = 'Save'\n      DrawPosition.Enabled = True\n      DrawPosition.TextX = 5\n"
      "    end\n"
      "  end\n"
      "end\n";
  ReadComponentFromText(text, form);
  // Both are looked up on the form: the reader makes the root the owner of nested components too,
  // so the button is not searched for on its bar. A missing one gives null and is caught by the
  // assertion before use.
  auto* bar = static_cast<TVivIzizEzu*>(form->FindComponent("Bar"));
  auto* btn = static_cast<TVivIzizEzuButton*>(form->FindComponent("Btn"));
  ASSERT_TRUE(bar && btn);
  EXPECT_EQ(bar->AntiAlias(), aaAntiAlias);
  EXPECT_TRUE(bar->AutoDockOnClose());
  EXPECT_TRUE(bar->AutoMDIButtons());
  EXPECT_TRUE(bar->AutoOptionMenu());
  EXPECT_EQ(bar->Caption(), "Edit");
  EXPECT_EQ(bar->CaptionAlignment(), taCenter);
  EXPECT_EQ(bar->CompactCaption(), "Compact");
  EXPECT_EQ(bar->CompactImageIndex(), 4);
  EXPECT_EQ(bar->CompactShortCutHint(), "C");
  EXPECT_EQ(bar->HintOptionButton(), "More");
  EXPECT_EQ(bar->HintCloseButton(), "Close");
  EXPECT_EQ(bar->DockableTo(), (TDockableTo{daTop, daBottom}));
  EXPECT_EQ(bar->DockMode(), dmParentDockPanelOnly);
  EXPECT_EQ(bar->TextAutoOptionMenu(), "Add");
  EXPECT_EQ(bar->TextOptionMenu(), "Opt");
  EXPECT_FALSE(bar->ParentOptionPicture());
  EXPECT_EQ(bar->ToolBarIndex(), 2);
  EXPECT_EQ(bar->OfficeHint()->Title(), "Edit bar");
  EXPECT_FALSE(btn->AutoSize());
  EXPECT_EQ(btn->GroupIndex(), 3);
  EXPECT_EQ(btn->OfficeHint()->Title(), "Save");
  EXPECT_TRUE(btn->DrawPosition()->Enabled());
  EXPECT_EQ(btn->DrawPosition()->TextX(), 5);
  // Defaults are not written back; changed values are.
  auto* fresh = new TVivIzizEzu(form);
  fresh->SetName("Fresh");
  fresh->SetParent(form);
  const std::string written = WriteComponentToText(form);
  // The search is limited to the text from this bar's heading to the next end, so the same
  // property names written for the first bar do not count.
  const std::string freshBlock = written.substr(written.find("object Fresh"));
  for (const char* name : {"TextOptionMenu", "DockableTo", "DockMode", "ToolBarIndex", "Version"})
    EXPECT_EQ(freshBlock.substr(0, freshBlock.find("end")).find(name), std::string::npos) << name;
  EXPECT_NE(written.find("TextOptionMenu = 'Opt'"), std::string::npos);
  EXPECT_NE(written.find("DockableTo = [daTop, daBottom]"), std::string::npos);
  // A value that is not written must still be there: the untouched bar gets its texts and dock
  // sides from the constructor.
  EXPECT_EQ(fresh->TextAutoOptionMenu(), "Add or Remove Buttons");
  EXPECT_EQ(fresh->DockableTo(), (TDockableTo{daLeft, daTop, daRight, daBottom}));
}

TEST_F(ToolBarTest, ButtonFollowsItsAction) {
  TVivIzizEzu* bar = NewBar();
  auto* btn = new TVivIzizEzuButton(form);
  btn->SetParent(bar);
  auto* action = new TAction(form);
  action->SetCaption("Save");
  action->SetImageIndex(2);
  action->SetGroupIndex(5);
  // The action has its values before it is linked, so this call alone has to bring the caption,
  // the image and the group over to the button.
  btn->SetAction(action);
  // The link must be of the button's own class; a plain control link would not know of the group
  // index.
  EXPECT_NE(dynamic_cast<TVivIzizEzuButtonActionLink*>(btn->ActionLink()), nullptr);
  EXPECT_EQ(static_cast<TVivIzizEzuButtonActionLink*>(btn->ActionLink())->Client(), btn);
  EXPECT_EQ(btn->Caption(), "Save");
  EXPECT_EQ(btn->ImageIndex(), 2);
  EXPECT_EQ(btn->GroupIndex(), 5);
  // A button with its own group keeps it; the image always follows.
  btn->SetGroupIndex(7);
  action->SetGroupIndex(9);
  action->SetImageIndex(3);
  EXPECT_EQ(btn->GroupIndex(), 7);
  EXPECT_EQ(btn->ImageIndex(), 3);
  int runs = 0;
  action->OnExecute = [&](TObject*) { ++runs; };
  // The button has no click handler of its own; the click reaches the action through the link and
  // runs it once.
  btn->Click();
  EXPECT_EQ(runs, 1);
}

}  // namespace
