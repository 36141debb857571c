/*
 * Feeds noise, sines and silence to a ZSpectrumAnalysis and checks when frames finish, what levels
 * they show and how settings are bounded. The fixture runs Setup, ConfigureChannel and
 * ResetChannel in that order, because an entry takes blocks only while it is configured for the
 * current transform size. FeedChannel then moves samples through decimation, framing and the
 * enabled methods, and finished frames reach the attached receiver before the call returns.
 * Spectra are read back under the entry's lock as natural logarithms, so expected levels are
 * written as std::log of an amplitude.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "analysis/ZSpectrumAnalysis.h"
#include "analysis/ZSpectrumAnalysisMethods.h"
#include "analysis/ZSpectrumReceiver.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace spectrum_analysis_test {

namespace {

using Method = ZSpectrumAnalysisMethod;
using testsupport::Noise;
using testsupport::Sine;
constexpr float kSilence = Method::kEmptyValue;  // ln 1e-10

// A plain integer is enough: the tests feed and read the count on the same thread, and the count
// is already up to date when FeedChannel returns.
struct FrameCounter final : ZSpectrumReceiver {
  void OnSpectrum(ZAnalyzerChannel&) override { ++frames; }
  int32_t frames = 0;
};

// averageLength is in seconds and overlap is the share of a frame kept for the next one. The list
// adds methods to those a default configuration enables.
ZAnalyzerChannelConfig Config(double overlap, double averageLength, bool superResolution,
                              std::initializer_list<int32_t> methods = {Method::kMovingAverage}) {
  ZAnalyzerChannelConfig c;
  c.overlap = overlap;
  c.averageLength = averageLength;
  c.superResolution = superResolution;
  // Makes the methods hold natural logarithms, which the level checks against std::log and
  // kSilence rely on.
  c.logDomain = true;
  for (const int32_t m : methods) c.methodEnabled[m] = true;
  return c;
}

struct Analysis {
  Analysis(double rate, int32_t fftSize, const ZAnalyzerChannelConfig& config, double timeResolution = 0.0) {
    analysis.Setup(rate, fftSize, 20000, timeResolution);
    analysis.ConfigureChannel(channel, config);
    analysis.ResetChannel(channel);
    channel.AddReceiver(&counter);
  }
  // Passes x on in blocks of split samples, the last one shorter when x does not divide evenly.
  // split must be positive, or the loop would not advance.
  void Feed(const std::vector<float>& x, int32_t split) {
    for (size_t at = 0; at < x.size(); at += static_cast<size_t>(split)) {
      const size_t n = std::min(x.size() - at, static_cast<size_t>(split));
      analysis.FeedChannel(channel, x.data() + at, static_cast<int32_t>(n));
    }
  }
  // Copies half the transform size in bins, while holding the lock that the analysis needs to
  // deliver a frame. The method asked for must be one the configuration enabled.
  std::vector<float> Read(int32_t level = 0, int32_t method = Method::kMovingAverage) {
    ZLockGuard guard(&channel.Lock);
    std::vector<float> out(static_cast<size_t>(analysis.FftSize() / 2));
    channel.Method(level, method)->Get(out.data(), static_cast<int32_t>(out.size()));
    return out;
  }
  ZSpectrumAnalysis analysis;
  ZAnalyzerChannel channel;
  FrameCounter counter;
};

// x must not be empty, since the end iterator would be dereferenced.
float Largest(const std::vector<float>& x) { return *std::max_element(x.begin(), x.end()); }

// The input completes seven frames, and its last 100 samples start an eighth that never fills.
// With split 5000 the count is 1 after 5000 samples, 1 + 5904 / 1024 = 6 after 10000 and 7 after
// 10340, so one block may finish several frames.
TEST(ZSpectrumAnalysis, FramesComeAfterOneFrameThenEveryHopForAnyBlockSplit) {
  for (const int32_t split : {1, 7, 1024, 5000}) {
    Analysis a(48000.0, 4096, Config(0.75, 0.0, false));
    const std::vector<float> x = Noise(4096 + 1024 * 6 + 100, 3, 0.5);
    int64_t fed = 0;
    for (size_t at = 0; at < x.size(); at += static_cast<size_t>(split)) {
      const int32_t n = static_cast<int32_t>(std::min(x.size() - at, static_cast<size_t>(split)));
      a.analysis.FeedChannel(a.channel, x.data() + at, n);
      fed += n;
      const int64_t expected = fed < 4096 ? 0 : 1 + (fed - 4096) / 1024;
      ASSERT_EQ(a.counter.frames, expected) << "split " << split << " after " << fed;
    }
    // Keep is the number of samples carried into the next frame: 0.75 x 4096 = 3072, which leaves
    // the hop of 1024 used above.
    EXPECT_EQ(a.channel.Keep(), 3072);
  }
}

TEST(ZSpectrumAnalysis, SineHoldsItsLevelInItsBinAndPeakDetectionLowersTheRest) {
  // 996.09375 Hz is bin 85 of 4096 points at 48 kHz; a full-scale sine
  // through a normalised Hann window shows half its amplitude there.
  const std::vector<float> sine = Sine(4096 * 3, 996.09375, 48000.0);
  Analysis plain(48000.0, 4096, Config(0.75, 0.0, false));
  plain.Feed(sine, 512);
  const std::vector<float> base = plain.Read();
  EXPECT_NEAR(base[85], std::log(0.5f), 1e-3f);
  EXPECT_EQ(std::max_element(base.begin(), base.end()) - base.begin(), 85);

  Analysis peaks(48000.0, 4096, Config(0.75, 0.0, false));
  peaks.analysis.PeakDetection = 1.0;
  peaks.Feed(sine, 512);
  const std::vector<float> lowered = peaks.Read();
  EXPECT_NEAR(lowered[85], base[85], 1e-6f) << "the peak keeps its level";
  const float drop = std::log(1e-6f);  // 120 dB
  for (size_t k = 0; k < base.size(); ++k) {
    if (k == 85) continue;
    // The full drop of ln 1e-6 = -13.8 can be seen only where the result stays above the floor of
    // -23.03, so in bins that start above about -9.2. Quieter bins stop at the floor, and for them
    // it is enough that they were not raised.
    if (base[k] + drop > kSilence + 0.01f) {
      EXPECT_NEAR(lowered[k] - base[k], drop, 1e-3f) << "bin " << k;
    } else {
      EXPECT_LE(lowered[k], std::max(base[k], kSilence)) << "bin " << k;
    }
  }

  Analysis silent(48000.0, 4096, Config(0.75, 0.0, false));
  silent.Feed(std::vector<float>(4096, 0.0f), 4096);
  // Zero input must give exactly the floor, not the minus infinity that a bare logarithm of 0
  // would give.
  EXPECT_EQ(silent.Read(), std::vector<float>(2048, kSilence));
}

TEST(ZSpectrumAnalysis, SuperResolutionLevelsAverageTheirFramesAndRunAtHalvedRates) {
  Analysis a(48000.0, 2048, Config(0.75, 0.3, true, {Method::kMovingAverage, Method::kPeakHold}));
  // Average length in frames, rounded down: the hop is 512 samples, so 0.3 s x 48000 / 512 = 28.1
  // gives 28. The sample rate halves with each level while the hop stays the same, hence 14.06,
  // 7.03, 3.5 and 1.76 for the others.
  const int32_t expectedFrames[ZAnalyzerChannel::kLevels] = {28, 14, 7, 3, 1};
  for (int32_t level = 0; level < ZAnalyzerChannel::kLevels; ++level) {
    const auto* average = dynamic_cast<const ZSpectrumMovingAverage*>(a.channel.Method(level, 0));
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->Frames(), expectedFrames[level]) << "level " << level;
  }
  a.Feed(Noise(48000 * 3, 5, 0.5), 997);
  // Each level-0 frame passes 256 samples down: the next level's first
  // frame needs 2048 of them (8 frames above), then one per 2 frames above.
  for (int32_t level = 0; level + 1 < ZAnalyzerChannel::kLevels; ++level) {
    // Three seconds give 278 frames on level 0, and the formula then expects 136, 65, 29 and 11 on
    // the levels below. The lowest level therefore needs a signal this long to finish some frames.
    const int64_t above = a.channel.Level(level).frames;
    const int64_t expected = above < 8 ? 0 : (above - 8) / 2 + 1;
    EXPECT_EQ(a.channel.Level(level + 1).frames, expected) << "level " << level + 1;
  }
  EXPECT_GT(a.channel.Level(4).frames, 0);
  EXPECT_GT(Largest(a.Read(4, Method::kPeakHold)), kSilence) << "the lowest level has measured";
}

TEST(ZSpectrumAnalysis, HighRatesAreDecimatedBeforeAnalysis) {
  struct Case {
    double rate;
    int32_t decimation;
  };
  // The cases fit halving the rate until it is at most 96 kHz: 96000 itself stays whole, while
  // 200000 is still 100000 after one halving and so takes a factor of 4.
  const Case cases[] = {{44100, 1}, {48000, 1}, {96000, 1}, {120000, 2}, {176400, 2},
                        {192000, 2}, {200000, 4}, {352800, 4}, {384000, 4}};
  for (const Case& c : cases) {
    ZSpectrumAnalysis a;
    a.Setup(c.rate, 4096, 20000, 0.0);
    EXPECT_EQ(a.Decimation(), c.decimation) << c.rate;
    EXPECT_DOUBLE_EQ(a.AnalysisRate(), c.rate / c.decimation) << c.rate;
  }
}

TEST(ZSpectrumAnalysis, DisplayMappingsCoverTheGridAndEachLevelItsStretchAtItsRate) {
  ZSpectrumAnalysis a;
  a.Setup(48000.0, 2048, 20000, 0.0);
  const ZResampleBuffer& whole = a.Mapping(0);
  ASSERT_EQ(whole.PointCount(), 1024);
  EXPECT_FLOAT_EQ(whole.Frequencies()[0], 20.0f);
  EXPECT_NEAR(whole.Frequencies()[1023], 20000.0f, 0.01f);
  // The grid runs over three decades, 20 Hz to 20 kHz, so 1024 points make 1024 / 3 per decade.
  EXPECT_NEAR(whole.PointsPerDecade(), 341.333333, 1e-5);
  // Bin position = frequency x N / rate: 1000 Hz at 42.666 for N 2048.
  for (int32_t i = 0; i < 1024; ++i)
    EXPECT_NEAR(whole.Positions()[i], whole.Frequencies()[i] * (2048.0 / 48000.0), 1e-3) << i;

  struct Level {
    int32_t first, last, points;
  };
  // Neighbouring levels overlap so that they can be cross-faded. Level k reaches from fade edge k
  // + 2 up to fade edge k, both ends included: level 1 spans 408 to 818, which is 411 points. The
  // two lowest levels both end at point 0.
  const Level levels[ZAnalyzerChannel::kLevels] = {{613, 1023, 411}, {408, 818, 411}, {203, 613, 411},
                                                   {0, 408, 409},    {0, 203, 204}};
  for (int32_t k = 0; k < ZAnalyzerChannel::kLevels; ++k) {
    // Mapping 0 is the whole grid for a single level; mapping 1 + k belongs to super-resolution
    // level k.
    const ZResampleBuffer& m = a.Mapping(1 + k);
    EXPECT_EQ(a.LevelFirst(k), levels[k].first);
    EXPECT_EQ(a.LevelLast(k), levels[k].last);
    ASSERT_EQ(m.PointCount(), levels[k].points) << "level " << k;
    EXPECT_DOUBLE_EQ(m.SampleRate(), 48000.0 / (1 << k));
    EXPECT_FLOAT_EQ(m.Frequencies()[0], whole.Frequencies()[levels[k].first]);
    EXPECT_NEAR(m.Frequencies()[m.PointCount() - 1], whole.Frequencies()[levels[k].last], 0.01f);
    // One level down, the same point sits at twice the bin position.
    EXPECT_NEAR(m.Positions()[0], whole.Positions()[levels[k].first] * (1 << k), 1e-3 * (1 << k)) << k;
  }
  const int32_t edges[6] = {1023, 818, 613, 408, 203, 0};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(a.FadeEdge(i), edges[i]);

  // A repeated set-up keeps the positions; a new size recomputes them.
  const float at1000 = whole.Positions()[500];
  a.Setup(48000.0, 2048, 20000, 0.0);
  // Compared for exact equality, as a repeated set-up must not move a position even by rounding.
  // Doubling the size afterwards doubles every position, because position is frequency x N / rate.
  EXPECT_EQ(a.Mapping(0).Positions()[500], at1000);
  a.Setup(48000.0, 4096, 20000, 0.0);
  EXPECT_FLOAT_EQ(a.Mapping(0).Positions()[500], 2.0f * at1000);
  EXPECT_EQ(a.Mapping(0).FftSize(), 4096);
  a.Setup(192000.0, 4096, 20000, 0.0);
  EXPECT_DOUBLE_EQ(a.Mapping(0).SampleRate(), 96000.0) << "the mappings work at the analysed rate";
}

TEST(ZSpectrumAnalysis, DecimationFiltersOutTonesAboveTheAnalysedBand) {
  // Returns the loudest bin anywhere in the analysed band. This matters for the 60 kHz tone: it
  // lies above the 48 kHz limit of the decimated signal and, unfiltered, would fold down to 36 kHz
  // rather than vanish.
  auto loudest = [](double frequencyHz) {
    Analysis a(192000.0, 4096, Config(0.0, 0.0, false, {Method::kPeakHold}));
    a.Feed(Sine(192000 / 2, frequencyHz, 192000.0, 0.5), 4096);
    return Largest(a.Read(0, Method::kPeakHold));
  };
  const float inBand = loudest(984.375);  // bin 42 at 96 kHz
  const float above = loudest(60000.0);
  EXPECT_NEAR(inBand, std::log(0.25f), 0.05f);
  // The levels are natural logarithms, so 60 dB is 60 / 20 x ln 10 = 6.9 here.
  EXPECT_LE(above - inBand, -60.0f / 20.0f * std::log(10.0f)) << "at least 60 dB down";
}

TEST(ZSpectrumAnalysis, EveryBlockStartsItsOwnDecimationPhase) {
  struct Case {
    int32_t block;
    int32_t blocks;
    int32_t frames;
  };
  // At 192 kHz a block of 5 passes on 2 samples: 2048 such blocks fill one
  // frame of 4096, one block fewer does not; blocks longer than the
  // decimation chunk keep the same phase.
  const Case cases[] = {{5, 2048, 1}, {5, 2047, 0}, {8194, 1, 1}, {8191, 1, 0}, {4096 * 4, 1, 2}};
  for (const Case& c : cases) {
    Analysis a(192000.0, 4096, Config(0.0, 0.0, false));
    const std::vector<float> x = Noise(c.block, 9, 0.5);
    // The same odd-sized block is fed again and again. If the decimation phase ran on across
    // blocks, each block of 5 would pass 2.5 samples on average, and 2047 of them would already
    // fill a frame, which the zero case rules out.
    for (int32_t i = 0; i < c.blocks; ++i) a.analysis.FeedChannel(a.channel, x.data(), c.block);
    EXPECT_EQ(a.counter.frames, c.frames) << "blocks of " << c.block;
  }
}

TEST(ZSpectrumAnalysis, TimeResolutionShortensTheWindowToTheOldestSamples) {
  struct Case {
    double timeResolution;
    int32_t length;
  };
  // The window shrinks with the square of the remaining distance: at 0.5 it is 960 + 3136 / 4 =
  // 1744 points. Values outside 0 to 1 act like the nearer end.
  const Case cases[] = {{0.0, 4096}, {1.0, 960}, {0.5, 960 + (4096 - 960) / 4}, {7.0, 960}, {-3.0, 4096}};
  for (const Case& c : cases) {
    ZSpectrumAnalysis a;
    a.Setup(48000.0, 4096, 20000, c.timeResolution);
    EXPECT_EQ(a.Window().Size(), c.length) << c.timeResolution;
  }
  // Signal only in samples 960 .. 4095 of the frame: a 960-point window
  // sees silence, a full one does not.
  std::vector<float> late = Noise(4096, 4, 0.5);
  std::fill(late.begin(), late.begin() + 960, 0.0f);
  Analysis shortened(48000.0, 4096, Config(0.0, 0.0, false), 1.0);
  shortened.Feed(late, 4096);
  EXPECT_EQ(shortened.Read(), std::vector<float>(2048, kSilence));
  Analysis full(48000.0, 4096, Config(0.0, 0.0, false), 0.0);
  full.Feed(late, 4096);
  EXPECT_GT(Largest(full.Read()), kSilence);
}

TEST(ZSpectrumAnalysis, UntrustedSettingsGiveADefinedConfiguration) {
  struct Case {
    double overlap;
    double averageLength;
    int32_t keep;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // An overlap of 1 would leave no hop and framing would never advance, so the keep stops at 4092,
  // which is 4 short of N. Not-a-number and negative overlaps keep nothing, and 0.875 is taken as
  // it is: 3584.
  const Case cases[] = {{1.0, 100000.0, 4092}, {nan, nan, 0}, {-2.0, -1.0, 0}, {0.875, 1e300, 3584},
                        {1.0 - 1.0 / 256.0, std::numeric_limits<double>::infinity(), 4080}};
  for (const Case& c : cases) {
    Analysis a(48000.0, 4096, Config(c.overlap, c.averageLength, true));
    EXPECT_EQ(a.channel.Keep(), c.keep);
    for (int32_t level = 0; level < ZAnalyzerChannel::kLevels; ++level) {
      const auto* average = dynamic_cast<const ZSpectrumMovingAverage*>(a.channel.Method(level, 0));
      ASSERT_NE(average, nullptr);
      // The average's ring holds frames x bins values, so a huge or infinite averageLength must be
      // cut to fit. The product is formed in 64 bits so that the check itself cannot overflow.
      EXPECT_LE(static_cast<int64_t>(average->Frames()) * average->Bins(), Method::kMaxRingValues);
    }
    a.Feed(Noise(4096 * 3, 2, 0.5), 1000);
    EXPECT_GT(a.counter.frames, 0) << "a keep below N always finishes frames";
  }
  ZSpectrumAnalysis huge;
  huge.Setup(48000.0, 1 << 30, 20000, 0.0);
  EXPECT_EQ(huge.FftSize(), ZSpectrumAnalysis::kMaxFftSize);
  huge.Setup(48000.0, -5, 20000, 0.0);
  EXPECT_EQ(huge.FftSize(), ZSpectrumAnalysis::kMinFftSize);
}

// An entry counts as ready only for the transform size it was configured with. Blocks for any
// other entry leave its fill and frame count untouched, before the first set-up as well as after a
// size change.
TEST(ZSpectrumAnalysis, BlocksOfAnEntryNotConfiguredForTheCurrentSizeAreDropped) {
  ZSpectrumAnalysis a;
  ZAnalyzerChannel never;
  const std::vector<float> x = Noise(8192, 1, 0.5);
  a.FeedChannel(never, x.data(), 8192);  // before any set-up
  a.Setup(48000.0, 4096, 20000, 0.0);
  a.FeedChannel(never, x.data(), 8192);
  EXPECT_EQ(never.Level(0).fill, 0);

  Analysis stale(48000.0, 4096, Config(0.0, 0.0, false));
  stale.analysis.Setup(48000.0, 2048, 20000, 0.0);  // a new size, no reconfiguration yet
  stale.Feed(x, 1000);
  EXPECT_EQ(stale.counter.frames, 0);
  stale.analysis.ConfigureChannel(stale.channel, Config(0.0, 0.0, false));
  stale.Feed(x, 1000);
  // 8192 samples without overlap make four frames of 2048, so nothing from the dropped blocks was
  // carried over.
  EXPECT_EQ(stale.counter.frames, 4);
}

TEST(ZSpectrumAnalysis, FramesAreSkippedNotWaitedForWhileTheDisplayHoldsTheEntry) {
  Analysis a(48000.0, 1024, Config(0.5, 0.0, false));
  const std::vector<float> x = Noise(1024 * 8, 6, 0.5);
  // held makes sure the other thread owns the lock before feeding starts. release must be set
  // before the join, since that thread spins with the lock until then.
  std::atomic<bool> held{false};
  std::atomic<bool> release{false};
  std::thread display([&] {
    ZLockGuard guard(&a.channel.Lock);
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  a.Feed(x, 256);  // returns although the lock is held elsewhere
  EXPECT_EQ(a.counter.frames, 0);
  // The eight blocks of 1024 end exactly on a frame, after which the half-frame overlap of 512
  // samples remains.
  EXPECT_EQ(a.channel.Level(0).fill, 512) << "framing went on";
  release = true;
  display.join();
  a.Feed(x, 256);
  // The 512 samples kept during the skipped frames make this 8192 / 512 = 16 frames; an entry
  // starting empty would finish 15.
  EXPECT_EQ(a.counter.frames, 16);
}

TEST(ZSpectrumAnalysis, FeedingAllocatesNothingAfterConfiguration) {
  struct Case {
    double rate;
    bool superResolution;
  };
  for (const Case c : {Case{48000.0, false}, Case{192000.0, true}}) {
    Analysis a(c.rate, c.superResolution ? 2048 : 4096, Config(0.75, 0.3, c.superResolution, {0, 1, 2, 3, 4}));
    a.analysis.PeakDetection = 0.5;
    const std::vector<float> x = Noise(static_cast<int64_t>(c.rate), 8, 0.5);
    // Opened after the set-up and after the input vector exists, so that only allocations made
    // while feeding are counted.
    ZAllocationScope scope;
    a.Feed(x, 5000);
    EXPECT_EQ(scope.Count(), 0) << c.rate;
    EXPECT_GT(a.counter.frames, 0);
  }
}

}  // namespace

}  // namespace spectrum_analysis_test
