// The stage envelope of an envelope modulator: delay, attack, hold, decay,
// sustain and release laid out in samples from the fourteen settings and
// drawn as envelope points.
//
//   DelayEnd     = Q(Delay) * sr
//   AttackEnd    = DelayEnd + Q(Attack) * sr
//   HoldEnd      = AttackEnd + max(0.1 % of the attack, Q(Hold) * sr) when
//                  Hold > 1e-10, else AttackEnd
//   DecayEnd     = max(HoldEnd + Q(Decay) * sr, 1)
//   ReleaseStart = DecayEnd + Q(0.05) * sr   (a short sustain plateau)
//   ReleaseEnd   = ReleaseStart + Q(Release) * sr
// with Q the stage quantiser (ZADSRStageQuantiser). The points: (0, 0);
// (DelayEnd, 0) when there is a delay; (AttackEnd, 1); (HoldEnd, HoldLevel)
// when there is a hold; (DecayEnd, Sustain) unless Sustain and HoldLevel
// are both 1; (ReleaseStart - 1e-10, Sustain); (ReleaseStart, 0.5) when
// Sustain is below 1e-5, so that a release from a non-zero level has a
// curve to scale; (ReleaseEnd, 0). Each point's curvature shapes the
// segment after it: -AttackShape up to the attack, DecayShape after it,
// ReleaseShape for the release. The X range becomes 0..ReleaseEnd.
//
// With drawn shapes in place of the stages (BuildDrawn) the attack shape
// (X 0..1) is stretched over AttackEnd = HoldEnd = DecayEnd =
// max(Q(Attack) * sr, 1), the release shape over Q(Release) * sr from
// ReleaseStart = DecayEnd + 0.05 * sr (not quantised) on, and the release is
// scaled in Y so that it starts at the level where the attack shape ends
// (when both levels are at least 1e-5). Delay, hold, decay, sustain,
// smoothing and the three shapes do not enter.
//
// Bad settings (a damaged document, a link) never give boundaries that are
// not finite: a stage time that is not finite or is negative counts as 0, a
// level or shape that is not finite as its default, a sample rate that is
// not finite and positive as 0, and every boundary is held at most at
// kMaxSamples so position arithmetic in doubles stays exact.
//
// Cost: Build and BuildDrawn delete the envelope's points and make them
// anew (allocation), so they run where the caller may allocate. TryBuild
// and TryBuildDrawn refill the envelopes within their point rooms and
// allocate nothing (audio thread); without room they change nothing and
// return false. No lock is taken here: the caller holds the envelopes'.
#pragma once

#include <cstdint>

#include "modulation/ZADSREnvelopeSettings.h"

class ZEnvelope;
class ZEnvelopePointRoom;

struct ZADSRStageTimes {
  static constexpr double kUnbuilt = -1e50;
  double DelayEnd = kUnbuilt;
  double AttackEnd = kUnbuilt;
  double HoldEnd = kUnbuilt;
  double DecayEnd = kUnbuilt;
  double ReleaseStart = kUnbuilt;
  double ReleaseEnd = kUnbuilt;
};

class ZADSRStageEnvelope {
 public:
  static constexpr double kMaxSamples = 1e9;
  static constexpr double kPlateauSeconds = 0.05;
  static constexpr int32_t kMaxStagePoints = 8;

  // The boundaries alone (stageSync as ZADSRStageQuantiser takes it).
  static ZADSRStageTimes Layout(const ZADSREnvelopeSettings& settings, int32_t stageSync, double tempo,
                                double sampleRate);

  // Layout, then the envelope's points replaced by the stage points and
  // its X range set; two change-counter steps. Returns the boundaries.
  static ZADSRStageTimes Build(const ZADSREnvelopeSettings& settings, int32_t stageSync, double tempo,
                               double sampleRate, ZEnvelope& envelope);

  // The drawn-shape envelope. Both shapes get a change-counter step (their
  // editors' curves recompile); scratch receives the scaled release shape
  // (a member envelope of the caller, so that its room is kept).
  static ZADSRStageTimes BuildDrawn(const ZADSREnvelopeSettings& settings, int32_t stageSync, double tempo,
                                    double sampleRate, ZEnvelope& attackShape, ZEnvelope& releaseShape,
                                    ZEnvelope& scratch, ZEnvelope& envelope);

  // Build within room (the envelope's), the boundaries into times.
  static bool TryBuild(const ZADSREnvelopeSettings& settings, int32_t stageSync, double tempo, double sampleRate,
                       ZEnvelope& envelope, ZEnvelopePointRoom& room, ZADSRStageTimes& times);
  // BuildDrawn within the rooms: the envelope's for both shapes' points,
  // the scratch envelope's for the release shape's.
  static bool TryBuildDrawn(const ZADSREnvelopeSettings& settings, int32_t stageSync, double tempo, double sampleRate,
                            ZEnvelope& attackShape, ZEnvelope& releaseShape, ZEnvelope& scratch,
                            ZEnvelopePointRoom& scratchRoom, ZEnvelope& envelope, ZEnvelopePointRoom& room,
                            ZADSRStageTimes& times);
};
