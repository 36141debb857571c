// The base's block set-up (ZAudioPlugin::PrepareBlock) where the fused
// hosted road and the block loop take it inline: the modulators' and macro
// controls' steps where the plug-in has any, then the sub-block limits;
// and the sub-block's step of the macro controls that follow a parameter.
// Audio thread; no allocation, no lock.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginSharedState.h"

namespace zplugin {

// The block set-up's last step: the sub-block limits from the shared LFO
// block size (offline its own), the largest block in force and whether
// the block modulates (Loop.ModulationActive, which the caller has just
// decided: handed in, it is not read back from memory past the shared
// size's atomic load).
[[gnu::always_inline]] inline void SetSubBlockLimits(ZAudioPlugin& p, bool modulating) {
  int32_t lfo = p.SharedState != nullptr ? p.SharedState->maxLFOBlockSize.load(std::memory_order_relaxed) : 32;
  if (p.Offline && p.SharedState != nullptr)
    lfo = std::min(lfo, p.SharedState->maxLFOBlockSizeOffline.load(std::memory_order_relaxed));
  const int32_t limit = std::max(p.EffectiveMaxBlockSize, 1);
  const int32_t fine = std::max(std::min(lfo, limit), 1);
  p.FineSubBlockLength = fine;
  p.MaxSubBlockLength = modulating ? fine : limit;
}

// The modulators' and macro controls' steps of the block set-up, then the
// sub-block limits (ZAudioPluginBlockLoop.cpp): out of line, for the
// plug-ins that made a modulator or have macro controls with block steps.
void PrepareSubObjectSteps(ZAudioPlugin& p);

// The base's block set-up where no modulator was made and no macro control
// has block steps (every hosted module's usual block): what the steps
// would leave then, in the same order, without the loops. The loop's
// modulation, macro motion and follow flags are then clear, which a
// caller that knows it need not read back (true).
[[gnu::always_inline]] inline bool PrepareQuietBlock(ZAudioPlugin& p) {
  p.ModulatorsActive.store(0, std::memory_order_relaxed);
  p.Loop.ModulationActive = false;
  p.Loop.MacroMotion = false;
  p.Loop.MacroFollow = false;
  SetSubBlockLimits(p, false);
  return true;
}

// ZAudioPlugin::PrepareBlock's body: the sub-objects' steps where a
// modulator was made or a macro control has block steps, else the quiet
// set-up. True where it left the loop's modulation flags clear. Without
// modulators and macro controls made, one test of the road flags.
[[gnu::always_inline]] inline bool PrepareBaseBlock(ZAudioPlugin& p) {
  if (p.Rare.Any(kRoadModulatorsMade | kRoadMultiParametersCreated) &&
      (p.Rare.ModulatorsMade || p.MultiParameterActivity.load(std::memory_order_relaxed))) [[unlikely]] {
    PrepareSubObjectSteps(p);
    return false;
  }
  return PrepareQuietBlock(p);
}

// The macro controls' steps of following their parameters, where
// Loop.MacroFollow is set: the followers PrepareBlock noted, or every macro
// control where they were more than the list holds.
inline void FollowMacroSources(ZAudioPlugin& p, int32_t n) {
  const int32_t count = p.Loop.FollowerCount;
  if (count > ZBlockLoopState::kMaxFollowers) [[unlikely]] {
    for (auto& macro : p.MultiParameterList) macro->FollowSource(n);
    return;
  }
  for (int32_t i = 0; i < count; ++i) p.Loop.Followers[i]->FollowSource(n);
}

// The block set-up of a plug-in: its own where its class replaces the
// base's (Rare.OwnBlockSetUp), else the base's inline, without the virtual
// call and its frame. True where it left the loop's modulation flags clear
// (the quiet set-up). A plug-in with no set-up of its own and no modulators
// or macro controls made (nearly every hosted module) asks the three flags
// in one test.
[[gnu::always_inline]] inline bool PrepareAnyBlock(ZAudioPlugin& p, int32_t n) {
  if (p.Rare.Any(kRoadOwnBlockSetUp | kRoadModulatorsMade | kRoadMultiParametersCreated)) [[unlikely]] {
    if (p.Rare.OwnBlockSetUp) {
      p.PrepareBlock(n);
      return false;
    }
    return PrepareBaseBlock(p);
  }
  return PrepareQuietBlock(p);
}

}  // namespace zplugin
