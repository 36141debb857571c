// The 151 items a MIDI controller can follow, by index: control changes 0
// to 127 ("Global 001 Modulation wheel", "X 032", ...), the seven special
// sources from 128 and the sixteen main controllers from 135, which stand
// for the control-change numbers of the plug-in's main-controller map.
//
//   ZMIDIControllerItems  the item texts, built once (thread-safe static
//                         initialisation) and kept for the process
#pragma once

#include <cstdint>

namespace zmidiitems {

constexpr int32_t kCount = 151;
constexpr int32_t kAftertouch = 128;
constexpr int32_t kPitchBend = 129;
constexpr int32_t kVelocity = 130;
constexpr int32_t kVelocityOn = 131;
constexpr int32_t kNoteOnOff = 132;
constexpr int32_t kNoteIndex = 133;
constexpr int32_t kNoteIndexOn = 134;
constexpr int32_t kFirstMain = 135;
constexpr int32_t kMainCount = 16;
// The item a fresh controller follows: "Global 001 Modulation wheel".
constexpr int32_t kDefaultItem = 1;

}  // namespace zmidiitems

// kCount texts, each a program constant from the first call on.
const char* const* ZMIDIControllerItems();
