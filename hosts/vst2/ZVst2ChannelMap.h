// Mapping the host's VST2 channel pointers onto the plug-in's bus layout.
//
// The host hands one flat list of channels; the plug-in wants `stride`
// pointer slots per bus, of which it takes `taken` from the host. Buses are
// filled in order from a running host channel index h:
//   - h at or beyond the host's channel count, or a null host pointer at h:
//     the bus gets `stride` null slots and h advances by `taken`;
//   - otherwise the bus takes `taken` host channels h, h+1, ... (each index
//     held at the host's last channel, so a bus running past the host's
//     channels repeats the last one) and the remaining stride - taken slots
//     repeat the bus's last pointer: a mono host channel feeds both
//     channels of a stereo-processing plug-in.
//
//   kZVst2MaxPointerSlots  the most slots one side maps (on the stack)
//   ZMapVst2Channels(host, hostCount, buses, taken, stride, slots)
//                   fills buses × stride slots; false (nothing written)
//                   when that exceeds kZVst2MaxPointerSlots or a count is
//                   negative
//
// Real-time: one pass over the slots; no allocation.
#pragma once

#include <cstdint>

inline constexpr int32_t kZVst2MaxPointerSlots = 256;

bool ZMapVst2Channels(float* const* host, int32_t hostCount, int32_t buses, int32_t taken, int32_t stride,
                      float** slots);
