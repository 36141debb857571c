// The shape renderers of types 1 to 29 (slots 5 to 33) of the wide builds,
// written once over the widest lane type W (__m256 for AVX2, __m512 for
// AVX-512). No include guard of its own: each build's ZShape file includes
// it once, inside its anonymous namespace, after ZShapeWideLanes.h and its
// build's ZApprox header; the reads and phase steps are the build's own
// (ZPhaseShapers).
//
// Every step runs the frame of ZShapeWideLanes.h, so the values done one at
// a time are the SSE build's last n & 3, computed as the SSE build computes
// them (the library's exp2f, expf, powf, sinf, cosf, and the windows in
// double). The lanes compute the same formulas in the same order, unfused,
// with two differences by design:
// - types 2, 7, 11, 15 and 22 and the windows of types 5, 6, 9 and 10,
//   which the SSE build evaluates with a library call per sample, take the
//   lane approximations (ApproxExp, ApproxPow, ApproxSin, ApproxCos) of the
//   build's ZApprox header; 2^e is ApproxExp(e ln 2);
// - the dividing steps (types 1, 3, 13, 14, 23) use the refined reciprocal
//   estimate, as the SSE build's groups do: the same 12-bit estimate in
//   AVX2 and in the 8- and 4-lane groups of AVX-512, the 14-bit one in its
//   16-lane groups, whose quotients may differ in the last bits.
// Everything else gives the SSE build's bits. The approximated types'
// largest difference from the SSE build measured over random phases and
// parameters in 0..1, in units in the last place of full scale (2^-24;
// tests/dsp/ZWideShapeKernelsTest.cpp holds the bounds in brackets):
//   the shaped phases of types 2, 11 and 15:     2, 1, 1 [4]
//   the windowed and sine-multiplied samples of
//   types 5, 6, 7, 9 and 10:                     2 [4]
//   the power of type 22 (exponents up to 20):   40 [64]
//   in AVX-512, the shaped phases of the dividing
//   types 1, 3, 13, 14 and 23:                   2, 3, 2, 1, 2 [6]
// Apart from the dividing types AVX-512 gives AVX2's bits: the
// approximations fuse every summed product, so all widths agree.
// A shaped phase's difference reaches the sample times the table's slope
// (about 12 per period on a smooth table: 1e-6 for types 2, 11 and 15).
//
// The types with a second array of reads work in chunks of 256 samples
// with two 256-float arrays on the stack, as the SSE build does: the chunks
// are whole groups, so a chunked block takes the unchunked block's roads.
// The steps that the AVX-512 shaping cores export (ZShapeAvx512.h) are the
// named step functors below, which the kernels of both builds run through
// the same frame.
//
// Cost per sample: the step (a few operations; about 40 lane operations for
// the power and curve types' exp and log) and one or two table reads.

namespace shape_lanes::shape_wide {

constexpr int32_t kChunk = 256;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;
constexpr float kLn2 = 0.6931472f;

inline void Read(const float* samples, float* out, const float* phases, int32_t n, bool cubic) {
  if (cubic) {
    ReadWavetableCubic(samples, out, phases, n);
  } else {
    ReadWavetableLinear(samples, out, phases, n);
  }
}

// lanes.template operator()<V>(i) over the groups, then one(i) for the
// rest.
template <class W, class LanesStep, class OneStep>
inline void ForSamples(int32_t n, LanesStep lanes, OneStep one) {
  int32_t i = 0;
  RunGroups<W>(n, &i, lanes);
  for (; i < n; ++i) one(i);
}

// out[i] = phi(phases[i], p) for every sample, then one read in place.
template <class W, class PhiLanes, class PhiOne>
inline void ShapeThenRead(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t shift, int32_t n, bool cubic, PhiLanes phiLanes, PhiOne phiOne) {
  if (n <= 0) return;
  shift &= 31;
  ForSamples<W>(
      n,
      [&]<class V>(int32_t at) {
        Store(out + at, phiLanes(Load<V>(phases + at), ParamLanes<V>(params, at, shift)));
      },
      [&](int32_t i) { out[i] = phiOne(phases[i], params[i >> shift]); });
  Read(table->samples, out, out, n, cubic);
}

// The read at the unshaped phase, then out[i] = change(y, x, p).
template <class W, class ChangeLanes, class ChangeOne>
inline void ReadThenChange(const WavetableRef* table, float* out, const float* phases, const float* params,
                           int32_t shift, int32_t n, bool cubic, ChangeLanes changeLanes, ChangeOne changeOne) {
  if (n <= 0) return;
  shift &= 31;
  Read(table->samples, out, phases, n, cubic);
  ForSamples<W>(
      n,
      [&]<class V>(int32_t at) {
        Store(out + at, changeLanes(Load<V>(out + at), Load<V>(phases + at), ParamLanes<V>(params, at, shift)));
      },
      [&](int32_t i) { out[i] = changeOne(out[i], phases[i], params[i >> shift]); });
}

template <class Body>
inline void InChunks(int32_t n, Body body) {
  for (int32_t first = 0; first < n; first += kChunk) body(first, n - first < kChunk ? n - first : kChunk);
}

// The windows of the unshaped phase: the lanes with ApproxCos, the last
// n & 3 samples in double as the SSE build's rest.
template <class V>
inline V EdgeWindowLanes(V x) {
  const V scaled = Mul(Lanes<V>(kFourPi), x);
  const auto late = Greater(x, Lanes<V>(0.75f));
  const V theta = Select(late, Sub(scaled, Lanes<V>(kTwoPi)), scaled);
  const V window = Sub(Lanes<V>(0.5f), Mul(Lanes<V>(0.5f), ApproxCos(theta)));
  return Select(Either(Less(x, Lanes<V>(0.25f)), late), window, Lanes<V>(1.0f));
}

inline float EdgeWindowOne(float x) {
  const double xd = x;
  if (x < 0.25f) return static_cast<float>(0.5 - 0.5 * cos(12.566370614359172 * xd));
  if (x > 0.75f) return static_cast<float>(0.5 - 0.5 * cos(12.566370614359172 * xd - 6.283185307179586));
  return 1.0f;
}

template <class V>
inline V HannWindowLanes(V x) {
  return Sub(Lanes<V>(0.5f), Mul(Lanes<V>(0.5f), ApproxCos(Mul(Lanes<V>(kTwoPi), x))));
}

inline float HannWindowOne(float x) {
  return static_cast<float>(0.5 - 0.5 * cos(6.283185307179586 * static_cast<double>(x)));
}

template <class W, bool kEdge>
inline void ApplyWindow(float* out, const float* phases, int32_t n) {
  ForSamples<W>(
      n,
      [&]<class V>(int32_t at) {
        const V x = Load<V>(phases + at);
        const V window = kEdge ? EdgeWindowLanes(x) : HannWindowLanes(x);
        Store(out + at, Mul(Load<V>(out + at), window));
      },
      [&](int32_t i) { out[i] *= kEdge ? EdgeWindowOne(phases[i]) : HannWindowOne(phases[i]); });
}

// Types 4 to 6: x (15 p + 1); types 8 to 10: x + 15 p x^2.
struct Harmonic {
  template <class V>
  V operator()(V x, V p) const {
    return Mul(x, Add(Mul(Lanes<V>(15.0f), p), Lanes<V>(1.0f)));
  }
  float operator()(float x, float p) const { return x * (15.0f * p + 1.0f); }
};

struct Chirp {
  template <class V>
  V operator()(V x, V p) const {
    return Add(x, Mul(Mul(Lanes<V>(15.0f), p), Mul(x, x)));
  }
  float operator()(float x, float p) const { return x + 15.0f * p * (x * x); }
};

// The curve of types 2 and 15 on a phase a in 0..1.
template <class V>
inline V CurveLanes(V a, V p, bool capAtOne) {
  const auto low = Less(p, Lanes<V>(0.5f));
  const V sixP = Mul(Lanes<V>(6.0f), p);
  const V exponent = Select(low, Sub(Lanes<V>(3.0f), sixP), Sub(sixP, Lanes<V>(3.0f)));
  const V k = ApproxExp(Mul(exponent, Lanes<V>(kLn2)));
  const V power = ApproxPow(Select(low, Sub(Lanes<V>(1.0f), a), a), k);
  const V rising = StdMax(Sub(Lanes<V>(1.0f), power), Lanes<V>(0.0f));
  return Select(low, rising, capAtOne ? StdMin(power, Lanes<V>(1.0f)) : power);
}

inline float CurveOne(float a, float p, bool capAtOne) {
  if (p < 0.5f) {
    const float k = exp2f(3.0f - 6.0f * p);
    return StdMaxOne(1.0f - powf(1.0f - a, k), 0.0f);
  }
  const float k = exp2f(6.0f * p - 3.0f);
  const float phi = powf(a, k);
  return capAtOne ? StdMinOne(phi, 1.0f) : phi;
}

template <class V>
inline V ReversedLanes(V x) {
  return StdMax(Sub(Lanes<V>(1.0f), x), Lanes<V>(0.0f));
}
inline float ReversedOne(float x) { return StdMaxOne(1.0f - x, 0.0f); }

// Types 28 and 29: the sample clamped to -1..1, moved to 0..2, times
// depthScale p^2 + 0.5, read again `passes` times.
template <class W>
inline void PhaseModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t shift, int32_t n, bool cubic, float depthScale, int32_t passes) {
  if (n <= 0) return;
  shift &= 31;
  const float* samples = table->samples;
  Read(samples, out, phases, n, cubic);
  for (int32_t pass = 0; pass < passes; ++pass) {
    ForSamples<W>(
        n,
        [&]<class V>(int32_t at) {
          const V p = ParamLanes<V>(params, at, shift);
          const V depth = Add(Mul(Lanes<V>(depthScale), Mul(p, p)), Lanes<V>(0.5f));
          const V clamped = StdMin(StdMax(Load<V>(out + at), Lanes<V>(-1.0f)), Lanes<V>(1.0f));
          Store(out + at, Mul(Add(clamped, Lanes<V>(1.0f)), depth));
        },
        [&](int32_t i) {
          const float p = params[i >> shift];
          const float depth = depthScale * (p * p) + 0.5f;
          out[i] = (StdMinOne(StdMaxOne(out[i], -1.0f), 1.0f) + 1.0f) * depth;
        });
    Read(samples, out, out, n, cubic);
  }
}

// Types 17 and 25: A = R(x), B = R(max(1 - x, 0)), combined per sample.
template <class W, class Combine>
inline void WithReversedRead(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t shift, int32_t n, bool cubic, Combine combine) {
  if (n <= 0) return;
  shift &= 31;
  const float* samples = table->samples;
  InChunks(n, [&](int32_t first, int32_t count) {
    float reversed[kChunk];
    float second[kChunk];
    const float* x = phases + first;
    float* a = out + first;
    ForSamples<W>(
        count, [&]<class V>(int32_t at) { Store(reversed + at, ReversedLanes(Load<V>(x + at))); },
        [&](int32_t j) { reversed[j] = ReversedOne(x[j]); });
    Read(samples, a, x, count, cubic);
    Read(samples, second, reversed, count, cubic);
    ForSamples<W>(
        count,
        [&]<class V>(int32_t at) {
          Store(a + at, combine(Load<V>(a + at), Load<V>(second + at), ParamLanes<V>(params, first + at, shift)));
        },
        [&](int32_t j) { a[j] = combine(a[j], second[j], params[(first + j) >> shift]); });
  });
}

// Types 26 and 27: z re-read from the sample `passes` times, blended by p.
template <class W>
inline void SelfModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                         int32_t shift, int32_t n, bool cubic, int32_t passes) {
  if (n <= 0) return;
  shift &= 31;
  const float* samples = table->samples;
  InChunks(n, [&](int32_t first, int32_t count) {
    float phase[kChunk];
    float z[kChunk];
    float* y = out + first;
    Read(samples, y, phases + first, count, cubic);
    const float* from = y;
    for (int32_t pass = 0; pass < passes; ++pass) {
      ForSamples<W>(
          count,
          [&]<class V>(int32_t at) {
            const V v = Add(Mul(Lanes<V>(0.5f), Load<V>(from + at)), Lanes<V>(0.5f));
            Store(phase + at, StdMin(StdMax(v, Lanes<V>(0.0f)), Lanes<V>(1.0f)));
          },
          [&](int32_t j) { phase[j] = StdMinOne(StdMaxOne(0.5f * from[j] + 0.5f, 0.0f), 1.0f); });
      Read(samples, z, phase, count, cubic);
      from = z;
    }
    ForSamples<W>(
        count,
        [&]<class V>(int32_t at) {
          const V p = ParamLanes<V>(params, first + at, shift);
          const V a = Load<V>(y + at);
          Store(y + at, Add(a, Mul(Sub(Load<V>(z + at), a), p)));
        },
        [&](int32_t j) {
          const float p = params[(first + j) >> shift];
          y[j] = y[j] + (z[j] - y[j]) * p;
        });
  });
}

// The steps of the shapes with AVX-512 shaping cores (ZShapeAvx512.h): a
// lanes form and the SSE build's one-at-a-time form each.
struct BendStep {
  template <class V>
  V operator()(V x, V p) const {
    return CurveLanes(x, p, false);
  }
  float operator()(float x, float p) const { return CurveOne(x, p, false); }
};

struct SqueezeStep {
  template <class V>
  V operator()(V x, V p) const {
    const V w = Add(Mul(Lanes<V>(0.99f), p), Lanes<V>(0.01f));
    return Keep(LessEqual(x, w), DivideRefined(x, w));
  }
  float operator()(float x, float p) const {
    const float w = 0.99f * p + 0.01f;
    return x <= w ? x / w : 0.0f;
  }
};

struct SCurveStep {
  template <class V>
  V operator()(V x, V p) const {
    const V k = ApproxExp(Sub(Mul(Lanes<V>(8.0f), p), Lanes<V>(4.0f)));
    const auto low = LessEqual(x, Lanes<V>(0.5f));
    const V twoX = Mul(Lanes<V>(2.0f), x);
    const V power = ApproxPow(Select(low, twoX, Sub(Lanes<V>(2.0f), twoX)), k);
    const V half = Mul(Lanes<V>(0.5f), power);
    return Select(low, half, StdMin(Sub(Lanes<V>(1.0f), half), Lanes<V>(1.0f)));
  }
  float operator()(float x, float p) const {
    const float k = expf(8.0f * p - 4.0f);
    if (x <= 0.5f) return 0.5f * powf(2.0f * x, k);
    return StdMinOne(1.0f - 0.5f * powf(2.0f - 2.0f * x, k), 1.0f);
  }
};

struct TwoRampsStep {
  template <class V>
  V operator()(V x, V p) const {
    const V one = Lanes<V>(1.0f);
    const V m = Add(Mul(Lanes<V>(0.98f), p), Lanes<V>(0.01f));
    const V first = DivideRefined(x, m);
    const V second = Add(DivideRefined(Sub(x, one), Sub(one, m)), one);
    return Select(Less(x, m), first, second);
  }
  float operator()(float x, float p) const {
    const float m = 0.98f * p + 0.01f;
    return x < m ? x / m : (x - 1.0f) / (1.0f - m) + 1.0f;
  }
};

struct CurvedTriangleStep {
  template <class V>
  V operator()(V x, V p) const {
    return CurveLanes(Abs(Sub(Mul(Lanes<V>(2.0f), x), Lanes<V>(1.0f))), p, true);
  }
  float operator()(float x, float p) const { return CurveOne(fabsf(2.0f * x - 1.0f), p, true); }
};

struct ReflectStep {
  template <class V>
  V operator()(V x, V p) const {
    return Select(Less(x, p), x, ReversedLanes(x));
  }
  float operator()(float x, float p) const { return x < p ? x : ReversedOne(x); }
};

struct FoldAboveStep {
  template <class V>
  V operator()(V y, V, V p) const {
    const V m = Sub(Mul(Lanes<V>(2.0f), p), Lanes<V>(1.0f));
    return Select(Less(y, m), y, Add(Sub(Lanes<V>(1.0f), y), m));
  }
  float operator()(float y, float, float p) const {
    const float m = 2.0f * p - 1.0f;
    return y < m ? y : 1.0f - y + m;
  }
};

struct SignedPowerStep {
  template <class V>
  V operator()(V y, V, V p) const {
    const V exponent = Sub(Mul(Lanes<V>(8.643856f), p), Lanes<V>(4.321928f));
    const V power = ApproxPow(Abs(y), ApproxExp(Mul(exponent, Lanes<V>(kLn2))));
    return Select(GreaterEqual(y, Lanes<V>(0.0f)), power, FlipSign(power));
  }
  float operator()(float y, float, float p) const {
    const float k = exp2f(8.643856f * p - 4.321928f);
    return y >= 0.0f ? powf(y, k) : -powf(-y, k);
  }
};

// a + (b - a) p and a + (a b - a) p (b the mirrored read), for lanes and
// single values alike.
struct ReverseBlendStep {
  template <class V>
  V operator()(V a, V b, V p) const {
    return Add(a, Mul(Sub(b, a), p));
  }
  float operator()(float a, float b, float p) const { return a + (b - a) * p; }
};

struct ReverseRingStep {
  template <class V>
  V operator()(V a, V b, V p) const {
    return Add(a, Mul(Sub(Mul(a, b), a), p));
  }
  float operator()(float a, float b, float p) const { return a + (a * b - a) * p; }
};

// The renderers, in the order of ZShapeKernels.h.

template <class W>
inline void Skew(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                 int32_t n, bool cubic) {
  if (n <= 0) return;
  ShapePhaseKnee(out, phases, params, 0, shift, n);
  Read(table->samples, out, out, n, cubic);
}

template <class W>
inline void Curve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                  int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, BendStep{}, BendStep{});
}

template <class W>
inline void Squeeze(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                    int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, SqueezeStep{}, SqueezeStep{});
}

template <class W>
inline void HarmonicShape(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t shift, int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, Harmonic{}, Harmonic{});
}

template <class W, class Phi, bool kEdge>
inline void Windowed(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                     int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, Phi{}, Phi{});
  ApplyWindow<W, kEdge>(out, phases, n);
}

template <class W>
inline void RingSine(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                     int32_t n, bool cubic) {
  if (n <= 0) return;
  Read(table->samples, out, phases, n, cubic);
  MultiplyPhaseSine(out, phases, params, 0, shift, n);
}

template <class W>
inline void ChirpShape(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                       int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, Chirp{}, Chirp{});
}

template <class W>
inline void SCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                   int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, SCurveStep{}, SCurveStep{});
}

template <class W>
inline void OffsetShape(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t shift, int32_t n, bool cubic) {
  if (n <= 0) return;
  OffsetPhase(out, phases, params, 0, shift, n);
  Read(table->samples, out, out, n, cubic);
}

template <class W>
inline void DoubleCycle(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t shift, int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, TwoRampsStep{}, TwoRampsStep{});
}

template <class W>
inline void MirrorSkew(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t shift, int32_t n, bool cubic) {
  if (n <= 0) return;
  ShapePhaseMirrorKnee(out, phases, params, 0, shift, n);
  Read(table->samples, out, out, n, cubic);
}

template <class W>
inline void MirrorCurve(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t shift, int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, CurvedTriangleStep{}, CurvedTriangleStep{});
}

template <class W>
inline void Reflect(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                    int32_t n, bool cubic) {
  ShapeThenRead<W>(table, out, phases, params, shift, n, cubic, ReflectStep{}, ReflectStep{});
}

template <class W>
inline void ReverseBlend(const WavetableRef* table, float* out, const float* phases, const float* params,
                         int32_t shift, int32_t n, bool cubic) {
  WithReversedRead<W>(table, out, phases, params, shift, n, cubic, ReverseBlendStep{});
}

template <class W>
inline void SignFlip(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                     int32_t n, bool cubic) {
  ReadThenChange<W>(
      table, out, phases, params, shift, n, cubic,
      []<class V>(V y, V x, V p) { return Select(LessEqual(x, p), y, FlipSign(y)); },
      [](float y, float x, float p) { return x <= p ? y : -y; });
}

template <class W>
inline void FoldAbove(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                      int32_t n, bool cubic) {
  ReadThenChange<W>(table, out, phases, params, shift, n, cubic, FoldAboveStep{}, FoldAboveStep{});
}

template <class W>
inline void FloorShape(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t shift, int32_t n, bool cubic) {
  ReadThenChange<W>(
      table, out, phases, params, shift, n, cubic,
      []<class V>(V y, V, V p) { return Max(y, Sub(Mul(Lanes<V>(2.0f), p), Lanes<V>(1.0f))); },
      [](float y, float, float p) {
        const float floor = 2.0f * p - 1.0f;
        return y > floor ? y : floor;
      });
}

template <class W>
inline void Gate(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                 int32_t n, bool cubic) {
  ReadThenChange<W>(
      table, out, phases, params, shift, n, cubic,
      []<class V>(V y, V, V p) { return Keep(GreaterEqual(Abs(y), p), y); },
      [](float y, float, float p) { return fabsf(y) >= p ? y : 0.0f; });
}

template <class W>
inline void PowerMagnitude(const WavetableRef* table, float* out, const float* phases, const float* params,
                           int32_t shift, int32_t n, bool cubic) {
  ReadThenChange<W>(table, out, phases, params, shift, n, cubic, SignedPowerStep{}, SignedPowerStep{});
}

template <class W>
inline void QuantizeShape(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t shift, int32_t n, bool cubic) {
  if (n <= 0) return;
  QuantizePhase(out, phases, params, 0, shift, n);
  Read(table->samples, out, out, n, cubic);
}

template <class W>
inline void OffsetRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t shift, int32_t n, bool cubic) {
  if (n <= 0) return;
  const float* samples = table->samples;
  InChunks(n, [&](int32_t first, int32_t count) {
    float offset[kChunk];
    float second[kChunk];
    float* a = out + first;
    Read(samples, a, phases + first, count, cubic);
    OffsetPhase(offset, phases + first, params, first, shift, count);
    Read(samples, second, offset, count, cubic);
    ForSamples<W>(
        count, [&]<class V>(int32_t at) { Store(a + at, Mul(Load<V>(a + at), Load<V>(second + at))); },
        [&](int32_t j) { a[j] *= second[j]; });
  });
}

template <class W>
inline void ReverseRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t shift, int32_t n, bool cubic) {
  WithReversedRead<W>(table, out, phases, params, shift, n, cubic, ReverseRingStep{});
}

}  // namespace shape_lanes::shape_wide
