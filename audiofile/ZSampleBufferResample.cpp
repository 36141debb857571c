/*
 * Changes the length of a sample buffer by reading the source at evenly spaced fractional
 * positions. ResampleToLength derives the step and sends each channel through the windowed-sinc
 * loop, or the whole buffer through RenderResampled, the cubic reader, which can also continue
 * from a position it returned earlier. Both paths write into a second buffer, since the source is
 * still being read, and TakeStorageOf then moves that result in.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "audiofile/ZResampleKernel.h"
#include "audiofile/ZSampleBuffer.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFractionalReadKernels.h"
#include "platform/vector/ZVectorArith.h"

namespace {

constexpr int32_t kResampleBlock = 1024;
constexpr int32_t kResampleHistory = zresample::kKernelTaps;
// The block and the samples past it that its last positions reach (the
// taps plus one), zero past the source's end.
constexpr int32_t kResampleAhead = zresample::kKernelTaps + 1;

// One block of the source from blockStart on, behind the 18 samples before
// it; zero outside the source.
void LoadResampleBlock(float* work, const float* src, int64_t length, int64_t blockStart) {
  const int32_t total = kResampleHistory + kResampleBlock + kResampleAhead;
  for (int32_t m = 0; m < total; ++m) {
    const int64_t at = blockStart - kResampleHistory + m;
    work[m] = at >= 0 && at < length ? src[at] : 0.0f;
  }
}

// K(d) for 0 <= d < 19, the table's linear interpolation (as
// zresample::Kernel, without its range check).
inline double KernelWeight(const double* table, double d) {
  const double x = d * zresample::kKernelStepsPerSample;
  // The callers pass k - u with k at least 1, or k + u with k at most 18, and u is in [0, 1), so d
  // stays in range and table[j + 1] is the last entry touched.
  const auto j = int32_t(x);
  return table[j] + (table[j + 1] - table[j]) * (x - double(j));
}

// dst[n] = the 37-tap kernel sum of src around n × ratio, the position
// accumulated by adding the ratio once per output sample.
void ResampleChannelWindowedSinc(float* dst, int32_t count, const float* src, int32_t length, double ratio) {
  std::array<float, kResampleHistory + kResampleBlock + kResampleAhead> work{};
  const double* table = zresample::KernelTable();
  // Block starts are multiples of 1024, so -1 matches none of them and the first sample always
  // loads.
  int64_t loaded = -1;
  double x = 0.0;
  for (int32_t n = 0; n < count; ++n, x += ratio) {
    const auto i = int64_t(std::floor(x));
    const double u = x - double(i);
    const int64_t blockStart = i >= 0 ? i / kResampleBlock * kResampleBlock : -kResampleBlock;
    if (blockStart != loaded) {
      LoadResampleBlock(work.data(), src, length, blockStart);
      loaded = blockStart;
    }
    // For i = 1500 the block starts at 1024 and centre is work[18 + 476], which holds src[1500];
    // the margins keep centre[-18] to centre[18] inside work.
    const float* centre = work.data() + kResampleHistory + (i - blockStart);
    double sum = double(centre[0]) * KernelWeight(table, u);
    for (int32_t k = 1; k <= zresample::kKernelTaps; ++k)
      sum += double(centre[k]) * KernelWeight(table, double(k) - u) + double(centre[-k]) * KernelWeight(table, double(k) + u);
    dst[n] = float(sum);
  }
}

}  // namespace

// Moves channel pointers instead of copying samples. The other buffer is released last because the
// loop still reads its arrays, and it must not be this buffer, which is cleared first. Rate and
// bit depth are not assigned here.
void ZSampleBuffer::TakeStorageOf(ZSampleBuffer& other) {
  Clear();
  ResizePointerArrays(other.channelCount_);
  for (int32_t c = 0; c < other.channelCount_; ++c) {
    data_[c] = other.data_[c];
    blocks_[c] = other.blocks_[c];
  }
  channelCount_ = other.channelCount_;
  length_ = other.length_;
  other.ReleaseArrays();
}

void ZSampleBuffer::ResampleToLength(int32_t length, bool highQuality, bool scaleByRatio) {
  if (length == length_) return;
  if (length < 1) {
    Clear();
    return;
  }
  // Source samples per output sample: going from 48000 to 24000 gives 2, which is also the gain
  // when scaleByRatio is set.
  const double ratio = double(length_) / double(length);
  const float gain = scaleByRatio ? float(ratio) : 1.0f;
  ZSampleBuffer resampled;
  resampled.SetSampleRate(rate_);
  resampled.Allocate(channelCount_, length);
  if (highQuality) {
    for (int32_t c = 0; c < channelCount_; ++c)
      ResampleChannelWindowedSinc(resampled.Channel(c), length, data_[c], length_, ratio);
    // Neighbouring floats near 1 lie about 6e-8 apart, so only a gain of exactly 1 skips the
    // multiplication.
    if (std::abs(double(gain) - 1.0) >= 1e-10)
      for (int32_t c = 0; c < channelCount_; ++c) zvec::MultiplyConstant(gain, resampled.Channel(c), length);
  } else {
    RenderResampled(resampled, 0, length, *this, 0.0, ratio, gain);
  }
  TakeStorageOf(resampled);
}

// Overwrites count samples of every target channel from targetOffset on and returns the position
// after them, so a following call can go on from there.
double ZSampleBuffer::RenderResampled(ZSampleBuffer& target, int32_t targetOffset, int32_t count,
                                      const ZSampleBuffer& source, double position, double step, float gain) {
  const int32_t targetChannels = target.ChannelCount();
  const int32_t sourceChannels = source.ChannelCount();
  const bool readable = std::isfinite(position) && std::isfinite(step) && sourceChannels > 0;
  std::array<float, kResampleBlock> read{};
  int32_t done = 0;
  while (done < count) {
    const int32_t pass = std::min(count - done, kResampleBlock);
    const int32_t at = targetOffset + done;
    const double start = position;
    // Leading zeros while the position is below 0, and the samples whose
    // four points lie inside the source (the guards serve the edges).
    int32_t zeros = readable ? 0 : pass;
    if (readable && position < 0.0) {
      // Position -2.5 with step 1 gives 3 zeros and a first read at 0.5. The minimum is taken
      // before the cast because the quotient may exceed int32_t.
      const double below = step > 0.0 ? std::ceil(-position / step) : double(pass);
      zeros = int32_t(std::min(below, double(pass)));
    }
    double p = start + step * zeros;
    int32_t valid = 0;
    if (readable && zeros < pass) {
      // With 100 samples, p = 0.5 and step 1, room is 98.5, so 98 samples are read and the last
      // sits at 97.5.
      const double room = (double(source.Length()) - p - 1.0) / step;
      if (room > 0.0) valid = int32_t(std::min(room, double(pass - zeros)));
    }
    for (int32_t c = 0; c < targetChannels; ++c) std::fill_n(target.Channel(c) + at, pass, 0.0f);
    if (valid > 0) {
      if (sourceChannels == 1 && targetChannels == 2) {
        zkernel::ReadFractionalCubic(read.data(), valid, source.Channel(0), source.Length(), p, step);
        zkernel::ScaleIntoPair(target.Channel(0) + at + zeros, target.Channel(1) + at + zeros, read.data(), valid, gain);
      } else {
        for (int32_t c = 0; c < targetChannels; ++c) {
          // Source channels repeat when the target has more: three targets from two sources read
          // 0, 1, 0.
          zkernel::ReadFractionalCubic(read.data(), valid, source.Channel(c % sourceChannels), source.Length(), p, step);
          zvec::MultiplyConstant(read.data(), gain, target.Channel(c) + at + zeros, valid);
        }
      }
    }
    position = start + step * pass;
    done += pass;
  }
  return position;
}
