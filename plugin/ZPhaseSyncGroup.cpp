#include "plugin/ZPhaseSyncGroup.h"

#include <cmath>

namespace {
constexpr double kEpsilon = 1e-10;
}

bool ZPhaseSyncGroup::Sync(double& memberPhase, double& memberValue, int32_t cycles) {
  if (visited == changeVisited) {
    changePending = false;
    changeVisited = 0;
  }
  const bool differs = std::fabs(value - memberValue) >= kEpsilon;
  bool result = false;
  if (differs && !changePending) {
    changePending = true;
    changeVisited = visited;
    value = memberValue;
  } else {
    memberValue = value;
    result = differs;
    if (visited > 0) {
      memberPhase = phase;
      ++visited;
      return result;
    }
  }
  phase = memberPhase;
  const double next = static_cast<double>(cycles) * memberValue + memberPhase;
  nextPhase = next - std::floor(next);
  ++visited;
  return result;
}
