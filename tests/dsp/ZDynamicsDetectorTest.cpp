// The level detector on real signals at 48 kHz: averaging, hold, the attack
// and release curves and the release-time modes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/ZDynamicsDetector.h"
#include "dsp/ZDynamicsSettings.h"
#include "tests/support/ZSignal.h"

namespace dynamics_detector_test {

namespace {

constexpr double kRate = 48000.0;

// A detector and one channel configured from the settings.
struct Detector {
  explicit Detector(ZDynamicsSettings& settings) {
    settings.sampleRate = kRate;
    detector.Configure(settings);
    state.Reset();
    detector.ConfigureState(state);
  }
  // The detector level of a block of linear samples (squared on the way in).
  std::vector<float> Run(std::vector<float> signal) {
    for (float& x : signal) x *= x;
    detector.Process(state, signal.data(), static_cast<int32_t>(signal.size()));
    return signal;
  }
  ZDynamicsDetector detector;
  ZDynamicsDetectorState state;
};

std::vector<float> Constant(size_t count, float value) { return std::vector<float>(count, value); }

}  // namespace

TEST(ZDynamicsDetector, RmsOfASineSettlesAtItsRms) {
  for (const bool trueRms : {true, false}) {
    ZDynamicsSettings settings;
    settings.Attack = 0.0;
    settings.RMSLength = 0.01;
    settings.TrueRMS = trueRms;
    Detector d(settings);
    const std::vector<float> out = d.Run(testsupport::Sine(24000, 1000.0, kRate, 0.5));
    const double tolerance = trueRms ? 0.001 : 0.01;
    for (size_t i = 12000; i < out.size(); i += 97)
      EXPECT_NEAR(out[i], 0.35355, 0.35355 * tolerance) << (trueRms ? "true RMS" : "one-pole") << " at " << i;
  }
}

TEST(ZDynamicsDetector, FastAttackReachesOneTimeConstant) {
  ZDynamicsSettings settings;
  settings.Attack = 0.01;
  Detector d(settings);
  const std::vector<float> out = d.Run(Constant(2000, 1.0f));
  size_t reached = 0;
  while (reached < out.size() && out[reached] < 1.0 - std::exp(-1.0)) ++reached;
  EXPECT_NEAR(static_cast<double>(reached + 1), 480.0, 1.0);  // samples processed
  EXPECT_FLOAT_EQ(static_cast<float>(d.state.blockMax), out.back());
}

TEST(ZDynamicsDetector, SlowReleaseIsLinearInTheLevel) {
  ZDynamicsSettings settings;
  settings.Attack = 0.0;
  settings.ReleaseMode = ZDynamicsSettings::kSlow;
  settings.Release = 0.01;
  Detector d(settings);
  d.Run(Constant(16, 1.0f));
  const std::vector<float> out = d.Run(Constant(1000, 0.0f));
  EXPECT_NEAR(out[479], std::exp(-1.0), 1e-4);  // after 480 samples
}

TEST(ZDynamicsDetector, TrueHoldShowsASpikeForTheHoldPlusOne) {
  ZDynamicsSettings settings;
  settings.Attack = 0.0;
  settings.Release = 0.0;
  settings.PeakHold = 100.0 / kRate;
  Detector d(settings);
  ASSERT_TRUE(d.detector.TrueHold());
  std::vector<float> in = Constant(400, 0.0f);
  in[50] = 1.0f;
  const std::vector<float> out = d.Run(in);
  int shown = 0;
  for (float v : out) shown += v > 0.5f ? 1 : 0;
  EXPECT_EQ(shown, 101);
  EXPECT_GT(out[150], 0.5f);
  EXPECT_LT(out[151], 1e-6f);

  // One sample of hold is the decaying hold: the power decays by e per sample.
  settings.PeakHold = 1.0 / kRate;
  Detector one(settings);
  EXPECT_FALSE(one.detector.TrueHold());
  const std::vector<float> decay = one.Run(in);
  EXPECT_FLOAT_EQ(decay[50], 1.0f);
  EXPECT_NEAR(decay[51], std::sqrt(std::exp(-1.0)), 1e-5);
  EXPECT_NEAR(decay[52], std::exp(-1.0), 1e-5);
}

TEST(ZDynamicsDetector, NoRmsLengthMeansNoAveraging) {
  for (const bool trueRms : {true, false}) {
    ZDynamicsSettings settings;
    settings.Attack = 0.0;
    settings.Release = 0.0;
    settings.ReleaseMode = ZDynamicsSettings::kSlow;
    settings.TrueRMS = trueRms;
    Detector d(settings);
    EXPECT_TRUE(d.detector.RmsOff());
    const std::vector<float> in = testsupport::Noise(2048, 3);
    const std::vector<float> out = d.Run(in);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], std::fabs(in[i]), 1e-6) << i;
  }
}

TEST(ZDynamicsDetector, LimitLevelCapsUnlessALevelFloorIsSet) {
  ZDynamicsSettings settings;
  settings.Attack = 0.0;
  settings.LimitLevel = true;
  Detector limited(settings);
  EXPECT_FLOAT_EQ(limited.Run(Constant(64, 2.0f)).back(), 1.0f);

  settings.levelFloor = 0.5;
  Detector floored(settings);
  const std::vector<float> out = floored.Run(Constant(64, 2.0f));
  EXPECT_FLOAT_EQ(out.back(), 2.0f);
  EXPECT_FLOAT_EQ(floored.Run(Constant(4000, 0.0f)).back(), 0.5f);
}

TEST(ZDynamicsDetector, AutomaticFastMovesTheReleaseTimeInSteps) {
  ZDynamicsSettings settings;
  settings.Attack = 0.0;
  settings.Release = 0.01;
  settings.ReleaseTimeMode = ZDynamicsSettings::kAutomaticFast;
  Detector d(settings);
  d.Run(Constant(15, 1.0f));
  EXPECT_EQ(d.state.releaseTime, 0.0);
  d.Run(Constant(1, 1.0f));
  EXPECT_NEAR(d.state.releaseTime, 1.6, 1e-12);
  d.Run(Constant(16, 1.0f));
  EXPECT_NEAR(d.state.releaseTime, 3.2, 1e-12);
  d.Run(Constant(16 * 400, 1.0f));
  EXPECT_DOUBLE_EQ(d.state.releaseTime, 480.0);  // Release * rate
  EXPECT_DOUBLE_EQ(d.state.releaseCoefficient, std::exp(-1.0 / 480.0));
  // Below the threshold it shortens, down to minRelease * rate (1 ms).
  d.Run(Constant(16 * 400, 0.0f));
  EXPECT_DOUBLE_EQ(d.state.releaseTime, 48.0);
  d.Run(Constant(16, 1.0f));
  EXPECT_NEAR(d.state.releaseTime, 49.6, 1e-9);
}

TEST(ZDynamicsDetector, ProgramDependentReleaseTimes) {
  struct Case {
    int32_t mode;
    float level;
    double seconds;  // expected release time
  };
  const Case cases[] = {
      {ZDynamicsSettings::kLinear2, 1.0f, 0.1},  {ZDynamicsSettings::kLinear2, 0.3f, 0.002},
      {ZDynamicsSettings::kOpto, 0.3f, 0.1},     {ZDynamicsSettings::kOpto, 0.2f, 0.1},
      {ZDynamicsSettings::kOpto, 1.0f, 0.002},   {ZDynamicsSettings::kLinear1, 1.0f, 0.1},
      {ZDynamicsSettings::kLinear1, 0.2f, 0.002},
  };
  for (const Case& c : cases) {
    ZDynamicsSettings settings;
    settings.Attack = 0.0;
    settings.Release = 0.1;
    settings.ReleaseMin = 0.002;
    settings.ReleaseTimeMode = c.mode;
    Detector d(settings);
    d.Run(Constant(16, c.level));
    EXPECT_NEAR(d.state.releaseCoefficient, std::exp(-1.0 / (c.seconds * kRate)), 1e-9)
        << "mode " << c.mode << " level " << c.level;
  }
}

TEST(ZDynamicsDetector, Linear1ReleasesInstantlyUntilTheFirstUpdate) {
  ZDynamicsSettings settings;
  settings.Attack = 0.0;
  settings.Release = 0.1;
  settings.ReleaseMode = ZDynamicsSettings::kSlow;
  settings.ReleaseTimeMode = ZDynamicsSettings::kLinear1;
  Detector d(settings);
  std::vector<float> in = Constant(64, 0.0f);
  in[0] = 1.0f;
  in[16] = 1.0f;
  const std::vector<float> out = d.Run(in);
  for (int i = 1; i < 15; ++i) EXPECT_LT(out[i], 1e-6f) << i;
  EXPECT_GT(out[17], 0.9f);  // the 16th sample set a real release time
}

TEST(ZDynamicsDetector, CustomModesAtTheirDefaultShapeMatchTheBuiltInOnes) {
  struct Case {
    int32_t customAttack, customRelease, attack, release;
  };
  const Case cases[] = {
      {ZDynamicsSettings::kCustom, ZDynamicsSettings::kCustom, ZDynamicsSettings::kFast, ZDynamicsSettings::kSlow},
      {ZDynamicsSettings::kCustomLogarithmic, ZDynamicsSettings::kCustomLogarithmic, ZDynamicsSettings::kSlowest,
       ZDynamicsSettings::kFast},
  };
  const std::vector<float> in = testsupport::Noise(4096, 7, 0.8);
  for (const Case& c : cases) {
    ZDynamicsSettings custom;
    custom.Attack = 0.002;
    custom.Release = 0.02;
    custom.AttackMode = c.customAttack;
    custom.ReleaseMode = c.customRelease;
    ZDynamicsSettings builtIn;
    builtIn.Attack = 0.002;
    builtIn.Release = 0.02;
    builtIn.AttackMode = c.attack;
    builtIn.ReleaseMode = c.release;
    Detector a(custom);
    Detector b(builtIn);
    const std::vector<float> outA = a.Run(in);
    const std::vector<float> outB = b.Run(in);
    EXPECT_LT(testsupport::MaxAbsDifference(outA.data(), outB.data(), 4096), 1e-5) << c.customAttack;
  }
}

TEST(ZDynamicsDetector, OutOfRangeModesActAsTheDefaults) {
  const std::vector<float> in = testsupport::Noise(2048, 11);
  ZDynamicsSettings wild;
  wild.AttackMode = 99;
  wild.ReleaseMode = -4;
  wild.ReleaseTimeMode = 17;
  ZDynamicsSettings plain;
  Detector a(wild);
  Detector b(plain);
  EXPECT_EQ(a.detector.ReleaseTimeMode(), 0);
  const std::vector<float> outA = a.Run(in);
  const std::vector<float> outB = b.Run(in);
  EXPECT_EQ(testsupport::MaxAbsDifference(outA.data(), outB.data(), 2048), 0.0);
}

// A damaged preset's negative or not-a-number times act as 0 instead of
// giving coefficients above 1.
TEST(ZDynamicsDetector, BadTimesActAsZero) {
  ZDynamicsSettings settings;
  settings.Attack = -0.01;
  settings.Release = std::nan("");
  settings.ReleaseMin = -1.0;
  settings.RMSLength = -0.01;
  settings.TrueRMS = false;
  settings.PeakHold = std::nan("");
  Detector d(settings);
  EXPECT_EQ(d.detector.AttackCoefficient(), 0.0);
  EXPECT_EQ(d.detector.ManualReleaseCoefficient(), 0.0);
  EXPECT_TRUE(d.detector.RmsOff());
  EXPECT_EQ(d.detector.HoldSamples(), 0);
  const std::vector<float> in = testsupport::Noise(4096, 5, 0.5);
  const std::vector<float> out = d.Run(in);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_LE(out[i], 0.5f + 1e-6f) << i;
}

TEST(ZDynamicsDetector, LongBlocksUseThePooledLogBuffer) {
  ZDynamicsSettings settings;
  settings.Attack = 0.0;
  settings.Release = 0.0;
  Detector d(settings);
  const std::vector<float> in = testsupport::Noise(5000, 9);
  const std::vector<float> out = d.Run(in);
  for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], std::fabs(in[i]), 1e-5) << i;
}

}  // namespace dynamics_detector_test
