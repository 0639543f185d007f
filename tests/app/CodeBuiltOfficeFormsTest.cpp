// Office controls built in code go through a stored form and back (CodeBuiltForms.h): the
// office pager with pages added by caption, the panels group with panels it adds, the
// status bar with its panels, the radio and check groups with their items.
#include "tests/app/CodeBuiltForms.h"

#include "app/LibraryClasses.h"
#include "office/DizOfficeButtons.h"
#include "office/DizOfficeStatusBar.h"
#include "office/RavUvure.h"
#include "office/ZorOzirazIrezi.h"
#include "platform/backend/Headless.h"

namespace {

const TCodeBuiltFormCase kOfficeCases[] = {
    // Pages added by caption are the pager's own and have no name: they are written as
    // the pager's children and read back owned by the form; having no name, none can be
    // named as the active page.
    {"office pager with pages added by caption",
     [](TForm& F) {
       auto* pager = CodeBuiltMake<TZorOzirazIrezi>(F, "Pager", &F);
       pager->AddDizPage("One");
       pager->AddDizPage("Two");
       EXPECT_EQ(pager->GetDizPages(1)->Owner(), pager);
       CodeBuiltMake<TDizOfficeCheckBox>(F, "Check", pager->GetDizPages(1));
     },
     [](TForm& F) {
       auto* pager = CodeBuiltFind<TZorOzirazIrezi>(F, "Pager");
       ASSERT_TRUE(pager);
       ASSERT_EQ(pager->GetDizOfficePageCount(), 2);
       EXPECT_EQ(pager->GetDizPages(0)->Caption(), "One");
       EXPECT_EQ(pager->GetDizPages(1)->Caption(), "Two");
       EXPECT_EQ(CodeBuiltFind<TControl>(F, "Check")->Parent(), pager->GetDizPages(1));
     }},
    {"office pager with pages added by caption and named in code",
     [](TForm& F) {
       auto* pager = CodeBuiltMake<TZorOzirazIrezi>(F, "Pager", &F);
       pager->AddDizPage("One");
       pager->AddDizPage("Two");
       pager->GetDizPages(0)->SetName("Page1");
       pager->GetDizPages(1)->SetName("Page2");
       pager->SetActivePage(pager->GetDizPages(1));
     },
     [](TForm& F) {
       auto* pager = CodeBuiltFind<TZorOzirazIrezi>(F, "Pager");
       ASSERT_TRUE(pager);
       EXPECT_EQ(pager->ActivePage(), F.FindComponent("Page2"));
       EXPECT_EQ(pager->GetDizOfficePageCount(), 2);
     }},
    {"office pager without a name",
     [](TForm& F) {
       auto* pager = new TZorOzirazIrezi(&F);
       pager->SetParent(&F);
       pager->AddDizPage("One");
       pager->AddDizPage("Two");
     },
     nullptr},
    {"panels group with panels it adds",
     [](TForm& F) {
       auto* group = CodeBuiltMake<TRavUvureGroup>(F, "Group", &F);
       group->AddPanel()->SetText("first");
       group->AppendPanel()->SetText("second");
       EXPECT_EQ(group->Panels(1)->Owner(), group);
     },
     [](TForm& F) {
       auto* group = CodeBuiltFind<TRavUvureGroup>(F, "Group");
       ASSERT_TRUE(group);
       ASSERT_EQ(group->PanelCount(), 2);
       EXPECT_EQ(group->Panels(0)->Text(), "first");
       EXPECT_EQ(group->Panels(1)->Text(), "second");
     }},
    {"status bar with its panels",
     [](TForm& F) {
       auto* bar = CodeBuiltMake<TDizOfficeStatusBar>(F, "Status", &F);
       bar->Panels()->Add()->SetText("Ready");
       bar->Panels()->Add()->SetText("Line 1");
     },
     [](TForm& F) {
       auto* bar = CodeBuiltFind<TDizOfficeStatusBar>(F, "Status");
       ASSERT_TRUE(bar);
       ASSERT_EQ(bar->Panels()->Count(), 2);
       EXPECT_EQ(bar->Panels()->Items(1)->Text(), "Line 1");
     }},
    {"radio and check groups with items added in code",
     [](TForm& F) {
       auto* radio = CodeBuiltMake<TDizOfficeRadioGroup>(F, "Radio", &F);
       radio->Items()->Add("First");
       radio->Items()->Add("Second");
       radio->SetItemIndex(1);
       auto* check = CodeBuiltMake<TDizOfficeCheckGroup>(F, "Checks", &F);
       check->Items()->Add("A");
       check->Items()->Add("B");
     },
     [](TForm& F) {
       auto* radio = CodeBuiltFind<TDizOfficeRadioGroup>(F, "Radio");
       auto* check = CodeBuiltFind<TDizOfficeCheckGroup>(F, "Checks");
       ASSERT_TRUE(radio && check);
       EXPECT_EQ(radio->Items()->Count(), 2);
       EXPECT_EQ(radio->ItemIndex(), 1);
       // The items are made again from the list (the check marks are not stored).
       ASSERT_EQ(check->Items()->Count(), 2);
       EXPECT_FALSE(check->GetChecked(1));
     }},
};

TEST(CodeBuiltForms, OfficeControlsReadBackAsTheyWereBuilt) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const TCodeBuiltFormCase& c : kOfficeCases) RunCodeBuiltFormCase(c);
}

}  // namespace
