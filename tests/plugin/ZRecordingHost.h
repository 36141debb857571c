// A host interface object for tests: records every call the plug-in makes to
// its host, in order, and keeps its own millisecond clock.
//
//   calls        every gesture begin and end, value, resent value, latency
//                report, MIDI event, name update, preset change, bypass and
//                editor size, with the plug-in's automation-sending counter as
//                it was during the call (-1 without a linked plug-in)
//   sent         the values (row, normalized) in order, resent ones included
//   touches      the TouchAutomation calls (row, gesture state)
//   latencies    the values handed to ReportLatency
//   midi         the MIDI events generated (room for 1024 without allocating,
//                as they come from the audio thread)
//   tick         the clock of the touch stamps and the expiry; Advance moves it
//   onValue      when set, runs inside SendParameterValue (a host echo)
//
// The base behaviour of every virtual operation runs as well.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "params/ZParameterBase.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZAudioPluginInterface.h"

class ZRecordingHost : public ZAudioPluginInterface {
 public:
  enum Kind { kBegin, kValue, kResend, kEnd, kLatency, kMIDI, kNames, kPreset, kBypass, kEditorSize };
  struct Call {
    Kind kind;
    int32_t row;      // the row, the latency or the MIDI offset
    double value;     // the normalized value; the bypass state as 0 or 1
    int32_t counter;  // the automation-sending counter during the call
    uint32_t tick;    // the clock during the call
  };
  struct MIDIEvent {
    int32_t offset;
    uint8_t message[4];
  };

  ZRecordingHost() { midi.reserve(1024); }

  void BeginParameterGesture(int32_t row) override { Record(kBegin, row, 0.0); }
  void SendParameterValue(int32_t row, double normalized) override {
    Record(kValue, row, normalized);
    sent.emplace_back(row, normalized);
    if (onValue) onValue(row, normalized);
  }
  void ResendParameterValue(int32_t row, double normalized) override {
    Record(kResend, row, normalized);
    ZAudioPluginInterface::ResendParameterValue(row, normalized);
  }
  void EndParameterGesture(int32_t row) override { Record(kEnd, row, 0.0); }
  void TouchAutomation(int32_t row, ZTouchGesture& gesture) override {
    touches.emplace_back(row, gesture.state);
    ZAudioPluginInterface::TouchAutomation(row, gesture);
  }
  void SendBypassAutomation(bool on) override { Record(kBypass, 0, on ? 1.0 : 0.0); }
  int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) override {
    if (midi.size() < midi.capacity()) midi.push_back({offset, {message[0], message[1], message[2], message[3]}});
    return 1;
  }
  void ReportLatency(int32_t samples) override {
    ZAudioPluginInterface::ReportLatency(samples);
    Record(kLatency, samples, 0.0);
    latencies.push_back(samples);
  }
  void UpdateParameterNames() override {
    ++nameUpdates;
    Record(kNames, 0, 0.0);
  }
  void NotifyPresetChanged() override { Record(kPreset, 0, 0.0); }
  bool ChangeEditorSize(int32_t width, int32_t height) override {
    Record(kEditorSize, width, height);
    return ZAudioPluginInterface::ChangeEditorSize(width, height);
  }
  uint32_t CurrentTick() const override { return tick; }

  void Advance(uint32_t ms) { tick += ms; }
  // The calls of one kind, in order.
  std::vector<Call> CallsOf(Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // The kinds of all calls, in order (for gesture sequences).
  std::vector<Kind> Kinds() const {
    std::vector<Kind> out;
    for (const Call& c : calls) out.push_back(c.kind);
    return out;
  }
  void Forget() {
    calls.clear();
    sent.clear();
    touches.clear();
    latencies.clear();
    midi.clear();
    nameUpdates = 0;
  }

  std::vector<Call> calls;
  std::vector<std::pair<int32_t, double>> sent;
  std::vector<std::pair<int32_t, int32_t>> touches;
  std::vector<int32_t> latencies;
  std::vector<MIDIEvent> midi;
  int32_t nameUpdates = 0;
  uint32_t tick = 100000;
  std::function<void(int32_t, double)> onValue;

 private:
  void Record(Kind kind, int32_t row, double value) {
    const ZAudioPluginBase* plugin = LinkedPlugin();
    calls.push_back({kind, row, value, plugin != nullptr ? plugin->AutomationSendingCount() : -1, tick});
  }
};
