// Drop-downs and the grid built in code go through a stored form and back
// (CodeBuiltForms.h): the drop-down with buttons on its header and footer strips, the
// multi-column drop-down with its columns and rows, the button panel with its buttons and
// the grid with its column headers.
#include "tests/app/CodeBuiltForms.h"

#include "app/LibraryClasses.h"
#include "editors/DizButtonPanel.h"
#include "editors/DizDropDownEditor.h"
#include "editors/DizDropDownStrips.h"
#include "editors/DizMultiColumnDropDown.h"
#include "grid/VezIdid.h"
#include "platform/backend/Headless.h"

namespace {

using namespace DizDropDown;

template <class T>
T* Make(TForm& Form, const char* Name) {
  auto* c = new T(&Form);
  c->SetName(Name);
  c->SetParent(&Form);
  return c;
}

template <class T>
T* Find(TForm& Form, const char* Name) {
  auto* c = dynamic_cast<T*>(Form.FindComponent(Name));
  EXPECT_NE(c, nullptr) << Name;
  return c;
}

const TCodeBuiltFormCase kEditorCases[] = {
    {"drop-down with buttons on its header and footer strips",
     [](TForm& F) {
       auto* drop = Make<TDizDropDown>(F, "Drop");
       drop->DropDownHeader()->Buttons()->Add()->SetCaption("All");
       drop->DropDownHeader()->Buttons()->Add()->SetCaption("None");
       TFooterButton* ok = drop->DropDownFooter()->Buttons()->Add();
       ok->SetCaption("OK");
       ok->SetModalResult(1);
     },
     [](TForm& F) {
       auto* drop = Find<TDizDropDown>(F, "Drop");
       ASSERT_TRUE(drop);
       ASSERT_EQ(drop->DropDownHeader()->Buttons()->Count(), 2);
       ASSERT_EQ(drop->DropDownFooter()->Buttons()->Count(), 1);
       EXPECT_EQ(static_cast<TFooterButton*>(drop->DropDownFooter()->Buttons()->Items(0))->ModalResult(), 1);
     }},
    {"multi-column drop-down with its columns and rows",
     [](TForm& F) {
       auto* drop = Make<TDizMultiColumnDropDown>(F, "Multi");
       drop->Columns()->Add()->Header = "Name";
       drop->Columns()->Add()->Header = "Value";
       TDropDownItem* row = drop->Items()->Add();
       row->Text()->Add("Pressure");
       row->Text()->Add("101.3");
     },
     [](TForm& F) {
       auto* drop = Find<TDizMultiColumnDropDown>(F, "Multi");
       ASSERT_TRUE(drop);
       ASSERT_EQ(drop->Columns()->Count(), 2);
       ASSERT_EQ(drop->Items()->Count(), 1);
       EXPECT_EQ(static_cast<TDropDownItem*>(drop->Items()->Items(0))->Text()->Get(1), "101.3");
     }},
    {"button panel with its buttons",
     [](TForm& F) {
       auto* panel = Make<TDizButtonPanel>(F, "Buttons");
       panel->Buttons()->Add()->Caption = "7";
       panel->Buttons()->Add()->Caption = "8";
     },
     [](TForm& F) {
       auto* panel = Find<TDizButtonPanel>(F, "Buttons");
       ASSERT_TRUE(panel);
       ASSERT_EQ(panel->Buttons()->Count(), 2);
       EXPECT_EQ(panel->Buttons()->GetItem(1)->Caption, "8");
     }},
    {"grid sized in code with its column headers",
     [](TForm& F) {
       auto* grid = Make<TDavEvadurAvuz>(F, "Grid");
       grid->SetColCountEx(3);
       grid->SetRowCountEx(4);
       for (const char* h : {"", "Pressure", "Temperature"}) grid->ColumnHeaders()->Add(h);
     },
     [](TForm& F) {
       auto* grid = Find<TDavEvadurAvuz>(F, "Grid");
       ASSERT_TRUE(grid);
       EXPECT_EQ(grid->GetColCountEx(), 3);
       ASSERT_EQ(grid->ColumnHeaders()->Count(), 3);
       EXPECT_EQ(grid->ColumnHeaders()->Get(2), "Temperature");
     }},
};

TEST(CodeBuiltForms, DropDownsAndTheGridReadBackAsTheyWereBuilt) {
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const TCodeBuiltFormCase& c : kEditorCases) RunCodeBuiltFormCase(c);
}

}  // namespace
