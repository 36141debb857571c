// The follower's mapping of its raw level onto the target, and the pitch
// mode's auto-tune, on a real plug-in object: a modulator linked to "Mix",
// which the plug-in applies as a gain, so that the modulator's value is
// read off the plug-in in 32-sample host blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZSignal.h"

namespace ZLFOFollowerMappingTest {

constexpr int32_t kBlock = 32;

class GainPlugin : public ZModulatorTestPlugin {
 public:
  GainPlugin(int32_t mode, double rate) {
    HostSampleRate = rate;
    SetProcessingRate(rate);
    Setup();
    ZLFO& lfo = Modulator(0);
    lfo.Enabled.SetNormalized(1.0);
    lfo.Mode = mode;
    Link(lfo, mix);
    Setup();
  }

  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) override {
    const auto gain = static_cast<float>(mix.Processing());
    for (int32_t c = 0; c < ChannelCount; ++c)
      for (int32_t i = 0; i < samples; ++i) outputs[c][i] = inputs[c][i] * gain;
  }

  // The gain after the last host block of the signal (on both channels).
  double Run(const std::vector<float>& x) {
    for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) {
      for (int32_t i = 0; i < kBlock; ++i) in_[0][i] = in_[1][i] = x[at + static_cast<size_t>(i)];
      float* ins[2] = {in_[0], in_[1]};
      float* outs[2] = {out_[0], out_[1]};
      ProcessHostBlock(ins, outs, kBlock, nullptr);
    }
    return mix.Processing();
  }

  ZLFO& lfo() { return Modulator(0); }

  float in_[2][kBlock] = {};
  float out_[2][kBlock] = {};
};

template <typename P>
void SetPlain(P& p, double v) {
  const double n = p.Value().ToNormalized(v);
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

double Amplitude(double dB) { return std::pow(10.0, dB / 20.0); }

// The four rows written from their definitions over the level range
// u..v (amplitudes of min and max, max at least min + 1 dB).
double Expected(int32_t mode, double level, double minDb, double maxDb) {
  maxDb = std::max(maxDb, minDb + 1.0);
  const double u = Amplitude(minDb);
  const double v = Amplitude(maxDb);
  switch (mode) {
    case 0: return std::clamp((level - u) / (v - u), 0.0, 1.0);
    case 1: return std::sqrt(std::clamp((level - u) / (v - u), 0.0, 1.0));
    case 3: return std::clamp((level + u) / (v + u), 0.0, 1.0);
    default: return std::clamp((20.0 * std::log10(std::max(level, 1e-300)) - minDb) / (maxDb - minDb), 0.0, 1.0);
  }
}

TEST(ZLFOFollowerMappingTest, TheFourRowsOfTheMapping) {
  struct Case {
    const char* name;
    int32_t mode;
    double minDb, maxDb, level, mapped;
  };
  const Case cases[] = {
      {"logarithmic middle", 2, -50.0, -20.0, Amplitude(-35.0), 0.5},
      {"logarithmic below min", 2, -50.0, -20.0, Amplitude(-60.0), 0.0},
      {"logarithmic above max", 2, -50.0, -20.0, Amplitude(-10.0), 1.0},
      {"logarithmic of silence", 2, -50.0, -20.0, 0.0, 0.0},
      {"linear middle", 0, -50.0, -20.0, 0.5 * (Amplitude(-50.0) + Amplitude(-20.0)), 0.5},
      {"linear below min", 0, -50.0, -20.0, 0.0, 0.0},
      {"squared quarter", 1, -50.0, -20.0, Amplitude(-50.0) + 0.25 * (Amplitude(-20.0) - Amplitude(-50.0)), 0.5},
      {"direct at zero", 3, -50.0, 0.0, 0.0, Amplitude(-50.0) / (1.0 + Amplitude(-50.0))},
      {"max below min + 1 dB acts as + 1 dB", 2, -30.0, -40.0, Amplitude(-29.5), 0.5},
      {"max at min acts as + 1 dB, linear", 0, -30.0, -30.0, Amplitude(-29.0), 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GainPlugin plugin(kLFOFollower, 48000.0);
    ZLFO& lfo = plugin.lfo();
    lfo.Follower.FollowerMode = c.mode;
    SetPlain(lfo.Follower.LevelMin, c.minDb);
    SetPlain(lfo.Follower.LevelMax, c.maxDb);
    EXPECT_NEAR(lfo.MapFollowerLevel(c.level), c.mapped, 1e-9);
    EXPECT_NEAR(Expected(c.mode, c.level, c.minDb, c.maxDb), c.mapped, 1e-9);  // the table itself
  }
}

// A steady input through the plug-in's block loop: the gain is the row's
// mapping of the raw level the modulator measured, for each row. A sine
// about 0.2, so that "Direct" (the middle of the range) has a level too.
TEST(ZLFOFollowerMappingTest, ASteadyInputGivesTheMappedRawLevel) {
  std::vector<float> x = testsupport::Sine(48000, 1000.0, 48000.0, 0.05);
  for (float& v : x) v += 0.2f;
  for (int32_t mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    GainPlugin plugin(kLFOFollower, 48000.0);
    ZLFO& lfo = plugin.lfo();
    lfo.Follower.FollowerMode = mode;
    SetPlain(lfo.Follower.LevelMin, -50.0);
    SetPlain(lfo.Follower.LevelMax, -10.0);
    const double gain = plugin.Run(x);
    const double raw = lfo.FollowerLevel;
    ASSERT_TRUE(std::isfinite(raw));
    EXPECT_GT(raw, Amplitude(-50.0));  // inside the range, where the rows differ
    EXPECT_NEAR(gain, Expected(mode, raw, -50.0, -10.0), 1e-6);
    EXPECT_GT(gain, 0.0);
    EXPECT_LT(gain, 1.0);
  }
}

// Auto-tune at depth 1 and speed 1 pulls 445 Hz onto 440 Hz within half a
// second, at the frame size each rate gets; without it 445 Hz stays.
TEST(ZLFOFollowerMappingTest, AutoTunePullsThePitchOntoTheNote) {
  struct Case {
    double rate;
    int32_t frame;
  };
  for (const Case& c : {Case{44100.0, 4096}, Case{96000.0, 8192}}) {
    for (const bool tune : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.rate << (tune ? " tuned" : " free"));
      GainPlugin plugin(kLFOPitch, c.rate);
      ZLFO& lfo = plugin.lfo();
      ASSERT_NE(lfo.PitchFollower.Detector(), nullptr);
      EXPECT_EQ(lfo.PitchFollower.Detector()->Size(), c.frame);
      SetPlain(lfo.Pitch.MinFrequency, 2.0);
      SetPlain(lfo.Pitch.MaxFrequency, 3.0);
      SetPlain(lfo.Pitch.MaxFrequencyRec, std::log10(3000.0));
      lfo.Pitch.AutoTuneEnable = tune ? 1 : 0;
      SetPlain(lfo.Pitch.AutoTuneDepth, 1.0);
      SetPlain(lfo.Pitch.AutoTuneSpeed, 1.0);
      const double gain = plugin.Run(testsupport::Sine(static_cast<int64_t>(0.5 * c.rate), 445.0, c.rate, 0.5));
      const double hz = std::pow(10.0, 2.0 + gain);  // the gain is log10(f / 100 Hz)
      EXPECT_NEAR(hz, tune ? 440.0 : 445.0, tune ? 0.5 : 2.0);
    }
  }
}

}  // namespace ZLFOFollowerMappingTest
