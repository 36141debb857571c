#include "dsp/ZRunningAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/ZAllocationCounter.h"

namespace running_average_test {

namespace {

std::vector<float> WindowInTimeOrder(const ZRunningAverage& avg) {
  std::vector<float> v;
  for (int32_t i = 0; i < avg.Length(); ++i) v.push_back(avg.Window()[(avg.Index() + i) % avg.Length()]);
  return v;
}

std::vector<float> Noise(int32_t n, uint32_t seed, float lo, float hi) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> d(lo, hi);
  std::vector<float> v(n);
  for (float& x : v) x = d(engine);
  return v;
}

TEST(RunningAverageTest, SamplesOneAtATimeKeepTheRunningSum) {
  ZRunningAverage avg;
  avg.SetLength(4);
  const float in[] = {1, 2, 3, 4, 5};
  const double sums[] = {1, 3, 6, 10, 14};
  for (int i = 0; i < 5; ++i) {
    avg.Push(&in[i], 1);
    EXPECT_EQ(avg.Sum(), sums[i]) << i;
  }
  EXPECT_EQ(avg.Index(), 1);
  EXPECT_EQ(WindowInTimeOrder(avg), (std::vector<float>{2, 3, 4, 5}));
  EXPECT_DOUBLE_EQ(avg.Mean(), 3.5);
}

TEST(RunningAverageTest, LongBlockReplacesTheWindow) {
  ZRunningAverage avg;
  avg.SetLength(4);
  const float early[] = {100, -7};
  avg.Push(early, 2);
  const float in[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10.25f};
  avg.Push(in, 10);
  EXPECT_EQ(avg.Index(), 0);
  EXPECT_EQ(avg.Sum(), 7 + 8 + 9 + 10.25);
  EXPECT_EQ(WindowInTimeOrder(avg), (std::vector<float>{7, 8, 9, 10.25f}));
}

TEST(RunningAverageTest, LengthIsTruncatedAndAtLeastOne) {
  struct Case {
    double samples;
    int32_t length;
  };
  const Case cases[] = {{3.9, 3},  {0, 1},      {-5, 1}, {0.99, 1}, {1, 1}, {9, 9},
                        {1000.5, 1000}, {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const Case& c : cases) {
    ZRunningAverage avg;
    avg.SetLength(c.samples);
    EXPECT_EQ(avg.Length(), c.length) << c.samples;
    EXPECT_DOUBLE_EQ(avg.InvLength(), 1.0 / c.length) << c.samples;
    ZRunningAverage keep;
    keep.SetLengthKeep(c.samples, false);
    EXPECT_EQ(keep.Length(), c.length) << c.samples;
  }
}

TEST(RunningAverageTest, NewLengthClearsAndSameLengthKeeps) {
  ZRunningAverage avg;
  avg.SetLength(3);
  const float in[] = {1, 2};
  avg.Push(in, 2);
  avg.SetLength(3.5);  // still 3
  EXPECT_EQ(avg.Sum(), 3.0);
  EXPECT_EQ(avg.Index(), 2);
  avg.SetLength(20);  // beyond the inline room
  EXPECT_EQ(avg.Sum(), 0.0);
  EXPECT_EQ(avg.Index(), 0);
  EXPECT_EQ(WindowInTimeOrder(avg), std::vector<float>(20, 0.0f));
}

// Any split of the same signal into blocks leaves the same window, and a
// sum equal to the window's total within the drift of the running update.
TEST(RunningAverageTest, BlockSplitsAgree) {
  const std::vector<float> signal = Noise(5000, 7, 0.0f, 1.0f);
  for (int32_t length : {1, 5, 8, 9, 64, 777}) {
    std::vector<float> reference;
    for (std::vector<int32_t> pattern : {std::vector<int32_t>{1}, {3, 50, 1}, {1000}, {777, 2, 776}}) {
      ZRunningAverage avg;
      avg.SetLength(length);
      size_t done = 0, k = 0;
      while (done < signal.size()) {
        const int32_t n = std::min<int32_t>(pattern[k++ % pattern.size()], int32_t(signal.size() - done));
        avg.Push(signal.data() + done, n);
        done += n;
      }
      const std::vector<float> window = WindowInTimeOrder(avg);
      if (reference.empty()) reference = window;
      EXPECT_EQ(window, reference) << length;
      EXPECT_EQ(window, std::vector<float>(signal.end() - length, signal.end())) << length;
      double total = 0;
      for (float x : window) total += x;
      EXPECT_NEAR(avg.Sum(), total, 1e-9 * signal.size()) << length;
    }
  }
}

TEST(RunningAverageTest, ProcessWritesTheRunningMean) {
  const std::vector<float> signal = Noise(300, 3, -1.0f, 1.0f);
  for (int32_t length : {1, 4, 8, 9, 100}) {
    ZRunningAverage avg;
    avg.SetLength(length);
    std::vector<float> squares(signal.size());
    for (size_t i = 0; i < signal.size(); ++i) squares[i] = signal[i] * signal[i];
    std::vector<float> out(signal.size());
    // Uneven blocks, the last one in place.
    avg.Process(squares.data(), out.data(), 17);
    avg.Process(squares.data() + 17, out.data() + 17, 200);
    std::vector<float> tail(squares.begin() + 217, squares.end());
    avg.Process(tail.data(), tail.data(), int32_t(tail.size()));
    std::copy(tail.begin(), tail.end(), out.begin() + 217);
    double sum = 0;
    for (size_t i = 0; i < signal.size(); ++i) {
      sum += squares[i];
      if (i >= size_t(length)) sum -= squares[i - length];
      EXPECT_NEAR(out[i], sum / length, 1e-6) << length << " at " << i;
      EXPECT_GE(out[i], 0.0f);
    }
  }
}

TEST(RunningAverageTest, SilenceAfterALoudBlockNeverGoesNegative) {
  ZRunningAverage avg;
  avg.SetLength(50);
  const std::vector<float> loud = Noise(1000, 11, 0.0f, 1e6f);
  std::vector<float> out(1000);
  for (int i = 0; i < 1000; i += 7) avg.Process(loud.data() + i, out.data() + i, std::min(7, 1000 - i));
  std::vector<float> silence(200, 0.0f);
  avg.Process(silence.data(), out.data(), 200);
  for (int i = 0; i < 200; ++i) EXPECT_GE(out[i], 0.0f) << i;
  EXPECT_EQ(out[199], 0.0f);  // the whole window is silent by now
}

TEST(RunningAverageTest, LengthChangeKeepsTheHistoryInterpolated) {
  struct Case {
    std::vector<float> fed;  // through single samples, so the ring rotates
    int32_t from;
    double to;
    bool allowNegative;
    std::vector<float> window;
  };
  const Case cases[] = {
      {{1, 3}, 2, 4, false, {1, 5.0f / 3, 7.0f / 3, 3}},
      // A ring whose oldest sample is not at 0 is put in time order first.
      {{9, 1, 3}, 2, 4, false, {1, 5.0f / 3, 7.0f / 3, 3}},
      {{1, 2, 3, 4, 5}, 5, 3, false, {1, 3, 5}},
      {{4}, 1, 3, false, {4, 4, 4}},
      {{1, 2, 3}, 3, 1, false, {1}},
      {{-2, 2}, 2, 3, false, {0, 0, 2}},
      {{-2, 2}, 2, 3, true, {-2, 0, 2}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 19.7, false, {}},
  };
  for (const Case& c : cases) {
    ZRunningAverage avg;
    avg.SetLength(c.from);
    for (float x : c.fed) avg.Push(&x, 1);
    avg.SetLengthKeep(c.to, c.allowNegative);
    const std::vector<float> window = WindowInTimeOrder(avg);
    if (c.window.empty()) {
      // 10 -> 19: slot i interpolates at i/2.
      ASSERT_EQ(window.size(), 19u);
      for (int i = 0; i < 19; ++i) EXPECT_FLOAT_EQ(window[i], 1.0f + i * 0.5f) << i;
    } else {
      ASSERT_EQ(window.size(), c.window.size());
      for (size_t i = 0; i < window.size(); ++i) EXPECT_FLOAT_EQ(window[i], c.window[i]) << c.to << " " << i;
    }
    // The total of the new window, rounded once to float.
    double total = 0;
    for (float x : window) total += x;
    EXPECT_EQ(avg.Sum(), double(float(total)));
    EXPECT_EQ(avg.Index(), 0);
    EXPECT_DOUBLE_EQ(avg.InvLength(), 1.0 / window.size());
  }
}

TEST(RunningAverageTest, SameLengthKeepChangesNothing) {
  ZRunningAverage avg;
  avg.SetLength(3);
  const float in[] = {-1, 5};
  avg.Push(in, 2);
  avg.SetLengthKeep(3.2, false);
  EXPECT_EQ(avg.Index(), 2);
  EXPECT_EQ(avg.Sum(), 4.0);
  EXPECT_EQ(avg.Window()[0], -1.0f);
}

TEST(RunningAverageTest, ResetAndFree) {
  ZRunningAverage avg;
  avg.SetLength(40);
  const std::vector<float> in = Noise(25, 5, 0.5f, 1.0f);
  avg.Push(in.data(), 25);
  avg.Reset();
  EXPECT_EQ(avg.Length(), 40);
  EXPECT_EQ(avg.Sum(), 0.0);
  EXPECT_EQ(WindowInTimeOrder(avg), std::vector<float>(40, 0.0f));

  avg.Push(in.data(), 25);
  avg.Free();
  EXPECT_EQ(avg.Length(), 0);
  EXPECT_EQ(avg.Sum(), 0.0);
  // An empty window takes blocks without touching memory and means 0.
  avg.Push(in.data(), 25);
  std::vector<float> out(25, 9.0f);
  avg.Process(in.data(), out.data(), 25);
  EXPECT_EQ(out, std::vector<float>(25, 0.0f));
  EXPECT_EQ(avg.Sum(), 0.0);
  avg.SetLengthKeep(3, false);
  EXPECT_EQ(WindowInTimeOrder(avg), std::vector<float>(3, 0.0f));
}

// A reserved window re-lengthed up and down, keeping or clearing its
// history, holds what an unreserved one holds after the same steps (the
// room a shorter length left behind comes back zeroed), and allocates
// nothing within its reservation.
TEST(RunningAverageTest, AReservedWindowMatchesAnUnreservedOneWithoutAllocating) {
  ZRunningAverage plain, reserved;
  reserved.Reserve(4096.0);
  const std::vector<float> x = Noise(512, 7, 0.0f, 1.0f);
  const struct {
    double length;
    bool keep;
  } steps[] = {{300, true}, {4096, true}, {17, true}, {2000, false}, {5, true}, {3000, true}, {1, true}, {64, false}};
  for (const auto& step : steps) {
    for (ZRunningAverage* avg : {&plain, &reserved}) {
      if (step.keep)
        avg->SetLengthKeep(step.length, false);
      else
        avg->SetLength(step.length);
      avg->Push(x.data(), 100);
    }
    ASSERT_EQ(reserved.Length(), plain.Length());
    EXPECT_EQ(WindowInTimeOrder(reserved), WindowInTimeOrder(plain)) << step.length;
    EXPECT_DOUBLE_EQ(reserved.Sum(), plain.Sum()) << step.length;
  }
  // Only the unreserved window allocated: a reserved one alone does not.
  ZAllocationScope alone;
  for (const auto& step : steps) reserved.SetLengthKeep(step.length, false);
  EXPECT_EQ(alone.Count(), 0);
}

// A reset zeroes only what was fed since the last one, so a set-up that
// resets twice zeroes once: what a longer window left in the reserved room
// still comes back zeroed, through a reset, a new length or a kept one.
TEST(RunningAverageTest, ResetsWithNothingFedBetweenLeaveNoOldSampleBehind) {
  const std::vector<float> x = Noise(512, 11, 0.5f, 1.0f);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ZRunningAverage avg;
    avg.Reserve(512.0);
    avg.SetLength(512);
    avg.Push(x.data(), 512);
    avg.SetLength(16);  // resets the 16 samples, the rest stays behind
    avg.Reset();
    avg.Reset();
    EXPECT_EQ(WindowInTimeOrder(avg), std::vector<float>(16, 0.0f));
    if (keep)
      avg.SetLengthKeep(512, false);
    else
      avg.SetLength(512);
    EXPECT_EQ(WindowInTimeOrder(avg), std::vector<float>(512, 0.0f));
    avg.Reset();
    EXPECT_EQ(WindowInTimeOrder(avg), std::vector<float>(512, 0.0f));
    EXPECT_EQ(avg.Sum(), 0.0);
  }
}

// A window that trades its storage for a larger room goes on as one that
// had the room all along: its samples and sum carried over, later lengths
// within the room kept or cleared alike, and what a longer window left
// past the window never coming back. A room no larger changes nothing.
TEST(RunningAverageTest, AdoptingALargerRoomKeepsTheWindow) {
  const std::vector<float> x = Noise(512, 5, 0.0f, 1.0f);
  ZRunningAverage grown, roomy;
  grown.Reserve(512.0);
  grown.SetLength(300);
  grown.Push(x.data(), 300);
  grown.SetLength(40);  // 260 samples left behind the window
  roomy.Reserve(2048.0);
  roomy.SetLength(40);
  for (ZRunningAverage* avg : {&grown, &roomy}) avg->Push(x.data() + 100, 77);
  ZAlignedArray<float, 8> room;
  room.SetCapacity(32);
  EXPECT_FALSE(grown.AdoptStorage(room));
  room.SetCapacity(2048);
  ASSERT_TRUE(grown.AdoptStorage(room));
  EXPECT_EQ(grown.Capacity(), 2048);
  EXPECT_EQ(WindowInTimeOrder(grown), WindowInTimeOrder(roomy));
  EXPECT_EQ(grown.Sum(), roomy.Sum());
  const struct {
    double length;
    bool keep;
  } steps[] = {{1500, true}, {40, true}, {2000, false}, {300, true}};
  int64_t allocations = 0;
  for (const auto& step : steps) {
    for (ZRunningAverage* avg : {&grown, &roomy}) {
      ZAllocationScope scope;
      if (step.keep)
        avg->SetLengthKeep(step.length, false);
      else
        avg->SetLength(step.length);
      avg->Push(x.data(), 64);
      allocations += scope.Count();
    }
    EXPECT_EQ(WindowInTimeOrder(grown), WindowInTimeOrder(roomy)) << step.length;
    EXPECT_EQ(grown.Sum(), roomy.Sum()) << step.length;
  }
  EXPECT_EQ(allocations, 0);
}

TEST(RunningAverageTest, MeasurementCanBeSetDirectly) {
  ZRunningAverage avg;
  avg.SetLength(100);
  avg.SetMeasurement(0.05, 1.0);
  EXPECT_DOUBLE_EQ(avg.Mean(), 0.05);
  EXPECT_EQ(avg.Length(), 100);
}

}  // namespace

}  // namespace running_average_test
