// The frame of the wide builds' tanh, rational tanh and arctangent
// waveshaper renderers (types 4, 5, 6 and 8), written once over the lane
// types and a curve C. No namespace and no include guard of its own:
// ZWaveshaperAvx2.cpp and ZWaveshaperAvx512.cpp include it inside their
// build's anonymous namespace, after ZWaveshaperWideSine.h, whose frame
// (Fields, Splats, Fold, the output stages, SlopeOutputs,
// PassesThroughUnmixed) it builds on, and before the curve files.
//
// A curve C gives, for the block forms, in lanes and one at a time:
//   Scaled(c, factor): factor*f(c);
//   Raised(c, Q, T):   Q*f(c) + T (the threshold forms' inner sum);
// and for the antiderivative form, in double, the SSE build's operations
// in the same order: k (c = x*k), f (the midpoint's curve), Outside(c)
// and OutsideLanes (F beyond full scale), Arguments, Maths and Inside
// (F inside it, around the SLEEF passes), and kStepForm with StepLanes
// and StepScalar where a step inside full scale takes its mean from its
// two ends.
//
// Block forms, the shaped magnitude s of a = |v|: plain L from 1 on, else
// Scaled(P*a, G*Q); folded Scaled(P*b, G*Q), b = a up to 1 and fold(a)
// beyond; threshold G*a below T, L from 1 on, else G*Raised(P*(a - T));
// folded threshold G*a below T, else G*Raised(P*b) with b = a - T up to 1
// and fold((a - T)*K)*(1 - T) beyond. The output stages are the sine
// frame's (fused). Cost per sample in lanes: the curve (tanh about 20
// operations, atan about 25, the rational tanh's quotient about 10) and
// about 12 for the form and output stage, the lane fields formed once per
// call; the library call or division in the rest of 0 to 3 (0 to 15).
//
// Antiderivative form: each step's slope from its two samples alone, as
// the SSE build forms it, so slopes and channel state carry the SSE
// build's bits at every level: a step too small to divide by (or NaN)
// takes the curve at its midpoint, clipped at full scale, with the sign of
// c; a step with both ends inside full scale takes its step form where the
// curve has one and it applies; any other step divides the difference of
// antiderivatives. F is formed only where a quotient or the channel state
// reads it. Only the output stage is fused.

namespace shaper_frame {

template <class C>
struct PlainOf {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V s = C::Scaled(Mul(w.P, a), w.u);
    return Select(approx::GreaterEqual(a, w.one), w.L, s);
  }
  static float Shape(const Fields& f, float a) { return a >= 1.0f ? f.L : C::Scaled(f.P * a, f.G * f.Q); }
};

template <class C>
struct FoldedOf {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V b = Select(approx::LessEqual(a, w.one), a, Fold(a));
    return C::Scaled(Mul(w.P, b), w.u);
  }
  static float Shape(const Fields& f, float a) { return C::Scaled(f.P * (a <= 1.0f ? a : Fold(a)), f.G * f.Q); }
};

template <class C>
struct ThresholdOf {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    V s = Mul(w.G, C::Raised(Mul(w.P, Sub(a, w.T)), w.Q, w.T));
    s = Select(approx::GreaterEqual(a, w.one), w.L, s);
    return Select(approx::Less(a, w.T), Mul(w.G, a), s);
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    if (a >= 1.0f) return f.L;
    return f.G * C::Raised(f.P * (a - f.T), f.Q, f.T);
  }
};

template <class C>
struct FoldedThresholdOf {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V x = Sub(a, w.T);
    const V b = Select(approx::Greater(a, w.one), Mul(Fold(Mul(x, w.K)), w.oneMinusT), x);
    const V s = Mul(w.G, C::Raised(Mul(w.P, b), w.Q, w.T));
    return Select(approx::Less(a, w.T), Mul(w.G, a), s);
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    const float x = a - f.T;
    const float b = a > 1.0f ? Fold(x * f.K) * (1.0f - f.T) : x;
    return f.G * C::Raised(f.P * b, f.Q, f.T);
  }
};

// The fields in the lanes of every group width of the build, formed once
// per call: formed inside the group step they would be formed again per
// group, since the compiler cannot tell the output stores from the fields.
template <class... Vs>
struct SplatSet : Splats<Vs>... {
  explicit SplatSet(const Fields& f) : Splats<Vs>(f)... {}
  template <class V>
  const Splats<V>& Of() const {
    return *this;
  }
};
// The set for the build's widths (deduced: vector types spelled as
// template arguments lose their alignment attributes, which g++ warns of).
template <class... Vs>
inline SplatSet<Vs...> SplatsFor(const Fields& f, Vs...) {
  return SplatSet<Vs...>(f);
}

inline auto BuildSplats(const Fields& f) {
#if defined(__AVX512F__)
  return SplatsFor(f, _mm512_setzero_ps(), _mm256_setzero_ps(), _mm_setzero_ps());
#else
  return SplatsFor(f, _mm256_setzero_ps(), _mm_setzero_ps());
#endif
}

template <class Form, bool kEven>
void CurveBody(const Fields& f, const float* in, float* out, int32_t n) {
  const auto splats = BuildSplats(f);
  int32_t i = ForShaperGroups(n, [&]<class V>(int32_t at) {
    const Splats<V>& w = splats.template Of<V>();
    const V v = Load(V{}, in + at);
    Store(out + at, OutputLanes<kEven>(w, v, Form::Shape(w, Magnitude(v))));
  });
  for (; i < n; ++i) out[i] = Output<kEven>(f, in[i], Form::Shape(f, fabsf(in[i])));
}

// A block form of a curve: the body with the even term where the
// asymmetry, widened to double, exceeds 1e-8, else the one without.
template <class Form>
void RenderCurve(const ZWaveshaper* ws, WaveshaperChannelState*, const float* in, float* out, int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  if (static_cast<double>(f.A) > 1e-8) {
    CurveBody<Form, true>(f, in, out, n);
  } else {
    CurveBody<Form, false>(f, in, out, n);
  }
}

// The antiderivative of the curve at one scaled input c of the sample v
// (the passes' lanes are independent: one argument gets the bits it gets
// among others).
template <class C>
inline double CurveAntiderivativeAt(float v, double c) {
  if (!(fabsf(v) <= 1.0f)) return C::Outside(c);
  double p, q;
  C::Arguments(c, p, q);
  C::Maths(&p, &q, 1);
  return C::Inside(c, p, q);
}

template <class C>
inline double CurveMidpointSlope(double c, double previous) {
  const double mid = fabs((previous + c) * 0.5);
  const double E = C::f(mid < C::k ? mid : C::k);
  return c < 0.0 ? -E : E;
}

// Antiderivative anti-aliasing of curve C. Per chunk of 128: the scaled
// inputs, whether each lies inside full scale and the continuation beyond
// it as F, in lanes of W; the step forms and where they apply; F through
// the SLEEF passes for the samples inside full scale that a quotient
// reads (and the chunk's last); then per step the form, the quotient or
// the midpoint, narrowed to float, and the fused output stage. Cost: the
// passes over the samples that need them (none on a quiet rational tanh),
// a division per quotient step and a few double operations in lanes;
// about 6 KB of stack.
template <class C, class W>
void RenderCurveAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in,
                               float* out, int32_t n) {
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  if (n <= 0) return;
  const Fields f(ws);
  if (PassesThroughUnmixed(f, *state, in, n)) {
    if (in != out) memcpy(out, in, sizeof(float) * static_cast<size_t>(n));
    const double c = static_cast<double>(in[n - 1]) * C::k;
    state->PreviousInput = c;
    state->PreviousIntegral = CurveAntiderivativeAt<C>(in[n - 1], c);
    return;
  }
  alignas(64) double scaled[kChunk + 1];
  alignas(64) double integrals[kChunk + 1];
  alignas(64) double means[kChunk];
  alignas(64) double first[kChunk];
  alignas(64) double second[kChunk];
  alignas(64) float slopes[kChunk];
  uint8_t inside[kChunk + 1];     // per sample, slot 0 the one before: |x| <= 1
  uint8_t formed[kChunk + 2];     // per step into sample i: takes its form or the midpoint
  uint8_t positions[kChunk];
  scaled[0] = state->PreviousInput;
  integrals[0] = state->PreviousIntegral;
  const D k = W::Splat(C::k);
  for (int32_t start = 0; start < n; start += kChunk) {
    const int32_t m = n - start < kChunk ? n - start : kChunk;
    const float* x = in + start;
    float* y = out + start;
    inside[0] = fabs(scaled[0]) <= C::k ? 1 : 0;
    // |c| <= k exactly where |x| <= 1 (the product rounds monotonically
    // and 1*k is exact); NaN is outside.
    int32_t i = 0;
    for (; i + kLanes <= m; i += kLanes) {
      const D c = W::Mul(W::Widen(x + i), k);
      W::Store(scaled + 1 + i, c);
      W::Store(integrals + 1 + i, C::template OutsideLanes<W>(c));
      const uint32_t within = W::AtMost(W::Magnitude(c), k);
      for (int32_t l = 0; l < kLanes; ++l) inside[i + 1 + l] = static_cast<uint8_t>((within >> l) & 1u);
    }
    for (; i < m; ++i) {
      scaled[i + 1] = static_cast<double>(x[i]) * C::k;
      integrals[i + 1] = C::Outside(scaled[i + 1]);
      inside[i + 1] = fabs(scaled[i + 1]) <= C::k ? 1 : 0;
    }
    // Which steps take their form (or the midpoint, which reads no F).
    for (i = 0; i + kLanes <= m; i += kLanes) {
      const D before = W::Load(scaled + i);
      const D now = W::Load(scaled + 1 + i);
      const D step = W::Sub(now, before);
      uint32_t applies = 0;
      if constexpr (C::kStepForm) W::Store(means + i, C::template StepLanes<W>(before, now, step, applies));
      const uint32_t takes = applies | (~W::Divides(step) & W::kAll);
      for (int32_t l = 0; l < kLanes; ++l) {
        formed[i + l + 1] = static_cast<uint8_t>(inside[i + l] & inside[i + l + 1] & ((takes >> l) & 1u));
      }
    }
    for (; i < m; ++i) {
      const double step = scaled[i + 1] - scaled[i];
      bool applies = false;
      if constexpr (C::kStepForm) applies = C::StepScalar(scaled[i], scaled[i + 1], means[i]);
      formed[i + 1] = static_cast<uint8_t>(inside[i] & inside[i + 1] & (applies || !(fabs(step) > 1e-10)));
    }
    formed[m + 1] = 0;  // the chunk's last sample always keeps its F
    // F through the passes where a quotient (or the state) reads it.
    int32_t needed = 0;
    for (int32_t at = 1; at <= m; ++at) {
      if (inside[at] & ((formed[at] & formed[at + 1]) ^ 1)) {
        positions[needed] = static_cast<uint8_t>(at);
        C::Arguments(scaled[at], first[needed], second[needed]);
        ++needed;
      }
    }
    if (needed > 0) C::Maths(first, second, needed);
    for (int32_t q = 0; q < needed; ++q) {
      integrals[positions[q]] = C::Inside(scaled[positions[q]], first[q], second[q]);
    }
    // Per step: the form, else the quotient (divisor 1 in the lanes that
    // do not divide), and the midpoint where the step is too small.
    for (i = 0; i + kLanes <= m; i += kLanes) {
      const D before = W::Load(scaled + i);
      const D step = W::Sub(W::Load(scaled + 1 + i), before);
      const uint32_t divides = W::Divides(step);
      uint32_t form = 0;
      for (int32_t l = 0; l < kLanes; ++l) form |= static_cast<uint32_t>(formed[i + l + 1]) << l;
      D E = W::Splat(0.0);
      const uint32_t quotients = divides & ~form;
      if (quotients != 0) {
        const D divisor = W::Choose(divides, step, W::Splat(1.0));
        E = W::Div(W::Sub(W::Load(integrals + 1 + i), W::Load(integrals + i)), divisor);
      }
      if constexpr (C::kStepForm) E = W::Choose(form & divides, W::Load(means + i), E);
      W::Narrow(E, slopes + i);
      if (divides != W::kAll) {
        for (int32_t l = 0; l < kLanes; ++l) {
          if (((divides >> l) & 1u) == 0) {
            slopes[i + l] = static_cast<float>(CurveMidpointSlope<C>(scaled[i + 1 + l], scaled[i + l]));
          }
        }
      }
    }
    for (; i < m; ++i) {
      const double step = scaled[i + 1] - scaled[i];
      double E;
      if (!(fabs(step) > 1e-10)) {
        E = CurveMidpointSlope<C>(scaled[i + 1], scaled[i]);
      } else if (C::kStepForm && formed[i + 1] != 0) {
        E = means[i];
      } else {
        E = (integrals[i + 1] - integrals[i]) / step;
      }
      slopes[i] = static_cast<float>(E);
    }
    SlopeOutputs(W::FloatLanes(), f, x, y, m, slopes);
    scaled[0] = scaled[m];
    integrals[0] = integrals[m];
  }
  state->PreviousInput = scaled[0];
  state->PreviousIntegral = integrals[0];
}

}  // namespace shaper_frame
