/*
 * Checks the resampler's two paths against separate arithmetic: the high-quality one against sums
 * of zresample::Kernel and a closed-form sine, the fast one against the cubic in CatmullRom. A
 * test gives a buffer its shape, fills it, converts it in place with ResampleToLength or into a
 * second buffer with RenderResampled, then recomputes the source positions to predict the output.
 * Positions count in source samples, so the step is the old length over the new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "audiofile/ZResampleKernel.h"
#include "audiofile/ZSampleBuffer.h"
#include "tests/support/ZSignal.h"

namespace ZSampleBufferResampleTest {

// Copies exactly b.Length() samples: the buffer needs its shape first, and the vector must hold at
// least that many.
void Fill(ZSampleBuffer& b, int32_t channel, const std::vector<float>& samples) {
  std::copy(samples.begin(), samples.begin() + b.Length(), b.Channel(channel));
}

// The four-point cubic through y0..y3 around position x of src, zero
// outside 0..length - 1: the formula the fast path must follow.
double CatmullRom(const float* src, int32_t length, double x) {
  // Floor, not truncation, keeps t in 0..1 left of the source too: x = -0.5 gives i = -1 and t =
  // 0.5, where a plain cast would give 0 and -0.5.
  const auto i = int32_t(std::floor(x));
  const double t = x - i;
  auto at = [&](int32_t k) { return k >= 0 && k < length ? double(src[k]) : 0.0; };
  const double y0 = at(i - 1), y1 = at(i), y2 = at(i + 1), y3 = at(i + 2);
  // The polynomial returns y1 at t = 0 and y2 at t = 1, so source samples pass unchanged. Between
  // them it may overshoot: 0, 1, 1, 0 at t = 0.5 gives 1 + 0.5 * (0.5 - 0.25) = 1.125.
  return y1 + t * ((y2 - y0) / 2 + t * ((2 * y0 - 5 * y1 + 4 * y2 - y3) / 2 + t * (3 * (y1 - y2) + y3 - y0) / 2));
}

// The kernel must be even, hence the check at -d. The tolerance of 2e-6 lies below the smallest
// listed magnitude, 5.6e-6 at 19, so a zero there would still fail.
TEST(ZSampleBufferResample, KernelTableHoldsTheTenKnownValues) {
  const struct {
    double d, k;
  } known[] = {{0, 0.8314723729548406},       {0.5, 0.6124609274882937},      {1, 0.1586992324220288},
               {1.5, -0.14445998848859573},   {2, -0.13174368939679199},      {3, 0.09437042038205042},
               {4, -0.05514659544968109},     {8, 0.014894145069194628},      {16, -0.0002483677962776488},
               {19, -5.614079862114045e-06}};
  for (const auto& v : known) {
    EXPECT_NEAR(zresample::Kernel(v.d), v.k, 2e-6) << v.d;
    EXPECT_NEAR(zresample::Kernel(-v.d), v.k, 2e-6) << v.d;
  }
  EXPECT_EQ(zresample::Kernel(19.25), 0.0);
}

TEST(ZSampleBufferResample, HighQualityConstantGivesTheKernelWeightSumAwayFromTheEnds) {
  ZSampleBuffer b;
  b.Allocate(1, 1000);
  std::fill_n(b.Channel(0), 1000, 0.75f);
  const double ratio = 1000.0 / 1377.0;
  b.ResampleToLength(1377, true, false);
  ASSERT_EQ(b.Length(), 1377);
  double x = 0.0;
  int32_t checked = 0;
  for (int32_t n = 0; n < 1377; ++n, x += ratio) {
    // Leaves out positions whose taps could touch the zeros outside the source. At x = 19 the 18
    // taps to the left end at sample 1; at x = 980 those to the right end at 998.
    if (x < 19.0 || x > 1000.0 - 20.0) continue;
    const double u = x - std::floor(x);
    double weights = zresample::Kernel(u);
    for (int k = 1; k <= 18; ++k) weights += zresample::Kernel(k - u) + zresample::Kernel(k + u);
    ASSERT_NEAR(b.Channel(0)[n], 0.75 * weights, 1e-6) << n;
    // A sound interpolator passes a constant at every fraction.
    ASSERT_NEAR(weights, 1.0, 1e-3) << u;
    ++checked;
  }
  // About 961 * 1.377 = 1323 positions pass the filter, so the loop can't succeed by skipping
  // nearly everything.
  EXPECT_GT(checked, 1300);
  // Position 0 sees the zeros before the source: only its centre tap and
  // the taps after it weigh the constant.
  double half = zresample::Kernel(0.0);
  for (int k = 1; k <= 18; ++k) half += zresample::Kernel(k);
  EXPECT_NEAR(b.Channel(0)[0], 0.75 * half, 1e-6);
  // With a full sum near 1, half is about (1 + 0.8315) / 2 = 0.916. The first output is therefore
  // about 0.687 instead of 0.75: the weights are not renormalised at the ends.
  EXPECT_LT(half, 0.95);
}

TEST(ZSampleBufferResample, HighQualitySineMatchesTheClosedFormAtTheNewSpacing) {
  constexpr double kRate = 48000.0, kHz = 10000.0;
  ZSampleBuffer b;
  b.Allocate(1, 48000);
  Fill(b, 0, testsupport::Sine(48000, kHz, kRate, 0.5));
  b.ResampleToLength(44100, true, false);
  ASSERT_EQ(b.Length(), 44100);
  const double ratio = 48000.0 / 44100.0;
  double errorSquares = 0.0, signalSquares = 0.0;
  double x = 0.0;
  for (int32_t n = 0; n < 44100; ++n, x += ratio) {
    if (x < 40.0 || x > 48000.0 - 40.0) continue;
    // x is in source samples, so the phase divides by the old rate of 48000, not by 44100.
    const double expected = 0.5 * std::sin(2.0 * std::numbers::pi * kHz * x / kRate);
    errorSquares += (b.Channel(0)[n] - expected) * (b.Channel(0)[n] - expected);
    signalSquares += expected * expected;
  }
  // Noise to signal over the whole middle stretch: -90 dB allows an RMS error of about 1/31600 of
  // the sine's.
  EXPECT_LT(10.0 * std::log10(errorSquares / signalSquares), -90.0);
}

TEST(ZSampleBufferResample, FastPathFollowsTheCubicFormulaSampleBySample) {
  // Up, down and an uneven ratio, with a second channel of its own.
  for (const int32_t length : {3001, 700, 1234}) {
    ZSampleBuffer b;
    b.Allocate(2, 1000);
    Fill(b, 0, testsupport::Noise(1000, 3));
    Fill(b, 1, testsupport::Sine(1000, 1000.0, 48000.0));
    // ResampleToLength replaces the buffer's contents, so the source has to be copied beforehand
    // for the formula to read.
    const std::vector<float> left(b.Channel(0), b.Channel(0) + 1000), right(b.Channel(1), b.Channel(1) + 1000);
    b.ResampleToLength(length, false, false);
    ASSERT_EQ(b.Length(), length);
    ASSERT_EQ(b.ChannelCount(), 2);
    const double step = 1000.0 / length;
    for (int32_t n = 0; n < length; ++n) {
      const double x = n * step;
      // The readable count ends where the next-to-last source sample lies.
      const bool readable = n < int32_t((1000.0 - 1.0) / step);
      // For length 3001 the count is int(999 * 3.001) = 2997, so outputs 2997 to 3000 must be
      // silent although their positions still lie inside the source. For length 700 it is 699,
      // which silences just the last output.
      ASSERT_NEAR(b.Channel(0)[n], readable ? CatmullRom(left.data(), 1000, x) : 0.0, 1e-5) << length << " " << n;
      ASSERT_NEAR(b.Channel(1)[n], readable ? CatmullRom(right.data(), 1000, x) : 0.0, 1e-5) << length << " " << n;
    }
  }
}

TEST(ZSampleBufferResample, ScalingByTheRatioScalesBothPathsAndKeepsRateAndName) {
  for (const bool highQuality : {false, true}) {
    ZSampleBuffer plain, scaled;
    for (ZSampleBuffer* b : {&plain, &scaled}) {
      b->SetFormat(1, 44100.0, 4096, false);
      b->SetName(ZString("loop.wav"));
      Fill(*b, 0, testsupport::Sine(4096, 440.0, 44100.0));
    }
    plain.ResampleToLength(8192, highQuality, false);
    // The last argument applies old length over new as a gain, here 4096 / 8192 = 0.5. The peak
    // check below shows that the unscaled twin stays at full level, so the comparison isn't one of
    // silence with silence.
    scaled.ResampleToLength(8192, highQuality, true);
    ASSERT_EQ(scaled.Length(), 8192);
    EXPECT_EQ(scaled.SampleRate(), 44100.0);
    EXPECT_EQ(scaled.Name(), ZString("loop.wav"));
    EXPECT_FALSE(scaled.IsAttached());
    for (int32_t n = 0; n < 8192; ++n) ASSERT_NEAR(scaled.Channel(0)[n], 0.5f * plain.Channel(0)[n], 1e-6) << n;
    EXPECT_GT(testsupport::PeakAbs(plain.Channel(0), 8192), 0.99);
  }
}

TEST(ZSampleBufferResample, MonoSourceFillsBothChannelsOfAStereoTarget) {
  ZSampleBuffer source, target;
  source.Allocate(1, 2000);
  Fill(source, 0, testsupport::Sine(2000, 300.0, 48000.0));
  target.Allocate(2, 3000);
  // Writes 2800 samples from target index 100, starting 3.5 samples before the source, at gain
  // 0.5. The return value is the position after the last output, 1956.5, from which a following
  // block could go on.
  const double end = ZSampleBuffer::RenderResampled(target, 100, 2800, source, -3.5, 0.7, 0.5f);
  EXPECT_DOUBLE_EQ(end, -3.5 + 0.7 * 2800);
  for (int32_t n = 0; n < 2800; ++n) {
    const double x = -3.5 + 0.7 * n;
    // Negative positions give zero outright, even at x = -0.7, where the cubic's right-hand taps
    // already reach the source. The upper bound of 1998.3 isn't reached here, since the last x is
    // 1955.8.
    const double expected = x < 0.0 || x >= 1999.0 - 0.7 ? 0.0 : 0.5 * CatmullRom(source.Channel(0), 2000, x);
    // Exact equality, because both target channels carry the same mono signal; only the comparison
    // with the formula needs a tolerance.
    ASSERT_EQ(target.Channel(0)[100 + n], target.Channel(1)[100 + n]) << n;
    ASSERT_NEAR(target.Channel(0)[100 + n], expected, 1e-5) << n;
  }
  EXPECT_GT(testsupport::PeakAbs(target.Channel(1) + 100, 2800), 0.45);
}

TEST(ZSampleBufferResample, DegenerateLengthsAndStepsEndWithoutFault) {
  // A length below 1 empties the buffer and keeps its rate.
  for (const int32_t length : {0, -5}) {
    ZSampleBuffer b;
    b.SetFormat(2, 22050.0, 500, true);
    b.ResampleToLength(length, true, true);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.SampleRate(), 22050.0);
  }
  // Non-finite positions or steps render zeros over whatever was there.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    double position, step;
  } cases[] = {{0.0, nan}, {nan, 1.0}, {0.0, inf}, {-inf, 1.0}, {0.0, -inf}};
  ZSampleBuffer source;
  source.Allocate(1, 100);
  // Ones in the source and sevens in the target tell the failures apart from the zeros required: a
  // source sample that leaks through or an output left unwritten both show. With an infinite step
  // even output 0, whose position 0 is valid, must be zero.
  std::fill_n(source.Channel(0), 100, 1.0f);
  for (const auto& c : cases) {
    ZSampleBuffer target;
    target.Allocate(1, 2500);
    std::fill_n(target.Channel(0), 2500, 7.0f);
    ZSampleBuffer::RenderResampled(target, 0, 2500, source, c.position, c.step, 1.0f);
    EXPECT_EQ(testsupport::PeakAbs(target.Channel(0), 2500), 0.0) << c.position << " " << c.step;
  }
}

}  // namespace ZSampleBufferResampleTest
