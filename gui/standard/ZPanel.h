// The plain container (element "panel"): no tab stop, the cursor of its
// parent; framed, the style paints it (control type 3), else nothing is
// painted (0) and it takes its parent's help as a help root the manual
// generator pictures. Folding it open or shut posts Changed.
//
// User-interface thread.
#pragma once

#include "gui/controls/ZControl.h"

class ZPanel : public ZControl {
 public:
  explicit ZPanel(ZControl* parent = nullptr, const ZString& name = ZString("IDNotDefined"), bool framed = true);
  void OnCollapsedChanged(bool binding) override;
};
