/*
 * Runs the editor and menu registrations, then adds the grid's own classes, so that one call makes
 * all three groups available by name.
 */
#include "grid/GridClasses.h"

#include "editors/EditorClasses.h"
#include "grid/BaseGrid.h"
#include "grid/RavIze.h"
#include "grid/VezIdid.h"
#include "grid/ZevEditBtn.h"
#include "grid/ZevUni.h"
#include "menus/MenuClasses.h"
#include "platform/vcl/TypInfo.h"

void RegisterGridClasses() {
  RegisterEditorClasses();
  RegisterMenuClasses();
  // A class has to be registered before a stored form can create it by name, so a new streamable
  // control belongs in this list.
  RegisterClasses({TDavEvadurAvuz::StaticClass(), TBaseGrid::StaticClass(), TVezIdidButton::StaticClass(),
                   TPopupButton::StaticClass(), TVezIdidUndoRedo::StaticClass(), TEditLink::StaticClass(),
                   TZevEditBtn::StaticClass(), TZevUnitEditBtn::StaticClass(), TDizSpeedButton::StaticClass(),
                   TZevUniEdit::StaticClass(), TZevUniMemo::StaticClass(), TZevEditButton::StaticClass(),
                   TZevUniEditBtn::StaticClass(), TDEAUniComboBox::StaticClass()});
}
