#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "modulation/ZLFO.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZPhaseSyncGroup.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"

namespace lfo_process_test {

namespace {

constexpr int32_t kBlock = 32;
constexpr double kRate = 48000.0;

// The modulator test plug-in with its "Mix" as a gain on the audio, set up
// at 48 kHz: a constant 1.0 input shows the gain of every sub-block.
class GainPlugin : public ZModulatorTestPlugin {
 public:
  explicit GainPlugin(const ZModulatorPluginOptions& options = {}) : ZModulatorTestPlugin(options) {
    HostSampleRate = kRate;
    Setup();
    std::fill(&in_[0][0], &in_[0][0] + 2 * kBlock, 1.0f);
  }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override {
    const auto gain = static_cast<float>(mix.Processing());
    for (int32_t c = 0; c < ChannelCount; ++c)
      for (int32_t i = 0; i < samples; ++i) outputs[c][i] = inputs[c][i] * gain;
  }

  // The gain of each of `blocks` host blocks of 32 samples.
  std::vector<double> Run(int32_t blocks, const ZTransportInfo* transport = nullptr) {
    std::vector<double> gains;
    ZTransportInfo moving = transport != nullptr ? *transport : ZTransportInfo{};
    for (int32_t b = 0; b < blocks; ++b) {
      gains.push_back(Block(transport != nullptr ? &moving : nullptr));
      if (moving.PPQPosition >= 0.0) moving.PPQPosition += kBlock / kRate * moving.Tempo / 60.0;
    }
    return gains;
  }

  // One host block; its gain. Allocates nothing of its own.
  double Block(const ZTransportInfo* transport = nullptr) {
    float* ins[2] = {in_[0], in_[1]};
    float* outs[2] = {out_[0], out_[1]};
    ProcessHostBlock(ins, outs, kBlock, transport);
    return out_[0][0];
  }

  float in_[2][kBlock] = {};
  float out_[2][kBlock] = {};

  ZLFO& Switched(int32_t i) {
    ZLFO& lfo = Modulator(i);
    lfo.Enabled.SetNormalized(1.0);
    return lfo;
  }
};

// Value and processing value of a parameter at the plain value v.
template <typename P>
void SetPlain(P& p, double v) {
  const double n = p.Value().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

double StartPhase(int32_t block, double hz) { return block * kBlock * hz / kRate; }

TEST(ZLFOProcessTest, ShapeModeFollowsTheShapeAtEachSubBlockStart) {
  GainPlugin plugin;
  ZLFO& lfo = plugin.Switched(0);
  plugin.Link(lfo, plugin.mix);
  const std::vector<double> gains = plugin.Run(8000);
  for (int32_t b = 0; b < 8000; ++b)
    ASSERT_NEAR(gains[static_cast<size_t>(b)], (std::sin(2.0 * std::numbers::pi * StartPhase(b, 1.0)) + 1.0) / 2.0,
                1e-4)
        << b;
  // Rising crossings of 0.5 give the frequency.
  std::vector<double> crossings;
  for (size_t b = 1; b < gains.size(); ++b)
    if (gains[b - 1] < 0.5 && gains[b] >= 0.5) {
      const double f = (0.5 - gains[b - 1]) / (gains[b] - gains[b - 1]);
      crossings.push_back((static_cast<double>(b) - 1.0 + f) * kBlock / kRate);
    }
  ASSERT_GE(crossings.size(), 2u);
  const double hz = (crossings.size() - 1) / (crossings.back() - crossings.front());
  EXPECT_NEAR(hz, 1.0, 0.001);
  // 256000 samples after the start the phase is 5.333 cycles on.
  EXPECT_NEAR(lfo.LFOPhase - 1.0, 8000 * kBlock / kRate, 1e-9);
}

TEST(ZLFOProcessTest, TriangleAndSquareMatchTheirClosedForms) {
  struct Case {
    double shape;
    double (*form)(double);
  };
  const Case cases[] = {
      {ZSignalGenerator::TriangleShapeIndex(),
       [](double p) { return p < 0.25 ? 4.0 * p : (p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0); }},
      {ZSignalGenerator::RectangleShapeIndex(), [](double p) { return p < 0.5 ? 1.0 : -1.0; }},
  };
  for (const Case& c : cases) {
    GainPlugin plugin;
    ZLFO& lfo = plugin.Switched(0);
    SetPlain(lfo.Frequency, 3.0);
    lfo.Signal.Settings.Shape = c.shape;
    lfo.Signal.SaveAsHostState();
    lfo.Signal.RenderTable();
    plugin.Link(lfo, plugin.mix);
    const std::vector<double> gains = plugin.Run(1000);
    for (int32_t b = 0; b < 1000; ++b) {
      const double p = std::fmod(StartPhase(b, 3.0), 1.0);
      // The square's edges are ramps of 16 entries.
      if (c.shape == ZSignalGenerator::RectangleShapeIndex() && std::fabs(std::remainder(p, 0.5)) < 20.0 / 8192)
        continue;
      ASSERT_NEAR(gains[static_cast<size_t>(b)], (c.form(p) + 1.0) / 2.0, 1e-4) << c.shape << " " << b;
    }
  }
}

TEST(ZLFOProcessTest, TempoSyncTakesTheSongPositionUnlessTheTriggerOwnsThePhase) {
  for (const bool triggered : {false, true}) {
    GainPlugin plugin;
    ZLFO& lfo = plugin.Switched(0);
    lfo.Sync.SyncSwitch.SetNormalized(1.0);
    lfo.ZMIDITrigger::Enabled = triggered ? 1 : 0;
    plugin.Link(lfo, plugin.mix);
    ZTransportInfo transport;
    transport.Tempo = 120.0;
    transport.PPQPosition = 10.0;  // with the default sync phase, a quarter cycle in
    transport.TransportFlags = ZTransportInfo::kPlaying;
    const std::vector<double> gains = plugin.Run(1500, &transport);
    // A quarter note at 120 bpm lasts 0.5 s: 750 blocks a cycle.
    const double start = triggered ? 0.0 : 0.25;
    for (int32_t b = 0; b < 1500; b += 50)
      ASSERT_NEAR(gains[static_cast<size_t>(b)],
                  (std::sin(2.0 * std::numbers::pi * (start + b * kBlock / kRate / 0.5)) + 1.0) / 2.0, 1e-4)
          << triggered << " " << b;
    EXPECT_NEAR(lfo.PhaseIncrement, 2.0 / kRate, 1e-15);
  }
}

TEST(ZLFOProcessTest, APhaseGroupRunsItsMembersTogetherAndGroupFiveRunsFree) {
  for (const int32_t group : {1, 5}) {
    GainPlugin plugin({.count = 2});
    ZLFO& a = plugin.Switched(0);
    ZLFO& b = plugin.Switched(1);
    SetPlain(b.Frequency, 3.0);
    a.PhaseSyncGroup = group;
    b.PhaseSyncGroup = group;
    plugin.Link(a, plugin.mix);
    plugin.Link(b, plugin.depth);
    for (int32_t k = 0; k < 400; ++k) {
      plugin.Run(1);
      if (group == 1) {
        ASSERT_NEAR(plugin.mix.Processing(), plugin.depth.Processing(), 1e-9) << k;
      }
    }
    if (group == 5) {
      EXPECT_NEAR(a.PhaseIncrement, 1.0 / kRate, 1e-15);
      EXPECT_NEAR(b.PhaseIncrement, 3.0 / kRate, 1e-15);
      EXPECT_GT(std::fabs(plugin.mix.Processing() - plugin.depth.Processing()), 0.01);
    }
  }
}

TEST(ZLFOProcessTest, SingleShotStopsAtItsEndAndTheResetSwitchRestartsOnItsRisingEdge) {
  for (const uint8_t reset : {0, 1}) {
    GainPlugin plugin;
    ZLFO& lfo = plugin.Switched(0);
    lfo.ZMIDITrigger::Enabled = 1;
    lfo.SingleShot = 1;
    lfo.SingleShotReset = reset;
    lfo.LFOPhase = 0.0;
    SetPlain(lfo.Frequency, 50.0);
    plugin.Link(lfo, plugin.mix);
    plugin.Run(200);
    const float* t = lfo.Signal.Table();
    const double end = reset != 0 ? t[0] : t[8191];
    EXPECT_NEAR(plugin.mix.Processing(), (end + 1.0) / 2.0, 1e-6) << int{reset};
    EXPECT_GT(lfo.LFOPhase, 1.0);
  }
  // The switch: a rising edge restarts at the trigger's phase, holding it
  // does not, and without the trigger's Enabled it does nothing.
  for (const uint8_t enabled : {0, 1}) {
    GainPlugin plugin;
    ZLFO& lfo = plugin.Switched(0);
    lfo.ZMIDITrigger::Enabled = enabled;
    lfo.ZMIDITrigger::Phase = 0.25;
    plugin.Link(lfo, plugin.mix);
    plugin.Run(10);
    lfo.MIDIResetParameter.SetNormalized(1.0);
    plugin.Run(1);
    const double after = lfo.LFOPhase;
    EXPECT_EQ(after == 0.25 + kBlock / kRate, enabled != 0) << int{enabled};
    plugin.Run(5);
    EXPECT_NEAR(lfo.LFOPhase, after + 5 * kBlock / kRate, 1e-12);
  }
}

TEST(ZLFOProcessTest, TheRandomHashAndItsSteps) {
  for (uint64_t k = 0; k < 4; ++k) {
    const uint64_t x = k * 0x7f902c850237d73dull;
    EXPECT_EQ(ZLFO::RandomHash(k), static_cast<double>((x ^ (x >> 19) ^ (x >> 37)) & 0xffff) / 65535.0) << k;
  }
  // Speed 0, host stopped: one step a beat, two beats a second, so a new
  // value every 24000 samples (750 blocks). Steps at Smoothness 0 give
  // only -1 and 1.
  GainPlugin plugin;
  ZLFO& lfo = plugin.Switched(0);
  lfo.Mode = kLFORandomizer;
  lfo.Randomizer.Mode = 1;
  SetPlain(lfo.Randomizer.Speed, 0.0);
  SetPlain(lfo.Randomizer.Smoothness, 0.0);
  SetPlain(lfo.Randomizer.LFOModulation, 0.0);
  plugin.Link(lfo, plugin.mix);
  const std::vector<double> gains = plugin.Run(750 * 8);
  int32_t changes = 0;
  for (size_t b = 0; b < gains.size(); ++b) {
    ASSERT_TRUE(gains[b] == 0.0 || gains[b] == 1.0) << gains[b];
    // The beat counter sums 32 / 24000 per block: a step may land one
    // block either side of its exact place.
    const size_t near = (b + 1) % 750;
    if (b > 0 && gains[b] != gains[b - 1]) {
      ++changes;
      EXPECT_LE(near, 2u) << b;
    }
    if (near > 2) {
      ASSERT_EQ(gains[b], std::nearbyint(ZLFO::RandomHash(b / 750))) << b;
    }
  }
  EXPECT_GT(changes, 0);
}

TEST(ZLFOProcessTest, EachTargetDifferentRepeatsAfterSixtyFourLinks) {
  GainPlugin plugin;
  ZLFO& lfo = plugin.Switched(0);
  lfo.Mode = kLFORandomizer;
  lfo.Randomizer.EachTargetDifferent = 1;
  SetPlain(lfo.Randomizer.LFOModulation, 0.0);
  std::vector<ZParameterLink*> links;
  for (int32_t i = 0; i < 70; ++i) links.push_back(&plugin.LinkRow(lfo, plugin.TableSize() + 1));
  // The links are read off a table of 70 fresh rows: three real ones and
  // the repeat of their values, in place of 70 parameters.
  ZParameterBase* rows[3] = {&plugin.mix, &plugin.depth, &plugin.tone};
  const int32_t picked[3] = {1, 65, 2};
  for (int32_t r = 0; r < 3; ++r) links[static_cast<size_t>(picked[r])]->TargetIndex = plugin.FindRowOfParameter(rows[r]);
  plugin.Run(40);
  EXPECT_NEAR(plugin.mix.GetNormalized(), plugin.depth.GetNormalized(), 1e-12);
  EXPECT_GT(std::fabs(plugin.mix.GetNormalized() - plugin.tone.GetNormalized()), 1e-6);
}

TEST(ZLFOProcessTest, TrueRandomKeysMoveOnlyWithTheStep) {
  GainPlugin plugin;
  ZLFO& lfo = plugin.Switched(0);
  lfo.Mode = kLFORandomizer;
  lfo.Randomizer.TrueRandom = 1;
  plugin.Link(lfo, plugin.mix);
  plugin.Run(10);
  uint64_t keys[4];
  std::copy(lfo.Randomizer.Keys, lfo.Randomizer.Keys + 4, keys);
  plugin.Run(700);  // still in the first beat
  EXPECT_TRUE(std::equal(keys, keys + 4, lfo.Randomizer.Keys));
  plugin.Run(100);
  EXPECT_EQ(lfo.Randomizer.Keys[2], keys[3]);
  EXPECT_EQ(lfo.Randomizer.LastStepNumber, 1u);
}

TEST(ZLFOProcessTest, LinkModesPlaceTheValueAndSkipRowsOutsideTheTable) {
  struct Case {
    int32_t mode;
    double value;
    double range;
    double h;  // the modulator's value (the square's crest or trough)
    double expected;
  };
  const Case cases[] = {
      {0, 0.9, 1.0, 1.0, 1.0},   {0, 0.9, 1.0, -1.0, 0.8},  {1, 0.9, 0.5, 1.0, 1.0},
      {1, 0.9, 0.5, -1.0, 0.5},  {2, 0.3, 0.4, 1.0, 0.7},   {3, 0.3, 0.4, 1.0, 0.0},
      {3, 0.3, 0.2, -1.0, 0.3},  {4, 0.2, 1.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    GainPlugin plugin;
    ZLFO& lfo = plugin.Switched(0);
    SetPlain(lfo.Frequency, 0.001);
    lfo.Signal.Settings.Shape = ZSignalGenerator::RectangleShapeIndex();
    lfo.Signal.SaveAsHostState();
    lfo.Signal.RenderTable();
    // Crest at a quarter cycle, trough at three quarters.
    lfo.LFOPhase = c.h > 0.0 ? 0.25 : 0.75;
    ZParameterLink& link = plugin.Link(lfo, plugin.mix);
    link.LinkMode = c.mode;
    link.Value.SetNormalized(c.value);
    link.Range.SetNormalized(c.range);
    // A second link takes the first one's mode and range, with its own
    // invert; a third names a row past the table.
    ZParameterLink& second = plugin.Link(lfo, plugin.depth);
    second.UseFirstRange = true;
    plugin.LinkRow(lfo, plugin.TableSize() + 3);
    plugin.Run(1);
    EXPECT_NEAR(plugin.mix.GetNormalized(), c.expected, 1e-6) << c.mode << " " << c.value << " " << c.h;
    EXPECT_NEAR(plugin.depth.GetNormalized(), c.expected, 1e-6) << c.mode;
  }
}

// A published link range is a row like any other: the first modulator's
// 1 Hz sine drives the second modulator's link 1 MaxValue through it, and
// the second (held at its crest, mode 4 from 0) puts that on the gain. A
// range that a link targets stays wanted.
TEST(ZLFOProcessTest, AModulatorDrivesAnotherModulatorsPublishedRange) {
  GainPlugin plugin({.count = 2});
  ZLFO& held = plugin.Modulator(1);
  held.ParameterRangesEnabled = true;
  plugin.RebuildParameters(false);
  ASSERT_NE(held.RangeParameters, nullptr);
  plugin.Switched(1);
  SetPlain(held.Frequency, 0.001);
  held.Signal.Settings.Shape = ZSignalGenerator::RectangleShapeIndex();
  held.Signal.SaveAsHostState();
  held.Signal.RenderTable();
  held.LFOPhase = 0.25;
  ZParameterLink& gain = plugin.Link(held, plugin.mix);
  gain.LinkMode = 4;
  gain.Value.SetNormalized(0.0);
  ZLFO& sine = plugin.Switched(0);
  plugin.Link(sine, held.RangeParameters->At(0, ZLinkRangeParameter::kMaxValue));

  const std::vector<double> gains = plugin.Run(1500);
  double lowest = 1.0, highest = 0.0;
  for (int32_t b = 0; b < 1500; ++b) {
    const double expected = (std::sin(2.0 * std::numbers::pi * StartPhase(b, 1.0)) + 1.0) / 2.0;
    ASSERT_NEAR(gains[static_cast<size_t>(b)], expected, 1e-4) << b;
    lowest = std::min(lowest, gains[static_cast<size_t>(b)]);
    highest = std::max(highest, gains[static_cast<size_t>(b)]);
  }
  EXPECT_GT(highest - lowest, 0.99);
  EXPECT_DOUBLE_EQ(gain.MaxValue.GetNormalized(), plugin.mix.GetNormalized());

  held.CheckOptionalParametersInUse();
  EXPECT_TRUE(held.ParameterRangesEnabled) << "targeted by the sine's link";
  sine.ClearLinks();
  held.CheckOptionalParametersInUse();
  EXPECT_FALSE(held.ParameterRangesEnabled);
}

TEST(ZLFOProcessTest, TheBlockStepAllocatesNothing) {
  GainPlugin plugin({.count = 3});
  for (int32_t i = 0; i < 3; ++i) {
    ZLFO& lfo = plugin.Switched(i);
    lfo.Mode = i == 1 ? kLFORandomizer : kLFOShape;
    lfo.PhaseSyncGroup = i == 2 ? 1 : 0;
    lfo.Randomizer.EachTargetDifferent = 1;
    for (ZPercentParameter* p : {&plugin.mix, &plugin.depth, &plugin.tone}) plugin.Link(lfo, *p);
  }
  plugin.Run(10);
  ZAllocationScope scope;
  for (int32_t b = 0; b < 500; ++b) plugin.Block();
  EXPECT_EQ(scope.Count(), 0);
}

TEST(ZLFOProcessTest, TheFollowerMapsItsLevelByItsMode) {
  struct Case {
    int32_t mode;
    double min;
    double max;
    double level;
    double mapped;
  };
  const double mid = std::pow(10.0, -35.0 / 20.0);
  const double u = std::pow(10.0, -50.0 / 20.0);
  const double v = std::pow(10.0, -20.0 / 20.0);
  const Case cases[] = {
      {2, -50.0, -20.0, mid, 0.5},
      {2, -50.0, -20.0, 1e-9, 0.0},
      {2, -50.0, -20.0, 1.0, 1.0},
      {2, -40.0, -60.0, std::pow(10.0, -39.5 / 20.0), 0.5},  // max below min + 1 dB
      {0, -50.0, -20.0, mid, (mid - u) / (v - u)},
      {1, -50.0, -20.0, mid, std::sqrt((mid - u) / (v - u))},
      {3, -50.0, -20.0, mid, (mid + u) / (v + u)},
      {2, -50.0, -20.0, std::nan(""), 0.0},
  };
  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  for (const Case& c : cases) {
    lfo.Follower.FollowerMode = c.mode;
    SetPlain(lfo.Follower.LevelMin, c.min);
    SetPlain(lfo.Follower.LevelMax, c.max);
    EXPECT_NEAR(lfo.MapFollowerLevel(c.level), c.mapped, 1e-9) << c.mode << " " << c.level;
  }
}

TEST(ZSyncPhaseGroupTest, TheLeaderAnswersThatItsIncrementDiffered) {
  ZActivitySlot slot;
  double leaderPhase = 0.3;
  double leaderInc = 0.01;
  EXPECT_TRUE(ZSyncPhaseGroup(slot, leaderPhase, leaderInc, 10));
  EXPECT_EQ(leaderInc, 0.01);
  EXPECT_NEAR(slot.pendingValue, 0.4, 1e-12);
  double phase = 0.9;
  double inc = 0.02;
  EXPECT_TRUE(ZSyncPhaseGroup(slot, phase, inc, 10));
  EXPECT_EQ(inc, 0.01);
  EXPECT_EQ(phase, 0.3);
  double same = 0.01;
  double other = 0.7;
  EXPECT_FALSE(ZSyncPhaseGroup(slot, other, same, 10));
  EXPECT_EQ(other, 0.3);
}

}  // namespace

}  // namespace lfo_process_test
