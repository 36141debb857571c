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

// From a = c x in side and main (b = c - a there), the sine laws: both
// limited to pi/2 (less pi/2 first for the smooth forms), sine, and for the
// smooth forms 0.5 + 0.5 sin.
void SineLaws(int32_t mode, float c, float* side, float* main, int32_t n) {
  zkernel::SubtractFromConstant(main, side, n, c);
  const bool smooth = Smooth(mode);
  for (float* a : {side, main}) {
    if (smooth) zvec::AddConstant(static_cast<float>(-kHalfPi), a, n);
    zvec::ThresholdAbove(static_cast<float>(kHalfPi), a, n);
    zvec::Sin(a, n);
    if (smooth) {
      zvec::MultiplyConstant(0.5f, a, n);
      zvec::AddConstant(0.5f, a, n);
    }
  }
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
      if (ratioSinglePrecision) zvec::MultiplyConstant(static_cast<float>(kHalfPi), side, n);
      zvec::SinCos(side, side, main, n);
      break;
    case ZSideProportion::kTransition:
      zvec::MultiplyConstant(2.0f, side, n);
      zkernel::SubtractFromConstant(main, side, n, 2.0f);
      zvec::ThresholdAbove(1.0f, side, n);
      zvec::ThresholdAbove(1.0f, main, n);
      break;
    default: {
      const float c = static_cast<float>(AngleFactor(mode));
      if (ratioSinglePrecision) zvec::MultiplyConstant(c, side, n);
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
  double x = start;
  for (int32_t k = 0; k < n; ++k, x += step) side[k] = static_cast<float>(x * scale);
  LawsFromRatios(mode, side, main, n, false);
}

void ZSideProportion::ComputeGainArrays(int32_t mode, const float* ratio, int32_t n, float* side, float* main) {
  zvec::Copy(ratio, side, n);
  LawsFromRatios(mode, side, main, n, true);
}
