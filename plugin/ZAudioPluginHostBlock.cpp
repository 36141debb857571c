// The entry of every plug-in object into processing: sleep on silence, the
// processing lock that the audio thread only tries, the chain under the
// settings lock, the output clamp and the delayed latency re-check.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/ZException.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZChannelCopy.h"
#include "plugin/ZPlainChain.h"
#include "plugin/ZRoadConstants.h"
#include "platform/vector/ZVectorCopy.h"

std::atomic<bool> ZAudioPlugin::SleepOnSilenceEnabled{true};
std::atomic<int64_t> ZAudioPlugin::BusyBlocks{0};

namespace {

constexpr float kOutputLimit = 100000.0f;

// One sample of the output clamp: limited to +-100000, NaN to 0 (the clamp
// kernel would turn NaN into the upper bound).
inline float ClampOutputSample(float v) {
  v = v > kOutputLimit ? kOutputLimit : v;
  v = v < -kOutputLimit ? -kOutputLimit : v;
  return v == v ? v : 0.0f;
}

// Lanes of `when` take `value`, the others keep `v`: bitwise, so the kept
// samples pass unchanged (denormals too, with denormals-are-zero on).
inline __m128 Select(__m128 when, __m128 value, __m128 v) {
  return _mm_or_ps(_mm_and_ps(when, value), _mm_andnot_ps(when, v));
}

inline __m128 ClampOutputLanes(__m128 v, __m128 high, __m128 low) {
  v = Select(_mm_cmpgt_ps(v, high), high, v);
  v = Select(_mm_cmplt_ps(v, low), low, v);
  return _mm_and_ps(v, _mm_cmpeq_ps(v, v));
}

constexpr uint32_t kLimitBits = std::bit_cast<uint32_t>(kOutputLimit);

// The bitwise OR of the samples' bits, the vector part into `bits`, the
// last n mod 8 samples into `tail`.
inline __m128i OrSampleBits(const float* x, int32_t n, __m128i bits, uint32_t& tail) {
  int32_t i = 0;
  for (; i <= n - 8; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i + 4));
    bits = _mm_or_si128(bits, _mm_or_si128(a, b));
  }
  for (; i < n; ++i) tail |= std::bit_cast<uint32_t>(x[i]);
  return bits;
}

// Whether an OR of samples' bits may hide a magnitude above the limit (or
// NaN, infinity): only then is the exact test worth running.
inline bool BitsMayExceedLimit(uint32_t all) { return (all & 0x7fffffffu) > kLimitBits; }

inline bool OrMayExceedLimit(__m128i bits, uint32_t tail) {
  bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(1, 0, 3, 2)));
  bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(2, 3, 0, 1)));
  return BitsMayExceedLimit(static_cast<uint32_t>(_mm_cvtsi128_si32(bits)) | tail);
}

// Whether any sample needs the clamp. First the bitwise OR of the samples
// with the sign cleared: no magnitude's bits exceed their OR, and the bits
// of magnitudes (NaN and infinity included) order as the values do, so an
// OR at most the limit's bits clears the block. Every block of samples
// below 2.0 in magnitude passes there (their OR stays below 2.0's bits), at
// two loads and two ORs per 8 samples. Any other block takes the exact
// test: NaN and magnitudes above the limit fail |v| <= limit, per 8 samples
// two loads and six bit and compare instructions; no stores either way.
bool AnyOutsideLimit(const float* x, int32_t n) {
  uint32_t tail = 0;
  const __m128i bits = OrSampleBits(x, n, _mm_setzero_si128(), tail);
  if (!OrMayExceedLimit(bits, tail)) return false;
  int32_t i = 0;
  const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
  const __m128 high = _mm_set1_ps(kOutputLimit);
  __m128 outside = _mm_setzero_ps();
  for (; i <= n - 8; i += 8) {
    const __m128 a = _mm_and_ps(_mm_loadu_ps(x + i), magnitude);
    const __m128 b = _mm_and_ps(_mm_loadu_ps(x + i + 4), magnitude);
    outside = _mm_or_ps(outside, _mm_or_ps(_mm_cmpnle_ps(a, high), _mm_cmpnle_ps(b, high)));
  }
  bool any = _mm_movemask_ps(outside) != 0;
  for (; i < n; ++i) any = any || !(std::fabs(x[i]) <= kOutputLimit);
  return any;
}

// The scalar form above as compares and selects on four lanes: the same
// three decisions on the same values, so every sample ends bit for bit as
// the scalar form leaves it. A block with nothing to clamp (nearly every
// block) is only scanned and left as it is, which is the same result; the
// others cost per 8 samples two loads, 20 compare and bit instructions and
// two stores, the last n mod 8 samples one at a time.
void ClampOutput(float* x, int32_t n) {
  if (!AnyOutsideLimit(x, n)) return;
  const __m128 high = _mm_set1_ps(kOutputLimit);
  const __m128 low = _mm_set1_ps(-kOutputLimit);
  int32_t i = 0;
  for (; i <= n - 8; i += 8) {
    const __m128 a = ClampOutputLanes(_mm_loadu_ps(x + i), high, low);
    const __m128 b = ClampOutputLanes(_mm_loadu_ps(x + i + 4), high, low);
    _mm_storeu_ps(x + i, a);
    _mm_storeu_ps(x + i + 4, b);
  }
  for (; i < n; ++i) x[i] = ClampOutputSample(x[i]);
}

// Each written channel tested and clamped alone.
[[gnu::noinline]] void ClampEachWritten(float* const* outputs, int32_t samples, int32_t outBuses, int32_t written,
                                        int32_t stride) {
  for (int32_t b = 0; b < outBuses; ++b)
    for (int32_t c = 0; c < written; ++c)
      if (float* out = outputs[b * stride + c]) ClampOutput(out, samples);
}

// Any other layout than one stereo bus: one OR over every written channel,
// a bus of two written channels in one pass of the pair kernel.
[[gnu::noinline]] void ClampWrittenLayout(float* const* outputs, int32_t samples, int32_t outBuses, int32_t written,
                                          int32_t stride) {
  __m128i bits = _mm_setzero_si128();
  uint32_t tail = 0;
  for (int32_t b = 0; b < outBuses; ++b) {
    float* const* bus = outputs + b * stride;
    if (written == 2 && bus[0] != nullptr && bus[1] != nullptr) {
      tail |= zkernel::BitwiseOrPair(bus[0], bus[1], samples);
      continue;
    }
    for (int32_t c = 0; c < written; ++c)
      if (const float* out = bus[c]) bits = OrSampleBits(out, samples, bits, tail);
  }
  if (OrMayExceedLimit(bits, tail)) [[unlikely]]
    ClampEachWritten(outputs, samples, outBuses, written, stride);
}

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

// Releases a lock taken by a successful try. On the plug-in's own (final)
// lock type the unlock is the lock's inline fast path.
class ZHeldLock {
 public:
  explicit ZHeldLock(ZPluginLock& lock) : lock_(lock) {}
  ~ZHeldLock() { lock_.Unlock(1); }
  ZHeldLock(const ZHeldLock&) = delete;
  ZHeldLock& operator=(const ZHeldLock&) = delete;

 private:
  ZPluginLock& lock_;
};

// Takes the lock for writing, waiting if it must (a waiting Lock always
// succeeds), for its lifetime: ZLockRefGuard without the indirect calls.
class ZWrittenLock {
 public:
  explicit ZWrittenLock(ZPluginLock& lock) : lock_(lock) { lock_.Lock(true, 1, false); }
  ~ZWrittenLock() { lock_.Unlock(1); }
  ZWrittenLock(const ZWrittenLock&) = delete;
  ZWrittenLock& operator=(const ZWrittenLock&) = delete;

 private:
  ZPluginLock& lock_;
};

}  // namespace

// Cost: one tried lock; while asleep a scan of the inputs (stopping at the
// first loud sample); otherwise the waited settings lock, the chain, one
// clamp scan over the outputs and the silence check. The two locks are
// their inline fast paths (a compare-and-swap each, the larger part of the
// fixed cost in time); a pass-through stereo block of 32 samples costs
// about 850 instructions on top of the plug-in's own work, all steps
// included. Never allocates itself, never waits except for the settings lock
// inside the held processing lock, never throws.
//
// The processing lock is tried first and everything the set-up writes (the
// channel layout, the sleep state, the re-check countdown) is read only
// while it is held: a busy plug-in passes its input through with the layout
// of its last block and leaves the countdown for the next block.
void ZAudioPlugin::ProcessHostBlock(float** inputs, float** outputs, int32_t samples,
                                    const ZTransportInfo* transport) {
  if (samples < 0) samples = 0;
  MarkAudioThread();
  // The layout an adapter laid this block's pointers out with, if one did.
  const bool laidOut = BlockLayoutKept;
  const BlockLayout laid = BlockLayoutTaken;
  BlockLayoutKept = false;
  if (!ProcessingLock().Lock(false, 1, false)) {
    BusyBlocks.fetch_add(1, std::memory_order_relaxed);
    if (outputs == nullptr || outputs[0] == nullptr) return;
    if (laidOut && laid.stride != Loop.PublishedStride.load(std::memory_order_relaxed)) {
      SilenceAsLaidOut(outputs, samples, laid);
    } else if (inputs != nullptr && InputBuses() > 0) {
      PassThrough(inputs, outputs, samples);
    } else {
      const int32_t stride = Loop.PublishedStride.load(std::memory_order_relaxed);
      const int32_t written = Loop.PublishedWritten.load(std::memory_order_relaxed);
      for (int32_t b = 0; b < OutputBuses(); ++b)
        for (int32_t c = 0; c < written; ++c)
          if (float* out = outputs[b * stride + c]) zvec::Set(0.0f, out, samples);
    }
    return;
  }
  HeldBlockEnd end;
  {
    ZHeldLock processing(ProcessingLock());
    end = ProcessHeldBlock(inputs, outputs, samples, transport, laidOut ? &laid : nullptr, true);
  }
  EndLatencyRecheck(end);
}

namespace {

// The block's step of a latency re-check that is counting down, under the
// held lock.
ZAudioPlugin::HeldBlockEnd CountLatencyRecheck(ZAudioPlugin& m, int32_t samples) {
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
// (a call and its frame less per module).
[[gnu::always_inline]] inline bool IsPlainChain(const ZAudioPlugin& m, float* const* inputs, float* const* outputs) {
  if (inputs == nullptr || outputs == nullptr || m.Asleep.load(std::memory_order_relaxed) ||
      ((m.MaySleepAsChild || m.ParentPlugin == nullptr) && m.MaySleepNextBlock()) || m.EditorViews != nullptr ||
      m.LatencyRecheckCountdown.load(std::memory_order_relaxed) >= 0 || m.Bypass.IsOn() || m.BypassState ||
      (m.Settings.SmartBypass != 0 && m.BypassFade < zplugin::kFadeCompleteFloat) ||
      m.AGCActive || m.OversamplingFactor >= 2)
    return false;
  const int32_t stride = std::max(m.BusChannelStride, 1);
  const int32_t handled = std::min(m.ChannelsHandled, stride);
  const int32_t total = std::min(std::max(m.HostChannelCount, handled), stride);
  const int32_t inBuses = m.InputBuses();
  const int32_t outBuses = m.OutputBuses();
  if (handled < total || stride * std::max(inBuses, outBuses) > zplugin::kMaxSlots) return false;
  if (inBuses < 1) return true;
  // A channel mode writes only the first bus's inputs, in the block loop's
  // own copy: the chain's input copy is needed only for further input
  // buses or a second channel processed in place.
  if (m.EffectiveChannelMode != 0 && (inBuses > 1 || (handled > 1 && inputs[1] == outputs[1]))) [[unlikely]]
    return false;
  return inputs[0] != outputs[0];
}

}  // namespace

bool zplugin::ChainIsPlain(const ZAudioPlugin& m, float* const* inputs, float* const* outputs) {
  return IsPlainChain(m, inputs, outputs);
}

namespace {

// Whether the plain road's block of a module whose neutral mark holds
// would be one sub-block whose processing is the module's copy and nothing
// else: its tests after ChainIsPlain's, in the road's order (the stereo
// layout the copy serves, the block loop's usual branch, the block set-up
// without sub-objects, one sub-block that fits, no sub-block preparation,
// reset, set-up or finish, nothing after the loop). The bypass fade needs
// no test: ChainIsPlain admitted a settled one, or the road sets it to 1.
[[gnu::always_inline]] inline bool PlainBlockIsNeutralCopy(ZAudioPlugin& m, int32_t samples, int32_t handled,
                                                           int32_t written, int32_t outBuses) {
  return m.ChannelCount == 2 && handled == 2 && written == 2 && outBuses == 1 && m.InputBuses() == 1 &&
         m.Settings.AuditionDifference == 0 && m.EffectiveChannelMode == 0 && !m.ModulatorsMade &&
         !(m.MultiParametersCreated && m.MultiParameterActivity.load(std::memory_order_relaxed)) &&
         m.InterpolationIdle() && m.MIDIQueue().count == 0 && samples <= std::max(m.EffectiveMaxBlockSize, 1) &&
         !m.DisplayBits[0] && !m.DisplayBits[1] && !(m.SharedState != nullptr && m.SharedState->activityWritten) &&
         m.ArpeggiatorStep == nullptr && !m.SetupPending && !m.ProcessingResetRequested() &&
         !zplugin::FinishesSubBlock(m) && !m.LimiterActive && !m.BypassLinesHeld;
}

// The plain road's block for a module whose neutral mark holds, as the
// road leaves it (PlainBlockIsNeutralCopy said so): RunPlainChain's steps
// with what each of them would find known. What no longer runs, and why:
// the virtual block set-up (a module that keeps the mark keeps the base's,
// called here directly), the virtual start hook (the base's, empty), the
// virtual processing and its neutral test of every parameter (the mark
// holds only while no parameter moved since a block found the module
// neutral: the processing is the copy), the ramps' finish (none pending),
// the steps after the loop (none active) and the exception frame (nothing
// here throws).
[[gnu::always_inline]] inline void RunNeutralCopy(ZAudioPlugin& m, float** inputs, float** outputs, int32_t n,
                                                  const ZTransportInfo* transport) {
  if (transport != nullptr) m.UpdateTransportInfo(*transport, m.HostSampleRate);
  m.PreviousBlockLength = n;
  if (m.Settings.SmartBypass == 0) m.BypassFade = 1.0f;
  m.ZAudioPlugin::PrepareBlock(n);
  ZLastProcessedTempo.store(m.Transport.Tempo, std::memory_order_relaxed);
  m.SetLastBlockTick(m.ParentPlugin->LastBlockTick());
  m.SetUpDone = false;
  m.InterpolationPrepareIdle(n, m.MaxSubBlockLength);
  m.Loop.SubBlockPosition = 0;
  zplugin::CopyIfDistinct(inputs[0], outputs[0], n);
  zplugin::CopyIfDistinct(inputs[1], outputs[1], n);
}

// Both, out of line (and everything they call inline in it), so that the
// plain road of every other module keeps its own code as it was: false
// where the block is not the neutral copy, which then runs nothing here.
// Cost on a passed block: about 130 instructions and the two copies.
[[gnu::noinline, gnu::flatten]] bool PassNeutralCopy(ZAudioPlugin& m, float** inputs, float** outputs,
                                                     int32_t samples, const ZTransportInfo* transport,
                                                     int32_t handled, int32_t written, int32_t outBuses) {
  if (!PlainBlockIsNeutralCopy(m, samples, handled, written, outBuses)) return false;
  RunNeutralCopy(m, inputs, outputs, samples, transport);
  return true;
}

// The held block's road for a block ChainIsPlain admits, as that road
// leaves it: the published layout, the chain in its exception frame (with
// the block loop's usual road fused in, zplugin::RunPlainChain), the clamp
// and the latency re-check's count (a set-up inside the loop may start
// one). No sleep, wake, tuner or silence step: ChainIsPlain found none
// possible. The layout is read once and held in registers for the chain's
// steps after the loop and the clamp, as the separate steps read it
// before the chain. Inlined into ProcessChildBlock: per module and block
// one road of code with one frame, where five functions each set up their
// own and read the same fields again.
[[gnu::always_inline]] inline void ProcessPlainChildBlock(ZAudioPlugin& m, float** inputs, float** outputs,
                                                          int32_t samples, const ZTransportInfo* transport,
                                                          bool inputsClamped) {
  const int32_t stride = std::max(m.BusChannelStride, 1);
  const int32_t handled = std::min(m.ChannelsHandled, stride);
  const int32_t written = std::min(std::max(m.HostChannelCount, handled), stride);
  m.Loop.PublishedStride.store(stride, std::memory_order_relaxed);
  m.Loop.PublishedHandled.store(handled, std::memory_order_relaxed);
  m.Loop.PublishedWritten.store(written, std::memory_order_relaxed);
  const int32_t outBuses = m.OutputBuses();
  if (m.NeutralMarkHolds() && PassNeutralCopy(m, inputs, outputs, samples, transport, handled, written, outBuses)) {
    // A copy of samples another module's block clamped needs no clamp.
    if (!inputsClamped) ClampWrittenOutputs(outputs, samples, 1, 2, stride);
  } else {
    // Every block the module runs asks it again: only a block that finds
    // it neutral keeps the mark, so a mark is never older than the last
    // block the module ran, whatever made it other than neutral since.
    m.DropNeutralMark();
    try {
      zplugin::RunPlainChain(m, inputs, outputs, samples, transport, stride, handled, outBuses);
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

}  // namespace

// A hosted module's block inside its host's: a module that shares its
// host's locks finds both held by this thread (the host's block took them),
// and its own adapter never lays out its pointers, so the try, the settings
// lock, the thread mark (OnAudioThread asks the host) and the layout check
// would all be taken again to no effect. What the module's own road does
// with its block stays: the chain, the clamp, the silence check and its
// latency re-check. A module with its own locks takes the whole host road.
// Cost saved per module and block: a thread mark, two recursive lock
// entries and exits (about 14 loads and stores on the locks' lines) and the
// layout fields.
void ZAudioPlugin::ProcessChildBlock(float** inputs, float** outputs, int32_t samples,
                                     const ZTransportInfo* transport, bool inputsClamped) {
  if (ParentPlugin == nullptr || &ProcessingLock() != &ParentPlugin->ProcessingLock() ||
      &SettingsLock() != &ParentPlugin->SettingsLock()) {
    // Every road but the plain one drops the neutral mark (see
    // ProcessPlainChildBlock); a block there that finds the module neutral
    // keeps it again.
    DropNeutralMark();
    ProcessHostBlock(inputs, outputs, samples, transport);
    return;
  }
  if (samples < 0) samples = 0;
  // PassesChildBlock's own first tests, inline: a module not bypassed (the
  // usual one) does not make the call.
  if (BypassState && PassesChildBlock(inputs, outputs)) {
    DropNeutralMark();
    PassChildBlock(inputs, outputs, samples, transport, inputsClamped);
    return;
  }
  if (IsPlainChain(*this, inputs, outputs)) {
    ProcessPlainChildBlock(*this, inputs, outputs, samples, transport, inputsClamped);
    return;
  }
  DropNeutralMark();
  EndLatencyRecheck(ProcessHeldBlock(inputs, outputs, samples, transport, nullptr, false));
}

// A bypassed module whose bypass has settled, with no dry or unprocessed
// delay line, no sleep, no tuner to feed, no latency re-check counting and
// no output bus beyond its inputs: the held block's road would only copy
// each written channel's input to its output (silence for a missing
// input). What that road leaves behind besides is the published layout,
// the transport copy, the block length, the bypass fade a plain bypass
// holds at 1 and the clamp of the outputs; PassChildBlock does exactly
// that and no more (the module's processing, ramps, modulators and MIDI
// queue are untouched on the bypass copy's road too). Cost of the test:
// about 15 loads, most on lines the road reads anyway.
bool ZAudioPlugin::PassesChildBlock(float* const* inputs, float* const* outputs) const {
  if (inputs == nullptr || outputs == nullptr || !BypassState || Asleep.load(std::memory_order_relaxed) ||
      EditorViews != nullptr || LatencyRecheckCountdown.load(std::memory_order_relaxed) >= 0 ||
      !PassesNextBlockUnchanged())
    return false;
  const int32_t outBuses = OutputBuses();
  return InputBuses() >= outBuses && std::max(BusChannelStride, 1) * outBuses <= zplugin::kMaxSlots;
}

// The held block's road for a block PassesChildBlock admits, as that road
// leaves it. Cost: three relaxed stores, the transport copy, a copy per
// written channel and the clamp's OR over the outputs (about 150
// instructions for a stereo 32-sample block), without the whole road's
// code and state fetched again. One stereo bus copied from lanes that
// other modules' blocks clamped (inputsClamped: the run list knows it)
// holds only clamped samples, as the neutral copy does: the clamp's OR,
// which would find nothing, is left out (about 40 instructions at 32
// frames).
void ZAudioPlugin::PassChildBlock(float* const* inputs, float* const* outputs, int32_t samples,
                                  const ZTransportInfo* transport, bool inputsClamped) {
  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t handled = std::min(ChannelsHandled, stride);
  const int32_t written = std::min(std::max(HostChannelCount, handled), stride);
  const int32_t outBuses = OutputBuses();
  Loop.PublishedStride.store(stride, std::memory_order_relaxed);
  Loop.PublishedHandled.store(handled, std::memory_order_relaxed);
  Loop.PublishedWritten.store(written, std::memory_order_relaxed);
  if (transport != nullptr) UpdateTransportInfo(*transport, HostSampleRate);
  PreviousBlockLength = samples;
  if (Settings.SmartBypass == 0) BypassFade = 1.0f;
  const auto passChannel = [&](int32_t slot) {
    const float* in = inputs[slot];
    float* out = outputs[slot];
    if (out == nullptr) return;
    if (in == nullptr)
      zvec::Set(0.0f, out, samples);
    else
      zplugin::CopyIfDistinct(in, out, samples);
  };
  if (outBuses == 1 && handled == 2 && written == 2) [[likely]] {
    // One stereo bus with both channels processed (every bypassed module
    // of the product): the two channels in order, without the loops.
    passChannel(0);
    passChannel(1);
    if (inputsClamped) return;
  } else {
    // The chain's order: the unprocessed channels first, then the bypass
    // copy of the processed ones (it matters where buffers alias).
    auto pass = [&](int32_t from, int32_t to) {
      for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = from; c < to; ++c) passChannel(b * stride + c);
    };
    pass(handled, written);
    pass(0, handled);
  }
  ClampWrittenOutputs(outputs, samples, outBuses, written, stride);
}

// A set-up changed the stride after the adapter read it: the pointers sit
// where the old layout put them, so the block is silent (once).
void ZAudioPlugin::SilenceAsLaidOut(float** outputs, int32_t samples, const BlockLayout& laid) {
  for (int32_t b = 0; b < OutputBuses(); ++b)
    for (int32_t c = 0; c < laid.hostChannels; ++c)
      if (float* out = outputs[b * laid.stride + c]) zvec::Set(0.0f, out, samples);
}

// The block under the held processing lock (and, with lockSettings, the
// settings lock waited for around the chain).
ZAudioPlugin::HeldBlockEnd ZAudioPlugin::ProcessHeldBlock(float** inputs, float** outputs, int32_t samples,
                                                          const ZTransportInfo* transport, const BlockLayout* laid,
                                                          bool lockSettings) {
  HeldBlockEnd end;
  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t handled = std::min(ChannelsHandled, stride);
  // Every channel the host sees: the unprocessed ones are written too.
  const int32_t written = std::min(std::max(HostChannelCount, handled), stride);
  Loop.PublishedStride.store(stride, std::memory_order_relaxed);
  Loop.PublishedHandled.store(handled, std::memory_order_relaxed);
  Loop.PublishedWritten.store(written, std::memory_order_relaxed);
  const int32_t inBuses = inputs != nullptr ? InputBuses() : 0;
  const int32_t outBuses = outputs != nullptr ? OutputBuses() : 0;

  // The rare roads (a stale layout, sleep and waking, the clamp, the
  // latency re-check) are marked unlikely so that the usual one is laid out
  // in one run of code: every hosted module fetches it again each host
  // block, the code between having pushed it out of the instruction cache
  // (a simulated count: about a third fewer misses in this function).
  if (laid != nullptr && laid->stride != stride) [[unlikely]] {
    if (outputs != nullptr) SilenceAsLaidOut(outputs, samples, *laid);
    return end;
  }

  const bool eligible = SleepOnSilenceEnabled.load(std::memory_order_relaxed) && Settings.DisableOnSilence != 0 &&
                        SleepArmed && (MaySleepAsChild || ParentPlugin == nullptr);
  bool processBlock = true;
  if (eligible && Asleep) [[unlikely]] {
    bool wake = MIDIQueue().count > 0;
    for (int32_t b = 0; b < inBuses && !wake; ++b)
      for (int32_t c = 0; c < handled && !wake; ++c) {
        const float* in = inputs[b * stride + c];
        if (in != nullptr && zkernel::AnyAbsAtLeast(in, samples, zplugin::kWakeThreshold)) wake = true;
      }
    if (!wake) {
      processBlock = false;
      for (int32_t b = 0; b < outBuses; ++b)
        for (int32_t c = 0; c < written; ++c)
          if (float* out = outputs[b * stride + c]) zvec::Set(0.0f, out, samples);
      // The control side keeps its timing while the audio sleeps, and host
      // values handed in from other threads reach their rows; a busy
      // settings lock skips it for this block, as a busy processing lock
      // does, rather than waiting.
      try {
        ZTryLockGuard settings(SettingsLock());
        if (!settings.Held()) throw ZException(ZString("Could not acquire lock."));
        ServeWaitingHostValues();
        if (transport != nullptr) UpdateTransportInfo(*transport, HostSampleRate);
        const int32_t n = OversamplingFactor * samples;
        PrepareBlock(n);
        ProcessSilence(n);
        if (Loop.MacroFollow)
          for (auto& macro : MultiParameterList) macro->FollowSource(n);
        if (Loop.MacroMotion)
          for (auto& macro : MultiParameterList) macro->AdvanceMotion(n);
        if (OwnArpeggiator) OwnArpeggiator->ProcessArpeggiator(n);
      } catch (const ZException&) {
      } catch (...) {
        ZReportSystemException("ZAudioPlugin::ProcessHostBlock");
      }
    }
  }

  if (processBlock) {
    if (Asleep) [[unlikely]] {
      Asleep = false;
      SleepChanged.store(true, std::memory_order_relaxed);
      SilenceCountdown = SilenceRestart();
      SleepTail = false;
    }
    // Tuners live in editor views, which only a root plug-in with an editor
    // has: every hosted module skips both calls (and the captured length's
    // line) on a load of the views pointer the bypass test read already.
    if (EditorViews != nullptr) [[unlikely]]
      CaptureTunerInput(inputs, samples);
    try {
      if (lockSettings) {
        ZWrittenLock settings(SettingsLock());
        ProcessChain(inputs, outputs, samples, transport);
      } else {
        ProcessChain(inputs, outputs, samples, transport);
      }
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("ZAudioPlugin::ProcessHostBlock");
    }
    if (EditorViews != nullptr) [[unlikely]]
      FeedTuners(outputs, samples);
    if (outputs != nullptr) ClampWrittenOutputs(outputs, samples, outBuses, written, stride);
    // Nearly every block that is not asleep is loud in its first output
    // channel, the one CheckSilence scans first: such a block is marked
    // loud here after that one scan (stopping at the first loud sample),
    // any other goes the whole way.
    if (eligible) {
      const float* first = outBuses > 0 && handled > 0 ? outputs[0] : nullptr;
      if (first != nullptr && zkernel::AnyAbsAtLeast(first, samples, zplugin::kWakeThreshold))
        MarkLoudBlock();
      else
        CheckSilence(inputs, outputs, samples);
    }
  }

  return CountLatencyRecheck(*this, samples);
}

// After the locks. The re-check only marks the interface's check: its
// timer, off this thread, sizes the delay lines for the new latency and
// tells the host (the one allocates, the other calls into the host). A
// plug-in not ready for it yet is asked again after the next block. Cost:
// a virtual call and two atomic stores, once per latency change.
void ZAudioPlugin::EndLatencyRecheck(const HeldBlockEnd& end) {
  if (!end.recheckDue) return;
  if (end.recheckAllowed) {
    if (ZAudioPluginInterface* host = HostInterface()) {
      uint8_t idle = 0;
      // Release: the timer that sees the mark sees LatencyLinesMoved too.
      host->LatencyCheckPending.compare_exchange_strong(idle, 1, std::memory_order_release, std::memory_order_relaxed);
    }
    LatencyRecheckCountdown.store(-1, std::memory_order_relaxed);
  } else {
    LatencyRecheckCountdown.store(0, std::memory_order_relaxed);
  }
}

// Off the audio thread: the processing lock is waited for (a block holds it
// for one block at most).
void ZAudioPlugin::FollowLatency() {
  ZLockRefGuard processing(ProcessingLock());
  ZLockRefGuard settings(SettingsLock());
  if (GetLatency() != CompensatedLatency || GetPluginLatency() != ProcessingLatency) SetupLatencyCompensation();
}

bool ZAudioPlugin::UpdateLatency(bool force) {
  FollowLatency();
  const int32_t latency = GetLatency();
  const bool report = force || latency != ReportedLatency;
  if (report) {
    ReportedLatency = latency;
    if (ZAudioPluginInterface* host = HostInterface())
      host->ReportLatency(Settings.EnableLatencyReporting != 0 ? latency : 0);
  }
  ClearLatencyRecheck();
  return report;
}
