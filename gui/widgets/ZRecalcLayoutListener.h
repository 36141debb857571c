// The listener body that lays a control out again and repaints it, for a
// window that shows a model's values and follows the model's update
// event (settings changed from outside the window, a loaded preset):
// controls shown or hidden by the new values move, the others show them.
//
//   ZRecalcLayoutListener(control)  for that control (which outlives it:
//                  a window holds its listener as a member)
//   Listen(event)  one more event to follow, of any payload; its
//                  listener body is RecalcLayoutListener
//
// The layout waits until the window completed its first one
// (ZControl::UpdateLayout). User-interface thread: the events it follows
// fire there, at once or from the pending list.
#pragma once

#include "core/ZEvent.h"
#include "gui/controls/ZControl.h"

class ZRecalcLayoutListener : public ZEventReceiver {
 public:
  explicit ZRecalcLayoutListener(ZControl& control) : control_(control) {}
  ZRecalcLayoutListener(const ZRecalcLayoutListener&) = delete;
  ZRecalcLayoutListener& operator=(const ZRecalcLayoutListener&) = delete;

  template <typename P>
  void Listen(ZEvent<P>& event) {
    event.AddListener(this, &ZRecalcLayoutListener::RecalcLayoutListener<P>);
  }
  // How many notices it followed.
  int32_t Count() const { return count_; }

 private:
  template <typename P>
  void RecalcLayoutListener(P* payload) {
    (void)payload;
    ++count_;
    control_.UpdateLayout();
    control_.Invalidate();
  }

  ZControl& control_;
  int32_t count_ = 0;
};
