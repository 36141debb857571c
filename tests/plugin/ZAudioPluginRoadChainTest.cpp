// The processing chain on real buffers: bypass crossfades, the dry signal
// of in-place hosts, latency-aligned bypass, the safety limiter, the
// reported latency against a measured impulse and the output clamp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"
#include "ZRecordingHost.h"
#include "plugin/ZSafetyLimiter.h"

namespace audio_plugin_road_chain_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 480;
// At 48 kHz this is 1/2400, so a full fade takes 2400 samples, which is five blocks of kBlock.
constexpr double kStep = 20.0 / kRate;  // wet weight per sample of a 50 ms fade

// Runs one stereo block of constant input through the host block entry.
std::vector<float> RunConstant(ZRoadPlugin& plugin, float value, int32_t n = kBlock) {
  ZRoadBuffers in(plugin, 1, n), out(plugin, 1, n);
  in.Fill(value);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), n, nullptr);
  return out.Channel(0, 0);
}

void WakeAndSettle(ZRoadPlugin& plugin) { RunConstant(plugin, 1.0f); }

TEST(ZAudioPluginRoadChain, SmartBypassFadesLinearlyOver2400SamplesThenStopsProcessing) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.Prepare(kRate, 2);
  WakeAndSettle(plugin);
  plugin.SetBypass(true);
  std::vector<float> output;
  // Five blocks are exactly the 2400 samples of the fade, so index 2399 is the last sample that
  // still carries some wet signal.
  for (int32_t b = 0; b < 5; ++b) {
    const std::vector<float> block = RunConstant(plugin, 1.0f);
    output.insert(output.end(), block.begin(), block.end());
  }
  // Wet 0.5, dry 1: the wet weight falls from 1 by 20 / rate per sample.
  for (int32_t i = 0; i < 2400; i += 37) {
    // At i = 1200 the weight is 0.5 and the output is 0.5 * 0.5 + 1 * 0.5 = 0.75. The stride of 37
    // does not divide the block length, so the probes fall at different offsets in the blocks.
    const double w = std::max(0.0, 1.0 - i * kStep);
    EXPECT_NEAR(output[static_cast<size_t>(i)], 1.0 - 0.5 * w, 1e-5) << i;
  }
  EXPECT_FLOAT_EQ(output[0], 0.5f);
  EXPECT_NEAR(output[1200], 0.75f, 1e-5);
  // One step of wet weight is left here: 1 - 2399 / 2400 = kStep.
  EXPECT_FLOAT_EQ(output[2399], 1.0f - 0.5f * static_cast<float>(kStep));
  EXPECT_GE(plugin.BypassFade, 0.9999999999);

  // Taken after the fade has ended: if the count stands still over the next block, the processing
  // was not called at all.
  const int32_t calls = plugin.processCalls;
  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  // A moving signal also exposes a shift in time, which constant input would hide.
  for (int32_t i = 0; i < kBlock; ++i) in.At(0, 0, i) = in.At(0, 1, i) = std::sin(0.01f * static_cast<float>(i));
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  EXPECT_EQ(plugin.processCalls, calls);
  EXPECT_EQ(out.Channel(0, 0), in.Channel(0, 0));
  EXPECT_EQ(out.Channel(0, 1), in.Channel(0, 1));
}

// After 480 samples the wet weight has fallen to 0.8. The release does not climb back from there:
// it drops to fully dry, output 1, and runs the whole fade toward wet.
TEST(ZAudioPluginRoadChain, ABypassReleasedWithinTwentyMillisecondsRestartsTheFadeFromDry) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.Prepare(kRate, 2);
  WakeAndSettle(plugin);
  plugin.SetBypass(true);
  RunConstant(plugin, 1.0f);  // 10 ms into the fade toward dry
  plugin.SetBypass(false);
  std::vector<float> output;
  // Six blocks give 2880 samples: 2400 for the fade and 480 more to show that the output then
  // holds at 0.5.
  for (int32_t b = 0; b < 6; ++b) {
    const std::vector<float> block = RunConstant(plugin, 1.0f);
    output.insert(output.end(), block.begin(), block.end());
  }
  // The wet weight jumps to 0 and takes a full 50 ms back up.
  EXPECT_FLOAT_EQ(output[0], 1.0f);
  for (int32_t i = 0; i < 2400; i += 41) {
    const double w = std::min(1.0, i * kStep);
    EXPECT_NEAR(output[static_cast<size_t>(i)], 1.0 - 0.5 * w, 1e-5) << i;
  }
  EXPECT_FLOAT_EQ(output[2400], 0.5f);
  EXPECT_FLOAT_EQ(output.back(), 0.5f);
}

TEST(ZAudioPluginRoadChain, WithoutSmartBypassTheSwitchIsImmediateAtTheBlockStart) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.Settings.SmartBypass = 0;
  plugin.Prepare(kRate, 2);
  WakeAndSettle(plugin);
  plugin.SetBypass(true);
  std::vector<float> bypassed = RunConstant(plugin, 1.0f);
  // The whole block is compared, so sample 0 already has to be dry and no ramp may appear.
  EXPECT_EQ(bypassed, std::vector<float>(kBlock, 1.0f));
  plugin.SetBypass(false);
  std::vector<float> processed = RunConstant(plugin, 1.0f);
  EXPECT_EQ(processed, std::vector<float>(kBlock, 0.5f));
}

TEST(ZAudioPluginRoadChain, InPlaceHostsFadeAgainstTheUnprocessedInput) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.Prepare(kRate, 2);
  WakeAndSettle(plugin);
  plugin.SetBypass(true);
  ZRoadBuffers io(plugin, 1, kBlock);
  io.Fill(1.0f);
  // Input and output are the same memory, so the dry signal has to be kept before the processing
  // overwrites it.
  plugin.ProcessHostBlock(io.Pointers(), io.Pointers(), kBlock, nullptr);
  // Against the processed output the mix would stay at 0.5 throughout.
  EXPECT_FLOAT_EQ(io.At(0, 0, 0), 0.5f);
  // At sample 479 the wet weight is 1 - 479 / 2400, about 0.8004, which gives about 0.5998.
  EXPECT_NEAR(io.At(0, 1, kBlock - 1), 1.0 - 0.5 * (1.0 - (kBlock - 1) * kStep), 1e-5);
}

// With latency the processing is not skipped once the fade is over: it runs in all eight blocks,
// three of them past the fade, while the output settles on the input 64 samples late.
TEST(ZAudioPluginRoadChain, BypassWithLatencyGivesTheDelayedInputAndKeepsProcessing) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.latency = 64;
  plugin.Prepare(kRate, 2);
  WakeAndSettle(plugin);
  plugin.SetBypass(true);
  std::vector<float> input, output;
  int64_t t = 0;
  for (int32_t b = 0; b < 8; ++b) {
    ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
    // t runs on over the blocks, so the sine has no jump at a block edge and input holds one
    // continuous history.
    for (int32_t i = 0; i < kBlock; ++i, ++t) {
      const float x = 0.8f * std::sin(0.003f * static_cast<float>(t));
      in.At(0, 0, i) = in.At(0, 1, i) = x;
      input.push_back(x);
    }
    const int32_t calls = plugin.processCalls;
    plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
    EXPECT_GT(plugin.processCalls, calls) << "block " << b;
    output.insert(output.end(), out.Channel(0, 1).begin(), out.Channel(0, 1).end());
  }
  // The fade covers the first 2400 samples; from there on, output 2400 must equal input 2336
  // exactly, with no wet share left.
  for (size_t i = 2400; i < output.size(); ++i) ASSERT_EQ(output[i], input[i - 64]) << i;
}

TEST(ZAudioPluginRoadChain, ReportedLatencyIsTheMeasuredDelayOfAnImpulse) {
  // 700 is longer than a 256-sample block, so that impulse comes out at offset 188 of the third
  // block and the delay has to carry over between calls.
  for (const int32_t latency : {0, 1, 37, 700}) {
    ZRoadPlugin plugin;
    plugin.latency = latency;
    plugin.Prepare(kRate, 2);
    ASSERT_TRUE(plugin.UpdateLatency(true));
    EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), -1);
    std::vector<float> left;
    for (int32_t b = 0; b < 4; ++b) {
      ZRoadBuffers in(plugin, 1, 256), out(plugin, 1, 256);
      if (b == 0) in.At(0, 0, 0) = in.At(0, 1, 0) = 1.0f;
      plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), 256, nullptr);
      left.insert(left.end(), out.Channel(0, 0).begin(), out.Channel(0, 0).end());
    }
    // Stays -1 if nothing comes out, which matches none of the latencies, so silence fails the
    // test.
    int32_t peak = -1;
    for (size_t i = 0; i < left.size(); ++i)
      if (left[i] != 0.0f) {
        peak = static_cast<int32_t>(i);
        break;
      }
    EXPECT_EQ(peak, plugin.ReportedLatency) << latency;
    EXPECT_EQ(plugin.ReportedLatency, latency);
  }
}

class ZLateLatencyPlugin : public ZRoadPlugin {
 public:
  bool LatencyCheckAllowed() override { return ready; }
  bool ready = false;
};

TEST(ZAudioPluginRoadChain, ADelayedLatencyCheckRepeatsUntilThePluginIsReady) {
  ZRecordingHost host;
  ZLateLatencyPlugin plugin;
  host.LinkPlugin(&plugin);
  plugin.Prepare(kRate, 2);
  host.Forget();
  host.LatencyCheckPending = 0;
  // Changed after Prepare, so the new value stays unreported until UpdateLatency runs.
  plugin.latency = 16;
  plugin.LatencyRecheckCountdown = 100;
  RunConstant(plugin, 0.0f, 64);
  // The countdown is in samples: 100 - 64 = 36. The next block would take it below zero, but it is
  // held at 0, because -1 is the value left once the check has been handed over.
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), 36);
  for (int32_t b = 0; b < 3; ++b) {
    RunConstant(plugin, 0.0f, 64);
    EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), 0) << "retried after every block";
    EXPECT_EQ(plugin.ReportedLatency, 0);
  }
  plugin.ready = true;
  RunConstant(plugin, 0.0f, 64);
  // The block only marks the interface's check: nothing calls into the
  // host and no delay line is sized on the audio thread.
  EXPECT_EQ(plugin.LatencyRecheckCountdown.load(), -1);
  EXPECT_EQ(static_cast<int>(host.LatencyCheckPending), 1);
  EXPECT_TRUE(host.latencies.empty());
  EXPECT_EQ(plugin.ReportedLatency, 0);
  EXPECT_EQ(plugin.BypassDelays.Count(), 0);
  // Off the audio thread, as the interface's timer does it.
  EXPECT_TRUE(plugin.UpdateLatency(false));
  EXPECT_EQ(plugin.ReportedLatency, 16);
  EXPECT_EQ(host.latencies, std::vector<int32_t>{16});
  EXPECT_EQ(plugin.BypassDelays.Count(), 2) << "compensation rebuilt for the new latency";
  // An unchanged latency is not reported again.
  EXPECT_FALSE(plugin.UpdateLatency(false));
  EXPECT_EQ(host.latencies.size(), 1u);
}

TEST(ZAudioPluginRoadChain, LatencyReportingOffTellsTheHostZeroButKeepsTheLatency) {
  ZRecordingHost host;
  ZRoadPlugin plugin;
  host.LinkPlugin(&plugin);
  plugin.latency = 12;
  plugin.Settings.EnableLatencyReporting = 0;
  plugin.Prepare(kRate, 2);
  host.Forget();
  ASSERT_TRUE(plugin.UpdateLatency(true));
  EXPECT_EQ(host.latencies, std::vector<int32_t>{0});
  // The host hears 0 while this keeps 12, so ReportedLatency is not a record of what the host was
  // told.
  EXPECT_EQ(plugin.ReportedLatency, 12);
}

TEST(ZAudioPluginRoadChain, SafetyLimiterHoldsAFullScaleSquareUnderTheCeilingAndRecovers) {
  ZRoadPlugin plugin;
  plugin.Settings.Limiter = 1;
  plugin.Prepare(kRate, 2);
  ASSERT_TRUE(plugin.Rare.LimiterActive);
  double loudest = 0.0;
  int64_t t = 0;
  for (int32_t b = 0; b < 20; ++b) {
    ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
    // The square has a period of 100 samples and keeps its phase over the blocks: at t = 480, 480
    // / 50 = 9 is odd and the input is -1.
    for (int32_t i = 0; i < kBlock; ++i, ++t) in.At(0, 0, i) = in.At(0, 1, i) = (t / 50) % 2 == 0 ? 1.0f : -1.0f;
    plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
    for (int32_t c = 0; c < 2; ++c)
      for (float y : out.Channel(0, c)) loudest = std::max(loudest, std::fabs(static_cast<double>(y)));
  }
  EXPECT_LE(loudest, 0.9942600727081299);
  // The upper bound alone would accept silence; this one catches a limiter that turns down too
  // far.
  EXPECT_GT(loudest, 0.99);
  // The level falls with a 10 ms time constant toward the new 0.5: a few
  // samples later the gain is 1 again, and stays 1.
  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  in.Fill(0.5f);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  EXPECT_LT(out.At(0, 0, 0), 0.5f);
  // 48 samples are 1 ms. A level falling from 1 toward 0.5 is then 0.5 + 0.5 * exp(-0.1), about
  // 0.95 and under the ceiling, so the samples must pass unchanged.
  for (int32_t i = 48; i < kBlock; ++i) ASSERT_EQ(out.At(0, 0, i), 0.5f) << i;
}

TEST(ZAudioPluginRoadChain, LimiterFollowerSurvivesANonNumberSample) {
  ZLimiterState state;
  state.Setup(kRate, 1);
  std::vector<float> x = {2.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f, -3.0f,
                          std::numeric_limits<float>::infinity(), 1.5f};
  // Calls the limiter directly, without the output clamp that would turn the NaN into 0.
  ProcessSafetyLimiter(x.data(), static_cast<int32_t>(x.size()), state, state.channels[0]);
  EXPECT_TRUE(std::isnan(x[1]));
  // Samples 2 and 5 directly follow a NaN and an infinity, so they show that the gain works again
  // at the very next sample.
  for (size_t i : {size_t{0}, size_t{2}, size_t{3}, size_t{5}}) EXPECT_LE(std::fabs(x[i]), 0.9942600727081299) << i;
  EXPECT_TRUE(std::isfinite(state.channels[0].level));
}

TEST(ZAudioPluginRoadChain, OutputsAreClampedAndNonNumbersBecomeZero) {
  struct Case {
    float in;
    float out;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Infinities are cut to the limit like other large values; 99999.5, which a float holds exactly,
  // lies just below it and must pass untouched.
  const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0.0f},
                        {200000.0f, 100000.0f},
                        {-200000.0f, -100000.0f},
                        {inf, 100000.0f},
                        {-inf, -100000.0f},
                        {99999.5f, 99999.5f},
                        {0.5f, 0.5f}};
  ZRoadPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  ZRoadBuffers in(plugin, 1, 16), out(plugin, 1, 16);
  // The right channel holds the cases mirrored, from index 15 down to 9, so the clamp is tried at
  // both ends of the block.
  for (int32_t i = 0; i < 7; ++i) in.At(0, 0, i) = in.At(0, 1, 15 - i) = cases[i].in;
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), 16, nullptr);
  for (int32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(out.At(0, 0, i), cases[i].out) << i;
    EXPECT_EQ(out.At(0, 1, 15 - i), cases[i].out) << i;
  }
}

TEST(ZAudioPluginRoadChain, AFailingBlockLeavesTheLocksFreeForTheNext) {
  ZRoadPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  plugin.throwInProcessing = true;
  // The exception has to be caught inside ProcessHostBlock; if it came out here, the test would
  // end.
  RunConstant(plugin, 0.5f);
  plugin.throwInProcessing = false;
  EXPECT_EQ(RunConstant(plugin, 0.5f), std::vector<float>(kBlock, 0.5f));
  EXPECT_TRUE(plugin.ProcessingLock().Lock(false, 1, false));
  plugin.ProcessingLock().Unlock(1);
}

}  // namespace

}  // namespace audio_plugin_road_chain_test
