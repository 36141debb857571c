// The zoom state a graph owner keeps in its settings: the visible part of
// each axis as two fractions of its full range (0 .. 1; a fraction f
// stands for minimum + (maximum - minimum) x f) and the lock of each
// zoomer. The spectrum analyzer keeps one; the graph editors bind theirs.
//
//   Store(context, name)
//        on the sub-item of that name (provided): "MinX", "MaxX", "MinY",
//        "MaxY" (doubles) and "LX", "LY" (switches), each written only when
//        it differs from its default (0, 1, 0, 1, off, off). Both ways the
//        minimum is kept to at most 0.9999999999; a loaded maximum to at
//        most 1 and at least the minimum + 1e-10. A number that is not
//        finite loads as the default. The sub-item is deleted when it ends
//        up empty, so a default zoom leaves no trace.
#pragma once

struct ZStoreContext;
class ZString;

class ZGraphZoom {
 public:
  void Store(const ZStoreContext& context, const ZString& name);

  double MinX = 0.0;
  double MaxX = 1.0;
  double MinY = 0.0;
  double MaxY = 1.0;
  bool LX = false;
  bool LY = false;
};
