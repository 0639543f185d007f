#include "platform/rtl/LargePages.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
constexpr std::uintptr_t kLargePage = LargePageBytes;

// The decision: unknown until the first block asks, then no or yes.
enum : int { kUndecided = -1, kNo = 0, kYes = 1 };
std::atomic<int> gPay{kUndecided};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Seconds a MB of the first touch of fresh small pages, in the thread's CPU time (the
// faults are in it, a wait of a loaded machine is not): the least of two rounds of 32 pages,
// so that the page tables the first round may need do not count. Below zero when no memory
// could be mapped.
double SmallPageSecondsPerMB() {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 32 * page;
  double least = -1;
  for (int round = 0; round < 2; ++round) {
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return least;
    madvise(mapped, bytes, MADV_NOHUGEPAGE);
    auto* p = static_cast<volatile char*>(mapped);
    const double t0 = ThreadSeconds();
    for (std::size_t i = 0; i < bytes; i += page) p[i] = 1;
    const double t = ThreadSeconds() - t0;
    munmap(mapped, bytes);
    if (least < 0 || t < least) least = t;
  }
  return least * double(1 << 20) / double(bytes);
}
}  // namespace

bool DecideLargePages(double SmallPageSecondsPerMB) noexcept {
  const bool pay = SmallPageSecondsPerMB > DearSmallPageSecondsPerMB;
  gPay.store(pay ? kYes : kNo, std::memory_order_relaxed);
  return pay;
}

bool LargePagesPay() noexcept {
  const int known = gPay.load(std::memory_order_relaxed);
  if (known != kUndecided) return known == kYes;
  // With large pages off for the process nothing is gained by asking.
  int pay = kNo;
  if (prctl(PR_GET_THP_DISABLE, 0, 0, 0, 0) != 1) {
    const double cost = SmallPageSecondsPerMB();
    pay = cost > DearSmallPageSecondsPerMB ? kYes : kNo;
  }
  // A decision made meanwhile (another thread's probe, DecideLargePages) stands.
  int expected = kUndecided;
  if (!gPay.compare_exchange_strong(expected, pay, std::memory_order_relaxed)) pay = expected;
  return pay == kYes;
}

void AdviseLargePages(void* P, std::size_t Bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(P);
  if (!P || Bytes < kLargePage || start > UINTPTR_MAX - Bytes) return;
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + Bytes) & ~(kLargePage - 1);
  if (last > first && LargePagesPay()) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

void PopulateForFill(void* P, std::size_t Bytes) noexcept {
  // Cleared for good once the system refuses the request (a kernel without it).
  static std::atomic<bool> supported{true};
  const auto start = reinterpret_cast<std::uintptr_t>(P);
  if (!P || Bytes < PopulateMinBytes || start > UINTPTR_MAX - Bytes || !supported.load(std::memory_order_relaxed))
    return;
  const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = start & ~(page - 1), last = (start + Bytes + page - 1) & ~(page - 1);
  if (madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
    supported.store(false, std::memory_order_relaxed);
}

namespace {
std::size_t MappedBytes(std::size_t Bytes) { return (Bytes + kLargePage - 1) & ~(kLargePage - 1); }

// The blocks freed last, oldest first; every one starts at a large page and spans whole
// large pages.
struct TSpare {
  void* P;
  std::size_t Size;
};
constexpr int kMaxSpares = 16;
std::mutex gSparesLock;
TSpare gSpares[kMaxSpares];
int gSpareCount = 0;
std::size_t gSpareBytes = 0;

void RemoveSpare(int I) {
  gSpareBytes -= gSpares[I].Size;
  std::copy(gSpares + I + 1, gSpares + gSpareCount, gSpares + I);
  --gSpareCount;
}

// A spare of at least Size bytes, the smallest there is (of those the newest, whose pages
// are likelier still in the caches), or null: a bigger one gives its first Size bytes and
// keeps the rest.
void* TakeSpare(std::size_t Size) {
  std::lock_guard<std::mutex> lock(gSparesLock);
  int best = -1;
  for (int i = gSpareCount - 1; i >= 0; --i)
    if (gSpares[i].Size >= Size && (best < 0 || gSpares[i].Size < gSpares[best].Size)) best = i;
  if (best < 0) return nullptr;
  TSpare& s = gSpares[best];
  void* block = s.P;
  if (s.Size == Size) {
    RemoveSpare(best);
  } else {
    s.P = static_cast<char*>(s.P) + Size;
    s.Size -= Size;
    gSpareBytes -= Size;
  }
  return block;
}
}  // namespace

void* AllocateLargeBlock(std::size_t Bytes) {
  if (Bytes > SIZE_MAX / 2 - 2 * kLargePage) throw std::bad_alloc();
  const std::size_t size = MappedBytes(Bytes);
  if (void* spare = TakeSpare(size)) return spare;
  // A large page more is mapped, and what lies outside the aligned block given back.
  void* mapped = mmap(nullptr, size + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  const std::uintptr_t tail = start + size + kLargePage - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  void* block = reinterpret_cast<void*>(aligned);
  if (LargePagesPay()) madvise(block, size, MADV_HUGEPAGE);
  return block;
}

void* TakeSpareLargeBlock(std::size_t Bytes) noexcept {
  if (Bytes == 0 || Bytes > SpareLargeBlocksLimit) return nullptr;
  return TakeSpare(MappedBytes(Bytes));
}

void FreeLargeBlock(void* P, std::size_t Bytes) noexcept {
  if (!P) return;
  const std::size_t size = MappedBytes(Bytes);
  if (size > SpareLargeBlocksLimit) {
    munmap(P, size);
    return;
  }
  // The oldest spares that no longer fit are unmapped once the lock is let go.
  TSpare gone[kMaxSpares];
  int goneCount = 0;
  {
    std::lock_guard<std::mutex> lock(gSparesLock);
    while (gSpareCount > 0 && (gSpareCount == kMaxSpares || gSpareBytes + size > SpareLargeBlocksLimit)) {
      gone[goneCount++] = gSpares[0];
      RemoveSpare(0);
    }
    gSpares[gSpareCount++] = {P, size};
    gSpareBytes += size;
  }
  for (int i = 0; i < goneCount; ++i) munmap(gone[i].P, gone[i].Size);
}

std::size_t SpareLargeBlockBytes() noexcept {
  std::lock_guard<std::mutex> lock(gSparesLock);
  return gSpareBytes;
}

void ReleaseSpareLargeBlocks() noexcept {
  TSpare gone[kMaxSpares];
  int goneCount = 0;
  {
    std::lock_guard<std::mutex> lock(gSparesLock);
    goneCount = gSpareCount;
    std::copy(gSpares, gSpares + gSpareCount, gone);
    gSpareCount = 0;
    gSpareBytes = 0;
  }
  for (int i = 0; i < goneCount; ++i) munmap(gone[i].P, gone[i].Size);
}
