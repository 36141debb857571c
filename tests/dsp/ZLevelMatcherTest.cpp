#include "dsp/ZLevelMatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace level_matcher_test {

namespace {

constexpr double kRate = 44100.0;

// A stereo test signal: a 1 kHz tone on the left, noise on the right.
struct Signal {
  explicit Signal(double rate, uint32_t seed = 1) : rate(rate), engine(seed) {}
  void Fill(std::vector<float>& left, std::vector<float>& right) {
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    for (size_t i = 0; i < left.size(); ++i, ++n) {
      left[i] = float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(n) / rate));
      right[i] = noise(engine);
    }
  }
  double rate;
  std::mt19937 engine;
  int64_t n = 0;
};

double MeanSquare(const std::vector<float>& a, size_t from) {
  double sum = 0;
  for (size_t i = from; i < a.size(); ++i) sum += double(a[i]) * a[i];
  return sum / double(a.size() - from);
}

// Runs the matcher over `seconds` of the signal, the output being the dry
// input times `scale`; gives the gain after every block and the last
// block's input and output.
struct RunResult {
  std::vector<double> gains;
  std::vector<float> inLeft, inRight, outLeft, outRight;
};

RunResult RunMatcher(ZLevelMatcher& matcher, double seconds, double scale, int32_t block = 512, double rate = kRate) {
  Signal signal(rate);
  RunResult r;
  r.inLeft.resize(block);
  r.inRight.resize(block);
  r.outLeft.resize(block);
  r.outRight.resize(block);
  const int64_t total = int64_t(seconds * rate);
  for (int64_t done = 0; done + block <= total; done += block) {
    signal.Fill(r.inLeft, r.inRight);
    const float* inputs[] = {r.inLeft.data(), r.inRight.data()};
    matcher.MeasureInput(inputs, block, 2);
    for (int32_t i = 0; i < block; ++i) {
      r.outLeft[i] = float(r.inLeft[i] * scale);
      r.outRight[i] = float(r.inRight[i] * scale);
    }
    float* outputs[] = {r.outLeft.data(), r.outRight.data()};
    matcher.MatchOutput(outputs, block, 2);
    r.gains.push_back(matcher.Gain());
  }
  return r;
}

TEST(LevelMatcherTest, SetupPreparesWindowsWeightingAndCountdown) {
  struct Case {
    double rate;
    int32_t countdown;
    int32_t window;
  };
  for (const Case c : {Case{44100, 88200, 17640}, Case{48000, 96000, 19200}, Case{22050.75, 44101, 8820},
                       Case{0, 0, 1}, Case{-10, 0, 1}}) {
    ZLevelMatcher matcher;
    EXPECT_EQ(matcher.Setup(2, c.rate), c.countdown) << c.rate;
    EXPECT_EQ(matcher.Countdown(), c.countdown);
    EXPECT_EQ(matcher.InputLevel().Length(), c.window) << c.rate;
    EXPECT_EQ(matcher.OutputLevel().Length(), c.window) << c.rate;
    EXPECT_EQ(matcher.Gain(), 0.0);
  }
  ZLevelMatcher matcher;
  matcher.Setup(2, 48000);
  ZFilterSection shelf, highPass;
  shelf.Design(ZFilterSectionType::HighShelf, 4.0, 1501.5, 48000, 0.7072);
  highPass.Design(ZFilterSectionType::HighPass, 0.0, 38.05, 48000, 0.5);
  EXPECT_EQ(matcher.Weighting(0).type, int32_t(ZFilterSectionType::HighShelf));
  EXPECT_EQ(matcher.Weighting(0).b0, shelf.b0);
  EXPECT_EQ(matcher.Weighting(0).p2, shelf.p2);
  EXPECT_EQ(matcher.Weighting(1).type, int32_t(ZFilterSectionType::HighPass));
  EXPECT_EQ(matcher.Weighting(1).b0, highPass.b0 * 1.0049859725991726);
  EXPECT_EQ(matcher.Weighting(1).b1, highPass.b1 * 1.0049859725991726);
  EXPECT_EQ(matcher.Weighting(1).b2, highPass.b2 * 1.0049859725991726);
  EXPECT_EQ(matcher.Weighting(1).p1, highPass.p1);
  EXPECT_EQ(matcher.Weighting(0).pairable, 0);
}

// After the first two seconds the gain is sqrt(dry / output), limited to
// 0.01..100; an output 20 dB quieter than its key then matches it.
TEST(LevelMatcherTest, GainMatchesTheOutputToTheDryLevelWithinItsLimits) {
  struct Case {
    double outputDb;  // output level against the dry input
    double gain;      // the gain it settles at
  };
  for (const Case c : {Case{-20, 10}, Case{0, 1}, Case{40, 0.01}, Case{-50, 100}, Case{-6, 1.9952623}}) {
    ZLevelMatcher matcher;
    matcher.Setup(2, kRate);
    const double scale = std::pow(10.0, c.outputDb / 20.0);
    const RunResult r = RunMatcher(matcher, 2.2, scale);
    EXPECT_NEAR(matcher.Gain(), c.gain, c.gain * 0.01) << c.outputDb;
    // The last block is at the settled gain: its level against the dry one.
    const double matched = 10 * std::log10((MeanSquare(r.outLeft, 0) + MeanSquare(r.outRight, 0)) /
                                           (MeanSquare(r.inLeft, 0) + MeanSquare(r.inRight, 0)));
    const double expected = c.outputDb + 20 * std::log10(c.gain);
    EXPECT_NEAR(matched, expected, 0.5) << c.outputDb;
    if (c.outputDb == -20) {
      EXPECT_NEAR(matched, 0.0, 0.5);
    }
    for (double g : r.gains) {
      EXPECT_GE(g, ZLevelMatcher::kMinGain);
      EXPECT_LE(g, ZLevelMatcher::kMaxGain);
    }
  }
}

TEST(LevelMatcherTest, NoBoostDuringTheFirstTwoSeconds) {
  ZLevelMatcher matcher;
  const int32_t countdown = matcher.Setup(2, kRate);
  const RunResult r = RunMatcher(matcher, 3.0, 0.1);
  const size_t frozenBlocks = size_t(countdown + 511) / 512;  // blocks that start inside the countdown
  for (size_t b = 0; b < r.gains.size(); ++b) {
    if (b < frozenBlocks) {
      EXPECT_LE(r.gains[b], 1.0) << b;
    } else {
      EXPECT_NEAR(r.gains[b], 10.0, 0.1) << b;
    }
  }
  EXPECT_LT(matcher.Countdown(), 1);
}

TEST(LevelMatcherTest, FirstBlockFadesInFromSilence) {
  ZLevelMatcher matcher;
  matcher.Setup(2, kRate);
  Signal signal(kRate);
  std::vector<float> left(256), right(256);
  signal.Fill(left, right);
  const float* inputs[] = {left.data(), right.data()};
  matcher.MeasureInput(inputs, 256, 2);
  std::vector<float> outLeft = left, outRight = right;
  float* outputs[] = {outLeft.data(), outRight.data()};
  matcher.MatchOutput(outputs, 256, 2);
  EXPECT_EQ(matcher.Gain(), 1.0);
  const float step = 1.0f / 256;
  for (int i = 0; i < 256; ++i) {
    EXPECT_NEAR(outLeft[i], left[i] * (i * step), 1e-7f) << i;
    EXPECT_NEAR(outRight[i], right[i] * (i * step), 1e-7f) << i;
  }
  // At gain 1 the next equal block passes untouched.
  signal.Fill(left, right);
  matcher.MeasureInput(inputs, 256, 2);
  outLeft = left;
  outRight = right;
  matcher.MatchOutput(outputs, 256, 2);
  EXPECT_EQ(outLeft, left);
  EXPECT_EQ(outRight, right);
}

TEST(LevelMatcherTest, SilentOutputMovesTheGainTowardOne) {
  ZLevelMatcher matcher;
  matcher.Setup(2, kRate);
  RunMatcher(matcher, 2.5, 0.1);
  ASSERT_NEAR(matcher.Gain(), 10.0, 0.1);
  // Once the output window holds only silence the target is 1.
  const RunResult r = RunMatcher(matcher, 0.5, 0.0);
  EXPECT_EQ(r.gains.back(), 1.0);
  EXPECT_EQ(r.outLeft, std::vector<float>(512, 0.0f));

  ZLevelMatcher fresh;
  fresh.Setup(1, kRate);
  std::vector<float> silence(64, 0.0f);
  float* outputs[] = {silence.data()};
  fresh.MatchOutput(outputs, 64, 1);  // no dry level either
  EXPECT_EQ(fresh.Gain(), 1.0);
}

TEST(LevelMatcherTest, FixedDryLevelForOwnersWithoutInputs) {
  ZLevelMatcher matcher;
  matcher.Setup(1, kRate);
  std::vector<float> out(512);
  for (int block = 0; block < 250; ++block) {
    matcher.SetInputMeasurement(0.05, 1.0);
    // A steady DC output well inside the high-pass's settling: use a tone.
    for (int i = 0; i < 512; ++i) out[i] = float(0.1 * std::sin(2.0 * M_PI * 1000.0 * (block * 512 + i) / kRate));
    float* outputs[] = {out.data()};
    matcher.MatchOutput(outputs, 512, 1);
  }
  // Mean square of the weighted tone: about 0.005 times the weighting's
  // power gain at 1 kHz, which is close to 1.
  const double post = matcher.OutputLevel().Mean();
  EXPECT_GT(post, 0.004);
  EXPECT_LT(post, 0.0075);
  EXPECT_NEAR(matcher.Gain(), std::sqrt(0.05 / post), 1e-6);
}

TEST(LevelMatcherTest, LatencyDelaysTheDryMeasurement) {
  const double rate = 8000.0;
  ZLevelMatcher delayed, reference;
  delayed.SetLatency(512);
  delayed.Setup(2, rate);
  reference.Setup(2, rate);
  Signal signal(rate, 9);
  // The reference sees 512 zeros first, then the same signal.
  std::vector<float> left(5000), right(5000), refLeft(5512, 0.0f), refRight(5512, 0.0f);
  signal.Fill(left, right);
  std::copy(left.begin(), left.end(), refLeft.begin() + 512);
  std::copy(right.begin(), right.end(), refRight.begin() + 512);
  int32_t done = 0;
  for (int32_t n : {100, 412, 1000, 7, 2000, 1481}) {
    const float* in[] = {left.data() + done, right.data() + done};
    const float* ref[] = {refLeft.data() + done, refRight.data() + done};
    delayed.MeasureInput(in, n, 2);
    reference.MeasureInput(ref, n, 2);
    done += n;
    if (done <= 512) {
      EXPECT_EQ(delayed.InputLevel().Sum(), 0.0) << done;
    }
    EXPECT_NEAR(delayed.InputLevel().Sum(), reference.InputLevel().Sum(),
                1e-5 * (1.0 + reference.InputLevel().Sum()))
        << done;
  }
  EXPECT_GT(delayed.InputLevel().Sum(), 1.0);
}

TEST(LevelMatcherTest, ChannelsAreAveragedWithEqualWeights) {
  ZLevelMatcher stereo, mono;
  stereo.Setup(2, kRate);
  mono.Setup(1, kRate);
  Signal signal(kRate);
  std::vector<float> left(4096), right(4096), silent(4096, 0.0f);
  signal.Fill(left, right);
  const float* both[] = {left.data(), silent.data()};
  const float* one[] = {left.data()};
  stereo.MeasureInput(both, 4096, 2);
  mono.MeasureInput(one, 4096, 1);
  EXPECT_NEAR(stereo.InputLevel().Sum(), mono.InputLevel().Sum() / 2, 1e-6 * mono.InputLevel().Sum());
}

TEST(LevelMatcherTest, BlocksOutsideTheSetupAreHarmless) {
  ZLevelMatcher matcher;
  std::vector<float> a(300, 0.5f), b(300, 0.5f), c(300, 0.5f);
  float* outputs[] = {a.data(), b.data(), c.data()};
  const float* inputs[] = {a.data(), b.data(), c.data()};
  // Before any set-up there are no channels to measure or scale.
  matcher.MeasureInput(inputs, 300, 3);
  matcher.MatchOutput(outputs, 300, 3);
  EXPECT_EQ(a, std::vector<float>(300, 0.5f));
  // Channels beyond the set-up count are left alone; empty blocks do nothing.
  matcher.Setup(2, kRate);
  matcher.MeasureInput(inputs, 300, 3);
  matcher.MatchOutput(outputs, 300, 3);
  EXPECT_EQ(c, std::vector<float>(300, 0.5f));
  const double gain = matcher.Gain();
  matcher.MatchOutput(outputs, 0, 2);
  matcher.MatchOutput(outputs, -4, 2);
  EXPECT_EQ(matcher.Gain(), gain);
  // A block longer than the stack scratch takes pool buffers.
  std::vector<float> longLeft(5000, 0.25f), longRight(5000, -0.25f);
  float* longOutputs[] = {longLeft.data(), longRight.data()};
  const float* longInputs[] = {longLeft.data(), longRight.data()};
  matcher.MeasureInput(longInputs, 5000, 2);
  matcher.MatchOutput(longOutputs, 5000, 2);
  EXPECT_TRUE(std::isfinite(matcher.Gain()));
}

}  // namespace

}  // namespace level_matcher_test
