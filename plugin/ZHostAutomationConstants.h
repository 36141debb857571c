// Constants the host parameter table, the automation it sends and the
// parameter edits it ramps share.
//
//   zplugin::kSendThreshold    a normalized value closer than this to the
//                              last one sent to the host is not sent again
//   zplugin::kRunningWindowMs  edits within this many milliseconds of the
//                              last processed block ramp in with the audio;
//                              older ones mean the audio is not running
#pragma once

#include <cstdint>

namespace zplugin {

constexpr double kSendThreshold = 1e-8;
constexpr int64_t kRunningWindowMs = 1025;

}  // namespace zplugin
