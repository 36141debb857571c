// What the element creators build for the tab set, the trackers, the
// zoomer and the switcher: each a new control as the parent's last child in
// its element's initial state (the creator then lets it read its element).
//
//   "tabset"    fit-all mode
//   "tracker"   no value
//   "vtracker"  no value, shows focus, no horizontal stretch, a minimal
//               client height of 80
//   "zoomer"    range 0..1 shown whole, minimum visible size 0.1, zoom
//               factor 0.8, arrows 0.15 of the view; its reader makes the
//               inner bar and the buttons
//   "switcher"  no value, with its Left and Right buttons
#pragma once

class ZControl;

namespace range_creators {

ZControl* TabSet(ZControl& parent);
ZControl* Tracker(ZControl& parent);
ZControl* VTracker(ZControl& parent);
ZControl* Zoomer(ZControl& parent);
ZControl* Switcher(ZControl& parent);

}  // namespace range_creators
