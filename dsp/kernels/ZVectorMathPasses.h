// The block passes of one build of the transcendental maths (see
// ZVectorMathKernels.h). No namespace and no include guard of its own:
// included inside each build's namespace by its source (after <algorithm>
// and <cstring>), after it defines Entry: its SLEEF entry of each
// function, as the constants kLog ... kPow (doubles) and kLogF ... kPowF
// (floats); the vector an entry takes sets the lanes of a pass.
// Whole vectors go straight from memory. A tail of a block of at least one
// vector is the block's last whole vector, read before any store (so a pass
// in place reads its own inputs) and written after the others: its first
// lanes are computed twice to the same values, and no padded vector is
// built from single stores and read back whole (a store-forwarding stall a
// call). A block shorter than a vector goes through a vector padded with
// ones (the padding lanes are computed and dropped; one is in every
// function's domain and raises no flag). Each lane's result depends on its
// argument alone, so the overlap, the padding and the width change no bit.

namespace {

// The vector an entry takes (declared only: read through decltype).
template <typename R, typename V>
V VectorOf(R (*)(V));
template <typename R, typename V>
V VectorOf(R (*)(V, V));

// Unaligned moves of whole vectors (one instruction each once inlined).
template <typename V, typename T>
V LoadLanes(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof(V));
  return v;
}
template <typename V, typename T>
void StoreLanes(T* p, V v) {
  std::memcpy(p, &v, sizeof(V));
}

template <auto F, typename T>
void Over(const T* in, T* out, int32_t count) {
  using V = decltype(VectorOf(F));
  constexpr int32_t kLanes = sizeof(V) / sizeof(T);
  if (count >= kLanes) {
    const int32_t last = count - kLanes;
    const V tail = LoadLanes<V>(in + last);
    for (int32_t i = 0; i < last; i += kLanes) StoreLanes(out + i, F(LoadLanes<V>(in + i)));
    StoreLanes(out + last, F(tail));
    return;
  }
  if (count > 0) {
    T lanes[kLanes];
    std::fill_n(lanes, kLanes, T(1));
    for (int32_t k = 0; k < count; ++k) lanes[k] = in[k];
    StoreLanes(lanes, F(LoadLanes<V>(lanes)));
    for (int32_t k = 0; k < count; ++k) out[k] = lanes[k];
  }
}

template <auto F, typename T>
void Over2(const T* a, const T* b, T* out, int32_t count) {
  using V = decltype(VectorOf(F));
  constexpr int32_t kLanes = sizeof(V) / sizeof(T);
  if (count >= kLanes) {
    const int32_t last = count - kLanes;
    const V tailA = LoadLanes<V>(a + last);
    const V tailB = LoadLanes<V>(b + last);
    for (int32_t i = 0; i < last; i += kLanes)
      StoreLanes(out + i, F(LoadLanes<V>(a + i), LoadLanes<V>(b + i)));
    StoreLanes(out + last, F(tailA, tailB));
    return;
  }
  if (count > 0) {
    T x[kLanes];
    T y[kLanes];
    std::fill_n(x, kLanes, T(1));
    std::fill_n(y, kLanes, T(1));
    for (int32_t k = 0; k < count; ++k) x[k] = a[k], y[k] = b[k];
    StoreLanes(x, F(LoadLanes<V>(x), LoadLanes<V>(y)));
    for (int32_t k = 0; k < count; ++k) out[k] = x[k];
  }
}

}  // namespace

void LogPass(const double* in, double* out, int32_t count) { Over<Entry::kLog>(in, out, count); }
void ExpPass(const double* in, double* out, int32_t count) { Over<Entry::kExp>(in, out, count); }
void CoshPass(const double* in, double* out, int32_t count) { Over<Entry::kCosh>(in, out, count); }
void AtanPass(const double* in, double* out, int32_t count) { Over<Entry::kAtan>(in, out, count); }
void TanhPass(const double* in, double* out, int32_t count) { Over<Entry::kTanh>(in, out, count); }
void PowPass(const double* base, const double* exponent, double* out, int32_t count) {
  Over2<Entry::kPow>(base, exponent, out, count);
}

void LogFPass(const float* in, float* out, int32_t count) { Over<Entry::kLogF>(in, out, count); }
void ExpFPass(const float* in, float* out, int32_t count) { Over<Entry::kExpF>(in, out, count); }
void TanhFPass(const float* in, float* out, int32_t count) { Over<Entry::kTanhF>(in, out, count); }
void AtanFPass(const float* in, float* out, int32_t count) { Over<Entry::kAtanF>(in, out, count); }
void PowFPass(const float* base, const float* exponent, float* out, int32_t count) {
  Over2<Entry::kPowF>(base, exponent, out, count);
}
