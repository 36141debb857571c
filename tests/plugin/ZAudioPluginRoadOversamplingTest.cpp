// The oversampling road of the plug-in object with its own oversampler and
// a pass-through processing: the output is the input delayed by exactly the
// reported latency ("HQ oversampling") or undelayed (IIR), tones above the
// host band do not fold back, MIDI lands behind the upsampler's delay, the
// dry paths of the bypass crossfade and the automatic gain line up with the
// wet one, the tail includes the filters', and blocks allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"
#include "dsp/ZOversampler.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace audio_plugin_road_oversampling_test {

namespace {

constexpr double kRate = 48000.0;

void PrepareOversampled(ZRoadPlugin& plugin, int32_t factor, bool hq) {
  plugin.Settings.DisableOnSilence = 0;
  plugin.OversamplingNormal.Value().StoreRaw(ZPluginSettings::OversamplingIndexOfFactor(factor));
  plugin.HQOversampling.SetNormalized(hq ? 1.0 : 0.0);
  plugin.Prepare(kRate, 2);
}

// x on both channels through the host block entry in blocks of `block`;
// channel 0 of the output.
std::vector<float> RunBlocks(ZRoadPlugin& plugin, const std::vector<float>& x, int32_t block) {
  std::vector<float> y(x.size());
  ZRoadBuffers in(plugin, 1, block), out(plugin, 1, block);
  for (size_t at = 0; at + static_cast<size_t>(block) <= x.size(); at += static_cast<size_t>(block)) {
    for (int32_t i = 0; i < block; ++i) in.At(0, 0, i) = in.At(0, 1, i) = x[at + static_cast<size_t>(i)];
    plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), block, nullptr);
    std::copy(out.Channel(0, 0).begin(), out.Channel(0, 0).end(), y.begin() + static_cast<ptrdiff_t>(at));
  }
  return y;
}

TEST(ZAudioPluginRoadOversampling, ThePlugInMakesItsOwnOversampler) {
  ZRoadPlugin plugin;
  PrepareOversampled(plugin, 4, true);
  EXPECT_EQ(plugin.OversamplingFactor, 4);
  auto* os = dynamic_cast<ZOversampler*>(plugin.Oversampler.get());
  ASSERT_NE(os, nullptr);
  EXPECT_EQ(os->Factor(), 4);
  EXPECT_TRUE(os->LinearPhase());
  EXPECT_EQ(os->ChannelCount(), 2);
  EXPECT_DOUBLE_EQ(plugin.SampleRate, 4 * kRate);
  EXPECT_NO_THROW(plugin.SetOversampling(8));
  EXPECT_EQ(plugin.OversamplingFactor, 8);
}

TEST(ZAudioPluginRoadOversampling, HighQualityDelaysByExactlyTheReportedLatency) {
  for (const int32_t factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    ZRoadPlugin plugin;
    PrepareOversampled(plugin, factor, true);
    const int32_t latency = plugin.GetLatency();
    EXPECT_EQ(latency, 768);
    EXPECT_EQ(plugin.GetReportedLatency(), 768);

    const std::vector<float> impulse = testsupport::Impulse(4096, 300);
    const std::vector<float> y = RunBlocks(plugin, impulse, 512);
    EXPECT_EQ(testsupport::PeakIndex(y.data(), 4096), 300 + latency);
    // The band above 0.49 of the rate is gone: the peak is the sinc's 0.974.
    EXPECT_NEAR(y[static_cast<size_t>(300 + latency)], 0.974f, 2e-3);

    // A 1 kHz sine keeps its level within 0.01 dB and its shape behind the
    // latency.
    const std::vector<float> sine = testsupport::Sine(24000, 1000.0, kRate, 0.5);
    const std::vector<float> out = RunBlocks(plugin, sine, 480);
    const int64_t from = 4800;
    const double inDb = testsupport::ToneLevelDb(sine.data() + from - latency, 14400, 1000.0, kRate);
    const double outDb = testsupport::ToneLevelDb(out.data() + from, 14400, 1000.0, kRate);
    EXPECT_NEAR(outDb, inDb, 0.01);
    EXPECT_LT(testsupport::MaxAbsDifference(out.data() + from, sine.data() + from - latency, 14400), 1e-4);
  }
}

// The chain takes the channels in stereo pairs, the last of an odd count
// alone: with two buses of three (surround) channels each channel keeps its own
// filters both ways, so an impulse put on each at its own place comes out
// of that channel alone, behind the latency, in blocks of every road.
TEST(ZAudioPluginRoadOversampling, EveryChannelOfOddCountsAndSeveralBusesKeepsItsOwnFilters) {
  constexpr int32_t kBuses = 2, kChannels = 3, kFrames = 4096;
  for (const int32_t block : {512, 300, 4096}) {
    SCOPED_TRACE(block);
    ZRoadPlugin plugin(kBuses, kBuses);
    PrepareOversampled(plugin, 2, true);
    plugin.Prepare(kRate, kChannels, ZPluginSettings::kSurroundMode);
    ASSERT_EQ(plugin.ChannelsHandled, kChannels);
    ASSERT_EQ(plugin.OversamplingFactor, 2);
    const int32_t latency = plugin.GetLatency();
    const auto place = [](int32_t b, int32_t c) { return 200 + 150 * (b * kChannels + c); };
    std::vector<std::vector<float>> y(kBuses * kChannels, std::vector<float>(kFrames));
    ZRoadBuffers in(plugin, kBuses, block), out(plugin, kBuses, block);
    for (int32_t at = 0; at + block <= kFrames; at += block) {
      for (int32_t b = 0; b < kBuses; ++b)
        for (int32_t c = 0; c < kChannels; ++c)
          for (int32_t i = 0; i < block; ++i) in.At(b, c, i) = at + i == place(b, c) ? 1.0f : 0.0f;
      plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), block, nullptr);
      for (int32_t b = 0; b < kBuses; ++b)
        for (int32_t c = 0; c < kChannels; ++c)
          std::copy(out.Channel(b, c).begin(), out.Channel(b, c).end(), y[size_t(b * kChannels + c)].begin() + at);
    }
    for (int32_t b = 0; b < kBuses; ++b)
      for (int32_t c = 0; c < kChannels; ++c) {
        const std::vector<float>& channel = y[size_t(b * kChannels + c)];
        const int32_t peak = static_cast<int32_t>(testsupport::PeakIndex(channel.data(), kFrames));
        EXPECT_EQ(peak, place(b, c) + latency) << "bus " << b << " channel " << c;
        EXPECT_NEAR(channel[size_t(peak)], 0.974f, 2e-3) << "bus " << b << " channel " << c;
      }
  }
}

TEST(ZAudioPluginRoadOversampling, WithoutHighQualityNothingIsDelayed) {
  for (const int32_t factor : {2, 4, 8}) {
    SCOPED_TRACE(factor);
    ZRoadPlugin plugin;
    PrepareOversampled(plugin, factor, false);
    EXPECT_EQ(plugin.GetLatency(), 0);
    const std::vector<float> sine = testsupport::Sine(24000, 1000.0, kRate, 0.5);
    const std::vector<float> out = RunBlocks(plugin, sine, 480);
    // Two passes of a 20th-order Butterworth at 21.8 kHz: flat at 1 kHz,
    // and a delay of a few samples that the report leaves out.
    EXPECT_NEAR(testsupport::ToneLevelDb(out.data() + 4800, 14400, 1000.0, kRate),
                testsupport::ToneLevelDb(sine.data() + 4800, 14400, 1000.0, kRate), 0.01);
    EXPECT_LE(testsupport::MeasureDelay(sine.data(), out.data(), 24000, 50), 12);
  }
}

// Writes a 30 kHz tone at the processing rate whatever comes in.
class ZToneRoadPlugin : public ZRoadPlugin {
 public:
  void ProcessBasicPlugin(float* const*, float* const* outputs, int32_t n) override {
    const double step = 2.0 * M_PI * 30000.0 / SampleRate;
    for (int32_t c = 0; c < ChannelCount; ++c)
      for (int32_t i = 0; i < n; ++i)
        outputs[c][i] = static_cast<float>(std::sin(step * static_cast<double>(position + i)));
    position += n;
  }
  int64_t position = 0;
};

TEST(ZAudioPluginRoadOversampling, AToneAboveTheHostBandIsRejectedBy90dB) {
  for (const bool hq : {true, false}) {
    SCOPED_TRACE(hq);
    ZToneRoadPlugin plugin;
    PrepareOversampled(plugin, 2, hq);
    const std::vector<float> out = RunBlocks(plugin, std::vector<float>(24000, 0.0f), 512);
    const double rms = testsupport::Rms(out.data() + 8192, 12288);
    EXPECT_LT(testsupport::AmplitudeToDb(rms / std::sqrt(0.5)), -90.0);
  }
}

TEST(ZAudioPluginRoadOversampling, MIDILandsBehindTheUpsamplersDelay) {
  for (const bool hq : {true, false})
    for (const int32_t factor : {2, 4, 8}) {
      SCOPED_TRACE(::testing::Message() << "x" << factor << " " << hq);
      ZRoadPlugin plugin;
      PrepareOversampled(plugin, factor, hq);
      RunBlocks(plugin, std::vector<float>(1024, 0.0f), 1024);
      plugin.notes.clear();
      QueueNote(plugin, 100, 60);
      RunBlocks(plugin, std::vector<float>(1024, 0.0f), 1024);
      ASSERT_EQ(plugin.notes.size(), 1u);
      EXPECT_EQ(plugin.notes[0].position, 100 * factor + plugin.GetLatency() * factor / 2);
    }
}

TEST(ZAudioPluginRoadOversampling, TheBypassCrossfadeMixesAlignedSignals) {
  // 937.5 Hz: 768 samples are 15 periods, so a dry path that missed the
  // latency would cancel the wet one half-way through the fade.
  ZRoadPlugin plugin;
  plugin.Settings.SmartBypass = 1;
  PrepareOversampled(plugin, 2, true);
  const std::vector<float> sine = testsupport::Sine(4800 * 6, 937.5, kRate, 0.5);
  std::vector<float> head(sine.begin(), sine.begin() + 4800);
  RunBlocks(plugin, head, 480);
  plugin.SetBypass(true);
  std::vector<float> rest(sine.begin() + 4800, sine.end());
  const std::vector<float> out = RunBlocks(plugin, rest, 480);
  // Through the 2400-sample fade the level stays that of the sine.
  for (int32_t at = 0; at + 480 <= 4800; at += 480)
    EXPECT_NEAR(testsupport::Rms(out.data() + at, 480), 0.5 / std::sqrt(2.0), 0.01) << at;
}

TEST(ZAudioPluginRoadOversampling, TheAutomaticGainMeasuresTheDrySignalBehindTheLatency) {
  for (const int32_t factor : {2, 8}) {
    ZRoadPlugin plugin;
    plugin.Settings.AGC = 1;
    PrepareOversampled(plugin, factor, true);
    EXPECT_EQ(plugin.AutomaticGainControl.Latency(), plugin.GetLatency());
  }
}

// A processing with a tail of its own, at the processing rate.
class ZTailRoadPlugin : public ZRoadPlugin {
 public:
  int32_t GetPluginTailSize() const override { return tail; }
  int32_t tail = 2000;
};

TEST(ZAudioPluginRoadOversampling, TheTailAddsTheFilters) {
  struct Case {
    int32_t factor;
    bool hq;
    int32_t tail;
  };
  // FIR: K / N (513 / 2, 2049 / 8); IIR: 1024.
  const Case cases[] = {{2, true, 1000 + 256}, {8, true, 250 + 256}, {4, false, 500 + 1024}, {1, true, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x" << c.factor << " " << c.hq);
    ZTailRoadPlugin plugin;
    PrepareOversampled(plugin, c.factor, c.hq);
    EXPECT_EQ(plugin.GetTailSize(), c.tail);
  }
}

TEST(ZAudioPluginRoadOversampling, ThousandBlocksAllocateNothing) {
  for (const bool hq : {true, false})
    for (const int32_t factor : {2, 4, 8}) {
      SCOPED_TRACE(::testing::Message() << "x" << factor << " " << hq);
      ZRoadPlugin plugin;
      PrepareOversampled(plugin, factor, hq);
      const std::vector<float> noise = testsupport::Noise(1024, 3);
      ZRoadBuffers in(plugin, 1, 1024), out(plugin, 1, 1024);
      int64_t counted = 0;
      for (int32_t b = 0; b < 1000; ++b) {
        const int32_t n = 1 + (b * 389) % 1024;
        for (int32_t i = 0; i < n; ++i) in.At(0, 0, i) = in.At(0, 1, i) = noise[static_cast<size_t>(i)];
        if (b % 50 == 0) QueueNote(plugin, n / 2, 60);
        const ZAllocationScope scope;
        plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), n, nullptr);
        counted += scope.Count();
      }
      EXPECT_EQ(counted, 0);
    }
}

}  // namespace

}  // namespace audio_plugin_road_oversampling_test
