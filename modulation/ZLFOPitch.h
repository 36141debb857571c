// The members of a modulator's pitch mode (mode 4): the mapping of the
// detected pitch onto the modulator value, the pitches the detector accepts,
// its speed, threshold, accuracy and resolution, the auto-tune and the
// shift added to the detected pitch.
//
// Defined by the modulator only when its plug-in has audio inputs. The
// detection runs in the modulator's pitch follower (ZPitchFollower, over
// ZFFTPitchDetector), set up from these values.
#pragma once

#include "params/ZFormattedParameters.h"
#include "params/ZIntegerKinds.h"
#include "params/ZIntegerParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZUnitParameters.h"

struct ZLFOPitch {
  ZPercentParameter LFOModulation;
  ZLogFrequencyParameter MinFrequency;
  ZLogFrequencyParameter MaxFrequency;
  ZLogFrequencyParameter MinFrequencyRec;
  ZLogFrequencyParameter MaxFrequencyRec;
  ZTimeParameter Stabilization;
  ZPercentParameter Speed;
  ZAmplitudeParameter Threshold;
  ZPercentParameter Accuracy;
  ZPowerOfTwoParameter FFTSize;
  uint8_t AutoTuneEnable = 0;
  ZPercentParameter AutoTuneSpeed;
  ZPercentParameter AutoTuneDepth;
  ZIntegerParameter ShiftOctaves;
  ZIntegerParameter ShiftSemitones;
  ZSignedParameter ShiftCents;
};
