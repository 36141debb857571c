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
#include "gui/ZEditorViews.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZBlockSetUp.h"
#include "plugin/ZChildBlock.h"
#include "plugin/ZChannelCopy.h"
#include "plugin/ZPlainChain.h"
#include "plugin/ZRoadConstants.h"
#include "platform/vector/ZVectorCopy.h"
#include "system/ZTickService.h"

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

static_assert(std::bit_cast<uint32_t>(kOutputLimit) == zplugin::kOutputLimitBits);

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

inline bool OrMayExceedLimit(__m128i bits, uint32_t tail) {
  bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(1, 0, 3, 2)));
  bits = _mm_or_si128(bits, _mm_shuffle_epi32(bits, _MM_SHUFFLE(2, 3, 0, 1)));
  return zplugin::BitsMayExceedLimit(static_cast<uint32_t>(_mm_cvtsi128_si32(bits)) | tail);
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

}  // namespace

void zplugin::ClampEachWritten(float* const* outputs, int32_t samples, int32_t outBuses, int32_t written,
                               int32_t stride) {
  for (int32_t b = 0; b < outBuses; ++b)
    for (int32_t c = 0; c < written; ++c)
      if (float* out = outputs[b * stride + c]) ClampOutput(out, samples);
}

void zplugin::ClampWrittenLayout(float* const* outputs, int32_t samples, int32_t outBuses, int32_t written,
                                 int32_t stride) {
  __m128i bits = _mm_setzero_si128();
  uint32_t tail = 0;
  if (written == 2) {
    // Stereo buses (a band splitter's several): the pair kernel read from
    // its slot once for them all.
    const auto orPair = zkernel::BitwiseOrPair.Current();
    for (int32_t b = 0; b < outBuses; ++b) {
      float* const* bus = outputs + b * stride;
      if (bus[0] != nullptr && bus[1] != nullptr) {
        tail |= orPair(bus[0], bus[1], samples);
        continue;
      }
      for (int32_t c = 0; c < 2; ++c)
        if (const float* out = bus[c]) bits = OrSampleBits(out, samples, bits, tail);
    }
    if (OrMayExceedLimit(bits, tail)) [[unlikely]]
      ClampEachWritten(outputs, samples, outBuses, written, stride);
    return;
  }
  for (int32_t b = 0; b < outBuses; ++b) {
    float* const* bus = outputs + b * stride;
    for (int32_t c = 0; c < written; ++c)
      if (const float* out = bus[c]) bits = OrSampleBits(out, samples, bits, tail);
  }
  if (OrMayExceedLimit(bits, tail)) [[unlikely]]
    ClampEachWritten(outputs, samples, outBuses, written, stride);
}

namespace {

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
  const ZAudioBlockMark block;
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

bool zplugin::ChainIsPlain(const ZAudioPlugin& m, float* const* inputs, float* const* outputs) {
  return zplugin::IsPlainChain(m, inputs, outputs);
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
         m.Settings.AuditionDifference == 0 && m.EffectiveChannelMode == 0 &&
         !(m.Rare.Any(kRoadModulatorsMade | kRoadMultiParametersCreated) &&
           (m.Rare.ModulatorsMade || m.MultiParameterActivity.load(std::memory_order_relaxed))) &&
         m.InterpolationIdle() && m.MIDIQueue().count == 0 && samples <= std::max(m.EffectiveMaxBlockSize, 1) &&
         std::bit_cast<uint16_t>(m.DisplayBits) == 0 && !(m.SharedState != nullptr && m.SharedState->activityWritten) &&
         m.ArpeggiatorStep == nullptr && !m.SetupPending && !m.ProcessingResetRequested() &&
         !zplugin::FinishesSubBlock(m) && !m.Rare.Any(kRoadLimiterActive | kRoadBypassLinesHeld);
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
                                                  const ZTransportInfo* transport, bool transportComplete) {
  if (transport != nullptr) m.TakeTransport(*transport, m.HostSampleRate, transportComplete);
  m.PreviousBlockLength = n;
  if (m.Settings.SmartBypass == 0) m.BypassFade = 1.0f;
  // PlainBlockIsNeutralCopy found no modulator made and no macro control
  // with block steps: the base's set-up is the quiet one, without asking
  // the road flags again.
  zplugin::PrepareQuietBlock(m);
  ZLastProcessedTempo.store(m.Transport.Tempo, std::memory_order_relaxed);
  m.SetLastBlockTick(m.ParentPlugin->LastBlockTick());
  m.SetUpDone = false;
  m.InterpolationPrepareIdle(n, m.MaxSubBlockLength);
  m.Loop.SubBlockPosition = 0;
  zplugin::CopyIfDistinct(inputs[0], outputs[0], n);
  zplugin::CopyIfDistinct(inputs[1], outputs[1], n);
}

}  // namespace

// Both, out of line (and everything they call inline in it), so that the
// plain road of every other module keeps its own code as it was. Cost on a
// passed block: about 185 instructions and the two copies.
[[gnu::flatten]] bool zplugin::PassNeutralCopy(ZAudioPlugin& m, float** inputs, float** outputs, int32_t samples,
                                               const ZTransportInfo* transport, bool transportComplete,
                                               int32_t handled, int32_t written, int32_t outBuses) {
  if (!PlainBlockIsNeutralCopy(m, samples, handled, written, outBuses)) return false;
  RunNeutralCopy(m, inputs, outputs, samples, transport, transportComplete);
  return true;
}

// The hosted block's road (ZChildBlock.h).
void ZAudioPlugin::ProcessChildBlock(float** inputs, float** outputs, int32_t samples,
                                     const ZTransportInfo* transport, bool inputsClamped, bool transportComplete) {
  zplugin::RunChildBlock(*this, inputs, outputs, samples, transport, inputsClamped, transportComplete);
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
  if (inputs == nullptr || outputs == nullptr || !Rare.BypassState || Asleep.load(std::memory_order_relaxed) ||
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
                                  const ZTransportInfo* transport, bool inputsClamped, bool transportComplete) {
  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t handled = std::min(ChannelsHandled, stride);
  const int32_t written = std::min(std::max(HostChannelCount, handled), stride);
  const int32_t outBuses = OutputBuses();
  Loop.PublishedStride.store(stride, std::memory_order_relaxed);
  Loop.PublishedHandled.store(handled, std::memory_order_relaxed);
  Loop.PublishedWritten.store(written, std::memory_order_relaxed);
  if (transport != nullptr) TakeTransport(*transport, HostSampleRate, transportComplete);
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
    // of the product): the two channels in order, without the loops, and
    // the clamp on the layout known here (nothing else kept across the
    // copies' calls).
    passChannel(0);
    passChannel(1);
    if (!inputsClamped) zplugin::ClampWrittenOutputs(outputs, samples, 1, 2, stride);
    return;
  }
  // The chain's order: the unprocessed channels first, then the bypass
  // copy of the processed ones (it matters where buffers alias).
  auto pass = [&](int32_t from, int32_t to) {
    for (int32_t b = 0; b < outBuses; ++b)
      for (int32_t c = from; c < to; ++c) passChannel(b * stride + c);
  };
  pass(handled, written);
  pass(0, handled);
  zplugin::ClampWrittenOutputs(outputs, samples, outBuses, written, stride);
}

// Both inline in one frame (flattened): the module's fields read once
// for the test and the pass.
[[gnu::flatten]] bool zplugin::PassBypassedBlock(ZAudioPlugin& m, float* const* inputs, float* const* outputs,
                                                 int32_t samples, const ZTransportInfo* transport, bool inputsClamped,
                                                 bool transportComplete) {
  if (!m.PassesChildBlock(inputs, outputs)) return false;
  m.DropNeutralMark();
  m.PassChildBlock(inputs, outputs, samples, transport, inputsClamped, transportComplete);
  return true;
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
                        SleepArmed && (Rare.MaySleepAsChild || ParentPlugin == nullptr);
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
        if (Loop.MacroFollow) zplugin::FollowMacroSources(*this, n);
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
    // Views that hold no tuner to feed (nearly every block of a root
    // plug-in) leave both calls only their first step, taken here: the
    // capture's length at 0, without the calls.
    ZEditorViews* const views = EditorViews;
    if (views != nullptr) [[unlikely]] {
      if (views->FedTunersHeld.load(std::memory_order_relaxed))
        CaptureTunerInput(inputs, samples);
      else
        TunerInputLength = 0;
    }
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
    if (views != nullptr) [[unlikely]] {
      if (views->FedTunersHeld.load(std::memory_order_relaxed))
        FeedTuners(outputs, samples);
      else
        TunerInputLength = 0;
    }
    if (outputs != nullptr) zplugin::ClampWrittenOutputs(outputs, samples, outBuses, written, stride);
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

  return zplugin::CountLatencyRecheck(*this, samples);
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
