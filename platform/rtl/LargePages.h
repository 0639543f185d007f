// Asking the system for large pages under a big block of memory that is about to be
// filled, where that pays: on a machine whose page faults are dear, taking fresh memory a
// small page at a time is what filling hundreds of megabytes spends most of its time on.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

inline constexpr std::size_t LargePageBytes = std::size_t(1) << 21;

// Whether this process asks for large pages at all. A large page is cleared whole at its
// first touch, and on a virtual machine a fresh one is mostly memory the host took back
// and provides again as it is cleared: 2 to 4 ms a MB has been measured, against about
// 0.1 for a large page the process freed a moment before. Small pages cost a fault each:
// 0.3 to 0.5 ms a MB on a machine whose faults are cheap, where large pages lose, and 3 to
// 9 ms a MB on one whose faults are dear, where they win even fresh. Decided once a process,
// the first time a block of at least a large page would ask, by timing the first touch of
// a few small pages (about a millisecond where faults are dear); false without a probe
// where large pages are off for the process.
bool LargePagesPay() noexcept;
// A first touch of small pages above this is dear: large pages pay.
inline constexpr double DearSmallPageSecondsPerMB = 1.2e-3;
// Makes the decision as for small pages whose first touch costs SecondsPerMB (LargePagesPay
// answers so from then on, without a probe) and returns it: for a process that knows its
// machine, and for tests.
bool DecideLargePages(double SmallPageSecondsPerMB) noexcept;

// Hints that the whole large-page-aligned part of [P, P + Bytes) be backed by large pages
// when it is first touched, where they pay (LargePagesPay). Blocks smaller than a large
// page are left alone; the hint changes no contents and the system may ignore it.
void AdviseLargePages(void* P, std::size_t Bytes);

// Room for Count elements in V, backed by large pages where they pay. A large block is
// then reserved with a large page's worth of elements beyond Count (address space only:
// nothing touches it until it is filled), so the large-page-aligned part of the block
// covers every page the elements fill but those before the first aligned one. Elements
// already held move before the hint and keep small pages. Nothing changes when V has room.
template <class T>
void ReserveLargePages(std::vector<T>& V, std::size_t Count) {
  if (Count <= V.capacity()) return;
  if (Count < LargePageBytes / sizeof(T) || !LargePagesPay()) {
    V.reserve(Count);
    return;
  }
  V.reserve(Count + LargePageBytes / sizeof(T));
  AdviseLargePages(V.data(), V.capacity() * sizeof(T));
}

// Blocks of at least LargeBlockBytes are mapped on their own, starting at a large page and
// hinted to take large pages where they pay; smaller ones come from the heap. For the lists an operation
// on many rows makes and drops (row numbers, handles, records): a list of a million rows
// then takes a few large pages instead of a fault per small page, which on first use cost
// more than the operation's own work.
inline constexpr std::size_t LargeBlockBytes = std::size_t(1) << 18;
// Under the address sanitizer every block comes from the heap, so that an overflow or a
// use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool LargeBlocksInUse = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool LargeBlocksInUse = false;
#else
inline constexpr bool LargeBlocksInUse = true;
#endif
#else
inline constexpr bool LargeBlocksInUse = true;
#endif
// Throws std::bad_alloc when no memory is left. The block's contents are undefined: it may
// be one freed before.
void* AllocateLargeBlock(std::size_t Bytes);
// P and Bytes as given to and returned by AllocateLargeBlock. The last blocks freed are
// kept as spares, up to SpareLargeBlocksLimit bytes in all, so that an operation repeated on
// many rows finds its lists' pages already in place instead of faulting them in again; a
// bigger block, and the oldest spares beyond the limit, go back to the system at once.
void FreeLargeBlock(void* P, std::size_t Bytes) noexcept;
inline constexpr std::size_t SpareLargeBlocksLimit = std::size_t(64) << 20;
// A spare block of Bytes rounded up to whole large pages, as AllocateLargeBlock would
// give it, or null when no spare is that large: for memory kept apart from the heap (a
// pool's chunks) that would rather take pages already in place than fresh ones, which
// the system clears first. Give it back with FreeLargeBlock or munmap.
void* TakeSpareLargeBlock(std::size_t Bytes) noexcept;
// The bytes the spares hold.
std::size_t SpareLargeBlockBytes() noexcept;
// Gives every spare back to the system.
void ReleaseSpareLargeBlocks() noexcept;

// Makes the pages of [P, P + Bytes) resident at once, ahead of a fill that writes every one
// of them: one call to the system instead of a fault per small page, which on a virtual
// machine is most of what a first fill of fresh memory costs. Below PopulateMinBytes, or
// where the system cannot do it, nothing happens and the fill faults the pages in.
void PopulateForFill(void* P, std::size_t Bytes) noexcept;
inline constexpr std::size_t PopulateMinBytes = std::size_t(1) << 16;

template <class T>
struct TLargePageAllocator {
  using value_type = T;
  TLargePageAllocator() noexcept = default;
  template <class U>
  TLargePageAllocator(const TLargePageAllocator<U>&) noexcept {}
  T* allocate(std::size_t N) {
    if (N > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = N * sizeof(T);
    if (!LargeBlocksInUse || bytes < LargeBlockBytes) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(AllocateLargeBlock(bytes));
  }
  void deallocate(T* P, std::size_t N) noexcept {
    const std::size_t bytes = N * sizeof(T);
    if (!LargeBlocksInUse || bytes < LargeBlockBytes) ::operator delete(P);
    else FreeLargeBlock(P, bytes);
  }
  template <class U>
  bool operator==(const TLargePageAllocator<U>&) const noexcept {
    return true;
  }
};

// A vector whose large blocks take large pages from their first byte.
template <class T>
using TLargeVector = std::vector<T, TLargePageAllocator<T>>;
