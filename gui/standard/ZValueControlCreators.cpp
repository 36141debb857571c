/*
 * Builds the value controls that a description names, each under the placeholder name IDNotDefined
 * and with a null value part.
 */
#include "gui/standard/ZValueControlCreators.h"

#include "gui/standard/ZKnob.h"
#include "gui/standard/ZValueButton.h"

namespace zcreators {

ZControl* MakeRotatorElement(ZControl& parent) {
  auto* knob = new ZKnob(&parent, ZString("IDNotDefined"), static_cast<ZValuePart*>(nullptr), false);
  // Type and font are set after construction; apart from them this is the knob MakeKnobElement
  // builds.
  knob->ControlType = ZKnob::kRotatorType;
  knob->SetFont(ZKnob::kRotatorFont);
  return knob;
}

ZControl* MakeKnobElement(ZControl& parent) {
  return new ZKnob(&parent, ZString("IDNotDefined"), static_cast<ZValuePart*>(nullptr), false);
}

ZControl* MakeValueButtonElement(ZControl& parent) {
  return new ZValueButton(&parent, ZString("IDNotDefined"), static_cast<ZValuePart*>(nullptr), false);
}

}  // namespace zcreators
