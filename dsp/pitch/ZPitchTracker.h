// One stable fundamental frequency in Hz from a stream of short-time
// spectra. Per frame of N samples (h = N / 2 bins, hop H = N - d):
//
//   analysis     magnitude M[k] and phase of every bin; the instantaneous
//                frequency of the analysed bins by phase vocoder,
//                  dev = wrap(phase[k] - previous[k] - k * 2 pi H / N)
//                  frequencies[k] = (rate / N) * (dev / (2 pi H / N) + k);
//                optionally the magnitudes sharpened by harmonic products
//                  W[k] = (M[2k] + M[2k+1]) * M[k], rescaled to max M
//   peak bin b   the strongest bin, a climb from the autocorrelation's bin
//                (octave-checked), or a peak picker that weights each bin
//                by its 2nd and 3rd harmonics and prefers the lowest strong
//                sub-multiple, so a missing fundamental is not read an
//                octave up
//   decision     gate on the largest magnitude, frequency range, a candidate
//                that must hold (within 0.8 .. 1.25) for averagingFrames
//                frames, the median of the harmonics' estimates f(i b) / i,
//                and a slew limit of (20 speed^4 + 0.01) decades per second
//
// Reading: pitch in Hz after each fed block, below 1 = none (-1 after Setup).
// Where in doubt the tracker keeps the last pitch rather than risk an octave.
//
// The FFT pitch detector feeds it (ZFFTPitchDetector); the owner writes the
// public settings and calls the matching update (UpdateBinRange is also
// known as UpdateLimits). Setup sizes every buffer and plans the
// autocorrelation's transform (allocates: configuration only). The per-frame
// operations run on the audio thread: no allocation, no lock, no throw; per
// frame one angle (a polynomial, no library call) per analysed bin, the
// magnitudes and the peak search over h bins and, with the autocorrelation,
// a forward and an inverse transform of S = the power of two at or above
// 2N. A frame holding a NaN or an infinity is dropped whole, and the frame
// after it measures no frequency against its phases. Owners that read pitch on another
// thread take their own lock around feeding and reading.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/pitch/ZAutocorrelationTransform.h"
#include "dsp/spectral/ZFFT.h"

class ZPitchTracker {
 public:
  static constexpr double kDefaultOverlap = 0.875;

  ZPitchTracker();
  ZPitchTracker(const ZPitchTracker&) = delete;
  ZPitchTracker& operator=(const ZPitchTracker&) = delete;

  // Owner-written settings; each takes effect through its update.
  double averagingTime = 0.0;  // seconds of confirmation -> SetAveragingFrames
  double speed = 1.0;          // 0 .. 1, 1 = no slew limit -> UpdateSmoothing
  double gate = -1.0;          // per-bin amplitude, 1e-20 or less = off
  double minFrequency = 20.0;  // Hz -> UpdateBinRange
  double maxFrequency = 1000.0;
  int32_t harmonics = 0;       // harmonics verified when a peak is accepted
  int32_t productLevels = 0;   // harmonic-product levels on the magnitudes
  bool strongestBinMode = false;
  // Set per frame by the detector when the autocorrelation's bin is trusted.
  bool useAutocorrelation = false;

  // Frame size N, overlap and rate of the feeding processor; clears the
  // previous phases, the candidate and the pitch, then runs the three
  // updates. Allocates.
  void Setup(double overlap, double rate, int32_t size);
  // averagingFrames = round(rate * averagingTime / H), ties to even.
  void SetAveragingFrames();
  // slewLimit = H (20 speed^4 + 0.01) / rate decades, times averagingFrames
  // when above 0; off for speed 1.
  void UpdateSmoothing();
  // minBin = floor(minFrequency N / rate), maxBin = ceil(maxFrequency N /
  // rate), both within the bins, maxBin at least minBin.
  void UpdateBinRange();

  // One frame's spectrum (N floats, Perm layout) into magnitudes and the
  // frequencies of bins fromBin .. toBin - 1 (other bins keep theirs).
  void AnalyzeSpectrum(const float* spectrum, int32_t fromBin, int32_t toBin);
  // The decision for the analysed frame; may change pitch.
  void Estimate();
  // Verifies bin b against its harmonics, applies the slew limit, stores
  // pitch.
  void AcceptPeak(int32_t bin);
  // The fundamental's bin by climbing from peakHint within [lo, hi].
  int32_t ClimbToPeak(int32_t lo, int32_t hi);
  // The fundamental's bin by the octave-safe peak picker, or -1: also when
  // the harmonic weighting leaves every bin at 0.
  int32_t PickPeak();
  // The autocorrelation period of one frame of the set-up size, with the
  // tracker's transform; peakHint becomes N / lag. -1 when there is none or
  // the frame is not of the set-up size.
  int32_t FindPeriod(int32_t size, const float* frame);
  // Forgets the last peak's bin (the next climb starts nowhere).
  void DropPeakHint() { peakHint_ = -1; }

  double Pitch() const { return pitch_; }
  int32_t Size() const { return size_; }
  double Rate() const { return rate_; }
  double Overlap() const { return overlap_; }
  int32_t OverlapSamples() const { return overlapSamples_; }
  double BinWidth() const { return binWidth_; }
  double PhaseAdvance() const { return phaseAdvance_; }
  int32_t MinBin() const { return minBin_; }
  int32_t MaxBin() const { return maxBin_; }
  int32_t PeakHint() const { return peakHint_; }
  int32_t LastPeakBin() const { return lastPeakBin_; }
  int32_t AveragingFrames() const { return averagingFrames_; }
  int32_t ConfirmCounter() const { return confirmCounter_; }
  double Candidate() const { return candidate_; }
  double SlewLimit() const { return slewLimit_; }
  bool SlewOn() const { return slewOn_; }
  float MaxMagnitude() const { return maxMagnitude_; }
  // h values each.
  const float* Magnitudes() const { return magnitudes_.Data(); }
  const double* Frequencies() const { return frequencies_.Data(); }
  const ZFFT& AutocorrelationFft() const { return autocorrelationTransform_.Forward(); }

 private:
  void ApplyHarmonicProducts(int32_t h);
  int32_t Bins() const { return size_ / 2; }

  int32_t size_ = 0;
  double overlap_ = kDefaultOverlap;
  int32_t overlapSamples_ = 0;
  double rate_ = 0.0;
  int32_t minBin_ = 0;
  int32_t maxBin_ = 0;
  double phaseAdvance_ = 0.0;
  double binWidth_ = 0.0;
  int32_t peakHint_ = 0;
  ZAutocorrelationTransform autocorrelationTransform_;
  ZAlignedArray<float> magnitudes_;
  ZAlignedArray<float> phases_;
  ZAlignedArray<float> work_;
  ZAlignedArray<double> frequencies_;
  ZAlignedArray<double> previousPhases_;
  ZAlignedArray<double> harmonicEstimates_;  // AcceptPeak's list, h values
  ZAlignedArray<float> autocorrelation_;     // S values
  float maxMagnitude_ = 0.0f;
  double candidate_ = 0.0;
  int32_t averagingFrames_ = 0;
  int32_t confirmCounter_ = 0;
  double slewLimit_ = 0.0;
  bool slewOn_ = false;
  int32_t lastPeakBin_ = -1;
  double pitch_ = -1.0;
};

// The autocorrelation period of a frame of `length` samples: the frame
// zero-padded to S (the power of two at or above 2 length), its power
// spectrum transformed back, then past the first negative lobe the lag of
// the largest extreme. bin = length / lag. -1 (bin -1) for a frame of no
// energy (r[0] <= 1e-5, or not a number). `work` holds S floats; the
// transform is set to S (planning when its size differs: configuration
// cost).
int32_t FindAutocorrelationPeriod(int32_t length, const float* frame, int32_t& bin,
                                  ZAutocorrelationTransform& transform, float* work);

// S for a frame length: the power of two at or above 2 length (2 length
// itself below 2; 0 for lengths below 1 or above 2^29).
int32_t AutocorrelationSize(int32_t length);
