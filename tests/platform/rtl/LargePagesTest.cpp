#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/rtl/LargePages.h"

namespace {

// Reserving keeps the elements held, makes room for the count asked for and leaves a vector
// that has the room already as it is, small and large blocks alike.
TEST(LargePagesTest, ReserveKeepsTheElementsAndMakesTheRoomAskedFor) {
  struct Case {
    const char* name;
    std::size_t held;
    std::size_t count;
  } cases[] = {
      {"small, empty", 0, 100},
      {"small, holding some", 10, 1000},
      {"large, empty", 0, 3 * LargePageBytes / sizeof(std::uint64_t)},
      {"large, holding some", 1000, LargePageBytes / sizeof(std::uint64_t) + 1},
      {"exactly a large page", 3, LargePageBytes / sizeof(std::uint64_t)},
      {"fewer than held", 500, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint64_t> v;
    for (std::size_t i = 0; i < c.held; ++i) v.push_back(i * 7919);
    ReserveLargePages(v, c.count);
    ASSERT_GE(v.capacity(), c.count);
    ASSERT_EQ(v.size(), c.held);
    for (std::size_t i = 0; i < c.held; ++i) ASSERT_EQ(v[i], i * 7919);
    // The room is usable: filling it up to the count moves nothing.
    const std::uint64_t* data = v.data();
    v.resize(std::max(c.count, c.held), 1);
    if (c.count > c.held) {
      EXPECT_EQ(v.data(), data);
    }
    // Asking again for what is there changes nothing.
    const std::size_t capacity = v.capacity();
    ReserveLargePages(v, v.size());
    EXPECT_EQ(v.capacity(), capacity);
    EXPECT_EQ(v.data(), data);
  }
}

// Strings move into the new block with their texts, short and long ones.
TEST(LargePagesTest, ReserveMovesStringsWhole) {
  std::vector<std::string> v = {"", "short", std::string(100, 'x')};
  ReserveLargePages(v, LargePageBytes / sizeof(std::string) + 5);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0], "");
  EXPECT_EQ(v[1], "short");
  EXPECT_EQ(v[2], std::string(100, 'x'));
  EXPECT_GE(v.capacity(), LargePageBytes / sizeof(std::string) + 5);
}

// A large block starts at a large page and every byte of it is usable: the rounding to
// whole large pages must not cut off its end, for sizes just below, at and just above a
// large page, and for one of several pages.
TEST(LargePagesTest, LargeBlocksAreAlignedAndWhole) {
  const std::size_t sizes[] = {LargeBlockBytes, LargePageBytes - 1, LargePageBytes, LargePageBytes + 1,
                               3 * LargePageBytes + 4096};
  for (std::size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    auto* p = static_cast<unsigned char*>(AllocateLargeBlock(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % LargePageBytes, 0u);
    p[0] = 1;
    p[bytes / 2] = 2;
    p[bytes - 1] = 3;
    EXPECT_EQ(p[0] + p[bytes / 2] + p[bytes - 1], 6);
    FreeLargeBlock(p, bytes);
  }
  FreeLargeBlock(nullptr, LargePageBytes);
  EXPECT_THROW(AllocateLargeBlock(SIZE_MAX - 1), std::bad_alloc);
}

// Fills Bytes at P with a pattern of Seed, then checks it: two blocks that overlapped
// would spoil each other's pattern.
void Fill(unsigned char* P, std::size_t Bytes, unsigned char Seed) {
  for (std::size_t i = 0; i < Bytes; i += 4096) P[i] = static_cast<unsigned char>(Seed + i / 4096);
  P[Bytes - 1] = Seed;
}
bool Holds(const unsigned char* P, std::size_t Bytes, unsigned char Seed) {
  for (std::size_t i = 0; i < Bytes; i += 4096)
    if (P[i] != static_cast<unsigned char>(Seed + i / 4096)) return false;
  return P[Bytes - 1] == Seed;
}

// A freed block is taken again by the next request it can hold; a bigger spare gives its
// front and keeps the rest as a spare of its own, and the two blocks cut from it are
// usable to their ends without overlapping.
TEST(LargePagesTest, FreedBlocksAreReusedWholeAndApart) {
  ReleaseSpareLargeBlocks();
  const std::size_t one = LargePageBytes, three = 3 * LargePageBytes;
  auto* p = static_cast<unsigned char*>(AllocateLargeBlock(three));
  Fill(p, three, 1);
  FreeLargeBlock(p, three);
  EXPECT_EQ(SpareLargeBlockBytes(), three);

  auto* a = static_cast<unsigned char*>(AllocateLargeBlock(one - 100));
  EXPECT_EQ(a, p);
  EXPECT_EQ(SpareLargeBlockBytes(), 2 * one);
  auto* b = static_cast<unsigned char*>(AllocateLargeBlock(2 * one));
  EXPECT_EQ(b, p + one);
  EXPECT_EQ(SpareLargeBlockBytes(), 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % LargePageBytes, 0u);
  Fill(a, one - 100, 7);
  Fill(b, 2 * one, 9);
  EXPECT_TRUE(Holds(a, one - 100, 7));
  EXPECT_TRUE(Holds(b, 2 * one, 9));

  // A request no spare can hold is mapped anew.
  FreeLargeBlock(a, one - 100);
  auto* c = static_cast<unsigned char*>(AllocateLargeBlock(three));
  EXPECT_NE(c, a);
  Fill(c, three, 3);
  EXPECT_TRUE(Holds(b, 2 * one, 9));
  EXPECT_TRUE(Holds(c, three, 3));
  FreeLargeBlock(b, 2 * one);
  FreeLargeBlock(c, three);
  EXPECT_EQ(SpareLargeBlockBytes(), one + 2 * one + three);
  ReleaseSpareLargeBlocks();
  EXPECT_EQ(SpareLargeBlockBytes(), 0u);
}

// Taking a spare directly: a spare that is large enough gives its front (the rest stays a
// spare), none gives null and leaves the spares as they are, and what is taken is usable.
TEST(LargePagesTest, TakingASpareGivesItsFrontOrNothing) {
  ReleaseSpareLargeBlocks();
  const std::size_t one = LargePageBytes;
  EXPECT_EQ(TakeSpareLargeBlock(one), nullptr);
  auto* p = static_cast<unsigned char*>(AllocateLargeBlock(3 * one));
  Fill(p, 3 * one, 5);
  FreeLargeBlock(p, 3 * one);
  struct Case {
    const char* name;
    std::size_t bytes;
  } none[] = {{"nothing", 0}, {"more than any spare", 4 * one}, {"more than the limit", SpareLargeBlocksLimit + 1}};
  for (const Case& c : none) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TakeSpareLargeBlock(c.bytes), nullptr);
    EXPECT_EQ(SpareLargeBlockBytes(), 3 * one);
  }
  auto* a = static_cast<unsigned char*>(TakeSpareLargeBlock(one));
  EXPECT_EQ(a, p);
  EXPECT_EQ(SpareLargeBlockBytes(), 2 * one);
  // Part of a page counts as the whole page.
  auto* b = static_cast<unsigned char*>(TakeSpareLargeBlock(one + 1));
  EXPECT_EQ(b, p + one);
  EXPECT_EQ(SpareLargeBlockBytes(), 0u);
  Fill(a, one, 11);
  Fill(b, 2 * one, 13);
  EXPECT_TRUE(Holds(a, one, 11));
  EXPECT_TRUE(Holds(b, 2 * one, 13));
  FreeLargeBlock(a, one);
  FreeLargeBlock(b, 2 * one);
  EXPECT_EQ(SpareLargeBlockBytes(), 3 * one);
  ReleaseSpareLargeBlocks();
}

// What is freed is kept only up to the limit: the oldest spares go first, and a block
// bigger than the limit is not kept at all; a trim gives everything back.
TEST(LargePagesTest, SparesStayWithinTheLimit) {
  ReleaseSpareLargeBlocks();
  const std::size_t block = 8 * LargePageBytes;
  std::vector<unsigned char*> blocks;
  for (std::size_t held = 0; held < 2 * SpareLargeBlocksLimit; held += block)
    blocks.push_back(static_cast<unsigned char*>(AllocateLargeBlock(block)));
  for (unsigned char* p : blocks) {
    p[0] = 1;
    FreeLargeBlock(p, block);
    EXPECT_LE(SpareLargeBlockBytes(), SpareLargeBlocksLimit);
  }
  EXPECT_GT(SpareLargeBlockBytes(), 0u);
  // The newest block freed is the one kept for the next request.
  EXPECT_EQ(AllocateLargeBlock(block), blocks.back());
  FreeLargeBlock(blocks.back(), block);

  // Many small blocks: their number is bounded too.
  ReleaseSpareLargeBlocks();
  blocks.clear();
  for (int i = 0; i < 100; ++i) blocks.push_back(static_cast<unsigned char*>(AllocateLargeBlock(LargeBlockBytes)));
  for (unsigned char* p : blocks) FreeLargeBlock(p, LargeBlockBytes);
  EXPECT_LT(SpareLargeBlockBytes(), 100 * LargePageBytes);

  ReleaseSpareLargeBlocks();
  const std::size_t big = SpareLargeBlocksLimit + LargePageBytes;
  auto* p = static_cast<unsigned char*>(AllocateLargeBlock(big));
  p[big - 1] = 1;
  FreeLargeBlock(p, big);
  EXPECT_EQ(SpareLargeBlockBytes(), 0u);
}

// A vector of large blocks keeps its elements through growth from a heap block to a
// mapped one and back down, and a copy into a plain vector holds the same.
TEST(LargePagesTest, LargeVectorKeepsItsElementsAcrossBlockKinds) {
  TLargeVector<int> v;
  const int n = int(3 * LargePageBytes / sizeof(int));
  for (int i = 0; i < n; ++i) v.push_back(i * 3);
  if (LargeBlocksInUse) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % LargePageBytes, 0u);
  }
  for (int i = 0; i < n; ++i) ASSERT_EQ(v[size_t(i)], i * 3);
  v.resize(10);
  v.shrink_to_fit();
  EXPECT_EQ(v, TLargeVector<int>({0, 3, 6, 9, 12, 15, 18, 21, 24, 27}));
  EXPECT_EQ(std::vector<int>(v.begin(), v.end()), std::vector<int>({0, 3, 6, 9, 12, 15, 18, 21, 24, 27}));
  EXPECT_THROW(TLargePageAllocator<int>().allocate(SIZE_MAX / 2), std::bad_alloc);
}

}  // namespace

namespace {

// Pages of [P, P + Bytes) the process holds resident.
std::size_t ResidentPages(void* P, std::size_t Bytes) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((Bytes + page - 1) / page);
  if (mincore(P, Bytes, in.data()) != 0) return std::size_t(-1);
  return std::size_t(std::count_if(in.begin(), in.end(), [](unsigned char c) { return (c & 1) != 0; }));
}

// Populating a range ahead of its fill makes each of its pages resident, partial pages at
// both ends included, and changes no byte already written; a range below the threshold,
// and a null or empty one, are left to fault in.
TEST(LargePagesTest, PopulatingMakesTheRangeResidentAndKeepsItsBytes) {
  const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
  const std::size_t bytes = 64 * page;
  void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  madvise(mapped, bytes, MADV_NOHUGEPAGE);
  auto* p = static_cast<unsigned char*>(mapped);
  p[0] = 7;
  p[page + 10] = 9;
  ASSERT_EQ(ResidentPages(p, bytes), 2u);
  PopulateForFill(nullptr, bytes);
  PopulateForFill(p + 4 * page, 0);
  PopulateForFill(p + 4 * page, PopulateMinBytes - 1);
  EXPECT_EQ(ResidentPages(p, bytes), 2u);
  // From inside the second page to inside the last but one.
  PopulateForFill(p + page + 100, bytes - 3 * page);
  const std::size_t resident = ResidentPages(p, bytes);
  if (resident == 2u) GTEST_SKIP() << "the system cannot populate pages ahead";
  EXPECT_EQ(ResidentPages(p + page, bytes - 2 * page), 62u);
  EXPECT_EQ(ResidentPages(p + bytes - page, page), 0u);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(p[page + 10], 9);
  EXPECT_EQ(p[2 * page], 0);
  munmap(mapped, bytes);
}

}  // namespace
