// The ramp kernels of the wide builds, one text for both: included by
// avx2/ZRampAvx2.cpp and avx512/ZRampAvx512.cpp inside their build's
// namespace, after that build's lanes header, whose group types, loads,
// stores, halves, joins and group frame ForGroupsDownTo (the same names in
// both) they use. Each object so compiles its own copy for
// its own instructions; no other file includes this one, and it has no
// include guard.
//
// Bit for bit the SSE build's: the double ramp of four lanes
// start + {0, 1, 2, 3} * step advanced by 4 * step per four elements (one
// four-lane double vector), the elements' arithmetic over whole groups of
// the widest float type, then at most one group of each narrower width
// down to eight (down to four for the two-ramp mix), the rest restarting at
// start + m * step; every product and sum rounded on its own. The lanes are
// one chain of additions, so the ramp itself runs no faster than in the SSE
// build; the elements' own arithmetic runs a whole vector wide. Cost per
// element: a quarter of a double add, one conversion and the element's
// arithmetic.

namespace {

class RampLanes4 {
 public:
  RampLanes4(double start, double step)
      : lanes_(_mm256_add_pd(_mm256_set1_pd(start), _mm256_mul_pd(_mm256_set_pd(3.0, 2.0, 1.0, 0.0), _mm256_set1_pd(step)))),
        advance_(_mm256_mul_pd(_mm256_set1_pd(4.0), _mm256_set1_pd(step))) {}

  // The next values of a group of V rounded to float: four from the lanes,
  // a wider group as its two halves in order, the first in the low lanes.
  template <class V>
  V Next() {
    if constexpr (sizeof(V) == sizeof(__m128)) {
      const __m128 values = _mm256_cvtpd_ps(lanes_);
      lanes_ = _mm256_add_pd(lanes_, advance_);
      return values;
    } else {
      using Half = decltype(HalfOf(V{}));
      const Half low = Next<Half>();
      return Join(low, Next<Half>());
    }
  }

 private:
  __m256d lanes_;
  __m256d advance_;
};

// Where the element-by-element rest restarts after m elements: a product,
// not the accumulated lanes.
inline double RampRestart(double start, double step, int32_t m) {
  return m > 0 ? start + static_cast<double>(m) * step : start;
}

}  // namespace

double FillRamp(float* dst, int32_t n, double start, double step) {
  if (n <= 0) return start;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes4 ramp(start, step);
    auto group = [&]<class V>(int32_t i) { Store(dst + i, ramp.Next<V>()); };
    k = ForGroupsDownTo<8>(n, k, group);
  }
  double value = RampRestart(start, step, k);
  for (; k < n; ++k) {
    dst[k] = static_cast<float>(value);
    value += step;
  }
  return value;
}

double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step) {
  if (n <= 0) return start;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes4 ramp(start, step);
    auto group = [&]<class V>(int32_t i) {
      const V x = LoadAs<V>(src + i);
      Store(dst + i, Mul(ramp.Next<V>(), x));
    };
    k = ForGroupsDownTo<8>(n, k, group);
  }
  double value = RampRestart(start, step, k);
  for (; k < n; ++k) {
    dst[k] = static_cast<float>(value) * src[k];
    value += step;
  }
  return value;
}

void AddScaledByRamp(float* dst, const float* src, int32_t n, double start, double step) {
  if (n <= 0) return;
  int32_t k = 0;
  if (n >= 8) {
    RampLanes4 ramp(start, step);
    auto group = [&]<class V>(int32_t i) {
      const V x = LoadAs<V>(src + i);
      const V d = LoadAs<V>(dst + i);
      Store(dst + i, Add(d, Mul(ramp.Next<V>(), x)));
    };
    k = ForGroupsDownTo<8>(n, k, group);
  }
  double value = RampRestart(start, step, k);
  for (; k < n; ++k) {
    dst[k] = dst[k] + static_cast<float>(value) * src[k];
    value += step;
  }
}

void WeightedSumRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA,
                       double startB, double stepB) {
  if (n <= 0) return;
  int32_t k = 0;
  if (n >= 4) {
    RampLanes4 rampA(startA, stepA);
    RampLanes4 rampB(startB, stepB);
    auto group = [&]<class V>(int32_t i) {
      const V ga = rampA.Next<V>();
      const V gb = rampB.Next<V>();
      Store(dst + i, Add(Mul(gb, LoadAs<V>(b + i)), Mul(ga, LoadAs<V>(a + i))));
    };
    k = ForGroupsDownTo<4>(n, k, group);
  }
  double valueA = RampRestart(startA, stepA, k);
  double valueB = RampRestart(startB, stepB, k);
  for (; k < n; ++k) {
    dst[k] = static_cast<float>(valueB) * b[k] + static_cast<float>(valueA) * a[k];
    valueA += stepA;
    valueB += stepB;
  }
}
