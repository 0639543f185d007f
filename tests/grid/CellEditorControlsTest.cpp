// The grid's non-text cell editors open in their own controls over the cell: the keys
// that leave the cell come back to the grid after the value was validated there, and the
// value is read back into the cell when the edit ends.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GridTestSupport.h"
#include "platform/gdi/Drawing.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/win/StdEdit.h"

namespace {

class EditorControlsTest : public GridTest {
protected:
  EditorControlsTest() {
    grid->SetColCount(4);
    grid->SetRowCount(5);
    grid->SetOptions(grid->Options() + goEditing);
    FillCoordinates();
    grid->SetFocus();
    At(1, 1);
  }
  void At(int c, int r) {
    grid->SetRow(r);
    grid->SetCol(c);
  }
  void Kind(TEditorType K) {
    grid->OnGetEditorType = [K](TObject*, int, int, TEditorType& e) { e = K; };
  }
  // Opens the editor of the current cell as F2 does.
  void Open() {
    robot.PressKey(VK_F2);
    Pump();
  }
  void Pump() { scope.Backend().Pump(); }
  TRobot robot;
};

TEST_F(EditorControlsTest, EveryEditorButTheDateTimePickerRefusesAnOwnerThatIsNotAGrid) {
  EXPECT_THROW(new TGridTrackbarDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridMemoDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridCalculatorDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridTimepickerDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridDetailPickerDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridGridDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridColorDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridImageDropDown(form), EInvalidCast);
  EXPECT_THROW(new TGridDatePicker(form), EInvalidCast);
  EXPECT_NO_THROW(delete new TGridDateTimePicker(form));
}

// The colour picker is the library's: its standard colours are appended to what it holds.
TEST_F(EditorControlsTest, ColourEditorAppendsTheStandardColours) {
  const int n = grid->ColorDropDown()->Colors()->Count();
  EXPECT_EQ(n, 16);
  grid->ColorDropDown()->AddDefaultColors();
  EXPECT_EQ(grid->ColorDropDown()->Colors()->Count(), 32);
}

TEST_F(EditorControlsTest, TypingOnAControlCellOpensItsEditorWithTheCharacter) {
  struct Case {
    TEditorType kind;
    TWinControl* (*editor)(TDavEvadurAvuz*);
  };
  const Case cases[] = {
      {edEditBtn, [](TDavEvadurAvuz* g) -> TWinControl* { return g->EditBtn(); }},
      {edSpinEdit, [](TDavEvadurAvuz* g) -> TWinControl* { return g->Spin(); }},
      {edComboEdit, [](TDavEvadurAvuz* g) -> TWinControl* { return g->Combo(); }},
      {edCalculatorDropDown, [](TDavEvadurAvuz* g) -> TWinControl* { return g->CalculatorDropDown(); }},
      {edUniEdit, [](TDavEvadurAvuz* g) -> TWinControl* { return g->UniEdit(); }},
  };
  for (const Case& c : cases) {
    Kind(c.kind);
    At(1, 1);
    grid->SetCells(1, 1, "");
    robot.Type("7");
    Pump();
    TWinControl* e = c.editor(grid);
    EXPECT_TRUE(grid->EditActive()) << c.kind;
    EXPECT_TRUE(e->Visible()) << c.kind;
    EXPECT_TRUE(e->Focused() || GetParent(GetFocus()) == e->Handle()) << c.kind;
    EXPECT_EQ(e->Text(), "7") << c.kind;
    robot.PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(grid->EditActive()) << c.kind;
    EXPECT_FALSE(e->Visible()) << c.kind;
  }
  Kind(edNone);
  robot.Type("1");
  EXPECT_FALSE(grid->EditActive());
}

// One control edit: the value is written, OnEditingDone fires, the written value is
// validated, and OnEditCellDone comes after the message loop; focus loss and a later
// hiding write it once.
TEST_F(EditorControlsTest, ControlEditReportsInOrderAndOnce) {
  std::vector<std::string> log;
  grid->OnSetEditText = [&](TObject*, int, int, const std::string& v) { log.push_back("set " + v); };
  grid->OnEditingDone = [&](TObject*) { log.push_back("done"); };
  grid->OnCellValidate = [&](TObject*, int, int, std::string& v, bool&) { log.push_back("validate " + v); };
  grid->OnEditCellDone = [&](TObject*, int c, int r) {
    log.push_back("celldone " + std::to_string(c) + "," + std::to_string(r));
  };
  Kind(edEditBtn);
  Open();
  ASSERT_TRUE(grid->EditBtn()->Focused());
  grid->EditBtn()->SetText("ab");
  log.clear();
  grid->SetFocus();  // the editor loses the focus
  EXPECT_EQ(log, (std::vector<std::string>{"set ab", "done", "validate ab"}));
  grid->HideInplaceEdit();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"set ab", "done", "validate ab", "celldone 1,1"}));
  EXPECT_EQ(grid->Cells(1, 1), "ab");
}

TEST_F(EditorControlsTest, GridSpinHomeAndEndGoToTheLimitsAndReport) {
  std::vector<std::pair<int, bool>> clicks;
  grid->OnSpinClick = [&](TObject* s, int c, int r, int v, bool up) {
    EXPECT_EQ(s, grid);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 1);
    clicks.emplace_back(v, up);
  };
  grid->SetCells(1, 1, "40");
  Kind(edSpinEdit);
  Open();
  ASSERT_TRUE(grid->Spin()->Focused());
  robot.PressKey(VK_HOME);
  EXPECT_EQ(grid->Spin()->Text(), "100");
  robot.PressKey(VK_END);
  EXPECT_EQ(grid->Spin()->Text(), "0");
  EXPECT_EQ(clicks, (std::vector<std::pair<int, bool>>{{100, true}, {0, false}}));
  // Esc shows the value the cell had and ends the edit.
  robot.PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(grid->Spin()->Visible());
  EXPECT_EQ(grid->Cells(1, 1), "40");
  // Enter writes the integer back and moves on.
  Open();
  robot.PressKey(VK_UP);
  robot.PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(grid->Cells(1, 1), "41");
  EXPECT_FALSE(grid->EditActive());
}

TEST_F(EditorControlsTest, ComboCompletesFromItsItemsUntilBackspace) {
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  grid->Lookup = true;
  grid->SetCells(1, 1, "");
  Kind(edComboEdit);
  Open();
  TGridCombo* c = grid->Combo();
  ASSERT_TRUE(c->Focused());
  robot.Type("E");
  Pump();
  EXPECT_EQ(c->Text(), "Ethane");
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(c->SelStart(), 1);
  EXPECT_EQ(c->SelLength(), 5);
  robot.PressKey(VK_BACK);
  Pump();
  EXPECT_EQ(c->Text(), "E");
  robot.Type("t");
  Pump();
  EXPECT_EQ(c->Text(), "Ethane");
  // Case-insensitive by default: m finds Methane.
  c->SetText("");
  robot.Type("m");
  Pump();
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(c->SelLength(), 6);
}

TEST_F(EditorControlsTest, ComboWheelStopsAtTheLastItemAndReportsItAgain) {
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  grid->SetCells(1, 1, "Ethane");
  std::vector<std::string> log;
  grid->OnEditChange = [&](TObject* s, int, int, const std::string& v) { log.push_back("edit " + v); };
  grid->OnComboChange = [&](TObject*, int, int, int i, const std::string& v) {
    log.push_back("combo " + std::to_string(i) + " " + v);
  };
  grid->OnComboObjectChange = [&](TObject*, int, int, int i, const std::string& v, TObject*) {
    log.push_back("object " + std::to_string(i) + " " + v);
  };
  Kind(edComboList);
  Open();
  TGridCombo* c = grid->Combo();
  ASSERT_EQ(c->ItemIndex(), 1);
  log.clear();
  SendMessage(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  EXPECT_EQ(c->ItemIndex(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"edit Ethane", "combo 1 Ethane", "object 1 Ethane"}));
  log.clear();
  SendMessage(c->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(log.front(), "edit Methane");
}

// With AutoComboDropSize the list opens as wide as its widest item on the grid's canvas:
// 8 pixels beyond it when every item shows, 25 with a scroll bar. Reopening after an item
// or the grid's font changed measures the new text and font, not the widths of before.
TEST_F(EditorControlsTest, ComboListWidthFollowsItsWidestItemAcrossReopens) {
  grid->Navigation()->AutoComboDropSize = true;
  Kind(edComboEdit);
  auto reopen = [&]() {
    grid->HideInplaceEdit();
    Pump();
    Open();
    return int(SendMessage(grid->Combo()->Handle(), CB_GETDROPPEDWIDTH, 0, 0));
  };
  auto textWidth = [&](const std::string& s) { return grid->Canvas()->TextWidth(s); };
  const std::string wide = "Methane, ethane, propane and butane of the calibration gas";
  grid->AddComboString("Methane");
  grid->AddComboString(wide);
  EXPECT_EQ(reopen(), textWidth(wide) + 8);
  // Many items: the scroll bar's margin.
  for (int i = 0; i < 40; ++i) grid->AddComboString("Gas " + std::to_string(i));
  ASSERT_GT(grid->Combo()->Items()->Count(), grid->Combo()->DropDownCount());
  EXPECT_EQ(reopen(), textWidth(wide) + 25);
  EXPECT_EQ(reopen(), textWidth(wide) + 25);
  // One short item replaced by a wider text in the same place.
  const std::string wider = wide + ", nitrogen";
  grid->Combo()->Items()->Put(5, wider);
  EXPECT_EQ(reopen(), textWidth(wider) + 25);
  // The items cleared and refilled with narrower texts.
  grid->ClearComboString();
  for (int i = 0; i < 40; ++i) grid->AddComboString("Gas " + std::to_string(i));
  grid->AddComboString(wide);
  EXPECT_EQ(reopen(), textWidth(wide) + 25);
  // A larger font of the same texts.
  const int before = textWidth(wide);
  grid->Font()->SetSize(grid->Font()->GetSize() * 2);
  const int now = reopen();
  EXPECT_GT(textWidth(wide), before);
  EXPECT_EQ(now, textWidth(wide) + 25);
}

TEST_F(EditorControlsTest, UnicodeComboListWidthFollowsItsWidestItemAcrossReopens) {
  grid->Navigation()->AutoComboDropSize = true;
  Kind(edUniComboEdit);
  auto reopen = [&]() {
    grid->HideInplaceEdit();
    Pump();
    Open();
    return int(SendMessage(grid->UniCombo()->Handle(), CB_GETDROPPEDWIDTH, 0, 0));
  };
  auto textWidth = [&](const std::u16string& s) { return grid->Canvas()->TextWidth(Utf16ToUtf8(s)); };
  const std::u16string wide = u"Метан, этан, пропан и бутан поверочной смеси";
  grid->UniCombo()->Items()->Add(u"Азот");
  grid->UniCombo()->Items()->Add(wide);
  EXPECT_EQ(reopen(), textWidth(wide) + 8);
  grid->UniCombo()->Items()->Put(0, wide + u", азот");
  EXPECT_EQ(reopen(), textWidth(wide + u", азот") + 8);
}

TEST_F(EditorControlsTest, NumericEditButtonTakesMinusOnlyAtTheStart) {
  struct Case {
    int caret;
    const char* text;
    int beeps;
  } cases[] = {{0, "-12", 0}, {1, "12", 1}};
  for (const Case& k : cases) {
    grid->SetCells(1, 1, "12");
    Kind(edNumericEditBtn);
    Open();
    TGridEditBtn* e = grid->EditBtn();
    e->SetSelStart(k.caret);
    e->SetSelLength(0);
    const int before = MessageBeepCount();
    robot.Type("-");
    EXPECT_EQ(e->Text(), k.text) << k.caret;
    EXPECT_EQ(MessageBeepCount() - before, k.beeps) << k.caret;
    robot.PressKey(VK_ESCAPE);
    Pump();
  }
}

// Paste: one trailing line break is dropped; the text obeys what typing obeys and is
// refused whole where a typed character would be.
TEST_F(EditorControlsTest, EditButtonPasteFollowsTheTypingRules) {
  struct Case {
    TEditorType kind;
    const char* clip;
    bool readOnly, editorEnabled;
    const char* result;
  } cases[] = {
      {edFloatEditBtn, "42\r\n", false, true, "42"},
      {edEditBtn, "a\r\nb\r\n", false, true, "a\r\nb\r\n"},
      {edNumericEditBtn, "abc", false, true, ""},
      {edNumericEditBtn, "-7", false, true, "-7"},
      {edFloatEditBtn, "1x", false, true, ""},
      {edEditBtn, "abc", true, true, ""},
      {edEditBtn, "abc", false, false, ""},
  };
  for (const Case& k : cases) {
    grid->SetCells(1, 1, "");
    Kind(k.kind);
    Open();
    TGridEditBtn* e = grid->EditBtn();
    e->SetReadOnly(k.readOnly);
    e->SetEditorEnabled(k.editorEnabled);
    SetClipboardTextUtf8(k.clip);
    SendMessage(e->Handle(), WM_PASTE, 0, 0);
    EXPECT_EQ(e->Text(), k.result) << k.clip;
    e->SetReadOnly(false);
    e->SetEditorEnabled(true);
    robot.PressKey(VK_ESCAPE);
    Pump();
  }
}

TEST_F(EditorControlsTest, F4InTheEditButtonEditorShowsTheEllipsisResultSelected) {
  grid->OnEllipsClick = [&](TObject*, int c, int r, std::string& s) {
    EXPECT_EQ(c, 1);
    s = "picked " + s;
  };
  grid->SetCells(1, 1, "x");
  Kind(edEditBtn);
  Open();
  robot.PressKey(VK_F4);
  TGridEditBtn* e = grid->EditBtn();
  EXPECT_EQ(e->Text(), "picked x");
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelLength(), 8);
}

TEST_F(EditorControlsTest, RefusedEnterInTheCalculatorCompletesAndStaysOpen) {
  grid->OnCellValidate = [&](TObject*, int, int, std::string& v, bool& ok) {
    EXPECT_EQ(v, "5");
    v = "4";
    ok = false;
  };
  grid->SetCells(1, 1, "");
  Kind(edCalculatorDropDown);
  Open();
  TGridCalculatorDropDown* d = grid->CalculatorDropDown();
  ASSERT_TRUE(d->Focused());
  d->SetPrecision(0);
  d->Accumulator = 2;  // 2 + 3 pending
  d->PendingOperation = 0;
  d->SetValue(3);
  robot.PressKey(VK_RETURN);
  Pump();
  EXPECT_TRUE(grid->EditActive());
  EXPECT_TRUE(d->Visible());
  EXPECT_EQ(d->GetText(), "4");
  EXPECT_EQ(d->SelStart(), 0);
  EXPECT_EQ(d->SelLength(), int(d->GetText().size()));
  // Alt+Down opens the pop-up without ending the edit.
  robot.PressKey(VK_DOWN, rsAlt);
  Pump();
  EXPECT_TRUE(d->DroppedDown());
  EXPECT_TRUE(grid->EditActive());
  d->HideDropDown(true);
}

namespace {

// The grid hands its look's header and footer strips to the calculator; its pop-up grows by
// the strips shown and the key pad keeps its height, the "." key with its caption. Each
// case on a grid of its own: the pop-up reopens at the size it had when it last closed.
TEST_F(EditorControlsTest, CalculatorPopupGrowsByTheLooksStrips) {
  struct Case {
    bool header, footer;
    int height;
  };
  const Case cases[] = {{true, true, 196}, {false, true, 174}, {false, false, 152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.header) + std::to_string(c.footer));
    auto* g = new TDavEvadurAvuz(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 400, 300);
    g->SetOptions(g->Options() + goEditing);
    g->ControlLook()->DropDownHeader()->Visible = c.header;
    g->ControlLook()->DropDownFooter()->Visible = c.footer;
    g->OnGetEditorType = [](TObject*, int, int, TEditorType& e) { e = edCalculatorDropDown; };
    g->SetFocus();
    g->SetRow(1);
    g->SetCol(1);
    robot.PressKey(VK_F2);
    Pump();
    TGridCalculatorDropDown* d = g->CalculatorDropDown();
    ASSERT_TRUE(d->Focused());
    EXPECT_EQ(d->DropDownHeader()->Visible, c.header);
    robot.PressKey(VK_DOWN, rsAlt);
    Pump();
    ASSERT_TRUE(d->DroppedDown());
    EXPECT_EQ(d->DropDownForm()->Height(), c.height);
    DizDropDown::TCustomButtonPanel* p = d->KeyPad();
    EXPECT_EQ(p->Height(), 150);
    int point = -1;
    for (int i = 0; i < p->Buttons()->Count(); ++i)
      if (p->Buttons()->GetItem(i)->Name == "BTN_.") point = i;
    ASSERT_GE(point, 0);
    const TRect r = p->GetButtonRect(point);
    EXPECT_EQ(r.Height(), 26);
    bool ink = false;
    for (int y = r.Top; y < r.Bottom && !ink; ++y)
      for (int x = r.Left; x < r.Right && !ink; ++x) {
        const COLORREF px = WindowPixel(p->Handle(), x, y);
        ink = GetRValue(px) + GetGValue(px) + GetBValue(px) < 3 * 110;
      }
    EXPECT_TRUE(ink) << "the \".\" key shows its caption";
    const char* dir = std::getenv("LORM_GRID_PNG_DIR");
    if (dir && c.header && c.footer)
      SaveWindowPng(d->DropDownForm()->Handle(), (std::filesystem::path(dir) / "calculator_strips.png").string());
    d->HideDropDown(true);
    g->HideInplaceEdit();
  }
}

}  // namespace

TEST_F(EditorControlsTest, DatePickerLooksFlatAndEscOverNonDateTextKeepsTheCell) {
  ASSERT_NE(grid->GetDateTimePicker(), nullptr);
  grid->SetCells(1, 1, "not a date");
  Kind(edDateEdit);
  Open();
  TGridDatePicker* p = grid->GetDateTimePicker();
  ASSERT_TRUE(p->Visible());
  SendMessage(p->Handle(), WM_NCPAINT, 1, 0);
  HDC dc = GetWindowDC(p->Handle());
  const COLORREF window = ColorToRGB(clWindow);
  const int w = p->Width(), h = p->Height();
  for (POINT pt : {POINT{0, 0}, POINT{w - 1, h / 2}, POINT{1, 1}, POINT{w / 2, h - 2}}) EXPECT_EQ(GetPixel(dc, pt.x, pt.y), window);
  ReleaseDC(p->Handle(), dc);
  robot.PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), "not a date");
  // Up and Down stay with the picker.
  grid->SetCells(1, 1, DateToStr(EncodeDate(2024, 5, 10)));
  Open();
  robot.PressKey(VK_UP);
  EXPECT_TRUE(grid->EditActive());
  EXPECT_EQ(grid->Row(), 1);
}

TEST_F(EditorControlsTest, ButtonEditorUpMovesTheGridAndLeavesTheCell) {
  At(1, 2);
  Kind(edButton);
  Open();
  ASSERT_TRUE(grid->ButtonEditor()->Focused());
  robot.PressKey(VK_UP);
  Pump();
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_FALSE(grid->ButtonEditor()->Visible());
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 2), "1:2");
  // Space asks the application and writes the caption it returns.
  grid->OnEllipsClick = [](TObject*, int, int, std::string& s) { s = "ok"; };
  Open();
  robot.PressKey(VK_SPACE);
  EXPECT_EQ(grid->Cells(1, 1), "ok");
}

TEST_F(EditorControlsTest, UnicodeEditorReadsASpaceAfterFocusLoss) {
  grid->SetWideCells(1, 1, u"Метан");
  Kind(edUniEdit);
  Open();
  ASSERT_TRUE(grid->UniEdit()->Focused());
  grid->SetFocus();
  EXPECT_EQ(grid->UniEdit()->GetWideText(), u" ");
  EXPECT_EQ(grid->UniEditorText, u"Метан");
  EXPECT_EQ(grid->GetWideCells(1, 1), u"Метан");
}

// The unicode combo completes in wide text: Cyrillic survives and the item stays whole.
TEST_F(EditorControlsTest, UnicodeComboCompletesCyrillicItemsWhole) {
  const std::u16string longItem = u"Ме" + std::u16string(300, u'я');
  grid->UniCombo()->Items()->Add(u"Азот");
  grid->UniCombo()->Items()->Add(u"Метан");
  grid->Lookup = true;
  grid->SetWideCells(1, 1, u"");
  Kind(edUniComboEdit);
  Open();
  TGridUniCombo* c = grid->UniCombo();
  ASSERT_TRUE(c->Focused());
  robot.Type("Ме");
  Pump();
  EXPECT_EQ(c->GetWideText(), u"Метан");
  EXPECT_EQ(c->ItemIndex(), 1);
  c->Items()->Clear();
  c->Items()->Add(longItem);
  c->SetWideText(u"");
  robot.Type("М");
  Pump();
  EXPECT_EQ(c->GetWideText(), longItem);
  robot.PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(c->ItemIndex(), -1);
}

// Every editor kind opens over its cell in a demo grid; with LORM_GRID_PNG_DIR set each is
// saved as a picture.
TEST_F(EditorControlsTest, EveryKindOpensOverItsCell) {
  struct Case {
    TEditorType kind;
    const char* name;
    const char* text;
  } cases[] = {
      {edSpinEdit, "spin", "42"},          {edComboEdit, "combo", "Ethane"},
      {edComboList, "combolist", "Methane"}, {edEditBtn, "editbtn", "12.5"},
      {edUnitEditBtn, "unit", "12.5 kg"},   {edCheckBox, "checkbox", "Yes"},
      {edDateEdit, "date", ""},             {edTimeEdit, "time", "10:30:00"},
      {edButton, "button", "Pick"},         {edDateTimeEdit, "datetime", ""},
      {edUniEdit, "uniedit", "Метан"},      {edUniComboEdit, "unicombo", "Азот"},
      {edUniEditBtn, "unieditbtn", "Азот"}, {edUniMemo, "unimemo", "Метан"},
      {edTrackbarDropDown, "trackbar", "3"}, {edMemoDropDown, "memo", "note"},
      {edCalculatorDropDown, "calculator", "7"}, {edTimePickerDropDown, "timepicker", "10:30"},
      {edDetailDropDown, "detail", "x"},    {edGridDropDown, "griddrop", "x"},
      {edColorPickerDropDown, "colour", ""}, {edImagePickerDropDown, "image", ""}};
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  grid->UniCombo()->Items()->Add(u"Азот");
  grid->UniCombo()->Items()->Add(u"Метан");
  grid->SetColWidths(1, 140);
  grid->SetDefaultRowHeight(24);
  const char* dir = std::getenv("LORM_GRID_PNG_DIR");
  for (const Case& k : cases) {
    if ((k.kind == edDateEdit || k.kind == edTimeEdit || k.kind == edDateTimeEdit) && !grid->GetDateTimePicker())
      continue;
    grid->SetCells(1, 1, k.text);
    if (std::string(k.text).find_first_not_of("0123456789.: abcdefghijklmnopqrstuvwxyzPYE") != std::string::npos)
      grid->SetWideCells(1, 1, Utf8ToUtf16(k.text));
    Kind(k.kind);
    Open();
    ASSERT_TRUE(grid->EditActive()) << k.name;
    TControl* shown = nullptr;
    for (int i = 0; i < grid->ControlCount(); ++i)
      if (grid->Controls(i)->Visible() && dynamic_cast<TWinControl*>(grid->Controls(i)) &&
          grid->Controls(i) != grid->GetInplaceEditor())
        shown = grid->Controls(i);
    ASSERT_NE(shown, nullptr) << k.name;
    const TRect cell = grid->CellRect(1, 1);
    EXPECT_LE(std::abs(shown->Left() - cell.Left), 4) << k.name;
    EXPECT_LE(std::abs(shown->Top() - cell.Top), 4) << k.name;
    form->Repaint();
    Pump();
    if (dir) SaveWindowPng(form->Handle(), (std::filesystem::path(dir) / (std::string("editor_") + k.name + ".png")).string());
    robot.PressKey(VK_ESCAPE);
    Pump();
    grid->HideInplaceEdit();
    EXPECT_FALSE(shown->Visible()) << k.name;
  }
}

// What each editor writes back when Enter ends its edit.
TEST_F(EditorControlsTest, EnterWritesTheEditorsValueBack) {
  struct Case {
    TEditorType kind;
    const char* cell;
    std::function<void(TDavEvadurAvuz*)> edit;
    const char* result;
  } cases[] = {
      {edSpinEdit, "5", [](TDavEvadurAvuz* g) { g->Spin()->SetText("007"); }, "7"},
      {edEditBtn, "a", [](TDavEvadurAvuz* g) { g->EditBtn()->SetText("b"); }, "b"},
      {edComboList, "Methane", [](TDavEvadurAvuz* g) { g->Combo()->SetItemIndex(1); }, "Ethane"},
      {edUnitEditBtn, "12.5 kg", [](TDavEvadurAvuz* g) { g->UnitEditBtn()->SetText("13"); }, "13 kg"},
      {edColorPickerDropDown, "", [](TDavEvadurAvuz* g) { g->ColorDropDown()->SetSelectedColor(clRed); }, "Red"},
      {edMemoDropDown, "", [](TDavEvadurAvuz* g) { g->MemoDropDown()->SetText("note"); }, "note"},
  };
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  for (const Case& k : cases) {
    At(1, 1);
    grid->SetCells(1, 1, k.cell);
    Kind(k.kind);
    Open();
    ASSERT_TRUE(grid->EditActive()) << k.kind;
    k.edit(grid);
    robot.PressKey(VK_RETURN);
    Pump();
    grid->HideInplaceEdit();
    EXPECT_EQ(grid->Cells(1, 1), k.result) << k.kind;
  }
  EXPECT_EQ(grid->Colors(1, 1), clRed);
}

TEST_F(EditorControlsTest, EscInTheUnitEditorKeepsTheCellAndDropsTheUnit) {
  grid->SetCells(1, 1, "12.5 kg");
  Kind(edUnitEditBtn);
  Open();
  TGridUnitEditBtn* u = grid->UnitEditBtn();
  EXPECT_EQ(u->Text(), "12.5");
  EXPECT_EQ(u->UnitID(), " kg");
  u->SetUnitID("g");
  u->SetText("99");
  robot.PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), "12.5 kg");
}

TEST_F(EditorControlsTest, CheckBoxEditorKeys) {
  At(1, 2);
  grid->SetCells(1, 2, "Yes");
  Kind(edCheckBox);
  Open();
  TGridCheckBox* c = grid->CheckBoxEditor();
  ASSERT_TRUE(c->Focused());
  robot.PressKey(VK_SPACE);
  EXPECT_TRUE(c->Checked());
  EXPECT_TRUE(c->Visible());
  c->SetCaption("changed");
  robot.PressKey(VK_ESCAPE);
  EXPECT_EQ(c->Caption(), "Yes");
  EXPECT_FALSE(c->Visible());
  EXPECT_TRUE(grid->Focused());
  Open();
  robot.PressKey(VK_UP);
  EXPECT_FALSE(c->Visible());
  EXPECT_EQ(grid->Row(), 1);
  Open();
  robot.PressKey(VK_LEFT);
  EXPECT_FALSE(c->Visible());
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Cells(1, 1), "1:1");
}

TEST_F(EditorControlsTest, UnicodeMemoTakesEnterAndLeavesOnTab) {
  grid->SetOptions(grid->Options() + goTabs);
  grid->SetWideCells(1, 1, u"a");
  std::vector<std::u16string> validated;
  grid->OnCellValidateWide = [&](TObject*, int, int, std::u16string& v, bool&) { validated.push_back(v); };
  Kind(edUniMemo);
  Open();
  TGridUniMemo* m = grid->UniMemo();
  ASSERT_TRUE(m->Focused());
  m->SetSelStart(1);
  m->SetSelLength(0);
  robot.PressKey(VK_RETURN);
  robot.Type("b");
  EXPECT_EQ(m->GetWideText(), u"a\r\nb");
  EXPECT_TRUE(grid->EditActive());
  robot.PressKey(VK_TAB);
  Pump();
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(grid->GetWideCells(1, 1), u"a\r\nb");
  ASSERT_FALSE(validated.empty());
  EXPECT_EQ(validated.front(), u"a\r\nb");
}

// Right at the end of the text walks to the next cell and opens its editor; Right in the
// middle only moves the caret; Left walks only from the start.
TEST_F(EditorControlsTest, EditButtonCursorWalk) {
  grid->Navigation()->CursorWalkEditor = true;
  grid->SetCells(1, 1, "abc");
  Kind(edEditBtn);
  Open();
  TGridEditBtn* e = grid->EditBtn();
  e->SetSelStart(0);
  e->SetSelLength(0);
  robot.PressKey(VK_RIGHT);
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(e->SelStart(), 1);
  e->SetSelStart(3);
  robot.PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_TRUE(grid->EditActive());
  EXPECT_TRUE(e->Visible());
  EXPECT_EQ(grid->Cells(1, 1), "abc");
  e->SetSelStart(1);
  e->SetSelLength(0);
  robot.PressKey(VK_LEFT);
  EXPECT_EQ(grid->Col(), 2);
  robot.PressKey(VK_LEFT);
  Pump();
  EXPECT_EQ(grid->Col(), 1);
}

// A user walking right through the cells: Right with the caret at the end of (2, 2) walks
// to (3, 2) and opens its editor with the caret at the start of its text, where the next
// Right only moves the caret, whatever caret the editor had in the cell edited before.
TEST_F(EditorControlsTest, EditButtonRightAtTheEndWalksOneCell) {
  grid->SetColCount(6);
  FillCoordinates();
  grid->Navigation()->CursorWalkEditor = true;
  for (TEditorType kind : {edEditBtn, edNumericEditBtn, edFloatEditBtn}) {
    SCOPED_TRACE(kind);
    Kind(kind);
    At(2, 2);
    Open();
    TGridEditBtn* e = grid->EditBtn();
    robot.PressKey(VK_END);
    robot.PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 2);
    ASSERT_TRUE(grid->EditActive());
    EXPECT_EQ(e->Text(), "3:2");
    EXPECT_EQ(e->SelStart(), 0);
    robot.PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(e->SelStart(), 1);
    // Right by Right from the start: the key that brings the caret to the end only moves
    // it; the next one walks.
    robot.PressKey(VK_ESCAPE);
    At(2, 2);
    Open();
    for (int i = 0; i < 3; ++i) robot.PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(grid->Col(), 2);
    robot.PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(grid->Col(), 3);
    robot.PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(grid->Col(), 3);
    robot.PressKey(VK_ESCAPE);
    Pump();
  }
}

// With AlwaysEdit, a walk out of an edit-with-button editor and an edit ended in code leave
// no editor on screen, and F2 opens the editor of the cell again.
TEST_F(EditorControlsTest, EditButtonWalkWithAlwaysEditThenHideLeavesTheGridEditable) {
  grid->SetColCount(6);
  FillCoordinates();
  grid->Navigation()->CursorWalkEditor = true;
  grid->Navigation()->AlwaysEdit = true;
  for (TEditorType kind : {edEditBtn, edNumericEditBtn, edFloatEditBtn}) {
    SCOPED_TRACE(kind);
    Kind(kind);
    At(2, 2);
    Open();
    TGridEditBtn* e = grid->EditBtn();
    robot.PressKey(VK_END);
    robot.PressKey(VK_RIGHT);
    Pump();
    EXPECT_EQ(grid->Col(), 3);
    ASSERT_TRUE(grid->EditActive());
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(e->Text(), "3:2");
    EXPECT_EQ(e->Left(), grid->CellRect(3, 2).Left);
    grid->HideInplaceEdit();
    Pump();
    EXPECT_FALSE(grid->EditActive());
    EXPECT_FALSE(e->Visible());
    EXPECT_EQ(grid->Cells(2, 2), "2:2");
    EXPECT_EQ(grid->Cells(3, 2), "3:2");
    Open();
    ASSERT_TRUE(grid->EditActive());
    EXPECT_TRUE(e->Visible());
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(e->Text(), "3:2");
    EXPECT_EQ(grid->Col(), 3);
    robot.PressKey(VK_ESCAPE);
    Pump();
    grid->HideInplaceEdit();
    grid->SetFocus();
    Pump();
  }
}

// A key typed on a cell that is not being edited opens its editor and replaces the cell's
// text, in the grid's text editor as in the edit-with-button and combo editors. Without
// EditSelectAll the text and unicode editors put the caret after the text and the key is
// added there; the edit with a button selects its text on entry whatever that setting.
TEST_F(EditorControlsTest, TypedKeyReplacesTheCellText) {
  struct Case {
    TEditorType kind;
    const char* cell;
    const char* typed;
    bool selectAll;
    const char* result;
  };
  const Case cases[] = {
      {edNormal, "2:2", "5", true, "5"},          {edNumeric, "12", "5", true, "5"},
      {edFloat, "1,5", "7", true, "7"},           {edComboEdit, "2:2", "5", true, "5"},
      {edEditBtn, "2:2", "5", true, "5"},         {edNumericEditBtn, "12", "5", true, "5"},
      {edFloatEditBtn, "1,5", "7", true, "7"},    {edEditBtn, "", "5", true, "5"},
      {edUnitEditBtn, "12", "5", true, "5"},      {edUniEditBtn, "2:2", "5", true, "5"},
      {edUniEdit, "2:2", "5", true, "5"},         {edNormal, "2:2", "5", false, "2:25"},
      {edUniEditBtn, "2:2", "5", false, "2:25"},  {edEditBtn, "2:2", "5", false, "5"},
  };
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = ',';
  TFormatSettingsScope comma(fs);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.cell << " " << c.selectAll);
    Kind(c.kind);
    grid->Navigation()->EditSelectAll = c.selectAll;
    grid->SetCells(2, 2, c.cell);
    const bool wide = c.kind == edUniEditBtn || c.kind == edUniEdit;
    At(2, 2);
    robot.Type(c.typed);
    Pump();
    ASSERT_TRUE(grid->EditActive());
    TWinControl* e = grid->ActiveEditControl() ? static_cast<TWinControl*>(grid->ActiveEditControl())
                                               : grid->GetInplaceEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Text(), c.result);
    robot.PressKey(VK_RETURN);
    Pump();
    grid->HideInplaceEdit();
    if (wide) EXPECT_EQ(grid->GetWideCells(2, 2), Utf8ToUtf16(c.result));
    else EXPECT_EQ(grid->Cells(2, 2), c.result);
  }
}

// With AlwaysEdit, a click on another cell while the plain editor is open (by F2, by a typed
// key, by the grid taking the focus) ends that edit with its text written and makes the
// clicked cell current.
TEST_F(EditorControlsTest, ClickOnAnotherCellWithAlwaysEditEndsTheEditAndMoves) {
  auto* other = new TEdit(form);
  other->SetParent(form);
  other->SetBounds(450, 10, 80, 20);
  grid->Navigation()->AlwaysEdit = true;
  Kind(edNormal);
  enum How { f2, typed, focus };
  struct Case { How how; int col, row; const char* written; } cases[] = {
      {f2, 2, 3, "1:1"}, {typed, 3, 2, "9"}, {focus, 2, 1, "1:1"}, {f2, 1, 3, "1:1"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.how);
    grid->SetCells(1, 1, "1:1");
    At(1, 1);
    other->SetFocus();
    grid->SetFocus();
    Pump();
    if (k.how == f2) {
      grid->HideInplaceEdit();
      Open();
    } else if (k.how == typed) {
      grid->HideInplaceEdit();
      robot.Type("9");
      Pump();
    }
    ASSERT_TRUE(grid->EditActive());
    const TRect c = grid->CellRect(k.col, k.row);
    robot.Click(grid->Handle(), c.Left + 10, c.Top + 5);
    Pump();
    EXPECT_EQ(grid->Col(), k.col);
    EXPECT_EQ(grid->Row(), k.row);
    EXPECT_FALSE(grid->EditActive());
    EXPECT_FALSE(grid->GetInplaceEditor()->Visible());
    EXPECT_EQ(grid->Cells(1, 1), k.written);
  }
}

TEST_F(EditorControlsTest, EditButtonCompletesFromTheLookupList) {
  grid->LookupItems()->Add("Apple");
  grid->Lookup = true;
  grid->SetCells(1, 1, "");
  Kind(edEditBtn);
  Open();
  TGridEditBtn* e = grid->EditBtn();
  robot.Type("ap");
  EXPECT_EQ(e->Text(), "apple");
  EXPECT_EQ(e->SelStart(), 2);
  EXPECT_EQ(e->SelLength(), 3);
  robot.PressKey(VK_BACK);
  EXPECT_EQ(e->Text(), "ap");
}

TEST_F(EditorControlsTest, DateTimeEditorEscShowsTheStartValue) {
  if (!grid->DateTimePicker()) GTEST_SKIP();
  const TDateTime start = EncodeDate(2024, 3, 1) + EncodeTime(10, 30, 0, 0);
  grid->SetCells(1, 1, DateTimeToStr(start));
  Kind(edDateTimeEdit);
  Open();
  TGridDateTimePicker* p = grid->DateTimePicker();
  ASSERT_TRUE(p->Visible());
  EXPECT_NEAR(grid->EditStartDateTime, start, 1.0 / 86400);
  p->SetDateTimeEx(start + 5);
  p->SetFocus();
  robot.PressKey(VK_ESCAPE);
  Pump();
  EXPECT_NEAR(p->GetDateTimeEx(), start, 1.0 / 86400);
  EXPECT_FALSE(p->Visible());
  EXPECT_FALSE(grid->EditActive());
}

// Without goTabs but with a validation event, Tab in a drop-down editor validates, the
// grid gets a posted Tab and the editor is hidden.
TEST_F(EditorControlsTest, DropDownTabWithAValidationEventPostsTab) {
  int validations = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validations; };
  grid->SetCells(1, 1, "");
  Kind(edMemoDropDown);
  Open();
  grid->MemoDropDown()->SetText("x");
  robot.PressKey(VK_TAB);
  Pump();
  EXPECT_EQ(validations, 1);
  EXPECT_FALSE(grid->MemoDropDown()->Visible());
  EXPECT_EQ(grid->Cells(1, 1), "x");
  EXPECT_EQ(grid->Col(), 2);
}

// Left in a drop-down list combo hides it and moves the grid one column left; PgDn in an
// editable combo ends the edit where it is.
TEST_F(EditorControlsTest, ComboListLeftAndEditablePageDown) {
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  At(2, 1);
  Kind(edComboList);
  Open();
  robot.PressKey(VK_LEFT);
  Pump();
  EXPECT_FALSE(grid->Combo()->Visible());
  EXPECT_EQ(grid->Col(), 1);
  Kind(edComboEdit);
  Open();
  ASSERT_TRUE(grid->Combo()->Visible());
  robot.PressKey(VK_NEXT);
  Pump();
  EXPECT_EQ(grid->Col(), 1);
  EXPECT_EQ(grid->Row(), 1);
  EXPECT_FALSE(grid->Combo()->Visible());
}

// The spin editor's arrows: 9 x 6 glyphs, a black triangle of rows 1, 3, 5 and 7 pixels
// centred on column 4, on olive.
TEST_F(EditorControlsTest, SpinArrowGlyphs) {
  for (bool up : {true, false}) {
    TBitmap b;
    b.LoadFromResourceName(nullptr, up ? "ZevSpinUp" : "ZevSpinDown");
    ASSERT_EQ(b.GetWidth(), 9);
    ASSERT_EQ(b.GetHeight(), 6);
    const int widths[4] = {1, 3, 5, 7};
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 9; ++c) {
        const int w = r >= 1 && r <= 4 ? widths[up ? r - 1 : 4 - r] : 0;
        const bool black = w > 0 && std::abs(c - 4) <= w / 2;
        EXPECT_EQ(b.Canvas()->GetPixel(c, r), black ? TColor(0) : TColor(0x008080)) << up << " " << c << "," << r;
      }
  }
  EXPECT_EQ(grid->Spin()->SpinButtonPair()->UpGlyph()->GetWidth(), 9);
}

// Typing reaches the grid's OnEditChange with the editor's text; Enter in a combo also
// raises its OnReturnKey.
TEST_F(EditorControlsTest, TypingReportsEditChangeAndComboReturnKey) {
  std::vector<std::string> changes;
  grid->OnEditChange = [&](TObject* s, int c, int r, const std::string& v) {
    EXPECT_EQ(s, grid);
    changes.push_back(v);
  };
  grid->SetCells(1, 1, "");
  Kind(edEditBtn);
  Open();
  robot.Type("ab");
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
  robot.PressKey(VK_ESCAPE);
  Pump();
  int returns = 0;
  grid->Combo()->OnReturnKey = [&](TObject* s) {
    EXPECT_EQ(s, grid->Combo());
    ++returns;
  };
  Kind(edComboEdit);
  Open();
  robot.PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(returns, 1);
  EXPECT_FALSE(grid->Combo()->Visible());
}

// No item matches but a lookup entry does: the text completes from it, the typed part
// keeps its case and the selection stays; a new text is remembered once on leaving.
TEST_F(EditorControlsTest, ComboLookupListAndHistory) {
  grid->AddComboString("Methane");
  grid->LookupItems()->Add("Propane");
  grid->Lookup = true;
  grid->LookupHistory = true;
  grid->SetCells(1, 1, "");
  Kind(edComboEdit);
  Open();
  TGridCombo* c = grid->Combo();
  c->SetItemIndex(-1);
  robot.Type("pr");
  Pump();
  EXPECT_EQ(c->Text(), "propane");
  EXPECT_EQ(c->ItemIndex(), -1);
  c->SetText("Butane");
  grid->SetFocus();
  Pump();
  EXPECT_EQ(grid->GetComboCount(), 2);
  EXPECT_EQ(grid->Cells(1, 1), "Butane");
  Open();
  grid->SetFocus();
  EXPECT_EQ(grid->GetComboCount(), 2);
}

// A form freed while a refused text edit is still open takes the grid with it: the edit
// ends with the framework's own handling, no edit-done event and no posted message.
TEST_F(EditorControlsTest, FreeingTheFormWithARefusedEditOpenEndsNoEdit) {
  Kind(edNormal);
  grid->OnCellValidate = [](TObject*, int, int, std::string&, bool& valid) { valid = false; };
  int done = 0;
  grid->OnEditingDone = [&](TObject*) { ++done; };
  robot.Type("x");
  robot.PressKey(VK_RETURN);
  Pump();
  ASSERT_TRUE(grid->EditActive());
  ASSERT_TRUE(grid->GetInplaceEditor()->Visible());
  done = 0;
  delete form;
  form = nullptr;
  grid = nullptr;
  Pump();
  EXPECT_EQ(done, 0);
}

// An edCustom cell without an edit link shows nothing and stays out of edit mode, so the
// next plain cell still edits from the keyboard.
TEST_F(EditorControlsTest, CustomKindWithoutALinkLeavesTheGridEditable) {
  grid->OnGetEditorType = [](TObject*, int c, int, TEditorType& e) { e = c == 1 ? edCustom : edNormal; };
  for (bool typed : {false, true}) {
    At(1, 1);
    if (typed) robot.Type("4");
    else Open();
    Pump();
    EXPECT_FALSE(grid->EditActive()) << typed;
    At(2, 1);
    robot.Type("5");
    Pump();
    ASSERT_TRUE(grid->EditActive()) << typed;
    ASSERT_TRUE(grid->GetInplaceEditor() && grid->GetInplaceEditor()->Visible()) << typed;
    EXPECT_EQ(grid->GetInplaceEditor()->Text(), "5") << typed;
    robot.PressKey(VK_ESCAPE);
    Pump();
    Open();
    EXPECT_TRUE(grid->GetInplaceEditor()->Visible()) << typed;
    robot.PressKey(VK_ESCAPE);
    Pump();
  }
}

// Type-ahead keeps the letters as typed and adds the item's tail; with LookupCaseSensitive
// a letter of the other case matches nothing. Both combo editors.
TEST_F(EditorControlsTest, ComboTypeAheadKeepsTheTypedCase) {
  struct Case {
    bool uni, caseSensitive;
    const char* typed;
    std::u16string text;
    int index, selLength;
  };
  const Case cases[] = {
      {false, false, "m", u"methane", 0, 6},   {false, true, "m", u"m", -1, 0},
      {false, true, "M", u"Methane", 0, 6},    {true, false, "q", u"qzzz", 1, 3},
      {true, true, "q", u"q", -1, 0},          {true, false, "ме", u"метан", 2, 3},
  };
  grid->AddComboString("Methane");
  grid->AddComboString("Ethane");
  for (const char16_t* s : {u"Азот", u"Qzzz", u"Метан"}) grid->UniCombo()->Items()->Add(s);
  grid->Lookup = true;
  for (const Case& k : cases) {
    const std::string label = std::string(k.typed) + (k.uni ? " uni" : "") + (k.caseSensitive ? " cs" : "");
    grid->LookupCaseSensitive = k.caseSensitive;
    grid->SetCells(1, 1, "");
    Kind(k.uni ? edUniComboEdit : edComboEdit);
    Open();
    TCustomComboBox* c = k.uni ? static_cast<TCustomComboBox*>(grid->UniCombo()) : grid->Combo();
    ASSERT_TRUE(c->Focused()) << label;
    c->SetItemIndex(-1);
    robot.Type(k.typed);
    Pump();
    const std::u16string shown = k.uni ? grid->UniCombo()->GetWideText() : Utf8ToUtf16(c->Text());
    EXPECT_EQ(shown, k.text) << label;
    EXPECT_EQ(c->ItemIndex(), k.index) << label;
    EXPECT_EQ(c->SelStart(), int(Utf8ToUtf16(k.typed).size())) << label;
    EXPECT_EQ(c->SelLength(), k.selLength) << label;
    robot.PressKey(VK_ESCAPE);
    Pump();
  }
}

// Pasting with Ctrl+V lands at the caret and the result obeys the number filters.
TEST_F(EditorControlsTest, EditButtonPasteLandsAtTheCaret) {
  struct Case {
    TEditorType kind;
    const char* clip;
    const char* result;
  } cases[] = {
      {edNumericEditBtn, "42", "742"},
      {edFloatEditBtn, "1,5", "71,5"},
      {edNumericEditBtn, "4x", "7"},
      {edEditBtn, "ab", "7ab"},
  };
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = ' ';
  TFormatSettingsScope comma(fs);
  for (const Case& k : cases) for (bool typed : {false, true}) {
    grid->SetCells(1, 1, typed ? "" : "7");
    Kind(k.kind);
    if (typed) {
      robot.Type("7");
      Pump();
    } else {
      Open();
      robot.PressKey(VK_END);
    }
    TGridEditBtn* e = grid->EditBtn();
    ASSERT_TRUE(e->Focused()) << k.clip;
    ASSERT_EQ(e->SelStart(), 1) << k.clip;
    SetClipboardTextUtf8(k.clip);
    robot.PressKey('V', rsCtrl);
    Pump();
    EXPECT_EQ(e->Text(), k.result) << k.clip << typed;
    robot.PressKey(VK_ESCAPE);
    Pump();
  }
}

// The spin editor: a minus only at the start (else a beep), Page Up by Increment, the time
// kind in the locale's long time form, and the step operations by name.
TEST_F(EditorControlsTest, SpinEditorMinusPageUpAndTimeForm) {
  struct Minus {
    int caret;
    const char* text;
    int beeps;
  } minus[] = {{0, "-12", 0}, {1, "12", 1}};
  Kind(edSpinEdit);
  for (const Minus& k : minus) {
    grid->SetCells(1, 1, "12");
    Open();
    TGridSpin* s = grid->Spin();
    s->SetSelStart(k.caret);
    s->SetSelLength(0);
    const int before = MessageBeepCount();
    robot.Type("-");
    EXPECT_EQ(s->Text(), k.text) << k.caret;
    EXPECT_EQ(MessageBeepCount() - before, k.beeps) << k.caret;
    robot.PressKey(VK_ESCAPE);
    Pump();
  }
  grid->SetCells(1, 1, "10");
  grid->OnGetEditorProp = [](TObject* g, int, int, TEditLink*) {
    static_cast<TDavEvadurAvuz*>(g)->Spin()->SetIncrement(5);
  };
  Open();
  robot.PressKey(VK_PRIOR);
  EXPECT_EQ(grid->Spin()->Text(), "15");
  grid->Spin()->DoInc(false);
  EXPECT_EQ(grid->Spin()->Text(), "20");
  grid->Spin()->DoDec(true);
  EXPECT_EQ(grid->Spin()->Text(), "15");
  robot.PressKey(VK_ESCAPE);
  Pump();
  grid->OnGetEditorProp = nullptr;
  grid->Spin()->SetIncrement(1);

  TFormatSettings fs = FormatSettings();
  fs.LongTimeFormat = "hh:nn:ss";
  fs.TimeSeparator = ':';
  TFormatSettingsScope longTime(fs);
  grid->SetCells(1, 1, "0:30:00");
  Kind(edTimeSpinEdit);
  Open();
  EXPECT_EQ(grid->Spin()->Text(), "00:30:00");
  grid->Spin()->SetSelStart(0);
  robot.PressKey(VK_DOWN);
  EXPECT_EQ(grid->Spin()->Text(), "23:30:00");
  robot.PressKey(VK_ESCAPE);
  Pump();
}

// A refused Enter keeps the unicode editors open: the edit-with-button has written its
// text into the cell before validating and keeps it there; the plain edit shows the cell.
TEST_F(EditorControlsTest, RefusedEnterInTheUnicodeEditors) {
  grid->OnCellValidateWide = [](TObject*, int, int, std::u16string&, bool& valid) { valid = false; };
  struct Case {
    TEditorType kind;
    std::u16string shown;
  } cases[] = {{edUniEditBtn, u"Водород"}, {edUniEdit, u"Азот"}};
  for (const Case& k : cases) {
    grid->SetWideCells(1, 1, u"Азот");
    Kind(k.kind);
    Open();
    TCustomUNIEdit* e = k.kind == edUniEdit ? static_cast<TCustomUNIEdit*>(grid->UniEdit())
                                             : static_cast<TCustomUNIEdit*>(grid->UniEditBtn());
    ASSERT_TRUE(e->Focused()) << k.kind;
    e->SetWideText(u"Водород");
    robot.PressKey(VK_RETURN);
    Pump();
    EXPECT_TRUE(e->Visible()) << k.kind;
    EXPECT_TRUE(grid->EditActive()) << k.kind;
    EXPECT_EQ(e->GetWideText(), k.shown) << k.kind;
    EXPECT_EQ(grid->GetWideCells(1, 1), k.shown) << k.kind;
    grid->OnCellValidateWide = nullptr;
    robot.PressKey(VK_ESCAPE);
    Pump();
    grid->OnCellValidateWide = [](TObject*, int, int, std::u16string&, bool& valid) { valid = false; };
  }
}

// Esc in the button editor gives the cell back the text it had when editing began.
TEST_F(EditorControlsTest, EscInTheButtonEditorRestoresTheCell) {
  grid->OnEllipsClick = [](TObject*, int c, int r, std::string& s) {
    s = "picked " + std::to_string(c) + "," + std::to_string(r);
  };
  grid->SetCells(2, 3, "Go");
  At(2, 3);
  Kind(edButton);
  Open();
  ASSERT_TRUE(grid->ButtonEditor()->Focused());
  robot.PressKey(VK_SPACE);
  Pump();
  EXPECT_EQ(grid->Cells(2, 3), "picked 2,3");
  robot.PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(grid->Cells(2, 3), "Go");
  EXPECT_FALSE(grid->ButtonEditor()->Visible());
  EXPECT_FALSE(grid->EditActive());
}

// Up in a closed colour picker editor ends the edit without validating and moves the grid
// up; Home ends the edit too.
TEST_F(EditorControlsTest, ClosedColourPickerEndsTheEditOnUpAndHome) {
  int validations = 0;
  grid->OnCellValidate = [&](TObject*, int, int, std::string&, bool&) { ++validations; };
  Kind(edColorPickerDropDown);
  At(2, 3);
  Open();
  TGridColorDropDown* d = grid->ColorDropDown();
  ASSERT_TRUE(d->Focused());
  ASSERT_FALSE(d->DroppedDown());
  robot.PressKey(VK_UP);
  Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->Col(), 2);
  EXPECT_EQ(validations, 0);
  Open();
  ASSERT_TRUE(d->Focused());
  robot.PressKey(VK_HOME);
  Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_FALSE(d->Visible());
  EXPECT_EQ(grid->Row(), 2);
}

// Esc in the drop-down list combo over a text that is not an item leaves the cell as it
// was: cancelling changes no data.
TEST_F(EditorControlsTest, EscInTheComboListKeepsATextOutsideTheList) {
  grid->AddComboString("CH4");
  grid->AddComboString("C2H6");
  grid->SetCells(1, 1, "C4H10");
  Kind(edComboList);
  Open();
  ASSERT_TRUE(grid->Combo()->Focused());
  robot.PressKey(VK_ESCAPE);
  Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 1), "C4H10");
}

// A drop-down list combo with no items, opened by a typed key: the key finds no item and
// is refused, and ending the edit by Enter, Esc, Tab or a click elsewhere keeps the cell's
// text; after an edit of another cell with an item, the cell is not given that item.
TEST_F(EditorControlsTest, TypedKeyOnAnEmptyComboListKeepsTheCellText) {
  grid->SetOptions(grid->Options() + goTabs);
  Kind(edComboList);
  enum End { enter, esc, tab, click };
  for (End end : {enter, esc, tab, click}) {
    SCOPED_TRACE(end);
    grid->ClearComboString();
    grid->SetCells(1, 1, "C4H10");
    At(1, 1);
    robot.Type("m");
    Pump();
    ASSERT_TRUE(grid->EditActive());
    ASSERT_TRUE(grid->Combo()->Visible());
    EXPECT_EQ(grid->Combo()->ItemIndex(), -1);
    if (end == enter) robot.PressKey(VK_RETURN);
    else if (end == esc) robot.PressKey(VK_ESCAPE);
    else if (end == tab) robot.PressKey(VK_TAB);
    else {
      const TRect c = grid->CellRect(2, 3);
      robot.Click(grid->Handle(), c.Left + 10 + 5 * end, c.Top + 5);
    }
    Pump();
    grid->HideInplaceEdit();
    EXPECT_EQ(grid->Cells(1, 1), "C4H10");
    // An item chosen in another cell is not carried into this one by the next edit.
    grid->AddComboString("CH4");
    At(2, 2);
    Open();
    robot.PressKey(VK_RETURN);
    Pump();
    grid->HideInplaceEdit();
    ASSERT_EQ(grid->Cells(2, 2), "CH4");
    grid->ClearComboString();
    At(1, 1);
    Open();
    EXPECT_EQ(grid->Combo()->Text(), "");
    robot.PressKey(VK_RETURN);
    Pump();
    grid->HideInplaceEdit();
    EXPECT_EQ(grid->Cells(1, 1), "C4H10");
  }
  // The unicode list combo the same.
  Kind(edUniComboList);
  grid->SetWideCells(1, 1, u"Азот");
  At(1, 1);
  robot.Type("m");
  Pump();
  ASSERT_TRUE(grid->EditActive());
  robot.PressKey(VK_RETURN);
  Pump();
  grid->HideInplaceEdit();
  EXPECT_EQ(grid->GetWideCells(1, 1), u"Азот");
}

// MoveScrollOnly is the grid's own key handling: Down on the grid scrolls one row and keeps
// the current cell, while Down in the open text editor ends the edit with its text and
// moves to the next row as without the setting.
TEST_F(EditorControlsTest, MoveScrollOnlyScrollsTheGridButNotFromTheTextEditor) {
  grid->SetRowCount(40);
  grid->Navigation()->MoveScrollOnly = true;
  Kind(edNormal);
  At(1, 2);
  robot.PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(grid->TopRow(), 2);
  EXPECT_EQ(grid->Row(), 2);
  robot.Type("7");
  robot.PressKey(VK_DOWN);
  Pump();
  EXPECT_FALSE(grid->EditActive());
  EXPECT_EQ(grid->Cells(1, 2), "7");
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(grid->TopRow(), 2);
}

}  // namespace
