// The rebuilds that modules outside the product's own graph leave to their
// change listeners, inside a modular host driven through a host interface
// with the framework's tick service running: a multiband module's
// crossover type and a two-bank slot's "Bank", each moved on the audio
// thread as a macro moves it, take effect within 100 ms of blocks, and a
// latency they change reaches the host.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "modules/level_panner/ZLevelPanner.h"
#include "modules/saturation/ZDriveStage.h"
#include "modules/saturation/ZDriveStageMB.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/support/ZSignal.h"
#include "tests/support/ZTickingHost.h"

namespace module_rebuilds_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 512;
constexpr double kSecondBankDb = -12.0;

class ZRebuildHost : public ZAudioPluginModular {
 public:
  ZRebuildHost() : ZAudioPluginModular(ZPluginCreationRecord{nullptr, ZString("RebuildHost"), ZString()}) {
    RegisterModuleType(std::make_unique<ZModuleType>(ZLevelPanner::Type()));
    RegisterModuleType(std::make_unique<ZModuleType>(ZDriveStageMB::Type()));
  }
};

// Noise blocks in, the left output kept.
struct ZPlayed {
  std::vector<float> in, out;
};

void Move(ZParameter& p, double normalized) {
  if (p.SetNormalized(normalized)) p.SetProcessingNormalized(normalized);
}

// Lane 0 runs a level module whose second bank is 12 dB quieter, then the
// multiband saturator with every band's saturation off, so the output is
// the input through the level and the crossover's bands.
class ModuleRebuildsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZUserInterfaceGuard ui;
    auto made = std::make_unique<ZRebuildHost>();
    made->Initialize();
    ZModuleSlot& level = *made->SetProcessor({0, 0}, made->ModuleTypeAt(0), false);
    ZModuleSlot& multiband = *made->SetProcessor({0, 1}, made->ModuleTypeAt(1), false);
    levelSlot = &level;
    mb = &dynamic_cast<ZDriveStageMB&>(*multiband.Module);
    for (int32_t k = 0; k < mb->BandProcessorCount(); ++k)
      dynamic_cast<ZDriveStage&>(mb->Band(k)).Mode.SetNormalized(1.0);  // "Disabled"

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
    host.AttachPlugin(made.release(), ZString("VST3"));
    host.InputChannelCount = host.OutputChannelCount = 2;
    host.SetSampleRate(kRate);
    host.SetMaxBlockSize(kBlock);
    host.UpdateSetup(false);
  }
  void TearDown() override { host.ReleasePlugin(); }

  // Blocks of noise for `seconds`, at a playing host's pace unless not
  // paced; first runs on this thread (the audio thread) before the first
  // block, until (if given) ends the blocks early.
  ZPlayed Play(double seconds, const std::function<void()>& first = {}, bool paced = true,
               const std::function<bool()>& until = {}) {
    const int32_t blocks = static_cast<int32_t>(seconds * kRate / kBlock + 0.5);
    std::vector<float> left(kBlock), right(kBlock);
    ZPlayed played;
    const auto start = std::chrono::steady_clock::now();
    for (int32_t b = 0; b < blocks && !(until && until()); ++b) {
      if (paced)
        std::this_thread::sleep_until(start + std::chrono::microseconds(static_cast<int64_t>(b * kBlock * 1e6 / kRate)));
      left = testsupport::Noise(kBlock, static_cast<uint32_t>(b + 1), 0.25);
      right = left;
      played.in.insert(played.in.end(), left.begin(), left.end());
      float* channels[2] = {left.data(), right.data()};
      if (b == 0 && first) first();
      modular->ProcessHostBlock(channels, channels, kBlock, nullptr);
      played.out.insert(played.out.end(), left.begin(), left.end());
    }
    return played;
  }

  // The delay at which the input lies in the output, and its level there.
  struct ZHeard {
    int64_t delay;
    double levelDb;
  };
  ZHeard Hear() {
    const ZPlayed played = Play(0.25, {}, false);
    const auto n = static_cast<int64_t>(played.in.size());
    const int64_t lag = testsupport::MeasureDelay(played.in.data(), played.out.data(), n, 4096);
    // The level over the second half, once the change's ramps are done.
    const int64_t half = n / 2;
    const double level = testsupport::AmplitudeToDb(testsupport::Rms(played.out.data() + half, n - half) /
                                                    testsupport::Rms(played.in.data() + half, n - half));
    return {lag, level};
  }

  testsupport::ZTickServiceRunning service;
  testsupport::ZLatencyRecordingHost host;
  ZAudioPluginModular* modular = nullptr;
  ZModuleSlot* levelSlot = nullptr;
  ZDriveStageMB* mb = nullptr;
};

// Each change, moved on the audio thread while the user-interface lock is
// held (no tick), leaves the audio as it was; within 100 ms of blocks once
// the tick runs the audio follows it, and within 0.5 s the host is told the
// latency at which the input's copy lies in the output.
TEST_F(ModuleRebuildsTest, EveryListenerDrivenRebuildTakesEffectWithinATick) {
  const auto type = [&](int32_t t) { return [&, t] { Move(mb->CrossoverType, mb->CrossoverType.Value().PositionOf(t)); }; };
  Play(0.1);
  ZHeard was = Hear();
  ASSERT_EQ(mb->CurrentCrossoverType, kCrossoverAnalog);
  ASSERT_EQ(modular->GetLatency(), 0);
  ASSERT_NEAR(was.levelDb, 0.0, 0.1);

  const struct Case {
    const char* change;
    std::function<void()> apply;
    int32_t crossoverType;  // in use afterwards
    bool delayed;           // by the crossover's latency
    double levelDb;
  } kCases[] = {
      {"crossover to Linear-phase", type(kCrossoverLinearPhase), kCrossoverLinearPhase, true, 0.0},
      {"level slot to its second bank", [&] { Move(levelSlot->Bank, 1.0); }, kCrossoverLinearPhase, true, kSecondBankDb},
      {"crossover back to Analog", type(kCrossoverAnalog), kCrossoverAnalog, false, kSecondBankDb},
      {"level slot back to its first bank", [&] { Move(levelSlot->Bank, 0.0); }, kCrossoverAnalog, false, 0.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.change);
    {
      ZUserInterfaceGuard ui;
      Play(0.02, c.apply, false);
      const ZHeard before = Hear();
      EXPECT_NEAR(static_cast<double>(before.delay), static_cast<double>(was.delay), 1.0);
      EXPECT_NEAR(before.levelDb, was.levelDb, 0.1);
    }
    Play(0.1);
    EXPECT_EQ(mb->CurrentCrossoverType, c.crossoverType);
    const int32_t latency = c.delayed ? mb->GetLatency() : 0;
    EXPECT_EQ(c.delayed, latency > 0);
    EXPECT_EQ(modular->GetLatency(), latency);
    // Within 0.5 s the host hears of it.
    Play(0.4, {}, true, [&] { return host.told.load() == latency; });
    EXPECT_EQ(host.told.load(), latency);
    was = Hear();
    EXPECT_NEAR(static_cast<double>(was.delay), latency, 1.0);
    EXPECT_NEAR(was.levelDb, c.levelDb, 0.1);
  }
}

}  // namespace

}  // namespace module_rebuilds_test
