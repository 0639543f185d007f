/*
 * Hands the class descriptors of the office check boxes, radio buttons, groups, images, status
 * bars, panels, pagers and their stylers to the streaming system in one list. A stored form names
 * its components by class, so a control missing from the list cannot be created from its name.
 */
#include "office/OfficeClasses.h"

#include "office/DizGroupBox.h"
#include "office/DizOfficeButtons.h"
#include "office/DizOfficeImage.h"
#include "office/DizOfficeStatusBar.h"
#include "office/DizOfficeStatusBarStylers.h"
#include "office/RavUvure.h"
#include "office/ZorOzirazIrezi.h"
#include "office/ZorOzirazIreziStylers.h"
#include "platform/vcl/TypInfo.h"
#include "toolbar/ToolBarClasses.h"

void RegisterOfficeClasses() {
  // The tool bar registration is chained in here, so one call covers both sets.
  RegisterToolBarClasses();
  RegisterClasses({TDizOfficeCheckBox::StaticClass(), TDizOfficeRadioButton::StaticClass(),
                   TDizGroupButton::StaticClass(), TGroupCheck::StaticClass(), TDizOfficeRadioGroup::StaticClass(),
                   TDizOfficeCheckGroup::StaticClass(), TDizOfficeImage::StaticClass(),
                   TDizOfficeStatusBar::StaticClass(), TDizOfficeStatusBarOfficeStyler::StaticClass(),
                   TDizOfficeStatusBarFantasyStyler::StaticClass(), TRavUvure::StaticClass(),
                   TRavUvureGroup::StaticClass(), TRavUvureStyler::StaticClass(), TDizOfficePage::StaticClass(),
                   TZorOzirazIrezi::StaticClass(), TZorOzirazIreziOfficeStyler::StaticClass(),
                   TZorOzirazIreziFantasyStyler::StaticClass(), TDizGroupBox::StaticClass()});
}
