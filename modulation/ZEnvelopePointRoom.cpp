/*
 * Recycles point objects between the envelope's list and a stack of spares. Each object belongs to
 * exactly one of the two at a time, and Grow alone creates objects or storage, so Clear and Append
 * just move pointers within what Grow prepared.
 */
#include "modulation/ZEnvelopePointRoom.h"

#include <algorithm>
#include <cstring>

#include "dsp/envelope/ZEnvelope.h"

ZEnvelopePointRoom::ZEnvelopePointRoom(ZEnvelope& envelope, int32_t points) : envelope_(envelope) { Grow(points); }

// Points still in the envelope's list are not touched; they stay with the envelope.
ZEnvelopePointRoom::~ZEnvelopePointRoom() {
  for (ZEnvelopePoint* point : spares_) delete point;
}

void ZEnvelopePointRoom::Grow(int32_t points) {
  if (points <= Room()) return;
  if (envelope_.Points.Capacity() < points) envelope_.Points.SetCapacity(points);
  // Every point may end up a spare: the spares' storage holds them all.
  spares_.reserve(static_cast<size_t>(points));
  while (envelope_.Count() + static_cast<int32_t>(spares_.size()) < points) spares_.push_back(new ZEnvelopePoint());
}

int32_t ZEnvelopePointRoom::Room() const {
  const int32_t objects = envelope_.Count() + static_cast<int32_t>(spares_.size());
  // The smallest of three limits counts: 4 points and 6 spares are 10 objects, but a list capacity
  // of 8 makes the room 8.
  const int32_t kept = std::min(static_cast<int32_t>(spares_.capacity()), envelope_.Points.Capacity());
  return std::min(objects, kept);
}

void ZEnvelopePointRoom::Clear() {
  // Spares beyond the reserved storage would allocate: a point list that
  // grew past the room by other roads gives those points back instead.
  while (envelope_.Count() > 0) {
    // Taking from the end leaves no later pointers to shift. The removal must not free the object,
    // which is used afterwards.
    const int32_t last = envelope_.Count() - 1;
    ZEnvelopePoint* point = envelope_.Points[last];
    envelope_.Points.RemoveAt(last, true, false);
    if (spares_.size() < spares_.capacity())
      spares_.push_back(point);
    else
      delete point;
  }
}

bool ZEnvelopePointRoom::Append(const ZEnvelopePoint& point) {
  if (spares_.empty() || envelope_.Count() >= envelope_.Points.Capacity()) return false;
  ZEnvelopePoint* object = spares_.back();
  spares_.pop_back();
  *object = point;
  envelope_.Points.Add(object);
  return true;
}

bool ZEnvelopePointRoom::Assign(const ZEnvelope& other) {
  // Clear would empty the source before it could be copied.
  if (&other == &envelope_) return true;
  if (other.Count() > Room()) return false;
  Clear();
  // The results need no check: after the room test and Clear, enough spares and list storage are
  // at hand.
  for (int32_t i = 0; i < other.Count(); ++i) Append(other.Point(i));
  ZEnvelope& e = envelope_;
  e.MinX = other.MinX;
  e.MaxX = other.MaxX;
  e.MinY = other.MinY;
  e.MaxY = other.MaxY;
  e.Tempo = other.Tempo;
  e.OverrideUnitsX = other.OverrideUnitsX;
  e.OverrideUnitsY = other.OverrideUnitsY;
  e.DrawingMode = other.DrawingMode;
  e.SnapToGridX = other.SnapToGridX;
  e.SnapToGridY = other.SnapToGridY;
  // The owner options come from other and the published mark is dropped; this envelope's remaining
  // flags stay.
  e.EnvelopeFlags = static_cast<uint8_t>((e.EnvelopeFlags & ~(ZEnvelope::kOwnerOptions | ZEnvelope::kPointsPublished)) |
                                         (other.EnvelopeFlags & ZEnvelope::kOwnerOptions));
  e.Assignable = true;
  std::memcpy(static_cast<void*>(e.ParameterPoints), other.ParameterPoints, sizeof e.ParameterPoints);
  e.StepChangeCounter();
  return true;
}
