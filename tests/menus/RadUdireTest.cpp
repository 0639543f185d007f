// The owner-drawn menus on the headless back end: styler values and notifications,
// painting primitives, measuring, shortcut texts, the menu components, the pop-up windows
// they style, the presets, and the main window's menus driven by keys and rendered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "foundation/DizThemeBinding.h"
#include "menus/RadUdirEtylers.h"
#include "menus/RadUdire.h"
#include "menus/ZedIvadUtil.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/SysLocale.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/LayeredWindow.h"
#include "platform/win/Messages.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {

// A menu that only counts how often it is rebuilt (measured again).
class TCountingMenu : public IZedIvad {
public:
  // The wrapped menu is borrowed and handed out by GetSelf, so it must outlive this object. The
  // setters do nothing and both styler getters answer null, so the one trace a styler leaves here
  // is the count of its UpdateItems calls.
  explicit TCountingMenu(TMenu* Menu) : FMenu(Menu) {}
  int Rebuilds = 0;
  void UpdateItems() override { ++Rebuilds; }
  TMenu* GetSelf() override { return FMenu; }
  TCustomRadUdirEtyler* GetMenuStyler() override { return nullptr; }
  TCustomRadUdirEtyler* GetCurrentMenuStyler() override { return nullptr; }
  void SetMenuStyler(TCustomRadUdirEtyler*) override {}
  BYTE GetOpacity() override { return 255; }
  void SetOpacity(BYTE) override {}
  bool GetShowNotes() override { return true; }
  void SetShowNotes(bool) override {}
  bool GetIntlKeybShortCuts() override { return false; }
  void SetIntlKeybShortCuts(bool) override {}

private:
  TMenu* FMenu;
};

// The new item takes its parent's owner, or none when the parent has none. Caption and shortcut
// are set before Add, so the menu receives a finished item; a shortcut of 0 means none, and the
// caption "-" makes a separator.
TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, TShortCut ShortCut = 0) {
  auto* item = new TMenuItem(Parent->Owner() ? Parent->Owner() : nullptr);
  item->SetCaption(Caption);
  item->SetShortCut(ShortCut);
  Parent->Add(item);
  return item;
}

// Gives a test a form on the headless back end and two builders for menus with known items. A test
// calls a builder, shows the form, queues its key presses with WhenIdle and only then opens the
// menu, because an open menu keeps control in its own loop until it is closed.
class MenusTest : public ::testing::Test {
protected:
  // CreateForm stores the new form in the member passed to it. The menus and most stylers of the
  // tests are then created with that form as their owner, so they go when it goes.
  MenusTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 619, 441);
  }
  // Members are destroyed after this body has run, so the application is restarted while the
  // headless scope still exists.
  ~MenusTest() override { Application->Restart(); }

  // The main window's menu bar and its drop-downs; the database menu also holds a
  // checked item, a disabled one and a sub-menu.
  void BuildMainMenu(TCustomRadUdirEtyler* Styler) {
    // The items are added between BeginUpdate and EndUpdate, the styler is linked next, and the
    // form gets the menu last, when it is complete. With a null styler the menu stays on the
    // internal styler it has from the start.
    main = new TVerOvizEzur(form);
    main->BeginUpdate();
    file = AddItem(main->Items(), "&Файл");
    AddItem(file, "Загрузить базу газов", 16460);
    AddItem(file, "Сохранить базу газов", 16467);
    AddItem(file, "-");
    exitItem = AddItem(file, "Выход");
    base = AddItem(main->Items(), "&База газов");
    AddItem(base, "Добавить новую запись", 16462);
    checkedItem = AddItem(base, "Изменить запись", 16451);
    checkedItem->SetChecked(true);
    // The stored shortcut is the key code plus the Ctrl bit: 16452 is 0x4000 + 68, and 68 is the
    // letter D, which the shortcut text test reads as "Ctrl+D".
    disabledItem = AddItem(base, "Удалить запись", 16452);
    disabledItem->SetEnabled(false);
    AddItem(base, "-");
    sort = AddItem(base, "Сортировка");
    AddItem(sort, "Передвинуть вверх");
    AddItem(sort, "Передвинуть вниз");
    TMenuItem* coefficients = AddItem(main->Items(), "&Коэффициенты");
    AddItem(coefficients, "Считать из прибора");
    recalc = AddItem(coefficients, "&Пересчитать");
    AddItem(coefficients, "Записать в прибор");
    TMenuItem* help = AddItem(main->Items(), "&Помощь");
    AddItem(help, "О программе");
    main->EndUpdate();
    if (Styler) main->SetMenuStyler(Styler);
    form->SetMenu(main);
  }
  // Holds the same kinds of item as the database menu, in fixed places: 0 plain, 1 checked, 2
  // disabled, 3 a separator, 4 a sub-menu. Tests ask for item rectangles by these numbers, so an
  // item inserted in front of the checked one would make them look at the wrong row.
  void BuildPopupMenu(TCustomRadUdirEtyler* Styler) {
    popup = new TRerAvideReva(form);
    popup->BeginUpdate();
    AddItem(popup->Items(), "Добавить новую запись", 16462);
    TMenuItem* change = AddItem(popup->Items(), "Изменить запись", 16451);
    change->SetChecked(true);
    AddItem(popup->Items(), "Удалить запись", 16452)->SetEnabled(false);
    AddItem(popup->Items(), "-");
    TMenuItem* move = AddItem(popup->Items(), "Сортировка");
    AddItem(move, "Передвинуть вверх");
    AddItem(move, "Передвинуть вниз");
    popup->EndUpdate();
    if (Styler) popup->SetMenuStyler(Styler);
  }
  // Pictures go to the folder named in LORM_TEST_PNG_DIR, or to a folder under the test's
  // temporary one when the variable is not set. The folder is created on each call, which does
  // nothing when it is already there.
  std::string Png(const std::string& name) {
    const char* env = std::getenv("LORM_TEST_PNG_DIR");
    auto dir = env ? std::filesystem::path(env) : TestTempFolder() / "lorm-menus_png";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
  }
  // The rectangle is in screen coordinates, so it can be compared directly with what GetWindowRect
  // reports for a drop-down. It stays all zero if the call fails.
  RECT BarItem(int index) {
    RECT r{};
    GetMenuItemRect(form->Handle(), main->Handle(), UINT(index), &r);
    return r;
  }
  void Pump() { Headless().Pump(); }

  // Declared first, so the back end exists before the robot and before the constructor's body
  // creates a form, and is destroyed after them.
  THeadlessScope scope;
  TRobot robot;
  // The fixture deletes none of these pointers: the menus have the form as their owner, and the
  // items go with their menus. Those set by a builder stay null until it has run.
  TForm* form = nullptr;
  TVerOvizEzur* main = nullptr;
  TRerAvideReva* popup = nullptr;
  TMenuItem *file = nullptr, *exitItem = nullptr, *base = nullptr, *checkedItem = nullptr, *disabledItem = nullptr,
            *sort = nullptr, *recalc = nullptr;
};

// ---- rendering --------------------------------------------------------------------------------------

struct RenderCase {
  // Names the round in failure messages and starts the names of its picture files, so the two
  // looks do not overwrite each other's pictures.
  const char* Name;
  // True creates one office styler and links it to both menus; false passes null, which leaves
  // each menu on its own internal styler.
  bool Luna;
};

// The steps are queued before the key that opens the menu and run in that order from inside the
// menu's loop. Each step presses one key at its end, and the next step sees the result, so
// pictures and pixel checks must stand before the key press that changes the state they look at.
TEST_F(MenusTest, TheMainMenuAndThePopupMenuRenderInBothLooks) {
  for (const RenderCase& c : {RenderCase{"luna", true}, RenderCase{"default", false}}) {
    SCOPED_TRACE(c.Name);
    // Each look starts from a fresh application and form, since the builders overwrite the
    // fixture's menu pointers and the styler belongs to the form it was created for.
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 619, 441);
    TZedIvadOfficeStyler* styler = nullptr;
    if (c.Luna) {
      styler = new TZedIvadOfficeStyler(form);
      styler->SetStyle(osOffice2007Luna);
    }
    BuildMainMenu(styler);
    BuildPopupMenu(styler);
    form->Show();
    Pump();
    std::string prefix = std::string(c.Name) + "_";
    EXPECT_TRUE(SaveWindowPng(form->Handle(), Png(prefix + "closed")));
    // Alt selects the bar, Right makes the database menu hot, Down opens it; Down selects
    // the checked item; Up twice wraps to the sub-menu, Right opens it.
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_RIGHT); });
    scope.Backend().WhenIdle([&] {
      EXPECT_TRUE(SaveWindowPng(form->Handle(), Png(prefix + "bar_hot")));
      robot.PressKey(VK_DOWN);
    });
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_DOWN); });
    scope.Backend().WhenIdle([&] {
      EXPECT_TRUE(SaveWindowPng(form->Handle(), Png(prefix + "bar_open")));
      EXPECT_TRUE(SaveWindowPng(GetMenuWindow(base->Handle()), Png(prefix + "dropdown")));
      // Along each item's middle row from its left edge: the window's border, one pixel of
      // background, the icon bar, then the background. Item 0 is plain, 1 checked and selected
      // (its border, and the check square in the selected check colour), 2 disabled.
      TCustomRadUdirEtyler* st = main->GetCurrentMenuStyler();
      // The drop-down is a window of its own, separate from the form, and can be found by its
      // menu's handle while it is open.
      HWND drop = GetMenuWindow(base->Handle());
      const int bar = st->IconBar()->Size();
      // Takes a distance from the window's left edge, not from the item's: the item's rectangle
      // starts 2 pixels further in, so dx 0 is the border, 1 the background and 2 the item's first
      // column. GetMenuItemRect answers in screen coordinates and WindowPixel wants the window's
      // own, hence the conversion.
      auto at = [&](int index, int dx) {
        RECT ir{};
        GetMenuItemRect(nullptr, base->Handle(), UINT(index), &ir);
        POINT p{ir.left - 2 + dx, (ir.top + ir.bottom) / 2};
        ScreenToClient(drop, &p);
        return WindowPixel(drop, p.x, p.y);
      };
      for (int index : {0, 1, 2}) {
        EXPECT_EQ(at(index, 0), ColorToRGB(st->MenuBorderColor())) << "border, item " << index;
        EXPECT_EQ(at(index, 1), ColorToRGB(st->Background()->Color())) << "background, item " << index;
      }
      // Item 1 is left out because its selection frame and fill cover these columns. With a
      // 24-pixel icon bar, dx 2 is the bar's first column and dx 26 the first one after it. A
      // horizontal gradient begins with its plain start colour, so the first column can be
      // compared with Color even when the bar fades.
      for (int index : {0, 2}) {
        EXPECT_EQ(at(index, 2), ColorToRGB(st->IconBar()->Color())) << "icon bar, item " << index;
        EXPECT_EQ(at(index, 2 + bar), ColorToRGB(st->Background()->Color())) << "right of the icon bar, item " << index;
      }
      EXPECT_EQ(at(1, 2), ColorToRGB(st->SelectedItem()->BorderColor())) << "selected item's border";
      EXPECT_EQ(at(1, 7), ColorToRGB(st->SelectedItem()->CheckColor())) << "check square of the selected item";
      // Both points lie 4 pixels right of the icon bar, one in the selected row and one in the
      // plain row above it, so the difference can only come from the selection.
      EXPECT_NE(at(1, 2 + bar + 4), at(0, 2 + bar + 4)) << "the selected item is filled";
      // The selection is on item 1. This Up moves it to item 0, and the Up of the next step wraps
      // round to item 4, the one with the sub-menu.
      robot.PressKey(VK_UP);
    });
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_UP); });
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_RIGHT); });
    scope.Backend().WhenIdle([&] {
      EXPECT_TRUE(SaveWindowPng(GetMenuWindow(base->Handle()), Png(prefix + "dropdown_sub")));
      EXPECT_TRUE(SaveWindowPng(GetMenuWindow(sort->Handle()), Png(prefix + "submenu")));
      // Three Escapes are needed in a row: this one closes the sub-menu, the second the drop-down,
      // and the third takes the selection off the bar. With one fewer the menu loop would go on
      // and the test would not get past the Alt key below.
      robot.PressKey(VK_ESCAPE);
    });
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
    // Starts the whole sequence queued above; the menu loop runs the steps while it waits for
    // input.
    robot.PressKey(VK_MENU);
    Pump();
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_DOWN); });
    scope.Backend().WhenIdle([&] {
      EXPECT_TRUE(SaveWindowPng(GetMenuWindow(popup->Handle()), Png(prefix + "popup")));
      robot.PressKey(VK_ESCAPE);
    });
    popup->Popup(300, 200);
    Pump();
  }
}

// A right-to-left pop-up on a Middle-East system: the checked item's mark and the icon
// column stand at the right of the item, before the strip the window cuts away.
TEST_F(MenusTest, ARightToLeftPopupHasItsIconColumnAtTheRight) {
  const TSysLocale saved = SysLocale;
  BuildPopupMenu(nullptr);
  form->Show();
  TCustomRadUdirEtyler* styler = popup->GetCurrentMenuStyler();
  const int iconBar = styler->IconBar()->Size();
  const COLORREF border = ColorToRGB(styler->IconBar()->CheckBorder());
  // The screen columns along the checked item's middle row that show the check square's frame.
  auto checkSpan = [&](RECT* item) {
    // The pair {-1, -1} means the colour was not met. The first match sets both ends and later
    // ones move just the second, and since the middle row crosses the left and right sides of the
    // frame, the span covers the width of the check square.
    std::pair<int, int> span{-1, -1};
    // Index 1 is the checked item of BuildPopupMenu. Its rectangle is handed back as well, because
    // the caller measures the span against the item's edges.
    GetMenuItemRect(nullptr, popup->Handle(), 1, item);
    HWND window = GetMenuWindow(popup->Handle());
    for (int x = item->left; x < item->right; ++x) {
      POINT p{x, (item->top + item->bottom) / 2};
      ScreenToClient(window, &p);
      if (WindowPixel(window, p.x, p.y) == border) {
        if (span.first < 0) span.first = x;
        span.second = x;
      }
    }
    return span;
  };
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    // Both settings are needed for the mirrored layout: on a system that is not Middle-East a
    // right-to-left menu is still drawn left to right.
    SysLocale.MiddleEast = rtl;
    popup->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    RECT item{};
    std::pair<int, int> span;
    scope.Backend().WhenIdle([&] {
      // The rectangle and the pixels can be read only while the menu is open, so this step stores
      // them in variables declared outside it, and the comparison follows after Popup has
      // returned.
      span = checkSpan(&item);
      if (rtl) { EXPECT_TRUE(SaveWindowPng(GetMenuWindow(popup->Handle()), Png("popup_right_to_left"))); }
      robot.PressKey(VK_ESCAPE);
    });
    popup->Popup(300, 200);
    Pump();
    ASSERT_GE(span.first, 0);
    if (rtl) {
      // The item's rectangle still counts the 17-pixel strip that the window cuts away, so the
      // visible row ends at item.right - 17. With the default 24-pixel icon bar the square must
      // lie between item.right - 41 and item.right - 18.
      EXPECT_GE(span.first, item.right - 17 - iconBar);
      EXPECT_LT(span.second, item.right - 17);
    } else {
      EXPECT_GE(span.first, item.left);
      EXPECT_LT(span.second, item.left + iconBar);
    }
  }
  SysLocale = saved;
}

// ---- styler -----------------------------------------------------------------------------------------

TEST(MenuStyler, ANewStylerHasTheDefaultLook) {
  TCustomRadUdirEtyler s(nullptr);
  struct Case {
    const char* Name;
    // Colours are written with blue in the high byte and red in the low one: 0x6FC0FF is red 255,
    // green 192, blue 111, which is an orange.
    TColor Actual, Expected;
  } cases[] = {
      {"MenuBorderColor", s.MenuBorderColor(), 0x7C7C94},
      {"Separator.Color", s.Separator()->Color(), 0x8F6D6E},
      {"Separator.ColorTo", s.Separator()->ColorTo(), clNone},
      {"Background.Color", s.Background()->Color(), 0xFFFAFD},
      {"IconBar.Color", s.IconBar()->Color(), 0xFFF9F9},
      {"IconBar.ColorTo", s.IconBar()->ColorTo(), 0xBBA0A1},
      {"IconBar.CheckColor", s.IconBar()->CheckColor(), 0x6FC0FF},
      {"SelectedItem.Color", s.SelectedItem()->Color(), 0xC2EEFF},
      {"SelectedItem.BorderColor", s.SelectedItem()->BorderColor(), 0x6F4B4B},
      {"SelectedItem.CheckColor", s.SelectedItem()->CheckColor(), 0x3E80FE},
      {"IconBar.CheckBorder", s.IconBar()->CheckBorder(), 0x6F4B4B},
      {"RootItem.Color", s.RootItem()->Color(), 0xE5D7D7},
      {"RootItem.HoverColor", s.RootItem()->GetHoverColor(0), 0xCFF6FF},
      {"RootItem.SelectedBorderColor", s.RootItem()->SelectedBorderColor(), 0x947C7C},
      {"SideBar.SplitterColor", s.SideBar()->SplitterColor(), 0x808080},
      {"SideBar.SplitterColorTo", s.SideBar()->SplitterColorTo(), clBlack},
      {"NotesFont.Color", s.NotesFont()->GetColor(), 0x808080},
      {"ButtonAppearance.DownColor", s.ButtonAppearance()->DownColor(), 0xB59285},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;
  EXPECT_EQ(s.IconBar()->Size(), 24);
  EXPECT_EQ(s.Separator()->Width(), 1);
  EXPECT_EQ(s.Separator()->Margin(), 2);
  EXPECT_EQ(s.Separator()->GradientDirection(), gdHorizontal);
  EXPECT_EQ(s.IconBar()->GradientDirection(), gdHorizontal);
  EXPECT_EQ(s.Background()->Position(), bpCenter);
  EXPECT_FALSE(s.SideBar()->Visible());
  EXPECT_EQ(s.SideBar()->Font()->GetName(), "Tahoma");
  EXPECT_EQ(s.SideBar()->Font()->GetSize(), 14);
  EXPECT_EQ(s.AntiAlias(), aaNone);
  EXPECT_TRUE(s.UseSystemFont());
  // The notes font is set relative to the system's menu font, two points smaller, so the check
  // does not depend on the size of that font.
  EXPECT_EQ(s.NotesFont()->GetSize(), Screen->MenuFont()->GetSize() - 2);
  // The glyphs come from the program's bitmaps.
  EXPECT_EQ(s.Glyphs()->SubMenu()->GetWidth(), 4);
  EXPECT_EQ(s.Glyphs()->SubMenu()->GetHeight(), 7);
  EXPECT_EQ(s.Glyphs()->Check()->GetWidth(), 16);
  EXPECT_EQ(s.Glyphs()->Radio()->GetHeight(), 16);
}

// A styler's glyphs are the program's bitmaps until one is given: given before or after the
// program's is first drawn, cleared, or copied from another styler.
TEST(MenuStyler, GivenGlyphsReplaceTheProgramsOwn) {
  // The size 5 by 9 and the plain red fill differ from the program's 16-pixel glyph, so width and
  // colour tell which bitmap a styler holds.
  TBitmap own(5, 9);
  own.Canvas()->Brush()->SetColor(clRed);
  own.Canvas()->FillRect(TRect{0, 0, 5, 9});
  struct Case {
    const char* Name;
    bool AskFirst;  // the program's glyph asked for (decoded) before the change
    bool Clear;
  } cases[] = {{"given first", false, false}, {"given after", true, false}, {"cleared first", false, true},
               {"cleared after", true, true}};
  for (const Case& c : cases) {
    TCustomRadUdirEtyler s(nullptr), copy(nullptr);
    if (c.AskFirst) {
      EXPECT_EQ(s.Glyphs()->Check()->GetWidth(), 16) << c.Name;
    }
    // A null bitmap clears the glyph. Check then still returns a bitmap, but one of width 0, and
    // does not fall back to the program's own.
    s.Glyphs()->SetCheck(c.Clear ? nullptr : &own);
    copy.Glyphs()->Assign(s.Glyphs());
    // The copy must answer just as its source does. That includes the cleared state, which Assign
    // has to carry over as a given but empty glyph and not as one that was never given.
    for (TCustomRadUdirEtyler* t : {&s, &copy}) {
      TBitmap* check = t->Glyphs()->Check();
      EXPECT_EQ(check->GetWidth(), c.Clear ? 0 : 5) << c.Name;
      EXPECT_TRUE(check->GetTransparent()) << c.Name;
      if (!c.Clear) {
        EXPECT_EQ(check->Canvas()->GetPixel(2, 4), clRed) << c.Name;
      }
      // The others stay the program's.
      EXPECT_EQ(t->Glyphs()->SubMenu()->GetHeight(), 7) << c.Name;
      EXPECT_EQ(t->Glyphs()->Radio()->GetWidth(), 16) << c.Name;
    }
  }
}

TEST(MenuStyler, TheIconBarIsAtLeast16Wide) {
  TCustomRadUdirEtyler s(nullptr);
  // Values below 16, negative ones included, are raised to 16 and not refused; 16 itself and
  // anything larger, such as 30, are stored as they are.
  for (auto [value, stored] : {std::pair{10, 16}, {16, 16}, {-5, 16}, {30, 30}}) {
    s.IconBar()->SetSize(value);
    EXPECT_EQ(s.IconBar()->Size(), stored) << value;
  }
}

TEST(MenuStyler, UnknownColourIndexesRaise) {
  TCustomRadUdirEtyler s(nullptr);
  // Returns the text of the expected error, or "no error" when the call succeeds, which equals
  // none of the expected messages. An exception of another type passes through and fails the test.
  auto message = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const EInvalidPropertyIndex& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  // The hover colours have the four indexes 0 to 3, so 4 is the first one refused. The background
  // and check colours come in pairs with indexes 0 and 1, so there 2 is already too high.
  EXPECT_EQ(message([&] { s.RootItem()->GetHoverColor(4); }), "Invalid property index 4.");
  EXPECT_EQ(message([&] { s.RootItem()->SetSelectedColor(-1, 0); }), "Invalid property index -1.");
  EXPECT_EQ(message([&] { s.Background()->GetGradientColor(2); }), "Invalid property index 2.");
  EXPECT_EQ(message([&] { s.IconBar()->SetCheckColor(2, 0); }), "Invalid property index 2.");
  EXPECT_EQ(message([&] { s.SelectedItem()->GetRadioColor(7); }), "Invalid property index 7.");
  // The known indexes reach their properties.
  s.RootItem()->SetHoverColor(3, 0x123456);
  EXPECT_EQ(s.RootItem()->GetHoverColor(3), 0x123456);
  s.IconBar()->SetRadioColor(1, 0x654321);
  EXPECT_EQ(s.IconBar()->RadioColorTo(), 0x654321);
}

TEST(MenuStyler, OnlyFontSizeAndSideBarChangesMeasureTheMenuAgain) {
  TPopupMenu menu(nullptr);
  TCountingMenu counting(&menu);
  TCustomRadUdirEtyler s(nullptr);
  // From here on, a change that needs the menu measured again arrives as an UpdateItems call on
  // the counting menu.
  s.SetMenu(&counting);
  struct Case {
    const char* Name;
    std::function<void()> Change;
    // How many times the change has the menu measured. Plain colours need no new sizes and give 0,
    // while fonts, the icon bar's width and the text smoothing can alter an item's size and give
    // 1.
    int Rebuilds;
  } cases[] = {
      {"selected colour", [&] { s.SelectedItem()->SetColor(0x112233); }, 0},
      {"check colour", [&] { s.IconBar()->SetCheckColor(0, 0x112233); }, 0},
      {"border colour", [&] { s.SetMenuBorderColor(0x112233); }, 0},
      {"selected font", [&] { s.SelectedItem()->SetFont(s.Font()); }, 1},
      {"icon bar size", [&] { s.IconBar()->SetSize(30); }, 1},
      {"anti-aliasing", [&] { s.SetAntiAlias(aaAntiAlias); }, 1},
      {"side bar", [&] { s.SetSideBar(s.SideBar()); }, 1},
      {"side bar shown on a pop-up menu", [&] { s.SideBar()->SetVisible(true); }, 0},
  };
  for (const Case& c : cases) {
    // Set back for each case because all of them act on the same styler, one after the other.
    counting.Rebuilds = 0;
    c.Change();
    EXPECT_EQ(counting.Rebuilds, c.Rebuilds) << c.Name;
  }
  // Unlinks the styler before it is destroyed, so that its end has no menu to reach.
  s.SetMenu(nullptr);
}

TEST(MenuStyler, AssignCopiesEveryPartOfTheLook) {
  // Nearly every property gets a value of its own, the colours running from 0x010101 to 0x090909,
  // so a value copied into the wrong property shows up as a wrong number and not as a lucky match.
  TRadUdirEtyler from(nullptr), to(nullptr);
  from.IconBar()->SetColor(0x010101);
  from.IconBar()->SetCheckColor(0, 0x020202);
  from.SelectedItem()->SetColor(0x030303);
  from.SelectedItem()->SetCheckBorder(0x040404);
  from.RootItem()->SetHoverColor(2, 0x050505);
  from.SideBar()->SetSplitterColor(0x060606);
  from.SideBar()->SetVisible(true);
  from.SideBar()->SetVisibleIn(viAnyLevel);
  from.Separator()->SetWidth(3);
  from.Background()->SetMarginX(4);
  from.NotesFont()->SetColor(0x070707);
  from.SetAntiAlias(aaClearType);
  from.SetMenuBorderColor(0x080808);
  from.ButtonAppearance()->SetHoverColor(0x090909);
  from.SetUseSystemFont(false);
  to.Assign(&from);
  EXPECT_EQ(to.IconBar()->Color(), 0x010101);
  EXPECT_EQ(to.IconBar()->CheckColor(), 0x020202);
  EXPECT_EQ(to.SelectedItem()->Color(), 0x030303);
  EXPECT_EQ(to.SelectedItem()->CheckBorder(), 0x040404);
  EXPECT_EQ(to.RootItem()->GetHoverColor(2), 0x050505);
  EXPECT_EQ(to.SideBar()->SplitterColor(), 0x060606);
  EXPECT_TRUE(to.SideBar()->Visible());
  EXPECT_EQ(to.SideBar()->VisibleIn(), viAnyLevel);
  EXPECT_EQ(to.Separator()->Width(), 3);
  EXPECT_EQ(to.NotesFont()->GetColor(), 0x070707);
  EXPECT_EQ(to.AntiAlias(), aaClearType);
  EXPECT_EQ(to.MenuBorderColor(), 0x080808);
  EXPECT_EQ(to.ButtonAppearance()->HoverColor(), 0x090909);
  EXPECT_FALSE(to.UseSystemFont());
  // Another kind of source is refused.
  TFont font;
  EXPECT_THROW(to.Assign(&font), EConvertError);
}

TEST(MenuStyler, ButtonAppearanceReportsRealChangesOnly) {
  TButtonAppearance a;
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  // Writing back the value already held must not raise OnChange, or a linked owner would redraw
  // for nothing.
  a.SetHoverColor(a.HoverColor());
  EXPECT_EQ(changes, 0);
  a.SetHoverColor(0x123456);
  a.SetGradientDirection(gdHorizontal);
  // One event for the colour and one for the direction. The second also shows that the direction
  // was not horizontal before, since an equal value would have raised none.
  EXPECT_EQ(changes, 2);
  TFont font;
  // A source of a foreign type leaves the values as they are, whereas a whole styler raises
  // EConvertError for the same font.
  a.Assign(&font);  // ignored
  EXPECT_EQ(a.HoverColor(), 0x123456);
}

// ---- painting primitives ---------------------------------------------------------------------------

TColor Pixel(TBitmap& b, int x, int y) { return b.Canvas()->GetPixel(x, y); }

TEST(MenuPainting, AGradientStopsOneStepShortOfItsTarget) {
  for (bool onBitmap : {true, false}) {
    // The gradient can be drawn through a bitmap or through a canvas, with null given for the
    // other, and both ways must give the same pixels.
    TBitmap b(4, 4);
    if (onBitmap) DrawGradient(&b, nullptr, TRect{0, 0, 4, 4}, clBlack, clWhite, gdVertical);
    else DrawGradient(nullptr, b.Canvas(), TRect{0, 0, 4, 4}, clBlack, clWhite, gdVertical);
    // Row y of 4 takes 255 * y / 4 rounded down, which gives 0, 63, 127 and 191. The target white
    // would be step 4 and lies outside the rectangle.
    const int expected[] = {0, 63, 127, 191};
    // Multiplying by 0x010101 puts the same value into all three channels: 63 becomes the grey
    // 0x3F3F3F.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(Pixel(b, 2, y), TColor(expected[y] * 0x010101)) << onBitmap << " row " << y;
  }
  TBitmap h(4, 1);
  DrawGradient(&h, nullptr, TRect{0, 0, 4, 1}, clBlack, clWhite, gdHorizontal);
  EXPECT_EQ(Pixel(h, 3, 0), TColor(191 * 0x010101));
  // clNone as the second colour: one flat colour.
  DrawGradient(&h, nullptr, TRect{0, 0, 4, 1}, 0x336699, clNone, gdHorizontal);
  EXPECT_EQ(Pixel(h, 3, 0), 0x336699);
}

TEST(MenuPainting, ClippedPiecesJoinIntoOneGradient) {
  TBitmap whole(300, 1), pieces(300, 1);
  TRect full{0, 0, 300, 1};
  DrawGradient(&whole, nullptr, full, 0x000000, 0xFF00FF, gdHorizontal);
  // Each call gets the full rectangle for the colours and its own 100 pixels as the clip. The
  // second piece therefore starts a third of the way through the fade; given just its own
  // rectangle it would start again at black.
  for (int i = 0; i < 3; ++i)
    DrawGradientClipped(nullptr, pieces.Canvas(), full, TRect{i * 100, 0, i * 100 + 100, 1}, 0x000000, 0xFF00FF,
                        gdHorizontal);
  // Steps of 7 give samples on both sides of each joint: columns 98 and 105 around 100, and 196
  // and 203 around 200.
  for (int x = 0; x < 300; x += 7) {
    // The mask takes the red channel, which runs from 0 to 255 here. A difference of 1 is allowed,
    // because rounding may differ between a piece and the whole.
    int a = Pixel(whole, x, 0) & 0xFF, b = Pixel(pieces, x, 0) & 0xFF;
    EXPECT_LE(std::abs(a - b), 1) << x;
  }
}

TEST(MenuPainting, FramedGradientsAndBandedLines) {
  TBitmap b(10, 10);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 10, 10});
  // The last argument switches the fill off, so the frame is drawn and the white inside stays.
  DrawFramedGradient(nullptr, b.Canvas(), TRect{0, 0, 10, 10}, clRed, clNone, gdVertical, clBlue, false);
  EXPECT_EQ(Pixel(b, 0, 5), clBlue);
  EXPECT_EQ(Pixel(b, 5, 5), clWhite);  // no fill
  DrawFramedGradient(nullptr, b.Canvas(), TRect{0, 0, 10, 10}, clRed, clNone, gdVertical, clNone, true);
  EXPECT_EQ(Pixel(b, 0, 5), clRed);  // no frame: the fill reaches the edge
  // With clNone for the second pair of colours the first pair covers the whole height instead of
  // its upper half, so row 8 is lime as well.
  DrawFramedVistaGradient(nullptr, b.Canvas(), TRect{0, 0, 10, 10}, clLime, clLime, clNone, clNone, gdVertical,
                          clNone, true);
  EXPECT_EQ(Pixel(b, 5, 8), clLime);  // one gradient over all of it
  // Two pairs of colours split the height of 10 in halves: rows 0 to 4 take the first pair and 5
  // to 9 the second, so the change falls between rows 4 and 5.
  DrawFramedVistaGradient(nullptr, b.Canvas(), TRect{0, 0, 10, 10}, clLime, clLime, clNavy, clNavy, gdVertical,
                          clNone, true);
  EXPECT_EQ(Pixel(b, 5, 4), clLime);
  EXPECT_EQ(Pixel(b, 5, 5), clNavy);

  // A 100-pixel separator line with 10-pixel bands fading from ColorTo into a flat middle.
  TBitmap line(100, 1);
  DrawGradientEx(nullptr, line.Canvas(), TRect{0, 0, 100, 1}, clBlack, clWhite, gdHorizontal, gtBoth, 20, 0);
  // The two ends are not mirror images: the first band starts at full ColorTo in column 0, while
  // the last band stops one step before reaching it.
  EXPECT_EQ(Pixel(line, 0, 0), clWhite);
  EXPECT_EQ(Pixel(line, 50, 0), clBlack);
  EXPECT_EQ(Pixel(line, 10, 0), clBlack);
  EXPECT_NE(Pixel(line, 5, 0), clBlack);
  // Column 99 is step 9 of the last 10-pixel band: 255 * 9 / 10, rounded down, is 229.
  EXPECT_EQ(Pixel(line, 99, 0) & 0xFF, 229);  // Color to ColorTo over the last band
}

TEST(MenuPainting, AFadeLineBlendsIntoWhatIsBeneathAtBothEnds) {
  // The line is drawn in the middle one of three rows, so the row above can show that it is a
  // single pixel high.
  TBitmap b(20, 3);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 20, 3});
  // A line over the whole width with a gap from 8 to 11 around its centre.
  DrawFadeLine(b.Canvas(), TRect{8, 1, 11, 2}, TRect{0, 1, 20, 2}, clBlack, 4, true);
  // With a fade of 4 pixels, column 0 keeps all of the white beneath, column 2 mixes white and
  // black half and half, which rounds to 128, and column 5 lies past the fade and is plain black.
  EXPECT_EQ(Pixel(b, 0, 1), clWhite);               // the end: still what was there
  EXPECT_EQ(Pixel(b, 2, 1), TColor(128 * 0x010101));  // halfway through the fade
  EXPECT_EQ(Pixel(b, 5, 1), clBlack);
  EXPECT_EQ(Pixel(b, 9, 1), clWhite);  // the gap
  EXPECT_EQ(Pixel(b, 13, 1), clBlack);
  EXPECT_EQ(Pixel(b, 19, 1), clWhite);
  EXPECT_EQ(Pixel(b, 5, 0), clWhite);  // one pixel high
}

TEST(MenuPainting, PicturePositions) {
  TBackground back;
  // The start value -1 appears in no expected position, so an output left unwritten would be
  // noticed.
  int x = -1, y = -1;
  back.CalcPicturePosition(TRect{10, 20, 110, 120}, x, y);
  EXPECT_EQ(std::pair(x, y), std::pair(10, 20));  // no picture
  TPicture picture;
  picture.Bitmap()->SetSize(20, 10);
  back.SetImage(&picture);
  back.SetOffsetX(3);
  back.SetOffsetY(4);
  // The target is 100 by 100 at (10, 20) and the picture 20 by 10. The offsets 3 and 4 are added
  // after the placing, at the right and bottom too: bpBottomRight gives 110 - 20 + 3 = 93 and 120
  // - 10 + 4 = 114, and bpCenter 10 + 40 + 3 = 53 and 20 + 45 + 4 = 69. For bpXY and bpTiled the
  // plain corner comes back and the offsets are not added.
  struct Case {
    TBackgroundPosition Position;
    int X, Y;
  } cases[] = {{bpTopLeft, 13, 24}, {bpBottomRight, 93, 114}, {bpCenter, 53, 69}, {bpTopCenter, 53, 24},
               {bpXY, 10, 20},      {bpTiled, 10, 20},        {bpBottomLeft, 13, 114}};
  for (const Case& c : cases) {
    back.SetPosition(c.Position);
    back.CalcPicturePosition(TRect{10, 20, 110, 120}, x, y);
    EXPECT_EQ(std::pair(x, y), std::pair(c.X, c.Y)) << c.Position;
  }
  back.SetImage(nullptr);
  EXPECT_FALSE(back.HasImage());
}

TEST(MenuPainting, UtilityArithmetic) {
  using namespace ZedIvadUtil;
  TRect r{0, 0, 10, 10};
  // The size 4 by 2 is centred in the old rectangle: (10 - 4) / 2 = 3 from the left and (10 - 2) /
  // 2 = 4 from the top. The result replaces r itself.
  CenterRect(r, 4, 2);
  EXPECT_EQ(r, (TRect{3, 4, 7, 6}));
  // Half of the odd width 5 is rounded down to 2.
  EXPECT_EQ(CenterPoint(TRect{0, 0, 5, 5}).X, 2);
  EXPECT_TRUE(RectInRect(TRect{1, 1, 5, 5}, TRect{0, 0, 10, 10}));
  EXPECT_FALSE(RectInRect(TRect{1, 1, 10, 5}, TRect{0, 0, 10, 10}));  // the right edge is outside
  // The lowest and the third byte change places, while the top byte and the green one stay: 11 22
  // 33 44 becomes 11 44 33 22.
  EXPECT_EQ(ColorTo32bitScanLineElement(0x11223344), 0x11443322u);
  // The fourth argument goes into the top byte, above the usual order with red lowest.
  EXPECT_EQ(RGB(1, 2, 3, 4), 0x04030201u);
  EXPECT_EQ(BitmapRect(nullptr), TRect{});
}

// ---- measuring and shortcut texts ---------------------------------------------------------------------

class MeasureTest : public ::testing::Test {
protected:
  // The small bitmap serves just for its canvas, on which text is measured. The canvas gets the
  // menu font because MeasureItem works with the font it finds there, and the expected widths come
  // from the same canvas.
  MeasureTest() : menu(nullptr), canvasBitmap(10, 10) {
    canvas = canvasBitmap.Canvas();
    canvas->Font()->Assign(Screen->MenuFont());
  }
  // The item is added to the menu straight away, so that measuring and drawing use that menu's
  // styler and its settings.
  TMenuItem* Item(const std::string& Caption, TShortCut ShortCut = 0) {
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Caption);
    item->SetShortCut(ShortCut);
    menu.Items()->Add(item);
    return item;
  }
  int TextWidth(const std::string& Text) { return canvas->TextWidth(Text); }
  TRerAvideReva menu;
  TBitmap canvasBitmap;
  TCanvas* canvas;
};

TEST_F(MeasureTest, SeparatorsAndInvisibleItems) {
  TMenuItem* line = Item("-");
  // The start values 50 show that measuring a separator replaces both of them and does not add to
  // them or keep the larger.
  int w = 50, h = 50;
  MeasureItem(line, canvas, w, h, false);
  // A separator is as high as its line plus 2: a line of 1 gives 3, and the width 4 set next gives
  // 6.
  EXPECT_EQ(std::pair(w, h), std::pair(-2, 3));
  menu.GetCurrentMenuStyler()->Separator()->SetWidth(4);
  MeasureItem(line, canvas, w, h, false);
  EXPECT_EQ(h, 6);
  TMenuItem* hidden = Item("Hidden");
  hidden->SetVisible(false);
  MeasureItem(hidden, canvas, w, h, false);
  EXPECT_EQ(std::pair(w, h), std::pair(0, 0));
}

TEST_F(MeasureTest, HeightsComeOutEvenAndTheArrowStripIsAdded) {
  TMenuItem* item = Item("Пересчитать");
  int textHeight = canvas->TextHeight("Пересчитать");
  for (int start : {10, 20, 21, 40}) {
    int w = 0, h = start;
    MeasureItem(item, canvas, w, h, false);
    // The height passed in loses 3 and gains 2, so 21 becomes 20, and the text's height plus 6 is
    // the lower limit. An odd result is then raised by 1: 40 gives 39 and comes out as 40, unless
    // the text needs more.
    int expected = std::max(start - 3 + 2, textHeight + 6);
    expected += expected % 2;
    EXPECT_EQ(h, expected) << start;
    EXPECT_EQ(h % 2, 0);
    // The width is a sum of fixed parts and the text, whatever height was passed in: 24 is the
    // default icon bar and 17 the arrow strip, which the open drop-down later cuts away from its
    // window.
    EXPECT_EQ(w, 24 + 15 + TextWidth("Пересчитать") + 7 + 17) << start;
  }
  // With the side bar: its size and splitter are added.
  int w = 0, h = 20;
  MeasureItem(item, canvas, w, h, true);
  // The last argument alone adds the side bar's 24 pixels and its 1-pixel splitter. The styler's
  // own side bar is not switched on here, so the caller decides whether it counts.
  EXPECT_EQ(w, 24 + 15 + TextWidth("Пересчитать") + 7 + 17 + 24 + 1);
}

TEST_F(MeasureTest, ShortcutsWidenTheItem) {
  TMenuItem* plain = Item("Удалить");
  TMenuItem* withKey = Item("Удалить", TShortCut(scCtrl | 'D'));
  // The bit 0x0200 stands for the Windows key, which puts "Win+" in front of the shortcut's text.
  TMenuItem* withWin = Item("Удалить", TShortCut(0x0200 | scCtrl | 'D'));
  int w1 = 0, w2 = 0, w3 = 0, h = 20;
  MeasureItem(plain, canvas, w1, h, false);
  MeasureItem(withKey, canvas, w2, h, false);
  MeasureItem(withWin, canvas, w3, h, false);
  // The expected gain is the width of caption and shortcut as one string, less the caption's own
  // width. The width of "Ctrl+D" measured alone could differ where the two texts meet.
  EXPECT_EQ(w2 - w1, TextWidth("УдалитьCtrl+D") - TextWidth("Удалить"));
  EXPECT_EQ(w3 - w1, TextWidth("УдалитьWin+Ctrl+D") - TextWidth("Удалить") + TextWidth("Win+"));
}

TEST_F(MeasureTest, NotesAddLinesUnlessSwitchedOff) {
  // The caption holds a backslash and the letter n as two characters, not a line break. They part
  // the caption "Save" from the note below it.
  TMenuItem* item = Item("Save\\na rather long note line");
  TCustomRadUdirEtyler* s = menu.GetCurrentMenuStyler();
  // The note's line is measured in the smaller notes font. The menu font must be put back before
  // MeasureItem is called, since the caption is measured in the canvas's current font.
  canvas->Font()->Assign(s->NotesFont());
  int noteWidth = canvas->TextWidth("a rather long note line");
  int lineHeight = canvas->TextHeight("gh");
  canvas->Font()->Assign(Screen->MenuFont());
  int w = 0, h = 20;
  MeasureItem(item, canvas, w, h, false);
  int plainW = 0, plainH = 20;
  MeasureItem(Item("Save"), canvas, plainW, plainH, false);
  EXPECT_EQ(h, plainH + lineHeight);
  // The wider line decides: the plain item's full width, or the note with the arrow strip, the
  // icon bar and the same 15 pixels that a caption gets.
  EXPECT_EQ(w, std::max(plainW, noteWidth + 17 + 24 + 15));
  menu.SetShowNotes(false);
  canvas->Font()->Assign(Screen->MenuFont());
  // The assignment inside the call sets h back to 20 and still passes h itself, so the result is
  // written to it.
  MeasureItem(item, canvas, w, h = 20, false);
  EXPECT_EQ(h, plainH);
  // With notes switched off the separating characters mean nothing, and the whole caption is
  // measured as a single line.
  EXPECT_EQ(w, 24 + 15 + TextWidth("Save\\na rather long note line") + 7 + 17);
}

TEST(ShortCutTexts, LayoutNamesComeInTheOrderAltCtrlShift) {
  struct Case {
    TShortCut ShortCut;
    // True gives the key names of the keyboard layout with the order Alt, Ctrl, Shift and leaves
    // out the Windows key. False gives Shift before Ctrl and puts "Win+" in front: the same
    // Ctrl+Shift+F5 reads "Shift+Ctrl+F5".
    bool Intl;
    const char* Text;
  } cases[] = {
      {TShortCut(scCtrl | scShift | VK_F5), true, "Ctrl+Shift+F5"},
      {TShortCut(scAlt | scCtrl | scShift | VK_F5), true, "Alt+Ctrl+Shift+F5"},
      {TShortCut(scCtrl | 'N'), true, "Ctrl+N"},
      {TShortCut(scCtrl | 'K'), true, "Ctrl+K"},
      {TShortCut(scCtrl | 'S'), true, "Ctrl+S"},
      {TShortCut(scAlt | '5'), true, "Alt+5"},
      {TShortCut(scShift | VK_NEXT), true, "Shift+Page down"},
      {TShortCut(VK_F12), true, "F12"},
      {TShortCut(0x0200 | scCtrl | 'N'), true, "Ctrl+N"},
      {TShortCut(scCtrl | scShift | VK_F5), false, "Shift+Ctrl+F5"},
      {TShortCut(0x0200 | scCtrl | 'N'), false, "Win+Ctrl+N"},
      {16452, false, "Ctrl+D"},
  };
  for (const Case& c : cases) EXPECT_EQ(DizShortCutToText(c.ShortCut, c.Intl), c.Text) << c.Text;
}

TEST(ItemPredicates, WhereAnItemStands) {
  // The tree has a hidden item in front on both levels: the bar holds "Hidden" and "File", and
  // "File" holds the hidden A, then B, then C with a sub-item. Rules about the first item must
  // skip the hidden ones to give the expected answers.
  TVerOvizEzur main(nullptr);
  auto* hiddenBar = AddItem(main.Items(), "Hidden");
  hiddenBar->SetVisible(false);
  auto* bar = AddItem(main.Items(), "File");
  auto* a = AddItem(bar, "A");
  auto* b = AddItem(bar, "B");
  auto* c = AddItem(bar, "C");
  auto* sub = AddItem(c, "Sub");
  a->SetVisible(false);
  c->SetBreak(mbBreak);
  EXPECT_TRUE(IsInTopMainMenu(bar));
  EXPECT_FALSE(IsInTopMainMenu(b));
  EXPECT_TRUE(IsInFirstLevelMenu(b));
  EXPECT_FALSE(IsInFirstLevelMenu(sub));
  EXPECT_TRUE(IsInFirstVisibleMenu(b));  // the first visible bar item's drop-down
  EXPECT_TRUE(IsFirstSubMenuItem(b));
  EXPECT_FALSE(IsFirstSubMenuItem(a));
  EXPECT_FALSE(IsAfterMenuBreak(b));
  // The break set on C makes it start a new column, so it counts as standing after a break, while
  // B before it does not.
  EXPECT_TRUE(IsAfterMenuBreak(c));
  EXPECT_EQ(GetMenuItemLevel(bar), 0);
  // Levels count from 0 on the bar: "File" is 0, C is 1 and the item below C is 2.
  EXPECT_EQ(GetMenuItemLevel(sub), 2);
  // A visible place counts the visible items in front, so B gets 0 although it is second in its
  // menu. A hidden item has no place and gives -1.
  EXPECT_EQ(VisibleMenuIndex(b), 0);
  EXPECT_EQ(VisibleMenuIndex(a), -1);
  EXPECT_EQ(VisibleMenuIndex(bar), 0);
  EXPECT_EQ(LastVisibleItem(bar), c);

  TRerAvideReva popup(nullptr);
  auto* p = AddItem(popup.Items(), "P");
  EXPECT_FALSE(IsInTopMenu(p));  // pop-up menus' items do not count as top-menu items
  EXPECT_TRUE(IsInTopPopupMenu(p));
  EXPECT_TRUE(IsInFirstLevelMenu(p));
  popup.GetCurrentMenuStyler()->SideBar()->SetVisible(true);
  // The side bar is visible by itself, but its default range is the drop-down of a main menu's
  // first visible bar item, and a pop-up menu has no such place. The first level does include the
  // pop-up's own items, so the next setting shows it.
  EXPECT_FALSE(IsSideBarVisible(p));  // viFirstVisible
  popup.GetCurrentMenuStyler()->SideBar()->SetVisibleIn(viFirstLevel);
  EXPECT_TRUE(IsSideBarVisible(p));
}

// A bar painting its items asks for their visible places, which the menu keeps between its
// changes: every kind of change to the items shows at once, painted or asked for directly.
TEST_F(MenusTest, VisiblePlacesOfBarItemsFollowEveryChange) {
  BuildMainMenu(nullptr);
  form->Show();
  Pump();
  TMenuItem* root = main->Items();
  // Find compares captions without the accelerator's ampersand, so the item built as "&Помощь" is
  // found by the plain word.
  TMenuItem* help = root->Find("Помощь");
  // Filled in by one step and freed by the last one. The steps capture it by reference, so it must
  // be declared before them.
  TMenuItem* added = nullptr;
  // The steps build on each other and must stay in this order. Hiding the database menu, for
  // example, gives the places 0, -1, 1, 2; with the new item inserted in front they become 0, 1,
  // -1, 2, 3.
  struct Step {
    const char* Name;
    std::function<void()> Change;
  } steps[] = {
      {"as built", [] {}},
      {"an item hidden", [&] { base->SetVisible(false); }},
      {"an item inserted in front", [&] {
         added = new TMenuItem(form);
         added->SetCaption("Новый");
         root->Insert(0, added);
       }},
      {"the last item moved to the second place", [&] { help->SetMenuIndex(1); }},
      {"the hidden item shown", [&] { base->SetVisible(true); }},
      {"an item taken out and added at the end", [&] {
         root->Remove(file);
         root->Add(file);
       }},
      {"the last item hidden", [&] { file->SetVisible(false); }},
      {"the inserted item freed", [&] { delete added; }},
  };
  for (const Step& step : steps) {
    step.Change();
    // The first round asks right after the change, when places kept from the last paint could be
    // out of date. The second asks after the bar has been painted again and the places may have
    // been worked out anew.
    for (bool painted : {false, true}) {
      if (painted) {
        DrawMenuBar(form->Handle());
        Pump();
      }
      // Counts the visible items passed so far, which is the expected place of the next visible
      // one. The value is computed from the items themselves and owes nothing to what the menu
      // keeps.
      int shown = 0;
      for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        EXPECT_EQ(VisibleMenuIndex(item), item->Visible() ? shown : -1) << step.Name << ", " << item->Caption();
        if (item->Visible()) {
          EXPECT_EQ(IsRightmost(item), item == LastVisibleItem(root)) << step.Name << ", " << item->Caption();
        }
        // Adds 1 for a visible item and 0 for a hidden one, after the item itself has been
        // compared.
        shown += item->Visible();
      }
    }
  }
}

// ---- item painting -----------------------------------------------------------------------------------

TEST_F(MeasureTest, TheShortcutEndsTenPixelsBeforeTheRightEdge) {
  TMenuItem* item = Item("Удалить запись", 16452);
  TBitmap b(200, 22);
  b.Canvas()->Brush()->SetColor(clWhite);
  b.Canvas()->FillRect(TRect{0, 0, 200, 22});
  DrawMenuItem(&menu, item, b.Canvas(), TOwnerDrawState{}, TRect{0, 0, 200, 22});
  // The columns are scanned from left to right, so the last dark pixel found leaves the rightmost
  // column here; -1 would mean that nothing was drawn.
  int rightmost = -1;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 22; ++y)
      if ((b.Canvas()->GetPixel(x, y) & 0xFF) < 128) rightmost = x;
  // In a row 200 wide the text must end before column 190, so 189 is the last column allowed. The
  // lower limit leaves 3 pixels for the empty space a glyph may have at its right side.
  EXPECT_LE(rightmost, 189);
  EXPECT_GE(rightmost, 186);
}

TEST_F(MeasureTest, CheckedAndDisabledItemsShowTheirMarks) {
  TMenuItem* item = Item("Объемные проценты");
  item->SetChecked(true);
  TCustomRadUdirEtyler* s = menu.GetCurrentMenuStyler();
  for (bool enabled : {true, false}) {
    item->SetEnabled(enabled);
    TBitmap b(200, 24);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(TRect{0, 0, 200, 24});
    TOwnerDrawState state;
    // The disabled look comes from the state passed to the drawing call, which has to agree with
    // the item's Enabled set above.
    if (!enabled) state += odDisabled;
    DrawMenuItem(&menu, item, b.Canvas(), state, TRect{0, 0, 200, 24});
    // The check square (22 pixels in a 24-pixel row): framed in the icon bar's check
    // border, filled only when enabled.
    EXPECT_EQ(b.Canvas()->GetPixel(1, 12), s->IconBar()->CheckBorder()) << enabled;
    // The point (3, 3) lies inside the square's frame. For a disabled item the fill is left out,
    // and the white drawn before the call shows through.
    EXPECT_EQ(b.Canvas()->GetPixel(3, 3), enabled ? s->IconBar()->CheckColor() : clWhite) << enabled;
  }
  // A selected item takes the selected item's colours and frame.
  item->SetEnabled(true);
  TBitmap b(200, 24);
  DrawMenuItem(&menu, item, b.Canvas(), TOwnerDrawState{odSelected}, TRect{0, 0, 200, 24});
  // Column 100 in row 0 is far from the check square and lies on the selection's frame, which runs
  // round the whole item.
  EXPECT_EQ(b.Canvas()->GetPixel(100, 0), s->SelectedItem()->BorderColor());
  EXPECT_EQ(b.Canvas()->GetPixel(3, 3), s->SelectedItem()->CheckColor());
}

// ---- menu components ---------------------------------------------------------------------------------

TEST(MenuComponents, AMenuAlwaysHasAStyler) {
  // Owns the menus and stylers below, so the test deletes just those whose early end it wants to
  // see.
  TComponent owner(nullptr);
  auto* popup = new TRerAvideReva(&owner);
  TCustomRadUdirEtyler* internal = popup->GetCurrentMenuStyler();
  ASSERT_NE(internal, nullptr);
  EXPECT_EQ(internal->Name(), "InternalMenuStyler");
  EXPECT_TRUE(internal->ComponentStyle().Contains(csSubComponent));
  // MenuStyler answers with a styler that was assigned, and so gives null here, whereas
  // GetCurrentMenuStyler answers with the one in use and falls back to the internal one.
  EXPECT_EQ(popup->MenuStyler(), nullptr);
  EXPECT_TRUE(popup->OwnerDraw());
  EXPECT_EQ(popup->Opacity(), 255);
  EXPECT_TRUE(popup->ShowNotes());
  EXPECT_EQ(popup->Version(), "2.5.3.0");
  // The setter accepts a value and ignores it, so the version stays fixed.
  popup->SetVersion("9.9");
  EXPECT_EQ(popup->Version(), "2.5.3.0");

  auto* styler = new TRadUdirEtyler(&owner);
  styler->SetMenuBorderColor(0x010203);
  popup->SetMenuStyler(styler);
  // The link goes both ways: the menu draws with the styler, and the styler knows the menu it has
  // to tell about changes.
  EXPECT_EQ(popup->GetCurrentMenuStyler(), styler);
  EXPECT_EQ(styler->Menu(), popup);
  popup->SetMenuStyler(nullptr);  // a new internal styler with the default look
  EXPECT_NE(popup->GetCurrentMenuStyler(), styler);
  EXPECT_EQ(popup->GetCurrentMenuStyler()->MenuBorderColor(), 0x7C7C94);

  popup->SetMenuStyler(styler);
  delete styler;  // freeing the linked styler falls back to an internal one
  ASSERT_NE(popup->GetCurrentMenuStyler(), nullptr);
  EXPECT_EQ(popup->MenuStyler(), nullptr);
  EXPECT_EQ(popup->GetCurrentMenuStyler()->Name(), "InternalMenuStyler");

  auto* main = new TVerOvizEzur(&owner);
  EXPECT_EQ(main->Version(), "2.5.3.0");
  EXPECT_NE(dynamic_cast<TRadUdirEtyler*>(main->GetCurrentMenuStyler()), nullptr);
  // A styler that outlives its menu is not called back.
  auto* shared = new TRadUdirEtyler(&owner);
  main->SetMenuStyler(shared);
  // Freeing the menu must also clear the link held by the styler. The new icon bar size set below
  // would otherwise be reported to a menu that no longer exists.
  delete main;
  shared->Font()->SetSize(20);
  shared->IconBar()->SetSize(30);
  EXPECT_EQ(shared->Menu(), nullptr);
}

TEST(MenuComponents, ItemsKeepTheirOwnDrawingHandlers) {
  TRerAvideReva popup(nullptr);
  bool ownDrawn = false;
  // Inside the update the items are not yet hooked, so a handler set now is there before EndUpdate
  // looks at the item.
  popup.BeginUpdate();
  auto* own = AddItem(popup.Items(), "Own");
  own->OnDrawItem = [&](TObject*, TCanvas*, TRect, bool) { ownDrawn = true; };
  auto* styled = AddItem(popup.Items(), "Styled");
  popup.EndUpdate();
  // An item with its own OnDrawItem is not given the styled drawing handler, which would take the
  // painting away from it. It still gets the measuring handler.
  EXPECT_FALSE(own->OnAdvancedDrawItem);
  EXPECT_TRUE(own->OnMeasureItem);
  EXPECT_TRUE(styled->OnAdvancedDrawItem);
  // Items added later are hooked as they arrive.
  auto* later = AddItem(popup.Items(), "Later");
  EXPECT_TRUE(later->OnAdvancedDrawItem);
  (void)ownDrawn;
}

TEST(MenuComponents, AnimationIsSwitchedOffForThisProgramOnly) {
  // There are two values to keep apart: the system's setting, read through SystemParametersInfo,
  // and the switch that this program's menus follow. The test moves the second and reads the first
  // again at the end.
  BOOL system = FALSE;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUANIMATION, 0, &system, 0));
  EXPECT_TRUE(system);  // the system's setting is left alone
  EXPECT_FALSE(MenuAnimationEnabled());
  RestoreMenuAnimation();
  EXPECT_TRUE(MenuAnimationEnabled());
  // Puts the switch back to the state in which the test found it.
  DisableMenuAnimation();
  EXPECT_FALSE(MenuAnimationEnabled());
  ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUANIMATION, 0, &system, 0));
  EXPECT_TRUE(system);
}

TEST_F(MenusTest, PopupAtCursorShowsAtTheMousePosition) {
  BuildPopupMenu(nullptr);
  form->Show();
  // With left alignment and room on the right the point is not shifted, so the menu's point can be
  // compared with the mouse position itself.
  popup->SetAlignment(paLeft);
  robot.MoveTo(form->Handle(), 120, 80);
  POINT at{};
  // The robot's position is relative to the form, so the screen position is read back and not
  // worked out.
  ASSERT_TRUE(GetCursorPos(&at));
  bool shown = false;
  popup->OnPopup = [&](TObject*) { shown = true; };
  // Queued before the menu opens, because PopupAtCursor does not return until something closes the
  // menu.
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
  popup->PopupAtCursor();
  Pump();
  EXPECT_TRUE(shown);
  EXPECT_EQ(popup->PopupPoint().X, at.x);
  EXPECT_EQ(popup->PopupPoint().Y, at.y);
}

TEST_F(MenusTest, PopupShiftsForItsAlignment) {
  BuildPopupMenu(nullptr);
  form->Show();
  int desktop = Screen->DesktopWidth();
  struct Case {
    TPopupAlignment Alignment;
    // The shift makes up for the 17-pixel strip cut from the window: 17 for a right-aligned menu,
    // half of it rounded down, 8, for a centred one, and none for a left-aligned one with enough
    // room. Near the right edge a left-aligned menu opens to the left and is shifted like a
    // right-aligned one: -40 + 17 = -23. A point beyond the desktop is brought back to its last
    // column.
    int X, Expected;
  } cases[] = {
      {paCenter, 100, 108},
      {paRight, 400, 417},
      {paRight, 20, 20},  // no room on the left
      {paLeft, 100, 100},
      {paLeft, desktop - 40, desktop - 23},  // no room on the right
      {paLeft, desktop + 50, desktop - 1},
  };
  for (const Case& c : cases) {
    popup->SetAlignment(c.Alignment);
    scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
    popup->Popup(c.X, 100);
    Pump();
    EXPECT_EQ(popup->PopupPoint().X, c.Expected) << c.Alignment << " " << c.X;
  }
  // An empty pop-up menu does not show.
  TRerAvideReva empty(form);
  bool shown = false;
  empty.OnPopup = [&](TObject*) { shown = true; };
  // No Escape is queued for this call: with no items no menu loop starts, and a queued key would
  // be left for whatever runs next.
  empty.Popup(100, 100);
  EXPECT_FALSE(shown);
}

TEST_F(MenusTest, DropDownsJoinTheirBarItemAndLoseTheArrowStrip) {
  BuildMainMenu(nullptr);
  form->Show();
  Pump();
  // Item 1 of the bar is the database menu, the one that Alt, Right and Down open below.
  RECT bar = BarItem(1);
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_RIGHT); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_DOWN); });
  scope.Backend().WhenIdle([&] {
    HWND w = GetMenuWindow(base->Handle());
    ASSERT_NE(w, nullptr);
    RECT wr;
    GetWindowRect(w, &wr);
    // The window starts one pixel left of the bar item, but its region also begins at column 1, so
    // the visible part starts exactly at the bar item's left edge. At the top it reaches 2 pixels
    // into the bar item, which makes the two look joined.
    EXPECT_EQ(wr.left, bar.left - 1);
    EXPECT_EQ(wr.top, bar.bottom - 2);
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy belongs to the test and is deleted once its box has been read.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(w, rgn), 0);
    RECT box;
    GetRgnBox(rgn, &box);
    DeleteObject(rgn);
    // The region leaves out the last pixel column and the 17-pixel strip before it: in a window
    // 200 wide the box ends at 182, and the columns 1 to 181 are visible.
    EXPECT_EQ(box.right, wr.right - wr.left - 1 - 17);
    EXPECT_EQ(box.left, 1);
    // The strip cut away is the form's to the mouse, and shows the form.
    POINT strip{wr.right - 8, wr.top + 10}, inside{wr.left + 10, wr.top + 10};
    EXPECT_EQ(WindowFromPoint(inside), w);
    // The point 8 pixels from the window's right edge lies in the part cut away, so the mouse
    // finds the form behind it although the window's rectangle still covers the point.
    EXPECT_EQ(WindowFromPoint(strip), form->Handle());
    POINT formPoint = strip;
    ScreenToClient(form->Handle(), &formPoint);
    // The same holds for the picture: the screen there must show the form's own pixel at that
    // place.
    EXPECT_EQ(ScreenPixel(strip.x, strip.y), WindowPixel(form->Handle(), formPoint.x, formPoint.y));
    EXPECT_TRUE(SaveWindowPng(w, Png("drop_down_strip")));
    robot.PressKey(VK_ESCAPE);
  });
  // The first Escape closes the drop-down and this one leaves the bar, which ends the loop started
  // by the Alt key below.
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
  robot.PressKey(VK_MENU);
  Pump();
}

TEST_F(MenusTest, KeysRunTheStyledMainMenu) {
  TZedIvadOfficeStyler* styler = new TZedIvadOfficeStyler(form);
  styler->SetStyle(osOffice2007Luna);
  BuildMainMenu(styler);
  // The handlers write to this list, so one comparison shows which items ran, how often and in
  // which order.
  std::vector<std::string> log;
  exitItem->OnClick = [&](TObject*) { log.push_back("exit"); };
  recalc->OnClick = [&](TObject*) { log.push_back("recalc"); };
  form->Show();
  Pump();
  // Alt, Left wraps to "Помощь", Left to "Коэффициенты", Down opens it, Down twice, Enter.
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_LEFT); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_LEFT); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_DOWN); });
  // The drop-down opened with its first item selected, so a single further Down reaches the second
  // one, whose handler writes "recalc".
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_DOWN); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_RETURN); });
  robot.PressKey(VK_MENU);
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{"recalc"});
  // Escape closes without running anything.
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_DOWN); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_ESCAPE); });
  robot.PressKey(VK_MENU);
  Pump();
  EXPECT_EQ(log.size(), 1u);
  // No window may still own a menu loop after the second Escape; a loop left running would take
  // the keys of the next part.
  EXPECT_EQ(GetMenuLoopOwner(), nullptr);
  // The first drop-down opens by Alt and Down; Up wraps to "Выход", Enter runs it.
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_DOWN); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_UP); });
  scope.Backend().WhenIdle([&] { robot.PressKey(VK_RETURN); });
  robot.PressKey(VK_MENU);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"recalc", "exit"}));
}

// ---- presets -------------------------------------------------------------------------------------------

TEST(MenuPresets, Office2007LunaColours) {
  TZedIvadOfficeStyler s(nullptr);
  EXPECT_EQ(s.Style(), osOffice2003Blue);
  s.SetStyle(osOffice2007Luna);
  struct Case {
    const char* Name;
    TColor Actual, Expected;
  } cases[] = {
      {"background", s.Background()->Color(), 0xF6F6F6},
      {"background to", s.Background()->ColorTo(), 0xF6F6F6},
      {"border", s.MenuBorderColor(), 0xC0C0C0},
      {"root", s.RootItem()->Color(), 0xF2DAC2},
      {"root to", s.RootItem()->ColorTo(), 0xF0D9C1},
      {"root selected", s.RootItem()->GetSelectedColor(0), 0x76AFF1},
      {"root selected mirror to", s.RootItem()->GetSelectedColor(3), 0x4C9FFD},
      {"root selected border", s.RootItem()->SelectedBorderColor(), 0x45667B},
      {"root hover", s.RootItem()->GetHoverColor(0), 0xEBFDFF},
      {"root hover mirror", s.RootItem()->GetHoverColor(2), 0x69D6FF},
      {"root hover border", s.RootItem()->HoverBorderColor(), 0x99CEDB},
      {"root hover text", s.RootItem()->HoverTextColor(), clWindowText},
      {"selected", s.SelectedItem()->Color(), 0xEBFDFF},
      {"selected to", s.SelectedItem()->ColorTo(), 0xABEBFF},
      {"selected mirror", s.SelectedItem()->ColorMirror(), 0x69D6FF},
      {"selected mirror to", s.SelectedItem()->ColorMirrorTo(), 0x96E4FF},
      {"selected border", s.SelectedItem()->BorderColor(), 0x99CEDB},
      {"selected check", s.SelectedItem()->CheckColor(), 0x3E80FE},
      {"selected radio border", s.SelectedItem()->RadioBorder(), 0x800000},
      {"icon bar", s.IconBar()->Color(), 0xEEEEE9},
      {"icon check", s.IconBar()->CheckColor(), 0x6FC0FF},
      {"icon check border", s.IconBar()->CheckBorder(), 0x800000},
      {"icon separator", s.IconBar()->SeparatorColor(), 0xC5C5C5},
      {"separator", s.Separator()->Color(), 0xC5C5C5},
      {"separator to", s.Separator()->ColorTo(), clNone},
      {"button hover", s.ButtonAppearance()->HoverColor(), 0xE0DEDD},
      {"button down to", s.ButtonAppearance()->DownColorTo(), 0xEAE8E7},
      {"button border", s.ButtonAppearance()->DownBorderColor(), 0xB5AFA8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Actual, c.Expected) << c.Name;
  EXPECT_EQ(s.RootItem()->GradientDirection(), gdVertical);
  // The custom style changes nothing; a preset applies again even when it is the current one.
  s.SetStyle(osCustom);
  EXPECT_EQ(s.SelectedItem()->Color(), 0xEBFDFF);
  s.SetStyle(osOffice2007Luna);
  s.SelectedItem()->SetColor(0x123456);
  s.SetStyle(osOffice2007Luna);
  EXPECT_EQ(s.SelectedItem()->Color(), 0xEBFDFF);
}

TEST(MenuPresets, MainColoursOfEveryOfficeStyle) {
  struct Case {
    TOfficeStyle Style;
    // The main colour of each part, in the order in which the loop below compares them.
    TColor Background, Border, Root, Selected, SelectedBorder, IconBar, Separator;
  } cases[] = {
      {osOffice2003Blue, 0xF6F6F6, 0x962D00, 0xF5BE9E, 0xC2EEFF, 0x800000, 0xFFEFE3, 0xCB8C6A},
      {osOffice2003Silver, 0xF6F6F6, 0x5E8D75, 0xE5D7D7, 0xC2EEFF, 0x080000, 0xFFF9F9, 0x8F6D6E},
      {osOffice2003Olive, 0xF6F6F6, 0x5E8D75, 0xA8D9D9, 0xC2EEFF, 0x385D3F, 0xEDFFFF, 0x588060},
      {osOfficeXP, clWindow, 0x808080, clBtnFace, 0xEFD3C6, 0xC66931, clBtnFace, 0x7A868A},
      {osOffice2007Obsidian, 0xF6F6F6, 0xC0C0C0, 0xB8B8B6, 0xEBFDFF, 0x99CEDB, 0xEEEEE9, 0xC5C5C5},
      {osOffice2007Silver, 0xFAFAFA, 0x868686, 0xE5D7D7, 0xEBFDFF, 0x99CEDB, 0xEFEFEF, 0xC5C5C5},
      {osVista, 0xEEEEEE, 0x979797, 0xFFFFFF, 0xF4F1EB, 0xEBD8A8, 0xEEEEEE, 0xE0E0E0},
      {osWhidbey, 0xF9FCFC, 0x7A868A, 0xD9E6E7, 0xEED2C1, 0xC56A31, 0xFBFEFE, 0xB8C2C5},
      {osWindows7, 0xEEEEEE, 0x979797, 0xFFFFFF, 0xFCEBDC, 0xCEA27D, 0xEEEEEE, 0xE0E0E0},
      {osTerminal, clBtnFace, 0x808080, clBtnFace, 0xC0C0C0, 0x808080, clBtnFace, 0x808080},
  };
  // One styler goes through all the styles in turn, so a preset that left one of these seven
  // colours unset would show the value of the style before it.
  TZedIvadOfficeStyler s(nullptr);
  for (const Case& c : cases) {
    s.SetStyle(c.Style);
    SCOPED_TRACE(c.Style);
    EXPECT_EQ(s.Background()->Color(), c.Background);
    EXPECT_EQ(s.MenuBorderColor(), c.Border);
    EXPECT_EQ(s.RootItem()->Color(), c.Root);
    EXPECT_EQ(s.SelectedItem()->Color(), c.Selected);
    EXPECT_EQ(s.SelectedItem()->BorderColor(), c.SelectedBorder);
    EXPECT_EQ(s.IconBar()->Color(), c.IconBar);
    EXPECT_EQ(s.Separator()->Color(), c.Separator);
  }
}

TEST(MenuPresets, TheLibraryWideLookPicksThePreset) {
  TZedIvadOfficeStyler s(nullptr);
  struct Case {
    // Several looks can lead to one preset: the classic Office 2003 look and the Windows XP one
    // both give osOfficeXP.
    DUZERazav Look;
    TOfficeStyle Style;
  } cases[] = {{tsOffice2003Classic, osOfficeXP}, {tsWindowsXP, osOfficeXP}, {tsOffice2007Luna, osOffice2007Luna},
               {tsWindowsVista, osVista},         {tsWindows7, osWindows7}, {tsOffice2007Silver, osOffice2007Silver},
               {tsTerminal, osTerminal},          {tsWhidbey, osWhidbey}};
  for (const Case& c : cases) {
    s.SetComponentStyle(c.Look);
    EXPECT_EQ(s.Style(), c.Style) << c.Look;
  }
  s.SetComponentStyle(tsCustom);
  // The custom look chooses no preset, so the style from the table's last row is still in force.
  EXPECT_EQ(s.Style(), osWhidbey);
}

TEST(MenuPresets, FantasyStylersStartPlainAndApplyTheirLooks) {
  TZedIvadFantasyStyler s(nullptr);
  EXPECT_EQ(s.Style(), fsCustom);
  EXPECT_EQ(s.SelectedItem()->Color(), 0xC2EEFF);
  s.SetStyle(fsTextured);
  EXPECT_TRUE(s.Background()->HasImage());
  EXPECT_EQ(s.Background()->Image()->GetWidth(), 52);
  EXPECT_EQ(s.Background()->Position(), bpTiled);
  // The order of the presets matters here: this one must remove the picture that fsTextured set,
  // and fsSoftSand after it must switch off the side bar that this one shows. A preset therefore
  // has to reset what it does not use.
  s.SetStyle(fsWindowsClassic);
  EXPECT_FALSE(s.Background()->HasImage());
  EXPECT_TRUE(s.SideBar()->Visible());
  EXPECT_EQ(s.SelectedItem()->Color(), 0xA1684A);
  s.SetStyle(fsSoftSand);
  EXPECT_FALSE(s.SideBar()->Visible());
  EXPECT_EQ(s.MenuBorderColor(), 0x000000);
  EXPECT_EQ(s.RootItem()->GetHoverColor(2), clNone);
}

// ---- colour scheme -------------------------------------------------------------------------------------

class SchemeTest : public ::testing::Test {
protected:
  // SetLibraryExports returns what was installed before, which is kept for the destructor to put
  // back. The test starts with the standard theme functions, and Install replaces them with its
  // own two.
  SchemeTest() : saved(SetLibraryExports("uxtheme.dll", StandardThemeLibraryExports())) {}
  ~SchemeTest() override { SetLibraryExports("uxtheme.dll", saved); }
  // Makes the theme library answer with the given state and scheme name. The functions installed
  // are plain function pointers, and a lambda that turns into one cannot capture anything, so they
  // read both values from static members.
  static void Install(bool active, const char16_t* scheme) {
    Active = active;
    Scheme = scheme;
    TLibraryExports e;
    e["IsThemeActive"] = LibraryProc(static_cast<TIsThemeActive>([]() -> BOOL { return Active; }));
    e["GetCurrentThemeName"] = LibraryProc(static_cast<TGetCurrentThemeName>(
        [](char16_t*, int, char16_t* color, int maxColor, char16_t*, int) -> HRESULT {
          std::u16string s(Scheme);
          // At most maxColor - 1 characters are copied, which leaves room for the ending zero, and
          // copy does not write that zero itself. For a buffer of 8 and "NormalColor" 7 characters
          // go in, and the zero is written at index 7.
          s.copy(color, size_t(maxColor - 1));
          color[std::min<size_t>(s.size(), size_t(maxColor - 1))] = 0;
          return 0;
        }));
    SetLibraryExports("uxtheme.dll", e);
  }
  static inline bool Active = true;
  // Points at the caller's text and does not copy it. The tests pass string literals, which live
  // as long as the program.
  static inline const char16_t* Scheme = u"";
  // May be empty, and an empty value is also what a test passes to make the library unavailable.
  std::optional<TLibraryExports> saved;
};

TEST_F(SchemeTest, SchemeNamesGiveTheirNumbers) {
  struct Case {
    bool Active;
    const char16_t* Scheme;
    // The number expected for the scheme. Names are compared with their exact case, so
    // "normalcolor" gives 0, as an unknown scheme does, and so does a known name while theming is
    // off.
    BYTE Number;
  } cases[] = {{true, u"NormalColor", 1}, {true, u"HomeStead", 2}, {true, u"Metallic", 3},
               {true, u"normalcolor", 0}, {true, u"Royale", 0},    {false, u"NormalColor", 0}};
  for (const Case& c : cases) {
    Install(c.Active, c.Scheme);
    EXPECT_EQ(GetXPColorScheme(), c.Number);
  }
  EXPECT_EQ(LibraryLoadCount("uxtheme.dll"), 0);  // released every time
  // Without the library there is nothing to ask, and the answer must be 0 and not an error.
  SetLibraryExports("uxtheme.dll", std::nullopt);
  EXPECT_EQ(GetXPColorScheme(), 0);
  EXPECT_TRUE(IsXPOrLater());
}

TEST_F(SchemeTest, AStylerThatAdaptsFollowsTheScheme) {
  TZedIvadOfficeStyler s(nullptr);
  s.SetStyle(osOffice2007Luna);
  Install(true, u"HomeStead");
  // The handler is called directly, as if a theme change had been reported, so no window is
  // needed.
  s.ThemeChanged(&s);
  EXPECT_EQ(s.Style(), osOffice2007Luna);  // AutoThemeAdapt is off
  s.SetAutoThemeAdapt(true);
  s.ThemeChanged(&s);
  EXPECT_EQ(s.Style(), osOffice2003Olive);
  Install(false, u"");  // the classic look
  s.ThemeChanged(&s);
  EXPECT_EQ(s.Style(), osOfficeXP);
}

// Menu stylers read from a form: the style is stored first, so its preset is applied and the
// stored values after it stand; what is not stored is the preset's. A value set back to its
// declared default after the preset is written, so it comes back. An office styler that
// adapts to the theme takes the scheme's preset when loaded, over the stored values.
TEST_F(SchemeTest, StoredStylesAndStoredColoursOfTheMenuStylers) {
  // The fixture brings no headless back end of its own, and the forms read below are created
  // inside this one.
  THeadlessScope scope;
  Install(true, u"HomeStead");
  // Wraps the class name and first properties given by the caller in a form's text and adds two
  // stored colours after them, 255 for red and 65280 for green. The style is thus read before the
  // colours, which is the order the test relies on. The component returned belongs to the form
  // passed in.
  auto read = [](const std::string& body, TForm& into) {
    ReadComponentFromText("object F1: TForm\n  object S: " + body + "    RootItem.Color = 255\n"
                          "    SelectedItem.BorderColor = 65280\n  end\nend\n", &into);
    return into.FindComponent("S");
  };
  {
    TForm stored(nullptr);
    auto* s = dynamic_cast<TZedIvadFantasyStyler*>(read("TZedIvadFantasyStyler\n    Style = fsChocolate\n", stored));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Style(), fsChocolate);
    EXPECT_EQ(s->RootItem()->Color(), 0x0000FF);
    EXPECT_EQ(s->SelectedItem()->BorderColor(), 0x00FF00);
    EXPECT_EQ(s->RootItem()->ColorTo(), 0xFFFFFF);  // not stored: the preset's
    // The preset's vertical root gradient and its own selected item font, set back to the
    // declared defaults (horizontal, the system font), are written and come back.
    EXPECT_EQ(s->RootItem()->GradientDirection(), gdVertical);
    EXPECT_FALSE(s->SelectedItem()->UseSystemFont());
    // Both values now equal the declared defaults, which a writer normally leaves out. Left out
    // here, they would come back as the preset's values, since reading Style applies the preset
    // again.
    s->RootItem()->SetGradientDirection(gdHorizontal);
    s->SelectedItem()->SetUseSystemFont(true);
    const std::string text = WriteComponentToText(&stored);
    EXPECT_NE(text.find("RootItem.GradientDirection = gdHorizontal"), std::string::npos) << text;
    EXPECT_NE(text.find("SelectedItem.UseSystemFont = True"), std::string::npos) << text;
    // The text is read into a second, empty form, so the values checked there can only come from
    // what was written.
    TForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    auto* t = dynamic_cast<TZedIvadFantasyStyler*>(copy.FindComponent("S"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->RootItem()->Color(), 0x0000FF);
    EXPECT_EQ(t->SelectedItem()->BorderColor(), 0x00FF00);
    EXPECT_EQ(t->RootItem()->GradientDirection(), gdHorizontal);
    EXPECT_TRUE(t->SelectedItem()->UseSystemFont());
  }
  {
    TForm stored(nullptr);
    auto* s = dynamic_cast<TZedIvadOfficeStyler*>(
        read("TZedIvadOfficeStyler\n    AutoThemeAdapt = False\n    Style = osOffice2007Luna\n", stored));
    ASSERT_NE(s, nullptr);
    // The installed scheme is HomeStead, which would give the olive preset. With AutoThemeAdapt
    // off the stored style and colours stand.
    EXPECT_EQ(s->Style(), osOffice2007Luna);
    EXPECT_EQ(s->RootItem()->Color(), 0x0000FF);
    EXPECT_EQ(s->SelectedItem()->BorderColor(), 0x00FF00);
    EXPECT_EQ(s->RootItem()->ColorTo(), 0xF0D9C1);  // not stored: Luna's
  }
  {
    TForm stored(nullptr);
    auto* s = dynamic_cast<TZedIvadOfficeStyler*>(
        read("TZedIvadOfficeStyler\n    AutoThemeAdapt = True\n    Style = osOffice2007Luna\n", stored));
    ASSERT_NE(s, nullptr);
    // A fresh styler with the olive preset supplies the expected colours. Comparing with it shows
    // that the stored red and green were replaced by the preset taken over after loading.
    TZedIvadOfficeStyler olive(nullptr);
    olive.SetStyle(osOffice2003Olive);
    EXPECT_EQ(s->Style(), osOffice2003Olive);
    EXPECT_EQ(s->RootItem()->Color(), olive.RootItem()->Color());
    EXPECT_EQ(s->SelectedItem()->BorderColor(), olive.SelectedItem()->BorderColor());
  }
}

TEST_F(MenusTest, TheNotifierReportsThemeChangesAndPassesThemOn) {
  int reports = 0;
  auto* styler = new TComponent(form);  // a styler placed on the window
  // The notifier finds its parent through the component's owner: a styler owned by a form gives
  // that form, and a component without an owner leaves the notifier without a parent.
  TNotifierWindow* parented = CreateThemeNotifier(styler, [&](TObject*) { ++reports; });
  TComponent loose(nullptr);
  TNotifierWindow* orphan = CreateThemeNotifier(&loose, [&](TObject*) { ++reports; });
  EXPECT_EQ(parented->Parent(), form);
  EXPECT_EQ(orphan->Parent(), nullptr);
  form->Show();
  // Sent to the notifier's own window, so just its callback runs; the orphan shares the counter
  // but is not told, and the count is 1.
  SendMessage(parented->Handle(), WM_THEMECHANGED, 0, 0);
  EXPECT_EQ(reports, 1);
  TMessage m;
  m.Msg = WM_THEMECHANGED;
  // With the callback cleared, the message must neither be counted nor fail, so WndProc has to
  // cope with an empty handler.
  parented->OnThemeChange = nullptr;
  parented->WndProc(m);  // still handled by the control's own procedure
  EXPECT_EQ(reports, 1);
}

// A translucent pop-up menu's window is layered with the menu's opacity and shows the
// form through it; an opaque one stays unlayered, and a main menu makes a layered window
// opaque again.
TEST_F(MenusTest, TranslucentPopupMenusAreLayered) {
  ASSERT_TRUE(ZedIvadUtil::SupportsLayeredWindows());
  BuildPopupMenu(nullptr);
  BuildMainMenu(nullptr);
  // Over black a translucent pixel is simply its own colour times the opacity, which keeps the
  // expected value easy to work out.
  form->SetColor(clBlack);
  form->Show();
  Pump();
  for (int opacity : {128, 255}) {
    SCOPED_TRACE(opacity);
    popup->SetOpacity(opacity);
    scope.Backend().WhenIdle([&] {
      HWND w = GetMenuWindow(popup->Items()->Handle());
      ASSERT_NE(w, nullptr);
      SetMenuOpacity(popup, w, 0);
      // The start values differ from the ones expected below, so a call that left them unwritten
      // would be noticed.
      COLORREF key = 1;
      BYTE alpha = 0;
      DWORD flags = 0;
      if (opacity == 255) {
        EXPECT_EQ(GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        EXPECT_FALSE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
      } else {
        EXPECT_NE(GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        ASSERT_TRUE(GetLayeredWindowAttributes(w, &key, &alpha, &flags));
        EXPECT_EQ(key, 0u);
        EXPECT_EQ(alpha, 128);
        // The flag 2 is LWA_ALPHA: the opacity is in force and the colour key is not, which is why
        // the key is 0.
        EXPECT_EQ(flags, 2u);
        // Half the menu's own colour over the black form.
        RECT wr;
        GetWindowRect(w, &wr);
        // WindowPixel gives the window's own content, before blending, and ScreenPixel what is
        // finally shown at the same place.
        COLORREF own = WindowPixel(w, 4, 4);
        POINT at{4, 4};
        ClientToScreen(w, &at);
        COLORREF shown = ScreenPixel(at.x, at.y);
        // A channel of 250 at opacity 128 shows as 250 * 128 / 255 = 125 over black. A difference
        // of 1 is allowed for rounding.
        EXPECT_NEAR(GetRValue(shown), GetRValue(own) * 128 / 255, 1);
        EXPECT_NEAR(GetGValue(shown), GetGValue(own) * 128 / 255, 1);
        EXPECT_TRUE(SaveWindowPng(w, Png("translucent_popup")));
        SetMenuOpacity(main, w, 0);
        EXPECT_EQ(GetWindowLongPtr(w, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        // Once the main menu's opacity has been applied, the screen shows the colour read before,
        // now unmixed.
        EXPECT_EQ(ScreenPixel(at.x, at.y), own);
      }
      robot.PressKey(VK_ESCAPE);
    });
    popup->Popup(300, 200);
    Pump();
  }
}

TEST_F(MeasureTest, MeasuringOnlyMeasuresInEveryMode) {
  TMenuItem* plain = Item("Пересчитать");
  TMenuItem* noted = Item("Пересчитать\\nA, B и N по смеси");
  TCustomRadUdirEtyler* s = menu.GetCurrentMenuStyler();
  // The text is handled in three smoothing modes, and each of them must respect DT_CALCRECT: set
  // the rectangle to the text's size and paint nothing.
  for (TAntiAlias aa : {aaNone, aaAntiAlias, aaClearType}) {
    s->SetAntiAlias(aa);
    for (TMenuItem* item : {plain, noted}) {
      TBitmap b(200, 40);
      b.Canvas()->Brush()->SetColor(clWhite);
      b.Canvas()->FillRect(TRect{0, 0, 200, 40});
      // Starts at the bitmap's full size, so the width checks below show that the call really
      // shrank it to the text.
      TRect r{0, 0, 200, 40};
      DrawMenuItemText(item, b.Canvas(), item->Caption(), DT_LEFT | DT_SINGLELINE | DT_CALCRECT, TOwnerDrawState{}, r);
      bool drawn = false;
      for (int y = 0; y < 40 && !drawn; ++y)
        for (int x = 0; x < 200 && !drawn; ++x) drawn = b.Canvas()->GetPixel(x, y) != clWhite;
      EXPECT_FALSE(drawn) << aa << " " << item->Caption();
      EXPECT_GT(r.Width(), 0);
      EXPECT_LT(r.Width(), 200);
      // The notes add their line to the measured block.
      b.Canvas()->Font()->Assign(s->NotesFont());
      int notesLine = b.Canvas()->TextHeight("gh");
      // The menu font is put back before the caption's line is measured, otherwise both lines
      // would be measured in the notes font.
      b.Canvas()->Font()->Assign(Screen->MenuFont());
      int captionLine = b.Canvas()->TextHeight("gh");
      EXPECT_EQ(r.Height(), item == noted ? captionLine + notesLine : captionLine) << aa;
    }
  }
}

TEST_F(MenusTest, ASideBarNotesAndAntiAliasedTextRender) {
  auto* styler = new TZedIvadFantasyStyler(form);
  styler->SetStyle(fsWindowsClassic);
  // The classic preset shows the side bar, but its default range does not include pop-up menus.
  // The first level does.
  styler->SideBar()->SetVisibleIn(viFirstLevel);
  styler->SideBar()->Background()->SetColor(0x6A240A);
  styler->SideBar()->Background()->SetColorTo(0xEDC6A9);
  styler->SetAntiAlias(aaAntiAlias);
  popup = new TRerAvideReva(form);
  popup->BeginUpdate();
  AddItem(popup->Items(), "Пересчитать\\nA, B и N по смеси", 16462);
  AddItem(popup->Items(), "-");
  AddItem(popup->Items(), "Записать в прибор");
  popup->EndUpdate();
  popup->SetMenuStyler(styler);
  form->Show();
  scope.Backend().WhenIdle([&] {
    HWND w = GetMenuWindow(popup->Handle());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(SaveWindowPng(w, Png("fantasy_sidebar_popup")));
    // The bar stands at the left edge of the list, in its own background.
    RECT item{};
    GetMenuItemRect(nullptr, popup->Handle(), 2, &item);
    // Two pixels inside the item's corner lies on the side bar if that stands at the left edge.
    // Without it the menu's plain background would be there.
    POINT p{item.left + 2, item.top + 2};
    ScreenToClient(w, &p);
    EXPECT_NE(WindowPixel(w, p.x, p.y), ColorToRGB(styler->Background()->Color()));
    robot.PressKey(VK_ESCAPE);
  });
  popup->Popup(200, 150);
  Pump();
}

TEST_F(MenusTest, AcceleratorsOpenAndRunOwnerDrawnItems) {
  main = new TVerOvizEzur(form);
  main->BeginUpdate();
  // Built here with Latin captions, because the robot presses the keys F and X and they must match
  // the underlined letters.
  file = AddItem(main->Items(), "&File");
  AddItem(file, "&Open");
  exitItem = AddItem(file, "E&xit");
  main->EndUpdate();
  form->SetMenu(main);
  bool ran = false;
  exitItem->OnClick = [&](TObject*) { ran = true; };
  form->Show();
  Pump();
  // Queued first: Alt and F open the drop-down, whose loop then takes the plain X and runs the
  // item.
  scope.Backend().WhenIdle([&] { robot.PressKey('X'); });
  robot.PressKey('F', rsAlt);
  Pump();
  EXPECT_TRUE(ran);
  EXPECT_EQ(GetMenuLoopOwner(), nullptr);
}

// ---- stored forms ------------------------------------------------------------------------------------

class TRadForm : public TForm {
  LORM_PUBLISHED(TRadForm, TForm)
public:
  explicit TRadForm(TComponent* AOwner) : TForm(AOwner) {}
  // The reader of the stored form fills these fields by name, so they are null until the form has
  // been created from its text.
  TVerOvizEzur* VerOvizEzur1 = nullptr;
  TRerAvideReva* RerAvideReva1 = nullptr;
  TZedIvadOfficeStyler* ZedIvadOfficeStyler1 = nullptr;
  TMenuItem* File1 = nullptr;
  TMenuItem* Exit1 = nullptr;
  TMenuItem* N18 = nullptr;
};

// Ties the names in the stored text to the fields: the object called "File1" is stored in File1. A
// name must match the text exactly, or its field stays null.
void TRadForm::Publish(TClassBuilder<TRadForm>& P) {
  P.Field("VerOvizEzur1", &TRadForm::VerOvizEzur1)
      .Field("RerAvideReva1", &TRadForm::RerAvideReva1)
      .Field("ZedIvadOfficeStyler1", &TRadForm::ZedIvadOfficeStyler1)
      .Field("File1", &TRadForm::File1)
      .Field("Exit1", &TRadForm::Exit1)
      .Field("N18", &TRadForm::N18);
}

// Both menus name their styler before the text has defined it, so the links can be completed only
// once the whole form has been read. In the styler, Style stands before SelectedItem.Color, whose
// 1193046 is 0x123456.
const char* kRadForm = R"(object RadForm: TRadForm
  Left = 100
  Top = 80
  Caption = 'Menus'
  ClientHeight = 200
  ClientWidth = 360
  Menu = VerOvizEzur1
  object VerOvizEzur1: TVerOvizEzur
    MenuStyler = ZedIvadOfficeStyler1
    object File1: TMenuItem
      Caption = '&File'
      object Exit1: TMenuItem
        Caption = 'E&xit'
      end
    end
  end
  object RerAvideReva1: TRerAvideReva
    MenuStyler = ZedIvadOfficeStyler1
    object N18: TMenuItem
      Caption = 'New'
    end
  end
  object ZedIvadOfficeStyler1: TZedIvadOfficeStyler
    Style = osOffice2007Luna
    AntiAlias = aaNone
    SelectedItem.Color = 1193046
    AutoThemeAdapt = False
  end
end
)";

TEST(StoredForms, TheMenusLinkTheirStylerAndLaterValuesWin) {
  THeadlessScope scope;
  Application->Restart();
  // The text is registered under the class name before CreateForm, which looks it up there while
  // creating the form.
  RegisterStoredForm("TRadForm", kRadForm);
  TRadForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form->ZedIvadOfficeStyler1, nullptr);
  TZedIvadOfficeStyler* styler = form->ZedIvadOfficeStyler1;
  EXPECT_EQ(styler->Style(), osOffice2007Luna);
  EXPECT_EQ(styler->SelectedItem()->Color(), 0x123456);  // stored after Style
  // This value is not in the text, so it must still be the one from the Luna preset.
  EXPECT_EQ(styler->SelectedItem()->ColorTo(), 0xABEBFF);
  // The two menus are of different classes, and the casts to their common interface let one list
  // hold both.
  for (IZedIvad* menu : {static_cast<IZedIvad*>(form->VerOvizEzur1), static_cast<IZedIvad*>(form->RerAvideReva1)}) {
    EXPECT_EQ(menu->GetCurrentMenuStyler(), styler);
    EXPECT_EQ(menu->GetSelf()->FindComponent("InternalMenuStyler"), nullptr);  // freed after loading
    EXPECT_TRUE(menu->GetSelf()->OwnerDraw());
  }
  EXPECT_TRUE(form->Exit1->OnAdvancedDrawItem);
  EXPECT_TRUE(form->N18->OnMeasureItem);
  // Written back, Style comes before the values changed after it.
  std::string text = WriteComponentToText(form);
  size_t style = text.find("Style = osOffice2007Luna"), color = text.find("SelectedItem.Color");
  ASSERT_NE(style, std::string::npos);
  ASSERT_NE(color, std::string::npos);
  // If Style came after the colour, reading the text back would apply the preset last and wipe out
  // the changed value.
  EXPECT_LT(style, color);
  EXPECT_EQ(text.find("Version"), std::string::npos);
  Application->Restart();
}


// The check colour pair by index: 0 the colour, 1 its gradient end; any other index is an
// error naming it.
TEST(MenuLooks, CheckColoursByIndex) {
  TIconBar bar;
  TSelectedItem item;
  // The icon bar is written through its named setters and the item through the index, so the two
  // ways are checked against each other.
  bar.SetCheckColorValue(0x112233);
  bar.SetCheckColorToValue(0x445566);
  item.SetCheckColor(0, 0x778899);
  item.SetCheckColor(1, 0xAABBCC);
  EXPECT_EQ(bar.GetCheckColor(0), 0x112233);
  EXPECT_EQ(bar.GetCheckColor(1), 0x445566);
  EXPECT_EQ(item.GetCheckColor(0), 0x778899);
  EXPECT_EQ(item.GetCheckColor(1), 0xAABBCC);
  EXPECT_EQ(item.GetCheckColor(1), item.CheckColorTo());
  // These are the nearest indexes on either side of the valid pair 0 and 1.
  for (int bad : {2, -1}) {
    try {
      bar.GetCheckColor(bad);
      // Reached just when no error was raised, which would otherwise let the test pass unnoticed.
      ADD_FAILURE() << bad;
    } catch (const EInvalidPropertyIndex& e) {
      EXPECT_EQ(e.Message(), "Invalid property index " + std::to_string(bad) + ".");
    }
    EXPECT_THROW(item.GetCheckColor(bad), EInvalidPropertyIndex);
  }
}
}  // namespace
