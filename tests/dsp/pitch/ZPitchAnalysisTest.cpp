#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "dsp/pitch/ZPitchTracker.h"
#include "dsp/spectral/ZSpectralProcessor.h"
#include "tests/dsp/pitch/ZSyntheticSpectra.h"
#include "tests/support/ZSignal.h"

namespace pitch_analysis_test {

namespace {

using pitchtest::ZBinTone;
using pitchtest::ZSyntheticSpectra;

constexpr double kRate = 48000.0;
constexpr int32_t kN = 2048;

// The real frame analyser feeding a tracker's analysis of every bin, and
// keeping what the tracker measured in two bins after each frame.
class AnalysedStream : public ZSpectralProcessor {
 public:
  AnalysedStream(ZPitchTracker& t, int32_t watchA, int32_t watchB) : t_(t), a_(watchA), b_(watchB) {}
  std::vector<double> atA, atB;

 protected:
  void OnSpectrum(int32_t size, float* spectrum) override {
    t_.AnalyzeSpectrum(spectrum, 0, size / 2);
    atA.push_back(t_.Frequencies()[a_]);
    atB.push_back(t_.Frequencies()[b_]);
  }

 private:
  ZPitchTracker& t_;
  int32_t a_, b_;
};

TEST(PitchAnalysis, SineFrequenciesHoldFromFrameToFrame) {
  struct Case {
    double overlap;
    double frequencyHz;
    double toleranceHz;
  };
  const double bin = kRate / kN;  // 23.4375 Hz
  // On a bin: its centre exactly (up to float phases); between bins, with
  // overlap 0.5 or more, the true frequency in both neighbouring bins.
  const Case cases[] = {{0.5, 20 * bin, 1e-3},   {0.875, 20 * bin, 1e-3}, {0.75, 37 * bin, 1e-3},
                        {0.5, 440.0, 0.1},       {0.875, 440.0, 0.1},     {0.5, 82.41, 0.1},
                        {0.875, 987.77, 0.1},    {0.6, 20.5 * bin, 0.1}};
  for (const Case& c : cases) {
    ZPitchTracker t;
    t.Setup(c.overlap, kRate, kN);
    const int32_t k = static_cast<int32_t>(c.frequencyHz / bin + 1e-9);
    AnalysedStream stream(t, k, k + 1);
    stream.SetSize(kN);
    stream.SetOverlap(c.overlap);
    stream.Setup();
    stream.Reset();
    const std::vector<float> x = testsupport::Sine(kN * 6, c.frequencyHz, kRate, 0.5);
    stream.Feed(x.data(), static_cast<int32_t>(x.size()));
    ASSERT_GE(stream.atA.size(), 4u);
    const bool onBin = std::fabs(c.frequencyHz / bin - k) < 1e-9;
    // The first frame has no previous phases to compare with.
    for (size_t i = 1; i < stream.atA.size(); ++i) {
      EXPECT_NEAR(stream.atA[i], c.frequencyHz, c.toleranceHz) << c.frequencyHz << " overlap " << c.overlap << " frame " << i;
      if (!onBin) {
        EXPECT_NEAR(stream.atB[i], c.frequencyHz, c.toleranceHz) << c.frequencyHz << " overlap " << c.overlap << " frame " << i;
      }
    }
  }
}

// The circular autocorrelation of the frame zero-padded to s samples,
// directly and in double.
std::vector<double> DirectAutocorrelation(const std::vector<float>& frame, int32_t s) {
  std::vector<double> padded(static_cast<size_t>(s), 0.0);
  for (size_t i = 0; i < frame.size(); ++i) padded[i] = frame[i];
  std::vector<double> r(static_cast<size_t>(s), 0.0);
  for (int32_t lag = 0; lag < s; ++lag) {
    double sum = 0.0;
    for (int32_t i = 0; i < s; ++i) sum += padded[static_cast<size_t>(i)] * padded[static_cast<size_t>((i + lag) % s)];
    r[static_cast<size_t>(lag)] = sum;
  }
  return r;
}

// The analysis takes bins in pairs where it can: a range cut anywhere, down
// to single bins, must measure the same frequencies to the bit, also in a
// frame whose one bad bin (not a number, an infinity) sits beside a good
// one, and in the frame after it.
TEST(PitchAnalysis, FrequenciesDoNotDependOnHowTheRangeIsCut) {
  struct Case {
    int32_t n;
    int32_t from, to;  // the analysed range
    int32_t cut;       // the second tracker's first part ends here
  };
  const Case cases[] = {{64, 0, 32, 17}, {64, 1, 31, 2}, {2048, 3, 215, 100}, {2048, 0, 1024, 1023}};
  for (const Case& c : cases) {
    ZPitchTracker whole, cut, single;
    for (ZPitchTracker* t : {&whole, &cut, &single}) t->Setup(0.875, kRate, c.n);
    uint32_t seed = 17;
    std::vector<float> s(static_cast<size_t>(c.n));
    for (int32_t frame = 0; frame < 12; ++frame) {
      for (float& v : s) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<double>(seed >> 8) / 8388608.0 - 1.0) * (frame % 3 == 2 ? 1e6f : 1.0f);
      }
      if (frame == 5) s[static_cast<size_t>(2 * (c.from + 1))] = std::numeric_limits<float>::quiet_NaN();
      if (frame == 8) s[static_cast<size_t>(2 * c.to - 1)] = std::numeric_limits<float>::infinity();
      whole.AnalyzeSpectrum(s.data(), c.from, c.to);
      cut.AnalyzeSpectrum(s.data(), c.from, c.cut);
      cut.AnalyzeSpectrum(s.data(), c.cut, c.to);
      for (int32_t k = c.from; k < c.to; ++k) single.AnalyzeSpectrum(s.data(), k, k + 1);
      for (int32_t k = c.from; k < c.to; ++k) {
        const double f = whole.Frequencies()[k];
        for (const ZPitchTracker* t : {&cut, &single}) {
          const double g = t->Frequencies()[k];
          EXPECT_TRUE(std::isnan(f) ? std::isnan(g) : std::memcmp(&f, &g, sizeof f) == 0)
              << "n " << c.n << " frame " << frame << " bin " << k << ": " << f << " against " << g;
        }
      }
    }
  }
}

TEST(PitchAnalysis, AutocorrelationMatchesTheDirectSum) {
  const int32_t lengths[] = {512, 1000};
  for (int32_t length : lengths) {
    const int32_t s = AutocorrelationSize(length);
    ASSERT_EQ(s, length == 512 ? 1024 : 2048);
    const std::vector<float> frame = testsupport::Noise(length, 11, 0.8);
    std::vector<float> work(static_cast<size_t>(s));
    ZAutocorrelationTransform fft;
    int32_t bin = 0;
    FindAutocorrelationPeriod(length, frame.data(), bin, fft, work.data());
    const std::vector<double> direct = DirectAutocorrelation(frame, s);
    for (int32_t lag = 0; lag < s; ++lag) {
      EXPECT_NEAR(work[static_cast<size_t>(lag)], direct[static_cast<size_t>(lag)], 1e-4 * direct[0]) << length << " lag " << lag;
    }
  }
}

// Every size of the transform: the plain inverse below 32, the cosine
// transform from 32 on (its odd values in eight stretches of a running sum,
// one value each at 32), each against the direct sum at every lag.
TEST(PitchAnalysis, AutocorrelationMatchesTheDirectSumAtEverySize) {
  const int32_t lengths[] = {1, 2, 3, 8, 15, 16, 17, 64, 4096};
  for (int32_t length : lengths) {
    const int32_t s = AutocorrelationSize(length);
    const std::vector<float> frame = testsupport::Noise(length, 5, 0.8);
    std::vector<float> work(static_cast<size_t>(s));
    ZAutocorrelationTransform transform;
    int32_t bin = 0;
    FindAutocorrelationPeriod(length, frame.data(), bin, transform, work.data());
    const std::vector<double> direct = DirectAutocorrelation(frame, s);
    for (int32_t lag = 0; lag < s; ++lag) {
      ASSERT_NEAR(work[static_cast<size_t>(lag)], direct[static_cast<size_t>(lag)], 1e-4 * direct[0])
          << length << " lag " << lag;
    }
  }
}

TEST(PitchAnalysis, AutocorrelationSizeIsThePowerOfTwoAtOrAboveTwiceTheFrame) {
  struct Case {
    int32_t length, size;
  };
  const Case cases[] = {{-4, 0}, {0, 0}, {1, 2}, {2, 4}, {3, 8}, {512, 1024}, {1000, 2048},
                        {1 << 29, 1 << 30}, {(1 << 29) + 1, 0}, {INT32_MAX, 0}};
  for (const Case& c : cases) EXPECT_EQ(AutocorrelationSize(c.length), c.size) << c.length;
}

TEST(PitchAnalysis, AutocorrelationFindsThePeriod) {
  struct Case {
    double periodSamples;  // 0: a constant
    double amplitude;
  };
  const int32_t length = kN;
  // Periods well inside the frame: the zero padding weights lag tau by
  // (L - tau) / L, which pulls the peak of a long period P down by about
  // P^2 / (4 pi^2 (L - P)) samples (half a sample at P = 200).
  const Case cases[] = {{100.0, 0.5}, {48000.0 / 440.0, 0.5}, {60.0, 0.3}, {37.5, 1.0},
                        {200.0, 0.01}, {0.0, 0.5}};
  for (const Case& c : cases) {
    const std::vector<float> frame = c.periodSamples > 0 ? testsupport::Sine(length, kRate / c.periodSamples, kRate, c.amplitude, 0.3)
                                                         : std::vector<float>(static_cast<size_t>(length), static_cast<float>(c.amplitude));
    std::vector<float> work(static_cast<size_t>(AutocorrelationSize(length)));
    ZAutocorrelationTransform fft;
    int32_t bin = 0;
    const int32_t lag = FindAutocorrelationPeriod(length, frame.data(), bin, fft, work.data());
    if (c.periodSamples > 0) {
      EXPECT_NEAR(lag, c.periodSamples, 1.0) << c.periodSamples;
    } else {
      // No negative value anywhere: the search has nothing left but its end.
      EXPECT_EQ(lag, length - 1);
    }
    EXPECT_EQ(bin, length / lag) << c.periodSamples;
  }
  // A frame of no energy (silence, or not a number) has no period.
  for (float value : {0.0f, 1e-5f, NAN}) {
    const std::vector<float> frame(static_cast<size_t>(length), value);
    std::vector<float> work(static_cast<size_t>(AutocorrelationSize(length)));
    ZAutocorrelationTransform fft;
    int32_t bin = 7;
    EXPECT_EQ(FindAutocorrelationPeriod(length, frame.data(), bin, fft, work.data()), -1) << value;
    EXPECT_EQ(bin, -1);
  }
}

// A tracker of N = 2048 at 48 kHz over 20 .. 1000 Hz: bins 0 .. 43.
struct PickFixture {
  PickFixture() {
    t.Setup(0.875, kRate, kN);
  }
  int32_t Pick(const std::vector<ZBinTone>& tones) {
    ZSyntheticSpectra spectra(t);
    spectra.Feed(t, tones);
    return t.PickPeak();
  }
  ZPitchTracker t;
};

TEST(PitchAnalysis, PeakPickerPrefersTheLowestStrongSubMultiple) {
  struct Case {
    const char* what;
    std::vector<ZBinTone> tones;
    int32_t expected;
  };
  const Case cases[] = {
      {"a single peak at 8", {{8, 100.0f, 0}}, 8},
      {"a single peak at 9", {{9, 100.0f, 0}}, 9},
      {"a single peak at 42", {{42, 50.0f, 0}}, 42},
      {"a single peak below bin 4", {{3, 100.0f, 0}}, 3},
      // The fundamental weaker than its second harmonic still wins: the
      // harmonic weighting lifts it above its overtone.
      {"weak fundamental under its octave", {{10, 30.0f, 0}, {20, 100.0f, 0}, {30, 50.0f, 0}}, 10},
      // Weighted by their harmonics, bin 12 holds 100 b and bin 24 400 b
      // (b = 100): the peak is 24, but its half reaches a tenth of it.
      {"a strong half", {{12, 10.0f, 0}, {24, 100.0f, 0}, {36, 10.0f, 0}, {48, 20.0f, 0}, {72, 20.0f, 0}}, 12},
      // Two tones whose third harmonics are silent weigh nothing at all.
      {"nothing left after the weighting", {{10, 60.0f, 0}, {20, 100.0f, 0}}, -1},
      // Energy far below 1 % of the peak is cleared before the weighting.
      {"faint rumble below", {{2, 0.5f, 0}, {16, 100.0f, 0}}, 16},
  };
  for (const Case& c : cases) {
    PickFixture f;
    EXPECT_EQ(f.Pick(c.tones), c.expected) << c.what;
    EXPECT_EQ(f.t.PeakHint(), c.expected) << c.what;
  }
}

TEST(PitchAnalysis, FramesBelowUnitMagnitudeGiveNoPeak) {
  struct Case {
    float magnitude;
  };
  const Case cases[] = {{0.0f}, {0.99f}, {NAN}};
  for (const Case& c : cases) {
    PickFixture f;
    f.Pick({{20, 100.0f, 0}});  // a peak hint to keep
    ASSERT_EQ(f.t.PeakHint(), 20);
    EXPECT_EQ(f.Pick({{14, c.magnitude, 0}}), -1) << c.magnitude;
    EXPECT_EQ(f.t.PeakHint(), 20) << c.magnitude;
  }
}

TEST(PitchAnalysis, ClimbReachesTheLocalPeakAndChecksTheOctave) {
  struct Case {
    const char* what;
    int32_t n;
    double rate;
    int32_t hint;  // set by a first frame holding one peak there
    std::vector<ZBinTone> tones;
    int32_t expected;
  };
  const Case cases[] = {
      {"uphill to the peak", kN, kRate, 16, {{18, 100.0f, 0}, {17, 60.0f, 0}, {16, 20.0f, 0}}, 18},
      {"down to the peak", kN, kRate, 22, {{20, 100.0f, 0}, {21, 50.0f, 0}, {22, 10.0f, 0}}, 20},
      // At 703 Hz a local peak 40 dB under its octave is that octave's side
      // lobe: the climb moves up to it.
      {"octave 40 dB stronger", kN, kRate, 30, {{30, 1.0f, 0}, {60, 100.0f, 0}}, 60},
      {"octave 20 dB stronger is kept", kN, kRate, 30, {{30, 10.0f, 0}, {60, 100.0f, 0}}, 30},
      {"below 500 Hz no octave check", kN, kRate, 16, {{16, 1.0f, 0}, {32, 100.0f, 0}}, 16},
      // The octave of bin 20 lies beyond the 32 bins of N = 64: unchecked.
      {"octave beyond the bins", 64, kRate, 20, {{20, 1.0f, 0}}, 20},
  };
  for (const Case& c : cases) {
    ZPitchTracker t;
    t.maxFrequency = 1e9;  // the whole spectrum
    t.Setup(0.875, c.rate, c.n);
    ZSyntheticSpectra spectra(t);
    spectra.Feed(t, {{c.hint, 100.0f, 0}});
    ASSERT_EQ(t.PickPeak(), c.hint) << c.what;
    spectra.Feed(t, c.tones, 2);  // two frames: frequencies measured
    EXPECT_EQ(t.ClimbToPeak(t.MinBin(), t.MaxBin()), c.expected) << c.what;
    EXPECT_EQ(t.PeakHint(), c.expected) << c.what;
  }
}

TEST(PitchAnalysis, HarmonicProductsSharpenTheFundamental) {
  // Level 1: M[k] = (M[2k] + M[2k+1]) M[k], rescaled to the frame's largest
  // magnitude; the upper half is cleared.
  ZPitchTracker t;
  t.productLevels = 1;
  t.Setup(0.875, kRate, 64);
  ZSyntheticSpectra spectra(t);
  spectra.Feed(t, {{5, 4.0f, 0}, {10, 8.0f, 0}, {11, 2.0f, 0}, {20, 1.0f, 0}});
  const float* m = t.Magnitudes();
  // W[5] = (8 + 2) * 4 = 40, W[10] = (1 + 0) * 8 = 8, W[11] = 0: the
  // largest, 40, is scaled to 8.
  EXPECT_NEAR(m[5], 8.0f, 1e-5f);
  EXPECT_NEAR(m[10], 8.0f * 8.0f / 40.0f, 1e-5f);
  EXPECT_EQ(m[11], 0.0f);
  for (int32_t k = 16; k < 32; ++k) EXPECT_EQ(m[k], 0.0f) << k;
  EXPECT_FLOAT_EQ(t.MaxMagnitude(), 8.0f);
}

}  // namespace

}  // namespace pitch_analysis_test
