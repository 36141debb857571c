// The frame pieces of the wide builds that the cubic, parabola and
// rational curves render through, beside the frame of
// ZWaveshaperWideSine.h (Fields, Splats, Fold, the output stages,
// PassesThroughUnmixed, SlopeOutputs), which they use. Written once over
// the lane types; no namespace and no include guard of its own: the wide
// waveshaper files include it inside their build's anonymous namespace,
// after ZWaveshaperWideSine.h.
//
// RenderGrouped<Form>: a block form as the frame's Render computes it (the
// body with the even term where the asymmetry, widened to double, exceeds
// 1e-8), with each vector group forced inline into its loop, so the
// broadcasts of the fields leave the loop and no call is made per group:
// for curves of a few operations the call and the broadcasts per group
// otherwise cost as much as the curve.
//
// RenderQuotientAntiderivative<W, C>: the antiderivative form for the
// curves whose every step divides a difference of antiderivatives (the
// sine has a step form of its own). Per sample the scaled input c = x*k
// and the curve's antiderivative F (the closed form for |x| <= 1, the
// straight continuation beyond and for NaN); per step (F - F0)/(c - c0)
// where |c - c0| > 1e-10, else the curve at the midpoint |c + c0|/2, held
// at k, with the sign of c; the slope rounded to float and times G. These
// are the SSE build's double operations in the same order, unfused, and
// where F takes a logarithm the same SLEEF SSE2 pass (dsp/ZVectorMath.h,
// whose lanes are independent), so slopes and channel state carry the SSE
// build's bits at every level. Only the output stage is fused:
// fma(fma(d*d, A, w - v), M, v), w the slope times G, the same in lanes
// and one at a time, so a sample's output does not depend on its place
// in the block.
//
// A curve C of the antiderivative form gives, as doubles:
//   k, the input scale; Curve(u), f at a midpoint; Outside(c) and
//   OutsideLanes<W>(c), the continuation;
//   with kPass false: Inside(c) and InsideLanes<W>(c), F inside full scale;
//   with kPass true, F = Inside(c, r) where r = Pass over Argument(c),
//     each also in lanes (ArgumentLanes<W>, InsideLanes<W>(c, r)).

namespace shaper_frame {

// One vector group of a block form, inlined where ForShaperGroups calls it.
template <class Form, bool kEven>
struct GroupStep {
  Fields f;
  const float* in;
  float* out;
  template <class V>
  [[gnu::always_inline]] inline void operator()(int32_t at) const {
    const Splats<V> w(f);
    const V v = Load(V{}, in + at);
    Store(out + at, OutputLanes<kEven>(w, v, Form::Shape(w, Magnitude(v))));
  }
};

template <class Form, bool kEven>
inline void GroupedBody(const Fields& f, const float* in, float* out, int32_t n) {
  int32_t i = ForShaperGroups(n, GroupStep<Form, kEven>{f, in, out});
  for (; i < n; ++i) out[i] = Output<kEven>(f, in[i], Form::Shape(f, fabsf(in[i])));
}

// Cost per sample: the curve's few operations and the output stage's
// dozen in lanes, no call.
template <class Form>
[[gnu::flatten]] void RenderGrouped(const ZWaveshaper* ws, WaveshaperChannelState*, const float* in, float* out,
                                    int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  if (static_cast<double>(f.A) > 1e-8) {
    GroupedBody<Form, true>(f, in, out, n);
  } else {
    GroupedBody<Form, false>(f, in, out, n);
  }
}

constexpr int32_t kQuotientChunk = 128;

// The curve at the midpoint of a step too small to divide by (or NaN),
// held at k, with the sign of c.
template <class C>
inline double QuotientMidpoint(double c, double previous) {
  const double mid = fabs((previous + c) * 0.5);
  const double E = C::Curve(mid < C::k ? mid : C::k);
  return c < 0.0 ? -E : E;
}

// F at one scaled input c of the sample v.
template <class C>
inline double QuotientIntegralAt(float v, double c) {
  if (!(fabsf(v) <= 1.0f)) return C::Outside(c);
  if constexpr (C::kPass) {
    double r = C::Argument(c);
    C::Pass(&r, &r, 1);
    return C::Inside(c, r);
  } else {
    return C::Inside(c);
  }
}

// The scaled inputs and antiderivatives of a chunk, into slots 1..m of
// scaled and integrals. A curve with a pass runs it once: over every
// sample where all lie inside full scale, else over those inside, packed
// in order. work holds kQuotientChunk doubles.
template <class W, class C>
inline void QuotientIntegrals(const float* x, int32_t m, double* scaled, double* integrals, double* work) {
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  const D k = W::Splat(C::k);
  bool allInside = true;
  int32_t i = 0;
  for (; i + kLanes <= m; i += kLanes) {
    const D c = W::Mul(W::Widen(x + i), k);
    W::Store(scaled + i, c);
    const uint32_t inside = W::AtMost(W::Magnitude(c), k);
    allInside = allInside && inside == W::kAll;
    if constexpr (C::kPass) {
      W::Store(integrals + i, C::template OutsideLanes<W>(c));
    } else {
      W::Store(integrals + i, W::Choose(inside, C::template InsideLanes<W>(c), C::template OutsideLanes<W>(c)));
    }
  }
  for (; i < m; ++i) {
    scaled[i] = static_cast<double>(x[i]) * C::k;
    const bool inside = fabsf(x[i]) <= 1.0f;
    allInside = allInside && inside;
    if constexpr (C::kPass) {
      integrals[i] = C::Outside(scaled[i]);
    } else {
      integrals[i] = inside ? C::Inside(scaled[i]) : C::Outside(scaled[i]);
    }
  }
  // |c| <= k exactly where |x| <= 1 (the product rounds monotonically and
  // 1*k is exact); NaN is outside.
  if constexpr (C::kPass) {
    if (allInside) {
      for (i = 0; i + kLanes <= m; i += kLanes) W::Store(work + i, C::template ArgumentLanes<W>(W::Load(scaled + i)));
      for (; i < m; ++i) work[i] = C::Argument(scaled[i]);
      C::Pass(work, work, m);
      for (i = 0; i + kLanes <= m; i += kLanes) {
        W::Store(integrals + i, C::template InsideLanes<W>(W::Load(scaled + i), W::Load(work + i)));
      }
      for (; i < m; ++i) integrals[i] = C::Inside(scaled[i], work[i]);
    } else {
      uint8_t positions[kQuotientChunk];
      int32_t needed = 0;
      for (i = 0; i < m; ++i) {
        work[needed] = C::Argument(scaled[i]);
        positions[needed] = static_cast<uint8_t>(i);
        needed += fabsf(x[i]) <= 1.0f ? 1 : 0;
      }
      C::Pass(work, work, needed);
      for (int32_t q = 0; q < needed; ++q) integrals[positions[q]] = C::Inside(scaled[positions[q]], work[q]);
    }
  }
}

// Antiderivative anti-aliasing by divided differences. Per chunk of 128:
// c and F in lanes of W::kLanes (a pass over the samples inside full scale
// where F takes one), the quotients in lanes (divisor 1 in the lanes too
// small to divide, which take the midpoint one at a time), then the fused
// output stage. Cost inside full scale: about 15 double operations and a
// division per sample, plus the pass where the curve has one (about 35
// cycles per sample for SLEEF's log); 4 KB of stack.
template <class W, class C>
void RenderQuotientAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in,
                                  float* out, int32_t n) {
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  if (n <= 0) return;
  const Fields f(ws);
  if (PassesThroughUnmixed(f, *state, in, n)) {
    if (in != out) memcpy(out, in, sizeof(float) * static_cast<size_t>(n));
    const double c = static_cast<double>(in[n - 1]) * C::k;
    state->PreviousInput = c;
    state->PreviousIntegral = QuotientIntegralAt<C>(in[n - 1], c);
    return;
  }
  alignas(64) double scaled[kQuotientChunk + 1];
  alignas(64) double integrals[kQuotientChunk + 1];
  alignas(64) double work[kQuotientChunk];
  alignas(64) float slopes[kQuotientChunk];
  scaled[0] = state->PreviousInput;
  integrals[0] = state->PreviousIntegral;
  for (int32_t start = 0; start < n; start += kQuotientChunk) {
    const int32_t m = n - start < kQuotientChunk ? n - start : kQuotientChunk;
    const float* x = in + start;
    float* y = out + start;
    QuotientIntegrals<W, C>(x, m, scaled + 1, integrals + 1, work);
    int32_t i = 0;
    for (; i + kLanes <= m; i += kLanes) {
      const D step = W::Sub(W::Load(scaled + 1 + i), W::Load(scaled + i));
      const uint32_t divides = W::Divides(step);
      const D divisor = W::Choose(divides, step, W::Splat(1.0));
      const D quotient = W::Div(W::Sub(W::Load(integrals + 1 + i), W::Load(integrals + i)), divisor);
      if (divides != W::kAll) {
        alignas(64) double E[kLanes];
        W::Store(E, quotient);
        for (int32_t l = 0; l < kLanes; ++l) {
          if (((divides >> l) & 1u) == 0) E[l] = QuotientMidpoint<C>(scaled[i + 1 + l], scaled[i + l]);
        }
        W::Narrow(W::Load(E), slopes + i);
      } else {
        W::Narrow(quotient, slopes + i);
      }
    }
    for (; i < m; ++i) {
      const double step = scaled[i + 1] - scaled[i];
      const double E = fabs(step) > 1e-10 ? (integrals[i + 1] - integrals[i]) / step
                                          : QuotientMidpoint<C>(scaled[i + 1], scaled[i]);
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
