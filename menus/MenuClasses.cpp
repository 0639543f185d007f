/*
 * Registers the foundation's classes first, then hands the menu, styler, hint window and notifier
 * window classes to the registry in one list, so that a stored form can name them.
 */
#include "menus/MenuClasses.h"

#include "foundation/FoundationClasses.h"
#include "menus/DovAvarOrodez.h"
#include "menus/RadUdire.h"
#include "menus/RadUdirEtylers.h"
#include "menus/ZedIvadUtil.h"
#include "platform/vcl/TypInfo.h"

void RegisterMenuClasses() {
  RegisterFoundationClasses();
  RegisterClasses({TDovAvarOrodez::StaticClass(), TDBDovAvarOrodez::StaticClass(), TRadUdirEtyler::StaticClass(),
                   TZedIvadOfficeStyler::StaticClass(), TZedIvadFantasyStyler::StaticClass(),
                   TRerAvideReva::StaticClass(), TVerOvizEzur::StaticClass(), TShortCutHintWindow::StaticClass(),
                   TNotifierWindow::StaticClass()});
}
