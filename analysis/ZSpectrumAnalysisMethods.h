// The five accumulators behind ZSpectrumAnalysisMethod. Each keeps 32-byte
// aligned arrays of bins = FFT size / 2 floats; a set-up that finds its
// sizes unchanged keeps them and what they hold, except where noted.
//
//   ZSpectrumMovingAverage     mean of the last F frames: a ring of F
//                              frames and their running sum (float, as
//                              the frames). F is capped so the ring holds
//                              at most kMaxRingValues values
//   ZSpectrumLongTermAverage   mean of every non-silent frame since reset
//   ZSpectrumDecayingPeak      per-bin peak falling by 1 / frameRate per
//                              frame (1 per second); a new frame rate only
//                              changes the step
//   ZSpectrumPeakHold          per-bin maximum since reset
//   ZSpectrumPeakToAverage     peak minus long-term average, lifted so its
//                              top sits at the highest peak
#pragma once

#include <cstdint>

#include "analysis/ZSpectrumAnalysisMethod.h"
#include "core/ZArray.h"

class ZSpectrumMovingAverage final : public ZSpectrumAnalysisMethod {
 public:
  void Setup(int32_t frames, int32_t fftSize, double frameRate) override;
  void Reset(bool logDomain) override;
  void Add(const float* spectrum, int32_t n) override;
  void Get(float* out, int32_t n) const override;
  int32_t Bins() const override { return sum_.Count(); }
  // Frames averaged once the ring is full (after the cap).
  int32_t Frames() const { return frames_; }

 private:
  ZAlignedArray<float> sum_;
  ZAlignedArray<float> ring_;  // frames_ frames of bins values, oldest at index_
  int32_t frames_ = 0;
  int32_t filled_ = 0;
  int32_t index_ = 0;
};

class ZSpectrumLongTermAverage final : public ZSpectrumAnalysisMethod {
 public:
  void Setup(int32_t frames, int32_t fftSize, double frameRate) override;
  void Reset(bool logDomain) override;
  void Add(const float* spectrum, int32_t n) override;
  void Get(float* out, int32_t n) const override;
  int32_t Bins() const override { return sum_.Count(); }

 private:
  ZAlignedArray<float> sum_;
  int32_t count_ = 0;
};

// The falling peak and the peak hold share their peaks, reset and read-out.
class ZSpectrumPeakBase : public ZSpectrumAnalysisMethod {
 public:
  void Reset(bool logDomain) override;
  void Get(float* out, int32_t n) const override;
  int32_t Bins() const override { return peaks_.Count(); }

 protected:
  void SizePeaks(int32_t fftSize);
  void RaisePeaks(const float* spectrum, int32_t n);

  ZAlignedArray<float> peaks_;
};

class ZSpectrumDecayingPeak final : public ZSpectrumPeakBase {
 public:
  void Setup(int32_t frames, int32_t fftSize, double frameRate) override;
  void Add(const float* spectrum, int32_t n) override;
  float Step() const { return step_; }

 private:
  float step_ = 0.0f;
};

class ZSpectrumPeakHold final : public ZSpectrumPeakBase {
 public:
  void Setup(int32_t frames, int32_t fftSize, double frameRate) override;
  void Add(const float* spectrum, int32_t n) override;
};

class ZSpectrumPeakToAverage final : public ZSpectrumAnalysisMethod {
 public:
  void Setup(int32_t frames, int32_t fftSize, double frameRate) override;
  void Reset(bool logDomain) override;
  void Add(const float* spectrum, int32_t n) override;
  void Get(float* out, int32_t n) const override;
  int32_t Bins() const override { return sum_.Count(); }

 private:
  ZAlignedArray<float> peaks_;
  ZAlignedArray<float> sum_;
  int32_t count_ = 0;
};
