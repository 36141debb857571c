#include "dsp/kernels/sse/ZStereoSse.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>

#include "dsp/kernels/sse/ZSseLanes.h"
#include "platform/vector/ZVectorCopy.h"

namespace zkernel::sse {

namespace {

struct Coefficients {
  float ll, rl, lr, rr;
};
struct Coefficients4 {
  __m128 ll, rl, lr, rr;
};

// Balance pan; "p < 0" is false for a NaN pan, which takes the second row.
Coefficients Pan(float g, float p) {
  if (p < 0.0f) return {g, -g * p, 0.0f, (1.0f + p) * g};
  return {(1.0f - p) * g, 0.0f, p * g, g};
}

Coefficients WithLaw(Coefficients c, float law, float p) {
  const float k = (law - 1.0f) * std::fabs(p) + 1.0f;
  return {c.ll * k, c.rl * k, c.lr * k, c.rr * k};
}

// Pan above, lane by lane, the row chosen per lane.
Coefficients4 Pan4(__m128 g, __m128 p) {
  const __m128 one = _mm_set1_ps(1.0f);
  const __m128 zero = _mm_setzero_ps();
  const __m128 negative = _mm_cmplt_ps(p, zero);
  const __m128 minusG = _mm_xor_ps(g, _mm_set1_ps(-0.0f));
  return {SelectLanes(negative, g, _mm_mul_ps(_mm_sub_ps(one, p), g)),
          SelectLanes(negative, _mm_mul_ps(minusG, p), zero),
          SelectLanes(negative, zero, _mm_mul_ps(p, g)),
          SelectLanes(negative, _mm_mul_ps(_mm_add_ps(one, p), g), g)};
}

Coefficients4 WithLaw4(Coefficients4 c, __m128 law, __m128 p) {
  const __m128 absP = AbsLanes(p);
  const __m128 k = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(law, _mm_set1_ps(1.0f)), absP), _mm_set1_ps(1.0f));
  return {_mm_mul_ps(c.ll, k), _mm_mul_ps(c.rl, k), _mm_mul_ps(c.lr, k), _mm_mul_ps(c.rr, k)};
}

// 0.5 / sqrt(0.5 * w * w + 0.5) from the hardware estimate and one
// Newton-Raphson step: no division, no square root.
float EqualPowerScale(float w) {
  const float e = 0.5f * w * w + 0.5f;
  const float y = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(e)));
  return 0.5f * y * (1.5f - 0.5f * e * y * y);
}

// Coefficient sources for the matrix loop: Four() gives the next four
// samples' coefficients, Tail(m) prepares the element-by-element part after
// m samples, One() gives the next sample's.
class Constant {
 public:
  explicit Constant(Coefficients c)
      : c_(c), c4_{_mm_set1_ps(c.ll), _mm_set1_ps(c.rl), _mm_set1_ps(c.lr), _mm_set1_ps(c.rr)} {}
  Coefficients4 Four() { return c4_; }
  void Tail(int32_t) {}
  Coefficients One() { return c_; }

 private:
  Coefficients c_;
  Coefficients4 c4_;
};

// A value moving linearly in float: lanes start + {0,1,2,3} * step, plus
// 4 * step per group; the tail restarts from start + m * step.
class Ramp {
 public:
  Ramp(float start, float step)
      : start_(start),
        step_(step),
        lanes_(_mm_add_ps(_mm_set1_ps(start), _mm_mul_ps(_mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f), _mm_set1_ps(step)))),
        groupStep_(_mm_set1_ps(4.0f * step)),
        value_(start) {}
  __m128 NextFour() {
    const __m128 v = lanes_;
    lanes_ = _mm_add_ps(lanes_, groupStep_);
    return v;
  }
  void Tail(int32_t m) { value_ = start_ + static_cast<float>(m) * step_; }
  float NextOne() {
    const float v = value_;
    value_ = value_ + step_;
    return v;
  }

 private:
  float start_, step_;
  __m128 lanes_, groupStep_;
  float value_;
};

class RampedPan {
 public:
  RampedPan(float gainStart, float gainStep, float panStart, float panStep)
      : gain_(gainStart, gainStep), pan_(panStart, panStep) {}
  Coefficients4 Four() {
    const __m128 g = gain_.NextFour();
    return Pan4(g, pan_.NextFour());
  }
  void Tail(int32_t m) {
    gain_.Tail(m);
    pan_.Tail(m);
  }
  Coefficients One() {
    const float g = gain_.NextOne();
    return Pan(g, pan_.NextOne());
  }

 private:
  Ramp gain_, pan_;
};

class RampedPanLaw {
 public:
  RampedPanLaw(float gainStart, float gainStep, float panStart, float panStep, float lawStart, float lawStep)
      : gain_(gainStart, gainStep), pan_(panStart, panStep), law_(lawStart, lawStep) {}
  Coefficients4 Four() {
    const __m128 g = gain_.NextFour();
    const __m128 p = pan_.NextFour();
    return WithLaw4(Pan4(g, p), law_.NextFour(), p);
  }
  void Tail(int32_t m) {
    gain_.Tail(m);
    pan_.Tail(m);
    law_.Tail(m);
  }
  Coefficients One() {
    const float g = gain_.NextOne();
    const float p = pan_.NextOne();
    return WithLaw(Pan(g, p), law_.NextOne(), p);
  }

 private:
  Ramp gain_, pan_, law_;
};

// outL = l * cLL + r * cRL, outR = r * cRR + l * cLR, with the optional
// per-sample input gain and accumulation; one loop per combination so the
// sample loop has no option tests. Both inputs of a step are loaded before
// its outputs are stored, which makes in-place calls safe.
template <bool kAccumulate, bool kGain, class Source>
void MatrixLoop(float* outL, float* outR, const float* inL, const float* inR, int32_t n, const float* gain,
                Source source) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128 l = _mm_loadu_ps(inL + i);
    __m128 r = _mm_loadu_ps(inR + i);
    if constexpr (kGain) {
      const __m128 g = _mm_loadu_ps(gain + i);
      l = _mm_mul_ps(l, g);
      r = _mm_mul_ps(r, g);
    }
    const Coefficients4 c = source.Four();
    __m128 left = _mm_add_ps(_mm_mul_ps(l, c.ll), _mm_mul_ps(r, c.rl));
    __m128 right = _mm_add_ps(_mm_mul_ps(r, c.rr), _mm_mul_ps(l, c.lr));
    if constexpr (kAccumulate) {
      left = _mm_add_ps(_mm_loadu_ps(outL + i), left);
      right = _mm_add_ps(_mm_loadu_ps(outR + i), right);
    }
    _mm_storeu_ps(outL + i, left);
    _mm_storeu_ps(outR + i, right);
  }
  source.Tail(i);
  for (; i < n; ++i) {
    float l = inL[i];
    float r = inR[i];
    if constexpr (kGain) {
      l = l * gain[i];
      r = r * gain[i];
    }
    const Coefficients c = source.One();
    float left = l * c.ll + r * c.rl;
    float right = r * c.rr + l * c.lr;
    if constexpr (kAccumulate) {
      left = outL[i] + left;
      right = outR[i] + right;
    }
    outL[i] = left;
    outR[i] = right;
  }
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
  const __m128 half = _mm_set1_ps(0.5f);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(a + i);
    const __m128 y = _mm_loadu_ps(b + i);
    __m128 sum = _mm_add_ps(x, y);
    __m128 difference = _mm_sub_ps(x, y);
    if constexpr (kHalf) {
      sum = _mm_mul_ps(sum, half);
      difference = _mm_mul_ps(difference, half);
    }
    _mm_storeu_ps(out1 + i, sum);
    _mm_storeu_ps(out2 + i, difference);
  }
  for (; i < n; ++i) {
    const float x = a[i];
    const float y = b[i];
    float sum = x + y;
    float difference = x - y;
    if constexpr (kHalf) {
      sum = sum * 0.5f;
      difference = difference * 0.5f;
    }
    out1[i] = sum;
    out2[i] = difference;
  }
}

}  // namespace

void SumDifferenceHalf(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  SumDifferenceLoop<true>(out1, out2, a, b, n);
}

void SumDifference(float* out1, float* out2, const float* a, const float* b, int32_t n) {
  SumDifferenceLoop<false>(out1, out2, a, b, n);
}

void PanStereo(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain, float pan,
               bool accumulate, const float* gainArray) {
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, Constant(Pan(gain, pan)));
}

void PanStereoRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gainStart,
                     float gainStep, float panStart, float panStep, bool accumulate, const float* gainArray) {
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, RampedPan(gainStart, gainStep, panStart, panStep));
}

void PanStereoLaw(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float gain, float pan,
                  float law, bool accumulate, const float* gainArray) {
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, Constant(WithLaw(Pan(gain, pan), law, pan)));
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
  const Coefficients p = Pan(gain, pan);
  // The width acts first, then the pan.
  const Coefficients c{p.rl * cross + p.ll * direct, p.rl * direct + p.ll * cross, p.rr * cross + p.lr * direct,
                       p.rr * direct + p.lr * cross};
  Matrix(outL, outR, inL, inR, n, accumulate, gainArray, Constant(c));
}

void StereoWidth(float* outL, float* outR, const float* inL, const float* inR, int32_t n, float width,
                 bool normalise) {
  // Written as "not at least" so that a NaN width passes through too.
  if (!(static_cast<double>(std::fabs(width - 1.0f)) >= 1e-10)) {
    zvec::Copy(inL, outL, n);  // a copy onto itself does nothing
    zvec::Copy(inR, outR, n);
    return;
  }
  const float s = normalise ? EqualPowerScale(width) : 0.5f;
  const float direct = (1.0f + width) * s;
  const float cross = (1.0f - width) * s;
  Matrix(outL, outR, inL, inR, n, false, nullptr, Constant(Coefficients{direct, cross, cross, direct}));
}

void StereoWidthRamped(float* outL, float* outR, const float* inL, const float* inR, int32_t n,
                       double widthStart, double widthStep, bool normalise) {
  // Coefficients of samples k and k + 1 as floats in the low two lanes;
  // the same double operations as the one-by-one part below (the packed
  // square root and division are exact too).
  const __m128d start = _mm_set1_pd(widthStart);
  const __m128d step = _mm_set1_pd(widthStep);
  const __m128d half = _mm_set1_pd(0.5);
  const __m128d one = _mm_set1_pd(1.0);
  auto pair = [&](int32_t k, __m128& cross, __m128& direct) {
    const __m128d w = _mm_add_pd(start, _mm_mul_pd(_mm_set_pd(k + 1.0, static_cast<double>(k)), step));
    if (normalise) {
      const __m128d e = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(half, w), w), half);
      const __m128d s = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_div_pd(half, _mm_sqrt_pd(e))));
      cross = _mm_cvtpd_ps(_mm_mul_pd(_mm_sub_pd(one, w), s));
      direct = _mm_cvtpd_ps(_mm_mul_pd(_mm_add_pd(one, w), s));
    } else {
      cross = _mm_cvtpd_ps(_mm_sub_pd(half, _mm_mul_pd(half, w)));
      direct = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(half, w), half));
    }
  };
  int32_t k = 0;
  for (; k + 4 <= n; k += 4) {
    __m128 crossLo, directLo, crossHi, directHi;
    pair(k, crossLo, directLo);
    pair(k + 2, crossHi, directHi);
    const __m128 cross = _mm_movelh_ps(crossLo, crossHi);
    const __m128 direct = _mm_movelh_ps(directLo, directHi);
    const __m128 l = _mm_loadu_ps(inL + k);
    const __m128 r = _mm_loadu_ps(inR + k);
    _mm_storeu_ps(outL + k, _mm_add_ps(_mm_mul_ps(r, cross), _mm_mul_ps(l, direct)));
    _mm_storeu_ps(outR + k, _mm_add_ps(_mm_mul_ps(r, direct), _mm_mul_ps(l, cross)));
  }
  for (; k < n; ++k) {
    const double w = widthStart + static_cast<double>(k) * widthStep;
    float cross;
    float direct;
    if (normalise) {
      const double s = static_cast<float>(0.5 / std::sqrt(0.5 * w * w + 0.5));
      cross = static_cast<float>((1.0 - w) * s);
      direct = static_cast<float>((1.0 + w) * s);
    } else {
      cross = static_cast<float>(0.5 - 0.5 * w);
      direct = static_cast<float>(0.5 * w + 0.5);
    }
    const float l = inL[k];
    const float r = inR[k];
    outL[k] = r * cross + l * direct;
    outR[k] = r * direct + l * cross;
  }
}

void SwapArrays(float* a, float* b, int32_t n) {
  // Integer moves: the values' bits are exchanged, never interpreted.
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), y);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), x);
  }
  for (; i < n; ++i) {
    uint32_t x;
    uint32_t y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    std::memcpy(a + i, &y, sizeof y);
    std::memcpy(b + i, &x, sizeof x);
  }
}

}  // namespace zkernel::sse
