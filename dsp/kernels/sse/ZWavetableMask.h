// The index mask the SSE wavetable reads share.
//
//   zkernel::sse::kWavetableMask   8191: an index anded with it lies in the
//                                  8192 samples of one table period, so a
//                                  neighbour past the end wraps to the start
//                                  and NaN or huge phases still index the table
#pragma once

#include <cstdint>

namespace zkernel::sse {

inline constexpr int32_t kWavetableMask = 8191;

}  // namespace zkernel::sse
