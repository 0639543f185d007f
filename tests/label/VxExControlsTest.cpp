// The control-message layer: dispatch to overridable operations, dialog codes, the
// deny-subclassing query, hint colours on mouse entry, clipboard filtering of edits,
// safe dispatch when a control is freed inside the framework's handling, and the theme
// helpers' parent-background eraser.
#include <gtest/gtest.h>

#include "label/VxExStdCtrls.h"
#include "label/VxThemes.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/StdEdit.h"

namespace {

// Gives each test a restarted application with one visible form to put controls on. The
// application creates the form, so no test deletes it.
class VxLayerTest : public ::testing::Test {
protected:
  VxLayerTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 400, 300);
    form->Show();
  }
  // Restarting at the end as well as at the start keeps the application state changed by one test,
  // such as the hint colour, away from what runs next.
  ~VxLayerTest() override { Application->Restart(); }

  // As a member, the scope is built before the constructor's body and destroyed after the
  // destructor's body, so it is in force during both restarts.
  THeadlessScope scope;
  TForm* form = nullptr;
};

// A windowed layer control whose dialog-code operation is scripted by the test.
class TCodeControl : public TVxExCustomControl, public IVxDenySubClassing {
public:
  explicit TCodeControl(TComponent* AOwner) : TVxExCustomControl(AOwner) {}
  // The code that the control reports as the framework's own answer, chosen by each case.
  LRESULT Native = 0;
  std::function<void(TDlgCodes&)> Adjust;
  // The layer passes messages on to the framework through this method. Answering the dialog-code
  // query here fixes the native code, while other messages take their normal way.
  void InheritedWndProc(TMessage& Message) override {
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = Native;
      return;
    }
    TVxExCustomControl::InheritedWndProc(Message);
  }
  void DoGetDlgCode(TDlgCodes& Code) override {
    if (Adjust) Adjust(Code);
  }
};

TEST_F(VxLayerTest, DialogCodesStandUnlessTheOverrideDropsTheNativeFlag) {
  struct Case {
    const char* what;
    LRESULT native;
    // These codes are added to the set first; removing dcNative comes after. As long as dcNative
    // stays in the set, the native answer stands and additions have no effect.
    TDlgCodes keepOrSet;
    bool dropNative;
    LRESULT expected;
  };
  // In the third case the set arrives as dcNative and dcWantArrows, gains dcWantTab and loses
  // dcNative, so arrows and tab remain. DLGC_HASSETSEL has no member in the set and is lost. In
  // the last case nothing is added, and the codes translated from the native answer rebuild the
  // same value.
  const Case cases[] = {
      {"untouched", DLGC_WANTARROWS | DLGC_HASSETSEL, {}, false, DLGC_WANTARROWS | DLGC_HASSETSEL},
      {"added codes with native kept", DLGC_WANTCHARS, {dcWantTab, dcWantAllKeys}, false, DLGC_WANTCHARS},
      {"native dropped: exactly the set", DLGC_WANTARROWS | DLGC_HASSETSEL, {dcWantTab}, true,
       DLGC_WANTARROWS | DLGC_WANTTAB},
      {"every code", 0, {dcWantAllKeys, dcWantArrows, dcWantTab, dcWantChars, dcButton}, true,
       DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS | DLGC_BUTTON},
      {"nothing at all", DLGC_WANTCHARS | DLGC_BUTTON, {}, true, DLGC_WANTCHARS | DLGC_BUTTON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCodeControl control(nullptr);
    control.Native = c.native;
    TDlgCodes seen;
    control.Adjust = [&](TDlgCodes& codes) {
      // The set is copied before it is changed, so the later check sees what the layer passed in.
      seen = codes;
      codes += c.keepOrSet;
      if (c.dropNative) codes -= dcNative;
    };
    EXPECT_EQ(control.Perform(WM_GETDLGCODE, 0, 0), c.expected);
    // The flag is present on entry in all the cases, even when the native code is 0.
    EXPECT_TRUE(seen.Contains(dcNative));
  }
  // The translation of the platform's code into the set.
  TCodeControl control(nullptr);
  control.Native = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_BUTTON;
  TDlgCodes seen;
  control.Adjust = [&](TDlgCodes& codes) { seen = codes; };
  control.Perform(WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(seen, (TDlgCodes{dcNative, dcWantArrows, dcWantTab, dcWantAllKeys, dcWantChars, dcButton}));
}

// Adds nothing but the marker interface, so a different answer from the plain label can come from
// that interface alone.
class TDenyingLabel : public TVxExCustomLabel, public IVxDenySubClassing {
public:
  explicit TDenyingLabel(TComponent* AOwner) : TVxExCustomLabel(AOwner) {}
};

TEST_F(VxLayerTest, DenySubclassingQueryAnswersOneOnlyForMarkedControls) {
  TDenyingLabel marked(nullptr);
  TVxExCustomLabel plain(nullptr);
  EXPECT_EQ(marked.Perform(CM_DENYSUBCLASSING, 0, 0), 1);
  EXPECT_EQ(plain.Perform(CM_DENYSUBCLASSING, 0, 0), 0);
  // Fixes the message number, since a sender that uses the number instead of the constant would
  // silently miss the control after a change.
  EXPECT_EQ(CM_DENYSUBCLASSING, 0xB7D0u);
}

TEST_F(VxLayerTest, MouseEntryAppliesTheHintColourAndLeaveRestoresIt) {
  // Must be set before the label is created, because the label copies the application's hint
  // colour in its construction.
  Application->HintColor = clInfoBk;
  auto* label = new TVxExCustomLabel(form);
  label->SetParent(form);
  EXPECT_EQ(label->HintColor(), clInfoBk);  // copied at construction
  label->SetHintColor(clRed);
  int enters = 0, leaves = 0;
  label->OnMouseEnter = [&](TObject*) { ++enters; };
  label->OnMouseLeave = [&](TObject*) { ++leaves; };

  // A child's notification touches nothing.
  label->Perform(CM_MOUSEENTER, 0, LPARAM(form));
  EXPECT_EQ(Application->HintColor, clInfoBk);
  EXPECT_EQ(enters, 0);
  // A leave without an entry changes nothing.
  label->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(leaves, 0);

  // An lParam of zero says that the mouse entered the label itself and not a child. The label's
  // colour replaces the application's, and the former one is kept for the leave.
  label->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Application->HintColor, clRed);
  EXPECT_EQ(enters, 1);
  label->Perform(CM_MOUSEENTER, 0, 0);  // a second entry changes nothing
  EXPECT_EQ(enters, 1);
  label->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Application->HintColor, clInfoBk);
  EXPECT_EQ(leaves, 1);

  // clNone leaves the application's colour alone and writes the same value back.
  label->SetHintColor(clNone);
  Application->HintColor = clAqua;
  label->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Application->HintColor, clAqua);
  label->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(Application->HintColor, clAqua);
  // With clNone the events still come, one more of each; only the colour change is left out.
  EXPECT_EQ(enters, 2);
  EXPECT_EQ(leaves, 2);

  // In design mode nothing changes and no event comes.
  label->SetHintColor(clLime);
  label->SetDesigning(true);
  label->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(Application->HintColor, clAqua);
  EXPECT_EQ(enters, 2);
}

// An override that leaves out the inherited call suppresses the framework's reaction.
class TMuteLabel : public TVxExCustomLabel {
public:
  explicit TMuteLabel(TComponent* AOwner) : TVxExCustomLabel(AOwner) {}
  bool Mute = false;
  int TextChanges = 0;
  // Counts before the optional inherited call, so a suppressed notification is counted as well.
  void TextChanged() override {
    ++TextChanges;
    if (!Mute) TVxExCustomLabel::TextChanged();
  }
};

TEST_F(VxLayerTest, NotificationOverridesDecideWhetherTheFrameworkReacts) {
  auto* label = new TMuteLabel(form);
  label->SetParent(form);
  label->SetCaption("short");
  const int shortWidth = label->Width();
  label->SetCaption("a considerably longer caption");
  EXPECT_GT(label->Width(), shortWidth);  // the framework label measured itself again
  const int longWidth = label->Width();
  label->Mute = true;
  label->SetCaption("x");
  EXPECT_EQ(label->Width(), longWidth);  // suppressed: no new measurement
  // Three captions make three notifications. The third arrived although the label did not measure
  // itself, so it was the override that held the reaction back.
  EXPECT_EQ(label->TextChanges, 3);
}

// A control that frees itself while the framework handles the focus messages.
class TSelfFreeing : public TVxExCustomControl {
public:
  // The counter lives in the test and is reached by pointer, because the control no longer exists
  // when the count is read.
  explicit TSelfFreeing(TComponent* AOwner, int* AfterCalls) : TVxExCustomControl(AOwner), FCalls(AfterCalls) {}
  void InheritedWndProc(TMessage& Message) override {
    if (Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS || Message.Msg == WM_GETDLGCODE) {
      // After this no member may be touched, hence the immediate return. The layer above has to
      // notice the loss as well and skip its own operation.
      delete this;
      return;
    }
    TVxExCustomControl::InheritedWndProc(Message);
  }
  // Each of the three operations would normally follow the framework's handling. Counting them
  // shows whether the layer still called into the destroyed control.
  void DoSetFocus(HWND) override { ++*FCalls; }
  void DoKillFocus(HWND) override { ++*FCalls; }
  void DoGetDlgCode(TDlgCodes&) override { ++*FCalls; }

private:
  int* FCalls;
};

TEST_F(VxLayerTest, AControlFreedDuringTheFrameworkHandlingGetsNoFurtherCall) {
  for (UINT msg : {UINT(WM_SETFOCUS), UINT(WM_KILLFOCUS), UINT(WM_GETDLGCODE)}) {
    SCOPED_TRACE(msg);
    int calls = 0;
    // Created on the heap and without an owner, since the control deletes itself and nothing else
    // may delete it again.
    auto* control = new TSelfFreeing(nullptr, &calls);
    TMessage m;
    m.Msg = msg;
    // From here on the pointer is dangling, so the check below reads the local counter and not the
    // control.
    control->WndProc(m);
    EXPECT_EQ(calls, 0);
  }
}

class TBoundsRecorder : public TVxExCustomControl {
public:
  explicit TBoundsRecorder(TComponent* AOwner) : TVxExCustomControl(AOwner) {}
  std::vector<std::string> Log;
  void DoBoundsChanged() override { Log.push_back("bounds"); }
  void InheritedWndProc(TMessage& Message) override {
    // Logged before the inherited call, so the entry marks the moment at which the framework gets
    // the message.
    if (Message.Msg == WM_SIZE) Log.push_back("framework");
    TVxExCustomControl::InheritedWndProc(Message);
  }
};

TEST_F(VxLayerTest, SizeReachesDoBoundsChangedBeforeTheFramework) {
  TBoundsRecorder control(nullptr);
  control.Perform(WM_SIZE, 0, MAKELPARAM(10, 10));
  // Comparing the whole log checks the order and also that neither entry appears twice.
  EXPECT_EQ(control.Log, (std::vector<std::string>{"bounds", "framework"}));
}

TEST_F(VxLayerTest, EditsPassClipboardRequestsOnlyWhenAllowed) {
  auto* edit = new TVxExCustomEdit(form);
  edit->SetParent(form);
  edit->SetText("hello");
  // A new edit allows all four commands, so filtering starts when a set without one of them is
  // assigned.
  EXPECT_EQ(edit->ClipboardCommands(), (TVxClipboardCommands{ccCopy, ccCut, ccPaste, ccUndo}));

  edit->SetClipboardCommands({ccCopy, ccPaste, ccUndo});
  // Selects the whole text. Without a selection, cut and clear would have nothing to remove and
  // the unchanged text would prove nothing.
  edit->Perform(EM_SETSEL, 0, -1);
  EXPECT_EQ(edit->Perform(WM_CUT, 0, 0), 1);
  // Clearing has no member of its own in the set: it is refused together with ccCut, and a refused
  // request answers 1.
  EXPECT_EQ(edit->Perform(WM_CLEAR, 0, 0), 1);
  EXPECT_EQ(edit->Text(), "hello");  // neither cut nor clear reached the edit

  // Copying is still allowed and takes the selection made above. It puts "hello" on the clipboard
  // for both paste attempts that follow.
  edit->Perform(WM_COPY, 0, 0);
  edit->SetText("");
  edit->SetClipboardCommands({ccCopy, ccCut, ccUndo});
  EXPECT_EQ(edit->Perform(WM_PASTE, 0, 0), 1);
  EXPECT_EQ(edit->Text(), "");  // paste refused
  edit->SetClipboardCommands({ccPaste});
  edit->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(edit->Text(), "hello");

  // Both undo requests go through WM_UNDO, and neither without ccUndo.
  edit->SetClipboardCommands({ccCut});
  // The clear, allowed by ccCut, gives the edit something to undo. The refused undo must leave
  // that step in place, because the last request brings "hello" back.
  edit->Perform(EM_SETSEL, 0, -1);
  edit->Perform(WM_CLEAR, 0, 0);
  EXPECT_EQ(edit->Text(), "");
  EXPECT_EQ(edit->Perform(EM_UNDO, 0, 0), 1);
  EXPECT_EQ(edit->Text(), "");
  edit->SetClipboardCommands({ccUndo});
  edit->Perform(EM_UNDO, 0, 0);
  EXPECT_EQ(edit->Text(), "hello");
}

// ---- theme helpers ----------------------------------------------------------------------

class TOriginRecorder : public TCustomControl {
public:
  explicit TOriginRecorder(TComponent* AOwner) : TCustomControl(AOwner) {}
  std::vector<POINT> Origins;
  bool Raise = false;
  // Records the window origin of the device context that arrives with the erase message, so a test
  // can see the shift in force while the parent paints. The origin is stored before the optional
  // exception.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_ERASEBKGND) {
      POINT p{};
      GetWindowOrgEx(reinterpret_cast<HDC>(Message.WParam), &p);
      Origins.push_back(p);
      if (Raise) throw Exception("erase failed");
      // A result of 1 tells the sender that the background has been erased.
      Message.Result = 1;
      return;
    }
    TCustomControl::WndProc(Message);
  }
};

TEST_F(VxLayerTest, EraseBackgroundShiftsByAnyNonZeroOffsetAndRestores) {
  auto* parent = new TOriginRecorder(form);
  parent->SetParent(form);
  parent->SetBounds(0, 0, 200, 200);
  auto* child = new TVxExCustomLabel(form);
  child->SetParent(parent);
  HDC dc = GetDC(form->Handle());
  struct Case {
    int left, top;
  };
  // The cases cover both offsets, each one alone and none, so a shift made only when both differ
  // from zero would fail.
  for (Case c : {Case{10, 20}, Case{0, 20}, Case{15, 0}, Case{0, 0}}) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    child->SetBounds(c.left, c.top, 30, 10);
    parent->Origins.clear();
    PerformEraseBackground(child, dc, TRect{0, 0, 30, 10});
    ASSERT_EQ(parent->Origins.size(), 1u);
    // With the origin at (10, 20), the parent's point (10, 20) falls on the context's (0, 0), so
    // the parent paints the part of its background that lies under the child.
    EXPECT_EQ(parent->Origins[0].x, c.left);
    EXPECT_EQ(parent->Origins[0].y, c.top);
    POINT after{};
    GetWindowOrgEx(dc, &after);
    EXPECT_EQ(after.x, 0);
    EXPECT_EQ(after.y, 0);
    // The DC had no clip region before; it has none afterwards.
    HRGN probe = CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(GetClipRgn(dc, probe), 0);
    DeleteObject(probe);
  }
  // An exception from the parent still restores the origin.
  parent->Raise = true;
  child->SetBounds(10, 20, 30, 10);
  EXPECT_THROW(PerformEraseBackground(child, dc, TRect{0, 0, 30, 10}), Exception);
  POINT after{};
  GetWindowOrgEx(dc, &after);
  EXPECT_EQ(after.x, 0);
  EXPECT_EQ(after.y, 0);
  // Gives the context back to the same window it came from.
  ReleaseDC(form->Handle(), dc);

  // Without a parent nothing is sent.
  TVxExCustomLabel orphan(nullptr);
  parent->Origins.clear();
  PerformEraseBackground(&orphan, nullptr);
  EXPECT_TRUE(parent->Origins.empty());
}

TEST_F(VxLayerTest, ParentBackgroundIsNeverOnAndOwnBrushColourStaysUntouched) {
  auto* panel = new TVxExCustomControl(form);
  panel->SetParent(form);
  EXPECT_FALSE(GetParentBackground(panel));
  // The request to switch it on is accepted without an error but has no effect, so the answer
  // stays false.
  SetParentBackground(panel, true);
  EXPECT_FALSE(GetParentBackground(panel));

  TBitmap bitmap;
  bitmap.SetSize(10, 10);
  // The canvas brush serves as the default: the first call names no colour and fills with this
  // blue. The second names red, fills with it, and must leave the brush blue for its owner.
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  DrawThemedBackground(panel, bitmap.Canvas(), TRect{0, 0, 10, 10});
  EXPECT_EQ(bitmap.Canvas()->Brush()->GetColor(), clBlue);
  EXPECT_EQ(bitmap.Canvas()->GetPixel(5, 5), clBlue);
  DrawThemedBackground(panel, bitmap.Canvas(), TRect{0, 0, 10, 10}, clRed);
  EXPECT_EQ(bitmap.Canvas()->Brush()->GetColor(), clBlue);
  EXPECT_EQ(bitmap.Canvas()->GetPixel(5, 5), clRed);
}

// A hint window is built hidden, in the hint colours and font: a published hint-window twin
// set to its parent's colour and font and shown is written so and reads back so, in text and
// in binary; one as built reads back as built.
TEST_F(VxLayerTest, AHintWindowTwinsColourFontAndVisibleComeBackFromAStoredForm) {
  // Runs the four combinations of changed or as built with binary or text, so that both formats
  // are checked with the same expectations.
  for (bool changed : {false, true}) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(changed ? "parent's colour and font, shown" : "as built") +
                   (binary ? ", binary" : ", text"));
      TForm source(nullptr);
      // Names tie the two forms together: the stored component is found again in the copy as
      // "Hint".
      source.SetName("Form9");
      auto* hint = new TVxExPubHintWindow(&source);
      hint->SetName("Hint");
      hint->SetParent(&source);
      // Checks the starting state first. If these were already true, the changed case would store
      // nothing different and would prove nothing.
      ASSERT_FALSE(hint->ParentColor());
      ASSERT_FALSE(hint->ParentFont());
      ASSERT_FALSE(hint->Visible());
      if (changed) {
        hint->SetParentColor(true);
        hint->SetParentFont(true);
        hint->SetVisible(true);
      }
      TForm copy(nullptr);
      if (binary) {
        TStringStream s;
        WriteComponent(s, &source);
        // Writing leaves the stream at its end, so it has to go back to the start before reading.
        s.SetPosition(0);
        ReadComponent(s, &copy);
      } else {
        ReadComponentFromText(WriteComponentToText(&source), &copy);
      }
      // The copy starts without a hint window, so this one was created by the reading. The cast
      // gives null when it is missing or of another class, and the check below stops the test
      // before it is used.
      auto* back = dynamic_cast<TVxExPubHintWindow*>(copy.FindComponent("Hint"));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->ParentColor(), changed);
      EXPECT_EQ(back->ParentFont(), changed);
      EXPECT_EQ(back->Visible(), changed);
      // Compared with the source and not with a constant, because the expected colour differs: the
      // hint colour as built, the parent's when changed.
      EXPECT_EQ(back->Color(), hint->Color());
    }
  }
}

}  // namespace
