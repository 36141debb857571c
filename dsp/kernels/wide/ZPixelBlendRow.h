// The AlphaBlend row (ZPixelBlendKernel.h), one text for every build:
// included by sse/ZPixelBlendSse.cpp and avx2/ZPixelBlendAvx2.cpp inside
// their build's namespace, each with its lane type L (a register of
// L::kPixels pixels and the integer operations below). No include guard: no
// other file includes this one.
//
// Each pixel's four channels sit in 16-bit lanes without unpacking a byte:
// the even bytes (blue and red) masked in place, the odd ones (green and
// alpha) shifted down. Colour lanes take (d * keep + s * add) >> 8 with
// keep = 255 - A and add = A, except keep = 256 at A = 0 and add = 256 at
// A = 255, which give d or s exactly (every sum is at most 255 x 256); the
// alpha lane takes keep = 256 and add = 0, which keeps d's alpha. The odd
// lanes' sums are left unshifted: their high bytes are the results, in
// place.

namespace {

template <typename L, bool kWhole>
inline void AlphaBlendGroup(uint32_t* at, typename L::V s, typename L::V globalAlpha) {
  using V = typename L::V;
  // A per pixel (its 32-bit lane), then in both of its 16-bit lanes.
  V a = L::ShiftRight32(s, 24);
  if constexpr (!kWhole) a = L::ShiftRight32(L::MultiplyLow16(L::Add32(a, L::Fill32(1)), globalAlpha), 8);
  const V a16 = L::Or(a, L::ShiftLeft32(a, 16));
  const V none = L::Equal16(a16, L::Fill32(0));
  if (L::AllSet(none)) return;  // a transparent group leaves d unread
  const V whole = L::Equal16(a16, L::Fill32(0x00FF00FF));
  const V keep = L::Subtract16(L::Subtract16(L::Fill32(0x00FF00FF), a16), none);
  const V add = L::Subtract16(a16, whole);
  const V lowLanes = L::Fill32(0x0000FFFF);
  const V keepOdd = L::Or(L::And(keep, lowLanes), L::Fill32(0x01000000));
  const V addOdd = L::And(add, lowLanes);
  const V bytes = L::Fill32(0x00FF00FF);
  const V d = L::Load(at);
  const V even = L::ShiftRight16(
      L::Add16(L::MultiplyLow16(L::And(d, bytes), keep), L::MultiplyLow16(L::And(s, bytes), add)), 8);
  const V odd = L::Add16(L::MultiplyLow16(L::ShiftRight16(d, 8), keepOdd),
                         L::MultiplyLow16(L::ShiftRight16(s, 8), addOdd));
  L::Store(at, L::Or(even, L::AndNot(bytes, odd)));
}

// One pixel as the groups take it.
inline uint32_t AlphaBlendPixel(uint32_t d, uint32_t s, uint32_t alpha) {
  const uint32_t a = (((s >> 24) + 1) * alpha) >> 8;
  if (a == 0) return d;
  if (a == 255) return (d & 0xFF000000u) | (s & 0x00FFFFFFu);
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((d >> shift) & 0xFFu) * (255 - a) + ((s >> shift) & 0xFFu) * a) >> 8) << shift;
  return out;
}

template <typename L, bool kWhole>
void AlphaBlendGroups(uint32_t* d, const uint32_t* s, int32_t count, uint32_t alpha) {
  const typename L::V globalAlpha = L::Fill32(alpha);
  constexpr int32_t n = L::kPixels;
  int32_t i = 0;
  // Two groups a step: their arithmetic overlaps.
  for (; i + 2 * n <= count; i += 2 * n) {
    AlphaBlendGroup<L, kWhole>(d + i, L::Load(s + i), globalAlpha);
    AlphaBlendGroup<L, kWhole>(d + i + n, L::Load(s + i + n), globalAlpha);
  }
  for (; i + n <= count; i += n) AlphaBlendGroup<L, kWhole>(d + i, L::Load(s + i), globalAlpha);
  for (; i < count; ++i) d[i] = AlphaBlendPixel(d[i], s[i], alpha);
}

}  // namespace

void AlphaBlendRow(uint32_t* d, const uint32_t* s, int32_t count, uint32_t alpha) {
  // At global alpha 255, the usual one for pictures, ((a + 1) * 255) >> 8
  // is a itself.
  if (alpha == 255)
    AlphaBlendGroups<PixelLanes, true>(d, s, count, alpha);
  else
    AlphaBlendGroups<PixelLanes, false>(d, s, count, alpha);
}
