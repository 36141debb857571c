// Splits every channel into bands bin by bin in the short-time spectrum:
// each FFT bin of each frame goes to the bands with gains that depend on a
// per-bin value in dB, keeping its phase. Mode 0 ("Spectrum") takes the
// bin's level, mode 1 ("Tonal/Transient") a transient measure between 0 and
// 1 (0 dB), so loud and quiet components, or attacks and steady ones, end
// up in different bands.
//
// Per frame and channel, with h = N/2 complex values (the DC/Nyquist pair
// being element 0):
//   level = |X| sqrt(1/N), tilted by `tilt` dB per octave above 20 Hz,
//   smoothed over `smoothingBins` bins, in mode 1 replaced by the bin's
//   transient measure, then x = 20 log10(max(level, 1e-15));
//   band b's attenuation in dB = sum over the splits below b of
//   min((x - upper_i) s, 0) plus over the splits from b up of
//   min((lower_i - x) s, 0); its spectrum is X times 10^(att/20).
// The gains are not normalised: two bands' gains sum to 1 at a split level
// and to 1.2512 at its edges, so the sum of the bands approximates the
// input delayed by N, the crossover's latency.
//
// Configure and ResetDetectors belong to set-up (Configure creates N/2
// transient detectors per channel in mode 1 and allocates); ProcessBand
// allocates nothing once ReserveBlock has sized the band outputs for the
// longest block, and borrows one scratch block per frame from the pool.
// Cost per frame and channel: one forward FFT, one magnitude, logarithm and
// per band one exponential and one inverse FFT of N. No lock.
//
// The multiband base's and the crossover module's "linear-phase crossover"
// is this class; their band edges are ZSplitLevels.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/spectral/ZSpectralBandOutputs.h"
#include "dsp/spectral/ZSpectralFilterBank.h"
#include "dsp/spectral/ZSpectralTransientDetector.h"
#include "dsp/spectral/ZSplitLevels.h"

struct ZSpectralCrossoverSettings {
  enum Mode : int32_t { kModeLevel = 0, kModeTransient = 1 };
  static constexpr int32_t kMaxSplitLevels = 8;
  static constexpr int32_t kMaxBands = kMaxSplitLevels + 1;

  int32_t mode = kModeTransient;
  int32_t channels = 1;
  int32_t stride = 2;  // table stride between bands, at least channels
  int32_t fftSize = 2048;
  int32_t bandCount = 0;
  double rate = 0.0;  // Hz
  double overlap = 0.75;
  double splitLevels[kMaxSplitLevels] = {};  // bandCount - 1 values in dB, ascending
  double slope = 0.0;                         // dB of gain per dB beyond an edge
  double tilt = 0.0;                          // dB per octave on the measured levels
  int32_t smoothingBins = 0;                  // moving average across bins; 0 = none
  double transientWindow = 0.05;              // seconds, mode 1
  double transientRelease = 0.01;             // seconds, mode 1
};

class ZSpectralCrossover : public ZSpectralFilterBank {
 public:
  ZSpectralCrossover() = default;

  // Fills a split-level record: bandCount, s = |slope|, and for the
  // bandCount - 1 levels the edges level +- 6/s (the last element of each
  // edge array 0).
  static void SetSplitLevels(ZSplitLevels& record, int32_t bandCount, const double* levels, double slope);

  // Applies a complete configuration: raises the stride to the channel
  // count when smaller, in the caller's record too; keeps a copy (the band
  // count limited to 0 .. kMaxBands); sets up the filter bank (one input
  // set, one output per band; it resets when N or d changed), the split
  // levels and, in mode 1, N/2 transient detectors per channel. Allocates.
  void Configure(ZSpectralCrossoverSettings& settings);
  // Sizes the band outputs for blocks of up to maxCount samples, so that
  // ProcessBand allocates nothing. Configuration only.
  void ReserveBlock(int32_t maxCount);
  // The full reset after a set-up or a transport jump: frames, overlap-add
  // buffers and every transient detector. No allocation.
  void ResetDetectors();

  // Band 0 runs the block of every channel (inputs[0 .. channels - 1])
  // through the bank into the band outputs; every band then copies its
  // channels to outputs[0 .. channels - 1]. Owners call band 0 first in
  // every block, then the others with the same count. A band outside the
  // configured ones, or an unconfigured crossover, gives zeros.
  void ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t count);

  // Latency in samples: N.
  int32_t Latency() const { return Size(); }
  const ZSpectralCrossoverSettings& Settings() const { return settings_; }
  const ZSplitLevels& Splits() const { return splits_; }
  const ZSpectralBandOutputs& BandOutputs() const { return bandOutputs_; }
  // Channels and bins with detectors (mode 1), and one of them.
  int32_t DetectorChannels() const { return detectors_.Count(); }
  const ZSpectralTransientDetector& Detector(int32_t channel, int32_t bin) const {
    return *(*detectors_[channel])[bin];
  }

 protected:
  // The band spectra of one frame (called by the bank).
  void ProcessSpectra(const float* const* inputSpectra, float* const* outputSpectra, int32_t size) override;

 private:
  using DetectorArray = ZPointerArray<ZSpectralTransientDetector>;

  void ConfigureDetectors();
  void MeasureLevels(int32_t channel, const float* spectrum, float* magnitude, float* level, float* work,
                     int32_t size);
  void BandGains(int32_t band, const double* levelDb, double* attenuation, float* gain, int32_t bins) const;

  ZSplitLevels splits_;
  ZSpectralCrossoverSettings settings_;
  ZSpectralBandOutputs bandOutputs_;
  ZPointerArray<DetectorArray> detectors_;
};
