// The FIR crossover's designs measured on their kernels and through the FFT
// filter: "Linear-phase" bands that sum to a delayed impulse, "Hybrid"
// sincs shortened to the split's periods, "Analog LP" kernels with the
// analog bands' magnitudes and zero phase, and redesigns that keep the
// storage.
#include "dsp/crossover/ZFIRCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/spectral/ZWindowFunction.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace fir_crossover_test {

namespace {

constexpr double kRate = 48000.0;

// The band's impulse response as the FFT filter runs it.
std::vector<float> FilteredImpulse(ZFFTFilter& band, int32_t length) {
  // The result includes the filter's own block delay as well as the kernel's, so callers expect a
  // peak later than the kernel's centre.
  const std::vector<float> x = testsupport::Impulse(length);
  std::vector<float> y(static_cast<size_t>(length));
  ZFFTFilterState state;
  band.Process(state, x.data(), y.data(), length);
  return y;
}

TEST(ZFIRCrossover, DesignLowPassCentresAnOddKernel) {
  ZFFTFilter filter;
  // The requested 8 taps become 9, since a symmetric kernel needs a middle tap to have a
  // whole-sample centre.
  filter.DesignLowPass(6000.0, kRate, 8, -1.0, false);
  ASSERT_EQ(filter.Length(), 9);
  EXPECT_EQ(filter.EffectiveLength(), 9);
  const float* k = filter.Kernel();
  // The centre tap is the sinc's limit, 2 * 6000 / 48000 = 0.25. The taps beside it match the bare
  // sinc, with no window applied: two steps out it is sin(pi / 2) / (2 * pi), about 0.159.
  EXPECT_FLOAT_EQ(k[4], 0.25f);
  for (int32_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(k[4 - i], k[4 + i]) << i;
    EXPECT_FLOAT_EQ(k[4 + i], static_cast<float>(std::sin(std::numbers::pi * i * 0.25) / (std::numbers::pi * i)));
  }
}

TEST(ZFIRCrossover, LinearPhaseTwoBandsSumToAnImpulseAtHalfTheLength) {
  constexpr int32_t a = 2048;
  const double split = 1000.0;
  ZFIRCrossover crossover;
  crossover.DesignLinearPhase(2, &split, kRate, a, false);
  ASSERT_EQ(crossover.BandCount(), 2);
  const ZFFTFilter& low = crossover.Band(0);
  const ZFFTFilter& high = crossover.Band(1);
  ASSERT_EQ(low.Length(), a);
  ASSERT_EQ(high.Length(), a);
  EXPECT_EQ(low.FftSize(), 2 * a);

  // Band 0: the 1025-tap Kaiser-windowed sinc, delayed by 512 taps.
  ZWindowFunction kaiser;
  kaiser.Generate(1025, ZWindowFunction::kKaiser, false);
  // The split as a fraction of half the sample rate, here 1/24, which is also the value of the
  // centre tap.
  const double w = 2.0 * 1000.0 / kRate;
  double worst = 0.0;
  for (int32_t i = 0; i < a; ++i) {
    double expected = 0.0;
    // The offset of 512 puts the sinc's own centre, j = 512, at i = 1024 = a / 2. Taps outside 512
    // to 1536 are expected to be zero.
    const int32_t j = i - 512;  // tap of the undelayed kernel
    if (j >= 0 && j < 1025) {
      const int32_t u = j - 512;
      // The centre is handled apart because the formula would divide zero by zero there.
      const double sinc = u == 0 ? w : std::sin(std::numbers::pi * u * w) / (std::numbers::pi * u);
      expected = sinc * kaiser.Samples()[j];
    }
    worst = std::max(worst, std::fabs(low.Kernel()[i] - expected));
  }
  EXPECT_LT(worst, 1e-7);

  for (int32_t i = 0; i < a; ++i) {
    // The high band is the centred impulse minus the low band, so tap by tap the two cancel
    // everywhere but at 1024.
    const double sum = double(low.Kernel()[i]) + high.Kernel()[i];
    ASSERT_NEAR(sum, i == a / 2 ? 1.0 : 0.0, 1e-6) << i;
  }

  // Through the FFT filter: a/2 of group delay plus the frame of N/2 = a.
  std::vector<float> y0 = FilteredImpulse(crossover.Band(0), 4 * a);
  // 4 * a samples hold the whole response: the last kernel tap leaves the filter at 2048 + 2047 =
  // 4095, well before 8192.
  const std::vector<float> y1 = FilteredImpulse(crossover.Band(1), 4 * a);
  for (size_t i = 0; i < y0.size(); ++i) y0[i] += y1[i];
  EXPECT_LT(testsupport::MaxAbsDifference(y0.data(), testsupport::Impulse(4 * a, 3 * a / 2).data(), 4 * a), 1e-5);
  EXPECT_NEAR(testsupport::ResponseDb(FilteredImpulse(crossover.Band(0), 4 * a).data(), 4 * a, 1000.0, kRate),
              -6.02, 0.05);
}

TEST(ZFIRCrossover, LinearPhaseMiddleBandsPassTheirBandAndTheSumIsFlat) {
  constexpr int32_t a = 4096;
  const double splits[] = {200.0, 4000.0};
  ZFIRCrossover crossover;
  crossover.DesignLinearPhase(3, splits, kRate, a, false);
  std::vector<std::vector<float>> bands;
  for (int32_t b = 0; b < 3; ++b) bands.push_back(FilteredImpulse(crossover.Band(b), 4 * a));
  std::vector<float> sum(bands[0].size());
  for (size_t i = 0; i < sum.size(); ++i) sum[i] = bands[0][i] + bands[1][i] + bands[2][i];
  // The middle band must share the delay of the outer ones, 2048 of kernel centre plus 4096 of
  // frame, or the sum would smear instead of peaking at 6144.
  EXPECT_EQ(testsupport::PeakIndex(sum.data(), 4 * a), 3 * a / 2);
  for (const double f : {50.0, 200.0, 1000.0, 4000.0, 12000.0})
    EXPECT_NEAR(testsupport::ResponseDb(sum.data(), 4 * a, f, kRate), 0.0, 0.01) << f;
  EXPECT_NEAR(testsupport::ResponseDb(bands[1].data(), 4 * a, 1000.0, kRate), 0.0, 0.01);
  // Rejection is measured well away from the splits, two octaves below 200 Hz and three times
  // above 4000 Hz, so the transition bands don't enter.
  EXPECT_LT(testsupport::ResponseDb(bands[1].data(), 4 * a, 50.0, kRate), -100.0);
  EXPECT_LT(testsupport::ResponseDb(bands[1].data(), 4 * a, 12000.0, kRate), -100.0);
  EXPECT_NEAR(testsupport::ResponseDb(bands[1].data(), 4 * a, 4000.0, kRate), -6.02, 0.05);
}

TEST(ZFIRCrossover, HybridShortensEachSincToItsSplitsPeriods) {
  struct Case {
    double split;
    int32_t effective;
  };
  // At 1000 Hz a period is 48 samples, so 601 taps span 12.5 periods. The same span at 100 Hz
  // would take 6001 taps, more than the kernel has, and the full 1025 remain.
  for (const Case c : {Case{1000.0, 601}, Case{100.0, 1025}}) {
    ZFFTFilter filter;
    filter.DesignLowPass(c.split, kRate, 1024, c.split, true);
    ASSERT_EQ(filter.Length(), 1025);
    EXPECT_EQ(filter.EffectiveLength(), c.effective);
    // Inverting negates the taps and adds 1 at the centre, so the zeros outside the shortened part
    // must stay zero and the centre becomes 1 - 2 * split / rate, about 0.9583 for 1000 Hz.
    filter.InvertToHighPass();
    // 601 of 1025 taps start at 212 and end at 812, evenly about 512. For the full length this is
    // 0 and the zero check has nothing to test.
    const int32_t from = (1025 - c.effective) / 2;
    for (int32_t i = 0; i < 1025; ++i)
      if (i < from || i >= from + c.effective) {
        ASSERT_EQ(filter.Kernel()[i], 0.0f) << c.split << " " << i;
      }
    EXPECT_NE(filter.Kernel()[from], 0.0f);
    EXPECT_NEAR(filter.Kernel()[512], 1.0 - 2.0 * c.split / kRate, 1e-7);
  }

  // In the crossover the shortened sinc is band 0, delayed to the centre.
  const double split = 1000.0;
  ZFIRCrossover crossover;
  crossover.DesignLinearPhase(2, &split, kRate, 2048, true);
  EXPECT_EQ(crossover.Band(0).EffectiveLength(), 601);
  const float* k = crossover.Band(0).Kernel();
  // 601 taps reach 300 to either side of the centre, so tap 300 is the last nonzero one and tap
  // 301 the first zero.
  EXPECT_EQ(k[1024 - 301], 0.0f);
  EXPECT_NE(k[1024 - 300], 0.0f);
  EXPECT_NE(k[1024 + 300], 0.0f);
  EXPECT_EQ(k[1024 + 301], 0.0f);
}

TEST(ZFIRCrossover, AnalogLPKernelsAreSymmetricWithTheAnalogMagnitudes) {
  constexpr int32_t a = 4096;
  constexpr int32_t m = a / 2;
  const double splits[] = {300.0, 3000.0};
  ZAnalogCrossover analog;
  analog.Design(3, splits, kRate, 3);  // "24dB/oct"
  ZFIRCrossover crossover;
  crossover.DesignFromAnalog(3, analog, 3000);  // rounded up to 4096
  for (int32_t b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    const ZFFTFilter& band = crossover.Band(b);
    ASSERT_EQ(band.Length(), a);
    EXPECT_EQ(band.FftSize(), 2 * a);
    const float* k = band.Kernel();
    // Mirror symmetry about m is what makes the phase zero apart from the delay. Tap 0 is left
    // out, as its partner would be index 4096, past the end.
    for (int32_t j = 1; j < m; ++j) ASSERT_NEAR(k[m + j], k[m - j], 1e-7) << j;

    // The analog band's magnitude, from a long impulse response.
    ZAnalogCrossoverState state;
    std::vector<float> reference = testsupport::Impulse(1 << 14);
    // Runs in place, turning the impulse into the band's response. Compensation affects phase and
    // not magnitude, so the uncompensated form serves as reference.
    analog.ProcessBandUncompensated(state, b, reference.data(), reference.data(), 1 << 14);
    int32_t compared = 0;
    for (int32_t bin = 1; bin < a / 2; bin += 5) {
      // Frequencies fall on the 4096-point grid, 11.71875 Hz apart, and every fifth bin is
      // checked.
      const double f = bin * kRate / a;
      const double want = testsupport::ResponseDb(reference.data(), 1 << 14, f, kRate);
      // Far down the slope a tiny absolute error becomes a large one in dB, so those bins are
      // skipped; the count after the loop makes sure enough remain.
      if (want < -60.0) continue;
      ++compared;
      ASSERT_NEAR(testsupport::ResponseDb(k, a, f, kRate), want, 0.1) << f;
    }
    EXPECT_GT(compared, 20);
  }
}

TEST(ZFIRCrossover, ARedesignWithTheSameCountAndLengthKeepsTheStorage) {
  const double first[] = {100.0, 1000.0, 8000.0};
  const double moved[] = {150.0, 1500.0, 6000.0};
  for (const bool hybrid : {false, true}) {
    ZFIRCrossover crossover;
    crossover.DesignLinearPhase(4, first, kRate, 2048, hybrid);
    std::vector<const float*> kernels, responses;
    for (int32_t b = 0; b < 4; ++b) {
      kernels.push_back(crossover.Band(b).Kernel());
      responses.push_back(crossover.Band(b).Response());
    }
    {
      // The inner block limits the count to the redesign; the vectors above have done their
      // allocating by then.
      const ZAllocationScope scope;
      crossover.DesignLinearPhase(4, moved, kRate, 2048, hybrid);
      EXPECT_EQ(scope.Count(), 0);
    }
    for (int32_t b = 0; b < 4; ++b) {
      EXPECT_EQ(crossover.Band(b).Kernel(), kernels[static_cast<size_t>(b)]) << b;
      EXPECT_EQ(crossover.Band(b).Response(), responses[static_cast<size_t>(b)]) << b;
      EXPECT_EQ(crossover.Band(b).FftSize(), 4096);
    }
    // The moved design is the one a fresh crossover makes.
    ZFIRCrossover fresh;
    // Unchanged addresses would also result from a redesign that did nothing, so the contents are
    // compared with a crossover designed once.
    fresh.DesignLinearPhase(4, moved, kRate, 2048, hybrid);
    for (int32_t b = 0; b < 4; ++b)
      EXPECT_LT(testsupport::MaxAbsDifference(fresh.Band(b).Response(), crossover.Band(b).Response(), 4096), 1e-6);
  }

  ZAnalogCrossover analog;
  analog.Design(4, first, kRate, 0);
  ZFIRCrossover crossover;
  crossover.DesignFromAnalog(4, analog, 1024);
  const float* kernel = crossover.Band(2).Kernel();
  // A copy, not a pointer, because the redesign overwrites this storage. A 1024-tap band has an
  // FFT of 2048 values.
  const std::vector<float> before(crossover.Band(2).Response(), crossover.Band(2).Response() + 2048);
  // Moved before the scope opens, so that only the FIR design's allocations are counted.
  analog.Design(4, moved, kRate, 0);
  {
    const ZAllocationScope scope;
    crossover.DesignFromAnalog(4, analog, 1024);
    EXPECT_EQ(scope.Count(), 0);
  }
  EXPECT_EQ(crossover.Band(2).Kernel(), kernel);
  analog.Design(4, first, kRate, 0);
  crossover.DesignFromAnalog(4, analog, 1024);
  // Exact equality after going to the moved splits and back shows that the earlier design leaves
  // nothing behind in the reused storage.
  EXPECT_EQ(testsupport::MaxAbsDifference(before.data(), crossover.Band(2).Response(), 2048), 0.0);

  // A smaller count with shrink deletes the surplus filters.
  crossover.DesignLinearPhase(2, first, kRate, 1024, false);
  EXPECT_EQ(crossover.FilterCount(), 2);
  crossover.SetBandCount(5, false);
  EXPECT_EQ(crossover.FilterCount(), 5);
  // A filter added by the larger count stays empty until a design fills it.
  EXPECT_EQ(crossover.Band(4).Length(), 0);
}

}  // namespace

}  // namespace fir_crossover_test
