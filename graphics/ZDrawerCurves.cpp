// The round shapes of the software drawer: circle outlines and discs
// (ZCircleLoops.h). Each slot picks the loop of its mode once and runs it
// on the target under the drawing guard; a mode outside 1 to 26 draws
// nothing.
#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZCircleLoops.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"

void ZDrawerToZBitmap::Circle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) {
  const ZCircleLoop loop = CircleOutlineLoopOf(mode);
  if (loop == nullptr || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::Circle", [&] { loop(*target_, centre, radius, &color); });
}

void ZDrawerToZBitmap::FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) {
  const ZCircleLoop loop = CircleFillLoopOf(mode);
  if (loop == nullptr || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::FillCircle", [&] { loop(*target_, centre, radius, &color); });
}
