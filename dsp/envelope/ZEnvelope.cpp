/*
 * Edits the heap-allocated points an envelope owns and keeps their copies in ParameterPoints and
 * the change counter in step with them. After moving points an editor calls Changed, which
 * constrains them, refreshes the copies and steps the counter, so that ZEnvelopeCurve rebuilds at
 * its next Compile. Scaling and offsetting copy and step by themselves but do not constrain.
 * Adding, removing, sorting and FitY do neither, so the caller has to finish with Changed.
 */
#include "dsp/envelope/ZEnvelope.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "dsp/envelope/ZEnvelopeOrder.h"
#include "settings/ZSettingsTree.h"

namespace {

constexpr double kOrderGap = 1e-10;

// min then max, so that inverted bounds give the lower one and a NaN
// becomes the lower bound.
double Clamp(double v, double lo, double hi) {
  v = v > hi ? hi : v;
  return v > lo ? v : lo;
}

bool StaysInPlace(const ZEnvelopePoint* point) { return point->HasAny(ZEnvelopePoint::kStaysInPlace); }

// The x values folded into one word, to tell whether constraining moved any.
uint64_t XChecksum(ZEnvelopePoint* const* points, int32_t n) {
  uint64_t h = 0;
  for (int32_t i = 0; i < n; ++i) {
    uint64_t bits;
    std::memcpy(&bits, &points[i]->x, sizeof bits);
    // The subtraction between the xors makes the order count: xor alone would give the same word
    // for the same values in another order.
    h = (h - 4886718345ull) ^ bits;
  }
  return h;
}

}  // namespace

ZEnvelope::ZEnvelope() : ChangeCounter(DrawCounter()) {}

ZEnvelope::~ZEnvelope() { DeletePoints(); }

// A curve that has compiled nothing holds -1, so a drawn -1 becomes 0, a value for which every
// compile rebuilds.
int32_t ZEnvelope::DrawCounter() {
  const int32_t draw = static_cast<int32_t>(ZRandomState::Draw());
  return draw == -1 ? 0 : draw;
}

void ZEnvelope::StepChangeCounter() {
  // Added as unsigned, 2147483647 wraps to the lowest int32 without signed overflow, and the step
  // after that gives 0. Going from -2 straight to 0 skips -1.
  ChangeCounter = ChangeCounter < -1 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(ChangeCounter) + 1u);
}

ZEnvelopePoint& ZEnvelope::AddPoint(const ZEnvelopePoint& point) {
  // The unique_ptr owns the copy until Add has returned, so a throwing Add leaks nothing.
  auto copy = std::make_unique<ZEnvelopePoint>(point);
  Points.Add(copy.get());
  return *copy.release();
}

ZEnvelope& ZEnvelope::Assign(const ZEnvelope& other) {
  if (&other == this) return *this;
  CopyPoints(other);
  MinX = other.MinX;
  MaxX = other.MaxX;
  MinY = other.MinY;
  MaxY = other.MaxY;
  Tempo = other.Tempo;
  DefaultStepValue = other.DefaultStepValue;
  OverrideUnitsX = other.OverrideUnitsX;
  OverrideUnitsY = other.OverrideUnitsY;
  DrawingMode = other.DrawingMode;
  SnapToGridX = other.SnapToGridX;
  SnapToGridY = other.SnapToGridY;
  // Bits above the low four stay this envelope's own: 0x0B here and 0x05 in the other give 0x04.
  EnvelopeFlags = static_cast<uint8_t>((EnvelopeFlags & ~(kOwnerOptions | kPointsPublished)) |
                                       (other.EnvelopeFlags & kOwnerOptions));
  Assignable = true;
  std::memcpy(static_cast<void*>(ParameterPoints), other.ParameterPoints, sizeof ParameterPoints);
  ChangeCounter = DrawCounter();
  return *this;
}

// The own points go first, so other must be a different envelope; Assign checks that before
// calling.
void ZEnvelope::CopyPoints(const ZEnvelope& other) {
  DeletePoints();
  const int32_t n = other.Count();
  Points.SetCapacity(zarray::TargetCapacity(n, Points.kInline));
  for (int32_t i = 0; i < n; ++i) AddPoint(other.Point(i));
}

void ZEnvelope::DeletePoints() {
  for (ZEnvelopePoint* point : Points) delete point;
  Points.Free();
}

void ZEnvelope::ResetToLine(double y0, double y1) {
  DeletePoints();
  StepChangeCounter();
  ZEnvelopePoint first(MinX, y0, 0.0);
  first.Flags = ZEnvelopePoint::kDefaultFlags | ZEnvelopePoint::kFixedX;
  ZEnvelopePoint last = first;
  last.x = MaxX;
  last.y = y1;
  AddPoint(first);
  AddPoint(last);
  SyncParameterPoints();
  StepChangeCounter();
}

void ZEnvelope::SortPoints() { zenvelope::SortByX(Points.Data(), Points.Count()); }

void ZEnvelope::ConstrainPoints() {
  const int32_t n = Points.Count();
  ZEnvelopePoint** p = Points.Data();
  const bool published = (EnvelopeFlags & kPointsPublished) != 0;
  const uint64_t before = published ? XChecksum(p, n) : 0;

  bool decreased = false;
  for (int32_t i = 0; i < n; ++i) {
    p[i]->x = Clamp(p[i]->x, MinX, MaxX);
    p[i]->y = Clamp(p[i]->y, MinY, MaxY);
    if (i > 0 && p[i]->x < p[i - 1]->x) decreased = true;
  }
  // Pushes free points right, up to their left neighbour. The gap is added only after a point that
  // stays in place; free neighbours may share an x.
  for (int32_t j = 1; j < n; ++j) {
    if (StaysInPlace(p[j])) continue;
    const double floor = p[j - 1]->x + (StaysInPlace(p[j - 1]) ? kOrderGap : 0.0);
    if (p[j]->x < floor) p[j]->x = floor;
  }
  // Then pushes free points left: with x 0.2, 0.8 and a fixed 0.5, the pass above changes nothing
  // and this one moves 0.8 to 0.5 - 1e-10.
  for (int32_t j = n - 2; j >= 0; --j) {
    if (StaysInPlace(p[j])) continue;
    const double ceiling = p[j + 1]->x - (StaysInPlace(p[j + 1]) ? kOrderGap : 0.0);
    if (p[j]->x > ceiling) p[j]->x = ceiling;
  }
  // Both passes skip points that stay in place, so two of them at 0.7 and 0.4 are put in order
  // only by this sort.
  if (decreased) SortPoints();
  if (published && n > 0 && XChecksum(Points.Data(), n) != before) SyncParameterPoints();
}

void ZEnvelope::Changed() {
  ConstrainPoints();
  SyncParameterPoints();
  StepChangeCounter();
}

// While kPointsPublished is set, a compile takes x, y and smoothing of the first 32 points from
// these copies, so stale ones would hide an edit. Entries past the count keep their old contents.
void ZEnvelope::SyncParameterPoints() {
  const int32_t n = Count() < kParameterPointCount ? Count() : kParameterPointCount;
  for (int32_t i = 0; i < n; ++i) ParameterPoints[i] = Point(i);
}

void ZEnvelope::RemovePoint(int32_t index, bool keepObject, bool shrink) {
  if (index < 0 || index >= Count()) zarray::RaiseIndexOutOfRange();
  // Fetched before the removal, after which the index no longer names this point. With keepObject
  // the caller has to own the pointer already.
  ZEnvelopePoint* point = Points[index];
  Points.RemoveAt(index, true, shrink);
  if (!keepObject) delete point;
}

void ZEnvelope::RemoveDuplicatePoints() {
  int32_t i = 1;
  // After a removal i stays, as the next point has moved into its place and is compared with the
  // same survivor. With equal y, x values 0, 0.6e-10 and 1.2e-10 lose only the second.
  while (i < Count()) {
    const ZEnvelopePoint& a = Point(i - 1);
    const ZEnvelopePoint& b = Point(i);
    if (std::fabs(a.x - b.x) < 1e-10 && std::fabs(a.y - b.y) < 1e-10)
      RemovePoint(i, false, true);
    else
      ++i;
  }
}

void ZEnvelope::RemoveSelectedPoints() {
  // Runs downwards so that a removal shifts only points already visited.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const ZEnvelopePoint& point = Point(i);
    if (point.HasAny(ZEnvelopePoint::kSelected) && !point.HasAny(ZEnvelopePoint::kFixedXY)) RemovePoint(i, false, true);
  }
}

void ZEnvelope::SelectAll() {
  for (ZEnvelopePoint* point : Points) point->Flags |= ZEnvelopePoint::kSelected;
}

void ZEnvelope::DeselectAll() {
  for (ZEnvelopePoint* point : Points) point->Flags &= static_cast<uint8_t>(~ZEnvelopePoint::kSelected);
}

int32_t ZEnvelope::CountSelectedPoints() const {
  int32_t selected = 0;
  for (const ZEnvelopePoint* point : Points) selected += point->HasAny(ZEnvelopePoint::kSelected) ? 1 : 0;
  return selected;
}

bool ZEnvelope::IsFlatAt(double y, double tolerance) const {
  // The negated test makes a NaN count as not flat.
  for (const ZEnvelopePoint* point : Points)
    if (!(std::fabs(point->y - y) <= tolerance)) return false;
  return true;
}

// Multiplies one coordinate of every point, and with withRange its range.
void ZEnvelope::ScaleAxis(double ZEnvelopePoint::*coordinate, double& min, double& max, double factor,
                          bool withRange) {
  if (withRange) {
    min *= factor;
    max *= factor;
  }
  for (ZEnvelopePoint* point : Points) point->*coordinate *= factor;
  // Copied whether or not the points are published, and without clamping or sorting.
  if (Count() > 0) SyncParameterPoints();
  StepChangeCounter();
}

void ZEnvelope::ScaleX(double factor, bool withRange) { ScaleAxis(&ZEnvelopePoint::x, MinX, MaxX, factor, withRange); }

void ZEnvelope::ScaleY(double factor, bool withRange) { ScaleAxis(&ZEnvelopePoint::y, MinY, MaxY, factor, withRange); }

void ZEnvelope::Offset(double dx, double dy, bool withRange) {
  if (withRange) {
    MinX += dx;
    MaxX += dx;
    MinY += dy;
    MaxY += dy;
  }
  for (ZEnvelopePoint* point : Points) {
    point->x += dx;
    point->y += dy;
  }
  if (Count() > 0) SyncParameterPoints();
  StepChangeCounter();
}

// y <- (y - lo) * s + MinY maps [lo, hi] onto [MinY, MaxY]; keepFirst only
// leaves the first point out of the mapping.
void ZEnvelope::FitY(bool keepFirst) {
  const int32_t n = Count();
  if (n < 2) return;
  double lo = Point(0).y;
  double hi = lo;
  for (const ZEnvelopePoint* point : Points) {
    lo = point->y < lo ? point->y : lo;
    hi = point->y > hi ? point->y : hi;
  }
  // Keeps the division below away from a zero or tiny span; a NaN in the first point's y also ends
  // here.
  if (!(lo < hi - 1e-10)) return;
  const double s = (MaxY - MinY) / (hi - lo);
  // With y 2, 4, 3 and the range 0..1, s is 0.5 and the result 0, 1, 0.5. With keepFirst the first
  // stays 2, though it still counted towards lo and hi.
  for (int32_t i = keepFirst ? 1 : 0; i < n; ++i) Point(i).y = (Point(i).y - lo) * s + MinY;
}

// Relies on points sorted by x. For x values 0, 0.5, 1 an x of 0.5 gives 1, but an x of 1 gives 3,
// which is not a valid index.
int32_t ZEnvelope::FindPointBefore(double x) const {
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i)
    if (x < Point(i).x) return i - 1;
  return n;
}

bool ZEnvelope::AllPointsAtY(double y) const {
  for (const ZEnvelopePoint* point : Points)
    if (!(std::fabs(point->y - y) < 1e-10)) return false;
  return true;
}
