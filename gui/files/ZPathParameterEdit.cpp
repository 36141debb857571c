#include "gui/files/ZPathParameterEdit.h"

#include "params/ZFileChoiceParameter.h"

ZPathParameterEdit::ZPathParameterEdit(ZControl* parent, const ZString& name, ZFileChoiceParameter& parameter)
    : ZEdit(parent, name, parameter.Path()), parameter_(&parameter) {}

void ZPathParameterEdit::UpdateVisibleRect() {
  // SetText leaves an equal text (case counts) untouched.
  SetText(parameter_->Path());
  ZEdit::UpdateVisibleRect();
}
