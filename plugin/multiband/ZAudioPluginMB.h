// The plug-in class of the multiband processor modules. It splits its
// input into bands with a crossover, runs each band through a band
// processor (a complete child plug-in of the derived module's own band
// class, owned here), sums the bands and surrounds them with the standard
// dry/wet and gain parameters; an optional master processor, a further
// child, runs on the sum.
//
// The derived module fills BandProcessors (and may set MasterProcessor) in
// its constructor or in its DefineParameters before it calls this one, and
// chooses Features, Options and the defaults below.
//
//   DefineParameters      the standard parameters (by feature), the band
//                         parameters and limits, the band count, the
//                         children attached with their band index, the
//                         band template saved
//   ResetBands(n, load)   limits from the default table (above six bands
//                         spaced evenly in log frequency), band gains and
//                         pans 0, mutes and bypasses off; band count n; no
//                         listener told
//   RegisterParameters    own rows, standard rows, band rows (not with
//                         fixed bands), master rows under its group, each
//                         band processor's under "Band " + (i + 1)
//   IsParameterActive     a band processor's row only while its band is
//                         in use
//   OnParameterEdit       the base's edit, then with Link on (or Alt held
//                         in the editor) the same row of every other band
//                         processor in use, once
//   ReInitializeCrossover the crossover rebuilt under the plug-in lock for
//                         "Crossover type" (11 to 13 act as 10)
//   SetupCrossover        builds every crossover object for a type
//   Clear, CollectPlugins, WakeUp, UpdateMaxBlockSize, PrepareBlock and
//   the figures (latency, tail, sleep delay, gains) reach the children
//   InitMultiBandLatencyCompensation  alignment and dry delays from the
//                         band latencies (every block and after set-up)
//   ProcessBasicPlugin    one sub-block: gains, band inputs, band
//                         processors with dry/wet, mute and bypass, sum,
//                         output gain, master, analyzer feeds. Cost: the
//                         crossover, the children's roads and a few vector
//                         passes per band and channel; one scratch block
//                         from the pool (two for "Level"), no allocation
//   ProcessBypassed       a channel left unprocessed kept in phase
//                         ("Analog" from 12 dB/oct: its all-pass groups)
//   Store                 the multiband keys, bands, master and band
//                         processors, then the base's keys
//   FeedGainReductionMeter  the bands' curves folded per channel
//
// Threads: definition, registration and the listeners on the user-
// interface thread; ReInitializeCrossover under the plug-in lock from any
// thread (the lock lets its holder take it again). A rebuild during a
// block (the pending flag) redesigns in place; a change of size (band or
// channel count, FIR length, spectral FFT size) is rebuilt at once by the
// thread that made it, as a type change is.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "analysis/ZSpectrumAnalyzer.h"
#include "dsp/crossover/ZAnalogCrossover.h"
#include "dsp/crossover/ZFIRCrossover.h"
#include "dsp/spectral/ZFFTFilter.h"
#include "dsp/spectral/ZSpectralCrossover.h"
#include "dsp/spectral/ZSplitLevels.h"
#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/multiband/ZBandLimitParameter.h"
#include "plugin/multiband/ZCrossoverTypes.h"
#include "plugin/multiband/ZDelayLineSets.h"
#include "plugin/multiband/ZMBBlockState.h"
#include "plugin/multiband/ZPanoramaCrossover.h"
#include "settings/ZSettingsNode.h"

class ZAudioPluginMB : public ZAudioPlugin {
 public:
  // Feature flags: which standard parameters exist and how bands behave.
  static constexpr uint8_t kFixedBands = 0x01;
  static constexpr uint8_t kDryWet = 0x08;
  static constexpr uint8_t kSecondDryWet = 0x10;
  static constexpr uint8_t kInputGain = 0x20;
  static constexpr uint8_t kOutputGain = 0x40;
  static constexpr uint8_t kTempGain = 0x80;
  // Option flags.
  static constexpr uint8_t kOptionSet = 0x01;
  static constexpr uint8_t kOptionDryWetInputGain = 0x02;
  static constexpr uint8_t kOptionDryWetOutputGain = 0x04;
  static constexpr uint8_t kOptionAlignLatency = 0x08;
  static constexpr uint8_t kOptionMasterSwitch = 0x40;

  explicit ZAudioPluginMB(const ZPluginCreationRecord& record);
  ~ZAudioPluginMB() override;

  // --- children and bands
  void Clear() override;
  // This object, the master processor, then every band processor.
  void CollectPlugins(std::vector<ZAudioPlugin*>& list);
  void ResetBands(int32_t count, bool loadTemplate);
  int32_t BandProcessorCount() const { return static_cast<int32_t>(BandProcessors.size()); }
  ZAudioPlugin& Band(int32_t i) const { return *BandProcessors[static_cast<size_t>(i)]; }
  // The master processor (when there is one), then every band processor.
  int32_t ChildPluginCount() const override { return (MasterProcessor ? 1 : 0) + BandProcessorCount(); }
  ZAudioPlugin* ChildPlugin(int32_t i) const override;
  // A child's report of this kind stops here.
  void ReportToParent(ZAudioPlugin* source, double a, double b, double c) override;

  // --- parameters
  void DefineParameters() override;
  void RegisterParameters() override;
  bool IsParameterActive(int32_t row) override;
  bool OnParameterEdit(int32_t row, double normalized) override;

  // --- crossover
  void ReInitializeCrossover(bool reset);
  void SetupCrossover(int32_t type, bool reset);

  // --- set-up and reported figures
  void Setup_Locked() override;
  void ProcessUpdate() override;
  int32_t GetPluginLatency() const override;
  int32_t GetPluginTailSize() const override;
  int32_t GetSleepTail() override;
  void WakeUp() override;
  void UpdateMaxBlockSize() override;
  void PrepareBlock(int32_t samples) override;
  float GetInputGain() override;
  float GetOutputGain() override;

  // --- latency compensation: alignment delays (max - latency of band k)
  // and dry delays (latency of band k), one line per channel slot
  void InitMultiBandLatencyCompensation();
  ZDelayLineSets AlignmentDelays;
  ZDelayLineSets DryDelays;

  // --- processing (audio thread, under the processing lock)
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  // The block's gains and dry/wet ramps; advances their previous values.
  ZMBBlockState ReadBlockState(int32_t n);
  void ProcessBandInput(const ZMBBlockState& state, int32_t band, const float* const* source, float* const* A,
                        int32_t n, const float* levelCurve);
  void RunBand(const ZMBBlockState& state, int32_t band, float** A, float** B, float** sum, int32_t n);
  // channel: false for channel 0, true for channel 1 of a stereo mode.
  void ProcessBypassed(float* buffer, int32_t n, bool channel) override;

  // --- settings
  void Store(const ZStoreContext& context) override;
  void StoreBands(const ZStoreContext& context);
  void AfterLoad() override { ZAudioPlugin::AfterLoad(); }

  // --- gain reduction: each band processor's curves folded per channel
  // into GainBuffers (an empty buffer: none), the deepest reduction wins
  void FeedGainReductionMeter(ZAudioPlugin* reporter, const float* const* gains, int32_t samples,
                              int32_t channels) override;
  int32_t GainReductionChannelLimit = 2;
  std::vector<std::vector<float>> GainBuffers;

  // The two load-message texts of the load report that plug-in kinds fill
  // while they convert older settings; Store empties them first.
  ZString LoadMessages[2];

  // The analyzer of the crossover. Analyzer points at it; the feeds and the
  // store go through the pointer, which a test may point elsewhere or null.
  ZSpectrumAnalyzer CrossoverAnalyzer;
  ZSpectrumAnalyzer* Analyzer = &CrossoverAnalyzer;

  // --- choices of the derived module (its constructor)
  int32_t DefaultBandCount = 3;
  uint8_t Features = kDryWet | kInputGain | kOutputGain;
  uint8_t Options = kOptionSet | kOptionMasterSwitch;
  bool DryWetAffectsInputGain = true;
  bool DryWetAffectsInputPan = true;
  bool MBDryWetAffectsInputGain = false;
  bool MBDryWetAffectsOutputGain = true;
  float InputLevel = 1.0f;
  float OutputLevel = 1.0f;
  bool MasterEnabled = true;
  ZString MasterParameterGroup;
  int32_t OutputGainNumber = 0;

  // --- band parameters, one per band processor (limits: one fewer)
  std::vector<std::unique_ptr<ZBandLimitParameter>> BandLimits;
  std::vector<std::unique_ptr<ZDecibelParameter>> BandGains;
  std::vector<std::unique_ptr<ZPlainValueParameter>> BandPans;
  std::vector<std::unique_ptr<ZSwitchParameter>> BandMutes;
  std::vector<std::unique_ptr<ZSwitchParameter>> BandBypasses;

  // --- the standard parameters
  ZPercentParameter DryWet;
  ZPercentParameter DryWet2;
  bool DryWet0 = false, DryWet100 = false, DryWet20 = false, DryWet2100 = false;
  ZDecibelParameter InputGain;
  ZDecibelParameter OutputGain;
  ZDecibelParameter TempGain;
  double TempGainOutputFactor = 1.0;
  ZPercentParameter CrossoverLevelSlope;
  ZGainParameter CrossoverLevelValue;
  ZDecibelParameter CSSlope;
  ZPercentParameter CSSmoothing;
  ZPercentParameter CSSpectralResolution;
  ZTimeParameter CSTransientResolution;
  ZTimeParameter CSTransientRelease;
  ZListParameter CrossoverType;
  ZListParameter CrossoverMode;

  // --- state
  int32_t BandCount = 1;
  int32_t CurrentCrossoverType = 0;
  int32_t CrossoverLatency = 0;
  bool SideChainSplit = false;
  bool Link = false;
  int32_t LinkedEditDepth = 0;
  // Set by listeners on the user-interface thread, taken by the next block
  // (one relaxed exchange a block).
  std::atomic<bool> CrossoverRebuildPending{false};

  // --- the crossover objects (one state per channel slot: bus x stride)
  ZAnalogCrossover AnalogCrossover;
  std::vector<std::unique_ptr<ZAnalogCrossoverState>> AnalogStates;
  std::unique_ptr<ZFIRCrossover> FIRCrossover;
  std::vector<std::unique_ptr<ZFFTFilterStates>> FIRStates;
  ZSplitLevels SplitLevels;
  ZPanoramaCrossover PanoramaWeights;
  std::vector<std::unique_ptr<ZSpectralCrossover>> SpectralCrossovers;

  // --- children (owned)
  std::vector<std::unique_ptr<ZAudioPlugin>> BandProcessors;
  // Band processor 0's settings as saved when the parameters were defined.
  std::unique_ptr<ZDataNode> BandTemplate;
  std::unique_ptr<ZAudioPlugin> MasterProcessor;

  bool CollapsedBandEditor = false;
  bool CollapsedMultiBandMeters = true;

  // The values of the previous block of the ramped parameters.
  ZMBPreviousValue InputGainRamp, OutputGainRamp, TempGainRamp, DryWetRamp, DryWet2Ramp, LevelValueRamp;
  std::vector<ZMBPreviousValue> BandGainRamps, BandPanRamps;

 protected:
  // The listeners of the crossover parameters.
  void OnCrossoverTypeChanged(ZParameterEventPayload*);
  void OnLevelSlopeChanged(ZParameterEventPayload*);
  void OnCrossoverParameterChanged(ZParameterEventPayload*);
  void OnSpectralResolutionChanged(ZParameterEventPayload*);

 private:
  void DefineStandardParameters();
  void DefineBandParameters();
  void AttachChildren();
  bool MasterInUse() const;
  int32_t BandLatency(int32_t band) const;
  int32_t SpectralFFTSize() const;
  // The rate the crossover runs at: the processing rate once set up.
  double CrossoverRate() const { return ProcessingRate() > 0.0 ? ProcessingRate() : HostSampleRate; }
  int32_t ChannelSlots() const { return InputBuses() * BusChannelStride; }
  void SetupFrequencyCrossover(int32_t type, bool reset, const double* limits, int32_t n);
  void SetupSpectralCrossover(int32_t type, const double* positions, int32_t n);
  void AssignLimitValueTypes();
  void PrepareProcessingState();
  bool EditorShowing() const;
  // The crossover analyzer's sources (the side chain with a second input
  // bus), its owner lock and rate; the first set-up also picks its source
  // and alpha. Allocates; under the processing lock.
  void SetupCrossoverAnalyzer();
  void FeedAnalyzerInput(const float* const* main, const float* const* sideChain, int32_t n);
  void FeedAnalyzerOutput(const float* const* outputs, int32_t n);
  void MixDryWet(const ZMBBlockState& state, int32_t band, float* const* A, float* const* B, int32_t n);

  // n floats of the block's scratch for the delayed dry signal (in a block).
  float* dryBuffer_ = nullptr;
  bool analyzerSourceChosen_ = false;
};
