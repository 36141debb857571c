// An invisible click area of the panel that sets its target parameter to
// one fixed value.
//
//   ReadTemplate  the required "value" (kept as text), "ratio" and the
//                 required "size"
//   OnEvent       a left press sets the target: to the ratio when it is
//                 not negative, else to the value text read by the
//                 parameter's own parser (so "0.5" of a unit or list
//                 parameter means what a user typing it would mean); then
//                 the value is committed and the change published as an
//                 edit, which carries it on to the host. Every other event
//                 goes to the control base
//   cursor        always the hand
//
// User-interface thread.
#pragma once

#include "core/ZString.h"
#include "gui/controls/ZControl.h"

class ZDataNode;
class ZImageRegistry;
class ZParameterBase;

class ZSetValueTemplate : public ZControl {
 public:
  ZSetValueTemplate(ZControl* parent, const ZString& name, ZParameterBase* target);

  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  virtual void ReadTemplate(ZDataNode& element, ZImageRegistry* registry);

  ZParameterBase* Target = nullptr;
  ZString ValueText;
  double Ratio = -1.0;
};
