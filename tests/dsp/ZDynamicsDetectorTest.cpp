// The level detector on real signals at 48 kHz: averaging, hold, the attack
// and release curves and the release-time modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include "dsp/ZDynamicsDetector.h"
#include "dsp/ZDynamicsSettings.h"
#include "dsp/kernels/ZLogarithmKernel.h"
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

// The "Fast" curves written out one sample after another: a linear attack,
// a logarithmic release on the float logarithm of the key (the block's,
// through the kernel table), the logarithm restarted from the envelope at
// each block. Marks the release samples.
struct FastRecursion {
  double attack, release;
  double env = 0.0;
  std::vector<float> Run(const std::vector<float>& key, std::vector<bool>& released) {
    std::vector<float> out(key.size());
    released.assign(key.size(), false);
    // The block's logarithms as the detector takes them (slot 157).
    std::vector<float> logs(key.size());
    zkernel::LogOfSum(logs.data(), key.data(), static_cast<int32_t>(key.size()), 1e-15f);
    double logEnv = std::log(env + 1e-15);
    for (size_t i = 0; i < key.size(); ++i) {
      const double target = key[i];
      const double lt = logs[i];
      if (env < target) {
        env = (env - target) * attack + target;
        logEnv = std::log(env + 1e-15);
      } else {
        logEnv = (logEnv - lt) * release + lt;
        env = std::exp(logEnv);
        released[i] = true;
      }
      out[i] = static_cast<float>(env);
    }
    return out;
  }
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The detector's envelope is the recursion's bit for bit at every block end
// (so the blocks that follow are too), attack samples are its level exactly
// and release samples within the float rounding of exp of the rounded
// logarithm. The keys include runs of equal values (every comparison a near
// tie), keys below the logarithm's bounded range, silence and values that
// are not numbers; the blocks cross the 256-sample chunks and the 1024-sample
// stack buffer.
TEST(ZDynamicsDetector, FastCurvesFollowTheRecursionWithoutFloorOrCap) {
  std::vector<float> mixed = testsupport::Noise(8000, 5, 0.9);
  for (size_t i = 0; i < mixed.size(); ++i) {
    const size_t part = i / 1000;
    if (part == 1) mixed[i] = 0.25f;                              // constant
    if (part == 2) mixed[i] *= 1e-4f;                             // near 2^-20
    if (part == 3 && i % 200 < 100) mixed[i] = 0.0f;              // gaps of silence
    if (part == 4) mixed[i] = (i / 7) % 2 != 0 ? 0.5f : -0.125f;  // steps
    // A long silence, then keys around the logarithm's offset.
    if (part == 5 || part == 6) mixed[i] = 0.0f;
    if (part == 7) mixed[i] = (i / 3) % 2 != 0 ? 5e-16f : 2e-15f;
  }
  std::vector<float> spoiled = testsupport::Noise(3000, 9);
  spoiled[1200] = std::numeric_limits<float>::infinity();
  spoiled[2100] = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    const std::vector<float>* key;
    double attack, release;
    int32_t block;
  };
  const std::vector<float> tone = testsupport::Sine(6000, 440.0, kRate, 0.8);
  const Case cases[] = {
      {"noise, attack 0", &mixed, 0.0, 0.001, 512},   {"noise, attack 1 ms", &mixed, 0.001, 0.001, 300},
      {"tone, attack 0", &tone, 0.0, 0.05, 1},        {"tone, attack 1 ms", &tone, 0.001, 0.05, 2000},
      {"spoiled, attack 0", &spoiled, 0.0, 0.001, 700}, {"spoiled, attack 1 ms", &spoiled, 0.001, 0.001, 64},
  };
  for (const Case& c : cases) {
    ZDynamicsSettings settings;
    settings.Attack = c.attack;
    settings.Release = c.release;
    Detector d(settings);
    FastRecursion plain{d.detector.AttackCoefficient(), d.detector.ManualReleaseCoefficient()};
    for (size_t at = 0; at < c.key->size(); at += static_cast<size_t>(c.block)) {
      const size_t n = std::min(static_cast<size_t>(c.block), c.key->size() - at);
      std::vector<float> key(c.key->begin() + static_cast<std::ptrdiff_t>(at),
                             c.key->begin() + static_cast<std::ptrdiff_t>(at + n));
      for (float& x : key) x = std::sqrt(x * x);  // the root the detector takes of the square
      std::vector<bool> released;
      const std::vector<float> expected = plain.Run(key, released);
      const std::vector<float> got = d.Run(key);  // squares, the detector takes the root
      ASSERT_TRUE(SameBits(d.state.envelope, plain.env)) << c.name << " block at " << at;
      for (size_t i = 0; i < n; ++i) {
        const double e = expected[i];
        if (!released[i] || !std::isfinite(e) || e == 0.0) {
          ASSERT_TRUE(SameBits(got[i], e) || (std::isnan(got[i]) && std::isnan(e))) << c.name << " at " << at + i;
        } else {
          ASSERT_NEAR(got[i], e, e * 0x1p-23 * (std::fabs(std::log(e)) + 2.0)) << c.name << " at " << at + i;
        }
      }
    }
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

// A new manual release time reaches a channel through the update on every
// 16th sample. The default curves' recursion (no cap) and the per-sample
// road (capped, the keys below the cap) carry the same coefficient, update
// counter and envelope from block to block, with the change arriving at
// each position of the counter and blocks shorter and longer than 16.
TEST(ZDynamicsDetector, ReleaseTimeChangeArrivesWithTheUpdate) {
  const std::vector<float> signal = testsupport::Noise(4000, 11, 0.5);
  const int32_t blocks[] = {1, 5, 15, 16, 17, 3, 40, 300, 2, 31};
  ZDynamicsSettings uncapped;
  Detector fast(uncapped);
  ZDynamicsSettings capped;
  capped.LimitLevel = true;
  Detector perSample(capped);
  size_t at = 0;
  for (int32_t change = 0; change < 10; ++change) {
    for (Detector* d : {&fast, &perSample}) {
      ZDynamicsSettings settings;
      settings.sampleRate = kRate;
      settings.LimitLevel = d == &perSample;
      settings.Release = 0.002 * (change + 1);
      d->detector.Configure(settings);  // no ConfigureState: the update brings it
    }
    const int32_t n = blocks[change];
    const std::vector<float> block(signal.begin() + static_cast<std::ptrdiff_t>(at),
                                   signal.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(n)));
    fast.Run(block);
    perSample.Run(block);
    ASSERT_EQ(fast.state.updateCounter, perSample.state.updateCounter) << "block " << change;
    ASSERT_TRUE(SameBits(fast.state.releaseCoefficient, perSample.state.releaseCoefficient)) << "block " << change;
    ASSERT_TRUE(SameBits(fast.state.envelope, perSample.state.envelope)) << "block " << change;
    at += static_cast<size_t>(n);
  }
}

// Two channels run as a pair give the bits of two single calls: the levels,
// the envelope, release coefficient and update counter each block leaves.
// The channels differ (one attacks while the other releases), the blocks
// are ragged across the 256-sample chunks and past the 1024-sample stack
// buffer, the keys lie apart or side by side in one block (where the
// elementwise passes take both in one call), and the settings take the
// paired recursion (attack 0 and nonzero, with averaging and hold before
// it) and the roads that fall back to single calls (a cap, another release
// curve).
TEST(ZDynamicsDetector, PairedChannelsMatchTwoSingleCalls) {
  struct Case {
    const char* name;
    double attack;
    double rms;
    double hold;
    bool limit;
    int32_t releaseMode;
  };
  const Case cases[] = {
      {"fast, attack 0", 0.0, 0.0, 0.0, false, ZDynamicsSettings::kFast},
      {"fast, attack 1 ms", 0.001, 0.0, 0.0, false, ZDynamicsSettings::kFast},
      {"fast, RMS and hold", 0.0005, 0.002, 0.003, false, ZDynamicsSettings::kFast},
      {"capped", 0.001, 0.0, 0.0, true, ZDynamicsSettings::kFast},
      {"slow release", 0.001, 0.0, 0.0, false, ZDynamicsSettings::kSlow},
  };
  const int32_t blocks[] = {1, 255, 257, 256, 37, 1024, 1025, 513, 3};
  std::vector<float> first = testsupport::Noise(7000, 3, 0.9);
  std::vector<float> second = testsupport::Sine(7000, 220.0, kRate, 0.7);
  for (size_t i = 0; i < first.size(); ++i) {
    if ((i / 300) % 3 == 1) first[i] = 0.0f;
    if ((i / 450) % 2 == 1) second[i] *= 1e-3f;
  }
  for (float* x : {&first[0], &second[0]})
    for (size_t i = 0; i < first.size(); ++i) x[i] *= x[i];
  for (const bool adjacent : {false, true}) {
    for (const Case& c : cases) {
      ZDynamicsSettings settings;
      settings.Attack = c.attack;
      settings.Release = 0.005;
      settings.RMSLength = c.rms;
      settings.PeakHold = c.hold;
      settings.LimitLevel = c.limit;
      settings.ReleaseMode = c.releaseMode;
      Detector paired(settings);
      Detector single(settings);
      ZDynamicsDetectorState pairedSecond;
      ZDynamicsDetectorState singleSecond;
      pairedSecond.Reset();
      paired.detector.ConfigureState(pairedSecond);
      singleSecond.Reset();
      single.detector.ConfigureState(singleSecond);
      size_t at = 0;
      for (int32_t round = 0; round < 2; ++round) {
        for (const int32_t n : blocks) {
          const auto from = [&](const std::vector<float>& v) {
            return std::vector<float>(v.begin() + static_cast<std::ptrdiff_t>(at),
                                      v.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(n)));
          };
          std::vector<float> a = from(first), b = from(second), a1 = a, b1 = b;
          if (adjacent) {
            std::vector<float> both = a;
            both.insert(both.end(), b.begin(), b.end());
            paired.detector.ProcessPair(paired.state, both.data(), pairedSecond, both.data() + n, n);
            a.assign(both.begin(), both.begin() + n);
            b.assign(both.begin() + n, both.end());
          } else {
            paired.detector.ProcessPair(paired.state, a.data(), pairedSecond, b.data(), n);
          }
          single.detector.Process(single.state, a1.data(), n);
          single.detector.Process(singleSecond, b1.data(), n);
          for (const auto& [got, want, name] :
               {std::tuple{&a, &a1, "first"}, std::tuple{&b, &b1, "second"}})
            ASSERT_EQ(std::memcmp(got->data(), want->data(), got->size() * sizeof(float)), 0)
                << c.name << ", " << name << " channel, block of " << n << " at " << at
                << (adjacent ? ", keys side by side" : ", keys apart");
          for (const auto& [p, s] :
               {std::pair{&paired.state, &single.state}, std::pair{&pairedSecond, &singleSecond}}) {
            ASSERT_TRUE(SameBits(p->envelope, s->envelope)) << c.name << " at " << at;
            ASSERT_TRUE(SameBits(p->releaseCoefficient, s->releaseCoefficient)) << c.name << " at " << at;
            ASSERT_EQ(p->updateCounter, s->updateCounter) << c.name << " at " << at;
          }
          at += static_cast<size_t>(n);
        }
      }
    }
  }
}

}  // namespace dynamics_detector_test
