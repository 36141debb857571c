// The audio road under real threads: an audio thread processing blocks
// while another thread automates, edits and sets the plug-in up again; a
// host value from another thread than the audio one, which its next block
// applies; and the steady state of the audio thread without a single
// allocation.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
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

// A thread of its own that runs each piece of work it is handed, one at a
// time, as a host's audio thread runs blocks; Run returns once it is done.
class ZWorkThread {
 public:
  ZWorkThread() : thread_([this] { Loop(); }) {}
  ~ZWorkThread() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  ZWorkThread(const ZWorkThread&) = delete;
  ZWorkThread& operator=(const ZWorkThread&) = delete;
  void Run(std::function<void()> work) {
    std::unique_lock<std::mutex> lock(mutex_);
    work_ = std::move(work);
    wake_.notify_all();
    wake_.wait(lock, [this] { return !work_; });
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return work_ || stop_; });
      if (stop_) return;
      work_();
      work_ = nullptr;
      wake_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> work_;
  bool stop_ = false;
  std::thread thread_;
};

// A host value set on another thread than the audio one (a host's
// user-interface thread beside its audio thread) touches neither the row
// nor its ramps there, reads back as set, and the audio thread's next
// block applies it as a twin applies the same value handed in on the audio
// thread before its block: ramped over a running block, at once in the
// first block after a set-up and in a sleeping block (so the block that
// wakes plays it from its start); the outputs agree bit for bit.
TEST(ZAudioPluginRoadThreads, AHostValueFromAnotherThreadActsAtTheNextBlockAsOneGivenThere) {
  constexpr int32_t kBlock = 256;
  constexpr int32_t kEnd = ZParameterRamp::kEndOfBlock;
  enum Before { kRunning, kSetUpAgain, kAsleep };
  const struct {
    const char* name;
    Before before;
  } cases[] = {{"a running block", kRunning},
               {"the first block after a set-up", kSetUpAgain},
               {"a sleeping block", kAsleep}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ZAutomatedPlugin edited;
    ZAutomatedPlugin twin;
    for (ZAutomatedPlugin* p : {&edited, &twin}) {
      p->Settings.DisableOnSilence = c.before == kAsleep ? 1 : 0;
      p->level.value = 0.25;
      // Short sub-blocks while it ramps: the ramp shows inside the block.
      p->level.ChangeHostFlag(ZParameterBase::kHostFineRamp, true);
      p->Prepare(kRate, 2);
    }
    const int32_t row = edited.FindRowOfParameter(&edited.level);
    ASSERT_GE(row, 0);
    ASSERT_EQ(twin.FindRowOfParameter(&twin.level), row);
    ZRoadBuffers inEdited(edited, 1, kBlock), outEdited(edited, 1, kBlock);
    ZRoadBuffers inTwin(twin, 1, kBlock), outTwin(twin, 1, kBlock);
    const auto blocks = [&](float input) {
      inEdited.Fill(input);
      inTwin.Fill(input);
      edited.ProcessHostBlock(inEdited.Pointers(), outEdited.Pointers(), kBlock, nullptr);
      twin.ProcessHostBlock(inTwin.Pointers(), outTwin.Pointers(), kBlock, nullptr);
    };
    ZWorkThread audio;
    audio.Run([&] {
      blocks(0.5f);
      if (c.before != kAsleep) return;
      for (int32_t b = 0; b < 1000 && !(edited.Asleep && twin.Asleep); ++b) blocks(0.0f);
    });
    if (c.before == kAsleep) {
      ASSERT_TRUE(edited.Asleep && twin.Asleep);
    }
    if (c.before == kSetUpAgain) {
      edited.Setup();
      twin.Setup();
    }

    edited.SetParameterFromHost(kEnd, row, 0.8);
    EXPECT_DOUBLE_EQ(edited.level.value, 0.25);
    EXPECT_DOUBLE_EQ(edited.level.processing, 0.25);
    EXPECT_EQ(edited.PendingRamps().Count(), 0);
    EXPECT_DOUBLE_EQ(edited.QueryNormalized(row), 0.8);

    audio.Run([&] {
      twin.SetParameterFromHost(kEnd, row, 0.8);
      if (c.before == kAsleep) blocks(0.0f);
    });
    if (c.before == kAsleep) {
      edited.SetStalledHostValues();
      EXPECT_DOUBLE_EQ(edited.level.value, 0.8);
      EXPECT_DOUBLE_EQ(edited.level.processing, 0.8) << "at once while asleep";
    }
    audio.Run([&] { blocks(0.5f); });
    // The block plays it; the row takes it at the tick.
    edited.SetStalledHostValues();
    EXPECT_DOUBLE_EQ(edited.level.value, 0.8);
    EXPECT_DOUBLE_EQ(edited.QueryNormalized(row), 0.8);
    for (int32_t channel = 0; channel < 2; ++channel)
      for (int32_t i = 0; i < kBlock; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(outEdited.At(0, channel, i)),
                  std::bit_cast<uint32_t>(outTwin.At(0, channel, i)))
            << "channel " << channel << ", sample " << i;
    const float first = outEdited.At(0, 0, 0);
    const float last = outEdited.At(0, 0, kBlock - 1);
    if (c.before == kRunning) {
      EXPECT_LT(first, last) << "ramped over the block";
      EXPECT_FLOAT_EQ(last, 0.5f * 0.8f);
    } else {
      EXPECT_EQ(first, 0.5f * 0.8f);
      EXPECT_EQ(last, 0.5f * 0.8f);
    }
  }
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
