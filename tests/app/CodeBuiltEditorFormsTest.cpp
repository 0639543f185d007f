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

// Each case pairs a lambda that builds a component on a form with one that looks it up by name on
// the form read back. The two share no pointers, so the name given to CodeBuiltMake must match the
// one given to CodeBuiltFind.
const TCodeBuiltFormCase kEditorCases[] = {
    {"drop-down with buttons on its header and footer strips",
     [](TForm& F) {
       auto* drop = CodeBuiltMake<TDizDropDown>(F, "Drop", &F);
       drop->DropDownHeader()->Buttons()->Add()->SetCaption("All");
       drop->DropDownHeader()->Buttons()->Add()->SetCaption("None");
       TFooterButton* ok = drop->DropDownFooter()->Buttons()->Add();
       ok->SetCaption("OK");
       ok->SetModalResult(1);
     },
     [](TForm& F) {
       auto* drop = CodeBuiltFind<TDizDropDown>(F, "Drop");
       // A failed ASSERT returns from this lambda only, which keeps the lines below from using a
       // null pointer; the count checks guard the indexed reads in the same way.
       ASSERT_TRUE(drop);
       ASSERT_EQ(drop->DropDownHeader()->Buttons()->Count(), 2);
       ASSERT_EQ(drop->DropDownFooter()->Buttons()->Count(), 1);
       // Items gives a type without ModalResult, hence the cast. It is unchecked and relies on the
       // footer's collection holding TFooterButton objects, the type its Add returns above.
       EXPECT_EQ(static_cast<TFooterButton*>(drop->DropDownFooter()->Buttons()->Items(0))->ModalResult(), 1);
     }},
    {"multi-column drop-down with its columns and rows",
     [](TForm& F) {
       auto* drop = CodeBuiltMake<TDizMultiColumnDropDown>(F, "Multi", &F);
       drop->Columns()->Add()->Header = "Name";
       drop->Columns()->Add()->Header = "Value";
       TDropDownItem* row = drop->Items()->Add();
       // A row's texts follow the order of the columns: entry 0 belongs under Name and entry 1
       // under Value, so Get(1) below must give 101.3.
       row->Text()->Add("Pressure");
       row->Text()->Add("101.3");
     },
     [](TForm& F) {
       auto* drop = CodeBuiltFind<TDizMultiColumnDropDown>(F, "Multi");
       ASSERT_TRUE(drop);
       ASSERT_EQ(drop->Columns()->Count(), 2);
       ASSERT_EQ(drop->Items()->Count(), 1);
       EXPECT_EQ(static_cast<TDropDownItem*>(drop->Items()->Items(0))->Text()->Get(1), "101.3");
     }},
    {"button panel with its buttons",
     [](TForm& F) {
       auto* panel = CodeBuiltMake<TDizButtonPanel>(F, "Buttons", &F);
       panel->Buttons()->Add()->Caption = "7";
       panel->Buttons()->Add()->Caption = "8";
     },
     [](TForm& F) {
       auto* panel = CodeBuiltFind<TDizButtonPanel>(F, "Buttons");
       ASSERT_TRUE(panel);
       ASSERT_EQ(panel->Buttons()->Count(), 2);
       // Reading the second button checks order as well as content: had the two been swapped, the
       // caption here would be 7.
       EXPECT_EQ(panel->Buttons()->GetItem(1)->Caption, "8");
     }},
    {"grid sized in code with its column headers",
     [](TForm& F) {
       auto* grid = CodeBuiltMake<TDavEvadurAvuz>(F, "Grid", &F);
       grid->SetColCountEx(3);
       grid->SetRowCountEx(4);
       // The blank first header holds a place of its own. If storing dropped it, the count would
       // be 2 and Temperature would move from index 2 to 1.
       for (const char* h : {"", "Pressure", "Temperature"}) grid->ColumnHeaders()->Add(h);
     },
     [](TForm& F) {
       auto* grid = CodeBuiltFind<TDavEvadurAvuz>(F, "Grid");
       ASSERT_TRUE(grid);
       EXPECT_EQ(grid->GetColCountEx(), 3);
       ASSERT_EQ(grid->ColumnHeaders()->Count(), 3);
       EXPECT_EQ(grid->ColumnHeaders()->Get(2), "Temperature");
     }},
};

TEST(CodeBuiltForms, DropDownsAndTheGridReadBackAsTheyWereBuilt) {
  // The scope lasts for the whole loop, and the classes are registered once, before any case
  // builds a form or reads one back.
  THeadlessScope scope;
  RegisterLibraryClasses();
  for (const TCodeBuiltFormCase& c : kEditorCases) RunCodeBuiltFormCase(c);
}

}  // namespace
