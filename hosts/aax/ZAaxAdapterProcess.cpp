// The AAX adapter's processing of one context record (audio thread).
#include <algorithm>
#include <cstring>

#include "core/ZException.h"
#include "hosts/aax/ZAaxAdapter.h"
#include "hosts/aax/ZAaxDescription.h"
#include "hosts/aax/ZAaxTransport.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kAuxStemChannels = 2;

}  // namespace

void ZAudioPluginAAXAdapter::ProcessRecords(const aax::ContextRecord* first, const aax::ContextRecord* last) {
  try {
    for (const aax::ContextRecord* r = first; r != last; ++r) {
      auto* block = aax::ContextField<unsigned char>(*r, kZAAXFieldPrivate);
      if (block == nullptr) continue;
      ZAudioPluginAAXAdapter* adapter = nullptr;
      std::memcpy(&adapter, block, sizeof adapter);
      if (adapter != nullptr) adapter->Process(*r);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::ZAAXProcessCallback");
  }
}

void ZAudioPluginAAXAdapter::GetPlaybackInfo() {
  try {
    ZFillAaxTransport(EffectParameters::Transport(), ZAudioPluginInterface::Transport);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginAAXAdapter::GetPlaybackInfo");
  }
}

// Cost: six transport queries, the host's MIDI, two pointer maps on the
// stack and the plug-in's block; no allocation unless the plug-in sends
// more MIDI than ever before.
void ZAudioPluginAAXAdapter::Process(aax::ContextRecord record) {
  ZAudioPlugin* plugin = Plugin();
  const int32_t* length = aax::ContextField<const int32_t>(record, kZAAXFieldLength);
  if (plugin == nullptr || length == nullptr) return;
  const int32_t n = *length;
  GetPlaybackInfo();
  if (plugin->ReceivesMIDI) DeliverMIDIIn(record);

  const int32_t stride = plugin->TakeBlockLayout().stride;
  const int32_t inputBuses = std::min(plugin->InputBuses(), 2);
  const int32_t outputBuses = plugin->OutputBuses();
  if (stride <= 0 || inputBuses * stride > kMaxPointerSlots || outputBuses * stride > kMaxPointerSlots) return;
  float* in[kMaxPointerSlots] = {};
  float* out[kMaxPointerSlots] = {};

  float* const* hostIn = aax::ContextField<float* const>(record, kZAAXFieldInput);
  const int32_t k = std::min(HostInputChannels, stride);
  if (plugin->InputBuses() >= 1 && hostIn != nullptr) {
    for (int32_t c = 0; c < k; ++c) in[c] = hostIn[c];
  }
  const int32_t* sideChain = aax::ContextField<const int32_t>(record, kZAAXFieldSideChain);
  if (inputBuses == 2 && hostIn != nullptr && sideChain != nullptr && *sideChain >= 0) {
    // Only the side-chain channel the host has is read; it feeds every
    // side-chain slot the plug-in processes.
    float* key = hostIn[*sideChain];
    for (int32_t c = 0; c < k; ++c) in[stride + c] = key;
  }

  // The host's outputs are the main stem, then one stereo stem per further
  // bus; each bus takes what fits its slots, the rest stay empty.
  float* const* hostOut = aax::ContextField<float* const>(record, kZAAXFieldOutput);
  if (hostOut != nullptr) {
    const int32_t main = std::min(HostOutputChannels, stride);
    for (int32_t c = 0; c < main; ++c) out[c] = hostOut[c];
    int32_t h = HostOutputChannels;
    for (int32_t bus = 1; bus < outputBuses; ++bus, h += kAuxStemChannels) {
      const int32_t take = std::min(kAuxStemChannels, stride);
      for (int32_t c = 0; c < take; ++c) out[bus * stride + c] = hostOut[h + c];
    }
  }
  ProcessAudio(in, out, n);
  if (plugin->SendsMIDI) SendMIDIOut(record);
}

void ZAudioPluginAAXAdapter::DeliverMIDIIn(aax::ContextRecord record) {
  auto* node = aax::ContextField<aax::IMidiInputNode>(record, kZAAXFieldMIDIIn);
  if (node == nullptr) return;
  const aax::MidiStream* stream = node->GetNodeBuffer();
  if (stream == nullptr || stream->packets == nullptr) return;
  ZAudioPlugin* plugin = Plugin();
  for (uint32_t i = 0; i < stream->count; ++i) {
    const aax::MidiPacket& p = stream->packets[i];
    plugin->ScheduleMIDIEvent(static_cast<int32_t>(p.timestamp), p.data);
  }
}

void ZAudioPluginAAXAdapter::SendMIDIOut(aax::ContextRecord record) {
  auto* node = aax::ContextField<aax::IMidiOutputNode>(record, kZAAXFieldMIDIOut);
  ZLockRefGuard guard(queueLock_);
  if (node != nullptr)
    for (const aax::MidiPacket& p : midiOutQueue_) node->PostPacket(p);
  // Emptied, its storage kept for the next block.
  midiOutQueue_.clear();
}
