#include "platform/rtl/BlockPool.h"

#include "platform/rtl/LargePages.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {
std::size_t BlockAlign(std::size_t Align) { return Align <= 8 ? 8 : 16; }
}  // namespace

TBlockPool::TBlockPool(std::size_t BlockSize, std::size_t SpareChunks, bool LargeFromFirst, bool FromSpareBlocks,
                       std::size_t Align)
    : FBlockSize((std::max<std::size_t>(BlockSize, sizeof(TFree)) + BlockAlign(Align) - 1) & ~(BlockAlign(Align) - 1)),
      FSpareLimit(std::max<std::size_t>(SpareChunks, 1)),
      FLargeFromFirst(LargeFromFirst),
      FFromSpareBlocks(FromSpareBlocks) {
  if (FBlockSize + sizeof(TChunk) > kChunkBytes) throw std::bad_alloc();
}

TBlockPool::~TBlockPool() {
  // The empty chunks go; those still holding blocks stay mapped.
  for (TChunk* c = FOpen; c;) {
    TChunk* next = c->Next;
    if (c->Live == 0) munmap(c, kChunkBytes);
    c = next;
  }
  for (std::size_t i = 0; i < FLazyCount; ++i) munmap(FLazy[i], kChunkBytes);
}

TBlockPool::TLock::TLock(std::atomic_flag& F) : Flag(F) {
  while (Flag.test_and_set(std::memory_order_acquire)) Flag.wait(true, std::memory_order_relaxed);
}

TBlockPool::TLock::~TLock() {
  Flag.clear(std::memory_order_release);
  Flag.notify_one();
}

void* TBlockPool::Allocate() {
  TLock lock(FBusy);
  return Take();
}

void TBlockPool::Release(void* P) {
  if (!P) return;
  TLock lock(FBusy);
  Give(P);
}

void TBlockPool::AllocateMany(std::size_t N, void** Out) {
  TLock lock(FBusy);
  std::size_t made = 0;
  try {
    for (; made < N; ++made) Out[made] = Take();
  } catch (...) {
    while (made > 0) Give(Out[--made]);
    throw;
  }
}

void TBlockPool::ReleaseMany(void* const* P, std::size_t N) {
  TLock lock(FBusy);
  for (std::size_t i = 0; i < N; ++i)
    if (P[i]) Give(P[i]);
}

void* TBlockPool::Take() {
  if (!FOpen) FOpen = NewChunk();
  TChunk* chunk = FOpen;
  void* block;
  if (chunk->Free) {
    block = chunk->Free;
    chunk->Free = chunk->Free->Next;
  } else {
    block = chunk->Fresh;
    chunk->Fresh += FBlockSize;
  }
  if (chunk->Live++ == 0) --FSpare;
  if (Full(chunk)) Unlist(chunk);
  return block;
}

void TBlockPool::Give(void* P) {
  auto* chunk = reinterpret_cast<TChunk*>(reinterpret_cast<std::uintptr_t>(P) & ~(kChunkBytes - 1));
  if (Full(chunk)) List(chunk);
  auto* block = static_cast<TFree*>(P);
  block->Next = chunk->Free;
  chunk->Free = block;
  if (--chunk->Live > 0) return;
  if (FSpare < FSpareLimit) {
    ++FSpare;
    return;
  }
  Unlist(chunk);
  --FChunks;
  // The system may take the pages when it needs memory; until then a new chunk finds them
  // in place. Where it cannot be told so, the chunk goes back at once.
  if (FLazyCount < kLazyChunks && madvise(chunk, kChunkBytes, MADV_FREE) == 0) FLazy[FLazyCount++] = chunk;
  else munmap(chunk, kChunkBytes);
}

std::size_t TBlockPool::ChunkCount() const {
  TLock lock(FBusy);
  return FChunks;
}

// A spare large block starts at a large page: one large page is an aligned chunk.
static_assert(TBlockPool::kChunkBytes == LargePageBytes);

TBlockPool::TChunk* TBlockPool::NewChunk() {
  // A chunk this pool gave up and the system has not taken back comes first; then, where
  // asked, memory a list of many rows had and gave back. The pages of either are in place
  // already, where fresh ones would be cleared by the system first (most of what making a
  // million blocks cost on a process's first use).
  void* memory = nullptr;
  if (FLazyCount > 0) {
    memory = FLazy[--FLazyCount];
    if (FChunks > 0 || FLargeFromFirst) AdviseLargePages(memory, kChunkBytes);
  }
  if (!memory && FFromSpareBlocks) memory = TakeSpareLargeBlock(kChunkBytes);
  if (!memory) {
    // Twice the size is mapped and the part outside the aligned chunk given back.
    void* mapped = mmap(nullptr, 2 * kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kChunkBytes - 1) & ~(kChunkBytes - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t tail = start + 2 * kChunkBytes - (aligned + kChunkBytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + kChunkBytes), tail);
    memory = reinterpret_cast<void*>(aligned);
    // The first chunk serves small needs with small pages; a pool that outgrows it asks
    // for large ones (a hint the system may not follow).
    if (FChunks > 0 || FLargeFromFirst) AdviseLargePages(memory, kChunkBytes);
  }
  ++FChunks;
  auto* chunk = new (memory) TChunk;
  chunk->Fresh = static_cast<char*>(memory) + ((sizeof(TChunk) + 15) & ~std::size_t(15));
  chunk->End = static_cast<char*>(memory) + kChunkBytes;
  List(chunk);
  ++FSpare;
  return chunk;
}

void TBlockPool::List(TChunk* C) {
  C->Prev = nullptr;
  C->Next = FOpen;
  if (FOpen) FOpen->Prev = C;
  FOpen = C;
}

void TBlockPool::Unlist(TChunk* C) {
  if (C->Prev) C->Prev->Next = C->Next;
  else FOpen = C->Next;
  if (C->Next) C->Next->Prev = C->Prev;
  C->Prev = C->Next = nullptr;
}
