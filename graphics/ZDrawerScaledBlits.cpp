// The software drawer's scaled blits: StretchBlt, StretchBltH,
// StretchBltV, StretchBltArc and RotatedBlt. Each slot checks its
// arguments, builds the carrier colour (white with the global alpha) and
// runs the loop of its mode (ZScaledBlitLoops.h) on a copy of the
// destination rectangle, inside the drawing-slot guard.
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZScaledBlitLoops.h"

namespace {

// Something to draw from and into: 32-bit bitmaps with pixels.
bool ScaledBlitDrawable(const ZBitmap* target, const ZBitmap* source) {
  // The null tests stand first because the later ones call through both pointers, and each slot
  // dereferences target_ and source once this returns true.
  return target != nullptr && source != nullptr && target->Pixels() != nullptr && source->Pixels() != nullptr &&
         !target->IsEmpty() && !source->IsEmpty();
}

// Alpha 128 gives 0x80FFFFFF and alpha 0 gives 0x00FFFFFF, which still goes to the loop. The
// widening comes before the shift, since a uint8_t would promote to a signed int, where 128
// shifted by 24 does not fit.
ZColor ScaledBlitCarrier(uint8_t alpha) { return ZColor(static_cast<uint32_t>(alpha) << 24 | 0x00FFFFFFu); }

// A float holds integers exactly up to 2^24, so a corner of 16777217 becomes 16777216.
float ScaledBlitCorner(int32_t v) { return static_cast<float>(v); }

}  // namespace

void ZDrawerToZBitmap::StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  const ZStretchBltLoop loop = StretchBltLoopOf(mode);
  // Both tests run before the guard is entered, so a mode without a loop or an undrawable bitmap
  // returns with the target untouched.
  if (loop == nullptr || !ScaledBlitDrawable(target_, source)) return;
  RunDrawingSlot("ZDrawerToZBitmap::StretchBlt", [&] {
    const ZColor carrier = ScaledBlitCarrier(alpha);
    // The source corners go on as the caller gave them, neither put in order nor clipped here. The
    // carrier is passed by address and lives only until the loop returns.
    loop(*target_, dst, *source, ScaledBlitCorner(sourceRect.left), ScaledBlitCorner(sourceRect.top),
         ScaledBlitCorner(sourceRect.right), ScaledBlitCorner(sourceRect.bottom), &carrier);
  });
}

void ZDrawerToZBitmap::StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  const ZStretchBltHLoop loop = StretchBltHLoopOf(mode);
  if (loop == nullptr || !ScaledBlitDrawable(target_, source)) return;
  RunDrawingSlot("ZDrawerToZBitmap::StretchBltH", [&] {
    const ZColor carrier = ScaledBlitCarrier(alpha);
    // Only left and right become floats, as the horizontal loop takes its source rows as integers;
    // top and bottom therefore keep their full int32 value.
    loop(*target_, dst, *source, ScaledBlitCorner(sourceRect.left), sourceRect.top, ScaledBlitCorner(sourceRect.right),
         sourceRect.bottom, &carrier);
  });
}

void ZDrawerToZBitmap::StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  const ZStretchBltVLoop loop = StretchBltVLoopOf(mode);
  if (loop == nullptr || !ScaledBlitDrawable(target_, source)) return;
  RunDrawingSlot("ZDrawerToZBitmap::StretchBltV", [&] {
    const ZColor carrier = ScaledBlitCarrier(alpha);
    // The mirror of StretchBltH: here top and bottom become floats and the columns stay integers.
    // Swapping the two kinds would still compile through implicit conversions.
    loop(*target_, dst, *source, sourceRect.left, ScaledBlitCorner(sourceRect.top), sourceRect.right,
         ScaledBlitCorner(sourceRect.bottom), &carrier);
  });
}
void ZDrawerToZBitmap::RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                                  ZDrawMode mode) {
  const ZRotatedBltLoop loop = RotatedBltLoopOf(mode);
  if (loop == nullptr || !ScaledBlitDrawable(target_, source)) return;
  RunDrawingSlot("ZDrawerToZBitmap::RotatedBlt", [&] {
    const ZColor carrier = ScaledBlitCarrier(alpha);
    // The angle reaches the loop unchanged and is not tested here for being finite.
    loop(*target_, dst, *source, ScaledBlitCorner(sourceRect.left), ScaledBlitCorner(sourceRect.top),
         ScaledBlitCorner(sourceRect.right), ScaledBlitCorner(sourceRect.bottom), angle, &carrier);
  });
}

void ZDrawerToZBitmap::StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2,
                                     uint8_t alpha, ZDrawMode mode) {
  const ZStretchBltArcLoop loop = StretchBltArcLoopOf(mode);
  if (loop == nullptr || !ScaledBlitDrawable(target_, source)) return;
  RunDrawingSlot("ZDrawerToZBitmap::StretchBltArc", [&] {
    const ZColor carrier = ScaledBlitCarrier(alpha);
    // The angles stay doubles beside the float corners, and they are passed in the caller's order
    // without being sorted or reduced.
    loop(*target_, dst, *source, ScaledBlitCorner(sourceRect.left), ScaledBlitCorner(sourceRect.top),
         ScaledBlitCorner(sourceRect.right), ScaledBlitCorner(sourceRect.bottom), angle1, angle2, &carrier);
  });
}
