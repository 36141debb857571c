// One block at the processing rate turned into sub-blocks: the channel mode
// or the surround mask around them, cuts at the next parameter ramp point
// and at the next due MIDI event, the transport and channel pointers moved
// on between sub-blocks, and the difference audition afterwards.
//
// The channel modes 1 to 10 act when the chain handles exactly two
// channels (ChannelsHandled); the plug-in's own processing then sees one or
// two of them (ChannelCount), the mode supplies the other.
#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZBlockSetUp.h"
#include "plugin/ZChannelCopy.h"
#include "plugin/ZPlainChain.h"
#include "plugin/ZRoadConstants.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "system/ZScratchBufferPool.h"

std::atomic<double> ZLastProcessedTempo{-1.0};

namespace {

constexpr int32_t kNoEvent = 2147483647;

enum ChannelMode : int32_t {
  kLeftRight = 0,
  kLeft = 1,
  kRight = 2,
  kMono = 3,
  kStereo = 4,
  kMonoStereo = 5,
  kLeftRightNeg = 6,
  kLeftZeroRight = 7,
  kRightZeroLeft = 8,
  kMonoZeroStereo = 9,
  kStereoZeroMono = 10,
};

bool SwapsChannels(int32_t mode) {
  return mode == kRight || mode == kStereo || mode == kRightZeroLeft || mode == kStereoZeroMono;
}
bool Encodes(int32_t mode) { return mode >= kMono && mode != kLeftRightNeg && mode != kLeftZeroRight && mode != kRightZeroLeft; }

void Swap01(float** pointers) { std::swap(pointers[0], pointers[1]); }

// A working view of a pointer array: one stereo bus (every channel mode's
// usual layout) in two moves, where the loop would be a call of memcpy
// for two pointers.
void CopyPointerView(float* const* from, float** to, int32_t count) {
  if (count == 2) [[likely]] {
    to[0] = from[0];
    to[1] = from[1];
    return;
  }
  for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

void EncodeMidSide(float* left, float* right, int32_t n) { zkernel::SumDifferenceHalf(left, right, left, right, n); }
void DecodeMidSide(float* mid, float* side, int32_t n) { zkernel::SumDifference(mid, side, mid, side, n); }

}  // namespace

// Cost per block: the mode transforms (one vector pass each, and a copy of
// the pointer arrays for the modes that move pointers), an insertion sort
// of the queued events (already in order from most hosts: one compare
// each) and the sub-blocks; only pointers move between sub-blocks. Without
// automation or MIDI the ramp and event steps are a test each (about 150
// instructions of this function's own per block in all). The mode's input copy goes into the buffer the set-up
// sized (a block longer than announced borrows from the scratch pool).
// A child runs inside its parent's block and takes the tick its parent
// read for it: one clock reading a host block, not one per module.
void ZAudioPlugin::ProcessBlockLoop(float** inputs, float** outputs, int32_t n) {
  ZLastProcessedTempo.store(Transport.Tempo, std::memory_order_relaxed);
  SetLastBlockTick(ParentPlugin != nullptr ? ParentPlugin->LastBlockTick() : CurrentTick());
  if (SetUpDone) [[unlikely]]
    ServeWaitingHostValues();
  SetUpDone = false;
  if (outputs == nullptr) return;

  // Every hosted module's usual block: no channel mode, no difference
  // audition, and without automation and MIDI no longer than the sub-block
  // limit, so one sub-block on the caller's arrays (the idle ramp step, no
  // events to sort or dispatch, no cut), which is what the whole road
  // does then. Any other block takes that road, a function of its own so
  // that this one is a short run of code with a small frame; a block that
  // got as far as the hook here does not run it again there. (A hosted
  // module's plain chain runs these steps fused into its own road,
  // zplugin::RunPlainChain.)
  const int32_t inCount = inputs != nullptr ? InputBuses() : 0;
  if (EffectiveChannelMode == 0 && Settings.AuditionDifference == 0 &&
      std::max(BusChannelStride, 1) * std::max(inCount, OutputBuses()) <= zplugin::kMaxSlots) {
    zplugin::RunHookedBlock(*this, inputs, inCount > 0 ? inputs : nullptr, outputs, n);
    return;
  }
  ProcessBlockRoad(inputs, outputs, n, false);
}

void ZAudioPlugin::ProcessBlockRoad(float** inputs, float** outputs, int32_t n, bool hooked) {
  // ProcessAudio's sub-block inline: the road's usual block is one.
  const auto oneSubBlock = [this](float** in, float** out, int32_t length) {
    if (!zplugin::OneSubBlockFits(*this, length)) return false;
    InterpolationPrepareIdle(length, MaxSubBlockLength);
    Loop.SubBlockPosition = 0;
    zplugin::RunSubBlock(*this, in, out, length);
    return true;
  };
  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t handled = std::min(ChannelsHandled, stride);
  const int32_t inBuses = inputs != nullptr ? InputBuses() : 0;
  const int32_t outBuses = OutputBuses();
  const int32_t lo = std::min(inBuses, outBuses);
  if (stride * std::max(inBuses, outBuses) > zplugin::kMaxSlots) return;
  const int32_t mode = EffectiveChannelMode;
  const bool stereoMode = mode >= kLeft && mode <= kStereoZeroMono && handled == 2;
  // What the mode does, asked once: each is a chain of compares.
  const bool swaps = SwapsChannels(mode);
  const bool encodes = Encodes(mode);
  const bool surround = mode >= ZPluginSettings::kSurroundMode;

  const bool packsSurround = surround && EnabledChannelCount < handled;

  // Working views of the pointer arrays: the modes swap and pack pointers
  // in copies, never in the caller's arrays. Without such a mode (nearly
  // every block) the caller's arrays are the views: no copy. The modes'
  // branches, here and after the sub-blocks, are marked unlikely so that
  // the usual road is laid out in one run of code (see ProcessHeldBlock).
  float* inCopy[zplugin::kMaxSlots];
  float* outCopy[zplugin::kMaxSlots];
  float** in = inputs;
  float** out = outputs;
  if (stereoMode || packsSurround) [[unlikely]] {
    if (inBuses > 0) {
      CopyPointerView(inputs, inCopy, stride * inBuses);
      in = inCopy;
    }
    CopyPointerView(outputs, outCopy, stride * outBuses);
    out = outCopy;
  }

  // The modes that write the first bus's inputs do so in a copy. An
  // encoding mode's copy is the encoding itself, read from the inputs (an
  // elementwise pass: the same bits as the copy encoded in place).
  ZScopedScratchBuffer modeCopy;
  bool firstBusEncoded = false;
  if (inBuses >= 1 && stereoMode && mode >= kMono && in[0] != nullptr && in[1] != nullptr) {
    float* scratch = 2 * n <= ModeCopyBuffer.Capacity() ? ModeCopyBuffer.Data() : modeCopy.Acquire(8 * n);
    if (encodes) {
      zkernel::SumDifferenceHalf(scratch, scratch + n, in[0], in[1], n);
      firstBusEncoded = true;
    } else {
      zvec::Copy(in[0], scratch, n);
      zvec::Copy(in[1], scratch + n, n);
    }
    in[0] = scratch;
    in[1] = scratch + n;
  }

  if (!hooked && OwnBlockStartHook) BlockStartHook(inBuses > 0 ? in : nullptr, out, n);

  if (stereoMode) [[unlikely]] {
    for (int32_t b = 0; b < inBuses; ++b) {
      float** bus = in + b * stride;
      if (bus[0] == nullptr || bus[1] == nullptr) continue;
      if (encodes && !(b == 0 && firstBusEncoded)) EncodeMidSide(bus[0], bus[1], n);
      if (swaps) Swap01(bus);
      if (mode == kLeftRightNeg) zkernel::NegateInPlace(bus[1], n);
      if (mode == kLeftZeroRight || mode == kRightZeroLeft) zvec::Set(0.0f, bus[1], n);
    }
    if (swaps)
      for (int32_t b = 0; b < outBuses; ++b) Swap01(out + b * stride);
  } else if (packsSurround) [[unlikely]] {
    const std::vector<uint8_t>& enabled = ChannelEnabledWork;
    auto isOn = [&](int32_t c) { return c < static_cast<int32_t>(enabled.size()) && enabled[c] != 0; };
    // Disabled channels keep their dry signal, aligned with the processing.
    for (int32_t b = 0; b < lo; ++b)
      for (int32_t c = 0; c < handled; ++c) {
        if (isOn(c)) continue;
        const float* src = in[b * stride + c];
        float* dst = out[b * stride + c];
        if (dst == nullptr) continue;
        const int32_t line = b * handled + c;
        if (src == nullptr)
          zvec::Set(0.0f, dst, n);
        else if (line < DryDelays.Count())
          DryDelays[line].ProcessToOutput(src, dst, n);
        else if (src != dst)
          zvec::Copy(src, dst, n);
      }
    // Enabled channels first in each bus's slots, the others after them.
    auto pack = [&](float** view, int32_t buses) {
      for (int32_t b = 0; b < buses; ++b) {
        float* original[zplugin::kMaxSlots];
        float** bus = view + b * stride;
        std::copy(bus, bus + handled, original);
        int32_t k = 0;
        for (int32_t c = 0; c < handled; ++c)
          if (isOn(c)) bus[k++] = original[c];
        for (int32_t c = 0; c < handled; ++c)
          if (!isOn(c)) bus[k++] = original[c];
      }
    };
    pack(in, inBuses);
    pack(out, outBuses);
  }

  if (!oneSubBlock(inBuses > 0 ? in : nullptr, out, n)) {
    // Without automation the interpolation and MIDI steps are skipped by a
    // test each (what they would do then is done inline).
    int32_t rampMaximum = MaxSubBlockLength;
    int32_t next = std::max(1, InterpolationIdle() ? InterpolationPrepareIdle(n, rampMaximum)
                                                   : InterpolationPrepare(n, rampMaximum, FineSubBlockLength));

    // Stable insertion sort by offset: hosts may deliver out of order.
    const ZMIDIQueueView queue = MIDIQueue();
    for (int32_t i = 1; i < queue.count; ++i) {
      const ZQueuedMIDIEvent e = queue.events[i];
      int32_t j = i;
      while (j > 0 && queue.events[j - 1].SampleOffset > e.SampleOffset) {
        queue.events[j] = queue.events[j - 1];
        --j;
      }
      queue.events[j] = e;
    }
    int32_t firstEvent = kNoEvent;
    for (int32_t i = 0; i < queue.count; ++i)
      if (queue.events[i].SampleOffset > 0) {
        firstEvent = queue.events[i].SampleOffset;
        break;
      }
    next = std::min(next, firstEvent);

    Loop.SubBlockPosition = 0;
    if (next >= n) {
      if (MIDIQueue().count != 0) DispatchMIDIEvents(n, false);
      if (RampsPending()) InterpolationProcess(n, n);
      ProcessAudio(inBuses > 0 ? in : nullptr, out, n);
    } else {
      float* subIn[zplugin::kMaxSlots];
      float* subOut[zplugin::kMaxSlots];
      if (inBuses > 0) std::copy(in, in + stride * inBuses, subIn);
      std::copy(out, out + stride * outBuses, subOut);
      const double beatsPerSample = Transport.Tempo * (1.0 / 60.0) * (1.0 / (SampleRate > 0.0 ? SampleRate : 1.0));
      int32_t k = next;
      int32_t remaining = n;
      while (remaining > 0) {
        int32_t length = std::max(1, std::min(k, remaining));
        if (MIDIQueue().count != 0) length = DispatchMIDIEvents(length, true);
        k = RampsPending() ? InterpolationProcess(length, rampMaximum) : rampMaximum;
        ProcessAudio(inBuses > 0 ? subIn : nullptr, subOut, length);
        remaining -= length;
        if (remaining > 0) {
          Transport.SamplePosition += length;
          Loop.SubBlockPosition += length;
          Transport.PPQPosition += length * beatsPerSample;
          for (int32_t b = 0; b < inBuses; ++b)
            for (int32_t c = 0; c < handled; ++c)
              if (subIn[b * stride + c] != nullptr) subIn[b * stride + c] += length;
          for (int32_t b = 0; b < outBuses; ++b)
            for (int32_t c = 0; c < handled; ++c)
              if (subOut[b * stride + c] != nullptr) subOut[b * stride + c] += length;
        }
      }
    }
  }
  if (RampsPending()) InterpolationFinish();

  if (surround) [[unlikely]] {
    const std::vector<double>& gains = Settings.Surround.ChannelGain;
    for (int32_t b = 0; b < outBuses; ++b)
      for (int32_t c = 0; c < handled && c < static_cast<int32_t>(gains.size()); ++c) {
        float* dst = outputs[b * stride + c];
        if (dst != nullptr && std::fabs(gains[c] - 1.0) >= 1e-10)
          zvec::MultiplyConstant(static_cast<float>(gains[c]), dst, n);
      }
  } else if (stereoMode) [[unlikely]] {
    for (int32_t b = 0; b < outBuses; ++b) {
      float** bus = out + b * stride;
      if (bus[0] == nullptr || bus[1] == nullptr) continue;
      if (mode != kMonoStereo && mode != kLeftRightNeg) {
        if (mode == kMonoZeroStereo || mode == kStereoZeroMono) {
          zvec::Set(0.0f, bus[1], n);
        } else if (b < inBuses && in[b * stride + 1] != nullptr) {
          // The channel the plug-in left alone, aligned with its latency.
          // Each bus has its own line where the set-up made one per bus.
          const float* dry = in[b * stride + 1];
          if (b < DryDelays.Count())
            DryDelays[b].ProcessToOutput(dry, bus[1], n);
          else
            zplugin::CopyIfDistinct(dry, bus[1], n);
        } else {
          zvec::Set(0.0f, bus[1], n);
        }
        ProcessBypassed(bus[1], n, true);
      }
      if (swaps) Swap01(bus);
      if (encodes) DecodeMidSide(bus[0], bus[1], n);
    }
  }

  if (Settings.AuditionDifference != 0) [[unlikely]] {
    // What the plug-in adds or removes: the output less the input it came
    // from, aligned through the audition lines; stack chunks of 1024.
    float delayed[zplugin::kChunk];
    for (int32_t b = 0; b < lo; ++b)
      for (int32_t c = 0; c < handled; ++c) {
        const float* src = inputs[b * stride + c];
        float* dst = outputs[b * stride + c];
        if (src == nullptr || dst == nullptr) continue;
        const int32_t line = b * handled + c;
        if (line >= AuditionDelays.Count()) {
          zvec::Subtract(src, dst, n);
          continue;
        }
        for (int32_t done = 0; done < n; done += zplugin::kChunk) {
          const int32_t m = std::min(zplugin::kChunk, n - done);
          AuditionDelays[line].ProcessToOutput(src + done, delayed, m);
          zvec::Subtract(delayed, dst + done, m);
        }
      }
  }
}

void ZAudioPlugin::UpdateMultiParameterActivity() {
  bool active = false;
  for (const auto& macro : MultiParameterList) active = active || macro->NeedsBlockSteps();
  MultiParameterActivity.store(active, std::memory_order_relaxed);
}

void ZAudioPlugin::UpdateModulatorsActive() {
  uint8_t active = 0;
  for (const auto& modulator : ModulatorList)
    if (modulator->IsActiveModulator()) {
      active = 1;
      break;
    }
  ModulatorsActive.store(active, std::memory_order_relaxed);
}

// Out of line, and called in tail position, so that the usual block's
// set-up needs no frame.
[[gnu::noinline]] void zplugin::PrepareSubObjectSteps(ZAudioPlugin& p) {
  if (p.Rare.ModulatorsMade) {
    for (const auto& modulator : p.ModulatorList) modulator->ProcessPending();
    p.UpdateModulatorsActive();
  } else {
    p.ModulatorsActive.store(0, std::memory_order_relaxed);
  }
  p.Loop.ModulationActive = false;
  if (p.Rare.ModulatorsMade && p.ModulatorsEnabled && p.ModulationCapable)
    for (const auto& modulator : p.ModulatorList)
      if (modulator->IsRunning()) {
        p.Loop.ModulationActive = true;
        break;
      }
  p.Loop.MacroMotion = false;
  p.Loop.MacroFollow = false;
  if (p.Rare.MultiParametersCreated && p.MultiParameterActivity.load(std::memory_order_relaxed)) {
    const uint32_t moves = p.ProcessingMovesBeforeReads();
    const size_t count = p.MultiParameterList.size();
    if (p.Loop.MacroRestCount == count && p.Loop.MacroRestMoves == moves) {
      // Every macro control would answer as when the answer was kept.
      p.Loop.MacroFollow = p.Loop.FollowerCount > 0;
    } else {
      int32_t followers = 0;
      bool rest = true;
      for (const auto& macro : p.MultiParameterList) {
        const uint32_t step = macro->PrepareMacroBlock();
        rest = rest && (step & ZPluginSubObject::kMacroRests) != 0;
        if (step & ZPluginSubObject::kMacroMoves) {
          p.Loop.MacroMotion = true;
          p.Loop.MacroFollow = true;
          p.Loop.ModulationActive = true;
        }
        if (step & ZPluginSubObject::kMacroFollows) {
          p.Loop.MacroFollow = true;
          if (followers < ZBlockLoopState::kMaxFollowers) p.Loop.Followers[followers] = macro.get();
          ++followers;
        }
      }
      p.Loop.FollowerCount = followers;
      p.Loop.MacroRestMoves = moves;
      p.Loop.MacroRestCount = rest ? count : 0;
    }
  } else {
    p.Loop.FollowerCount = 0;
    p.Loop.MacroRestCount = 0;
  }
  SetSubBlockLimits(p, p.Loop.ModulationActive);
}

// Cost: a few compares and one virtual call per modulator, and per macro
// control unless all of them rest as the last block found them (then two
// compares).
// A plug-in that made no modulator (most hosted modules) stores what the
// steps over its empty list would leave without reading the list, whose
// line nothing else of its block reads.
void ZAudioPlugin::PrepareBlock(int32_t n) {
  (void)n;
  zplugin::PrepareBaseBlock(*this);
}

// Cost: one call per due event, one compare for the rest; the dispatched
// events leave the queue front in one move.
int32_t ZAudioPlugin::DispatchMIDIEvents(int32_t maximum, bool rampCut) {
  ZMIDIQueueView queue = MIDIQueue();
  if (queue.count == 0) return maximum;
  int32_t dispatched = 0;
  // A handler may queue further events (MIDI thru to children): the view is
  // read again after every call.
  while (dispatched < queue.count && queue.events[dispatched].SampleOffset <= 0) {
    const ZQueuedMIDIEvent e = queue.events[dispatched];
    ProcessMIDIEvent(0, e.Message);
    ++dispatched;
    queue = MIDIQueue();
  }
  if (dispatched < queue.count) maximum = std::min(maximum, queue.events[dispatched].SampleOffset);
  if (dispatched > 0 && rampCut)
    for (const ZParameterRamp* ramp = PendingRamps().Head(); ramp != nullptr; ramp = ramp->Next) {
      const int32_t corner = ramp->NextCorner();
      if (corner > 0) maximum = std::min(maximum, corner);
    }
  DropMIDIEvents(dispatched);
  queue = MIDIQueue();
  for (int32_t i = 0; i < queue.count; ++i) queue.events[i].SampleOffset -= maximum;
  return maximum;
}

// Cost: one call through the interface object.
int32_t ZAudioPlugin::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  ZAudioPluginInterface* host = HostInterface();
  return host != nullptr ? host->GenerateMIDIEvent(offset + Loop.SubBlockPosition, message) : 0;
}
