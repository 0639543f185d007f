// DizDropDown, the drop-down editor's pop-up form, its header and footer strips and the
// drop button.
#include <algorithm>

#include "editors/DizDropDownEditor.h"

#include "editors/DizButton.h"
#include "foundation/Deahtml.h"
#include "foundation/DizStyleIF.h"
#include "platform/gdi/Edges.h"
#include "platform/gdi/UxTheme.h"
#include "platform/rtl/SysUtils.h"

namespace DizDropDown {
namespace {
// The glyph with the colour of its top-left pixel replaced by Color, copied to R.
void DrawGlyphTransparent(TCanvas* Canvas, TBitmap* Glyph, TColor Color, const TRect& R) {
  TBitmap scratch(Glyph->GetWidth(), Glyph->GetHeight());
  // BrushCopy puts the canvas brush in place of the key colour, so the brush must hold Color
  // before the copy. The key is read from the glyph's pixel (0, 0), so a glyph whose corner is
  // part of the picture loses that colour everywhere.
  scratch.Canvas()->Brush()->SetColor(Color);
  TRect all{0, 0, Glyph->GetWidth(), Glyph->GetHeight()};
  scratch.Canvas()->FillRect(all);
  scratch.Canvas()->BrushCopy(all, Glyph, all, Glyph->Canvas()->GetPixel(0, 0));
  // The copy is stretched to fill R without keeping proportions: a 16x16 glyph in a 34x19
  // rectangle comes out 34x19.
  Canvas->StretchDraw(TRect{R.Left, R.Top, R.Left + R.Width(), R.Top + R.Height()}, &scratch);
}
}  // namespace

// ---- pop-up form ----------------------------------------------------------------------------

TDropDownForm::TDropDownForm(TComponent* AOwner) : TDropDownForm(AOwner, 0) {}

TDropDownForm::TDropDownForm(TComponent* AOwner, int) : TForm(AOwner) {
  Shadow = true;
  // WndProc hands this value to DoHideDropDown when the form loses activation.
  CancelOnDeactivate = true;
}

TDropDownForm::~TDropDownForm() = default;

// The window is tied to the form that holds the editor, so FDropDown has to be set before the
// handle is created; without it the parent chosen by TForm stays.
void TDropDownForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.ExStyle |= WS_EX_TOPMOST;
  if (FDropDown)
    if (TCustomForm* f = GetParentForm(FDropDown)) Params.WndParent = f->Handle();
}

// Keeps aligned children, such as the strips, off the border that DrawBackGround paints. With a
// border of 2, a 200x100 area becomes {2, 2, 198, 98}.
void TDropDownForm::AdjustClientRect(TRect& Rect) {
  TForm::AdjustClientRect(Rect);
  if (!FDropDown) return;
  int b = FDropDown->DropDownBorderWidth;
  Rect = TRect{Rect.Left + b, Rect.Top + b, Rect.Right - b, Rect.Bottom - b};
}

// Climbs from the owner's parent to the topmost window. The result is null when the owner is no
// windowed control, has no handle yet or has no parent window; testing HandleAllocated first
// avoids creating a handle just by asking.
HWND TDropDownForm::GetParentWnd() {
  auto* owner = dynamic_cast<TWinControl*>(Owner());
  if (!owner || !owner->HandleAllocated()) return nullptr;
  HWND h = GetParent(owner->Handle());
  if (!h) return nullptr;
  while (HWND p = GetParent(h)) h = p;
  return h;
}

// A gradient needs both colours and a plain fill needs DropDownColor. With DropDownColor at clNone
// nothing is filled, and what TForm::Paint left stays visible inside the border.
void TDropDownForm::DrawBackGround(TCanvas* ACanvas) {
  if (!FDropDown || !ACanvas) return;
  TDizCustomDropDown* d = FDropDown;
  int b = d->DropDownBorderWidth;
  TRect c = ClientRect();
  TRect r{c.Left + b, c.Top + b, c.Right - b, c.Bottom - b};
  if (d->DropDownColor != clNone && d->DropDownColorTo != clNone) {
    DrawGradient(ACanvas, d->DropDownColor, d->DropDownColorTo, 80, r, d->DropDownGradient == gdHorizontal);
  } else if (d->DropDownColor != clNone) {
    ACanvas->Brush()->SetStyle(bsSolid);
    ACanvas->Brush()->SetColor(d->DropDownColor);
    ACanvas->FillRect(r);
  }
  if (b > 0) {
    // A wide pen straddles its line, so the left and top edges move in by half the width: with a
    // border of 3 the line runs at 1 and covers pixels 0 to 2.
    TRect f{c.Left + b / 2, c.Top + b / 2, c.Right, c.Bottom};
    ACanvas->Pen()->SetWidth(b);
    ACanvas->Pen()->SetColor(d->DropDownBorderColor);
    // A clear brush keeps Rectangle from painting over the background just drawn. Pen width and
    // brush style are put back afterwards for whatever draws next on this canvas.
    ACanvas->Brush()->SetStyle(bsClear);
    ACanvas->Rectangle(f);
    ACanvas->Pen()->SetWidth(1);
    ACanvas->Brush()->SetStyle(bsSolid);
  }
}

void TDropDownForm::Paint() {
  TForm::Paint();
  DrawBackGround(Canvas());
}

// Brings both strips in line with the editor's current settings. A strip is created the first time
// it is wanted and is then kept and merely shown or hidden, so later calls take the first branch.
void TDropDownForm::InitializeAndUpdate() {
  if (!FDropDown) return;
  TDizCustomDropDown* d = FDropDown;
  if (FHeader) {
    // SetDizDropDown must come before Initialize, because CreateButtons does nothing without the
    // editor and takes its images from the FImages set here.
    FHeader->SetDizDropDown(d);
    FHeader->Initialize();
    FHeader->SetVisible(d->DropDownHeader()->Visible);
  } else if (d->DropDownHeader()->Visible) {
    FHeader = new TDizHeader(this);
    FHeader->SetParent(this);
    FHeader->SetHeight(d->DropDownHeader()->Height);
    FHeader->SetDizDropDown(d);
    FHeader->Initialize();
    FHeader->SetAlign(alTop);
  }
  if (FHeader) {
    // The handlers are assigned again on each call, so one that was changed on the editor reaches
    // a strip that already exists.
    FHeader->OnDrawBackGround = d->OnDrawHeader;
    FHeader->OnGetText = d->OnGetHeaderText;
  }
  if (FFooter) {
    FFooter->SetDizDropDown(d);
    FFooter->Initialize();
    FFooter->SetVisible(d->DropDownFooter()->Visible);
  } else if (d->DropDownFooter()->Visible) {
    FFooter = new TDizFooter(this);
    FFooter->SetParent(this);
    FFooter->SetHeight(d->DropDownFooter()->Height);
    FFooter->SetDizDropDown(d);
    FFooter->Initialize();
    FFooter->SetAlign(alBottom);
  }
  if (FFooter) {
    FFooter->OnDrawBackGround = d->OnDrawFooter;
    FFooter->OnGetText = d->OnGetFooterText;
  }
}

void TDropDownForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      TForm::WndProc(Message);
      if (LOWORD(Message.WParam) != WA_INACTIVE) {
        // The owner window keeps its active caption while the pop-up has the focus.
        if (HWND p = GetParentWnd()) SendMessage(p, WM_NCACTIVATE, 1, 0);
      } else if (Visible()) {
        // The tick and the flag are set before hiding, so code that runs during DoHideDropDown
        // already sees them.
        LastCloseTick = GetTickCount();
        FDeactivated = true;
        if (FDropDown) FDropDown->DoHideDropDown(CancelOnDeactivate);
        else Hide();
      }
      return;
    case WM_NCHITTEST: {
      // The SHORT casts keep the sign: on a monitor left of the primary one x can be negative, and
      // 0xFFF6 must become -10, not 65526.
      POINT p{SHORT(LOWORD(DWORD(Message.LParam))), SHORT(HIWORD(DWORD(Message.LParam)))};
      ::ScreenToClient(Handle(), &p);
      // With SizeGripArea set, the bottom-right corner acts as a sizing border: at a width of 200
      // it starts at x = 191. Any other point that reaches the form itself is reported as
      // belonging to no part of it.
      Message.Result = (SizeGripArea && p.x > Width() - 10 && p.y > Height() - 10) ? HTBOTTOMRIGHT : HTNOWHERE;
      return;
    }
    // Claims the arrows and all other keys, so that dialog navigation does not take them before
    // the form sees them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; return;
    case WM_SIZING:
      TForm::WndProc(Message);
      if (OnSizing) OnSizing(this);
      return;
    case WM_SIZE:
      TForm::WndProc(Message);
      // Gradient and border depend on the full size, so uncovering a new edge is not enough and
      // the whole form is repainted.
      if (HandleAllocated()) Invalidate();
      return;
    default: break;
  }
  TForm::WndProc(Message);
}

// ---- strips ---------------------------------------------------------------------------------

TDizHeader::TDizHeader(TComponent* AOwner)
    : TCustomControl(AOwner), FAppearance(std::make_unique<THeaderAppearance>(this)) {
  // The header takes no mouse capture; the footer does (its size grip hands the press on).
  TControlStyle s = ControlStyle();
  s += csAcceptsControls;
  s += csClickEvents;
  s += csDoubleClicks;
  s -= csCaptureMouse;
  SetControlStyle(s);
  SetDoubleBuffered(true);
  // Capturing this is sound because the strip owns the appearance object through FAppearance, so
  // the callback cannot outlive it.
  FAppearance->OnChange = [this](TObject* Sender) { AppearanceChanged(Sender); };
}

TDizHeader::~TDizHeader() { DestroyButtons(); }

// These are the editor's items, not the push buttons on the strip; CreateButtons turns the one
// into the other.
THeaderButtons* TDizHeader::Buttons() const { return FDropDown ? FDropDown->DropDownHeader()->Buttons() : nullptr; }

// Takes images and look from the editor but leaves the push buttons alone; Initialize or
// UpdateButtons must follow for them to change. With null the images are dropped and the last look
// stays.
void TDizHeader::SetDizDropDown(TDizCustomDropDown* DropDown) {
  FDropDown = DropDown;
  if (DropDown) {
    FImages = DropDown->Images();
    FAppearance->Assign(DropDown->DropDownHeader());
  } else {
    FImages = nullptr;
  }
}

void TDizHeader::Initialize() {
  if (FDropDown) CreateButtons();
}

TRect TDizHeader::GetButtonsRect() {
  TRect r = ClientRect();
  return TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 3};
}

// With right alignment the last button lies furthest left, so the result ends 2 pixels before all
// buttons, and PaintStrip limits the caption to it. In a strip 200 wide, two buttons of 40 start
// at 158 and 118, giving Right = 116. Without buttons all four values are -1.
TRect TDizHeader::GetButtonsCoveredRect() {
  if (FButtonList.Count() == 0) return TRect{-1, -1, -1, -1};
  TRect r = GetButtonsRect();
  auto* last = static_cast<TControl*>(FButtonList.GetItemsEx(FButtonList.Count() - 1));
  r.Right = last->Left() - 2;
  return r;
}

// One push button per item of the strip's collection, sized to its caption and image,
// never higher than the strip leaves room for; the footer's close the pop-up by their
// modal result.
void TDizHeader::CreateButtons() {
  if (!FDropDown) return;
  // Removing the old buttons first lets Initialize run again and again without piling up
  // duplicates.
  DestroyButtons();
  // The run-time type picks the collection, so this works on a fully built strip but not from the
  // TDizHeader constructor, where the object is not yet a TDizFooter.
  bool footer = dynamic_cast<TDizFooter*>(this) != nullptr;
  TCollection* items = footer ? static_cast<TCollection*>(FDropDown->DropDownFooter()->Buttons())
                              : static_cast<TCollection*>(FDropDown->DropDownHeader()->Buttons());
  for (int i = 0; i < items->Count(); ++i) {
    auto* item = static_cast<THeaderButton*>(items->Items(i));
    auto* b = new TDizButton(this);
    b->SetParent(this);
    b->SetAppearance(FDropDown->ButtonAppearance());
    b->SetCaption(item->Caption());
    b->SetImages(FImages);
    b->SetImageIndex(item->ImageIndex());
    b->SetEnabled(item->Enabled());
    if (footer) {
      b->SetDizDropDown(FDropDown);
      b->SetModalResult(static_cast<TFooterButton*>(item)->ModalResult());
    }
    // The order matters: automatic size first, then the item's own width and height where above 0,
    // and last the height limit. An item height of 40 with a limit of 20 gives 20.
    b->SetAutoSizeEx();
    if (item->Width() > 0) b->SetWidth(item->Width());
    if (item->Height() > 0) b->SetHeight(item->Height());
    b->SetHeight(std::min(b->Height(), GetMaxButtonHeight()));
    // The tag ties the button to its item: OnButtonClick passes it to the editor's event as the
    // item index.
    b->SetTag(i);
    b->OnClick = [this](TObject* Sender) { OnButtonClick(Sender); };
    FButtonList.Add(b);
  }
  ArrangeButtons();
}

// The event fires on behalf of the editor, with the editor as sender and the button's index in its
// collection. Without an editor the click has no effect here.
void TDizHeader::OnButtonClick(TObject* Sender) {
  auto* b = dynamic_cast<TDizButton*>(Sender);
  if (!b || !FDropDown) return;
  bool footer = dynamic_cast<TDizFooter*>(this) != nullptr;
  const TDropDownButtonItemClick& e =
      footer ? FDropDown->OnDropDownFooterButtonClick : FDropDown->OnDropDownHeaderButtonClick;
  if (e) e(FDropDown, b->Tag());
}

// The list does not free its entries, so each button is deleted here; clearing it afterwards keeps
// ArrangeButtons and UpdateButtons from reading dead pointers.
void TDizHeader::DestroyButtons() {
  for (int i = FButtonList.Count() - 1; i >= 0; --i) delete static_cast<TControl*>(FButtonList.GetItemsEx(i));
  FButtonList.Clear();
}

void TDizHeader::ArrangeButtons() {
  TRect r = GetButtonsRect();
  // Buttons are set edge to edge without a gap. From the right the first item ends up rightmost,
  // so the visible order is the reverse of the collection's.
  int x = Look()->ButtonAlignment == baRight ? r.Right : r.Left;
  for (int i = 0; i < FButtonList.Count(); ++i) {
    auto* b = static_cast<TControl*>(FButtonList.GetItemsEx(i));
    // Centres the button but never above the top margin. With r.Bottom = 22, a height of 16 gives
    // 3, while a height of 22 gives 0 and is raised to r.Top = 2.
    int top = std::max(r.Top, (r.Bottom - b->Height()) / 2);
    if (Look()->ButtonAlignment == baRight) {
      x -= b->Width();
      b->SetBounds(x, top, b->Width(), b->Height());
    } else {
      b->SetBounds(x, top, b->Width(), b->Height());
      x += b->Width();
    }
  }
}

// Refreshes the existing buttons in place, matched to the items by index. It neither creates nor
// deletes any, so after items are added or removed CreateButtons is needed.
void TDizHeader::UpdateButtons() {
  TCollection* items = nullptr;
  if (FDropDown)
    items = dynamic_cast<TDizFooter*>(this) ? static_cast<TCollection*>(FDropDown->DropDownFooter()->Buttons())
                                            : static_cast<TCollection*>(FDropDown->DropDownHeader()->Buttons());
  for (int i = 0; i < FButtonList.Count(); ++i) {
    auto* b = static_cast<TDizButton*>(FButtonList.GetItemsEx(i));
    if (FDropDown) b->SetAppearance(FDropDown->ButtonAppearance());
    b->SetImages(FImages);
    if (items && i < items->Count()) {
      auto* item = static_cast<THeaderButton*>(items->Items(i));
      b->SetCaption(item->Caption());
      b->SetImageIndex(item->ImageIndex());
      b->SetEnabled(item->Enabled());
    }
    b->SetAutoSize(true);
  }
  ArrangeButtons();
}

void TDizHeader::AppearanceChanged(TObject*) {
  SetVisible(Look()->Visible);
  SetHeight(Look()->Height);
}

// The strip does not own the image list; when that is destroyed the pointer is cleared, so that
// PaintStrip does not draw from a dead object.
void TDizHeader::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TDizHeader::WndProc(TMessage& Message) {
  TCustomControl::WndProc(Message);
  // Runs after the base class has handled the new size, so right-aligned buttons follow the moved
  // edge.
  if (Message.Msg == WM_SIZE) ArrangeButtons();
}

void TDizHeader::Paint() { PaintStrip(false); }

void TDizHeader::PaintStrip(bool Footer) {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  // A handler replaces the whole painting, caption and image included, not just the background.
  if (OnDrawBackGround) {
    OnDrawBackGround(this, c, r);
    return;
  }
  TStripAppearance* a = Look();
  if (a->ColorTo != clNone) {
    DrawGradient(c, a->Color, a->ColorTo, 80, r, a->GradientDirection == gdHorizontal);
  } else if (a->Color != clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(a->Color);
    c->FillRect(r);
  }
  int bw = a->BorderWidth;
  if (a->BorderColor != clNone && bw > 0) {
    c->Pen()->SetWidth(bw);
    c->Pen()->SetColor(a->BorderColor);
    // The pop-up's own border frames the strip on the other three sides.
    bool framed = FDropDown && FDropDown->DropDownBorderWidth > 0 && FDropDown->DropDownBorderColor != clNone;
    if (!Footer) {
      // The dividing line lies on the side facing the pop-up's content: at the bottom for the
      // header, at the top for the footer.
      c->MoveTo(r.Left, r.Bottom - 1);
      c->LineTo(r.Right, r.Bottom - 1);
      if (!framed) {
        c->MoveTo(r.Left, r.Bottom - 1);
        c->LineTo(r.Left, r.Top);
        c->LineTo(r.Right, r.Top);
        c->LineTo(r.Right, r.Bottom - 1);
      }
    } else {
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Right, r.Top);
      if (!framed) {
        c->MoveTo(r.Left, r.Top);
        c->LineTo(r.Left, r.Bottom);
        c->LineTo(r.Right, r.Bottom);
        c->LineTo(r.Right, r.Top);
      }
    }
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(BlendColor(a->BorderColor, clWhite, 20));
    c->Brush()->SetStyle(bsClear);
    // The lighter inner frame stops short of the dividing line. In a header 25 high with a border
    // of 1 its lower edge falls on row 23 and the divider on row 24 survives.
    if (!Footer) c->Rectangle(TRect{r.Left, r.Top, r.Right, r.Bottom - bw});
    else c->Rectangle(TRect{r.Left, r.Top + bw, r.Right, r.Bottom});
    c->Brush()->SetStyle(bsSolid);
  }
  // A negative border width counts as 0, so the text area never grows beyond the strip.
  int inset = std::max(bw, 0);
  TRect t{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
  if (a->ImageIndex >= 0 && FImages) {
    int x = t.Left + 4;
    FImages->Draw(c, x, t.Top + (t.Height() - FImages->GetHeight()) / 2, a->ImageIndex, true);
    // With an inset of 1 and images 16 wide, the image starts at 5 and the text at 25.
    t.Left = x + FImages->GetWidth() + 4;
  }
  std::string text = a->Caption;
  // The handler gets the caption before the test for empty text, so it can supply text where the
  // caption is empty.
  if (OnGetText) OnGetText(this, text);
  if (!text.empty()) {
    if (FButtonList.Count() > 0) t.Right = GetButtonsCoveredRect().Right;
    c->Font()->Assign(a->Font());
    std::string anchor, plain, focused, title, id, value, type;
    int ex = 0, ey = 0, links = 0, hit = 0;
    TRect hot, ctl;
    // The same call is made twice with one flag changed: the first pass only measures and leaves
    // the text height in ey, the second draws. Both need equal arguments and the font set above,
    // or the centring would not fit the drawn text.
    HTMLDrawEx(c, text, t, FImages, 0, 0, -1, -1, 1, false, true, false, false, false, false, true, false, 1.0,
               clBlue, clNone, clNone, clGray, anchor, plain, focused, title, ex, ey, links, hit, hot, ctl, id, value,
               type, nullptr, nullptr, HandleAllocated() ? Handle() : nullptr);
    // With 23 pixels of room and a text height of 13 the text moves down by 5; taller text stays
    // at the top.
    if (ey < t.Height()) t.Top += (t.Height() - ey) / 2;
    HTMLDrawEx(c, text, t, FImages, 0, 0, -1, -1, 1, false, false, false, false, false, false, true, false, 1.0,
               clBlue, clNone, clNone, clGray, anchor, plain, focused, title, ex, ey, links, hit, hot, ctl, id, value,
               type, nullptr, nullptr, HandleAllocated() ? Handle() : nullptr);
  }
}

TDizFooter::TDizFooter(TComponent* AOwner)
    : TDizHeader(AOwner), FFooterAppearance(std::make_unique<TFooterAppearance>(this)) {
  // The TDizHeader constructor has just removed this style, so it is added back here.
  SetControlStyle(ControlStyle() + csCaptureMouse);
  FFooterAppearance->OnChange = [this](TObject* Sender) { AppearanceChanged(Sender); };
}

TDizFooter::~TDizFooter() = default;

TFooterButtons* TDizFooter::Buttons() const { return FDropDown ? FDropDown->DropDownFooter()->Buttons() : nullptr; }

// Does not call the inherited method, since that would load the header's look; the footer's
// settings go into FFooterAppearance instead.
void TDizFooter::SetDizDropDown(TDizCustomDropDown* DropDown) {
  FDropDown = DropDown;
  if (DropDown) {
    FImages = DropDown->Images();
    FFooterAppearance->Assign(DropDown->DropDownFooter());
  } else {
    FImages = nullptr;
  }
}

TRect TDizFooter::GetButtonsRect() {
  TRect r = ClientRect();
  TRect b{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  // Keeps right-aligned buttons clear of the size grip: in a footer 200 wide the area ends at 186
  // instead of 198.
  if (HasSizeGrip()) b.Right -= 12;
  return b;
}

// The footer's own option is not enough; the editor must allow sizing too. Cursor, drawing, button
// area and mouse press all depend on this one test.
bool TDizFooter::HasSizeGrip() const {
  return FFooterAppearance->SizeGrip && FDropDown && FDropDown->DropDownSizeable;
}

// Six 2x2 dots form a triangle towards the bottom-right corner; each pair is a distance from the
// left and one up from the bottom of G.
void TDizFooter::DrawSizeGrip(const TRect& G) {
  TCanvas* c = Canvas();
  static const int pairs[][2] = {{5, 2}, {9, 2}, {13, 2}, {13, 6}, {13, 10}, {9, 6}};
  auto dot = [&](int x, int y, TColor col) {
    c->Pen()->SetColor(col);
    c->Brush()->SetColor(col);
    c->Brush()->SetStyle(bsSolid);
    c->Rectangle(TRect{x, y, x + 2, y + 2});
  };
  for (auto& p : pairs) dot(G.Left + p[0], G.Bottom - p[1] - 2, clWhite);
  // Drawn second, one pixel left and one up, so the white dots remain visible as a highlight at
  // the lower right. For {13, 2} with G.Bottom = 25, white starts at row 21 and the border colour
  // at row 20.
  for (auto& p : pairs) dot(G.Left + p[0] - 1, G.Bottom - (p[1] + 1) - 2, FFooterAppearance->BorderColor);
}

void TDizFooter::Paint() {
  // The strip comes first, as its fill would cover the grip. With a custom background no grip is
  // drawn, though its zone still reacts to the mouse.
  PaintStrip(true);
  if (OnDrawBackGround) return;
  TRect r = ClientRect();
  int bw = FFooterAppearance->BorderWidth;
  if (HasSizeGrip()) DrawSizeGrip(TRect{r.Right - bw - 16, 1, r.Right - bw - 1, r.Bottom});
}

void TDizFooter::RestoreCursor() {
  if (Screen && Screen->Cursor() != FSavedCursor) Screen->SetCursor(FSavedCursor);
}

void TDizFooter::WndProc(TMessage& Message) {
  // The sizing cursor is never saved; otherwise RestoreCursor would bring it back and it would
  // stick after the mouse has left.
  if (Message.Msg == CM_MOUSEENTER && HasSizeGrip() && Parent() && Screen && Screen->Cursor() != crSizeNWSE)
    FSavedCursor = Screen->Cursor();
  if (Message.Msg == CM_MOUSELEAVE && HasSizeGrip() && Parent()) RestoreCursor();
  TDizHeader::WndProc(Message);
}

void TDizFooter::MouseMove(TShiftState Shift, int X, int Y) {
  TDizHeader::MouseMove(Shift, X, Y);
  if (!HasSizeGrip() || !Parent() || !Screen) return;
  // Screen's cursor applies to the whole application, so it has to be put back as soon as the
  // mouse leaves the grip zone, even inside the footer.
  if (InGripZone(X, Y)) Screen->SetCursor(crSizeNWSE);
  else RestoreCursor();
}

void TDizFooter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizHeader::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !HasSizeGrip() || !Parent() || !InGripZone(X, Y)) return;
  // The pop-up form sizes itself from its bottom-right corner in the window system's loop.
  ReleaseCapture();
  TPoint s = ClientToScreen(TPoint{X, Y});
  // The press is replayed on the form as one on its sizing corner, in screen coordinates as that
  // message requires. The footer's capture must be gone by then, or the sizing loop would not get
  // the mouse. The call returns when sizing ends.
  SendMessage(Parent()->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(WORD(s.X), WORD(s.Y)));
}

void TDizFooter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TDizHeader::MouseUp(Button, Shift, X, Y);
  if (HasSizeGrip() && Parent()) RestoreCursor();
}

// ---- drop button ------------------------------------------------------------------------------

int GetFileVersion(const std::string& FileName) {
  // The system reports common controls 6.0 for its library; other files carry no version.
  if (SameText(FileName, "COMCTL32.DLL")) return int((6u << 16) | 0u);
  return -1;
}

TDizDropDownSpeedButton::TDizDropDownSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  // The major version sits in the high word: 6 << 16 shifted back gives 6, which is above 5.
  FThemesPossible = (((unsigned(GetFileVersion("COMCTL32.DLL")) >> 16) & 0xFF)) > 5;
  FUp = false;
}

void TDizDropDownSpeedButton::SetButtonStyle(TDropDownButtonStyle Value) {
  FButtonStyle = Value;
  Invalidate();
}

void TDizDropDownSpeedButton::SetEtched(bool Value) {
  if (Value == FEtched) return;
  FEtched = Value;
  Invalidate();
}

void TDizDropDownSpeedButton::SetFocused(bool Value) {
  if (Value == FFocused) return;
  FFocused = Value;
  Invalidate();
}

void TDizDropDownSpeedButton::WndProc(TMessage& Message) {
  TSpeedButton::WndProc(Message);
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    FHot = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
}

// The theme is asked about at each paint, so switching themes takes effect with the next repaint.
bool TDizDropDownSpeedButton::DoVisualStyles() const { return FThemesPossible && IsThemeActive(); }

bool TDizDropDownSpeedButton::Pressed() const { return (FState == bsDown || FState == bsExclusive) && !FUp; }

// The first match wins: a disabled button looks disabled even while pressed or under the mouse,
// and pressed beats hot. Both themed painters use these numbers as the state of their part.
int TDizDropDownSpeedButton::ThemeState() const {
  if (!Enabled()) return 4;
  if (Pressed()) return 3;
  if (FHot) return 2;
  return 1;
}

void TDizDropDownSpeedButton::Paint() {
  if (FButtonStyle == bsButton) PaintButton();
  else PaintDropDown();
}

void TDizDropDownSpeedButton::PaintDropDown() {
  // The button follows the editor: disabled with it and while it is read-only.
  TComponent* editor = Owner() ? Owner()->Owner() : nullptr;
  // The chain is this button, the TDropDownEditButton that owns it, then the editor. With another
  // owner the enabled state is left alone.
  if (auto* d = dynamic_cast<TDizCustomDropDown*>(editor)) {
    bool on = d->Enabled() && !d->ReadOnly();
    // Set only on a real change, as doing it in each paint could ask for yet another paint. It
    // comes before ThemeState, so the new state shows in this same pass.
    if (on != Enabled()) SetEnabled(on);
  }
  TCanvas* c = Canvas();
  if (DoVisualStyles()) {
    HTHEME theme = OpenThemeData(Parent() ? Parent()->Handle() : nullptr, "combobox");
    RECT r{0, 0, Width(), Height()};
    if (IsVista()) r.left += 1;
    else {
      // For a 16x25 button this gives {1, -1, 17, 26}: one pixel in from the left and one beyond
      // the other three sides, where the excess is clipped.
      r = RECT{r.left - 1 + 2, r.top - 1, r.right + 1, r.bottom + 1};
    }
    FPaintedState = ThemeState();
    DrawThemeBackground(theme, c->GetHandle(), CP_DROPDOWNBUTTON, FPaintedState, &r, nullptr);
    CloseThemeData(theme);
    return;
  }
  TSpeedButton::Paint();
  // Redraws the top and left edges over the standard button: the outer line in the face colour,
  // the white highlight one pixel further in.
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clBtnFace);
  c->MoveTo(Width() - 2, 0);
  c->LineTo(0, 0);
  c->LineTo(0, Height() - 1);
  c->Pen()->SetColor(clWhite);
  c->MoveTo(Width() - 3, 1);
  c->LineTo(1, 1);
  c->LineTo(1, Height() - 2);
}

void TDizDropDownSpeedButton::PaintButton() {
  TCanvas* c = Canvas();
  if (Owner() && Owner()->Owner())
    if (auto* d = dynamic_cast<TDizCustomDropDown*>(Owner()->Owner())) c->Font()->Assign(d->Font());
  bool down = Pressed();
  TBitmap* glyph = Glyph();
  std::string caption = Caption();
  if (DoVisualStyles()) {
    TRect b{0, 0, Width(), Height()};
    // Fills the area first, since a themed button may leave its corners unpainted.
    c->FillRect(b);
    RECT r{0, 0, Width() + 1, Height() + 1};
    HTHEME theme = OpenThemeData(Parent() ? Parent()->Handle() : nullptr, "button");
    FPaintedState = ThemeState();
    DrawThemeBackground(theme, c->GetHandle(), 1, FPaintedState, &r, nullptr);
    CloseThemeData(theme);
    TRect cr{0, 0, Width(), Height()};
    if (glyph && !glyph->GetEmpty()) {
      TRect g{cr.Left + 2, cr.Top + 2, cr.Right - 2, cr.Bottom - 2};
      int x = g.Left, y = g.Top;
      // Next to a caption the glyph stays at the left, at x = 4. Alone it is centred: a glyph 16
      // wide in a button 40 wide starts at 2 + (36 - 16) / 2 = 12. A glyph too large for the area
      // starts at its margin.
      if (!caption.empty()) x += 2;
      else if (glyph->GetWidth() < g.Width()) x = g.Left + (g.Width() - glyph->GetWidth()) / 2;
      if (glyph->GetHeight() < g.Height()) y = g.Top + (g.Height() - glyph->GetHeight()) / 2;
      // Glyph and caption move by one pixel while pressed; with a glyph, the caption follows
      // sideways because its left edge is computed from x.
      if (down) {
        ++x;
        ++y;
      }
      glyph->SetTransparent(true);
      c->Draw(x, y, glyph);
      cr.Left = x + glyph->GetWidth() + 2;
      cr.Top -= 1;
    }
    if (!caption.empty()) {
      c->Brush()->SetStyle(bsClear);
      if (!glyph || glyph->GetEmpty()) {
        TRect t{cr.Left + 3, cr.Top + 1, cr.Right - 3, cr.Bottom - 1};
        if (down) t = TRect{t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
        c->TextRect(t, caption, TTextFormat{tfCenter, tfSingleLine, tfVerticalCenter});
      } else {
        c->TextRect(cr, caption, TTextFormat{tfLeft, tfSingleLine, tfVerticalCenter});
      }
      c->Brush()->SetStyle(bsSolid);
    }
    return;
  }
  if (Flat()) {
    TRect b{0, 0, Width(), Height()};
    c->FillRect(b);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(b);
    RECT r{0, 0, Width() + 1, Height() + 1};
    UINT edge = FEtched ? EDGE_ETCHED : EDGE_RAISED;
    DrawEdge(c->GetHandle(), &r, edge, BF_RECT | (down ? BF_FLAT : 0));
    if (glyph && !glyph->GetEmpty()) {
      TRect g{3, 3, Width() - 3, Height() - 3};
      if (down) g = TRect{g.Left + 1, g.Top + 1, g.Right + 1, g.Bottom + 1};
      // Unlike the themed branch, the glyph is stretched over the whole inner area, and the
      // caption is centred on top of it.
      DrawGlyphTransparent(c, glyph, clBtnFace, g);
    }
    if (!caption.empty()) {
      TRect t{3, 1, Width() - 3, Height() - 1};
      if (down) t = TRect{t.Left + 1, t.Top + 1, t.Right + 1, t.Bottom + 1};
      c->Brush()->SetStyle(bsClear);
      c->TextRect(t, caption, TTextFormat{tfCenter, tfSingleLine, tfVerticalCenter});
      c->Brush()->SetStyle(bsSolid);
    }
    return;
  }
  TSpeedButton::Paint();
}

TDropDownEditButton::TDropDownEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  TControlStyle s = ControlStyle();
  s -= csAcceptsControls;
  s -= csSetCaption;
  s += csOpaque;
  SetControlStyle(s);
  CreateButton();
  FButton->SetButtonStyle(bsDropDown);
  // Must be set before SetBounds, which ignores its width argument and uses this field.
  FButtonWidth = 16;
  SetBounds(Left(), Top(), 16, 25);
}

void TDropDownEditButton::CreateButton() {
  FButton = new TDizDropDownSpeedButton(this);
  FButton->SetParent(this);
  // The click does nothing, because the action already happens on the press, through OnMouseDown.
  FButton->OnClick = [](TObject*) {};
  FButton->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    BtnMouseDown(Sender, Button, Shift, X, Y);
  };
  FButton->SetVisible(true);
  FButton->SetEnabled(Enabled());
  FButton->SetCaption("");
}

// Turns a left press on the inner button into this control's OnClick, with the control itself as
// sender.
void TDropDownEditButton::BtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
  if (Button == mbLeft && OnClick && Sender == FButton) OnClick(this);
}

void TDropDownEditButton::SetButtonWidth(int Value) {
  FButtonWidth = Value;
  ApplyBounds();
}

// Forces the control to FButtonWidth and lets the inner button fill it. The base SetBounds is
// called only when the width is off, which avoids needless size messages.
void TDropDownEditButton::ApplyBounds() {
  if (Width() != FButtonWidth) TWinControl::SetBounds(Left(), Top(), FButtonWidth, Height());
  if (FButton) FButton->SetBounds(0, 0, FButtonWidth, Height());
}

// The width passed in is dropped, so layout code cannot change it; SetButtonWidth is the way to do
// that. During loading the inner button is not placed, and Loaded makes up for it.
void TDropDownEditButton::SetBounds(int ALeft, int ATop, int, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, FButtonWidth, AHeight);
  if (FButton && !ComponentState().Contains(csLoading)) FButton->SetBounds(0, 0, FButtonWidth, AHeight);
}

void TDropDownEditButton::Loaded() {
  TWinControl::Loaded();
  ApplyBounds();
}

void TDropDownEditButton::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The owner is left out of the notifications because it destroys this control along with itself.
  // For others the old registration is dropped before the new one is made.
  if (FFocusControl && FFocusControl != Owner()) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (FFocusControl && FFocusControl != Owner()) FFocusControl->FreeNotification(this);
}

void TDropDownEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
  // The size methods test FButton for null, so they keep working after the inner button has been
  // destroyed.
  if (Operation == opRemove && AComponent == FButton) FButton = nullptr;
}

void TDropDownEditButton::WndProc(TMessage& Message) {
  if (Message.Msg == WM_SIZE) {
    TWinControl::WndProc(Message);
    // ApplyBounds causes further size messages, so it runs only while a width differs. Once both
    // equal FButtonWidth the exchange stops.
    if (Width() != FButtonWidth || (FButton && FButton->Width() != FButtonWidth)) ApplyBounds();
    Message.Result = 0;
    return;
  }
  TWinControl::WndProc(Message);
}

}  // namespace DizDropDown
