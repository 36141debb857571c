/*
 * Copies a segment's style between points and turns its shape amounts into a repeat count and an
 * editor label; the label takes its number from RepeatCount, so both follow the same lower limit.
 */
#include "dsp/envelope/ZEnvelopePoint.h"

#include <cmath>

#include "core/ZFormatter.h"

namespace {

// Nearest integer, ties to even.
int64_t Nearest(double v) { return static_cast<int64_t>(std::nearbyint(v)); }

ZString Percent(double amount) {
  ZString text = FormatInteger(Nearest(amount * 100.0), 10, 0, u' ');
  text.Append(ZString("%"));
  return text;
}

}  // namespace

void ZEnvelopePoint::CopyStyle(const ZEnvelopePoint& from) {
  constexpr uint8_t kStyleBits = kSymmetricSmoothing | kCenteredZone | kWholeRepeats;
  Type = from.Type;
  SmoothingType = from.SmoothingType;
  // The mask is 0x8C: Flags 0x11 with a source of 0x8E becomes 0x9D, so FixedX and the selection
  // stay and the source's FixedY is not taken.
  Flags = static_cast<uint8_t>((Flags & ~kStyleBits) | (from.Flags & kStyleBits));
}

double ZEnvelopePoint::RepeatCount() const {
  // Squaring drops the sign: c = 0.25 and c = -0.25 both give 4.
  const double n = c * c * 64.0;
  if (Has(kWholeRepeats)) return std::fmax(std::floor(n + 0.5), 1.0);
  return std::fmax(n, 0.5);
}

ZString ZEnvelopePoint::GetCurveText() const {
  switch (Type) {
    case kPointMode1:
    case kPointMode2:
    case kPointMode3:
    case kPointDouble1:
    case kPointDouble2:
      return Percent(c);
    case kPointFree1: {
      ZFormatter formatter(ZString("{0}% x {1}%"));
      formatter.AddInteger(Nearest(cx * 100.0)).AddInteger(Nearest(c * 100.0));
      return formatter.Result();
    }
    case kPointStairs:
    case kPointPulses:
    case kPointSaw:
    case kPointTriangles:
    case kPointSines: {
      static constexpr const char* kOne[] = {"1 stair", "1 pulse", "1 tooth", "1 triangle", "1 wave"};
      static constexpr const char* kMany[] = {" stairs", " pulses", " teeth", " triangles", " waves"};
      // Relies on the five repeat types being consecutive and on both word lists keeping their
      // order.
      const int32_t kind = Type - kPointStairs;
      const int64_t k = Nearest(RepeatCount());
      // Without WholeRepeats the count can be 0.5, which rounds to 0 and still reads as one.
      if (k < 2) return ZString(kOne[kind]);
      ZString text = FormatInteger(k, 10, 0, u' ');
      text.Append(ZString(kMany[kind]));
      return text;
    }
    default:
      return ZString();
  }
}
