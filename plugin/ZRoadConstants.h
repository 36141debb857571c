// Constants the plug-in object's audio road shares between its steps (the
// host block entry, the chain, the block loop, the set-up).
//
//   zplugin::kMaxSlots        channel pointer slots on the stack: stride x
//                             buses of every layout the set-up makes (64
//                             ambisonic channels on two buses at most)
//   zplugin::kChunk           samples of a stack buffer that a pass over a
//                             longer block goes through piece by piece
//   zplugin::kWakeThreshold   the magnitude from which a sample ends the
//                             sleep on silence
//   zplugin::kAsleepMarker    the silence countdown of a plug-in asleep
//   zplugin::kFadeComplete    the bypass fade from which it counts as done
#pragma once

#include <cstdint>

namespace zplugin {

constexpr int32_t kMaxSlots = 256;
constexpr int32_t kChunk = 1024;
constexpr float kWakeThreshold = 1e-8f;
constexpr int32_t kAsleepMarker = -100000000;
constexpr double kFadeComplete = 0.9999999999;

}  // namespace zplugin
