#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZSearchQuery.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZSettingsTree.h"

namespace settings_tree_test {

namespace {

ZDataNode* Preset(ZDataNode& parent, const char* name, const char* info) {
  ZDataNode* preset = parent.AppendSubItem(ZString("preset"));
  preset->SetAttribute(ZHashedName("name"), ZVariant(ZString(name)));
  if (info) preset->SetAttribute(ZHashedName("info"), ZVariant(ZString(info)));
  return preset;
}

class RandomStateGuard {
 public:
  RandomStateGuard() : saved_(ZRandomState::Get()) {}
  ~RandomStateGuard() { ZRandomState::Set(saved_); }

 private:
  uint64_t saved_;
};

TEST(ZRandomStateTest, FollowsTheLinearCongruentialStep) {
  const RandomStateGuard guard;
  ZRandomState::Set(0);
  EXPECT_EQ(ZRandomState::Step(), 11u);
  EXPECT_EQ(ZRandomState::Step(), (11u * 0x5DEECE66Dull + 11u) & ZRandomState::kMask);
  ZRandomState::Set(0xFFFFFFFFFFFFull);
  const uint64_t next = ZRandomState::Step();
  EXPECT_EQ(next, (0xFFFFFFFFFFFFull * 0x5DEECE66Dull + 11u) & ZRandomState::kMask);
  ZRandomState::Set(0xFFFFFFFFFFFFull);
  EXPECT_EQ(ZRandomState::Draw(), static_cast<uint32_t>(next >> 16));
}

TEST(ZSettingsTreeTest, CountMatchingSearchesNameAndInfoAtEveryDepth) {
  ZDataNode root;
  Preset(root, "Warm Pad", "soft strings");
  ZDataNode* folder = root.AppendSubItem(ZString("folder"));
  Preset(*folder, "Bright Lead", "warm saw");
  Preset(*Preset(*folder, "Bass", nullptr), "Nested warm", "pad");
  root.AppendSubItem(ZString("other"))->SetAttribute(ZHashedName("name"), ZVariant(ZString("warm")));

  ZSearchQuery all;
  EXPECT_EQ(root.CountMatchingSubItemsRecursive(ZString("preset"), ZString("name"), ZString("info"), all), 4);
  ZSearchQuery query;
  query.Parse(ZString("warm&pad"));
  // "Warm Pad" in the name; "Nested warm" with "pad" in the info.
  EXPECT_EQ(root.CountMatchingSubItemsRecursive(ZString("preset"), ZString("name"), ZString("info"), query), 2);
  query.Parse(ZString("lead&strings"));
  EXPECT_EQ(root.CountMatchingSubItemsRecursive(ZString("preset"), ZString("name"), ZString("info"), query), 0);
  query.Parse(ZString("BASS|saw"));
  EXPECT_EQ(root.CountMatchingSubItemsRecursive(ZString("Preset"), ZString("name"), ZString("info"), query), 2);
}

// A merge built so that every branch of the draws is taken over many seeds.
void BuildParents(ZDataNode& mine, ZDataNode& theirs) {
  mine.SetName(ZString("mine"));
  theirs.SetName(ZString("theirs"));
  mine.Value() = ZVariant(ZString("my value"));
  theirs.Value() = ZVariant(ZString("their value"));
  for (int i = 0; i < 6; ++i) {
    ZDataNode* a = mine.AppendSubItem(ZString(i % 2 ? "osc" : "filter"));
    a->SetAttribute(ZHashedName("from"), ZVariant(ZString("mine")));
    a->AppendSubItem(ZString("inner"))->SetAttribute(ZHashedName("v"), ZVariant(int32_t{i}));
  }
  mine.AppendSubItem(ZString("lfo"));
  mine.AppendSubItem(ZString("lfo"));
  for (int i = 0; i < 4; ++i) {
    ZDataNode* b = theirs.AppendSubItem(ZString(i % 2 ? "osc" : "lfo"));
    b->SetAttribute(ZHashedName("from"), ZVariant(ZString("theirs")));
    b->AppendSubItem(ZString("inner"))->SetAttribute(ZHashedName("v"), ZVariant(int32_t{100 + i}));
  }
  ZDataNode* only = theirs.AppendSubItem(ZString("env"));
  only->SetAttribute(ZHashedName("from"), ZVariant(ZString("theirs")));
  only->AppendSubItem(ZString("stage"));
  for (int i = 0; i < 6; ++i) theirs.SetAttribute(ZHashedName(ZString(std::u16string(1, u'p' + i))), ZVariant(int32_t{i}));
}

TEST(ZSettingsTreeTest, RandomMergeTakesFromTheOtherAndEmptiesItsMatches) {
  const RandomStateGuard guard;
  int valueTaken = 0, attributesTaken = 0, envAppended = 0, copiesTaken = 0;
  for (uint64_t seed = 1; seed <= 64; ++seed) {
    ZDataNode mine, theirs;
    BuildParents(mine, theirs);
    ZRandomState::Set(seed * 7919);
    mine.RandomMerge(theirs, true);

    // Every sub-item of the other that matched one of this node's by name is gone.
    for (const ZDataNode* q = theirs.SubItems().First(); q; q = q->Next())
      EXPECT_EQ(q->Name().ToU16(), u"env") << seed;
    EXPECT_EQ(theirs.Attributes().Count(), 6);

    if (mine.Value().GetString().ToU16() == u"their value") ++valueTaken;
    for (const ZAttribute* a = mine.Attributes().First(); a; a = a->Next()) ++attributesTaken;
    for (const ZDataNode* q = mine.SubItems().First(); q; q = q->Next()) {
      if (q->Name().ToU16() == u"env") {
        ++envAppended;
        EXPECT_EQ(q->SubItems().Count(), 0) << "appended without its sub-items";
        EXPECT_EQ(q->GetAttributeText(ZHashedName("from"), ZString()).ToU16(), u"theirs");
      } else if (q->GetAttributeText(ZHashedName("from"), ZString()).ToU16() == u"theirs") {
        ++copiesTaken;
      }
    }
  }
  // The draws are coins and thirds; over 64 seeds each outcome shows up.
  EXPECT_GT(valueTaken, 0);
  EXPECT_LT(valueTaken, 64);
  EXPECT_GT(attributesTaken, 0);
  EXPECT_LT(attributesTaken, 64 * 6);
  EXPECT_GT(envAppended, 0);
  EXPECT_GT(copiesTaken, 0);
}

TEST(ZSettingsTreeTest, RandomMergeFollowsTheDrawsInOrder) {
  const RandomStateGuard guard;
  // Find a seed whose draws are: value coin set, then k = 1 for the one
  // matching sub-item, then attribute draw divisible by 3.
  for (uint64_t seed = 1; seed < 100000; ++seed) {
    ZRandomState::Set(seed);
    const uint64_t d1 = ZRandomState::Step();
    const uint64_t d2 = ZRandomState::Step();
    const uint64_t d3 = ZRandomState::Step();
    if (!((d1 >> 16) & 1) || ((d2 >> 16) & 7) != 1 || static_cast<uint32_t>(d3 >> 16) % 3 != 0) continue;
    ZDataNode mine(ZString("m")), theirs(ZString("t"));
    mine.AppendSubItem(ZString("slot"))->SetAttribute(ZHashedName("v"), ZVariant(int32_t{1}));
    theirs.Value() = ZVariant(ZString("tv"));
    theirs.AppendSubItem(ZString("slot"))->SetAttribute(ZHashedName("v"), ZVariant(int32_t{2}));
    theirs.SetAttribute(ZHashedName("a"), ZVariant(int32_t{3}));
    ZRandomState::Set(seed);
    mine.RandomMerge(theirs, false);
    EXPECT_EQ(mine.Value().GetString().ToU16(), u"tv");
    EXPECT_EQ(mine.SubItems().First()->GetRequiredAttribute(ZHashedName("v")).GetInt32(), 2);
    EXPECT_EQ(mine.GetRequiredAttribute(ZHashedName("a")).GetInt32(), 3);
    EXPECT_EQ(theirs.SubItems().Count(), 0);
    EXPECT_EQ(ZRandomState::Get(), d3);
    return;
  }
  FAIL() << "no seed with the wanted draws";
}

TEST(ZSettingsTreeTest, RandomMergeRefusesItsOwnBranch) {
  ZDataNode root;
  ZDataNode* child = root.AppendSubItem(ZString("c"));
  EXPECT_THROW(root.RandomMerge(*child, true), ZException);
  EXPECT_THROW(child->RandomMerge(root, true), ZException);
  EXPECT_THROW(root.RandomMerge(root, true), ZException);
}

}  // namespace

}  // namespace settings_tree_test
