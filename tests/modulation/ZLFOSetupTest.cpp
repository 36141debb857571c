/*
 * Checks what a plug-in set-up leaves in a modulator: pitch frame size, equalizer and follower
 * delay, phase and random keys, and the envelope voice. Mode, delay and host rate are written
 * first, because Setup reads them when it decides what to build. Several tests run a second Setup
 * on dirtied state to see what it resets. The delay test goes on into block processing, where a
 * longer delay is first cut to the existing line and reaches full length only after a separate
 * growth call. Two tests drive the equalizer and the transient detector directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/ZEqualizer.h"
#include "analysis/ZLevelTransientDetector.h"
#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"

namespace lfo_setup_test {

namespace {

constexpr int32_t kBlock = 32;

// Takes a value in the parameter's own units, such as seconds for the delay, and writes its
// normalized form to both the edited and the processing copy, so the two agree whichever one is
// read.
void SetPlain(ZPercentParameter& p, double v) {
  const double n = p.Value().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

// The modulator test plug-in set up at a host rate.
struct SetupRig {
  explicit SetupRig(double rate = 48000.0, int32_t mode = kLFOShape) {
    // Must come before Setup, which creates the equalizer only for the modes that analyse audio.
    lfo.Mode = mode;
    // The two channels lie one after the other in memory, so a single fill covers all 64 samples.
    std::fill(&in[0][0], &in[0][0] + 2 * kBlock, 1.0f);
    plugin.HostSampleRate = rate;
    plugin.Setup();
  }
  void Block() {
    float* ins[2] = {in[0], in[1]};
    float* outs[2] = {out[0], out[1]};
    plugin.ProcessHostBlock(ins, outs, kBlock, nullptr);
  }

  ZModulatorTestPlugin plugin;
  // Declared after plugin because members are initialised in order and this reference points into
  // it.
  ZLFO& lfo = plugin.Modulator(0);
  float in[2][kBlock] = {};
  float out[2][kBlock] = {};
};

TEST(ZLFOSetupTest, PitchFramesLastWhatTheirNominalSizeLastsAt48kHz) {
  struct Case {
    double rate;
    int32_t nominal;
    int32_t frames;
  };
  // The nominal size is scaled by rate / 48000 and brought to the nearest power of two. At 32000
  // Hz, 4096 becomes about 2731 and goes down to 2048; at 22050 Hz it becomes about 1882 and goes
  // up to 2048. A rate of 0.5 Hz leaves far less than one frame, which gives 0.
  const Case cases[] = {
      {44100.0, 4096, 4096}, {48000.0, 4096, 4096}, {96000.0, 4096, 8192}, {22050.0, 4096, 2048},
      {32000.0, 4096, 2048}, {24000.0, 4096, 2048}, {48000.0, 8192, 8192}, {88200.0, 1024, 2048},
      {0.5, 4096, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ZLFO::PitchFrameSize(c.rate, c.nominal), c.frames) << c.rate;
  // The set-up takes the nominal size from FFTSize, not a fixed 4096.
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  // A raw value of 13 stands for 2^13 = 8192 frames, which 48 kHz leaves unscaled.
  lfo.Pitch.FFTSize.Value().StoreRawValue(13);
  plugin.HostSampleRate = 48000.0;
  plugin.Setup();
  EXPECT_EQ(lfo.PitchFrames, 8192);
}

TEST(ZLFOSetupTest, AnalysingModesGetAnEqualizerWithTheFollowersDelay) {
  struct Case {
    int32_t mode;
    bool equalizer;
    int32_t delay;
  };
  // The delay of 0.25 s is 12000 samples at 48 kHz. Envelope mode has an equalizer too, but its
  // delay stays 0 although the same parameter is set.
  const Case cases[] = {{kLFOShape, false, 0},       {kLFORandomizer, false, 0}, {kLFOFollower, true, 12000},
                        {kLFOEnvelope, true, 0},     {kLFOPitch, true, 12000}};
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin;
    ZLFO& lfo = plugin.Modulator(0);
    lfo.Mode = c.mode;
    SetPlain(lfo.Follower.Delay, 0.25);
    plugin.HostSampleRate = 48000.0;
    plugin.Setup();
    // Has to stop the test on a mismatch, since the lines below dereference the pointer.
    ASSERT_EQ(lfo.Equalizer != nullptr, c.equalizer) << c.mode;
    if (c.equalizer) {
      EXPECT_EQ(lfo.Equalizer->followerDelay.Delay(), c.delay) << c.mode;
      EXPECT_EQ(lfo.Equalizer->ChannelCount(), plugin.ChannelsHandled);
      EXPECT_DOUBLE_EQ(lfo.Equalizer->detectorSettings.sampleRate, 48000.0);
      EXPECT_NEAR(lfo.Equalizer->transient.limit, 0.00391488406886956, 1e-12);
    }
  }
  // Without inputs nothing analyses audio.
  ZModulatorTestPlugin dry({.inputs = false});
  // Follower mode would get an equalizer if there were inputs, so the null below is due to their
  // absence alone.
  dry.Modulator(0).Mode = kLFOFollower;
  dry.HostSampleRate = 48000.0;
  dry.Setup();
  EXPECT_EQ(dry.Modulator(0).Equalizer, nullptr);
}

TEST(ZLFOSetupTest, EverySetupRestartsThePhaseAndDrawsNewKeys) {
  SetupRig rig;
  // The rig has already been set up once. These values differ from what Setup leaves, so the
  // checks below show that the second one rewrote them.
  rig.lfo.LFOPhase = 7.3;
  rig.lfo.Randomizer.BeatCounter = 4.0;
  rig.lfo.FollowerDetectorChanged.store(1);
  const uint64_t first = rig.lfo.Randomizer.Keys[0];
  const double note = rig.lfo.Randomizer.NoteValue;
  rig.plugin.Setup();
  // The phase restarts at 1.0, not at 0.
  EXPECT_EQ(rig.lfo.LFOPhase, 1.0);
  EXPECT_EQ(rig.lfo.Randomizer.BeatCounter, 0.0);
  EXPECT_EQ(rig.lfo.FollowerDetectorChanged.load(), 0);
  EXPECT_NE(rig.lfo.Randomizer.Keys[0], first);
  // Keys 0 and 3 are equal after a set-up, even though the keys are newly drawn.
  EXPECT_EQ(rig.lfo.Randomizer.Keys[3], rig.lfo.Randomizer.Keys[0]);
  EXPECT_NE(rig.lfo.Randomizer.NoteValue, note);
  EXPECT_GE(rig.lfo.Randomizer.NoteValue, 0.0);
  EXPECT_LT(rig.lfo.Randomizer.NoteValue, 1.0);
  EXPECT_DOUBLE_EQ(rig.lfo.Envelope.ADSR.SampleRate, 48000.0);
  // Compares pointers: the generator and the signal use the plug-in's own lock, not one of their
  // own.
  EXPECT_EQ(rig.lfo.Envelope.ADSR.Lock, rig.plugin.Lock());
  EXPECT_EQ(rig.lfo.Signal.Lock, rig.plugin.Lock());
}

TEST(ZLFOSetupTest, ChannelRecordsGrowToAPowerOfTwoAndShrinkToTheCount) {
  ZModulatorTestPlugin plugin;
  ZEqualizer eq(ZEqualizerOwner{&plugin, 2, 48000.0, nullptr});
  EXPECT_EQ(eq.ChannelCount(), 2);
  eq.Setup(ZEqualizerOwner{&plugin, 6, 48000.0, nullptr});
  EXPECT_EQ(eq.ChannelCount(), 6);
  // Six channels need the next power of two, 8. Going back to two also gives the spare capacity
  // up.
  EXPECT_EQ(eq.ChannelCapacity(), 8);
  eq.Setup(ZEqualizerOwner{&plugin, 2, 48000.0, nullptr});
  EXPECT_EQ(eq.ChannelCount(), 2);
  EXPECT_EQ(eq.ChannelCapacity(), 2);
}

TEST(ZLFOSetupTest, TheTransientLimitAndItsWindows) {
  EXPECT_NEAR(ZLevelTransientDetector::Correction(0.05), 0.00391488406886956, 1e-15);
  ZLevelTransientDetector detector;
  detector.Setup(96000.0);
  // Both windows last 0.05 s: 0.05 * 96000 = 4800 samples. At 10 Hz that is only half a sample,
  // and the length still comes out as 1.
  EXPECT_EQ(detector.windows[0].Length(), 4800);
  EXPECT_EQ(detector.windows[1].Length(), 4800);
  EXPECT_NEAR(detector.rateFactor, 96000.0 / 44100.0, 1e-12);
  detector.Setup(10.0);
  EXPECT_EQ(detector.windows[0].Length(), 1);
}

TEST(ZLFOSetupTest, ALongerDelayIsCutToTheLineUntilTheLineGrowsOffTheAudioThread) {
  SetupRig rig(48000.0, kLFOFollower);
  SetPlain(rig.lfo.Follower.Delay, 0.1);
  rig.plugin.Setup();
  rig.lfo.Enabled.SetNormalized(1.0);
  rig.plugin.Link(rig.lfo, rig.plugin.mix);
  rig.Block();
  // Taken after the second Setup and used until the end, so the test counts on the blocks and the
  // growth call keeping the same equalizer object.
  ZEqualizer& eq = *rig.lfo.Equalizer;
  ASSERT_EQ(eq.followerDelay.Delay(), 4800);
  SetPlain(rig.lfo.Follower.Delay, 2.0);
  // Changing the parameter only raises this flag; the next block applies the new delay.
  ASSERT_EQ(rig.lfo.FollowerDetectorChanged.load(), 1);
  {
    // Covers just the block that meets the longer delay: it must cut 96000 samples to the line's
    // capacity and ask for growth without allocating.
    ZAllocationScope scope;
    rig.Block();
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(eq.followerDelay.Delay(), eq.followerDelay.Capacity());
  EXPECT_LT(eq.followerDelay.Delay(), 96000);
  EXPECT_EQ(rig.lfo.FollowerDelayGrow.load(), 1);
  // Stands in for the thread that may allocate. The line gets longer here, and the block after it
  // takes up the full 2.0 s * 48000 = 96000 samples.
  rig.lfo.GrowFollowerDelay();
  rig.Block();
  EXPECT_EQ(eq.followerDelay.Delay(), 96000);
  EXPECT_EQ(rig.lfo.FollowerDelayGrow.load(), 0);
}

// A set-up puts a running envelope voice at rest; the fade-in flag records
// whether the fade had reached half before it is cleared.
TEST(ZLFOSetupTest, SetupPutsTheEnvelopeVoiceAtRest) {
  struct Case {
    double fade;
    bool fadingIn;
  };
  // A fade below 0.5 counts as still fading in, and exactly 0.5 does not. Were the fade zeroed
  // before the flag is derived, all three cases would give true.
  for (const Case& c : {Case{0.8, false}, Case{0.2, true}, Case{0.5, false}}) {
    SetupRig rig(48000.0, kLFOEnvelope);
    ZADSRVoice& v = rig.lfo.Envelope.Voice;
    v.Released = v.NoteOffPending = v.Finished = true;
    // Starts as the opposite of the expected result, so a set-up that left the flag alone would
    // fail.
    v.FadingIn = !c.fadingIn;
    v.Position = 1234.0;
    v.ReleaseCountdown = 10.0;
    v.ReleaseScale = 0.25;
    v.TremoloPhase = 0.75;
    v.TremoloFade = c.fade;
    rig.lfo.Envelope.GateState = 1;
    rig.plugin.Setup();
    EXPECT_FALSE(v.Released || v.NoteOffPending || v.Finished) << c.fade;
    EXPECT_EQ(v.FadingIn, c.fadingIn) << c.fade;
    // At rest the position lies far before any start and the release countdown far beyond any
    // length, so neither is near a value reached in play.
    EXPECT_EQ(v.Position, -1e50);
    EXPECT_EQ(v.ReleaseCountdown, 1e50);
    EXPECT_EQ(v.ReleaseScale, 1.0);
    EXPECT_EQ(v.TremoloPhase, 0.0);
    EXPECT_EQ(v.TremoloFade, 0.0);
    EXPECT_EQ(rig.lfo.Envelope.GateState, 0);
  }
}

}  // namespace

}  // namespace lfo_setup_test
