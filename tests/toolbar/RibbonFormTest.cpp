// Tests of the ribbon form: its frame, sizing hit test, maximized place, the caption-only
// ribbon of a narrow form, the pager's transparent border, the MDI buttons beside the
// tabs and the floating ribbon window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Messages.h"
#include "platform/win/Backend.h"
#include "platform/win/WinUser.h"
#include "foundation/DizGDIP.h"
#include "menus/DovAvarOrodez.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuRibbonWindow.h"
#include "toolbar/VivIzizEzuStylers.h"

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

// The framed form casts the desktop's drop shadow along its right and bottom edges: what
// lies beneath, another program's window as well as one of ours, darkened to a deeper
// shade of its own colour, most along the form's edge and fading out towards the shadow's
// outer edge. Where the desktop composites and draws shadows itself, the form casts none.
namespace {

// A display on which another program's light window lies under the form's shadow, and
// which may run a compositing manager.
class TDisplayWithOtherWindow : public THeadlessBackend {
public:
  RECT Other{};
  COLORREF OtherColour = RGB(236, 233, 216);
  bool Composites = false;
  void ReadScreen(const RECT& area, DWORD* pixels) override {
    TBackend::ReadScreen(area, pixels);
    PaintOther(area, pixels);
  }
  bool ReadScreenBeneath(HWND window, const RECT& area, DWORD* pixels) override {
    TBackend::ReadScreenBeneath(window, area, pixels);
    PaintOther(area, pixels);
    return true;
  }
  void PaintOther(const RECT& area, DWORD* pixels) {
    const DWORD colour = DWORD(GetRValue(OtherColour)) << 16 | DWORD(GetGValue(OtherColour)) << 8 | GetBValue(OtherColour);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (x >= Other.left && x < Other.right && y >= Other.top && y < Other.bottom)
          pixels[size_t(y - area.top) * size_t(RectWidth(area)) + size_t(x - area.left)] = colour;
  }
  bool DesktopDrawsShadows() override { return Composites; }
};

}  // namespace

TEST_F(RibbonFormTest, FramedFormCastsASoftShadowOfWhatLiesBeneath) {
  TDisplayWithOtherWindow display;
  TBackend* previous = SetBackend(&display);
  const COLORREF ours = RGB(250, 250, 250);
  TForm beneath(nullptr);
  beneath.SetBorderStyle(bsNone);
  beneath.SetColor(TColor(ours));
  struct TCase {
    const char* Name;
    bool OtherProgram;  // else our own window lies beneath
    bool Composites;
  };
  for (const TCase& c : {TCase{"another program's window", true, false}, TCase{"our own window", false, false},
                         TCase{"a compositing desktop", true, true}}) {
    SCOPED_TRACE(c.Name);
    form->Hide();
    display.Composites = c.Composites;
    display.Other = c.OtherProgram ? RECT{0, 0, 1000, 800} : RECT{};
    beneath.SetBounds(0, 0, 1000, 800);
    beneath.SetVisible(!c.OtherProgram);
    UpdateAllWindows();  // the window beneath has painted before the form shows
    form->SetBounds(40, 40, 700, 400);
    form->Show();
    const COLORREF light = c.OtherProgram ? display.OtherColour : ours;
    const int right = 40 + 700, bottom = 40 + 400, midY = 40 + 200, midX = 40 + 350;
    // The composed screen (what the window system shows) beside the form's right and
    // bottom edges, everything painted.
    UpdateAllWindows();
    auto screenLine = [&](POINT from, POINT step) {
      RECT area{from.x, from.y, from.x + 5 * step.x + 1 - step.x, from.y + 5 * step.y + 1 - step.y};
      std::vector<DWORD> px(5);
      display.TBackend::ReadScreen(area, px.data());
      std::vector<COLORREF> out;
      for (DWORD v : px) out.push_back(RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v)));
      return out;
    };
    if (c.Composites) {
      // Nothing of ours beside the form: the desktop shows there.
      EXPECT_EQ(screenLine(POINT{right, midY}, POINT{1, 0})[1], GetSysColor(COLOR_DESKTOP));
      EXPECT_EQ(screenLine(POINT{midX, bottom}, POINT{0, 1})[1], GetSysColor(COLOR_DESKTOP));
      continue;
    }
    // Along the right edge from the form outwards, and along the bottom edge downwards.
    for (const auto& [first, step] : {std::pair{POINT{right, midY}, POINT{1, 0}}, std::pair{POINT{midX, bottom}, POINT{0, 1}}}) {
      int last = -1;
      const std::vector<COLORREF> line = screenLine(first, step);
      for (int i = 0; i < 4; ++i) {
        const COLORREF p = line[size_t(i)];
        SCOPED_TRACE(i);
        // A deeper shade of the colour beneath: each channel darkened by the same share.
        const double share = double(GetRValue(p)) / GetRValue(light);
        EXPECT_LT(share, 1.0);
        EXPECT_GT(share, 0.55);
        EXPECT_NEAR(GetGValue(p), GetGValue(light) * share, 2.0);
        EXPECT_NEAR(GetBValue(p), GetBValue(light) * share, 2.0);
        // Lighter step by step towards the outer edge.
        EXPECT_GT(int(GetRValue(p)), last);
        last = GetRValue(p);
      }
      // Past the shadow: what lies beneath as it is (the other program's window is not
      // on the composed screen).
      EXPECT_EQ(line[4], c.OtherProgram ? GetSysColor(COLOR_DESKTOP) : light);
    }
  }
  form->Hide();
  beneath.Hide();
  SetBackend(previous);
}

// The form's shadow stays true to what lies beneath it: when a window beneath is dragged
// away, comes back, repaints, or is raised over the form's edge, and when the form moves,
// the composed screen beside the form shows what now lies there, darkened only where the
// shadow is and not over a window above the form.
TEST_F(RibbonFormTest, TheShadowFollowsWhatLiesBeneath) {
  const COLORREF light = RGB(250, 250, 250), other = RGB(200, 230, 250), raised = RGB(240, 200, 160);
  const COLORREF desktop = GetSysColor(COLOR_DESKTOP);
  // A deeper shade of `under`: each channel darkened by the same share.
  auto shadeOf = [](COLORREF p, COLORREF under) {
    const BYTE got[3] = {GetRValue(p), GetGValue(p), GetBValue(p)}, was[3] = {GetRValue(under), GetGValue(under), GetBValue(under)};
    const int most = int(std::max_element(was, was + 3) - was);
    const double share = double(got[most]) / was[most];
    if (!(share > 0.55 && share < 1.0)) return false;
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - was[i] * share) > 3) return false;
    return true;
  };
  TForm beneath(nullptr);
  beneath.SetColor(TColor(light));
  beneath.SetBounds(600, 300, 400, 400);
  beneath.Show();
  form->Show();  // above: its right edge at 740, its bottom at 440
  Application->ProcessMessages();
  // Where the shadow lies along the right edge (2 px out), and past it.
  const POINT right{741, 400}, bottom{700, 441}, past{745, 400};
  auto show = [&](const char* step) {
    if (const char* keep = std::getenv("LORM_KEEP_PNG")) {
      const auto png = std::filesystem::path(keep).parent_path() / (std::string("lorm_ribbon_shadow_") + step + ".png");
      EXPECT_TRUE(SaveScreenPng(png.string()));
    }
  };
  auto pixel = [](POINT p) { return ScreenPixel(p.x, p.y); };
  EXPECT_TRUE(shadeOf(pixel(right), light)) << std::hex << pixel(right);
  EXPECT_EQ(pixel(past), light);
  show("start");
  // The window beneath dragged away by its caption (which raises it), the form clicked to
  // the top again: the shadow shows the desktop.
  POINT caption{300, -8};
  robot.Drag(beneath.Handle(), caption, POINT{300, 292}, 3);
  robot.Click(form->Handle(), 300, 200);  // the form on top again
  Application->ProcessMessages();
  ASSERT_EQ(beneath.Top(), 600);
  show("away");
  EXPECT_TRUE(shadeOf(pixel(right), desktop)) << std::hex << pixel(right) << " over the desktop " << desktop;
  EXPECT_TRUE(shadeOf(pixel(bottom), desktop)) << std::hex << pixel(bottom);
  // Dragged back under it: its own colour again.
  robot.Drag(beneath.Handle(), caption, POINT{300, -308}, 3);
  robot.Click(form->Handle(), 300, 200);
  Application->ProcessMessages();
  ASSERT_EQ(beneath.Top(), 300);
  EXPECT_TRUE(shadeOf(pixel(right), light)) << std::hex << pixel(right);
  // The window beneath repaints in another colour.
  beneath.SetColor(TColor(other));
  Application->ProcessMessages();
  EXPECT_TRUE(shadeOf(pixel(right), other)) << std::hex << pixel(right);
  // A window raised over the form's right edge covers the shadow: its colour as it is.
  TForm over(nullptr);
  over.SetBorderStyle(bsNone);
  over.SetColor(TColor(raised));
  over.SetBounds(720, 380, 100, 100);
  over.Show();
  Application->ProcessMessages();
  show("covered");
  EXPECT_EQ(pixel(right), raised);
  over.Hide();
  Application->ProcessMessages();
  EXPECT_TRUE(shadeOf(pixel(right), other)) << std::hex << pixel(right);
  // The form moved up and left: where its shadow was, the window beneath as it is.
  form->SetBounds(20, 20, 700, 400);
  Application->ProcessMessages();
  show("moved");
  EXPECT_EQ(pixel(right), other);
  EXPECT_TRUE(shadeOf(pixel(POINT{721, 400}), other)) << std::hex << pixel(POINT{721, 400});
  form->Hide();
  beneath.Hide();
}

// A display that shows only what is on top cannot read what lies beneath a shown shadow:
// when a window beneath repaints there, the shadow goes rather than show the old pixels, and
// comes back, read anew, when the form moves. A window that such a display says a shadow
// could not follow casts none.
namespace {

class TTopOnlyDisplay : public THeadlessBackend {
public:
  bool Follows = true;
  bool ReadScreenBeneath(HWND, const RECT&, DWORD*) override { return false; }
  bool ShadowCanFollow(HWND) override { return Follows; }
};

}  // namespace

TEST_F(RibbonFormTest, WhereTheShadowCannotFollowItShowsNone) {
  TTopOnlyDisplay display;
  TBackend* previous = SetBackend(&display);
  const COLORREF light = RGB(250, 250, 250), other = RGB(200, 230, 250);
  TForm beneath(nullptr);
  beneath.SetBorderStyle(bsNone);
  beneath.SetColor(TColor(light));
  beneath.SetBounds(0, 0, 1000, 800);
  beneath.Show();
  UpdateAllWindows();
  form->Show();
  Application->ProcessMessages();
  const POINT right{741, 240};  // 2 px out from the form's right edge
  auto pixel = [&](POINT p) { return ScreenPixel(p.x, p.y); };
  auto darker = [](COLORREF p, COLORREF than) { return GetRValue(p) < GetRValue(than) && GetBValue(p) < GetBValue(than); };
  EXPECT_TRUE(darker(pixel(right), light)) << std::hex << pixel(right);
  // The window beneath repaints: no shadow, nor the old colour.
  beneath.SetColor(TColor(other));
  Application->ProcessMessages();
  EXPECT_EQ(pixel(right), other);
  // The form moved: its shadow again, of what now lies beneath.
  form->SetBounds(30, 40, 700, 400);
  Application->ProcessMessages();
  EXPECT_TRUE(darker(pixel(POINT{731, 240}), other)) << std::hex << pixel(POINT{731, 240});
  EXPECT_EQ(pixel(right), other);
  // A window the display says a shadow could not follow casts none.
  display.Follows = false;
  form->SetBounds(40, 40, 700, 400);
  Application->ProcessMessages();
  EXPECT_EQ(pixel(right), other);
  form->Hide();
  beneath.Hide();
  SetBackend(previous);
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

// A narrow form's caption-only ribbon keeps its caption buttons: a caption too long for the
// room left of them is cut and ends with an ellipsis there, instead of running under them.
TEST_F(RibbonFormTest, NarrowCaptionEndsWithAnEllipsisBeforeTheCaptionButtons) {
  AddPager();
  pager->Caption()->SetCaption("Программа пересчета коэффициентов ЛОРМ");
  form->Show();
  form->SetBounds(form->Left(), form->Top(), 299, 400);
  ASSERT_TRUE(pager->HideState());
  UpdateWindow(form->Handle());
  SavePng("lorm_ribbon_form_narrow_caption.png");
  const TRect cap = pager->GetCaptionRect();
  const TRect buttons = pager->GetCaptionButtonsRect();
  const int textRight = cap.Right - pager->Caption()->RightIndent();
  ASSERT_GT(buttons.Left, 0);
  EXPECT_LE(textRight, buttons.Left);
  // The caption's face is a vertical gradient: a row without text is one colour.
  auto rowHasText = [&](int x0, int x1) {
    for (int y = cap.Top + 3; y < cap.Bottom - 3; ++y)
      for (int x = x0; x < x1; ++x)
        if (WindowPixel(form->Handle(), x, y) != WindowPixel(form->Handle(), x0 - 1, y)) return true;
    return false;
  };
  EXPECT_FALSE(rowHasText(textRight + 1, buttons.Left)) << "text between the text's room and the buttons";
  EXPECT_TRUE(rowHasText(textRight - 10, textRight)) << "the cut text reaches the end of its room";
}

TEST_F(RibbonFormTest, BorderColourAndShape) {
  form->Show();
  UpdateWindow(form->Handle());
  const int W = form->Width(), H = form->Height();
  const COLORREF grey = RGB(128, 128, 128);
  // Rounded border (0, 0, W - 7, H - 7) of the window a 3-pixel fixed frame with its
  // rounded region would give (W + 7 by H + 7 here, where the window has neither), 8 x 8
  // corners, RGB(128, 128, 128) without a pager: it runs along the window's edges, and no
  // line crosses the form 8 pixels inside its right and bottom edges.
  ASSERT_EQ(form->ClientWidth(), W);
  EXPECT_EQ(WindowPixel(form->Handle(), 0, H / 2), grey);
  EXPECT_EQ(WindowPixel(form->Handle(), W - 1, H / 2), grey);
  EXPECT_EQ(WindowPixel(form->Handle(), W / 2, H - 1), grey);
  EXPECT_EQ(WindowPixel(form->Handle(), W / 2, 0), grey);
  EXPECT_NE(WindowPixel(form->Handle(), 0, 0), grey);
  EXPECT_NE(WindowPixel(form->Handle(), W - 1, H - 1), grey);  // the rounded corner
  EXPECT_NE(WindowPixel(form->Handle(), W - 2, H / 2), grey);
  EXPECT_NE(WindowPixel(form->Handle(), W - 8, H / 2), grey);
  EXPECT_NE(WindowPixel(form->Handle(), W / 2, H - 8), grey);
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
  // Full-maximized: a plain rectangle (0, 0, W - 6, H - 6) of the framed window, that is
  // along the very edges of this frameless one, its corner pixels drawn.
  const int W = form->Width(), H = form->Height();
  for (POINT p : {POINT{0, 0}, POINT{W - 1, 100}, POINT{W - 1, H - 1}, POINT{300, H - 1}})
    EXPECT_EQ(WindowPixel(form->Handle(), p.x, p.y), RGB(128, 128, 128)) << p.x << "," << p.y;
  EXPECT_NE(WindowPixel(form->Handle(), W - 7, 100), RGB(128, 128, 128));
  EXPECT_NE(WindowPixel(form->Handle(), 300, H - 7), RGB(128, 128, 128));
  form->SetWindowState(wsNormal);
  // Below the work area's width it is not full-maximized: rounded border, 8 x 8 corner.
  form->Constraints()->SetMaxWidth(500);
  form->SetWindowState(wsMaximized);
  EXPECT_EQ(form->Width(), 500);
  EXPECT_FALSE(form->IsFullMaximized());
  UpdateWindow(form->Handle());
  EXPECT_NE(WindowPixel(form->Handle(), 0, 0), RGB(128, 128, 128));
  EXPECT_EQ(WindowPixel(form->Handle(), 0, 100), RGB(128, 128, 128));
  EXPECT_EQ(WindowPixel(form->Handle(), 500 - 1, 100), RGB(128, 128, 128));
  form->SetWindowState(wsNormal);
  form->Constraints()->SetMaxWidth(0);
  AddPager();
  form->SetWindowState(wsMaximized);
  SavePng("lorm_ribbon_form_maximized.png");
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
  // The pager rounds the form's top corners in the styler's FormBorderColor.
  AddPager();
  const TColor border = pager->StylerInForce()->FormBorderColor();
  const int pw = pager->Width();
  TBitmap bmp(pw, pager->Height());
  pager->PaintTo(bmp.Canvas()->GetHandle(), 0, 0);  // the window region would hide them
  for (POINT p : {POINT{0, 0}, POINT{1, 0}, POINT{0, 1}, POINT{pw - 2, 0}, POINT{pw - 1, 0}, POINT{pw - 1, 1}})
    EXPECT_EQ(bmp.Canvas()->GetPixel(p.x, p.y) & 0xFFFFFF, border) << p.x << "," << p.y;
  EXPECT_NE(bmp.Canvas()->GetPixel(2, 0) & 0xFFFFFF, border);  // the line leaves out its end
  // Client area: 1 px in at the left and top, 2 at the right and bottom.
  TRect cr = form->ClientRect();
  form->AdjustClientRect(cr);
  EXPECT_EQ(cr, (TRect{1, 1, form->ClientWidth() - 2, form->ClientHeight() - 2}));
}

// A page with two tool bars of glow buttons, so the floating ribbon has something to show.
void FillPage(TDizPage* Page, TComponent* Owner) {
  for (int b = 0; b < 2; ++b) {
    TVivIzizEzu* t = Page->CreateVivIzizEzu();
    t->SetCaption("Group " + std::to_string(b + 1));
    t->SetAutoSizeEx(true);
    for (int k = 0; k < 2; ++k) {
      auto* g = new TDovAvarOrodez(Owner);
      g->SetCaption("Act " + std::to_string(2 * b + k));
      g->SetAutoSize(true);
      g->SetParent(t);
      const TPoint s = g->GetButtonSize(bsLabel);
      g->SetBounds(g->Left(), g->Top(), s.X, s.Y);
    }
    t->SetControlsPosition(true);
  }
  Page->UpdateVivIzizEzusPosition();
}

TEST_F(RibbonFormTest, FloatingRibbonPlaceSizeAndName) {
  AddPager();
  pager->SetBounds(0, 0, form->ClientWidth(), 149);
  form->Show();
  TDizPage* page = pager->GetActivePage();
  FillPage(page, form);
  const int pw = page->Width(), ph = page->Height();
  const TPoint at = pager->ClientToScreen(TPoint{pager->GetDizPageRect().Left - 2, pager->GetTabsArea().Bottom});
  pager->ShowFloatingRibbon();
  TMinimizedRibbonWindow* w = pager->FloatingRibbon();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Name(), "Ribbon_RibbonWindow");
  EXPECT_EQ(w->Pager(), pager);
  EXPECT_TRUE(w->Visible());
  EXPECT_EQ(w->BoundsRect(), (TRect{at.X, at.Y, at.X + pw + 3, at.Y + ph + 3}));
  // The copy holds the page's tool bars at (2, 0); the page has none meanwhile.
  ASSERT_NE(w->Page(), nullptr);
  EXPECT_EQ(w->Page()->Left(), 2);
  EXPECT_EQ(w->Page()->Top(), 0);
  EXPECT_EQ(w->Page()->GetVivIzizEzuCount(), 2);
  EXPECT_EQ(page->GetVivIzizEzus(0)->Parent(), w->Page());
  EXPECT_EQ(pager->GetVivIzizEzuPageCount(), 3);  // the copy is not one of the pager's pages
  const DWORD style = DWORD(GetWindowLong(w->Handle(), GWL_STYLE));
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & WS_CHILD);
  EXPECT_TRUE(GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  if (const char* keep = std::getenv("LORM_KEEP_PNG"))
    SaveScreenPng((std::filesystem::path(keep).parent_path() / "lorm_ribbon_form_floating.png").string());
  // Hiding gives the tool bars back to the page and frees the window.
  pager->HideFloatingRibbon();
  EXPECT_EQ(pager->FloatingRibbon(), nullptr);
  EXPECT_EQ(page->Clone(), nullptr);
  EXPECT_EQ(page->GetVivIzizEzus(0)->Parent(), page);
  EXPECT_EQ(page->GetVivIzizEzuCount(), 2);
  // A pager without a name gives its window none.
  pager->SetName("");
  pager->CreateFloatingRibbon();
  ASSERT_NE(pager->FloatingRibbon(), nullptr);
  EXPECT_EQ(pager->FloatingRibbon()->Name(), "");
  pager->DestroyFloatingRibbon();
}

TEST_F(RibbonFormTest, FloatingRibbonClosesWithinATickAfterAClickElsewhere) {
  AddPager();
  pager->SetBounds(0, 0, form->ClientWidth(), 149);
  auto* other = new TForm(form);
  other->SetBounds(800, 100, 200, 200);
  form->Show();
  other->Show();
  FillPage(pager->GetActivePage(), form);
  pager->ShowFloatingRibbon();
  TMinimizedRibbonWindow* w = pager->FloatingRibbon();
  ASSERT_NE(w, nullptr);
  SetActiveWindow(w->Handle());
  Headless().Pump();
  ASSERT_EQ(pager->FloatingRibbon(), w);
  robot.Click(other->Handle(), 50, 50);
  EXPECT_TRUE(w->HideTimer()->Enabled());
  EXPECT_EQ(pager->FloatingRibbon(), w);  // nothing closes inside the activation message
  Headless().Advance(10);  // one tick: a 1 ms timer fires after the system's 10 ms minimum
  Headless().Pump();
  EXPECT_EQ(pager->FloatingRibbon(), nullptr);
}

TEST_F(RibbonFormTest, HideTimerFreesTheWindowOnlyAfterItsEventReturns) {
  AddPager();
  form->Show();
  pager->ShowFloatingRibbon();
  TMinimizedRibbonWindow* w = pager->FloatingRibbon();
  ASSERT_NE(w, nullptr);
  // The timer's event hides the window and stops itself; the window and its timer live
  // on until the posted request is handled after the event.
  w->HideTimerOnTime(w->HideTimer());
  EXPECT_EQ(pager->FloatingRibbon(), w);
  EXPECT_FALSE(w->Visible());
  EXPECT_FALSE(w->HideTimer()->Enabled());
  Headless().Pump();
  EXPECT_EQ(pager->FloatingRibbon(), nullptr);
}

// The ribbon form in each look, the quick-access bar in the caption and a tab group from the
// first page: the group takes no rectangle and paints nothing, so the caption over the first tabs
// is the same pixel for pixel with and without it.
TEST_F(RibbonFormTest, TabGroupFromTheFirstPageLeavesTheCaptionToTheQuickAccessBar) {
  AddPager();
  pager->SetBounds(0, 0, form->ClientWidth(), 149);
  auto* styler = new TVivIzizEzuOfficeStyler(form);
  pager->SetToolBarStyler(styler);
  auto* qat = new TDizQuickAccessToolBar(form);
  qat->SetParent(pager);
  qat->Loaded();
  std::vector<TDovAvarOrodez*> buttons;
  for (int i = 0; i < 2; ++i) {
    auto* g = new TDovAvarOrodez(form);
    g->SetBounds(1000 + i, 0, 22, 20);
    g->SetParent(qat);
    buttons.push_back(g);
  }
  form->Show();
  std::set<TColor> looksSeen;
  const struct {
    TToolBarStyle style;
    const char* name;
  } looks[] = {{bsOffice2007Luna, "luna"}, {bsOffice2007Obsidian, "obsidian"}, {bsOffice2007Silver, "silver"},
               {bsWindows7, "windows7"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(look.name);
    SetWin7(look.style == bsWindows7);
    styler->SetToolBarStyle(look.style);
    // The pager hands the styler's changes on to the bar in its caption: its buttons change look.
    looksSeen.insert(buttons[0]->Appearance()->Color());
    pager->TabGroups()->Clear();
    pager->Invalidate();
    Headless().Pump();
    const TRect cap = pager->GetCaptionRect();
    const TRect qr{qat->Left(), qat->Top(), qat->Left() + qat->Width(), qat->Top() + qat->Height()};
    ASSERT_TRUE(qat->Visible());
    std::vector<COLORREF> without;
    for (int x = 0; x < pager->GetTabRect(1).Right; x += 3)
      for (int y = cap.Top; y < pager->GetTabRect(0).Top; y += 2) without.push_back(WindowPixel(pager->Handle(), x, y));
    TTabGroupItem* g = pager->TabGroups()->Add();
    g->SetCaption("Группа");
    g->SetTabIndexStart(0);
    g->SetTabIndexEnd(1);
    pager->Invalidate();
    Headless().Pump();
    bool l, r;
    EXPECT_EQ(pager->GetTabGroupRect(0, l, r), (TRect{-1, -1, -1, -1}));
    std::vector<COLORREF> with;
    for (int x = 0; x < pager->GetTabRect(1).Right; x += 3)
      for (int y = cap.Top; y < pager->GetTabRect(0).Top; y += 2) with.push_back(WindowPixel(pager->Handle(), x, y));
    EXPECT_EQ(with, without);
    EXPECT_GT(qr.Right, pager->GetTabRect(0).Left);
    SavePng(std::string("lorm_ribbon_form_qat_group_") + look.name + ".png");
  }
  SetWin7(false);
  EXPECT_GE(looksSeen.size(), 3u);
}

TEST_F(RibbonFormTest, MDIButtonsBesideTheTabsWhileTheChildIsMaximized) {
  form->SetFormStyle(fsMDIForm);
  AddPager();
  pager->SetBounds(0, 0, form->ClientWidth(), 149);
  form->Show();
  SetWindowLongPtr(form->Handle(), GWL_USERDATA, 1234);
  const TRect tabsBefore = pager->GetTabsRect();
  pager->SetAutoMDIButtons(true);
  EXPECT_EQ(pager->GetTabsRect().Right, tabsBefore.Right - 59);
  EXPECT_EQ(pager->GetMDIButtonsRectRect(), (TRect{-1, -1, -1, -1}));
  child = new TForm(nullptr);
  child->SetFormStyle(fsMDIChild);
  child->Show();
  Headless().Pump();
  ASSERT_FALSE(pager->MDIButtonsVisible());
  // Maximizing alone makes the pager repaint (through the frame's window procedure).
  child->SetCaption("Doc");
  child->SetWindowState(wsMaximized);
  Headless().Pump();  // the pager repaints, seeing the maximized child
  ASSERT_TRUE(pager->MDIButtonsVisible());
  const TRect tabs = pager->GetTabsRect();
  EXPECT_EQ(pager->GetMDIButtonsRectRect(), (TRect{tabs.Right + 2, tabs.Top, tabs.Right + 58, tabs.Bottom}));
  const int top = tabs.Top + (tabs.Height() - 16) / 2 - 4;
  const int lefts[3] = {tabs.Right + 2 + 36, tabs.Right + 2, tabs.Right + 2 + 18};  // close, minimize, restore
  for (int k = 0; k < 3; ++k) {
    TDovAvarOrodez* b = pager->MDIButton(static_cast<TCaptionButton>(k));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Visible());
    EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(b->BoundsRect(), (TRect{lefts[k], top, lefts[k] + 16, top + 16})) << k;
  }
  SavePng("lorm_ribbon_form_mdi.png");
  // The restore button restores the child; the buttons go.
  TDovAvarOrodez* restore = pager->MDIButton(cbMaximize);
  robot.Click(restore->Handle(), 8, 8);
  EXPECT_EQ(child->WindowState(), wsNormal);
  Headless().Pump();
  EXPECT_FALSE(pager->MDIButtonsVisible());
  EXPECT_FALSE(restore->Visible());
  // Switching off leaves the form's user data and window region as they were.
  HRGN region = CreateRoundRectRgn(3, 3, 100, 100, 6, 6);
  SetWindowRgn(form->Handle(), region, FALSE);
  pager->SetAutoMDIButtons(false);
  EXPECT_EQ(GetWindowLongPtr(form->Handle(), GWL_USERDATA), 1234);
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(form->Handle(), r), ERROR);
  DeleteObject(r);
  EXPECT_EQ(pager->GetTabsRect().Right, tabsBefore.Right);
}

}  // namespace

namespace {

// A ribbon form of one page whose tool bar holds two captioned buttons, as a stored form
// gives it.
const char* const kTwoButtonRibbon =
    "object F: TVivIzizEzuForm\n"
    "  ClientWidth = 520\n"
    "  ClientHeight = 240\n"
    "  object Ribbon: TVivIzizEzuPager\n"
    "    Left = 0\n"
    "    Top = 0\n"
    "    Width = 520\n"
    "    Height = 140\n"
    "    Align = alTop\n"
    "    ActivePage = RibbonPage1\n"
    "    object RibbonPage1: TDizPage\n"
    "      Caption = 'Home'\n"
    "      object RibbonBar: TVivIzizEzu\n"
    "        Left = 2\n"
    "        Top = 2\n"
    "        Width = 200\n"
    "        Height = 85\n"
    "        Caption = 'File'\n"
    "        ShowCaption = True\n"
    "        object RibbonOpen: TVivIzizEzuButton\n"
    "          Left = 4\n"
    "          Top = 2\n"
    "          Width = 70\n"
    "          Height = 22\n"
    "          Caption = 'Open'\n"
    "          ShowCaption = True\n"
    "        end\n"
    "        object RibbonSave: TVivIzizEzuButton\n"
    "          Left = 80\n"
    "          Top = 2\n"
    "          Width = 80\n"
    "          Height = 22\n"
    "          Caption = 'Save as'\n"
    "          ShowCaption = True\n"
    "        end\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

// The floating page of a minimised ribbon lays out its tool bar as the docked page did:
// the same buttons at the same places and sizes; and the form closes cleanly while it shows.
TEST(RibbonFloatingLayout, TheFloatingPageIsLaidOutAsTheDockedOne) {
  THeadlessScope scope;
  TRobot robot;
  Application->Restart();
  auto* form = new TVivIzizEzuForm(nullptr);
  Application->SetMainForm(form);
  ReadComponentFromText(kTwoButtonRibbon, form);
  form->SetBounds(40, 40, form->Width(), form->Height());
  form->Show();
  Application->ProcessMessages();
  auto* pager = dynamic_cast<TVivIzizEzuPager*>(form->FindComponent("Ribbon"));
  auto* open = dynamic_cast<TControl*>(form->FindComponent("RibbonOpen"));
  auto* save = dynamic_cast<TControl*>(form->FindComponent("RibbonSave"));
  ASSERT_TRUE(pager && open && save);
  const TRect docked[2] = {open->BoundsRect(), save->BoundsRect()};
  EXPECT_EQ(docked[0].Top, docked[1].Top);
  const TRect tab = pager->GetTabRect(0);
  robot.DoubleClick(pager->Handle(), (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  Application->ProcessMessages();
  ASSERT_FALSE(pager->Expanded());
  pager->OnDblClickTimer(nullptr);
  robot.Click(pager->Handle(), (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2);
  Application->ProcessMessages();
  ASSERT_TRUE(pager->IsFloatingRibbonShowing());
  for (int i = 0; i < 2; ++i) {
    const TRect r = (i ? save : open)->BoundsRect();
    EXPECT_EQ(r.Left, docked[i].Left) << i;
    EXPECT_EQ(r.Top, docked[i].Top) << i;
    EXPECT_EQ(r.Width(), docked[i].Width()) << i;
    EXPECT_EQ(r.Height(), docked[i].Height()) << i;
  }
  delete form;
  Application->Restart();
}

}  // namespace
