// The round shapes of the software drawer: circle outlines and discs
// (ZCircleLoops.h), rounded-rectangle outlines and fills
// (ZRoundRectLoops.h). Each slot picks the loop of its mode once and runs
// it on the target under the drawing guard; a mode outside 1 to 26 draws
// nothing. The rectangle slots put the corners in order first; the fill
// lowers the radius to (min(width, height) - 1) / 2, in 64 bits, and
// passes a negative one on, which fills the plain rectangle.
#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZCircleLoops.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZRoundRectLoops.h"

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

void ZDrawerToZBitmap::RoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) {
  const ZRoundRectLoop loop = RoundRectOutlineLoopOf(mode);
  if (loop == nullptr || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::RoundRectangle",
                 [&] { loop(*target_, ZRect::Normalized(rect), radius, &color); });
}

void ZDrawerToZBitmap::FillRoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) {
  const ZRoundRectLoop loop = RoundRectFillLoopOf(mode);
  if (loop == nullptr || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::FillRoundRectangle", [&] {
    const ZRect ordered = ZRect::Normalized(rect);
    const int64_t w = ordered.Width64(), h = ordered.Height64();
    const int64_t most = ((w < h ? w : h) - 1) / 2;
    loop(*target_, ordered, radius < most ? radius : static_cast<int32_t>(most), &color);
  });
}
