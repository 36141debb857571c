// The check box: the least of it that the styles paint from (the standard
// controls complete it in place).
//
//   CheckState     0 off, 1 on, 2 grayed (other values are stored as
//                  written; painting them raises)
//   Radio, RadioGroup  a radio button, and its group (0 none); either
//                  makes the style paint a radio button's frame
//   own images     the box's own picture for a state, shown in place of
//                  the style's mark (not owned; null for none)
//   GetCheckImage  the own image of a state 0 to 2 (null when it has
//                  none); any other state raises "Invalid checkbox state
//                  to get image to."
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"

class ZCheckBox : public ZControl {
 public:
  explicit ZCheckBox(ZControl* parent = nullptr, const ZString& name = ZString()) : ZControl(parent, name) {}

  int32_t CheckState = 0;
  bool Radio = false;
  int32_t RadioGroup = 0;
  const ZBitmap* OwnImages[3] = {};

  bool PaintsAsRadio() const { return Radio || RadioGroup != 0; }
  const ZBitmap* GetCheckImage(int32_t state) const;
};
