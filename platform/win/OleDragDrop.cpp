// Drag and drop: the registry of windows' drop targets and the modal drag loop.
#include "platform/win/OleDragDrop.h"

#include <map>

#include "platform/win/WinInternal.h"

namespace {

constexpr UINT_PTR kPointerTimer = 0x0D0D;

struct DragDropState {
  std::map<HWND, IDropTarget*> Targets;
  HCURSOR DragCursor = nullptr;
  HCURSOR NoDropCursor = nullptr;
  HCURSOR LastCursor = nullptr;
  IDragDropBridge* Bridge = nullptr;
  bool Active = false;
};

DragDropState& DD() {
  static DragDropState s;
  return s;
}

DWORD KeyStateNow() {
  DWORD k = 0;
  if (GetKeyState(VK_LBUTTON) & 0x8000) k |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) & 0x8000) k |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) & 0x8000) k |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) & 0x8000) k |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) & 0x8000) k |= MK_CONTROL;
  if (GetKeyState(VK_MENU) & 0x8000) k |= 0x20;  // MK_ALT
  return k;
}

}  // namespace

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->pUnkForRelease)
    medium->pUnkForRelease->Release();
  else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal)
    GlobalFree(medium->hGlobal);
  *medium = STGMEDIUM{};
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target) {
  if (!target) return E_INVALIDARG;
  if (!winsys::Valid(hwnd)) return DRAGDROP_E_INVALIDHWND;
  auto& t = DD().Targets;
  auto it = t.find(hwnd);
  if (it != t.end()) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  t[hwnd] = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd) {
  auto& t = DD().Targets;
  auto it = t.find(hwnd);
  if (it == t.end()) return DRAGDROP_E_NOTREGISTERED;
  IDropTarget* target = it->second;
  t.erase(it);
  target->Release();
  return S_OK;
}

IDropTarget* DropTargetOfWindow(HWND hwnd) {
  auto& t = DD().Targets;
  for (HWND h = hwnd; h && winsys::Valid(h);) {
    auto it = t.find(h);
    if (it != t.end()) return it->second;
    // Up through the parents of child windows only: an owned pop-up is not part of its owner.
    if (!(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)) break;
    h = GetParent(h);
  }
  return nullptr;
}

void SetDragDropCursors(HCURSOR dragCursor, HCURSOR noDropCursor) {
  DD().DragCursor = dragCursor;
  DD().NoDropCursor = noDropCursor;
}

HCURSOR LastDragDropCursor() { return DD().LastCursor; }
bool DragDropActive() { return DD().Active; }
void SetDragDropBridge(IDragDropBridge* bridge) { DD().Bridge = bridge; }

void PostDropError(std::exception_ptr error) {
  if (!error) return;
  auto& s = winsys::S();
  const WPARAM key = ++s.NextPostedError;
  s.PostedErrors[key] = std::move(error);
  PostMessage(nullptr, winsys::PostedErrorMessage(), key, 0);
}

namespace {

// One drag: the target under the pointer (ours, through a reference, or the bridge's).
class DragSession {
public:
  DragSession(IDataObject* data, IDropSource* source, DWORD ok) : FData(data), FSource(source), FOk(ok) {}
  ~DragSession() {
    try {
      LeaveTarget();
    } catch (...) {  // already leaving through an exception of a handler
    }
  }

  // The pointer or the keys changed: find the target, tell it, show the feedback.
  void Track(POINT pt, DWORD keys) {
    FPt = pt;
    FKeys = keys;
    IDropTarget* t = DropTargetOfWindow(WindowFromPoint(pt));
    const bool foreign = !t && !WindowFromPoint(pt) && DD().Bridge;
    if (t != FTarget || foreign != FForeign) {
      LeaveTarget();
      if (t) {
        FTarget = t;
        FTarget->AddRef();
        DWORD e = FOk;
        if (FTarget->DragEnter(FData, keys, pt, &e) != S_OK) e = DROPEFFECT_NONE;
        FEffect = e & FOk;
      }
      FForeign = foreign;
    } else if (FTarget) {
      DWORD e = FOk;
      if (FTarget->DragOver(keys, pt, &e) != S_OK) e = DROPEFFECT_NONE;
      FEffect = e & FOk;
    }
    if (FForeign)
      FEffect = DD().Bridge->Track(FData, pt, keys, FOk) & FOk;
    else if (!FTarget)
      FEffect = DROPEFFECT_NONE;
    Feedback();
  }

  void Feedback() {
    if (FSource->GiveFeedback(FEffect) == DRAGDROP_S_USEDEFAULTCURSORS) {
      HCURSOR c = FEffect != DROPEFFECT_NONE ? DD().DragCursor : DD().NoDropCursor;
      if (!c) c = LoadCursor(nullptr, FEffect != DROPEFFECT_NONE ? IDC_ARROW : IDC_NO);
      DD().LastCursor = c;
      SetCursor(c);
    }
  }

  // Drops where the pointer is; the effect the target chose, none when nobody took it.
  DWORD Drop() {
    DWORD e = DROPEFFECT_NONE;
    if (FTarget && FEffect != DROPEFFECT_NONE) {
      struct Held {
        IDropTarget* T;
        ~Held() { T->Release(); }
      } t{FTarget};
      FTarget = nullptr;
      e = FOk;
      if (t.T->Drop(FData, FKeys, FPt, &e) != S_OK) e = DROPEFFECT_NONE;
      e &= FOk;
    } else if (FForeign && FEffect != DROPEFFECT_NONE) {
      FForeign = false;
      e = DD().Bridge->Drop(FData, FPt, FKeys, FOk) & FOk;
    }
    LeaveTarget();
    return e;
  }

  void LeaveTarget() {
    if (FTarget) {
      IDropTarget* t = FTarget;
      FTarget = nullptr;
      t->DragLeave();
      t->Release();
    }
    if (FForeign) {
      FForeign = false;
      if (DD().Bridge) DD().Bridge->Leave();
    }
    FEffect = DROPEFFECT_NONE;
  }

  POINT Point() const { return FPt; }
  DWORD Keys() const { return FKeys; }

private:
  IDataObject* FData;
  IDropSource* FSource;
  DWORD FOk;
  IDropTarget* FTarget = nullptr;
  bool FForeign = false;
  DWORD FEffect = DROPEFFECT_NONE;
  POINT FPt{};
  DWORD FKeys = 0;
};

}  // namespace

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect) {
  if (!data || !source || !effect) return E_INVALIDARG;
  *effect = DROPEFFECT_NONE;
  if (DD().Active) return E_UNEXPECTED;  // one drag at a time
  POINT pt{};
  GetCursorPos(&pt);
  HWND holder = GetCapture();
  if (!holder) holder = WindowFromPoint(pt);
  if (!holder) holder = GetFocus();
  if (!holder) holder = GetActiveWindow();
  if (!holder || !winsys::Valid(holder)) return E_UNEXPECTED;

  // Whatever ends the loop (an exception of a target's handler too) releases the capture
  // and the references, so that the next drag can start.
  struct Guard {
    IDataObject* D;
    IDropSource* S;
    HWND H;
    Guard(IDataObject* d, IDropSource* s, HWND h) : D(d), S(s), H(h) {
      D->AddRef();
      S->AddRef();
      DD().Active = true;
      SetCapture(H);
    }
    ~Guard() {
      if (winsys::Valid(H)) KillTimer(H, kPointerTimer);
      if (winsys::Valid(H) && GetCapture() == H) ReleaseCapture();
      DD().Active = false;
      S->Release();
      D->Release();
    }
  } guard(data, source, holder);
  HRESULT result = DRAGDROP_S_CANCEL;
  if (DD().Bridge) SetTimer(holder, kPointerTimer, 50, nullptr);
  DragSession s(data, source, okEffects);
  s.Track(pt, KeyStateNow());
  for (;;) {
    BOOL escape = FALSE;
    bool moved = false;
    DWORD keys = s.Keys();
    POINT at = s.Point();
    if (!winsys::Valid(holder) || GetCapture() != holder) break;  // capture lost: cancel
    MSG m;
    const BOOL read = GetMessage(&m, nullptr, 0, 0);
    if (read == -1) break;  // the queue failed: end here rather than spin on empty messages
    if (read == 0) {
      PostQuitMessage(int(m.wParam));  // the outer loop must see it too
      break;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEWHEEL &&
        m.message != WM_MOUSEHWHEEL) {
      // Mouse input belongs to the drag: its position and buttons, nothing dispatched.
      at = LParamToPoint(m.lParam);
      if (m.hwnd) ClientToScreen(m.hwnd, &at);
      keys = DWORD(m.wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_SHIFT | MK_CONTROL);
      if (GetKeyState(VK_MENU) & 0x8000) keys |= 0x20;
      moved = true;
    } else if (m.message == WM_TIMER && m.hwnd == holder && m.wParam == kPointerTimer) {
      // The display's own view of the pointer, for when its events stop reaching us.
      POINT p{};
      DWORD buttons = 0;
      if (!DD().Bridge || !DD().Bridge->Pointer(&p, &buttons)) continue;
      keys = buttons | (KeyStateNow() & (MK_SHIFT | MK_CONTROL | 0x20));
      if (p.x == at.x && p.y == at.y && keys == s.Keys()) continue;
      at = p;
      moved = true;
    } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
               m.message == WM_SYSKEYUP || m.message == WM_CHAR) {
      if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) escape = TRUE;
      keys = KeyStateNow();
      moved = keys != s.Keys();
    } else {
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    const HRESULT go = source->QueryContinueDrag(escape, keys);
    if (go == DRAGDROP_S_DROP) {
      s.Track(at, keys);
      *effect = s.Drop();
      result = *effect != DROPEFFECT_NONE ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
      break;
    }
    if (go != S_OK) break;  // cancelled
    if (moved) s.Track(at, keys);
  }
  s.LeaveTarget();
  return result;
}
