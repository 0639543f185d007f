// Ribbon pages, tool bars and their buttons for the sweeps over the library, apart from the
// office headers (their picture position names clash with the tool bar's in one source).
// Everything is owned by the form, as a stored form's parts are.
#include "platform/vcl/Forms.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuPager.h"

// Two buttons and a separator on a tool bar.
void TeardownAddToolBarButtons(TControl* Bar, TForm* Form) {
  auto* bar = static_cast<TWinControl*>(Bar);
  for (const char* caption : {"Открыть", "Сохранить"}) {
    auto* button = new TVivIzizEzuButton(Form);
    button->SetCaption(caption);
    button->SetParent(bar);
  }
  (new TVivIzizEzuSeparator(Form))->SetParent(bar);
}

// A tool bar with its buttons in a dock panel.
void TeardownAddDockedToolBar(TControl* Dock, TForm* Form) {
  auto* bar = new TVivIzizEzu(Form);
  bar->SetCaption("Файл");
  bar->SetParent(static_cast<TWinControl*>(Dock));
  TeardownAddToolBarButtons(bar, Form);
}

// Three pages added through the pager, the second active with a tool bar on it, and a
// quick-access bar with a button.
void TeardownAddRibbonPages(TControl* Pager, TForm* Form) {
  auto* pager = static_cast<TVivIzizEzuPager*>(Pager);
  for (const char* caption : {"Главная", "Вид", "Сервис"}) {
    auto* page = new TDizPage(Form);
    page->SetCaption(caption);
    pager->AddDizPage(page);
  }
  auto* bar = new TVivIzizEzu(Form);
  bar->SetCaption("Масштаб");
  bar->SetParent(pager->GetDizPages(1));
  TeardownAddToolBarButtons(bar, Form);
  auto* quick = new TDizQuickAccessToolBar(Form);
  quick->SetParent(pager);
  auto* save = new TVivIzizEzuButton(Form);
  save->SetCaption("Сохранить");
  save->SetParent(quick);
  pager->SetActivePageIndex(1);
}
