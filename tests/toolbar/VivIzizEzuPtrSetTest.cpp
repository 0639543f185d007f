// Tests of the flat pointer set and index table of the overflow passes, against the
// standard containers they stand in for.
#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolbar/VivIzizEzuPtrSet.h"

namespace {

using namespace VivIzizEzu;

const void* P(std::uintptr_t N) { return reinterpret_cast<const void*>(N); }

// Inserts and erases in a mixed order (with keys that crowd into runs, the null key and
// repeats) keep the set equal to a standard set: erasing from the middle of a run must leave
// every later key of it reachable.
TEST(PtrSet, MatchesAStandardSetThroughInsertsAndErases) {
  struct Case {
    const char* name;
    std::uintptr_t stride;  // keys are multiples of it
    unsigned keys;
  } cases[] = {
      {"aligned objects", 64, 300},
      {"adjacent bytes", 1, 300},
      {"pages", 4096, 300},
  };
  for (const Case& c : cases) {
    TPtrSet set;
    std::unordered_set<const void*> ref;
    std::uint32_t r = 12345;
    auto next = [&r] { return r = r * 1103515245u + 12345u; };
    for (int step = 0; step < 4000; ++step) {
      const std::uintptr_t k = (next() >> 8) % (c.keys + 1);  // 0: the null key
      const void* key = P(k * c.stride);
      if (next() % 3) {
        EXPECT_EQ(set.insert(key), ref.insert(key).second) << c.name << " step " << step;
      } else {
        EXPECT_EQ(set.erase(key), ref.erase(key)) << c.name << " step " << step;
      }
      if (step % 97 == 0) {
        ASSERT_EQ(set.size(), ref.size()) << c.name;
        for (unsigned i = 0; i <= c.keys; ++i)
          ASSERT_EQ(set.count(P(i * c.stride)), ref.count(P(i * c.stride))) << c.name << " key " << i;
      }
    }
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_EQ(set.count(P(c.stride)), 0u);
    EXPECT_EQ(set.count(nullptr), 0u);
    EXPECT_TRUE(set.insert(P(c.stride)));
    EXPECT_EQ(set.size(), 1u);
  }
}

TEST(PtrSet, BuiltFromARangeDropsRepeats) {
  std::vector<const void*> list{P(8), P(16), nullptr, P(8), P(24), nullptr};
  TPtrSet set(list.begin(), list.end());
  EXPECT_EQ(set.size(), 4u);
  for (const void* p : list) EXPECT_EQ(set.count(p), 1u);
  EXPECT_EQ(set.count(P(32)), 0u);
}

// A table that never took a key has no room yet: every lookup, erase and clear on it must
// answer without reading any, and the first key must find room.
TEST(PtrSet, EmptyTablesAnswerBeforeTheirFirstKey) {
  std::vector<const void*> none;
  TPtrSet fromNothing(none.begin(), none.end());
  TPtrSet set;
  for (TPtrSet* s : {&fromNothing, &set}) {
    EXPECT_TRUE(s->empty());
    EXPECT_EQ(s->count(P(64)), 0u);
    EXPECT_EQ(s->count(nullptr), 0u);
    EXPECT_EQ(s->erase(P(64)), 0u);
    s->clear();
    s->reserve(0);
    EXPECT_TRUE(s->insert(P(64)));
    EXPECT_FALSE(s->insert(P(64)));
    EXPECT_TRUE(s->insert(P(128)));
    EXPECT_EQ(s->size(), 2u);
    EXPECT_EQ(s->count(P(128)), 1u);
  }
  TPtrIndex index;
  EXPECT_EQ(index.IndexOf(P(8)), -1);
  EXPECT_EQ(index.IndexOf(nullptr), -1);
  EXPECT_TRUE(index.emplace(P(8), 3));
  EXPECT_EQ(index.IndexOf(P(8)), 3);
}

// The index keeps the first place of a pointer met twice, as the standard map's emplace does.
TEST(PtrIndex, FirstPlaceWinsAndMissingIsMinusOne) {
  TPtrIndex index;
  std::unordered_map<const void*, int> ref;
  index.reserve(3);
  for (int i = 0; i < 1000; ++i) {
    const void* key = P(std::uintptr_t(i % 700) * 48);
    EXPECT_EQ(index.emplace(key, i), ref.emplace(key, i).second);
  }
  for (const auto& [key, at] : ref) EXPECT_EQ(index.IndexOf(key), at);
  EXPECT_EQ(index.IndexOf(P(48 * 701)), -1);
  EXPECT_EQ(index.count(P(48 * 701)), 0u);
  EXPECT_EQ(index.size(), ref.size());
}

}  // namespace
