// The table reads and phase steps of the wide builds, written once over the
// widest lane type W (__m256 for AVX2, __m512 for AVX-512): what
// ZPhaseShapersAvx2.h and ZPhaseShapersAvx512.h declare. No include guard
// of its own: each build's ZPhaseShapers file includes it
// once, inside its anonymous namespace, after ZShapeWideLanes.h and its
// build's ZApprox header.
//
// Every step runs the frame of ZShapeWideLanes.h (groups of W, then 8 and
// 4 lanes, then the last n & 3 one at a time) and computes what the SSE
// build computes, unfused and in the same order:
// - the reads split the phase as the SSE groups do (float x = 8192 phase,
//   its floor, indices anded with 8191; the neighbours loaded by rows, or
//   taken modulo 8192 where they wrap) and the one-at-a-time road as the
//   SSE rest does (x in double, the index masked, the neighbours read
//   directly through the guards). The lanes read only around masked
//   indices, so no phase (NaN, negative, huge) reads outside the table
//   and its guards;
// - the knee and the quantizer divide with the refined reciprocal estimate
//   in lanes and exactly one at a time, as the SSE build does.
// So the reads, the knees, the offset and (in AVX2) the quantizer give the
// SSE build's bits; AVX-512's 16-lane groups take the 14-bit estimate,
// a few units of the last place apart (ZShapeWide.h gives the measured
// figures). Only the sine step differs by design: its lanes
// take ApproxSin (1.6 ulp of max(|sin|, 1/64)), its last n & 3 values sinf.

// Inside shape_lanes, so that its operations hide the build's other lane
// helpers of the same names.
namespace shape_lanes::phase_wide {

// The one-at-a-time split of a phase: x in double, its floor, the index
// masked into the period, the fraction rounded to float. The conversion
// goes through the instruction so that NaN and huge phases give a defined
// (masked) index.
struct OnePosition {
  int32_t index;
  float fraction;
};

inline OnePosition SplitOne(float phase) {
  const double x = static_cast<double>(phase) * 8192.0;
  const int32_t k = _mm_cvttsd_si32(_mm_set_sd(x));
  const double kd = static_cast<double>(k);
  const uint32_t over = kd > x ? 1u : 0u;
  const uint32_t index = static_cast<uint32_t>(k) - over;
  return {static_cast<int32_t>(index & kTableMask), static_cast<float>(x - (kd - static_cast<double>(over)))};
}

// The lanes' split: the fraction, and in *index the floor masked into the
// period.
template <class V>
inline V SplitLanes(const float* phases, IntLanes<V>* index) {
  const V x = Mul(Load<V>(phases), Lanes<V>(8192.0f));
  IntLanes<V> k;
  const V floored = FloorSplit(x, &k);
  *index = AndInt(k, IntSplat<V>(kTableMask));
  return Sub(x, floored);
}

template <class W>
inline void ReadLinear(const float* table, float* out, const float* phases, int32_t n) {
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    IntLanes<V> index;
    const V f = SplitLanes<V>(phases + at, &index);
    V a, b;
    if (PairsWrap(index)) {
      a = Gather(table, index);
      b = TableAt<V>(table, index, 1);
    } else {
      Pairs(table, index, &a, &b);
    }
    Store(out + at, Add(a, Mul(Sub(b, a), f)));
  });
  for (; i < n; ++i) {
    const OnePosition at = SplitOne(phases[i]);
    const float a = table[at.index];
    const float b = table[at.index + 1];
    out[i] = a + (b - a) * at.fraction;
  }
}

template <class W>
inline void ReadCubic(const float* table, float* out, const float* phases, int32_t n) {
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    IntLanes<V> index;
    const V t = SplitLanes<V>(phases + at, &index);
    V y[4];
    if (QuadsWrap(index)) {
      Quads<true>(table, index, y);
    } else {
      Quads<false>(table, index, y);
    }
    Store(out + at, CubicLanes(y[0], y[1], y[2], y[3], t));
  });
  for (; i < n; ++i) {
    const OnePosition at = SplitOne(phases[i]);
    const float* s = table + at.index;
    out[i] = CubicOne(s[-1], s[0], s[1], s[2], at.fraction);
  }
}

// The knee of the folded phases a (see ShapePhaseKnee).
template <class V>
inline V KneeLanes(V a, V p) {
  const V c = Add(Mul(Lanes<V>(0.98f), p), Lanes<V>(0.01f));
  const V rest = Sub(Lanes<V>(0.99f), Mul(Lanes<V>(0.98f), p));
  const V half = Lanes<V>(0.5f);
  const V low = DivideRefined(Mul(half, a), c);
  const V high = Add(half, DivideRefined(Mul(half, Sub(a, c)), rest));
  return Select(LessEqual(a, c), low, high);
}

inline float KneeOne(float a, float p) {
  const float c = 0.98f * p + 0.01f;
  if (a <= c) return 0.5f * a / c;
  return 0.5f + 0.5f * (a - c) / (0.99f - 0.98f * p);
}

// The steps of the cores this file's build exports (ShapePhaseSkewHeld,
// ShapePhaseFoldedSkewHeld, ShapePhaseOffsetHeld, MultiplyByHarmonicSine).
struct KneeStep {
  template <class V>
  V operator()(V a, V p) const {
    return KneeLanes(a, p);
  }
  float operator()(float a, float p) const { return KneeOne(a, p); }
};

struct FoldedKneeStep {
  template <class V>
  V operator()(V x, V p) const {
    return KneeLanes(Abs(Sub(Mul(Lanes<V>(2.0f), x), Lanes<V>(1.0f))), p);
  }
  float operator()(float x, float p) const { return KneeOne(fabsf(2.0f * x - 1.0f), p); }
};

struct OffsetStep {
  template <class V>
  V operator()(V x, V p) const {
    return Add(x, p);
  }
  float operator()(float x, float p) const { return x + p; }
};

struct HarmonicSineStep {
  template <class V>
  V operator()(V y, V x, V p) const {
    const V theta = Mul(Mul(Lanes<V>(6.2831855f), x), Add(Lanes<V>(1.0f), Mul(Lanes<V>(15.0f), p)));
    return Mul(y, ApproxSin(theta));
  }
  float operator()(float y, float x, float p) const { return y * sinf(6.2831855f * x * (1.0f + 15.0f * p)); }
};

template <class W>
inline void Knee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shift &= 31;
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    Store(out + at, KneeLanes(Load<V>(phases + at), ParamLanes<V>(params, start + at, shift)));
  });
  for (; i < n; ++i) out[i] = KneeOne(phases[i], params[(start + i) >> shift]);
}

template <class W>
inline void MirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                       int32_t n) {
  shift &= 31;
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    const V folded = Sub(Mul(Lanes<V>(2.0f), Load<V>(phases + at)), Lanes<V>(1.0f));
    Store(out + at, KneeLanes(Abs(folded), ParamLanes<V>(params, start + at, shift)));
  });
  for (; i < n; ++i) out[i] = KneeOne(fabsf(2.0f * phases[i] - 1.0f), params[(start + i) >> shift]);
}

template <class W>
inline void Offset(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n) {
  shift &= 31;
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    Store(out + at, Add(Load<V>(in + at), ParamLanes<V>(params, start + at, shift)));
  });
  for (; i < n; ++i) out[i] = in[i] + params[(start + i) >> shift];
}

template <class W>
inline void Quantize(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shift &= 31;
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    const V p = ParamLanes<V>(params, start + at, shift);
    const V steps = Add(Mul(Mul(p, p), Lanes<V>(100.0f)), Lanes<V>(2.0f));
    const V floored = FloorAnyLanes(Mul(Load<V>(phases + at), steps));
    Store(out + at, DivideRefined(floored, steps));
  });
  for (; i < n; ++i) {
    const float p = params[(start + i) >> shift];
    const float steps = p * p * 100.0f + 2.0f;
    out[i] = floorf(phases[i] * steps) / steps;
  }
}

template <class W>
inline void MultiplySine(float* data, const float* phases, const float* params, int32_t start, int32_t shift,
                         int32_t n) {
  shift &= 31;
  int32_t i = 0;
  RunGroups<W>(n, &i, [&]<class V>(int32_t at) {
    const V p = ParamLanes<V>(params, start + at, shift);
    const V theta = Mul(Mul(Lanes<V>(6.2831855f), Load<V>(phases + at)), Add(Lanes<V>(1.0f), Mul(Lanes<V>(15.0f), p)));
    Store(data + at, Mul(Load<V>(data + at), ApproxSin(theta)));
  });
  for (; i < n; ++i) {
    const float p = params[(start + i) >> shift];
    data[i] *= sinf(6.2831855f * phases[i] * (1.0f + 15.0f * p));
  }
}

}  // namespace shape_lanes::phase_wide
