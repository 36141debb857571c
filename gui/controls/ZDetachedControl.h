// A control torn off into a window of its own and put back (a tab set's
// page dragged out, a panel opened beside the editor). The record keeps
// where the control lived: its home parent, the layout that held it and its
// place in that layout, whether it was the parent's client control, its
// control and caption types, and the window's rectangle from the last time
// it was put back, so that tearing it off again opens it where it was.
//
// GUI thread, under the global GUI lock.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZDrawer.h"

class ZControl;
class ZLayout;

class ZDetachedControl {
 public:
  // The control leaves its parent and opens as a window owned by the
  // owner's window, titled with the caption (the control's caption when
  // empty). A failure on the way leaves the control where it got to.
  void Detach(ZControl& control, ZControl& owner, const ZString& caption);
  // Back into the home parent, at its place in its layout or as the client
  // control; nothing when no control is torn off.
  void Reattach();

  ZControl* Control() const { return control_; }

 private:
  ZControl* control_ = nullptr;
  ZControl* homeParent_ = nullptr;
  ZLayout* owningLayout_ = nullptr;
  int32_t layoutIndex_ = 0;
  bool wasClientControl_ = false;
  int32_t controlType_ = 0;
  int32_t captionType_ = 0;
  bool savedRectValid_ = false;
  ZRect savedRect_;
};
