// Smoothing of a float array with a symmetric kernel of 2k + 1 taps: a
// Gaussian that can be blended towards a rectangular window.
//
//   w[k ± j] = exp(-(2j / width)²) × (1 - shape) + shape,  j = 0 .. k,
//   k = ceil(width), taps normalised to sum 1 (normaliser = their sum).
//
// The circular form (Apply) treats the array as one period: the work buffer
// holds the last k values, the array, then its first values again
// (ExtendCircular), and
//
//   dst[i] = Σ_{j = 0 .. 2k} w[j] × work[i + j]
//
// is a centred circular average. It is taken directly, one scaled add per
// tap (ConvolveDirect), for k up to 30, and from k = 31 on by FFT
// convolution over the next power of two of at least n + 2k (ConvolveFFT).
// Both give the same result up to rounding.
//
// Costs: SetWidth computes 2k + 1 exponentials and may grow the tap array;
// PrepareSize may grow the buffers, and on a new FFT size plans the FFT and
// transforms the kernel (allocates, takes the planner lock). An owner that
// must not allocate later prepares the largest size it will use once:
// afterwards, buffers are never shrunk and the FFT plan stays for that
// size, so a new width at the same size only re-transforms the kernel (one
// forward FFT). Apply itself: direct, (2k + 1) × n multiply-adds; FFT, two
// transforms of the padded size and one complex multiply per bin. Smooth's
// FFT path: two transforms of S per block (or of n, plus k(k + 1)
// multiply-adds for the ends); it sizes its own buffers and
// kernel spectrum on its first call at a width and length (PrepareSize
// covers Apply and the direct path only).
//
// The padded forms (Smooth, SmoothMaximum) repeat the end values instead,
// so the ends are not pulled towards the other end or towards zero:
//
//   padded = k copies of src[0], src[0 .. n - 1], copies of src[n - 1]
//   Smooth:        dst[i] = Σ_j w[j] × padded[i + j], direct as Apply
//                  chooses; the FFT path convolves by overlap-save in
//                  blocks of a power-of-two size S, each giving S - 2k
//                  values, S chosen by a cost model of S log2 S per block
//                  (1024 points, k = 150: two blocks of 1024 in place of
//                  one transform of 2048), or, for a power-of-two n with
//                  2k <= n when the model finds it cheaper, one circular
//                  transform of n whose k values at each end are then
//                  mended by k(k + 1)/2 multiply-adds (1024 points, k = 64:
//                  one transform pair of 1024 in place of 2048). The
//                  kernel spectrum is kept for the size last transformed;
//                  a smoother that switches between sizes re-plans the
//                  FFT and re-transforms the taps at each switch
//                  (allocates), so the analyzer and the generator each
//                  own one.
//   SmoothMaximum: dst[i] = max_j w[j] × padded[i + j] × normaliser, the
//                  largest neighbour under the un-normalised kernel (the
//                  centre counts fully); 2k + 1 passes over n values
//
// One thread at a time (its owner holds a lock around SetWidth and Apply).
//
// Also known as the smoothing filter: its Configure is SetWidth, its
// PrepareFFT is PrepareSize, its Apply the circular smoothing here.
#pragma once

#include <cstdint>

#include "dsp/spectral/ZFFT.h"

class ZSmoother {
 public:
  // The half-width from which the FFT path is taken.
  static constexpr int32_t kFFTFromHalfWidth = 31;
  // Widths are limited to this many points: far beyond any array smoothed
  // here, and it keeps 2k + 1 and the padded sizes inside 32 bits.
  static constexpr double kMaxWidth = 1 << 20;

  // Empty, then SetWidth(width, 0). Allocates.
  explicit ZSmoother(double width = 1.0);
  ~ZSmoother();
  ZSmoother(const ZSmoother&) = delete;
  ZSmoother& operator=(const ZSmoother&) = delete;

  // Rebuilds the kernel; nothing happens when both differ from the current
  // ones by less than 1e-10. A width of 1 or less (or not a number) leaves
  // a kernel that only copies. Marks the kernel spectrum stale (FFT size
  // 0), so that the next FFT smoothing transforms the new taps.
  void SetWidth(double width, double shape);

  // The working size for n values: n + 2k, on the FFT path rounded up to a
  // power of two (sizes below 3 stay). Grows the work buffer to it and, on
  // the FFT path, computes the kernel spectrum when the size differs from
  // the one it was computed for.
  int32_t PrepareSize(int32_t n, bool fft);

  // Circular smoothing of n values; dst may be src. Copies when k <= 1.
  // Expects PrepareSize to have been called with (n, the path taken) for
  // the current width, or calls it.
  void Apply(float* dst, const float* src, int32_t n, bool allowFFT);

  // Smoothing of n values padded with their end values; dst may be src.
  // Copies when k <= 1. Allocates only when the work buffer or the kernel
  // spectrum must grow for n, or the FFT path changes its block size.
  void Smooth(float* dst, const float* src, int32_t n, bool allowFFT);
  // The maximum form over the same padding; dst may be src. Copies when
  // k <= 1.
  void SmoothMaximum(float* dst, const float* src, int32_t n);

  // The steps of Apply, for callers that pad once and convolve apart:
  // work = src[n - k .. n - 1], src[0 .. n - 1], src[0 ..] up to padded.
  void ExtendCircular(const float* src, int32_t n, int32_t padded);
  // dst[i] = Σ w[j] × work[i + j]; dst must not be the work buffer.
  void ConvolveDirect(float* dst, int32_t n);
  // The same by FFT of the padded work buffer (which it overwrites);
  // padded must be the size PrepareSize returned on the FFT path.
  void ConvolveFFT(float* dst, int32_t n, int32_t padded);
  // work + offset = k copies of src[0], src, then copies of src[n - 1] up
  // to padded values in all.
  void ExtendWithEnds(const float* src, int32_t n, int32_t padded, int32_t offset);

  int32_t HalfWidth() const { return halfWidth_; }
  int32_t TapCount() const { return halfWidth_ > 0 ? 2 * halfWidth_ + 1 : 0; }
  const float* Taps() const { return taps_; }
  double Width() const { return width_; }
  double Shape() const { return shape_; }
  double Normaliser() const { return normaliser_; }
  // The size the kernel spectrum was computed for; 0 when none or stale.
  int32_t FFTSize() const { return fftSize_; }
  bool UsesFFT(bool allowFFT) const { return allowFFT && halfWidth_ >= kFFTFromHalfWidth; }

 private:
  // The FFT path of Smooth (ZSmootherBlocks.cpp): overlap-save in blocks of
  // the size BlockFFTSize chooses for n values.
  int32_t BlockFFTSize(int32_t n) const;
  void SmoothByBlocks(float* dst, const float* src, int32_t n);
  // The other FFT path of Smooth (ZSmootherEnds.cpp): for a power-of-two n
  // with 2k <= n, a circular smoothing with its ends mended.
  bool EndsMendable(int32_t n) const;
  void SmoothCircularMendingEnds(float* dst, const float* src, int32_t n);
  // Transforms the taps at this size unless the kernel spectrum has it.
  void PrepareKernelSpectrum(int32_t size);
  void GrowWork(int32_t n);
  // block = inverse(forward(block) x kernel spectrum), size values in place.
  void ConvolveBlock(float* block, int32_t size);

  int32_t halfWidth_ = 0;
  double width_ = 0.0;
  double shape_ = 0.0;
  float* taps_ = nullptr;
  int32_t tapCapacity_ = 0;
  float* work_ = nullptr;
  int32_t workCapacity_ = 0;
  int32_t fftSize_ = 0;
  ZFFT fft_;
  float* spectrum_ = nullptr;
  int32_t spectrumCapacity_ = 0;
  double normaliser_ = 0.0;
};
