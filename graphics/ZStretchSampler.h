// The samples of a stretch, a band of destination columns at a time: the
// band's column taps and weights are worked out once and serve every row,
// so a bilinear sample costs two 8-byte reads and three 16-bit lane mixes
// (SSE2), the scalar mix only where a weight is 0 or 255. Each sample is
// exactly ZBitmap::GetPixelBilinear at its position (bilinear), or the
// pixel at the nearest column and row, ties to even, held to the last
// (nearest); column positions are left + column * dx, computed afresh for
// every column.
//
// Made on the stack (about 6 KiB), allocates nothing; the source must be a
// 32-bit bitmap with pixels and outlive the sampler.
#pragma once

#include <cstdint>

class ZBitmap;

class ZStretchSampler {
 public:
  static constexpr int32_t kBand = 256;

  ZStretchSampler(const ZBitmap& source, bool nearest, float left, float dx)
      : source_(source), nearest_(nearest), left_(left), dx_(dx) {}
  ZStretchSampler(const ZStretchSampler&) = delete;
  ZStretchSampler& operator=(const ZStretchSampler&) = delete;

  // Takes columns first to first + count - 1 (count 1 to kBand), counted
  // from the stretch's first destination column.
  void SetBand(int32_t first, int32_t count);
  // The band's samples at source row position v, into out[0, count).
  void SampleRow(float v, uint32_t* out) const;

 private:
  const ZBitmap& source_;
  bool nearest_;
  float left_;
  float dx_;
  int32_t count_ = 0;
  alignas(16) int16_t lanes_[kBand][8];  // (255 - w) four times, w four times
  int32_t column_[kBand];                // the first of the two columns
  uint8_t weight_[kBand];                // w, the second column's weight
};
