// The road of one host block through the plug-in object once the host
// block entry holds the processing lock: transport, bypass with its
// crossfade, the latency delay of unprocessed channels, the input copy, the
// block loop (at the host rate, or between upsampler and downsampler with
// the output ceiling), automatic gain, the safety limiter and the dry mix.
// Also the silence check, the dry-signal writers and the locked graph step.
//
// "Processed" channels here are the channels the chain handles
// (ChannelsHandled): the plug-in's own processing may use fewer of them
// (ChannelCount), the channel mode of the block loop takes care of the rest.
#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "dsp/ZOversamplerEngine.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZBlockSetUp.h"
#include "plugin/ZChannelCopy.h"
#include "plugin/ZPlainChain.h"
#include "plugin/ZRoadConstants.h"
#include "plugin/ZSafetyLimiter.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "system/ZScratchBufferPool.h"

namespace {

using zplugin::kFadeComplete;

// The chain's steps after the block loop, on the layout the chain read
// before it: automatic gain's match, the safety limiter, and the bypass
// fade or the dry lines kept warm. Shared by the whole chain and the plain
// one, so that a set-up inside the loop that switches one of them on is
// met the same way on both.
struct ChainLayout {
  int32_t stride;
  int32_t handled;
  int32_t lo;
  int32_t outBuses;
};

void FinishChain(ZAudioPlugin& m, float** ins, float** outputs, int32_t n, const ChainLayout& layout) {
  if (m.Rare.AGCActive && layout.outBuses >= 1) m.AutomaticGainControl.MatchOutput(outputs, n, layout.handled);

  if (m.Rare.LimiterActive && layout.outBuses >= 1) {
    const int32_t limited = std::min(layout.handled, m.LimiterState.channels.Count());
    for (int32_t c = 0; c < limited; ++c)
      if (float* out = outputs[c]) ProcessSafetyLimiter(out, n, m.LimiterState, m.LimiterState.channels[c]);
  }

  if (m.Rare.BypassState || m.BypassFade < kFadeComplete) {
    m.ProcessBypassMix(ins, outputs, n, true);
  } else if (m.Rare.BypassLinesHeld) {
    // The dry lines stay filled, so that a bypass starts from a warm delay.
    for (int32_t b = 0; b < layout.lo; ++b)
      for (int32_t c = 0; c < layout.handled; ++c) {
        const int32_t line = b * layout.handled + c;
        const float* in = ins[b * layout.stride + c];
        if (in != nullptr && line < m.BypassDelays.Count()) m.BypassDelays[line].Feed(in, n);
      }
  }
}

}  // namespace

// What ProcessHostBlock and ProcessChain will do with the next block, read
// ahead (the bypass copy with no fade left, no dry delay and no delayed
// unprocessed channels; or the whole processing), with no sleep that would
// write silence instead. Audio thread; a few loads each.
bool ZAudioPlugin::PassesNextBlockUnchanged() const {
  if (!Bypass.IsOn() || BypassDelays.Count() != 0 || UnprocessedDelays.Count() != 0) return false;
  if (Settings.SmartBypass != 0 && !(Rare.BypassState && BypassFade >= kFadeComplete)) return false;
  return !MaySleepNextBlock();
}

bool ZAudioPlugin::ProcessesNextBlockFully() const {
  return !Bypass.IsOn() && !Rare.BypassState && BypassFade >= kFadeComplete && !MaySleepNextBlock();
}

bool ZAudioPlugin::MaySleepNextBlock() const {
  return SleepOnSilenceEnabled.load(std::memory_order_relaxed) && Settings.DisableOnSilence != 0 && SleepArmed &&
         (Rare.MaySleepAsChild || ParentPlugin == nullptr);
}

// Cost: per block a few pointer copies; the input copy only for in-place
// hosts and channel modes (into the buffer the set-up sized; a block longer
// than announced borrows from the pool); the delay lines, automatic gain
// and limiter as far as they are on; no allocation up to the announced
// block length.
void ZAudioPlugin::ProcessChain(float** inputs, float** outputs, int32_t n, const ZTransportInfo* transport) {
  if (transport != nullptr) UpdateTransportInfo(*transport, HostSampleRate);
  PreviousBlockLength = n;
  if (outputs == nullptr) return;

  const bool bypassOn = Bypass.IsOn();
  if (bypassOn != Rare.BypassState) {
    Rare.BypassState = bypassOn;
    BypassFade = 0.0f;
  }
  if (Settings.SmartBypass == 0) BypassFade = 1.0f;

  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t handled = std::min(ChannelsHandled, stride);
  const int32_t total = std::min(std::max(HostChannelCount, handled), stride);
  const int32_t inBuses = inputs != nullptr ? InputBuses() : 0;
  const int32_t outBuses = OutputBuses();
  const int32_t lo = std::min(inBuses, outBuses);
  const int32_t hi = std::max(inBuses, outBuses);

  // Channels the plug-in does not process pass with the latency delay. This
  // and the oversized layout are marked unlikely, so that the usual road is
  // laid out in one run of code (see ProcessHeldBlock).
  if (handled < total) [[unlikely]] {
    int32_t line = 0;
    for (int32_t b = 0; b < lo; ++b)
      for (int32_t c = handled; c < total; ++c, ++line) {
        const float* in = inputs[b * stride + c];
        float* out = outputs[b * stride + c];
        if (out == nullptr) continue;
        if (in == nullptr)
          zvec::Set(0.0f, out, n);
        else if (line < UnprocessedDelays.Count())
          UnprocessedDelays[line].ProcessToOutput(in, out, n);
        else
          zplugin::CopyIfDistinct(in, out, n);
      }
    for (int32_t b = inBuses; b < outBuses; ++b)
      for (int32_t c = handled; c < total; ++c)
        if (float* out = outputs[b * stride + c]) zvec::Set(0.0f, out, n);
  }

  if (Rare.BypassState &&
      (Settings.SmartBypass == 0 || (BypassDelays.Count() == 0 && BypassFade >= kFadeComplete))) {
    ProcessBypassMix(inputs, outputs, n, true);
    return;
  }

  zplugin::PrepareAnyBlock(*this, n);

  if (Rare.AGCActive) {
    if (inBuses >= 1)
      AutomaticGainControl.MeasureInput(inputs, n, handled);
    else
      AutomaticGainControl.SetInputMeasurement(0.05, 1.0);
  }

  if (stride * hi > zplugin::kMaxSlots) [[unlikely]] {
    // No layout of the set-up gets here; the signal passes rather than
    // being lost.
    PassThrough(inputs, outputs, n);
    return;
  }

  // Inputs that in-place processing or a channel mode would overwrite are
  // copied first; the copy stands in for the inputs from here on. The
  // modes write only the first bus's inputs in a copy of their own (the
  // block loop's), so a mode needs this copy only for further buses or a
  // second channel written in place.
  float* copiedInputs[zplugin::kMaxSlots];
  float** ins = inputs;
  ZScopedScratchBuffer inputCopy;
  const bool copyInputs =
      inBuses >= 1 && (inputs[0] == outputs[0] ||
                       (EffectiveChannelMode != 0 && (inBuses > 1 || (handled > 1 && inputs[1] == outputs[1]))));
  if (copyInputs) {
    // The set-up sized the copy for the longest announced block.
    const int32_t floats = n * handled * inBuses;
    ZHostChannelBuffer& room = InputCopy();
    float* scratch = floats <= room.Capacity() ? room.Data() : inputCopy.Acquire(4 * floats);
    std::copy(inputs, inputs + stride * inBuses, copiedInputs);
    for (int32_t b = 0; b < inBuses; ++b)
      for (int32_t c = 0; c < handled; ++c) {
        float* copy = scratch + static_cast<ptrdiff_t>(b * handled + c) * n;
        const float* in = inputs[b * stride + c];
        if (in != nullptr)
          zvec::Copy(in, copy, n);
        else
          zvec::Set(0.0f, copy, n);
        copiedInputs[b * stride + c] = copy;
      }
    ins = copiedInputs;
  }

  const int32_t factor = OversamplingFactor;
  if (factor < 2) {
    ProcessBlockLoop(ins, outputs, n);
  } else {
    // The set-up refuses a factor for which it has no oversampler; one
    // without the channel road leaves the dry signal rather than noise.
    ZOversamplerChannels* road = Oversampler ? Oversampler->Channels() : nullptr;
    if (road == nullptr) {
      PassThrough(ins, outputs, n);
    } else {
      // The block loop reads the slots of the layout's buses (stride * hi,
      // within the slot limit above): those are cleared, not all 256 of
      // each array (about 500 instructions a block).
      float* highIn[zplugin::kMaxSlots];
      float* highOut[zplugin::kMaxSlots];
      std::fill_n(highIn, stride * hi, nullptr);
      std::fill_n(highOut, stride * hi, nullptr);
      // Channels two at a time (a stereo pair's filters may run together),
      // the last of an odd count alone; a channel's state is its place in
      // the buses' handled channels.
      for (int32_t b = 0; b < hi; ++b)
        for (int32_t c = 0; c < handled; c += 2) {
          const int32_t state = b * handled + c;
          const int32_t at = b * stride + c;
          const float* in = ins != nullptr && b < inBuses ? ins[at] : nullptr;
          ZOversamplerChannels::Buffers buffers[2];
          if (c + 1 < handled)
            road->UpsampleTwo(state, in, ins != nullptr && b < inBuses ? ins[at + 1] : nullptr, n, ins != nullptr,
                              buffers);
          else
            buffers[0] = road->Upsample(state, in, n, ins != nullptr);
          for (int32_t k = 0; k < 2 && c + k < handled; ++k) {
            highIn[at + k] = buffers[k].input;
            highOut[at + k] = buffers[k].output;
          }
        }
      ProcessBlockLoop(ins != nullptr ? highIn : nullptr, highOut, factor * n);
      for (int32_t b = 0; b < hi && b < outBuses; ++b)
        for (int32_t c = 0; c < handled; ++c) {
          float* const out = outputs[b * stride + c];
          if (out == nullptr) continue;
          float* const next = c + 1 < handled ? outputs[b * stride + c + 1] : nullptr;
          if (next == nullptr) {
            road->Downsample(b * handled + c, out, n);
            continue;
          }
          road->DownsampleTwo(b * handled + c, out, next, n);
          ++c;  // the pair's second channel is done
        }
      const double ceiling = GetOutputCeiling();
      if (ceiling >= 0.0 && outBuses >= 1) {
        const float c = static_cast<float>(ceiling);
        for (int32_t ch = 0; ch < handled; ++ch)
          if (float* out = outputs[ch]) zkernel::ClampRange(out, out, n, -c, c);
      }
    }
  }

  if (zplugin::ChainHasFinishStep(*this)) [[unlikely]]
    FinishChain(*this, ins, outputs, n, ChainLayout{stride, handled, lo, outBuses});
}

// The plain chain's steps after the loop (RunPlainChain, ZPlainChain.h),
// out of line: the usual hosted block has none.
void zplugin::FinishPlainChain(ZAudioPlugin& m, float** inputs, float** outputs, int32_t n, int32_t stride,
                               int32_t handled, int32_t lo, int32_t outBuses) {
  FinishChain(m, inputs, outputs, n, ChainLayout{stride, handled, lo, outBuses});
}

// Cost: a copy (or a delay line) per channel; while a fade runs, one
// multiply-add per sample with the dry signal in stack chunks of at most
// 1024 samples. No allocation, no lock.
void ZAudioPlugin::ProcessBypassMix(float* const* inputs, float* const* outputs, int32_t n, bool delayLines) {
  if (outputs == nullptr) return;
  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t handled = std::min(ChannelsHandled, stride);
  const int32_t inBuses = inputs != nullptr ? InputBuses() : 0;
  const int32_t outBuses = OutputBuses();
  const int32_t lo = std::min(inBuses, outBuses);
  const bool useLines = delayLines && BypassDelays.Count() != 0;
  const double fade = BypassFade;

  if (fade >= kFadeComplete) {
    for (int32_t b = 0; b < lo; ++b)
      for (int32_t c = 0; c < handled; ++c) {
        const float* in = inputs[b * stride + c];
        float* out = outputs[b * stride + c];
        const int32_t line = b * handled + c;
        if (out == nullptr) continue;
        if (in == nullptr)
          zvec::Set(0.0f, out, n);
        else if (useLines && line < BypassDelays.Count())
          BypassDelays[line].ProcessToOutput(in, out, n);
        else
          zplugin::CopyIfDistinct(in, out, n);
      }
  } else {
    const double step = HostSampleRate > 0.0 ? 20.0 / HostSampleRate : 1.0;
    const double start = Rare.BypassState ? 1.0 - fade : fade;
    const double delta = Rare.BypassState ? -step : step;
    double last = start;
    float dry[zplugin::kChunk];
    for (int32_t b = 0; b < lo; ++b)
      for (int32_t c = 0; c < handled; ++c) {
        const float* in = inputs[b * stride + c];
        float* out = outputs[b * stride + c];
        const int32_t line = b * handled + c;
        if (out == nullptr) continue;
        double w = start;
        for (int32_t done = 0; done < n; done += zplugin::kChunk) {
          const int32_t m = std::min(zplugin::kChunk, n - done);
          const float* d = dry;
          if (in == nullptr)
            zvec::Set(0.0f, dry, m);
          else if (useLines && line < BypassDelays.Count())
            BypassDelays[line].ProcessToOutput(in + done, dry, m);
          else
            d = in + done;
          float* o = out + done;
          for (int32_t i = 0; i < m; ++i) {
            o[i] = static_cast<float>(d[i] + w * (o[i] - d[i]));
            w = std::clamp(w + delta, 0.0, 1.0);
          }
        }
        last = w;
      }
    BypassFade = static_cast<float>(Rare.BypassState ? 1.0 - last : last);
  }

  for (int32_t b = inBuses; b < outBuses; ++b)
    for (int32_t c = 0; c < handled; ++c)
      if (float* out = outputs[b * stride + c]) zvec::Set(0.0f, out, n);
}

// The host block's way round a busy plug-in (and the chain's for a layout
// it cannot process): every channel the host sees gets its input times the
// pass-through gain (no delay, no fade: the
// outputs hold nothing of this block to fade from). Cost: one copy or
// scaled copy per channel.
void ZAudioPlugin::PassThrough(float* const* inputs, float* const* outputs, int32_t n) {
  if (outputs == nullptr) return;
  // The layout of the last locked block: the set-up may be changing it now.
  const int32_t stride = Loop.PublishedStride.load(std::memory_order_relaxed);
  const int32_t total = Loop.PublishedWritten.load(std::memory_order_relaxed);
  const int32_t inBuses = inputs != nullptr ? InputBuses() : 0;
  const int32_t outBuses = OutputBuses();
  for (int32_t b = 0; b < outBuses; ++b)
    for (int32_t c = 0; c < total; ++c) {
      float* out = outputs[b * stride + c];
      if (out == nullptr) continue;
      const float* in = b < inBuses ? inputs[b * stride + c] : nullptr;
      if (in == nullptr)
        zvec::Set(0.0f, out, n);
      else if (std::fabs(PassThroughGain - 1.0f) >= 1e-10f)
        zvec::MultiplyConstant(in, PassThroughGain, out, n);
      else
        zplugin::CopyIfDistinct(in, out, n);
    }
}

// Cost: at most one threshold scan of each handled output and input
// channel, stopping at the first loud sample; a loud block then a few
// stores (MarkLoudBlock).
bool ZAudioPlugin::CheckSilence(float* const* inputs, float* const* outputs, int32_t n) {
  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t handled = std::min(ChannelsHandled, stride);
  const int32_t inBuses = inputs != nullptr ? InputBuses() : 0;
  const int32_t outBuses = outputs != nullptr ? OutputBuses() : 0;
  bool loud = false;
  for (int32_t b = 0; b < outBuses && !loud; ++b)
    for (int32_t c = 0; c < handled && !loud; ++c)
      if (const float* out = outputs[b * stride + c]) loud = zkernel::AnyAbsAtLeast(out, n, zplugin::kWakeThreshold);
  for (int32_t b = 0; b < inBuses && !loud; ++b)
    for (int32_t c = 0; c < handled && !loud; ++c)
      if (const float* in = inputs[b * stride + c]) loud = zkernel::AnyAbsAtLeast(in, n, zplugin::kWakeThreshold);
  if (loud) {
    MarkLoudBlock();
    return false;
  }
  if (SilenceCountdown > 0) SilenceCountdown -= n;
  if (!SleepTail && SilenceCountdown <= 0) {
    SleepTail = true;
    SilenceCountdown = GetSleepTail();
  }
  if (SleepTail && SilenceCountdown <= 0 && SilenceCountdown != zplugin::kAsleepMarker) {
    if (!CanSleep()) return false;
    SilenceCountdown = zplugin::kAsleepMarker;
  }
  if (SilenceCountdown == zplugin::kAsleepMarker && !Asleep) {
    Asleep = true;
    SleepChanged.store(true, std::memory_order_relaxed);
    return true;
  }
  return false;
}

// Cost: one tried lock and the module's voice block; a busy module gives
// silence.
int32_t ZAudioPlugin::ProcessLocked(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                                    float** outputs, int32_t samples, bool ownBuffers) {
  const bool lockFree = SharedState != nullptr && SharedState->lockFree;
  if (!lockFree && !ProcessingLock().Lock(false, 1, false)) {
    if (outputs != nullptr) {
      const int32_t stride = Loop.PublishedStride.load(std::memory_order_relaxed);
      const int32_t handled = Loop.PublishedHandled.load(std::memory_order_relaxed);
      for (int32_t bus = 0; bus < OutputBuses(); ++bus)
        for (int32_t ch = 0; ch < handled; ++ch)
          if (float* out = outputs[bus * stride + ch]) zvec::Set(0.0f, out, samples);
    }
    return kVoiceProcessed;
  }
  int32_t result = kVoiceProcessed;
  try {
    ZLockGuard settings(lockFree ? nullptr : &SettingsLock());
    result = ProcessVoice(context, state, inputs, outputs, samples, ownBuffers);
  } catch (const ZException&) {
    result = kVoiceProcessed;
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessLocked");
    result = kVoiceProcessed;
  }
  if (!lockFree) ProcessingLock().Unlock(1);
  return result;
}
