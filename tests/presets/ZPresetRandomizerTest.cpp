/*
 * Checks the settings randomizer in two ways: by the presets that reach the recording owner, and
 * by how many steps the random generator took during one pass. The step count reveals draws that
 * leave no trace in the result: a coin, a weight draw, the base pick and three draws for each
 * merged preset. Directory attributes such as Merge, Iterations and Probability steer the cases.
 * Several tests turn merging off, so that the name of the result tells which preset was drawn.
 */
#include <gtest/gtest.h>

#include <string>

#include "presets/ZPresetManager.h"
#include "settings/ZSettingsTree.h"
#include "tests/presets/ZPresetTestSupport.h"

namespace preset_randomizer_test {

using namespace preset_test_support;

constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
// The product may wrap at 64 bits; the low 48 bits that the mask keeps are still exact.
uint64_t Next(uint64_t x) { return (x * 25214903917ull + 11) & kMask; }

// Presets named prefix0, prefix1, ... each with only its name, so that a
// merge of one draws exactly three times (its pick, the value's coin, the
// name's attribute draw).
std::string Presets(const std::string& prefix, int count, const std::string& extra = "") {
  std::string body;
  for (int i = 0; i < count; ++i) body += "<preset name=\"" + prefix + std::to_string(i) + "\"" + extra + "/>";
  return body;
}

// A compact preset of that name with attributes on the element itself (as
// the presets window sets weights), in the text form of a set.
std::string CompactPreset(const std::string& name, const std::string& elementAttributes) {
  ZDataNode root;
  ZDataNode* preset = root.AppendSubItem(ZString("preset"));
  preset->SetAttribute(ZHashedName("name"), ZVariant(Z(name)));
  // Compaction moves a preset's attributes into its value, so extra ones such as a weight are
  // added to the element afterwards.
  ZPresetManager::CompactSet(root);
  return "<preset name=\"" + name + "\" compressed=\"1\"" + elementAttributes + ">" + U(preset->Value().GetString()) +
         "</preset>";
}

std::string Directory(const std::string& name, const std::string& attributes, const std::string& body) {
  return "<Directory Name=\"" + name + "\"" + attributes + ">" + body + "</Directory>";
}

class ZEventCounter : public ZEventReceiver {
 public:
  void Count(ZPresetManagerPayload*) { ++count; }
  int count = 0;
};

class ZPresetRandomizer : public ZPresetSetFixture {
 protected:
  // The generator steps one randomizer pass took.
  int64_t StepsOfOnePass() {
    const uint64_t start = 0x123456789ull;
    ZRandomState::Set(start);
    manager.GenerateRandomSettings();
    const uint64_t end = ZRandomState::Get();
    uint64_t x = start;
    // Replays the generator from the start until it meets the end state. The sequence runs through
    // all 2^48 states before it repeats, so the count is exact. 0 means no draw, -1 means more
    // steps than the loop covers.
    for (int64_t steps = 0; steps < 100000; ++steps, x = Next(x))
      if (x == end) return steps;
    return -1;
  }
  std::string LastPrefix() const {
    const std::string name = owner.LastName();
    // Cuts at the first digit, so "single1" gives "single"; a prefix must not contain a digit
    // itself.
    return name.substr(0, name.find_first_of("0123456789"));
  }
};

TEST_F(ZPresetRandomizer, MergeCountsWithoutIterations) {
  struct Case {
    const char* directory;
    int pool;
    int64_t merges;
    int64_t coin;  // a "Randomizer" directory costs a coin first
  };
  // A pass costs the coin if there is one, one draw for the base and three for each merge.
  // "Randomizer" with 11 presets takes 1 + 1 + 3 * 2 = 8 steps, "Randomizer Multi" with 21 takes 0
  // + 1 + 3 * 8 = 25.
  const Case cases[] = {{"Randomizer", 11, 2, 1},        {"Randomizer", 101, 6, 1},      {"Randomizer", 201, 7, 1},
                        {"Randomizer Multi", 11, 5, 0}, {"Randomizer Multi", 21, 8, 0}, {"Randomizer Multi", 3, 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " of " + std::to_string(c.pool));
    WriteSet(Directory(c.directory, "", Presets("p", c.pool)));
    // Clearing the type drops the document of the previous case, so the next pass reads the file
    // just written even if its size and time match the last one.
    manager.SetType(&owner, ZString(), nullptr, ZString());
    manager.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    EXPECT_EQ(StepsOfOnePass(), c.coin + 1 + 3 * c.merges);
  }
}

TEST_F(ZPresetRandomizer, IterationsSetTheCountAndZeroSkipsMerging) {
  struct Case {
    const char* iterations;
    int64_t merges;
  };
  // Ten presets leave nine to merge into the base, so 50 is held to 9. A negative count acts as 0
  // and leaves the base draw alone, while "3" takes 1 + 3 * 3 = 10 steps.
  const Case cases[] = {{"3", 3}, {"0", 0}, {"-2", 0}, {"50", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iterations);
    WriteSet(Directory("Randomizer Multi", std::string(" Iterations=\"") + c.iterations + "\"", Presets("p", 10)));
    manager.SetType(&owner, ZString(), nullptr, ZString());
    manager.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    EXPECT_EQ(StepsOfOnePass(), 1 + 3 * c.merges);
  }
}

// The "plain" presets at the root must not be drawn once a configuration directory exists. With
// one of the two directories the choice is fixed whatever the coin says; with both, the coin
// splits the runs about evenly.
TEST_F(ZPresetRandomizer, ConfigurationDirectoriesAreChosenByTheCoin) {
  struct Case {
    const char* what;
    std::string body;
    int singles;  // of 1000 runs; -1: about half
  };
  const std::string single = Directory("Randomizer", " Merge=\"0\"", Presets("single", 2));
  const std::string multi = Directory("Randomizer Multi", " Merge=\"0\"", Presets("multi", 2));
  const Case cases[] = {{"single only", single, 1000}, {"multi only", multi, 0}, {"both", single + multi, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet(c.body + Presets("plain", 3));
    manager.SetType(&owner, ZString(), nullptr, ZString());
    manager.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    // The fixed seed makes the split repeatable. For 1000 fair coins the standard deviation is
    // about 16, so the margin of 60 is nearly four of them.
    ZRandomState::Set(99);
    int singles = 0;
    for (int run = 0; run < 1000; ++run) {
      manager.GenerateRandomSettings();
      const std::string prefix = LastPrefix();
      ASSERT_TRUE(prefix == "single" || prefix == "multi") << prefix;
      singles += prefix == "single";
    }
    if (c.singles >= 0) {
      EXPECT_EQ(singles, c.singles);
    } else {
      EXPECT_NEAR(singles, 500, 60);
    }
  }
}

TEST_F(ZPresetRandomizer, SubDirectoryWeights) {
  struct Case {
    const char* what;
    const char* first;
    const char* second;
    const char* chosen;
    int64_t steps;  // coin, the weight draw when the total is positive, the base
  };
  // A positive total costs a weight draw, and the directory holding all of it wins. A total of 0
  // takes the first directory without that draw. Negative weights choose no subdirectory, so no
  // prefix is expected and the coin and the base draw remain.
  const Case cases[] = {{"0 and 100", "0", "100", "second", 3},
                        {"all 0", "0", "0", "first", 2},
                        {"negative: the configuration stays", "-1", "-1", "", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet(Directory("Randomizer", " Merge=\"0\"",
                       Directory("A", std::string(" Merge=\"0\" Probability=\"") + c.first + "\"", Presets("first", 2)) +
                           Directory("B", std::string(" Merge=\"0\" Probability=\"") + c.second + "\"",
                                     Presets("second", 2))));
    manager.SetType(&owner, ZString(), nullptr, ZString());
    manager.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    for (int run = 0; run < 20; ++run) {
      EXPECT_EQ(StepsOfOnePass(), c.steps);
      if (*c.chosen) {
        EXPECT_EQ(LastPrefix(), c.chosen);
      }
    }
  }
}

TEST_F(ZPresetRandomizer, BaseDrawIsWeightedOnlyWhenTheFirstPresetCarriesTheKey) {
  // Uniform: the first preset has no weight, the heavy one is ignored.
  WriteSet(Directory("Randomizer Multi", " Merge=\"0\"",
                     Presets("u", 3) + CompactPreset("heavy", " Probability=\"1000000\"") + Presets("v", 1)));
  for (uint64_t seed : {1ull, 2ull, 3ull, 40ull, 500ull}) {
    ZRandomState::Set(seed);
    // "Randomizer Multi" alone draws no coin, so the first step picks the base. From seed 1 it
    // gives 384748, modulo 5 that is 3, "heavy"; from seed 2 it gives 769497, which is 2, "u2".
    const uint32_t r = static_cast<uint32_t>(Next(seed) >> 16);
    manager.GenerateRandomSettings();
    const char* names[] = {"u0", "u1", "u2", "heavy", "v0"};
    EXPECT_EQ(owner.LastName(), names[r % 5]);
  }

  struct Case {
    const char* weights[3];
    const char* drawn;
  };
  // Here the first preset carries a weight, so the weights count: the preset holding all the
  // weight is drawn in each run. With negative weights throughout, the last preset is taken.
  const Case cases[] = {{{"0", "0", "100"}, "w2"}, {{"100", "0", "0"}, "w0"}, {{"-5", "-5", "-5"}, "w2"}};
  for (const Case& c : cases) {
    std::string pool;
    for (int i = 0; i < 3; ++i)
      pool += CompactPreset("w" + std::to_string(i), std::string(" Probability=\"") + c.weights[i] + "\"");
    WriteSet(Directory("Randomizer Multi", " Merge=\"0\"", pool));
    manager.SetType(&owner, ZString(), nullptr, ZString());
    manager.SetType(&owner, ZString("ZADSR"), nullptr, ZString());
    for (int run = 0; run < 10; ++run) {
      manager.GenerateRandomSettings();
      EXPECT_EQ(owner.LastName(), c.drawn);
    }
  }
}

// The directory's shared attribute joins the preset's own in the result, which also gets an
// "ActivePreset" item with Edit set to 1. The old name and path are set beforehand to show that
// the randomizer clears them.
TEST_F(ZPresetRandomizer, MergeZeroAppliesOnePresetWithTheMarks) {
  WriteSet(Directory("Randomizer", " Merge=\"0\" SharedAttribute0=\"shared\"", Presets("p", 4, " Level=\"7\"")));
  manager.CurrentPreset().Name = ZString("old");
  manager.CurrentPreset().Path = ZString("old");
  manager.GenerateRandomSettings();
  ASSERT_EQ(owner.loads.size(), 1u);
  const ZDataNode& result = *owner.loads.back();
  EXPECT_EQ(LastPrefix(), "p");
  EXPECT_EQ(Attr(result, "Level"), "7");
  EXPECT_EQ(Attr(result, "SharedAttribute0"), "shared");
  ASSERT_TRUE(result.HasSubItem(ZString("ActivePreset")));
  EXPECT_EQ(Attr(*result.GetSubItem(), "Edit"), "1");
  EXPECT_EQ(owner.flags.back(), ZDataNode::kPresetFlag | ZDataNode::kModeFlag);
  EXPECT_TRUE(manager.CurrentPreset().Name.IsEmpty());
  EXPECT_TRUE(manager.CurrentPreset().Path.IsEmpty());
}

TEST_F(ZPresetRandomizer, EventsPostProcessingAndTheOwnersOutcome) {
  struct Case {
    const char* what;
    std::string body;
    bool raise;
    bool accept;
    int loads;
    int afterRandomize;
    int applied;
  };
  // The randomized event comes in each case. A pool of one skips the load but still counts as
  // applied. AllowPostProcessing 0 on the chosen directory suppresses the owner's call after
  // randomizing. An owner that raises is treated like one that accepts, and the exception does not
  // leave the pass. An owner that declines suppresses the applied event alone.
  const Case cases[] = {
      {"a pool of one", Presets("p", 1), false, true, 0, 1, 1},
      {"no post-processing", Directory("Randomizer", "", Directory("A", " AllowPostProcessing=\"0\"", Presets("p", 1))),
       false, true, 0, 0, 1},
      {"an owner that raises", Presets("p", 3), true, true, 1, 1, 1},
      {"an owner that declines", Presets("p", 3), false, false, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSet(c.body);
    ZRecordingOwner recording;
    recording.raise = c.raise;
    recording.accept = c.accept;
    ZPresetManager fresh;
    fresh.SetType(&recording, ZString("ZADSR"), nullptr, ZString());
    fresh.CurrentPreset().Name = ZString("old");
    ZEventCounter randomized;
    ZEventCounter applied;
    fresh.RandomizedEvent.AddListener(&randomized, &ZEventCounter::Count);
    fresh.SettingsChangedEvent.AddListener(&applied, &ZEventCounter::Count);
    fresh.GenerateRandomSettings();
    EXPECT_EQ(static_cast<int>(recording.loads.size()), c.loads);
    EXPECT_EQ(recording.afterRandomize, c.afterRandomize);
    EXPECT_EQ(randomized.count, 1);
    EXPECT_EQ(applied.count, c.applied);
    EXPECT_TRUE(fresh.CurrentPreset().Name.IsEmpty());
  }
}

// Without a configuration directory the pool takes in nested presets too, here one at the root and
// one two directories down. The seed is fixed, so the 64 runs repeat exactly.
TEST_F(ZPresetRandomizer, WithoutConfigurationEveryPresetOfTheSetIsDrawn) {
  WriteSet(std::string("<preset name=\"top\"/>") + Directory("Deep", "", Directory("Er", "", Presets("inner", 1))));
  ZRandomState::Set(5);
  bool sawTop = false, sawInner = false;
  for (int run = 0; run < 64; ++run) {
    manager.GenerateRandomSettings();
    // Both presets are merged into one result: the base's name may be
    // replaced by the other's, so either shows up.
    const ZDataNode& result = *owner.loads.back();
    sawTop = sawTop || Attr(result, "name") == "top";
    sawInner = sawInner || Attr(result, "name") == "inner0";
  }
  EXPECT_TRUE(sawTop);
  EXPECT_TRUE(sawInner);
}

}  // namespace preset_randomizer_test
