// The samples of a stretch, a band of destination columns at a time: the
// band's column taps and weights are worked out once and serve every row.
// Each sample is exactly ZBitmap::GetPixelBilinear at its position
// (bilinear), or the pixel at the nearest column and row, ties to even,
// held to the last (nearest); column positions are left + column * dx,
// computed afresh for every column.
//
// Bilinear rows are made in two passes that keep the read's order of
// rounding (along x first, then along y): a source row is mixed along x
// once over the band and kept, so the next destination row that needs it
// reads it again (a shrink by 1.5 mixes about 1.5 source rows per
// destination row, an enlarging or whole-row stretch fewer), and the rows
// below are mixed in the same pass as the mix along y. Four samples a
// step, in 16-bit lanes (SSE2): the even and odd bytes of each pixel
// apart, so no byte is unpacked, and kept so; a weight of 0 or 255 is
// carried as the lane pair (256, 0) or (0, 256), which gives the first or
// the second colour exactly, so no sample takes a branch. The rows two
// below those mixed are asked for ahead: a band's pieces of consecutive
// rows lie a row's stride apart, which the processor's own prefetching
// follows late.
//
// Made on the stack (about 15 KiB), allocates nothing; the source must be
// a 32-bit bitmap with pixels and outlive the sampler.
#pragma once

#include <emmintrin.h>

#include <cstdint>

class ZBitmap;

class ZStretchSampler {
 public:
  static constexpr int32_t kBand = 512;

  ZStretchSampler(const ZBitmap& source, bool nearest, float left, float dx)
      : source_(source), nearest_(nearest), left_(left), dx_(dx) {}
  ZStretchSampler(const ZStretchSampler&) = delete;
  ZStretchSampler& operator=(const ZStretchSampler&) = delete;

  // Takes columns first to first + count - 1 (count 1 to kBand), counted
  // from the stretch's first destination column.
  void SetBand(int32_t first, int32_t count);
  // The band's samples at source row position v, into out[0, count).
  void SampleRow(float v, uint32_t* out);

 private:
  // Source row r mixed along x over the band, from the kept rows or made
  // into the one that is not row `keep`.
  const __m128i* MixedRow(int32_t r, int32_t keep);
  __m128i* Kept(int32_t k) { return reinterpret_cast<__m128i*>(mixed_[k]); }
  int32_t SlotOf(int32_t r) const;  // the kept row's index, or -1
  const uint32_t* SourceRow(int32_t r) const;  // held to the last row

  const ZBitmap& source_;
  bool nearest_;
  float left_;
  float dx_;
  int32_t count_ = 0;
  // Per four columns, each column's weight twice (a pixel's two 16-bit
  // lanes): of the first columns, then of the second.
  alignas(16) uint16_t across_[kBand / 4][2][8];
  int32_t column_[kBand];                // the first of the two columns
  uint8_t weight_[kBand];                // w, the second column's weight
  // Two source rows mixed along x, per four columns their even bytes and
  // their odd ones in 16-bit lanes (as the mix along y reads them).
  alignas(16) uint16_t mixed_[2][kBand * 4];
  int32_t mixedRow_[2] = {-1, -1};        // their source rows; -1 for none
};
