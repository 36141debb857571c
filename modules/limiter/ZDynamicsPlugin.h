// The limiter module ("CeilingStage", class id "ZCeilingStageX", category
// "Dynamics"): per channel a look-ahead limiter on the dynamics engine
// (a curve that is the identity up to the threshold and flat above it, the
// knee rounding the corner), then one of two endings chosen once when the
// parameters are defined:
//   plain mode     (on its own in a graph) input gain, "threshold1" with
//                  automatic compensation to full scale, a waveshaper with
//                  dry/wet, a clamp at full scale and the ceiling gain;
//   relative mode  (a band of "ZCeilingStageMB" or inside "ZLoudnessPusher")
//                  a threshold in dB relative to the container's level,
//                  output gain, and a saturation amount normalised to the
//                  threshold; no clamp and no ceiling.
//
//   ResetForSetup    engine rate, own voice state sized (may allocate), the
//                    look-ahead lines given room for the look-ahead the
//                    settings ask for (where the ramps stand and where they
//                    end), meters sized
//   ResetProcessing  the settings record and the curve's three points
//                    rewritten in place, the engine configured, each
//                    channel prepared; audio thread, no allocation: a
//                    look-ahead beyond the lines' room keeps the one in
//                    force (and the latency with it) until larger rooms,
//                    grown off the audio thread where the change was made
//                    (or at the tick's change notice for one a block
//                    brought), are taken in (ZRoomOffer) at a block
//   ProcessBasicPlugin  the block with the own voice state and the meters
//   ProcessSilence   the detectors advanced over silence
//   GetPluginLatency the look-ahead length (0 while the engine is off)
//
// Stored keys besides the parameters: the engine's, "TrueHold" (only when
// off), "AttackMode", "ReleaseMode" (by name), "CustomShapes" with the custom
// attack and release shapes when a custom mode is chosen, and with the
// meter display "ZDynamicsMeters2".
//
// Audio thread cost: the engine's block (detector and one curve evaluation
// per sample and channel), then per sample one waveshaper step, a clamp and
// a multiply per channel in plain mode.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "core/ZRoomOffer.h"
#include "analysis/ZDynamicsEngine.h"
#include "dsp/ZDynamicsSettings.h"
#include "dsp/ZWaveshaper.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZFormattedParameters.h"
#include "params/ZListParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZVoiceState.h"
#include "settings/ZHeldNode.h"

class ZDynamicsGainSource;
class ZTimeGraph;
class ZTimeGraphCurve;
class ZTimeGraphSource;
struct ZModuleType;
struct ZPluginDescription;

// One voice's (or the module's own) state of the limiter: an engine state
// per channel with the pointers the engine takes, a waveshaper and its
// per-channel state.
class ZDynamicsVoiceState : public ZVoiceState {
 public:
  // Exactly `channels` states, each reset and prepared for the engine's
  // configuration; waveshaper states zeroed. Allocates when it grows.
  void SetChannelCount(ZDynamicsEngine& engine, int32_t channels);
  int32_t ChannelCount() const { return static_cast<int32_t>(pointers.size()); }

  std::vector<std::unique_ptr<ZDynamicsEngineState>> states;
  std::vector<ZDynamicsEngineState*> pointers;
  ZWaveshaper waveshaper;
  std::vector<WaveshaperChannelState> shaperStates;
};

class ZDynamicsPlugin : public ZAudioPlugin {
 public:
  explicit ZDynamicsPlugin(const ZPluginCreationRecord& record);
  ~ZDynamicsPlugin() override;

  void DefineParameters() override;
  void ResetForSetup() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  void ProcessSilence(int32_t samples) override;
  void ProcessUpdate() override;
  void SetupGUI() override;
  void Store(const ZStoreContext& context) override;
  int32_t GetPluginLatency() const override { return Engine.staticGain ? 0 : Engine.lookAheadDelay; }
  int32_t GetPluginTailSize() const override { return 0; }
  int32_t ConstructVoiceState(void* memory) override;
  bool StartVoice(const ZMIDINote& note, ZVoiceState* state) override;
  int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                       int32_t samples, bool ownBuffers) override;

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  // The side-chain band width text: 20 - 19.95 x^(1/4) with two decimals,
  // or a percentage; and its inverse, limited to 0..1.
  static ZString BandWidthText(double x, bool percent);
  static double ParseBandWidth(const ZString& text, bool percent);

  // The block: engine, then the mode's ending; meters when asked.
  void Process(ZDynamicsVoiceState& state, float* const* inputs, float* const* outputs, int32_t n, bool meters);
  // The look-ahead in samples for the current parameters.
  int32_t LookAheadSamples() const;
  // The longest look-ahead the parameters as set ask for: where the ramps
  // stand (LookAheadSamples) and where they end.
  int32_t LookAheadRoomNeeded() const;
  // At set-up: the longest a block may ask for while the settings stay
  // (LookAheadRoomNeeded and what the links and the host may set the
  // parameters to: ParameterReach).
  int32_t LookAheadRoomReached();

  bool RelativeMode() const { return relative_; }
  bool MeterDisplay() const { return meterDisplay_; }
  // The effective threshold amplitude of the last reset.
  double EffectiveThreshold() const { return threshold_; }

  // Members, in the order their parameters are defined.
  ZDecibelParameter Threshold;   // relative mode
  ZDecibelParameter OutputGain;  // relative mode
  ZDecibelParameter Gain;        // plain mode
  ZDecibelParameter Ceiling;     // plain mode
  ZGainParameter Threshold1;     // plain mode
  ZPercentParameter KneeSize;
  ZByteSwitchParameter Advanced;
  ZListParameter ShapeMode;
  ZTimeParameter Attack;
  ZTimeParameter Release;
  ZTimeParameter PeakHold;
  ZPercentParameter LookAheadRatio;
  ZListParameter Character;
  ZByteSwitchParameter SaturationPanel;  // plain mode
  ZPercentParameter Saturation;  // amount (relative) or dry/wet (plain)
  ZGainParameter SaturationThreshold;
  ZListParameter SaturationMode;

  ZDynamicsEngine Engine;
  ZDynamicsVoiceState OwnState;
  bool TrueHold = true;
  int32_t AttackMode = ZDynamicsSettings::kFast;
  int32_t ReleaseMode = ZDynamicsSettings::kFast;
  // Set by a multiband container: a factor on the relative threshold and an
  // offset in dB.
  const double* ThresholdScale = nullptr;
  double ThresholdOffset = 0.0;

  // The meter display: a time graph (the editor's widget; not owned, null
  // until one is attached) and the gain-reduction meter it shows.
  // The history readout and the graph item (either may be null) say
  // whether the graph needs data now.
  ZTimeGraph* Meters = nullptr;
  ZDynamicsGainSource* GainSource = nullptr;
  ZTimeGraphSource* HistorySource = nullptr;
  ZTimeGraphCurve* GraphItem = nullptr;
  bool MetersShown = false;

  // The editor's time graph (null when it goes), under the meter lock: a
  // "ZDynamicsMeters2" node held since a load is handed to the new graph,
  // which reads it as loaded.
  void AttachMeters(ZTimeGraph* graph);

 private:
  void LatencyParameterChanged(ZParameterEventPayload*);
  void LookAheadSettingChanged(ZParameterEventPayload*) { GrowLookAheadRoom(); }
  // Off the audio thread and outside a block: larger look-ahead lines
  // offered to the block when the settings need more than they have or
  // will have.
  void GrowLookAheadRoom();
  // Audio thread: the offered lines taken in; whether there were any.
  bool TakeLookAheadRoom();
  void StoreMeters(const ZStoreContext& context);

  // The rooms grown off the audio thread for the look-ahead lines (one per
  // channel of the own state).
  ZRoomOffer<ZAlignedArray<float>> roomOffer_;

  bool relative_ = false;
  bool meterDisplay_ = false;
  // "ZDynamicsMeters2" as loaded while no time graph was attached.
  ZHeldNode heldMeters_;
  double threshold_ = 1.0;
  double lastSaturation_ = 0.0;
  // The plain mode's ceiling in dB (NaN until the first block) and its gain.
  double ceilingDb_ = std::numeric_limits<double>::quiet_NaN();
  float ceilingGain_ = 1.0f;
  // The configuration record, kept so that a reset rewrites its three
  // curve points in place instead of allocating new ones.
  ZDynamicsSettings settings_;
};
