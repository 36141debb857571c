// The spectrum slope of the wide builds, one text for both: included by
// avx2/ZSpectrumSlopeAvx2.cpp and avx512/ZSpectrumSlopeAvx512.cpp inside
// their build's namespace, after that build's lanes header, its lane
// approximations and its ratio step
//   V SlopeRatios<V>(int32_t k, double rate, double c):
//     float((double)(k + j) * rate * c) for the lanes j of V,
// which rounds exactly as the SSE build's ratio does. No include guard: no
// other file includes this one.
//
// The groups (8 lanes, or 16, 8, 4; then one of 4) take the gain
// ApproxExp(ApproxLog(max(r, 1)) * s); the last 0 to 3 bins call logf and
// expf as the SSE build does for every bin, so they equal it bit for bit.
// Ratio and gain are formed in the same pass, so no ratio table is
// needed. The bound on a group's gain against the SSE build's is stated in
// ZSpectrumSlopeKernel.h.

namespace {

// log2(10) / 20: decibels per octave to the exponent of the frequency ratio.
constexpr double kSlopeDecibelsToExponent = 0.16609640474436813;

// The gain of ratio r: unity at and below 1 (ApproxLog(1) and logf(1) are
// +0, and e^0 is exactly 1 in both).
template <class V>
inline V SlopeGain(V r, V s) {
  return ApproxExp(Mul(ApproxLog(Max(r, Splat(r, 1.0f))), s));
}
inline float SlopeGain(float r, float s) { return expf(logf(r > 1.0f ? r : 1.0f) * s); }

}  // namespace

void ApplySpectrumSlope(float* dst, const float* src, int32_t n, double slope, double rate) {
  if (n <= 0) return;
  const float s = static_cast<float>(slope * kSlopeDecibelsToExponent);
  const double c = 1.0 / (40.0 * static_cast<double>(n));
  // Each group loads src before it stores: dst may be src itself.
  ForGroupsToFour(
      n,
      [&]<class V>(int32_t k) {
        const V r = SlopeRatios<V>(k, rate, c);
        Store(dst + k, Mul(SlopeGain(r, Splat(r, s)), LoadAs<V>(src + k)));
      },
      [](int32_t) {});
}
