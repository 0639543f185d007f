#pragma once
// VivIzizEzuPtrSet: sets of pointers and pointer-to-index tables kept in one flat array
// (open addressing, linear probing). The overflow passes build such a set of the hidden
// controls, and a table of the controls' places, several times for every change of a bar's
// length; with node-based containers every entry cost an allocation, and a bar of a
// thousand controls spent more in the allocator than in the layout.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace VivIzizEzu {

// The table behind both: keys with an int each; a null key is kept aside.
class TPtrTable {
public:
  std::size_t size() const { return FCount + (FHasNull ? 1 : 0); }
  bool empty() const { return size() == 0; }
  // Makes room for N entries without growing again.
  void reserve(std::size_t N);
  // Empties the table, keeping its room.
  void clear();

protected:
  // The slot of Key, or of the empty place where it would go.
  std::size_t Find(const void* Key) const {
    const std::size_t mask = FKeys.size() - 1;
    std::size_t i = Home(Key);
    while (FKeys[i] && FKeys[i] != Key) i = (i + 1) & mask;
    return i;
  }
  std::size_t Home(const void* Key) const {
    std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(Key));
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    return std::size_t(h >> FShift);
  }
  bool Has(const void* Key) const {
    if (!Key) return FHasNull;
    return FCount > 0 && FKeys[Find(Key)] == Key;
  }
  // Adds Key with Value when absent; true when added (a present key keeps its value).
  bool Put(const void* Key, int Value);
  bool Take(const void* Key);
  // Key's value, or Missing when absent.
  int Get(const void* Key, int Missing) const {
    if (!Key) return FHasNull ? FNullValue : Missing;
    if (FCount == 0) return Missing;
    const std::size_t i = Find(Key);
    return FKeys[i] == Key ? FValues[i] : Missing;
  }

private:
  void Grow(std::size_t Slots);
  // Never more than half full, so a probe always meets an empty slot. Empty until the
  // first key: the layout passes make many tables that stay empty (a bar with nothing
  // hidden), and those then cost no allocation.
  std::vector<const void*> FKeys;
  std::vector<int> FValues;
  std::size_t FCount = 0;  // non-null keys
  unsigned FShift = 63;    // 64 - log2(slots)
  bool FHasNull = false;
  int FNullValue = 0;
};

// A set of pointers, with the few calls the overflow passes make of a standard set.
class TPtrSet : public TPtrTable {
public:
  TPtrSet() = default;
  template <class It>
  TPtrSet(It First, It Last) {
    reserve(std::size_t(Last - First));
    for (; First != Last; ++First) insert(*First);
  }
  bool insert(const void* Key) { return Put(Key, 0); }
  std::size_t count(const void* Key) const { return Has(Key) ? 1 : 0; }
  std::size_t erase(const void* Key) { return Take(Key) ? 1 : 0; }
};

// Each pointer's index in a list (the first place of one met twice).
class TPtrIndex : public TPtrTable {
public:
  bool emplace(const void* Key, int Index) { return Put(Key, Index); }
  std::size_t count(const void* Key) const { return Has(Key) ? 1 : 0; }
  // The index of Key, -1 when it is not in the table.
  int IndexOf(const void* Key) const { return Get(Key, -1); }
};

}  // namespace VivIzizEzu
