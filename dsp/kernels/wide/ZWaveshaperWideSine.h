// The sine waveshaper renderers (type 0) of the wide builds and the frame
// they share, written once over the lane types. No namespace and no include
// guard of its own: ZWaveshaperAvx2.cpp and ZWaveshaperAvx512.cpp include
// it inside their build's anonymous namespace, after ZApprox*.h and after
// declaring what differs per build:
//   Min(V, V), Load(V, const float*), Store(float*, V) for their widest
//     float lanes (the 8- and 4-lane ones are declared here);
//   ForShaperGroups(n, step): calls step.template operator()<V>(i) over
//     the groups of the block forms (8 then 4 lanes; 16, then one 8 and
//     one 4) and returns where the one-at-a-time rest starts;
//   struct ShaperDoubles: the double lanes of the antiderivative form (kLanes,
//     D, and Widen, Load, Store, Splat, Add, Sub, Mul, Magnitude,
//     AtMost, AllAtMost, Divides, Choose, Div, Narrow) and FloatLanes() (a zero of the float
//     lanes of its output stage, twice as wide).
//
// What the renderers compute (dsp/kernels/ZWaveshaperKernels.h gives the
// fields and forms): the block forms evaluate sin(P*x) with ApproxSin in
// their lanes and with the C library's sinf one at a time; their output
// stage is fma(fma(d*d, A, y), M, v*(1 - M)) in lanes and
// fma(fma(d*d, A, y - v), M, v) one at a time (without the even term
// fma(y, M, v*(1 - M)) and fma(y - v, M, v)), with d = min(|y|, |y - v|).
// The antiderivative form computes every step's slope as the SSE build
// does, the same double operations in the same order, unfused (the step
// mean of dsp/ZSineStepSlope.h in lanes, the SLEEF SSE2 cosine pass for
// the antiderivatives next to full scale, the C library's sin at
// midpoints), so its slopes carry the same bits at every level; only its
// output stage is fused: fma(fma(d*d, A, w - v), M, v), w the slope times
// G, in lanes and one at a time alike.

namespace shaper_frame {

using approx::Add;
using approx::Fma;
using approx::Lanes;
using approx::Magnitude;
using approx::Mul;
using approx::Select;
using approx::Sub;

inline __m256 Min(__m256 a, __m256 b) { return _mm256_min_ps(a, b); }
inline __m128 Min(__m128 a, __m128 b) { return _mm_min_ps(a, b); }
// a < b ? a : b, as the lanes' minimum: b when either is NaN.
inline float Min(float a, float b) { return a < b ? a : b; }
inline __m256 Load(__m256, const float* p) { return _mm256_loadu_ps(p); }
inline __m128 Load(__m128, const float* p) { return _mm_loadu_ps(p); }
inline void Store(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
inline void Store(float* p, __m128 v) { _mm_storeu_ps(p, v); }

// The waveshaper's fields, copied at entry.
struct Fields {
  explicit Fields(const ZWaveshaper* ws)
      : M(ws->amount), T(ws->drive), A(ws->squareAmount), G(ws->gain), L(ws->clipLevel), P(ws->scaledPre),
        Q(ws->scaledPost), K(ws->foldScale) {}
  float M, T, A, G, L, P, Q, K;
};

// The fields in lanes, with 1 - M, 1 - T and u = G*Q formed once per call.
template <class V>
struct Splats {
  explicit Splats(const Fields& f)
      : M(Lanes(V{}, f.M)), dry(Lanes(V{}, 1.0f - f.M)), T(Lanes(V{}, f.T)), A(Lanes(V{}, f.A)),
        G(Lanes(V{}, f.G)), L(Lanes(V{}, f.L)), P(Lanes(V{}, f.P)), Q(Lanes(V{}, f.Q)), K(Lanes(V{}, f.K)),
        oneMinusT(Lanes(V{}, 1.0f - f.T)), u(Lanes(V{}, f.G * f.Q)), one(Lanes(V{}, 1.0f)) {}
  V M, dry, T, A, G, L, P, Q, K, oneMinusT, u, one;
};

template <class V>
inline V Negate(V a) {
  return approx::FromBits(approx::XorInt(approx::Bits(a), approx::IntLanes(a, static_cast<int32_t>(0x80000000u))));
}

// The triangle fold with period 2. At 2^24 and beyond every float is an
// even integer (fold 0), so capping there keeps the conversion in range
// without changing a result; NaN lands on the cap.
constexpr float kFoldCap = 16777216.0f;

inline float Fold(float t) {
  const float capped = t < kFoldCap ? t : kFoldCap;
  const int32_t n = static_cast<int32_t>(capped);
  const float r = capped - static_cast<float>(n);
  return (n & 1) ? 1.0f - r : r;
}

template <class V>
inline V Fold(V t) {
  const V capped = Min(t, Lanes(t, kFoldCap));
  const auto n = approx::Truncate(capped);
  const V r = Sub(capped, approx::ToFloat(n));
  const auto odd = approx::IntNonZero(approx::AndInt(n, approx::IntLanes(t, 1)));
  return Select(odd, Sub(Lanes(t, 1.0f), r), r);
}

// The four block forms of the sine curve: the shaped magnitude s of
// a = |v|, in lanes (ApproxSin) and one at a time (sinf). The tests run in
// this order: below the drive linear, from 1 on the clip level.
struct Plain {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V s = Mul(w.u, ApproxSin(Mul(w.P, a)));
    return Select(approx::GreaterEqual(a, w.one), w.L, s);
  }
  static float Shape(const Fields& f, float a) { return a >= 1.0f ? f.L : (f.G * f.Q) * sinf(f.P * a); }
};

struct Folded {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V b = Select(approx::LessEqual(a, w.one), a, Fold(a));
    return Mul(w.u, ApproxSin(Mul(w.P, b)));
  }
  static float Shape(const Fields& f, float a) { return (f.G * f.Q) * sinf(f.P * (a <= 1.0f ? a : Fold(a))); }
};

struct Threshold {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    V s = Mul(w.G, Fma(w.Q, ApproxSin(Mul(w.P, Sub(a, w.T))), w.T));
    s = Select(approx::GreaterEqual(a, w.one), w.L, s);
    return Select(approx::Less(a, w.T), Mul(w.G, a), s);
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    if (a >= 1.0f) return f.L;
    return f.G * fmaf(f.Q, sinf(f.P * (a - f.T)), f.T);
  }
};

// Beyond 1 the excess over the drive is folded after the pre-gain K and
// scaled back by 1 - T; up to 1 it is the excess itself. Lanes and the
// rest select alike, so a sample's result does not depend on its place.
struct FoldedThreshold {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V x = Sub(a, w.T);
    const V b = Select(approx::Greater(a, w.one), Mul(Fold(Mul(x, w.K)), w.oneMinusT), x);
    const V s = Mul(w.G, Fma(w.Q, ApproxSin(Mul(w.P, b)), w.T));
    return Select(approx::Less(a, w.T), Mul(w.G, a), s);
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    const float x = a - f.T;
    const float b = a > 1.0f ? Fold(x * f.K) * (1.0f - f.T) : x;
    return f.G * fmaf(f.Q, sinf(f.P * b), f.T);
  }
};

// The output stages, the shaped magnitude s taking the sign of v.
template <bool kEven, class V>
inline V OutputLanes(const Splats<V>& w, V v, V s) {
  const V y = Select(approx::Less(v, Lanes(v, 0.0f)), Negate(s), s);
  const V dry = Mul(v, w.dry);
  if constexpr (kEven) {
    const V d = Min(Magnitude(y), Magnitude(Sub(y, v)));
    return Fma(Fma(Mul(d, d), w.A, y), w.M, dry);
  } else {
    return Fma(y, w.M, dry);
  }
}

template <bool kEven>
inline float Output(const Fields& f, float v, float s) {
  const float y = v < 0.0f ? -s : s;
  const float e = y - v;
  if constexpr (kEven) {
    const float d = Min(fabsf(y), fabsf(e));
    return fmaf(fmaf(d * d, f.A, e), f.M, v);
  } else {
    return fmaf(e, f.M, v);
  }
}

template <class Form, bool kEven>
void Body(const Fields& f, const float* in, float* out, int32_t n) {
  int32_t i = ForShaperGroups(n, [&]<class V>(int32_t at) {
    const Splats<V> w(f);
    const V v = Load(V{}, in + at);
    Store(out + at, OutputLanes<kEven>(w, v, Form::Shape(w, Magnitude(v))));
  });
  for (; i < n; ++i) out[i] = Output<kEven>(f, in[i], Form::Shape(f, fabsf(in[i])));
}

// A block form: the body with the even term where the asymmetry, widened
// to double, exceeds 1e-8, else the one without. Cost per sample: about
// 30 float operations in lanes (the approximated sine among them), a sinf
// call in the rest of 0 to 3 (0 to 15) samples.
template <class Form>
void Render(const ZWaveshaper* ws, WaveshaperChannelState*, const float* in, float* out, int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  if (static_cast<double>(f.A) > 1e-8) {
    Body<Form, true>(f, in, out, n);
  } else {
    Body<Form, false>(f, in, out, n);
  }
}

// The antiderivative form.
constexpr double kScale = 1.5707963267948966;         // pi/2: c = x*kScale
constexpr double kOutsideOffset = 0.5707963267948966;  // F = |c| - that beyond full scale
constexpr int32_t kChunk = 128;

// The curve at the midpoint of a step too small to divide by (or NaN),
// clipped at full scale, with the sign of c.
inline double MidpointSlope(double c, double previous) {
  const double mid = fabs((previous + c) * 0.5);
  const double E = sin(mid < kScale ? mid : kScale);
  return c < 0.0 ? -E : E;
}

// F at one scaled input c of the sample v: 1 - cos c (the SLEEF pass, whose
// lanes are independent: one argument gets the bits it gets among others)
// inside full scale, the straight continuation beyond (and for NaN).
inline double AntiderivativeAt(float v, double c) {
  if (!(fabsf(v) <= 1.0f)) return fabs(c) - kOutsideOffset;
  double cosine = c;
  zvmath::Cos(&cosine, &cosine, 1);
  return 1.0 - cosine;
}

// The step mean of dsp/ZSineStepSlope.h in lanes: m*S(m)*S(h), each series
// in t = x^2 grouped as (p0 + t^2*p2) + t^4*(p4 + t^2*p6), p_n = a_n +
// a_(n+1)*t; products and sums rounded apart, as the definition does.
template <class W>
inline typename W::D SeriesPair(typename W::D t, int n) {
  return W::Add(W::Splat(zwaveshaper::kSincSeries[n]), W::Mul(W::Splat(zwaveshaper::kSincSeries[n + 1]), t));
}

template <class W>
inline typename W::D Sinc(typename W::D x) {
  const auto t = W::Mul(x, x);
  const auto t2 = W::Mul(t, t);
  const auto t4 = W::Mul(t2, t2);
  const auto low = W::Add(SeriesPair<W>(t, 0), W::Mul(t2, SeriesPair<W>(t, 2)));
  const auto high = W::Add(SeriesPair<W>(t, 4), W::Mul(t2, SeriesPair<W>(t, 6)));
  return W::Add(low, W::Mul(t4, high));
}

template <class W>
inline typename W::D StepMean(typename W::D before, typename W::D now) {
  const auto half = W::Splat(0.5);
  const auto m = W::Mul(W::Add(before, now), half);
  const auto h = W::Mul(W::Sub(now, before), half);
  return W::Mul(W::Mul(m, Sinc<W>(m)), Sinc<W>(h));
}

// Whether a block at amount exactly 0 comes out as its input bit for bit:
// fma(bracket, 0, v) is v whenever the bracket is finite, unless v is -0.
// The bracket is finite when the inputs and the channel state stay within
// 1000 and the gain and even weight within 100 (a slope below 1e14). Cost:
// one scan of the block.
inline bool PassesThroughUnmixed(const Fields& f, const WaveshaperChannelState& state, const float* in,
                                 int32_t n) {
  if (f.M != 0.0f || !(fabsf(f.A) <= 100.0f) || !(fabsf(f.G) <= 100.0f)) return false;
  if (!(fabs(state.PreviousInput) <= 1000.0) || !(fabs(state.PreviousIntegral) <= 1000.0)) return false;
  constexpr uint32_t kLimitBits = 0x447a0000u;  // 1000.0f
  for (int32_t i = 0; i < n; ++i) {
    uint32_t b;
    memcpy(&b, in + i, sizeof b);
    if ((b & 0x7fffffffu) > kLimitBits || b == 0x80000000u) return false;
  }
  return true;
}

// The output stage of a chunk from its slopes (as floats), in lanes and one
// at a time with the same fused operations.
// F, the float lanes, is taken from the first argument's type.
template <class F>
inline void SlopeOutputs(F, const Fields& f, const float* x, float* y, int32_t m, const float* slopes) {
  constexpr int32_t kFloatLanes = static_cast<int32_t>(sizeof(F) / sizeof(float));
  const Splats<F> w(f);
  int32_t i = 0;
  for (; i + kFloatLanes <= m; i += kFloatLanes) {
    const F v = Load(F{}, x + i);
    const F s = Mul(Load(F{}, slopes + i), w.G);
    const F e = Sub(s, v);
    const F d = Min(Magnitude(s), Magnitude(e));
    Store(y + i, Fma(Fma(Mul(d, d), w.A, e), w.M, v));
  }
  for (; i < m; ++i) {
    const float s = slopes[i] * f.G;
    const float e = s - x[i];
    const float d = Min(fabsf(s), fabsf(e));
    y[i] = fmaf(fmaf(d * d, f.A, e), f.M, x[i]);
  }
}

// Antiderivative anti-aliasing of the sine curve. Per chunk of 128: the
// scaled inputs; where the step before the chunk and all its samples lie
// inside full scale, each step's mean from its two ends (no library call,
// no cancellation on slow signals) and F of the last sample only. Else,
// per sample, the continuation beyond full scale as F and whether it lies
// inside; the step means; F = 1 - cos c through one SLEEF pass for the
// samples inside full scale next to a step that leaves it; then per step
// the mean where both ends lie inside, else the divided difference. Steps
// too small to divide by take the curve at their midpoint. Cost inside
// full scale: about 35 double operations per step in lanes of W::kLanes
// and a fused output stage; 6 KB of stack.
template <class W>
void RenderAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in, float* out,
                          int32_t n) {
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  if (n <= 0) return;
  const Fields f(ws);
  if (PassesThroughUnmixed(f, *state, in, n)) {
    if (in != out) memcpy(out, in, sizeof(float) * static_cast<size_t>(n));
    const double c = static_cast<double>(in[n - 1]) * kScale;
    state->PreviousInput = c;
    state->PreviousIntegral = AntiderivativeAt(in[n - 1], c);
    return;
  }
  alignas(64) double scaled[kChunk + 1];
  alignas(64) double integrals[kChunk + 1];
  alignas(64) double means[kChunk];
  alignas(64) double cosines[kChunk];
  alignas(64) float slopes[kChunk];
  uint8_t inside[kChunk + 2];  // per sample, slot 0 the one before: |x| <= 1
  uint8_t needs[kChunk + 9];     // per sample: its F is read by a quotient
  uint8_t positions[kChunk];
  scaled[0] = state->PreviousInput;
  integrals[0] = state->PreviousIntegral;
  const D k = W::Splat(kScale);
  for (int32_t start = 0; start < n; start += kChunk) {
    const int32_t m = n - start < kChunk ? n - start : kChunk;
    const float* x = in + start;
    float* y = out + start;
    bool allInside = fabs(scaled[0]) <= kScale;
    int32_t i = 0;
    for (; i + kLanes <= m; i += kLanes) {
      const D c = W::Mul(W::Widen(x + i), k);
      W::Store(scaled + 1 + i, c);
      allInside = allInside && W::AllAtMost(W::Magnitude(c), k);
    }
    for (; i < m; ++i) {
      scaled[i + 1] = static_cast<double>(x[i]) * kScale;
      allInside = allInside && fabs(scaled[i + 1]) <= kScale;
    }
    // |c| <= pi/2 exactly where |x| <= 1 (the product rounds monotonically
    // and 1*pi/2 is exact); NaN is outside.
    if (!allInside) {
      inside[0] = fabs(scaled[0]) <= kScale ? 1 : 0;
      const D offset = W::Splat(kOutsideOffset);
      for (i = 0; i + kLanes <= m; i += kLanes) {
        const D c = W::Magnitude(W::Load(scaled + 1 + i));
        W::Store(integrals + 1 + i, W::Sub(c, offset));
        const uint32_t within = W::AtMost(c, k);
        for (int32_t l = 0; l < kLanes; ++l) inside[i + 1 + l] = static_cast<uint8_t>((within >> l) & 1u);
      }
      for (; i < m; ++i) {
        inside[i + 1] = fabs(scaled[i + 1]) <= kScale ? 1 : 0;
        integrals[i + 1] = fabs(scaled[i + 1]) - kOutsideOffset;
      }
      inside[m + 1] = 0;
    }
    // The step means, with the midpoint where a step does not divide.
    for (i = 0; i + kLanes <= m; i += kLanes) {
      const D before = W::Load(scaled + i);
      const D now = W::Load(scaled + 1 + i);
      W::Store(means + i, StepMean<W>(before, now));
      const uint32_t divides = W::Divides(W::Sub(now, before));
      if (divides != W::kAll) {
        for (int32_t l = 0; l < kLanes; ++l) {
          if (((divides >> l) & 1u) == 0) means[i + l] = MidpointSlope(scaled[i + 1 + l], scaled[i + l]);
        }
      }
    }
    for (; i < m; ++i) {
      const double step = scaled[i + 1] - scaled[i];
      means[i] = fabs(step) > 1e-10 ? zwaveshaper::SineStepSlope(scaled[i], scaled[i + 1])
                                    : MidpointSlope(scaled[i + 1], scaled[i]);
    }
    if (allInside) {
      integrals[m] = AntiderivativeAt(x[m - 1], scaled[m]);
      for (i = 0; i + kLanes <= m; i += kLanes) W::Narrow(W::Load(means + i), slopes + i);
      for (; i < m; ++i) slopes[i] = static_cast<float>(means[i]);
    } else {
      // A step takes its mean when both ends lie inside; F is formed for
      // the samples inside with a step on either side that does not (the
      // chunk's last sample always: its F goes on to the next chunk).
      // The samples needing F as bytes, then gathered eight at a time.
      for (i = 1; i <= m; ++i) needs[i] = inside[i] & ((inside[i - 1] & inside[i + 1]) ^ 1);
      memset(needs + m + 1, 0, 8);
      int32_t needed = 0;
      for (int32_t j = 1; j <= m; j += 8) {
        uint64_t word;
        memcpy(&word, needs + j, sizeof word);
        for (; word != 0; word &= word - 1) {
          const int32_t at = j + (__builtin_ctzll(word) >> 3);
          positions[needed] = static_cast<uint8_t>(at);
          cosines[needed] = scaled[at];
          ++needed;
        }
      }
      zvmath::Cos(cosines, cosines, needed);
      for (int32_t q = 0; q < needed; ++q) integrals[positions[q]] = 1.0 - cosines[q];
      // The quotient where a step leaves full scale and divides (divisor 1
      // in the other lanes, which keep their mean).
      for (i = 0; i + kLanes <= m; i += kLanes) {
        const D before = W::Load(scaled + i);
        const D step = W::Sub(W::Load(scaled + 1 + i), before);
        uint32_t formed = 0;
        for (int32_t l = 0; l < kLanes; ++l) formed |= static_cast<uint32_t>(inside[i + l] & inside[i + l + 1]) << l;
        const uint32_t quotients = W::Divides(step) & ~formed;
        D E = W::Load(means + i);
        if (quotients != 0) {
          const D divisor = W::Choose(quotients, step, W::Splat(1.0));
          const D q = W::Div(W::Sub(W::Load(integrals + 1 + i), W::Load(integrals + i)), divisor);
          E = W::Choose(quotients, q, E);
        }
        W::Narrow(E, slopes + i);
      }
      for (; i < m; ++i) {
        const double step = scaled[i + 1] - scaled[i];
        double E = means[i];
        if ((inside[i] & inside[i + 1]) == 0 && fabs(step) > 1e-10) E = (integrals[i + 1] - integrals[i]) / step;
        slopes[i] = static_cast<float>(E);
      }
    }
    SlopeOutputs(W::FloatLanes(), f, x, y, m, slopes);
    scaled[0] = scaled[m];
    integrals[0] = integrals[m];
  }
  state->PreviousInput = scaled[0];
  state->PreviousIntegral = integrals[0];
}

}  // namespace shaper_frame
