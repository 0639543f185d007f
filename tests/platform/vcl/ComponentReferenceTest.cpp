// Owned components whose Notification only forgets what they asked to be told of are left
// out of their owner's round of notifications; every removal that concerns them must still
// reach them, whether the component they refer to shares their owner or not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Component.h"

namespace {

// Refers to one component, asked to be told of its removal; owns a plain component.
class TRefOnly : public TComponent {
  LORM_CLASS(TRefOnly, TComponent)
public:
  explicit TRefOnly(TComponent* AOwner) : TComponent(AOwner) {
    static const bool declared = (DeclareReferenceNotification(this), true);
    (void)declared;
    new TComponent(this);
  }
  TComponent* Target = nullptr;
  void SetTarget(TComponent* Value) {
    if (Target) Target->RemoveFreeNotification(this);
    Target = Value;
    if (Target) Target->FreeNotification(this);
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Target) Target = nullptr;
  }
};

// Plain until asked to listen: then it hears what its owner is told.
class TLateListener : public TComponent {
  LORM_CLASS(TLateListener, TComponent)
public:
  explicit TLateListener(TComponent* AOwner) : TComponent(AOwner) {
    static const bool declared = (DeclarePlainNotification(this), true);
    (void)declared;
  }
  std::vector<std::string> Heard;
  void Listen() { NeedOwnerNotifications(); }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Heard.push_back(AComponent->Name());
  }
};

TEST(ComponentReferenceTest, AFreedComponentIsForgottenByEveryReferrer) {
  TComponent owner(nullptr), elsewhere(nullptr);
  std::vector<TRefOnly*> refs;
  for (int i = 0; i < 6; ++i) refs.push_back(new TRefOnly(&owner));
  auto* sibling = new TComponent(&owner);
  sibling->SetName("Sibling");
  auto* far = new TComponent(&elsewhere);
  far->SetName("Far");
  refs[0]->SetTarget(sibling);
  refs[3]->SetTarget(sibling);
  refs[4]->SetTarget(far);
  // Unrelated components come and go: by then the referrers are left out of the round.
  for (int i = 0; i < 3; ++i) delete new TComponent(&owner);
  EXPECT_EQ(refs[0]->Target, sibling);
  EXPECT_EQ(refs[4]->Target, far);

  delete sibling;  // same owner: the owner's removal tells both referrers
  EXPECT_EQ(refs[0]->Target, nullptr);
  EXPECT_EQ(refs[3]->Target, nullptr);
  EXPECT_EQ(refs[4]->Target, far);

  delete far;  // another owner: the link tells it
  EXPECT_EQ(refs[4]->Target, nullptr);

  // A component that moves in from elsewhere and out again: its removal from the
  // referrers' owner reaches those that refer to it, as it reaches any owned component.
  auto* moving = new TComponent(&elsewhere);
  refs[5]->SetTarget(moving);
  owner.InsertComponent(moving);
  EXPECT_EQ(refs[5]->Target, moving);
  elsewhere.InsertComponent(moving);
  EXPECT_EQ(refs[5]->Target, nullptr);
  EXPECT_EQ(refs[2]->Target, nullptr);

  // A referrer dropped from the round still refers anew, and is told again.
  auto* late = new TComponent(&owner);
  refs[1]->SetTarget(late);
  delete late;
  EXPECT_EQ(refs[1]->Target, nullptr);
}

TEST(ComponentReferenceTest, AnOwnedComponentThatStartsListeningHearsItsOwnersRemovals) {
  TComponent owner(nullptr);
  auto* ref = new TRefOnly(&owner);
  auto* listener = new TLateListener(ref);
  listener->SetName("Listener");
  for (int i = 0; i < 2; ++i) delete new TComponent(&owner);  // both drop out of the round
  auto* gone = new TComponent(&owner);
  gone->SetName("Gone");
  delete gone;
  EXPECT_TRUE(listener->Heard.empty());

  listener->Listen();
  auto* next = new TComponent(&owner);
  next->SetName("Next");
  delete next;
  EXPECT_EQ(listener->Heard, std::vector<std::string>{"Next"});
}

// Counts the removals it hears; its Notification only forgets links, and says so.
class TCountingRef : public TComponent {
  LORM_CLASS(TCountingRef, TComponent)
public:
  explicit TCountingRef(TComponent* AOwner) : TComponent(AOwner) {
    static const bool declared = (DeclareReferenceNotification(this), true);
    (void)declared;
  }
  std::vector<std::string> Heard;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Heard.push_back(AComponent->Name());
  }
};

// The same, told of every removal from its owner (its Notification is not declared).
class TCountingListener : public TComponent {
  LORM_CLASS(TCountingListener, TComponent)
public:
  using TComponent::TComponent;
  std::vector<std::string> Heard;
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Heard.push_back(AComponent->Name());
  }
};

TComponent* NamedComponent(TComponent* Owner, const std::string& Name) {
  auto* c = new TComponent(Owner);
  c->SetName(Name);
  return c;
}

// A component that leaves is told to the components linked with it, each once, and to no
// other component that only forgets its links, however it leaves.
TEST(ComponentReferenceTest, ARemovalReachesEachLinkedComponentOnceAndNoOther) {
  TComponent owner(nullptr);
  std::vector<TCountingRef*> refs;
  std::vector<TComponent*> targets;
  for (int i = 0; i < 100; ++i) {
    refs.push_back(new TCountingRef(&owner));
    targets.push_back(NamedComponent(&owner, "T" + std::to_string(i)));
    targets.back()->FreeNotification(refs.back());
  }
  auto* listener = new TCountingListener(&owner);
  targets[5]->FreeNotification(listener);
  auto expectHeard = [&](int Index, const std::vector<std::string>& Names) {
    for (int i = 0; i < 100; ++i)
      EXPECT_EQ(refs[size_t(i)]->Heard, i == Index ? Names : std::vector<std::string>{}) << "referrer " << i;
  };

  delete targets[5];  // freed while its owner lives
  expectHeard(5, {"T5"});
  EXPECT_EQ(listener->Heard, std::vector<std::string>{"T5"});

  refs[5]->Heard.clear();
  listener->Heard.clear();
  TComponent elsewhere(nullptr);
  elsewhere.InsertComponent(targets[7]);  // removed from the owner, then freed
  expectHeard(7, {"T7"});
  refs[7]->Heard.clear();
  delete targets[7];
  expectHeard(-1, {});
  EXPECT_EQ(listener->Heard, (std::vector<std::string>{"T7"}));  // it hears its owner's removals

  // Linked across owners: freed with its owner.
  listener->Heard.clear();
  auto* far = new TComponent(nullptr);
  auto* farChild = NamedComponent(far, "FarChild");
  farChild->FreeNotification(refs[9]);
  farChild->FreeNotification(listener);
  delete far;
  expectHeard(9, {"FarChild"});
  EXPECT_EQ(listener->Heard, std::vector<std::string>{"FarChild"});

  // Linked with its own owner (as a control with the styler it owns): the owner hears it once.
  auto* holder = new TCountingRef(&owner);
  auto* held = NamedComponent(holder, "Held");
  held->FreeNotification(holder);
  holder->FreeNotification(held);
  delete held;
  EXPECT_EQ(holder->Heard, std::vector<std::string>{"Held"});
}

}  // namespace
