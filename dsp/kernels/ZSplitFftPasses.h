// The split FFT's two passes (ZSplitFftKernels.h), one text for every
// build. Included inside an anonymous namespace of each build's namespace
// (through ZSplitFftFrame.h; the AVX-512 build's two transforms at once,
// avx512/ZSplitFftAvx512.cpp, include it alone), so each object compiles its
// own copy for its own instructions. No include guard: each build includes
// it once a namespace.
//
// The build gives, before the include, the register form of 8 lanes (or of
// two transforms' 8 lanes side by side) and the arrays it is read from:
//   V                       8 floats
//   Add, Sub, Mul           lane by lane
//   Splat(float), Zero()
//   Load(p), Store(p, v)    32-byte aligned; LoadU(p) any address; p a
//                           float pointer (the twiddles are read through
//                           one) or the build's own array type, with +
//   LoadEven(p), LoadOdd(p) lanes p[0], p[2] .. p[14] and p[1] .. p[15]
//                           (reading p[0 .. 16) only); LoadEvenOdd(p), for
//                           a build of two transforms, the even floats for
//                           the first and the odd ones for the second
//   Transpose(V* rows)      the 8 x 8 transposition of 8 rows
// Every step computes the same products and sums in the same order in every
// build, unfused, so the builds give the same bits. No library template is
// called here.
//
// Layout: value 8 r + c in row r, lane c (64 rows). The forward's first
// pass transforms down the rows (radix 8 over rows j + 8 q, then the
// W64^(jq) factor), its second each group of 8 rows (radix 8 over the
// rows, the lane factor, the transposition, radix 8 across the former
// lanes). The inverse runs the transposed steps in reverse order on the
// values with real and imaginary parts exchanged: conj(F(conj x)) is the
// inverse, and exchanging the parts conjugates and multiplies by i on both
// sides, which cancels.

inline __attribute__((always_inline)) void ComplexTimes(V& ar, V& ai, V wr, V wi) {
  const V r = Sub(Mul(ar, wr), Mul(ai, wi));
  const V i = Add(Mul(ar, wi), Mul(ai, wr));
  ar = r;
  ai = i;
}

// y[k] = sum of x[q] W4^(qk), W4 = -i.
inline __attribute__((always_inline)) void Dft4(V& r0, V& i0, V& r1, V& i1, V& r2, V& i2, V& r3, V& i3) {
  const V t0r = Add(r0, r2), t0i = Add(i0, i2), t1r = Sub(r0, r2), t1i = Sub(i0, i2);
  const V t2r = Add(r1, r3), t2i = Add(i1, i3), t3r = Sub(r1, r3), t3i = Sub(i1, i3);
  r0 = Add(t0r, t2r);
  i0 = Add(t0i, t2i);
  r2 = Sub(t0r, t2r);
  i2 = Sub(t0i, t2i);
  r1 = Add(t1r, t3i);
  i1 = Sub(t1i, t3r);
  r3 = Sub(t1r, t3i);
  i3 = Add(t1i, t3r);
}

constexpr float kHalfRoot = 0.70710678118654752f;

// x W8, x W8^2, x W8^3 (W8 = (1 - i) / sqrt 2) on the odd values of a
// radix-8 step.
inline __attribute__((always_inline)) void EighthTurns(V& r1, V& i1, V& r2, V& i2, V& r3, V& i3) {
  const V h = Splat(kHalfRoot);
  const V a1r = Mul(Add(r1, i1), h), a1i = Mul(Sub(i1, r1), h);
  const V a2r = i2, a2i = Sub(Zero(), r2);
  const V a3r = Mul(Sub(i3, r3), h), a3i = Mul(Add(r3, i3), Splat(-kHalfRoot));
  r1 = a1r;
  i1 = a1i;
  r2 = a2r;
  i2 = a2i;
  r3 = a3r;
  i3 = a3i;
}

// y[k] = sum of x[q] W8^(qk), in place on r[0..8), i[0..8).
inline __attribute__((always_inline)) void Dft8(V* r, V* i) {
  V e0r = r[0], e0i = i[0], e1r = r[2], e1i = i[2], e2r = r[4], e2i = i[4], e3r = r[6], e3i = i[6];
  V o0r = r[1], o0i = i[1], o1r = r[3], o1i = i[3], o2r = r[5], o2i = i[5], o3r = r[7], o3i = i[7];
  Dft4(e0r, e0i, e1r, e1i, e2r, e2i, e3r, e3i);
  Dft4(o0r, o0i, o1r, o1i, o2r, o2i, o3r, o3i);
  EighthTurns(o1r, o1i, o2r, o2i, o3r, o3i);
  r[0] = Add(e0r, o0r);
  i[0] = Add(e0i, o0i);
  r[4] = Sub(e0r, o0r);
  i[4] = Sub(e0i, o0i);
  r[1] = Add(e1r, o1r);
  i[1] = Add(e1i, o1i);
  r[5] = Sub(e1r, o1r);
  i[5] = Sub(e1i, o1i);
  r[2] = Add(e2r, o2r);
  i[2] = Add(e2i, o2i);
  r[6] = Sub(e2r, o2r);
  i[6] = Sub(e2i, o2i);
  r[3] = Add(e3r, o3r);
  i[3] = Add(e3i, o3i);
  r[7] = Sub(e3r, o3r);
  i[7] = Sub(e3i, o3i);
}

// Dft8 of x[0..4) with x[4..8) zero: the even outputs are the transform of
// the four, the odd ones that of the four turned by W8^q.
inline __attribute__((always_inline)) void Dft8HalfZero(V* r, V* i) {
  V e0r = r[0], e0i = i[0], e1r = r[1], e1i = i[1], e2r = r[2], e2i = i[2], e3r = r[3], e3i = i[3];
  V o0r = r[0], o0i = i[0], o1r = r[1], o1i = i[1], o2r = r[2], o2i = i[2], o3r = r[3], o3i = i[3];
  EighthTurns(o1r, o1i, o2r, o2i, o3r, o3i);
  Dft4(e0r, e0i, e1r, e1i, e2r, e2i, e3r, e3i);
  Dft4(o0r, o0i, o1r, o1i, o2r, o2i, o3r, o3i);
  r[0] = e0r;
  i[0] = e0i;
  r[2] = e1r;
  i[2] = e1i;
  r[4] = e2r;
  i[4] = e2i;
  r[6] = e3r;
  i[6] = e3i;
  r[1] = o0r;
  i[1] = o0i;
  r[3] = o1r;
  i[3] = o1i;
  r[5] = o2r;
  i[5] = o2i;
  r[7] = o3r;
  i[7] = o3i;
}

// Row `row` of the input: 8 floats in a row (kPhase -1), or the even
// (kPhase 0) or odd (1) floats of 16.
template <int32_t kPhase, class In>
inline __attribute__((always_inline)) V LoadRow(In p, int32_t row) {
  if constexpr (kPhase < 0)
    return LoadU(p + 8 * row);
  else if constexpr (kPhase == 0)
    return LoadEven(p + 16 * row);
  else if constexpr (kPhase == 1)
    return LoadOdd(p + 16 * row);
  else
    return LoadEvenOdd(p + 16 * row);
}

// The first pass, from the input into the spectrum: radix 8 over rows
// j + 8 q and the W64^(jq) factor (none in group 0).
template <int32_t kPhase, bool kHalfZero, class Out, class In>
void ForwardRows(Out outRe, Out outIm, In re, In im) {
  const ZSplitFftTwiddles& w = kSplitFftTwiddles;
  for (int32_t j = 0; j < 8; ++j) {
    V r[8], i[8];
    if constexpr (kHalfZero) {
#pragma GCC unroll 4
      for (int32_t q = 0; q < 4; ++q) {
        r[q] = LoadRow<kPhase>(re, j + 8 * q);
        i[q] = LoadRow<kPhase>(im, j + 8 * q);
      }
      Dft8HalfZero(r, i);
    } else {
#pragma GCC unroll 8
      for (int32_t q = 0; q < 8; ++q) {
        r[q] = LoadRow<kPhase>(re, j + 8 * q);
        i[q] = LoadRow<kPhase>(im, j + 8 * q);
      }
      Dft8(r, i);
    }
    if (j > 0) {
#pragma GCC unroll 8
      for (int32_t q = 1; q < 8; ++q) ComplexTimes(r[q], i[q], Splat(w.stepRe[j * 8 + q]), Splat(w.stepIm[j * 8 + q]));
    }
#pragma GCC unroll 8
    for (int32_t q = 0; q < 8; ++q) {
      Store(outRe + 8 * (j + 8 * q), r[q]);
      Store(outIm + 8 * (j + 8 * q), i[q]);
    }
  }
}

// The second pass, in place: per group of 8 rows radix 8 over them, the
// lane factor, the transposition and radix 8 across the former lanes.
template <class Out>
void ForwardGroups(Out re, Out im) {
  const ZSplitFftTwiddles& w = kSplitFftTwiddles;
  for (int32_t g = 0; g < 8; ++g) {
    const Out xr = re + 64 * g;
    const Out xi = im + 64 * g;
    V r[8], i[8];
#pragma GCC unroll 8
    for (int32_t t = 0; t < 8; ++t) {
      r[t] = Load(xr + 8 * t);
      i[t] = Load(xi + 8 * t);
    }
    Dft8(r, i);
#pragma GCC unroll 8
    for (int32_t t = 0; t < 8; ++t)
      ComplexTimes(r[t], i[t], Load(w.laneRe + 64 * g + 8 * t), Load(w.laneIm + 64 * g + 8 * t));
    Transpose(r);
    Transpose(i);
    Dft8(r, i);
#pragma GCC unroll 8
    for (int32_t t = 0; t < 8; ++t) {
      Store(xr + 8 * t, r[t]);
      Store(xi + 8 * t, i[t]);
    }
  }
}

template <int32_t kPhase, bool kHalfZero, class Out, class In>
void ForwardOf(Out spectrum, In re, In im) {
  ForwardRows<kPhase, kHalfZero>(spectrum, spectrum + 512, re, im);
  ForwardGroups(spectrum, spectrum + 512);
}

// The inverse's first pass, from the spectra into the output: the product
// (or sum of two) of each group of 8 rows, then the forward's second pass
// transposed (across the lanes, the transposition, the lane factor, down
// the rows), on the parts exchanged.
template <bool kTwo, class Out, class In>
void InverseGroups(Out outRe, Out outIm, In a, In h, In b, In g) {
  const ZSplitFftTwiddles& w = kSplitFftTwiddles;
  for (int32_t k = 0; k < 8; ++k) {
    const int32_t at = 64 * k;
    V r[8], i[8];
#pragma GCC unroll 8
    for (int32_t t = 0; t < 8; ++t) {
      const int32_t o = at + 8 * t;
      V pr = Load(a + o), pi = Load(a + 512 + o);
      ComplexTimes(pr, pi, Load(h + o), Load(h + 512 + o));
      if constexpr (kTwo) {
        V qr = Load(b + o), qi = Load(b + 512 + o);
        ComplexTimes(qr, qi, Load(g + o), Load(g + 512 + o));
        pr = Add(pr, qr);
        pi = Add(pi, qi);
      }
      r[t] = pi;  // the parts exchanged
      i[t] = pr;
    }
    Dft8(r, i);
    Transpose(r);
    Transpose(i);
#pragma GCC unroll 8
    for (int32_t t = 0; t < 8; ++t) ComplexTimes(r[t], i[t], Load(w.laneRe + at + 8 * t), Load(w.laneIm + at + 8 * t));
    Dft8(r, i);
#pragma GCC unroll 8
    for (int32_t t = 0; t < 8; ++t) {
      Store(outIm + at + 8 * t, r[t]);
      Store(outRe + at + 8 * t, i[t]);
    }
  }
}

// The inverse's second pass, in place: the first forward pass transposed
// (the W64^(jq) factor, then radix 8 over rows j + 8 q), parts exchanged.
template <class Out>
void InverseRows(Out outRe, Out outIm) {
  const ZSplitFftTwiddles& w = kSplitFftTwiddles;
  for (int32_t j = 0; j < 8; ++j) {
    V r[8], i[8];
#pragma GCC unroll 8
    for (int32_t q = 0; q < 8; ++q) {
      r[q] = Load(outIm + 8 * (j + 8 * q));
      i[q] = Load(outRe + 8 * (j + 8 * q));
    }
    if (j > 0) {
#pragma GCC unroll 8
      for (int32_t q = 1; q < 8; ++q) ComplexTimes(r[q], i[q], Splat(w.stepRe[j * 8 + q]), Splat(w.stepIm[j * 8 + q]));
    }
    Dft8(r, i);
#pragma GCC unroll 8
    for (int32_t q = 0; q < 8; ++q) {
      Store(outIm + 8 * (j + 8 * q), r[q]);
      Store(outRe + 8 * (j + 8 * q), i[q]);
    }
  }
}
