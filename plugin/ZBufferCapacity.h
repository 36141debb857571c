// The capacity the plug-in's growing buffers (host channel buffers, trace
// buffers and their pointer arrays) take, so that a block a little longer
// than the last one does not allocate again.
//
//   zplugin::CapacityFor(samples)
//                   samples itself below 3, else the smallest power of two
//                   from 4 up that holds them
#pragma once

#include <cstdint>

namespace zplugin {

inline int32_t CapacityFor(int32_t samples) {
  if (samples < 3) return samples;
  int32_t capacity = 4;
  while (capacity < samples) capacity *= 2;
  return capacity;
}

}  // namespace zplugin
