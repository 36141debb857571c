// What a container and its modules use of each other: identity, the options
// a parent hands down, the meter feeds and the voice call.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"

namespace module_services_test {

namespace {

// Serves as both parent and child. At the top of the tree it records the meter feeds, both kinds
// in one list; below a parent it leaves them to the base class, which carries them upward. Its
// voice call only leaves traces that a test can check.
class ZReportingPlugin : public ZRoadPlugin {
 public:
  void FeedLevelMeter(ZAudioPlugin* reporter, const float* const* levels, int32_t samples,
                      int32_t channels) override {
    if (ParentPlugin != nullptr) return ZAudioPlugin::FeedLevelMeter(reporter, levels, samples, channels);
    reporters.push_back(reporter);
    lastSamples = samples;
  }
  void FeedGainReductionMeter(ZAudioPlugin* reporter, const float* const* gains, int32_t samples,
                              int32_t channels) override {
    if (ParentPlugin != nullptr) return ZAudioPlugin::FeedGainReductionMeter(reporter, gains, samples, channels);
    reporters.push_back(reporter);
    lastSamples = samples;
  }
  int32_t ProcessVoice(const ZProcessingContext*, ZVoiceState* state, float**, float** outputs, int32_t samples,
                       bool) override {
    voiceState = state;
    // The block length in the first left sample proves that the voice ran and with which count: 64
    // samples give 64.0f.
    outputs[0][0] = static_cast<float>(samples);
    return kVoiceProcessed;
  }
  std::vector<ZAudioPlugin*> reporters;
  int32_t lastSamples = 0;
  ZVoiceState* voiceState = nullptr;
};

TEST(ZModuleServices, IdentityAndTheContainersClassId) {
  ZRoadPlugin parent, child;
  parent.SetIdentity(ZString("ZDriveStageMB"), ZString("Distortion"));
  EXPECT_EQ(parent.ClassId, ZString("ZDriveStageMB"));
  EXPECT_EQ(parent.LongId, ZString("ZDriveStageMB"));
  EXPECT_EQ(parent.Category, ZString("Distortion"));
  EXPECT_EQ(parent.SettingsTag(), ZString("ZDriveStageMBsettings"));
  // Not attached yet, so there is no container whose class id could match.
  EXPECT_FALSE(child.IsInsideProduct(ZString("ZDriveStageMB")));
  parent.AttachChild(child, false);
  EXPECT_TRUE(child.IsInsideProduct(ZString("ZDriveStageMB")));
  // Case counts; accents are folded.
  EXPECT_FALSE(child.IsInsideProduct(ZString("zdrivestagemb")));
  EXPECT_TRUE(child.IsInsideProduct(ZString(u"ZDrivéStageMB")));
}

TEST(ZModuleServices, AttachingHandsTheProductOptionsDown) {
  // The pair of other and plain is the control: its parent sets no option, so attaching alone must
  // not switch any on.
  ZRoadPlugin parent, child, other, plain;
  parent.VoiceInstance = true;
  parent.ProductGraph = true;
  parent.WideGainRange = true;
  parent.InheritedOption10 = true;
  parent.ModuleMeterOption = true;
  parent.LaneCount = 6;
  // The options are set before attaching, and the child is checked right after it with no further
  // call.
  parent.AttachChild(child, false);
  EXPECT_TRUE(child.VoiceInstance && child.ProductGraph && child.WideGainRange && child.InheritedOption10 &&
              child.ModuleMeterOption);
  // The group limit comes from the parent's LaneCount, 6 here and 0 for the parent that sets none.
  EXPECT_EQ(child.MaxGroupCount(), 6);
  other.AttachChild(plain, false);
  EXPECT_FALSE(plain.VoiceInstance || plain.ProductGraph || plain.WideGainRange);
  EXPECT_EQ(other.MaxGroupCount(), 0);
}

TEST(ZModuleServices, MeterFeedsReachTheParentUnlessItsMeterLockIsBusy) {
  ZReportingPlugin parent, child;
  parent.AttachChild(child, false);
  const float values[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  const float* channels[1] = {values};
  child.FeedLevelMeter(&child, channels, 4, 1);
  child.FeedGainReductionMeter(&child, channels, 4, 1);
  // The parent sees the child's own pointer as reporter, so the feed travels up without replacing
  // it.
  EXPECT_EQ(parent.reporters, (std::vector<ZAudioPlugin*>{&child, &child}));
  EXPECT_EQ(parent.lastSamples, 4);

  // The level feed only tries the meter lock: busy elsewhere, the block
  // is dropped.
  std::atomic<bool> held{false}, release{false};
  // The lock is taken through the child, whose feed is called below, and on another thread, which
  // also gives it back.
  std::thread holder([&] {
    if (!child.TryLockMeters()) return;
    held = true;
    while (!release) std::this_thread::yield();
    child.UnlockMeters();
  });
  while (!held) std::this_thread::yield();
  child.FeedLevelMeter(&child, channels, 4, 1);
  release = true;
  // Joining first makes sure the lock is free again before the next feed, which has to get
  // through.
  holder.join();
  // Still two entries: the block was dropped, not queued for later. The next feed adds just its
  // own, making three.
  EXPECT_EQ(parent.reporters.size(), 2u);
  child.FeedLevelMeter(&child, channels, 4, 1);
  EXPECT_EQ(parent.reporters.size(), 3u);
}

TEST(ZModuleServices, TheVoiceCallRunsUnderTheModulesLocksAndGivesSilenceWhenBusy) {
  ZReportingPlugin module;
  module.Prepare(48000.0, 2);
  // Starting at 1 lets the silence expected below be told from buffers that nobody touched.
  std::vector<float> left(64, 1.0f), right(64, 1.0f);
  float* outputs[2] = {left.data(), right.data()};
  ZVoiceState state;
  EXPECT_EQ(module.ProcessLocked(nullptr, &state, nullptr, outputs, 64, false), ZAudioPlugin::kVoiceProcessed);
  EXPECT_EQ(module.voiceState, &state);
  EXPECT_EQ(left[0], 64.0f);

  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    ZLockRefGuard busy(module.ProcessingLock());
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  // Cleared so that the null check below shows the busy call never reached ProcessVoice.
  module.voiceState = nullptr;
  // A busy lock still reports the voice as processed; the difference lies in the buffers, where
  // left[0] goes from 64 to 0 and right[63] from 1 to 0.
  EXPECT_EQ(module.ProcessLocked(nullptr, &state, nullptr, outputs, 64, false), ZAudioPlugin::kVoiceProcessed);
  release = true;
  holder.join();
  EXPECT_EQ(module.voiceState, nullptr);
  EXPECT_EQ(left[0], 0.0f);
  EXPECT_EQ(right[63], 0.0f);
  // The base plug-in supports no voices.
  ZRoadPlugin plain;
  EXPECT_EQ(plain.ProcessVoice(nullptr, &state, nullptr, outputs, 64, false), ZAudioPlugin::kVoiceUnsupported);
  // Starting a voice succeeds on the base class even though processing one is reported as
  // unsupported.
  EXPECT_TRUE(plain.StartVoice(ZMIDINote{}, &state));
}

}  // namespace

}  // namespace module_services_test
