// The block loop: channel modes on a stereo signal with known results, the
// difference audition, and sub-blocks cut at ramp points and due MIDI
// events with the values the ramps hand over.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ZAudioPluginRoadTestPlugin.h"
#include "params/ZPercentParameter.h"
#include "ZPluginTestSupport.h"
#include "ZRecordingHost.h"

namespace audio_plugin_road_loop_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;

// Both signals are pure functions of the sample index, so a test can compute any expected sample,
// also one that a latency has moved into a later block. Their frequencies and offsets differ, so
// swapped channels show.
float Left(int32_t i) { return 0.6f * std::sin(0.05f * static_cast<float>(i)); }
float Right(int32_t i) { return 0.3f * std::cos(0.11f * static_cast<float>(i)) + 0.1f; }

// Each mode gets a fresh plug-in, so no state carries over, and runs twice: into separate buffers,
// checked against the formula, and in place on a twin, checked against the first run.
TEST(ZAudioPluginRoadLoop, ChannelModesGiveTheirKnownStereoResults) {
  // The plug-in halves what it processes; M = (L + R) / 2, S = (L - R) / 2.
  struct Case {
    int32_t mode;
    // Plain function pointers: the lambdas in the table convert to them only as long as they
    // capture nothing.
    float (*left)(float l, float r);
    float (*right)(float l, float r);
  };
  auto m = [](float l, float r) { return (l + r) * 0.5f; };
  (void)m;
  // Modes 3 and 4 process one of M and S and rebuild L = M + S, R = M - S. With L = 0.6 and R =
  // 0.2, M is 0.4 and S is 0.2: halving M gives 0.4 and 0, halving S gives 0.5 and 0.3. Modes 9
  // and 10 output the halved M or S alone, here 0.2 on both sides, or 0.1 and -0.1.
  const Case cases[] = {
      {0, [](float l, float) { return 0.5f * l; }, [](float, float r) { return 0.5f * r; }},
      {1, [](float l, float) { return 0.5f * l; }, [](float, float r) { return r; }},
      {2, [](float l, float) { return l; }, [](float, float r) { return 0.5f * r; }},
      {3, [](float l, float r) { return 0.25f * (l + r) + 0.5f * (l - r); },
       [](float l, float r) { return 0.25f * (l + r) - 0.5f * (l - r); }},
      {4, [](float l, float r) { return 0.5f * (l + r) + 0.25f * (l - r); },
       [](float l, float r) { return 0.5f * (l + r) - 0.25f * (l - r); }},
      {5, [](float l, float) { return 0.5f * l; }, [](float, float r) { return 0.5f * r; }},
      {6, [](float l, float) { return 0.5f * l; }, [](float, float r) { return -0.5f * r; }},
      {7, [](float l, float) { return 0.5f * l; }, [](float, float) { return 0.0f; }},
      {8, [](float, float) { return 0.0f; }, [](float, float r) { return 0.5f * r; }},
      {9, [](float l, float r) { return 0.25f * (l + r); }, [](float l, float r) { return 0.25f * (l + r); }},
      {10, [](float l, float r) { return 0.25f * (l - r); }, [](float l, float r) { return -0.25f * (l - r); }},
  };
  for (const Case& c : cases) {
    ZRoadPlugin plugin;
    plugin.gain = 0.5f;
    plugin.Settings.DisableOnSilence = 0;
    plugin.Prepare(kRate, 2, c.mode);
    ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
    for (int32_t i = 0; i < kBlock; ++i) {
      in.At(0, 0, i) = Left(i);
      in.At(0, 1, i) = Right(i);
    }
    plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
    // The same block in place on a twin: the same bits.
    ZRoadPlugin twin;
    // Gain, settings and mode have to match the first plug-in, or the bit comparison below means
    // nothing.
    twin.gain = 0.5f;
    twin.Settings.DisableOnSilence = 0;
    twin.Prepare(kRate, 2, c.mode);
    ZRoadBuffers io(twin, 1, kBlock);
    for (int32_t i = 0; i < kBlock; ++i) {
      io.At(0, 0, i) = Left(i);
      io.At(0, 1, i) = Right(i);
    }
    twin.ProcessHostBlock(io.Pointers(), io.Pointers(), kBlock, nullptr);
    for (int32_t i = 0; i < kBlock; ++i) {
      // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal.
      ASSERT_EQ(std::bit_cast<uint32_t>(io.At(0, 0, i)), std::bit_cast<uint32_t>(out.At(0, 0, i))) << c.mode;
      ASSERT_EQ(std::bit_cast<uint32_t>(io.At(0, 1, i)), std::bit_cast<uint32_t>(out.At(0, 1, i))) << c.mode;
      // The tolerance covers rounding, since going to M and S and back need not follow the
      // formula's order of operations.
      ASSERT_NEAR(out.At(0, 0, i), c.left(Left(i), Right(i)), 1e-6) << "mode " << c.mode << " sample " << i;
      ASSERT_NEAR(out.At(0, 1, i), c.right(Left(i), Right(i)), 1e-6) << "mode " << c.mode << " sample " << i;
      ASSERT_EQ(in.At(0, 0, i), Left(i)) << "the caller's input stays as it was, mode " << c.mode;
      ASSERT_EQ(in.At(0, 1, i), Right(i)) << "the caller's input stays as it was, mode " << c.mode;
    }
  }
}

// Equal channels make S zero, so mode 3 returns the halved M on both sides: a sample of 0.4 gives
// M = 0.4, S = 0 and 0.2 left and right.
TEST(ZAudioPluginRoadLoop, MonoOfEqualChannelsProcessesTheMidOnBoth) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2, 3);
  ZRoadBuffers io(plugin, 1, kBlock);
  for (int32_t i = 0; i < kBlock; ++i) io.At(0, 0, i) = io.At(0, 1, i) = Left(i);
  plugin.ProcessHostBlock(io.Pointers(), io.Pointers(), kBlock, nullptr);
  for (int32_t i = 0; i < kBlock; ++i) {
    ASSERT_FLOAT_EQ(io.At(0, 0, i), 0.5f * Left(i)) << i;
    ASSERT_FLOAT_EQ(io.At(0, 1, i), 0.5f * Left(i)) << i;
  }
}

TEST(ZAudioPluginRoadLoop, AStereoModeOnOneHandledChannelChangesNothing) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.Settings.DisableOnSilence = 0;
  // One channel is prepared together with mode 3, which needs a pair to form M and S. The mode has
  // to drop out and leave the plain gain.
  plugin.Prepare(kRate, 1, 3);
  ASSERT_EQ(plugin.ChannelsHandled, 1);
  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  for (int32_t i = 0; i < kBlock; ++i) in.At(0, 0, i) = Left(i);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  for (int32_t i = 0; i < kBlock; ++i) ASSERT_EQ(out.At(0, 0, i), 0.5f * Left(i)) << i;
}

// Mode 1 sends the left channel alone through the processing, where it comes out 32 samples late.
// The right channel has to be held back by the same amount, or the two sides would no longer line
// up.
TEST(ZAudioPluginRoadLoop, LeftModeDelaysTheUntouchedRightByThePluginLatency) {
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.latency = 32;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2, 1);
  std::vector<float> left, right;
  for (int32_t b = 0; b < 3; ++b) {
    ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
    for (int32_t i = 0; i < kBlock; ++i) {
      in.At(0, 0, i) = Left(b * kBlock + i);
      in.At(0, 1, i) = Right(b * kBlock + i);
    }
    plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
    left.insert(left.end(), out.Channel(0, 0).begin(), out.Channel(0, 0).end());
    right.insert(right.end(), out.Channel(0, 1).begin(), out.Channel(0, 1).end());
  }
  for (int32_t i = 0; i < 32; ++i) EXPECT_EQ(right[static_cast<size_t>(i)], 0.0f);
  for (int32_t i = 32; i < 3 * kBlock; ++i) {
    // Sample 32 is Right(0) = 0.4. Sample 256 opens the second block yet needs Right(224) from the
    // first, so the delay must keep its history between calls.
    ASSERT_EQ(right[static_cast<size_t>(i)], Right(i - 32)) << i;
    ASSERT_EQ(left[static_cast<size_t>(i)], 0.5f * Left(i - 32)) << i;
  }
}

TEST(ZAudioPluginRoadLoop, SurroundProcessesTheEnabledChannelsAndKeepsTheOthersAligned) {
  // Four host channels, channel 1 switched off, channel 3 at half gain; the
  // plug-in (latency 20) sees the three enabled channels packed together.
  ZRoadPlugin plugin;
  plugin.gain = 0.5f;
  plugin.latency = 20;
  plugin.Settings.DisableOnSilence = 0;
  // The surround entries are written after the initialisation and before Prepare: the channel
  // count of 3 asserted below needs the switched-off entry in place by then.
  if (!plugin.Initialised) plugin.Initialize();
  plugin.Settings.Surround.ChannelEnabled[1] = 0;
  plugin.Settings.Surround.ChannelGain[3] = 0.5;
  plugin.Prepare(kRate, 4, ZPluginSettings::kSurroundMode);
  ASSERT_EQ(plugin.ChannelsHandled, 4);
  ASSERT_EQ(plugin.ChannelCount, 3);
  // Channels lie 0.1 apart and the ramp climbs 0.001 per sample, so a wrong channel or a delay off
  // by one sample shows in the value: input(2, 5) = 0.305.
  auto input = [](int32_t c, int32_t i) { return 0.1f * static_cast<float>(c + 1) + 0.001f * static_cast<float>(i); };
  std::vector<std::vector<float>> output(4);
  for (int32_t b = 0; b < 2; ++b) {
    ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
    for (int32_t c = 0; c < 4; ++c)
      for (int32_t i = 0; i < kBlock; ++i) in.At(0, c, i) = input(c, b * kBlock + i);
    plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
    for (int32_t c = 0; c < 4; ++c) output[c].insert(output[c].end(), out.Channel(0, c).begin(), out.Channel(0, c).end());
  }
  // Channel 1 skips the plug-in and keeps gain 1; channel 3 gets its own 0.5 on top of the
  // plug-in's 0.5.
  const float expectedGain[4] = {0.5f, 1.0f, 0.5f, 0.25f};
  for (int32_t c = 0; c < 4; ++c) {
    // The switched-off channel is held back too, so all four start with 20 zeros.
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(output[c][static_cast<size_t>(i)], 0.0f) << c;
    for (int32_t i = 20; i < 2 * kBlock; ++i)
      ASSERT_FLOAT_EQ(output[c][static_cast<size_t>(i)], expectedGain[c] * input(c, i - 20)) << c << " " << i;
  }
}

TEST(ZAudioPluginRoadLoop, DifferenceAuditionOfANeutralPluginIsSilent) {
  // With latency 48 the input has to be delayed before the subtraction; against the undelayed
  // input the result would be the difference of two shifted waves, not silence.
  for (const int32_t latency : {0, 48}) {
    ZRoadPlugin plugin;
    plugin.latency = latency;
    plugin.Settings.AuditionDifference = 1;
    plugin.Settings.DisableOnSilence = 0;
    plugin.Prepare(kRate, 2);
    for (int32_t b = 0; b < 3; ++b) {
      ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
      for (int32_t i = 0; i < kBlock; ++i) {
        in.At(0, 0, i) = Left(b * kBlock + i);
        in.At(0, 1, i) = Right(b * kBlock + i);
      }
      plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
      EXPECT_EQ(out.Channel(0, 0), std::vector<float>(kBlock, 0.0f)) << latency;
      EXPECT_EQ(out.Channel(0, 1), std::vector<float>(kBlock, 0.0f)) << latency;
    }
  }
}

TEST(ZAudioPluginRoadLoop, DifferenceAuditionHearsWhatThePluginRemoves) {
  ZRoadPlugin plugin;
  plugin.gain = 0.25f;
  plugin.Settings.AuditionDifference = 1;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  ZRoadBuffers in(plugin, 1, kBlock), out(plugin, 1, kBlock);
  in.Fill(0.8f);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), kBlock, nullptr);
  // The sign shows the order of the subtraction: processed minus input, 0.2 - 0.8 = -0.6.
  EXPECT_EQ(out.Channel(0, 0), std::vector<float>(kBlock, 0.25f * 0.8f - 0.8f));
}

// A continuous row whose processing value is its own (the test parameter
// reads back its value otherwise).
class ZRampedParameter : public ZTestParameter {
 public:
  double GetProcessingNormalized() const override { return processing; }
};

// A plug-in with one continuous row whose processing value each sub-block
// records, for the cuts and the ramp values.
class ZRampedRoadPlugin : public ZRoadPlugin {
 public:
  void DefineParameters() override {
    // Defined ahead of the base class's own parameters; the tests look the row up with
    // FindRowOfParameter and assume no index.
    level.Define(this, "Level");
    ZRoadPlugin::DefineParameters();
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    // By the time of this call the loop has already moved the ramp on for the sub-block, so the
    // value recorded is the one the processing works with.
    values.push_back(level.processing);
    starts.push_back(Loop.SubBlockPosition);
    ZRoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
  }
  ZRampedParameter level;
  std::vector<double> values;
  std::vector<int32_t> starts;
};

// The input is never filled, so the plug-ins passed here have DisableOnSilence off to keep silence
// from stopping the processing under test.
void RunSilentBlock(ZRoadPlugin& plugin, int32_t n = 512) {
  ZRoadBuffers in(plugin, 1, n), out(plugin, 1, n);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), n, nullptr);
}

TEST(ZAudioPluginRoadLoop, SubBlocksAreCutAtDueEventsAndRampPoints) {
  ZRampedRoadPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  RunSilentBlock(plugin);  // the first block after the set-up
  // The records of the first block are dropped, so the expected lists cover the next block alone.
  plugin.subBlocks.clear();
  plugin.values.clear();
  plugin.starts.clear();
  const int32_t row = plugin.FindRowOfParameter(&plugin.level);
  ASSERT_GE(row, 0);
  plugin.SetParameterFromHost(300, row, 0.9);
  QueueNote(plugin, 0, 1);
  QueueNote(plugin, 100, 2);
  QueueNote(plugin, 100, 3);
  RunSilentBlock(plugin);
  // The events at 100 and the ramp end at 300 cut the 512 samples into 0-99, 100-299 and 300-511.
  // The event at 0 adds no cut, and the two at 100 share one.
  EXPECT_EQ(plugin.subBlocks, (std::vector<int32_t>{100, 200, 212}));
  EXPECT_EQ(plugin.starts, (std::vector<int32_t>{0, 100, 300}));
  ASSERT_EQ(plugin.notes.size(), 3u);
  const int32_t positions[] = {0, 100, 100};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(plugin.notes[static_cast<size_t>(i)].number, i + 1);
    // Positions count from the start of the host block, not of the sub-block: the notes at 100
    // arrive with 100 although their sub-block starts there.
    EXPECT_EQ(plugin.notes[static_cast<size_t>(i)].position, positions[i]);
  }
  // Each sub-block gets the ramp's value at its end: 0 to 0.9 over 300.
  ASSERT_EQ(plugin.values.size(), 3u);
  // The first sub-block ends at 100, a third of the way: 0.9 * 100 / 300 = 0.3. The second ends at
  // the ramp's end, and the third holds the target.
  EXPECT_NEAR(plugin.values[0], 0.3, 1e-12);
  EXPECT_NEAR(plugin.values[1], 0.9, 1e-12);
  EXPECT_NEAR(plugin.values[2], 0.9, 1e-12);
}

TEST(ZAudioPluginRoadLoop, EventsAreSortedAndLaterOnesWaitForTheirBlock) {
  ZRoadPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  // Queued out of order, with the last event past the end of the 512-sample block.
  QueueNote(plugin, 300, 1);
  QueueNote(plugin, 100, 2);
  QueueNote(plugin, 700, 3);
  RunSilentBlock(plugin);
  ASSERT_EQ(plugin.notes.size(), 2u);
  EXPECT_EQ(plugin.notes[0].number, 2);
  EXPECT_EQ(plugin.notes[0].position, 100);
  EXPECT_EQ(plugin.notes[1].number, 1);
  EXPECT_EQ(plugin.notes[1].position, 300);
  ASSERT_EQ(plugin.MIDIQueue().count, 1);
  // 700 - 512 = 188: a waiting event is rebased to the start of the next block. Without the shift
  // it would still read 700 and miss that block as well.
  EXPECT_EQ(plugin.MIDIQueue().events[0].SampleOffset, 188);
  RunSilentBlock(plugin);
  ASSERT_EQ(plugin.notes.size(), 3u);
  EXPECT_EQ(plugin.notes[2].position, 188);
  EXPECT_EQ(plugin.MIDIQueue().count, 0);
}

TEST(ZAudioPluginRoadLoop, AQuietBlockIsOneSubBlockAndTheTransportMovesBetweenCuts) {
  ZRoadPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  ZTransportInfo host;
  host.Reset();
  // At 120 beats per minute and 48 kHz a quarter note lasts 24000 samples, the divisor used below.
  host.Tempo = 120.0;
  host.PPQPosition = 8.0;
  host.SamplePosition = 48000;
  ZRoadBuffers in(plugin, 1, 512), out(plugin, 1, 512);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), 512, &host);
  EXPECT_EQ(plugin.subBlocks, (std::vector<int32_t>{512}));
  EXPECT_DOUBLE_EQ(plugin.Transport.PPQPosition, 8.0);
  EXPECT_EQ(plugin.Transport.SamplePosition, 48000);
  EXPECT_EQ(plugin.LastBlockTick(), plugin.tick);

  plugin.subBlocks.clear();
  QueueNote(plugin, 240, 9);
  host.PPQPosition = 8.0 + 512.0 / 24000.0;
  host.SamplePosition = 48512;
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), 512, &host);
  EXPECT_EQ(plugin.subBlocks, (std::vector<int32_t>{240, 272}));
  // The transport is left at the start of the last sub-block, not at the end of the block: 512 +
  // 240 = 752 samples past 8.0, and sample 48512 + 240 = 48752.
  EXPECT_NEAR(plugin.Transport.PPQPosition, 8.0 + 752.0 / 24000.0, 1e-12);
  EXPECT_EQ(plugin.Transport.SamplePosition, 48752);
}

TEST(ZAudioPluginRoadLoop, MIDIFromTheProcessingIsPlacedAtItsSubBlockPosition) {
  class ZEchoPlugin : public ZRoadPlugin {
   public:
    void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
      // A MIDI control change whose value byte carries the sub-block length; the remainder keeps
      // it within the 7 bits of a data byte.
      const uint8_t message[4] = {0xB0, 7, static_cast<uint8_t>(n % 128), 0};
      GenerateMIDIEvent(5, message);
      ZRoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
    }
  };
  ZRecordingHost host;
  ZEchoPlugin plugin;
  host.LinkPlugin(&plugin);
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  QueueNote(plugin, 100, 1);
  QueueNote(plugin, 400, 2);
  RunSilentBlock(plugin);
  ASSERT_EQ(host.midi.size(), 3u);
  // The sub-blocks start at 0, 100 and 400. The plug-in passes offset 5 each time, and the start
  // is added on the way to the host.
  const int32_t offsets[] = {5, 105, 405};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(host.midi[i].offset, offsets[i]);
  EXPECT_EQ(host.midi[1].message[2], 300 % 128) << "the second sub-block is 300 long";
}

TEST(ZAudioPluginRoadLoop, AFailingSubBlockDoesNotStopTheNextOnes) {
  class ZOnceFailing : public ZRoadPlugin {
   public:
    void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
      // True for the first call alone. The failing call has to be counted before it throws, or the
      // second sub-block would fail as well.
      throwInProcessing = processCalls == 0;
      ZRoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
    }
  };
  ZOnceFailing plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  QueueNote(plugin, 128, 1);
  ZRoadBuffers in(plugin, 1, 512), out(plugin, 1, 512);
  in.Fill(0.5f);
  // The marker 9.0 tells an output that was never written from one that was written with silence.
  out.Fill(9.0f);
  plugin.ProcessHostBlock(in.Pointers(), out.Pointers(), 512, nullptr);
  // The failed sub-block is listed too, and the loop goes on with the remaining 384 samples.
  EXPECT_EQ(plugin.subBlocks, (std::vector<int32_t>{128, 384}));
  EXPECT_EQ(out.At(0, 0, 0), 9.0f) << "the failed sub-block's outputs stay as they were";
  EXPECT_EQ(out.At(0, 0, 128), 0.5f);
  EXPECT_EQ(out.At(0, 1, 511), 0.5f);
}

TEST(ZAudioPluginRoadLoop, APendingResetRunsOnceBeforeTheNextSubBlock) {
  ZRoadPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  RunSilentBlock(plugin);
  // A baseline, so resets from the set-up and the first block do not count.
  const int32_t resets = plugin.resets;
  plugin.SetupPending = true;
  // The event splits the block in two, so a reset that ran for each sub-block would be counted
  // twice.
  QueueNote(plugin, 100, 1);
  RunSilentBlock(plugin);
  EXPECT_EQ(plugin.resets, resets + 1);
  EXPECT_FALSE(plugin.SetupPending);
}

// A plug-in whose "Drive" resets its processing when it changes (host flag
// 0x40, on by default); each processing call records the resets so far.
class ZResettingRoadPlugin : public ZRoadPlugin {
 public:
  void DefineParameters() override {
    drive.Value().SetRange(0.0, 1.0);
    drive.InitContinuous(this, ZString("Drive"), ZString("Drive"), ZString());
    ZRoadPlugin::DefineParameters();
  }
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override {
    // Read before the base call, so it tells whether a reset came ahead of this processing, not
    // just somewhere in the block.
    resetsSeen.push_back(resets);
    ZRoadPlugin::ProcessBasicPlugin(inputs, outputs, n);
  }
  ZPercentParameter drive;
  std::vector<int32_t> resetsSeen;
};

TEST(ZAudioPluginRoadLoop, AResettingParameterResetsTheProcessingOnceBeforeTheNextSubBlock) {
  ZResettingRoadPlugin plugin;
  plugin.Settings.DisableOnSilence = 0;
  plugin.Prepare(kRate, 2);
  RunSilentBlock(plugin);
  const int32_t row = plugin.FindRowOfParameter(&plugin.drive);
  ASSERT_GE(row, 0);
  const int32_t resets = plugin.resets;
  plugin.resetsSeen.clear();

  plugin.SetParameterFromHost(0, row, 0.75);
  RunSilentBlock(plugin);
  // A second block without a new change: the reset must not repeat.
  RunSilentBlock(plugin);
  ASSERT_FALSE(plugin.resetsSeen.empty());
  EXPECT_EQ(plugin.resetsSeen.front(), resets + 1) << "the reset runs before the sub-block";
  EXPECT_EQ(plugin.resets, resets + 1);

  // Without the flag a change resets nothing.
  plugin.drive.ChangeHostFlag(ZParameterBase::kHostMarksOwnerChanged, false);
  // 0.25 differs from the 0.75 set before, so this is a real change and the steady count comes
  // from the cleared flag.
  plugin.SetParameterFromHost(0, row, 0.25);
  RunSilentBlock(plugin);
  EXPECT_EQ(plugin.resets, resets + 1);
}

}  // namespace

}  // namespace audio_plugin_road_loop_test
