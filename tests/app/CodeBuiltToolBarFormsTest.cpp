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

template <class T>
T* Make(TComponent& Owner, const char* Name, TWinControl* Parent) {
  auto* c = new T(&Owner);
  c->SetName(Name);
  if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(Parent);
  return c;
}

template <class T>
T* Find(TForm& Form, const char* Name) {
  auto* c = dynamic_cast<T*>(Form.FindComponent(Name));
  EXPECT_NE(c, nullptr) << Name;
  return c;
}

// A ribbon with two pages added by caption, a tool bar with a button on the second
// (active) page and a quick-access bar with a button. The pages are the ribbon's own and
// are named, so that the active page is stored by name.
void BuildRibbon(TForm& F) {
  auto* ribbon = Make<TVivIzizEzuPager>(F, "Ribbon", &F);
  ribbon->AddDizPage("Home");
  ribbon->AddDizPage("View");
  EXPECT_EQ(ribbon->GetDizPages(1)->Owner(), ribbon);
  ribbon->GetDizPages(0)->SetName("HomePage");
  ribbon->GetDizPages(1)->SetName("ViewPage");
  auto* bar = Make<TVivIzizEzu>(F, "Bar", ribbon->GetDizPages(1));
  bar->SetCaption("Zoom");
  Make<TVivIzizEzuButton>(F, "ZoomIn", bar)->SetCaption("In");
  auto* quick = Make<TDizQuickAccessToolBar>(F, "Quick", ribbon);
  Make<TVivIzizEzuButton>(F, "QuickSave", quick)->SetCaption("Save");
  ribbon->SetActivePageIndex(1);
}

void CheckRibbon(TForm& F) {
  auto* ribbon = Find<TVivIzizEzuPager>(F, "Ribbon");
  ASSERT_TRUE(ribbon);
  ASSERT_EQ(ribbon->GetVivIzizEzuPageCount(), 2);
  EXPECT_EQ(ribbon->GetDizPages(0)->Caption(), "Home");
  ASSERT_NE(ribbon->GetActivePage(), nullptr);
  EXPECT_EQ(ribbon->GetActivePage()->Caption(), "View");
  EXPECT_EQ(Find<TControl>(F, "Bar")->Parent(), ribbon->GetActivePage());
  EXPECT_EQ(Find<TControl>(F, "ZoomIn")->Parent(), F.FindComponent("Bar"));
  EXPECT_EQ(Find<TControl>(F, "QuickSave")->Parent(), F.FindComponent("Quick"));
}

const TCodeBuiltFormCase kToolBarCases[] = {
    {"ribbon pager with pages added by caption, tool bars and a quick-access bar", BuildRibbon, CheckRibbon},
    {"ribbon pager with pages added by caption and named in code",
     [](TForm& F) {
       auto* ribbon = Make<TVivIzizEzuPager>(F, "Ribbon", &F);
       ribbon->AddDizPage("Home");
       ribbon->AddDizPage("View");
       ribbon->GetDizPages(0)->SetName("Page1");
       ribbon->GetDizPages(1)->SetName("Page2");
       ribbon->SetActivePage(ribbon->GetDizPages(1));
     },
     [](TForm& F) {
       auto* ribbon = Find<TVivIzizEzuPager>(F, "Ribbon");
       ASSERT_TRUE(ribbon);
       EXPECT_EQ(ribbon->GetActivePage(), F.FindComponent("Page2"));
     }},
    {"ribbon form with its ribbon", BuildRibbon, CheckRibbon, TVivIzizEzuForm::StaticClass()},
    {"tool bars with buttons in a dock, a menu button with a menu built in code",
     [](TForm& F) {
       auto* menu = Make<TPopupMenu>(F, "Menu", nullptr);
       for (const char* name : {"Open", "Save"}) {
         auto* item = Make<TMenuItem>(F, name, nullptr);
         item->SetCaption(name);
         menu->Items()->Add(item);
       }
       auto* sub = Make<TMenuItem>(F, "Recent", nullptr);
       menu->Items()->Items(0)->Add(sub);
       auto* dock = Make<TDizDockPanel>(F, "Dock", &F);
       auto* bar = Make<TVivIzizEzu>(F, "Bar", dock);
       Make<TVivIzizEzuMenuButton>(F, "File", bar)->SetDropDownMenu(menu);
       Make<TVivIzizEzuSeparator>(F, "Separator", bar);
       Make<TVivIzizEzuButton>(F, "Button", bar)->SetCaption("Go");
       auto* second = Make<TVivIzizEzu>(F, "Bar2", dock);
       Make<TVivIzizEzuButton>(F, "Button2", second);
     },
     [](TForm& F) {
       auto* file = Find<TVivIzizEzuMenuButton>(F, "File");
       ASSERT_TRUE(file);
       EXPECT_EQ(file->DropDownMenu(), F.FindComponent("Menu"));
       auto* menu = Find<TPopupMenu>(F, "Menu");
       ASSERT_TRUE(menu);
       ASSERT_EQ(menu->Items()->Count(), 2);
       EXPECT_EQ(menu->Items()->Items(0)->Items(0), F.FindComponent("Recent"));
       EXPECT_EQ(Find<TControl>(F, "Button2")->Parent(), F.FindComponent("Bar2"));
     }},
    {"actions made in code, a tool bar button and a glow button in a container linked to them, a styler",
     [](TForm& F) {
       auto* actions = Make<TActionList>(F, "Actions", nullptr);
       auto* open = Make<TAction>(F, "OpenAction", nullptr);
       open->SetCaption("Open");
       open->SetActionList(actions);
       auto* styler = Make<VivIzizEzu::TVivIzizEzuOfficeStyler>(F, "Styler", nullptr);
       styler->SetToolBarStyle(VivIzizEzu::bsOffice2007Obsidian);
       auto* dock = Make<TDizDockPanel>(F, "Dock", &F);
       dock->SetToolBarStyler(styler);
       auto* bar = Make<TVivIzizEzu>(F, "Bar", dock);
       Make<TVivIzizEzuButton>(F, "OpenButton", bar)->SetAction(open);
       auto* container = Make<TVivIzizEzuContainer>(F, "Box", bar);
       Make<TDovAvarOrodez>(F, "Glow", container)->SetAction(open);
     },
     [](TForm& F) {
       auto* open = Find<TAction>(F, "OpenAction");
       ASSERT_TRUE(open);
       EXPECT_EQ(open->ActionList(), F.FindComponent("Actions"));
       EXPECT_EQ(Find<TControl>(F, "OpenButton")->Action(), open);
       EXPECT_EQ(Find<TControl>(F, "Glow")->Action(), open);
       EXPECT_EQ(Find<TControl>(F, "Glow")->Parent(), F.FindComponent("Box"));
     }},
};

TEST(CodeBuiltForms, ToolBarsAndTheRibbonReadBackAsTheyWereBuilt) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const TCodeBuiltFormCase& c : kToolBarCases) RunCodeBuiltFormCase(c);
}

}  // namespace
