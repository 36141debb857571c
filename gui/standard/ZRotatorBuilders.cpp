// ZControl::AddRotator and ZControl::NewRotator: knobs for parameters built
// in code.
#include <memory>

#include "gui/controls/ZControl.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/standard/ZKnob.h"

ZRotator* ZControl::NewRotator(const ZString& label, const ZString& name, ZParameterBase* parameter, uint32_t flags) {
  auto* rotator = new ZRotator(this, name, parameter, flags);
  rotator->SetLabel(ZControlContentRef::FromString(label, 25));
  return rotator;
}

ZRotator* ZControl::AddRotator(const ZString& label, const ZString& name, ZParameterBase* parameter, uint32_t flags) {
  ZRotator* rotator = NewRotator(label, name, parameter, flags);
  // The layout joins the control's layouts as it is made.
  if (Layouts().empty()) new ZGridLayout(*this, 2);
  ZLayout* layout = Layouts().back();
  layout->AddControl(*rotator);
  layout->SetSpan(*rotator, 2, true);
  return rotator;
}
