// The samples of a turned blit along a run of one destination row, four
// pixels a step (SSE2). Each sample is exactly ZBitmap::GetPixelBilinear
// at the pixel's RotatedSourcePoint (ZRotationGeometry.h), and 0 where that
// point lies outside the source rectangle or the bitmap; `inside` says
// which pixels drew, since a drawn sample may itself be 0.
//
// The positions are the per-pixel ones, operation for operation in single
// precision (no step is carried from one pixel to the next), so each lane
// holds what the scalar text computes. The read is the bilinear mix in
// 16-bit lanes, along x and then along y, with a weight of 0 or 255
// carried as the lane pair (256, 0) or (0, 256), which gives the first or
// the second colour exactly, so no pixel takes a branch; the two pixels of
// each axis are held inside the bitmap, so a lane outside reads within it
// too and is then cleared. A source narrower or lower than 2 pixels, or a
// run too far from the destination's corner for 32-bit offsets, takes the
// per-pixel read.
//
// Cost: about 30 instructions a pixel against the per-pixel read's 70,
// and no branch a pixel. Made on the stack; allocates nothing; the source
// must be a 32-bit bitmap with pixels and outlive the sampler.
#pragma once

#include <cstdint>

#include "graphics/ZRotationGeometry.h"

class ZBitmap;

class ZRotatedSampler {
 public:
  // The longest run, and the room `out` and `inside` must have past a
  // run's count (the last step writes four lanes).
  static constexpr int32_t kRun = 256;
  static constexpr int32_t kSlack = 3;

  ZRotatedSampler(const ZBitmap& source, const ZRotationPlan& plan, int32_t y);
  ZRotatedSampler(const ZRotatedSampler&) = delete;
  ZRotatedSampler& operator=(const ZRotatedSampler&) = delete;

  // Pixels x0 to x0 + count - 1 of the row (count 1 to kRun): out[i] the
  // sample, inside[i] 1 where it is drawn; returns how many are.
  int32_t SampleRun(int32_t x0, int32_t count, uint32_t* out, uint8_t* inside) const;

 private:
  int32_t SampleRunPerPixel(int32_t x0, int32_t count, uint32_t* out, uint8_t* inside) const;

  const ZBitmap& source_;
  const ZRotationPlan& plan_;
  float v_;       // the row's offset from the source centre
  float vSine_;   // v * sine and v * cosine, as each pixel's text forms them
  float vCosine_;
  bool lanes_;    // a source of at least 2 x 2
};
