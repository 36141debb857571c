// Constants the plug-in object's audio road shares between its steps (the
// host block entry, the chain, the block loop, the set-up) and with the
// block operations of processor modules.
//
//   zplugin::kMaxSlots        channel pointer slots on the stack: stride x
//                             buses of every layout the set-up makes (64
//                             ambisonic channels on two buses at most)
//   zplugin::kChunk           samples of a stack buffer that a pass over a
//                             longer block goes through piece by piece
//   zplugin::kWakeThreshold   the magnitude from which a sample ends the
//                             sleep on silence
//   zplugin::kAsleepMarker    the silence countdown of a plug-in asleep
//   zplugin::kTiny            the smallest difference between two values
//                             that counts: below it a control has not moved
//                             or sits on its neutral value
//   zplugin::kDecibelToNeper  ln(10) / 20: exp(dB * kDecibelToNeper) is the
//                             gain factor
//
// Plain constexpr, not inline: each including file keeps a constant of its
// own, so the road's code is the same as with a file-local constant.
#pragma once

#include <cstdint>

namespace zplugin {

constexpr int32_t kMaxSlots = 256;
constexpr int32_t kChunk = 1024;
constexpr float kWakeThreshold = 1e-8f;
constexpr int32_t kAsleepMarker = -100000000;
constexpr double kTiny = 1e-10;
constexpr double kDecibelToNeper = 0.11512925464970228;

}  // namespace zplugin
