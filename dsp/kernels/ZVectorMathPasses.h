// The block passes of one build of the transcendental maths (see
// ZVectorMathKernels.h). No namespace and no include guard of its own:
// included inside each build's namespace by its source, after it defines
//   DoubleVector, FloatVector  the vectors of its entries: Scalar, Vector,
//                              kLanes, Load and Store (unaligned);
//   Entry                      its SLEEF entry of each function, as the
//                              constants kLog ... kPow (doubles) and
//                              kLogF ... kPowF (floats).
// Whole vectors go straight from memory; the tail through a vector padded
// with ones (the padding lanes are computed and dropped; one is in every
// function's domain and raises no flag). Each lane's result depends on its
// argument alone, so the padding and the width change no bit.

namespace {

template <class L, auto F>
void Over(const typename L::Scalar* in, typename L::Scalar* out, int32_t count) {
  using T = typename L::Scalar;
  int32_t i = 0;
  for (; i + L::kLanes <= count; i += L::kLanes) L::Store(out + i, F(L::Load(in + i)));
  if (i < count) {
    alignas(64) T lanes[L::kLanes];
    for (int32_t k = 0; k < L::kLanes; ++k) lanes[k] = i + k < count ? in[i + k] : T(1);
    L::Store(lanes, F(L::Load(lanes)));
    for (int32_t k = 0; i + k < count; ++k) out[i + k] = lanes[k];
  }
}

template <class L, auto F>
void Over2(const typename L::Scalar* a, const typename L::Scalar* b, typename L::Scalar* out, int32_t count) {
  using T = typename L::Scalar;
  int32_t i = 0;
  for (; i + L::kLanes <= count; i += L::kLanes) L::Store(out + i, F(L::Load(a + i), L::Load(b + i)));
  if (i < count) {
    alignas(64) T x[L::kLanes];
    alignas(64) T y[L::kLanes];
    for (int32_t k = 0; k < L::kLanes; ++k) {
      x[k] = i + k < count ? a[i + k] : T(1);
      y[k] = i + k < count ? b[i + k] : T(1);
    }
    L::Store(x, F(L::Load(x), L::Load(y)));
    for (int32_t k = 0; i + k < count; ++k) out[i + k] = x[k];
  }
}

}  // namespace

void LogPass(const double* in, double* out, int32_t count) { Over<DoubleVector, Entry::kLog>(in, out, count); }
void ExpPass(const double* in, double* out, int32_t count) { Over<DoubleVector, Entry::kExp>(in, out, count); }
void CoshPass(const double* in, double* out, int32_t count) { Over<DoubleVector, Entry::kCosh>(in, out, count); }
void AtanPass(const double* in, double* out, int32_t count) { Over<DoubleVector, Entry::kAtan>(in, out, count); }
void TanhPass(const double* in, double* out, int32_t count) { Over<DoubleVector, Entry::kTanh>(in, out, count); }
void PowPass(const double* base, const double* exponent, double* out, int32_t count) {
  Over2<DoubleVector, Entry::kPow>(base, exponent, out, count);
}

void LogFPass(const float* in, float* out, int32_t count) { Over<FloatVector, Entry::kLogF>(in, out, count); }
void ExpFPass(const float* in, float* out, int32_t count) { Over<FloatVector, Entry::kExpF>(in, out, count); }
void TanhFPass(const float* in, float* out, int32_t count) { Over<FloatVector, Entry::kTanhF>(in, out, count); }
void AtanFPass(const float* in, float* out, int32_t count) { Over<FloatVector, Entry::kAtanF>(in, out, count); }
void PowFPass(const float* base, const float* exponent, float* out, int32_t count) {
  Over2<FloatVector, Entry::kPowF>(base, exponent, out, count);
}
