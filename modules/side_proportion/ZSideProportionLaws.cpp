// The eight mixing laws of the ratio module, one value or whole blocks.
#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZElementwiseKernels.h"
#include "modules/side_proportion/ZSideProportion.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"
#include "platform/vector/ZVectorMath.h"

namespace {

constexpr double kHalfPi = M_PI / 2.0;

// The angle factor of the sine laws (Fade, Cut and their smooth forms).
double AngleFactor(int32_t mode) {
  switch (mode) {
    case ZSideProportion::kFade:
      return M_PI;
    case ZSideProportion::kFadeSmooth:
    case ZSideProportion::kCut:
      return 2.0 * M_PI;
    default:
      return 4.0 * M_PI;
  }
}

bool Smooth(int32_t mode) { return mode == ZSideProportion::kFadeSmooth || mode == ZSideProportion::kCutSmooth; }

// sin(x) for |x| <= pi/2 by its Taylor polynomial to x^11 (error below
// 6e-8, under float rounding): unlike the library sine it vectorises.
inline float SineQuarter(float x) {
  const float x2 = x * x;
  return x * (1.0f + x2 * (-1.0f / 6.0f +
                           x2 * (1.0f / 120.0f +
                                 x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}

// From the angles a = c x in side: side = f(a), main = f(c - a), with
// f(v) = sin(min(v + offset, pi/2)), and 0.5 + 0.5 that for the smooth
// laws. The angles of these laws never lie below -pi/2 for ratios in 0..1;
// the lower limit keeps the polynomial in its range for any input. One
// pass in blocks of eight with a fixed inner loop, which -O2 vectorises.
template <bool Smooth>
void SineLawPair(float* __restrict side, float* __restrict main, int32_t n, float c, float offset) {
  const float half = static_cast<float>(kHalfPi);
  const auto law = [=](float v) {
    // min and max through fabs: a compare and select would stop the
    // vectoriser (with trapping maths it keeps them as branches).
    float x = v + offset;
    x = 0.5f * ((x + half) - std::fabs(x - half));
    x = 0.5f * ((x - half) + std::fabs(x + half));
    const float s = SineQuarter(x);
    return Smooth ? 0.5f + 0.5f * s : s;
  };
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    for (int32_t j = 0; j < 8; ++j) {
      const float a = side[i + j];
      side[i + j] = law(a);
      main[i + j] = law(c - a);
    }
  }
  for (; i < n; ++i) {
    const float a = side[i];
    side[i] = law(a);
    main[i] = law(c - a);
  }
}

void SineLaws(int32_t mode, float c, float* side, float* main, int32_t n) {
  if (Smooth(mode))
    SineLawPair<true>(side, main, n, c, static_cast<float>(-kHalfPi));
  else
    SineLawPair<false>(side, main, n, c, 0.0f);
}

// The laws with the ratios in side; with the ratios in double precision
// the caller has formed the angles of the sine laws already.
void LawsFromRatios(int32_t mode, float* side, float* main, int32_t n, bool ratioSinglePrecision) {
  switch (mode) {
    case ZSideProportion::kSquared:
      zkernel::SubtractFromConstant(main, side, n, 1.0f);
      zvec::Square(side, n);
      zvec::Square(main, n);
      break;
    case ZSideProportion::kLinear:
      zkernel::SubtractFromConstant(main, side, n, 1.0f);
      break;
    case ZSideProportion::kConstantPower:
      if (ratioSinglePrecision) zkernel::Scale(side, side, n, static_cast<float>(kHalfPi));
      zvec::SinCos(side, side, main, n);
      break;
    case ZSideProportion::kTransition:
      zkernel::Scale(side, side, n, 2.0f);
      zkernel::SubtractFromConstant(main, side, n, 2.0f);
      zvec::ThresholdAbove(1.0f, side, n);
      zvec::ThresholdAbove(1.0f, main, n);
      break;
    default: {
      const float c = static_cast<float>(AngleFactor(mode));
      if (ratioSinglePrecision) zkernel::Scale(side, side, n, c);
      SineLaws(mode, c, side, main, n);
      break;
    }
  }
}

}  // namespace

void ZSideProportion::ComputeGains(int32_t mode, double x, float& side, float& main) {
  double s = 0.0, m = 0.0;
  switch (mode) {
    case kSquared:
      s = x * x;
      m = (1.0 - x) * (1.0 - x);
      break;
    case kLinear:
      s = x;
      m = 1.0 - x;
      break;
    case kConstantPower:
      s = std::sin(x * kHalfPi);
      m = std::cos(x * kHalfPi);
      break;
    case kTransition:
      s = std::min(2.0 * x, 1.0);
      m = std::min(2.0 - 2.0 * x, 1.0);
      break;
    default: {
      const double c = AngleFactor(mode);
      const double a = c * x;
      const double b = c - a;
      if (Smooth(mode)) {
        s = 0.5 + 0.5 * std::sin(std::min(a - kHalfPi, kHalfPi));
        m = 0.5 + 0.5 * std::sin(std::min(b - kHalfPi, kHalfPi));
      } else {
        s = std::sin(std::min(a, kHalfPi));
        m = std::sin(std::min(b, kHalfPi));
      }
      break;
    }
  }
  side = static_cast<float>(s);
  main = static_cast<float>(m);
}

void ZSideProportion::ComputeGainRamp(int32_t mode, double start, double step, int32_t n, float* side, float* main) {
  // The angle of the sine laws is formed in double from the ramp itself.
  const double scale = mode >= kFade ? AngleFactor(mode) : (mode == kConstantPower ? kHalfPi : 1.0);
  // x_k = start + k step in double, each from k (not accumulated), so the
  // blocks of eight vectorise.
  const double a = start * scale;
  const double b = step * scale;
  int32_t k = 0;
  for (; k + 8 <= n; k += 8)
    for (int32_t j = 0; j < 8; ++j) side[k + j] = static_cast<float>(a + static_cast<double>(k + j) * b);
  for (; k < n; ++k) side[k] = static_cast<float>(a + static_cast<double>(k) * b);
  LawsFromRatios(mode, side, main, n, false);
}

void ZSideProportion::ComputeGainArrays(int32_t mode, const float* ratio, int32_t n, float* side, float* main) {
  zvec::Copy(ratio, side, n);
  LawsFromRatios(mode, side, main, n, true);
}
