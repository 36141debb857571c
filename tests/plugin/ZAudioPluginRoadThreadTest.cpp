// The audio road under real threads: an audio thread processing blocks
// while another thread automates, edits and sets the plug-in up again; and
// the steady state of the audio thread without a single allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"
#include "ZPluginTestSupport.h"
#include "tests/support/ZAllocationCounter.h"

namespace audio_plugin_road_thread_test {

namespace {

constexpr double kRate = 48000.0;

class ZRampedParameter : public ZTestParameter {
 public:
  double GetProcessingNormalized() const override { return processing; }
};

class ZAutomatedPlugin : public ZRoadPlugin {
 public:
  void DefineParameters() override {
    level.Define(this, "Level");
    ZRoadPlugin::DefineParameters();
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    gain = static_cast<float>(level.processing);
    ZRoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
  }
  ZRampedParameter level;
};

// Runs blocks of a sine on a thread of its own until stopped; with MIDI a
// note is queued before every block, as an adapter does on the audio
// thread. Checks that every output sample is finite and within 1.
class ZAudioThread {
 public:
  // The buffers are laid out here, before the thread starts: the test
  // thread sets the plug-in up while the blocks run.
  ZAudioThread(ZRoadPlugin& plugin, bool midi)
      : in_(plugin, 1, 64), out_(plugin, 1, 64), thread_([this, &plugin, midi] {
          ZRoadBuffers& in = in_;
          ZRoadBuffers& out = out_;
          int64_t t = 0;
          while (!stop_.load()) {
            for (int32_t i = 0; i < 64; ++i, ++t)
              in.At(0, 0, i) = in.At(0, 1, i) = std::sin(0.01f * static_cast<float>(t));
            if (midi) QueueNote(plugin, static_cast<int32_t>(t % 64), 60);
            plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), 64, nullptr);
            for (int32_t c = 0; c < 2; ++c)
              for (float y : out.Channel(0, c))
                if (!std::isfinite(y) || std::fabs(y) > 1.0f) sane_.store(false);
            blocks_.fetch_add(1);
          }
        }) {}
  // Lets a few more blocks pass, then stops and joins the thread.
  void Finish() {
    const int64_t seen = blocks_.load();
    while (blocks_.load() < seen + 8) std::this_thread::yield();
    stop_.store(true);
    thread_.join();
  }
  bool Sane() const { return sane_.load(); }
  int64_t Blocks() const { return blocks_.load(); }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> sane_{true};
  std::atomic<int64_t> blocks_{0};
  ZRoadBuffers in_, out_;
  std::thread thread_;
};

TEST(ZAudioPluginRoadThreads, AnAudioThreadAndAnAutomatingThreadNeverDeadlock) {
  ZAutomatedPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Settings.Limiter = 1;
  plugin.latency = 16;
  plugin.Prepare(kRate, 2);
  const int32_t row = plugin.FindRowOfParameter(&plugin.level);
  ASSERT_GE(row, 0);
  ZAudioThread audio(plugin, true);
  // Host values (which try the locks), editor edits (which wait for the
  // settings lock) and bypass switches while the blocks run.
  for (int32_t k = 0; k < 3000; ++k) {
    const double v = (k % 100) / 100.0;
    plugin.SetParameterFromHost(k % 64, row, v);
    plugin.SetParameterEdited(k % 32, row, 1.0 - v);
    if (k % 200 == 0) plugin.SetBypass((k / 200) % 2 == 1);
  }
  audio.Finish();
  EXPECT_TRUE(audio.Sane());
  EXPECT_GT(audio.Blocks(), 8);
}

TEST(ZAudioPluginRoadThreads, SetUpsWhileBlocksRunPassTheSignalAndNeverDeadlock) {
  ZAutomatedPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.level.processing = 1.0;
  plugin.Prepare(kRate, 2);
  ZAudioThread audio(plugin, false);
  for (int32_t k = 0; k < 200; ++k) {
    plugin.Settings.Limiter = static_cast<uint8_t>(k % 2);
    plugin.Setup();
  }
  audio.Finish();
  EXPECT_TRUE(audio.Sane());
}

TEST(ZAudioPluginRoadThreads, TheSteadyStateAllocatesNothing) {
  struct Case {
    const char* what;
    int32_t mode;
    bool inPlace;
    bool limiter;
    int32_t latency;
  };
  const Case cases[] = {
      {"plain", 0, false, false, 0},
      {"in place with limiter and latency", 0, true, true, 24},
      {"mid/side with latency", 3, false, false, 40},
      {"left with a long block", 1, true, true, 8},
  };
  for (const Case& c : cases) {
    ZAutomatedPlugin plugin;
    plugin.Settings.DisableOnSilence = 0;
    plugin.Settings.Limiter = c.limiter ? 1 : 0;
    plugin.Settings.AuditionDifference = c.latency > 0 ? 1 : 0;
    plugin.latency = c.latency;
    plugin.Prepare(kRate, 2, c.mode);
    const int32_t row = plugin.FindRowOfParameter(&plugin.level);
    const int32_t n = c.mode == 1 ? 2048 : 256;
    ZRoadBuffers in(plugin, 1, n), out(plugin, 1, n);
    float** outputs = c.inPlace ? in.Pointers() : out.Pointers();
    int64_t counted = 0;
    for (int32_t b = 0; b < 40; ++b) {
      in.Fill(0.25f);
      QueueNote(plugin, 17 * (b % 7), 60);
      plugin.SetParameterFromHost(100, row, (b % 10) / 10.0);
      if (b == 20) plugin.SetBypass(true);
      const ZAllocationScope scope;
      plugin.ProcessHostBlock(in.Pointers(), outputs, n, nullptr);
      if (b >= 4) counted += scope.Count();
    }
    EXPECT_EQ(counted, 0) << c.what;
    EXPECT_GT(plugin.processCalls, 40) << c.what;
  }
}

TEST(ZAudioPluginRoadThreads, TheCounterSeesAnAllocation) {
  const ZAllocationScope scope;
  auto* p = new std::vector<int>(3);
  EXPECT_GE(scope.Count(), 1);
  delete p;
}

}  // namespace

}  // namespace audio_plugin_road_thread_test
