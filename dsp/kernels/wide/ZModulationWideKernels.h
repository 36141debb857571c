// The modulation combines of the wide builds, one text for both: included
// by avx2/ZModulationAvx2.cpp and avx512/ZModulationAvx512.cpp inside their
// build's namespace, after that build's lanes header, whose group types,
// Map runner and NegMulAdd (the same names in both) they use. No include
// guard: no other file includes this one.
//
// The constant forms, the raise and the lower compute the SSE build's
// formula in its order, every step rounded, so they equal it bit for bit.
// The multiply and the subtract fuse: x - amount * src rounded once, and
// the multiply as t = x - src * x, then x - amount * t, each rounded once
// (within 2 ulps of the SSE build at the largest of |x|, |amount x| and
// |amount src x|, see ZModulationKernels.h). Every group width and the
// rest one at a time use the same operations, so both wide builds give the
// same bits.

void ModAddConstant(float* x, int32_t n, float value, float amount) {
  const float c = value * amount;
  Map(x, n, [c](auto v) { return Add(v, Splat(v, c)); }, static_cast<const float*>(x));
}

void ModSubtractConstant(float* x, int32_t n, float value, float amount) {
  const float c = value * amount;
  Map(x, n, [c](auto v) { return Sub(v, Splat(v, c)); }, static_cast<const float*>(x));
}

// Max(s, v) is s > v ? s : v, so a NaN in either leaves v, as in the SSE
// build; likewise Min.
void ModMaxConstant(float* x, int32_t n, float value, float amount) {
  Map(
      x, n,
      [value, amount](auto v) { return Add(v, Mul(Sub(Max(Splat(v, value), v), v), Splat(v, amount))); },
      static_cast<const float*>(x));
}

void ModMinConstant(float* x, int32_t n, float value, float amount) {
  Map(
      x, n,
      [value, amount](auto v) { return Add(v, Mul(Sub(Min(Splat(v, value), v), v), Splat(v, amount))); },
      static_cast<const float*>(x));
}

void ModMultiply(float* x, const float* src, int32_t n, float amount) {
  Map(
      x, n,
      [amount](auto v, auto s) {
        const auto t = NegMulAdd(s, v, v);
        return NegMulAdd(Splat(v, amount), t, v);
      },
      static_cast<const float*>(x), src);
}

void ModSubtract(float* x, const float* src, int32_t n, float amount) {
  Map(x, n, [amount](auto v, auto s) { return NegMulAdd(s, Splat(s, amount), v); }, static_cast<const float*>(x), src);
}

void ModMax(float* x, const float* src, int32_t n, float amount) {
  Map(
      x, n, [amount](auto v, auto s) { return Add(v, Mul(Sub(Max(s, v), v), Splat(v, amount))); },
      static_cast<const float*>(x), src);
}

void ModMin(float* x, const float* src, int32_t n, float amount) {
  Map(
      x, n, [amount](auto v, auto s) { return Add(v, Mul(Sub(Min(s, v), v), Splat(v, amount))); },
      static_cast<const float*>(x), src);
}
