// Deterministic pictures for the bitmap and mask tests and benchmarks: every
// pixel a different-looking word from a small integer hash of its place and
// a seed, so a shifted, turned or mixed-up read shows.
#pragma once

#include <cstdint>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"

namespace testsupport {

inline uint32_t ImageHash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Every pixel hashed; opaque when `opaque`, else the hash's own alpha.
inline void FillPatterned(ZBitmap& bitmap, uint32_t seed, bool opaque) {
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const uint32_t h = ImageHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
      bitmap.SetPixel(x, y, opaque ? (h | 0xFF000000u) : h);
    }
}

inline void FillPatterned(ZAlphaMask& mask, uint32_t seed) {
  for (int32_t y = 0; y < mask.Height(); ++y)
    for (int32_t x = 0; x < mask.Width(); ++x)
      mask.Coverage()[x + static_cast<int64_t>(y) * mask.Width()] =
          static_cast<uint8_t>(ImageHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) >> 24);
}

// True when both are 32-bit bitmaps of one size with equal pixels.
inline bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.IsPaletteMode() || b.IsPaletteMode()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

}  // namespace testsupport
