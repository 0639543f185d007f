#include "ControlsTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/win/WinInternal.h"

namespace {

class TTestPanel : public TCustomControl {
  LORM_CLASS(TTestPanel, TCustomControl)
public:
  explicit TTestPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle += csAcceptsControls;
    SetBounds(0, 0, 100, 50);
  }
};

// A control that counts the parent colour changes it is told of; OnParentColor runs on each.
class TColorWatcher : public TGraphicControl {
  LORM_CLASS(TColorWatcher, TGraphicControl)
public:
  explicit TColorWatcher(TComponent* AOwner) : TGraphicControl(AOwner) {}
  int Told = 0;
  std::function<void()> OnParentColor;

protected:
  void WndProc(TMessage& Message) override {
    if (Message.Msg == CM_PARENTCOLORCHANGED) {
      ++Told;
      if (OnParentColor) OnParentColor();
    }
    TGraphicControl::WndProc(Message);
  }
};

class TTestShape : public TGraphicControl {
  LORM_CLASS(TTestShape, TGraphicControl)
public:
  explicit TTestShape(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 20, 20); }
  TColor Fill = clBlue;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    Canvas()->Brush()->SetColor(Fill);
    Canvas()->FillRect(TRect{0, 0, Width(), Height()});
  }
};

class Controls : public VclTest {
protected:
  TForm* MakeForm(int w = 400, int h = 300) {
    auto* f = new TForm(nullptr);
    f->SetBounds(100, 100, w, h);
    return f;
  }
};

// A control without a window takes its client area from the styles its window will have;
// asking for it leaves the window that is made afterwards its caption, class and cursor.
// Forms of each border style and a panel inside one, with a long class name and caption.
class TClientRectProbePanelWithALongName : public TCustomControl {
  LORM_CLASS(TClientRectProbePanelWithALongName, TCustomControl)
public:
  explicit TClientRectProbePanelWithALongName(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle += csAcceptsControls;
  }

protected:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    Params.Style |= WS_BORDER | WS_VSCROLL;
  }
};

TEST_F(Controls, ClientRectWithoutAWindowMatchesTheWindowAndLeavesItsTexts) {
  const std::string caption = "A caption longer than a short string keeps";
  for (TFormBorderStyle border : {bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin}) {
    SCOPED_TRACE(int(border));
    TForm* form = MakeForm(320, 240);
    form->SetBorderStyle(border);
    form->SetCaption(caption);
    auto* panel = new TClientRectProbePanelWithALongName(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 120, 90);
    panel->SetText(caption);
    ASSERT_FALSE(form->HandleAllocated());
    ASSERT_FALSE(panel->HandleAllocated());
    const TRect formBefore = form->ClientRect(), panelBefore = panel->ClientRect();
    form->Show();
    ASSERT_TRUE(panel->HandleAllocated());
    EXPECT_EQ(form->ClientRect(), formBefore);
    EXPECT_EQ(panel->ClientRect(), panelBefore);
    EXPECT_LT(panelBefore.Right, 120 - 2);  // the frame and the scroll bar are taken off
    char text[128] = {};
    GetWindowText(form->Handle(), text, int(sizeof text));
    EXPECT_EQ(std::string(text), caption);
    GetWindowText(panel->Handle(), text, int(sizeof text));
    EXPECT_EQ(std::string(text), caption);
    GetClassName(panel->Handle(), text, int(sizeof text));
    EXPECT_EQ(std::string(text), "TClientRectProbePanelWithALongName");
    EXPECT_EQ(HCURSOR(GetClassLongPtr(panel->Handle(), GCLP_HCURSOR)), LoadCursor(nullptr, IDC_ARROW));
    delete form;
  }
}

TEST_F(Controls, WindowsAreCreatedOnDemandAndFollowTheControls) {
  TForm* form = MakeForm();
  auto* panel = new TTestPanel(form);
  panel->SetParent(form);
  auto* button = new TTestButton(form);
  button->SetParent(panel);
  EXPECT_FALSE(form->HandleAllocated());
  EXPECT_FALSE(button->HandleAllocated());
  form->Show();
  ASSERT_TRUE(button->HandleAllocated());
  EXPECT_EQ(GetParent(button->Handle()), panel->Handle());
  EXPECT_TRUE(IsWindowVisible(button->Handle()));
  EXPECT_EQ(FindControl(button->Handle()), button);
  button->SetBounds(5, 6, 50, 20);
  RECT r;
  GetWindowRect(button->Handle(), &r);
  POINT origin{0, 0};
  ClientToScreen(panel->Handle(), &origin);
  EXPECT_EQ(r.left - origin.x, 5);
  EXPECT_EQ(r.top - origin.y, 6);
  EXPECT_EQ(r.right - r.left, 50);
  button->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(button->Handle()));
  HWND h = button->Handle();
  delete form;  // frees the panel and the button with their windows
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(FindControl(h), nullptr);
}

TEST_F(Controls, AlignPlacesSiblingsAndAnchorsKeepDistances) {
  TForm* form = MakeForm();
  form->SetClientSize(300, 200);
  auto make = [&](TAlign a, int w, int h) {
    auto* p = new TTestPanel(form);
    p->SetBounds(0, 0, w, h);
    p->SetParent(form);
    p->SetAlign(a);
    return p;
  };
  auto* top = make(alTop, 10, 30);
  auto* bottom = make(alBottom, 10, 20);
  auto* left = make(alLeft, 50, 10);
  auto* client = make(alClient, 10, 10);
  auto* anchored = new TTestButton(form);
  anchored->SetParent(form);
  anchored->SetBounds(200, 100, 40, 20);
  anchored->SetAnchors(TAnchors{akRight, akBottom});
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 300, 30}));
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 180, 300, 200}));
  EXPECT_EQ(left->BoundsRect(), (TRect{0, 30, 50, 180}));
  EXPECT_EQ(client->BoundsRect(), (TRect{50, 30, 300, 180}));
  form->Show();
  form->SetClientSize(400, 250);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 400, 30}));
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 230, 400, 250}));
  EXPECT_EQ(client->BoundsRect(), (TRect{50, 30, 400, 230}));
  EXPECT_EQ(anchored->BoundsRect(), (TRect{300, 150, 340, 170}));
  // Hiding an aligned control gives its space to the others.
  top->SetVisible(false);
  EXPECT_EQ(left->BoundsRect(), (TRect{0, 0, 50, 230}));
}

TEST_F(Controls, ConstraintsLimitTheSize) {
  TForm* form = MakeForm();
  auto* b = new TTestButton(form);
  b->SetParent(form);
  b->Constraints()->SetMinWidth(30);
  b->Constraints()->SetMaxHeight(40);
  b->SetBounds(0, 0, 10, 100);
  EXPECT_EQ(b->Width(), 30);
  EXPECT_EQ(b->Height(), 40);
  b->Constraints()->SetMaxWidth(20);  // below the minimum: the minimum follows
  EXPECT_EQ(b->Constraints()->MinWidth(), 20);
  EXPECT_EQ(b->Width(), 20);
  delete form;
}

TEST_F(Controls, ParentFontAndColorFlowToChildrenUntilTheyHaveTheirOwn) {
  TForm* form = MakeForm();
  auto* a = new TTestPanel(form);
  a->SetParent(form);
  auto* b = new TTestButton(form);
  b->SetParent(a);
  int fontChanges = 0;
  form->Font()->SetName("Arial");
  form->Font()->SetSize(12);
  EXPECT_EQ(b->Font()->GetName(), "Arial");
  EXPECT_TRUE(b->ParentFont());
  b->Font()->SetStyle(TFontStyles{fsBold});
  EXPECT_FALSE(b->ParentFont());
  form->Font()->SetName("Tahoma");
  EXPECT_EQ(a->Font()->GetName(), "Tahoma");
  EXPECT_EQ(b->Font()->GetName(), "Arial");
  form->SetColor(clRed);
  EXPECT_EQ(a->Color(), clRed);
  EXPECT_TRUE(a->ParentColor());
  a->SetColor(clLime);
  EXPECT_FALSE(a->ParentColor());
  EXPECT_EQ(b->Color(), clLime);
  (void)fontChanges;
  delete form;
}

TEST_F(Controls, ClicksReachWindowedAndGraphicControls) {
  TForm* form = MakeForm();
  auto* button = new TTestButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 80, 30);
  auto* shape = new TTestShape(form);
  shape->SetParent(form);
  shape->SetBounds(150, 10, 40, 40);
  int shapeClicks = 0;
  std::vector<std::string> events;
  shape->OnClick = [&](TObject*) { ++shapeClicks; };
  shape->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
    events.push_back("down " + std::to_string(x) + "," + std::to_string(y) + (s.Contains(ssShift) ? " shift" : ""));
  };
  form->Show();
  Click(button, 5, 5);
  EXPECT_EQ(button->Clicks, 1);
  InputKey(VK_SHIFT, true);
  Click(shape, 7, 8);
  InputKey(VK_SHIFT, false);
  Pump();
  EXPECT_EQ(shapeClicks, 1);
  EXPECT_EQ(events, std::vector<std::string>{"down 7,8 shift"});
  // Pressed on the button, released elsewhere: no click.
  POINT a = ScreenOf(button, 5, 5), b = ScreenOf(button, 200, 200);
  InputMouseMove(a);
  InputMouseButton(TInputButton::Left, true, a);
  InputMouseMove(b);
  InputMouseButton(TInputButton::Left, false, b);
  Pump();
  EXPECT_EQ(button->Clicks, 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Controls, CustomAndGraphicControlsPaintWithTheirCanvas) {
  TForm* form = MakeForm();
  form->SetColor(clWhite);
  auto* button = new TTestButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 80, 30);
  auto* shape = new TTestShape(form);
  shape->SetParent(form);
  shape->SetBounds(150, 10, 40, 40);
  form->Show();
  EXPECT_EQ(Pixel(button, 40, 15), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(shape, 20, 20), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(form, 120, 100), RGB(255, 255, 255));
  shape->Fill = clLime;
  shape->Invalidate();
  EXPECT_EQ(Pixel(shape, 1, 1), RGB(0, 255, 0));
  shape->SetLeft(200);
  EXPECT_EQ(Pixel(form, 155, 15), RGB(255, 255, 255));
  EXPECT_EQ(Pixel(form, 205, 15), RGB(0, 255, 0));
}

TEST_F(Controls, MouseEnterAndLeaveFollowThePointer) {
  TForm* form = MakeForm();
  auto* a = new TTestButton(form);
  a->SetParent(form);
  a->SetBounds(10, 10, 50, 20);
  auto* shape = new TTestShape(form);
  shape->SetParent(form);
  shape->SetBounds(100, 10, 20, 20);
  std::vector<std::string> log;
  a->OnMouseEnter = [&](TObject*) { log.push_back("enter a"); };
  a->OnMouseLeave = [&](TObject*) { log.push_back("leave a"); };
  shape->OnMouseEnter = [&](TObject*) { log.push_back("enter shape"); };
  shape->OnMouseLeave = [&](TObject*) { log.push_back("leave shape"); };
  form->Show();
  MoveTo(a, 5, 5);
  MoveTo(a, 6, 6);
  MoveTo(shape, 5, 5);
  MoveTo(form, 300, 200);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "leave a", "enter shape", "leave shape"}));
}

TEST_F(Controls, WindowProcCanBeReplacedAndChained) {
  TForm* form = MakeForm();
  auto* b = new TTestButton(form);
  b->SetParent(form);
  std::vector<UINT> seen;
  auto old = b->WindowProc;
  b->WindowProc = [&, b](TMessage& m) {
    if (m.Msg == CM_MOUSEENTER) seen.push_back(m.Msg);
    if (m.Msg == WM_USER + 7) {
      m.Result = 77;
      return;
    }
    b->WndProc(m);
  };
  EXPECT_EQ(b->Perform(WM_USER + 7), 77);
  b->Perform(CM_MOUSEENTER);
  EXPECT_EQ(seen, std::vector<UINT>{CM_MOUSEENTER});
  b->WindowProc = old;
  EXPECT_EQ(b->Perform(WM_USER + 7), 0);
  delete form;
}

TEST_F(Controls, FocusingAHiddenOrDisabledControlRaises) {
  TForm* form = MakeForm();
  auto* e = new TTestEdit(form);
  e->SetParent(form);
  form->Show();
  e->SetEnabled(false);
  EXPECT_FALSE(e->CanFocus());
  EXPECT_THROW(e->SetFocus(), EInvalidOperation);
  auto* orphan = new TTestEdit(nullptr);
  EXPECT_THROW(orphan->SetFocus(), EInvalidOperation);
  delete orphan;
}

TEST_F(Controls, TextOfWindowedControlsLivesInTheirWindow) {
  TForm* form = MakeForm();
  auto* b = new TTestButton(form);
  b->SetParent(form);
  int changes = 0;
  b->WindowProc = [&, b](TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED) ++changes;
    b->WndProc(m);
  };
  b->SetCaption("До");
  form->Show();
  EXPECT_EQ(GetWindowTextStr(b->Handle()), "До");
  b->SetCaption("После");
  b->SetCaption("После");
  EXPECT_EQ(GetWindowTextStr(b->Handle()), "После");
  EXPECT_EQ(b->Text(), "После");
  EXPECT_EQ(changes, 2);
  auto* shape = new TTestShape(form);
  shape->SetParent(form);
  shape->SetCaption("graphic");
  EXPECT_EQ(shape->Caption(), "graphic");
  EXPECT_EQ(shape->GetTextLen(), 7);
}

TEST_F(Controls, FreeingAWindowedChildTakesItOutOfTabOrderAndFocus) {
  TForm* form = MakeForm();
  auto* a = new TTestEdit(form);
  a->SetParent(form);
  auto* b = new TTestEdit(form);
  b->SetParent(form);
  auto* c = new TTestEdit(form);
  c->SetParent(form);
  form->Show();
  b->SetFocus();
  delete b;
  EXPECT_EQ(form->ControlCount(), 2);
  EXPECT_EQ(c->TabOrder(), 1);
  EXPECT_NE(form->ActiveControl(), static_cast<TWinControl*>(b));
  a->SetFocus();
  Press(VK_TAB);
  EXPECT_TRUE(c->Focused());
  Press(VK_TAB);
  EXPECT_TRUE(a->Focused());
}

TEST_F(Controls, ScrollingControlShowsScrollBarsForContentBeyondItsClientArea) {
  TForm* form = MakeForm(300, 200);
  form->SetClientSize(300, 200);
  auto* far = new TTestButton(form);
  far->SetParent(form);
  far->SetBounds(10, 400, 50, 20);
  form->Show();
  EXPECT_EQ(form->VertScrollBar()->Range(), 420);
  EXPECT_TRUE(form->VertScrollBar()->IsScrollBarVisible());
  EXPECT_TRUE(GetWindowLong(form->Handle(), GWL_STYLE) & WS_VSCROLL);
  form->VertScrollBar()->SetPosition(150);
  EXPECT_EQ(far->Top(), 250);
  EXPECT_EQ(form->VertScrollBar()->Position(), 150);
  // The scroll bar's own messages scroll too; the position stays in range.
  form->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(form->VertScrollBar()->Position(), form->VertScrollBar()->Range() - form->ClientHeight());
  form->VertScrollBar()->SetPosition(0);
  EXPECT_EQ(far->Top(), 400);
}

TEST_F(Controls, DoubleBufferedControlsPaintTheSame) {
  TForm* form = MakeForm();
  auto* b = new TTestButton(form);
  b->SetParent(form);
  b->SetBounds(10, 10, 60, 30);
  b->SetDoubleBuffered(true);
  b->FaceColor = clGreen;
  form->Show();
  EXPECT_EQ(Pixel(b, 30, 15), RGB(0, 128, 0));
}

// A double-buffered control whose paint may leave parts of its area undrawn: it may skip
// the background, fill a band, and draw text with a clear brush. It notes the surface it drew
// into, and runs `MidPaint` (if any) between the band and the text.
class TPartPainter : public TCustomControl {
  LORM_CLASS(TPartPainter, TCustomControl)
public:
  explicit TPartPainter(TComponent* AOwner) : TCustomControl(AOwner) { SetDoubleBuffered(true); }
  bool SkipErase = false;
  TColor Band = clNone;  // clNone: no band
  std::string Text;
  std::function<void()> MidPaint;
  const unsigned char* DrawnPixels = nullptr;  // the memory of the surface last painted
  SIZE DrawnSize{0, 0};                        // that surface's size
  RECT DrawnClip{};                            // the clip box the paint saw

  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_ERASEBKGND && SkipErase) {
      Message.Result = 1;
      return;
    }
    TCustomControl::WndProc(Message);
  }

protected:
  void Paint() override {
    HDC dc = Canvas()->GetHandle();
    DCDrawingTarget t;
    if (GetDCDrawingTarget(dc, &t)) {
      DrawnPixels = cairo_image_surface_get_data(t.surface);
      DrawnSize = SIZE{cairo_image_surface_get_width(t.surface), cairo_image_surface_get_height(t.surface)};
    }
    if (t.clip) DeleteObject(t.clip);
    GetClipBox(dc, &DrawnClip);
    if (Band != clNone) {
      Canvas()->Brush()->SetColor(Band);
      Canvas()->FillRect(TRect{0, 4, Width(), 14});
    }
    if (MidPaint) MidPaint();
    Canvas()->Brush()->SetStyle(bsClear);
    Canvas()->Font()->SetColor(clWhite);
    Canvas()->TextOut(2, 2, Text);
  }
};

// The bytes (all four of each pixel) of a control's area on its form's window, after
// painting what is pending.
std::vector<uint32_t> WindowBytes(TControl* c) {
  UpdateAllWindows();
  TCustomForm* form = GetParentForm(c);
  auto* s = reinterpret_cast<cairo_surface_t*>(GetWindowSurface(form->Handle()));
  std::vector<uint32_t> out;
  if (!s) return out;
  cairo_surface_flush(s);
  RECT wr;
  GetWindowRect(form->Handle(), &wr);
  TPoint p = c->ClientToScreen(TPoint{0, 0});
  for (int y = 0; y < c->Height(); ++y)
    for (int x = 0; x < c->Width(); ++x) {
      uint32_t v;
      std::memcpy(&v,
                  cairo_image_surface_get_data(s) + (p.Y - wr.top + y) * cairo_image_surface_get_stride(s) +
                      (p.X - wr.left + x) * 4,
                  4);
      out.push_back(v);
    }
  return out;
}

// The bytes of a control painted into a new bitmap of its size.
std::vector<uint32_t> FreshBitmapBytes(TWinControl* c) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(nullptr, c->Width(), c->Height());
  HGDIOBJ old = SelectObject(mem, bmp);
  c->PaintTo(mem, 0, 0);
  SelectObject(mem, old);
  cairo_surface_t* s = GetBitmapSurface(bmp);
  cairo_surface_flush(s);
  std::vector<uint32_t> out;
  for (int y = 0; y < c->Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                        y * cairo_image_surface_get_stride(s));
    out.insert(out.end(), row, row + c->Width());
  }
  DeleteObject(bmp);
  DeleteDC(mem);
  return out;
}

// What a double-buffered paint of the control showed against a paint into a new bitmap.
void ExpectFreshBitmapBytes(TPartPainter* c) {
  const std::vector<uint32_t> got = WindowBytes(c);
  // The surface the paint drew into was the control's size, with nothing beyond it to reach.
  EXPECT_EQ(c->DrawnSize.cx, c->Width());
  EXPECT_EQ(c->DrawnSize.cy, c->Height());
  EXPECT_EQ(c->DrawnClip.right, c->Width());
  EXPECT_EQ(c->DrawnClip.bottom, c->Height());
  const unsigned char* pixels = c->DrawnPixels;
  const std::vector<uint32_t> want = FreshBitmapBytes(c);
  c->DrawnPixels = pixels;  // the notes stay those of the double-buffered paint
  ASSERT_EQ(got.size(), size_t(c->Width()) * c->Height());
  EXPECT_TRUE(got == want);
}

TEST_F(Controls, DoubleBufferedRepaintsLeaveTheBytesOfAFreshBitmap) {
  struct TLook {
    const char* Name;
    bool SkipErase;
    TColor Band;
    std::string Text;
    TColor Color;
    int Width, Height;
  };
  // Each look is painted over the one before it (sizes change on the way), each time after a
  // control of another size painted, and must show the bytes of a paint into a new bitmap.
  const TLook looks[] = {
      {"filled, long text", false, clRed, "A long line of text", clGreen, 150, 20},
      {"no background, short text", true, clNone, "ab", clGreen, 150, 20},
      {"band only", true, clBlue, "", clGreen, 150, 20},
      {"background again", false, clNone, "xyz", clYellow, 150, 20},
      {"larger", true, clNone, "big", clGreen, 180, 40},
      {"smaller", true, clRed, "s", clGreen, 60, 12},
      {"narrow and tall", true, clNone, "t", clGreen, 20, 90},
      {"empty", true, clNone, "", clGreen, 1, 1},
  };
  TForm* form = MakeForm(400, 300);
  auto* c = new TPartPainter(form);
  c->SetParent(form);
  c->SetBounds(10, 10, 150, 20);
  auto* other = new TPartPainter(form);
  other->SetParent(form);
  other->SetBounds(200, 10, 170, 120);
  other->Band = clFuchsia;
  other->Text = "The other window, wider and taller";
  form->Show();
  UpdateAllWindows();
  for (const TLook& look : looks) {
    SCOPED_TRACE(look.Name);
    other->Invalidate();
    ExpectFreshBitmapBytes(other);
    c->SkipErase = look.SkipErase;
    c->Band = look.Band;
    c->Text = look.Text;
    c->SetColor(look.Color);
    c->SetBounds(c->Left(), c->Top(), look.Width, look.Height);
    c->Invalidate();
    ExpectFreshBitmapBytes(c);
  }
}

TEST_F(Controls, DoubleBufferedWindowsOfDifferentSizesShareOneOffscreenBlock) {
  TForm* form = MakeForm(400, 300);
  auto* wide = new TPartPainter(form);
  wide->SetParent(form);
  wide->SetBounds(10, 10, 180, 40);
  wide->Text = "wide";
  auto* tall = new TPartPainter(form);
  tall->SetParent(form);
  tall->SetBounds(200, 10, 60, 120);
  tall->Band = clRed;
  form->Show();
  UpdateAllWindows();
  // Once the block holds the largest width and height, every paint of either window draws
  // into the same memory.
  const unsigned char* shared = tall->DrawnPixels;
  ASSERT_NE(shared, nullptr);
  for (int i = 0; i < 3; ++i) {
    for (TPartPainter* c : {wide, tall}) {
      c->Text = "paint " + std::to_string(i);
      c->Invalidate();
      ExpectFreshBitmapBytes(c);
      EXPECT_EQ(c->DrawnPixels, shared);
    }
  }
  // A window too large to keep paints into memory of its own, and the block stays as it was.
  auto* huge = new TPartPainter(form);
  huge->SetParent(form);
  huge->SetBounds(0, 150, 4200, 4200);  // 70 MB of pixels, mostly outside the form
  huge->Band = clBlue;
  UpdateAllWindows();
  EXPECT_EQ(huge->DrawnSize.cx, 4200);
  EXPECT_NE(huge->DrawnPixels, nullptr);
  EXPECT_NE(huge->DrawnPixels, shared);
  wide->Invalidate();
  ExpectFreshBitmapBytes(wide);
  EXPECT_EQ(wide->DrawnPixels, shared);
}

TEST_F(Controls, APaintNestedInADoubleBufferedPaintDrawsIntoMemoryOfItsOwn) {
  TForm* form = MakeForm(400, 300);
  auto* outer = new TPartPainter(form);
  outer->SetParent(form);
  outer->SetBounds(10, 10, 150, 30);
  outer->SkipErase = true;
  outer->Band = clRed;
  outer->Text = "outer text";
  auto* inner = new TPartPainter(form);
  inner->SetParent(form);
  inner->SetBounds(10, 60, 100, 20);
  inner->Band = clBlue;
  inner->Text = "inner";
  form->Show();
  UpdateAllWindows();
  // The outer paint, half done, makes the other window paint at once.
  const unsigned char* innerDuring = nullptr;
  outer->MidPaint = [&] {
    inner->Invalidate();
    UpdateWindow(inner->Handle());
    innerDuring = inner->DrawnPixels;
  };
  outer->Invalidate();
  const std::vector<uint32_t> outerGot = WindowBytes(outer);
  outer->MidPaint = nullptr;
  ASSERT_NE(innerDuring, nullptr);
  EXPECT_NE(innerDuring, outer->DrawnPixels);
  const unsigned char* shared = outer->DrawnPixels;
  EXPECT_TRUE(outerGot == FreshBitmapBytes(outer));  // its band stays under its text
  ExpectFreshBitmapBytes(inner);
  // The block is free again once the outer paint ends.
  inner->Invalidate();
  ExpectFreshBitmapBytes(inner);
  EXPECT_EQ(inner->DrawnPixels, shared);
}

// Layouts after a long run of random changes (controls added, moved, resized, shown and
// hidden, aligned, anchored, freed; the form resized and scrolled; changes batched between
// DisableAlign and EnableAlign), checked against the layouts the straightforward
// realign-everything code produced for the same run. Every step's bounds and scroll ranges
// go into one digest.
TEST_F(Controls, LayoutsAfterRandomChangesStayAsTheyWere) {
  struct TRun {
    unsigned Seed;
    std::uint64_t Digest;
  };
  const TRun runs[] = {{1, 14916676124260438827ull}, {2, 2271164127722904264ull}, {3, 2159922373039178817ull}};
  for (const TRun& run : runs) {
    std::mt19937 rng(run.Seed);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // New bounds from four picks, drawn last argument first (the order the digests were
    // taken in; the order a compiler evaluates arguments in is its own).
    auto setBounds = [&](TControl* Control, int X, int Y, int W, int H, int Shift) {
      const int height = 10 + pick(H), width = 10 + pick(W), top = pick(Y), left = pick(X);
      Control->SetBounds(left - Shift, top - Shift, width, height);
    };
    TForm* form = MakeForm(400, 300);
    form->Show();
    std::vector<TControl*> kids;
    std::string log;
    std::uint64_t digest = 1469598103934665603ull;
    auto record = [&](int step) {
      std::string line = std::to_string(step) + ": " + std::to_string(form->HorzScrollBar()->Range()) + "/" +
                         std::to_string(form->VertScrollBar()->Range()) + " @" +
                         std::to_string(form->HorzScrollBar()->Position()) + "," +
                         std::to_string(form->VertScrollBar()->Position());
      for (TControl* c : form->ControlList())
        line += " " + std::to_string(c->Left()) + "," + std::to_string(c->Top()) + "," + std::to_string(c->Width()) +
                "," + std::to_string(c->Height());
      for (char ch : line) digest = (digest ^ std::uint8_t(ch)) * 1099511628211ull;
      log += line + "\n";
    };
    const TAlign aligns[] = {alNone, alNone, alNone, alTop, alBottom, alLeft, alRight, alClient};
    const TAnchors anchors[] = {TAnchors{akLeft, akTop}, TAnchors{akRight, akBottom}, TAnchors{akLeft, akRight},
                                TAnchors{akTop, akBottom}, TAnchors{akLeft, akTop, akRight, akBottom}};
    for (int step = 0; step < 300; ++step) {
      int op = pick(12);
      TControl* c = kids.empty() ? nullptr : kids[std::size_t(pick(int(kids.size())))];
      if (op < 3 || !c) {
        TControl* made = pick(3) == 0 ? static_cast<TControl*>(new TTestShape(form)) : new TTestPanel(form);
        made->SetParent(form);
        setBounds(made, 500, 400, 150, 120, 50);
        if (pick(4) == 0) made->SetAlign(aligns[pick(8)]);
        kids.push_back(made);
      } else if (op < 5) {
        setBounds(c, 500, 400, 150, 120, 50);
      } else if (op == 5) {
        const int dy = pick(21) - 10, dx = pick(21) - 10;
        c->SetBounds(c->Left() + dx, c->Top() + dy, c->Width(), c->Height());
      } else if (op == 6) {
        c->SetVisible(!c->Visible());
      } else if (op == 7) {
        c->SetAlign(aligns[pick(8)]);
      } else if (op == 8) {
        c->SetAnchors(anchors[pick(5)]);
      } else if (op == 9) {
        kids.erase(std::find(kids.begin(), kids.end(), c));
        delete c;
      } else if (op == 10) {
        const int height = 200 + pick(250), width = 250 + pick(300);
        form->SetBounds(form->Left(), form->Top(), width, height);
      } else if (pick(2) == 0) {
        form->VertScrollBar()->SetPosition(pick(300));
      } else {
        form->DisableAlign();
        for (int i = 0; i < 3 && !kids.empty(); ++i)
          setBounds(kids[std::size_t(pick(int(kids.size())))], 400, 300, 100, 100, 0);
        form->EnableAlign();
      }
      record(step);
    }
    EXPECT_EQ(digest, run.Digest) << "seed " << run.Seed << "\n" << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    delete form;
  }
}

// The child windows' z-order follows the control list (later controls above) however the
// windows came to be: made in list order when the form shows, one made again in the middle
// of the list, controls brought to the front or sent to the back, one added last.
TEST_F(Controls, ChildWindowsStackInControlOrderThroughChanges) {
  TForm* form = MakeForm();
  std::vector<TControl*> kids;
  for (int i = 0; i < 12; ++i) {
    TControl* c = i % 4 == 3 ? static_cast<TControl*>(new TTestShape(form)) : new TTestPanel(form);
    c->SetParent(form);
    c->SetBounds(i * 10, i * 5, 40, 30);
    kids.push_back(c);
  }
  auto expectStack = [&](const char* when) {
    std::vector<HWND> expected;  // top first: the list from its end
    for (auto it = form->ControlList().rbegin(); it != form->ControlList().rend(); ++it)
      if (auto* w = dynamic_cast<TWinControl*>(*it); w && w->HandleAllocated()) expected.push_back(w->Handle());
    std::vector<HWND> actual;
    for (HWND h = GetWindow(form->Handle(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) actual.push_back(h);
    EXPECT_EQ(actual, expected) << when;
  };
  form->Show();
  expectStack("shown");
  // A windowed control moved in from another parent with its window, then a window made
  // before it in the list while those in between have none.
  auto win = [&](int i) { return static_cast<TWinControl*>(kids[std::size_t(i)]); };
  for (int i = 3; i < 12; ++i)
    if (i % 4 != 3) win(i)->DestroyHandle();
  auto* moved = new TTestPanel(form);
  moved->SetParent(win(0));
  ASSERT_TRUE(moved->Handle());
  moved->SetParent(form);
  win(2)->RecreateWnd();
  win(2)->HandleNeeded();
  expectStack("a window made below one moved in");
  for (int i = 3; i < 12; ++i)
    if (i % 4 != 3) win(i)->HandleNeeded();
  expectStack("made again");
  static_cast<TWinControl*>(kids[5])->RecreateWnd();
  static_cast<TWinControl*>(kids[5])->HandleNeeded();
  expectStack("a window made again in the middle");
  kids[0]->BringToFront();
  kids[11]->SendToBack();
  expectStack("brought to the front and sent to the back");
  static_cast<TWinControl*>(kids[6])->RecreateWnd();
  static_cast<TWinControl*>(kids[6])->HandleNeeded();
  expectStack("recreated");
  auto* late = new TTestPanel(form);
  late->SetParent(form);
  expectStack("added to a shown form");
  delete form;
}

// A form of thousands of controls shown: each child window is made at the bottom of its
// siblings and raised above those made before it. The windows stack in control order, and
// the parent's list of them moves a few entries a window, not every window made before it
// (which made showing n controls cost n * n / 2 moves). A window made again in the middle
// of the list goes back to its place.
TEST_F(Controls, ThousandsOfChildWindowsStackInControlOrderWithFewMoves) {
  constexpr int kPanels = 3000;
  TForm* form = MakeForm();
  std::vector<TWinControl*> panels;
  for (int i = 0; i < kPanels; ++i) {
    auto* p = new TTestPanel(form);
    p->SetParent(form);
    p->SetBounds((i % 50) * 10, (i / 50) * 8, 10, 8);
    panels.push_back(p);
  }
  auto stack = [&] {
    std::vector<HWND> top;
    for (HWND h = GetWindow(form->Handle(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) top.push_back(h);
    return top;
  };
  auto expected = [&] {
    std::vector<HWND> top;
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) top.push_back((*it)->Handle());
    return top;
  };
  const std::uint64_t before = winsys::TChildList::Moved();
  form->Show();
  const std::uint64_t moved = winsys::TChildList::Moved() - before;
  EXPECT_LE(moved, std::uint64_t(4 * kPanels));
  EXPECT_EQ(stack(), expected());
  for (int i : {kPanels / 2, 1, kPanels - 2}) {
    panels[std::size_t(i)]->RecreateWnd();
    panels[std::size_t(i)]->HandleNeeded();
    EXPECT_EQ(stack(), expected()) << "made again: " << i;
  }
  delete form;
}

// Windows that leave with their parent's window (the parent freed or made again) repaint
// nothing of the parent or of their overlapping siblings, which all go right after them:
// with tens of thousands of overlapping children that repainting made closing a form take
// seconds. The parent's own leaving repaints what it covered, and a child leaving on its own
// repaints what it covered of its parent and siblings.
struct TLeavingWatch {
  static inline HWND Parent = nullptr;
  static inline std::vector<HWND> Windows;  // the parent and its children
  static inline int Leaving = 0, Repaints = 0;
  static LRESULT Hook(int Code, WPARAM W, LPARAM) {
    const HWND h = reinterpret_cast<HWND>(W);
    if (Code != HCBT_DESTROYWND || GetParent(h) != Parent) return 0;
    ++Leaving;
    RECT r;
    for (HWND other : Windows)
      if (other != h && IsWindow(other) && GetUpdateRect(other, &r, FALSE)) ++Repaints;
    return 0;
  }
};

TEST_F(Controls, ChildWindowsLeavingWithTheirParentRepaintNothingThatGoesToo) {
  TForm* form = MakeForm();
  form->SetColor(clWhite);
  auto* box = new TTestPanel(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 200, 100);
  std::vector<TTestButton*> kids;
  for (int i = 0; i < 6; ++i) {
    auto* b = new TTestButton(box);
    b->SetParent(box);
    b->SetBounds(10 + i * 5, 10, 60, 30);
    b->FaceColor = i % 2 ? clGreen : clBlue;
    kids.push_back(b);
  }
  form->Show();
  const COLORREF boxColour = Pixel(box, 150, 80);
  ASSERT_EQ(Pixel(box, 92, 20), RGB(0, 128, 0));  // the top child alone
  HHOOK hook = SetWindowsHookEx(WH_CBT, &TLeavingWatch::Hook, nullptr, 0);
  ASSERT_TRUE(hook);
  auto watch = [&] {
    TLeavingWatch::Parent = box->Handle();
    TLeavingWatch::Windows = {box->Handle()};
    for (TTestButton* b : kids) TLeavingWatch::Windows.push_back(b->Handle());
    TLeavingWatch::Leaving = TLeavingWatch::Repaints = 0;
  };
  watch();
  box->RecreateWnd();
  EXPECT_EQ(TLeavingWatch::Leaving, 6);
  EXPECT_EQ(TLeavingWatch::Repaints, 0) << "made again";
  box->HandleNeeded();
  EXPECT_EQ(Pixel(box, 92, 20), RGB(0, 128, 0));
  EXPECT_EQ(Pixel(box, 12, 20), RGB(0, 0, 255));
  // A child leaving on its own: its parent and the sibling beneath show where it was.
  watch();
  delete kids.back();
  kids.pop_back();
  EXPECT_EQ(TLeavingWatch::Leaving, 1);
  EXPECT_EQ(Pixel(box, 92, 20), boxColour);
  EXPECT_EQ(Pixel(box, 88, 20), RGB(0, 0, 255));
  // The parent freed: the form shows where it stood.
  delete box;
  EXPECT_EQ(Pixel(form, 50, 30), RGB(255, 255, 255));
  // The form freed: the windows of its overlapping children go before its own.
  std::vector<HWND> panels;
  for (int i = 0; i < 3; ++i) {
    auto* p = new TTestPanel(form);
    p->SetParent(form);
    p->SetBounds(20 + i * 10, 20, 100, 50);
    panels.push_back(p->Handle());
  }
  ASSERT_EQ(Pixel(form, 5, 5), RGB(255, 255, 255));
  TLeavingWatch::Parent = form->Handle();
  TLeavingWatch::Windows = panels;
  TLeavingWatch::Windows.push_back(form->Handle());
  TLeavingWatch::Leaving = TLeavingWatch::Repaints = 0;
  delete form;
  EXPECT_EQ(TLeavingWatch::Leaving, 3);
  EXPECT_EQ(TLeavingWatch::Repaints, 0) << "the form freed";
  UnhookWindowsHookEx(hook);
}

// The alignment walks only the aligned and anchored children, kept from one alignment to
// the next: a child that comes, goes, or changes its alignment or anchors between two
// alignments is placed as if every child were looked at again.
TEST_F(Controls, AlignmentFollowsChildrenThatChangeTheirAlignmentComeAndGo) {
  TForm* form = MakeForm(300, 300);
  auto* box = new TTestPanel(form);
  box->SetParent(form);
  box->SetBounds(0, 0, 200, 200);
  const TRect client = box->ClientRect();
  std::vector<TTestShape*> plain;
  for (int i = 0; i < 4; ++i) {
    auto* s = new TTestShape(form);
    s->SetParent(box);
    s->SetBounds(20 + i * 30, 80, 20, 20);
    plain.push_back(s);
  }
  auto* top = new TTestShape(form);
  top->SetParent(box);
  top->SetHeight(10);
  top->SetAlign(alTop);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, client.Right, 10}));
  // A plain child moving asks for an alignment that changes nothing.
  plain[0]->SetLeft(25);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, client.Right, 10}));
  // A newcomer aligned below the first.
  auto* second = new TTestShape(form);
  second->SetBounds(0, 150, 20, 30);
  second->SetAlign(alTop);
  second->SetParent(box);
  EXPECT_EQ(second->BoundsRect(), (TRect{0, 10, client.Right, 40}));
  // A plain child turned aligned, then the first aligned one turned plain: the rest close up.
  plain[1]->SetHeight(15);
  plain[1]->SetAlign(alBottom);
  EXPECT_EQ(plain[1]->BoundsRect(), (TRect{0, client.Bottom - 15, client.Right, client.Bottom}));
  top->SetAlign(alNone);
  box->Realign();
  EXPECT_EQ(second->BoundsRect(), (TRect{0, 0, client.Right, 30}));
  // An aligned child leaving: the next alignment knows nothing of it.
  delete second;
  plain[2]->SetLeft(70);
  box->Realign();
  EXPECT_EQ(plain[1]->BoundsRect(), (TRect{0, client.Bottom - 15, client.Right, client.Bottom}));
  // Anchors given and taken back: the child follows the right edge, then stays.
  plain[3]->SetAnchors(TAnchors{akTop, akRight});
  const int left = plain[3]->Left();
  box->SetWidth(250);
  EXPECT_EQ(plain[3]->Left(), left + 50);
  plain[3]->SetAnchors(TAnchors{akLeft, akTop});
  box->SetWidth(200);
  EXPECT_EQ(plain[3]->Left(), left + 50);
  EXPECT_EQ(plain[1]->BoundsRect(), (TRect{0, box->ClientRect().Bottom - 15, box->ClientRect().Right, box->ClientRect().Bottom}));
  delete form;
}

// A change of a parent's colour reaches each of its controls once, in order; a control that
// a handler takes off the parent before its turn is not told, whether the controls before
// it stay where they are or move up.
TEST_F(Controls, AParentColorChangeReachesEachControlStillThere) {
  struct TCase {
    const char* Name;
    int Taker, Taken;  // control Taker takes control Taken off the parent when told
  };
  for (const TCase& c : {TCase{"none taken", -1, -1}, TCase{"a later one taken", 2, 5},
                         TCase{"an earlier one taken", 4, 1}, TCase{"itself taken", 3, 3},
                         TCase{"the last taken by the first", 0, 7}}) {
    SCOPED_TRACE(c.Name);
    TForm* form = MakeForm();
    std::vector<TColorWatcher*> w;
    for (int i = 0; i < 8; ++i) {
      w.push_back(new TColorWatcher(form));
      w.back()->SetParent(form);
    }
    for (TColorWatcher* x : w) x->Told = 0;
    std::vector<TColorWatcher*> order;
    for (int i = 0; i < 8; ++i) {
      TColorWatcher* x = w[size_t(i)];
      x->OnParentColor = [&order, &w, &c, x, i] {
        order.push_back(x);
        if (i == c.Taker) w[size_t(c.Taken)]->SetParent(nullptr);
      };
    }
    form->SetColor(clRed);
    std::vector<TColorWatcher*> want;
    for (int i = 0; i < 8; ++i)
      if (!(i == c.Taken && c.Taken > c.Taker) || c.Taker < 0) want.push_back(w[size_t(i)]);
    EXPECT_EQ(order, want);
    for (TColorWatcher* x : want) EXPECT_EQ(x->Told, 1);
    delete form;
  }
}

// Canvases that drew outside a paint cycle give their device contexts back once the message
// they drew in has been handled: each once, whichever order they took them in, one taken
// twice included; a locked one keeps its own until a message after it was unlocked; one
// freed while it holds a device context is forgotten.
TEST_F(Controls, CanvasesGiveBackTheirDeviceContextsAfterTheMessage) {
  TForm* form = MakeForm();
  form->Show();
  std::vector<TTestShape*> shapes;
  std::vector<TTestPanel*> panels;
  for (int i = 0; i < 6; ++i) {
    shapes.push_back(new TTestShape(form));
    shapes.back()->SetParent(form);
    panels.push_back(new TTestPanel(form));
    panels.back()->SetParent(form);
  }
  std::vector<TCanvas*> canvases;
  for (int i = 0; i < 6; ++i) {
    canvases.push_back(shapes[size_t(i)]->Canvas());
    canvases.push_back(panels[size_t(5 - i)]->Canvas());
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (TCanvas* c : canvases) EXPECT_GT(c->TextWidth("Wide"), 0);
    canvases[3]->TextWidth("again");  // taken twice, listed once
    delete shapes[size_t(round)];  // freed while it holds a device context
    canvases.erase(canvases.begin() + (round == 0 ? 0 : 1));
    canvases[5]->Lock();
    for (TCanvas* c : canvases) EXPECT_TRUE(c->HandleAllocated());
    SendMessage(form->Handle(), WM_NULL, 0, 0);
    for (size_t i = 0; i < canvases.size(); ++i) EXPECT_EQ(canvases[i]->HandleAllocated(), i == 5) << i;
    canvases[5]->Unlock();
    SendMessage(form->Handle(), WM_NULL, 0, 0);
    for (TCanvas* c : canvases) EXPECT_FALSE(c->HandleAllocated());
  }
  delete form;
}

}  // namespace
