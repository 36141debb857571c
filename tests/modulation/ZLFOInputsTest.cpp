// The analysing modes' input: the main bus, the side-chain bus or a
// feedback entry, and the editor's mode switch that makes the equalizer
// before a block needs it.
#include <gtest/gtest.h>

#include "analysis/ZEqualizer.h"
#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZLFOInputsTest {

// At the 48 kHz set by the audio tests below, one block lasts 32 / 48000 s, about 0.67 ms.
constexpr int32_t kBlock = 32;

struct Case {
  const char* what;
  int32_t buses;       // input buses of the plug-in
  bool sideChain;      // the modulator's SideChain switch
  bool offers;         // the plug-in offers feedback channels
  // Counts from 1, with 0 for no feedback: a value of 1 selects entry 0 of the table, and 17 lies
  // past its end.
  int32_t feedback;    // FeedbackChannel
  int32_t entryLength; // samples in feedback entry 0 (1 channel)
  int32_t n;
  int32_t expected;    // 0 main, 1 side-chain, 2 feedback entry
  int32_t expectedChannels;
  // Taking an entry shows as its Length going to 0. That is separate from using it: an entry of 31
  // samples for a block of 32 is taken, yet the main bus is analysed.
  bool entryTaken;
};

TEST(ZLFOInputsTest, TheAnalysisReadsTheChosenInput) {
  const Case cases[] = {
      {"main", 1, false, false, 0, 0, kBlock, 0, 2, false},
      {"side-chain", 2, true, false, 0, 0, kBlock, 1, 2, false},
      {"side-chain switch without a side-chain bus", 1, true, false, 0, 0, kBlock, 0, 2, false},
      {"side-chain bus, switch off", 2, false, false, 0, 0, kBlock, 0, 2, false},
      {"feedback entry 1", 1, false, true, 1, kBlock, kBlock, 2, 1, true},
      {"feedback beats the side-chain", 2, true, true, 1, kBlock, kBlock, 2, 1, true},
      {"feedback entry too short: main, entry taken", 1, false, true, 1, kBlock - 1, kBlock, 0, 2, true},
      {"feedback entry 17 is beyond the table", 1, false, true, 17, kBlock, kBlock, 0, 2, false},
      {"feedback not offered", 1, false, false, 1, kBlock, kBlock, 0, 2, false},
      {"no samples: nothing chosen or taken", 2, true, true, 1, kBlock, 0, 0, 2, false},
  };
  float main[2][kBlock] = {}, side[2][kBlock] = {}, fed[kBlock] = {};
  // The main pair comes first and the side-chain pair second, so the side-chain bus is the same
  // pointer table advanced by two. The buffers stay silent because the test compares pointers, not
  // samples.
  const float* channels[4] = {main[0], main[1], side[0], side[1]};
  for (const Case& c : cases) {
    ZModulatorTestPlugin plugin;
    plugin.SetBusCounts(c.buses, plugin.OutputBuses());
    plugin.OffersFeedbackChannels = c.offers;
    plugin.Setup();
    ZLFO& lfo = plugin.Modulator(0);
    lfo.SideChain.ValueByte() = c.sideChain ? 1 : 0;
    lfo.FeedbackChannel = c.feedback;
    // Filled by hand in every case, including those that must not use it. With "feedback not
    // offered" the entry holds a full 32 samples, so its length cannot be the reason it is passed
    // over.
    ZFeedbackTable::Entry& entry = plugin.SharedState->feedback.Entries[0];
    entry.Arrays[0] = fed;
    entry.Channels = 1;
    entry.Length = c.entryLength;

    // Goes in as the main bus's channel count and is rewritten when a feedback entry is chosen,
    // here to 1. With no samples it must stay 2.
    int32_t count = 2;
    const float* const* chosen = lfo.SelectAnalysedInput(channels, c.n, count);
    const float* const* expected[] = {channels, channels + 2, entry.Arrays};
    EXPECT_EQ(chosen, expected[c.expected]) << c.what;
    EXPECT_EQ(count, c.expectedChannels) << c.what;
    // An entry that began empty has Length 0 whether or not it was taken, so those cases pass here
    // without proving anything about the taking.
    EXPECT_EQ(entry.Length == 0, c.entryTaken || c.entryLength == 0) << c.what;
  }
}

TEST(ZLFOInputsTest, SetModeMakesTheEqualizerOnlyForTheAnalysingModes) {
  struct ModeCase {
    int32_t mode;
    bool inputs;
    int32_t expectedMode;
    bool equalizer;
  };
  // Modes outside the known range, 9 and -1, fall back to the shape mode. A follower on a plug-in
  // without inputs keeps its mode but gets no equalizer.
  const ModeCase cases[] = {
      {kLFOShape, true, kLFOShape, false},       {kLFORandomizer, true, kLFORandomizer, false},
      {kLFOFollower, true, kLFOFollower, true},  {kLFOEnvelope, true, kLFOEnvelope, true},
      {kLFOPitch, true, kLFOPitch, true},        {9, true, kLFOShape, false},
      {-1, true, kLFOShape, false},              {kLFOFollower, false, kLFOFollower, false},
  };
  for (const ModeCase& c : cases) {
    ZModulatorPluginOptions options;
    options.inputs = c.inputs;
    ZModulatorTestPlugin plugin(options);
    plugin.Setup();
    ZLFO& lfo = plugin.Modulator(0);
    // Confirms that Setup() alone made none, so an equalizer found later comes from SetMode().
    ASSERT_EQ(lfo.Equalizer, nullptr);
    lfo.SetMode(c.mode);
    EXPECT_EQ(lfo.Mode, c.expectedMode) << c.mode;
    EXPECT_EQ(lfo.Equalizer != nullptr, c.equalizer) << c.mode;
  }
}

// The follower switched on while the plug-in runs: its delay line has the
// storage for Delay, so the blocks that follow allocate nothing.
TEST(ZLFOInputsTest, BlocksAfterTheSwitchAllocateNothing) {
  ZModulatorTestPlugin plugin;
  plugin.HostSampleRate = 48000.0;
  plugin.Setup();
  ZLFO& lfo = plugin.Modulator(0);
  // The delay is set before the mode switch, on both the edited and the processing value, so the
  // line is sized for it at once: 0.25 s * 48000 = 12000 samples, with no growth request left
  // pending.
  const double delay = lfo.Follower.Delay.Value().ToNormalized(0.25);
  lfo.Follower.Delay.SetNormalized(delay);
  lfo.Follower.Delay.SetProcessingNormalized(delay);
  lfo.SetMode(kLFOFollower);
  ASSERT_NE(lfo.Equalizer, nullptr);
  EXPECT_EQ(lfo.Equalizer->followerDelay.Length(), 12000);
  EXPECT_EQ(lfo.FollowerDelayGrow.load(), 0);

  float in[2][kBlock], out[2][kBlock] = {};
  for (auto& ch : in)
    for (float& x : ch) x = 0.5f;
  float* ins[2] = {in[0], in[1]};
  float* outs[2] = {out[0], out[1]};
  // The first block runs outside the allocation count; only the 100 that follow must allocate
  // nothing.
  plugin.ProcessHostBlock(ins, outs, kBlock, nullptr);
  ZAllocationScope scope;
  for (int32_t i = 0; i < 100; ++i) plugin.ProcessHostBlock(ins, outs, kBlock, nullptr);
  EXPECT_EQ(scope.Count(), 0);
}

// Real audio through the plug-in's blocks: a follower linked to "Mix"
// follows the bus it is set to read, whatever the other one carries.
TEST(ZLFOInputsTest, TheFollowerFollowsTheSideChainWhenSoSet) {
  struct AudioCase {
    bool sideChain;
    float main, side;
    bool loud;  // the follower's target ends high
  };
  // Exactly one bus carries signal in each case, so reading the wrong bus flips the result.
  const AudioCase cases[] = {
      {true, 0.0f, 0.5f, true},
      {true, 0.5f, 0.0f, false},
      {false, 0.5f, 0.0f, true},
      {false, 0.0f, 0.5f, false},
  };
  for (const AudioCase& c : cases) {
    ZModulatorTestPlugin plugin;
    plugin.SetBusCounts(2, plugin.OutputBuses());
    plugin.HostSampleRate = 48000.0;
    plugin.Setup();
    ZLFO& lfo = plugin.Modulator(0);
    lfo.SideChain.ValueByte() = c.sideChain ? 1 : 0;
    lfo.SetMode(kLFOFollower);
    lfo.Enabled.SetNormalized(1.0);
    plugin.Link(lfo, plugin.mix);

    float in[4][kBlock], out[2][kBlock] = {};
    for (int32_t ch = 0; ch < 4; ++ch)
      for (float& x : in[ch]) x = ch < 2 ? c.main : c.side;
    float* ins[4] = {in[0], in[1], in[2], in[3]};
    float* outs[2] = {out[0], out[1]};
    // 1500 blocks of 32 samples make 48000, giving the follower time to settle before its target
    // is read.
    for (int32_t b = 0; b < 1500; ++b) plugin.ProcessHostBlock(ins, outs, kBlock, nullptr);  // 1 s
    const double target = plugin.mix.Processing();
    if (c.loud)
      EXPECT_GT(target, 0.5) << c.sideChain << " " << c.main << " " << c.side;
    else
      EXPECT_LT(target, 0.01) << c.sideChain << " " << c.main << " " << c.side;
  }
}

}  // namespace ZLFOInputsTest
