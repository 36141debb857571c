/*
 * Turns a left press into one finished parameter edit; the text and ratio read from the layout are
 * not altered by it, so a later press asks for the same again.
 */
#include "gui/editor/templates/ZSetValueTemplate.h"

#include "gui/controls/ZControlEvent.h"
#include "gui/editor/templates/ZTemplateReading.h"
#include "params/ZParameterBase.h"
#include "settings/ZSettingsNode.h"

namespace {

constexpr int32_t kHandCursor = 4;

}  // namespace

ZSetValueTemplate::ZSetValueTemplate(ZControl* parent, const ZString& name, ZParameterBase* target)
    : ZControl(parent, name), Target(target) {
  ControlType = 1;  // "nobackground"
  TabStop = false;
}

void ZSetValueTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry*) {
  ValueText = element.GetRequiredAttribute(ZHashedName("value")).GetString();
  Ratio = ZTemplateReadDouble(element, "ratio", Ratio);
  const ZPoint size = ZTemplateRequireIntPair(element, "size");
  SetSize(size.x, size.y);
}

int32_t ZSetValueTemplate::OnEvent(const ZControlEvent& event) {
  if (event.type != ZControlEvent::kLeftDown) return ZControl::OnEvent(event);
  if (Target != nullptr) {
    // Zero counts as a given ratio; only a negative one, the default, falls back to the text,
    // which is parsed at each press. With a ratio of 0.25 the text is ignored, though ReadTemplate
    // still requires it.
    const double n = Ratio < 0.0 ? Target->ParseNormalized(ValueText) : Ratio;
    Target->SetNormalized(n);
    Target->CommitValue();
    Target->NotifyChanged(true, false, true);
  }
  return 1;
}

int32_t ZSetValueTemplate::GetCursorAt(ZPoint) { return kHandCursor; }
