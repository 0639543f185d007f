// The standard controls on the headless back end, driven by the robot.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks edits, memos, buttons, check boxes, radio buttons, labels and scroll bars by using them
// as a person would and then reading properties, window messages and pixels. SetUp makes an empty
// form, a test puts controls on it with Add, ShowForm shows it, and the robot's clicks and keys
// follow, as they need windows and a focus. Time is the back end's own: tests move it on with
// Advance to part one click from the next or to let a held button repeat. The clipboard and the
// beep count carry over from step to step within a test.
class StdCtrlsTest : public ::testing::Test {
protected:
  // Comes before Robot so that it is constructed first and destroyed last, with the back end in
  // place as long as the robot exists.
  THeadlessScope Scope;
  TRobot Robot;
  // Filled by CreateForm in SetUp. It owns the controls that Add makes and is their parent unless
  // Add is given another.
  TForm* Form = nullptr;

  void SetUp() override {
    Application->Restart();
    Application->CreateForm(Form);
    Form->SetBounds(100, 100, 400, 300);
    // The tests that count pixels take clBtnFace as the background, so the form gets exactly this
    // colour.
    Form->SetColor(clBtnFace);
  }
  void TearDown() override {
    // Any form still listed after the restart is deleted here. The loop takes index 0 each time
    // and relies on a deleted form leaving the Screen list.
    Application->Restart();
    while (Screen->FormCount() > 0) delete Screen->Forms(0);
  }

  // Makes a control owned by Form even when it sits in another parent, so its lifetime follows the
  // form. The coordinates are those of the parent. A width or height of 0 keeps the control's own
  // default: Add<TEdit>(10, 10, 200) sets the width and leaves the height alone.
  template <class T>
  T* Add(int x, int y, int w = 0, int h = 0, TWinControl* parent = nullptr) {
    auto* c = new T(Form);
    c->SetParent(parent ? parent : Form);
    c->SetBounds(x, y, w ? w : c->Width(), h ? h : c->Height());
    return c;
  }
  // The pump after Show lets the work that showing has queued finish before a test sends input or
  // reads pixels.
  void ShowForm() {
    Form->Show();
    Scope.Backend().Pump();
  }
  // Clicks into the edit and selects nothing, caret at the end.
  void FocusEnd(TCustomEdit* e) {
    // A click and not Tab, because arriving by Tab selects the whole text, and the next typed
    // character would then replace it.
    Robot.Click(e->Handle(), 3, 5);
    Robot.PressKey(VK_END);
  }
};

// ---------------------------------------------------------------------------------------
// Typing and selecting

TEST_F(StdCtrlsTest, TypingSelectingByKeysAndWordsAndDeleting) {
  auto* e = Add<TEdit>(10, 10, 200);
  ShowForm();
  FocusEnd(e);
  Robot.Type("Hello brave world");
  EXPECT_EQ(e->Text(), "Hello brave world");
  // Typing leaves the caret behind the last character: "Hello brave world" has 17, with "world"
  // starting at 12.
  EXPECT_EQ(e->SelStart(), 17);
  EXPECT_TRUE(e->Modified());

  Robot.PressKey(VK_LEFT, rsCtrl);  // to the start of "world"
  EXPECT_EQ(e->SelStart(), 12);
  // Goes from 12 back to 6. The blank after "brave" belongs to the selection, so deleting it
  // leaves just one blank between the two other words.
  Robot.PressKey(VK_LEFT, rsCtrl | rsShift);  // "brave " selected
  EXPECT_EQ(e->SelText(), "brave ");
  Robot.PressKey(VK_BACK);
  EXPECT_EQ(e->Text(), "Hello world");
  // The caret stood at 6, before "world". No word follows, so the move ends at the end of the
  // text, 11.
  Robot.PressKey(VK_RIGHT, rsCtrl);
  EXPECT_EQ(e->SelStart(), 11);

  Robot.PressKey(VK_HOME);
  Robot.PressKey(VK_RIGHT, rsShift);
  Robot.PressKey(VK_RIGHT, rsShift);
  EXPECT_EQ(e->SelText(), "He");
  Robot.PressKey(VK_END, rsShift);  // the anchor stays at 0
  EXPECT_EQ(e->SelText(), "Hello world");
  Robot.PressKey(VK_RIGHT);  // collapses to the end
  EXPECT_EQ(e->SelLength(), 0);
  EXPECT_EQ(e->SelStart(), 11);
  Robot.PressKey(VK_HOME);
  Robot.PressKey(VK_DELETE);
  EXPECT_EQ(e->Text(), "ello world");
}

TEST_F(StdCtrlsTest, MouseDragSelectsAndDoubleClickSelectsAWord) {
  auto* e = Add<TEdit>(10, 10, 200);
  e->SetText("alpha beta gamma");
  ShowForm();
  HWND h = e->Handle();
  // EM_POSFROMCHAR packs x in the low word and y in the high word. Character 6 is the b of "beta"
  // and 10 the blank after it, so dragging between their left edges covers positions 6 to 10, the
  // word alone.
  int x0 = LOWORD(SendMessage(h, EM_POSFROMCHAR, 6, 0));
  int x1 = LOWORD(SendMessage(h, EM_POSFROMCHAR, 10, 0));
  Robot.Drag(h, POINT{x0, 5}, POINT{x1, 5});
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->SelText(), "beta");
  // Dragging backwards keeps the anchor where the press was.
  Robot.Drag(h, POINT{x1, 5}, POINT{1, 5});
  EXPECT_EQ(e->SelText(), "alpha beta");
  // Character 12 is the first a of "gamma", so the double click falls inside the word and has to
  // look both ways for its ends.
  int xg = LOWORD(SendMessage(h, EM_POSFROMCHAR, 12, 0));
  Robot.DoubleClick(h, xg, 5);
  EXPECT_EQ(e->SelText(), "gamma");
}

// A double click selects the word under the pointer: the character the pointer is on
// decides, wherever in that character's cell it stands.
TEST_F(StdCtrlsTest, DoubleClickSelectsTheWordUnderThePointer) {
  // One double click and the text it should select. The position counts characters, not UTF-8
  // bytes: 8 in "Привет мир" is the и of the second word.
  struct Case {
    const char* text;
    int at;          // the character double-clicked (-1: past the end of the text)
    bool rightEdge;  // on its last pixel column, else on its first
    const char* selected;
  };
  const Case cases[] = {
      {"alpha beta gamma", 9, true, "beta"},  // the right half of the word's last letter
      {"alpha beta gamma", 6, false, "beta"},
      {"alpha beta gamma", 0, true, "alpha"},
      {"Привет мир", 5, true, "Привет"},
      {"Привет мир", 8, true, "мир"},
      {"Ёлка, ёж", 6, false, "ёж"},
      {"x = 0.00010;", 4, true, "0.00010"},  // a number is one word
      {"1,5 и 2", 0, true, "1,5"},
      {"end. next", 3, true, "."},            // punctuation alone
      {"one   two", 4, false, "   "},         // blanks as a run
      {"alpha beta", -1, false, "beta"},      // past the end: the last word
  };
  auto* e = Add<TEdit>(10, 10, 300);
  ShowForm();
  HWND h = e->Handle();
  for (const Case& k : cases) {
    e->SetText(k.text);
    Scope.Backend().Advance(1000);  // a double click of its own, not a third click
    // Right of all the texts in the table and still inside the edit, which is 300 wide. Used when
    // the position is -1.
    int x = 280;
    if (k.at >= 0) {
      // A character's last pixel column is one left of where the next one starts. A case with
      // rightEdge therefore needs a character after it, because EM_POSFROMCHAR returns -1 past the
      // last one.
      x = k.rightEdge ? LOWORD(SendMessage(h, EM_POSFROMCHAR, WPARAM(k.at + 1), 0)) - 1
                      : LOWORD(SendMessage(h, EM_POSFROMCHAR, WPARAM(k.at), 0));
    }
    Robot.DoubleClick(h, x, 5);
    EXPECT_EQ(e->SelText(), k.selected) << k.text << " at " << k.at;
  }
}

// A third click soon after a double click and near it selects the line: all of a
// single-line edit, the line under the pointer in a memo. Ctrl+A selects all.
TEST_F(StdCtrlsTest, TripleClickSelectsTheLineAndCtrlASelectsAll) {
  auto* e = Add<TEdit>(10, 10, 300);
  auto* m = Add<TMemo>(10, 50, 300, 80);
  e->SetText("Привет, мир и alpha");
  m->Lines()->Add("first line");
  m->Lines()->Add("second line here");
  m->Lines()->Add("third");
  ShowForm();
  HWND h = e->Handle();
  // Character 9 is the и in the middle of "мир". One pixel further is safely on the letter.
  const int x = LOWORD(SendMessage(h, EM_POSFROMCHAR, 9, 0)) + 1;
  Robot.DoubleClick(h, x, 5);
  EXPECT_EQ(e->SelText(), "мир");
  // One pixel beside the double click, which still counts as near, and with no time passed in
  // between.
  Robot.Click(h, x + 1, 5);
  EXPECT_EQ(e->SelText(), "Привет, мир и alpha");
  // Drops the selection first, so that the next check shows Ctrl+A selecting and not the triple
  // click's result left standing.
  Robot.PressKey(VK_RIGHT);
  EXPECT_EQ(e->SelLength(), 0);
  Robot.PressKey('A', rsCtrl);
  EXPECT_EQ(e->SelText(), "Привет, мир и alpha");
  Robot.Type("new");
  EXPECT_EQ(e->Text(), "new");

  // A third click too late, or too far away, is a click: the caret goes there.
  e->SetText("alpha beta");
  // The left edge of the e in "beta". A plain click there puts the caret at 7, while a third click
  // would select all.
  const int xb = LOWORD(SendMessage(h, EM_POSFROMCHAR, 7, 0));
  Scope.Backend().Advance(1000);
  Robot.DoubleClick(h, xb, 5);
  // One millisecond beyond the double click time, the shortest wait that makes the next click a
  // separate one.
  Scope.Backend().Advance(GetDoubleClickTime() + 1);
  Robot.Click(h, xb, 5);
  EXPECT_EQ(e->SelLength(), 0);
  EXPECT_EQ(e->SelStart(), 7);
  Scope.Backend().Advance(1000);
  Robot.DoubleClick(h, xb, 5);
  // No time has passed since the double click, so here the distance alone makes it a plain click,
  // with the caret at 0.
  Robot.Click(h, 1, 5);
  EXPECT_EQ(e->SelLength(), 0);
  EXPECT_EQ(e->SelStart(), 0);

  HWND hm = m->Handle();
  // "first line" takes positions 0 to 9 and its line break 10 and 11, so the second line starts at
  // 12, its "line" at 19, and 20 is the i. The offsets added below move the click from the corner
  // of that letter onto it.
  const DWORD second = DWORD(SendMessage(hm, EM_POSFROMCHAR, 20, 0));  // "line" on the second line
  Scope.Backend().Advance(1000);
  Robot.DoubleClick(hm, LOWORD(second) + 1, HIWORD(second) + 2);
  EXPECT_EQ(m->SelText(), "line");
  Robot.Click(hm, LOWORD(second) + 1, HIWORD(second) + 2);
  EXPECT_EQ(m->SelText(), "second line here");
  Robot.PressKey('A', rsCtrl);
  EXPECT_EQ(m->SelText(), m->Text());

  // A double click in a password selects all of it: where its words break stays hidden.
  e->SetPasswordChar(U'*');
  // A blank stands at position 6, so selecting by words would give 6 characters. The 11 expected
  // below is the whole text.
  e->SetText("secret word");
  Scope.Backend().Advance(1000);
  Robot.DoubleClick(h, 3, 5);
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelLength(), 11);
}

// The focus leaving while the button is down in the edit (a pop-up taking it) ends the
// selection and lets the mouse go: the release goes where the pointer is.
TEST_F(StdCtrlsTest, FocusLeavingDuringAMouseSelectionLetsTheMouseGo) {
  auto* e = Add<TEdit>(10, 10, 200);
  auto* other = Add<TEdit>(10, 50, 200);
  e->SetText("alpha beta");
  ShowForm();
  Robot.MouseDown(e->Handle(), 5, 5);
  // Has to hold before the focus moves, as otherwise the check for a released capture would pass
  // without showing anything.
  ASSERT_EQ(GetCapture(), e->Handle());
  other->SetFocus();
  EXPECT_EQ(GetCapture(), nullptr);
  // The robot's button is still down, so it is released here. The edit must not take the capture
  // back on that release.
  Robot.MouseUp(e->Handle(), 5, 5);
  EXPECT_EQ(GetCapture(), nullptr);
  Robot.Click(other->Handle(), 3, 5);
  EXPECT_TRUE(other->Focused());
}

TEST_F(StdCtrlsTest, ClipboardCutCopyPasteAndUndo) {
  auto* e = Add<TEdit>(10, 10, 200);
  ShowForm();
  FocusEnd(e);
  Robot.Type("one two");
  // From the end of "one two" the selection runs back to 4 and covers "two".
  Robot.PressKey(VK_LEFT, rsCtrl | rsShift);
  Robot.PressKey('C', rsCtrl);
  EXPECT_EQ(GetClipboardTextUtf8(), "two");
  // Removes the selection. Pasting over it would put "two" in place of "two" and change nothing.
  Robot.PressKey(VK_END);
  Robot.PressKey('V', rsCtrl);
  EXPECT_EQ(e->Text(), "one twotwo");
  // The whole paste is taken back as one step, not one character at a time.
  Robot.PressKey('Z', rsCtrl);
  EXPECT_EQ(e->Text(), "one two");
  Robot.PressKey('Z', rsCtrl);  // undoing the undo brings the paste back
  EXPECT_EQ(e->Text(), "one twotwo");
  Robot.PressKey(VK_HOME);
  // From 0 to the start of the next word, so the cut takes the blank along: "one " goes and
  // "twotwo" stays.
  Robot.PressKey(VK_RIGHT, rsCtrl | rsShift);
  Robot.PressKey('X', rsCtrl);
  EXPECT_EQ(e->Text(), "twotwo");
  EXPECT_EQ(GetClipboardTextUtf8(), "one ");
  // The messages the components send do the same.
  SendMessage(e->Handle(), EM_SETSEL, 0, 3);
  // WM_CLEAR deletes the selected positions 0 to 3, the first "two", and can be undone like a
  // deletion by key.
  SendMessage(e->Handle(), WM_CLEAR, 0, 0);
  EXPECT_EQ(e->Text(), "two");
  EXPECT_TRUE(e->CanUndo());
  SendMessage(e->Handle(), EM_UNDO, 0, 0);
  EXPECT_EQ(e->Text(), "twotwo");
  // A single-line edit pastes the first line of a multi-line clipboard.
  SetClipboardTextUtf8("first\r\nsecond");
  // With everything selected the paste replaces the old "twotwo", so the result is the pasted line
  // alone.
  e->SelectAll();
  e->PasteFromClipboard();
  EXPECT_EQ(e->Text(), "first");
}

TEST_F(StdCtrlsTest, MaxLengthReadOnlyPasswordAndCharCase) {
  auto* limited = Add<TEdit>(10, 10);
  limited->SetMaxLength(5);
  auto* ro = Add<TEdit>(10, 40);
  ro->SetText("fixed");
  ro->SetReadOnly(true);
  auto* pw = Add<TEdit>(10, 70);
  pw->SetPasswordChar(U'*');
  auto* upper = Add<TEdit>(10, 100);
  upper->SetCharCase(ecUpperCase);
  ShowForm();

  FocusEnd(limited);
  Robot.Type("abcdefg");
  EXPECT_EQ(limited->Text(), "abcde");
  SetClipboardTextUtf8("XYZ");
  // Selects the c of "abcde". With it gone 4 characters remain, the limit of 5 leaves room for
  // one, and so of "XYZ" just the X goes in.
  limited->SetSelStart(2);
  limited->SetSelLength(1);
  Robot.PressKey('V', rsCtrl);  // one character replaced, two fit
  EXPECT_EQ(limited->Text(), "abXde");

  FocusEnd(ro);
  // The count runs on through the test, so the refused keys are measured against its value now.
  int beeps = Scope.Backend().Beeps();
  Robot.Type("x");
  Robot.PressKey(VK_BACK);
  Robot.PressKey(VK_DELETE);
  EXPECT_EQ(ro->Text(), "fixed");
  EXPECT_GT(Scope.Backend().Beeps(), beeps);
  ro->SelectAll();
  Robot.PressKey('C', rsCtrl);
  EXPECT_EQ(GetClipboardTextUtf8(), "fixed");  // copying from a read-only edit works

  FocusEnd(pw);
  Robot.Type("secret");
  EXPECT_EQ(pw->Text(), "secret");
  // Gives the copy something to take. The clipboard still holding "fixed" afterwards then shows a
  // refusal and not an empty selection.
  pw->SelectAll();
  Robot.PressKey('C', rsCtrl);
  EXPECT_EQ(GetClipboardTextUtf8(), "fixed");  // a password is never copied out
  EXPECT_EQ(SendMessage(pw->Handle(), EM_GETPASSWORDCHAR, 0, 0), '*');

  FocusEnd(upper);
  Robot.Type("abc");
  // Typed apart from the Latin letters to show that the upper case reaches Cyrillic too, ё
  // included.
  Robot.Type("ёж");
  EXPECT_EQ(upper->Text(), "ABCЁЖ");
}

TEST_F(StdCtrlsTest, OnChangeFiresForTypingAndForTextSetByTheProgram) {
  auto* e = Add<TEdit>(10, 10);
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  ShowForm();
  FocusEnd(e);
  Robot.Type("abc");
  // One event per typed character, not one for the whole string.
  EXPECT_EQ(changes, 3);
  e->SetText("new");
  EXPECT_EQ(changes, 4);
  // The event comes for the program's change too, but the flag stands for the user's edits:
  // setting the text clears what typing had set.
  EXPECT_FALSE(e->Modified());
  e->SetText("new");  // unchanged text: no event
  EXPECT_EQ(changes, 4);
}

TEST_F(StdCtrlsTest, AutoSelectOnTabButNotOnClick) {
  auto* a = Add<TEdit>(10, 10);
  auto* b = Add<TEdit>(10, 40);
  a->SetText("first");
  b->SetText("second");
  ShowForm();
  // Gives the focus without selecting. Only the arrival by Tab below selects the whole text of the
  // edit it reaches.
  Robot.Click(a->Handle(), 3, 5);
  EXPECT_EQ(a->SelLength(), 0);
  Robot.PressKey(VK_TAB);
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(b->SelText(), "second");
}

TEST_F(StdCtrlsTest, EditMessagesPositionsAndRect) {
  auto* e = Add<TEdit>(10, 10, 200);
  e->SetText("abcdef");
  ShowForm();
  HWND h = e->Handle();
  LRESULT p0 = SendMessage(h, EM_POSFROMCHAR, 0, 0);
  LRESULT p3 = SendMessage(h, EM_POSFROMCHAR, 3, 0);
  EXPECT_LT(SHORT(LOWORD(p0)), SHORT(LOWORD(p3)));
  EXPECT_EQ(SendMessage(h, EM_POSFROMCHAR, 6, 0), -1);  // past the last character
  // One pixel right of where character 3 starts, so the hit test has to give back 3. The position
  // is in the low word of the result.
  LRESULT c = SendMessage(h, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(p3) + 1, 3));
  EXPECT_EQ(LOWORD(c), 3);
  SendMessage(h, EM_SETSEL, 1, 4);
  DWORD a = 0, b = 0;
  // The message reports the selection twice, through the two pointers and packed into its result.
  // The end is exclusive: 1 to 4 is "bcd", which the replacement below swaps for "XY" to make
  // "aXYef".
  LRESULT sel = SendMessage(h, EM_GETSEL, WPARAM(&a), LPARAM(&b));
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 4u);
  EXPECT_EQ(sel, MAKELONG(1, 4));
  SendMessage(h, EM_REPLACESEL, TRUE, LPARAM("XY"));
  EXPECT_EQ(e->Text(), "aXYef");
  // The text area inside the window. Its left edge decides where the first character is drawn,
  // which the check on character 0 confirms with the same 5.
  RECT r{5, 2, 100, 15};
  SendMessage(h, EM_SETRECTNP, 0, LPARAM(&r));
  RECT got{};
  SendMessage(h, EM_GETRECT, 0, LPARAM(&got));
  EXPECT_EQ(got.left, 5);
  EXPECT_EQ(got.right, 100);
  EXPECT_EQ(SHORT(LOWORD(SendMessage(h, EM_POSFROMCHAR, 0, 0))), 5);
  SendMessage(h, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLong(h, GWL_STYLE) & ES_READONLY);
  SendMessage(h, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessage(h, EM_GETLIMITTEXT, 0, 0), 3);
  // The tip structure holds bare pointers into these two strings, so they have to live until the
  // message has been sent.
  std::u16string title = u"Ошибка", text = u"Только цифры";
  EDITBALLOONTIP tip;
  tip.pszTitle = title.c_str();
  tip.pszText = text.c_str();
  tip.ttiIcon = TTI_ERROR;
  EXPECT_TRUE(SendMessage(h, EM_SHOWBALLOONTIP, 0, LPARAM(&tip)));
  TEditBalloon shown;
  ASSERT_TRUE(GetEditBalloonTip(h, &shown));
  EXPECT_EQ(shown.Text, text);
  EXPECT_EQ(shown.Icon, TTI_ERROR);
  SendMessage(h, EM_HIDEBALLOONTIP, 0, 0);
  EXPECT_FALSE(GetEditBalloonTip(h, nullptr));
}

TEST_F(StdCtrlsTest, EditStateSurvivesRecreatingTheWindow) {
  auto* e = Add<TEdit>(10, 10, 200);
  ShowForm();
  FocusEnd(e);
  Robot.Type("keep me");
  // Selects positions 2 to 5 of "keep me", that is "ep " with the blank. The selection is odd on
  // purpose: a default caret or a selected whole text could not be mistaken for it.
  e->SetSelStart(2);
  e->SetSelLength(3);
  e->SetBorderStyle(bsNone);  // recreates the window
  EXPECT_EQ(e->Text(), "keep me");
  // A new window starts with no text, no flag and no selection, so all three have to be carried
  // over from the old one.
  EXPECT_TRUE(e->Modified());
  EXPECT_EQ(e->SelText(), "ep ");
}

// A program that sets and selects a text several times before it is shown has the caret
// scrolled into view once, when it is drawn or asked for. Each sequence runs twice on a
// fresh control: once as it is, once with a reading message after every step (which
// settles the scroll at once). Both must end scrolled alike, with the caret in one place.
TEST_F(StdCtrlsTest, PutOffScrollEndsWhereAnAtOnceScrollEnds) {
  const std::string longText = "Газовая смесь номер 12345 для счётчика ЛОРМ";
  const std::string memoText = "first\r\n" + longText + "\r\nthird\r\nfourth\r\nfifth\r\nsixth\r\n" + longText;
  enum TKind { kEdit, kRightEdit, kMemo, kWrapMemo };
  using TStep = std::function<void(TCustomEdit*, HWND)>;
  // These helpers return a step to run later, so each step holds copies of its arguments and takes
  // the control and window only when it runs. Text and selection go straight to the window as
  // messages.
  auto text = [](std::string s) -> TStep { return [s](TCustomEdit*, HWND h) { SetWindowText(h, s.c_str()); }; };
  // A start of 0 with an end of -1 selects everything, and equal numbers just place the caret.
  auto sel = [](int a, int b) -> TStep { return [a, b](TCustomEdit*, HWND h) { SendMessage(h, EM_SETSEL, WPARAM(a), LPARAM(b)); }; };
  auto key = [this](int vk, TRobotShift shift = rsNone) -> TStep { return [this, vk, shift](TCustomEdit*, HWND) { Robot.PressKey(vk, shift); }; };
  auto type = [this](std::string s) -> TStep { return [this, s](TCustomEdit*, HWND) { Robot.Type(s); }; };
  // Resizes the control while a scroll may still be waiting, so the scroll has to be worked out
  // with the new width.
  auto width = [](int w) -> TStep { return [w](TCustomEdit* c, HWND) { c->SetWidth(w); }; };
  auto replace = [](std::string s) -> TStep { return [s](TCustomEdit*, HWND h) { SendMessage(h, EM_REPLACESEL, TRUE, LPARAM(s.c_str())); }; };
  struct TCase {
    const char* Name;
    TKind Kind;
    std::vector<TStep> Steps;
  };
  // The long text has 43 characters. The memo text has 124 with its line breaks, so the memo cases
  // go to 180 or 200, and the wrapped case, with the text twice (248), to 300.
  const int n = 60;  // past the end of every text here
  // Each entry leaves a scroll waiting and then changes something it depends on: the caret, the
  // text, the width or the alignment.
  std::vector<TCase> cases = {
      {"text then all selected", kEdit, {text(longText), sel(0, -1)}},
      {"all selected then the start", kEdit, {text(longText), sel(0, -1), sel(0, 0)}},
      {"the end then a middle", kEdit, {text(longText), sel(n, n), sel(30, 30)}},
      {"the end then keys left", kEdit, {text(longText), sel(n, n), key(VK_LEFT), key(VK_LEFT), key(VK_HOME, rsShift)}},
      {"selected twice between texts", kEdit, {text(longText), sel(0, -1), text(longText), sel(0, -1), text("short"), sel(2, 2)}},
      {"typing after a put-off end", kEdit, {text(longText), sel(n, n), type("xyz")}},
      {"narrower while put off", kEdit, {text(longText), sel(n, n), width(60), sel(20, 20)}},
      {"replaced while put off", kEdit, {text(longText), sel(0, -1), replace("ab"), sel(1, 1)}},
      {"right aligned", kRightEdit, {text("abc"), sel(n, n), text(longText), sel(0, -1), sel(5, 5)}},
      {"memo last line then a middle", kMemo, {text(memoText), sel(n * 3, n * 3), sel(40, 40)}},
      {"memo end then up", kMemo, {text(memoText), sel(200, 200), key(VK_UP), key(VK_UP)}},
      {"wrapped memo end then the start", kWrapMemo, {text(memoText + memoText), sel(300, 300), sel(0, 0), sel(300, 300)}},
  };
  // What shows where a control is scrolled to: the place of character 0, the first visible line
  // and the caret. X0 and Y0 are negative when that character has moved out to the left or the
  // top.
  struct TSeen {
    int X0, Y0, TopLine;
    POINT Caret;
    bool operator==(const TSeen& o) const {
      return X0 == o.X0 && Y0 == o.Y0 && TopLine == o.TopLine && Caret.x == o.Caret.x && Caret.y == o.Caret.y;
    }
  };
  // Shown before the loop, so that each control added to it gets its window at once and the steps
  // have something to act on.
  ShowForm();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSeen seen[2];
    // The first round leaves the scroll waiting until the end, the second settles it after every
    // step. The index is also the place in seen, so the two are compared below.
    for (int settleEach = 0; settleEach < 2; ++settleEach) {
      TCustomEdit* control = nullptr;
      if (c.Kind == kMemo || c.Kind == kWrapMemo) {
        // Small on purpose: the texts do not fit into 90 by 40, so the caret's position decides
        // the scroll.
        auto* m = Add<TMemo>(10, 10, 90, 40);
        m->SetWordWrap(c.Kind == kWrapMemo);
        control = m;
      } else {
        auto* e = Add<TEdit>(10, 10, 90);
        if (c.Kind == kRightEdit) e->SetAlignment(taRightJustify);
        control = e;
      }
      Scope.Backend().Pump();
      HWND h = control->Handle();
      // The keys of the steps go to the focused window, and the caret read at the end belongs to
      // it too.
      Robot.Click(h, 3, 5);
      for (const TStep& step : c.Steps) {
        step(control, h);
        // The answer is dropped. Asking is enough, as a reading message makes the control finish a
        // waiting scroll before it replies.
        if (settleEach) SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0);
      }
      DWORD a = 0, b = 0;
      SendMessage(h, EM_GETSEL, WPARAM(&a), LPARAM(&b));
      POINT caret{};
      ASSERT_TRUE(GetCaretPos(&caret));
      LRESULT p0 = SendMessage(h, EM_POSFROMCHAR, 0, 0);
      // SHORT restores the sign: a text scrolled 30 pixels to the left gives x as -30, which
      // LOWORD alone would show as 65506.
      seen[settleEach] = TSeen{SHORT(LOWORD(p0)), SHORT(HIWORD(p0)), int(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0)), caret};
      // The caret stands where its character is drawn.
      int len = int(Utf8ToUtf16(control->Text()).size());  // positions count UTF-16 units
      // Only for a caret without a selection and before the end of the text, because
      // EM_POSFROMCHAR has no place to give for a position past the last character.
      if (a == b && int(a) < len) {
        LRESULT pc = SendMessage(h, EM_POSFROMCHAR, a, 0);
        EXPECT_EQ(caret.x, SHORT(LOWORD(pc)));
        EXPECT_EQ(caret.y, SHORT(HIWORD(pc)));
      }
      // Each round starts on a new control, so no scroll, text or selection from the round before
      // can hide a difference.
      delete control;
    }
    EXPECT_TRUE(seen[0] == seen[1]) << "put off: x0 " << seen[0].X0 << " y0 " << seen[0].Y0 << " top " << seen[0].TopLine
                                    << " caret " << seen[0].Caret.x << "," << seen[0].Caret.y << "; at once: x0 "
                                    << seen[1].X0 << " y0 " << seen[1].Y0 << " top " << seen[1].TopLine << " caret "
                                    << seen[1].Caret.x << "," << seen[1].Caret.y;
  }
}

// ---------------------------------------------------------------------------------------
// Memo

TEST_F(StdCtrlsTest, MemoLinesEnterAndVerticalMoves) {
  auto* m = Add<TMemo>(10, 10, 200, 100);
  m->Lines()->Add("first");
  m->Lines()->Add("second line");
  // The break stands between the lines and not after the last one.
  EXPECT_EQ(m->Text(), "first\r\nsecond line");
  EXPECT_EQ(m->Lines()->Count(), 2);
  ShowForm();
  Robot.Click(m->Handle(), 3, 3);
  Robot.PressKey(VK_END, rsCtrl);
  Robot.PressKey(VK_RETURN);
  Robot.Type("third");
  EXPECT_EQ(m->Lines()->Count(), 3);
  EXPECT_EQ(m->Lines()->Strings(2), "third");
  // X is the column and Y the line, both counted from 0: behind the five letters of "third" on the
  // third line.
  EXPECT_EQ(m->CaretPos(), (TPoint{5, 2}));
  Robot.PressKey(VK_UP);
  EXPECT_EQ(m->CaretPos().Y, 1);
  Robot.PressKey(VK_UP);
  Robot.PressKey(VK_END);
  EXPECT_EQ(m->CaretPos(), (TPoint{5, 0}));
  Robot.PressKey(VK_DOWN, rsShift);
  EXPECT_EQ(m->SelText().substr(0, 4), "\r\nse");
  EXPECT_EQ(m->CaretPos().Y, 1);
  // Takes the line's break with it, so no empty line stays between "first" and "third".
  m->Lines()->Delete(1);
  EXPECT_EQ(m->Text(), "first\r\nthird");
  m->Lines()->SetText("a\r\nb\r\n");
  // A break at the very end closes line b and does not open a third, empty one.
  EXPECT_EQ(m->Lines()->Count(), 2);
}

TEST_F(StdCtrlsTest, MemoWordWrapAndScrolling) {
  auto* m = Add<TMemo>(10, 10, 120, 60);
  m->SetScrollBars(ssVertical);
  std::string text;
  // 150 characters without a break, far too long for a memo 120 pixels wide, so the lines come
  // from wrapping alone.
  for (int i = 0; i < 30; ++i) text += "word ";
  m->SetText(text);
  ShowForm();
  HWND h = m->Handle();
  int lines = int(SendMessage(h, EM_GETLINECOUNT, 0, 0));
  EXPECT_GT(lines, 5);  // wrapped
  EXPECT_EQ(m->Lines()->Count(), 1);  // one logical line
  Robot.Click(h, 3, 3);
  Robot.PressKey(VK_END, rsCtrl);
  EXPECT_GT(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);  // scrolled to the caret
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  GetScrollInfo(h, SB_VERT, &si);
  // The bar counts in lines, so its position is the number of the first visible line.
  EXPECT_EQ(si.nPos, SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0));
  SendMessage(h, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(h, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // Without WantReturns, Enter reaches the form's default button.
  auto* ok = Add<TButton>(250, 10);
  ok->SetDefault(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  // The memo still has the focus from the click above, so the Enter below meets the changed
  // setting there and has to be passed on.
  m->SetWantReturns(false);
  std::string before = m->Text();
  Robot.PressKey(VK_RETURN);
  EXPECT_EQ(m->Text(), before);
  EXPECT_EQ(clicks, 1);
}

// ---------------------------------------------------------------------------------------
// Buttons

TEST_F(StdCtrlsTest, DefaultAndCancelButtonsAnswerEnterAndEscape) {
  auto* e = Add<TEdit>(10, 10);
  auto* ok = Add<TButton>(10, 50);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  auto* cancel = Add<TButton>(100, 50);
  cancel->SetCaption("Отмена");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  auto* other = Add<TButton>(190, 50);
  // One list for the three buttons, so the final comparison checks the order of the clicks as well
  // as their number.
  std::vector<std::string> clicks;
  ok->OnClick = [&](TObject*) { clicks.push_back("ok"); };
  cancel->OnClick = [&](TObject*) { clicks.push_back("cancel"); };
  other->OnClick = [&](TObject*) { clicks.push_back("other"); };
  ShowForm();
  Robot.Click(e->Handle(), 3, 3);
  Robot.PressKey(VK_RETURN);
  // The form is not shown modally, yet a click still writes the button's result to it, which tells
  // here which button answered.
  EXPECT_EQ(Form->ModalResult(), mrOk);
  Robot.PressKey(VK_ESCAPE);
  EXPECT_EQ(Form->ModalResult(), mrCancel);
  Robot.PressKey(VK_RETURN, rsShift);  // not a plain Enter: nothing
  // A focused button takes Enter itself; the default button gets it back after.
  other->SetFocus();
  // Default stays set on ok. Active says whether it answers Enter right now, and while another
  // button has the focus it does not.
  EXPECT_FALSE(ok->Active());
  Robot.PressKey(VK_RETURN);
  Robot.PressKey(VK_SPACE);
  e->SetFocus();
  EXPECT_TRUE(ok->Active());
  Robot.PressKey(VK_RETURN);
  // Enter and Escape in the edit give ok and cancel, Shift+Enter adds nothing, Enter and Space on
  // the focused button give other twice, and Enter back in the edit gives ok again.
  EXPECT_EQ(clicks, (std::vector<std::string>{"ok", "cancel", "other", "other", "ok"}));
  EXPECT_EQ(SendMessage(ok->Handle(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
}

TEST_F(StdCtrlsTest, ButtonClickNeedsTheReleaseOnTheButton) {
  auto* b = Add<TButton>(10, 10);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  Robot.Click(b->Handle(), 10, 10);
  EXPECT_EQ(clicks, 1);
  // The press lands on the button and the release far to its right, so a control that fired on the
  // press would count a second click here.
  Robot.Drag(b->Handle(), POINT{10, 10}, POINT{200, 10});  // released outside
  EXPECT_EQ(clicks, 1);
  b->SetEnabled(false);
  Robot.Click(b->Handle(), 10, 10);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StdCtrlsTest, CheckBoxStatesAndToggle) {
  auto* c = Add<TCheckBox>(10, 10);
  c->SetCaption("&Проверка");
  int clicks = 0;
  c->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  Robot.Click(c->Handle(), 5, 8);
  EXPECT_EQ(c->State(), cbChecked);
  EXPECT_TRUE(c->Checked());
  Robot.PressKey(VK_SPACE);
  EXPECT_EQ(c->State(), cbUnchecked);
  // Adds the third state to the cycle. Starting unchecked, three clicks go through grayed and
  // checked back to unchecked.
  c->SetAllowGrayed(true);
  struct Step { TCheckBoxState after; };
  for (TCheckBoxState expected : {cbGrayed, cbChecked, cbUnchecked}) {
    Robot.Click(c->Handle(), 5, 8);
    EXPECT_EQ(c->State(), expected);
  }
  // One click, one Space and the three clicks of the loop.
  EXPECT_EQ(clicks, 5);
  c->SetCheckedValue(true);  // the program changes it: OnClick too, as the framework does
  EXPECT_EQ(clicks, 6);
  EXPECT_EQ(SendMessage(c->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
}

// The dotted focus rectangle shows on the focused check box or radio button only: it goes
// when the focus moves on.
TEST_F(StdCtrlsTest, FocusRectangleLeavesWithTheFocus) {
  auto* c1 = Add<TCheckBox>(10, 10, 120, 17);
  auto* r1 = Add<TRadioButton>(10, 40, 120, 17);
  auto* edit = Add<TEdit>(10, 70);
  c1->SetCaption("Сохранять");
  r1->SetCaption("Весовые");
  // Checked beforehand, so that the dot is in both pixel counts and the focus rectangle makes the
  // difference.
  r1->SetCheckedValue(true);
  ShowForm();
  // Counts the pixels that are not the plain face colour: box, caption and, when present, the
  // focus rectangle. Only differences between counts matter, so the letter shapes do not.
  auto marked = [&](TWinControl* c) {
    int n = 0;
    for (int y = 0; y < c->Height(); ++y)
      for (int x = 0; x < c->Width(); ++x) n += WindowPixel(c->Handle(), x, y) != ColorToRGB(clBtnFace);
    return n;
  };
  // Takes the focus away from the check box and the radio button, so that the first count of each
  // is made without the rectangle.
  edit->SetFocus();
  Scope.Backend().Pump();
  for (TWinControl* c : {static_cast<TWinControl*>(c1), static_cast<TWinControl*>(r1)}) {
    int unfocused = marked(c);
    c->SetFocus();
    Scope.Backend().Pump();
    ASSERT_TRUE(c->Focused());
    EXPECT_GT(marked(c), unfocused) << "focus rectangle drawn";
    edit->SetFocus();
    Scope.Backend().Pump();
    EXPECT_EQ(marked(c), unfocused) << "focus rectangle gone";
  }
}

TEST_F(StdCtrlsTest, RadioButtonsAreExclusiveWithinTheirParent) {
  auto* r1 = Add<TRadioButton>(10, 10);
  auto* r2 = Add<TRadioButton>(10, 30);
  auto* group = Add<TGroupBox>(150, 10, 150, 100);
  group->SetCaption("Группа");
  // Their parent is the group box, although the form owns them like the others. The parent decides
  // which buttons exclude each other.
  auto* g1 = Add<TRadioButton>(10, 20, 0, 0, group);
  auto* g2 = Add<TRadioButton>(10, 40, 0, 0, group);
  g1->SetCheckedValue(true);
  ShowForm();
  Robot.Click(r1->Handle(), 5, 8);
  EXPECT_TRUE(r1->Checked());
  Robot.Click(r2->Handle(), 5, 8);
  EXPECT_TRUE(r2->Checked());
  EXPECT_FALSE(r1->Checked());
  EXPECT_TRUE(g1->Checked());  // another parent: untouched
  // Set by the program and not by a click: the other button of the group is cleared all the same,
  // and the ones on the form are left alone.
  g2->SetCheckedValue(true);
  EXPECT_FALSE(g1->Checked());
  EXPECT_TRUE(r2->Checked());
  // Arrow keys move between the radio buttons of a parent and check them.
  r2->SetFocus();
  // Goes back from r2 to r1 and moves focus and check mark together.
  Robot.PressKey(VK_UP);
  EXPECT_TRUE(r1->Focused());
  EXPECT_TRUE(r1->Checked());
  EXPECT_FALSE(r2->Checked());
}

// A group of radio buttons is one tab stop: Tab reaches the checked button only, in both
// directions; the arrows move within the group.
TEST_F(StdCtrlsTest, RadioGroupIsOneTabStop) {
  auto* before = Add<TEdit>(10, 10);
  auto* group = Add<TGroupBox>(10, 40, 150, 100);
  auto* g1 = Add<TRadioButton>(10, 20, 0, 0, group);
  auto* g2 = Add<TRadioButton>(10, 40, 0, 0, group);
  auto* g3 = Add<TRadioButton>(10, 60, 0, 0, group);
  auto* after = Add<TEdit>(10, 150);
  // The middle button is checked, so that a Tab stopping at the first or the last of the group
  // would be noticed from either side.
  g2->SetCheckedValue(true);
  ShowForm();
  before->SetFocus();
  Robot.PressKey(VK_TAB);
  EXPECT_TRUE(g2->Focused());
  // g3 comes next in the group but is not checked, so Tab passes over it and leaves the group.
  Robot.PressKey(VK_TAB);
  EXPECT_TRUE(after->Focused());
  Robot.PressKey(VK_TAB, rsShift);
  EXPECT_TRUE(g2->Focused());
  Robot.PressKey(VK_DOWN);
  EXPECT_TRUE(g3->Focused());
  EXPECT_TRUE(g3->Checked());
  // g2 and g1 lie on the way back, and neither stops the focus, although g2 was the group's stop a
  // moment ago.
  Robot.PressKey(VK_TAB, rsShift);
  EXPECT_TRUE(before->Focused()) << "the group was left in one step";
  Robot.PressKey(VK_TAB);
  EXPECT_TRUE(g3->Focused()) << "the newly checked button is the group's stop";
  // An unchecked button has its tab stop off, which is what makes Tab pass it by.
  EXPECT_FALSE(g1->TabStop());
}

// Accelerators are underlined only once Alt has been pressed in the window, in labels and
// button captions alike.
TEST_F(StdCtrlsTest, AcceleratorsShowOnceAltIsPressed) {
  auto* label = Add<TLabel>(10, 10);
  label->SetCaption("&Плотность");
  auto* check = Add<TCheckBox>(10, 40, 150, 17);
  check->SetCaption("&Сохранять");
  auto* edit = Add<TEdit>(10, 70);
  ShowForm();
  // Keeps the focus off the check box, so that a focus rectangle does not get into its count of
  // dark pixels.
  edit->SetFocus();
  Scope.Backend().Pump();
  // Counts near-black pixels, with each colour part under 80, which takes in the text and its
  // underline but not the light background.
  auto dark = [&](HWND h, int w, int ht) {
    int n = 0;
    for (int y = 0; y < ht; ++y)
      for (int x = 0; x < w; ++x) {
        COLORREF c = WindowPixel(h, x, y);
        n += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
      }
    return n;
  };
  HWND formWnd = Form->Handle();
  // The label is drawn in the form's window, so its pixels are read there, within its bounds on
  // the form.
  auto labelDark = [&] {
    int n = 0;
    for (int y = label->Top(); y < label->Top() + label->Height(); ++y)
      for (int x = label->Left(); x < label->Left() + label->Width(); ++x) {
        COLORREF c = WindowPixel(formWnd, x, y);
        n += GetRValue(c) < 80 && GetGValue(c) < 80 && GetBValue(c) < 80;
      }
    return n;
  };
  // Both counts are taken before Alt. The captions stay as they are, so a higher count afterwards
  // comes from the added underline.
  int labelBefore = labelDark(), checkBefore = dark(check->Handle(), check->Width(), check->Height());
  Robot.PressKey(VK_MENU);
  Scope.Backend().Pump();
  EXPECT_GT(labelDark(), labelBefore) << "the label's П is underlined";
  EXPECT_GT(dark(check->Handle(), check->Width(), check->Height()), checkBefore) << "the check box's С too";
}

TEST_F(StdCtrlsTest, LabelAutoSizeAndAcceleratorFocusesItsControl) {
  auto* l = Add<TLabel>(10, 10);
  auto* e = Add<TEdit>(100, 10);
  auto* other = Add<TEdit>(100, 40);
  l->SetCaption("&Density:");
  l->SetFocusControl(e);
  // The width fitted to the short caption. The longer one has to widen the label without anyone
  // setting its bounds.
  int narrow = l->Width();
  l->SetCaption("&Density of the gas, kg/m3:");
  EXPECT_GT(l->Width(), narrow);
  EXPECT_GT(l->Height(), 8);
  ShowForm();
  // The focus starts in a third control, so that it reaching e is the work of the accelerator.
  other->SetFocus();
  Robot.PressKey('D', rsAlt);
  EXPECT_TRUE(e->Focused());
  delete e;  // the label forgets a freed control
  EXPECT_EQ(l->FocusControl(), nullptr);
}

// ---------------------------------------------------------------------------------------
// Scroll bar

TEST_F(StdCtrlsTest, ScrollBarArrowsPagesThumbAndEndScroll) {
  auto* sb = Add<TScrollBar>(10, 10, 200, 17);
  // The arguments are position, minimum and maximum.
  sb->SetParams(0, 0, 100);
  sb->SetSmallChange(2);
  sb->SetLargeChange(10);
  std::vector<std::pair<TScrollCode, int>> events;
  // The position comes by reference. This handler just records it, while the later one shows that
  // a handler can replace it.
  sb->OnScroll = [&](TObject*, TScrollCode code, int& pos) { events.emplace_back(code, pos); };
  int changes = 0;
  sb->OnChange = [&](TObject*) { ++changes; };
  ShowForm();
  HWND h = sb->Handle();
  TRect right = sb->ArrowRect(true);
  Robot.Click(h, right.Left + 3, 8);
  EXPECT_EQ(sb->Position(), 2);
  // One click on an arrow gives two events: the step, with the new position already in it, and the
  // end of the scroll.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], std::make_pair(scLineDown, 2));
  EXPECT_EQ(events[1].first, scEndScroll);
  events.clear();
  TRect thumb = sb->ThumbRect();
  // Beside the thumb, so the bar moves by a page: 2 + 10 = 12.
  Robot.Click(h, thumb.Right + 20, 8);  // the track right of the thumb
  EXPECT_EQ(sb->Position(), 12);
  events.clear();
  // The page step has moved the thumb, so its rectangle is read again before it is gripped.
  thumb = sb->ThumbRect();
  Robot.Drag(h, POINT{thumb.Left + 2, 8}, POINT{sb->ArrowRect(true).Left + 5, 8});
  EXPECT_EQ(sb->Position(), 100);
  // How many scTrack events come depends on the steps of the drag, so the checks count from the
  // end: the last track, the final position, the end of the scroll.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3].first, scTrack);
  EXPECT_EQ(events[events.size() - 2], std::make_pair(scPosition, 100));
  EXPECT_EQ(events.back().first, scEndScroll);
  // Keys: Home to the start; a handler may change the position it is given.
  sb->OnScroll = [&](TObject*, TScrollCode code, int& pos) {
    // Home arrives with another code, so it still goes to 0. The left arrow is the step that the
    // handler turns into a jump to 50.
    if (code == scLineUp) pos = 50;
  };
  Robot.PressKey(VK_HOME);
  EXPECT_EQ(sb->Position(), 0);
  Robot.PressKey(VK_LEFT);
  EXPECT_EQ(sb->Position(), 50);
  EXPECT_GT(changes, 3);
  // The maximum of 5 lies below the minimum of 10, and such a range is refused with an exception.
  EXPECT_THROW(sb->SetParams(0, 10, 5), EInvalidOperation);
  sb->SetPageSize(20);
  sb->SetPosition(100);
  Robot.PressKey(VK_END);
  EXPECT_EQ(sb->Position(), 81);  // the last page starts at Max - PageSize + 1
}

TEST_F(StdCtrlsTest, ScrollBarArrowRepeatsWhileHeld) {
  auto* sb = Add<TScrollBar>(10, 10, 200, 17);
  ShowForm();
  HWND h = sb->Handle();
  TRect right = sb->ArrowRect(true);
  Robot.MouseDown(h, right.Left + 3, 8);
  // The press itself makes the first step at once, before any time has passed.
  EXPECT_EQ(sb->Position(), 1);
  // Repeats come at 350 and 400 ms, which takes the position from 1 to 3. The next would be due at
  // 450, one millisecond later than this.
  Scope.Backend().Advance(449);  // the first repeat after 350 ms, then every 50 ms
  EXPECT_EQ(sb->Position(), 3);
  Robot.MouseUp(h, right.Left + 3, 8);
  // Long enough for several more repeats, so an unchanged position shows that the release stopped
  // them.
  Scope.Backend().Advance(500);
  EXPECT_EQ(sb->Position(), 3);
}

// ---------------------------------------------------------------------------------------
// Stored forms and the look

TEST_F(StdCtrlsTest, StoredFormCreatesTheControlsWithTheirProperties) {
  std::string text = R"(object Panel: TForm
  object Label1: TLabel
    Left = 8
    Top = 8
    Caption = '&Name'
    FocusControl = Edit1
  end
  object Edit1: TEdit
    Left = 8
    Top = 24
    MaxLength = 10
    CharCase = ecUpperCase
    Text = 'abc'
  end
  object Memo1: TMemo
    Left = 8
    Top = 60
    Lines.Strings = (
      'one'
      'two')
    ScrollBars = ssVertical
  end
  object Check1: TCheckBox
    Left = 8
    Top = 160
    AllowGrayed = True
    State = cbGrayed
  end
  object Ok: TButton
    Left = 200
    Top = 8
    Default = True
    ModalResult = mrOk
  end
  object Bar: TScrollBar
    Left = 200
    Top = 60
    Kind = sbVertical
    Max = 50
    Position = 20
  end
end
)";
  // Reads into the form that SetUp has made instead of creating a new one. The objects in the text
  // become its components and are found by name below.
  ReadComponentFromText(text, Form);
  auto* label = dynamic_cast<TLabel*>(Form->FindComponent("Label1"));
  auto* edit = dynamic_cast<TEdit*>(Form->FindComponent("Edit1"));
  auto* memo = dynamic_cast<TMemo*>(Form->FindComponent("Memo1"));
  auto* check = dynamic_cast<TCheckBox*>(Form->FindComponent("Check1"));
  auto* ok = dynamic_cast<TButton*>(Form->FindComponent("Ok"));
  auto* bar = dynamic_cast<TScrollBar*>(Form->FindComponent("Bar"));
  ASSERT_TRUE(label && edit && memo && check && ok && bar);
  // Label1 names Edit1 before that object appears in the text, so the link is made after the edit
  // has been read.
  EXPECT_EQ(label->FocusControl(), edit);
  EXPECT_EQ(edit->MaxLength(), 10);
  // CharCase stands before Text in the description, so 'abc' is turned to upper case as it is set.
  EXPECT_EQ(edit->Text(), "ABC");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(check->State(), cbGrayed);
  EXPECT_TRUE(ok->Default());
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_EQ(bar->Kind(), sbVertical);
  EXPECT_EQ(bar->Position(), 20);
  // Goes the other way and writes the loaded form out again. Enumerated values come back as names,
  // so the text could be read in once more.
  std::string written = WriteComponentToText(Form);
  EXPECT_NE(written.find("ModalResult = mrOk"), std::string::npos);
  EXPECT_NE(written.find("State = cbGrayed"), std::string::npos);
  EXPECT_NE(written.find("'two'"), std::string::npos);
}

TEST_F(StdCtrlsTest, AClassicFormRendersWithItsControls) {
  Form->SetCaption("Пересчет коэффициентов");
  // Larger than the form of the other tests, as the scroll bar alone reaches to 12 + 380 = 392.
  Form->SetBounds(100, 100, 420, 330);
  auto* l = Add<TLabel>(12, 14);
  l->SetCaption("&Плотность, кг/м3:");
  auto* e = Add<TEdit>(130, 10, 150);
  e->SetText("0,6682");
  l->SetFocusControl(e);
  auto* ro = Add<TEdit>(130, 38, 150);
  ro->SetText("только чтение");
  ro->SetReadOnly(true);
  auto* m = Add<TMemo>(12, 70, 180, 80);
  m->SetScrollBars(ssVertical);
  m->Lines()->Add("Строка первая");
  m->Lines()->Add("Вторая строка текста");
  auto* g = Add<TGroupBox>(205, 65, 190, 85);
  g->SetCaption("Режим");
  auto* r1 = Add<TRadioButton>(10, 20, 150, 17, g);
  r1->SetCaption("Стандартный");
  r1->SetCheckedValue(true);
  auto* r2 = Add<TRadioButton>(10, 42, 150, 17, g);
  r2->SetCaption("Расширенный");
  auto* c1 = Add<TCheckBox>(12, 160, 180);
  c1->SetCaption("Сохранять отчет");
  c1->SetCheckedValue(true);
  auto* c2 = Add<TCheckBox>(12, 180, 180);
  c2->SetCaption("Недоступно");
  c2->SetEnabled(false);
  auto* sb = Add<TScrollBar>(12, 205, 380, 17);
  sb->SetParams(30, 0, 100);
  sb->SetPageSize(20);
  auto* ok = Add<TButton>(236, 250);
  ok->SetCaption("OK");
  ok->SetDefault(true);
  auto* cancel = Add<TButton>(318, 250);
  cancel->SetCaption("Отмена");
  cancel->SetCancel(true);
  ShowForm();
  e->SetFocus();
  // Selects positions 2 to 4 of "0,6682", the first two sixes, so that the picture shows a
  // highlighted part in a focused edit.
  e->SetSelStart(2);
  e->SetSelLength(2);
  Scope.Backend().Pump();
  // The sunken edit shows white inside a dark edge; the button face is grey.
  EXPECT_EQ(WindowPixel(e->Handle(), e->ClientWidth() - 3, 3), ColorToRGB(clWindow));
  // Between the scroll bar, which ends at 205 + 17 = 222, and the buttons, which start at 250, and
  // left of all the controls, so only the form is painted here.
  EXPECT_EQ(WindowPixel(Form->Handle(), 5, 240), ColorToRGB(clBtnFace));
  const char* dir = std::getenv("LORM_TEST_PNG_DIR");
  auto png = std::filesystem::path(dir ? dir : TestTempFolder().string()) / "lorm_stdctrls.png";
  EXPECT_TRUE(SaveWindowPng(Form->Handle(), png.string()));
  // A picture written to a folder named by LORM_TEST_PNG_DIR stays for someone to look at. The one
  // in the temporary folder is removed.
  if (!dir) std::filesystem::remove(png);
}

}  // namespace
