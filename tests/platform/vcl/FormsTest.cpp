/*
 * Drives forms with simulated keys, clicks and a hand-advanced clock, and checks focus, closing,
 * modal loops, hints, buffers and stored forms. The dialog tests build a TDialog, send input
 * through the fixture's helpers and then read the counters and logs its controls have filled.
 * Tests that block in a loop, such as ShowModal or Run, must queue their input beforehand, because
 * the test body does not continue until the loop ends. The streaming tests build a form, write it
 * as text or binary, read it into a fresh form and compare properties, mostly through
 * FormThroughStream. Application and Screen are shared by the whole program, so a form left alive
 * stays visible to code that lists forms.
 */
#include "ControlsTestSupport.h"

#include <memory>

#include "platform/rtl/MessageService.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ListBoxes.h"
#include "platform/win/WinInternal.h"

namespace {

// A dialog: two edits and OK/Cancel buttons.
struct TDialog {
  // Not cleared when the form frees itself, so after a caFree close this pointer may only be
  // compared, not followed.
  TForm* Form;
  TTestEdit* First;
  TTestEdit* Second;
  TTestButton* Ok;
  TTestButton* Cancel;
  // Focus changes in the order they happen, as "enter Name" and "exit Name". The handlers append
  // here for the dialog's whole life, starting with the focus that Show gives.
  std::vector<std::string> Log;

  // Creation order matters: it gives First, Second, Ok and Cancel the tab orders 0 to 3, which the
  // focus tests rely on. Ok is the default button and answers Enter; Cancel is the cancel button
  // and answers Escape.
  explicit TDialog(TComponent* owner = nullptr) {
    Form = new TForm(owner);
    Form->SetBounds(200, 150, 300, 200);
    Form->SetCaption("Dialog");
    First = new TTestEdit(Form);
    First->SetName("First");
    First->SetParent(Form);
    First->SetBounds(10, 10, 100, 21);
    Second = new TTestEdit(Form);
    Second->SetName("Second");
    Second->SetParent(Form);
    Second->SetBounds(10, 40, 100, 21);
    Ok = new TTestButton(Form);
    Ok->SetName("Ok");
    Ok->SetParent(Form);
    Ok->SetBounds(10, 80, 75, 25);
    Ok->SetDefault(true);
    Cancel = new TTestButton(Form);
    Cancel->SetName("Cancel");
    Cancel->SetParent(Form);
    Cancel->SetBounds(100, 80, 75, 25);
    Cancel->SetCancel(true);
    for (TWinControl* c : {static_cast<TWinControl*>(First), static_cast<TWinControl*>(Second),
                           static_cast<TWinControl*>(Ok), static_cast<TWinControl*>(Cancel)}) {
      // The name is copied into both handlers, so they do not depend on the loop variable. They
      // also capture this, because they write to Log.
      std::string n = c->Name();
      c->OnEnter = [this, n](TObject*) { Log.push_back("enter " + n); };
      c->OnExit = [this, n](TObject*) { Log.push_back("exit " + n); };
    }
  }
  // Looks the form up by address in Screen's list and deletes it only if it is still there, so a
  // form already freed by caFree is not deleted twice. The pointer is not followed before the
  // match.
  ~TDialog() {
    // The form may have freed itself (caFree).
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (Screen->Forms(i) == Form) {
        // Deleting the form takes it out of the list being walked, so the loop has to stop here.
        delete Form;
        break;
      }
  }
  // A copy would hold the same Form pointer and delete it too, while the focus handlers would go
  // on writing to the first object's Log.
  TDialog(const TDialog&) = delete;
  TDialog& operator=(const TDialog&) = delete;
};

class Forms : public VclTest {};

TEST_F(Forms, TabMovesFocusInTabOrderAndShiftTabGoesBack) {
  TDialog d;
  d.Form->Show();
  EXPECT_EQ(d.Form->ActiveControl(), d.First);
  EXPECT_TRUE(d.First->Focused());
  Press(VK_TAB);
  EXPECT_TRUE(d.Second->Focused());
  Press(VK_TAB);
  EXPECT_TRUE(d.Ok->Focused());
  Press(VK_TAB, true);
  EXPECT_TRUE(d.Second->Focused());
  // Seven entries: one for the focus given by Show, then an exit and an enter for each of the
  // three moves. An exit is logged before the enter that follows it.
  EXPECT_EQ(d.Log, (std::vector<std::string>{"enter First", "exit First", "enter Second", "exit Second", "enter Ok",
                                             "exit Ok", "enter Second"}));
  // Tab order, not position, decides; disabled and non-tab-stop controls are passed over.
  d.Cancel->SetTabOrder(0);
  // Putting Cancel at 0 pushes the others up by one: First 1, Second 2, Ok 3. From Second, Tab
  // therefore passes the disabled Ok at 3, wraps round to Cancel at 0, and the next Tab reaches
  // First at 1.
  EXPECT_EQ(d.Cancel->TabOrder(), 0);
  EXPECT_EQ(d.First->TabOrder(), 1);
  d.Ok->SetEnabled(false);
  Press(VK_TAB);  // Second -> (Ok disabled) -> Cancel (first in order, wrapping)
  EXPECT_TRUE(d.Cancel->Focused());
  Press(VK_TAB);
  EXPECT_TRUE(d.First->Focused());
  EXPECT_EQ(Screen->ActiveControl(), d.First);
  EXPECT_EQ(Screen->ActiveForm(), d.Form);
}

TEST_F(Forms, FocusingNoControlGivesTheFocusToTheFormItself) {
  TDialog d;
  d.Form->Show();
  ASSERT_TRUE(d.First->Focused());
  // With no active control the form's window holds the focus itself. The Tab that follows must
  // still find some control; which one is left open.
  EXPECT_TRUE(d.Form->SetFocusedControl(nullptr));
  EXPECT_EQ(d.Form->ActiveControl(), nullptr);
  Press(VK_TAB);  // the form goes on working
  EXPECT_NE(d.Form->ActiveControl(), nullptr);
}

TEST_F(Forms, EnterAndEscapeGoToDefaultAndCancelButtonsUnlessTheControlWantsThem) {
  TDialog d;
  d.Form->Show();
  d.First->SetFocus();
  Press(VK_RETURN);
  EXPECT_EQ(d.Ok->Clicks, 1);
  EXPECT_TRUE(d.First->KeysDown.empty());  // the key was a dialog key
  EXPECT_TRUE(d.First->Typed.empty());     // and gave no character
  Press(VK_ESCAPE);
  EXPECT_EQ(d.Cancel->Clicks, 1);
  // An edit that wants all keys (a multi-line editor) gets Enter itself.
  d.First->WantReturns = true;
  Press(VK_RETURN);
  EXPECT_EQ(d.Ok->Clicks, 1);
  // Exactly one key is recorded: the earlier Enter and Escape were taken by the form as dialog
  // keys and never reached the edit.
  EXPECT_EQ(d.First->KeysDown, std::vector<WORD>{VK_RETURN});
  // A control may also claim a key through CM_WANTSPECIALKEY.
  d.First->WantReturns = false;
  d.Second->SetFocus();
  // Answering 1 and returning early claims Escape for the edit, so Cancel keeps its single click
  // and the key arrives as an ordinary key-down. Other messages must go on to WndProc, or the edit
  // would stop working.
  d.Second->WindowProc = [second = d.Second](TMessage& m) {
    if (m.Msg == CM_WANTSPECIALKEY && m.WParam == VK_ESCAPE) {
      m.Result = 1;
      return;
    }
    second->WndProc(m);
  };
  Press(VK_ESCAPE);
  EXPECT_EQ(d.Cancel->Clicks, 1);
  EXPECT_EQ(d.Second->KeysDown, std::vector<WORD>{VK_ESCAPE});
}

TEST_F(Forms, KeyPreviewLetsTheFormSeeKeysFirst) {
  TDialog d;
  d.Form->SetKeyPreview(true);
  std::vector<WORD> formKeys;
  // The key is passed by reference, and setting it to 0 stops it from reaching the focused
  // control. That is why F2 is in the form's list but missing from the edit's.
  d.Form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
    formKeys.push_back(key);
    if (key == VK_F2) key = 0;  // consumed
  };
  std::u32string formChars;
  d.Form->OnKeyPress = [&](TObject*, char32_t& key) {
    formChars.push_back(key);
    if (key == U'x') key = 0;
  };
  d.Form->Show();
  d.First->SetFocus();
  Press(VK_F2);
  Press(VK_F3);
  Type("axb");
  // Typed characters arrive as a VK_PACKET key-down followed by the character. OnKeyPress drops
  // the character 'x' but not its key-down, so the edit records three packets and yet holds only
  // "ab".
  EXPECT_EQ(formKeys, (std::vector<WORD>{VK_F2, VK_F3, VK_PACKET, VK_PACKET, VK_PACKET}));
  EXPECT_EQ(d.First->KeysDown, (std::vector<WORD>{VK_F3, VK_PACKET, VK_PACKET, VK_PACKET}));
  EXPECT_EQ(formChars, U"axb");
  EXPECT_EQ(d.First->TypedUtf8(), "ab");
}

TEST_F(Forms, ShowAndCloseRunTheirEventsAndCloseActions) {
  TDialog d;
  std::vector<std::string> log;
  d.Form->OnShow = [&](TObject*) { log.push_back("show"); };
  d.Form->OnActivate = [&](TObject*) { log.push_back("activate"); };
  d.Form->OnHide = [&](TObject*) { log.push_back("hide"); };
  // The handlers capture allow and action by reference, so changing them between calls steers the
  // next Close without installing new handlers.
  bool allow = false;
  d.Form->OnCloseQuery = [&](TObject*, bool& can) {
    log.push_back("closequery");
    can = allow;
  };
  TCloseAction action = caHide;
  d.Form->OnClose = [&](TObject*, TCloseAction& a) {
    log.push_back("close");
    a = action;
  };
  d.Form->Show();
  EXPECT_TRUE(d.Form->Active());
  d.Form->Close();
  EXPECT_TRUE(d.Form->Visible());
  allow = true;
  action = caNone;
  d.Form->Close();
  EXPECT_TRUE(d.Form->Visible());
  action = caHide;
  d.Form->Close();
  EXPECT_FALSE(d.Form->Visible());
  // The first Close stops at the refused query. The second passes the query and runs OnClose, but
  // caNone keeps the form visible. The third, with caHide, also hides it, which adds "hide".
  EXPECT_EQ(log, (std::vector<std::string>{"show", "activate", "closequery", "closequery", "close", "closequery",
                                           "close", "hide"}));
  // caFree: the form goes once the message is handled.
  TForm* f = d.Form;
  bool destroyed = false;
  f->OnDestroy = [&](TObject*) { destroyed = true; };
  f->DoCreate();
  f->Show();
  action = caFree;
  f->Close();
  // Close only schedules the freeing; the form is still alive when the call returns and goes when
  // Pump handles the messages. Freeing it inside Close would pull the object from under its own
  // running method.
  EXPECT_FALSE(destroyed);
  Pump();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(Forms, ShowModalRunsANestedLoopUntilModalResult) {
  TForm* main = new TForm(nullptr);
  main->SetBounds(50, 50, 500, 400);
  main->Show();
  TDialog d;
  int result = -1;
  // Starts as true, so the later check for false also proves that the queued step ran while the
  // dialog was modal.
  bool ownerEnabledDuringModal = true;
  // The responder answers the dialog the way a user would: type, then press Enter.
  auto old = SetModalResponder([&](TCustomForm* form) {
    EXPECT_EQ(form, d.Form);
    // ShowModal does not return until a result is set, so the answer is queued here and runs
    // inside its loop. The first step types into First, which has the focus; the second presses
    // Enter, which clicks the default button, whose handler sets mrOk and ends the loop.
    Backend.Steps.push_back([&] {
      ownerEnabledDuringModal = IsWindowEnabled(main->Handle());
      for (char32_t c : std::u32string(U"42")) InputChar(c);
    });
    Backend.Steps.push_back([&] {
      InputKey(VK_RETURN, true);
      InputKey(VK_RETURN, false);
    });
  });
  d.Ok->OnClick = [&](TObject*) { d.Form->SetModalResult(mrOk); };
  result = d.Form->ShowModal();
  // The responder captures locals of this test by reference, so the previous one must be put back
  // before they go out of scope.
  SetModalResponder(old);
  EXPECT_EQ(result, mrOk);
  EXPECT_FALSE(ownerEnabledDuringModal);
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  EXPECT_FALSE(d.Form->Visible());
  EXPECT_EQ(d.First->TypedUtf8(), "42");
  EXPECT_EQ(GetActiveWindow(), main->Handle());
  // A form that is already visible cannot be shown modally; ShowModal must refuse it with an
  // exception.
  EXPECT_THROW(({
                 main->Show();
                 main->ShowModal();
               }),
               EInvalidOperation);
  delete main;
}

TEST_F(Forms, ModalLoopWithNothingToAnswerItRaisesInsteadOfHanging) {
  TDialog d;
  // No responder is set and no steps are queued, so nothing could ever set a modal result. The
  // exception has to undo the modal state on its way out: the form is hidden again and the modal
  // level is back at 0.
  EXPECT_THROW(d.Form->ShowModal(), EMessageLoopStalled);
  EXPECT_FALSE(d.Form->Visible());
  EXPECT_EQ(Application->ModalLevel(), 0);
}

TEST_F(Forms, AnExceptionInAHandlerIsShownAndTheProgramGoesOn) {
  TMessageBoxRecorder boxes;
  Application->SetTitle("Пересчет");
  TDialog d;
  d.Ok->OnClick = [](TObject*) { throw EConvertError("'abc' is not a valid floating point value"); };
  d.Form->Show();
  Click(d.Ok);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  // The message box adds a closing full stop to the exception's text. OnException below gets the
  // message as it was thrown, without the stop.
  EXPECT_EQ(boxes.Shown()[0].Text, "'abc' is not a valid floating point value.");
  EXPECT_EQ(boxes.Shown()[0].Caption, "Пересчет");
  Click(d.Cancel);
  EXPECT_EQ(d.Cancel->Clicks, 1);
  std::string handled;
  Application->OnException = [&](TObject*, const Exception& e) { handled = e.Message(); };
  Click(d.Ok);
  EXPECT_EQ(handled, "'abc' is not a valid floating point value");
  // Still one box: once OnException is assigned, it takes the place of the message box.
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(Forms, PositionCentersOnTheScreenOrTheMainForm) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  main->SetBounds(100, 100, 600, 400);
  main->Show();
  auto* screenCentered = new TForm(nullptr);
  screenCentered->SetBounds(0, 0, 200, 100);
  screenCentered->SetPosition(poScreenCenter);
  screenCentered->Show();
  TRect wa = Screen->WorkAreaRect();
  // The formula counts from zero, so it takes the work area to start at 0, 0.
  EXPECT_EQ(screenCentered->Left(), (wa.Width() - 200) / 2);
  EXPECT_EQ(screenCentered->Top(), (wa.Height() - 100) / 2);
  auto* mainCentered = new TForm(nullptr);
  mainCentered->SetBounds(0, 0, 200, 100);
  mainCentered->SetPosition(poMainFormCenter);
  mainCentered->Show();
  // The main form is at 100, 100 and measures 600 by 400. Centring 200 by 100 in it gives 100 +
  // (600 - 200) / 2 = 300 across and 100 + (400 - 100) / 2 = 250 down.
  EXPECT_EQ(mainCentered->Left(), 100 + 200);
  EXPECT_EQ(mainCentered->Top(), 100 + 150);
  delete screenCentered;
  delete mainCentered;
}

TEST_F(Forms, RunEndsWhenTheMainFormCloses) {
  TForm* main = nullptr;
  Application->CreateForm(main);
  EXPECT_EQ(Application->MainForm(), main);
  TForm* second = nullptr;
  Application->CreateForm(second);
  // The first form made by CreateForm becomes the main form, and later ones leave it so. Closing
  // that form is what ends Run, although the second form still exists.
  EXPECT_EQ(Application->MainForm(), main);
  int idles = 0;
  Application->OnIdle = [&](TObject*, bool& done) {
    ++idles;
    done = true;
  };
  // Queued before Run, because Run blocks. The message is posted, so the program's own loop picks
  // it up and closes the form.
  Backend.Steps.push_back([&] { PostMessage(main->Handle(), WM_CLOSE, 0, 0); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_GE(idles, 1);
}

TEST_F(Forms, HintShowsAfterThePauseAndHidesAfterTheHidePause) {
  TDialog d;
  d.Ok->SetHint("Пересчитать|Пересчитать коэффициенты");
  d.Ok->SetShowHint(true);
  std::string shown;
  // Notes the text offered in CM_HINTSHOW, then passes the message on so that the hint still
  // appears. Of the stored hint, only the part before the bar is shown.
  d.Ok->WindowProc = [&](TMessage& m) {
    if (m.Msg == CM_HINTSHOW) shown = reinterpret_cast<THintInfo*>(m.LParam)->HintStr;
    d.Ok->WndProc(m);
  };
  d.Form->Show();
  MoveTo(d.Ok, 5, 5);
  // Stops 10 ms short of the pause, where nothing may show yet; the next 20 ms bring the total to
  // 10 ms past it.
  Backend.Advance(Application->HintPause - 10);
  EXPECT_EQ(shown, "");
  Backend.Advance(20);
  EXPECT_EQ(shown, "Пересчитать");
  ASSERT_NE(Application->HintWindow(), nullptr);
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  EXPECT_EQ(Application->HintWindow()->Caption(), "Пересчитать");
  // The hint window never takes activation from the form.
  EXPECT_EQ(GetActiveWindow(), d.Form->Handle());
  Backend.Advance(Application->HintHidePause + 10);
  EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle()));
  // A key cancels a shown hint.
  MoveTo(d.Form, 250, 150);
  // The mouse left for the form and now comes back to the button, which starts a new hint pause
  // after the first hint has timed out. Shift alone is then enough to hide the hint.
  MoveTo(d.Ok, 6, 6);
  Backend.Advance(Application->HintPause + 10);
  EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
  Press(VK_SHIFT);
  EXPECT_FALSE(IsWindowVisible(Application->HintWindow()->Handle()));
}

// A form class with a stored form, its fields and a handler.
class TStoredForm : public TForm {
  LORM_PUBLISHED(TStoredForm, TForm)
public:
  explicit TStoredForm(TComponent* AOwner) : TForm(AOwner) {}
  // Null until the stored form is loaded; the reader then fills in the fields published under the
  // names in the stored text.
  TTestEdit* Edit1 = nullptr;
  TTestButton* Button1 = nullptr;
  int Recalculations = 0;
  int Ticks = 0;
  void Button1Click(TObject*) { ++Recalculations; }
};

// Ties names in the stored text to members: object names to fields, and the OnClick value to the
// method. A renamed object or handler in the text must be renamed here as well.
void TStoredForm::Publish(TClassBuilder<TStoredForm>& P) {
  P.Field("Edit1", &TStoredForm::Edit1)
      .Field("Button1", &TStoredForm::Button1)
      .Handler("Button1Click", &TStoredForm::Button1Click);
}

TEST_F(Forms, AStoredFormLoadsIsShownAndIsDrivenByInput) {
  // Must come before CreateForm, which finds the stored text by the class name.
  RegisterStoredForm("TStoredForm", R"(object StoredForm: TStoredForm
  Left = 120
  Top = 90
  BorderStyle = bsDialog
  Caption = 'Пересчет'
  ClientHeight = 120
  ClientWidth = 240
  Position = poDesigned
  object Edit1: TTestEdit
    Left = 10
    Top = 10
    Width = 150
    Height = 21
    TabOrder = 0
  end
  object Button1: TTestButton
    Left = 10
    Top = 50
    Width = 90
    Height = 25
    Caption = 'Пересчитать'
    Default = True
    TabOrder = 1
    OnClick = Button1Click
  end
end
)");
  TStoredForm* form = nullptr;
  Application->CreateForm(form);
  ASSERT_NE(form->Edit1, nullptr);
  ASSERT_NE(form->Button1, nullptr);
  EXPECT_EQ(form->Button1->Parent(), form);
  EXPECT_EQ(form->Caption(), "Пересчет");
  EXPECT_EQ(form->ClientWidth(), 240);
  EXPECT_EQ(form->ClientHeight(), 120);
  EXPECT_EQ(form->BorderStyle(), bsDialog);
  form->Show();
  // A timer drives the form while the clock moves.
  SetTimer(form->Handle(), 9, 100, nullptr);
  form->WindowProc = [form](TMessage& m) {
    if (m.Msg == WM_TIMER && m.WParam == 9) ++form->Ticks;
    form->WndProc(m);
  };
  Click(form->Edit1);
  Type("1,05");
  Press(VK_RETURN);
  EXPECT_EQ(form->Edit1->TypedUtf8(), "1,05");
  // Enter in the edit reaches Button1 through Default = True, and the stored OnClick calls
  // Button1Click. The direct click below makes it two.
  EXPECT_EQ(form->Recalculations, 1);
  Click(form->Button1);
  EXPECT_EQ(form->Recalculations, 2);
  Backend.Advance(350);
  // A 100 ms timer over 350 ms fires at 100, 200 and 300; the next tick would come at 400.
  EXPECT_EQ(form->Ticks, 3);
}

// A form with a main menu and a control reaching its right and bottom edges comes up with
// the stored client size: the menu bar added during loading leaves no scroll bar behind.
class TMenuForm : public TForm {
  LORM_PUBLISHED(TMenuForm, TForm)
public:
  explicit TMenuForm(TComponent* AOwner) : TForm(AOwner) {}
};
void TMenuForm::Publish(TClassBuilder<TMenuForm>& P) {
  // The form has no fields for these objects, so their classes are listed here for the reader to
  // create them by name. The test then gets at the combo box through FindComponent.
  P.Uses({TPanel::StaticClass(), TMainMenu::StaticClass(), TMenuItem::StaticClass(), TComboBox::StaticClass()});
}

TEST_F(Forms, StoredClientSizeHoldsWithAMenuAndControlsAtTheEdges) {
  // Panel1 fills the 300 by 200 client area exactly. If the menu bar took its height out of that
  // area, the panel would no longer fit and scroll bars would appear.
  RegisterStoredForm("TMenuForm", R"(object MenuForm: TMenuForm
  Left = 40
  Top = 40
  Caption = 'Меню'
  ClientHeight = 200
  ClientWidth = 300
  Menu = MainMenu1
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 300
    Height = 200
  end
  object ComboBox1: TComboBox
    Left = 10
    Top = 10
    Width = 120
    Height = 21
    Style = csDropDownList
    ItemIndex = 1
    Items.Strings = (
      'ЛОРМ-100'
      'ЛОРМ-200')
  end
  object MainMenu1: TMainMenu
    object File1: TMenuItem
      Caption = '&Файл'
    end
  end
end
)");
  TMenuForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Pump();
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  EXPECT_EQ(GetWindowLong(form->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  // An item index stored before the items still selects its item.
  auto* combo = dynamic_cast<TComboBox*>(form->FindComponent("ComboBox1"));
  ASSERT_NE(combo, nullptr);
  // ItemIndex = 1 is read while the list is still empty, so the combo box has to keep it until the
  // items arrive. Counted from 0, it selects the second item.
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "ЛОРМ-200");
}

// A form's back buffer goes with the form, even while another window's canvas holds a
// device context (canvases keep theirs until they are freed): resizing and freeing the
// form leaves no buffer of it behind.
TEST_F(Forms, AFreedFormLeavesNoBackBufferWhileOtherCanvasesHoldTheirs) {
  auto* keeper = new TForm(nullptr);
  keeper->SetBounds(600, 100, 200, 150);
  keeper->Show();
  Pump();
  EXPECT_GT(keeper->Canvas()->TextWidth("held"), 0);  // the canvas keeps its device context
  // Taken after the keeper has been shown and measured, so its own surface is part of the count.
  const int before = winsys::LiveWindowSurfaces();

  // Repeated so that a buffer left behind in one round shows up as a count that is too high.
  for (int round = 0; round < 3; ++round) {
    auto* form = new TForm(nullptr);
    form->SetBounds(50, 50, 500, 400);
    for (int i = 0; i < 60; ++i) {
      TControl* c = nullptr;
      switch (i % 4) {
        case 0: c = new TButton(form); break;
        case 1: c = new TEdit(form); break;
        case 2: c = new TPanel(form); break;
        default: c = new TLabel(form); break;
      }
      c->SetParent(form);
      // Six columns 80 apart and rows 36 apart: control 0 sits at 10, 10 and control 59 at 410,
      // 334.
      c->SetBounds(10 + (i % 6) * 80, 10 + (i / 6) * 36, 72, 30);
      c->SetCaption("C" + std::to_string(i));
    }
    form->Show();
    Pump();
    form->SetBounds(40, 40, 640, 480);  // a new buffer replaces the old one
    EXPECT_GT(form->Canvas()->TextWidth("measured"), 0);
    form->Repaint();
    Pump();
    // One surface more than before, in spite of the 60 controls and the resize: the controls add
    // none, and the old buffer is gone.
    EXPECT_EQ(winsys::LiveWindowSurfaces(), before + 1);
    delete form;
    Pump();
    EXPECT_EQ(winsys::LiveWindowSurfaces(), before) << "round " << round;
  }
  delete keeper;
  // One less than the starting count, because the keeper's surface was included in it and goes
  // with the keeper.
  EXPECT_EQ(winsys::LiveWindowSurfaces(), before - 1);
}

TEST_F(Forms, HandleExceptionReportsTheReplacementOfTheExceptionInFlight) {
  std::string handled;
  Application->OnException = [&](TObject*, const Exception& e) { handled = e.Message(); };
  try {
    throw EConvertError("first");
  } catch (...) {
    // The replacement is recorded for the exception being handled, so both this call and
    // HandleException must run inside the catch block, where that exception is current.
    SetExceptionReplacement(std::current_exception(), std::make_exception_ptr(Exception("second")));
    Application->HandleException(Application);
  }
  EXPECT_EQ(handled, "second");
  // The record belongs to that exception only: a later one reports itself.
  try {
    throw EConvertError("third");
  } catch (...) {
    Application->HandleException(Application);
  }
  EXPECT_EQ(handled, "third");
}
// Writes Form as a text or binary form and reads it into a new form.
std::unique_ptr<TForm> FormThroughStream(TForm* Form, bool Binary) {
  // The copy has no owner and belongs to the caller. The form passed in is only written out, so it
  // can be compared with the copy afterwards.
  auto copy = std::make_unique<TForm>(nullptr);
  if (Binary) {
    TStringStream s;
    WriteComponent(s, Form);
    // Writing leaves the position at the end of the stream; without going back to the start there
    // would be nothing to read.
    s.SetPosition(0);
    ReadComponent(s, copy.get());
  } else {
    ReadComponentFromText(WriteComponentToText(Form), copy.get());
  }
  return copy;
}

// Anchors are stored against what the alignment gives (the alignment sets them, and is read
// first): anchors other than the alignment's come back, read, written and read again, in text
// and in binary, also those equal to an unaligned control's; anchors equal to the alignment's
// are not written. (The enumeration names are qualified: another test of this binary declares
// its own.)
TEST_F(Forms, AnchorsOtherThanTheAlignmentGivesComeBackFromAStoredForm) {
  // Runs parallel to aligns below: entry a holds the anchors that aligns[a] gives. A new alignment
  // needs an entry in both arrays and a higher loop bound.
  const TAnchors alignments[] = {TAnchors{::akLeft, ::akTop}, TAnchors{::akLeft, ::akTop, ::akRight},
                                 TAnchors{::akLeft, ::akRight, ::akBottom}, TAnchors{::akLeft, ::akTop, ::akBottom},
                                 TAnchors{::akRight, ::akTop, ::akBottom}, TAnchors{::akLeft, ::akTop, ::akRight, ::akBottom}};
  const TAlign aligns[] = {::alNone, ::alTop, ::alBottom, ::alLeft, ::alRight, ::alClient};
  const TAnchors anchorSets[] = {TAnchors{::akLeft, ::akTop}, TAnchors{::akRight, ::akBottom}, TAnchors{},
                                 TAnchors{::akLeft, ::akTop, ::akRight, ::akBottom}};
  for (int a = 0; a < 6; ++a) {
    for (TAnchors anchors : anchorSets) {
      for (bool binary : {false, true}) {
        SCOPED_TRACE("align " + std::to_string(a) + ", anchors " + std::to_string(anchors.Bits()) +
                     (binary ? ", binary" : ", text"));
        TForm form(nullptr);
        form.SetName("Form9");
        auto* panel = new TPanel(&form);
        panel->SetName("Panel1");
        panel->SetParent(&form);
        panel->SetAlign(aligns[a]);
        ASSERT_EQ(panel->Anchors(), alignments[a]) << "the alignment gives these";
        // Has to follow SetAlign, which sets the anchors itself and would overwrite these.
        panel->SetAnchors(anchors);
        // Anchors is written exactly when it differs from what the alignment gives. With alTop,
        // [akLeft, akTop] is written although an unaligned panel has the same; with alClient, all
        // four sides are not written.
        EXPECT_EQ(WriteComponentToText(&form).find("Anchors") != std::string::npos, anchors != alignments[a]);
        std::unique_ptr<TForm> once = FormThroughStream(&form, binary);
        // Made from the first copy, so a value that survives one pass but is lost when the copy is
        // written again is caught too.
        std::unique_ptr<TForm> twice = FormThroughStream(once.get(), binary);
        for (TForm* f : {once.get(), twice.get()}) {
          auto* back = dynamic_cast<TPanel*>(f->FindComponent("Panel1"));
          ASSERT_NE(back, nullptr);
          EXPECT_EQ(back->Align(), aligns[a]);
          EXPECT_EQ(back->Anchors(), anchors);
        }
      }
    }
  }
}

// A hand-written form may give Anchors before Align: it loads the same as with Align first,
// in text and in binary, whatever the alignment and the anchors (the alignment's own among
// them); a form without Anchors takes the alignment's.
TEST_F(Forms, AFormLoadsTheSameWhateverTheOrderOfAnchorsAndAlign) {
  const struct {
    TAlign align;
    const char* name;
    // What the panel must end up with when the text has no Anchors line.
    TAnchors own;
  } aligns[] = {{::alNone, "alNone", TAnchors{::akLeft, ::akTop}},
                {::alTop, "alTop", TAnchors{::akLeft, ::akTop, ::akRight}},
                {::alBottom, "alBottom", TAnchors{::akLeft, ::akRight, ::akBottom}},
                {::alLeft, "alLeft", TAnchors{::akLeft, ::akTop, ::akBottom}},
                {::alRight, "alRight", TAnchors{::akRight, ::akTop, ::akBottom}},
                {::alClient, "alClient", TAnchors{::akLeft, ::akTop, ::akRight, ::akBottom}}};
  const struct {
    const char* text;  // nullptr: no Anchors line
    TAnchors set;
  } anchorSets[] = {{nullptr, TAnchors{}},
                    {"[akLeft, akTop]", TAnchors{::akLeft, ::akTop}},
                    {"[akRight, akBottom]", TAnchors{::akRight, ::akBottom}},
                    {"[]", TAnchors{}},
                    {"[akLeft, akTop, akRight, akBottom]", TAnchors{::akLeft, ::akTop, ::akRight, ::akBottom}}};
  for (const auto& a : aligns) {
    for (const auto& k : anchorSets) {
      for (bool anchorsFirst : {false, true}) {
        // Without an Anchors line there is no order to vary, so this would only repeat the
        // Align-first case.
        if (!k.text && anchorsFirst) continue;
        for (bool binary : {false, true}) {
          SCOPED_TRACE(std::string(a.name) + ", anchors " + (k.text ? k.text : "none") +
                       (anchorsFirst ? ", Anchors first" : ", Align first") + (binary ? ", binary" : ", text"));
          const std::string alignLine = std::string("    Align = ") + a.name + "\n";
          // Empty when no anchors are given, so the joined text then simply lacks the line. The
          // set "[]" is a different case: its line is there and must clear all anchors.
          const std::string anchorsLine = k.text ? std::string("    Anchors = ") + k.text + "\n" : "";
          const std::string text = "object Form9: TForm\n"
                                   "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
                                   "  object Panel1: TPanel\n"
                                   "    Left = 20\n    Top = 30\n    Width = 100\n    Height = 50\n" +
                                   (anchorsFirst ? anchorsLine + alignLine : alignLine + anchorsLine) +
                                   "  end\n"
                                   "end\n";
          TForm form(nullptr);
          if (binary) {
            TStringStream s(ObjectTextToBinary(text));
            s.SetPosition(0);
            ReadComponent(s, &form);
          } else {
            ReadComponentFromText(text, &form);
          }
          auto* panel = dynamic_cast<TPanel*>(form.FindComponent("Panel1"));
          ASSERT_NE(panel, nullptr);
          EXPECT_EQ(panel->Align(), a.align);
          // With alTop, "[]" must leave the panel without anchors, while no line at all must leave
          // it with left, top and right.
          EXPECT_EQ(panel->Anchors(), k.text ? k.set : a.own);
          // Written back, the form keeps them.
          std::unique_ptr<TForm> again = FormThroughStream(&form, binary);
          auto* back = dynamic_cast<TPanel*>(again->FindComponent("Panel1"));
          ASSERT_NE(back, nullptr);
          EXPECT_EQ(back->Align(), a.align);
          EXPECT_EQ(back->Anchors(), panel->Anchors());
        }
      }
    }
  }
}

// A form is built hidden: a shown form is written visible and reads back shown, a hidden
// one hidden, in text and in binary; a hidden form writes no Visible.
TEST_F(Forms, AFormsVisibleComesBackFromAStoredForm) {
  for (bool visible : {false, true}) {
    for (bool binary : {false, true}) {
      SCOPED_TRACE(std::string(visible ? "shown" : "hidden") + (binary ? ", binary" : ", text"));
      TForm form(nullptr);
      form.SetName("Form9");
      form.SetBounds(40, 40, 200, 120);
      form.SetVisible(visible);
      Pump();
      EXPECT_EQ(WriteComponentToText(&form).find("Visible") != std::string::npos, visible);
      std::unique_ptr<TForm> copy = FormThroughStream(&form, binary);
      EXPECT_EQ(copy->Visible(), visible);
      std::unique_ptr<TForm> again = FormThroughStream(copy.get(), binary);
      EXPECT_EQ(again->Visible(), visible);
    }
  }
}

// A form read with Visible = True is shown once it is read whole: when it shows, its controls
// are there and its stored size is its own, in text and in binary.
TEST_F(Forms, AFormReadVisibleShowsOnlyWhenItIsReadWhole) {
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TForm form(nullptr);
    form.SetName("Form9");
    form.SetBounds(40, 40, 300, 180);
    auto* panel = new TPanel(&form);
    panel->SetName("Panel1");
    panel->SetParent(&form);
    form.SetVisible(true);
    Pump();
    int shows = 0;
    bool panelThere = false;
    int width = 0;
    auto copy = std::make_unique<TForm>(nullptr);
    // Installed before anything is read, which is why the reading is spelled out here and not left
    // to FormThroughStream. A show that came too early would find no Panel1 or a width other than
    // 300.
    copy->OnShow = [&](TObject*) {
      ++shows;
      panelThere = copy->FindComponent("Panel1") != nullptr;
      width = copy->Width();
    };
    if (binary) {
      TStringStream s;
      WriteComponent(s, &form);
      s.SetPosition(0);
      ReadComponent(s, copy.get());
    } else {
      ReadComponentFromText(WriteComponentToText(&form), copy.get());
    }
    Pump();
    EXPECT_TRUE(copy->Visible());
    EXPECT_TRUE(copy->Showing());
    // Exactly one show: none during reading and no second one when the messages are pumped.
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(panelThere);
    EXPECT_EQ(width, 300);
  }
}

}  // namespace
