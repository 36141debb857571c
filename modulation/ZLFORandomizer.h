// The members of a modulator's randomizer mode (mode 3): the random curve's
// speed and smoothness, its variant switches, the window on the oscillator
// shape and the state of the random run.
#pragma once

#include <cstdint>

#include "params/ZPercentParameter.h"
#include "params/ZUnitParameters.h"

struct ZLFORandomizer {
  ZPercentParameter LFOModulation;
  ZPercentParameter Speed;
  ZPercentParameter Smoothness;
  int32_t Mode = 0;  // variant 0..2
  uint8_t EachTargetDifferent = 0;
  uint8_t SyncToLFO = 0;
  uint8_t Project = 0;
  ZPhaseParameter PhaseShift;
  ZPhaseParameter IntervalSize;
  // --- the run
  double BeatCounter = 0.0;
  double LastStep = 0.0;
  double NoteValue = 0.0;
  uint8_t TrueRandom = 0;
  int32_t Key = 0;
  int32_t NextKey = 0;
  // --- the run of the block step: the last step number and the four keys
  // that TrueRandom draws step by step
  uint64_t LastStepNumber = 0;
  uint64_t Keys[4] = {};
};
