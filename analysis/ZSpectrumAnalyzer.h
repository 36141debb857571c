// The spectrum analyzer engine: two channel entries fed from the owner's
// input, side chain or output, the settings that shape their analysis, the
// update that applies them and the gate and routing of the feed. The
// analysis work itself is ZSpectrumAnalysis's.
//
// Names of the fields the multiband base and the taps read:
//   Capabilities    the source bits: kInputSources (the input can be
//                   chosen), kSideChainSources (the side chain can be)
//   ViewOptions     what the graph views show: kFirstLevelAxis and
//                   kSecondLevelAxis take the analyzer's level range
//   SpectrumActive  Enabled as latched by the last ApplySettings
//   SonogramActive  SonogramEnabled as latched by the last ApplySettings
//   DataLock        the feed lock: taken only by the feeds, on the audio
//                   thread, so waiting on it never waits for the user
//                   interface
//   OpenViews       the number of attached views
//   OwnerLock       the owner's processing lock (null: no locking); the
//                   update holds it exclusively, the owner shared around
//                   processing
//
//   Update(rate, reconfigure)
//        after any change of rate or settings (user-interface thread,
//        allocates): sizes the analysis and applies the settings. Nothing
//        below 1 Hz. Raises ZException for a WindowType outside 0 .. 8
//   ApplySettings(reconfigure)
//        latches the active flags; with reconfigure (under OwnerLock)
//        configures and resets both entries, so every accumulation
//        restarts. An entry left unconfigured gets the fallback
//        configuration here, never on the audio thread
//   FeedSources(input, sideChain, output, n, channelCount)
//        one block of the owner; audio thread, gate and routing below
//   Feed(signal, n, channelCount, entry)
//        one source: entry -1 lets AnalyzerChannelMode choose the entries,
//        0 or 1 sends the mix (or the one channel) to that entry. Audio
//        thread, under DataLock from two channels on; no allocation, no
//        throw
//   FeedMode(capabilities, source)
//        the routing code: 0 input, 1 output, 2 side chain (each by channel
//        mode), 3 input to entry 0 and output to entry 1, 4 input and side
//        chain, 5 output and side chain; -1 (nothing) for a Source outside
//        0 .. 5
//   Watched()       fed at all: running hidden, or shown and not frozen
//
//   AttachDisplay / DetachDisplay(display)
//        a view that shows the analyzer (user-interface thread; attached
//        displays are the open views). Attaching hands it the display state
//   ApplyDisplaySettings()
//        fills the display state from the settings and the display records
//        and hands it to every attached display, which then repaints
//   DisplayState()  what the displays were last told
//   Store(context)
//        every stored setting on the context's node, both ways: the
//        analysis and display settings, the zoom, the prefilter, the five
//        methods' switches and display records, the comparison curve and
//        its spectrum, the sonogram and the gradient colours. Each key is
//        written only when it differs from its load default, and a missing
//        key loads the default; legacy keys (FFTSize, Overlap,
//        ShowComparison) are read, never written. Values are kept as
//        loaded (the update bounds them where it uses them), so a document
//        round-trips unchanged. Takes no lock: a loaded setting takes
//        effect with the next Update (only the smoother's new width is set
//        at once, under OwnerLock). User-interface thread
//   UpdateSmoothing()
//        the display smoother's width from Smoothness: Smoothness x 1024
//        points (at most 1024), none at 2 points or fewer. Under OwnerLock
//   ApplyPrefilter(spectrum)
//        multiplies a 1024-point display spectrum by the prefilter gains
//        while the analysis or the sonogram runs and the prefilter is in
//        use; 1024 multiplies, no allocation
//
// Stored settings are untrusted: FFTSizePow is used as 3 .. 16, OverlapPow
// as 0 .. 8; a Source or AnalyzerChannelMode out of range feeds nothing.
// The fields the feed reads while the user interface may write them are
// relaxed atomics.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>

#include "analysis/ZAnalyzerChannel.h"
#include "analysis/ZAnalyzerDisplayState.h"
#include "analysis/ZAnalyzerHub.h"
#include "analysis/ZGraphDisplaySettings.h"
#include "analysis/ZSpectrumLinks.h"
#include "analysis/ZSpectrumAnalysis.h"
#include "core/ZLock.h"
#include "dsp/ZSmoother.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeCurve.h"
#include "settings/ZGraphZoom.h"
#include "settings/ZSettingsNode.h"

struct ZControlNotice;
struct ZStoreContext;

class ZSpectrumAnalyzer : public ZSpectrumAnalysis, public ZSpectrumFeed {
 public:
  static constexpr uint8_t kSideChainSources = 0x02;
  static constexpr uint8_t kInputSources = 0x04;
  static constexpr int32_t kEntries = 2;
  static constexpr int32_t kSuperResolutionFftSize = 2048;
  static constexpr int32_t kTopFrequencyHz = 20000;
  static constexpr int32_t kMinFftSizePow = 3;
  static constexpr int32_t kMaxFftSizePow = 16;
  static constexpr int32_t kMaxOverlapPow = 8;
  // View options read by the graph views: bit 0x10 gives the first level
  // axis the analyzer's range, 0x20 the second.
  static constexpr uint8_t kFirstLevelAxis = 0x10;
  static constexpr uint8_t kSecondLevelAxis = 0x20;
  // Display records 0 .. 4 are the methods', 5 the comparison curve's.
  static constexpr int32_t kDisplayRecords = ZSpectrumAnalysisMethod::kMethods + 1;
  static constexpr int32_t kComparisonRecord = ZSpectrumAnalysisMethod::kMethods;
  static constexpr int32_t kGradientColors = 5;
  // The gradient colours from the weakest level to the strongest.
  static constexpr uint32_t kDefaultGradient[kGradientColors] = {0x00000000u, 0xFF143C78u, 0xFFBE6E00u, 0xFFFFBE00u,
                                                                 0xFFFFFFFFu};
  // Two-channel mixes are built on the stack in runs of this many samples.
  static constexpr int32_t kMixChunk = 1024;
  // The display's points, and the prefilter curve's axes: log10 of 20 Hz
  // to 20 kHz, and -80 to 20 dB.
  static constexpr double kPrefilterMinX = 1.3010299956639813;
  static constexpr double kPrefilterMaxX = 4.301029995663981;

  enum ChannelMode : int32_t { kLeft = 0, kRight = 1, kMix = 2, kSeparate = 3 };

  ZSpectrumAnalyzer();
  // The graph set goes first: it detaches itself and leaves its views.
  ~ZSpectrumAnalyzer() override;

  static int32_t FeedMode(uint8_t capabilities, int32_t source);

  void Update(double sampleRate, bool reconfigure);
  void ApplySettings(bool reconfigure);
  void FeedSources(const float* const* input, const float* const* sideChain, const float* const* output,
                   int32_t samples, int32_t channels);
  virtual void Feed(const float* const* signal, int32_t samples, int32_t channels, int32_t entry);
  virtual void Store(const ZStoreContext& context);
  void UpdateSmoothing();
  // The links a curve shapes its spectrum with: this analyzer's slope,
  // gain, smoother, view type and maximized smoothing.
  ZSpectrumLinks Links() { return {&Slope, &Gain, &Smoother, &ViewType, &MaximizedSmoothing}; }
  // n stored comparison values (at least 1) into the 1024-value spectrum:
  // n of 1024 or more resampled down (the first and last value kept),
  // fewer stretched up, one value filling all. values holds at least
  // max(n, 1024) floats and is overwritten.
  static void ResampleComparisonSpectrum(float* values, int32_t n, float* spectrum);
  bool Watched() const {
    return EnableWhenHidden.load(std::memory_order_relaxed) ||
           (OpenViews.load(std::memory_order_relaxed) > 0 && !Freeze.load(std::memory_order_relaxed));
  }
  // The gate of every feed: something to analyse, and watched.
  bool FeedOpen() const {
    return (SpectrumActive || SonogramActive || EnableWhenHidden.load(std::memory_order_relaxed)) && Watched();
  }

  // ZSpectrumFeed: Attach stores the owner's lock and updates with
  // reconfiguration; a tap's block serves as input, side chain and output.
  void Attach(ZLock* ownerLock, double sampleRate) override {
    OwnerLock = ownerLock;
    Update(sampleRate, true);
  }
  void FeedBlock(const float* const* channels, int32_t samples, int32_t channelCount) override;
  bool IsShown() const override { return OpenViews.load(std::memory_order_relaxed) > 0; }
  bool HasAnalyses() const override { return false; }
  void UpdateAnalyses() override {}

  // Shows the analyzer in a graph view: the graph set is made at the first
  // call (by the installed maker; nothing without one) and attached to the
  // view. User-interface thread.
  void AttachGraphView(ZGraphView& view);
  ZAnalyzerGraphSet* GraphSet() const { return graphSet_.get(); }
  // The display maximum, under OwnerLock: the largest current maximum of
  // the first curves of the methods in use, their second curves when both
  // channels show (channel mode 3, or a source mode of 3 or more), the
  // shown extra graphs that refer to DisplayMaximum, and the comparison
  // curve when it is enabled; 0 without graphs. Run before every paint of
  // a view (OnGraphPaint); the curves normalise with it together.
  void UpdateDisplayMaximum();
  void OnGraphPaint(ZControlNotice* notice);
  // The source mode the second curves count by: Source itself with both
  // source bits, through {0, 1, 3, 3, 3, 3, 0, 0} with the input bit only,
  // through {1, 2, 5, 1, 1, 1} with the side-chain bit only; -1 with
  // neither or a Source outside its table.
  int32_t EffectiveSourceMode() const;
  float DisplayMaximum = 0.0f;
  // Whether the curves normalise together (by DisplayMaximum).
  bool NormalizeTogether = true;

  void AttachDisplay(ZAnalyzerDisplay* display);
  void DetachDisplay(ZAnalyzerDisplay* display);
  void ApplyDisplaySettings();
  const ZAnalyzerDisplayState& DisplayState() const { return displayState_; }
  void ApplyPrefilter(float* spectrum) const override;

  // Whether the prefilter gains apply, and the gains (linear, one per
  // display point): 10^(-Depth x curve(x) / 20), recomputed by
  // ApplySettings while the analysis or the sonogram runs.
  bool PrefilterInUse() const { return prefilterInUse_; }
  const float* PrefilterGains() const { return prefilterGains_; }

  ZAnalyzerChannel& Entry(int32_t entry) { return entries_[entry]; }
  const bool* MethodsInEffect() const { return methodsInEffect_; }
  int32_t ChannelModeInEffect() const { return channelModeInEffect_; }

  ZLock* OwnerLock = nullptr;
  uint8_t Capabilities = 0;
  uint8_t ViewOptions = 0x58;
  bool Enabled = true;
  bool EnabledToo = true;
  bool SpectrumActive = false;
  std::atomic<int32_t> Source{1};
  bool SuperResolution = false;
  int32_t FFTSizePow = 12;
  int32_t OverlapPow = 2;
  int32_t WindowType = ZWindowFunction::kHann;
  int32_t ResolutiondB = -60;
  // Display settings: slope in dB per octave and gain in dB of the shown
  // curves, the deharmonizing amount, the curves' hold, bars (1: 30,
  // 2: 10), normalisation and the maximum form of the smoothing.
  double Slope = 3.0;
  double Gain = 0.0;
  double Deharmonize = 0.0;
  double Decay = 0.0;
  int32_t ViewType = 0;
  bool Normalize = true;
  bool MaximizedSmoothing = false;
  double Smoothness = 0.05;
  double AverageLength = 0.3;
  double TimeResolution = 0.0;
  std::atomic<int32_t> AnalyzerChannelMode{kMix};
  std::atomic<bool> Freeze{false};
  bool LogAveraging = true;
  std::atomic<bool> EnableWhenHidden{false};
  bool SonogramEnabled = false;
  bool SonogramActive = false;
  float SonogramAlpha = 1.0f;
  float Alpha = 0.75f;
  float AlphaDefault = 0.75f;
  bool AnalysisMethodEnabled[ZSpectrumAnalysisMethod::kMethods] = {true, false, false, false, false};
  ZGraphDisplaySettings DisplaySettings[kDisplayRecords];
  bool ComparisonEnable = false;
  float ComparisonSpectrum[kDisplayPoints] = {};
  ZColor ColorGradient[kGradientColors];
  ZGraphZoom Zoom;
  ZSmoother Smoother;
  std::atomic<int32_t> OpenViews{0};
  ZCriticalSection DataLock;
  // The prefilter curve in dB over log10 of the frequency (a flat line at
  // 0 dB to start with) and how deep it applies.
  ZEnvelope Prefilter;
  double Depth = 1.0;

 private:
  int32_t FftSizeToUse() const;
  void Configure(ZAnalyzerChannel& entry, const ZAnalyzerChannelConfig& config);
  void FeedMixed(const float* const* signal, int32_t samples, int32_t channels, int32_t entry);
  void ComputePrefilter();
  void ApplyCurveVisibility(bool active);
  void StoreAnalysisKeys(const ZStoreContext& context);
  void StoreMethods(const ZStoreContext& context);
  void StoreComparison(const ZStoreContext& context);
  void StoreComparisonSpectrum(const ZStoreContext& context);
  void StoreColors(const ZStoreContext& context);
  bool TwoEntries() const;

  ZAnalyzerChannel entries_[kEntries];
  bool methodsInEffect_[ZSpectrumAnalysisMethod::kMethods] = {};
  int32_t channelModeInEffect_ = kMix;
  bool prefilterInUse_ = false;
  float prefilterGains_[kDisplayPoints] = {};
  ZEnvelopeCurve prefilterCurve_;
  ZAnalyzerDisplayState displayState_;
  ZArray<ZAnalyzerDisplay*, 4> displays_;
  std::unique_ptr<ZAnalyzerGraphSet> graphSet_;
  // ResolutiondB when the level axes were last built; none at first.
  int64_t lastResolutiondB_ = INT64_MIN;
};
