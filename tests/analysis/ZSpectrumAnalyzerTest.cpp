/*
 * Drives a spectrum analyzer through its public settings and checks which of its two entries
 * receive a signal, when feeding is let through, and what reconfiguring does to the results. Apart
 * from the routing-code check, the tests build an Engine, write settings into its analyzer and
 * call Start so that Update applies them. Feeding tests then push a block and look at an entry's
 * frame count or its spectrum. Tones placed exactly on known bins identify the source that
 * arrived. The last test feeds, reads and reconfigures at once, each on its own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "analysis/ZSpectrumAnalysisMethods.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZSignal.h"

namespace spectrum_analyzer_test {

namespace {

using Method = ZSpectrumAnalysisMethod;
using testsupport::Noise;
using testsupport::Sine;

constexpr double kRate = 48000.0;
constexpr int32_t kN = 4096;
// Width of one bin: 48000 / 4096 = 11.71875 Hz. A tone at a whole multiple of it fits whole cycles
// into a block, so bin 40 is 468.75 Hz with exactly 40 cycles.
constexpr double kBinHz = kRate / kN;
// Equal to the transform size, so with no overlap one block completes exactly one frame.
constexpr int32_t kBlock = 4096;

// Three sources told apart by the bin of their tone; a stereo block of each
// with the right channel a tone of its own.
struct Sources {
  // The bins lie far apart so that each tone gives its own separate peak, even when a mix holds
  // two of them.
  static constexpr int32_t kInputBin = 40, kSideBin = 100, kOutputBin = 200, kRightBin = 300;
  Sources()
      : input(Sine(kBlock, kInputBin * kBinHz, kRate, 0.5)),
        side(Sine(kBlock, kSideBin * kBinHz, kRate, 0.5)),
        output(Sine(kBlock, kOutputBin * kBinHz, kRate, 0.5)),
        right(Sine(kBlock, kRightBin * kBinHz, kRate, 0.5)) {}
  // Declared ahead of the pointer arrays because members initialize in declaration order and the
  // arrays take data() from these vectors. Do not copy a Sources: the copied pointers would still
  // refer to the first object's vectors.
  std::vector<float> input, side, output, right;
  const float* in[2] = {input.data(), right.data()};
  const float* sc[2] = {side.data(), right.data()};
  const float* out[2] = {output.data(), right.data()};
};

struct Engine {
  Engine() {
    analyzer.OwnerLock = &processing;
    // No averaging time and no overlap, so a single block is enough to read a spectrum.
    // EnableWhenHidden lets the feed run although no view is open.
    analyzer.AverageLength = 0.0;
    analyzer.OverlapPow = 0;
    analyzer.EnableWhenHidden = true;
  }
  // Call it after changing settings such as size, overlap or methods; the spectrum buffers are set
  // up from them here.
  void Start(double rate = kRate) { analyzer.Update(rate, true); }
  // Entry e's level-0 spectrum of method m, read as a display does.
  std::vector<float> Read(int32_t e, int32_t m = Method::kMovingAverage) {
    ZAnalyzerChannel& entry = analyzer.Entry(e);
    // Held from the method lookup to the end of the copy, so the result cannot be changed halfway
    // by a thread that takes the same lock.
    ZLockGuard guard(&entry.Lock);
    std::vector<float> out(static_cast<size_t>(analyzer.FftSize() / 2));
    entry.Method(0, m)->Get(out.data(), static_cast<int32_t>(out.size()));
    return out;
  }
  // Frames completed since the last reconfiguration, which restarts the count.
  int64_t Frames(int32_t e) { return analyzer.Entry(e).Level(0).frames; }
  // The bins more than 40 dB above the floor.
  std::vector<int32_t> LoudBins(int32_t e) {
    // The spectrum holds natural logarithms, so the threshold ln 0.01 (about -4.6) stands for an
    // amplitude of 0.01, or -40 dB relative to 1. A bin must also exceed both neighbours strictly,
    // which reduces the spread of a tone over adjacent bins to one entry.
    std::vector<int32_t> bins;
    const std::vector<float> s = Read(e);
    for (int32_t k = 0; k < static_cast<int32_t>(s.size()); ++k)
      if (s[static_cast<size_t>(k)] > std::log(0.01f) && (k == 0 || s[k] > s[k - 1]) &&
          (k + 1 == static_cast<int32_t>(s.size()) || s[k] > s[k + 1]))
        bins.push_back(k);
    return bins;
  }
  // Declared before the analyzer so that it is destroyed after it; the analyzer keeps a pointer to
  // this lock.
  ZCriticalSection processing;
  ZSpectrumAnalyzer analyzer;
};

TEST(ZSpectrumAnalyzer, RoutingCodesFollowTheSourceAndTheSourcesThatExist) {
  constexpr uint8_t kBoth = ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources;
  struct Case {
    uint8_t capabilities;
    int32_t codes[6];
  };
  // Codes as the feed test below shows them: 0 input, 1 output, 2 side chain, 3 input and output,
  // 4 input and side chain, 5 output and side chain. With both capabilities the code equals the
  // source. With inputs only, source 2 becomes 3; with a side chain only, source 0 becomes 1 and
  // source 2 becomes 5. With neither, the output is what remains.
  const Case cases[] = {
      {kBoth, {0, 1, 2, 3, 4, 5}},
      {ZSpectrumAnalyzer::kInputSources, {0, 1, 3, 3, 3, 3}},
      {ZSpectrumAnalyzer::kSideChainSources, {1, 2, 5, 1, 1, 1}},
      {0, {1, 1, 1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    for (int32_t s = 0; s < 6; ++s)
      EXPECT_EQ(ZSpectrumAnalyzer::FeedMode(c.capabilities, s), c.codes[s]) << int(c.capabilities) << " " << s;
    if (c.capabilities != 0) {
      // Source numbers just outside 0 to 5 give -1, which the feed test sees as no entry being
      // filled.
      EXPECT_EQ(ZSpectrumAnalyzer::FeedMode(c.capabilities, 6), -1);
      EXPECT_EQ(ZSpectrumAnalyzer::FeedMode(c.capabilities, -1), -1);
    }
  }
}

TEST(ZSpectrumAnalyzer, FeedSourcesFillsTheEntriesTheRoutingAndChannelModeName) {
  using S = Sources;
  struct Case {
    int32_t source;
    int32_t mode;
    std::vector<int32_t> entry0, entry1;  // loud bins
  };
  // Mode 0 takes the left channel, 2 the mix; 3 splits a one-entry source
  // and mixes each source of a two-entry one.
  const Case cases[] = {
      {0, 0, {S::kInputBin}, {}},
      {1, 2, {S::kOutputBin, S::kRightBin}, {}},
      {2, 1, {S::kRightBin}, {}},
      {0, 3, {S::kInputBin}, {S::kRightBin}},
      {3, 0, {S::kInputBin}, {S::kOutputBin}},
      {4, 3, {S::kInputBin, S::kRightBin}, {S::kSideBin, S::kRightBin}},
      {5, 0, {S::kOutputBin}, {S::kSideBin}},
      {6, 0, {}, {}},
      {0, 7, {}, {}},
  };
  for (const Case& c : cases) {
    Engine e;
    e.analyzer.Capabilities = ZSpectrumAnalyzer::kInputSources | ZSpectrumAnalyzer::kSideChainSources;
    e.analyzer.Source = c.source;
    e.analyzer.AnalyzerChannelMode = c.mode;
    e.Start();
    const Sources s;
    // All three sources are passed in every case, so a wrong route shows up as a wrong bin and not
    // as silence.
    e.analyzer.FeedSources(s.in, s.sc, s.out, kBlock, 2);
    for (int32_t entry = 0; entry < 2; ++entry) {
      const std::vector<int32_t>& expected = entry == 0 ? c.entry0 : c.entry1;
      // A frame count of 0 proves the entry was not fed at all; source 6 and mode 7 expect this
      // for both entries.
      EXPECT_EQ(e.Frames(entry), expected.empty() ? 0 : 1) << "source " << c.source << " mode " << c.mode;
      if (!expected.empty()) {
        EXPECT_EQ(e.LoudBins(entry), expected) << "source " << c.source << " mode " << c.mode << " entry " << entry;
      }
    }
  }
}

TEST(ZSpectrumAnalyzer, OneChannelBlocksGoToTheTargetEntryWhateverTheMode) {
  for (const int32_t mode : {0, 1, 2, 3, 9}) {
    Engine e;
    e.analyzer.AnalyzerChannelMode = mode;
    e.Start();
    const Sources s;
    // A target of -1 lands in entry 0 and a target of 1 in entry 1. The channel mode has no say
    // with one channel, not even 9, which is outside the modes used for stereo.
    e.analyzer.Feed(s.in, kBlock, 1, -1);
    e.analyzer.Feed(s.sc, kBlock, 1, 1);
    EXPECT_EQ(e.LoudBins(0), std::vector<int32_t>{Sources::kInputBin}) << mode;
    EXPECT_EQ(e.LoudBins(1), std::vector<int32_t>{Sources::kSideBin}) << mode;
  }
}

TEST(ZSpectrumAnalyzer, TheGateNeedsSomethingToAnalyseAndSomeoneWatching) {
  struct Case {
    bool enabled, sonogram, hidden, freeze;
    int32_t views;
    bool fed;
  };
  // The rows amount to: hidden, or (enabled or sonogram) with at least one view open and no
  // freeze. The fourth row shows that hidden overrides freeze, the last that it suffices with both
  // analyses off.
  const Case cases[] = {
      {true, false, false, false, 1, true},   {true, false, false, false, 0, false},
      {true, false, false, true, 1, false},   {true, false, true, true, 0, true},
      {false, true, false, false, 1, true},   {false, false, false, false, 1, false},
      {false, false, true, false, 0, true},
  };
  for (const Case& c : cases) {
    Engine e;
    e.analyzer.Enabled = c.enabled;
    e.analyzer.SonogramEnabled = c.sonogram;
    e.analyzer.EnableWhenHidden = c.hidden;
    e.analyzer.Freeze = c.freeze;
    e.analyzer.OpenViews = c.views;
    e.Start();
    const Sources s;
    e.analyzer.FeedSources(s.in, s.sc, s.out, kBlock, 2);
    EXPECT_EQ(e.Frames(0) > 0, c.fed) << c.enabled << c.sonogram << c.hidden << c.freeze << c.views;
  }
}

TEST(ZSpectrumAnalyzer, ReconfigurationRunsTheChosenMethodsAndResetsThemAll) {
  Engine e;
  // With the sonogram as the only consumer, methods 1 and up stay null although all their flags
  // are set.
  e.analyzer.Enabled = false;
  e.analyzer.SonogramEnabled = true;
  std::fill(std::begin(e.analyzer.AnalysisMethodEnabled), std::end(e.analyzer.AnalysisMethodEnabled), true);
  e.Start();
  for (int32_t m = 0; m < Method::kMethods; ++m)
    EXPECT_EQ(e.analyzer.Entry(1).Method(0, m) != nullptr, m == 0) << "the sonogram alone runs method 0 only";

  e.analyzer.Enabled = true;
  e.Start();
  const Sources s;
  // Puts real data into every method first; without it the checks for empty results would pass
  // even if Update reset nothing.
  e.analyzer.FeedSources(s.in, s.sc, s.out, kBlock, 2);
  for (int32_t m = 0; m < Method::kMethods; ++m) ASSERT_NE(e.analyzer.Entry(0).Method(0, m), nullptr);
  e.analyzer.Update(kRate, true);
  e.analyzer.Update(kRate, true);
  // The averages restart from kEmptyValue, while the three peak-based methods in the loop below
  // restart from kStartingPeak.
  EXPECT_EQ(e.Read(0, Method::kMovingAverage), std::vector<float>(kN / 2, Method::kEmptyValue));
  EXPECT_EQ(e.Read(0, Method::kLongTermAverage), std::vector<float>(kN / 2, Method::kEmptyValue));
  for (const int32_t m : {Method::kFallingPeak, Method::kPeakHold, Method::kPeakToAverage})
    EXPECT_EQ(e.Read(0, m), std::vector<float>(kN / 2, Method::kStartingPeak)) << m;
}

TEST(ZSpectrumAnalyzer, StoredSizesAndLengthsAreKeptToWhatTheAnalysisCanDo) {
  struct Case {
    int32_t fftSizePow, overlapPow;
    bool superResolution;
    double averageLength;
    int32_t fftSize, keep;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Size exponents are limited to 3..16 and overlap exponents to 0..8. The samples kept between
  // frames are size - size / 2^overlap: 65536 - 65536 / 256 = 65536 - 256, and 2048 - 2048 / 4 =
  // 1536. Super resolution halves the transform, so exponent 12 gives 2048 instead of 4096.
  const Case cases[] = {
      {40, 12, false, 0.3, 65536, 65536 - 256},  {-3, -1, false, 100000.0, 8, 0},
      {12, 2, true, nan, 2048, 1536},            {16, 8, false, 100000.0, 65536, 65536 - 256},
  };
  for (const Case& c : cases) {
    Engine e;
    e.analyzer.FFTSizePow = c.fftSizePow;
    e.analyzer.OverlapPow = c.overlapPow;
    e.analyzer.SuperResolution = c.superResolution;
    e.analyzer.AverageLength = c.averageLength;
    e.Start();
    EXPECT_EQ(e.analyzer.FftSize(), c.fftSize);
    EXPECT_EQ(e.analyzer.Entry(0).Keep(), c.keep);
    const auto* average = dynamic_cast<const ZSpectrumMovingAverage*>(e.analyzer.Entry(0).Method(0, 0));
    ASSERT_NE(average, nullptr);
    // Averaging length times bins sets the size of the history. An extreme length such as
    // 100000.0, or a NaN, must still end within this limit; the product is taken in 64 bits so
    // that it cannot overflow.
    EXPECT_LE(static_cast<int64_t>(average->Frames()) * average->Bins(), Method::kMaxRingValues);
  }
}

TEST(ZSpectrumAnalyzer, AnEntryTheFeedCanReachIsNeverLeftUnconfigured) {
  Engine e;
  e.analyzer.Enabled = false;
  e.analyzer.EnableWhenHidden = false;
  e.Start();  // nothing asks for the entries: they get the fallback
  // Even with every consumer off, both entries get sample buffers of the default size.
  for (int32_t entry = 0; entry < 2; ++entry) EXPECT_EQ(e.analyzer.Entry(entry).Level(0).samples.Count(), kN);
  // The gate reads this flag at feed time, so the feed can open with no Update in between. The
  // fallback buffers are what makes the resulting frame possible.
  e.analyzer.EnableWhenHidden = true;  // set without an update
  const Sources s;
  e.analyzer.FeedSources(s.in, s.sc, s.out, kBlock, 2);
  EXPECT_EQ(e.Frames(0), 1);
}

TEST(ZSpectrumAnalyzer, PrefilterGainsFollowTheCurveAndItsDepth) {
  struct Case {
    double curveDb;  // a flat curve at this level
    double depth;
    bool inUse;
    float gain;  // every point's gain; 0: left as it was
  };
  // The gain is 10^(-curve * depth / 20): 6 dB at depth 1 gives about 0.501, at depth 0.5 about
  // 0.708. A flat 0 dB curve at full depth switches the filter off, but depth 0 keeps it in use
  // with gains of 1, and a NaN depth acts like 0.
  const Case cases[] = {
      {0.0, 1.0, false, 0.0f},
      {6.0, 1.0, true, static_cast<float>(std::pow(10.0, -6.0 / 20.0))},
      {6.0, 0.5, true, static_cast<float>(std::pow(10.0, -3.0 / 20.0))},
      {-12.0, 0.0, true, 1.0f},
      {0.0, 0.0, true, 1.0f},
      {6.0, std::numeric_limits<double>::quiet_NaN(), true, 1.0f},
  };
  for (const Case& c : cases) {
    Engine e;
    for (int32_t i = 0; i < e.analyzer.Prefilter.Count(); ++i) e.analyzer.Prefilter.Point(i).y = c.curveDb;
    // The points were written in place, so the change counter is raised by hand.
    e.analyzer.Prefilter.ChangeCounter++;
    e.analyzer.Depth = c.depth;
    e.Start();
    EXPECT_EQ(e.analyzer.PrefilterInUse(), c.inUse) << c.curveDb << " " << c.depth;
    if (!c.inUse) continue;
    for (int32_t i = 0; i < ZSpectrumAnalyzer::kDisplayPoints; ++i) {
      const float g = e.analyzer.PrefilterGains()[i];
      if (c.gain == 1.0f) {
        ASSERT_EQ(g, 1.0f) << "depth 0 gives gains of exactly 1, point " << i;
      } else {
        ASSERT_NEAR(g, c.gain, 1e-5f) << c.curveDb << " " << c.depth << " point " << i;
      }
    }
  }
}

TEST(ZSpectrumAnalyzer, FeedingReadingAndReconfiguringRunOnThreeThreads) {
  Engine e;
  e.analyzer.Capabilities = ZSpectrumAnalyzer::kInputSources;
  // Source 3 with inputs present feeds both entries, one from the input and one from the output,
  // so both locks see traffic.
  e.analyzer.Source = 3;
  e.analyzer.AnalyzerChannelMode = 2;
  std::fill(std::begin(e.analyzer.AnalysisMethodEnabled), std::end(e.analyzer.AnalysisMethodEnabled), true);
  e.Start();
  const std::vector<float> x = Noise(512, 3, 0.5);
  const float* block[2] = {x.data(), x.data()};
  std::atomic<bool> stop{false};
  std::atomic<bool> reconfigured{false};
  std::atomic<int64_t> allocations{0};
  std::thread audio([&] {
    // The owner holds its processing lock around each block, as a plug-in
    // does; the feed itself takes only its own lock. After the last
    // reconfiguration (which restarts the count) eight frames' worth more.
    int32_t after = 0;
    // Runs at least 400 blocks and then until 64 have followed the last reconfiguration: 64 * 512
    // = 32768 samples, or 8 frames of 4096. The frame count checked at the end therefore cannot be
    // zero merely because an Update came last.
    for (int32_t i = 0; i < 400 || after < 64; ++i) {
      if (reconfigured) ++after;
      ZLockGuard guard(&e.processing);
      // Opened once the lock is held, so that it encloses the feed call alone.
      ZAllocationScope scope;
      e.analyzer.FeedSources(block, block, block, 512, 2);
      allocations += scope.Count();
    }
    stop = true;
  });
  std::thread display([&] {
    std::vector<float> out(kN / 2);
    while (!stop) {
      for (int32_t entry = 0; entry < 2; ++entry) {
        // The method is looked up anew under the lock on each pass, so no pointer is carried
        // across a reconfiguration.
        ZAnalyzerChannel& c = e.analyzer.Entry(entry);
        ZLockGuard guard(&c.Lock);
        if (ZSpectrumAnalysisMethod* m = c.Method(0, 0)) m->Get(out.data(), kN / 2);
      }
    }
  });
  for (int32_t i = 0; i < 20; ++i) {
    // Cycles through 0, 0.2 and 0.4, so successive updates in this loop ask for different
    // averaging lengths.
    e.analyzer.AverageLength = (i % 3) * 0.2;
    e.analyzer.Update(kRate, true);
  }
  // Must be set before the join: the audio loop ends only after counting 64 blocks with this flag
  // up, and the display loop ends only when the audio thread sets stop.
  reconfigured = true;
  audio.join();
  display.join();
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(e.Frames(0) + e.Frames(1), 0);
}

}  // namespace

}  // namespace spectrum_analyzer_test
