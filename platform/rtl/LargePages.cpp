#include "platform/rtl/LargePages.h"

#include <cstdint>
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
