/*
 * Splits channels into bands by weighting FFT bins with gains derived from per-bin levels.
 * ProcessBand runs the filter bank during band 0 and keeps the output of every band; the bank
 * calls ProcessSpectra once per completed frame, which measures each channel once and then has
 * BandGains work out each band's weights. Later bands only copy from the kept output, so band 0
 * has to come first in a block. Configure prepares the bank, split edges and detectors this path
 * relies on.
 */
#include "dsp/spectral/ZSpectralCrossover.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZMovingAverageKernel.h"
#include "dsp/kernels/ZSpectrumSlopeKernel.h"
#include "dsp/spectral/ZSpectralConstants.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorComplex.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorLoops.h"
#include "platform/vector/ZVectorMath.h"
#include "system/ZScratchBufferPool.h"

namespace {

// Silence is held at this level, which reads as -300 dB, so the logarithm stays finite.
constexpr float kLevelFloor = 1e-15f;
constexpr float kLogToDecibel = 8.68588924f;        // 20 / ln 10
constexpr double kDecibelToLog = 0.115129254758358;  // ln 10 / 20

// dst[k] = src[k] * gain[k] for n complex values (both parts of each).
// Element 0 is the pair (DC, Nyquist): both take one gain.
void ScaleComplex(const float* __restrict src, const float* __restrict gain, float* __restrict dst, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    dst[2 * k] = src[2 * k] * gain[k];
    dst[2 * k + 1] = src[2 * k + 1] * gain[k];
  }
}

// min(x, 0) by value (std::min's reference result keeps the loops from
// vectorising).
inline double AtMostZero(double x) { return 0.0 < x ? 0.0 : x; }

// The per-bin loops in the platform's vectorising loop shapes. A band above
// a split falls by s dB per dB below the split's upper edge, a band below
// it by s dB per dB above its lower edge.
void AddBelowEdge(const double* x, double upperEdge, double s, double* att, int32_t n) {
  // With the upper edge at -17 dB and s = 2, a bin at -20 dB adds (-20 + 17) * 2 = -6 dB; one at
  // -17 dB or louder adds 0.
  zvec::loops::ZipInPlace(att, x, n, [=](double a, double v) { return a + AtMostZero((v - upperEdge) * s); });
}
void AddAboveEdge(const double* x, double lowerEdge, double s, double* att, int32_t n) {
  zvec::loops::ZipInPlace(att, x, n, [=](double a, double v) { return a + AtMostZero((lowerEdge - v) * s); });
}
// dB into the argument of exp (float), for 10^(dB/20).
void ToLogGain(const double* db, float* arg, int32_t n) {
  zvec::loops::Map(db, arg, n, [](double v) { return static_cast<float>(v * kDecibelToLog); });
}
void Widen(const float* src, double* dst, int32_t n) {
  zvec::loops::Map(src, dst, n, [](float v) { return static_cast<double>(v); });
}

}  // namespace

void ZSpectralCrossover::SetSplitLevels(ZSplitLevels& record, int32_t bandCount, const double* levels, double slope) {
  const int32_t n = std::max(bandCount, 0);
  record.bandCount = n;
  const double s = std::fabs(slope);
  record.slope = s;
  record.upperEdges.SetCount(n);
  record.lowerEdges.SetCount(n);
  for (int32_t i = 0; i < n; ++i) record.upperEdges[i] = record.lowerEdges[i] = 0.0;
  // A distance of 6 / s from an edge costs 6 dB, so both neighbouring bands have about half gain
  // at the split level whatever the slope. A level of -20 dB with s = 2 gives a reach of 3 and
  // edges at -17 and -23.
  const double reach = 6.0 / s;
  for (int32_t i = 0; i + 1 < n; ++i) {
    record.upperEdges[i] = levels[i] + reach;
    record.lowerEdges[i] = levels[i] - reach;
  }
}

void ZSpectralCrossover::Configure(ZSpectralCrossoverSettings& settings) {
  if (settings.stride < settings.channels) settings.stride = settings.channels;
  settings_ = settings;
  // Only the stride goes back to the caller; these limits apply to the private copy.
  settings_.channels = std::max(settings_.channels, 0);
  settings_.bandCount = std::clamp(settings_.bandCount, 0, ZSpectralCrossoverSettings::kMaxBands);

  SetInputSets(1);
  SetOutputs(settings_.bandCount);
  SetChannels(settings_.channels);
  SetStride(settings_.stride);
  SetSize(settings_.fftSize);
  SetOverlap(settings_.overlap);
  Setup();

  SetSplitLevels(splits_, settings_.bandCount, settings_.splitLevels, settings_.slope);
  // Comes after Setup because the detectors' frame rate depends on the overlap computed there.
  if (settings_.mode == ZSpectralCrossoverSettings::kModeTransient) ConfigureDetectors();
}

void ZSpectralCrossover::ConfigureDetectors() {
  const int32_t channels = settings_.channels;
  const int32_t bins = std::max(Size() / 2, 0);
  while (detectors_.Count() < channels) detectors_.Add(new DetectorArray());
  detectors_.Truncate(channels, false);
  for (DetectorArray* array : detectors_) {
    while (array->Count() < bins) array->Add(new ZSpectralTransientDetector());
    array->Truncate(bins, false);
  }
  if (Size() < 2) return;
  // Detectors take one value per hop, not per sample: 48000 Hz with N = 2048 and d = 1536 gives
  // 48000 / 512 = 93.75 frames per second.
  const double frameRate = settings_.rate / (Size() - OverlapSamples());
  for (DetectorArray* array : detectors_) {
    for (ZSpectralTransientDetector* d : *array) d->Configure(settings_.transientWindow, settings_.transientRelease, frameRate);
  }
}

void ZSpectralCrossover::ReserveBlock(int32_t maxCount) {
  bandOutputs_.Prepare(settings_.bandCount, settings_.channels, settings_.stride, maxCount);
}

void ZSpectralCrossover::ResetDetectors() {
  if (Size() != 0) Reset();
  for (DetectorArray* array : detectors_) {
    for (ZSpectralTransientDetector* d : *array) d->Reset();
  }
}

void ZSpectralCrossover::ProcessBand(int32_t band, const float* const* inputs, float* const* outputs, int32_t count) {
  if (count <= 0) return;
  const int32_t channels = settings_.channels;
  if (Size() <= 0) {
    for (int32_t c = 0; c < channels; ++c) zvec::Zero(outputs[c], count);
    return;
  }
  if (band == 0) {
    bandOutputs_.Prepare(settings_.bandCount, channels, settings_.stride, count);
    Process(inputs, bandOutputs_.Table(), count);
  }
  const bool known = band >= 0 && band < bandOutputs_.Bands();
  // Limits the copy to what band 0 produced: after a block of 256, a request for 300 gets 256
  // samples and 44 zeros.
  const int32_t have = known ? std::min(count, bandOutputs_.Length()) : 0;
  for (int32_t c = 0; c < channels; ++c) {
    if (have > 0) zvec::Copy(bandOutputs_.Block(band, c), outputs[c], have);
    zvec::Zero(outputs[c] + have, count - have);
  }
}

void ZSpectralCrossover::ProcessSpectra(const float* const* inputSpectra, float* const* outputSpectra, int32_t size) {
  const int32_t bins = size / 2;
  const int32_t bands = splits_.bandCount;
  if (bins < 1) return;
  // attenuation and levels (double), magnitude, level, gain and a work
  // array (float), h each.
  const int32_t bytes = bins * static_cast<int32_t>(2 * sizeof(double) + 4 * sizeof(float));
  // At 32 bytes per bin, N = 2048 borrows 32768 bytes; the channels and bands reuse the same six
  // arrays in turn.
  ZScopedScratchBuffer scratch(bytes);
  double* attenuation = reinterpret_cast<double*>(scratch.Data());
  double* levelDb = attenuation + bins;
  float* magnitude = reinterpret_cast<float*>(levelDb + bins);
  float* level = magnitude + bins;
  float* gain = level + bins;
  float* work = gain + bins;
  // Taken from the bank, not from settings_, because Setup replaces the stride with the channel
  // count when there is at most one output.
  const int32_t stride = Stride();
  for (int32_t c = 0; c < settings_.channels; ++c) {
    const float* spectrum = inputSpectra[c];
    MeasureLevels(c, spectrum, magnitude, level, work, size);
    Widen(level, levelDb, bins);  // the attenuations are summed in double
    for (int32_t b = 0; b < bands; ++b) {
      float* out = outputSpectra[b * stride + c];
      // A single band has no split and therefore unit gain. The levels were still measured above,
      // so the transient detectors keep advancing in mode 1.
      if (bands < 2) {
        zvec::Copy(spectrum, out, size);
        continue;
      }
      BandGains(b, levelDb, attenuation, gain, bins);
      ScaleComplex(spectrum, gain, out, bins);
    }
  }
}

// The per-bin value in dB of one channel's spectrum, into level.
void ZSpectralCrossover::MeasureLevels(int32_t channel, const float* spectrum, float* magnitude, float* level,
                                       float* work, int32_t size) {
  const int32_t bins = size / 2;
  zvec::Magnitude(spectrum, magnitude, bins);
  zvec::MultiplyConstant(magnitude, static_cast<float>(std::sqrt(1.0 / size)), level, bins);
  if (std::fabs(settings_.tilt) >= zspectral::kUnchanged) zkernel::ApplySpectrumSlope(level, level, bins, settings_.tilt, settings_.rate);
  if (settings_.smoothingBins > 0) {
    zkernel::MovingAverage(work, level, bins, settings_.smoothingBins, true);
    zvec::Copy(work, level, bins);
  }
  // Tilt and smoothing come first, so the detectors see the adjusted levels and their measures are
  // not averaged across bins.
  if (settings_.mode == ZSpectralCrossoverSettings::kModeTransient && size >= 2 && channel < detectors_.Count()) {
    DetectorArray& detectors = *detectors_[channel];
    const int32_t measured = std::min(bins, detectors.Count());
    for (int32_t k = 0; k < measured; ++k) level[k] = detectors[k]->Measure(level[k]);
  }
  zvec::ThresholdBelow(kLevelFloor, level, bins);
  zvec::Log(level, bins);
  zvec::MultiplyConstant(kLogToDecibel, level, bins);
}

// Band b's gain for every bin from the bins' values in dB.
void ZSpectralCrossover::BandGains(int32_t band, const double* levelDb, double* attenuation, float* gain,
                                   int32_t bins) const {
  const int32_t splits = splits_.bandCount - 1;
  const double s = splits_.slope;
  zvec::Zero(attenuation, bins);
  // Splits below the band cut quiet bins, splits from the band up cut loud ones. With three bands,
  // levels -40 and -20 and s = 2, a bin at -30 dB gets 0 dB in band 1, but (-43 + 30) * 2 = -26 dB
  // in band 0.
  for (int32_t i = 0; i < band; ++i) AddBelowEdge(levelDb, splits_.upperEdges[i], s, attenuation, bins);
  for (int32_t i = band; i < splits; ++i) AddAboveEdge(levelDb, splits_.lowerEdges[i], s, attenuation, bins);
  ToLogGain(attenuation, gain, bins);
  zvec::Exp(gain, bins);
}
