// Conversions between the VST3 block records and the plug-in's own: the
// transport record from the host's process context, host events and
// emulated controller parameters to four-byte MIDI messages, and the
// plug-in's MIDI back to host events. Plain functions without state; all
// run on the audio thread (no allocation, no lock, a few branches).
//
//   ZVst3FillTransport   resets the record to "not given" and takes what
//                        the context's flags say is valid: sample position
//                        always; tempo above 1; musical position; time
//                        signature (each part at least 1); the bar start on
//                        the grid of the denominator's note value (halves to
//                        even); a cycle whose end lies past its start; the
//                        playing bit. A null context leaves the reset record
//   ZVst3EventToMIDI     note on (velocity 0 as note off), note off and poly
//                        pressure as channel messages with the fourth byte
//                        1; a data event's bytes as far as its size goes
//                        (the rest zero; none: no message); other types
//                        give no message. Velocities and pressures are
//                        limited to 0..127; a note event whose pitch is
//                        outside 0..127 or whose velocity or pressure is
//                        not a finite number gives no message
//   ZVst3ControllerToMIDI  an emulated controller parameter (ID 10000 +
//                        130 channel + k): k 0..127 a controller, 128
//                        channel pressure, 129 pitch bend (14 bits)
//   ZVst3ProgramFromValue  floor(value * 128) limited to 0..127
//   ZVst3MIDIToEvent     a plug-in message as a host event: note off, note
//                        on (velocity 0 stays a note on), controller and
//                        pitch bend as legacy controller output, anything
//                        else as a four-byte data event whose bytes live in
//                        the record itself (the spare end of its payload),
//                        so they stay valid as long as the record
#pragma once

#include <cstdint>

#include "hosts/vst3/Vst3Events.h"
#include "hosts/vst3/Vst3ProcessContext.h"
#include "plugin/ZTransportInfo.h"

namespace vst3 {

constexpr ParamID kZBypassParamId = 32767;
constexpr ParamID kZProgramListId = 32766;
constexpr ParamID kZMidiParamBase = 10000;
constexpr int32 kZMidiParamsPerChannel = 130;

void ZVst3FillTransport(ZTransportInfo& transport, const ProcessContext* context);
bool ZVst3EventToMIDI(const Event& event, uint8_t message[4]);
void ZVst3ControllerToMIDI(ParamID id, double value, uint8_t message[4]);
int32_t ZVst3ProgramFromValue(double value);
void ZVst3MIDIToEvent(int32_t offset, const uint8_t message[4], Event& event);

}  // namespace vst3
