// The audio call of the VST3 adapter and the plug-in's MIDI towards the
// host. Everything here runs on the host's audio thread: the channel tables
// live on the stack, the output events in storage made at construction,
// and the one lock shared with the user-interface thread is only tried.
#include <algorithm>

#include "core/ZException.h"
#include "hosts/vst3/Vst3ParameterChanges.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVst3Midi.h"
#include "plugin/ZAudioPlugin.h"

using namespace vst3;

namespace {

// Channel pointer slots on the stack for one block: 64 channels on each of
// eight buses (4 KiB).
constexpr int32_t kMaxChannelSlots = 512;

}  // namespace

// Cost: per changed parameter and point one virtual read and one plug-in
// call; the MIDI and transport steps a few branches each; then the block.
tresult ZAudioPluginVST3Adapter::process(ProcessData& data) {
  const int32_t samples = data.numSamples;
  if (samples < 1) return kResultOk;
  try {
    if (data.inputParameterChanges != nullptr) ApplyParameterChanges(data.inputParameterChanges, samples);
    // The host has now delivered its edits. When the user-interface thread
    // holds the list this block leaves it; the next block empties it.
    if (hostValueLock_.Lock(false, 1, false)) {
      pendingHostValues_.clear();
      hostValueLock_.Unlock(1);
    }
    ZVst3FillTransport(Transport, data.processContext);
    if (data.inputEvents != nullptr) QueueInputEvents(data.inputEvents);
    if (data.numInputs == 0 && data.numOutputs == 0) return kResultOk;

    ZAudioPlugin& plugin = *Plugin();
    const int32_t stride = std::max(plugin.BusChannelStride, 0);
    int32_t inputBuses = plugin.InputBuses();
    int32_t outputBuses = plugin.OutputBuses();
    if (stride > 0) {
      inputBuses = std::min(inputBuses, kMaxChannelSlots / stride);
      outputBuses = std::min(outputBuses, kMaxChannelSlots / stride);
    }
    float* inputs[kMaxChannelSlots] = {};
    float* outputs[kMaxChannelSlots] = {};
    if (data.inputs == nullptr) inputBuses = 0;
    if (data.outputs == nullptr) outputBuses = 0;
    for (int32_t b = 0; b < inputBuses && b < data.numInputs; ++b) {
      const AudioBusBuffers& bus = data.inputs[b];
      if (bus.channelBuffers32 == nullptr) continue;
      const int32_t n = std::min(bus.numChannels, stride);
      for (int32_t k = 0; k < n; ++k) inputs[b * stride + k] = bus.channelBuffers32[k];
    }
    for (int32_t b = 0; b < outputBuses && b < data.numOutputs; ++b) {
      const AudioBusBuffers& bus = data.outputs[b];
      if (bus.channelBuffers32 == nullptr) continue;
      const int32_t n = std::min(bus.numChannels, stride);
      for (int32_t k = 0; k < n; ++k) outputs[b * stride + k] = bus.channelBuffers32[k];
    }
    ProcessAudio(inputs, outputs, samples);

    if (data.outputEvents != nullptr) SendOutputEvents(data.outputEvents);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::process");
  }
  return kResultOk;
}

// Every point of every changed parameter is applied, however many
// parameters the block carries.
void ZAudioPluginVST3Adapter::ApplyParameterChanges(IParameterChanges* changes, int32_t samples) {
  const int32 count = changes->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (queue == nullptr) continue;
    const ParamID id = queue->getParameterId();
    const int32 points = queue->getPointCount();
    for (int32 j = 0; j < points; ++j) {
      int32 offset = 0;
      ParamValue value = 0.0;
      if (queue->getPoint(j, offset, value) != kResultOk) continue;
      // The last sample of the block counts as its end.
      if (offset == samples - 1) offset = samples;
      ApplyParameterChange(id, offset, value);
    }
  }
}

void ZAudioPluginVST3Adapter::ApplyParameterChange(ParamID id, int32_t offset, double value) {
  ZAudioPlugin& plugin = *Plugin();
  try {
    if (id == kZProgramListId) {
      plugin.ProcessProgramChange(0, Transport.PPQPosition, 0, ZVst3ProgramFromValue(value));
      return;
    }
    if (id == kZBypassParamId) {
      plugin.SetBypass(value > 0.5);
      return;
    }
    if (id >= kZMidiParamBase) {
      // Only the controllers that were declared to the host.
      if (id - kZMidiParamBase >= static_cast<ParamID>(kZMidiParamsPerChannel * EmulatedMidiChannels())) return;
      uint8_t message[4];
      ZVst3ControllerToMIDI(id, value, message);
      plugin.ScheduleMIDIEvent(offset, message);
      return;
    }
    // The host's echo of a value the plug-in is sending right now.
    if (plugin.AutomationSendingCount() > 0) return;
    if (static_cast<int64_t>(id) >= plugin.GetHostParameterCount()) return;
    plugin.SetParameterFromHost(offset, static_cast<int32_t>(id), std::clamp(value, 0.0, 1.0));
  } catch (const ZException&) {
  }
}

void ZAudioPluginVST3Adapter::QueueInputEvents(IEventList* events) {
  ZAudioPlugin& plugin = *Plugin();
  const int32 count = events->getEventCount();
  for (int32 i = 0; i < count; ++i) {
    Event event{};
    if (events->getEvent(i, event) != kResultOk) continue;
    uint8_t message[4];
    if (!ZVst3EventToMIDI(event, message)) continue;
    plugin.ScheduleMIDIEvent(event.sampleOffset, message);
  }
}

void ZAudioPluginVST3Adapter::SendOutputEvents(IEventList* events) {
  ZLockRefGuard guard(outputEventLock_, true, 1);
  for (int32_t i = 0; i < outputEventCount_; ++i) events->addEvent(outputEvents_[static_cast<size_t>(i)]);
  outputEventCount_ = 0;
}

// Called during ProcessAudio, on the audio thread: one record built and
// copied into the preallocated queue; a full queue drops the event.
int32_t ZAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  try {
    ZLockRefGuard guard(outputEventLock_, true, 1);
    if (outputEventCount_ >= kOutputEventCapacity) {
      ++droppedEvents_;
      return 0;
    }
    // Built in place: a data event points at bytes inside its own record.
    ZVst3MIDIToEvent(offset, message, outputEvents_[static_cast<size_t>(outputEventCount_++)]);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::GenerateMIDIEvent");
  }
  return 0;
}
