// Right-to-left layout on a Middle-East system with BiDiMode right to left: the framework
// grid mirrored across its client width, scroll bars at the left edge, and pop-up menus
// and menu bars mirrored as Windows draws them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Grids.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/WinMenu.h"

namespace {

class RightToLeftLayoutTest : public ::testing::Test {
protected:
  RightToLeftLayoutTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 500, 300);
    form->Show();
  }
  ~RightToLeftLayoutTest() override {
    SysLocale = saved;
    Application->Restart();
  }
  void SavePng(HWND h, const char* name) {
    if (const char* dir = std::getenv("LORM_RTL_PNG_DIR"))
      SaveWindowPng(h, (std::filesystem::path(dir) / name).string());
  }
  THeadlessScope scope;
  TRobot robot;
  TForm* form = nullptr;
  TSysLocale saved = SysLocale;
};

// Pixels of a window's client rectangle that differ from a background colour.
int Ink(HWND h, const RECT& r, COLORREF background) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (WindowPixel(h, x, y) != background) ++n;
  return n;
}

TStringGrid* NewGrid(TForm* form) {
  auto* g = new TStringGrid(form);
  g->SetParent(form);
  g->SetBounds(10, 10, 400, 200);
  g->SetScrollBars(ssNone);
  g->SetColCount(5);
  g->SetRowCount(5);
  return g;
}

TEST_F(RightToLeftLayoutTest, GridColumnsRunFromTheRightEdge) {
  TStringGrid* g = NewGrid(form);
  const int W = g->ClientWidth();
  std::vector<TRect> ltr;
  for (int c = 0; c < 5; ++c) ltr.push_back(g->CellRect(c, 2));
  SysLocale.MiddleEast = true;
  g->SetBiDiMode(bdRightToLeft);
  for (int c = 0; c < 5; ++c) {
    const TRect r = g->CellRect(c, 2), l = ltr[size_t(c)];
    EXPECT_EQ(r, (TRect{W - l.Right, l.Top, W - l.Left, l.Bottom})) << c;
    // Both edge pixels of the mirrored cell find it.
    const int y = (r.Top + r.Bottom) / 2;
    EXPECT_EQ(g->MouseCoord(r.Left, y), (TGridCoord{c, 2})) << c;
    EXPECT_EQ(g->MouseCoord(r.Right - 1, y), (TGridCoord{c, 2})) << c;
  }
  // Left of the last column lies no cell.
  EXPECT_EQ(g->MouseCoord(2, 30).X, -1);
  // Reading order alone (no alignment) leaves the layout as it was.
  g->SetBiDiMode(bdRightToLeftReadingOnly);
  EXPECT_EQ(g->CellRect(1, 2), ltr[1]);
  g->SetBiDiMode(bdRightToLeft);
  SysLocale.MiddleEast = false;
  EXPECT_EQ(g->CellRect(1, 2), ltr[1]);
}

TEST_F(RightToLeftLayoutTest, TheGridPaintsMirroredAndItsTextReadsFromTheRight) {
  TStringGrid* g = NewGrid(form);
  g->SetFixedColor(clYellow);
  g->SetColor(clWhite);
  g->SetCells(2, 1, "MMMM");
  const TRect fixedLtr = g->CellRect(0, 2), cellLtr = g->CellRect(2, 1);
  g->Repaint();
  EXPECT_EQ(WindowPixel(g->Handle(), fixedLtr.Left + 5, fixedLtr.Top + 5), COLORREF(ColorToRGB(clYellow)));
  SysLocale.MiddleEast = true;
  g->SetBiDiMode(bdRightToLeft);
  g->Repaint();
  SavePng(g->Handle(), "rtl-framework-grid.png");
  const TRect fixed = g->CellRect(0, 2), cell = g->CellRect(2, 1);
  EXPECT_EQ(WindowPixel(g->Handle(), fixed.Right - 5, fixed.Top + 5), COLORREF(ColorToRGB(clYellow)));
  EXPECT_EQ(WindowPixel(g->Handle(), fixedLtr.Left + 5, fixedLtr.Top + 5), COLORREF(ColorToRGB(clWhite)));
  // The text stands at the right end of the mirrored cell.
  const int half = (cell.Left + cell.Right) / 2;
  EXPECT_GT(Ink(g->Handle(), RECT{half, cell.Top + 1, cell.Right - 1, cell.Bottom - 1}, ColorToRGB(clWhite)), 0);
  EXPECT_EQ(Ink(g->Handle(), RECT{cell.Left + 1, cell.Top + 1, cell.Left + 8, cell.Bottom - 1}, ColorToRGB(clWhite)), 0);
  EXPECT_NE(cell.Left, cellLtr.Left);
}

TEST_F(RightToLeftLayoutTest, GridArrowKeysAndColumnSizingFollowTheScreen) {
  TStringGrid* g = NewGrid(form);
  g->SetOptions(g->Options() + goColSizing);
  g->SetFocus();
  SysLocale.MiddleEast = true;
  g->SetBiDiMode(bdRightToLeft);
  g->SetCol(2);
  robot.PressKey(VK_LEFT);  // the next column stands to the left
  EXPECT_EQ(g->Col(), 3);
  robot.PressKey(VK_RIGHT);
  robot.PressKey(VK_RIGHT);
  EXPECT_EQ(g->Col(), 1);
  // The line after column 1 is its left edge on the screen: dragging it 20 pixels to the
  // left widens the column by 20.
  const int before = g->ColWidths(1);
  const TRect c1 = g->CellRect(1, 0);
  const int x = c1.Left - 1, y = (c1.Top + c1.Bottom) / 2;
  robot.Drag(g->Handle(), POINT{x, y}, POINT{x - 20, y});
  EXPECT_EQ(g->ColWidths(1), before + 20);
  EXPECT_EQ(g->ColWidths(2), before);
}

TEST_F(RightToLeftLayoutTest, VerticalScrollBarsStandAtTheLeftEdge) {
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetBounds(10, 10, 150, 100);
  for (int i = 0; i < 30; ++i) list->Items()->Add("Строка " + std::to_string(i));
  TStringGrid* g = NewGrid(form);
  g->SetLeft(180);
  g->SetRowCount(40);
  g->SetScrollBars(ssBoth);
  g->SetColCount(12);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  for (TWinControl* c : {static_cast<TWinControl*>(list), static_cast<TWinControl*>(g)}) {
    auto clientLeft = [&] {
      RECT wr;
      GetWindowRect(c->Handle(), &wr);
      return int(c->ClientToScreen(TPoint{0, 0}).X - wr.left);
    };
    auto hitAtLeft = [&] {
      RECT wr;
      GetWindowRect(c->Handle(), &wr);
      return SendMessage(c->Handle(), WM_NCHITTEST, 0, MAKELPARAM(wr.left + 4, (wr.top + wr.bottom) / 2));
    };
    const int border = clientLeft();
    EXPECT_NE(hitAtLeft(), HTVSCROLL) << c->ClassName();
    // The mode changes on a window that exists already: its frame follows.
    SysLocale.MiddleEast = true;
    c->SetBiDiMode(bdRightToLeft);
    EXPECT_EQ(clientLeft(), border + bar) << c->ClassName();
    EXPECT_EQ(hitAtLeft(), HTVSCROLL) << c->ClassName();
    // Reading order only keeps the alignment but moves the bar too.
    c->SetBiDiMode(bdRightToLeftNoAlign);
    EXPECT_EQ(clientLeft(), border + bar) << c->ClassName();
    c->SetBiDiMode(bdRightToLeftReadingOnly);
    EXPECT_EQ(clientLeft(), border) << c->ClassName();
    c->SetBiDiMode(bdLeftToRight);
    SysLocale.MiddleEast = false;
  }
  // A window made while right to left has the bar at the left from the start.
  SysLocale.MiddleEast = true;
  form->SetBiDiMode(bdRightToLeft);
  auto* memo = new TMemo(form);
  memo->SetParent(form);
  memo->SetBounds(10, 150, 150, 80);
  memo->SetScrollBars(ssVertical);
  RECT wr;
  GetWindowRect(memo->Handle(), &wr);
  EXPECT_GE(memo->ClientToScreen(TPoint{0, 0}).X - wr.left, bar);
  g->SetBiDiMode(bdRightToLeft);
  g->Repaint();
  SavePng(form->Handle(), "rtl-scroll-bars.png");
}

// The horizontal bar of a right-to-left grid runs from the right: at the first column its
// thumb stands at the right end, and the left arrow brings the next columns in (from the
// left, where the mirrored grid shows them).
TEST_F(RightToLeftLayoutTest, TheHorizontalScrollBarRunsFromTheRightEdge) {
  TStringGrid* g = NewGrid(form);
  g->SetScrollBars(ssBoth);
  g->SetColCount(12);
  g->SetRowCount(40);
  const int arrow = GetSystemMetrics(SM_CXHSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
  struct TLook {
    COLORREF NearLeft, NearRight;  // just inside the arrows
    int AfterLeftArrow, AfterRightArrow;
  };
  auto look = [&](bool rtl) {
    SysLocale.MiddleEast = rtl;
    g->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    g->SetLeftCol(1);
    g->Repaint();
    const int cw = g->ClientWidth(), y = g->ClientHeight() + hbar / 2;
    TLook l{WindowPixel(g->Handle(), arrow + 4, y), WindowPixel(g->Handle(), cw - 1 - arrow - 4, y), 0, 0};
    if (rtl) SavePng(form->Handle(), "rtl-horizontal-scroll-bar.png");
    robot.Click(g->Handle(), 3, y);
    l.AfterLeftArrow = g->LeftCol();
    g->SetLeftCol(5);
    robot.Click(g->Handle(), cw - 3, y);
    l.AfterRightArrow = g->LeftCol();
    return l;
  };
  const TLook ltr = look(false), rtl = look(true);
  EXPECT_NE(ltr.NearLeft, ltr.NearRight);  // thumb and track differ
  EXPECT_EQ(rtl.NearRight, ltr.NearLeft);  // the thumb at the right end
  EXPECT_EQ(rtl.NearLeft, ltr.NearRight);
  EXPECT_EQ(ltr.AfterLeftArrow, 1);  // at the first column already
  EXPECT_EQ(ltr.AfterRightArrow, 6);
  EXPECT_EQ(rtl.AfterLeftArrow, 2);
  EXPECT_EQ(rtl.AfterRightArrow, 4);
  // A grid made right to left from the start, and the form itself, whose controls stay
  // where they are: the form's bar keeps its thumb at the left.
  form->SetBiDiMode(bdRightToLeft);
  g->SetVisible(false);
  TStringGrid* made = NewGrid(form);
  made->SetScrollBars(ssBoth);
  made->SetColCount(12);
  auto* far = new TButton(form);
  far->SetParent(form);
  far->SetBounds(600, 10, 80, 25);  // past the form's right edge: the form scrolls
  form->Repaint();
  SavePng(form->Handle(), "rtl-horizontal-scroll-bars.png");
  const int y = made->ClientHeight() + hbar / 2;
  EXPECT_EQ(WindowPixel(made->Handle(), made->ClientWidth() - 1 - arrow - 4, y), ltr.NearLeft);
  const int fy = form->ClientHeight() + hbar / 2;
  EXPECT_EQ(WindowPixel(form->Handle(), arrow + 4, fy), ltr.NearLeft);
}

// A pop-up menu with a checked item, a sub-menu and a short cut.
struct TMenuFixture {
  TPopupMenu* Menu;
  TMenuItem *Checked, *Sub, *Short;
  explicit TMenuFixture(TForm* Form) {
    Menu = new TPopupMenu(Form);
    Checked = new TMenuItem(Menu);
    Checked->SetCaption("Открыть");
    Checked->SetChecked(true);
    Sub = new TMenuItem(Menu);
    Sub->SetCaption("Недавние");
    auto* child = new TMenuItem(Menu);
    child->SetCaption("газы.cnv");
    Sub->Add(child);
    Short = new TMenuItem(Menu);
    Short->SetCaption("Сохранить");
    Short->SetShortCut(TextToShortCut("Ctrl+S"));
    Menu->Items()->Add(Checked);
    Menu->Items()->Add(Sub);
    Menu->Items()->Add(Short);
  }
};

// The client rectangle of a menu item in its window.
RECT ItemRect(HWND w, HMENU m, int i) {
  RECT r;
  GetMenuItemRect(nullptr, m, UINT(i), &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(w, &a);
  ScreenToClient(w, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

TEST_F(RightToLeftLayoutTest, APopupMenuIsMirrored) {
  TMenuFixture f(form);
  const COLORREF back = GetSysColor(COLOR_MENU);
  const int side = GetSystemMetrics(SM_CXMENUCHECK) + 4;  // the check and arrow columns
  struct TSides {
    int CheckLeft, CheckRight, ArrowLeft, ArrowRight, ShortLeft, ShortRight;
    RECT Window;
  };
  auto look = [&](bool rtl) {
    SysLocale.MiddleEast = rtl;
    f.Menu->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    TSides s{};
    scope.Backend().WhenIdle([&] {
      HWND w = GetMenuWindow(f.Menu->Handle());
      ASSERT_NE(w, nullptr);
      GetWindowRect(w, &s.Window);
      const HMENU m = f.Menu->Handle();
      auto band = [&](int i, bool left) {
        RECT r = ItemRect(w, m, i);
        return Ink(w, left ? RECT{r.left, r.top, r.left + side, r.bottom} : RECT{r.right - side, r.top, r.right, r.bottom},
                   back);
      };
      s.CheckLeft = band(0, true);
      s.CheckRight = band(0, false);
      s.ArrowLeft = band(1, true);
      s.ArrowRight = band(1, false);
      RECT r = ItemRect(w, m, 2);
      const int mid = (r.left + r.right) / 2;
      s.ShortLeft = Ink(w, RECT{r.left, r.top, mid, r.bottom}, back);
      s.ShortRight = Ink(w, RECT{mid, r.top, r.right, r.bottom}, back);
      if (rtl) SavePng(w, "rtl-popup-menu.png");
      robot.PressKey(VK_ESCAPE);
    });
    f.Menu->Popup(300, 200);
    scope.Backend().Pump();
    return s;
  };
  const TSides ltr = look(false);
  EXPECT_GT(ltr.CheckLeft, 0);
  EXPECT_EQ(ltr.CheckRight, 0);
  EXPECT_EQ(ltr.ArrowLeft, 0);
  EXPECT_GT(ltr.ArrowRight, 0);
  EXPECT_EQ(ltr.Window.left, 300);
  const TSides rtl = look(true);
  EXPECT_EQ(rtl.CheckLeft, 0);  // the check mark at the right
  EXPECT_GT(rtl.CheckRight, 0);
  EXPECT_GT(rtl.ArrowLeft, 0);  // the sub-menu arrow at the left
  EXPECT_EQ(rtl.ArrowRight, 0);
  EXPECT_EQ(rtl.Window.right, 300);  // the menu opens towards the left of the point
  // Both halves of the item with a short cut carry text: the caption and the short cut
  // exchanged sides, so the halves differ from the left-to-right ones.
  EXPECT_GT(rtl.ShortLeft, 0);
  EXPECT_GT(rtl.ShortRight, 0);
  EXPECT_NE(rtl.ShortLeft, ltr.ShortLeft);
}

TEST_F(RightToLeftLayoutTest, ARightToLeftSubMenuOpensToTheLeft) {
  TMenuFixture f(form);
  SysLocale.MiddleEast = true;
  f.Menu->SetBiDiMode(bdRightToLeft);
  RECT parent{}, sub{};
  scope.Backend().WhenIdle([&] {
    GetWindowRect(GetMenuWindow(f.Menu->Handle()), &parent);
    robot.PressKey(VK_DOWN);
    robot.PressKey(VK_DOWN);
    robot.PressKey(VK_LEFT);  // towards where the sub-menu opens
  });
  scope.Backend().WhenIdle([&] {
    HWND w = GetMenuWindow(f.Sub->Handle());
    if (w) GetWindowRect(w, &sub);
    robot.PressKey(VK_ESCAPE);
    robot.PressKey(VK_ESCAPE);
  });
  f.Menu->Popup(400, 100);
  scope.Backend().Pump();
  ASSERT_GT(sub.right, sub.left);
  EXPECT_LE(sub.right, parent.left + 3);
  EXPECT_LT(sub.left, parent.left);
}

TEST_F(RightToLeftLayoutTest, ARightToLeftMenuBarRunsFromTheRightEdge) {
  auto* menu = new TMainMenu(form);
  for (const char* caption : {"Файл", "Правка", "Вид"}) {
    auto* item = new TMenuItem(menu);
    item->SetCaption(caption);
    menu->Items()->Add(item);
  }
  SysLocale.MiddleEast = true;
  form->SetBiDiMode(bdRightToLeft);
  form->SetMenu(menu);
  scope.Backend().Pump();
  RECT first, second, wr;
  GetMenuItemRect(form->Handle(), menu->Handle(), 0, &first);
  GetMenuItemRect(form->Handle(), menu->Handle(), 1, &second);
  GetWindowRect(form->Handle(), &wr);
  EXPECT_GT(first.left, second.left);
  EXPECT_EQ(second.right, first.left);
  EXPECT_GE(first.right, wr.right - 10);  // at the right edge, inside the frame
  SavePng(form->Handle(), "rtl-menu-bar.png");
}

}  // namespace
