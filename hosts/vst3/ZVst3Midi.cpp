#include "hosts/vst3/ZVst3Midi.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "hosts/vst3/Vst3EditController.h"

namespace vst3 {

namespace {

constexpr double kCycleEpsilon = 1e-10;
// Where a data event built here keeps its four bytes: after the payload's
// size, type and pointer, still inside the 48-byte record.
constexpr size_t kInlineBytesOffset = 40;
static_assert(offsetof(Event, data) + sizeof(DataEvent) <= kInlineBytesOffset);
static_assert(kInlineBytesOffset + 4 <= sizeof(Event));

uint8_t Scaled7(double fraction) {
  const double v = std::round(127.0 * fraction);
  return static_cast<uint8_t>(std::clamp(v, 0.0, 127.0));
}

// A note event a MIDI message can carry: a pitch that fits a data byte
// and a velocity or pressure that is a number (one that is not would
// reach Scaled7's conversion to an integer).
bool ValidNote(int16 pitch, float amount) { return pitch >= 0 && pitch <= 127 && std::isfinite(amount); }

}  // namespace

void ZVst3FillTransport(ZTransportInfo& transport, const ProcessContext* context) {
  transport.Reset();
  if (context == nullptr) return;
  const uint32 state = context->state;
  transport.SamplePosition = context->projectTimeSamples;
  if ((state & ProcessContext::kTempoValid) != 0 && context->tempo > 1.0) transport.Tempo = context->tempo;
  if ((state & ProcessContext::kProjectTimeMusicValid) != 0) transport.PPQPosition = context->projectTimeMusic;
  int32_t denominator = 4;
  if ((state & ProcessContext::kTimeSigValid) != 0) {
    transport.TimeSigNumerator = std::max(context->timeSigNumerator, 1);
    transport.TimeSigDenominator = std::max(context->timeSigDenominator, 1);
    denominator = transport.TimeSigDenominator;
  }
  if ((state & ProcessContext::kBarPositionValid) != 0) {
    int32_t grid = denominator / 4;
    if (grid == 0) grid = 1;
    // nearbyint under the default rounding mode: halves go to even.
    transport.BarStartPPQ = std::nearbyint(context->barPositionMusic * grid) / grid;
  }
  if ((state & ProcessContext::kCycleActive) != 0 && context->cycleEndMusic - kCycleEpsilon > context->cycleStartMusic) {
    transport.CycleStartPPQ = context->cycleStartMusic;
    transport.CycleEndPPQ = context->cycleEndMusic;
  }
  if ((state & ProcessContext::kPlaying) != 0) transport.TransportFlags |= ZTransportInfo::kPlaying;
}

bool ZVst3EventToMIDI(const Event& event, uint8_t message[4]) {
  switch (event.type) {
    case Event::kNoteOnEvent: {
      if (!ValidNote(event.noteOn.pitch, event.noteOn.velocity)) return false;
      const uint8_t channel = static_cast<uint8_t>(event.noteOn.channel) & 0x0F;
      message[0] = static_cast<uint8_t>((event.noteOn.velocity == 0.0f ? 0x80 : 0x90) + channel);
      message[1] = static_cast<uint8_t>(event.noteOn.pitch);
      message[2] = Scaled7(event.noteOn.velocity);
      message[3] = 1;
      return true;
    }
    case Event::kNoteOffEvent:
      if (!ValidNote(event.noteOff.pitch, event.noteOff.velocity)) return false;
      message[0] = static_cast<uint8_t>(0x80 + (static_cast<uint8_t>(event.noteOff.channel) & 0x0F));
      message[1] = static_cast<uint8_t>(event.noteOff.pitch);
      message[2] = Scaled7(event.noteOff.velocity);
      message[3] = 1;
      return true;
    case Event::kDataEvent: {
      const uint32 size = std::min<uint32>(event.data.size, 4);
      if (size == 0 || event.data.bytes == nullptr) return false;
      std::memset(message, 0, 4);
      std::memcpy(message, event.data.bytes, size);
      return true;
    }
    case Event::kPolyPressureEvent:
      if (!ValidNote(event.polyPressure.pitch, event.polyPressure.pressure)) return false;
      message[0] = static_cast<uint8_t>(0xA0 + (static_cast<uint8_t>(event.polyPressure.channel) & 0x0F));
      message[1] = static_cast<uint8_t>(event.polyPressure.pitch);
      message[2] = Scaled7(event.polyPressure.pressure);
      message[3] = 1;
      return true;
    default:
      return false;
  }
}

void ZVst3ControllerToMIDI(ParamID id, double value, uint8_t message[4]) {
  const uint32 offset = id - kZMidiParamBase;
  const uint32 kind = offset % kZMidiParamsPerChannel;
  const uint8_t channel = static_cast<uint8_t>((offset / kZMidiParamsPerChannel) & 0x0F);
  value = std::clamp(value, 0.0, 1.0);
  message[3] = 1;
  if (kind < 128) {
    message[0] = static_cast<uint8_t>(0xB0 + channel);
    message[1] = static_cast<uint8_t>(kind);
    message[2] = Scaled7(value);
  } else if (kind == 128) {
    message[0] = static_cast<uint8_t>(0xD0 + channel);
    message[1] = Scaled7(value);
    message[2] = 0;
  } else {
    const int32_t v = static_cast<int32_t>(std::round(value * 16383.0));
    message[0] = static_cast<uint8_t>(0xE0 + channel);
    message[1] = static_cast<uint8_t>(v % 128);
    message[2] = static_cast<uint8_t>((v / 128) % 128);
  }
}

int32_t ZVst3ProgramFromValue(double value) {
  const double program = std::floor(value * 128.0);
  if (!(program >= 0.0)) return 0;
  return static_cast<int32_t>(std::min(program, 127.0));
}

void ZVst3MIDIToEvent(int32_t offset, const uint8_t message[4], Event& event) {
  std::memset(&event, 0, sizeof event);
  event.busIndex = 0;
  event.sampleOffset = offset;
  const uint8_t status = message[0];
  const int16 channel = static_cast<int16>(status & 0x0F);
  switch (status & 0xF0) {
    case 0x80:
      event.type = Event::kNoteOffEvent;
      event.noteOff.channel = channel;
      event.noteOff.pitch = message[1];
      event.noteOff.velocity = static_cast<float>(message[2]) / 127.0f;
      event.noteOff.noteId = -1;
      event.noteOff.tuning = 0.0f;
      return;
    case 0x90:
      event.type = Event::kNoteOnEvent;
      event.noteOn.channel = channel;
      event.noteOn.pitch = message[1];
      event.noteOn.tuning = 0.0f;
      event.noteOn.velocity = static_cast<float>(message[2]) / 127.0f;
      event.noteOn.length = 0;
      event.noteOn.noteId = -1;
      return;
    case 0xB0:
      event.type = Event::kLegacyMIDICCOutEvent;
      event.midiCCOut.controlNumber = message[1];
      event.midiCCOut.channel = static_cast<int8>(channel);
      event.midiCCOut.value = static_cast<int8>(message[2] & 0x7F);
      event.midiCCOut.value2 = static_cast<int8>(message[3] & 0x7F);
      return;
    case 0xE0:
      event.type = Event::kLegacyMIDICCOutEvent;
      event.midiCCOut.controlNumber = static_cast<uint8>(kPitchBend);
      event.midiCCOut.channel = static_cast<int8>(channel);
      event.midiCCOut.value = static_cast<int8>(message[1] & 0x7F);
      event.midiCCOut.value2 = static_cast<int8>(message[2] & 0x7F);
      return;
    default: {
      event.type = Event::kDataEvent;
      uint8_t* inlineBytes = reinterpret_cast<uint8_t*>(&event) + kInlineBytesOffset;
      std::memcpy(inlineBytes, message, 4);
      event.data.size = 4;
      event.data.type = DataEvent::kMidiSysEx;
      event.data.bytes = inlineBytes;
      return;
    }
  }
}

}  // namespace vst3
