// The folder edit of a path parameter: a path edit (ZPathEdit) on the
// parameter's base folder that shows, at every layout, the parameter's path
// relative to that folder. Writing the edited or chosen folder back is the
// binding's (gui/files/ZPathParameterControls.h).
//
// User-interface thread.
#pragma once

#include "gui/files/ZPathEdit.h"

class ZFileChoiceParameter;

class ZPathParameterBox : public ZPathEdit {
 public:
  ZPathParameterBox(ZControl* parent, const ZString& name, ZFileChoiceParameter& parameter);

  void UpdateVisibleRect() override;

  ZFileChoiceParameter* Parameter() const { return parameter_; }

 private:
  ZFileChoiceParameter* parameter_;
};
