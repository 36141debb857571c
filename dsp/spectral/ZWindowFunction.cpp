/*
 * Computes window curves and the sums that go with them. Ensure passes on to Generate when size or
 * type differ; Generate records both, resizes the storage, lets FillValues write the curve,
 * optionally rewrites the first half from the second and takes the sums last. FillValues is static
 * and touches no object state, so it can equally fill a caller's own array.
 */
#include "dsp/spectral/ZWindowFunction.h"

#include <cmath>
#include <numbers>

#include "core/ZException.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorStats.h"
#include "platform/vector/ZVectorWindow.h"

namespace {

constexpr double kPi = std::numbers::pi;

const char* const kTypeNames[ZWindowFunction::kTypeCount] = {
    "Rectangular", "Hamming", "Hann", "Blackman", "Cosine", "Lanczos", "Bartlett", "Gauss", "Kaiser",
};

// I0(x) = sum over k of ((x/2)^k / k!)^2, cut as the window's design rule says.
double BesselI0(double x) {
  double sum = 1.0;
  double term = 1.0;
  for (int32_t k = 1; k <= 25; ++k) {
    // term holds (x/2)^k / k!, built from the one before, so no separate power or factorial grows
    // large. For x = 2 the terms are 1, 1/2, 1/6 and the sum runs 2, 2.25, 2.278.
    term = term * (x / 2.0) / k;
    sum += term * term;
    if (term * term < 1e-8 * sum) break;
  }
  return sum;
}

}  // namespace

const char* ZWindowFunction::TypeName(int32_t type) {
  return type >= 0 && type < kTypeCount ? kTypeNames[type] : nullptr;
}

double ZWindowFunction::KaiserAlpha(double attenuationDb) {
  return attenuationDb < 20.0 ? 0.0 : 0.0551 * attenuationDb - 0.47937;
}

void ZWindowFunction::Ensure(int32_t size, int32_t type, bool complementary) {
  if (size != size_ || type != type_) Generate(size, type, complementary);
}

void ZWindowFunction::Generate(int32_t size, int32_t type, bool complementary) {
  sum_ = 0.0f;
  type_ = type;
  size_ = size;
  samples_.SetCount(size > 0 ? size : 0);
  if (size < 1) return;
  // A negative type would select no formula just as one above 8 does.
  if (type < 0 || type >= kTypeCount) throw ZException(ZString("Unknown signal window type."));
  float* w = samples_.Data();
  FillValues(w, size, type, parameter_);
  if (complementary && size > 1) {
    const int32_t h = size / 2;
    // Working in place is fine because the loop writes below h and reads from h upwards. With size
    // 4, w[0] becomes 1 - w[2] and w[1] becomes 1 - w[3].
    for (int32_t n = 0; n < h; ++n) w[n] = 1.0f - w[n + h];
  }
  // The sums come after the complementary step, which changes the values they describe.
  sum_ = zvec::Sum(w, size);
  sumOfSquares_ = zvec::Dot(w, w, size);
}

void ZWindowFunction::FillValues(float* w, int32_t n, int32_t type, double parameter) {
  // A single value would make m zero, and the formulas below divide by m.
  if (n == 1 || type == kRectangular) {
    zvec::Set(1.0f, w, n);
    return;
  }
  const double m = n - 1;
  switch (type) {
    case kHann:
      zvec::Set(1.0f, w, n);
      zvec::ApplyHannWindow(w, n);
      return;
    case kBlackman:
      zvec::Set(1.0f, w, n);
      zvec::ApplyBlackmanWindow(zvec::kBlackmanClassicAlpha, w, n);
      return;
    case kBartlett:
      zvec::Set(1.0f, w, n);
      zvec::ApplyBartlettWindow(w, n);
      return;
    case kHamming:
      for (int32_t i = 0; i < n; ++i) w[i] = static_cast<float>(0.53836 - 0.46164 * std::cos(2.0 * kPi * i / m));
      return;
    case kCosine:
      for (int32_t i = 0; i < n; ++i) w[i] = static_cast<float>(std::sin(kPi * i / m));
      return;
    case kLanczos:
      for (int32_t i = 0; i < n; ++i) {
        // An odd n puts x = 0 on the middle value (n = 5, i = 2: 4 / 4 - 1), where sin(x) / x
        // would be 0 / 0; the limit 1 is stored instead.
        const double x = 2.0 * i / m - 1.0;
        w[i] = std::fabs(x) < 1e-10 ? 1.0f : static_cast<float>(std::sin(x) / x);
      }
      return;
    case kGauss:
      for (int32_t i = 0; i < n; ++i) {
        const double x = 5.0 * (i - m / 2.0) / m;
        w[i] = static_cast<float>(std::exp(-0.5 * x * x));
      }
      return;
    case kKaiser: {
      const double b = 2.0 * KaiserAlpha(parameter);
      const double norm = 1.0 / BesselI0(b);
      const double centre = static_cast<double>(n / 2);  // integer middle
      const double nn = static_cast<double>(n) * n;
      for (int32_t i = 0; i < n; ++i) {
        const double u = i - centre;
        // For n = 4 the centre is 2 and u runs from -2 to 1, giving r = 0, 0.75, 1, 0.75. The
        // clamp below keeps a rounding error from passing a negative number to the root.
        const double r = 1.0 - 4.0 * u * u / nn;
        w[i] = static_cast<float>(BesselI0(b * std::sqrt(r > 0.0 ? r : 0.0)) * norm);
      }
      return;
    }
    default:
      return;
  }
}
