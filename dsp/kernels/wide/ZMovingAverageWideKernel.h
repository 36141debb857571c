// The moving average of the wide builds, one text for both: included by
// avx2/ZMovingAverageAvx2.cpp and avx512/ZMovingAverageAvx512.cpp inside
// their build's namespace. No include guard: no other file includes this
// one.
//
// The two window sums are one chain of double additions per output, each
// rounded where the SSE build rounds it (the sum behind gains src[i], then
// loses src[i - behind]; the sum ahead loses src[i], then gains
// src[i + lead]), so the results equal the SSE build's bit for bit; wider
// lanes cannot shorten that chain without changing its rounding. What the
// wide builds save is the SSE build's two later passes over dst: each
// output is scaled by float(1/length) and clamped as it is written, off
// the chain. Cost: two dependent double additions per output.

namespace {

// float(sum) * scale, raised to 0 below 0 when clamping (NaN and -0 stay,
// as the SSE build's threshold leaves them).
template <bool kClamp>
inline float AveragedOutput(double sum, float scale) {
  const float v = static_cast<float>(sum) * scale;
  if constexpr (kClamp) return v < 0.0f ? 0.0f : v;
  return v;
}

template <bool kClamp>
void AverageRun(float* dst, const float* src, int32_t n, int32_t behind, int32_t lead, double ahead, float scale) {
  double back = 0.0;
  int32_t i = 0;
  if (n >= behind + lead) {
    // Nothing leaves during the first `behind` outputs, nothing enters
    // during the last `lead` ones, so the middle needs no index tests.
    for (; i < behind; ++i) {
      dst[i] = AveragedOutput<kClamp>(back + ahead, scale);
      back = back + static_cast<double>(src[i]);
      ahead = ahead - static_cast<double>(src[i]);
      ahead = ahead + static_cast<double>(src[i + lead]);
    }
    for (; i < n - lead; ++i) {
      dst[i] = AveragedOutput<kClamp>(back + ahead, scale);
      back = back + static_cast<double>(src[i]);
      back = back - static_cast<double>(src[i - behind]);
      ahead = ahead - static_cast<double>(src[i]);
      ahead = ahead + static_cast<double>(src[i + lead]);
    }
    for (; i < n; ++i) {
      dst[i] = AveragedOutput<kClamp>(back + ahead, scale);
      back = back + static_cast<double>(src[i]);
      back = back - static_cast<double>(src[i - behind]);
      ahead = ahead - static_cast<double>(src[i]);
    }
    return;
  }
  // A window longer than the array: test both ends at every output.
  for (; i < n; ++i) {
    dst[i] = AveragedOutput<kClamp>(back + ahead, scale);
    back = back + static_cast<double>(src[i]);
    if (i >= behind) back = back - static_cast<double>(src[i - behind]);
    ahead = ahead - static_cast<double>(src[i]);
    if (static_cast<int64_t>(i) + lead < n) ahead = ahead + static_cast<double>(src[i + lead]);
  }
}

}  // namespace

void MovingAverage(float* dst, const float* src, int32_t n, int32_t length, bool clampNegatives) {
  if (n <= 0) return;
  if (length < 1) length = 1;
  const int32_t behind = length / 2;
  const int32_t lead = length - behind;  // (length + 1) / 2 without overflow
  const double ahead = static_cast<double>(zvec::Sum(src, lead < n ? lead : n));
  const float scale = static_cast<float>(1.0 / length);
  if (clampNegatives) {
    AverageRun<true>(dst, src, n, behind, lead, ahead, scale);
  } else {
    AverageRun<false>(dst, src, n, behind, lead, ahead, scale);
  }
}
