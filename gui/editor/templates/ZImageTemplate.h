// A fixed picture of the panel, with a second picture for the disabled
// state; the mouse passes through it to the controls beneath.
//
//   ReadTemplate  "image", "imagedisabled", "alpha"; the control takes the
//                 size of the largest variant of the picture (else of the
//                 disabled one, else 0 x 0)
//   painting      the chosen variant stretched over the control
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZControl.h"
#include "gui/editor/templates/ZTemplateReading.h"

class ZImageTemplate : public ZControl {
 public:
  ZImageTemplate(ZControl* parent, const ZString& name);

  void PaintContent(ZControlDrawer& drawer) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  ZImageSeries Image, ImageDisabled;
  uint8_t Alpha = 255;
  uint8_t DisabledAlpha = 30;
};
