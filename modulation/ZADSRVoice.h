// One triggered note of an envelope modulator: where it is on its drawn
// envelope curve and the state of its periodic modulation. The modulator
// that owns the voice fills the timing fields from its settings, compiles
// the curve and steps the voice with ZADSR::Advance.
//
// A voice goes: delay (negative position) -> running (the position grows)
// -> sustain (held at the sustain position) -> released (the position grows
// from the release position on, the level scaled by the release gain). The
// hold countdown releases a voice by itself; other code may set Released.
#pragma once

#include "dsp/envelope/ZEnvelopeCurve.h"

struct ZADSRVoice {
  // --- timing, in seconds
  double ModulationStart = 0.0;  // the modulation starts here before the sustain
  double SustainPosition = 0.0;
  double ReleasePosition = 0.0;  // where the release part of the curve starts
  // --- the periodic modulation
  double FadeInRate = 0.0;   // per second
  double FadeOutRate = 0.0;  // per second, during the release
  double ModulationRate = 0.0;   // cycles per second
  double ModulationDepth = 0.0;  // in level units
  // The drawn envelope, compiled; its cursor follows the voice.
  ZEnvelopeCurve Curve;
  bool ModulationEnabled = false;
  // --- state
  bool Released = false;
  bool HoldActive = false;
  bool FadeInActive = false;
  double Position = 0.0;       // seconds; negative while a start delay runs
  double HoldCountdown = 0.0;  // seconds left until the voice releases itself
  double ReleaseGain = 1.0;
  double ModulationPhase = 0.0;  // cycles, kept in [0, 1)
  double ModulationFade = 0.0;   // 0..1
};
