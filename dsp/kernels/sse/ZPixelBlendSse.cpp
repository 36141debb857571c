// SSE2 AlphaBlend row: the body of dsp/kernels/wide/ZPixelBlendRow.h on
// four pixels a register.
#include "dsp/kernels/sse/ZPixelBlendSse.h"

#include <emmintrin.h>

namespace zkernel::sse {

namespace {

struct PixelLanes {
  using V = __m128i;
  static constexpr int32_t kPixels = 4;
  static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static V Fill32(uint32_t w) { return _mm_set1_epi32(static_cast<int32_t>(w)); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Add8(V a, V b) { return _mm_add_epi8(a, b); }
  static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
  static V Subtract16(V a, V b) { return _mm_sub_epi16(a, b); }
  static V MultiplyLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V Equal16(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static V Greater16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
  static V ShiftRight16(V a, int n) { return _mm_srli_epi16(a, n); }
  // Each word's high byte moved down, as the high half of its product with
  // 256: the bits of a shift by 8, on the multiplier, which the row's
  // other shifts and its word interleaves leave free.
  static V HighBytesDown16(V a) { return _mm_mulhi_epu16(a, _mm_set1_epi16(256)); }
  static V ShiftRight32(V a, int n) { return _mm_srli_epi32(a, n); }
  // Signed saturation; the words packed here are at most 255.
  static V Pack32To16(V a, V b) { return _mm_packs_epi32(a, b); }
  static V InterleaveLow16(V a, V b) { return _mm_unpacklo_epi16(a, b); }
  static V InterleaveHigh16(V a, V b) { return _mm_unpackhi_epi16(a, b); }
  static bool NoneSet(V a) { return _mm_movemask_epi8(a) == 0; }
};

}  // namespace

#include "dsp/kernels/wide/ZPixelBlendRow.h"

}  // namespace zkernel::sse
