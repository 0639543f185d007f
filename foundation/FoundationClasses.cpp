/*
 * Registers the framework's classes first, then four foundation component classes, so that stored
 * forms can name them.
 */
#include "foundation/FoundationClasses.h"

#include "foundation/DizAppStyler.h"
#include "foundation/PictureContainer.h"
#include "platform/vcl/FrameworkClasses.h"
#include "platform/vcl/TypInfo.h"

void RegisterFoundationClasses() {
  RegisterFrameworkClasses();
  RegisterClasses({TDizFormStyler::StaticClass(), TDizAppStyler::StaticClass(), TPictureContainer::StaticClass(),
                   THTMLImage::StaticClass()});
}
