/*
 * Grows, fills and empties the open-addressed table that the pointer set and pointer index share.
 * Slot counts stay powers of two, since Find wraps with a mask and Home keeps only the top bits of
 * the hash. Put and Take keep FCount equal to the filled slots, while a null key lives outside the
 * array.
 */
#include "toolbar/VivIzizEzuPtrSet.h"

#include <algorithm>

namespace VivIzizEzu {

void TPtrTable::reserve(std::size_t N) {
  if (N == 0) return;
  std::size_t slots = 2;
  while (slots < 2 * N) slots *= 2;
  if (slots > FKeys.size()) Grow(slots);
}

void TPtrTable::clear() {
  std::fill(FKeys.begin(), FKeys.end(), nullptr);
  FCount = 0;
  FHasNull = false;
}

void TPtrTable::Grow(std::size_t Slots) {
  std::vector<const void*> keys(Slots, nullptr);
  std::vector<int> values(Slots, 0);
  keys.swap(FKeys);
  values.swap(FValues);
  unsigned bits = 0;
  while ((std::size_t(1) << bits) < Slots) ++bits;
  // Set before the loop, because Find hashes with it: 8 slots give 3 bits and a shift of 61.
  FShift = 64 - bits;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i]) {
      const std::size_t j = Find(keys[i]);
      FKeys[j] = keys[i];
      FValues[j] = values[i];
    }
}

bool TPtrTable::Put(const void* Key, int Value) {
  if (!Key) {
    if (FHasNull) return false;
    FHasNull = true;
    FNullValue = Value;
    return true;
  }
  if (2 * (FCount + 1) > FKeys.size()) {
    // A present key is refused before growing; the FCount test keeps Find off an array without
    // slots.
    if (FCount > 0 && FKeys[Find(Key)] == Key) return false;
    Grow(std::max<std::size_t>(2, 2 * FKeys.size()));
  }
  const std::size_t i = Find(Key);
  if (FKeys[i] == Key) return false;
  FKeys[i] = Key;
  FValues[i] = Value;
  ++FCount;
  return true;
}

bool TPtrTable::Take(const void* Key) {
  if (!Key) {
    const bool had = FHasNull;
    FHasNull = false;
    return had;
  }
  if (FCount == 0) return false;
  std::size_t i = Find(Key);
  if (FKeys[i] != Key) return false;
  // Later keys of the run move back into the gap when their home is not after it, so
  // every key stays reachable from its home without a marker left behind.
  const std::size_t mask = FKeys.size() - 1;
  for (std::size_t j = (i + 1) & mask; FKeys[j]; j = (j + 1) & mask) {
    const std::size_t home = Home(FKeys[j]);
    // With the gap at 6 of 8 slots and j wrapped to 1, home 7 stays and home 5 moves.
    const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    FKeys[i] = FKeys[j];
    FValues[i] = FValues[j];
    i = j;
  }
  FKeys[i] = nullptr;
  --FCount;
  return true;
}

}  // namespace VivIzizEzu
