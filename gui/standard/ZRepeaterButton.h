// The repeater button (element "repeaterbutton"): clicks at once when it is
// pressed (mouse or Enter), then again after the first delay (500 ms) and
// ever faster while held: each period is 0.9 times the last, truncated,
// never below the shortest (40 ms), so the clicks come at 0, 500, 950, 1355
// ... ms. A release never clicks; the timer stops on the release and when
// the layout moves the button.
//
// Each repeat clicks at the mouse position in the window's client area
// ((0, 0) without a platform window).
//
// User-interface thread (the timer ticks on it).
#pragma once

#include <cstdint>

#include "gui/ZTimer.h"
#include "gui/standard/ZButton.h"

class ZRepeaterButton : public ZButton, private ZTimerTarget {
 public:
  explicit ZRepeaterButton(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"),
                           const ZControlContentRef& caption = ZControlContentRef())
      : ZButton(parent, name, caption) {}
  ~ZRepeaterButton() override { timer_.Stop(); }

  void UpdateVisibleRect() override;
  bool OnPress(ZPoint position) override;
  void OnRelease(ZPoint position) override;
  void OnKeyPress(ZPoint position) override { (void)OnPress(position); }
  void OnKeyRelease(ZPoint position) override { OnRelease(position); }

  bool IsRepeating() const { return timer_.Running(); }

  int32_t Period = 0;
  int32_t ShortestPeriod = 40;
  int32_t FirstDelay = 500;

 private:
  // One repeat.
  void OnTimer() override;

  ZTimer timer_{*this};
};
