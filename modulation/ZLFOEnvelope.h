// The members of a modulator's envelope mode (mode 2): the envelope
// generator and its running voice, what starts and releases them (MIDI
// notes, the audio gate with its two thresholds, the trigger button), the
// audio gate's detector and band-pass, the window on the oscillator shape,
// then the meter display and its three graph sources.
//
// A plain aggregate. The LFO modulation, the trigger button and the window
// are defined in any case; the gate's parameters only when the plug-in has
// audio inputs (ZLFOParameters.cpp).
#pragma once

#include <cstdint>

#include "modulation/ZADSR.h"
#include "modulation/ZADSRParameters.h"
#include "modulation/ZMetersLink.h"
#include "params/ZCurveGraph.h"
#include "params/ZFormattedParameters.h"
#include "params/ZFrequencyOffParameters.h"
#include "params/ZGraphSource.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"

// The state of an envelope run between blocks (the triggering reads and
// writes it): levels and times of the last events, the running extremes of
// the gate's input and the gate's value.
struct ZLFOEnvelopeRun {
  double Marks[8] = {-1e50, -1e50, -1e50, -1e50, -1e50, -1e50, -1e50, -1e50};
  int32_t LastNote = -2147483647 - 1;
  double RunningMax = -1e50;
  double RunningMin = 1e50;
  double Scale = 1.0;
  double Gate = 0.0;
  uint8_t GateLow = 1;  // Gate < 0.5
  int32_t Counter = 0;
  uint8_t Held = 0;
};

struct ZLFOEnvelope {
  ZPercentParameter LFOModulation;
  ZADSR ADSR;
  // Its parameters, defined against it by the modulator's envelope part.
  ZADSRParameters ADSRParameters{ADSR};
  ZLFOEnvelopeRun Run;
  int32_t GateState = 0;
  uint8_t Project = 0;
  ZPhaseParameter PhaseShift;
  ZPhaseParameter IntervalSize;
  int32_t TriggerSource = 0;  // 0 MIDI notes, 1 the audio gate
  int32_t ActionOn = 0;
  int32_t ActionOff = 4;
  ZSwitchParameter Trigger;
  int32_t PreviousTrigger = 0;
  int32_t MIDIChannel = 0;
  int32_t MIDINoteMin = 0;
  int32_t MIDINoteMax = 127;
  ZDecibelParameter ThresholdOn;
  ZDecibelParameter ThresholdOff;
  ZCurveGraph OnLine;
  ZCurveGraph OffLine;
  // The gate's detector times; a processing move of any of them marks the
  // modulator's envelope detector changed.
  ZTimeParameter Attack;
  ZTimeParameter Release;
  ZTimeParameter Hold;
  ZTimeParameter RMSLength;
  int32_t ReleaseTimeMode = 0;
  ZStoredLogFrequencyOffLowParameter BandPassMin;
  ZStoredLogFrequencyOffHighParameter BandPassMax;
  ZFormattedParameter BandPassQ;
  ZMetersLink Meters;
  ZDecibelGraphSource LevelSource;
  ZLinearGraphSource ValueSource;
  ZRangeGraphSource RangeSource;

  // --- the triggering (ZLFOEnvelope.cpp)
  // The voice that runs; the set-up gives it room (ZADSR::ReserveVoice) so
  // that starting it allocates nothing.
  ZADSRVoice Voice;
};
