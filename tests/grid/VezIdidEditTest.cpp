// The grid's editing engine and keyboard, driven through the robot: starting and ending
// edits, the order of the edit events, advancing on Enter, validation and its balloon,
// the update lock, the clipboard keys, Tab stepping, the typing filters of the text
// editor, incremental search and the mixture grid's share column.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/StdEdit.h"

namespace {

// Drives a real grid window with simulated key presses and compares the outcome with expected cell
// texts, the current cell and the events raised. The fixture prepares a focused 4 by 4 grid with
// editing on, coordinate texts such as 1:1 in the cells and 1,1 as the current cell. A typical
// test hooks grid events with lambdas that write to locals, sends keys through the robot and then
// reads the grid and its in-place editor. Some effects, such as painting and the cell-done report,
// arrive only with the message loop, so a test calls Pump before it checks them. Table-driven
// tests reuse one grid for their cases, so each round first restores what the last one changed.
class EditGridTest : public GridTest {
protected:
  EditGridTest() {
    // Row 0 and column 0 are fixed, which leaves the nine cells from 1,1 to 3,3 for the tests to
    // move through and edit.
    grid->SetColCount(4);
    grid->SetRowCount(4);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    grid->SetFocus();
    At(1, 1);
  }
  // Takes the column first, as Cells does, whereas OnCanEditCell hands its handler the row first.
  // The move is made in two steps, row before column, so going from 1,1 to 2,2 passes through 1,2
  // and can raise events there.
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  // The result is null while there is no in-place editor or when it is of another class, so a test
  // asserts Editing() before it uses the pointer.
  TDizInplaceEdit* Editor() { return dynamic_cast<TDizInplaceEdit*>(grid->GetInplaceEditor()); }
  // An editor that has been hidden may still exist, so its visibility decides, not the pointer
  // alone.
  bool Editing() { return Editor() && Editor()->Visible(); }
  void Pump() { scope.Backend().Pump(); }
  // Watches the messages a control receives before it handles them.
  template <class C>
  void Watch(C* Control, std::function<void(TMessage&)> Seen) {
    // Each message still goes on to the control's own WndProc after Seen, so watching does not
    // change how the control behaves. Setting WindowProc to nullptr takes the watch off again.
    Control->WindowProc = [Control, Seen](TMessage& m) {
      Seen(m);
      Control->WndProc(m);
    };
  }
  TRobot robot;
};

// The first character replaces the cell's 1:1 instead of being added to it, and the next one lands
// behind it. The cell already holds 75 while the editor is still open.
TEST_F(EditGridTest, TypingOpensTheEditorWithTheFirstCharacter) {
  robot.Type("7");
  ASSERT_TRUE(Editing());
  EXPECT_TRUE(grid->EditActive());
  EXPECT_EQ(Editor()->Text(), "7");
  robot.Type("5");
  EXPECT_EQ(grid->Cells(1, 1), "75");
}

TEST_F(EditGridTest, EditEndedByHideInplaceEditReportsInOrder) {
  std::vector<std::string> log;
  grid->OnSetEditText = [&](TObject*, int, int, const std::string& v) { log.push_back("set " + v); };
  grid->OnEditingDone = [&](TObject*) { log.push_back("done"); };
  grid->OnCellValidate = [&](TObject*, int c, int r, std::string& v, bool&) {
    log.push_back("validate " + std::to_string(c) + "," + std::to_string(r) + " " + v);
  };
  grid->OnEditCellDone = [&](TObject*, int c, int r) {
    log.push_back("celldone " + std::to_string(c) + "," + std::to_string(r));
  };
  robot.Type("ab");
  // Typing raises OnSetEditText by itself, so the log is emptied to leave just what ending the
  // edit reports.
  log.clear();
  grid->HideInplaceEdit();
  EXPECT_FALSE(Editing());
  EXPECT_FALSE(grid->EditActive());
  // The cell-done report waits for the message loop.
  EXPECT_EQ(log, (std::vector<std::string>{"set ab", "done", "validate 1,1 ab"}));
  Pump();
  EXPECT_EQ(log.back(), "celldone 1,1");
  // Hiding again does nothing.
  log.clear();
  grid->HideInplaceEdit();
  Pump();
  EXPECT_TRUE(log.empty());
}

// Opening the editor ends nothing: the closing events come once, when the edit ends,
// for the cell that was edited; the same holds for the editor's later openings.
TEST_F(EditGridTest, OpeningTheEditorRaisesNoClosingEvents) {
  std::vector<std::string> log;
  grid->OnSetEditText = [&](TObject*, int c, int r, const std::string& v) {
    log.push_back("set " + std::to_string(c) + "," + std::to_string(r) + " " + v);
  };
  grid->OnEditingDone = [&](TObject*) { log.push_back("done"); };
  grid->OnCellValidate = [&](TObject*, int c, int r, std::string& v, bool&) {
    log.push_back("validate " + std::to_string(c) + "," + std::to_string(r) + " " + v);
  };
  grid->OnEditCellDone = [&](TObject*, int c, int r) {
    log.push_back("celldone " + std::to_string(c) + "," + std::to_string(r));
  };
  // Pass 0 edits cell 1,2 and pass 1 edits cell 2,2, so the second round covers an editor that has
  // already been opened and closed once.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    int col = 1 + pass;
    At(col, 2);
    robot.PressKey(VK_F2);
    Pump();
    ASSERT_TRUE(Editing());
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.empty()) << log.front();
    // F2 opens the editor on the cell's existing text. Emptying it makes the typed ab the whole
    // entry, and the log is cleared afterwards because the change may be reported too.
    Editor()->SetText("");
    log.clear();
    robot.Type("ab");
    Pump();
    EXPECT_TRUE(std::find(log.begin(), log.end(), "done") == log.end());
    log.clear();
    grid->HideInplaceEdit();
    std::string cell = std::to_string(col) + ",2";
    EXPECT_EQ(log, (std::vector<std::string>{"set " + cell + " ab", "done", "validate " + cell + " ab"}));
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"set " + cell + " ab", "done", "validate " + cell + " ab",
                                             "celldone " + cell}));
    log.clear();
  }
  // Typing on the grid opens the editor with the character: still no closing event.
  At(3, 3);
  robot.Type("z");
  Pump();
  ASSERT_TRUE(Editing());
  // rfind with position 0 can match only at the start of the string, so this tests that the entry
  // begins with set.
  for (const std::string& e : log) EXPECT_TRUE(e.rfind("set", 0) == 0) << e;
  grid->HideInplaceEdit();
  Pump();
  EXPECT_EQ(log.back(), "celldone 3,3");
  // The handlers refer to the local log, so they are detached before it goes out of scope.
  grid->OnSetEditText = nullptr;
  grid->OnEditingDone = nullptr;
  grid->OnCellValidate = nullptr;
  grid->OnEditCellDone = nullptr;
}

// Enter is pressed in 3,3, the last cell. Without AdvanceInsert it wraps to 1,1. With it, a fifth
// row is appended and the current cell becomes 1,4. When OnCanAddRow refuses the row, the count
// stays 4 and the current cell goes to the start of the same row, 1,3.
TEST_F(EditGridTest, EnterOnTheLastCellWrapsOrAppends) {
  struct Case {
    bool insert;
    bool allowAdd;
    int rows, col, row, added;
  } cases[] = {{false, true, 4, 1, 1, -1}, {true, true, 5, 1, 4, 4}, {true, false, 4, 1, 3, -1}};
  for (const Case& k : cases) {
    // The appending case leaves five rows, and 3,3 is the last cell only while there are four.
    grid->SetRowCount(4);
    grid->Navigation()->AdvanceOnEnter = true;
    grid->Navigation()->SetAdvanceInsert(k.insert);
    // -1 is no valid row, so it shows that OnAutoAddRow was not raised.
    int added = -1;
    grid->OnAutoAddRow = [&](TObject*, int r) { added = r; };
    grid->OnCanAddRow = [&](TObject*, bool& can) { can = k.allowAdd; };
    At(3, 3);
    robot.Type("x");
    robot.PressKey(VK_RETURN);
    EXPECT_EQ(grid->Cells(3, 3), "x") << k.insert;
    EXPECT_EQ(grid->RowCount(), k.rows) << k.insert;
    EXPECT_EQ(grid->Col(), k.col) << k.insert;
    EXPECT_EQ(grid->Row(), k.row) << k.insert;
    EXPECT_EQ(added, k.added) << k.insert;
    // The advance may have opened the editor on the cell it reached, so it is closed before the
    // next case changes the grid.
    grid->HideInplaceEdit();
  }
}

// From 1,2 Enter goes down to 1,3. That is the bottom of the column, so the next Enter goes to the
// top of the next one, 2,1.
TEST_F(EditGridTest, TopBottomAdvanceMovesDownThenToTheNextColumn) {
  grid->Navigation()->AdvanceOnEnter = true;
  grid->Navigation()->SetAdvanceDirection(adTopBottom);
  At(1, 2);
  robot.Type("1");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->Col(), 1);
  robot.Type("2");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Cells(1, 3), "2");
}

// With every cell refused the search has to end by itself and leave the current cell at 2,2.
TEST_F(EditGridTest, AdvanceWithNoEditableCellStaysPut) {
  grid->Navigation()->AdvanceOnEnter = true;
  grid->OnCanEditCell = [&](TObject*, int, int, bool& can) { can = false; };
  At(2, 2);
  grid->AdvanceEdit(2, 2, true, false, true, false, false);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);
  // A read-only cell on the way is skipped.
  grid->OnCanEditCell = [&](TObject*, int r, int c, bool& can) { can = !(r == 2 && c == 3); };
  // The next cell after 2,2 is 3,2, which the handler refuses, so the search goes on past the
  // row's end to 1,3.
  grid->AdvanceEdit(2, 2, true, false, true, false, false);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 3);
}

TEST_F(EditGridTest, RefusedEntryReopensTheEditorWithABalloon) {
  grid->InvalidEntryTitle = "Ошибка";
  grid->InvalidEntryText = "Bad value";
  grid->InvalidEntryIcon = ieWarning;
  grid->Navigation()->AdvanceOnEnter = true;
  for (bool changeText : {false, true}) {
    grid->SetCells(1, 1, "old");
    At(2, 2);
    At(1, 1);
    // Text and verdict are both passed by reference. A refused 99 is replaced by the cell's
    // earlier text, old, in the first pass, and by the handler's own text, fixed, in the second.
    grid->OnCellValidate = [&](TObject*, int, int, std::string& v, bool& valid) {
      valid = false;
      if (changeText) v = "fixed";
    };
    robot.Type("99");
    ASSERT_TRUE(Editing());
    DWORD cb = 0;
    int icon = -1;
    std::u16string title, text;
    // The watch goes on before Enter because the balloon is sent while that key is handled. The
    // texts are copied into strings at once, since the structure belongs to the sender and need
    // not outlive the message.
    Watch(Editor(), [&](TMessage& m) {
      if (m.Msg == EM_SHOWBALLOONTIP) {
        auto* tip = reinterpret_cast<EDITBALLOONTIP*>(m.LParam);
        cb = tip->cbStruct;
        icon = tip->ttiIcon;
        title = tip->pszTitle;
        text = tip->pszText;
      }
    });
    robot.PressKey(VK_RETURN);
    Editor()->WindowProc = nullptr;
    std::string expect = changeText ? "fixed" : "old";
    EXPECT_EQ(grid->Row(), 1) << changeText;
    EXPECT_EQ(grid->Col(), 1) << changeText;
    EXPECT_EQ(grid->Cells(1, 1), expect) << changeText;
    EXPECT_TRUE(Editing()) << changeText;
    EXPECT_EQ(Editor()->Text(), expect) << changeText;
    EXPECT_FALSE(grid->EntryValid());
    // EDITBALLOONTIP holds a size, two text pointers and an icon number: four fields of 4 bytes
    // make 16, the size with 32-bit pointers.
    EXPECT_EQ(cb, 16u);
    // 2 is TTI_WARNING, the tooltip icon that ieWarning has to be turned into.
    EXPECT_EQ(icon, 2);
    EXPECT_EQ(title, u"Ошибка");
    EXPECT_EQ(text, u"Bad value");
    // The handler refuses every entry, so it is removed first. Otherwise closing the reopened
    // editor would be validated and refused again.
    grid->OnCellValidate = nullptr;
    grid->HideInplaceEdit();
  }
}

// The title and text of the balloon are left unset here. The entry is still refused and the cell
// gets its 1:1 back, but no message is shown.
TEST_F(EditGridTest, NoBalloonWithoutInvalidEntryTexts) {
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool& valid) { valid = false; };
  robot.Type("9");
  int balloons = 0;
  Watch(Editor(), [&](TMessage& m) {
    if (m.Msg == EM_SHOWBALLOONTIP) ++balloons;
  });
  robot.PressKey(VK_RETURN);
  Editor()->WindowProc = nullptr;
  EXPECT_EQ(balloons, 0);
  EXPECT_EQ(grid->Cells(1, 1), "1:1");
}

TEST_F(EditGridTest, ValidationCleansUpAfterAnException) {
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { throw Exception("boom"); };
  robot.Type("5");
  // The handler's exception has to reach the caller, and the flag behind ValidatingCell has to
  // drop on the way out. The edit in 2,2 further down shows that the grid can still be used
  // afterwards.
  EXPECT_THROW(grid->HideInplaceEdit(), Exception);
  EXPECT_FALSE(grid->ValidatingCell());
  grid->OnCellValidate = nullptr;
  At(2, 2);
  robot.Type("6");
  EXPECT_TRUE(Editing());
  // The same rule is checked for the wide-string path, called directly with validation marked as
  // pending.
  grid->SetValidatePending(true);
  grid->OnCellValidateWide = [&](TObject*, int, int, std::u16string&, bool&) { throw Exception("wide"); };
  EXPECT_THROW(grid->ValidateCellWide(u"zz"), Exception);
  EXPECT_FALSE(grid->ValidatingCell());
}

// The grid's own event comes first, then the notifiers in the order they were registered.
// Registering a twice must not get it called twice, and the three typed letters bring one report,
// when the edit ends, not one for each key.
TEST_F(EditGridTest, CellsChangedReachesTheEventThenEachNotifierOnce) {
  std::vector<std::string> order;
  grid->OnCellsChanged = [&](TObject*, const TRect& r) {
    order.push_back("event " + std::to_string(r.Left) + "," + std::to_string(r.Top));
  };
  TGridChangeNotifier a(nullptr), b(nullptr);
  a.OnCellsChanged = [&](TObject*, const TRect&) { order.push_back("a"); };
  b.OnCellsChanged = [&](TObject*, const TRect&) { order.push_back("b"); };
  grid->RegisterNotifier(&a);
  grid->RegisterNotifier(&b);
  grid->RegisterNotifier(&a);
  robot.Type("new");
  grid->HideInplaceEdit();
  EXPECT_EQ(order, (std::vector<std::string>{"event 1,1", "a", "b"}));
  // An unchanged cell reports nothing.
  order.clear();
  // The same text is typed again, so the cell ends as it began although it changed on the way,
  // letter by letter.
  robot.Type("new");
  grid->HideInplaceEdit();
  EXPECT_TRUE(order.empty());
  grid->UnRegisterNotifier(&a);
  // Removing a notifier that is no longer registered must do no harm, so a is taken off twice on
  // purpose.
  grid->UnRegisterNotifier(&a);
  grid->UnRegisterNotifier(&b);
}

TEST_F(EditGridTest, NestedUpdateLockRepaintsOnceAtTheEnd) {
  // Painting still due from the setup is handled first, so that it is not counted.
  Pump();
  int paints = 0;
  grid->OnDrawCell = nullptr;
  Watch(grid, [&](TMessage& m) {
    if (m.Msg == WM_PAINT) ++paints;
  });
  grid->BeginUpdate();
  grid->BeginUpdate();
  grid->SetCells(1, 1, "a");
  grid->EndUpdate();
  Pump();
  EXPECT_EQ(grid->UpdateCount(), 1);
  // The inner EndUpdate has only lowered the count from 2 to 1. Sampling the paints here makes the
  // check below measure what the outer EndUpdate adds, which is exactly one WM_PAINT.
  int before = paints;
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
  Pump();
  EXPECT_EQ(paints, before + 1);
  // An EndUpdate without a matching BeginUpdate leaves the count at 0. A count of -1 would make
  // the next BeginUpdate reach 0 and lock nothing.
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
  // The lock counts on a hidden grid as well.
  grid->SetVisible(false);
  grid->BeginUpdate();
  grid->SetVisible(true);
  grid->EndUpdate();
  EXPECT_EQ(grid->UpdateCount(), 0);
  // ResetUpdate closes what StartUpdate opened and must leave the lock flag off.
  grid->StartUpdate();
  grid->ResetUpdate();
  EXPECT_FALSE(grid->GetLockFlag());
  grid->WindowProc = nullptr;
}

// Cells set within the update bracket are repainted by the bracket's end; after it, however
// the short locks moved the count meanwhile, a changed cell is repainted on its own again.
TEST_F(EditGridTest, UpdateBracketRepaintsItsCellsAndThenSingleCellsAgain) {
  grid->OnDrawCell = nullptr;
  const HWND h = grid->Handle();
  auto none = [](const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; };
  auto updateRect = [&] {
    RECT r{};
    // GetUpdateRect only reads the pending area and does not validate it, so the area is still
    // there for Pump to paint. It returns zero when nothing is pending, which becomes an empty
    // rectangle here.
    return GetUpdateRect(h, &r, FALSE) ? TRect{r.left, r.top, r.right, r.bottom} : TRect{};
  };
  struct Case {
    const char* name;
    std::function<void()> inside;  // what runs within the bracket after the texts are set
    int extraEnds;                 // EndUpdate calls past the matching one
  } cases[] = {
      {"plain", [] {}, 0},
      {"short lock", [&] { grid->StartUpdate(); grid->ResetUpdate(); }, 0},
      {"lock flag", [&] { grid->SetLockFlag(true); grid->SetLockFlag(false); }, 0},
      {"extra end", [] {}, 2},
  };
  // The cases differ in what disturbs the update count: nothing, a short lock inside the bracket,
  // the lock flag switched on and off, or two EndUpdate calls too many. All of them must end with
  // the count at 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Painting left over from the case before is finished first, or the update rectangle would
    // already be filled when the bracket starts.
    Pump();
    ASSERT_TRUE(none(updateRect()));
    grid->BeginUpdate();
    for (int r = 1; r < 4; ++r) grid->SetCells(2, r, std::string(c.name) + std::to_string(r));
    c.inside();
    grid->EndUpdate();
    for (int k = 0; k < c.extraEnds; ++k) grid->EndUpdate();
    EXPECT_EQ(grid->UpdateCount(), 0);
    // The bracket's end asks for the whole grid, texts included.
    EXPECT_EQ(updateRect(), grid->ClientRect());
    Pump();
    EXPECT_EQ(grid->Cells(2, 3), std::string(c.name) + "3");
    // Then one cell asks for its own rectangle.
    ASSERT_TRUE(none(updateRect()));
    grid->SetCells(1, 2, std::string("single ") + c.name);
    const TRect cell = grid->CellRect(1, 2);
    const TRect asked = updateRect();
    EXPECT_FALSE(none(asked));
    EXPECT_LE(asked.Left, cell.Left);
    EXPECT_LE(asked.Top, cell.Top);
    EXPECT_GE(asked.Right, cell.Right);
    EXPECT_GE(asked.Bottom, cell.Bottom);
    // The area may reach a little beyond the cell, so it only has to contain it. Being lower than
    // the client area is what tells a single-cell repaint from one of the whole grid.
    EXPECT_LT(asked.Height(), grid->ClientRect().Height());
  }
}

// Six key combinations lead to three events, and each is tried with the event refusing and
// allowing. A refused key must still raise its event but leave both cell and clipboard as they
// were.
TEST_F(EditGridTest, ClipboardKeysAreGatedByTheirEvents) {
  grid->Navigation()->AllowClipboardShortCuts = true;
  struct Case {
    int vk;
    TRobotShift shift;
    const char* event;
  } cases[] = {{'X', rsCtrl, "cut"},       {'V', rsCtrl, "paste"},         {'C', rsCtrl, "copy"},
               {VK_INSERT, rsCtrl, "copy"}, {VK_INSERT, rsShift, "paste"}, {VK_DELETE, rsShift, "cut"}};
  for (const Case& k : cases) {
    for (bool allow : {false, true}) {
      // Cut and paste change the cell, so each round starts again from 2:2. The clipboard gets a
      // text of its own, which makes an unwanted copy visible.
      FillCoordinates();
      At(2, 2);
      SetClipboardTextUtf8("clip");
      std::string fired;
      // The names are appended instead of assigned, so a second event for one key would show up
      // as, say, cutcopy and fail the comparison.
      grid->OnClipboardCut = [&](TObject*, bool& a) { fired += "cut"; a = allow; };
      grid->OnClipboardCopy = [&](TObject*, bool& a) { fired += "copy"; a = allow; };
      grid->OnClipboardPaste = [&](TObject*, bool& a) { fired += "paste"; a = allow; };
      robot.PressKey(k.vk, k.shift);
      EXPECT_EQ(fired, k.event) << k.vk;
      std::string cell = grid->Cells(2, 2), clip = GetClipboardTextUtf8();
      std::string event = k.event;
      if (!allow) {
        EXPECT_EQ(cell, "2:2") << k.vk;
        EXPECT_EQ(clip, "clip") << k.vk;
      } else if (event == "cut") {
        EXPECT_EQ(cell, "") << k.vk;
        EXPECT_EQ(clip, "2:2") << k.vk;  // one cell: no line end
      } else if (event == "copy") {
        EXPECT_EQ(clip, "2:2") << k.vk;
      } else {
        EXPECT_EQ(cell, "clip") << k.vk;
      }
      // The shortcut acts on the cell directly, and its key must not open the editor as a typed
      // character would.
      EXPECT_FALSE(Editing()) << k.vk;
    }
  }
}

TEST_F(EditGridTest, TabWrapsAppendsAndNeverLandsOnAFixedColumn) {
  grid->SetOptions(grid->Options() + goTabs);
  grid->Navigation()->AdvanceAutoEdit = false;
  At(3, 1);
  // From 3,1, the end of its row, Tab goes to 1,2 and not to the fixed column 0. Shift+Tab takes
  // the same step back.
  robot.PressKey(VK_TAB);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
  robot.PressKey(VK_TAB, rsShift);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 1);
  // Backwards from the first cell wraps to the last row.
  At(1, 1);
  robot.PressKey(VK_TAB, rsShift);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 3);
  // At the end: wrap, or append a row with AdvanceInsert.
  robot.PressKey(VK_TAB);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  grid->Navigation()->SetAdvanceInsert(true);
  int added = -1;
  grid->OnAutoAddRow = [&](TObject*, int r) { added = r; };
  // Tab in the last cell now appends a row. The count goes from 4 to 5, and the new row has index
  // 4, which is what OnAutoAddRow reports.
  At(3, 3);
  robot.PressKey(VK_TAB);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(added, 4);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->Col(), 1);
}

// The main point is that the key press returns at all: a search that ran until it found an
// editable cell would never end here.
TEST_F(EditGridTest, TabInAGridWithoutEditableCellsEndsAfterOnePass) {
  grid->SetOptions(grid->Options() + goTabs);
  grid->OnCanEditCell = [&](TObject*, int, int, bool& can) { can = false; };
  At(2, 2);
  robot.PressKey(VK_TAB);
  EXPECT_GE(grid->Col(), grid->FixedCols());
  EXPECT_FALSE(Editing());
}

// With nothing to go to, Tab and Shift+Tab leave the current cell where it was, in both
// directions of travel; one other editable cell is still found from anywhere.
TEST_F(EditGridTest, TabWithNoEditableCellToGoToStaysPut) {
  grid->SetOptions(grid->Options() + goTabs);
  grid->Navigation()->AdvanceAutoEdit = false;
  struct Case {
    const char* name;
    TAdvanceDirection dir;
    bool shift;
    bool fixedByEvent;  // every cell fixed through OnIsFixedCell, else read-only
    int col, row;
  } cases[] = {
      {"fixed, forward", adLeftRight, false, true, 1, 1},
      {"fixed, backward", adLeftRight, true, true, 1, 1},
      {"fixed, down", adTopBottom, false, true, 1, 1},
      {"fixed, up", adTopBottom, true, true, 2, 3},
      {"read-only, forward", adLeftRight, false, false, 3, 3},
      {"read-only, backward", adLeftRight, true, false, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    grid->Navigation()->TabAdvanceDirection = k.dir;
    grid->OnIsFixedCell = nullptr;
    grid->OnCanEditCell = nullptr;
    // The starting cell is set while neither handler is attached, so the last case's rule cannot
    // affect the move. The rule that closes every cell goes on only afterwards.
    At(k.col, k.row);
    if (k.fixedByEvent) grid->OnIsFixedCell = [](TObject*, int, int, bool& fixed) { fixed = true; };
    else grid->OnCanEditCell = [](TObject*, int, int, bool& can) { can = false; };
    robot.PressKey(VK_TAB, k.shift ? rsShift : rsNone);
    EXPECT_EQ(grid->Col(), k.col);
    EXPECT_EQ(grid->Row(), k.row);
    EXPECT_FALSE(Editing());
  }
  grid->Navigation()->TabAdvanceDirection = adLeftRight;
  grid->OnIsFixedCell = nullptr;
  grid->OnCanEditCell = nullptr;
  // A cell that cannot be edited is stepped over.
  At(1, 3);
  // The handler gets the row before the column, so this closes cell 2,3, and Tab goes from 1,3
  // straight to 3,3.
  grid->OnCanEditCell = [](TObject*, int r, int c, bool& can) { can = !(r == 3 && c == 2); };
  robot.PressKey(VK_TAB);
  EXPECT_EQ(grid->Col(), 3);
  EXPECT_EQ(grid->Row(), 3);
  // Shift+Tab in the first column of a row with nothing to edit stays in that row.
  grid->OnCanEditCell = nullptr;
  At(1, 2);
  grid->OnCanEditCell = [](TObject*, int r, int, bool& can) { can = r != 2; };
  robot.PressKey(VK_TAB, rsShift);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 2);
}

// The text editor is right-aligned exactly where the cell's text is drawn right-aligned:
// numbers under AutoNumAlign, and whatever GetCellAlign (OnGetAlignment) decides last.
TEST_F(EditGridTest, EditorAlignmentFollowsTheCellsDrawnAlignment) {
  // The last two cases let the event overrule the default: abc goes right without being a number,
  // and 12.5 goes left in spite of AutoNumAlign.
  struct Case {
    const char* text;
    bool autoNum;
    int eventAlign;  // -1: no OnGetAlignment
    bool right;
  } cases[] = {
      {"12.5", true, -1, true},   {"abc", true, -1, false},  {"12.5", false, -1, false},
      {"abc", false, taRightJustify, true}, {"12.5", true, taLeftJustify, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.text) + (k.autoNum ? " auto" : "") + " " + std::to_string(k.eventAlign));
    // An editor still open from the last case is closed first, so that ShowInplaceEdit opens it
    // under the new alignment.
    grid->HideInplaceEdit();
    grid->AutoNumAlign = k.autoNum;
    grid->OnGetAlignment = nullptr;
    if (k.eventAlign >= 0)
      grid->OnGetAlignment = [&](TObject*, int, int, TAlignment& a, TVAlignment&) { a = TAlignment(k.eventAlign); };
    grid->SetCells(2, 2, k.text);
    At(2, 2);
    grid->ShowInplaceEdit();
    Pump();
    ASSERT_TRUE(Editing());
    // VAlign() is true for a right-aligned editor and must agree with ES_RIGHT in the window's
    // style.
    EXPECT_EQ(Editor()->VAlign(), k.right);
    EXPECT_EQ((GetWindowLong(Editor()->Handle(), GWL_STYLE) & ES_RIGHT) != 0, k.right);
    EXPECT_EQ(Editor()->Text(), k.text);
    EXPECT_EQ(GetFocus(), Editor()->Handle());
    // The text is drawn at the side the style says: its first dark column lies in the
    // right half of the editor exactly when it is right-aligned.
    Editor()->SetSelStart(0);
    // With nothing selected there is no dark highlight that the pixel scan below could take for
    // text.
    Editor()->SetSelLength(0);
    Editor()->Repaint();
    TRect cr = Editor()->ClientRect();
    int firstInk = -1;
    // Scans column by column from the left. The inner break leaves only the loop over y, and the
    // condition on firstInk then ends the outer one. A pixel counts as dark when red, green and
    // blue are all below 128.
    for (int x = 0; x < cr.Right && firstInk < 0; ++x)
      for (int y = 0; y < cr.Bottom; ++y) {
        COLORREF px = WindowPixel(Editor()->Handle(), x, y);
        if (px != CLR_INVALID && GetRValue(px) < 128 && GetGValue(px) < 128 && GetBValue(px) < 128) {
          firstInk = x;
          break;
        }
      }
    // -1 means that no text was found. Without this check it would pass for left-aligned text.
    ASSERT_GE(firstInk, 0);
    EXPECT_EQ(firstInk > cr.Right / 2, k.right) << firstInk << " of " << cr.Right;
    // The picture is written only when the environment variable is set, and the other two
    // conditions hold only for the first case.
    if (const char* dir = std::getenv("LORM_GRID_PNG_DIR"); dir && k.right && k.autoNum)
      SaveWindowPng(form->Handle(), std::string(dir) + "/editor_right_aligned.png");
  }
}

TEST_F(EditGridTest, NumericCellTakesMinusOnlyAtTheStart) {
  grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& e) { e = edNumeric; };
  grid->SetCells(1, 1, "12");
  // The beeps are compared with the count at the start, which need not be zero.
  int beeps = MessageBeepCount();
  robot.PressKey(VK_F2);
  ASSERT_TRUE(Editing());
  robot.PressKey(VK_HOME);
  robot.Type("-");
  EXPECT_EQ(Editor()->Text(), "-12");
  // The caret now stands behind the first minus, so the second minus and the letter are both
  // refused, with one beep each.
  robot.Type("-a");
  EXPECT_EQ(Editor()->Text(), "-12");
  EXPECT_EQ(MessageBeepCount(), beeps + 2);
  robot.PressKey(VK_END);
  robot.Type("-");
  EXPECT_EQ(Editor()->Text(), "-12");
  EXPECT_EQ(MessageBeepCount(), beeps + 3);
}

TEST_F(EditGridTest, FloatCellFollowsTheLocaleSeparators) {
  TFormatSettings fs = DefaultFormatSettings();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  TFormatSettingsScope locale(fs);
  grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& e) { e = edFloat; };
  grid->SetCells(1, 1, "");
  int beeps = MessageBeepCount();
  // The comma is the decimal separator here, so the first one is taken and the second dropped. In
  // the next input the space and x are dropped but the period goes in. Unlike in a numeric cell, a
  // dropped character makes no beep.
  robot.Type("1,5,");
  EXPECT_EQ(Editor()->Text(), "1,5");
  robot.Type(" x.");
  EXPECT_EQ(Editor()->Text(), "1,5.");
  EXPECT_EQ(MessageBeepCount(), beeps);
}

// Some kinds drop characters and others convert them: a positive number turns 1-2a into 12, while
// upper case turns abC into ABC. The rules also apply to the first character, the one that opens
// the editor.
TEST_F(EditGridTest, TypingFiltersByEditorKind) {
  struct Case {
    TEditorType kind;
    const char* typed;
    const char* result;
  } cases[] = {{edPositiveNumeric, "1-2a", "12"}, {edUpperCase, "abC", "ABC"}, {edCapital, "ab", "AB"},
               {edLowerCase, "AbC", "abc"},      {edValidChars, "abcx", "ab"}, {edNormal, "a-1", "a-1"}};
  grid->ValidChars = "ab";
  for (const Case& k : cases) {
    grid->SetCells(1, 1, "");
    At(1, 1);
    grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& e) { e = k.kind; };
    robot.Type(k.typed);
    ASSERT_TRUE(Editing()) << k.kind;
    EXPECT_EQ(Editor()->Text(), k.result) << k.kind;
    grid->HideInplaceEdit();
  }
}

TEST_F(EditGridTest, LengthLimitAndPasteFollowTheTypingRules) {
  grid->MaxEditLength = 5;
  grid->SetCells(1, 1, "");
  robot.Type("123456");
  EXPECT_EQ(Editor()->Text(), "12345");
  // Backspace has to work although the text is at its limit of five characters.
  robot.PressKey(VK_BACK);
  EXPECT_EQ(Editor()->Text(), "1234");
  grid->HideInplaceEdit();
  // 0 lifts the limit, as the pastes below put text in with it.
  grid->MaxEditLength = 0;
  // Unlike typing, a paste with a forbidden character is refused as a whole: 1a leaves a numeric
  // cell empty instead of giving 1. A line end after the number is merely cut off, and capital
  // kinds still convert the text.
  struct Case {
    TEditorType kind;
    const char* clip;
    const char* result;
  } cases[] = {{edNumeric, "12\r\n", "12"}, {edNumeric, "1a", ""},       {edPositiveNumeric, "-5", ""},
               {edCapital, "ab", "AB"},     {edFloat, "1.5", "1.5"},     {edValidChars, "xy", ""}};
  grid->ValidChars.clear();
  // No character is allowed by either the string or the 256 flags, so xy cannot be pasted into an
  // edValidChars cell.
  grid->AllowedCharSet.assign(256, false);
  for (const Case& k : cases) {
    grid->SetCells(1, 1, "");
    At(1, 1);
    grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& e) { e = k.kind; };
    robot.PressKey(VK_F2);
    ASSERT_TRUE(Editing());
    SetClipboardTextUtf8(k.clip);
    // SendMessage returns only after the paste has been handled, so the texts can be checked
    // without pumping.
    SendMessage(Editor()->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(Editor()->Text(), k.result) << k.clip;
    EXPECT_EQ(grid->Cells(1, 1), k.result) << k.clip;
    grid->HideInplaceEdit();
  }
}

// For this kind the key neither opens the editor nor reaches the cell, which keeps its 1:1.
TEST_F(EditGridTest, NoneKindStaysOutOfEditMode) {
  for (TEditorType kind : {edNone}) {
    grid->OnGetEditorType = [&](TObject*, int, int, TEditorType& e) { e = kind; };
    robot.Type("1");
    EXPECT_FALSE(Editing()) << kind;
    EXPECT_FALSE(grid->EditActive()) << kind;
    EXPECT_EQ(grid->Cells(1, 1), "1:1") << kind;
  }
}

TEST_F(EditGridTest, IncrementalSearchResetsAfterTwoSeconds) {
  // With editing off, typed letters go to the search instead of opening the editor.
  grid->SetOptions(grid->Options() - goEditing);
  grid->Navigation()->AutoGotoWhenSorted = true;
  grid->Navigation()->AutoGotoIncremental = true;
  grid->SortSettings()->Column = 1;
  grid->SetRowCount(5);
  // The index is the row, and row 0 is not filled. The search ignores case: a stays on Azot in row
  // 1, while ab goes to Abc in row 3.
  const char* names[] = {"", "Azot", "Argon", "Abc", "Bor"};
  for (int r = 1; r < 5; ++r) grid->SetCells(1, r, names[r]);
  At(1, 1);
  robot.Type("a");
  EXPECT_EQ(grid->Row(), 1);
  robot.Type("b");
  EXPECT_EQ(grid->SearchText(), "ab");
  EXPECT_EQ(grid->Row(), 3);
  // Moves the backend's clock 2.1 seconds on, just past the limit. The next b is then searched for
  // alone and finds Bor in row 4; added to the old text it would have been abb, which no row has.
  scope.Backend().Advance(2100);
  EXPECT_EQ(grid->SearchText(), "");
  robot.Type("b");
  EXPECT_EQ(grid->Row(), 4);
  // Arrow keys forget the typed text at once.
  robot.PressKey(VK_UP);
  EXPECT_EQ(grid->SearchText(), "");
}

TEST_F(EditGridTest, KeypadDecimalTypesTheLocaleSeparator) {
  TFormatSettings fs = DefaultFormatSettings();
  fs.DecimalSeparator = ',';
  TFormatSettingsScope locale(fs);
  grid->ExcelStyleDecimalSeparator = true;
  grid->SetCells(1, 1, "");
  robot.Type("1");
  // Bits 16 to 23 of the parameter hold the key's scan code. The keypad's decimal key has code
  // 0x53, which sets bit 22; the ordinary period key has 0x34, which does not. The first message
  // therefore types a comma and the second stays a period.
  PostMessage(Editor()->Handle(), WM_CHAR, '.', 1 << 22);
  PostMessage(Editor()->Handle(), WM_CHAR, '.', 0);
  Pump();
  EXPECT_EQ(Editor()->Text(), "1,.");
}

// The mixture grid: the share column is the only one edited; Enter goes down it.
TEST_F(GridTest, MixtureGridTakesSharesDownItsColumn) {
  grid->SetColCount(3);
  grid->SetRowCount(4);
  grid->SetFixedRowsEx(1);
  // Two fixed columns out of three leave column 2 as the only one to edit, so an Enter that
  // advances has nowhere to go but the next row.
  grid->SetFixedColsEx(2);
  grid->FixedRowAlways = true;
  grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
  grid->Navigation()->AllowInsertRow = true;
  grid->Navigation()->AdvanceOnEnter = true;
  grid->Navigation()->SetAdvanceInsert(true);
  grid->Navigation()->AutoGotoWhenSorted = true;
  grid->Navigation()->AutoGotoIncremental = true;
  grid->Navigation()->AdvanceAuto = true;
  // Setting the key to 0 swallows it. Backspace, which is 8, has to be let through or corrections
  // would be impossible. The x in 9x5,5 is dropped, which gives 95,5.
  grid->OnKeyPress = [](TObject*, char32_t& k) {
    if (!(k == 8 || k == ',' || k == '.' || (k >= '0' && k <= '9'))) k = 0;
  };
  const char* gases[] = {"", "Метан", "Этан", "Азот"};
  for (int r = 1; r < 4; ++r) {
    grid->SetCells(0, r, gases[r]);
    grid->SetCells(2, r, "0");
  }
  grid->SetFocus();
  grid->SetCol(2);
  grid->SetRow(1);
  TRobot robot;
  robot.Type("9x5,5");
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(grid->Cells(2, 1), "95,5");
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);
  robot.Type("3");
  // Escape drops the typed 3, brings back the 0 and does not advance.
  robot.PressKey(VK_ESCAPE);
  EXPECT_EQ(grid->Cells(2, 2), "0");
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Cells(0, 2), "Этан");
}

// Enter in the closed cell 1,1 still raises OnKeyDown once, but it neither opens the editor nor
// moves to another row.
TEST_F(EditGridTest, EnterOnAReadOnlyCellOnlyReportsTheKey) {
  grid->OnCanEditCell = [&](TObject*, int r, int c, bool& can) { can = !(r == 1 && c == 1); };
  int keyDowns = 0;
  grid->OnKeyDown = [&](TObject*, WORD& k, TShiftState) {
    if (k == VK_RETURN) ++keyDowns;
  };
  robot.PressKey(VK_RETURN);
  EXPECT_EQ(keyDowns, 1);
  EXPECT_FALSE(Editing());
  EXPECT_EQ(grid->Row(), 1);
  // A focus guard left over from a pop-up is dropped when the next edit starts.
  grid->IgnoreGridFocus = true;
  At(2, 1);
  robot.Type("4");
  EXPECT_TRUE(Editing());
  EXPECT_FALSE(grid->IgnoreGridFocus);
}

TEST_F(EditGridTest, DownOnTheLastRowAppendsOnlyWhenAsked) {
  At(2, 3);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->RowCount(), 4);
  grid->Navigation()->AppendOnArrowDown = true;
  // The grid has rows 0 to 3, so this text is written to a row that does not exist yet. Once Down
  // appends row 4, it must come up empty instead of showing the text.
  grid->SetCells(2, 4, "stale");
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->RowCount(), 5);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->Cells(2, 4), "");
}

TEST_F(EditGridTest, CellEntryRules) {
  // A refused change keeps the cell; a merged area is entered at its base cell.
  grid->OnCellChanging = [&](TObject*, int, int, int nr, int, bool& allow) { allow = nr != 3; };
  At(1, 3);
  EXPECT_EQ(grid->Row(), 1);
  grid->OnCellChanging = nullptr;
  // A row change is reported once, with the row reported before.
  std::vector<int> updates;
  // Old and new row are packed into one number: 13 means from row 1 to row 3. The column change
  // that follows must not add an entry.
  grid->OnRowUpdate = [&](TObject*, int old, int r) { updates.push_back(old * 10 + r); };
  At(1, 3);
  grid->SetCol(2);
  EXPECT_EQ(updates, (std::vector<int>{13}));
  grid->SetOptions(grid->Options() - goRangeSelect);
  // Merges two columns and two rows from the base 2,2. Cell 3,2 lies inside, so entering it puts
  // the current cell on 2,2.
  grid->MergeCells(2, 2, 2, 2);
  At(1, 2);
  grid->SetCol(3);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->Row(), 2);
}

// The cell takes on the typed text while the edit is still running, so Escape has to write the old
// 1:1 back and not merely close the editor.
TEST_F(EditGridTest, EscapeRestoresTheCell) {
  robot.Type("zz");
  EXPECT_EQ(grid->Cells(1, 1), "zz");
  robot.PressKey(VK_ESCAPE);
  EXPECT_FALSE(Editing());
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), "1:1");
}

TEST_F(EditGridTest, InsertAddsARowBeforeOrAfterTheCurrentOne) {
  // Inserting before row 2 puts the empty row at 2, and the current row stays 2. Inserting after
  // it puts the empty row at 3 and moves there. After the last row, 3, the new row is 4 and the
  // current row stays 3.
  struct Case {
    TInsertPosition pos;
    int atRow, emptyRow, rowAfter;
  } cases[] = {{pInsertBefore, 2, 2, 2}, {pInsertAfter, 2, 3, 3}, {pInsertAfter, 3, 4, 3}};
  grid->Navigation()->AllowInsertRow = true;
  for (const Case& k : cases) {
    // Each case adds a row and shifts texts, so the size and the contents are both restored first.
    grid->SetRowCount(4);
    FillCoordinates();
    grid->Navigation()->InsertPosition = k.pos;
    At(1, k.atRow);
    robot.PressKey(VK_INSERT);
    EXPECT_EQ(grid->RowCount(), 5) << k.pos << k.atRow;
    EXPECT_EQ(grid->Cells(1, k.emptyRow), "") << k.pos << k.atRow;
    EXPECT_EQ(grid->Row(), k.rowAfter) << k.pos << k.atRow;
  }
  // The count is still 5 from the last case, and a refused Insert must leave it there.
  grid->OnCanInsertRow = [&](TObject*, int, bool& can) { can = false; };
  robot.PressKey(VK_INSERT);
  EXPECT_EQ(grid->RowCount(), 5);
}

}  // namespace
