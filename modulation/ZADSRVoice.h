// One running envelope of an envelope modulator: its stage boundaries on the
// compiled envelope curve, where it is on it, and the state of its tremolo.
// The envelope generator (ZADSR) fills the boundaries, steps and curve at
// note-on from its prototype voice and steps the voice with ZADSR::Advance.
//
// Positions and boundaries are counted in the units the steps are given in
// (the generator works in samples), rates per such unit.
//
// A voice goes: idle (Position at or below kIdleBelow) -> waiting (negative
// position) -> running (the position grows, at most to ReleaseStart) ->
// sustaining (held at DecayEnd) -> released (the position grows from
// ReleaseStart on, the level scaled by ReleaseScale) -> ended (Position at
// or past ReleaseEnd). A note-off arms ReleaseCountdown; the step releases
// the voice when it runs out.
#pragma once

#include "dsp/envelope/ZEnvelopeCurve.h"

struct ZADSRVoice {
  static constexpr double kUnbuilt = -1e50;  // stage boundaries before the first build
  static constexpr double kIdle = -1e50;
  static constexpr double kIdleBelow = -1e10;  // any position at or below it is idle
  static constexpr double kNoRelease = 1e50;

  // --- stage boundaries
  double DelayEnd = kUnbuilt;
  double AttackEnd = kUnbuilt;
  double HoldEnd = kUnbuilt;  // the tremolo starts here when it runs in the decay
  double DecayEnd = kUnbuilt;  // the sustain: the position stays here
  double ReleaseStart = kUnbuilt;  // where the release part of the curve starts
  double ReleaseEnd = kUnbuilt;
  // --- the tremolo
  double FadeInStep = 0.0;    // fade increment per unit
  double ReleaseStep = 0.0;   // fade decrement per unit during the release
  double TremoloStep = 0.0;   // cycles per unit
  double TremoloDepth = 0.0;  // in level units
  // The built envelope, compiled; its cursor follows the voice.
  ZEnvelopeCurve Curve;
  bool TremoloActive = false;
  // --- state
  bool Released = false;
  bool NoteOffPending = false;  // ReleaseCountdown runs
  bool Finished = false;        // found ended or idle at a note event
  bool FadingIn = false;        // the fade-in had not completed (read in the release)
  double Position = kIdle;  // negative: units still to wait before the start
  double ReleaseCountdown = kNoRelease;
  double ReleaseScale = 1.0;
  double TremoloPhase = 0.0;  // cycles, kept in [0, 1)
  double TremoloFade = 0.0;   // 0..1

  // The rest state a modulator's set-up and hard restart leave: idle, no
  // release armed, no tremolo phase or fade. Boundaries and curve stay.
  void Reset() {
    Position = kIdle;
    ReleaseCountdown = kNoRelease;
    ReleaseScale = 1.0;
    TremoloPhase = 0.0;
    TremoloFade = 0.0;
    Released = false;
    NoteOffPending = false;
    Finished = false;
  }
};
