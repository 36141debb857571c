// The elementwise kernels of the wide builds that are one text for both:
// included by avx2/ZElementwiseAvx2.cpp and avx512/ZElementwiseAvx512.cpp
// inside their build's namespace, after that build's lanes header, whose
// vector types, loads, stores, Map runner and group frames (the same names
// in both) they use. Each object so compiles its own copy for its own
// instructions; no other file includes this one, and it has no include
// guard. The kernels whose vector steps differ between the builds stay in
// the build files.

void NegateInPlace(float* x, int32_t n) {
  Map(x, n, [](auto v) { return FlipSign(v); }, static_cast<const float*>(x));
}

void Scale(float* dst, const float* src, int32_t n, float gain) {
  Map(dst, n, [gain](auto s) { return Mul(s, Splat(s, gain)); }, src);
}

void SquareRoot(float* dst, const float* src, int32_t n) {
  Map(dst, n, [](auto s) { return Sqrt(s); }, src);
}

void AddInPlace(float* dst, const float* src, int32_t n) {
  Map(dst, n, [](auto d, auto s) { return Add(d, s); }, static_cast<const float*>(dst), src);
}

// Moves for the run's samples; the block's formula as the SSE build's.
template <bool kScale, bool kNegate>
void ExchangeScaledAs(float* run, const float* src, float* out, int32_t n, float gain) {
  ForGroups(n, [&]<class V>(int32_t i) {
    const V delayed = LoadAs<V>(run + i);
    V x = LoadAs<V>(src + i);
    if constexpr (kScale) x = Mul(x, Splat(x, gain));
    if constexpr (kNegate) x = FlipSign(x);
    Store(out + i, delayed);
    Store(run + i, x);
  });
}

void ExchangeScaled(float* run, const float* src, float* out, int32_t n, float gain, bool negate) {
  if (gain != 1.0f)
    negate ? ExchangeScaledAs<true, true>(run, src, out, n, gain) : ExchangeScaledAs<true, false>(run, src, out, n, gain);
  else
    negate ? ExchangeScaledAs<false, true>(run, src, out, n, gain)
           : ExchangeScaledAs<false, false>(run, src, out, n, gain);
}

// Both channels' groups formed as ExchangeScaledAs forms one channel's.
template <bool kScale, bool kNegate1, bool kNegate2>
void ExchangeScaledPairAs(float* run1, float* run2, const float* src1, const float* src2, float* out1, float* out2,
                          int32_t n, float gain) {
  ForGroups(n, [&]<class V>(int32_t i) {
    const V delayed1 = LoadAs<V>(run1 + i), delayed2 = LoadAs<V>(run2 + i);
    V x1 = LoadAs<V>(src1 + i), x2 = LoadAs<V>(src2 + i);
    if constexpr (kScale) {
      x1 = Mul(x1, Splat(x1, gain));
      x2 = Mul(x2, Splat(x2, gain));
    }
    if constexpr (kNegate1) x1 = FlipSign(x1);
    if constexpr (kNegate2) x2 = FlipSign(x2);
    Store(out1 + i, delayed1);
    Store(run1 + i, x1);
    Store(out2 + i, delayed2);
    Store(run2 + i, x2);
  });
}

void ExchangeScaledPair(float* run1, float* run2, const float* src1, const float* src2, float* out1, float* out2,
                        int32_t n, float gain, bool negate1, bool negate2) {
  using Form = void (*)(float*, float*, const float*, const float*, float*, float*, int32_t, float);
  static constexpr Form kForms[8] = {
      ExchangeScaledPairAs<false, false, false>, ExchangeScaledPairAs<false, false, true>,
      ExchangeScaledPairAs<false, true, false>,  ExchangeScaledPairAs<false, true, true>,
      ExchangeScaledPairAs<true, false, false>,  ExchangeScaledPairAs<true, false, true>,
      ExchangeScaledPairAs<true, true, false>,   ExchangeScaledPairAs<true, true, true>};
  kForms[(gain != 1.0f ? 4 : 0) + (negate1 ? 2 : 0) + (negate2 ? 1 : 0)](run1, run2, src1, src2, out1, out2, n, gain);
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

void ClampRangePair(float* x1, float* x2, int32_t n, float lo, float hi) {
  const auto clamp = [lo, hi](auto s) { return Max(Min(s, Splat(s, hi)), Splat(s, lo)); };
  ForGroups(n, [&]<class V>(int32_t i) {
    const V c1 = clamp(LoadAs<V>(x1 + i));
    const V c2 = clamp(LoadAs<V>(x2 + i));
    Store(x1 + i, c1);
    Store(x2 + i, c2);
  });
}

void AddScaled(float* dst, const float* src, int32_t n, float gain) {
  Map(dst, n, [gain](auto d, auto s) { return Add(d, Mul(s, Splat(s, gain))); }, static_cast<const float*>(dst), src);
}

void AddScaledPair(float* dst1, float* dst2, const float* src1, const float* src2, int32_t n, float gain) {
  const auto sum = [gain](auto d, auto s) { return Add(d, Mul(s, Splat(s, gain))); };
  // Both sums formed before either store, so that each load can be an
  // operand.
  ForGroups(n, [&]<class V>(int32_t i) {
    const V s1 = sum(LoadAs<V>(dst1 + i), LoadAs<V>(src1 + i));
    const V s2 = sum(LoadAs<V>(dst2 + i), LoadAs<V>(src2 + i));
    Store(dst1 + i, s1);
    Store(dst2 + i, s2);
  });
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

void MultiplyScaledPair(float* dst1, float* dst2, const float* a1, const float* b1, const float* a2, const float* b2,
                        int32_t n, float gain) {
  const auto product = [gain](auto x, auto y) { return Mul(Mul(x, Splat(x, gain)), y); };
  // Both products formed before either store, so that each load can be a
  // multiply's operand.
  ForGroups(n, [&]<class V>(int32_t i) {
    const V p1 = product(LoadAs<V>(a1 + i), LoadAs<V>(b1 + i));
    const V p2 = product(LoadAs<V>(a2 + i), LoadAs<V>(b2 + i));
    Store(dst1 + i, p1);
    Store(dst2 + i, p2);
  });
}

// The SSE build's formula a group at a time; without a meter, its
// multiply and add and its store are not formed at all.
template <bool kMeter>
void RatioGainsAs(float* level, float* meter, const float* curve, int32_t n, float meterScale, float wet, float dry) {
  ForGroups(n, [&]<class V>(int32_t i) {
    const V y = LoadAs<V>(level + i);
    const V q = ZeroWhereZero(Div(LoadAs<V>(curve + i), y), y);
    if constexpr (kMeter) Store(meter + i, Add(Mul(q, Splat(q, meterScale)), Splat(q, dry)));
    Store(level + i, Add(Mul(q, Splat(q, wet)), Splat(q, dry)));
  });
}

void RatioGains(float* level, float* meter, const float* curve, int32_t n, float meterScale, float wet, float dry) {
  if (meter != nullptr)
    RatioGainsAs<true>(level, meter, curve, n, meterScale, wet, dry);
  else
    RatioGainsAs<false>(level, meter, curve, n, meterScale, wet, dry);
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

void WeightedSumPair(float* out1, float* out2, const float* a1, const float* b1, const float* a2, const float* b2,
                     int32_t n, float gainA, float gainB) {
  const auto sum = [gainA, gainB](auto x, auto y) { return Add(Mul(x, Splat(x, gainA)), Mul(y, Splat(y, gainB))); };
  // Both sums formed before either store, so that each load can be a
  // multiply's operand.
  ForGroups(n, [&]<class V>(int32_t i) {
    const V s1 = sum(LoadAs<V>(a1 + i), LoadAs<V>(b1 + i));
    const V s2 = sum(LoadAs<V>(a2 + i), LoadAs<V>(b2 + i));
    Store(out1 + i, s1);
    Store(out2 + i, s2);
  });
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
  auto group = [&]<class V>(int64_t k) {
    const V x = LoadAs<V>(a + k);
    const V y = LoadAs<V>(b + k);
    const V first = Mul(x, DuplicateEven(y));             // a.re * b.re, a.im * b.re
    const V second = Mul(SwapPairs(x), DuplicateOdd(y));  // a.im * b.im, a.re * b.im
    Store(dst + k, Add(first, FlipOddSigns(second)));
  };
  // Two of the widest groups a step while they fit (the oversampler's
  // products of 512 values: about a seventh of the instructions fewer), the
  // same groups as one a step.
  constexpr int64_t kWidth = sizeof(WideFloats) / sizeof(float);
  int64_t at = 0;
  for (; at <= floats - 2 * kWidth; at += 2 * kWidth) {
    group.template operator()<WideFloats>(at);
    group.template operator()<WideFloats>(at + kWidth);
  }
  at = ForGroupsDownTo<4>(floats, at, group);
  for (; at < floats; at += 2) {
    const float aRe = a[at], aIm = a[at + 1];
    const float bRe = b[at], bIm = b[at + 1];
    dst[at] = aRe * bRe + aIm * bIm;
    dst[at + 1] = aIm * bRe - aRe * bIm;
  }
}
