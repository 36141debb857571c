/*
 * Copies the parameter's path into the edit before each base-class layout, so the parameter
 * decides what the box shows after it.
 */
#include "gui/files/ZPathParameterBox.h"

#include "params/ZFileChoiceParameter.h"
#include "system/ZFile.h"

ZPathParameterBox::ZPathParameterBox(ZControl* parent, const ZString& name, ZFileChoiceParameter& parameter)
    : ZPathEdit(parent, name, parameter.BaseFolder()), parameter_(&parameter) {}

void ZPathParameterBox::UpdateVisibleRect() {
  // The path itself with an empty base.
  SetText(ZFile::GetRelativePath(parameter_->Path(), BaseFolder()));
  ZPathEdit::UpdateVisibleRect();
}
