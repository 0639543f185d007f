#pragma once
// The Xlib calls the SDL back end makes on X11 itself (clipboard, drag and drop, window
// manager requests), looked up in the libX11 that SDL has already loaded: the program
// links no X library of its own. Include after <SDL_syswm.h>, which brings the X types.
#include <X11/Xlib.h>

struct TXlibCalls {
  void* Lib = nullptr;
  Atom (*InternAtom)(Display*, const char*, Bool) = nullptr;
  Window (*CreateSimpleWindow)(Display*, Window, int, int, unsigned, unsigned, unsigned, unsigned long,
                               unsigned long) = nullptr;
  int (*DestroyWindow)(Display*, Window) = nullptr;
  int (*SelectInput)(Display*, Window, long) = nullptr;
  int (*SetSelectionOwner)(Display*, Atom, Window, Time) = nullptr;
  Window (*GetSelectionOwner)(Display*, Atom) = nullptr;
  int (*ConvertSelection)(Display*, Atom, Atom, Atom, Window, Time) = nullptr;
  int (*ChangeProperty)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int) = nullptr;
  int (*GetWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                           unsigned long*, unsigned char**) = nullptr;
  int (*DeleteProperty)(Display*, Window, Atom) = nullptr;
  Status (*SendEvent)(Display*, Window, Bool, long, XEvent*) = nullptr;
  Bool (*CheckTypedWindowEvent)(Display*, Window, int, XEvent*) = nullptr;
  int (*Flush)(Display*) = nullptr;
  int (*Free)(void*) = nullptr;
  char* (*GetAtomName)(Display*, Atom) = nullptr;
  long (*ExtendedMaxRequestSize)(Display*) = nullptr;
  long (*MaxRequestSize)(Display*) = nullptr;
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  int (*Pending)(Display*) = nullptr;
  int (*NextEvent)(Display*, XEvent*) = nullptr;
  int (*GrabKeyboard)(Display*, Window, Bool, int, int, Time) = nullptr;
  int (*UngrabKeyboard)(Display*, Time) = nullptr;
  int (*UngrabPointer)(Display*, Time) = nullptr;
  KeyCode (*KeysymToKeycode)(Display*, KeySym) = nullptr;
  Bool (*QueryPointer)(Display*, Window, Window*, Window*, int*, int*, int*, int*, unsigned*) = nullptr;
  Bool (*TranslateCoordinates)(Display*, Window, Window, int, int, int*, int*, Window*) = nullptr;
  Window (*RootWindowOf)(Display*) = nullptr;
  XImage* (*GetImage)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;

  TXlibCalls() = default;
  TXlibCalls(const TXlibCalls&) = delete;
  TXlibCalls& operator=(const TXlibCalls&) = delete;
  ~TXlibCalls();
  // False when libX11 is not loaded (SDL on another video driver) or lacks a call.
  bool Load();
};
