/*
 * Sets and resets one drawer's clip, with armed_ telling whether there is a change to undo.
 */
#include "graphics/ZClipGuard.h"

ZClipGuard::ZClipGuard(ZDrawer& drawer, ZRect rect, bool intersect)
    : drawer_(drawer), recorded_(drawer.GetClipRect()) {
  SetClipRect(rect, intersect);
}

void ZClipGuard::SetClipRect(ZRect rect, bool intersect) {
  // Intersecting with recorded_ lets a later call widen the clip again.
  const ZRect clip = intersect ? ZRect::Intersect(recorded_, rect) : rect;
  empty_ = clip.IsEmpty();
  if (empty_) return;
  armed_ = true;
  drawer_.SetClipRect(clip);
}

void ZClipGuard::Restore() {
  if (!armed_) return;
  armed_ = false;
  drawer_.SetClipRect(recorded_);
}
