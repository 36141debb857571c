// Sleep on silence and the busy processing lock, through the host block
// entry with real buffers and a real second thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"

namespace audio_plugin_road_sleep_test {

namespace {

// Sleep comes after 88200 silent samples, two seconds at this rate, which makes 172.27 blocks of
// 512, so the countdown runs out inside the 173rd.
constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;

// One block whose every sample is 0 except sample `at` of the left input.
void RunBlock(ZRoadPlugin& plugin, float value = 0.0f, int32_t at = 100) {
  // The buffers start zeroed on every call, so with the default value of 0 the whole input block
  // is silent. They take their channel stride from the plug-in, which each test has prepared
  // beforehand.
  ZRoadBuffers in(plugin, plugin.InputBuses(), kBlock), out(plugin, plugin.OutputBuses(), kBlock);
  if (plugin.InputBuses() > 0) in.At(0, 0, at) = value;
  plugin.ProcessHostBlock(plugin.InputBuses() > 0 ? in.Pointers() : nullptr, out.Pointers(), kBlock, nullptr);
}

// Silent blocks until the plug-in sleeps; the count of them.
int32_t SilentBlocksUntilAsleep(ZRoadPlugin& plugin) {
  int32_t blocks = 0;
  // The bound makes a plug-in that never sleeps return 1000 and fail the comparison instead of
  // hanging the test. The block that falls asleep is counted, and a plug-in already asleep gives
  // 0.
  while (!plugin.Asleep && blocks < 1000) {
    RunBlock(plugin);
    ++blocks;
  }
  return blocks;
}

TEST(ZAudioPluginRoadSleep, FallsAsleepInThe173rdSilentBlockAndThenSkipsItsChain) {
  ZRoadPlugin plugin;
  plugin.Prepare(kRate, 2);
  RunBlock(plugin, 0.5f);
  ASSERT_FALSE(plugin.Asleep);
  // 172 x 512 = 88064, which leaves 136 samples for the next block to use up.
  for (int32_t b = 1; b <= 172; ++b) RunBlock(plugin);
  EXPECT_FALSE(plugin.Asleep) << "88200 - 172 x 512 samples are left";
  RunBlock(plugin);
  EXPECT_TRUE(plugin.Asleep);
  EXPECT_TRUE(plugin.SleepChanged.load());
  const int32_t calls = plugin.processCalls;
  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  // A value that is neither silence nor the input shows that a sleeping block still writes zeros
  // over the host's buffer.
  out.Fill(7.0f);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  EXPECT_EQ(plugin.processCalls, calls);
  EXPECT_EQ(out.Channel(0, 0), std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(out.Channel(0, 1), std::vector<float>(kBlock, 0.0f));
}

TEST(ZAudioPluginRoadSleep, OneSampleAtTheThresholdRestartsTheCountdown) {
  struct Case {
    float value;
    bool restarts;
  };
  // The threshold itself counts as audible, whatever the sign; just below it counts as silence.
  const Case cases[] = {{1e-8f, true}, {-1e-8f, true}, {9e-9f, false}, {-9e-9f, false}};
  for (const Case& c : cases) {
    ZRoadPlugin plugin;
    plugin.Prepare(kRate, 2);
    RunBlock(plugin, 0.5f);
    for (int32_t b = 0; b < 100; ++b) RunBlock(plugin);
    // The last sample of the block, so a scan that stopped short of the end would miss it.
    RunBlock(plugin, c.value, 511);
    // A restart needs the full 173 blocks again. Otherwise the 100 blocks and this one all counted
    // as silent, and 173 - 101 = 72 remain.
    EXPECT_EQ(SilentBlocksUntilAsleep(plugin), c.restarts ? 173 : 72) << c.value;
  }
}

TEST(ZAudioPluginRoadSleep, AnOutputSampleAtTheThresholdKeepsAGeneratorAwake) {
  for (const float value : {1e-8f, 9e-9f}) {
    ZRoadPlugin plugin(0, 1);
    plugin.generated = 0.0f;
    plugin.Prepare(kRate, 2);
    QueueNote(plugin, 0, 60);  // a generator wakes on MIDI only
    RunBlock(plugin);
    ASSERT_FALSE(plugin.Asleep);
    for (int32_t b = 0; b < 100; ++b) RunBlock(plugin);
    plugin.generated = value;
    RunBlock(plugin);
    plugin.generated = 0.0f;
    // The block that played the note put out zeros and so counts as silent too: 1 + 100 + 1 = 102
    // blocks are gone, and 173 - 102 = 71 remain.
    EXPECT_EQ(SilentBlocksUntilAsleep(plugin), value >= 1e-8f ? 173 : 71) << value;
  }
}

TEST(ZAudioPluginRoadSleep, AFreshPluginFedSilenceNeverRunsItsChainUntilTheFirstAudibleSample) {
  ZRoadPlugin plugin;
  plugin.Prepare(kRate, 2);
  ASSERT_TRUE(plugin.Asleep);
  for (int32_t b = 0; b < 10; ++b) RunBlock(plugin);
  EXPECT_EQ(plugin.processCalls, 0);
  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  // Only the right channel carries the sample, so the check has to look beyond the first channel.
  in.At(0, 1, 300) = 1e-8f;
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  EXPECT_EQ(plugin.processCalls, 1);
  EXPECT_FALSE(plugin.Asleep);
  EXPECT_EQ(out.At(0, 1, 300), 1e-8f);
}

TEST(ZAudioPluginRoadSleep, AQueuedMIDIEventWakesTheSleeper) {
  ZRoadPlugin plugin;
  plugin.Prepare(kRate, 2);
  RunBlock(plugin);
  ASSERT_TRUE(plugin.Asleep);
  QueueNote(plugin, 10, 64);
  RunBlock(plugin);
  EXPECT_FALSE(plugin.Asleep);
  // The waking block is split at the note's offset, 10 + 502 samples, and the note arrives at the
  // start of the second part. The silent block before it left no entry because the chain did not
  // run.
  EXPECT_EQ(plugin.subBlocks, (std::vector<int32_t>{10, kBlock - 10}));
  ASSERT_EQ(plugin.notes.size(), 1u);
  EXPECT_EQ(plugin.notes[0].position, 10);
  EXPECT_EQ(plugin.notes[0].number, 64);
}

TEST(ZAudioPluginRoadSleep, APluginThatMayNotSleepProcessesEverySilentBlock) {
  struct Case {
    const char* what;
    void (*set)(ZRoadPlugin&);
  };
  const Case cases[] = {
      {"per-plug-in switch off", [](ZRoadPlugin& p) { p.Settings.DisableOnSilence = 0; }},
      {"not armed", [](ZRoadPlugin& p) { p.SleepArmed = false; }},
      {"refuses", [](ZRoadPlugin& p) { p.sleepAllowed = false; }},
  };
  for (const Case& c : cases) {
    ZRoadPlugin plugin;
    plugin.Prepare(kRate, 2);
    c.set(plugin);
    RunBlock(plugin, 0.5f);
    for (int32_t b = 0; b < 400; ++b) RunBlock(plugin);
    EXPECT_FALSE(plugin.Asleep) << c.what;
    // One audible block and 400 silent ones, far more than the 173 that would otherwise bring
    // sleep.
    EXPECT_EQ(plugin.processCalls, 401) << c.what;
  }
}

TEST(ZAudioPluginRoadSleep, TheSleepTailFollowsTheTwoSilentSeconds) {
  ZRoadPlugin plugin;
  // 88200 + 5120 = 93320 samples are 182.27 blocks, so sleep comes in the 183rd.
  plugin.sleepTail = 10 * kBlock;
  plugin.Prepare(kRate, 2);
  RunBlock(plugin, 0.5f);
  EXPECT_EQ(SilentBlocksUntilAsleep(plugin), 173 + 10);
}

// Holds a plug-in's processing lock on a thread of its own until released.
class ZLockHolder {
 public:
  // The constructor returns only once the thread reports the lock as held, so a block processed
  // during the holder's lifetime is certain to find it busy. The same thread locks and unlocks.
  explicit ZLockHolder(ZLock& lock)
      : thread_([this, &lock] {
          lock.Lock(true, 1, false);
          held_.store(true);
          while (!release_.load()) std::this_thread::yield();
          lock.Unlock(1);
        }) {
    while (!held_.load()) std::this_thread::yield();
  }
  // Joining after the release means the lock is free again when the holder's scope ends, which the
  // block processed next relies on.
  ~ZLockHolder() {
    release_.store(true);
    thread_.join();
  }

 private:
  std::atomic<bool> held_{false};
  std::atomic<bool> release_{false};
  // Declared last so that both flags are initialised before the thread starts to use them.
  std::thread thread_;
};

TEST(ZAudioPluginRoadSleep, ABusyProcessingLockPassesTheInputThrough) {
  ZRoadPlugin plugin;
  // With a gain other than 1, a passed-through block differs from a processed one: sample 100 is
  // 0.1 at the input and 0.05 once processed.
  plugin.gain = 0.5f;
  plugin.Prepare(kRate, 2);
  RunBlock(plugin, 0.5f);
  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  for (int32_t i = 0; i < kBlock; ++i) {
    in.At(0, 0, i) = 0.001f * static_cast<float>(i);
    in.At(0, 1, i) = -0.002f * static_cast<float>(i);
  }
  const int32_t calls = plugin.processCalls;
  {
    ZLockHolder holder(plugin.ProcessingLock());
    plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  }
  EXPECT_EQ(plugin.processCalls, calls);
  EXPECT_EQ(out.Channel(0, 0), in.Channel(0, 0));
  EXPECT_EQ(out.Channel(0, 1), in.Channel(0, 1));
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  EXPECT_EQ(plugin.processCalls, calls + 1);
  EXPECT_EQ(out.At(0, 0, 100), 0.05f);
}

TEST(ZAudioPluginRoadSleep, ABusyProcessingLockSilencesAPluginWithoutInputs) {
  ZRoadPlugin plugin(0, 1);
  plugin.Prepare(kRate, 2);
  QueueNote(plugin, 0, 60);
  ZRoadBuffers out(plugin, 1, kBlock);
  // The zeros expected below must have been written by the call, since neither this fill nor the
  // generator's own 0.25 would match them.
  out.Fill(3.0f);
  {
    ZLockHolder holder(plugin.ProcessingLock());
    plugin.ProcessHostBlock(nullptr, out.Pointers(), kBlock, nullptr);
  }
  EXPECT_EQ(out.Channel(0, 0), std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(out.Channel(0, 1), std::vector<float>(kBlock, 0.0f));
  EXPECT_EQ(plugin.processCalls, 0);
}

}  // namespace

}  // namespace audio_plugin_road_sleep_test
