/*
 * Owns the arrays behind Half(): Resize keeps them while the layout is the same and the block no
 * longer than before, and otherwise frees them all and allocates zeroed ones.
 */
#include "plugin/modular/ZModularLaneBuffers.h"

#include <algorithm>

#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZVectorCopy.h"

ZModularLaneBuffers::~ZModularLaneBuffers() { FreeAll(); }

void ZModularLaneBuffers::FreeAll() {
  for (Pair& pair : pairs_)
    for (float*& half : pair.half) {
      zvec::FreeAligned(half);
      half = nullptr;
    }
  pairs_.clear();
  samples_ = 0;
}

bool ZModularLaneBuffers::Resize(int32_t lanes, int32_t channels, int32_t stride, int32_t samples) {
  lanes = std::max(lanes, 0);
  stride = std::max(stride, 1);
  channels = std::min(std::max(channels, 2), stride);
  // Arrays made for 1024 samples also serve 512; Samples() then stays 1024.
  if (lanes == lanes_ && channels == channels_ && stride == stride_ && samples <= samples_ && samples_ > 0) return false;
  FreeAll();
  lanes_ = lanes, channels_ = channels, stride_ = stride;
  pairs_.resize(static_cast<size_t>(lanes) * static_cast<size_t>(stride));
  for (int32_t lane = 0; lane < lanes; ++lane)
    for (int32_t k = 0; k < channels; ++k)
      for (float*& half : pairs_[static_cast<size_t>(lane * stride + k)].half) {
        half = zvec::AllocateFloats(samples);
        zvec::Zero(half, samples);
      }
  // Set last, so Sized() is false until every array exists.
  samples_ = samples;
  return true;
}
