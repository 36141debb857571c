// What the finished effect's modules hold follows its settings. Set up at
// 4x (192 kHz), the delay taps have room for the longest delay that D
// Mode's banks give them (the next power of two of it, not the 10 s their
// parameters reach), so D Mode switched to Deep inside a block delays by
// it in that block; the automatic gain's windows have room for its Speed,
// the limiter's look-ahead lines for its look-ahead and the transient
// detector's windows for its Resolution. A set-up back at 1x gives the
// larger rooms back.
#include <gtest/gtest.h>

#include <vector>

#include "core/ZArray.h"
#include "core/ZLock.h"
#include "modules/auto_level/ZAutoLevel.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "modules/transient/ZAttackShaper.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "tests/product/ZProductFixture.h"

namespace product_storage_test {

namespace {

constexpr int32_t kDMode = 4;

class ProductStorageTest : public ProductFixture {
 protected:
  template <typename Module>
  Module& Find(ZAudioPluginModular& host, const char* name) {
    auto* module = dynamic_cast<Module*>(host.FindProcessor(ZString(name)).Module.get());
    EXPECT_NE(module, nullptr) << name;
    return *module;
  }
  void SetUpAt(int32_t factor) {
    plugin->HostSampleRate = 48000.0;
    plugin->HostChannelCount = 2;
    plugin->SetOversampling(factor);
    plugin->Setup();
  }
  void Block() {
    std::vector<float> left(512, 0.25f), right(512, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    plugin->ProcessHostBlock(channels, channels, 512, nullptr);
  }
};

TEST_F(ProductStorageTest, ModulesHoldWhatTheirSettingsReach) {
  SetUpAt(4);
  auto& depth = Find<ZAudioPluginModular>(*plugin, "Depth");
  const char* const taps[] = {"Tap 1 A", "Tap 1 B", "Tap 2 A", "Tap 2 B"};
  std::vector<int32_t> rooms;
  for (const char* name : taps) {
    ZTrimTool& tap = Find<ZTrimTool>(depth, name);
    ASSERT_EQ(tap.ProcessingRate(), 192000.0) << name;
    rooms.push_back(tap.DelayRoom());
    EXPECT_LT(rooms.back(), tap.LongestDelay()) << name;
  }
  Block();
  {
    // As a host's D Mode value reaches the macro control inside a block.
    ZLockRefGuard block(plugin->ProcessingLock());
    Macro(kDMode).Value.SetNormalized(1.0);
    Macro(kDMode).Value.SetProcessingNormalized(1.0);
  }
  Block();
  for (size_t t = 0; t < std::size(taps); ++t) {
    ZTrimTool& tap = Find<ZTrimTool>(depth, taps[t]);
    SCOPED_TRACE(taps[t]);
    EXPECT_EQ(tap.DelayRoom(), rooms[t]) << "nothing grown";
    EXPECT_EQ(tap.DelayLine(0).Delay(), tap.RequestedDelay());
    EXPECT_EQ(rooms[t], zarray::TargetCapacity(tap.RequestedDelay(), 0)) << "Deep's delay is the longest";
  }

  ZAutoLevel& level = Find<ZAutoLevel>(*plugin, "AutoLevel 1");
  EXPECT_EQ(level.MainWindow.Capacity(), zarray::TargetCapacity(level.WindowRoomNeeded(), 8));
  EXPECT_EQ(level.KeyWindow.Capacity(), level.MainWindow.Capacity());
  ZDynamicsPlugin& limiter = Find<ZDynamicsPlugin>(*plugin, "CeilingStage 1");
  ASSERT_GT(limiter.OwnState.ChannelCount(), 0);
  EXPECT_EQ(limiter.OwnState.pointers[0]->lookAhead.Capacity(),
            zarray::TargetCapacity(std::max(limiter.LookAheadRoomNeeded(), 1), 0));
  ZAttackShaper& shaper = Find<ZAttackShaper>(depth, "AttackShaper 1");
  ASSERT_GT(shaper.Detector.PowerAverages.Count(), 0);
  EXPECT_EQ(shaper.Detector.PowerAverages[0]->Capacity(), shaper.WindowRoomNeeded());
  EXPECT_LT(shaper.Detector.PowerAverages[0]->Capacity(), ZAttackShaper::kLongestResolution * 192000.0);

  SetUpAt(1);
  for (size_t t = 0; t < std::size(taps); ++t)
    EXPECT_LE(Find<ZTrimTool>(depth, taps[t]).DelayRoom(), rooms[t] / 4) << taps[t];
  EXPECT_EQ(level.MainWindow.Capacity(), zarray::TargetCapacity(level.WindowRoomNeeded(), 8));
}

}  // namespace

}  // namespace product_storage_test
