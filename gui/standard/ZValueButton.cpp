/*
 * Sets up a drag-value control over a bare value or over a parameter's value part; in the second
 * case the control is also bound to the parameter and named after it. Dragging itself is left to
 * ZDragValueControl.
 */
#include "gui/standard/ZValueButton.h"

#include "gui/standard/ZKnob.h"
#include "gui/standard/ZParameterBinding.h"
#include "params/ZParameterBase.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

ZValueButton::ZValueButton(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue)
    : ZDragValueControl(parent, name, value, ownsValue) {
  InitDefaults();
}

// A null parameter, or a value part that is not a ZValuePart, gives a button without a value.
// Ownership is passed as false: the value part stays the parameter's.
ZValueButton::ZValueButton(ZControl* parent, const ZString& name, ZParameterBase* parameter, uint32_t flags)
    : ZDragValueControl(parent, name,
                        parameter != nullptr ? dynamic_cast<ZValuePart*>(parameter->GetValuePart()) : nullptr, false),
      parameter_(parameter) {
  (void)flags;
  UnitsPerStep = UnitsPerStepFor(parameter != nullptr ? parameter->GetValueCount() : 0);
  InitDefaults();
  // Done last, when the type, layout and step size are already set on the control being attached.
  if (parameter != nullptr) zbinding::AttachControl(*parameter, *this);
}

void ZValueButton::InitDefaults() {
  ControlType = kValueButtonType;
  ShowHoverState = true;
  LayoutRatioY = 0;
}

ZControlContentRef ZValueButton::GetNameContent() {
  // Buttons made from a bare value have no parameter and keep the base class's name.
  if (parameter_ == nullptr) return ZValueControl::GetNameContent();
  return ZControlContentRef::FromString(ParameterName(*parameter_), 24);
}

void ZValueButton::ExportHelpInfo(ZDataNode& node) {
  ZDragValueControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Value button is an alternative to the knobs and its main advantage is that it is "
                                     "very small. In some cases the button simply serves as a clickable item and a "
                                     "menu is shown when clicked. However the mouse wheel and other controls still "
                                     "do work.")));
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Value button")));
}
