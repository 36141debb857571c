/*
 * Translates between normalized slot values and the points of one envelope. The values live twice,
 * as the envelope's own points, edited under its lock, and as the processing copy in
 * ParameterPoints. A normal edit changes a point and then republishes the copy, while a processing
 * edit writes the copy alone. Changes made elsewhere come back through the envelope's change
 * event, which notifies the affected proxies and refreshes the copy. Attach has to run first,
 * because the proxies exist only once an envelope is known.
 */
#include "modulation/ZEnvelopePointParameters.h"

#include <algorithm>

#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "core/ZValueText.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"

namespace {

// Neighbouring points keep at least this distance in X.
constexpr double kPointGap = 1e-10;

// An empty or reversed range gives 0 instead of dividing by zero. In a range of 0..20, 5 gives
// 0.25 and 25 is held at 1.
double PointFraction(double v, double min, double max) {
  return max > min ? std::clamp((v - min) / (max - min), 0.0, 1.0) : 0.0;
}

// Component c of a point as a normalized value over the envelope's ranges.
double PointComponent(const ZEnvelope& envelope, const ZEnvelopePoint& point, int32_t c) {
  switch (c) {
    case ZEnvelopePointParameters::kX:
      return PointFraction(point.x, envelope.MinX, envelope.MaxX);
    case ZEnvelopePointParameters::kY:
      return PointFraction(point.y, envelope.MinY, envelope.MaxY);
    case ZEnvelopePointParameters::kCurvature:
      return point.c * 0.5 + 0.5;
    default:
      // Only the first smoothing value is read; MapOntoPoint writes both alike, so they agree
      // after a write through a slot.
      return point.SmoothX1;
  }
}

// Maps v onto component c of target, which stands for the envelope's point
// p (the point itself or its processing copy); X stays inside the
// envelope's own neighbours.
void MapOntoPoint(const ZEnvelope& envelope, int32_t p, int32_t c, double v, ZEnvelopePoint& target) {
  if (target.HasAny(ZEnvelopePoint::kLocked)) return;
  switch (c) {
    case ZEnvelopePointParameters::kX: {
      if (target.HasAny(ZEnvelopePoint::kFixedX)) return;
      double x = envelope.MinX + (envelope.MaxX - envelope.MinX) * v;
      // The neighbours come from the envelope's points even when target is the copy, so the caller
      // needs the envelope's lock. With a range of 0..10, v = 0.2 asks for 2; a previous point at
      // 3 moves that to 3 + 1e-10. The end points have a neighbour on one side only.
      if (p > 0) x = std::max(x, envelope.Point(p - 1).x + kPointGap);
      if (p < envelope.Count() - 1) x = std::min(x, envelope.Point(p + 1).x - kPointGap);
      target.x = x;
      return;
    }
    case ZEnvelopePointParameters::kY:
      if (target.HasAny(ZEnvelopePoint::kFixedY)) return;
      target.y = envelope.MinY + (envelope.MaxY - envelope.MinY) * v;
      return;
    case ZEnvelopePointParameters::kCurvature:
      // Inverse of the curvature case in PointComponent: 0.25 becomes -0.5, and 0.5 is a straight
      // 0.
      target.c = 2.0 * v - 1.0;
      return;
    default:
      target.SmoothX1 = v;
      target.SmoothX2 = v;
      return;
  }
}

// While this flag is set, SetNormalized leaves the processing copy alone, and so does
// OnEnvelopeChanged as long as proxies exist.
bool ProcessingCopyFrozen(const ZEnvelope& envelope) {
  return (envelope.EnvelopeFlags & ZEnvelope::kNoParameterResync) != 0;
}

const char* const kPointComponentNames[ZEnvelopePointParameters::kComponents] = {" X", " Y", " curvature",
                                                                                  " smoothness"};

}  // namespace

ZEnvelopePointParameters::~ZEnvelopePointParameters() {
  // The proxies go first; the receiver base then leaves the envelope's event.
  objects_.clear();
}

// The owner is stored before the objects are made because each one receives it there. The envelope
// is dereferenced at once and must not be null.
void ZEnvelopePointParameters::Attach(ZParameterHost* owner, ZEnvelope* envelope, const ZString& name) {
  owner_ = owner;
  envelope_ = envelope;
  name_ = name;
  envelope_->ChangedEvent.AddListener(this, &ZEnvelopePointParameters::OnEnvelopeChanged);
  UpdateParameterObjects();
}

bool ZEnvelopePointParameters::UpdateParameterObjects() {
  // Both 0 and 255 count as off for ACM. Before Attach the envelope is null, which keeps the gate
  // closed.
  const bool gate = envelope_ != nullptr && (envelope_->Assignable || (zconfig::ACM != 0 && zconfig::ACM != 255));
  if (!gate) {
    if (objects_.empty()) return false;
    objects_.clear();
    objects_.shrink_to_fit();
    return true;
  }
  // Existing objects are kept as they are, so a new PointCapacity or VisiblePoints takes effect
  // only after the gate has closed and opened again.
  if (!objects_.empty()) return true;
  // The processing copy holds 32 points: no slot may address beyond it.
  const int32_t points = std::clamp(PointCapacity, 1, ZEnvelope::kParameterPointCount);
  // A PointCapacity of 40 is cut to 32 points and makes 128 objects; 0 is raised to one point and
  // makes 4. Five visible points show slots 0 to 19.
  const int32_t count = points * kComponents;
  const int32_t visible = HostVisible ? std::clamp(VisiblePoints, 0, points) * kComponents : 0;
  objects_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto object = std::make_unique<ZIndexedParameter>(*this, i);
    object->SetOwner(owner_);
    object->ChangeHostFlag(ZParameterBase::kHostVisible, i < visible);
    objects_.push_back(std::move(object));
  }
  return true;
}

void ZEnvelopePointParameters::RegisterParameters(ZParameterHost& plugin) {
  if (envelope_) envelope_->EnvelopeFlags |= ZEnvelope::kPointsPublished;
  for (auto& object : objects_) RegisterParameter(plugin, *object, name_);
}

// Objects that exist only because of ACM do not count as used, since the envelope itself is not
// Assignable.
bool ZEnvelopePointParameters::IsAnyParameterUsed(const ZAudioPlugin& plugin) const {
  if (!envelope_ || !envelope_->Assignable) return false;
  for (const auto& object : objects_) {
    if (plugin.IsParameterUsed(*object)) return true;
  }
  return false;
}

ZIndexedParameter* ZEnvelopePointParameters::Object(int32_t i) const {
  return i >= 0 && i < ObjectCount() ? objects_[static_cast<size_t>(i)].get() : nullptr;
}

// Both callers hold the envelope's lock. The counter moves after the copy, so a step never
// announces points that are still to be copied.
void ZEnvelopePointParameters::RefreshProcessingCopy() {
  envelope_->SyncParameterPoints();
  envelope_->StepChangeCounter();
}

void ZEnvelopePointParameters::SetProcessingNormalized(int32_t index, double n) {
  // A valid slot also implies an attached envelope, because objects are made only while envelope_
  // is set.
  if (!ValidSlot(index)) return;
  ZLock* lock = envelope_->Lock;
  // Never wait on the audio thread: an edit that holds the lock publishes
  // the points itself when it ends.
  if (lock && !lock->Lock(false, 1, false)) return;
  const int32_t p = index / kComponents;
  // The envelope may have fewer points than there are slots; a value for a point that does not
  // exist is dropped. The lock taken above keeps the neighbours read by MapOntoPoint in place.
  if (p < envelope_->Count()) {
    MapOntoPoint(*envelope_, p, index % kComponents, n, envelope_->ParameterPoints[p]);
    envelope_->StepChangeCounter();
  }
  if (lock) lock->Unlock(1);
}

// The result tells whether the point exists, not whether it moved: a locked point still gives
// true.
bool ZEnvelopePointParameters::SetNormalized(int32_t index, double n) {
  if (!ValidSlot(index)) return false;
  ZLockGuard guard(envelope_->Lock, true, 1);
  const int32_t p = index / kComponents;
  if (p >= envelope_->Count()) return false;
  MapOntoPoint(*envelope_, p, index % kComponents, n, envelope_->Point(p));
  if (!ProcessingCopyFrozen(*envelope_)) RefreshProcessingCopy();
  {
    // The global lock is taken inside the envelope's lock, and other code that needs both must
    // keep that order. The pending check lets a run of quick edits share one deferred notification
    // instead of queuing one each.
    ZGlobalLock global;
    if (envelope_->DeferredEvent.PendingCount() == 0) {
      ZEnvelopeDeferredPayload payload{nullptr, envelope_};
      envelope_->DeferredEvent.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
    }
  }
  return true;
}

double ZEnvelopePointParameters::GetProcessingNormalized(int32_t index) const {
  if (!ValidSlot(index)) return 0.0;
  // No count check here: a slot past the last point answers with what the copy holds there, where
  // GetNormalized gives 0.
  return PointComponent(*envelope_, envelope_->ParameterPoints[index / kComponents], index % kComponents);
}

double ZEnvelopePointParameters::GetNormalized(int32_t index) const {
  if (!ValidSlot(index)) return 0.0;
  ZLockGuard guard(envelope_->Lock, true, 0);
  const int32_t p = index / kComponents;
  if (p >= envelope_->Count()) return 0.0;
  return PointComponent(*envelope_, envelope_->Point(p), index % kComponents);
}

void ZEnvelopePointParameters::CommitProcessing(int32_t) {
  if (envelope_) envelope_->SyncParameterPoints();
}

ZString ZEnvelopePointParameters::GetParameterName(int32_t index) const {
  if (!ValidSlot(index)) return ZString();
  ZString name("Point ");
  // Points are counted from 1 in the text: slot 9 is point index 2, component 1, and reads "Point
  // 3 Y".
  name.Append(FormatInteger(index / kComponents + 1, 10, 0, u' '));
  name.Append(ZString(kPointComponentNames[index % kComponents]));
  return name;
}

ZString ZEnvelopePointParameters::GetValueText(int32_t index) const {
  if (!ValidSlot(index)) return ZString();
  ZLockGuard guard(envelope_->Lock, true, 0);
  const int32_t p = index / kComponents;
  if (p >= envelope_->Count()) return ZString();
  const ZEnvelopePoint& point = envelope_->Point(p);
  const int32_t c = index % kComponents;
  // Curvature is shown on its own -1..1 scale, so a normalized 0.25 appears as minus 50 percent.
  return FormatPercent(c == kCurvature ? point.c : PointComponent(*envelope_, point, c));
}

ZString ZEnvelopePointParameters::FormatNormalized(int32_t index, double n) const {
  if (!ValidSlot(index)) return ZString();
  return FormatPercent(index % kComponents == kCurvature ? 2.0 * n - 1.0 : n);
}

double ZEnvelopePointParameters::ParseText(int32_t index, const ZString& text) const {
  if (!ValidSlot(index)) return 0.0;
  const double t = text.ToDouble();
  // Undoes FormatNormalized: a typed -50 for curvature gives 0.25, and a typed 25 for X also gives
  // 0.25.
  return index % kComponents == kCurvature ? t * 0.005 + 0.5 : t * 0.01;
}

void ZEnvelopePointParameters::OnEnvelopeChanged(ZEnvelopeChangedPayload* payload) {
  if (!envelope_) return;
  if (!objects_.empty()) {
    const int32_t k = payload ? payload->index : -1;
    int32_t first = 0;
    int32_t last = 0;
    // A missing payload or a negative index means that all points changed, limited to those that
    // have both a slot and a point. Index 2 alone covers slots 8 to 11. An index past the slots
    // leaves the range empty, yet the copy is still refreshed below.
    if (k < 0) {
      last = std::min(ObjectCount() / kComponents, envelope_->Count());
    } else if (k < ObjectCount() / kComponents) {
      first = k;
      last = k + 1;
    }
    for (int32_t i = first * kComponents; i < last * kComponents; ++i) {
      objects_[static_cast<size_t>(i)]->NotifyChanged(true, true, true);
    }
    if (ProcessingCopyFrozen(*envelope_)) return;
  }
  // Taken only after the notifications, so the proxies are not notified under this guard.
  ZLockGuard guard(envelope_->Lock, true, 1);
  RefreshProcessingCopy();
}
