#include "dsp/ZTransferEnvelopeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZArray.h"
#include "core/ZMergeSort.h"
#include "dsp/ZDspConstants.h"
#include "dsp/envelope/ZEnvelope.h"

namespace {

constexpr double kFloorDb = -140.0;
constexpr double kFullRange = 96.0;  // a range that reaches the floor
constexpr double kInfiniteRatio = 1.7e308;
constexpr double kInfiniteRatioMark = 20.0;
constexpr double kExtendedTopDb = 64.0;
constexpr double kNaturalLogToDb = 8.685889638065037;
constexpr double kDbToNaturalLog = 0.11512925464970228;
// Knots at or below this level come out as 0 (the floor).
constexpr double kFloorPointDb = -139.9999999999;

using Knots = ZAlignedArray<ZTransferKnot, 8>;

double ToDb(double linear) { return std::log(linear) * kNaturalLogToDb; }
double ToLinear(double db) { return std::exp(db * kDbToNaturalLog); }

// Removes the knots first..last (inclusive); nothing when last < first.
void RemoveKnots(Knots& knots, int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) knots.RemoveAt(first);
}

void OffsetOutputs(Knots& knots, int32_t end, double offset) {
  for (int32_t i = 0; i < end; ++i) knots[i].y += offset;
}

// The floor knot, one knot per stage, the top knot on the identity line.
// Returns the lowest stage threshold.
double MakeKnots(const ZDynamicsStage* stages, int32_t stageCount, double topLevel, Knots& knots) {
  knots.Add({kFloorDb, -1.0, 1.0, 0.0, kFullRange, kFloorDb});
  double minThreshold = kInfiniteRatio;
  for (int32_t i = 0; i < stageCount; ++i) {
    const ZDynamicsStage& stage = stages[i];
    const double ratio = std::fabs(stage.ratio - kInfiniteRatioMark) < zdsp::kTiny ? kInfiniteRatio : stage.ratio;
    const double a = stage.compressAbove ? -1.0 : ratio;
    const double b = stage.compressAbove ? ratio : 1.0;
    // A knot starts on the identity line: the walk never moves the lowest.
    const double x = ToDb(stage.threshold);
    knots.Add({x, a, b, stage.smoothing, stage.range, x});
    minThreshold = std::min(minThreshold, stage.threshold);
  }
  knots.Add({topLevel, -1.0, 1.0, 0.0, kFullRange, 0.0});
  return minThreshold;
}

// After a knot whose ratio applies above it: where the stage's range ends
// before the next knot, the previous ratio resumes.
int32_t AfterAboveKnot(Knots& knots, int32_t u) {
  const ZTransferKnot cur = knots[u];
  if (cur.b > 0.0 && u < knots.Count() - 1) {
    const double end = cur.x + cur.range;
    if (end < knots[u + 1].x - zdsp::kTiny)
      knots.InsertAt(u + 1, {end, -1.0, knots[u - 1].b, cur.smoothing, kFullRange, cur.y});
  }
  return u + 1;
}

// After a downward stage's knee: the levels below it are pushed down by its
// ratio, over its range or until the floor. Returns the next knot to walk.
int32_t AfterDownwardKnot(Knots& knots, int32_t u, double rise) {
  const ZTransferKnot prev = knots[u - 1];
  const ZTransferKnot cur = knots[u];
  double lo = std::fabs(cur.range - kFullRange) >= zdsp::kTiny ? cur.x - cur.range : kFloorDb;

  if (lo - zdsp::kTiny > prev.x || std::fabs(prev.b - 1.0) >= zdsp::kTiny) {
    // The stage ends between the previous knot and the knee.
    lo = std::max(lo, (prev.x + cur.x) * 0.5);
    const double ylo = (lo - cur.x) * cur.a + cur.y;
    if (ylo > kFloorDb) {
      knots[u].b = prev.b;
      knots.InsertAt(u, {lo, cur.a, cur.a, cur.smoothing, kFullRange, ylo});
      const double offset = std::min((ylo - prev.y) - 0.5 * rise, 0.0);
      if (offset != 0.0) OffsetOutputs(knots, u, offset);
      return u + 2;
    }
    // The stage reaches the floor first: it starts where it crosses it.
    const double xlo = cur.x + (kFloorDb - cur.y) / cur.a;
    RemoveKnots(knots, 1, std::min(knots.Count() - 1, u - 1));
    knots.InsertAt(1, {xlo, cur.a, cur.b, cur.smoothing, kFullRange, kFloorDb});
    return 3;
  }

  // The stage reaches below the previous knot, whose segment has ratio 1.
  const double yPrev = cur.y - (cur.x - prev.x) * cur.a;
  if (yPrev >= kFloorDb) {
    knots[u - 1].b = cur.a;
    const double offset = yPrev - prev.y;
    if (offset != 0.0) OffsetOutputs(knots, u, offset);
    return u + 1;
  }
  knots.InsertAt(u, {cur.x + (kFloorDb - cur.y) / cur.a, cur.a, cur.a, cur.smoothing, cur.range, kFloorDb});
  RemoveKnots(knots, 1, std::min(knots.Count() - 1, u - 1));
  return 3;
}

// Fixes the output level of every knot from the one before it.
void WalkKnots(Knots& knots) {
  int32_t u = 1;
  while (u < knots.Count()) {
    const ZTransferKnot& prev = knots[u - 1];
    ZTransferKnot& cur = knots[u];
    const double rise = (cur.x - prev.x) / prev.b;
    cur.y = prev.y + rise;
    u = cur.a <= 0.0 ? AfterAboveKnot(knots, u) : AfterDownwardKnot(knots, u, rise);
  }
}

// Knots below the floor go onto it; the last of them moves to where the
// curve crosses the floor. A curve wholly below the floor is the floor.
void ClampToFloor(Knots& knots) {
  const int32_t n = knots.Count();
  int32_t j = 0;
  while (j < n && knots[j].y + zdsp::kTiny < kFloorDb) ++j;
  if (j == 0) return;
  if (j < n) {
    ZTransferKnot& below = knots[j - 1];
    const ZTransferKnot& above = knots[j];
    below.x += (above.x - below.x) * (kFloorDb - below.y) / (above.y - below.y);
  }
  for (int32_t i = 0; i < j; ++i) knots[i].y = kFloorDb;
}

// Below the gate the output sits at its floor; over its width it rises to
// the curve.
void ApplyGate(Knots& knots, const ZDynamicsGate& gate) {
  const double xg = ToDb(gate.threshold);
  const double yf = ToDb(std::max(gate.floor, 1e-40));
  const int32_t n = knots.Count();
  int32_t j = n - 1;
  for (int32_t i = 1; i <= n - 2; ++i) {
    if (knots[i].x + zdsp::kTiny >= xg) {
      j = i;
      break;
    }
  }
  const ZTransferKnot& left = knots[j - 1];
  const ZTransferKnot& right = knots[j];
  const double span = right.x - left.x;
  const double yg = std::fabs(span) < zdsp::kTiny ? right.y : left.y + (xg - left.x) * (right.y - left.y) / span;
  RemoveKnots(knots, 1, std::min(n - 1, j - 1));
  knots.InsertAt(1, {xg, -1.0, 1.0, gate.smoothing, kFullRange, yg});
  knots.InsertAt(1, {xg - gate.width, -1.0, 1.0, gate.smoothing, kFullRange, yf});
  knots[0].y = std::min(knots[0].y, yf);
}

double PointLevel(double db) { return db > kFloorPointDb ? ToLinear(db) : 0.0; }

void AppendPoint(ZEnvelope& envelope, double x, double y, double smoothing) {
  ZEnvelopePoint point(x, y, 0.0);
  point.SmoothX1 = smoothing;
  point.SmoothX2 = smoothing;
  envelope.AddPoint(point);
}

void AppendPoints(const Knots& knots, ZEnvelope& envelope, bool extendTo64dB) {
  for (const ZTransferKnot& knot : knots) AppendPoint(envelope, PointLevel(knot.x), PointLevel(knot.y), knot.smoothing);
  const int32_t n = knots.Count();
  if (!extendTo64dB || n < 2) return;
  const ZTransferKnot& last = knots[n - 1];
  const ZTransferKnot& before = knots[n - 2];
  if (std::fabs(last.x - before.x) < zdsp::kTiny) return;
  const double y64 = (kExtendedTopDb - last.x) * (last.y - before.y) / (last.x - before.x) + last.y;
  AppendPoint(envelope, ToLinear(kExtendedTopDb), ToLinear(y64), 0.0);
}

}  // namespace

void SortTransferKnots(ZTransferKnot* knots, int32_t count) {
  if (count < 2) return;
  ZAlignedArray<ZTransferKnot, 16> scratch;
  scratch.SetCount(count);
  const auto merge = [](const ZTransferKnot* from, ZTransferKnot* to, int32_t left, int32_t mid, int32_t right) {
    int32_t l = left, r = mid, o = left;
    while (l < mid && r < right) to[o++] = from[r].x < from[l].x - zdsp::kTiny ? from[r++] : from[l++];
    while (l < mid) to[o++] = from[l++];
    while (r < right) to[o++] = from[r++];
  };
  const ZTransferKnot* sorted = ZMergeSortPasses(knots, scratch.Data(), count, merge);
  if (sorted != knots) std::memcpy(knots, sorted, static_cast<size_t>(count) * sizeof(ZTransferKnot));
}

double BuildTransferEnvelope(const ZDynamicsStage* stages, int32_t stageCount, const ZDynamicsGate* gate,
                             ZEnvelope& envelope, double topLevel, bool extendTo64dB) {
  ZEnvelopePoint origin(0.0, 0.0, 0.0);
  origin.Flags &= static_cast<uint8_t>(~ZEnvelopePoint::kFixedXY);
  envelope.AddPoint(origin);

  Knots knots;
  const double minThreshold = MakeKnots(stages, stageCount, topLevel, knots);
  SortTransferKnots(knots.Data(), knots.Count());
  WalkKnots(knots);
  ClampToFloor(knots);
  if (gate != nullptr) ApplyGate(knots, *gate);
  AppendPoints(knots, envelope, extendTo64dB);

  envelope.SortPoints();
  envelope.RemoveDuplicatePoints();
  if (envelope.Count() > 0) {
    envelope.Point(0).Flags |= ZEnvelopePoint::kFixedX;
    envelope.Point(envelope.Count() - 1).Flags |= ZEnvelopePoint::kFixedX;
  }
  // The points changed: a curve compiled from this envelope before rebuilds.
  envelope.StepChangeCounter();
  return minThreshold;
}
