// The double and complex-double kernels of the wide builds, one text for
// both: included by avx2/ZDoubleAvx2.cpp and avx512/ZDoubleAvx512.cpp
// inside their build's namespace, after that build's double lanes header,
// whose group types, frame and operations (the same names in both) they
// use. Each object so compiles its own copy for its own instructions; no
// other file includes this one, and it has no include guard.
//
// Nothing here fuses a product into a sum but the ramp, so the clamp, the
// affine maps, the powers, the normalisation and the quarter turn give the
// SSE build's results bit for bit. The ramp forms every value as one
// rounding of start + k * step (a fused multiply-add on the exact index),
// where the SSE build accumulates: its values differ from the SSE build's
// by that build's accumulated rounding only.

double FillRampDouble(double* out, int32_t n, double start, double step) {
  using namespace doublelanes;
  if (n <= 0) return start;
  ForIndexedGroups(n, [&]<class V>(int64_t i, V k) { Store(out + i, Fma(k, Splat(k, step), Splat(k, start))); });
  return Fma(static_cast<double>(n), step, start);
}

void ClampDouble(double* dst, const double* src, int32_t n, double low, double high) {
  using namespace doublelanes;
  // Each element second in both operations: it wins when it is NaN.
  ForGroups(n, [&]<class V>(int64_t i) {
    const V x = LoadAs<V>(src + i);
    Store(dst + i, Max(Splat(x, low), Min(Splat(x, high), x)));
  });
}

void OffsetScaleDouble(double* dst, const double* src, int32_t n, double offset, double scale) {
  using namespace doublelanes;
  ForGroups(n, [&]<class V>(int64_t i) {
    const V x = LoadAs<V>(src + i);
    Store(dst + i, Mul(Add(x, Splat(x, offset)), Splat(x, scale)));
  });
}

void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double scale, double offset) {
  using namespace doublelanes;
  ForGroups(n, [&]<class V>(int64_t i) {
    const V x = LoadAs<V>(src + i);
    Store(dst + i, Add(Mul(x, Splat(x, scale)), Splat(x, offset)));
  });
}

void NormalizeComplexDouble(double* dst, const double* src, int32_t n) {
  using namespace doublelanes;
  // Two groups hold Width pairs: their real and imaginary parts unpacked,
  // m = re * re + im * im as the SSE build sums it, g = 1 / sqrt(max(m,
  // 1e-10)) with the true root and division, spread back over the pairs.
  // Both groups are loaded before either is stored, so dst may be src.
  const auto pairs = [&]<class V>(int64_t k) {
    const V a = LoadAs<V>(src + k);
    const V b = LoadAs<V>(src + k + Width(V{}));
    const V re = EvenLanes(a, b);
    const V im = OddLanes(a, b);
    const V m = Add(Mul(re, re), Mul(im, im));
    const V g = Div(Splat(m, 1.0), Sqrt(Max(m, Splat(m, 1e-10))));
    Store(dst + k, Mul(a, SpreadLow(g)));
    Store(dst + k + Width(V{}), Mul(b, SpreadHigh(g)));
  };
  const int64_t doubles = 2 * static_cast<int64_t>(n);
  constexpr int64_t kWidest = 2 * Width(Widest{});
  int64_t k = 0;
  for (; k <= doubles - kWidest; k += kWidest) pairs.template operator()<Widest>(k);
  if constexpr (kWidest > 8) {
    if (k <= doubles - 8) {
      pairs.template operator()<__m256d>(k);
      k += 8;
    }
  }
  if (k <= doubles - 4) {
    pairs.template operator()<__m128d>(k);
    k += 4;
  }
  if (k < doubles) {
    const double re = src[k], im = src[k + 1];
    const double g = 1.0 / Sqrt(Max(re * re + im * im, 1e-10));
    dst[k] = re * g;
    dst[k + 1] = im * g;
  }
}

void MultiplyComplexByIDouble(double* dst, const double* src, int32_t n) {
  using namespace doublelanes;
  // 2n doubles in groups of an even width: no single value is left over.
  ForGroups(2 * static_cast<int64_t>(n), [&]<class V>(int64_t i) {
    if constexpr (Width(V{}) > 1) Store(dst + i, QuarterTurn(LoadAs<V>(src + i)));
  });
}

void CubeDouble(double* dst, const double* src, int32_t n) {
  using namespace doublelanes;
  ForGroups(n, [&]<class V>(int64_t i) {
    const V x = LoadAs<V>(src + i);
    Store(dst + i, Mul(Mul(x, x), x));
  });
}

void FourthPowerDouble(double* dst, const double* src, int32_t n) {
  using namespace doublelanes;
  ForGroups(n, [&]<class V>(int64_t i) {
    const V x = LoadAs<V>(src + i);
    const V square = Mul(x, x);
    Store(dst + i, Mul(square, square));
  });
}
