/*
 * Runs a dynamics processor for a group of channels: it chooses and filters a key signal,
 * optionally delays the audio, and hands both to the inherited detector and gain code. Prepare
 * carries the members into the settings and derives the flags that Process reads; ConfigureState
 * then fits each channel's state to them. Each channel's state owns its filter memory, delay line
 * and key buffer, while the configuration is shared by the channels.
 */
#include "analysis/ZDynamicsEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/ZDynamicsSettings.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

// These names are the stored format: after a renaming, settings saved under the old name count as
// missing.
const ZHashedName kLinkKey("LinkChannels");
const ZHashedName kPlayKey("SideChainPlay");
const ZHashedName kSecondaryKey("SideChainSecondaryChannel");
const ZHashedName kLookAheadKey("LookAheadDelay");
const ZHashedName kTrueRmsKey("TrueRMS");
const ZHashedName kSuperFastKey("SuperFastAttack");

constexpr double kLinkTolerance = 1e-10;

// The buffer grows but never shrinks, so block sizes up to the largest one seen need no new
// storage. Growing may move the data, so take the pointer again for every block.
float* GrownKey(ZDynamicsEngineState& state, int32_t count) {
  if (state.keyBuffer.Count() < count) state.keyBuffer.SetCount(count);
  return state.keyBuffer.Data();
}

void Copy(float* to, const float* from, int32_t count) {
  // memcpy must not be given overlapping ranges, so copying a buffer onto itself is skipped.
  if (to != from) std::memcpy(to, from, static_cast<size_t>(count) * sizeof(float));
}

// Always written; a missing key keeps the member.
void StoreKept(const ZStoreContext& context, const ZHashedName& key, double& value) {
  // On loading, the member is passed as its own default, so a fallback to the default leaves it as
  // it was.
  ZDataNode& node = *context.node;
  if (context.IsSaving())
    node.SetAttribute(key, ZVariant(value));
  else if (node.HasAttribute(key))
    StoreDouble(context, key, value, value);
}
void StoreKept(const ZStoreContext& context, const ZHashedName& key, int32_t& value) {
  ZDataNode& node = *context.node;
  if (context.IsSaving())
    node.SetAttribute(key, ZVariant(value));
  else if (node.HasAttribute(key))
    StoreInt(context, key, value, value);
}
void StoreKept(const ZStoreContext& context, const ZHashedName& key, bool& value) {
  ZDataNode& node = *context.node;
  if (context.IsSaving())
    node.SetAttribute(key, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  else if (node.HasAttribute(key))
    StoreBool(context, key, value, value);
}

}  // namespace

void ZDynamicsEngine::Prepare(ZDynamicsSettings& settings) {
  // Both settings must be in place before Configure is given them. With superFastAttack the level
  // floor is the threshold, otherwise 0.
  settings.TrueRMS = trueRMS;
  settings.levelFloor = superFastAttack ? settings.Threshold : 0.0;
  Configure(settings);
  // Static gain uses neither key nor delay in Process, so the side chain needs no preparation
  // here.
  if (staticGain) {
    lookAheadActive = false;
    return;
  }
  sideChain.equalizer.Lock = updateLock;
  sideChain.UpdateBandLimits(settings.sampleRate);
  lookAheadActive = lookAheadDelay > 0;
  useSecondaryKey = sideChainSecondaryChannel;
}

// The look-ahead line keeps its storage: a reset runs on the audio thread,
// and a line freed here would allocate when it next grows.
void ZDynamicsEngine::Reset(ZDynamicsEngineState& state) {
  state.detector.Reset();
  sideChain.ResetChannel(state.sideChain);
  state.lookAhead.Clear();
}

// The delay line is resized only when its delay or length differs from the setting, so repeating
// the call with an unchanged look-ahead leaves the line alone.
void ZDynamicsEngine::ConfigureState(ZDynamicsEngineState& state) {
  ZDynamicsDetector::ConfigureState(state.detector);
  sideChain.ConfigureState(state.sideChain);
  if (staticGain) return;
  if (lookAheadDelay < 1) {
    // Pass-through with the storage kept (and its one sample silent, so that
    // a later growth starts from silence).
    state.lookAhead.SetLength(0);
    state.lookAhead.Clear();
  } else if (state.lookAhead.Delay() != lookAheadDelay || state.lookAhead.Length() != lookAheadDelay)
    state.lookAhead.SetLength(lookAheadDelay);
}

void ZDynamicsEngine::Process(const float* const* inputs, float* const* outputs, const float* const* secondaryKeys,
                              int32_t count, int32_t channels, ZDynamicsEngineState* const* states) {
  if (count <= 0 || channels <= 0) return;
  // The local arrays below hold kMaxChannels entries; channels beyond that are not processed and
  // their outputs are not written.
  channels = std::min(channels, kMaxChannels);
  if (staticGain) {
    // A fixed gain makes the dry and wet paths one factor: shares of 0.25 and 0.5 scale the input
    // by 0.75.
    const float g = static_cast<float>(dryShare + wetScale);
    for (int32_t c = 0; c < channels; ++c)
      for (int32_t i = 0; i < count; ++i) outputs[c][i] = inputs[c][i] * g;
    lookAheadActive = false;
    SetIdleOutputs(states[0]->detector, count);
    return;
  }
  const float* keys[kMaxChannels];
  ZDynamicsDetectorState* detectors[kMaxChannels];
  // Without secondary buffers the inputs serve as the key, even when the secondary key is
  // selected.
  const float* const* source = useSecondaryKey && secondaryKeys ? secondaryKeys : inputs;
  for (int32_t c = 0; c < channels; ++c) {
    keys[c] = source[c];
    detectors[c] = &states[c]->detector;
  }
  // Playing the side chain takes this path even if the chain is inactive. The key then lies in the
  // channel's own buffer, where writing the outputs cannot overwrite it before the final copy.
  if (sideChain.IsActive() || sideChainPlay) {
    for (int32_t c = 0; c < channels; ++c) {
      float* key = GrownKey(*states[c], count);
      sideChain.Process(states[c]->sideChain, keys[c], key, count, !sideChainPlay);
      keys[c] = key;
    }
  }
  // Without look-ahead the gain pass reads the inputs itself (an
  // elementwise product: the same bits as on a copy of them); with it, the
  // delayed block in the outputs.
  if (lookAheadActive) {
    for (int32_t c = 0; c < channels; ++c) {
      // When a block is processed in place the key is the output buffer itself. It must be saved
      // before the delayed audio overwrites it, or the detector would see the delayed signal and
      // lose its lead.
      if (keys[c] == outputs[c]) {
        float* key = GrownKey(*states[c], count);
        Copy(key, keys[c], count);
        keys[c] = key;
      }
      states[c]->lookAhead.ProcessToOutput(inputs[c], outputs[c], count);
    }
  }
  ProcessLinked(keys, lookAheadActive ? outputs : inputs, outputs, count, channels, detectors, linkChannels);
  // The key replaces the processed audio only after the gain pass, so the detectors keep following
  // the signal while the side chain is played.
  if (sideChain.enabled && sideChainPlay)
    for (int32_t c = 0; c < channels; ++c) Copy(outputs[c], keys[c], count);
}

// Clears the memory of the filters that are switched on; the state of the others is left
// untouched.
void ZDynamicsEngine::ClearSideChain(ZSideChainFilterState& state) const {
  if (sideChain.psychoAcoustic) std::fill(std::begin(state.preFilter), std::end(state.preFilter), ZFilterSectionState{});
  if (sideChain.itu1770) std::fill(std::begin(state.kWeighting), std::end(state.kWeighting), ZFilterSectionState{});
  if (sideChain.lowPassActive) state.lowPass = {};
  if (sideChain.highPassActive) state.highPass = {};
  if (sideChain.threePhase) state.quadrature = {};
}

void ZDynamicsEngine::ProcessSilence(int32_t count, int32_t channels, ZDynamicsEngineState* const* states) {
  if (channels <= 0) return;
  channels = std::min(channels, kMaxChannels);
  if (!staticGain)
    for (int32_t c = 0; c < channels; ++c) ClearSideChain(states[c]->sideChain);
  // At full linking the first channel's detector stands for the whole group. A link of 0.5 on two
  // channels runs both detectors.
  if (std::fabs(linkChannels - 1.0) < kLinkTolerance) {
    gainChannels = 1;
    ProcessSilentChannel(states[0]->detector, count);
    return;
  }
  gainChannels = channels;
  for (int32_t c = 0; c < channels; ++c) ProcessSilentChannel(states[c]->detector, count);
}

// The first four values keep their present setting when their key is missing, whereas the last two
// return to their defaults: loading a node without TrueRMS switches it on.
void ZDynamicsEngine::Store(const ZStoreContext& context, bool withBandLimits) {
  StoreKept(context, kLinkKey, linkChannels);
  StoreKept(context, kPlayKey, sideChainPlay);
  StoreKept(context, kSecondaryKey, sideChainSecondaryChannel);
  StoreKept(context, kLookAheadKey, lookAheadDelay);
  StoreBool(context, kTrueRmsKey, trueRMS, true);
  StoreBool(context, kSuperFastKey, superFastAttack, false);
  sideChain.Store(context, withBandLimits);
}
