// The analysis core that every spectrum analyzer is built on: input
// decimation of high rates, the shared FFT, window, filters and buffers,
// and the work on a channel entry's samples: framing with overlap, the
// cascade of five resolution levels at halved rates (super resolution),
// windowing, the FFT, the magnitude spectrum with peak detection, the
// optional logarithm and the hand-over to the entry's methods.
//
//   Setup(inputRate, fftSize, topFrequencyHz, timeResolution)
//        sizes everything the feed needs: decimation and its low-pass, the
//        FFT (power of two, 8 .. 65536), the window (length shortened by
//        timeResolution 0..1 down to 20 ms), frame, magnitudes and the two
//        scratch buffers; and the display's mappings: Mapping(0) puts the
//        bins on the 1024 display points from 20 Hz to topFrequencyHz,
//        Mapping(1 + k) level k's bins on its stretch of them. Allocates;
//        user-interface thread, while the owner's processing lock keeps
//        the feed out. A mapping is rebuilt only when its size, points or
//        rate changed
//
// The level table (set by the first Setup): level k covers the display
// points LevelFirst(k) .. LevelLast(k), {613 .. 1023, 408 .. 818, 203 .. 613,
// 0 .. 408, 0 .. 203}, and neighbouring levels cross-fade between the
// points FadeEdge(k + 1) .. FadeEdge(k), {1023, 818, 613, 408, 203, 0}.
// Each level's rate is half the one above it, so a display point sits at
// twice the bin position one level down: the low levels resolve the low
// frequencies with bins 2, 4, 8 and 16 times narrower.
//   ConfigureChannel / ResetChannel
//        create, delete, set up and reset an entry's levels and methods
//        (allocates; takes the entry's lock)
//   RenderDisplaySpectrum(channel, out, method, deharmonize)
//        the entry's current spectrum of one method as 1024 linear values
//        on the display points. One level through Mapping(0); with super
//        resolution the five levels joined, each raised by e^0.316 per
//        level below the top and cross-faded with its neighbours in the
//        log domain. Zeros when the method is missing (on any level) or the
//        entry is not configured for the current size. Waits for the
//        entry's lock (re-entrant, so the sonogram's receiver may call it
//        on the audio thread under the lock it holds); allocates nothing:
//        the work spectrum is on the stack, the bins are the entry's. Cost
//        per level: a Get, an exp pass over N / 2 bins, the deharmonizing
//        step and the mapping; joined, a log and an exp pass over 1024
//   ApplyPrefilter(spectrum)
//        nothing here; the analyzer multiplies by its prefilter gains
//   FeedChannel(channel, samples, count)
//        one block of one entry. Audio thread: no allocation, no lock wait,
//        no throw. Blocks of an entry whose buffers do not match the
//        current FFT size (never configured, or configured for another
//        size) are dropped
//
// Cost per frame of N samples and level: a window multiply, a real FFT, a
// magnitude pass, a logarithm pass and one pass per method, about
// 5 N log2 N flops; with super resolution the four lower levels add at
// most one frame each per level-0 frame, and four half-band sections run
// over each level's new samples.
#pragma once

#include <cstdint>

#include "analysis/ZAnalyzerChannel.h"
#include "analysis/ZResampleBuffer.h"
#include "core/ZArray.h"
#include "dsp/ZFilterSection.h"
#include "dsp/spectral/ZFFT.h"
#include "dsp/spectral/ZWindowFunction.h"

class ZSpectrumAnalysis {
 public:
  static constexpr int32_t kMinFftSize = 8;
  static constexpr int32_t kMaxFftSize = 65536;
  // Input decimation works on chunks of this many samples, a multiple of
  // every decimation factor, so the scratch needs no more.
  static constexpr int32_t kDecimationChunk = 4096;
  // Rates above this are decimated to 50 .. 100 kHz before analysis.
  static constexpr double kDecimationThresholdHz = 100000.0;
  static constexpr int32_t kDisplayPoints = 1024;
  static constexpr double kLowestFrequencyHz = 20.0;
  static constexpr int32_t kMappings = 1 + ZAnalyzerChannel::kLevels;
  // The level table: first points, last points, cross-fade edges.
  static constexpr int32_t kLevelTableSize = 16;

  ZSpectrumAnalysis() = default;
  virtual ~ZSpectrumAnalysis() = default;
  ZSpectrumAnalysis(const ZSpectrumAnalysis&) = delete;
  ZSpectrumAnalysis& operator=(const ZSpectrumAnalysis&) = delete;

  void Setup(double inputRate, int32_t fftSize, int32_t topFrequencyHz, double timeResolution);
  // A new window type at the current length. Raises ZException "Unknown
  // signal window type." for a type outside 0 .. 8.
  void SetWindowType(int32_t type);

  void ConfigureChannel(ZAnalyzerChannel& channel, const ZAnalyzerChannelConfig& config);
  void ResetChannel(ZAnalyzerChannel& channel);
  void FeedChannel(ZAnalyzerChannel& channel, const float* samples, int32_t count);
  virtual void RenderDisplaySpectrum(ZAnalyzerChannel& channel, float* out, int32_t method, double deharmonize);
  virtual void ApplyPrefilter(float* spectrum) const { (void)spectrum; }

  int32_t FftSize() const { return fft_.Size(); }
  double InputRate() const { return inputRate_; }
  double AnalysisRate() const { return analysisRate_; }
  int32_t Decimation() const { return decimation_; }
  const ZWindowFunction& Window() const { return window_; }
  float WindowGain() const { return windowGain_; }
  // The last transformed frame (N values, packed), for inspection.
  const float* Frame() const { return frame_.Data(); }
  const ZResampleBuffer& Mapping(int32_t index) const { return mappings_[index]; }
  // The whole level table: first points [0..4], last points [5..9],
  // cross-fade edges [10..15]; zeros before the first Setup.
  const int32_t* LevelTable() const { return levelTable_; }
  int32_t LevelFirst(int32_t level) const { return levelTable_[level]; }
  int32_t LevelLast(int32_t level) const { return levelTable_[ZAnalyzerChannel::kLevels + level]; }
  int32_t FadeEdge(int32_t index) const { return levelTable_[2 * ZAnalyzerChannel::kLevels + index]; }

  // Peak-detection amount (0 off, 1 lowers every non-peak bin by 120 dB)
  // and its threshold in dB below the frame's maximum. Set with the
  // configuration, read by the feed.
  double PeakDetection = 0.0;
  double PeakDetectionThreshold = -40.0;

 private:
  void AppendToLevel(ZAnalyzerChannel& channel, int32_t level, const float* samples, int32_t count);
  void ProcessFrame(ZAnalyzerChannel& channel, int32_t level);
  void PassDown(ZAnalyzerChannel& channel, int32_t level);
  void AnalyseFrame(ZAnalyzerChannel& channel, int32_t level);
  void ProcessSpectrum(ZAnalyzerChannel& channel, float* frame, int32_t level);
  void DetectPeaks(float* m, int32_t half) const;
  void SetupMethods(ZAnalyzerChannel& channel, int32_t level, const ZAnalyzerChannelConfig& config);
  void SetupMappings(int32_t fftSize, int32_t topFrequencyHz);
  // One level's method into the entry's bins, as linear magnitudes with
  // the deharmonizing step applied.
  void ReadBins(ZAnalyzerChannel& channel, const ZSpectrumAnalysisMethod& method, double deharmonize);

  double inputRate_ = 0.0;
  double analysisRate_ = 0.0;
  int32_t decimation_ = 1;
  ZFFT fft_;
  ZWindowFunction window_;
  float windowGain_ = 1.0f;
  ZAlignedArray<float> frame_;
  ZAlignedArray<float> magnitudes_;
  // Input decimation's output, and apart from it the half-band output of
  // the level cascade, which runs while decimated input is still waiting.
  ZAlignedArray<float> decimationBuffer_;
  ZAlignedArray<float> halfBandBuffer_;
  ZFilterSection inputFilter_[ZAnalyzerChannel::kFilterSections] = {};
  ZFilterSection halfBandFilter_[ZAnalyzerChannel::kFilterSections] = {};

 protected:
  ZResampleBuffer mappings_[kMappings];
  int32_t levelTable_[kLevelTableSize] = {};
};
