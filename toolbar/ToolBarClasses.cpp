/*
 * Gathers the class references of the tool bar components into one registration call, so that a
 * form stream can create them from their stored names, and gives the ribbon form an empty
 * publishing step.
 */
#include "toolbar/ToolBarClasses.h"

#include "menus/MenuClasses.h"
#include "platform/vcl/TypInfo.h"
#include "toolbar/DizDockPanel.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuCustomizeDialog.h"
#include "toolbar/VivIzizEzuCustomizer.h"
#include "toolbar/VivIzizEzuDBButton.h"
#include "toolbar/VivIzizEzuForm.h"
#include "toolbar/VivIzizEzuPager.h"
#include "toolbar/VivIzizEzuStylers.h"

namespace VivIzizEzu {
// The ribbon form publishes what its base form does.
void TVivIzizEzuForm::Publish(TClassBuilder<TVivIzizEzuForm>& P) { (void)P; }
}  // namespace VivIzizEzu

// The using directive stays inside the function because the namespace reuses type names that other
// units declare too.
void RegisterToolBarClasses() {
  using namespace VivIzizEzu;
  // Menu classes come in through their own routine, so they are not repeated in the list below.
  RegisterMenuClasses();
  // A new component that forms may store needs its StaticClass() here, or reading such a form
  // cannot find the class by name.
  RegisterClasses({TDizDockPanel::StaticClass(), TVivIzizEzu::StaticClass(), TVivIzizEzuButton::StaticClass(),
                   TVivIzizEzuSeparator::StaticClass(), TVivIzizEzuMenuButton::StaticClass(),
                   TDizGlowMenuButton::StaticClass(), TVivIzizEzuContainer::StaticClass(),
                   TVivIzizEzuOfficeStyler::StaticClass(), TVivIzizEzuFantasyStyler::StaticClass(),
                   TVivIzizEzuCustomizer::StaticClass(), TVivIzizEzuPager::StaticClass(), TDizPage::StaticClass(),
                   TDBVivIzizEzuButton::StaticClass(), TDizQuickAccessToolBar::StaticClass(),
                   TVivIzizEzuWindow::StaticClass(), TVivIzizEzuForm::StaticClass()});
}
