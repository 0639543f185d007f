// Asking the system for large pages under a big block of memory that is about to be
// filled: taking fresh memory a small page at a time is what filling hundreds of
// megabytes spends most of its time on.
#pragma once

#include <cstddef>
#include <vector>

inline constexpr std::size_t LargePageBytes = std::size_t(1) << 21;

// Hints that the whole large-page-aligned part of [P, P + Bytes) be backed by large pages
// when it is first touched. Blocks smaller than a large page are left alone; the hint
// changes no contents and the system may ignore it.
void AdviseLargePages(void* P, std::size_t Bytes);

// Room for Count elements in V, backed by large pages where the system allows. A large
// block is reserved with a large page's worth of elements beyond Count (address space
// only: nothing touches it until it is filled), so the large-page-aligned part of the block
// covers every page the elements fill but those before the first aligned one. Elements
// already held move before the hint and keep small pages. Nothing changes when V has room.
template <class T>
void ReserveLargePages(std::vector<T>& V, std::size_t Count) {
  if (Count <= V.capacity()) return;
  if (Count < LargePageBytes / sizeof(T)) {
    V.reserve(Count);
    return;
  }
  V.reserve(Count + LargePageBytes / sizeof(T));
  AdviseLargePages(V.data(), V.capacity() * sizeof(T));
}
