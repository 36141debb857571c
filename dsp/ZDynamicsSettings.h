// The settings of a level detector and of a dynamics gain stage.
//
// Envelope followers keep one record as their stored detector settings;
// limiters and saturators build a fresh one from their parameters for every
// change and hand it to their engine or gain stage. Only the detector part
// has a stored form; the gain-stage part is filled by the owner each time.
#pragma once

#include <cstdint>

#include "dsp/envelope/ZEnvelope.h"

class ZKeywordTable;
struct ZStoreContext;

struct ZDynamicsSettings {
  // Release-time modes.
  enum ReleaseTimeMode : int32_t {
    kManual = 0,
    kAutomatic = 1,
    kAutomaticFast = 2,
    kLinear1 = 3,
    kLinear2 = 4,
    kOpto = 5,
  };
  // Attack and release curves.
  enum CurveMode : int32_t {
    kSlowest = 0,
    kSlow = 1,
    kMedium = 2,
    kFast = 3,
    kFastest = 4,
    kExtreme = 5,
    kCustom = 6,
    kCustomLogarithmic = 7,
  };

  ZDynamicsSettings() { SetDefaults(); }
  ZDynamicsSettings(const ZDynamicsSettings&) = delete;
  ZDynamicsSettings& operator=(const ZDynamicsSettings&) = delete;

  // The detector part to its defaults; sampleRate and the gain-stage part
  // stay.
  void SetDefaults();
  // Reads or writes the detector part. Every key is written only when it
  // differs from its stored default; a missing key reads its stored
  // default, which for TrueHold is false (older files rely on it) although
  // SetDefaults sets it.
  void Store(const ZStoreContext& context);

  // The names of the release-time modes (6) and of the curve modes (8), as
  // stored.
  static const ZKeywordTable& ReleaseTimeModeNames();
  static const ZKeywordTable& CurveModeNames();

  // --- detector part
  double sampleRate = 0.0;       // Hz; every time below refers to it
  double Attack = 0.001;         // s
  double levelFloor = 0.0;       // linear; in force above 1e-5, never stored
  double Release = 0.01;         // s; the longest of the program-dependent modes
  double ReleaseMin = 0.0;       // s; with Attack and 1 ms the shortest
  double AutoReleaseSpeed = 0.1;
  double Threshold = 0.3;        // linear envelope level where the modes switch
  double RMSLength = 0.0;        // s; 0 switches averaging off
  double PeakHold = 0.0;         // s; 0 switches the hold off
  bool TrueRMS = true;           // exact running mean instead of a one-pole mean
  bool TrueHold = true;          // exact window maximum instead of a decaying hold
  bool LimitLevel = false;       // caps the envelope at 1.0
  int32_t ReleaseTimeMode = kManual;
  int32_t AttackMode = kFast;
  int32_t ReleaseMode = kFast;

  // --- gain-stage part, never stored
  double mix = 1.0;
  double inputGain = 1.0;
  double outputGain = 1.0;
  double extraGain = 1.0;
  double compensation = 0.0;  // 0..1
  bool invert = false;
  int32_t curveDomain = 1;  // 0 linear, 1 square root, 2 logarithmic
  bool secondCurve = false;
  ZEnvelope transferA;  // X input level, Y output level
  ZEnvelope transferB;
};
