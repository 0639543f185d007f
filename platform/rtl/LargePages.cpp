#include "platform/rtl/LargePages.h"

#include <cstdint>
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
}  // namespace

void* AllocateLargeBlock(std::size_t Bytes) {
  if (Bytes > SIZE_MAX / 2 - 2 * kLargePage) throw std::bad_alloc();
  const std::size_t size = MappedBytes(Bytes);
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

void FreeLargeBlock(void* P, std::size_t Bytes) noexcept {
  if (P) munmap(P, MappedBytes(Bytes));
}
