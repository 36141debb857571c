/*
 * Builds a normalised symmetric kernel and slides it over an array as a circular average, an
 * average with held ends or a weighted maximum. SetWidth fills the taps; each smoothing call then
 * sizes the work buffer, copies the padded input into it and convolves from there. Because that
 * copy is complete before dst is written, dst may be src. The convolution steps read whatever the
 * work buffer holds, so sizing and padding must come first.
 */
#include "dsp/ZSmoother.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "platform/vector/ZAlignedMemory.h"

namespace {

// Grows an aligned float block to at least n values (the next power of two),
// never shrinks it; the contents are not kept.
void GrowSmootherBlock(float*& block, int32_t& capacity, int32_t n) {
  if (n <= capacity) return;
  int32_t c = 1;
  while (c < n) c *= 2;
  // The new block is obtained before the old one is released, so a failed allocation leaves block
  // and capacity usable.
  float* grown = zvec::AllocateFloats(c);
  if (grown == nullptr) throw std::bad_alloc();
  zvec::FreeAligned(block);
  block = grown;
  capacity = c;
}

int32_t NextPowerOfTwoAtLeast(int32_t n) {
  int32_t c = 1;
  while (c < n) c *= 2;
  return c;
}

}  // namespace

ZSmoother::ZSmoother(double width) {
  fft_.SetDivideInverse(true);
  SetWidth(width, 0.0);
}

ZSmoother::~ZSmoother() {
  zvec::FreeAligned(taps_);
  zvec::FreeAligned(work_);
  zvec::FreeAligned(spectrum_);
}

void ZSmoother::SetWidth(double width, double shape) {
  if (std::abs(width - width_) < 1e-10 && std::abs(shape - shape_) < 1e-10) return;
  width_ = width;
  shape_ = shape;
  // Infinity counts as not a number here and gives k = 0, not kMaxWidth; a width of 2.5 gives k =
  // 3.
  const double a = std::isfinite(width) ? std::min(width, kMaxWidth) : 0.0;
  halfWidth_ = a > 0.0 ? static_cast<int32_t>(std::ceil(a)) : 0;
  if (halfWidth_ <= 0) return;
  const int32_t k = halfWidth_;
  GrowSmootherBlock(taps_, tapCapacity_, 2 * k + 1);
  fftSize_ = 0;
  taps_[k] = 1.0f;
  for (int32_t j = 1; j <= k; ++j) {
    // Divides by the width, not by k, so fractional widths shape the curve too: at width 4 the tap
    // two from the centre is exp(-1) = 0.368 before normalising.
    const double e = j * 2.0 / a;
    taps_[k - j] = std::exp(static_cast<float>(-(e * e)));
  }
  // The centre tap is skipped because 1 * (1 - shape) + shape is 1 again.
  if (std::abs(shape) >= 1e-10) {
    const auto keep = static_cast<float>(1.0 - shape);
    const auto add = static_cast<float>(shape);
    for (int32_t j = 0; j < k; ++j) taps_[j] = taps_[j] * keep + add;
  }
  double sum = 0.0;
  for (int32_t j = 0; j < k; ++j) sum += taps_[j];
  const auto s = static_cast<float>(sum);
  for (int32_t j = 1; j <= k; ++j) taps_[k + j] = taps_[k - j];
  normaliser_ = 2.0 * s + 1.0;
  const auto scale = static_cast<float>(1.0 / normaliser_);
  for (int32_t j = 0; j <= 2 * k; ++j) taps_[j] *= scale;
}

int32_t ZSmoother::PrepareSize(int32_t n, bool fft) {
  int32_t size = n + 2 * halfWidth_;
  if (fft && size >= 3) size = NextPowerOfTwoAtLeast(size);
  GrowWork(size);
  if (fft) PrepareKernelSpectrum(size);
  return size;
}

void ZSmoother::GrowWork(int32_t n) { GrowSmootherBlock(work_, workCapacity_, n); }

void ZSmoother::PrepareKernelSpectrum(int32_t size) {
  // ConvolveBlock uses the plan and spectrum left here, so its size must be the one prepared last.
  if (size == fftSize_) return;
  GrowSmootherBlock(spectrum_, spectrumCapacity_, size);
  const int32_t taps = TapCount();
  std::memcpy(spectrum_, taps_, sizeof(float) * static_cast<size_t>(taps));
  std::fill(spectrum_ + taps, spectrum_ + size, 0.0f);
  fft_.SetSize(size);
  fft_.Forward(spectrum_);
  fftSize_ = size;
}

void ZSmoother::ExtendCircular(const float* src, int32_t n, int32_t padded) {
  const int32_t k = halfWidth_;
  // work[i] = src[(i - k) mod n], copied in runs that end where src wraps.
  int32_t from = ((-k % n) + n) % n;
  // The start index stays in range even for k > n, where % alone would be negative: n = 5, k = 7
  // starts at 3, copies 2 values, then whole periods from 0.
  for (int32_t i = 0; i < padded;) {
    const int32_t run = std::min(n - from, padded - i);
    std::memcpy(work_ + i, src + from, sizeof(float) * static_cast<size_t>(run));
    i += run;
    from = 0;
  }
}

void ZSmoother::ConvolveDirect(float* dst, int32_t n) {
  const int32_t taps = TapCount();
  for (int32_t i = 0; i < n; ++i) dst[i] = work_[i] * taps_[0];
  for (int32_t j = 1; j < taps; ++j) zkernel::AddScaled(dst, work_ + j, n, taps_[j]);
}

void ZSmoother::ConvolveFFT(float* dst, int32_t n, int32_t padded) {
  ConvolveBlock(work_, padded);
  // Output 2k + i sums w[j] * work[2k + i - j], which by the kernel's symmetry equals the direct
  // sum of w[j] * work[i + j]. The first 2k outputs contain wrapped terms and are skipped.
  std::memcpy(dst, work_ + 2 * halfWidth_, sizeof(float) * static_cast<size_t>(n));
}

void ZSmoother::ConvolveBlock(float* block, int32_t size) {
  fft_.Forward(block);
  // Perm layout: the two real terms (DC, Nyquist), then complex pairs.
  block[0] *= spectrum_[0];
  block[1] *= spectrum_[1];
  for (int32_t i = 2; i < size; i += 2) {
    const float re = block[i] * spectrum_[i] - block[i + 1] * spectrum_[i + 1];
    const float im = block[i] * spectrum_[i + 1] + block[i + 1] * spectrum_[i];
    block[i] = re;
    block[i + 1] = im;
  }
  fft_.Inverse(block);
  fft_.ApplyOutputScale(block);
}

void ZSmoother::Apply(float* dst, const float* src, int32_t n, bool allowFFT) {
  if (n <= 0) return;
  if (halfWidth_ <= 1) {
    if (dst != src) std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
    return;
  }
  const bool fft = UsesFFT(allowFFT);
  const int32_t padded = PrepareSize(n, fft);
  ExtendCircular(src, n, padded);
  if (fft)
    ConvolveFFT(dst, n, padded);
  else
    ConvolveDirect(dst, n);
}

void ZSmoother::ExtendWithEnds(const float* src, int32_t n, int32_t padded, int32_t offset) {
  const int32_t k = halfWidth_;
  float* w = work_ + offset;
  std::fill(w, w + k, src[0]);
  std::memmove(w + k, src, sizeof(float) * static_cast<size_t>(n));
  // Needs n >= 1 and padded >= n + k. With k = 2, src 5 7 9 and padded = 7, w becomes 5 5 5 7 9 9
  // 9.
  std::fill(w + k + n, w + padded, src[n - 1]);
}

void ZSmoother::Smooth(float* dst, const float* src, int32_t n, bool allowFFT) {
  if (n <= 0) return;
  if (halfWidth_ <= 1) {
    if (dst != src) std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
    return;
  }
  if (UsesFFT(allowFFT)) {
    SmoothByBlocks(dst, src, n);
    return;
  }
  const int32_t padded = PrepareSize(n, false);
  ExtendWithEnds(src, n, padded, 0);
  ConvolveDirect(dst, n);
}

void ZSmoother::SmoothMaximum(float* dst, const float* src, int32_t n) {
  if (n <= 0) return;
  if (halfWidth_ <= 1) {
    if (dst != src) std::memmove(dst, src, sizeof(float) * static_cast<size_t>(n));
    return;
  }
  const int32_t k = halfWidth_;
  // n values of scratch, then the padded copy.
  GrowSmootherBlock(work_, workCapacity_, 2 * n + 2 * k);
  ExtendWithEnds(src, n, n + 2 * k, n);
  float* scratch = work_;
  const float* padded = work_ + n;
  const int32_t taps = TapCount();
  // Starting from the first product instead of 0 lets results stay negative when every product is.
  for (int32_t i = 0; i < n; ++i) dst[i] = padded[i] * taps_[0];
  for (int32_t j = 1; j < taps; ++j) {
    const float w = taps_[j];
    for (int32_t i = 0; i < n; ++i) scratch[i] = padded[i + j] * w;
    for (int32_t i = 0; i < n; ++i) dst[i] = std::max(dst[i], scratch[i]);
  }
  // Undoes the scaling to sum 1, so the centre weighs 1 again: at width 4, shape 0, a lone peak of
  // 2 among zeros stays 2 and gives 0.736 two places away.
  const auto restore = static_cast<float>(normaliser_);
  for (int32_t i = 0; i < n; ++i) dst[i] *= restore;
}
