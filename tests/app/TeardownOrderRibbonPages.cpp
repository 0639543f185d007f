// Ribbon pages for the teardown-order test, apart from the office headers (their picture
// position names clash with the tool bar's in one source).
#include "platform/vcl/Forms.h"
#include "toolbar/VivIzizEzuPager.h"

// Three pages owned by the form (as a stored form's are), added through the pager, the
// second active.
void TeardownAddRibbonPages(TControl* Pager, TForm* Form) {
  auto* pager = static_cast<TVivIzizEzuPager*>(Pager);
  for (const char* caption : {"Главная", "Вид", "Сервис"}) {
    auto* page = new TDizPage(Form);
    page->SetCaption(caption);
    pager->AddDizPage(page);
  }
  pager->SetActivePageIndex(1);
}
