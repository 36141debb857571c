/*
 * Tests the methods that turn a stream of spectrum frames into one displayed spectrum: moving and
 * long-term averages, falling and held peaks, and peak-to-average. A method comes from Create,
 * gets its size and rate from Setup, then takes frames through Add and gives its result through
 * Get. Values are natural logarithms of level, so averages and falls work directly on logs. The
 * helpers build constant or sloping frames of eight bins whose results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/ZSpectrumAnalysisMethods.h"
#include "tests/support/ZAllocationCounter.h"

namespace spectrum_analysis_method_test {

namespace {

using Method = ZSpectrumAnalysisMethod;
constexpr float kE = Method::kEmptyValue;
constexpr int32_t kFft = 16;
constexpr int32_t kBins = kFft / 2;

// Setup has to come before any frame, because a method from Create has no bins.
std::unique_ptr<Method> Made(int32_t kind, int32_t frames = 3, double frameRate = 46.875) {
  auto m = Method::Create(kind);
  m->Setup(frames, kFft, frameRate);
  m->Reset(true);
  return m;
}

std::vector<float> Flat(float v) { return std::vector<float>(kBins, v); }

std::vector<float> Read(const Method& m, int32_t n = kBins) {
  // The odd filler shows up in the comparisons if Get leaves a value unwritten.
  std::vector<float> out(static_cast<size_t>(n), 12345.0f);
  m.Get(out.data(), n);
  return out;
}

void Feed(Method& m, const std::vector<float>& s) { m.Add(s.data(), static_cast<int32_t>(s.size())); }

// A spectrum with one loud bin: a bin's value is its level above the floor.
std::vector<float> Ramp(float top) {
  std::vector<float> s(kBins);
  // The slope is one per bin: Ramp(-1) runs from -8 in bin 0 to -1 in bin 7.
  for (int32_t k = 0; k < kBins; ++k) s[static_cast<size_t>(k)] = top - static_cast<float>(kBins - 1 - k);
  return s;
}

TEST(ZSpectrumAnalysisMethod, FactoryMakesEachMethodAndAMovingAverageForAnyOtherCode) {
  struct Case {
    int32_t code;
    // Lambdas without captures convert to this plain function pointer, so the table can hold one
    // type check per code.
    bool (*isKind)(const Method*);
  };
  const Case cases[] = {
      {0, [](const Method* m) { return dynamic_cast<const ZSpectrumMovingAverage*>(m) != nullptr; }},
      {1, [](const Method* m) { return dynamic_cast<const ZSpectrumLongTermAverage*>(m) != nullptr; }},
      {2, [](const Method* m) { return dynamic_cast<const ZSpectrumDecayingPeak*>(m) != nullptr; }},
      {3, [](const Method* m) { return dynamic_cast<const ZSpectrumPeakHold*>(m) != nullptr; }},
      {4, [](const Method* m) { return dynamic_cast<const ZSpectrumPeakToAverage*>(m) != nullptr; }},
      {7, [](const Method* m) { return dynamic_cast<const ZSpectrumMovingAverage*>(m) != nullptr; }},
      {-1, [](const Method* m) { return dynamic_cast<const ZSpectrumMovingAverage*>(m) != nullptr; }},
  };
  for (const Case& c : cases) {
    const auto m = Method::Create(c.code);
    EXPECT_TRUE(c.isKind(m.get())) << "code " << c.code;
    EXPECT_EQ(m->Bins(), 0) << "a new method is empty until its set-up";
  }
}

TEST(ZSpectrumAnalysisMethod, BeforeAnyFrameAveragesAreEmptyAndPeaksStartLow) {
  struct Case {
    int32_t code;
    float expected;
  };
  // Peak-to-average is the starting peak minus the empty average, lifted
  // to the highest peak: the starting peak again.
  const Case cases[] = {{0, kE}, {1, kE}, {2, -400.0f}, {3, -400.0f}, {4, -400.0f}};
  // Peaks start at -400, far below the empty value of about -23, so a first frame of any usual
  // level replaces them at once.
  for (const Case& c : cases) {
    const auto m = Made(c.code);
    EXPECT_EQ(Read(*m), Flat(c.expected)) << "method " << c.code;
    // Reading more values than the method's bins pads with the empty value.
    const std::vector<float> wide = Read(*m, kBins + 3);
    EXPECT_EQ(wide[kBins + 2], kE) << "method " << c.code;
  }
}

TEST(ZSpectrumAnalysisMethod, MovingAverageMeansTheLastFramesOnly) {
  struct Case {
    int32_t frames;
    std::vector<float> fed;
    float expected;
  };
  // The mean is taken of the logs themselves: -3 and -6 give -4.5, where a mean of the powers
  // would give about -3.64.
  const Case cases[] = {
      {1, {-3.0f, -7.0f}, -7.0f},                  // one frame: the last one
      {3, {-3.0f, -6.0f}, -4.5f},                  // not full: the frames it has
      {3, {-30.0f, -3.0f, -6.0f, -9.0f}, -6.0f},  // full: the oldest has left
  };
  for (const Case& c : cases) {
    const auto m = Made(Method::kMovingAverage, c.frames);
    for (const float v : c.fed) Feed(*m, Flat(v));
    const std::vector<float> out = Read(*m);
    for (const float v : out) EXPECT_FLOAT_EQ(v, c.expected) << "frames " << c.frames;
  }
}

TEST(ZSpectrumAnalysisMethod, LongTermAveragesIgnoreSilentFrames) {
  for (const int32_t code : {Method::kLongTermAverage, Method::kPeakToAverage}) {
    const auto m = Made(code);
    // ln(1e-4) is about -9.21, so -9.3 falls just short of counting.
    Feed(*m, Flat(-9.3f));  // loudest bin below ln(1e-4)
    if (code == Method::kLongTermAverage) {
      EXPECT_EQ(Read(*m), Flat(kE)) << "a quiet frame does not count";
    }
    Feed(*m, Flat(-2.0f));
    Feed(*m, Flat(-4.0f));
    // This frame must be ignored too: -2 and -4 average to -3, but with -40 counted the mean would
    // be about -15.3.
    Feed(*m, Flat(-40.0f));
    if (code == Method::kLongTermAverage) {
      for (const float v : Read(*m)) EXPECT_FLOAT_EQ(v, -3.0f);
    } else {
      // A steady average beneath steady peaks is a flat line at the top peak.
      for (const float v : Read(*m)) EXPECT_FLOAT_EQ(v, -2.0f);
    }
  }
}

TEST(ZSpectrumAnalysisMethod, PeakToAverageShowsHowFarPeaksStandAboveTheAverage) {
  const auto m = Made(Method::kPeakToAverage);
  Feed(*m, Ramp(-1.0f));
  Feed(*m, Flat(-5.0f));
  // Peaks are the ramp except where -5 is higher; the average is the mean of
  // both frames. The top of the difference is lifted to the highest peak.
  const std::vector<float> ramp = Ramp(-1.0f);
  std::vector<float> expected(kBins);
  float top = -1e30f;
  for (int32_t k = 0; k < kBins; ++k) {
    const float peak = std::max(ramp[static_cast<size_t>(k)], -5.0f);
    // Bin 0 has peak -5 and average (-8 - 5) / 2 = -6.5, a difference of 1.5; bin 7 has -1 and -3,
    // a difference of 2, the largest. Shifting the top to the highest peak, -1, gives -1.5 in bin
    // 0 and -1 in bin 7, while bin 3, where both frames are -5, drops to -3.
    expected[static_cast<size_t>(k)] = peak - (ramp[static_cast<size_t>(k)] - 5.0f) * 0.5f;
    top = std::max(top, expected[static_cast<size_t>(k)]);
  }
  const std::vector<float> out = Read(*m);
  for (int32_t k = 0; k < kBins; ++k)
    EXPECT_NEAR(out[static_cast<size_t>(k)], expected[static_cast<size_t>(k)] - top - 1.0f, 1e-5f) << "bin " << k;
}

TEST(ZSpectrumAnalysisMethod, PeakHoldShowsTheFirstFrameExactlyAndKeepsTheHighest) {
  const auto m = Made(Method::kPeakHold);
  const std::vector<float> first = Ramp(-2.0f);
  Feed(*m, first);
  EXPECT_EQ(Read(*m), first);
  Feed(*m, Flat(-4.0f));
  // The first frame ran from -9 to -2, so bins 0 to 4 rise to -4 and bins 5 to 7 keep -4, -3 and
  // -2.
  const std::vector<float> out = Read(*m);
  for (int32_t k = 0; k < kBins; ++k)
    EXPECT_EQ(out[static_cast<size_t>(k)], std::max(first[static_cast<size_t>(k)], -4.0f));
  m->Reset(true);
  EXPECT_EQ(Read(*m), Flat(-400.0f));
}

TEST(ZSpectrumAnalysisMethod, FallingPeakFallsOnePerSecondOfFrames) {
  const double rate = 46.875;
  const auto m = Made(Method::kFallingPeak, 1, rate);
  const float step = static_cast<float>(-1.0 / rate);
  EXPECT_EQ(static_cast<const ZSpectrumDecayingPeak&>(*m).Step(), step);

  Feed(*m, Flat(0.0f));
  int32_t frames = 0;
  // A frame lowers the peak by 1/46.875, about 0.0213, so the way from 0 to -23.026 takes about
  // 1080 frames or 23.04 seconds. The limit of 10000 ends the loop if the peak never gets there.
  while (Read(*m)[0] > kE && frames < 10000) {
    Feed(*m, Flat(kE));
    ++frames;
  }
  EXPECT_NEAR(frames / rate, 23.03, 0.05) << "0 falls to ln 1e-10 in about 23 s";
  EXPECT_EQ(Read(*m), Flat(kE)) << "then silence holds it";

  // A new frame rate at the same size keeps the peaks and changes the step.
  Feed(*m, Flat(-1.0f));
  m->Setup(1, kFft, rate * 2.0);
  EXPECT_EQ(Read(*m), Flat(-1.0f));
  m->Add(Flat(-50.0f).data(), kBins);
  // The frame at -50 lies far below the peak, so the fall alone decides: 1/93.75 takes -1 to about
  // -1.0107.
  for (const float v : Read(*m)) EXPECT_FLOAT_EQ(v, -1.0f + static_cast<float>(-1.0 / (rate * 2.0)));
}

TEST(ZSpectrumAnalysisMethod, SetupKeepsWhatItAccumulatedUnlessTheSizeChanged) {
  for (int32_t code = 0; code < Method::kMethods; ++code) {
    const auto m = Made(code, 2);
    Feed(*m, Flat(-1.0f));
    const std::vector<float> before = Read(*m);
    m->Setup(2, kFft, 46.875);
    EXPECT_EQ(Read(*m), before) << "method " << code << ": an unchanged set-up keeps its data";
    m->Setup(2, kFft * 2, 46.875);
    EXPECT_EQ(m->Bins(), kBins * 2);
    const std::vector<float> fresh = Read(*m, kBins * 2);
    // Averages restart at the empty value and peaks at -400, without a call to Reset after the new
    // size.
    EXPECT_TRUE(fresh[0] == kE || fresh[0] == -400.0f) << "method " << code << ": a new size starts empty";
  }
}

TEST(ZSpectrumAnalysisMethod, MovingAverageRingIsCappedForAnyStoredLength) {
  struct Case {
    int32_t frames;
    int32_t fftSize;
  };
  const Case cases[] = {
      {std::numeric_limits<int32_t>::max(), 4096},
      {4687500, 65536},  // 100000 s at 46.875 frames per second
      {0, 4096},
      {-5, 4096},
  };
  for (const Case& c : cases) {
    ZSpectrumMovingAverage m;
    m.Setup(c.frames, c.fftSize, 46.875);
    EXPECT_GE(m.Frames(), 1);
    // Multiplied in 64 bits, because an uncapped 4687500 frames of 32768 bins would be about
    // 1.5e11 values, which overflows 32 bits and could hide the failure.
    EXPECT_LE(static_cast<int64_t>(m.Frames()) * m.Bins(), Method::kMaxRingValues) << "frames " << c.frames;
  }
}

TEST(ZSpectrumAnalysisMethod, AddAndGetAllocateNothing) {
  std::vector<std::unique_ptr<Method>> methods;
  for (int32_t code = 0; code < Method::kMethods; ++code) methods.push_back(Made(code, 4));
  const std::vector<float> frame = Ramp(-1.0f);
  std::vector<float> out(kBins);
  ZAllocationScope scope;
  // Twenty frames go round the four-frame ring several times, so replacing old frames is counted
  // as well as filling the ring.
  for (int32_t i = 0; i < 20; ++i) {
    for (auto& m : methods) {
      m->Add(frame.data(), kBins);
      m->Get(out.data(), kBins);
    }
  }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace

}  // namespace spectrum_analysis_method_test
