// Tests of the ribbon form: its frame, sizing hit test, maximized place, the caption-only
// ribbon of a narrow form, the pager's transparent border, the MDI buttons beside the
// tabs and the floating ribbon window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"

namespace {

using namespace VivIzizEzu;

class RibbonFormTest : public ::testing::Test {
protected:
  RibbonFormTest() {
    Application->Restart();
    form = new TVivIzizEzuForm(nullptr);
    Application->SetMainForm(form);
    form->SetBounds(40, 40, 700, 400);
  }
  ~RibbonFormTest() override {
    SystemIdentity() = saved;
    delete child;
    delete form;
    Application->Restart();
  }
  TVivIzizEzuPager* AddPager() {
    pager = new TVivIzizEzuPager(form);
    pager->SetName("Ribbon");
    pager->SetParent(form);
    pager->Loaded();
    for (const char* name : {"Home", "Insert", "View"}) pager->AddDizPage(name);
    pager->SetActivePageIndex(0);
    return pager;
  }
  LRESULT HitAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(form->Handle(), &p);
    return SendMessage(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  }
  void SavePng(const std::string& name) {
    const char* keep = std::getenv("LORM_KEEP_PNG");
    if (!keep) return;
    EXPECT_TRUE(SaveWindowPng(form->Handle(), (std::filesystem::path(keep).parent_path() / name).string()));
  }
  TSystemIdentity saved = SystemIdentity();
  THeadlessScope scope;
  TRobot robot;
  TVivIzizEzuForm* form = nullptr;
  TVivIzizEzuPager* pager = nullptr;
  TForm* child = nullptr;
};

TEST_F(RibbonFormTest, FramedWindowWithoutSystemCaption) {
  form->Show();
  const DWORD style = DWORD(GetWindowLong(form->Handle(), GWL_STYLE));
  EXPECT_FALSE(form->GlassForm());
  EXPECT_EQ(style & WS_CAPTION, 0u);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(form->BorderStyle(), bsSingle);
  EXPECT_TRUE(GetClassLong(form->Handle(), GCL_STYLE) & CS_DROPSHADOW);
  // No frame: the client area is the whole window.
  EXPECT_EQ(form->ClientWidth(), 700);
  EXPECT_EQ(form->ClientHeight(), 400);
}

TEST_F(RibbonFormTest, SizingHitTestInNormalStateOnly) {
  form->Show();
  const int W = form->Width(), H = form->Height();
  struct {
    int x, y;
    LRESULT hit;
  } cases[] = {
      {100, 1, HTTOP},           {1, 100, HTLEFT},          {W - 5, 100, HTRIGHT},     {100, H - 5, HTBOTTOM},
      {W - 15, H - 15, HTBOTTOMRIGHT}, {10, 10, HTTOPLEFT}, {W - 10, 10, HTTOPRIGHT},  {10, H - 10, HTBOTTOMLEFT},
      {100, 100, HTCLIENT},      {W - 13, 100, HTCLIENT},
  };
  for (auto& c : cases) EXPECT_EQ(HitAt(c.x, c.y), c.hit) << c.x << "," << c.y;
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(HitAt(100, 1), HTCLIENT);
  EXPECT_EQ(HitAt(form->Width() - 15, form->Height() - 15), HTCLIENT);
}

TEST_F(RibbonFormTest, PressNearThePagerEdgeReachesTheFormBorder) {
  AddPager();
  form->Show();
  // Within 3 px of the pager's top or left edge, and beyond its Width - 6, the pager is
  // transparent and the form's border answers.
  for (POINT p : {POINT{1, 60}, POINT{200, 1}, POINT{pager->Width() - 2, 80}}) {
    POINT s = p;
    ClientToScreen(form->Handle(), &s);
    EXPECT_EQ(WindowFromPoint(s), form->Handle()) << p.x << "," << p.y;
  }
  POINT inside{300, 15};
  ClientToScreen(form->Handle(), &inside);
  EXPECT_EQ(WindowFromPoint(inside), pager->Handle());
  // A drag from the left edge under the pager runs the form's sizing loop.
  const int right = form->Left() + form->Width();
  robot.Drag(form->Handle(), POINT{1, 60}, POINT{-29, 60});
  EXPECT_EQ(form->Left(), 10);
  EXPECT_EQ(form->Left() + form->Width(), right);
}

TEST_F(RibbonFormTest, NarrowFormShowsOnlyTheCaptionBar) {
  AddPager();
  form->Show();
  const int full = pager->Height();
  struct {
    int width;
    bool hidden;
  } steps[] = {{299, true}, {300, true}, {301, false}, {300, false}, {299, true}, {700, false}};
  for (auto& s : steps) {
    form->SetBounds(form->Left(), form->Top(), s.width, 400);
    EXPECT_EQ(pager->HideState(), s.hidden) << s.width;
    EXPECT_EQ(pager->Height(), s.hidden ? pager->Caption()->Height() : full) << s.width;
    if (s.width == 299) SavePng("lorm_ribbon_form_299.png");
  }
}

TEST_F(RibbonFormTest, BorderColourAndShape) {
  form->Show();
  UpdateWindow(form->Handle());
  const int W = form->Width(), H = form->Height();
  const COLORREF grey = RGB(128, 128, 128);
  // Rounded border (0, 0, W - 7, H - 7), 8 x 8 corners, RGB(128, 128, 128) without a pager.
  EXPECT_EQ(WindowPixel(form->Handle(), 0, H / 2), grey);
  EXPECT_EQ(WindowPixel(form->Handle(), W - 8, H / 2), grey);
  EXPECT_EQ(WindowPixel(form->Handle(), W / 2, H - 8), grey);
  EXPECT_NE(WindowPixel(form->Handle(), 0, 0), grey);
  EXPECT_NE(WindowPixel(form->Handle(), W - 7, H / 2), grey);
  // With a pager: its styler's FormBorderColor.
  AddPager();
  pager->SetBounds(0, 0, W, 149);
  pager->StylerInForce()->SetFormBorderColor(RGB(200, 10, 10));
  form->Invalidate();
  UpdateWindow(form->Handle());
  EXPECT_EQ(WindowPixel(form->Handle(), 0, 300), RGB(200, 10, 10));
  SavePng("lorm_ribbon_form.png");
}

TEST_F(RibbonFormTest, MaximizedPlaceAndBorder) {
  form->Show();
  const TRect work = Screen->WorkAreaRect();
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->BoundsRect(), work);
  EXPECT_TRUE(form->IsFullMaximized());
  UpdateWindow(form->Handle());
  // Full-maximized: a plain rectangle (0, 0, W - 6, H - 6), its corner pixel drawn.
  EXPECT_EQ(WindowPixel(form->Handle(), 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(WindowPixel(form->Handle(), form->Width() - 7, 100), RGB(128, 128, 128));
  SavePng("lorm_ribbon_form_maximized.png");
  form->SetWindowState(wsNormal);
  // Below the work area's width it is not full-maximized: rounded border, 8 x 8 corner.
  form->Constraints()->SetMaxWidth(500);
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->Width(), 500);
  EXPECT_FALSE(form->IsFullMaximized());
  UpdateWindow(form->Handle());
  EXPECT_NE(WindowPixel(form->Handle(), 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(WindowPixel(form->Handle(), 0, 100), RGB(128, 128, 128));
  EXPECT_EQ(WindowPixel(form->Handle(), 500 - 8, 100), RGB(128, 128, 128));
}

TEST_F(RibbonFormTest, BeforeVistaMaximizedCoversWorkAreaPlusThree) {
  SystemIdentity().MajorVersion = 5;
  SystemIdentity().MinorVersion = 1;
  form->Show();
  const TRect work = Screen->WorkAreaRect();
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->BoundsRect(), (TRect{work.Left - 3, work.Top - 3, work.Right + 3, work.Bottom + 3}));
  // Full-maximized: no window region; restored: the rounded region (3, 3, W - 3, H - 3).
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetWindowRgn(form->Handle(), r), ERROR);
  form->SetWindowState(wsNormal);
  EXPECT_NE(GetWindowRgn(form->Handle(), r), ERROR);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box.left, 3);
  EXPECT_EQ(box.right, form->Width() - 3);
  DeleteObject(r);
  // Client area: 1 px in at the left and top, 2 at the right and bottom.
  TRect cr = form->ClientRect();
  form->AdjustClientRect(cr);
  EXPECT_EQ(cr, (TRect{1, 1, form->ClientWidth() - 2, form->ClientHeight() - 2}));
}

}  // namespace
