// The line and outline slots of the software drawer (27 to 32).
//
// Runs: one counter, lineRun, for LineTo and the one-point LineToF; each
// keeps its own pen in the target (penX/penY and penF, both (0, 0) from
// the bitmap's constructors, so a LineTo continuing a run that LineToF
// opened draws from a defined point, and the reverse). A one-point call
// with no run open only sets its pen. Inside a run every call counts its
// point; the pen moves to the caller's point (not the clipped one) only
// when a segment is handed to the segment drawer, so a bad mode, a point
// on the pen, or a point that is not finite keeps the older pen. LineToF()
// ends the run. Line and the two-point LineToF touch neither counter nor
// pen.
#include <cmath>
#include <cstdint>

#include "graphics/ZAntialiasedLineLoops.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZLineLoops.h"
#include "graphics/ZRectangleLoops.h"

namespace {

// Counts a point of the run; held at the top so that a run of 2^31 points
// stays open rather than wrapping to closed.
void CountRunPoint(int32_t& run) {
  if (run < INT32_MAX) ++run;
}

}  // namespace

void ZDrawerToZBitmap::LineTo(ZPoint to, ZPen pen) {
  if (target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::LineTo", [&] {
    if (lineRun > 0 && IsDrawingMode(pen.mode) && (to.x != target_->penX || to.y != target_->penY)) {
      LineSegmentUnguarded(ZPoint{target_->penX, target_->penY}, to, pen);
      target_->penX = to.x;
      target_->penY = to.y;
    } else if (lineRun <= 0) {
      target_->penX = to.x;
      target_->penY = to.y;
    }
    CountRunPoint(lineRun);
  });
}

void ZDrawerToZBitmap::Line(ZPoint from, ZPoint to, ZPen pen) {
  if (target_ == nullptr || !IsDrawingMode(pen.mode)) return;
  RunDrawingSlot("ZDrawerToZBitmap::Line", [&] { LineSegmentUnguarded(from, to, pen); });
}

void ZDrawerToZBitmap::LineSegmentUnguarded(ZPoint from, ZPoint to, ZPen pen) {
  const ZDrawLineLoop loop = DrawLineLoopOf(pen.mode);
  if (loop != nullptr && target_ != nullptr) loop(*target_, from, to, &pen.color);
}

void ZDrawerToZBitmap::LineToF(ZPointF to, ZPen pen) {
  if (target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::LineToF", [&] {
    ZPointF& penF = target_->penF;
    if (!std::isfinite(to.x) || !std::isfinite(to.y)) {
      // Drawn nothing, counted, the pen kept, as for a bad mode.
    } else if (lineRun <= 0) {
      penF = to;
    } else if (IsDrawingMode(pen.mode) && !(std::fabs(penF.x - to.x) < 1e-10 && std::fabs(penF.y - to.y) < 1e-10)) {
      AntialiasedSegmentUnguarded(penF, to, pen);
      penF = to;
    }
    CountRunPoint(lineRun);
  });
}

void ZDrawerToZBitmap::LineToF(ZPointF from, ZPointF to, ZPen pen) {
  if (target_ == nullptr || !IsDrawingMode(pen.mode)) return;
  RunDrawingSlot("ZDrawerToZBitmap::LineToF", [&] { AntialiasedSegmentUnguarded(from, to, pen); });
}

void ZDrawerToZBitmap::LineToF() { lineRun = 0; }

void ZDrawerToZBitmap::AntialiasedSegmentUnguarded(ZPointF from, ZPointF to, ZPen pen) {
  const ZAntialiasedSegmentLoop loop = AntialiasedSegmentLoopOf(pen.mode);
  if (loop != nullptr && target_ != nullptr) loop(*target_, from, to, pen.color);
}

void ZDrawerToZBitmap::Rectangle(ZRect rect, ZColor color, ZDrawMode mode) {
  if (target_ == nullptr || !IsDrawingMode(mode)) return;
  RunDrawingSlot("ZDrawerToZBitmap::Rectangle", [&] { RectangleUnguarded(rect, color, mode); });
}

void ZDrawerToZBitmap::RectangleUnguarded(ZRect rect, ZColor color, ZDrawMode mode) {
  const ZRectangleLoop loop = RectangleLoopOf(mode);
  if (loop != nullptr && target_ != nullptr) loop(*target_, ZRect::Normalized(rect), &color);
}
