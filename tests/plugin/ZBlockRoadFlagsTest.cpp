// The block roads' flag record: each mask names its own flag and no other,
// so a road that asks for a group in one test sees exactly the flags it
// names (a mask on a neighbour's byte would skip a set flag without a sign).
#include <gtest/gtest.h>

#include <cstdint>

#include "plugin/ZBlockRoadFlags.h"

namespace block_road_flags_test {

namespace {

struct FlagCase {
  const char* name;
  bool ZBlockRoadFlags::*flag;
  uint64_t mask;
};

constexpr FlagCase kCases[] = {
    {"BypassState", &ZBlockRoadFlags::BypassState, kRoadBypassState},
    {"AGCActive", &ZBlockRoadFlags::AGCActive, kRoadAGCActive},
    {"MaySleepAsChild", &ZBlockRoadFlags::MaySleepAsChild, kRoadMaySleepAsChild},
    {"LimiterActive", &ZBlockRoadFlags::LimiterActive, kRoadLimiterActive},
    {"BypassLinesHeld", &ZBlockRoadFlags::BypassLinesHeld, kRoadBypassLinesHeld},
    {"ModulatorsMade", &ZBlockRoadFlags::ModulatorsMade, kRoadModulatorsMade},
    {"MultiParametersCreated", &ZBlockRoadFlags::MultiParametersCreated, kRoadMultiParametersCreated},
    {"OwnBlockSetUp", &ZBlockRoadFlags::OwnBlockSetUp, kRoadOwnBlockSetUp},
};

TEST(BlockRoadFlags, EachMaskAnswersForItsFlagAlone) {
  uint64_t every = 0;
  for (const FlagCase& c : kCases) every |= c.mask;
  EXPECT_EQ(every, ~uint64_t{0}) << "a flag of the record has no mask, or two masks share a byte";
  EXPECT_FALSE(ZBlockRoadFlags{}.Any(every)) << "a flag starts set";
  for (const FlagCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ZBlockRoadFlags flags;
    flags.*c.flag = true;
    EXPECT_TRUE(flags.Any(c.mask));
    EXPECT_TRUE(flags.Any(every));
    EXPECT_FALSE(flags.Any(every & ~c.mask)) << "another flag's mask sees this one";
  }
}

}  // namespace

}  // namespace block_road_flags_test
