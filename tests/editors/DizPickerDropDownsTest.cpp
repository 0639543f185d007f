// The track bar, memo and image picker drop-downs, and pictures of their pop-ups with
// strips and hot or pressed buttons in several looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "editors/DizButton.h"
#include "editors/DizImagePickerDropDown.h"
#include "editors/DizMemoDropDown.h"
#include "editors/DizTrackBarDropDown.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "tests/support/TempFolder.h"

using namespace DizDropDown;

namespace {

// Drives three drop-down editors on a headless screen, through direct calls, window messages and a
// robot that moves the mouse and types, and checks what they then hold and paint. The constructor
// restarts the application and shows one form; New or Picker puts an editor on it, and the test
// body acts on that editor. Position, selection and the open pop-up carry over from one statement
// to the next, so the steps of a test cannot be reordered freely. The last test opens the pop-ups
// in four looks and compares single pixels with a table of colours.
class PickerTest : public ::testing::Test {
protected:
  PickerTest() {
    // Application is global, so it is restarted here and again in the destructor; otherwise a test
    // could start with a form that an earlier one left behind.
    Application->Restart();
    // CreateForm fills the form pointer, which is null until then, so this has to come before the
    // lines that use it.
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 300);
    form->Show();
  }
  ~PickerTest() override { Application->Restart(); }

  // Makes an editor owned by and parented to the form, which is why the tests can leave it
  // undeleted. The top argument lets several editors stand below each other.
  template <class T>
  T* New(int top = 20) {
    auto* d = new T(form);
    d->SetParent(form);
    d->SetBounds(20, top, 200, 21);
    return d;
  }
  // Sends the key straight to the control's window, so the control needs no focus. SendMessage
  // returns after the key was handled, and the caller can check the result on the next line. No
  // key-up or character message follows.
  static void Key(TWinControl* c, WORD vk) { SendMessage(c->Handle(), WM_KEYDOWN, vk, 0); }

  // Declared first on purpose: members are built in this order before the constructor body, so the
  // headless back end stands before Application is touched, and it goes away only after the
  // destructor body ran.
  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
};

// ---- track bar -------------------------------------------------------------------------------

TEST_F(PickerTest, TrackBarKeysAndRange) {
  auto* d = New<TDizTrackBarDropDown>();
  EXPECT_FALSE(d->EditorEnabled());
  EXPECT_FALSE(d->DropDownHeader()->Visible);
  d->SetPosition(8);
  std::vector<int> seen;
  // Down raises the position and Up lowers it. From 8 the four presses give 9 and 10, then stay at
  // 10, the upper end this editor has without a call to SetMax.
  for (int i = 0; i < 4; ++i) {
    Key(d, VK_DOWN);
    seen.push_back(d->Position());
  }
  EXPECT_EQ(seen, (std::vector<int>{9, 10, 10, 10}));
  EXPECT_EQ(d->Text(), "10");
  Key(d, VK_UP);
  EXPECT_EQ(d->Position(), 9);
  // The setter clamps instead of refusing: 15 becomes 10 and, below, -3 becomes 0.
  d->SetPosition(15);
  EXPECT_EQ(d->Position(), 10);
  d->SetPosition(-3);
  EXPECT_EQ(d->Position(), 0);
}

TEST_F(PickerTest, TrackBarDragOverTheEdit) {
  auto* d = New<TDizTrackBarDropDown>();
  // A range up to 100 keeps the positions reached below, 13 and 18, away from the limits, so that
  // clamping cannot hide a wrong step.
  d->SetMax(100);
  d->SetPosition(10);
  HWND h = d->Handle();
  robot.MouseDown(h, 20, 5);
  robot.MoveTo(h, 27, 5);  // 7 pixels, 2 per unit: +3
  EXPECT_EQ(d->Position(), 13);
  robot.MoveTo(h, 28, 5);  // one pixel: nothing, but the start moves on
  // From 28 to 29 is again a single pixel, and 1 / 2 gives 0 units. Had the start stayed at 27,
  // the two moves would add up to 2 pixels and the position would be 14.
  robot.MoveTo(h, 29, 5);
  EXPECT_EQ(d->Position(), 13);
  robot.MouseUp(h, 29, 5);
  // A page size of 0 steps one unit per pixel instead of dividing by zero.
  d->SetPageSize(0);
  // With the page size 0, the 5 pixels from 20 to 25 count as 5 units: 13 + 5 = 18.
  robot.MouseDown(h, 20, 5);
  robot.MoveTo(h, 25, 5);
  robot.MouseUp(h, 25, 5);
  EXPECT_EQ(d->Position(), 18);
}

TEST_F(PickerTest, TrackBarIgnoresTextThatIsNoNumber) {
  auto* d = New<TDizTrackBarDropDown>();
  d->SetPosition(4);
  // Text that cannot be read as a number raises nothing and keeps the position 4; the valid "6"
  // further down is then taken as usual.
  EXPECT_NO_THROW(d->SetTextDirect("x7"));
  EXPECT_EQ(d->Position(), 4);
  d->SetTextDirect("6");
  EXPECT_EQ(d->Position(), 6);
}

TEST_F(PickerTest, TrackBarMovesShowAndAClickOutsideKeeps) {
  auto* d = New<TDizTrackBarDropDown>();
  int changes = 0;
  d->OnTrackChange = [&](TObject*) { ++changes; };
  d->ShowDropDown();
  ASSERT_TRUE(d->DroppedDown());
  EXPECT_EQ(d->Control(), d->TrackBar());
  // The key goes to the track bar inside the pop-up, not to the edit. Each press moves one unit
  // and raises one change event, and the edit's text follows while the pop-up is still open.
  SendMessage(d->TrackBar()->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  SendMessage(d->TrackBar()->Handle(), WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(d->Position(), 2);
  EXPECT_EQ(d->Text(), "2");
  EXPECT_EQ(changes, 2);
  // The point lies on the form, away from the edit. Such a click closes the pop-up and keeps the
  // new position 2 instead of going back to 0.
  robot.Click(form->Handle(), 300, 250);
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->Position(), 2);
  EXPECT_EQ(d->Text(), "2");
}

// ---- memo --------------------------------------------------------------------------------------

TEST_F(PickerTest, MemoShowsTheFirstLine) {
  auto* d = New<TDizMemoDropDown>();
  d->MemoText()->Add("Alpha");
  d->MemoText()->Add("Beta");
  EXPECT_EQ(d->Text(), "Alpha...");
  d->MemoText()->Clear();
  // A single line can be cut too: 80 wide letters do not fit the 200 pixel edit. Only a shorter
  // text ending in dots is asked for, so the test does not depend on where exactly the font makes
  // the cut.
  d->MemoText()->Add(std::string(80, 'W'));
  std::string shown = d->Text();
  EXPECT_LT(shown.size(), 80u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  // Typing replaces the whole text.
  d->SetTextDirect("one line");
  EXPECT_EQ(d->MemoText()->Count(), 1);
  EXPECT_EQ(d->MemoText()->Strings(0), "one line");
}

// Typing over the selected value replaces the whole text by the one typed line.
TEST_F(PickerTest, MemoTypingReplacesTheTextByTheTypedLine) {
  auto* d = New<TDizMemoDropDown>();
  d->MemoText()->Add("Alpha");
  d->MemoText()->Add("Beta");
  d->SetFocus();
  // With everything selected, the first typed letter replaces the shown "Alpha..." instead of
  // being inserted into it. The focus has to be set before, since the robot types into the focused
  // control.
  d->SelectAll();
  robot.Type("Zed");
  EXPECT_EQ(d->Text(), "Zed");
  ASSERT_EQ(d->MemoText()->Count(), 1);
  EXPECT_EQ(d->MemoText()->Strings(0), "Zed");
  EXPECT_EQ(d->SelStart(), 3);
  // Backspace takes the "d" off "Zed" and the "n" makes it "Zen". The string list's Text ends each
  // line with a line break, hence the "\r\n" in the check.
  robot.PressKey(VK_BACK);
  robot.Type("n");
  EXPECT_EQ(d->MemoText()->Text(), "Zen\r\n");
  // The pop-up opens on the typed line.
  d->ShowDropDown();
  EXPECT_EQ(d->Memo()->Lines()->Count(), 1);
  EXPECT_EQ(d->Memo()->Lines()->Strings(0), "Zen");
  d->HideDropDown(false);
}

// MemoReadOnly reaches the memo when it drops down, and at once while it is shown.
TEST_F(PickerTest, MemoReadOnlyFollowsAtOnceWhileShown) {
  auto* d = New<TDizMemoDropDown>();
  d->MemoText()->Add("Alpha");
  // Set while closed: the drop-down holds the flag, and the memo is checked for it only after the
  // opening.
  d->SetMemoReadOnly(true);
  EXPECT_TRUE(d->MemoReadOnly());
  d->ShowDropDown();
  TMemo* m = d->Memo();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->ReadOnly());
  d->SetMemoReadOnly(false);
  EXPECT_FALSE(m->ReadOnly()) << "while shown";
  d->SetMemoReadOnly(true);
  EXPECT_TRUE(m->ReadOnly());
  d->HideDropDown(false);
  // This change is made while the pop-up is closed, so it has to show at the next opening.
  d->SetMemoReadOnly(false);
  d->ShowDropDown();
  EXPECT_FALSE(d->Memo()->ReadOnly());
  d->HideDropDown(false);
}

TEST_F(PickerTest, MemoEscRestoresF4Keeps) {
  auto* d = New<TDizMemoDropDown>();
  d->MemoText()->Add("Alpha");
  d->MemoText()->Add("Beta");
  d->ShowDropDown();
  TMemo* m = d->Memo();
  ASSERT_EQ(d->Control(), m);
  EXPECT_EQ(m->Lines()->Count(), 2);
  m->Lines()->Add("Gamma");
  WORD esc = VK_ESCAPE;
  // The key handler is called directly, without a window message. Esc closes the pop-up and drops
  // "Gamma", so the stored text still has its two lines.
  d->OnDropDownControlKeyDown(m, esc, {});
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->MemoText()->Count(), 2);
  EXPECT_EQ(d->Text(), "Alpha...");
  d->ShowDropDown();
  // Uses the memo pointer taken at the first opening, so the test relies on the drop-down showing
  // the same memo again.
  m->Lines()->Add("Gamma");
  // Other keys stay in the memo; Ctrl+A selects all of it.
  WORD enter = VK_RETURN;
  d->OnDropDownControlKeyDown(m, enter, {});
  EXPECT_TRUE(d->DroppedDown());
  WORD a = 'A';
  d->OnDropDownControlKeyDown(m, a, {ssCtrl});
  // The selection length counts the line breaks as well, because it is compared with the size of
  // the whole text.
  EXPECT_EQ(m->SelLength(), int(m->Text().size()));
  WORD f4 = VK_F4;
  // F4 closes like Esc but keeps the edit: "Gamma" arrives in the stored text as the third line,
  // index 2.
  d->OnDropDownControlKeyDown(m, f4, {});
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->MemoText()->Count(), 3);
  EXPECT_EQ(d->MemoText()->Strings(2), "Gamma");
}

// ---- image picker ------------------------------------------------------------------------------

TDizImagePickerDropDown* Picker(PickerTest*, TForm* form, std::initializer_list<const char*> captions) {
  auto* d = new TDizImagePickerDropDown(form);
  d->SetParent(form);
  d->SetBounds(20, 20, 200, 24);
  // One item per caption, in the order given, so an item's index is its place in the list.
  for (const char* c : captions) d->Items()->Add()->SetCaption(c);
  return d;
}

// The items are written with the form and come back with their captions, indexes, hints
// and pictures (pixel for pixel, each its own kind of graphic), from the text and the
// binary form.
TEST_F(PickerTest, ImagePickerItemPicturesComeBackFromStoredForms) {
  auto* d = Picker(this, form, {"bitmap", "png", "none"});
  // The name is what FindComponent looks for in the loaded copy, so the picker cannot go without
  // one.
  d->SetName("Picker");
  // Three different pixel values at uneven places, one of them with another top byte, so that
  // swapped rows or a lost channel would show in the comparison.
  TRawImage image(3, 2, 0xFF204080u);
  image.At(1, 1) = 0xFFFF0000u;
  image.At(2, 0) = 0x8000FF00u;
  d->Items()->Items(0)->Image()->Bitmap()->LoadFromRawImage(image);
  // The PNG gets the same pixels as the bitmap, so the first two items differ in the kind of
  // graphic and not in the picture.
  TPngImage png;
  png.SetRawImage(image);
  d->Items()->Items(1)->Image()->SetGraphic(&png);
  d->Items()->Items(1)->SetImageIndex(4);
  d->Items()->Items(2)->Hint = "no picture";
  const std::string text = WriteComponentToText(form);
  EXPECT_NE(text.find("Image.Data = {"), std::string::npos);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary form" : "text form");
    // A fresh form for each pass, so nothing read from the text form can make the binary pass
    // succeed.
    TForm copy(nullptr);
    if (binary) {
      TMemoryStream s;
      WriteComponent(s, form);
      // Writing leaves the stream at its end; without the rewind there would be nothing to read.
      s.SetPosition(0);
      ReadComponent(s, &copy);
    } else {
      ReadComponentFromText(text, &copy);
    }
    auto* back = dynamic_cast<TDizImagePickerDropDown*>(copy.FindComponent("Picker"));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Items()->Count(), 3);
    for (int i = 0; i < 2; ++i) {
      TGraphic* want = d->Items()->Items(i)->Image()->GetGraphic();
      TGraphic* got = back->Items()->Items(i)->Image()->GetGraphic();
      ASSERT_NE(got, nullptr) << i;
      EXPECT_STREQ(got->ClassName(), want->ClassName());
      EXPECT_EQ(got->ToRawImage().Pixels, want->ToRawImage().Pixels) << i;
    }
    EXPECT_STREQ(back->Items()->Items(1)->Image()->GetGraphic()->ClassName(), "TPngImage");
    EXPECT_EQ(back->Items()->Items(0)->Caption(), "bitmap");
    EXPECT_EQ(back->Items()->Items(1)->ImageIndex(), 4);
    EXPECT_EQ(back->Items()->Items(2)->Hint, "no picture");
    TGraphic* none = back->Items()->Items(2)->Image()->GetGraphic();
    // An item without a picture may come back with no graphic or with an empty one; both count as
    // none.
    EXPECT_TRUE(!none || none->GetEmpty());
  }
}

TEST_F(PickerTest, ImagePickerKeysByColumns) {
  auto* d = Picker(this, form, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
  // Twelve items in 4 columns make the rows 0-3, 4-7 and 8-11, so Up and Down move by 4 while the
  // pop-up is open: 5 - 4 = 1.
  d->SetColumns(4);
  d->SetItemIndex(5);
  int selects = 0;
  d->OnSelect = [&](TObject*) { ++selects; };
  d->ShowDropDown();
  ASSERT_TRUE(d->DroppedDown());
  Key(d, VK_UP);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_TRUE(d->DroppedDown());
  Key(d, VK_UP);  // 1 - 4: nothing
  EXPECT_EQ(d->ItemIndex(), 1);
  Key(d, VK_DOWN);
  Key(d, VK_DOWN);
  EXPECT_EQ(d->ItemIndex(), 9);
  // Esc restores the item chosen at opening.
  Key(d, VK_ESCAPE);
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->ItemIndex(), 5);
  // Matches the four changes of the item: 5 to 1, 1 to 5, 5 to 9, and back to 5 on Esc.
  EXPECT_EQ(selects, 4);
  // Closed: Up and Down step by one; the wheel moves the selector's selection.
  Key(d, VK_DOWN);
  EXPECT_EQ(d->ItemIndex(), 6);
  // The wheel over the closed control moves the selector's selection (left at 9 by the
  // opening) without opening.
  robot.Wheel(d->Handle(), 5, 5, -1);
  // 10 follows from the selector's 9, not from the control's own index 6, which would have given
  // 7.
  EXPECT_EQ(d->ItemIndex(), 10);
  EXPECT_FALSE(d->DroppedDown());
}

TEST_F(PickerTest, ImagePickerWheelBeforeTheFirstOpeningChangesNothing) {
  auto* d = Picker(this, form, {"a", "b", "c"});
  d->SetItemIndex(1);
  robot.Wheel(d->Handle(), 5, 5, -1);
  EXPECT_EQ(d->ItemIndex(), 1);
}

// Letters typed in quick succession gather into one upper-case search text. "k" and "l" give "KL",
// which skips "Kilo" at 1 and finds "KLM" at 2.
TEST_F(PickerTest, ImagePickerTypedLookup) {
  auto* d = Picker(this, form, {"Alpha", "Kilo", "KLM", "Lima", "Эхо"});
  d->ShowDropDown();
  robot.Type("k");
  robot.Type("l");
  EXPECT_EQ(d->LookupText(), "KL");
  EXPECT_EQ(d->ItemIndex(), 2);
  // Moves the simulated clock on and lets the timer message through. The gathered letters are then
  // dropped, so the next "l" starts afresh and finds "Lima" instead of being added to "KL".
  Headless().Advance(600);
  Headless().Pump();
  EXPECT_EQ(d->LookupText(), "");
  robot.Type("l");
  EXPECT_EQ(d->LookupText(), "L");
  EXPECT_EQ(d->ItemIndex(), 3);
  // Shift and function keys add nothing; Cyrillic letters arrive as typed.
  Headless().Advance(600);
  Headless().Pump();
  robot.PressKey(VK_SHIFT);
  robot.PressKey(VK_F5);
  EXPECT_EQ(d->LookupText(), "");
  SendMessage(d->Handle(), WM_CHAR, WPARAM(U'э'), 0);
  EXPECT_EQ(d->LookupText(), "Э");
  EXPECT_EQ(d->ItemIndex(), 4);
}

TEST_F(PickerTest, ImagePickerImageIndexAndClickPicks) {
  auto* d = Picker(this, form, {"a", "b", "c"});
  // The image indexes 10 to 12 differ from the item indexes 0 to 2, so mixing up the two would
  // show.
  for (int i = 0; i < 3; ++i) d->Items()->Items(i)->SetImageIndex(10 + i);
  // Selects the item that carries this image index: 11 belongs to item 1. An index that no item
  // has, such as 99 below, clears the selection to -1.
  d->SetImageIndex(11);
  EXPECT_EQ(d->ItemIndex(), 1);
  EXPECT_EQ(d->GetImageIndex(), 11);
  d->SetImageIndex(99);
  EXPECT_EQ(d->ItemIndex(), -1);
  EXPECT_EQ(d->GetImageIndex(), -1);
  d->SetItemIndex(7);  // beyond the items: ignored
  EXPECT_EQ(d->ItemIndex(), -1);
  d->ShowDropDown();
  TCustomItemSelector* p = d->Selector()->Panel();
  // The rectangle is in the panel's own coordinates, so the click goes to the panel's window, 2
  // pixels inside the item's corner. One click both picks the item and closes the pop-up.
  TRect r = p->GetItemRect(2);
  robot.Click(p->Handle(), r.Left + 2, r.Top + 2);
  EXPECT_FALSE(d->DroppedDown());
  EXPECT_EQ(d->ItemIndex(), 2);
}

TEST_F(PickerTest, ImagePickerFromAFolderOfRealFiles) {
  namespace fs = std::filesystem;
  // The process number keeps test runs that go on side by side out of each other's folder.
  fs::path dir = TestTempFolder() / ("lorm_pick_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  TBitmap bmp;
  bmp.SetWidth(12);
  bmp.SetHeight(10);
  bmp.Canvas()->Brush()->SetColor(0x00FF00);
  bmp.Canvas()->FillRect(TRect{0, 0, 12, 10});
  bmp.SaveToFile((dir / "b.bmp").string());
  TPngImage png;
  png.Assign(&bmp);
  png.SaveToFile((dir / "p.png").string());
  TJPEGImage jpg;
  jpg.Assign(&bmp);
  jpg.SaveToFile((dir / "j.jpg").string());
  // Has a picture's extension but no picture in it. The temporary stream closes at the end of the
  // statement, so the file is complete before the folder is read.
  std::ofstream((dir / "x.png").string()) << "not a picture";
  std::ofstream((dir / "note.txt").string()) << "skip";
  auto* d = Picker(this, form, {});
  // The pattern takes the names ending in "g": p.png, j.jpg and x.png, but neither b.bmp nor
  // note.txt. With the one bitmap of the next call that makes 4 items.
  EXPECT_NO_THROW(d->AddImagesFromFolder((dir / "*.*g").string(), true));
  d->AddImagesFromFolder((dir / "*.bmp").string(), false);
  ASSERT_EQ(d->Items()->Count(), 4);
  int empty = 0, full = 0;
  for (int i = 0; i < 4; ++i) {
    TImageItem* it = d->Items()->Items(i);
    TGraphic* g = it->Image()->GetGraphic();
    // The loop tells items by their content, since the order in which a folder lists its files is
    // not fixed. The unreadable file still gets an item, with its file name as caption.
    if (!g || g->GetEmpty()) {
      ++empty;
      EXPECT_EQ(it->Caption(), "x.png");
    } else {
      ++full;
      EXPECT_EQ(g->GetWidth(), 12);
    }
  }
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(full, 3);
  EXPECT_EQ(d->Items()->Items(3)->Caption(), "");
  fs::remove_all(dir);
}

// ---- pictures ----------------------------------------------------------------------------------

void KeepPickerPng(const std::string& name) {
  // When the variable is set, it names a folder where the pictures stay for viewing; otherwise
  // each picture goes to the temporary folder and is removed once it was saved.
  const char* keep = std::getenv("LORM_KEEP_PNG");
  auto path = (keep ? std::filesystem::path(keep) : TestTempFolder()) / name;
  EXPECT_TRUE(SaveScreenPng(path.string()));
  if (!keep) std::filesystem::remove(path);
}

// Gradient bands round each channel a little away from the end colours.
bool PickerNear(COLORREF got, TColor want) {
  // Compares the three 8-bit channels one by one and allows a difference of up to 8 in each: 0xEF
  // against 0xE8 passes, 0xEF against 0xE6 does not.
  for (int shift = 0; shift <= 16; shift += 8)
    if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8) return false;
  return true;
}

// Gives a drop-down a header with one button and a footer with two, so that each pop-up has
// something to show hot and pressed. It is called before the pop-up opens.
void Strips(TDizCustomDropDown* d) {
  d->DropDownHeader()->Visible = true;
  d->DropDownFooter()->Visible = true;
  d->DropDownHeader()->Caption = "<b>Выбор</b>";
  d->DropDownHeader()->Buttons()->Add()->SetCaption("?");
  auto* ok = d->DropDownFooter()->Buttons()->Add();
  ok->SetCaption("OK");
  ok->SetModalResult(1);
  auto* cancel = d->DropDownFooter()->Buttons()->Add();
  cancel->SetCaption("Отмена");
  cancel->SetModalResult(2);
}

TEST_F(PickerTest, PicturesOfEachPopupInFourLooks) {
  form->SetBounds(0, 0, 700, 500);
  // Runs parallel to the table of wanted colours below: a look added here needs its row at the
  // same place there.
  const std::pair<DUZERazav, const char*> looks[] = {{tsOffice2007Luna, "luna"},
                                                     {tsWindowsVista, "vista"},
                                                     {tsWindows7, "win7"},
                                                     {tsOffice2003Blue, "blue2003"}};
  // Per look: strip start and end colours, header and footer border lines, the footer's
  // end colour, the pressed button's border and colours, and the pop-up's border colour.
  struct Want {
    TColor stripFrom, stripTo, headerBorder, footerBorder, footerTo, downBorder, down, downTo, border;
  };
  // TColor holds blue in the high byte and red in the low one: 0x42AEFE is red FE, green AE, blue
  // 42, an orange. A border of clNone means that the pop-up's border is not checked for that look.
  const Want wants[] = {
      {0xFFEFE3, 0xFFD2AF, 0xFFD2AF, 0xFFD2AF, 0xFFD2AF, 0x42AEFE, 0xAAD9FF, 0x6EBBFF, clNone},
      {0xFFFDF9, 0xFFFAF0, 0xFCF2DA, 0xFCF2DA, 0xFFFDF9, 0xFEDF9A, 0xFEF9F0, 0xFDF0D7, 0x979797},
      {0xFDFBFA, 0xFDF3EB, 0xFBD6B8, 0xFBD6B8, 0xFDF3EB, 0xCEA27D, 0xFCEBDC, 0xFCDBC1, 0x979797},
      {0xFCE1CB, 0xE0A57D, 0x000000, 0x962D00, 0xE0A57D, 0x42AEFE, 0xAAD9FF, 0x6EBBFF, 0x000000}};
  int lookNo = 0;
  for (auto [look, name] : looks) {
    const Want& want = wants[lookNo++];
    SCOPED_TRACE(name);
    auto* t = New<TDizTrackBarDropDown>(20);
    auto* m = New<TDizMemoDropDown>(50);
    auto* p = Picker(this, form, {"<b>Метан</b>", "Этан", "Пропан", "Бутан", "Азот", "Кислород"});
    p->SetTop(80);
    p->SetColumns(2);
    p->SetItemIndex(1);
    m->MemoText()->Add("Первая строка");
    m->MemoText()->Add("Вторая строка");
    int i = 0;
    // The order has to match the names in kind, which i walks through alongside to name the
    // picture files.
    for (TDizCustomDropDown* d : std::initializer_list<TDizCustomDropDown*>{t, m, p}) {
      Strips(d);
      d->SetComponentStyle(look);
      d->DropDownWidth = 260;
      if (d != p) d->DropDownHeight = 150;
      d->ShowDropDown();
      // Header button hot, first footer button pressed.
      auto button = [](TWinControl* strip) {
        for (int k = 0; k < strip->ControlCount(); ++k)
          if (auto* b = dynamic_cast<TDizButton*>(strip->Controls(k))) return b;
        // The cast gives this return the same type as the one in the loop, which a lambda without
        // a declared return type needs. The callers check for null.
        return static_cast<TDizButton*>(nullptr);
      };
      TDizButton* hb = button(d->DropDownForm()->Header());
      TDizButton* fb = button(d->DropDownForm()->Footer());
      ASSERT_NE(hb, nullptr);
      ASSERT_NE(fb, nullptr);
      robot.MoveTo(hb->Handle(), 3, 3);
      // The button stays held while the picture is saved and the pixels are read; the release
      // comes only at the end of the pass.
      robot.MouseDown(fb->Handle(), 3, 3);
      // Lets waiting paint messages through, so that the pixels read below show the new button
      // states.
      Headless().Pump();
      const char* kind[] = {"trackbar", "memo", "imagepicker"};
      KeepPickerPng(std::string("lorm_popup_") + kind[i++] + "_" + name + ".png");
      // The header strip runs from the look's strip colour at its top to the strip's end
      // colour at its foot above its border line; the footer ends in its end colour (the
      // header's start for Vista) and has its border line on top; the pressed footer button
      // shows the look's down colours inside its down border; the pop-up's border is the
      // look's border colour.
      TWinControl* hs = d->DropDownForm()->Header();
      TWinControl* fs = d->DropDownForm()->Footer();
      const int hh = hs->Height(), fh = fs->Height();
      EXPECT_TRUE(PickerNear(WindowPixel(hs->Handle(), 1, 1), want.stripFrom));
      // hh - 3 lies just above the border line at hh - 1. Points in a gradient are compared with a
      // tolerance, border lines exactly.
      EXPECT_TRUE(PickerNear(WindowPixel(hs->Handle(), 1, hh - 3), want.stripTo));
      EXPECT_EQ(WindowPixel(hs->Handle(), 1, hh - 1), COLORREF(want.headerBorder));
      EXPECT_EQ(WindowPixel(fs->Handle(), 1, 0), COLORREF(want.footerBorder));
      EXPECT_TRUE(PickerNear(WindowPixel(fs->Handle(), 1, fh - 3), want.footerTo));
      EXPECT_EQ(WindowPixel(fb->Handle(), 1, 0), COLORREF(want.downBorder));
      EXPECT_TRUE(PickerNear(WindowPixel(fb->Handle(), 1, 1), want.down));
      EXPECT_TRUE(PickerNear(WindowPixel(fb->Handle(), 1, fb->Height() - 2), want.downTo));
      if (want.border != clNone) {
        // Ten pixels below the header, at the left edge, so the pop-up's own border is sampled and
        // not the strip.
        EXPECT_EQ(WindowPixel(d->DropDownForm()->Handle(), 0, hh + 10), COLORREF(want.border));
      }
      // Released far from where it was pressed, so that it does not count as a click on "OK" with
      // its modal result.
      robot.MouseUp(fb->Handle(), 300, 300);
      d->HideDropDown(true);
    }
    // The form owns the three editors, but they are deleted here so that the next look starts with
    // new ones at the same places.
    delete t;
    delete m;
    delete p;
  }
}

}  // namespace
