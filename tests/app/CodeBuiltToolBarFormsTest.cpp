// Tool bars and the ribbon built in code go through a stored form and back
// (CodeBuiltForms.h): the ribbon pager with pages added by caption, its tool bars and
// quick-access bar, the ribbon form, tool bars with buttons in a dock with a menu, and
// actions linked to a tool bar button and to a glow button in a container.
#include "tests/app/CodeBuiltForms.h"

#include <type_traits>

#include "app/LibraryClasses.h"
#include "platform/backend/Headless.h"
#include "menus/DovAvarOrodez.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Menus.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace {

using VivIzizEzu::TDizPage;
using VivIzizEzu::TVivIzizEzuPager;

// A ribbon with two pages added by caption, a tool bar with a button on the second
// (active) page and a quick-access bar with a button. The pages are the ribbon's own and
// are named, so that the active page is stored by name.
void BuildRibbon(TForm& F) {
  auto* ribbon = CodeBuiltMake<TVivIzizEzuPager>(F, "Ribbon", &F);
  ribbon->AddDizPage("Home");
  ribbon->AddDizPage("View");
  // The case relies on this: the ribbon, not the form, owns its pages here, while the copy's
  // reader gives them to the form.
  EXPECT_EQ(ribbon->GetDizPages(1)->Owner(), ribbon);
  ribbon->GetDizPages(0)->SetName("HomePage");
  ribbon->GetDizPages(1)->SetName("ViewPage");
  // The bar's parent is a page but its owner is the form, so the check can look it up by name on
  // the form whatever it sits on.
  auto* bar = CodeBuiltMake<TVivIzizEzu>(F, "Bar", ribbon->GetDizPages(1));
  bar->SetCaption("Zoom");
  CodeBuiltMake<TVivIzizEzuButton>(F, "ZoomIn", bar)->SetCaption("In");
  auto* quick = CodeBuiltMake<TDizQuickAccessToolBar>(F, "Quick", ribbon);
  CodeBuiltMake<TVivIzizEzuButton>(F, "QuickSave", quick)->SetCaption("Save");
  // Index 1 is ViewPage. With the second page active, a copy that merely showed its first page
  // would fail the check.
  ribbon->SetActivePageIndex(1);
}

// Runs on the form read back from text, for a plain form and for the ribbon form alike. A failed
// ASSERT leaves only this function, before a null pointer is used; the runner then goes on to the
// binary form.
void CheckRibbon(TForm& F) {
  auto* ribbon = CodeBuiltFind<TVivIzizEzuPager>(F, "Ribbon");
  ASSERT_TRUE(ribbon);
  ASSERT_EQ(ribbon->GetVivIzizEzuPageCount(), 2);
  EXPECT_EQ(ribbon->GetDizPages(0)->Caption(), "Home");
  ASSERT_NE(ribbon->GetActivePage(), nullptr);
  EXPECT_EQ(ribbon->GetActivePage()->Caption(), "View");
  // The active page was just shown to be the one captioned View, so this puts the bar on the right
  // page and not just on some page.
  EXPECT_EQ(CodeBuiltFind<TControl>(F, "Bar")->Parent(), ribbon->GetActivePage());
  EXPECT_EQ(CodeBuiltFind<TControl>(F, "ZoomIn")->Parent(), F.FindComponent("Bar"));
  EXPECT_EQ(CodeBuiltFind<TControl>(F, "QuickSave")->Parent(), F.FindComponent("Quick"));
}

// Each row runs twice, on a form without an owner and on one with an owner, and its text names the
// row in failure messages. A row without a fourth value uses TForm.
const TCodeBuiltFormCase kToolBarCases[] = {
    {"ribbon pager with pages added by caption, tool bars and a quick-access bar", BuildRibbon, CheckRibbon},
    {"ribbon pager with pages added by caption and named in code",
     [](TForm& F) {
       auto* ribbon = CodeBuiltMake<TVivIzizEzuPager>(F, "Ribbon", &F);
       ribbon->AddDizPage("Home");
       ribbon->AddDizPage("View");
       ribbon->GetDizPages(0)->SetName("Page1");
       ribbon->GetDizPages(1)->SetName("Page2");
       // The active page is set by pointer here, where BuildRibbon sets it by index. The check
       // compares it with the form's component Page2, so the page must have come back owned by the
       // form.
       ribbon->SetActivePage(ribbon->GetDizPages(1));
     },
     [](TForm& F) {
       auto* ribbon = CodeBuiltFind<TVivIzizEzuPager>(F, "Ribbon");
       ASSERT_TRUE(ribbon);
       EXPECT_EQ(ribbon->GetActivePage(), F.FindComponent("Page2"));
     }},
    {"ribbon form with its ribbon", BuildRibbon, CheckRibbon, TVivIzizEzuForm::StaticClass()},
    {"tool bars with buttons in a dock, a menu button with a menu built in code",
     [](TForm& F) {
       // Menus, menu items and actions are not controls: CodeBuiltMake skips SetParent for them,
       // so their null parent goes unused.
       auto* menu = CodeBuiltMake<TPopupMenu>(F, "Menu", nullptr);
       for (const char* name : {"Open", "Save"}) {
         auto* item = CodeBuiltMake<TMenuItem>(F, name, nullptr);
         item->SetCaption(name);
         menu->Items()->Add(item);
       }
       // Recent hangs under Open, the first item, to cover a nested item. The form owns it like
       // the others, so it is found by name at its depth.
       auto* sub = CodeBuiltMake<TMenuItem>(F, "Recent", nullptr);
       menu->Items()->Items(0)->Add(sub);
       auto* dock = CodeBuiltMake<TDizDockPanel>(F, "Dock", &F);
       auto* bar = CodeBuiltMake<TVivIzizEzu>(F, "Bar", dock);
       CodeBuiltMake<TVivIzizEzuMenuButton>(F, "File", bar)->SetDropDownMenu(menu);
       CodeBuiltMake<TVivIzizEzuSeparator>(F, "Separator", bar);
       CodeBuiltMake<TVivIzizEzuButton>(F, "Button", bar)->SetCaption("Go");
       // A second bar in the same dock shows whether each button returns to its own bar: Button2
       // must come back on Bar2.
       auto* second = CodeBuiltMake<TVivIzizEzu>(F, "Bar2", dock);
       CodeBuiltMake<TVivIzizEzuButton>(F, "Button2", second);
     },
     [](TForm& F) {
       auto* file = CodeBuiltFind<TVivIzizEzuMenuButton>(F, "File");
       ASSERT_TRUE(file);
       // Compared by identity with the copy's own menu, so a reference still leading to the built
       // form's menu would fail.
       EXPECT_EQ(file->DropDownMenu(), F.FindComponent("Menu"));
       auto* menu = CodeBuiltFind<TPopupMenu>(F, "Menu");
       ASSERT_TRUE(menu);
       ASSERT_EQ(menu->Items()->Count(), 2);
       EXPECT_EQ(menu->Items()->Items(0)->Items(0), F.FindComponent("Recent"));
       EXPECT_EQ(CodeBuiltFind<TControl>(F, "Button2")->Parent(), F.FindComponent("Bar2"));
     }},
    {"actions made in code, a tool bar button and a glow button in a container linked to them, a styler",
     [](TForm& F) {
       auto* actions = CodeBuiltMake<TActionList>(F, "Actions", nullptr);
       auto* open = CodeBuiltMake<TAction>(F, "OpenAction", nullptr);
       open->SetCaption("Open");
       // The form owns the action; its place in the list is a separate link, which the check
       // follows through ActionList.
       open->SetActionList(actions);
       auto* styler = CodeBuiltMake<VivIzizEzu::TVivIzizEzuOfficeStyler>(F, "Styler", nullptr);
       // The check does not look at the styler; its style and its link to the dock are left to the
       // comparison of the two writings.
       styler->SetToolBarStyle(VivIzizEzu::bsOffice2007Obsidian);
       auto* dock = CodeBuiltMake<TDizDockPanel>(F, "Dock", &F);
       dock->SetToolBarStyler(styler);
       auto* bar = CodeBuiltMake<TVivIzizEzu>(F, "Bar", dock);
       CodeBuiltMake<TVivIzizEzuButton>(F, "OpenButton", bar)->SetAction(open);
       auto* container = CodeBuiltMake<TVivIzizEzuContainer>(F, "Box", bar);
       // The same action as the tool bar button's, but on a control one level deeper, inside a
       // container on the bar. Both links must lead to the one action of the copy.
       CodeBuiltMake<TDovAvarOrodez>(F, "Glow", container)->SetAction(open);
     },
     [](TForm& F) {
       auto* open = CodeBuiltFind<TAction>(F, "OpenAction");
       ASSERT_TRUE(open);
       EXPECT_EQ(open->ActionList(), F.FindComponent("Actions"));
       EXPECT_EQ(CodeBuiltFind<TControl>(F, "OpenButton")->Action(), open);
       EXPECT_EQ(CodeBuiltFind<TControl>(F, "Glow")->Action(), open);
       EXPECT_EQ(CodeBuiltFind<TControl>(F, "Glow")->Parent(), F.FindComponent("Box"));
     }},
};

// The headless scope comes first and lasts for the whole test, as the cases create controls. The
// classes are registered before any case runs because the reader makes components from the class
// names in the stored form.
TEST(CodeBuiltForms, ToolBarsAndTheRibbonReadBackAsTheyWereBuilt) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const TCodeBuiltFormCase& c : kToolBarCases) RunCodeBuiltFormCase(c);
}

}  // namespace
