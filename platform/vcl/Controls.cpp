/*
 * Gives visual controls their behaviour on top of native windows. Windowed controls own a window
 * handle; graphic ones live inside a windowed parent, which paints them and passes them mouse
 * input. StdWndProc finds the control of a handle and dispatches the message, TWinControl::WndProc
 * sorts it into a group handler, and the rest reaches TControl::WndProc, which makes clicks and
 * mouse events of it. Property setters store a field, then Perform a CM_ message so that
 * descendants and children react. Changes of bounds ask the parent for a new layout, held back
 * while it loads, aligns or is destroyed. Windows are made on demand, parent first.
 */
#include "platform/vcl/Controls.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include <cairo.h>

#include "platform/gdi/Blit.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/DragDock.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/win/OwnerDraw.h"
#include "platform/win/PointerMap.h"

namespace {

// The control of each window handle, asked for every message: a flat table.
TPointerMap<HWND, TWinControl*>& ControlsByHandle() {
  // Built at the first call, so the table exists whichever code asks first. StdWndProc adds a
  // window when its first message arrives; DestroyWindowHandle and the WM_NCDESTROY branch of
  // StdWndProc take it out again.
  static TPointerMap<HWND, TWinControl*> map;
  return map;
}
// The graphic control that holds the mouse. The system gives the capture to windows, so its
// parent's window has it and this says which child is meant; it is null when a windowed control
// captures. The destructor and RemoveControl clear it, as it would otherwise point at a control
// that has gone.
TControl* gCaptureControl = nullptr;
// Set while CreateWindowEx runs. The system sends messages to the new window before that call
// returns, when the handle is not yet in the table; StdWndProc then takes the window to be this
// control's.
TWinControl* gCreatingControl = nullptr;

// The right and bottom edges are outside: a control at Left 10 with Width 5 covers x from 10 to
// 14, and x 15 belongs to its neighbour, so two touching controls do not both claim a point.
bool InControlRect(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Until the Screen object exists, the arrow stands in for whatever cursor is asked for.
HCURSOR CursorHandle(TCursor c) { return Screen ? Screen->Cursors(c) : LoadCursor(nullptr, IDC_ARROW); }

// The off-screen pixels the double-buffered paints of a thread draw into, one block for all
// windows: a new bitmap at every paint meant fresh memory to allocate, zero and bring into
// the cache each time, and a bitmap kept per window meant as many bitmaps as windows. The
// block only grows (to the largest width and height asked so far), so windows of different
// sizes painted in turn share it; a paint takes its top-left corner. It is freed when the
// thread ends (for the UI thread, at process exit).
struct TPaintBuffer {
  // Rows lie Width pixels apart even when the current paint is narrower. Growing replaces the
  // block without copying it, as a paint starts by clearing its part.
  std::unique_ptr<std::uint32_t[]> Pixels;
  int Width = 0, Height = 0;  // Width is also the row length in pixels
  bool InUse = false;         // a paint is drawing into it
};

TPaintBuffer& SharedPaintBuffer() {
  thread_local TPaintBuffer buffer;
  return buffer;
}

// A paint that would make the shared block larger than this gets a bitmap of its own,
// freed after it, so one very large window does not hold its memory for the whole run.
constexpr std::int64_t kSharedPaintBufferLimit = std::int64_t(64) << 20;  // bytes
// The largest width and height of an image surface.
constexpr int kSurfaceSideLimit = 32767;

// The device context a double-buffered paint of w x h pixels draws into. It is the shared
// block's top-left w x h, cleared to what a new bitmap holds (opaque black), seen as a
// surface of exactly w x h (so nothing drawn or read goes past it); or, when the block is
// in use by a paint this one is nested in, or the size is over the limit, a new bitmap of
// its own as before. The destructor ends the paint however it ends.
class TOffscreenDC {
public:
  // TakeShared sets both FDC and FView when it succeeds. When it does not, FView stays null, and
  // that is how the destructor knows which of the two sets of objects it has to give back.
  TOffscreenDC(HDC screen, int w, int h) {
    if (TakeShared(w, h)) return;
    FDC = CreateCompatibleDC(screen);
    FBitmap = CreateCompatibleBitmap(screen, w, h);
    FOld = SelectObject(FDC, FBitmap);
  }
  ~TOffscreenDC() {
    if (FView) {
      // The context goes first, since it draws on the surface. The block is marked free last,
      // after nothing refers to its pixels any more.
      DeleteSurfaceDC(FDC);
      // Finished, so that anything still holding the surface cannot reach the block later.
      cairo_surface_finish(FView);
      cairo_surface_destroy(FView);
      SharedPaintBuffer().InUse = false;
      return;
    }
    // The bitmap that came with the context is put back first: GDI does not delete a bitmap that
    // is still selected into a device context.
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  TOffscreenDC(const TOffscreenDC&) = delete;
  TOffscreenDC& operator=(const TOffscreenDC&) = delete;
  HDC DC() const { return FDC; }

private:
  // Tries to take the shared block and returns false, leaving the members null, when this paint
  // needs a bitmap of its own. The constructor relies on those nulls.
  bool TakeShared(int w, int h) {
    TPaintBuffer& b = SharedPaintBuffer();
    if (b.InUse || w > kSurfaceSideLimit || h > kSurfaceSideLimit) return false;
    // Growth takes the larger of each side, so a side does not shrink: a block of 800 x 600 asked
    // for 1000 x 400 becomes 1000 x 600. The limit is tested on that result, not on the paint:
    // 4096 x 4096 pixels of 4 bytes are 67108864 bytes, just the limit, and still shared, while a
    // block of 8000 x 1000 asked for 1000 x 8000 would need 8000 x 8000 and is refused.
    if (w > b.Width || h > b.Height) {
      const int width = std::max(w, b.Width), height = std::max(h, b.Height);
      if (std::int64_t(width) * height * 4 > kSharedPaintBufferLimit) return false;
      // Without memory for the larger block the answer is a null pointer rather than an exception,
      // the old block stays as it was, and the paint falls back to its own bitmap.
      std::unique_ptr<std::uint32_t[]> grown(new (std::nothrow) std::uint32_t[std::size_t(width) * height]);
      if (!grown) return false;
      b.Pixels = std::move(grown);
      b.Width = width;
      b.Height = height;
    }
    // Clears w pixels of each of the h rows and steps by the block's row length: in a block 1000
    // wide, row 2 of a paint 300 wide is pixels 2000 to 2299. What earlier paints left beyond that
    // is outside the surface made below.
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = b.Pixels.get() + std::ptrdiff_t(y) * b.Width;
      std::fill(row, row + w, 0xFF000000u);
    }
    // Cairo draws straight into these pixels without copying them, and takes the row length in
    // bytes, hence the 4. The block therefore has to stay in place until the surface is finished,
    // which InUse sees to: a nested paint cannot make it grow.
    FView = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.Pixels.get()),
                                                CAIRO_FORMAT_ARGB32, w, h, b.Width * 4);
    if (cairo_surface_status(FView) == CAIRO_STATUS_SUCCESS) FDC = CreateSurfaceDC(FView, POINT{0, 0}, nullptr);
    // FDC is null both when the surface is in error and when no context could be made for it.
    // Cairo returns an error object rather than null, so destroying it is right in either case.
    if (!FDC) {
      cairo_surface_destroy(FView);
      FView = nullptr;
      return false;
    }
    b.InUse = true;
    return true;
  }

  HDC FDC = nullptr;
  cairo_surface_t* FView = nullptr;  // the shared block's w x h, or null
  HBITMAP FBitmap = nullptr;         // a bitmap of the paint's own
  HGDIOBJ FOld = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------------------
TShiftState KeysToShiftState(WORD Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s += ssShift;
  if (Keys & MK_CONTROL) s += ssCtrl;
  if (Keys & MK_LBUTTON) s += ssLeft;
  if (Keys & MK_RBUTTON) s += ssRight;
  if (Keys & MK_MBUTTON) s += ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  return s;
}

// Key messages carry no Shift or Ctrl state, so these are asked of the keyboard. Alt comes from
// bit 29 of the message's data, the context code, which the system sets when Alt was down as the
// key was pressed.
TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (KeyData & (LPARAM(1) << 29)) s += ssAlt;
  return s;
}

// GetKeyState gives a negative number while a key is down, as its top bit is then set. It tells
// the state as of the last input message the thread took, not that of this instant, so it agrees
// with the message being handled.
TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s += ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s += ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s += ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s += ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s += ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s += ssMiddle;
  return s;
}

// Returns null for a window that no control here owns, which callers use to tell foreign windows
// apart from the program's controls.
TWinControl* FindControl(HWND Handle) {
  TWinControl* const* found = ControlsByHandle().Find(Handle);
  return found ? *found : nullptr;
}

// The window under the point may belong to no control, for instance one that a native control made
// inside itself, so the search climbs to the nearest ancestor window that has a control. That
// control is then asked for a child at the point, and is itself the answer when there is none.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  HWND wnd = WindowFromPoint(ToPOINT(Pos));
  while (wnd && !FindControl(wnd)) wnd = GetAncestor(wnd, GA_PARENT);
  TWinControl* w = wnd ? FindControl(wnd) : nullptr;
  if (!w) return nullptr;
  TControl* c = w->ControlAtPos(w->ScreenToClient(Pos), AllowDisabled);
  return c ? c : w;
}

// Climbs the windows as FindDragTarget does, but returns the windowed control without looking for
// a child at the point.
TWinControl* FindVCLWindow(const TPoint& Pos) {
  HWND wnd = WindowFromPoint(ToPOINT(Pos));
  while (wnd) {
    if (TWinControl* w = FindControl(wnd)) return w;
    wnd = GetAncestor(wnd, GA_PARENT);
  }
  return nullptr;
}

// The system's capture decides, and gCaptureControl refines it just as long as the captured window
// is that control's parent. When the capture has gone to no window or to a foreign one, the
// remembered child is stale and is forgotten here.
TControl* GetCaptureControl() {
  TWinControl* w = FindControl(GetCapture());
  if (!w) {
    gCaptureControl = nullptr;
    return nullptr;
  }
  if (gCaptureControl && gCaptureControl->Parent() == w) return gCaptureControl;
  return w;
}

// The old capture is released and forgotten before the new one is set. A graphic control is
// remembered and its parent's window captures for it; without a parent it cannot capture, and the
// mouse stays free. Taking the handle creates the window if there is none yet.
void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  gCaptureControl = nullptr;
  if (!Control) return;
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (!w) {
    if (!Control->Parent()) return;
    gCaptureControl = Control;
    w = Control->Parent();
  }
  SetCapture(w->Handle());
}

// ---------------------------------------------------------------------------------------
void TSizeConstraints::Publish(TClassBuilder<TSizeConstraints>& P) {
  P.Int("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0)
      .Int("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0)
      .Int("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0)
      .Int("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0);
}

// Zero stands for no limit. A maximum below the minimum pulls the minimum down: with MinHeight
// 100, setting MaxHeight to 80 leaves both at 80. The other field is written directly, not through
// its setter, so that the change is reported once and with a consistent pair.
void TSizeConstraints::SetMaxHeight(int Value) {
  Value = std::clamp(Value, 0, kMaxCoordinate);
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Changed();
}
void TSizeConstraints::SetMaxWidth(int Value) {
  Value = std::clamp(Value, 0, kMaxCoordinate);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Changed();
}
// The mirror of SetMaxHeight: with MaxHeight 80, a minimum of 100 raises the maximum to 100. A
// maximum of 0 is left alone, since it means no limit and not a height of zero.
void TSizeConstraints::SetMinHeight(int Value) {
  Value = std::clamp(Value, 0, kMaxCoordinate);
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Changed();
}
void TSizeConstraints::SetMinWidth(int Value) {
  Value = std::clamp(Value, 0, kMaxCoordinate);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Changed();
}
// Copies the four limits as they are, without the setters: each setter adjusts its partner and
// reports a change, so the control would be resized against half-copied limits. The control hears
// of it once, at the end.
void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinHeight = s->FMinHeight;
    FMaxHeight = s->FMaxHeight;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
TPersistent* TSizeConstraints::GetOwner() { return FControl; }
void TSizeConstraints::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------
// The control canvases that hold a device context of their own (drawing outside a paint
// cycle); each gives it back once the message it was drawn in has been handled.
static std::vector<TControlCanvas*>& CanvasesWithDC() {
  static std::vector<TControlCanvas*> list;
  return list;
}
// The same canvases as a set, so that whether one is listed is known without a search of
// the list (one per canvas made taking many device contexts take time growing with the
// square of their count).
static std::unordered_set<TControlCanvas*>& ListedCanvases() {
  static std::unordered_set<TControlCanvas*> set;
  return set;
}

void FreeDeviceContexts() {
  std::vector<TControlCanvas*>& list = CanvasesWithDC();
  // FreeHandle takes a canvas off this list, so the walk goes from the end, where a removal does
  // not shift the entries still to come. The size is tested again at each step in case freeing one
  // canvas shortened the list by more. A locked canvas is being drawn on and keeps its context.
  for (size_t i = list.size(); i-- > 0;)
    if (i < list.size() && list[i]->LockCount() == 0) list[i]->FreeHandle();
}

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// The context belongs to the old control's window, so it goes back before the canvas changes
// hands.
void TControlCanvas::SetControl(TControl* Value) {
  if (FControl == Value) return;
  FreeHandle();
  FControl = Value;
}

// Gives back just a context the canvas got for itself in CreateHandle. One lent by a paint through
// SetHandle leaves FDeviceContext null, so it is not touched here.
void TControlCanvas::FreeHandle() {
  if (FDeviceContext) {
    // Looked for from the end, where FreeDeviceContexts gives them back from.
    if (ListedCanvases().erase(this)) {
      // The set has said that this canvas is listed, so the reverse search is sure to find it. A
      // reverse iterator's base is the element after the one it shows, hence the step by one
      // before taking it: for the last entry that gives the forward iterator to that same entry.
      std::vector<TControlCanvas*>& list = CanvasesWithDC();
      list.erase(std::next(std::find(list.rbegin(), list.rend(), this)).base());
    }
    // Given back, the device context shows what was drawn through it.
    const HDC dc = FDeviceContext;
    // Both records of the handle are cleared before the context is released, so that a call coming
    // back here finds nothing left to release a second time.
    FDeviceContext = nullptr;
    SetHandle(nullptr);
    ReleaseDC(FWindowHandle, dc);
    FWindowHandle = nullptr;
  }
}

// A windowed control draws in its own window. A graphic one borrows its parent's, with the origin
// moved to its corner and the clip cut to its size: for a control at 20, 30, the canvas point 0, 0
// is the parent's 20, 30. A control without a parent gets no handle.
void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  if (!FDeviceContext) {
    if (auto* w = dynamic_cast<TWinControl*>(FControl)) {
      FWindowHandle = w->Handle();
      FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
    } else if (FControl->Parent()) {
      FWindowHandle = FControl->Parent()->Handle();
      FDeviceContext = GetDCEx(FWindowHandle, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
      if (FDeviceContext) {
        SetViewportOrgEx(FDeviceContext, FControl->Left(), FControl->Top(), nullptr);
        IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
      }
    }
  }
  if (FDeviceContext) {
    // The insertion tells whether the canvas was new to the set, so the list gets no duplicate
    // when CreateHandle runs again with the context still held.
    if (ListedCanvases().insert(this).second) CanvasesWithDC().push_back(this);
    SetHandle(FDeviceContext);
  }
}

void TControlCanvas::UpdateTextFlags() {}

static const TIntConsts* CursorIdents = RegisterIntConsts(
    "TCursor", {{"crDefault", crDefault}, {"crNone", crNone}, {"crArrow", crArrow}, {"crCross", crCross},
                {"crIBeam", crIBeam}, {"crSizeNESW", crSizeNESW}, {"crSizeNS", crSizeNS},
                {"crSizeNWSE", crSizeNWSE}, {"crSizeWE", crSizeWE}, {"crUpArrow", crUpArrow},
                {"crHourGlass", crHourGlass}, {"crDrag", crDrag}, {"crNoDrop", crNoDrop}, {"crHSplit", crHSplit},
                {"crVSplit", crVSplit}, {"crMultiDrag", crMultiDrag}, {"crSQLWait", crSQLWait}, {"crNo", crNo},
                {"crAppStart", crAppStart}, {"crHelp", crHelp}, {"crHandPoint", crHandPoint},
                {"crSizeAll", crSizeAll}});

static const TEnumInfo* AlignNames =
    RegisterEnum("TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"});
static const TEnumInfo* AnchorNames = RegisterEnum("TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"});

static const TEnumInfo* DragKindNames = RegisterEnum("TDragKind", {"dkDrag", "dkDock"});
static const TEnumInfo* DragModeNames = RegisterEnum("TDragMode", {"dmManual", "dmAutomatic"});

// The drag and dock events live beside the control (DragDock): reading one never creates
// the control's drag record, setting one does.
template <class E>
static auto DragEventGetter(E TDragEvents::*Field) {
  return [Field](TControl* c) -> E {
    const TDragEvents* e = FindDragEvents(c);
    return e ? e->*Field : E();
  };
}
template <class E>
static auto DragEventSetter(E TDragEvents::*Field) {
  // An empty event is written just where the control already has a record, which clears the old
  // handler. On a control without one there is nothing to clear, so none is made.
  return [Field](TControl* c, const E& v) {
    if (v || FindDragEvents(c)) DragEvents(c).*Field = v;
  };
}

// Colour, font, hint and reading order each come with a Parent flag and a Stored test that looks
// at that flag: a value taken over from the parent is not written out as the control's own, and so
// keeps following the parent after loading.
void TControl::Publish(TClassBuilder<TControl>& P) {
  P.Int("Left", &TControl::Left, &TControl::SetLeft)
      .Int("Top", &TControl::Top, &TControl::SetTop)
      .Int("Width", &TControl::Width, &TControl::SetWidth)
      .Int("Height", &TControl::Height, &TControl::SetHeight)
      .Enum("Align", AlignNames, &TControl::Align, &TControl::SetAlign, alNone)
      // Stored against what the alignment gives, not a fixed default; written after Align,
      // and read back the same in either order (SetAlign keeps anchors already read).
      .Set("Anchors", AnchorNames, &TControl::Anchors, &TControl::SetAnchors)
      .Stored(&TControl::IsAnchorsStored)
      .Object("Constraints", &TControl::Constraints, &TControl::SetConstraints)
      .Bool("AutoSize", &TControl::AutoSize, &TControl::SetAutoSize, false)
      .Str("Caption", &TControl::Caption, &TControl::SetCaption)
      .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
      .Int("Color", &TControl::Color, &TControl::SetColor)
      .Consts(ColorConsts())
      .Stored(&TControl::IsColorStored)
      .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor, true)
      .Object("Font", &TControl::Font, &TControl::SetFont)
      .Stored(&TControl::IsFontStored)
      .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
      .Str("Hint", &TControl::Hint, &TControl::SetHint)
      .Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint)
      .Stored(&TControl::IsShowHintStored)
      .Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true)
      .Enum("BiDiMode", BiDiModeNames(), &TControl::BiDiMode, &TControl::SetBiDiMode, bdLeftToRight)
      .Stored(&TControl::IsBiDiModeStored)
      .Bool("ParentBiDiMode", &TControl::ParentBiDiMode, &TControl::SetParentBiDiMode, true)
      .Component("Action", &TControl::Action, &TControl::SetAction)
      .Component("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
      .Int("Cursor", &TControl::Cursor, &TControl::SetCursor, crDefault)
      .Consts(CursorIdents)
      .Int("HelpContext", &TControl::HelpContext, &TControl::SetHelpContext, 0)
      .Bool("Visible", &TControl::Visible, &TControl::SetVisible, true)
      .Event("OnClick", &TControl::OnClick)
      .Event("OnDblClick", &TControl::OnDblClick)
      .Event("OnMouseDown", &TControl::OnMouseDown)
      .Event("OnMouseMove", &TControl::OnMouseMove)
      .Event("OnMouseUp", &TControl::OnMouseUp)
      .Event("OnMouseEnter", &TControl::OnMouseEnter)
      .Event("OnMouseLeave", &TControl::OnMouseLeave)
      .Event("OnResize", &TControl::OnResize)
      .Event("OnCanResize", &TControl::OnCanResize)
      .Event("OnContextPopup", &TControl::OnContextPopup)
      .Int("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor, crDrag)
      .Consts(CursorIdents)
      .Enum("DragKind", DragKindNames, +[](TControl* c) { return DragKind(c); }, &SetDragKind, dkDrag)
      .Enum("DragMode", DragModeNames, +[](TControl* c) { return DragMode(c); }, &SetDragMode, dmManual)
      .Event("OnDragDrop", DragEventGetter(&TDragEvents::OnDragDrop), DragEventSetter(&TDragEvents::OnDragDrop))
      .Event("OnDragOver", &TControl::OnDragOver)
      .Event("OnStartDrag", DragEventGetter(&TDragEvents::OnStartDrag), DragEventSetter(&TDragEvents::OnStartDrag))
      .Event("OnEndDrag", DragEventGetter(&TDragEvents::OnEndDrag), DragEventSetter(&TDragEvents::OnEndDrag))
      .Event("OnStartDock", DragEventGetter(&TDragEvents::OnStartDock), DragEventSetter(&TDragEvents::OnStartDock))
      .Event("OnEndDock", DragEventGetter(&TDragEvents::OnEndDock), DragEventSetter(&TDragEvents::OnEndDock));
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // Here the object is a plain TControl: its Notification adds only the action and pop-up
  // menu references, each linked when set (FreeNotification).
  static const bool declared = (DeclarePlainNotification(this), true);
  (void)declared;
  FFont = std::make_unique<TFont>();
  // The font and the limits are owned by the control and cannot outlive it, so their events may
  // hold a plain pointer to it. Changing the font object directly thus reaches FontChanged, which
  // ends the tie to the parent's font.
  FFont->OnChange = [this](TObject* s) { FontChanged(s); };
  FConstraints = std::make_unique<TSizeConstraints>(this);
  FConstraints->OnChange = [this](TObject* s) { ConstraintsChanged(s); };
}

// A windowed control has already left its parent in its own destructor, so the removal here serves
// graphic controls, whose entry in the parent's list would otherwise outlive them.
TControl::~TControl() {
  if (Application) Application->ControlDestroyed(this);
  if (gCaptureControl == this) gCaptureControl = nullptr;
  if (FParent) FParent->RemoveControl(this);
  FParent = nullptr;
}

// Runs the message through Dispatch at once, without the system's queue, so it works for controls
// that have no window. The return value is whatever Result the handlers left.
LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  Dispatch(m);
  return m.Result;
}

// The anchors an alignment gives a control: the sides it is aligned to.
static TAnchors AlignAnchors(TAlign Align) {
  switch (Align) {
    case alTop: return TAnchors{akLeft, akTop, akRight};
    case alBottom: return TAnchors{akLeft, akRight, akBottom};
    case alLeft: return TAnchors{akLeft, akTop, akBottom};
    case alRight: return TAnchors{akRight, akTop, akBottom};
    case alClient: return TAnchors{akLeft, akTop, akRight, akBottom};
    // Unaligned and custom-aligned controls keep to the left and top, which means that a change of
    // the parent's size does not move them.
    default: return TAnchors{akLeft, akTop};
  }
}

bool TControl::IsColorStored() const { return !FParentColor; }
// With alTop, the anchors left, top and right are what the alignment gives and are not stored; the
// same three with alNone differ from left and top, and are.
bool TControl::IsAnchorsStored() const { return FAnchors != AlignAnchors(FAlign); }
bool TControl::IsFontStored() const { return !FParentFont; }
bool TControl::IsShowHintStored() const { return !FParentShowHint; }

// Answers the text messages from FText for a control without a window, so that the same messages
// work for both kinds. TWinControl comes here while it has no handle.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(Message.LParam);
      int size = int(Message.WParam);
      if (!buffer || size <= 0) {
        Message.Result = 0;
        return;
      }
      // Leaves room for the closing zero: "Button" read into a buffer of 5 gives "Butt" and a
      // zero, and the result is 4, the count without the zero.
      int n = std::min<int>(int(FText.size()), size - 1);
      std::copy(FText.begin(), FText.begin() + n, buffer);
      buffer[n] = 0;
      Message.Result = n;
      return;
    }
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(FText.size()); return;
    case WM_SETTEXT:
      FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = 1;
      return;
    default: return;
  }
}

// The walk starts at the control itself, so a form finds itself. The message goes to the nearest
// form alone; a control that is in no form sends nothing.
void TControl::SendCancelMode(TControl* Sender) {
  for (TControl* c = this; c; c = c->Parent())
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      f->Perform(CM_CANCELMODE, 0, LPARAM(Sender));
      return;
    }
}

// Shift adds what the message's key flags do not say, which is ssDouble for the second press of a
// double click.
void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TShiftState s = KeysToShiftState(Message.Keys()) + Shift;
  MouseDown(Button, s, Message.XPos(), Message.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseUp(Button, KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
}

// Works in two passes over the same message: the first adjusts mouse messages and notes the state
// of the left button, the second handles the message. In the second, DefaultHandler runs before
// the control's events, so a native window has done its part by the time a handler looks at it.
void TControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    if (!FControlStyle.Contains(csDoubleClicks) &&
        (msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK)) {
      // A control that takes no double clicks sees a second plain press. The double-click codes
      // lie 2 above the press codes for the left, right and middle buttons alike (0x203 and 0x201
      // for the left), so one subtraction serves for the three. The message itself is changed too,
      // since DefaultHandler reads it.
      Message.Msg = msg = msg - (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    }
    switch (msg) {
      case WM_MOUSEMOVE:
        if (Application) Application->HintMouseMessage(this, Message);
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK: FControlState += csLButtonDown; break;
      case WM_LBUTTONUP: FControlState -= csLButtonDown; break;
    }
  }
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SendCancelMode(this);
      DefaultHandler(Message);
      // With the mouse captured, the release arrives here even when it happens outside the
      // control, so csClicked and the button state do not stay set.
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
      if (msg == WM_LBUTTONDOWN) {
        // A click is a press and a release on the same control. The press leaves this mark and the
        // release uses it up, so a release whose press went elsewhere does not click.
        if (FControlStyle.Contains(csClickEvents)) FControlState += csClicked;
        DoMouseDown(Message, mbLeft, {});
      } else {
        // csClicked is not set here, so the release that ends a double click makes no second
        // click. The whole sequence gives press, Click, DblClick and nothing more at the last
        // release.
        if (FControlStyle.Contains(csClickEvents)) DblClick();
        DoMouseDown(Message, mbLeft, {ssDouble});
      }
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      SendCancelMode(this);
      DefaultHandler(Message);
      DoMouseDown(Message, mbRight, msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      SendCancelMode(this);
      DefaultHandler(Message);
      DoMouseDown(Message, mbMiddle, msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
      return;
    case WM_LBUTTONUP: {
      DefaultHandler(Message);
      // The capture and the mark are both given up before Click, whose handler may open another
      // window and run its own message loop there.
      if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
      if (FControlState.Contains(csClicked)) {
        FControlState -= csClicked;
        // Releasing outside the control cancels the click, though OnMouseUp still comes. As
        // DoMouseUp runs on this control after Click, it has to outlive its own click handler.
        if (InControlRect(ClientRect(), Message.XPos(), Message.YPos())) Click();
      }
      DoMouseUp(Message, mbLeft);
      return;
    }
    case WM_RBUTTONUP:
      DefaultHandler(Message);
      DoMouseUp(Message, mbRight);
      return;
    case WM_MBUTTONUP:
      DefaultHandler(Message);
      DoMouseUp(Message, mbMiddle);
      return;
    case WM_MOUSEMOVE:
      DefaultHandler(Message);
      if (!FControlStyle.Contains(csNoStdEvents))
        MouseMove(KeysToShiftState(Message.Keys()), Message.XPos(), Message.YPos());
      return;
    case WM_CONTEXTMENU: {
      TPoint pt{Message.XPos(), Message.YPos()};
      // A position of -1, -1 means the menu was asked for from the keyboard. It is passed on
      // unconverted, so that the handler can tell it from a place of the mouse.
      if (pt.X != -1 || pt.Y != -1) pt = ScreenToClient(pt);
      bool handled = false;
      DoContextPopup(pt, handled);
      if (handled) {
        Message.Result = 1;
        return;
      }
      // The control's pop-up menu shows at the mouse (from the keyboard: at the control).
      if (auto* popup = dynamic_cast<TPopupMenu*>(FPopupMenu); popup && popup->AutoPopup()) {
        SendCancelMode(nullptr);
        popup->SetPopupComponent(this);
        TPoint at{Message.XPos(), Message.YPos()};
        if (at.X == -1 && at.Y == -1) at = ClientToScreen(TPoint{0, 0});
        popup->Popup(at.X, at.Y);
        Message.Result = 1;
        return;
      }
      DefaultHandler(Message);
      return;
    }
    case WM_CANCELMODE:
      if (MouseCapture()) SetMouseCapture(false);
      DefaultHandler(Message);
      return;
    case CM_ENABLEDCHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      Invalidate();
      return;
    case CM_PARENTFONTCHANGED:
      if (FParentFont) {
        // A non-zero WParam says that LParam carries the font to take; otherwise the parent's
        // present font is used. With neither at hand the control keeps its font.
        TFont* source = Message.WParam ? reinterpret_cast<TFont*>(Message.LParam) : (FParent ? FParent->Font() : nullptr);
        if (source) {
          FFont->Assign(source);
          // When the assignment reports a change, FontChanged clears the flag as it does for a
          // font set by hand, so it is set again here. The cases for colour, hint and reading
          // order below restore their flags for the same reason.
          FParentFont = true;
        }
      }
      return;
    case CM_PARENTCOLORCHANGED:
      if (FParentColor) {
        TColor c = Message.WParam ? TColor(Message.LParam) : (FParent ? FParent->Color() : FColor);
        SetColor(c);
        FParentColor = true;
      }
      return;
    case CM_PARENTSHOWHINTCHANGED:
      if (FParentShowHint && FParent) {
        SetShowHint(FParent->ShowHint());
        FParentShowHint = true;
      }
      return;
    case CM_PARENTBIDIMODECHANGED:
      if (FParentBiDiMode && FParent) {
        SetBiDiMode(FParent->BiDiMode());
        FParentBiDiMode = true;
      }
      return;
    case CM_BIDIMODECHANGED: Invalidate(); return;
    // ControlAtPos skips a child that answers zero, so a descendant can let the mouse through at
    // chosen points by answering this message itself.
    case CM_HITTEST: Message.Result = HTCLIENT; return;
    case CM_MOUSEENTER:
      FMouseInControl = true;
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      FMouseInControl = false;
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    case CM_HINTSHOW: Message.Result = 0; return;
    case CM_VISIBLECHANGED:
    case CM_TEXTCHANGED:
    case CM_SHOWHINTCHANGED:
    case CM_CANCELMODE:
      return;
    case CM_MOUSEWHEEL: {
      TPoint pt{Message.XPos(), Message.YPos()};
      // The keys are in the low word and the turn of the wheel in the high one. The turn is
      // signed, hence the cast: 0xFF88 is -120, and would otherwise read as 65416.
      Message.Result = DoMouseWheel(KeysToShiftState(LOWORD(Message.WParam)), SHORT(HIWORD(Message.WParam)), pt) ? 1 : 0;
      return;
    }
    default: DefaultHandler(Message); return;
  }
}

// A handler of the control's own takes the place of the action: with both assigned, just OnClick
// runs. In the designer the action is not executed.
void TControl::Click() {
  if (OnClick) OnClick(this);
  else if (FActionLink && FActionLink->Action() && !FComponentState.Contains(csDesigning)) FActionLink->Execute(this);
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

std::unique_ptr<TControlActionLink> TControl::CreateActionLink() {
  return std::make_unique<TControlActionLink>(this);
}

// The link is kept when one action replaces another, and dropped when the action is set to null.
// The action is asked to notify this control when it is destroyed; Notification then comes back
// here with null.
void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    FControlStyle -= csActionClient;
    return;
  }
  if (!FActionLink) FActionLink = CreateActionLink();
  FActionLink->SetAction(Value);
  FControlStyle += csActionClient;
  // While the action is still loading its properties may not be final, so just those of the
  // control that still have their defaults are overwritten.
  ActionChange(Value, Value->ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

// Copies the action's properties to the control. With CheckDefaults, what the control has of its
// own stays: a caption "Save as" is kept, while an empty one or one equal to the control's name is
// replaced, and a control already disabled or hidden is not touched in that respect.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* a = dynamic_cast<TCustomAction*>(Sender);
  if (!a) return;
  if (!CheckDefaults || Caption().empty() || Caption() == Name()) SetCaption(a->Caption());
  if (!CheckDefaults || FEnabled) SetEnabled(a->Enabled());
  if (!CheckDefaults || FHint.empty()) SetHint(a->Hint());
  if (!CheckDefaults || FVisible) SetVisible(a->Visible());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(a->HelpContext());
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}
void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept) {
  Accept = false;
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}
void TControl::Resize() {
  // The copy means that a handler may subscribe or unsubscribe while the round runs. One that is
  // taken off by an earlier handler of the same round is still called this once.
  auto subscribers = FResizeSubscribers;  // a subscriber may end its subscription
  for (auto& [id, handler] : subscribers)
    if (handler) handler(this);
  if (OnResize) OnResize(this);
}

// The number returned is the key for UnsubscribeResize. An id that is not in the list removes
// nothing, so ending a subscription twice does nothing the second time.
int TControl::SubscribeResize(TNotifyEvent Handler) {
  FResizeSubscribers.emplace_back(++FNextResizeSubscription, std::move(Handler));
  return FNextResizeSubscription;
}

void TControl::UnsubscribeResize(int Id) {
  std::erase_if(FResizeSubscribers, [Id](const auto& s) { return s.first == Id; });
}
void TControl::Changed() { Perform(CM_CHANGED, 0, LPARAM(this)); }
bool TControl::DoMouseWheel(TShiftState, int, TPoint) { return false; }
void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}
void TControl::SetParentBackground(bool Value) {
  if (Value) FControlStyle += csParentBackground;
  else FControlStyle -= csParentBackground;
  Invalidate();
}

// FParent is not written here: RemoveControl and InsertControl set it at the point where their
// lists agree with it. A null parent just takes the control out.
void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }
// A component that is not a windowed control cannot be a parent; it is ignored and the present
// parent stays. The same goes for null.
void TControl::SetParentComponent(TComponent* Value) {
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

// Runs the proposed size past OnCanResize, then the limits, which ConstrainedResize may alter. The
// minimum is applied after the maximum and so wins: a width of 60 with a maximum of 50 and a
// minimum of 80 ends at 80. The work is done on copies, so a refusal leaves the caller's values
// untouched.
bool TControl::CheckNewSize(int& NewWidth, int& NewHeight) {
  int w = NewWidth, h = NewHeight;
  if (!CanResize(w, h)) return false;
  int minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  int maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  if (maxW > 0 && w > maxW) w = maxW;
  if (minW > 0 && w < minW) w = minW;
  if (maxH > 0 && h > maxH) h = maxH;
  if (minH > 0 && h < minH) h = minH;
  NewWidth = std::max(0, w);
  NewHeight = std::max(0, h);
  return true;
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
  bool resize = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, resize);
  return resize;
}

void TControl::ConstrainedResize(int&, int&, int&, int&) {}

// Bounds beyond the coordinate range (stored forms, saved positions) are brought into
// it first, so that the sums made of them below and in the layout stay inside int.
static void ClampBounds(int& ALeft, int& ATop, int& AWidth, int& AHeight) {
  ALeft = ClampCoordinate(ALeft);
  ATop = ClampCoordinate(ATop);
  AWidth = ClampCoordinate(AWidth);
  AHeight = ClampCoordinate(AHeight);
}

// The size is put through the limits before it is compared, so asking for a size that the limits
// turn into the present one does nothing. A refusal by OnCanResize drops the whole change, the
// position included.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ClampBounds(ALeft, ATop, AWidth, AHeight);
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // The old place is marked for repainting while the fields still hold it; the Invalidate further
  // down marks the new one.
  if (FParent && FVisible && FParent->HandleAllocated()) {
    RECT old = ToRECT(BoundsRect());
    InvalidateRect(FParent->Handle(), &old, !FControlStyle.Contains(csOpaque));
  }
  bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FParent) FParent->ChildGeometryChanged(this);
  // The distances to the parent's edges are taken again before the layout is asked for. In the
  // other order the layout would use the old distances and pull an anchored control back to where
  // it was.
  UpdateAnchorRules();
  Invalidate();
  RequestAlign();
  if (sized && !FComponentState.Contains(csLoading)) Resize();
}

// Takes the rectangle as a fact, without limits, repainting or a layout. UpdateBounds uses it once
// a window has already been moved or sized.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Right - R.Left;
  FHeight = R.Bottom - R.Top;
  if (FParent) FParent->ChildGeometryChanged(this);
  UpdateAnchorRules();
}

// Records the gaps to the right and bottom edges, which AlignControls keeps: in a parent 200 wide,
// a control at Left 50 with Width 100 records 50. While the parent is laying out its children
// nothing is recorded, or the layout's own moves would redefine the distances it is trying to
// keep.
void TControl::UpdateAnchorRules() {
  if (!FParent || FComponentState.Contains(csLoading) || FParent->FControlState.Contains(csAligning)) return;
  TRect pr = FParent->ClientRect();
  FAnchorRules[0] = pr.Right - (FLeft + FWidth);
  FAnchorRules[1] = pr.Bottom - (FTop + FHeight);
  FOriginalParentSize = TPoint{pr.Right, pr.Bottom};
}

TRect TControl::ClientRect() { return TRect{0, 0, FWidth, FHeight}; }

void TControl::SetClientWidth(int Value) { SetClientSize(Value, ClientHeight()); }
void TControl::SetClientHeight(int Value) { SetClientSize(ClientWidth(), Value); }
// What the control has beyond its client area is added to the size asked for: 110 wide with a
// client width of 100, asked for 200, becomes 210. The sum is made in long long, so that it cannot
// overflow before it is clamped.
void TControl::SetClientSize(int W, int H) {
  TRect c = ClientRect();
  SetBounds(FLeft, FTop, ClampCoordinate(static_cast<long long>(FWidth) - c.Right + ClampCoordinate(W)),
            ClampCoordinate(static_cast<long long>(FHeight) - c.Bottom + ClampCoordinate(H)));
}

// Adds up positions through the parent, whose own ClientOrigin asks its window. That makes a
// parent necessary, and may create that window.
TPoint TControl::ClientOrigin() {
  if (!FParent) throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  TPoint p = FParent->ClientOrigin();
  return TPoint{p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(const TPoint& P) {
  TPoint o = ClientOrigin();
  return TPoint{P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(const TPoint& P) {
  TPoint o = ClientOrigin();
  return TPoint{P.X - o.X, P.Y - o.Y};
}

// Sums the positions on the way up to AParent; null means the direct parent, so one step. Coming
// to the top without meeting AParent is an error, thrown rather than answered with a wrong point.
TPoint TControl::ClientToParent(const TPoint& P, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  TPoint r = P;
  for (TControl* c = this; c && c != AParent; c = c->Parent()) {
    r.X += c->Left();
    r.Y += c->Top();
    if (!c->Parent()) throw EInvalidOperation("The control is not a child of that parent");
  }
  return r;
}

TPoint TControl::ParentToClient(const TPoint& P, TWinControl* AParent) {
  TPoint o = ClientToParent(TPoint{0, 0}, AParent);
  return TPoint{P.X - o.X, P.Y - o.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  if (FParent) FParent->CountAlignRole(this, -1);
  FAlign = Value;
  // A stored form may give the anchors before the alignment; the anchors it gave stay, so
  // the form loads the same whatever the order of the two.
  if (!(FAnchorsRead && FComponentState.Contains(csReading))) FAnchors = AlignAnchors(Value);
  if (!FComponentState.Contains(csLoading) && old != alNone && Value == alNone) {
    // Keeps its aligned place.
  }
  if (FParent) {
    FParent->CountAlignRole(this, 1);
    FParent->ChildGeometryChanged(this);
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  // Noted before the comparison below, so that stored anchors which happen to equal the present
  // ones also count as read and survive a later change of alignment in SetAlign.
  if (FComponentState.Contains(csReading)) FAnchorsRead = true;
  if (FAnchors == Value) return;
  if (FParent) FParent->CountAlignRole(this, -1);
  FAnchors = Value;
  if (FParent) FParent->CountAlignRole(this, 1);
  UpdateAnchorRules();
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

// Puts the present bounds through SetBounds once more. Here that changes nothing unless the limits
// or OnCanResize give another size. While loading it is left out.
void TControl::AdjustSize() {
  if (!FComponentState.Contains(csLoading)) SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControlsNow(this);
}

// The message comes before the layout: for a windowed control it shows or hides the window, and
// only then is the room it takes or frees shared out again among its siblings.
void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  VisibleChanging();
  FVisible = Value;
  if (FParent) FParent->ChildGeometryChanged(this);
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

// Asks up the chain of parents, so one hidden ancestor makes the answer false, as does having no
// parent.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

// Setting a colour by hand ends the tie to the parent even when it is the same colour.
// CM_PARENTCOLORCHANGED uses this setter too, and puts the flag back afterwards.
void TControl::SetColor(TColor Value) {
  if (FColor == Value) {
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

// Turning the flag on fetches the parent's colour at once, except while the control is being read
// from a stream; Loaded then does it.
void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && Value && !FComponentState.Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && Value && !FComponentState.Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::ConstraintsChanged(TObject*) {
  if (!FComponentState.Contains(csLoading)) {
    int w = FWidth, h = FHeight;
    FWidth = -1;  // force SetBounds to apply the new limits
    SetBounds(FLeft, FTop, w, h);
  }
}

// The comparison uses the live text, so setting the same text again sends no CM_TEXTCHANGED. Where
// the text goes is up to SetTextValue: into FText here, into the window for a windowed control
// that has one.
void TControl::SetText(const std::string& Value) {
  if (GetText() == Value) return;
  SetTextValue(Value);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetTextValue(const std::string& Value) { Perform(WM_SETTEXT, 0, LPARAM(Value.c_str())); }

int TControl::GetTextLen() { return int(Perform(WM_GETTEXTLENGTH, 0, 0)); }
std::string TControl::GetTextBuf() { return GetText(); }

void TControl::SetShowHint(bool Value) {
  if (FShowHint != Value) {
    FShowHint = Value;
    Perform(CM_SHOWHINTCHANGED, 0, 0);
  }
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && Value && !FComponentState.Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TComponent* Value) {
  if (FPopupMenu == Value) return;
  // The old menu stays linked: a descendant may refer to it otherwise (a drop-down menu),
  // and a link to a menu no longer referred to only costs a call when it goes.
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// Letting go does nothing unless this control holds the capture, so a control cannot take the
// mouse away from another by setting false.
void TControl::SetMouseCapture(bool Value) {
  if (MouseCapture() == Value) return;
  if (Value) SetCaptureControl(this);
  else SetCaptureControl(nullptr);
}

// A graphic control has no window, so its rectangle in the parent's window is marked. The
// background is erased with it unless the control is opaque and covers its whole area itself.
void TControl::Invalidate() {
  if (!FParent || !FParent->HandleAllocated() || !FVisible) return;
  RECT r = ToRECT(BoundsRect());
  InvalidateRect(FParent->Handle(), &r, !FControlStyle.Contains(csOpaque));
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::BringToFront() { SetZOrder(true); }
void TControl::SendToBack() { SetZOrder(false); }

// The list is the z-order: the last entry is painted last and found first by ControlAtPos, so to
// the front means to the end of the list. The windows are then put in the same order, as the
// system keeps its own.
void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  if (TopMost) list.push_back(this);
  else list.insert(list.begin(), this);
  FParent->ChildListChanged();
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->FHandle)
    SetWindowPos(w->FHandle, FParent->PrecedingWindow(w), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Invalidate();
}

// Makes up for what the setters held back while the form was read: the values followed from the
// parent, the anchor distances and the layout. The distances are taken before the layout, which
// uses them.
void TControl::Loaded() {
  TComponent::Loaded();
  FAnchorsRead = false;
  if (FParent) {
    if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
    if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
    if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  }
  UpdateAnchorRules();
  RequestAlign();
}

// Forgets the action or the pop-up menu when it is destroyed, so that no pointer to it is left.
// This works because SetAction and SetPopupMenu asked the component for the notice.
void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->Action()) SetAction(nullptr);
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
}

// In the designer a caption that still equals the name follows it: renaming Button1 to OkButton
// changes both. The test has to come before the renaming, while the old name can still be
// compared.
void TControl::SetName(const std::string& Value) {
  std::string old = Name();
  bool changeText = FControlStyle.Contains(csSetCaption) && !FComponentState.Contains(csLoading) &&
                    !FComponentState.Contains(csReading) && GetText() == old && Owner() &&
                    Owner()->ComponentState().Contains(csDesigning);
  TComponent::SetName(Value);
  if (changeText) SetText(Value);
}

// ---------------------------------------------------------------------------------------
static const TEnumInfo* BorderStyleNames =
    RegisterEnum("TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});

void TWinControl::Publish(TClassBuilder<TWinControl>& P) {
  P.Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder)
      .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop, false)
      .Bool("DoubleBuffered", &TWinControl::DoubleBuffered, &TWinControl::SetDoubleBuffered, false)
      .Bool("ParentBackground", &TWinControl::ParentBackground, &TWinControl::SetParentBackground)
      .Event("OnEnter", &TWinControl::OnEnter)
      .Event("OnExit", &TWinControl::OnExit)
      .Event("OnKeyDown", &TWinControl::OnKeyDown)
      .Event("OnKeyPress", &TWinControl::OnKeyPress)
      .Event("OnKeyUp", &TWinControl::OnKeyUp)
      .Event("OnMouseWheel", &TWinControl::OnMouseWheel)
      .Event("OnMouseWheelDown", &TWinControl::OnMouseWheelDown)
      .Event("OnMouseWheelUp", &TWinControl::OnMouseWheelUp)
      .Bool("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D)
      .Stored(&TWinControl::IsCtl3DStored)
      .Bool("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D, true)
      .Bool("DockSite", +[](TWinControl* c) { return DockSite(c); }, &SetDockSite, false)
      .Event("OnDockDrop", DragEventGetter(&TDragEvents::OnDockDrop), DragEventSetter(&TDragEvents::OnDockDrop))
      .Event("OnDockOver", DragEventGetter(&TDragEvents::OnDockOver), DragEventSetter(&TDragEvents::OnDockOver))
      .Event("OnGetSiteInfo", DragEventGetter(&TDragEvents::OnGetSiteInfo),
             DragEventSetter(&TDragEvents::OnGetSiteInfo))
      .Event("OnUnDock", DragEventGetter(&TDragEvents::OnUnDock), DragEventSetter(&TDragEvents::OnUnDock));
  (void)BorderStyleNames;
}

void TWinControl::SetCtl3D(bool Value) {
  FParentCtl3D = false;
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // Children that follow the parent get the value through their own setter, which passes it on to
  // their children. The setter clears their ParentCtl3D flag, so it is set again.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FParentCtl3D) {
      w->SetCtl3D(Value);
      w->FParentCtl3D = true;
    }
  Perform(CM_CTL3DCHANGED, 0, 0);
  Invalidate();
}

void TWinControl::SetParentCtl3D(bool Value) {
  FParentCtl3D = Value;
  if (Value && Parent() && Parent()->Ctl3D() != FCtl3D) {
    SetCtl3D(Parent()->Ctl3D());
    FParentCtl3D = true;
  }
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
  FBrush = std::make_unique<TBrush>();
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  Destroying();
  // The focus is given up while the chain of parents is still whole, as the form is found through
  // it.
  if (FParent) RemoveFocus(true);
  if (FHandle) DestroyWindowHandle();
  // The parent frees its child controls.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    // Taken off the list before it is deleted, so that the child's destructor finds no parent and
    // does not come back to this list. Going from the back, RemoveControl finds the child at its
    // first look.
    RemoveControl(c);
    delete c;
  }
  // Leave the parent while still a windowed control (its tab list holds this one).
  if (FParent) FParent->RemoveControl(this);
}

// Asking for the handle creates the window, and those of the parents. Code that just wants to know
// whether there is one has to use HandleAllocated.
HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

// A child window needs its parent's handle when it is made. Making the parent's window also makes
// those of its children, so this control may have its own by the time CreateHandle is called; that
// call then returns at once.
void TWinControl::HandleNeeded() {
  if (FHandle) return;
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (!FHandle) return;
  // The window's z-order follows the control list: later controls are above.
  if (FParent) SetWindowPos(FHandle, FParent->PrecedingWindow(this), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CreateChildHandles();
  // The system may have given the window another place or size than was asked for, so the bounds
  // are read back from it.
  UpdateBounds();
}

HWND TWinControl::PrecedingWindow(TWinControl* Control) const {
  // The child is looked for where the last lookup found its child, and just after it (the
  // windows made in list order), then from the end of the list (a child just added): never
  // a walk from the front, which made creating n windows cost n * n / 2 steps.
  std::size_t at = FControls.size();
  for (std::size_t i = FLookupAt; i < FLookupAt + 2 && i < FControls.size(); ++i)
    if (FControls[i] == Control) {
      at = i;
      break;
    }
  if (at == FControls.size()) {
    auto it = std::find(FControls.rbegin(), FControls.rend(), Control);
    if (it == FControls.rend()) return HWND_TOP;
    // The distance from the reverse iterator to the end is one more than the index: for the last
    // of 3 children it is 3, and the index is 2.
    at = std::size_t(FControls.rend() - it) - 1;
  }
  FLookupAt = at;
  std::size_t next = at + 1;
  // Past `end` no windowed child has a window.
  std::size_t end = FControls.size();
  // FNoWindowFrom marks the place from which no child has a window. It still holds when nothing
  // has changed since, or when the one change was that this very child got its window. For windows
  // made in list order the scan below is then empty: after child 0 the mark is 1, and for child 1
  // both `next` and `end` are 2.
  bool known = FNoWindowVersion == FChildVersion ||
               (FNoWindowVersion + 1 == FChildVersion && FLastChildHandled == Control);
  if (known) end = std::max(std::min(end, FNoWindowFrom), next);
  // The nearest later control with a window is the one directly above this one. SetWindowPos puts
  // a window below the one it is given, so this handle gives the right place, and HWND_TOP does
  // when nothing lies above.
  for (std::size_t i = next; i < end; ++i)
    if (auto* w = dynamic_cast<TWinControl*>(FControls[i]); w && w->FHandle) return w->FHandle;
  FNoWindowFrom = next;
  FNoWindowVersion = FChildVersion;
  return HWND_TOP;
}

void TWinControl::CreateChildHandles() {
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (!w->HandleAllocated()) w->CreateHandle();
}

// Describes the window to be made; descendants alter the result. ClientRect calls it as well, for
// controls without a window, so it should do no more than fill in the record. FStylesOnly then
// leaves out the texts.
void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams();
  if (!FStylesOnly) Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) Params.Style |= WS_CLIPCHILDREN;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Reads the parent's field rather than its Handle, since asking for a description must not
  // create windows.
  if (FParent) Params.WndParent = FParent->FHandle;  // made first by HandleNeeded
  else Params.WndParent = FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = &TWinControl::StdWndProc;
  Params.WindowClass.hbrBackground = nullptr;
  Params.WindowClass.hInstance = HInstance();
  if (!FStylesOnly) {
    Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    Params.WinClassName = ClassName();
  }
  if (UseRightToLeftScrollBar()) Params.ExStyle |= WS_EX_LEFTSCROLLBAR;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // Just child windows need a parent; a window of another style, such as a pop-up, may have none.
  if (!params.WndParent && (params.Style & WS_CHILD) && !(FParentWindow)) {
    throw EInvalidOperation("Control '" + Name() + "' has no parent window");
  }
  FDefWndProc = params.WindowClass.lpfnWndProc;
  WNDCLASS existing;
  bool registered = GetClassInfo(params.WindowClass.hInstance, params.WinClassName.c_str(), &existing) &&
                    existing.lpfnWndProc == &TWinControl::StdWndProc;
  if (!registered) {
    // A class of this name may be registered with another window procedure, which would keep
    // messages from the controls, so it is dropped and registered again.
    UnregisterClass(params.WinClassName.c_str(), params.WindowClass.hInstance);
    WNDCLASS wc = params.WindowClass;
    // Messages have to enter through StdWndProc whatever procedure CreateParams put in. A
    // different one put in there becomes FDefWndProc, to which DefaultHandler passes what the
    // control leaves.
    wc.lpfnWndProc = &TWinControl::StdWndProc;
    wc.lpszClassName = params.WinClassName.c_str();
    if (!RegisterClass(&wc)) throw EOutOfResources("Error creating window class");
  }
  // The default procedure the control passes unhandled messages to.
  FDefWndProc = params.WindowClass.lpfnWndProc == &TWinControl::StdWndProc ? &DefWindowProc
                                                                            : params.WindowClass.lpfnWndProc;
  CreateWindowHandle(params);
  if (!FHandle) throw EOutOfResources("Error creating window");
  // A child window without an id takes its handle as id, so that records naming only
  // the id (WM_MEASUREITEM) lead the parent to the control.
  if ((GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(FHandle, GWLP_ID) == 0)
    SetWindowLongPtr(FHandle, GWLP_ID, LONG_PTR(FHandle));
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  // Kept and put back, since a handler that runs during the creation may create another control's
  // window. The previous value is restored when the creation throws, too.
  TWinControl* saved = gCreatingControl;
  gCreatingControl = this;
  HWND h = nullptr;
  try {
    h = CreateWindowEx(Params.ExStyle, Params.WinClassName.c_str(), Params.Caption.c_str(), Params.Style,
                       Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent, nullptr,
                       Params.WindowClass.hInstance, Params.Param);
  } catch (...) {
    gCreatingControl = saved;
    throw;
  }
  gCreatingControl = saved;
  // As a rule StdWndProc has stored the handle at the window's first message; this covers a window
  // that has had none by now.
  if (h && FHandle != h) {
    FHandle = h;
    if (FParent) FParent->ChildHandleCreated(this);
  }
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  {
    // The children's windows leave without repainting what they covered (see
    // DestroyWindowHandle): this window goes right after them.
    const bool outer = FChildHandlesLeaving;
    // DestroyWindowHandle of the children reads this flag in their parent. The old value comes
    // back in the destructor below, so it is right even when destroying a child throws.
    FChildHandlesLeaving = true;
    struct TRestore {
      bool& Flag;
      bool Value;
      ~TRestore() { Flag = Value; }
    } restore{FChildHandlesLeaving, outer};
    for (TControl* c : FControls)
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  }
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The text lives in the window, so it is read back while there still is one. CreateParams gives
  // it to the next window as its caption, and it survives RecreateWnd that way.
  FText = GetText();
  FControlState += csDestroyingHandle;
  DestroyWindowHandle();
  FControlState -= csDestroyingHandle;
}

void TWinControl::DestroyWindowHandle() {
  HWND h = FHandle;
  if (!h) return;
  FControlState += csDestroyingHandle;
  // A child whose parent's window goes right after it is hidden without repainting what it
  // covered of the parent and of its overlapping siblings, which all go too; the parent's
  // own hide repaints its area once. Repainting for every child took time growing with the
  // square of their count (seconds for a form of tens of thousands of panels).
  if (FParent && FParent->FChildHandlesLeaving && FParent->FHandle && ::GetParent(h) == FParent->FHandle &&
      ::IsWindowVisible(h))
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::DestroyWindow(h);
  FControlState -= csDestroyingHandle;
  // WM_NCDESTROY has normally done the same in StdWndProc. It is repeated here so that the control
  // ends without a handle in either case.
  ControlsByHandle().Erase(h);
  FHandle = nullptr;
  FShowing = false;
}

// A control without a window gets none from this. The new window is made by UpdateControlState, so
// at once just for a visible control whose parents are showing; otherwise it waits until a handle
// is needed.
void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  FControlState += csRecreating;
  DestroyHandle();
  UpdateControlState();
  FControlState -= csRecreating;
}

// For a control placed in a window that is not a control's; with a parent control it does nothing.
// Between two such windows its own window moves over and lives on, while a change from or to none
// destroys it.
void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  if (FHandle && FParentWindow && Value) {
    ::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
  }
  FParentWindow = Value;
  UpdateControlState();
}

LRESULT TWinControl::StdWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TWinControl* control = FindControl(Wnd);
  // An unknown window while one is being created is the new one: the control is tied to it now, so
  // that it sees even the messages that arrive before CreateWindowEx returns.
  if (!control && gCreatingControl) {
    control = gCreatingControl;
    control->FHandle = Wnd;
    ControlsByHandle()[Wnd] = control;
    if (control->FParent) control->FParent->ChildHandleCreated(control);
  }
  if (!control) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  try {
    if (control->DesignerTakesMouse(m)) return 0;
    control->Dispatch(m);
  } catch (const std::exception&) {
    // The contexts taken for drawing go back on this path as well, or a handler that throws would
    // keep them. The exception is reported to the application here, so it does not travel on
    // through the system code that called this procedure.
    FreeDeviceContexts();
    if (Application) Application->HandleException(control);
    else throw;
  }
  FreeDeviceContexts();
  // The last message a window gets. The tie is undone after the dispatch, as the control's
  // handlers still need the window while they handle it.
  if (Msg == WM_NCDESTROY) {
    ControlsByHandle().Erase(Wnd);
    if (control->FHandle == Wnd) {
      control->FHandle = nullptr;
      control->FShowing = false;
    }
  }
  return m.Result;
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (FHandle) {
    // The request for a menu climbs: the parent is asked first, and when it or one of its own
    // parents has shown a menu the result is not zero and the window's default procedure is left
    // out.
    if (Message.Msg == WM_CONTEXTMENU && FParent) {
      Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
      if (Message.Result) return;
    }
    Message.Result = CallWindowProc(FDefWndProc ? FDefWndProc : &DefWindowProc, FHandle, Message.Msg,
                                    Message.WParam, Message.LParam);
    return;
  }
  TControl::DefaultHandler(Message);
}

void TWinControl::SetTextValue(const std::string& Value) {
  if (FHandle) SetWindowText(FHandle, Value.c_str());
  else FText = Value;
}

// While there is a window it holds the text, which the user may have edited, and FText may be out
// of date. SetTextValue writes to the same place this reads from.
std::string TWinControl::GetText() const {
  if (FHandle) return GetWindowTextStr(FHandle);
  return FText;
}

// Mouse messages for a graphic child go to it, in its coordinates.
bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  TControl* capture = GetCaptureControl();
  // A child that holds the capture gets the message wherever the mouse is. When another window's
  // control or a child elsewhere holds it, no child here does, and when this control itself holds
  // it the message stays here. Without a capture the child under the mouse is looked for.
  if (capture && capture != this) {
    if (capture->Parent() == this) control = capture;
  } else if (!capture) {
    control = ControlAtPos(TPoint{Message.XPos(), Message.YPos()}, false);
  }
  if (!control || dynamic_cast<TWinControl*>(control)) return false;
  // For a child at 25, 20 the parent's point 30, 12 is 5, -8; such a negative place occurs when
  // the child has the capture. WORD keeps the low 16 bits, so -8 travels as 0xFFF8 and keeps its
  // sign when read as a signed word.
  TPoint p{Message.XPos() - control->Left(), Message.YPos() - control->Top()};
  TMessage child = Message;
  child.LParam = MAKELPARAM(WORD(p.X), WORD(p.Y));
  if (control->DesignerTakesMouse(child)) return true;
  Message.Result = control->Perform(Message.Msg, Message.WParam, MAKELPARAM(WORD(p.X), WORD(p.Y)));
  return true;
}

// The focus coming and going, and the cursor over the window.
bool TWinControl::FocusAndCursorMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      DefaultHandler(Message);
      if (!FControlState.Contains(csDestroyingHandle)) {
        TCustomForm* form = GetParentForm(this);
        if (form && !form->SetFocusedControl(this)) return true;
      }
      return true;
    }
    case WM_KILLFOCUS:
      DefaultHandler(Message);
      return true;
    case WM_SETCURSOR: {
      // The cursor of the control under the mouse, or the screen's.
      if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle) {
        // The screen's cursor goes before the others, then that of the child under the mouse, then
        // the control's own. When they are all crDefault the window's default procedure chooses.
        TCursor cursor = Screen ? Screen->Cursor() : crDefault;
        if (cursor == crDefault) {
          POINT pt;
          GetCursorPos(&pt);
          TControl* c = ControlAtPos(ScreenToClient(ToTPoint(pt)), false);
          cursor = (c && c->Cursor() != crDefault) ? c->Cursor() : FCursor;
        }
        if (cursor != crDefault) {
          ::SetCursor(CursorHandle(cursor));
          Message.Result = 1;
          return true;
        }
      }
      DefaultHandler(Message);
      return true;
    }
    default: return false;
  }
}

// Painting, erasing and printing the client area; the window moved or sized.
bool TWinControl::PaintAndSizeMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      PaintHandler(Message);
      return true;
    case WM_ERASEBKGND: {
      // An opaque control covers its client area itself, so filling it first would just flicker.
      // The result 1 tells the system that the background is done.
      if (FControlStyle.Contains(csOpaque) && !FDoubleBuffered) {
        Message.Result = 1;
        return true;
      }
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      RECT r;
      GetClientRect(FHandle, &r);
      FillRect(dc, &r, FBrush->GetHandle());
      Message.Result = 1;
      return true;
    }
    // Draws the client area into a context given by the caller. Passing that context in WParam
    // makes PaintHandler use it instead of starting a paint of the window.
    case WM_PRINTCLIENT: {
      HDC dc = reinterpret_cast<HDC>(Message.WParam);
      TMessage erase;
      erase.Msg = WM_ERASEBKGND;
      erase.WParam = WPARAM(dc);
      Dispatch(erase);
      TMessage paint;
      paint.Msg = WM_PAINT;
      paint.WParam = WPARAM(dc);
      PaintHandler(paint);
      return true;
    }
    case WM_WINDOWPOSCHANGED:
      DefaultHandler(Message);
      UpdateBounds();
      return true;
    case WM_SIZE:
      // The bounds are taken over before the layout, which needs the new size. Resize comes last,
      // so that an OnResize handler finds the aligned children in their new places.
      UpdateBounds();
      DefaultHandler(Message);
      Realign();
      if (!FComponentState.Contains(csLoading)) Resize();
      return true;
    default: return false;
  }
}

// Keys (the control's events, accelerators, shortcuts, dialog keys) and the wheel.
bool TWinControl::KeyAndWheelMessage(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!DoKeyDown(Message)) DefaultHandler(Message);
      return true;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (!DoKeyUp(Message)) DefaultHandler(Message);
      return true;
    case WM_CHAR:
      if (!DoKeyPress(Message)) DefaultHandler(Message);
      return true;
    case WM_SYSCHAR: {
      // Alt + a letter: a control with that accelerator takes it.
      TCustomForm* form = GetParentForm(this);
      if (form && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0) return true;
      DefaultHandler(Message);
      return true;
    }
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN: {
      // 1 means that the key has been taken, which holds for the early returns below. The ends of
      // the case put back 0 for a key that nobody wanted.
      Message.Result = 1;
      // Shortcuts first: the pop-up menus of the control and its parents, then the form
      // (its main menu and action lists), wherever the focus is.
      for (TControl* c = this; c; c = c->Parent())
        if (auto* popup = dynamic_cast<TPopupMenu*>(c->PopupMenu()); popup && popup->IsShortCut(Message)) return true;
      if (TCustomForm* form = GetParentForm(this); form && form->IsShortCut(Message)) return true;
      if (Perform(CM_CHILDKEY, Message.WParam, LPARAM(this)) != 0) return true;
      // A system key (Alt, F10, Alt with another key) is always a dialog key of the form:
      // a control may take it before the window's menu.
      if (Message.Msg == CN_SYSKEYDOWN) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return true;
        Message.Result = 0;
        return true;
      }
      // These keys steer a dialog unless the control wants them itself, which it says by answering
      // CM_WANTSPECIALKEY or by the matching flag of WM_GETDLGCODE. Tab in a control without
      // DLGC_WANTTAB thus goes to the form. A letter leaves the mask at 0 and is not offered as a
      // dialog key.
      UINT mask = 0;
      switch (Message.WParam) {
        case VK_TAB: mask = DLGC_WANTTAB; break;
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: mask = DLGC_WANTARROWS; break;
        case VK_RETURN: case VK_EXECUTE: case VK_ESCAPE: case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
      }
      if (mask != 0 && Perform(CM_WANTSPECIALKEY, Message.WParam, 0) == 0 &&
          (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0) return true;
      }
      Message.Result = 0;
      return true;
    }
    case CN_CHAR:
    case CN_SYSCHAR:
      Message.Result = 0;
      return true;
    case CM_CHILDKEY:
      if (FParent) Message.Result = FParent->Perform(CM_CHILDKEY, Message.WParam, Message.LParam);
      return true;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
      // Passes the key down the tree of children; the first one to answer with a result other than
      // zero ends the search.
      Broadcast(Message);
      return true;
    case WM_MOUSEWHEEL: {
      // The control's wheel events first; what they leave goes to the window's own
      // procedure, whose default hands it to the parent window (once).
      Message.Result = Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
      if (Message.Result == 0) DefaultHandler(Message);
      return true;
    }
    default: return false;
  }
}

// The control's own notifications: enter and exit, colours, font, hints, reading order,
// enabled, visible, showing, cursor, repainting and recreating.
bool TWinControl::ControlStateMessage(TMessage& Message) {
  switch (Message.Msg) {
    case CM_ENTER: DoEnter(); return true;
    case CM_EXIT: DoExit(); return true;
    case CM_FOCUSCHANGED: {
      Broadcast(Message);
      return true;
    }
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      // The system's colours or theme changed: every control of the window hears of it.
      Perform(Message.Msg == WM_SYSCOLORCHANGE ? CM_SYSCOLORCHANGE : CM_THEMECHANGED, 0, 0);
      DefaultHandler(Message);
      return true;
    case CM_SYSCOLORCHANGE:
    case CM_THEMECHANGED:
      Broadcast(Message);
      return true;
    case CM_COLORCHANGED:
      // The brush that erases the window has to follow the colour before the repaint. The children
      // that take the parent's colour then fetch it from here.
      ResetBrush();
      NotifyControls(CM_PARENTCOLORCHANGED);
      Invalidate();
      return true;
    case CM_FONTCHANGED:
      NotifyControls(CM_PARENTFONTCHANGED);
      Invalidate();
      return true;
    case CM_SHOWHINTCHANGED:
      NotifyControls(CM_PARENTSHOWHINTCHANGED);
      return true;
    case CM_BIDIMODECHANGED:
      if (FHandle) {
        // The scroll bar changes sides with the reading order.
        LONG_PTR ex = GetWindowLongPtr(FHandle, GWL_EXSTYLE);
        LONG_PTR want = UseRightToLeftScrollBar() ? (ex | WS_EX_LEFTSCROLLBAR) : (ex & ~LONG_PTR(WS_EX_LEFTSCROLLBAR));
        if (want != ex) {
          SetWindowLongPtr(FHandle, GWL_EXSTYLE, want);
          // Windows keeps the frame as it was until it is told that the style changed;
          // SWP_FRAMECHANGED makes it work out the frame again. The other flags leave place, size
          // and order alone.
          SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      NotifyControls(CM_PARENTBIDIMODECHANGED);
      Invalidate();
      return true;
    case CM_ENABLEDCHANGED:
      // The focus moves on before the window is disabled, so that the keyboard is not left with a
      // window that takes no input.
      if (!FEnabled && FParent) RemoveFocus(false);
      if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
      Invalidate();
      return true;
    case CM_VISIBLECHANGED:
      if (!FVisible && FParent) RemoveFocus(false);
      UpdateControlState();
      return true;
    case CM_SHOWINGCHANGED:
      if (FHandle) {
        // Shows the window without moving, raising or activating it. FShowing has already been set
        // by UpdateShowing, which decides about it.
        if (FShowing) SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        else SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
      }
      return true;
    case CM_TEXTCHANGED:
      return true;
    case CM_CURSORCHANGED: {
      POINT pt;
      GetCursorPos(&pt);
      // With the mouse over this window the new cursor shows at once; otherwise the next
      // WM_SETCURSOR brings it.
      if (FHandle && WindowFromPoint(pt) == FHandle) ::SetCursor(CursorHandle(FCursor == crDefault ? crArrow : FCursor));
      return true;
    }
    case CM_INVALIDATE:
      if (FHandle) InvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
      return true;
    case CM_RECREATEWND:
      RecreateWnd();
      return true;
    default: return false;
  }
}

// What a child window sends its parent: scroll bars, colours, notifications and owner
// drawing, passed back to the child's control.
bool TWinControl::ChildWindowMessage(TMessage& Message) {
  UINT msg = Message.Msg;
  switch (msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Scroll bars of a child window tell their control (CN_*).
      if (Message.LParam) {
        // A handle in LParam means that a scroll bar control sent this; for the bars of the
        // window's own frame it is zero. The message goes back to that control with CN_BASE added,
        // so that the control can tell its own notifications from messages it gets as a parent.
        if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam))) {
          Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
          return true;
        }
      }
      DefaultHandler(Message);
      return true;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // A child window asks for its colours: its control answers (CN_CTLCOLOR*), else
      // the system's colours.
      if (Message.LParam)
        if (TWinControl* c = FindControl(reinterpret_cast<HWND>(Message.LParam)); c && c != this) {
          Message.Result = c->Perform(CN_BASE + msg, Message.WParam, Message.LParam);
          // The result is the brush to paint with. Zero means that the control has no wish, so the
          // default procedure answers instead.
          if (Message.Result) return true;
        }
      DefaultHandler(Message);
      return true;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM: {
      // Notifications and owner drawing of a child window go back to its control (CN_*):
      // found by the window (WM_COMMAND, the item's hwndItem) or by the id (WM_MEASUREITEM).
      // Menu items are the menu's.
      TWinControl* c = nullptr;
      if (msg == WM_COMMAND) {
        if (HWND from = reinterpret_cast<HWND>(Message.LParam)) c = FindControl(from);
      } else if (msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(Message.LParam);
        // `c != this` in the test below matters as well: a window that names itself would
        // otherwise get its own message back under another number.
        if (dis && dis->CtlType != ODT_MENU && dis->hwndItem) c = FindControl(dis->hwndItem);
      } else if (msg == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<const MEASUREITEMSTRUCT*>(Message.LParam);
        if (mis && mis->CtlType != ODT_MENU) c = FindChildByCtlID(mis->CtlID);
      }
      if (c && c != this) {
        Message.Result = c->Perform(CN_BASE + msg, Message.WParam, Message.LParam);
        return true;
      }
      DefaultHandler(Message);
      return true;
    }
    default: return false;
  }
}

// Sorts messages into groups by their number, so that a message is compared in one group handler
// rather than in each. What a handler does not take, and what is in no group, goes on to TControl.
void TWinControl::WndProc(TMessage& Message) {
  UINT msg = Message.Msg;
  switch (msg) {
    case WM_SETFOCUS: case WM_KILLFOCUS: case WM_SETCURSOR:
      if (FocusAndCursorMessage(Message)) return;
      break;
    case WM_PAINT: case WM_ERASEBKGND: case WM_PRINTCLIENT: case WM_WINDOWPOSCHANGED: case WM_SIZE:
      if (PaintAndSizeMessage(Message)) return;
      break;
    case WM_KEYDOWN: case WM_SYSKEYDOWN: case WM_KEYUP: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR:
    case CN_KEYDOWN: case CN_SYSKEYDOWN: case CN_CHAR: case CN_SYSCHAR: case CM_CHILDKEY: case CM_DIALOGKEY:
    case CM_DIALOGCHAR: case WM_MOUSEWHEEL:
      if (KeyAndWheelMessage(Message)) return;
      break;
    case CM_ENTER: case CM_EXIT: case CM_FOCUSCHANGED: case WM_SYSCOLORCHANGE: case WM_THEMECHANGED:
    case CM_SYSCOLORCHANGE: case CM_THEMECHANGED: case CM_COLORCHANGED: case CM_FONTCHANGED:
    case CM_SHOWHINTCHANGED: case CM_BIDIMODECHANGED: case CM_ENABLEDCHANGED: case CM_VISIBLECHANGED:
    case CM_SHOWINGCHANGED: case CM_TEXTCHANGED: case CM_CURSORCHANGED: case CM_INVALIDATE:
    case CM_RECREATEWND:
      if (ControlStateMessage(Message)) return;
      break;
    case WM_HSCROLL: case WM_VSCROLL: case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORSTATIC:
    case WM_COMMAND: case WM_NOTIFY: case WM_DRAWITEM: case WM_MEASUREITEM:
      if (ChildWindowMessage(Message)) return;
      break;
    default:
      break;
  }
  // The wheel messages are left out of the passing on to graphic children: their positions are in
  // screen coordinates, unlike those of the other mouse messages.
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL && msg != WM_MOUSEHWHEEL) {
    if (IsControlMouseMsg(Message)) {
      // Windowed controls take the focus on click even when a graphic child got it.
      return;
    }
  }
  TControl::WndProc(Message);
}

// A form with KeyPreview sees the key first; the test against `this` keeps the form from asking
// itself. A handler that sets the key to 0 swallows it, and the true returned here keeps it from
// the default procedure. Another value is written back, so that the window handles the replaced
// key. Key up and key press work the same way.
bool TWinControl::DoKeyDown(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyDown(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    WORD key = WORD(Message.WParam);
    KeyDown(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyUp(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    WORD key = WORD(Message.WParam);
    KeyUp(key, KeyDataToShiftState(Message.LParam));
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm(this);
  if (form && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    char32_t ch = char32_t(Message.WParam);
    KeyPress(ch);
    Message.WParam = WPARAM(ch);
    if (ch == 0) return true;
  }
  return false;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}
void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}
void TWinControl::KeyPress(char32_t& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}
void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}
void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

bool TWinControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  // The event for a certain direction comes just when the general one left the turn unhandled. A
  // negative delta is a turn towards the user, which is down; with a delta of 0 neither is called.
  if (!handled) {
    if (WheelDelta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
    else if (WheelDelta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  }
  return handled;
}

void TWinControl::Resize() { TControl::Resize(); }

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  // A context in WParam comes from the caller, as with WM_PRINTCLIENT, and stays the caller's.
  // Without one this is the system's paint, which has to be opened and closed with BeginPaint and
  // EndPaint.
  bool own = dc == nullptr;
  if (own) {
    dc = BeginPaint(FHandle, &ps);
    if (!dc) return;
  }
  if (FDoubleBuffered && own) {
    RECT r;
    GetClientRect(FHandle, &r);
    // A minimised or very small window can have an empty client area; one pixel keeps the buffer a
    // valid surface.
    TOffscreenDC offscreen(dc, std::max<int>(1, r.right), std::max<int>(1, r.bottom));
    HDC mem = offscreen.DC();
    TMessage erase;
    erase.Msg = WM_ERASEBKGND;
    erase.WParam = WPARAM(mem);
    bool wasOpaque = FControlStyle.Contains(csOpaque);
    // The buffer starts out black, so it is erased for an opaque control too: its style is taken
    // off for the length of this message, and then put back.
    FControlStyle -= csOpaque;
    Dispatch(erase);
    if (wasOpaque) FControlStyle += csOpaque;
    PaintWindow(mem);
    PaintControls(mem, nullptr);
    BitBlt(dc, 0, 0, r.right, r.bottom, mem, 0, 0, SRCCOPY);
  } else {
    int saved = SaveDC(dc);
    // Graphic children that cover the window opaquely are left out of the window's own
    // painting; the others paint over it. (Every windowed child is in the tab list, so
    // when the two lists are as long, there is no graphic child to look for.)
    if (FControls.size() != FTabList.size())
      for (TControl* c : FControls)
        if (!dynamic_cast<TWinControl*>(c) && c->Visible() && c->ControlStyle().Contains(csOpaque))
          ExcludeClipRect(dc, c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height());
    PaintWindow(dc);
    // The excluded rectangles hold for the window's own drawing. They have to go before
    // PaintControls, or the opaque children would be clipped out of their own painting.
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
  }
  if (own) EndPaint(FHandle, &ps);
}

// Lets the window's default procedure paint into DC, so a native control draws itself there.
// TCustomControl replaces this with its canvas.
void TWinControl::PaintWindow(HDC DC) {
  TMessage m;
  m.Msg = WM_PAINT;
  m.WParam = WPARAM(DC);
  DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  if (FControls.size() == FTabList.size()) return;  // windowed children only: they paint themselves
  auto it = FControls.begin();
  // Begins at First and paints it and those above it; null begins at the bottom. A control that is
  // not in the list paints nothing.
  if (First) it = std::find(FControls.begin(), FControls.end(), First);
  for (; it != FControls.end(); ++it) {
    TControl* c = *it;
    if (dynamic_cast<TWinControl*>(c) || !c->Visible()) continue;
    RECT clip;
    GetClipBox(DC, &clip);
    RECT bounds = ToRECT(c->BoundsRect());
    // Children entirely outside the area to be painted are skipped before the context is saved and
    // changed for them.
    if (bounds.right <= clip.left || bounds.left >= clip.right || bounds.bottom <= clip.top || bounds.top >= clip.bottom)
      continue;
    int saved = SaveDC(DC);
    POINT old;
    // Moves the origin, so that a child at 40, 10 draws from its own 0, 0, and cuts the clip to
    // its size. Restoring the context undoes both for the next child.
    OffsetViewportOrgEx(DC, c->Left(), c->Top(), &old);
    IntersectClipRect(DC, 0, 0, c->Width(), c->Height());
    c->Perform(WM_PAINT, WPARAM(DC), 0);
    RestoreDC(DC, saved);
  }
}

// Draws the control and, on top, its windowed children, each through its own PaintTo at its place
// in this one. The graphic children come with WM_PRINTCLIENT. The handle is needed since the
// client area is asked of the window.
void TWinControl::PaintTo(HDC DC, int X, int Y) {
  HandleNeeded();
  int saved = SaveDC(DC);
  OffsetViewportOrgEx(DC, X, Y, nullptr);
  IntersectClipRect(DC, 0, 0, FWidth, FHeight);
  TMessage print;
  print.Msg = WM_PRINTCLIENT;
  print.WParam = WPARAM(DC);
  Dispatch(print);
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c))
      if (w->Visible()) w->PaintTo(DC, w->Left(), w->Top());
  RestoreDC(DC, saved);
}

void TWinControl::ResetBrush() { FBrush->SetColor(FColor); }

void TWinControl::SetColor(TColor Value) {
  TControl::SetColor(Value);
  ResetBrush();
}

TRect TWinControl::ClientRect() {
  if (FHandle) {
    RECT r;
    ::GetClientRect(FHandle, &r);
    return ToTRect(r);
  }
  TCreateParams params;
  TWinControl* self = this;
  // Without a window: the bounds less the frame the window will have. Only the styles are
  // read, so the texts CreateParams would copy are not asked for: a layout of controls
  // without windows asks this again and again.
  struct TStylesOnly {
    TWinControl* W;
    bool Was;
    ~TStylesOnly() { W->FStylesOnly = Was; }
  } stylesOnly{this, FStylesOnly};
  FStylesOnly = true;
  try {
    self->CreateParams(params);
  } catch (...) {
    // When the description cannot be made, the full bounds stand in for the client area.
    return TRect{0, 0, FWidth, FHeight};
  }
  // Applied to an empty rectangle, the call gives just the frame: a border of one pixel makes it
  // -1, -1, 1, 1, so a control 100 wide has 98 left. Scroll bars are not part of that answer and
  // are taken off separately.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, params.Style, FALSE, params.ExStyle);
  int w = FWidth - (frame.right - frame.left), h = FHeight - (frame.bottom - frame.top);
  if (params.Style & WS_VSCROLL) w -= GetSystemMetrics(SM_CXVSCROLL);
  if (params.Style & WS_HSCROLL) h -= GetSystemMetrics(SM_CYHSCROLL);
  return TRect{0, 0, std::max(0, w), std::max(0, h)};
}

TPoint TWinControl::ClientOrigin() {
  POINT p{0, 0};
  ::ClientToScreen(Handle(), &p);
  return ToTPoint(p);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ClampBounds(ALeft, ATop, AWidth, AHeight);
  if (!CheckNewSize(AWidth, AHeight)) return;
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // With a window the system does the move, and the messages it sends during the call reach
  // PaintAndSizeMessage, which lays out the children and calls Resize. That is why this branch
  // returns without doing so. The position of a minimised window is not that of its normal state,
  // so then the fields alone are set.
  if (FHandle && !IsIconic(FHandle)) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    // Whatever the window ended with is the control's bounds.
    UpdateBounds();
    RequestAlign();
    return;
  }
  bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FParent) FParent->ChildGeometryChanged(this);
  UpdateAnchorRules();
  RequestAlign();
  // No window means no WM_SIZE, so the children's layout and the resize event have to be started
  // from here.
  if (sized && !FComponentState.Contains(csLoading)) {
    Realign();
    Resize();
  }
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r;
  GetWindowRect(FHandle, &r);
  HWND parent = GetAncestor(FHandle, GA_PARENT);
  // The window's rectangle comes in screen coordinates; a child's bounds are relative to the
  // client area of its parent window. A top-level window keeps the screen's.
  if (parent && (GetWindowLong(FHandle, GWL_STYLE) & WS_CHILD)) MapWindowPoints(nullptr, parent, &r, 1);
  TRect nr = ToTRect(r);
  // The end of the circle: SetBounds moves the window, its messages come here, and by the second
  // time the bounds agree.
  if (nr == BoundsRect()) return;
  bool sized = nr.Width() != FWidth || nr.Height() != FHeight;
  UpdateBoundsRect(nr);
  if (sized) RequestAlign();
}

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    // RemoveControl has destroyed the window unless the control is docking or its old parent is
    // being destroyed, so a handle at this point is one kept across the move, or that of a control
    // that had no parent. It moves into the new parent's window if there is one; otherwise it is
    // destroyed, to be made again when needed.
    if (FHandle && AParent->HandleAllocated()) {
      ::SetParent(FHandle, AParent->Handle());
      UpdateControlState();
    } else if (FHandle) {
      DestroyHandle();
    } else {
      UpdateControlState();
    }
  } else if (FHandle && !FParentWindow) {
    DestroyHandle();
  }
}

void TWinControl::InsertControl(TControl* AControl) {
  // Asked once: a class test that fails walks the control's whole class chain.
  auto* const win = dynamic_cast<TWinControl*>(AControl);
  // The messages about the list carry the control in WParam, with 1 in LParam for a control coming
  // in and 0 for one going out.
  Perform(CM_CONTROLLISTCHANGING, WPARAM(AControl), 1);
  FControls.push_back(AControl);
  ChildListChanged();
  CountAlignRole(AControl, 1);
  ChildGeometryChanged(AControl);
  if (win) FTabList.push_back(win);
  // Set after the lists but before the messages below, since the handlers of those read the
  // colour, font, hint and reading order from FParent.
  AControl->FParent = this;
  // A control still being read has not got all its properties yet. Loaded does these steps for it
  // later.
  if (!AControl->FComponentState.Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (auto* w = win) {
      if (w->HandleAllocated() && w->ControlState().Contains(csDocking)) {
        // A window kept across docking moves under this parent, or stays top-level
        // until this parent has a window of its own.
        ::SetParent(w->Handle(), FHandle);
        SetWindowPos(w->Handle(), nullptr, w->Left(), w->Top(), w->Width(), w->Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (FHandle) {
        w->UpdateControlState();
        // A parent that has a window wants one for a visible child as well, even when the parent
        // is not showing and UpdateControlState therefore made none.
        if (!w->HandleAllocated() && w->Visible()) w->HandleNeeded();
      }
    } else {
      AControl->Invalidate();
    }
    AControl->UpdateAnchorRules();
    AlignControlsNow(AControl);
  }
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 1);
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 1);
}

namespace {
// Children mostly leave last first (a parent frees them from the top), or first first (a
// run of them moved to another parent in order): look from both ends at once, the end
// first, so either way a child is found in a step or two.
template <class T>
auto FindFromEnd(std::vector<T*>& list, const void* item) {
  // In a list of 5, the item at index 4 is found at the first look and the one at index 0 at the
  // second. The test between the two looks keeps the middle item from being looked at twice and
  // ends the search when the ends meet. An item not listed gives end().
  size_t front = 0, back = list.size();
  while (front < back) {
    if (list[--back] == item) return list.begin() + std::ptrdiff_t(back);
    if (front < back && list[front] == item) return list.begin() + std::ptrdiff_t(front);
    ++front;
  }
  return list.end();
}
}  // namespace

void TWinControl::RemoveControl(TControl* AControl) {
  auto it = FindFromEnd(FControls, AControl);
  if (it == FControls.end()) return;
  Perform(CM_CONTROLLISTCHANGING, WPARAM(AControl), 0);
  Perform(CM_CONTROLCHANGE, WPARAM(AControl), 0);
  if (auto* w = dynamic_cast<TWinControl*>(AControl)) {
    w->RemoveFocus(true);
    // A control being docked keeps its window (and the capture of a drag) across the
    // change of parent: the new parent takes the window over.
    if (w->HandleAllocated() && !FComponentState.Contains(csDestroying) &&
        !w->ControlState().Contains(csDocking))
      w->DestroyHandle();
    auto tab = FindFromEnd(FTabList, w);
    if (tab != FTabList.end()) FTabList.erase(tab);
  } else {
    if (gCaptureControl == AControl) gCaptureControl = nullptr;
    // Done while FParent is still set, as the place to repaint is in the parent's window.
    AControl->Invalidate();
  }
  // Looked for again, because the messages, the change of focus and the destroyed window above can
  // run handlers that change the list, and the earlier iterator would no longer be valid.
  it = FindFromEnd(FControls, AControl);
  if (it != FControls.end()) {
    FControls.erase(it);
    CountAlignRole(AControl, -1);
  }
  ChildListChanged();
  // The child leaving may be the one that reached the edge of the scroll range, so a scrolling
  // parent has to measure its children afresh rather than compare with what it remembers.
  FGeometryChange = TGeometryChange::Many;
  AControl->FParent = nullptr;
  if (!FComponentState.Contains(csDestroying)) Realign();
  Perform(CM_CONTROLLISTCHANGE, WPARAM(AControl), 0);
}

bool TWinControl::ContainsControl(TControl* Control) const {
  for (TControl* c = Control; c; c = c->Parent())
    if (c == this) return true;
  return false;
}

// Goes from the top of the z-order down and returns the first child that is hit. A child that
// answers CM_HITTEST with zero lets the point through to those below it. The child is asked in its
// own coordinates, while Pos is in this control's.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    bool win = dynamic_cast<TWinControl*>(c) != nullptr;
    if (win && !AllowWinControls) continue;
    if (!c->Visible() || (!c->Enabled() && !AllowDisabled)) continue;
    if (!InControlRect(c->BoundsRect(), Pos.X, Pos.Y)) continue;
    if (c->Perform(CM_HITTEST, 0, MAKELPARAM(WORD(Pos.X - c->Left()), WORD(Pos.Y - c->Top()))) == 0) continue;
    return c;
  }
  return nullptr;
}

TControl* TWinControl::FindChildControl(const std::string& ControlName) const {
  for (TControl* c : FControls)
    if (SameTextAscii(c->Name(), ControlName)) return c;
  return nullptr;
}

TWinControl* TWinControl::FindChildByCtlID(UINT CtlID) const {
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated())
      if (UINT(GetWindowLongPtr(w->FHandle, GWLP_ID)) == CtlID) return w;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // A control that a handler removed meanwhile is skipped. Unless the list changed, each
  // control is still where the copy has it, so only a changed list is searched: a search
  // per control made a broadcast to many take time growing with the square of their count.
  std::vector<TControl*> copy = FControls;
  for (size_t i = 0; i < copy.size(); ++i) {
    TControl* c = copy[i];
    // Compares pointers without following them: a control that was deleted meanwhile is passed
    // over before it is used.
    if ((i >= FControls.size() || FControls[i] != c) &&
        std::find(FControls.begin(), FControls.end(), c) == FControls.end())
      continue;
    c->Dispatch(Message);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m;
  m.Msg = Msg;
  Broadcast(m);
}

// A control comes directly before its own children: A with children A1 and A2, followed by B,
// gives A, A1, A2, B.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = int(list.size());
  int start = -1;
  if (CurControl) {
    auto it = std::find(list.begin(), list.end(), CurControl);
    if (it != list.end()) start = int(it - list.begin());
  }
  // Without a current control the start is the place just before the first one to look at: going
  // forward in a list of 3 it is index 2, so the first step comes to 0; going back it is 0, and
  // the first step comes to 2.
  if (start < 0) start = GoForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[size_t(i)];
    // Once round and back at the start: there is no other control that fits, and null is returned.
    if (c == CurControl) break;
    if (c->CanFocus() && (!CheckTabStop || c->TabStop()) && (!CheckParent || c->Parent() == this)) return c;
  }
  return nullptr;
}

// A search by tab stop goes through the controls of all levels. Without it, the search keeps to
// the direct children of this control.
void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (next) next->SetFocus();
}

// Hands over just the children that Root owns; children owned by another component are left to
// that one.
void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TControl* c : FControls)
    if (c->Owner() == Root) Proc(c);
}

int TWinControl::TabOrder() const {
  if (!FParent) return -1;
  const auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!FParent) return;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  int n = int(list.size());
  // By now the control itself is out of the list, so n is the last place it can take. With A, B
  // and C, setting C to 0 gives C, A, B, while -1 or 99 puts it at the end.
  if (Value < 0 || Value > n) Value = n;
  list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

// The control and its parents up to the form have to be visible and enabled, and so does the form.
// Without a form the control alone is looked at.
bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm(this);
  if (!form) return FVisible && Enabled();
  for (TControl* c = this; c && c != form; c = c->Parent())
    if (!c->Visible() || !c->Enabled()) return false;
  return form->Visible() && form->Enabled();
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  TCustomForm* form = GetParentForm(this);
  if (form) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::SetFocus(Handle());
  } else {
    ValidParentForm(this);
  }
}

void TWinControl::RemoveFocus(bool Removing) {
  if (TCustomForm* form = GetParentForm(this)) form->DefocusControl(this, Removing);
}

void TWinControl::SetParentBackground(bool Value) { TControl::SetParentBackground(Value); }

// Calls nest, and a layout waits until as many EnableAlign calls have come; the last one runs it
// once for the changes made in between.
void TWinControl::DisableAlign() { ++FAlignLevel; }
void TWinControl::EnableAlign() {
  if (--FAlignLevel == 0 && !FComponentState.Contains(csDestroying)) Realign();
}
void TWinControl::Realign() { AlignControlsNow(nullptr); }

void TWinControl::AlignControlsNow(TControl* AControl) {
  // Moving the children during a layout makes each of them ask for a layout again; csAligning ends
  // those calls here. A request that comes while layouts are disabled or the control loads is
  // noted in csAlignmentNeeded; the others are dropped.
  if (FAlignLevel > 0 || FComponentState.Contains(csLoading) || FComponentState.Contains(csDestroying) ||
      FControlState.Contains(csAligning)) {
    if (FAlignLevel > 0 || FComponentState.Contains(csLoading)) FControlState += csAlignmentNeeded;
    return;
  }
  FControlState += csAligning;
  FControlState -= csAlignmentNeeded;
  // Clears the mark on leaving, by an exception too. If it stayed set, this control would not lay
  // out its children again.
  struct TLeave {
    TWinControl* W;
    ~TLeave() { W->FControlState -= csAligning; }
  } leave{this};
  TRect rect = ClientRect();
  AdjustClientRect(rect);
  AlignControls(AControl, rect);
  ControlsAligned();
}

// The children a layout has to look at, kept until CountAlignRole marks the list as out of date. A
// parent with many plain children thus does not go through them for each layout.
const std::vector<TControl*>& TWinControl::AlignList() {
  if (!FAlignListValid) {
    FAlignList.clear();
    for (TControl* c : FControls)
      if (AlignRole(c) != 0) FAlignList.push_back(c);
    FAlignListValid = true;
  }
  return FAlignList;
}

// Places the visible children of one alignment, in the order of the edge they lean on, and takes
// their room off Rect for the alignments that follow. Bottom and right use negated edges, so that
// the child nearest to that side comes first.
void TWinControl::DoAlign(TAlign AAlign, TControl* AControl, TRect& Rect, std::vector<TControl*>& Done) {
  std::vector<TControl*> list;
  for (TControl* c : AlignList())
    if (c->Align() == AAlign && c->Visible()) list.push_back(c);
  // The control being moved takes its new place among its siblings.
  auto key = [AAlign](TControl* c) {
    switch (AAlign) {
      case alTop: return c->Top();
      case alBottom: return -(c->Top() + c->Height());
      case alLeft: return c->Left();
      case alRight: return -(c->Left() + c->Width());
      default: return 0;
    }
  };
  std::stable_sort(list.begin(), list.end(), [&](TControl* a, TControl* b) {
    int ka = key(a), kb = key(b);
    if (ka != kb) return ka < kb;
    // On the same place the control that was just moved goes first, so that one put at another's
    // position ends up before it.
    return a == AControl && b != AControl;
  });
  for (TControl* c : list) {
    int l = Rect.Left, t = Rect.Top, w = Rect.Width(), h = Rect.Height();
    switch (AAlign) {
      case alTop: h = c->Height(); break;
      // With the rectangle's bottom at 200 and a height of 30 the child goes to 170, and 170
      // becomes the bottom for the next one.
      case alBottom: h = c->Height(); t = Rect.Bottom - h; break;
      case alLeft: w = c->Width(); break;
      case alRight: w = c->Width(); l = Rect.Right - w; break;
      default: break;
    }
    c->SetBounds(l, t, std::max(0, w), std::max(0, h));
    // Constraints may have changed the size; the rest of the rectangle follows the result.
    switch (AAlign) {
      case alTop: Rect.Top += c->Height(); break;
      case alBottom: Rect.Bottom -= c->Height(); break;
      case alLeft: Rect.Left += c->Width(); break;
      case alRight: Rect.Right -= c->Width(); break;
      // Children with alClient take nothing off, so several of them get the same rectangle, one
      // above the other.
      default: break;
    }
    Done.push_back(c);
  }
}

// Sorts a child by what a layout does with it: 1 is aligned, 2 is anchored to the right or bottom
// edge, and 0 needs nothing when the parent changes size.
int TWinControl::AlignRole(const TControl* c) {
  if (c->FAlign != alNone) return 1;
  return c->FAnchors.Contains(akRight) || c->FAnchors.Contains(akBottom) ? 2 : 0;
}

// Keeps the counts that let AlignControls skip work. As the role is worked out from the child's
// present properties, a change of alignment or anchors has to call this with -1 before it and with
// 1 after it, or the counts drift.
void TWinControl::CountAlignRole(const TControl* c, int delta) {
  FAlignListValid = false;
  switch (AlignRole(c)) {
    case 1: FAlignedChildren += delta; break;
    case 2: FAnchoredChildren += delta; break;
    default: break;
  }
}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  std::vector<TControl*> done;
  if (FAlignedChildren > 0)
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) DoAlign(a, AControl, Rect, done);
  if (FAnchoredChildren == 0) return;
  // Anchored controls keep their distances to the right and bottom edges.
  TRect client = ClientRect();
  const std::vector<TControl*> anchored = AlignList();  // a copy: a move may change the list
  for (TControl* c : anchored) {
    if (c->Align() != alNone || !c->Visible()) continue;
    TAnchors a = c->Anchors();
    if (!(a.Contains(akRight) || a.Contains(akBottom))) continue;
    // No size of the parent has been recorded, so the distances mean nothing yet and the control
    // stays where it is.
    if (c->FOriginalParentSize.X == 0 && c->FOriginalParentSize.Y == 0) continue;
    int l = c->Left(), t = c->Top(), w = c->Width(), h = c->Height();
    if (a.Contains(akRight)) {
      // With a recorded distance of 50 and a client now 300 wide, a control at Left 50 with Width
      // 100 that is anchored on both sides is stretched to 300 - 50 - 50 = 200; anchored on the
      // right alone it keeps its width and moves to 300 - 50 - 100 = 150. Height works the same
      // way below.
      if (a.Contains(akLeft)) w = client.Right - c->FAnchorRules[0] - l;
      else l = client.Right - c->FAnchorRules[0] - w;
    }
    if (a.Contains(akBottom)) {
      if (a.Contains(akTop)) h = client.Bottom - c->FAnchorRules[1] - t;
      else t = client.Bottom - c->FAnchorRules[1] - h;
    }
    c->SetBounds(l, t, std::max(0, w), std::max(0, h));
  }
}

void TWinControl::UpdateShowing() {
  bool show = FVisible && !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    // The children are shown before this window is, so that it appears with them in place. The
    // list is copied, as creating windows can run handlers that change it.
    for (TControl* c : std::vector<TControl*>(FControls))
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    // The field is set first because CM_SHOWINGCHANGED reads it to show or hide the window. If
    // that fails the old value comes back, so that the next call tries again.
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      FShowing = !show;
      throw;
    }
  }
}

// Does nothing below a parent that is not showing: that parent reaches this control when its own
// turn comes. The top of the chain has to be a form or to sit in a foreign window, since otherwise
// there is nothing to show the control in.
void TWinControl::UpdateControlState() {
  TWinControl* top = this;
  while (top->FParent) {
    top = top->FParent;
    if (!top->Showing()) return;
  }
  if (dynamic_cast<TCustomForm*>(top) || top->FParentWindow) UpdateShowing();
}


// ---------------------------------------------------------------------------------------
void TGraphicControl::Publish(TClassBuilder<TGraphicControl>& P) { (void)P; }

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

// Makes the canvas give back a device context it still holds, and forget the control, while the
// control's members still exist.
TGraphicControl::~TGraphicControl() { FCanvas->SetControl(nullptr); }

void TGraphicControl::WndProc(TMessage& Message) {
  if (Message.Msg == WM_PAINT && Message.WParam) {
    // The context is lent for the length of Paint and is taken back on every way out, as it is the
    // parent's. The lock keeps FreeDeviceContexts from touching the canvas when a handler in Paint
    // causes other messages. Without a context in WParam the message is handled as for a plain
    // control.
    FCanvas->Lock();
    FCanvas->SetHandle(reinterpret_cast<HDC>(Message.WParam));
    try {
      Paint();
    } catch (...) {
      FCanvas->SetHandle(nullptr);
      FCanvas->Unlock();
      throw;
    }
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    return;
  }
  TControl::WndProc(Message);
}

void TCustomControl::Publish(TClassBuilder<TCustomControl>& P) { (void)P; }

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  FCanvas->SetControl(nullptr);
}

// Lends the window's context to the canvas in the same way as TGraphicControl does, so Paint draws
// straight to the window or to the buffer of a double-buffered paint.
void TCustomControl::PaintWindow(HDC DC) {
  FCanvas->Lock();
  FCanvas->SetHandle(DC);
  try {
    Paint();
  } catch (...) {
    FCanvas->SetHandle(nullptr);
    FCanvas->Unlock();
    throw;
  }
  FCanvas->SetHandle(nullptr);
  FCanvas->Unlock();
}

// ---------------------------------------------------------------------------------------
void TControlScrollBar::Publish(TClassBuilder<TControlScrollBar>& P) {
  P.Int("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement, 8)
      .Int("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition, 0)
      .Int("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange, 0)
      .Bool("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible, true);
}

int TControlScrollBar::ControlSize() const {
  TRect r = FControl->ClientRect();
  return FKind == sbHorizontal ? r.Right : r.Bottom;
}

// Decided on the client without the bars, as the system does: a bar shown only because
// the other one took room goes when that one goes.
bool TControlScrollBar::IsScrollBarVisible() const {
  if (!FVisible) return false;
  TRect r = FControl->ClientRect();
  int w = r.Right, h = r.Bottom;
  // The client area is already smaller by the bars now shown, so their room is added back to get
  // the size without them.
  if (FControl->HandleAllocated()) {
    LONG style = GetWindowLong(FControl->Handle(), GWL_STYLE);
    if (style & WS_VSCROLL) w += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) h += GetSystemMetrics(SM_CYHSCROLL);
  }
  const TControlScrollBar* horz = FControl->HorzScrollBar();
  const TControlScrollBar* vert = FControl->VertScrollBar();
  int rx = horz->FVisible ? horz->FRange : 0, ry = vert->FVisible ? vert->FRange : 0;
  // One bar can make the other necessary. With 100 x 100, bars of, say, 17 and ranges of 90 and
  // 120, the height calls for the vertical bar; that leaves a width of 83, less than 90, so the
  // horizontal bar is needed too.
  bool needH = rx > w, needV = ry > h;
  if (needH) needV = ry > h - GetSystemMetrics(SM_CYHSCROLL);
  if (needV) needH = rx > w - GetSystemMetrics(SM_CXVSCROLL);
  return FKind == sbHorizontal ? needH : needV;
}

void TControlScrollBar::SetPosition(int Value) {
  // With a range of 500 and a client of 200 the last position is 300, where the end of the content
  // meets the edge. A range that fits the client allows 0 alone.
  int maxPos = std::max(0, FRange - ControlSize());
  Value = std::clamp(Value, 0, maxPos);
  if (Value == FPosition) return;
  // The content moves against the position: going from 0 to 50 shifts the children by -50. The
  // position is stored first, since a child's place in the content is its Left plus that position.
  int delta = FPosition - Value;
  FPosition = Value;
  if (FKind == sbHorizontal) FControl->ScrollContent(delta, 0);
  else FControl->ScrollContent(0, delta);
  Update();
}

void TControlScrollBar::SetRange(int Value) {
  FRange = std::max(0, Value);
  FControl->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  FControl->UpdateScrollBars();
}

void TControlScrollBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TControlScrollBar*>(Source)) {
    FIncrement = s->FIncrement;
    FVisible = s->FVisible;
    // The range goes before the position, as SetPosition limits the position by the range of that
    // moment.
    SetRange(s->FRange);
    SetPosition(s->FPosition);
    return;
  }
  TPersistent::Assign(Source);
}

void TControlScrollBar::Update() {
  if (!FControl->HandleAllocated()) return;
  int bar = FKind == sbHorizontal ? SB_HORZ : SB_VERT;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  bool visible = IsScrollBarVisible();
  // A span from 0 to 0 leaves nothing to scroll, and the system takes the bar away.
  si.nMax = visible ? FRange - 1 : 0;
  si.nPage = visible ? UINT(ControlSize() + 1) : 0;
  si.nPos = FPosition;
  SetScrollInfo(FControl->Handle(), bar, &si, TRUE);
}

void TControlScrollBar::ScrollMessage(UINT Code, int ThumbPos) {
  // A page is nine tenths of the view, so that a strip of the old content stays in sight: 180 of
  // 200. At least 1 keeps a page step moving in a very small control.
  int page = std::max(1, ControlSize() * 9 / 10);
  switch (Code) {
    case SB_LINEUP: SetPosition(FPosition - FIncrement); break;
    case SB_LINEDOWN: SetPosition(FPosition + FIncrement); break;
    case SB_PAGEUP: SetPosition(FPosition - page); break;
    case SB_PAGEDOWN: SetPosition(FPosition + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SetPosition(ThumbPos); break;
    case SB_TOP: SetPosition(0); break;
    // Past the end on purpose: SetPosition brings it back to the last position.
    case SB_BOTTOM: SetPosition(FRange); break;
    default: break;
  }
}

void TScrollingWinControl::Publish(TClassBuilder<TScrollingWinControl>& P) {
  P.Bool("AutoScroll", &TScrollingWinControl::AutoScroll, &TScrollingWinControl::SetAutoScroll, true)
      .Object("HorzScrollBar", &TScrollingWinControl::HorzScrollBar)
      .Object("VertScrollBar", &TScrollingWinControl::VertScrollBar);
}

TScrollingWinControl::TScrollingWinControl(TComponent* AOwner) : TWinControl(AOwner) {
  FHorzScrollBar = std::make_unique<TControlScrollBar>(this, sbHorizontal);
  FVertScrollBar = std::make_unique<TControlScrollBar>(this, sbVertical);
}

TScrollingWinControl::~TScrollingWinControl() = default;

void TScrollingWinControl::SetAutoScroll(bool Value) {
  if (FAutoScroll == Value) return;
  FAutoScroll = Value;
  if (Value) CalcAutoRange();
  else {
    FHorzScrollBar->SetRange(0);
    FVertScrollBar->SetRange(0);
  }
}

void TScrollingWinControl::EnableAutoRange() {
  // At zero already, a further call does nothing. The last of several nested holds works out the
  // range.
  if (FAutoRangeCount > 0 && --FAutoRangeCount == 0) CalcAutoRange();
}

void TScrollingWinControl::CalcAutoRange() {
  if (!FAutoScroll || FAutoRangeCount > 0 || FComponentState.Contains(csLoading)) return;
  // The children's positions move as the content scrolls, so the scroll position is added to get
  // their place in the content: Left -30 and Width 100 at position 50 reach to 120.
  int atX = FHorzScrollBar->Position(), atY = FVertScrollBar->Position();
  // The range is the farthest right and bottom edge of the visible unaligned children.
  // When one child alone changed since the last look, only it is looked at again, unless
  // it was the one reaching the old edge and has drawn back.
  bool full = FGeometryChange == TGeometryChange::Many || atX != FRangeAtX || atY != FRangeAtY;
  if (!full && FGeometryChange == TGeometryChange::One) {
    TControl* c = FGeometryChanged;
    bool counts = c->FParent == this && c->Visible() && c->Align() == alNone;
    int right = c->Left() + c->Width() + atX, bottom = c->Top() + c->Height() + atY;
    if (c == FRangeRightBy) full = !counts || right < FRangeRight;
    if (c == FRangeBottomBy) full = full || !counts || bottom < FRangeBottom;
    if (!full && counts) {
      if (right > FRangeRight) {
        FRangeRight = right;
        FRangeRightBy = c;
      }
      if (bottom > FRangeBottom) {
        FRangeBottom = bottom;
        FRangeBottomBy = c;
      }
    }
  }
  if (full) {
    FRangeRight = FRangeBottom = 0;
    FRangeRightBy = FRangeBottomBy = nullptr;
    for (TControl* c : FControls) {
      if (!c->Visible() || c->Align() != alNone) continue;
      int right = c->Left() + c->Width() + atX, bottom = c->Top() + c->Height() + atY;
      if (right > FRangeRight) {
        FRangeRight = right;
        FRangeRightBy = c;
      }
      if (bottom > FRangeBottom) {
        FRangeBottom = bottom;
        FRangeBottomBy = c;
      }
    }
  }
  // What was found is recorded before the ranges are set: a bar that comes or goes changes the
  // client size, and WM_SIZE then leads back into this method.
  FGeometryChange = TGeometryChange::None;
  FRangeAtX = atX;
  FRangeAtY = atY;
  FHorzScrollBar->SetRange(FRangeRight);
  FVertScrollBar->SetRange(FRangeBottom);
}

void TScrollingWinControl::UpdateScrollBars() {
  // Setting a bar can change the client area and so send WM_SIZE, whose handler calls this again;
  // the flag ends that circle.
  if (FUpdatingScrollBars) return;
  FUpdatingScrollBars = true;
  FHorzScrollBar->Update();
  FVertScrollBar->Update();
  FUpdatingScrollBars = false;
}

void TScrollingWinControl::ScrollContent(int DeltaX, int DeltaY) {
  // The children are moved by the scrolling itself, so a layout for each of them is held off.
  DisableAlign();
  for (TControl* c : FControls) {
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->HandleAllocated()) {
      w->SetBounds(c->Left() + DeltaX, c->Top() + DeltaY, c->Width(), c->Height());
    } else {
      // A child without a window is moved by its fields alone; the repaint of the whole client
      // area at the end covers the old places and the new ones.
      c->FLeft += DeltaX;
      c->FTop += DeltaY;
      FGeometryChange = TGeometryChange::Many;
    }
  }
  FControlState -= csAlignmentNeeded;
  // Counted down by hand, because EnableAlign would run a layout now and put aligned children back
  // where they were before the scrolling.
  --FAlignLevel;
  if (HandleAllocated()) InvalidateRect(FHandle, nullptr, TRUE);
}

void TScrollingWinControl::ScrollInView(TControl* AControl) {
  if (!AControl || !ContainsControl(AControl)) return;
  TRect r = AControl->BoundsRect();
  TRect c = ClientRect();
  // To the right, the shift is the smaller of the overhang and the control's own Left. In a client
  // 100 wide, a control from 120 to 150 moves by 50 and ends at the edge; one from 20 to 180 moves
  // by just 20, so that its left side stays in view. Up and down work alike.
  if (r.Left < 0) FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + r.Left);
  else if (r.Right > c.Right) FHorzScrollBar->SetPosition(FHorzScrollBar->Position() + std::min(r.Left, r.Right - c.Right));
  if (r.Top < 0) FVertScrollBar->SetPosition(FVertScrollBar->Position() + r.Top);
  else if (r.Bottom > c.Bottom) FVertScrollBar->SetPosition(FVertScrollBar->Position() + std::min(r.Top, r.Bottom - c.Bottom));
}

void TScrollingWinControl::CreateWnd() {
  TWinControl::CreateWnd();
  // The state of the bars belongs to the window, so a new one has to be given it again.
  UpdateScrollBars();
}

void TScrollingWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  TWinControl::AlignControls(AControl, Rect);
  CalcAutoRange();
}

void TScrollingWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_HSCROLL:
      // Zero in LParam means the bar of this window's own frame. With a handle there it comes from
      // a scroll bar control, and the base class passes it back to that one.
      if (!Message.LParam) {
        FHorzScrollBar->ScrollMessage(LOWORD(Message.WParam), SHORT(HIWORD(Message.WParam)));
        return;
      }
      break;
    case WM_VSCROLL:
      if (!Message.LParam) {
        FVertScrollBar->ScrollMessage(LOWORD(Message.WParam), SHORT(HIWORD(Message.WParam)));
        return;
      }
      break;
    case WM_SIZE:
      // The base class takes over the new size and lays out the children first; the range and then
      // the bars are worked out from that result.
      TWinControl::WndProc(Message);
      CalcAutoRange();
      UpdateScrollBars();
      return;
  }
  TWinControl::WndProc(Message);
}

// ---------------------------------------------------------------------------------------
void THintWindow::Publish(TClassBuilder<THintWindow>& P) {
  // Built hidden, in the hint colours and font rather than its parent's: a form that asks
  // for what a control is otherwise built with gets it back.
  P.Redeclare("ParentColor", false).Redeclare("ParentFont", false).Redeclare("Visible", false);
}

// Writes the fields directly, as nothing is there yet that would have to hear of it, and turns the
// Parent flags off so that a later parent does not replace the hint colours.
THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FColor = clInfoBk;
  FParentColor = false;
  FBrush->SetColor(clInfoBk);
  FFont->SetColor(clInfoText);
  FParentFont = false;
  FVisible = false;
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Replaces the child style by a pop-up one, so that the hint can reach beyond the form's edges.
  // WS_EX_NOACTIVATE keeps it from taking the focus from the control being worked with.
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WindowClass.style |= CS_SAVEBITS;
  Params.WndParent = Application ? Application->Handle() : nullptr;
}

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& AHint, void*) {
  // The rectangle starts at the greatest width allowed, 300 if none is given, and tfCalcRect makes
  // TextRect shrink it to the wrapped text instead of drawing. Font and flags have to agree with
  // those in Paint, or the text would wrap differently there. A text of 80 x 13 gives 86 x 15 with
  // the margins.
  TRect r{0, 0, MaxWidth > 0 ? MaxWidth : 300, 0};
  std::string text = AHint;
  Canvas()->Font()->Assign(Screen ? Screen->HintFont() : Font());
  Canvas()->TextRect(r, text, TTextFormat{tfCalcRect, tfLeft, tfWordBreak, tfNoPrefix});
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect Rect, const std::string& AHint) {
  SetCaption(AHint);
  HWND h = Handle();
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  // Shown here directly, with FVisible set to match. SetVisible would go through
  // UpdateControlState, which shows just what is under a form or in a foreign window, and a hint
  // without a parent is neither.
  SetWindowPos(h, HWND_TOPMOST, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FVisible = true;
  Invalidate();
}

// Keys, mouse presses and a change of the active window count; moving the mouse and turning the
// wheel do not.
bool THintWindow::IsHintMsg(const MSG& Msg) const {
  return (Msg.message >= WM_KEYFIRST && Msg.message <= WM_KEYLAST) || Msg.message == WM_LBUTTONDOWN ||
         Msg.message == WM_RBUTTONDOWN || Msg.message == WM_MBUTTONDOWN || Msg.message == WM_NCLBUTTONDOWN ||
         Msg.message == WM_ACTIVATE || Msg.message == WM_ACTIVATEAPP;
}

void THintWindow::Paint() {
  TRect r = ClientRect();
  // Two pixels at the left and one at the top, taken from the margin that CalcHintRect added
  // around the text.
  r.Left += 2;
  r.Top += 1;
  TCanvas* c = Canvas();
  c->Font()->Assign(Screen ? Screen->HintFont() : Font());
  c->Font()->SetColor(clInfoText);
  c->Brush()->SetStyle(bsClear);
  std::string text = Caption();
  c->TextRect(r, text, TTextFormat{tfLeft, tfWordBreak, tfNoPrefix});
}

// ---------------------------------------------------------------------------------------
TPoint TMouse::CursorPos() const {
  POINT p;
  GetCursorPos(&p);
  return ToTPoint(p);
}
void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.X, Value.Y); }
void TMouse::SetCapture(HWND Value) {
  if (Value) ::SetCapture(Value);
  else ReleaseCapture();
}
int TMouse::WheelScrollLines() const {
  // The value 3 stays in place if the system does not answer the question.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return int(lines);
}
// One object for the whole program, made at the first call. Callers get a pointer to it and must
// not delete it.
TMouse* Mouse() {
  static TMouse mouse;
  return &mouse;
}
