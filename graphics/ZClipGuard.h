// Narrows a drawer's clip rectangle for a while and gives the recorded one
// back when it ends, also when an exception unwinds it. Painters of style
// elements, lists, menus and graphs use one on every exit path.
//
// Made over a drawer with a rectangle: the drawer's clip is recorded (slot
// 13). With intersect the new clip is the recorded one intersected with
// the rectangle, else the rectangle itself; when that is empty only the
// empty flag is set and the drawer is not touched, otherwise the guard is
// armed and the drawer's clip set (slot 14). SetClipRect does the same
// again against the recorded clip; an empty result leaves the drawer's
// clip as the last one set. Restore gives the recorded clip back once.
//
// Lives on the painting thread's stack; allocates nothing.
#pragma once

#include "graphics/ZDrawer.h"

class ZClipGuard {
 public:
  ZClipGuard(ZDrawer& drawer, ZRect rect, bool intersect);
  ~ZClipGuard() { Restore(); }
  ZClipGuard(const ZClipGuard&) = delete;
  ZClipGuard& operator=(const ZClipGuard&) = delete;

  void SetClipRect(ZRect rect, bool intersect);
  // When armed: the recorded clip back to the drawer, and disarmed.
  void Restore();

  // True when the last clip asked for was empty: nothing it covers shows.
  bool IsEmpty() const { return empty_; }
  bool IsArmed() const { return armed_; }
  ZRect Recorded() const { return recorded_; }

 private:
  ZDrawer& drawer_;
  ZRect recorded_;
  bool empty_ = false;
  bool armed_ = false;
};
