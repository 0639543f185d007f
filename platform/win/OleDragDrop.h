#pragma once
// Drag and drop between windows: the data object, format enumerator, drop source and drop
// target interfaces, the registration of a window's drop target and the modal drag loop
// (DoDragDrop). Objects are reference counted as in platform/win/ComStream.h.
//
// The loop runs inside the caller (usually a mouse-move handler): it takes the capture,
// follows the pointer and the modifier keys, asks the source whether to go on and which
// cursor to show, and talks to the registered target under the pointer, found from the
// window under the pointer up through its parents. A display back end may take the drag
// over to other programs while the pointer is outside our windows (SetDragDropBridge).
#include <exception>
#include <string>
#include <vector>

#include "platform/win/ComStream.h"
#include "platform/win/WinUser.h"

using CLIPFORMAT = std::uint16_t;

enum : DWORD { DVASPECT_CONTENT = 1, DVASPECT_THUMBNAIL = 2, DVASPECT_ICON = 4, DVASPECT_DOCPRINT = 8 };
enum : DWORD {
  TYMED_NULL = 0, TYMED_HGLOBAL = 1, TYMED_FILE = 2, TYMED_ISTREAM = 4, TYMED_ISTORAGE = 8,
  TYMED_GDI = 16, TYMED_MFPICT = 32, TYMED_ENHMF = 64
};
enum : DWORD { DATADIR_GET = 1, DATADIR_SET = 2 };
enum : DWORD { DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4 };

inline constexpr HRESULT DV_E_FORMATETC = HRESULT(0x80040064u);
inline constexpr HRESULT DV_E_TYMED = HRESULT(0x80040069u);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HRESULT(0x80040003u);
inline constexpr HRESULT DRAGDROP_S_DROP = HRESULT(0x00040100);
inline constexpr HRESULT DRAGDROP_S_CANCEL = HRESULT(0x00040101);
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = HRESULT(0x00040102);
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = HRESULT(0x80040100u);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = HRESULT(0x80040101u);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = HRESULT(0x80040102u);

struct DVTARGETDEVICE {
  DWORD tdSize = 0;
};

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
  DVTARGETDEVICE* ptd = nullptr;
  DWORD dwAspect = DVASPECT_CONTENT;
  LONG lindex = -1;
  DWORD tymed = TYMED_NULL;
};

// A medium: only global memory blocks travel here.
struct STGMEDIUM {
  DWORD tymed = TYMED_NULL;
  HGLOBAL hGlobal = nullptr;
  IUnknown* pUnkForRelease = nullptr;
};
// Frees the block (or releases the object that keeps it) and empties the medium.
void ReleaseStgMedium(STGMEDIUM* medium);

// The file-drop block (CF_HDROP): this header, then the names (UTF-16 when fWide), each
// zero-terminated, an empty name ending the list; pFiles is the byte offset of the names.
struct DROPFILES {
  DWORD pFiles = 20;
  POINT pt{};
  BOOL fNC = 0;
  BOOL fWide = 0;
};
static_assert(sizeof(DROPFILES) == 20);

inline constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDropTarget = {0x00000122, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IAdviseSink;     // advise sinks are never supported here
struct IEnumSTATDATA;

struct IEnumFORMATETC : IUnknown {
  virtual HRESULT Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
  virtual HRESULT Skip(ULONG celt) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFORMATETC** ppenum) = 0;
};

struct IDataObject : IUnknown {
  virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) = 0;
  virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
  virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) = 0;
  virtual HRESULT DAdvise(FORMATETC* format, DWORD advf, IAdviseSink* sink, DWORD* connection) = 0;
  virtual HRESULT DUnadvise(DWORD connection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** enumAdvise) = 0;
};

struct IDropSource : IUnknown {
  // S_OK: go on; DRAGDROP_S_DROP: drop now; DRAGDROP_S_CANCEL: give up.
  virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
  // DRAGDROP_S_USEDEFAULTCURSORS lets the loop show the drag or no-drop cursor.
  virtual HRESULT GiveFeedback(DWORD effect) = 0;
};

struct IDropTarget : IUnknown {
  // Points are screen coordinates; *effect comes in as the source's allowed effects and
  // goes out as what a drop here would do.
  virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) = 0;
  virtual HRESULT DragOver(DWORD keyState, POINT pt, DWORD* effect) = 0;
  virtual HRESULT DragLeave() = 0;
  virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINT pt, DWORD* effect) = 0;
};

// The window's drop target (one per window; the window keeps a reference until revoked).
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
// The target registered for hwnd or its nearest parent that has one; null when none.
IDropTarget* DropTargetOfWindow(HWND hwnd);

// The modal drag: DRAGDROP_S_DROP with the target's effect, or DRAGDROP_S_CANCEL (Escape,
// the source's answer, a drop where no target accepts, a lost capture) with
// DROPEFFECT_NONE; E_INVALIDARG for missing arguments, E_UNEXPECTED when no window can
// hold the capture.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

// The cursors the loop shows for DRAGDROP_S_USEDEFAULTCURSORS (the framework sets its
// crDrag and crNoDrop); by default the arrow and the no-entry cursor.
void SetDragDropCursors(HCURSOR dragCursor, HCURSOR noDropCursor);
// The cursor the loop showed last (tests read it).
HCURSOR LastDragDropCursor();
// Whether a drag loop is running.
bool DragDropActive();

// A display back end's part of the drag: Track is told every pointer position of the loop
// that has no target of ours under it (and returns the effect another program's target
// offers, DROPEFFECT_NONE when none); Leave when the pointer comes back or the drag is
// cancelled; Drop asks the foreign target to take the data and answers its effect.
struct IDragDropBridge {
  virtual ~IDragDropBridge() = default;
  virtual DWORD Track(IDataObject* data, POINT screenPt, DWORD keyState, DWORD okEffects) = 0;
  virtual void Leave() = 0;
  virtual DWORD Drop(IDataObject* data, POINT screenPt, DWORD keyState, DWORD okEffects) = 0;
  // The pointer and its buttons (MK_*) as the display has them, asked now and then while a
  // drag runs, for when pointer events stop reaching us; false when unknown.
  virtual bool Pointer(POINT* screenPt, DWORD* buttons) { return false; }
};
void SetDragDropBridge(IDragDropBridge* bridge);
// A drop from another program failed in our target (its error, an unreadable file say):
// the error is raised again from the message loop, once the exchange with the other
// program is over, by a thread message whose dispatch rethrows it; so it reaches whoever
// handles the errors of dispatched messages (the application reports it).
void PostDropError(std::exception_ptr error);
