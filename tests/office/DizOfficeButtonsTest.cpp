// The office check box, radio button, group box, radio and check groups and office image:
// state machines, mouse and keyboard through the robot, theme states, layout values, and
// snapshots in the themed and the classic look.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/DizThemeBinding.h"
#include "foundation/DizUtil.h"
#include "office/DizGroupBox.h"
#include "office/DizOfficeButtons.h"
#include "office/DizOfficeImage.h"
#include "platform/backend/Headless.h"
#include "platform/backend/Robot.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/UxTheme.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "tests/support/TempFolder.h"

namespace {

// Kept at namespace scope because the recorder below is installed as a plain function pointer and
// has no object to store into. A test clears the list just before the repaint it wants to look at.
std::vector<std::pair<int, int>> gThemeDraws;  // (part, state)

// Notes the part and state, then passes the same arguments on, so the control still gets its
// drawing and the real result code. It takes effect only once it is put in the export table and
// the theme binding is reloaded.
HRESULT RecordingDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  gThemeDraws.emplace_back(part, state);
  return DrawThemeBackground(theme, dc, part, state, rect, clip);
}

class OfficeButtonsTest : public ::testing::Test {
protected:
  // The members are built before this body runs, so the headless scope already exists when the
  // form is created and shown. The link launcher is replaced by one that stores the last argument
  // and reports success, so a followed link is recorded instead of being opened.
  OfficeButtonsTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(100, 100, 420, 320);
    form->Show();
    SetLinkLauncher([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
  }
  // The launcher captures this fixture and must be removed before the fixture dies. The standard
  // theme exports go back for tests that replaced them, and the binding is reloaded after that,
  // since it would otherwise keep the replaced entry. The application restarts while the headless
  // scope member is still alive.
  ~OfficeButtonsTest() override {
    SetLinkLauncher(nullptr);
    SetLibraryExports("uxtheme.dll", StandardThemeLibraryExports());
    ReloadXPThemeBinding();
    Application->Restart();
  }
  // The form is both owner and parent. The box is 160 by 20 at left 20, numbers the edge tests
  // rely on; a second box on the same form needs another top so that the two do not overlap.
  TDizOfficeCheckBox* NewCheckBox(const std::string& caption, int top = 20) {
    auto* box = new TDizOfficeCheckBox(form);
    box->SetParent(form);
    box->SetBounds(20, top, 160, 20);
    box->SetTabStop(true);
    box->SetCaption(caption);
    return box;
  }
  // The owner is the form whatever the parent is. The parent and the group index together decide
  // which buttons exclude each other, so both are parameters.
  TDizOfficeRadioButton* NewRadio(TWinControl* parent, int top, uint8_t group = 0) {
    auto* radio = new TDizOfficeRadioButton(form);
    radio->SetParent(parent);
    radio->SetBounds(10, top, 120, 20);
    radio->SetGroupIndex(group);
    radio->SetCaption("radio");
    return radio;
  }
  // Robot input at a point of a control, given in the control's client coordinates.
  TPoint OnForm(TControl* c, int x, int y) { return form->ScreenToClient(c->ClientToScreen(TPoint{x, y})); }
  // The robot is given the form's window and form coordinates, so the point is first converted by
  // way of the screen. That makes the same call work for a control nested in a panel or a group.
  void Click(TControl* c, int x, int y) {
    const TPoint p = OnForm(c, x, y);
    robot.Click(form->Handle(), p.X, p.Y);
  }
  void Down(TControl* c, int x, int y) {
    const TPoint p = OnForm(c, x, y);
    robot.MouseDown(form->Handle(), p.X, p.Y);
  }
  // Takes its own point instead of reusing that of the press, so a test can press inside a control
  // and release outside it.
  void Up(TControl* c, int x, int y) {
    const TPoint p = OnForm(c, x, y);
    robot.MouseUp(form->Handle(), p.X, p.Y);
  }
  // Measures the font on the screen device context, so that layout tests can derive their expected
  // values from the font really in use. The previous font is selected back before the context is
  // released.
  static int FontHeight(TFont* font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->GetHandle());
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return tm.tmHeight;
  }

  // Declared first so that it is constructed before the other members and destroyed after them.
  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
  std::vector<std::string> opened;
};

TEST_F(OfficeButtonsTest, ACheckBoxStartsWithItsDefaults) {
  TDizOfficeCheckBox box(nullptr);
  EXPECT_EQ(box.Width(), 120);
  EXPECT_EQ(box.Height(), 20);
  EXPECT_EQ(box.URLColor(), clBlue);
  EXPECT_EQ(box.ShadowColor(), clGray);
  EXPECT_EQ(box.DisabledFontColor(), clGray);
  EXPECT_EQ(box.ShadowOffset(), 1);
  EXPECT_TRUE(box.ShowFocus());
  EXPECT_EQ(box.State(), cbUnchecked);
  EXPECT_EQ(box.GetVersionNr(), 0x01020400u);
  EXPECT_EQ(box.GetVersion(), "1.2.4.0");
  // Setting the version is accepted but has no effect; the text read back stays the same.
  box.SetVersion("9.9.9.9");
  EXPECT_EQ(box.GetVersion(), "1.2.4.0");
  TDizOfficeRadioButton radio(nullptr);
  EXPECT_EQ(radio.Width(), 135);
  EXPECT_EQ(radio.Height(), 20);
}

TEST_F(OfficeButtonsTest, StateChangesRaiseNoEventAndToggleFollowsItsRules) {
  TDizOfficeCheckBox* box = NewCheckBox("box");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // Grayed does not count as checked, so the first toggle leads to checked and the second to
  // unchecked.
  box->SetState(cbGrayed);
  EXPECT_FALSE(box->GetChecked());
  box->Toggle();
  EXPECT_EQ(box->State(), cbChecked);
  box->Toggle();
  EXPECT_EQ(box->State(), cbUnchecked);
  box->SetChecked(true);
  // Repeats the value already set; neither this call nor the real changes above may raise OnClick.
  box->SetChecked(true);
  EXPECT_EQ(clicks, 0);
  box->SetReadOnly(true);
  // The box is checked at this point, and read-only makes Toggle leave it so.
  box->Toggle();
  EXPECT_TRUE(box->GetChecked());
}

TEST_F(OfficeButtonsTest, TheFirstClickFocusesAndTogglesAndTheReleaseEdgeCounts) {
  TDizOfficeCheckBox* box = NewCheckBox("box");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  Click(box, 30, 10);
  EXPECT_TRUE(box->Focused());
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(clicks, 1);

  // A release exactly on the right edge still toggles; one beyond it does not.
  for (auto [x, toggles] : {std::pair{box->Width(), true}, std::pair{box->Width() + 5, false}}) {
    SCOPED_TRACE(x);
    // Read anew in each pass because the first pass flips the state. The box is 160 wide: a
    // release at x = 160 still toggles, one at 165 does not, although both presses were inside.
    const bool before = box->GetChecked();
    Down(box, 30, 10);
    Up(box, x, 10);
    EXPECT_EQ(box->GetChecked() != before, toggles);
  }

  // Read-only: the click is raised, the state stays.
  box->SetReadOnly(true);
  const bool before = box->GetChecked();
  // The edge cases above may have raised OnClick too, so the count is compared with its value here
  // and not with a fixed number.
  const int clicksBefore = clicks;
  Click(box, 30, 10);
  EXPECT_EQ(box->GetChecked(), before);
  EXPECT_EQ(clicks, clicksBefore + 1);
}

TEST_F(OfficeButtonsTest, KeysToggleAndMoveTheFocus) {
  TDizOfficeCheckBox* box = NewCheckBox("&Fix");
  TDizOfficeCheckBox* next = NewCheckBox("next", 60);
  int clicks = 0, keyUps = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->OnKeyUp = [&](TObject*, WORD&, TShiftState) { ++keyUps; };
  box->SetFocus();
  robot.PressKey(VK_SPACE);
  EXPECT_TRUE(box->GetChecked());
  EXPECT_EQ(clicks, 1);
  // The space key is used up by the box: it toggles and raises OnClick once, and OnKeyUp is not
  // raised for it.
  EXPECT_EQ(keyUps, 0);

  // The accelerator toggles and raises OnClick directly.
  next->SetFocus();
  // The message is sent straight to the box while the other box has the focus. A lower-case f
  // matches the caption's &F, and the result 1 means handled; the box also takes the focus. A
  // letter that is not the accelerator gives 0.
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'f', 0), 1);
  EXPECT_FALSE(box->GetChecked());
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(box->Focused());
  EXPECT_EQ(box->Perform(CM_DIALOGCHAR, 'x', 0), 0);

  // Enter moves on like Tab.
  box->SetReturnIsTab(true);
  robot.PressKey(VK_RETURN);
  // Lets pending messages run before the focus is checked.
  scope.Backend().Pump();
  EXPECT_TRUE(next->Focused());
}

// Dropped on a form in the designer, a check box or radio button shows its class name; made at
// run time, or read from a stored form, it keeps the empty caption.
TEST_F(OfficeButtonsTest, DesignTimeDropsShowTheClassName) {
  auto* design = new TForm(form);
  // The caption is chosen during construction, so the flag has to be set before the controls are
  // created.
  design->SetDesigning(true);
  EXPECT_EQ((new TDizOfficeCheckBox(design))->Caption(), "TDizOfficeCheckBox");
  EXPECT_EQ((new TDizOfficeRadioButton(design))->Caption(), "TDizOfficeRadioButton");
  // The form is still in design mode here, so this shows that loading wins over designing and
  // leaves the caption empty.
  design->SetLoading(true);
  EXPECT_EQ((new TDizOfficeCheckBox(design))->Caption(), "");
  EXPECT_EQ((new TDizOfficeCheckBox(form))->Caption(), "");
  EXPECT_EQ((new TDizOfficeRadioButton(form))->Caption(), "");
}

TEST_F(OfficeButtonsTest, ACaptionCanBeGivenBeforeTheWindowExists) {
  // With no owner and no parent, neither writing nor reading the caption may create a window; the
  // box has to hold the text itself.
  TDizOfficeCheckBox box(nullptr);
  box.SetCaption("Весовые проценты");
  EXPECT_EQ(box.Caption(), "Весовые проценты");
  EXPECT_FALSE(box.HandleAllocated());
}

TEST_F(OfficeButtonsTest, AnchorsOpenThroughTheAllowListOrGoToTheApplication) {
  // The two targets take different ways: the http address goes to the link launcher, the plain
  // word to OnAnchorClick.
  TDizOfficeCheckBox* box = NewCheckBox("<a href=\"http://example.org\">web</a> <a href=\"note\">note</a>");
  std::vector<std::string> clicked;
  box->OnAnchorClick = [&](TObject*, const std::string& a) { clicked.push_back(a); };
  // The press that focuses the box follows nothing.
  Click(box, 20, 10);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(clicked.empty());
  // The box has the focus now, so the same click follows the link.
  Click(box, 20, 10);
  EXPECT_EQ(opened, std::vector<std::string>{"http://example.org"});
  // Find the second anchor by scanning the caption line.
  for (int x = 30; x < 150 && clicked.empty(); x += 2)
    if (box->IsAnchor(x, 10) == "note") Click(box, x, 10);
  // Exactly one entry: the http link never reached this handler, and the scan stops after the
  // first click that did.
  EXPECT_EQ(clicked, std::vector<std::string>{"note"});
}

TEST_F(OfficeButtonsTest, ThemedGlyphsUseTheStateTable) {
  // Only the drawing entry is swapped in a copy of the standard exports. The binding must be
  // reloaded afterwards, or the controls would go on calling the entry bound before.
  TLibraryExports exports = StandardThemeLibraryExports();
  exports["DrawThemeBackground"] = LibraryProc(&RecordingDrawThemeBackground);
  SetLibraryExports("uxtheme.dll", exports);
  ReloadXPThemeBinding();
  TDizOfficeCheckBox* box = NewCheckBox("themed");
  box->SetThemed(true);
  // The expected theme state of one check state under four conditions. Unchecked and checked use
  // the same number for hot as for down (3 and 7), while grayed tells them apart (10 and 11).
  struct Row {
    TCheckBoxState state;
    int disabled, down, hot, normal;
  };
  for (Row row : {Row{cbUnchecked, 4, 3, 3, 1}, Row{cbChecked, 8, 7, 7, 5}, Row{cbGrayed, 12, 11, 10, 9}}) {
    SCOPED_TRACE(row.state);
    box->SetState(row.state);
    // Sets the three conditions, empties the record, repaints and returns the state of the last
    // theme draw, or -1 if there was none. Hot is set through the mouse enter and leave messages,
    // so no pointer has to move.
    auto stateFor = [&](bool enabled, bool down, bool hot) {
      box->SetEnabled(enabled);
      box->SetDown(down);
      box->Perform(hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
      gThemeDraws.clear();
      box->Repaint();
      scope.Backend().Pump();
      return gThemeDraws.empty() ? -1 : gThemeDraws.back().second;
    };
    EXPECT_EQ(stateFor(false, false, false), row.disabled);
    EXPECT_EQ(stateFor(true, true, false), row.down);
    EXPECT_EQ(stateFor(true, false, true), row.hot);
    EXPECT_EQ(stateFor(true, false, false), row.normal);
    EXPECT_EQ(gThemeDraws.back().first, 3);
  }
  // Without themes the bitmaps are drawn.
  SetThemeActive(false);
  gThemeDraws.clear();
  box->Repaint();
  EXPECT_TRUE(gThemeDraws.empty());
  // The theme switch is not reset by the fixture's destructor, so the test turns it on again
  // itself.
  SetThemeActive(true);
}

TEST_F(OfficeButtonsTest, RadioButtonsExcludeEachOtherWithinTheirParentAndIndex) {
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  panel->SetBounds(200, 10, 180, 120);
  TDizOfficeRadioButton* a = NewRadio(panel, 10);
  TDizOfficeRadioButton* b = NewRadio(panel, 35);
  // Same panel but group index 1; the next button has index 0 but sits on the form. Checking the
  // first two must leave both of these alone.
  TDizOfficeRadioButton* other = NewRadio(panel, 60, 1);
  TDizOfficeRadioButton* elsewhere = NewRadio(form, 200);
  other->SetChecked(true);
  elsewhere->SetChecked(true);
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(other->Checked());
  EXPECT_TRUE(elsewhere->Checked());
  // The tab stop follows the checked button, so it has moved from the first button to the second.
  EXPECT_TRUE(b->TabStop());
  EXPECT_FALSE(a->TabStop());
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  // Unchecking by code raises no event and does not hand the check to another button, so the group
  // may end up with nothing selected.
  b->SetChecked(false);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(a->Checked());
}

TEST_F(OfficeButtonsTest, EveryRadioClickRaisesOneOnClick) {
  TDizOfficeRadioButton* a = NewRadio(form, 10);
  TDizOfficeRadioButton* b = NewRadio(form, 40);
  int clicksA = 0, clicksB = 0;
  a->OnClick = [&](TObject*) { ++clicksA; };
  b->OnClick = [&](TObject*) { ++clicksB; };
  Click(a, 30, 10);  // unfocused, unchecked
  EXPECT_TRUE(a->Checked());
  EXPECT_EQ(clicksA, 1);
  Click(a, 30, 10);  // focused, checked
  // A click on a button that is already checked still raises OnClick.
  EXPECT_EQ(clicksA, 2);
  // Focused but unchecked: one event, not two.
  b->SetFocus();
  EXPECT_EQ(clicksB, 1);  // focusing selects
  // Puts the button into the rare state of having the focus without being checked. The counter is
  // reset afterwards so that only the click below is counted.
  b->SetChecked(false);
  a->SetChecked(true);
  clicksB = 0;
  Click(b, 30, 10);
  EXPECT_TRUE(b->Checked());
  EXPECT_EQ(clicksB, 1);
  // A release outside still clicks.
  Down(b, 30, 10);
  // The button is 120 wide and the release is at 330, far outside, yet it counts as a click. The
  // check box differs here: it does not toggle on a release beyond its edge.
  Up(b, 330, 10);
  EXPECT_EQ(clicksB, 2);
}

TEST_F(OfficeButtonsTest, GroupItemsAreLaidOutInColumns) {
  auto* group = new TDizOfficeRadioGroup(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 310, 100);
  group->SetCaption("Group");
  group->SetColumns(3);
  for (int i = 0; i < 7; ++i) group->Items()->Add("item " + std::to_string(i));
  const int th = FontHeight(group->Font());
  // Seven items in three columns need three rows, and a column is (310 - 10) / 3 = 100 wide. With
  // a text height of 13, 82 pixels are free, so an item is 27 high; the remainder 1 halves to 0,
  // and the first item starts at 14.
  const int rows = 3, w = 100, free = 100 - th - 5, h = free / rows, top = th + 1 + (free % rows) / 2;
  // Items fill one column before the next: item 4 is in column 4 / 3 = 1 and row 4 % 3 = 1. Its
  // left is 8 + 100 = 108, and at text height 13 it runs from 27 + 14 = 41 to 68.
  TDizGroupButton* item4 = group->ItemAt(4);
  EXPECT_EQ(item4->BoundsRect(), (TRect{108, h + top, 108 + w, 2 * h + top}));
  if (th == 13) { EXPECT_EQ(item4->BoundsRect(), (TRect{108, 41, 208, 68})); }
  group->SetCaption("");
  group->ArrangeButtons();
  // With no caption the items move up by half the text height: from 14 to 8 when the height is 13.
  EXPECT_EQ(group->ItemAt(0)->Top(), top - th / 2);
  // The column count is limited to 16.
  group->SetColumns(40);
  EXPECT_EQ(group->Columns(), 16);
}

TEST_F(OfficeButtonsTest, RadioGroupIndexIsClampedAndClicksSelect) {
  auto* group = new TDizOfficeRadioGroup(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 200, 100);
  for (const char* s : {"a", "b", "c"}) group->Items()->Add(s);
  int clicks = 0;
  group->OnClick = [&](TObject*) { ++clicks; };
  // Beyond the end, the index is clamped to the last of the three items. Selecting by code raises
  // OnClick here, unlike setting the state of a single check box.
  group->SetItemIndex(10);
  EXPECT_EQ(group->ItemIndex(), 2);
  EXPECT_TRUE(group->ItemAt(2)->Checked());
  EXPECT_EQ(clicks, 1);
  // Any negative index becomes -1, which clears the selection and raises no event.
  group->SetItemIndex(-5);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_FALSE(group->ItemAt(2)->Checked());
  EXPECT_EQ(clicks, 1);
  Click(group->ItemAt(0), 30, 5);
  EXPECT_EQ(group->ItemIndex(), 0);
  EXPECT_EQ(clicks, 2);
}

TEST_F(OfficeButtonsTest, CheckGroupValueFollowsItsItems) {
  auto* group = new TDizOfficeCheckGroup(form);
  group->SetParent(form);
  group->SetBounds(10, 10, 200, 100);
  for (const char* s : {"a", "b", "c"}) group->Items()->Add(s);
  std::vector<uint32_t> seen;
  // Reads the value inside the handler to show that the group is already up to date when OnClick
  // is raised.
  group->OnClick = [&](TObject*) { seen.push_back(group->GetValue()); };
  Click(group->ItemAt(0), 30, 5);
  Click(group->ItemAt(2), 30, 5);
  // Item i is bit i of the value: items 0 and 2 give 1 + 4 = 5.
  EXPECT_EQ(group->GetValue(), 5u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 5}));  // the handler reads the new value
  // Bit 1 alone, so only the middle item stays checked. Setting the value by code adds no entry to
  // the list of events.
  group->SetValue(2);
  EXPECT_FALSE(group->GetChecked(0));
  EXPECT_TRUE(group->GetChecked(1));
  EXPECT_EQ(seen.size(), 2u);
  // A try block is used because the message text matters too. With three items, 3 is the first
  // index out of range.
  try {
    group->GetChecked(3);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid checkbox index");
  }
  EXPECT_THROW(group->GetReadOnly(-1), Exception);
  // Writing to an index out of range is silently dropped, whereas reading one throws.
  group->SetChecked(7, true);  // ignored
  group->SetReadOnly(1, true);
  EXPECT_TRUE(group->GetReadOnly(1));
}

TEST_F(OfficeButtonsTest, GroupBoxGeometry) {
  auto* box = new TDizGroupBox(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 200, 120);
  struct Case {
    DizGroupBox::TBorderStyle style;
    bool ctl3d;
    int width;
  };
  // No border still counts as 1 pixel. The single and double styles count 1 and 2, and Ctl3D
  // doubles them to 2 and 4.
  for (Case c : {Case{DizGroupBox::bsNone, false, 1}, Case{DizGroupBox::bsSingle, false, 1},
                 Case{DizGroupBox::bsSingle, true, 2}, Case{DizGroupBox::bsDouble, false, 2},
                 Case{DizGroupBox::bsDouble, true, 4}}) {
    box->SetBorderStyle(c.style);
    box->SetCtl3D(c.ctl3d);
    EXPECT_EQ(box->GetBorderWidth(), c.width);
  }
  box->SetBorderStyle(DizGroupBox::bsSingle);
  box->SetCtl3D(false);
  // No caption at the top: the frame moves down by half the caption height (1 pixel).
  EXPECT_EQ(box->GetBorderRect().Top, 1);
  box->SetCaptionPosition(DizGroupBox::cpBottomLeft);
  // With the caption position at the bottom and no caption, the frame reaches the full height of
  // the box; the one-pixel shift is seen only at the top.
  EXPECT_EQ(box->GetBorderRect().Bottom, 120);
  box->SetCaptionPosition(DizGroupBox::cpTopLeft);
  box->SetCaption("Caption");
  const TRect cr = box->GetCaptionRect();
  EXPECT_EQ(cr.Left, 8);
  EXPECT_EQ(cr.Top, 0);
  TRect area{0, 0, 200, 120};
  box->AdjustClientRect(area);
  const int h = cr.Bottom - cr.Top;
  // The client area is 2 pixels in from the left, right and bottom: 200 - 2 = 198 and 120 - 2 =
  // 118. At the top it starts one pixel below the caption, whose height is taken from its
  // rectangle so that the font does not matter.
  EXPECT_EQ(area, (TRect{2, h + 1, 198, 118}));
}

// A caption far wider than the box (wider than any picture can be) paints as far as the box
// goes: its start as a short caption's, the frame around the box as before.
TEST_F(OfficeButtonsTest, GroupBoxCaptionWiderThanTheBoxIsCutAtTheBox) {
  auto* box = new TDizGroupBox(form);
  box->SetParent(form);
  box->SetBounds(10, 10, 200, 120);
  box->SetBorderStyle(DizGroupBox::bsSingle);
  box->SetCtl3D(false);
  box->SetCaption("Группа W");
  HWND h = box->Handle();
  const int captionHeight = box->GetCaptionRect().Bottom;
  // A strip 40 pixels wide from the left edge, as high as the caption. Both captions begin with
  // the same letters, so the strip must look the same for each.
  std::vector<COLORREF> shortCaption;
  for (int y = 0; y < captionHeight; ++y)
    for (int x = 0; x < 40; ++x) shortCaption.push_back(WindowPixel(h, x, y));
  // The outermost columns of the 200 pixel wide box, at half its height, where the frame's sides
  // run.
  const COLORREF left = WindowPixel(h, 0, 60), right = WindowPixel(h, 199, 60);
  box->SetCaption("Группа " + std::string(12000, 'W'));
  EXPECT_NO_THROW(box->Repaint());
  // Makes sure the caption really passes the 16-bit limit; otherwise the test would prove nothing.
  EXPECT_GT(box->GetCaptionRect().Right, 65535);
  std::vector<COLORREF> longCaption;
  for (int y = 0; y < captionHeight; ++y)
    for (int x = 0; x < 40; ++x) longCaption.push_back(WindowPixel(h, x, y));
  EXPECT_EQ(longCaption, shortCaption);
  EXPECT_EQ(WindowPixel(h, 0, 60), left);
  EXPECT_EQ(WindowPixel(h, 199, 60), right);
}

TEST_F(OfficeButtonsTest, OfficeImageCentresItsPicture) {
  TBitmap bitmap;
  bitmap.SetSize(32, 32);
  bitmap.Canvas()->Brush()->SetColor(clRed);
  bitmap.Canvas()->FillRect(TRect{0, 0, 32, 32});
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  // Rows 0 and 1 are blue and the rest red, so the colour at the top edge of the image tells how
  // far the picture has been shifted.
  bitmap.Canvas()->FillRect(TRect{0, 0, 32, 2});
  // A bitmap's bottom-left colour is its transparent colour.
  bitmap.Canvas()->SetPixel(0, 31, clLime);
  auto* image = new TDizOfficeImage(form);
  image->SetParent(form);
  image->SetBounds(40, 40, 32, 28);
  EXPECT_EQ(image->GetVersion(), "1.0.2.0");
  // Without a picture: a dotted blue frame.
  EXPECT_EQ(WindowPixel(form->Handle(), 40, 40), COLORREF(0xFF0000));
  image->Picture()->Assign(&bitmap);
  // The picture is 32 high and the image 28, so centring gives (28 - 32) / 2 = -2 and hides the
  // two blue rows.
  EXPECT_EQ(WindowPixel(form->Handle(), 45, 40), COLORREF(0x0000FF));  // row 2 of the picture: centred at y = -2
  image->SetCenter(false);
  // Without centring, row 0 is at the top again, and it is blue.
  EXPECT_EQ(WindowPixel(form->Handle(), 45, 40), COLORREF(0xFF0000));
}

TEST_F(OfficeButtonsTest, TheShowcaseLooksRightThemedAndClassic) {
  // The reader creates the components from the class names in the text, so these classes must be
  // registered before it runs.
  RegisterClasses({TDizOfficeCheckBox::StaticClass(), TDizOfficeRadioGroup::StaticClass(),
                   TDizOfficeCheckGroup::StaticClass()});
  // ItemIndex stands before Items.Strings, so the index is read while the group has no items yet.
  // It must survive until they arrive and not be clamped away; the checks on item 1 below depend
  // on that.
  const std::string text =
      "object Showcase: TForm\n"
      "  Left = 50\n  Top = 50\n  Width = 420\n  Height = 300\n  Color = clWhite\n"
      "  object DizOfficeCheckBox1: TDizOfficeCheckBox\n"
      "    Left = 124\n    Top = 28\n    Width = 120\n    Height = 20\n"
      "    Caption = 'Объемные проценты'\n    TabStop = True\n  end\n"
      "  object Radio1: TDizOfficeRadioGroup\n"
      "    Left = 8\n    Top = 60\n    Width = 190\n    Height = 100\n    Caption = 'Режим'\n"
      "    ItemIndex = 1\n    Items.Strings = (\n      'Весовые'\n      '<b>Объемные</b>'\n      'Мольные')\n  end\n"
      "  object Radio2: TDizOfficeRadioGroup\n"
      "    Left = 208\n    Top = 60\n    Width = 190\n    Height = 100\n    Caption = 'Две колонки'\n"
      "    Columns = 2\n    Items.Strings = (\n      'a'\n      'b'\n      'c'\n      'd')\n  end\n"
      "  object Check1: TDizOfficeCheckGroup\n"
      "    Left = 8\n    Top = 170\n    Width = 390\n    Height = 80\n    Caption = 'Газы'\n"
      "    Columns = 3\n    Items.Strings = (\n      'CH<sub>4</sub>'\n      'N<sub>2</sub>'\n"
      "      'CO<sub>2</sub>'\n      '<font color=\"clRed\">H<sub>2</sub>S</font>')\n  end\n"
      "end\n";
  const std::filesystem::path dir = TestTempFolder() / "lorm-office";
  std::filesystem::create_directories(dir);
  for (bool themed : {true, false}) {
    SCOPED_TRACE(themed);
    // The look is switched and the binding reloaded before the form is built, so the whole form is
    // created under the look being tested.
    SetThemeActive(themed);
    ReloadXPThemeBinding();
    auto* showcase = new TForm(form);
    ReadComponentFromText(text, showcase);
    auto* box = dynamic_cast<TDizOfficeCheckBox*>(showcase->FindComponent("DizOfficeCheckBox1"));
    auto* radio = dynamic_cast<TDizOfficeRadioGroup*>(showcase->FindComponent("Radio1"));
    auto* check = dynamic_cast<TDizOfficeCheckGroup*>(showcase->FindComponent("Check1"));
    // A missing name or a wrong class gives a null pointer, and the test stops here before using
    // it.
    ASSERT_TRUE(box && radio && check);
    box->SetThemed(themed);
    showcase->Show();
    EXPECT_EQ(radio->ItemIndex(), 1);
    EXPECT_TRUE(radio->ItemAt(1)->Checked());
    check->SetChecked(0, true);
    Click(box, 40, 10);
    EXPECT_TRUE(box->GetChecked());
    // Saved after the clicks, so the picture shows a checked box and a checked first gas. Only the
    // saving is checked; the picture is not compared with another one.
    EXPECT_TRUE(SaveWindowPng(showcase->Handle(),
                              (dir / (themed ? "showcase-themed.png" : "showcase-classic.png")).string()));
    // The next pass reads the same text into a new form, so this one is removed first.
    delete showcase;
  }
  // The last pass leaves the themes off, and the fixture does not turn them on again.
  SetThemeActive(true);
}

}  // namespace
