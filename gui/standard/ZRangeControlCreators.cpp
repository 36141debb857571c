/*
 * Creates each control with the given parent and returns it as the base type, so callers need none
 * of the concrete classes.
 */
#include "gui/standard/ZRangeControlCreators.h"

#include "gui/standard/ZSwitcher.h"
#include "gui/standard/ZTabSet.h"
#include "gui/standard/ZTracker.h"
#include "gui/standard/ZZoomScrollBar.h"

namespace range_creators {

namespace {

// Built on the first call and shared afterwards, so it does not depend on the order in which
// static objects are initialised.
const ZString& Unnamed() {
  static const ZString name("IDNotDefined");
  return name;
}

}  // namespace

ZControl* TabSet(ZControl& parent) { return new ZTabSet(&parent, Unnamed(), true); }

ZControl* Tracker(ZControl& parent) { return new ZTracker(&parent, Unnamed(), nullptr, false, nullptr, false); }

ZControl* VTracker(ZControl& parent) {
  auto* tracker = new ZVTracker(&parent, Unnamed(), nullptr, false);
  tracker->MinimalClientSize.cy = 80;
  return tracker;
}

ZControl* Zoomer(ZControl& parent) { return new ZZoomScrollBar(&parent); }

ZControl* Switcher(ZControl& parent) { return new ZSwitcher(&parent, Unnamed(), nullptr, false, true); }

}  // namespace range_creators
