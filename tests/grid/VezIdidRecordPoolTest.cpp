// Hidden-row records are made and freed by the ten thousand: whatever the order they
// come and go in, and from whichever thread, each keeps its own fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "grid/VezIdidOptions.h"

namespace {

// A record of a larger class than the grid's own.
class TBigItem : public TGridItem {
public:
  using TGridItem::TGridItem;
  unsigned char Payload[200];
};

void Stamp(TGridItem* I, int Value) {
  I->Idx = Value;
  I->SetHeight(~Value);
  I->SetLevel(Value % 7);
  I->SetFromList(Value % 2 != 0);
}

::testing::AssertionResult Stamped(TGridItem* I, int Value) {
  if (I->Idx == Value && I->Height() == ~Value && I->Level() == Value % 7 && I->FromList() == (Value % 2 != 0))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "record " << Value << " holds Idx " << I->Idx << ", Height " << I->Height();
}

// Records made in a collection, some freed (all, every other, from the end, at random),
// more made in their place: every record keeps its values, none shares its memory.
TEST(GridRecordPool, RecordsKeepTheirValuesThroughMixedFreesAndReuse) {
  enum TOrder { All, EveryOther, Reverse, Random };
  std::mt19937 random(5);
  for (TOrder order : {All, EveryOther, Reverse, Random}) {
    const int n = 20000;
    std::vector<std::pair<TGridItem*, int>> live;
    for (int i = 0; i < n; ++i) {
      auto* item = new TGridItem(nullptr);
      Stamp(item, i);
      live.emplace_back(item, i);
    }
    std::vector<std::pair<TGridItem*, int>> kept, freed;
    if (order == Reverse) std::reverse(live.begin(), live.end());
    if (order == Random) std::shuffle(live.begin(), live.end(), random);
    for (size_t k = 0; k < live.size(); ++k)
      ((order == EveryOther && k % 2) || (order == Random && k % 3 == 0) ? kept : freed).push_back(live[k]);
    for (auto [item, value] : freed) delete item;
    for (int i = 0; i < n / 2; ++i) {
      auto* item = new TGridItem(nullptr);
      Stamp(item, n + i);
      kept.emplace_back(item, n + i);
    }
    std::set<TGridItem*> distinct;
    for (auto [item, value] : kept) {
      ASSERT_TRUE(Stamped(item, value)) << "order " << order;
      distinct.insert(item);
    }
    EXPECT_EQ(distinct.size(), kept.size());
    for (auto [item, value] : kept) delete item;
  }
}

// The records of a grid's collection: made by it, freed by it, with the records between
// intact.
TEST(GridRecordPool, CollectionRecordsComeAndGo) {
  TCollection records(ItemClassOf<TGridItem>());
  for (int round = 0; round < 3; ++round) {
    for (int i = records.Count(); i < 12000; ++i) Stamp(static_cast<TGridItem*>(records.Add()), i);
    for (int i = records.Count() - 1; i >= 4000; i -= 1 + round) records.Delete(i);
    const int count = records.Count();
    for (int i = 0; i < std::min(count, 4000); ++i) ASSERT_TRUE(Stamped(static_cast<TGridItem*>(records.Items(i)), i));
    for (int i = 0; i < count; ++i) Stamp(static_cast<TGridItem*>(records.Items(i)), i);
  }
  records.Clear();
  EXPECT_EQ(records.Count(), 0);
}

// Records of a larger class are made and freed among the grid's own: filling the larger
// ones to the last byte touches none of the others.
TEST(GridRecordPool, LargerRecordsDoNotOverlapTheOthers) {
  std::vector<TGridItem*> small;
  std::vector<TBigItem*> big;
  for (int i = 0; i < 6000; ++i) {
    small.push_back(new TGridItem(nullptr));
    Stamp(small.back(), i);
    big.push_back(new TBigItem(nullptr));
    Stamp(big.back(), -i);
    std::memset(big.back()->Payload, 0xEE, sizeof(big.back()->Payload));
  }
  for (size_t k = 0; k < big.size(); k += 2) {
    delete big[k];
    big[k] = new TBigItem(nullptr);
    Stamp(big[k], int(k));
    std::memset(big[k]->Payload, 0xEE, sizeof(big[k]->Payload));
  }
  for (int i = 0; i < 6000; ++i) ASSERT_TRUE(Stamped(small[size_t(i)], i));
  for (size_t k = 0; k < big.size(); ++k) {
    ASSERT_TRUE(Stamped(big[k], k % 2 == 0 ? int(k) : -int(k)));
    ASSERT_EQ(big[k]->Payload[0], 0xEE);
    ASSERT_EQ(big[k]->Payload[sizeof(big[k]->Payload) - 1], 0xEE);
  }
  for (auto* item : big) delete item;
  for (auto* item : small) delete item;
}

// Two threads make and free records at once: every record keeps what its thread wrote.
TEST(GridRecordPool, TwoThreadsMakeAndFreeRecordsAtOnce) {
  auto work = [](int Base, int* Bad) {
    std::vector<std::pair<TGridItem*, int>> items;
    int next = Base;
    for (int round = 0; round < 6; ++round) {
      while (items.size() < 4000) {
        items.emplace_back(new TGridItem(nullptr), ++next);
        Stamp(items.back().first, next);
      }
      for (auto [item, value] : items)
        if (!Stamped(item, value)) ++*Bad;
      // Free half of them: the upper half from the end, or every other one.
      std::vector<std::pair<TGridItem*, int>> kept;
      for (size_t k = 0; k < items.size(); ++k) {
        if (round % 2 ? k % 2 == 0 : k < 2000) kept.push_back(items[k]);
      }
      for (size_t k = items.size(); k-- > 0;)
        if (round % 2 ? k % 2 != 0 : k >= 2000) delete items[k].first;
      items.swap(kept);
    }
    for (auto [item, value] : items) delete item;
  };
  int bad[2] = {0, 0};
  std::thread a(work, 0, &bad[0]);
  std::thread b(work, 1 << 20, &bad[1]);
  a.join();
  b.join();
  EXPECT_EQ(bad[0], 0);
  EXPECT_EQ(bad[1], 0);
}

// Records made within batches: fewer than a batch expected, more (across several runs of
// blocks), freed within a batch inside another, and all freed within one: every record
// keeps its own fields and none shares its memory.
TEST(GridRecordPool, RecordsMadeAndFreedInBatches) {
  TCollection records(ItemClassOf<TGridItem>());
  auto add = [&](int From, int To) {
    for (int i = From; i < To; ++i) Stamp(static_cast<TGridItem*>(records.Add()), i);
  };
  {
    TGridItem::TBatch batch(1000);
    add(0, 700);
  }
  {
    TGridItem::TBatch batch(300);
    add(700, 1500);
    {
      TGridItem::TBatch inner(0);
      for (int i = records.Count() - 1; i >= 1200; --i) delete records.Items(i);
    }
    add(1200, 2000);
  }
  ASSERT_EQ(records.Count(), 2000);
  std::set<TCollectionItem*> distinct;
  for (int i = 0; i < 2000; ++i) {
    ASSERT_TRUE(Stamped(static_cast<TGridItem*>(records.Items(i)), i));
    distinct.insert(records.Items(i));
  }
  EXPECT_EQ(distinct.size(), 2000u);
  {
    TGridItem::TBatch batch(0);
    records.Clear();
  }
  add(0, 10);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(Stamped(static_cast<TGridItem*>(records.Items(i)), i));
}

}  // namespace
