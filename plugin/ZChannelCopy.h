// The channel copy the block operations share: a processing step whose
// control is neutral copies its input to its output, and costs nothing in
// place.
//
//   zplugin::CopyIfDistinct(in, out, n)
//                   n samples from in to out, unless they are the same
//                   buffer
//   zplugin::CopyChannelsIfDistinct(in, out, channels, n)
//                   the same for the first `channels` channels
#pragma once

#include <cstdint>
#include <cstring>

namespace zplugin {

// zvec::Copy's own work, inline: the library copy called straight from the
// block operations (some thirty copies of a short block a host block in the
// product, where the wrapper's call was a third of each copy's cost).
inline void CopyIfDistinct(const float* in, float* out, int32_t n) {
  if (in != out && n > 0) std::memcpy(out, in, static_cast<size_t>(n) * sizeof(float));
}

inline void CopyChannelsIfDistinct(const float* const* in, float* const* out, int32_t channels, int32_t n) {
  for (int32_t c = 0; c < channels; ++c) CopyIfDistinct(in[c], out[c], n);
}

}  // namespace zplugin
