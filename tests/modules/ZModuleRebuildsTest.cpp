// The rebuilds that modules leave to their change listeners where the
// product's graph has none of them, inside a modular host driven through a
// host interface with the framework's tick service running: a multiband
// module's crossover type, a two-bank slot's "Bank" and the compander
// curve of a saturation module (a band of the multiband saturator), each
// moved on the audio thread as a macro moves it, take effect within 100 ms
// of blocks, and a latency they change reaches the host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "modules/level_panner/ZLevelPanner.h"
#include "modules/saturation/ZDriveStage.h"
#include "modules/saturation/ZDriveStageMB.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZFrameworkTick.h"
#include "tests/modules/ZModuleTestSupport.h"
#include "tests/support/ZPacedNoise.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZTickingHost.h"

namespace module_rebuilds_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
using testsupport::ZPlayed;
constexpr double kSecondBankDb = -12.0;
constexpr double kDriveDb = 12.0;

class ZRebuildHost : public ZAudioPluginModular {
 public:
  ZRebuildHost() : ZAudioPluginModular(ZPluginCreationRecord{nullptr, ZString("RebuildHost"), ZString()}) {
    RegisterModuleType(std::make_unique<ZModuleType>(ZLevelPanner::Type()));
    RegisterModuleType(std::make_unique<ZModuleType>(ZDriveStageMB::Type()));
  }
};

void Move(ZParameter& p, double normalized) {
  if (p.SetNormalized(normalized)) p.SetProcessingNormalized(normalized);
}

// Lane 0 runs the multiband saturator, every band's saturation off but the
// top band's, whose compander is on, then a level module whose second bank
// is 12 dB quieter: the output is the input through the crossover's bands,
// the top band saturated inside its compander, and the level.
class ModuleRebuildsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZUserInterfaceGuard ui;
    auto made = std::make_unique<ZRebuildHost>();
    made->Initialize();
    ZModuleSlot& multiband = *made->SetProcessor({0, 0}, made->ModuleTypeAt(1), false);
    ZModuleSlot& level = *made->SetProcessor({0, 1}, made->ModuleTypeAt(0), false);
    levelSlot = &level;
    mb = &dynamic_cast<ZDriveStageMB&>(*multiband.Module);
    const int32_t top = mb->BandCount - 1;
    for (int32_t k = 0; k < mb->BandProcessorCount(); ++k)
      if (k != top) dynamic_cast<ZDriveStage&>(mb->Band(k)).Mode.SetNormalized(1.0);  // "Disabled"
    band = &dynamic_cast<ZDriveStage&>(mb->Band(top));
    band->EnableCompander.SetNormalized(1.0);
    // Driven hard: the loud input clips in the shaper unless compressed.
    moduletest::Jump(band->GainIn, kDriveDb);

    level.BankCount = 2;
    level.CurrentBank = 0;
    level.UpdateBanks(false);
    auto& panner = dynamic_cast<ZLevelPanner&>(*level.Module);
    for (int32_t b : {1, 0}) {
      panner.Gain.Part().SetValue(b == 1 ? kSecondBankDb : 0.0);
      panner.Gain.CommitValue();
      level.Module->StoreLocked(ZStoreContext{ZStoreContext::kSaving, level.BankNodes[static_cast<size_t>(b)].get()});
    }
    modular = made.get();
    host.AttachStereo(made.release(), kRate, kBlock);
  }
  void TearDown() override { host.ReleasePlugin(); }

  // Noise of `amplitude` for `seconds` on this thread (the audio thread),
  // at a playing host's pace unless not paced; first runs before the
  // first block, until (if given) ends the blocks early.
  ZPlayed Play(double seconds, const std::function<void()>& first = {}, bool paced = true,
               const std::function<bool()>& until = {}, double amplitude = 0.25) {
    return testsupport::PlayNoise([&](float** channels, int32_t samples) { modular->ProcessHostBlock(channels, channels, samples, nullptr); },
                                  seconds, {kRate, kBlock, amplitude, paced, first, until});
  }

  // What the audio shows of the rebuilds, from 0.25 s of loud noise: the
  // delay at which the input's copy lies in the output, and the output's
  // level relative to the input over the last 0.1 s (once a change's ramps,
  // the crossover's latency and the compander's attack have passed).
  struct ZHeard {
    int64_t delay;
    double loudDb;
  };
  ZHeard Hear() {
    const ZPlayed loud = Play(0.25, {}, false, {}, 0.9);
    const auto n = static_cast<int64_t>(loud.in.size());
    // The copy found in the first 0.15 s: the search costs its length times
    // the lags.
    const int64_t lag = testsupport::MeasureDelay(loud.in.data(), loud.out.data(), n * 3 / 5, 4096);
    const auto last = static_cast<int64_t>(0.1 * kRate);
    const double level = testsupport::AmplitudeToDb(testsupport::Rms(loud.out.data() + n - last, last) /
                                                    testsupport::Rms(loud.in.data() + n - last, last));
    return {lag, level};
  }

  testsupport::ZTickServiceRunning service;
  testsupport::ZLatencyRecordingHost host;
  ZAudioPluginModular* modular = nullptr;
  ZModuleSlot* levelSlot = nullptr;
  ZDriveStageMB* mb = nullptr;
  ZDriveStage* band = nullptr;
};

// Each change, moved on the audio thread while the user-interface lock is
// held (no tick), leaves the audio as it was; within 100 ms of blocks once
// the tick runs the audio follows it (a compander curve's level as a set-up
// with the new values makes it), and within 0.5 s the host is told the
// latency at which the input's copy lies in the output.
TEST_F(ModuleRebuildsTest, EveryListenerDrivenRebuildTakesEffectWithinATick) {
  const auto type = [&](int32_t t) { return [&, t] { Move(mb->CrossoverType, mb->CrossoverType.Value().PositionOf(t)); }; };
  Play(0.1);
  ASSERT_EQ(band, &mb->Band(mb->BandCount - 1));
  ASSERT_TRUE(band->CompanderActive());
  ASSERT_EQ(mb->CurrentCrossoverType, kCrossoverAnalog);
  ASSERT_EQ(modular->GetLatency(), 0);
  ZHeard was = Hear();

  constexpr double kUnchecked = std::numeric_limits<double>::quiet_NaN();
  const struct Case {
    const char* change;
    std::function<void()> apply;
    int32_t crossoverType;  // in use afterwards
    bool delayed;           // by the crossover's latency
    double loudChangeDb;    // the loud input's level moves by this much
    double curveChangeDb;   // or by at least this much either way, to the
                            // level a set-up with the new values gives
  } kCases[] = {
      {"crossover to Linear-phase", type(kCrossoverLinearPhase), kCrossoverLinearPhase, true, kUnchecked, 0.0},
      {"level slot to its second bank", [&] { Move(levelSlot->Bank, 1.0); }, kCrossoverLinearPhase, true,
       kSecondBankDb, 0.0},
      {"crossover back to Analog", type(kCrossoverAnalog), kCrossoverAnalog, false, kUnchecked, 0.0},
      {"level slot back to its first bank", [&] { Move(levelSlot->Bank, 0.0); }, kCrossoverAnalog, false,
       -kSecondBankDb, 0.0},
      // The compander's curve, from an infinite ratio at -20 dB: no
      // compression (the shaper takes the loud input whole), then back,
      // then a threshold at full scale.
      {"compander ratio to 1:1", [&] { Move(band->CompanderRatio, 0.0); }, kCrossoverAnalog, false, kUnchecked, 1.0},
      {"compander ratio back to infinite", [&] { Move(band->CompanderRatio, 1.0); }, kCrossoverAnalog, false,
       kUnchecked, 1.0},
      {"compander threshold to 0 dB", [&] { Move(band->CompanderThreshold, 1.0); }, kCrossoverAnalog, false,
       kUnchecked, 1.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.change);
    {
      ZUserInterfaceGuard ui;
      Play(0.02, c.apply, false);
      const ZHeard before = Hear();
      EXPECT_NEAR(static_cast<double>(before.delay), static_cast<double>(was.delay), 1.0);
      EXPECT_NEAR(before.loudDb, was.loudDb, 0.05);
    }
    // 100 ms of blocks hold four ticks of the service; on a loaded machine
    // its thread may run late, so the blocks go on until four have run.
    const int64_t ticks = ZFrameworkTick::Instance().Count();
    Play(0.1);
    Play(2.0, {}, true, [&] { return ZFrameworkTick::Instance().Count() >= ticks + 4; });
    EXPECT_EQ(mb->CurrentCrossoverType, c.crossoverType);
    const int32_t latency = c.delayed ? mb->GetLatency() : 0;
    EXPECT_EQ(c.delayed, latency > 0);
    EXPECT_EQ(modular->GetLatency(), latency);
    // Within 0.5 s the host hears of it.
    Play(0.4, {}, true, [&] { return host.told.load() == latency; });
    EXPECT_EQ(host.told.load(), latency);
    const ZHeard after = Hear();
    EXPECT_NEAR(static_cast<double>(after.delay), latency, 1.0);
    if (!std::isnan(c.loudChangeDb)) {
      EXPECT_NEAR(after.loudDb - was.loudDb, c.loudChangeDb, 0.1);
    }
    if (c.curveChangeDb > 0.0) {
      EXPECT_GE(std::fabs(after.loudDb - was.loudDb), c.curveChangeDb);
      {
        ZUserInterfaceGuard ui;
        host.UpdateSetup(false);
      }
      EXPECT_NEAR(Hear().loudDb, after.loudDb, 0.05);
    }
    was = after;
  }
}

}  // namespace

}  // namespace module_rebuilds_test
