// The audio call of the VST3 adapter and the plug-in's MIDI towards the
// host. Everything here runs on the host's audio thread: the channel tables
// live on the stack, the output events in storage made at construction,
// and the one lock shared with the user-interface thread is only tried.
// A call of 0 samples applies its parameter changes and queues its events,
// and does nothing else (hosts make it on their user-interface thread too).
#include <algorithm>
#include <optional>

#include "core/ZException.h"
#include "hosts/ZHostValue.h"
#include "hosts/vst3/Vst3ParameterChanges.h"
#include "hosts/vst3/ZAudioPluginVST3Adapter.h"
#include "hosts/vst3/ZVst3Midi.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZTickService.h"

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
  const uint32_t call = processCalls_.fetch_add(1, std::memory_order_acq_rel) + 1;
  // A call with samples is the audio thread's: its parameter changes too
  // run inside the block's mark (a flush may come on the host's
  // user-interface thread).
  std::optional<ZAudioBlockMark> block;
  if (samples > 0) block.emplace();
  try {
    // Before the parameter changes: their change notices queue from here.
    // A flush marks no thread once one is marked: a host flushes
    // on its user-interface thread too, beside the audio thread, and there
    // its values go to the plug-in's mailbox rather than hold its locks.
    if (samples > 0 || !Plugin()->AudioThreadMarked()) Plugin()->MarkAudioThread();
    ActivateForBlock();
    if (data.inputParameterChanges != nullptr) ApplyParameterChanges(data.inputParameterChanges, samples, call);
    EndOvertakenHostValues(call);
    // A call without samples is a flush: hosts deliver edits and events
    // with it while the transport is stopped. Only the audio work (and the
    // transport, which belongs to a block) is skipped.
    if (samples < 1) {
      if (data.inputEvents != nullptr) QueueInputEvents(data.inputEvents);
      return kResultOk;
    }
    ZVst3FillTransport(Transport, data.processContext);
    if (data.inputEvents != nullptr) QueueInputEvents(data.inputEvents);
    if (data.numInputs == 0 && data.numOutputs == 0) return kResultOk;

    ZAudioPlugin& plugin = *Plugin();
    const int32_t stride = plugin.TakeBlockLayout().stride;
    int32_t inputBuses = plugin.InputBuses();
    int32_t outputBuses = plugin.OutputBuses();
    if (stride > 0) {
      inputBuses = std::min(inputBuses, kMaxChannelSlots / stride);
      outputBuses = std::min(outputBuses, kMaxChannelSlots / stride);
    }
    // Only the slots a block reaches are cleared: the interface and the
    // plug-in read slot b * stride + k for b below the plug-in's bus count
    // and k below the stride (always at least 1). A stereo block clears
    // four slots rather than writing 8 KiB of stack, a quarter of the first
    // level data cache, on every call.
    const int32_t reach = std::clamp(std::max(stride, 1) * std::max({inputBuses, outputBuses, 1}), 1, kMaxChannelSlots);
    float* inputs[kMaxChannelSlots];
    float* outputs[kMaxChannelSlots];
    std::fill_n(inputs, reach, nullptr);
    std::fill_n(outputs, reach, nullptr);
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

// The values the host set through the controller are the plug-in's own
// once a block delivered them: from then on queries read the plug-in. A
// block that began before the set, or the one right after it, may carry
// what the host queued before the set; so a block that carries points for
// a parameter the controller holds a value of settles it thus:
//  - a point equal to the controller's value is its delivery: the entry
//    ends, and the plug-in ends the block at the queue's last point (the
//    points after the delivery in the queue's sample order are newer);
//  - from the second block after the set on, any point is newer than the
//    set (automation that replaced the edit): the entry ends the same way;
//  - otherwise (the block or the next one after the set, carrying only
//    other values) the points may be older than the set or newer: the
//    entry stays for the host's delivery of its value, marked as overtaken,
//    and the plug-in plays the points as the host sent them.
// An overtaken entry ends at the first call from the second after the set
// on, whether or not that call carries the parameter: the host delivered
// other values and never the edit, so the plug-in's value (the last one it
// played) is what the host reads back and saves from then on. So once the
// window of the two blocks that may carry older values has passed, the
// controller answers, and a save stores, the value the plug-in plays,
// except where no block carried the parameter at all (the edit the host has
// not delivered yet, which a save holds as the newest). The plug-in's sound
// is never moved from the points the host sent: hosts set the controller
// from their automation as it plays (Ardour does), and a rule that played
// the controller's value instead of the points put every such block at an
// older value. The list is only tried (the user-interface thread holds it
// for a few loads): held elsewhere, its entries stay until a later block.
// Every point of every changed parameter is applied, however many
// parameters the block carries; the plug-in's locks are taken once for
// all. No allocation: entries are only removed.
void ZAudioPluginVST3Adapter::ApplyParameterChanges(IParameterChanges* changes, int32_t samples, uint32_t call) {
  ZAudioPluginBase::HostValueBatch batch(*Plugin());
  const bool listHeld = hostValueLock_.Lock(false, 1, false);
  const int32 count = changes->getParameterCount();
  for (int32 i = 0; i < count; ++i) {
    IParamValueQueue* queue = changes->getParameterData(i);
    if (queue == nullptr) continue;
    const ParamID id = queue->getParameterId();
    const int32 points = queue->getPointCount();
    // Not held, the list is not even looked at: the user-interface thread
    // may be growing it.
    HostValue* entry = nullptr;
    if (listHeld) {
      const auto found = std::find_if(pendingHostValues_.begin(), pendingHostValues_.end(),
                                      [id](const HostValue& pending) { return pending.id == id; });
      if (found != pendingHostValues_.end()) entry = &*found;
    }
    bool delivered = false;
    bool anyPoint = false;
    for (int32 j = 0; j < points; ++j) {
      int32 offset = 0;
      ParamValue value = 0.0;
      if (queue->getPoint(j, offset, value) != kResultOk) continue;
      anyPoint = true;
      if (entry != nullptr && value == entry->value) delivered = true;
      // The last sample of the block counts as its end; a flush has no
      // samples, so its points take effect at once.
      if (samples < 1) offset = 0;
      if (offset == samples - 1) offset = samples;
      ApplyParameterChange(id, offset, value, batch);
    }
    if (entry == nullptr || !anyPoint) continue;
    if (delivered || call - entry->callsAtSet >= 2) {
      pendingHostValues_.erase(pendingHostValues_.begin() + (entry - pendingHostValues_.data()));
    } else {
      entry->overtaken = true;
      overtakenHostValues_.store(true, std::memory_order_relaxed);
    }
  }
  if (listHeld) hostValueLock_.Unlock(1);
}

// The overtaken entries whose window has passed end (a load when none is
// marked).
void ZAudioPluginVST3Adapter::EndOvertakenHostValues(uint32_t call) {
  if (!overtakenHostValues_.load(std::memory_order_relaxed) || !hostValueLock_.Lock(false, 1, false)) return;
  std::erase_if(pendingHostValues_,
                [call](const HostValue& pending) { return pending.overtaken && call - pending.callsAtSet >= 2; });
  const bool left = std::any_of(pendingHostValues_.begin(), pendingHostValues_.end(),
                                [](const HostValue& pending) { return pending.overtaken; });
  overtakenHostValues_.store(left, std::memory_order_relaxed);
  hostValueLock_.Unlock(1);
}

// A point that is not finite is ignored: the parameter keeps its value.
void ZAudioPluginVST3Adapter::ApplyParameterChange(ParamID id, int32_t offset, double hostValue,
                                                   ZAudioPluginBase::HostValueBatch& batch) {
  double value = 0.0;
  if (!ZHostNormalized(hostValue, value)) return;
  ZAudioPlugin& plugin = *Plugin();
  try {
    // A program change and the bypass take locks of their own.
    if (id == kZProgramListId) {
      batch.Release();
      plugin.ProcessProgramChange(0, Transport.PPQPosition, 0, ZVst3ProgramFromValue(value));
      return;
    }
    if (id == kZBypassParamId) {
      batch.Release();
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
    if (static_cast<int64_t>(id) >= plugin.GetHostParameterCount()) return;
    // While the plug-in sends, loads or rebuilds, the counter is raised (a
    // save raises nothing). The host's echo of a send reaches this call
    // only with a later block, so a value that meets the raised counter is
    // the host's own: kept for its row, as when the locks are busy, never
    // dropped, and heard at its offset in this block.
    if (plugin.AutomationSendingCount() > 0) {
      plugin.ParkParameterFromHost(static_cast<int32_t>(id), value, offset);
      return;
    }
    batch.Set(offset, static_cast<int32_t>(id), value);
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

// The audio thread's own events, then those of other threads when their
// lock is free at once (else they go with the next block).
void ZAudioPluginVST3Adapter::SendOutputEvents(IEventList* events) {
  for (int32_t i = 0; i < audioEvents_.count; ++i) events->addEvent(audioEvents_.events[static_cast<size_t>(i)]);
  audioEvents_.count = 0;
  if (!otherEventsWaiting_.load(std::memory_order_acquire)) return;
  ZTryLockGuard guard(outputEventLock_);
  if (!guard.Held()) return;
  for (int32_t i = 0; i < otherEvents_.count; ++i) events->addEvent(otherEvents_.events[static_cast<size_t>(i)]);
  otherEvents_.count = 0;
  otherEventsWaiting_.store(false, std::memory_order_relaxed);
}

void ZAudioPluginVST3Adapter::QueueOutputEvent(OutputEventQueue& queue, int32_t offset, const uint8_t* message) {
  if (queue.count >= kOutputEventCapacity) {
    droppedEvents_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // Built in place: a data event points at bytes inside its own record.
  ZVst3MIDIToEvent(offset, message, queue.events[static_cast<size_t>(queue.count++)]);
}

// On the audio thread (during ProcessAudio): one record built into the
// preallocated queue, no lock; a full queue drops the event. Other threads
// wait for the lock of their queue, which the audio thread only tries.
int32_t ZAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message) {
  try {
    if (Plugin()->OnAudioThread()) {
      QueueOutputEvent(audioEvents_, offset, message);
      return 0;
    }
    ZLockRefGuard guard(outputEventLock_, true, 1);
    QueueOutputEvent(otherEvents_, offset, message);
    otherEventsWaiting_.store(true, std::memory_order_release);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginVST3Adapter::GenerateMIDIEvent");
  }
  return 0;
}
