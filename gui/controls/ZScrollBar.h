// The scroll bar: the least of it that the styles lay out and hit-test
// (the standard controls complete it in place). Its range runs from
// Minimum to Maximum, of which PageSize is in view from Position on; the
// arrows take the arrow size at both ends of the bar, the locator the
// rest in proportion to the page, never shorter than the style's minimal
// locator size.
//
//   HitTest        9 with nothing to scroll, 4 within the arrow size of
//                  either end, 0 outside the locator, 9 on it
//   LayOutLocator  the locator's first and last pixel along the bar
//   HandleMouse    the scroll bar's own mouse handling (the least control
//                  handles nothing and answers 0)
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZControl.h"

struct ZControlEvent;

class ZScrollBar : public ZControl {
 public:
  static constexpr int32_t kHitNothingToScroll = 9;
  static constexpr int32_t kHitArrow = 4;
  static constexpr int32_t kHitTrack = 0;
  static constexpr int32_t kHitLocator = 9;

  explicit ZScrollBar(ZControl* parent = nullptr, const ZString& name = ZString()) : ZControl(parent, name) {}

  bool Vertical = false;
  double Minimum = 0.0;
  double Maximum = 1.0;
  double PageSize = 1.0;
  double Position = 0.0;
  // Handed over by the style.
  int32_t MinimalLocatorSize = 16;
  // Set by LayOutLocator.
  int32_t LocatorStart = 0;
  int32_t LocatorEnd = -1;

  // The bar's length along its direction.
  int32_t Length() const { return Vertical ? Height() : Width(); }
  // Whether any of the range lies out of view.
  bool CanScroll() const { return Maximum - Minimum > PageSize; }
  void LayOutLocator(int32_t arrowSize, int32_t minimalLocatorSize);
  int32_t HitTest(int32_t arrowSize, ZPoint point);
  virtual int32_t HandleMouse(int32_t arrowSize, ZControlEvent& mouse, int32_t argument);
};
