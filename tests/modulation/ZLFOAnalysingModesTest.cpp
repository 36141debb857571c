// The analysing modes and the envelope's MIDI triggering through a real
// plug-in object's block loop: a modulator linked to the plug-in's "Mix",
// which the plug-in applies as a gain, so that the modulator's value is
// read off the output. Host blocks of 32 samples at 48 kHz.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modulation/ZLFO.h"
#include "params/multi/ZParameterLink.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZLFOAnalysingModesTest {

using namespace testsupport;

constexpr int32_t kBlock = 32;
constexpr double kRate = 48000.0;

class GainPlugin : public ZModulatorTestPlugin {
 public:
  GainPlugin() {
    HostSampleRate = kRate;
    Setup();
  }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override {
    const auto gain = static_cast<float>(mix.Processing());
    for (int32_t c = 0; c < ChannelCount; ++c)
      for (int32_t i = 0; i < samples; ++i) outputs[c][i] = inputs[c][i] * gain;
  }

  // The gain ("Mix") after every host block of the signal, the same on
  // both channels; with allocations, those of the blocks are counted.
  std::vector<double> Run(const std::vector<float>& x, int64_t* allocations = nullptr) {
    std::vector<double> gains;
    for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) {
      for (int32_t i = 0; i < kBlock; ++i) in_[0][i] = in_[1][i] = x[at + static_cast<size_t>(i)];
      float* ins[2] = {in_[0], in_[1]};
      float* outs[2] = {out_[0], out_[1]};
      {
        ZAllocationScope scope;
        ProcessHostBlock(ins, outs, kBlock, nullptr);
        if (allocations != nullptr) *allocations += scope.Count();
      }
      gains.push_back(mix.Processing());
    }
    return gains;
  }

  ZLFO& Switched(int32_t mode) {
    ZLFO& lfo = Modulator(0);
    lfo.Enabled.SetNormalized(1.0);
    lfo.Mode = mode;
    Link(lfo, mix);
    Setup();
    return lfo;
  }

  float in_[2][kBlock] = {};
  float out_[2][kBlock] = {};
};

template <typename P>
void SetPlain(P& p, double v) {
  const double n = p.Value().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

size_t BlockAt(double seconds) { return static_cast<size_t>(seconds * kRate / kBlock); }

TEST(ZLFOAnalysingModesTest, FollowerRisesWithTheBurstAndFallsAfterIt) {
  GainPlugin plugin;
  ZLFO& lfo = plugin.Switched(kLFOFollower);
  SetPlain(lfo.Follower.Attack, 0.01);
  SetPlain(lfo.Follower.Release, 0.1);
  // -20 dB from 0.5 s to 1 s.
  const std::vector<float> burst = GatedSine(static_cast<int64_t>(2.0 * kRate), 24000, 1000.0, 0.5, kRate, 0.1);
  int64_t allocations = 0;
  const std::vector<double> g = plugin.Run(burst, &allocations);
  EXPECT_LT(g[BlockAt(0.45)], 0.01);                      // silence before
  EXPECT_GT(g[BlockAt(0.95)], 0.3);                       // -20 dB on -50..0 dB
  EXPECT_LT(g[BlockAt(1.9)], 0.1 * g[BlockAt(0.95)]);     // released
  EXPECT_EQ(allocations, 0);
}

TEST(ZLFOAnalysingModesTest, PitchModeMapsTheDetectedPitch) {
  struct Case {
    double hz;
    double gain;
  };
  for (const Case& c : {Case{316.23, 0.5}, Case{80.0, 0.0}, Case{1500.0, 1.0}}) {
    GainPlugin plugin;
    ZLFO& lfo = plugin.Switched(kLFOPitch);
    SetPlain(lfo.Pitch.MinFrequency, 2.0);
    SetPlain(lfo.Pitch.MaxFrequency, 3.0);
    SetPlain(lfo.Pitch.MaxFrequencyRec, std::log10(3000.0));
    int64_t allocations = 0;
    const std::vector<double> g = plugin.Run(Sine(static_cast<int64_t>(kRate), c.hz, kRate, 0.5), &allocations);
    EXPECT_NEAR(g.back(), c.gain, 0.01) << c.hz;
    EXPECT_EQ(allocations, 0);
  }
}

// Note-on at offset 100 of a host block, note-off later, through the
// plug-in's MIDI scheduling.
TEST(ZLFOAnalysingModesTest, EnvelopeByMIDINotes) {
  GainPlugin plugin;
  ZLFO& lfo = plugin.Switched(kLFOEnvelope);
  lfo.Envelope.TriggerSource = 0;
  const std::vector<float> x(static_cast<size_t>(kRate), 0.5f);
  const uint8_t on[4] = {0x90, 60, 100, 0};
  const uint8_t off[4] = {0x80, 60, 0, 0};
  plugin.ScheduleMIDIEvent(100, on);
  std::vector<double> g = plugin.Run(std::vector<float>(x.begin(), x.begin() + 24000));
  EXPECT_EQ(g[0], 0.0);
  EXPECT_GT(g.back(), 0.4);
  plugin.ScheduleMIDIEvent(0, off);
  g = plugin.Run(x);
  EXPECT_LT(g.back(), 1e-6);
}

// Every mode for two seconds of noise bursts with notes and moving
// detector times: the blocks allocate nothing and every value is finite.
TEST(ZLFOAnalysingModesTest, EveryModeRunsWithoutAllocating) {
  const std::vector<float> x = NoiseBursts(static_cast<int64_t>(2.0 * kRate), kRate, 0.25, 0.05, 0.5, 5);
  for (int32_t mode : {kLFOShape, kLFOFollower, kLFOEnvelope, kLFORandomizer, kLFOPitch}) {
    GainPlugin plugin;
    ZLFO& lfo = plugin.Switched(mode);
    lfo.Envelope.TriggerSource = mode == kLFOEnvelope ? 1 : 0;
    SetPlain(lfo.TransientModulation, 0.5);
    SetPlain(lfo.PitchModulation, 0.5);
    int64_t allocations = 0;
    for (size_t at = 0; at + 4800 <= x.size(); at += 4800) {
      const uint8_t note[4] = {static_cast<uint8_t>(at % 9600 == 0 ? 0x90 : 0x80), 60, 90, 0};
      plugin.ScheduleMIDIEvent(7, note);
      SetPlain(lfo.Follower.Attack, 0.001 + 0.01 * static_cast<double>(at % 9600) / 9600.0);
      SetPlain(lfo.Envelope.Release, 0.05 + 0.05 * static_cast<double>(at % 9600) / 9600.0);
      const std::vector<double> g =
          plugin.Run(std::vector<float>(x.begin() + static_cast<std::ptrdiff_t>(at),
                                        x.begin() + static_cast<std::ptrdiff_t>(at + 4800)),
                     &allocations);
      for (double v : g) ASSERT_TRUE(std::isfinite(v)) << mode;
    }
    EXPECT_EQ(allocations, 0) << mode;
  }
}

}  // namespace ZLFOAnalysingModesTest
