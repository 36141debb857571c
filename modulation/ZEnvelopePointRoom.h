// Room for an envelope's points kept across refills, so that an envelope
// rebuilt on the audio thread never allocates: the point objects it drops
// are kept as spares and taken back as it grows again, and its point list
// keeps its storage.
//
//   Grow(points)     user-interface thread: room for that many points
//                    (allocates the spares and the list's storage)
//   Room()           how many points a refill can hold
//   Clear            every point moved to the spares
//   Append(point)    a copy of the point appended; false without room
//   Assign(other)    as ZEnvelope::Assign (points, ranges, options), but
//                    within the room and with a counter step for the new
//                    identity; false, and nothing changed, without room
//
// Code that frees the envelope's points by other roads (DeletePoints,
// ResetToLine) only lowers Room() until the next Grow. Audio thread (all
// but Grow): no lock, no allocation; a pointer move per point.
#pragma once

#include <cstdint>
#include <vector>

class ZEnvelope;
struct ZEnvelopePoint;

class ZEnvelopePointRoom {
 public:
  ZEnvelopePointRoom(ZEnvelope& envelope, int32_t points);
  ~ZEnvelopePointRoom();
  ZEnvelopePointRoom(const ZEnvelopePointRoom&) = delete;
  ZEnvelopePointRoom& operator=(const ZEnvelopePointRoom&) = delete;

  void Grow(int32_t points);
  int32_t Room() const;
  void Clear();
  bool Append(const ZEnvelopePoint& point);
  bool Assign(const ZEnvelope& other);

 private:
  ZEnvelope& envelope_;
  std::vector<ZEnvelopePoint*> spares_;  // owned; capacity kept at the room
};
