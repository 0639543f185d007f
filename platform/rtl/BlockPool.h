// Fixed-size blocks for objects made and freed by the hundred thousand (one per hidden
// row of a grid, say): carved from large chunks instead of one heap block each.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/rtl/LargePages.h"

// Blocks of one size from chunks of kChunkBytes, mapped at a multiple of their size so
// that a block finds its chunk by masking its address. A chunk hands out freed blocks
// first, then blocks never used, so a few objects touch a few pages only. A chunk whose
// blocks are all free is given back to the system, unless fewer than SpareChunks empty
// ones are kept (one by default): a pool whose objects come and go in large numbers keeps
// that many for the next ones, whose memory is then neither asked for nor cleared again.
// Beyond those, up to kLazyChunks empty chunks keep their addresses while the system may
// take their pages back whenever it needs memory: the next chunks the pool needs are
// these first, and their pages, unless taken, are still in place. A million objects
// made, freed and made again (a million-row grid grouped anew) otherwise had the system
// clear every page of them again, which took more time than making the objects.
// Once the objects fill a chunk, the next chunks ask for large pages where they pay
// (LargePagesPay): there taking fresh memory from the system a small page at a time is
// what making a million objects spends most of its time on. Safe to use from several threads.
class TBlockPool {
public:
  // Whether objects that may come from a pool use one: under the address sanitizer each
  // object is its own heap block, so that an overflow, a use after free (also once the
  // place is taken again) and a leak of one are still caught; the pool itself is tested
  // under the sanitizer on its own, and the objects in it by the optimised build's tests.
  static constexpr bool kInUse = LargeBlocksInUse;

  // LargeFromFirst: the first chunk asks for large pages too, for a pool (one per process)
  // whose objects come by the thousand whenever they come at all: their first use then
  // takes a few large pages instead of a fault per small page.
  // FromSpareBlocks: a new chunk is carved from the spare large blocks (LargePages.h) when
  // there is one, before asking the system: for a pool whose objects are made right after
  // an operation on as many rows freed its lists, whose pages are then in place already
  // instead of fresh ones the system clears first.
  // Align: the blocks' alignment, a power of two from 8 to 16 (objects needing less than 16
  // then take no bytes they do not use, a million of them a few MB less).
  explicit TBlockPool(std::size_t BlockSize, std::size_t SpareChunks = 1, bool LargeFromFirst = false,
                      bool FromSpareBlocks = false, std::size_t Align = 16);
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;
  // Chunks still holding blocks stay mapped: blocks must not outlive their pool.
  ~TBlockPool();
  std::size_t BlockSize() const { return FBlockSize; }
  // A block of BlockSize bytes, aligned to Align; throws std::bad_alloc when no memory is left.
  void* Allocate();
  // P must come from Allocate of this pool.
  void Release(void* P);
  // N blocks at once into Out[0..N), taking the lock once: for callers that make many
  // objects in one operation. On std::bad_alloc none of the N is handed out.
  void AllocateMany(std::size_t N, void** Out);
  // Gives back N blocks (null ones skipped) taking the lock once.
  void ReleaseMany(void* const* P, std::size_t N);
  // Chunks mapped now (those with blocks in use and the spare ones; not those the system
  // may take).
  std::size_t ChunkCount() const;

  static constexpr std::size_t kChunkBytes = std::size_t(1) << 21;
  static constexpr std::size_t kLazyChunks = 256;

private:
  struct TFree {
    TFree* Next;
  };
  struct TChunk {
    TFree* Free = nullptr;
    char* Fresh = nullptr;  // blocks from here on were never handed out
    char* End = nullptr;
    TChunk* Prev = nullptr;
    TChunk* Next = nullptr;
    std::size_t Live = 0;
  };
  bool Full(const TChunk* C) const { return !C->Free && C->Fresh + FBlockSize > C->End; }
  TChunk* NewChunk();
  // Allocate and Release with the lock held.
  void* Take();
  void Give(void* P);
  void List(TChunk* C);
  void Unlist(TChunk* C);
  // A spin lock: blocks are mostly made by one thread, so it is nearly never contended,
  // and a mutex cost as much as the rest of the allocation.
  struct TLock {
    explicit TLock(std::atomic_flag& F);
    ~TLock();
    std::atomic_flag& Flag;
  };

  const std::size_t FBlockSize;
  const std::size_t FSpareLimit;
  const bool FLargeFromFirst;
  const bool FFromSpareBlocks;
  mutable std::atomic_flag FBusy;
  TChunk* FOpen = nullptr;   // chunks with room
  std::size_t FSpare = 0;  // empty chunks kept for the next blocks (all in FOpen)
  std::size_t FChunks = 0;
  // Empty chunks whose pages the system may take, the last given up last. Their bytes may
  // read as zeros at any time until written: nothing is kept in them, so their list is here.
  void* FLazy[kLazyChunks] = {};
  std::size_t FLazyCount = 0;
};
