// The control-message layer: the dispatcher, its companion routines, the free-notification
// watcher and the registration of the layer's five base classes and their twins.
#include "label/VxExControls.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/win/StdEdit.h"
#include "platform/win/WinUser.h"

namespace vxlayer {
// The function-local static registers the names on the first call and returns the same pointer
// afterwards, so several classes can publish the property without registering the enum again.
const TEnumInfo* DragKindNames() {
  static const TEnumInfo* names = RegisterEnum("TDragKind", {"dkDrag", "dkDock"});
  return names;
}
const TEnumInfo* DragModeNames() {
  static const TEnumInfo* names = RegisterEnum("TDragMode", {"dmManual", "dmAutomatic"});
  return names;
}
const TEnumInfo* AboutNames() {
  static const TEnumInfo* names = RegisterEnum("TVXLAboutInfo", {"VXLAbout"});
  return names;
}
}  // namespace vxlayer

// ---- inherited handling -----------------------------------------------------------------

void InheritMessage(TControl* Control, TMessage& Message) {
  // A layer control's WndProc is DispatchMsg, so calling it from here would bring the message
  // straight back to the operation that is passing it on, without end. InheritedWndProc goes round
  // the dispatcher; a control outside the layer has no such loop and takes WndProc directly.
  // Control must not be null.
  if (auto* inherited = dynamic_cast<IVxInheritedHandling*>(Control)) inherited->InheritedWndProc(Message);
  else Control->WndProc(Message);
}

LRESULT InheritMsgEx(TControl* Control, UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = WParam;
  m.LParam = LParam;
  // This is a fresh message record, so the framework's answer does not reach the original message
  // by itself; the caller has to return it. Starting at 0 gives a defined answer when no handler
  // sets one.
  m.Result = 0;
  InheritMessage(Control, m);
  return m.Result;
}

LRESULT InheritMsg(TControl* Control, UINT Msg) { return InheritMsgEx(Control, Msg, 0, 0); }

// Only Alt is carried over; other members of Shift are dropped.
LPARAM ShiftStateToKeyData(TShiftState Shift) { return Shift.Contains(ssAlt) ? 0x20000000 : 0; }

// ---- mouse entry and leave --------------------------------------------------------------

namespace {
// The framework's own handling of the entry and leave notifications raises the
// control's OnMouseEnter/OnMouseLeave as well; the layer raises them itself (only for
// the control's own notification), so the event is held back while the message passes.
LRESULT PassMouseNotification(TControl* Instance, UINT Msg, TControl* Control, TNotifyEvent& Event) {
  TNotifyEvent held = std::move(Event);
  // Moving from an event does not promise to leave it empty, so it is cleared explicitly before
  // the message passes.
  Event = nullptr;
  struct Restore {
    TNotifyEvent& Target;
    TNotifyEvent& Held;
    ~Restore() {
      // The destructor puts the event back even when the handling throws. If a handler assigned a
      // new event meanwhile, that one is kept and the held one is dropped.
      if (!Target) Target = std::move(Held);
    }
  } restore{Event, held};
  return InheritMsgEx(Instance, Msg, 0, LPARAM(Control));
}
}  // namespace

void Control_MouseEnter(TControl* Instance, TControl* Control, bool& MouseOver, TColor& SavedHintColor,
                        TColor HintColor, TNotifyEvent& Event) {
  // A non-null Control means the notification concerns a child, which is only passed on. The
  // MouseOver test matters for the colour: a second entry without a leave would save the layer's
  // own hint colour as the application's and lose the real one.
  if (!Control && !MouseOver && !Instance->ComponentState().Contains(csDesigning)) {
    MouseOver = true;
    SavedHintColor = Application->HintColor;
    if (HintColor != clNone) Application->HintColor = HintColor;
    if (Event) Event(Instance);
  }
  PassMouseNotification(Instance, CM_MOUSEENTER, Control, Event);
}

void Control_MouseLeave(TControl* Instance, TControl* Control, bool& MouseOver, TColor& SavedHintColor,
                        TNotifyEvent& Event) {
  // Requiring MouseOver means the colour is restored only after an entry has saved it. The flag is
  // cleared before the event runs, so the handler already sees the mouse as gone.
  if (!Control && MouseOver && !Instance->ComponentState().Contains(csDesigning)) {
    MouseOver = false;
    Application->HintColor = SavedHintColor;
    if (Event) Event(Instance);
  }
  PassMouseNotification(Instance, CM_MOUSELEAVE, Control, Event);
}

void Control_ControlsListChanging(TControl* Instance, TControl* Control, bool Inserting) {
  // The two messages swap roles with the direction: before an insertion it is CM_CONTROLLISTCHANGE
  // with LParam 1, before a removal CM_CONTROLCHANGE with LParam 0. DispatchWinControlEvents
  // decodes the same pairs, so both places must change together.
  InheritMsgEx(Instance, Inserting ? CM_CONTROLLISTCHANGE : CM_CONTROLCHANGE, WPARAM(Control), Inserting ? 1 : 0);
}

void Control_ControlsListChanged(TControl* Instance, TControl* Control, bool Inserting) {
  // The mirror of the routine above: after an insertion CM_CONTROLCHANGE with 1, after a removal
  // CM_CONTROLLISTCHANGE with 0.
  InheritMsgEx(Instance, Inserting ? CM_CONTROLCHANGE : CM_CONTROLLISTCHANGE, WPARAM(Control), Inserting ? 1 : 0);
}

bool DefaultDoPaintBackground(TWinControl* Control, TCanvas* Canvas, LPARAM Param) {
  return InheritMsgEx(Control, WM_ERASEBKGND, WPARAM(Canvas->GetHandle()), Param) != 0;
}

// These four go through InheritMsg because the same message sent to the control normally would
// return to DispatchEditEvents and call the same operation again.
void TCustomEdit_Undo(TWinControl* Control) { InheritMsg(Control, WM_UNDO); }
void TCustomEdit_Copy(TWinControl* Control) { InheritMsg(Control, WM_COPY); }
void TCustomEdit_Cut(TWinControl* Control) { InheritMsg(Control, WM_CUT); }
void TCustomEdit_Paste(TWinControl* Control) { InheritMsg(Control, WM_PASTE); }

// ---- the watcher ------------------------------------------------------------------------

TFreeNotificationHelper::TFreeNotificationHelper(TControl* Control, void** Reference)
    : TComponent(nullptr), FReference(Reference) {
  // A control already being destroyed is not registered with, and FControl stays null so the
  // destructor has nothing to undo.
  if (Control && !Control->ComponentState().Contains(csDestroying)) {
    FControl = Control;
    FControl->FreeNotification(this);
  }
}

TFreeNotificationHelper::~TFreeNotificationHelper() {
  // The helper lives on the stack of one dispatch, so the control must forget it before that frame
  // ends.
  if (FControl) FControl->RemoveFreeNotification(this);
}

void TFreeNotificationHelper::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != FControl) return;
  FControl->RemoveFreeNotification(this);
  FControl = nullptr;
  // Clears the caller's own variable first; dropping FReference afterwards is what makes IsValid
  // return false.
  if (FReference) *FReference = nullptr;
  FReference = nullptr;
}

// ---- the dispatcher ---------------------------------------------------------------------

namespace {

// Returning true ends the dispatch, so the framework sees these messages only if the operation
// passes them on. Operations that answer with a bool have it written to Result as 1 or 0; the
// plain notifications leave Result alone.
bool DispatchControlEvents(IVxControlEvents* events, TMessage& m) {
  switch (m.Msg) {
    case CM_DIALOGCHAR: {
      const int key = LOWORD(m.WParam);
      const std::u16string text(1, char16_t(m.WParam & 0xFFFF));
      m.Result = events->WantKey(key, KeyDataToShiftState(m.LParam), text) ? 1 : 0;
      return true;
    }
    case CM_PARENTFONTCHANGED: events->ParentFontChanged(); return true;
    case CM_PARENTCOLORCHANGED: events->ParentColorChanged(); return true;
    case CM_HITTEST:
      // The macros sign-extend each 16-bit half, so a point left of or above the control arrives
      // as a negative coordinate.
      m.Result = events->HitTest(GET_X_LPARAM(m.LParam), GET_Y_LPARAM(m.LParam)) ? 1 : 0;
      return true;
    case CM_VISIBLECHANGED: events->VisibleChanged(); return true;
    case CM_ENABLEDCHANGED: events->EnabledChanged(); return true;
    case CM_COLORCHANGED: events->ColorChanged(); return true;
    case CM_FONTCHANGED: events->FontChanged(); return true;
    case CM_TEXTCHANGED: events->TextChanged(); return true;
    case CM_MOUSEENTER: events->MouseEnter(reinterpret_cast<TControl*>(m.LParam)); return true;
    case CM_MOUSELEAVE: events->MouseLeave(reinterpret_cast<TControl*>(m.LParam)); return true;
    case CM_PARENTSHOWHINTCHANGED: events->ParentShowHintChanged(); return true;
    case CM_HINTSHOW:
      // LParam points to the sender's hint record, which the operation edits in place.
      m.Result = events->HintShow(*reinterpret_cast<THintInfo*>(m.LParam)) ? 1 : 0;
      return true;
    default: return false;
  }
}

// Runs the inherited handling, then Operation unless the control was freed meanwhile.
template <class Op>
void InheritThenIfAlive(TControl* control, IVxWinControlEvents* events, TMessage& m, Op operation) {
  // The inherited handling may free the control, and events with it. The watcher then sets alive
  // to null, and operation, which uses events, is skipped.
  void* alive = events;
  TFreeNotificationHelper watcher(control, &alive);
  InheritMessage(control, m);
  if (watcher.IsValid() && alive) operation();
}

void DispatchDlgCode(TControl* control, IVxWinControlEvents* events, TMessage& m) {
  void* alive = events;
  TFreeNotificationHelper watcher(control, &alive);
  InheritMessage(control, m);
  if (!watcher.IsValid() || !alive) return;
  const LRESULT native = m.Result;
  // The operation sees the framework's flags as a set that also holds dcNative. As long as
  // dcNative stays in, the framework's answer stands and other changes to the set are ignored.
  TDlgCodes codes{dcNative};
  if (native & DLGC_WANTARROWS) codes += dcWantArrows;
  if (native & DLGC_WANTTAB) codes += dcWantTab;
  if (native & DLGC_WANTALLKEYS) codes += dcWantAllKeys;
  if (native & DLGC_WANTCHARS) codes += dcWantChars;
  if (native & DLGC_BUTTON) codes += dcButton;
  events->DoGetDlgCode(codes);
  if (codes.Contains(dcNative)) return;
  // Without dcNative the answer is rebuilt from nothing, so framework bits outside these five
  // flags are lost. If the framework gave DLGC_WANTARROWS (1) and the operation removes dcNative
  // and adds dcWantTab (2), the result is 3.
  LRESULT result = 0;
  if (codes.Contains(dcWantAllKeys)) result |= DLGC_WANTALLKEYS;
  if (codes.Contains(dcWantArrows)) result |= DLGC_WANTARROWS;
  if (codes.Contains(dcWantTab)) result |= DLGC_WANTTAB;
  if (codes.Contains(dcWantChars)) result |= DLGC_WANTCHARS;
  if (codes.Contains(dcButton)) result |= DLGC_BUTTON;
  m.Result = result;
}

bool DispatchWinControlEvents(TControl* control, IVxWinControlEvents* events, TMessage& m) {
  switch (m.Msg) {
    case WM_SIZE:
      // The size operation runs before the framework's handling, whereas the focus operations
      // below run after it.
      events->DoBoundsChanged();
      InheritMessage(control, m);
      return true;
    case WM_SETFOCUS:
      // WParam names the window that lost the focus here, and the one that receives it for
      // WM_KILLFOCUS.
      InheritThenIfAlive(control, events, m, [&] { events->DoSetFocus(reinterpret_cast<HWND>(m.WParam)); });
      return true;
    case WM_KILLFOCUS:
      InheritThenIfAlive(control, events, m, [&] { events->DoKillFocus(reinterpret_cast<HWND>(m.WParam)); });
      return true;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      const int saved = SaveDC(dc);
      TCanvas canvas;
      canvas.SetHandle(dc);
      struct Cleanup {
        TCanvas& Canvas;
        HDC Dc;
        int Saved;
        ~Cleanup() {
          // The DC belongs to the sender, so the canvas lets go of it before its state is
          // restored. Cleanup is declared after canvas and is therefore destroyed first, also when
          // painting throws.
          Canvas.SetHandle(nullptr);
          RestoreDC(Dc, Saved);
        }
      } cleanup{canvas, dc, saved};
      m.Result = events->DoPaintBackground(&canvas, m.LParam) ? 1 : 0;
      return true;
    }
    case WM_GETDLGCODE: DispatchDlgCode(control, events, m); return true;
    case WM_PRINT:
    case WM_PRINTCLIENT: {
      HDC dc = reinterpret_cast<HDC>(m.WParam);
      // Painting may change the pen, font, clipping or origin of the sender's DC; saving and
      // restoring around the inherited handling hides that from the sender.
      const int saved = SaveDC(dc);
      struct Cleanup {
        HDC Dc;
        int Saved;
        ~Cleanup() { RestoreDC(Dc, Saved); }
      } cleanup{dc, saved};
      InheritMessage(control, m);
      return true;
    }
    case CM_CURSORCHANGED: events->CursorChanged(); return true;
    case CM_SHOWINGCHANGED: events->ShowingChanged(); return true;
    case CM_SHOWHINTCHANGED: events->ShowHintChanged(); return true;
    case CM_CONTROLLISTCHANGE:
      // LParam tells the phase: nonzero announces a child about to be inserted, zero reports one
      // removed. CM_CONTROLCHANGE below uses the opposite sense.
      if (m.LParam != 0) events->ControlsListChanging(reinterpret_cast<TControl*>(m.WParam), true);
      else events->ControlsListChanged(reinterpret_cast<TControl*>(m.WParam), false);
      return true;
    case CM_CONTROLCHANGE:
      if (m.LParam == 0) events->ControlsListChanging(reinterpret_cast<TControl*>(m.WParam), false);
      else events->ControlsListChanged(reinterpret_cast<TControl*>(m.WParam), true);
      return true;
    default: return false;
  }
}

bool DispatchEditEvents(IVxEditControlEvents* events, TMessage& m) {
  switch (m.Msg) {
    case WM_CUT: events->DoClipboardCut(); break;
    case WM_COPY: events->DoClipboardCopy(); break;
    case WM_PASTE: events->DoClipboardPaste(); break;
    case WM_CLEAR: events->DoClearText(); break;
    case WM_UNDO:
    case EM_UNDO: events->DoUndo(); break;
    default: return false;
  }
  // Result is 1 for each of these requests, even when the operation filtered the command out and
  // changed nothing.
  m.Result = 1;
  return true;
}

}  // namespace

// Interfaces are asked in a fixed order: general, windowed, then edit. The first one with a case
// for the message ends the dispatch, so adding a case to an earlier group takes that message away
// from the later ones.
void DispatchMsg(TControl* Control, TMessage& Message) {
  if (Message.Msg == CM_DENYSUBCLASSING)
    Message.Result = dynamic_cast<IVxDenySubClassing*>(Control) ? 1 : 0;
  if (auto* events = dynamic_cast<IVxControlEvents*>(Control))
    if (DispatchControlEvents(events, Message)) return;
  if (auto* events = dynamic_cast<IVxWinControlEvents*>(Control))
    if (DispatchWinControlEvents(Control, events, Message)) return;
  if (auto* events = dynamic_cast<IVxEditControlEvents*>(Control))
    if (DispatchEditEvents(events, Message)) return;
  // Whatever no group claimed goes to the framework. CM_FOCUSCHANGED takes this way too, and a
  // layer control's InheritedWndProc calls DoFocusChanged for it after the framework's handling.
  InheritMessage(Control, Message);
}

// ---- registration -----------------------------------------------------------------------

void TVxExControl::Publish(TClassBuilder<TVxExControl>& P) { PublishVxLayer(P); }
void TVxExGraphicControl::Publish(TClassBuilder<TVxExGraphicControl>& P) { PublishVxLayer(P); }
void TVxExWinControl::Publish(TClassBuilder<TVxExWinControl>& P) { PublishVxLayer(P); }
void TVxExCustomControl::Publish(TClassBuilder<TVxExCustomControl>& P) { PublishVxLayer(P); }
void TVxExHintWindow::Publish(TClassBuilder<TVxExHintWindow>& P) { PublishVxLayer(P); }
// The twins register only what they add, the drag and dock properties and events; AboutVXL and
// OnParentColorChange are registered by the base classes above.
void TVxExPubControl::Publish(TClassBuilder<TVxExPubControl>& P) { PublishVxPubTwin(P); }
void TVxExPubGraphicControl::Publish(TClassBuilder<TVxExPubGraphicControl>& P) { PublishVxPubTwin(P); }
void TVxExPubWinControl::Publish(TClassBuilder<TVxExPubWinControl>& P) { PublishVxPubTwin(P); }
void TVxExPubCustomControl::Publish(TClassBuilder<TVxExPubCustomControl>& P) { PublishVxPubTwin(P); }
void TVxExPubHintWindow::Publish(TClassBuilder<TVxExPubHintWindow>& P) { PublishVxPubTwin(P); }
