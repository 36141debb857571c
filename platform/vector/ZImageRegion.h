// Rectangular regions of 4-channel 8-bit images (32-bit pixels).
//
// A region is width x height pixels of 4 bytes each; consecutive rows start
// strideBytes apart (a negative stride walks a bottom-up image). The four
// channel bytes of a pixel are kept in memory order, whatever they mean.
// A width or height of 0 or less does nothing.
//
// Cost: one pass over the region's rows (memset/memcpy speed per row); no
// allocation, no locks, no throw.
#pragma once

#include <cstdint>

namespace zimage {

constexpr int32_t kBytesPerPixel = 4;

// Every pixel of the region becomes the four channel bytes.
void FillRegion(const uint8_t channels[4], uint8_t* dst, int32_t dstStrideBytes, int32_t width,
                int32_t height);

// Copies a region pixel for pixel. The regions may overlap when they share
// one stride (a scroll within one image): rows and bytes are then copied in
// the order that reads every source pixel before it is overwritten. With
// different strides they must not overlap.
void CopyRegion(const uint8_t* src, int32_t srcStrideBytes, uint8_t* dst, int32_t dstStrideBytes,
                int32_t width, int32_t height);

}  // namespace zimage
