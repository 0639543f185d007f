// Wide string lists (text forms, names and values, comparison, copying, the stored
// "WideStrings" value) and the unicode edit, memo, edit-with-button and combo box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/ZevEditBtn.h"
#include "grid/ZevUni.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/UxTheme.h"
#include "platform/backend/Robot.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBoxes.h"

namespace {

// A list kept in a vector; it also counts the update-state changes.
class TVectorWideStrings : public TWideStrings {
public:
  std::u16string Get(int Index) const override { return FItems.at(static_cast<size_t>(Index)).first; }
  int GetCount() const override { return static_cast<int>(FItems.size()); }
  TObject* GetObject(int Index) const override { return FItems.at(static_cast<size_t>(Index)).second; }
  void PutObject(int Index, TObject* O) override { FItems.at(static_cast<size_t>(Index)).second = O; }
  void Clear() override { FItems.clear(); }
  void Delete(int Index) override { FItems.erase(FItems.begin() + Index); }
  void Insert(int Index, const std::u16string& S) override { FItems.insert(FItems.begin() + Index, {S, nullptr}); }
  void SetUpdateState(bool Updating) override { States.push_back(Updating); }
  std::vector<bool> States;

private:
  std::vector<std::pair<std::u16string, TObject*>> FItems;
};

std::vector<std::u16string> Items(const TWideStrings& L) {
  std::vector<std::u16string> r;
  for (int i = 0; i < L.Count(); ++i) r.push_back(L.Get(i));
  return r;
}

// An 8-bit test message for the failure output.
std::string U8(const std::u16string& S) { return Utf16ToUtf8(S); }

}  // namespace

TEST(WideStrings, CommaTextOut) {
  struct {
    std::vector<std::u16string> Items;
    std::u16string Text;
  } cases[] = {
      {{u""}, u"\"\""},
      {{}, u""},
      {{u"a b", u"c\"d"}, u"\"a b\",\"c\"\"d\""},
      {{u"x", u"", u"y"}, u"x,,y"},
      {{u"п,р", u"и"}, u"\"п,р\",и"},
  };
  for (const auto& c : cases) {
    TVectorWideStrings l;
    for (const auto& s : c.Items) l.Add(s);
    EXPECT_EQ(l.GetCommaText(), c.Text) << U8(c.Text);
  }
}

TEST(WideStrings, CommaTextIn) {
  struct {
    std::u16string Text;
    std::vector<std::u16string> Items;
  } cases[] = {
      {u"\"x,y\", z", {u"x,y", u"z"}},
      {u"a, b", {u"a", u"b"}},
      {u"a,,b", {u"a", u"", u"b"}},
      {u"a,", {u"a"}},
      {u"  \" k , l \"", {u" k , l "}},
      {u"\"a\"\"b\"", {u"a\"b"}},
      // A quoted item without its closing quote keeps every character.
      {u"\"abc", {u"abc"}},
      {u"\"a", {u"a"}},
      {u"x,\"y", {u"x", u"y"}},
  };
  for (const auto& c : cases) {
    TVectorWideStrings l;
    l.SetCommaText(c.Text);
    EXPECT_EQ(Items(l), c.Items) << U8(c.Text);
  }
}

TEST(WideStrings, TextSplitsAtEveryLineBreak) {
  struct {
    std::u16string Text;
    std::vector<std::u16string> Items;
  } cases[] = {
      {u"a\r\nb\r\r\n", {u"a", u"b", u""}},
      {u"x\r\n", {u"x"}},
      {u"p\u2028q\u2029r\vs\ft\nu", {u"p", u"q", u"r", u"s", u"t", u"u"}},
      {std::u16string(u"one\0two", 7), {u"one"}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    TVectorWideStrings l;
    l.SetTextStr(c.Text);
    EXPECT_EQ(Items(l), c.Items) << U8(c.Text);
  }
  TVectorWideStrings l;
  l.SetTextStr(u"a\nб");
  EXPECT_EQ(l.GetTextStr(), u"a\r\nб\r\n");
  char16_t* buf = l.GetText();
  EXPECT_EQ(std::u16string(buf), u"a\r\nб\r\n");
  // The size field: two bytes per character with the zero, plus its own four.
  EXPECT_EQ(WideTextAllocSize(buf), (6u + 1u) * 2u + 4u);
  TVectorWideStrings back;
  back.SetText(buf);
  EXPECT_TRUE(back.Equals(&l));
  FreeWideText(buf);
}

TEST(WideStrings, SearchIgnoresCaseButEqualsDoesNot) {
  TVectorWideStrings l, other;
  l.Add(u"ABC");
  l.Add(u"ПРИВЕТ");
  l.Add(u"key=v=w");
  EXPECT_EQ(l.IndexOf(u"abc"), 0);
  EXPECT_EQ(l.IndexOf(u"привет"), 1);
  EXPECT_EQ(l.IndexOf(u"none"), -1);
  EXPECT_EQ(l.IndexOfName(u"KEY"), 2);
  EXPECT_EQ(l.GetValue(u"key"), u"v=w");
  EXPECT_EQ(l.GetName(2), u"key");
  EXPECT_EQ(l.GetName(0), u"");
  other.Add(u"abc");
  other.Add(u"привет");
  other.Add(u"key=v=w");
  EXPECT_FALSE(l.Equals(&other));
  other.Put(0, u"ABC");
  other.Put(1, u"ПРИВЕТ");
  EXPECT_TRUE(l.Equals(&other));
  l.SetValue(u"key", u"");
  EXPECT_EQ(l.IndexOfName(u"key"), -1);
  l.SetValue(u"new", u"1");
  EXPECT_EQ(l.Get(l.Count() - 1), u"new=1");
  TVectorWideStrings empty;
  EXPECT_EQ(empty.IndexOf(u""), -1);
}

TEST(WideStrings, UpdatesNestAndMovesKeepObjects) {
  TVectorWideStrings l;
  TObject a, b;
  l.AddObject(u"a", &a);
  l.AddObject(u"b", &b);
  l.BeginUpdate();
  l.Exchange(0, 1);
  l.Move(0, 1);
  l.EndUpdate();
  // Only the outermost bracket reaches SetUpdateState.
  EXPECT_EQ(l.States, (std::vector<bool>{true, false}));
  EXPECT_EQ(Items(l), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_EQ(l.GetObject(0), &a);
  EXPECT_EQ(l.IndexOfObject(&b), 1);
}

TEST(WideStrings, AssignsWithTheFrameworkLists) {
  TStringList ansi;
  ansi.Add("один");
  ansi.Add("two");
  TVectorWideStrings w;
  w.Assign(&ansi);
  EXPECT_EQ(Items(w), (std::vector<std::u16string>{u"один", u"two"}));
  TStringList out;
  w.AssignTo(&out);
  EXPECT_EQ(out.Text(), "один\r\ntwo\r\n");
  // The 8-bit view reads and writes the wide list.
  w.AnsiStrings()->Add("три");
  EXPECT_EQ(w.Get(2), u"три");
  EXPECT_EQ(w.AnsiStrings()->Get(0), "один");
  TVectorWideStrings copy;
  copy.Assign(&w);
  EXPECT_TRUE(copy.Equals(&w));
  TFont font;
  EXPECT_THROW(w.Assign(&font), EConvertError);
}

TEST(WideStrings, AbstractOperationsRaise) {
  class TBare : public TWideStrings {};
  TBare l;
  EXPECT_THROW(l.GetCount(), EAbstractError);
  EXPECT_THROW(l.Add(u"x"), EAbstractError);
  EXPECT_THROW(l.Clear(), EAbstractError);
}

namespace {
// The bytes of the binary stored form of a combo box with the given items.
std::string StoredItems(const std::vector<std::u16string>& Items) {
  THeadlessScope scope;
  auto* combo = new TDEAUniComboBox(nullptr);
  combo->SetName("Combo");
  for (const auto& s : Items) combo->Items()->Add(s);
  TMemoryStream ms;
  WriteComponent(ms, combo);
  delete combo;
  std::string bytes(static_cast<size_t>(ms.Size()), '\0');
  ms.SetPosition(0);
  ms.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}
// The value after the property name "Items.WideStrings" (empty when not written).
std::string WideStringsValue(const std::string& Form) {
  const std::string name = "\x11Items.WideStrings";
  size_t p = Form.find(name);
  if (p == std::string::npos) return {};
  p += name.size();
  size_t end = p + 1;
  // Up to the end-of-list byte of the value (items here hold no zero bytes except
  // UTF-16 ones, which the callers account for by checking a prefix).
  return Form.substr(p, end - p + 64);
}
}  // namespace

TEST(WideStrings, StoredFormPicksTheShortestKind) {
  std::string v = WideStringsValue(StoredItems({u"abc"}));
  EXPECT_EQ(v.substr(0, 7), std::string("\x01\x06\x03" "abc\x00", 7));
  v = WideStringsValue(StoredItems({u""}));
  EXPECT_EQ(v.substr(0, 7), std::string("\x01\x12\x00\x00\x00\x00\x00", 7));
  v = WideStringsValue(StoredItems({u"пр"}));
  EXPECT_EQ(v.substr(0, 11), std::string("\x01\x12\x02\x00\x00\x00\x3F\x04\x40\x04\x00", 11));
  v = WideStringsValue(StoredItems({u"abcп"}));
  EXPECT_EQ(v.substr(0, 12), std::string("\x01\x14\x05\x00\x00\x00" "abc\xD0\xBF\x00", 12));
  v = WideStringsValue(StoredItems({std::u16string(300, u'x')}));
  EXPECT_EQ(v.substr(0, 6), std::string("\x01\x0C\x2C\x01\x00\x00", 6));
  // An empty list is not written.
  EXPECT_EQ(StoredItems({}).find("WideStrings"), std::string::npos);
}

TEST(WideStrings, StoredFormReadsBack) {
  THeadlessScope scope;
  const std::vector<std::u16string> items{u"abc", u"", u"пр", u"abcп", std::u16string(300, u'x')};
  auto* combo = new TDEAUniComboBox(nullptr);
  combo->SetName("Combo");
  for (const auto& s : items) combo->Items()->Add(s);
  const std::string text = WriteComponentToText(combo);
  delete combo;
  auto* back = dynamic_cast<TDEAUniComboBox*>(ReadComponentFromText(text));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Items(*back->Items()), items);
  delete back;
  // A value of another kind is refused.
  const std::string bad = "object Combo: TDEAUniComboBox\n  Items.WideStrings = (\n    1)\nend\n";
  EXPECT_THROW(delete ReadComponentFromText(bad), EReadError);
}

// ---------------------------------------------------------------------------------------
namespace {
class UniControlTest : public ::testing::Test {
protected:
  UniControlTest() {
    Application->Restart();
    Application->CreateForm(form);
    form->SetBounds(40, 40, 400, 300);
    form->Show();
  }
  ~UniControlTest() override { Application->Restart(); }
  THeadlessScope scope;
  TForm* form = nullptr;
  TRobot robot;
};

TEST_F(UniControlTest, EditKeepsCharactersBeyond8BitsWhileKeyHandlersSee255) {
  auto* e = new TZevUniEdit(form);
  e->SetParent(form);
  e->SetFocus();
  std::vector<char32_t> seen;
  e->OnKeyPress = [&](TObject*, char32_t& k) {
    seen.push_back(k);
    if (k == U'x') k = 0;
  };
  robot.Type("aПx中");
  EXPECT_EQ(e->GetWideText(), u"aП中");
  EXPECT_EQ(seen, (std::vector<char32_t>{U'a', 255, U'x', 255}));
  // A handler may swallow a wide character.
  e->OnKeyPress = [&](TObject*, char32_t& k) {
    if (k == 255) k = 0;
  };
  robot.Type("Ж");
  EXPECT_EQ(e->GetWideText(), u"aП中");
  e->SetSelStart(1);
  e->SetSelLength(1);
  EXPECT_EQ(e->GetSelText(), u"П");
  e->SetSelText(u"Ω");
  EXPECT_EQ(e->GetWideText(), u"aΩ中");
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  e->SetWideText(u"aΩ中");
  EXPECT_EQ(changes, 0);
  e->SetWideText(u"aΩ下");
  EXPECT_EQ(changes, 1);
}

TEST(UniCharMessages, OnlyCharactersBeyond8BitsAreMoved) {
  struct {
    UINT Msg;
    WPARAM In, Out8, Restored;
  } cases[] = {
      {WM_CHAR, 0x41, 0x41, 0x41},
      {WM_CHAR, 0x41F, 0x041F00FF, 0x41F},
      // Any other message, or a character message already carrying an upper word, passes.
      {WM_KEYDOWN, 0x41F, 0x41F, 0x41F},
      {WM_CHAR, 0x00010041, 0x00010041, 0x41},
  };
  for (const auto& c : cases) {
    TMessage m{c.Msg, c.In, 0, 0};
    MakeCharMessage8Bit(m);
    EXPECT_EQ(m.WParam, c.Out8);
    m.WParam = c.Out8;
    RestoreCharMessage(m);
    EXPECT_EQ(m.WParam, c.Restored);
  }
}

// The memo's stored default of WordWrap is on: a form writes WordWrap only when it is off, and
// a memo read from a form without it wraps; a memo made in code starts without word wrap.
TEST_F(UniControlTest, MemoWordWrapComesBackFromAStoredForm) {
  EXPECT_FALSE(TZevUniMemo(nullptr).WordWrap());
  struct Case {
    const char* stored;
    bool wraps;
  };
  for (Case c : {Case{"", true}, Case{"    WordWrap = False\n", false}, Case{"    WordWrap = True\n", true}}) {
    SCOPED_TRACE(c.stored);
    TForm stored(nullptr);
    ReadComponentFromText(std::string("object F1: TForm\n  object M: TZevUniMemo\n") + c.stored + "  end\nend\n", &stored);
    auto* memo = dynamic_cast<TZevUniMemo*>(stored.FindComponent("M"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->WordWrap(), c.wraps);
    // Written and read again, the value stays.
    const std::string text = WriteComponentToText(&stored);
    EXPECT_EQ(text.find("WordWrap") != std::string::npos, !c.wraps) << text;
    TForm copy(nullptr);
    ReadComponentFromText(text, &copy);
    EXPECT_EQ(dynamic_cast<TZevUniMemo*>(copy.FindComponent("M"))->WordWrap(), c.wraps);
  }
  // A memo made in code with word wrap turned on, written and read back.
  TForm made(nullptr);
  made.SetName("F2");
  auto* memo = new TZevUniMemo(&made);
  memo->SetName("M");
  memo->SetParent(&made);
  memo->SetWordWrap(true);
  TForm copy(nullptr);
  ReadComponentFromText(WriteComponentToText(&made), &copy);
  EXPECT_TRUE(dynamic_cast<TZevUniMemo*>(copy.FindComponent("M"))->WordWrap());
}

// Both edits with a button publish their button's glyph (set by name, it is the button's),
// the themed look, which a form stores, and their button's click event.
TEST_F(UniControlTest, ButtonEditsPublishTheirGlyphLookAndClick) {
  for (const char* name : {"TZevEditBtn", "TZevUniEditBtn"}) {
    SCOPED_TRACE(name);
    auto button = [](TComponent* c) {
      if (auto* e = dynamic_cast<TZevEditBtn*>(c)) return e->Button();
      return dynamic_cast<TZevUniEditBtn*>(c)->Button();
    };
    TForm made(nullptr);
    made.SetName("F3");
    TComponent* edit = CreateComponentOfClass(FindClass(name), &made);
    edit->SetName("E");
    dynamic_cast<TControl*>(edit)->SetParent(&made);
    TBitmap glyph;
    glyph.SetSize(6, 5);
    glyph.Canvas()->SetPixel(2, 2, clRed);
    SetObjectProp(edit, "Glyph", &glyph);
    EXPECT_EQ(GetObjectProp(edit, "Glyph"), button(edit)->Glyph());
    EXPECT_EQ(GetObjectProp(button(edit), "Glyph"), button(edit)->Glyph());
    EXPECT_EQ(button(edit)->Glyph()->GetWidth(), 6);
    EXPECT_EQ(button(edit)->Glyph()->Canvas()->GetPixel(2, 2), clRed);
    SetOrdProp(edit, "IsWinXP", 1);
    for (const char* binary : {"text", "binary"}) {
      SCOPED_TRACE(binary);
      TForm copy(nullptr);
      if (binary[0] == 't') {
        ReadComponentFromText(WriteComponentToText(&made), &copy);
      } else {
        TMemoryStream stream;
        WriteComponent(stream, &made);
        stream.SetPosition(0);
        ReadComponent(stream, &copy);
      }
      TComponent* read = copy.FindComponent("E");
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(GetOrdProp(read, "IsWinXP"), 1);
      EXPECT_TRUE(button(read)->SpeedButton()->IsWinXP);
    }
    EXPECT_TRUE(IsPublishedProp(FindClass(name), "OnClickBtn"));
  }
}

TEST_F(UniControlTest, MemoAndButtonEditKeepTheirTextWhenRecreated) {
  auto* memo = new TZevUniMemo(form);
  memo->SetParent(form);
  EXPECT_EQ(memo->Width(), 200);
  EXPECT_EQ(memo->Height(), 100);
  memo->SetWideText(u"строка");
  memo->HandleNeeded();
  memo->SetWordWrap(true);
  EXPECT_EQ(memo->GetWideText(), u"строка");
  EXPECT_NE(GetWindowLong(memo->Handle(), GWL_STYLE) & ES_MULTILINE, 0);

  auto* btn = new TZevUniEditBtn(form);
  btn->SetParent(form);
  btn->SetWideText(u"кнопка");
  EXPECT_EQ(btn->ButtonWidth(), 0);
  EXPECT_EQ(btn->Button()->Width(), 18);
  btn->SetButtonWidth(22);
  EXPECT_EQ(btn->Button()->Width(), 22);
  btn->SetRightAlign(true);
  EXPECT_EQ(btn->GetWideText(), u"кнопка");
  EXPECT_NE(GetWindowLong(btn->Handle(), GWL_STYLE) & ES_RIGHT, 0);
  int clicks = 0;
  btn->OnClickBtn = [&](TObject* s) {
    EXPECT_EQ(s, btn);
    ++clicks;
  };
  btn->SetFocus();
  robot.PressKey(VK_F4);
  EXPECT_EQ(clicks, 1);
  btn->SetEditorEnabled(false);
  btn->SetSelStart(0);
  robot.Type("z");
  EXPECT_EQ(btn->GetWideText(), u"кнопка");
  btn->SetEditorEnabled(true);
  robot.Type("z");
  EXPECT_EQ(btn->GetWideText(), u"zкнопка");
}

TEST_F(UniControlTest, ComboButtonWidthFlatAndItems) {
  auto* combo = new TDEAUniComboBox(form);
  combo->SetParent(form);
  EXPECT_TRUE(combo->Flat());
  EXPECT_FALSE(combo->Ctl3D());
  struct {
    int Set, Expect;
  } widths[] = {{13, 0}, {14, 14}, {33, 14}, {32, 32}};
  for (const auto& w : widths) {
    const int before = combo->ButtonWidth();
    combo->SetButtonWidth(w.Set);
    EXPECT_EQ(combo->ButtonWidth(), w.Expect ? w.Expect : before) << w.Set;
  }
  combo->SetFlat(false);
  EXPECT_TRUE(combo->Ctl3D());
  combo->SetDropWidth(150);
  EXPECT_EQ(combo->DroppedWidth(), 150);
  combo->Items()->Add(u"Метан");
  combo->Items()->Add(u"Этан");
  EXPECT_EQ(combo->Items()->IndexOf(u"метан"), 0);
  combo->SetWideText(u"текст");
  combo->Items()->Clear();
  EXPECT_EQ(combo->Items()->Count(), 0);
  EXPECT_EQ(combo->GetWideText(), u"текст");
}

// The combo box's key handlers see a character beyond 8 bits once, as 255; the edit keeps it.
TEST_F(UniControlTest, ComboKeyHandlersSeeAWideCharacterOnceAs255) {
  auto* combo = new TDEAUniComboBox(form);
  combo->SetParent(form);
  combo->SetFocus();
  std::vector<char32_t> seen;
  combo->OnKeyPress = [&](TObject*, char32_t& k) { seen.push_back(k); };
  robot.Type("z中😀");
  EXPECT_EQ(seen, (std::vector<char32_t>{U'z', 255, 255}));
  EXPECT_EQ(combo->GetWideText(), u"z中😀");
  combo->OnKeyPress = [&](TObject*, char32_t& k) {
    if (k == 255) k = 0;
  };
  robot.Type("Ж");
  EXPECT_EQ(combo->GetWideText(), u"z中😀");
}

// The flat combo box draws its own borders: flat at rest, a sunken edge with FocusBorder
// while the mouse is over it, and a raised or etched button edge.
TEST_F(UniControlTest, FlatComboDrawsItsBordersByState) {
  auto* combo = new TDEAUniComboBox(form);
  combo->SetParent(form);
  combo->SetBounds(20, 20, 160, 24);
  combo->IsWinXP = false;  // the classic button and its edge
  combo->FocusBorder = true;
  UpdateWindow(form->Handle());
  // The borders lie in the window's own coordinates, around the client area.
  RECT wr{};
  GetWindowRect(combo->Handle(), &wr);
  POINT origin{0, 0};
  ClientToScreen(combo->Handle(), &origin);
  auto pixel = [&](int x, int y) {
    return WindowPixel(combo->Handle(), x - (origin.x - wr.left), y - (origin.y - wr.top));
  };
  const int bx = combo->ClientWidth() - 10;  // inside the drop button's strip
  const COLORREF parent = ColorToRGB(form->Brush()->GetColor());
  EXPECT_EQ(pixel(0, 0), parent);
  EXPECT_EQ(pixel(2, 2), ColorToRGB(combo->Color()));
  EXPECT_EQ(pixel(bx, 3), GetSysColor(COLOR_BTNFACE));  // the button's plain face
  robot.MoveTo(combo->Handle(), 30, 10);
  ASSERT_TRUE(combo->MouseInControl());
  UpdateWindow(form->Handle());
  EXPECT_EQ(pixel(0, 0), GetSysColor(COLOR_BTNSHADOW));  // sunken outer edge
  const COLORREF raised = pixel(bx, 2);
  EXPECT_EQ(raised, GetSysColor(COLOR_3DLIGHT));
  combo->SetEtched(true);
  UpdateWindow(form->Handle());
  EXPECT_EQ(pixel(bx, 2), GetSysColor(COLOR_BTNSHADOW));
  const int bottom = combo->Height() - 3;
  EXPECT_EQ(pixel(bx, bottom), GetSysColor(COLOR_BTNHIGHLIGHT));
  // The list dropped down: the button is repainted with a flat edge, and again on close-up.
  combo->SetDroppedDown(true);
  UpdateWindow(form->Handle());
  EXPECT_EQ(pixel(bx, bottom), GetSysColor(COLOR_BTNSHADOW));
  combo->SetDroppedDown(false);
  UpdateWindow(form->Handle());
  EXPECT_EQ(pixel(bx, bottom), GetSysColor(COLOR_BTNHIGHLIGHT));
  // Without FocusBorder the control's border stays flat while hot.
  combo->FocusBorder = false;
  combo->Invalidate();
  UpdateWindow(form->Handle());
  EXPECT_EQ(pixel(0, 0), parent);
  if (std::getenv("LORM_KEEP_PRINTS")) SaveWindowPng(form->Handle(), "/tmp/lorm-flat-combo.png");
}

// A unicode combo box standing on a form (not the grid's editor) draws its drop button in
// the look in force, as the framework's combo box beside it does: the Luna button, light
// blue with a blue arrow, while themes are on; the classic flat button with its black
// arrow when they are off.
TEST_F(UniControlTest, StandaloneComboDrawsItsButtonInTheLookInForce) {
  for (bool themed : {true, false}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    SetThemeActive(themed);
    auto* combo = new TDEAUniComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(20, 20, 150, 21);
    auto* framework = new TComboBox(form);
    framework->SetParent(form);
    framework->SetBounds(20, 60, 150, 21);
    UpdateWindow(form->Handle());
    // The button's middle: its face and its arrow.
    int blue = 0, black = 0, face = 0, frameworkBlue = 0;
    const int cw = combo->ClientWidth(), ch = combo->ClientHeight();
    for (int y = 4; y < ch - 4; ++y)
      for (int x = cw - 12; x < cw - 4; ++x) {
        const COLORREF c = WindowPixel(combo->Handle(), x, y);
        blue += GetBValue(c) > GetRValue(c) + 15;
        black += GetRValue(c) < 40 && GetGValue(c) < 40 && GetBValue(c) < 40;
        face += c == GetSysColor(COLOR_BTNFACE);
        const COLORREF f = WindowPixel(framework->Handle(), framework->ClientWidth() - 16 + (x - (cw - 12)), y);
        frameworkBlue += GetBValue(f) > GetRValue(f) + 15;
      }
    if (themed) {
      EXPECT_GT(blue, 8 * (ch - 8) / 2);
      EXPECT_EQ(black, 0);
      EXPECT_GT(frameworkBlue, 8 * (ch - 8) / 2);
    } else {
      EXPECT_EQ(blue, 0);
      EXPECT_GT(black, 0);
      EXPECT_GT(face, 8 * (ch - 8) / 2);
    }
    delete combo;
    delete framework;
  }
  SetThemeActive(true);
}

// An empty unicode combo box drops a list one empty row high, as the framework's combo
// box does, and a list of three items three rows high.
TEST_F(UniControlTest, EmptyComboDropsOneEmptyRow) {
  auto* combo = new TDEAUniComboBox(form);
  combo->SetParent(form);
  combo->SetBounds(20, 20, 150, 21);
  auto* framework = new TComboBox(form);
  framework->SetParent(form);
  framework->SetBounds(200, 20, 150, 21);
  auto listHeight = [](TCustomComboBox* c) {
    c->SetDroppedDown(true);
    RECT r{};
    GetWindowRect(c->ListHandle(), &r);
    c->SetDroppedDown(false);
    return int(r.bottom - r.top);
  };
  const int row = combo->ItemHeight();
  EXPECT_GE(row, 12);
  EXPECT_EQ(listHeight(framework), framework->ItemHeight() + 2);
  EXPECT_EQ(listHeight(combo), row + 2);
  for (const char16_t* item : {u"Метан", u"Этан", u"Пропан"}) combo->Items()->Add(item);
  EXPECT_EQ(listHeight(combo), 3 * row + 2);
}

// The edit with a button carries the button's glyph and measures its least height on the
// screen from its font and the system font.
TEST_F(UniControlTest, EditButtonGlyphAndMeasuredMinimumHeight) {
  auto* btn = new TZevUniEditBtn(form);
  btn->SetParent(form);
  TBitmap g;
  g.SetSize(9, 7);
  btn->SetGlyph(&g);
  ASSERT_NE(btn->Glyph(), nullptr);
  EXPECT_EQ(btn->Glyph()->GetWidth(), 9);
  EXPECT_EQ(btn->Button()->Glyph()->GetHeight(), 7);
  for (int size : {8, 20}) {
    btn->Font()->SetSize(size);
    HDC dc = GetDC(nullptr);
    TEXTMETRIC tm{}, sys{};
    GetTextMetrics(dc, &sys);  // a fresh screen context holds the screen's default font
    HGDIOBJ old = SelectObject(dc, btn->Font()->GetHandle());
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(btn->MinHeight(), tm.tmHeight + std::min(tm.tmHeight, sys.tmHeight) / 4) << size;
    btn->SetBounds(0, 0, 100, 2);
    EXPECT_EQ(btn->Height(), btn->MinHeight()) << size;
  }
}

// Both edits with a button show their glyph on the button: one image of the strip (the up
// image, the disabled one while the button is disabled), centred, its bottom-left colour
// transparent; Flat draws the thin raised edge instead of the push-button frame. The press
// still clicks once and moves the focus to the edit.
TEST_F(UniControlTest, EditButtonDrawsItsGlyphStripAndFlatLook) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (const char* name : {"TZevEditBtn", "TZevUniEditBtn"}) {
    SCOPED_TRACE(name);
    auto* edit = dynamic_cast<TWinControl*>(CreateComponentOfClass(FindClass(name), form));
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 24);
    auto* zev = dynamic_cast<TZevEditBtn*>(edit);
    auto* uni = dynamic_cast<TZevUniEditBtn*>(edit);
    TZevEditButton* button = zev ? zev->Button() : uni->Button();
    // Two 8 x 8 images side by side: red (up) and blue (disabled), each with a magenta
    // bottom-left corner, the colour left out.
    TBitmap strip;
    strip.SetSize(16, 8);
    strip.Canvas()->Brush()->SetColor(clRed);
    strip.Canvas()->FillRect(TRect{0, 0, 8, 8});
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(TRect{8, 0, 16, 8});
    strip.Canvas()->SetPixel(0, 7, clFuchsia);
    strip.Canvas()->SetPixel(8, 7, clFuchsia);
    SetObjectProp(edit, "Glyph", &strip);
    button->SetNumGlyphs(2);
    EXPECT_EQ(button->NumGlyphs(), 2);
    UpdateWindow(form->Handle());
    // The speed button fills the host; the image sits at ((w - 8) / 2, (h - 8) / 2).
    ASSERT_EQ(button->SpeedButton()->BoundsRect(), (TRect{0, 0, button->Width(), button->Height()}));
    const int gx = (button->Width() - 8) / 2, gy = (button->Height() - 8) / 2;
    HWND h = button->Handle();
    EXPECT_EQ(WindowPixel(h, gx + 4, gy + 4), ColorToRGB(clRed));
    EXPECT_EQ(WindowPixel(h, gx + 7, gy), ColorToRGB(clRed));
    EXPECT_EQ(WindowPixel(h, gx, gy + 7), face);      // the transparent corner
    EXPECT_EQ(WindowPixel(h, gx + 8, gy + 4), face);  // the second image is not drawn beside it
    // Raised push-button frame, then the flat edge.
    const int r = button->Width() - 1, b = button->Height() - 1;
    EXPECT_EQ(WindowPixel(h, r, b), GetSysColor(COLOR_3DDKSHADOW));
    SetOrdProp(button, "Flat", 1);
    EXPECT_TRUE(button->SpeedButton()->Flat());
    UpdateWindow(form->Handle());
    EXPECT_EQ(WindowPixel(h, r, b), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(WindowPixel(h, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(WindowPixel(h, gx + 4, gy + 4), ColorToRGB(clRed));
    if (std::getenv("LORM_KEEP_PRINTS"))
      SaveWindowPng(form->Handle(), std::string("/tmp/lorm-editbtn-glyph-") + name + ".png");
    // The disabled state shows the second image.
    button->SpeedButton()->SetEnabled(false);
    UpdateWindow(form->Handle());
    EXPECT_EQ(WindowPixel(h, gx + 4, gy + 4), ColorToRGB(clBlue));
    button->SpeedButton()->SetEnabled(true);
    UpdateWindow(form->Handle());
    EXPECT_EQ(WindowPixel(h, gx + 4, gy + 4), ColorToRGB(clRed));
    // The press clicks once and focuses the edit; the release clicks no more.
    int clicks = 0;
    TObject* sender = nullptr;
    button->OnClick = [&](TObject* s) { ++clicks; sender = s; };
    ASSERT_FALSE(edit->Focused());
    robot.MouseDown(h, gx + 4, gy + 4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sender, button);
    EXPECT_TRUE(edit->Focused());
    robot.MouseUp(h, gx + 4, gy + 4);
    EXPECT_EQ(clicks, 1);
    delete edit;
  }
}

}  // namespace
