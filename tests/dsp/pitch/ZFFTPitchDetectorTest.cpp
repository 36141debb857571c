#include "dsp/pitch/ZFFTPitchDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace fft_pitch_detector_test {

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kN = 2048;
constexpr int32_t kBlock = 512;

// A detector as its owners set it up: N = 2048 at 48 kHz, overlap 0.875,
// 20 .. 1000 Hz, with averaging over `averagingTime` seconds.
struct Detector {
  explicit Detector(double averagingTime = 0.05, double speed = 1.0) {
    ZPitchTracker& t = d.Tracker();
    t.averagingTime = averagingTime;
    t.speed = speed;
    d.SetSize(kN);
    d.SetSampleRate(kRate);
    d.SetOverlap(0.875);  // runs the set-up: the size is known
  }
  // Feeds x in blocks of 512 and returns the pitch after each block.
  std::vector<double> Run(const std::vector<float>& x) {
    std::vector<double> pitches;
    for (size_t at = 0; at < x.size(); at += kBlock) {
      const auto n = static_cast<int32_t>(std::min<size_t>(kBlock, x.size() - at));
      d.Feed(x.data() + at, n);
      pitches.push_back(d.Tracker().Pitch());
    }
    return pitches;
  }
  ZFFTPitchDetector d;
};

double Cents(double pitch, double frequency) { return 1200.0 * std::log2(pitch / frequency); }

// The largest distance in cents from f over the readings from `from` on.
double WorstCents(const std::vector<double>& pitches, size_t from, double f) {
  double worst = 0.0;
  for (size_t i = from; i < pitches.size(); ++i) {
    worst = std::max(worst, pitches[i] > 0 ? std::fabs(Cents(pitches[i], f)) : 1e9);
  }
  return worst;
}

// Readings from a quarter of a second on: past the first frame, the
// averaging time and its slack.
constexpr size_t kSettled = 24;

TEST(FFTPitchDetector, FreshDetectorAndSetupBeforeARateIsKnown) {
  ZFFTPitchDetector d;
  EXPECT_EQ(d.Size(), 0);
  EXPECT_EQ(d.Overlap(), 0.5);
  EXPECT_EQ(d.Tracker().Size(), 0);
  EXPECT_EQ(d.Tracker().Pitch(), -1.0);

  d.SetSize(1024);
  d.Setup();
  EXPECT_EQ(d.Window().Size(), 1024);
  EXPECT_EQ(d.OverlapSamples(), 512);
  EXPECT_EQ(d.Tracker().Size(), 0);  // untouched
  EXPECT_EQ(d.Tracker().MaxBin(), 0);
  // Frames complete but are not analysed: no pitch, nothing read past the
  // tracker's empty arrays.
  const std::vector<float> x = testsupport::Sine(4096, 440.0, kRate, 0.5);
  d.Feed(x.data(), 4096);
  EXPECT_EQ(d.Tracker().Pitch(), -1.0);

  // With a rate the tracker follows the frames.
  d.SetSampleRate(kRate);
  d.Setup();
  EXPECT_EQ(d.Tracker().Size(), 1024);
  EXPECT_EQ(d.Tracker().OverlapSamples(), 512);
  EXPECT_EQ(d.Tracker().MaxBin(), 22);  // ceil(1000 * 1024 / 48000)
  EXPECT_EQ(d.Tracker().AutocorrelationFft().Size(), 2048);
  EXPECT_EQ(d.Fill(), 0);
}

TEST(FFTPitchDetector, SinesReadWithinCents) {
  struct Case {
    double frequency;
    double amplitude;
    double cents;
  };
  const Case cases[] = {{440.0, 0.5, 2.0}, {82.41, 0.5, 3.0}, {261.63, 0.5, 3.0}, {987.77, 0.5, 3.0},
                        {440.0, 0.01, 2.0}, {146.83, 1.0, 3.0}};
  for (const Case& c : cases) {
    Detector det;
    const std::vector<double> p = det.Run(testsupport::Sine(24000, c.frequency, kRate, c.amplitude, 0.7));
    EXPECT_LT(WorstCents(p, kSettled, c.frequency), c.cents) << c.frequency << " Hz at " << c.amplitude;
  }
}

TEST(FFTPitchDetector, SawtoothReadsItsFundamentalNeverAnOvertone) {
  const std::vector<float> saw = testsupport::Sawtooth(24000, 110.0, kRate, 0.5);
  for (int32_t levels : {0, 2}) {
    Detector det;
    det.d.Tracker().harmonics = 4;
    det.d.Tracker().productLevels = levels;
    const std::vector<double> p = det.Run(saw);
    EXPECT_LT(WorstCents(p, kSettled, 110.0), 5.0) << "productLevels " << levels;
    // Not once, from the first reading on, near the 2nd or 3rd harmonic.
    for (size_t i = 0; i < p.size(); ++i) {
      EXPECT_GT(std::fabs(p[i] - 220.0), 20.0) << levels << " block " << i;
      EXPECT_GT(std::fabs(p[i] - 330.0), 20.0) << levels << " block " << i;
    }
  }
}

TEST(FFTPitchDetector, AStepMovesNoFasterThanTheSlewLimit) {
  // Speed 0.5 without averaging: every frame an estimate of at most
  // 0.00672 decades, two frames a block.
  Detector det(0.0, 0.5);
  std::vector<float> x = testsupport::Sine(24000, 110.0, kRate, 0.5);
  const double phase = std::fmod(2 * M_PI * 110.0 * 24000 / kRate, 2 * M_PI);
  const std::vector<float> high = testsupport::Sine(48000, 220.0, kRate, 0.5, phase);
  const size_t stepBlock = x.size() / kBlock;
  x.insert(x.end(), high.begin(), high.end());
  const std::vector<double> p = det.Run(x);
  ASSERT_LT(std::fabs(Cents(p[stepBlock - 1], 110.0)), 3.0);
  const double perBlock = 2 * 256.0 / kRate * (20 * 0.0625 + 0.01);
  for (size_t i = stepBlock; i < p.size(); ++i) {
    EXPECT_LE(std::fabs(std::log10(p[i] / p[i - 1])), perBlock * (1 + 1e-9)) << "block " << i;
  }
  // An octave at 1.26 decades a second takes about 0.24 s: still on the
  // way a tenth of a second after the step, there after half a second.
  EXPECT_LT(p[stepBlock + 9], 200.0);
  EXPECT_LT(WorstCents(p, stepBlock + 60, 220.0), 3.0);
}

TEST(FFTPitchDetector, SilenceAndBadNumbersKeepTheLastPitch) {
  const float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    float value;
    // Blocks until the frames hold no more of the tone: frames with the
    // tone's cut-off end still read it (a little off); frames holding a bad
    // number are dropped whole.
    size_t settle;
  };
  const Case cases[] = {{"silence", 0.0f, 4}, {"NaN", NAN, 0}, {"infinity", kInf, 0}, {"-infinity", -kInf, 0}};
  const std::vector<float> tone = testsupport::Sine(24000, 440.0, kRate, 0.5);
  for (const Case& c : cases) {
    Detector det;
    std::vector<double> p = det.Run(tone);
    const double last = p.back();
    ASSERT_LT(std::fabs(Cents(last, 440.0)), 2.0);
    // Two blocks of the bad value, then a quarter second of silence.
    std::vector<float> bad(2 * kBlock, c.value);
    bad.resize(bad.size() + 12000, 0.0f);
    p = det.Run(bad);
    for (size_t i = 0; i < c.settle; ++i) EXPECT_LT(std::fabs(Cents(p[i], 440.0)), 20.0) << c.what << " block " << i;
    const double held = c.settle > 0 ? p[c.settle - 1] : last;
    for (size_t i = c.settle; i < p.size(); ++i) EXPECT_EQ(p[i], held) << c.what << " block " << i;
    // Not stuck: a new tone reads again.
    p = det.Run(testsupport::Sine(24000, 261.63, kRate, 0.5));
    EXPECT_LT(WorstCents(p, kSettled, 261.63), 3.0) << c.what;
  }
}

TEST(FFTPitchDetector, HighRangesLeaveTheAutocorrelationOff) {
  struct Case {
    double maxFrequency;
    bool autocorrelation;
  };
  const Case cases[] = {{1000.0, true}, {4999.0, true}, {5001.0, false}, {8000.0, false}};
  for (const Case& c : cases) {
    Detector det;
    det.d.Tracker().maxFrequency = c.maxFrequency;
    det.d.Tracker().UpdateBinRange();
    const std::vector<double> p = det.Run(testsupport::Sine(24000, 261.63, kRate, 0.5));
    EXPECT_EQ(det.d.Tracker().useAutocorrelation, c.autocorrelation) << c.maxFrequency;
    // Either way the tone reads.
    EXPECT_LT(WorstCents(p, kSettled, 261.63), 3.0) << c.maxFrequency;
  }
}

TEST(FFTPitchDetector, FeedAllocatesNothingAfterSetup) {
  Detector det;
  det.d.Tracker().harmonics = 4;
  det.d.Tracker().productLevels = 2;
  std::vector<float> x = testsupport::Sawtooth(9000, 110.0, kRate, 0.5);
  x.insert(x.end(), 3000, NAN);
  const std::vector<float> tone = testsupport::Sine(6000, 987.77, kRate, 0.5);
  x.insert(x.end(), tone.begin(), tone.end());
  ZAllocationScope scope;
  for (size_t at = 0; at + kBlock <= x.size(); at += kBlock) det.d.Feed(x.data() + at, kBlock);
  det.d.Feed(x.data(), 37);
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace

}  // namespace fft_pitch_detector_test
