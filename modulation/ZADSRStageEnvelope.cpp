/*
 * Turns the envelope settings into stage boundaries in samples and then into the points of a
 * ZEnvelope. Build and TryBuild share Layout and StagePoints; BuildDrawn and TryBuildDrawn share
 * DrawnLayout and PlaceReleaseShape and work from two shapes drawn by hand. The Try forms compare
 * the point counts with the room first and write only when everything fits. In each form the
 * boundaries come first, because both the points and the X range are derived from them.
 */
#include "modulation/ZADSRStageEnvelope.h"

#include <algorithm>
#include <cmath>

#include "dsp/envelope/ZEnvelope.h"
#include "modulation/ZADSRStageQuantiser.h"
#include "modulation/ZEnvelopePointRoom.h"

namespace {

// One number serves three units here: seconds for the hold time, samples for the distance between
// points, and plain level differences.
constexpr double kStageTolerance = 1e-10;

double StageFiniteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// A stage's length in samples: bad times count as 0, long ones are held so
// the sum of six stays far inside the exact range of a double.
double StageSamples(double seconds, int32_t stageSync, double tempo, double sampleRate) {
  // The time is made finite before it is quantised, and the product is checked again because
  // multiplying can overflow. An infinite product becomes 0, while a finite one above the limit
  // becomes kMaxSamples. With sync off, 0.5 s at 44100 Hz gives 22050.
  const double q = ZADSRStageQuantiser::Quantise(StageFiniteOr(seconds, 0.0), stageSync, tempo);
  const double samples = q * sampleRate;
  return std::isfinite(samples) ? std::clamp(samples, 0.0, ZADSRStageEnvelope::kMaxSamples) : 0.0;
}

// A stage point: flags 4 and 8 (symmetric, centred smoothing zone)
// cleared, so the stage corners round over the left and right fractions
// written here.
ZEnvelopePoint StagePoint(double x, double y, double curvature, double smoothLeft, double smoothRight) {
  ZEnvelopePoint point(x, y, 0.0);
  point.c = curvature;
  point.SmoothX1 = smoothLeft;
  point.SmoothX2 = smoothRight;
  point.Flags = static_cast<uint8_t>(point.Flags & ~(ZEnvelopePoint::kSymmetricSmoothing | ZEnvelopePoint::kCenteredZone));
  return point;
}

// The stage points of the boundaries, in order; returns their count.
int32_t StagePoints(const ZADSREnvelopeSettings& s, const ZADSRStageTimes& t,
                    ZEnvelopePoint (&out)[ZADSRStageEnvelope::kMaxStagePoints]) {
  const ZADSREnvelopeSettings defaults;
  const double sustain = StageFiniteOr(s.Sustain, defaults.Sustain);
  const double holdLevel = StageFiniteOr(s.HoldLevel, defaults.HoldLevel);
  const double smoothing = StageFiniteOr(s.Smoothing, defaults.Smoothing);
  // Only the attack has its sign turned: an AttackShape of 0.5 becomes a curvature of -0.5, while
  // a DecayShape of 0.5 stays 0.5.
  const double attackCurve = -StageFiniteOr(s.AttackShape, defaults.AttackShape);
  const double decayCurve = StageFiniteOr(s.DecayShape, defaults.DecayShape);
  const double releaseCurve = StageFiniteOr(s.ReleaseShape, defaults.ReleaseShape);
  // With every optional point present, n reaches eight: two zeros, attack, hold, decay, sustain,
  // the 0.5 point and the end. That fills the array exactly, so a further point needs a larger
  // kMaxStagePoints.
  int32_t n = 0;
  out[n++] = StagePoint(0.0, 0.0, attackCurve, 0.0, 0.0);
  // With a delay the attack starts at this second zero point, so it carries the attack curvature
  // as well; without one the first point does.
  if (t.DelayEnd > 0.0) out[n++] = StagePoint(t.DelayEnd, 0.0, attackCurve, smoothing, smoothing);
  out[n++] = StagePoint(t.AttackEnd, 1.0, decayCurve, smoothing, smoothing);
  // Without a hold point the decay starts from the attack's peak of 1, and HoldLevel is not drawn.
  // The test also drops the point when both boundaries have been held at kMaxSamples.
  if (t.HoldEnd - kStageTolerance > t.AttackEnd)
    out[n++] = StagePoint(t.HoldEnd, holdLevel, decayCurve, smoothing, smoothing);
  // The decay point is rounded on its left side only, so the sustain plateau after it begins
  // level.
  if (std::fabs(sustain - 1.0) >= kStageTolerance || std::fabs(holdLevel - 1.0) >= kStageTolerance)
    out[n++] = StagePoint(t.DecayEnd, sustain, 0.0, smoothing, 0.0);
  out[n++] = StagePoint(t.ReleaseStart - kStageTolerance, sustain, releaseCurve, 0.0, 0.0);
  if (sustain < 1e-5) out[n++] = StagePoint(t.ReleaseStart, 0.5, releaseCurve, 0.0, 0.0);
  out[n++] = StagePoint(t.ReleaseEnd, 0.0, 0.0, 0.0, 0.0);
  return n;
}

// The drawn-shape boundaries: the attack shape over the attack, a short
// plateau, the release shape over the release.
ZADSRStageTimes DrawnLayout(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo, double sampleRate,
                            double& release) {
  const double sr = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  release = StageSamples(s.Release, stageSync, tempo, sr);
  ZADSRStageTimes t;
  t.DelayEnd = 0.0;
  // At least one sample, so the factor that stretches the attack shape is never 0, even with an
  // attack of 0 or a sample rate that counts as 0.
  t.AttackEnd = std::max(StageSamples(s.Attack, stageSync, tempo, sr), 1.0);
  t.HoldEnd = t.AttackEnd;
  t.DecayEnd = t.AttackEnd;
  // At 44100 Hz with sync off, an attack of 0.1 s and a release of 0.5 s give AttackEnd 4410,
  // ReleaseStart 4410 + 2205 = 6615 and ReleaseEnd 28665.
  t.ReleaseStart = std::min(t.DecayEnd + ZADSRStageEnvelope::kPlateauSeconds * sr, ZADSRStageEnvelope::kMaxSamples);
  t.ReleaseEnd = std::min(t.ReleaseStart + release, ZADSRStageEnvelope::kMaxSamples);
  return t;
}

// The release shape (already in the scratch envelope) laid after the
// attack shape (already in the envelope): stretched, moved, levelled to
// the attack's end and fitted into its Y range.
void PlaceReleaseShape(const ZADSRStageTimes& t, double release, ZEnvelope& scratch, const ZEnvelope& envelope) {
  scratch.ScaleX(release, true);
  scratch.Offset(t.ReleaseStart, 0.0, false);
  if (envelope.Count() > 0 && scratch.Count() > 0) {
    const double from = scratch.Point(0).y;
    // The envelope's last point is the end of the attack only while no release point has been
    // added, so this must run before the caller's append loop. A release starting at 1 after an
    // attack ending at 0.8 is scaled by 0.8. The two lower limits avoid dividing by a start near 0
    // and flattening the release to nothing.
    const double to = envelope.Point(envelope.Count() - 1).y;
    if (from >= 1e-5 && to >= 1e-5) scratch.ScaleY(to / from, true);
  }
  // Comes after the scaling, which can raise levels: a start of 0.5 matched to an end of 1 doubles
  // every point.
  scratch.FitY(true);
}

}  // namespace

// Each boundary is built on the one before and held at the same limit, so the row never decreases.
// At 48000 Hz with sync off, attack 0.01 s, decay 0.1 s, release 0.2 s and no delay or hold give
// 480, 480, 5280, 7680 and 17280 from AttackEnd on.
ZADSRStageTimes ZADSRStageEnvelope::Layout(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo,
                                           double sampleRate) {
  const double sr = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 0.0;
  const double attack = StageSamples(s.Attack, stageSync, tempo, sr);
  ZADSRStageTimes t;
  t.DelayEnd = StageSamples(s.Delay, stageSync, tempo, sr);
  t.AttackEnd = std::min(t.DelayEnd + attack, kMaxSamples);
  const double hold = StageFiniteOr(s.Hold, 0.0);
  // An attack of 1 s at 48000 Hz makes the shortest hold 48 samples, so a hold of 0.0001 s (4.8
  // samples) is lengthened to 48.
  t.HoldEnd = hold > kStageTolerance
                  ? std::min(t.AttackEnd + std::max(0.001 * attack, StageSamples(hold, stageSync, tempo, sr)), kMaxSamples)
                  : t.AttackEnd;
  // The lower limit of 1 keeps the X range from being empty when all times are 0.
  t.DecayEnd = std::min(std::max(t.HoldEnd + StageSamples(s.Decay, stageSync, tempo, sr), 1.0), kMaxSamples);
  // The plateau is quantised here like a stage: at 120 BPM on the 1/4 grid its 0.05 s becomes 0.5
  // s.
  t.ReleaseStart = std::min(t.DecayEnd + StageSamples(kPlateauSeconds, stageSync, tempo, sr), kMaxSamples);
  t.ReleaseEnd = std::min(t.ReleaseStart + StageSamples(s.Release, stageSync, tempo, sr), kMaxSamples);
  return t;
}

ZADSRStageTimes ZADSRStageEnvelope::Build(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo,
                                          double sampleRate, ZEnvelope& envelope) {
  const ZADSRStageTimes t = Layout(s, stageSync, tempo, sampleRate);
  ZEnvelopePoint points[kMaxStagePoints];
  const int32_t n = StagePoints(s, t, points);
  envelope.DeletePoints();
  envelope.StepChangeCounter();
  for (int32_t i = 0; i < n; ++i) envelope.AddPoint(points[i]);
  envelope.MinX = 0.0;
  envelope.MaxX = t.ReleaseEnd;
  envelope.StepChangeCounter();
  return t;
}

bool ZADSRStageEnvelope::TryBuild(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo, double sampleRate,
                                  ZEnvelope& envelope, ZEnvelopePointRoom& room, ZADSRStageTimes& times) {
  const ZADSRStageTimes t = Layout(s, stageSync, tempo, sampleRate);
  ZEnvelopePoint points[kMaxStagePoints];
  const int32_t n = StagePoints(s, t, points);
  // Tested before the first write, so a refusal leaves the envelope, its counter and times as they
  // were. The room must be that of this envelope: the points go in through it, the X range
  // directly.
  if (n > room.Room()) return false;
  room.Clear();
  envelope.StepChangeCounter();
  for (int32_t i = 0; i < n; ++i) room.Append(points[i]);
  envelope.MinX = 0.0;
  envelope.MaxX = t.ReleaseEnd;
  envelope.StepChangeCounter();
  times = t;
  return true;
}

ZADSRStageTimes ZADSRStageEnvelope::BuildDrawn(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo,
                                               double sampleRate, ZEnvelope& attackShape, ZEnvelope& releaseShape,
                                               ZEnvelope& scratch, ZEnvelope& envelope) {
  double release = 0.0;
  const ZADSRStageTimes t = DrawnLayout(s, stageSync, tempo, sampleRate, release);
  attackShape.StepChangeCounter();
  envelope.Assign(attackShape);
  envelope.ScaleX(t.AttackEnd, true);
  // Set after the stretch, so the final range stands whatever the copy and the scaling left there.
  envelope.MinX = 0.0;
  envelope.MaxX = t.ReleaseEnd;

  releaseShape.StepChangeCounter();
  scratch.Assign(releaseShape);
  PlaceReleaseShape(t, release, scratch, envelope);
  for (int32_t i = 0; i < scratch.Count(); ++i) envelope.AddPoint(scratch.Point(i));
  envelope.Changed();
  envelope.StepChangeCounter();
  return t;
}

bool ZADSRStageEnvelope::TryBuildDrawn(const ZADSREnvelopeSettings& s, int32_t stageSync, double tempo,
                                       double sampleRate, ZEnvelope& attackShape, ZEnvelope& releaseShape,
                                       ZEnvelope& scratch, ZEnvelopePointRoom& scratchRoom, ZEnvelope& envelope,
                                       ZEnvelopePointRoom& room, ZADSRStageTimes& times) {
  // Shapes of 5 and 4 points need room for 9 in the envelope and for 4 in the scratch envelope.
  // Both are tested before either shape's counter is stepped.
  if (attackShape.Count() + releaseShape.Count() > room.Room() || releaseShape.Count() > scratchRoom.Room())
    return false;
  double release = 0.0;
  const ZADSRStageTimes t = DrawnLayout(s, stageSync, tempo, sampleRate, release);
  attackShape.StepChangeCounter();
  room.Assign(attackShape);
  envelope.ScaleX(t.AttackEnd, true);
  envelope.MinX = 0.0;
  envelope.MaxX = t.ReleaseEnd;

  releaseShape.StepChangeCounter();
  scratchRoom.Assign(releaseShape);
  PlaceReleaseShape(t, release, scratch, envelope);
  for (int32_t i = 0; i < scratch.Count(); ++i) room.Append(scratch.Point(i));
  envelope.Changed();
  envelope.StepChangeCounter();
  times = t;
  return true;
}
