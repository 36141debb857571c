// A knob template that is clicked rather than dragged: a left release
// reports a click (deferred, at the next GUI tick), and the control shows
// one of two states, each with its own image and caption. The presets
// button derives from it.
//
//   ReadTemplate  the knob's reading; with images, the frame (and control)
//                 height "height", else half the largest image's height
//   OnEvent       a left press is taken and does nothing; a left release,
//                 wherever it lies, calls OnClick with the point relative
//                 to the control; the rest goes to the control base (no
//                 dragging)
//   painting      as the knob with an empty off text; else the state's
//                 image and caption
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/editor/templates/ZKnobTemplate.h"

class ZButtonTemplate;

// The click: {list, the button, the point relative to it}.
struct ZButtonTemplateClick {
  ZPendingEventList* list = nullptr;
  ZButtonTemplate* control = nullptr;
  ZPoint point;
};

class ZButtonTemplate : public ZKnobTemplate {
 public:
  using ZKnobTemplate::ZKnobTemplate;

  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  void ReadTemplate(ZDataNode& element, ZImageRegistry* registry) override;
  virtual void OnClick(ZPoint point);

  uint8_t StateCorner = 0;
  ZImageSeries StateImageOff, StateImageOn;
  ZString StateTextOff, StateTextOn;
  ZColor StateColorOn{0xFFFFFFFFu};
  double StateImageFactor = 1.0;
  ZEvent<ZButtonTemplateClick> ClickEvent;
};
