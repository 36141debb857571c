// One control point of an envelope: its place, the shape of the segment that
// starts at it and the rounding of the corner at it.
//
// The segment from this point to the next is drawn by `Type` with the shape
// amounts `c` (and `cx` for "Free 1"); for the repeat types (Stairs to
// Sines) c sets the repeat count c² × 64. The corner is rounded over the
// fractions `SmoothX1` (left) and `SmoothX2` (right) of its smoothing zone,
// in the corner shape `SmoothingType`.
//
// A plain value record: copied member for member, kept by value in the
// compiled curve's work array. No lock; the envelope's owner guards it.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZKeywordTable;
struct ZStoreContext;

// The segment shapes, by the names under which they are stored.
enum ZEnvelopePointType : int32_t {
  kPointMode1 = 0,
  kPointMode2 = 1,
  kPointMode3 = 2,
  kPointFree1 = 3,
  kPointDouble1 = 4,
  kPointDouble2 = 5,
  kPointSmooth1 = 6,
  kPointSmooth2 = 7,
  kPointStairs = 8,  // the repeat types: Stairs to Sines
  kPointPulses = 9,
  kPointSaw = 10,
  kPointTriangles = 11,
  kPointSines = 12,
};
inline constexpr int32_t kEnvelopePointTypeCount = 13;

// Corner shapes: "Mode 1" a Bezier corner where the tangents meet inside the
// zone, "Mode 2" a Hermite cubic.
enum ZEnvelopeSmoothingType : int32_t {
  kSmoothingMode1 = 0,
  kSmoothingMode2 = 1,
};

struct ZEnvelopePoint {
  // Bits of Flags.
  enum Flag : uint8_t {
    kFixedX = 0x01,              // x never moves (ordering, parameters, X inversion)
    kFixedY = 0x02,              // y not changed through point parameters
    kSymmetricSmoothing = 0x04,  // SmoothX1 serves both sides; SmoothX2 is ignored
    kCenteredZone = 0x08,        // the smoothing zone is centred on the point
    kSelected = 0x10,            // selected in an editor
    kLocked = 0x40,              // x never moved by ordering; x, c, smoothing fixed for parameters
    kWholeRepeats = 0x80,        // repeat counts rounded to whole numbers
  };
  static constexpr uint8_t kDefaultFlags = kSymmetricSmoothing | kCenteredZone | kWholeRepeats;  // 0x8C
  static constexpr uint8_t kStaysInPlace = kFixedX | kLocked;
  static constexpr uint8_t kFixedXY = kFixedX | kFixedY;

  ZEnvelopePoint() = default;
  // Flags 0x8C, Type "Mode 2", SmoothingType 0, cx and the smoothing 0.
  ZEnvelopePoint(double x, double y, double c) : x(x), y(y), c(c) {}

  bool Has(uint8_t bits) const { return (Flags & bits) == bits; }
  bool HasAny(uint8_t bits) const { return (Flags & bits) != 0; }

  // Takes Type, SmoothingType and the bits SymmetricSmoothing, CenteredZone
  // and WholeRepeats from another point; the other bits stay. Editors call
  // it on a point they insert, with its left neighbour.
  void CopyStyle(const ZEnvelopePoint& from);

  // The repeat count of the repeat types: n = c² × 64, with WholeRepeats
  // max(floor(n + 0.5), 1), else max(n, 0.5).
  double RepeatCount() const;

  // A short label of the segment's shape for the editors: "50%",
  // "-25% x 10%", "4 stairs", "1 tooth"; empty for the smooth types.
  ZString GetCurveText() const;

  // Saves or loads the point's attributes on the context's node.
  void Store(const ZStoreContext& context);

  double x = 0.0;
  double y = 0.0;
  uint8_t Flags = kDefaultFlags;
  double cx = 0.0;        // X of the "Free 1" control point, -1..1
  double c = 0.0;         // shape amount, -1..1
  double SmoothX1 = 0.0;  // fraction 0..1 of the zone left of the point
  double SmoothX2 = 0.0;  // fraction 0..1 of the zone right of the point
  int32_t Type = kPointMode2;
  int32_t SmoothingType = kSmoothingMode1;
};

// The stored names of the point types ("Mode 1" ... "Sines", by index) and
// of the smoothing types ("Mode 1", "Mode 2").
const ZKeywordTable& EnvelopePointTypeNames();
const ZKeywordTable& EnvelopeSmoothingTypeNames();

// What an editor may do with the segment after a point of each type, by
// type index: bit 0x01 its X curvature (cx) is adjustable, 0x02 its Y
// curvature (c), 0x04 its handle lies on the curve rather than between
// the two points. With the help text the editors show for the type.
struct ZEnvelopePointTypeInfo {
  uint8_t flags;
  const char* help;
};
inline constexpr uint8_t kPointTypeCurvatureX = 0x01;
inline constexpr uint8_t kPointTypeCurvatureY = 0x02;
inline constexpr uint8_t kPointTypeHandleOnCurve = 0x04;
inline constexpr ZEnvelopePointTypeInfo ZEnvelopePointTypes[kEnvelopePointTypeCount] = {
    {6, "A curve bent by one amount, the bend following the curve."},
    {6, "A curve bent by one amount, steeper at its ends."},
    {6, "A curve bent by one amount, flatter at its ends."},
    {3, "A curve through a free control point: both its X and Y can be moved."},
    {6, "An S-shaped curve bent by one amount."},
    {6, "An S-shaped curve bent by one amount, with a sharper middle."},
    {4, "A smooth curve whose handle rides on the curve."},
    {4, "A smoother curve whose handle rides on the curve."},
    {2, "Stairs: the amount sets the number of steps."},
    {2, "Pulses: the amount sets the number of pulses."},
    {2, "Saw teeth: the amount sets the number of teeth."},
    {2, "Triangles: the amount sets the number of triangles."},
    {2, "Sines: the amount sets the number of periods."},
};
