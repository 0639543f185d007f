// The combo editors' type-ahead after their items change between two keystrokes: each key
// completes from the items as they are then (the first match in list order, the typed
// letters kept, the rest as the item has them), whatever the keys before it compared.
#include <functional>
#include <string>

#include "GridTestSupport.h"
#include "platform/rtl/Classes.h"

namespace {

class ComboTypeAheadTest : public GridTest {
protected:
  ComboTypeAheadTest() {
    grid->SetBounds(0, 0, 480, 300);
    grid->SetOptions(grid->Options() + goEditing);
    grid->Lookup = true;
    grid->SetFocus();
  }
  void Open(TEditorType K) {
    grid->OnGetEditorType = [K](TObject*, int, int, TEditorType& e) { e = K; };
    grid->SetRow(1);
    grid->SetCol(1);
    grid->ShowInplaceEdit();
    scope.Backend().Pump();
  }
  // Types Typed into the plain combo editor (caret after it) and completes.
  void Type(const std::string& Typed) {
    TGridCombo* c = grid->Combo();
    c->SetText(Typed);
    c->SetSelStart(int(Utf8ToUtf16(Typed).size()));
    c->SetSelLength(0);
    c->DoChange();
  }
  void TypeUni(const std::u16string& Typed) {
    TGridUniCombo* c = grid->UniCombo();
    c->SetWideText(Typed);
    c->SetSelStart(int(Typed.size()));
    c->SetSelLength(0);
    c->DoChange();
  }
};

// One change of the items between a completion and the next key, and what that key then
// completes "a" to (the item index it selects, -1 none).
struct Change {
  const char* name;
  std::function<void(TCustomComboBox*)> change;
  const char* text;
  int index;
};

const Change kChanges[] = {
    {"insert before the match", [](TCustomComboBox* c) { c->Items()->Insert(0, "Apple"); }, "apple", 0},
    {"add after the match", [](TCustomComboBox* c) { c->Items()->Add("Ash"); }, "argon", 1},
    {"delete the match", [](TCustomComboBox* c) { c->Items()->Delete(1); }, "alpha", 1},
    {"move an item first", [](TCustomComboBox* c) { c->Items()->Move(2, 0); }, "alpha", 0},
    {"exchange two items", [](TCustomComboBox* c) { c->Items()->Exchange(1, 2); }, "alpha", 1},
    {"change the match's text", [](TCustomComboBox* c) { c->Items()->SetStrings(1, "Zirconium"); }, "alpha", 2},
    {"same count, new text", [](TCustomComboBox* c) { c->Items()->SetStrings(1, "Aardvark"); }, "aardvark", 1},
    {"clear and refill",
     [](TCustomComboBox* c) {
       c->Items()->Clear();
       c->Items()->Add("Xenon");
     },
     "a", -1},
    {"assign other items",
     [](TCustomComboBox* c) {
       TStringList other;
       other.Add("Neon");
       other.Add("Amber");
       c->Items()->Assign(&other);
     },
     "amber", 1},
    {"sort", [](TCustomComboBox* c) { c->SetSorted(true); }, "alpha", 0},
};

TEST_F(ComboTypeAheadTest, PlainComboCompletesFromTheItemsAsTheyAreNow) {
  Open(edComboEdit);
  TGridCombo* c = grid->Combo();
  for (const Change& k : kChanges) {
    SCOPED_TRACE(k.name);
    c->SetSorted(false);
    c->Items()->Clear();
    for (const char* s : {"Zinc", "Argon", "Alpha"}) c->Items()->Add(s);
    Type("a");
    ASSERT_EQ(c->Text(), "argon");
    ASSERT_EQ(c->ItemIndex(), 1);
    k.change(c);
    Type("a");
    EXPECT_EQ(c->Text(), k.text);
    EXPECT_EQ(c->ItemIndex(), k.index);
  }
}

TEST_F(ComboTypeAheadTest, UnicodeComboCompletesFromTheItemsAsTheyAreNow) {
  Open(edUniComboEdit);
  TGridUniCombo* c = grid->UniCombo();
  for (const Change& k : kChanges) {
    SCOPED_TRACE(k.name);
    c->SetSorted(false);
    c->Items()->Clear();
    for (const char16_t* s : {u"Zinc", u"Argon", u"Alpha"}) c->Items()->Add(s);
    TypeUni(u"a");
    ASSERT_EQ(c->GetWideText(), u"argon");
    ASSERT_EQ(c->ItemIndex(), 1);
    k.change(c);
    TypeUni(u"a");
    EXPECT_EQ(Utf16ToUtf8(c->GetWideText()), k.text);
    EXPECT_EQ(c->ItemIndex(), k.index);
  }
}

// The case rule switched between keys: an upper-case letter matches an item of either case
// while case does not count, only its own case once it does, and either again after.
TEST_F(ComboTypeAheadTest, CaseRuleSwitchedBetweenKeysIsHonoured) {
  Open(edComboEdit);
  TGridCombo* c = grid->Combo();
  for (const char* s : {"азот", "Аргон", "argon", "Alpha"}) c->Items()->Add(s);
  struct Key {
    bool caseSensitive;
    const char* typed;
    const char* text;
    int index;
  } keys[] = {{false, "А", "Азот", 0}, {true, "А", "Аргон", 1}, {false, "А", "Азот", 0},
              {false, "A", "Argon", 2}, {true, "A", "Alpha", 3}, {true, "a", "argon", 2}};
  for (const Key& k : keys) {
    SCOPED_TRACE(k.typed + std::string(k.caseSensitive ? " with case" : " without case"));
    grid->LookupCaseSensitive = k.caseSensitive;
    Type(k.typed);
    EXPECT_EQ(c->Text(), k.text);
    EXPECT_EQ(c->ItemIndex(), k.index);
  }
}

// Many items: the completion still finds the last one, and the first of several matches.
TEST_F(ComboTypeAheadTest, CompletesAcrossManyItems) {
  Open(edUniComboEdit);
  TGridUniCombo* c = grid->UniCombo();
  for (int i = 0; i < 2000; ++i) c->Items()->Add(u"Item " + Utf8ToUtf16(std::to_string(i)));
  c->Items()->Add(u"Борщ");
  c->Items()->Add(u"Бор");
  TypeUni(u"бо");
  EXPECT_EQ(c->GetWideText(), u"борщ");
  EXPECT_EQ(c->ItemIndex(), 2000);
  TypeUni(u"item 19");
  EXPECT_EQ(c->GetWideText(), u"item 19");
  EXPECT_EQ(c->ItemIndex(), 19);
  c->Items()->Delete(2000);
  TypeUni(u"бо");
  EXPECT_EQ(c->GetWideText(), u"бор");
  EXPECT_EQ(c->ItemIndex(), 2000);
}

}  // namespace
