#include "platform/vcl/Component.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/vcl/TypInfo.h"

bool IsValidIdent(const std::string& Ident) {
  if (Ident.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(Ident[0])) return false;
  for (char c : Ident)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Which Notification an object reaches. Its owner skips it when that is a plain one and
// the object's state makes the call change nothing. The function reached is read from the
// object with the compiler's bound member function extension; elsewhere every component
// is told, as without the skip.
namespace {
using TNotificationFn = void (*)(TComponent*, TComponent*, TOperation);
std::vector<TNotificationFn>& PlainNotifications() {
  static std::vector<TNotificationFn> list;
  return list;
}
std::vector<TNotificationFn>& ReferenceNotifications() {
  static std::vector<TNotificationFn> list;
  return list;
}
bool Listed(const std::vector<TNotificationFn>& List, TNotificationFn Fn) {
  return std::find(List.begin(), List.end(), Fn) != List.end();
}
void Enlist(std::vector<TNotificationFn>& List, TNotificationFn Fn) {
  if (!Listed(List, Fn)) List.push_back(Fn);
}
}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#define LORM_NOTIFICATION_OF(c)                                               \
  (__extension__({                                                            \
    _Pragma("GCC diagnostic push");                                           \
    _Pragma("GCC diagnostic ignored \"-Wpmf-conversions\"");                  \
    TNotificationFn fn_ = (TNotificationFn)((c)->*(&TComponent::Notification)); \
    _Pragma("GCC diagnostic pop");                                            \
    fn_;                                                                      \
  }))
#elif defined(__clang__) && defined(__x86_64__)
// The same without the extension, through the Itanium C++ ABI both compilers follow here: a
// pointer to a virtual member function holds one more than the function's offset in the
// virtual table, and the adjustment of this.
#define LORM_NOTIFICATION_OF(c)                                                          \
  ([](TComponent* c_) {                                                                  \
    auto pmf_ = &TComponent::Notification;                                               \
    struct {                                                                             \
      std::uintptr_t Ptr;                                                                \
      std::ptrdiff_t Adj;                                                                \
    } rep_;                                                                              \
    static_assert(sizeof(pmf_) == sizeof(rep_));                                         \
    std::memcpy(&rep_, &pmf_, sizeof(rep_));                                             \
    void* const* vtable_ = *reinterpret_cast<void* const* const*>(                       \
        reinterpret_cast<const char*>(c_) + rep_.Adj);                                   \
    return reinterpret_cast<TNotificationFn>(vtable_[(rep_.Ptr - 1) / sizeof(void*)]);  \
  }(c))
#endif

void TComponent::DeclarePlainNotification(TComponent* Self) {
#ifdef LORM_NOTIFICATION_OF
  Enlist(PlainNotifications(), LORM_NOTIFICATION_OF(Self));
#else
  (void)Self;
#endif
}

void TComponent::DeclareReferenceNotification(TComponent* Self) {
#ifdef LORM_NOTIFICATION_OF
  Enlist(ReferenceNotifications(), LORM_NOTIFICATION_OF(Self));
#else
  (void)Self;
#endif
}

bool TComponent::NotifiedOfReferencesOnly() {
#ifdef LORM_NOTIFICATION_OF
  // A plain Notification forgets nothing but links: it is one of these too.
  const TNotificationFn fn = LORM_NOTIFICATION_OF(this);
  return Listed(ReferenceNotifications(), fn) || Listed(PlainNotifications(), fn);
#else
  return false;
#endif
}

bool TComponent::IgnoresAllNotifications() {
#ifdef LORM_NOTIFICATION_OF
  if (FOwnerNotices || !FComponents.empty() || !FFreeNotifies.empty()) return false;
  return Listed(PlainNotifications(), LORM_NOTIFICATION_OF(this));
#else
  return false;
#endif
}

bool TComponent::IgnoresOwnerNotifications() {
#ifdef LORM_NOTIFICATION_OF
  FQuietRefs = false;
  if (IgnoresAllNotifications()) return true;
  // One that only forgets what it asked to be told of: every such reference is a link,
  // and a link is told apart (by the owner's removal of a component of its own, by the
  // freeing of one of another owner). What it owns must be so too, or ignore
  // notifications altogether, as it is then passed nothing else.
  if (FOwnerNotices || !NotifiedOfReferencesOnly()) return false;
  bool all = true, quieted = false;
  for (TComponent* c : FComponents) {
    if (c->FQuiet) continue;
    if (c->IgnoresOwnerNotifications()) {
      c->FQuiet = true;
      quieted = true;
    } else {
      all = false;
    }
  }
  if (!all) {
    if (quieted) RebuildListeners();
    return false;
  }
  FListeners.clear();
  FHasQuietRefs = false;
  for (TComponent* c : FComponents)
    if (c->FQuietRefs) FHasQuietRefs = true;
  FQuietRefs = true;
  return true;
#else
  return false;
#endif
}

void TComponent::NeedOwnerNotifications() {
  FOwnerNotices = true;
  Wake();
}

void TComponent::Wake(bool ForLink) {
  if (!FQuiet) return;
  if (ForLink && FQuietRefs) return;  // its links reach it anyway
  FQuiet = false;
  FQuietRefs = false;
  if (FOwner) {
    FOwner->RebuildListeners();
    FOwner->Wake();  // an owner passes notifications on to what it owns
  }
}

void TComponent::RebuildListeners() {
  FListeners.clear();
  FHasQuietRefs = false;
  for (TComponent* c : FComponents) {
    if (!c->FQuiet) FListeners.push_back(c);
    else if (c->FQuietRefs) FHasQuietRefs = true;
  }
}

TComponent::TComponent(TComponent* AOwner) {
  // Here the object is a plain TComponent: its Notification is the base one.
  static const bool declared = (DeclarePlainNotification(this), true);
  (void)declared;
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  Destroying();
  // Tell the components linked with this one; each forgets it. The owner and those of the
  // same owner are told once, by the owner's removal of this one below (which reaches its
  // links), so that none hears it twice.
  size_t kept = 0;
  while (FFreeNotifies.size() > kept) {
    TComponent* other = FFreeNotifies[FFreeNotifies.size() - 1 - kept];
    if (FOwner && (other == FOwner || other->FOwner == FOwner)) {
      ++kept;
      continue;
    }
    FFreeNotifies.erase(FFreeNotifies.end() - 1 - static_cast<std::ptrdiff_t>(kept));
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
  // Any left (its owner's removal told them already, or none was made): no one may keep
  // a link to this one.
  for (TComponent* other : FFreeNotifies) other->RemoveNotification(this);
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::DestroyComponents() {
  // Every owned component goes: the name index is dropped at once rather than taken apart
  // name by name (a hash and an erase for each component, at a form of thousands). Until
  // they are gone, names are looked up in the list, which finds the same component.
  FNameIndex.reset();
  const bool outer = FFreeingComponents;
  FFreeingComponents = true;
  struct TRestore {
    bool& Flag;
    bool Value;
    ~TRestore() { Flag = Value; }
  } restore{FFreeingComponents, outer};
  while (!FComponents.empty()) {
    TComponent* instance = FComponents.back();
    if (instance->FComponentState.Contains(csFreeNotification)) RemoveComponent(instance);
    else Remove(instance);
    delete instance;
  }
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::ComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  int cur = ComponentIndex();
  if (cur < 0) return;
  int last = static_cast<int>(list.size()) - 1;
  Value = std::clamp(Value, 0, last);
  if (Value == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
  ++FOwner->FComponentsVersion;
  FOwner->RebuildListeners();
}

void TComponent::SetName(const std::string& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (FOwner) FOwner->ValidateRename(this, FName, NewName);
  else ValidateRename(nullptr, FName, NewName);
  // The owner's published field follows the name (a form's field named after it).
  if (FOwner) ClearFieldReference(FOwner, this);
  ChangeName(NewName);
  if (FOwner && FOwner->ClassType()->TypeInfo && !FName.empty())
    if (const TFieldInfo* f = FindFieldInfo(FOwner->ClassType(), FName)) f->Set(FOwner, this);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  if (AComponent && !NewName.empty() && !SameTextAscii(CurName, NewName)) {
    TComponent* other = FindComponent(NewName);
    if (other && other != AComponent)
      throw EComponentError("A component named " + NewName + " already exists");
  }
}

namespace {
// From this many owned components on, names are found through the owner's index.
constexpr size_t kNameIndexFrom = 64;

// A name as the index keys it: ASCII letters in lower case, as names compare.
std::string FoldedComponentName(const std::string& Name) {
  std::string key = Name;
  for (char& ch : key)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + ('a' - 'A'));
  return key;
}
}  // namespace

TComponent* TComponent::FindComponent(const std::string& AName) const {
  if (AName.empty()) return nullptr;
  if (!FNameIndex && !FFreeingComponents && FComponents.size() >= kNameIndexFrom) BuildNameIndex();
  if (FNameIndex) {
    auto it = FNameIndex->find(FoldedComponentName(AName));
    return it == FNameIndex->end() ? nullptr : it->second;
  }
  // The length first, here: a long list of components is mostly passed without a call.
  for (TComponent* c : FComponents)
    if (c->FName.size() == AName.size() && SameTextAscii(c->FName, AName)) return c;
  return nullptr;
}

bool TComponent::BuildNameIndex() const {
  if (FNameIndexRefused && FNameIndexRefusedAt == FComponentsVersion) return false;
  auto index = std::make_unique<std::unordered_map<std::string, TComponent*>>();
  index->reserve(FComponents.size());
  for (TComponent* c : FComponents) {
    if (c->FName.empty()) continue;
    if (!index->emplace(FoldedComponentName(c->FName), c).second) {
      // Two of one name: the list alone says which is found first.
      FNameIndexRefused = true;
      FNameIndexRefusedAt = FComponentsVersion;
      return false;
    }
  }
  FNameIndex = std::move(index);
  FNameIndexRefused = false;
  return true;
}

void TComponent::IndexName(TComponent* AComponent) const {
  if (!FNameIndex || AComponent->FName.empty()) return;
  auto [it, added] = FNameIndex->emplace(FoldedComponentName(AComponent->FName), AComponent);
  if (!added && it->second != AComponent) {
    // A second component of one name: the index cannot tell which comes first.
    FNameIndex.reset();
    FNameIndexRefused = true;
    FNameIndexRefusedAt = FComponentsVersion;
  }
}

void TComponent::UnindexName(TComponent* AComponent, const std::string& OldName) const {
  if (!FNameIndex || OldName.empty()) return;
  auto it = FNameIndex->find(FoldedComponentName(OldName));
  if (it != FNameIndex->end() && it->second == AComponent) FNameIndex->erase(it);
}

void TComponent::ChangeName(const std::string& NewName) {
  if (!FOwner || !FOwner->FNameIndex) {
    FName = NewName;
    return;
  }
  const std::string old = FName;
  FName = NewName;
  FOwner->UnindexName(this, old);
  FOwner->IndexName(this);
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  ++FComponentsVersion;
  AComponent->FOwner = this;
  AComponent->FQuiet = false;
  AComponent->FQuietRefs = false;
  FListeners.push_back(AComponent);
  IndexName(AComponent);
  if (AComponent->HearsInserts()) {
    const bool was = HearsInserts();
    ++FInsertHearers;
    if (!was) InsertHearingChanged(true);
  }
  Wake();  // an owner passes notifications on to what it owns
}

void TComponent::Remove(TComponent* AComponent) {
  // Components are mostly freed last first: look from the end.
  auto it = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
  if (it != FComponents.rend()) {
    FComponents.erase(std::next(it).base());
    UnindexName(AComponent, AComponent->FName);
    if (AComponent->HearsInserts()) {
      --FInsertHearers;
      if (!HearsInserts()) InsertHearingChanged(false);
    }
  }
  ++FComponentsVersion;
  AComponent->FOwner = nullptr;
  if (!AComponent->FQuiet) {
    auto l = std::find(FListeners.rbegin(), FListeners.rend(), AComponent);
    if (l != FListeners.rend()) FListeners.erase(std::next(l).base());
  }
  AComponent->FQuiet = false;
  AComponent->FQuietRefs = false;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  ValidateRename(AComponent, "", AComponent->FName);
  ValidateInsert(AComponent);
  Insert(AComponent);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  if (!FComponentState.Contains(csDestroying)) ClearFieldReference(this, AComponent);
  Remove(AComponent);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opInsert) {
    // Only the components that asked for insertions hear them.
    if (FInsertHearers > 0) TellInsertListeners(AComponent);
    return;
  }
  if (AComponent) RemoveFreeNotification(AComponent);
  // Pass it on to the owned components. A handler may free or add components: walk a copy
  // and, once the list has changed, skip those already gone. Components the call would not
  // change are left out of the listeners as they are met (the component the notification
  // is about may still be under construction, so it is not judged).
  if (!FListeners.empty()) TellListeners(AComponent, Operation);
  if (AComponent && FHasQuietRefs) TellReferrers(AComponent);
}

void TComponent::TellInsertListeners(TComponent* AComponent) {
  // The hearers in FComponents order; a handler may free or add components, so the list
  // is a copy and, once the components have changed, those already gone are skipped.
  std::vector<TComponent*> list;
  for (TComponent* c : FComponents) {
    if (c->HearsInserts()) list.push_back(c);
    if (static_cast<int>(list.size()) == FInsertHearers) break;
  }
  const unsigned version = FComponentsVersion;
  for (TComponent* c : list) {
    if (FComponentsVersion != version &&
        std::find(FComponents.begin(), FComponents.end(), c) == FComponents.end())
      continue;
    c->Notification(AComponent, opInsert);
  }
}

void TComponent::NeedInsertNotifications() {
  if (FWantsInserts) return;
  const bool was = HearsInserts();
  FWantsInserts = true;
  if (!was) InsertHearingChanged(true);
}

void TComponent::InsertHearingChanged(bool Now) {
  TComponent* owner = FOwner;
  if (!owner) return;
  const bool was = owner->HearsInserts();
  owner->FInsertHearers += Now ? 1 : -1;
  if (owner->HearsInserts() != was) owner->InsertHearingChanged(!was);
}

namespace {
// A list of components copied or gathered while a notification is passed on, held in the
// object itself while it is short (as it nearly always is): an owner freeing thousands of
// components tells of each, and a heap block taken for every one of those copies sent the
// allocator through the blocks freed meanwhile, which were no longer in the caches.
class TTellList {
public:
  TTellList() = default;
  TTellList(const TTellList&) = delete;
  TTellList& operator=(const TTellList&) = delete;
  explicit TTellList(const std::vector<TComponent*>& From) {
    if (From.size() <= kHeld) {
      std::copy(From.begin(), From.end(), FHeld);
      FSize = From.size();
    } else {
      FMore = From;
    }
  }
  void push_back(TComponent* C) {
    if (FMore.empty() && FSize < kHeld) {
      FHeld[FSize++] = C;
      return;
    }
    if (FMore.empty()) FMore.assign(FHeld, FHeld + FSize);
    FMore.push_back(C);
  }
  TComponent* const* begin() const { return FMore.empty() ? FHeld : FMore.data(); }
  TComponent* const* end() const { return FMore.empty() ? FHeld + FSize : FMore.data() + FMore.size(); }

private:
  static constexpr std::size_t kHeld = 16;
  TComponent* FHeld[kHeld];
  std::size_t FSize = 0;
  std::vector<TComponent*> FMore;
};
}  // namespace

void TComponent::TellListeners(TComponent* AComponent, TOperation Operation) {
  const TTellList list(FListeners);
  unsigned version = FComponentsVersion;
  bool quieted = false;
  for (TComponent* c : list) {
    if (FComponentsVersion != version &&
        std::find(FComponents.begin(), FComponents.end(), c) == FComponents.end())
      continue;
    if (c->FQuiet) continue;
    if (c != AComponent && c->IgnoresOwnerNotifications()) {
      c->FQuiet = true;
      quieted = true;
      if (c->FQuietRefs) FHasQuietRefs = true;
      continue;
    }
    c->Notification(AComponent, Operation);
  }
  if (quieted)
    FListeners.erase(std::remove_if(FListeners.begin(), FListeners.end(), [](TComponent* c) { return c->FQuiet; }),
                     FListeners.end());
}

void TComponent::TellReferrers(TComponent* AComponent) {
  // The quiet components that only forget what they asked to be told of, among those
  // linked with AComponent: a reference is always a link, so no other needs the call.
  TTellList told;
  for (TComponent* c : AComponent->FFreeNotifies)
    if (c->FOwner == this && c->FQuiet && c->FQuietRefs) told.push_back(c);
  for (TComponent* c : told)
    if (c->FOwner == this && c->FQuiet && c->FQuietRefs) c->Notification(AComponent, opRemove);
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Linked both ways, whatever their owners: a component that leaves is told to exactly
  // the components it is linked with. Every link is made and dropped on both sides at
  // once, so the shorter list tells whether this one is made: a component that many are
  // linked with (a styler, a form) is not searched through for each new link.
  const bool mine = FFreeNotifies.size() <= AComponent->FFreeNotifies.size();
  const std::vector<TComponent*>& shorter = mine ? FFreeNotifies : AComponent->FFreeNotifies;
  if (std::find(shorter.begin(), shorter.end(), mine ? AComponent : this) == shorter.end()) {
    FFreeNotifies.push_back(AComponent);
    AComponent->FFreeNotifies.push_back(this);
  }
  Wake(true);
  AComponent->Wake(true);
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  // A link is held once; the latest are mostly the first to go.
  auto it = std::find(FFreeNotifies.rbegin(), FFreeNotifies.rend(), AComponent);
  if (it != FFreeNotifies.rend()) FFreeNotifies.erase(std::next(it).base());
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::SetSubComponent(bool IsSubComponent) {
  if (IsSubComponent) FComponentStyle.Include(csSubComponent);
  else FComponentStyle.Exclude(csSubComponent);
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  if (Value) FComponentState.Include(csDesigning);
  else FComponentState.Exclude(csDesigning);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value, true);
}

void TComponent::SetInline(bool Value) {
  if (Value) FComponentState.Include(csInline);
  else FComponentState.Exclude(csInline);
}

void TComponent::SetLoading(bool Value) {
  if (Value) FComponentState.Include(csLoading);
  else FComponentState.Exclude(csLoading);
}

void TComponent::SetReading(bool Value) {
  if (Value) FComponentState.Include(csReading);
  else FComponentState.Exclude(csReading);
}

void TComponent::SetWriting(bool Value) {
  if (Value) FComponentState.Include(csWriting);
  else FComponentState.Exclude(csWriting);
}

void TComponent::SetAncestor(bool Value) {
  if (Value) FComponentState.Include(csAncestor);
  else FComponentState.Exclude(csAncestor);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  if (Root != this) return;
  std::vector<TComponent*> list = FComponents;
  for (TComponent* c : list)
    if (!c->HasParent() && !c->FComponentStyle.Contains(csSubComponent)) Proc(c);
}

// ---------------------------------------------------------------------------------------
TCollectionItem::TCollectionItem(TCollection* Collection) {
  if (Collection) Collection->InsertItem(this);
}

TCollectionItem::~TCollectionItem() {
  if (FCollection) FCollection->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::Index() const {
  if (!FCollection) return -1;
  const auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  if (FCollection && Index() != Value) {
    FCollection->MoveItem(this, Value);
    Changed(true);
  }
}

std::string TCollectionItem::DisplayName() const { return ClassName(); }

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

std::string TCollectionItem::GetNamePath() {
  if (FCollection) return FCollection->GetNamePath() + "[" + std::to_string(Index()) + "]";
  return ClassName();
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------------------------------
TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  FUpdateCount = 1;  // no change notifications while tearing down
  while (!FItems.empty()) {
    TCollectionItem* item = FItems.back();
    FItems.pop_back();
    item->FCollection = nullptr;
    delete item;
  }
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

TCollectionItem* TCollection::Add() {
  if (!FItemClass.Create) throw EInvalidOperation(std::string("Cannot create items of ") + ClassName());
  TCollectionItem* item = FItemClass.Create(this);
  if (item->FCollection != this) item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  BeginUpdate();
  try {
    while (!FItems.empty()) {
      TCollectionItem* item = FItems.back();
      Notify(item, cnDeleting);
      delete item;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::FreeItems(const std::vector<bool>& Leaving) {
  const size_t count = std::min(FItems.size(), Leaving.size());
  // The items told are those leaving from this index on (the last is told first).
  size_t toldFrom = count;
  BeginUpdate();
  try {
    try {
      for (size_t i = count; i-- > 0;)
        if (Leaving[i]) {
          Notify(FItems[i], cnExtracting);
          toldFrom = i;
        }
    } catch (...) {
      // The items told so far leave and go; the others stay.
      FreeTold(Leaving, toldFrom);
      throw;
    }
    FreeTold(Leaving, toldFrom);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Takes the items that leave from From on out of the list, keeping the others' order, and
// frees them, the last first.
void TCollection::FreeTold(const std::vector<bool>& Leaving, size_t From) {
  const size_t count = std::min(FItems.size(), Leaving.size());
  size_t told = 0;
  for (size_t i = From; i < count; ++i) told += Leaving[i];
  if (told == 0) return;
  // When every item goes, the list's own storage holds them while they are freed, and is
  // kept for the items to come: a list of a million items is not allocated again (its pages
  // new each time) to free them.
  decltype(FItems) gone;
  if (told == FItems.size()) {
    gone.swap(FItems);
  } else {
    gone.reserve(told);
    size_t kept = From;
    for (size_t i = From; i < FItems.size(); ++i)
      if (i < count && Leaving[i]) gone.push_back(FItems[i]);
      else FItems[kept++] = FItems[i];
    FItems.resize(kept);
  }
  for (TCollectionItem* item : gone) item->FCollection = nullptr;
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) delete *it;
  if (FItems.empty() && FItems.capacity() < gone.capacity()) {
    gone.clear();
    FItems.swap(gone);
  }
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::Exchange(int Index1, int Index2) {
  Items(Index1);
  Items(Index2);
  std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  Changed();
}

void TCollection::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TCollection*>(Source)) {
    if (src == this) return;
    BeginUpdate();
    try {
      Clear();
      for (TCollectionItem* item : src->FItems) Add()->Assign(item);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return;
  }
  TPersistent::Assign(Source);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

std::string TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  std::string path = owner->GetNamePath();
  if (path.empty()) return ClassName();
  return FPropName.empty() ? path : path + "." + FPropName;
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  Notify(Item, cnExtracting);
  // Searched from the end: freeing a collection from its last item on stays linear.
  auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
  if (it != FItems.rend()) FItems.erase(std::next(it).base());
  Item->FCollection = nullptr;
  Changed();
}

void TCollection::MoveItem(TCollectionItem* Item, int NewIndex) {
  int cur = Item->Index();
  if (NewIndex < 0 || NewIndex >= Count())
    throw EListError("List index out of bounds (" + std::to_string(NewIndex) + ")");
  FItems.erase(FItems.begin() + cur);
  FItems.insert(FItems.begin() + NewIndex, Item);
}
