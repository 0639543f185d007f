// The drop-downs and their parts in stored forms: hand-written text forms with item
// collections read into the right values and written back (text and binary), the strips
// of drop-downs built without them, and the stored defaults the classes build otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "editors/DizButton.h"
#include "editors/DizButtonPanel.h"
#include "editors/DizCalculatorDropDown.h"
#include "editors/DizColorPickerDropDown.h"
#include "editors/DizDetailDropDown.h"
#include "editors/DizImagePickerDropDown.h"
#include "editors/DizItemSelector.h"
#include "editors/DizTrackBarDropDown.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Filer.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/TypInfo.h"

using namespace DizDropDown;

namespace {

// The form Text describes, read into a new form.
std::unique_ptr<TForm> ReadStoredForm(const std::string& Text) {
  // The form has no owner, so the unique_ptr returned here holds the only claim on it. Components
  // named in the text are created under this form as the reader meets them. Their classes are
  // looked up by name, so they must be registered before the first call, which the static in
  // RegisteredClassesForTests.cpp takes care of.
  auto form = std::make_unique<TForm>(nullptr);
  ReadComponentFromText(Text, form.get());
  return form;
}

// Form written and read back, as text (Binary false) or as a binary form.
std::unique_ptr<TForm> StoredCopy(TForm* Form, bool Binary) {
  // The copy starts as a bare form and receives what the writer put out, so a property the writer
  // leaves out shows up in it as the value its class is built with. That is what lets the tests
  // below detect a value lost on the way.
  auto copy = std::make_unique<TForm>(nullptr);
  if (Binary) {
    TStringStream s;
    WriteComponent(s, Form);
    // Writing leaves the stream's position behind the last byte. Without going back to 0 the
    // reader would start at the end and find no form.
    s.SetPosition(0);
    ReadComponent(s, copy.get());
  } else {
    ReadComponentFromText(WriteComponentToText(Form), copy.get());
  }
  return copy;
}

// Finds a component by name and checks its class in one step: the cast gives null both when the
// name is missing and when the component is of another class. The failure is only recorded and the
// test goes on, so a caller that uses the pointer has to stop on null itself, as the ASSERT lines
// after most calls do.
template <class C>
C* Named(TForm* Form, const char* Name) {
  auto* c = dynamic_cast<C*>(Form->FindComponent(Name));
  EXPECT_NE(c, nullptr) << Name;
  return c;
}

// One set of expectations is applied to three forms: the one read from the hand-written text, its
// text copy and its binary copy. A failure in pass 0 points at reading, while one only in pass 1
// or 2 points at writing or at that format.
TEST(StoredDropDowns, DetailItemsAndTheDetailListReadFromATextFormAndWrittenBack) {
  THeadlessScope scope;
  const std::string text =
      "object Form9: TForm\n"
      "  object D: TDizDetailDropDown\n"
      "    Layout = ilCaptionTop\n"
      "    Items = <\n"
      "      item\n"
      "        Caption = 'Alpha'\n"
      "        ImageIndex = 3\n"
      "        Notes = '<b>first</b> letter'\n"
      "      end\n"
      "      item\n"
      "        Caption = 'Beta'\n"
      "      end>\n"
      "    ItemIndex = 1\n"
      "    ItemAppearance.ColorHot = clRed\n"
      "    ItemHeight = 40\n"
      "    CaptionFont.Height = -16\n"
      "    NotesFont.Style = [fsItalic]\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> form = ReadStoredForm(text);
  // Pass 0 checks the form as read, pass 1 goes through text and pass 2 through the binary stream.
  // The trace names the pass, since the expectations below are the same lines for each.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass == 0 ? "read" : pass == 1 ? "text copy" : "binary copy");
    // The copy is held for the whole pass because d below points into it. In pass 0 it stays null
    // and the original form is used instead.
    std::unique_ptr<TForm> copy = pass == 0 ? nullptr : StoredCopy(form.get(), pass == 2);
    auto* d = Named<TDizDetailDropDown>(pass == 0 ? form.get() : copy.get(), "D");
    ASSERT_NE(d, nullptr);
    // The count is asserted, not just expected, because the next lines index items 0 and 1 and
    // must not run on a shorter list.
    ASSERT_EQ(d->Items()->Count(), 2);
    EXPECT_EQ(d->Items()->Items(0)->Caption(), "Alpha");
    EXPECT_EQ(d->Items()->Items(0)->ImageIndex(), 3);
    EXPECT_EQ(d->Items()->Items(0)->Notes(), "<b>first</b> letter");
    EXPECT_EQ(d->Items()->Items(1)->Caption(), "Beta");
    // The second item names only its caption, so its image index and notes must be what a new item
    // is built with, -1 and empty, and must not carry over the 3 and the note of the item read
    // before it.
    EXPECT_EQ(d->Items()->Items(1)->ImageIndex(), -1);
    EXPECT_EQ(d->Items()->Items(1)->Notes(), "");
    EXPECT_EQ(d->ItemIndex(), 1);
    // The text is not in the stored form: it follows from ItemIndex, which counts from 0, so index
    // 1 shows the second caption. This holds only if the items are in place by the time the index
    // takes effect.
    EXPECT_EQ(d->Text(), "Beta");
    EXPECT_EQ(d->Layout(), ilCaptionTop);
    EXPECT_EQ(d->ItemAppearance()->ColorHot, clRed);
    EXPECT_EQ(d->ItemHeight(), 40);
    EXPECT_EQ(d->CaptionFont()->GetHeight(), -16);
    EXPECT_TRUE(d->NotesFont()->GetStyle().Contains(fsItalic));
  }
  // Values at their stored default are not written: the second item is only its caption.
  const std::string back = WriteComponentToText(form.get());
  // The unset image index of the second item may not appear in the text, while the 3 of the first
  // must. Both searches run over the text of the whole form, so this form must not gain another
  // component that writes an ImageIndex line of its own.
  EXPECT_EQ(back.find("ImageIndex = -1"), std::string::npos);
  EXPECT_NE(back.find("ImageIndex = 3"), std::string::npos);
  EXPECT_EQ(back.find("ItemHeight = 22"), std::string::npos);
}

// Covers the plain item selector, whose items carry a colour and a hint besides caption and image.
// The nested ItemAppearance values are written with a dotted name and have to land in the
// appearance object the selector owns, not in the selector itself.
TEST(StoredDropDowns, TheItemSelectorsItemsAppearanceAndChoiceComeBack) {
  THeadlessScope scope;
  const std::string text =
      "object Form9: TForm\n"
      "  object S: TDizCustomItemSelector\n"
      "    Items = <\n"
      "      item\n"
      "        Caption = 'Red'\n"
      "        Color = clRed\n"
      "        Hint = 'warm'\n"
      "      end\n"
      "      item\n"
      "        Caption = 'Two'\n"
      "        ImageIndex = 2\n"
      "      end>\n"
      "    SelectorType = stColor\n"
      "    ItemLayout = ilCaptionLeft\n"
      "    Columns = 3\n"
      "    ColorBoxWidth = 20\n"
      "    ColorBoxHeight = 10\n"
      "    ItemAppearance.ColorSelected = clLime\n"
      "    ItemAppearance.ColorHotText = clBlue\n"
      "    ItemIndex = 1\n"
      "    Color = clYellow\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> form = ReadStoredForm(text);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<TForm> copy = StoredCopy(form.get(), binary);
    // The original is checked again beside each copy, so a write that altered the form it was
    // storing would be caught as well as a bad copy.
    for (TForm* f : {form.get(), copy.get()}) {
      auto* s = Named<TDizCustomItemSelector>(f, "S");
      ASSERT_NE(s, nullptr);
      ASSERT_EQ(s->Items()->Count(), 2);
      EXPECT_EQ(s->Items()->Items(0)->Caption(), "Red");
      EXPECT_EQ(s->Items()->Items(0)->Color(), clRed);
      EXPECT_EQ(s->Items()->Items(0)->Hint(), "warm");
      // Each item leaves out something the other sets: the first has no image index and reads -1,
      // the second has no colour and reads clNone. Together they show that one item's values do
      // not leak into the next.
      EXPECT_EQ(s->Items()->Items(0)->ImageIndex(), -1);
      EXPECT_EQ(s->Items()->Items(1)->ImageIndex(), 2);
      EXPECT_EQ(s->Items()->Items(1)->Color(), clNone);
      EXPECT_EQ(s->SelectorType(), stColor);
      EXPECT_EQ(s->ItemLayout(), ilCaptionLeft);
      EXPECT_EQ(s->Columns(), 3);
      EXPECT_EQ(s->ColorBoxWidth(), 20);
      EXPECT_EQ(s->ColorBoxHeight(), 10);
      EXPECT_EQ(s->ItemAppearance()->ColorSelected, clLime);
      EXPECT_EQ(s->ItemAppearance()->ColorHotText, clBlue);
      EXPECT_EQ(s->GetItemIndex(), 1);
      // The selector's own Color and the Color of an item share a name in the text. Yellow here
      // and red on the first item show that the reader went back to the selector after the item
      // list was closed.
      EXPECT_EQ(s->Color(), clYellow);
    }
  }
}

// Three components on one form, each with a collection under another property name: Items, Colors
// and Buttons. Reading all three from one text also checks that the reader leaves each collection
// at the right place and goes on with the next component.
TEST(StoredDropDowns, PickerItemsAndKeyPadButtonsComeBackWithTheirValues) {
  THeadlessScope scope;
  const std::string text =
      "object Form9: TForm\n"
      "  object Img: TDizImagePickerDropDown\n"
      "    Items = <\n"
      "      item\n"
      "        Caption = 'One'\n"
      "        ImageIndex = 4\n"
      "        Hint = 'first'\n"
      "      end>\n"
      "  end\n"
      "  object Col: TDizColorPickerDropDown\n"
      "    Colors = <\n"
      "      item\n"
      "        Caption = 'Sea'\n"
      "        Color = clNavy\n"
      "      end>\n"
      "  end\n"
      "  object Pad: TDizButtonPanel\n"
      "    Buttons = <\n"
      "      item\n"
      "        Caption = 'Go'\n"
      "        CaptionColor = clBlack\n"
      "        ImageIndex = 1\n"
      "        Tag = 17\n"
      "      end>\n"
      "    ButtonPanelType = plCustom\n"
      "    ButtonLayout = ilCaptionBottom\n"
      "    ButtonAppearance.ColorHot = clRed\n"
      "    ButtonAppearance.GlowColorDown = clGreen\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> form = ReadStoredForm(text);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<TForm> copy = StoredCopy(form.get(), binary);
    for (TForm* f : {form.get(), copy.get()}) {
      auto* img = Named<TDizImagePickerDropDown>(f, "Img");
      auto* col = Named<TDizColorPickerDropDown>(f, "Col");
      auto* pad = Named<TDizButtonPanel>(f, "Pad");
      // The pointers are checked together before use; which of them was null is already told by
      // the message Named recorded with the component's name.
      ASSERT_TRUE(img && col && pad);
      ASSERT_EQ(img->Items()->Count(), 1);
      EXPECT_EQ(img->Items()->Items(0)->Caption(), "One");
      EXPECT_EQ(img->Items()->Items(0)->ImageIndex(), 4);
      EXPECT_EQ(img->Items()->Items(0)->Hint, "first");
      ASSERT_EQ(col->Colors()->Count(), 1);
      EXPECT_EQ(col->Colors()->Items(0)->Caption(), "Sea");
      EXPECT_EQ(col->Colors()->Items(0)->Color(), clNavy);
      ASSERT_EQ(pad->Buttons()->Count(), 1);
      EXPECT_EQ(pad->Buttons()->GetItem(0)->Caption, "Go");
      EXPECT_EQ(pad->Buttons()->GetItem(0)->CaptionColor, clBlack);
      EXPECT_EQ(pad->Buttons()->GetItem(0)->ImageIndex, 1);
      EXPECT_EQ(pad->Buttons()->GetItem(0)->Tag, 17);
      EXPECT_EQ(pad->ButtonPanelType(), plCustom);
      EXPECT_EQ(pad->ButtonLayout(), ilCaptionBottom);
      // This colour is reached through an accessor with an identifier, while the glow colour on
      // the next line is a plain field. The stored text names both alike, with a dotted name below
      // ButtonAppearance.
      EXPECT_EQ(pad->ButtonAppearance()->Get(TButtonAppearance::ColorHot), clRed);
      EXPECT_EQ(pad->ButtonAppearance()->GlowColorDown, clGreen);
    }
  }
}

// A drop-down built without strips keeps strips a form shows, and one built with them keeps
// strips a form hides.
TEST(StoredDropDowns, StripsComeBackShownOrHiddenWhateverTheDropDownIsBuiltWith) {
  // The strips are flipped away from how each class is built, then stored. If the writer compared
  // Visible with a default that does not match the built state, it would leave the value out and
  // the copy would come back with the strip as built.
  THeadlessScope scope;
  TForm form(nullptr);
  form.SetName("Form9");
  auto* calc = new TDizCalculatorDropdown(&form);
  calc->SetName("Calc");
  calc->SetParent(&form);
  auto* track = new TDizTrackBarDropDown(&form);
  track->SetName("Track");
  track->SetParent(&form);
  auto* detail = new TDizDetailDropDown(&form);
  detail->SetName("Detail");
  detail->SetParent(&form);
  // These assertions pin the starting point: the calculator's header and the track bar's footer
  // are built hidden, the detail drop-down's header shown. Were one of them built the other way,
  // the assignment below would change nothing and the test would pass without proving anything.
  ASSERT_FALSE(calc->DropDownHeader()->Visible);
  ASSERT_FALSE(track->DropDownFooter()->Visible);
  ASSERT_TRUE(detail->DropDownHeader()->Visible);
  calc->DropDownHeader()->Visible = true;
  track->DropDownFooter()->Visible = true;
  detail->DropDownHeader()->Visible = false;
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<TForm> copy = StoredCopy(&form, binary);
    auto* c = Named<TDizCalculatorDropdown>(copy.get(), "Calc");
    auto* t = Named<TDizTrackBarDropDown>(copy.get(), "Track");
    auto* d = Named<TDizDetailDropDown>(copy.get(), "Detail");
    ASSERT_TRUE(c && t && d);
    EXPECT_TRUE(c->DropDownHeader()->Visible);
    // The strips not touched above are checked too: the calculator's footer and the track bar's
    // header stay hidden and the detail footer stays shown. So storing one strip of a drop-down
    // does not disturb the other.
    EXPECT_FALSE(c->DropDownFooter()->Visible);
    EXPECT_FALSE(t->DropDownHeader()->Visible);
    EXPECT_TRUE(t->DropDownFooter()->Visible);
    EXPECT_FALSE(d->DropDownHeader()->Visible);
    EXPECT_TRUE(d->DropDownFooter()->Visible);
  }
  // A strip built hidden is a header all the same: it takes a header's colours.
  THeaderAppearance plain(nullptr);
  plain.Color = clRed;
  // AssignColors goes by the kind of strip and of appearance. A header appearance is taken over,
  // so the colour turns red; the footer appearance given afterwards is ignored, and the blue in it
  // must not replace that red.
  calc->DropDownHeader()->AssignColors(&plain);
  EXPECT_EQ(calc->DropDownHeader()->Color, clRed);
  TFooterAppearance footer(nullptr);
  footer.Color = clBlue;
  calc->DropDownHeader()->AssignColors(&footer);
  EXPECT_EQ(calc->DropDownHeader()->Color, clRed);
}

// Values equal to the base class's stored default but other than how the class is built
// come back, because the class re-declares the default.
TEST(StoredDropDowns, ValuesTheClassesAreNotBuiltWithComeBack) {
  // The danger is a value that equals the default declared by a base class while the derived class
  // is built with something else. Left out by the writer as being the default, it would come back
  // as the built value. Each row of the table is one such class and property.
  THeadlessScope scope;
  // A row holds the class name, the property name and the ordinal to store. Booleans are ordinals
  // here too, so 1 stands for True in the AutoSize, EditorEnabled and ParentShowHint rows.
  struct Case {
    const char* Class;
    const char* Prop;
    int64_t Value;
  };
  const Case cases[] = {
      {"TDizCalculatorDropdown", "DropDownWidth", 0},  {"TDizCalculatorDropdown", "Precision", 0},
      {"TDizMultiColumnDropDown", "DropDownHeight", 0},
      {"TDizDetailDropDown", "AutoSize", 1},           {"TDizImagePickerDropDown", "AutoSize", 1},
      {"TDizColorPickerDropDown", "AutoSize", 1},      {"TDizColorPickerDropDown", "DropDownHeight", 0},
      {"TDizTrackBarDropDown", "EditorEnabled", 1},    {"TDizButton", "ParentShowHint", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Class) + "." + c.Prop);
    TForm form(nullptr);
    form.SetName("Form9");
    // The object is made from its class name through the class registry, which lets one loop cover
    // drop-downs and a button alike. The form owns it, so it is freed with the form at the end of
    // the round.
    TComponent* comp = CreateComponentOfClass(FindClass(c.Class), &form);
    comp->SetName("X");
    // Only controls have a parent, so the cast skips the step for a component that is not one.
    if (auto* control = dynamic_cast<TControl*>(comp)) control->SetParent(&form);
    // Guards the table itself: a row whose value is already the built one would come back right
    // even if it had never been written.
    ASSERT_NE(GetOrdProp(comp, c.Prop), c.Value) << "built with the value already";
    SetOrdProp(comp, c.Prop, c.Value);
    // Reads the value back before storing, so that a setter that refuses or adjusts the value
    // fails here and is not mistaken for a storing error.
    ASSERT_EQ(GetOrdProp(comp, c.Prop), c.Value);
    for (bool binary : {false, true}) {
      std::unique_ptr<TForm> copy = StoredCopy(&form, binary);
      // The component is asserted to exist first, because the next line reads a property from it
      // without looking.
      ASSERT_NE(copy->FindComponent("X"), nullptr);
      EXPECT_EQ(GetOrdProp(copy->FindComponent("X"), c.Prop), c.Value) << (binary ? "binary" : "text");
    }
  }
}

// The text settings, keys and look of the drop button are the drop-downs' public fields, set
// in code: no drop-down publishes them, a form that names one is refused, and a stored
// drop-down comes back with the edit type its class is built with.
TEST(StoredDropDowns, TheTextSettingsAndButtonLookAreNotPublished) {
  // Works from three sides: the type information does not list the names, the writer does not put
  // them out even when the fields were changed, and the reader refuses a form that names one.
  THeadlessScope scope;
  const char* const classes[] = {"TDizDropDown", "TDizTrackBarDropDown", "TDizMemoDropDown", "TDizImagePickerDropDown",
                                 "TDizDetailDropDown", "TDizMultiColumnDropDown", "TDizColorPickerDropDown",
                                 "TDizTimePickerDropDown", "TDizCalculatorDropdown"};
  const char* const unpublished[] = {"EditType", "Prefix", "Suffix", "Signed", "ReturnIsTab", "LengthLimit",
                                     "AllowEmpty", "ExcelStyleDecimalSeparator", "ValidChars", "CanUndo",
                                     "AutoThousandSeparator", "DialogKeyForwarding", "FocusHighlight",
                                     "DropDownGradient", "DropDownFocusControl", "Control", "Flat", "Etched"};
  // Asks the class, not an object, so no drop-down has to be built. Each of the nine classes is
  // tried with each of the eighteen names, since a derived class could publish a property its base
  // keeps to itself.
  for (const char* cls : classes)
    for (const char* name : unpublished) EXPECT_FALSE(IsPublishedProp(FindClass(cls), name)) << cls << "." << name;

  TForm form(nullptr);
  form.SetName("Form9");
  auto* calc = new TDizCalculatorDropdown(&form);
  calc->SetName("Calc");
  calc->SetParent(&form);
  auto* track = new TDizTrackBarDropDown(&form);
  track->SetName("Track");
  track->SetParent(&form);
  // Prefix and Flat are given values other than empty and false. If they were published, they
  // would now have a reason to appear in the text, which makes the search below meaningful.
  track->SetPrefix("N=");
  track->SetFlat(true);
  const std::string text = WriteComponentToText(&form);
  // The search looks for the name followed by the equals sign, the way the writer puts out a
  // property. It also matches a longer name with the same ending, so a line for FocusControl would
  // trip the check for Control.
  for (const char* name : unpublished) EXPECT_EQ(text.find(std::string(name) + " = "), std::string::npos) << name;
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    std::unique_ptr<TForm> copy = StoredCopy(&form, binary);
    auto* c = Named<TDizCalculatorDropdown>(copy.get(), "Calc");
    auto* t = Named<TDizTrackBarDropDown>(copy.get(), "Track");
    ASSERT_TRUE(c && t);
    // Neither type is in the stored form. The copy has them because the reader creates the object
    // by its own class, which sets its edit type while it is built.
    EXPECT_EQ(c->EditType(), etFloat);
    EXPECT_EQ(t->EditType(), etNumeric);
  }
  try {
    ReadStoredForm("object Form9: TForm\n  object Track: TDizTrackBarDropDown\n    EditType = etString\n  end\nend\n");
    ADD_FAILURE() << "a form naming EditType was read";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error reading Track.EditType: Property EditType does not exist (line 3)");
  }
}

// Reads one hand-written form and checks it next to its binary copy. The drop button, the push
// button and a drop-down to point at are stored as components of their own, directly on the form.
TEST(StoredDropDowns, TheDropButtonAndThePopupButtonPublishTheirValues) {
  THeadlessScope scope;
  const std::string text =
      "object Form9: TForm\n"
      "  object Target: TDizDropDown\n"
      "  end\n"
      "  object Btn: TDropDownEditButton\n"
      "    ButtonWidth = 25\n"
      "    FocusControl = Target\n"
      "    ButtonCaption = 'more'\n"
      "    NumGlyphs = 2\n"
      "  end\n"
      "  object Push: TDizButton\n"
      "    GroupIndex = 2\n"
      "    Down = True\n"
      "    AllowAllUp = True\n"
      "    Style = tasCheck\n"
      "    Grouped = False\n"
      "  end\n"
      "end\n";
  std::unique_ptr<TForm> form = ReadStoredForm(text);
  std::unique_ptr<TForm> copy = StoredCopy(form.get(), true);
  for (TForm* f : {form.get(), copy.get()}) {
    auto* b = Named<TDropDownEditButton>(f, "Btn");
    auto* p = Named<TDizButton>(f, "Push");
    ASSERT_TRUE(b && p);
    EXPECT_EQ(b->ButtonWidth(), 25);
    // ButtonWidth also sets the width of the control, so the stored 25 must show in both, though
    // the text has no Width line.
    EXPECT_EQ(b->Width(), 25);
    // A reference to another component is stored as its name and looked up again after reading.
    // Comparing with the Target of the same form f matters: the button in the copy must point at
    // the copy's drop-down, not at the one in the original form.
    EXPECT_EQ(b->FocusControl(), f->FindComponent("Target"));
    EXPECT_EQ(b->ButtonCaption(), "more");
    EXPECT_EQ(b->NumGlyphs(), 2);
    EXPECT_EQ(p->GroupIndex(), 2);
    EXPECT_TRUE(p->Down());
    EXPECT_TRUE(p->AllowAllUp());
    EXPECT_EQ(p->Style(), tasCheck);
    EXPECT_FALSE(p->Grouped());
  }
}

}  // namespace

namespace {

// Every drop-down stores its selection colour preset as an ordinal, always, and reads it back
// into the field; an ordinal outside the preset list leaves the preset as built.
TEST(StoredDropDowns, TheSelectionColourStyleIsStoredAsItsOrdinal) {
  // The three drop-downs take ordinal 3, ordinal 0 and ordinal 9. The first two are presets; 9 is
  // outside the list, so the third keeps the preset it was built with.
  THeadlessScope scope;
  const std::string text =
      "object Form9: TForm\n"
      "  object T: TDizTrackBarDropDown\n"
      "    SelectionColorStyle = 3\n"
      "  end\n"
      "  object C: TDizColorPickerDropDown\n"
      "    SelectionColorStyle = 0\n"
      "  end\n"
      "  object D: TDizDetailDropDown\n"
      "    SelectionColorStyle = 9\n"
      "  end\n"
      "end\n";
  auto form = ReadStoredForm(text);
  EXPECT_EQ(Named<TDizTrackBarDropDown>(form.get(), "T")->SelectionColorStyle(), scWindows7);
  EXPECT_EQ(Named<TDizColorPickerDropDown>(form.get(), "C")->SelectionColorStyle(), scCustom);
  EXPECT_EQ(Named<TDizDetailDropDown>(form.get(), "D")->SelectionColorStyle(), scOffice2007);
  // The default preset is written too.
  EXPECT_NE(WriteComponentToText(form.get()).find("SelectionColorStyle = 1"), std::string::npos);
  for (bool binary : {false, true}) {
    auto copy = StoredCopy(form.get(), binary);
    EXPECT_EQ(Named<TDizTrackBarDropDown>(copy.get(), "T")->SelectionColorStyle(), scWindows7) << binary;
    EXPECT_EQ(Named<TDizColorPickerDropDown>(copy.get(), "C")->SelectionColorStyle(), scCustom) << binary;
    EXPECT_EQ(Named<TDizDetailDropDown>(copy.get(), "D")->SelectionColorStyle(), scOffice2007) << binary;
  }
}

// The lines of the property block Name = < ... > in a form's text, without their indent and
// line ends.
std::vector<std::string> CollectionBlock(const std::string& Text, const std::string& Name) {
  // Goes through the text line by line with one flag. Lines before the opening line are skipped;
  // from there on lines are kept up to and including the one that ends in the closing bracket. A
  // name that is not found gives an empty list.
  std::vector<std::string> lines;
  std::istringstream in(Text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // Lines that end in CR and LF keep the CR after getline. It has to go before the comparisons,
    // or neither the opening nor the closing line would be recognised.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(' ');
    const std::string bare = first == std::string::npos ? "" : line.substr(first);
    // The whole line has to match, not just contain the name, so a property whose name merely ends
    // the same way does not open the block. A collection written empty on a single line does not
    // match either and gives no lines.
    if (!inside && bare == Name + " = <") inside = true;
    if (!inside) continue;
    lines.push_back(bare);
    if (bare.size() > 0 && bare.back() == '>' && bare != Name + " = <") break;
  }
  return lines;
}

// A picker newly placed on a form in a designer gets the sixteen standard colours when its
// window is made, and the form stores them; one made at run time, or read from a form in
// the designer, gets none. The family form of drop-downs stores its picker's colours as the
// designer does, so its pop-up lists them.
TEST(StoredDropDowns, APickerPlacedInADesignerStoresTheStandardColoursAsTheFamilyFormDoes) {
  THeadlessScope scope;
  // The colours are written with blue in the high byte and red in the low one, so Maroon is
  // 0x000080 and Navy 0x800000. The order matters as well, since item i is compared with entry i.
  const std::vector<std::pair<std::string, TColor>> standard = {
      {"Black", 0x000000},  {"Maroon", 0x000080}, {"Green", 0x008000},   {"Olive", 0x008080},
      {"Navy", 0x800000},   {"Purple", 0x800080}, {"Teal", 0x808000},    {"Gray", 0x808080},
      {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},    {"Lime", 0x00FF00},    {"Yellow", 0x00FFFF},
      {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},   {"White", 0xFFFFFF}};
  // An ASSERT inside a lambda leaves only the lambda, so after a wrong count the calling test
  // still goes on. The last two checks show that filling the list chooses nothing: no index and no
  // colour are selected.
  auto holdsStandard = [&](TDizColorPickerDropDown* d) {
    ASSERT_EQ(d->Colors()->Count(), 16);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(d->Colors()->Items(i)->Caption(), standard[size_t(i)].first) << i;
      EXPECT_EQ(d->Colors()->Items(i)->Color(), standard[size_t(i)].second) << i;
    }
    EXPECT_EQ(d->ItemIndex(), -1);
    EXPECT_EQ(d->SelectedColor(), clNone);
  };
  TForm designed(nullptr);
  designed.SetName("Form9");
  // Design mode is switched on before the picker is created, parented and given its window, since
  // the standard colours depend on it at the moment the window is made.
  designed.SetDesigning(true);
  auto* placed = new TDizColorPickerDropDown(&designed);
  placed->SetName("ColorPicker");
  placed->SetParent(&designed);
  EXPECT_EQ(placed->Colors()->Count(), 0) << "filled when its window is made";
  placed->HandleNeeded();
  holdsStandard(placed);
  // A window can be destroyed and made again during the life of the control. A second fill would
  // leave 32 entries in place of 16.
  placed->RecreateWnd();
  placed->HandleNeeded();
  EXPECT_EQ(placed->Colors()->Count(), 16) << "only once";
  const std::vector<std::string> stored = CollectionBlock(WriteComponentToText(&designed), "Colors");
  // One opening line and four lines for each of the sixteen entries make 65. The last line closes
  // the last item and the collection together, so it adds none of its own.
  ASSERT_EQ(stored.size(), 1u + 16 * 4) << "Colors = <, then item, Caption, Color and end (end> last) for each";
  EXPECT_EQ(stored[1], "item");
  EXPECT_EQ(stored[2], "Caption = 'Black'");
  EXPECT_EQ(stored[3], "Color = clBlack");

  TForm running(nullptr);
  auto* made = new TDizColorPickerDropDown(&running);
  made->SetParent(&running);
  made->HandleNeeded();
  EXPECT_EQ(made->Colors()->Count(), 0);

  // A form opened in the designer is in design mode too, so that mode alone must not trigger the
  // fill: a picker stored without colours has to stay without them when its form is opened again.
  TForm opened(nullptr);
  opened.SetDesigning(true);
  ReadComponentFromText("object Form9: TForm\n  object P: TDizColorPickerDropDown\n  end\nend\n", &opened);
  auto* read = Named<TDizColorPickerDropDown>(&opened, "P");
  ASSERT_TRUE(read);
  read->SetParent(&opened);
  read->HandleNeeded();
  EXPECT_EQ(read->Colors()->Count(), 0);

  const auto family = FindStoredForm("TFamilyDropDownsForm");
  ASSERT_TRUE(family);
  // Compares the whole block as the writer puts it out today with the one in the stored family
  // form, so a change in the colour list or in the way colours are written shows up here.
  EXPECT_EQ(CollectionBlock(*family, "Colors"), stored);
  std::unique_ptr<TForm> form = ReadStoredForm(*family);
  auto* picker = Named<TDizColorPickerDropDown>(form.get(), "ColorPicker");
  ASSERT_TRUE(picker);
  holdsStandard(picker);
  // Its pop-up lists them: each entry's box in its colour.
  form->Show();
  picker->ShowDropDown();
  ASSERT_TRUE(picker->DropDownForm()->Visible());
  TCustomItemSelector* list = picker->Selector()->Panel();
  // Saves a picture of the pop-up only when the variable names a folder. The checks below do not
  // depend on it.
  if (const char* keep = std::getenv("LORM_KEEP_PNG"))
    SaveWindowPng(picker->DropDownForm()->Handle(), (std::filesystem::path(keep) / "family_colour_list.png").string());
  // Rows 1, 5 and 7 are sampled below, so at least the first eight rows have to be on screen.
  ASSERT_GE(picker->Selector()->GetVisibleItemCount(), 8);
  for (int i : {1, 5, 7}) {
    const TRect r = list->GetItemRect(i);
    // Samples the middle of the colour box: half a box width in from where the item's content
    // starts, and half way down the row. For row 1 that pixel has to be Maroon.
    const COLORREF box = WindowPixel(list->Handle(), r.Left + list->ItemOffSetX() + picker->ColorBoxWidth / 2,
                                     (r.Top + r.Bottom) / 2);
    EXPECT_EQ(box & 0xFFFFFF, standard[size_t(i)].second & 0xFFFFFF) << standard[size_t(i)].first;
  }
  picker->HideDropDown(true);
}

}  // namespace
