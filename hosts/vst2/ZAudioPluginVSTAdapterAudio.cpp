// The VST2 adapter's real-time road: MIDI from the host, one block of
// audio through the plug-in, MIDI back to the host.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/ZException.h"
#include "hosts/vst2/ZAudioPluginVSTAdapter.h"
#include "hosts/vst2/ZVst2ChannelMap.h"
#include "hosts/vst2/ZVst2Transport.h"
#include "plugin/ZAudioPlugin.h"

using namespace vst2;

VstInt32 ZAudioPluginVSTAdapter::processEvents(VstEvents* events) {
  try {
    if (events == nullptr || events->numEvents <= 0) return 1;
    ZLockRefGuard guard(midiInLock_);
    VstEvent* const* pointers = EventPointers(*events);
    for (VstInt32 i = 0; i < events->numEvents; ++i) {
      const VstEvent* e = pointers[i];
      if (e == nullptr || e->type != kVstMidiType) continue;
      if (midiInQueue_.size() >= kMIDIEventCapacity) break;
      VstMidiEvent copy;
      std::memcpy(&copy, e, sizeof copy);
      midiInQueue_.push_back(copy);
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::processEvents");
  }
  return 1;
}

// On the audio thread (during the block): one record into the audio
// thread's own list, no lock. Other threads queue under the lock, which the
// audio thread only tries when it sends. A full list drops the event.
int32_t ZAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  VstMidiEvent e{};
  e.type = kVstMidiType;
  e.byteSize = sizeof(VstMidiEvent);
  e.deltaFrames = offset;
  if (message != nullptr) std::memcpy(e.midiData, message, sizeof e.midiData);
  ZAudioPlugin* plugin = Plugin();
  if (plugin != nullptr && plugin->OnAudioThread()) {
    if (midiAudioQueue_.size() >= kMIDIEventCapacity) return 0;
    midiAudioQueue_.push_back(e);
    return 1;
  }
  ZLockRefGuard guard(midiOutLock_);
  if (midiOutQueue_.size() >= kMIDIEventCapacity) return 0;
  midiOutQueue_.push_back(e);
  return 1;
}

// Cost per block: one host time query, two short lock holds, the queued
// MIDI events and (when the layouts differ) two pointer maps on the stack;
// nothing is allocated (the MIDI lists have their room from construction).
void ZAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (sampleFrames <= 0 || outputs == nullptr) return;
  try {
    ActivateForBlock();
    const bool offline = IsOffline();
    SetOfflineAndUpdate(offline);
    const VstTimeInfo* time = getTimeInfo(kZVst2TimeRequest);
    Transport.Reset();
    if (time != nullptr) ZFillVst2Transport(*time, offline, Transport);
    DeliverMIDIIn();
    ProcessChannels(inputs, outputs, sampleFrames);
    SendMIDIOut();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVSTAdapter::processReplacing");
  }
}

void ZAudioPluginVSTAdapter::DeliverMIDIIn() {
  midiInBlock_.clear();
  {
    ZLockRefGuard guard(midiInLock_);
    if (midiInQueue_.empty()) return;
    midiInQueue_.swap(midiInBlock_);
  }
  ZAudioPlugin* plugin = Plugin();
  for (const VstMidiEvent& e : midiInBlock_) {
    plugin->ScheduleMIDIEvent(e.deltaFrames, reinterpret_cast<const uint8_t*>(e.midiData));
  }
  midiInBlock_.clear();
}

void ZAudioPluginVSTAdapter::ProcessChannels(float** inputs, float** outputs, VstInt32 samples) {
  ZAudioPlugin* plugin = Plugin();
  if (plugin == nullptr) return;
  const int32_t inputBuses = plugin->InputBuses();
  const int32_t outputBuses = plugin->OutputBuses();
  const ZAudioPlugin::BlockLayout layout = plugin->TakeBlockLayout();
  const int32_t taken = layout.hostChannels;
  const int32_t stride = layout.stride;
  const int32_t width = plugin->MaxChannels;
  const bool direct = ChannelsMatch && stride <= width && (taken == stride || (inputBuses == 1 && outputBuses == 1));
  if (direct) {
    ProcessAudio(inputs, outputs, samples);
    return;
  }
  float* in[kZVst2MaxPointerSlots];
  float* out[kZVst2MaxPointerSlots];
  if (!ZMapVst2Channels(inputs, HostInputCount, inputBuses, taken, stride, in) ||
      !ZMapVst2Channels(outputs, HostOutputCount, outputBuses, taken, stride, out)) {
    // A layout beyond the stack maps cannot be processed: silence.
    for (int32_t c = 0; c < HostOutputCount; ++c)
      if (outputs[c] != nullptr) std::memset(outputs[c], 0, sizeof(float) * static_cast<size_t>(samples));
    return;
  }
  ProcessAudio(in, out, samples);
}

// The block's own events in the order they were made, then what other
// threads queued, when their lock is free at once (else next block). Audio
// thread; copies into the block list, whose room is made at construction.
void ZAudioPluginVSTAdapter::SendMIDIOut() {
  midiOutBlock_.clear();
  midiOutBlock_.insert(midiOutBlock_.end(), midiAudioQueue_.begin(), midiAudioQueue_.end());
  midiAudioQueue_.clear();
  {
    ZTryLockGuard guard(midiOutLock_);
    if (guard.Held() && !midiOutQueue_.empty()) {
      const size_t room = kMIDIEventCapacity - midiOutBlock_.size();
      const size_t taken = std::min(room, midiOutQueue_.size());
      const auto end = midiOutQueue_.begin() + static_cast<std::ptrdiff_t>(taken);
      midiOutBlock_.insert(midiOutBlock_.end(), midiOutQueue_.begin(), end);
      midiOutQueue_.erase(midiOutQueue_.begin(), end);
    }
  }
  if (midiOutBlock_.empty()) return;
  const size_t count = midiOutBlock_.size();
  // The list as the interface lays it out: count, a reserved word, then
  // one pointer per event (at least the declared two slots); sized for a
  // full block at construction.
  auto* list = reinterpret_cast<VstEvents*>(midiOutList_.data());
  list->numEvents = static_cast<VstInt32>(count);
  list->reserved = 0;
  for (size_t i = 0; i < count; ++i) midiOutList_[2 + i] = reinterpret_cast<VstIntPtr>(&midiOutBlock_[i]);
  sendVstEventsToHost(list);
  midiOutBlock_.clear();
}
