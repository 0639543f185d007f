#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Component.h"

namespace {

// Holds a reference to another component and forgets it when that one goes.
class TReferrer : public TComponent {
  LORM_CLASS(TReferrer, TComponent)
public:
  explicit TReferrer(TComponent* AOwner) : TComponent(AOwner) { NeedInsertNotifications(); }
  TComponent* Target = nullptr;
  std::vector<std::string> Log;
  void SetTarget(TComponent* Value) {
    if (Target) Target->RemoveFreeNotification(this);
    Target = Value;
    if (Target) Target->FreeNotification(this);
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Log.push_back((Operation == opInsert ? "insert " : "remove ") + AComponent->Name());
    if (Operation == opRemove && AComponent == Target) Target = nullptr;
  }
};

TEST(ComponentTest, OwnerFreesOwnedComponentsAndSiblingsHearRemoval) {
  auto* owner = new TComponent(nullptr);
  auto* a = new TReferrer(owner);
  a->SetName("A");
  auto* b = new TComponent(owner);
  b->SetName("B");
  a->SetTarget(b);
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(b->ComponentIndex(), 1);
  EXPECT_EQ(owner->FindComponent("b"), b);

  delete b;  // a sibling of the same owner: told through the owner
  EXPECT_EQ(a->Target, nullptr);
  EXPECT_EQ(owner->ComponentCount(), 1);
  EXPECT_EQ(a->Log.back(), "remove B");
  delete owner;  // frees a; ASan catches a double free or leak
}

TEST(ComponentTest, FreeNotificationAcrossOwnersClearsReference) {
  TComponent ownerA(nullptr), ownerB(nullptr);
  auto* referrer = new TReferrer(&ownerA);
  auto* target = new TComponent(&ownerB);
  target->SetName("T");
  referrer->SetTarget(target);
  delete target;
  EXPECT_EQ(referrer->Target, nullptr);

  // After RemoveFreeNotification the referrer is no longer told (and is not left dangling).
  auto* other = new TComponent(&ownerB);
  other->SetName("O");
  referrer->SetTarget(other);
  referrer->SetTarget(nullptr);
  referrer->Log.clear();
  delete other;
  EXPECT_TRUE(referrer->Log.empty());

  // The referrer dies first: the target must not call it later.
  auto* t2 = new TComponent(&ownerB);
  referrer->SetTarget(t2);
  delete referrer;
  delete t2;
}

TEST(ComponentTest, NamesAreValidatedAndUniquePerOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Button1");
  auto* b = new TComponent(&owner);
  struct Case { const char* name; const char* message; };
  for (const Case& c : {Case{"1abc", "'1abc' is not a valid component name"},
                        Case{"a b", "'a b' is not a valid component name"},
                        Case{"Имя", "'Имя' is not a valid component name"},
                        Case{"BUTTON1", "A component named BUTTON1 already exists"}}) {
    try {
      b->SetName(c.name);
      ADD_FAILURE() << c.name;
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(b->Name(), "");
  b->SetName("_Button_2");
  a->SetName("BUTTON1");  // renaming itself with another case is fine
  EXPECT_EQ(a->Name(), "BUTTON1");
}

// Names compare without regard to ASCII case only; a name of another length never matches.
TEST(ComponentTest, FindComponentFoldsAsciiCaseOnly) {
  struct Pair { const char* a; const char* b; bool same; } pairs[] = {
      {"Btn1", "BTN1", true},  {"Btn1", "Btn10", false}, {"Btn10", "Btn1", false}, {"", "", true},
      {"a_Z9", "A_z9", true},  {"ab", "ac", false},      {"Я", "я", false},        {"[", "{", false},
      {"@", "`", false},       {"Ab", "aB", true}};
  for (const Pair& p : pairs) EXPECT_EQ(SameTextAscii(p.a, p.b), p.same) << p.a << " / " << p.b;
  TComponent owner(nullptr);
  std::vector<TComponent*> made;
  for (int i = 0; i < 12; ++i) {
    made.push_back(new TComponent(&owner));
    made.back()->SetName("Btn" + std::to_string(i));
  }
  EXPECT_EQ(owner.FindComponent("btn1"), made[1]);
  EXPECT_EQ(owner.FindComponent("BTN11"), made[11]);
  EXPECT_EQ(owner.FindComponent("Btn12"), nullptr);
  EXPECT_EQ(owner.FindComponent("Btn"), nullptr);
  EXPECT_EQ(owner.FindComponent(""), nullptr);
}

std::string RenameError(TComponent* c, const std::string& name) {
  try {
    c->SetName(name);
  } catch (const EComponentError& e) {
    return e.Message();
  }
  return "";
}

// An owner of a few components and one of many (found through its name index) answer
// alike: lookups fold ASCII case, follow renames, removals and moves, and a taken name is
// refused with the same message.
TEST(ComponentTest, NameLookupFollowsRenamesRemovalsAndMovesAtEverySize) {
  for (int n : {10, 64, 500}) {
    SCOPED_TRACE(n);
    TComponent owner(nullptr), other(nullptr);
    std::vector<TComponent*> made;
    for (int i = 0; i < n; ++i) {
      made.push_back(new TComponent(&owner));
      made.back()->SetName("Item" + std::to_string(i));
    }
    new TComponent(&owner);  // unnamed ones are never found
    EXPECT_EQ(owner.FindComponent("ITEM3"), made[3]);
    EXPECT_EQ(owner.FindComponent("item" + std::to_string(n - 1)), made.back());
    EXPECT_EQ(owner.FindComponent("Item" + std::to_string(n)), nullptr);
    EXPECT_EQ(owner.FindComponent(""), nullptr);

    // A taken name, in any case, is refused and leaves both names as they were.
    EXPECT_EQ(RenameError(made[5], "iTEM7"), "A component named iTEM7 already exists");
    EXPECT_EQ(made[5]->Name(), "Item5");
    EXPECT_EQ(owner.FindComponent("Item7"), made[7]);
    EXPECT_EQ(RenameError(new TComponent(&owner), "ITEM2"), "A component named ITEM2 already exists");

    // Renamed: found by the new name only, and the old one is free again.
    made[5]->SetName("Renamed");
    EXPECT_EQ(owner.FindComponent("Item5"), nullptr);
    EXPECT_EQ(owner.FindComponent("RENAMED"), made[5]);
    made[6]->SetName("ITEM5");
    EXPECT_EQ(owner.FindComponent("item5"), made[6]);
    made[5]->SetName("renamed");  // its own name in another case
    EXPECT_EQ(owner.FindComponent("Renamed"), made[5]);
    made[8]->SetName("");
    EXPECT_EQ(owner.FindComponent("Item8"), nullptr);
    EXPECT_EQ(RenameError(made[9], "Item8"), "");

    // Freed: gone from the lookup, and its name may be taken again.
    delete made[1];
    EXPECT_EQ(owner.FindComponent("Item1"), nullptr);
    auto* again = new TComponent(&owner);
    again->SetName("Item1");
    EXPECT_EQ(owner.FindComponent("ITEM1"), again);

    // Moved to another owner: found there, not here, and its name is free here.
    other.InsertComponent(made[2]);
    EXPECT_EQ(owner.FindComponent("Item2"), nullptr);
    EXPECT_EQ(other.FindComponent("item2"), made[2]);
    auto* taker = new TComponent(&owner);
    taker->SetName("Item2");
    EXPECT_EQ(RenameError(made[3], "Item2"), "A component named Item2 already exists");
    // Moving back in under a name that is now taken is refused.
    try {
      owner.InsertComponent(made[2]);
      ADD_FAILURE() << "taken name let in";
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), "A component named Item2 already exists");
    }
    EXPECT_EQ(owner.FindComponent("Item2"), taker);
    EXPECT_EQ(other.FindComponent("Item2"), nullptr);  // it had left there first
    EXPECT_EQ(made[2]->Owner(), nullptr);
    delete made[2];
  }
}

// Freed from the last on, as an owner frees them, or from the first: every freed name
// leaves the lookup at once.
TEST(ComponentTest, NameLookupStaysRightWhileManyComponentsAreFreed) {
  TComponent owner(nullptr);
  std::vector<TComponent*> made;
  for (int i = 0; i < 300; ++i) {
    made.push_back(new TComponent(&owner));
    made.back()->SetName("C" + std::to_string(i));
  }
  ASSERT_EQ(owner.FindComponent("c150"), made[150]);
  for (int i = 299; i >= 150; --i) delete made[i];
  for (int i = 0; i < 100; ++i) delete made[i];
  for (int i = 0; i < 300; ++i) {
    TComponent* expected = i >= 100 && i < 150 ? made[i] : nullptr;
    EXPECT_EQ(owner.FindComponent("C" + std::to_string(i)), expected) << i;
  }
  EXPECT_EQ(owner.ComponentCount(), 50);
}

// Looks names up in Root while it is freed: its own, the one freed next and the first.
class TLookerUp : public TComponent {
  LORM_CLASS(TLookerUp, TComponent)
public:
  TLookerUp(TComponent* AOwner, std::vector<std::string>* ALog) : TComponent(AOwner), Root(AOwner), Log(ALog) {}
  ~TLookerUp() override {
    const int i = std::stoi(Name().substr(1));
    for (const std::string& name : {Name(), "l" + std::to_string(i - 1), std::string("L0")}) {
      TComponent* found = Root->FindComponent(name);
      Log->push_back(name + (found ? "=" + found->Name() : "=none"));
    }
  }
  TComponent* Root;
  std::vector<std::string>* Log;
};

// An owner freeing all it owns, with few components or with many (looked up through the
// name index before): while they go, a lookup finds exactly those not yet freed; once they
// are gone, new ones of the old names are found, never one freed.
TEST(ComponentTest, NameLookupWhileAnOwnerFreesAllItOwns) {
  for (int n : {3, 64, 300}) {
    SCOPED_TRACE(n);
    TComponent owner(nullptr);
    std::vector<std::string> log;
    for (int i = 0; i < n; ++i) (new TLookerUp(&owner, &log))->SetName("L" + std::to_string(i));
    ASSERT_NE(owner.FindComponent("l1"), nullptr);
    owner.DestroyComponents();
    ASSERT_EQ(log.size(), size_t(3 * n));
    // Freed last first: the one freed has left the list, those before it are there.
    for (int i = n - 1, k = 0; i >= 0; --i, k += 3) {
      const std::string me = "L" + std::to_string(i), prev = "l" + std::to_string(i - 1);
      EXPECT_EQ(log[k], me + "=none");
      EXPECT_EQ(log[k + 1], prev + (i > 0 ? "=L" + std::to_string(i - 1) : "=none"));
      EXPECT_EQ(log[k + 2], i > 0 ? "L0=L0" : "L0=none");
    }
    EXPECT_EQ(owner.ComponentCount(), 0);
    std::vector<TComponent*> again;
    for (int i = 0; i < n; ++i) {
      again.push_back(new TComponent(&owner));
      again.back()->SetName("L" + std::to_string(i));
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(owner.FindComponent("l" + std::to_string(i)), again[i]) << i;
  }
}

TEST(ComponentTest, InsertComponentMovesBetweenOwnersWithNotifications) {
  TReferrer first(nullptr), second(nullptr);
  auto* c = new TComponent(&first);
  c->SetName("C");
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 0);
  // Inserted by the constructor before it had a name.
  EXPECT_EQ(first.Log, (std::vector<std::string>{"insert ", "remove C"}));
  EXPECT_EQ(second.Log, (std::vector<std::string>{"insert C"}));
}

TEST(ComponentTest, StateAndLoaded) {
  TComponent c(nullptr);
  c.SetLoading(true);
  EXPECT_TRUE(c.ComponentState().Contains(csLoading));
  c.Loaded();
  EXPECT_FALSE(c.ComponentState().Contains(csLoading));
  c.SetSubComponent(true);
  EXPECT_TRUE(c.ComponentStyle().Contains(csSubComponent));
  auto* child = new TComponent(&c);
  c.SetDesigning(true);
  EXPECT_TRUE(child->ComponentState().Contains(csDesigning));
}

// ---------------------------------------------------------------------------------------
class TTestItem : public TCollectionItem {
  LORM_CLASS(TTestItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  int Value = 0;
  void Touch() { Changed(false); }
};

class TTestCollection : public TOwnedCollection {
  LORM_CLASS(TTestCollection, TOwnedCollection)
public:
  explicit TTestCollection(TPersistent* Owner) : TOwnedCollection(Owner, ItemClassOf<TTestItem>()) {}
  std::vector<TCollectionItem*> Updates;
protected:
  void Update(TCollectionItem* Item) override { Updates.push_back(Item); }
};

TEST(CollectionTest, FreeingAnItemRemovesIt) {
  TComponent owner(nullptr);
  TTestCollection coll(&owner);
  auto* a = static_cast<TTestItem*>(coll.Add());
  auto* b = static_cast<TTestItem*>(coll.Add());
  auto* c = static_cast<TTestItem*>(coll.Add());
  EXPECT_EQ(coll.Count(), 3);
  EXPECT_EQ(c->Index(), 2);
  delete b;
  ASSERT_EQ(coll.Count(), 2);
  EXPECT_EQ(coll.Items(1), c);
  EXPECT_EQ(c->Index(), 1);
  c->SetIndex(0);
  EXPECT_EQ(coll.Items(0), c);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(coll.GetOwner(), &owner);
  EXPECT_THROW(coll.Items(5), EListError);
  coll.Delete(0);
  EXPECT_EQ(coll.Count(), 1);
  EXPECT_EQ(coll.Items(0), a);
}

TEST(CollectionTest, UpdatesAreHeldBetweenBeginAndEndUpdate) {
  TTestCollection coll(nullptr);
  auto* a = static_cast<TTestItem*>(coll.Add());
  coll.Updates.clear();
  a->Touch();
  ASSERT_EQ(coll.Updates.size(), 1u);
  EXPECT_EQ(coll.Updates[0], a);
  coll.Updates.clear();
  coll.BeginUpdate();
  coll.Add();
  a->Touch();
  coll.Clear();
  EXPECT_TRUE(coll.Updates.empty());
  coll.EndUpdate();
  ASSERT_EQ(coll.Updates.size(), 1u);
  EXPECT_EQ(coll.Updates[0], nullptr);
  EXPECT_EQ(coll.Count(), 0);
}

// Items that log their freeing, in a collection that logs what it is told and can refuse
// (throw) at the Nth extraction.
std::vector<std::string> gLog;

class TLoggedItem : public TCollectionItem {
  LORM_CLASS(TLoggedItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  ~TLoggedItem() override { gLog.push_back("free " + std::to_string(Value) + (Collection() ? " listed" : "")); }
  int Value = 0;
};

class TLoggingCollection : public TCollection {
  LORM_CLASS(TLoggingCollection, TCollection)
public:
  TLoggingCollection() : TCollection(ItemClassOf<TLoggedItem>()) {}
  int RefuseAt = -1;  // the extraction that throws (0 the first)
  int Told = 0;
protected:
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    if (Action != cnExtracting) return;
    // An item freed one by one is told once its own part is gone.
    auto* item = dynamic_cast<TLoggedItem*>(Item);
    if (Told++ == RefuseAt) throw EListError("refused");
    gLog.push_back(item ? "extract " + std::to_string(item->Value) : "extract freed");
  }
};

TEST(CollectionTest, FreeItemsExtractsTheMarkedItemsThenFreesThemKeepingTheOthersInOrder) {
  struct TCase {
    std::vector<bool> Leaving;
    std::vector<int> Kept;
    std::vector<std::string> Log;
  };
  const std::vector<TCase> cases = {
      {{false, true, false, true, true}, {0, 2}, {"extract 4", "extract 3", "extract 1", "free 4", "free 3", "free 1"}},
      {{true, true, true, true, true}, {}, {"extract 4", "extract 3", "extract 2", "extract 1", "extract 0", "free 4", "free 3", "free 2", "free 1", "free 0"}},
      {{false, false, false, false, false}, {0, 1, 2, 3, 4}, {}},
      // Entries beyond the list are not read; items beyond the entries stay.
      {{true, false}, {1, 2, 3, 4}, {"extract 0", "free 0"}},
      {{}, {0, 1, 2, 3, 4}, {}},
  };
  for (const TCase& tc : cases) {
    TLoggingCollection coll;
    for (int i = 0; i < 5; ++i) static_cast<TLoggedItem*>(coll.Add())->Value = i;
    gLog.clear();
    coll.FreeItems(tc.Leaving);
    std::vector<int> kept;
    for (int i = 0; i < coll.Count(); ++i) {
      kept.push_back(static_cast<TLoggedItem*>(coll.Items(i))->Value);
      EXPECT_EQ(coll.Items(i)->Index(), i);
    }
    EXPECT_EQ(kept, tc.Kept);
    EXPECT_EQ(gLog, tc.Log);
    EXPECT_EQ(coll.UpdateCount(), 0);
    // The list takes new items after them (all gone: in the storage they left).
    TCollectionItem* added = coll.Add();
    EXPECT_EQ(coll.Count(), int(tc.Kept.size()) + 1);
    EXPECT_EQ(added->Index(), int(tc.Kept.size()));
    EXPECT_EQ(coll.Items(coll.Count() - 1), added);
    gLog.clear();
  }
  // Freed one by one, each is told after its own part is gone: the batch tells whole items.
  TLoggingCollection coll;
  coll.Add();
  gLog.clear();
  delete coll.Items(0);
  EXPECT_EQ(gLog, (std::vector<std::string>{"free 0 listed", "extract freed"}));
}

TEST(CollectionTest, FreeItemsRefusedMidwayFreesOnlyTheItemsAlreadyExtracted) {
  TLoggingCollection coll;
  for (int i = 0; i < 5; ++i) static_cast<TLoggedItem*>(coll.Add())->Value = i;
  coll.RefuseAt = 2;
  gLog.clear();
  EXPECT_THROW(coll.FreeItems({true, true, true, true, true}), EListError);
  // Items 4 and 3 were told and went; 0 to 2 stay, listed and whole.
  EXPECT_EQ(gLog, (std::vector<std::string>{"extract 4", "extract 3", "free 4", "free 3"}));
  ASSERT_EQ(coll.Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TLoggedItem*>(coll.Items(i))->Value, i);
  EXPECT_EQ(coll.UpdateCount(), 0);
  coll.RefuseAt = -1;
  gLog.clear();
}

TEST(CollectionTest, ItemMovesBetweenCollectionsAndAssignNeedsItemAssign) {
  TTestCollection one(nullptr), two(nullptr);
  auto* a = one.Add();
  a->SetCollection(&two);
  EXPECT_EQ(one.Count(), 0);
  EXPECT_EQ(two.Count(), 1);
  EXPECT_EQ(a->Collection(), &two);
  two.Add();
  // Items of TTestItem have no Assign of their own: copying reports the framework error.
  EXPECT_THROW(one.Assign(&two), EConvertError);
  TTestCollection empty(nullptr);
  EXPECT_NO_THROW(two.Assign(&empty));
  EXPECT_EQ(two.Count(), 0);
}

}  // namespace
