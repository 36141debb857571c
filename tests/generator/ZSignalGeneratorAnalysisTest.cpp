// The custom sample and the analysis of tables and samples into harmonics:
// spectra read back with FFTW's own transform, samples synthesised at
// 48 kHz and measured.
#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZValueText.h"
#include "modulation/generator/ZPeriodResampling.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "tests/support/ZSignal.h"

namespace ZSignalGeneratorAnalysisTest {

constexpr int32_t kN = 8192;
constexpr double kRate = 48000.0;

// Cuts each UTF-16 unit to one char, so only ASCII text comes through unchanged.
std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// Unscaled r2c spectrum in double: bins 0 .. N/2.
std::vector<std::complex<double>> SpectrumOf(const float* table) {
  std::vector<double> in(table, table + kN);
  // A real transform yields N/2 + 1 = 4097 bins; the others would be their conjugates.
  std::vector<std::complex<double>> out(kN / 2 + 1);
  // std::complex<double> has the layout of fftw_complex, which makes the cast valid. FFTW_ESTIMATE
  // leaves the arrays untouched while planning, so the input may be filled beforehand; a measuring
  // plan would overwrite it.
  fftw_plan plan = fftw_plan_dft_r2c_1d(kN, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return out;
}

// The phase counts in cycles, not radians: Cycle(0.5, 0.25) starts at its peak of 0.5.
std::vector<float> Cycle(double amplitude, double phaseCycles) {
  std::vector<float> t(kN);
  for (int32_t j = 0; j < kN; ++j)
    t[size_t(j)] = float(amplitude * std::sin(2.0 * std::numbers::pi * (double(j) / kN + phaseCycles)));
  return t;
}

// Signed distance in hundredths of a semitone. Ten cents above 220 Hz is about 221.27 Hz. A
// reference compared with the -1 of a missing pitch gives NaN, which fails the "less than" checks
// that use it.
double Cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// The pitch the success message reports, or -1.
double ReportedPitch(const std::string& message) {
  std::smatch m;
  if (!std::regex_search(message, m, std::regex("Detected pitch ([0-9.]+) Hz"))) return -1.0;
  return std::stod(m[1]);
}

// A generator whose sample buffer holds the samples at the rate.
std::unique_ptr<ZSignalGenerator> WithSample(const std::vector<float>& samples, double rate = kRate) {
  auto g = std::make_unique<ZSignalGenerator>();
  // The format sets the length, so it has to come before the copy into the channel. An empty
  // vector gives a buffer of length 0.
  g->SampleBuffer.SetFormat(1, rate, int32_t(samples.size()), false);
  std::copy(samples.begin(), samples.end(), g->SampleBuffer.Channel(0));
  return g;
}

std::vector<float> Sum(std::vector<float> a, const std::vector<float>& b) {
  for (size_t i = 0; i < a.size(); ++i) a[i] += b[i];
  return a;
}

// --- the custom sample

TEST(ZSignalGeneratorAnalysis, AnEmptyCustomSampleRaisesAndChangesNothing) {
  ZSignalGenerator g;
  // A marker value: any write to the table before the exception would show in the last check.
  g.CustomSampleTable[5] = 0.25f;
  ZSampleBuffer empty;
  try {
    g.SetCustomSample(empty);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), ZString("The specified sample is empty."));
  }
  EXPECT_FALSE(g.CustomSample);
  EXPECT_EQ(g.CustomSampleTable[5], 0.25f);
}

TEST(ZSignalGeneratorAnalysis, ACustomSampleBecomesTheTableAtPeakOneOrBelow) {
  // Only a peak above 1 is scaled down: 2.0 becomes 1.0, while 0.5 stays 0.5 and is not raised.
  const struct {
    double amplitude, peak;
  } cases[] = {{2.0, 1.0}, {0.5, 0.5}};
  for (const auto& c : cases) {
    ZSignalGenerator g;
    ZSampleBuffer sample;
    sample.SetFormat(2, kRate, 1000, false);
    for (int32_t ch = 0; ch < 2; ++ch) {
      // 48000 / 1000 = 48 Hz, so the 1000 samples hold exactly one cycle. Both channels carry the
      // same one; adding them without halving would turn the 0.5 case into a peak of 1.
      const std::vector<float> cycle = testsupport::Sine(1000, kRate / 1000.0, kRate, c.amplitude);
      std::copy(cycle.begin(), cycle.end(), sample.Channel(ch));
    }
    g.SetCustomSample(sample);
    EXPECT_TRUE(g.CustomSample);
    EXPECT_EQ(sample.Length(), kN);  // the caller's buffer is resampled in place
    EXPECT_NEAR(testsupport::PeakAbs(g.CustomSampleTable, kN), c.peak, 1e-3 * c.peak) << c.amplitude;
    // Still one cycle of the sine, away from the ends the kernel sees as 0.
    for (int32_t j = 200; j < kN - 200; ++j)
      ASSERT_NEAR(g.CustomSampleTable[j], c.peak * std::sin(2.0 * std::numbers::pi * j / kN), 2e-3 * c.peak) << j;
  }
}

// --- tables into harmonics

TEST(ZSignalGeneratorAnalysis, ASineCycleAnalysesToItsAmplitudeAndPhase) {
  // A magnitude is the square root of the amplitude: 0.5 is stored as about 0.707 and 0.2 as about
  // 0.447. With Normalize the strongest harmonic becomes 1, so even an amplitude of 0.01 reads 1.
  // Phases are in cycles and are not changed by the scaling.
  const struct {
    bool normalize;
    double amplitude, phase;
    float magnitude, expectedPhase;
  } cases[] = {
      {false, 0.5, 0.0, std::sqrt(0.5f), 0.0f},  {false, 0.5, 0.25, std::sqrt(0.5f), 0.25f},
      {false, 0.2, 0.6, std::sqrt(0.2f), 0.6f},  {true, 0.5, 0.0, 1.0f, 0.0f},
      {true, 0.01, 0.0, 1.0f, 0.0f},             {true, 1.0, 0.25, 1.0f, 0.25f},
  };
  for (const auto& c : cases) {
    ZSignalGenerator g;
    g.Normalize = c.normalize;
    float m[256], p[256];
    const std::vector<float> table = Cycle(c.amplitude, c.phase);
    g.AnalyzeTable(table.data(), m, p);
    EXPECT_NEAR(m[0], c.magnitude, 1e-5) << c.amplitude << " " << c.phase;
    EXPECT_NEAR(p[0], c.expectedPhase, 1e-5) << c.amplitude << " " << c.phase;
    for (int32_t k = 1; k < 256; ++k) {
      // As magnitudes are roots, a bound of 1e-3 here means an amplitude below 1e-6.
      ASSERT_LT(m[k], 1e-3) << k;
      ASSERT_EQ(p[k], 0.0f) << k;  // no phase for a silent harmonic
    }
    // The analysis also switches the generator itself, although the results go to the caller's
    // arrays.
    EXPECT_EQ(g.Mode, ZSignalGenerator::kModeHarmonics);
    EXPECT_EQ(g.Count, 256);
  }
}

TEST(ZSignalGeneratorAnalysis, ATableOfManyHarmonicsAnalysesToFFTWsAmplitudesAndRendersBack) {
  // The fixed seed gives the same table on each run.
  std::mt19937 random(88);
  std::uniform_real_distribution<double> amplitude(0.0, 0.02), phase(0.0, 1.0);
  std::vector<float> table(kN, 0.0f);
  // Forty amplitudes below 0.02 add up to less than 0.8, so the division by the peak further down
  // always raises the table.
  for (int32_t h = 1; h <= 40; ++h) {
    const double a = amplitude(random), p = phase(random);
    for (int32_t j = 0; j < kN; ++j) table[size_t(j)] += float(a * std::sin(2.0 * std::numbers::pi * (double(h) * j / kN + p)));
  }
  // At peak 1 the synthesis, which normalises, gives the same table back.
  const double peak = testsupport::PeakAbs(table.data(), kN);
  for (float& v : table) v = float(v / peak);
  ZSignalGenerator g;
  g.Normalize = false;
  g.Mode = ZSignalGenerator::kModeHarmonics;
  float m[256], p[256];
  g.AnalyzeTable(table.data(), m, p);
  const std::vector<std::complex<double>> x = SpectrumOf(table.data());
  // Index k holds harmonic k + 1, because bin 0 is the constant part. A sine of amplitude 1 has a
  // bin of size N/2 = 4096, so 2 * 4096 / 8192 gives the amplitude back, which is compared with
  // the squared magnitude.
  for (int32_t k = 0; k < 256; ++k) ASSERT_NEAR(double(m[k]) * m[k], 2.0 * std::abs(x[size_t(k + 1)]) / kN, 1e-5) << k;
  // The render used the analysed record.
  EXPECT_EQ(g.CurrentHarmonics.Magnitudes[3], g.EditedHarmonics.Magnitudes[3]);
  // The arrays returned by the analysis are put into the current record before rendering, so the
  // comparison below covers both directions, table to harmonics and back.
  std::copy_n(m, 256, g.CurrentHarmonics.Magnitudes);
  std::copy_n(p, 256, g.CurrentHarmonics.Phases);
  g.RenderTable();
  EXPECT_LT(testsupport::MaxAbsDifference(g.Table(), table.data(), kN), 1e-4);
}

TEST(ZSignalGeneratorAnalysis, ConvertingTheShapeSwitchesOnlyNormalModeToHarmonics) {
  ZSignalGenerator g;
  g.Settings.Shape = ZSignalGenerator::TriangleShapeIndex();
  g.SaveAsHostState();
  g.RenderTable();
  // A copy is needed because the conversion renders again, after which Table() gives the new
  // result.
  const std::vector<float> shape(g.Table(), g.Table() + kN);
  g.ConvertShapeToHarmonics();
  EXPECT_EQ(g.Mode, ZSignalGenerator::kModeHarmonics);
  EXPECT_EQ(g.Count, 256);
  EXPECT_EQ(g.CurrentHarmonics.Magnitudes[2], g.EditedHarmonics.Magnitudes[2]);
  // The triangle's odd harmonics, rendered back into nearly the same shape.
  EXPECT_GT(g.EditedHarmonics.Magnitudes[2], 0.2f);
  // Index 1 is the second harmonic, which a triangle lacks. Index 2 is the third, with a ninth of
  // the fundamental's amplitude and so a third of its magnitude, well above the 0.2 asked for.
  EXPECT_LT(g.EditedHarmonics.Magnitudes[1], 1e-3f);
  // The bound is wider than in the test above because 256 harmonics cannot hold the whole
  // triangle: the odd ones beyond add up to about 0.0016 at the corners.
  EXPECT_LT(testsupport::MaxAbsDifference(g.Table(), shape.data(), kN), 5e-3);

  // In harmonics mode nothing moves.
  g.EditedHarmonics.Magnitudes[7] = 0.125f;
  // A conversion would set the count to 256, so 12 reveals one that ran. The table sequence does
  // the same for a render.
  g.Count = 12;
  const uint32_t renders = g.TableSequence();
  g.ConvertShapeToHarmonics();
  EXPECT_EQ(g.EditedHarmonics.Magnitudes[7], 0.125f);
  EXPECT_EQ(g.Count, 12);
  EXPECT_EQ(g.TableSequence(), renders);
}

// --- one period to 8192 points

TEST(ZSignalGeneratorAnalysis, StretchingAPeriodEndsOnItsLastSample) {
  for (const int32_t n : {4096, 12000, 3}) {
    // The stretch works in place, so the buffer must hold the longer of the period and the 8192
    // results.
    std::vector<float> buffer(size_t(std::max(n, kN)));
    // The rising frequency and the slow drift make neighbouring samples differ by changing
    // amounts, so reading from a wrong position shows.
    for (int32_t i = 0; i < n; ++i) buffer[size_t(i)] = float(0.5 * std::sin(0.001 * i * i) + 1e-4 * i);
    const std::vector<float> input(buffer.begin(), buffer.begin() + n);
    StretchPeriodLinear(buffer.data(), n);
    EXPECT_EQ(buffer[0], input[0]) << n;
    EXPECT_EQ(buffer[kN - 1], input[size_t(n - 1)]) << n;
    // The step spans n - 1 intervals in 8191 steps, which puts entry 8191 on sample n - 1. For n =
    // 3, entry 4095 reads just before sample 1 and entry 4096 just after it.
    const double a = (n - 1) / 8191.0;
    // The last entry is left to the exact check above: its x0 + 1 would be n, one past the input.
    for (int32_t i = 1; i < kN - 1; ++i) {
      const double x = i * a;
      const auto x0 = size_t(x);
      ASSERT_NEAR(buffer[size_t(i)], input[x0] + (input[x0 + 1] - input[x0]) * (x - double(x0)), 1e-6) << n << " " << i;
    }
  }
  std::vector<float> one(kN, 9.0f);
  // With a single sample the step is 0 and the whole table takes its value. The fill of 9 exposes
  // entries that were not written.
  one[0] = -0.5f;
  StretchPeriodLinear(one.data(), 1);
  EXPECT_EQ(*std::min_element(one.begin(), one.end()), -0.5f);
  EXPECT_EQ(*std::max_element(one.begin(), one.end()), -0.5f);
}

TEST(ZSignalGeneratorAnalysis, ResamplingAPeriodReadsItCyclically) {
  const int32_t n = 300;
  const std::vector<float> period = testsupport::Noise(n, 4);
  std::vector<float> out(kN);
  // Entry 2048 reads position 2048 * 300 / 8192 = 75, a whole sample, so no interpolation enters.
  // The last entry reads about 299.96.
  ResamplePeriodCubic(period.data(), n, out.data(), n / 8192.0);
  // Once around: whole positions (every 2048th entry for 300 samples) read
  // the period's samples exactly, the last entry falls just before the end.
  for (const int32_t i : {0, 2048, 4096, 6144}) EXPECT_EQ(out[size_t(i)], period[size_t(i * n / kN)]) << i;
  EXPECT_NE(out[kN - 1], period[0]);
  // Dividing by 8191 instead moves the last entry to position 300, which wraps around to sample 0.
  ResamplePeriodCubic(period.data(), n, out.data(), n / 8191.0);
  EXPECT_EQ(out[0], period[0]);
  EXPECT_EQ(out[kN - 1], period[0]);
  // A step that would run off a short period, or is not a number, stays in it.
  for (const double step : {1e30, -3.7, std::numeric_limits<double>::quiet_NaN()}) {
    ResamplePeriodCubic(period.data(), n, out.data(), step);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); })) << step;
  }
}

// --- samples into harmonics

TEST(ZSignalGeneratorAnalysis, APitchedSampleIsDetectedWithinTenCents) {
  const struct {
    const char* name;
    double hz;
    std::vector<float> samples;
  } cases[] = {
      {"saw", 220.0, testsupport::Sawtooth(96000, 220.0, kRate, 0.8)},
      {"sine 110", 110.0, testsupport::Sine(96000, 110.0, kRate, 0.7)},
      {"sine 880", 880.0, testsupport::Sine(96000, 880.0, kRate, 0.7)},
  };
  for (const auto& c : cases) {
    auto g = WithSample(c.samples);
    g->AnalyzeSample();
    const std::string message = Narrow(g->AnalysisMessage);
    ASSERT_TRUE(g->SampleAvailable) << c.name << ": " << message;
    // rfind with start position 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(message.rfind("Sample was analyzed successfully.\nDetected pitch ", 0), 0u) << message;
    const double f = ReportedPitch(message);
    EXPECT_LT(std::abs(Cents(f, c.hz)), 10.0) << c.name << ": " << message;
    EXPECT_EQ(g->Mode, ZSignalGenerator::kModeHarmonics);
    EXPECT_EQ(g->Count, 256);
    EXPECT_EQ(g->PeriodBuffer.Length(), kN);
    // The period is brought to 8192 points, but the buffer keeps the rate of the sample it came
    // from.
    EXPECT_EQ(g->PeriodBuffer.SampleRate(), kRate);
    EXPECT_NEAR(testsupport::PeakAbs(g->PeriodBuffer.Channel(0), kN), 1.0, 1e-6);
  }
  // The sawtooth's message names the note and the period of 218 or 219 samples.
  auto g = WithSample(testsupport::Sawtooth(96000, 220.0, kRate, 0.8));
  g->AnalyzeSample();
  const std::string message = Narrow(g->AnalysisMessage);
  EXPECT_NE(message.find("(A3 ("), std::string::npos) << message;
  // 48000 / 220 is 218.18 samples; 218 samples last 4.54 ms and 219 last 4.56 ms, so the pattern
  // takes both.
  EXPECT_TRUE(std::regex_search(message, std::regex("length of a period 21[89] samples \\(4\\.5[0-9]* ms\\)"))) << message;
}

TEST(ZSignalGeneratorAnalysis, ASawtoothsHarmonicsFallAsOneOverK) {
  auto g = WithSample(testsupport::Sawtooth(96000, 220.0, kRate, 0.8));
  g->Normalize = false;
  g->AnalyzeSample();
  ASSERT_TRUE(g->SampleAvailable) << Narrow(g->AnalysisMessage);
  // Squaring turns the stored roots back into amplitudes. The fourth harmonic should then be 0.25
  // of the fundamental, within 0.025.
  const double fundamental = double(g->SampleMagnitudes[0]) * g->SampleMagnitudes[0];
  for (int32_t k = 2; k <= 8; ++k) {
    const double m = g->SampleMagnitudes[k - 1];
    EXPECT_NEAR(m * m / fundamental, 1.0 / k, 0.1 / k) << k;
  }
}

TEST(ZSignalGeneratorAnalysis, AveragingTakesWholePeriodsAndOneWeightedRest) {
  // A fraction counts as one more period: 2.5 analyses three, the last being the weighted rest.
  // The rest of 0.05 in 1.05 is too small and is left out.
  const struct {
    double averaging;
    int32_t periods;
  } cases[] = {{1.0, 1}, {1.05, 1}, {2.5, 3}, {4.0, 4}};
  for (const auto& c : cases) {
    auto g = WithSample(testsupport::Sawtooth(96000, 220.0, kRate, 0.8));
    g->SampleAveraging = c.averaging;
    g->AnalyzeSample();
    const std::string message = Narrow(g->AnalysisMessage);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(message, m, std::regex("length of a period ([0-9]+) samples"))) << message;
    const int32_t d = std::stoi(m[1]);
    // The expected text comes from FormatMilliseconds, so only the length is tested, not the
    // rounding. For 2.5 and a period of 218 samples it is 3 * 218 / 48000, or 13.625 ms.
    const std::string analysed = Narrow(FormatMilliseconds(c.periods * d / kRate));
    // "analyzed " has 9 characters; together with the formatted length it must be the very end of
    // the message.
    EXPECT_EQ(message.substr(message.size() - analysed.size() - 9), "analyzed " + analysed) << c.averaging;
  }
}

TEST(ZSignalGeneratorAnalysis, FailuresReportAndLeaveTheHarmonicsAlone) {
  // Silence is long enough but has no pitch. 8191 samples are one short of a full table, the
  // smallest length accepted being 8192.
  const struct {
    const char* message;
    std::vector<float> samples;
  } cases[] = {
      {"Unable to detect the sample pitch.", std::vector<float>(96000, 0.0f)},
      {"Sample was not loaded or is too short.", testsupport::Sine(8191, 220.0, kRate)},
      {"Sample was not loaded or is too short.", {}},
  };
  for (const auto& c : cases) {
    auto g = WithSample(c.samples);
    // These values differ from what a fresh or a successful run would leave, so the checks below
    // can tell "kept" from "rewritten". SampleAvailable starts true because a failure has to clear
    // it.
    g->SampleMagnitudes[3] = 0.5f;
    g->SamplePhases[3] = 0.25f;
    g->SampleAvailable = true;
    g->PeriodBuffer.SetFormat(1, 44100.0, 16, true);
    g->AnalyzeSample();
    EXPECT_EQ(Narrow(g->AnalysisMessage), c.message);
    EXPECT_FALSE(g->SampleAvailable);
    // The test sets neither mode nor count; these are the values of a new generator.
    EXPECT_EQ(g->Mode, ZSignalGenerator::kModeNormal);
    EXPECT_EQ(g->Count, 32);
    EXPECT_EQ(g->SampleMagnitudes[3], 0.5f);
    EXPECT_EQ(g->SamplePhases[3], 0.25f);
    EXPECT_EQ(g->PeriodBuffer.Length(), 16);
  }
}

TEST(ZSignalGeneratorAnalysis, ASampleShorterThanTwoTablesIsAnalysedFromItsStart) {
  // The second harmonic grows along the sample, so each start gives its own period.
  auto growing = [](int32_t frames) {
    std::vector<float> s = testsupport::Sine(frames, 220.0, kRate, 0.6);
    const std::vector<float> second = testsupport::Sine(frames, 440.0, kRate, 0.3);
    // The second harmonic rises from nothing at the first frame to nearly 0.3 at the last.
    for (int32_t i = 0; i < frames; ++i) s[size_t(i)] += second[size_t(i)] * float(i) / float(frames);
    return s;
  };
  auto periodAt = [&](int32_t frames, double position) {
    auto g = WithSample(growing(frames));
    g->SamplePosition = position;
    g->AnalyzeSample();
    EXPECT_TRUE(g->SampleAvailable) << Narrow(g->AnalysisMessage);
    return std::vector<float>(g->PeriodBuffer.Channel(0), g->PeriodBuffer.Channel(0) + kN);
  };
  // 16383 is one below two tables of 8192, the longest sample for which the position is ignored.
  // The periods must match exactly, not nearly. With 40000 frames the position counts again.
  EXPECT_EQ(periodAt(16383, 0.0), periodAt(16383, 0.9));
  EXPECT_EQ(periodAt(8192, 0.0), periodAt(8192, 0.5));
  EXPECT_NE(periodAt(40000, 0.0), periodAt(40000, 0.9));
}

TEST(ZSignalGeneratorAnalysis, DegenerateSamplesCompleteWithoutFault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Above zero throughout: a pitch, but no rising zero crossing to start at.
  std::vector<float> lifted = testsupport::Sine(96000, 220.0, kRate, 0.3);
  for (float& v : lifted) v += 0.5f;
  // Finding a pitch is enough for success: without a crossing, or with an averaging of 0.1 or NaN,
  // the sample counts as available though all its harmonics are 0. A NaN position still yields a
  // period. The unusable rates fail with a message.
  const struct {
    const char* name;
    std::vector<float> samples;
    double rate, position, averaging;
    bool silentHarmonics;  // no period taken
    bool available;
  } cases[] = {
      {"100 Hz rate", testsupport::Sine(20000, 40.0, 100.0), 100.0, 0.2, 1.0, false, false},
      {"position NaN", testsupport::Sine(96000, 220.0, kRate), kRate, nan, 1.0, false, true},
      {"no zero crossing", lifted, kRate, 0.2, 1.0, true, true},
      {"averaging 0.1", testsupport::Sine(96000, 220.0, kRate), kRate, 0.2, 0.1, true, true},
      {"averaging NaN", testsupport::Sine(96000, 220.0, kRate), kRate, 0.2, nan, true, true},
      // A period of under three samples still ends after its start.
      {"period of 2.5 samples", testsupport::Sine(20000, 160.0, 400.0), 400.0, 0.2, 2.0, false, true},
      {"rate 1 THz", testsupport::Sine(96000, 220.0, kRate), 1e12, 0.2, 1.0, false, false},
      {"rate 0.5 Hz", testsupport::Sine(96000, 220.0, kRate), 0.5, 0.2, 1.0, false, false},
  };
  for (const auto& c : cases) {
    auto g = WithSample(c.samples, c.rate);
    g->SamplePosition = c.position;
    g->SampleAveraging = c.averaging;
    // Filled with 0.5 so that a result of 0 proves the analysis wrote the harmonics.
    std::fill_n(g->SampleMagnitudes, 256, 0.5f);
    g->AnalyzeSample();
    const std::string message = Narrow(g->AnalysisMessage);
    EXPECT_FALSE(message.empty()) << c.name;
    EXPECT_EQ(g->SampleAvailable, c.available) << c.name << ": " << message;
    if (c.silentHarmonics) {
      EXPECT_EQ(*std::max_element(g->SampleMagnitudes, g->SampleMagnitudes + 256), 0.0f) << c.name;
    }
    if (g->SampleAvailable) {
      EXPECT_EQ(message.rfind("Sample was analyzed successfully.", 0), 0u) << c.name;
      // Silent harmonics have a peak of 0, and dividing by it would fill the table with NaN.
      EXPECT_TRUE(std::all_of(g->Table(), g->Table() + kN, [](float v) { return std::isfinite(v); })) << c.name;
    }
  }
}

TEST(ZSignalGeneratorAnalysis, EveryDetectionModeAveragesTheSamePeriodShape) {
  const std::vector<float> saw = testsupport::Sawtooth(96000, 220.0, kRate, 0.8);
  std::vector<std::vector<float>> periods;
  for (const int32_t mode : {0, 1, 2}) {
    // A new generator for each mode keeps results of one mode out of the next. The period is
    // copied because the generator is gone after the iteration.
    auto g = WithSample(saw);
    g->DetectionMode = mode;
    g->AnalyzeSample();
    ASSERT_TRUE(g->SampleAvailable) << mode;
    periods.emplace_back(g->PeriodBuffer.Channel(0), g->PeriodBuffer.Channel(0) + kN);
  }
  // One cycle whichever way the period was brought to 8192 points: the
  // quick stretch of a whole number of samples and the reading at the
  // crossing sample's value differ from the pitch's reading only slightly.
  for (int32_t mode = 0; mode < 2; ++mode)
    EXPECT_GT(testsupport::Correlation(periods[size_t(mode)].data(), periods[2].data(), kN), 0.95) << mode;
}

TEST(ZSignalGeneratorAnalysis, APeriodLongerThanTheTableIsShrunkInEveryMode) {
  // 22 Hz at 192 kHz: a period of 8727 samples.
  constexpr double kHighRate = 192000.0;
  // Two seconds at 22 Hz give 44 cycles, each of 192000 / 22 = 8727.3 samples, more than the 8192
  // the table takes.
  const std::vector<float> low = testsupport::Sine(2 * 192000, 22.0, kHighRate, 0.7);
  const std::vector<float> cycle = Cycle(1.0, 0.0);
  for (const int32_t mode : {0, 1, 2}) {
    auto g = WithSample(low, kHighRate);
    g->DetectionMode = mode;
    g->AnalyzeSample();
    const std::string message = Narrow(g->AnalysisMessage);
    ASSERT_TRUE(g->SampleAvailable) << mode << ": " << message;
    EXPECT_LT(std::abs(Cents(ReportedPitch(message), 22.0)), 10.0) << message;
    // Any whole length from 8700 to 8799 passes, since the modes may settle on slightly different
    // ones.
    EXPECT_TRUE(std::regex_search(message, std::regex("length of a period 87[0-9][0-9] samples"))) << message;
    // One cycle of the sine from its rising zero crossing.
    EXPECT_GT(testsupport::Correlation(g->PeriodBuffer.Channel(0), cycle.data(), kN), 0.999) << mode;
  }
}

}  // namespace ZSignalGeneratorAnalysisTest
