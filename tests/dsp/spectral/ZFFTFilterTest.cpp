/*
 * Checks a streaming FFT filter against shifted input and direct convolution, along with the
 * sample queue underneath it. The filter holds the transform and the kernel's response, while each
 * stream's queued samples live in a separate state, so one filter can serve several states. A
 * kernel has to be set before Process filters anything, and the output then lags the input by half
 * the transform. The tests vary the block lengths because the output must not depend on how a
 * stream is cut up.
 */
#include "dsp/spectral/ZFFTFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/ZException.h"
#include "tests/support/ZSignal.h"

namespace fft_filter_test {

namespace {

// The response of a kernel as the designs make it: the taps zero-padded to
// N and transformed forward.
void SetKernel(ZFFTFilter& filter, const std::vector<float>& kernel, int32_t n) {
  // The size comes first, since Response has to hold n floats. The zeros clear what lies behind
  // the taps; the kernels used here have at most n / 2 of them, 200 for n = 512 for instance.
  filter.SetFftSize(n);
  std::fill(filter.Response(), filter.Response() + n, 0.0f);
  std::copy(kernel.begin(), kernel.end(), filter.Response());
  filter.Fft().Forward(filter.Response());
}

// Runs x through the filter in blocks of random lengths up to maxBlock.
std::vector<float> RunInRandomBlocks(ZFFTFilter& filter, ZFFTFilterState& state, const std::vector<float>& x,
                                     int32_t maxBlock, uint32_t seed) {
  std::vector<float> y(x.size());
  std::mt19937 rng(seed);
  for (size_t at = 0; at < x.size();) {
    // The range starts at 0, so empty blocks occur as well and must leave the stream undisturbed.
    const size_t n = std::min<size_t>(x.size() - at, std::uniform_int_distribution<int32_t>(0, maxBlock)(rng));
    filter.Process(state, x.data() + at, y.data() + at, static_cast<int32_t>(n));
    at += n;
  }
  return y;
}

TEST(FFTFilter, UnitKernelDelaysByHalfTheTransform) {
  for (const int32_t n : {2, 8, 64, 1024}) {
    ZFFTFilter filter;
    SetKernel(filter, {1.0f}, n);
    const std::vector<float> x = testsupport::Noise(5000, 7);
    for (const int32_t maxBlock : {1, 7, 700}) {
      // A new state for each run, or samples queued by the previous run would come out first.
      ZFFTFilterState state;
      const std::vector<float> y = RunInRandomBlocks(filter, state, x, maxBlock, static_cast<uint32_t>(n + maxBlock));
      const int32_t h = n / 2;
      for (int32_t i = 0; i < h; ++i) ASSERT_EQ(y[i], 0.0f) << n << " " << i;
      for (size_t i = h; i < x.size(); ++i) ASSERT_NEAR(y[i], x[i - h], 1e-6) << n << " " << maxBlock << " " << i;
    }
  }
}

TEST(FFTFilter, ShortFirstCallReturnsTheDelayAndTransformsNothing) {
  ZFFTFilter filter;
  SetKernel(filter, {0.5f, 0.25f}, 64);
  ZFFTFilterState state;
  const std::vector<float> x = testsupport::Noise(31, 8);
  std::vector<float> y(31, 9.0f);
  // The output queue starts with 64 / 2 = 32 zeros, of which 31 are handed out and 1 stays. The
  // input queue holds 31, one short of the 32 a transform needs. Primed is true until a state's
  // first samples arrive.
  filter.Process(state, x.data(), y.data(), 31);
  EXPECT_EQ(y, std::vector<float>(31, 0.0f));
  EXPECT_FALSE(state.Primed());
  EXPECT_EQ(state.InputQueue().Count(), 31);
  EXPECT_EQ(state.OutputQueue().Count(), 1);
}

TEST(FFTFilter, RandomKernelMatchesDirectConvolution) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> tap(-1.0f, 1.0f);
  std::vector<float> kernel(200);
  for (float& k : kernel) k = tap(rng);
  const int32_t n = 512, h = n / 2;
  ZFFTFilter filter;
  SetKernel(filter, kernel, n);
  const std::vector<float> x = testsupport::Noise(6000, 12);
  ZFFTFilterState state;
  const std::vector<float> y = RunInRandomBlocks(filter, state, x, 1000, 13);
  double peak = 0, worst = 0;
  for (size_t i = h; i < x.size(); ++i) {
    double ref = 0;
    // The reference is shifted by the delay h. The bound on k stops at the first input sample: at
    // i = h only tap 0 contributes.
    for (size_t k = 0; k < kernel.size() && k <= i - h; ++k) ref += double(kernel[k]) * x[i - h - k];
    peak = std::max(peak, std::fabs(ref));
    worst = std::max(worst, std::fabs(ref - y[i]));
  }
  // Rules out a near-silent reference, for which the relative error below would mean little.
  EXPECT_GT(peak, 5.0);
  EXPECT_LT(worst / peak, 1e-5);
}

TEST(FFTFilter, BlocksOfOneAndOneBlockGiveTheSameOutput) {
  std::vector<float> kernel = testsupport::Noise(100, 14);
  ZFFTFilter filter;
  SetKernel(filter, kernel, 256);
  const std::vector<float> x = testsupport::Noise(2000, 15);
  ZFFTFilterState a, b;
  std::vector<float> whole(x.size()), single(x.size());
  filter.Process(a, x.data(), whole.data(), 2000);
  for (int32_t i = 0; i < 2000; ++i) filter.Process(b, x.data() + i, single.data() + i, 1);
  // Bit for bit, so the transforms have to cover the same samples however the input is cut.
  EXPECT_EQ(whole, single);
  // In place, input and output the same block.
  ZFFTFilterState c;
  std::vector<float> inPlace = x;
  filter.Process(c, inPlace.data(), inPlace.data(), 2000);
  EXPECT_EQ(inPlace, whole);
}

TEST(FFTFilter, OutputScaleIsApplied) {
  ZFFTFilter filter;
  SetKernel(filter, {1.0f}, 16);
  filter.Fft().SetOutputScale(0.5f);
  const std::vector<float> x = testsupport::Noise(64, 16);
  ZFFTFilterState state;
  std::vector<float> y(64);
  filter.Process(state, x.data(), y.data(), 64);
  for (int32_t i = 8; i < 64; ++i) EXPECT_NEAR(y[i], 0.5f * x[i - 8], 1e-6) << i;
}

TEST(FFTFilter, UnconfiguredFilterWritesZeros) {
  ZFFTFilter filter;
  ZFFTFilterState state;
  std::vector<float> x(10, 1.0f), y(10, 5.0f);
  // No transform size was set. The output still has to be overwritten, here the prefilled 5s.
  filter.Process(state, x.data(), y.data(), 10);
  EXPECT_EQ(y, std::vector<float>(10, 0.0f));
}

TEST(FFTFilter, ReservedStatesNeverGrowAndClearStartsAfresh) {
  ZFFTFilter filter;
  SetKernel(filter, {1.0f}, 1024);
  ZFFTFilterState state;
  // 700 matches the longest block fed below. The data pointer is compared too, as a reallocation
  // could keep the capacity.
  state.Reserve(filter, 700);
  const int32_t inCapacity = state.InputQueue().Capacity(), outCapacity = state.OutputQueue().Capacity();
  const float* inData = state.InputQueue().Data();
  const std::vector<float> x = testsupport::Noise(20000, 17);
  const std::vector<float> y = RunInRandomBlocks(filter, state, x, 700, 18);
  EXPECT_EQ(state.InputQueue().Capacity(), inCapacity);
  EXPECT_EQ(state.OutputQueue().Capacity(), outCapacity);
  EXPECT_EQ(state.InputQueue().Data(), inData);
  // The stream starts with 512 zeros queued for output. A call takes in as many samples as it
  // hands out, and a transform moves samples from one queue to the other, so the sum stays at 512.
  EXPECT_EQ(state.InputQueue().Count() + state.OutputQueue().Count(), 512);

  state.Clear();
  EXPECT_TRUE(state.Primed());
  std::vector<float> again(x.size());
  filter.Process(state, x.data(), again.data(), static_cast<int32_t>(x.size()));
  // 600 samples span the 512 zeros of the delay and the first 88 filtered ones, where leftovers
  // from the earlier run would show.
  EXPECT_EQ(std::vector<float>(again.begin(), again.begin() + 600), std::vector<float>(y.begin(), y.begin() + 600));
}

TEST(FFTFilterStates, GrowShrinkAndKeep) {
  ZFFTFilterStates states;
  states.SetCount(3, false);
  ASSERT_EQ(states.Count(), 3);
  EXPECT_TRUE(states[2].Primed());
  ZFFTFilterState* second = &states[1];
  states.SetCount(2, false);  // no shrink asked: all stay
  EXPECT_EQ(states.Count(), 3);
  states.SetCount(2, true);
  EXPECT_EQ(states.Count(), 2);
  // Shrinking must not move the states that remain, so pointers to them stay valid.
  EXPECT_EQ(&states[1], second);
  states.Shrink(5, false);  // more than there are: nothing
  EXPECT_EQ(states.Count(), 2);
  // Kept objects belong to the caller afterwards.
  ZFFTFilterState* kept = &states[1];
  // With true the removed state is not destroyed. Its pointer has to be taken beforehand, and the
  // caller deletes it.
  states.Shrink(1, true);
  EXPECT_EQ(states.Count(), 1);
  delete kept;
  states.Shrink(0, false);
  EXPECT_EQ(states.Count(), 0);
}

TEST(SampleQueue, PushPopInOrder) {
  ZSampleQueue q;
  const float a[] = {1, 2, 3, 4, 5};
  q.Push(a, 5);
  q.PushValue(7.0f, 3);
  EXPECT_EQ(q.Count(), 8);
  EXPECT_EQ(q.Capacity(), 8);
  float out[6];
  q.Pop(out, 6);
  EXPECT_EQ(std::vector<float>(out, out + 6), (std::vector<float>{1, 2, 3, 4, 5, 7}));
  EXPECT_EQ(q.Count(), 2);
  EXPECT_EQ(q.Data()[0], 7.0f);
  // Two samples were left, so one more fits the existing eight places without growth.
  q.Push(a, 7 - 6);
  EXPECT_EQ(q.Capacity(), 8);
}

TEST(SampleQueue, PopOfMoreThanQueuedRaisesAndKeepsTheQueue) {
  ZSampleQueue q;
  const float a[] = {1, 2, 3};
  q.Push(a, 3);
  float out[4] = {9, 9, 9, 9};
  try {
    q.Pop(out, 4);
    ADD_FAILURE() << "popped more than queued";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message(), ZString("Not enough data in the queue."));
  }
  EXPECT_EQ(q.Count(), 3);
  EXPECT_EQ(std::vector<float>(q.Data(), q.Data() + 3), (std::vector<float>{1, 2, 3}));
  // The failed Pop must write nothing, not even the three samples it had.
  EXPECT_EQ(out[0], 9.0f);
  q.Pop(out, 3);
  EXPECT_EQ(q.Count(), 0);
}

}  // namespace

}  // namespace fft_filter_test
