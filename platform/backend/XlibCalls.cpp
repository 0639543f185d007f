// The Xlib calls of the SDL back end, looked up by name in the loaded libX11.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <type_traits>

#include "platform/backend/XlibCalls.h"

bool TXlibCalls::Load() {
  // RTLD_NOLOAD gives a handle only when libX11 is already in the process, so this call maps
  // nothing new. The handle is kept, so a repeated Load takes no second reference.
  if (!Lib) Lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!Lib) return false;
  bool ok = true;
  auto get = [&](auto& fn, const char* name) {
    // The pointer type comes from the member passed in, so the declarations in the struct must
    // match Xlib's real signatures: dlsym checks nothing.
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(Lib, name));
    // One missing symbol fails the whole load, yet the remaining lookups still run and may leave
    // usable pointers behind.
    if (!fn) ok = false;
  };
  get(InternAtom, "XInternAtom");
  get(CreateSimpleWindow, "XCreateSimpleWindow");
  get(DestroyWindow, "XDestroyWindow");
  get(SelectInput, "XSelectInput");
  get(SetSelectionOwner, "XSetSelectionOwner");
  get(GetSelectionOwner, "XGetSelectionOwner");
  get(ConvertSelection, "XConvertSelection");
  get(ChangeProperty, "XChangeProperty");
  get(GetWindowProperty, "XGetWindowProperty");
  get(DeleteProperty, "XDeleteProperty");
  get(SendEvent, "XSendEvent");
  get(CheckTypedWindowEvent, "XCheckTypedWindowEvent");
  get(Flush, "XFlush");
  get(Free, "XFree");
  get(GetAtomName, "XGetAtomName");
  get(ExtendedMaxRequestSize, "XExtendedMaxRequestSize");
  get(MaxRequestSize, "XMaxRequestSize");
  get(OpenDisplay, "XOpenDisplay");
  get(CloseDisplay, "XCloseDisplay");
  get(Pending, "XPending");
  get(NextEvent, "XNextEvent");
  get(GrabKeyboard, "XGrabKeyboard");
  get(UngrabKeyboard, "XUngrabKeyboard");
  get(UngrabPointer, "XUngrabPointer");
  get(KeysymToKeycode, "XKeysymToKeycode");
  get(QueryPointer, "XQueryPointer");
  get(TranslateCoordinates, "XTranslateCoordinates");
  get(RootWindowOf, "XDefaultRootWindow");
  get(GetImage, "XGetImage");
  return ok;
}

TXlibCalls::~TXlibCalls() {
  // Gives back the reference taken by dlopen in Load.
  if (Lib) dlclose(Lib);
}
