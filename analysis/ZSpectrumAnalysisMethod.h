// One accumulator of a channel entry's spectra: it receives the magnitude
// spectrum of every frame of its resolution level and hands back what it
// accumulated when a display asks. The values are magnitudes per FFT bin or,
// in the log domain, their natural logarithms; the constants below are
// chosen for the log domain (an average of logarithms is a geometric mean).
//
//   Setup(frames, fftSize, frameRate)
//        frames averaged (moving average), the FFT size N (the method keeps
//        N / 2 bins) and the frames per second of its level. Allocates only
//        when the bin or frame count changed; user-interface thread
//   Reset(logDomain)  clears what was accumulated (the flag is unused)
//   Add(spectrum, n)  one frame; audio thread, one or two vector passes,
//                     no allocation
//   Get(out, n)       the accumulated spectrum into n values; values past
//                     the method's bins are the empty value
//
// All operations run under the lock of the channel entry that owns the
// method. Create(method): 1 long-term average, 2 falling peak, 3 peak hold,
// 4 peak-to-average, 0 or anything else the moving average.
#pragma once

#include <cstdint>
#include <memory>

class ZSpectrumAnalysisMethod {
 public:
  // ln(1e-10) in single precision: an average that has no frame yet.
  static constexpr float kEmptyValue = -23.025850296020508f;
  // ln(1e-4), -80 dB: a frame whose loudest bin stays below it is silence
  // to the long-term averages.
  static constexpr float kSilenceLimit = -9.210340372f;
  // Every peak bin after set-up or reset.
  static constexpr float kStartingPeak = -400.0f;
  // Upper bound of the values one moving-average ring holds (16 MiB of
  // floats, about 43 s at 4096 points and 46.875 frames per second).
  static constexpr int32_t kMaxRingValues = 1 << 22;

  static constexpr int32_t kMovingAverage = 0;
  static constexpr int32_t kLongTermAverage = 1;
  static constexpr int32_t kFallingPeak = 2;
  static constexpr int32_t kPeakHold = 3;
  static constexpr int32_t kPeakToAverage = 4;
  static constexpr int32_t kMethods = 5;

  static std::unique_ptr<ZSpectrumAnalysisMethod> Create(int32_t method);

  virtual ~ZSpectrumAnalysisMethod() = default;
  virtual void Setup(int32_t frames, int32_t fftSize, double frameRate) = 0;
  virtual void Reset(bool logDomain) = 0;
  virtual void Add(const float* spectrum, int32_t n) = 0;
  virtual void Get(float* out, int32_t n) const = 0;
  // The method's bin count (FFT size / 2 of its last set-up).
  virtual int32_t Bins() const = 0;
};
