/*
 * Checks that component trees survive being stored as text and as a binary stream, and that
 * malformed input ends in an exception with an exact message. Small component classes describe
 * their properties, fields and event handlers in Publish, and the reader and writer work from
 * those descriptions. Several tests load one shared text, kForm, into a TTestForm and then inspect
 * it, write it back or convert it. Later tests leave components aside and work on the parsed tree
 * of TFormObject and TFormValue. The enum and constant tables are registered during static
 * initialisation, before a Publish method needs them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/vcl/Filer.h"

namespace {

enum TTestAlign { alNone, alTop, alBottom, alClient };
enum TTestAnchor { akLeft, akTop, akRight, akBottom };
using TTestAnchors = TSet<TTestAnchor>;
enum TTestFontStyle { fsBold, fsItalic, fsUnderline };
using TTestFontStyles = TSet<TTestFontStyle>;
using TKeyEvent = std::function<void(TObject*, char32_t&)>;

// The names stand in the order of the enumerators, so a name's position is its value: alTop is 1
// in both. Adding or moving an enumerator means changing both lists.
const TEnumInfo* AlignInfo = RegisterEnum("TTestAlign", {"alNone", "alTop", "alBottom", "alClient"});
const TEnumInfo* AnchorInfo = RegisterEnum("TTestAnchor", {"akLeft", "akTop", "akRight", "akBottom"});
const TEnumInfo* FontStyleInfo = RegisterEnum("TTestFontStyle", {"fsBold", "fsItalic", "fsUnderline"});
// Lets a stored colour be a name: clRed reads as 255 and is written back as clRed. Colours are
// plain integers in the component.
const TIntConsts* ColorConsts = RegisterIntConsts("TTestColor", {{"clRed", 0xFF}, {"clBtnFace", -16777201}});

class TTestFont : public TPersistent {
  LORM_PUBLISHED(TTestFont, TPersistent)
public:
  std::string Name = "MS Sans Serif";
  int Size = 8;
  TTestFontStyles Style;
};
// The last argument of an entry is the default, which the writer leaves out. It has to equal the
// member's initial value: a Size of 8 is not stored, and the reader gets it back only because a
// new font starts at 8.
void TTestFont::Publish(TClassBuilder<TTestFont>& P) {
  P.Str("Name", &TTestFont::Name, &TTestFont::Name, "MS Sans Serif")
   .Int("Size", &TTestFont::Size, &TTestFont::Size, 8)
   .Set("Style", FontStyleInfo, &TTestFont::Style, &TTestFont::Style, TTestFontStyles{});
}

class TTestColumn : public TCollectionItem {
  LORM_PUBLISHED(TTestColumn, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  std::string Title;
  int Width = 64;
};
// Width has the default 64, so the first column in kForm, stored with a title alone, still reads
// as 64.
void TTestColumn::Publish(TClassBuilder<TTestColumn>& P) {
  P.Str("Title", &TTestColumn::Title, &TTestColumn::Title).Int("Width", &TTestColumn::Width, &TTestColumn::Width, 64);
}

// A component with a parent in the stored form (the way controls nest).
class TTestPanel : public TComponent {
  LORM_PUBLISHED(TTestPanel, TComponent)
public:
  // The collection is given its item class here, so the reader can make a TTestColumn for a stored
  // item.
  explicit TTestPanel(TComponent* AOwner)
      : TComponent(AOwner), Columns(this, ItemClassOf<TTestColumn>()) {}
  ~TTestPanel() override {
    // Withdraws the free notification first, so the referenced component does not later notify a
    // panel that is gone.
    SetPopup(nullptr);
    if (FParent) std::erase(FParent->FChildren, this);
    // Owned panels are freed by the base destructor, after this class's members are gone. Clearing
    // their FParent now keeps their own destructors from erasing themselves from a list that no
    // longer exists.
    for (TTestPanel* c : FChildren) c->FParent = nullptr;
  }

  int Left = 0;
  std::string Caption;
  int Color = -16777201;
  TTestAlign Align = alNone;
  TTestAnchors Anchors{akLeft, akTop};
  bool Visible = true;
  double Ratio = 0;
  TTestFont Font;
  TStringList Items;
  TOwnedCollection Columns;
  TNotifyEvent OnClick;
  TKeyEvent OnKey;
  std::string Data;
  std::vector<int> Extra;
  int LoadedCount = 0;
  bool PopupResolvedAtLoaded = false;

  TTestFont* GetFont() { return &Font; }
  TStrings* GetItems() { return &Items; }
  TOwnedCollection* GetColumns() { return &Columns; }
  TComponent* GetPopup() const { return FPopup; }
  void SetPopup(TComponent* Value) {
    // The old target is released before the new one is registered. With null as the new value only
    // the release happens, which is how the destructor uses it.
    if (FPopup) FPopup->RemoveFreeNotification(this);
    FPopup = Value;
    if (FPopup) FPopup->FreeNotification(this);
  }
  TTestPanel* ParentPanel() const { return FParent; }

  bool HasParent() const override { return FParent != nullptr; }
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* Value) override {
    // A value that is null or not a TTestPanel gives null here, and the panel ends up without a
    // parent.
    auto* p = dynamic_cast<TTestPanel*>(Value);
    if (FParent) std::erase(FParent->FChildren, this);
    FParent = p;
    // Appending makes the order of attachment the order in which GetChildren lists the panels, and
    // so their order in the written text.
    if (p) p->FChildren.push_back(this);
  }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    // What the base lists comes ahead of the child panels. Menu1 is not a panel, so it can only
    // come from here, and kForm has it before Panel1.
    TComponent::GetChildren(Proc, Root);
    // A panel is listed by its parent but kept only if the root owns it: Button is written inside
    // Panel1 because the form is its owner.
    for (TTestPanel* c : FChildren)
      if (c->Owner() == Root || ListsEveryChild) Proc(c);
  }
  // Lists its child panels whoever owns them, as a pager lists its pages.
  bool ListsEveryChild = false;
  void Loaded() override {
    TComponent::Loaded();
    ++LoadedCount;
    // Notes whether the reference was already set at this moment. Popup may name a component that
    // comes later in the text, so it must be resolved before Loaded runs.
    PopupResolvedAtLoaded = FPopup != nullptr;
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Without this, freeing the referenced component would leave FPopup pointing at freed memory.
    // SetPopup's FreeNotification makes the call arrive even if the two have different owners.
    if (Operation == opRemove && AComponent == FPopup) FPopup = nullptr;
  }
  void DefineProperties(TFiler* Filer) override {
    // Data and Extra are not published; they pass through these callbacks. The last argument says
    // whether there is something to write, so an empty value leaves no trace in the stored form.
    // On reading, the string is sized from the stream first, 3 bytes for 0102FF, and then filled
    // in place.
    Filer->DefineBinaryProperty(
        "Data", [this](TStream& s) { Data.resize(static_cast<size_t>(s.Size())); s.ReadBuffer(Data.data(), s.Size()); },
        [this](TStream& s) { s.WriteString(Data); }, !Data.empty());
    Filer->DefineProperty(
        "Extra",
        [this](TReader& r) {
          // Reading replaces the old numbers instead of adding to them.
          Extra.clear();
          r.ReadListBegin();
          while (!r.EndOfList()) Extra.push_back(static_cast<int>(r.ReadInteger()));
          // The end marker has to be consumed as well, or the next property would be read from the
          // wrong place.
          r.ReadListEnd();
        },
        [this](TWriter& w) {
          w.WriteListBegin();
          for (int v : Extra) w.WriteInteger(v);
          w.WriteListEnd();
        },
        !Extra.empty());
  }

private:
  // None of these pointers owns its target. Lifetime follows TComponent ownership, while FParent
  // and FChildren record only the nesting and must be changed together.
  TComponent* FPopup = nullptr;
  TTestPanel* FParent = nullptr;
  std::vector<TTestPanel*> FChildren;
};
// The writer follows this order, with Data and Extra after it. The properties of Panel1 in kForm
// stand in the same order and the round-trip tests compare the whole text, so moving an entry here
// breaks them.
void TTestPanel::Publish(TClassBuilder<TTestPanel>& P) {
  P.Int("Left", &TTestPanel::Left, &TTestPanel::Left, 0)
   .Str("Caption", &TTestPanel::Caption, &TTestPanel::Caption)
   .Int("Color", &TTestPanel::Color, &TTestPanel::Color, -16777201).Consts(ColorConsts)
   .Enum("Align", AlignInfo, &TTestPanel::Align, &TTestPanel::Align, alNone)
   .Set("Anchors", AnchorInfo, &TTestPanel::Anchors, &TTestPanel::Anchors, TTestAnchors{akLeft, akTop})
   .Bool("Visible", &TTestPanel::Visible, &TTestPanel::Visible, true)
   .Float("Ratio", &TTestPanel::Ratio, &TTestPanel::Ratio)
   .Object("Font", &TTestPanel::GetFont)
   .Object("Items", &TTestPanel::GetItems)
   .Object("Columns", &TTestPanel::GetColumns)
   .Component("Popup", &TTestPanel::GetPopup, &TTestPanel::SetPopup)
   .Event("OnClick", &TTestPanel::OnClick)
   .Event("OnKey", &TTestPanel::OnKey);
}

class TTestComp : public TComponent {
  LORM_PUBLISHED(TTestComp, TComponent)
public:
  using TComponent::TComponent;
  std::string Hint;
  int LoadedCount = 0;
  void Loaded() override { TComponent::Loaded(); ++LoadedCount; }
};
void TTestComp::Publish(TClassBuilder<TTestComp>& P) { P.Str("Hint", &TTestComp::Hint, &TTestComp::Hint); }

// Makes a named component of its own, which the stored form does not hold.
class TTestHolder : public TTestPanel {
  LORM_PUBLISHED(TTestHolder, TTestPanel)
public:
  // Sub belongs to the holder, not to the root, so it is missing from the written text. A holder
  // made by the reader creates its own Sub in this constructor, and a stored reference to it can
  // then be resolved.
  explicit TTestHolder(TComponent* AOwner) : TTestPanel(AOwner) { (new TTestComp(this))->SetName("Sub"); }
};
void TTestHolder::Publish(TClassBuilder<TTestHolder>&) {}

class TTestForm : public TTestPanel {
  LORM_PUBLISHED(TTestForm, TTestPanel)
public:
  using TTestPanel::TTestPanel;
  // These three are filled by the reader when it makes a component with the published field name,
  // and go back to null when that component is freed.
  TTestComp* Menu1 = nullptr;
  TTestPanel* Panel1 = nullptr;
  TTestPanel* Button = nullptr;
  std::vector<std::string> Calls;
  // One handler serves several components, so the sender's name is recorded to tell the calls
  // apart.
  void FormClick(TObject* Sender) { Calls.push_back(std::string("click ") + static_cast<TComponent*>(Sender)->Name()); }
  void KeyHandler(TObject*, char32_t& Key) { Key = U'X'; }
  // Its parameter fits neither event type. It is published so that naming it for OnClick can be
  // shown to fail.
  void Other(int) {}
};
void TTestForm::Publish(TClassBuilder<TTestForm>& P) {
  P.Field("Menu1", &TTestForm::Menu1)
   .Field("Panel1", &TTestForm::Panel1)
   .Field("Button", &TTestForm::Button)
   .Handler("FormClick", &TTestForm::FormClick)
   .Handler("KeyHandler", &TTestForm::KeyHandler)
   .Handler("Other", &TTestForm::Other);
}

// The writer ends lines with CR LF, while the raw literals here contain plain LF. Input must not
// have CR LF already, since a second CR would be put in.
std::string Crlf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// This text must be exactly what the writer produces, since it is also the expected output:
// defaults left out, non-ASCII letters as character codes, floats with 18 decimals, and strings
// cut after 64 characters. A change to one of these conventions has to be made here too.
const std::string kForm = Crlf(R"(object Form1: TTestForm
  Caption = 'Main'#13#10'window'
  OnClick = FormClick
  object Menu1: TTestComp
    Hint = 'It''s a menu'
  end
  object Panel1: TTestPanel
    Left = 10
    Caption = #1055#1088#1080#1074#1077#1090' ''quoted'''
    Color = clRed
    Align = alTop
    Anchors = [akLeft, akRight]
    Visible = False
    Ratio = 0.125000000000000000
    Font.Name = 'Tahoma'
    Font.Size = -11
    Font.Style = [fsBold, fsUnderline]
    Items.Strings = (
      'one'
      #1076#1074#1072)
    Columns = <
      item
        Title = 'A'
      end
      item
        Title = 'B'
        Width = 100
      end>
    Popup = Button
    OnClick = FormClick
    OnKey = KeyHandler
    Data = {
      0102FF}
    Extra = (
      1
      -300
      70000)
    object Button: TTestPanel
      Caption = 
        'A very long caption that is cut into pieces of sixty-four charac' +
        'ters each'
      Popup = Form1
    end
  end
end
)");

TEST(FilerTest, ReadsNestedFormWithEveryKindOfValue) {
  TTestForm form(nullptr);
  ASSERT_NO_THROW(ReadComponentFromText(kForm, &form));
  EXPECT_EQ(form.Name(), "Form1");
  EXPECT_EQ(form.Caption, "Main\r\nwindow");
  ASSERT_NE(form.Panel1, nullptr);
  ASSERT_NE(form.Button, nullptr);
  ASSERT_NE(form.Menu1, nullptr);
  TTestPanel& p = *form.Panel1;
  // Owner and parent differ for nested components: the root owns what is read, while the nesting
  // sets the parent. Button lies inside Panel1 but belongs to the form.
  EXPECT_EQ(p.Owner(), &form);
  EXPECT_EQ(p.ParentPanel(), &form);
  EXPECT_EQ(form.Button->ParentPanel(), &p);
  EXPECT_EQ(form.Button->Owner(), &form);
  EXPECT_EQ(form.Menu1->Hint, "It's a menu");
  EXPECT_EQ(p.Left, 10);
  EXPECT_EQ(p.Caption, "Привет 'quoted'");
  EXPECT_EQ(p.Color, 0xFF);
  EXPECT_EQ(p.Align, alTop);
  EXPECT_EQ(p.Anchors, (TTestAnchors{akLeft, akRight}));
  EXPECT_FALSE(p.Visible);
  EXPECT_EQ(p.Ratio, 0.125);
  EXPECT_EQ(p.Font.Name, "Tahoma");
  EXPECT_EQ(p.Font.Size, -11);
  EXPECT_EQ(p.Font.Style, (TTestFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(p.Items.ToVector(), (std::vector<std::string>{"one", "два"}));
  ASSERT_EQ(p.Columns.Count(), 2);
  EXPECT_EQ(static_cast<TTestColumn*>(p.Columns.Items(0))->Width, 64);
  EXPECT_EQ(static_cast<TTestColumn*>(p.Columns.Items(1))->Title, "B");
  EXPECT_EQ(static_cast<TTestColumn*>(p.Columns.Items(1))->Width, 100);
  EXPECT_EQ(p.GetPopup(), form.Button);  // a forward reference
  EXPECT_EQ(form.Button->GetPopup(), &form);
  // The length is passed explicitly so that exactly three bytes are compared.
  EXPECT_EQ(p.Data, std::string("\x01\x02\xFF", 3));
  EXPECT_EQ(p.Extra, (std::vector<int>{1, -300, 70000}));
  EXPECT_EQ(form.Button->Caption,
            "A very long caption that is cut into pieces of sixty-four characters each");

  // Events are bound to the root's handlers.
  ASSERT_TRUE(p.OnClick);
  p.OnClick(&p);
  form.OnClick(&form);
  EXPECT_EQ(form.Calls, (std::vector<std::string>{"click Panel1", "click Form1"}));
  char32_t key = 'a';
  // The key is passed by reference, so the handler's replacement must come back to the caller.
  p.OnKey(&p, key);
  EXPECT_EQ(key, U'X');
}

TEST(FilerTest, LoadedRunsOncePerComponentAfterTheWholeStream) {
  TTestForm form(nullptr);
  ReadComponentFromText(kForm, &form);
  EXPECT_EQ(form.LoadedCount, 1);
  EXPECT_EQ(form.Panel1->LoadedCount, 1);
  EXPECT_EQ(form.Button->LoadedCount, 1);
  EXPECT_EQ(form.Menu1->LoadedCount, 1);
  // Popup names Button, which is nested further down in the text, so Loaded cannot have run as
  // soon as Panel1's own properties were read.
  EXPECT_TRUE(form.Panel1->PopupResolvedAtLoaded);
  // The list holds what the form owns, including the nested Button. A flag left set would make a
  // component behave as if it were still being read.
  for (TComponent* c : form.ComponentList()) {
    EXPECT_FALSE(c->ComponentState().Contains(csLoading));
    EXPECT_FALSE(c->ComponentState().Contains(csReading));
  }
}

TEST(FilerTest, WritingBackGivesTheSameText) {
  TTestForm form(nullptr);
  ReadComponentFromText(kForm, &form);
  // The comparison is exact, so it also proves omissions: the first column has a Width of 64 in
  // memory, and no Width may appear for it.
  EXPECT_EQ(WriteComponentToText(&form), kForm);
}

TEST(FilerTest, TextBinaryTextRoundTrip) {
  std::string binary = ObjectTextToBinary(kForm);
  ASSERT_EQ(binary.substr(0, 4), "TPF0");
  // This conversion works on the stored tree alone and makes no components; the part below goes
  // through real ones.
  EXPECT_EQ(ObjectBinaryToText(binary), kForm);

  // Components written to and read from the binary form.
  TTestForm form(nullptr);
  ReadComponentFromText(kForm, &form);
  TMemoryStream stream;
  WriteComponent(stream, &form);
  // Writing leaves the position at the end, so the stream must be rewound before it is read.
  stream.SetPosition(0);
  TTestForm copy(nullptr);
  ReadComponent(stream, &copy);
  EXPECT_EQ(WriteComponentToText(&copy), kForm);
  // The reference has to lead to the copy's own Button, not to the one in the form that was
  // written.
  EXPECT_EQ(copy.Panel1->GetPopup(), copy.Button);
}

TEST(FilerTest, LiteralAndCodedNonAsciiTextReadTheSame) {
  // The last two codes are one character: 55357 is D83D and 56832 is DE00, a surrogate pair for
  // U+1F600, which is F0 9F 98 80 in UTF-8. The reader must join them before encoding.
  const std::string coded = "object F: TTestComp\n  Hint = #1055#1088#1080'!'#55357#56832\nend\n";
  const std::string literal = "object F: TTestComp\n  Hint = 'При!\xF0\x9F\x98\x80'\nend\n";
  TTestComp a(nullptr), b(nullptr);
  ReadComponentFromText(coded, &a);
  ReadComponentFromText(literal, &b);
  EXPECT_EQ(a.Hint, "При!\xF0\x9F\x98\x80");
  EXPECT_EQ(b.Hint, a.Hint);
  // Written back with codes (UTF-16 units, the surrogate pair kept).
  EXPECT_NE(WriteComponentToText(&b).find("#1055#1088#1080'!'#55357#56832"), std::string::npos);
}

TEST(FilerTest, FreedReferencedComponentClearsTheReference) {
  TTestForm form(nullptr);
  ReadComponentFromText(kForm, &form);
  // Button goes before its owner does. Its destructor withdraws its own reference to the form, and
  // the removal notice clears the one Panel1 holds.
  delete form.Button;
  EXPECT_EQ(form.Panel1->GetPopup(), nullptr);
  EXPECT_EQ(form.Button, nullptr);  // the form's field follows the component
}

struct TErrorCase {
  const char* text;
  const char* message;
};

TEST(FilerTest, ErrorsNamePropertyComponentAndLine) {
  const TErrorCase cases[] = {
      {"object Form1: TTestForm\n  Left = 1\n  Foo = 2\nend\n",
       "Error reading Form1.Foo: Property Foo does not exist (line 3)"},
      {"object Form1: TTestForm\n  object P: TTestPanel\n    Align = alSideways\n  end\nend\n",
       "Error reading P.Align: Invalid property value (line 3)"},
      {"object Form1: TTestForm\n  object P: TTestPanel\n    Font.Bogus = 1\n  end\nend\n",
       "Error reading P.Font.Bogus: Property Bogus does not exist (line 3)"},
      {"object Form1: TTestForm\n\n  object X: TNoSuchClass\n  end\nend\n",
       "Error reading X: Class TNoSuchClass not found (line 3)"},
      {"object Form1: TTestForm\n  OnClick = Missing\nend\n",
       "Error reading Form1.OnClick: Method Missing not found in TTestForm (line 2)"},
      {"object Form1: TTestForm\n  OnClick = Other\nend\n",
       "Error reading Form1.OnClick: Method Other does not match the type of event OnClick (line 2)"},
      {"object Form1: TTestForm\n  Popup = Nowhere\nend\n",
       "Error reading Form1.Popup: Component Nowhere not found (line 2)"},
      {"object Form1: TTestForm\n  object P: TTestPanel\n    Columns = <\n      item\n        Wide = 1\n      end>\n  end\nend\n",
       "Error reading P.Columns[0].Wide: Property Wide does not exist (line 5)"},
      // A later item is named by its own index, not by the path of the item before it.
      {"object Form1: TTestForm\n  object P: TTestPanel\n    Columns = <\n      item\n        Title = 'A'\n      end\n"
       "      item\n        Wide = 1\n      end>\n  end\nend\n",
       "Error reading P.Columns[1].Wide: Property Wide does not exist (line 8)"},
      {"object Form1: TTestForm\n  object A: TTestComp\n  end\n  object a: TTestComp\n  end\nend\n",
       "Error reading a: A component named a already exists (line 4)"},
      {"object Form1: TTestForm\n  Left = 'x\nend\n", "Unterminated string on line 2"},
      {"object Form1: TTestForm\n  Left = 1\n", "'end' expected on line 3"},
  };
  for (const auto& c : cases) {
    // A new form for each case keeps components left by a failed read from clashing with the next
    // text.
    TTestForm form(nullptr);
    try {
      ReadComponentFromText(c.text, &form);
      // Without this, a text that reads without an error would pass unnoticed.
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // Components made before the error stay with the form, and they must not be left in the
    // loading state.
    for (TComponent* comp : form.ComponentList()) EXPECT_FALSE(comp->ComponentState().Contains(csLoading));
  }
}

TEST(FilerTest, ReadingWithoutInstanceCreatesRegisteredRoot) {
  // No instance is passed in, so the root's class can be found only by the name in the text and
  // must be registered beforehand.
  RegisterClass(TTestForm::StaticClass());
  TComponent* root = ReadComponentFromText(kForm);
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->ClassName(), "TTestForm");
  // Menu1, Panel1 and the nested Button all count, since the root owns them. The caller owns the
  // root and deletes it.
  EXPECT_EQ(root->ComponentCount(), 3);
  delete root;
}

// Records written one after another into a stream, as the grid's cell stream does.
class TCellRecord : public TComponent {
  LORM_PUBLISHED(TCellRecord, TComponent)
public:
  using TComponent::TComponent;
  // Published as integers although they hold 16 unsigned bits: a value such as 60000 must not come
  // back negative, as it would through a signed 16-bit type.
  uint16_t Col = 0, Row = 0;
  std::string Cell;
  bool HasProp = false;
  float Scale = 0;
};
void TCellRecord::Publish(TClassBuilder<TCellRecord>& P) {
  P.Int("Col", &TCellRecord::Col, &TCellRecord::Col)
   .Int("Row", &TCellRecord::Row, &TCellRecord::Row)
   .Str("Cell", &TCellRecord::Cell, &TCellRecord::Cell)
   .Bool("HasProp", &TCellRecord::HasProp, &TCellRecord::HasProp)
   .Float("Scale", &TCellRecord::Scale, &TCellRecord::Scale);
}

TEST(FilerTest, BinaryRecordsInSequence) {
  TComponent grid(nullptr);
  TMemoryStream stream;
  // One object is changed and written three times, so a record must depend only on the values at
  // the time of writing.
  auto* rec = new TCellRecord(&grid);
  for (int i = 0; i < 3; ++i) {
    rec->Col = static_cast<uint16_t>(60000 + i);
    rec->Row = static_cast<uint16_t>(i);
    rec->Cell = i == 1 ? "" : "Ячейка " + std::to_string(i);
    rec->HasProp = i == 2;
    rec->Scale = 0.1f * static_cast<float>(i);
    WriteComponent(stream, rec);
  }
  delete rec;
  stream.SetPosition(0);
  for (int i = 0; i < 3; ++i) {
    TCellRecord in(&grid);
    // A value set beforehand shows the difference between a property that was read and one that
    // was absent: the second record has an empty Cell, and the old text stays.
    in.Cell = "stale";
    ReadComponent(stream, &in);
    EXPECT_EQ(in.Col, 60000 + i);
    EXPECT_EQ(in.Row, i);
    EXPECT_EQ(in.Cell, i == 1 ? "stale" : "Ячейка " + std::to_string(i));  // empty strings are not stored
    EXPECT_EQ(in.HasProp, i == 2);
    EXPECT_EQ(in.Scale, 0.1f * static_cast<float>(i));
  }
  // Each read must stop exactly at the end of its own record, or the next would start in the wrong
  // place and the final position would not match.
  EXPECT_EQ(stream.Position(), stream.Size());
  // A truncated or foreign stream is an error, not a crash.
  std::string bytes = stream.DataString();
  // The first cut falls inside the four-byte signature, the second inside the class name that
  // follows it, the third further into the data.
  for (size_t cut : {size_t(2), size_t(10), bytes.size() / 3 - 1}) {
    TStringStream broken(bytes.substr(0, cut));
    TCellRecord in(&grid);
    EXPECT_THROW(ReadComponent(broken, &in), EReadError);
  }
}

TEST(FilerTest, FloatsKeepTheirValueThroughText) {
  TTestPanel p(nullptr);
  // The values span a wide range on purpose. Eighteen decimals would turn 1e-30 into zero, so the
  // writer cannot use that notation for every number and still pass.
  for (double v : {0.0001, 1e-05, 1.24, 26.2e-3, 17.1e-6, 1e300, -3.5, 1e-30}) {
    p.Ratio = v;
    std::string text = WriteComponentToText(&p);
    TTestPanel q(nullptr);
    ReadComponentFromText(text, &q);
    EXPECT_EQ(q.Ratio, v) << text;
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(text)), text);
  }
  p.Ratio = 0.0001;
  EXPECT_NE(WriteComponentToText(&p).find("Ratio = 0.000100000000000000\r\n"), std::string::npos);
}

TEST(FilerTest, StoredFormsAreFoundByClassName) {
  RegisterStoredForm("TTestForm", kForm);
  // The lookup ignores letter case. An unknown class gives an empty result, not an exception.
  auto text = FindStoredForm("ttestform");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, kForm);
  EXPECT_FALSE(FindStoredForm("TNoForm").has_value());
  TTestForm form(nullptr);
  EXPECT_TRUE(LoadStoredForm(&form));
  EXPECT_NE(form.Panel1, nullptr);
  TTestPanel other(nullptr);
  // No text is registered for TTestPanel, and false tells the caller that nothing was loaded.
  EXPECT_FALSE(LoadStoredForm(&other));
}

// ---- hostile and odd stored forms ----------------------------------------------------

std::string Repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// The message of the EReadError the text raises, or "" when it parses.
std::string TextError(const std::string& text) {
  // Only EReadError becomes a message. Another kind of exception passes through and fails the test
  // that called this.
  try {
    ParseTextForm(text);
  } catch (const EReadError& e) {
    return e.Message();
  }
  return "";
}

// The binary counterpart of TextError: an empty result means that the conversion to text
// succeeded.
std::string BinaryError(const std::string& binary) {
  try {
    ObjectBinaryToText(binary);
  } catch (const EReadError& e) {
    return e.Message();
  }
  return "";
}

// Nesting far beyond any real form is refused with a clear error instead of running out
// of stack; nesting a real form uses still reads.
TEST(FilerTest, DeepNestingIsRefusedByBothReaders) {
  const int deep = 20000;
  struct Case {
    const char* what;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"lists", "object F: T\n  L =\n" + Repeat("(", deep) + Repeat(")", deep) + "\nend\n",
       "Too deeply nested on line 3"},
      {"objects", Repeat("object A: T\n", deep) + Repeat("end\n", deep), "Too deeply nested on line 129"},
      {"collections", "object F: T\n  C = " + Repeat("<item X = ", deep) + "1" + Repeat(" end>", deep) + "\nend\n",
       "Too deeply nested on line 2"},
  };
  for (const Case& c : cases) EXPECT_EQ(TextError(c.text), c.message) << c.what;

  // Binary: lists in lists, and objects in objects.
  std::string lists = std::string("TPF0") + char(1) + "T" + char(1) + "F" + char(1) + "L";
  // After the opening markers come as many end markers, then one to end the properties and one to
  // end the children. The data is well formed, so depth is the only reason to refuse it.
  lists += std::string(deep, char(vaList)) + std::string(deep, char(vaNull)) + std::string(2, char(vaNull));
  EXPECT_EQ(BinaryError(lists), "Too deeply nested");
  std::string objects = "TPF0";
  // The null ends an empty property list, so the next object begins as a child of this one. The
  // nulls added after the loop close the child lists.
  for (int i = 0; i < deep; ++i) objects += std::string() + char(1) + "T" + char(1) + "A" + char(vaNull);
  objects += std::string(deep, char(vaNull));
  EXPECT_EQ(BinaryError(objects), "Too deeply nested");

  // Moderate nesting reads in both forms.
  const std::string fine = Repeat("object A: T\n", 40) + "  L = " + Repeat("(", 40) + Repeat(")", 40) +
                           "\n" + Repeat("end\n", 40);
  // Forty objects with forty lists inside the innermost stay below the limit for both readers.
  EXPECT_EQ(TextError(fine), "");
  EXPECT_EQ(BinaryError(ObjectTextToBinary(fine)), "");
}

TEST(FilerTest, OutOfRangeCodesAndNumbersAreReportedNotOverflowed) {
  const TErrorCase cases[] = {
      {"object F: T\n  S = #$FFFFFFFFFFFFFFFFFFFF\nend\n", "Invalid character code on line 2"},
      {"object F: T\n  S = #$110000\nend\n", "Invalid character code on line 2"},
      {"object F: T\n  S = #99999999999999999999999\nend\n", "Invalid character code on line 2"},
      {"object F: T\n  N = -$8000000000000000\nend\n", "Number out of range: -$8000000000000000 on line 2"},
      {"object F: T\n  N = -9223372036854775809\nend\n", "Number out of range: -9223372036854775809 on line 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextError(c.text), c.message) << c.text;
  // The edges themselves read.
  const TFormObject o = ParseTextForm(
      "object F: T\n  A = #$10FFFF\n  B = -$7FFFFFFFFFFFFFFF\n  C = $8000000000000000\n  D = -9223372036854775808\nend\n");
  // U+10FFFF is the last Unicode code point and takes these four bytes in UTF-8; one more, 110000,
  // is refused above.
  EXPECT_EQ(o.Props[0].Value.Str, "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(o.Props[1].Value.Int, -INT64_MAX);
  // A hexadecimal number may use all 64 bits, so the one with just the top bit set reads as
  // INT64_MIN. The same digits behind a minus sign are refused above.
  EXPECT_EQ(o.Props[2].Value.Int, INT64_MIN);
  EXPECT_EQ(o.Props[3].Value.Int, INT64_MIN);
}

// Compares just the fields that matter for the kind, and calls itself for lists and collection
// items. Sets are compared in stored order.
bool SameValue(const TFormValue& a, const TFormValue& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case TFormValue::vkInt: return a.Int == b.Int;
    case TFormValue::vkFloat:
      // NaN is not equal to itself, so two NaNs need the extra test to count as the same value.
      return a.FloatType == b.FloatType && a.IsDate == b.IsDate &&
             (a.Float == b.Float || (std::isnan(a.Float) && std::isnan(b.Float)));
    case TFormValue::vkBool: return a.Bool == b.Bool;
    case TFormValue::vkNil: return true;
    case TFormValue::vkSet: return a.SetItems == b.SetItems;
    case TFormValue::vkList:
      if (a.List.size() != b.List.size()) return false;
      for (size_t i = 0; i < a.List.size(); ++i)
        if (!SameValue(a.List[i], b.List[i])) return false;
      return true;
    case TFormValue::vkCollection:
      if (a.Items.size() != b.Items.size()) return false;
      for (size_t i = 0; i < a.Items.size(); ++i) {
        if (a.Items[i].Order != b.Items[i].Order || a.Items[i].Props.size() != b.Items[i].Props.size()) return false;
        for (size_t k = 0; k < a.Items[i].Props.size(); ++k)
          if (a.Items[i].Props[k].Name != b.Items[i].Props[k].Name ||
              !SameValue(a.Items[i].Props[k].Value, b.Items[i].Props[k].Value))
            return false;
      }
      return true;
    // The remaining kinds, such as strings, identifiers and binary data, keep their content in
    // Str.
    default: return a.Str == b.Str;
  }
}

TFormValue Float(long double v, TFloatType type, bool date = false) {
  TFormValue r;
  r.Kind = TFormValue::vkFloat;
  r.Float = v;
  r.FloatType = type;
  r.IsDate = date;
  return r;
}

// Every kind of value, the non-finite floats of every float kind among them, reads back
// as written through the text form and through the binary form.
TEST(FilerTest, EveryValueKindRoundTripsThroughTextAndBinary) {
  // Several values sit just past a size limit: -129 no longer fits in 8 signed bits, 40000 not in
  // 16, and 300 characters exceed a one-byte length as well as the 64-character pieces of the text
  // form. The currency value uses the four decimals that type can hold.
  std::vector<TFormValue> values = {
      TFormValue::MakeInt(0), TFormValue::MakeInt(-129), TFormValue::MakeInt(40000),
      TFormValue::MakeInt(INT64_MIN), TFormValue::MakeInt(INT64_MAX), TFormValue::MakeString(""),
      TFormValue::MakeString("Газ 'ЛОРМ' \xF0\x9F\x98\x80"), TFormValue::MakeString(std::string(300, 'x')),
      TFormValue::MakeIdent("alClient"), TFormValue::MakeBool(true), TFormValue::MakeBool(false), TFormValue{},
      Float(1.5L, ftExtended), Float(0.25L, ftSingle), Float(45000.5L, ftDouble, true), Float(12.3456L, ftCurr)};
  for (TFloatType type : {ftExtended, ftSingle, ftCurr})
    for (long double v : {(long double)NAN, HUGE_VALL, -HUGE_VALL}) values.push_back(Float(v, type));
  for (long double v : {(long double)NAN, HUGE_VALL, -HUGE_VALL}) values.push_back(Float(v, ftDouble, true));
  TFormValue set;
  set.Kind = TFormValue::vkSet;
  set.SetItems = {"fsBold", "fsItalic"};
  values.push_back(set);
  TFormValue list;
  list.Kind = TFormValue::vkList;
  list.List = {TFormValue::MakeInt(1), TFormValue::MakeString("a"), Float(NAN, ftSingle)};
  values.push_back(list);
  TFormValue binary;
  binary.Kind = TFormValue::vkBinary;
  binary.Str = std::string("\x00\xFF\x10", 3);
  values.push_back(binary);
  TFormValue collection;
  collection.Kind = TFormValue::vkCollection;
  collection.Items.resize(2);
  collection.Items[0].Props.push_back({"Width", TFormValue::MakeInt(5), 0});
  // This item has an order number but no properties, so both the number and the empty item must
  // survive.
  collection.Items[1].Order = 7;
  values.push_back(collection);

  for (const TFormValue& v : values) {
    TFormObject o;
    o.Name = "F";
    o.ClassName = "TF";
    o.Props.push_back({"P", v, 0});
    const std::string text = FormatTextForm(o);
    SCOPED_TRACE(text);
    TFormObject fromText;
    ASSERT_NO_THROW(fromText = ParseTextForm(text));
    ASSERT_EQ(fromText.Props.size(), 1u);
    EXPECT_TRUE(SameValue(fromText.Props[0].Value, v));

    const bool currencyOutOfRange = v.Kind == TFormValue::vkFloat && v.FloatType == ftCurr && !std::isfinite(v.Float);
    TStringStream stream;
    if (currencyOutOfRange) {  // a currency holds no NaN or infinity: refused, not garbled
      EXPECT_THROW(WriteBinaryForm(stream, o), EWriteError);
      // Nothing valid was written, so there is nothing to read back; the text form of the same
      // value has been checked already.
      continue;
    }
    WriteBinaryForm(stream, o);
    stream.SetPosition(0);
    const TFormObject fromBinary = ReadBinaryForm(stream);
    EXPECT_TRUE(SameValue(fromBinary.Props[0].Value, v));
  }
}

// Bytes that are not UTF-8 inside a quoted string read the same in both forms (as Latin-1).
TEST(FilerTest, InvalidUtf8InStringsReadsTheSameInBothForms) {
  // The literal is split after \xFF because the b that follows would otherwise be taken as another
  // hexadecimal digit.
  const TFormObject text = ParseTextForm("object F: T\n  S = 'a\xFF" "b'#1071\nend\n");
  std::string binary = std::string("TPF0") + char(1) + "T" + char(1) + "F" + char(1) + "S" + char(vaString) +
                       char(3) + "a\xFF" "b" + char(vaNull) + char(vaNull);
  TStringStream in(binary);
  const TFormObject fromBinary = ReadBinaryForm(in);
  // As Latin-1 the byte FF is U+00FF, which becomes C3 BF in UTF-8. In the text form, code 1071
  // adds D0 AF after it.
  EXPECT_EQ(fromBinary.Props[0].Value.Str, "a\xC3\xBF" "b");
  EXPECT_EQ(text.Props[0].Value.Str, "a\xC3\xBF" "b\xD0\xAF");
  // Valid UTF-8 stays as it is.
  EXPECT_EQ(ParseTextForm("object F: T\n  S = 'Газ'\nend\n").Props[0].Value.Str, "Газ");
}

// Malformed binary forms found by fuzzing: refused, so what is read writes back the same.
TEST(FilerTest, AmbiguousBinaryObjectsAreRefused) {
  // The lengths are given explicitly because the data contains zero bytes, at which a plain
  // literal would end.
  const std::string cases[] = {
      // A child (behind a flags prefix) whose class name is empty: written back, it would
      // read as the end of its parent's children.
      std::string("TPF0\x01T\x00\x00\xF0\x00\x00\x00\x00\x00", 14),
      // Flag bits nobody writes.
      std::string("TPF0\xF8\x01T\x00\x00\x00", 10),
  };
  for (const std::string& c : cases) EXPECT_EQ(BinaryError(c), "Invalid stream format");
  // Currency counts at the ends of the range and their neighbours are written back exactly.
  for (int64_t count : {INT64_MAX, INT64_MAX - 1, INT64_MIN, INT64_MIN + 1, int64_t(4611686018427387905)}) {
    // A currency is a 64-bit count of ten-thousandths. A double has 53 significant bits and would
    // round 4611686018427387905, which is 2^62 + 1, so the value must pass through reading and
    // writing without that loss.
    std::string binary = std::string("TPF0\x01T\x00\x01P", 9) + char(vaCurrency);
    binary.append(reinterpret_cast<const char*>(&count), 8);
    binary += std::string(2, char(vaNull));
    TStringStream in(binary), out;
    WriteBinaryForm(out, ReadBinaryForm(in));
    EXPECT_EQ(out.DataString(), binary) << count;
  }
}

// Class names up to the binary form's 255 bytes survive text, binary and text again;
// longer ones are refused when writing.
TEST(FilerTest, LongClassNamesSurviveTheBinaryForm) {
  // The length is stored in one byte, and a byte from 240 (F0) up can look like the flags prefix
  // that may stand before a class name. 239 is the last length below that range and 255 the
  // largest a byte can hold.
  for (size_t length : {size_t(239), size_t(240), size_t(247), size_t(255)}) {
    const std::string cls = "T" + std::string(length - 1, 'x');
    const std::string text = "object F: " + cls + "\n  Left = 1\n  object G: " + cls + "\n  end\nend\n";
    const std::string binary = ObjectTextToBinary(text);
    TStringStream in(binary);
    TFormObject o;
    ASSERT_NO_THROW(o = ReadBinaryForm(in)) << length;
    EXPECT_EQ(o.ClassName, cls);
    EXPECT_EQ(o.Name, "F");
    ASSERT_EQ(o.Children.size(), 1u);
    EXPECT_EQ(o.Children[0].ClassName, cls);
  }
  // The T and 255 more characters make 256, one more than the length byte can express.
  EXPECT_THROW(ObjectTextToBinary("object F: T" + std::string(255, 'x') + "\nend\n"), EWriteError);
}

// References to components deeper than the root's own: a child a component lists but owns
// itself is named as the reader will own it (by the root), and a component its owner makes
// for itself by the path from the root, whether the root has an owner or not.
TEST(FilerTest, ReferencesDeeperInTheRootReadBackWhetherTheRootHasAnOwnerOrNot) {
  // Page2 is named without a path, although the pager owns it, because the reader will make it a
  // component of the root. Sub stays inside its holder after reading, so it needs the path.
  const std::string kExpected = Crlf(R"(object Form1: TTestForm
  object Pager: TTestPanel
    object Page2: TTestPanel
      Caption = 'page'
    end
  end
  object Holder: TTestHolder
  end
  object Link1: TTestPanel
    Popup = Page2
  end
  object Link2: TTestPanel
    Popup = Form1.Holder.Sub
  end
end
)");
  for (bool ownedRoot : {false, true}) {
    SCOPED_TRACE(ownedRoot ? "root with an owner" : "root without an owner");
    // Each copy has an owner of its own, as a second form of the class would.
    TComponent application(nullptr), copyApplication(nullptr), binaryApplication(nullptr);
    TComponent* rootOwner = ownedRoot ? &application : nullptr;
    auto* form = new TTestForm(rootOwner);
    form->SetName("Form1");
    auto* pager = new TTestPanel(form);
    pager->SetName("Pager");
    // The page is made with the pager as its owner, so GetChildren would skip it without this flag
    // and Page2 would be missing from the text.
    pager->ListsEveryChild = true;
    pager->SetParentComponent(form);
    auto* page = new TTestPanel(pager);
    page->SetName("Page2");
    page->Caption = "page";
    page->SetParentComponent(pager);
    auto* holder = new TTestHolder(form);
    holder->SetName("Holder");
    holder->SetParentComponent(form);
    auto* link1 = new TTestPanel(form);
    link1->SetName("Link1");
    link1->SetParentComponent(form);
    link1->SetPopup(page);
    auto* link2 = new TTestPanel(form);
    link2->SetName("Link2");
    link2->SetParentComponent(form);
    // FindComponent is called on the holder because Sub is among its components and not among the
    // form's.
    link2->SetPopup(holder->FindComponent("Sub"));

    const std::string text = WriteComponentToText(form);
    EXPECT_EQ(text, kExpected);
    auto* copy = new TTestForm(ownedRoot ? &copyApplication : nullptr);
    ASSERT_NO_THROW(ReadComponentFromText(text, copy));
    auto* copyLink1 = static_cast<TTestPanel*>(copy->FindComponent("Link1"));
    auto* copyLink2 = static_cast<TTestPanel*>(copy->FindComponent("Link2"));
    ASSERT_TRUE(copyLink1 && copyLink2);
    ASSERT_NE(copyLink1->GetPopup(), nullptr);
    // In the copy Page2 is found directly in the root: reading has moved its ownership there from
    // the pager.
    EXPECT_EQ(copyLink1->GetPopup(), copy->FindComponent("Page2"));
    EXPECT_EQ(static_cast<TTestPanel*>(copyLink1->GetPopup())->Caption, "page");
    EXPECT_EQ(copyLink2->GetPopup(), copy->FindComponent("Holder")->FindComponent("Sub"));
    // The copy's pager does not have ListsEveryChild set. The text is still the same because the
    // root now owns the page.
    EXPECT_EQ(WriteComponentToText(copy), text);
    // The binary form names them alike.
    TMemoryStream stream;
    WriteComponent(stream, form);
    stream.SetPosition(0);
    auto* binaryCopy = new TTestForm(ownedRoot ? &binaryApplication : nullptr);
    ReadComponent(stream, binaryCopy);
    EXPECT_EQ(WriteComponentToText(binaryCopy), text);
    // The roots are deleted by hand because in the first pass they have no owner. In the second
    // they go before their owners, which are locals of the loop body.
    delete binaryCopy;
    delete copy;
    delete form;
  }
}


// A component whose Preset, stored first, gives other values than the declared defaults,
// and whose writer compares with a new one of the same preset (its stored baseline).
class TPresetComp : public TComponent {
  LORM_PUBLISHED(TPresetComp, TComponent)
public:
  using TComponent::TComponent;
  int Preset = 0;
  int Color = 0;
  int Left = 0;
  std::string Caption;
  TTestFont Font;
  bool ForeignBaseline = false;  // gives a baseline of another class, which is ignored
  int GetPreset() const { return Preset; }
  // Overwrites the other properties: preset 2 gives Color 20, the caption "preset" and a font size
  // of 12. Values stored after Preset can replace these, while values read before it would be
  // lost.
  void SetPreset(int Value) {
    Preset = Value;
    Color = Value * 10;
    Caption = "preset";
    Font.Size = 12;
  }
  TTestFont* GetFont() { return &Font; }
  void SetFont(TTestFont*) {}
  // The caller receives a new object and owns it. It has the same Preset, so a difference from it
  // is a change made after the preset was applied.
  std::unique_ptr<TPersistent> StoredBaseline() override {
    if (ForeignBaseline) return std::make_unique<TTestComp>(nullptr);
    auto baseline = std::make_unique<TPresetComp>(nullptr);
    baseline->SetPreset(Preset);
    return baseline;
  }
};
void TPresetComp::Publish(TClassBuilder<TPresetComp>& P) {
  // Preset is published first, so it is written and read ahead of the values it overwrites. It is
  // given no default, and the others keep theirs.
  P.Int("Preset", &TPresetComp::GetPreset, &TPresetComp::SetPreset)
   .Int("Color", &TPresetComp::Color, &TPresetComp::Color, 0)
   .Int("Left", &TPresetComp::Left, &TPresetComp::Left, 0)
   .Str("Caption", &TPresetComp::Caption, &TPresetComp::Caption)
   .Object("Font", &TPresetComp::GetFont, &TPresetComp::SetFont);
}

// Values set back to their declared defaults after a preset are written (in sub-objects too)
// and read back in both forms; values equal to both the default and the baseline are not,
// and values equal to the baseline but not the default are written as before.
TEST(FilerTest, ValuesOtherThanTheStoredBaselinesAreWritten) {
  TPresetComp comp(nullptr);
  comp.SetName("P1");
  comp.SetPreset(2);
  comp.Caption = "";
  comp.Font.Size = 8;
  std::string text = WriteComponentToText(&comp);
  // Color 20 equals the baseline but not its default 0, so it is written. The empty Caption and
  // size 8 equal their defaults but not the baseline's "preset" and 12, so they are written too.
  // Left is 0 in both and is left out.
  EXPECT_EQ(text, Crlf("object P1: TPresetComp\n  Preset = 2\n  Color = 20\n  Caption = ''\n"
                       "  Font.Size = 8\nend\n"));
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    TPresetComp copy(nullptr);
    if (binary) {
      TMemoryStream stream;
      WriteComponent(stream, &comp);
      stream.SetPosition(0);
      ReadComponent(stream, &copy);
    } else {
      // Reading Preset first sets the caption to "preset" and the size to 12; the stored empty
      // caption and 8 must then put them back.
      ReadComponentFromText(text, &copy);
    }
    EXPECT_EQ(copy.Color, 20);
    EXPECT_EQ(copy.Caption, "");
    EXPECT_EQ(copy.Font.Size, 8);
  }
  // Zero is the declared default, but the baseline for preset 2 has 20, so leaving it out would
  // bring 20 back on reading.
  comp.Color = 0;
  EXPECT_NE(WriteComponentToText(&comp).find("Color = 0"), std::string::npos);
  // A baseline of another class is not compared with: the declared defaults alone decide.
  comp.ForeignBaseline = true;
  text = WriteComponentToText(&comp);
  // Color, Caption and Font.Size now stand at their declared defaults, and with the foreign
  // baseline ignored only Preset remains.
  EXPECT_EQ(text, Crlf("object P1: TPresetComp\n  Preset = 2\nend\n"));
}

}  // namespace
