/*
 * Turns split positions into a pair of weights per band and applies them to stereo audio. Design
 * computes the weights and flags the bands when the band count is unchanged; ProcessBand consumes
 * a band's flag, so the new weights fade in over the next block of that band.
 */
#include "plugin/multiband/ZPanoramaCrossover.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZRampKernels.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"

void ZPanoramaCrossover::Reset() {
  bandCount_ = 0;
  std::fill(WeightsChanged.begin(), WeightsChanged.end(), uint8_t{0});
}

void ZPanoramaCrossover::Design(int32_t n, const double* p, bool midSide) {
  if (n < 1) return;
  const auto size = static_cast<size_t>(n);
  A.resize(size), B.resize(size), PreviousA.resize(size), PreviousB.resize(size), WeightsChanged.resize(size);
  if (n == bandCount_) {
    // Must run before A and B are refilled below, as they still hold the previous design here.
    PreviousA = A, PreviousB = B;
    std::fill(WeightsChanged.begin(), WeightsChanged.end(), uint8_t{1});
  }
  bandCount_ = n;
  midSide_ = midSide;
  std::fill(A.begin(), A.end(), 0.0);
  std::fill(B.begin(), B.end(), 0.0);
  A[0] = 1.0;
  B[size - 1] = 1.0;
  // Positions 0.25 and 0.5 give A = 1, 0.75, 0.5, which sums to 2.25; with w = 1 it is scaled to
  // 0.444, 0.333, 0.222.
  for (size_t i = 0; i + 1 < size; ++i) A[i + 1] = 1.0 - p[i], B[i] = p[i];
  // Mid/side needs half, because (l + r) / 2 + (l - r) / 2 gives l back.
  const double w = midSide ? 0.5 : 1.0;
  double sumA = 0.0, sumB = 0.0;
  for (size_t i = 0; i < size; ++i) sumA += A[i], sumB += B[i];
  for (size_t i = 0; i < size; ++i) {
    if (sumA > 0.0) A[i] *= w / sumA;
    if (sumB > 0.0) B[i] *= w / sumB;
  }
}

namespace {

// out = in * (w + i * dw): a ramp, a constant multiply, or a copy at 1.
void Weigh(const float* in, float* out, int32_t n, double w, double dw) {
  if (std::abs(dw) >= 1e-10)
    zkernel::MultiplyByRamp(out, in, n, w, dw);
  else if (w != 1.0)
    zvec::MultiplyConstant(in, static_cast<float>(w), out, n);
  else if (in != out)
    zvec::Copy(in, out, n);
}

}  // namespace

void ZPanoramaCrossover::ProcessBand(int32_t band, const float* l, const float* r, float* lo, float* ro, int32_t n) {
  const auto b = static_cast<size_t>(band);
  if (b >= A.size() || n <= 0) return;
  double a = A[b], bw = B[b], da = 0.0, db = 0.0;
  if (WeightsChanged[b] != 0) {
    WeightsChanged[b] = 0;
    // With a step of 1/n of the difference, the last sample is one step short of the new weight
    // and the next block starts on it.
    da = (A[b] - PreviousA[b]) / n;
    db = (B[b] - PreviousB[b]) / n;
    a = PreviousA[b];
    bw = PreviousB[b];
  }
  if (!midSide_) {
    Weigh(l, lo, n, a, da);
    Weigh(r, ro, n, bw, db);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    const double x = l[i], y = r[i];
    const auto m = static_cast<float>((x + y) * (a + i * da));
    const auto d = static_cast<float>((x - y) * (bw + i * db));
    lo[i] = m + d;
    ro[i] = m - d;
  }
}
