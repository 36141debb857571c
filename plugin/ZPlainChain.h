// A hosted module's block inside its host's (ZAudioPlugin::ProcessChildBlock,
// and the modular host's run list, which runs it inline): the chain on a
// block where everything around the block loop would be a no-op, taken
// without the tests of the whole chain (ZAudioPluginChain.cpp), the steps
// of one sub-block that it shares with the block loop, and the output
// clamp that every road ends with.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

#include "core/ZException.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZRoadConstants.h"

struct ZTransportInfo;

namespace zplugin {

// The outputs' limit: every written channel ends within +-kOutputLimit,
// NaN as 0.
constexpr float kOutputLimit = 100000.0f;
constexpr uint32_t kLimitBits = std::bit_cast<uint32_t>(kOutputLimit);

// Whether an OR of samples' bits may hide a magnitude above the limit (or
// NaN, infinity): only then is the exact test worth running.
inline bool BitsMayExceedLimit(uint32_t all) { return (all & 0x7fffffffu) > kLimitBits; }

// Each written channel tested and clamped alone; any other layout than one
// stereo bus tested in one OR over every written channel (a bus of two
// written channels in one pass of the pair kernel) and clamped where that
// finds it may need it (ZAudioPluginHostBlock.cpp). Out of line: rare.
[[gnu::noinline]] void ClampEachWritten(float* const* outputs, int32_t samples, int32_t outBuses, int32_t written,
                                        int32_t stride);
[[gnu::noinline]] void ClampWrittenLayout(float* const* outputs, int32_t samples, int32_t outBuses, int32_t written,
                                          int32_t stride);

// Every written output channel clamped where a sample needs it: one OR
// over them all clears nearly every block at once (no channel's magnitudes
// exceed the OR of all); otherwise each channel takes its own test and
// clamp. A single stereo bus, nearly every module's, is tested here in one
// pass of the pair kernel (zkernel::BitwiseOrPair, through the kernel
// table: AVX2 where the processor runs it) with no other set-up; the rest
// are calls, so that nothing is saved on the way. At 32 frames about 55
// instructions with the call, no store, where the inline SSE loop took
// about 80 (at 512 frames about 310 where it took 770). Inline in each
// road, on the layout values it holds in registers already.
[[gnu::always_inline]] inline void ClampWrittenOutputs(float* const* outputs, int32_t samples, int32_t outBuses,
                                                       int32_t written, int32_t stride) {
  if (outBuses != 1 || written != 2 || outputs[0] == nullptr || outputs[1] == nullptr) [[unlikely]] {
    ClampWrittenLayout(outputs, samples, outBuses, written, stride);
    return;
  }
  if (BitsMayExceedLimit(zkernel::BitwiseOrPair(outputs[0], outputs[1], samples))) [[unlikely]]
    ClampEachWritten(outputs, samples, outBuses, written, stride);
}

// The block's step of a latency re-check that is counting down, under the
// held lock (ZAudioPluginHostBlock.cpp).
ZAudioPlugin::HeldBlockEnd CountLatencyRecheck(ZAudioPlugin& m, int32_t samples);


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

// The sub-block preparation's steps have work only with trace buffers,
// written activity slots, running modulation, macro controls that follow a
// source or move, or an arpeggiator (the tests ProcessAudio_Prepare makes
// itself): a hosted module's usual sub-block has none, and the call with
// its exception frame is left out. A few loads on the block-state lines.
[[gnu::always_inline]] inline bool PreparesSubBlock(const ZAudioPlugin& p) {
  return p.DisplayBits[0] || p.DisplayBits[1] || (p.SharedState != nullptr && p.SharedState->activityWritten) ||
         p.Loop.ModulationActive || p.Loop.MacroFollow || p.Loop.MacroMotion || p.ArpeggiatorStep != nullptr;
}

// ProcessAudio_Finish's own tests, in its order: activity slots to roll
// over, a child's inner lock that someone holds or waits for, feedback
// consumers, an analyzer hub. Without any (a hosted module's usual
// sub-block) the call does nothing and is left out; with any it runs
// whole. Six loads, one of them the inner lock's acquiring load.
[[gnu::always_inline]] inline bool FinishesSubBlock(ZAudioPlugin& p) {
  return (p.ActivityTracking && p.SharedState != nullptr && p.SharedState->activityWritten) ||
         (p.IsChild && !p.InnerLock().IsFree()) || (p.SharedState != nullptr && p.FeedbackConsumers.Registered()) ||
         p.AnalyzerHub != nullptr;
}

// One sub-block, as ZAudioPlugin::ProcessAudio runs it: the preparation
// where it has work, one reset where a set-up or a parameter asked for
// one, the module's own processing and the finish where it has work. A
// failing step ends only this sub-block. Inline where the road is fused.
[[gnu::always_inline]] inline void RunSubBlock(ZAudioPlugin& m, float* const* inputs, float* const* outputs,
                                               int32_t n) {
  try {
    if (PreparesSubBlock(m)) m.ProcessAudio_Prepare(inputs, n);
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
// road.
[[gnu::always_inline]] inline void RunHookedBlock(ZAudioPlugin& m, float** inputs, float** in, float** outputs,
                                                  int32_t n) {
  m.BlockStartHook(in, outputs, n);
  if (OneSubBlockFits(m, n)) [[likely]] {
    m.InterpolationPrepareIdle(n, m.MaxSubBlockLength);
    m.Loop.SubBlockPosition = 0;
    RunSubBlock(m, in, outputs, n);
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
// with this inlined (ProcessChildBlock) is about 205 instructions of its
// own a module besides the calls it makes (transport copy, set-up, hook,
// processing, clamp kernel), where the separate functions took about 320
// (the child block 150, the block loop 90, the sub-block 55, its finish
// 25).
[[gnu::always_inline]] inline void RunPlainChain(ZAudioPlugin& m, float** inputs, float** outputs, int32_t n,
                                                 const ZTransportInfo* transport, int32_t stride, int32_t handled,
                                                 int32_t outBuses) {
  if (transport != nullptr) m.UpdateTransportInfo(*transport, m.HostSampleRate);
  m.PreviousBlockLength = n;
  if (m.Settings.SmartBypass == 0) m.BypassFade = 1.0f;
  const int32_t lo = std::min(m.InputBuses(), outBuses);
  m.PrepareBlock(n);
  ZLastProcessedTempo.store(m.Transport.Tempo, std::memory_order_relaxed);
  // A hosted module has its parent (ProcessChildBlock asked): the tick its
  // parent read for this host block.
  m.SetLastBlockTick(m.ParentPlugin->LastBlockTick());
  m.SetUpDone = false;
  if (m.Settings.AuditionDifference == 0 && m.EffectiveChannelMode == 0) [[likely]] {
    RunHookedBlock(m, inputs, m.InputBuses() > 0 ? inputs : nullptr, outputs, n);
  } else {
    // The difference audition and the channel modes (the product's "Mono"
    // module runs in one) take the loop's whole road, as the block loop
    // would send them there.
    m.ProcessBlockRoad(inputs, outputs, n, false);
  }
  // FinishChain's own tests, read after the loop as it reads them: with no
  // automatic gain, limiter, bypass fade or warm dry lines (the usual
  // hosted block) it would do nothing. The fade's test in float: the same
  // answer for every value (kFadeCompleteFloat), without the conversion.
  if (m.AGCActive || m.LimiterActive || m.BypassState || m.BypassFade < kFadeCompleteFloat || m.BypassLinesHeld)
    [[unlikely]]
    FinishPlainChain(m, inputs, outputs, n, stride, handled, lo, outBuses);
}

// Audio thread, a few loads: true when the held block and ProcessChain
// would do on this block only the published layout, the transport copy,
// the block length, the plain bypass's fade held at 1, the block set-up
// (PrepareBlock), the block loop on the caller's own pointers, the steps
// after the loop, the clamp and the latency re-check's count: no sleep,
// wake or tuner step, no bypass change or copy, no unprocessed channel, no
// input copy (a channel mode's block needs none when its mode's own copy
// serves), no oversampling.
//
// Each test stands for a step of the whole road that it lets go: both
// pointer arrays (the chain's early return, the input buses counted), no
// sleep possible and none in force (the held block's sleep, wake and
// silence check), no editor views (the tuners), no latency re-check
// counting, bypass off and not in force (no bypass change, no fade start,
// no bypass copy), the fade complete once the plain bypass holds it at 1
// (no fade-in mix), every written channel processed (no unprocessed
// lines), no automatic gain before the loop, a layout within the stack's
// slots, no in-place input and no channel mode that needs the chain's
// input copy, and no oversampling. Cost: about 20 loads, nearly all on the
// lines the chain reads anyway; a hosted module that may not sleep (the
// usual one) is cleared of the sleep by its own flag, the last of
// MaySleepNextBlock's terms, first. Inlined into the hosted block, which
// asks on every block (a call and its frame less per module).
[[gnu::always_inline]] inline bool ChainIsPlain(const ZAudioPlugin& m, float* const* inputs, float* const* outputs) {
  if (inputs == nullptr || outputs == nullptr || m.Asleep.load(std::memory_order_relaxed) ||
      ((m.MaySleepAsChild || m.ParentPlugin == nullptr) && m.MaySleepNextBlock()) || m.EditorViews != nullptr ||
      m.LatencyRecheckCountdown.load(std::memory_order_relaxed) >= 0 || m.Bypass.IsOn() || m.BypassState ||
      (m.Settings.SmartBypass != 0 && m.BypassFade < kFadeCompleteFloat) || m.AGCActive || m.OversamplingFactor >= 2)
    return false;
  const int32_t stride = std::max(m.BusChannelStride, 1);
  const int32_t handled = std::min(m.ChannelsHandled, stride);
  const int32_t total = std::min(std::max(m.HostChannelCount, handled), stride);
  const int32_t inBuses = m.InputBuses();
  const int32_t outBuses = m.OutputBuses();
  if (handled < total || stride * std::max(inBuses, outBuses) > kMaxSlots) return false;
  if (inBuses < 1) return true;
  // A channel mode writes only the first bus's inputs, in the block loop's
  // own copy: the chain's input copy is needed only for further input
  // buses or a second channel processed in place.
  if (m.EffectiveChannelMode != 0 && (inBuses > 1 || (handled > 1 && inputs[1] == outputs[1]))) [[unlikely]]
    return false;
  return inputs[0] != outputs[0];
}

// The held block's road for a block ChainIsPlain admits, as that road
// leaves it: the published layout, the chain in its exception frame (with
// the block loop's usual road fused in, RunPlainChain), the clamp and the
// latency re-check's count (a set-up inside the loop may start one). No
// sleep, wake, tuner or silence step: ChainIsPlain found none possible.
// The layout is read once and held in registers for the chain's steps
// after the loop and the clamp, as the separate steps read it before the
// chain. Per module and block one road of code with one frame, where five
// functions each set up their own and read the same fields again.
[[gnu::always_inline]] inline void ProcessPlainChildBlock(ZAudioPlugin& m, float** inputs, float** outputs,
                                                          int32_t samples, const ZTransportInfo* transport) {
  const int32_t stride = std::max(m.BusChannelStride, 1);
  const int32_t handled = std::min(m.ChannelsHandled, stride);
  const int32_t written = std::min(std::max(m.HostChannelCount, handled), stride);
  m.Loop.PublishedStride.store(stride, std::memory_order_relaxed);
  m.Loop.PublishedHandled.store(handled, std::memory_order_relaxed);
  m.Loop.PublishedWritten.store(written, std::memory_order_relaxed);
  const int32_t outBuses = m.OutputBuses();
  try {
    RunPlainChain(m, inputs, outputs, samples, transport, stride, handled, outBuses);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessHostBlock");
  }
  ClampWrittenOutputs(outputs, samples, outBuses, written, stride);
  // The count's own test, inline: with no re-check counting (the usual
  // block) neither step has anything to do.
  if (m.LatencyRecheckCountdown.load(std::memory_order_relaxed) >= 0) [[unlikely]]
    m.EndLatencyRecheck(CountLatencyRecheck(m, samples));
}

// A hosted module's block inside its host's (ZAudioPlugin::ProcessChildBlock;
// the modular host's run list runs it inline, in its own frame): a module
// that shares its host's locks finds both held by this thread (the host's
// block took them), and its own adapter never lays out its pointers, so
// the try, the settings lock, the thread mark (OnAudioThread asks the
// host) and the layout check would all be taken again to no effect. What
// the module's own road does with its block stays: the chain, the clamp,
// the silence check and its latency re-check. A module with its own locks
// takes the whole host road. Cost saved per module and block: a thread
// mark, two recursive lock entries and exits (about 14 loads and stores on
// the locks' lines) and the layout fields; run inline, the call and the
// frame of the module's road too.
[[gnu::always_inline]] inline void RunChildBlock(ZAudioPlugin& m, float** inputs, float** outputs, int32_t samples,
                                                 const ZTransportInfo* transport) {
  if (m.ParentPlugin == nullptr || &m.ProcessingLock() != &m.ParentPlugin->ProcessingLock() ||
      &m.SettingsLock() != &m.ParentPlugin->SettingsLock()) [[unlikely]] {
    m.ProcessHostBlock(inputs, outputs, samples, transport);
    return;
  }
  if (samples < 0) samples = 0;
  // PassesChildBlock's own first tests, inline: a module not bypassed (the
  // usual one) does not make the call.
  if (m.BypassState && m.PassesChildBlock(inputs, outputs)) {
    m.PassChildBlock(inputs, outputs, samples, transport);
    return;
  }
  if (ChainIsPlain(m, inputs, outputs)) [[likely]] {
    ProcessPlainChildBlock(m, inputs, outputs, samples, transport);
    return;
  }
  m.EndLatencyRecheck(m.ProcessHeldBlock(inputs, outputs, samples, transport, nullptr, false));
}

}  // namespace zplugin
