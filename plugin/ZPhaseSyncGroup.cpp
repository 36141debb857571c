/*
 * Keeps modulators that are called one after another on a common rate and phase. The first member
 * to differ while no change is pending overwrites the group's values, and the others copy them.
 * The change stays pending until the count returns to that member's position, so members called
 * before it follow in the next round.
 */
#include "plugin/ZPhaseSyncGroup.h"

#include <cmath>

#include "plugin/ZPluginSharedState.h"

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
    // The block's first visitor finds no phase set yet, so it goes on to supply its own.
    if (visited > 0) {
      memberPhase = phase;
      ++visited;
      return result;
    }
  }
  phase = memberPhase;
  const double next = static_cast<double>(cycles) * memberValue + memberPhase;
  // 64 cycles at 0.02 from phase 0.9 reach 2.18, kept as 0.18.
  nextPhase = next - std::floor(next);
  ++visited;
  return result;
}

bool ZSyncPhaseGroup(ZActivitySlot& group, double& phase, double& increment, int32_t samples) {
  if (group.count == group.limit) {
    group.flag = 0;
    group.limit = 0;
  }
  const bool differs = !(std::fabs(increment - group.increment) < kEpsilon);
  if (differs && group.flag == 0) {
    group.flag = 1;
    group.limit = group.count;
    group.increment = increment;
    group.value = phase;
    const double next = static_cast<double>(samples) * increment + phase;
    group.pendingValue = next - std::floor(next);
  } else {
    increment = group.increment;
    if (group.count != 0) {
      phase = group.value;
    } else {
      group.value = phase;
      const double next = static_cast<double>(samples) * increment + phase;
      group.pendingValue = next - std::floor(next);
    }
  }
  ++group.count;
  // True for the leader as well, though its increment stayed; Sync returns false there.
  return differs;
}
