#include "platform/rtl/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Enough 64-byte blocks to need several chunks.
constexpr std::size_t kMany = 3 * TBlockPool::kChunkBytes / 64;

// Blocks of the size asked for rounded up to their alignment (16 by default, 8 where asked):
// each aligned, none overlapping another, each keeping all its bytes.
TEST(BlockPoolTest, BlocksAreDistinctAlignedAndKeepTheirBytes) {
  struct TCase {
    std::size_t Size, Align, BlockSize;
  };
  for (const TCase& k : {TCase{40, 16, 48}, TCase{40, 8, 40}, TCase{36, 8, 40}, TCase{3, 8, 8}, TCase{17, 16, 32}}) {
    SCOPED_TRACE(testing::Message() << "size " << k.Size << ", align " << k.Align);
    TBlockPool pool(k.Size, 1, false, false, k.Align);
    EXPECT_EQ(pool.BlockSize(), k.BlockSize);
    const std::size_t size = pool.BlockSize(), many = 3 * TBlockPool::kChunkBytes / size;
    std::vector<unsigned char*> blocks;
    for (std::size_t i = 0; i < many; ++i) {
      auto* b = static_cast<unsigned char*>(pool.Allocate());
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % k.Align, 0u);
      std::memset(b, int(i & 0xFF), size);
      blocks.push_back(b);
    }
    EXPECT_GE(pool.ChunkCount(), 2u);
    std::vector<unsigned char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], std::ptrdiff_t(size));
    for (std::size_t i = 0; i < blocks.size(); ++i)
      ASSERT_TRUE(blocks[i][0] == (i & 0xFF) && blocks[i][size - 1] == (i & 0xFF)) << i;
    for (unsigned char* b : blocks) pool.Release(b);
  }
}

// Freed in several orders, the chunks go back to the system but one spare, and the pool
// hands out blocks again afterwards.
TEST(BlockPoolTest, EmptyChunksGoBackButOne) {
  enum Order { kAll, kReverse, kEveryOtherFirst };
  for (Order order : {kAll, kReverse, kEveryOtherFirst}) {
    TBlockPool pool(64);
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < kMany; ++i) blocks.push_back(pool.Allocate());
    const std::size_t chunks = pool.ChunkCount();
    EXPECT_GE(chunks, 3u);
    if (order == kReverse) std::reverse(blocks.begin(), blocks.end());
    if (order == kEveryOtherFirst) {
      std::vector<void*> odd;
      for (std::size_t i = 0; i < blocks.size(); ++i)
        if (i % 2) odd.push_back(blocks[i]);
        else pool.Release(blocks[i]);
      // Half the blocks of every chunk are in use: no chunk can go yet, and the freed
      // blocks are handed out again before any new chunk.
      EXPECT_EQ(pool.ChunkCount(), chunks);
      std::vector<void*> again;
      for (std::size_t i = 0; i < blocks.size() / 2; ++i) again.push_back(pool.Allocate());
      EXPECT_EQ(pool.ChunkCount(), chunks);
      for (void* b : again) pool.Release(b);
      blocks = odd;
    }
    for (void* b : blocks) pool.Release(b);
    EXPECT_EQ(pool.ChunkCount(), 1u) << order;
    void* b = pool.Allocate();
    EXPECT_EQ(pool.ChunkCount(), 1u);
    pool.Release(b);
  }
}

// A pool asked to take its chunks from the spare large blocks carves them from a spare
// (whatever bytes it still holds) before it maps any, hands out sound blocks from it,
// and gives such chunks back to the system like any other; a pool not asked leaves the
// spares alone.
TEST(BlockPoolTest, ChunksFromSpareBlocksOnlyWhenAsked) {
  ReleaseSpareLargeBlocks();
  const std::size_t chunk = TBlockPool::kChunkBytes;
  auto* spare = static_cast<unsigned char*>(AllocateLargeBlock(2 * chunk));
  std::memset(spare, 0xA5, 2 * chunk);
  FreeLargeBlock(spare, 2 * chunk);
  ASSERT_EQ(SpareLargeBlockBytes(), 2 * chunk);
  auto chunkOf = [](void* b) { return reinterpret_cast<unsigned char*>(reinterpret_cast<std::uintptr_t>(b) & ~(TBlockPool::kChunkBytes - 1)); };
  {
    TBlockPool plain(64);
    void* b = plain.Allocate();
    EXPECT_NE(chunkOf(b), spare);
    EXPECT_NE(chunkOf(b), spare + chunk);
    EXPECT_EQ(SpareLargeBlockBytes(), 2 * chunk);
    plain.Release(b);
  }
  TBlockPool pool(64, 1, false, true);
  // Three chunks' worth: two chunks from the spare, the rest mapped anew.
  std::vector<unsigned char*> blocks(kMany);
  pool.AllocateMany(blocks.size(), reinterpret_cast<void**>(blocks.data()));
  EXPECT_EQ(SpareLargeBlockBytes(), 0u);
  EXPECT_GE(pool.ChunkCount(), 4u);
  std::size_t inSpare[2] = {0, 0};
  for (unsigned char* b : blocks) {
    if (chunkOf(b) == spare) ++inSpare[0];
    if (chunkOf(b) == spare + chunk) ++inSpare[1];
  }
  EXPECT_GT(inSpare[0], chunk / 64 - 4);
  EXPECT_GT(inSpare[1], chunk / 64 - 4);
  for (std::size_t i = 0; i < blocks.size(); ++i) std::memset(blocks[i], int(i & 0xFF), 64);
  for (std::size_t i = 0; i < blocks.size(); ++i)
    ASSERT_TRUE(blocks[i][0] == (i & 0xFF) && blocks[i][63] == (i & 0xFF)) << i;
  // Freed in part and taken again, the free lists of a chunk from a spare hold.
  for (std::size_t i = 0; i < blocks.size(); i += 2) pool.Release(blocks[i]);
  for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = static_cast<unsigned char*>(pool.Allocate());
  std::vector<unsigned char*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], 64);
  pool.ReleaseMany(reinterpret_cast<void* const*>(blocks.data()), blocks.size());
  EXPECT_EQ(pool.ChunkCount(), 1u);
  EXPECT_EQ(SpareLargeBlockBytes(), 0u);
}

// Blocks taken and given back many at once: distinct and aligned across chunks, null
// entries skipped; a pool keeping three spare chunks keeps exactly those and hands their
// blocks out again before it asks the system for any new chunk.
TEST(BlockPoolTest, ManyAtOnceAndSpareChunksReused) {
  TBlockPool pool(64, 3);
  std::vector<void*> blocks(kMany + 2 * TBlockPool::kChunkBytes / 64);
  pool.AllocateMany(blocks.size(), blocks.data());
  void* single = pool.Allocate();
  std::vector<void*> sorted = blocks;
  sorted.push_back(single);
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i)
    ASSERT_GE(static_cast<char*>(sorted[i]) - static_cast<char*>(sorted[i - 1]), 64);
  for (void* b : sorted) ASSERT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
  EXPECT_GE(pool.ChunkCount(), 5u);
  auto chunkOf = [](void* b) { return reinterpret_cast<std::uintptr_t>(b) & ~(TBlockPool::kChunkBytes - 1); };
  blocks.push_back(nullptr);
  blocks.push_back(single);
  pool.ReleaseMany(blocks.data(), blocks.size());
  EXPECT_EQ(pool.ChunkCount(), 3u);
  std::vector<std::uintptr_t> kept;
  {
    // Two chunks' worth again: all of it from the chunks kept.
    std::vector<void*> again(2 * TBlockPool::kChunkBytes / 64);
    pool.AllocateMany(again.size(), again.data());
    EXPECT_EQ(pool.ChunkCount(), 3u);
    for (void* b : again) kept.push_back(chunkOf(b));
    for (void* b : again) std::memset(b, 0x3C, 64);
    pool.ReleaseMany(again.data(), again.size());
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  EXPECT_EQ(kept.size(), 3u);
  // Given back one by one past the spares, the extra chunks go again.
  std::vector<void*> more(4 * TBlockPool::kChunkBytes / 64);
  for (void*& b : more) b = pool.Allocate();
  EXPECT_GE(pool.ChunkCount(), 5u);
  for (void* b : more) pool.Release(b);
  EXPECT_EQ(pool.ChunkCount(), 3u);
}

// Chunks emptied beyond the spare one keep their addresses and, unless the system needs
// the memory meanwhile, their pages: the next chunks the pool needs are those, not fresh
// ones the system clears; the blocks handed out from them are sound. (Whether the pages
// still hold their bytes depends on the machine's memory, so it is not checked.)
TEST(BlockPoolTest, ChunksBeyondTheSpareAreTakenAgainInPlace) {
  TBlockPool pool(64);
  auto chunkOf = [](void* b) { return reinterpret_cast<std::uintptr_t>(b) & ~(TBlockPool::kChunkBytes - 1); };
  // Three full chunks, each block marked; the block that opened a fourth goes back, which
  // leaves that chunk empty as the spare.
  std::vector<unsigned char*> blocks;
  while (pool.ChunkCount() < 4) {
    auto* b = static_cast<unsigned char*>(pool.Allocate());
    std::memset(b, 0xC3, 64);
    blocks.push_back(b);
  }
  const std::uintptr_t fourth = chunkOf(blocks.back());
  pool.Release(blocks.back());
  blocks.pop_back();
  std::vector<std::uintptr_t> full;
  for (unsigned char* b : blocks) full.push_back(chunkOf(b));
  std::sort(full.begin(), full.end());
  full.erase(std::unique(full.begin(), full.end()), full.end());
  ASSERT_EQ(full.size(), 3u);
  for (unsigned char* b : blocks) pool.Release(b);
  EXPECT_EQ(pool.ChunkCount(), 1u);
  // As many again: the spare first, then two of the three chunks given up.
  std::vector<unsigned char*> again(blocks.size());
  pool.AllocateMany(again.size(), reinterpret_cast<void**>(again.data()));
  EXPECT_EQ(pool.ChunkCount(), 3u);
  std::size_t reused = 0;
  for (unsigned char* b : again) {
    if (chunkOf(b) == fourth) continue;
    ASSERT_TRUE(std::binary_search(full.begin(), full.end(), chunkOf(b)));
    ++reused;
  }
  EXPECT_GT(reused, blocks.size() / 2);
  std::vector<unsigned char*> sorted = again;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 1; i < sorted.size(); ++i) ASSERT_GE(sorted[i] - sorted[i - 1], 64);
  for (std::size_t i = 0; i < again.size(); ++i) std::memset(again[i], int(i & 0xFF), 64);
  for (std::size_t i = 0; i < again.size(); ++i)
    ASSERT_TRUE(again[i][0] == (i & 0xFF) && again[i][63] == (i & 0xFF)) << i;
  pool.ReleaseMany(reinterpret_cast<void* const*>(again.data()), again.size());
  EXPECT_EQ(pool.ChunkCount(), 1u);
}

TEST(BlockPoolTest, TwoThreadsShareOnePool) {
  TBlockPool pool(32);
  auto work = [&pool](unsigned char Mark) {
    std::vector<unsigned char*> mine;
    for (int round = 0; round < 4; ++round) {
      for (int i = 0; i < 5000; ++i) {
        auto* b = static_cast<unsigned char*>(pool.Allocate());
        std::memset(b, Mark, 32);
        mine.push_back(b);
      }
      for (unsigned char* b : mine)
        if (b[0] != Mark || b[31] != Mark) return false;
      for (std::size_t i = 0; i < mine.size(); i += 2) pool.Release(mine[i]);
      std::vector<unsigned char*> kept;
      for (std::size_t i = 1; i < mine.size(); i += 2) kept.push_back(mine[i]);
      mine.swap(kept);
    }
    for (unsigned char* b : mine) pool.Release(b);
    return true;
  };
  bool a = false, b = false;
  std::thread t([&] { a = work(0xA5); });
  b = work(0x5A);
  t.join();
  EXPECT_TRUE(a);
  EXPECT_TRUE(b);
  EXPECT_EQ(pool.ChunkCount(), 1u);
}

// The flags the system keeps for the mapping that holds Address ("hg": large pages asked
// for), read from the process's memory map; empty when no mapping holds it.
std::string MappingFlags(const void* Address) {
  const auto at = reinterpret_cast<std::uintptr_t>(Address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') inside = from <= at && at < to;
    else if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return {};
}

bool HasFlag(const std::string& Flags, const std::string& Flag) {
  std::istringstream words(Flags);
  for (std::string w; words >> w;)
    if (w == Flag) return true;
  return false;
}

// Sets the process's large-page decision for a test and puts back the one made before.
class TLargePagesDecided {
public:
  explicit TLargePagesDecided(bool Pay) : FBefore(LargePagesPay()) {
    DecideLargePages(Pay ? 1.0 : 0.0);
  }
  ~TLargePagesDecided() { DecideLargePages(FBefore ? 1.0 : 0.0); }

private:
  bool FBefore;
};

// A pool serves small needs from small pages at first; one made to take large pages from
// its first chunk asks for them with its first block, and both hand out sound blocks.
TEST(BlockPoolTest, LargePagesFromTheFirstChunkOnlyWhenAsked) {
  const TLargePagesDecided pay(true);
  TBlockPool small(64), large(64, 1, true);
  void* a = small.Allocate();
  void* b = large.Allocate();
  const std::string smallFlags = MappingFlags(a), largeFlags = MappingFlags(b);
  ASSERT_FALSE(smallFlags.empty());
  ASSERT_FALSE(largeFlags.empty());
  EXPECT_FALSE(HasFlag(smallFlags, "hg")) << smallFlags;
  EXPECT_TRUE(HasFlag(largeFlags, "hg")) << largeFlags;
  std::memset(b, 0x5A, large.BlockSize());
  EXPECT_EQ(static_cast<unsigned char*>(b)[63], 0x5A);
  small.Release(a);
  large.Release(b);
  EXPECT_EQ(large.ChunkCount(), 1u);
}

// Large pages are asked for only where a small page's first touch is dear: the figures of
// a machine whose faults are cheap (0.4 ms a MB) and of one whose faults are dear (4 ms a
// MB). Where they are cheap, neither a large block, nor a vector's large room, nor any chunk
// of a pool, the first included, is hinted onto large pages; where they are dear, all are.
TEST(BlockPoolTest, LargePagesOnlyWhereASmallPageIsDear) {
  struct Case {
    const char* name;
    double secondsPerMB;
    bool pay;
  } cases[] = {{"cheap faults", 0.4e-3, false}, {"dear faults", 4e-3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TLargePagesDecided before(false);
    EXPECT_EQ(DecideLargePages(c.secondsPerMB), c.pay);
    EXPECT_EQ(LargePagesPay(), c.pay);

    // A spare block keeps the hint it was mapped with: the block is mapped now.
    ReleaseSpareLargeBlocks();
    const std::size_t bytes = 3 * LargePageBytes;
    void* block = AllocateLargeBlock(bytes);
    static_cast<unsigned char*>(block)[0] = 1;
    // The room of a vector of large pages' worth of elements, from its first whole large
    // page; too large for the heap to give a place it had before (mapped on its own).
    const std::size_t count = 20 * LargePageBytes / sizeof(std::uint64_t);
    std::vector<std::uint64_t> room;
    ReserveLargePages(room, count);
    const auto aligned = (reinterpret_cast<std::uintptr_t>(room.data()) + LargePageBytes - 1) & ~(LargePageBytes - 1);
    TBlockPool pool(64, 1, true);
    std::vector<void*> blocks(kMany);
    pool.AllocateMany(blocks.size(), blocks.data());

    const std::string blockFlags = MappingFlags(block);
    const std::string roomFlags = MappingFlags(reinterpret_cast<void*>(aligned));
    ASSERT_FALSE(blockFlags.empty());
    ASSERT_FALSE(roomFlags.empty());
    EXPECT_EQ(HasFlag(blockFlags, "hg"), c.pay) << blockFlags;
    EXPECT_EQ(HasFlag(roomFlags, "hg"), c.pay) << roomFlags;
    // Without large pages the room is just what was asked for.
    if (!c.pay) {
      EXPECT_EQ(room.capacity(), count);
    }
    ASSERT_GE(pool.ChunkCount(), 3u);
    for (void* b : {blocks.front(), blocks[blocks.size() / 2], blocks.back()}) {
      const std::string flags = MappingFlags(b);
      ASSERT_FALSE(flags.empty());
      EXPECT_EQ(HasFlag(flags, "hg"), c.pay) << flags;
    }
    pool.ReleaseMany(blocks.data(), blocks.size());
    FreeLargeBlock(block, bytes);
  }
}

}  // namespace
