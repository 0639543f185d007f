// Tool bar items: the common item base and the tool bar button (states, groups, drop-down
// part, auto size, images, shade, hot look).
#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/ActnList.h"
#include "toolbar/DizQuickAccessToolBar.h"
#include "toolbar/VivIzizEzuBar.h"
#include "toolbar/VivIzizEzuDraw.h"

namespace VivIzizEzu {

namespace {
// DT_CALCRECT makes DrawText measure instead of draw. The result starts at 0,0, so Right is the
// text width. It uses the font the canvas holds now, so callers must set the caption font first.
TRect CalcText(TCanvas* C, const std::string& Text) {
  RECT r{0, 0, 1000, 100};
  DrawText(C->GetHandle(), Text.c_str(), static_cast<int>(Text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// The caller's font, colour and brush style must already be on the canvas, because GetHandle
// supplies the device context that DrawText then uses directly.
void TextIn(TCanvas* C, const std::string& Text, TRect R, UINT Format) {
  RECT r{R.Left, R.Top, R.Right, R.Bottom};
  HDC dc = C->GetHandle();
  // The caption stands on the face: no text background, whatever brush was realized last.
  if (C->Brush()->GetStyle() == bsClear) SetBkMode(dc, TRANSPARENT);
  DrawText(dc, Text.c_str(), static_cast<int>(Text.size()), &r, Format);
}

// A From of clNone draws nothing, which is how a transparent face is expressed. A To of clNone
// asks for a flat fill. The pen takes the fill colour as well, so the rectangle's edge does not
// show as a frame. Pen and brush stay changed afterwards.
void Fill(TCanvas* C, TColor From, TColor To, bool Horizontal, const TRect& R) {
  if (From == clNone) return;
  if (To != clNone) {
    DrawGradient(C, From, To, Horizontal, R, 40);
  } else {
    C->Pen()->SetColor(From);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(From);
    C->Rectangle(R);
  }
}

// The clear brush keeps Rectangle from painting over the fill already below it. Callers therefore
// fill first and outline afterwards.
void Outline(TCanvas* C, TColor Color, const TRect& R) {
  if (Color == clNone) return;
  C->Brush()->SetStyle(bsClear);
  C->Pen()->SetColor(Color);
  C->Rectangle(R);
}

// The bitmap drawn with the colour of its bottom-left pixel transparent.
void DrawKeyed(TCanvas* C, int X, int Y, TBitmap* B) {
  if (!B || B->GetEmpty()) return;
  // The transparency settings go on a temporary copy, so the glyph or shade passed in keeps its
  // own.
  TBitmap copy;
  copy.Assign(B);
  copy.SetTransparentColor(B->Canvas()->GetPixel(0, B->GetHeight() - 1));
  copy.SetTransparent(true);
  C->Draw(X, Y, &copy);
}
}  // namespace

// ---- TDizCustomToolBarControl -------------------------------------------------------------
TDizCustomToolBarControl::TDizCustomToolBarControl(TComponent* AOwner) : TGraphicControl(AOwner) {}

// The bar is told while the object still exists, so it does not keep a pointer to a destroyed
// control.
TDizCustomToolBarControl::~TDizCustomToolBarControl() {
  if (FVivIzizEzu) FVivIzizEzu->RemoveControl(this);
  FVivIzizEzu = nullptr;
}

// The link field is not written here. SetParent or the bar's InsertControl is expected to set it,
// and the check afterwards reads it to learn whether the bar accepted the control. Passing null
// just takes the control off its bar and parent.
void TDizCustomToolBarControl::SetVivIzizEzu(TDizCustomToolBar* ToolBar) {
  if (ToolBar == FVivIzizEzu) return;
  TDizCustomToolBar* old = FVivIzizEzu;
  TWinControl* oldParent = Parent();
  if (old) old->RemoveControl(this);
  SetParent(ToolBar);
  // SetParent may already have made the link, in which case a second insertion is skipped.
  if (ToolBar && FVivIzizEzu != ToolBar) ToolBar->InsertControl(this);
  if (ToolBar && !FVivIzizEzu) {
    // The tool bar refused it: the control goes back where it was.
    SetParent(oldParent);
    // The old bar gets the control back only if it was also the direct parent. The exception
    // follows once the old place is restored.
    if (old && old == oldParent) old->InsertControl(this);
    throw Exception("VivIzizEzu not set");
  }
}

// The docking side decides whether the button is laid out across or downwards, so a change needs
// new bounds as well as a repaint.
void TDizCustomToolBarControl::SetPosition(TDockAlign Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  AdjustSize();
  Invalidate();
}

void TDizCustomToolBarControl::Loaded() {
  TGraphicControl::Loaded();
  if (auto* bar = dynamic_cast<TDizCustomToolBar*>(Parent())) {
    if (FVivIzizEzu != bar) {
      // Clearing the link first makes SetVivIzizEzu take the path without an old bar: no
      // RemoveControl call goes to whatever bar was linked before, and the control is inserted
      // into its real parent.
      FVivIzizEzu = nullptr;
      SetVivIzizEzu(bar);
    }
  }
}

// ---- draw position --------------------------------------------------------------------------
void TVivIzizEzuButtonDrawPosition::Assign(TPersistent* Source) {
  // A null source or one of another class is ignored without an error.
  auto* s = dynamic_cast<TVivIzizEzuButtonDrawPosition*>(Source);
  if (!s) return;
  FEnabled = s->FEnabled;
  FTextX = s->FTextX;
  FTextY = s->FTextY;
  FImageX = s->FImageX;
  FImageY = s->FImageY;
}

// ---- TDizCustomToolBarButton --------------------------------------------------------------
TDizCustomToolBarButton::TDizCustomToolBarButton(TComponent* AOwner) : TDizCustomToolBarControl(AOwner) {
  // Its Notification only forgets its drop-down menu and its bar's images, linked when set
  // (the bar links its images with its buttons), and what a control forgets.
  static const bool declared = (DeclareReferenceNotification(this), true);
  (void)declared;
  SetBounds(Left(), Top(), 23, 22);
  SetControlStyle(TControlStyle{csCaptureMouse, csDoubleClicks});
  FAutoSize = true;
  SetParentFont(true);
  Font()->SetName("Tahoma");
}

// ---- parts made on first use ---------------------------------------------------------------
TButtonAppearance* TDizCustomToolBarButton::Appearance() const {
  // Created on first request, even through a const button, which is why the callback needs the
  // const_cast. A change of looks repaints but does not measure again.
  if (!FAppearance) {
    FAppearance = std::make_unique<TButtonAppearance>();
    FAppearance->OnChange = [self = const_cast<TDizCustomToolBarButton*>(this)](TObject*) { self->Invalidate(); };
  }
  return FAppearance.get();
}

// Painting reads the looks through this method rather than Appearance(), so drawing a button does
// not give it an appearance object of its own. The shared defaults must stay unmodified, since
// they serve all buttons without one.
const TButtonAppearance* TDizCustomToolBarButton::ShownAppearance() const {
  if (FAppearance) return FAppearance.get();
  // Never changed: what a new button's own looks read. Kept for the life of the process.
  static const TButtonAppearance* const defaults = new TButtonAppearance();
  return defaults;
}

TVivIzizEzuButtonDrawPosition* TDizCustomToolBarButton::DrawPosition() const {
  if (!FDrawPosition) {
    FDrawPosition = std::make_unique<TVivIzizEzuButtonDrawPosition>();
    FDrawPosition->OnChange = [self = const_cast<TDizCustomToolBarButton*>(this)](TObject*) { self->Invalidate(); };
  }
  return FDrawPosition.get();
}

// The slot is recognised by its address, so callers must pass the member itself. Only FGlyph gets
// a change handler; a change inside another state's bitmap does not measure the button again by
// itself.
TBitmap* TDizCustomToolBarButton::MadeBitmap(std::unique_ptr<TBitmap>& Slot) const {
  if (!Slot) {
    Slot = std::make_unique<TBitmap>();
    // A new image in the glyph re-measures and repaints the button.
    if (&Slot == &FGlyph)
      Slot->OnChange = [self = const_cast<TDizCustomToolBarButton*>(this)](TObject* s) { self->GlyphChanged(s); };
  }
  return Slot.get();
}

TPicture* TDizCustomToolBarButton::MadePicture(std::unique_ptr<TPicture>& Slot) const {
  if (!Slot) {
    Slot = std::make_unique<TPicture>();
    Slot->OnChange = [self = const_cast<TDizCustomToolBarButton*>(this)](TObject* s) { self->GlyphChanged(s); };
  }
  return Slot.get();
}

// A missing bitmap and an empty one both come back as null, so callers need a single test. Unlike
// MadeBitmap, asking here does not create anything.
TBitmap* TDizCustomToolBarButton::ShownBitmap(const std::unique_ptr<TBitmap>& Slot) {
  return Slot && !Slot->GetEmpty() ? Slot.get() : nullptr;
}

TGraphic* TDizCustomToolBarButton::ShownGraphic(const std::unique_ptr<TPicture>& Slot) {
  TGraphic* g = Slot ? Slot->GetGraphic() : nullptr;
  return g && !g->GetEmpty() ? g : nullptr;
}

TDizHintInfo* TDizCustomToolBarButton::OfficeHint() const {
  if (!FOfficeHint) FOfficeHint = std::make_unique<TDizHintInfo>();
  return FOfficeHint.get();
}

// The button owns the timer as a component, so the raw pointer needs no delete. It starts
// disabled; the mouse-enter handler switches it on and LeaveHot switches it off.
TTimer* TDizCustomToolBarButton::UnHotTimer() {
  if (!FUnHotTimer) {
    FUnHotTimer = new TTimer(this);
    FUnHotTimer->SetEnabled(false);
    FUnHotTimer->SetInterval(1);
    FUnHotTimer->SetOnTimer([this](TObject* s) { UnHotTimerOnTime(s); });
  }
  return FUnHotTimer;
}

TVivIzizEzuButtonActionLink::TVivIzizEzuButtonActionLink(TDizCustomToolBarButton* AClient)
    : TControlActionLink(AClient), FClient(AClient) {
  // A change of the action reaches the button as an action change.
  OnChange = [AClient](TObject* Sender) { AClient->ActionChange(Sender, false); };
}

std::unique_ptr<TControlActionLink> TDizCustomToolBarButton::CreateActionLink() {
  return std::make_unique<TVivIzizEzuButtonActionLink>(this);
}

void TDizCustomToolBarButton::ActionChange(TObject* Sender, bool CheckDefaults) {
  TDizCustomToolBarControl::ActionChange(Sender, CheckDefaults);
  if (auto* action = dynamic_cast<TCustomAction*>(Sender)) {
    // With CheckDefaults the action's group replaces the button's. Otherwise it only fills in a
    // missing one: a button in group 3 keeps 3 when an action with group 5 changes, because the
    // action link passes false.
    if (CheckDefaults || FGroupIndex == 0) SetGroupIndex(action->GroupIndex());
    SetImageIndex(action->ImageIndex());
  }
}

TDizCustomToolBarButton::~TDizCustomToolBarButton() {
  // Stopped before the members go, so no tick reaches a button that is partly destroyed. The timer
  // object itself is freed with the other owned components.
  if (FUnHotTimer) FUnHotTimer->SetEnabled(false);
}

void TDizCustomToolBarButton::GlyphChanged(TObject*) {
  AdjustSize();
  Invalidate();
}

void TDizCustomToolBarButton::Loaded() {
  TDizCustomToolBarControl::Loaded();
  // While the form was being read, SetDown could turn the value down because the group index had
  // not arrived yet. The recorded value is applied again now that the properties are in place. The
  // shade and the size were also postponed until loading ended.
  if (FDown != FInitialDown) SetDown(FInitialDown);
  if (FShaded) GenerateShade();
  AdjustSize();
}

void TDizCustomToolBarButton::Notification(TComponent* AComponent, TOperation Operation) {
  TDizCustomToolBarControl::Notification(AComponent, Operation);
  // During the button's own destruction nothing is updated, as SetImageIndex would measure and
  // repaint a dying control.
  if (Operation != opRemove || ComponentState().Contains(csDestroying)) return;
  if (AComponent && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
  // Without its image list the index has no meaning. Setting -1 lets the button fall back to its
  // glyph or picture and measures it again.
  if (FVivIzizEzu && AComponent && AComponent == FVivIzizEzu->Images()) SetImageIndex(-1);
}

void TDizCustomToolBarButton::SetParent(TWinControl* AParent) {
  TDizCustomToolBarControl::SetParent(AParent);
  // A button inside a container belongs to the container's bar, although that bar is not its
  // parent. This is why UpdateExclusive has to address the two separately. With any other parent
  // the link is left as it is.
  if (auto* container = dynamic_cast<TVivIzizEzuContainer*>(AParent)) FVivIzizEzu = container->VivIzizEzu();
}

// The quick-access tool bar that holds a button directly, if any.
static TDizCustomQuickAccessToolBar* QuickAccessBarOf(const TControl* Button) {
  return dynamic_cast<TDizCustomQuickAccessToolBar*>(Button->Parent());
}

// The linked bar takes precedence over a quick-access parent. Null means there is no styler, and
// drawing then uses the button's own appearance throughout.
TCustomVivIzizEzuStyler* TDizCustomToolBarButton::Styler() const {
  if (FVivIzizEzu) return FVivIzizEzu->StylerInForce();
  if (TDizCustomQuickAccessToolBar* q = QuickAccessBarOf(this)) return q->GetCustomVivIzizEzuStyler();
  return nullptr;
}

int TDizCustomToolBarButton::GetIndex() const {
  return FVivIzizEzu ? FVivIzizEzu->IndexOfToolBarControl(const_cast<TDizCustomToolBarButton*>(this)) : -1;
}

// An action counts only if it belongs to an action list. Its index then replaces the button's,
// while the bar's images stay in use if the action list has none. Example: button index 2, action
// index 5, action list without images gives image 5 of the bar's list.
void TDizCustomToolBarButton::ImageSource(TCustomImageList*& List, int& Index) const {
  List = FVivIzizEzu ? FVivIzizEzu->Images() : nullptr;
  Index = FImageIndex;
  if (auto* a = dynamic_cast<TCustomAction*>(Action())) {
    if (a->ActionList()) {
      Index = a->ImageIndex();
      if (a->ActionList()->Images()) List = a->ActionList()->Images();
    }
  }
}

// ---- size -----------------------------------------------------------------------------------
void TDizCustomToolBarButton::AdjustSize() {
  // Without a parent there is no window to measure in, and during loading the properties are
  // incomplete; Loaded calls this again. The steps are: find the image size, measure the caption,
  // then combine them along the docking direction.
  if (!Parent() || !FAutoSize || ComponentState().Contains(csLoading)) return;
  int iw = 0, ih = 0;
  TCustomImageList* list;
  int index;
  ImageSource(list, index);
  if (index >= 0 && list) {
    iw = list->GetWidth();
    ih = list->GetHeight();
  } else {
    // The largest width and height over the state glyphs are taken, so the button keeps its size
    // when its state changes. A 16x16 normal glyph with a 20x18 hot glyph reserves 20x18.
    for (TBitmap* b : {ShownBitmap(FGlyph), ShownBitmap(FGlyphHot), ShownBitmap(FGlyphDown),
                       ShownBitmap(FGlyphChecked), ShownBitmap(FGlyphDisabled)})
      if (b) {
        iw = std::max(iw, b->GetWidth());
        ih = std::max(ih, b->GetHeight());
      }
    if (!ShownBitmap(FGlyph) && !ShownBitmap(FGlyphHot) && !ShownBitmap(FGlyphDown) && !ShownBitmap(FGlyphChecked) &&
        ShownGraphic(FPicture)) {
      iw = FPicture->GetWidth();
      ih = FPicture->GetHeight();
    }
  }
  TCanvas* c = Canvas();
  // Measuring takes a device context of the bar's window. One the canvas did not hold
  // before is given back at once: every button of a form being read would otherwise hold
  // its own until the next message has been handled.
  const bool heldDC = c->HandleAllocated();
  c->SetFont(Font());
  TCustomVivIzizEzuStyler* s = Styler();
  if (FParentStyler && s && s->CurrentMenuStyler() && !IsMenuButton()) c->SetFont(s->ButtonAppearance()->CaptionFont());
  // A hidden or empty caption counts as width 0, which makes the side-by-side formulas below leave
  // out the spacing too.
  const int cw = FShowCaption && !Caption().empty() ? CalcText(c, Caption()).Right : 0;
  // Measuring a fixed text with an ascender and a descender gives the same line height whatever
  // the caption says, so buttons sharing a font line up.
  const int th = c->TextHeight("gh");
  if (!heldDC)
    if (auto* cc = dynamic_cast<TControlCanvas*>(c)) cc->FreeHandle();
  const int o = FInnerOffset, S = FSpacing;
  const bool horizontal = IsHorizontal(FPosition);
  TDizCustomToolBar* bar = FVivIzizEzu;
  const bool floating = bar && bar->ToolBarState() == tsFloating;
  if (horizontal) {
    int w, h;
    if (FGlyphPosition == gpTop || FGlyphPosition == gpBottom) {
      w = std::max(iw, cw) + 2 * o;
      h = ih + th + S + 2 * o;
    } else {
      // The spacing is added only between an image and a caption that are both present. With a 16
      // pixel image, a 40 pixel caption, spacing 4 and offset 2 the width is 16 + 4 + 40 + 4 = 64;
      // without the caption it is 16 + 4 = 20.
      w = (iw >= 1 && cw >= 1 ? iw + S + cw : iw > 0 ? iw : cw > 0 ? cw : 0) + 2 * o;
      h = std::max(ih, th) + 2 * o;
    }
    // The minimum of 15 applies to the main part, before the drop-down part is added, so the
    // drop-down part cannot use up the room for the face.
    w = std::max(w, 15) + (FDropDownButton ? DropDownWidth() : 0);
    int newH = Height();
    if (bar) {
      // The thickness the bar leaves for its buttons: its height less its caption, if shown, less
      // 4. A bar 26 high without a caption gives 22. When floating, the docked thickness is used
      // in place of the current height.
      const int M = floating ? bar->DockedThickness() - 4
                             : bar->Height() - (bar->ShowCaption() ? bar->CaptionHeight() : 0) - 4;
      h = std::max(h, M);
      // The computed height is used only when the bar places its controls itself or floats;
      // otherwise the present height stays.
      if (bar->AutoPositionControls() || floating) newH = h;
    }
    SetBounds(Left(), Top(), w, newH);
  } else {
    // In a vertical bar the caption runs downwards, so its width counts towards the height and its
    // line height towards the width. The drop-down part is added at the bottom.
    int w, h;
    if (FGlyphPosition == gpTop || FGlyphPosition == gpBottom) {
      h = std::max(ih, cw) + 2 * o;
      w = iw + th + S + 2 * o;
    } else {
      h = (ih >= 1 && cw >= 1 ? ih + S + cw : ih > 0 ? ih : cw > 0 ? cw : 0) + 2 * o;
      w = std::max(iw, th) + 2 * o;
    }
    h = std::max(h, 15) + (FDropDownButton ? DropDownWidth() : 0);
    int newW = Width();
    if (bar) {
      const int M = floating ? bar->DockedThickness() - 4
                             : bar->Width() - (bar->ShowCaption() ? bar->CaptionHeight() : 0) - 4;
      w = std::max(w, M);
      if (bar->AutoPositionControls() || floating) newW = w;
    } else {
      // Without a bar there is no thickness to respect, so the measured width is taken as it is.
      newW = w;
    }
    SetBounds(Left(), Top(), newW, h);
  }
}

// ---- painting -------------------------------------------------------------------------------
void TDizCustomToolBarButton::Paint() {
  // Enabled can change without FState being touched, so the two are brought into line before
  // drawing. Ending the tracking means a press that began while the button was enabled no longer
  // leads to a click.
  if (!Enabled()) {
    FState = absDisabled;
    FTracking = false;
  } else if (FState == absDisabled) {
    // A group button that was down before it was disabled returns to its down look, not to the
    // raised one.
    FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  }
  // MouseUp leaves a checked check button in absUp. The down state is put back here, and
  // DrawButton shows it with the checked colours.
  if (FStyle == tasCheck && FDown) FState = absDown;
  DrawButton(Canvas());
}

void TDizCustomToolBarButton::DrawArrow(TCanvas* C, const TRect& D, TColor Color) {
  auto px = [C, Color](int x, int y) { C->SetPixel(x, y, Color); };
  if (IsHorizontal(FPosition)) {
    const int x = D.Left + (D.Width() - 5) / 2, y = D.Top + (D.Height() - 3) / 2 + 1;
    for (int i = 0; i < 5; ++i) px(x + i, y);
    for (int i = 1; i < 4; ++i) px(x + i, y + 1);
    px(x + 2, y + 2);
  } else if (FPosition == daLeft) {
    // On a left-docked bar the full column is on the left and the tip on the right, so the arrow
    // points right. The last branch mirrors it.
    const int x = D.Left + (D.Width() - 3) / 2 + 2, y = D.Top + (D.Height() - 5) / 2;
    for (int i = 0; i < 5; ++i) px(x - 2, y + i);
    for (int i = 1; i < 4; ++i) px(x - 1, y + i);
    px(x, y + 2);
  } else {
    const int x = D.Left + (D.Width() - 3) / 2 + 1, y = D.Top + (D.Height() - 5) / 2;
    for (int i = 0; i < 5; ++i) px(x, y + i);
    for (int i = 1; i < 4; ++i) px(x - 1, y + i);
    px(x - 2, y + 2);
  }
}

// The colours for the current state are chosen first, then painted from back to front: fills,
// frame, open-menu outline, arrow, and last the image with the caption. Changing that order would
// let a fill cover what was drawn before it.
void TDizCustomToolBarButton::DrawButton(TCanvas* C) {
  const TRect F = ClientRect();
  const bool h = IsHorizontal(FPosition);
  // The drop-down part takes 12 pixels at the right end, or at the bottom when vertical. A 35x22
  // horizontal button is split into R from 0 to 23 and D from 23 to 35.
  const TRect D = h ? TRect{F.Right - 12, F.Top, F.Right, F.Bottom} : TRect{F.Left, F.Bottom - 12, F.Right, F.Bottom};
  TRect R = F;
  if (FDropDownButton) {
    if (h) R.Right = D.Left;
    else R.Bottom = D.Top;
  }
  const TButtonAppearance* A = ShownAppearance();
  TCustomVivIzizEzuStyler* S = Styler();
  // A is the button's own look and B the styler's, if the button follows one. The normal and
  // disabled faces come from A, the hot, pressed and checked ones from B.
  const TButtonAppearance* B = FParentStyler && S ? S->ButtonAppearance() : A;
  TColor from = clNone, to = clNone, text = clNone, frame = clNone, dFrom = clNone, dTo = clNone;
  // The state's own glyph if it has one; none at all while the menu is dropped down.
  TBitmap* glyph = nullptr;
  bool showsGlyph = true;
  TGradientDirection dir = gdVertical;
  bool dAsFill = true;
  // For a check button absDown means checked, not pressed. This flag keeps it out of the pressed
  // branch, which is tested earlier.
  const bool checkedDown = FStyle == tasCheck && FState == absDown;
  if (FState == absDisabled || !Enabled()) {
    from = FTransparent ? clNone : A->Color();
    to = FTransparent ? clNone : A->ColorTo();
    text = A->CaptionTextColor();
    frame = FTransparent ? clNone : A->BorderColor();
    glyph = ShownBitmap(FGlyphDisabled);
    dir = A->GradientDirection();
  } else if (FState == absDropDown) {
    // Nothing is filled and the caption is drawn in the plain caption colour.
    text = A->CaptionTextColor();
    showsGlyph = false;
  } else if ((FState == absDown || (FHot && FState == absExclusive) || FPressedInside) && !checkedDown) {
    // While the main part shows the pressed colours, the drop-down part gets the hot ones.
    // Clearing dAsFill keeps the later step from overwriting them with the main fill.
    from = B->ColorDown();
    to = B->ColorDownTo();
    text = B->CaptionTextColorDown();
    frame = B->BorderDownColor();
    dFrom = B->ColorHot();
    dTo = B->ColorHotTo();
    dAsFill = false;
    glyph = ShownBitmap(FGlyphDown);
    dir = B->GradientDirectionDown();
  } else if (FState == absExclusive || checkedDown) {
    from = B->ColorChecked();
    to = B->ColorCheckedTo();
    text = B->CaptionTextColorChecked();
    frame = B->BorderCheckedColor();
    glyph = ShownBitmap(FGlyphChecked);
    dir = B->GradientDirectionChecked();
  } else if (FHot) {
    from = B->ColorHot();
    to = B->ColorHotTo();
    text = B->CaptionTextColorHot();
    frame = B->BorderHotColor();
    glyph = ShownBitmap(FGlyphHot);
    dir = B->GradientDirectionHot();
  } else {
    // A transparent button loses its face and frame here but keeps its caption colour, which comes
    // from B.
    from = FTransparent ? clNone : A->Color();
    to = FTransparent ? clNone : A->ColorTo();
    text = B->CaptionTextColor();
    frame = FTransparent ? clNone : A->BorderColor();
    glyph = ShownBitmap(FGlyph);
    dir = A->GradientDirection();
  }
  if (dAsFill) {
    dFrom = from;
    dTo = to;
  }
  const bool gh = dir == gdHorizontal;
  if (from != clNone) {
    // The drop-down part falls back to the main colour when it has none of its own, and it stays
    // flat whenever the main part is flat.
    if (FDropDownButton) Fill(C, dFrom != clNone ? dFrom : from, to == clNone ? clNone : dTo, gh, D);
    Fill(C, from, to, gh, R);
  }
  if (frame != clNone) {
    if (FDropDownButton && FDropDownSplit) Outline(C, frame, D);
    // An unsplit horizontal button gets one frame reaching to F.Right, around both parts. The else
    // belongs to this second test, so it also frames the main part of a split button, after D was
    // outlined above.
    if (FDropDownButton && !FDropDownSplit) Outline(C, frame, TRect{R.Left, R.Top, F.Right, R.Bottom});
    else Outline(C, frame, R);
  }
  if (FMenuOpen && FDropDownSplit) {
    const TColor mb = FParentStyler && S && S->CurrentMenuStyler() ? TColor(0x7C7C94) : TColor(0x800000);
    const int y0 = h ? D.Top : R.Top;
    C->Pen()->SetColor(mb);
    // Left, top and right edges are drawn, and the bottom is left open, because that is the side
    // where the menu drops.
    C->Polyline({{R.Left, D.Bottom}, {R.Left, y0}, {D.Right - 1, y0}, {D.Right - 1, D.Bottom}});
  }
  if (FDropDownButton) DrawArrow(C, D, clBlack);
  // A state without a glyph of its own shows the normal one.
  if (FState == absDropDown) showsGlyph = false;
  // Null here rules out a bitmap glyph only. DrawGlyphAndCaption can still find an image in a list
  // or a picture.
  glyph = !showsGlyph ? nullptr : glyph ? glyph : ShownBitmap(FGlyph);
  DrawGlyphAndCaption(C, R, glyph, text);
}

// The caption is measured first, then the image source is chosen, both are laid out together, and
// finally the image and the text are drawn. T is the text rectangle for horizontal buttons; P is
// the starting point of the turned text on vertical ones.
void TDizCustomToolBarButton::DrawGlyphAndCaption(TCanvas* C, const TRect& R, TBitmap* Bitmap, TColor TextColor) {
  C->SetFont(Font());
  TCustomVivIzizEzuStyler* S = Styler();
  TFont* captionFont = Font();
  if (FShowCaption && FParentStyler && S) captionFont = S->ButtonAppearance()->CaptionFont();
  if (FShowCaption) C->SetFont(captionFont);
  int tw = 0, th = 0;
  if (FShowCaption) {
    const TRect t = CalcText(C, Caption());
    tw = t.Right - t.Left;
    th = t.Bottom - t.Top;
  }
  // Spacing counts only when there is a caption to separate from the image; otherwise the image
  // would sit off centre.
  const int Sp = tw < 1 || th < 1 ? 0 : FSpacing;
  const int W = R.Right - R.Left, Hc = R.Bottom - R.Top, H = Height();
  TRect T = R;
  UINT fmt = DT_SINGLELINE | DT_CENTER | DT_VCENTER;
  // Text turned to run downwards extends to the left of its starting point, so P.X is its right
  // edge. With R 22 wide and 60 high and a text of 40 by 13, P is 23 - 4 = 19 across and 10 down,
  // and the text covers 6 to 19.
  TPoint P{R.Right + 1 - (W - th) / 2, R.Top + (Hc - tw) / 2};
  // Image source.
  TCustomImageList* list;
  int index;
  ImageSource(list, index);
  // A forced index goes back to the bar's images and the button's own index, overriding what the
  // action supplied.
  if (FForceImageIndex && FImageIndex >= 0 && FVivIzizEzu) {
    list = FVivIzizEzu->Images();
    index = FImageIndex;
  }
  bool listIsDisabled = false;
  // The index is kept when the bar's disabled images take over, so both lists must hold their
  // images in the same order. The flag makes the later Draw call treat these images as enabled
  // ones.
  if (!Enabled() && list && FVivIzizEzu && FVivIzizEzu->DisabledImages()) {
    list = FVivIzizEzu->DisabledImages();
    listIsDisabled = true;
  }
  enum { srcNone, srcList, srcGlyph, srcPicture } src = srcNone;
  int iw = 0, ih = 0;
  // The order of preference is image list, then bitmap, then picture. An index without a list, or
  // a list with a negative index, moves on to the bitmap.
  if (index >= 0 && list) {
    src = srcList;
    iw = list->GetWidth();
    ih = list->GetHeight();
  } else if (Bitmap && !Bitmap->GetEmpty()) {
    src = srcGlyph;
    iw = Bitmap->GetWidth();
    ih = Bitmap->GetHeight();
  } else if (ShownGraphic(FPicture)) {
    src = srcPicture;
    iw = FPicture->GetWidth();
    ih = FPicture->GetHeight();
  }
  const bool h = IsHorizontal(FPosition);
  int X = 0, Y = 0;
  if (src != srcNone) {
    if (h) {
      switch (FGlyphPosition) {
        case gpLeft:
          // Image, spacing and caption are centred as one block. For W 64, a 16 pixel image,
          // spacing 4 and a 40 pixel caption, X is 4 / 2 = 2 and the text starts at 2 + 16 + 4 =
          // 22.
          X = (W - iw - Sp - tw) / 2;
          Y = (H - ih) / 2;
          T = TRect{X + iw + Sp, R.Top, R.Right, R.Bottom};
          fmt = DT_SINGLELINE | DT_VCENTER;
          break;
        case gpTop:
          X = (W - iw) / 2;
          Y = (H - ih - Sp - th) / 2;
          T = TRect{R.Left, Y + ih + Sp, R.Right, R.Bottom};
          fmt = DT_SINGLELINE | DT_CENTER;
          break;
        case gpRight:
          // This mirrors gpLeft: with the same numbers the image stands at 64 - 16 - 2 = 46 and
          // the text takes 2 to 42, aligned right against the spacing.
          X = W - iw - (W - iw - Sp - tw) / 2;
          Y = (H - ih) / 2;
          T = TRect{(W - iw - Sp - tw) / 2, R.Top, X - Sp, R.Bottom};
          fmt = DT_SINGLELINE | DT_VCENTER | DT_RIGHT;
          break;
        case gpBottom:
          X = (W - iw) / 2;
          Y = H - ih - (H - ih - Sp - th) / 2;
          T = TRect{R.Left, Y - Sp - th, R.Right, Y};
          fmt = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
          break;
      }
    } else {
      switch (FGlyphPosition) {
        case gpLeft:
          X = (W - iw) / 2;
          // On a vertical button gpLeft and gpRight stack image and text along the length, here
          // with the image above the caption. gpTop and gpBottom put them side by side.
          Y = (Hc - ih - Sp - tw) / 2;
          P = TPoint{R.Right - (W - th) / 2, Y + ih + Sp};
          break;
        case gpRight:
          X = (W - iw) / 2;
          Y = Hc - ih - (Hc - ih - Sp - tw) / 2;
          P = TPoint{R.Right - (W - th) / 2, R.Top + (Hc - ih - Sp - tw) / 2};
          break;
        case gpTop: {
          // The top of the turned text faces right, so gpTop puts the image on the right. For W
          // 40, a 16 pixel image, spacing 4 and line height 13, X is 40 - 16 - 3 = 21, E is 17 and
          // P.X is 17 - 2 = 15.
          X = W - iw - (W - iw - Sp - th) / 2;
          Y = (Hc - ih) / 2;
          const int E = X - Sp;
          P = TPoint{E - (E - R.Left - th) / 2, R.Top + (Hc - tw) / 2};
          break;
        }
        case gpBottom: {
          X = (W - iw - Sp - th) / 2;
          Y = (Hc - ih) / 2;
          // G is the left edge of the strip remaining for the text, which is centred between G and
          // R.Right.
          const int G = X + Sp + iw;
          P = TPoint{R.Right - (R.Right - G - th) / 2, R.Top + (Hc - tw) / 2};
          break;
        }
      }
    }
    // A button of fixed size may be too small for its contents, which makes the centred start
    // negative. Image and text move by the same amount, so their gap is kept: X of -5 becomes 1
    // and T.Left grows by 6. A horizontal caption then ends in an ellipsis.
    if (!FAutoSize) {
      if (h && X < 0) {
        T.Left += -X + 1;
        X = 1;
        fmt |= DT_END_ELLIPSIS;
      } else if (!h && Y < 0) {
        T.Top += -Y + 1;
        P.Y += -Y + 1;
        Y = 1;
      }
    }
    if (DrawPositionEnabled()) {
      // Coordinates given explicitly replace the computed layout, including the correction for
      // small buttons.
      X = FDrawPosition->ImageX();
      Y = FDrawPosition->ImageY();
    }
    // The shade under a hot image.
    if (FMouseInside && FHot && FShaded && Enabled() && FState == absUp && !FPressedInside) {
      // The shade must come from the same kind of source as the image now shown. If it was made
      // from the glyph and a list image is drawn, or the other way round, it is made again.
      if (ShownBitmap(FShade) && FShadeFromGlyph != (src != srcList)) GenerateShade();
      // The shade lies 2 pixels right and down and is drawn before the image, so the image covers
      // most of it.
      if (TBitmap* shade = ShownBitmap(FShade)) DrawKeyed(C, X + 2, Y + 2, shade);
    }
    switch (src) {
      case srcList: list->Draw(C, X, Y, index, Enabled() || listIsDisabled); break;
      case srcGlyph: DrawKeyed(C, X, Y, Bitmap); break;
      case srcPicture: {
        // A missing or empty disabled picture falls back to the normal one, drawn at the place
        // computed from the normal picture's size.
        TGraphic* disabled = Enabled() ? nullptr : ShownGraphic(FPictureDisabled);
        TGraphic* g = disabled ? disabled : FPicture->GetGraphic();
        g->SetTransparent(true);
        C->Draw(X, Y, g);
        break;
      }
      default: break;
    }
  }
  if (!FShowCaption || Caption().empty()) return;
  C->SetFont(captionFont);
  C->Font()->SetColor(TextColor == clNone ? clBlack : TextColor);
  C->Brush()->SetStyle(bsClear);
  if (!FAutoSize) {
    // With gpRight the text can start left of the button although the image does not. For W 50, a
    // 16 pixel image, spacing 4 and a 40 pixel caption, T.Left is -5; it is moved to 1 and the
    // text is shortened with an ellipsis.
    if (h && T.Left < 0) {
      T.Left = 1;
      fmt = DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS;
    } else if (!h && P.Y < 0) {
      P.Y = 1;
    }
  }
  if (DrawPositionEnabled()) {
    T = TRect{FDrawPosition->TextX(), FDrawPosition->TextY(), Width(), Height()};
    fmt = DT_SINGLELINE | DT_END_ELLIPSIS;
  }
  if (h) {
    // Disabled text is drawn twice, a light copy one pixel right and down under a dark one, to
    // look engraved. This replaces the caption colour set above.
    if (FState == absDisabled) {
      C->Font()->SetColor(clBtnHighlight);
      TextIn(C, Caption(), TRect{T.Left + 1, T.Top + 1, T.Right + 1, T.Bottom + 1}, fmt);
      C->Font()->SetColor(clBtnShadow);
    }
    TextIn(C, Caption(), T, fmt);
  } else {
    // Orientation is in tenths of a degree, so -900 makes the text run downwards. It is set back
    // to 0 afterwards, so later text on this canvas is not turned.
    C->Font()->SetOrientation(-900);
    if (FState == absDisabled) {
      C->Font()->SetColor(clBtnHighlight);
      DrawVerticalText(C, Caption(), P);
      C->Font()->SetColor(clBtnShadow);
      DrawVerticalText(C, Caption(), TPoint{P.X - 1, P.Y - 1});
    } else {
      DrawVerticalText(C, Caption(), P);
    }
    C->Font()->SetOrientation(0);
  }
}

// The bar's image at the button's own index is preferred to the glyph. When neither exists, the
// method returns and leaves any earlier shade as it was.
void TDizCustomToolBarButton::GenerateShade() {
  std::unique_ptr<TBitmap> made;
  TBitmap* source = nullptr;
  TCustomImageList* list = FVivIzizEzu ? FVivIzizEzu->Images() : nullptr;
  if (FImageIndex >= 0 && list) {
    made = std::make_unique<TBitmap>(list->GetWidth(), list->GetHeight());
    // The image is drawn over a plain background, because the shade needs a key colour. That key
    // is read from the bottom-left pixel, so the background serves as key where the image leaves
    // this corner open.
    made->Canvas()->Brush()->SetColor(TColor(0xFF00FF));
    made->Canvas()->FillRect(TRect{0, 0, made->GetWidth(), made->GetHeight()});
    list->Draw(made->Canvas(), 0, 0, FImageIndex, true);
    source = made.get();
    FShadeFromGlyph = false;
  } else if (TBitmap* glyph = ShownBitmap(FGlyph)) {
    source = glyph;
    FShadeFromGlyph = true;
  } else {
    return;
  }
  const int w = source->GetWidth(), hgt = source->GetHeight();
  TBitmap* shade = Shade();
  shade->SetSize(w, hgt);
  TCanvas* sc = source->Canvas();
  // The mask drops the top byte, so pixels are compared by their red, green and blue alone.
  // DrawKeyed later takes the same bottom-left pixel as transparent, which leaves just the grey
  // shape visible.
  const TColor key = sc->GetPixel(0, hgt - 1) & 0xFFFFFF;
  TCanvas* dc = shade->Canvas();
  // A grey silhouette of the image's pixels on the key colour.
  for (int y = 0; y < hgt; ++y)
    for (int x = 0; x < w; ++x) dc->SetPixel(x, y, (sc->GetPixel(x, y) & 0xFFFFFF) == key ? key : clGray);
}

// ---- properties -----------------------------------------------------------------------------
void TDizCustomToolBarButton::SetGlyph(TBitmap* Value) {
  // Checked before anything is assigned: a disabled glyph is derived only if there is none yet, so
  // one supplied earlier is not overwritten.
  const bool makeDisabled = !ShownBitmap(FGlyphDisabled);
  // Assigning changes the bitmap, and its change handler measures the button again. That is why no
  // AdjustSize call follows here.
  Glyph()->Assign(Value);
  if (makeDisabled && Value && !Value->GetEmpty()) {
    TBitmap* disabled = GlyphDisabled();
    disabled->Assign(Value);
    TCanvas* c = disabled->Canvas();
    for (int y = 0; y < disabled->GetHeight(); ++y)
      for (int x = 0; x < disabled->GetWidth(); ++x) {
        const TColor p = ColorToRGB(c->GetPixel(x, y));
        // Halving the average and adding 96 gives a pale grey with little contrast. Black becomes
        // 96 and white 127 + 96 = 223, so the result fits in a byte without clamping.
        const int g = (((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) / 3) / 2 + 96;
        c->SetPixel(x, y, TColor(g | (g << 8) | (g << 16)));
      }
  }
  Invalidate();
}

// The setting belongs to the whole group: the broadcast makes the other buttons with the same
// index copy it.
void TDizCustomToolBarButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TDizCustomToolBarButton::SetGlyphPosition(TGlyphPosition Value) {
  if (FGlyphPosition == Value) return;
  FGlyphPosition = Value;
  AdjustSize();
  Invalidate();
}

void TDizCustomToolBarButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

void TDizCustomToolBarButton::SetDropDownButton(bool Value) {
  if (FDropDownButton == Value) return;
  FDropDownButton = Value;
  AdjustSize();
  Invalidate();
}

void TDizCustomToolBarButton::SetDropDownMenu(TPopupMenu* Value) {
  FDropDownMenu = Value;
  // Asking for the notification lets Notification clear the pointer when the menu is destroyed
  // before the button.
  if (Value) Value->FreeNotification(this);
}

void TDizCustomToolBarButton::SetImageIndex(int Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  // The shade is a picture of the old image, so it has to be made again when the index changes.
  if (FShaded) GenerateShade();
  AdjustSize();
  Invalidate();
}

void TDizCustomToolBarButton::SetParentStyler(bool Value) {
  if (FParentStyler == Value) return;
  FParentStyler = Value;
  Invalidate();
}

void TDizCustomToolBarButton::SetShaded(bool Value) {
  FShaded = Value;
  // During loading the image may not be there yet, so Loaded makes the shade instead.
  if (Value && !ComponentState().Contains(csLoading)) GenerateShade();
}

void TDizCustomToolBarButton::SetShowCaption(bool Value) {
  FShowCaption = Value;
  AdjustSize();
  Invalidate();
}

void TDizCustomToolBarButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  Invalidate();
}

void TDizCustomToolBarButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  AdjustSize();
  Invalidate();
}

// ---- down, groups ---------------------------------------------------------------------------
void TDizCustomToolBarButton::SetDown(bool Value) {
  // The value is recorded as it was read, before the group rules below can change it, so that
  // Loaded can apply it later.
  if (ComponentState().Contains(csLoading)) FInitialDown = Value;
  // A plain button outside a group cannot stay down, so a request to press it is turned into a
  // release.
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  // Check buttons switch freely: neither the group nor FAllowAllUp is consulted.
  if (FStyle == tasCheck) {
    FDown = Value;
    FState = Value ? absDown : absUp;
    Repaint();
    return;
  }
  // In a group that must keep one button down, the pressed one cannot release itself. It comes up
  // when another member is pressed and broadcasts.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    if (FState == absUp) Invalidate();
    FState = absExclusive;
    // FDown has to be set before this call, because the receiving buttons read it from the sender
    // to decide whether to come up.
    UpdateExclusive();
  } else {
    FState = absUp;
    Repaint();
  }
}

// Members of a group may sit in different containers of one bar. The message therefore goes to the
// parent and, if that is not the bar itself, to the bar as well. A button may receive it twice
// without harm, as the second one finds it already up.
void TDizCustomToolBarButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage m{};
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = WPARAM(FGroupIndex);
  m.LParam = LPARAM(this);
  Parent()->Broadcast(m);
  if (FVivIzizEzu && FVivIzizEzu != Parent()) FVivIzizEzu->Broadcast(m);
}

void TDizCustomToolBarButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      // Glow and speed buttons of the same parent broadcast the same message.
      auto* sender = dynamic_cast<TDizCustomToolBarButton*>(reinterpret_cast<TObject*>(Message.LParam));
      // The message is left to the base class when it concerns another group, comes from another
      // kind of control, or is the button's own.
      if (int(Message.WParam) != FGroupIndex || !sender || sender == this) break;
      // A sender that is not down has only changed its settings, so nobody is released, but
      // FAllowAllUp is still copied below.
      if (sender->FDown && FDown) {
        FDown = false;
        FState = absUp;
        if (auto* a = dynamic_cast<TCustomAction*>(Action())) a->SetChecked(false);
        Invalidate();
      }
      FAllowAllUp = sender->FAllowAllUp;
      return;
    }
    case CM_TEXTCHANGED:
      // The base class goes first so that the new text is in place when the button is measured.
      TDizCustomToolBarControl::WndProc(Message);
      AdjustSize();
      Invalidate();
      return;
    case CM_MOUSEENTER:
      TDizCustomToolBarControl::WndProc(Message);
      if (ComponentState().Contains(csDesigning)) return;
      FMouseInside = true;
      if (Enabled()) {
        if (FVivIzizEzu || QuickAccessBarOf(this)) SetHot(true);
        Invalidate();
      }
      // The timer watches for the pointer leaving in case no leave message arrives. It also runs
      // for a disabled button, since FMouseInside has been set there too.
      UnHotTimer()->SetEnabled(true);
      if (OnMouseEnter) OnMouseEnter(this);
      return;
    case CM_MOUSELEAVE:
      TDizCustomToolBarControl::WndProc(Message);
      if (ComponentState().Contains(csDesigning)) return;
      LeaveHot();
      if (OnMouseLeave) OnMouseLeave(this);
      return;
    default: break;
  }
  TDizCustomToolBarControl::WndProc(Message);
}

void TDizCustomToolBarButton::LeaveHot() {
  if (FUnHotTimer) FUnHotTimer->SetEnabled(false);
  FMouseInside = false;
  // While the bar's menu is worked from the keyboard, the hot button marks the current item, so
  // the pointer's departure must not clear it.
  if (!(FVivIzizEzu && FVivIzizEzu->InMenuLoop() && FVivIzizEzu->KeyboardMenuMode())) SetHot(false);
  if (Enabled()) Invalidate();
}

void TDizCustomToolBarButton::UnHotTimerOnTime(TObject*) {
  if (!Parent()) return;
  POINT sp{};
  GetCursorPos(&sp);
  const TPoint p = ScreenToClient(TPoint{sp.x, sp.y});
  const TRect r = ClientRect();
  const bool inside = p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
  if (inside) return;
  // An open menu takes the pointer off the button, yet the button should keep its look until the
  // menu closes.
  if (IsMenuButton() && FDropDownButton && FMenuOpen && FDropDownMenu) return;
  LeaveHot();
}

void TDizCustomToolBarButton::SetHot(bool Value) {
  const bool old = FHot;
  // Only a raised button can become hot. The bar hears of the change through UpdateButtonHot; a
  // button with neither a bar nor a quick-access parent is forced back to not hot.
  FHot = FState == absUp ? Value : false;
  if (FVivIzizEzu) FVivIzizEzu->UpdateButtonHot(this);
  else if (!QuickAccessBarOf(this)) FHot = false;
  if (FHot != old) Invalidate();
}

// Compares the real pointer position with the button and sends itself the matching enter or leave
// message. Hot state, timer and events thus follow the same path as with real mouse messages.
void TDizCustomToolBarButton::UpdateTracking() {
  if (!FFlat || !Enabled() || !Parent()) return;
  POINT sp{};
  GetCursorPos(&sp);
  TControl* under = FindDragTarget(TPoint{sp.x, sp.y}, true);
  if (under != this) {
    FMouseInside = true;
    Perform(CM_MOUSELEAVE);
  } else {
    FMouseInside = false;
    Perform(CM_MOUSEENTER);
  }
}

// The button's real client area; the press tracking uses it on both axes.
bool TDizCustomToolBarButton::InsideClient(int X, int Y) {
  // The right and bottom edges lie outside: for a width of 23 the last X that counts is 22.
  const TRect r = ClientRect();
  return X >= 0 && X < r.Right && Y >= 0 && Y < r.Bottom;
}

// ---- mouse ----------------------------------------------------------------------------------
void TDizCustomToolBarButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizCustomToolBarControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || ComponentState().Contains(csDesigning)) return;
  // A press takes one of three ways: a menu button drops its menu, the main part starts tracking
  // for a click, and the drop-down part opens the popup menu.
  FPressedInside = true;
  const bool h = IsHorizontal(FPosition);
  // The zone reaches slightly beyond the painted 12 pixels: at a width of 35, X from 22 on counts,
  // while the drop-down part is drawn from 23.
  const bool inZone = h ? X > Width() - 14 : Y > Height() - 14;
  if (IsMenuButton() && !FDropDownButton && (FDropDownMenu || ButtonMenuItem())) {
    Invalidate();
    // A bar-less menu button treats the bar's menu as not dropped.
    const bool dropped = FVivIzizEzu ? FVivIzizEzu->MenuDropped() : false;
    // The click that closed the menu also arrives here and must not open it again. It merely uses
    // up FMenuClosedByClick. An internal click skips these checks.
    if ((!dropped && !FMenuClosedByClick && !FDisplayingMenu) || FClickedInternally) {
      FClickedInternally = false;
      DoDropDown();
    } else if (FMenuClosedByClick) {
      FMenuClosedByClick = false;
    }
    return;
  }
  // An unsplit button with a drop-down part opens its menu wherever it is pressed; a split one
  // does so only inside the zone.
  if (!FDropDownButton || (!inZone && FDropDownSplit)) {
    ButtonDown();
    if (!FDown) {
      FState = absDown;
      Invalidate();
    }
    if (FStyle == tasCheck) {
      FState = absDown;
      Repaint();
    }
    // Tracking is what lets MouseMove follow the press and MouseUp turn it into a click. The menu
    // paths do not set it.
    FTracking = true;
    return;
  }
  FState = absUp;
  FMouseInside = false;
  FPressedInside = false;
  PopupBtnDown();
  if (FDropDownMenu) {
    if (FStyle == tasButton) FDown = false;
    // Popup returns after the menu has closed, so the flag holds exactly while it is shown.
    // Repaint draws the open outline before the menu appears, and the second Repaint removes it.
    FMenuOpen = true;
    Repaint();
    // Left and Top are relative to the parent, so the parent converts the point below the button
    // to screen coordinates.
    TPoint p{Left(), Top() + Height()};
    if (Parent()) p = Parent()->ClientToScreen(p);
    FDropDownMenu->Popup(p.X, p.Y);
    FMenuOpen = false;
    Repaint();
  }
  Invalidate();
}

void TDizCustomToolBarButton::MouseMove(TShiftState Shift, int X, int Y) {
  TDizCustomToolBarControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  if (FTracking) {
    // Dragging off a raised button lifts it again and coming back presses it. A button that is
    // already down keeps its down state in both cases.
    TDizButtonState ns = FDown ? absExclusive : absUp;
    if (InsideClient(X, Y)) ns = FDown ? absExclusive : absDown;
    if (FStyle == tasCheck && FDown) ns = absDown;
    if (ns != FState) {
      FState = ns;
      Invalidate();
    }
  } else if (!FMouseInside) {
    UpdateTracking();
  }
}

void TDizCustomToolBarButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizCustomToolBarControl::MouseUp(Button, Shift, X, Y);
  // Both menu flags are cleared before any early return, so the next press starts afresh.
  FMenuClosedByClick = false;
  FDisplayingMenu = false;
  if (ComponentState().Contains(csDesigning)) return;
  FPressedInside = false;
  Invalidate();
  // A button whose whole face opens a menu has done its work in MouseDown, so no click follows.
  if (IsMenuButton() && !FDropDownButton && FDropDownMenu) return;
  if (!FTracking) return;
  FTracking = false;
  const bool inside = InsideClient(X, Y);
  if (FGroupIndex != 0) {
    if (inside) {
      SetDown(!FDown);
      if (FDown) Repaint();
    } else {
      // Releasing outside cancels the press, and a button that was down gets its down look back.
      if (FDown) FState = absExclusive;
      Repaint();
    }
  } else {
    FState = absUp;
    FMouseInside = false;
    if (FStyle == tasCheck && inside) {
      SetDown(!FDown);
      // SetDown leaves absDown for a checked button, but SetHot needs absUp to make it hot. The
      // next Paint restores absDown from FDown.
      FState = absUp;
    }
    if (inside && FState != absDown && FState != absExclusive) Invalidate();
  }
  // The click comes after the state has settled, so its handlers see the new FDown. UpdateTracking
  // then matches the hot look to where the pointer is now.
  if (inside) Click();
  UpdateTracking();
}

void TDizCustomToolBarButton::Click() {
  if (FVivIzizEzu) FVivIzizEzu->HideOptionWindow();
  TDizCustomToolBarControl::Click();
  if (FVivIzizEzu) FVivIzizEzu->UpControlInRUL(this);
}

void TDizCustomToolBarButton::PopupBtnDown() {
  Invalidate();
  if (OnDropDown) OnDropDown(this);
}

void TDizCustomToolBarButton::DoDropDown() {
  if (!IsMenuButton()) return;
  FState = absDropDown;
  Invalidate();
  // Menu-bar mode drops the menu; a bar-less button shows its own menu at once.
  bool handled = false;
  // The bar is asked first. Its answer decides whether the button still has to show its own menu,
  // which also covers a button without a bar.
  if (FVivIzizEzu && ((FDropDownMenu && FDropDownMenu->AutoPopup()) || ButtonMenuItem()) &&
      !ComponentState().Contains(csDesigning))
    handled = FVivIzizEzu->CheckMenuDropdown(this);
  if (!handled && FDropDownMenu) {
    TPoint p{Left(), Top() + Height()};
    if (Parent()) p = Parent()->ClientToScreen(p);
    // The flag is up while Popup runs, so a press arriving in that time does not open the menu a
    // second time.
    FDisplayingMenu = true;
    FDropDownMenu->Popup(p.X, p.Y);
    FDisplayingMenu = false;
  }
  OnDropDownHide();
}

void TDizCustomToolBarButton::OnDropDownHide() {
  // Resets what the press and the open menu left behind. FMouseInside becomes false so that the
  // next MouseMove calls UpdateTracking and can make the button hot again.
  FPressedInside = false;
  FMouseInside = false;
  FState = absUp;
  Invalidate();
}

}  // namespace VivIzizEzu
