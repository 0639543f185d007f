/*
 * Draws and runs push buttons that have no window of their own, and supplies a separate routine
 * for a plain beveled face. Mouse messages move a button's state between up, pressed and held;
 * each change invalidates it, and painting turns the state into a frame, a pixel offset and a
 * choice of glyph image. Buttons with the same nonzero group index under one parent share no group
 * object: they keep each other in step by a message broadcast through the parent. The glyph helper
 * caches the cut-up image strip, drops the cache when the bitmap or the image count changes, and
 * tells its button to repaint.
 */
#include "platform/vcl/Buttons.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Forms.h"

namespace {

// The right and bottom edges are outside, so a button 23 pixels wide accepts x from 0 to 22.
bool InRect(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// Goes through a string because AnsiUpperCase works on text; if the result has several characters,
// only the first is returned.
char32_t UpperChar(char32_t c) {
  std::string s;
  Utf8Append(s, c);
  s = AnsiUpperCase(s);
  size_t pos = 0;
  return Utf8Next(s, pos);
}

// The character after a single '&' of the caption ("&&" is a literal ampersand).
char32_t AcceleratorOf(const std::string& Caption) {
  size_t pos = 0;
  while (pos < Caption.size()) {
    char32_t c = Utf8Next(Caption, pos);
    // A trailing '&' marks nothing and is skipped. In "R&&D &Go" the pair is consumed as one
    // literal, and the later '&' yields 'G'. A result of 0 means the caption has no accelerator.
    if (c != U'&' || pos >= Caption.size()) continue;
    char32_t next = Utf8Next(Caption, pos);
    if (next != U'&') return next;
  }
  return 0;
}

// A brush of alternating button-face and highlight pixels (a held-down button's face).
HBRUSH PatternBrush() {
  // The pixels alternate by the parity of x + y: (0,0) is highlight, (1,0) is face. An even size
  // lets the pattern continue without a seam when tiled.
  HBITMAP bmp = CreateBitmap(8, 8, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bmp);
  COLORREF face = GetSysColor(COLOR_BTNFACE), light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(dc, x, y, ((x + y) & 1) ? face : light);
  // The bitmap has to be out of the device context before it serves for the brush and is deleted.
  // The caller owns the returned brush and must delete it, as Paint does.
  SelectObject(dc, old);
  DeleteDC(dc);
  HBRUSH brush = CreatePatternBrush(bmp);
  DeleteObject(bmp);
  return brush;
}

}  // namespace

// ---------------------------------------------------------------------------------------
TButtonGlyph::TButtonGlyph() {
  FOriginal = std::make_unique<TBitmap>();
  // The handler also catches edits made directly on the bitmap that Glyph() hands out, so the
  // cached pieces cannot outlive the picture they were cut from.
  FOriginal->OnChange = [this](TObject*) { GlyphChanged(); };
}

// FOriginal is destroyed after FImages, so a change reported during its destruction would reach a
// cache that is already gone.
TButtonGlyph::~TButtonGlyph() { FOriginal->OnChange = nullptr; }

// Takes over the contents of Value while FOriginal stays the same object, which keeps its change
// handler and pointers from Glyph() valid. Null empties the glyph but leaves the image count as it
// was.
void TButtonGlyph::SetGlyph(TBitmap* Value) {
  if (Value) FOriginal->Assign(Value);
  else FOriginal->SetSize(0, 0);
  // A strip of square images tells how many there are.
  if (Value && !Value->GetEmpty() && Value->GetHeight() > 0 && Value->GetWidth() % Value->GetHeight() == 0) {
    // A 64x16 strip gives 4 images. An 80x16 strip gives 5, which is out of range, and 24x16 does
    // not divide evenly; both keep the previous count. A count set before the glyph can therefore
    // be replaced here.
    int n = Value->GetWidth() / Value->GetHeight();
    if (n >= 1 && n <= 4) FNumGlyphs = n;
  }
  // The count may have changed after the bitmap's own notification, and the pieces depend on it,
  // so the cache is dropped once more.
  GlyphChanged();
}

void TButtonGlyph::SetNumGlyphs(TNumGlyphs Value) {
  // Keeping the count at 1 or more also protects the division in GlyphWidth.
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  GlyphChanged();
}

void TButtonGlyph::GlyphChanged() {
  FImages.reset();
  if (OnChange) OnChange(nullptr);
}

// The division drops any remainder: a strip 50 pixels wide with 4 images gives 12 each. A strip
// narrower than its count gives 0, and DrawGlyph then draws nothing.
int TButtonGlyph::GlyphWidth() const { return Empty() ? 0 : FOriginal->GetWidth() / FNumGlyphs; }
int TButtonGlyph::GlyphHeight() const { return Empty() ? 0 : FOriginal->GetHeight(); }

void TButtonGlyph::DrawGlyph(TCanvas* Canvas, const TPoint& Pos, TButtonState State) {
  if (Empty() || GlyphWidth() == 0) return;
  // The pieces are cut on the first draw after a change, so several property changes in a row cost
  // one rebuild.
  if (!FImages) {
    FImages = std::make_unique<TCustomImageList>(nullptr);
    FImages->SetWidth(GlyphWidth());
    FImages->SetHeight(GlyphHeight());
    FImages->AddMasked(FOriginal.get(), clDefault);
  }
  int index = 0;
  bool enabled = true;
  switch (State) {
    case bsUp: index = 0; break;
    case bsDisabled:
      // With a single image there is no disabled picture, so the up image is drawn with the
      // enabled flag off and the image list renders the disabled look.
      if (FNumGlyphs > 1) index = 1;
      else enabled = false;
      break;
    case bsDown: index = FNumGlyphs > 2 ? 2 : 0; break;
    case bsExclusive: index = FNumGlyphs > 3 ? 3 : 0; break;
  }
  if (index >= FImages->Count()) index = 0;
  FImages->Draw(Canvas, Pos.X, Pos.Y, index, enabled);
}

// Works in coordinates relative to Client: first centres both parts across the layout's direction,
// then resolves Margin and Spacing along it, and finally adds Client's origin and Offset. GlyphPos
// and TextBounds are both outputs; TextBounds also serves as the measuring rectangle.
void TButtonGlyph::CalcButtonLayout(TCanvas* Canvas, const TRect& Client, const TPoint& Offset,
                                    const std::string& Caption, TButtonLayout Layout, int Margin, int Spacing,
                                    TPoint& GlyphPos, TRect& TextBounds) {
  TPoint clientSize{Client.Right - Client.Left, Client.Bottom - Client.Top};
  TPoint glyphSize{GlyphWidth(), GlyphHeight()};
  TPoint textSize{0, 0};
  TextBounds = TRect{0, 0, clientSize.X, 0};
  if (!Caption.empty()) {
    std::string text = Caption;
    Canvas->TextRect(TextBounds, text, TTextFormat{tfCalcRect, tfSingleLine});
    textSize = TPoint{TextBounds.Right - TextBounds.Left, TextBounds.Bottom - TextBounds.Top};
  } else {
    TextBounds = TRect{0, 0, 0, 0};
  }
  if (Layout >= blGlyphLeftAdjusted) Layout = TButtonLayout(Layout - blGlyphLeftAdjusted);
  bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  if (horizontal) {
    // The added 1 rounds an odd gap up: a glyph 17 high in a client 22 high starts at 3, not 2.
    GlyphPos.Y = (clientSize.Y - glyphSize.Y + 1) / 2;
    TextBounds.Top = (clientSize.Y - textSize.Y + 1) / 2;
  } else {
    GlyphPos.X = (clientSize.X - glyphSize.X + 1) / 2;
    TextBounds.Left = (clientSize.X - textSize.X + 1) / 2;
  }
  // With only one part there is nothing to separate. This also clears a Spacing of -1, so a lone
  // glyph or caption with Margin -1 takes the plain centring branch below.
  if (textSize.X == 0 || glyphSize.X == 0) Spacing = 0;
  if (Margin == -1) {
    // Both automatic: the free space is split in three. In a width of 100 with a 16 pixel glyph
    // and 40 pixel text, 44 / 3 gives 14, so the glyph starts at 14 and the text at 44.
    if (Spacing == -1) {
      TPoint total{glyphSize.X + textSize.X, glyphSize.Y + textSize.Y};
      if (horizontal) Margin = (clientSize.X - total.X) / 3;
      else Margin = (clientSize.Y - total.Y) / 3;
      Spacing = Margin;
    } else {
      // Fixed spacing: glyph, gap and text are centred as one block. With the same sizes and
      // Spacing 4 the block is 60 wide, Margin becomes 20, and the text starts at 40.
      TPoint total{glyphSize.X + Spacing + textSize.X, glyphSize.Y + Spacing + textSize.Y};
      if (horizontal) Margin = (clientSize.X - total.X + 1) / 2;
      else Margin = (clientSize.Y - total.Y + 1) / 2;
    }
  } else if (Spacing == -1) {
    // Fixed margin: the text is centred in what the glyph leaves over. With Margin 10, 74 pixels
    // remain, Spacing becomes 17, and the text runs from 43 to 83.
    TPoint total{clientSize.X - (Margin + glyphSize.X), clientSize.Y - (Margin + glyphSize.Y)};
    if (horizontal) Spacing = (total.X - textSize.X) / 2;
    else Spacing = (total.Y - textSize.Y) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      GlyphPos.X = Margin;
      TextBounds.Left = GlyphPos.X + glyphSize.X + Spacing;
      break;
    case blGlyphRight:
      GlyphPos.X = clientSize.X - Margin - glyphSize.X;
      TextBounds.Left = GlyphPos.X - Spacing - textSize.X;
      break;
    case blGlyphTop:
      GlyphPos.Y = Margin;
      TextBounds.Top = GlyphPos.Y + glyphSize.Y + Spacing;
      break;
    case blGlyphBottom:
      GlyphPos.Y = clientSize.Y - Margin - glyphSize.Y;
      TextBounds.Top = GlyphPos.Y - Spacing - textSize.Y;
      break;
    default: break;
  }
  GlyphPos.X += Client.Left + Offset.X;
  GlyphPos.Y += Client.Top + Offset.Y;
  int left = TextBounds.Left + Client.Left + Offset.X;
  int top = TextBounds.Top + Client.Top + Offset.Y;
  // Rebuilt from the measured text size, because the steps above moved only Left or Top and left
  // the other edges behind.
  TextBounds = TRect{left, top, left + textSize.X, top + textSize.Y};
}

TRect TButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, const TPoint& Offset, const std::string& Caption,
                         TButtonLayout Layout, int Margin, int Spacing, TButtonState State, bool Transparent) {
  (void)Transparent;
  TPoint glyphPos;
  TRect textBounds;
  CalcButtonLayout(Canvas, Client, Offset, Caption, Layout, Margin, Spacing, glyphPos, textBounds);
  DrawGlyph(Canvas, glyphPos, State);
  if (!Caption.empty()) {
    // A clear brush keeps the text from painting a box over the face and glyph. The canvas is left
    // with this brush style and, for a disabled button, a changed font colour.
    Canvas->Brush()->SetStyle(bsClear);
    TTextFormat format{tfCenter, tfVerticalCenter, tfSingleLine};
    std::string text = Caption;
    if (State == bsDisabled) {
      // Disabled text looks engraved: a highlight copy one pixel down and right, then the shadow
      // copy over it. The order matters, since the second covers the first.
      TRect r{textBounds.Left + 1, textBounds.Top + 1, textBounds.Right + 1, textBounds.Bottom + 1};
      Canvas->Font()->SetColor(clBtnHighlight);
      Canvas->TextRect(r, text, format);
      text = Caption;
      r = textBounds;
      Canvas->Font()->SetColor(clBtnShadow);
      Canvas->TextRect(r, text, format);
    } else {
      TRect r = textBounds;
      Canvas->TextRect(r, text, format);
    }
  }
  return textBounds;
}

// ---------------------------------------------------------------------------------------
static const TEnumInfo* ButtonLayoutNames =
    RegisterEnum("TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"});

void TSpeedButton::Publish(TClassBuilder<TSpeedButton>& P) {
  // The last argument of each entry but Glyph repeats the value a new button starts with, so a
  // changed initial value has to be changed in both places.
  P.Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp, false)
      .Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex, 0)
      .Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown, false)
      .Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat, false)
      .Object("Glyph", &TSpeedButton::Glyph, &TSpeedButton::SetGlyph)
      .Enum("Layout", ButtonLayoutNames, &TSpeedButton::Layout, &TSpeedButton::SetLayout, blGlyphLeft)
      .Int("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin, -1)
      .Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1)
      .Int("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing, 4)
      .Bool("Transparent", &TSpeedButton::Transparent, &TSpeedButton::SetTransparent, true);
}

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FWidth = 23;
  FHeight = 22;
  // csOpaque is left out to match FTransparent, which starts true; SetTransparent keeps the two
  // opposite from then on.
  FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks};
  FColor = clBtnFace;
  FGlyph = std::make_unique<TButtonGlyph>();
  FGlyph->OnChange = [this](TObject* s) { GlyphChanged(s); };
}

// The handler captures this button, so it is removed before the button's parts are torn down.
TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->SetGlyph(Value);
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  FGlyph->SetNumGlyphs(Value);
  Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  Value = std::min(Value, kMaxCoordinate);
  // -1 is the lowest accepted value and means automatic; anything below it is ignored, while large
  // values are capped.
  if (Value < -1 || FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value) FControlStyle -= csOpaque;
  else FControlStyle += csOpaque;
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  // A button that is already down releases the held button of the group it joins.
  UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  // The broadcast makes the rest of the group copy the new setting, so it need be set on only one
  // button.
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  // Without a group a button cannot stay down, so a request for true becomes false.
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // The last button of a group stays down unless the group allows all up.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  if (Value) {
    if (FState == bsUp) Invalidate();
    FState = bsExclusive;
  } else {
    FState = bsUp;
    Repaint();
  }
  // Only going down is announced; a release needs no answer from the others.
  if (Value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
  // Without a parent there is no one to tell, so a button gets in step with its group only by a
  // later change.
  if (FGroupIndex == 0 || !FParent) return;
  TMessage m;
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = WPARAM(FGroupIndex);
  // The receiver reads this back as a TObject pointer and uses it to recognise the sender, which
  // gets its own broadcast too.
  m.LParam = LPARAM(this);
  FParent->Broadcast(m);
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::UpdateTracking() {
  if (!FFlat || !Enabled()) return;
  POINT p;
  // Asks for the real cursor position, because a click handler may have moved the button or the
  // pointer since the last mouse message.
  GetCursorPos(&p);
  TPoint local = ScreenToClient(ToTPoint(p));
  bool inside = InRect(ClientRect(), local.X, local.Y);
  if (inside != FMouseInControl) {
    FMouseInControl = inside;
    Invalidate();
  }
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    // A held button keeps its bsExclusive look while pressed; only the drag is recorded.
    if (!FDown) {
      FState = bsDown;
      Invalidate();
    }
    FDragging = true;
  }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // Dragging off a pressed button shows it up again and dragging back presses it, so the user can
  // cancel by releasing outside.
  TButtonState newState = FDown ? bsExclusive : bsUp;
  if (InRect(ClientRect(), X, Y)) newState = FDown ? bsExclusive : bsDown;
  if (newState != FState) {
    FState = newState;
    Invalidate();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging) return;
  FDragging = false;
  bool doClick = InRect(ClientRect(), X, Y);
  if (FGroupIndex == 0) {
    FState = bsUp;
    FMouseInControl = false;
    Invalidate();
  } else if (doClick) {
    // SetDown may refuse to release the button when the group does not allow all up, so FDown is
    // read again afterwards.
    SetDown(!FDown);
    if (FDown) Repaint();
    // A button that could not go up (last of its group) is drawn held again.
    if (FDown && FState != bsExclusive) {
      FState = bsExclusive;
      Invalidate();
    }
  } else {
    if (FDown) FState = bsExclusive;
    Repaint();
  }
  // Runs after the state has settled, so an OnClick handler already sees the new Down value.
  if (doClick) Click();
  UpdateTracking();
}

void TSpeedButton::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDBLCLK:
      // A double click on a button held down by its group is a double click; elsewhere
      // it is a second press.
      if (!FDown) Message.Msg = WM_LBUTTONDOWN;
      break;
    case CM_BUTTONPRESSED: {
      if (int(Message.WParam) != FGroupIndex) return;
      // Other kinds of buttons of the parent broadcast the same message.
      auto* sender = dynamic_cast<TSpeedButton*>(reinterpret_cast<TObject*>(Message.LParam));
      if (!sender || sender == this) return;
      if (sender->Down() && FDown) {
        // Sets the fields directly because SetDown would refuse the release while AllowAllUp is
        // false.
        FDown = false;
        FState = bsUp;
        Invalidate();
      }
      // Copied without the setter, which would broadcast again.
      FAllowAllUp = sender->AllowAllUp();
      return;
    }
    case CM_DIALOGCHAR: {
      char32_t accel = AcceleratorOf(Caption());
      if (accel && UpperChar(accel) == UpperChar(char32_t(Message.WParam)) && Enabled() && Visible() && FParent &&
          FParent->Showing()) {
        // The accelerator runs the click alone and leaves Down as it was. Result 1 reports the
        // character as handled.
        Click();
        Message.Result = 1;
        return;
      }
      break;
    }
    case CM_ENABLEDCHANGED:
      // Only disabling sets the state here; Paint restores up or held once the button is enabled
      // again.
      if (!Enabled()) {
        FMouseInControl = false;
        FState = bsDisabled;
      }
      Invalidate();
      return;
    case CM_MOUSEENTER:
      TGraphicControl::WndProc(Message);
      if (Enabled()) {
        FMouseInControl = true;
        if (FFlat) Invalidate();
      }
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::WndProc(Message);
      if (FMouseInControl) {
        FMouseInControl = false;
        if (FFlat && Enabled() && !FDragging) Invalidate();
      }
      return;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      Invalidate();
      return;
    case CM_SYSCOLORCHANGE:
      FGlyph->SetNumGlyphs(FGlyph->NumGlyphs());
      Invalidate();
      return;
    default: break;
  }
  TGraphicControl::WndProc(Message);
}

void TSpeedButton::Paint() {
  if (!Enabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  TCanvas* c = Canvas();
  c->SetFont(Font());
  RECT paintRect{0, 0, Width(), Height()};
  bool pressed = FState == bsDown || FState == bsExclusive;
  HTHEME theme = nullptr;
  // The button has no window, so the theme is opened for the parent's handle. Without a theme the
  // classic drawing below is used.
  if (IsThemeActive() && FParent && FParent->HandleAllocated())
    theme = OpenThemeData(FParent->Handle(), FFlat ? "toolbar" : "button");
  if (theme) {
    int part = FFlat ? TP_BUTTON : BP_PUSHBUTTON;
    int state;
    if (FFlat) {
      if (FState == bsDisabled) state = TS_DISABLED;
      else if (FState == bsDown) state = TS_PRESSED;
      else if (FState == bsExclusive) state = FMouseInControl ? TS_HOTCHECKED : TS_CHECKED;
      else state = FMouseInControl ? TS_HOT : TS_NORMAL;
      if (!FTransparent || state != TS_NORMAL) {
        if (!FTransparent) {
          // The fill comes before the themed part, which it would otherwise cover.
          c->Brush()->SetColor(Color());
          c->Brush()->SetStyle(bsSolid);
          c->FillRect(ToTRect(paintRect));
        }
      }
    } else {
      if (FState == bsDisabled) state = PBS_DISABLED;
      else if (pressed) state = PBS_PRESSED;
      else state = FMouseInControl ? PBS_HOT : PBS_NORMAL;
    }
    // A flat button at rest gets no themed background, which leaves the parent or the fill above
    // visible.
    if (!FFlat || state != TS_NORMAL) DrawThemeBackground(theme, c->GetHandle(), part, state, &paintRect, nullptr);
    RECT content = paintRect;
    GetThemeBackgroundContentRect(theme, c->GetHandle(), part, state, &paintRect, &content);
    // From here on the handle is closed, and theme serves only as a flag that the themed look was
    // used.
    CloseThemeData(theme);
    paintRect = content;
  } else if (!FFlat) {
    // DFCS_ADJUSTRECT shrinks paintRect to the inside of the frame, so the glyph and caption are
    // laid out within it.
    UINT flags = DFCS_BUTTONPUSH | DFCS_ADJUSTRECT;
    if (pressed) flags |= DFCS_PUSHED;
    DrawFrameControl(c->GetHandle(), &paintRect, DFC_BUTTON, flags);
  } else {
    if (pressed || (FMouseInControl && FState != bsDisabled) || FComponentState.Contains(csDesigning)) {
      DrawEdge(c->GetHandle(), &paintRect, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER,
               (FTransparent ? 0u : UINT(BF_MIDDLE)) | BF_RECT);
    } else if (!FTransparent) {
      c->Brush()->SetColor(Color());
      c->Brush()->SetStyle(bsSolid);
      c->FillRect(ToTRect(paintRect));
    }
    paintRect.left += 1;
    paintRect.top += 1;
    paintRect.right -= 1;
    paintRect.bottom -= 1;
  }
  TPoint offset{0, 0};
  if (pressed) {
    // The dither marks a held button in the classic look only; a flat one drops it while the mouse
    // is over it.
    if (FState == bsExclusive && !theme && (!FFlat || !FMouseInControl)) {
      HBRUSH brush = PatternBrush();
      FillRect(c->GetHandle(), &paintRect, brush);
      DeleteObject(brush);
    }
    offset = TPoint{1, 1};
  }
  c->Font()->SetColor(Font()->GetColor());
  FGlyph->Draw(c, ToTRect(paintRect), offset, Caption(), FLayout, FMargin, FSpacing, FState, FTransparent);
}


// Leaves the canvas pen and brush changed. For a 75x25 client with focus and a bevel of 2, the
// frame takes one pixel and the bevel two, so the result is 3,3 to 72,22. When down, BevelWidth is
// not used and the shadow frame takes one pixel.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth, TButtonStyle Style,
                     bool IsRounded, bool IsDown, bool IsFocused) {
  TRect r = Client;
  if (r.Right <= r.Left || r.Bottom <= r.Top) return r;
  TCanvas& c = *Canvas;
  c.Pen()->SetWidth(1);
  c.Pen()->SetStyle(psSolid);
  c.Brush()->SetStyle(bsSolid);
  if (IsFocused || IsRounded || Style == bsWin31) {
    c.Pen()->SetColor(clWindowFrame);
    // The frame is drawn with a clear brush, so its interior stays untouched; the solid style is
    // put back before the face is filled.
    c.Brush()->SetStyle(bsClear);
    c.Rectangle(r);
    if (Style == bsWin31 && IsRounded) {
      // The frame's corner pixels belong to the background.
      c.SetPixel(r.Left, r.Top, clBtnFace);
      c.SetPixel(r.Right - 1, r.Top, clBtnFace);
      c.SetPixel(r.Left, r.Bottom - 1, clBtnFace);
      c.SetPixel(r.Right - 1, r.Bottom - 1, clBtnFace);
    }
    c.Brush()->SetStyle(bsSolid);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  if (IsDown) {
    c.Pen()->SetColor(clBtnShadow);
    c.Brush()->SetColor(clBtnFace);
    c.Rectangle(r);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  } else {
    c.Brush()->SetColor(clBtnFace);
    c.FillRect(r);
    // Stops early once a side is down to one pixel, so a wide bevel cannot turn a small rectangle
    // inside out.
    for (int i = 0; i < BevelWidth && r.Right - r.Left > 1 && r.Bottom - r.Top > 1; ++i) {
      c.Pen()->SetColor(clBtnHighlight);
      c.MoveTo(r.Left, r.Bottom - 1);
      c.LineTo(r.Left, r.Top);
      c.LineTo(r.Right - 1, r.Top);
      c.Pen()->SetColor(clBtnShadow);
      c.LineTo(r.Right - 1, r.Bottom - 1);
      // LineTo leaves out its end point, so the line aims one pixel past the left edge to cover
      // the corner.
      c.LineTo(r.Left - 1, r.Bottom - 1);
      r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
  }
  return r;
}
