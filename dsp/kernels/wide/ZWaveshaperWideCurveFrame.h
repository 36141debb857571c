// The frame every waveshaper curve of the wide builds renders through,
// written once over the lane types and a curve C: the fields, the fold,
// the output stages, the four block forms and the antiderivative form of
// the curves without a step form of their own (the sine's is in
// ZWaveshaperWideSine.h). No namespace and no include guard of its own:
// ZWaveshaperWideSelector.h includes it inside its build's anonymous
// namespace, after the build's lane traits:
//   Min(V, V), Load(V, const float*), Store(float*, V) for its widest
//     float lanes (the 8- and 4-lane ones are declared here);
//   ForGroupsDownTo (its lanes header's frame, wide/ZWideFloatGroups.h):
//     the groups of the block forms, the widest while they fit, then at
//     most one of each narrower width down to four lanes (8 then 4; 16,
//     then one 8 and one 4), returning where the one-at-a-time rest starts;
//   struct ShaperDoubles: the double lanes of the antiderivative form
//     (kLanes, kAll, D, and Widen, Load, Store, Splat, Add, Sub, Mul,
//     Magnitude, AtMost, Divides, Choose, Div, Narrow, NarrowPair) and
//     FloatLanes() (a zero of the float lanes of its output stage, twice
//     as wide).
//
// Block forms. A curve C gives, in lanes (w the fields' Splats<V>) and one
// at a time (w the Fields), from e, the form's input-side quantity:
//   Scaled(w, e): G*Q*f(P*e), the plain and folded forms' shaped value;
//   Raised(w, e): Q*f(P*e) + T, the threshold forms' inner sum;
//   optionally PlainScaled(w, e), the plain form's own order of Scaled's
//     operations where it differs from the folded form's.
// Each curve keeps its own operations and their order behind these. The
// forms, the shaped magnitude s of a = |v|: plain L from 1 on, else
// Scaled(a); folded Scaled(b), b = a up to 1 and fold(a) beyond; threshold
// G*a below T, L from 1 on, else G*Raised(a - T); folded threshold G*a
// below T, else G*Raised(b) with b = a - T up to 1 and fold((a - T)*K)*
// (1 - T) beyond. Lanes and the rest select alike, so a sample's result
// does not depend on its place. The output stage is
// fma(fma(d*d, A, y), M, v*(1 - M)) in lanes and fma(fma(d*d, A, y - v),
// M, v) one at a time (without the even term fma(y, M, v*(1 - M)) and
// fma(y - v, M, v)), d = min(|y|, |y - v|). The fields' lanes are formed
// once per call and each vector group is inlined into its loop. Cost per
// sample in lanes: the curve and about 12 operations for the form and
// output stage; the curve's library call or division in the rest of 0 to
// 3 (0 to 15) samples.
//
// Antiderivative form. C gives, in double, the SSE build's operations in
// the same order: k (c = x*k), Curve(u) (f at a midpoint), Outside(c) and
// OutsideLanes<W>(c) (F beyond full scale, and for NaN); F inside full
// scale either as a cheap closed form, Inside(c) and InsideLanes<W>(c),
// or around the SLEEF passes of dsp/ZVectorMath.h (whose lanes are
// independent: one argument gets the bits it gets among others) as
// Arguments(c, p, q), Maths(p, q, n) and Inside(c, p, q); and optionally
// kStepForm with StepLanes<W> and StepScalar, where a step inside full
// scale takes its mean from its two ends. Each step's slope comes from its
// two samples alone, as the SSE build forms it, so slopes and channel
// state (as read: F may be left pending) carry the SSE build's bits at
// every level: a step too small to divide by (or NaN) takes the curve at
// its midpoint, clipped at full scale, with the sign of c; a step with
// both ends inside full scale takes its step form where the curve has one
// and it applies; any other step divides the difference of
// antiderivatives. Only the output stage is
// fused: fma(fma(d*d, A, w - v), M, v), w the slope times G, the same in
// lanes and one at a time.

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
#if defined(__AVX512F__) || defined(ZKERNEL_AVX512_EMULATED)
  return SplatsFor(f, _mm512_setzero_ps(), _mm256_setzero_ps(), _mm_setzero_ps());
#else
  return SplatsFor(f, _mm256_setzero_ps(), _mm_setzero_ps());
#endif
}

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

// The four block forms of a curve C (the tests run in this order: below
// the drive linear, from 1 on the clip level).
template <class C>
struct PlainOf {
  template <class W>
  static auto Scaled(const W& w, decltype(W::P) a) {
    if constexpr (requires { C::PlainScaled(w, a); }) {
      return C::PlainScaled(w, a);
    } else {
      return C::Scaled(w, a);
    }
  }
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    return Select(approx::GreaterEqual(a, w.one), w.L, Scaled(w, a));
  }
  static float Shape(const Fields& f, float a) { return a >= 1.0f ? f.L : Scaled(f, a); }
};

template <class C>
struct FoldedOf {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    return C::Scaled(w, Select(approx::LessEqual(a, w.one), a, Fold(a)));
  }
  static float Shape(const Fields& f, float a) { return C::Scaled(f, a <= 1.0f ? a : Fold(a)); }
};

template <class C>
struct ThresholdOf {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    V s = Mul(w.G, C::Raised(w, Sub(a, w.T)));
    s = Select(approx::GreaterEqual(a, w.one), w.L, s);
    return Select(approx::Less(a, w.T), Mul(w.G, a), s);
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    if (a >= 1.0f) return f.L;
    return f.G * C::Raised(f, a - f.T);
  }
};

// Beyond 1 the excess over the drive is folded after the pre-gain K and
// scaled back by 1 - T; up to 1 it is the excess itself.
template <class C>
struct FoldedThresholdOf {
  template <class V>
  static V Shape(const Splats<V>& w, V a) {
    const V x = Sub(a, w.T);
    const V b = Select(approx::Greater(a, w.one), Mul(Fold(Mul(x, w.K)), w.oneMinusT), x);
    const V s = Mul(w.G, C::Raised(w, b));
    return Select(approx::Less(a, w.T), Mul(w.G, a), s);
  }
  static float Shape(const Fields& f, float a) {
    if (a < f.T) return f.G * a;
    const float x = a - f.T;
    const float b = a > 1.0f ? Fold(x * f.K) * (1.0f - f.T) : x;
    return f.G * C::Raised(f, b);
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

// One vector group of a block form, inlined where ForGroupsDownTo calls it:
// for curves of a few operations a call per group costs as much as the
// curve.
template <class Form, bool kEven, class Set>
struct GroupStep {
  const Set& splats;
  const float* in;
  float* out;
  template <class V>
  [[gnu::always_inline]] inline void operator()(int32_t at) const {
    const Splats<V>& w = splats.template Of<V>();
    const V v = Load(V{}, in + at);
    Store(out + at, OutputLanes<kEven>(w, v, Form::Shape(w, Magnitude(v))));
  }
};

template <class Form, bool kEven>
void Body(const Fields& f, const float* in, float* out, int32_t n) {
  const auto splats = BuildSplats(f);
  const GroupStep<Form, kEven, decltype(splats)> step{splats, in, out};
  int32_t i = ForGroupsDownTo<4>(n, int32_t{0}, step);
  for (; i < n; ++i) out[i] = Output<kEven>(f, in[i], Form::Shape(f, fabsf(in[i])));
}

// A block form: the body with the even term where the asymmetry, widened
// to double, exceeds 1e-8, else the one without.
template <class Form>
[[gnu::flatten]] void Render(const ZWaveshaper* ws, WaveshaperChannelState*, const float* in, float* out, int32_t n) {
  if (n <= 0) return;
  const Fields f(ws);
  if (static_cast<double>(f.A) > 1e-8) {
    Body<Form, true>(f, in, out, n);
  } else {
    Body<Form, false>(f, in, out, n);
  }
}

// Whether a block at amount exactly 0 comes out as its input bit for bit:
// fma(bracket, 0, v) is v whenever the bracket is finite, unless v is -0.
// The bracket is finite when the inputs and the channel state stay within
// 1000 and the gain and even weight within 100 (a slope below 1e14). Cost:
// one scan of the block in the float lanes F, the verdict taken once after
// it. A lane's magnitude compares at most 1000 exactly where its bits are
// at most 1000's (NaN compares false; a denormal read as 0 stays within).
template <class F>
inline bool PassesThroughUnmixed(F, const Fields& f, const WaveshaperChannelState& state, const float* in,
                                 int32_t n) {
  if (f.M != 0.0f || !(fabsf(f.A) <= 100.0f) || !(fabsf(f.G) <= 100.0f)) return false;
  // An antiderivative left pending lies inside full scale, within 3.
  if (!(fabs(state.PreviousInput) <= 1000.0) ||
      !(state.PendingIntegral != nullptr || fabs(state.FormedIntegral) <= 1000.0)) {
    return false;
  }
  constexpr int32_t kFloatLanes = static_cast<int32_t>(sizeof(F) / sizeof(float));
  constexpr uint32_t kLimitBits = 0x447a0000u;  // 1000.0f
  const F limit = Lanes(F{}, 1000.0f);
  const auto negativeZero = approx::IntLanes(F{}, static_cast<int32_t>(0x80000000u));
  auto kept = approx::LessEqual(limit, limit);
  int32_t i = 0;
  for (; i + kFloatLanes <= n; i += kFloatLanes) {
    const F v = Load(F{}, in + i);
    kept = approx::Both(kept, approx::LessEqual(Magnitude(v), limit));
    kept = approx::Both(kept, approx::IntNonZero(approx::XorInt(approx::Bits(v), negativeZero)));
  }
  if (!approx::All(kept)) return false;
  for (; i < n; ++i) {
    uint32_t b;
    memcpy(&b, in + i, sizeof b);
    if ((b & 0x7fffffffu) > kLimitBits || b == 0x80000000u) return false;
  }
  return true;
}

// The output stage of one lane group from its slopes (as floats).
template <class F>
inline F SlopeOutputLanes(const Splats<F>& w, F v, F slope) {
  const F s = Mul(slope, w.G);
  const F e = Sub(s, v);
  const F d = Min(Magnitude(s), Magnitude(e));
  return Fma(Fma(Mul(d, d), w.A, e), w.M, v);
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
    Store(y + i, SlopeOutputLanes(w, Load(F{}, x + i), Load(F{}, slopes + i)));
  }
  for (; i < m; ++i) {
    const float s = slopes[i] * f.G;
    const float e = s - x[i];
    const float d = Min(fabsf(s), fabsf(e));
    y[i] = fmaf(fmaf(d * d, f.A, e), f.M, x[i]);
  }
}

// The outputs of the steps into samples 1 to m of a chunk straight from
// their slopes in double lanes (slope(at) those of the steps into samples
// at + 1 to at + W::kLanes), in groups of the float lanes F, two double
// groups narrowed to each; returns where the rest starts. Inlined, with
// slope too: out of line, each call forms the lanes' constants again.
template <class W, class F, class Slopes>
[[gnu::always_inline]] inline int32_t MeanOutputs(F, const Fields& f, const float* x, float* y, int32_t m,
                                                  const Slopes& slope) {
  constexpr int32_t kLanes = W::kLanes;
  const Splats<F> w(f);
  int32_t i = 0;
  for (; i + 2 * kLanes <= m; i += 2 * kLanes) {
    Store(y + i, SlopeOutputLanes(w, Load(F{}, x + i), W::NarrowPair(slope(i), slope(i + kLanes))));
  }
  return i;
}

// The antiderivative forms' chunk. A chunk with flags (a curve whose F
// takes a pass) has half as many samples, its flags the bits of one word,
// bit i for its sample i + 1.
constexpr int32_t kChunk = 128;
constexpr int32_t kFlagChunk = 64;

// The low m bits of a chunk's flags, 1 <= m <= 64.
inline uint64_t LowBits(int32_t m) { return ~uint64_t{0} >> (64 - m); }

// Whether F inside full scale is the curve's cheap closed form (in lanes),
// and whether the curve has a step form.
template <class C>
concept ClosedFormAntiderivative = requires(double c) { C::Inside(c); };
template <class C>
constexpr bool kHasStepForm = requires { requires C::kStepForm; };

// The antiderivative inside full scale of a curve formed through the
// passes, at one scaled input c: what a channel state left pending forms
// (the passes' lanes are independent, so one argument alone gets the bits
// it gets among others). Cost: a one-element pass, 250 to 300
// instructions.
template <class C>
double InsideAntiderivative(double c) {
  double p, q;
  C::Arguments(c, p, q);
  C::Maths(&p, &q, 1);
  return C::Inside(c, p, q);
}

// The antiderivative of the curve at one scaled input c of the sample v.
template <class C>
inline double CurveAntiderivativeAt(float v, double c) {
  if (!(fabsf(v) <= 1.0f)) return C::Outside(c);
  if constexpr (ClosedFormAntiderivative<C>) {
    return C::Inside(c);
  } else {
    return InsideAntiderivative<C>(c);
  }
}

// The channel state at the end of a block: the last sample's scaled input
// and its antiderivative, or, where pending is set, the function that
// forms that antiderivative when it is read.
inline void KeepLastSample(WaveshaperChannelState* state, double c, double integral,
                           WaveshaperChannelState::IntegralAt pending) {
  state->PreviousInput = c;
  if (pending != nullptr) {
    state->LeavePreviousIntegralPending(pending);
  } else {
    state->SetPreviousIntegral(integral);
  }
}

// The curve at the midpoint of a step too small to divide by (or NaN),
// clipped at full scale, with the sign of c.
template <class C>
inline double CurveMidpointSlope(double c, double previous) {
  const double mid = fabs((previous + c) * 0.5);
  const double E = C::Curve(mid < C::k ? mid : C::k);
  return c < 0.0 ? -E : E;
}

// The antiderivative forms' block at amount exactly 0 where it comes out
// as its input (PassesThroughUnmixed): the input copied, the channel state
// the last sample's c and F, F left pending where it takes a pass (no step
// read it). Returns whether it did.
template <class C, class W>
inline bool PassedThroughUnmixed(const Fields& f, WaveshaperChannelState* state, const float* in, float* out,
                                 int32_t n) {
  if (!PassesThroughUnmixed(W::FloatLanes(), f, *state, in, n)) return false;
  if (in != out) memcpy(out, in, sizeof(float) * static_cast<size_t>(n));
  const double c = static_cast<double>(in[n - 1]) * C::k;
  if constexpr (!ClosedFormAntiderivative<C>) {
    if (fabsf(in[n - 1]) <= 1.0f) {
      KeepLastSample(state, c, 0.0, &InsideAntiderivative<C>);
      return true;
    }
  }
  KeepLastSample(state, c, CurveAntiderivativeAt<C>(in[n - 1], c), nullptr);
  return true;
}

// Without a step form, a chunk whose every step divides reads the F of
// every sample inside full scale. These two form it so, checking on the
// way that every step divides (else they return false before the pass,
// and the flags decide): EveryIntegral where the chunk lies inside full
// scale, its arguments and F in lanes around one pass over the chunk as it
// lies; PackedIntegrals otherwise, one pass over the samples inside,
// packed without a branch (every sample writes its slot, the count moves
// on where it lies inside: which samples do follows the signal, which a
// branch predicts badly). Slots 1..m of scaled and integrals, slot 0 the
// sample before.
template <class C, class W>
inline bool EveryIntegral(const double* scaled, double* integrals, double* first, double* second, int32_t m) {
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  int32_t i = 0;
  for (; i + kLanes <= m; i += kLanes) {
    const D c = W::Load(scaled + 1 + i);
    if (W::Divides(W::Sub(c, W::Load(scaled + i))) != W::kAll) return false;
    D p = W::Splat(0.0), q = W::Splat(0.0);
    C::template ArgumentLanes<W>(c, p, q);
    W::Store(first + i, p);
    W::Store(second + i, q);
  }
  for (; i < m; ++i) {
    if (!(fabs(scaled[i + 1] - scaled[i]) > 1e-10)) return false;
    C::Arguments(scaled[i + 1], first[i], second[i]);
  }
  C::Maths(first, second, m);
  for (i = 0; i + kLanes <= m; i += kLanes) {
    W::Store(integrals + 1 + i,
             C::template InsideLanes<W>(W::Load(scaled + 1 + i), W::Load(first + i), W::Load(second + i)));
  }
  for (; i < m; ++i) integrals[i + 1] = C::Inside(scaled[i + 1], first[i], second[i]);
  return true;
}

template <class C>
inline bool PackedIntegrals(const double* scaled, double* integrals, double* first, double* second,
                            uint8_t* positions, int32_t m) {
  int32_t needed = 0;
  bool divides = true;
  for (int32_t at = 1; at <= m; ++at) {
    positions[needed] = static_cast<uint8_t>(at);
    C::Arguments(scaled[at], first[needed], second[needed]);
    needed += fabs(scaled[at]) <= C::k ? 1 : 0;
    divides = divides & (fabs(scaled[at] - scaled[at - 1]) > 1e-10);
  }
  if (!divides) return false;
  C::Maths(first, second, needed);
  for (int32_t q = 0; q < needed; ++q) integrals[positions[q]] = C::Inside(scaled[positions[q]], first[q], second[q]);
  return true;
}

// Antiderivative anti-aliasing of curve C. Per chunk (of 128 samples for a
// closed form, else 64): the scaled inputs and F in lanes of W where F is
// a closed form (no flags, no pass). Otherwise the scaled inputs, the
// continuation beyond full scale as F and which samples lie inside, in
// lanes; then F through the SLEEF passes for the samples inside full scale
// that a quotient reads (and the chunk's last, which a step form leaves
// pending where its own step takes its form: F before a chunk is formed
// where the chunk's first step reads it): where every step divides and the
// curve has no step form, every sample inside (the whole chunk in lanes,
// or packed); else by flags, after the step forms and where they apply.
// The flags are the bits of a word, so a step's are a shift and an and of
// its samples', and the samples a quotient reads are visited bit by bit
// (as bytes, the flags cost short blocks more than the steps' own
// arithmetic). Then per step the form, the quotient or the midpoint,
// narrowed to float, and the fused output stage. Cost: a closed form about
// 15 double operations and a division per sample; else the passes over the
// samples that need them (none on a quiet rational tanh or on silence), a
// division per quotient step and a few double operations in lanes; about
// 6 KB of stack (3 KB with flags).
template <class C, class W>
void RenderCurveAntiderivative(const ZWaveshaper* ws, WaveshaperChannelState* state, const float* in,
                               float* out, int32_t n) {
  using D = typename W::D;
  constexpr int32_t kLanes = W::kLanes;
  constexpr bool kStepForm = kHasStepForm<C>;
  static_assert(!(kStepForm && ClosedFormAntiderivative<C>), "a step form needs the flags of the pass path");
  // Closed forms keep no flags, and take the longer chunks.
  constexpr int32_t kLength = ClosedFormAntiderivative<C> ? kChunk : kFlagChunk;
  if (n <= 0) return;
  const Fields f(ws);
  if (PassedThroughUnmixed<C, W>(f, state, in, out, n)) return;
  alignas(64) double scaled[kLength + 1];
  alignas(64) double integrals[kLength + 1];
  alignas(64) double means[kLength];
  alignas(64) double first[kLength];
  alignas(64) double second[kLength];
  alignas(64) float slopes[kLength];
  uint8_t positions[kLength];
  scaled[0] = state->PreviousInput;
  // Where set, F before the chunk is still to be formed, by this function
  // (the channel state's, from whichever curve and build left it, at the
  // block's start; this curve's after a chunk). Only the step form leaves
  // and takes F pending; the other forms read it at once.
  WaveshaperChannelState::IntegralAt pending = nullptr;
  if constexpr (kStepForm) {
    integrals[0] = state->FormedIntegral;
    pending = state->PendingIntegral;
  } else {
    integrals[0] = state->PreviousIntegral();
  }
  const D k = W::Splat(C::k);
  for (int32_t start = 0; start < n; start += kLength) {
    const int32_t m = n - start < kLength ? n - start : kLength;
    const float* x = in + start;
    float* y = out + start;
    // Per step into sample i + 1 of the chunk, as bit i: it takes its step
    // form or the midpoint (with a step form, inside full scale).
    uint64_t formed = 0;
    // Whether every step divides and takes its step form (a quiet signal's
    // chunk, mostly): its slopes are its means.
    bool meansOnly = false;
    // |c| <= k exactly where |x| <= 1 (the product rounds monotonically
    // and 1*k is exact); NaN is outside.
    int32_t i = 0;
    if constexpr (ClosedFormAntiderivative<C>) {
      for (; i + kLanes <= m; i += kLanes) {
        const D c = W::Mul(W::Widen(x + i), k);
        W::Store(scaled + 1 + i, c);
        const uint32_t within = W::AtMost(W::Magnitude(c), k);
        W::Store(integrals + 1 + i,
                 W::Choose(within, C::template InsideLanes<W>(c), C::template OutsideLanes<W>(c)));
      }
      for (; i < m; ++i) {
        scaled[i + 1] = static_cast<double>(x[i]) * C::k;
        integrals[i + 1] = fabsf(x[i]) <= 1.0f ? C::Inside(scaled[i + 1]) : C::Outside(scaled[i + 1]);
      }
    } else {
      // Which samples lie inside full scale, as bits; the step form needs
      // them at once, the others only if the flags decide.
      const uint64_t insideBefore = fabs(scaled[0]) <= C::k ? 1 : 0;
      uint64_t inside = 0;
      for (; i + kLanes <= m; i += kLanes) {
        const D c = W::Mul(W::Widen(x + i), k);
        W::Store(scaled + 1 + i, c);
        W::Store(integrals + 1 + i, C::template OutsideLanes<W>(c));
        inside |= static_cast<uint64_t>(W::AtMost(W::Magnitude(c), k)) << i;
      }
      for (; i < m; ++i) {
        scaled[i + 1] = static_cast<double>(x[i]) * C::k;
        integrals[i + 1] = C::Outside(scaled[i + 1]);
        inside |= static_cast<uint64_t>(fabs(scaled[i + 1]) <= C::k ? 1 : 0) << i;
      }
      // Without a step form, F of every sample inside full scale where
      // every step divides; else by flags.
      bool integralsReady = false;
      if constexpr (!kStepForm) {
        integralsReady = insideBefore != 0 && inside == LowBits(m)
                             ? EveryIntegral<C, W>(scaled, integrals, first, second, m)
                             : PackedIntegrals<C>(scaled, integrals, first, second, positions, m);
      }
      if (!integralsReady) {
        // Which steps take their form (or the midpoint, which reads no F).
        uint64_t takes = 0, small = 0;
        for (i = 0; i + kLanes <= m; i += kLanes) {
          const D before = W::Load(scaled + i);
          const D now = W::Load(scaled + 1 + i);
          const D step = W::Sub(now, before);
          uint32_t applies = 0;
          if constexpr (kStepForm) W::Store(means + i, C::template StepLanes<W>(before, now, step, applies));
          small |= static_cast<uint64_t>(~W::Divides(step) & W::kAll) << i;
          takes |= static_cast<uint64_t>(applies) << i;
        }
        if constexpr (kStepForm) {
          // The last steps in one group of lanes, the slots after the
          // chunk holding its last sample (steps of 0, their lanes
          // dropped): the step form one at a time costs about 50
          // instructions a step.
          if (i < m) {
            for (int32_t at = m + 1; at <= i + kLanes; ++at) scaled[at] = scaled[m];
            const uint32_t lanes = static_cast<uint32_t>(LowBits(m - i));
            const D before = W::Load(scaled + i);
            const D now = W::Load(scaled + 1 + i);
            const D step = W::Sub(now, before);
            uint32_t applies = 0;
            W::Store(means + i, C::template StepLanes<W>(before, now, step, applies));
            small |= static_cast<uint64_t>(~W::Divides(step) & lanes) << i;
            takes |= static_cast<uint64_t>(applies & lanes) << i;
            i = m;
          }
        }
        for (; i < m; ++i) {
          // A step too small to divide takes the midpoint, which reads
          // neither F nor the step form's mean: silence skips the scalar
          // step form, about 50 instructions a step.
          const bool tooSmall = !(fabs(scaled[i + 1] - scaled[i]) > 1e-10);
          bool applies = false;
          if constexpr (kStepForm) applies = !tooSmall && C::StepScalar(scaled[i], scaled[i + 1], means[i]);
          small |= static_cast<uint64_t>(tooSmall ? 1 : 0) << i;
          takes |= static_cast<uint64_t>(applies ? 1 : 0) << i;
        }
        formed = inside & ((inside << 1) | insideBefore) & (takes | small);
        meansOnly = kStepForm && small == 0 && formed == LowBits(m);
        // F through the passes where a quotient reads it: a sample inside
        // whose own step or the next does not take its form. With a step
        // form the step after the chunk counts as taking it (F there is
        // left pending: a quiet signal's next step mostly takes its form
        // as well); without, as reading F.
        const uint64_t nextFormed = (formed >> 1) | (kStepForm ? uint64_t{1} << (m - 1) : 0);
        int32_t needed = 0;
        for (uint64_t needs = inside & ~(formed & nextFormed); needs != 0; needs &= needs - 1) {
          const int32_t at = __builtin_ctzll(needs) + 1;
          positions[needed] = static_cast<uint8_t>(at);
          C::Arguments(scaled[at], first[needed], second[needed]);
          ++needed;
        }
        if (needed > 0) C::Maths(first, second, needed);
        for (int32_t q = 0; q < needed; ++q) {
          integrals[positions[q]] = C::Inside(scaled[positions[q]], first[q], second[q]);
        }
        if constexpr (kStepForm) {
          if (pending != nullptr && (formed & 1) == 0) integrals[0] = pending(scaled[0]);
          pending = ((formed >> (m - 1)) & 1) != 0 ? &InsideAntiderivative<C> : nullptr;
        }
      }
    }
    if (meansOnly) {
      // The means straight into the output stage.
      const auto mean = [&](int32_t at) __attribute__((always_inline)) { return W::Load(means + at); };
      const int32_t rest = MeanOutputs<W>(W::FloatLanes(), f, x, y, m, mean);
      for (i = rest; i + kLanes <= m; i += kLanes) W::Narrow(W::Load(means + i), slopes + i);
      for (; i < m; ++i) slopes[i] = static_cast<float>(means[i]);
      SlopeOutputs(W::FloatLanes(), f, x + rest, y + rest, m - rest, slopes + rest);
    } else {
      // Per step: the form, else the quotient (divisor 1 in the lanes that
      // do not divide), and the midpoint where the step is too small.
      for (i = 0; i + kLanes <= m; i += kLanes) {
        const D before = W::Load(scaled + i);
        const D step = W::Sub(W::Load(scaled + 1 + i), before);
        const uint32_t divides = W::Divides(step);
        const uint32_t form = kStepForm ? static_cast<uint32_t>(formed >> i) & W::kAll : 0;
        D E;
        if constexpr (kStepForm) {
          // Long steps only where some lane divides its F.
          E = W::Splat(0.0);
          if ((divides & ~form) != 0) {
            const D divisor = W::Choose(divides, step, W::Splat(1.0));
            E = W::Div(W::Sub(W::Load(integrals + 1 + i), W::Load(integrals + i)), divisor);
          }
          E = W::Choose(form & divides, W::Load(means + i), E);
        } else {
          const D divisor = W::Choose(divides, step, W::Splat(1.0));
          E = W::Div(W::Sub(W::Load(integrals + 1 + i), W::Load(integrals + i)), divisor);
        }
        if (divides != W::kAll) {
          alignas(64) double lanes[kLanes];
          W::Store(lanes, E);
          for (int32_t l = 0; l < kLanes; ++l) {
            if (((divides >> l) & 1u) == 0) lanes[l] = CurveMidpointSlope<C>(scaled[i + 1 + l], scaled[i + l]);
          }
          E = W::Load(lanes);
        }
        W::Narrow(E, slopes + i);
      }
      for (; i < m; ++i) {
        const double step = scaled[i + 1] - scaled[i];
        double E;
        if (!(fabs(step) > 1e-10)) {
          E = CurveMidpointSlope<C>(scaled[i + 1], scaled[i]);
        } else if (kStepForm && ((formed >> i) & 1) != 0) {
          E = means[i];
        } else {
          E = (integrals[i + 1] - integrals[i]) / step;
        }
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
