// A modulator's level detection on real audio in 32-sample sub-blocks: the
// power of its channels, maximization, the band-pass, the "Direct" middle,
// the pitch and transient blends, the delay, the mended inputs (no
// channel, non-finite samples) and that a block allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/ZEqualizer.h"
#include "tests/modulation/ZModulatorTestPlugin.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace ZLFOLevelTest {

using namespace testsupport;

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 32;

template <class P>
void Put(P& p, double v) {
  p.Value().SetValue(v);
  p.CommitValue();
}

struct Band {
  double min = 20.0;
  double max = 20000.0;
  double q = 0.7071067811865476;
};

// A modulator with its equalizer made and configured as the set-up leaves
// them: two channels, the detector's times, the delay, the pitch detector.
struct Level {
  explicit Level(double attack = 0.0, double release = 0.0, double rms = 0.0, int32_t delay = 0) {
    lfo.Equalizer = std::make_unique<ZEqualizer>(ZEqualizerOwner{&plugin, 2, kRate, nullptr});
    eq = lfo.Equalizer.get();
    eq->ReserveLevelBuffers(2, kBlock);
    ZDynamicsSettings& s = eq->detectorSettings;
    s.sampleRate = kRate;
    s.Attack = attack;
    s.Release = release;
    s.RMSLength = rms;
    s.PeakHold = 0.0;
    auto& detector = static_cast<ZDynamicsDetector&>(eq->engine);
    detector.Configure(s);
    detector.ConfigureState(eq->detectorState);
    eq->followerDelay.Reserve(delay);
    eq->followerDelay.SetLength(delay);
    lfo.SetupPitchDetector(kRate);
  }

  // The level of every sample; the same signal on both channels unless a
  // second is given.
  std::vector<float> Run(const std::vector<float>& a, const std::vector<float>* b = nullptr, const Band& band = {},
                         bool maximize = false, int32_t channels = 2) {
    std::vector<float> out(a.size(), 0.0f);
    const std::vector<float>& second = b != nullptr ? *b : a;
    for (size_t i = 0; i + kBlock <= a.size(); i += kBlock) {
      const float* ch[2] = {a.data() + i, second.data() + i};
      const float* level = lfo.DetectLevel(ch, kBlock, channels, false, band.min, band.max, band.q, maximize);
      if (level == nullptr) continue;
      std::copy(level, level + kBlock, out.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
  }

  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZEqualizer* eq = nullptr;
};

std::vector<float> Constant(double seconds, float v) { return std::vector<float>(static_cast<size_t>(seconds * kRate), v); }

double PeakBetween(const std::vector<float>& x, double from, double to) {
  const auto a = static_cast<int64_t>(from * kRate);
  return PeakAbs(x.data() + a, static_cast<int64_t>(to * kRate) - a);
}

// With an immediate detector the level is the square root of the mean power.
TEST(ZLFOLevelTest, PowerOfTheChannels) {
  struct Case {
    float left, right;
    double expected;
  };
  const Case cases[] = {
      {0.5f, 0.5f, 0.5},                // two identical channels: one channel's level
      {0.5f, 0.0f, std::sqrt(0.125)},   // the mean over the channels
      {-0.25f, 0.25f, 0.25},
  };
  for (const Case& c : cases) {
    Level l;
    const std::vector<float> a = Constant(0.01, c.left), b = Constant(0.01, c.right);
    const std::vector<float> out = l.Run(a, &b);
    EXPECT_NEAR(out[out.size() - 1], c.expected, 1e-6) << c.left << " " << c.right;
    EXPECT_NEAR(l.lfo.FollowerLevel, c.expected, 1e-6);
  }
}

TEST(ZLFOLevelTest, MaximizeCountsTheThresholdItselfAsOne) {
  // A sample whose power is the float 0.025 exactly.
  float v = 0.158113883f;
  for (int i = 0; i < 64 && v * v != 0.025f; ++i) v = std::nextafter(v, v * v < 0.025f ? 1.0f : 0.0f);
  ASSERT_EQ(v * v, 0.025f);
  struct Case {
    float sample;
    double expected;  // level of the mean of 1 (or 0) over two channels
  };
  for (const Case& c : {Case{v, std::sqrt(0.5)}, Case{std::nextafter(v, 0.0f), 0.0}, Case{0.9f, std::sqrt(0.5)}}) {
    Level l;
    Put(l.lfo.Follower.Threshold, 0.025);
    const std::vector<float> a = Constant(0.01, c.sample), b = Constant(0.01, 0.0f);
    const std::vector<float> out = l.Run(a, &b, {}, true);
    EXPECT_NEAR(out.back(), c.expected, 1e-6) << c.sample;
  }
}

TEST(ZLFOLevelTest, BandPassSelectsTheBand) {
  auto peak = [](double hz, const Band& band) {
    Level l(0.01, 0.1);
    const std::vector<float> x = ToneBurst(static_cast<int64_t>(0.5 * kRate), 2400, hz, 0.3, kRate, 0.1);
    return PeakAbs(l.Run(x, nullptr, band).data(), static_cast<int64_t>(x.size()));
  };
  const Band band{2000.0, 4000.0, 0.7071067811865476};
  EXPECT_LT(peak(100.0, band), 0.1 * peak(3000.0, band));
  EXPECT_NEAR(peak(3000.0, band), peak(3000.0, {}), 0.02);

  // The default edges filter nothing: the RMS of a sine at either end.
  for (double hz : {30.0, 19000.0}) {
    Level l(0.0, 0.0, 0.1);
    const std::vector<float> x = Sine(static_cast<int64_t>(0.4 * kRate), hz, kRate, 0.5);
    const std::vector<float> out = l.Run(x);
    EXPECT_FALSE(l.eq->IsActive());
    EXPECT_NEAR(out.back(), 0.5 / std::sqrt(2.0), 0.01) << hz;
  }
  Level l;
  l.Run(Constant(0.01, 0.1f), nullptr, {20.0, 0.5 * kRate, 0.7});  // above 0.499 x rate: off
  EXPECT_FALSE(l.eq->IsActive());
}

TEST(ZLFOLevelTest, DirectKeepsTheMiddleOfTheRange) {
  Level l;
  const std::vector<float> a = {-0.2f, 0.1f, 0.3f, 0.0f}, b = {0.6f, 0.2f, -0.1f, 0.0f};
  const float* ch[2] = {a.data(), b.data()};
  EXPECT_EQ(l.lfo.DetectLevel(ch, 4, 2, true, 20.0, 20000.0, 0.7, false), nullptr);
  EXPECT_NEAR(l.lfo.FollowerLevel, 0.2, 1e-7);
}

TEST(ZLFOLevelTest, TransientAndPitchBlends) {
  {  // "Basic" at 100 % on a constant: the floor before the detector, squared after.
    Level l;
    Put(l.lfo.TransientModulation, 1.0);
    l.lfo.TransientMode = 1;
    const std::vector<float> out = l.Run(Constant(0.3, 0.5f));
    EXPECT_NEAR(out.back(), 0.0001, 1e-9);
  }
  {  // Pitch at 100 %: the squared linear pitch position, whose root the detector gives.
    Level l;
    Put(l.lfo.PitchModulation, 1.0);
    Put(l.lfo.Pitch.MinFrequency, 2.0);
    Put(l.lfo.Pitch.MaxFrequency, 3.0);
    Put(l.lfo.Pitch.MaxFrequencyRec, std::log10(3000.0));
    const std::vector<float> out = l.Run(Sine(static_cast<int64_t>(kRate), 316.23, kRate, 0.3));
    const double position = 0.0001 + 0.9999 * (316.23 - 100.0) / 900.0;
    EXPECT_NEAR(out.back(), position, 0.005);
  }
  {  // A burst step: the blend peaks at the onset and leaves the steady part alone.
    Level l;
    Put(l.lfo.TransientModulation, 1.0);
    l.lfo.TransientMode = 1;
    const std::vector<float> x = GatedSine(static_cast<int64_t>(0.8 * kRate), 9600, 1000.0, 0.6, kRate, 0.5);
    const std::vector<float> out = l.Run(x);
    EXPECT_GT(PeakBetween(out, 0.2, 0.25), 0.5);
    EXPECT_LE(PeakBetween(out, 0.45, 0.75), 1e-3);
  }
}

TEST(ZLFOLevelTest, DelayShiftsTheLevel) {
  const std::vector<float> x = GatedSine(static_cast<int64_t>(kRate), 4800, 1000.0, 0.3, kRate, 0.5);
  Level plain(0.001, 0.1);
  Level delayed(0.001, 0.1, 0.0, 12000);
  const std::vector<float> a = plain.Run(x), b = delayed.Run(x);
  auto firstAbove = [](const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i] > 0.1f) return static_cast<int64_t>(i);
    return int64_t{-1};
  };
  ASSERT_GE(firstAbove(a), 0);
  EXPECT_NEAR(static_cast<double>(firstAbove(b) - firstAbove(a)), 12000.0, 32.0);
}

TEST(ZLFOLevelTest, MendedInputs) {
  Level l;
  l.Run(Constant(0.01, 0.5f));
  const double before = l.lfo.FollowerLevel;
  const std::vector<float> x = Constant(0.01, 0.9f);
  const float* ch[2] = {x.data(), x.data()};
  // No channel to analyse: nothing measured, the level stays.
  EXPECT_EQ(l.lfo.DetectLevel(ch, kBlock, 0, false, 20.0, 20000.0, 0.7, false), nullptr);
  EXPECT_EQ(l.lfo.DetectLevel(ch, kBlock, 0, true, 20.0, 20000.0, 0.7, false), nullptr);
  EXPECT_EQ(l.lfo.DetectLevel(ch, 0, 2, false, 20.0, 20000.0, 0.7, false), nullptr);
  EXPECT_EQ(l.lfo.FollowerLevel, before);

  // Not-a-number and infinite samples count as silence, with every blend on.
  Level n(0.01, 0.1, 0.01);
  Put(n.lfo.TransientModulation, 0.5);
  Put(n.lfo.PitchModulation, 0.5);
  std::vector<float> y = Sine(static_cast<int64_t>(0.5 * kRate), 440.0, kRate, 0.5);
  for (size_t i = 1000; i < 1100; ++i) y[i] = i % 2 ? std::numeric_limits<float>::quiet_NaN()
                                                    : std::numeric_limits<float>::infinity();
  const std::vector<float> out = n.Run(y, nullptr, {2000.0, 4000.0, 0.7});
  for (float v : out) ASSERT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(n.lfo.FollowerLevel));
}

TEST(ZLFOLevelTest, SubBlocksAllocateNothing) {
  Level l(0.01, 0.1, 0.01, 480);
  Put(l.lfo.TransientModulation, 0.5);
  Put(l.lfo.PitchModulation, 0.5);
  const std::vector<float> x = Noise(static_cast<int64_t>(0.5 * kRate), 7, 0.3);
  l.Run(x, nullptr, {200.0, 4000.0, 1.0});  // first designs and frames outside the count
  int64_t allocations = 0;
  for (size_t i = 0; i + kBlock <= x.size(); i += kBlock) {
    const float* ch[2] = {x.data() + i, x.data() + i};
    ZAllocationScope scope;
    l.lfo.DetectLevel(ch, kBlock, 2, false, 300.0, 5000.0, 1.0, false);
    allocations += scope.Count();
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace ZLFOLevelTest
