// A hosted module's chain on a block where everything around the block
// loop would be a no-op, taken without the tests of the whole chain
// (ZAudioPluginChain.cpp), and the steps of one sub-block that it shares
// with the block loop. The hosted block (ZChildBlock.h) asks ChainIsPlain
// and then runs RunPlainChain inside its own exception frame.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

#include "core/ZException.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZBlockSetUp.h"
#include "plugin/ZRoadConstants.h"

struct ZTransportInfo;

namespace zplugin {

// Audio thread, a few loads (ZAudioPluginHostBlock.cpp): true when the
// held block and ProcessChain would do on this block only the published
// layout, the transport copy, the block length, the plain bypass's fade
// held at 1, the block set-up (PrepareBlock), the block loop on the
// caller's own pointers, the steps after the loop, the clamp and the
// latency re-check's count: no sleep, wake or tuner step, no bypass change
// or copy, no unprocessed channel, no input copy (a channel mode's block
// needs none when its mode's own copy serves), no oversampling.
bool ChainIsPlain(const ZAudioPlugin& module, float* const* inputs, float* const* outputs);

// ProcessChain's steps after the block loop (automatic gain, the limiter,
// the bypass fade or warm dry lines) on the layout read before the loop
// (ZAudioPluginChain.cpp).
void FinishPlainChain(ZAudioPlugin& module, float** inputs, float** outputs, int32_t samples, int32_t stride,
                      int32_t handled, int32_t lo, int32_t outBuses);

// A float fade is below kFadeComplete exactly when it is below 1: the
// largest float under 1 is below kFadeComplete, and 1 is above it. The
// road's tests compare in float (no conversion to double).
constexpr float kFadeCompleteFloat = 1.0f;
static_assert(0x1.fffffep-1 < kFadeComplete && kFadeComplete < 1.0);

// Whether ProcessChain's steps after the loop have work on this block, the
// tests FinishChain makes itself, read as it reads them: with no automatic
// gain, limiter, bypass fade or warm dry lines (nearly every block) it
// would do nothing, and both chains leave the call out.
[[gnu::always_inline]] inline bool ChainHasFinishStep(const ZAudioPlugin& m) {
  return m.Rare.Any(kRoadAGCActive | kRoadLimiterActive | kRoadBypassState | kRoadBypassLinesHeld) ||
         m.BypassFade < kFadeCompleteFloat;
}

// The sub-block preparation's steps have work only with trace buffers,
// written activity slots, running modulation, macro controls that follow a
// source or move, or an arpeggiator (the tests ProcessAudio_Prepare makes
// itself): a hosted module's usual sub-block has none, and the call with
// its exception frame is left out. A few loads on the block-state lines;
// loopFlagsClear: the caller knows the loop's three flags clear (the block
// set-up it ran left them so, PrepareAnyBlock), which are then not read
// back (the atomics between keep the compiler from it). The two trace bits
// are asked in one load.
inline bool PreparesSubBlock(const ZAudioPlugin& p, bool loopFlagsClear = false) {
  return std::bit_cast<uint16_t>(p.DisplayBits) != 0 || (p.SharedState != nullptr && p.SharedState->activityWritten) ||
         (!loopFlagsClear && (p.Loop.ModulationActive || p.Loop.MacroFollow || p.Loop.MacroMotion)) ||
         p.ArpeggiatorStep != nullptr;
}

// ProcessAudio_Finish's own tests, in its order: activity slots to roll
// over, a child's inner lock that someone holds or waits for, feedback
// consumers, an analyzer hub. Without any (a hosted module's usual
// sub-block) the call does nothing and is left out; with any it runs
// whole. Six loads, one of them the inner lock's acquiring load.
inline bool FinishesSubBlock(ZAudioPlugin& p) {
  return (p.ActivityTracking && p.SharedState != nullptr && p.SharedState->activityWritten) ||
         (p.IsChild && !p.InnerLock().IsFree()) || (p.SharedState != nullptr && p.FeedbackConsumers.Registered()) ||
         p.AnalyzerHub != nullptr;
}

// One sub-block, as ZAudioPlugin::ProcessAudio runs it: the preparation
// where it has work, one reset where a set-up or a parameter asked for
// one, the module's own processing and the finish where it has work. A
// failing step ends only this sub-block. Inline where the road is fused;
// loopFlagsClear as PreparesSubBlock takes it.
[[gnu::always_inline]] inline void RunSubBlock(ZAudioPlugin& m, float* const* inputs, float* const* outputs,
                                               int32_t n, bool loopFlagsClear = false) {
  try {
    if (PreparesSubBlock(m, loopFlagsClear)) m.ProcessAudio_Prepare(inputs, n);
    // A set-up or a parameter that resets its owner: one reset first.
    const bool resetRequested = m.TakeProcessingReset();
    if (m.SetupPending || resetRequested) {
      m.SetupPending = false;
      m.ResetProcessing();
    }
    m.ProcessBasicPlugin(inputs, outputs, n);
    if (FinishesSubBlock(m)) m.ProcessAudio_Finish(outputs, n);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessAudio");
  }
}

// Without automation and MIDI, a block no longer than the sub-block limit
// is one sub-block: the idle ramp step, no events to sort or dispatch, no
// cut. Asked after the block-start hook (which may queue either). A few
// loads; the queue's view serves a pending clear as every view does.
[[gnu::always_inline]] inline bool OneSubBlockFits(ZAudioPlugin& m, int32_t n) {
  return m.InterpolationIdle() && m.MIDIQueue().count == 0 && n <= std::max(1, m.MaxSubBlockLength);
}

// The block loop's usual road from the block-start hook on (`in` is the
// inputs, or null without input buses): the hook, then one sub-block with
// the idle ramp step and the ramps' finish where the processing started
// one, or, where the block does not fit one sub-block, the loop's whole
// road after the hook. Shared by ProcessBlockLoop and the fused hosted
// road; loopFlagsClear: the block set-up just left the loop's modulation
// flags clear (PrepareAnyBlock), which holds up to the sub-block unless a
// hook of the class's own ran in between.
[[gnu::always_inline]] inline void RunHookedBlock(ZAudioPlugin& m, float** inputs, float** in, float** outputs,
                                                  int32_t n, bool loopFlagsClear = false) {
  if (m.OwnBlockStartHook) [[unlikely]] {
    m.BlockStartHook(in, outputs, n);
    loopFlagsClear = false;
  }
  if (OneSubBlockFits(m, n)) [[likely]] {
    m.InterpolationPrepareIdle(n, m.MaxSubBlockLength);
    m.Loop.SubBlockPosition = 0;
    RunSubBlock(m, in, outputs, n, loopFlagsClear);
    if (m.RampsPending()) m.InterpolationFinish();
  } else {
    m.ProcessBlockRoad(inputs, outputs, n, true);
  }
}

// ProcessChain's steps on a block ChainIsPlain admitted, in its order, with
// the block loop's usual road (ZAudioPluginBlockLoop.cpp) fused in: the
// transport copy, the block length, the plain bypass's fade held at 1, the
// block set-up, the loop's records (tempo, tick, set-up flag), the
// block-start hook, one sub-block with the idle ramp step, the ramps'
// finish where the processing started one, and the steps after the loop.
// What the loop's first tests would find is known here: the outputs and
// inputs are there, a layout within the stack's slots, and the block
// set-up leaves both as they are (the base's and the multiband one's move
// only flags, limits and delay lines); the channel mode and the difference
// audition are asked. Any other block takes the loop's whole road, after
// the hook where the hook ran; a channel mode's block takes it whole, as
// the block loop sends it, without the held block's and the chain's
// frames around it. May throw what the block loop throws, as
// ProcessChain does. Cost on the usual block: the hosted block's whole road
// with this inlined (RunChildBlock) is about 205 instructions of its
// own a module besides the calls it makes (transport copy, set-up, hook,
// processing, clamp kernel), where the separate functions took about 320
// (the child block 150, the block loop 90, the sub-block 55, its finish
// 25).
[[gnu::always_inline]] inline void RunPlainChain(ZAudioPlugin& m, float** inputs, float** outputs, int32_t n,
                                                 const ZTransportInfo* transport, bool transportComplete,
                                                 int32_t stride, int32_t handled, int32_t outBuses) {
  if (transport != nullptr) m.TakeTransport(*transport, m.HostSampleRate, transportComplete);
  m.PreviousBlockLength = n;
  if (m.Settings.SmartBypass == 0) m.BypassFade = 1.0f;
  const int32_t lo = std::min(m.InputBuses(), outBuses);
  const bool loopFlagsClear = PrepareAnyBlock(m, n);
  ZLastProcessedTempo.store(m.Transport.Tempo, std::memory_order_relaxed);
  // A hosted module has its parent (RunChildBlock asked): the tick its
  // parent read for this host block.
  m.SetLastBlockTick(m.ParentPlugin->LastBlockTick());
  m.SetUpDone = false;
  if (m.Settings.AuditionDifference == 0 && m.EffectiveChannelMode == 0) [[likely]] {
    RunHookedBlock(m, inputs, m.InputBuses() > 0 ? inputs : nullptr, outputs, n, loopFlagsClear);
  } else {
    // The difference audition and the channel modes (the product's "Mono"
    // module runs in one) take the loop's whole road, as the block loop
    // would send them there.
    m.ProcessBlockRoad(inputs, outputs, n, false);
  }
  if (ChainHasFinishStep(m)) [[unlikely]]
    FinishPlainChain(m, inputs, outputs, n, stride, handled, lo, outBuses);
}

}  // namespace zplugin
