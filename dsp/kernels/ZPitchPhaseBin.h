// The phase-vocoder step one bin at a time, one text for the builds:
// included by sse/ZPitchPhaseSse.cpp and avx2/ZPitchPhaseAvx2.cpp inside
// their build's namespace (so each keeps its own copy), after <algorithm>
// and <cmath>. No include guard: no other file includes this one. The
// lanes of both builds take these operations in this order.

namespace {

// The angle of re + i im in [-pi, pi], as atan2, to within 1.4e-8 rad:
// below a float phase's resolution at pi. The octant is folded by sign
// arithmetic rather than by branches (random phases would mispredict each
// one), then one polynomial of degree 17 on [0, 1]. A zero value gives 0
// (pi with a negative zero real part); an angle with a NaN part is not
// defined (such frames are dropped whole).
inline double PhaseAngle(double re, double im) {
  constexpr double kQuarterPi = 0.78539816339744830962;
  constexpr double kHalfPi = 1.57079632679489661923;
  const double ax = std::fabs(re), ay = std::fabs(im);
  const double hi = std::max(ax, ay);
  const double lo = std::min(ax, ay);
  const double t = hi == 0.0 ? 0.0 : lo / hi;
  // Estrin's scheme: a chain of five products instead of nine multiply-adds
  // in a row, so neighbouring bins overlap in the pipeline.
  const double t2 = t * t;
  const double t4 = t2 * t2;
  const double t8 = t4 * t4;
  const double p01 = 1.0 - 0.3333314528 * t2;
  const double p23 = 0.1999355085 - 0.1420889944 * t2;
  const double p45 = 0.1065626393 - 0.0752896400 * t2;
  const double p67 = 0.0429096138 - 0.0161657367 * t2;
  const double p = (p01 + t4 * p23) + t8 * ((p45 + t4 * p67) + t8 * 0.0028662257);
  double a = t * p;
  // +1 or -1: beyond the diagonal a becomes pi/2 - a, left of the
  // imaginary axis pi - a.
  const double diagonal = std::copysign(1.0, ax - ay);
  a = diagonal * a + (1.0 - diagonal) * kQuarterPi;
  const double right = std::copysign(1.0, re);
  a = right * a + (1.0 - right) * kHalfPi;
  return std::copysign(a, im);
}

// The step's formulas one bin at a time in double: the reference the lanes
// equal, and the bins they leave.
inline void PhaseFrequencyBin(const float* spectrum, float* phases, double* previous, double* frequencies, int32_t k,
                              const ZPhaseFrequencySteps& steps) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr double kTwoPi = 2.0 * kPi;
  constexpr double kInversePi = 1.0 / kPi;
  phases[k] = static_cast<float>(PhaseAngle(spectrum[2 * k], spectrum[2 * k + 1]));
  double dev = phases[k] - (previous[k] + k * steps.advance);
  previous[k] = phases[k];
  // Into [-pi, pi) by whole turns. Phases lie within pi and k times the
  // advance within 2 pi h, so a finite deviation converts safely; NaN
  // (a bad frame, or the one after it) stays NaN.
  if (std::isnan(dev)) {
    frequencies[k] = dev;
    return;
  }
  // dev > 0: dev - 2 pi (trunc(dev / pi + 1) div 2); else the mirror.
  const auto turns = static_cast<double>(static_cast<int64_t>(std::fabs(dev) * kInversePi + 1.0) / 2);
  dev -= std::copysign(kTwoPi * turns, dev);
  frequencies[k] = steps.binWidth * (dev * steps.perAdvance + k);
}

}  // namespace
