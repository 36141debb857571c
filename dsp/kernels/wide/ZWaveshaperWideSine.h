// The sine waveshaper curve (type 0) of the wide builds: f(c) = sin c,
// c = P*|x|. No namespace and no include guard of its own: included inside
// each build's anonymous namespace after ZWaveshaperWideCurveFrame.h,
// which says what a curve gives and how the block forms use it.
//
// Block forms: ApproxSin in lanes (within 1.6 ulps, ZApproxWideLanes.h),
// the C library's sinf one at a time; the threshold forms' inner sum
// fused, fma(Q, sin c, T).
//
// Antiderivative form (c = x*pi/2 in double): every step's slope as the
// SSE build forms it, the same double operations in the same order,
// unfused (the step mean of dsp/ZSineStepSlope.h in lanes, the SLEEF SSE2
// cosine pass for F = 1 - cos c next to full scale, |c| -
// 0.5707963267948966 beyond, the C library's sin at midpoints), so its
// slopes and channel state (as read) carry the same bits at every level;
// only its output stage is fused, as the frame's.

namespace shaper_frame {

struct SineCurve {
  template <class V>
  static V Scaled(const Splats<V>& w, V e) {
    return Mul(w.u, ApproxSin(Mul(w.P, e)));
  }
  static float Scaled(const Fields& f, float e) { return (f.G * f.Q) * sinf(f.P * e); }
  template <class V>
  static V Raised(const Splats<V>& w, V e) {
    return Fma(w.Q, ApproxSin(Mul(w.P, e)), w.T);
  }
  static float Raised(const Fields& f, float e) { return fmaf(f.Q, sinf(f.P * e), f.T); }

  static constexpr double k = 1.5707963267948966;               // pi/2: c = x*k
  static constexpr double kOutsideOffset = 0.5707963267948966;  // F = |c| - that beyond full scale
  static double Curve(double u) { return sin(u); }
  static double Outside(double c) { return fabs(c) - kOutsideOffset; }
  static void Arguments(double c, double& p, double&) { p = c; }
  static void Maths(double* p, double*, int32_t n) { zvmath::Cos(p, p, n); }
  static double Inside(double, double cosine, double) { return 1.0 - cosine; }
};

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

// The means of the steps into samples i + 1 to i + kLanes (slots of
// scaled, slot i the one before), with the midpoint where a step does not
// divide (inlined: a call costs the lanes' constants again); one at a
// time, of the step into sample i + 1.
template <class W>
[[gnu::always_inline]] inline typename W::D StepMeansAt(const double* scaled, int32_t i) {
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  const D before = W::Load(scaled + i);
  const D now = W::Load(scaled + 1 + i);
  D E = StepMean<W>(before, now);
  const uint32_t divides = W::Divides(W::Sub(now, before));
  if (divides != W::kAll) {
    alignas(64) double lanes[kLanes];
    W::Store(lanes, E);
    for (int32_t l = 0; l < kLanes; ++l) {
      if (((divides >> l) & 1u) == 0) lanes[l] = CurveMidpointSlope<SineCurve>(scaled[i + 1 + l], scaled[i + l]);
    }
    E = W::Load(lanes);
  }
  return E;
}

inline double StepMeanAt(const double* scaled, int32_t i) {
  const double step = scaled[i + 1] - scaled[i];
  return fabs(step) > 1e-10 ? zwaveshaper::SineStepSlope(scaled[i], scaled[i + 1])
                            : CurveMidpointSlope<SineCurve>(scaled[i + 1], scaled[i]);
}

// Antiderivative anti-aliasing of the sine curve. Per chunk of 128: the
// scaled inputs; where the step before the chunk and all its samples lie
// inside full scale, each step's mean from its two ends (no library call,
// no cancellation on slow signals) narrowed to the slopes as it is formed,
// and no F: the last sample's is left pending in the channel state, formed
// only where a later step or reader needs it. Else, per sample, the
// continuation beyond full scale as F and whether it lies inside; the step
// means; F = 1 - cos c through one SLEEF pass for the samples inside full
// scale next to a step that leaves it (and before the chunk, if pending,
// where its first step does); then per step the mean where both ends lie
// inside, else the divided difference. Steps too small to divide by take
// the curve at their midpoint. Cost inside full scale: about 35 double
// operations per step in lanes of W::kLanes and a fused output stage; 6 KB
// of stack.
template <class W>
void RenderSineAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in, float* out,
                          int32_t n) {
  using C = SineCurve;
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  if (n <= 0) return;
  const Fields f(ws);
  if (PassedThroughUnmixed<C, W>(f, state, in, out, n)) return;
  alignas(64) double scaled[kChunk + 1];
  alignas(64) double integrals[kChunk + 1];
  alignas(64) double means[kChunk];
  alignas(64) double cosines[kChunk];
  alignas(64) float slopes[kChunk];
  uint8_t inside[kChunk + 2];  // per sample, slot 0 the one before: |x| <= 1
  uint8_t needs[kChunk + 9];     // per sample: its F is read by a quotient
  uint8_t positions[kChunk];
  scaled[0] = state->PreviousInput;
  integrals[0] = state->FormedIntegral;
  // Where set, F before the chunk is still to be formed, by this function
  // (the channel state's, from whichever curve and build left it, at the
  // block's start; this curve's after a chunk).
  WaveshaperChannelState::IntegralAt pending = state->PendingIntegral;
  const D k = W::Splat(C::k);
  for (int32_t start = 0; start < n; start += kChunk) {
    const int32_t m = n - start < kChunk ? n - start : kChunk;
    const float* x = in + start;
    float* y = out + start;
    // The lanes' flags gathered with an and, tested once after the loop
    // (a test a vector took a branch).
    uint32_t within = W::kAll;
    int32_t i = 0;
    for (; i + kLanes <= m; i += kLanes) {
      const D c = W::Mul(W::Widen(x + i), k);
      W::Store(scaled + 1 + i, c);
      within &= W::AtMost(W::Magnitude(c), k);
    }
    bool allInside = fabs(scaled[0]) <= C::k && within == W::kAll;
    for (; i < m; ++i) {
      scaled[i + 1] = static_cast<double>(x[i]) * C::k;
      allInside = allInside && fabs(scaled[i + 1]) <= C::k;
    }
    // |c| <= pi/2 exactly where |x| <= 1 (the product rounds monotonically
    // and 1*pi/2 is exact); NaN is outside.
    if (!allInside) {
      inside[0] = fabs(scaled[0]) <= C::k ? 1 : 0;
      const D offset = W::Splat(C::kOutsideOffset);
      for (i = 0; i + kLanes <= m; i += kLanes) {
        const D c = W::Magnitude(W::Load(scaled + 1 + i));
        W::Store(integrals + 1 + i, W::Sub(c, offset));
        const uint32_t within = W::AtMost(c, k);
        for (int32_t l = 0; l < kLanes; ++l) inside[i + 1 + l] = static_cast<uint8_t>((within >> l) & 1u);
      }
      for (; i < m; ++i) {
        inside[i + 1] = fabs(scaled[i + 1]) <= C::k ? 1 : 0;
        integrals[i + 1] = fabs(scaled[i + 1]) - C::kOutsideOffset;
      }
      // The sample after the chunk counts as inside: the last sample's F
      // is formed where its own step leaves full scale, else left pending.
      inside[m + 1] = 1;
    }
    if (allInside) {
      // No step reads F; the last sample's is left for whoever reads it
      // (mostly the mean of the next step, which reads none). The means
      // are narrowed as they are formed; the output stage in the same pass
      // would spill the series' constants, and runs slower at every width.
      pending = &InsideAntiderivative<C>;
      for (i = 0; i + kLanes <= m; i += kLanes) W::Narrow(StepMeansAt<W>(scaled, i), slopes + i);
      for (; i < m; ++i) slopes[i] = static_cast<float>(StepMeanAt(scaled, i));
      SlopeOutputs(W::FloatLanes(), f, x, y, m, slopes);
    } else {
      for (i = 0; i + kLanes <= m; i += kLanes) W::Store(means + i, StepMeansAt<W>(scaled, i));
      for (; i < m; ++i) means[i] = StepMeanAt(scaled, i);
      // A step takes its mean when both ends lie inside; F is formed for
      // the samples inside with a step on either side that does not, and
      // before the chunk where its first step does not (if pending).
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
      if (pending != nullptr && (inside[0] & inside[1]) == 0) integrals[0] = pending(scaled[0]);
      pending = (inside[m] & (needs[m] ^ 1)) != 0 ? &InsideAntiderivative<C> : nullptr;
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
      SlopeOutputs(W::FloatLanes(), f, x, y, m, slopes);
    }
    scaled[0] = scaled[m];
    integrals[0] = integrals[m];
  }
  KeepLastSample(state, scaled[0], integrals[0], pending);
}

}  // namespace shaper_frame
