#include "analysis/ZTransientDetector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kInverseReferenceRate = 2.2675736961451248e-05;  // 1 / 44100

}  // namespace

double ZTransientDetector::Correction(double x) {
  const double x2 = x * x;
  return ((-4340.17949486 * x2 - 139.423931897) * x2 - 0.354776623542) * x +
         ((6571.60321045 * x2 + 1110.73858786) * x2 + 9.19609538838) * x2 + 0.010402976880000026;
}

double ZTransientDetector::WindowLength() const { return std::max(std::nearbyint(windowRatio * rate), 1.0); }

void ZTransientDetector::Setup(double newRate) {
  if (windowRatio != kWindowRatio) {
    // A detector from before: its windows follow the ratio at the rate it had.
    windowRatio = kWindowRatio;
    rateFactor = rate * kInverseReferenceRate;
    for (ZRunningAverage& w : windows) w.SetLength(WindowLength());
    limit = Correction(windowRatio);
  }
  rate = std::isfinite(newRate) && newRate > 0.0 ? newRate : rate;
  rateFactor = rate * kInverseReferenceRate;
  for (ZRunningAverage& w : windows) {
    w.SetLength(WindowLength());
    w.Reset();
  }
  limit = Correction(windowRatio);
}
