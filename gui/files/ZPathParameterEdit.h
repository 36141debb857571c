// The plain edit of a path parameter: it shows the parameter's path text
// at every layout (an unchanged text leaves caret, selection and paint as
// they are), so that a preset load or a host change shows at the next
// layout. Writing the typed text back is the binding's
// (gui/files/ZPathParameterControls.h).
//
// User-interface thread.
#pragma once

#include "gui/standard/ZEdit.h"

class ZFileChoiceParameter;

class ZPathParameterEdit : public ZEdit {
 public:
  ZPathParameterEdit(ZControl* parent, const ZString& name, ZFileChoiceParameter& parameter);

  void UpdateVisibleRect() override;

  ZFileChoiceParameter* Parameter() const { return parameter_; }

 private:
  ZFileChoiceParameter* parameter_;
};
