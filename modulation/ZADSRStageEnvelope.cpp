#include "modulation/ZADSRStageEnvelope.h"

#include <algorithm>
#include <cmath>

#include "dsp/envelope/ZEnvelope.h"
#include "modulation/ZADSRStageQuantiser.h"

namespace {

constexpr double kStageTolerance = 1e-10;

double StageFiniteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// A stage's length in samples: bad times count as 0, long ones are held so
// the sum of six stays far inside the exact range of a double.
double StageSamples(double seconds, int32_t stageSync, double tempo, double sampleRate) {
  const double q = ZADSRStageQuantiser::Quantise(StageFiniteOr(seconds, 0.0), stageSync, tempo);
  const double samples = q * sampleRate;
  return std::isfinite(samples) ? std::clamp(samples, 0.0, ZADSRStageEnvelope::kMaxSamples) : 0.0;
}

// Flags 4 and 8 (symmetric, centred smoothing zone) cleared: the stage
// corners round over the left and right fractions written here.
void AppendStagePoint(ZEnvelope& envelope, double x, double y, double curvature, double smoothLeft,
                      double smoothRight) {
  ZEnvelopePoint point(x, y, 0.0);
  point.c = curvature;
  point.SmoothX1 = smoothLeft;
  point.SmoothX2 = smoothRight;
  point.Flags = static_cast<uint8_t>(point.Flags & ~(ZEnvelopePoint::kSymmetricSmoothing | ZEnvelopePoint::kCenteredZone));
  envelope.AddPoint(point);
}

}  // namespace

ZADSRStageTimes ZADSRStageEnvelope::Layout(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo,
                                           double sampleRate) {
  const double sr = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  const double attack = StageSamples(s.Attack, stageSync, tempo, sr);
  ZADSRStageTimes t;
  t.DelayEnd = StageSamples(s.Delay, stageSync, tempo, sr);
  t.AttackEnd = std::min(t.DelayEnd + attack, kMaxSamples);
  const double hold = StageFiniteOr(s.Hold, 0.0);
  t.HoldEnd = hold > kStageTolerance
                  ? std::min(t.AttackEnd + std::max(0.001 * attack, StageSamples(hold, stageSync, tempo, sr)), kMaxSamples)
                  : t.AttackEnd;
  t.DecayEnd = std::min(std::max(t.HoldEnd + StageSamples(s.Decay, stageSync, tempo, sr), 1.0), kMaxSamples);
  t.ReleaseStart = std::min(t.DecayEnd + StageSamples(kPlateauSeconds, stageSync, tempo, sr), kMaxSamples);
  t.ReleaseEnd = std::min(t.ReleaseStart + StageSamples(s.Release, stageSync, tempo, sr), kMaxSamples);
  return t;
}

ZADSRStageTimes ZADSRStageEnvelope::Build(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo,
                                          double sampleRate, ZEnvelope& envelope) {
  const ZADSREnvelopeSettings defaults;
  const ZADSRStageTimes t = Layout(s, stageSync, tempo, sampleRate);
  const double sustain = StageFiniteOr(s.Sustain, defaults.Sustain);
  const double holdLevel = StageFiniteOr(s.HoldLevel, defaults.HoldLevel);
  const double smoothing = StageFiniteOr(s.Smoothing, defaults.Smoothing);
  const double attackCurve = -StageFiniteOr(s.AttackShape, defaults.AttackShape);
  const double decayCurve = StageFiniteOr(s.DecayShape, defaults.DecayShape);
  const double releaseCurve = StageFiniteOr(s.ReleaseShape, defaults.ReleaseShape);

  envelope.DeletePoints();
  envelope.StepChangeCounter();
  AppendStagePoint(envelope, 0.0, 0.0, attackCurve, 0.0, 0.0);
  if (t.DelayEnd > 0.0) AppendStagePoint(envelope, t.DelayEnd, 0.0, attackCurve, smoothing, smoothing);
  AppendStagePoint(envelope, t.AttackEnd, 1.0, decayCurve, smoothing, smoothing);
  if (t.HoldEnd - kStageTolerance > t.AttackEnd)
    AppendStagePoint(envelope, t.HoldEnd, holdLevel, decayCurve, smoothing, smoothing);
  if (std::fabs(sustain - 1.0) >= kStageTolerance || std::fabs(holdLevel - 1.0) >= kStageTolerance)
    AppendStagePoint(envelope, t.DecayEnd, sustain, 0.0, smoothing, 0.0);
  AppendStagePoint(envelope, t.ReleaseStart - kStageTolerance, sustain, releaseCurve, 0.0, 0.0);
  if (sustain < 1e-5) AppendStagePoint(envelope, t.ReleaseStart, 0.5, releaseCurve, 0.0, 0.0);
  AppendStagePoint(envelope, t.ReleaseEnd, 0.0, 0.0, 0.0, 0.0);
  envelope.MinX = 0.0;
  envelope.MaxX = t.ReleaseEnd;
  envelope.StepChangeCounter();
  return t;
}

ZADSRStageTimes ZADSRStageEnvelope::BuildDrawn(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo,
                                               double sampleRate, ZEnvelope& attackShape, ZEnvelope& releaseShape,
                                               ZEnvelope& scratch, ZEnvelope& envelope) {
  const double sr = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  const double release = StageSamples(s.Release, stageSync, tempo, sr);
  ZADSRStageTimes t;
  t.DelayEnd = 0.0;
  t.AttackEnd = std::max(StageSamples(s.Attack, stageSync, tempo, sr), 1.0);
  t.HoldEnd = t.AttackEnd;
  t.DecayEnd = t.AttackEnd;
  t.ReleaseStart = std::min(t.DecayEnd + kPlateauSeconds * sr, kMaxSamples);
  t.ReleaseEnd = std::min(t.ReleaseStart + release, kMaxSamples);

  attackShape.StepChangeCounter();
  envelope.Assign(attackShape);
  envelope.ScaleX(t.AttackEnd, true);
  envelope.MinX = 0.0;
  envelope.MaxX = t.ReleaseEnd;

  releaseShape.StepChangeCounter();
  scratch.Assign(releaseShape);
  scratch.ScaleX(release, true);
  scratch.Offset(t.ReleaseStart, 0.0, false);
  if (envelope.Count() > 0 && scratch.Count() > 0) {
    const double from = scratch.Point(0).y;
    const double to = envelope.Point(envelope.Count() - 1).y;
    if (from >= 1e-5 && to >= 1e-5) scratch.ScaleY(to / from, true);
  }
  scratch.FitY(true);
  for (int32_t i = 0; i < scratch.Count(); ++i) envelope.AddPoint(scratch.Point(i));
  envelope.Changed();
  envelope.StepChangeCounter();
  return t;
}
