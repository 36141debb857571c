// A hosted module's block inside its host's (ZAudioPlugin::ProcessChildBlock)
// and the plain road it takes on the usual block, inline: a module host
// that runs its modules in a loop of its own (the modular host's run list)
// takes the road in that loop, without a call and frame per module; every
// other caller reaches the same code through ProcessChildBlock. The output
// clamp's out-of-line parts and the neutral copy live in
// ZAudioPluginHostBlock.cpp.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/ZException.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPlainChain.h"
#include "plugin/ZRoadConstants.h"

struct ZTransportInfo;

namespace zplugin {

// The output clamp's limit, 100000.0f, in bits (ZAudioPluginHostBlock.cpp
// asserts that they agree).
constexpr uint32_t kOutputLimitBits = 0x47c35000u;

// Whether an OR of samples' bits may hide a magnitude above the limit (or
// NaN, infinity): only then is the exact test worth running.
inline bool BitsMayExceedLimit(uint32_t all) { return (all & 0x7fffffffu) > kOutputLimitBits; }

// Each written channel tested and clamped alone.
[[gnu::noinline]] void ClampEachWritten(float* const* outputs, int32_t samples, int32_t outBuses, int32_t written,
                                        int32_t stride);
// Any other layout than one stereo bus: one OR over every written channel,
// a bus of two written channels in one pass of the pair kernel.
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
// held lock.
inline ZAudioPlugin::HeldBlockEnd CountLatencyRecheck(ZAudioPlugin& m, int32_t samples) {
  using HeldBlockEnd = ZAudioPlugin::HeldBlockEnd;
  HeldBlockEnd end;
  const int32_t countdown = m.LatencyRecheckCountdown.load(std::memory_order_relaxed);
  if (countdown >= 0) [[unlikely]] {
    m.LatencyRecheckCountdown.store(countdown - samples, std::memory_order_relaxed);
    end.recheckDue = countdown - samples < 0;
    // Whether the delay lines still fit is known here, under the lock
    // the block holds: the timer then takes the processing lock only to
    // resize them, never to find that nothing moved (a block meeting it
    // busy would pass its input through). Cost: the latency's virtual
    // calls, once per re-check.
    if (end.recheckDue) {
      const bool unsized = m.OversamplingFactor >= 2 && !m.Oversampler;
      if (unsized || m.GetLatency() != m.CompensatedLatency || m.GetPluginLatency() != m.ProcessingLatency)
        m.LatencyLinesMoved.store(true, std::memory_order_relaxed);
      end.recheckAllowed = m.LatencyCheckAllowed();
    }
  }
  return end;
}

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
// MaySleepNextBlock's terms, first. Inlined into the hosted block, which asks on every block
// (a call and its frame less per module); hosted: the caller found the
// module's parent there, which a sleep of its own then needs no test for.
[[gnu::always_inline]] inline bool IsPlainChain(const ZAudioPlugin& m, float* const* inputs, float* const* outputs,
                                                bool hosted = false) {
  // The bypass in force, the automatic gain and a child that may sleep in
  // one test of the road flags; only a child that may sleep asks on.
  if (inputs == nullptr || outputs == nullptr || m.Asleep.load(std::memory_order_relaxed) ||
      (m.Rare.Any(kRoadBypassState | kRoadAGCActive | kRoadMaySleepAsChild) &&
       (m.Rare.BypassState || m.Rare.AGCActive || m.MaySleepNextBlock())) ||
      (!hosted && m.ParentPlugin == nullptr && m.MaySleepNextBlock()) || m.EditorViews != nullptr ||
      m.LatencyRecheckCountdown.load(std::memory_order_relaxed) >= 0 || m.Bypass.IsOn() ||
      (m.Settings.SmartBypass != 0 && m.BypassFade < kFadeCompleteFloat) || m.OversamplingFactor >= 2)
    return false;
  // Every channel the host sees is a processed one: the written count
  // (min(max(host, handled), stride), never below handled) is handled
  // exactly when the host's channels or the stride stop there.
  const int32_t stride = std::max(m.BusChannelStride, 1);
  const int32_t handled = std::min(m.ChannelsHandled, stride);
  const int32_t inBuses = m.InputBuses();
  const int32_t outBuses = m.OutputBuses();
  if (handled < std::min(m.HostChannelCount, stride) || stride * std::max(inBuses, outBuses) > zplugin::kMaxSlots)
    return false;
  if (inBuses < 1) return true;
  // A channel mode writes only the first bus's inputs, in the block loop's
  // own copy: the chain's input copy is needed only for further input
  // buses or a second channel processed in place.
  if (m.EffectiveChannelMode != 0 && (inBuses > 1 || (handled > 1 && inputs[1] == outputs[1]))) [[unlikely]]
    return false;
  return inputs[0] != outputs[0];
}

// The neutral copy's tests and block for a module whose neutral mark holds
// (ZAudioPluginHostBlock.cpp), out of line: false where the block is not
// the neutral copy, which then runs nothing.
[[gnu::noinline]] bool PassNeutralCopy(ZAudioPlugin& m, float** inputs, float** outputs, int32_t samples,
                                       const ZTransportInfo* transport, bool transportComplete, int32_t handled,
                                       int32_t written, int32_t outBuses);

// A bypassed module's block that PassesChildBlock admits, taken as
// ZAudioPlugin::PassChildBlock takes it with the neutral mark dropped
// first; false where it is not admitted, with nothing done. The test and
// the pass in one call out of line (ZAudioPluginHostBlock.cpp): one frame
// and one reading of the module's layout for both, where the two calls
// each set up their own.
[[gnu::noinline]] bool PassBypassedBlock(ZAudioPlugin& m, float* const* inputs, float* const* outputs,
                                         int32_t samples, const ZTransportInfo* transport, bool inputsClamped,
                                         bool transportComplete);

// The held block's road for a block ChainIsPlain admits, as that road
// leaves it: the published layout, the chain in its exception frame (with
// the block loop's usual road fused in, zplugin::RunPlainChain), the clamp
// and the latency re-check's count (a set-up inside the loop may start
// one). No sleep, wake, tuner or silence step: ChainIsPlain found none
// possible. The layout is read once and held in registers for the chain's
// steps after the loop and the clamp, as the separate steps read it
// before the chain. Inlined into RunChildBlock: per module and block
// one road of code with one frame, where five functions each set up their
// own and read the same fields again.
[[gnu::always_inline]] inline void ProcessPlainChildBlock(ZAudioPlugin& m, float** inputs, float** outputs,
                                                          int32_t samples, const ZTransportInfo* transport,
                                                          bool inputsClamped, bool transportComplete) {
  const int32_t stride = std::max(m.BusChannelStride, 1);
  const int32_t handled = std::min(m.ChannelsHandled, stride);
  // IsPlainChain admitted only a layout whose written channels are the
  // processed ones.
  const int32_t written = handled;
  m.Loop.PublishedStride.store(stride, std::memory_order_relaxed);
  m.Loop.PublishedHandled.store(handled, std::memory_order_relaxed);
  m.Loop.PublishedWritten.store(written, std::memory_order_relaxed);
  const int32_t outBuses = m.OutputBuses();
  if (m.NeutralMarkHolds() &&
      PassNeutralCopy(m, inputs, outputs, samples, transport, transportComplete, handled, written, outBuses)) {
    // A copy of samples another module's block clamped needs no clamp.
    if (!inputsClamped) ClampWrittenOutputs(outputs, samples, 1, 2, stride);
  } else {
    // Every block the module runs asks it again: only a block that finds
    // it neutral keeps the mark, so a mark is never older than the last
    // block the module ran, whatever made it other than neutral since.
    m.DropNeutralMark();
    try {
      RunPlainChain(m, inputs, outputs, samples, transport, transportComplete, stride, handled, outBuses);
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPlugin::ProcessHostBlock");
    }
    ClampWrittenOutputs(outputs, samples, outBuses, written, stride);
  }
  // The count's own test, inline: with no re-check counting (the usual
  // block) neither step has anything to do.
  if (m.LatencyRecheckCountdown.load(std::memory_order_relaxed) >= 0) [[unlikely]]
    m.EndLatencyRecheck(CountLatencyRecheck(m, samples));
}

// A hosted module's block inside its host's (ZAudioPlugin::ProcessChildBlock;
// the modular host's run list inline, in its own loop): a module that shares its
// host's locks finds both held by this thread (the host's block took them),
// and its own adapter never lays out its pointers, so the try, the settings
// lock, the thread mark (OnAudioThread asks the host) and the layout check
// would all be taken again to no effect. What the module's own road does
// with its block stays: the chain, the clamp, the silence check and its
// latency re-check. A module with its own locks takes the whole host road.
// Cost saved per module and block: a thread mark, two recursive lock
// entries and exits (about 14 loads and stores on the locks' lines) and the
// layout fields.
[[gnu::always_inline]] inline void RunChildBlock(ZAudioPlugin& m, float** inputs, float** outputs, int32_t samples,
                                                 const ZTransportInfo* transport, bool inputsClamped,
                                                 bool transportComplete) {
  if (m.ParentPlugin == nullptr || !m.SharesLocksWith(*m.ParentPlugin)) {
    // Every road but the plain one drops the neutral mark (see
    // ProcessPlainChildBlock); a block there that finds the module neutral
    // keeps it again.
    m.DropNeutralMark();
    m.ProcessHostBlock(inputs, outputs, samples, transport);
    return;
  }
  if (samples < 0) samples = 0;
  // PassesChildBlock's own first test, inline: a module not bypassed (the
  // usual one) does not make the call.
  if (m.Rare.BypassState && PassBypassedBlock(m, inputs, outputs, samples, transport, inputsClamped, transportComplete))
    return;
  if (IsPlainChain(m, inputs, outputs, true)) {
    ProcessPlainChildBlock(m, inputs, outputs, samples, transport, inputsClamped, transportComplete);
    return;
  }
  m.DropNeutralMark();
  m.EndLatencyRecheck(m.ProcessHeldBlock(inputs, outputs, samples, transport, nullptr, false));
}

}  // namespace zplugin
