// A compiled envelope: the envelope's points turned into an ordered list of
// curve segments (ZCurveSegment) that covers the whole real line.
//
// The curve remembers the envelope and the change counter it was built
// from, so its owner calls Compile before every use, on the audio thread
// too, and pays for a rebuild only after a change. Segment k is in force for
// x from the EndX of segment k - 1 (minus infinity for k = 0) up to its own
// EndX; the first segment is a constant lead-in and the last one ends at
// 1.7e308.
//
// Three ways to evaluate: Evaluate at one x (resumes from the segment it
// used last), EvaluateArray over an array of x (one kernel call per run of
// x within one segment), and owners that render evenly spaced x walk
// Segments themselves and let each segment render its share.
//
// Costs:
//   - an unchanged Compile: the envelope's lock taken and released shared,
//     a few stores and a comparison; no allocation.
//   - a rebuild: about 2 segment builds per point. The three arrays keep
//     their storage (8 elements inline) from one rebuild to the next, so a
//     rebuild allocates only when the envelope has more points than at
//     every rebuild before. A sort of the work points beyond 56 points
//     borrows from the scratch pool.
//
// Concurrency: the curve has no lock. Compile holds the envelope's lock
// shared while it reads the points; its owner serialises compiling and
// evaluating the curve, and since Evaluate moves the cursor one curve is
// never evaluated by two threads at once. EvaluateArray changes nothing.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/envelope/ZCurveSegment.h"
#include "dsp/envelope/ZEnvelopePoint.h"

class ZEnvelope;

// A "Smooth 1" or "Smooth 2" segment waiting for its end slopes, with the
// points around it.
struct ZSmoothRecord {
  int32_t SegmentIndex;
  int32_t Type;
  ZCurvePoint Before;
  ZCurvePoint From;
  ZCurvePoint To;
  ZCurvePoint After;
};

class ZEnvelopeCurve {
 public:
  // One constant segment of 0 until the first Compile, so that an owner
  // that evaluates before its first successful compile reads a value, not
  // past an empty array.
  ZEnvelopeCurve();
  ~ZEnvelopeCurve() = default;
  ZEnvelopeCurve(const ZEnvelopeCurve&) = delete;
  ZEnvelopeCurve& operator=(const ZEnvelopeCurve&) = delete;

  // Rebuilds the segments when force is set, when the envelope or its
  // counter differs from the last rebuild, or when the counter is 0; true
  // when it rebuilt. Waits for the envelope's lock (shared). Every call
  // restarts the cursor. ignoreParameterPoints: the editors draw the points
  // as stored; every other owner passes false. When a point type is unknown
  // it raises "Invalid control point type." and leaves one constant segment
  // at the middle of the Y range, to be rebuilt at the next call.
  bool Compile(const ZEnvelope& envelope, bool ignoreParameterPoints, bool force);
  // As Compile, but without waiting: while the lock is held elsewhere the
  // curve keeps its segments and cursor and the call returns false (as it
  // does when nothing changed). For audio-thread owners.
  bool TryCompile(const ZEnvelope& envelope, bool ignoreParameterPoints, bool force);

  // The curve at x. Cost: a comparison or two when x moves slowly, else a
  // walk over the segments between; then one segment evaluation.
  double Evaluate(double x);
  // out[k] = the curve at xs[k]; out may be xs. Cost: one search per run
  // of x that falls into one segment, one kernel call per run.
  void EvaluateArray(float* out, const float* xs, int32_t count) const;
  // out[k] = the curve at x0 + k·dx, k = 0 .. count - 1, dx above 0: each
  // segment renders its share of the evenly spaced x in one kernel call.
  // Cost: one segment walk and one kernel call per segment crossed; no
  // allocation. A dx that is not above 0 evaluates point by point.
  void EvaluateUniform(float* out, double x0, double dx, int32_t count) const;

  // The other's segments, cursor and range; rebuilt at the next Compile
  // whatever the envelope. Allocates only when the storage is too small
  // for the other's segments.
  void Assign(const ZEnvelopeCurve& other);
  // Storage for the curve of an envelope of that many points, so that
  // compiling such an envelope, or assigning its curve, allocates nothing.
  // Never gives storage back; keeps the segments. Allocates.
  void ReserveFor(int32_t points);

  // The smoothing zone [left, right] of point `index` of `points`.
  static void GetSmoothingZone(const ZEnvelopePoint* points, int32_t count, int32_t index, double& left,
                               double& right);

  const ZAlignedArray<ZCurveSegment, 8>& Segments() const { return segments_; }
  // The envelope's MinX and MaxX as of the last Compile: the range owners
  // usually render.
  double MinX() const { return minX_; }
  double MaxX() const { return maxX_; }
  int32_t CompiledCounter() const { return compiledCounter_; }
  const ZEnvelope* CompiledEnvelope() const { return compiledEnvelope_; }

 private:
  // Everything after the lock is held.
  bool CompileLocked(const ZEnvelope& envelope, bool ignoreParameterPoints, bool force);
  void Rebuild(const ZEnvelope& envelope, bool ignoreParameterPoints);
  void CopyWorkPoints(const ZEnvelope& envelope, bool ignoreParameterPoints);
  void BuildPairs();
  void FinishSmoothSegments();
  void SmoothCorners();
  void SmoothCorner(int32_t h);
  // Holds exactly one constant segment.
  void SetConstant(double value);
  // The segment for x, searched from k.
  int32_t Find(double x, int32_t k, bool stepBack) const;

  ZAlignedArray<ZEnvelopePoint, 8> workPoints_;
  ZAlignedArray<ZSmoothRecord, 8> smoothRecords_;
  ZAlignedArray<ZCurveSegment, 8> segments_;
  int32_t compiledCounter_ = -1;
  const ZEnvelope* compiledEnvelope_ = nullptr;
  double lastX_ = 0.0;
  int32_t cursor_ = 0;
  double minX_ = 0.0;
  double maxX_ = 1.0;
};
