// What the finished effect's modules hold follows its settings. Set up at
// 4x (192 kHz), the delay taps have room for the longest delay that D
// Mode's banks give them (the next power of two of it, not the 10 s their
// parameters reach), so D Mode switched to Deep inside a block delays by
// it in that block; the automatic gain's windows have room for its Speed,
// the limiter's look-ahead lines for its look-ahead and the transient
// detector's windows for its Resolution. A set-up back at 1x gives the
// larger rooms back. A link edit that lets a block set a tap's delay
// further than the set-up made room for grows the tap on the editing
// thread, so what the blocks after it play does not depend on the clock.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/ZArray.h"
#include "core/ZLock.h"
#include "modules/auto_level/ZAutoLevel.h"
#include "modules/limiter/ZDynamicsPlugin.h"
#include "modules/transient/ZAttackShaper.h"
#include "modules/trim_tool/ZTrimTool.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "settings/ZSettingsNode.h"
#include "system/ZTickService.h"
#include "tests/product/ZProductFixture.h"
#include "tests/support/ZSignal.h"

namespace product_storage_test {

namespace {

constexpr int32_t kWidth = 0;
constexpr int32_t kDepth = 1;
constexpr int32_t kDMode = 4;

class ProductStorageTest : public ProductFixture {
 protected:
  template <typename Module>
  static Module& Find(ZAudioPluginModular& host, const char* name) {
    auto* module = dynamic_cast<Module*>(host.FindProcessor(ZString(name)).Module.get());
    EXPECT_NE(module, nullptr) << name;
    return *module;
  }
  static void SetUpAt(CustomPlugin& product, int32_t factor) {
    product.HostSampleRate = 48000.0;
    product.HostChannelCount = 2;
    product.SetOversampling(factor);
    product.Setup();
  }
  void SetUpAt(int32_t factor) { SetUpAt(*plugin, factor); }
  void Block() {
    std::vector<float> left(512, 0.25f), right(512, -0.25f);
    float* channels[2] = {left.data(), right.data()};
    plugin->ProcessHostBlock(channels, channels, 512, nullptr);
  }
  static ZMultiParameter& MacroOf(CustomPlugin& product, int32_t i) {
    return static_cast<ZMultiParameter&>(*product.MultiParameterList[static_cast<size_t>(i)]);
  }
  static ZTrimTool& Tap(CustomPlugin& product) {
    return Find<ZTrimTool>(Find<ZAudioPluginModular>(product, "Depth"), "Tap 1 A");
  }
  // A value and processing value set as a host's edit sets them.
  static void Edit(ZParameterBase& parameter, double normalized) {
    parameter.SetNormalized(normalized);
    parameter.SetProcessingNormalized(normalized);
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

// Two edits that let a macro control set Tap 1 A's delay to 100 ms (4800
// samples at 1x, where the set-up gave its lines 2048 for D Mode's Deep of
// 40 ms): D Mode's link to it loaded from a link preset (the macro
// control's preset bar) with Deep at 100 ms, and a link of Depth to it
// whose MaxValue goes from 30 ms to 100 ms. Made on a host's thread after
// the set-up and a block, with the user-interface lock held throughout (no
// tick runs), then the macro control moved to its end as a host's value
// inside a block: the instance plays, sample for sample and bit for bit,
// what an instance that had the edit before its set-up plays, the tap at
// the new delay and with the room that instance's set-up gave it.
TEST_F(ProductStorageTest, ALinkEditThatReachesFurtherGrowsTheTapBeforeItReturns) {
  ZUserInterfaceGuard ui;
  ZTrimTool& scratchTap = Tap(*plugin);
  const double ms30 = scratchTap.DelayMilliseconds.Part().ToNormalized(0.03);
  const double ms100 = scratchTap.DelayMilliseconds.Part().ToNormalized(0.1);
  constexpr int32_t kFar = 4800;

  // The two presets, from the fixture's instance (never set up).
  ZDataNode deepPreset(ZString("preset"));
  ZParameterLink& dModeLink = MacroOf(*plugin, kDMode).Link(0);
  ASSERT_EQ(dModeLink.Target(), &scratchTap.DelayMilliseconds);
  dModeLink.Banks->Values[2] = ms100;
  MacroOf(*plugin, kDMode).SaveLinkPreset(deepPreset);
  ZDataNode depthPreset(ZString("preset"));
  MacroOf(*plugin, kDepth).SaveLinkPreset(depthPreset);
  ZDataNode& added = *depthPreset.AppendSubItem(ZString("Parameter"));
  added.SetAttribute(ZHashedName("ParameterName"), ZVariant(ZString("Depth - Tap 1 A - Delay - Milliseconds")));
  added.SetAttribute(ZHashedName("Value"), ZVariant(scratchTap.DelayMilliseconds.GetNormalized()));
  added.SetAttribute(ZHashedName("MaxValue"), ZVariant(ms30));
  added.SetAttribute(ZHashedName("FullRange"), ZVariant(static_cast<int32_t>(4)));

  const auto loadPreset = [](CustomPlugin& product, int32_t macro, ZDataNode& preset) {
    ASSERT_TRUE(static_cast<ZPresetOwner&>(MacroOf(product, macro)).LoadPreset(preset, nullptr));
  };
  struct Case {
    const char* name;
    int32_t macro;  // moved to its end inside a block
    std::function<void(CustomPlugin&)> before;  // both instances, before their set-up
    std::function<void(CustomPlugin&)> widen;   // the one instance before, the other after its set-up
  };
  // Width at 0 in both cases: the B taps and the width stages rest, so
  // that Tap 1 A is heard as it plays.
  const Case cases[] = {
      {"D Mode's Deep bank farther, by a link preset", kDMode,
       [](CustomPlugin& product) {
         Edit(MacroOf(product, kWidth).Value, 0.0);
         Edit(MacroOf(product, kDepth).Value, 1.0);
       },
       [&](CustomPlugin& product) { loadPreset(product, kDMode, deepPreset); }},
      // Depth half way before its links take the new one in (a preset
      // load applies nothing): the tap's delay stays at its own until
      // Depth moves.
      {"Depth's link MaxValue wider", kDepth,
       [&](CustomPlugin& product) {
         Edit(MacroOf(product, kWidth).Value, 0.0);
         Edit(MacroOf(product, kDepth).Value, 0.5);
         loadPreset(product, kDepth, depthPreset);
       },
       [&](CustomPlugin& product) {
         ZMultiParameter& depth = MacroOf(product, kDepth);
         Edit(depth.Link(depth.LinkCount() - 1).MaxValue, ms100);
       }},
  };

  constexpr int32_t kBlocks = 16;
  const std::vector<float> left = testsupport::Noise(512 * kBlocks, 11, 0.5);
  const std::vector<float> right = testsupport::Noise(512 * kBlocks, 12, 0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CustomPlugin> early = MakeProduct();
    std::unique_ptr<CustomPlugin> late = MakeProduct();
    c.before(*early);
    c.before(*late);
    c.widen(*early);
    SetUpAt(*early, 1);
    SetUpAt(*late, 1);
    ASSERT_LT(Tap(*late).DelayRoom(), kFar);
    std::vector<float> played[2];
    for (int32_t b = 0; b < kBlocks; ++b) {
      // On a host's user-interface thread: this one is the instances'
      // audio thread from their first block on.
      if (b == 1) std::thread([&] { c.widen(*late); }).join();
      for (CustomPlugin* product : {early.get(), late.get()}) {
        if (b == 2) {
          // As a host's value reaches the macro control inside a block.
          ZLockRefGuard block(product->ProcessingLock());
          Edit(MacroOf(*product, c.macro).Value, 1.0);
        }
        std::vector<float> l(left.begin() + 512 * b, left.begin() + 512 * (b + 1));
        std::vector<float> r(right.begin() + 512 * b, right.begin() + 512 * (b + 1));
        float* channels[2] = {l.data(), r.data()};
        product->ProcessHostBlock(channels, channels, 512, nullptr);
        std::vector<float>& out = played[product == late.get() ? 1 : 0];
        out.insert(out.end(), l.begin(), l.end());
        out.insert(out.end(), r.begin(), r.end());
      }
    }
    ZTrimTool& tap = Tap(*late);
    EXPECT_EQ(tap.RequestedDelay(), kFar);
    EXPECT_EQ(tap.DelayLine(0).Delay(), kFar);
    EXPECT_EQ(tap.DelayRoom(), Tap(*early).DelayRoom());
    ASSERT_EQ(played[0].size(), played[1].size());
    EXPECT_EQ(std::memcmp(played[0].data(), played[1].data(), played[0].size() * sizeof(float)), 0);
  }
}

}  // namespace

}  // namespace product_storage_test
