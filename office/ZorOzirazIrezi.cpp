// The office pager: styler base, button settings, pages, page management, activation,
// styler link and lifecycle.
#include "office/ZorOzirazIrezi.h"

#include <algorithm>

#include "office/ZorOzirazIreziStylers.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"

using namespace ZorOzirazIrezi;

// RegisterWindowMessage gives the same number for the same string throughout the session, so
// separately built modules agree on it. The static saves repeating the call.
UINT ZorOzirazIreziDestroyCloseBtnMessage() {
  static const UINT msg = RegisterWindowMessage("OPDESTROYCLOSEBTN");
  return msg;
}

namespace {
// The message is registered when the unit starts.
const UINT StartUpRegistration = ZorOzirazIreziDestroyCloseBtnMessage();

}  // namespace

// ---- styler base ----------------------------------------------------------------------------

TCustomZorOzirazIreziStyler::TCustomZorOzirazIreziStyler(TComponent* AOwner)
    : TComponent(AOwner),
      FTabAppearance(std::make_unique<TTabAppearance>()),
      FPageAppearance(std::make_unique<TVistaBackground>()),
      FGlowButtonAppearance(std::make_unique<TGlowButtonAppearance>()) {
  // The number tells UpdateMe what changed. A font change has its own number because it can alter
  // the size of the tabs, while the other tab changes need only a repaint.
  FTabAppearance->OnChange = [this](TObject*) { Change(1); };
  FTabAppearance->OnFontChange = [this](TObject*) { Change(5); };
  FPageAppearance->OnChange = [this](TObject*) { Change(2); };
  FGlowButtonAppearance->OnChange = [this](TObject*) { Change(4); };
}

TCustomZorOzirazIreziStyler::~TCustomZorOzirazIreziStyler() {
  // Sets the destroying state first, so that Change and Notification do nothing while the pagers
  // are being detached.
  Destroying();
  // Every pager still using this styler falls back to its internal one, at design time and
  // at run time alike, so that none keeps a reference to a freed styler.
  for (int i = FControls.Count() - 1; i >= 0; --i) {
    // Detaching a pager makes it call RemoveControl, which shortens this list during the loop.
    // Hence the walk from the end and the second look at the count.
    if (i >= FControls.Count()) continue;
    auto* pager = dynamic_cast<TZorOzirazIrezi*>(static_cast<TControl*>(FControls.GetItemsEx(i)));
    if (pager && pager->ZorOzirazIreziStyler() == this && !IsDestroying(pager)) pager->SetOfficePagerStyler(nullptr);
  }
}

void TCustomZorOzirazIreziStyler::AddControl(TControl* Control) {
  FControls.Add(Control);
  // Asks the control to report its own destruction, so that Notification can take it off the list.
  if (Control) Control->FreeNotification(this);
}

// A control that is not listed is ignored, so a second call does no harm.
void TCustomZorOzirazIreziStyler::RemoveControl(TControl* Control) {
  int i = FControls.IndexOf(Control);
  if (i >= 0) FControls.Delete(i);
}

// Passes the kind of change to each listed pager. A styler that is going away sends nothing, since
// its pagers are then moving to their internal styler.
void TCustomZorOzirazIreziStyler::Change(int Kind) {
  if (IsDestroying(this)) return;
  for (int i = 0; i < FControls.Count(); ++i) {
    auto* pager = dynamic_cast<TZorOzirazIrezi*>(static_cast<TControl*>(FControls.GetItemsEx(i)));
    if (pager) pager->UpdateMe(Kind);
  }
}

// Reports a change even when the value stays the same, so setting it always repaints the pagers.
void TCustomZorOzirazIreziStyler::SetRoundEdges(bool Value) {
  FRoundEdges = Value;
  Change(3);
}

void TCustomZorOzirazIreziStyler::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TCustomZorOzirazIreziStyler*>(Source)) {
    FTabAppearance->Assign(s->TabAppearance());
    FPageAppearance->Assign(s->PageAppearance());
    SetRoundEdges(s->RoundEdges());
    return;
  }
  TComponent::Assign(Source);
}

void TCustomZorOzirazIreziStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && !IsDestroying(this)) {
    // Compared as components: a freed control is notified from its component destructor,
    // when it no longer is a control.
    for (int i = FControls.Count() - 1; i >= 0; --i)
      if (static_cast<TComponent*>(static_cast<TControl*>(FControls.GetItemsEx(i))) == AComponent) FControls.Delete(i);
  }
}

// ---- button settings ------------------------------------------------------------------------

TPageButtonSettings::TPageButtonSettings() {
  auto load = [](const char* name) {
    auto p = std::make_unique<TGDIPPicture>();
    p->LoadFromResourceName(nullptr, name);
    return p;
  };
  FCloseButtonPicture = load("DIZAOCLOSE");
  FPageListButtonPicture = load("DIZAOLIST");
  FScrollButtonPrevPicture = load("DIZAOPREV");
  FScrollButtonNextPicture = load("DIZAONEXT");
  FScrollButtonFirstPicture = load("DIZAOFIRST");
  FScrollButtonLastPicture = load("DIZAOLAST");
  FUp = load("DIZAOUP");
  FDown = load("DIZAODOWN");
  FUpFirst = load("DIZAOUPFIRST");
  FDownLast = load("DIZAODOWNLAST");
  // The handlers are attached after the default pictures are loaded, so that loading them does not
  // set the changed flags. The four up and down pictures get no handler.
  for (TGDIPPicture* p : {FCloseButtonPicture.get(), FPageListButtonPicture.get(), FScrollButtonPrevPicture.get(),
                          FScrollButtonNextPicture.get(), FScrollButtonFirstPicture.get(),
                          FScrollButtonLastPicture.get()})
    p->OnChange = [this](TObject* Sender) { OnPictureChanged(Sender); };
}

TPageButtonSettings::~TPageButtonSettings() = default;

// Records which scroll picture was replaced. The close and list pictures have no flag and only
// pass the change on.
void TPageButtonSettings::OnPictureChanged(TObject* Sender) {
  if (Sender == FScrollButtonNextPicture.get()) FNextChanged = true;
  else if (Sender == FScrollButtonPrevPicture.get()) FPrevChanged = true;
  else if (Sender == FScrollButtonLastPicture.get()) FLastChanged = true;
  else if (Sender == FScrollButtonFirstPicture.get()) FFirstChanged = true;
  Changed();
}

void TPageButtonSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TPageButtonSettings*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  // Copying from itself is skipped, as each picture would otherwise be assigned to itself and
  // flagged as changed.
  if (s == this) return;
  SetPageListButton(s->PageListButton());
  SetCloseButton(s->CloseButton());
  SetScrollButtonNextPicture(s->ScrollButtonNextPicture());
  SetScrollButtonPrevPicture(s->ScrollButtonPrevPicture());
  SetPageListButtonPicture(s->PageListButtonPicture());
  SetCloseButtonPicture(s->CloseButtonPicture());
  SetScrollButtonsAlways(s->ScrollButtonsAlways());
  SetScrollButtonFirstPicture(s->ScrollButtonFirstPicture());
  SetScrollButtonLastPicture(s->ScrollButtonLastPicture());
}

// ---- page ----------------------------------------------------------------------------------

TDizOfficePage::TDizOfficePage(TComponent* AOwner)
    : TCustomControl(AOwner),
      FPicture(std::make_unique<TGDIPPicture>()),
      FDisabledPicture(std::make_unique<TGDIPPicture>()),
      FTabAppearance(std::make_unique<TTabAppearance>()),
      FPageAppearance(std::make_unique<TVistaBackground>()),
      FOfficeHint(std::make_unique<TDizHintInfo>()) {
  TControlStyle cs = ControlStyle();
  cs.Include(csAcceptsControls);
  cs.Exclude(csOpaque);
  SetControlStyle(cs);
  SetDoubleBuffered(true);
  FPicture->OnChange = [this](TObject* s) { PictureChanged(s); };
  FDisabledPicture->OnChange = [this](TObject* s) { PictureChanged(s); };
  FTabAppearance->OnChange = [this](TObject* s) { OnTabAppearanceChanged(s); };
  FTabAppearance->OnFontChange = [this](TObject* s) { OnTabAppearanceFontChanged(s); };
  FPageAppearance->OnChange = [this](TObject* s) { OnPageAppearanceChanged(s); };
}

// RemoveDizPage has to come first, while the page is still whole: it picks another active page,
// drops the page from the list and clears FPager, so the pager keeps no pointer to it.
TDizOfficePage::~TDizOfficePage() {
  if (FPager) FPager->RemoveDizPage(this);
  FreeGlowTimer();
  if (FShortCutHintWin && FPager) FPager->DestroyShortCutHintWin(FShortCutHintWin);
  FShortCutHintWin = nullptr;
}

void TDizOfficePage::FreeGlowTimer() {
  if (!FTimer) return;
  FTimer->SetEnabled(false);
  // The field is cleared before the delete, so code that runs during the delete no longer finds
  // the timer.
  TTimer* t = FTimer;
  FTimer = nullptr;
  delete t;
}

// Brings the strip up to date after a change that may alter a tab's length. Buttons are rebuilt
// only when close buttons sit on the tabs and, with OnlyActive, only if this is the active page;
// the scroller is updated in both cases.
void TDizOfficePage::ButtonsAndScroller(bool OnlyActive) {
  if (!FPager) return;
  if (FPager->CloseOnTab() && (!OnlyActive || FPager->ActivePage() == this)) FPager->InitializeAndUpdateButtons();
  FPager->UpdateTabScroller();
}

void TDizOfficePage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Noted before the move: the move itself asks the pager to align.
  if (FPager) {
    // The rectangle where the pager last placed its pages. A page put anywhere else raises
    // FPagesMisplaced, which makes the next AlignControls place all pages again instead of
    // returning early.
    const TRect& placed = FPager->FPlacedPageRect;
    if (ALeft != placed.Left || ATop != placed.Top || ALeft + AWidth != placed.Right || ATop + AHeight != placed.Bottom)
      FPager->FPagesMisplaced = true;
  }
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TDizOfficePage::SetCaption(const std::string& Value) { SetText(Value); }

void TDizOfficePage::SetWideCaption(const std::u16string& Value) {
  if (FWideCaption == Value) return;
  FWideCaption = Value;
  if (FPager) FPager->InvalidateTabLengths();
  Invalidate();
  // The strip is refreshed only when the plain caption is empty; otherwise the wide caption has no
  // effect on the tab.
  if (FPager && Caption().empty()) {
    FPager->Invalidate();
    ButtonsAndScroller(true);
  }
}

void TDizOfficePage::SetPicture(TGDIPPicture* Value) {
  if (FPager) FPager->InvalidateTabLengths();
  FPicture->Assign(Value);
  if (FPager) FPager->Invalidate();
  Invalidate();
}

void TDizOfficePage::SetDisabledPicture(TGDIPPicture* Value) {
  if (FPager) FPager->InvalidateTabLengths();
  FDisabledPicture->Assign(Value);
  if (FPager) FPager->Invalidate();
  Invalidate();
}

void TDizOfficePage::SetImageIndex(int Value) {
  if (FPager) FPager->InvalidateTabLengths();
  FImageIndex = Value;
  if (FPager) FPager->Invalidate();
}

// Hides or shows the tab alone. The method does not choose another active page, so hiding the
// active page's tab leaves its index where it was.
void TDizOfficePage::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPager) FPager->InvalidateTabLengths();
  if (FPager) {
    if (FPager->CloseOnTab()) FPager->InitializeAndUpdateButtons();
    if (TDizOfficePage* a = FPager->ActivePage()) a->Invalidate();
    FPager->Invalidate();
    FPager->UpdateTabScroller();
  }
  Invalidate();
}

void TDizOfficePage::SetTabEnabled(bool Value) {
  if (FTabEnabled == Value) return;
  FTabEnabled = Value;
  Invalidate();
  if (FPager) FPager->Invalidate();
}

void TDizOfficePage::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Invalidate();
  if (FPager) FPager->Invalidate();
}

void TDizOfficePage::SetShowCheckBox(bool Value) {
  if (FShowCheckBox == Value) return;
  FShowCheckBox = Value;
  if (FPager) FPager->InvalidateTabLengths();
  if (FPager) {
    FPager->InitializeAndUpdateButtons();
    FPager->Invalidate();
  }
  Invalidate();
}

void TDizOfficePage::SetShowClose(bool Value) {
  if (FShowClose == Value) return;
  FShowClose = Value;
  if (FPager) FPager->InvalidateTabLengths();
  if (!Value && FCloseButton) {
    // Taken out of the field before it is deleted, so the rebuild of the buttons below finds no
    // old button.
    TDovAvarOrodez* b = FCloseButton;
    FCloseButton = nullptr;
    delete b;
  }
  if (FPager) {
    FPager->InitializeAndUpdateButtons();
    FPager->Invalidate();
  }
  Invalidate();
}

void TDizOfficePage::SetUseTabAppearance(bool Value) {
  if (FUseTabAppearance == Value) return;
  FUseTabAppearance = Value;
  if (FPager) FPager->InvalidateTabLengths();
  // This returns at once when the own look was just turned off, which is why the lengths are
  // invalidated above and the repaints follow below whichever way the switch goes.
  OnTabAppearanceFontChanged(this);
  if (FPager) FPager->Invalidate();
  Invalidate();
}

void TDizOfficePage::SetUsePageAppearance(bool Value) {
  if (FUsePageAppearance == Value) return;
  FUsePageAppearance = Value;
  Invalidate();
}

int TDizOfficePage::PageIndex() const { return FPager ? FPager->IndexOfPage(this) : -1; }

// An index outside the list, or a page without a pager, is ignored. MoveDizPage keeps the same
// page active, so only the tab order changes.
void TDizOfficePage::SetPageIndex(int Value) {
  if (!FPager || Value < 0 || Value >= FPager->GetDizOfficePageCount()) return;
  FPager->MoveDizPage(PageIndex(), Value);
  FPager->Invalidate();
  Invalidate();
}

void TDizOfficePage::PictureChanged(TObject*) {
  if (FPager) FPager->InvalidateTabLengths();
  if (FPager) {
    FPager->Invalidate();
    // While a form is being read the buttons and scroller are left alone; the pager sets up its
    // buttons in its own Loaded.
    if (!IsLoading(this)) ButtonsAndScroller(true);
  }
  Invalidate();
}

void TDizOfficePage::OnTabAppearanceChanged(TObject*) {
  if (FPager) FPager->Invalidate();
  Invalidate();
}

void TDizOfficePage::OnTabAppearanceFontChanged(TObject*) {
  // With the styler's look in use, the page's own tab font has no influence on the strip.
  if (!FUseTabAppearance) return;
  if (FPager) FPager->InvalidateTabLengths();
  Invalidate();
  if (FPager) {
    FPager->Invalidate();
    ButtonsAndScroller(true);
  }
}

void TDizOfficePage::OnPageAppearanceChanged(TObject*) { Invalidate(); }

// Moves the page to another pager, or takes it out with null. The old pager lets go first, which
// clears FPager. SetParent may then already have listed the page; AddDizPage sees this by FPager
// and does not list it twice.
void TDizOfficePage::SetZorOzirazIrezi(TZorOzirazIrezi* Value) {
  if (FPager == Value) return;
  if (FPager) FPager->RemoveDizPage(this);
  SetParent(Value);
  if (Value) Value->AddDizPage(this);
  OnTabAppearanceFontChanged(this);
}

// Dropping a page on a pager or on another page is turned into a change of pager or of tab order.
// The page that was dropped on never becomes the parent when this page belongs to a pager; the
// pager does.
void TDizOfficePage::SetParent(TWinControl* AParent) {
  TWinControl* parent = AParent;
  // FInSetParent marks calls that come from the pager handling itself. They go straight to the
  // inherited method, otherwise SetZorOzirazIrezi and SetParent would call each other without end.
  if (!FInSetParent && (dynamic_cast<TDizOfficePage*>(AParent) || dynamic_cast<TZorOzirazIrezi*>(AParent))) {
    TZorOzirazIrezi* target = dynamic_cast<TZorOzirazIrezi*>(AParent);
    if (auto* page = dynamic_cast<TDizOfficePage*>(AParent)) target = page->ZorOzirazIrezi();
    if (FPager && target) {
      if (FPager != target) {
        FInSetParent = true;
        try {
          SetZorOzirazIrezi(target);
        } catch (...) {
          // The flag must not stay set after a failure, or later parent changes would bypass the
          // pager handling.
          FInSetParent = false;
          throw;
        }
        FInSetParent = false;
        if (FPager != target) throw Exception("Invalid Parent");
      }
      if (auto* page = dynamic_cast<TDizOfficePage*>(AParent)) {
        // The page takes the place of the one it was dropped on. With pages A, B, C and A dropped
        // on C, MoveDizPage(0, 2) gives B, C, A.
        int own = FPager->IndexOfPage(this), to = FPager->IndexOfPage(page);
        int n = FPager->GetDizOfficePageCount();
        if (own < 0 || own >= n || to < 0 || to >= n)
          throw Exception("Invalid Parent " + std::to_string(own) + ":" + std::to_string(to));
        FPager->MoveDizPage(own, to);
        parent = FPager;
      }
      FPager->Invalidate();
      Invalidate();
    } else if (!FPager && target && !dynamic_cast<TDizOfficePage*>(AParent)) {
      // A page read from a stored form joins the pager it is placed on.
      FInSetParent = true;
      TCustomControl::SetParent(target);
      target->AddDizPage(this);
      FInSetParent = false;
      OnTabAppearanceFontChanged(this);
      return;
    }
  }
  TCustomControl::SetParent(parent);
}

void TDizOfficePage::AdjustClientRect(TRect& Rect) {
  // Paint draws the border one pixel in from the edge, in column 1 and column Width - 2. Two
  // pixels of inset keep aligned child controls off those lines.
  Rect = TRect{Rect.Left + 2, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
  TCustomControl::AdjustClientRect(Rect);
}

// Gives the focus to the first control in tab order that is a tab stop and can take it. If there
// is none, the focus stays where it is.
void TDizOfficePage::SelectFirstControl() {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  for (TWinControl* c : list)
    if (c != this && c->TabStop() && c->CanFocus()) {
      c->SetFocus();
      return;
    }
}

// Returns a cached caption, as fetching the window text for each measurement is costly.
// CaptionKnown says the text is current and Valid that the measured size is; a caption fetched
// again but unchanged keeps its size.
const std::string& TDizOfficePage::TabCaption() {
  if (!FTabTextSize.CaptionKnown) {
    std::string caption = Caption();
    if (caption != FTabTextSize.Caption) {
      FTabTextSize.Caption = std::move(caption);
      FTabTextSize.Valid = false;
    }
    FTabTextSize.CaptionKnown = true;
  }
  return FTabTextSize.Caption;
}

void TDizOfficePage::WndProc(TMessage& Message) {
  // Goes directly to the default handler, past the inherited window procedure.
  if (Message.Msg == CM_CONTROLCHANGE) {
    DefaultHandler(Message);
    return;
  }
  // A new text or enabled state may change the tab's length (its caption, its picture).
  const bool tabChange = Message.Msg == WM_SETTEXT || Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_ENABLEDCHANGED;
  if (Message.Msg == WM_SETTEXT || Message.Msg == CM_TEXTCHANGED) FTabTextSize.CaptionKnown = false;
  if (tabChange && FPager) FPager->InvalidateTabLengths();
  TCustomControl::WndProc(Message);
  // Cleared a second time because the text may have been read while the message was handled,
  // before the new one was in place. The tab lengths are invalidated before and after for the same
  // reason.
  if (Message.Msg == WM_SETTEXT) FTabTextSize.CaptionKnown = false;
  if (tabChange && FPager) FPager->InvalidateTabLengths();
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      Invalidate();
      if (FPager) {
        FPager->Invalidate();
        ButtonsAndScroller(true);
      }
      break;
    case CM_SHOWINGCHANGED:
      if (Showing() && OnShow) OnShow(this);
      break;
  }
}

// Advances the glow of the tab by one tick. State 0 fades the hover glow in or out, state 1 runs
// the click glow, and state 2 means that nothing is running. FStepHover gives the direction by its
// sign.
void TDizOfficePage::TimerProc(TObject*) {
  switch (FGlowState) {
    case 0: {
      FHoverPosition += FStepHover;
      bool ended = false;
      // Fully lit. The position is held at 120 and the timer keeps running, so each further tick
      // checks whether the cursor is still over the tab.
      if (FHoverPosition > 100 && FStepHover > 0 && FPager) {
        FHoverPosition = 120;
        POINT p{};
        GetCursorPos(&p);
        TPoint pt = FPager->ScreenToClient(TPoint{p.x, p.y});
        TRect r = FPager->GetTabRect(PageIndex());
        if (!(pt.X >= r.Left && pt.X < r.Right && pt.Y >= r.Top && pt.Y < r.Bottom)) {
          // The cursor has left, so the next ticks fade out: 120 goes to 100, 80 and on to 0, and
          // at -20 the branch below ends the glow and frees the timer.
          FStepHover = -20;
          FPager->SetHotTabIndex(-1);
        }
        ended = true;
      } else if (FHoverPosition < 0 && FStepHover < 0) {
        FreeGlowTimer();
        FGlowState = 2;
        if (FPager) FPager->InvalidateTab(-1);
        ended = true;
      }
      if (ended) {
        FClickPosition = 0;
        if (FHoverPosition > 100) FHoverPosition = 120;
        if (FHoverPosition < 0) FHoverPosition = -20;
      } else if (FPager) {
        FPager->InvalidateTab(-1);
      }
      break;
    }
    case 1:
      FClickPosition += FStepHover;
      // The click glow runs once in either direction. Past the end the timer is freed and the
      // position returns to 0, ready for the next click.
      if ((FClickPosition > 100 && FStepHover > 0) || (FClickPosition < 0 && FStepHover < 0)) {
        FreeGlowTimer();
        FGlowState = 2;
        FClickPosition = 0;
      } else if (FPager) {
        FPager->InvalidateTab(-1);
      }
      break;
    default:
      break;
  }
}

// Sizes the hint window to its text and centres it on the chosen edge of the tab, half over it and
// half outside. It is hidden while it is moved, so it does not show at its old place.
void TDizOfficePage::ShowShortCutHint() {
  if (!FPager) return;
  if (!FShortCutHintWin) FShortCutHintWin = FPager->CreateShortCutHintWin();
  TShortCutHintWindow* w = FShortCutHintWin;
  w->SetVisible(false);
  w->SetCaption(FShortCutHint);
  TCanvas* c = w->Canvas();
  c->Font()->Assign(w->Font());
  // An empty hint is measured as one letter, so the window keeps a sensible size. The text gets 4
  // pixels left and right and 2 above and below.
  TSize text = c->TextExtent(FShortCutHint.empty() ? std::string("O") : FShortCutHint);
  w->SetBounds(w->Left(), w->Top(), text.cx + 8, text.cy + 4);
  TRect tr = FPager->GetTabRect(PageIndex());
  TPoint org = FPager->ClientToScreen(TPoint{tr.Left, tr.Top});
  int X = org.X, Y = org.Y, W = tr.Right - tr.Left, H = tr.Bottom - tr.Top, ww = w->Width(), wh = w->Height();
  // Screen coordinates. For a tab at X 100 and a window 20 wide, shpLeft gives a left edge of 90,
  // so the tab's edge runs through the middle of the window.
  switch (FShortCutHintPos) {
    case shpLeft: w->SetBounds(X - ww / 2, Y + (H - wh) / 2, ww, wh); break;
    case shpTop: w->SetBounds(X + (W - ww) / 2, Y - wh / 2, ww, wh); break;
    case shpRight: w->SetBounds(X + W - ww / 2, Y + (H - wh) / 2, ww, wh); break;
    case shpBottom: w->SetBounds(X + (W - ww) / 2, Y + H - wh / 2, ww, wh); break;
    default: break;
  }
  w->SetVisible(true);
}

void TDizOfficePage::HideShortCutHint() {
  if (!FShortCutHintWin || !FPager) return;
  FShortCutHintWin->SetVisible(false);
  FPager->DestroyShortCutHintWin(FShortCutHintWin);
  FShortCutHintWin = nullptr;
}

void TDizOfficePage::Paint() {
  if (!FPager || !FPager->CurrentStyler()) return;
  TCustomZorOzirazIreziStyler* st = FPager->CurrentStyler();
  // The page's own look counts only while UsePageAppearance is set; otherwise the current styler's
  // look is used.
  TVistaBackground* A = FUsePageAppearance ? FPageAppearance.get() : st->PageAppearance();
  if (Color() != A->Color()) SetColor(A->Color());
  TCanvas* cv = Canvas();
  const bool round = st->RoundEdges();
  const TTabPosition pos = FPager->TabPosition();
  DrawVistaBackground(cv, TRect{0, 0, Width(), Height()}, A->Color(), A->ColorTo(), A->ColorMirror(),
                      A->ColorMirrorTo(), A->BorderColor(), A->Gradient(), A->GradientMirror(), round, true, pos);
  const int L = 0, T = 0, R = Width(), B = Height();
  if (A->BorderColor() != clNone) {
    cv->Pen()->SetColor(BlendColor(clWhite, A->BorderColor(), st->BlendFactor()));
    // Where the side lines start next to the tab strip: one pixel further in when the corners are
    // rounded. The edge that faces the tabs gets no line in the switch below.
    const int d = round ? 3 : 2;
    auto line = [cv](int x1, int y1, int x2, int y2) {
      cv->MoveTo(x1, y1);
      cv->LineTo(x2, y2);
    };
    switch (pos) {
      case tpTop: line(L + 1, T + d, L + 1, B - 2); line(R - 2, T + d, R - 2, B - 2); line(L + 3, B - 2, R - 2, B - 2); break;
      case tpBottom: line(L + 1, T + 2, L + 1, B - d); line(R - 2, T + 2, R - 2, B - d); line(L + 3, T + 1, R - 2, T + 1); break;
      case tpLeft: line(L + d, T + 1, R - 2, T + 1); line(L + d, B - 2, R - 2, B - 2); line(R - 2, T + 3, R - 2, B - 2); break;
      case tpRight: line(L + 2, T + 1, R - d, T + 1); line(L + 2, B - 2, R - d, B - 2); line(L + 1, T + 3, L + 1, B - 2); break;
    }
  }
  // The joint: the page edge under the active tab is opened.
  TPagerTabSettings* ts = FPager->TabSettings();
  // Only the active page is joined to its tab, and only if the strip has a height.
  if (FPager->ActivePage() == this && ts->Height() > 0) {
    TRect TR = FPager->GetTabRect(PageIndex());
    TRect BR = FPager->GetButtonsRect();
    // Tab rectangles are in pager coordinates, and subtracting the margin M turns them into page
    // coordinates. The value h is the extra inset on a ramped side.
    const int M = FPager->PageMargin(), h = ts->Rounding() / 2;
    const bool square = FPager->UseOldDrawing();
    cv->Pen()->SetColor(A->Color());
    // A tab that is not laid out has no place to join; SetActivePageIndex likewise takes a left
    // edge of -1 as not shown.
    if (TR.Left >= 0 || TR.Right >= 0) {
      if (pos == tpTop || pos == tpBottom) {
        // The gap ends where the buttons begin. For a tsLeftRamp tab from 10 to 90 at the top,
        // with margin 4 and rounding 8, x1 is 10 - 4 + 4 + 2 = 12 and x2 is 86, unless the buttons
        // start before that.
        int x1 = TR.Left - M, x2 = std::min(TR.Right - M, BR.Left);
        if (!square) {
          switch (ts->Shape()) {
            case tsRectangle: x1 += 1; break;
            case tsLeftRamp: x1 += h + 2; break;
            case tsRightRamp: x1 += 1; x2 -= pos == tpTop ? h + 1 : h; break;
            case tsLeftRightRamp:
              x1 += pos == tpTop ? h + 2 : h + 1;
              x2 -= pos == tpTop ? h + 1 : h;
              break;
          }
        }
        int y = pos == tpTop ? 0 : Height() - 1;
        cv->MoveTo(x1, y);
        cv->LineTo(x2, y);
      } else {
        // The same for a vertical strip. On the left the tab's text direction is reversed against
        // the right, so the two ramp shapes swap which end they shorten.
        int y1 = TR.Top - M, y2 = std::min(TR.Bottom - M, BR.Top);
        if (!square) {
          if (pos == tpLeft) {
            switch (ts->Shape()) {
              case tsRectangle: y1 += 1; break;
              case tsLeftRamp: y1 += 1; y2 -= h + 1; break;
              case tsRightRamp: y1 += h + 2; break;
              case tsLeftRightRamp: y1 += h + 2; y2 -= h + 1; break;
            }
          } else {
            switch (ts->Shape()) {
              case tsRectangle: y1 += 1; break;
              case tsLeftRamp: y1 += h + 1; break;
              case tsRightRamp: y1 += 1; y2 -= h + 1; break;
              case tsLeftRightRamp: y1 += h + 2; y2 -= h + 1; break;
            }
          }
        }
        int x = pos == tpLeft ? 0 : Width() - 1;
        cv->MoveTo(x, y1 - 1);
        cv->LineTo(x, y2 - 1);
      }
    }
  }
  // Rounded corners take the colours of the pager just outside the page.
  if (round && FPager->PageMargin() > 0) {
    TCanvas* pc = FPager->Canvas();
    const int Lp = Left(), Tp = Top(), W = Width(), H = Height();
    TColor c = pc->GetPixel(Lp - 1, Tp - 1);
    cv->SetPixel(0, 0, c);
    cv->SetPixel(1, 0, pc->GetPixel(Lp + 1, Tp - 1));
    cv->SetPixel(0, 1, pc->GetPixel(Lp - 1, Tp));
    c = pc->GetPixel(Lp - 1, Tp + H);
    cv->SetPixel(0, H - 1, c);
    cv->SetPixel(1, H - 1, c);
    cv->SetPixel(0, H - 2, c);
    c = pc->GetPixel(Lp + W, Tp);
    cv->SetPixel(W - 1, 0, c);
    cv->SetPixel(W - 2, 0, c);
    cv->SetPixel(W - 1, 1, c);
    c = pc->GetPixel(Lp + W, Tp + H);
    cv->SetPixel(W - 1, H - 1, c);
    cv->SetPixel(W - 2, H - 1, c);
    cv->SetPixel(W - 1, H - 2, c);
  }
}

// ---- pager: lifecycle ------------------------------------------------------------------------

TZorOzirazIrezi::TZorOzirazIrezi(TComponent* AOwner)
    : TCustomControl(AOwner),
      FTabSettings(std::make_unique<TPagerTabSettings>()),
      FOfficeHint(std::make_unique<TDizHintInfo>()),
      FButtonSettings(std::make_unique<TPageButtonSettings>()),
      FButtonsBkg(std::make_unique<TBitmap>()) {
  TControlStyle cs = ControlStyle();
  cs.Include(csAcceptsControls);
  cs.Exclude(csOpaque);
  SetControlStyle(cs);
  // Owned by the pager and marked as a subcomponent. It is the styler in use whenever no other is
  // linked, so FCurrentStyler has something to point at from here on.
  FInternalStyler = new TCustomZorOzirazIreziStyler(this);
  FInternalStyler->SetName("InternalStyler");
  FInternalStyler->SetSubComponent(true);
  FInternalStyler->AddControl(this);
  FCurrentStyler = FInternalStyler;
  FTabSettings->OnChange = [this](TObject* s) { OnTabSettingsChanged(s); };
  FButtonSettings->OnChange = [this](TObject* s) { OnButtonSettingChanged(s); };
  // A failed version query (-1) also counts as common controls 6.
  FIsComCtl6 = ((GetFileVersion("COMCTL32.DLL") >> 16) & 0xFF) > 5;
  SetDoubleBuffered(true);
  SetBounds(Left(), Top(), 400, 200);
  // Only a pager newly dropped on a form gets starting pages. One that is being read from a stored
  // form brings its own, so the owner's reading and loading states are checked.
  FDesignNew = IsDesigning(this) &&
               !(AOwner && (AOwner->ComponentState().Contains(csReading) || IsLoading(AOwner)));
  {
    // A temporary styler supplies the default Luna look; its values are copied into the internal
    // styler and it is freed at once.
    auto* office = new TZorOzirazIreziOfficeStyler(this);
    office->SetOfficePagerStyle(psOffice2007Luna);
    FInternalStyler->Assign(office);
    delete office;
  }
  FGlow = true;
}

TZorOzirazIrezi::~TZorOzirazIrezi() {
  // Sets the destroying state first, so that the guards in ChangeActivePage, RemoveDizPage and
  // Notification hold during the steps below.
  Destroying();
  HideShortCutHintOfAllPages();
  UnhookParentForm();
  // An outside styler outlives the pager and must drop it from its list, or its next change would
  // call a freed pager.
  if (FOfficePagerStyler && FOfficePagerStyler != FInternalStyler) {
    FOfficePagerStyler->RemoveControl(this);
    FOfficePagerStyler->RemoveFreeNotification(this);
  }
  // Both links are cleared before the internal styler is deleted, so nothing that runs during the
  // delete uses it through them.
  FOfficePagerStyler = nullptr;
  FCurrentStyler = nullptr;
  delete FInternalStyler;
  FInternalStyler = nullptr;
  // The pages can be freed after this destructor body. Without a pager pointer, their own
  // destructors do not call back into RemoveDizPage.
  for (TDizOfficePage* p : FPages) p->FPager = nullptr;
  FPages.clear();
  for (TDovAvarOrodez** b : {&FPageListButton, &FTabScrollerLeftButton, &FTabScrollerRightButton,
                             &FTabScrollerFirstButton, &FTabScrollerLastButton, &FCloseButton})
    FreeButton(*b);
  for (auto& [id, button] : FPendingFree) delete button;
  FPendingFree.clear();
  for (TShortCutHintWindow* w : FShortCutHintWinList) delete w;
  FShortCutHintWinList.clear();
}

// Gives a pager newly placed in the designer three pages named after it, such as Pager1 to Pager3,
// and activates the first.
void TZorOzirazIrezi::CreateWnd() {
  TCustomControl::CreateWnd();
  // The pager may get its window before it has a name. FDesignNew then stays set, so a later
  // window creation tries again; the same goes for a name already taken on the form.
  if (!FDesignNew || !IsDesigning(this) || Name().empty()) return;
  TCustomForm* form = GetParentForm(this, false);
  if (form && form->FindComponent(Name() + "1")) return;
  FDesignNew = false;
  for (int i = 1; i <= 3; ++i) {
    // Owned by the form rather than the pager, so the pages are stored and found as the form's own
    // components.
    auto* page = new TDizOfficePage(Owner());
    page->SetName(Name() + std::to_string(i));
    AddDizPage(page);
  }
  SetActivePageIndex(0);
}

// One byte for each part, the highest first. Version takes them apart again and gives 1.8.2.1.
int TZorOzirazIrezi::GetVersionNr() const { return (1 << 24) | (8 << 16) | (2 << 8) | 1; }

std::string TZorOzirazIrezi::Version() const {
  int v = GetVersionNr();
  return std::to_string((v >> 24) & 0xFF) + "." + std::to_string((v >> 16) & 0xFF) + "." +
         std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

void TZorOzirazIrezi::DefineProperties(TFiler* Filer) {
  TCustomControl::DefineProperties(Filer);
  // Whether the user changed the next or previous scroll picture; always written, and read
  // without effect.
  Filer->DefineProperty(
      "NextPictureChanged", [this](TReader& R) { SetNextPictureChanged(R.ReadBoolean()); },
      [this](TWriter& W) { W.WriteBoolean(GetNextPictureChanged()); }, true);
  Filer->DefineProperty(
      "PrevPictureChanged", [this](TReader& R) { SetPrevPictureChanged(R.ReadBoolean()); },
      [this](TWriter& W) { W.WriteBoolean(GetPrevPictureChanged()); }, true);
}

void TZorOzirazIrezi::Loaded() {
  TCustomControl::Loaded();
  if (FTabScrollerDue) LayTabScroller();
  // ChangeActivePage raises OnChanging only once this is set, so activating a page while the form
  // is read does not ask the application.
  FPropertiesLoaded = true;
  InitializeAndUpdateButtons();
}

void TZorOzirazIrezi::SetParent(TWinControl* AParent) {
  // Only the direct parent is tested. A pager placed on a page of another pager is accepted, as
  // the page is then its parent.
  if (dynamic_cast<TZorOzirazIrezi*>(AParent)) throw Exception("Invalid Parent");
  TCustomControl::SetParent(AParent);
  // A pager made in code is not read from a form, so it is set up here, when it gets its first
  // parent.
  if (AParent && !FPropertiesLoaded && !IsDesigning(this) && !IsLoading(this)) {
    Init();
    InitializeAndUpdateButtons();
  }
}

void TZorOzirazIrezi::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && !IsDestroying(this)) {
    // Separate tests rather than an else chain, because one component can fill several links: the
    // same image list may serve as Images and DisabledImages.
    if (AComponent == FOfficePagerStyler) SetOfficePagerStyler(nullptr);
    if (AComponent == PopupMenu()) SetPopupMenu(nullptr);
    if (AComponent == FImages) SetImages(nullptr);
    if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
    if (AComponent == FPageListMenu) SetPageListMenu(nullptr);
  } else if (Operation == opRemove) {
    // Going with the form: the links are only dropped (nothing repainted), so that pages
    // the form frees after an image list or styler measure nothing with what is gone.
    if (AComponent == FOfficePagerStyler) {
      FOfficePagerStyler = nullptr;
      FCurrentStyler = FInternalStyler;
    }
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FDisabledImages) FDisabledImages = nullptr;
    if (AComponent == FPageListMenu) FPageListMenu = nullptr;
  }
  if (Operation == opRemove && AComponent == FHookedForm) {
    // The hooked form goes away with its message procedure; nothing to give back.
    FHookedForm = nullptr;
    FShowShortCutHint = false;
  }
  TCustomControl::Notification(AComponent, Operation);
}

// Pages go out in list order, so the tab order survives storing.
void TZorOzirazIrezi::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TDizOfficePage* p : FPages) Proc(p);
  // Pages were already passed on above and are left out here, otherwise they would be stored
  // twice.
  for (TControl* c : ControlList())
    if (c->Owner() == Root && !dynamic_cast<TDizOfficePage*>(c)) Proc(c);
}

// ---- pages ----------------------------------------------------------------------------------

TDizOfficePage* TZorOzirazIrezi::GetDizPages(int Index) const {
  // Null for an index outside the list. ActivePage builds on this: an active index of -1 means
  // that there is no active page.
  if (Index < 0 || Index >= GetDizOfficePageCount()) return nullptr;
  return FPages[static_cast<size_t>(Index)];
}

// A page is listed once; the search starts from the end, where a pager freed with its owner
// loses its pages (the last made goes first), so that freeing many pages stays linear.
int TZorOzirazIrezi::IndexOfPage(const TDizOfficePage* Page) const {
  auto it = std::find(FPages.rbegin(), FPages.rend(), Page);
  // Turns the reverse position into a normal index: with three pages and the last one found at
  // once, the distance is 3 and the result 2.
  return it == FPages.rend() ? -1 : static_cast<int>(FPages.rend() - it) - 1;
}

// Lists the page, makes the pager its parent and places it, then returns its index. A page still
// listed by another pager has to leave that one first, as SetZorOzirazIrezi arranges. Adding does
// not activate the page.
int TZorOzirazIrezi::AddDizPage(TDizOfficePage* Page) {
  if (!Page) return -1;
  InvalidateTabLengths();
  // A page is listed by the pager its FPager names (set below, cleared when it leaves the
  // list), so a page new to this pager is pushed without a search: looking for each page read
  // in the whole list made reading many pages take time growing with the square of their count.
  if (Page->FPager != this) {
    FPages.push_back(Page);
    if (IsDesigning(this) && FCurrentStyler) {
      if (!Page->UsePageAppearance()) Page->PageAppearance()->Assign(FCurrentStyler->PageAppearance());
      if (!Page->UseTabAppearance()) Page->TabAppearance()->Assign(FCurrentStyler->TabAppearance());
    }
  }
  if (Page->Parent() != this) {
    // The flag and the explicitly named base method keep the page's own SetParent from starting
    // the pager handling again.
    Page->FInSetParent = true;
    Page->TCustomControl::SetParent(this);
    Page->FInSetParent = false;
  }
  Page->FPager = this;
  SetPagePosition(Page);
  int index = IndexOfPage(Page);
  // Only the active page is shown; a newly added one stays hidden until it is activated.
  if (index != FActivePageIndex) Page->SetVisible(false);
  InvalidateTab(-1);
  if (TDizOfficePage* a = ActivePage()) {
    a->BringToFront();
    a->Invalidate();
  }
  UpdateTabScroller();
  return index;
}

// The pager owns a page made here and frees it with itself. The caption is set before the page is
// listed.
int TZorOzirazIrezi::AddDizPage(const std::string& Caption) {
  auto* page = new TDizOfficePage(this);
  page->SetCaption(Caption);
  return AddDizPage(page);
}

// Takes the page off the list without freeing it. A page that is not listed is ignored, so the
// page's destructor may call this after the page was already removed.
void TZorOzirazIrezi::RemoveDizPage(TDizOfficePage* Page) {
  int i = IndexOfPage(Page);
  if (i < 0) return;
  // The following page is activated first; the new index is then worked out from the page
  // that is now active, so that it names the same page once the removed one has left the list.
  if (i == FActivePageIndex) SelectNextPage(true);
  // With A, B, C and A active, SelectNextPage has made B active at 1; after the erase B is found
  // again at 0. If no other page could be activated, the index still equals i and the pager ends
  // up with no active page.
  TDizOfficePage* newActive = (FActivePageIndex == i) ? nullptr : ActivePage();
  FPages.erase(FPages.begin() + i);
  InvalidateTabLengths();
  Page->FPager = nullptr;
  if (Page->FCloseButton) {
    TDovAvarOrodez* b = Page->FCloseButton;
    Page->FCloseButton = nullptr;
    DeferFree(b);
  }
  if (Page->FShortCutHintWin) {
    DestroyShortCutHintWin(Page->FShortCutHintWin);
    Page->FShortCutHintWin = nullptr;
  }
  // The hot index has to follow its page: if tab 3 is hot and page 1 goes, the same tab is now 2.
  if (FHotPageIndex == i) FHotPageIndex = -1;
  else if (FHotPageIndex > i) --FHotPageIndex;
  // A mouse press in progress is forgotten, since its index may now name another page.
  FDownPageIndex = -1;
  FActivePageIndex = newActive ? IndexOfPage(newActive) : -1;
  if (!IsDestroying(this)) {
    InitializeAndUpdateButtons();
    UpdateTabScroller();
  }
  InvalidateTab(-1);
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

// NewIndex is the place the page has afterwards, counted with the page already taken out.
void TZorOzirazIrezi::MoveDizPage(int CurIndex, int NewIndex) {
  int n = GetDizOfficePageCount();
  if (CurIndex < 0 || CurIndex >= n || NewIndex < 0 || NewIndex >= n) return;
  TDizOfficePage* active = ActivePage();
  TDizOfficePage* p = FPages[static_cast<size_t>(CurIndex)];
  FPages.erase(FPages.begin() + CurIndex);
  FPages.insert(FPages.begin() + NewIndex, p);
  InvalidateTabLengths();
  // The active index is looked up again, so the same page stays active even when the move shifted
  // it.
  if (active) FActivePageIndex = IndexOfPage(active);
  UpdateTabScroller();
  // Also raised when both indexes are equal.
  if (OnTabMoved) OnTabMoved(this, CurIndex, NewIndex);
}

// Walks the list in a circle. From page 1 of three it tries 2, 0 and at last 1 itself, so CurPage
// is returned if no other page fits, and null if no page does. Unlike SelectNextPage it does not
// look at TabEnabled.
TDizOfficePage* TZorOzirazIrezi::FindNextPage(TDizOfficePage* CurPage, bool GoForward, bool CheckTabVisible) const {
  int n = GetDizOfficePageCount();
  if (n == 0) return nullptr;
  int start = IndexOfPage(CurPage);
  if (start < 0) return GoForward ? FPages.front() : FPages.back();
  int i = start;
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    TDizOfficePage* p = FPages[static_cast<size_t>(i)];
    if (!CheckTabVisible || p->TabVisible()) return p;
  }
  return nullptr;
}

// The room left for a page: the strip takes its height off the tab side and the margin applies
// elsewhere. For a client area of 400 by 200 with tabs on top, height 26 and margin 1, the result
// is 1, 26, 399, 198.
TRect TZorOzirazIrezi::GetDizPageRect() {
  TRect c = ClientRect();
  const int M = FPageMargin, H = FTabSettings->Height();
  switch (FTabPosition) {
    case tpTop: return TRect{c.Left + M, c.Top + H, c.Right - M, c.Bottom - M - 1};
    case tpBottom: return TRect{c.Left + M, c.Top + M + 1, c.Right - M, c.Bottom - H};
    case tpLeft: return TRect{c.Left + H, c.Top + M + 1, c.Right - M, c.Bottom - M - 1};
    case tpRight: return TRect{c.Left + M, c.Top + M + 1, c.Right - H, c.Bottom - M - 1};
  }
  return c;
}

void TZorOzirazIrezi::SetPagePosition(TDizOfficePage* Page) {
  if (IndexOfPage(Page) < 0) return;
  TRect r = GetDizPageRect();
  Page->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TZorOzirazIrezi::SetAllPagesPosition() {
  // Every page of the list takes the same rectangle (no search for each page in the list).
  // The pages are placed again whenever any child moves (each button of the strip): pages
  // already in place are passed over without a call.
  const TRect r = GetDizPageRect();
  const int w = r.Right - r.Left, h = r.Bottom - r.Top;
  for (TDizOfficePage* p : FPages)
    if (p->Left() != r.Left || p->Top() != r.Top || p->Width() != w || p->Height() != h)
      p->SetBounds(r.Left, r.Top, w, h);
}

void TZorOzirazIrezi::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  // A child that asks for alignment (a button of the strip that moved, each page of a
  // stored form once it is loaded) leaves the pages where they are when their rectangle and
  // their number are the same as at the last placing and no page was put elsewhere since:
  // then every page is still in place. A page put elsewhere, or a realignment of the whole,
  // places them all.
  const TRect r = GetDizPageRect();
  if (AControl && !FPagesMisplaced && FPlacedPages == FPages.size() && r.Left == FPlacedPageRect.Left &&
      r.Top == FPlacedPageRect.Top && r.Right == FPlacedPageRect.Right && r.Bottom == FPlacedPageRect.Bottom)
    return;
  SetAllPagesPosition();
  FPlacedPageRect = r;
  FPlacedPages = FPages.size();
  FPagesMisplaced = false;
}

// ---- activation -----------------------------------------------------------------------------

TDizOfficePage* TZorOzirazIrezi::ActivePage() const { return GetDizPages(FActivePageIndex); }

void TZorOzirazIrezi::SetActivePage(TDizOfficePage* Page) {
  int i = IndexOfPage(Page);
  if (i >= 0) SetActivePageIndex(i);
}

void TZorOzirazIrezi::SetActivePageIndex(int Index) {
  if (Index >= 0 && Index < GetDizOfficePageCount()) {
    TRect r = GetTabRect(Index);
    // The page's tab is shown but scrolled out of view. Bring it in before activating the page.
    if (r.Left == -1 && FPages[static_cast<size_t>(Index)]->TabVisible()) {
      // The scroller counts visible tabs only. For page 5 with two hidden tabs before it, the
      // position becomes 3, or the scroller's maximum if that is smaller.
      int before = 0;
      for (int i = 0; i < Index; ++i)
        if (FPages[static_cast<size_t>(i)]->TabVisible()) ++before;
      FTabScroller.SetPosition(std::min(before, FTabScroller.Max()));
    }
  }
  ChangeActivePage(Index);
  InvalidateTab(-1);
}

// Does the switch: asks OnChanging, hides the old page, moves the index, hands over the focus,
// shows the new page and raises OnChange.
void TZorOzirazIrezi::ChangeActivePage(int Index) {
  const int n = GetDizOfficePageCount();
  if (Index < 0 || Index >= n) return;
  // With a single page the switch runs even if that page is already active.
  if (Index == FActivePageIndex && n > 1) return;
  if (FShowShortCutHint) HideShortCutHintOfAllPages();
  bool allow = true;
  // Asked before anything is altered, so a refusal leaves the old page, the index and the focus as
  // they were.
  if (OnChanging && FPropertiesLoaded && !IsDestroying(this)) OnChanging(this, FActivePageIndex, Index, allow);
  if (!allow) return;
  TCustomForm* form = GetParentForm(this);
  TDizOfficePage* oldPage = ActivePage();
  // Found out before the old page is hidden, because hiding a control that holds the focus makes
  // the form move it elsewhere.
  bool focusInOld = false;
  if (form && oldPage) {
    TWinControl* ac = form->ActiveControl();
    focusInOld = ac && (ac == oldPage || oldPage->ContainsControl(ac));
  }
  if (oldPage) {
    oldPage->SetVisible(false);
    if (oldPage->OnHide) oldPage->OnHide(oldPage);
  }
  FActivePageIndex = Index;
  InitializeAndUpdateButtons();
  TDizOfficePage* newPage = ActivePage();
  if (form && newPage && oldPage && focusInOld) {
    TWinControl* target = newPage->CanFocus() ? static_cast<TWinControl*>(newPage) : this;
    if (target->CanFocus()) form->SetActiveControl(target);
    else form->SetActiveControl(nullptr);
  }
  if (!IsDesigning(this) && form && newPage && form->ActiveControl() == newPage) newPage->SelectFirstControl();
  if (newPage) {
    newPage->SetVisible(true);
    newPage->BringToFront();
  }
  // Not raised while a form is read or the pager is destroyed, as handlers may then use components
  // that are not ready or already gone.
  if (OnChange && !IsDestroying(this) && !IsLoading(this)) OnChange(this);
}

// Activates the nearest page whose tab is both visible and enabled, wrapping around at the ends.
// If there is none, the active page stays; RemoveDizPage detects that by the unchanged index.
void TZorOzirazIrezi::SelectNextPage(bool GoForward) {
  const int n = GetDizOfficePageCount();
  if (FActivePageIndex < 0 || FActivePageIndex >= n) return;
  int i = FActivePageIndex;
  for (int k = 0; k < n; ++k) {
    i = GoForward ? (i + 1) % n : (i - 1 + n) % n;
    // Back at the start after a full round.
    if (i == FActivePageIndex) break;
    TDizOfficePage* p = FPages[static_cast<size_t>(i)];
    if (p->TabVisible() && p->TabEnabled()) {
      SetActivePageIndex(i);
      return;
    }
  }
}

// ---- styler link -----------------------------------------------------------------------------

void TZorOzirazIrezi::SetOfficePagerStyler(TCustomZorOzirazIreziStyler* Value) {
  // Setting null goes through even if no styler is linked, and refreshes the pager from the
  // internal one.
  if (Value == FOfficePagerStyler && Value) return;
  // The internal styler keeps the pager on its list for good; only an outside one is unlinked.
  if (FOfficePagerStyler && FOfficePagerStyler != FInternalStyler) {
    FOfficePagerStyler->RemoveControl(this);
    FOfficePagerStyler->RemoveFreeNotification(this);
  }
  FOfficePagerStyler = Value;
  if (Value) {
    Value->AddControl(this);
    // The opposite direction to the one AddControl sets up: here the pager asks to hear of the
    // styler's end, so that Notification can fall back to the internal one.
    Value->FreeNotification(this);
    FCurrentStyler = Value;
  } else {
    FCurrentStyler = FInternalStyler;
  }
  if (!IsDestroying(this) && !IsLoading(this))
    for (TDizOfficePage* p : FPages) p->Invalidate();
  UpdateMe(0);
  SetPopupMenu(PopupMenu());
  Invalidate();
}

// Called by the styler for each change, and with 0 when the styler itself was exchanged.
void TZorOzirazIrezi::UpdateMe(int Kind) {
  // In the designer, pages that do not use their own look get a copy of the styler's, so turning
  // on the own look starts from what is seen.
  if (IsDesigning(this) && FCurrentStyler) {
    for (TDizOfficePage* p : FPages) {
      if (!p->UsePageAppearance()) p->PageAppearance()->Assign(FCurrentStyler->PageAppearance());
      if (!p->UseTabAppearance()) p->TabAppearance()->Assign(FCurrentStyler->TabAppearance());
    }
  }
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
  // Page and glow button changes rebuild the buttons and a tab font change lays out the tabs as
  // after a settings change. The other kinds need no more than the repaint above.
  switch (Kind) {
    case 2:
    case 4: InitializeAndUpdateButtons(); break;
    case 5: OnTabSettingsChanged(this); break;
    default: break;
  }
}

// ---- look setters ------------------------------------------------------------------------------

void TZorOzirazIrezi::SetShowNonSelectedTabs(bool Value) {
  FShowNonSelectedTabs = Value;
  InvalidateTab(-1);
}

void TZorOzirazIrezi::SetImages(TCustomImageList* Value) {
  FImages = Value;
  // Needed so that Notification hears when the image list is freed and drops the link.
  if (Value) Value->FreeNotification(this);
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::SetDisabledImages(TCustomImageList* Value) {
  FDisabledImages = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
  if (TDizOfficePage* a = ActivePage()) a->Invalidate();
}

void TZorOzirazIrezi::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  Invalidate();
}

void TZorOzirazIrezi::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

// Tells whether this tab stands next to the active one, not counting hidden tabs. With page 3
// active and tab 2 hidden, pages 1 and 4 are neighbours if their tabs are visible.
bool TZorOzirazIrezi::IsActivePageNeighbour(int Index) const {
  const int n = GetDizOfficePageCount();
  if (Index == FActivePageIndex || Index < 0 || Index >= n || FActivePageIndex < 0) return false;
  for (int i = FActivePageIndex - 1; i >= 0; --i)
    if (FPages[static_cast<size_t>(i)]->TabVisible()) {
      if (i == Index) return true;
      // The first visible tab on this side decides; anything further out is no neighbour, so the
      // search goes on to the other side.
      break;
    }
  for (int i = FActivePageIndex + 1; i < n; ++i)
    if (FPages[static_cast<size_t>(i)]->TabVisible()) return i == Index;
  return false;
}
