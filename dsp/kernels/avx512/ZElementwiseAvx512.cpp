// AVX-512 elementwise kernels. Each computes the SSE build's formula in its
// order, every product and sum rounded on its own (no fused multiply-add),
// so its results equal the SSE build's bit for bit and the sound does not
// depend on the processor. Cost per element: as the SSE build, sixteen lanes
// at a time, no allocation.
#include "dsp/kernels/avx512/ZElementwiseAvx512.h"

#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold) {
  const __m512 limit = _mm512_set1_ps(threshold);
  const __m512i magnitude = _mm512_set1_epi32(0x7FFFFFFF);
  int32_t i = 0;
  for (; i <= n - 32; i += 32) {
    // Ordered compares: a NaN sample or threshold never counts.
    const __m512 a = _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(Load16(x + i)), magnitude));
    const __m512 b = _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(Load16(x + i + 16)), magnitude));
    const __mmask16 hit = _mm512_cmp_ps_mask(a, limit, _CMP_GE_OQ) | _mm512_cmp_ps_mask(b, limit, _CMP_GE_OQ);
    if (hit != 0) return true;
  }
  for (; i < n; ++i) {
    if (fabsf(x[i]) >= threshold) return true;
  }
  return false;
}

void NegateInPlace(float* x, int32_t n) {
  Map(x, n, [](auto v) { return FlipSign(v); }, static_cast<const float*>(x));
}

void FractionalPart(float* dst, const float* src, int32_t n) {
  Map(dst, n, [](auto x) { return Sub(x, Floor(x)); }, src);
}

void SubtractFromConstant(float* dst, const float* src, int32_t n, float c) {
  Map(dst, n, [c](auto s) { return Sub(Splat(s, c), s); }, src);
}

void ClampRange(float* dst, const float* src, int32_t n, float lo, float hi) {
  Map(dst, n, [lo, hi](auto s) { return Max(Min(s, Splat(s, hi)), Splat(s, lo)); }, src);
}

void AddScaled(float* dst, const float* src, int32_t n, float gain) {
  Map(dst, n, [gain](auto d, auto s) { return Add(d, Mul(s, Splat(s, gain))); }, static_cast<const float*>(dst), src);
}

void OffsetThenScale(float* dst, const float* src, int32_t n, float offset, float scale) {
  Map(dst, n, [offset, scale](auto x) { return Mul(Add(x, Splat(x, offset)), Splat(x, scale)); }, src);
}

void OffsetScaleClamp(float* dst, const float* src, int32_t n, float offset, float scale, float lo, float hi) {
  Map(
      dst, n,
      [offset, scale, lo, hi](auto x) {
        return Max(Min(Mul(Add(x, Splat(x, offset)), Splat(x, scale)), Splat(x, hi)), Splat(x, lo));
      },
      src);
}

void ScaleAndOffset(float* dst, const float* src, int32_t n, float scale, float offset) {
  Map(dst, n, [scale, offset](auto x) { return Add(Mul(x, Splat(x, scale)), Splat(x, offset)); }, src);
}

void ScaleIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain) {
  MapToPair<false>(out1, out2, n, [gain](auto s) { return Mul(s, Splat(s, gain)); }, src);
}

void AddScaledIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain) {
  MapToPair<true>(out1, out2, n, [gain](auto s) { return Mul(s, Splat(s, gain)); }, src);
}

void MultiplyIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  MapToPair<false>(out1, out2, n, [](auto x, auto y) { return Mul(x, y); }, a, b);
}

void AddMultipliedIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  MapToPair<true>(out1, out2, n, [](auto x, auto y) { return Mul(x, y); }, a, b);
}

void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float gain) {
  Map(dst, n, [gain](auto x, auto y) { return Mul(Mul(x, Splat(x, gain)), y); }, a, b);
}

void AddMultipliedScaled(float* dst, const float* a, const float* b, int32_t n, float gain) {
  Map(
      dst, n, [gain](auto d, auto x, auto y) { return Add(d, Mul(Mul(x, Splat(x, gain)), y)); },
      static_cast<const float*>(dst), a, b);
}

void WeightedSum(float* dst, const float* a, const float* b, int32_t n, float gainA, float gainB) {
  Map(
      dst, n, [gainA, gainB](auto x, auto y) { return Add(Mul(x, Splat(x, gainA)), Mul(y, Splat(y, gainB))); }, a,
      b);
}

void MixInto(float* dst, const float* src, int32_t n, float keep, float gain) {
  Map(
      dst, n, [keep, gain](auto d, auto s) { return Add(Mul(d, Splat(d, keep)), Mul(s, Splat(s, gain))); },
      static_cast<const float*>(dst), src);
}

void MixIntoWeighted(float* dst, const float* src, int32_t n, const float* keep, const float* weight) {
  Map(
      dst, n, [](auto d, auto s, auto k, auto w) { return Add(Mul(d, k), Mul(s, w)); },
      static_cast<const float*>(dst), src, keep, weight);
}

void InterpolateArrays(float* dst, const float* a, const float* b, int32_t n, const float* t) {
  Map(dst, n, [](auto x, auto y, auto u) { return Add(Mul(Sub(y, x), u), x); }, a, b, t);
}

void RaiseToFourth(float* dst, const float* src, int32_t n) {
  Map(
      dst, n,
      [](auto x) {
        const auto square = Mul(x, x);
        return Mul(square, square);
      },
      src);
}

void MultiplyConjugate(float* dst, const float* a, const float* b, int32_t n) {
  // Interleaved (re, im): re = a.re * b.re + a.im * b.im and
  // im = a.im * b.re + -(a.re * b.im), which is a.im * b.re - a.re * b.im
  // to the bit, but for the sign of a NaN, which the SSE build's vector
  // part (the negated product added) and its last odd value (subtracted)
  // give differently: so the groups end with a four-float one, as the SSE
  // build's do, and only that last odd value is done alone. Every product is
  // formed as the SSE build forms it. Float indices reach 2n, so they are
  // counted in 64 bits.
  const int64_t floats = 2 * static_cast<int64_t>(n);
  int64_t at = 0;
  auto group = [&]<class V>(int64_t k) {
    const V x = LoadAs<V>(a + k);
    const V y = LoadAs<V>(b + k);
    const V first = Mul(x, DuplicateEven(y));             // a.re * b.re, a.im * b.re
    const V second = Mul(SwapPairs(x), DuplicateOdd(y));  // a.im * b.im, a.re * b.im
    Store(dst + k, Add(first, FlipOddSigns(second)));
  };
  for (; at <= floats - 16; at += 16) group.template operator()<__m512>(at);
  if (at <= floats - 8) {
    group.template operator()<__m256>(at);
    at += 8;
  }
  if (at <= floats - 4) {
    group.template operator()<__m128>(at);
    at += 4;
  }
  for (; at < floats; at += 2) {
    const float aRe = a[at], aIm = a[at + 1];
    const float bRe = b[at], bIm = b[at + 1];
    dst[at] = aRe * bRe + aIm * bIm;
    dst[at + 1] = aIm * bRe - aRe * bIm;
  }
}

namespace {

// Elements per pass of the sums over three or more channels: the sum is
// built in a stack block (1 KiB) and copied out, so dst may be any of the
// channels.
constexpr int32_t kSquareBlock = 256;

// As the SSE build: one channel x * x, two b * b + a * a, more the first
// squared and each further one's square added in channel order; then the
// gain when Scaled; no channel writes zeros.
template <bool Scaled>
void SquareSum(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float gain) {
  if (n <= 0) return;
  if (channelCount <= 0) {
    memset(dst, 0, static_cast<size_t>(n) * sizeof(float));
    return;
  }
  if (channelCount == 1) {
    Map(
        dst, n,
        [&](auto x) {
          const auto square = Mul(x, x);
          if constexpr (Scaled) return Mul(square, Splat(x, gain));
          else return square;
        },
        channels[0]);
    return;
  }
  if (channelCount == 2) {
    Map(
        dst, n,
        [&](auto x, auto y) {
          const auto sum = Add(Mul(y, y), Mul(x, x));
          if constexpr (Scaled) return Mul(sum, Splat(x, gain));
          else return sum;
        },
        channels[0], channels[1]);
    return;
  }
  float block[kSquareBlock];
  for (int32_t at = 0; at < n;) {
    const int32_t count = n - at < kSquareBlock ? n - at : kSquareBlock;
    Map(block, count, [](auto x) { return Mul(x, x); }, channels[0] + at);
    for (int32_t c = 1; c < channelCount; ++c) {
      Map(block, count, [](auto sum, auto x) { return Add(sum, Mul(x, x)); }, static_cast<const float*>(block),
          channels[c] + at);
    }
    if constexpr (Scaled) Map(block, count, [gain](auto x) { return Mul(x, Splat(x, gain)); }, static_cast<const float*>(block));
    memcpy(dst + at, block, static_cast<size_t>(count) * sizeof(float));
    at += count;
  }
}

}  // namespace

void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n) {
  SquareSum<false>(dst, channels, channelCount, n, 1.0f);
}

void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float gain) {
  SquareSum<true>(dst, channels, channelCount, n, gain);
}

}  // namespace zkernel::avx512
