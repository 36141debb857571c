// A bitmap drawn shrunk into a rectangle with its aspect kept: the icons of
// control contents and the unlaid-out looks of textured style elements.
#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"

namespace {

// Where a span of `used` pixels starts inside first..first + span: the
// start, the end or the middle (the odd pixel left of centre goes right).
int64_t FittedSpanStart(int64_t first, int64_t span, int64_t used, bool atStart, bool atEnd) {
  if (atStart) return first;
  if (atEnd) return first + span - used;
  return first + (span - used + 1) / 2;
}

}  // namespace

void ZDrawer::DrawBitmapFitted(ZRect target, const ZBitmap* bitmap, ZRect source, uint32_t flags, uint8_t alpha,
                               ZDrawMode mode, ZPoint size) {
  if (bitmap == nullptr) return;
  // Spans: pixel counts less one, as inclusive rectangles give them.
  const int64_t sourceW = int64_t{source.right} - source.left;
  const int64_t sourceH = int64_t{source.bottom} - source.top;
  const bool natural = size.x < 0;
  int64_t w = natural ? sourceW : int64_t{size.x} - 1;
  int64_t h = natural ? sourceH : int64_t{size.y} - 1;
  const int64_t spanW = int64_t{target.right} - target.left;
  const int64_t spanH = int64_t{target.bottom} - target.top;
  if (w <= 0 || h <= 0 || spanW <= 0 || spanH <= 0) return;

  if (w > spanW || h > spanH) {
    if (spanH * w < spanW * h) {
      w = spanH * w / h;
      h = spanH;
    } else {
      h = spanW * h / w;
      w = spanW;
    }
  }
  if (flags & 4u) w = spanW;
  if (flags & 0x20u) h = spanH;
  const int64_t left = FittedSpanStart(target.left, spanW, w, (flags & 4u) != 0 || (flags & 1u) != 0,
                                       (flags & 2u) != 0);
  const int64_t top = FittedSpanStart(target.top, spanH, h, (flags & 0x20u) != 0 || (flags & 8u) != 0,
                                      (flags & 0x10u) != 0);
  const ZRect placed{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
                     static_cast<int32_t>(top + h)};
  if (w == sourceW && h == sourceH) {
    BitBlt(placed, bitmap, ZPoint{source.left, source.top}, alpha, mode);
    return;
  }
  StretchBlt(placed, bitmap, source, alpha, mode);
}
