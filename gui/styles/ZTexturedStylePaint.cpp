// The textured style's painting by control type: which element record
// paints a control, and the content inversion decided before it paints.
#include "gui/controls/ZControl.h"
#include "gui/controls/ZValueControl.h"
#include "gui/styles/ZTexturedState.h"
#include "gui/styles/ZTexturedStyle.h"

namespace {

// Container kinds of knobs, by the type of their nearest container.
constexpr int32_t kContainerWindow = 2;
constexpr int32_t kContainerControl = 4;
constexpr int32_t kContainerDisplay = 5;
// Indexes of the knob variants in use.
constexpr int32_t kInControl = 0;
constexpr int32_t kInDisplay = 1;

int32_t ContainerKind(const ZControl* control) {
  for (const ZControl* p = control->Parent(); p != nullptr; p = p->Parent()) {
    const int32_t t = p->ControlType;
    if (t == 2 || t == 3 || t == 4 || t == 5 || t == 17 || t == 23) return t;
  }
  return kContainerWindow;
}

// The values a tracker shows: none, one (the second) or both.
void TrackerValues(const ZControl* control, double& first, double& second) {
  first = second = ZTrackerElement::kNoValue;
  const auto* v = dynamic_cast<const ZValueControl*>(control);
  if (v == nullptr || v->Value == nullptr) return;
  if (v->SecondValue == nullptr) {
    second = v->Value->value;
    return;
  }
  first = v->Value->value;
  second = v->SecondValue->value;
}

bool WantsButton(const ZControl* control) {
  const auto* v = dynamic_cast<const ZValueControl*>(control);
  return v != nullptr && v->WantsValueButton();
}

}  // namespace

ZKnobElement& ZTexturedStyle::KnobElementOf(const ZControl* control) {
  const bool isRotator = control->ControlType == 13;
  ZKnobElement* const(&inUse)[3] = isRotator ? rotatorInUse : knobInUse;
  ZKnobElement& plain = isRotator ? rotator : knob;
  const int32_t kind = ContainerKind(control);
  if (kind == kContainerControl && inUse[kInControl] != nullptr) return *inUse[kInControl];
  if (kind == kContainerDisplay && inUse[kInDisplay] != nullptr) return *inUse[kInDisplay];
  return plain;
}

void ZTexturedStyle::UpdateContentInversion(ZControl* control) {
  if (control == nullptr || control->ParentLook) return;
  const int32_t type = control->ControlType;
  const ZTexturedElement* element = nullptr;
  if (type == 13 || type == 14)
    element = &KnobElementOf(control).valueButton;
  else if (type >= 0 && type < kStyleTypeCount)
    element = kinds_[type].element;
  if (element == nullptr) {
    const ZControl* parent = control->Parent();
    control->SetLookInverted(parent != nullptr && parent->IsLookInverted());
    return;
  }
  uint8_t alpha = 0;
  element->states[element->ChooseState(control->GetStyleState(), alpha)].ApplyInversion(control);
}

bool ZTexturedStyle::PaintElement(ZControl* control, ZDrawer& drawer) {
  if (control == nullptr) return true;
  const ZRect r{0, 0, control->Width() - 1, control->Height() - 1};
  const uint8_t flags = control->GetStyleState();
  const auto look = [&](ZTexturedElement& element) { element.Paint(control, drawer, r, flags, true); };
  double first = 0.0, second = 0.0;
  switch (control->ControlType) {
    case 2: windowFrame.Paint(control, drawer, r, flags); break;
    case 3: panelFrame.Paint(control, drawer, r, flags); break;
    case 4: controlFrame.Paint(control, drawer, r, flags); break;
    case 5: displayFrameInUse->Paint(control, drawer, r, flags); break;
    case 6: editorFrameInUse->Paint(control, drawer, r, flags); break;
    case 17: editFrame.Paint(control, drawer, r, flags); break;
    case 23: menuFrame.Paint(control, drawer, r, flags); break;
    case 8: look(button.image); break;
    case 9: look(captionButton.image); break;
    case 11:
    case 12:
      TrackerValues(control, first, second);
      return (control->ControlType == 11 ? tracker : vTracker)
          .Paint(control, drawer, first, second, r, flags, WantsButton(control));
    case 13:
    case 14: KnobElementOf(control).Paint(*this, drawer, control, flags); break;
    case 18:
    case 19: look(*valueElementInUse); break;
    case 20: look(*selectorElementInUse); break;
    case 21: {
      const auto* bar = dynamic_cast<const ZValueControl*>(control);
      return progressBar.Paint(control, drawer, 0.0, bar != nullptr ? bar->GetFraction() : 0.0, r, flags, false);
    }
    case 22: look(tabSet.image); break;
    case 24: look(menuBar.image); break;
    default: break;  // empty, no background, static, and types beyond the table
  }
  return true;
}
