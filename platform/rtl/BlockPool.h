// Fixed-size blocks for objects made and freed by the hundred thousand (one per hidden
// row of a grid, say): carved from large chunks instead of one heap block each.
#pragma once

#include <atomic>
#include <cstddef>

// Blocks of one size from chunks of kChunkBytes, mapped at a multiple of their size so
// that a block finds its chunk by masking its address. A chunk hands out freed blocks
// first, then blocks never used, so a few objects touch a few pages only. A chunk whose
// blocks are all free is given back to the system, unless it is the only spare one left.
// Once the objects fill a chunk, the next chunks ask for large pages: taking fresh memory
// from the system a small page at a time is what making a million objects spends most
// of its time on. Safe to use from several threads.
class TBlockPool {
public:
  explicit TBlockPool(std::size_t BlockSize);
  TBlockPool(const TBlockPool&) = delete;
  TBlockPool& operator=(const TBlockPool&) = delete;
  // Chunks still holding blocks stay mapped: blocks must not outlive their pool.
  ~TBlockPool();
  std::size_t BlockSize() const { return FBlockSize; }
  // A block of BlockSize bytes, aligned to 16; throws std::bad_alloc when no memory is left.
  void* Allocate();
  // P must come from Allocate of this pool.
  void Release(void* P);
  // Chunks mapped now (those with blocks in use and the spare one).
  std::size_t ChunkCount() const;

  static constexpr std::size_t kChunkBytes = std::size_t(1) << 21;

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
  mutable std::atomic_flag FBusy;
  TChunk* FOpen = nullptr;   // chunks with room
  TChunk* FSpare = nullptr;  // an empty chunk kept for the next blocks
  std::size_t FChunks = 0;
};
