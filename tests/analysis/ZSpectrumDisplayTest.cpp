// The spectrum display's resampling onto logarithmic points and the
// deharmonizing step before it: set-ups that rebuild only on a change,
// interpolation and aggregation measured on shaped spectra, and the copy
// of the deharmonizing step on the stack or from the scratch pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/ZDeharmonizeSpectrum.h"
#include "analysis/ZResampleBuffer.h"
#include "core/ZException.h"
#include "system/ZScratchBufferPool.h"
#include "tests/support/ZAllocationCounter.h"

namespace ZSpectrumDisplayTest {

constexpr double kRate = 48000.0;

// One value for each bin from 0 Hz up to and including half the rate, hence fftSize / 2 + 1.
std::vector<float> Bins(int32_t fftSize, float value) { return std::vector<float>(fftSize / 2 + 1, value); }

// What a Catmull-Rom segment through four bins gives at t, and the line.
float Cubic(const float* w, int32_t k, float t) {
  // The four bins around the segment, so k must be at least 1 and k + 2 must exist. The curve
  // passes through w[k] at t = 0 and w[k + 1] at t = 1; the outer two only shape its slopes.
  const float h = w[k - 1], d = w[k], e = w[k + 1], l = w[k + 2];
  return d + t * (0.5f * (e - h) + t * (2.0f * e + h + 0.5f * (-5.0f * d - l + (3.0f * (d - e) - h + l) * t)));
}
float Line(const float* w, int32_t k, float t) { return w[k] + t * (w[k + 1] - w[k]); }

TEST(ZResampleBuffer, ASetUpRebuildsOnlyOnAChangeAndANewTableAlwaysRebuildsThePositions) {
  ZResampleBuffer b;
  // A positive result means that something was rebuilt, 0 that the set-up was already in place.
  EXPECT_GT(b.SetSpectrum(2048, 1024, kRate, 20.0, 20000.0), 0);
  EXPECT_EQ(b.PointCount(), 1024);
  EXPECT_FLOAT_EQ(b.Frequencies()[0], 20.0f);
  EXPECT_NEAR(b.Frequencies()[1023], 20000.0f, 0.01f);
  // 20 to 20000 Hz spans three decades, giving 1024 / 3 = 341.33. The count of points is divided
  // here, not the 1023 gaps between them.
  EXPECT_NEAR(b.PointsPerDecade(), 1024 / 3.0, 1e-9);
  const std::vector<float> before(b.Positions(), b.Positions() + 1024);
  EXPECT_EQ(b.SetSpectrum(2048, 1024, kRate, 20.0 + 1e-12, 20000.0), 0) << "the same set-up within 1e-10";

  // The sonogram's order: the table first, then the spectrum at an unchanged
  // size and rate.
  b.SetFrequencyRange(256, 20.0, 20000.0);
  // Size and rate match the earlier call, yet the positions must be rebuilt: the old ones belong
  // to a table of 1024 points, not 256.
  EXPECT_GT(b.SetSpectrum(2048, 256, kRate, 20.0, 20000.0), 0);
  ASSERT_EQ(b.PointCount(), 256);
  for (int32_t i = 0; i < 256; ++i) {
    // A position is a fractional bin number, frequency * size / rate, so 1000 Hz falls at 1000 *
    // 2048 / 48000 = 42.67. Frequencies are first capped 1 Hz below half the rate, which keeps
    // positions inside the spectrum.
    const double f = b.Frequencies()[i];
    EXPECT_FLOAT_EQ(b.Positions()[i], static_cast<float>(std::fmin(f, kRate / 2 - 1) * 2048.0 / kRate)) << i;
  }
  std::vector<float> in = Bins(2048, 1.0f), out(256);
  b.Process(in.data(), out.data(), true, false);
  // Processing may not need more input than the 1025 bins a spectrum of this size has.
  EXPECT_LE(b.InputCount(), 2048 / 2 + 1);

  struct Bad {
    int32_t fft, points;
    double rate, low, high;
  };
  for (const Bad& c : {Bad{1, 8, kRate, 20, 200}, Bad{64, -1, kRate, 20, 200}, Bad{64, 8, 0.0, 20, 200},
                       Bad{64, 8, kRate, 0.0, 200}, Bad{64, 8, kRate, 300, 200}, Bad{64, 8, NAN, 20, 200}}) {
    // A fresh buffer for each case, so the exception cannot depend on an earlier set-up.
    ZResampleBuffer bad;
    EXPECT_THROW(bad.SetSpectrum(c.fft, c.points, c.rate, c.low, c.high), ZException);
  }
}

TEST(ZResampleBuffer, AFlatSpectrumMapsOntoItself) {
  struct Case {
    bool useMaximum;
    bool linear;
  };
  for (const Case& c : {Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}}) {
    SCOPED_TRACE(std::string(c.useMaximum ? "maximum" : "mean") + (c.linear ? ", linear" : ", log"));
    ZResampleBuffer b;
    b.SetSpectrum(4096, 1024, kRate, 20.0, 20000.0);
    // Low points are interpolated between bins and the rest aggregate several bins. These two
    // bounds make sure that the loop below meets both kinds.
    ASSERT_GT(b.InterpolatedCount(), 1);
    ASSERT_LT(b.InterpolatedCount(), 1024);
    // The output starts at -1 so that a point Process failed to write would stand out.
    std::vector<float> in = Bins(4096, 0.3f), out(1024, -1.0f);
    b.Process(in.data(), out.data(), c.useMaximum, c.linear);
    for (int32_t i = 0; i < 1024; ++i) {
      // A maximum returns one of the input values unchanged, so it can be compared exactly;
      // interpolation and averaging may round.
      if (i >= b.InterpolatedCount() && c.useMaximum)
        EXPECT_EQ(out[i], 0.3f) << i;
      else
        EXPECT_NEAR(out[i], 0.3f, 1e-6f) << i;
    }
  }
}

TEST(ZResampleBuffer, AnIsolatedPeakTakesTheCubicAndAMonotonicStretchTheLine) {
  // 64 points over 20..100 Hz at an FFT of 8192: every point interpolated,
  // from bin 3.4 to bin 17.
  ZResampleBuffer b;
  b.SetSpectrum(8192, 64, kRate, 20.0, 100.0);
  ASSERT_EQ(b.InterpolatedCount(), 64);
  std::vector<float> in = Bins(8192, 0.0f), out(64);
  // Squares keep the climb convex, so a cubic and a straight line differ measurably between bins.
  for (int32_t i = 0; i < static_cast<int32_t>(in.size()); ++i) in[i] = static_cast<float>(i * i);
  const int32_t peak = 6;
  in[peak] = 500.0f;  // a peak at bin 6 on a convex climb
  b.Process(in.data(), out.data(), true, true);
  int32_t cubics = 0, lines = 0;
  // The first 32 points reach to about bin 7.5, so they cover the climb, both sides of the peak
  // and the start of the segment after it.
  for (int32_t i = 0; i < 32; ++i) {
    const float c = b.Positions()[i];
    const int32_t k = static_cast<int32_t>(c);
    const float t = c - k;
    // Only segments 5 to 6 and 6 to 7 touch the peak and take the cubic. Segment 7 to 8 starts in
    // the dip beside it and still takes the line.
    if (k == peak || k + 1 == peak) {
      // Exactly on a bin the cubic and the line agree, so the check that they differ would fail.
      if (t == 0.0f) continue;
      EXPECT_FLOAT_EQ(out[i], Cubic(in.data(), k, t)) << i;
      EXPECT_GT(std::fabs(out[i] - Line(in.data(), k, t)), 1e-3f) << "the cubic is no line here";
      ++cubics;
    } else {
      EXPECT_FLOAT_EQ(out[i], Line(in.data(), k, t)) << i;
      ++lines;
    }
  }
  EXPECT_GT(cubics, 0);
  // Guards against a loop that passes because one of the two branches was hardly visited.
  EXPECT_GT(lines, 10);
}

TEST(ZResampleBuffer, AggregatedPointsTakeTheMaximumOrTheMeanAndEndAtHalfTheRate) {
  ZResampleBuffer b;
  // The range runs past half the rate, 24000 Hz, on purpose: the points above it have no bins to
  // draw on.
  b.SetSpectrum(1024, 200, kRate, 20.0, 40000.0);
  const int32_t first = b.InterpolatedCount();
  ASSERT_LT(first, 200);
  std::vector<float> in = Bins(1024, 1.0f), maxima(200), means(200);
  // One loud bin inside a point that covers several.
  int32_t point = first;
  while (static_cast<int32_t>(b.Positions()[point]) - static_cast<int32_t>(b.Positions()[point - 1]) < 3) ++point;
  // An aggregated point covers the bins between the whole parts of the previous position and its
  // own.
  const int32_t from = static_cast<int32_t>(b.Positions()[point - 1]);
  const int32_t covered = static_cast<int32_t>(b.Positions()[point]) - from;
  // Chosen so that the mean is 5 for any width. With 3 bins covered the values are 1, 13 and 1,
  // and 15 / 3 = 5; the maximum is 13.
  in[from + 1] = 1.0f + 4.0f * covered;
  b.Process(in.data(), maxima.data(), true, false);
  b.Process(in.data(), means.data(), false, false);
  EXPECT_EQ(maxima[point], in[from + 1]);
  EXPECT_NEAR(means[point], 5.0f, 1e-5f);

  // Finds the first point whose position has the same whole part as its predecessor's. It covers
  // no bin, and such points read 0 whatever the spectrum holds.
  int32_t zeroFrom = -1;
  for (int32_t i = first; i < 200 && zeroFrom < 0; ++i)
    if (static_cast<int32_t>(b.Positions()[i - 1]) == static_cast<int32_t>(b.Positions()[i])) zeroFrom = i;
  ASSERT_GT(zeroFrom, first);
  EXPECT_GE(b.Frequencies()[zeroFrom], kRate / 2 - 1) << "only the points above half the rate share one position";
  for (int32_t i = 0; i < 200; ++i) {
    if (i < zeroFrom)
      EXPECT_GT(maxima[i], 0.5f) << i;
    else
      EXPECT_EQ(maxima[i], 0.0f) << i;
  }
}

TEST(ZResampleBuffer, ProcessAllocatesNothing) {
  ZResampleBuffer b;
  b.SetSpectrum(4096, 1024, kRate, 20.0, 20000.0);
  std::vector<float> in = Bins(4096, 0.5f), out(1024);
  // Opened after the set-up and the vectors, which do allocate, so that only the two Process calls
  // are counted.
  ZAllocationScope scope;
  b.Process(in.data(), out.data(), true, false);
  b.Process(in.data(), out.data(), false, true);
  EXPECT_EQ(scope.Count(), 0);
}

std::vector<float> Partials(int32_t n) {
  std::vector<float> s(n);
  // A fixed seed gives the same spectrum on every run; the unsigned multiplication wraps by
  // definition. The top 24 bits divided by 2^24 lie in [0, 1), so each value is at least 0.01 and
  // no bin vanishes by chance.
  uint32_t seed = 7;
  for (float& v : s) {
    seed = seed * 1664525u + 1013904223u;
    v = 0.01f + static_cast<float>(seed >> 8) / 16777216.0f;
  }
  return s;
}

TEST(DeharmonizeSpectrum, LeavesQuietSpectraAndAmountZeroAlone) {
  struct Case {
    const char* what;
    double amount;
    float peak;
  };
  for (const Case& c : {Case{"amount 0", 0.0, 1.0f}, Case{"amount 1e-11", 1e-11, 1.0f},
                        Case{"a peak of 1e-5", 1.0, 1e-5f}, Case{"silence", 0.5, 0.0f}}) {
    SCOPED_TRACE(c.what);
    std::vector<float> s = Partials(300);
    float top = 0.0f;
    for (float v : s) top = std::fmax(top, v);
    // Scales the spectrum so that its maximum is the case's peak; top cannot be 0 because Partials
    // stays above it.
    for (float& v : s) v = v / top * c.peak;
    const std::vector<float> before = s;
    DeharmonizeSpectrum(s.data(), 300, c.amount);
    // Exact equality: below the thresholds the data must not even be rescaled, since that could
    // alter the last bits.
    EXPECT_EQ(s, before);
  }
}

TEST(DeharmonizeSpectrum, FullAmountWeightsByBothHarmonicsAndKeepsThePeakHeight) {
  const int32_t n = 1024;
  const std::vector<float> original = Partials(n);
  std::vector<float> s = original;
  DeharmonizeSpectrum(s.data(), n, 1.0);
  EXPECT_EQ(s[0], 0.0f);
  // Bin v needs bins up to 3v. For 341 that is 1023, the last of 1024, while 342 would need 1026,
  // so from there on full amount leaves 0.
  for (int32_t v = 342; v < n; ++v) ASSERT_EQ(s[v], 0.0f) << v;
  float peakBefore = 0.0f, peakAfter = 0.0f;
  for (int32_t i = 0; i < n; ++i) peakBefore = std::fmax(peakBefore, original[i]), peakAfter = std::fmax(peakAfter, s[i]);
  EXPECT_NEAR(peakAfter, peakBefore, peakBefore * 1e-6f);

  // Bin v is itself times both of its harmonic sums, up to one common scale.
  std::vector<double> weighted(342);
  double top = 0.0;
  for (int32_t v = 1; v < 342; ++v) {
    // The second harmonic sums two bins and the third sums three, ending at 2v and 3v. For v = 10
    // these are bins 19 and 20, then 28 to 30.
    const double a2 = original[2 * v - 1] + original[2 * v];
    const double a3 = original[3 * v - 2] + original[3 * v - 1] + original[3 * v];
    weighted[v] = original[v] * a2 * a3;
    top = std::fmax(top, weighted[v]);
  }
  // The products are scaled by one factor that brings the largest back to the original peak, so
  // peakBefore / top is applied before comparing.
  for (int32_t v = 1; v < 342; ++v) EXPECT_NEAR(s[v], weighted[v] * peakBefore / top, 2e-5 * peakBefore) << v;

  // A half amount moves every bin part of the way.
  std::vector<float> half = original;
  DeharmonizeSpectrum(half.data(), n, 0.5);
  EXPECT_NE(half, original);
  // Bin 500 lies beyond 341 and would be 0 at full amount; 0.5^16 is about 0.000015, small but not
  // zero.
  EXPECT_GT(half[500], 0.0f) << "(1 - 0.5)^16 keeps a trace of the bins without harmonics";
}

TEST(DeharmonizeSpectrum, ACopyOfUpTo1024BinsLiesOnTheStackAndALargerOneComesFromThePool) {
  // Empties the pool so that the free counts below start at 0 whatever ran earlier in the process.
  ZScratchBufferPool::FreeAll();
  // 4 x 1025 bytes fall in the 16384-byte class.
  const int32_t poolClass = 3;
  std::vector<float> small = Partials(1024), large = Partials(1025);
  {
    ZAllocationScope scope;
    DeharmonizeSpectrum(small.data(), 1024, 0.5);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(ZScratchBufferPool::FreeCount(poolClass), 0) << "1024 bins never reach the pool";
  // The first large call may have to allocate its buffer, so it runs outside any allocation scope
  // and leaves that buffer in the pool for the next call.
  DeharmonizeSpectrum(large.data(), 1025, 0.5);
  EXPECT_EQ(ZScratchBufferPool::FreeCount(poolClass), 1) << "1025 bins borrow one buffer and give it back";
  ZAllocationScope scope;
  DeharmonizeSpectrum(large.data(), 1025, 0.5);
  EXPECT_EQ(scope.Count(), 0) << "no allocation after the first";
  // Still one free buffer: the second call took the pooled one and returned it, without adding
  // another.
  EXPECT_EQ(ZScratchBufferPool::FreeCount(poolClass), 1);
}

}  // namespace ZSpectrumDisplayTest
