// The tool bar: model, life cycle, control list, layout and sizing, styler link.
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuSizes.h"
#include "toolbar/VivIzizEzuFloating.h"
#include "toolbar/VivIzizEzuOption.h"

#include <algorithm>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace VivIzizEzu {

// ---- TDbgList ---------------------------------------------------------------------------
void* TDbgList::GetItemsEx(int Index) const {
  if (Index >= Count()) throw EListError("Index out of bounds in list read access");
  return Get(Index);
}

void TDbgList::SetItemsEx(int Index, void* Item) {
  if (Index >= Count()) throw EListError("Index out of bounds in list write access");
  Put(Index, Item);
}

void TDbgList::AssignList(const TList* List) {
  Clear();
  if (!List) return;
  for (void* p : List->List()) Add(p);
}

namespace {
// An index in range is read in place; any other goes through the checked read for its error.
// The layout passes read every control of the bar at each change of it.
inline TControl* At(const TDbgList* L, int I) {
  const std::vector<void*>& items = L->List();
  if (static_cast<unsigned>(I) < items.size()) return static_cast<TControl*>(items[static_cast<size_t>(I)]);
  return static_cast<TControl*>(L->GetItemsEx(I));
}
bool IsSeparator(TControl* C) { return dynamic_cast<TVivIzizEzuSeparator*>(C) != nullptr; }

// The bar's own controls keep the framework's bounds handling: SetBounds to the bounds a
// control has already is then no change at all (see StaysPlaced).
static_assert(std::is_same_v<decltype(&TVivIzizEzuButton::SetBounds), void (TControl::*)(int, int, int, int)>);
static_assert(std::is_same_v<decltype(&TVivIzizEzuSeparator::SetBounds), void (TControl::*)(int, int, int, int)>);
static_assert(std::is_same_v<decltype(&TDovAvarOrodez::SetBounds), void (TWinControl::*)(int, int, int, int)>);
static_assert(std::is_same_v<decltype(&TVivIzizEzuButton::CanResize), bool (TControl::*)(int&, int&)>);
static_assert(std::is_same_v<decltype(&TVivIzizEzuSeparator::CanResize), bool (TControl::*)(int&, int&)>);
static_assert(std::is_same_v<decltype(&TDovAvarOrodez::CanResize), bool (TControl::*)(int&, int&)>);
static_assert(std::is_same_v<decltype(&TVivIzizEzuButton::ConstrainedResize), void (TControl::*)(int&, int&, int&, int&)>);
static_assert(std::is_same_v<decltype(&TVivIzizEzuSeparator::ConstrainedResize), void (TControl::*)(int&, int&, int&, int&)>);
static_assert(std::is_same_v<decltype(&TDovAvarOrodez::ConstrainedResize), void (TControl::*)(int&, int&, int&, int&)>);

// True when C->SetBounds(X, Y, C->Width(), C->Height()) would change nothing and call no one:
// C is exactly one of the classes above (a class derived from them may have bounds handling
// of its own), has no OnCanResize, is at X, Y already, and its size is one that the
// framework's own checks (the coordinate range, its constraints) keep as it is. The layout
// places every control of the bar at each change of the bar, and most stay where they are:
// this spares them the call and its checks.
bool StaysPlaced(TControl* C, int X, int Y) {
  if (C->Left() != X || C->Top() != Y || C->OnCanResize) return false;
  const std::type_info* type = &typeid(*C);
  if (type != &typeid(TVivIzizEzuButton) && type != &typeid(TVivIzizEzuSeparator) && type != &typeid(TDovAvarOrodez))
    return false;
  const int width = C->Width(), height = C->Height();
  if (ClampCoordinate(X) != X || ClampCoordinate(Y) != Y || ClampCoordinate(width) != width ||
      ClampCoordinate(height) != height)
    return false;
  // The size the constraints give, in the order SetBounds applies them.
  const TSizeConstraints* k = C->Constraints();
  int w = width, h = height;
  const int minW = k->MinWidth(), minH = k->MinHeight(), maxW = k->MaxWidth(), maxH = k->MaxHeight();
  if (maxW > 0 && w > maxW) w = maxW;
  if (minW > 0 && w < minW) w = minW;
  if (maxH > 0 && h > maxH) h = maxH;
  if (minH > 0 && h < minH) h = minH;
  return std::max(0, w) == width && std::max(0, h) == height;
}
}  // namespace

// ---- TPersistence -----------------------------------------------------------------------
void TPersistence::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TPersistence*>(Source);
  if (!src) {
    TPersistent::Assign(Source);
    return;
  }
  FLocation = src->FLocation;
  FKey = src->FKey;
  FSection = src->FSection;
  FEnabled = src->FEnabled;
}

void TPersistence::Change() {
  if (OnChange) OnChange(this);
}

void TPersistence::SetLocation(TPersistenceLocation Value) {
  if (FLocation == Value) return;
  FLocation = Value;
  Change();
}

void TPersistence::SetKey(const std::string& Value) {
  if (FKey == Value) return;
  FKey = Value;
  Change();
}

void TPersistence::SetSection(const std::string& Value) {
  if (FSection == Value) return;
  FSection = Value;
  Change();
}

void TPersistence::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Change();
}

// ---- construction -----------------------------------------------------------------------
TDizCustomToolBar::TDizCustomToolBar(TComponent* AOwner) : TCustomControl(AOwner) { Init(true); }

// A compact clone's styler is its source's (UpdateCompactWindow hands it on), or its own
// internal one when the source has none: made then, the clone of a bar on a styled page
// makes no styler of its own (some sixty blocks) each time the bar goes compact.
TDizCustomToolBar::TDizCustomToolBar(TComponent* AOwner, TCloneTag) : TCustomControl(AOwner) {
  FStylerDeferred = true;
  Init(false);
}

TCustomVivIzizEzuStyler* TDizCustomToolBar::OwnStyler() {
  if (!FInternalStyler) {
    FInternalStyler = new TCustomVivIzizEzuStyler(this);
    FInternalStyler->SetName("InternalStyler");
    FInternalStyler->SetSubComponent(true);
    FInternalStyler->AddControl(this);
  }
  return FInternalStyler;
}

void TDizCustomToolBar::Init(bool WithStyler) {
  // Its Notification only forgets what it is linked with: its stylers, image lists, menus,
  // customizer, the forms of its window menu, the merged menu and the controls of its
  // sequence, each linked when taken. A form of many tool bars then tells a component
  // that leaves only to the bars that refer to it.
  static const bool declared = (DeclareReferenceNotification(this), true);
  (void)declared;
  if (WithStyler) FStylerInForce = OwnStyler();
  FSequence = std::make_unique<TDbgList>();
  FRUL = std::make_unique<TDbgList>();
  FHidden = std::make_unique<TDbgList>();
  FVisibleSnapshot = std::make_unique<TDbgList>();
  FCaptionFont = std::make_unique<TFont>();
  FPersistence = std::make_unique<TPersistence>(this);
  FPersistence->SetSection("UnDockedVivIzizEzus");
  FCompactPicture->OnChange = [this](TObject* Sender) { OnCompactPictureChanged(Sender); };
  TControlStyle s = ControlStyle();
  s.Include(csAcceptsControls);
  s.Exclude(csOpaque);
  SetControlStyle(s);
  SetBounds(Left(), Top(), 60, 26);
  Constraints()->SetMinWidth(60);
  Constraints()->SetMaxWidth(60);
  SetDoubleBuffered(true);
  SetShowHint(true);
  FDockedThickness = Height();
}

TDizCustomToolBar::~TDizCustomToolBar() {
  if (FPersistence->Enabled() && !IsDesigning()) {
    try {
      SavePosition();
    } catch (const Exception&) {
      // A store that cannot be written must not stop the tool bar from going.
    }
  }
  // Children leaving while the tool bar goes must not be laid out again.
  FUpdateCount = 1;
  if (FMoving) EndMove();
  delete FCompactWindow;  // with the self clone in it
  FCompactWindow = nullptr;
  FSelfClone = nullptr;
  if (FFloatingWindow) FFloatingWindow->SetDizCustomToolBar(nullptr);
  FFloatingWindow = nullptr;
  // No row of a dock panel keeps a tool bar that is gone.
  if (IToolBarDockSite* site = DockSite()) site->RemoveToolBar(this);
  if (FCustomizer) FCustomizer->RemoveFreeNotification(this);
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) FToolBarStyler->RemoveControl(this);
  if (FStylerInForce && FStylerInForce != FInternalStyler && FStylerInForce != FToolBarStyler)
    FStylerInForce->RemoveControl(this);
  FStylerInForce = nullptr;
  FToolBarStyler = nullptr;
  // Items keep no dangling link to this tool bar.
  for (int i = 0; i < FSequence->Count(); ++i)
    if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(At(FSequence.get(), i)))
      item->FVivIzizEzu = nullptr;
  FSequence->Clear();
}

std::string TDizCustomToolBar::GetVersion() {
  const int v = GetVersionNr();
  return std::to_string((v >> 24) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF) + "." +
         std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

void TDizCustomToolBar::Loaded() {
  TCustomControl::Loaded();
  FSavedCursor = Cursor();
  BuildSequenceControlList();
  SetControlsPosition(true);
  GetSequenceControlList(FVisibleSnapshot.get(), true);
  if (FMenu) AdjustSizeOfAllButtons(true);
  UpdateAllGlowButtons();
  FLoadedFlag = true;
  // The parent's styler is taken again now that every reference of the form is resolved: a
  // dock panel or pager whose styler is stored after the tool bar (as forms are written:
  // controls first) could not hand it on while loading.
  if ((Page() && Page()->OnPager()) || FLastDockPanel) SetParentStyler(FParentStyler);
  if (FPersistence->Enabled() && !IsDesigning() && !FPositionLoaded) {
    try {
      LoadPosition();
    } catch (const Exception&) {
      // An unreadable store leaves the designed place.
    }
  }
  if (auto* customizer = dynamic_cast<IToolBarCustomizer*>(FCustomizer)) {
    try {
      customizer->SaveInitialState();
      customizer->UpdateVivIzizEzu();
    } catch (const Exception&) {
      // An INI file that cannot be written leaves the designed layout; the form loads.
    }
  }
}

void TDizCustomToolBar::SetCustomizer(TComponent* Value) {
  if (FCustomizer == Value) return;
  // An old one stays linked (it may be referred to otherwise, as a menu may be): a link
  // no longer needed only costs a call when it goes.
  FCustomizer = Value;
  if (FCustomizer) FCustomizer->FreeNotification(this);
}

void TDizCustomToolBar::SetOptionMenu(TComponent* Value) {
  if (FOptionMenu == Value) return;
  FOptionMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TDizCustomToolBar::ShowCustomizer() {
  if (auto* customizer = dynamic_cast<IToolBarCustomizer*>(FCustomizer)) customizer->ShowCustomizer();
}

void TDizCustomToolBar::ResetToolBar() {
  if (auto* customizer = dynamic_cast<IToolBarCustomizer*>(FCustomizer)) customizer->ResetToolBar();
}

IToolBarDockSite* TDizCustomToolBar::DockSite() const { return dynamic_cast<IToolBarDockSite*>(FDockPanel); }

IToolBarPage* TDizCustomToolBar::Page() const { return dynamic_cast<IToolBarPage*>(Parent()); }

void TDizCustomToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove || !AComponent) return;
  ForgetMenuBarComponent(AComponent, IsDestroying());
  if (IsDestroying()) {
    // Going too: only forget what is going first.
    if (AComponent == FToolBarStyler) FToolBarStyler = nullptr;
    if (AComponent == FStylerInForce) FStylerInForce = FInternalStyler;
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FDisabledImages) FDisabledImages = nullptr;
    if (AComponent == FMenu) FMenu = nullptr;
    if (AComponent == FCustomizer) FCustomizer = nullptr;
    if (AComponent == FOptionMenu) FOptionMenu = nullptr;
    return;
  }
  if (AComponent == FCustomizer) FCustomizer = nullptr;
  if (AComponent == FOptionMenu) FOptionMenu = nullptr;
  if (AComponent == FImages) {
    SetImages(nullptr);
    Invalidate();
  }
  if (AComponent == FDisabledImages) {
    SetDisabledImages(nullptr);
    Invalidate();
  }
  if (AComponent == FMenu) FMenu = nullptr;
  if (AComponent == FToolBarStyler || (AComponent == FStylerInForce && AComponent != FInternalStyler)) {
    FToolBarStyler = nullptr;
    FStylerInForce = FStylerDeferred ? nullptr : OwnStyler();
    SetToolBarStyler(nullptr);
    // The grip of the styler now in force may differ.
    SetControlsPosition(true);
  }
  if (auto* c = dynamic_cast<TControl*>(AComponent))
    if (FSequence->IndexOf(c) >= 0) RemoveControl(c);
}

// ---- styler link ------------------------------------------------------------------------
void TDizCustomToolBar::SetToolBarStyler(TCustomVivIzizEzuStyler* Styler) {
  if (Styler && Styler == FToolBarStyler) return;
  if (FToolBarStyler && FToolBarStyler != FInternalStyler) FToolBarStyler->RemoveControl(this);
  if (FStylerInForce && FStylerInForce != FInternalStyler && FStylerInForce != FToolBarStyler)
    FStylerInForce->RemoveControl(this);
  FToolBarStyler = Styler;
  auto usable = [](TCustomVivIzizEzuStyler* s) {
    return s && !s->ComponentState().Contains(csDestroying);
  };
  if (FParentStyler && FLastDockPanel) {
    if (auto* site = dynamic_cast<IToolBarDockSite*>(FLastDockPanel)) {
      TCustomVivIzizEzuStyler* s = site->DockStylerInForce();
      if (usable(s)) FToolBarStyler = s;
    }
  }
  if (FParentStyler && Page() && Page()->OnPager()) {
    TCustomVivIzizEzuStyler* s = Page()->PagerStylerInForce();
    if (usable(s)) FToolBarStyler = s;
  }
  if (usable(FToolBarStyler)) {
    FStylerInForce = FToolBarStyler;
    if (FStylerInForce != FInternalStyler) {
      FStylerInForce->AddControl(this);
      FStylerInForce->FreeNotification(this);
    }
  } else {
    FToolBarStyler = nullptr;
    FStylerInForce = FStylerDeferred ? nullptr : OwnStyler();
  }
  if (Parent()) {
    AdjustSizeOfAllButtons(false);
    UpdateAllGlowButtons();
  }
  Invalidate();
}

void TDizCustomToolBar::SetParentStyler(bool Value) {
  if (Value || Value != FParentStyler) {
    FParentStyler = Value;
    SetToolBarStyler(nullptr);
  }
}

void TDizCustomToolBar::UpdateMe(int Kind) {
  if (!FStylerInForce) return;
  SetColor(FStylerInForce->Color()->Color());
  switch (Kind) {
    case ckColors:
    case ckGlowButtons: UpdateAllGlowButtons(); break;
    case ckDragGrip:
      SetControlsPosition(true);
      UpdateRULists();
      break;
    case ckMenuStyler:
      if (!IsLoading()) AdjustSizeOfAllButtons(true);
      break;
    default: break;
  }
  UpdateAllContainer();
  Invalidate();
}

void TDizCustomToolBar::UpdateAllGlowButtons() {
  if (!FStylerInForce) return;
  DUZERazav style = FStylerInForce->ComponentStyle();
  auto* styleIf = dynamic_cast<IDizStyle*>(FStylerInForce);
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = At(FSequence.get(), i);
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(c)) {
      g->SetAppearance(FStylerInForce->GlowButtonAppearance());
    } else if (auto* s = dynamic_cast<IDizStyle*>(c)) {
      if (styleIf && style != tsCustom) s->SetComponentStyle(style);
    }
  }
}

void TDizCustomToolBar::UpdateAllContainer() {
  if (!FStylerInForce) return;
  for (int i = 0; i < FSequence->Count(); ++i)
    if (auto* c = dynamic_cast<TVivIzizEzuContainer*>(At(FSequence.get(), i))) c->Invalidate();
}

// ---- parent and state -------------------------------------------------------------------
void TDizCustomToolBar::SetParent(TWinControl* AParent) {
  if (AParent == Parent()) {
    TCustomControl::SetParent(AParent);
    return;
  }
  FPrevState = FState;
  auto* site = dynamic_cast<IToolBarDockSite*>(AParent);
  if (site && AParent == FDockPanel) {
    TCustomControl::SetParent(AParent);
    return;
  }
  TWinControl* oldPanel = FDockPanel;
  HideOptionWindow();
  if (site) {
    TWinControl* oldParent = Parent();
    TCustomControl::SetParent(AParent);
    if (auto* old = DockSite()) old->RemoveToolBar(this);
    FDockPanel = nullptr;
    if (FPrevState == tsFloating && IsHorizontal(FPosition)) {
      // Out of the floating window the bar loses its caption band: it is as thick as when
      // it floated off, so its buttons and its row take their docked height again.
      TSizeConstraints* k = Constraints();
      k->SetMinHeight(0);
      k->SetMaxHeight(0);
      SetHeight(FDockedThickness);
    }
    FState = tsDocked;
    if (site->AddToolBar(this) == -1) {
      // Refused: the tool bar goes back where it was, in its previous state.
      FState = FPrevState;
      TCustomControl::SetParent(oldParent);
      if (auto* back = dynamic_cast<IToolBarDockSite*>(oldPanel)) {
        FDockPanel = oldPanel;
        if (back->AddToolBar(this) == -1) FDockPanel = nullptr;
      }
      return;
    }
    FDockPanel = AParent;
    FLastDockPanel = AParent;
    if (FFloatingTimer) {
      if (HandleAllocated()) KillTimer(Handle(), FFloatingTimer);
      FFloatingTimer = 0;
    }
    FPendingShow = false;
    SetParentStyler(FParentStyler);
    SetControlsPosition(true);
    UpdateRULists();
    if (!IsLoading() && OnDocked) OnDocked(this, AParent);
    return;
  }
  TCustomControl::SetParent(AParent);
  if (auto* old = dynamic_cast<IToolBarDockSite*>(oldPanel)) old->RemoveToolBar(this);
  FDockPanel = nullptr;
  if (oldPanel && !IsLoading() && OnUnDocked) OnUnDocked(this);
  if (AParent && dynamic_cast<TFloatingWindow*>(AParent)) {
    // Floating: always horizontal, laid out in FloatingRows rows.
    FState = tsFloating;
    SetPosition(daTop);
    SetParentStyler(FParentStyler);
    SetControlsPosition(true);
    return;
  }
  if (AParent) {
    if (!(Page() && Page()->OnPager())) SetParentStyler(false);
    else SetParentStyler(FParentStyler);
    FState = tsFixed;
  }
  SetControlsPosition(true);
}

void TDizCustomToolBar::SetPosition(TDockAlign Value) {
  if (FState == tsFloating) Value = daTop;
  if (FPosition == Value) return;
  FPosition = Value;
  // The bar turns: its length runs along the new side and its thickness across it.
  const bool horizontal = IsHorizontal(Value);
  TSizeConstraints* k = Constraints();
  {
    const bool saved = FAllowBoundChange;
    FAllowBoundChange = true;
    if (horizontal) {
      k->SetMinHeight(0);
      k->SetMaxHeight(0);
      k->SetMinWidth(FMinLength);
      k->SetMaxWidth(FFullLength);
      SetBounds(Left(), Top(), FFullLength, FDockedThickness);
    } else {
      k->SetMinWidth(0);
      k->SetMaxWidth(0);
      k->SetMinHeight(FMinLength);
      k->SetMaxHeight(FFullLength);
      SetBounds(Left(), Top(), FDockedThickness, FFullLength);
    }
    FAllowBoundChange = saved;
  }
  {
    const bool saved = FPositioning;
    FPositioning = true;
    for (int i = 0; i < FSequence->Count(); ++i)
      if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(At(FSequence.get(), i))) item->SetPosition(Value);
    FPositioning = saved;
  }
  // The length again, now through the rows of the dock panel.
  FFullLength = GetMaxLength();
  if (horizontal) {
    k->SetMinWidth(FMinLength);
    k->SetMaxWidth(FFullLength);
    SetWidth(FFullLength);
  } else {
    k->SetMinHeight(FMinLength);
    k->SetMaxHeight(FFullLength);
    SetHeight(FFullLength);
  }
  SetControlsPosition(true);
  UpdateRULists();
  Invalidate();
}

UINT VivIzizEzuRULMessage();

void TDizCustomToolBar::WndProc(TMessage& Message) {
  if (MenuBarMessage(Message)) return;
  if (FocusMessage(Message)) return;
  if (Message.Msg == CompactWinHideMessage()) {
    // The form re-lays out its menu bar once the compact pop-up has gone.
    if (TCustomForm* form = GetParentForm(this))
      if (form->Menu()) {
        form->SetHeight(form->Height() + 1);
        form->SetHeight(form->Height() - 1);
      }
    return;
  }
  if (Message.Msg == VivIzizEzuRULMessage()) {
    RunPostedRULists();
    return;
  }
  switch (Message.Msg) {
    case WM_ERASEBKGND: Message.Result = 1; return;
    case CM_CONTROLCHANGE: CMControlChange(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_MOUSEENTER:
      TCustomControl::WndProc(Message);
      if (Page()) StartHoverFade(true);
      return;
    case WM_TIMER:
      if (Message.WParam == FFloatingTimer && FFloatingTimer) {
        FloatingTimerTick();
        return;
      }
      break;
    case WM_DESTROY:
      if (FFloatingTimer) {
        KillTimer(Handle(), FFloatingTimer);
        FFloatingTimer = 0;
      }
      break;
    case CM_HINTSHOW: {
      TCustomControl::WndProc(Message);
      auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
      if (!info || !ShowHint()) return;
      // The hints of the caption glyphs of a floating bar, and of the option indicator.
      const int x = info->CursorPos.X, y = info->CursorPos.Y;
      if (FState == tsFloating) {
        if (FShowClose && !FHintCloseButton.empty() && PtOnCloseBtn(x, y)) info->HintStr = FHintCloseButton;
        else if (FShowOptionIndicator && !FHintOptionButton.empty() && PtOnCustomizedBtn(x, y))
          info->HintStr = FHintOptionButton;
      } else {
        // Docked: the caption's option button, or the option indicator of the right handle.
        // The hint holds while the pointer stays on the button or off it: crossing its edge
        // shows the other one.
        const TRect option = GetOptionIndicatorRect();
        if (option.Width() <= 0) {
          if (PtOnPopupIndicator(x, y)) info->HintStr = FHintOptionButton;
        } else if (x >= option.Left && x < option.Right && y >= option.Top && y < option.Bottom) {
          info->HintStr = FHintOptionButton;
          info->CursorRect = option;
        } else if (x < option.Left) {
          info->CursorRect = TRect{0, 0, option.Left, Height()};
        } else if (x >= option.Right) {
          info->CursorRect = TRect{option.Right, 0, Width(), Height()};
        } else if (y < option.Top) {
          info->CursorRect = TRect{0, 0, Width(), option.Top};
        } else {
          info->CursorRect = TRect{0, option.Bottom, Width(), Height()};
        }
      }
      return;
    }
    default: break;
  }
  TCustomControl::WndProc(Message);
}

void TDizCustomToolBar::CMControlChange(TMessage& Message) {
  TCustomControl::WndProc(Message);
  auto* c = reinterpret_cast<TControl*>(Message.WParam);
  if (!c) return;
  if (IsDestroying()) {
    // A child leaving a tool bar that is going: no layout, but no stale entry either.
    if (!Message.LParam) {
      // From the end: the children go last first.
      FSequence->RemoveFromEnd(c);
      FRUL->RemoveFromEnd(c);
      FHidden->RemoveFromEnd(c);
      FVisibleSnapshot->RemoveFromEnd(c);
    }
    return;
  }
  if (FControlTransfer) return;
  if (Message.LParam) InsertControl(c);
  else RemoveControl(c);
}

void TDizCustomToolBar::CMVisibleChanged(TMessage& Message) {
  IToolBarDockSite* site = DockSite();
  const bool shown = Message.WParam != 0;
  if (site && shown && !IsDesigning()) site->UpdateToolBarVisibility(this);
  TCustomControl::WndProc(Message);
  if (site && !shown && !IsDesigning()) site->UpdateToolBarVisibility(this);
  if (FState == tsFloating && FFloatingWindow) {
    // The floating window comes and goes with its tool bar; a bar shown while its form is
    // hidden waits for the form, as the floating timer does.
    const bool formShown = !FParentForm || FParentForm->Visible();
    FPendingShow = shown && !formShown;
    if (shown && formShown) FFloatingWindow->Show();
    else if (!shown) FFloatingWindow->Hide();
  }
}

void TDizCustomToolBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  const int oldW = Width(), oldH = Height();
  if (FState == tsDocked && !FAllowBoundChange)
    if (IToolBarDockSite* site = DockSite()) site->SetToolBarBounds(this, ALeft, ATop, AWidth, AHeight);
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A new length may hide controls or give them back.
  if (!IsLoading() && FSequence && !FPositioning &&
      (Horizontal() ? Width() != oldW : Height() != oldH))
    UpdateRULists();
}

void TDizCustomToolBar::Update() {
  TCustomControl::Update();
  if (IToolBarDockSite* site = DockSite()) {
    if (!FInPaint) site->ArrangeToolBars();
    UpdateRULists();
  }
  // Layout never runs from inside painting.
  if (!FInPaint) SetControlsPosition(true);
}

void TDizCustomToolBar::Resize() { TCustomControl::Resize(); }

// ---- control list -----------------------------------------------------------------------
int TDizCustomToolBar::AddToolBarControl(TControl* Control) {
  if (!Control || FSequence->IndexOf(Control) >= 0 || Control->Parent() == this) return -1;
  Control->SetParent(this);
  const int i = FSequence->IndexOf(Control);
  if (i < 0) return -1;
  MoveToolBarControl(i, FSequence->Count() - 1);
  return FSequence->Count() - 1;
}

void TDizCustomToolBar::InsertToolBarControl(int Index, TControl* Control) {
  if (!Control || FSequence->IndexOf(Control) >= 0 || Control->Parent() == this) return;
  const int i = AddToolBarControl(Control);
  if (i >= 0) MoveToolBarControl(i, Index);
}

void TDizCustomToolBar::MoveToolBarControl(int CurIndex, int NewIndex) {
  const int n = FSequence->Count();
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n || CurIndex == NewIndex) return;
  FSequence->Move(CurIndex, NewIndex);
  SetControlsPosition(true);
  UpdateRULists();
}

void TDizCustomToolBar::MoveToolBarControlsToFront(const std::vector<TControl*>& Controls) {
  const std::vector<void*>& now = FSequence->List();
  const TPtrSet present(now.begin(), now.end());
  TPtrSet front;
  front.reserve(Controls.size());
  std::vector<void*> order;
  order.reserve(now.size());
  for (TControl* c : Controls)
    if (present.count(c) && front.insert(c)) order.push_back(c);
  for (void* p : now)
    if (!front.count(p)) order.push_back(p);
  if (order == now) return;
  FSequence->Clear();
  for (void* p : order) FSequence->Add(p);
  if (FUpdateCount > 0) {
    // As AdjustControl holds a change back: EndUpdate lays out and updates the overflow.
    FAdjustPending = true;
    return;
  }
  SetControlsPosition(true);
  UpdateRULists();
}

int TDizCustomToolBar::IndexOfToolBarControl(TControl* Control) const { return FSequence->IndexOf(Control); }

TControl* TDizCustomToolBar::GetToolBarControls(int Index) const {
  if (Index < 0 || Index >= FSequence->Count()) return nullptr;
  return At(FSequence.get(), Index);
}

int TDizCustomToolBar::AddVivIzizEzuControl(TDizCustomToolBarControl* Control) {
  const int index = FSequence->Count();
  InsertVivIzizEzuControl(Control, index);
  return index;
}

void TDizCustomToolBar::InsertVivIzizEzuControl(TDizCustomToolBarControl* Control, int Index) {
  // A negative index is refused like one beyond the end.
  if (Index > FSequence->Count() || Index < 0) throw Exception("Invalid Index");
  if (!Control || FSequence->IndexOf(Control) >= 0) return;
  FSequence->Insert(Index, Control);
  LinkControl(Control);
  Control->FVivIzizEzu = this;
  SetControlsPosition(true);
}

void TDizCustomToolBar::RemoveVivIzizEzuControl(TDizCustomToolBarControl* Control) {
  const int i = FSequence->IndexOf(Control);
  if (i < 0) return;
  FSequence->Delete(i);
  SetControlsPosition(true);
}

void TDizCustomToolBar::InsertControl(TControl* Control) {
  if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(Control)) {
    if (auto* sep = dynamic_cast<TVivIzizEzuSeparator*>(item))
      if (Page()) sep->SetAutoSize(false);
    item->FVivIzizEzu = this;
    item->SetPosition(FPosition);
    if (!IsLoading() && !IsDesigning()) item->AdjustSize();
  }
  if (FStylerInForce) {
    if (auto* g = dynamic_cast<TDizCustomGlowButton*>(Control))
      if (dynamic_cast<TDovAvarOrodez*>(g) || dynamic_cast<TDBDovAvarOrodez*>(g) ||
          dynamic_cast<TDizGlowMenuButton*>(g))
        g->SetAppearance(FStylerInForce->GlowButtonAppearance());
  }
  if (auto* g = dynamic_cast<TDizCustomGlowButton*>(Control); g && RibbonPage() && !IsDesigning())
    ConnectGlowButton(g, true);
  // From the end, as a control met again is mostly one of the latest.
  const int i = FSequence->LastIndexOf(Control);
  if (i >= 0) ReorderControl(i, Control->Left(), Control->Top());
  else {
    FSequence->Insert(ControlIndex(-1, Control->Left(), Control->Top()), Control);
    LinkControl(Control);
  }
  if (FAutoRUL && FRUL->IndexOf(Control) < 0) FRUL->Add(Control);
  SetControlsPosition(true);
}

void TDizCustomToolBar::RemoveControl(TControl* Control) {
  // Looked for from the end: the controls are mostly freed last first. Each list holds
  // a control once.
  const int at = FSequence ? FSequence->LastIndexOf(Control) : -1;
  if (at < 0) return;
  if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(Control))
    if (item->FVivIzizEzu == this) item->FVivIzizEzu = nullptr;
  FSequence->Delete(at);
  FVisibleSnapshot->RemoveFromEnd(Control);
  if (FAutoRUL) {
    FRUL->RemoveFromEnd(Control);
    FHidden->Remove(Control);
  }
  SetControlsPosition(true);
}

bool AlignLeftToLaterChild(const TWinControl* Parent, const TControl* Control) {
  if (!Control || Parent->ControlCount() == 0) return false;
  const TControl* last = Parent->Controls(Parent->ControlCount() - 1);
  return last != Control && last->ComponentState().Contains(csLoading);
}

void TDizCustomToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  if (AlignLeftToLaterChild(this, AControl)) return;
  TCustomControl::AlignControls(AControl, Rect);
  if (AControl && !FPositioning) AdjustControl(AControl);
}

void TDizCustomToolBar::AdjustClientRect(TRect& Rect) {
  TCustomControl::AdjustClientRect(Rect);
  if (Horizontal() && FState != tsFloating && !FAutoPositionControls && FShowCaption && Page())
    Rect = GetMyClientRect();
}

void TDizCustomToolBar::AdjustControl(TControl* Control) {
  // From the end: the control adjusted is mostly the one just added.
  const int i = FSequence->LastIndexOf(Control);
  if (i < 0) return;
  if (IsDesigning() || IsLoading()) ReorderControl(i, Control->Left(), Control->Top());
  if (FUpdateCount > 0 && !IsDestroying()) {
    // Held back with the layout: EndUpdate adjusts once for all controls that changed.
    FAdjustPending = true;
    return;
  }
  FAdjusting = !IsDesigning() && DockSite() != nullptr;
  SetControlsPosition(true);
  UpdateRULists();
  FAdjusting = false;
  if (!IsDesigning() && !IsLoading() && !FAllowBoundChange)
    if (IToolBarDockSite* site = DockSite()) site->ArrangeToolBarRow(this);
}

// The controls of the bar sorted by the key Before compares; controls of equal keys keep
// the order of the control list. One stable sort rather than inserting them one by one: the
// inserting walked back over the controls already placed, which cost time growing with the
// square of their count when they were not stored in order.
template <class TBefore>
static void SortedControls(const std::vector<TControl*>& Controls, TList* List, TBefore Before) {
  std::vector<TControl*> sorted = Controls;
  std::stable_sort(sorted.begin(), sorted.end(), Before);
  for (TControl* c : sorted) List->Add(c);
}

void TDizCustomToolBar::BuildSequenceControlList() {
  FSequence->Clear();
  const bool onPage = Page() != nullptr;
  std::vector<TControl*> controls(ControlList().begin(), ControlList().end());
  if (Horizontal())
    SortedControls(controls, FSequence.get(), [onPage](const TControl* a, const TControl* b) {
      return a->Left() < b->Left() || (onPage && a->Left() == b->Left() && a->Top() < b->Top());
    });
  else
    SortedControls(controls, FSequence.get(), [](const TControl* a, const TControl* b) { return a->Top() < b->Top(); });
  if (FAutoRUL) FRUL->AssignList(FSequence.get());
}

void TDizCustomToolBar::GetSequenceControlList(TDbgList* List, bool VisibleOnly) {
  if (!List) return;
  List->Clear();
  std::vector<TControl*> controls;
  for (TControl* c : ControlList())
    if (!VisibleOnly || c->Visible()) controls.push_back(c);
  if (Horizontal())
    SortedControls(controls, List, [](const TControl* a, const TControl* b) {
      return a->Left() < b->Left() || (a->Left() == b->Left() && a->Top() < b->Top());
    });
  else
    SortedControls(controls, List, [](const TControl* a, const TControl* b) { return a->Top() < b->Top(); });
}

int TDizCustomToolBar::ControlIndex(int OldIndex, int Left, int Top) const {
  const int n = FSequence->Count();
  if (OldIndex >= 0 && n <= 1) return OldIndex;
  if (Left == 0 || Top == 0 || n == 0) return n;
  for (int i = 0; i < n; ++i) {
    if (i == OldIndex) continue;
    TControl* e = At(FSequence.get(), i);
    if (Horizontal() ? e->Left() >= Left : e->Top() >= Top) return i;
  }
  return n;
}

int TDizCustomToolBar::ReorderControl(int Index, int Left, int Top) {
  int ni = ControlIndex(Index, Left, Top);
  if (ni != Index && Index >= 0 && Index < FSequence->Count()) {
    void* p = FSequence->GetItemsEx(Index);
    FSequence->Delete(Index);
    if (Index < ni) --ni;
    ni = std::min(std::max(ni, 0), FSequence->Count());
    FSequence->Insert(ni, p);
    return ni;
  }
  return Index;
}

TPtrSet TDizCustomToolBar::HiddenSet() const {
  if (!FHidden) return TPtrSet();
  return TPtrSet(FHidden->List().begin(), FHidden->List().end());
}

// ---- layout -----------------------------------------------------------------------------
bool TDizCustomToolBar::IsSmallGlow(TControl* C) const {
  auto* g = dynamic_cast<TDizCustomGlowButton*>(C);
  return g && g->ButtonSizeState() != bsLarge;
}

int TDizCustomToolBar::GripInset() const {
  if (!FStylerInForce || FStylerInForce->DragGripStyle() == dsNone || Page() || FState == tsFloating) return 2;
  return FDragGripWidth + 2;
}

int TDizCustomToolBar::CaptionInset() const {
  return FShowCaption && FCaptionPosition == cpTop ? FCaptionHeight + 2 : 2;
}

void TDizCustomToolBar::Park(TControl* C) {
  if (Horizontal()) C->SetTop(Height() + 2);
  else C->SetLeft(Width() + 2);
}

// One move to the new place: moved across and then down, a control coming back from the
// option window invalidated a place it never showed at.
void TDizCustomToolBar::PlaceControl(TControl* C, int X, int Y) {
  if (StaysPlaced(C, X, Y)) return;
  C->SetBounds(X, Y, C->Width(), C->Height());
}

void TDizCustomToolBar::SetControlsPosition(bool Resize) {
  if (IsLoading() || IsDestroying() || FUpdateCount > 0 || !FSequence) return;
  if (!FAutoPositionControls && FState == tsFixed && !DockSite()) return;
  // Layout never runs from inside painting: a paint that reached it is a fault.
  if (FInPaint) return;
  FPositioning = true;
  const bool designing = IsDesigning();
  const int n = FSequence->Count();
  bool resizeAtEnd = false;
  if (Page() && !FAutoSizeEx) {
    int x = 2, y = 2;
    for (int i = 0; i < n; ++i) {
      TControl* c = At(FSequence.get(), i);
      if (!c->Visible()) {
        Park(c);
        continue;
      }
      if (Width() - x - 2 < c->Width()) {
        int right = 2;
        for (int k = 0; k < i; ++k) {
          TControl* e = At(FSequence.get(), k);
          if (e->Height() > c->Height()) right = std::max(right, e->Left() + e->Width());
        }
        x = right;
        y += c->Height();
      }
      PlaceControl(c, x, y);
      x += c->Width();
    }
  } else if (FState == tsFloating) {
    // One row: side by side, and the bar then sizes itself to them. More rows: wrapped at
    // the width the floating sizes give.
    const bool oneRow = FFloatingRows <= 1;
    auto resize = [&] {
      FPositioning = false;
      UpdateSize();
      FPositioning = true;
    };
    if (!oneRow && Resize) resize();
    int x = 2, y = FCaptionHeight + 2;
    for (int i = 0; i < n; ++i) {
      TControl* c = At(FSequence.get(), i);
      if (!c->Visible()) continue;
      if (!oneRow && Width() - x - 2 < c->Width() && x > 2) {
        y += FDockedThickness;
        x = 2;
      }
      PlaceControl(c, x, y);
      x += c->Width();
    }
    if (oneRow && Resize) resize();
    // Parked below the bar's final height.
    for (int i = 0; i < n; ++i)
      if (TControl* c = At(FSequence.get(), i); !c->Visible()) Park(c);
  } else if (Horizontal() && Page()) {
    int x = GripInset();
    const int y = CaptionInset();
    int colX = x, colW = 0, inCol = 0, colY = y;
    for (int i = 0; i < n; ++i) {
      TControl* c = At(FSequence.get(), i);
      if (!c->Visible() && !designing) {
        Park(c);
        continue;
      }
      if (IsSmallGlow(c)) {
        if (inCol == 3) {
          colX += colW;
          colW = 0;
          inCol = 0;
        }
        if (inCol == 0) colY = y;
        PlaceControl(c, colX, colY);
        colY += c->Height();
        colW = std::max(colW, c->Width());
        ++inCol;
      } else {
        if (inCol > 0) {
          colX += colW;
          colW = 0;
          inCol = 0;
        }
        PlaceControl(c, colX, y);
        colX += c->Width();
      }
    }
    resizeAtEnd = true;
  } else if (Horizontal()) {
    int x = GripInset();
    const int y = CaptionInset();
    const auto hiddenSet = HiddenSet();
    for (int i = 0; i < n; ++i) {
      TControl* c = At(FSequence.get(), i);
      const bool hidden = hiddenSet.count(c) > 0;
      if ((c->Visible() || designing) && !hidden) {
        PlaceControl(c, x, y);
        x += c->Width();
      } else if (hidden) {
        if (c->Parent() == this) Park(c);
      } else {
        Park(c);
      }
    }
    resizeAtEnd = true;
  } else {
    int y = GripInset();
    const int x = CaptionInset();
    const auto hiddenSet = HiddenSet();
    for (int i = 0; i < n; ++i) {
      TControl* c = At(FSequence.get(), i);
      const bool hidden = hiddenSet.count(c) > 0;
      if ((c->Visible() || designing) && !hidden) {
        PlaceControl(c, x, y);
        y += c->Height();
      } else if (!hidden || c->Parent() == this) {
        Park(c);
      }
    }
    resizeAtEnd = true;
  }
  FPositioning = false;
  if (resizeAtEnd && Resize) UpdateSize();
}

void TDizCustomToolBar::UpdateSize() {
  if (FState == tsFloating) {
    TSizeConstraints* k = Constraints();
    k->SetMinWidth(0);
    k->SetMaxWidth(0);
    k->SetMinHeight(0);
    k->SetMaxHeight(0);
    int h = FDockedThickness + FCaptionHeight, w = FMinLength;
    if (FFloatingRows > 1) {
      GetFloatingSizes(h, w);
    } else {
      // One row: as long as its shown controls, so a control hidden (through the customize
      // menu, say) takes its room with it.
      for (int i = FSequence->Count() - 1; i >= 0; --i)
        if (TControl* c = At(FSequence.get(), i); c->Visible()) {
          w = std::max(FMinLength, c->Left() + c->Width() + 2);
          break;
        }
    }
    SetBounds(Left(), Top(), w, h);
    // The window follows its bar, also while it is hidden, so that it shows at its size.
    if (FFloatingWindow) FFloatingWindow->SetWindowSize();
    return;
  }
  if (Horizontal()) UpdateSizeHorizontal();
  else UpdateSizeVertical();
}

void TDizCustomToolBar::UpdateSizeHorizontal() {
  const bool designing = IsDesigning();
  const bool columns = Page() != nullptr;
  const int n = FSequence->Count();
  int N = FMinLength;
  bool counted = false;
  if (n > 0) {
    int last = -1;
    const auto hiddenSet = HiddenSet();
    for (int i = n - 1; i >= 0; --i) {
      TControl* c = At(FSequence.get(), i);
      if (!hiddenSet.count(c) && (c->Visible() || designing)) {
        last = i;
        break;
      }
    }
    if (last < 0) {
      N = 15;
    } else if (columns) {
      int edge = 0, small = 0;
      for (int i = last; i >= 0; --i) {
        TControl* c = At(FSequence.get(), i);
        if (!c->Visible() && !designing) continue;
        const bool isSmall = IsSmallGlow(c);
        if (isSmall && small == 3) break;
        edge = std::max(edge, c->Left() + c->Width());
        if (!isSmall) break;
        ++small;
      }
      N = edge == 0 ? FMinLength : edge;
    } else {
      TControl* c = At(FSequence.get(), last);
      N = c->Left() + c->Width();
    }
    if (PopupShown()) N += FPopupIndicatorWidth;
  }
  int S = GripInset();
  int T = 26;
  for (int i = 0; i < n; ++i) {
    TControl* c = At(FSequence.get(), i);
    if (!c->Visible() && !designing) continue;
    counted = true;
    S += c->Width();
    // The class test only where the height would count (it is the dear part of the loop).
    if (c->Height() + 4 > T && !IsSeparator(c)) T = c->Height() + 4;
  }
  if (PopupShown()) S += FPopupIndicatorWidth;
  FFullLength = columns ? N : std::max(S, N);
  if (FHideOnEmpty && !counted && Page() && !designing) {
    FFullLength = 0;
    N = 0;
  }
  if (FFullSize || !FAutoSizeEx) return;
  TSizeConstraints* k = Constraints();
  k->SetMinHeight(0);
  k->SetMaxHeight(0);
  k->SetMinWidth(std::min(FMinLength, N));
  if (FAdjusting && k->MaxWidth() != FFullLength && FFullLength < Width() && Width() != N) SetWidth(N);
  k->SetMaxWidth(FFullLength);
  if (Width() < N) {
    SetWidth(N);
  } else if (N < Width() && FFullLength < Width()) {
    const bool saved = FAllowBoundChange;
    FAllowBoundChange = !FAdjusting;
    SetWidth(N);
    FAllowBoundChange = saved;
  }
  const int h = T + (FShowCaption ? FCaptionHeight : 0);
  if (Height() != h) SetHeight(h);
}

void TDizCustomToolBar::UpdateSizeVertical() {
  if (FFullSize) return;
  const bool designing = IsDesigning();
  const int n = FSequence->Count();
  int N = FMinLength;
  if (n > 0) {
    int last = -1;
    const auto hiddenSet = HiddenSet();
    for (int i = n - 1; i >= 0; --i) {
      TControl* c = At(FSequence.get(), i);
      if (!hiddenSet.count(c) && (c->Visible() || designing)) {
        last = i;
        break;
      }
    }
    N = last < 0 ? 15 : At(FSequence.get(), last)->Top() + At(FSequence.get(), last)->Height();
    if (PopupShown()) N += FPopupIndicatorWidth;
  }
  int S = GripInset(), T = 26;
  for (int i = 0; i < n; ++i) {
    TControl* c = At(FSequence.get(), i);
    if (!c->Visible() && !designing) continue;
    S += c->Height();
    if (c->Width() + 4 > T && !IsSeparator(c)) T = c->Width() + 4;
  }
  if (PopupShown()) S += FPopupIndicatorWidth;
  FFullLength = std::max(S, N);
  if (!FAutoSizeEx) return;
  TSizeConstraints* k = Constraints();
  k->SetMinWidth(0);
  k->SetMaxWidth(0);
  k->SetMinHeight(std::min(FMinLength, N));
  k->SetMaxHeight(FFullLength);
  if (Height() < N || (N < Height() && FFullLength < Height())) SetHeight(N);
  const int w = T + (FShowCaption ? FCaptionHeight : 0);
  if (Width() != w) SetWidth(w);
}

int TDizCustomToolBar::GetMaxLength() {
  int len = GripInset();
  const bool h = Horizontal();
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = At(FSequence.get(), i);
    if (c->Visible()) len += h ? c->Width() : c->Height();
  }
  if (PopupShown()) len += FPopupIndicatorWidth;
  return std::max(len, FMinLength);
}

void TDizCustomToolBar::GetMaxControlSize(int& W, int& H) {
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = At(FSequence.get(), i);
    if (IsSeparator(c)) continue;
    W = std::max(W, c->Width());
    H = std::max(H, c->Height());
  }
}

void TDizCustomToolBar::GetMaxExternalControlSize(int& W, int& H) {
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = At(FSequence.get(), i);
    if (dynamic_cast<TDizCustomToolBarControl*>(c)) continue;
    W = std::max(W, c->Width());
    H = std::max(H, c->Height());
  }
}

void TDizCustomToolBar::GetMaxToolBarButtonSize(int& W, int& H) {
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = At(FSequence.get(), i);
    if (!dynamic_cast<TDizCustomToolBarButton*>(c)) continue;
    W = std::max(W, c->Width());
    H = std::max(H, c->Height());
  }
}

int TDizCustomToolBar::GetSizeAtDock(bool AtDock) {
  int W = 0, H = 0, BW = 0, BH = 0;
  GetMaxControlSize(W, H);
  GetMaxToolBarButtonSize(BW, BH);
  int v;
  if (FState == tsFloating || AtDock) {
    if (IsHorizontal(FPosition)) {
      v = H;
    } else {
      int EW = 0, EH = 0;
      GetMaxExternalControlSize(EW, EH);
      v = std::max(BW, EH);
    }
  } else {
    v = IsHorizontal(FPosition) ? H : W;
  }
  return std::max(v + 4, 26);
}

int TDizCustomToolBar::CanShrink() const {
  TSizeConstraints* k = Constraints();
  return Horizontal() ? Width() - k->MinWidth() : Height() - k->MinHeight();
}

int TDizCustomToolBar::CanExpand() const {
  TSizeConstraints* k = Constraints();
  return Horizontal() ? k->MaxWidth() - Width() : k->MaxHeight() - Height();
}

void TDizCustomToolBar::AdjustSizeOfAllButtons(bool OnlyMenuButtons) {
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = At(FSequence.get(), i);
    if (OnlyMenuButtons) {
      if (auto* m = dynamic_cast<TVivIzizEzuMenuButton*>(c)) m->AdjustSize();
    } else if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(c)) {
      b->AdjustSize();
    }
  }
}

void TDizCustomToolBar::BeginUpdate() {
  if (!Visible()) return;
  ++FUpdateCount;
  if (HandleAllocated()) SendMessage(Handle(), WM_SETREDRAW, 0, 0);
}

void TDizCustomToolBar::EndUpdate() {
  if (!Visible()) return;
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) {
    if (HandleAllocated()) {
      SendMessage(Handle(), WM_SETREDRAW, 1, 0);
      InvalidateRect(Handle(), nullptr, FALSE);
    }
    SetControlsPosition(true);
    if (FAdjustPending) {
      FAdjustPending = false;
      UpdateRULists();
      if (!IsDesigning() && !IsLoading() && !FAllowBoundChange)
        if (IToolBarDockSite* site = DockSite()) site->ArrangeToolBarRow(this);
    }
  }
}

// ---- properties -------------------------------------------------------------------------
void TDizCustomToolBar::SetAllowFloating(bool Value) {
  if (!Value && FState == tsFloating) return;
  FAllowFloating = Value;
}

void TDizCustomToolBar::SetLocked(bool Value) {
  if (Value && FState == tsFloating) return;
  FLocked = Value;
}

void TDizCustomToolBar::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Invalidate();
}

void TDizCustomToolBar::SetAutoArrangeButtons(bool Value) {
  FAutoArrangeButtons = Value;
  if (!Value && !IsLoading() && FAutoRUL) FRUL->AssignList(FSequence.get());
}

void TDizCustomToolBar::SetAutoSizeEx(bool Value) {
  if (!Value && !(FState == tsFixed && !DockSite())) return;
  FAutoSizeEx = Value;
  SetControlsPosition(true);
  if (!Value) {
    TSizeConstraints* k = Constraints();
    k->SetMinWidth(0);
    k->SetMaxWidth(0);
    k->SetMinHeight(0);
    k->SetMaxHeight(0);
  }
}

void TDizCustomToolBar::SetAutoPositionControls(bool Value) {
  if (!Value && !(FState == tsFixed && !DockSite())) return;
  FAutoPositionControls = Value;
  if (Value) SetControlsPosition(true);
  else SetAutoSizeEx(false);
}

void TDizCustomToolBar::SetFullSize(bool Value) {
  if (FFullSize == Value) return;
  FFullSize = Value;
  if (IToolBarDockSite* site = DockSite()) {
    if (Value) {
      SetParentStyler(true);
      site->SetToolBarFullSize(this, true);
      UpdateRULists();
      SetControlsPosition(false);
    } else {
      UpdateSize();
    }
  }
  Invalidate();
}

void TDizCustomToolBar::SetCaption(const std::string& Value) {
  TCustomControl::SetCaption(Value);
  Invalidate();
}

void TDizCustomToolBar::SetWideCaption(const std::u16string& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  Invalidate();
}

void TDizCustomToolBar::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Invalidate();
}

void TDizCustomToolBar::SetCaptionHeight(int Value) {
  FCaptionHeight = Value;
  if (FShowCaption) SetControlsPosition(false);
  Invalidate();
}

void TDizCustomToolBar::SetCaptionPosition(TCaptionPosition Value) {
  FCaptionPosition = Value;
  if (FShowCaption) SetControlsPosition(false);
  Invalidate();
}

void TDizCustomToolBar::SetCaptionAlignment(TAlignment Value) {
  FCaptionAlignment = Value;
  Invalidate();
}

void TDizCustomToolBar::SetShowCaption(bool Value) {
  FShowCaption = Value;
  SetControlsPosition(true);
  Invalidate();
}

void TDizCustomToolBar::SetShowRightHandle(bool Value) {
  FShowRightHandle = Value;
  FPopupIndicatorWidth = Value ? 14 : 4;
  SetControlsPosition(true);
  Invalidate();
}

void TDizCustomToolBar::SetShowOptionIndicator(bool Value) {
  FShowOptionIndicator = Value;
  Invalidate();
}

void TDizCustomToolBar::SetDragGripWidth(int Value) {
  FDragGripWidth = Value;
  SetControlsPosition(true);
}

void TDizCustomToolBar::SetPopupIndicatorWidth(int Value) {
  FPopupIndicatorWidth = Value;
  SetControlsPosition(true);
}

void TDizCustomToolBar::SetShowPopupIndicator(bool Value) {
  if (FShowPopupIndicator == Value) return;
  FShowPopupIndicator = Value;
  Invalidate();
}


void TDizCustomToolBar::SetImages(TCustomImageList* Value) {
  if (FImages == Value) return;
  TCustomImageList* old = FImages;
  if (old) {
    // The old list's size as it is now, or as it was set when the list is being freed.
    const bool going = old->ComponentState().Contains(csDestroying);
    const int oldHeight = going ? FImagesHeight : old->GetHeight();
    const int oldWidth = going ? FImagesWidth : old->GetWidth();
    if (Value) {
      if (Horizontal()) SetHeight(Height() + Value->GetHeight() - oldHeight);
      else SetWidth(Width() + Value->GetWidth() - oldWidth);
    } else {
      if (Horizontal()) SetHeight(Height() - oldHeight);
      else SetWidth(Width() - oldWidth);
    }
  }
  FImages = Value;
  FImagesWidth = Value ? Value->GetWidth() : 0;
  FImagesHeight = Value ? Value->GetHeight() : 0;
  LinkImages(Value);
  auto adjustAll = [this] {
    for (int i = 0; i < FSequence->Count(); ++i)
      if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(At(FSequence.get(), i))) item->AdjustSize();
  };
  FPositioning = true;
  adjustAll();
  FPositioning = false;
  SetControlsPosition(true);
  if (Value) {
    adjustAll();
    for (int i = 0; i < FSequence->Count(); ++i)
      if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(At(FSequence.get(), i))) b->GenerateShade();
  }
  Invalidate();
}

void TDizCustomToolBar::LinkImages(TCustomImageList* Value) {
  if (!Value) return;
  Value->FreeNotification(this);
  // A button forgets its image index when the bar's images go.
  for (int i = 0; i < FSequence->Count(); ++i)
    if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(At(FSequence.get(), i))) Value->FreeNotification(b);
}

void TDizCustomToolBar::LinkControl(TControl* Control) {
  // The bar forgets a control of its sequence that leaves; a button, the bar's images.
  Control->FreeNotification(this);
  if (FImages)
    if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(Control)) FImages->FreeNotification(b);
}

void TDizCustomToolBar::SetDisabledImages(TCustomImageList* Value) {
  if (FDisabledImages == Value) return;
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
  for (int i = 0; i < FSequence->Count(); ++i)
    if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(At(FSequence.get(), i))) item->AdjustSize();
  Invalidate();
}

void TDizCustomToolBar::UpdateImagesShade() {
  if (!FImages) return;
  for (int i = 0; i < FSequence->Count(); ++i) {
    TControl* c = At(FSequence.get(), i);
    if (auto* item = dynamic_cast<TDizCustomToolBarControl*>(c)) item->AdjustSize();
    if (auto* b = dynamic_cast<TDizCustomToolBarButton*>(c)) b->GenerateShade();
  }
}

}  // namespace VivIzizEzu
