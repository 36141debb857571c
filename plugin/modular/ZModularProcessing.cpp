// One block of the modular host (audio thread, under the processing lock
// the plug-in road tries): the prepared tables only, no allocation; a mono
// host feeding a stereo module takes one stack scratch block (a lend of the
// scratch pool beyond 1024 samples).
#include <algorithm>

#include "core/ZException.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZBlockScratch.h"
#include "plugin/ZChildBlock.h"
#include "plugin/modular/ZAudioPluginModular.h"
#include "plugin/modular/ZModularPointerLimits.h"

namespace {

void CopyBus(float* const* from, float* const* to, int32_t channels, int32_t n) {
  for (int32_t k = 0; k < channels; ++k)
    if (from[k] != nullptr && to[k] != nullptr) zvec::Copy(from[k], to[k], n);
}

void ClearBus(float* const* to, int32_t channels, int32_t n) {
  for (int32_t k = 0; k < channels; ++k)
    if (to[k] != nullptr) zvec::Zero(to[k], n);
}

void AddBus(const float* const* from, float* const* to, int32_t channels, int32_t n) {
  for (int32_t k = 0; k < channels; ++k)
    if (from[k] != nullptr && to[k] != nullptr) zvec::Add(from[k], to[k], n);
}

}  // namespace

void ZModularLatencyStage::Process(const ZModularBlockContext& context) {
  const int32_t n = context.Samples;
  for (Lane& lane : Lanes) {
    if (lane.Delay <= 0 || lane.LineCount == 0) continue;
    for (int32_t k = 0; k < lane.LineCount; ++k) {
      const float* from = lane.InputBus >= 0 ? context.Inputs[lane.InputBus * context.Stride + k]
                                             : lane.Sources[static_cast<size_t>(k)];
      lane.Lines[k].ProcessToOutput(from, lane.Channels[static_cast<size_t>(k)], n);
    }
  }
}

// Inlined into Process, which calls it for every module of the run list
// (some twenty a host block in the product): one frame and call fewer each.
// The bypass switch is read only where a meter fills: most blocks meter
// nothing, and its value's line is a read of its own.
[[gnu::always_inline]] inline void ZAudioPluginModular::Processor::Run(const ZModularBlockContext& context) {
  ZAudioPlugin& module = *Module;
  const int32_t n = context.Samples;
  const int32_t ch = context.Channels;
  const bool filling = Slot->AdvanceMeters(n, context.Meters);
  // A band split whose bands are summed back unchanged: decided before the
  // splitter's block, a few loads per module of the region.
  if (PassRegion != nullptr) module.PassBandsThrough = PassRegion->Holds();
  const bool metering = filling && !module.Bypass.IsOn();
  if (metering && Inputs > 0) Slot->UpdateInputMeters(InputPointers.Data(), n, ch);
  // The hosted block's road inline (ZAudioPlugin::ProcessChildBlock's).
  zplugin::RunChildBlock(module, Inputs > 0 ? InputPointers.Data() : nullptr, OutputPointers.Data(), n,
                         &Host->Transport, InputsClamped, context.TransportComplete);
  if (Slot->Mute != 0)
    for (int32_t j = 0; j < Outputs; ++j) ClearBus(OutputPointers.Data() + j * context.Stride, ch, n);
  if (metering && Outputs > 0) Slot->UpdateOutputMeters(OutputPointers.Data(), n, ch);
  // WriteFeedback's own first test, inline: most slots feed no entry.
  if (Outputs > 0 && Slot->FeedbackChannel >= 0) WriteFeedback(context);
  if (Latency) Latency->Process(context);
}

// The skip's own test first: a slot without "DWB" (nearly every one) does
// not read the bypass switch here. Inlined into the run list's loop
// (ProcessPiece): per module one call, its frame and the reloads of the
// block's context fewer.
[[gnu::always_inline]] inline void ZAudioPluginModular::Processor::ProcessInline(
    const ZModularBlockContext& context) {
  try {
    if (Slot->SkipWhenBypassed != 0 && Module->Bypass.IsOn()) return;
    if (context.Channels == 1 && context.Stride >= 2)
      RunMono(context);
    else
      Run(context);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginModular::Processor::Process plugin");
  }
}

// Outside the run list the context's pointers are any caller's: what the
// entry maps from them is not what the host's next block holds.
void ZAudioPluginModular::Processor::Process(const ZModularBlockContext& context) {
  Host->mappedHeld_ = false;
  MapHostPointers(context);
  ProcessInline(context);
}

// A caller without an input array (a host block without input buses) maps
// no input channel: the pass before the run list maps entries that skip
// their block too, which must not read one.
void ZAudioPluginModular::Processor::MapHostPointers(const ZModularBlockContext& context) {
  if ((Maps & kMapsInputs) != 0)
    for (int32_t i = 0; i < InputIndex.Count(); ++i)
      if (InputIndex[i] >= 0) InputPointers[i] = context.Inputs != nullptr ? context.Inputs[InputIndex[i]] : nullptr;
  if ((Maps & kMapsOutputs) != 0)
    for (int32_t i = 0; i < OutputIndex.Count(); ++i)
      if (OutputIndex[i] >= 0) OutputPointers[i] = context.Outputs[OutputIndex[i]];
}

void ZAudioPluginModular::Processor::RunMono(const ZModularBlockContext& context) {
  // The second channels' pointers are written here: the next block maps
  // again.
  Host->mappedHeld_ = false;
  const int32_t stride = context.Stride;
  for (int32_t i = 0; i < Inputs; ++i) InputPointers[i * stride + 1] = InputPointers[i * stride];
  bool discarding = false;
  for (int32_t j = 0; j < Outputs; ++j) {
    const int32_t first = j * stride;
    discarding = discarding || (OutputIndex[first] >= 0 && Module->MinChannels >= 2);
    OutputPointers[first + 1] = OutputPointers[first];
  }
  if (!discarding) {
    Run(context);
    return;
  }
  const ZBlockScratch<1> discard(context.Samples);
  for (int32_t j = 0; j < Outputs; ++j) {
    const int32_t first = j * stride;
    if (OutputIndex[first] >= 0 && Module->MinChannels >= 2) OutputPointers[first + 1] = discard[0];
  }
  Run(context);
}

// The first output times the slot's gain into its feedback entry: it adds
// to what the entry holds only when the entry last recorded a longer block
// of the same channel count, else it replaces. The host's set-up sized the
// entry's arrays; an entry too short for the block is left alone (no
// allocation here). Cost: one multiply or multiply-add pass a channel.
void ZAudioPluginModular::Processor::WriteFeedback(const ZModularBlockContext& context) {
  const int32_t e = Slot->FeedbackChannel;
  if (e < 0 || e >= ZFeedbackTable::kEntries) return;
  ZFeedbackTable::Entry& entry = Host->FeedbackTable().Entries[e];
  const int32_t n = context.Samples;
  const int32_t ch = std::min(context.Channels, ZFeedbackTable::kMaxChannels);
  if (entry.Capacity < n || entry.Arrays[ch - 1] == nullptr) return;
  const bool add = entry.Length > n && entry.Channels == ch;
  if (!add) entry.Length = n, entry.Channels = ch;
  const float gain = static_cast<float>(Slot->FeedbackGain);
  for (int32_t k = 0; k < ch; ++k) {
    const float* from = OutputPointers[k];
    if (add) zkernel::AddScaled(entry.Arrays[k], from, n, gain);
    else zvec::MultiplyConstant(from, gain, entry.Arrays[k], n);
  }
}

// The host's pointer arrays are nearly always the same values block after
// block (a host's own buffers, or the lanes of an enclosing host): their
// mapping into the entries is then already in place. The values are the
// key itself, so any change of any pointer an index reads maps again; what
// else writes an entry's pointers clears mappedHeld_. Cost: a compare and a
// store per pointer the indexes reach (four for a stereo host), where each
// entry's block tested for a mapping and each mapped one scanned its
// indexes (about 210 instructions a product block of 32 samples).
bool ZAudioPluginModular::TakeMappedPointers(float* const* inputs, float* const* outputs) {
  const size_t inCount = mappedInputs_.size();
  if (inputs == nullptr && inCount != 0) [[unlikely]] {
    mappedHeld_ = false;
    return false;
  }
  // Every pointer compared and stored, without an early exit: a few
  // branch-free steps each.
  bool same = mappedHeld_;
  float** in = mappedInputs_.data();
  for (size_t i = 0; i < inCount; ++i) {
    same &= in[i] == inputs[i];
    in[i] = inputs[i];
  }
  float** out = mappedOutputs_.data();
  const size_t outCount = mappedOutputs_.size();
  for (size_t i = 0; i < outCount; ++i) {
    same &= out[i] == outputs[i];
    out[i] = outputs[i];
  }
  mappedHeld_ = true;
  return same;
}

void ZAudioPluginModular::ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) {
  const int32_t piece = laneBuffers_.Samples();
  if (samples <= piece || piece <= 0) {
    ProcessPiece(inputs, outputs, samples);
    return;
  }
  // A block longer than the lane buffers runs in pieces of their length,
  // the whole run list per piece.
  const int32_t inCount = std::min(InputBuses() * BusChannelStride, zmodular::kMaxPointers);
  const int32_t outCount = std::min(std::max(OutputBuses(), 1) * BusChannelStride, zmodular::kMaxPointers);
  float* in[zmodular::kMaxPointers];
  float* out[zmodular::kMaxPointers];
  for (int32_t done = 0; done < samples; done += piece) {
    const int32_t n = std::min(piece, samples - done);
    for (int32_t i = 0; i < inCount; ++i) in[i] = inputs[i] != nullptr ? inputs[i] + done : nullptr;
    for (int32_t i = 0; i < outCount; ++i) out[i] = outputs[i] != nullptr ? outputs[i] + done : nullptr;
    ProcessPiece(in, out, n);
  }
}

// Flattened: the run list's loop holds each entry's block and the hosted
// block's plain road (ZChildBlock.h) with every step they call inline, in
// one frame; without it the compiler leaves a dozen of the road's small
// tests (ramps, reset, kernel slot, neutral mark) as calls in this larger
// function. The modules' own processing stays behind its virtual call.
[[gnu::flatten]] void ZAudioPluginModular::ProcessPiece(float* const* inputs, float* const* outputs, int32_t n) {
  // Never negative here (the host's block entry made it so): said once, so
  // that no entry's hosted block tests it again.
  if (n < 0) [[unlikely]] n = 0;
  const int32_t ch = ChannelCount;
  const int32_t stride = BusChannelStride;
  const int32_t inBuses = InputBuses();
  const int32_t outBuses = std::max(OutputBuses(), 1);
  auto in = [&](int32_t b) { return inputs + b * stride; };
  auto out = [&](int32_t b) { return outputs + b * stride; };
  const int32_t lanes = static_cast<int32_t>(dryLanes_.size());
  auto switchedOn = [&](int32_t l) {
    return l >= static_cast<int32_t>(OutputEnabled.size()) || OutputEnabled[static_cast<size_t>(l)] != 0;
  };

  if (SlotCount() == 0) {
    if (outBuses == 1 && OutputMode != 0) {
      bool first = true;
      for (int32_t b = 0; b < inBuses; ++b) {
        if (!switchedOn(b)) continue;
        if (first) CopyBus(in(b), out(0), ch, n);
        else AddBus(in(b), out(0), ch, n);
        first = false;
      }
      if (first) ClearBus(out(0), ch, n);
    } else if (outBuses == 1) {
      if (inBuses > 0) CopyBus(in(0), out(0), ch, n);
      else ClearBus(out(0), ch, n);
    } else {
      for (int32_t b = 0; b < outBuses; ++b) {
        if (b < inBuses) CopyBus(in(b), out(b), ch, n);
        else ClearBus(out(b), ch, n);
      }
    }
    return;
  }

  // Every output bus that no module writes straight into starts cleared
  // (or, for bus 0 with the dry flag, as input bus 0).
  for (int32_t b = 0; b < outBuses; ++b) {
    if (OutputMode == 0 && b == 0 && lanes > 0 && dryLanes_[0] != 0 && inBuses > 0) CopyBus(in(0), out(0), ch, n);
    else if (OutputMode != 0 || b >= static_cast<int32_t>(directBus_.size()) || directBus_[static_cast<size_t>(b)] == 0)
      ClearBus(out(b), ch, n);
  }
  // No module writes its host's transport copy: asked here, the record's
  // completeness holds for the whole run list. Every entry's slot is one of
  // this host's (the grid holds only slots made with it), so the meters'
  // questions of the host are the block's too.
  const ZModularBlockContext context{this,
                                     inputs,
                                     outputs,
                                     n,
                                     ch,
                                     stride,
                                     nullptr,
                                     IsCompleteRecord(Transport),
                                     MetersForBlock()};
  // The entries that read or write the host's own pointers take them here,
  // before the first entry runs, and only where they moved: the pointer
  // arrays are the caller's, which no entry's block writes, so each entry
  // finds what a mapping in its own step would give.
  if (!TakeMappedPointers(inputs, outputs)) [[unlikely]]
    for (Processor& e : Entries())
      if (e.Maps != 0) e.MapHostPointers(context);
  // Each entry's first reads are of its slot's and its module's first
  // lines, which the module blocks before it have pushed out of the first
  // cache: both asked for while the entry before runs. The last entry's
  // next is the build's empty one (null pointers: a prefetch never faults).
  Processor* entry = runList_.get();
  Processor* const end = entry + runListLength_;
  for (; entry != end; ++entry) {
    __builtin_prefetch(entry[1].Slot);
    __builtin_prefetch(entry[1].Module);
    entry->ProcessInline(context);
  }
  for (const OutputMix& mix : outputMixes_) {
    float* const* to = out(mix.Bus % outBuses);
    for (int32_t k = 0; k < ch; ++k)
      if (to[k] != nullptr) zvec::Add(laneBuffers_.Half(mix.Lane * stride + k, mix.Half), to[k], n);
  }
  if (OutputMode != 0)
    for (int32_t i = 0; i < lanes; ++i) {
      if (dryLanes_[static_cast<size_t>(i)] == 0 || i >= inBuses) continue;
      if (outBuses == 1) AddBus(in(i), out(0), ch, n);
      else if (i < outBuses) AddBus(in(i), out(i), ch, n);
    }
}
