// The mixer module ("SignalBlender", class id and settings tag
// "ZSignalBlender", category "Tools"; registry category "Building blocks",
// a variable number of inputs, one output): sums the input groups that its
// container routes to it. Every input passes its own Mute, Volume (square
// law: amplitude = value^2, 0..2 up to +12.04 dB) and Panorama (two
// channels only); input 1 is written to the output, every later input is
// added to what the earlier ones left ("Mix") or merged into it by its
// Mode under its Dry/Wet and Depth (ZSignalMerger). Inputs are combined
// strictly in order.
//
// Parameters, per input k = 1 .. the container's lane count, IDs ending in
// k: "Input" (panel switch), "Mute", "Volume", "Panorama", and from input 2
// on "DryWet", "Depth" and "Mode". A voice instance defines only the first
// four, with a linear "Volume" that its modulation moves, and sums its
// inputs with the modulated volume and panorama (PrepareVoiceBlock,
// ProcessVoice). The module keeps no settings of its own and no parameter
// asks for a coefficient update.
//
// ResetForSetup makes one merger per input in use and reserves each one's
// storage for every mode, so a mode change inside a block allocates
// nothing. Audio thread: no allocation, no lock; a merged input's gained
// copy lives on the stack up to 1024 samples (the scratch pool beyond), at
// most kMaxChannels channels (the modular host's limit; with more, merging
// inputs are added as in "Mix").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "modules/common/ZLastValueParameter.h"
#include "modules/mixer/ZSignalMerger.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

// The parameter set of one mixer input.
struct ZSignalBlenderInput {
  ZSignalBlenderInput();

  ZByteSwitchParameter Panel;
  ZSwitchParameter Mute;
  // The user's volume, over the squared curve (v = 2 n^2).
  ZRampedGainParameter Volume;
  // A voice instance's volume in its place, linear (v = 2 n).
  ZRampedGainParameter ModulatedVolume;
  ZPlainValueParameter Panorama;
  // Their mirrors hold the values the merger was given last.
  ZLastValueParameter<ZPercentParameter> DryWet;
  ZLastValueParameter<ZPercentParameter> Depth;
  ZListParameter Mode;

  // The voice road's last processing values of the modulated parameters.
  double LastVolume = 1.0;
  double LastPanorama = 0.0;
};

class ZSignalBlender : public ZAudioPlugin {
 public:
  static constexpr int32_t kMaxChannels = 8;

  explicit ZSignalBlender(const ZPluginCreationRecord& record);

  void DefineParameters() override;
  void ResetForSetup() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  // Every input in use unmuted, added ("Mix"), at unity and centred with no
  // ramp: the next block is the plain sum of the inputs in order. Audio
  // thread; a few loads per input.
  bool SumsInputsPlainly() const override;
  void PrepareVoiceBlock(int32_t samples) override;
  int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                       int32_t samples, bool ownBuffers) override;

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  int32_t DefinedInputCount() const { return static_cast<int32_t>(Inputs.size()); }
  ZSignalBlenderInput& Input(int32_t k) { return *Inputs[static_cast<size_t>(k)]; }
  int32_t MergerCount() const { return static_cast<int32_t>(Mergers.size()); }
  ZSignalMerger& Merger(int32_t k) { return *Mergers[static_cast<size_t>(k)]; }
  // The Volume that the definition made: the linear one in a voice instance.
  ZRampedGainParameter& DefinedVolume(ZSignalBlenderInput& input) {
    return VoiceInstance ? input.ModulatedVolume : input.Volume;
  }

 private:
  // Merges input k (from 1) into the output by its Mode.
  void MergeInput(int32_t k, const float* const* source, float* const* outputs, int32_t n);
  // Whether every input of the count rests (ZAudioPlugin::RestingGainAndPan)
  // at the count of moves given, each one's gain then in restingGains_:
  // kept while the module's parameters do not move (InputsRest), found
  // again after a move.
  bool InputsRest(int32_t count, uint32_t moves) const {
    return restingKept_ && restingMoves_ == moves && restingCount_ == count;
  }
  bool FindRestingGains(int32_t count, uint32_t moves);
  // At rest, the first two inputs' passes as one weighted sum a channel
  // where the second is a plain mix that adds and no output is one of its
  // blocks: whether it took them.
  bool MixFirstTwoResting(const float* const* inputs, float* const* outputs, int32_t n, int32_t count, bool merging);
  // A further resting input added to the stereo outputs at its kept gain.
  static void AddResting(const float* const* source, float* const* outputs, int32_t n, float gain);

  std::vector<std::unique_ptr<ZSignalBlenderInput>> Inputs;
  std::vector<std::unique_ptr<ZSignalMerger>> Mergers;
  // One entry per defined input (sized off the audio thread), as the float
  // the gain pass takes.
  std::vector<float> restingGains_;
  uint32_t restingMoves_ = 0;
  int32_t restingCount_ = -1;
  bool restingKept_ = false;
};
