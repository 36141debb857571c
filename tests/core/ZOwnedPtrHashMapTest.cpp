#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZOwnedPtrHashMap.h"

namespace owned_ptr_hash_map_test {

namespace {

// Counts its deletions, so a leak or a second delete shows.
struct Counted {
  Counted(int64_t k, int* deaths) : key(k), deaths_(deaths) {}
  ~Counted() { ++*deaths_; }
  int64_t key;
  int* deaths_;
};

TEST(ZOwnedPtrHashMapTest, BucketsComeWithTheFirstAdd) {
  int deaths = 0;
  ZOwnedPtrHashMap<Counted> map;
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.Find(5), nullptr);
  map.Add(5, new Counted(5, &deaths));
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.Find(5)->key, 5);
  EXPECT_EQ(map.Find(6), nullptr);
}

TEST(ZOwnedPtrHashMapTest, TheBucketRuleFoldsBitsSevenAndUp) {
  using Map = ZOwnedPtrHashMap<Counted>;
  EXPECT_EQ(Map::BucketOf(0), 0);
  EXPECT_EQ(Map::BucketOf(31), 31);
  EXPECT_EQ(Map::BucketOf(32), 0);
  EXPECT_EQ(Map::BucketOf(128), 1);     // bit 7 folds onto bit 0
  EXPECT_EQ(Map::BucketOf(0x1003), 3);  // bit 12 folds onto bit 5, outside the mask
  EXPECT_EQ(Map::BucketOf(int64_t{1} << 40), 0);  // only the low 32 bits count
  EXPECT_EQ(Map::BucketOf(-1), 0);                // 0xffffffff ^ 0x01ffffff
}

TEST(ZOwnedPtrHashMapTest, KeysSharingABucketAreAllFoundAndEachValueDeletedOnce) {
  // All in bucket 0, negative ones and ones beyond the low 32 bits too;
  // added from the largest down, so each lands before the others.
  const int64_t keys[] = {int64_t{3} << 32, int64_t{1} << 33, 4096, 129, 96, 64, 32, 0, -(int64_t{1} << 33)};
  int deaths = 0;
  {
    ZOwnedPtrHashMap<Counted> map;
    for (int64_t k : keys) {
      ASSERT_EQ(ZOwnedPtrHashMap<Counted>::BucketOf(k), 0) << k;
      ASSERT_EQ(map.Find(k), nullptr);
      map.Add(k, new Counted(k, &deaths));
    }
    map.Add(7, new Counted(7, &deaths));
    for (int64_t k : keys) {
      ASSERT_NE(map.Find(k), nullptr) << k;
      EXPECT_EQ(map.Find(k)->key, k);
    }
    EXPECT_EQ(map.Find(7)->key, 7);
    EXPECT_EQ(map.Find(8192), nullptr);  // bucket 0, never added
    EXPECT_EQ(map.Count(), 10);
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 10);
}

TEST(ZOwnedPtrHashMapTest, ClearDeletesAndStartsAfresh) {
  int deaths = 0;
  ZOwnedPtrHashMap<Counted> map;
  for (int64_t k = 0; k < 100; ++k) map.Add(k * 8, new Counted(k * 8, &deaths));
  EXPECT_EQ(map.Count(), 100);
  for (int64_t k = 0; k < 100; ++k) ASSERT_EQ(map.Find(k * 8)->key, k * 8);
  map.Clear();
  EXPECT_EQ(deaths, 100);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find(0), nullptr);
  map.Add(1, new Counted(1, &deaths));
  EXPECT_EQ(map.BucketCount(), 32);
}

}  // namespace

}  // namespace owned_ptr_hash_map_test
