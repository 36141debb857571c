#include "modules/common/ZFractionalDelayRing.h"

#include <algorithm>
#include <cmath>

void ZFractionalDelayRing::Resize(int32_t samples) {
  int32_t size = 4;
  while (size < samples && size < (1 << 30)) size <<= 1;
  Buffer.SetCount(size);
  for (float& v : Buffer) v = 0.0f;
  Size = size;
  WriteIndex = 0;
}

float ReadCubic(const ZFractionalDelayRing& ring, double position) {
  const double x = position + ring.BaseOffset;
  const double whole = std::trunc(x);
  const int32_t k = static_cast<int32_t>(whole);
  const float t = static_cast<float>(x - whole);
  const int32_t m = ring.Size - 1;
  // Adding the size keeps the index positive down to minus the size.
  const int32_t j = k + ring.WriteIndex + ring.Size;
  const float* b = ring.Buffer.Data();
  const float ym1 = b[(j - 1) & m];
  const float y0 = b[j & m];
  const float y1 = b[(j + 1) & m];
  const float y2 = b[(j + 2) & m];
  return y0 + t * (0.5f * (y1 - ym1) +
                   t * (2.0f * y1 + ym1 - 2.5f * y0 - 0.5f * y2 + 0.5f * t * (y2 - ym1 + 3.0f * (y0 - y1))));
}

namespace {

constexpr double kSincCutoff = 0.8314723729548406;
constexpr double kKaiserBeta = 9.838;
constexpr double kKaiserHalfWidth = 19.0;
constexpr double kPi = 3.14159265358979323846;

// The modified Bessel function of the first kind, order 0, by its power
// series (converges fast for the arguments of the window, below 10).
double BesselI0(double x) {
  double sum = 1.0, term = 1.0;
  const double q = 0.25 * x * x;
  for (int k = 1; k < 64 && term > 1e-17 * sum; ++k) {
    term *= q / (static_cast<double>(k) * k);
    sum += term;
  }
  return sum;
}

struct SincTable {
  double h[kSincTableSize];
  SincTable() {
    const double norm = 1.0 / BesselI0(kKaiserBeta);
    h[0] = kSincCutoff;
    for (int32_t j = 1; j < kSincTableSize; ++j) {
      const double u = static_cast<double>(j) / kSincStepsPerTap;
      const double r = u / kKaiserHalfWidth;
      const double w = BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) * norm;
      h[j] = std::sin(kPi * kSincCutoff * u) / (kPi * u) * w;
    }
  }
};

// h at u = (i + t) / 128 for the table position p = 128 u.
inline double Kernel(const double* h, double p) {
  const int32_t i = static_cast<int32_t>(p);
  const double t = p - i;
  return h[i] * (1.0 - t) + h[i + 1] * t;
}

}  // namespace

const double* SincKernelTable() {
  static const SincTable table;
  return table.h;
}

float SincInterpolate(const float* window, double fraction) {
  const double* h = SincKernelTable();
  const double left = fraction * kSincStepsPerTap;
  const double right = (1.0 - fraction) * kSincStepsPerTap;
  // The left taps sit at k + 1 + f, the right ones at k + 1 - f: the same
  // position within each table step, so one weight serves each side.
  const int32_t li = static_cast<int32_t>(left);
  const double lt = left - li;
  const int32_t ri = static_cast<int32_t>(right);
  const double rt = right - ri;
  double sum = window[18] * Kernel(h, left);
  for (int32_t k = 0; k < 18; ++k) {
    const int32_t lj = li + (k + 1) * kSincStepsPerTap;
    const int32_t rj = ri + k * kSincStepsPerTap;
    sum += window[17 - k] * (h[lj] * (1.0 - lt) + h[lj + 1] * lt);
    sum += window[19 + k] * (h[rj] * (1.0 - rt) + h[rj + 1] * rt);
  }
  return static_cast<float>(sum);
}

float ReadSincAt(const ZFractionalDelayRing& ring, int32_t index, double fraction) {
  const int32_t b = ring.Size;
  const int32_t mask = b - 1;
  const float* buffer = ring.Buffer.Data();
  if (b > kSincTaps - 1) {
    const int32_t a = (index + b) & mask;
    if (a >= 18 && a + 18 < b) return SincInterpolate(buffer + a - 18, fraction);
  }
  float window[kSincTaps];
  for (int32_t i = 0; i < kSincTaps; ++i) window[i] = buffer[(index + 2 * b + i - 18) & mask];
  return SincInterpolate(window, fraction);
}

float ReadSinc(const ZFractionalDelayRing& ring, double position) {
  const double x = position + ring.BaseOffset;
  const double whole = std::floor(x);
  return ReadSincAt(ring, static_cast<int32_t>(whole) + ring.WriteIndex, x - whole);
}
