#include <gtest/gtest.h>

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
