// The AlphaBlend row (ZPixelBlendKernel.h), one text for every build:
// included by sse/ZPixelBlendSse.cpp and avx2/ZPixelBlendAvx2.cpp inside
// their build's namespace, each with its lane type L (a register of
// L::kPixels pixels and the integer operations below). No include guard: no
// other file includes this one.
//
// Each pixel's four channels sit in 16-bit lanes without unpacking a byte:
// the even bytes (blue and red) masked in place, the odd ones (green and
// alpha) shifted down. The opacities of two groups are formed together,
// one a 16-bit lane, and each group's two weights then spread over both
// lanes of its pixels.
//
// A colour byte is (d * keep + s * add) >> 8 with keep = 255 - A and
// add = A, except keep = 256 at A = 0 and add = 256 at A = 255, which give
// d or s exactly. Since that sum is 256 d + x with
//   x = s * add - d * takeD,  takeD = 256 - keep,
// the byte is d + (x >> 8), x's arithmetic shift. takeD is A + 1 where
// A > 0 and 0 at A = 0 (A less the all-ones mask of A > 0), add is A less
// the mask of A = 255. x lies within ±255 x 256, and the sum's byte is d
// plus bits 8 to 15 of x modulo 256, so 16-bit products and differences
// that wrap give those bits exactly, and one byte add (which wraps too) of
// them to d finishes all four channels at once. In the odd lanes a mask
// keeps green's bits 8 to 15 in place and clears the rest and the whole
// alpha lane, so d's alpha byte comes out as it went in.

namespace {

// d's pixels of one group blended with s's at the weights, one pair a
// pixel in both of its lanes (add, and 256 - keep as takeD).
template <typename L>
inline void MixGroup(uint32_t* at, typename L::V s, typename L::V add, typename L::V takeD) {
  using V = typename L::V;
  const V bytes = L::Fill32(0x00FF00FF);
  const V d = L::Load(at);
  const V even = L::Subtract16(L::MultiplyLow16(L::And(s, bytes), add), L::MultiplyLow16(L::And(d, bytes), takeD));
  const V odd =
      L::Subtract16(L::MultiplyLow16(L::HighBytesDown16(s), add), L::MultiplyLow16(L::HighBytesDown16(d), takeD));
  L::Store(at, L::Add8(d, L::Or(L::HighBytesDown16(even), L::And(odd, L::Fill32(0x0000FF00)))));
}

// Two groups from `from` onto `at`, or one when kPair is false. The
// opacities sit one a 16-bit lane, the first group's in the low four
// words of each 128 bits, the second's in the high four, which is where
// the word interleaves take them from.
template <typename L, bool kWhole, bool kPair>
inline void AlphaBlendGroups(uint32_t* at, const uint32_t* from, typename L::V globalAlpha) {
  using V = typename L::V;
  constexpr int32_t n = L::kPixels;
  const V s0 = L::Load(from);
  const V s1 = kPair ? L::Load(from + n) : s0;
  V a = L::Pack32To16(L::ShiftRight32(s0, 24), L::ShiftRight32(s1, 24));
  if constexpr (!kWhole) a = L::ShiftRight16(L::MultiplyLow16(L::Add16(a, L::Fill32(0x00010001)), globalAlpha), 8);
  const V some = L::Greater16(a, L::Fill32(0));
  if (L::NoneSet(some)) return;  // transparent groups leave d unread
  const V add = L::Subtract16(a, L::Equal16(a, L::Fill32(0x00FF00FF)));
  const V takeD = L::Subtract16(a, some);
  MixGroup<L>(at, s0, L::InterleaveLow16(add, add), L::InterleaveLow16(takeD, takeD));
  if constexpr (kPair) MixGroup<L>(at + n, s1, L::InterleaveHigh16(add, add), L::InterleaveHigh16(takeD, takeD));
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
void AlphaBlendRun(uint32_t* d, const uint32_t* s, int32_t count, uint32_t alpha) {
  const typename L::V globalAlpha = L::Fill32(alpha * 0x00010001u);
  constexpr int32_t n = L::kPixels;
  int32_t i = 0;
  for (; i + 2 * n <= count; i += 2 * n) AlphaBlendGroups<L, kWhole, true>(d + i, s + i, globalAlpha);
  for (; i + n <= count; i += n) AlphaBlendGroups<L, kWhole, false>(d + i, s + i, globalAlpha);
  for (; i < count; ++i) d[i] = AlphaBlendPixel(d[i], s[i], alpha);
}

}  // namespace

void AlphaBlendRow(uint32_t* d, const uint32_t* s, int32_t count, uint32_t alpha) {
  // At global alpha 255, the usual one for pictures, ((a + 1) * 255) >> 8
  // is a itself.
  if (alpha == 255)
    AlphaBlendRun<PixelLanes, true>(d, s, count, alpha);
  else
    AlphaBlendRun<PixelLanes, false>(d, s, count, alpha);
}
