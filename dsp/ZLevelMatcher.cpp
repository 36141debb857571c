/*
 * Steers the output's weighted level toward the input's with a smoothed gain. After Setup, each
 * block needs MeasureInput first and then MatchOutput, which compares the two running means and
 * scales the outputs. Both measurements share the weighting sections but keep separate states,
 * since they follow different signals; gain_ and countdown_ carry over between blocks.
 */
#include "dsp/ZLevelMatcher.h"

#include <cmath>
#include <cstring>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "platform/vector/ZVectorArith.h"
#include "system/ZScratchBufferPool.h"

namespace {

// Blocks up to this long keep their scratch on the stack.
constexpr int32_t kStackBlock = 1024;

// Two scratch blocks of n floats: on the stack for short blocks, from the
// pool otherwise (given back with the scope).
class ScratchPair {
 public:
  explicit ScratchPair(int32_t n) {
    if (n > kStackBlock) {
      pooled_ = ZScratchBufferPool::Acquire(static_cast<int32_t>(2 * sizeof(float)) * n);
      first_ = pooled_->data;
    } else {
      first_ = stack_;
    }
    // A pooled block holds 2*n floats and splits at n; the stack array splits at 1024 however
    // short the block is.
    second_ = first_ + (n > kStackBlock ? n : kStackBlock);
  }
  ~ScratchPair() { ZScratchBufferPool::Release(pooled_); }
  ScratchPair(const ScratchPair&) = delete;
  ScratchPair& operator=(const ScratchPair&) = delete;

  float* First() const { return first_; }
  float* Second() const { return second_; }

 private:
  alignas(32) float stack_[2 * kStackBlock];
  ZScratchBuffer* pooled_ = nullptr;
  float* first_ = nullptr;
  float* second_ = nullptr;
};

}  // namespace

ZLevelMatcher::ZLevelMatcher() {
  inputLevel_.Free();
  inputLevel_.SetLength(1);
  outputLevel_.Free();
  outputLevel_.SetLength(1);
}

int32_t ZLevelMatcher::Setup(int32_t channels, double sampleRate) {
  if (channels < 0) channels = 0;
  sampleRate_ = sampleRate;
  channels_ = channels;
  inputLevel_.SetLength(kWindowSeconds * sampleRate);
  inputLevel_.Reset();
  outputLevel_.SetLength(kWindowSeconds * sampleRate);
  outputLevel_.Reset();

  weighting_[0].Design(ZFilterSectionType::HighShelf, 4.0, 1501.5, sampleRate, 0.7072);
  weighting_[1].Design(ZFilterSectionType::HighPass, 0.0, 38.05, sampleRate, 0.5);
  // Scales the high-pass to the weighting's reference gain.
  weighting_[1].b0 *= 1.0049859725991726;
  // All feed-forward terms take the same factor, which changes the gain but neither poles nor
  // zeros. Design overwrites them, so the scaling must follow it.
  weighting_[1].b1 *= 1.0049859725991726;
  weighting_[1].b2 *= 1.0049859725991726;

  const int32_t states = kSectionCount * channels;
  inputStates_.SetCount(states);
  outputStates_.SetCount(states);
  for (int32_t i = 0; i < states; ++i) {
    inputStates_[i] = ZFilterSectionState{};
    outputStates_[i] = ZFilterSectionState{};
  }

  if (latency_ > 0) {
    delayLines_.SetCount(channels);  // new lines start empty
    for (ZDelayLine& line : delayLines_) {
      line.SetLength(latency_);
      line.Clear();
    }
  }

  // The first matched block therefore ramps up from silence.
  gain_ = 0.0;
  // Written so that a rate that is no positive number gives no countdown.
  const double twoSeconds = 2.0 * sampleRate;
  // 48000 Hz gives 96000 samples. A NaN rate fails the first comparison and gives 0; a huge one is
  // capped before the cast could overflow.
  countdown_ = twoSeconds >= 1.0 ? (twoSeconds < 2147483647.0 ? static_cast<int32_t>(twoSeconds) : 2147483647) : 0;
  return countdown_;
}

void ZLevelMatcher::Measure(const float* const* blocks, int32_t count, int32_t channels,
                            ZFilterSectionState* states, bool delayed, ZRunningAverage& level) {
  ScratchPair scratch(count);
  float* weighted = scratch.First();
  float* acc = scratch.Second();
  for (int32_t k = 0; k < channels; ++k) {
    const float* source = blocks[k];
    if (delayed) {
      // The delay writes into scratch, so the caller's input stays unmodified; the cascade then
      // filters that scratch in place.
      delayLines_[k].ProcessToOutput(source, weighted, count);
      source = weighted;
    }
    // Pairing is asked for, but the first section is not pairable: the two
    // sections run one after the other.
    zkernel::ProcessFilterCascade(weighting_, states + kSectionCount * k, kSectionCount, source, weighted, count,
                                  true);
    if (k == 0) {
      // The first channel overwrites acc and later ones add to it, so the scratch needs no
      // clearing.
      zvec::Square(weighted, acc, count);
    } else {
      zvec::AddProduct(weighted, weighted, acc, count);
    }
  }
  zkernel::Scale(acc, acc, count, static_cast<float>(1.0 / channels));
  level.Push(acc, count);
}

void ZLevelMatcher::MeasureInput(const float* const* inputs, int32_t count, int32_t channels) {
  if (channels > channels_) channels = channels_;
  if (count <= 0 || channels <= 0) return;
  const bool delayed = latency_ > 0 && delayLines_.Count() >= channels;
  Measure(inputs, count, channels, inputStates_.Data(), delayed, inputLevel_);
}

void ZLevelMatcher::MatchOutput(float* const* outputs, int32_t count, int32_t channels) {
  if (channels > channels_) channels = channels_;
  if (count <= 0 || channels <= 0) return;
  // Measured before the gain is applied, so the matching does not react to its own gain.
  Measure(outputs, count, channels, outputStates_.Data(), false, outputLevel_);

  // Negative leftovers of the running sums, and NaN, count as silence.
  const double postMean = outputLevel_.Mean();
  const double preMean = inputLevel_.Mean();
  const double post = postMean > 0.0 ? postMean : 0.0;
  const double pre = preMean > 0.0 ? preMean : 0.0;
  // The means are of squares, hence the root: pre 0.04 and post 0.01 give a gain of 2. A post
  // below 1e-10 gives 1, since dividing by near-silence would ask for an extreme gain.
  double target = post >= 1e-10 ? std::sqrt(pre / post) : 1.0;
  target = target < kMaxGain ? target : kMaxGain;
  target = target > kMinGain ? target : kMinGain;
  if (countdown_ >= 1) {
    // Until the countdown from Setup runs out, the gain may cut but not boost.
    target = target < 1.0 ? target : 1.0;
    countdown_ -= count;
  }

  const float step = static_cast<float>((target - gain_) / count);
  const float start = static_cast<float>(gain_);
  for (int32_t k = 0; k < channels; ++k) {
    float* out = outputs[k];
    // A resting gain takes a constant scale, and one resting at 1 leaves the block untouched.
    if (std::fabs(static_cast<double>(step)) >= 1e-10) {
      zkernel::MultiplyByRamp(out, out, count, start, step);
    } else if (std::fabs(static_cast<double>(start) - 1.0) >= 1e-10) {
      zkernel::Scale(out, out, count, start);
    }
  }
  // Storing the target itself keeps the ramp's rounding from building up across blocks.
  gain_ = target;
}
