#include "dsp/envelope/ZEnvelopeCurve.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "dsp/envelope/ZEnvelopeOrder.h"
#include "dsp/kernels/ZElementwiseKernels.h"

namespace {

// Drops the elements and keeps the storage (plain records: nothing to
// destroy, nothing moved).
template <typename T>
void Empty(ZAlignedArray<T, 8>& array) {
  while (array.Count() > 0) array.RemoveAt(array.Count() - 1, true, false);
}

// The smallest float at or above a segment bound x, in b: for every float
// f, f < x exactly when f < b and f >= x exactly when f >= b, as no float
// lies between x and b, so a float comparison with b chooses the segment
// the double comparison with x chooses. False for a bound within the float
// subnormal range but not 0 (where the processor reads subnormal operands
// as zero, the float b would compare as 0 where x does not; a bound the
// processor reads as 0 compares as 0 either way) and for NaN. Inline: a
// few operations for a bound within the normal float range.
[[gnu::always_inline]] inline bool FloatBound(double x, float& b) {
  constexpr double kSmallest = std::numeric_limits<float>::min();
  constexpr double kTop = std::numeric_limits<float>::max();
  const double size = std::fabs(x);
  if (size >= kSmallest && size <= kTop) [[likely]] {
    b = static_cast<float>(x);
    // Where the rounding went down, one step up: b is normal, so its next
    // float toward +infinity is one step of its bits.
    if (static_cast<double>(b) < x) b = std::bit_cast<float>(std::bit_cast<uint32_t>(b) + (b > 0.0f ? 1u : ~0u));
    return true;
  }
  if (x == 0.0) {
    b = 0.0f;
    return true;
  }
  if (!(size >= kSmallest)) return false;
  b = x > 0.0 ? HUGE_VALF : (x == -HUGE_VAL ? -HUGE_VALF : -std::numeric_limits<float>::max());
  return true;
}

// Makes room for `count` elements without giving storage back.
template <typename T>
void Reserve(ZAlignedArray<T, 8>& array, int32_t count) {
  if (array.Capacity() < count) array.SetCapacity(zarray::TargetCapacity(count, 8));
}

// Holds a lock shared when it could be had without waiting.
class ZSharedTryGuard {
 public:
  explicit ZSharedTryGuard(ZLock* lock) : lock_(lock), held_(lock == nullptr || lock->Lock(false, 0, false)) {}
  ~ZSharedTryGuard() {
    if (held_ && lock_ != nullptr) lock_->Unlock(0);
  }
  ZSharedTryGuard(const ZSharedTryGuard&) = delete;
  ZSharedTryGuard& operator=(const ZSharedTryGuard&) = delete;
  bool Held() const { return held_; }

 private:
  ZLock* lock_;
  bool held_;
};

double SecantMean(const ZCurvePoint& a, const ZCurvePoint& b, const ZCurvePoint& c) {
  return ((c.y - b.y) / (c.x - b.x) + (b.y - a.y) / (b.x - a.x)) * 0.5;
}

}  // namespace

ZEnvelopeCurve::ZEnvelopeCurve() { SetConstant(0.0); }

void ZEnvelopeCurve::SetConstant(double value) {
  Empty(segments_);
  segments_.Add(ZCurveSegment::Constant(ZCurveSegment::kLastEndX, value));
}

bool ZEnvelopeCurve::Compile(const ZEnvelope& envelope, bool ignoreParameterPoints, bool force) {
  const ZLockGuard guard(envelope.Lock, true, 0);
  return CompileLocked(envelope, ignoreParameterPoints, force);
}

bool ZEnvelopeCurve::TryCompile(const ZEnvelope& envelope, bool ignoreParameterPoints, bool force) {
  const ZSharedTryGuard guard(envelope.Lock);
  if (!guard.Held()) return false;
  return CompileLocked(envelope, ignoreParameterPoints, force);
}

bool ZEnvelopeCurve::CompileLocked(const ZEnvelope& envelope, bool ignoreParameterPoints, bool force) {
  cursor_ = 0;
  lastX_ = envelope.MinX;
  minX_ = envelope.MinX;
  maxX_ = envelope.MaxX;
  if (!force && envelope.ChangeCounter != 0 && compiledCounter_ == envelope.ChangeCounter &&
      compiledEnvelope_ == &envelope)
    return false;
  compiledCounter_ = envelope.ChangeCounter;
  compiledEnvelope_ = &envelope;
  try {
    Rebuild(envelope, ignoreParameterPoints);
  } catch (...) {
    // Never leave a partial curve: a constant until the next compile, which
    // rebuilds since the envelope is forgotten.
    compiledEnvelope_ = nullptr;
    SetConstant((envelope.MaxY + envelope.MinY) * 0.5);
    throw;
  }
  return true;
}

void ZEnvelopeCurve::Rebuild(const ZEnvelope& envelope, bool ignoreParameterPoints) {
  const int32_t n = envelope.Count();
  Empty(segments_);
  Empty(smoothRecords_);
  if (n == 0) {
    SetConstant((envelope.MaxY + envelope.MinY) * 0.5);
    return;
  }
  if (n == 1) {
    SetConstant(envelope.Point(0).y);
    return;
  }
  // At most one segment per pair, one per smoothed corner, lead-in and out.
  Reserve(segments_, 2 * n + 1);
  Reserve(smoothRecords_, 2 * n);
  CopyWorkPoints(envelope, ignoreParameterPoints);
  BuildPairs();
  FinishSmoothSegments();
  SmoothCorners();
}

// The points as compiled: copies, with the point parameters' x, y, c and
// smoothing in force for the first 32, ordered again when they broke the
// order.
void ZEnvelopeCurve::CopyWorkPoints(const ZEnvelope& envelope, bool ignoreParameterPoints) {
  const int32_t n = envelope.Count();
  Empty(workPoints_);
  Reserve(workPoints_, n);
  for (int32_t i = 0; i < n; ++i) workPoints_.Add(envelope.Point(i));
  if (ignoreParameterPoints || (envelope.EnvelopeFlags & ZEnvelope::kPointsPublished) == 0) return;

  const int32_t published = n < ZEnvelope::kParameterPointCount ? n : ZEnvelope::kParameterPointCount;
  ZEnvelopePoint* w = workPoints_.Data();
  for (int32_t j = 0; j < published; ++j) {
    const ZEnvelopePoint& p = envelope.ParameterPoints[j];
    w[j].x = p.x;
    w[j].y = p.y;
    w[j].c = p.c;
    w[j].SmoothX1 = p.SmoothX1;
    w[j].SmoothX2 = p.SmoothX2;
  }
  const bool broken = zenvelope::IsOutOfOrder(w, 1, published) ||
                      (n > published && !(w[published].x >= w[published - 1].x));
  if (broken) zenvelope::SortByX(w, n);
}

// Lead-in, one segment per pair, lead-out; "Smooth" pairs get a placeholder
// and a record.
void ZEnvelopeCurve::BuildPairs() {
  const int32_t n = workPoints_.Count();
  const ZEnvelopePoint* w = workPoints_.Data();
  segments_.Add(ZCurveSegment::Constant(w[0].x, w[0].y));
  for (int32_t i = 1; i < n; ++i) {
    ZCurveSegment segment;
    if (!segment.InitFromPair(w[i - 1], w[i])) {
      const ZEnvelopePoint& before = w[i >= 2 ? i - 2 : 0];
      const ZEnvelopePoint& after = w[i + 1 < n ? i + 1 : n - 1];
      smoothRecords_.Add(ZSmoothRecord{segments_.Count(),
                                       w[i - 1].Type,
                                       {before.x, before.y},
                                       {w[i - 1].x, w[i - 1].y},
                                       {w[i].x, w[i].y},
                                       {after.x, after.y}});
    }
    segments_.Add(segment);
  }
  segments_.Add(ZCurveSegment::Constant(ZCurveSegment::kLastEndX, w[n - 1].y));
}

// "Smooth 2": the mean of the two secants at a point that rises above the
// lower of its neighbours, else 0. "Smooth 1": the slopes in which the
// neighbouring segments end and start (0 next to a segment still waiting).
void ZEnvelopeCurve::FinishSmoothSegments() {
  for (const ZSmoothRecord& record : smoothRecords_) {
    double s0, s1;
    if (record.Type == kPointSmooth2) {
      const ZCurvePoint& a = record.Before;
      const ZCurvePoint& p0 = record.From;
      const ZCurvePoint& p1 = record.To;
      const ZCurvePoint& b = record.After;
      const bool apart = std::fabs(p0.x - p1.x) >= 1e-6;
      s0 = apart && std::fabs(a.x - p0.x) >= 1e-6 && p0.y - 1e-10 > std::fmin(a.y, p1.y) ? SecantMean(a, p0, p1) : 0.0;
      s1 = apart && std::fabs(p1.x - b.x) >= 1e-6 && p1.y - 1e-10 > std::fmin(p0.y, b.y) ? SecantMean(p0, p1, b) : 0.0;
    } else {
      s0 = segments_[record.SegmentIndex - 1].SlopeBefore(record.From.x);
      const ZCurveSegment& next = segments_[record.SegmentIndex + 1];
      s1 = next.EndX() == ZCurveSegment::kUnbuiltEndX ? 0.0 : next.SlopeAfter(record.To.x);
    }
    segments_[record.SegmentIndex].InitHermite(record.From, s0, record.To, s1);
  }
}

// From the last point down, so that a segment inserted after segment h
// leaves segments 0..h where they are.
void ZEnvelopeCurve::SmoothCorners() {
  for (int32_t h = workPoints_.Count() - 1; h >= 0; --h) SmoothCorner(h);
}

void ZEnvelopeCurve::GetSmoothingZone(const ZEnvelopePoint* points, int32_t count, int32_t index, double& left,
                                      double& right) {
  const double x = points[index].x;
  const bool first = index == 0;
  const bool last = index == count - 1;
  if (points[index].Has(ZEnvelopePoint::kCenteredZone)) {
    double half = 1.7e308;
    if (!first) half = std::fmin(half, x - (points[index - 1].x + x) * 0.5);
    if (!last) half = std::fmin(half, (points[index + 1].x + x) * 0.5 - x);
    left = x - half;
    right = x + half;
    return;
  }
  left = first ? 0.0 : (points[index - 1].x + x) * 0.5;
  right = last ? 0.0 : (x + points[index + 1].x) * 0.5;
  if (first) left = 2.0 * x - right;
  if (last) right = 2.0 * x - left;
}

// Rounds the corner at point h: segment h ends at xa, a new segment runs
// from xa to xb, and segment h + 1 goes on from xb.
void ZEnvelopeCurve::SmoothCorner(int32_t h) {
  const int32_t n = workPoints_.Count();
  const ZEnvelopePoint* w = workPoints_.Data();
  const ZEnvelopePoint& point = w[h];
  if ((h > 0 && std::fabs(w[h - 1].x - point.x) <= 1e-8) || (h < n - 1 && std::fabs(w[h + 1].x - point.x) <= 1e-8))
    return;
  if (!(std::fabs(point.SmoothX2) >= 1e-5 || std::fabs(point.SmoothX1) >= 1e-5)) return;

  double left, right;
  GetSmoothingZone(w, n, h, left, right);
  const double f1 = point.SmoothX1;
  const double f2 = point.Has(ZEnvelopePoint::kSymmetricSmoothing) ? point.SmoothX1 : point.SmoothX2;
  const double xa = (left - point.x) * f1 + point.x;
  const double xb = (right - point.x) * f2 + point.x;
  const double va = segments_[h].Evaluate(xa);
  const double vb = segments_[h + 1].Evaluate(xb);
  if (std::fabs(va - vb) < 1e-10 && std::fabs(va - point.y) < 1e-10) return;
  const double sa = segments_[h].SlopeBefore(xa);
  const double sb = segments_[h + 1].SlopeAfter(xb);

  const ZCurvePoint a{xa, va};
  const ZCurvePoint b{xb, vb};
  ZCurveSegment corner;
  bool built = false;
  if (point.SmoothingType == kSmoothingMode1) {
    // Where the two tangents meet, measured from xa.
    const double width = xb - xa;
    const double t = std::fabs(sa - sb) < 1e-10 ? 1.7e308 : (sb * width + (va - vb)) / (sb - sa);
    if (t >= 1e-10 && t <= width - 1e-10) {
      corner.InitBezier(a, ZCurvePoint{xa + t, va + sa * t}, b);
      built = true;
    }
  }
  if (!built) corner.InitHermite(a, sa, b, sb);
  segments_.InsertAt(h + 1, corner);
  segments_[h].SetEndX(xa);
}

// ---- evaluation

// Back while x lies before segment k, then forward while it lies at or
// after its end; the last segment takes every x from its start on (+inf
// included), and a NaN fails every comparison and lands in segment 0.
int32_t ZEnvelopeCurve::Find(double x, int32_t k, bool stepBack) const {
  const ZCurveSegment* s = segments_.Data();
  const int32_t last = segments_.Count() - 1;
  if (stepBack)
    while (k > 0 && !(x >= s[k - 1].EndX())) --k;
  while (k < last && x >= s[k].EndX()) ++k;
  return k;
}

double ZEnvelopeCurve::Evaluate(double x) {
  const int32_t k = Find(x, cursor_, !(x >= lastX_));
  cursor_ = k;
  lastX_ = x;
  return segments_[k].Evaluate(x);
}

void ZEnvelopeCurve::EvaluateArray(float* out, const float* xs, int32_t count) const {
  const ZCurveSegment* s = segments_.Data();
  int32_t k = 0;
  int32_t i = 0;
  while (i < count) {
    k = Find(xs[i], k, true);
    const double start = k > 0 ? s[k - 1].EndX() : -1.7e308;
    const double end = s[k].EndX();
    int32_t d = 1;
    // The run's end, in groups of four against the bounds as floats
    // (FloatBound; zkernel::RunOfFoursInRange, at the processor's width),
    // then two per test with each float widened exactly: in the segment
    // when below its end and (past the first) at or above its start; the
    // lower bound of the first is -infinity, which a NaN fails as it fails
    // the end's test. A group that fails goes to the next narrower test.
    // About a quarter of a cycle per sample on AVX2.
    float lowerBound = -HUGE_VALF, upperBound;
    if ((k == 0 || FloatBound(start, lowerBound)) && FloatBound(end, upperBound))
      d += zkernel::RunOfFoursInRange(xs + i + d, count - i - d, lowerBound, upperBound);
    const __m128d lower = _mm_set1_pd(k > 0 ? start : -HUGE_VAL);
    const __m128d upper = _mm_set1_pd(end);
    while (i + d + 2 <= count) {
      const __m128i pair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(xs + i + d));
      const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(pair));
      const __m128d inside = _mm_and_pd(_mm_cmplt_pd(x, upper), _mm_cmpge_pd(x, lower));
      if (_mm_movemask_pd(inside) != 3) break;
      d += 2;
    }
    while (i + d < count) {
      const double next = xs[i + d];
      if (!(next < end) || !(k == 0 || next >= start)) break;
      ++d;
    }
    s[k].MapFloat(out + i, xs + i, d);
    i += d;
  }
}

void ZEnvelopeCurve::EvaluateUniform(float* out, double x0, double dx, int32_t count) const {
  const ZCurveSegment* s = segments_.Data();
  const int32_t last = segments_.Count() - 1;
  if (!(dx > 0.0) || !std::isfinite(dx)) {
    for (int32_t i = 0; i < count; ++i) {
      const double x = x0 + i * dx;
      s[Find(x, 0, false)].RenderFloat(out + i, x, 0.0, 1);
    }
    return;
  }
  int32_t k = Find(x0, 0, false);
  int32_t done = 0;
  while (done < count) {
    // x from the start and the count done, not summed step by step, so a
    // long walk does not drift from x0 + i·dx.
    const double x = x0 + done * dx;
    const int32_t remaining = count - done;
    int32_t share = remaining;
    if (k < last) {
      const double steps = std::ceil((s[k].EndX() - x) / dx);
      share = steps >= remaining ? remaining : (steps > 0.0 ? static_cast<int32_t>(steps) : 0);
      // The quotient may round across a whole step: settle the share on the
      // x values themselves, so that a point on an edge lands in the
      // segment that Evaluate gives it.
      const double end = s[k].EndX();
      while (share > 0 && x0 + (done + share - 1) * dx >= end) --share;
      while (share < remaining && x0 + (done + share) * dx < end) ++share;
    }
    if (share > 0) s[k].RenderFloat(out + done, x, dx, share);
    done += share;
    ++k;
  }
}

void ZEnvelopeCurve::Assign(const ZEnvelopeCurve& other) {
  if (&other == this) return;
  // Storage that holds the other's segments is kept: an owner that copies
  // a curve on the audio thread reserves once and never allocates here.
  Empty(segments_);
  Reserve(segments_, other.segments_.Count());
  for (const ZCurveSegment& segment : other.segments_) segments_.Add(segment);
  lastX_ = other.lastX_;
  cursor_ = other.cursor_;
  minX_ = other.minX_;
  maxX_ = other.maxX_;
  compiledCounter_ = -1;
  compiledEnvelope_ = nullptr;
}

void ZEnvelopeCurve::ReserveFor(int32_t points) {
  if (points < 1) return;
  Reserve(workPoints_, points);
  Reserve(smoothRecords_, 2 * points);
  Reserve(segments_, 2 * points + 1);
}

// A temporary curve; the lock is held for its compile only.
double ZEnvelope::EvaluateAt(double x) const {
  ZEnvelopeCurve curve;
  curve.Compile(*this, false, false);
  return curve.Evaluate(x);
}
