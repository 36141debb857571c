// The members of a modulator's level-follower mode (mode 1): the mapping of
// the input level onto the modulator value, the level detector's times, the
// window on the oscillator shape, the maximization threshold and the
// detector's band-pass, then the meter display and its three graph sources.
//
// A plain aggregate: the parameters are held by value and defined by the
// modulator (ZLFOParameters.cpp), only when its plug-in has audio inputs.
#pragma once

#include <cstdint>

#include "modulation/ZMetersLink.h"
#include "params/ZCurveGraph.h"
#include "params/ZFormattedParameters.h"
#include "params/ZFrequencyOffParameters.h"
#include "params/ZGraphSource.h"
#include "params/ZPercentParameter.h"
#include "params/ZUnitParameters.h"

struct ZLFOFollower {
  ZLFOFollower();

  ZPercentParameter LFOModulation;
  // Level detector times and the output delay; a processing move of any of
  // them marks the modulator's follower detector changed.
  ZTimeParameter Attack;
  ZTimeParameter Release;
  ZTimeParameter Hold;
  ZTimeParameter RMSLength;
  ZTimeParameter Delay;
  int32_t ReleaseTimeMode = 0;
  uint8_t Project = 0;
  ZPhaseParameter PhaseShift;
  ZPhaseParameter IntervalSize;
  uint8_t Maximize = 0;
  int32_t FollowerMode = 2;
  ZDecibelParameter LevelMin;
  ZDecibelParameter LevelMax;
  ZCurveGraph LevelMinLine;
  ZCurveGraph LevelMaxLine;
  ZAmplitudeParameter Threshold;
  ZStoredLogFrequencyOffLowParameter BandPassMin;
  ZStoredLogFrequencyOffHighParameter BandPassMax;
  ZFormattedParameter BandPassQ;
  ZMetersLink Meters;
  ZDecibelGraphSource LevelSource;
  ZLinearGraphSource ValueSource;
  ZRangeGraphSource RangeSource;
};
