// An oscillator shape: a name, the objects it owns and its drawn points
// (an envelope's point list, with the flat table of its first 32 points
// that readers use without following the point pointers).
//
//   SnapshotPoints   the first min(count, 32) points copied into
//                    Points.ParameterPoints; the other records keep what
//                    they held. User-interface side, under the owner's
//                    guard of the points; no allocation
//
// Destruction releases the name, deletes the owned objects, then the
// points, then the receiver base (reverse member order).
#pragma once

#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "dsp/envelope/ZEnvelope.h"
#include "params/ZOwnedObject.h"

class ZOscillatorShape : public ZEventReceiver {
 public:
  ZOscillatorShape() = default;
  ~ZOscillatorShape() override;
  ZOscillatorShape(const ZOscillatorShape&) = delete;
  ZOscillatorShape& operator=(const ZOscillatorShape&) = delete;

  void SnapshotPoints() { Points.SyncParameterPoints(); }

  ZEnvelope Points;
  std::vector<std::unique_ptr<ZOwnedObject>> Owned;
  ZString Name;
};
