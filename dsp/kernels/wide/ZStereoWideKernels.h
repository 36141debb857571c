// The stereo kernels of the wide builds, one text for both: included by
// avx2/ZStereoAvx2.cpp and avx512/ZStereoAvx512.cpp inside their build's
// namespace, after that build's lanes header, whose vector types, loads,
// stores and group runner (the same names in both) they use. Each object so
// compiles its own copy for its own instructions; no other file includes
// this one, and it has no include guard.
//
// Bit for bit the SSE build's: the same coefficient arithmetic (the pan
// rows, the pan law, the width scale from the same reciprocal-square-root
// estimate), the same float ramps of four lanes advanced by four steps, and
// groups that end with a four-wide one as the SSE build's, so the rest done
// one at a time is the same. The constant matrices run a whole vector of
// lanes at a time; the ramped pans are bound by their chain of float
// additions (one per four elements and ramp). Cost per element: four
// multiplies and two adds, two more with accumulation or a gain array, no
// allocation.

namespace {

template <class V>
struct Coefficients {
  V ll, rl, lr, rr;
};

// The pan matrix, as the SSE build forms it; "p < 0" is false for a NaN
// pan, which takes the second row. One value, then lane by lane.
inline Coefficients<float> PanOf(float g, float p) {
  if (p < 0.0f) return {g, -g * p, 0.0f, (1.0f + p) * g};
  return {(1.0f - p) * g, 0.0f, p * g, g};
}

template <class V>
inline Coefficients<V> PanOf(V g, V p) {
  const V one = Splat(g, 1.0f);
  const V zero = Splat(g, 0.0f);
  const auto negative = LessThanZero(p);
  const V minusG = FlipSign(g);
  return {Select(negative, g, Mul(Sub(one, p), g)), Select(negative, Mul(minusG, p), zero),
          Select(negative, zero, Mul(p, g)), Select(negative, Mul(Add(one, p), g), g)};
}

template <class V>
inline Coefficients<V> WithLaw(Coefficients<V> c, V law, V p) {
  const V one = Splat(law, 1.0f);
  const V k = Add(Mul(Sub(law, one), Abs(p)), one);
  return {Mul(c.ll, k), Mul(c.rl, k), Mul(c.lr, k), Mul(c.rr, k)};
}

// 0.5 / sqrt(0.5 * w * w + 0.5) from the hardware estimate (the same one
// the SSE build reads) and one Newton-Raphson step.
inline float EqualPowerScale(float w) {
  const float e = 0.5f * w * w + 0.5f;
  const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(e)));
  return 0.5f * y * (1.5f - 0.5f * e * y * y);
}

// Coefficient sources of the matrix loop: Next<V>() gives the coefficients
// of the next group of V (a vector or one float), Tail(m) prepares the
// element-by-element rest after m elements.
class ConstantMatrix {
 public:
  explicit ConstantMatrix(Coefficients<float> c) : c_(c) {}
  template <class V>
  Coefficients<V> Next() const {
    const V any{};
    return {Splat(any, c_.ll), Splat(any, c_.rl), Splat(any, c_.lr), Splat(any, c_.rr)};
  }
  void Tail(int32_t) {}

 private:
  Coefficients<float> c_;
};

// A value moving linearly in float, as the SSE build moves it: one chain
// of four lanes start + {0, 1, 2, 3} * step, plus 4 * step per four; the
// rest restarts from start + m * step. Wider groups join consecutive fours.
class FloatRamp {
 public:
  FloatRamp(float start, float step)
      : start_(start),
        step_(step),
        lanes_(_mm_add_ps(_mm_set1_ps(start), _mm_mul_ps(_mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f), _mm_set1_ps(step)))),
        groupStep_(_mm_set1_ps(4.0f * step)),
        value_(start) {}

  template <class V>
  V Next() {
    if constexpr (sizeof(V) == sizeof(float)) {
      const float v = value_;
      value_ = value_ + step_;
      return v;
    } else if constexpr (sizeof(V) == sizeof(__m128)) {
      const __m128 v = lanes_;
      lanes_ = _mm_add_ps(lanes_, groupStep_);
      return v;
    } else {
      using Half = decltype(HalfOf(V{}));
      const Half low = Next<Half>();
      const Half high = Next<Half>();
      return Join(low, high);
    }
  }
  void Tail(int32_t m) { value_ = start_ + static_cast<float>(m) * step_; }

 private:
  float start_, step_;
  __m128 lanes_, groupStep_;
  float value_;
};

class RampedPan {
 public:
  RampedPan(float gainStart, float gainStep, float panStart, float panStep)
      : gain_(gainStart, gainStep), pan_(panStart, panStep) {}
  template <class V>
  Coefficients<V> Next() {
    const V g = gain_.Next<V>();
    const V p = pan_.Next<V>();
    return PanOf(g, p);
  }
  void Tail(int32_t m) {
    gain_.Tail(m);
    pan_.Tail(m);
  }

 private:
  FloatRamp gain_, pan_;
};

class RampedPanLaw {
 public:
  RampedPanLaw(float gainStart, float gainStep, float panStart, float panStep, float lawStart, float lawStep)
      : gain_(gainStart, gainStep), pan_(panStart, panStep), law_(lawStart, lawStep) {}
  template <class V>
  Coefficients<V> Next() {
    const V g = gain_.Next<V>();
    const V p = pan_.Next<V>();
    const V law = law_.Next<V>();
    return WithLaw(PanOf(g, p), law, p);
  }
  void Tail(int32_t m) {
    gain_.Tail(m);
    pan_.Tail(m);
    law_.Tail(m);
  }

 private:
  FloatRamp gain_, pan_, law_;
};

// outL = l * LL + r * RL, outR = r * RR + l * LR, with the optional
// per-sample input gain and accumulation; one loop per combination, so the
// sample loop has no option tests. Both inputs of a group are loaded before
// its outputs are stored, which makes in-place calls safe.
template <bool kAccumulate, bool kGain, class Source>
void MatrixLoop(float* outL, float* outR, const float* inL, const float* inR, int32_t n, const float* gain,
                Source& source) {
  ForGroupsToFour(
      n,
      [&]<class V>(int32_t i) {
        V l = LoadAs<V>(inL + i);
        V r = LoadAs<V>(inR + i);
        if constexpr (kGain) {
          const V g = LoadAs<V>(gain + i);
          l = Mul(l, g);
          r = Mul(r, g);
        }
        const Coefficients<V> c = source.template Next<V>();
        V left = Add(Mul(l, c.ll), Mul(r, c.rl));
        V right = Add(Mul(r, c.rr), Mul(l, c.lr));
        if constexpr (kAccumulate) {
          left = Add(LoadAs<V>(outL + i), left);
          right = Add(LoadAs<V>(outR + i), right);
        }
        Store(outL + i, left);
        Store(outR + i, right);
      },
      [&](int32_t m) { source.Tail(m); });
}

template <class Source>
void Matrix(float* outL, float* outR, const float* inL, const float* inR, int32_t n, bool accumulate,
            const float* gain, Source source) {
  if (n <= 0) return;
  if (accumulate) {
    if (gain) return MatrixLoop<true, true>(outL, outR, inL, inR, n, gain, source);
    return MatrixLoop<true, false>(outL, outR, inL, inR, n, gain, source);
  }
  if (gain) return MatrixLoop<false, true>(outL, outR, inL, inR, n, gain, source);
  MatrixLoop<false, false>(outL, outR, inL, inR, n, gain, source);
}

template <bool kHalf>
void SumDifferenceLoop(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  ForGroupsToFour(
      n,
      [&]<class V>(int32_t i) {
        const V x = LoadAs<V>(a + i);
        const V y = LoadAs<V>(b + i);
        V sum = Add(x, y);
        V difference = Sub(x, y);
        if constexpr (kHalf) {
          sum = Mul(sum, Splat(x, 0.5f));
          difference = Mul(difference, Splat(x, 0.5f));
        }
        Store(out1 + i, sum);
        Store(out2 + i, difference);
      },
      [](int32_t) {});
}

// The width ramp's coefficients of four elements from k, as the SSE build
// forms them in double (its packed square root and division are exact, as
// are the ones of the rest below).
struct WidthRamp {
  double start, step;
  bool normalise;

  void Group(__m128& cross, __m128& direct, int32_t k) const {
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d index = _mm256_set_pd(k + 3.0, k + 2.0, k + 1.0, static_cast<double>(k));
    const __m256d w = _mm256_add_pd(_mm256_set1_pd(start), _mm256_mul_pd(index, _mm256_set1_pd(step)));
    if (normalise) {
      const __m256d e = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(half, w), w), half);
      const __m256d s = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_div_pd(half, _mm256_sqrt_pd(e))));
      cross = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_sub_pd(one, w), s));
      direct = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_add_pd(one, w), s));
    } else {
      cross = _mm256_cvtpd_ps(_mm256_sub_pd(half, _mm256_mul_pd(half, w)));
      direct = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_mul_pd(half, w), half));
    }
  }
  template <class V>
  void Group(V& cross, V& direct, int32_t k) const {
    using Half = decltype(HalfOf(V{}));
    Half crossLow, directLow, crossHigh, directHigh;
    Group(crossLow, directLow, k);
    Group(crossHigh, directHigh, k + static_cast<int32_t>(sizeof(Half) / sizeof(float)));
    cross = Join(crossLow, crossHigh);
    direct = Join(directLow, directHigh);
  }
};

}  // namespace

void SumDifferenceHalf(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  SumDifferenceLoop<true>(out1, out2, a, b, n);
}

void SumDifference(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  SumDifferenceLoop<false>(out1, out2, a, b, n);
}

void PanStereo(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain, float pan,
               bool accumulate, const float* gainArray) {
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, ConstantMatrix(PanOf(gain, pan)));
}

void PanStereoRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gainStart,
                     float gainStep, float panStart, float panStep, bool accumulate, const float* gainArray) {
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, RampedPan(gainStart, gainStep, panStart, panStep));
}

void PanStereoLaw(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain, float pan,
                  float law, bool accumulate, const float* gainArray) {
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, ConstantMatrix(WithLaw(PanOf(gain, pan), law, pan)));
}

void PanStereoLawRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gainStart,
                        float gainStep, float panStart, float panStep, float lawStart, float lawStep,
                        bool accumulate, const float* gainArray) {
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray,
         RampedPanLaw(gainStart, gainStep, panStart, panStep, lawStart, lawStep));
}

void PanWidthStereo(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain,
                    float pan, float width, bool accumulate, const float* gainArray) {
  const float s = EqualPowerScale(width);
  const float direct = (1.0f + width) * s;
  const float cross = (1.0f - width) * s;
  const Coefficients<float> p = PanOf(gain, pan);
  // The width acts first, then the pan.
  const Coefficients<float> c{p.rl * cross + p.ll * direct, p.rl * direct + p.ll * cross,
                              p.rr * cross + p.lr * direct, p.rr * direct + p.lr * cross};
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, ConstantMatrix(c));
}

void StereoWidth(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float width,
                 bool normalise) {
  // Written as "not at least" so that a NaN width passes through too.
  if (!(static_cast<double>(fabsf(width - 1.0f)) >= 1e-10)) {
    if (n > 0 && outL != inL) memmove(outL, inL, static_cast<size_t>(n) * sizeof(float));
    if (n > 0 && outR != inR) memmove(outR, inR, static_cast<size_t>(n) * sizeof(float));
    return;
  }
  const float s = normalise ? EqualPowerScale(width) : 0.5f;
  const float direct = (1.0f + width) * s;
  const float cross = (1.0f - width) * s;
  Matrix(outL, outR, inL, inR, n, false, nullptr, ConstantMatrix(Coefficients<float>{direct, cross, cross, direct}));
}

void StereoWidthRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                       double widthStart, double widthStep, bool normalise) {
  const WidthRamp ramp{widthStart, widthStep, normalise};
  ForGroupsToFour(
      n,
      [&]<class V>(int32_t k) {
        V cross, direct;
        if constexpr (sizeof(V) == sizeof(float)) {
          const double w = widthStart + static_cast<double>(k) * widthStep;
          if (normalise) {
            const double s = static_cast<float>(0.5 / sqrt(0.5 * w * w + 0.5));
            cross = static_cast<float>((1.0 - w) * s);
            direct = static_cast<float>((1.0 + w) * s);
          } else {
            cross = static_cast<float>(0.5 - 0.5 * w);
            direct = static_cast<float>(0.5 * w + 0.5);
          }
        } else {
          ramp.Group(cross, direct, k);
        }
        const V l = LoadAs<V>(inL + k);
        const V r = LoadAs<V>(inR + k);
        Store(outL + k, Add(Mul(r, cross), Mul(l, direct)));
        Store(outR + k, Add(Mul(r, direct), Mul(l, cross)));
      },
      [](int32_t) {});
}

void SwapArrays(float* a, float* b, int32_t n) {
  // Moves only: the values' bits are exchanged, never interpreted.
  ForGroupsToFour(
      n,
      [&]<class V>(int32_t i) {
        if constexpr (sizeof(V) == sizeof(float)) {
          uint32_t x;
          uint32_t y;
          memcpy(&x, a + i, sizeof x);
          memcpy(&y, b + i, sizeof y);
          memcpy(a + i, &y, sizeof y);
          memcpy(b + i, &x, sizeof x);
        } else {
          const V x = LoadAs<V>(a + i);
          const V y = LoadAs<V>(b + i);
          Store(a + i, y);
          Store(b + i, x);
        }
      },
      [](int32_t) {});
}
