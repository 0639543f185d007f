// Message boxes and file dialogs: answered by the responders, and as real modal windows
// driven by the robot on the headless back end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Filer.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinInternal.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Real dialogs block in their own modal loop, so a test queues its actions with Step first, then
// makes the blocking call, and checks the results after it returns. The headless back end runs the
// queued steps when that loop is idle. Scope is declared before Robot, so it is set up first and
// torn down last.
class DialogsTest : public ::testing::Test {
protected:
  THeadlessScope Scope;
  TRobot Robot;
  fs::path Dir;

  void SetUp() override {
    Application->Restart();
    // The process id and the test's name keep runs that go on side by side out of each other's
    // folder.
    Dir = TestTempFolder() /
          ("lorm_dialogs_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run under the same name would show up in the listings. The folder
    // "sub" is made here, which is why it leads the file lists checked below.
    fs::remove_all(Dir);
    fs::create_directories(Dir / "sub");
  }
  void TearDown() override {
    fs::remove_all(Dir);
    Application->Restart();
  }
  // Makes a file of one byte. The temporary stream closes at the end of the statement, so the file
  // is complete when a dialog lists the folder. The parent folder must exist already.
  void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  // The modal window on top (a step runs inside its loop).
  template <class T>
  static T* Top() {
    // Gives null when the active form is of another type or there is none. Steps check this with
    // ASSERT_NE, which leaves just the step and not the whole test.
    return dynamic_cast<T*>(Screen->ActiveForm());
  }
  // Saves a snapshot when LORM_DIALOGS_PNG_DIR names a folder (for looking at the dialogs).
  static void Snapshot(HWND h, const char* name) {
    if (const char* dir = std::getenv("LORM_DIALOGS_PNG_DIR")) SaveWindowPng(h, (fs::path(dir) / name).string());
  }
  // Steps run later, within the blocking call, and mostly capture locals by reference. Those
  // locals must therefore live until that call has returned.
  void Step(std::function<void()> f) { Scope.Backend().WhenIdle(std::move(f)); }
};

// ---------------------------------------------------------------------------------------
// Every way to show a box reaches the installed handler.
TEST_F(DialogsTest, EveryMessageBoxReachesTheInstalledHandler) {
  // The title stands in for a missing caption: the box with "" as its caption is recorded under
  // "ЛОРМ", and so are the custom message and ShowMessage.
  Application->SetTitle("ЛОРМ");
  // The recorder gives IDNO whatever buttons a box has, so even the question with just OK and
  // Cancel comes back as mrNo.
  TMessageBoxRecorder boxes(IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Текст", "Заголовок", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(Application->MessageBox("Сбой", "", MB_OK | MB_ICONSTOP), IDNO);
  EXPECT_EQ(MessageDlg("Удалить?", mtConfirmation, mbOKCancel, 0), mrNo);
  MessageDlg("Повторить?", mtError, mbAbortRetryIgnore, 0);
  // Help becomes the MB_HELP flag beside MB_YESNO, and mbNo as the default button becomes
  // MB_DEFBUTTON2, as No is the second button.
  MessageDlg("Заменить?", mtWarning, TMsgDlgButtons{mbYes, mbNo, mbHelp}, 0, mbNo);
  MessageDlg("Свой", mtCustom, TMsgDlgButtons{mbOK}, 0);
  ShowMessage("Готово");
  // Compares text, caption and flags of the seven boxes in order. A dialog type supplies both the
  // caption and the icon: mtConfirmation gives "Подтверждение" with the question mark, while
  // mtCustom gives the application's title and no icon.
  EXPECT_EQ(boxes.Shown(), (std::vector<TRecordedMessageBox>{
                               {"Текст", "Заголовок", MB_YESNO | MB_ICONQUESTION},
                               {"Сбой", "ЛОРМ", MB_OK | MB_ICONSTOP},
                               {"Удалить?", "Подтверждение", MB_OKCANCEL | MB_ICONQUESTION},
                               // Retry is the default of Abort, Retry, Ignore.
                               {"Повторить?", "Ошибка", MB_ABORTRETRYIGNORE | MB_ICONERROR | MB_DEFBUTTON2},
                               {"Заменить?", "Предупреждение", MB_YESNO | MB_ICONWARNING | MB_HELP | MB_DEFBUTTON2},
                               {"Свой", "ЛОРМ", MB_OK},
                               {"Готово", "ЛОРМ", MB_OK},
                           }));
}

// Five buttons, two of them "to all", fit no standard MB type. The flags then carry
// MB_USERBUTTONS, and the handler learns the buttons from MessageBoxButtons().
TEST_F(DialogsTest, AButtonSetWithoutAnMBTypeIsGivenToTheHandlerAsButtons) {
  std::vector<TMessageBoxButton> seen;
  int flags = 0;
  TMessageBoxHandler previous = SetMessageBoxHandler([&](const std::string&, const std::string&, int f) {
    // The list has to be copied here, inside the handler: it is empty again once the box has been
    // answered.
    seen = MessageBoxButtons();
    flags = f;
    return mrYesToAll;
  });
  EXPECT_EQ(MessageDlg("Заменить все?", mtConfirmation, mbYesAllNoAllCancel, 0), mrYesToAll);
  // The former handler goes back before the checks, because a failing ASSERT would leave the test
  // at once. The handler also refers to locals of this test.
  SetMessageBoxHandler(std::move(previous));
  EXPECT_EQ(flags & MB_TYPEMASK, MB_USERBUTTONS);
  EXPECT_EQ(flags & MB_ICONMASK, MB_ICONQUESTION);
  ASSERT_EQ(seen.size(), 5u);
  // The fields are the result, the caption, then the Default and Cancel marks. Yes is the default,
  // while Escape belongs to Cancel although it stands third.
  EXPECT_EQ(seen[0], (TMessageBoxButton{mrYes, "&Да", true, false}));
  EXPECT_EQ(seen[1].Result, mrNo);
  EXPECT_EQ(seen[2], (TMessageBoxButton{mrCancel, "Отмена", false, true}));
  EXPECT_EQ(seen[3].Result, mrNoToAll);
  EXPECT_EQ(seen[4].Result, mrYesToAll);
  // Outside a box there are no buttons; a plain box shows the buttons of its type.
  EXPECT_TRUE(MessageBoxButtons().empty());
}

TEST_F(DialogsTest, MessageDlgChoosesDefaultAndCancelButtons) {
  // Cancel is the result that Escape gives, 0 where no button takes it, as with Abort, Retry and
  // Ignore. A lone OK plays both parts. Help does not close a box, so a set of just Help gets an
  // OK added and counts 2.
  struct TCase {
    TMsgDlgButtons Buttons;
    int Default, Cancel;
    size_t Count;
  } cases[] = {
      {TMsgDlgButtons{mbYes, mbNo}, mrYes, mrNo, 2},  // Escape answers No
      {mbOKCancel, mrOk, mrCancel, 2},
      {mbAbortRetryIgnore, mrRetry, 0, 3},
      {TMsgDlgButtons{mbRetry, mbCancel}, mrRetry, mrCancel, 2},
      {TMsgDlgButtons{}, mrOk, mrOk, 1},  // an empty set still closes
      {TMsgDlgButtons{mbHelp}, mrOk, mrOk, 2},
  };
  for (const TCase& c : cases) {
    auto b = MessageDlgButtons(c.Buttons);
    EXPECT_EQ(b.size(), c.Count);
    // No case expects a default of -1, so a set without a default button fails. A cancel of 0 is a
    // valid outcome.
    int def = -1, cancel = 0;
    for (const auto& x : b) {
      if (x.Default) def = x.Result;
      if (x.Cancel) cancel = x.Result;
    }
    EXPECT_EQ(def, c.Default);
    EXPECT_EQ(cancel, c.Cancel);
  }
}

// ---------------------------------------------------------------------------------------
// The real box, driven by the robot.
TEST_F(DialogsTest, RealBoxAnswersEnterEscapeTabAndClicks) {
  // Each case names the box's flags, what the robot does and the answer expected. Enter with
  // MB_DEFBUTTON2 presses the second button of Yes, No, Cancel and so gives IDNO; Escape on a box
  // with just OK counts as that OK.
  struct TCase {
    const char* Name;
    int Flags;
    std::function<void(TRobot&, TMessageForm*)> Act;
    int Expected;
  } cases[] = {
      {"enter presses the default", MB_YESNOCANCEL | MB_DEFBUTTON2,
       [](TRobot& r, TMessageForm*) { r.PressKey(VK_RETURN); }, IDNO},
      {"escape cancels", MB_YESNOCANCEL, [](TRobot& r, TMessageForm*) { r.PressKey(VK_ESCAPE); }, IDCANCEL},
      {"escape of a lone OK", MB_OK, [](TRobot& r, TMessageForm*) { r.PressKey(VK_ESCAPE); }, IDOK},
      {"tab then enter", MB_OKCANCEL,
       [](TRobot& r, TMessageForm*) {
         // The focus starts on OK, the default. Tab moves it to Cancel, and Enter presses the
         // button that has the focus rather than the first one.
         r.PressKey(VK_TAB);
         r.PressKey(VK_RETURN);
       },
       IDCANCEL},
      {"a letter presses its button", MB_ABORTRETRYIGNORE, [](TRobot& r, TMessageForm*) { r.Type("в"); }, IDRETRY},
      {"click", MB_RETRYCANCEL | MB_ICONWARNING,
       [](TRobot& r, TMessageForm* f) { r.Click(f->FindButton("Отмена")->Handle(), 10, 10); }, IDCANCEL},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Shows that the step really ran; the right answer alone would not prove that the robot gave
    // it.
    bool ran = false;
    Step([&] {
      auto* form = Top<TMessageForm>();
      ASSERT_NE(form, nullptr);
      ran = true;
      c.Act(Robot, form);
    });
    EXPECT_EQ(MessageBox(nullptr, "Сохранить изменения?", "ЛОРМ", UINT(c.Flags)), c.Expected);
    EXPECT_TRUE(ran);
    // A step left over would run inside the next case's box and answer that one instead.
    EXPECT_EQ(Scope.Backend().PendingSteps(), 0u);
  }
}

// Yes and No without Cancel leave no answer that Escape or closing could stand for. Three steps
// check this: Escape, then a close request, each with the box still up afterwards, and at last a
// click on No that ends it.
TEST_F(DialogsTest, RealBoxWithoutCancelIgnoresEscapeAndTheCloseRequest) {
  Step([&] {
    auto* form = Top<TMessageForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->BorderIcons().Contains(biSystemMenu));
    Robot.PressKey(VK_ESCAPE);
  });
  Step([&] {
    auto* form = Top<TMessageForm>();
    ASSERT_NE(form, nullptr);  // still up
    // Posted rather than sent, so the modal loop handles it after this step has returned. The next
    // step then looks whether the box is still there.
    PostMessage(form->Handle(), WM_CLOSE, 0, 0);
  });
  Step([&] {
    auto* form = Top<TMessageForm>();
    ASSERT_NE(form, nullptr);
    Robot.Click(form->FindButton("&Нет")->Handle(), 5, 5);
  });
  EXPECT_EQ(MessageBox(nullptr, "Продолжить?", "ЛОРМ", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(Scope.Backend().PendingSteps(), 0u);
}

TEST_F(DialogsTest, RealBoxShowsIconTextAndButtons) {
  // X and Y count from the icon's top left corner, and each point lies on a patch of plain colour,
  // clear of the icon's edges and sign.
  struct TCase {
    int Icon;
    COLORREF Colour;  // a pixel of the icon's body
    int X, Y;
  } cases[] = {
      {MB_ICONSTOP, RGB(224, 32, 32), 8, 4},
      {MB_ICONWARNING, RGB(255, 221, 0), 6, 24},
      {MB_ICONINFORMATION, RGB(255, 255, 255), 5, 10},
      {MB_ICONQUESTION, RGB(255, 255, 255), 5, 10},
  };
  for (const TCase& c : cases) {
    Step([&] {
      auto* form = Top<TMessageForm>();
      ASSERT_NE(form, nullptr);
      ASSERT_NE(form->Icon, nullptr);
      int ix = form->Icon->Left(), iy = form->Icon->Top();
      EXPECT_EQ(WindowPixel(form->Handle(), ix + c.X, iy + c.Y), c.Colour);
      // The text stands right of the icon, the buttons below both, centred.
      EXPECT_GT(form->Message->Left(), ix + 32);
      EXPECT_EQ(form->Message->Caption(), "Файл базы газов повреждён и не может быть прочитан целиком.");
      // OK and Cancel. Their tops must lie at least 32 pixels, the icon's height, below the icon's
      // top.
      ASSERT_EQ(form->Buttons.size(), 2u);
      EXPECT_GE(form->Buttons[0]->Top(), iy + 32);
      // Both margins are measured in the client area. With a client width of 300 and the second
      // button at 155, 75 wide, the right margin is 70. An odd remainder cannot be halved, hence
      // the tolerance of 1.
      int left = form->Buttons[0]->Left(), right = form->ClientWidth() - form->Buttons[1]->Left() -
                                                   form->Buttons[1]->Width();
      EXPECT_NEAR(left, right, 1);
      Snapshot(form->Handle(), ("message_box_" + std::to_string(c.Icon) + ".png").c_str());
      // Enter presses the default button, OK, which is where the IDOK expected below comes from.
      Robot.PressKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(nullptr, "Файл базы газов повреждён и не может быть прочитан целиком.", "Чтение базы",
                         UINT(MB_OKCANCEL | c.Icon)),
              IDOK);
  }
}

// A box is centred over the main form once that is on the screen, and on the screen while
// it is not (a box from the main form's OnShow, as the program's first start shows two);
// a box is at least as wide as its caption's title needs beside the close button.
TEST_F(DialogsTest, RealBoxIsCentredAndWideEnoughForItsCaption) {
  auto* main = new TForm(nullptr);
  Application->SetMainForm(main);
  // Placed well off the screen's origin, so that centring over this form and centring on the
  // screen usually give different places.
  main->SetBounds(690, 321, 619, 441);
  const TRect wa = Screen->WorkAreaRect();
  std::vector<TRect> placed;
  // Queues the step that measures and closes the next box, so it must be called before each
  // MessageBox. Without it the box would find nobody to answer.
  auto box = [&] {
    Step([&] {
      auto* form = Top<TMessageForm>();
      ASSERT_NE(form, nullptr);
      placed.push_back(form->BoundsRect());
      // The title's room: from the caption's left margin to the gap before the close button.
      HWND h = form->Handle();
      // The caption is measured with the system's caption font, not the form's own, because the
      // title bar is drawn with that one.
      NONCLIENTMETRICS ncm;
      SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
      HDC dc = CreateCompatibleDC(nullptr);
      HFONT font = CreateFontIndirect(&ncm.lfCaptionFont);
      HGDIOBJ old = SelectObject(dc, font);
      SIZE title;
      GetTextExtentPoint32Utf8(dc, form->Caption(), &title);
      // The old font goes back into the device context first: a font must not be deleted while it
      // is selected.
      SelectObject(dc, old);
      DeleteObject(font);
      DeleteDC(dc);
      const RECT close = winsys::CaptionButtonRect(h, HTCLOSE);
      const int frame = (form->Width() - form->ClientWidth()) / 2;
      // Where there is no close button its rectangle is empty and the room runs to the frame less
      // 4 pixels: a width of 200 with a frame of 3 gives 193.
      const int right = close.right > close.left ? close.left - 2 : form->Width() - frame - 4;
      // With frame 3 and the close button at 177, right is 175 and the room is 175 - 7 = 168,
      // enough for a title of up to 167 pixels.
      EXPECT_GE(right - (frame + 4), title.cx + 1) << form->Caption();
      Snapshot(h, "message_box_caption.png");
      Robot.Click(form->Buttons.front()->Handle(), 5, 5);
    });
  };
  // This box opens while Show is still under way, before the main form is on the screen, so it
  // fills placed[0]. The boxes after Show fill the other two places.
  main->OnShow = [&](TObject*) {
    box();
    MessageBox(nullptr, "Не удается открыть файл !\n Файл будет создан заново.", "Чтение файла ", MB_ICONWARNING);
  };
  main->Show();
  box();
  MessageBox(nullptr, "Файл  пуст!", "Чтение файла ", MB_ICONWARNING);
  box();
  MessageBox(nullptr, "Пусто", "Сохранить изменения в базе газов", MB_OKCANCEL | MB_ICONQUESTION);
  ASSERT_EQ(placed.size(), 3u);
  // Before the main form is on the screen: centred on the screen's work area.
  EXPECT_EQ(placed[0].Left, wa.Left + (wa.Width() - placed[0].Width()) / 2);
  EXPECT_EQ(placed[0].Top, wa.Top + (wa.Height() - placed[0].Height()) / 2);
  // Then over the main form (kept within the work area).
  const TRect m = main->BoundsRect();
  // The smaller value keeps the right edge inside the work area. A box 300 wide over the form at
  // 690, 619 wide, would start at 690 + 159 = 849; if the work area ended at 1024, it would start
  // at 724 instead.
  EXPECT_EQ(placed[1].Left, std::min(m.Left + (m.Width() - placed[1].Width()) / 2, wa.Right - placed[1].Width()));
  EXPECT_EQ(placed[1].Top, std::min(m.Top + (m.Height() - placed[1].Height()) / 2, wa.Bottom - placed[1].Height()));
  // The form was made without an owner, so the test has to delete it.
  delete main;
}

// The five buttons that no MB type covers appear on the real box too, and a click on "Да для
// &всех" comes back as mrYesToAll. FindButton takes the caption with its "&".
TEST_F(DialogsTest, RealMessageDlgHasItsOwnButtons) {
  Step([&] {
    auto* form = Top<TMessageForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->Buttons.size(), 5u);
    EXPECT_EQ(form->Caption(), "Подтверждение");
    Snapshot(form->Handle(), "message_dlg.png");
    Robot.Click(form->FindButton("Да для &всех")->Handle(), 5, 5);
  });
  EXPECT_EQ(MessageDlg("Заменить все записи?", mtConfirmation, mbYesAllNoAllCancel, 0), mrYesToAll);
  // Escape answers No when there is no Cancel.
  Step([&] { Robot.PressKey(VK_ESCAPE); });
  EXPECT_EQ(MessageDlg("Удалить?", mtWarning, TMsgDlgButtons{mbYes, mbNo}, 0), mrNo);
}

TEST_F(DialogsTest, RealBoxWithNobodyToAnswerStallsInsteadOfHanging) {
  // No step is queued, so the modal loop has nothing to wait for and throws. The exception passes
  // out through MessageBox, and the check below shows that the box was taken down on the way.
  EXPECT_THROW(MessageBox(nullptr, "Никто не ответит", "ЛОРМ", MB_OK), EMessageLoopStalled);
  EXPECT_EQ(Screen->ActiveForm(), nullptr);  // the box is gone
  // A modal responder answers the real box like any modal form.
  TModalResponder previous = SetModalResponder([](TCustomForm* f) { f->SetModalResult(mrRetry); });
  EXPECT_EQ(MessageBox(nullptr, "Ещё раз?", "ЛОРМ", MB_RETRYCANCEL), IDRETRY);
  SetModalResponder(std::move(previous));
}

// ---------------------------------------------------------------------------------------
// Filters and masks.
TEST(DialogsFilter, ParsesPairsAndMatchesMasks) {
  // The text is read in pairs of description and mask. Five parts give two pairs, and the last
  // description, which has no mask, is dropped.
  auto f = ParseFilter("Файл базы данных газов|*.cnv|Все файлы|*.*|Без маски");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].Description, "Файл базы данных газов");
  EXPECT_EQ(f[0].Mask, "*.cnv");
  EXPECT_EQ(f[1].Mask, "*.*");
  EXPECT_TRUE(ParseFilter("").empty());

  // Case is ignored, in Cyrillic as well. "?" stands for exactly one character, so "ab.cnv" fails
  // "?.cnv". "*.*" takes names without a dot too, while "*." takes just those. Masks may be joined
  // with ";" and a space after it.
  struct TCase {
    const char* Name;
    const char* Mask;
    bool Match;
  } cases[] = {
      {"converting.cnv", "*.cnv", true}, {"BASE.CNV", "*.cnv", true},     {"база.CNV", "*.cnv", true},
      {"a.cnvx", "*.cnv", false},        {"a.cnv.bak", "*.cnv", false},   {"noext", "*.*", true},
      {"a.txt", "*.cnv; *.txt", true},   {"ab.cnv", "?.cnv", false},      {"a.cnv", "?.cnv", true},
      {"README", "*.", true},            {"a.b", "*.", false},            {"Газ.cnv", "г*.cnv", true},
  };
  for (const TCase& c : cases) EXPECT_EQ(MatchesMask(c.Name, c.Mask), c.Match) << c.Name << " " << c.Mask;
}

// ---------------------------------------------------------------------------------------
// File dialogs answered by the recorder.
TEST_F(DialogsTest, SaveDialogAnsweredByTheRecorderKeepsTheNameAsTyped) {
  TFileDialogRecorder files;
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir(Dir.string());
  // Adds the prompt to the options already set. There is no file called "base" in the folder, so
  // no question comes up.
  dialog.SetOptions(dialog.Options() + ofOverwritePrompt);
  files.Answer("base");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (Dir / "base").string());  // no extension added
  ASSERT_EQ(files.Shown().size(), 1u);
  const TFileDialogRequest& r = files.Shown()[0];
  EXPECT_TRUE(r.Save);
  EXPECT_EQ(r.Title, "Сохранить как");
  EXPECT_EQ(r.Filter, "Файл базы данных газов|*.cnv");
  // Filters are counted from 1, so this is the first pair.
  EXPECT_EQ(r.FilterIndex, 1);
  EXPECT_EQ(r.InitialDir, Dir.string());
  EXPECT_TRUE(r.Options.Contains(ofOverwritePrompt));

  // A default extension goes on a name without one only.
  dialog.SetDefaultExt(".cnv");
  files.Answer("base");
  // Answers are used in the order given, one per showing. A full path is taken as it stands, while
  // the bare "base" is put into the initial folder.
  files.Answer(( Dir / "other.dat").string());
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (Dir / "base.cnv").string());
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (Dir / "other.dat").string());

  // Cancel leaves the name alone.
  files.AnswerCancel();
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (Dir / "other.dat").string());
}

TEST_F(DialogsTest, OverwritePromptAndMustExistAskAgain) {
  Touch(Dir / "a.cnv");
  TMessageBoxRecorder boxes(IDNO);
  TFileDialogRecorder files;
  TSaveDialog save(nullptr);
  save.SetInitialDir(Dir.string());
  save.SetTitle("Сохранить базу");
  save.SetOptions(TOpenOptions{ofOverwritePrompt});
  // "a.cnv" exists and the box is answered No, so the dialog is shown again and takes "b.cnv",
  // which is free. That makes two showings but one box.
  files.Answer("a.cnv");  // refused: "No" to replacing
  files.Answer("b.cnv");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), (Dir / "b.cnv").string());
  EXPECT_EQ(files.Shown().size(), 2u);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].Caption, "Сохранить базу");
  EXPECT_EQ(boxes.Shown()[0].Flags, MB_YESNO | MB_ICONWARNING);
  // The question has to name the full path of the file to be replaced, not just its last part.
  EXPECT_NE(boxes.Shown()[0].Text.find((Dir / "a.cnv").string()), std::string::npos);

  // Yes replaces; without the option nobody is asked.
  boxes.SetAnswer(IDYES);
  files.Answer("a.cnv");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), (Dir / "a.cnv").string());
  EXPECT_EQ(boxes.Shown().size(), 2u);
  save.SetOptions(TOpenOptions{});
  files.Answer("a.cnv");
  ASSERT_TRUE(save.Execute());
  EXPECT_EQ(boxes.Shown().size(), 2u);

  boxes.Clear();
  TOpenDialog open(nullptr);
  open.SetInitialDir(Dir.string());
  open.SetOptions(TOpenOptions{ofFileMustExist, ofAllowMultiSelect});
  // Three rounds within one Execute: a missing file is refused with a box, then a list holding a
  // folder is refused with another, although "a.cnv" in it exists. The third answer is accepted,
  // which leaves two boxes and no answers waiting.
  files.AnswerFiles({"missing.cnv"});
  files.AnswerFiles({"a.cnv", (Dir / "sub").string()});  // a folder is not a file
  files.AnswerFiles({"a.cnv"}, 1);
  ASSERT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), (Dir / "a.cnv").string());
  EXPECT_EQ(open.Files()->Count(), 1);
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(files.PendingAnswers(), 0u);
}

TEST_F(DialogsTest, OnCanCloseRefusesAndEventsRun) {
  TFileDialogRecorder files;
  TOpenDialog open(nullptr);
  open.SetInitialDir(Dir.string());
  // The name to come back if the dialog is cancelled, even after another name was tried.
  open.SetFileName("old.cnv");
  std::vector<std::string> events;
  open.OnShow = [&](TObject*) { events.push_back("show"); };
  open.OnClose = [&](TObject*) { events.push_back("close"); };
  open.OnCanClose = [&](TObject* s, bool& can) {
    // While OnCanClose runs, FileName already gives the candidate. Just its last part is noted, so
    // the expected list does not depend on the test folder.
    events.push_back("can " + fs::path(static_cast<TOpenDialog*>(s)->FileName()).filename().string());
    can = static_cast<TOpenDialog*>(s)->FileName().find("bad") == std::string::npos;
  };
  // "bad.cnv" is refused by the handler, so the dialog asks again and gets the cancel. Cancelling
  // does not run OnCanClose, hence a single "can" between one "show" and one "close".
  files.Answer("bad.cnv");
  files.AnswerCancel();
  EXPECT_FALSE(open.Execute());
  EXPECT_EQ(open.FileName(), "old.cnv");
  EXPECT_EQ(events, (std::vector<std::string>{"show", "can bad.cnv", "close"}));
}

TEST_F(DialogsTest, DialogsAreReadFromAStoredForm) {
  RegisterClass(TForm::StaticClass());
  auto* form = new TForm(nullptr);
  // Reads the text into the form given, creating the two dialogs as its components, where
  // FindComponent finds them by name.
  ReadComponentFromText(R"(object Form1: TForm
  object OpenDialog1: TOpenDialog
    Filter = 'Файл базы данных газов|*.cnv'
    FilterIndex = 1
    Options = [ofOverwritePrompt, ofHideReadOnly, ofFileMustExist, ofEnableSizing]
    Title = 'Загрузка'
  end
  object SaveDialog1: TSaveDialog
    Filter = 'Файл базы данных газов|*.cnv'
  end
end
)",
                        form);
  auto* open = dynamic_cast<TOpenDialog*>(form->FindComponent("OpenDialog1"));
  auto* save = dynamic_cast<TSaveDialog*>(form->FindComponent("SaveDialog1"));
  ASSERT_NE(open, nullptr);
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(open->Filter(), "Файл базы данных газов|*.cnv");
  EXPECT_EQ(open->Options(), (TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofFileMustExist, ofEnableSizing}));
  EXPECT_EQ(open->Title(), "Загрузка");
  // The text gives SaveDialog1 no Options, so this is the set the dialog starts with.
  // OpenDialog1's stored set replaces that one rather than adding to it.
  EXPECT_EQ(save->Options(), (TOpenOptions{ofHideReadOnly, ofEnableSizing}));
  // The form owns both dialogs and frees them with itself.
  delete form;
}

// ---------------------------------------------------------------------------------------
// The real file dialog, driven by the robot.
static POINT ItemPoint(TCustomListBox* list, int index) {
  // The point is in the list's own coordinates, as the robot's clicks on its handle need: halfway
  // down the row and 30 pixels in from its left edge.
  TRect r = list->ItemRect(index);
  return POINT{r.Left + 30, (r.Top + r.Bottom) / 2};
}

// Keeps the order of the list, so that tests can check the sorting and not just which names are
// there.
static std::vector<std::string> Names(TFileDialogForm* f) {
  std::vector<std::string> n;
  for (const auto& e : f->Entries()) n.push_back(e.Name);
  return n;
}

TEST_F(DialogsTest, RealFileDialogFiltersNavigatesAndTakesATypedName) {
  Touch(Dir / "b.cnv");
  // The capital extension shows that the filter "*.cnv" ignores case.
  Touch(Dir / "a.CNV");
  Touch(Dir / "notes.txt");
  Touch(Dir / "sub" / "c.cnv");
  fs::create_directories(Dir / "Zeta");
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv|Все файлы|*.*");
  dialog.SetInitialDir(Dir.string());
  // Filled inside the steps, while the dialog exists, and compared after Execute has returned.
  std::vector<std::string> first, inSub, all;
  std::string folder;
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    first = Names(f);
    Snapshot(f->Handle(), "file_dialog.png");
    // Another filter shows every file.
    f->FilterCombo->SetItemIndex(1);
    // Setting the index in code does not tell the dialog that a choice was made. The notification
    // is sent by hand, as it would arrive after a choice by the user.
    f->FilterCombo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0);
    all = Names(f);
    f->FilterCombo->SetItemIndex(0);
    f->FilterCombo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), 0);
    POINT p = ItemPoint(f->FileList, 0);  // "sub"
    Robot.DoubleClick(f->FileList->Handle(), p.x, p.y);
  });
  // By now the double click has opened "sub". The name typed here is joined to that folder, not to
  // the one the dialog started in.
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    folder = f->Folder();
    inSub = Names(f);
    EXPECT_EQ(f->PathEdit->Text(), folder);
    Robot.Click(f->NameEdit->Handle(), 5, 5);
    Robot.Type("новая база");
    Robot.PressKey(VK_RETURN);
  });
  ASSERT_TRUE(dialog.Execute());
  // Folders come before files, and case does not count in the order: "sub" stands before "Zeta",
  // where plain byte order would put the capital Z first.
  EXPECT_EQ(first, (std::vector<std::string>{"sub", "Zeta", "a.CNV", "b.cnv"}));
  EXPECT_EQ(all, (std::vector<std::string>{"sub", "Zeta", "a.CNV", "b.cnv", "notes.txt"}));
  EXPECT_EQ(folder, (Dir / "sub").string());
  EXPECT_EQ(inSub, (std::vector<std::string>{"c.cnv"}));
  EXPECT_EQ(dialog.FileName(), (Dir / "sub" / "новая база").string());
  EXPECT_EQ(Scope.Backend().PendingSteps(), 0u);
}

TEST_F(DialogsTest, RealFileDialogGoesUpTakesAPathAndCancels) {
  Touch(Dir / "sub" / "c.cnv");
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir((Dir / "sub").string());
  dialog.SetFileName("keep.cnv");
  std::string afterUp, afterPath, afterBack;
  // Going up, entering a path and Backspace make three changes. The folder the dialog opens in is
  // not counted.
  int folderChanges = 0;
  dialog.OnFolderChange = [&](TObject*) { ++folderChanges; };
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->NameEdit->Text(), "keep.cnv");
    Robot.Click(f->UpButton->Handle(), 5, 5);
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    afterUp = f->Folder();
    // Enter in the path field goes where it says.
    Robot.Click(f->PathEdit->Handle(), 5, 5);
    // The click before this gives the field the focus, so that Enter is taken as "go to this path"
    // and not as accepting the dialog.
    f->PathEdit->SetText((Dir / "sub").string());
    Robot.PressKey(VK_RETURN);
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    afterPath = f->Folder();
    // Backspace in the list goes up too.
    Robot.Click(f->FileList->Handle(), 5, 5);
    Robot.PressKey(VK_BACK);
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    afterBack = f->Folder();
    // Escape cancels the whole dialog, so FileName keeps "keep.cnv" despite the moves between
    // folders.
    Robot.PressKey(VK_ESCAPE);
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(afterUp, Dir.string());
  EXPECT_EQ(afterPath, (Dir / "sub").string());
  EXPECT_EQ(afterBack, Dir.string());
  EXPECT_EQ(folderChanges, 3);
  EXPECT_EQ(dialog.FileName(), "keep.cnv");
}

TEST_F(DialogsTest, RealFileDialogAsksBeforeOverwritingThroughARealBox) {
  Touch(Dir / "a.cnv");
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir(Dir.string());
  dialog.SetOptions(dialog.Options() + ofOverwritePrompt);
  std::string question;
  // Four steps run in turn through two nested modal loops: select "a.cnv", press Enter, answer No
  // in the box that opens over the dialog, then take another name in the dialog that is still
  // open.
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    POINT p = ItemPoint(f->FileList, 1);  // "a.cnv" after "sub"
    Robot.Click(f->FileList->Handle(), p.x, p.y);
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->NameEdit->Text(), "a.cnv");
    Robot.PressKey(VK_RETURN);  // the list has a file selected: the name is taken
  });
  Step([&] {
    // The active form is now the message box, as its loop runs inside the file dialog's. Top would
    // give null here if no question had been asked.
    auto* box = Top<TMessageForm>();
    ASSERT_NE(box, nullptr);
    question = box->Message->Caption();
    Snapshot(box->Handle(), "overwrite_prompt.png");
    Robot.Click(box->FindButton("&Нет")->Handle(), 5, 5);
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);  // still open after "No"
    // No file is called "b", so OK closes the dialog without a second question; the count of
    // pending steps at the end confirms that none was missed.
    f->NameEdit->SetText("b");
    Robot.Click(f->OkButton->Handle(), 5, 5);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(question, (Dir / "a.cnv").string() + " уже существует.\nВы хотите заменить его?");
  EXPECT_EQ(dialog.FileName(), (Dir / "b").string());
  EXPECT_EQ(Scope.Backend().PendingSteps(), 0u);
}

TEST_F(DialogsTest, RealFileDialogSelectsSeveralFiles) {
  Touch(Dir / "a.cnv");
  Touch(Dir / "b.cnv");
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir(Dir.string());
  dialog.SetOptions(dialog.Options() + ofAllowMultiSelect + ofFileMustExist);
  std::string typed;
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    POINT a = ItemPoint(f->FileList, 1), b = ItemPoint(f->FileList, 2);
    Robot.Click(f->FileList->Handle(), a.x, a.y);
    // Shift extends the selection from the row clicked before, so rows 1 and 2 are both selected.
    // Row 0 is the folder "sub".
    Robot.Click(f->FileList->Handle(), b.x, b.y, TInputButton::Left, rsShift);
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    typed = f->NameEdit->Text();
    Robot.Click(f->OkButton->Handle(), 5, 5);
  });
  ASSERT_TRUE(dialog.Execute());
  // Several names are written in quotes with a space between them. OK reads them back into Files
  // in the list's order, and FileName gives the first.
  EXPECT_EQ(typed, "\"a.cnv\" \"b.cnv\"");
  ASSERT_EQ(dialog.Files()->Count(), 2);
  EXPECT_EQ(dialog.Files()->Get(0), (Dir / "a.cnv").string());
  EXPECT_EQ(dialog.Files()->Get(1), (Dir / "b.cnv").string());
  EXPECT_EQ(dialog.FileName(), (Dir / "a.cnv").string());
}

TEST_F(DialogsTest, RealOpenDialogShowsTheReadOnlyBoxUnlessHidden) {
  Touch(Dir / "a.cnv");
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir(Dir.string());
  // Replaces the whole set, which also drops ofHideReadOnly from the starting options. That is
  // what makes the read-only box appear.
  dialog.SetOptions(TOpenOptions{ofFileMustExist});
  dialog.SetFileName("a.cnv");
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->ReadOnlyCheck, nullptr);
    Snapshot(f->Handle(), "open_dialog_read_only.png");
    Robot.Click(f->ReadOnlyCheck->Handle(), 3, 8);
    Robot.Click(f->OkButton->Handle(), 5, 5);
  });
  ASSERT_TRUE(dialog.Execute());
  // The tick is handed back as ofReadOnly within Options, which the test had not set itself.
  EXPECT_TRUE(dialog.Options().Contains(ofReadOnly));
  EXPECT_EQ(dialog.FileName(), (Dir / "a.cnv").string());
}

}  // namespace

namespace {

// HOME for one test.
class THomeScope {
public:
  explicit THomeScope(const char* value) {
    // The old value is copied, since the pointer from getenv may no longer hold once the variable
    // changes. FHad tells a variable that was not set from one set to an empty text.
    if (const char* old = std::getenv("HOME")) FOld = old, FHad = true;
    if (value) setenv("HOME", value, 1);
    else unsetenv("HOME");
  }
  // Puts HOME back even when an ASSERT leaves the test early. A variable that was not set before
  // is removed again, not left empty.
  ~THomeScope() {
    if (FHad) setenv("HOME", FOld.c_str(), 1);
    else unsetenv("HOME");
  }

private:
  std::string FOld;
  bool FHad = false;
};

// Joins caption and folder as "caption=folder", so one comparison checks both along with the
// order.
std::vector<std::string> PlaceFolders() {
  std::vector<std::string> out;
  for (const auto& p : TFileDialogForm::Places()) out.push_back(p.Caption + "=" + p.Folder);
  return out;
}

// The bar of places shows the places that exist.
TEST_F(DialogsTest, PlacesAreTheDesktopHomeAndRootThatExist) {
  std::string home = Dir.string();
  {
    // The blocks end one scope before the next begins, so HOME is restored in between. Here the
    // home folder exists but holds no desktop folder, which leaves two places; making one puts it
    // first.
    THomeScope h(home.c_str());
    EXPECT_EQ(PlaceFolders(), (std::vector<std::string>{"Домашняя папка=" + home, "Компьютер=/"}));
    fs::create_directories(Dir / "Рабочий стол");
    EXPECT_EQ(PlaceFolders(), (std::vector<std::string>{"Рабочий стол=" + (Dir / "Рабочий стол").string(),
                                                         "Домашняя папка=" + home, "Компьютер=/"}));
  }
  {
    // A HOME that names no existing folder drops both the desktop and the home entry. The root
    // remains, as it does with HOME not set at all.
    THomeScope h((Dir / "missing").c_str());
    EXPECT_EQ(PlaceFolders(), (std::vector<std::string>{"Компьютер=/"}));
  }
  {
    THomeScope h(nullptr);
    EXPECT_EQ(PlaceFolders(), (std::vector<std::string>{"Компьютер=/"}));
  }
}

// A click on a place opens it; the name typed stays.
TEST_F(DialogsTest, RealFileDialogOpensAPlaceClicked) {
  fs::create_directories(Dir / "Desktop");
  Touch(Dir / "Desktop" / "d.cnv");
  // Set before the dialog is shown, because the places are worked out from HOME. With "Desktop"
  // present their order is desktop 0, home 1, root 2.
  THomeScope h(Dir.string().c_str());
  TSaveDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir((Dir / "sub").string());
  int folderChanges = 0;
  dialog.OnFolderChange = [&](TObject*) { ++folderChanges; };
  std::vector<std::string> onDesktop;
  std::string atHome, atRoot;
  // The buttons are clicked through the bar's handle, at the button's position within the bar. The
  // index is checked first, so a bar with too few places fails the test instead of reading past
  // the end.
  auto clickPlace = [this](TFileDialogForm* f, size_t i) {
    ASSERT_LT(i, f->PlaceButtons.size());
    TSpeedButton* b = f->PlaceButtons[i];
    Robot.Click(f->PlacesBar->Handle(), b->Left() + b->Width() / 2, b->Top() + 10);
  };
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    Snapshot(f->Handle(), "file_dialog_places.png");
    Robot.Click(f->NameEdit->Handle(), 5, 5);
    Robot.Type("итог");
    clickPlace(f, 0);  // the desktop
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    onDesktop = Names(f);
    Snapshot(f->Handle(), "file_dialog_place_hot.png");  // the pointer rests on the desktop
    clickPlace(f, 2);  // the root
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    atRoot = f->Folder();
    clickPlace(f, 1);  // home
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    atHome = f->Folder();
    Robot.Click(f->OkButton->Handle(), 5, 5);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(onDesktop, std::vector<std::string>{"d.cnv"});
  EXPECT_EQ(atRoot, "/");
  EXPECT_EQ(atHome, Dir.string());
  EXPECT_EQ(folderChanges, 3);
  // "итог" was typed while the dialog stood in "sub". It outlived three changes of folder and is
  // joined to the last one, home.
  EXPECT_EQ(dialog.FileName(), (Dir / "итог").string());
}

// A file whose name is not UTF-8 (any bytes but "/" are allowed) is listed and, picked from
// the list, handed back byte for byte so that the program can open it.
TEST_F(DialogsTest, RealFileDialogKeepsANameThatIsNotUtf8) {
  // The bytes 0xff and 0xfe do not occur in UTF-8, and 0xc3 opens a sequence that "-" or "."
  // cannot continue, so the name cannot be decoded as text.
  const std::string odd = "\xff\xfe-\xc3.cnv";
  Touch(Dir / odd);
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir(Dir.string());
  dialog.SetOptions(dialog.Options() + ofFileMustExist);
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(Names(f), (std::vector<std::string>{"sub", odd}));
    Snapshot(f->Handle(), "file_dialog_odd_name.png");
    POINT p = ItemPoint(f->FileList, 1);
    // A double click on a file both picks it and accepts the dialog, where on a folder it opens
    // the folder.
    Robot.DoubleClick(f->FileList->Handle(), p.x, p.y);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (Dir / odd).string());
  // Clicked into the name field, then OK.
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    POINT p = ItemPoint(f->FileList, 1);
    Robot.Click(f->FileList->Handle(), p.x, p.y);
    // Here the name goes by way of the name field, and OK must still give back the original bytes
    // rather than the text shown there.
    Robot.Click(f->OkButton->Handle(), 5, 5);
  });
  dialog.SetFileName("");
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName(), (Dir / odd).string());
}

// The list's size and date columns.
TEST(DialogsFileColumns, SizeAndModifiedTexts) {
  struct TCase {
    bool Folder;
    std::uintmax_t Size;
    const char* Text;
  };
  // Sizes are rounded up to whole kilobytes: 1 byte and 1024 bytes both give 1, 1025 gives 2, and
  // an empty file stays at 0. Thousands are parted by a space, and a folder shows no size whatever
  // its Size says.
  for (const TCase& c : {TCase{false, 0, "0 КБ"}, TCase{false, 1, "1 КБ"}, TCase{false, 1024, "1 КБ"},
                         TCase{false, 1025, "2 КБ"}, TCase{false, 999u * 1024, "999 КБ"},
                         TCase{false, 1000u * 1024, "1 000 КБ"}, TCase{false, std::uintmax_t(12345678) * 1024, "12 345 678 КБ"},
                         TCase{true, 4096, ""}}) {
    TFileDialogForm::TEntry e;
    e.Folder = c.Folder;
    e.Size = c.Size;
    EXPECT_EQ(TFileDialogForm::SizeText(e), c.Text) << c.Size;
  }
  // Copied before setenv, which may make the pointer from getenv useless.
  std::string oldTz = std::getenv("TZ") ? std::getenv("TZ") : "";
  bool hadTz = std::getenv("TZ") != nullptr;
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the new TZ. The texts show local time, so the expected hours hold
  // just in a known zone.
  tzset();
  TFileDialogForm::TEntry e;
  EXPECT_EQ(TFileDialogForm::ModifiedText(e), "");  // unknown
  // Zero is a real time, the start of 1970, and must not be confused with the unknown time of a
  // fresh entry.
  e.Modified = 0;
  EXPECT_EQ(TFileDialogForm::ModifiedText(e), "01.01.1970 00:00");
  e.Modified = 1796671380;  // 2026-12-07 19:23 UTC
  EXPECT_EQ(TFileDialogForm::ModifiedText(e), "07.12.2026 19:23");
  // The zone belongs to the whole process, so later tests would see UTC if it were not put back
  // and read again.
  if (hadTz) setenv("TZ", oldTz.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

// The list shows each file's size and time; a name with "&" is shown as it is.
TEST_F(DialogsTest, RealFileDialogListsSizesAndTimes) {
  // 3000 bytes are a little under 3 kilobytes and show as "3 КБ".
  std::ofstream(Dir / "R&D.cnv") << std::string(3000, 'x');
  TOpenDialog dialog(nullptr);
  dialog.SetFilter("Файл базы данных газов|*.cnv");
  dialog.SetInitialDir(Dir.string());
  std::vector<TFileDialogForm::TEntry> entries;
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    // A copy, as the form is gone by the time the entries are checked.
    entries = f->Entries();
    POINT p = ItemPoint(f->FileList, 1);
    Robot.Click(f->FileList->Handle(), p.x, p.y);
  });
  Step([&] {
    auto* f = Top<TFileDialogForm>();
    ASSERT_NE(f, nullptr);
    // The field must show the plain name: "&" marks an access key in captions and would vanish if
    // the name were treated as one.
    EXPECT_EQ(f->NameEdit->Text(), "R&D.cnv");
    Snapshot(f->Handle(), "file_dialog_columns.png");
    Robot.PressKey(VK_ESCAPE);
  });
  EXPECT_FALSE(dialog.Execute());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].Folder);
  EXPECT_EQ(entries[1].Name, "R&D.cnv");
  EXPECT_EQ(entries[1].Size, 3000u);
  EXPECT_EQ(TFileDialogForm::SizeText(entries[1]), "3 КБ");
  EXPECT_GT(entries[1].Modified, 0);
  EXPECT_FALSE(TFileDialogForm::ModifiedText(entries[1]).empty());
}

}  // namespace
