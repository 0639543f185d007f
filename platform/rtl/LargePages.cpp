#include "platform/rtl/LargePages.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace {
constexpr std::uintptr_t kLargePage = LargePageBytes;
}

void AdviseLargePages(void* P, std::size_t Bytes) {
  const auto start = reinterpret_cast<std::uintptr_t>(P);
  if (!P || Bytes < kLargePage || start > UINTPTR_MAX - Bytes) return;
  const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t last = (start + Bytes) & ~(kLargePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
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
  madvise(block, size, MADV_HUGEPAGE);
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
