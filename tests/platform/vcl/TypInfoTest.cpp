/*
 * Exercises run-time access to published properties through a small tree of component classes.
 * Each class lists its properties, or the changes to its inherited list, in a Publish method, and
 * the tests then reach those members by name, by list order and through the text form. The two
 * enum infos are shared by the whole tree and must be set before TShapeButton's Publish hands them
 * on. Later classes withdraw inherited properties and publish one of them again, which shows that
 * the list, not the C++ member, decides what can be read or written.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/vcl/Filer.h"
#include "platform/vcl/TypInfo.h"

namespace {

enum TShade { shLight, shDark };
enum TPart { ptTop, ptMiddle, ptBottom };
using TParts = TSet<TPart>;
// Names are matched to values by position, so each list must follow the order of its enum: shDark
// is 1 and stands second.
const TEnumInfo* ShadeInfo = RegisterEnum("TShade", {"shLight", "shDark"});
const TEnumInfo* PartInfo = RegisterEnum("TPart", {"ptTop", "ptMiddle", "ptBottom"});

class TBaseButton : public TComponent {
  LORM_PUBLISHED(TBaseButton, TComponent)
public:
  using TComponent::TComponent;
  bool GetTransparent() const { return FTransparent; }
  // Counts its calls, so a test can tell a write through the setter from one straight into the
  // field.
  void SetTransparent(bool Value) { FTransparent = Value; ++Sets; }
  int Sets = 0;
  // Must agree with the default given in Publish; otherwise a newly made button would not count as
  // having its default width.
  int Width = 75;
  std::u16string Wide;
  TNotifyEvent OnClick;

private:
  bool FTransparent = false;
};
// The order of these calls is the order in which the properties are listed. Transparent goes
// through its getter and setter, while the others name the same field twice, once for reading and
// once for writing.
void TBaseButton::Publish(TClassBuilder<TBaseButton>& P) {
  P.Bool("Transparent", &TBaseButton::GetTransparent, &TBaseButton::SetTransparent, false)
   .Int("Width", &TBaseButton::Width, &TBaseButton::Width, 75)
   .WStr("Wide", &TBaseButton::Wide, &TBaseButton::Wide)
   .Event("OnClick", &TBaseButton::OnClick);
}

class TShapeButton : public TBaseButton {
  LORM_PUBLISHED(TShapeButton, TBaseButton)
public:
  // The constructor sets the value and Publish only declares it as the default, so the 100 here
  // and the 100 there have to change together.
  explicit TShapeButton(TComponent* AOwner) : TBaseButton(AOwner) { Width = 100; }
  std::string ShortCutHint;
  TShade Shade = shLight;
  TParts Parts{ptTop};
  double Level = 0.5;
  TShapeButton* Buddy = nullptr;
  // The hint counts as stored unless it is exactly "-"; an empty hint is stored too.
  bool HintStored() const { return ShortCutHint != "-"; }
};
// Stored applies to the property just added, so it has to follow Str directly.
void TShapeButton::Publish(TClassBuilder<TShapeButton>& P) {
  P.Str("ShortCutHint", &TShapeButton::ShortCutHint, &TShapeButton::ShortCutHint).Stored(&TShapeButton::HintStored)
   .Enum("Shade", ShadeInfo, &TShapeButton::Shade, &TShapeButton::Shade, shLight)
   .Set("Parts", PartInfo, &TShapeButton::Parts, &TShapeButton::Parts, TParts{ptTop})
   .Float("Level", &TShapeButton::Level, &TShapeButton::Level, 0.5)
   .Component("Buddy", &TShapeButton::Buddy, &TShapeButton::Buddy)
   .Int("Width", &TShapeButton::Width, &TShapeButton::Width, 100);  // a new default
}

TEST(TypInfoTest, ClassNamesAndInheritance) {
  TShapeButton b(nullptr);
  EXPECT_STREQ(b.ClassName(), "TShapeButton");
  EXPECT_TRUE(b.InheritsFrom("TBASEBUTTON"));
  EXPECT_TRUE(b.InheritsFrom(TComponent::StaticClass()));
  EXPECT_FALSE(b.InheritsFrom("TStrings"));
  EXPECT_EQ(b.ClassParent(), TBaseButton::StaticClass());
  // Even through a base pointer the class found is that of the object itself.
  TComponent* asBase = &b;
  EXPECT_TRUE(asBase->ClassNameIs("tshapebutton"));
}

TEST(TypInfoTest, PropertiesByName) {
  TShapeButton b(nullptr);
  ASSERT_TRUE(IsPublishedProp(&b, "transparent"));  // names are case-insensitive
  EXPECT_FALSE(IsPublishedProp(&b, "Opaque"));
  SetOrdProp(&b, "Transparent", 1);
  EXPECT_TRUE(b.GetTransparent());
  EXPECT_EQ(b.Sets, 1);  // through the setter
  SetStrProp(&b, "ShortCutHint", "F");
  EXPECT_EQ(GetStrProp(&b, "ShortCutHint"), "F");
  SetEnumProp(&b, "Shade", "shDark");
  EXPECT_EQ(b.Shade, shDark);
  EXPECT_EQ(GetEnumProp(&b, "Shade"), "shDark");
  // The blank after the comma is accepted on the way in and is gone when the set is read back.
  SetSetProp(&b, "Parts", "[ptMiddle, ptBottom]");
  EXPECT_EQ(b.Parts, (TParts{ptMiddle, ptBottom}));
  EXPECT_EQ(GetSetProp(&b, "Parts", true), "[ptMiddle,ptBottom]");
  // 0.25 is exact in binary, so going from long double to double loses nothing and plain equality
  // holds.
  SetFloatProp(&b, "Level", 0.25L);
  EXPECT_EQ(b.Level, 0.25);
  // The string accessors take narrow text also for a wide property and convert it both ways.
  SetStrProp(&b, "Wide", "Ширина");
  EXPECT_EQ(b.Wide, u"Ширина");
  EXPECT_EQ(GetStrProp(&b, "Wide"), "Ширина");
  TShapeButton other(nullptr);
  SetObjectProp(&b, "Buddy", &other);
  EXPECT_EQ(GetObjectProp(&b, "Buddy"), &other);
  TComponent plain(nullptr);
  EXPECT_THROW(SetObjectProp(&b, "Buddy", &plain), EPropertyError);  // wrong class
}

// Four separate refusals: an unknown property, a string read of an integer property, an unknown
// enum name, and a set in which one of two names is unknown.
TEST(TypInfoTest, AccessErrors) {
  TShapeButton b(nullptr);
  EXPECT_THROW(GetOrdProp(&b, "Nope"), EPropertyError);
  EXPECT_THROW(GetStrProp(&b, "Width"), EPropertyError);
  EXPECT_THROW(SetEnumProp(&b, "Shade", "shPurple"), EPropertyError);
  EXPECT_THROW(SetSetProp(&b, "Parts", "ptTop,ptSide"), EPropertyError);
}

TEST(TypInfoTest, PropertyOrderDefaultsAndStored) {
  const auto& props = GetPropList(TShapeButton::StaticClass());
  std::string names;
  for (const TPropInfo* p : props) names += p->Name + " ";
  // Base properties first; a republished property keeps its place with the new default.
  EXPECT_EQ(names, "Tag Transparent Width Wide OnClick ShortCutHint Shade Parts Level Buddy ");
  TShapeButton b(nullptr);
  const TPropInfo* width = GetPropInfo(&b, "Width");
  EXPECT_TRUE(IsDefaultPropValue(&b, width));
  // 75 is the default of TBaseButton but not of this class, whose default is 100.
  b.Width = 75;
  EXPECT_TRUE(IsStoredProp(&b, width));
  const TPropInfo* hint = GetPropInfo(&b, "ShortCutHint");
  b.ShortCutHint = "-";
  EXPECT_FALSE(IsStoredProp(&b, hint));
  b.ShortCutHint = "A";
  EXPECT_TRUE(IsStoredProp(&b, hint));
  EXPECT_TRUE(IsDefaultPropValue(&b, GetPropInfo(&b, "Level")));
}

TEST(TypInfoTest, ClassesByNameAndFactories) {
  EXPECT_EQ(GetClass("TNeverRegistered"), nullptr);
  EXPECT_THROW(FindClass("TNeverRegistered"), EClassNotFound);
  // Registration outlives the test, so the class is taken out again at the end.
  RegisterClass(TShapeButton::StaticClass());
  TClass cls = FindClass("tshapebutton");
  EXPECT_EQ(cls, TShapeButton::StaticClass());
  TComponent owner(nullptr);
  // The new component belongs to owner and is not deleted here. Its width of 100 shows that
  // TShapeButton's own constructor ran.
  TComponent* c = CreateComponentOfClass(cls, &owner);
  EXPECT_EQ(c->Owner(), &owner);
  EXPECT_EQ(static_cast<TShapeButton*>(c)->Width, 100);
  UnRegisterClass(cls);
  EXPECT_EQ(GetClass("TShapeButton"), nullptr);
}

class THandlerForm : public TComponent {
  LORM_PUBLISHED(THandlerForm, TComponent)
public:
  using TComponent::TComponent;
  int Clicks = 0;
  void ButtonClick(TObject*) { ++Clicks; }
};
void THandlerForm::Publish(TClassBuilder<THandlerForm>& P) { P.Handler("ButtonClick", &THandlerForm::ButtonClick); }

TEST(TypInfoTest, EventsBindByMethodName) {
  THandlerForm form(nullptr);
  // Declared after its owner, so it is destroyed first and the form never tries to free an object
  // on the stack.
  TBaseButton button(&form);
  BindMethodProp(&button, "OnClick", &form, "buttonclick");
  ASSERT_TRUE(button.OnClick);
  button.OnClick(&button);
  EXPECT_EQ(form.Clicks, 1);
  ASSERT_NE(button.BoundEventName("OnClick"), nullptr);
  // The name kept is the published spelling, not the "buttonclick" used to bind.
  EXPECT_EQ(*button.BoundEventName("OnClick"), "ButtonClick");
  // A failed bind leaves the old handler in place: the copy taken from this button below still
  // raises Clicks to 2.
  EXPECT_THROW(BindMethodProp(&button, "OnClick", &form, "Missing"), EPropertyError);

  // Copying an event through the registry; clearing forgets the bound name.
  TBaseButton other(&form);
  SetMethodProp(&other, "OnClick", GetMethodProp(&button, "OnClick"));
  other.OnClick(&other);
  EXPECT_EQ(form.Clicks, 2);
  // An empty any clears the event; one that holds another type, such as the int below, is refused.
  SetMethodProp(&button, "OnClick", std::any());
  EXPECT_FALSE(button.OnClick);
  EXPECT_EQ(button.BoundEventName("OnClick"), nullptr);
  EXPECT_THROW(SetMethodProp(&button, "OnClick", std::any(42)), EPropertyError);
}

// A class that publishes less than its base: the shape button without Transparent and
// OnClick; its descendant publishes Transparent again.
class TQuietButton : public TShapeButton {
  LORM_PUBLISHED(TQuietButton, TShapeButton)
public:
  using TShapeButton::TShapeButton;
};
void TQuietButton::Publish(TClassBuilder<TQuietButton>& P) { P.Withdraw({"Transparent", "OnClick"}); }

class TLoudButton : public TQuietButton {
  LORM_PUBLISHED(TLoudButton, TQuietButton)
public:
  using TQuietButton::TQuietButton;
};
// The property comes back at the end of the list, not at its old place after Tag.
void TLoudButton::Publish(TClassBuilder<TLoudButton>& P) { P.Republish("Transparent"); }

// Publishes of its ancestry only its width and Buddy.
class TBareButton : public TShapeButton {
  LORM_PUBLISHED(TBareButton, TShapeButton)
public:
  using TShapeButton::TShapeButton;
};
// Everything not named goes, including Tag, which comes from TComponent.
void TBareButton::Publish(TClassBuilder<TBareButton>& P) { P.WithdrawAllBut({"Width", "Buddy"}); }

// Puts a blank after each name, the last one too, so the expected strings end in a blank.
std::string PublishedNamesOf(TClass Class) {
  std::string names;
  for (const TPropInfo* p : GetPropList(Class)) names += p->Name + " ";
  return names;
}

TEST(TypInfoTest, AWithdrawnPropertyIsNeitherListedNorWrittenNorRead) {
  EXPECT_EQ(PublishedNamesOf(TQuietButton::StaticClass()), "Tag Width Wide ShortCutHint Shade Parts Level Buddy ");
  EXPECT_EQ(PublishedNamesOf(TLoudButton::StaticClass()),
            "Tag Width Wide ShortCutHint Shade Parts Level Buddy Transparent ");
  EXPECT_EQ(PublishedNamesOf(TBareButton::StaticClass()), "Width Buddy ");
  // The ancestor keeps publishing it.
  EXPECT_TRUE(IsPublishedProp(TShapeButton::StaticClass(), "Transparent"));
  EXPECT_TRUE(IsPublishedProp(TShapeButton::StaticClass(), "OnClick"));
  EXPECT_FALSE(IsPublishedProp(TQuietButton::StaticClass(), "transparent"));
  // Publishing Transparent again does not bring back OnClick, which was withdrawn along with it.
  EXPECT_FALSE(IsPublishedProp(TLoudButton::StaticClass(), "OnClick"));

  TQuietButton quiet(nullptr);
  quiet.SetName("Quiet");
  quiet.SetTransparent(true);  // the value is still there for code
  quiet.Shade = shDark;
  EXPECT_THROW(GetOrdProp(&quiet, "Transparent"), EPropertyError);
  const std::string text = WriteComponentToText(&quiet);
  EXPECT_EQ(text.find("Transparent"), std::string::npos) << text;
  EXPECT_NE(text.find("Shade = shDark"), std::string::npos) << text;

  const struct { const char* Form; const char* Message; } refused[] = {
      {"object Quiet: TQuietButton\n  Shade = shDark\n  Transparent = True\nend\n",
       "Error reading Quiet.Transparent: Property Transparent does not exist (line 3)"},
      {"object Quiet: TQuietButton\n  OnClick = Anything\nend\n",
       "Error reading Quiet.OnClick: Property OnClick does not exist (line 2)"},
      {"object Loud: TLoudButton\n  OnClick = Anything\nend\n",
       "Error reading Loud.OnClick: Property OnClick does not exist (line 2)"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Form);
    TLoudButton target(nullptr);  // a descendant of both, so only the published list decides
    // The class named in the text picks the root. The cast gives both branches a common pointer
    // type.
    TComponent* root = std::string(c.Form).find("TLoud") != std::string::npos
                           ? static_cast<TComponent*>(&target) : &quiet;
    try {
      ReadComponentFromText(c.Form, root);
      // Reached only if the read raised nothing; the failure is recorded and the loop goes on with
      // the next text.
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }

  // Published again further down: written, read and defaulted as the ancestor declared it.
  TLoudButton loud(nullptr);
  loud.SetName("Loud");
  // True differs from the declared default of false, so the property is written and the copy can
  // show that it was read.
  loud.SetTransparent(true);
  const std::string loudText = WriteComponentToText(&loud);
  EXPECT_NE(loudText.find("Transparent = True"), std::string::npos) << loudText;
  TLoudButton copy(nullptr);
  ReadComponentFromText(loudText, &copy);
  EXPECT_TRUE(copy.GetTransparent());
  EXPECT_TRUE(IsDefaultPropValue(&copy, GetPropInfo(&copy, "Width")));
}

TEST(TypInfoTest, OnlyAnInheritedPropertyCanBeWithdrawn) {
  // The builder works on a local info that starts without properties, so the last check shows that
  // neither refused call left an entry behind.
  TClassTypeInfo info;
  info.Class = TQuietButton::StaticClass();
  TClassBuilder<TQuietButton> builder(info);
  EXPECT_THROW(builder.Withdraw("Opaque"), EPropertyError);
  EXPECT_THROW(builder.Republish("Opaque"), EPropertyError);
  EXPECT_TRUE(info.Props.empty());
}

}  // namespace
