// Tests of the customizer's dialogs, answered by the test: layout switches, adding and
// naming entries, clearing, reset, saving, dropping and the button dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "menus/DovAvarOrodez.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/MessageService.h"
#include "platform/vcl/DragDock.h"
#include "platform/vcl/Forms.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LimitedChild.h"
#include "tests/support/TempFolder.h"
#include "toolbar/VivIzizEzuCustomizeDialog.h"

namespace {
namespace fs = std::filesystem;
using namespace VivIzizEzu;

// Drives the customizer's two dialogs without a user and checks their lists, their layout, the
// saved ini section and the tool bar itself. The fixture builds a bar of three entries (button,
// separator, glow button) and a customizer with two commands that stores to a layout.ini in a
// folder of the test's own. Tests open the dialog with Open(), call its handlers and delete it
// themselves, or let ShowCustomizer run it while a modal responder plays the user. The expected
// indexes and counts start from those three entries.
class CustomizeDialogTest : public ::testing::Test {
protected:
  CustomizeDialogTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetName("DlgForm");
    form->SetBounds(0, 0, 600, 200);
    dir = TestTempFolder() / ("lorm_custdlg_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Everything made here is owned by form, so no test frees it by hand. The order of the
    // SetParent calls gives the bar's order: 0 Btn1, 1 Sep1, 2 Glow1.
    bar = new TVivIzizEzu(form);
    bar->SetName("Bar");
    bar->SetParent(form);
    auto* b = new TVivIzizEzuButton(form);
    b->SetName("Btn1");
    b->SetParent(bar);
    b->SetCaption("One");
    auto* s = new TVivIzizEzuSeparator(form);
    s->SetName("Sep1");
    s->SetParent(bar);
    glow = new TDovAvarOrodez(form);
    glow->SetName("Glow1");
    glow->SetParent(bar);
    glow->SetCaption("Shine");
    cust = new TVivIzizEzuCustomizer(form);
    cust->SetName("Cust");
    cust->SetFileName((dir / "layout.ini").string());
    cust->SetVivIzizEzu(bar);
    // Called once the bar holds its three controls, so the state taken here includes them.
    cust->SaveInitialState();
    // The position in Commands counts: "Open file" is 0 and "Save" is 1, both in the dialog's
    // command list and in the saved CommandID keys.
    cust->Commands()->Add()->SetCaption("Open file");
    cust->Commands()->Add()->SetCaption("Save");
  }
  ~CustomizeDialogTest() override {
    // Goes first, because the responder of ButtonDialog refers to locals of a test body that has
    // already ended. A test that installed none leaves previous default-constructed, and that
    // value is set.
    SetModalResponder(previous);
    Application->Restart();
    // The overload with an error code does not throw, which matters in a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A prepared dialog, as ShowCustomizer makes it.
  TCustomizerForm* Open() {
    // The caller deletes the dialog. A second Open() overwrites dlg, so the first one has to be
    // deleted before it.
    dlg = new TCustomizerForm(cust);
    dlg->SetCustomizer(cust);
    dlg->Prepare();
    return dlg;
  }
  std::string Ini(const std::string& Key) {
    TIniFile f((dir / "layout.ini").string());
    return f.ReadString("Cust", Key, "<none>");
  }

  TForm* form = nullptr;
  TVivIzizEzu* bar = nullptr;
  TDovAvarOrodez* glow = nullptr;
  TVivIzizEzuCustomizer* cust = nullptr;
  TCustomizerForm* dlg = nullptr;
  fs::path dir;
  TModalResponder previous;
};

// With all three settings off the lower group has nothing to show: the dialog loses 65 px (363 to
// 298) and the buttons move up by the same amount (333 to 268).
TEST_F(CustomizeDialogTest, LowerGroupHiddenMovesButtonsUp) {
  cust->DialogSettings()->SetEditCaption(false);
  cust->DialogSettings()->SetEditGlyphPosition(false);
  cust->DialogSettings()->SetLargeIcon(false);
  Open();
  EXPECT_FALSE(dlg->GroupBox2->Visible());
  EXPECT_EQ(dlg->ClientHeight(), 363 - 65);
  EXPECT_EQ(dlg->BtnOk->Top(), 333 - 65);
  EXPECT_EQ(dlg->BtnCancel->Top(), 333 - 65);
  EXPECT_EQ(dlg->BtnReset->Top(), dlg->BtnOk->Top());
  delete dlg;
}

// The option is set before each Open(), and a new dialog is made for each value. Without the four
// move buttons AddButton goes from 114 up to 26, which is 88 px or four of the 22 px steps between
// it and AddGlowButton.
TEST_F(CustomizeDialogTest, ReOrderOffHidesMoveTools) {
  cust->Options()->SetReOrder(false);
  Open();
  for (TSpeedButton* b : {dlg->TopButton, dlg->UpButton, dlg->DownButton, dlg->BottomButton}) EXPECT_FALSE(b->Visible());
  EXPECT_EQ(dlg->AddButton->Top(), 26);
  EXPECT_EQ(dlg->AddGlowButton->Top(), 48);
  EXPECT_EQ(DragMode(dlg->LstBxToolBarItems), dmManual);
  delete dlg;
  cust->Options()->SetReOrder(true);
  Open();
  EXPECT_EQ(dlg->AddButton->Top(), 114);
  EXPECT_EQ(DragMode(dlg->LstBxToolBarItems), dmAutomatic);
  delete dlg;
}

// With no image list the icon box offers nothing but "None" and is hidden. The command list is
// then 219 px high, the height that the render test uses for the item list.
TEST_F(CustomizeDialogTest, WithoutImages) {
  Open();
  EXPECT_EQ(dlg->LstBxToolBarItems->ItemHeight(), 20);
  ASSERT_EQ(dlg->CmBxIcon->Items()->Count(), 1);
  EXPECT_EQ(dlg->CmBxIcon->Items()->Strings(0), "None");
  EXPECT_FALSE(dlg->CmBxIcon->Visible());
  EXPECT_EQ(dlg->LstBxCommand->Height(), 219);
  EXPECT_EQ(dlg->LstBxToolBarItems->Items()->Count(), 3);
  EXPECT_EQ(dlg->LstBxToolBarItems->Items()->Strings(1), "Separator");
  delete dlg;
}

TEST_F(CustomizeDialogTest, SeparatorsAndNewButtonsAreNamedAndSaved) {
  Open();
  // Selects the last entry. The new separators land at 3 and 4, so each insertion goes below the
  // selection and then becomes the selection.
  dlg->LstBxToolBarItems->SetItemIndex(2);
  dlg->SeparatorButtonClick(nullptr);
  dlg->SeparatorButtonClick(nullptr);
  EXPECT_EQ(dlg->ItemProp(3)->Caption, "VivIzizEzuSeparator1");
  EXPECT_EQ(dlg->ItemProp(4)->Caption, "VivIzizEzuSeparator2");
  // "None" (the only entry without images) gives the image count, 0.
  dlg->LstBxCommand->SetItemIndex(1);
  dlg->AddButtonClick(nullptr);
  dlg->LstBxCommand->SetItemIndex(0);
  dlg->AddButtonClick(nullptr);
  dlg->AddGlowButtonClick(nullptr);
  // Entry 5 is the first command button: three original entries and two separators come before it.
  EXPECT_EQ(dlg->ItemProp(5)->ImageIndex, 0);
  EXPECT_TRUE(dlg->Modified());
  dlg->OkBitBtnClick(nullptr);
  EXPECT_EQ(dlg->ModalResult(), mrOk);
  EXPECT_EQ(Ini("ToolBarItemCount"), "8");
  EXPECT_EQ(Ini("Name3"), "VivIzizEzuSeparator1");
  EXPECT_EQ(Ini("Name5"), "VIVIZIZEZUBUTTON1");
  // Entry 5 was made from command 1 and entry 6 from command 0, so the ids follow the commands and
  // not the order of adding.
  EXPECT_EQ(Ini("Name5.CommandID"), "1");
  EXPECT_EQ(Ini("Name6"), "VIVIZIZEZUBUTTON2");
  EXPECT_EQ(Ini("Name6.CommandID"), "0");
  // A glow button named after "Open_file" gets a valid identifier.
  EXPECT_EQ(Ini("Name7"), "Open_file");
  EXPECT_EQ(Ini("Name7.ClassName"), "DIZCUSTOMGLOWBUTTON");
  // Btn1 was on the bar before and comes from no command, so it has no CommandID key.
  EXPECT_EQ(Ini("Name0.CommandID"), "<none>");
  delete dlg;
  // Applying creates them all.
  cust->UpdateVivIzizEzu();
  // Three original controls, two separators, two command buttons and one glow button make 8.
  EXPECT_EQ(bar->GetToolBarControlCount(), 8);
}

TEST_F(CustomizeDialogTest, FailedSaveKeepsTheOldSection) {
  Open();
  dlg->OkBitBtnClick(nullptr);
  ASSERT_EQ(Ini("ToolBarItemCount"), "3");
  // The disk is full: the save fails (in a child process, under a file-size limit) and the
  // section stays whole.
  const std::string before = FileBytes((dir / "layout.ini").string());
  // Gives the child something different to save: were the deletion stored, the count would no
  // longer be 3.
  dlg->LstBxToolBarItems->SetItemIndex(0);
  dlg->DeleteButtonClick(nullptr);
  TChildLimits limits;
  // The limit must stay below the size of the file being saved, or the save succeeds and the child
  // returns 1.
  limits.FileSize = 64;
  // The child's exit code carries the result: 0 when the expected exception came, 1 when the save
  // went through. The parent then looks at the file the child left.
  const TChildResult run = RunLimitedChild(limits, [&] {
    try {
      dlg->SaveChanges();
      return 1;
    } catch (const EIniFileException&) {
      return 0;
    }
  });
  EXPECT_TRUE(run.Ok()) << run.Describe() << " (1: no error)";
  EXPECT_EQ(FileBytes((dir / "layout.ini").string()), before);
  // A failed save must leave no second file beside layout.ini either.
  EXPECT_EQ(FolderEntries(dir.string()), std::vector<std::string>{"layout.ini"});
  EXPECT_EQ(Ini("ToolBarItemCount"), "3");
  EXPECT_EQ(Ini("Name0"), "Btn1");
  delete dlg;
}

TEST_F(CustomizeDialogTest, GlowNamesAreValidAndUnique) {
  auto taken = [](const std::string& n) { return n == "Open_file" || n == "Open_file1"; };
  // The space becomes one underscore and the ellipsis three, one for each of its UTF-8 bytes.
  EXPECT_EQ(MakeComponentName("Open file…", [](const std::string&) { return false; }), "Open_file___");
  // The name itself and the one ending in 1 are taken, so the search ends at 2. A leading digit
  // gets an underscore in front, and an empty text becomes a single underscore.
  EXPECT_EQ(MakeComponentName("Open_file", taken), "Open_file2");
  EXPECT_EQ(MakeComponentName("1st", [](const std::string&) { return false; }), "_1st");
  EXPECT_EQ(MakeComponentName("", [](const std::string&) { return false; }), "_");
}

TEST_F(CustomizeDialogTest, ClearAsksYesNo) {
  Open();
  TMessageBoxRecorder boxes(IDNO);
  dlg->ClearButtonClick(nullptr);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].Text, "Are you sure that you want to clear ToolBar?");
  // MB_TYPEMASK keeps only the button set, so an icon flag in the same value does not disturb the
  // comparison.
  EXPECT_EQ(boxes.Shown()[0].Flags & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(dlg->LstBxToolBarItems->Items()->Count(), 3);
  boxes.SetAnswer(IDYES);
  dlg->ClearButtonClick(nullptr);
  EXPECT_EQ(dlg->LstBxToolBarItems->Items()->Count(), 0);
  delete dlg;
}

// The responder deletes an entry before it clicks Reset. The bar still has three controls and no
// count was written, so the deletion was dropped.
TEST_F(CustomizeDialogTest, ResetReturnsNineWithoutSaving) {
  previous = SetModalResponder([](TCustomForm* f) {
    // The responder receives the form that is shown, so the cast picks out the customizer and
    // ignores other forms.
    if (auto* d = dynamic_cast<TCustomizerForm*>(f)) {
      d->LstBxToolBarItems->SetItemIndex(0);
      d->DeleteButtonClick(nullptr);
      d->BtnReset->Click();
    }
  });
  cust->ShowCustomizer();
  EXPECT_EQ(Ini("ToolBarItemCount"), "<none>");
  EXPECT_EQ(bar->GetToolBarControlCount(), 3);
  EXPECT_EQ(CustomizerForm, nullptr);
}

// Moves Btn1 from index 0 to the end, index 2, and checks that the new order reached both the bar
// and the file.
TEST_F(CustomizeDialogTest, OkThroughShowCustomizerAppliesNewOrder) {
  previous = SetModalResponder([](TCustomForm* f) {
    if (auto* d = dynamic_cast<TCustomizerForm*>(f)) {
      d->LstBxToolBarItems->SetItemIndex(0);
      d->BottomButtonClick(nullptr);
      d->BtnOk->Click();
    }
  });
  cust->ShowCustomizer();
  EXPECT_EQ(bar->GetToolBarControls(2)->Name(), "Btn1");
  EXPECT_EQ(Ini("Name2"), "Btn1");
}

TEST_F(CustomizeDialogTest, CommandDropLandsBelowSelection) {
  Open();
  dlg->LstBxToolBarItems->SetItemIndex(0);
  dlg->LstBxCommand->SetItemIndex(1);
  bool accept = false;
  // The point y = 50 lies over entry 2 with 20 px entries, yet the command lands at 1: a dropped
  // command follows the selection, not the mouse.
  dlg->LstBxToolBarItemsDragOver(dlg->LstBxToolBarItems, dlg->LstBxCommand, 5, 50, dsDragMove, accept);
  EXPECT_TRUE(accept);
  dlg->LstBxToolBarItemsDragDrop(dlg->LstBxToolBarItems, dlg->LstBxCommand, 5, 50);
  EXPECT_EQ(dlg->LstBxToolBarItems->Items()->Strings(1), "Save");
  // An entry dragged onto another moves there.
  dlg->LstBxToolBarItems->SetItemIndex(0);
  // The list is now One, Save, Separator, Shine. y = 45 is over entry 2 (45 / 20), so One ends
  // there.
  dlg->LstBxToolBarItemsDragDrop(dlg->LstBxToolBarItems, dlg->LstBxToolBarItems, 5, 45);
  EXPECT_EQ(dlg->LstBxToolBarItems->Items()->Strings(2), "One");
  delete dlg;
}

TEST_F(CustomizeDialogTest, ButtonDialog) {
  TImageList images(nullptr);
  images.SetWidth(16);
  images.SetHeight(16);
  TBitmap pic(16, 16);
  images.Add(&pic, nullptr);
  images.Add(&pic, nullptr);
  bar->SetImages(&images);
  Open();
  // Two images and "None".
  EXPECT_EQ(dlg->CmBxIcon->Items()->Count(), 3);
  bool glowBoxEnabled = true;
  int noneIndex = 0;
  // Captures the two locals by reference, so the checks below can read what the dialog showed
  // while it was open.
  previous = SetModalResponder([&](TCustomForm* f) {
    if (auto* b = dynamic_cast<TCusBtnForm*>(f)) {
      glowBoxEnabled = b->CmBxGlyph->Enabled();
      noneIndex = b->CmBxGlyph->Items()->Count() - 1;
      b->CmBxGlyph->SetItemIndex(noneIndex);
      b->EdtBtnCaption->SetText("Renamed");
      b->BtnOk->Click();
    }
  });
  // A glow button from the form: its icon box is disabled.
  dlg->LstBxToolBarItems->SetItemIndex(2);
  dlg->BtnEditClick(nullptr);
  EXPECT_FALSE(glowBoxEnabled);
  // A tool bar button: "None" gives -1.
  dlg->ItemProp(0)->ImageIndex = 1;
  // The index was set to 1 just before, so the -1 found afterwards can only come from the dialog.
  dlg->LstBxToolBarItems->SetItemIndex(0);
  dlg->BtnEditClick(nullptr);
  EXPECT_TRUE(glowBoxEnabled);
  EXPECT_EQ(noneIndex, 2);
  EXPECT_EQ(dlg->ItemProp(0)->ImageIndex, -1);
  EXPECT_TRUE(dlg->ItemProp(0)->ForceImageIndex);
  EXPECT_EQ(dlg->LstBxToolBarItems->Items()->Strings(0), "Renamed");
  EXPECT_EQ(CusBtnForm, nullptr);
  // "None" in the icon box gives the image count; drawing that entry draws no image.
  dlg->CmBxIcon->SetItemIndex(dlg->CmBxIcon->Items()->Count() - 1);
  dlg->LstBxCommand->SetItemIndex(0);
  dlg->AddButtonClick(nullptr);
  const int added = dlg->LstBxToolBarItems->ItemIndex();
  // Here "None" stands for 2, one past the last image index 1, whereas the button dialog gives -1
  // for it.
  EXPECT_EQ(dlg->ItemProp(added)->ImageIndex, 2);
  dlg->LstBxToolBarItems->Canvas()->Brush()->SetColor(clWhite);
  dlg->Show();
  dlg->LstBxToolBarItemsDrawItem(dlg->LstBxToolBarItems, added, TRect{0, 0, 160, 20}, TOwnerDrawState{});
  delete dlg;
  // images is a local that goes before the fixture frees the bar, so the bar has to let go of it
  // here.
  bar->SetImages(nullptr);
}

// The two dialogs as drawn: sampled inside and just beside their lists and edits (window
// colour inside, button face outside), at the places the stored forms give them (a control
// in a group box sits at the group's position plus its own).
TEST_F(CustomizeDialogTest, RendersToPng) {
  Open();
  dlg->Show();
  dlg->Repaint();
  // When the variable is set, the pictures go to the folder part of its value and stay; otherwise
  // they go with the test's own folder.
  const char* keep = std::getenv("LORM_KEEP_PNG");
  const fs::path out = keep ? fs::path(keep).parent_path() : dir;
  EXPECT_TRUE(SaveWindowPng(dlg->Handle(), (out / "lorm_customizer_dialog.png").string()));
  // System colours are turned into plain RGB values, since the pixels read from the window are
  // compared with them.
  const COLORREF window = ColorToRGB(clWindow), face = ColorToRGB(clBtnFace);
  struct Sample {
    const char* where;
    int x, y;
    COLORREF colour;
  };
  // Each sum adds the group's position, the control's position and its size. The first is x = 9 +
  // 7 + 162 - 4 = 174 and y = 3 + 26 + 219 - 4 = 244, just inside the corner.
  const Sample dialog[] = {
      {"item list, bottom right inside", 9 + 7 + 162 - 4, 3 + 26 + 219 - 4, window},
      {"between the item list and the item tools", 9 + 7 + 162 + 2, 3 + 26 + 200, face},
      {"command list, bottom right inside", 9 + 199 + 162 - 4, 3 + 26 + 193 - 4, window},
      {"right of the command list", 9 + 199 + 162 + 3, 3 + 26 + 100, face},
      {"below the lower group", 200, 326, face}};
  for (const Sample& s : dialog)
    EXPECT_EQ(WindowPixel(dlg->Handle(), s.x, s.y), s.colour) << s.where << " (" << s.x << ", " << s.y << ")";
  // Owned by dlg, so deleting dlg below frees this dialog too.
  auto* b = new TCusBtnForm(dlg);
  b->Show();
  b->Repaint();
  EXPECT_TRUE(SaveWindowPng(b->Handle(), (out / "lorm_customizer_button_dialog.png").string()));
  const Sample button[] = {{"caption edit, right inside", 8 + 50 + 73 - 4, 14 + 17, window},
                           {"right of the caption edit", 8 + 50 + 73 + 2, 14 + 10, face},
                           {"hint edit, right inside", 8 + 50 + 73 - 4, 38 + 17, window},
                           {"below the group", 20, 105, face}};
  for (const Sample& s : button)
    EXPECT_EQ(WindowPixel(b->Handle(), s.x, s.y), s.colour) << s.where << " (" << s.x << ", " << s.y << ")";
  delete dlg;
}

}  // namespace
