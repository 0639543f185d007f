/*
 * Drives the pointer list, the string list and the ObjectAs cast through their public calls. Most
 * cases apply a run of edits to one list, so an expectation holds only for the state left by the
 * lines above it. One case edits a pointer list and a std::vector side by side at random and
 * searches both after each step. The string cases cover reading and writing text, name look-up,
 * sorting, change events, ownership and files, and compare sorted with unsorted look-up on awkward
 * UTF-8 bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Streams.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ClassesTest, AssignWithoutSupportRaisesTheFrameworkError) {
  TStringList list;
  TPersistent other;
  try {
    list.Assign(&other);
    // Reached only if Assign returns normally. FAIL records the failure and leaves the test, so a
    // missing exception cannot pass.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TStringList");
  }
}

TEST(ClassesTest, ListOperationsAndIndexErrors) {
  TList list;
  int a = 1, b = 2, c = 3;
  list.Add(&a);
  list.Add(nullptr);
  list.Add(&b);
  list.Insert(0, &c);
  // Inserting at 0 shifts the rest up, giving c, a, nil, b; the nil still counts as an entry.
  EXPECT_EQ(list.IndexOf(&b), 3);
  list.Pack();
  EXPECT_EQ(list.Count(), 3);
  // Pack left c, a, b. Move takes c out and puts it back at index 2, giving a, b, c.
  list.Move(0, 2);
  EXPECT_EQ(list[2], &c);
  list.Exchange(0, 1);
  EXPECT_EQ(list[0], &b);
  // The callback gets the stored pointers themselves, not the addresses of the slots, so one cast
  // reaches the int. Sorting b, a, c by value gives a, b, c.
  list.Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
  EXPECT_EQ(list[0], &a);
  // Remove answers with the index the item had, and leaves two entries, so index 5 below is out of
  // range.
  EXPECT_EQ(list.Remove(&c), 2);
  try {
    list.Get(5);
    FAIL();
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
  EXPECT_THROW(list.Insert(-1, &a), EListError);
}

// Looked for from the end, the last occurrence is found and removed; the first stays.
TEST(ClassesTest, ListLooksFromTheEndForTheLastOccurrence) {
  TList list;
  int a = 1, b = 2, c = 3;
  for (void* p : {static_cast<void*>(&a), static_cast<void*>(&b), static_cast<void*>(&a),
                  static_cast<void*>(&c)})
    list.Add(p);
  // The list is a, b, a, c, so the two search directions disagree about a: 2 from the end, 0 from
  // the start.
  EXPECT_EQ(list.LastIndexOf(&a), 2);
  EXPECT_EQ(list.IndexOf(&a), 0);
  EXPECT_EQ(list.LastIndexOf(&c), 3);
  EXPECT_EQ(list.LastIndexOf(nullptr), -1);
  EXPECT_EQ(list.RemoveFromEnd(&a), 2);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list[0], &a);
  EXPECT_EQ(list[2], &c);
  // The earlier call left a, b, c. This one takes the a at index 0, and the next finds none,
  // answers -1 and leaves the count at 2.
  EXPECT_EQ(list.RemoveFromEnd(&a), 0);
  EXPECT_EQ(list.RemoveFromEnd(&a), -1);
  EXPECT_EQ(list.Count(), 2);
  TList empty;
  EXPECT_EQ(empty.LastIndexOf(&a), -1);
}

// Long lists that look-ups keep missing answer from counts of their entries: a random
// run of every kind of change, with the list's look-ups checked against a plain vector's
// after each one, for present, repeated, nil and absent items.
TEST(ClassesTest, ListLookupsAgreeWithAPlainScanThroughEveryChange) {
  // Only the addresses of these ints matter; their values are not read.
  std::vector<int> pool(300);
  // The index one past the pool stands for nil, so a draw from pool.size() + 1 values now and then
  // yields a null item.
  auto ptr = [&](size_t i) -> void* { return i == pool.size() ? nullptr : &pool[i]; };
  // The fixed seed repeats the same sequence of draws on each run, so the step number printed by a
  // failure leads back to the same edit.
  std::mt19937 rng(12345);
  auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  TList list;
  std::vector<void*> model;
  auto find = [&](void* p) {
    auto it = std::find(model.begin(), model.end(), p);
    return it == model.end() ? -1 : static_cast<int>(it - model.begin());
  };
  // The distance from the match to rend counts the entries up to and including it, hence the minus
  // one: for x, y, x the last x is 3 entries in, so its index is 2.
  auto findLast = [&](void* p) {
    auto it = std::find(model.rbegin(), model.rend(), p);
    return it == model.rend() ? -1 : static_cast<int>(model.rend() - it) - 1;
  };
  for (int step = 0; step < 20000; ++step) {
    // The size before the edit. The branches draw their indexes from it, which keeps each index
    // valid for both list and model.
    const size_t n = model.size();
    // Mostly growth below 200 entries, mostly shrinking above.
    const int op = static_cast<int>(pick(100));
    void* item = ptr(pick(pool.size() + 1));
    // A branch whose size condition fails passes the step on to a later one. At 400 entries an op
    // below 45 ends up in Delete, which caps the length; on an empty list ops 45 to 61 end up in
    // Remove.
    if (op < 30 && n < 400) {
      list.Add(item);
      model.push_back(item);
    } else if (op < 45 && n < 400) {
      // Drawing from n + 1 values includes n itself, so inserting just past the last entry is
      // covered too.
      const size_t at = pick(n + 1);
      list.Insert(static_cast<int>(at), item);
      model.insert(model.begin() + static_cast<long>(at), item);
    } else if (op < 55 && n > 0) {
      const size_t at = pick(n);
      list.Delete(static_cast<int>(at));
      model.erase(model.begin() + static_cast<long>(at));
    } else if (op < 62 && n > 0) {
      const size_t at = pick(n);
      list.Put(static_cast<int>(at), item);
      model[at] = item;
    } else if (op < 68) {
      // The expected index must come from the model before either side is changed.
      const int at = find(item);
      EXPECT_EQ(list.Remove(item), at);
      if (at >= 0) model.erase(model.begin() + at);
    } else if (op < 74) {
      const int at = findLast(item);
      EXPECT_EQ(list.RemoveFromEnd(item), at);
      if (at >= 0) model.erase(model.begin() + at);
    } else if (op < 77) {
      const int at = find(item);
      // Extract hands back the item rather than its index. For a nil item both outcomes are null,
      // so there only the checks after the step tell whether an entry went.
      EXPECT_EQ(list.Extract(item), at >= 0 ? item : nullptr);
      if (at >= 0) model.erase(model.begin() + at);
    } else if (op < 81 && n > 1) {
      const size_t a = pick(n), b = pick(n);
      list.Move(static_cast<int>(a), static_cast<int>(b));
      void* moved = model[a];
      // The target index counts in the list after the item is taken out: moving 0 to 2 in x, y, z
      // gives y, z, x. As b is at most n - 1, it is still a valid insert position in the shortened
      // model.
      model.erase(model.begin() + static_cast<long>(a));
      model.insert(model.begin() + static_cast<long>(b), moved);
    } else if (op < 85 && n > 1) {
      const size_t a = pick(n), b = pick(n);
      list.Exchange(static_cast<int>(a), static_cast<int>(b));
      std::swap(model[a], model[b]);
    } else if (op < 86) {
      list.Pack();
      model.erase(std::remove(model.begin(), model.end(), nullptr), model.end());
    } else if (op < 87) {
      // The new size runs from 0 to n + 19, so this both cuts the list short and extends it; added
      // entries must be nil.
      const size_t to = pick(n + 20);
      list.SetCount(static_cast<int>(to));
      model.resize(to, nullptr);
    } else if (op == 87 && pick(10) == 0) {
      // Reached about once in a thousand steps, so that lists have time to grow. The other draws
      // of op 87 go to the look-ups in the last branch.
      list.Clear();
      model.clear();
    } else if (op == 88 && pick(5) == 0) {
      TList other;
      for (void* p : model) other.Add(p);
      // step lies outside the pool, so its address is in neither list and each of these look-ups
      // misses.
      for (int i = 0; i < 3; ++i) other.IndexOf(&step);  // the source counts; the copy need not
      list.Assign(other);
    } else if (op == 89 && pick(5) == 0) {
      // std::less gives a total order even for pointers to unrelated objects, which a plain < does
      // not promise. Entries that compare equal are the same pointer, so the stable sort of the
      // model has just one possible result to match.
      auto less = [](void* a, void* b) { return std::less<void*>()(a, b) ? -1 : std::less<void*>()(b, a) ? 1 : 0; };
      list.Sort(less);
      std::stable_sort(model.begin(), model.end(), std::less<void*>());
    } else {
      // Look-ups that mostly miss: the counts come into force.
      for (int i = 0; i < 4; ++i) list.IndexOf(&step);
    }
    // A fatal check, because once list and model differ, the later steps would only repeat the
    // failure.
    ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << step;
    for (int probe = 0; probe < 4; ++probe) {
      // The first probe asks for nil and the others for random pool items, which may be present
      // once, several times or not at all.
      void* p = probe == 0 ? nullptr : ptr(pick(pool.size()));
      ASSERT_EQ(list.IndexOf(p), find(p)) << step;
      ASSERT_EQ(list.LastIndexOf(p), findLast(p)) << step;
    }
  }
  EXPECT_EQ(list.List(), model);
}

TEST(ClassesTest, TextSplitsEveryLineEndAndJoinsWithLineBreak) {
  TStringList list;
  // CR LF counts as one line end, while a lone LF or CR is one as well. The double CR LF after d
  // therefore yields one empty item.
  list.SetText("a\r\nb\nc\rd\r\n\r\ne");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
  // Each item is followed by the line break, the last one too, so e gains an ending that the input
  // did not have.
  EXPECT_EQ(list.Text(), "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");
  list.SetLineBreak("\n");
  EXPECT_EQ(list.Text(), "a\nb\nc\nd\n\ne\n");
}

// The text written back need not equal the text read: an unquoted blank separates items, so "a b"
// is read as two and written as "a,b". Only an item that needs quotes gets them.
struct TDelimitedCase {
  const char* text;
  std::vector<std::string> items;
  const char* written;
};

TEST(ClassesTest, CommaTextReadsAndWritesQuotedItems) {
  const TDelimitedCase cases[] = {
      {"a,b,c", {"a", "b", "c"}, "a,b,c"},
      {"\"a b\",c", {"a b", "c"}, "\"a b\",c"},
      {"a b", {"a", "b"}, "a,b"},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}, "\"say \"\"hi\"\"\",x"},
      {"a,,b", {"a", "", "b"}, "a,,b"},
      {"a,", {"a", ""}, "a,"},
      {"", {}, ""},
      {"Газ,\"Два слова\"", {"Газ", "Два слова"}, "Газ,\"Два слова\""},
  };
  for (const auto& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(list.ToVector(), c.items) << c.text;
    EXPECT_EQ(list.CommaText(), c.written) << c.text;
  }
  TStringList strict;
  strict.SetDelimiter(';');
  strict.SetStrictDelimiter(true);
  // In strict mode only the semicolon separates, so the blank inside the first item and the one
  // leading the second are kept.
  strict.SetDelimitedText("a b; c");
  EXPECT_EQ(strict.ToVector(), (std::vector<std::string>{"a b", " c"}));
}

TEST(ClassesTest, NamesAndValues) {
  TStringList list;
  list.Add("Width=10");
  list.Add("Name=Газ");
  EXPECT_EQ(list.Values("name"), "Газ");
  EXPECT_EQ(list.Names(0), "Width");
  EXPECT_EQ(list.ValueFromIndex(0), "10");
  // Height is not in the list yet, so it is appended. Setting Width to an empty value then deletes
  // its item, which moves Name to 0 and Height to 1.
  list.SetValues("Height", "5");
  list.SetValues("Width", "");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Name=Газ", "Height=5"}));
  EXPECT_EQ(list.IndexOfName("HEIGHT"), 1);
}

TEST(ClassesTest, SortedListsHonourDuplicatesAndCase) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"банан", "Apple", "apple", "Яблоко", "абрикос"}) list.Add(s);
  // Case-insensitive by default: "apple" is a duplicate and ignored.
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"Apple", "абрикос", "банан", "Яблоко"}));
  int index = -1;
  EXPECT_TRUE(list.Find("БАНАН", index));
  EXPECT_EQ(index, 2);
  // A sorted list chooses the position itself, so a caller may not insert at an index, even a
  // valid one.
  EXPECT_THROW(list.Insert(0, "x"), EStringListError);
  list.SetDuplicates(dupError);
  // "APPLE" equals the stored "Apple" without case. The same clash is dropped quietly, raised, or
  // stored, depending on the duplicates setting in force when Add runs.
  EXPECT_THROW(list.Add("APPLE"), EStringListError);
  list.SetDuplicates(dupAccept);
  list.Add("APPLE");
  EXPECT_EQ(list.Count(), 5);
  list.SetCaseSensitive(true);
  // With case the list holds "Apple" and "APPLE", but no "apple".
  EXPECT_EQ(list.IndexOf("apple"), -1);
  try {
    list.Get(9);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (9)");
  }
}

TEST(ClassesTest, ChangeEventsAreHeldDuringUpdate) {
  TStringList list;
  int changing = 0, changed = 0;
  list.OnChanging = [&](TObject*) { ++changing; };
  list.OnChange = [&](TObject*) { ++changed; };
  list.Add("a");
  EXPECT_EQ(changed, 1);
  // The three edits until EndUpdate share one pair of events: with the first Add that makes two
  // calls of each handler in total.
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.Delete(0);
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(changing, 2);
  // The callback gets two indexes, not strings. Comparing j with i instead of i with j turns the
  // order round, so c comes before b.
  list.CustomSort([](TStringList* l, int i, int j) { return l->Get(j).compare(l->Get(i)); });
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"c", "b"}));
}

TEST(ClassesTest, OwnedObjectsAreFreedWithTheirStrings) {
  // The destructor adds to a counter outside the object, so a deletion can be seen after the
  // object is gone.
  struct TCounted : TObject {
    int* count;
    explicit TCounted(int* c) : count(c) {}
    ~TCounted() override { ++*count; }
  };
  // Declared outside the inner block, since the list's destructor frees the second object and
  // still writes here.
  int freed = 0;
  {
    TStringList list;
    list.SetOwnsObjects(true);
    list.AddObject("a", new TCounted(&freed));
    list.AddObject("b", new TCounted(&freed));
    list.Delete(0);
    EXPECT_EQ(freed, 1);
  }
  EXPECT_EQ(freed, 2);
}

TEST(ClassesTest, FilesRoundTripAndSkipByteOrderMark) {
  std::string path = TestTempDir() + "classes_strings.txt";
  TStringList out;
  out.Add("Первая");
  out.Add("second");
  out.SaveToFile(path);
  {
    TFileStream f(path, fmOpenReadWrite);
    std::string data(static_cast<size_t>(f.Size()), '\0');
    f.ReadBuffer(data.data(), f.Size());
    // Reading left the position at the end. Going back to 0 makes the write replace the old bytes
    // with the mark followed by the same text; otherwise the mark would land in the middle of the
    // file.
    f.SetPosition(0);
    f.WriteString("\xEF\xBB\xBF" + data);
  }
  // The block above has ended, so its stream is destroyed before the list opens the same path.
  TStringList in;
  in.LoadFromFile(path);
  EXPECT_EQ(in.ToVector(), out.ToVector());
  EXPECT_THROW(in.LoadFromFile(path + ".missing"), EFOpenError);
}

}  // namespace

TEST(ClassesTest, SortKeepsEqualItemsInOrderAndIndexOfFindsTheFirstMatch) {
  TStringList list;
  // Their addresses tell apart strings that are equal without case. They live on the stack, so
  // ownership must not be switched on for this list.
  TObject first, second, third;
  list.AddObject("beta", &first);
  list.AddObject("Яблоко", nullptr);
  list.AddObject("BETA", &second);
  list.AddObject("alpha", nullptr);
  list.AddObject("Beta", &third);
  list.AddObject("яблоко", nullptr);
  EXPECT_EQ(list.IndexOf("BeTa"), 0) << "unsorted lists compare without case";
  EXPECT_EQ(list.IndexOf("ЯБЛОКО"), 1);
  EXPECT_EQ(list.IndexOf("gamma"), -1);
  list.Sort();
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"alpha", "beta", "BETA", "Beta", "Яблоко", "яблоко"}));
  EXPECT_EQ(list.Objects(1), &first) << "items equal without case keep their order";
  EXPECT_EQ(list.Objects(2), &second);
  EXPECT_EQ(list.Objects(3), &third);
  list.SetCaseSensitive(true);
  // Changing the case setting calls for a new sort here. "Beta" and "BETA" first differ at the
  // second letter, so "Beta" goes before "BETA".
  list.Sort();
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"alpha", "beta", "Beta", "BETA", "яблоко", "Яблоко"}))
      << "with case, lower case comes first at the first differing letter";
  EXPECT_EQ(list.IndexOf("BETA"), 3);
}

TEST(ClassesTest, ComparisonDecidesAtTheFirstDifferingCharacterWhateverItsBytes) {
  // sign is the expected order: -1 puts a first, 1 puts b first and 0 makes them equal. Digits
  // compare as characters, not as numbers, so "item 10" precedes "Item 9" because 1 is below 9.
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Плотность", "плотность", 0},
      {"Плотность", "Плотномер", 1},    // "с" > "м", both two-byte letters sharing a lead byte
      {"абв\xD0", "абв\xD0\x90", -1},   // a cut letter compares as its byte (folded: ð) before "А"
      {"абв\xD0\x90", "абв\xD0", 1},
      {"abc", "abcd", -1},
      {"ABC", "abd", -1},
      {"item 10", "Item 9", -1},
      {"\xD0\x90x", "\xD0\xB0y", -1},   // "Аx" against "аy": equal letters apart from case, then x < y
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    // Without this an equal second string would be dropped instead of stored next to the first.
    list.SetDuplicates(dupAccept);
    list.Add(c.a);
    list.Add(c.b);
    int ia = list.IndexOf(c.a), ib = list.IndexOf(c.b);
    if (c.sign == 0) {
      // Both strings are stored, but as they compare equal, look-ups for either must end at the
      // same entry.
      EXPECT_EQ(ia, ib) << c.a << " / " << c.b;
    } else {
      EXPECT_EQ(c.sign < 0, list[0] == c.a) << c.a << " / " << c.b;
    }
  }
}

TEST(ClassesTest, UnsortedIndexOfMatchesAsTheSortedLookupDoes) {
  // sought must match the whole item, so a prefix is no match. '@' and '`' are 0x40 and 0x60, the
  // same distance apart as 'A' and 'a'; folding case by that bit alone would wrongly make them
  // equal.
  struct Case {
    const char* item;
    const char* sought;
    bool sameWithoutCase, sameWithCase;
  } cases[] = {
      {"Item 1000123", "Item 1000123", true, true},
      {"Item 1000123", "item 1000123", true, false},
      {"Item 1000123", "Item 1000124", false, false},
      {"Coefficient of air", "COEFFICIENT OF AIR", true, false},  // parts after eight bytes
      {"Coefficient of air", "Coefficient of ai", false, false},
      {"abc", "abcd", false, false},
      {"", "", true, true},
      {"", "a", false, false},
      {"Плотность", "ПЛОТНОСТЬ", true, false},
      {"Плотность", "Плотномер", false, false},
      {"абв\xD0", "абв\xD0\x90", false, false},  // a cut letter against the whole one
      {"Density Плотность", "density плотность", true, false},
      {"a@", "A`", false, false},  // '@' and '`' are not letters
  };
  for (bool withCase : {false, true})
    for (const Case& c : cases) {
      bool same = withCase ? c.sameWithCase : c.sameWithoutCase;
      TStringList unsorted, sorted;
      unsorted.SetCaseSensitive(withCase);
      sorted.SetCaseSensitive(withCase);
      sorted.SetSorted(true);
      for (TStringList* list : {&unsorted, &sorted}) {
        // Goes in first so that a match in the unsorted list is at 1, not at 0. In the sorted list
        // its place depends on the other item, so there only found or not found is checked.
        list->Add("~other");
        list->Add(c.item);
      }
      EXPECT_EQ(unsorted.IndexOf(c.sought), same ? 1 : -1) << c.item << " / " << c.sought << " case " << withCase;
      EXPECT_EQ(sorted.IndexOf(c.sought) >= 0, same) << c.item << " / " << c.sought << " case " << withCase;
    }
}

TEST(ClassesTest, IndexOfUsesTheComparisonOfADescendant) {
  // Compares by the first letter only.
  class TInitialList : public TStringList {
  protected:
    // Equal first bytes give 0 whatever follows, so "bravo" matches "beta" at 1. "Beta" matches
    // nothing, as 'B' and 'b' are different bytes; a look-up that bypassed this override would
    // give the opposite answers.
    int CompareStrings(const std::string& S1, const std::string& S2) const override {
      return (S1.empty() ? 0 : S1[0]) - (S2.empty() ? 0 : S2[0]);
    }
  };
  TInitialList list;
  list.Add("alpha");
  list.Add("beta");
  EXPECT_EQ(list.IndexOf("bravo"), 1);
  EXPECT_EQ(list.IndexOf("Beta"), -1);
}

namespace {

struct TShape : TObject {
  int Id = 1;
};
struct TCircle : TShape {
  int Radius = 2;
};
struct TText : TObject {};
// TObject is not the first base: a cast must move the pointer.
struct TTag {
  virtual ~TTag() = default;
  long Tag[3] = {7, 8, 9};
};
struct TTaggedCircle : TTag, TCircle {};

// ObjectAs answers as dynamic_cast for the class itself, its descendants, its ancestors,
// unrelated classes and null, also when the object's TObject part is not at its start.
TEST(ClassesTest, ObjectAsAnswersAsDynamicCast) {
  TShape shape;
  TCircle circle;
  TText text;
  TTaggedCircle tagged;
  TObject plain;
  TObject* objects[] = {&shape, &circle, &text, &tagged, &plain, nullptr};
  for (TObject* o : objects) {
    // The text only labels failures. The null test comes first because ClassName and typeid both
    // need an object here.
    const std::string name = o ? o->ClassName() + std::string(" ") + typeid(*o).name() : "null";
    EXPECT_EQ(ObjectAs<TObject>(o), dynamic_cast<TObject*>(o)) << name;
    EXPECT_EQ(ObjectAs<TShape>(o), dynamic_cast<TShape*>(o)) << name;
    EXPECT_EQ(ObjectAs<TCircle>(o), dynamic_cast<TCircle*>(o)) << name;
    EXPECT_EQ(ObjectAs<TText>(o), dynamic_cast<TText*>(o)) << name;
    EXPECT_EQ(ObjectAs<TTaggedCircle>(o), dynamic_cast<TTaggedCircle*>(o)) << name;
  }
  EXPECT_EQ(ObjectAs<TShape>(&shape), &shape);
  EXPECT_EQ(ObjectAs<TShape>(&circle), &circle);
  EXPECT_EQ(ObjectAs<TCircle>(&shape), nullptr);
  EXPECT_EQ(ObjectAs<TShape>(&text), nullptr);
  TObject* asObject = &tagged;
  // Makes sure the two addresses really differ; if they were equal, the checks below would pass
  // without any pointer adjustment.
  ASSERT_NE(static_cast<void*>(asObject), static_cast<void*>(&tagged));
  EXPECT_EQ(ObjectAs<TTaggedCircle>(asObject), &tagged);
  // Reading the last Tag element through the result shows that the pointer was moved back to the
  // start of the whole object.
  EXPECT_EQ(ObjectAs<TTaggedCircle>(asObject)->Tag[2], 9);
  EXPECT_EQ(ObjectAs<TCircle>(asObject)->Radius, 2);
}

}  // namespace
