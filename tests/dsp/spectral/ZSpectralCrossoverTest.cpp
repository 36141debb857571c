#include "dsp/spectral/ZSpectralCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/ZSignal.h"

namespace spectral_crossover_test {

namespace {

constexpr double kRate = 48000.0;

// Lets a test hand spectra to the crossover directly.
class Crossover : public ZSpectralCrossover {
 public:
  using ZSpectralCrossover::ProcessSpectra;
};

ZSpectralCrossoverSettings Settings(int32_t mode, int32_t size, std::vector<double> splits, double slope,
                                    int32_t channels = 1) {
  ZSpectralCrossoverSettings s;
  s.mode = mode;
  s.channels = channels;
  s.stride = channels;
  s.fftSize = size;
  s.bandCount = static_cast<int32_t>(splits.size()) + 1;
  s.rate = kRate;
  s.overlap = 0.75;
  for (size_t i = 0; i < splits.size(); ++i) s.splitLevels[i] = splits[i];
  s.slope = slope;
  return s;
}

void Configure(ZSpectralCrossover& x, ZSpectralCrossoverSettings s) {
  x.Configure(s);
  x.ResetDetectors();
}

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

// A Perm spectrum of N floats whose complex element k has the level dB
// (as the crossover measures it: |X| sqrt(1/N)) and a phase of k + 0.7
// radians (for element 0: DC and Nyquist both nonzero).
void SetBin(std::vector<float>& spectrum, int32_t k, double levelDb) {
  const double magnitude = DbToGain(levelDb) * std::sqrt(double(spectrum.size()));
  spectrum[2 * k] = float(magnitude * std::cos(k + 0.7));
  spectrum[2 * k + 1] = float(magnitude * std::sin(k + 0.7));
}

// The band spectra of one frame of one channel.
std::vector<std::vector<float>> Split(Crossover& x, const std::vector<float>& spectrum) {
  const int32_t bands = x.Splits().bandCount;
  std::vector<std::vector<float>> out(size_t(bands), std::vector<float>(spectrum.size(), 99.0f));
  std::vector<float*> table;
  for (auto& band : out) table.push_back(band.data());
  const float* in[] = {spectrum.data()};
  x.ProcessSpectra(in, table.data(), static_cast<int32_t>(spectrum.size()));
  return out;
}

// The gain a band gave complex element k (its phase must be the input's).
double GainOf(const std::vector<float>& in, const std::vector<float>& out, int32_t k) {
  const double re = in[2 * k], im = in[2 * k + 1];
  const double gain = std::hypot(out[2 * k], out[2 * k + 1]) / std::hypot(re, im);
  EXPECT_NEAR(out[2 * k] * im - out[2 * k + 1] * re, 0.0, 1e-4 * std::hypot(re, im) * std::hypot(re, im)) << k;
  return gain;
}

// Runs a signal through every band of a crossover in blocks.
std::vector<std::vector<float>> RunBands(ZSpectralCrossover& x, const std::vector<float>& input, int32_t block) {
  const int32_t bands = x.Settings().bandCount;
  std::vector<std::vector<float>> out(size_t(bands), std::vector<float>(input.size()));
  for (size_t at = 0; at < input.size(); at += size_t(block)) {
    const int32_t n = int32_t(std::min(input.size() - at, size_t(block)));
    const float* in[] = {input.data() + at};
    for (int32_t b = 0; b < bands; ++b) {
      float* o[] = {out[size_t(b)].data() + at};
      x.ProcessBand(b, in, o, n);
    }
  }
  return out;
}

TEST(SpectralCrossover, SplitLevelsSitSixOverTheSlopeEitherSide) {
  ZSplitLevels r;
  const double levels[] = {-40.0, -20.0};
  ZSpectralCrossover::SetSplitLevels(r, 3, levels, -0.5);
  EXPECT_EQ(r.bandCount, 3);
  EXPECT_EQ(r.slope, 0.5);
  ASSERT_EQ(r.upperEdges.Count(), 3);
  EXPECT_EQ(r.upperEdges[0], -28.0);
  EXPECT_EQ(r.lowerEdges[0], -52.0);
  EXPECT_EQ(r.upperEdges[1], -8.0);
  EXPECT_EQ(r.lowerEdges[1], -32.0);
  EXPECT_EQ(r.upperEdges[2], 0.0);
  EXPECT_EQ(r.lowerEdges[2], 0.0);
  // The gentlest slope the multiband base makes.
  ZSpectralCrossover::SetSplitLevels(r, 2, levels, 0.1);
  EXPECT_NEAR(r.upperEdges[0], -40.0 + 60.0, 1e-12);
  EXPECT_NEAR(r.lowerEdges[0], -40.0 - 60.0, 1e-12);
}

TEST(SpectralCrossover, TwoBandsShareABinAtTheSplitAndFallBeyondTheEdges) {
  const double split = -30.0, s = 0.5, reach = 6.0 / s;
  Crossover x;
  Configure(x, Settings(ZSpectralCrossoverSettings::kModeLevel, 64, {split}, s));
  struct Case {
    double levelDb, band0Db, band1Db;
  };
  const Case cases[] = {
      {split, -6.0, -6.0},
      {split + reach, -12.0, 0.0},
      {split + reach + 10.0, -12.0 - 10.0 * s, 0.0},
      {split - reach, 0.0, -12.0},
      {split - reach - 20.0, 0.0, -12.0 - 20.0 * s},
      {split + 3.0, -6.0 - 3.0 * s, -6.0 + 3.0 * s},
  };
  std::vector<float> spectrum(64, 0.0f);
  for (int32_t i = 0; i < 6; ++i) SetBin(spectrum, i + 1, cases[i].levelDb);
  SetBin(spectrum, 0, split + reach);  // the DC/Nyquist pair: one gain for both
  const auto bands = Split(x, spectrum);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_NEAR(20 * std::log10(GainOf(spectrum, bands[0], i + 1)), cases[i].band0Db, 1e-3) << cases[i].levelDb;
    EXPECT_NEAR(20 * std::log10(GainOf(spectrum, bands[1], i + 1)), cases[i].band1Db, 1e-3) << cases[i].levelDb;
  }
  EXPECT_NEAR(GainOf(spectrum, bands[0], 1), 0.5012, 1e-4);
  EXPECT_NEAR(bands[0][0] / spectrum[0], DbToGain(-12.0), 1e-5);
  EXPECT_NEAR(bands[0][1] / spectrum[1], DbToGain(-12.0), 1e-5);
  EXPECT_NEAR(bands[1][0] / spectrum[0], 1.0, 1e-5);
  // Bins without energy stay empty.
  EXPECT_EQ(bands[0][30], 0.0f);
  EXPECT_EQ(bands[1][31], 0.0f);
}

TEST(SpectralCrossover, AMiddleBandPassesBetweenItsEdges) {
  Crossover x;
  Configure(x, Settings(ZSpectralCrossoverSettings::kModeLevel, 64, {-60.0, -20.0}, 1.0));
  std::vector<float> spectrum(64, 0.0f);
  SetBin(spectrum, 5, -40.0);  // 14 dB inside both edges of band 1
  SetBin(spectrum, 6, -10.0);  // 4 dB above the top split's upper edge
  const auto bands = Split(x, spectrum);
  // Edges: split 0 at -66 / -54 dB, split 1 at -26 / -14 dB.
  struct Case {
    int32_t bin, band;
    double db;
  };
  const Case cases[] = {
      {5, 0, -26.0}, {5, 1, 0.0}, {5, 2, -26.0},  // band 1 passes between -54 and -26 dB
      {6, 0, -72.0}, {6, 1, -16.0}, {6, 2, 0.0},  // band 0 counts both lower edges
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(20 * std::log10(GainOf(spectrum, bands[size_t(c.band)], c.bin)), c.db, 1e-3) << c.bin << " " << c.band;
  }
}

TEST(SpectralCrossover, TiltAndSmoothingShapeTheMeasuredLevels) {
  const double split = -30.0;
  {
    ZSpectralCrossoverSettings s = Settings(ZSpectralCrossoverSettings::kModeLevel, 64, {split}, 0.5);
    s.tilt = 3.0;
    Crossover x;
    Configure(x, s);
    // Bin 4 lies at 3000 Hz, log2(3000 / 20) octaves above 20 Hz.
    std::vector<float> spectrum(64, 0.0f);
    SetBin(spectrum, 4, split - 3.0 * std::log2(3000.0 / 20.0));
    const auto bands = Split(x, spectrum);
    EXPECT_NEAR(GainOf(spectrum, bands[0], 4), 0.5012, 2e-4);
    EXPECT_NEAR(GainOf(spectrum, bands[1], 4), 0.5012, 2e-4);
  }
  {
    ZSpectralCrossoverSettings s = Settings(ZSpectralCrossoverSettings::kModeLevel, 64, {split}, 0.5);
    s.smoothingBins = 3;
    Crossover x;
    Configure(x, s);
    // A lone bin is averaged with two empty neighbours: a third of its level.
    std::vector<float> spectrum(64, 0.0f);
    SetBin(spectrum, 10, split + 20 * std::log10(3.0));
    const auto bands = Split(x, spectrum);
    EXPECT_NEAR(GainOf(spectrum, bands[0], 10), 0.5012, 2e-4);
    EXPECT_NEAR(GainOf(spectrum, bands[1], 10), 0.5012, 2e-4);
  }
}

TEST(SpectralCrossover, OneBandIsTheInputDelayedByTheFrameSize) {
  for (const int32_t mode : {0, 1}) {
    ZSpectralCrossover x;
    Configure(x, Settings(mode, 256, {}, 1.0));
    EXPECT_EQ(x.Latency(), 256);
    const std::vector<float> input = testsupport::Noise(4000, 21);
    const auto out = RunBands(x, input, 100);
    for (size_t i = 256; i < input.size(); ++i) ASSERT_NEAR(out[0][i], input[i - 256], 1e-5) << mode << " " << i;
  }
}

TEST(SpectralCrossover, LoudAndQuietTonesGoToDifferentBands) {
  // At N = 2048 a sine of amplitude A measures A sqrt(N) / 4 in its bin
  // (the Hann window's sum is N / 2): a full-scale one about +21 dB, one at
  // -40 dBFS about -19 dB, and their neighbour bins 6 dB less. The split
  // lies between them, its edges 6 dB either side.
  ZSpectralCrossover x;
  Configure(x, Settings(ZSpectralCrossoverSettings::kModeLevel, 2048, {0.0}, 1.0));
  const int64_t length = 48000;
  std::vector<float> input = testsupport::Sine(length, 1000.0, kRate, 1.0);
  const std::vector<float> quiet = testsupport::Sine(length, 5000.0, kRate, 0.01);
  for (int64_t i = 0; i < length; ++i) input[size_t(i)] += quiet[size_t(i)];
  const auto out = RunBands(x, input, 512);
  const int64_t from = 8192, span = 32768;
  auto level = [&](int32_t band, double hz) { return testsupport::ToneLevelDb(out[size_t(band)].data() + from, span, hz, kRate); };
  // Within a few tenths of a dB: the weak outer bins of each tone's lobe
  // fall to the other band.
  EXPECT_NEAR(level(1, 1000.0), 0.0, 0.3);
  EXPECT_NEAR(level(0, 5000.0), -40.0, 0.3);
  EXPECT_LT(level(0, 1000.0), -20.0);
  EXPECT_LT(level(1, 5000.0), -40.0 - 20.0);
  // The bands keep the input's timing: their sum is the delayed input.
  std::vector<float> sum(static_cast<size_t>(length));
  for (int64_t i = 0; i < length; ++i) sum[size_t(i)] = out[0][size_t(i)] + out[1][size_t(i)];
  EXPECT_GT(testsupport::Correlation(sum.data() + from, input.data() + from - 2048, span), 0.999);
}

TEST(SpectralCrossover, TransientModeSendsOnsetsUpAndSteadyTonesDown) {
  ZSpectralCrossover x;
  Configure(x, Settings(ZSpectralCrossoverSettings::kModeTransient, 1024, {-20.0}, 1.0));
  ASSERT_EQ(x.DetectorChannels(), 1);
  // Silence, then a tone that starts at once and stays.
  const int64_t onset = 8192, length = 48000;
  std::vector<float> input(size_t(length), 0.0f);
  const std::vector<float> tone = testsupport::Sine(length - onset, 1500.0, kRate, 0.5);
  std::copy(tone.begin(), tone.end(), input.begin() + onset);
  const auto out = RunBands(x, input, 256);
  const int64_t delay = 1024;
  // The onset frames: the top band carries most of the attack.
  const double attackTop = testsupport::Rms(out[1].data() + onset + delay, 512);
  const double attackInput = testsupport::Rms(input.data() + onset, 512);
  EXPECT_GT(attackTop, 0.5 * attackInput);
  // Settled: the steady tone lies in band 0, the top band is near silent.
  const int64_t settled = onset + delay + 12000;
  EXPECT_NEAR(testsupport::ToneLevelDb(out[0].data() + settled, 16000, 1500.0, kRate), 20 * std::log10(0.5), 0.1);
  EXPECT_LT(testsupport::ToneLevelDb(out[1].data() + settled, 16000, 1500.0, kRate), -100.0);
}

TEST(SpectralCrossover, TransientMeasureRisesAtAnOnsetAndDecays) {
  Crossover x;
  Configure(x, Settings(ZSpectralCrossoverSettings::kModeTransient, 64, {-20.0}, 1.0));
  const ZSpectralTransientDetector& d = x.Detector(0, 7);
  std::vector<float> silence(64, 0.0f), loud(64, 0.0f);
  SetBin(loud, 7, -10.0);
  for (int32_t i = 0; i < 5; ++i) Split(x, silence);
  EXPECT_EQ(d.Envelope(), 0.0);
  auto bands = Split(x, loud);
  // From the floor to a loud level: the measure is 1, 0 dB, above the top edge.
  EXPECT_EQ(d.Envelope(), 1.0);
  EXPECT_NEAR(GainOf(loud, bands[1], 7), 1.0, 1e-5);
  EXPECT_NEAR(20 * std::log10(GainOf(loud, bands[0], 7)), -26.0, 1e-3);
  // At 3000 frames per second the mean spans 150 frames; once it is full
  // the level is steady and the envelope decays by exp(-1/30) per frame.
  for (int32_t i = 0; i < 2000; ++i) bands = Split(x, loud);
  EXPECT_LT(d.Envelope(), 1e-15);
  EXPECT_NEAR(GainOf(loud, bands[0], 7), 1.0, 1e-5);
  EXPECT_LT(GainOf(loud, bands[1], 7), 1e-6);
}

TEST(SpectralCrossover, DetectorsFollowTheConfiguration) {
  ZSpectralCrossover x;
  ZSpectralCrossoverSettings s = Settings(ZSpectralCrossoverSettings::kModeTransient, 2048, {-20.0}, 1.0, 2);
  x.Configure(s);
  ASSERT_EQ(x.DetectorChannels(), 2);
  const ZSpectralTransientDetector& d = x.Detector(1, 1023);
  // F = 48000 / 512 frames per second: a window of trunc(0.05 F) = 4 frames.
  EXPECT_EQ(d.Average().Length(), 4);
  EXPECT_NEAR(d.Decay(), std::exp(-1.0 / (93.75 * 0.01)), 1e-15);
  EXPECT_NEAR(d.MaxExcess(), ZSpectralTransientDetector::MaxExcessFor(0.05), 0.0);
  EXPECT_GT(d.MaxExcess(), 0.0);
  // Fewer channels delete detectors; mode 0 leaves them as they are.
  s.channels = 1;
  x.Configure(s);
  EXPECT_EQ(x.DetectorChannels(), 1);
  s.mode = ZSpectralCrossoverSettings::kModeLevel;
  s.channels = 2;
  x.Configure(s);
  EXPECT_EQ(x.DetectorChannels(), 1);
}

TEST(SpectralCrossover, AStrideBelowTheChannelsIsRaisedForTheCallerToo) {
  ZSpectralCrossover x;
  ZSpectralCrossoverSettings s = Settings(ZSpectralCrossoverSettings::kModeLevel, 64, {-20.0}, 1.0, 2);
  s.stride = 1;
  x.Configure(s);
  EXPECT_EQ(s.stride, 2);
  EXPECT_EQ(x.Settings().stride, 2);
  EXPECT_EQ(x.Stride(), 2);
}

TEST(SpectralCrossover, ANewStrideLaysOutTheBandOutputsAgain) {
  // The same shape and block length with another stride must not reuse the
  // old table.
  const std::vector<float> left = testsupport::Noise(2000, 31), right = testsupport::Noise(2000, 32, 0.01);
  auto run = [&](ZSpectralCrossover& x) {
    std::vector<std::vector<float>> out(4, std::vector<float>(2000));
    for (int32_t at = 0; at < 2000; at += 250) {
      const float* in[] = {left.data() + at, right.data() + at};
      for (int32_t b = 0; b < 2; ++b) {
        float* o[] = {out[size_t(2 * b)].data() + at, out[size_t(2 * b + 1)].data() + at};
        x.ProcessBand(b, in, o, 250);
      }
    }
    return out;
  };
  ZSpectralCrossoverSettings s = Settings(ZSpectralCrossoverSettings::kModeLevel, 128, {-40.0}, 1.0, 2);
  ZSpectralCrossover changed, direct;
  s.stride = 2;
  Configure(changed, s);
  run(changed);
  s.stride = 3;
  Configure(changed, s);
  Configure(direct, s);
  EXPECT_EQ(run(changed), run(direct));
}

TEST(SpectralCrossover, ResetDetectorsClearsFramesAndDetectors) {
  ZSpectralCrossover x;
  Configure(x, Settings(ZSpectralCrossoverSettings::kModeTransient, 256, {-20.0}, 1.0));
  const std::vector<float> input = testsupport::Noise(1000, 41);
  RunBands(x, input, 128);
  EXPECT_GT(x.Detector(0, 20).Average().Sum(), 0.0);
  x.ResetDetectors();
  EXPECT_EQ(x.Fill(), x.OverlapSamples());
  EXPECT_EQ(x.ReadPos(), 0);
  for (int32_t k = 0; k < 128; ++k) {
    EXPECT_EQ(x.Detector(0, k).Envelope(), 0.0) << k;
    EXPECT_EQ(x.Detector(0, k).Average().Sum(), 0.0) << k;
  }
  const auto out = RunBands(x, std::vector<float>(512, 0.0f), 128);
  for (const auto& band : out) EXPECT_EQ(testsupport::PeakAbs(band.data(), 512), 0.0);
}

TEST(SpectralCrossover, ReservedBandOutputsStayPut) {
  ZSpectralCrossover x;
  Configure(x, Settings(ZSpectralCrossoverSettings::kModeLevel, 512, {-30.0, -10.0}, 1.0, 2));
  x.ReserveBlock(1024);
  const float* storage = x.BandOutputs().Storage();
  const std::vector<float> a = testsupport::Noise(5000, 51), b = testsupport::Noise(5000, 52);
  std::vector<float> o0(1024), o1(1024);
  int32_t at = 0;
  for (const int32_t n : {1024, 1, 700, 64, 1024, 333}) {
    const float* in[] = {a.data() + at, b.data() + at};
    float* out[] = {o0.data(), o1.data()};
    for (int32_t band = 0; band < 3; ++band) x.ProcessBand(band, in, out, n);
    at += n;
    EXPECT_EQ(x.BandOutputs().Storage(), storage) << n;
  }
  // A band beyond the configured ones gives zeros.
  const float* in[] = {a.data(), b.data()};
  float* out[] = {o0.data(), o1.data()};
  x.ProcessBand(3, in, out, 16);
  EXPECT_EQ(testsupport::PeakAbs(o0.data(), 16) + testsupport::PeakAbs(o1.data(), 16), 0.0);
}

}  // namespace

}  // namespace spectral_crossover_test
