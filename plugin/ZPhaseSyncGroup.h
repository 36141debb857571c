// One sync group of modulators: members that share a rate value and a phase.
//
// Every modulator of the group calls Sync once per block, in a fixed order.
// A member that brings a new value records a change; the members after it
// follow the group's value and phase, and the change is cleared when the
// visiting reaches the recording member again, so a change spreads through
// every member exactly once. StartBlock resets the visiting count.
//
// Sync (phase, value, cycles) -> whether the member's value was changed to
// the group's. Plain arithmetic: audio-thread safe, no allocation.
#pragma once

#include <cstdint>

struct ZPhaseSyncGroup {
  int32_t visited = 0;
  bool changePending = false;
  int32_t changeVisited = 0;
  double value = 0.0;
  double phase = 0.0;
  double nextPhase = 0.0;

  void StartBlock() { visited = 0; }
  bool Sync(double& memberPhase, double& memberValue, int32_t cycles);
};

// A modulators' phase group kept in one of the shared activity records,
// which the plug-in rolls over per sub-block. The first member whose
// increment differs from the group's (by 1e-10 or more) while nobody holds
// the claim leads: it keeps its own values and gives the group its phase
// and increment. Every other member takes the group's increment and, from
// the second call of the sub-block on, its phase. Whether the member's
// increment differed from the group's. Plain arithmetic: audio-thread safe.
struct ZActivitySlot;
bool ZSyncPhaseGroup(ZActivitySlot& group, double& phase, double& increment, int32_t samples);
