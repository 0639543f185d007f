/*
 * Implements the forms, the screen's form list and the application's message loop, and ties these
 * together. A form enters the screen's list when it is constructed; FinishCreateForm then reads
 * its stored tree, fires OnCreate and makes the first finished form the main one. Run and
 * ShowModal both pump through HandleMessage, which dispatches one message or goes idle to update
 * actions and wait. Focus changes pass through SetFocusedControl, which keeps the form's and the
 * screen's focus fields in step. Hints run on one timer of the hidden application window, which
 * also deletes released forms that have no window.
 */
#include "platform/vcl/Forms.h"

#include <algorithm>
#include <set>
#include <iostream>

#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/MessageService.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/MdiClient.h"
#include "platform/vcl/Menus.h"
#include "platform/image/Resources.h"
#include "platform/win/Backend.h"
#include "platform/win/LayeredWindow.h"
#include "platform/win/WinIcon.h"

// Both pointers are constant-initialised to null before any constructor runs, so static
// initialisers that run earlier see null. The null tests throughout this code cover that stage.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// The application and the screen live for the whole program (they are never freed, so
// nothing runs after the window system is gone at exit).
struct TGlobalsInit {
  // The screen comes first: code run by the application's constructor, or by a form made later,
  // may already look at Screen.
  TGlobalsInit() {
    Screen = new TScreen(nullptr);
    Application = new TApplication(nullptr);
  }
};
TGlobalsInit gGlobalsInit;

// A function-local static is built on first use, so the responder exists even for a caller that
// runs during static initialisation.
TModalResponder& Responder() {
  static TModalResponder r;
  return r;
}

// One timer id serves both waiting to show a hint and waiting to hide it; FHintTimerKind tells the
// two apart, so they cannot run at the same time.
constexpr UINT_PTR kHintTimer = 1;

}  // namespace

// Hands back the former responder, so a caller can install its own for a while and put the old one
// back afterwards.
TModalResponder SetModalResponder(TModalResponder R) {
  TModalResponder old = std::move(Responder());
  Responder() = std::move(R);
  return old;
}

// Walks up from Control itself, so a form passed in can be its own answer. Without TopForm the
// nearest form wins; with it the walk goes on to the outermost one, which matters for a form
// placed inside another. Null, or a control with no form above it, gives null.
TCustomForm* GetParentForm(TControl* Control, bool TopForm) {
  TCustomForm* found = nullptr;
  for (TControl* c = Control; c; c = c->Parent()) {
    if (auto* f = dynamic_cast<TCustomForm*>(c)) {
      found = f;
      if (!TopForm) return f;
    }
  }
  return found;
}

// For callers that cannot go on without a form: where GetParentForm gives null this raises, and a
// null Control yields an empty name in the message.
TCustomForm* ValidParentForm(TControl* Control, bool TopForm) {
  TCustomForm* f = GetParentForm(Control, TopForm);
  if (!f) throw EInvalidOperation("Control '" + (Control ? Control->Name() : std::string()) + "' has no parent window");
  return f;
}

// ---------------------------------------------------------------------------------------
static const TEnumInfo* FormBorderStyleNames() {
  // Registered once, at the first call, so the table is there whenever Publish asks for it.
  static const TEnumInfo* e = RegisterEnum(
      "TFormBorderStyle", {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"});
  return e;
}
static const TEnumInfo* BorderIconNames = RegisterEnum("TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"});
static const TEnumInfo* PositionNames =
    RegisterEnum("TPosition", {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                               "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"});
static const TEnumInfo* WindowStateNames = RegisterEnum("TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"});
static const TEnumInfo* FormStyleNames = RegisterEnum("TFormStyle", {"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"});

void TCustomForm::Publish(TClassBuilder<TCustomForm>& P) {
  // A form is built hidden: a shown form writes Visible = True and reads back shown.
  P.Redeclare("Visible", false);
  // The rows marked Stored(false) still have setters, so a stored form that names them can be
  // read. ClientWidth and ClientHeight go through setters that hold the value back until Loaded.
  P.Enum("BorderStyle", FormBorderStyleNames(), &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle, bsSizeable)
      .Set("BorderIcons", BorderIconNames, &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons,
           TBorderIcons{biSystemMenu, biMinimize, biMaximize})
      .Enum("Position", PositionNames, &TCustomForm::Position, &TCustomForm::SetPosition, poDesigned)
      .Enum("WindowState", WindowStateNames, &TCustomForm::WindowState, &TCustomForm::SetWindowState, wsNormal)
      .Enum("FormStyle", FormStyleNames, &TCustomForm::FormStyle, &TCustomForm::SetFormStyle, fsNormal)
      .Bool("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview, false)
      .Bool("AlphaBlend", &TCustomForm::AlphaBlend, &TCustomForm::SetAlphaBlend, false)
      .Int("AlphaBlendValue", &TCustomForm::AlphaBlendValue, &TCustomForm::SetAlphaBlendValue, 255)
      .Component("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
      .Component("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
      .Object("Icon", &TCustomForm::Icon, &TCustomForm::SetIcon)
      .Int("ClientWidth", &TCustomForm::StoredClientWidth, &TCustomForm::SetStoredClientWidth)
      .Stored(false)
      .Int("ClientHeight", &TCustomForm::StoredClientHeight, &TCustomForm::SetStoredClientHeight)
      .Stored(false)
      .Bool("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled, true)
      .Int("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetIgnoredInt)
      .Stored(false)
      .Int("TextHeight", &TCustomForm::IgnoredInt, &TCustomForm::SetIgnoredInt)
      .Stored(false)
      .Bool("OldCreateOrder", &TCustomForm::IgnoredBool, &TCustomForm::SetIgnoredBool)
      .Stored(false)
      .Event("OnActivate", &TCustomForm::OnActivate)
      .Event("OnDeactivate", &TCustomForm::OnDeactivate)
      .Event("OnCreate", &TCustomForm::OnCreate)
      .Event("OnDestroy", &TCustomForm::OnDestroy)
      .Event("OnShow", &TCustomForm::OnShow)
      .Event("OnHide", &TCustomForm::OnHide)
      .Event("OnPaint", &TCustomForm::OnPaint)
      .Event("OnClose", &TCustomForm::OnClose)
      .Event("OnCloseQuery", &TCustomForm::OnCloseQuery);
}

void TForm::Publish(TClassBuilder<TForm>& P) { (void)P; }

// Fields are set directly, not through their setters, since there is no window yet to update. That
// is why the brush is brought in line with FColor by hand. The form joins the screen's list last,
// when its canvas and icon exist.
TCustomForm::TCustomForm(TComponent* AOwner) : TScrollingWinControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FVisible = false;
  FLeft = 0;
  FTop = 0;
  FWidth = 320;
  FHeight = 240;
  FColor = clBtnFace;
  FParentColor = false;
  FParentFont = false;
  FParentShowHint = false;
  ResetBrushColor();
  FCanvas = std::make_unique<TControlCanvas>();
  FCanvas->SetControl(this);
  FIcon = std::make_unique<TIcon>();
  // Safe to fire before the window exists, because UpdateIcon returns at once without a handle and
  // CreateWnd calls it again.
  FIcon->OnChange = [this](TObject*) { UpdateIcon(); };
  if (Screen) Screen->AddForm(this);
}

// OnDestroy runs first, while the window and the components are still there. Next the form is
// taken out of the screen, the MDI client and the application, so that none of them keeps a
// pointer to it, and then the window goes. Owned components are freed from this body, while the
// form's own members still exist.
TCustomForm::~TCustomForm() {
  // OnDestroy is paired with DoCreate, not with a successful OnCreate: the flag is set before
  // OnCreate runs, so when that handler raises, OnDestroy still follows. An exception here is
  // reported, since it must not leave a destructor.
  if (FCreateCalled) {
    try {
      DoDestroy();
    } catch (const std::exception&) {
      if (Application) Application->HandleException(this);
    }
  }
  if (!FComponentState.Contains(csDestroying)) Destroying();
  if (Screen) Screen->RemoveForm(this);
  MdiClient::RemoveChild(this);
  if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
  FCanvas->SetControl(nullptr);
  if (FHandle) DestroyHandle();
  if (FSmallIcon) DestroyIcon(FSmallIcon);
  FSmallIcon = nullptr;
  DestroyComponents();
}

void TCustomForm::ResetBrushColor() { FBrush->SetColor(FColor); }

bool TCustomForm::ReadStoredForm() {
  // Set before loading, so FinishCreateForm does not read the form a second time when a
  // constructor has already done so.
  FStoredFormRead = true;
  return LoadStoredForm(this);
}

void TCustomForm::DoCreate() {
  if (FCreateCalled) return;
  // Set before the handler is called, so a DoCreate reached again from inside OnCreate does
  // nothing.
  FCreateCalled = true;
  if (OnCreate) OnCreate(this);
}

// Decides what is stored with the form. The inherited part passes on the child controls; when the
// form is itself the root, the components it owns that have no parent follow, as nothing else
// would reach them. Subcomponents are left out.
void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  TScrollingWinControl::GetChildren(Proc, Root);
  if (Root != this) return;
  const int count = ComponentCount();
  // The owned components are copied first, so Proc may add or remove components without upsetting
  // the loop.
  std::vector<TComponent*> owned;
  for (int i = 0; i < count; ++i) owned.push_back(Components(i));
  for (TComponent* c : owned)
    if (!c->HasParent() && !c->ComponentStyle().Contains(csSubComponent)) Proc(c);
}

void TCustomForm::Loaded() {
  // The stored client size is the client size after loading: set it before the scroll
  // ranges are first computed (a bar shown for a client still too small would stay in the
  // frame's size), and again if the menu bar or a bar changed the frame meanwhile.
  int storedWidth = FClientWidth, storedHeight = FClientHeight;
  // The sizes read are moved into locals and the fields cleared, so a later Loaded that finds
  // nothing newly read leaves the size alone.
  FClientWidth = FClientHeight = 0;
  // A side that was not stored keeps its present size: with 400 stored for the width, nothing for
  // the height and a client of 312 by 213, this asks for 400 by 213.
  auto applyStored = [&] {
    TRect c = ClientRect();
    int w = storedWidth > 0 ? storedWidth : c.Right, h = storedHeight > 0 ? storedHeight : c.Bottom;
    if (w != c.Right || h != c.Bottom) SetClientSize(w, h);
  };
  if (storedWidth > 0 || storedHeight > 0) applyStored();
  TScrollingWinControl::Loaded();
  if (storedWidth > 0 || storedHeight > 0) applyStored();
  if (FActiveControl && !FActiveControl->CanFocus()) {
    // Kept: it gets the focus when the form is shown, if it can then.
  }
  // The Visible read is applied now that the form is read.
  if (FVisible != FShowing) {
    // SetVisible ignores a value equal to FVisible, so the field is flipped first and the wanted
    // value passed in. With True read and nothing showing, FVisible becomes false and
    // SetVisible(true) then does the full work.
    FVisible = !FVisible;
    SetVisible(!FVisible);
  }
}

int TCustomForm::StoredClientWidth() const { return const_cast<TCustomForm*>(this)->ClientWidth(); }
int TCustomForm::StoredClientHeight() const { return const_cast<TCustomForm*>(this)->ClientHeight(); }
// While the form is being read the value is only kept, and Loaded applies width and height
// together. At other times it takes effect at once.
void TCustomForm::SetStoredClientWidth(int Value) {
  if (FComponentState.Contains(csLoading) || FComponentState.Contains(csReading)) FClientWidth = Value;
  else SetClientWidth(Value);
}
void TCustomForm::SetStoredClientHeight(int Value) {
  if (FComponentState.Contains(csLoading) || FComponentState.Contains(csReading)) FClientHeight = Value;
  else SetClientHeight(Value);
}

void TCustomForm::SetClientSize(int W, int H) { TControl::SetClientSize(W, H); }

// Turns the form's properties into window styles. The inherited Style is replaced outright and of
// ExStyle one bit survives, so a style added by a base class must be added again here to have an
// effect.
void TCustomForm::CreateParams(TCreateParams& Params) {
  TScrollingWinControl::CreateParams(Params);
  Params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.ExStyle = Params.ExStyle & WS_EX_LEFTSCROLLBAR;  // the bar's side follows the reading order
  bool caption = true;
  switch (FBorderStyle) {
    case bsNone:
      Params.Style |= WS_POPUP;
      caption = false;
      break;
    case bsSingle: Params.Style |= WS_CAPTION; break;
    case bsSizeable: Params.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  // The minimize and maximize boxes need biSystemMenu and a bsSingle or bsSizeable border. A
  // bsDialog form with the default icons therefore gets the system menu but neither box, and
  // bsNone gets nothing, as it has no caption.
  if (caption && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  if (FFormStyle == fsMDIChild) Params.ExStyle |= WS_EX_MDICHILD;
  Params.WndParent = nullptr;
  // For a window that is not a child, WndParent names its owner, and Windows keeps an owned window
  // above its owner. Other forms are owned by the main form's window if that exists, otherwise by
  // the application's window. The main form itself has no owner.
  if (Application && Application->MainForm() && Application->MainForm() != this &&
      Application->MainForm()->HandleAllocated())
    Params.WndParent = Application->MainForm()->Handle();
  else if (Application && Application->MainForm() != this)
    Params.WndParent = Application->Handle();
  Params.WindowClass.style = CS_DBLCLKS;
  if (!FStylesOnly) Params.Caption = FText;
  // An MDI child is a child window of its frame's client window.
  if (FFormStyle == fsMDIChild)
    if (TCustomForm* frame = MDIFrame()) {
      // The client window is made in the frame's CreateWnd, so the frame must have its window
      // before FClientHandle can be used.
      frame->HandleNeeded();
      if (frame->FClientHandle) {
        Params.WndParent = frame->FClientHandle;
        // WS_POPUP and WS_CHILD exclude each other, so the popup bit of a bsNone or bsDialog child
        // is cleared first.
        Params.Style = (Params.Style & ~DWORD(WS_POPUP)) | WS_CHILD;
      }
    }
}

// Puts back what belongs to one window handle and is lost with it: the MDI client or the entry in
// it, the menu bar, the icons and the alpha. It runs for each new window, including one made by
// RecreateWnd.
void TCustomForm::CreateWnd() {
  TScrollingWinControl::CreateWnd();
  // A client window is made unless FClientHandle still names a known one. Realign then gives it
  // its place through AlignControls.
  if (FFormStyle == fsMDIForm && !MdiClient::FrameOf(FClientHandle)) {
    FClientHandle = MdiClient::Create(this);
    Realign();
  } else if (FFormStyle == fsMDIChild) {
    // The actual parent window is asked, not the form style: a child that found no frame in
    // CreateParams is a top-level window and is not added to any client.
    if (HWND client = GetParent(FHandle); MdiClient::FrameOf(client)) MdiClient::AddChild(client, this);
  }
  AttachMenu(true);
  UpdateIcon();
  if (FAlphaBlend) SetLayeredAttribs();
}

void TCustomForm::SetAlphaBlend(bool Value) {
  if (Value == FAlphaBlend) return;
  FAlphaBlend = Value;
  SetLayeredAttribs();
}

// The value is clamped before it is compared, so 300 on a form already at 255 changes nothing.
// While AlphaBlend is off the value is just remembered.
void TCustomForm::SetAlphaBlendValue(int Value) {
  Value = std::clamp(Value, 0, 255);
  if (Value == FAlphaBlendValue) return;
  FAlphaBlendValue = Value;
  if (FAlphaBlend) SetLayeredAttribs();
}

// A top-level form's window with AlphaBlend is layered with AlphaBlendValue as its alpha;
// switching AlphaBlend off makes it opaque again. A form placed inside another control
// has no layered look.
void TCustomForm::SetLayeredAttribs() {
  if (!FHandle || (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD)) return;
  LONG_PTR ex = GetWindowLongPtr(FHandle, GWL_EXSTYLE);
  if (FAlphaBlend) {
    // The layered style has to be on the window before the alpha is set, as
    // SetLayeredWindowAttributes fails on a window without it.
    if (!(ex & WS_EX_LAYERED)) SetWindowLongPtr(FHandle, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    SetLayeredWindowAttributes(FHandle, 0, BYTE(FAlphaBlendValue), LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLongPtr(FHandle, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    // Once the layered style is gone, the frame, the client area and all child windows have to be
    // painted afresh.
    RedrawWindow(FHandle, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
}

// The window gets the big icon (the icon's own handle) and a small one made from the
// icon's 16×16 image, or its nearest, for the caption.
void TCustomForm::UpdateIcon() {
  if (!FHandle) return;
  // A form with no icon of its own shows the application's. That is why a change of the
  // application's icon calls this for every listed form.
  TIcon* icon = FIcon && !FIcon->GetEmpty() ? FIcon.get() : nullptr;
  if (!icon && Application && Application->Icon() && !Application->Icon()->GetEmpty()) icon = Application->Icon();
  HICON big = icon ? icon->Handle() : nullptr;
  HICON small = nullptr;
  if (icon) {
    TMemoryStream bytes;
    icon->SaveToStream(bytes);
    if (bytes.Size() > 0)
      small = CreateIconFromResourceEx(static_cast<const BYTE*>(bytes.Memory()), DWORD(bytes.Size()),
                                       !icon->IconFile().Cursor, 0x30000, GetSystemMetrics(SM_CXSMICON),
                                       GetSystemMetrics(SM_CYSMICON), 0);
  }
  SendMessage(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessage(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  // The old small icon is destroyed after the window has been given the new one, so the window
  // does not hold a dead handle in between. The form owns the small icon; the big one belongs to
  // the TIcon.
  if (FSmallIcon) DestroyIcon(FSmallIcon);
  FSmallIcon = small;
}

// The canvas is tied to the caller's DC for the length of this paint. Both ways out detach the DC
// and unlock, because the DC may not be used after the paint, and the exception goes on to the
// caller.
void TCustomForm::PaintWindow(HDC DC) {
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

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the styles built in CreateParams, so an existing window is made again
  // with them.
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  if (FHandle) RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  if (FHandle)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The free notification is moved from the old menu to the new one. Through it Notification clears
// FMenu when the menu is freed first, so the form is not left with a dangling pointer.
void TCustomForm::SetMenu(TComponent* Value) {
  if (FMenu == Value) return;
  if (FMenu) FMenu->RemoveFreeNotification(this);
  if (auto* old = dynamic_cast<TMainMenu*>(FMenu)) old->SetWindowHandle(nullptr);
  FMenu = Value;
  if (Value) Value->FreeNotification(this);
  AttachMenu(false);
}

// The main menu becomes the window's menu bar (the client area shrinks by the bar).
void TCustomForm::AttachMenu(bool KeepClientSize) {
  if (!FHandle) return;
  auto* menu = dynamic_cast<TMainMenu*>(FMenu);
  if (menu && !menu->ComponentState().Contains(csDesigning)) {
    menu->SetWindowHandle(FHandle);
    // The menu is already on this window; stopping here keeps the form from growing by the bar's
    // height a second time.
    if (::GetMenu(FHandle) == menu->Handle()) return;
    RECT before;
    ::GetClientRect(FHandle, &before);
    // No scroll range while the bar comes: a scroll bar shown for the moment the client
    // is short by the bar's height would be counted into the growth and stay out.
    if (KeepClientSize) DisableAutoRange();
    ::SetMenu(FHandle, menu->Handle());
    // A window made for a form keeps the form's client size: the bar adds to its height.
    if (KeepClientSize) {
      RECT after;
      ::GetClientRect(FHandle, &after);
      // The height lost to the bar is added to the form. With a client height of 213 before and
      // 193 after, a form 240 high becomes 260.
      if (after.bottom < before.bottom) SetBounds(FLeft, FTop, FWidth, FHeight + before.bottom - after.bottom);
      EnableAutoRange();
    }
  } else if (::GetMenu(FHandle)) {
    ::SetMenu(FHandle, nullptr);
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollingWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMenu) {
    FMenu = nullptr;
    // A form being destroyed leaves its window alone here, as that window is going away too.
    if (FHandle && !FComponentState.Contains(csDestroying)) ::SetMenu(FHandle, nullptr);
  }
  if (Operation == opRemove && AComponent == FWindowMenu) FWindowMenu = nullptr;
}

// Offers a key to the form's handlers in a fixed order: OnShortCut, the MDI keys, the main menu,
// then the action lists. The first to take it ends the search, so a menu item wins over an action
// with the same shortcut.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (handled) return true;
  // Ctrl+F4 and Ctrl+F6 of the frame's children, as the frame's client window knows them.
  if (const TCustomForm* frame = FFormStyle == fsMDIForm ? this : MDIFrame();
      frame && frame->FClientHandle && Message.Msg == WM_KEYDOWN &&
      MdiClient::TranslateKey(frame->FClientHandle, WORD(Message.WParam), KeyboardStateToShiftState()))
    return true;
  if (auto* menu = dynamic_cast<TMainMenu*>(FMenu); menu && menu->IsShortCut(Message)) return true;
  for (TCustomActionList* list : FormActionLists(this))
    if (list->IsShortCut(Message)) return true;
  return false;
}

// Called for each listed form when the message queue is empty, so hidden forms are skipped to keep
// idling cheap.
void TCustomForm::UpdateActions() {
  if (FComponentState.Contains(csDesigning) || !Showing()) return;
  for (TCustomActionList* list : FormActionLists(this)) list->UpdateActions();
}

void TCustomForm::SetIcon(TIcon* Value) {
  if (Value) FIcon->Assign(Value);
}

// The window is asked first, because the user can change its state without SetWindowState. After a
// maximized form is restored by hand, FWindowState still holds wsMaximized while this gives
// wsNormal. For a form not showing, the remembered state is the one it will open in.
TWindowState TCustomForm::WindowState() const {
  if (FHandle) {
    if (IsIconic(FHandle)) return wsMinimized;
    if (IsZoomed(FHandle)) return wsMaximized;
    if (FShowing) return wsNormal;
  }
  return FWindowState;
}

void TCustomForm::SetWindowState(TWindowState Value) {
  FWindowState = Value;
  if (FHandle && FShowing) {
    // Indexed by the TWindowState value, so the entries must stay in the order normal, minimized,
    // maximized.
    static const int cmds[] = {SW_RESTORE, SW_MINIMIZE, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, cmds[Value]);
  }
}

// Centres the form once, on its first showing; later showings leave it where the user put it.
// Position values that do not ask for centring return without moving it.
void TCustomForm::ApplyPosition() {
  if (FPositioned) return;
  FPositioned = true;
  TRect area = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1280, 1024};
  TCustomForm* center = nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter: break;
    case poMainFormCenter:
      center = Application ? Application->MainForm() : nullptr;
      break;
    case poOwnerFormCenter:
      center = dynamic_cast<TCustomForm*>(Owner());
      break;
    default: return;
  }
  // A form not yet on the screen (one still running its OnShow, say) has no place to be
  // centred over: the screen serves instead.
  if (center == this || (center && !(center->HandleAllocated() && IsWindowVisible(center->Handle()))))
    center = nullptr;
  int x, y;
  if (center) {
    // Half of the difference in size is added to the other form's corner: over a form at 100 that
    // is 800 wide, one 320 wide goes to 100 + 240 = 340.
    x = center->Left() + (center->Width() - FWidth) / 2;
    y = center->Top() + (center->Height() - FHeight) / 2;
  } else {
    x = area.Left + (area.Width() - FWidth) / 2;
    y = area.Top + (area.Height() - FHeight) / 2;
  }
  // Keep the caption reachable.
  x = std::max(area.Left, std::min(x, area.Right - FWidth));
  // The upper bound is applied first and the area's edge last, so a form larger than the work area
  // keeps its top left corner visible. At 1200 high in an area from 0 to 1040, the limit of -160
  // is raised back to 0.
  y = std::max(area.Top, std::min(y, area.Bottom - FHeight));
  SetBounds(x, y, FWidth, FHeight);
}

void TCustomForm::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // A form being read is shown or hidden once it is read whole (Loaded): shown from its
  // Visible, which is stored before its position and its controls, it would show half built.
  if (FComponentState.Contains(csReading)) {
    FVisible = Value;
    return;
  }
  TControl::SetVisible(Value);
  // A child shown in its frame becomes the active one.
  if (Value && FFormStyle == fsMDIChild && FHandle)
    if (HWND client = GetParent(FHandle); MdiClient::FrameOf(client)) SendMessage(client, WM_MDIACTIVATE, WPARAM(FHandle), 0);
}

// SetVisible does nothing for a form already visible, but the form is still brought to the top.
void TCustomForm::Show() {
  SetVisible(true);
  if (FHandle) BringWindowToTop(FHandle);
}

// Makes the window follow FShowing, on CM_SHOWINGCHANGED. An exception in OnShow or OnHide is
// reported and the work goes on, so the window and FShowing still agree.
void TCustomForm::UpdateShowingChange() {
  if (FShowing) {
    try {
      DoShow();
    } catch (const std::exception&) {
      if (Application) Application->HandleException(this);
    }
    // Placed after OnShow and before the window appears: a size set in the handler counts in the
    // centring, and the form is not seen to jump.
    ApplyPosition();
    static const int cmds[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
    ShowWindow(FHandle, cmds[FWindowState]);
  } else {
    try {
      DoHide();
    } catch (const std::exception&) {
      if (Application) Application->HandleException(this);
    }
    if (Screen && Screen->FActiveForm == this && FActiveControl) {
      // The focus leaves with the form.
    }
    ShowWindow(FHandle, SW_HIDE);
  }
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}
void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}
void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}
void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}
void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}
void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// An MDI frame asks its children first. The first refusal ends it, and the frame's own
// OnCloseQuery is then not called.
bool TCustomForm::CloseQuery() {
  if (FFormStyle == fsMDIForm) {
    for (int i = 0; i < MDIChildCount(); ++i)
      if (!MDIChildren(i)->CloseQuery()) return false;
  }
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  // A modal form is not closed here. The result ends the wait in ShowModal, whose CloseModal then
  // asks CloseQuery and OnClose, so neither is asked twice.
  if (FFormState.Contains(fsModal)) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
  DoClose(action);
  if (action == caNone) return;
  // For the main form any action but caNone ends the program, whether OnClose chose to hide,
  // minimize or free.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

// Called from the modal loop once a result is set. A refusal by CloseQuery or caNone from OnClose
// sets the result back to mrNone, and the loop goes on.
void TCustomForm::CloseModal() {
  TCloseAction action = caNone;
  if (CloseQuery()) {
    action = caHide;
    DoClose(action);
  }
  switch (action) {
    case caNone: FModalResult = mrNone; break;
    case caFree: Release(); break;
    default: break;
  }
}

// The form is deleted by a posted message, not here, so a handler of the form may call this and
// still return into a living object. Without a window the message goes to the application's window
// with the form as its parameter.
void TCustomForm::Release() {
  if (HandleAllocated() || FHandle) PostMessage(Handle(), CM_RELEASE, 0, 0);
  else PostMessage(Application ? Application->Handle() : nullptr, CM_RELEASE, 0, LPARAM(this));
}

// Shows the form and pumps messages until FModalResult is set, with the other visible forms
// disabled. The form must start hidden, enabled, not already modal and not an MDI child. The
// result is returned after the form is hidden and the other windows are enabled again.
int TCustomForm::ShowModal() {
  if (Visible() || !Enabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
    throw EInvalidOperation("Cannot make a visible window modal");
  // A window holding the mouse would go on getting its messages after being disabled, so its
  // capture is cancelled first.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  ReleaseCapture();
  Application->ModalStarted();
  FFormState += fsModal;
  HWND activeWindow = GetActiveWindow();
  // Every other form is disabled while this one is up.
  std::vector<HWND> disabled;
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f != this && f->HandleAllocated() && IsWindowVisible(f->FHandle) && IsWindowEnabled(f->FHandle)) {
        EnableWindow(f->FHandle, FALSE);
        disabled.push_back(f->FHandle);
      }
    }
  // Shared by the normal and the exception path. The windows are enabled before the former one is
  // activated, as a disabled window should not take the activation.
  auto restore = [&] {
    for (HWND h : disabled) EnableWindow(h, TRUE);
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    FFormState -= fsModal;
    Application->ModalFinished();
  };
  int result = mrNone;
  try {
    Show();
    SendMessage(Handle(), CM_ACTIVATE, 0, 0);
    // Cleared after showing and activating, so a result set in OnShow or OnActivate does not
    // count. One set by the responder does, and ends the loop before it begins.
    FModalResult = mrNone;
    if (Responder()) Responder()(this);
    // Termination is tested before and after each message: before, since the quit may have come
    // while showing; after, to leave with mrCancel without asking CloseQuery. When CloseModal
    // frees the form, the posted message is not handled before the loop has ended, so the members
    // used below are still valid.
    while (FModalResult == mrNone) {
      if (Application->Terminated()) {
        FModalResult = mrCancel;
        break;
      }
      Application->HandleMessage();
      if (Application->Terminated()) FModalResult = mrCancel;
      else if (FModalResult != mrNone) CloseModal();
    }
    result = FModalResult;
    if (FHandle) SendMessage(FHandle, CM_DEACTIVATE, 0, 0);
    // If another window was activated meanwhile, the one that was active before is not brought
    // back over it.
    if (GetActiveWindow() != FHandle) activeWindow = nullptr;
    Hide();
  } catch (...) {
    if (FHandle) Hide();
    restore();
    throw;
  }
  restore();
  return result;
}

// The control must lie on this form and be able to take the focus. The second rule is waived while
// the form is read, when nothing is shown yet. On an inactive form the control is just remembered,
// and SetActive focuses it later.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control && (Control == this || GetParentForm(Control) != this ||
                  (!FComponentState.Contains(csLoading) && !FComponentState.Contains(csReading) && !Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  if (!FComponentState.Contains(csLoading) && !FComponentState.Contains(csReading)) {
    if (FActive) SetWindowFocus();
    if (Screen && Screen->FActiveForm == this) {
      Screen->FActiveControl = Control;
      if (Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen);
    }
  }
}

// On an active form SetActiveControl has already moved the focus, so SetFocus is needed just for a
// form that was not active before the call.
void TCustomForm::FocusControl(TWinControl* Control) {
  bool wasActive = FActive;
  SetActiveControl(Control);
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  SetWindowFocus();
  if (FHandle && GetActiveWindow() != FHandle) SetActiveWindow(FHandle);
}

// Falls back to the form's own window when the active control cannot take the focus, so keys still
// reach the form.
void TCustomForm::SetWindowFocus() {
  HWND focus = (FActiveControl && FActiveControl->CanFocus()) ? FActiveControl->Handle() : Handle();
  if (focus) ::SetFocus(focus);
}

void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
  // The control about to go may hold the point from which SetFocusedControl starts its next walk,
  // so that point moves up to its parent.
  if (Removing && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->Parent();
  if (Control->ContainsControl(FActiveControl)) {
    TWinControl* next = nullptr;
    // A control being removed gets no successor. One that is merely hidden or disabled passes its
    // role to the next control, if that lies outside it and can take the focus.
    if (!Removing) next = FindNextControl(Control, true, true, false);
    FActiveControl = nullptr;
    if (next && next != Control && !Control->ContainsControl(next) && next->CanFocus()) SetActiveControl(next);
    else if (FActive && FHandle && GetFocus() && Control->HandleAllocated() &&
             (GetFocus() == Control->Handle() || IsChild(Control->Handle(), GetFocus())))
      ::SetFocus(FHandle);
  }
}

namespace {
// Raised by each SetFocusedControl call, which lets a caller notice that another focus change
// happened in between.
int gFocusCount = 0;
// Sends a focus message and tells whether the focus was left alone by its handler. If the count
// was 7 and the handler focused another control, it is now 8, and false tells the caller to give
// up its outdated change.
bool SendFocusMessage(TWinControl* Control, UINT Msg) {
  int count = gFocusCount;
  Control->Perform(Msg, 0, 0);
  return gFocusCount == count;
}
}  // namespace

// Records the new focus and tells the forms and controls on the way. False means the change was
// dropped, because this control is already being focused or because a handler moved the focus
// elsewhere.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  // No control means the form itself takes the focus.
  if (!Control) Control = this;
  ++gFocusCount;
  if (Control != this) FActiveControl = Control;
  else FActiveControl = nullptr;
  if (Screen) {
    Screen->FActiveControl = Control;
    Screen->FActiveForm = this;
    Screen->BringFormToFront(this);
  }
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->SetControlState(Control->ControlState() + csFocusing);
  // Takes csFocusing off again on every way out, including the early returns and exceptions.
  struct TClear {
    TWinControl* C;
    ~TClear() { C->SetControlState(C->ControlState() - csFocusing); }
  } clear{Control};
  if (Screen && Screen->FFocusedForm != this) {
    if (TCustomForm* old = Screen->FFocusedForm) {
      // Cleared before the old form hears of it, so a focus change made in its handler does not
      // deactivate it a second time.
      Screen->FFocusedForm = nullptr;
      if (!SendFocusMessage(old, CM_DEACTIVATE)) return false;
    }
    Screen->FFocusedForm = this;
    if (!SendFocusMessage(this, CM_ACTIVATE)) return false;
  }
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Goes up from the old control, sending CM_EXIT, until a parent also holds the new one. From
    // Edit1 in Panel1 to Edit2 in Panel2, Edit1 and Panel1 are left. FFocusedControl moves before
    // each message, so a nested change starts from the right place.
    while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      FFocusedControl = FFocusedControl->Parent();
      if (!SendFocusMessage(leaving, CM_EXIT)) return false;
    }
    // Then goes down one level at a time, finding the parent of Control that lies directly below
    // FFocusedControl. In the same example Panel2 is entered before Edit2.
    while (FFocusedControl != Control) {
      TWinControl* temp = Control;
      while (temp->Parent() != FFocusedControl) temp = temp->Parent();
      FFocusedControl = temp;
      if (!SendFocusMessage(temp, CM_ENTER)) return false;
    }
    // Every scrolling parent up to the form is scrolled, since the control may be out of sight at
    // more than one level.
    for (TWinControl* p = Control->Parent(); p; p = p->Parent())
      if (auto* s = dynamic_cast<TScrollingWinControl*>(p)) s->ScrollInView(Control);
    Perform(CM_FOCUSCHANGED, 0, LPARAM(Control));
  }
  if (Screen) {
    if (Screen->OnActiveControlChange) Screen->OnActiveControlChange(Screen);
  }
  return true;
}

void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    // A form activated with no active control picks the first one the search finds, except in the
    // designer.
    if (!FActiveControl && !FComponentState.Contains(csDesigning))
      FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
  }
}

void TCustomForm::KeyDown(WORD& Key, TShiftState Shift) { TScrollingWinControl::KeyDown(Key, Shift); }

// MDI children last seen maximized (a handle leaves with its window).
static std::set<HWND>& ZoomedMDIChildren() {
  static std::set<HWND> zoomed;
  return zoomed;
}

// Cases that return have fully dealt with the message, or called the inherited handler themselves;
// those that break go on to the inherited handler at the end.
void TCustomForm::WndProc(TMessage& Message) {
  // Windows may give the same handle value to a later window, which would then wrongly count as
  // maximized.
  if (Message.Msg == WM_NCDESTROY && HandleAllocated()) ZoomedMDIChildren().erase(Handle());
  switch (Message.Msg) {
    case WM_ACTIVATE:
      if (FFormStyle != fsMDIForm) SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
      return;
    case WM_CLOSE:
      Close();
      return;
    case WM_SIZE:
      // An MDI child maximized or restored changes what its frame shows beside its menu
      // (the child's window buttons): the frame's frame is recalculated, as the system does.
      if (FFormStyle == fsMDIChild && HandleAllocated()) {
        std::set<HWND>& zoomed = ZoomedMDIChildren();
        // Just a change into or out of the maximized state touches the frame; ordinary sizing of a
        // child would otherwise recalculate it at every step.
        const bool now = Message.WParam == SIZE_MAXIMIZED, was = zoomed.count(Handle()) > 0;
        if (now != was) {
          if (now) zoomed.insert(Handle());
          else zoomed.erase(Handle());
          if (TCustomForm* frame = MDIFrame(); frame && frame->HandleAllocated())
            SetWindowPos(frame->Handle(), nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      break;
    case WM_GETMINMAXINFO:
      // The size constraints bound the window's tracking (and so its maximized) size.
      TScrollingWinControl::WndProc(Message);
      // The inherited handler has filled in the defaults, and a constraint of 0 means no limit and
      // leaves them as they are.
      if (auto* mm = reinterpret_cast<MINMAXINFO*>(Message.LParam)) {
        TSizeConstraints* c = Constraints();
        if (c->MinWidth() > 0) mm->ptMinTrackSize.x = c->MinWidth();
        if (c->MinHeight() > 0) mm->ptMinTrackSize.y = c->MinHeight();
        if (c->MaxWidth() > 0) mm->ptMaxTrackSize.x = c->MaxWidth();
        if (c->MaxHeight() > 0) mm->ptMaxTrackSize.y = c->MaxHeight();
      }
      return;
    case WM_QUERYENDSESSION:
      // Windows reads 0 as a refusal to end the session.
      Message.Result = CloseQuery() ? 1 : 0;
      return;
    case CM_ACTIVATE:
      FFormState += fsActivated;
      Activate();
      return;
    case CM_DEACTIVATE:
      Deactivate();
      return;
    case CM_BIDIMODECHANGED:
      // The menu bar follows the window's reading order.
      TScrollingWinControl::WndProc(Message);
      if (auto* menu = dynamic_cast<TMainMenu*>(FMenu)) {
        menu->UpdateItems();
        if (HandleAllocated()) DrawMenuBar(FHandle);
      }
      return;
    case CM_RELEASE:
      // Nothing of the form may be touched after this, hence the return straight away.
      delete this;
      return;
    case CM_SHOWINGCHANGED:
      UpdateShowingChange();
      return;
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
    case WM_MENUCHAR:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
    case WM_MENUSELECT:
      // The form's menu is offered these messages first; one it does not claim goes on to the
      // inherited handler, which may have a control or another menu for it.
      if (auto* menu = dynamic_cast<TMenu*>(FMenu); menu && DispatchMenuMessage(menu, Message)) return;
      break;
    case WM_SYSCOMMAND:
      // Alt, F10 or Alt and a letter: a control that shows a menu bar of its own (a tool
      // bar in menu mode) may take it before the window's menu bar.
      if ((Message.WParam & 0xFFF0) == SC_KEYMENU) {
        // A copy is sent round with its result cleared, so a nonzero result shows that a control
        // took the key, and the original stays intact if none did.
        TMessage m = Message;
        m.Result = 0;
        Broadcast(m);
        if (m.Result) {
          Message.Result = m.Result;
          return;
        }
      }
      break;
    case CM_DIALOGKEY:
      // GetKeyState is negative while a key is down, so this means Alt is not held. The tests on
      // Ctrl and Shift below work the same way: Shift turns Tab round, and Ctrl+Tab is left to the
      // inherited handler.
      if (GetKeyState(VK_MENU) >= 0) {
        switch (Message.WParam) {
          case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
              SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
              Message.Result = 1;
              return;
            }
            break;
          case VK_LEFT:
          case VK_RIGHT:
          case VK_UP:
          case VK_DOWN:
            // Arrow keys move among the controls of the active control's parent, where Tab above
            // moves through the whole form. Right and down go forwards, left and up backwards.
            if (FActiveControl && FActiveControl->Parent()) {
              FActiveControl->Parent()->SelectNext(FActiveControl,
                                                   Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN, false);
              Message.Result = 1;
            }
            return;
        }
      }
      break;
    case WM_SETFOCUS:
      // The form itself got the focus: give it to the active control.
      TScrollingWinControl::WndProc(Message);
      // The focus is checked again because the inherited handler may have moved it already; it is
      // passed on just while the form still has it.
      if (FActiveControl && FActiveControl != this && FActiveControl->CanFocus() && FActiveControl->HandleAllocated() &&
          GetFocus() == FHandle)
        ::SetFocus(FActiveControl->Handle());
      return;
    default:
      break;
  }
  TScrollingWinControl::WndProc(Message);
}

int TCustomForm::MDIChildCount() const {
  return FFormStyle == fsMDIForm ? MdiClient::ChildCount(FClientHandle) : 0;
}

TCustomForm* TCustomForm::MDIChildren(int Index) const {
  if (FFormStyle == fsMDIForm)
    if (TCustomForm* f = MdiClient::Child(FClientHandle, Index)) return f;
  throw EListError("MDI child index out of bounds");
}

TCustomForm* TCustomForm::ActiveMDIChild() const {
  return FFormStyle == fsMDIForm ? MdiClient::ActiveChild(FClientHandle) : nullptr;
}

// An MDI child's frame is the main form or nothing: if the main form is missing, is this form or
// is not an fsMDIForm, the child has no frame.
TCustomForm* TCustomForm::MDIFrame() const {
  if (FFormStyle != fsMDIChild || !Application) return nullptr;
  TCustomForm* main = Application->MainForm();
  return main && main != this && main->FFormStyle == fsMDIForm ? main : nullptr;
}

void TCustomForm::SetWindowMenu(TMenuItem* Value) {
  if (FWindowMenu == Value) return;
  if (FWindowMenu) FWindowMenu->RemoveFreeNotification(this);
  FWindowMenu = Value;
  if (Value) Value->FreeNotification(this);
}

// The client window of a frame takes the room its aligned controls leave.
void TCustomForm::AlignControls(TControl* AControl, TRect& Rect) {
  // The inherited call takes the room of the aligned controls out of Rect, and what is left goes
  // to the client window. Width and height are held at 0 when the controls need more room than
  // there is.
  TScrollingWinControl::AlignControls(AControl, Rect);
  if (FClientHandle)
    SetWindowPos(FClientHandle, nullptr, Rect.Left, Rect.Top, std::max(0, Rect.Width()), std::max(0, Rect.Height()),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------
TRect TMonitor::BoundsRect() const {
  SIZE s = CurrentBackend().ScreenSize();
  return TRect{0, 0, s.cx, s.cy};
}
TRect TMonitor::WorkareaRect() const {
  RECT r;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return ToTRect(r);
}

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {
  FHintFont = std::make_unique<TFont>();
  FMenuFont = std::make_unique<TFont>();
  FIconFont = std::make_unique<TFont>();
  FMonitor = std::make_unique<TMonitor>();
}

TScreen::~TScreen() = default;

void TScreen::AddForm(TCustomForm* Form) { FForms.push_back(Form); }

// Clears every pointer the screen holds to the form or to a control on it, as the form is being
// destroyed when this is called.
void TScreen::RemoveForm(TCustomForm* Form) {
  // A form is listed once, by its constructor; the latest forms are mostly the first to go.
  auto it = std::find(FForms.rbegin(), FForms.rend(), Form);
  // A reverse iterator's base lies one element further on, so it is advanced once first. With A,
  // B, C and C found, next(it).base() is the forward iterator to C.
  if (it != FForms.rend()) FForms.erase(std::next(it).base());
  if (FActiveForm == Form) {
    FActiveForm = nullptr;
    FActiveControl = nullptr;
  }
  if (FFocusedForm == Form) FFocusedForm = nullptr;
  if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
}

// Keeps the list in order of use, the latest focused form first. A form already at the front
// raises no event.
void TScreen::BringFormToFront(TCustomForm* Form) {
  auto it = std::find(FForms.begin(), FForms.end(), Form);
  if (it == FForms.end() || it == FForms.begin()) return;
  FForms.erase(it);
  FForms.insert(FForms.begin(), Form);
  if (OnActiveFormChange) OnActiveFormChange(this);
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  POINT p;
  GetCursorPos(&p);
  // A cursor other than the default is shown at once. For the default, the window under the mouse
  // is asked to choose, as its control may have a cursor of its own.
  if (Value != crDefault) ::SetCursor(Cursors(Value));
  else if (HWND h = WindowFromPoint(p)) SendMessage(h, WM_SETCURSOR, WPARAM(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

HCURSOR TScreen::Cursors(TCursor Index) const {
  // Cursors set by the program come before the built-in ones, so SetCursors can replace a standard
  // index. An index known to neither gives the arrow.
  for (auto& [c, h] : FCursors)
    if (c == Index) return h;
  LPCSTR id = IDC_ARROW;
  switch (Index) {
    case crNone: return nullptr;
    case crCross: id = IDC_CROSS; break;
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeNESW: id = IDC_SIZENESW; break;
    case crSizeNS: id = IDC_SIZENS; break;
    case crSizeNWSE: id = IDC_SIZENWSE; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crUpArrow: id = IDC_UPARROW; break;
    case crHourGlass: case crSQLWait: id = IDC_WAIT; break;
    case crNo: case crNoDrop: id = IDC_NO; break;
    case crAppStart: id = IDC_APPSTARTING; break;
    case crHelp: id = IDC_HELP; break;
    case crHandPoint: id = IDC_HAND; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    case crHSplit: id = IDC_SIZEWE; break;
    case crVSplit: id = IDC_SIZENS; break;
    default: id = IDC_ARROW; break;
  }
  return LoadCursor(nullptr, id);
}

void TScreen::SetCursors(TCursor Index, HCURSOR Handle) {
  for (auto& e : FCursors)
    if (e.first == Index) {
      e.second = Handle;
      return;
    }
  FCursors.emplace_back(Index, Handle);
}

TStrings* TScreen::Fonts() {
  // Built at the first request and kept; the list belongs to the screen, so callers must not free
  // it.
  if (!FFonts) {
    auto list = std::make_unique<TStringList>();
    // The face names the forms use, as the font aliases resolve them.
    for (const char* face : {"Arial", "Courier New", "MS Sans Serif", "Segoe UI", "Tahoma", "Times New Roman", "Verdana"})
      list->Add(face);
    FFonts = std::move(list);
  }
  return FFonts.get();
}

int TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }
TRect TScreen::WorkAreaRect() const { return FMonitor->WorkareaRect(); }
TMonitor* TScreen::Monitors(int Index) const {
  if (Index != 0) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FMonitor.get();
}

// ---------------------------------------------------------------------------------------
TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {
  FIcon = std::make_unique<TIcon>();
  if (FindResourceData(RT_GROUP_ICON, "MAINICON")) {
    try {
      FIcon->LoadFromResourceName(nullptr, "MAINICON");
    } catch (const std::exception&) {
      // A damaged icon resource leaves the application without an icon.
    }
  }
  // Installed after the icon was loaded, so loading does not call it.
  FIcon->OnChange = [](TObject*) {
    if (!Screen) return;
    for (int i = 0; i < Screen->FormCount(); ++i) Screen->Forms(i)->UpdateIcon();
  };
}

void TApplication::SetIcon(TIcon* Value) {
  // Null empties the application's icon, where a form's SetIcon ignores it.
  if (Value) FIcon->Assign(Value);
  else FIcon->SetHandle(nullptr);
}

TApplication::~TApplication() {
  if (FHandle && IsWindow(FHandle)) DestroyWindow(FHandle);
}

void TApplication::SetTitle(const std::string& Value) {
  FTitle = Value;
  if (FHandle && IsWindow(FHandle)) SetWindowText(FHandle, Value.c_str());
}

// Serves the hidden application window. The hint timer's exceptions are caught here so they do not
// travel out through the window procedure.
LRESULT TApplication::WndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  switch (Msg) {
    case WM_TIMER:
      if (WParam == kHintTimer && Application) {
        try {
          Application->HintTimerExpired();
        } catch (const std::exception&) {
          Application->HandleException(Application);
        }
      }
      return 0;
    case CM_RELEASE:
      // The form had no window to receive the message itself, so Release sent it here with its own
      // pointer.
      delete reinterpret_cast<TCustomForm*>(LParam);
      return 0;
    case WM_ACTIVATEAPP:
      if (Application) {
        Application->FActive = WParam != 0;
        if (!WParam) Application->CancelHint();
        auto& e = WParam ? Application->OnActivate : Application->OnDeactivate;
        if (e) e(Application);
      }
      return 0;
    case WM_CLOSE:
      // Closing the application window closes the main form in the normal way, so CloseQuery and
      // OnClose can still refuse.
      if (Application && Application->MainForm()) Application->MainForm()->Close();
      return 0;
  }
  return DefWindowProc(Wnd, Msg, WParam, LParam);
}

// Creates the window on demand, and again if it was destroyed meanwhile. The class is registered
// when it is not known yet. The window is empty in size and a tool window, so it has no place on
// the taskbar.
HWND TApplication::Handle() {
  if (FHandle && IsWindow(FHandle)) return FHandle;
  WNDCLASS wc;
  if (!GetClassInfo(HInstance(), "TApplication", &wc)) {
    wc = WNDCLASS();
    wc.lpfnWndProc = &TApplication::WndProc;
    wc.lpszClassName = "TApplication";
    wc.hInstance = HInstance();
    RegisterClass(&wc);
  }
  FHandle = CreateWindowEx(WS_EX_TOOLWINDOW, "TApplication", FTitle.c_str(), WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS,
                           0, 0, 0, 0, nullptr, nullptr, HInstance(), nullptr);
  // Windows may be created more than once, but the filter must go in a single time. It is what
  // brings messages to IsPreProcessMessage.
  if (!FInstalledFilter) {
    FInstalledFilter = true;
    SetMessageFilter([](MSG& m) { return Application && Application->IsPreProcessMessage(m); });
  }
  return FHandle;
}

// The stored form is read before OnCreate, so the handler finds its components. If either fails
// the form is deleted and the exception passed on, and the caller must not use the form any more.
// The first form to get through becomes the main form.
void TApplication::FinishCreateForm(TCustomForm* Form) {
  try {
    if (!Form->FStoredFormRead) Form->ReadStoredForm();
    Form->DoCreate();
  } catch (...) {
    delete Form;
    throw;
  }
  if (!FMainForm) {
    FMainForm = Form;
    Handle();
  }
}

void TApplication::Run() {
  Handle();
  FRunning = true;
  // Clears FRunning even when an exception leaves the loop.
  struct TLeave {
    bool& R;
    ~TLeave() { R = false; }
  } leave{FRunning};
  if (FMainForm && ShowMainForm) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

void TApplication::Terminate() {
  if (FTerminated) return;
  // This merely posts the quit. FTerminated becomes true when ProcessMessage takes WM_QUIT from
  // the queue, so the code after the call still runs and Terminated stays false until then.
  PostQuitMessage(0);
}

// Sees a message before it is dispatched; true means it was taken and goes no further. OnMessage
// comes first and can hide a message from the hint, mouse and key handling below. WM_QUIT is left
// for the loop.
bool TApplication::IsPreProcessMessage(MSG& Msg) {
  if (Msg.message == WM_QUIT) return false;
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  if (handled) return true;
  if (IsHintMsg(Msg)) {
    // The hint went away; the message still goes on.
  }
  if (Msg.message >= WM_MOUSEFIRST && Msg.message <= WM_MOUSELAST) UpdateMouseControl();
  return IsKeyMsg(Msg);
}

// Takes one message without waiting; false means the queue was empty. An exception from a handler
// is reported and the loop goes on, apart from EMessageLoopStalled, which has to reach whoever
// started the loop.
bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  try {
    HandleOneMessage(Msg);
  } catch (const EMessageLoopStalled&) {
    throw;
  } catch (const std::exception&) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

// Handles one message or, with none there, goes idle, which normally waits for the next one.
void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) Idle();
}

void TApplication::Idle() {
  UpdateMouseControl();
  // Stays true unless OnIdle clears it. A handler with more work to do sets it to false; the wait
  // is then skipped and the loop comes back here as soon as the queue is empty.
  bool done = true;
  // Actions follow the state of the program while nothing else happens.
  if (Screen)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      // Caught for each form, so one failing update does not keep the other forms from theirs.
      try {
        Screen->Forms(i)->UpdateActions();
      } catch (const std::exception&) {
        HandleException(this);
      }
    }
  if (OnIdle) {
    try {
      OnIdle(this, done);
    } catch (const std::exception&) {
      HandleException(this);
    }
  }
  // What mouse enter and leave or the idle handlers drew outside a paint cycle shows now.
  FreeDeviceContexts();
  if (done) WaitMessage();
}

// Offers a key to the control before it is dispatched, as a CN_ message; a nonzero answer means it
// was used up. The window with the mouse capture comes first. Otherwise the search climbs from the
// target to the nearest window that belongs to a control, for windows nested inside one.
bool TApplication::IsKeyMsg(MSG& Msg) {
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture();
  if (!wnd) {
    wnd = Msg.hwnd;
    while (wnd && !FindControl(wnd)) wnd = GetAncestor(wnd, GA_PARENT);
    if (!wnd) wnd = Msg.hwnd;
  }
  if (!wnd || !FindControl(wnd)) return false;
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsHintMsg(MSG& Msg) {
  if (FHintWindow && FHintWindow->HandleAllocated() && IsWindowVisible(FHintWindow->Handle()) &&
      FHintWindow->IsHintMsg(Msg)) {
    CancelHint();
    return true;
  }
  return false;
}

// To be called from inside a catch block, as it rethrows the current exception to find its type;
// with none there it returns. EAbort ends silently, and other exceptions go to OnException or,
// without a handler, to a message box.
void TApplication::HandleException(TObject* Sender) {
  // An exception replaced while it was being handled is reported as its replacement.
  std::exception_ptr p = ExceptionReplacement(std::current_exception());
  if (!p) return;
  try {
    std::rethrow_exception(p);
  } catch (const EAbort&) {
    // Silent.
  } catch (const EMessageLoopStalled&) {
    throw;  // a test with nothing scripted: not an application error
  } catch (const Exception& e) {
    if (OnException) OnException(Sender, e);
    else ShowException(e);
  } catch (const std::exception& e) {
    // OnException expects an Exception, so a plain standard one is wrapped with its text.
    Exception wrapped(e.what());
    if (OnException) OnException(Sender, wrapped);
    else ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string msg = E.Message();
  // Compares character codes: a message ending in "d" (100) gets a full stop, while one ending in
  // "." (46) or "!" (33) stays as it is.
  if (!msg.empty() && msg.back() > '.') msg += ".";
  MessageBox(msg, FTitle, MB_OK | MB_ICONSTOP);
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
  return ShowMessageBox(Text, Caption.empty() ? FTitle : Caption, Flags);
}

void TApplication::BringToFront() {
  if (FMainForm && FMainForm->HandleAllocated()) SetForegroundWindow(FMainForm->Handle());
}

// Drops every pointer kept to the control. The pointers are just compared here, so it does not
// matter how far the control has already been taken apart.
void TApplication::ControlDestroyed(TControl* Control) {
  if (FMainForm == Control) FMainForm = nullptr;
  if (FMouseControl == Control) FMouseControl = nullptr;
  if (FHintControl == Control) {
    FHintControl = nullptr;
    CancelHint();
  }
  if (FHintWindow == Control) FHintWindow = nullptr;
}

void TApplication::UpdateMouseControl() {
  POINT p;
  GetCursorPos(&p);
  TControl* c = GetCaptureControl();
  if (!c) c = FindDragTarget(ToTPoint(p), true);
  if (c == FMouseControl) return;
  TControl* old = FMouseControl;
  // Set before the messages go out, so a nested call made by a handler compares with the new
  // control.
  FMouseControl = c;
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may have moved the mouse control on or destroyed c, in which case
  // ControlDestroyed has cleared the field; then c must not be touched.
  if (FMouseControl == c && c) c->Perform(CM_MOUSEENTER, 0, 0);
}

// --- hints -------------------------------------------------------------------------------
void TApplication::SetShowHint(bool Value) {
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) {
    OnHint(this);
    return;
  }
  // No handler: the hint goes as a hint action to the active form and its components,
  // until one takes it.
  TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
  if (!form) form = FMainForm;
  if (!form) return;
  // Lives on the stack and has no owner, so nothing else tries to free it.
  THintAction action(nullptr);
  action.SetHint(Value);
  if (form->ExecuteAction(&action)) return;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (form->Components(i)->ExecuteAction(&action)) return;
}

// Kind 1 waits to show a hint, kind 2 waits to hide it and 0 means no timer runs. The old timer is
// stopped first, and a delay of 0 or less becomes 1 ms.
void TApplication::StartHintTimer(int Delay, int Kind) {
  StopHintTimer();
  FHintTimerKind = Kind;
  SetTimer(Handle(), kHintTimer, UINT(std::max(Delay, 1)), nullptr);
}

void TApplication::StopHintTimer() {
  if (FHintTimerKind && FHandle) KillTimer(FHandle, kHintTimer);
  FHintTimerKind = 0;
}

// Follows the mouse for the hints. A new control under it hides the present hint and starts the
// wait for its own; on the same control, leaving the cursor rectangle hides the hint and starts a
// new wait.
void TApplication::HintMouseMessage(TControl* Control, TMessage& Message) {
  if (!FShowHint) return;
  TPoint pt = Control->ClientToScreen(TPoint{Message.XPos(), Message.YPos()});
  TControl* target = FindDragTarget(pt, true);
  if (!target) target = Control;
  if (target != FHintControl) {
    // Read before HideHint clears it: going from a control whose hint was showing to the next one
    // uses the shorter pause.
    bool wasActive = FHintActive;
    HideHint();
    FHintControl = target;
    bool shows = false;
    for (TControl* c = target; c; c = c->Parent())
      if (!c->Hint().empty()) {
        // The text may come from a parent, but whether to show it is asked of the control under
        // the mouse.
        shows = target->ShowHint();
        break;
      }
    if (shows) StartHintTimer(wasActive ? HintShortPause : HintPause, 1);
    else StopHintTimer();
    return;
  }
  if (FHintActive) {
    TPoint cp = target->ScreenToClient(pt);
    const TRect& r = FHintCursorRect;
    if (cp.X < r.Left || cp.X >= r.Right || cp.Y < r.Top || cp.Y >= r.Bottom) {
      HideHint();
      StartHintTimer(HintShortPause, 1);
    }
  }
}

void TApplication::HintTimerExpired() {
  // Kept first, because StopHintTimer sets the field to 0.
  int kind = FHintTimerKind;
  StopHintTimer();
  if (kind == 1) {
    POINT p;
    GetCursorPos(&p);
    ActivateHint(ToTPoint(p));
  } else if (kind == 2) {
    HideHint();
  }
}

// Collects the hint's data in a THintInfo, lets the control and then OnShowHint change or refuse
// it, and shows the window. The text comes from the control or its nearest parent that has one.
void TApplication::ActivateHint(const TPoint& CursorPos) {
  TControl* control = FHintControl;
  if (!control || !FShowHint) return;
  std::string text;
  for (TControl* c = control; c; c = c->Parent())
    if (!c->Hint().empty()) {
      text = c->Hint();
      break;
    }
  // "short|long": the hint shows the part before the bar.
  std::string shortHint = text.substr(0, text.find('|'));
  THintInfo info;
  info.HintControl = control;
  info.HintPos = TPoint{CursorPos.X, CursorPos.Y + 20};
  info.HintMaxWidth = Screen ? Screen->Width() : 1280;
  info.HintColor = HintColor;
  info.CursorRect = control->ClientRect();
  info.CursorPos = control->ScreenToClient(CursorPos);
  info.HideTimeout = HintHidePause;
  info.HintStr = shortHint;
  // The control may change info while it handles the message, and a result other than 0 refuses
  // the hint. OnShowHint is asked just if the control agreed.
  bool canShow = control->Perform(CM_HINTSHOW, 0, LPARAM(&info)) == 0;
  if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
  if (!canShow || info.HintStr.empty()) return;
  if (!FHintWindow) {
    // Made when first needed, owned by the application and used again for later hints.
    FHintWindow = HintWindowClass ? HintWindowClass(this) : new THintWindow(this);
  }
  FHintWindow->SetColor(info.HintColor);
  TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
  // The size worked out for the text is kept and moved to the hint position, by default 20 pixels
  // below the mouse.
  r = TRect{info.HintPos.X, info.HintPos.Y, info.HintPos.X + r.Width(), info.HintPos.Y + r.Height()};
  FHintCursorRect = info.CursorRect;
  FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
  FHintActive = true;
  // Takes the place of the show timer. With a timeout of 0 the hint stays until the mouse or
  // another message ends it.
  if (info.HideTimeout > 0) StartHintTimer(info.HideTimeout, 2);
}

void TApplication::HideHint() {
  if (FHintWindow && FHintWindow->HandleAllocated()) ShowWindow(FHintWindow->Handle(), SW_HIDE);
  if (FHintWindow) FHintWindow->SetVisible(false);
  FHintActive = false;
  // A waiting show timer is left running; CancelHint is the one that stops both kinds and forgets
  // the control.
  if (FHintTimerKind == 2) StopHintTimer();
}

void TApplication::CancelHint() {
  HideHint();
  StopHintTimer();
  FHintControl = nullptr;
}

// Puts the application back to its starting state so another run can begin in the same process.
// The hint goes first, while its window still exists. DestroyComponents then frees what the
// application owns, the hint window included, so that pointer is cleared afterwards.
void TApplication::Restart() {
  CancelHint();
  FMainForm = nullptr;
  FTerminated = false;
  FMouseControl = nullptr;
  FModalLevel = 0;
  DestroyComponents();
  FHintWindow = nullptr;
  FHintControl = nullptr;
  FHandle = nullptr;
  OnIdle = nullptr;
  OnMessage = nullptr;
  OnException = nullptr;
  OnShowHint = nullptr;
  OnHint = nullptr;
  OnActivate = nullptr;
  OnDeactivate = nullptr;
  HintWindowClass = nullptr;
  FTitle.clear();
}
