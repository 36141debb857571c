// The mixer's signal merger on real signals: each mode's result, the
// dry/wet mix, the chunked ramps, the Hilbert pair's quadrature and the
// mode set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dsp/kernels/ZFilterKernels.h"
#include "modules/mixer/ZSignalMerger.h"
#include "tests/support/ZSignal.h"

namespace signal_merger_test {

namespace {

using testsupport::Sine;

constexpr double kRate = 44100.0;
constexpr int32_t kD = 441;  // samples in 10 ms

// One channel of carrier and modulator through a merger.
struct Mono {
  explicit Mono(int32_t mode, bool sinc = false, double rate = kRate) {
    merger.Reserve(1, rate, static_cast<int32_t>(std::ceil(rate * 0.01)), sinc);
    merger.Init(mode);
  }
  std::vector<float> Run(std::vector<float> carrier, std::vector<float> modulator, double wet, double depth) {
    float* c[1] = {carrier.data()};
    float* m[1] = {modulator.data()};
    merger.Process(m, c, static_cast<int32_t>(carrier.size()), wet, 0.0, false, depth, 0.0, false);
    return carrier;
  }
  ZSignalMerger merger;
};

TEST(SignalMerger, PlainModesOnRealSignals) {
  const std::vector<float> c = Sine(2000, 440.0, kRate, 0.8);
  const std::vector<float> m = Sine(2000, 97.0, kRate, 0.6, 0.3);
  {
    Mono ring(ZSignalMerger::kRingModulation);
    const std::vector<float> y = ring.Run(c, m, 1.0, 0.5);
    for (size_t i = 0; i < c.size(); ++i) ASSERT_FLOAT_EQ(y[i], c[i] + c[i] * m[i]) << i;
  }
  {
    Mono max(ZSignalMerger::kMaximization);
    const std::vector<float> y = max.Run(c, m, 2.0, 0.5);
    for (size_t i = 0; i < c.size(); ++i) ASSERT_EQ(y[i], std::max(c[i], m[i])) << i;
  }
  {
    // Depth 0: a window of one sample and k = 1.
    Mono convolution(ZSignalMerger::kConvolution);
    const std::vector<float> y = convolution.Run(c, m, 2.0, 0.0);
    for (size_t i = 0; i < c.size(); ++i) ASSERT_FLOAT_EQ(y[i], std::fabs(m[i]) * c[i]) << i;
  }
}

TEST(SignalMerger, DryWetLaw) {
  const std::vector<float> c = Sine(256, 1000.0, kRate, 0.5);
  const std::vector<float> m = Sine(256, 300.0, kRate, 0.7);
  for (const double w : {-2.0, -0.5, 0.0, 0.25, 1.0, 1.5, 2.0}) {
    Mono ring(ZSignalMerger::kRingModulation);
    const std::vector<float> y = ring.Run(c, m, w, 0.5);
    const double a = std::min(2.0 - std::fabs(w), 1.0);
    const double b = std::max(-1.0, std::min(w, 1.0));
    for (size_t i = 0; i < c.size(); ++i) ASSERT_NEAR(y[i], c[i] * a + c[i] * m[i] * b, 1e-6) << w << " " << i;
  }
}

TEST(SignalMerger, DryWetZeroLeavesTheMixWhileTheModeRuns) {
  const std::vector<float> c = Sine(1000, 500.0, kRate);
  const std::vector<float> m = Sine(1000, 50.0, kRate);
  Mono fm(ZSignalMerger::kFrequencyModulation);
  EXPECT_EQ(fm.Run(c, m, 0.0, 0.5), c);
  // The ring took the carrier meanwhile: its newest sample is the last one.
  const ZFractionalDelayRing& ring = fm.merger.Ring(0);
  EXPECT_EQ(ring.Buffer[(ring.WriteIndex + ring.Size - 1) & (ring.Size - 1)], c.back());
}

TEST(SignalMerger, FrequencyModulationAtDepthZeroIsTheBaseDelay) {
  const std::vector<float> c = testsupport::Noise(600, 7);
  const std::vector<float> m = Sine(600, 30.0, kRate);
  for (const bool sinc : {false, true}) {
    Mono fm(ZSignalMerger::kFrequencyModulation, sinc);
    const std::vector<float> y = fm.Run(c, m, 2.0, 0.0);
    const int32_t delay = sinc ? 19 : 2;
    EXPECT_EQ(fm.merger.Ring(0).Size, 1024);
    if (!sinc) {
      // Cubic is exact at whole samples.
      for (int32_t i = 0; i < delay; ++i) EXPECT_EQ(y[static_cast<size_t>(i)], 0.0f);
      for (size_t i = static_cast<size_t>(delay); i < c.size(); ++i) ASSERT_EQ(y[i], c[i - 2]) << i;
    } else {
      // The band-limited kernel: close to the delayed input, not equal.
      EXPECT_GT(testsupport::Correlation(y.data() + 19, c.data(), 500), 0.9);
    }
    EXPECT_EQ(testsupport::MeasureDelay(c.data(), y.data(), 600, 40), delay);
  }
}

TEST(SignalMerger, FrequencyModulationMovesTheDelayWithTheInput) {
  // m = -1 at Depth 1 reads 2d further back than m = 1.
  const std::vector<float> c = testsupport::Noise(3000, 3);
  Mono up(ZSignalMerger::kFrequencyModulation);
  const std::vector<float> a = up.Run(c, std::vector<float>(3000, 5.0f), 2.0, 1.0);  // clamped to 1
  Mono down(ZSignalMerger::kFrequencyModulation);
  const std::vector<float> b = down.Run(c, std::vector<float>(3000, -1.0f), 2.0, 1.0);
  for (size_t i = 2 * kD + 2; i < c.size(); ++i) {
    ASSERT_EQ(a[i], c[i - 2]) << i;
    ASSERT_EQ(b[i], c[i - 2 - 2 * kD]) << i;
  }
}

TEST(SignalMerger, AbsoluteModulationStaysInsideTheHistory) {
  // |m| x Depth = 3 would ask for 6d; the read stops at the oldest 2d.
  const std::vector<float> c = testsupport::Noise(3000, 5);
  Mono abs(ZSignalMerger::kFrequencyModulationAbs);
  const std::vector<float> y = abs.Run(c, std::vector<float>(3000, -3.0f), 2.0, 1.0);
  for (size_t i = 2 * kD + 2; i < c.size(); ++i) ASSERT_EQ(y[i], c[i - 2 - 2 * kD]) << i;
  Mono half(ZSignalMerger::kFrequencyModulationAbs);
  const std::vector<float> z = half.Run(c, std::vector<float>(3000, 0.5f), 2.0, 0.5);
  // 0.5 x 0.5 x 2d = 220.5 samples: between two samples.
  for (size_t i = 400; i < c.size(); ++i) {
    const float lo = std::min(c[i - 222], c[i - 223]) - 2.0f, hi = std::max(c[i - 222], c[i - 223]) + 2.0f;
    ASSERT_GE(z[i], lo);
    ASSERT_LE(z[i], hi);
  }
}

TEST(SignalMerger, ConvolutionWindowFollowsDepth) {
  const std::vector<float> c(500, 1.0f);
  const std::vector<float> m(500, -1.0f);
  Mono convolution(ZSignalMerger::kConvolution);
  const std::vector<float> y = convolution.Run(c, m, 2.0, 1.0);
  EXPECT_EQ(convolution.merger.ConvolutionLength(0), 201);
  EXPECT_EQ(convolution.merger.ConvolutionCapacity(), 201);
  // Ones through a window of 201 with k = 1/14: the sum rises to 201 / 14.
  EXPECT_FLOAT_EQ(y[0], 1.0f / 14.0f);
  EXPECT_FLOAT_EQ(y[99], 100.0f / 14.0f);
  EXPECT_FLOAT_EQ(y[499], 201.0f / 14.0f);
}

TEST(SignalMerger, SyncWithoutUpwardCrossingReadsTheOldest) {
  // The modulator keeps falling, never through zero upward; the carrier
  // rises through zero every 100 samples.
  const int32_t n = 3000;
  std::vector<float> m(static_cast<size_t>(n)), c = Sine(n, 441.0, kRate, 1.0, -0.01);
  for (int32_t i = 0; i < n; ++i) m[static_cast<size_t>(i)] = 1.0f - 0.001f * i;
  Mono sync(ZSignalMerger::kSync);
  const std::vector<float> y = sync.Run(c, m, 2.0, 0.5);
  EXPECT_EQ(sync.merger.SyncPosition(0), -2.0 * kD);
  // After the last carrier crossing the read is 2d + 2 samples back.
  for (int32_t i = 2950; i < n; ++i) ASSERT_NEAR(y[static_cast<size_t>(i)], m[static_cast<size_t>(i - 2 - 2 * kD)], 1e-6) << i;
}

TEST(SignalMerger, SyncRestartsAtTheModulatorsCrossing) {
  // A modulator crossing upward at 1000 and a carrier crossing at 1100:
  // from then on the read position is -100 (100 samples after the count
  // was reset), so the output repeats the modulator from its crossing.
  const int32_t n = 1300;
  std::vector<float> m(static_cast<size_t>(n)), c(static_cast<size_t>(n), 1.0f);
  for (int32_t i = 0; i < n; ++i) m[static_cast<size_t>(i)] = 0.01f * static_cast<float>(i - 1000) + 0.005f;
  for (int32_t i = 1050; i < 1100; ++i) c[static_cast<size_t>(i)] = -1.0f;
  Mono sync(ZSignalMerger::kSync);
  const std::vector<float> y = sync.Run(c, m, 2.0, 0.5);
  EXPECT_EQ(sync.merger.SyncPosition(0), -100.0);
  for (int32_t i = 1100; i < n; ++i) ASSERT_NEAR(y[static_cast<size_t>(i)], m[static_cast<size_t>(i - 102)], 1e-6) << i;
}

TEST(SignalMerger, LongBlocksRampAsOneAcrossTheChunks) {
  const int32_t n = 3000;
  const std::vector<float> c0 = Sine(n, 200.0, kRate, 0.9);
  const std::vector<float> m0 = Sine(n, 70.0, kRate, 0.8);
  std::vector<float> c = c0, m = m0;
  ZSignalMerger merger;
  merger.Reserve(1, kRate, kD, false);
  merger.Init(ZSignalMerger::kRingModulation);
  float* cp[1] = {c.data()};
  float* mp[1] = {m.data()};
  const double w0 = 0.2, dw = 1.5 / n;
  merger.Process(mp, cp, n, w0, dw, true, 0.0, 0.0, false);
  for (int32_t i = 0; i < n; ++i) {
    const double w = w0 + i * dw;
    const size_t s = static_cast<size_t>(i);
    ASSERT_NEAR(c[s], c0[s] * std::min(2.0 - w, 1.0) + c0[s] * m0[s] * std::min(w, 1.0), 1e-6) << i;
  }
  // Depth ramps on too: the third chunk (from 2048) takes its window from
  // the depth at its start.
  Mono convolution(ZSignalMerger::kConvolution);
  std::vector<float> cc(static_cast<size_t>(n), 0.5f), mm(static_cast<size_t>(n), 0.5f);
  float* ccp[1] = {cc.data()};
  float* mmp[1] = {mm.data()};
  convolution.merger.Process(mmp, ccp, n, 2.0, 0.0, false, 0.0, 1.0 / n, true);
  EXPECT_EQ(convolution.merger.ConvolutionLength(0), static_cast<int32_t>(2048.0 / n * 200.0) + 1);
}

TEST(SignalMerger, ModeSetUpStartsAfresh) {
  Mono merger(ZSignalMerger::kFrequencyModulation);
  merger.Run(testsupport::Noise(700, 2), Sine(700, 20.0, kRate), 1.0, 0.5);
  EXPECT_NE(merger.merger.Ring(0).WriteIndex, 0);
  merger.merger.Init(ZSignalMerger::kSync);
  EXPECT_EQ(merger.merger.CurrentMode(), ZSignalMerger::kSync);
  EXPECT_EQ(merger.merger.Ring(0).WriteIndex, 0);
  for (int32_t i = 0; i < merger.merger.Ring(0).Size; ++i) ASSERT_EQ(merger.merger.Ring(0).Buffer[i], 0.0f);
  EXPECT_EQ(merger.merger.SyncPosition(0), 0.0);
}

// The impulse responses of the two Hilbert chains.
void ChainResponses(std::vector<float>& a, std::vector<float>& b) {
  ZAllPassPairBank bank;
  ZAllPassPairBank::Design(bank, 0);
  const int32_t n = 1 << 16;
  a = testsupport::Impulse(n);
  b = a;
  ZAllPassPairState sa{}, sb{};
  for (const int32_t k : {1, 3, 5, 7}) zkernel::ProcessFilterSectionFloat(&bank.sections[k], &sa.sections[k], a.data(), a.data(), n);
  for (const int32_t k : {0, 2, 4, 6}) zkernel::ProcessFilterSectionFloat(&bank.sections[k], &sb.sections[k], b.data(), b.data(), n);
}

TEST(SignalMerger, HilbertChainsStayInQuadrature) {
  std::vector<float> a, b;
  ChainResponses(a, b);
  for (double f = 60.0; f <= 18000.0; f *= 1.1) {
    double difference = testsupport::ResponsePhase(b.data(), static_cast<int64_t>(b.size()), f, kRate) -
                        testsupport::ResponsePhase(a.data(), static_cast<int64_t>(a.size()), f, kRate);
    difference = std::remainder(difference, 2.0 * M_PI) * 180.0 / M_PI;
    EXPECT_NEAR(std::fabs(difference), 90.0, 2.0) << f;
  }
}

TEST(SignalMerger, FrequencyShiftMovesTheCarrierUp) {
  for (const double rate : {44100.0, 48000.0}) {
    const int32_t n = static_cast<int32_t>(rate);  // one second: whole periods
    Mono run(ZSignalMerger::kFrequencyShift, false, rate);
    const std::vector<float> out = run.Run(Sine(n, 1000.0, rate, 0.5), Sine(n, 100.0, rate, 0.5), 2.0, 0.5);
    // Past the chains' settling.
    const float* tail = out.data() + n / 2;
    const double up = testsupport::ToneLevelDb(tail, n / 2, 1100.0, rate);
    const double image = testsupport::ToneLevelDb(tail, n / 2, 900.0, rate);
    EXPECT_GT(up, testsupport::AmplitudeToDb(0.25) - 1.0) << rate;
    EXPECT_LT(image, up - 40.0) << rate;
  }
}

}  // namespace

}  // namespace signal_merger_test
