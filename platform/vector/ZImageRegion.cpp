#include "platform/vector/ZImageRegion.h"

#include <cstddef>
#include <cstring>

#include <emmintrin.h>

namespace zimage {

void FillRegion(const uint8_t channels[4], uint8_t* dst, int32_t dstStrideBytes, int32_t width,
                int32_t height) {
  if (width <= 0 || height <= 0) return;
  uint32_t word;
  std::memcpy(&word, channels, sizeof(word));
  // Four pixels a store (SSE2, the build's baseline), aligned to 16 bytes
  // after at most three single pixels, so a row is written at store speed.
  const __m128i four = _mm_set1_epi32(static_cast<int32_t>(word));
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = dst + static_cast<ptrdiff_t>(y) * dstStrideBytes;
    int32_t x = 0;
    for (; x < width && (reinterpret_cast<uintptr_t>(row + x * kBytesPerPixel) & 15) != 0; ++x)
      std::memcpy(row + x * kBytesPerPixel, &word, sizeof(word));
    for (; x + 16 <= width; x += 16) {
      auto* at = reinterpret_cast<__m128i*>(row + x * kBytesPerPixel);
      _mm_store_si128(at, four);
      _mm_store_si128(at + 1, four);
      _mm_store_si128(at + 2, four);
      _mm_store_si128(at + 3, four);
    }
    for (; x + 4 <= width; x += 4) _mm_store_si128(reinterpret_cast<__m128i*>(row + x * kBytesPerPixel), four);
    for (; x < width; ++x) std::memcpy(row + x * kBytesPerPixel, &word, sizeof(word));
  }
}

void CopyRegion(const uint8_t* src, int32_t srcStrideBytes, uint8_t* dst, int32_t dstStrideBytes,
                int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  if (src == dst && srcStrideBytes == dstStrideBytes) return;
  const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
  // With one stride, rows are copied against the direction in which the
  // destination lies from the source, so that no source row is overwritten
  // before it is read; memmove handles the overlap within a row.
  const auto from = reinterpret_cast<uintptr_t>(src);
  const auto to = reinterpret_cast<uintptr_t>(dst);
  const bool backwards =
      srcStrideBytes == dstStrideBytes && (srcStrideBytes > 0 ? to > from : to < from);
  for (int32_t k = 0; k < height; ++k) {
    const int32_t y = backwards ? height - 1 - k : k;
    std::memmove(dst + static_cast<ptrdiff_t>(y) * dstStrideBytes,
                 src + static_cast<ptrdiff_t>(y) * srcStrideBytes, rowBytes);
  }
}

}  // namespace zimage
