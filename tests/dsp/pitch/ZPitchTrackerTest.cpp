#include "dsp/pitch/ZPitchTracker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/dsp/pitch/ZSyntheticSpectra.h"

namespace pitch_tracker_test {

namespace {

using pitchtest::ZBinTone;
using pitchtest::ZSyntheticSpectra;

constexpr double kRate = 48000.0;
constexpr int32_t kN = 2048;
constexpr double kBin = kRate / kN;            // 23.4375 Hz
constexpr double kHopSeconds = 256.0 / kRate;  // overlap 0.875
// Frequencies measured from float phases.
constexpr double kHz = 1e-4;

// A tracker at 48 kHz, N = 2048, hop 256, taking the strongest bin, fed
// synthetic frames whose bins carry chosen frequencies.
struct Fixture {
  explicit Fixture(double averagingTime = 0.0, double speed = 1.0) {
    t.averagingTime = averagingTime;
    t.speed = speed;
    t.strongestBinMode = true;
    t.Setup(0.875, kRate, kN);
    spectra = std::make_unique<ZSyntheticSpectra>(t);
  }
  // One analysed frame and its decision.
  void Frame(const std::vector<ZBinTone>& tones) {
    spectra->Feed(t, tones);
    t.Estimate();
  }
  // The first frame only sets the previous phases: no decision on it.
  void Prime(const std::vector<ZBinTone>& tones) { spectra->Feed(t, tones); }

  ZPitchTracker t;
  std::unique_ptr<ZSyntheticSpectra> spectra;
};

TEST(PitchTracker, NoPitchUntilAFramePassesEveryCheck) {
  Fixture f;
  f.t.gate = 0.01;  // frames need a largest magnitude of 10.24
  EXPECT_EQ(f.t.Pitch(), -1.0);
  f.Prime({{20, 100.0f, 0}});
  f.Frame({{20, 5.0f, 0}});  // gated
  EXPECT_EQ(f.t.Pitch(), -1.0);
  f.Frame({{0, 100.0f, 0}});  // bin 0: no peak
  EXPECT_EQ(f.t.Pitch(), -1.0);
  f.Frame({{42, 100.0f, 1010.0}});  // above maxFrequency
  EXPECT_EQ(f.t.Pitch(), -1.0);
  f.Frame({{20, 100.0f, 470.0}});
  EXPECT_NEAR(f.t.Pitch(), 470.0, kHz);
  EXPECT_EQ(f.t.LastPeakBin(), 20);
  // A new set-up forgets it.
  f.t.Setup(0.875, kRate, kN);
  EXPECT_EQ(f.t.Pitch(), -1.0);
  EXPECT_EQ(f.t.LastPeakBin(), -1);
}

TEST(PitchTracker, ACandidateIsAcceptedOnItsFourthFrameThenEveryThird) {
  Fixture f(3 * kHopSeconds);
  ASSERT_EQ(f.t.AveragingFrames(), 3);
  f.Prime({{20, 100.0f, 460.0}});
  // A drifting tone (within 0.8 .. 1.25 of the frame before): frames 1 ..
  // 12 read 460.5, 461, ...; the pitch follows on frames 4, 7, 10.
  std::vector<double> pitches;
  for (int32_t i = 1; i <= 12; ++i) {
    f.Frame({{20, 100.0f, 460.0 + 0.5 * i}});
    pitches.push_back(f.t.Pitch());
  }
  const std::vector<double> expected = {-1, -1, -1, 462, 462, 462, 463.5, 463.5, 463.5, 465, 465, 465};
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(pitches[i], expected[i], kHz) << "frame " << i + 1;
  // A jump outside 0.8 .. 1.25 starts a new candidate: four frames again.
  for (int32_t i = 1; i <= 4; ++i) {
    f.Frame({{30, 100.0f, 703.0}});
    EXPECT_NEAR(f.t.Pitch(), i < 4 ? 465.0 : 703.0, kHz) << i;
  }
}

TEST(PitchTracker, FramesThatFailAChangeNothingNotEvenTheCandidate) {
  struct Case {
    const char* what;
    std::vector<ZBinTone> tones;
    bool bad;  // a bin of the frame holds the value of `what`
    int32_t framesToAccept;  // good frames after it until the next estimate
  };
  const Case cases[] = {
      {"above maxFrequency", {{42, 100.0f, 1010.0}}, false, 2},
      {"below minFrequency", {{1, 100.0f, 15.0}}, false, 2},
      {"below the gate", {{20, 1.0f, 470.0}}, false, 2},
      // The bin's phase is lost for one more frame.
      {"not a number", {{20, 100.0f, 470.0}}, true, 3},
      {"infinity", {{20, 100.0f, 470.0}}, true, 3},
  };
  for (const Case& c : cases) {
    Fixture f(3 * kHopSeconds);
    f.t.gate = 0.001;
    f.Prime({{20, 100.0f, 460.0}});
    for (int32_t i = 0; i < 5; ++i) f.Frame({{20, 100.0f, 460.0}});  // accepted on 4, counter 2 left
    ASSERT_NEAR(f.t.Pitch(), 460.0, kHz);
    const double candidate = f.t.Candidate();
    const int32_t counter = f.t.ConfirmCounter();
    ASSERT_EQ(counter, 2);
    std::vector<float> s = f.spectra->Next(c.tones);
    if (c.bad) s[40] = std::string(c.what) == "infinity" ? INFINITY : NAN;
    f.t.AnalyzeSpectrum(s.data(), 0, kN / 2);
    f.t.Estimate();
    EXPECT_EQ(f.t.Candidate(), candidate) << c.what;
    EXPECT_EQ(f.t.ConfirmCounter(), counter) << c.what;
    EXPECT_NEAR(f.t.Pitch(), 460.0, kHz) << c.what;
    // The tracker is not stuck: the count goes on.
    int32_t frames = 0;
    while (frames < 10 && std::fabs(f.t.Pitch() - 460.0) < 0.5) f.Frame({{20, 100.0f, 461.0 + frames++}});
    EXPECT_EQ(frames, c.framesToAccept) << c.what;
    EXPECT_NEAR(f.t.Pitch(), 460.0 + frames, kHz) << c.what;
  }
}

TEST(PitchTracker, SlewLimitPerAcceptedEstimate) {
  struct Case {
    double speed;
    double averagingTime;
    bool on;
    double limit;
  };
  const Case cases[] = {
      {1.0, 0.0, false, 0.0},
      {1.0 - 1e-11, 0.0, false, 0.0},  // within 1e-10 of 1
      {0.5, 0.0, true, kHopSeconds * (20 * 0.0625 + 0.01)},  // 0.00672
      {0.5, 3 * kHopSeconds, true, 3 * kHopSeconds * (20 * 0.0625 + 0.01)},
      {0.0, 0.0, true, kHopSeconds * 0.01},
  };
  for (const Case& c : cases) {
    Fixture f(c.averagingTime, c.speed);
    EXPECT_EQ(f.t.SlewOn(), c.on) << c.speed;
    if (c.on) {
      EXPECT_NEAR(f.t.SlewLimit(), c.limit, 1e-15) << c.speed;
    }
  }
  EXPECT_NEAR(kHopSeconds * (20 * 0.0625 + 0.01), 0.00672, 1e-12);

  // A jump of an octave: the first estimate lands at once, every later one
  // moves 0.00672 decades until the target is reached.
  Fixture f(0.0, 0.5);
  f.Prime({{10, 100.0f, 0}});
  f.Frame({{10, 100.0f, 0}});
  ASSERT_NEAR(f.t.Pitch(), 10 * kBin, kHz);
  const double start = f.t.Pitch();
  for (int32_t i = 1; i <= 5; ++i) {
    f.Frame({{20, 100.0f, 0}});
    EXPECT_NEAR(std::log10(f.t.Pitch() / start), 0.00672 * i, 1e-9) << i;
  }
  for (int32_t i = 0; i < 60; ++i) f.Frame({{20, 100.0f, 0}});
  EXPECT_NEAR(f.t.Pitch(), 20 * kBin, kHz);
  // Speed 1 again: the next estimate jumps.
  f.t.speed = 1.0;
  f.t.UpdateSmoothing();
  f.Frame({{10, 100.0f, 0}});
  f.Frame({{10, 100.0f, 0}});
  EXPECT_NEAR(f.t.Pitch(), 10 * kBin, kHz);
}

TEST(PitchTracker, GateIgnoresFramesBelowGateTimesHalfTheFrame) {
  struct Case {
    double gate;
    float magnitude;
    bool passes;
  };
  // 0.001 * 1024 = 1.024.
  const Case cases[] = {{0.001, 1.0f, false}, {0.001, 1.02f, false}, {0.001, 1.03f, true},
                        {1e-20, 0.001f, true}, {-1.0, 0.001f, true}};
  for (const Case& c : cases) {
    Fixture f;
    f.t.gate = c.gate;
    f.Prime({{20, c.magnitude, 0}});
    f.Frame({{20, c.magnitude, 0}});
    EXPECT_EQ(f.t.Pitch() > 0, c.passes) << c.gate << " " << c.magnitude;
  }
}

TEST(PitchTracker, BinRangeFollowsTheFrequencyLimits) {
  struct Case {
    double minHz, maxHz, rate;
    int32_t n, minBin, maxBin;
  };
  const Case cases[] = {
      {20, 1000, 48000, 2048, 0, 43},     {100, 5000, 44100, 4096, 9, 465},
      {20, 30000, 48000, 2048, 0, 1023},  {2000, 1000, 48000, 2048, 85, 85},
      {-50, -10, 48000, 2048, 0, 0},      {NAN, NAN, 48000, 2048, 0, 0},
      {1e300, 1e300, 48000, 2048, 1023, 1023},
  };
  for (const Case& c : cases) {
    ZPitchTracker t;
    t.minFrequency = c.minHz;
    t.maxFrequency = c.maxHz;
    t.Setup(0.875, c.rate, c.n);
    EXPECT_EQ(t.MinBin(), c.minBin) << c.minHz << " " << c.maxHz;
    EXPECT_EQ(t.MaxBin(), c.maxBin) << c.minHz << " " << c.maxHz;
  }
  // Before a rate is known the limits do not move.
  ZPitchTracker t;
  t.maxFrequency = 5000;
  t.UpdateBinRange();
  EXPECT_EQ(t.MaxBin(), 0);
}

TEST(PitchTracker, HarmonicEstimatesWithinTenPercentGiveTheirMedian) {
  const double a = 10 * kBin + 2.0;  // 236.375 Hz on bin 10
  struct Case {
    const char* what;
    int32_t harmonics;
    double e2, e3, e4;  // the estimates f(i b) / i of harmonics 2, 3, 4
    float m4;
    double expected;
  };
  const Case cases[] = {
      // [a, 237, 238, 239] sorted: the upper of the middle pair.
      {"three within", 3, 237.0, 238.0, 239.0, 50.0f, 238.0},
      // The 4th under a tenth of the fundamental's magnitude: [a, 237, 238].
      {"one too weak", 3, 237.0, 238.0, 239.0, 9.0f, 237.0},
      // The 2nd 12 % off: [a, 238, 239].
      {"one too far", 3, a * 1.12, 238.0, 239.0, 50.0f, 238.0},
      // Two entries are no median: the peak's own frequency.
      {"only two", 3, a * 1.12, a * 0.88, 239.0, 50.0f, a},
      {"one harmonic examined", 1, 237.0, 238.0, 239.0, 50.0f, a},
      {"none examined", 0, 237.0, 238.0, 239.0, 50.0f, a},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.t.harmonics = c.harmonics;
    const std::vector<ZBinTone> tones = {
        {10, 100.0f, a}, {20, 50.0f, 2 * c.e2}, {30, 50.0f, 3 * c.e3}, {40, c.m4, 4 * c.e4}};
    f.Prime(tones);
    f.Frame(tones);
    EXPECT_NEAR(f.t.Pitch(), c.expected, kHz) << c.what;
  }
}

}  // namespace

}  // namespace pitch_tracker_test
