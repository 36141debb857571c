// One stream of audio that the analyzer measures (channel entry 0 or 1):
// the frame buffers of its five resolution levels, the analysis methods of
// each level, the receivers told of every level-0 frame and the state of
// the input decimation filter. The work on it is ZSpectrumAnalysis's; this
// class holds the data and sets up and releases levels.
//
// Lock: Lock guards the methods and the receiver list; it is re-entrant.
// The audio thread tries it per frame (a frame is left unanalysed while the
// display side holds it) and the display read-out and the configuration
// take it. The frame buffers and filter states are touched only by the
// feed and by the configuration, which the owner's processing lock keeps
// apart.
#pragma once

#include <cstdint>
#include <memory>

#include "analysis/ZSpectrumAnalysisMethod.h"
#include "core/ZArray.h"
#include "core/ZLock.h"
#include "dsp/ZFilterSection.h"

class ZSpectrumReceiver;

// The settings handed to ZSpectrumAnalysis::ConfigureChannel.
struct ZAnalyzerChannelConfig {
  double averageLength = 0.0;  // seconds
  double overlap = 0.0;        // fraction of a frame shared with the next
  bool superResolution = false;
  bool logDomain = true;
  bool methodEnabled[ZSpectrumAnalysisMethod::kMethods] = {};

  // What an entry that receives audio before any configuration gets: no
  // averaging, no overlap, five levels, log domain, every method.
  static ZAnalyzerChannelConfig Fallback();
};

struct ZAnalyzerLevel {
  ZAlignedArray<float> samples;  // N samples in time order, oldest first
  int32_t fill = 0;
  ZFilterSectionState halfBandState[4];  // on this level's signal, feeding level + 1
  int64_t frames = 0;                    // frames analysed since set-up
};

class ZAnalyzerChannel {
 public:
  static constexpr int32_t kLevels = 5;
  static constexpr int32_t kFilterSections = 4;

  ZAnalyzerChannel() = default;
  ~ZAnalyzerChannel();
  ZAnalyzerChannel(const ZAnalyzerChannel&) = delete;
  ZAnalyzerChannel& operator=(const ZAnalyzerChannel&) = delete;

  // Sizes the level's frame buffer to fftSize samples, empties it and its
  // filter state, and sets up its existing methods. Allocates; takes Lock.
  void SetupLevel(int32_t level, int32_t frames, int32_t fftSize, double frameRate);
  // Frees the level's frame buffer and deletes its methods. Takes Lock.
  void ReleaseLevel(int32_t level);
  // Registers a display to be told of every level-0 frame (allocates;
  // takes Lock). RemoveReceiver forgets it.
  void AddReceiver(ZSpectrumReceiver* receiver);
  void RemoveReceiver(ZSpectrumReceiver* receiver);

  // Read-outs for the displays, under Lock.
  ZSpectrumAnalysisMethod* Method(int32_t level, int32_t method) const { return methods_[level][method].get(); }
  const ZAnalyzerLevel& Level(int32_t level) const { return levels_[level]; }
  double AverageLength() const { return averageLength_; }
  int32_t Keep() const { return keep_; }
  bool SuperResolution() const { return superResolution_; }
  bool LogDomain() const { return logDomain_; }

  mutable ZCriticalSection Lock;

 private:
  friend class ZSpectrumAnalysis;

  double averageLength_ = 0.0;
  int32_t keep_ = 0;
  bool superResolution_ = false;
  bool logDomain_ = true;
  ZAnalyzerLevel levels_[kLevels];
  std::unique_ptr<ZSpectrumAnalysisMethod> methods_[kLevels][ZSpectrumAnalysisMethod::kMethods];
  ZArray<ZSpectrumReceiver*, 2> receivers_;
  ZFilterSectionState inputFilterState_[kFilterSections];
  // The display read-out's bins and mapping work (N / 2 + 1 values each),
  // the entry's own so that the two entries can be read at once.
  ZAlignedArray<float> displayBins_;
  ZAlignedArray<float> displayWork_;
};
