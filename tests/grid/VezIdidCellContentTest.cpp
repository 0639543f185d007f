// Cell content: undo and redo, the adornment families, calculations and fitting, the
// floating footer, look and print settings files and the mark-up hint window.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GridTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {
// Each test starts from a grid of 4 columns and 6 rows, so columns 0 to 3 and rows 0 to 5 exist.
// Literal indices throughout, such as footer row 5, depend on this size.
class CellContentTest : public GridTest {
protected:
  CellContentTest() {
    grid->SetColCount(4);
    grid->SetRowCount(6);
  }
  // The process id in the folder name keeps test processes that run side by side from overwriting
  // each other. Nothing here deletes the files, so the same name used again in one process reaches
  // the file as it was left.
  std::string TempFile(const std::string& Name) {
    auto dir = TestTempFolder() / ("lorm-cell-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / Name).string();
  }
  // Binary mode keeps "\r\n" as two bytes, which the look file tests search for and compare. A
  // file that can't be opened gives an empty string, not an error.
  static std::string ReadAll(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Pictures are written only when LORM_GRID_PNG_DIR is set. Without it the call does nothing, so
  // a painting test must make its own pixel checks.
  void SavePng(const std::string& Name) {
    if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"))
      SaveWindowPng(form->Handle(), (std::filesystem::path(dir) / Name).string());
  }
};

// ---------------------------------------------------------------------------------------
// Undo and redo.
class UndoTest : public CellContentTest {
protected:
  // The undo object gets the form as its owner and is then tied to the grid; no test deletes it.
  UndoTest() {
    undo = new TVezIdidUndoRedo(form);
    grid->SetUndoRedo(undo);
  }
  // Records a change of cell (c, r) and makes it.
  void Change(int c, int r, const std::string& v) {
    // The old text has to be read before SetCellEx overwrites it. In the other order the entry
    // would hold v as both old and new text, and undoing it would restore nothing.
    undo->RegisterChange(c, r, grid->GetCellEx(c, r), v);
    grid->SetCellEx(c, r, v);
  }
  TVezIdidUndoRedo* undo = nullptr;
};

TEST_F(UndoTest, SingleChangesUndoAndRedoOneAtATime) {
  // Texts set straight through SetCellEx are not recorded, so these two lines are a starting state
  // that Level does not count.
  grid->SetCellEx(1, 1, "p0");
  grid->SetCellEx(2, 2, "q0");
  Change(1, 1, "P");
  Change(2, 2, "Q");
  undo->Undo();
  EXPECT_EQ(grid->GetCellEx(2, 2), "q0");
  EXPECT_EQ(grid->GetCellEx(1, 1), "P");
  // Level is the number of recorded entries still in effect: two were made and one was undone.
  EXPECT_EQ(undo->Level, 1);
  EXPECT_TRUE(undo->CanRedo());
  // Undo also moves the current cell to the one it restored, here (2, 2).
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);
  undo->Redo();
  EXPECT_EQ(grid->GetCellEx(2, 2), "Q");
  EXPECT_EQ(undo->Level, 2);
  EXPECT_FALSE(undo->CanRedo());
}

TEST_F(UndoTest, ChangesAfterUndoAreAppendedBehindTheUndoneOnes) {
  grid->SetCellEx(1, 1, "a");
  Change(1, 1, "P");
  Change(1, 1, "Q");
  undo->Undo();
  undo->Undo();
  Change(1, 1, "R");
  // The undone entries are not cut off. The list now reads a>P, P>Q, a>R, and Level jumps from 0
  // to 3, past the two that were undone. That is why the undo steps below bring back "P" in
  // between, a text the cell did not hold just before R.
  EXPECT_EQ(undo->Items()->Count(), 3);
  EXPECT_EQ(undo->Level, 3);
  undo->Undo();
  EXPECT_EQ(grid->GetCellEx(1, 1), "a");  // R's old text
  undo->Undo();
  EXPECT_EQ(grid->GetCellEx(1, 1), "P");  // Q's old text
  undo->Undo();
  EXPECT_EQ(grid->GetCellEx(1, 1), "a");  // P's old text
  EXPECT_FALSE(undo->CanUndo());
}

TEST_F(UndoTest, ASequenceIsOneStep) {
  grid->SetCellEx(1, 1, "p0");
  grid->SetCellEx(1, 2, "q0");
  std::vector<std::string> seen;
  // The handler gets the text in the cell and the text about to replace it, so the record shows
  // both the order of the steps and their direction.
  undo->OnUndo = [&](TObject*, TBaseGrid*, int c, int r, const std::string& now, const std::string& to) {
    seen.push_back(std::to_string(c) + "," + std::to_string(r) + " " + now + ">" + to);
  };
  undo->StartSequence();
  Change(1, 1, "P");
  Change(1, 2, "Q");
  undo->StopSequence();
  undo->Undo();
  EXPECT_EQ(undo->Level, 0);
  EXPECT_EQ(grid->GetCellEx(1, 1), "p0");
  EXPECT_EQ(grid->GetCellEx(1, 2), "q0");
  // Changes inside a sequence are taken back last first. With two changes to the same cell, any
  // other order would leave the wrong text.
  EXPECT_EQ(seen, (std::vector<std::string>{"1,2 Q>q0", "1,1 P>p0"}));
  undo->Redo();
  // The start and stop markers are entries of their own: start, P, Q and stop make 4. One Undo
  // took Level from 4 to 0, and one Redo takes it all the way back.
  EXPECT_EQ(undo->Level, 4);
  EXPECT_EQ(grid->GetCellEx(1, 1), "P");
  EXPECT_EQ(grid->GetCellEx(1, 2), "Q");
}

TEST_F(UndoTest, RedoOfASequenceWithoutStopReplaysEveryChange) {
  undo->StartSequence();
  Change(1, 1, "P");
  Change(1, 2, "Q");
  // Setting Level by hand and clearing the cells imitates a state in which everything was undone,
  // without running Undo on the unclosed sequence.
  undo->Level = 0;
  grid->SetCellEx(1, 1, "");
  grid->SetCellEx(1, 2, "");
  undo->Redo();
  EXPECT_EQ(grid->GetCellEx(1, 1), "P");
  EXPECT_EQ(grid->GetCellEx(1, 2), "Q");
  // The start marker and two changes make 3 entries. With no stop marker to end on, Redo runs to
  // the end of the list.
  EXPECT_EQ(undo->Level, 3);
  // Undoing steps over the open start marker without touching a cell.
  undo->Undo();
  undo->Undo();
  undo->Undo();
  EXPECT_EQ(undo->Level, 0);
}

TEST_F(UndoTest, MaxLevelDropsTheOldestAndResetEmpties) {
  undo->MaxLevel = 2;
  Change(1, 1, "A");
  Change(1, 1, "B");
  Change(1, 1, "C");
  EXPECT_EQ(undo->Level, 2);
  ASSERT_EQ(undo->Items()->Count(), 2);
  // The list now holds A>B and B>C. Since each entry carries its old text, "A" is the earliest
  // text that can still be brought back; the empty cell before it is lost.
  EXPECT_EQ(undo->Items()->Items(0)->Value, "B");
  undo->Reset();
  EXPECT_FALSE(undo->CanUndo());
  EXPECT_FALSE(undo->CanRedo());
}

TEST_F(UndoTest, WithoutGridNothingHappensAndAHiddenColumnIsFollowed) {
  grid->SetCellEx(3, 1, "old");
  Change(3, 1, "new");
  // The recorded entry names real column 3, which hiding column 1 does not change. Undo must write
  // to the real column but move the cursor to the displayed one.
  grid->HideColumn(1);
  undo->Undo();
  EXPECT_EQ(grid->GetCellEx(3, 1), "old");
  EXPECT_EQ(grid->Col(), 2);  // real column 3 shows as column 2
  // The grid is destroyed ahead of the form and the undo object, which has to drop its pointer to
  // it. Clearing the fixture's pointer keeps later code from touching the freed grid.
  delete grid;
  grid = nullptr;
  EXPECT_EQ(undo->Grid(), nullptr);
  // One undone entry is waiting, but with no grid to apply it to, Redo leaves Level at 0.
  undo->Redo();
  EXPECT_EQ(undo->Level, 0);
}

TEST_F(UndoTest, TogglingADataCheckBoxRegistersTheTextChange) {
  // The last argument makes this a data check box, whose state lives in the cell text as "Y" or
  // "N". ToggleCheck therefore records the change by itself, with no RegisterChange call here.
  grid->AddCheckBox(1, 1, false, true);
  grid->ToggleCheck(1, 1, false);
  ASSERT_EQ(undo->Level, 1);
  EXPECT_EQ(undo->Items()->Items(0)->OrigValue, "N");
  EXPECT_EQ(undo->Items()->Items(0)->Value, "Y");
  undo->Undo();
  EXPECT_FALSE(grid->IsChecked(1, 1));
  // A plain check box keeps its state apart from the text: nothing to replay.
  grid->SetCellEx(2, 1, "label");
  grid->AddCheckBox(2, 1, false, false);
  grid->ToggleCheck(2, 1, false);
  // The single entry is the one from the data check box, undone but still listed. Neither
  // SetCellEx nor the plain toggle added another.
  EXPECT_EQ(undo->Items()->Count(), 1);
}

// ---------------------------------------------------------------------------------------
// Adornments.
TEST(CellGraphic, SetAngleBringsTheAngleIntoRange) {
  // Whole turns are added or taken off: -30 + 360 = 330 and 725 - 720 = 5. A full 360 stays 360
  // and does not become 0, so a plain remainder would not pass.
  const std::pair<int, int> cases[] = {{-30, 330}, {360, 360}, {725, 5}, {-90, 270}, {0, 0}};
  for (auto [in, out] : cases) {
    TCellGraphic g;
    g.SetAngle(in);
    EXPECT_EQ(g.CellType, ctRotated);
    EXPECT_EQ(g.CellAngle, out) << in;
  }
}

TEST(CellGraphic, AssignCopiesFieldsButNotPayloads) {
  TCellGraphic a, b;
  TBitmap bmp;
  a.SetBitmap(&bmp, true, haCenter, vaFull);
  a.CellText = "t";
  a.CellValue = 3.5;
  b.Assign(&a);
  EXPECT_EQ(b.CellType, ctBitmap);
  EXPECT_EQ(b.CellHAlign, haCenter);
  EXPECT_EQ(b.CellVAlign, vaFull);
  EXPECT_TRUE(b.CellTransparent);
  EXPECT_EQ(b.CellText, "t");
  EXPECT_EQ(b.CellValue, 3.5);
  // The copy says ctBitmap but holds no object, so it neither shares nor can free a's bitmap. Code
  // that wants the picture in the copy has to set it separately.
  EXPECT_EQ(b.CellRef.Object, nullptr);
}

TEST_F(CellContentTest, PictureSizesByStretchMode) {
  // The padding of 4 comes off each dimension once, leaving 60 - 4 = 56 both ways. Keeping the
  // ratio, 100 x 50 becomes 56 x 28, and 20 x 10 grows by 2.8 to the same size. The shrinking mode
  // leaves 20 x 10 alone because it already fits, and noStretch ignores the cell size altogether.
  grid->SetColWidths(1, 60);
  grid->SetRowHeights(1, 60);
  TPicture big, small;
  big.Bitmap()->SetSize(100, 50);
  small.Bitmap()->SetSize(20, 10);
  struct Case {
    TPicture* P;
    TStretchMode Mode;
    TPoint Size;
  } cases[] = {{&big, Stretch, {56, 56}},         {&big, StretchWithAspectRatio, {56, 28}},
               {&big, ShrinkWithAspectRatio, {56, 28}}, {&big, Shrink, {56, 56}},
               {&big, noStretch, {100, 50}},      {&small, ShrinkWithAspectRatio, {20, 10}},
               {&small, StretchWithAspectRatio, {56, 28}}};
  for (const Case& c : cases) {
    // Every pass adds to the same cell, so a new picture has to replace the graphic of the pass
    // before.
    grid->AddPicture(1, 1, c.P, false, c.Mode, 4, haLeft, vaTop);
    TPoint s = grid->GetCellGraphicSize(1, 1);
    EXPECT_EQ(s.X, c.Size.X) << c.Mode;
    EXPECT_EQ(s.Y, c.Size.Y) << c.Mode;
  }
}

TEST_F(CellContentTest, DataCheckBoxKeepsACheckTextAndReadsItsState) {
  grid->SetCellEx(1, 1, "Y");
  // The state passed is false, but the cell already holds a check text, and that text wins. In the
  // empty cell (1, 2) below, the state passed decides and "Y" is written.
  grid->AddCheckBox(1, 1, false, true);
  EXPECT_EQ(grid->GetCellEx(1, 1), "Y");
  bool state = false;
  EXPECT_TRUE(grid->GetCheckBoxState(1, 1, state));
  EXPECT_TRUE(state);
  grid->AddCheckBox(1, 2, true, true);
  EXPECT_EQ(grid->GetCellEx(1, 2), "Y");
  // ColCount() is one past the last column, the first index that must be refused.
  EXPECT_THROW(grid->AddCheckBox(grid->ColCount(), 1, false, false), Exception);
}

TEST_F(CellContentTest, CreateOwnsThePayloadAddLeavesItToTheCaller) {
  TBitmap mine;
  grid->AddBitmap(1, 1, &mine, false, haLeft, vaTop);
  EXPECT_EQ(grid->GetBitmap(1, 1), &mine);
  // Removing the graphic only breaks the link; the bitmap is a local of this test and must not be
  // deleted by the grid.
  EXPECT_TRUE(grid->RemoveBitmap(1, 1));
  mine.SetSize(3, 3);  // still alive
  // The grid owns what the Create calls return. The pointer can be used to fill the payload but is
  // dead once the graphic is removed, as after RemoveBitmap below.
  TBitmap* own = grid->CreateBitmap(1, 1, false, haLeft, vaTop);
  EXPECT_EQ(grid->GetBitmap(1, 1), own);
  EXPECT_FALSE(grid->RemovePicture(1, 1));  // another kind stays
  EXPECT_TRUE(grid->RemoveBitmap(1, 1));    // the sanitizer sees it freed
  EXPECT_EQ(grid->GetCellType(1, 1), ctEmpty);
  // These payloads are still in their cells when the test ends, so they have to be released along
  // with the grid.
  grid->CreatePicture(1, 2, false, Stretch, 0, haLeft, vaTop);
  grid->CreateIcon(2, 2, haLeft, vaTop);
  grid->CreateBitButton(3, 2, 20, 20, "x", haLeft, vaTop);
  TStrings* opts = grid->CreateRadio(1, 3, 0, 0);
  opts->Add("a");
  EXPECT_EQ(grid->GetRadioStrings(1, 3), opts);
  // The graphic made on an empty cell leaves the cell empty.
  EXPECT_EQ(grid->GetCellEx(1, 2), "");
}

TEST_F(CellContentTest, CommentsMarkersAndButtons) {
  grid->SetComment(1, 1, "first");
  EXPECT_EQ(grid->GetComment(1, 1), "first");
  // For a comment, CellAngle holds a colour and not an angle; clNone means none was given.
  EXPECT_EQ(grid->GetCellGraphic(1, 1)->CellAngle, static_cast<int>(clNone));
  grid->SetComment(1, 1, "second");
  EXPECT_EQ(grid->GetComment(1, 1), "second");
  grid->AddButton(2, 1, 40, 18, "Go", haLeft, vaTop);
  // A cell that already holds another kind of graphic keeps it: the comment is dropped and the
  // button text stays.
  grid->SetComment(2, 1, "ignored");
  EXPECT_EQ(grid->GetButtonText(2, 1), "Go");
  grid->AddMarker(3, 1, 2, 3);
  // Column 3 is empty, so its marker gets a graphic of its own, while the marker in column 2 is
  // added to the button's graphic. RemoveAllMarkers has to treat the two differently: the first
  // cell becomes empty, the second loses only the marker.
  grid->AddMarker(2, 1, 1, 1);
  int from = -1, len = -1;
  grid->GetMarker(3, 1, from, len);
  EXPECT_EQ(from, 2);
  EXPECT_EQ(len, 3);
  grid->RemoveAllMarkers();
  EXPECT_EQ(grid->GetCellType(3, 1), ctEmpty);
  EXPECT_EQ(grid->GetCellType(2, 1), ctButton);  // the button stays, its marker goes
  grid->GetMarker(2, 1, from, len);
  EXPECT_EQ(from, 0);
  grid->RemoveAllComments();
  EXPECT_EQ(grid->GetComment(1, 1), "");
  // A button's offset in its cell is packed into CellValue, with x in the low 16 bits and y above
  // them. 5 + 65536 * 3 therefore places it 5 pixels right and 3 down from the cell's corner.
  grid->GetCellGraphic(2, 1)->CellValue = 5 + 65536 * 3;
  TRect cell = grid->CellRect(2, 1), b = grid->ButtonRect(2, 1);
  EXPECT_EQ(b.Left, cell.Left + 5);
  EXPECT_EQ(b.Top, cell.Top + 3);
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Height(), 18);
  grid->AddBitButton(3, 2, 10, 10, "", nullptr, haLeft, vaTop);
  // RemoveButton takes away a bit button as well as a plain one. A cell without a button, such as
  // (3, 3), answers with a rectangle of zero width.
  EXPECT_TRUE(grid->RemoveButton(3, 2));
  EXPECT_EQ(grid->ButtonRect(3, 3).Width(), 0);
}

TEST_F(CellContentTest, CheckAllFiresChangesAndColumnsOfRadioButtons) {
  grid->AddCheckBoxColumn(1, false, false);
  int changes = 0;
  grid->OnCheckBoxChange = [&](TObject*, int, int, bool) { ++changes; };
  grid->CheckAll(1);
  // The header row gets no check box, so 6 rows give 5 changes.
  EXPECT_EQ(changes, grid->RowCount() - 1);
  EXPECT_TRUE(grid->IsChecked(1, 3));
  grid->UnCheckAll(1);
  EXPECT_FALSE(grid->IsChecked(1, 3));
  grid->RemoveCheckBoxColumn(1);
  EXPECT_FALSE(grid->HasCheckBox(1, 3));
  grid->AddRadioButtonColumn(2);
  // -1 means that no button in the column is on.
  EXPECT_EQ(grid->GetRadioButtonColumnIndex(2), -1);
  grid->SetRadioButtonColumnIndex(2, 4);
  EXPECT_EQ(grid->GetRadioButtonColumnIndex(2), 4);
  // Row 0 is the header and has no button to turn on, so choosing it clears the selection made in
  // row 4.
  grid->SetRadioButtonColumnIndex(2, 0);
  EXPECT_EQ(grid->GetRadioButtonColumnIndex(2), -1);
}

TEST_F(CellContentTest, HotmailRowSelectSharesOneRowCheckBox) {
  grid->MouseActions()->SetDisjunctRowSelect(true);
  grid->SetCellEx(0, 2, "x");
  // The cell gets a comment of its own before the shared box takes over the column, so that there
  // is something underneath to free later.
  grid->AddComment(0, 2, "own");
  grid->MouseActions()->SetHotmailRowSelect(true);
  TCellGraphic* shared = grid->GetCellGraphic(0, 1);
  EXPECT_EQ(shared->CellType, ctRowCheckBox);
  // Both rows return the same object. Changing its fields for one row, or freeing it through one
  // cell, would affect the others.
  EXPECT_EQ(grid->GetCellGraphic(0, 2), shared);
  grid->SetRowSelect(2, true);
  // The graphic is fetched again for row 2 and not read through shared, because one object can't
  // hold the state of several rows at once.
  EXPECT_TRUE(grid->GetCellGraphic(0, 2)->CellBoolean);
  EXPECT_TRUE(grid->FreeCellGraphic(0, 2));  // the cell's own comment goes, the box stays
  EXPECT_EQ(grid->GetCellGraphic(0, 2), shared);
  // The box belongs to the whole grid and not to this cell, so there is nothing here for
  // RemoveCheckBox to take away.
  EXPECT_FALSE(grid->RemoveCheckBox(0, 2));
}

TEST_F(CellContentTest, RadioGroupsAndRotatedCells) {
  TStringList three;
  three.Add("a");
  three.Add("b");
  three.Add("c");
  grid->SetCellEx(1, 1, "b");
  // With -1 as the index, the choice follows the cell text. Toggling moves "b" to "c" and then
  // wraps round to "a", and the stored index stays -1 throughout.
  grid->AddRadio(1, 1, 0, -1, &three);
  grid->ToggleRadio(1, 1, false);
  EXPECT_EQ(grid->GetCellEx(1, 1), "c");
  grid->ToggleRadio(1, 1, false);
  EXPECT_EQ(grid->GetCellEx(1, 1), "a");
  int idx = 0;
  grid->GetRadioIdx(1, 1, idx);
  EXPECT_EQ(idx, -1);
  // An empty option list changes nothing.
  TStringList none;
  grid->SetCellEx(2, 1, "keep");
  grid->AddRadio(2, 1, 0, 0, &none);
  grid->ToggleRadio(2, 1, false);
  EXPECT_EQ(grid->GetCellEx(2, 1), "keep");
  grid->GetRadioIdx(2, 1, idx);
  // idx still held -1 from the first group, so reading 0 shows that the call returned this cell's
  // own index, unchanged by the toggle.
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(grid->GetCellGraphic(2, 1)->CellVariant, -1);
  // Turning a cell with an owned payload into rotated text frees the payload (the
  // sanitizer reports a leak otherwise).
  grid->CreateBitmap(3, 1, false, haLeft, vaTop);
  // The angle goes through the same correction as in SetAngle: -90 + 360 = 270.
  grid->SetRotated(3, 1, -90);
  int angle = 0;
  EXPECT_TRUE(grid->IsRotated(3, 1, angle));
  EXPECT_EQ(angle, 270);
  EXPECT_TRUE(grid->RemoveRotated(3, 1));
}

TEST_F(CellContentTest, XPProgressLeavesTheGridFontColourAlone) {
  grid->Font()->SetColor(0x123456);
  grid->ProgressAppearance()->SetCompleteFontColor(0x00FF00);
  // The value 50 on a scale of 0 to 100 makes the bar half full, so text is painted while a
  // separate colour for the completed part is in force.
  grid->AddDizProgress(1, 1, 0, 100);
  grid->SetCellEx(1, 1, "50");
  grid->Repaint();
  // The painting has to be finished before the font is checked, otherwise the last line would pass
  // without testing anything.
  scope.Backend().Pump();
  EXPECT_EQ(grid->Font()->GetColor(), 0x123456);
}

// ---------------------------------------------------------------------------------------
// Calculations and fitting.
TEST_F(CellContentTest, ColumnSumSkipsWhatIsNoNumber) {
  const char* texts[] = {"1,000", "-", "", "x"};
  for (int r = 1; r <= 4; ++r) grid->SetCellEx(1, r, texts[r - 1]);
  // "1,000" is read as 1000 with its thousands separator, and the other three texts count as 0.
  // They still count as rows in the average: 1000 / 4 = 250.
  EXPECT_DOUBLE_EQ(grid->ColumnSum(1, 1, 4), 1000);
  EXPECT_DOUBLE_EQ(grid->ColumnAvg(1, 1, 4), 250);
  // A range that runs backwards is empty and gives 0, not a division by zero.
  EXPECT_DOUBLE_EQ(grid->ColumnAvg(1, 4, 1), 0);
  EXPECT_DOUBLE_EQ(grid->ColumnMax(1, 1, 4), 1000);
  grid->SetCellEx(1, 1, "2");
  grid->SetCellEx(2, 1, "3");
  grid->SetCellEx(3, 1, "oops");
  // The arguments are the row, then the first and last column. "oops" adds 0 to the sum but still
  // counts as a cell, hence 5 / 3 for the average.
  EXPECT_DOUBLE_EQ(grid->RowSum(1, 1, 3), 5);
  EXPECT_DOUBLE_EQ(grid->RowAvg(1, 1, 3), 5.0 / 3);
  EXPECT_DOUBLE_EQ(grid->RowAvg(1, 3, 1), 0);
}

namespace {
TFormatSettings RussianFormat() {
  TFormatSettings fs = DefaultFormatSettings();
  // Both separators must change together. With the comma as decimal sign, the default thousands
  // comma would make "1,5" ambiguous.
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  return fs;
}
}  // namespace

// What SetFloats writes in the user's locale GetFloats reads back, thousands included.
TEST_F(CellContentTest, FloatsReadWhatTheyWroteInARussianLocale) {
  // The settings apply as long as this object lives, so it needs a name; an unnamed temporary
  // would end with its own line.
  TFormatSettingsScope locale(RussianFormat());
  // Two decimals are written, so the digits after 3,14 are lost in the text and can't come back
  // when it is read.
  grid->SetFloats(1, 3, 3.14159);
  EXPECT_EQ(grid->GetCellEx(1, 3), "3,14");
  EXPECT_DOUBLE_EQ(grid->GetFloats(1, 3), 3.14);
  EXPECT_DOUBLE_EQ(grid->GetAllFloats(1, 3), 3.14);
  // Parentheses mark a negative number, and an empty cell reads as 0.
  const std::pair<const char*, double> cases[] = {{"1 234,5", 1234.5}, {"-2,25", -2.25}, {"(7,5)", -7.5}, {"", 0}};
  for (auto [text, value] : cases) {
    grid->SetCellEx(2, 1, text);
    EXPECT_DOUBLE_EQ(grid->GetFloats(2, 1), value) << text;
  }
  // Under this locale both commas are decimal signs, so the text is no number. GetFloats throws,
  // where the column calculations would count such a cell as 0.
  grid->SetCellEx(2, 1, "1,2,3");
  EXPECT_THROW(grid->GetFloats(2, 1), EVezIdidError);
}

// The column calculations and the footer's give the same numbers under "." and ",".
TEST_F(CellContentTest, CalculationsAgreeUnderPointAndCommaLocales) {
  grid->SetBounds(0, 0, 420, 220);
  grid->FloatingFooter()->SetHeight(20);
  grid->FloatingFooter()->SetVisible(true);
  struct Results {
    double sum, avg, min, max, footSum, footAvg, footMin, footMax;
  };
  // The values are written anew in each run, because the cells keep text: "1.25" from the first
  // run would not be read the same way under the comma settings.
  auto run = [&](const TFormatSettings& fs) {
    TFormatSettingsScope locale(fs);
    const double values[] = {1.25, 2.5, 1234.75, 0.5};
    for (int r = 1; r <= 4; ++r) grid->SetFloats(1, r, values[r - 1]);
    Results res{grid->ColumnSum(1, 1, 4), grid->ColumnAvg(1, 1, 4), grid->ColumnMin(1, 1, 4),
                grid->ColumnMax(1, 1, 4), 0, 0, 0, 0};
    // The visible footer takes the last row, 5, which leaves rows 1 to 4 for data.
    const int foot = grid->RowCount() - 1;
    double* outs[] = {&res.footSum, &res.footAvg, &res.footMin, &res.footMax};
    const TColumnCalcType kinds[] = {acSUM, acAVG, acMIN, acMAX};
    for (int k = 0; k < 4; ++k) {
      grid->FloatingFooter()->SetColumnCalc(1, kinds[k]);
      // The result travels as text: CalcFooter formats it into the footer cell and GetFloats
      // parses it there. Two decimals are enough for every result here, for example 1239 / 4 =
      // 309.75, so nothing is rounded off.
      grid->CalcFooter(-1);
      *outs[k] = grid->GetFloats(1, foot);
    }
    return res;
  };
  const Results point = run(DefaultFormatSettings());
  const Results comma = run(RussianFormat());
  EXPECT_DOUBLE_EQ(point.sum, 1239);
  EXPECT_DOUBLE_EQ(point.avg, 309.75);
  EXPECT_DOUBLE_EQ(point.min, 0.5);
  EXPECT_DOUBLE_EQ(point.max, 1234.75);
  EXPECT_DOUBLE_EQ(point.footSum, 1239);
  EXPECT_DOUBLE_EQ(point.footMin, 0.5);
  EXPECT_DOUBLE_EQ(point.footMax, 1234.75);
  // Both arrays list the results in the same order, so the index printed on failure tells which
  // calculation differs.
  const double p[] = {point.sum, point.avg, point.min, point.max, point.footSum, point.footAvg, point.footMin,
                      point.footMax};
  const double c[] = {comma.sum, comma.avg, comma.min, comma.max, comma.footSum, comma.footAvg, comma.footMin,
                      comma.footMax};
  for (int i = 0; i < 8; ++i) EXPECT_DOUBLE_EQ(c[i], p[i]) << i;
}

// The printed column geometry answers columns 0 to 511 only.
TEST_F(CellContentTest, PrintColumnGeometryStopsAtColumn511) {
  // The grid has only 4 columns, so the limit of 511 does not depend on ColCount().
  EXPECT_NO_THROW(grid->GetPrintColWidth(511));
  EXPECT_NO_THROW(grid->GetPrintColOffset(0));
  for (int bad : {512, 600, -1}) {
    // EXPECT_THROW can't look at the message, so the exception is caught by hand. Without
    // ADD_FAILURE a call that doesn't throw would pass unnoticed.
    try {
      grid->GetPrintColWidth(bad);
      ADD_FAILURE() << bad;
    } catch (const EVezIdidError& e) {
      EXPECT_STREQ(e.what(), "Columns is not in valid range");
    }
    EXPECT_THROW(grid->GetPrintColOffset(bad), EVezIdidError) << bad;
  }
}

TEST_F(CellContentTest, SelectedTextJoinsByTabAndCrLf) {
  grid->SetCellEx(1, 1, "a");
  grid->SetCellEx(2, 1, "b");
  grid->SetCellEx(1, 2, "c");
  grid->SetCellEx(2, 2, "d");
  grid->SelectCells(1, 1, 2, 2);
  EXPECT_EQ(grid->SelectedText(), "a\tb\r\nc\td");
  EXPECT_TRUE(grid->IsSelected(2, 2));
  EXPECT_FALSE(grid->IsSelected(0, 1));
}

TEST_F(CellContentTest, AutoNumberColumnLeavesTheFooter) {
  // With one footer row, numbering covers rows 1 to 4 and stops before row 5.
  grid->SetFixedFooters(1);
  grid->AutoNumberCol(1);
  EXPECT_EQ(grid->GetCellEx(1, 1), "1");
  EXPECT_EQ(grid->GetCellEx(1, 4), "4");
  EXPECT_EQ(grid->GetCellEx(1, 5), "");
}

TEST_F(CellContentTest, AutoFitColumnsKeepsTheRatioAndFillsTheWidth) {
  // With no fixed columns, border or scroll bars, only the grid lines take anything from the
  // width, which makes the exact numbers below possible.
  grid->SetFixedCols(0);
  grid->SetColCount(3);
  grid->SetBorderStyle(bsNone);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(0, 0, 404, 200);
  const int widths[] = {50, 100, 50};
  for (int c = 0; c < 3; ++c) grid->SetColWidths(c, widths[c]);
  grid->AutoFitColumns(false);
  // 404 less three grid lines: 401 usable; the pixel left over goes to the widest.
  EXPECT_EQ(grid->ColWidths(0), 100);
  EXPECT_EQ(grid->ColWidths(1), 201);
  EXPECT_EQ(grid->ColWidths(2), 100);
  // The widths are put back to 50, 100, 50 so that the second fit starts from the same ratio. 403
  // less 3 lines leaves 400, which divides as 100, 200, 100 with nothing over.
  for (int c = 0; c < 3; ++c) grid->SetColWidths(c, widths[c]);
  grid->SetBounds(0, 0, 403, 200);
  grid->AutoFitColumns(false);
  EXPECT_EQ(grid->ColWidths(0), 100);
  EXPECT_EQ(grid->ColWidths(1), 200);
  EXPECT_EQ(grid->ColWidths(2), 100);
}

TEST_F(CellContentTest, AutoFitColumnsSharesTheWidthOfZeroWideColumns) {
  grid->SetFixedCols(0);
  grid->SetColCount(3);
  grid->SetBorderStyle(bsNone);
  grid->SetScrollBars(ssNone);
  grid->SetBounds(0, 0, 304, 200);
  // Zero widths give no ratio to keep and a total of 0 that must not be divided by. The usable 304
  // - 3 = 301 pixels are shared evenly, and the first column takes the odd one.
  for (int c = 0; c < 3; ++c) grid->SetColWidths(c, 0);
  grid->AutoFitColumns(false);
  EXPECT_EQ(grid->ColWidths(0) + grid->ColWidths(1) + grid->ColWidths(2), 301);
  EXPECT_EQ(grid->ColWidths(0), 101);
  EXPECT_EQ(grid->ColWidths(1), 100);
}

TEST_F(CellContentTest, AutoSizeColumnsFitsTheWidestTextAndCellsShrink) {
  grid->SetCellEx(1, 1, "a rather long text here");
  grid->SetCellEx(2, 1, "x");
  grid->AutoSizeColumns(false, 0);
  // Text widths depend on the fonts installed, so the columns are compared with each other and not
  // with fixed numbers.
  EXPECT_GT(grid->ColWidths(1), grid->ColWidths(2));
  // 300 pixels is far more than "x" needs, so the column only gets narrower if AutoSizeCells can
  // shrink as well as grow.
  grid->SetColWidths(2, 300);
  grid->AutoSizeCells(false, 0, 0);
  EXPECT_LT(grid->ColWidths(2), 300);
}

// ---------------------------------------------------------------------------------------
// Floating footer.
class FooterTest : public CellContentTest {
protected:
  FooterTest() {
    grid->SetBounds(0, 0, 420, 220);
    grid->FloatingFooter()->SetHeight(20);
    grid->FloatingFooter()->SetVisible(true);
  }
};

TEST_F(FooterTest, PanelHeightFollowsVisible) {
  // The panel is one pixel lower than the height of 20 that was set.
  EXPECT_EQ(grid->FooterPanel()->Height(), 19);
  EXPECT_EQ(grid->FixedFooters(), 1);
  grid->FloatingFooter()->SetVisible(false);
  EXPECT_EQ(grid->FooterPanel()->Height(), 0);
  EXPECT_EQ(grid->FixedFooters(), 0);
}

TEST_F(FooterTest, SumCountAndCustomCalculations) {
  grid->SetCellEx(2, 1, "1.5");
  grid->SetCellEx(2, 2, "2");
  grid->SetCellEx(2, 3, "0.5");
  grid->FloatingFooter()->SetColumnCalc(2, acSUM);
  // SetColumnCalc fills the footer cell at once, without a CalcFooter call: 1.5 + 2 + 0.5, with
  // the empty row 4 adding nothing.
  EXPECT_EQ(grid->GetCellEx(2, 5), "4.00");
  EXPECT_EQ(grid->FloatingFooter()->ColumnCalc(2), acSUM);
  grid->FloatingFooter()->SetColumnCalc(1, acCOUNT);
  // The count is of data rows, not of filled cells: column 1 is blank in all four.
  EXPECT_EQ(grid->GetCellEx(1, 5), "4");
  grid->SetCellEx(3, 5, "stale");
  grid->FloatingFooter()->SetColumnCalc(3, acCUSTOM);
  // With no OnFooterCalc handler to supply a value, a custom column is cleared and does not keep
  // the old text.
  EXPECT_EQ(grid->GetCellEx(3, 5), "");
  grid->OnFooterCalc = [](TObject*, int c, int r, std::string& v) { v = std::to_string(c) + "@" + std::to_string(r); };
  grid->CalcFooter(-1);
  EXPECT_EQ(grid->GetCellEx(3, 5), "3@5");
  grid->FloatingFooter()->EnableCalculation = false;
  grid->SetCellEx(2, 1, "10");
  grid->CalcFooter(-1);
  // A fresh sum would be 10 + 2 + 0.5 = 12.50; the old text shows that the calculation was
  // skipped.
  EXPECT_EQ(grid->GetCellEx(2, 5), "4.00");
}

TEST_F(FooterTest, OneHiddenRowIsSummedAndTheFooterRowIsNot) {
  // Ones make a mistake easy to read: leaving out the hidden row would give 3.00, and adding in
  // the footer's own value would give 8.00.
  for (int r = 1; r <= 4; ++r) grid->SetCellEx(2, r, "1");
  grid->FloatingFooter()->SetColumnCalc(2, acSUM);
  grid->HideRow(2);
  grid->CalcFooter(-1);
  EXPECT_EQ(grid->GetCellEx(2, grid->RowCount() - 1), "4.00");
  grid->CalcFooter(-1);  // the footer's own value never adds in
  EXPECT_EQ(grid->GetCellEx(2, grid->RowCount() - 1), "4.00");
  grid->FloatingFooter()->SetColumnCalc(1, acCOUNT);
  EXPECT_EQ(grid->GetCellEx(1, grid->RowCount() - 1), "4");
}

TEST_F(FooterTest, TemplateTagsTakeTheCurrentRow) {
  // A tag's number is a column and the row is the current one, so both values come from row 2.
  grid->SetRow(2);
  grid->SetCellEx(1, 2, "3");
  grid->SetCellEx(2, 2, "7");
  EXPECT_EQ(grid->FooterTemplateText("<#1> of <#2>"), "3 of 7");
  EXPECT_EQ(grid->FooterTemplateText("no tags"), "no tags");
  // A closed tag whose content is no number turns into nothing, while a tag without its ">" is
  // copied as it stands.
  EXPECT_EQ(grid->FooterTemplateText("<#x>gone"), "gone");
  EXPECT_EQ(grid->FooterTemplateText("<#1> and <#2"), "3 and <#2");
}

TEST_F(FooterTest, ClickReportsTheColumnUnderThePoint) {
  std::vector<int> cols;
  int clicks = 0;
  grid->OnClick = [&](TObject*) { ++clicks; };
  grid->OnClickCell = [&](TObject*, int, int c) { cols.push_back(c); };
  TFooterPanel* p = grid->FooterPanel();
  EXPECT_EQ(p->ColumnAt(3), 0);
  EXPECT_EQ(p->ColumnAt(grid->ColWidths(0) + 2), 1);
  // -1 means no column: past the last one, and also at x = 0 on the panel's left edge.
  EXPECT_EQ(p->ColumnAt(5000), -1);
  EXPECT_EQ(p->ColumnAt(0), -1);
}

TEST_F(FooterTest, ThreeStylesPaint) {
  grid->SetCellEx(1, 1, "12");
  grid->SetCellEx(1, 2, "30");
  grid->SetCellEx(2, 1, "<b>bold</b> memo");
  grid->SetCellEx(3, 1, "7");
  grid->FloatingFooter()->SetColumnCalc(1, acSUM);
  grid->FloatingFooter()->SetBorderColor(0x0000FF);
  // The template's tags read the current row, so the custom style has 12 from column 1 and 7 from
  // column 3 to show.
  grid->SetRow(1);
  const struct {
    TFooterStyle Style;
    const char* Png;
  } styles[] = {{fsFixedLastRow, "footer_last_row.png"},
                {fsColumnPreview, "footer_column_preview.png"},
                {fsCustomPreview, "footer_custom_preview.png"}};
  grid->FloatingFooter()->SetColumn(2);
  grid->FloatingFooter()->SetCustomTemplate("Sum <b><#1></b> and <i><#3></i>");
  for (const auto& s : styles) {
    grid->FloatingFooter()->SetFooterStyle(s.Style);
    form->Repaint();
    scope.Backend().Pump();
    TRect pr = grid->FooterPanel()->BoundsRect();
    // The panel's position is in grid coordinates but WindowPixel reads from the form, so the
    // point goes by way of the screen. It lies on the panel's top row, 5 pixels in from the left
    // edge, where each style must draw the border colour. 0x0000FF is red, as the lowest byte of a
    // TColor is red.
    TPoint top = grid->ClientToScreen(TPoint{pr.Left + 5, pr.Top});
    TPoint in = form->ScreenToClient(top);
    EXPECT_EQ(WindowPixel(form->Handle(), in.X, in.Y), 0x0000FFu) << s.Png;  // the top line
    SavePng(s.Png);
  }
}

// ---------------------------------------------------------------------------------------
// Settings files.
TEST_F(CellContentTest, LookFileRoundTripKeepsEveryProperty) {
  EXPECT_EQ(grid->VisualPropsLineCount(), 69);
  // The values set here differ from each other, so a property that is lost or mixed up with
  // another on the way is likely to show.
  grid->SetColor(0x112233);
  grid->SetSelectionColor(0x445566);
  grid->SetURLShow(true);
  grid->Font()->SetStyle(TFontStyles{} + fsBold + fsUnderline);
  grid->Font()->SetSize(13);
  grid->FixedFont()->SetName("Courier New");
  grid->Balloon()->Transparency = 77;
  grid->ControlLook()->SetControlStyle(csWinXP);
  grid->SetLook(glVista);
  grid->Grouping()->HeaderLineWidth = 5;
  grid->SetGridLineColor(0x010203);
  grid->BackGround()->SetDisplay(bdGradientVert);
  grid->BackGround()->SetColorTo(clNone);
  const std::string file = TempFile("look.txt");
  grid->SaveVisualProps(file);
  const std::string saved = ReadAll(file);
  TDavEvadurAvuz* other = new TDavEvadurAvuz(form);
  other->LoadVisualProps(file);
  const std::string again = TempFile("look2.txt");
  other->SaveVisualProps(again);
  // Saving the second grid again compares all the written properties at once. It would miss one
  // that is never written to the file, which is why several are also read directly below.
  EXPECT_EQ(ReadAll(again), saved);
  EXPECT_EQ(other->Look(), glVista);
  EXPECT_EQ(other->GridLineColor(), 0x010203u);
  EXPECT_EQ(other->Font()->GetSize(), 13);
  EXPECT_EQ(other->Balloon()->Transparency, 77);
  EXPECT_EQ(other->BackGround()->ColorTo(), static_cast<TColor>(clNone));
  size_t lines = 0;
  for (char ch : saved) lines += ch == '\n';
  // Each property takes exactly one line, so the count matches VisualPropsLineCount(). A new
  // property changes both numbers in this test.
  EXPECT_EQ(lines, 69u);
}

TEST_F(CellContentTest, LookFileValuesAreReadLoosely) {
  const std::string file = TempFile("loose.txt");
  grid->SaveVisualProps(file);
  std::string text = ReadAll(file);
  // Replaces the value between the "=" and the line end and keeps the "\r\n". The ASSERT leaves
  // only the lambda, not the test, when a name is not found.
  auto replace = [&](const std::string& line, const std::string& by) {
    size_t p = text.find(line + "=");
    ASSERT_NE(p, std::string::npos) << line;
    size_t e = text.find("\r\n", p);
    text.replace(p, e - p, line + "=" + by);
  };
  replace("Look", "glclassic");
  replace("Font.Style", "fsItalic,fsBold");
  replace("URLShow", "TRUE");
  // An empty colour is read as clNone, whereas the empty font size further down is an error.
  replace("GridLineColor", "");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is loaded.
  std::ofstream(file, std::ios::binary) << text;
  grid->LoadVisualProps(file);
  EXPECT_EQ(grid->Look(), glClassic);
  EXPECT_TRUE(grid->Font()->GetStyle().Contains(fsItalic));
  EXPECT_TRUE(grid->Font()->GetStyle().Contains(fsBold));
  EXPECT_FALSE(grid->Font()->GetStyle().Contains(fsUnderline));
  EXPECT_TRUE(grid->URLShow());
  EXPECT_EQ(grid->GridLineColor(), static_cast<TColor>(clNone));
  replace("Font.Size", "");
  std::ofstream(file, std::ios::binary) << text;
  EXPECT_THROW(grid->LoadVisualProps(file), Exception);
  EXPECT_THROW(grid->LoadVisualProps(TempFile("missing.txt")), Exception);
  EXPECT_THROW(grid->SaveVisualProps("/nonexistent-dir/x.txt"), Exception);
}

TEST_F(CellContentTest, PrintSettingsSectionRoundTripAndDefaults) {
  const std::string file = TempFile("print.ini");
  std::filesystem::remove(file);
  // A section that belongs to someone else is put in first; saving must add its own section and
  // leave this one in place.
  std::ofstream(file) << "[Other]\nKeep=1\n";
  TPrintSettings* ps = grid->PrintSettings();
  ps->TitleLines()->Add("A");
  ps->TitleLines()->Add("B");
  ps->Date = ppTopRight;
  ps->Centered = false;
  ps->Font()->SetStyle(TFontStyles{} + fsBold + fsItalic);
  grid->SavePrintSettings(file, "Print");
  const std::string text = ReadAll(file);
  // Each title line ends in a backslash and an n as two characters, so several lines fit into one
  // value of the file.
  EXPECT_NE(text.find("TitleLines=A\\nB\\n"), std::string::npos);
  EXPECT_NE(text.find("Keep=1"), std::string::npos);
  // The style is a sum of flags: bold is 1 and italic 2.
  EXPECT_NE(text.find("FontStyle=3"), std::string::npos);
  // Python's configparser reads the section.
  const std::string py = TempFile("read.py");
  // By default configparser lowers the case of keys and gives "%" a special meaning. Both are
  // turned off so that the keys and values are seen as written.
  std::ofstream(py) << "import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
                       "c.optionxform=str\nc.read(sys.argv[1])\ns=c['Print']\n"
                       "print(s['TitleLines'], s['Date'], s['Centered'], s['ColumnSpacing'], s['FontName'])\n";
  const std::string out = TempFile("py.out");
  // Needs python3 on the search path. If the script fails, its output file is of no use, so the
  // test stops here.
  ASSERT_EQ(std::system(("python3 '" + py + "' '" + file + "' > '" + out + "'").c_str()), 0);
  EXPECT_EQ(ReadAll(out), "A\\nB\\n 2 N 0 " + ps->Font()->GetName() + "\n");

  TDavEvadurAvuz* other = new TDavEvadurAvuz(form);
  other->LoadPrintSettings(file, "Print");
  EXPECT_EQ(other->PrintSettings()->TitleLines()->Count(), 2);
  EXPECT_EQ(other->PrintSettings()->TitleLines()->Strings(1), "B");
  EXPECT_EQ(other->PrintSettings()->Date, ppTopRight);
  EXPECT_FALSE(other->PrintSettings()->Centered);

  // Underline is set beforehand because the style has no default when loading: a missing value
  // leaves it as it was, while the font name and size go back to Arial and 10.
  other->PrintSettings()->Font()->SetStyle(TFontStyles{} + fsUnderline);
  // The file has no such section, so each value falls back to its loading default. These need not
  // match a new object's values: ColumnSpacing was saved as 0 above and becomes 20 here.
  other->LoadPrintSettings(file, "Empty");
  TPrintSettings* e = other->PrintSettings();
  EXPECT_EQ(e->ColumnSpacing, 20);
  EXPECT_EQ(e->RowSpacing, 20);
  EXPECT_EQ(e->TitleSpacing, 20);
  EXPECT_EQ(e->HeaderSize, 100);
  EXPECT_EQ(e->RightSize, 100);
  EXPECT_TRUE(e->Centered);
  EXPECT_EQ(e->Font()->GetName(), "Arial");
  EXPECT_EQ(e->Font()->GetSize(), 10);
  EXPECT_TRUE(e->Font()->GetStyle().Contains(fsUnderline));

  std::ofstream(file) << "[Odd]\nBorders=12\nDate=9\nOrientation=1\n";
  // Numbers outside the range are handled in two ways: an unknown border leaves the present value,
  // and an unknown date position becomes ppNone. Setting pbDouble first makes the kept value
  // recognisable.
  e->Borders = pbDouble;
  other->LoadPrintSettings(file, "Odd");
  EXPECT_EQ(e->Borders, pbDouble);
  EXPECT_EQ(e->Date, ppNone);
  EXPECT_EQ(e->Orientation, poLandscape);
}

// ---------------------------------------------------------------------------------------
// Editing and hints.
TEST_F(CellContentTest, AutoNumAlignRightAlignsTheEditorOfANumber) {
  grid->AutoNumAlign = true;
  // The in-place editor can only be shown when editing is allowed.
  grid->SetOptions(grid->Options() + goEditing);
  grid->SetCellEx(1, 1, "12.5");
  grid->SetCellEx(2, 1, "text");
  grid->SetFocus();
  grid->SetRow(1);
  grid->SetCol(1);
  grid->ShowInplaceEdit();
  auto* e = dynamic_cast<TDizInplaceEdit*>(grid->GetInplaceEditor());
  ASSERT_NE(e, nullptr);
  // Despite its name, VAlign() is what tells here whether the editor aligns to the right.
  EXPECT_TRUE(e->VAlign());
  // The editor is closed before the column changes and shown again after, so that it takes its
  // alignment from the new cell. The same editor object serves both cells, which is why e remains
  // in use.
  grid->HideInplaceEdit();
  grid->SetCol(2);
  grid->ShowInplaceEdit();
  EXPECT_FALSE(e->VAlign());
}

TEST_F(CellContentTest, HintWindowMarginsAndMonitorEdge) {
  auto* hint = new THTMLHintWindow(form);
  // The rectangle has no size: the window measures the text itself and adds its margins, 16 pixels
  // in width and 4 in height for marked-up text.
  hint->ActivateHint(TRect{100, 100, 100, 100}, "<b>Hello</b> world");
  EXPECT_EQ(hint->Width(), hint->TextWidth() + 16);
  EXPECT_EQ(hint->Height(), hint->TextHeight() + 4);
  EXPECT_GT(hint->TextWidth(), 0);
  TRect calc = hint->CalcHintRect(200, "<b>Hello</b> world", nullptr);
  // CalcHintRect gives the width of the text alone, without the margins that ActivateHint adds.
  EXPECT_EQ(calc.Width(), hint->TextWidth());
  const std::string wide = EncodeWideStr(u"Привет");
  hint->ActivateHint(TRect{100, 100, 100, 100}, wide);
  // Text encoded by EncodeWideStr gets 8 pixels in width and not 16; the height margin stays 4.
  EXPECT_EQ(hint->Width(), hint->TextWidth() + 8);
  EXPECT_EQ(hint->Height(), hint->TextHeight() + 4);
  const TRect m = Screen->MonitorFromPoint(TPoint{0, 0})->BoundsRect();
  // From this corner the window would run off the monitor on both sides, so it is pushed back
  // until it ends 2 pixels inside the right and bottom edges.
  hint->ActivateHint(TRect{m.Right - 5, m.Bottom - 3, 0, 0}, "a long enough hint text");
  EXPECT_EQ(hint->Left() + hint->Width(), m.Right - 2);
  EXPECT_EQ(hint->Top() + hint->Height(), m.Bottom - 2);
}

TEST_F(CellContentTest, UseHTMLHintsSwitchesTheApplicationsHintWindow) {
  grid->SetUseHTMLHints(true);
  ASSERT_NE(Application->HintWindowClass, nullptr);
  // HintWindowClass is a function that makes the window. With no owner passed in, the caller has
  // to delete the result.
  std::unique_ptr<THintWindow> w(Application->HintWindowClass(nullptr));
  EXPECT_NE(dynamic_cast<THTMLHintWindow*>(w.get()), nullptr);
  // The setting belongs to the whole application, not to this grid, so leaving it on would carry
  // over into later tests in the same process.
  grid->SetUseHTMLHints(false);
  EXPECT_EQ(Application->HintWindowClass, nullptr);
}

// Every adornment kind in the grid's own painting.
TEST_F(CellContentTest, EveryAdornmentPaints) {
  form->SetBounds(0, 0, 760, 560);
  grid->SetBounds(0, 0, 740, 540);
  grid->SetColCount(5);
  grid->SetRowCount(8);
  // Columns of 20 + 4 * 140 = 580 and rows of 8 * 40 = 320 pixels fit inside 740 x 540. No cell is
  // scrolled out of view, so every adornment gets painted.
  grid->SetDefaultColWidth(140);
  grid->SetDefaultRowHeight(40);
  grid->SetColWidths(0, 20);
  // The bitmap is sized and filled after the cell has it: the cell refers to this object and
  // paints whatever it holds at that time.
  TBitmap* bmp = grid->CreateBitmap(1, 1, false, haLeft, vaCenter);
  bmp->SetSize(24, 24);
  bmp->Canvas()->Brush()->SetColor(0x0000FF);
  bmp->Canvas()->FillRect(TRect{0, 0, 24, 24});
  grid->SetCellEx(1, 1, "bitmap");
  TPicture* pic = grid->CreatePicture(2, 1, false, StretchWithAspectRatio, 4, haCenter, vaCenter);
  pic->Bitmap()->SetSize(60, 30);
  pic->Bitmap()->Canvas()->Brush()->SetColor(0x00A000);
  pic->Bitmap()->Canvas()->FillRect(TRect{0, 0, 60, 30});
  grid->AddCheckBox(3, 1, true, false);
  grid->SetCellEx(3, 1, "check");
  grid->AddRadioButton(4, 1, true);
  grid->SetCellEx(4, 1, "radio");
  grid->AddProgress(1, 2, 0xC08000, 0xFFFFFF);
  grid->SetCellEx(1, 2, "60");
  grid->AddDizProgress(2, 2, 0, 100);
  grid->SetCellEx(2, 2, "35");
  grid->AddProgressPie(3, 2, 0x0080FF, 70);
  grid->AddRangeIndicator(4, 2, 100, 0x0000FF, 0x00A000, true);
  grid->SetCellEx(4, 2, "-40");
  grid->AddComment(1, 3, "a note");
  grid->SetCellEx(1, 3, "comment");
  grid->AddButton(2, 3, 80, 22, "Button", haCenter, vaCenter);
  TStrings* opts = grid->CreateRadio(3, 3, 1, 1);
  opts->Add("one");
  opts->Add("two");
  grid->AddRotated(4, 3, 30, "rotated");
  grid->AddShape(1, 4, TCellShape(1), 0x00C0FF, 0xFF0000, haCenter, vaCenter);
  grid->AddRating(2, 4, 5, 0x00C0FF, 0xC0C0C0);
  grid->SetCellEx(2, 4, "3.5");
  grid->AddScrollBar(3, 4, false);
  grid->SetCellEx(3, 4, "scroll");
  grid->AddBalloon(4, 4, "Title", "Text", biInfo);
  grid->SetCellEx(4, 4, "balloon");
  grid->CreateBitButton(1, 5, 90, 24, "Glyph", haCenter, vaCenter)->SetSize(16, 16);
  grid->AddCheckBox(2, 5, false, true);
  grid->AddMarker(3, 5, 0, 4);
  grid->SetCellEx(3, 5, "marked text");
  grid->SetCellEx(4, 5, "https://example.org");
  grid->SetURLShowInText(true);
  form->Repaint();
  scope.Backend().Pump();
  // This only shows that the painting ran through and the window can be read. How each adornment
  // looks has to be judged from the saved picture.
  EXPECT_NE(WindowPixel(form->Handle(), 10, 10), CLR_INVALID);
  SavePng("cell_adornments.png");
}
}  // namespace
