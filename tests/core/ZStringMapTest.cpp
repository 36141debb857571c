/*
 * Pins down how the string containers hash, order, store and release texts, using GoogleTest cases
 * that build a container, change it and read it back. Ownership is mostly watched from outside: a
 * long text lives in a counted block, so ShareCount() on the test's own copy rises when a
 * container takes a text and falls when it lets go, while Probe objects count destructor calls for
 * pointer values. The random cases run from fixed seeds, so a failing run can be repeated exactly.
 * Each test builds its own containers, and no state passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "core/ZStringHash.h"
#include "core/ZStringMap.h"
#include "core/ZStringSet.h"
#include "core/ZTextPairList.h"

namespace string_map_test {

namespace {

// Builds the text from 16-bit units, so it never borrows a literal. With 60 or more units the text
// sits in a shared heap block, which is what makes the ShareCount() checks below meaningful.
ZString Repeat(char16_t c, int n) { return ZString(std::u16string(static_cast<size_t>(n), c)); }
// Widens each byte to one 16-bit unit, which is right for ASCII input. Texts made with
// std::to_string must come through here: a ZString made from a char pointer borrows that pointer,
// and the temporary std::string behind it would be gone.
ZString Wide(const std::string& ascii) { return ZString(std::u16string(ascii.begin(), ascii.end())); }

TEST(ZStringHash, GivesTheFrameworkValues) {
  // Mixed, upper and lower case must give one value, from narrow and wide texts alike, because the
  // maps rely on equal hashes to bring such keys to the same bucket.
  EXPECT_EQ(ZStringHash(ZString("filestart")), 0x398e1aa6u);
  EXPECT_EQ(ZStringHash(ZString("FileStart")), 0x398e1aa6u);
  EXPECT_EQ(ZStringHash(ZString(u"FILESTART")), 0x398e1aa6u);
  EXPECT_EQ(ZStringHash(ZString("")), 0u);
  EXPECT_EQ(ZStringHash(ZString(u"")), 0u);
  // Only A-Z fold: accented letters hash as they are.
  EXPECT_NE(ZStringHash(ZString(u"\u00C9")), ZStringHash(ZString(u"\u00E9")));
  EXPECT_NE(ZStringHash(ZString(u"\u00E9")), ZStringHash(ZString("e")));
}

TEST(ZStringHash, HashesTheWidenedUnitsWhateverTheKind) {
  // A literal byte of 0x80 or more widens by sign extension to U+FF80..U+FFFF.
  EXPECT_EQ(ZStringHash(ZString("caf\xE9")), ZStringHash(ZString(u"caf\uFFE9")));
  EXPECT_NE(ZStringHash(ZString("caf\xE9")), ZStringHash(ZString(u"caf\u00E9")));
  const ZString longText = Repeat(u'K', 90);
  EXPECT_EQ(ZStringHash(longText), ZStringHash(Repeat(u'k', 90)));
  // The pointer overloads take an explicit length and must agree with the ZString overload. A
  // length of 0 gives 0 even though the pointer leads to characters.
  EXPECT_EQ(ZStringHash("Gain", 4), ZStringHash(ZString("GAIN")));
  EXPECT_EQ(ZStringHash(u"Gain", 4), ZStringHash(ZString("gain")));
  EXPECT_EQ(ZStringHash("Gain", 0), 0u);
}

// --- ZStringMap

struct Probe {
  // The counter belongs to the test, not to the probe, so it can still be read after the probe has
  // been destroyed. It must outlive every probe that points to it.
  explicit Probe(int* deaths) : deaths(deaths) {}
  virtual ~Probe() { ++*deaths; }
  int* deaths;
};
// Destroying one of these raises both counters, since the base destructor runs after the derived
// one. A delete that bypassed the virtual destructor would leave derivedDeaths behind.
struct DerivedProbe : Probe {
  DerivedProbe(int* deaths, int* derivedDeaths) : Probe(deaths), derivedDeaths(derivedDeaths) {}
  ~DerivedProbe() override { ++*derivedDeaths; }
  int* derivedDeaths;
};

TEST(ZStringMap, FindsKeysIgnoringCaseAndAccentsAcrossKinds) {
  ZStringMap<uint64_t> map;
  map.Add(ZString("Gain"), 7);
  map.Add(ZString(u"Na\u00EFve"), 9);  // ï
  EXPECT_EQ(map.Find(ZString("GAIN")), 7u);
  EXPECT_EQ(map.Find(ZString(u"gain")), 7u);
  EXPECT_EQ(map.Find(ZString(u"NA\u00EFVE")), 9u);
  // A missing key yields a zero value, so 0 can't be told apart from a stored 0. A shorter or
  // longer key is a miss: "Gai" and "Gains" do not match "Gain".
  EXPECT_EQ(map.Find(ZString("Gai")), 0u);
  EXPECT_EQ(map.Find(ZString("Gains")), 0u);
  EXPECT_EQ(map.Count(), 2);
}

TEST(ZStringMap, MakesNoBucketsUntilTheFirstInsertion) {
  ZStringMap<Probe*> map;
  // Find and Remove must cope with a map that has no bucket table yet, and neither may create one.
  EXPECT_EQ(map.Find(ZString("x")), nullptr);
  map.Remove(ZString("x"), false);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.Count(), 0);
  int deaths = 0;
  Probe probe(&deaths);
  // The probe lives on the stack, so the map must not delete it. That holds because no Remove(...,
  // false) follows and the map's destructor leaves values alone.
  map.Add(ZString("x"), &probe);
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Find(ZString("X")), &probe);
}

TEST(ZStringMap, KeepsDuplicateKeysAndRemovesOneAtATime) {
  ZStringMap<uint64_t> map;
  map.Add(ZString("Level"), 1);
  map.Add(ZString(u"LEVEL"), 2);
  EXPECT_EQ(map.Count(), 2);
  const uint64_t first = map.Find(ZString("level"));
  // Which of two equal keys is found first is left open, so the test accepts either and derives
  // the other from it.
  EXPECT_TRUE(first == 1 || first == 2);
  map.Remove(ZString("level"), false);
  EXPECT_EQ(map.Count(), 1);
  const uint64_t other = map.Find(ZString("level"));
  // The two values add up to 3, so the survivor is 3 - first: if 1 was found and removed, 2 must
  // remain. This also shows that Remove took the same entry Find had returned.
  EXPECT_EQ(other, 3 - first);
  map.Remove(ZString("level"), false);
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find(ZString("level")), 0u);
  map.Remove(ZString("level"), false);  // missing: nothing happens
  EXPECT_EQ(map.Count(), 0);
}

TEST(ZStringMap, RemoveDeletesTheValueThroughItsVirtualDestructorUnlessKeep) {
  int deaths = 0, derivedDeaths = 0;
  ZStringMap<Probe*> map;
  map.Add(ZString("owned"), new DerivedProbe(&deaths, &derivedDeaths));
  auto* kept = new Probe(&deaths);
  map.Add(ZString("kept"), kept);
  map.Add(ZString("null"), nullptr);

  // With false the map deletes the value. The key is matched without regard to case here too.
  map.Remove(ZString("OWNED"), false);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(derivedDeaths, 1);
  // With true the entry goes but the object stays alive, so the death count holds at 1 and the
  // test must delete the object itself below.
  map.Remove(ZString("kept"), true);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(map.Find(ZString("kept")), nullptr);
  map.Remove(ZString("null"), false);  // a null value is skipped
  EXPECT_EQ(map.Count(), 0);
  delete kept;
  EXPECT_EQ(deaths, 2);
}

TEST(ZStringMap, ClearReleasesKeysButNeverValues) {
  const ZString key = Repeat(u'k', 70);
  int deaths = 0;
  Probe probe(&deaths);
  // The second argument of Clear must make no visible difference here: both passes expect the
  // bucket table gone and the key released.
  for (bool free : {false, true}) {
    ZStringMap<Probe*> map;
    map.Add(key, &probe);
    // One share is the local key and the other is the copy inside the map. At 70 characters the
    // copy shares the block; a short key would be copied inline and the count would not move.
    ASSERT_EQ(key.ShareCount(), 2);
    map.Clear(false, free);
    EXPECT_EQ(key.ShareCount(), 1);
    EXPECT_EQ(map.BucketCount(), 0);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Find(key), nullptr);
    // A cleared map must be usable again. This second entry is left in place on purpose for the
    // map's destructor at the end of the pass.
    map.Add(key, &probe);  // 32 fresh buckets
    EXPECT_EQ(map.BucketCount(), 32);
    EXPECT_EQ(map.Find(key), &probe);
  }
  EXPECT_EQ(key.ShareCount(), 1);  // the destructor released the key
  EXPECT_EQ(deaths, 0);
}

TEST(ZStringMap, ForEachVisitsEveryEntry) {
  ZStringMap<int32_t> map;
  for (int32_t i = 1; i <= 50; ++i) map.Add(Wide("k" + std::to_string(i)), i);
  int32_t sum = 0, visits = 0;
  map.ForEach([&](const ZString& key, int32_t value) {
    // Each value is the number within its own key, so the key can be rebuilt from the value to
    // prove that the pair stayed together. The order of visits is not checked.
    EXPECT_EQ(key.ToU16(), Wide("k" + std::to_string(value)).ToU16());
    sum += value;
    ++visits;
  });
  EXPECT_EQ(visits, 50);
  EXPECT_EQ(sum, 50 * 51 / 2);
}

// Enough keys that buckets outgrow their inline room and later move back
// into it; every surviving key must still be found with its own value.
TEST(ZStringMap, ManyKeysSurviveGrowthAndShrinking) {
  constexpr int kKeys = 2000;
  std::vector<ZString> keys;
  for (int i = 0; i < kKeys; ++i) {
    // 10007 is prime and larger than kKeys, so the numbers are distinct but scattered: 0, 7919,
    // 5831, 3743 for i = 0 to 3. Duplicate keys would make the lookups below ambiguous.
    std::string s = "Param" + std::to_string(i * 7919 % 10007);
    // Every third key is at least 66 characters long and so uses a shared block, which mixes
    // inline and heap keys within the buckets.
    if (i % 3 == 0) s += "_Long_Name_That_Goes_Past_The_Inline_Room_Of_A_Text_Object_" + std::to_string(i);
    keys.push_back(Wide(s));
  }
  ZStringMap<uint64_t> map;
  // Values start at 1 because Find returns 0 for a missing key.
  for (int i = 0; i < kKeys; ++i) map.Add(keys[static_cast<size_t>(i)], static_cast<uint64_t>(i) + 1);
  EXPECT_EQ(map.Count(), kKeys);
  for (int i = 0; i < kKeys; ++i) ASSERT_EQ(map.Find(keys[static_cast<size_t>(i)]), static_cast<uint64_t>(i) + 1);

  std::mt19937 random(99);
  std::vector<bool> present(kKeys, true);
  int remaining = kKeys;
  // Draws may repeat and repeats are skipped, so 1960 draws remove at most 1960 keys and at least
  // 40 survive.
  for (int i = 0; i < kKeys - 40; ++i) {
    const int victim = static_cast<int>(random() % kKeys);
    if (!present[static_cast<size_t>(victim)]) continue;
    map.Remove(keys[static_cast<size_t>(victim)], false);
    present[static_cast<size_t>(victim)] = false;
    --remaining;
  }
  EXPECT_EQ(map.Count(), remaining);
  for (int i = 0; i < kKeys; ++i) {
    const uint64_t expected = present[static_cast<size_t>(i)] ? static_cast<uint64_t>(i) + 1 : 0;
    ASSERT_EQ(map.Find(keys[static_cast<size_t>(i)]), expected) << i;
  }
  // Insert again on top of the shrunken buckets.
  for (int i = 0; i < kKeys; ++i)
    if (!present[static_cast<size_t>(i)]) map.Add(keys[static_cast<size_t>(i)], static_cast<uint64_t>(i) + 1);
  EXPECT_EQ(map.Count(), kKeys);
  for (int i = 0; i < kKeys; ++i) ASSERT_EQ(map.Find(keys[static_cast<size_t>(i)]), static_cast<uint64_t>(i) + 1);
}

// --- ZStringHashMap

TEST(ZStringHashMap, AddsAndFindsValueTexts) {
  ZStringHashMap map;
  EXPECT_EQ(map.Find(ZString("P_PanLaw")), nullptr);
  EXPECT_EQ(map.BucketCount(), 0);
  const ZString help = Repeat(u'h', 100);
  map.Add(ZString("P_PanLaw"), help);
  map.Add(ZString(u"D_Attack"), ZString("Attack time"));
  const ZString* found = map.Find(ZString(u"p_panlaw"));
  ASSERT_NE(found, nullptr);
  // Equal data pointers show that the map's value shares the block of help instead of copying its
  // 100 characters.
  EXPECT_EQ(found->Data16(), help.Data16());
  EXPECT_EQ(help.ShareCount(), 2);
  ASSERT_NE(map.Find(ZString("D_ATTACK")), nullptr);
  EXPECT_EQ(*map.Find(ZString("D_ATTACK")), "Attack time");
  EXPECT_EQ(map.Find(ZString("D_Release")), nullptr);
  EXPECT_EQ(map.Count(), 2);
  map.Clear();
  // Unlike the pointer values of ZStringMap, the value texts belong to this map, so Clear must
  // drop their shares as well.
  EXPECT_EQ(help.ShareCount(), 1);
  EXPECT_EQ(map.BucketCount(), 0);
  EXPECT_EQ(map.Find(ZString("P_PanLaw")), nullptr);
  map.Add(ZString("P_PanLaw"), help);
  EXPECT_EQ(help.ShareCount(), 2);
}

TEST(ZStringHashMap, DestructorReleasesBothTexts) {
  const ZString key = Repeat(u'K', 64);
  const ZString value = Repeat(u'v', 64);
  {
    ZStringHashMap map;
    for (int i = 0; i < 20; ++i) map.Add(key, value);  // one bucket, on the heap
    // Twenty entries plus the local text make 21 shares, for key and value alike. Equal keys are
    // all kept, not merged.
    EXPECT_EQ(key.ShareCount(), 21);
    EXPECT_EQ(value.ShareCount(), 21);
  }
  EXPECT_EQ(key.ShareCount(), 1);
  EXPECT_EQ(value.ShareCount(), 1);
}

// --- ZStringPairArray

ZStringPairArray& Fill(ZStringPairArray& a, const std::vector<const char*>& keys) {
  // The keys borrow the given pointers, so these must outlive the array. The callers pass string
  // literals. Add appends without sorting, so the list must already be in order.
  for (const char* k : keys) a.Add(ZStringPair{ZString(k), ZString("")});
  return a;
}

TEST(ZStringPairArray, FindInsertPositionBisectsTheRange) {
  ZStringPairArray a;
  Fill(a, {"a", "c", "e", "g", "i", "k", "m", "o"});
  struct Case {
    const char* key;
    bool preferHigh;
    int32_t expected;
  };
  // Indexes run from 0 (a) to 7 (o). For "d", between c at 1 and e at 2, prefer-high gives 2 and
  // prefer-low gives 1; an exact match such as "C" gives its own index either way. "z" gives 7,
  // not 8, because the result stays inside the range.
  for (Case c : {Case{"d", true, 2}, {"d", false, 1}, {"C", true, 1}, {"C", false, 1}, {"a", true, 0},
                 {"", true, 0}, {"o", true, 7}, {"z", true, 7}, {"n", true, 7}, {"b", false, 0}, {"K", true, 5}}) {
    EXPECT_EQ(a.FindInsertPosition(ZString(c.key), c.preferHigh), c.expected) << c.key << " " << c.preferHigh;
  }
  // The static form takes the first and last index, both inclusive. A range whose first index
  // exceeds its last is empty and gives -1, and a range of one gives that index whatever the key:
  // "a" belongs before 4 but still yields 4.
  EXPECT_EQ(ZStringPairArray::FindInsertPosition(3, 2, a, ZString("d"), true), -1);
  EXPECT_EQ(ZStringPairArray::FindInsertPosition(4, 4, a, ZString("a"), true), 4);
  EXPECT_EQ(ZStringPairArray::FindInsertPosition(2, 5, a, ZString("h"), true), 4);
  ZStringPairArray empty;
  EXPECT_EQ(empty.FindInsertPosition(ZString("a"), true), -1);
}

// The bucket insertion rule and FindInsertPosition with prefer-high pick
// the same place for a key below the last one in a long bucket.
TEST(ZStringPairArray, FindInsertPositionAgreesWithTheInsertionRule) {
  // The pairs b/B and d/D compare equal without case, so the rounds also cover where a new key
  // lands among equal ones.
  static const char* const kPool[] = {"a", "b", "B", "c", "d", "D", "e", "f", "g", "h", "i", "j"};
  std::mt19937 random(5);
  for (int round = 0; round < 300; ++round) {
    ZStringPairArray bucket;
    // Buckets hold 8 to 19 entries.
    const int n = 8 + static_cast<int>(random() % 12);
    auto less = [](const ZStringPair& x, const ZStringPair& y) { return ZTextLessNoCase(x.key, y.key); };
    for (int i = 0; i < n; ++i) bucket.AddSorted(ZStringPair{ZString(kPool[random() % 12]), ZString("")}, less);
    const ZString key(kPool[random() % 12]);
    // FindInsertPosition never goes past the last index, while an appended entry lands one beyond
    // it, so the two can only agree for keys below the last one.
    if (!ZTextLessNoCase(key, bucket[bucket.Count() - 1].key)) continue;  // that case appends
    // The position has to be taken before AddSorted, which changes the array it is computed from.
    const int32_t expected = bucket.FindInsertPosition(key, true);
    EXPECT_EQ(bucket.AddSorted(ZStringPair{key, ZString("")}, less), expected);
  }
}

// --- ZStringTripleArray

// Detaching keeps the records (their texts still hold a share) and only
// empties the array; a full clear releases them.
TEST(ZStringTripleArray, ClearDetachesOrDeletesTheRecords) {
  const ZString shared = Repeat(u's', 64);  // heap text: its share count shows the records
  ZStringTripleArray array;
  for (int i = 0; i < 3; ++i) array.Add(shared, ZString("b"), ZString("c"));
  EXPECT_EQ(shared.ShareCount(), 4);
  // The record pointers are saved first, because after the detaching Clear the array no longer
  // knows them and the test has to delete them.
  std::vector<ZStringTriple*> records(array.begin(), array.end());

  // The first argument keeps the records alive and the second, false, keeps the array's own
  // memory, hence the capacity check.
  array.Clear(true, false);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_GE(array.Capacity(), 3);
  EXPECT_EQ(shared.ShareCount(), 4);
  EXPECT_EQ(records[2]->third, ZString("c"));
  for (ZStringTriple* record : records) delete record;
  EXPECT_EQ(shared.ShareCount(), 1);

  // All three texts of this record share one block, so the return to a count of 1 proves that each
  // of them was released.
  array.Add(shared, shared, shared);
  array.Clear(false, true);
  EXPECT_EQ(array.Count(), 0);
  EXPECT_EQ(array.Capacity(), 0);
  EXPECT_EQ(shared.ShareCount(), 1);
}

// --- ZStringSet

TEST(ZStringSet, ReturnsALiteralsOwnPointer) {
  static const char kName[] = "Gain";
  ZStringSet set;
  // This compares addresses, not contents: a literal is already a lasting narrow string, so the
  // set hands it back and allocates no block.
  EXPECT_EQ(set.Add(ZString(kName)), kName);
  EXPECT_EQ(set.BlockCount(), 0);
}

TEST(ZStringSet, FoldsAccentsAndKeepsLowBytes) {
  ZStringSet set;
  EXPECT_STREQ(set.Add(ZString(u"\u00C9mile")), "Emile");
  EXPECT_STREQ(set.Add(ZString(u"Cr\u00E8me br\u00FBl\u00E9e")), "Creme brulee");
  EXPECT_STREQ(set.Add(ZString(u"\u00A9 \u00BF")), "\xA9 \xBF");  // below 192: low 8 bits
  EXPECT_STREQ(set.Add(ZString(u"\u00DF\u00C6")), "\xDF\xC6");    // no decomposition
  EXPECT_STREQ(set.Add(ZString(u"x\u0419")), "x\x18");           // Й folds to И (U+0418)
  EXPECT_STREQ(set.Add(ZString(u"")), "");
  EXPECT_EQ(set.BlockCount(), 1);
}

TEST(ZStringSet, PacksCopiesIntoBlocksThatStayValid) {
  ZStringSet set;
  const char* first = set.Add(ZString(u"first"));
  EXPECT_EQ(set.BlockCount(), 1);
  const char* second = set.Add(ZString(u"second"));
  // "first" takes 5 characters and a NUL, 6 bytes in all.
  EXPECT_EQ(second, first + 6);  // packed right after the first copy's NUL

  // 8191 characters and the NUL fill a fresh block exactly.
  const char* big = set.Add(Repeat(u'b', 8191));
  // The first block already holds 13 bytes, so the 8192 needed here do not fit and a second block
  // is opened.
  EXPECT_EQ(set.BlockCount(), 2);
  EXPECT_EQ(std::strlen(big), 8191u);
  const char* next = set.Add(ZString(u"n"));
  // The second block is full to the last byte, so even a single character needs a third.
  EXPECT_EQ(set.BlockCount(), 3);

  try {
    // With its NUL this text needs 8193 bytes, one more than a block can hold. It must be refused,
    // not cut short.
    set.Add(Repeat(u'x', 8192));
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), "ZStringSet failure");
    EXPECT_EQ(e.Code(), 0);
  }
  EXPECT_EQ(set.BlockCount(), 3);
  EXPECT_EQ(set.Add(ZString(u"m")), next + 2);  // the failure used no room

  std::vector<const char*> many;
  // These names need 25890 bytes with their NULs, more than three blocks of 8192, so new blocks
  // must be opened while the earlier pointers are still in use.
  for (int i = 0; i < 3000; ++i) many.push_back(set.Add(Wide("name" + std::to_string(i))));
  EXPECT_GT(set.BlockCount(), 3);
  // Pointers handed out earlier must survive that growth, so adding a block may not move the
  // existing ones.
  EXPECT_STREQ(first, "first");
  EXPECT_STREQ(second, "second");
  EXPECT_EQ(std::strlen(big), 8191u);
  for (int i = 0; i < 3000; ++i) ASSERT_STREQ(many[static_cast<size_t>(i)], ("name" + std::to_string(i)).c_str());
}

// --- ZTextPairList

TEST(ZTextPairList, ClearDeletesEntriesUnlessKeep) {
  const ZString caption = Repeat(u'c', 70);
  ZTextPairList list;
  list.Add(caption, ZString("help"), 11);
  list.Add(caption, ZString(u"more help"), 12);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1]->word, 12u);
  EXPECT_EQ(list[1]->second, "more help");
  // The local caption and one copy in each of the two entries make 3 shares.
  EXPECT_EQ(caption.ShareCount(), 3);

  // Both pointers are saved because Clear(true, false) drops them without deleting, which leaves
  // the test as their owner.
  ZTextPairEntry* a = list[0];
  ZTextPairEntry* b = list[1];
  list.Clear(true, false);  // only forgotten
  EXPECT_EQ(list.Count(), 0);
  EXPECT_GT(list.Capacity(), 0);
  EXPECT_EQ(caption.ShareCount(), 3);
  delete a;
  delete b;
  EXPECT_EQ(caption.ShareCount(), 1);

  list.Add(caption, ZString("x"), 1);
  list.Add(nullptr);  // a null entry is skipped
  list.Clear(false, true);
  EXPECT_EQ(caption.ShareCount(), 1);
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.Data(), nullptr);

  {
    ZTextPairList scoped;
    // Caption serves as both texts of the entry, so a single entry adds two shares. Leaving the
    // scope must release both through the list's destructor.
    scoped.Add(caption, caption, 0);
    EXPECT_EQ(caption.ShareCount(), 3);
  }
  EXPECT_EQ(caption.ShareCount(), 1);
}

}  // namespace

}  // namespace string_map_test
