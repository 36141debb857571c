// The modular host's voice road: the whole graph run as one voice, with a
// composite voice state holding one part per run-list entry. A state built
// for an earlier graph generation is stale and processes nothing.
//
// Layout of the state: the header, the offset table, then the parts; the
// table and every part start at 32-byte offsets, so doubles and pointers
// in the parts stay aligned whatever the number of parts.
#include <algorithm>
#include <cmath>
#include <new>

#include "core/ZLock.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZMIDINote.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "plugin/modular/ZModularPointerLimits.h"
#include "plugin/modular/ZVoiceStateComposite.h"

namespace {

constexpr int32_t kAlign = 32;

// Rounds up to the next multiple of 32: 33 becomes 64, while 0 and 32 stay as they are.
int32_t Aligned(int32_t bytes) { return (bytes + kAlign - 1) / kAlign * kAlign; }

// The voice state's own lane buffers, made on first use.
struct OwnLaneBuffers final : ZOwnedObject {
  // ProcessVoice keeps this wrapper in the voice state's RoutingBuffers and casts it back
  // unchecked, so that pointer must not hold another type.
  ZModularLaneBuffers Buffers;
};

}  // namespace

// Called with null it only returns the size needed; called with memory it builds the state there.
// Both calls measure the current run list, so the list must not change between them.
int32_t ZAudioPluginModular::ConstructVoiceState(void* memory) {
  const int32_t n = RunListLength();
  const int32_t header = Aligned(static_cast<int32_t>(sizeof(ZModularVoiceState)));
  const int32_t table = Aligned(4 * n);
  int32_t size = header + table;
  std::vector<int32_t> partSizes(static_cast<size_t>(n));
  for (int32_t j = 0; j < n; ++j) {
    const int32_t own = runList_[static_cast<size_t>(j)].Slot->Module->ConstructVoiceState(nullptr);
    // A module may report less than a plain ZVoiceState needs; the minimum leaves room for the one
    // put in its place below.
    partSizes[static_cast<size_t>(j)] = Aligned(std::max(own, ZVoiceState::kMinimumSize));
    size += partSizes[static_cast<size_t>(j)];
  }
  if (memory == nullptr) return size;
  char* base = static_cast<char*>(memory);
  auto* offsets = reinterpret_cast<int32_t*>(base + header);
  auto* state = new (memory) ZModularVoiceState(GraphGeneration, n, offsets);
  state->Owner = this;
  // Offsets count from the start of the table, not of the block. With three parts rounded to 128
  // bytes the table takes 32, and the offsets are 32, 160 and 288.
  int32_t at = table;
  for (int32_t j = 0; j < n; ++j) {
    offsets[j] = at;
    at += partSizes[static_cast<size_t>(j)];
  }
  bool stale = false;
  for (int32_t j = 0; j < n; ++j) {
    ZAudioPlugin& module = *runList_[static_cast<size_t>(j)].Slot->Module;
    void* part = reinterpret_cast<char*>(offsets) + offsets[j];
    int32_t made = 0;
    if (!stale && module.ProcessingLock().Lock(false, 1, false)) {
      ZLockRefGuard settings(module.SettingsLock());
      made = module.ConstructVoiceState(part);
      module.ProcessingLock().Unlock(1);
    } else if (!stale) {
      // Without the module's lock its part can't be built. The changed generation no longer
      // matches the graph's, so ProcessVoice refuses this state; the remaining modules are not
      // tried and get plain parts.
      --state->Generation;
      stale = true;
    }
    // Every part is a voice state, so the composite can destroy them all.
    if (made < ZVoiceState::kMinimumSize) new (part) ZVoiceState();
    state->Part(j).Owner = &module;
  }
  return size;
}

// Channel 0 of the slot takes every channel, and 1 matches note channel 0. Velocity is compared in
// MIDI steps, so 0.5 counts as 64. A bypassed module accepts no note.
bool ZAudioPluginModular::ProcessorAcceptsNote(int32_t i, const ZMIDINote& note) const {
  const ModuleSlot& slot = *runList_[static_cast<size_t>(i)].Slot;
  const int32_t velocity = static_cast<int32_t>(std::lround(note.Value * 127.0));
  const uint8_t pedalFlag = SustainHeld() ? slot.VoiceWithPedalDown : slot.VoiceWithPedalUp;
  return (slot.MIDIChannel == 0 || slot.MIDIChannel == note.Channel + 1) && note.Note >= slot.NoteMin &&
         note.Note <= slot.NoteMax && pedalFlag != 0 && velocity >= slot.VelocityMin && velocity <= slot.VelocityMax &&
         !slot.Module->Bypass.IsOn();
}

// Reaches the modules in the run list only; a disabled module, or one whose outputs nothing needs,
// has no entry.
void ZAudioPluginModular::VoiceBroadcast(int64_t argument) {
  for (const Processor& entry : Entries()) entry.Slot->Module->VoiceBroadcast(argument);
}

// Runs the entries in list order, each with the part of the same index, resolving its pointers
// afresh from lanes and halves instead of using the entry's stored ones. That lets the same list
// work on the host's buffers or on the voice's own.
int32_t ZAudioPluginModular::ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                                          float** outputs, int32_t samples, bool ownBuffers) {
  auto* voice = static_cast<ZModularVoiceState*>(state);
  // Part j belongs to entry j of the list the state was built for; after a rebuild the same index
  // may mean another module.
  if (voice == nullptr || voice->Generation != GraphGeneration) return kVoiceUnsupported;
  const int32_t ch = ChannelCount;
  const int32_t stride = BusChannelStride;
  const int32_t inBuses = InputBuses();
  const int32_t outBuses = std::max(OutputBuses(), 1);
  const ZModularLaneBuffers* buffers = &laneBuffers_;
  if (ownBuffers) {
    if (!voice->RoutingBuffers) voice->RoutingBuffers = std::make_unique<OwnLaneBuffers>();
    auto& own = static_cast<OwnLaneBuffers&>(*voice->RoutingBuffers).Buffers;
    // The same lane count, stride and block length as the host's buffers, so the lanes and halves
    // stored in the entries fit here too.
    own.Resize(LaneCount, ch, stride, laneBuffers_.Samples());
    buffers = &own;
  }
  samples = std::min(samples, buffers->Samples());
  auto copyBus = [&](int32_t from, int32_t to) {
    for (int32_t k = 0; k < ch; ++k) zvec::Copy(inputs[from * stride + k], outputs[to * stride + k], samples);
  };
  auto clearBus = [&](int32_t to) {
    for (int32_t k = 0; k < ch; ++k) zvec::Zero(outputs[to * stride + k], samples);
  };
  // With no entries the input buses pass to the outputs of the same number. With two inputs and
  // three outputs, bus 2 is cleared.
  if (runListLength_ == 0) {
    for (int32_t b = 0; b < outBuses; ++b) {
      if (b < inBuses) copyBus(b, b);
      else clearBus(b);
    }
    return kVoiceProcessed;
  }
  // Copied before the modules run, so that the mixes at the end add to the dry signal instead of
  // being overwritten by it.
  if (inBuses > 0 && !dryLanes_.empty() && dryLanes_[0] != 0) copyBus(0, 0);

  float* in[zmodular::kMaxPointers];
  float* out[zmodular::kMaxPointers];
  for (size_t j = 0; j < static_cast<size_t>(runListLength_); ++j) {
    const Processor& p = runList_[j];
    ModuleSlot& slot = *p.Slot;
    ZAudioPlugin& module = *slot.Module;
    const bool bypassed = module.Bypass.IsOn();
    if (slot.SkipWhenBypassed != 0 && bypassed) continue;
    // Keeps the counts within the fixed pointer arrays above.
    const int32_t inCount = std::min(p.Inputs * stride, zmodular::kMaxPointers);
    const int32_t outCount = std::min(p.Outputs * stride, zmodular::kMaxPointers);
    for (int32_t i = 0; i < inCount; ++i) {
      // An index of 0 or more picks a host channel, -1 a lane half. With stride 2, pointer 3 is
      // channel 1 of input 1.
      const int32_t index = p.InputIndex[i];
      const int32_t lane = p.InputLanes[static_cast<size_t>(i / stride)];
      in[i] = index >= 0 ? inputs[index]
                         : buffers->Half(lane * stride + i % stride, p.InputHalves[static_cast<size_t>(i / stride)]);
    }
    for (int32_t i = 0; i < outCount; ++i) {
      const int32_t index = p.OutputIndex[i];
      // OutputLanes already holds lane times stride, unlike InputLanes, so it is not multiplied
      // again.
      out[i] = index >= 0 ? outputs[index]
                          : buffers->Half(p.OutputLanes[static_cast<size_t>(i / stride)] + i % stride,
                                          p.OutputHalves[static_cast<size_t>(i / stride)]);
    }
    // In mono only the first channel of each bus carries signal; the second pointer repeats it, so
    // a module that uses both finds the same buffer.
    if (ch == 1 && stride >= 2) {
      for (int32_t i = 0; i + 1 < inCount; i += stride) in[i + 1] = in[i];
      for (int32_t i = 0; i + 1 < outCount; i += stride) out[i + 1] = out[i];
    }
    ZVoiceState& part = voice->Part(static_cast<int32_t>(j));
    if (part.TakesPart != 0 && !bypassed) {
      module.Transport = Transport;
      const int32_t result = module.ProcessLocked(context, &part, p.Inputs > 0 ? in : nullptr, out, samples, ownBuffers);
      // Earlier entries may have written into the outputs by now, so after this result their
      // content is not a finished block.
      if (result == kVoiceUnsupported) return kVoiceUnsupported;
    } else {
      // A module that is bypassed or takes no part passes input o to output o and silences the
      // outputs beyond its inputs.
      for (int32_t o = 0; o < p.Outputs; ++o)
        for (int32_t k = 0; k < ch; ++k) {
          float* to = out[o * stride + k];
          if (o < p.Inputs) zvec::Copy(in[o * stride + k], to, samples);
          else zvec::Zero(to, samples);
        }
    }
    // Muting comes after processing, so a muted module's voice still advances. Channels beyond
    // ChannelCount are left alone.
    if (slot.Mute != 0)
      for (int32_t i = 0; i < outCount; ++i)
        if (i % stride < ch) zvec::Zero(out[i], samples);
  }
  // With latency in the graph BuildLocked sends every lane that reaches the output through
  // outputMixes_, so no direct write or dry copy is lost here.
  if (graphLatency_.load(std::memory_order_relaxed) > 0)
    for (int32_t b = 0; b < outBuses; ++b) clearBus(b);
  for (const OutputMix& mix : outputMixes_)
    for (int32_t k = 0; k < ch; ++k)
      zvec::Add(buffers->Half(mix.Lane * stride + k, mix.Half), outputs[(mix.Bus % outBuses) * stride + k], samples);
  return kVoiceProcessed;
}
