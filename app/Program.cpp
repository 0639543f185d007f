#include "app/Program.h"

#include <exception>

#include "app/LibraryClasses.h"
#include "app/Unitabout.h"
#include "app/Unitconverting.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Forms.h"

int WinMain() {
  try {
    Application->Initialize();
    // Every class a stored form may name is known before the first form is read.
    RegisterLibraryClasses();
    Application->SetTitle(ProgramTitle);
    Application->CreateForm(Form1);
    Application->CreateForm(FormAbout);
    Application->Run();
  } catch (const Exception& e) {
    Application->ShowException(e);
  } catch (...) {
    // Anything that is not one of the framework's exceptions is shown as one without text.
    Application->ShowException(Exception(""));
  }
  return 0;
}
