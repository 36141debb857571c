/*
 * Exercises a map from text names to int32 values, first with fixed cases and then with a seeded
 * random run mirrored step by step in a std::map. Lookups go through Find, while ExpectWellFormed
 * walks the buckets directly, because an entry filed wrongly shows there as a broken rule and not
 * just as a failed lookup. Names are written in ASCII and widened before use.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "core/ZNameIndexMap.h"
#include "core/ZStringHash.h"

namespace name_index_map_test {

namespace {

ZString Wide(const std::string& ascii) { return ZString(std::u16string(ascii.begin(), ascii.end())); }

// The -1 for an absent name is unambiguous only while tests store no negative values. A stored 0,
// as for "Envelope", still differs from absence because Find returns a pointer.
int32_t Found(const ZNameIndexMap& map, const char* name) {
  const int32_t* value = map.Find(Wide(name));
  return value != nullptr ? *value : -1;
}

// Every bucket in ascending code-unit order, each entry in the bucket its
// hash picks.
void ExpectWellFormed(const ZNameIndexMap& map) {
  const int32_t buckets = map.BucketCount();
  // The mask below picks a valid bucket only for a power of two: 32 buckets give the mask 31. A
  // map with no buckets passes too, as 0 & -1 is 0, and the loop is skipped.
  ASSERT_EQ(buckets & (buckets - 1), 0) << "a power of two";
  int32_t total = 0;
  for (int32_t b = 0; b < buckets; ++b) {
    const auto& bucket = map.BucketAt(b);
    for (size_t i = 0; i < bucket.size(); ++i) {
      EXPECT_EQ(static_cast<int32_t>(ZStringHash(bucket[i].name) & static_cast<uint32_t>(buckets - 1)), b);
      // The comparison is strict, so a name held twice in one bucket fails as well.
      if (i > 0) {
        EXPECT_LT(bucket[i - 1].name.ToU16(), bucket[i].name.ToU16());
      }
    }
    total += static_cast<int32_t>(bucket.size());
  }
  EXPECT_EQ(total, map.Count());
}

TEST(ZNameIndexMap, FindsAddsAndRemovesWholeNamesCaseKept) {
  ZNameIndexMap map;
  EXPECT_EQ(map.Find(Wide("Lfo")), nullptr) << "an empty map";
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_TRUE(map.Add(Wide("Lfo"), 1));
  EXPECT_TRUE(map.Add(Wide("lfo"), 3));
  EXPECT_TRUE(map.Add(Wide("Envelope"), 0));
  EXPECT_FALSE(map.Add(Wide("Lfo"), 7)) << "the first entry of a name stays";
  EXPECT_TRUE(map.Add(Wide(""), 9));
  struct Case {
    const char* name;
    int32_t value;
  };
  for (const Case& c : {Case{"Lfo", 1}, Case{"lfo", 3}, Case{"LFO", -1}, Case{"Envelope", 0}, Case{"Envelop", -1},
                        Case{"Envelope ", -1}, Case{"", 9}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Found(map, c.name), c.value);
  }
  EXPECT_EQ(map.Count(), 4);
  // "Lfo" and "lfo" share a bucket (the hash folds ASCII case), kept in order.
  EXPECT_EQ(ZStringHash(Wide("Lfo")), ZStringHash(Wide("lfo")));
  ExpectWellFormed(map);

  EXPECT_TRUE(map.Remove(Wide("Lfo")));
  EXPECT_FALSE(map.Remove(Wide("Lfo")));
  EXPECT_FALSE(map.Remove(Wide("Missing")));
  EXPECT_EQ(Found(map, "Lfo"), -1);
  EXPECT_EQ(Found(map, "lfo"), 3) << "its neighbour in the bucket stays";
  EXPECT_TRUE(map.Add(Wide("Lfo"), 5)) << "a removed name can come back";
  EXPECT_EQ(Found(map, "Lfo"), 5);
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find(Wide("lfo")), nullptr);
}

// Many names, added and removed in a random order against a model, across
// the buckets' growth: every name is found with its value and every removed
// one is gone.
TEST(ZNameIndexMap, StaysRightThroughGrowthAndRemovalsAgainstAModel) {
  ZNameIndexMap map;
  std::map<std::u16string, int32_t> model;
  std::mt19937 random(171);
  for (int32_t step = 0; step < 3000; ++step) {
    const std::string text = (random() % 2 ? "Source " : "source ") + std::to_string(random() % 700);
    const ZString name = Wide(text);
    if (random() % 3 == 0) {
      EXPECT_EQ(map.Remove(name), model.erase(name.ToU16()) == 1) << text;
    } else {
      // emplace keeps the value already stored for a name, which is the rule Add follows, so its
      // flag is the expected result of Add.
      const bool added = model.emplace(name.ToU16(), step).second;
      EXPECT_EQ(map.Add(name, step), added) << text;
    }
  }
  ASSERT_EQ(map.Count(), static_cast<int32_t>(model.size()));
  EXPECT_GT(map.BucketCount(), ZNameIndexMap::kFirstBucketCount) << "the buckets grew";
  ExpectWellFormed(map);
  for (const auto& [name, value] : model) {
    const int32_t* found = map.Find(ZString(name));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, value);
  }
  // The model loop can't show a removed name that lingers, so this sweep also asks for names the
  // model lacks.
  for (int32_t i = 0; i < 700; ++i) {
    const std::u16string name = Wide("Source " + std::to_string(i)).ToU16();
    EXPECT_EQ(map.Find(ZString(name)) != nullptr, model.count(name) == 1);
  }
}

}  // namespace

}  // namespace name_index_map_test
