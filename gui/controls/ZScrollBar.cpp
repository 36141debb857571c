#include "gui/controls/ZScrollBar.h"

#include <algorithm>
#include <cmath>

void ZScrollBar::LayOutLocator(int32_t arrowSize, int32_t minimalLocatorSize) {
  MinimalLocatorSize = minimalLocatorSize;
  const int32_t first = arrowSize;
  const int32_t last = Length() - arrowSize - 1;
  const int32_t track = last - first + 1;
  const double range = Maximum - Minimum;
  if (track <= 0 || !(range > 0.0) || !CanScroll()) {
    LocatorStart = first;
    LocatorEnd = std::max(first, last);
    return;
  }
  const double page = std::clamp(PageSize / range, 0.0, 1.0);
  const int32_t size = std::min(track, std::max(minimalLocatorSize, static_cast<int32_t>(track * page)));
  const double room = range - PageSize;
  const double at = std::clamp((Position - Minimum) / room, 0.0, 1.0);
  LocatorStart = first + static_cast<int32_t>((track - size) * (std::isfinite(at) ? at : 0.0));
  LocatorEnd = LocatorStart + size - 1;
}

int32_t ZScrollBar::HitTest(int32_t arrowSize, ZPoint point) {
  if (!CanScroll()) return kHitNothingToScroll;
  const int32_t along = Vertical ? point.y : point.x;
  if (along < arrowSize || along >= Length() - arrowSize) return kHitArrow;
  LayOutLocator(arrowSize, MinimalLocatorSize);
  return along < LocatorStart || along > LocatorEnd ? kHitTrack : kHitLocator;
}

int32_t ZScrollBar::HandleMouse(int32_t, ZControlEvent&, int32_t) { return 0; }
