// The audio road as a real-time thread needs it: no allocation from the
// first block on for any block up to the announced length (also on a new
// audio thread), state saves that leave the processing running as it was,
// and the output clamp bit for bit on the special values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"
#include "ZPluginTestSupport.h"
#include "core/ZBuffer.h"
#include "platform/ZDenormals.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace audio_plugin_real_time_test {

namespace {

constexpr double kRate = 48000.0;

class ZLevelRoad : public ZRoadPlugin {
 public:
  void DefineParameters() override {
    level.Define(this, "Level");
    ZRoadPlugin::DefineParameters();
  }
  ZTestParameter level;
};

// A road plug-in with a host-automated level, attached to a recording host
// that announced its longest block before the set-up.
class ZAnnouncedRoad {
 public:
  ZAnnouncedRoad(int32_t maxBlock, int32_t mode, int32_t latency, bool limiter, bool audition) {
    plugin = new ZLevelRoad();
    plugin->latency = latency;
    plugin->Settings.DisableOnSilence = 0;
    plugin->Settings.Limiter = limiter ? 1 : 0;
    plugin->Settings.AuditionDifference = audition ? 1 : 0;
    plugin->Settings.ChannelMode = mode;
    host.AttachPlugin(plugin, ZString("VST3"));
    host.SetSampleRate(kRate);
    host.SetChannelCounts(2, 2);
    host.SetMaxBlockSize(maxBlock);
    host.UpdateSetup(false);
    plugin->lines = std::make_unique<ZDelayLine[]>(static_cast<size_t>(plugin->BusChannelStride * 4));
    for (int32_t i = 0; i < plugin->BusChannelStride * 4; ++i) plugin->lines[i].SetLength(latency);
  }
  ZRecordingHost host;
  ZLevelRoad* plugin;
};

// Blocks of every length from 1 to the announced one, in an order that
// makes each new longest block arrive after shorter ones.
std::vector<int32_t> BlockLengths(int32_t maxBlock) {
  return {1, 7, 64, 513, maxBlock / 3, 2, maxBlock - 1, 31, maxBlock, 1000, 3, maxBlock, 1};
}

// Runs the lengths through the host block (a note and a host value before
// each, as an adapter hands them over on the audio thread) and counts the
// allocations of the calling thread from the first block on.
int64_t CountedBlocks(ZAnnouncedRoad& road, ZRoadBuffers& in, ZRoadBuffers& out, bool inPlace) {
  ZLevelRoad& plugin = *road.plugin;
  const int32_t row = plugin.FindRowOfParameter(&plugin.level);
  float** outputs = inPlace ? in.Pointers() : out.Pointers();
  const std::vector<int32_t> lengths = BlockLengths(in.Samples());
  int64_t counted = 0;
  int32_t k = 0;
  for (int32_t n : lengths) {
    in.Fill(0.25f);
    const ZAllocationScope scope;
    QueueNote(plugin, n / 2, 60);
    plugin.SetParameterFromHost(n - 1, row, (k++ % 10) / 10.0);
    road.host.ProcessAudio(in.Pointers(), outputs, n);
    counted += scope.Count();
  }
  return counted;
}

struct RoadCase {
  const char* what;
  int32_t mode;
  bool inPlace;
  bool limiter;
  int32_t latency;
  bool audition;
};

// 16384 frames: the in-place copy of two channels (128 KiB) and the
// mid/side copy are larger than the pool's largest size class.
constexpr int32_t kLongBlock = 16384;
const RoadCase kRoadCases[] = {
    {"plain", 0, false, false, 0, false},
    {"in place with limiter and latency", 0, true, true, 24, false},
    {"mid/side in place with latency", 3, true, false, 40, false},
    {"left with difference audition", 1, false, true, 8, true},
};

TEST(ZAudioPluginRealTime, NoBlockUpToTheAnnouncedLengthAllocates) {
  for (const RoadCase& c : kRoadCases) {
    ZAnnouncedRoad road(kLongBlock, c.mode, c.latency, c.limiter, c.audition);
    ZRoadBuffers in(*road.plugin, 1, kLongBlock), out(*road.plugin, 1, kLongBlock);
    EXPECT_EQ(CountedBlocks(road, in, out, c.inPlace), 0) << c.what;
    EXPECT_GT(road.plugin->processCalls, 13) << c.what;
  }
}

// A host may move processing to another thread at any block: the first
// block there allocates nothing either.
TEST(ZAudioPluginRealTime, ANewAudioThreadAllocatesNothingFromItsFirstBlock) {
  for (const RoadCase& c : kRoadCases) {
    ZAnnouncedRoad road(kLongBlock, c.mode, c.latency, c.limiter, c.audition);
    ZRoadBuffers in(*road.plugin, 1, kLongBlock), out(*road.plugin, 1, kLongBlock);
    CountedBlocks(road, in, out, c.inPlace);
    int64_t counted = -1;
    std::thread audio([&] { counted = CountedBlocks(road, in, out, c.inPlace); });
    audio.join();
    EXPECT_EQ(counted, 0) << c.what;
  }
}

TEST(ZAudioPluginRealTime, TheStandInChannelsAreReadyForTheAnnouncedLength) {
  ZAnnouncedRoad road(3000, 0, 0, false, false);
  const float* silent = road.host.SilentInput().Data();
  const float* discard = road.host.DiscardOutput().Data();
  ASSERT_NE(silent, nullptr);
  EXPECT_GE(road.host.SilentInput().Capacity(), 3000);
  EXPECT_GE(road.host.DiscardOutput().Capacity(), 3000);
  // A host with one output channel on the stereo plug-in and no input
  // buffers: the inputs read silence, the second output is discarded.
  road.host.SetChannelCounts(2, 1);
  road.host.UpdateSetup(false);
  std::vector<float> out(3000, 1.0f);
  for (int32_t n : {1, 3000, 17}) {
    float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {out.data(), nullptr};
    const ZAllocationScope scope;
    road.host.ProcessAudio(inputs, outputs, n);
    EXPECT_EQ(scope.Count(), 0) << n;
    EXPECT_EQ(inputs[0], silent) << n;
    EXPECT_EQ(outputs[1], discard) << n;
    EXPECT_EQ(testsupport::PeakAbs(out.data(), n), 0.0) << n;
  }
}

// A host that gives every channel needs no stand-in: a block longer than it
// announced (a host breaking its own announcement) grows neither stand-in
// on the audio thread, and the plain road allocates nothing else for it.
TEST(ZAudioPluginRealTime, ABlockBeyondTheAnnouncementWithEveryChannelGrowsNoStandIn) {
  ZAnnouncedRoad road(256, 0, 0, false, false);
  const int32_t silent = road.host.SilentInput().Capacity();
  const int32_t discard = road.host.DiscardOutput().Capacity();
  ASSERT_LT(silent, 4096);
  ZRoadBuffers in(*road.plugin, 1, 4096), out(*road.plugin, 1, 4096);
  in.Fill(0.25f);
  const ZAllocationScope scope;
  road.host.ProcessAudio(in.Pointers(), out.Pointers(), 4096);
  EXPECT_EQ(scope.Count(), 0);
  EXPECT_EQ(road.host.SilentInput().Capacity(), silent);
  EXPECT_EQ(road.host.DiscardOutput().Capacity(), discard);
  EXPECT_EQ(out.At(0, 1, 4095), 0.25f);
}

// A delay effect as real ones are built: its line is cleared whenever the
// processing is reset.
class ZDelayEffect : public ZAudioPlugin {
 public:
  static constexpr int32_t kDelay = 300;
  ZDelayEffect() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Delay"), ZString()}) {}
  void ResetProcessing() override {
    ++resets;
    for (ZDelayLine& line : lines) {
      line.SetLength(kDelay);
      line.Clear();
    }
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < ChannelCount; ++c) lines[c].ProcessToOutput(inputs[c], outputs[c], n);
  }
  ZDelayLine lines[2];
  int32_t resets = 0;
};

ZBuffer SavedChunk(ZAudioPlugin& plugin) {
  ZBlockStream out;
  EXPECT_TRUE(plugin.SaveChunk(out));
  ZBuffer bytes;
  bytes.Resize(out.GetSize());
  if (out.GetSize() > 0) std::memcpy(bytes.Data(), out.Data(), static_cast<size_t>(out.GetSize()));
  return bytes;
}

TEST(ZAudioPluginRealTime, SavesDuringPlaybackNeverRestartTheDelayedSine) {
  ZRecordingHost host;
  auto* plugin = new ZDelayEffect();
  plugin->Settings.DisableOnSilence = 0;
  host.AttachPlugin(plugin, ZString("VST3"));
  host.SetSampleRate(kRate);
  host.SetChannelCounts(2, 2);
  host.SetMaxBlockSize(64);
  host.UpdateSetup(false);

  constexpr int32_t kBlock = 64;
  constexpr int32_t kBlocks = 200;
  const std::vector<float> sine = testsupport::Sine(kBlock * kBlocks, 440.0, kRate, 0.5);
  std::vector<float> output(sine.size(), 0.0f);
  std::vector<float> right(kBlock);
  auto play = [&](int32_t from, int32_t to) {
    for (int32_t b = from; b < to; ++b) {
      float* in = const_cast<float*>(sine.data()) + b * kBlock;
      float* inputs[2] = {in, in};
      float* outputs[2] = {output.data() + b * kBlock, right.data()};
      host.ProcessAudio(inputs, outputs, kBlock);
    }
  };

  play(0, 50);
  const int32_t resetsBefore = plugin->resets;
  // A save (a host autosave) after every block of the next hundred.
  for (int32_t b = 50; b < 150; ++b) {
    play(b, b + 1);
    SavedChunk(*plugin);
  }
  play(150, kBlocks);
  EXPECT_EQ(plugin->resets, resetsBefore);

  // After the first delay the output is the input delayed, sample for
  // sample: a reset would leave a gap of kDelay silent samples.
  const int64_t d = ZDelayEffect::kDelay;
  const int64_t count = static_cast<int64_t>(sine.size()) - d;
  EXPECT_LT(testsupport::MaxAbsDifference(sine.data(), output.data() + d, count), 1e-6);

  // A load does reset the processing, once, in its set-up.
  const ZBuffer chunk = SavedChunk(*plugin);
  ASSERT_TRUE(plugin->LoadChunk(chunk));
  EXPECT_GT(plugin->resets, resetsBefore);
}

// A plug-in whose output is a given pattern, to see what the clamp makes
// of it.
class ZPatternPlugin : public ZAudioPlugin {
 public:
  ZPatternPlugin() : ZAudioPlugin(ZPluginCreationRecord{nullptr, ZString("Pattern"), ZString()}) {
    SetBusCounts(0, 1);
  }
  // Set up at the test rate in stereo, never asleep.
  void PrepareStereo() {
    Initialize();
    HostSampleRate = kRate;
    HostChannelCount = 2;
    MaySleep = false;
    Setup();
  }
  void ProcessBasicPlugin(float* const*, float* const* outputs, int32_t n) override {
    for (int32_t c = 0; c < ChannelCount; ++c) {
      const std::vector<float>& p = c == 1 && !rightPattern.empty() ? rightPattern : pattern;
      for (int32_t i = 0; i < n; ++i) outputs[c][i] = p[static_cast<size_t>(i) % p.size()];
    }
  }
  std::vector<float> pattern;
  // The second channel's, when not empty.
  std::vector<float> rightPattern;
};

// Both denormal modes off for a scope, the previous modes back at its end.
class ZExactDenormals {
 public:
  ZExactDenormals() : modes_(ZDenormals::SaveModes()) {
    ZDenormals::SetDenormalsAreZero(false);
    ZDenormals::SetFlushToZero(false);
  }
  ~ZExactDenormals() { ZDenormals::RestoreModes(modes_); }
  ZExactDenormals(const ZExactDenormals&) = delete;
  ZExactDenormals& operator=(const ZExactDenormals&) = delete;

 private:
  uint32_t modes_;
};

// The clamp as a plain scalar loop: the behaviour every lane must keep.
float ReferenceClamp(float v) {
  v = v > 100000.0f ? 100000.0f : v;
  v = v < -100000.0f ? -100000.0f : v;
  return std::isnan(v) ? 0.0f : v;
}

TEST(ZAudioPluginRealTime, TheOutputClampIsBitIdenticalToTheScalarForm) {
  // Exact compares on denormals as well: the reference must not flush.
  const ZExactDenormals exact;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float limit = 100000.0f;
  std::vector<float> special = {nan,
                                -nan,
                                std::numeric_limits<float>::signaling_NaN(),
                                inf,
                                -inf,
                                limit,
                                -limit,
                                std::nextafter(limit, inf),
                                std::nextafter(-limit, -inf),
                                std::nextafter(limit, 0.0f),
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::lowest(),
                                0.0f,
                                -0.0f,
                                std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::min(),
                                0.5f,
                                -1.5f,
                                12345.678f};
  ZPatternPlugin plugin;
  plugin.PrepareStereo();
  plugin.pattern = special;
  // Every length from 1 to past two vector steps, and one with a long
  // vector part: each value lands in the vector part and in the remainder.
  for (int32_t n = 1; n <= 40; n += (n < 20 ? 1 : 19)) {
    std::vector<float> left(static_cast<size_t>(n), 7.0f), right(static_cast<size_t>(n), 7.0f);
    float* outputs[2] = {left.data(), right.data()};
    for (int32_t shift = 0; shift < static_cast<int32_t>(special.size()); shift += 5) {
      std::rotate(plugin.pattern.begin(), plugin.pattern.begin() + 1, plugin.pattern.end());
      plugin.ProcessHostBlock(nullptr, outputs, n, nullptr);
      for (int32_t i = 0; i < n; ++i) {
        const float want = ReferenceClamp(plugin.pattern[static_cast<size_t>(i) % special.size()]);
        for (const std::vector<float>* channel : {&left, &right})
          ASSERT_EQ(std::memcmp(&(*channel)[static_cast<size_t>(i)], &want, sizeof want), 0)
              << "length " << n << ", sample " << i << ": " << (*channel)[static_cast<size_t>(i)];
      }
    }
  }
}

// The clamp's quick pass clears a block by the OR of its magnitudes' bits:
// blocks whose OR passes the limit's bits while every sample is in range
// must come out unchanged, and an out-of-range sample among small ones must
// still be caught, in the vector part and in the tail.
TEST(ZAudioPluginRealTime, TheOutputClampLooksPastTheBitsOfInRangeBlocks) {
  const float limit = 100000.0f;
  const float above = std::nextafter(limit, std::numeric_limits<float>::infinity());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::vector<float>> blocks = {
      {99999.0f, 1.0f, -3.0f, 0.25f},         // OR far past the limit, all in range
      {limit, -limit, 65536.0f, -0.5f},       // at the limit exactly
      {0.5f, -0.25f, 1.5f, 0.125f},           // ordinary audio
      {0.5f, -0.25f, above, 0.125f},          // one just past the limit
      {0.5f, 0.25f, -0.125f, -above},
      {0.5f, nan, 0.25f, 0.125f},
      {1e-3f, 2e-3f, 3e-3f, 1e9f},
      {above, above, -above, above},          // OR just past the limit's bits
      {65536.0f, -above, 1024.0f, 65536.0f},
  };
  ZPatternPlugin plugin;
  plugin.PrepareStereo();
  for (const std::vector<float>& block : blocks)
    for (int32_t n : {4, 8, 11, 32}) {
      plugin.pattern = block;
      std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
      float* outputs[2] = {left.data(), right.data()};
      plugin.ProcessHostBlock(nullptr, outputs, n, nullptr);
      for (int32_t i = 0; i < n; ++i) {
        const float want = ReferenceClamp(block[static_cast<size_t>(i) % block.size()]);
        ASSERT_EQ(std::memcmp(&left[static_cast<size_t>(i)], &want, sizeof want), 0)
            << "block " << (&block - blocks.data()) << ", length " << n << ", sample " << i;
        ASSERT_EQ(std::memcmp(&right[static_cast<size_t>(i)], &want, sizeof want), 0);
      }
    }
}

// A stereo bus is tested in one pass over both channels: a sample out of
// range in one channel alone, in the vector part or in the remainder, is
// clamped there and the other channel left as written.
TEST(ZAudioPluginRealTime, TheOutputClampFindsASampleOutOfRangeInOneChannelAlone) {
  ZPatternPlugin plugin;
  plugin.PrepareStereo();
  const float above = std::nextafter(100000.0f, std::numeric_limits<float>::infinity());
  for (const float odd : {above, -above, std::numeric_limits<float>::quiet_NaN()})
    for (int32_t n : {8, 11, 32})
      for (int32_t at : {0, 7, n - 1})
        for (int32_t channel : {0, 1}) {
          std::vector<float> plain(static_cast<size_t>(n)), withOdd(static_cast<size_t>(n));
          for (int32_t i = 0; i < n; ++i) plain[static_cast<size_t>(i)] = 0.25f * static_cast<float>(i % 3) - 0.5f;
          withOdd = plain;
          withOdd[static_cast<size_t>(at)] = odd;
          plugin.pattern = channel == 0 ? withOdd : plain;
          plugin.rightPattern = channel == 0 ? plain : withOdd;
          std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
          float* outputs[2] = {left.data(), right.data()};
          plugin.ProcessHostBlock(nullptr, outputs, n, nullptr);
          const std::vector<float>& clamped = channel == 0 ? left : right;
          const std::vector<float>& other = channel == 0 ? right : left;
          for (int32_t i = 0; i < n; ++i) {
            const float want = ReferenceClamp(withOdd[static_cast<size_t>(i)]);
            ASSERT_EQ(std::memcmp(&clamped[static_cast<size_t>(i)], &want, sizeof want), 0)
                << "length " << n << ", at " << at << ", channel " << channel << ", sample " << i;
            ASSERT_EQ(other[static_cast<size_t>(i)], plain[static_cast<size_t>(i)]);
          }
        }
}

}  // namespace

}  // namespace audio_plugin_real_time_test
