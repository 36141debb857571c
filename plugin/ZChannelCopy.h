// The channel copy the block operations share: a processing step whose
// control is neutral copies its input to its output, and costs nothing in
// place.
//
//   zplugin::CopyIfDistinct(in, out, n)
//                   n samples from in to out, unless they are the same
//                   buffer
#pragma once

#include <cstdint>

#include "platform/vector/ZVectorCopy.h"

namespace zplugin {

inline void CopyIfDistinct(const float* in, float* out, int32_t n) {
  if (in != out) zvec::Copy(in, out, n);
}

}  // namespace zplugin
