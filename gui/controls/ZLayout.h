// The base of the layouts that place a control's children. A control owns
// its layouts (deleted with it, in order, and by DestroyChildren); a child
// placed by a layout points back to it and leaves it (Detach) when it is
// re-parented or deleted. The layout pass completes this base.
//
// GUI thread.
#pragma once

#include <cstdint>

class ZControl;

class ZLayout {
 public:
  virtual ~ZLayout() = default;
  ZLayout() = default;
  ZLayout(const ZLayout&) = delete;
  ZLayout& operator=(const ZLayout&) = delete;

  // The control leaves the layout (it is re-parented or deleted).
  virtual void Detach(ZControl& control) { (void)control; }
  // 0x01: the layout can use more width, 0x02: more height.
  virtual int32_t GetResizableDirections() { return 0; }
};
