// The control-point model behind every drawn curve: link shapes, modulator
// envelopes, the dynamics engine's custom shapes, the signal generator's
// shapes and the editors that edit them.
//
// An envelope holds points (ZEnvelopePoint) ordered by x inside the
// rectangle [MinX, MaxX] × [MinY, MaxY], and a change counter that every
// change advances. The model only stores and edits points: ZEnvelopeCurve
// compiles them into segments and rebuilds only when the envelope or its
// counter differs from the one it compiled.
//
// Invariants kept by ConstrainPoints (so by Changed): every point lies in
// the rectangle; x does not decrease along Points; a point after a FixedX or
// Locked point lies at least 1e-10 to its right unless it is FixedX or
// Locked itself.
//
// Concurrency: nothing here locks or is atomic. `Lock` is the owner's: edits
// (editors, point parameters, loading) hold it exclusively, compiles and
// saves hold it shared. The operations below take no lock themselves.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZEvent.h"
#include "dsp/envelope/ZEnvelopePoint.h"

class ZDataNode;
class ZLock;
struct ZStoreContext;

// ChangedEvent: the editor that changed points and the point (-1: all).
struct ZEnvelopeChangedPayload {
  ZPendingEventList* list;
  void* sender;
  int32_t index;
};

// DeferredEvent: 16 bytes for the owners' use.
struct ZEnvelopeDeferredPayload {
  ZPendingEventList* list;
  void* sender;
};

class ZEnvelope {
 public:
  static constexpr int32_t kParameterPointCount = 32;
  // Bits of EnvelopeFlags.
  enum EnvelopeFlag : uint8_t {
    kPointsPublished = 0x01,  // ParameterPoints override the first 32 points
    kBoundsStored = 0x04,     // the bounds belong to the stored form
    kNoParameterResync = 0x08,
    kOwnerOptions = 0x0E,     // bits 1 to 3, copied by Assign
  };
  static constexpr uint8_t kDefaultEnvelopeFlags = 0x0A;

  // No points, a counter drawn from the framework's random state, ranges
  // 0..1, no lock.
  ZEnvelope();
  ~ZEnvelope();
  ZEnvelope(const ZEnvelope&) = delete;
  ZEnvelope& operator=(const ZEnvelope&) = delete;

  // --- points
  int32_t Count() const { return Points.Count(); }
  ZEnvelopePoint& Point(int32_t index) { return *Points[index]; }
  const ZEnvelopePoint& Point(int32_t index) const { return *Points[index]; }
  // Appends a copy at the end; the caller sorts and calls Changed.
  ZEnvelopePoint& AddPoint(const ZEnvelopePoint& point);

  // Points, ranges, tempo, editor options and ParameterPoints of the other;
  // EnvelopeFlags bits 1 to 3 from it and bit 0 cleared; Assignable set; a
  // new counter drawn. Lock and events stay.
  ZEnvelope& Assign(const ZEnvelope& other);
  // The own points deleted, copies of the other's made.
  void CopyPoints(const ZEnvelope& other);
  // Deletes every point and frees their storage.
  void DeletePoints();
  // A straight line from (MinX, y0) to (MaxX, y1), both points FixedX
  // (flags 0x8D); y0 and y1 are not clamped. Two counter steps.
  void ResetToLine(double y0, double y1);

  // Stable order by x; within 1e-10 a point with FixedX and FixedY goes
  // before one without both.
  void SortPoints();
  // Clamps into the rectangle and restores the order invariants.
  void ConstrainPoints();
  // ConstrainPoints, SyncParameterPoints, one counter step: what editors
  // call after every edit of points.
  void Changed();
  // Copies the first min(count, 32) points into ParameterPoints.
  void SyncParameterPoints();
  // One change-counter step: below -1 it restarts at 0 (a value compiled
  // curves never take as up to date), else it adds one with wrap-around.
  void StepChangeCounter();

  // Raises "Index out of range." for an index outside 0..count-1. Unless
  // keepObject the point is deleted; with shrink the storage follows the
  // count.
  void RemovePoint(int32_t index, bool keepObject, bool shrink);
  // Removes each point within 1e-10 in x and y of the one before it.
  void RemoveDuplicatePoints();
  // Removes the selected points that are neither FixedX nor FixedY.
  void RemoveSelectedPoints();
  void SelectAll();
  void DeselectAll();
  int32_t CountSelectedPoints() const;
  // Every point's y within tolerance of y (true without points): a curve
  // that stands for a constant, such as a flat 0 dB filter.
  bool IsFlatAt(double y, double tolerance) const;

  // Multiply x (ScaleX) or y (ScaleY) of every point, and with withRange
  // the range too; Offset moves them by (dx, dy). No clamping; one counter
  // step each.
  void ScaleX(double factor, bool withRange);
  void ScaleY(double factor, bool withRange);
  void Offset(double dx, double dy, bool withRange);
  // Stretches the y values over [MinY, MaxY]; with keepFirst the first
  // point stays where it is. Nothing with fewer than two points or a flat
  // set. No counter step.
  void FitY(bool keepFirst);

  // i - 1 for the first point i with x < x_i (-1 before the first point);
  // the count when no point lies to the right of x.
  int32_t FindPointBefore(double x) const;
  // True when there are no points or every y lies within 1e-10 of y.
  bool AllPointsAtY(double y) const;

  // The envelope's value at x through a temporary compiled curve; takes
  // the lock shared for the compile. Allocates for envelopes above 8 points.
  double EvaluateAt(double x) const;

  // --- storage (ZEnvelopeStore.cpp)
  // Saves (context flags bit 0) under the lock held shared, or loads under
  // the lock held exclusively; loading with constrain runs Changed's steps.
  void Store(const ZStoreContext& context, bool constrain);
  // Saving appends one sub-item `name` per point; loading (after deleting
  // the points when clearFirst) appends one point per such sub-item.
  void StorePoints(const ZStoreContext& context, const ZString& name, bool clearFirst);

  // --- fields
  ZArray<ZEnvelopePoint*, 8> Points;  // owned
  int32_t ChangeCounter;
  ZLock* Lock = nullptr;  // the owner's; null: no locking
  ZEvent<ZEnvelopeChangedPayload> ChangedEvent;
  ZEvent<ZEnvelopeDeferredPayload> DeferredEvent;
  ZEnvelopePoint ParameterPoints[kParameterPointCount] = {};
  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  double Tempo = 0.0;  // beats per minute for tempo-synced owners; only copied here
  // The value a step sequence starts its steps at; copied, not stored.
  double DefaultStepValue = 0.0;
  int32_t OverrideUnitsX = 0;
  int32_t OverrideUnitsY = 0;
  bool SnapToGridX = false;
  bool SnapToGridY = false;
  uint8_t DrawingMode = 0;
  bool Assignable = true;
  uint8_t EnvelopeFlags = kDefaultEnvelopeFlags;

 private:
  // A counter value as construction and Assign draw it.
  static int32_t DrawCounter();
  void ScaleAxis(double ZEnvelopePoint::*coordinate, double& min, double& max, double factor, bool withRange);
  // Loading steps of Store.
  void LoadLinePreset(int32_t code);
  void RescaleFromPresetBounds(const ZDataNode& node);
  void RemoveLoadedDuplicates();
};
